#pragma once
// TfrmAbout: the program's version and installation id, and the door to the link check, the
// manual update check, the terms of use, the remote-support tool and the tutorial videos. While
// the manual check runs the window refuses to close. After an update was put in place it closes by
// itself and `ActualizacionInstalada()` tells the caller to restart the program.

#include "qbx_actualizador.h"

#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TdmGlobales;

namespace qbx::ventana {

// The remote-support tool: the first of the names given that is a plain file name of an
// executable file in `carpeta`; empty when none is.
QString ProgramaSoporteRemoto(const QString& carpeta, const QStringList& nombres);

} // namespace qbx::ventana

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    TfrmAbout(QWidget* AOwner, TdmGlobales& g, qbx::platform::TConfigActualizacion config);

    bool Ocupado() const;
    bool ActualizacionInstalada() const { return FActualizado; }
    // The fixed text of "Términos de uso".
    static QString TerminosDeUso();

    QLabel* lblVersion = nullptr;
    QLineEdit* txtIdInstalacion = nullptr;
    QPlainTextEdit* memoAviso = nullptr;
    QPushButton* btnVerServidores = nullptr;
    QPushButton* btnBuscarAct = nullptr;
    QPushButton* btnTerminosUso = nullptr;
    QPushButton* btnSoporteRemoto = nullptr;
    QPushButton* btnAyuda = nullptr;
    QProgressBar* scActivityIndicator1 = nullptr;

signals:
    void revisionTerminada();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void btnVerServidoresClick();
    void btnBuscarActClick();
    void btnTerminosUsoClick();
    void btnSoporteRemotoClick();
    void btnAyudaClick();
    void ActivaIndicador(bool activo);

    TdmGlobales& FGlobales;
    qbx::platform::TConfigActualizacion FConfig;
    bool FActualizado = false;
};
