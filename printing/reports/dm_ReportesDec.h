#pragma once
// TdmReportesDec: the report module of a declaration's printed forms. A caller creates one, calls
// one entry point and drops it: its data sets fill by appending during that call and are never
// emptied. It holds the report definitions (built in code, or replaced by a template the clerk
// chose in the printer options), the in-memory data sets that feed them, and the print flow:
// printer options, stored positions, the line-correction values, preview and PDF export.

#include "qbx_cachedescripciones.h"
#include "qbx_informe.h"
#include "qbx_informe_datos.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;
class TQBXQuery;
class TdmGlobales;
class TdmPluvexDec;
class TdmPluvexDat;
class TdmReferencias;
struct TPoliza;
struct TDecVal;
struct TProveedor;
struct TFactura;
struct TItemDecValor;
struct TDatDecExtraInfo;

namespace qbx::localdb {
class ConsultaEstructurada;
}

class TdmReportesDec : public QObject {
    Q_OBJECT
public:
    using TInforme = qbx::informes::TInforme;
    using TDataSetInforme = qbx::informes::TDataSetInforme;

    // DataModuleCreate: every data set empty, every built-in definition in place.
    TdmReportesDec(QWidget* AOwner, TdmPluvexDat& ADat, TdmPluvexDec& ADec, TdmReferencias& ARefs,
                   TdmGlobales& AGlobales);
    ~TdmReportesDec() override;

    // ---- entry points: the declaration's own printouts ----

    // The póliza: printer options (with ShowTipoPrinter), line-correction values, data of the
    // document (AnioId or NroId non-zero) or sample data, stored layout, preview. Errors reach
    // the caller.
    void ShowReportePoliza(int AnioId, int NroId, const TPoliza* Poliza, TInforme& Reporte,
                           const QString& NroPreimpreso, bool ShowTipoPrinter, bool LeeCamposDiseno, bool EsTransitoZL);
    // The póliza report of the stored declaration as a PDF under FileName, opened afterwards.
    void ExportaPDFReportePoliza(int AnioId, int NroId, const TPoliza* Poliza, TInforme& Reporte,
                                 const QString& FileName);
    // The declaration sheet of that version; errors in an "ERROR" box.
    void ShowReporteDeclaracion(int AnioId, int NroId, const QString& IdSolicitud);
    // Writes no file (opens and ends a transaction).
    void ExportaPDFReporteDeclaracion(int AnioId, int NroId, const QString& FileName);
    // The FAUCA form of the stored FAUCA (version "0"), filled like the declaration sheet.
    // Errors reach the caller.
    void ShowReporteFAUCA(int AnioId, int NroId);
    // The channel sheet of the current version "0"; errors in an "ERROR" box.
    void ShowReporteCanal(int AnioId, int NroId);
    // The list of declarations: the list's last selection run for DATDEC's columns.
    void ShowReporteListado(const qbx::localdb::ConsultaEstructurada& Consulta);

    // ---- the declaration data (twelve data sets, one version) ----

    // Appends the rows of one declaration version; the caller owns the transaction.
    void CargaDatosDeclaracion(int AnioId, int NroId, const QString& IdSolicitud);
    // The current row of the query into a newly appended, posted row of the data set; a column
    // missing from the query or not convertible to the field is skipped.
    static void CopiaCampos(TQBXQuery& Query, TDataSetInforme& Datos);
    // The header variables of the declaration and channel sheets, from the header row.
    void AsignaVariablesEncabezado(TInforme& Reporte);

    // ---- the póliza data ----

    void LlenaPolizaReporte(int AnioId, int NroId, const TInforme& Reporte, bool Transito, bool Lineas,
                            const TPoliza* Poliza);
    void LlenaPolizaMuestra(bool Transito, bool Lineas);
    struct TTotalesPoliza {
        int Lineas = 0; // numbered lines with a tariff position
        double Cantidad = 0;
        double Kilos = 0;
    };
    static TTotalesPoliza TotalesLineasPoliza(const TPoliza& Poliza);

    // ---- layout operations (the layout designers use them) ----

