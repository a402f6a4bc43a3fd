// TfrmDeclaracion: the record loaded into the form and built back from it.

#include "frm_Declaracion.h"

void TfrmDeclaracion::LlenaForma(const TDatDec&) {}
TDatDec TfrmDeclaracion::ObtieneDatDec() {
    return {};
}
void TfrmDeclaracion::LlenaPagos(const TDatDec&) {}
void TfrmDeclaracion::LlenaCaratula(const TCaratulaDec&) {}
QString TfrmDeclaracion::CodigoCombo(const TComboCodigos*) const {
    return {};
}
void TfrmDeclaracion::SeleccionaCodigo(TComboCodigos*, const QString&) {}
