/*
 * Shows the correction requests of one declaration as a table and lets the user add, open, delete,
 * accept, deny or annul them. The constructor builds the window and loads the rows; from then on
 * the commands work on the selected row, reading its type and request id from hidden data. Rows
 * carrying the id FIdSolicitudInit can be edited and deleted, while the others open for
 * consultation and, when their state allows it, can be resolved. Changes go to the store first,
 * and the table is then read again or, after a deletion, adjusted in place.
 */
#include "frm_AsocsDocs.h"

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "frm_Declaracion.h"
#include "frm_Errores.h"
#include "frm_EzInput.h"
#include "frm_TipoRectificacion.h"
#include "qbx_botonesdialogo.h"
#include "qbx_dialogos.h"
#include "qbx_ejecutorsolicitudes.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_solicitudesrect.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <exception>

namespace {

using namespace qbx::declaraciones;
using qbx::servicio::TResultadoSolicitud;

constexpr const char* kClaseAsocsDocs = "TfrmAsocsDocs";
// The hidden texts of a row: its kind as a decimal number and its request's version id.
constexpr int kRolTipo = Qt::UserRole + 1;
constexpr int kRolIdSolicitud = Qt::UserRole + 2;

const QString kTituloInformacion = QStringLiteral("INFORMACION");

QString textoExcepcionAsocsDocs(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

} // namespace

TfrmAsocsDocs::TfrmAsocsDocs(QWidget* AOwner, const TModulos& AModulos, int AAnioId, int ANroId, int Tipo, int Estatus)
    : QDialog(AOwner), M(AModulos), FAnioId(AAnioId), FNroId(ANroId), FEstatus(Estatus) {
    QBX_TRACE(kClaseAsocsDocs, "Create");
    setObjectName(QStringLiteral("frmAsocsDocs"));
    setWindowTitle(QStringLiteral("Rectificaciónes"));
    FIdSolicitudInit = kIdSolicitudPendiente.toString();

    auto* lblDeclaracion = new QLabel(QStringLiteral("Declaración"), this);
    lblDescDeclaracion = new QLabel(this);
    lblDescDeclaracion->setObjectName(QStringLiteral("lblDescDeclaracion"));
    QFont negrita = lblDescDeclaracion->font();
    negrita.setBold(true);
    lblDescDeclaracion->setFont(negrita);
    // Kept in a field because the annulment request sent to customs needs it again.
    FRegistro = M.Dec.ObtieneRegistro(FAnioId, FNroId, QStringLiteral("0"));
    lblDescDeclaracion->setText(FRegistro);
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(lblDeclaracion);
    cabecera->addWidget(lblDescDeclaracion);
    cabecera->addStretch();

    btnAceptar = qbx::dialogos::CreaBotonTexto(this, "btnAceptar", QStringLiteral("Cerrar"),
                                               QStringLiteral("Cerrar modificaciones de la declaración"));
    btnAgregar = qbx::dialogos::CreaBotonTexto(this, "btnAgregar", QStringLiteral("Agregar"),
                                               QStringLiteral("Agregar solicitud de rectificación"));
    btnEliminar = qbx::dialogos::CreaBotonTexto(this, "btnEliminar", QStringLiteral("Eliminar"),
                                                QStringLiteral("Eliminar solicitud de rectificación"));
    btnAceptarSol = qbx::dialogos::CreaBotonTexto(this, "btnAceptarSol", QStringLiteral("Aceptar"),
                                                  QStringLiteral("Aceptar solicitud manualmente"));
    btnDenegarSol = qbx::dialogos::CreaBotonTexto(this, "btnDenegarSol", QStringLiteral("Denegar"),
                                                  QStringLiteral("Denegar solicitud manualmente"));
    btnCancelarSol = qbx::dialogos::CreaBotonTexto(this, "btnCancelarSol", QStringLiteral("Anular"),
                                                   QStringLiteral("Anula solicitud de rectificación"));
    // These commands need a row; the selection handler enables them according to the row's id and
    // state.
    for (QToolButton* b : {btnEliminar, btnAceptarSol, btnDenegarSol, btnCancelarSol})
        b->setEnabled(false);
    auto* barra = new QHBoxLayout;
    for (QToolButton* b : {btnAceptar, btnAgregar, btnEliminar, btnAceptarSol, btnDenegarSol, btnCancelarSol})
        barra->addWidget(b);
    barra->addStretch();

    lvAsocsDocs = new QTreeWidget(this);
    lvAsocsDocs->setObjectName(QStringLiteral("lvAsocsDocs"));
    lvAsocsDocs->setHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Fecha de Alta"), QStringLiteral("Estado"),
                                  QStringLiteral("Fecha/Hora transacción"), QStringLiteral("Nro. transacción"),
                                  QStringLiteral("Id. Solicitud")});
    lvAsocsDocs->setRootIsDecorated(false);
    // One row at a time: the commands take the first selected item as the one meant.
    lvAsocsDocs->setSelectionMode(QAbstractItemView::SingleSelection);
    lvAsocsDocs->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvAsocsDocs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvAsocsDocs->setMinimumSize(720, 220);
    lvAsocsDocs->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(cabecera);
    capa->addLayout(barra);
    capa->addWidget(lvAsocsDocs);

    connect(btnAceptar, &QToolButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnAgregar, &QToolButton::clicked, this, [this] { btnAgregarClick(); });
    connect(btnEliminar, &QToolButton::clicked, this, [this] { btnEliminarClick(); });
    connect(btnAceptarSol, &QToolButton::clicked, this, [this] { btnAceptarSolClick(); });
    connect(btnDenegarSol, &QToolButton::clicked, this, [this] { btnDenegarSolClick(); });
    connect(btnCancelarSol, &QToolButton::clicked, this, [this] { btnCancelarSolClick(); });
    connect(lvAsocsDocs, &QTreeWidget::itemSelectionChanged, this, [this] { lvAsocsDocsSelectItem(); });
    // The clicked item is not passed on; the handler works on the selected row, as the buttons do.
    connect(lvAsocsDocs, &QTreeWidget::itemDoubleClicked, this, [this] { lvAsocsDocsDblClick(); });
    qbx::dialogos::AplicaAspecto(this, true);

    // Comes last because it fills the list, sets the buttons and relies on the selection signal
    // being connected, so that choosing the first row also sets the commands.
    LeeAsociaciones();
}