    QPoint GetPosicionCamposReporte(TInforme& Reporte, const QString& CampoReport, QPoint Inicial = {}) const;
    qbx::informes::TObjetoInforme* SetPosicionCamposReporte(TInforme& Reporte, const QString& CampoReport, int X,
                                                            int Y);
    void SetBandHeight(TInforme& Reporte, const QString& NombreBanda, int NewHeight);
    int GetBandHeight(TInforme& Reporte, const QString& NombreBanda) const;
    void SetReportPageFont(TInforme& Reporte, const QString& FontName, int FontSize, int FontBold);
    std::optional<qbx::informes::TFuente> GetReportPageFont(TInforme& Reporte) const;
    // The stored layout of the póliza (per report: "Reportes\Poliza" or "Reportes\PolizaT").
    void AplicaDisenoPoliza(TInforme& Reporte, const QString& ArchivoIni = {});

    // ---- module state ----

    int FNroHoja = 0;
    int MaxLineasDVA = 21;
    int FNumItemDVA = 0;
    bool FEsDEVA = false;

    // The reports, by their component names.
    std::unique_ptr<TInforme> frxReportPolizaC;
    std::unique_ptr<TInforme> frxReportPolizaT;
    std::unique_ptr<TInforme> frxReportPolizaTAnt;
    std::unique_ptr<TInforme> frxReportPolizaL;
    std::unique_ptr<TInforme> frxReportPolizaLSimp;
    std::unique_ptr<TInforme> frxReportPolizaCImg;
    std::unique_ptr<TInforme> frxReportPolizaTImg;
    std::unique_ptr<TInforme> frxReportPolizaLImg;
    std::unique_ptr<TInforme> frxReportDec;
    std::unique_ptr<TInforme> frxReportCanal;
    std::unique_ptr<TInforme> frxListadoDec;

    // The data sets, by their component names (the reports see them under the names in brackets).
    std::unique_ptr<TDataSetInforme> cdsPolizaC;       // [PolizaC]
    std::unique_ptr<TDataSetInforme> cdsPolizaL;       // [PolizaL]
    std::unique_ptr<TDataSetInforme> cdsDatDec;        // [SelDatDec]
    std::unique_ptr<TDataSetInforme> cdsDatDecL;       // [SelDatDecL]
    std::unique_ptr<TDataSetInforme> cdsDatDecLiq;     // [SelDatDecLiq]
    std::unique_ptr<TDataSetInforme> cdsDatDecT;       // [SelDatDecT]
    std::unique_ptr<TDataSetInforme> cdsDoctosDec;     // [SelDoctosDec]
    std::unique_ptr<TDataSetInforme> cdsDoctosDecItem; // [TblDoctosDecItem]
    std::unique_ptr<TDataSetInforme> cdsTributosDec;   // [SelTributosDec]
    std::unique_ptr<TDataSetInforme> cdsVentajasItm;   // [SelVentajasItm]
    std::unique_ptr<TDataSetInforme> cdsBultosDec;     // [SelBultosDec]
    std::unique_ptr<TDataSetInforme> cdsMediosTrans;   // [SelMediosTrans]
    std::unique_ptr<TDataSetInforme> cdsInfoCompItem;  // [SelInfoCompItem]
    std::unique_ptr<TDataSetInforme> cdsInfoCompDec;   // [SelInfoCompDec]
    std::unique_ptr<TDataSetInforme> cdsListadoDec;    // [Declaraciones]

    // ---- value declaration (dm_ReportesDec_DecVal.cpp) ----

    // The header sheet, one record per printed invoice: from the stored value declaration or the
    // one in memory, or sample data (no document). Engine errors reach the caller.
    void ShowReporteDecValorH(int AnioId, int NroId, int ProvId, int FactId, bool ShowTipoPrinter, bool LeeCamposDiseno,
                              const TDecVal* DecVal, const TProveedor* Provedor, const TFactura* Factura,
                              bool Adicional, bool AImagen);
    // The header of the first invoice of every supplier, drawn on the form's image.
    void ShowReporteDecValorH(const TDecVal& ADecVal, bool Adicional);
    void ShowReporteDecValorL(int AnioId, int NroId, int ProvId, int FactId, bool ShowTipoPrinter, bool LeeCamposDiseno,
                              const TProveedor* Provedor, const TFactura* Factura, bool AImagen);
    // The lines of every invoice of every supplier, numbered.
    void ShowReporteDecValorL(const TDecVal& ADecVal, bool AImagen);
    void ExportaPDFReporteDecValorH(int AnioId, int NroId, int ProvId, int FactId, const QString& FileName,
                                    const TDecVal* DecVal, const TProveedor* Provedor, const TFactura* Factura);
    void ExportaPDFReporteDecValorL(int AnioId, int NroId, int ProvId, int FactId, const QString& FileName,
                                    const TFactura* Factura);

