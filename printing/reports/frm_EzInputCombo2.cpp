#include "frm_EzInputCombo2.h"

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
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* fila = new QHBoxLayout;
    fila->addWidget(lblValueName);
    fila->addWidget(cbCombo, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(fila);
    capa->addWidget(lblDescripcion);
    capa->addLayout(botones);
}

QString TfrmEzInputCombo2::Valor() const {
    return cbCombo->currentIndex() < 0 ? QString() : cbCombo->Codigo(cbCombo->currentIndex());
}

QString TfrmEzInputCombo2::Descripcion() const {
    return cbCombo->currentIndex() < 0 ? QString() : cbCombo->Descripcion(cbCombo->currentIndex());
}

void TfrmEzInputCombo2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (cbCombo->count() > 0)
        cbCombo->setCurrentIndex(0);
    cbCombo->setFocus();
}
