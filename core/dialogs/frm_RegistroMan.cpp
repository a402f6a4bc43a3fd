/*
 * Lays out the data of a completed registration as read-only label pairs with a single button to
 * accept. The values are shown as received, with no check or formatting, so an empty one leaves an
 * empty row.
 */
#include "frm_RegistroMan.h"

#include "qbx_dialogos.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmRegistroMan::TfrmRegistroMan(QWidget* AOwner, const QString& AFechaHoraTrans, const QString& ANumeroTrans,
                                 const QString& AIdRegistrado, const QString& AReferenciaExt, const QString& ATexto,
                                 const QString&)
    : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Manifiesto registrado con éxito"));
    auto* formulario = new QFormLayout;
    // Adds one caption and value row and returns the value label, so the caller can keep it in a
    // member and adjust it further.
    auto agrega = [&](const QString& titulo, const QString& valor) {
        auto* etiqueta = new QLabel(titulo, this);
        qbx::dialogos::ColoreaEtiqueta(etiqueta);
        auto* dato = new QLabel(valor, this);
        // Lets the clerk select a value with the mouse and copy it, for example the transaction
        // number.
        dato->setTextInteractionFlags(Qt::TextSelectableByMouse);
        formulario->addRow(etiqueta, dato);
        return dato;
    };
    lblFechaHoraTrans = agrega(QStringLiteral("Fecha de Transacción"), AFechaHoraTrans);
    lblNumeroTrans = agrega(QStringLiteral("Número de Transacción"), ANumeroTrans);
    lblIdRegistrado = agrega(QStringLiteral("Manifiesto Registrado"), AIdRegistrado);
    lblReferenciaExt = agrega(QStringLiteral("Referencia Externa"), AReferenciaExt);
    lblTexto = agrega(QStringLiteral("Texto"), ATexto);
    // The label is limited to 360 pixels and does not wrap, so the tooltip keeps a longer text
    // readable in full.
    lblTexto->setToolTip(ATexto);
    lblTexto->setMaximumWidth(360);

    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setDefault(true);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    auto* capa = new QVBoxLayout(this);
    // The nested layouts were created without a parent; adding them here hands their ownership to
    // the dialog's main layout.
    capa->addLayout(formulario);
    capa->addLayout(botones);
    qbx::dialogos::AplicaAspecto(this, true);
}
