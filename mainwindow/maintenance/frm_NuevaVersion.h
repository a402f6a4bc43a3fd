#pragma once
// TfrmNuevaVersion ("Mensaje de actualización QBX"): the installed and the new version and the
// list of changes, read when the window shows (through the maker's data service when
// ActualizarPorServicio is set, else from the web site) as Windows-1252 text. The clerk answers
// "Si" (update now) or "No" only after ticking that the changes were read; the window has no
// close box.

#include "qbx_actualizador.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TdmGlobales;

class TfrmNuevaVersion : public QDialog {
    Q_OBJECT
public:
    TfrmNuevaVersion(QWidget* AOwner, TdmGlobales& g, qbx::platform::TConfigActualizacion config);

    // Fetches the change list into the memo (done once when the window first shows).
    void CargaCambios();

    QLabel* lblVersionActual = nullptr;
    QLabel* lblVersionNueva = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* chkLeido = nullptr;
    QPushButton* btnSi = nullptr;
    QPushButton* btnNo = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    TdmGlobales& FGlobales;
    qbx::platform::TConfigActualizacion FConfig;
    bool FCargado = false;
};
