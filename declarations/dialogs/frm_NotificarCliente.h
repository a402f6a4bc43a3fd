#pragma once
// TfrmNotificarCliente: tells the importer or exporter by e-mail that a declaration was
// registered. The maker's data service sends the mail; the dialog hands it the addresses, the
// message template, the client's RTN and the registration number in a task that runs on after the
// dialog closes. The last template used is kept as a setting, and the typed addresses can become
// the client's e-mail.

#include "qbx_modulosdeclaracion.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TfrmNotificarCliente : public QDialog {
    Q_OBJECT
public:
    TfrmNotificarCliente(QWidget* AOwner, const qbx::declaraciones::TModulosDeclaracion& AModulos, const QString& ARtn,
                         const QString& ANroRegistro);

    // The standard message, its lines joined by CR LF; the service replaces the placeholders.
    static QString PlantillaEstandar();

    QString Rtn() const { return FRtn; }
    QString NroRegistro() const { return FNroRegistro; }

    // "Aceptar" is enabled exactly when the addresses are not blank and every entry is valid.
    void edCorreoChange();
    void btnResetClick();
    // Sends, keeps the template and closes with OK.
    void btnAceptarClick();

    QLabel* lblPregunta = nullptr;
    QLabel* lblCorreo = nullptr;
    QLineEdit* edCorreo = nullptr;
    QLabel* lblMensaje = nullptr;
    QPlainTextEdit* edMensaje = nullptr;
    QToolButton* btnReset = nullptr;
    QPushButton* btnAceptar = nullptr;

private:
    void EnviarCorreo();

    qbx::declaraciones::TModulosDeclaracion FModulos;
    QString FRtn;
    QString FNroRegistro;
};
