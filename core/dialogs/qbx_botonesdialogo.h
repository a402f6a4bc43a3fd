#pragma once
// The foot row of a modal dialog: "Aceptar" and "Cancelar" in a QDialogButtonBox, always in that
// order (a desktop that orders its dialog buttons otherwise does not reorder the system's dialogs).
// Aceptar is the dialog's default button and, unless the dialog checks its data first, accepts
// it; Cancelar rejects it. The buttons are named btnAceptar and btnCancelar.

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

class QDialog;
class QToolButton;
class QWidget;

namespace qbx::dialogos {

// What pressing Aceptar does.
enum class AlAceptar {
    Acepta,          // accepts the dialog
    LoDecideDialogo, // nothing: the dialog connects Aceptar to its own check, which accepts
};

struct TBotonesDialogo {
    QDialogButtonBox* Caja = nullptr;
    QPushButton* Aceptar = nullptr;
    QPushButton* Cancelar = nullptr;
};

// The row for dialogo, to be put in its layout.
TBotonesDialogo CreaBotonesAceptarCancelar(QDialog* dialogo, AlAceptar alAceptar = AlAceptar::Acepta);

// A named tool button that shows only its text, with its hint.
QToolButton* CreaBotonTexto(QWidget* padre, const char* nombre, const QString& texto, const QString& hint);

} // namespace qbx::dialogos
