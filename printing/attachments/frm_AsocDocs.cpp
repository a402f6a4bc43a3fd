/*
 * Lets the user add, remove and re-reference the documents of a declaration and its items, then
 * sends the changes to a web service. ConstruyeArbol() copies the documents into FNodos, one entry
 * for the root node and one for each item node, and editing works on those copies. The node
 * selected in the tree becomes FActNode, which decides what the list shows and what the buttons
 * act on. On presenting, ConstruyeSolicitud() picks the changed documents from the copies, and
 * after a good answer they are merged into the declaration. FCloseOk tells the closing methods
 * whether the user still has to confirm.
 */
#include "frm_AsocDocs.h"

#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "frm_Documento.h"
#include "frm_Errores.h"
#include "frm_EzInput.h"
#include "frm_ProcesaWS.h"
#include "frm_RegistroMan.h"
#include "qbx_mensajes.h"

#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Both history entries written here, for failure and for success, carry this action text.
const QString kAccion = QStringLiteral("ASOCIACIÓN DE DOCUMENTOS");

} // namespace

namespace qbx::asocdocs {

// Decides which documents count as changes. AnioId 0 marks one treated as new, a filled
// referenciaNueva one whose reference is being replaced, and presencia "N" is sent in any case. A
// document with AnioId 2024, no new reference and another presencia stays out, until a double
// click gives it a new reference.
bool SeEnvia(const TDocumento& Documento) {
    return Documento.AnioId == 0 || !Documento.referenciaNueva.isEmpty() || Documento.presencia == QLatin1String("N");
}

// Builds the request from the root's documents and those of the items, leaving out what SeEnvia()
// rejects. Root documents are cloned whole; item documents are reduced to their code, references
// and presence, plus the number of the item they belong to.
TAsocDoc ConstruyeAsociacion(int IdDeclarante, const QString& IdDeclaracion, const TMyItemData& Raiz,
                             const QList<const TMyItemData*>& Items) {
    TAsocDoc asociacion;
    asociacion.idDeclarante = IdDeclarante;
    asociacion.SetidDeclaracion(IdDeclaracion);
    QList<TDocumento> documentos;
    for (const TDocumento& d : Raiz.Documentos)
        if (SeEnvia(d))
            documentos << dmGlobales->ClonaTDocumento(d);
    QList<TDocumentoItem> documentosItem;
    for (const TMyItemData* item : Items) {
        for (const TDocumento& d : item->Documentos) {
            if (!SeEnvia(d))
                continue;
            TDocumentoItem di;
            di.nroItem = item->NroItem;
            di.SetcodDocumento(d.codDocumento);
            di.Setreferencia(d.referencia);
            di.SetreferenciaNueva(d.referenciaNueva);
            di.Setpresencia(d.presencia);
            documentosItem << di;
        }
    }
    // Counted before the lists are moved away, since a moved-from list can no longer be relied on
    // for its size. Two root documents and three item documents give 5; btnPresentarClick()
    // refuses to send when this is 0.
    asociacion.CantDocs = int(documentos.size() + documentosItem.size());
    asociacion.SetDocumentos(std::move(documentos));
    asociacion.SetDocumentosItem(std::move(documentosItem));
    return asociacion;
}

} // namespace qbx::asocdocs

