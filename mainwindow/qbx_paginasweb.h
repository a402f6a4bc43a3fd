#pragma once
// The main window's web page: a pager of browser tabs where the clerk works on the customs
// authority's sites and on his page of the maker's site, with its toolbar, the new-page menu, the
// pop-up rule per page, and the filling of the customs login form.

#include "TabSheetEx.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>

class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
class TdmGlobales;

namespace qbx::ventana {

// The pages the web page opens; which of them turn a page's pop-up into a tab.
enum class TPaginaWeb { QBXWeb, DUXEL, DUXELWeb, PECH, Usuario };

// A pop-up of the page becomes a new tab (otherwise nothing opens): the first tab of the maker's
// page, the customs declaration system, and the clerk's own pages opened at the first show.
bool AbreVentanasNuevas(TPaginaWeb Pagina, bool PrimeraPestana);

// The addresses, from the installation's settings. A setting holds a host name, taken over HTTPS,
// or a base address with its scheme (and port). Empty when the setting is empty.
QUrl DireccionBase(const QString& Ajuste);
QString DireccionQBXWeb(const QString& SitioFabricante, int UserIdQorvix);
QString DireccionAduana(const QString& HostAduana, TPaginaWeb Pagina);

// The login form is filled only on a page of the customs web address itself: same scheme, host and
// port; anything else would receive the clerk's password.
bool EsPaginaDeAduana(const QUrl& Pagina, const QString& HostAduana);

// The one-line script that sets the value of the first element with that name; the value is
// written as a JavaScript string literal.
QString ScriptAsignaCampo(const QString& Nombre, const QString& Valor);
QString LiteralJavaScript(const QString& Texto);

// The customs web password through the wait window (pseudo key 2000/0); false when it failed or the
// clerk cancelled.
bool PideClaveWebDuxel(QWidget* Owner);

// "Nueva Apariencia": the clerk keeps the style just chosen, or goes back to the plain one.
void ConfirmaNuevaApariencia(TdmGlobales& g, QWidget* Owner);

class TPaginasWeb : public QObject {
    Q_OBJECT
public:
    struct TDirecciones {
        QString SitioFabricante; // the maker's web site
        QString HostAduana;      // the customs authority's web host
    };
    // Asks for the customs web password (the wait window with its pseudo key); false when it failed
    // or was cancelled. The password is then in TdmGlobales::PassDuxelWeb.
    using TPideClaveWeb = std::function<bool(QWidget* Owner)>;
    using TAbreExterno = std::function<bool(const QUrl&)>;

    TPaginasWeb(QWidget* Owner, TdmGlobales& g, TDirecciones Direcciones, TPideClaveWeb PideClave,
                TAbreExterno AbreExterno);
    ~TPaginasWeb() override;

    QTabWidget* WebPageControl = nullptr;
    QToolBar* BarraNavegador = nullptr; // goes on the toolbar page "Navegador Web"
    QToolButton* btnNuevaWB = nullptr;
    QToolButton* btnAtrasWB = nullptr;
    QToolButton* btnAvanzarWB = nullptr;
    QToolButton* btnRefreshWB = nullptr;
    QToolButton* btnStopWB = nullptr;
    QToolButton* btnClaveWB = nullptr;
    QMenu* popmenuNuevaPaginaWB = nullptr;

    // Opens the maker's page and the clerk's own pages, once per run.
    void CargaNavegador();
    TTabSheetEx* BuscaTabNavegador(const QString& ATabName) const;
    TTabSheetEx* FTabSheetExDUXEL() const { return FPrimera; }
    TTabSheetEx* FTabSheetEx() const { return FActual; }

    void popmenuNuevaPaginaWBPopup();
    void DUXEL1Click();
    void DUXELWEB1Click();
    void PECH1Click();
    void QBXWEB1Click();
    void QBXWEBNavegadorexterno1Click();
    void WebPopUpClick(const QString& Direccion);
    void WebPageControlChange();
    void btnAtrasWBClick();
    void btnAvanzarWBClick();
    void btnRefreshWBClick();
    void btnStopWBClick();
    void btnClaveWBClick();
    // The main window's stop button follows the current tab.
    void HabilitaBotonDetener();

private:
    TTabSheetEx* AbrePestana(const QString& Direccion, bool Cerrable, bool NuevasVentanas);
    void DaManejadorNuevaVentana(TTabSheetEx* Pestana);

    QWidget* FOwner;
    TdmGlobales& g;
    TDirecciones FDirecciones;
    TPideClaveWeb FPideClave;
    TAbreExterno FAbreExterno;
    QPointer<TTabSheetEx> FPrimera;
    QPointer<TTabSheetEx> FActual;
};

} // namespace qbx::ventana
