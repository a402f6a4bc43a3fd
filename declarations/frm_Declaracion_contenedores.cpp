// TfrmDeclaracion: items from container and chassis numbers, from the container inventory, and
// the container datum taken from the descriptions.

#include "frm_Declaracion.h"

#include <QtWidgets/QMenu>

void TfrmDeclaracion::CreaMenuContenedores(QMenu* AOpciones) {
    Q_UNUSED(AOpciones);
}