// Lays out the window, connects it, and only then loads data, because selecting the root node at
// the end relies on the connections to fill the document list.
TfrmAsocDocs::TfrmAsocDocs(QWidget* AOwner, TDatDec& ADatDec, int AAnioId, int ANroId, int Tipo,
                           const QString& IdSolicitud, TdmPluvexDec& ADec, TdmReferencias& ARefs)
    : QDialog(AOwner), FDatDec(ADatDec), FDec(ADec), FRefs(ARefs), FAnioId(AAnioId), FNroId(ANroId), FTipo(Tipo),
      FIdSolicitud(IdSolicitud) {
    setObjectName(QStringLiteral("frmAsocDocs"));
    setWindowTitle(QStringLiteral("Asocia documentos"));

    auto boton = [this](const QString& hint, QStyle::StandardPixmap icono) {
        auto* b = new QToolButton(this);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icono));
        b->setAutoRaise(true);
        return b;
    };
    btnPresentar = boton(QStringLiteral("Presentar asociación de documentos"), QStyle::SP_DialogApplyButton);
    btnCancelar = boton(QStringLiteral("Cancelar asociación de documentos"), QStyle::SP_DialogCancelButton);
    btnAgregar = boton(QStringLiteral("Agregar documento"), QStyle::SP_FileDialogNewFolder);
    btnEliminar = boton(QStringLiteral("Eliminar documento"), QStyle::SP_TrashIcon);
    // Adding and removing stay off until a tree node with documents of its own is selected.
    btnAgregar->setEnabled(false);
    btnEliminar->setEnabled(false);
    auto* barra = new QHBoxLayout;
    for (QToolButton* b : {btnPresentar, btnCancelar, btnAgregar, btnEliminar})
        barra->addWidget(b);
    barra->addStretch();

    auto* cabecera = new QGridLayout;
    // Each field takes two grid columns, title and value: column 1 here means grid column 2 for
    // the title and 3 for the value. The value label is returned so that it can be filled later.
    auto campo = [&](int fila, int columna, const QString& titulo) {
        auto* t = new QLabel(titulo, this);
        QFont negrita = t->font();
        negrita.setBold(true);
        t->setFont(negrita);
        auto* valor = new QLabel(this);
        valor->setFont(negrita);
        cabecera->addWidget(t, fila, columna * 2);
        cabecera->addWidget(valor, fila, columna * 2 + 1);
        return valor;
    };
    lblIdDeclaracion = campo(0, 0, QStringLiteral("ID Declaración"));
    lblAduanaRegistro = campo(0, 1, QStringLiteral("Aduana Registo"));
    lblAduanaSalida = campo(1, 1, QStringLiteral("Aduana Salida"));
    lblTotalItems = campo(1, 0, QStringLiteral("Total Items"));

    tvDeclaracion = new QTreeWidget(this);
    tvDeclaracion->setHeaderHidden(true);
    lvDocumentos = new QTreeWidget(this);
    lvDocumentos->setRootIsDecorated(false);
    lvDocumentos->setSelectionMode(QAbstractItemView::SingleSelection);
    lvDocumentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells are not edited in place; a double click opens an input dialog for the new reference
    // instead.
    lvDocumentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDocumentos->setHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Descripción"),
                                   QStringLiteral("Referencia"), QStringLiteral("Referencia Nueva"),
                                   QStringLiteral("Presencia")});
    lvDocumentos->setContextMenuPolicy(Qt::CustomContextMenu);
    popDocumentos = new QMenu(this);
    Agregardocumento1 = popDocumentos->addAction(QStringLiteral("&Agregar documento"));
    Eliminardocumento1 = popDocumentos->addAction(QStringLiteral("&Eliminar documento"));
    Agregardocumento1->setEnabled(false);
    Eliminardocumento1->setEnabled(false);

    auto* divisor = new QSplitter(this);
    divisor->addWidget(tvDeclaracion);
    divisor->addWidget(lvDocumentos);
    divisor->setStretchFactor(1, 1);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(barra);
    capa->addLayout(cabecera);
    capa->addWidget(divisor, 1);
    resize(820, 460);

    connect(btnPresentar, &QToolButton::clicked, this, &TfrmAsocDocs::btnPresentarClick);
    // Goes through close() so that closeEvent() can ask for confirmation.
    connect(btnCancelar, &QToolButton::clicked, this, &QWidget::close);
    connect(btnAgregar, &QToolButton::clicked, this, &TfrmAsocDocs::btnAgregarClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmAsocDocs::btnEliminarClick);
    connect(Agregardocumento1, &QAction::triggered, this, &TfrmAsocDocs::btnAgregarClick);
    connect(Eliminardocumento1, &QAction::triggered, this, &TfrmAsocDocs::btnEliminarClick);
    connect(tvDeclaracion, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* actual) { tvDeclaracionChange(actual); });
    connect(lvDocumentos, &QTreeWidget::itemSelectionChanged, this, &TfrmAsocDocs::lvDocumentosSelectItem);
    connect(lvDocumentos, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* fila) { lvDocumentosDblClick(fila); });
    // The position comes in viewport coordinates, so it is the viewport, not the list with its
    // header, that maps it to the screen.
    connect(lvDocumentos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popDocumentos->popup(lvDocumentos->viewport()->mapToGlobal(p)); });

    // The header: registration id, offices and items.
    FDeclaracion = FDec.ObtieneRegistro(FAnioId, FNroId, QStringLiteral("0"));
    // A declaration without a Caratula gets an empty one, so the office look-ups below still have
    // something to work with.
    const TCaratulaDec caratula = FDatDec.Caratula.value_or(TCaratulaDec{});
    lblAduanaRegistro->setText(FRefs.BuscaDescAduana(caratula.aduana));
    lblAduanaSalida->setText(FRefs.BuscaDescAduana(caratula.aduanaIngSal));
    lblIdDeclaracion->setText(FDeclaracion);
    lblTotalItems->setText(QString::number(FDatDec.Items.size()));

    // Needs FDeclaracion, which is part of the root node's text.
    ConstruyeArbol();
    // Changing the current item runs tvDeclaracionChange(), which sets FActNode and shows the
    // root's documents.
    tvDeclaracion->setCurrentItem(FMainNode);
    tvDeclaracion->setFocus();
}

