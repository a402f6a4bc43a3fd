// TfrmDeclaracion: header events and lookups.

#include "frm_Declaracion.h"

// The header handlers from here on have empty bodies, so these events change no field, flag or
// list of the form.
void TfrmDeclaracion::cbDivisaFacturaChange(QObject*) {}
void TfrmDeclaracion::cbAduanaRegistroExit(QWidget*) {}
void TfrmDeclaracion::edManifiestoChange() {}
void TfrmDeclaracion::edNroFacturaChange() {}
void TfrmDeclaracion::edPolizaGChange() {}
void TfrmDeclaracion::edMedioTransporteSelect() {}
void TfrmDeclaracion::btnBuscaRtnClick(QObject*) {}
void TfrmDeclaracion::btnBuscaProvClick() {}
void TfrmDeclaracion::btnReplicarRTNClick() {}
void TfrmDeclaracion::btnDatosAdicionalesClick() {}
void TfrmDeclaracion::btnPegarCorreoClick() {}
void TfrmDeclaracion::RegistraTecla(int) {}
