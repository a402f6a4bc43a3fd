/*
 * Implements a browser tab: a page widget holding a web view, with a small progress bar and an
 * optional close button on its tab. CreateNewTabBrowser adds the page to the pager, creates the
 * view and then navigates. Title and load signals from the view come back to update the tab's text
 * and bar. The pages share one profile, and so one storage and cache folder. Without a view, the
 * navigation calls do nothing.
 */
#include "TabSheetEx.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtWebEngineCore/QWebEngineNewWindowRequest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QFrame>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

QWebEngineProfile* g_perfil = nullptr;

} // namespace

QString TTabSheetEx::DirectorioDatos() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/DuxelClt.exe.WebView2");
}

// Creates the profile on first use and returns the same one afterwards. The application object
// must already exist, because it becomes the parent.
QWebEngineProfile* TTabSheetEx::Perfil() {
    if (!g_perfil) {
        const QString carpeta = DirectorioDatos();
        QDir().mkpath(carpeta);
        // Only the owner's permissions are set; the execute one is what lets a Unix directory be
        // entered.
        QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Owned by the application, so it outlives every page that uses it.
        g_perfil = new QWebEngineProfile(QStringLiteral("QBX"), QCoreApplication::instance());
        g_perfil->setPersistentStoragePath(carpeta + QStringLiteral("/datos"));
        g_perfil->setCachePath(carpeta + QStringLiteral("/cache"));
        // Clears the pointer when the profile is destroyed, so Perfil cannot return a dangling
        // one.
        QObject::connect(g_perfil, &QObject::destroyed, [] { g_perfil = nullptr; });
    }
    return g_perfil;
}

TTabSheetEx::TTabSheetEx(QTabWidget* APager) : QWidget(nullptr), FPager(APager) {
    Panel = new QFrame(this);
    Panel->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel);
    // The bar has no parent until CreateNewTabBrowser hands it to the tab bar; the destructor
    // checks for that state.
    FProgreso = new QProgressBar;
    FProgreso->setRange(0, 100);
    FProgreso->setValue(1);
    FProgreso->setTextVisible(false);
    FProgreso->setFixedSize(40, 6);
    FProgreso->hide();
}

TTabSheetEx::~TTabSheetEx() {
    // Once on the pager's tab, the bar is the tab bar's to free.
    if (FProgreso && !FProgreso->parent())
        delete FProgreso;
    // The page goes before the profile can.
    delete EB;
}

void TTabSheetEx::SetUpWebBrowser(const QString& AUrl) {
    delete EB;
    EB = new QWebEngineView(Panel);
    // The view is the page's parent, so deleting EB frees the page as well.
    EB->setPage(new QWebEnginePage(Perfil(), EB));
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EB);
    connect(EB, &QWebEngineView::titleChanged, this, &TTabSheetEx::EdgeBrowserDocumentTitleChanged);
    connect(EB, &QWebEngineView::loadProgress, this, &TTabSheetEx::ProgresoCarga);
    // Runs after a failed load too: the success flag is ignored, so Loaded means finished, not
    // succeeded.
    connect(EB, &QWebEngineView::loadFinished, this, [this](bool) {
        Loaded = true;
        FProgreso->hide();
    });
    // The request is passed on by reference while the signal runs, so a receiver must answer it
    // before returning.
    connect(EB->page(), &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& solicitud) { emit nuevaVentanaSolicitada(solicitud); });
    (void)AUrl;
}

void TTabSheetEx::Navigate(const QString& AUrl) {
    if (EB)
        EB->setUrl(QUrl::fromUserInput(AUrl));
}

QString TTabSheetEx::LocationURL() const {
    return EB ? EB->url().toString() : QString();
}

void TTabSheetEx::GoBack() {
    if (EB)
        EB->back();
}

void TTabSheetEx::GoForward() {
    if (EB)
        EB->forward();
}

void TTabSheetEx::Refresh2() {
    if (EB)
        EB->reload();
}

void TTabSheetEx::Stop() {
    if (EB)
        EB->stop();
}

void TTabSheetEx::ExecuteScript(const QString& AJavascript) {
    if (EB)
        EB->page()->runJavaScript(AJavascript);
}

QString TTabSheetEx::Caption() const {
    const int indice = FPager ? FPager->indexOf(const_cast<TTabSheetEx*>(this)) : -1;
    return indice >= 0 ? FPager->tabText(indice) : QString();
}

void TTabSheetEx::SetCaption(const QString& ACaption) {
    const int indice = FPager ? FPager->indexOf(this) : -1;
    if (indice >= 0)
        FPager->setTabText(indice, ACaption);
}

void TTabSheetEx::MuestraBotonCerrar() {
    const int indice = FPager ? FPager->indexOf(this) : -1;
    if (indice < 0)
        return;
    auto* cerrar = new QToolButton;
    cerrar->setAutoRaise(true);
    cerrar->setText(QStringLiteral("×"));
    cerrar->setToolTip(QStringLiteral("Cerrar"));
    // deleteLater lets the click handler finish before the page goes; destroying the page also
    // removes its tab.
    connect(cerrar, &QToolButton::clicked, this, [this] { deleteLater(); });
    FPager->tabBar()->setTabButton(indice, QTabBar::RightSide, cerrar);
}

void TTabSheetEx::EdgeBrowserDocumentTitleChanged(const QString& ATitle) {
    SetCaption(ATitle);
}

void TTabSheetEx::ProgresoCarga(int AProgreso) {
    // Values from 1 to 99 show the bar: 45 sets it to 45, while 0 and 100 reset it to 1 and hide
    // it.
    if (AProgreso < 1 || AProgreso >= 100) {
        FProgreso->setValue(1);
        FProgreso->hide();
        return;
    }
    FProgreso->setValue(AProgreso);
    FProgreso->show();
}

TTabSheetEx* CreateNewTabBrowser(QTabWidget* Pager, const QString& Url, bool UseClosebtn) {
    auto* pagina = new TTabSheetEx(Pager);
    const int indice = Pager->addTab(pagina, Url);
    // The tab must exist by now, since the bar is placed by tab index. The close button below
    // needs it too: MuestraBotonCerrar does nothing for a page without a tab.
    Pager->tabBar()->setTabButton(indice, QTabBar::LeftSide, pagina->BarraProgreso());
    pagina->CanBack = false;
    pagina->CanForward = false;
    pagina->CanStop = false;
    pagina->CanRefresh = true;
    pagina->SetUpWebBrowser(Url);
    pagina->Loaded = false;
    Pager->setCurrentWidget(pagina);
    if (UseClosebtn)
        pagina->MuestraBotonCerrar();
    // Navigation comes last: Navigate ignores the address until the view exists, and Loaded must
    // be reset before a load can finish.
    pagina->Navigate(Url);
    return pagina;
}