TfrmAsocsDocs::~TfrmAsocsDocs() = default;

// Gives 0 for no row, and also when the stored text is not a number.
int TfrmAsocsDocs::TipoDeFila(const QTreeWidgetItem* AFila) {
    return AFila ? AFila->data(colTipo, kRolTipo).toString().toInt() : 0;
}

// A null row gives an empty id, so the selection handler can call this without a selection.
QString TfrmAsocsDocs::IdSolicitudDeFila(const QTreeWidgetItem* AFila) {
    return AFila ? AFila->data(colTipo, kRolIdSolicitud).toString() : QString();
}

QTreeWidgetItem* TfrmAsocsDocs::FilaSeleccionada() const {
    const QList<QTreeWidgetItem*> seleccion = lvAsocsDocs->selectedItems();
    return seleccion.isEmpty() ? nullptr : seleccion.first();
}

// The row that accept, deny and annul may work on: selected, not under the initial id, and waiting
// for a resolution; otherwise null. The state is compared as the text shown in the table, so a new
// wording in TextoEstadoRectificacion has to match kEstadoPendienteResolucion.
QTreeWidgetItem* TfrmAsocsDocs::FilaPendienteResolucion() const {
    QTreeWidgetItem* fila = FilaSeleccionada();
    if (!fila || IdSolicitudDeFila(fila) == FIdSolicitudInit || fila->text(colEstado) != kEstadoPendienteResolucion)
        return nullptr;
    return fila;
}

