#pragma once
// The declarations page's commands beside register, validate and channel: the rectification menu,
// the association menu of a registered declaration (value declarations, a transport title,
// documents, document images) and the image load of a registered manifest, the free-zone
// declaration built from a customs answer ("Crear DUA ZIVE"), the manual registration of a
// declaration registered outside the program, the options, about and "Modulos" entries, the FAUCA
// layout designer and two print entries of the manifest and transit menus.

#include "qbx_editores.h"
#include "qbx_listas.h"

#include <QtCore/QString>

#include <memory>

class IAlmacenClientes;
class IReplicaTablas;
class QAction;
class QObject;
class QWidget;
class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexDec;
class TdmPluvexMan;
class TdmReferencias;

namespace qbx::localdb {
class ConsultaEstructurada;
}

namespace qbx::ventana {

class IDialogosVentana;

// The pop-up menus these commands open at the mouse position.
enum class TMenuAsociacion { Rectificar, Asociar, Modulos };

// What the commands ask of the main window.
class IVentanaAsociacion {
public:
    virtual ~IVentanaAsociacion() = default;
    // A background load runs (the activity indicator shows): the rectification menu stays shut.
    virtual bool IndicadorActivo() const = 0;
    virtual void AbreMenu(TMenuAsociacion menu) = 0;
    // The declarations' notes memo shows the text.
    virtual void MuestraNotasDec(const QString& texto) = 0;
    // The toolbar page showing (declarations 0, manifests 1, customs pages 2).
    virtual int PaginaHerramientas() const = 0;
    // Ends this copy of the program and starts a fresh one.
    virtual void ReiniciaPrograma() = 0;
};

// The printing layer's three entries these commands reach. Each may throw; the caller shows the
// text.
class IReportesAsociacion {
public:
    virtual ~IReportesAsociacion() = default;
    virtual void DisenaFAUCA(QWidget* owner) = 0;
    virtual void ReporteDTI(QWidget* owner, int AnioId, int NroId) = 0;
    // The printer options, then the manifest listing over the list's last statement.
    virtual void ListadoManifiestos(QWidget* owner, const qbx::localdb::ConsultaEstructurada& consulta) = 0;
};

// Everything the commands use; each must outlive the command that is running.
struct TEntornoAsociacion {
    QWidget* Owner = nullptr;
    TdmGlobales* Globales = nullptr;
    TdmPluvexDat* Dat = nullptr;
    TdmPluvexDec* Dec = nullptr;
    TdmPluvexMan* Man = nullptr;
    TdmReferencias* Refs = nullptr;
    qbx::mainwindow::TListasPrincipales* Listas = nullptr;
    TEditores Editores;
    IDialogosVentana* Dialogos = nullptr; // options, about box, client firms' windows
    IVentanaAsociacion* Ventana = nullptr;
    // The broker's clients and the table download of the free-zone dialog's tax-id search; without
    // them "Crear DUA ZIVE" opens nothing.
    IAlmacenClientes* Clientes = nullptr;
    IReplicaTablas* Replica = nullptr;
    // None: the printing layer itself (TReportesAsociacion).
    IReportesAsociacion* Reportes = nullptr;
};

// The printing layer as the commands reach it: each entry makes its report module and frees it.
class TReportesAsociacion : public IReportesAsociacion {
public:
    explicit TReportesAsociacion(const TEntornoAsociacion& entorno);
    void DisenaFAUCA(QWidget* owner) override;
    void ReporteDTI(QWidget* owner, int AnioId, int NroId) override;
    void ListadoManifiestos(QWidget* owner, const qbx::localdb::ConsultaEstructurada& consulta) override;

private:
    TEntornoAsociacion e;
};

class TComandosAsociacion {
public:
    explicit TComandosAsociacion(const TEntornoAsociacion& entorno);

    // ---- rectification menu ----
    void btnAsoDocDecClick();
    // Sender: RectificaDeclaracion1 or AsociaDocumentos1 (the latter does nothing).
    void RectificaDeclaracion1Click(QObject* Sender);
    void RectificacindeMediosdeTransporte1Click();

    // ---- association menu of a registered declaration ----
    void MuestraMenuAsociar();
    void AsociarDVAs1Click();
    void AsociarDocumentos1Click();
    void AsociarDeclaracinconTtulodeTransporte1Click();
    void AsociarImagenes1Click();
    // The manifest twin of the image load.
    void MenuItem46Click();

    void CrearDUAZive1Click();
    // The manual registration ("Actualizar estatus manualmente").
    void MenuItem2Click();

    // ---- options, about, modules ----
    // Sender: none at the window's first show (the style cannot be applied from the dialog then).
    void btnOpcionesDecClick(QObject* Sender);
    void btnInfoDecClick();
    void btnModulosDecClick();
    // Shows the two client-firm entries for an account the installation names; otherwise leaves
    // them as they are.
    void popModulosDec2Popup(QAction* Importaciones, QAction* Exportaciones);
    void Importaciones1Click();
    void Exportaciones1Click();

    // ---- printing ----
    void FAUCA1Click();
    void MenuItem40Click();
    void MenuItem42Click();

private:
    // The selected declaration's row when exactly one is selected.
    TItemListaDec* UnicaDeclaracion() const;
    IReportesAsociacion& Reportes();

    TEntornoAsociacion e;
    std::unique_ptr<TReportesAsociacion> FReportesPropios;
};

} // namespace qbx::ventana
