#pragma once
// What the main window asks of the customs system and of the code tables: the official printouts of
// a registered declaration (declaration, DVA association, payment bulletin, release authorisation,
// cargo movement request, DTNA), fetching a declaration or a manifest stored at the customs system,
// the formal presentation of a registered manifest, and the entries that download, replace or
// maintain the reference code tables.

#include "qbx_disponibilidad.h"
#include "qbx_editores.h"
#include "qbx_listas.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class IAjustesReferencias;
class IAlmacenClientes;
class IReplicaTablas;
class QWidget;
class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexDec;
class TdmPluvexMan;
class TdmReferencias;
struct TDatDec;

namespace qbx::aranceles {
class IServicioArancel;
}

namespace qbx::ventana {

// One official printout as the PDF viewer and the document browser ask the data service for it.
struct TImpresoDuxel {
    QString TipoReporte;
    QString NroRegistro;
    QString RTN;
    QString Regimen;
    QString IdLiquidacion;
    QString AsocDVArtnImportador;
    QString Placa;
    QString Contenedor;
    bool operator==(const TImpresoDuxel&) const = default;
};

// The main toolbar's page.
enum class TPaginaHerramientas { Declaraciones, Manifiestos, Otra };

// What the commands ask of the main window.
class IVentanaConsultas {
public:
    virtual ~IVentanaConsultas() = default;
    // A background load runs: the commands do nothing meanwhile.
    virtual bool IndicadorActivo() const = 0;
    virtual TPaginaHerramientas PaginaHerramientas() const = 0;
    virtual qbx::disponibilidad::TPaginaDec PaginaDeclaraciones() const = 0;
};

// The chooser of the DTNA answers this for "TODOS".
inline constexpr int kTodosLosMedios = 9999;

// The small modal steps of the printouts; the program's own opens the real dialogs, a test scripts
// them.
class IDialogosConsultas {
public:
    virtual ~IDialogosConsultas() = default;
    // The customs user and password before a printout; true on OK.
    virtual bool PideClaveDuxel(QWidget* owner) = 0;
    // The containers of a release authorisation by item (may be empty); none when cancelled.
    virtual std::optional<QString> PideContenedores(QWidget* owner) = 0;
    // The transport means of a DTNA: its index, or kTodosLosMedios; none when cancelled.
    virtual std::optional<int> EligeMedioTransporte(QWidget* owner, const TDatDec& ADatDec) = 0;
    // Shows the printout until the clerk closes it.
    virtual void MuestraVisorPDF(QWidget* owner, const TImpresoDuxel& impreso) = 0;
    virtual void MuestraNavegador(QWidget* owner, const TImpresoDuxel& impreso) = 0;
};

class TDialogosConsultas : public IDialogosConsultas {
public:
    bool PideClaveDuxel(QWidget* owner) override;
    std::optional<QString> PideContenedores(QWidget* owner) override;
    std::optional<int> EligeMedioTransporte(QWidget* owner, const TDatDec& ADatDec) override;
    void MuestraVisorPDF(QWidget* owner, const TImpresoDuxel& impreso) override;
    void MuestraNavegador(QWidget* owner, const TImpresoDuxel& impreso) override;
};

// The catalog module as the program holds it. The declaration and manifest stores keep references
// to it, so a code download makes it again in place instead of freeing it.
class ICatalogoPrograma {
public:
    virtual ~ICatalogoPrograma() = default;
    // Closes the catalog, drops its cached lists and opens it again with its upgrade.
    virtual void RecreaCatalogo() = 0;
    // The settings the catalog reads (the reference package download replaces its file).
    virtual IAjustesReferencias& AjustesCatalogo() = 0;
};

// Everything the commands use; each must outlive the command that is running. The commands that
// need one that is missing do nothing.
struct TEntornoConsultas {
    QWidget* Owner = nullptr;
    TdmGlobales* Globales = nullptr;
    TdmPluvexDat* Dat = nullptr;
    TdmPluvexDec* Dec = nullptr;
    TdmPluvexMan* Man = nullptr;
    TdmReferencias* Refs = nullptr;
    qbx::mainwindow::TListasPrincipales* Listas = nullptr;
    TEditores Editores;
    IVentanaConsultas* Ventana = nullptr;
    IDialogosConsultas* Dialogos = nullptr;
    ICatalogoPrograma* Catalogo = nullptr;
    IReplicaTablas* Replica = nullptr;
    qbx::aranceles::IServicioArancel* Arancel = nullptr;
    IAlmacenClientes* Clientes = nullptr;
};

// Which entries of the "Buscar" menu are enabled.
struct TEstadoBuscar {
    bool BuscarenDUXEL = false;
    bool CrearDUAZive = false;
};

class TConsultas {
public:
    explicit TConsultas(const TEntornoConsultas& entorno);

    // ---- printouts of the selected declaration ----
    void DeclaracinDUXEL1Click();
    void AsociacnDEVAS1Click();
    void BoletndepagoDUXEL1Click();
    void AutorizacinLevante1Click();
    void SolicituddeMovilizacindeCarga1Click();
    // One printout after another, one per chosen transport means, until the clerk cancels.
    void DTNADUXEL1Click();

    // ---- the customs system's documents ----
    // By the toolbar page: a declaration (DUCA sub-page) or a manifest.
    void BuscarenDUXEL1Click();
    TEstadoBuscar popConsDUXELPopup() const;
    // The formal presentation of the selected manifest.
    void DUXEL2Click();

    // ---- reference tables ----
    // The code download of the side menu.
    void btnActRefDecClick();
    void ReplicarDUXEL1Click();
    void ReplicardeQORVA1Click();
    void MantenimientoManual1Click();
    void ConsultarNomenclador1Click();
    void Clientes1Click();

    // Lines each ended by CR LF, as UTF-8 in Base64 broken into lines of 76 characters by CR LF.
    static QString CodificaLineas(const QStringList& lineas);
    // The fields of a printout kind from a declaration read in full; AParaNavegador: the browser's
    // (they differ only for the DVA association).
    static TImpresoDuxel CamposImpreso(const QString& ATipo, const TDatDec& ADatDec, bool AParaNavegador);

private:
    bool Ocupado() const;
    // The login, the read of the selected declaration and the viewer; AContenedor for the release.
    void ImprimeDeclaracion(const QString& ATipo, const QString& AContenedor = QString());
    void Muestra(const TImpresoDuxel& pdf, const TImpresoDuxel& navegador);
    void BuscaDeclaracionDuxel();
    void BuscaManifiestoDuxel();
    void DescargaCodigos(bool AAvisaSinDatos);

    TEntornoConsultas e;
};

} // namespace qbx::ventana
