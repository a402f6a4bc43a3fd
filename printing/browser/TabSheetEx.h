#pragma once
// TTabSheetEx: a page of a browser pager (a QTabWidget) that hosts one web view. The main window's
// browser tabs are such pages, made by CreateNewTabBrowser; the pager frees a page when the user
// closes its tab.
//
// All tabs share one profile whose data (cookies, cache, local storage) lives in a per-user folder
// of the program, so a login on one tab holds on the others and on the next run.

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QWidget>

class QFrame;
class QTabWidget;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;
class QWebEngineView;

class TTabSheetEx : public QWidget {
    Q_OBJECT
public:
    explicit TTabSheetEx(QTabWidget* APager);
    ~TTabSheetEx() override;

    // Navigation state kept by the hosting window.
    bool CanBack = false;
    bool CanForward = false;
    bool CanStop = false;
    bool CanRefresh = true;
    bool Loaded = false;
    QFrame* Panel = nullptr; // fills the page and holds the browser

    // Creates the page's browser inside Panel; the caller navigates. The address is not used.
    void SetUpWebBrowser(const QString& AUrl);

    void Navigate(const QString& AUrl);
    QString LocationURL() const;
    void GoBack();
    void GoForward();
    void Refresh2();
    void Stop();
    bool Busy() const { return false; }
    // Every page hosts the one kind of browser the program has.
    bool IsEdgeBrowser() const { return true; }
    // Runs the script in the page's main frame; what it returns and any error of the page are
    // dropped.
    void ExecuteScript(const QString& AJavascript);

    QWebEngineView* Browser() const { return EB; }
    QProgressBar* BarraProgreso() const { return FProgreso; }
    // The page's caption on its pager.
    QString Caption() const;
    void SetCaption(const QString& ACaption);
    // Shows the close button on the page's tab; pressing it frees the page.
    void MuestraBotonCerrar();

    // The profile every tab uses, made on first use with its data in DirectorioDatos().
    static QWebEngineProfile* Perfil();
    static QString DirectorioDatos();

signals:
    // The page asks for a new window; the hosting window decides what opens (nothing when no one
    // is connected). Delivered directly, while the request is alive.
    void nuevaVentanaSolicitada(QWebEngineNewWindowRequest& Solicitud);

private:
    void EdgeBrowserDocumentTitleChanged(const QString& ATitle);
    void ProgresoCarga(int AProgreso);

    QTabWidget* FPager;
    QWebEngineView* EB = nullptr;
    QPointer<QProgressBar> FProgreso;
};

// Adds a browser page to the pager with the address as its caption, makes it current, gives it a
// close button when UseClosebtn, and navigates to the address (a failure to navigate is ignored).
TTabSheetEx* CreateNewTabBrowser(QTabWidget* Pager, const QString& Url, bool UseClosebtn);
