#pragma once
// The "Imprimir" menus of the declarations and manifests pages: the selected document printed
// with the system's own layouts, the official printouts of a registered declaration fetched from
// the customs system, the listings of the list as it was last loaded, and the layout designers
// ("Ajustar impresión"). Each item creates what it runs (report module, designer, viewer, dialog)
// with the window as owner and frees it before it returns; nothing is kept between items.

#include "qbx_disponibilidad.h"

#include <QtCore/QString>

#include <optional>

class QObject;
class QWidget;
class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexDec;
class TdmPluvexMan;
class TdmReferencias;
struct TItemListaDec;
struct TItemListaDecVal;
struct TItemListaMan;

namespace qbx::localdb {
class ConsultaEstructurada;
}
namespace qbx::mainwindow {
class TListasPrincipales;
}

namespace qbx::ventana {

class IDialogosVentana;

// The built-in reports of one stored document (its current version).
enum class TReporteLocal { Duca, Declaracion, Boletin, ManifiestoContinuo, ManifiestoTituloPorPagina };

// The reports that open in the template designer on sample data.
enum class TReporteDiseno {
    Poliza,             // the declaration form's header
    PolizaLineas,       // its additional lines, designed as the internal (not free-zone) form
    PolizaLineasSimple, // the additional lines as plain data
    PolizaZonaLibre,    // the free-zone form's header
    DecValorCaratula,
    DecValorLineas,
    ListadoDec,
    ListadoMan,
};

// The own-layout designers of the pre-printed forms.
enum class TFormularioDiseno { Poliza, PolizaZonaLibre, DecValor };

// What the viewer asks the data service for: an official printout of the customs system.
struct TImpresoOficial {
    QString TipoReporte; // "viewPrDec", "viewPrDred", "viewPrDris"; empty for the DVA summary
    QString RTN;
    QString NroRegistro;
    QString Regimen;
    QString IdLiquidacion;
    QString IdDva;
    bool operator==(const TImpresoOficial&) const = default;
};

inline const QString kCaptionImpresoOficial = QStringLiteral("Imprimir - DUXEL");

// The printing layer and the modal windows behind the items. The program's own
// (TImpresionPrograma) opens them for real; every call returns when what it opened has closed.
class IImpresionMenus {
public:
    virtual ~IImpresionMenus() = default;
    // The report of the document: printer kind, data, preview. Failures the report does not
    // show itself are thrown.
    virtual void MuestraReporte(TReporteLocal AReporte, int AnioId, int NroId) = 0;
    // The declarations listing over that selection.
    virtual void MuestraListadoDec(const qbx::localdb::ConsultaEstructurada& AConsulta) = 0;
    virtual void DisenaReporte(TReporteDiseno AReporte) = 0;
    virtual void DisenaFormulario(TFormularioDiseno AFormulario) = 0;
    // The customs user and password (the user offered is TdmGlobales::TempIdDuxel); true on OK.
    virtual bool PideCredenciales() = 0;
    // One line of text, in capitals, of at most AMaxLen characters; none when cancelled.
    virtual std::optional<QString> PideTexto(const QString& ACaption, const QString& ALabel, int AMaxLen) = 0;
    // The clerk's password of the customs web site, from the data service behind the wait window;
    // false when that ended with an error or was cancelled.
    virtual bool ObtieneClaveWeb() = 0;
    // The printout, shown modally in the PDF viewer or, with AVisorPDF false, the document browser.
    virtual void MuestraImpresoOficial(const TImpresoOficial& AImpreso, bool AVisorPDF) = 0;
};

// The program's own: each call creates its report module, designer, dialog or viewer on the
// modules given, under Owner, and frees it before it returns.
class TImpresionPrograma : public IImpresionMenus {
public:
    TImpresionPrograma(QWidget* AOwner, TdmGlobales& AGlobales, TdmPluvexDat& ADat, TdmPluvexDec& ADec,
                       TdmPluvexMan* AMan, TdmReferencias& ARefs);
    void MuestraReporte(TReporteLocal AReporte, int AnioId, int NroId) override;
    void MuestraListadoDec(const qbx::localdb::ConsultaEstructurada& AConsulta) override;
    void DisenaReporte(TReporteDiseno AReporte) override;
    void DisenaFormulario(TFormularioDiseno AFormulario) override;
    bool PideCredenciales() override;
    std::optional<QString> PideTexto(const QString& ACaption, const QString& ALabel, int AMaxLen) override;
    bool ObtieneClaveWeb() override;
    void MuestraImpresoOficial(const TImpresoOficial& AImpreso, bool AVisorPDF) override;

private:
    TdmPluvexMan& Man() const;
    QWidget* FOwner;
    TdmGlobales& FGlobales;
    TdmPluvexDat& FDat;
    TdmPluvexDec& FDec;
    TdmPluvexMan* FMan;
    TdmReferencias& FRefs;
};

// The two menus, for the window to open.
enum class TMenuImpresion { Declaraciones, Manifiestos };

// What the menus ask of the main window.
class IVentanaMenusImpresion {
public:
    virtual ~IVentanaMenusImpresion() = default;
    // A background load runs (the activity indicator shows).
    virtual bool IndicadorActivo() const = 0;
    virtual qbx::disponibilidad::TPaginaDec PaginaDeclaraciones() const = 0;
    // Opens the menu at the mouse position.
    virtual void MuestraMenu(TMenuImpresion AMenu) = 0;
};

// Everything the menus use; each must outlive the item that runs.
struct TEntornoMenusImpresion {
    // Owner of what the items open, and the root under which the menus' items are found by name
    // when their availability is set.
    QWidget* Owner = nullptr;
    TdmGlobales* Globales = nullptr;
    TdmPluvexDec* Dec = nullptr;
    qbx::mainwindow::TListasPrincipales* Listas = nullptr;
    IDialogosVentana* Dialogos = nullptr; // the imports report
    IImpresionMenus* Impresion = nullptr;
    IVentanaMenusImpresion* Ventana = nullptr;
};

// ---- availability, as the menus open ----

// The declaration print menu for the page showing and its selected rows (either may be null).
qbx::disponibilidad::TEstadoComandos DisponibilidadImprimirDec(qbx::disponibilidad::TPaginaDec APagina,
                                                               const TItemListaDec* ADec,
                                                               const TItemListaDecVal* ADecVal);
// The manifest print menu: the "Manifiesto" submenu only with a selected manifest.
qbx::disponibilidad::TEstadoComandos DisponibilidadImprimirMan(const TItemListaMan* AMan);

class TMenusImpresion {
public:
    explicit TMenusImpresion(const TEntornoMenusImpresion& entorno);

