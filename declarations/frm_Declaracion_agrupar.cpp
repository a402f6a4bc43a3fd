// TfrmDeclaracion: "Agrupar Ítems", the regrouping of the item list by tariff heading.

#include "frm_Declaracion.h"

#include <QtWidgets/QMenu>

void TfrmDeclaracion::CreaMenuAgrupar(QMenu* AOpciones) {
    Q_UNUSED(AOpciones);
}
