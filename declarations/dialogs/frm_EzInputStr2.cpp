#include "frm_EzInputStr2.h"

#include "qbx_botonesdialogo.h"
#include "qbx_dialogos.h"
#include "qbx_trim.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qbx::entrada {

bool HabilitaAceptarStr2(const QString& Texto1, const QString& Texto2, bool AllowEmpty, int minlength) {
    if (qbx::trimBlanks(Texto1).isEmpty())
        return false;
    if (AllowEmpty)
        return true;
    const qsizetype largo = qbx::trimBlanks(Texto2).length();
    return largo > 0 && largo >= minlength;
}

} // namespace qbx::entrada

TfrmEzInputStr2::TfrmEzInputStr2(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Digite nuevo valor"));
    lblValueName = new QLabel(this);
    lblValueName->setFixedWidth(150);
    qbx::dialogos::ColoreaEtiqueta(lblValueName);
    edStr1 = new QLineEdit(this);
    edStr1->setObjectName(QStringLiteral("edStr1"));
    edStr1->setMaxLength(100);
    edStr1->setMinimumWidth(220);
    edStr1->setValidator(qbx::dialogos::CreaValidadorMayusculas(edStr1));
    edStr2 = new QLineEdit(this);
    edStr2->setObjectName(QStringLiteral("edStr2"));
    edStr2->setMaxLength(100);
    edStr2->setMinimumWidth(220);
    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    btnCancelar->setAutoDefault(false);

    auto* textos = new QVBoxLayout;
    textos->addWidget(edStr1);
    textos->addWidget(edStr2);
    auto* fila = new QHBoxLayout;
    fila->addWidget(lblValueName, 0, Qt::AlignTop);
    fila->addLayout(textos, 1);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(fila);
    capa->addWidget(aceptarCancelar.Caja);
    setTabOrder(edStr1, edStr2);
    setTabOrder(edStr2, btnAceptar);
    setTabOrder(btnAceptar, btnCancelar);
    qbx::dialogos::AplicaAspecto(this, true);

    connect(edStr1, &QLineEdit::textChanged, this, &TfrmEzInputStr2::edStr1Change);
    connect(edStr2, &QLineEdit::textChanged, this, &TfrmEzInputStr2::edStr1Change);
}

void TfrmEzInputStr2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edStr1Change();
    edStr1->setFocus();
}

void TfrmEzInputStr2::edStr1Change() {
    btnAceptar->setEnabled(qbx::entrada::HabilitaAceptarStr2(edStr1->text(), edStr2->text(), AllowEmpty, minlength));
}
