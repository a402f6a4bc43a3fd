/*
 * Builds the browser tabs, their toolbar and the new-page menu, and forms the addresses and
 * scripts they use. Free functions turn settings into URLs and text into JavaScript; TPaginasWeb
 * passes the results to AbrePestana, through which its tabs are opened. CargaNavegador opens the
 * initial tabs once, and the menu adds closable ones later. FActual follows the current tab
 * through WebPageControlChange, and the toolbar handlers act on it, doing nothing when it is null.
 * The password button runs the password request first, then checks the page's origin, and only
 * then fills in the fields.
 */
#include "qbx_paginasweb.h"

#include "TabSheetEx.h"
#include "dm_Globales.h"
#include "frm_ProcesaWS.h"
#include "qbx_mensajes.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtWebEngineCore/QWebEngineNewWindowRequest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace qbx::ventana {

namespace {

const QString kQBXWeb = QStringLiteral("QBX WEB");
const QString kQBXWebExterno = QStringLiteral("QBX WEB(Externo)");
const QString kDUXEL = QStringLiteral("DUXEL");
const QString kDUXELWeb = QStringLiteral("DUXEL WEB");
const QString kPECH = QStringLiteral("PECH");

QToolButton* boton(QToolBar* barra, const QString& nombre, const QString& texto, const QString& pista) {
    auto* b = new QToolButton(barra);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setToolTip(pista);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->addWidget(b);
    return b;
}

} // namespace

// Decides whether a tab turns pop-ups into tabs. For the QBX and user pages it depends on where
// they were opened: CargaNavegador passes true and gets the handler, while the menu passes false
// and does not. DUXEL gets it either way, DUXELWeb and PECH never. The return after the switch
// covers values outside the enumerators.
bool AbreVentanasNuevas(TPaginaWeb Pagina, bool PrimeraPestana) {
    switch (Pagina) {
    case TPaginaWeb::QBXWeb:
    case TPaginaWeb::Usuario:
        return PrimeraPestana;
    case TPaginaWeb::DUXEL:
        return true;
    case TPaginaWeb::DUXELWeb:
    case TPaginaWeb::PECH:
        return false;
    }
    return false;
}

