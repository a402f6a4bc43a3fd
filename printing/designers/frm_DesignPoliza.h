#pragma once
// TfrmDesignPoliza: the layout of the póliza on the broker's pre-printed forms. Variant 0 is the
// internal declaration ("Reportes\Poliza"); variant 1 the free-zone transit form
// ("Reportes\PolizaT"), which prints fewer fields and names two boxes otherwise. Two sheets: the
// header form ("Caratula") and the additional lines, a header band and a line band whose heights
// are stored too.

#include "frm_DisenoReporte.h"

class TfrmDesignPoliza : public TfrmDisenoReporte {
    Q_OBJECT
public:
    // Tipo 1 selects the transit variant, any other value the internal one.
    TfrmDesignPoliza(QWidget* AOwner, int Tipo, const TModulosReporte& Modulos);

    QString NombreDiseno() const override;
    int Tipo() const { return FTipo; }

    QWidget* pnlCaratula = nullptr;
    QWidget* pnlLineas = nullptr;
    QWidget* PanelHdr = nullptr;
    QWidget* PanelLineas = nullptr;

protected:
    QList<QWidget*> Contenedores() const override;
    bool EsBanda(const QWidget* Control) const override;
    bool GuardaNegrita() const override { return true; }
    QWidget* ContenedorPixeles() const override;
    QList<TCajaCampo*> CajasSinContenedor() const override;
    void CargaPosicionesOriginales() override;
    void VistaPrevia() override;
    void AcomodaBandas() override;

private:
    void QuitaCamposTransito();

    int FTipo;
    TModulosReporte FModulos;
};