    // Header records. Without DecVal the value declaration is read whole from the store. With
    // Provedor: Factura, or that supplier's invoice FactId (every invoice when 0). Without: the
    // suppliers whose ProvId equals ProvId (0 selects only suppliers numbered 0), each with
    // Factura or its invoices as above. Errors in an "ERROR" box; what was posted stays.
    void LlenaCaratulasDVA(int AnioId, int NroId, int ProvId, int FactId, const TDecVal* DecVal,
                           const TProveedor* Provedor, const TFactura* Factura, bool Adicional);
    // One header record; with Adicional every amount prints "0.00".
    void LlenaCaratulaDVA(const TDecVal& DecVal, const TProveedor& Provedor, bool Adicional, const TFactura& Factura);
    // One header record for the first invoice of every supplier that has one.
    void LlenaCaratulasDVAMemoria(const TDecVal& DecVal, bool Adicional);
    // Line sheets of the stored value declaration: Provedor or every supplier, of those the ones
    // numbered ProvId (every one when 0), of their invoices FactId (every one when 0).
    void LlenaLineasDVABD(int AnioId, int NroId, const TProveedor* Provedor, int FactId, int ProvId);
    // Line sheets of one invoice being edited (the settings for short units and additional data
    // apply, unit values follow the delivery term).
    void LlenaLineasDVAFactura(const TFactura& Factura);
    // The ten column texts of one printed line.
    struct TLineaDVA {
        QString Cantidad, Unidad, Designacion, Caracteristicas, Marca, Modelo, Estado, Origen, Arancel, Valor;
    };
    // Puts the line at position Contador of the current sheet, opening the next sheet when the
    // current one is full, and moves Contador on.
    void AgregaLineaDVA(int& Contador, const TLineaDVA& Linea);
    // The unit value of an item under the delivery term: the unit price plus the per-unit costs
    // the term includes.
    QString ValorUnitarioDVA(const QString& IncoTerms, const TItemDecValor& Item) const;

    // How many catalog look-ups this module's prints have made: each distinct code once.
    int ConsultasCatalogo() const { return FDescripciones.Consultas(); }

    std::unique_ptr<TDataSetInforme> cdsDecValH; // [DecValH]
    std::unique_ptr<TDataSetInforme> cdsDecValL; // [DecValL]

    std::unique_ptr<TInforme> frxReportDecValH;
    std::unique_ptr<TInforme> frxReportDecValHImagen;
    std::unique_ptr<TInforme> frxReportDecVall;
    std::unique_ptr<TInforme> frxReportDecVallImagen;

    // ---- DUCA, payment bulletin and liquidation (dm_ReportesDec_Duca.cpp) ----

    // "Importante" box, the extension-sheet question, the boxes of that version, preview. Errors
    // go to an "ERROR" box; the transaction ends in every case.
    void ShowReporteDuca(int AnioId, int NroId, const QString& IdSolicitud);
    // "ADVERTENCIA" box, printer options (no template), bulletin data, preview.
    void ShowReporteBoletin(int AnioId, int NroId, const QString& IdSolicitud);
    void ExportaPDFReporteBoletin(int AnioId, int NroId, const QString& IdSolicitud, const QString& FileName);
    void ShowReporteLiquidacion(int AnioId, int NroId, const QString& IdSolicitud);
    // Append the bulletin's (or liquidation report's) header and tax lines of that version;
    // return its liquidation id, empty when the version cannot be read. Errors go to an "ERROR" box.
    QString LlenaBoletin(int AnioId, int NroId, const QString& IdSolicitud);
    QString LlenaLiquidacion(int AnioId, int NroId, const QString& IdSolicitud);

    std::unique_ptr<TInforme> frxReportDuca;
    std::unique_ptr<TInforme> frxReportBoletin;
    std::unique_ptr<TInforme> frxReporteLiq;

