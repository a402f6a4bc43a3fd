#pragma once
// TdmReportesMan: the report module of the manifests. A caller creates one, calls one entry point
// and drops it. It prints a stored cargo manifest with its transport titles, their lines and
// containers (one title per page, or the titles one after another), and the listing of the
// manifest list. Its data sets are filled from the document database by copying every column by
// name; the descriptions beside the codes are display fields, looked up in the catalog when the
// report reads them, each code once per print.

#include "qbx_cachedescripciones.h"
#include "qbx_informe.h"
#include "qbx_informe_datos.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TQBXQuery;
class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexMan;
class TdmReferencias;
struct TRegistroMan;

namespace qbx::localdb {
class ConsultaEstructurada;
}

class TdmReportesMan : public QObject {
    Q_OBJECT
public:
    using TInforme = qbx::informes::TInforme;
    using TDataSetInforme = qbx::informes::TDataSetInforme;

    // Every data set empty, every built-in definition in place.
    TdmReportesMan(QWidget* AOwner, TdmPluvexDat& ADat, TdmPluvexMan& AMan, TdmReferencias& ARefs,
                   TdmGlobales& AGlobales);
    ~TdmReportesMan() override;

    // ---- entry points ----

    // The current version "0" of the manifest previewed in Reporte (frxReportMan or frxReportMan2).
    // Any failure is shown in an "ERROR" box; the transaction is ended in every case.
    void ShowReporteManifiesto(int AnioId, int NroId, TInforme& Reporte);
    // The printer options of the listing (dot-matrix, template); false when not accepted. After OK
    // frxListadoMan prints as chosen. A template that cannot be used throws ErrorInforme.
    bool PideOpcionesListadoMan();
    // The manifest list's last selection, run again as it was (its statement and its values), into
    // the listing, then previewed. Errors reach the caller, which owns the transaction.
    void ShowReporteListadoMan(const qbx::localdb::ConsultaEstructurada& Consulta);
    // frxReportMan with whatever the data sets hold.
    void ShowReportDatMan();

    // The transit declaration prints nothing in this system: each returns at once.
    void ShowReporteDTI(int AnioId, int NroId, bool ShowTipoPrinter, bool LeeCamposDiseno);
    void ShowReporteDTI2(int AnioId, int NroId, bool ShowTipoPrinter, bool LeeCamposDiseno);
    void ExportaPDFReporteDTI(int AnioId, int NroId, const QString& FileName);
    void DesignReporteDTI();
    void ExportaPDFReporteManifiesto(int AnioId, int NroId, const QString& FileName);

    // ---- the manifest data ----

    // Appends the rows of version "0" (header, titles, lines, containers); the caller owns the
    // transaction. qbx::Error naming the field when a value does not fit its field.
    void CargaDatosManifiesto(int AnioId, int NroId);
    // "TITULOREPORTE" (the manifest type's description in capitals) and "NROREGISTRO" (the
    // customs manifest id of the registration, empty without one), from the header row.
    void AsignaVariablesManifiesto(TInforme& Reporte, const std::optional<TRegistroMan>& Registro);
    // Lookups that reached the catalog since the module was made: a code is looked up once.
    int ConsultasCatalogo() const { return FDescripciones.Consultas(); }

    // ---- layout operations (over any of the module's reports) ----

    // X carries the text object's Top and Y its Left; Inicial when there is no such object.
    QPoint GetPosicionCamposReporte(TInforme& Reporte, const QString& CampoReport, QPoint Inicial = {}) const;
    // Top := X, Left := Y; the text object, or none.
    qbx::informes::TObjetoInforme* SetPosicionCamposReporte(TInforme& Reporte, const QString& CampoReport, int X,
                                                            int Y);
    // A name holding "Master" is a master data band, any other a detail data band.
    void SetBandHeight(TInforme& Reporte, const QString& NombreBanda, int NewHeight);
    // "Master": master data band; "Detail": detail data band; else a footer band. 0 when absent.
    int GetBandHeight(TInforme& Reporte, const QString& NombreBanda) const;
    // Font of page "Page1": name and size, bold when FontBold > 0 (0 leaves the style).
    void SetReportPageFont(TInforme& Reporte, const QString& FontName, int FontSize, int FontBold);
    std::optional<qbx::informes::TFuente> GetReportPageFont(TInforme& Reporte) const;

    // The reports, by their component names.
    std::unique_ptr<TInforme> frxReportMan;  // one title per page
    std::unique_ptr<TInforme> frxReportMan2; // titles one after another
    std::unique_ptr<TInforme> frxListadoMan;

    // The data sets (the reports see them under the names in brackets).
    std::unique_ptr<TDataSetInforme> cdsDatMan;     // [frxReportMan]
    std::unique_ptr<TDataSetInforme> cdsDatManT;    // [frxReportManT]
    std::unique_ptr<TDataSetInforme> cdsDatManL;    // [frxReportManL]
    std::unique_ptr<TDataSetInforme> cdsDatManC;    // [frxReportManC]
    std::unique_ptr<TDataSetInforme> cdsListadoMan; // [Manifiestos]

private:
    void CreaDatos();
    void RegistraFormatos(TInforme& Reporte) const;
    // A catalog description kept per kind and code for the module's life (one print).
    QString Descripcion(const char* tipo, const QString& codigo, const std::function<QString()>& busca) const;
    QString NomConsignatario2(const QString& valor) const;

    QWidget* FOwner = nullptr;
    TdmPluvexDat& FDat;
    TdmPluvexMan& FMan;
    TdmReferencias& FRefs;
    TdmGlobales& FGlobales;
    mutable qbx::impresion::TCacheDescripciones FDescripciones;
};
