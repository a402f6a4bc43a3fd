// TfrmDeclaracion: saving and local validation.

#include "frm_Declaracion.h"

void TfrmDeclaracion::btnSalvarClick() {}
// Gives false whatever the arguments are; neither of them is read.
bool TfrmDeclaracion::ValidaForma(bool, int) {
    return false;
}
void TfrmDeclaracion::popmenuValidarPopup() {}
void TfrmDeclaracion::itmValidarCaratulaClick() {}
void TfrmDeclaracion::btnHistoricoClick() {}