    // The DUCA's boxes: one record, alive only during ShowReporteDuca (null otherwise).
    std::unique_ptr<TDataSetInforme> cdsDuca;          // [frxDBcdsDuca]
    std::unique_ptr<TDataSetInforme> cdsBoletin;       // [Boletin]
    std::unique_ptr<TDataSetInforme> cdsImptosBoletin; // [ImptosBoletin]

    // ---- guide, invoice and waybill (dm_ReportesDec_Guia.cpp) ----

    // The guide, else the invoice, else the waybill of the extra data, with the lines of its
    // packet: printer options (template offered), one record, lines, preview. An unreadable
    // packet shows "ERROR" and the document prints without lines; other errors show "ERROR".
    void ShowReporteGuiaFactura(const TDatDecExtraInfo& ADatDecExtraInfo);

    std::unique_ptr<TInforme> frxReportGuia;
    std::unique_ptr<TInforme> frxReportFactura;
    std::unique_ptr<TInforme> frxReportCP;

    // Recreated at each print; the lines keep the last packet read.
    std::unique_ptr<TDataSetInforme> cdsGuia;       // [frxDBDGuia]
    std::unique_ptr<TDataSetInforme> cdsFactura;    // [frxDBDFactura]
    std::unique_ptr<TDataSetInforme> cdsCP;         // [frxDBDCP]
    std::unique_ptr<TDataSetInforme> cdsLineasGuia; // [frxDBDLineas]

    // ---- design entry points (dm_ReportesDec_Plantillas.cpp) ----

    // Each opens the report in the template designer with sample data and the stored layout.
    void DesignReportePoliza(bool Transito, bool Lineas);
    void DesignDecValor(bool Lineas);
    void DesignFAUCA();

    // Printed by ShowReporteFAUCA and opened in the designer by DesignFAUCA.
    std::unique_ptr<TInforme> frxReportFAUCA;

private:
    // ---- shared flow (dm_ReportesDec.cpp) ----

    // The printer options of the report; false when not accepted. After OK the dot-matrix choice
    // and the template (when chosen) are in Opciones.
    struct TOpcionesElegidas {
        bool Matricial = false;
        bool Plantilla = false;
        QString Archivo;
    };
    bool PideOpcionesImpresora(bool ShowFileName, const QString& NombreReporte, TOpcionesElegidas& Opciones);
    // Applies the dot-matrix choice and, when chosen, the template (ErrorInforme on a bad one).
    static void AplicaOpcionesImpresora(TInforme& Reporte, const TOpcionesElegidas& Opciones);
    // Prepares and previews, proposing the preset PDF name.
    void MuestraReporte(TInforme& Reporte, const QString& ArchivoPropuesto = {});
    // Prepares and writes the PDF under the name, then opens it.
    void ExportaReporte(TInforme& Reporte, const QString& FileName);

    // ---- declaration data (dm_ReportesDec_Declaracion.cpp) ----

    void CreaDatosDeclaracion();
    void CreaDatosListado();
    // The declaration or channel sheet of one version: data, header variables, preview. Errors go
    // to an "ERROR" box; the transaction ends in every case.
    void MuestraHojaDeclaracion(TInforme& Reporte, int AnioId, int NroId, const QString& IdSolicitud, bool ApagaMatriz);
    // The office description without its leading customs-office word.
    QString DescAduana(const QString& Codigo) const;
    // A catalog description, looked up once per kind and code within the print: display texts are
    // asked for each time a row is drawn, and every look-up is a statement on the catalog.
    QString Descripcion(const QString& Tipo, const QString& Codigo, const std::function<QString()>& Busca) const;
    mutable qbx::impresion::TCacheDescripciones FDescripciones;
    QString DescPais(const QString& Codigo) const;
    QString DescUnidad(const QString& Codigo) const; // abbreviated
    QString DescDocumento(const QString& Codigo) const;
    QString DescVentaja(const QString& Codigo) const;
    QString DescDatoSup(const QString& Codigo) const; // a declaration's complementary data
    QString DescAgencia(const QString& Codigo) const; // customs agents ("AGAD")
    QString DescEmpresa(const QString& Codigo) const; // importers and carriers ("IMEX")
    // Name and address of the broker's client with that RTN (none: no such client), read once per
    // module.
    std::optional<std::pair<QString, QString>> DatosCliente(const QString& Rtn) const;