// Reduces a setting to scheme, host and port, so callers can put their own path on it. A setting
// without "://" is taken as https: " servidor:8443/app?x=1 " becomes https on host servidor, port
// 8443, with path and query dropped. Blank text, an invalid URL or one without a host gives an
// empty QUrl, which callers test with isEmpty.
QUrl DireccionBase(const QString& Ajuste) {
    const QString ajuste = Ajuste.trimmed();
    if (ajuste.isEmpty())
        return {};
    QUrl url = ajuste.contains(QStringLiteral("://")) ? QUrl(ajuste) : QUrl(QStringLiteral("https://") + ajuste);
    url.setPath(QString());
    url.setQuery(QString());
    url.setFragment(QString());
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

// User 7 gives the query "tipoUsr=1&usrQORVAId=7". An unusable site setting gives an empty string.
QString DireccionQBXWeb(const QString& SitioFabricante, int UserIdQorvix) {
    QUrl url = DireccionBase(SitioFabricante);
    if (url.isEmpty())
        return {};
    url.setPath(QStringLiteral("/QBXWEB.html"));
    url.setQuery(QStringLiteral("tipoUsr=1&usrQORVAId=") + QString::number(UserIdQorvix));
    return url.toString();
}

QString DireccionAduana(const QString& HostAduana, TPaginaWeb Pagina) {
    QUrl url = DireccionBase(HostAduana);
    if (url.isEmpty())
        return {};
    switch (Pagina) {
    case TPaginaWeb::DUXEL:
        url.setPath(QStringLiteral("/duxel"));
        break;
    case TPaginaWeb::DUXELWeb:
        url.setPath(QStringLiteral("/DuxelWeb"));
        break;
    case TPaginaWeb::PECH:
        url.setPath(QStringLiteral("/Pech"));
        break;
    // Pages that do not live on the customs host have no address here, so they get an empty
    // string.
    default:
        return {};
    }
    return url.toString();
}

// Compares scheme, host and port, not the path, so any page of the customs host matches. The host
// must be equal as a whole: a subdomain does not match. An empty or unusable setting matches
// nothing.
bool EsPaginaDeAduana(const QUrl& Pagina, const QString& HostAduana) {
    const QUrl base = DireccionBase(HostAduana);
    if (base.isEmpty() || !Pagina.isValid())
        return false;
    const auto puerto = [](const QUrl& u) {
        // Fills in the default port so that https without a port equals https with 443. The 80
        // applies to every other scheme, but the schemes must already be equal for the result to
        // count.
        return u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return Pagina.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0 &&
           Pagina.host().compare(base.host(), Qt::CaseInsensitive) == 0 && puerto(Pagina) == puerto(base);
}

// Returns the text as a double-quoted JavaScript literal, quotes included, so callers must not add
// their own. A backslash or quote in the text gets a backslash in front, so it cannot end the
// literal early: a"b becomes "a\"b".
QString LiteralJavaScript(const QString& Texto) {
    QString r;
    r.reserve(Texto.size() + 2);
    r += QLatin1Char('"');
    for (const QChar c : Texto) {
        switch (c.unicode()) {
        case '"':
            r += QStringLiteral("\\\"");
            break;
        case '\'':
            r += QStringLiteral("\\'");
            break;
        case '\\':
            r += QStringLiteral("\\\\");
            break;
        case '\n':
            r += QStringLiteral("\\n");
            break;
        case '\r':
            r += QStringLiteral("\\r");
            break;
        // The Unicode line and paragraph separators are escaped because older JavaScript engines
        // treat them as line ends, which would break the literal.
        case 0x2028:
        case 0x2029:
            r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            break;
        default:
            if (c.unicode() < 0x20)
                r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                r += c;
        }
    }
    r += QLatin1Char('"');
    return r;
}

// Sets the first element with that name and does nothing when the page has none, so it can be run
// for fields that may be absent. The function wrapper keeps e out of the page's global variables.
// Both values go through one two-argument arg call, so a "%2" inside the name is not mistaken for
// a placeholder.
QString ScriptAsignaCampo(const QString& Nombre, const QString& Valor) {
    return QStringLiteral("(function(){var e=document.getElementsByName(%1)[0];if(e)e.value=%2;})();")
        .arg(LiteralJavaScript(Nombre), LiteralJavaScript(Valor));
}

// Blocks in a modal dialog until the request ends; true means it finished with neither an error
// nor a cancellation. The dialog runs its own event loop, so other window events are handled
// meanwhile.
bool PideClaveWebDuxel(QWidget* Owner) {
    TfrmProcesaWS espera(Owner, TSolicitudWS::ClaveWebDuxel(2000, 0));
    espera.exec();
    return !espera.Error() && !espera.Cancelado();
}

void ConfirmaNuevaApariencia(TdmGlobales& g, QWidget* Owner) {
    const QString titulo = QStringLiteral("Nueva Apariencia");
    if (!qbx::Confirma(QStringLiteral("Desea conservar la nueva apariencia(") + g.AparienciaVcl() +
                           QStringLiteral(")?"),
                       titulo, Owner)) {
        // Refusing the new appearance goes back through SetWindowsTheme. Accepting changes nothing
        // here; the message only tells the user where to make the choice permanent.
        g.SetWindowsTheme();
        return;
    }
    qbx::MuestraInformacion(QStringLiteral("Si desea conservar permanente la nueva apariencia, debe seleccionar "
                                           "apariencia ") +
                                g.AparienciaVcl() + QStringLiteral(" en la ventana de opciones."),
                            titulo, Owner);
}

TPaginasWeb::TPaginasWeb(QWidget* Owner, TdmGlobales& AGlobales, TDirecciones Direcciones, TPideClaveWeb PideClave,
                         TAbreExterno AbreExterno)
    : QObject(Owner), FOwner(Owner), g(AGlobales), FDirecciones(std::move(Direcciones)),
      FPideClave(std::move(PideClave)), FAbreExterno(std::move(AbreExterno)) {
    // The tab control, toolbar and menu are children of Owner, not of this object, so Owner
    // deletes them.
    WebPageControl = new QTabWidget(Owner);
    WebPageControl->setObjectName(QStringLiteral("WebPageControl"));
    WebPageControl->setDocumentMode(true);
    WebPageControl->setMovable(true);

    BarraNavegador = new QToolBar(Owner);
    BarraNavegador->setObjectName(QStringLiteral("BarraNavegador"));
    btnNuevaWB = boton(BarraNavegador, QStringLiteral("btnNuevaWB"), QStringLiteral("Nueva página"),
                       QStringLiteral("Abrir una página nueva"));
    btnAtrasWB = boton(BarraNavegador, QStringLiteral("btnAtrasWB"), QStringLiteral("Atrás"), QStringLiteral("Atrás"));
    btnAvanzarWB =
        boton(BarraNavegador, QStringLiteral("btnAvanzarWB"), QStringLiteral("Adelante"), QStringLiteral("Adelante"));
    btnRefreshWB = boton(BarraNavegador, QStringLiteral("btnRefreshWB"), QStringLiteral("Actualizar"),
                         QStringLiteral("Actualizar la página"));
    btnStopWB = boton(BarraNavegador, QStringLiteral("btnStopWB"), QStringLiteral("Detener"),
                      QStringLiteral("Detener la carga"));
    btnClaveWB = boton(BarraNavegador, QStringLiteral("btnClaveWB"), QStringLiteral("Clave"),
                       QStringLiteral("Llenar usuario y clave de la aduana"));
    // There is no tab yet, so there is nothing to stop; HabilitaBotonDetener takes over from here.
    btnStopWB->setEnabled(false);

    popmenuNuevaPaginaWB = new QMenu(Owner);
    popmenuNuevaPaginaWB->setObjectName(QStringLiteral("popmenuNuevaPaginaWB"));
    popmenuNuevaPaginaWB->setToolTipsVisible(true);
    // The menu is refilled each time it is about to show, so it reflects the user's addresses at
    // that moment.
    connect(popmenuNuevaPaginaWB, &QMenu::aboutToShow, this, &TPaginasWeb::popmenuNuevaPaginaWBPopup);

    connect(btnNuevaWB, &QToolButton::clicked, this, [this] { popmenuNuevaPaginaWB->popup(QCursor::pos()); });
    connect(btnAtrasWB, &QToolButton::clicked, this, &TPaginasWeb::btnAtrasWBClick);
    connect(btnAvanzarWB, &QToolButton::clicked, this, &TPaginasWeb::btnAvanzarWBClick);
    connect(btnRefreshWB, &QToolButton::clicked, this, &TPaginasWeb::btnRefreshWBClick);
    connect(btnStopWB, &QToolButton::clicked, this, &TPaginasWeb::btnStopWBClick);
    connect(btnClaveWB, &QToolButton::clicked, this, &TPaginasWeb::btnClaveWBClick);
    connect(WebPageControl, &QTabWidget::currentChanged, this, &TPaginasWeb::WebPageControlChange);
}

TPaginasWeb::~TPaginasWeb() = default;

TTabSheetEx* TPaginasWeb::AbrePestana(const QString& Direccion, bool Cerrable, bool NuevasVentanas) {
    TTabSheetEx* pestana = CreateNewTabBrowser(WebPageControl, Direccion, Cerrable);
    if (pestana && NuevasVentanas)
        DaManejadorNuevaVentana(pestana);
    // Called directly as well, since currentChanged is not emitted when the new tab leaves the
    // current index as it was. FActual and the stop button are thus up to date on return.
    WebPageControlChange();
    return pestana;
}

void TPaginasWeb::DaManejadorNuevaVentana(TTabSheetEx* Pestana) {
    // A pop-up opens as a closable tab of its own, which turns its pop-ups into tabs too; the
    // request counts as handled, so no separate window appears.
    connect(Pestana, &TTabSheetEx::nuevaVentanaSolicitada, this, [this](QWebEngineNewWindowRequest& Solicitud) {
        AbrePestana(Solicitud.requestedUrl().toString(), true, true);
    });
}

void TPaginasWeb::CargaNavegador() {
    // FPrimera marks the initial load as done, so repeated calls add no duplicate tabs. It is set
    // before the loop below, whose processEvents can let a click on refresh arrive in the middle
    // of loading.
    if (FPrimera)
        return;
    FPrimera = AbrePestana(DireccionQBXWeb(FDirecciones.SitioFabricante, g.UserIdQorvix), false,
                           AbreVentanasNuevas(TPaginaWeb::QBXWeb, true));
    for (const QString& direccion : g.UserUrls) {
        AbrePestana(direccion, false, AbreVentanasNuevas(TPaginaWeb::Usuario, true));
        QCoreApplication::processEvents();
    }
}

// Returns the first tab with exactly this caption, in the current tab order, which the user can
// change by dragging. Widgets that are not TTabSheetEx are skipped; no match gives null.
TTabSheetEx* TPaginasWeb::BuscaTabNavegador(const QString& ATabName) const {
    for (int i = 0; i < WebPageControl->count(); ++i) {
        auto* pestana = qobject_cast<TTabSheetEx*>(WebPageControl->widget(i));
        if (pestana && pestana->Caption() == ATabName)
            return pestana;
    }
    return nullptr;
}

void TPaginasWeb::popmenuNuevaPaginaWBPopup() {
    QMenu* m = popmenuNuevaPaginaWB;
    // Clearing first removes the entries of the previous opening, which would otherwise pile up.
    m->clear();
    m->addAction(kDUXEL, this, &TPaginasWeb::DUXEL1Click);
    m->addAction(kDUXELWeb, this, &TPaginasWeb::DUXELWEB1Click);
    m->addAction(kPECH, this, &TPaginasWeb::PECH1Click);
    m->addAction(kQBXWeb, this, &TPaginasWeb::QBXWEB1Click);
    m->addSeparator();
    m->addAction(kQBXWebExterno, this, &TPaginasWeb::QBXWEBNavegadorexterno1Click);
    m->addSeparator();
    for (const QString& direccion : g.UserUrls) {
        QAction* a = m->addAction(direccion);
        a->setToolTip(direccion);
        // The lambda holds its own copy of the address, because the loop variable is gone by the
        // time the entry is clicked.
        connect(a, &QAction::triggered, this, [this, direccion] { WebPopUpClick(direccion); });
    }
}

void TPaginasWeb::DUXEL1Click() {
    AbrePestana(DireccionAduana(FDirecciones.HostAduana, TPaginaWeb::DUXEL), true,
                AbreVentanasNuevas(TPaginaWeb::DUXEL, false));
}

void TPaginasWeb::DUXELWEB1Click() {
    AbrePestana(DireccionAduana(FDirecciones.HostAduana, TPaginaWeb::DUXELWeb), true,
                AbreVentanasNuevas(TPaginaWeb::DUXELWeb, false));
}

void TPaginasWeb::PECH1Click() {
    AbrePestana(DireccionAduana(FDirecciones.HostAduana, TPaginaWeb::PECH), true,
                AbreVentanasNuevas(TPaginaWeb::PECH, false));
}

void TPaginasWeb::QBXWEB1Click() {
    AbrePestana(DireccionQBXWeb(FDirecciones.SitioFabricante, g.UserIdQorvix), true,
                AbreVentanasNuevas(TPaginaWeb::QBXWeb, false));
}

void TPaginasWeb::QBXWEBNavegadorexterno1Click() {
    const QString direccion = DireccionQBXWeb(FDirecciones.SitioFabricante, g.UserIdQorvix);
    // Without a usable site address, or without a callback to open it, the entry does nothing.
    if (!direccion.isEmpty() && FAbreExterno)
        FAbreExterno(QUrl(direccion));
}

void TPaginasWeb::WebPopUpClick(const QString& Direccion) {
    AbrePestana(Direccion, true, AbreVentanasNuevas(TPaginaWeb::Usuario, false));
}

void TPaginasWeb::WebPageControlChange() {
    // The cast gives null when no tab is left or the page is of another type, which is why the
    // handlers check FActual first.
    FActual = qobject_cast<TTabSheetEx*>(WebPageControl->currentWidget());
    HabilitaBotonDetener();
}

void TPaginasWeb::HabilitaBotonDetener() {
    btnStopWB->setEnabled(FActual && FActual->CanStop);
}

void TPaginasWeb::btnAtrasWBClick() {
    if (FActual)
        FActual->GoBack();
    HabilitaBotonDetener();
}

void TPaginasWeb::btnAvanzarWBClick() {
    if (FActual)
        FActual->GoForward();
    HabilitaBotonDetener();
}

void TPaginasWeb::btnStopWBClick() {
    if (!FActual)
        return;
    // CanStop is cleared before the button is updated, so the button goes grey at once instead of
    // waiting for the page to react.
    FActual->CanStop = false;
    HabilitaBotonDetener();
    FActual->Stop();
}

void TPaginasWeb::btnRefreshWBClick() {
    // Before the initial tabs exist, refresh loads them instead of reloading a page.
    if (!FPrimera) {
        CargaNavegador();
        return;
    }
    if (!FActual)
        return;
    FActual->CanRefresh = false;
    HabilitaBotonDetener();
    FActual->Refresh2();
}

void TPaginasWeb::btnClaveWBClick() {
    if (!FActual)
        return;
    // The password request may run an event loop in which the tab can be closed. The QPointer then
    // turns null and the handler ends; it also keeps the fields going to the tab where the button
    // was pressed, even if another becomes current.
    QPointer<TTabSheetEx> pestana = FActual;
    if (!FPideClave || !FPideClave(FOwner) || !pestana)
        return;
    // Only the customs site gets the clerk's customs id and password.
    if (!EsPaginaDeAduana(QUrl(pestana->LocationURL()), FDirecciones.HostAduana))
        return;
    // User and password are read only after the request has succeeded, so values it changed in g
    // are the ones used.
    const QString usuario = QString::number(g.UserId);
    const QString clave = g.PassDuxelWeb;
    // The names cover different login forms. All five are tried on the page, and ScriptAsignaCampo
    // skips those it lacks. "userName" and "username" are separate entries because the lookup by
    // name is case-sensitive.
    const QList<QPair<QString, QString>> campos{
        {QStringLiteral("userName"), usuario},
        {QStringLiteral("username"), usuario},
        {QStringLiteral("password"), clave},
        {QStringLiteral("ctl00$ContentPlaceHolder2$Login1$RucTextBox1_Control"), usuario},
        {QStringLiteral("ctl00$ContentPlaceHolder2$Login1$MaskedTextBox2005_2_Control"), clave},
    };
    for (const auto& [nombre, valor] : campos)
        pestana->ExecuteScript(ScriptAsignaCampo(nombre, valor));
}

} // namespace qbx::ventana
