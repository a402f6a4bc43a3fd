/*
 * Lets the clerk correct the means of transport of a declaration and sends the correction to the
 * customs service. The window works on its own list, FMedios, whose positions match the rows of
 * the upper list; the quick view below shows the fields of the selected item through FCampos. Both
 * lists edit on double click, and each accepted edit goes through SetSaved(false), which enables
 * the register button. btnValidarDEIClick sends the whole list and, once the correction is
 * answered, locks editing and updates the local store. AnioId, NroId, IdDeclarante and Declaracion
 * must be set before the clerk edits or registers.
 */
#include "frm_RectificaMediosTrans.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "frm_Errores.h"
#include "frm_EzInput.h"
#include "frm_ProcesaWS.h"
#include "qbx_datetime.h"
#include "qbx_dialogos.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

using qbx::servicio::TDialogoCampo;

namespace {

// The list has no parent yet; the layout it is added to gives it one.
QTreeWidget* creaLista(const QStringList& columnas) {
    auto* lista = new QTreeWidget;
    lista->setRootIsDecorated(false);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setHeaderLabels(columnas);
    return lista;
}

// A list with scroll bars takes the focus when the mouse comes over it, so the wheel scrolls it.
bool muestraBarras(const QTreeWidget* lista) {
    return lista->verticalScrollBar()->isVisible() || lista->horizontalScrollBar()->isVisible();
}

} // namespace

TfrmRectMediosTrans::TfrmRectMediosTrans(QWidget* AOwner, QList<TItemMedioTransporte> AMediosTransporte,
                                         TdmPluvexDec& ADec, TdmReferencias& ARefs)
    : QDialog(AOwner), FDec(ADec), FMedios(AMediosTransporte.begin(), AMediosTransporte.end()) {
    setObjectName(QStringLiteral("frmRectMediosTrans"));
    setWindowTitle(QStringLiteral("Rectifica Medios de Transporte"));
    // Single border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    btnAceptar = new QToolButton;
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setText(QStringLiteral("Cerrar rectificación"));
    btnAceptar->setToolTip(QStringLiteral("Cerrar rectificación"));
    btnValidarDEI = new QToolButton;
    btnValidarDEI->setObjectName(QStringLiteral("btnValidarDEI"));
    btnValidarDEI->setText(QStringLiteral("Registrar Rectificación"));
    btnValidarDEI->setToolTip(QStringLiteral("Registrar Rectificación"));
    // Stays disabled until the first edit: SetSaved(false) is what enables it.
    btnValidarDEI->setEnabled(false);
    for (QToolButton* b : {btnAceptar, btnValidarDEI}) {
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    auto* barra = new QVBoxLayout;
    barra->addWidget(btnAceptar);
    barra->addWidget(btnValidarDEI);
    barra->addStretch(1);

    // The column order must match the one PintaFila writes.
    lvMediosTrans =
        creaLista({QStringLiteral("Matricula"), QStringLiteral("Nombre Conductor"), QStringLiteral("Transportista"),
                   QStringLiteral("Cantidad de Bultos"), QStringLiteral("Peso de Bultos")});
    lvMediosTrans->setObjectName(QStringLiteral("lvMediosTrans"));
    btnVistaRapida = new QToolButton;
    btnVistaRapida->setObjectName(QStringLiteral("btnVistaRapida"));
    btnVistaRapida->setText(QStringLiteral("Vista Rapida"));
    btnVistaRapida->setCheckable(true);
    btnVistaRapida->setChecked(true);
    btnVistaRapida->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnVistaRapida->setArrowType(Qt::DownArrow);
    btnVistaRapida->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lvVistaRapidaMedio = creaLista({QStringLiteral("Campo"), QStringLiteral("Contenido")});
    lvVistaRapidaMedio->setObjectName(QStringLiteral("lvVistaRapidaMedio"));
    lvVistaRapidaMedio->setFixedHeight(168);

    auto* centro = new QVBoxLayout;
    centro->addWidget(lvMediosTrans, 1);
    centro->addWidget(btnVistaRapida);
    centro->addWidget(lvVistaRapidaMedio);
    auto* capa = new QHBoxLayout(this);
    capa->addLayout(barra);
    capa->addLayout(centro, 1);
    setFixedSize(770, 498);

    // The row is added empty first because PintaFila looks it up by position. Row i stands for
    // FMedios[i] from here on, so the list must not be sorted or have rows removed on their own.
    for (int i = 0; i < int(FMedios.size()); ++i) {
        lvMediosTrans->addTopLevelItem(new QTreeWidgetItem);
        PintaFila(i);
    }
    // Mouse events over the content reach the viewport, not the list itself, so the filter goes
    // there and eventFilter compares against viewport().
    for (QTreeWidget* lista : {lvMediosTrans, lvVistaRapidaMedio})
        lista->viewport()->installEventFilter(this);

    // Read once and handed to the item editor on each double click.
    FDefDec = ARefs.GetDefDatDec(QStringLiteral("8000"), QStringLiteral("I"));
    SetSaved(true);

    // Going through close() makes this button ask the same question as the window's own close box
    // when edits are unsaved.
    connect(btnAceptar, &QToolButton::clicked, this, &QWidget::close);
    connect(btnValidarDEI, &QToolButton::clicked, this, &TfrmRectMediosTrans::btnValidarDEIClick);
    connect(lvMediosTrans, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* fila) { lvMediosTransDblClick(fila); });
    connect(lvVistaRapidaMedio, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* fila) { lvVistaRapidaMedioDblClick(fila); });
    connect(lvMediosTrans, &QTreeWidget::currentItemChanged, this, [this] { CargaVistaRapida(); });
    connect(btnVistaRapida, &QToolButton::toggled, this, &TfrmRectMediosTrans::ExpandeVistaRapida);
}