    // An item's tax rows, summed up while they are read: the DAI and ISV rates (first row of the
    // concept), the SEL amounts and the amounts to pay.
    struct TTributosItem {
        std::optional<double> TasaDAI;
        std::optional<double> TasaISV;
        double ImporteSEL = 0;
        double Pagado = 0;
    };
    QHash<QString, TTributosItem> FTributosItem; // by ANIOID|NROID|IDSOLICITUD|NROLINEA
    mutable QHash<QString, std::optional<std::pair<QString, QString>>> FClientes;

    // ---- póliza data (dm_ReportesDec_Poliza.cpp) ----

    void CreaDatosPoliza();
    // Which of the póliza reports this is: the additional-lines kind, transit (never lines), one
    // that draws the blank form.
    struct TClasePoliza {
        bool Lineas = false;
        bool Transito = false;
        bool Imagen = false;
    };
    TClasePoliza ClasificaPoliza(const TInforme& Reporte) const;
    // The report's component name (the printer options are stored under it).
    QString NombreComponente(const TInforme& Reporte) const;
    // TOTALENLETRAS1 and TOTALENLETRAS2: the total self-assessed in words over two lines.
    void AsignaTotalEnLetras(TInforme& Reporte, double Total);
    // The total self-assessed of the form the last LlenaPolizaReporte printed (0 without one).
    double FTotalAutoliquidado = 0;

    // ---- value declaration data (dm_ReportesDec_DecVal.cpp) ----

    void CreaReportesDecVal();
    // Sample data for design: one header record; one sheet of lines.
    void LlenaCaratulaDVAMuestra();
    void LlenaLineasDVAMuestra();
    // The items of one invoice as lines; EnMemoria: an invoice being edited.
    void LlenaLineasFacturaDVA(const TFactura& Factura, bool EnMemoria);
    // Catalog texts of the value declaration, looked up once per code within a print.
    QString PaisDVA(const QString& Codigo) const; // blank code: empty
    QString UnidadDVA(const QString& Codigo, bool Corta) const;
    QString TextoUnidadDVA(const QString& Codigo, bool Corta) const;
    QString EstadoDVA(const QString& Codigo) const;
    QString FormaPagoDVA(const QString& Codigo) const;

    // ---- DUCA, bulletin and liquidation data (dm_ReportesDec_Duca.cpp) ----

    void CreaReportesDuca();
    // The DUCA's record, created empty for one call and dropped after it.
    void CreaDatosDuca();
    void CierraDatosDuca();
    // Fills the boxes from the header row and the last item row of the declaration data.
    void LlenaCasillasDuca();
    // The bulletin (Liquidacion false) or the liquidation report's data.
    QString LlenaDatosBoletin(int AnioId, int NroId, const QString& IdSolicitud, bool Liquidacion);
    // One row that the extension sheet's band reads; it follows the DUCA record's HOJAAMPLIACION.
    std::unique_ptr<TDataSetInforme> cdsAmpliacion; // [Ampliacion]

    // ---- guide, invoice and waybill data (dm_ReportesDec_Guia.cpp) ----

    void CreaReportesGuia();
    // A new empty data set in place of the old one, registered with the three reports.
    void RecreaDatosGuia(std::unique_ptr<TDataSetInforme>& Datos, const QString& Nombre);
    void LlenaGuia(const TDatDecExtraInfo& Info);
    void LlenaFactura(const TDatDecExtraInfo& Info);
    void LlenaCartaPorte(const TDatDecExtraInfo& Info);
    // The packet's columns and rows into the lines data set (qbx::Error when unreadable); the
    // columns the layouts read are always there.
    void CargaLineasGuia(const QByteArray& Paquete);

    // ---- design entry points (dm_ReportesDec_Plantillas.cpp) ----

    void CreaReportesDiseno();
    // Opens the template designer on the report as it stands (sample data, stored layout).
    void DisenaReporte(TInforme& Reporte);

    QWidget* FOwner = nullptr;
    TdmPluvexDat& FDat;
    TdmPluvexDec& FDec;
    TdmReferencias& FRefs;
    TdmGlobales& FGlobales;
};
