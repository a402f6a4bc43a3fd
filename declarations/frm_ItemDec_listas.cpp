// TfrmItemDec: the documents, complementary data and advantages, the additional data and the
// validation.

#include "frm_ItemDec.h"

// Holds the dialog's handlers for the lists of documents, complementary data and advantages,
// together with the additional data and validation. The handlers and list updaters have empty
// bodies, so calling them changes nothing. The three queries give fixed answers:
// BuscaInfoCompLista returns -1 for any code, and ValidaItem and EnVistaErrores return false,
// whatever the dialog holds.
void TfrmItemDec::btnAgregarDocClick(QObject*) {}

void TfrmItemDec::btnEliminarDocClick(QObject*) {}

void TfrmItemDec::lvDocumentosDblClick(QObject*) {}

void TfrmItemDec::lvDocumentosSelectItem(QObject*) {}

void TfrmItemDec::lvDocumentosMouseEnter(QObject*) {}

void TfrmItemDec::popDocumentosPopup() {}

void TfrmItemDec::popInfoCompPopup() {}

void TfrmItemDec::popVentajasPopup() {}

void TfrmItemDec::AgregaDocumentoLista(TDocumento) {}

void TfrmItemDec::ActualizaDocumentoLista(int, TDocumento) {}

void TfrmItemDec::AgregaInfoCompLista(TInfoComp) {}

void TfrmItemDec::ActualizaInfoCompLista(int, TInfoComp) {}

int TfrmItemDec::BuscaInfoCompLista(const QString&) const {
    return -1;
}

void TfrmItemDec::AgregaVentajaLista(TVentaja, const QString&) {}

void TfrmItemDec::ActualizaTituloDocumentos() {}

void TfrmItemDec::SeleccionaItemLista(QTreeView*, int) {}

void TfrmItemDec::btnDatosAdicionalesClick() {}

void TfrmItemDec::btnValidarClick() {}

bool TfrmItemDec::ValidaItem() {
    return false;
}

bool TfrmItemDec::EnVistaErrores() const {
    return false;
}

void TfrmItemDec::SalVistaErrores() {}
