// TfrmItemDec: the documents, complementary data and advantages of the item with their add, edit
// and remove commands, the additional data, and the check of the regime's mandatory fields with
// its error view.

#include "frm_ItemDec.h"

#include "Globales_ListasDec.h"
#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_CampoValor.h"
#include "frm_DatoComp.h"
#include "frm_Documento.h"
#include "frm_Errores.h"
#include "frm_Valida.h"
#include "frm_Ventaja.h"
#include "qbx_calculositem.h"
#include "qbx_combocodigos.h"
#include "qbx_mensajes.h"
#include "qbx_trim.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <algorithm>

using namespace qbx::declaraciones;
using namespace qbx::valoresitem;

// ---- which list a command is for ----

TfrmItemDec::TListaItem TfrmItemDec::ListaDe(QObject* Sender) const {
    // The list, its two buttons, its two menu entries and its popup menu all map to the same
    // value, so one click handler can serve the three lists. A control added to a list must be
    // named here too, or its command does nothing.
    if (Sender == lvDocumentos || Sender == btnAgregarDoc || Sender == btnEliminarDoc || Sender == mnuAgregarDoc ||
        Sender == mnuEliminarDoc || Sender == popDocumentos)
        return TListaItem::Documentos;
    if (Sender == lvInfoComp || Sender == btnAgregarInfo || Sender == btnEliminarInfo || Sender == mnuAgregarInfo ||
        Sender == mnuEliminarInfo || Sender == popInfoComp)
        return TListaItem::InfoComp;
    if (Sender == lvVentajas || Sender == btnAgregarVentaja || Sender == btnEliminarVentaja ||
        Sender == mnuAgregarVentaja || Sender == mnuEliminarVentaja || Sender == popVentajas)
        return TListaItem::Ventajas;
    // An unknown sender is not an error: adding falls through its switch, and the handlers that
    // ask VistaDe for a view get null and stop.
    return TListaItem::Ninguna;
}

// Gives the view that belongs to a list, or null for Ninguna. Callers test for null before using
// the view, which is how an unknown sender ends a command.
QTreeView* TfrmItemDec::VistaDe(TListaItem ALista) const {
    switch (ALista) {
    case TListaItem::Documentos:
        return lvDocumentos;
    case TListaItem::InfoComp:
        return lvInfoComp;
    case TListaItem::Ventajas:
        return lvVentajas;
    case TListaItem::Ninguna:
        break;
    }
    return nullptr;
}

// Returns the selected row numbers in ascending order, or an empty list when there is no view or
// nothing is selected.
QList<int> TfrmItemDec::FilasSeleccionadas(QTreeView* ALista) const {
    QList<int> filas;
    // A Qt view has no selection model until a model is set on it, so this test also covers a list
    // that is not yet connected.
    if (!ALista || !ALista->selectionModel())
        return filas;
    for (const QModelIndex& i : ALista->selectionModel()->selectedRows())
        filas.append(i.row());
    // Qt gives selected rows in no promised order. Sorting makes the first entry the topmost row,
    // which the removal uses for its question and for choosing the next selection.
    std::sort(filas.begin(), filas.end());
    return filas;
}

// ---- rows ----

void TfrmItemDec::AgregaDocumentoLista(TDocumento ADocumento) {
    // The record arrives by value and is moved into the model. The row helpers touch neither the
    // tab title nor FModified; the calling commands take care of both.
    FModeloDocumentos->Agrega(std::move(ADocumento));
}

void TfrmItemDec::ActualizaDocumentoLista(int AFila, TDocumento ADocumento) {
    FModeloDocumentos->Modifica(AFila, std::move(ADocumento));
}

void TfrmItemDec::AgregaInfoCompLista(TInfoComp AInfoComp) {
    FModeloInfoComp->Agrega(std::move(AInfoComp));
}

void TfrmItemDec::ActualizaInfoCompLista(int AFila, TInfoComp AInfoComp) {
    FModeloInfoComp->Modifica(AFila, std::move(AInfoComp));
}

// Looks up by code alone and returns the first matching row, or -1. The duplicate check receives
// code and value together, so do not take a code to be unique in this list.
int TfrmItemDec::BuscaInfoCompLista(const QString& AcodDatoComp) const {
    const QList<TInfoComp>& infos = FModeloInfoComp->Registros();
    for (int i = 0; i < infos.size(); ++i) {
        if (infos.at(i).codDatoComp == AcodDatoComp)
            return i;
    }
    return -1;
}

