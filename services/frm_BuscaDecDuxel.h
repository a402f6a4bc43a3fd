#pragma once
// TfrmBuscaDecDuxel: the customs user, the declarant firm's tax id and the registration number of a
// declaration to fetch from the customs system. With the tax id field disabled it only names a
// declaration (the transport-means rectification). The caller reads RetDec, UsuarioDuxel and
// GrabarDatos after OK.

#include "IDuxelWS.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TIntEdit;

namespace qbx::consultas {

// "Aceptar" of the declaration search: with the tax id asked, a trimmed tax id of exactly 14
// characters and a trimmed registration number of exactly 13; without it, any registration number;
// always a user.
bool HabilitaBuscaDec(bool ConRTN, const QString& Rtn, const QString& Declaracion, const QString& Usuario);

} // namespace qbx::consultas

class TfrmBuscaDecDuxel : public QDialog {
    Q_OBJECT
public:
    // The user field starts with the session's customs user, the tax id with the broker's.
    explicit TfrmBuscaDecDuxel(QWidget* AOwner = nullptr);

    // The query of the declaration: the trimmed registration number and tax id, and the user.
    TRetDec RetDec() const;
    // The customs user typed; 0 when none can be read.
    int UsuarioDuxel() const;
    // Whether the fetched declaration may be kept locally.
    bool GrabarDatos() const;

    // The enabling rule: run on every change of the fields and when the tax id field is switched on
    // or off.
    void edUserIdChange();

    TIntEdit* edUserId = nullptr;
    QLineEdit* edRTN = nullptr;
    QLineEdit* edDeclaracion = nullptr;
    QCheckBox* chkboxGrabarDatos = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
