/*
 * Finds a tariff code for a goods item and lets the user take it by double-click. The text
 * handlers enable the search buttons; a search then asks either the catalog through FReferencias
 * or the data service through FServicio, and AgregaFila turns the answer into rows of lvNombres
 * ordered by share. Selecting a row fills Memo1 with the full description and lvImptos with the
 * taxes of its code. The update button downloads the entry of a code through FReplica and then
 * repeats the code search.
 */
#include "frm_BuscaArancel.h"

#include "dm_Referencias.h"
#include "qbx_busquedaarancel.h"
#include "qbx_busquedaarancel_servicio.h"
#include "qbx_dialogos.h"
#include "qbx_estilos.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_replicatablas.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

using namespace qbx::aranceles;

namespace {

const char* const kClase = "TfrmBusquedaArancel";
const QString kHintDUXEL = QStringLiteral("Busca segun arancel DUXEL");
const QString kHintQORVA = QStringLiteral("Busca en Arancel QORVA basada en experiencia");
// Heading of the third column. The searches that list tariff descriptions put it back, because the
// QORVA search by code renames that column.
const QString kDescripcionDUXEL = QStringLiteral("Descripción(DUXEL)");
const QString kSinRegistros = QStringLiteral("No hay registros que cumplan con los criterios");

// The whole description of a result row, kept with its third column.
constexpr int kRolDescripcion = Qt::UserRole;

// Result rows alternate from the first one: the tinted colour at even positions, the list's own
// colour at odd ones (the opposite of Qt's own alternation, hence a delegate).
class DelegadoFilasAlternas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* opcion, const QModelIndex& indice) const override {
        // The base call has to come first: it fills the option from the model and would overwrite
        // a brush set before it.
        QStyledItemDelegate::initStyleOption(opcion, indice);
        // Rows 0, 2 and 4 get a colour derived from the palette's base; rows 1, 3 and 5 keep what
        // the base call gave them. The palette is read at paint time, so the colour follows a
        // palette change.
        if (indice.row() % 2 == 0)
            opcion->backgroundBrush = qbx::estilos::DifuminaColor(QGuiApplication::palette().color(QPalette::Base),
                                                                  !qbx::estilos::EstiloActivo().isEmpty());
    }
};

// Shared set-up of the result list and the tax list. Widths are matched to columns by position, so
// both arguments must follow the same order.
QTreeWidget* creaLista(QWidget* padre, const QStringList& columnas, const QList<int>& anchos) {
    auto* lista = new QTreeWidget(padre);
    lista->setColumnCount(columnas.size());
    lista->setHeaderLabels(columnas);
    for (int i = 0; i < anchos.size(); ++i)
        lista->setColumnWidth(i, anchos.at(i));
    lista->setRootIsDecorated(false);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt stretches the last column by default; without this the width given for it would not hold.
    lista->header()->setStretchLastSection(false);
    return lista;
}

// Buttons start disabled because the edits start empty. edNombreChange and edCodigoChange enable
// them, so a button added here needs a line in one of those handlers.
QPushButton* creaBoton(const QString& texto, const QString& hint, QWidget* padre) {
    auto* boton = new QPushButton(texto, padre);
    boton->setToolTip(hint);
    boton->setEnabled(false);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return could then
    // press one the user did not mean.
    boton->setAutoDefault(false);
    return boton;
}

// The hourglass while a search fills the list, restored however the search ends.
class CursorEspera {
public:
    CursorEspera() {
        // Override cursors form a stack, so this push needs exactly one restore. That is why
        // copying is disabled: a second destructor would pop a cursor it did not push.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lets pending paint events through before the search blocks the event loop.
        QCoreApplication::processEvents();
    }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

// Holds a list's repainting until the rows are in.
class SinRepintar {
public:
    explicit SinRepintar(QWidget* w) : m_w(w) { m_w->setUpdatesEnabled(false); }
    // Updates are switched on whatever their state was before, so two of these must not be nested
    // on one widget: the inner one would end the hold of the outer one.
    ~SinRepintar() { m_w->setUpdatesEnabled(true); }
    SinRepintar(const SinRepintar&) = delete;
    SinRepintar& operator=(const SinRepintar&) = delete;

private:
    QWidget* m_w;
};

} // namespace