TfrmAsocDocs::~TfrmAsocDocs() = default;

// Builds the tree and the document copies behind it. The root holds the declaration's own
// documents and each node under ITEMS those of one item, with its NroItem, which
// ConstruyeAsociacion() later writes into the request.
void TfrmAsocDocs::ConstruyeArbol() {
    const QString regimen = FDatDec.Caratula ? FDatDec.Caratula->regimen : QString();
    FMainNode = new QTreeWidgetItem(tvDeclaracion, {regimen + QStringLiteral(" - ") + FDeclaracion});
    FMainNode->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    auto raiz = std::make_shared<TMyItemData>();
    for (const TDocumento& d : FDatDec.Documentos)
        raiz->Documentos << dmGlobales->ClonaTDocumento(d);
    FNodos.insert(FMainNode, raiz);

    // This node gets no entry in FNodos, so DatosDe() gives null for it: selecting it shows an
    // empty list and turns editing off.
    FItemsNode = new QTreeWidgetItem(FMainNode, {QStringLiteral("ITEMS")});
    FItemsNode->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    for (const TItemDec& item : FDatDec.Items) {
        auto* nodo = new QTreeWidgetItem(FItemsNode,
                                         {QString::number(item.nroItem) + QStringLiteral(" - ") + item.posArancelaria});
        nodo->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        auto datos = std::make_shared<TMyItemData>();
        datos->NroItem = item.nroItem;
        for (const TDocumento& d : item.Documentos)
            datos->Documentos << dmGlobales->ClonaTDocumento(d);
        FNodos.insert(nodo, datos);
    }
    FMainNode->setExpanded(true);
    FItemsNode->setExpanded(true);
}

// Null for a null node and for one without documents of its own, which callers use as the test for
// both. The data stays owned by FNodos, so the pointer must not be deleted.
TMyItemData* TfrmAsocDocs::DatosDe(QTreeWidgetItem* Node) const {
    const auto it = FNodos.constFind(Node);
    return it == FNodos.constEnd() ? nullptr : it->get();
}

// Returns a copy of the list, so changing the result does not change the node's documents.
QList<TDocumento> TfrmAsocDocs::DocumentosActivos() const {
    const TMyItemData* datos = DatosDe(FActNode);
    return datos ? datos->Documentos : QList<TDocumento>();
}

