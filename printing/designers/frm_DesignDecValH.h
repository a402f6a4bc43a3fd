#pragma once
// TfrmDesignDecValH: the layout of the value declaration on its pre-printed form
// ("Reportes\DecValorH"): the header sheet ("Caratula") and the lines sheet ("Lineas", 22 rows of
// ten fields). No band heights and no bold are stored.

#include "frm_DisenoReporte.h"

struct TDecVal;
struct TProveedor;
struct TFactura;

class TfrmDesignDecValH : public TfrmDisenoReporte {
    Q_OBJECT
public:
    static constexpr int kFilas = 22;

    // The invoice and supplier editors pass their document, the main window nothing: the preview
    // always shows sample data.
    TfrmDesignDecValH(QWidget* AOwner, int AAnioId, int ANroId, int AProvId, int AFactId, const TDecVal* ADecVal,
                      const TProveedor* AProvedor, const TFactura* AFactura, const TModulosReporte& Modulos);

    QString NombreDiseno() const override;

    QWidget* pnlCaratula = nullptr;
    QWidget* pnlLineas = nullptr;

protected:
    QList<QWidget*> Contenedores() const override;
    QString TextoExportado() const override;
    QString TextoImportado() const override;
    void CargaPosicionesOriginales() override;
    void VistaPrevia() override;

private:
    void VistaPreviaLineas(TdmReportesDec& dm);

    TModulosReporte FModulos;
};
