/*
 * Shows one document in an embedded browser, either printed by the data service or handed over as
 * bytes. The first show copies the values it needs on the UI thread, a pool thread builds the
 * service address or writes the file, and a queued call brings the address or an error back.
 * Window, pool thread and request filter meet in one shared state under a mutex. Closing sets its
 * flag for good, so a late result is dropped and no folder is made afterwards. A document has to
 * be loaded before the first show, because the work starts once.
 */
#include "frm_Navegador.h"

#include "dm_Globales.h"
#include "qbx_clienteservicio.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtWebEngineCore/QWebEngineCookieStore>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

#include <exception>

namespace qbx::navegador {

bool EsDireccionDelServicio(const QString& base, const QUrl& url) {
    const QUrl raiz(base.trimmed());
    // An empty or hostless base matches nothing, so no request gets the token while the service
    // address is unknown.
    if (base.trimmed().isEmpty() || !raiz.isValid() || raiz.host().isEmpty() || !url.isValid())
        return false;
    if (raiz.scheme().compare(url.scheme(), Qt::CaseInsensitive) != 0 ||
        raiz.host().compare(url.host(), Qt::CaseInsensitive) != 0)
        return false;
    const int defecto = raiz.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    if (raiz.port(defecto) != url.port(defecto))
        return false;
    QString ruta = raiz.path();
    // "/QBX/" and "/QBX" have to give the same prefix. A bare "/" becomes empty, and the whole
    // host then counts as the service.
    while (ruta.endsWith(QLatin1Char('/')))
        ruta.chop(1);
    if (ruta.isEmpty())
        return true;
    const QString destino = url.path();
    return destino == ruta || destino.startsWith(ruta + QLatin1Char('/'));
}

QString NombreArchivoDocumento(const QByteArray& documento) {
    // The extension matters because the browser tells a local file's type by it: a PDF named .html
    // would be shown as text. Empty bytes count as HTML.
    return documento.startsWith("%PDF") ? QStringLiteral("ArchTempQORVA.pdf") : QStringLiteral("ArchTempQORVA.html");
}

} // namespace qbx::navegador

using namespace qbx::navegador;

namespace {

constexpr int kTimeOutCliente = 60000;

// The printout's values in the order of the service path; the passwords and the texts quoted.
struct TParametrosDocumento {
    QString TipoReporte;
    int UsuarioQorvix = 0;
    QString ClaveQorvix;
    QString IdInstalacion;
    int UsuarioDuxel = 0;
    QString ClaveDuxel;
    QStringList Campos; // Param5 .. Param12
};

QString valorConsulta(const QString& valor) {
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

QString entreComillas(const QString& valor) {
    // The quotes are part of the value and are encoded with it: a&b becomes %27a%26b%27.
    return valorConsulta(QLatin1Char('\'') + valor + QLatin1Char('\''));
}

// The service address of the printout. Every value is percent-encoded as a whole, so an "&", "'",
// "+" or "#" in a password reaches the service as it was typed.
QUrl DireccionDocumento(const QString& base, const TParametrosDocumento& p) {
    QString raiz = base;
    while (raiz.endsWith(QLatin1Char('/')))
        raiz.chop(1);
    QString consulta = QStringLiteral("Param00=") + valorConsulta(p.TipoReporte);
    consulta += QStringLiteral("&Param0=") + QString::number(p.UsuarioQorvix);
    consulta += QStringLiteral("&Param1=") + entreComillas(p.ClaveQorvix);
    consulta += QStringLiteral("&Param2=") + entreComillas(p.IdInstalacion);
    consulta += QStringLiteral("&Param3=") + QString::number(p.UsuarioDuxel);
    consulta += QStringLiteral("&Param4=") + entreComillas(p.ClaveDuxel);
    // The position in Campos decides the parameter number: index 0 goes out as Param5 and index 7
    // as Param12, so the order of the list filled in IniciaMuestra must not change.
    for (int i = 0; i < p.Campos.size(); ++i)
        consulta += QStringLiteral("&Param%1=").arg(i + 5) + entreComillas(p.Campos.at(i));
    QUrl url(raiz + QStringLiteral("/QBXService/ObtienePDF"));
    // The values are encoded already, so the query is parsed strictly instead of being corrected.
    url.setQuery(consulta, QUrl::StrictMode);
    return url;
}

} // namespace

// What the window shares with its background step and with the browser's request filter, which
// both may outlive a moment of the window's life.
struct TfrmNavegador::Estado {
    // Guards the three fields below, which the UI thread and the pool thread both use.
    QMutex mutex;
    bool cerrando = false; // FCloseForm
    QString base;          // the data service's base address the token goes to
    QString carpeta;       // the private folder, while it exists
};

namespace {

// Adds the session token to the requests for the data service, and to no other.
class TFiltroToken : public QWebEngineUrlRequestInterceptor {
public:
    TFiltroToken(std::shared_ptr<TfrmNavegador::Estado> estado, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), FEstado(std::move(estado)) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    std::shared_ptr<TfrmNavegador::Estado> FEstado;
};

} // namespace

void TFiltroToken::interceptRequest(QWebEngineUrlRequestInfo& info) {
    QString base;
    {
        // The pool thread may replace the base at this moment, so it is copied under the lock and
        // compared outside it.
        QMutexLocker bloqueo(&FEstado->mutex);
        base = FEstado->base;
    }
    if (dmGlobales && EsDireccionDelServicio(base, info.requestUrl()))
        info.setHttpHeader("Authorization", "Bearer " + dmGlobales->vToken().toUtf8());
}

TfrmNavegador::TfrmNavegador(QWidget* AOwner) : QDialog(AOwner), FEstado(std::make_shared<Estado>()) {
    setWindowTitle(QStringLiteral("Visor de documentos"));
    resize(900, 700);
    if (dmGlobales)
        FEstado->base = dmGlobales->ServerUri();

    // Off the record: no history, cache or cookies of what was shown outlive the window.
    FPerfil = new QWebEngineProfile(this);
    FPerfil->setHttpCacheType(QWebEngineProfile::NoCache);
    FPerfil->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    FPerfil->cookieStore()->setCookieFilter([](const QWebEngineCookieStore::FilterRequest&) { return false; });
    // The filter belongs to the profile and holds its own share of the state, so it needs no
    // pointer to the window.
    FPerfil->setUrlRequestInterceptor(new TFiltroToken(FEstado, FPerfil));
    QWebEngineSettings* ajustes = FPerfil->settings();
    ajustes->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    ajustes->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // The built-in PDF viewer needs both this attribute and the next one; without them a PDF would
    // be downloaded instead of shown.
    ajustes->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    ajustes->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);

