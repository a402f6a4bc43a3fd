/*
 * Collects the number, date and liquidation id of a registration and lets the clerk accept only a
 * long enough number. Both text fields report their edits to one slot, which asks
 * HabilitaRegistrarDec about the number and sets the button from the answer. The date plays no
 * part in that check.
 */
#include "frm_RegistrarDec.h"

#include "qbx_botonesdialogo.h"
#include "qbx_dialogos.h"

#include <QtCore/QDate>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qbx::consultas {

bool HabilitaRegistrarDec(const QString& Declaracion) {
    // Outer blanks do not count: twelve characters and a space trim to 12 and are refused. As the
    // field holds at most 13 characters, a number passes only when it fills the field with no
    // blank at either end.
    return Declaracion.trimmed().size() >= 13;
}

} // namespace qbx::consultas

TfrmRegistrarDec::TfrmRegistrarDec(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Marcar declaración como registrada"));
    auto* formulario = new QFormLayout;
    auto agrega = [&](const QString& titulo, QWidget* control) {
        auto* etiqueta = new QLabel(titulo, this);
        qbx::dialogos::ColoreaEtiqueta(etiqueta);
        formulario->addRow(etiqueta, control);
    };
    edDeclaracion = new QLineEdit(this);
    edDeclaracion->setMaxLength(13);
    edDeclaracion->setValidator(qbx::dialogos::CreaValidadorMayusculas(edDeclaracion));
    dpFechaRegistro = new QDateEdit(QDate::currentDate(), this);
    dpFechaRegistro->setCalendarPopup(true);
    dpFechaRegistro->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edIdLiqudiacion = new QLineEdit(this);
    edIdLiqudiacion->setMaxLength(13);
    edIdLiqudiacion->setValidator(qbx::dialogos::CreaValidadorMayusculas(edIdLiqudiacion));
    agrega(QStringLiteral("Nro. de Registro:"), edDeclaracion);
    agrega(QStringLiteral("Fecha de Registro:"), dpFechaRegistro);
    agrega(QStringLiteral("Id. de liquidación:"), edIdLiqudiacion);

    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    // The number starts empty and textChanged comes only with a later edit, so the disabled state
    // has to be set here.
    btnAceptar->setEnabled(false);
    btnCancelar->setAutoDefault(false);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(formulario);
    capa->addWidget(aceptarCancelar.Caja);
    qbx::dialogos::AplicaAspecto(this, true);

    connect(edDeclaracion, &QLineEdit::textChanged, this, &TfrmRegistrarDec::edDeclaracionChange);
    // The id is optional: editing it runs the same check, which reads the registration number
    // alone.
    connect(edIdLiqudiacion, &QLineEdit::textChanged, this, &TfrmRegistrarDec::edDeclaracionChange);
}

QString TfrmRegistrarDec::NroRegistro() const {
    return edDeclaracion->text().trimmed();
}

QString TfrmRegistrarDec::IdLiquidacion() const {
    return edIdLiqudiacion->text().trimmed();
}

void TfrmRegistrarDec::edDeclaracionChange() {
    btnAceptar->setEnabled(qbx::consultas::HabilitaRegistrarDec(edDeclaracion->text()));
}
