/*
 * Asks the clerk for one of three kinds of rectification with a combo box above the Aceptar and
 * Cancelar row. The constructor leaves the list empty, so LlenaListaTipos must run before there is
 * anything to choose.
 */
#include "frm_TipoRectificacion.h"

#include "qbx_botonesdialogo.h"
#include "qbx_dialogos.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmTipoRectificacion::TfrmTipoRectificacion(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Seleccione tipo de rectificación"));
    auto* grupo = new QGroupBox(QStringLiteral("Tipo de rectificación"), this);
    cbTipos = new QComboBox(grupo);
    cbTipos->setMinimumWidth(240);
    auto* capaGrupo = new QVBoxLayout(grupo);
    capaGrupo->addWidget(cbTipos);

    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    // A push button in a dialog is auto-default: with the focus it would take the default role
    // from Aceptar.
    btnCancelar->setAutoDefault(false);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(grupo);
    capa->addWidget(aceptarCancelar.Caja);
    qbx::dialogos::AplicaAspecto(this, true);
}

void TfrmTipoRectificacion::LlenaListaTipos(int) {
    cbTipos->clear();
    // The order matters: TipoSeleccionado returns the row, so "POSTERIOR AL PAGO" gives 1.
    cbTipos->addItems(
        {QStringLiteral("PREVIO AL PAGO"), QStringLiteral("POSTERIOR AL PAGO"), QStringLiteral("POST LEVANTE")});
    cbTipos->setCurrentIndex(0);
}

int TfrmTipoRectificacion::TipoSeleccionado() const {
    return cbTipos->currentIndex();
}