// Builds the widgets first and connects the signals last, so the set-up triggers no handler. The
// widgets belong to their Qt parents; the three services are kept as references and not owned.
TfrmBusquedaArancel::TfrmBusquedaArancel(TdmReferencias& AReferencias, IServicioArancel& AServicio,
                                         IReplicaTablas& AReplica, QWidget* AOwner)
    : QDialog(AOwner), FReferencias(AReferencias), FServicio(AServicio), FReplica(AReplica) {
    setWindowTitle(QStringLiteral("Busqueda en Arancel"));

    gbNombre = new QGroupBox(QStringLiteral("Por Descripción"), this);
    auto* lblNombre = new QLabel(QStringLiteral("Descripción:"), gbNombre);
    edNombre = new QLineEdit(gbNombre);
    edNombre->setMaxLength(90);
    edNombre->setValidator(qbx::dialogos::CreaValidadorMayusculas(edNombre));
    lblNombre->setBuddy(edNombre);
    btnBuscarNom = creaBoton(QStringLiteral("Buscar"), kHintDUXEL, gbNombre);
    btnBuscarQORVA = creaBoton(QStringLiteral("Buscar QORVA"), kHintQORVA, gbNombre);
    // Return presses this button when it is enabled, since the other buttons opt out of
    // auto-default.
    btnBuscarQORVA->setDefault(true);
    auto* capaNombre = new QGridLayout(gbNombre);
    capaNombre->addWidget(lblNombre, 0, 0);
    capaNombre->addWidget(edNombre, 0, 1, 1, 3);
    capaNombre->addWidget(btnBuscarNom, 1, 2);
    capaNombre->addWidget(btnBuscarQORVA, 1, 3);
    capaNombre->setColumnStretch(1, 1);

    gbCodigo = new QGroupBox(QStringLiteral("Por Código"), this);
    auto* lblCodigo = new QLabel(QStringLiteral("Código:"), gbCodigo);
    edCodigo = new QLineEdit(gbCodigo);
    // Sixteen characters is a full position, the length lvNombresDblClick demands before it
    // accepts.
    edCodigo->setMaxLength(16);
    edCodigo->setValidator(qbx::dialogos::CreaValidadorMayusculas(edCodigo));
    lblCodigo->setBuddy(edCodigo);
    btnBuscarCodigo = creaBoton(QStringLiteral("Buscar"), kHintDUXEL, gbCodigo);
    btnActualizar = creaBoton(QStringLiteral("Actualizar"), kHintDUXEL, gbCodigo);
    btnBuscarCodigoQORVA = creaBoton(QStringLiteral("Buscar QORVA"), kHintQORVA, gbCodigo);
    // A hidden widget takes no room in the grid, so the third row collapses while this button and
    // btnReplicar stay hidden.
    btnBuscarCodigoQORVA->hide();
    btnReplicar = creaBoton(QStringLiteral("Replicar"), QString(), gbCodigo);
    btnReplicar->hide();
    auto* capaCodigo = new QGridLayout(gbCodigo);
    capaCodigo->addWidget(lblCodigo, 0, 0);
    capaCodigo->addWidget(edCodigo, 0, 1, 1, 3);
    capaCodigo->addWidget(btnBuscarCodigo, 1, 2);
    capaCodigo->addWidget(btnActualizar, 1, 3);
    capaCodigo->addWidget(btnBuscarCodigoQORVA, 2, 2);
    capaCodigo->addWidget(btnReplicar, 2, 3);
    capaCodigo->setColumnStretch(1, 1);
    for (QLabel* etiqueta : {lblNombre, lblCodigo})
        qbx::dialogos::ColoreaEtiqueta(etiqueta);

    GradientLabel1 = new QLabel(this);
    // The style sheet selects the label by this name; change one and the other must follow, or the
    // gradient is lost.
    GradientLabel1->setObjectName(QStringLiteral("GradientLabel1"));
    GradientLabel1->setStyleSheet(
        QStringLiteral("QLabel#GradientLabel1 { color: white; font-weight: bold; padding: 2px; background: "
                       "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f3f73, stop:1 #8fa9d3); }"));
    // Keeps the band one text line high plus 6 pixels, also while its text is cleared.
    GradientLabel1->setMinimumHeight(GradientLabel1->fontMetrics().height() + 6);

    lvNombres = creaLista(this, {QStringLiteral("Código"), QStringLiteral("Clasificado(%)"), kDescripcionDUXEL},
                          {120, 90, 500});
    lvNombres->setToolTip(QStringLiteral("Doble clic para seleccionar"));
    // The view does not take ownership of a delegate; the parent given here is what deletes it.
    lvNombres->setItemDelegate(new DelegadoFilasAlternas(lvNombres));
    lvNombres->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    lvNombres->setMinimumHeight(200);

    lvImptos = creaLista(this, {QStringLiteral("Concepto"), QStringLiteral("Descricpión"), QStringLiteral("Importe")},
                         {60, 250, 80});
    lvImptos->setSelectionMode(QAbstractItemView::NoSelection);
    // The column widths plus the frame and 20 pixels more: with a frame of 1 pixel, 390 + 2 + 20 =
    // 412. The three widths repeat those passed to creaLista and must change with them.
    lvImptos->setMinimumWidth(60 + 250 + 80 + 2 * lvImptos->frameWidth() + 20);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    // A permanent scroll bar keeps the text width constant, so lines do not wrap anew when a long
    // description replaces a short one.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* capaDetalle = new QHBoxLayout;
    capaDetalle->addWidget(lvImptos, 1);
    capaDetalle->addWidget(Memo1, 1);

    lblPie = new QLabel(QStringLiteral("Doble clic para seleccionar código de arancel de lista"), this);
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCerrar->setAutoDefault(false);
    auto* capaPie = new QHBoxLayout;
    capaPie->addWidget(lblPie);
    capaPie->addStretch();
    capaPie->addWidget(btnCerrar);

    auto* capaGrupos = new QHBoxLayout;
    capaGrupos->addWidget(gbNombre, 3);
    capaGrupos->addWidget(gbCodigo, 2);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(capaGrupos);
    capa->addWidget(GradientLabel1);
    capa->addWidget(lvNombres, 3);
    capa->addLayout(capaDetalle, 1);
    capa->addLayout(capaPie);
    qbx::dialogos::AplicaAspecto(this, false);
    resize(840, 580);

    // Each call places its second widget right after its first, so the chain has to be written
    // from front to back. The hidden buttons are left out.
    setTabOrder(edNombre, btnBuscarNom);
    setTabOrder(btnBuscarNom, btnBuscarQORVA);
    setTabOrder(btnBuscarQORVA, edCodigo);
    setTabOrder(edCodigo, btnBuscarCodigo);
    setTabOrder(btnBuscarCodigo, btnActualizar);
    setTabOrder(btnActualizar, lvNombres);
    setTabOrder(lvNombres, lvImptos);
    setTabOrder(lvImptos, Memo1);
    setTabOrder(Memo1, btnCerrar);
    edNombre->setFocus();

    // textChanged also fires when code sets the text, so a code put into edCodigo by a caller
    // enables the buttons just as typing does.
    connect(edNombre, &QLineEdit::textChanged, this, &TfrmBusquedaArancel::edNombreChange);
    connect(edCodigo, &QLineEdit::textChanged, this, &TfrmBusquedaArancel::edCodigoChange);
    connect(btnBuscarNom, &QPushButton::clicked, this, &TfrmBusquedaArancel::btnBuscarNomClick);
    connect(btnBuscarCodigo, &QPushButton::clicked, this, &TfrmBusquedaArancel::btnBuscarCodigoClick);
    connect(btnBuscarQORVA, &QPushButton::clicked, this, &TfrmBusquedaArancel::btnBuscarQORVAClick);
    connect(btnBuscarCodigoQORVA, &QPushButton::clicked, this, &TfrmBusquedaArancel::btnBuscarCodigoQORVAClick);
    connect(btnActualizar, &QPushButton::clicked, this, &TfrmBusquedaArancel::btnActualizarClick);
    connect(lvNombres, &QTreeWidget::itemSelectionChanged, this, &TfrmBusquedaArancel::lvNombresSelectItem);
    connect(lvNombres, &QTreeWidget::itemDoubleClicked, this, &TfrmBusquedaArancel::lvNombresDblClick);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

// Nothing to release by hand: Qt deletes the child widgets and the services belong to the caller.
TfrmBusquedaArancel::~TfrmBusquedaArancel() = default;

QString TfrmBusquedaArancel::GetSelected() const {
    // The list is in single-selection mode, so the first item is the whole selection. Column 0
    // holds the code AgregaFila stored there.
    const QList<QTreeWidgetItem*> seleccion = lvNombres->selectedItems();
    return seleccion.isEmpty() ? QString() : seleccion.constFirst()->text(0);
}

// Both description searches read the same edit, so one rule governs both buttons.
void TfrmBusquedaArancel::edNombreChange() {
    const bool habilita = HabilitaBusquedaDescripcion(edNombre->text());
    btnBuscarNom->setEnabled(habilita);
    btnBuscarQORVA->setEnabled(habilita);
}

// Searching and updating have separate conditions, because a search also takes the beginning of a
// code. The hidden QORVA button follows the search rule.
void TfrmBusquedaArancel::edCodigoChange() {
    const THabilitaCodigo habilita = HabilitaBusquedaCodigo(edCodigo->text());
    btnBuscarCodigo->setEnabled(habilita.Buscar);
    btnBuscarCodigoQORVA->setEnabled(habilita.Buscar);
    btnActualizar->setEnabled(habilita.Actualizar);
}

void TfrmBusquedaArancel::btnBuscarNomClick() {
    Busca(true);
}

void TfrmBusquedaArancel::btnBuscarCodigoClick() {
    Busca(false);
}

// Prepares the third column and the memo for a new search. The rows are left alone; whoever fills
// the list clears it.
void TfrmBusquedaArancel::LimpiaEncabezado(const QString& ATituloDescripcion) {
    Memo1->clear();
    lvNombres->headerItem()->setText(2, ATituloDescripcion);
}

// Common path of both catalog searches. When the text yields no usable words the query is not run,
// and unless Buscado is set the list keeps the rows it had.
void TfrmBusquedaArancel::Busca(bool APorDescripcion) {
    QBX_TRACE(kClase, "btnBuscarNomClick");
    LimpiaEncabezado(kDescripcionDUXEL);
    GradientLabel1->clear();
    TResultadoBusqueda resultado;
    if (APorDescripcion) {
        const QStringList palabras = PalabrasBusqueda(edNombre->text());
        if (!palabras.isEmpty()) {
            // The guard lives in this inner block so that the normal cursor is back before a
            // message box can open.
            CursorEspera espera;
            resultado = BuscaPorPalabras(FReferencias, palabras);
        }
    } else {
        CursorEspera espera;
        resultado = BuscaPorCodigo(FReferencias, edCodigo->text());
    }
    if (resultado.Buscado)
        LlenaResultados(resultado);
    // Judged by the rows now in the list, not by the result, so rows kept from an earlier search
    // also count as something to show.
    if (lvNombres->topLevelItemCount() == 0)
        qbx::MuestraError(kSinRegistros, qbx::kTituloError.toString(), this);
    else
        lvNombres->setFocus();
}

void TfrmBusquedaArancel::LlenaResultados(const TResultadoBusqueda& AResultado) {
    {
        // The block ends the repaint hold before the error message below; otherwise the list would
        // stay frozen behind the modal box. Rows that came along with an error are still shown.
        SinRepintar bracket(lvNombres);
        lvNombres->clear();
        for (const TFilaArancel& fila : AResultado.Filas)
            AgregaFila(fila.Codigo, fila.Descripcion, fila.Participacion);
    }
    if (!AResultado.Error.isEmpty())
        qbx::MuestraError(AResultado.Error, qbx::kTituloError.toString(), this);
}

// Adds one row at its ordered place. The item is completed before it is inserted, because its
// position is worked out from the formatted share in column 1, and two shares that format alike
// therefore rank as equal.
void TfrmBusquedaArancel::AgregaFila(const QString& ACodigo, const QString& ADescripcion, double AParticipacion) {
    auto* fila = new QTreeWidgetItem;
    fila->setText(0, ACodigo);
    fila->setText(1, TextoParticipacion(AParticipacion));
    fila->setTextAlignment(1, Qt::AlignCenter);
    // The column shows a shortened text while the role beside it keeps the whole one, which
    // lvNombresSelectItem puts into the memo.
    fila->setText(2, ADescripcion.left(kLargoDescripcionLista));
    fila->setData(2, kRolDescripcion, ADescripcion);
    // The list stays ordered by the share as it reads on screen.
    const int posicion = PosicionPorParticipacion(
        lvNombres->topLevelItemCount(),
        [this](int i) { return ValorParticipacion(lvNombres->topLevelItem(i)->text(1)); },
        ValorParticipacion(fila->text(1)));
    // From here the tree owns the item.
    lvNombres->insertTopLevelItem(posicion, fila);
}

void TfrmBusquedaArancel::lvNombresSelectItem() {
    const QList<QTreeWidgetItem*> seleccion = lvNombres->selectedItems();
    // Losing the selection leaves the memo and the taxes as they are.
    if (seleccion.isEmpty())
        return;
    const QTreeWidgetItem* fila = seleccion.constFirst();
    Memo1->setPlainText(fila->data(2, kRolDescripcion).toString());
    LlenaImpuestos(fila->text(0));
}

// Replaces the taxes shown with those of the given code. The result is declared outside the block
// so that its error can be reported once repainting is on again.
void TfrmBusquedaArancel::LlenaImpuestos(const QString& ACodigo) {
    QBX_TRACE(kClase, "lvNombresSelectItem");
    TResultadoImpuestos resultado;
    {
        SinRepintar bracket(lvImptos);
        lvImptos->clear();
        resultado = ImpuestosArancel(FReferencias, ACodigo);
        for (const TImpuestoArancel& impuesto : resultado.Impuestos)
            lvImptos->addTopLevelItem(
                new QTreeWidgetItem(QStringList{impuesto.Concepto, impuesto.Descripcion, impuesto.Importe}));
    }
    if (!resultado.Error.isEmpty())
        qbx::MuestraError(resultado.Error, qbx::kTituloError.toString(), this);
}

// Asks the service by description, with an empty code, and lists the codes it returns with their
// share of the total.
void TfrmBusquedaArancel::btnBuscarQORVAClick() {
    QBX_TRACE(kClase, "btnBuscarQORVAClick");
    LimpiaEncabezado(kDescripcionDUXEL);
    const TRespuestaArancelQORVA respuesta =
        FServicio.BuscaArancelQORVA(this, QString(), edNombre->text().trimmed(), true);
    // Cleared before the reply is checked, so a reply that cannot be read leaves empty lists
    // instead of the rows of an earlier search.
    GradientLabel1->clear();
    lvNombres->clear();
    lvImptos->clear();
    Memo1->clear();

    const TClasificaciones clasificaciones = LeeClasificaciones(respuesta.texto);
    if (!clasificaciones.Error.isEmpty()) {
        qbx::MuestraError(clasificaciones.Error, qbx::kTituloError.toString(), this);
        return;
    }
    GradientLabel1->setText(TextoTotalRegistros(clasificaciones.Total, respuesta.ElapsedTime));
    SinRepintar bracket(lvNombres);
    for (const TClasificacion& par : clasificaciones.Pares) {
        // Pairs with a negative count get no row; a count of 0 still does. Total is used as read,
        // without taking the skipped pairs out.
        if (par.Veces < 0)
            continue;
        // The reply gives a code and a count; the description is looked up in the catalog.
        AgregaFila(par.Codigo, FReferencias.BuscaDescPosArancel(par.Codigo),
                   Participacion(par.Veces, clasificaciones.Total));
    }
}

// The reverse of btnBuscarQORVAClick: sends the code with an empty description and lists texts,
// all under the typed code and with a share of 0.
void TfrmBusquedaArancel::btnBuscarCodigoQORVAClick() {
    QBX_TRACE(kClase, "btnBuscarCodigoQORVAClick");
    LimpiaEncabezado(QStringLiteral("Terminos usados"));
    const TRespuestaArancelQORVA respuesta =
        FServicio.BuscaArancelQORVA(this, edCodigo->text().trimmed(), QString(), true);
    lvImptos->clear();
    Memo1->clear();
    lvNombres->clear();
    // Each line is a description users gave to goods of the code; the last line is not one.
    const QStringList lineas = LineasRespuesta(respuesta.texto);
    SinRepintar bracket(lvNombres);
    // Four lines give rows for indexes 0 to 2; one line, or none, gives no row.
    for (int i = 0; i + 1 < lineas.size(); ++i)
        AgregaFila(edCodigo->text(), lineas.at(i), 0);
}

// Downloads the entry of the typed code after a confirmation, then runs the code search again so
// that the list shows the stored result.
void TfrmBusquedaArancel::btnActualizarClick() {
    QBX_TRACE(kClase, "btnActualizarClick");
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de actualizar el arancel?"), qbx::kTituloConfirmar.toString(),
                       this))
        return;
    TResultadoReplica replica;
    try {
        replica = FReplica.Replica(this, {QStringLiteral("KESP")}, {QStringLiteral("Arancel")},
                                   {edCodigo->text().trimmed()}, true);
    } catch (const std::exception& e) {
        // Without a result there is nothing to judge, so the list stays as it was.
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
        return;
    }
    // Tested before the record count, or a cancelled download could be reported as a code that
    // does not exist.
    if (replica.Cancelado)
        return;
    if (replica.NumRegistros > 0)
        Busca(false);
    else
        qbx::MuestraError(QStringLiteral("Dato no existe en base de datos DUXEL."), qbx::kTituloError.toString(), this);
}

void TfrmBusquedaArancel::lvNombresDblClick() {
    const QString codigo = GetSelected();
    // Shorter codes, such as a heading of 4 characters, are ignored and the dialog stays open.
    if (codigo.size() == 16)
        accept();
}
