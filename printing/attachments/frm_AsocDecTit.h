#pragma once
// TfrmAsocDecTit: what the association of a declaration with a transport title needs: the
// declaration (filled by the caller), the mode, the manifest and the title. OK is offered only
// with a manifest id of 17 characters and a title.

#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TComboCodigos;

namespace qbx::asocdectit {

// Both trimmed: a manifest id of exactly 17 characters and a title that is not empty.
bool HabilitaAceptar(const QString& Manifiesto, const QString& Titulo);

} // namespace qbx::asocdectit

class TfrmAsocDecTit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAsocDecTit(QWidget* AOwner = nullptr);

    QLineEdit* edIdDeclaracion = nullptr; // read-only
    TComboCodigos* cbModalidad = nullptr;
    QLineEdit* edManifiesto = nullptr;
    QLineEdit* edTitulo = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    void ActualizaAceptar();
};