void TfrmAsocsDocs::SeleccionaPrimera() {
    // With an empty table nothing is selected. Otherwise a newly selected first row triggers the
    // selection handler, which sets the commands for it.
    if (lvAsocsDocs->topLevelItemCount() > 0) {
        lvAsocsDocs->setCurrentItem(lvAsocsDocs->topLevelItem(0));
        lvAsocsDocs->topLevelItem(0)->setSelected(true);
    }
}

// ---- the list ----

void TfrmAsocsDocs::LeeAsociaciones() {
    QBX_TRACE(kClaseAsocsDocs, "LeeAsociaciones");
    // Painting is held back while the rows are replaced, as adding a row recolours the whole
    // table. It has to be switched on again below, which is why exceptions are caught before that
    // point.
    lvAsocsDocs->setUpdatesEnabled(false);
    {
        // Keeps the list from sending signals while it is cleared, so the selection handler does
        // not run halfway through. The block ends with the scope, before the new rows arrive.
        const QSignalBlocker bloqueo(lvAsocsDocs);
        lvAsocsDocs->clear();
    }
    try {
        const QList<TSolicitudRect> solicitudes = LeeSolicitudesRectificacion(M.Dat, FAnioId, FNroId);
        for (const TSolicitudRect& s : solicitudes)
            AgregaFilaSolicitud(s.Aceptada, s.FechaHoraTrans, s.FechaAlta, s.NroTransaccion, s.IdSolicitud, s.Tipo,
                                false);
        // Needs the full set of rows, as it decides from the states of all of them. If the reading
        // throws, this is skipped and the button keeps its earlier state.
        HabilitaAgregar();
    } catch (const std::exception& e) {
        qbx::MuestraError(textoExcepcionAsocsDocs(e), qbx::kTituloError.toString(), this);
    }
    lvAsocsDocs->setUpdatesEnabled(true);
    // Called directly because the clearing was silent: with no rows left, no signal would tell the
    // commands that the former selection is gone.
    lvAsocsDocsSelectItem();
    SeleccionaPrimera();
}

void TfrmAsocsDocs::AgregaFilaSolicitud(const QString& AAceptada, const QString& AFechaHoraTrans,
                                        qbx::TDateTime AFechaAlta, const QString& ANroTransaccion,
                                        const QString& AIdSolicitud, int ATipo, bool AlInicio) {
    // Created without a parent; the list becomes its owner when it is inserted below.
    auto* fila = new QTreeWidgetItem;
    fila->setText(colTipo, TextoTipoRectificacion(ATipo));
    fila->setText(colFechaAlta, TextoFechaAlta(AFechaAlta));
    fila->setText(colEstado, TextoEstadoRectificacion(AAceptada));
    fila->setText(colFechaHoraTrans, AFechaHoraTrans);
    fila->setText(colNroTransaccion, ANroTransaccion);
    fila->setText(colIdSolicitud, TextoIdSolicitud(AIdSolicitud));
    fila->setData(colTipo, kRolTipo, QString::number(ATipo));
    // The id is stored as received, while its column shows the form made by TextoIdSolicitud.
    // Comparisons and store calls use this one, not the visible text.
    fila->setData(colTipo, kRolIdSolicitud, AIdSolicitud);
    if (AlInicio)
        lvAsocsDocs->insertTopLevelItem(0, fila);
    else
        lvAsocsDocs->addTopLevelItem(fila);
    // All rows are coloured again, since a row inserted at the top changes the position of those
    // below.
    PintaFilas();
}

void TfrmAsocsDocs::PintaFilas() {
    const QBrush difuminado(M.G.DifuminaColorBackGroundItem());
    const QBrush ventana = palette().base();
    // The stripes follow the position: rows 0, 2, 4 get the dimmed colour and rows 1, 3, 5 the
    // window's base colour. Insertions and deletions therefore have to be followed by a call to
    // this.
    for (int i = 0; i < lvAsocsDocs->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = lvAsocsDocs->topLevelItem(i);
        for (int c = 0; c < lvAsocsDocs->columnCount(); ++c)
            fila->setBackground(c, i % 2 == 0 ? difuminado : ventana);
    }
}

