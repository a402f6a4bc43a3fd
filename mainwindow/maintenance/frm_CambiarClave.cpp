/*
 * Changes the password of a service account in two stages. The dialog first tests the new password
 * locally and only then goes to the service, which must accept the current password before the
 * change is sent. Both functions report by text: an empty string means the local test passed,
 * while the service stage succeeds only with "OK", and any other text is shown to the user as an
 * error.
 */
#include "frm_CambiarClave.h"

#include "dm_Globales.h"
#include "qbx_botonesdialogo.h"
#include "qbx_clienteservicio.h"
#include "qbx_mensajes.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qbx::opciones {

QString ValidaClaveNueva(int ACodUsuario, const QString& AClaveNueva, const QString& AClaveNueva2) {
    const QString nueva = AClaveNueva.trimmed();
    if (nueva != AClaveNueva2.trimmed())
        return QStringLiteral("Claves nuevas no coinciden, intente de nuevo");
    // "12345" has 5 characters and is refused, "123456" passes. This also stops user codes of up
    // to five digits, so the next test matters for longer ones: user 123456 may not choose
    // "123456".
    if (nueva.size() <= 5)
        return QStringLiteral("Clave nueva debe tener una longitud mayor a 5");
    if (nueva == QString::number(ACodUsuario))
        return QStringLiteral("Clave no puede ser igual al código de usuario");
    return {};
}

QString CambiaClave(TdmGlobales& g, int ACodUsuario, const QString& AClaveVieja, const QString& AClaveNueva) {
    // Stays "0" when the service gives no answer object, so the caller sees a failure and not an
    // empty text.
    QString resultado = QStringLiteral("0");
    try {
        const auto cliente = qbx::servicio::ObtieneDataClient(g, 0);
        TXControlReg control = qbx::servicio::GetControlReg(g);
        // The user and password of the common control record are replaced, so that the service
        // checks the account being changed with the password typed as current.
        control.Usuario = ACodUsuario;
        control.Clave = AClaveVieja;
        const auto respuesta = cliente->ValidaUsuario(control);
        if (respuesta) {
            // Type "0": the service did not accept the current password; its answer says why.
            if (respuesta->Tipousuario != QLatin1String("0"))
                resultado = cliente->CambiaClaveUsuario(ACodUsuario, AClaveVieja, AClaveNueva);
            else
                resultado = respuesta->Respuesta;
        }
    } catch (const std::exception& e) {
        resultado = QString::fromUtf8(e.what());
    }
    return resultado;
}

} // namespace qbx::opciones

TfrmCambiarClave::TfrmCambiarClave(TdmGlobales& g, int ACodUsuario, QWidget* AOwner)
    : QDialog(AOwner), FGlobales(g), FCodUsuario(ACodUsuario) {
    setObjectName(QStringLiteral("frmCambiarClave"));
    setWindowTitle(QStringLiteral("Cambiar clave"));
    auto* capa = new QVBoxLayout(this);
    auto* formulario = new QFormLayout;
    const auto edita = [this, formulario](const char* nombre, const QString& etiqueta, bool oculta) {
        auto* ed = new QLineEdit(this);
        ed->setObjectName(QLatin1String(nombre));
        if (oculta) {
            ed->setEchoMode(QLineEdit::Password);
            // Only the password fields are connected. The slot reads all three fields and
            // btnAceptar, so none of them may change its text before the constructor has created
            // them all; the user code set below is harmless because its field has no connection.
            connect(ed, &QLineEdit::textChanged, this, &TfrmCambiarClave::edClaveViejaChange);
        }
        formulario->addRow(etiqueta, ed);
        return ed;
    };
    edUserIdQorvix = edita("edUserIdQorvix", QStringLiteral("Usuario QORVA:"), false);
    edUserIdQorvix->setText(QString::number(ACodUsuario));
    edUserIdQorvix->setReadOnly(true);
    edClaveVieja = edita("edClaveVieja", QStringLiteral("Clave actual:"), true);
    edClaveNueva = edita("edClaveNueva", QStringLiteral("Clave nueva:"), true);
    edClaveNueva2 = edita("edClaveNueva2", QStringLiteral("Confirmar clave nueva:"), true);
    capa->addLayout(formulario);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    const qbx::dialogos::TBotonesDialogo aceptarCancelar =
        qbx::dialogos::CreaBotonesAceptarCancelar(this, qbx::dialogos::AlAceptar::LoDecideDialogo);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    botones->addWidget(aceptarCancelar.Caja);
    capa->addLayout(botones);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmCambiarClave::btnAceptarClick);
    // No text has changed yet, so the slot is called once by hand to start with the button
    // disabled.
    edClaveViejaChange();
}

void TfrmCambiarClave::edClaveViejaChange() {
    // A field with only spaces counts as empty, in line with the trimming done on accept.
    btnAceptar->setEnabled(!edClaveVieja->text().trimmed().isEmpty() && !edClaveNueva->text().trimmed().isEmpty() &&
                           !edClaveNueva2->text().trimmed().isEmpty());
}

void TfrmCambiarClave::btnAceptarClick() {
    const QString problema = qbx::opciones::ValidaClaveNueva(FCodUsuario, edClaveNueva->text(), edClaveNueva2->text());
    if (!problema.isEmpty()) {
        qbx::MuestraError(problema, qbx::kTituloError.toString(), this);
        edClaveNueva->setFocus();
        return;
    }
    // CambiaClave() neither trims nor tests the new password, so both are done here before the
    // call.
    const QString resultado = qbx::opciones::CambiaClave(FGlobales, FCodUsuario, edClaveVieja->text().trimmed(),
                                                         edClaveNueva->text().trimmed());
    if (resultado == QLatin1String("OK")) {
        qbx::MuestraInformacion(QStringLiteral("Clave ha sido actualizada con éxito"), QStringLiteral("INFORMACION"),
                                this);
        accept();
        return;
    }
    // The dialog stays open with the typed texts, so the user can correct them and try again.
    qbx::MuestraError(resultado, qbx::kTituloError.toString(), this);
}
