#pragma once
// TfrmDatoComp: one complementary datum of a declaration or a manifest: a code of the catalog and
// its value. Container numbers (C175) and VINs (C140) are checked as they are typed; the check
// warns but does not block "Aceptar".

#include "qbx_dialogodetalle.h"

#include <QtCore/QStringList>

#include <optional>

class QComboBox;
class QLabel;
class TComboCodigos;
struct TInfoComp;

namespace qbx::datocomp {

// Longest value a code takes: 11 for a container number, 80 for the rest.
int LongitudValor(const QString& Codigo);
// What the value's drop-down offers for a code.
QStringList OpcionesValor(const QString& Codigo);
bool HabilitaAceptar(bool CodigoElegido, bool ValorHabilitado, const QString& Descripcion, const QString& Valor);
// Whether a value is right for its code; none for codes that are not checked.
std::optional<bool> ValorValido(const QString& Codigo, const QString& Valor);

} // namespace qbx::datocomp

class TfrmDatoComp : public TDialogoDetalle {
    Q_OBJECT
public:
    // A new entry.
    TfrmDatoComp(QWidget* AOwner, bool AManifiesto);
    // An entry to modify (ATipo 2) or consult (3).
    TfrmDatoComp(QWidget* AOwner, bool AManifiesto, int ATipo, const TInfoComp& AInfoComp);

    TInfoComp ObtieneTInfoComp() const;
    void ModificaTInfoComp(TInfoComp& InfoComp) const;

    int Tipo() const { return FTipo; }
    bool Manifiesto() const { return FManifiesto; }
    QString CodigoDato() const { return FCodigoDato; }

    TComboCodigos* cbCodigoDato = nullptr;
    QLabel* lblDescCodigoDato = nullptr;
    QComboBox* cbValorDato = nullptr;
    QLabel* lblValido = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void construye();
    void cargaEntrada(const TInfoComp& info);
    void codigoSeleccion();
    void codigoCambio();
    void verifica();
    void aplicaLongitud();

    int FTipo = 1;
    bool FManifiesto = false;
    QString FCodigoDato;
};