void TfrmAsocsDocs::HabilitaAgregar() {
    QStringList estados;
    for (int i = 0; i < lvAsocsDocs->topLevelItemCount(); ++i)
        estados << lvAsocsDocs->topLevelItem(i)->text(colEstado);
    // The namespace is spelled out because the member of the same name, which takes no arguments,
    // would otherwise hide the function that holds the rule.
    btnAgregar->setEnabled(qbx::declaraciones::HabilitaAgregar(estados));
}

void TfrmAsocsDocs::HabilitaResolver(bool AHabilita) {
    // The hints repeat those given in the constructor, so a changed text has to be changed in both
    // places.
    const std::pair<QToolButton*, const char*> botones[] = {
        {btnAceptarSol, "Aceptar solicitud manualmente"},
        {btnDenegarSol, "Denegar solicitud manualmente"},
        {btnCancelarSol, "Anula solicitud de rectificación"},
    };
    for (const auto& [b, hint] : botones) {
        b->setEnabled(AHabilita);
        // A disabled button shows no hint; enabling it brings the text back.
        b->setToolTip(AHabilita ? QString::fromUtf8(hint) : QString());
    }
}

void TfrmAsocsDocs::lvAsocsDocsSelectItem() {
    const QTreeWidgetItem* fila = FilaSeleccionada();
    // Without a selection the rule receives false and two empty texts, so it also decides what an
    // empty table allows.
    const TComandosSolicitud c =
        ComandosSolicitud(fila != nullptr, IdSolicitudDeFila(fila), fila ? fila->text(colEstado) : QString());
    // When the rule asks for no change, the three resolving buttons stay as they were; the delete
    // button is set each time.
    if (c.CambiaResolver)
        HabilitaResolver(c.Resolver);
    btnEliminar->setEnabled(c.Eliminar);
}

// ---- the editor ----

bool TfrmAsocsDocs::AbreEditorRectificacion(int ATipo, const TDatDec& ADatDec, const QString& AIdSolicitud,
                                            bool ANueva) {
    QBX_TRACE(kClaseAsocsDocs, "AbreEditorRectificacion");
    // Consultation is passed as a type of its own and goes through unchanged; for real request
    // types the mode depends on the type and on whether the request is new.
    const int modo =
        ATipo == kModoConsultaRectificacion ? kModoConsultaRectificacion : ModoEditorRectificacion(ATipo, ANueva);
    TfrmDeclaracion editor(this, M, ADatDec, modo, FAnioId, FNroId, AIdSolicitud);
    if (ATipo == kModoConsultaRectificacion) {
        editor.setWindowTitle(QStringLiteral("Consulta rectificación"));
        // ATipo holds the consultation mode here, so the request's real type is taken from the
        // selected row. The row must therefore still be selected when the editor is opened this
        // way.
        editor.memMotivoCorr->setPlainText(
            M.Dec.ObtieneCorrecion(FAnioId, FNroId, TipoDeFila(FilaSeleccionada()), AIdSolicitud));
    }
    // Must come before exec(), which does not return until the editor is closed.
    editor.SetfrmAsocsDocs(this);
    editor.exec();
    return editor.Guardada();
}

void TfrmAsocsDocs::btnAgregarClick() {
    QBX_TRACE(kClaseAsocsDocs, "btnAgregarClick");
    // The declaration under id "0" is the starting point of the new request; if it cannot be read,
    // the user is not asked for a type.
    const std::optional<TDatDec> dec = M.Dec.LeeDeclaracion(FAnioId, FNroId, false, QStringLiteral("0"), false);
    if (!dec)
        return;
    TfrmTipoRectificacion elige(this);
    elige.LlenaListaTipos(FEstatus);
    // Accepting the dialog without a choice gives a negative number and ends here like a cancel.
    if (elige.exec() != QDialog::Accepted || elige.TipoSeleccionado() < 0)
        return;
    // The choice counts from 0 and the request types used here from 12: choice 0 becomes type 12,
    // choice 3 becomes type 15.
    const int tipo = elige.TipoSeleccionado() + 12;
    AbreEditorRectificacion(tipo, *dec, FIdSolicitudInit, true);
    // The editor may also have presented the request it stored: the store says what it is now.
    LeeAsociaciones();
}

