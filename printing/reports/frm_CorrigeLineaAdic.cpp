/*
 * Asks for two numbers, a decimal correction and the line from which it applies, and hands them
 * back through two getters. Aceptar starts disabled and follows the text of the correction box;
 * the line box has no say in it. The getters read the edits at the moment of the call, so they
 * also answer after Cancelar, and a caller has to look at the dialog's result first.
 */
#include "frm_CorrigeLineaAdic.h"

#include "MathCtrl.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmCorrigeLineasAdic::TfrmCorrigeLineasAdic(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmCorrigeLineasAdic"));
    setWindowTitle(QStringLiteral("Digite valor de corección para lineas de reporte"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    edValue = new TFloatEdit(this);
    edValue->setObjectName(QStringLiteral("edValue"));
    edValue->setFloatFormat(QStringLiteral("##,###,###,##0.00##"));
    edValue->setAlignment(Qt::AlignRight);
    edInteger = new TIntEdit(this);
    edInteger->setObjectName(QStringLiteral("edInteger"));
    edInteger->setIntegerFormat(QStringLiteral("##,###,###,##0"));
    edInteger->setAlignment(Qt::AlignRight);

    auto* campos = new QFormLayout;
    campos->addRow(new QLabel(QStringLiteral("Valor correctivo"), this), edValue);
    campos->addRow(new QLabel(QStringLiteral("Linea inicial a aplicar"), this), edInteger);

    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setEnabled(false);
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(campos);
    capa->addLayout(botones);

    // Only the correction is watched: an unreadable starting line has a fallback in LineaInicial,
    // the correction has none.
    connect(edValue, &QLineEdit::textChanged, this, &TfrmCorrigeLineasAdic::edValueChange);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Only the success of LeeValor matters here; the number it reads is dropped and read again by
// ValorCorrectivo.
void TfrmCorrigeLineasAdic::edValueChange() {
    double valor = 0;
    // An empty text reads as the edit's default, but it is no number the clerk typed.
    btnAceptar->setEnabled(!edValue->text().trimmed().isEmpty() && edValue->LeeValor(valor));
}

double TfrmCorrigeLineasAdic::ValorCorrectivo() const {
    return edValue->Value();
}

// With Anterior 5, a box reading 12 gives 12 and unreadable text gives 5.
int TfrmCorrigeLineasAdic::LineaInicial(int Anterior) const {
    int valor = 0;
    return edInteger->LeeValor(valor) ? valor : Anterior;
}
