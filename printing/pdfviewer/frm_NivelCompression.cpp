#include "frm_NivelCompression.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmNivelCompression::TfrmNivelCompression(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmNivelCompression"));
    setWindowTitle(QStringLiteral("Seleccione"));
    cbNivel = new QComboBox(this);
    cbNivel->setObjectName(QStringLiteral("cbNivel"));
    for (int i = 1; i <= 9; ++i)
        cbNivel->addItem(QStringLiteral("%1%").arg(i * 10));
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nivel de compression"), cbNivel);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(campos);
    raiz->addLayout(botones);
}

void TfrmNivelCompression::SetNivelCompression(int ANivel) {
    cbNivel->setCurrentIndex(ANivel >= 1 && ANivel <= 9 ? 9 - ANivel : 0);
}

int TfrmNivelCompression::GetNivelCompression() const {
    const int item = cbNivel->currentIndex();
    return item < 0 ? 0 : 9 - item;
}
