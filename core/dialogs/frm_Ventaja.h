#pragma once
// TfrmVentaja: picks an advantage code of the catalog for an item.

#include "qbx_dialogodetalle.h"

class QLabel;
class TComboCodigos;
struct TVentaja;

class TfrmVentaja : public TDialogoDetalle {
    Q_OBJECT
public:
    // ATipo: 1 new, 2 modify, 3 consult. The advantage given is not loaded: callers read the
    // chosen code and set their own caption.
    TfrmVentaja(QWidget* AOwner, int ATipo, const TVentaja* AVentaja = nullptr);

    int Tipo() const { return FTipo; }
    // The chosen code; empty for none.
    QString CodigoVentaja() const;

    TComboCodigos* cbCodVentaja = nullptr;
    QLabel* lblDescCodVentaja = nullptr;

private:
    void codigoCambio();

    int FTipo = 1;
};
