// TfrmDeclaracion: the regime's field rules, the reference lists and the regime change.

#include "frm_Declaracion.h"

void TfrmDeclaracion::AplicaDefDec() {}
void TfrmDeclaracion::LlenaCombosReferencia() {}
void TfrmDeclaracion::btnCambiarRegimenClick() {}
void TfrmDeclaracion::edNombreRegimenChange(QObject*) {}