    FEdgeBrowser = new QWebEngineView(this);
    // As a child of the view, the page is deleted with it, which the destructor relies on.
    FEdgeBrowser->setPage(new QWebEnginePage(FPerfil, FEdgeBrowser));
    FIndicador = new QProgressBar(this);
    // An empty range makes the bar a moving busy indicator without a percentage.
    FIndicador->setRange(0, 0);
    FIndicador->setTextVisible(false);
    FIndicador->setMaximumHeight(6);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FEdgeBrowser, 1);
    layout->addWidget(FIndicador);

    // The result of the load is ignored, so the indicator also goes away after a failed one.
    connect(FEdgeBrowser, &QWebEngineView::loadFinished, this, [this](bool) { TerminaCarga(); });
}

TfrmNavegador::~TfrmNavegador() {
    // This has to come while the view still exists, since it sends the page to a blank address.
    // After done() has run, the folder path is empty and the call ends early.
    LiberaCarpeta();
    // The page goes before its profile, or the engine keeps the profile's data alive.
    delete FEdgeBrowser;
    FEdgeBrowser = nullptr;
}

bool TfrmNavegador::CargaDocumento(const QByteArray& AMemStream) {
    // Hidden even when the document is then refused, so a window with a document in hand starts
    // without the indicator.
    FIndicador->hide();
    {
        QMutexLocker bloqueo(&FEstado->mutex);
        if (FEstado->cerrando)
            return false;
    }
    if (AMemStream.size() <= 4)
        return false;
    FMemStream = AMemStream;
    FTieneDocumento = true;
    return true;
}

QString TfrmNavegador::CarpetaPrivada() const {
    QMutexLocker bloqueo(&FEstado->mutex);
    return FEstado->carpeta;
}

bool TfrmNavegador::Ocupado() const {
    // Also false while the window itself is hidden, because a child is visible only with its
    // parents.
    return FIndicador->isVisible();
}

void TfrmNavegador::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events come again when a window is hidden and shown, but the document is requested
    // once.
    if (FMostrado)
        return;
    FMostrado = true;
    IniciaMuestra();
}