void TfrmAsocsDocs::lvAsocsDocsDblClick() {
    QBX_TRACE(kClaseAsocsDocs, "lvAsocsDocsDblClick");
    const QTreeWidgetItem* fila = FilaSeleccionada();
    if (!fila)
        return;
    const QString id = IdSolicitudDeFila(fila);
    const int tipo = TipoDeFila(fila);
    // Read under the row's own id, so the editor opens with the content of that request.
    const std::optional<TDatDec> dec = M.Dec.LeeDeclaracion(FAnioId, FNroId, true, id, false);
    if (!dec)
        return;
    // A request with another id opens for consultation, and the table is not read again
    // afterwards.
    if (id != FIdSolicitudInit) {
        AbreEditorRectificacion(kModoConsultaRectificacion, *dec, id, false);
        return;
    }
    AbreEditorRectificacion(tipo, *dec, id, false);
    LeeAsociaciones();
}

// ---- the commands on a request ----

void TfrmAsocsDocs::btnEliminarClick() {
    QBX_TRACE(kClaseAsocsDocs, "btnEliminarClick");
    QTreeWidgetItem* fila = FilaSeleccionada();
    // Deleting is limited to the initial id, whatever state the button is in.
    if (!fila || IdSolicitudDeFila(fila) != FIdSolicitudInit)
        return;
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de eliminar solicitud de rectificación?"),
                       qbx::kTituloCONFIRMAR.toString(), this))
        return;
    // The store goes first: if it refuses, the row stays visible.
    if (!M.Dec.CancelaMovimiento(FAnioId, FNroId, TipoDeFila(fila), FIdSolicitudInit))
        return;
    // Deleting the item also takes it out of the tree. The pointer is dead from here on, and the
    // rows below move up, so the stripes are painted again.
    delete fila;
    PintaFilas();
    SeleccionaPrimera();
    btnEliminar->setEnabled(false);
    // Has to follow the removal, because it reads the states of the rows that are left.
    HabilitaAgregar();
}

void TfrmAsocsDocs::btnAceptarSolClick() {
    QBX_TRACE(kClaseAsocsDocs, "btnAceptarSolClick");
    const QTreeWidgetItem* fila = FilaPendienteResolucion();
    if (!fila)
        return;
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de ACEPTAR solicitud?"), qbx::kTituloCONFIRMAR.toString(), this))
        return;
    // Both values are copied out of the row, which is destroyed when the table is read again.
    const QString id = IdSolicitudDeFila(fila);
    const int tipo = TipoDeFila(fila);
    // Accepting needs the request's content and the current declaration under id "0"; if either
    // cannot be read, nothing is applied.
    std::optional<TDatDec> solicitud = M.Dec.LeeDeclaracion(FAnioId, FNroId, true, id, false);
    const std::optional<TDatDec> actual = M.Dec.LeeDeclaracion(FAnioId, FNroId, true, QStringLiteral("0"), false);
    if (!solicitud || !actual)
        return;
    // The letter tells the store the outcome: "S" here for acceptance, "N" for denial and "C" for
    // annulment in the other two commands.
    if (!M.Dec.AplicaRectificacion(FAnioId, FNroId, *solicitud, *actual, tipo, QString(), QString(), QString(), nullptr,
                                   QStringLiteral("S"), id))
        return;
    // The table is refreshed before the message, so it already shows the new state behind it.
    LeeAsociaciones();
    qbx::MuestraInformacion(QStringLiteral("Solicitud aceptada con éxito."), kTituloInformacion, this);
}