    // The "Imprimir" buttons open their menus, unless a load runs.
    void btnImprDecClick();
    void btnImprManClick();
    // As each menu opens: its items' availability, set on the items under the owner.
    void popmenuImprimirDecPopup();
    void popmenuImprimirManPopup();

    // ---- declarations menu ----
    // "DUCA-D" and "Declaración resumida para entrega de documentos" (told apart by the sender).
    void itemImprimeDeclaracionClick(QObject* Sender);
    void Resumidaparainspeccinsanitaria1Click();
    void DUCADQORVA1Click();
    void DeclaracionLocal1Click();
    void ImprimirDecValorResumida1Click();
    void itemImprimeBoletinClick();
    void ListadodeOperaciones1Click();
    void ReportedeImportaciones1Click();
    // "Interno" of the declaration form (Interno) and of the free-zone form (Basico3).
    void InternoClick(QObject* Sender);
    void DUA2Click();
    void Lineas1Click();
    void AdicionalDatos1Click();
    void Avanzado3Click();
    void Basico2Click();
    void Caratula1Click();
    void Lineas2Click();
    void Listadodedeclaraciones1Click();
    // "Leer Codigo de Barra" has no effect.
    void LeerCodigodeBarra1Click() {}

    // ---- manifests menu ----
    void Normal1Click();
    void Untituloporpagina1Click();
    void Listadodemanifiestos1Click();

private:
    // Runs one print step; what it throws is shown in an "ERROR" box.
    template <typename F> void Protegido(F&& paso);
    void ImpresoOficialDeclaracion(const QString& ATipoReporte, bool ARtnImportador);
    void ReporteDeclaracion(TReporteLocal AReporte);
    void ReporteManifiesto(TReporteLocal AReporte);
    void MuestraImpreso(const TImpresoOficial& AImpreso);

    TEntornoMenusImpresion e;
};

} // namespace qbx::ventana
