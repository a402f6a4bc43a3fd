// TfrmDeclaracion: changes applied to all selected items at once, and the commands that act on
// the items as a whole (local tariff, treaties, copy to transport means, plate data).

#include "frm_Declaracion.h"

#include <QtWidgets/QMenu>

void TfrmDeclaracion::CreaMenuOperaciones(QMenu* AOpciones) {
    mnuAgregarOpc = AOpciones->addMenu(QStringLiteral("Agregar"));
    mnuEliminarOpc = AOpciones->addMenu(QStringLiteral("Eliminar"));
    mnuAsignar = AOpciones->addMenu(QStringLiteral("Asignar"));
}

void TfrmDeclaracion::ActualizaArancelLocal(bool ADesdeLiquidacion) {
    Q_UNUSED(ADesdeLiquidacion);
}

void TfrmDeclaracion::ActualizarMotorChasisMarca1Click() {}