// Sets each toolbar button together with its menu action, so the two ways to the same command
// cannot disagree. Other methods read the buttons' state back, so changes should go through here.
void TfrmAsocDocs::HabilitaEdicion(bool Agregar, bool Eliminar) {
    btnAgregar->setEnabled(Agregar);
    Agregardocumento1->setEnabled(Agregar);
    btnEliminar->setEnabled(Eliminar);
    Eliminardocumento1->setEnabled(Eliminar);
}

void TfrmAsocDocs::tvDeclaracionChange(QTreeWidgetItem* Node) {
    // Set first, because MuestraDocumentos() reads it to find the documents.
    FActNode = Node;
    if (DatosDe(Node))
        HabilitaEdicion(Editable(), false);
    else
        HabilitaEdicion(false, false);
    MuestraDocumentos();
}

// Rebuilds the list from the active node. Row i is always document i of the node, and the
// selection, double-click and delete methods use the row number as an index, so sorting or
// filtering the list would break them.
void TfrmAsocDocs::MuestraDocumentos() {
    lvDocumentos->clear();
    const TMyItemData* datos = DatosDe(FActNode);
    if (!datos)
        return;
    const QColor par = dmGlobales->DifuminaColorBackGroundItem();
    const QColor impar = palette().color(QPalette::Base);
    for (int i = 0; i < datos->Documentos.size(); ++i) {
        const TDocumento& d = datos->Documentos[i];
        auto* fila = new QTreeWidgetItem(lvDocumentos, {d.codDocumento, FRefs.BuscaDescDocumento(d.codDocumento),
                                                        d.referencia, d.referenciaNueva, d.presencia});
        QFont letra = lvDocumentos->font();
        // Bold marks the documents treated as new, the same ones that lvDocumentosSelectItem()
        // allows to be removed.
        letra.setBold(d.AnioId == 0);
        for (int c = 0; c < lvDocumentos->columnCount(); ++c) {
            fila->setBackground(c, i % 2 == 0 ? par : impar);
            fila->setFont(c, letra);
        }
    }
    // The rebuilt rows have no selection, so removing is turned off, while adding keeps the state
    // tvDeclaracionChange() gave it.
    HabilitaEdicion(btnAgregar->isEnabled(), false);
}

// Turns removing on only while the selected row is a document with AnioId 0; the others can get a
// new reference but cannot be deleted here.
void TfrmAsocDocs::lvDocumentosSelectItem() {
    if (!Editable())
        return;
    const TMyItemData* datos = DatosDe(FActNode);
    const int fila = lvDocumentos->indexOfTopLevelItem(lvDocumentos->currentItem());
    // The current row can outlive the selection, so both are checked, and the index is tested
    // against the list before it is used.
    const bool nuevo = datos && !lvDocumentos->selectedItems().isEmpty() && fila >= 0 &&
                       fila < datos->Documentos.size() && datos->Documentos[fila].AnioId == 0;
    HabilitaEdicion(btnAgregar->isEnabled(), nuevo);
}

void TfrmAsocDocs::btnAgregarClick() {
    TMyItemData* datos = DatosDe(FActNode);
    if (!datos || !Editable())
        return;
    TfrmDocumento dialogo(this, FRefs);
    dialogo.btnAsociarImg->setEnabled(false);
    dialogo.btnEtiquetas->setEnabled(false);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    TDocumento nuevo = dialogo.ObtieneTDocumento();
    // The pair of code and reference must be unique within one node; the same pair may stand under
    // another item. On a duplicate the entered document is dropped and the list stays as it was.
    for (const TDocumento& d : datos->Documentos) {
        if (d.codDocumento == nuevo.codDocumento && d.referencia == nuevo.referencia) {
            qbx::MuestraError(QStringLiteral("Código y referencia de documento ya existe."),
                              qbx::kTituloError.toString(), this);
            return;
        }
    }
    datos->Documentos << nuevo;
    MuestraDocumentos();
}

