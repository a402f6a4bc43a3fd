/*
 * Collects three numbers for a package line and allows acceptance only while they are usable. Each
 * text change runs one check that reads the three fields and sets the button. The accessors read
 * the fields again on demand, so they return what is in the editors at that moment.
 */
#include "frm_Lineabulto.h"

#include "MathCtrl.h"
#include "qbx_dialogos.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace qbx::lineabulto {

// Zero does not pass: 1, 5 and 0.5 enable the button, while 1, 0 and 0.5 do not.
bool HabilitaAceptar(int NroLinea, int CantAfectada, double PesoAfectado) {
    return NroLinea > 0 && CantAfectada > 0 && PesoAfectado > 0;
}

} // namespace qbx::lineabulto

TfrmLineabulto::TfrmLineabulto(QWidget* AOwner) : TDialogoDetalle(AOwner) {
    setWindowTitle(QStringLiteral("Linea de Bulto"));
    edNroLinea = new TIntEdit(this);
    edCantAfectada = new TIntEdit(this);
    edPesoAfectado = new TFloatEdit(this);
    edPesoAfectado->setFloatFormat(QStringLiteral("##,###,###,##0.00##"));
    auto* formulario = new QFormLayout;
    const std::pair<const char*, QLineEdit*> campos[] = {
        {"Número de linea", edNroLinea}, {"Cantidad Afectada", edCantAfectada}, {"Peso Afectado", edPesoAfectado}};
    // The editors are handled as plain QLineEdit here, so one loop gives them the same look and
    // the same check.
    for (const auto& [titulo, campo] : campos) {
        campo->setAlignment(Qt::AlignRight);
        campo->setMinimumWidth(140);
        auto* etiqueta = new QLabel(QString::fromUtf8(titulo), this);
        qbx::dialogos::ColoreaEtiqueta(etiqueta);
        formulario->addRow(etiqueta, campo);
        connect(campo, &QLineEdit::textChanged, this, &TfrmLineabulto::verifica);
    }
    cuerpo->addLayout(formulario);
    connect(btnAceptar, &QToolButton::clicked, this, &QDialog::accept);
    terminaConstruccion();
}

int TfrmLineabulto::NroLinea() const {
    return edNroLinea->Value();
}

int TfrmLineabulto::CantAfectada() const {
    return edCantAfectada->Value();
}

double TfrmLineabulto::PesoAfectado() const {
    return edPesoAfectado->Value();
}

void TfrmLineabulto::verifica() {
    int linea = 0;
    int cantidad = 0;
    double peso = 0;
    // A text that is not yet a number is simply not whole.
    const bool legibles =
        edNroLinea->LeeValor(linea) && edCantAfectada->LeeValor(cantidad) && edPesoAfectado->LeeValor(peso);
    // The values count only if the three reads succeeded; a failed read stops the chain and leaves
    // the later variables at zero.
    btnAceptar->setEnabled(legibles && qbx::lineabulto::HabilitaAceptar(linea, cantidad, peso));
}

void TfrmLineabulto::showEvent(QShowEvent* event) {
    // Sets the button before the dialog appears, since fields not touched since construction have
    // sent no change signal.
    verifica();
    TDialogoDetalle::showEvent(event);
}
