// TfrmDeclaracion: the lists of the liquidation tab and the emptying of the form.

#include "frm_Declaracion.h"

void TfrmDeclaracion::LlenaItemsLiquidacion(const QList<TItemDec>&) {}
void TfrmDeclaracion::LlenaTributosGlobales(const QList<TTribDec>&) {}
void TfrmDeclaracion::LlenaTributosItem(const QList<TItemTribDec>&) {}
void TfrmDeclaracion::LlenaMensajesLiquidacion(const QList<TMensajeDec>&) {}
void TfrmDeclaracion::lvItemsLiqSelectItem() {}
void TfrmDeclaracion::LimpiaListasYCaratula(bool) {}