TfrmRectMediosTrans::~TfrmRectMediosTrans() = default;

QString TfrmRectMediosTrans::Titulo(const QString& ADeclaracion) {
    return QStringLiteral("Rectifica Medios de Transporte - ") + ADeclaracion;
}

// Setting true does not disable the register button; after a successful registration the caller
// does that itself.
void TfrmRectMediosTrans::SetSaved(bool Value) {
    FSaved = Value;
    if (!Value)
        btnValidarDEI->setEnabled(true);
}

QList<TItemMedioTransporte> TfrmRectMediosTrans::MediosTransporte() const {
    return QList<TItemMedioTransporte>(FMedios.begin(), FMedios.end());
}

// The index must be valid both in the list and in FMedios. Called again after every edit, so the
// row shows what FMedios now holds.
void TfrmRectMediosTrans::PintaFila(int indice) {
    QTreeWidgetItem* fila = lvMediosTrans->topLevelItem(indice);
    const TItemMedioTransporte& m = FMedios.at(std::size_t(indice));
    fila->setText(0, m.matriculaTransporte);
    fila->setText(1, m.nombreConductor);
    fila->setText(2, m.transportista);
    fila->setText(3, qbx::FormateaDouble(2, 0, m.cantidadBultos));
    fila->setText(4, qbx::FormateaDouble(2, 0, m.pesoBultos));
}

// An item can remain current after it has been deselected; that counts as no row and gives -1.
int TfrmRectMediosTrans::FilaActual() const {
    QTreeWidgetItem* fila = lvMediosTrans->currentItem();
    return fila && fila->isSelected() ? lvMediosTrans->indexOfTopLevelItem(fila) : -1;
}

// The button itself holds the expanded state, so it is set before CargaVistaRapida reads it. When
// the call comes from the button's toggled signal, setChecked changes nothing and emits nothing,
// so there is no loop.
void TfrmRectMediosTrans::ExpandeVistaRapida(bool expandida) {
    btnVistaRapida->setChecked(expandida);
    btnVistaRapida->setArrowType(expandida ? Qt::DownArrow : Qt::RightArrow);
    lvVistaRapidaMedio->setVisible(expandida);
    CargaVistaRapida();
}

bool TfrmRectMediosTrans::VistaRapidaExpandida() const {
    return btnVistaRapida->isChecked();
}

// When collapsed or without a selected row it returns before clearing, so the old fields stay.
// Expanding calls it again and brings the view up to date.
void TfrmRectMediosTrans::CargaVistaRapida() {
    const int indice = FilaActual();
    if (!VistaRapidaExpandida() || indice < 0)
        return;
    lvVistaRapidaMedio->clear();
    // The items in FCampos point at values inside this element of FMedios, and EditaCampo writes
    // through them. They have to be rebuilt whenever another row is selected or the element is
    // replaced.
    FCampos = qbx::servicio::VistaRapidaMedio().CargaCamposMedioTransporte(FMedios[std::size_t(indice)]);
    for (int i = 0; i < FCampos.size(); ++i) {
        auto* fila = new QTreeWidgetItem({FCampos.at(i).Campo, FCampos.at(i).Contenido});
        // Keeps the position in FCampos, by which a double click finds the field again.
        fila->setData(0, Qt::UserRole, i);
        lvVistaRapidaMedio->addTopLevelItem(fila);
    }
}

