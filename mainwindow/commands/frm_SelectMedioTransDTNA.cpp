#include "frm_SelectMedioTransDTNA.h"

#include "IDuxelWS.h"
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
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(etiqueta);
    capa->addWidget(lbMedios, 1);
    capa->addLayout(botones);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(lbMedios, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int TfrmSelectMedioTransDTNA::ObtieneSelected() const {
    const int fila = lbMedios->currentRow();
    if (fila < 0)
        return -1;
    return fila == 0 ? qbx::ventana::kTodosLosMedios : fila - 1;
}