void TfrmAsocDocs::btnEliminarClick() {
    TMyItemData* datos = DatosDe(FActNode);
    QTreeWidgetItem* fila = lvDocumentos->currentItem();
    // The button's state stands for the rule that only new documents may go, so it is tested here
    // as well as shown.
    if (!datos || !fila || !btnEliminar->isEnabled())
        return;
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de eliminar documento?"), qbx::kTituloCONFIRMAR.toString(),
                       this))
        return;
    const int indice = lvDocumentos->indexOfTopLevelItem(fila);
    if (indice < 0 || indice >= datos->Documentos.size())
        return;
    // Copied out before removeIf(), which shifts the list's elements while the comparison still
    // needs these values.
    const QString codigo = datos->Documentos[indice].codDocumento;
    const QString referencia = datos->Documentos[indice].referencia;
    datos->Documentos.removeIf(
        [&](const TDocumento& d) { return d.codDocumento == codigo && d.referencia == referencia; });
    MuestraDocumentos();
}

// Asks for a new reference for the document in the row. Storing it in referenciaNueva is enough to
// make SeEnvia() include the document in the next request; the old reference stays beside it.
void TfrmAsocDocs::lvDocumentosDblClick(QTreeWidgetItem* Fila) {
    TMyItemData* datos = DatosDe(FActNode);
    const int indice = lvDocumentos->indexOfTopLevelItem(Fila);
    if (!datos || indice < 0 || indice >= datos->Documentos.size())
        return;
    TfrmEzInputStr entrada(this);
    entrada.setWindowTitle(QStringLiteral("Modificar referencia de documento"));
    entrada.lblValueName->setText(QStringLiteral("Referencia nueva"));
    entrada.edStr->setMaxLength(100);
    entrada.AllowEmpty = false;
    entrada.minlength = 1;
    // Typed letters turn to upper case at once. setText() does not emit textEdited, so there is no
    // recursion, and the cursor is put back because setText() moves it to the end.
    connect(entrada.edStr, &QLineEdit::textEdited, entrada.edStr, [e = entrada.edStr](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        }
    });
    if (entrada.exec() != QDialog::Accepted)
        return;
    TDocumento& d = datos->Documentos[indice];
    // Trimmed and raised to upper case again, since the handler above reacts only to the user's
    // edits and does not trim.
    d.SetreferenciaNueva(entrada.edStr->text().trimmed().toUpper());
    // Column 3 is "Referencia Nueva". Changing the one cell instead of rebuilding the list keeps
    // the user's selection.
    Fila->setText(3, d.referenciaNueva);
}

// Collects the item data in tree order, which is the order of the declaration's items, and passes
// it on with the root's. It reads the copies as they stand, so each call reflects the latest
// edits. ConstruyeArbol() must have run, because the root's entry is used without a test.
TAsocDoc TfrmAsocDocs::ConstruyeSolicitud() const {
    QList<const TMyItemData*> items;
    for (int i = 0; i < FItemsNode->childCount(); ++i)
        if (const TMyItemData* datos = DatosDe(FItemsNode->child(i)))
            items << datos;
    // Without a Caratula the declarant goes out as 0.
    const int declarante = FDatDec.Caratula ? FDatDec.Caratula->idDeclarante : 0;
    return qbx::asocdocs::ConstruyeAsociacion(declarante, FDeclaracion, *DatosDe(FMainNode), items);
}

void TfrmAsocDocs::MuestraErroresServicio(const QList<TMensajeError>& Errores, const QString& Fecha,
                                          const QString& Nro) {
    TfrmErrores errores(this, &FDatDec);
    errores.CargaErrores(&Errores, Fecha, Nro);
    errores.exec();
}