void TfrmAsocsDocs::btnDenegarSolClick() {
    QBX_TRACE(kClaseAsocsDocs, "btnDenegarSolClick");
    const QTreeWidgetItem* fila = FilaPendienteResolucion();
    if (!fila)
        return;
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de DENEGAR solicitud?"), qbx::kTituloCONFIRMAR.toString(), this))
        return;
    // A denial changes no declaration data, so two empty records are passed; the type, the "N" and
    // the request id carry the decision.
    TDatDec ninguna;
    if (M.Dec.AplicaRectificacion(FAnioId, FNroId, ninguna, TDatDec{}, TipoDeFila(fila), QString(), QString(),
                                  QString(), nullptr, QStringLiteral("N"), IdSolicitudDeFila(fila)))
        LeeAsociaciones();
}

void TfrmAsocsDocs::btnCancelarSolClick() {
    QBX_TRACE(kClaseAsocsDocs, "btnCancelarSolClick");
    const QTreeWidgetItem* fila = FilaPendienteResolucion();
    if (!fila)
        return;
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de ANULAR solicitud?"), qbx::kTituloCONFIRMAR.toString(), this))
        return;
    // Repeats only while the reason is blank, each time with a fresh dialog. Cancelling leaves the
    // request as it is, and one attempt at annulling ends the loop whatever its result.
    for (;;) {
        TfrmEZInputMemo motivo(this);
        motivo.setWindowTitle(QStringLiteral("Digite el motivo de la anulación"));
        motivo.lblValueName->setText(QStringLiteral("Motivo:"));
        if (motivo.exec() != QDialog::Accepted)
            return;
        // Trimmed first, so a reason made of spaces or line breaks counts as missing.
        const QString texto = motivo.memValue->toPlainText().trimmed();
        if (texto.isEmpty()) {
            qbx::MuestraError(QStringLiteral("Debe digitar el motivo de la anulación"), qbx::kTituloError.toString(),
                              this);
            continue;
        }
        // The row is passed by reference and must stay alive during the call, so the table is read
        // again only afterwards.
        if (AnulaEnAduana(*fila, texto)) {
            qbx::MuestraInformacion(QStringLiteral("Solicitud anulada con éxito."), kTituloInformacion, this);
            LeeAsociaciones();
        }
        return;
    }
}

void TfrmAsocsDocs::btnAceptarClick() {
    accept();
}

// Annuls in two steps, first at customs and then in the store, and returns true only when both
// succeed. The store is not touched before customs has answered.
bool TfrmAsocsDocs::AnulaEnAduana(const QTreeWidgetItem& AFila, const QString& AMotivo) {
    const QString id = IdSolicitudDeFila(&AFila);
    try {
        TAnuSolr anulacion = SolicitudAnulacion(M.G.UserId, FRegistro, id, AMotivo);
        // The request data is moved into the call, so it must not be used after this.
        const TResultadoSolicitud r =
            qbx::servicio::EjecutorO(M.Ejecutor)
                .Ejecuta(this, TSolicitudWS::AnulaRectificacion(std::move(anulacion), FAnioId, FNroId));
        // Errors in the answer are shown in their own window, and the request keeps its state in
        // the store.
        if (r.ConErrores()) {
            TfrmErrores errores(this);
            errores.CargaErrores(&r.Errores, QString(), QString());
            errores.exec();
            return false;
        }
        // An answer without errors is not enough: it must contain the annulment response, or
        // nothing is recorded.
        if (!r.RespuestaDec || !r.RespuestaDec->AnulSolrResp)
            return false;
        TDatDec ninguna;
        return M.Dec.AplicaRectificacion(FAnioId, FNroId, ninguna, TDatDec{}, TipoDeFila(&AFila), QString(), QString(),
                                         QString(), nullptr, QStringLiteral("C"), id);
    } catch (const std::exception& e) {
        // Anything thrown by the sending or by the store is shown here and counts as a failed
        // annulment, so it does not reach the button's handler.
        qbx::MuestraError(textoExcepcionAsocsDocs(e), qbx::kTituloError.toString(), this);
    }
    return false;
}
