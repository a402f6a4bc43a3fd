// TfrmItemDec: the tariff heading, the amounts and the foreign currency.

#include "frm_ItemDec.h"

// Holds the dialog's handlers for the tariff heading, the treaties, the amounts and the foreign
// currency factor, all with empty bodies, so calling them leaves the dialog's state as it was.
void TfrmItemDec::SetFactorMonedaExt(const QString&, double) {}

void TfrmItemDec::cbPosArancelChange(QObject*) {}

void TfrmItemDec::cbExoneracionExit(QWidget*) {}

void TfrmItemDec::VerificaTratados() {}

void TfrmItemDec::btnVerificarTratadosClick() {}

void TfrmItemDec::edPosArancelAutoComplete(const QString&, const QString&, int) {}

void TfrmItemDec::btnBuscarArancelClick() {}

void TfrmItemDec::edValorFOBExtChange(QObject*) {}

void TfrmItemDec::edValorFleteDblClick() {}

void TfrmItemDec::edValorSeguroDblClick() {}
