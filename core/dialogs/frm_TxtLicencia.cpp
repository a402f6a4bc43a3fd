/*
 * Shows a read-only text that one button closes. Memo is the only place the text is kept: the
 * constructor and setTexto write it there.
 */
#include "frm_TxtLicencia.h"

#include "qbx_dialogos.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmTxtLicencia::TfrmTxtLicencia(QWidget* AOwner, const QString& ATexto) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Términos de uso"));
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    // Long lines are not folded; the horizontal bar reaches their end.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setPlainText(ATexto);
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCerrar->setDefault(true);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(Memo);
    capa->addWidget(btnCerrar);
    qbx::dialogos::AplicaAspecto(this, false);
    resize(560, 420);
}

void TfrmTxtLicencia::setTexto(const QString& ATexto) {
    Memo->setPlainText(ATexto);
}

// Read back from the editor's document, so a "\r\n" in the text given returns as "\n".
QString TfrmTxtLicencia::Texto() const {
    return Memo->toPlainText();
}