// The editor returns a whole new item, or nothing when no change is to be made; in that case
// FMedios and the saved state stay untouched. Once the correction has been registered, FEnviada
// blocks editing.
void TfrmRectMediosTrans::lvMediosTransDblClick(QTreeWidgetItem* fila) {
    if (FEnviada || !fila)
        return;
    const int indice = lvMediosTrans->indexOfTopLevelItem(fila);
    if (indice < 0)
        return;
    const std::optional<TItemMedioTransporte> nuevo = qbx::servicio::EditorMedioTransporte().ObtieneItemMedioTransporte(
        this, FMedios.at(std::size_t(indice)), FDefDec, dmGlobales ? dmGlobales->UserId : 0, AnioId, NroId);
    if (!nuevo)
        return;
    SetSaved(false);
    // The new item replaces the old one in the same position, so the row still matches. The quick
    // view is then reloaded, since its fields were taken from the previous contents.
    FMedios[std::size_t(indice)] = *nuevo;
    PintaFila(indice);
    if (VistaRapidaExpandida())
        CargaVistaRapida();
}

// Edits a single field of the selected item. Fields without an Item are display only and ignore
// the double click.
void TfrmRectMediosTrans::lvVistaRapidaMedioDblClick(QTreeWidgetItem* fila) {
    if (FEnviada || !fila)
        return;
    const int indice = FilaActual();
    const int campo = fila->data(0, Qt::UserRole).toInt();
    if (indice < 0 || campo < 0 || campo >= FCampos.size() || !FCampos.at(campo).Item)
        return;
    // Copying the descriptor leaves its pointers aimed at the same values, so the edit still lands
    // in FMedios.
    const TlvVRapidaItem item = *FCampos.at(campo).Item;
    if (!EditaCampo(item))
        return;
    SetSaved(false);
    // The text is formatted again from the value just written. The upper row is repainted too,
    // because the field may be one of its columns.
    fila->setText(1, qbx::servicio::TextoDeCampo(item));
    PintaFila(indice);
}

// Asks the field's new value in the small dialog of its kind and writes it where the item points.
bool TfrmRectMediosTrans::EditaCampo(const TlvVRapidaItem& item) {
    // Each kind needs its own value pointer, and a null one ends the edit. True is returned only
    // after a value was written, so the caller marks the window as unsaved only then; accepting an
    // unchanged value counts as a write.
    switch (qbx::servicio::DialogoDeCampo(item)) {
    case TDialogoCampo::Memo: {
        if (!item.Valorstr)
            return false;
        TfrmEZInputMemo d(this);
        d.lblValueName->setText(item.FieldName);
        d.memValue->setPlainText(*item.Valorstr);
        if (d.exec() != QDialog::Accepted)
            return false;
        *item.Valorstr = d.Valor();
        return true;
    }
    case TDialogoCampo::Texto: {
        if (!item.Valorstr)
            return false;
        TfrmEzInputStr d(this);
        d.lblValueName->setText(item.FieldName);
        // A MaxLength of 0 or less means no limit is set. The limit goes in before the text, so a
        // longer stored value is cut to it when loaded.
        if (item.MaxLength > 0)
            d.edStr->setMaxLength(item.MaxLength);
        // The validator acts on typing; the accepted value is also converted with toUpper, which
        // covers text that was already there in lower case.
        if (item.UpCase)
            d.edStr->setValidator(qbx::dialogos::CreaValidadorMayusculas(d.edStr));
        d.edStr->setText(*item.Valorstr);
        if (d.exec() != QDialog::Accepted)
            return false;
        *item.Valorstr = item.UpCase ? d.Valor().toUpper() : d.Valor();
        return true;
    }
    case TDialogoCampo::Fecha: {
        if (!item.Valordate)
            return false;
        TfrmEZInputDate d(this);
        d.lblValueName->setText(item.FieldName);
        // Only the day is edited: a stored 5 March 14:30 shows as 5 March and, once accepted, is
        // written back as 5 March 00:00.
        d.dpFecha->setDate(qbx::toQDateTime(*item.Valordate).date());
        if (d.exec() != QDialog::Accepted)
            return false;
        *item.Valordate = qbx::fromQDateTime(QDateTime(d.dpFecha->date(), QTime(0, 0)));
        return true;
    }
    case TDialogoCampo::Numero: {
        if (!item.Valordouble)
            return false;
        TfrmEZInputDouble d(this);
        d.lblValueName->setText(item.FieldName);
        d.edValue->setValue(*item.Valordouble);
        if (d.exec() != QDialog::Accepted)
            return false;
        // Valor() can throw when the entry cannot be turned into a number. The assignment then
        // does not take place, the old value stays and the edit counts as cancelled.
        try {
            *item.Valordouble = d.Valor();
        } catch (const qbx::Error&) {
            return false;
        }
        return true;
    }
    case TDialogoCampo::Entero: {
        if (!item.Valorint)
            return false;
        TfrmEzInputInt d(this);
        d.lblValueName->setText(item.FieldName);
        d.edInteger->setValue(*item.Valorint);
        if (d.exec() != QDialog::Accepted)
            return false;
        // As with decimals, an entry that cannot be converted leaves the old value in place.
        try {
            *item.Valorint = d.Valor();
        } catch (const qbx::Error&) {
            return false;
        }
        return true;
    }
    case TDialogoCampo::Ninguno:
        break;
    }
    return false;
}