void TfrmNavegador::IniciaMuestra() {
    // Everything the background step needs is taken here, on the UI thread.
    TParametrosDocumento p;
    if (!FTieneDocumento && dmGlobales) {
        p.TipoReporte = FTipoReporte;
        p.UsuarioQorvix = dmGlobales->UserIdQorvix;
        p.ClaveQorvix = dmGlobales->PassQorvix;
        p.IdInstalacion = dmGlobales->IdInstalacion;
        p.UsuarioDuxel = dmGlobales->UserId;
        p.ClaveDuxel = dmGlobales->PassDuxel;
        p.Campos = {FNroRegistro, FRegimen, FRTN, FIdLiquidacion, FIdDva, FAsocDVArtnImportador, FPlaca, FContenedor};
    }
    const bool conDocumento = FTieneDocumento;
    const QByteArray documento = FMemStream;
    std::shared_ptr<Estado> estado = FEstado;
    // Tested only in the queued call on the UI thread, where the window is also destroyed; the
    // pool task never follows it.
    QPointer<TfrmNavegador> ventana(this);
    TdmGlobales* globales = dmGlobales;

    QThreadPool::globalInstance()->start([=] {
        QUrl url;
        QString error;
        try {
            if (conDocumento) {
                // Held until the file is written. Closing therefore either comes first, and the
                // task returns without a trace, or waits and then removes a folder whose file is
                // complete.
                QMutexLocker bloqueo(&estado->mutex);
                if (estado->cerrando)
                    return;
                if (estado->carpeta.isEmpty()) {
                    QTemporaryDir carpeta(QDir::tempPath() + QStringLiteral("/qbx-visor-XXXXXX"));
                    if (!carpeta.isValid())
                        throw qbx::Error(carpeta.errorString());
                    // Otherwise the folder would vanish with this local object at the end of the
                    // block, before the file is written.
                    carpeta.setAutoRemove(false);
                    // QTemporaryDir makes it 0700 already; said once more so that it holds.
                    QFile::setPermissions(carpeta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                    // Stored before the write, so that a failed write still leaves LiberaCarpeta a
                    // folder to remove.
                    estado->carpeta = carpeta.path();
                }
                QFile archivo(estado->carpeta + QLatin1Char('/') + NombreArchivoDocumento(documento));
                if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                    archivo.write(documento) != documento.size())
                    throw qbx::Error(archivo.errorString());
                // Flushes the bytes to disk before the browser is told to read them.
                archivo.close();
                url = QUrl::fromLocalFile(archivo.fileName());
            } else {
                if (!globales)
                    throw qbx::Error(QStringLiteral("No hay configuración del servicio."));
                const auto cliente = qbx::servicio::ObtieneDataClient(*globales, kTimeOutCliente);
                {
                    // The filter must know the base of the client really used before the
                    // navigation starts, or the request would go out without the token.
                    QMutexLocker bloqueo(&estado->mutex);
                    estado->base = cliente->BaseUri();
                }
                url = DireccionDocumento(cliente->BaseUri(), p);
            }
        } catch (const qbx::Error& e) {
            error = e.message();
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        }
        // Posted to the application object, not to the window, which may be gone by the time the
        // call runs.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [ventana, estado, url, error] {
                {
                    // The lock ends with this block: an error leads through reject() and done() to
                    // LiberaCarpeta, which takes the same non-recursive mutex and would wait for
                    // itself.
                    QMutexLocker bloqueo(&estado->mutex);
                    if (estado->cerrando || !ventana)
                        return;
                }
                if (!error.isEmpty())
                    ventana->MuestraErrorYCierra(error);
                else
                    ventana->Navega(url);
            },
            Qt::QueuedConnection);
    });
}

void TfrmNavegador::Navega(const QUrl& url) {
    // Stored before the signal, so a slot that asks for FsUrl() gets the new address.
    FUrl = url;
    FEdgeBrowser->setUrl(url);
    emit NavegacionIniciada(url);
}

void TfrmNavegador::MuestraErrorYCierra(const QString& texto) {
    qbx::MuestraError(texto, qbx::kTituloError.toString(), this);
    reject();
}

void TfrmNavegador::TerminaCarga() {
    QPointer<TfrmNavegador> ventana(this);
    QTimer::singleShot(1000, this, [ventana] {
        if (ventana)
            ventana->FIndicador->hide();
    });
}

void TfrmNavegador::done(int r) {
    // Accepting and rejecting both pass through here, so the folder goes however the dialog is
    // closed.
    LiberaCarpeta();
    QDialog::done(r);
}

void TfrmNavegador::LiberaCarpeta() {
    QString carpeta;
    {
        QMutexLocker bloqueo(&FEstado->mutex);
        // Set under the same lock that takes the path, so the pool task cannot create a folder
        // between the two steps. It is never reset: CargaDocumento refuses documents from here on.
        FEstado->cerrando = true;
        carpeta = FEstado->carpeta;
        FEstado->carpeta.clear();
    }
    if (carpeta.isEmpty())
        return;
    // The page lets go of its file first.
    if (FEdgeBrowser)
        FEdgeBrowser->setUrl(QUrl(QStringLiteral("about:blank")));
    QDir(carpeta).removeRecursively();
}
