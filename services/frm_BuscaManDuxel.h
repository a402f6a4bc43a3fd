#pragma once
// TfrmBuscaManDuxel: the user and the registration number of a manifest to fetch from the customs
// system. While both are complete it tells whether the manifest is already registered here; then
// it may not be kept locally again. The caller reads RetMan and GrabarDatos after OK.

#include "IDuxelWS.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TdmPluvexMan;

namespace qbx::consultas {

// "Aceptar" of the manifest search: a trimmed user of exactly 5 characters and a trimmed manifest
// number of at least 16.
bool HabilitaBuscaMan(const QString& Usuario, const QString& Manifiesto);

} // namespace qbx::consultas

class TfrmBuscaManDuxel : public QDialog {
    Q_OBJECT
public:
    // AMan: the manifest store that knows the registered manifests; it must outlive the dialog.
    TfrmBuscaManDuxel(QWidget* AOwner, TdmPluvexMan& AMan);

    // The query of the manifest: the trimmed manifest number, the trimmed user as carrier, "M".
    TRetMan RetMan() const;
    bool GrabarDatos() const;

    QLineEdit* edUserIdDuxel = nullptr;
    QLineEdit* edManifiesto = nullptr;
    QCheckBox* chkboxGrabarDatos = nullptr;
    QLabel* lblYaExiste = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void edUserIdChange();

    TdmPluvexMan& FMan;
};
