#pragma once
// TfrmLineabulto: one line of a package: its line number, the quantity and the weight it takes.

#include "qbx_dialogodetalle.h"

class TFloatEdit;
class TIntEdit;

namespace qbx::lineabulto {
// "Aceptar" only when the three values are above zero.
bool HabilitaAceptar(int NroLinea, int CantAfectada, double PesoAfectado);
} // namespace qbx::lineabulto

class TfrmLineabulto : public TDialogoDetalle {
    Q_OBJECT
public:
    explicit TfrmLineabulto(QWidget* AOwner = nullptr);

    // Throw qbx::Error for a text that is not a number.
    int NroLinea() const;
    int CantAfectada() const;
    double PesoAfectado() const;

    TIntEdit* edNroLinea = nullptr;
    TIntEdit* edCantAfectada = nullptr;
    TFloatEdit* edPesoAfectado = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void verifica();
};
