// TfrmDeclaracion: spreading a total over the items in proportion to their FOB amount, and the
// direct assignment of amounts to the selected items.

#include "frm_Declaracion.h"

#include <QtWidgets/QMenu>

void TfrmDeclaracion::CreaMenuProrrateo(QMenu* AAsignar, QMenu* AItems) {
    Q_UNUSED(AAsignar);
    Q_UNUSED(AItems);
}