// The description travels beside the record because the caller fills in only the code and looks
// the text up separately.
void TfrmItemDec::AgregaVentajaLista(TVentaja AVentaja, const QString& ADescripcion) {
    FModeloVentajas->AgregaVentaja(std::move(AVentaja), ADescripcion);
}

// Rebuilds the tab caption from the three row counts. It has to run after each addition or
// removal; an edit leaves the counts alone and does not call it.
void TfrmItemDec::ActualizaTituloDocumentos() {
    // Visibility is asked relative to the tab page, so a panel counts as visible even while
    // another tab is in front. Plain isVisible() would be false then and the caption would change
    // with the current tab.
    pagerItemDec->setTabText(pagerItemDec->indexOf(tabDocumentos),
                             TituloDocumentos(FModeloDocumentos->Count(), pnlInfoComp->isVisibleTo(tabDocumentos),
                                              FModeloInfoComp->Count(), pnlVentajas->isVisibleTo(tabDocumentos),
                                              FModeloVentajas->Count()));
}

// Puts the selection back after rows were removed. AQuitada is a row number from before the
// removal, while the row count is read afterwards, so the rows must already be gone when this is
// called.
void TfrmItemDec::SeleccionaItemLista(QTreeView* ALista, int AQuitada) {
    if (!ALista || !ALista->model())
        return;
    const int fila = FilaAReseleccionar(ALista->model()->rowCount(), AQuitada);
    // A negative row means there is nothing to select, and the view is left as it is.
    if (fila < 0)
        return;
    const QModelIndex indice = ALista->model()->index(fila, 0);
    // Current row and selection are set together because the double-click handler opens a row only
    // if it is both current and selected.
    ALista->selectionModel()->setCurrentIndex(indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ALista->scrollTo(indice);
}

// ---- adding ----

void TfrmItemDec::btnAgregarDocClick(QObject* Sender) {
    switch (ListaDe(Sender)) {
    case TListaItem::Documentos:
        AgregaDocumentos();
        break;
    case TListaItem::InfoComp:
        AgregaInfoComp();
        break;
    case TListaItem::Ventajas:
        AgregaVentaja();
        break;
    case TListaItem::Ninguna:
        break;
    }
}

// Keeps asking for documents until the dialog is cancelled, so several can be entered in one go.
// Those already accepted stay in the list when the user finally cancels.
void TfrmItemDec::AgregaDocumentos() {
    TfrmDocumento dialogo(this, Ref);
    bool limpia = true;
    for (;;) {
        // After a refused duplicate the dialog comes back with what was typed.
        if (limpia) {
            dialogo.cbCodDocumento->setFocus();
            dialogo.edReferencia->clear();
            dialogo.edReferenciaNueva->clear();
            if (!FLastDoc.isEmpty())
                dialogo.AsignaDocumento(FLastDoc);
        }
        if (dialogo.exec() != QDialog::Accepted)
            return;
        TDocumento documento = dialogo.ObtieneTDocumento();
        // The -1 says that the document has no row yet; the edit command passes its own row there
        // instead, so that a record is not taken for a duplicate of itself.
        if (qbx::ExisteDocumento(FModeloDocumentos->Registros(), -1, documento.codDocumento, documento.referencia)) {
            qbx::MuestraError(QStringLiteral("Documento ya existe."), qbx::kTituloError.toString(), this);
            limpia = false;
            continue;
        }
        // The code is remembered before the record is moved into the list, since its content
        // cannot be relied on afterwards. The next round, and the next use of the command, start
        // with this code filled in.
        FLastDoc = qbx::trimBlanks(documento.codDocumento);
        AgregaDocumentoLista(std::move(documento));
        ActualizaTituloDocumentos();
        FModified = true;
        limpia = true;
    }
}

// Unlike the documents command, this one ends after one successful addition. Only a duplicate
// reopens the dialog, and as it is the same object it is not built afresh.
void TfrmItemDec::AgregaInfoComp() {
    TfrmDatoComp dialogo(this, false);
    for (;;) {
        if (dialogo.exec() != QDialog::Accepted)
            return;
        TInfoComp info = dialogo.ObtieneTInfoComp();
        if (qbx::ExisteInfoComp(FModeloInfoComp->Registros(), -1, info.codDatoComp, info.valor)) {
            qbx::MuestraError(QStringLiteral("Información complementaria ya existe."), qbx::kTituloError.toString(),
                              this);
            continue;
        }
        AgregaInfoCompLista(std::move(info));
        FModified = true;
        ActualizaTituloDocumentos();
        return;
    }
}

void TfrmItemDec::AgregaVentaja() {
    TfrmVentaja dialogo(this, 1);
    for (;;) {
        if (dialogo.exec() != QDialog::Accepted)
            return;
        // An advantage is identified by its code alone, so the duplicate check takes no row and no
        // second value.
        const QString codigo = dialogo.CodigoVentaja();
        if (qbx::ExisteVentaja(FModeloVentajas->Registros(), codigo)) {
            qbx::MuestraError(QStringLiteral("Código de ventaja ya existe."), qbx::kTituloError.toString(), this);
            continue;
        }
        TVentaja ventaja;
        ventaja.codVentaja = codigo;
        AgregaVentajaLista(std::move(ventaja), Ref.BuscaDescVentaja(codigo));
        ActualizaTituloDocumentos();
        FModified = true;
        return;
    }
}

// ---- editing ----

void TfrmItemDec::lvDocumentosDblClick(QObject* Sender) {
    // Documents and complementary data can be opened from their lists; for advantages a double
    // click does nothing.
    const TListaItem lista = ListaDe(Sender);
    QTreeView* vista = VistaDe(lista);
    if (!vista || !vista->selectionModel())
        return;
    const QModelIndex actual = vista->selectionModel()->currentIndex();
    // The current index can remain on a row after that row was deselected, so both conditions are
    // checked before a row is opened.
    if (!actual.isValid() || !vista->selectionModel()->isRowSelected(actual.row(), QModelIndex()))
        return;
    // With FTipo 3 a document still opens, in a mode that writes nothing back, while complementary
    // data does not open at all.
    const int fila = actual.row();
    if (lista == TListaItem::Documentos)
        EditaDocumento(fila);
    else if (lista == TListaItem::InfoComp && FTipo != 3)
        EditaInfoComp(fila);
}

void TfrmItemDec::EditaDocumento(int AFila) {
    if (FTipo == 3) {
        // The dialog gets the same mode 3 and its result is ignored, so nothing in the list can
        // change on this path.
        TfrmDocumento dialogo(this, Ref, FModeloDocumentos->Registro(AFila), 3);
        dialogo.exec();
        return;
    }
    // A row of a new item is still an existing document: the dialog's new-document mode would
    // start it empty and write that back.
    TfrmDocumento dialogo(this, Ref, FModeloDocumentos->Registro(AFila), TfrmDocumento::Modifica);
    for (;;) {
        if (dialogo.exec() != QDialog::Accepted)
            return;
        const TDocumento leido = dialogo.ObtieneTDocumento();
        // AFila names the row being edited. Accepting the dialog without changing code or
        // reference must not be refused because of the row's own record.
        if (qbx::ExisteDocumento(FModeloDocumentos->Registros(), AFila, leido.codDocumento, leido.referencia)) {
            qbx::MuestraError(QStringLiteral("Documento ya existe."), qbx::kTituloError.toString(), this);
            continue;
        }
        FModified = true;
        // The values are written over a copy of the stored record instead of replacing it with the
        // one read for the duplicate check, so whatever the dialog does not set is kept.
        TDocumento documento = FModeloDocumentos->Registro(AFila);
        dialogo.ModificaTDocumento(&documento);
        ActualizaDocumentoLista(AFila, std::move(documento));
        return;
    }
}

// Works like the document edit: read the entry, compare it with the other rows, then apply the
// dialog to a copy of the stored record. The caller keeps FTipo 3 away from here.
void TfrmItemDec::EditaInfoComp(int AFila) {
    TfrmDatoComp dialogo(this, false, 2, FModeloInfoComp->Registro(AFila));
    for (;;) {
        if (dialogo.exec() != QDialog::Accepted)
            return;
        const TInfoComp leido = dialogo.ObtieneTInfoComp();
        if (qbx::ExisteInfoComp(FModeloInfoComp->Registros(), AFila, leido.codDatoComp, leido.valor)) {
            qbx::MuestraError(QStringLiteral("Información complementaria ya existe."), qbx::kTituloError.toString(),
                              this);
            continue;
        }
        TInfoComp info = FModeloInfoComp->Registro(AFila);
        dialogo.ModificaTInfoComp(info);
        ActualizaInfoCompLista(AFila, std::move(info));
        FModified = true;
        return;
    }
}

// ---- removing ----

void TfrmItemDec::btnEliminarDocClick(QObject* Sender) {
    // One handler removes from the three lists. The order matters: collect the rows, ask, remove,
    // reselect, then refresh the caption and the remove button.
    const TListaItem lista = ListaDe(Sender);
    QTreeView* vista = VistaDe(lista);
    if (!vista)
        return;
    const QList<int> filas = FilasSeleccionadas(vista);
    if (filas.isEmpty())
        return;
    // The casts give the three branches one common type, which the conditional operator needs.
    // Ninguna cannot reach the last branch, because its null view has already ended the method.
    TModeloListaDec* modelo = lista == TListaItem::Documentos ? static_cast<TModeloListaDec*>(FModeloDocumentos)
                              : lista == TListaItem::InfoComp ? static_cast<TModeloListaDec*>(FModeloInfoComp)
                                                              : static_cast<TModeloListaDec*>(FModeloVentajas);
    QString pregunta;
    // A single row is named in the question by its description, with the reference or value added
    // for documents and complementary data. Two or more rows get a general question.
    if (filas.size() < 2) {
        const int f = filas.first();
        const QString descripcion = modelo->Texto(f, 1);
        if (lista == TListaItem::Ventajas)
            pregunta = QStringLiteral("¿Esta seguro(a) de eliminar ventaja ") + descripcion + u'?';
        else if (lista == TListaItem::Documentos)
            pregunta = QStringLiteral("¿Esta seguro(a) de eliminar documento ") + descripcion + u'(' +
                       FModeloDocumentos->Registro(f).referencia + QStringLiteral(")?");
        else
            pregunta = QStringLiteral("¿Esta seguro(a) de eliminar información complementaria ") + descripcion + u'(' +
                       FModeloInfoComp->Registro(f).valor + QStringLiteral(")?");
    } else if (lista == TListaItem::Ventajas) {
        pregunta = QStringLiteral("Esta seguro(a) de eliminar las ventajas seleccionadas?");
    } else if (lista == TListaItem::Documentos) {
        pregunta = QStringLiteral("¿Esta seguro(a) de eliminar los documentos seleccionados?");
    } else {
        pregunta = QStringLiteral("¿Esta seguro(a) de eliminar información la complementaria seleccionada?");
    }
    // Nothing has been changed up to here, so a refusal leaves rows, selection and FModified
    // untouched.
    if (!qbx::Confirma(pregunta, qbx::kTituloConfirmar.toString(), this))
        return;
    // From this point the numbers in filas refer to the list as it was before the removal and must
    // not be used to read records.
    QuitaFilasLista(lista, filas);
    // After removing one row the selection is placed relative to where that row was; after
    // removing several it starts again from row 0.
    if (filas.size() < 2)
        SeleccionaItemLista(vista, filas.first());
    else
        SeleccionaItemLista(vista, 0);
    ActualizaTituloDocumentos();
    FModified = true;
    // The view itself is passed as the sender, which ListaDe recognises. This brings the remove
    // button in line with the new selection, so it is disabled once the list has no selected row.
    lvDocumentosSelectItem(vista);
}

// Expects row numbers from before the removal, all handed over in one call. Removing them one by
// one from the top would shift the later ones: after taking out row 1, old row 3 is row 2.
void TfrmItemDec::QuitaFilasLista(TListaItem ALista, const QList<int>& AFilas) {
    switch (ALista) {
    case TListaItem::Documentos:
        FModeloDocumentos->QuitaFilas(AFilas);
        break;
    case TListaItem::InfoComp:
        FModeloInfoComp->QuitaFilas(AFilas);
        break;
    case TListaItem::Ventajas:
        FModeloVentajas->QuitaFilas(AFilas);
        break;
    case TListaItem::Ninguna:
        break;
    }
}

// ---- selection, menus and mouse ----

void TfrmItemDec::lvDocumentosSelectItem(QObject* Sender) {
    // With FTipo 3 the remove buttons keep the state they were given elsewhere, so selecting a row
    // cannot enable them.
    if (FTipo == 3)
        return;
    const TListaItem lista = ListaDe(Sender);
    QTreeView* vista = VistaDe(lista);
    if (!vista)
        return;
    // The button follows the selection, not the current row: a list with rows but none selected
    // has its remove button disabled.
    const bool hay = !FilasSeleccionadas(vista).isEmpty();
    if (lista == TListaItem::Documentos)
        btnEliminarDoc->setEnabled(hay);
    else if (lista == TListaItem::InfoComp)
        btnEliminarInfo->setEnabled(hay);
    else
        btnEliminarVentaja->setEnabled(hay);
}

// The three popup handlers copy the state of the buttons to the menu entries. The buttons are the
// only place where a command is enabled or disabled, so a rule changed there reaches the menu as
// well.
void TfrmItemDec::popDocumentosPopup() {
    mnuAgregarDoc->setEnabled(btnAgregarDoc->isEnabled());
    mnuEliminarDoc->setEnabled(btnEliminarDoc->isEnabled());
}

void TfrmItemDec::popInfoCompPopup() {
    mnuAgregarInfo->setEnabled(btnAgregarInfo->isEnabled());
    mnuEliminarInfo->setEnabled(btnEliminarInfo->isEnabled());
}

void TfrmItemDec::popVentajasPopup() {
    mnuAgregarVentaja->setEnabled(btnAgregarVentaja->isEnabled());
    mnuEliminarVentaja->setEnabled(btnEliminarVentaja->isEnabled());
}

void TfrmItemDec::lvDocumentosMouseEnter(QObject* Sender) {
    // A list that scrolls takes the focus, so the wheel scrolls it at once.
    QTreeView* vista = VistaDe(ListaDe(Sender));
    if (vista && (vista->verticalScrollBar()->isVisible() || vista->horizontalScrollBar()->isVisible()))
        vista->setFocus();
}

// ---- additional data ----

void TfrmItemDec::btnDatosAdicionalesClick() {
    // The entries are handed to the dialog as one text with a line for each, and are split into a
    // list again when it is accepted.
    TfrmCampoValor dialogo(this, 1);
    dialogo.setWindowTitle(QStringLiteral("Datos Adicionales"));
    if (!FDatosAdicionales.isEmpty())
        dialogo.CargaValues(FDatosAdicionales.join(QStringLiteral("\r\n")));
    if (FTipo == 3)
        dialogo.SetFormaConsulta();
    // With FTipo 3 the result is dropped even if the dialog is accepted. Otherwise accepting marks
    // the item as modified, even when the text is the same as before.
    if (dialogo.exec() != QDialog::Accepted || FTipo == 3)
        return;
    FModified = true;
    // Any of the three line endings separates entries, and empty lines are dropped: a text with
    // one entry, a blank line and another entry gives a list of two.
    FDatosAdicionales =
        dialogo.ObtieneValues().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
}

// ---- validation ----

namespace {

// A field of the check: what it holds, the control an error points at and the label it is named by.
struct TCampoValidado {
    // Holds the field's identifier, its text, its list position and its description, in that
    // order. Fields that are not lists carry position -1.
    TValorCampo Valor;
    QWidget* Control;
    QLabel* Etiqueta;
};

// Takes a snapshot of the form's fields for the check. The values are copies, but the control and
// label are pointers into the dialog, so the result must not outlive it. A field missing here
// cannot be reported, because errors are matched against this list.
QList<TCampoValidado> camposValidados(const TfrmItemDec& f) {
    // For a list field the position and the description are what is judged; its text is left
    // empty.
    auto lista = [](TCampoItem campo, TComboCodigos* combo, QLabel* descripcion, QLabel* etiqueta) {
        return TCampoValidado{{campo, QString(), combo->currentIndex(), descripcion->text()}, combo, etiqueta};
    };
    // For a plain edit only the text counts: the position is -1 and the description is empty.
    auto texto = [](TCampoItem campo, QLineEdit* edit, QLabel* etiqueta) {
        return TCampoValidado{{campo, edit->text(), -1, QString()}, edit, etiqueta};
    };
    // The item type is judged by its code: its first type, "N", counts as no choice.
    static const QStringList tipos = {QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("G")};
    // The position in this short list takes the place of the combo's own index: "N" gives 0, "D"
    // gives 1, "G" gives 2 and any other text -1. The order of the codes therefore matters.
    const int filaTipo = tipos.indexOf(TdmReferencias::ObtieneTexto(f.cbTipoItem, true));
    return {
        {{TCampoItem::nroExoneracionAdu, f.edExoneracion->text(), -1, f.lblExoneracion->text()},
         f.edExoneracion,
         f.lblExoneracion},
        {{TCampoItem::tipoItem, QString(), filaTipo, f.lblDescTipoItem->text()}, f.cbTipoItem, f.lblDescTipoItem},
        texto(TCampoItem::nroItemAsoc, f.edItemAsoc, f.lblItemAsoc),
        {{TCampoItem::posArancelaria, f.edPosArancel->text(), -1, f.memDescDescripcionArancel->toPlainText()},
         f.edPosArancel,
         f.lblPosArancel},
        lista(TCampoItem::paisOrigen, f.cbPaisOrigen, f.lblDescPaisOrigen, f.lblPaisOrigen),
        lista(TCampoItem::paisProcDestino, f.cbPaisDestino, f.lblDescPaisDestino, f.lblPaisDestino),
        lista(TCampoItem::paisAdquisicion, f.cbPaisAdq, f.lblDescPaisAdq, f.lblPaisAdq),
        lista(TCampoItem::estadoMercancia, f.cbEdoMercancia, f.lblDescEdoMercancia, f.lblEdoMercancia),
        lista(TCampoItem::uniComercial, f.cbUnidadComercial, f.lblDescUnidadComercial, f.lblUnidadComercial),
        lista(TCampoItem::uniEstadistica, f.cbUnidadEstad, f.lblDescUnidadEstad, f.lblUnidadEstad),
        texto(TCampoItem::cantBultos, f.edCantBultos, f.lblCantBultos),
        texto(TCampoItem::cantComercial, f.edCantComercial, f.lblCantComercial),
        texto(TCampoItem::cantEstadistica, f.edCantEstad, f.lblCantEstad),
        texto(TCampoItem::pesoNeto, f.edPesoNeto, f.lblPesoNeto),
        texto(TCampoItem::pesoBruto, f.edPesoBruto, f.lblPesoBruto),
        texto(TCampoItem::importeFOB, f.edValorFOB, f.lblValorFOB),
        texto(TCampoItem::importeSeguro, f.edValorSeguro, f.lblValorSeguro),
        texto(TCampoItem::importeFlete, f.edValorFlete, f.lblValorFlete),
        texto(TCampoItem::importeOGastos, f.edValorOGastos, f.lblValorOGastos),
        texto(TCampoItem::importeAlmacenaje, f.edValorAlmacenaje, f.lblValorAlmacenaje),
        texto(TCampoItem::ajusteAIncluir, f.edValorAjusteInc, f.lblValorAjusteInc),
        texto(TCampoItem::ajusteADeducir, f.edValorAjusteDed, f.lblValorAjusteDed),
        texto(TCampoItem::convenioPerfActivo, f.edConvenio, f.lblConvenio),
        texto(TCampoItem::idMatrizInsumos, f.edIdMatriz, f.lblIdMatriz),
        texto(TCampoItem::decACancelar, f.edIdDecCancelar, f.lblIdDecCancelar),
        texto(TCampoItem::nroItemACancelar, f.edNroitemCancelar, f.lblNroitemCancelar),
        texto(TCampoItem::tituloCourrier, f.edTitManCourier, f.lblTitManCourier),
        texto(TCampoItem::nroResolucion, f.edNroResolucion, f.lblNroResolucion),
        {{TCampoItem::cuotaArancelaria, f.cbCuotaArancel->currentText(), -1, QString()},
         f.cbCuotaArancel,
         f.lblCuotaArancel},
        {{TCampoItem::descripcion, f.memoDescMercancia->toPlainText(), -1, QString()},
         f.memoDescMercancia,
         f.lblDMercancia},
    };
}

} // namespace

// Checks the fields against FDefDec and collects the failures in the error form. The result is
// true when there are errors, not when the item is valid. It locks and highlights nothing itself;
// btnValidarClick does that.
bool TfrmItemDec::ValidaItem() {
    TfrmValida ocupado(this);
    ocupado.lblValidando->setText(QStringLiteral("Validando ítem"));
    ocupado.show();
    // The check runs without returning to the event loop, so the notice is painted at once;
    // otherwise it might close before ever being drawn.
    ocupado.repaint();
    // The error form is created on the first check and reused later. Old highlights and errors are
    // removed first, so a second check reports only what is wrong now.
    if (FFormaErrores) {
        FFormaErrores->ReseteaResaltaErrores();
        FFormaErrores->LimpiaErrores();
    } else {
        // A child of the dialog, so it goes with it.
        FFormaErrores = new TfrmErrores(this);
    }
    const QList<TCampoValidado> campos = camposValidados(*this);
    QList<TValorCampo> valores;
    valores.reserve(campos.size());
    for (const TCampoValidado& c : campos)
        valores.append(c.Valor);
    // The check returns only field identifiers. Each one is looked up in the snapshot to find its
    // label and control, and the search stops at the first match.
    for (TCampoItem falla : CamposConError(FDefDec, valores)) {
        for (const TCampoValidado& c : campos) {
            if (c.Valor.Campo == falla) {
                FFormaErrores->AddError(c.Etiqueta->text(), QString::fromUtf8(kErrorRequerido), c.Etiqueta, c.Control);
                break;
            }
        }
    }
    ocupado.close();
    return FFormaErrores->HayErrores();
}

// Switches the whole detail tab at once, then puts back the few controls that must not follow.
// Callers that enable the tab run AplicaDefDatDec right after it.
void TfrmItemDec::HabilitaControles(bool AHabilitados) {
    // The amounts and the heading keep their state: foreign-currency entry locks the local amounts,
    // and the rules, not this switch, decide the rest.
    QList<QWidget*> propios = {edPosArancel};
    for (TFloatEdit* e : tabDetalle->findChildren<TFloatEdit*>())
        propios.append(e);
    // States are stored in the order of propios and matched by index below, so the two lists must
    // stay parallel. The palette is saved with the enabled flag so that these fields also keep
    // their colours.
    QList<std::pair<bool, QPalette>> estados;
    for (QWidget* w : propios)
        estados.append({w->isEnabled(), w->palette()});
    // The states have to be read before this call, since it works on the tab that contains these
    // fields.
    G.SetControlesForma(tabDetalle, AHabilitados);
    for (int i = 0; i < propios.size(); ++i) {
        propios.at(i)->setEnabled(estados.at(i).first);
        propios.at(i)->setPalette(estados.at(i).second);
    }
}

void TfrmItemDec::btnValidarClick() {
    if (ValidaItem()) {
        // The control remembered for returning the focus is forgotten, so that a later successful
        // check does not jump back to it.
        FLastControl = nullptr;
        pagerItemDec->setCurrentWidget(tabDetalle);
        // The tab is locked before the errors are highlighted, so the highlighting is applied on
        // top of the locked state.
        HabilitaControles(false);
        FFormaErrores->ResaltaErrores();
        // A disabled widget cannot take the focus, so the first control with an error gets it only
        // if it is enabled at this point. This happens before the message, which then appears over
        // the right field.
        if (QWidget* primero = FFormaErrores->ObtienePrimerControl(); primero && primero->isEnabled())
            primero->setFocus();
        qbx::MuestraError(QStringLiteral("El ítem presenta errores, verifique"), qbx::kTituloError.toString(), this);
        return;
    }
    // Without errors the highlights are already gone, because ValidaItem removed them. The tab is
    // unlocked as a whole first and the regime's rules are applied second; in the reverse order
    // the unlocking could undo them.
    HabilitaControles(true);
    AplicaDefDatDec();
    // The focus goes back only if the detail tab is in front and a control is remembered, which is
    // not the case right after a failed check.
    if (pagerItemDec->currentWidget() == tabDetalle && FLastControl)
        FLastControl->setFocus();
}

// The error view has no flag of its own here: it is on while the error form says its errors are
// highlighted. Before the first check the form does not exist and the answer is false.
bool TfrmItemDec::EnVistaErrores() const {
    return FFormaErrores && FFormaErrores->ErroresResaltados();
}

// Leaves the error view without checking again and does nothing outside it, so it may be called at
// any time. The collected errors are not cleared here; the next ValidaItem does that.
void TfrmItemDec::SalVistaErrores() {
    if (!EnVistaErrores())
        return;
    FFormaErrores->ReseteaResaltaErrores();
    // Same order as after a successful check: unlock the tab first, then let the rules restrict it
    // again.
    HabilitaControles(true);
    AplicaDefDatDec();
}
