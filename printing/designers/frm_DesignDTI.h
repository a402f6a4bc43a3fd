#pragma once
// TfrmDesignDTI: the layout of the transit declaration ("Reportes\DTI"): one sheet with a header,
// a line and a footer band, and the back page as a panel of its own. The program prints no
// transit declaration, so there are no built-in positions to restore and nothing to preview.

#include "frm_DisenoReporte.h"

class TfrmDesignDTI : public TfrmDisenoReporte {
    Q_OBJECT
public:
    TfrmDesignDTI(QWidget* AOwner, int AAnioId, int ANroId);

    QString NombreDiseno() const override;
    // A selected band moves all its boxes.
    void MueveCamposReporte(QWidget* Panel, int DeltaTop, int DeltaLeft) override;
    // Only the boxes of the bands show where they lie.
    QString PistaCampo(QWidget* Caja) const override;

    QWidget* pnlDTI = nullptr;
    QWidget* PanelHdr = nullptr;
    QWidget* PanelLineas = nullptr;
    QWidget* PanelFooter = nullptr;
    QWidget* PanelDorso = nullptr;
    QAction* acVistaDeclaracion = nullptr; // "&Declaración Mercancias"
    QAction* acVistaDorso = nullptr;       // "D&orso"

protected:
    QList<QWidget*> Contenedores() const override;
    bool EsBanda(const QWidget* Control) const override;
    bool SeOmite(const QWidget* Control) const override;
    QWidget* ContenedorPixeles() const override { return nullptr; }
    QList<TCajaCampo*> CajasSinContenedor() const override;
    void CargaPosicionesOriginales() override {}
    void VistaPrevia() override {}
    void Restaura() override {}
    void AcomodaBandas() override;

private:
    QList<QWidget*> Bandas() const { return {PanelHdr, PanelLineas, PanelFooter, PanelDorso}; }
};
