/*
 * Collects a user, a tax id and a registration number and hands them back as the query for one
 * declaration. Each text change in the three fields, and each switch of the tax id field between
 * enabled and disabled, ends in edUserIdChange, which passes the current texts to HabilitaBuscaDec
 * and sets the accept button by its answer. The getters read the widgets at the moment of the
 * call, so the caller must use them while the dialog object still exists.
 */
#include "frm_BuscaDecDuxel.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "qbx_botonesdialogo.h"
#include "qbx_dialogos.h"

#include <QtCore/QEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qbx::consultas {

bool HabilitaBuscaDec(bool ConRTN, const QString& Rtn, const QString& Declaracion, const QString& Usuario) {
    // The user is tested here as text: anything not blank passes. Whether it reads as a number is
    // settled later by UsuarioDuxel, which gives 0 when it does not.
    if (Usuario.trimmed().isEmpty())
        return false;
    if (!ConRTN)
        return !Declaracion.trimmed().isEmpty();
    // The registration field lets 17 characters in, so the exact length matters: with a
    // 14-character tax id, 13 characters enable the button, while 12 or 14 do not.
    return Rtn.trimmed().size() == 14 && Declaracion.trimmed().size() == 13;
}

} // namespace qbx::consultas

TfrmBuscaDecDuxel::TfrmBuscaDecDuxel(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Buscar declaración DUXEL"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* formulario = new QFormLayout;
    auto agrega = [&](const QString& titulo, QWidget* control) {
        auto* etiqueta = new QLabel(titulo, this);
        qbx::dialogos::ColoreaEtiqueta(etiqueta);
        formulario->addRow(etiqueta, control);
    };
    edUserId = new TIntEdit(this);
    edUserId->setIntegerFormat(QStringLiteral("#######"));
    edRTN = new QLineEdit(this);
    edRTN->setMaxLength(14);
    edDeclaracion = new QLineEdit(this);
    edDeclaracion->setMaxLength(17);
    edDeclaracion->setValidator(qbx::dialogos::CreaValidadorMayusculas(edDeclaracion));
    chkboxGrabarDatos = new QCheckBox(QStringLiteral("Habilitar grabar datos localmente"), this);
    agrega(QStringLiteral("Usuario DUXEL"), edUserId);
    agrega(QStringLiteral("RTN Empresa declarante"), edRTN);
    agrega(QStringLiteral("Número de registro"), edDeclaracion);
    formulario->addRow(QString(), chkboxGrabarDatos);

    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    btnAceptar->setEnabled(false);
    btnCancelar->setAutoDefault(false);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(formulario);
    capa->addWidget(aceptarCancelar.Caja);
    qbx::dialogos::AplicaAspecto(this, true);
    qbx::dialogos::EnterPasaAlSiguiente(this);

    // The fields are filled before the signals are connected, so no slot runs for these values;
    // the call that ends the constructor then sets the button once for all of them. Without the
    // global module the fields stay empty.
    if (dmGlobales) {
        if (dmGlobales->UserId >= 1)
            edUserId->setValue(dmGlobales->UserId);
        edRTN->setText(dmGlobales->Rtn);
    }
    // The cast gives the braced list a single element type; with a TIntEdit pointer beside
    // QLineEdit pointers the loop would not compile.
    for (QLineEdit* campo : {static_cast<QLineEdit*>(edUserId), edRTN, edDeclaracion})
        connect(campo, &QLineEdit::textChanged, this, &TfrmBuscaDecDuxel::edUserIdChange);
    // QLineEdit has no signal for being enabled or disabled, so the dialog has to watch the
    // field's events to learn of it.
    edRTN->installEventFilter(this);
    edUserIdChange();
}

TRetDec TfrmBuscaDecDuxel::RetDec() const {
    TRetDec ret;
    ret.Setdeclaracion(edDeclaracion->text().trimmed());
    ret.SetrucEmpresa(edRTN->text().trimmed());
    ret.idDeclarante = UsuarioDuxel();
    return ret;
}

int TfrmBuscaDecDuxel::UsuarioDuxel() const {
    int usuario = 0;
    return edUserId->LeeValor(usuario) ? usuario : 0;
}

bool TfrmBuscaDecDuxel::GrabarDatos() const {
    return chkboxGrabarDatos->isChecked();
}

void TfrmBuscaDecDuxel::edUserIdChange() {
    btnAceptar->setEnabled(
        qbx::consultas::HabilitaBuscaDec(edRTN->isEnabled(), edRTN->text(), edDeclaracion->text(), edUserId->text()));
}

void TfrmBuscaDecDuxel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    qbx::dialogos::CentraEnPantalla(this);
}

// A caller that switches the tax id field off changes what the rule asks for.
bool TfrmBuscaDecDuxel::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends this event after the state has changed, so isEnabled already gives the new value
    // when the rule runs.
    if (watched == edRTN && event->type() == QEvent::EnabledChange)
        edUserIdChange();
    return QDialog::eventFilter(watched, event);
}
