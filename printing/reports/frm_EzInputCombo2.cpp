/*
 * Offers a list of codes and descriptions filled by the caller and gives back the code or
 * description of the row selected when asked.
 */
#include "frm_EzInputCombo2.h"

#include "qbx_botonesdialogo.h"
#include "qbx_combocodigos.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmEzInputCombo2::TfrmEzInputCombo2(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmEzInputCombo2"));
    setWindowTitle(QStringLiteral("Seleccione nuevo valor"));
    lblValueName = new QLabel(this);
    cbCombo = new TComboCodigos(this);
    cbCombo->setAnchosColumnas(60, 300);
    lblDescripcion = new QLabel(this);
    lblDescripcion->hide();
    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;

    auto* fila = new QHBoxLayout;
    fila->addWidget(lblValueName);
    fila->addWidget(cbCombo, 1);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(fila);
    capa->addWidget(lblDescripcion);
    capa->addWidget(aceptarCancelar.Caja);
}

// An index of -1 means no row is selected, as with an empty list; the guard turns that into an
// empty text.
QString TfrmEzInputCombo2::Valor() const {
    return cbCombo->currentIndex() < 0 ? QString() : cbCombo->Codigo(cbCombo->currentIndex());
}

QString TfrmEzInputCombo2::Descripcion() const {
    return cbCombo->currentIndex() < 0 ? QString() : cbCombo->Descripcion(cbCombo->currentIndex());
}

// Each showing goes back to the first row, so an earlier choice or one preset by the caller is
// lost. The list has to be filled before the dialog is shown.
void TfrmEzInputCombo2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (cbCombo->count() > 0)
        cbCombo->setCurrentIndex(0);
    cbCombo->setFocus();
}