// Sends the correction and waits for it. Without a CorMTraResp answer the edits, the unsaved state
// and the enabled button all remain, so the clerk can change something and try again.
void TfrmRectMediosTrans::btnValidarDEIClick() {
    if (qbx::Pregunta(QStringLiteral("Está seguro(a) de rectificar medios de transporte?"),
                      QStringLiteral("Confirme rectificación"), QMessageBox::Yes | QMessageBox::No,
                      QMessageBox::Question, this) != QMessageBox::Yes)
        return;
    TCorMTra correccion;
    correccion.idDeclarante = IdDeclarante;
    correccion.Setdeclaracion(Declaracion);
    // The request gets cloned items and not those of FMedios, because its worker can go on running
    // after the clerk has left the wait with "Cerrar".
    QList<TItemMedioTransporte> copias;
    for (const TItemMedioTransporte& medio : FMedios)
        copias.append(dmGlobales->ClonaTItemMedioTransporte(medio));
    correccion.SetMediosTransporte(std::move(copias));

    // The wait window stays on the stack until the method ends, which keeps the answer read from
    // it below valid. The result of exec() is not used; the getters tell what happened.
    TfrmProcesaWS espera(this, TSolicitudWS::CorrigeMediosTransporte(std::move(correccion)));
    espera.exec();

    // Errors given by the service come first, with their time and transaction number. A cancelled
    // wait and an Excepcion of "0" open no error window.
    if (!espera.Errores().isEmpty()) {
        TfrmErrores errores(this);
        errores.CargaErrores(&espera.Errores(), espera.fechaHoraTrn(), espera.nroTransaccion());
        errores.exec();
    } else if (espera.Error() && !espera.Cancelado() && espera.Excepcion() != QLatin1String("0")) {
        // No answer came: the clerk sees why instead of an empty list.
        TfrmErrores errores(this);
        errores.CargaErrores(QStringList{espera.Excepcion()}, QString(), QString());
        errores.exec();
    }

    // This answer, not the absence of errors, decides whether the correction counts as registered.
    const TRespuestaDti* respuesta = espera.RespuestaDti();
    if (!respuesta || !respuesta->CorMTraResp)
        return;
    // The window is marked as sent before the local store is written, so trouble in that write
    // would not leave the correction open for sending again.
    btnValidarDEI->setEnabled(false);
    SetSaved(true);
    FEnviada = true;
    CargaVistaRapida();
    // Without both keys there is no local declaration to update, and only the service has the
    // correction.
    if (AnioId != 0 && NroId != 0)
        FDec.RectificaMediosTransporte(AnioId, NroId, MediosTransporte());
    qbx::MuestraInformacion(espera.texto(), QStringLiteral("Rectificación exitosa"), this);
}

// Asks only when there are unsaved edits and the close is not already under way; any reply other
// than Yes keeps the window open.
void TfrmRectMediosTrans::closeEvent(QCloseEvent* event) {
    if (!FCerrando && !FSaved &&
        qbx::Pregunta(QStringLiteral("¿Desea cancelar rectificación?"), windowTitle(),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, this) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject() on a visible dialog. With the flag set, the override
    // below goes to the base class and does not call close() again. The flag is cleared afterwards
    // so that a window shown again asks once more.
    FCerrando = true;
    QDialog::closeEvent(event);
    FCerrando = false;
}

// Escape arrives here and is sent through close(), so it gets the same question about unsaved
// edits; the second call, from closeEvent, is the one that hides the dialog.
void TfrmRectMediosTrans::reject() {
    if (FCerrando)
        QDialog::reject();
    else
        close();
}

// The event is only observed: it goes on to the base class whether or not the focus moved.
bool TfrmRectMediosTrans::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::Enter) {
        for (QTreeWidget* lista : {lvMediosTrans, lvVistaRapidaMedio}) {
            if (objeto == lista->viewport() && muestraBarras(lista))
                lista->setFocus();
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