// Confirms, builds the request, sends it and handles the answer. An empty request, errors from the
// service, or an answer without AsocDocResp leave the dialog open with the edits intact, so the
// user can correct them and present again.
void TfrmAsocDocs::btnPresentarClick() {
    if (!Editable()) {
        close();
        return;
    }
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de presentar asociación/modificación de documentos?"),
                       qbx::kTituloCONFIRMAR.toString(), this))
        return;
    const TAsocDoc solicitud = ConstruyeSolicitud();
    // With no changed document the user gets an error list and the service is not called.
    if (solicitud.CantDocs < 1) {
        TfrmErrores errores(this);
        errores.CargaErrores(QStringList{QStringLiteral("Al menos un documento debe ser informado.")}, QString(),
                             QString());
        errores.exec();
        return;
    }

    TfrmProcesaWS espera(this, TSolicitudWS::AsociaDocumento(solicitud, FAnioId, FNroId));
    espera.exec();
    if (!espera.Errores().isEmpty()) {
        // The failure goes into the history before the errors are shown, with the service's
        // messages joined one per line.
        FDec.AgregaHistorico(FAnioId, FNroId, kAccion, QStringLiteral("Documento de asociación presenta errores."),
                             espera.MensajesError().join(QLatin1Char('\n')), espera.fechaHoraTrn(),
                             espera.nroTransaccion());
        MuestraErroresServicio(espera.Errores(), espera.fechaHoraTrn(), espera.nroTransaccion());
        return;
    }
    const TRespuestaDec* respuesta = espera.RespuestaDec();
    if (!respuesta || !respuesta->AsocDocResp)
        return;

    // The merge gets a request of its own, built the same way.
    const TAsocDoc aplicada = ConstruyeSolicitud();
    if (FDec.AplicaAsocDocumentos(FAnioId, FNroId, FDatDec, aplicada, respuesta->fechaHoraTrn,
                                  respuesta->nroTransaccion, respuesta->texto)) {
        FDec.AgregaHistorico(FAnioId, FNroId, kAccion, QStringLiteral("Los documentos se asociaron con éxito."),
                             QString(), QString(), QString());
        TfrmRegistroMan resultado(this, respuesta->fechaHoraTrn, respuesta->nroTransaccion,
                                  respuesta->AsocDocResp->idDeclaracion, respuesta->AsocDocResp->cantidadDoc,
                                  respuesta->texto, QString());
        resultado.setWindowTitle(QStringLiteral("Respuesta Asociación de documentos"));
        // The result window is shared with another use, so two captions are changed to suit this
        // answer. labelForField() gives null in a layout that does not hold the field, and the
        // cast then skips it.
        for (QFormLayout* forma : resultado.findChildren<QFormLayout*>()) {
            if (auto* t = qobject_cast<QLabel*>(forma->labelForField(resultado.lblIdRegistrado)))
                t->setText(QStringLiteral("Id. Declaración"));
            if (auto* t = qobject_cast<QLabel*>(forma->labelForField(resultado.lblReferenciaExt)))
                t->setText(QStringLiteral("Cantidad doctos."));
        }
        resultado.exec();
    }
    // From here on reject() and closeEvent() no longer ask whether to cancel.
    FCloseOk = true;
    accept();
}

// Escape arrives here without a close event. Sending it through close() makes closeEvent() ask the
// same question as the window's close button.
void TfrmAsocDocs::reject() {
    if (FCloseOk)
        QDialog::reject();
    else
        close();
}

void TfrmAsocDocs::closeEvent(QCloseEvent* event) {
    // If the user declines, the event is ignored, FCloseOk stays false and the next attempt asks
    // again.
    if (!FCloseOk && !qbx::Confirma(QStringLiteral("¿Está seguro(a) de cancelar asociación de documentos?"),
                                    qbx::kTituloCONFIRMAR.toString(), this)) {
        event->ignore();
        return;
    }
    // Must be set before the base call: QDialog::closeEvent() calls reject() on a visible dialog,
    // which would otherwise turn back to close() instead of ending the dialog.
    FCloseOk = true;
    QDialog::closeEvent(event);
}
