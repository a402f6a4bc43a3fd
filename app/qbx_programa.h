#pragma once
// The program's run: the single-instance rule, the long-lived objects of the system in their order,
// the message loop, and the end in the reverse order.

#include "qbx_arranque.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class QApplication;
class QWidget;
class TfrmMain;

namespace qbx::app {

struct OpcionesPrograma {
    QString carpetaInstancia; // where the single-instance lock lives; the user's runtime folder when empty
    OpcionesInstancia instancia;
    int pasoEsperaMs = 250; // how long the splash window holds each step
    // Called once the main window is shown (measurements).
    std::function<void(TfrmMain&)> alMostrarVentanaPrincipal;
};

// The main window and the four data modules, in the order they are created.
QList<TArranque::Modulo> ModulosDelPrograma();

// What a termination signal (a logout, a shutdown, kill, Ctrl+C) does: the window closes as if the
// user closed it, without a question or a backup, its open dialogs closed first, and the main loop ends.
void CierraPorSenal(TfrmMain* ventana);

// Runs the program in the application object; the exit code of the process.
int EjecutaPrograma(QApplication& app, const OpcionesPrograma& opciones = {});

} // namespace qbx::app
