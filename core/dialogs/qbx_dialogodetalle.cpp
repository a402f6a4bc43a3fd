/*
 * Builds the common frame of the detail editors: the button bar on top and, below it, the empty
 * layout cuerpo that the derived class fills. Only Cancelar is connected here; the derived
 * constructor connects and enables Aceptar, and ends with terminaConstruccion.
 */
#include "qbx_dialogodetalle.h"

#include "qbx_dialogos.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TDialogoDetalle::TDialogoDetalle(QWidget* AOwner) : QDialog(AOwner) {
    auto* barra = new QWidget(this);
    btnAceptar = new QToolButton(barra);
    btnAceptar->setText(QStringLiteral("Aceptar"));
    btnAceptar->setToolTip(QStringLiteral("Aceptar"));
    btnAceptar->setEnabled(false);
    btnCancelar = new QToolButton(barra);
    btnCancelar->setText(QStringLiteral("Cancelar"));
    btnAceptar->setAutoRaise(true);
    btnCancelar->setAutoRaise(true);
    auto* botones = new QHBoxLayout(barra);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    botones->addStretch();
    connect(btnCancelar, &QToolButton::clicked, this, &QDialog::reject);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(barra);
    cuerpo = new QVBoxLayout;
    capa->addLayout(cuerpo);
}

void TDialogoDetalle::terminaConstruccion() {
    qbx::dialogos::AplicaAspecto(this, true);
    // The Enter filter reaches only the widgets that exist now, so a field created later would not
    // get it.
    qbx::dialogos::EnterPasaAlSiguiente(this);
}
