#pragma once
// TfrmCambiarClave: the password change of a maker's-service account. The rules and the service
// call are plain functions below; the dialog shows their messages.

#include <QtWidgets/QDialog>

class QLineEdit;
class QPushButton;
class TdmGlobales;

namespace qbx::opciones {

// Empty when the new password may be sent; else the message: the two new ones differ, it has 5
// characters or fewer, or it is the user code itself. Compared trimmed.
QString ValidaClaveNueva(int ACodUsuario, const QString& AClaveNueva, const QString& AClaveNueva2);
// Checks the current password with the service, then changes it: "OK" on success, else the
// service's answer or the failure's text.
QString CambiaClave(TdmGlobales& g, int ACodUsuario, const QString& AClaveVieja, const QString& AClaveNueva);

} // namespace qbx::opciones

class TfrmCambiarClave : public QDialog {
    Q_OBJECT
public:
    TfrmCambiarClave(TdmGlobales& g, int ACodUsuario, QWidget* AOwner = nullptr);

    void btnAceptarClick();
    void edClaveViejaChange();

    QLineEdit* edUserIdQorvix = nullptr;
    QLineEdit* edClaveVieja = nullptr;
    QLineEdit* edClaveNueva = nullptr;
    QLineEdit* edClaveNueva2 = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    TdmGlobales& FGlobales;
    int FCodUsuario;
};
