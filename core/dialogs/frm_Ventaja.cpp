/*
 * Lets the clerk pick an advantage code and shows its description beside it, inside the frame of
 * TDialogoDetalle. Modes 1 and 2 differ only in their caption; mode 3 leaves the combo unfilled
 * and keeps a single button. Each change of row goes through codigoCambio, which keeps Aceptar and
 * the description in step with the combo.
 */
#include "frm_Ventaja.h"

#include "dm_Globales.h"
#include "qbx_combocodigos.h"
#include "qbx_dialogos.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

TfrmVentaja::TfrmVentaja(QWidget* AOwner, int ATipo, const TVentaja*) : TDialogoDetalle(AOwner), FTipo(ATipo) {
    setWindowTitle(QStringLiteral("Ventaja"));
    cbCodVentaja = new TComboCodigos(this);
    cbCodVentaja->setAnchosColumnas(70, 380);
    lblDescCodVentaja = new QLabel(qbx::dialogos::kNoDefinido.toString(), this);
    lblDescCodVentaja->setObjectName(QStringLiteral("lblDescCodVentaja"));
    lblDescCodVentaja->setToolTip(lblDescCodVentaja->text());
    lblDescCodVentaja->setMinimumWidth(300);
    auto* etiqueta = new QLabel(QStringLiteral("Ventaja"), this);
    qbx::dialogos::ColoreaEtiqueta(etiqueta);
    auto* fila = new QHBoxLayout;
    fila->addWidget(cbCodVentaja);
    fila->addWidget(lblDescCodVentaja, 1);
    auto* formulario = new QFormLayout;
    formulario->addRow(etiqueta, fila);
    cuerpo->addLayout(formulario);

    if (FTipo == 3) {
        btnCancelar->hide();
        // The frame creates Aceptar disabled; with Cancelar hidden it is the only button left to
        // leave by.
        btnAceptar->setEnabled(true);
        setWindowTitle(QStringLiteral("Consulta de ventaja"));
    } else {
        cbCodVentaja->Llena(qbx::dialogos::Catalogo().ListaVentajas());
        setWindowTitle(FTipo == 1 ? QStringLiteral("Nueva ventaja") : QStringLiteral("Modificación de ventaja"));
    }
    if (dmGlobales)
        dmGlobales->SetControlesDarkTheme(this, false);

    // Connected after Llena, so filling the list does not call codigoCambio; the first state is
    // the one built above.
    connect(cbCodVentaja, &QComboBox::currentIndexChanged, this, &TfrmVentaja::codigoCambio);
    connect(btnAceptar, &QToolButton::clicked, this, [this] {
        // A consultation ends as rejected, so a caller that tests for acceptance takes no code
        // from it.
        if (FTipo == 3)
            reject();
        else
            accept();
    });
    terminaConstruccion();
}

QString TfrmVentaja::CodigoVentaja() const {
    return cbCodVentaja->CodigoSeleccionado();
}

void TfrmVentaja::codigoCambio() {
    // Row 0 and -1 (no row) both count as no choice; row 1 is the first that enables Aceptar.
    if (cbCodVentaja->currentIndex() <= 0) {
        btnAceptar->setEnabled(false);
        lblDescCodVentaja->setText(qbx::dialogos::kNoDefinido.toString());
        lblDescCodVentaja->setToolTip(QString());
        return;
    }
    btnAceptar->setEnabled(true);
    const QString descripcion = qbx::dialogos::Catalogo().BuscaDescVentaja(CodigoVentaja());
    lblDescCodVentaja->setText(descripcion);
    lblDescCodVentaja->setToolTip(descripcion);
}
