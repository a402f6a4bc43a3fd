#include "frm_SelectMedioTransDTNA.h"

#include "IDuxelWS.h"
#include "qbx_botonesdialogo.h"
#include "qbx_consultas.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmSelectMedioTransDTNA::TfrmSelectMedioTransDTNA(QWidget* AOwner, const TDatDec& ADatDec) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmSelectMedioTransDTNA"));
    setWindowTitle(QStringLiteral("DTNA"));
    auto* etiqueta = new QLabel(QStringLiteral("Medio de transporte:"), this);
    lbMedios = new QListWidget(this);
    lbMedios->setObjectName(QStringLiteral("lbMedios"));
    lbMedios->addItem(QStringLiteral("TODOS"));
    for (const TItemMedioTransporte& medio : ADatDec.MediosTransporte)
        lbMedios->addItem(medio.matriculaTransporte.trimmed() + QStringLiteral(" - ") + medio.nroContenedor.trimmed());
    lbMedios->setCurrentRow(0);
    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(etiqueta);
    capa->addWidget(lbMedios, 1);
    capa->addWidget(aceptarCancelar.Caja);
    connect(lbMedios, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int TfrmSelectMedioTransDTNA::ObtieneSelected() const {
    const int fila = lbMedios->currentRow();
    if (fila < 0)
        return -1;
    return fila == 0 ? qbx::ventana::kTodosLosMedios : fila - 1;
}
