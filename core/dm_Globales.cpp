/*
 * Keeps the state the whole program shares, such as server addresses, session token and settings,
 * reachable through the global dmGlobales. Construction sets defaults, reads the installation's
 * values and then the registry settings, and last starts a one-second timer that drives the
 * counters of UpdatePassCount. Destruction stops that timer, waits for request workers, closes the
 * session, saves, waits for background tasks and closes the log. The server list, current address
 * and token share one mutex; the last error and the thread ids have one each, so other threads
 * should go through the accessors.
 */
#include "dm_Globales.h"

#include "frm_Intro.h"
#include "qbx_direcciones.h"
#include "qbx_logger.h"
#include "qbx_registry.h"
#include "qbx_secret.h"
#include "qbx_systemhelpers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>

using namespace qbx::platform;

TdmGlobales* dmGlobales = nullptr;

namespace {

QList<QStringList> etiquetasDocumentos() {
    return {
        {QStringLiteral("10"), QStringLiteral("FECHA DE EMISION"), QStringLiteral("FE1"), QString()},
        {QStringLiteral("20"), QStringLiteral("ENTIDAD EMISORA"), QStringLiteral("TXT"), QString()},
        {QStringLiteral("21"), QStringLiteral("NOMBRE DEL PROVEEDOR"), QStringLiteral("TXT"), QString()},
        {QStringLiteral("30"), QStringLiteral("MONTO EN DOCUMENTO"), QStringLiteral("NDM"), QString()},
        {QStringLiteral("31"), QStringLiteral("VALOR EN ADUANA"), QStringLiteral("NDM"), QString()},
        {QStringLiteral("40"), QStringLiteral("TRATADO COMERCIAL"), QStringLiteral("TXT"), QString()},
        {QStringLiteral("50"), QStringLiteral("INCOTERM"), QStringLiteral("TXT"), QString()},
    };
}

} // namespace

TdmGlobales::TdmGlobales(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dmGlobales"));
    // Modules created while this one is being made already reach it through the global.
    dmGlobales = this;
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TdmGlobales::Timer1Timer);
    DataModuleCreate();
    // Started only once DataModuleCreate has set the counters to zero and loaded the settings.
    Timer1->start();
}

TdmGlobales::~TdmGlobales() {
    // Runs while the global still points here, so whatever the teardown calls or waits for can
    // still reach the module.
    DataModuleDestroy();
    // If another module has taken the global since, it is left alone.
    if (dmGlobales == this)
        dmGlobales = nullptr;
}

void TdmGlobales::DataModuleCreate() {
    QBX_TRACE("TdmGlobales", "DataModuleCreate");
    // These are starting values and must stay ahead of LeeRegistry, or they would overwrite what
    // it loads.
    ImportarPDF = true;
    AyudaEscrituraGrid = true;
    UsePDFViewer = false;
    TaskActive = false;
    ActualizarPorServicio = true;
    FGetProxyServer = true;

    ReportaPasoInicio(QStringLiteral("Creando modulo global"));

    IdSession = GeneraIdInstalacion();
    FPassTimeCount = 0;
    FSessionCount = 0;
    SessionOK = false;

    LimpiaThreadIds();
    setvToken(QString());
    ProxyServer.clear();
    AutoThemeChanged = false;
    IsDarkTheme = false;

    LeeConfiguracionInstalacion();
    EtiquetasDocs = etiquetasDocumentos();

    SetIEECompatibility();

    cdsTokens = TTokens{};

    UserUrls.clear();
    // One blank entry, not an empty list.
    DeclarantesDecValor = QStringList{QString()};
    LugaresDecValor = QStringList{QString()};
    UsuarioVerificado = false;
    Imprimir22LineasDVA = true;
    DateFormat = TFormatoFecha{};
    CurrDecPreimpreso.clear();
    AsignaUnidadEstad = 0;
    NumeroItemsEnPoliza = 0;

    // The cloud storage account is read with the other settings.
    LeeRegistry();
    AplicaAdvStyler();
    InicializaTablasLetras();

    // A log that cannot be written does not stop the start-up; the logger reports it itself.
    configureDetailedLog(LogDetallado);

    // Needs the list that LeeConfiguracionInstalacion stored; value(0) would give an empty string,
    // not a failure, if the list were empty.
    setServerUri(ServidoresQORVA().value(0));
}

// The addresses of the maker's data service belong to the installation: they are read from the
// machine-wide key, never written by the program, and the first one is used until the session
// logic settles on another.
void TdmGlobales::LeeConfiguracionInstalacion() {
    QString primario;
    QString alterno;
    Registry registro(RegistryRoot::LocalMachine);
    if (registro.openKeyReadOnly(kQbxRegistryKey)) {
        // A failed read skips the remaining ones: values already read stay, later members keep
        // what they had, and the start-up goes on with the error logged.
        try {
            primario = registro.readString(QStringLiteral("ServidorQORVA"));
            alterno = registro.readString(QStringLiteral("ServidorQORVA2"));
            PaginaWebQORVA = registro.readString(QStringLiteral("PaginaWebQORVA")).trimmed();
            ServidorDuxel = registro.readString(QStringLiteral("ServidorDuxel")).trimmed();
            PortalDuxel = registro.readString(QStringLiteral("PortalDuxel")).trimmed();
            ClaveTablasReferencia = unprotectSecret(registro.readString(QStringLiteral("ClaveTablasReferencia")));
            CuentasClienteFirma.clear();
            for (const QString& cuenta :
                 registro.readString(QStringLiteral("CuentasClienteFirma")).split(QLatin1Char(','))) {
                // Pieces that are not whole numbers are dropped: "12, x,34" leaves 12 and 34, and
                // an empty value leaves the list empty.
                bool ok = false;
                const int id = cuenta.trimmed().toInt(&ok);
                if (ok)
                    CuentasClienteFirma.append(id);
            }
            CuentaFirmaB2T = registro.readString(QStringLiteral("CuentaFirmaB2T")).trimmed();
            CodigoFirmaB2T = registro.readString(QStringLiteral("CodigoFirmaB2T")).trimmed();
            ClaveActualizacion = registro.readString(QStringLiteral("ClaveActualizacion")).trimmed();
            SoporteRemoto = {registro.readString(QStringLiteral("SoporteRemoto1")).trimmed(),
                             registro.readString(QStringLiteral("SoporteRemoto2")).trimmed()};
        } catch (const PlatformError& e) {
            logError("TdmGlobales", "LeeConfiguracionInstalacion", e.message());
        }
    }
    using namespace qbx::direcciones;
    // Runs even when the key could not be opened or read. The list always gets two entries, the
    // primary first; a blank alternate is worked out from the primary.
    setServidoresQORVA({DireccionServicio(primario),
                        alterno.trimmed().isEmpty() ? ServidorAlterno(primario) : DireccionServicio(alterno)});
}

void TdmGlobales::DataModuleDestroy() {
    QBX_TRACE("TdmGlobales", "DataModuleDestroy");
    // No session renewal may start while the module is being taken down.
    Timer1->stop();
    // A request worker abandoned by its window still reads this module until its pending call
    // returns: nothing here is taken down before it is done.
    if (!EsperaProcesandoMensajes([this] { return FHilosEnCurso.load() > 0; }))
        logError("TdmGlobales", "DataModuleDestroy",
                 QStringLiteral("Una solicitud al servicio no terminó a tiempo; el programa termina sin esperarla."));

    // The session is closed and the settings saved before the lists and server addresses below are
    // emptied.
    CierraSession();
    SaveRegistry(false);

    DeclarantesDecValor.clear();
    LugaresDecValor.clear();
    UserUrls.clear();
    setServidoresQORVA({});
    EtiquetasDocs.clear();

    LimpiaThreadIds();

    // Background tasks hand their last work to this thread and then clear the flag.
    if (!EsperaProcesandoMensajes([this] { return TaskActive.load(); }))
        logError("TdmGlobales", "DataModuleDestroy",
                 QStringLiteral("Una tarea en segundo plano no terminó a tiempo; el programa termina sin esperarla."));

    // Last, so that whatever the steps above log, the timeouts included, comes before the log is
    // closed.
    closeDetailedLog();
}

// Returns true once pendiente gives false, and false if LimiteEsperaMs runs out first. While it
// waits, the nested loop delivers events, so other slots of this thread can run; that is why the
// teardown stops Timer1 before calling it.
bool TdmGlobales::EsperaProcesandoMensajes(const std::function<bool()>& pendiente) {
    if (!pendiente())
        return true;
    QElapsedTimer transcurrido;
    transcurrido.start();
    // Without an application object there is no event loop to run, so the condition is polled
    // every 10 ms.
    if (!QCoreApplication::instance()) {
        while (pendiente()) {
            if (transcurrido.elapsed() >= LimiteEsperaMs)
                return false;
            QThread::msleep(10);
        }
        return true;
    }
    // A nested loop keeps the window answering; the tick re-checks the condition even when the
    // task that should clear it posts nothing.
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(10);
    bool agotado = false;
    // The condition is tested before the time limit, so work that ends on the last tick still
    // counts as finished. The lambda may hold references to the locals because exec returns before
    // they go out of scope.
    connect(&tick, &QTimer::timeout, &loop, [&] {
        if (!pendiente()) {
            loop.quit();
        } else if (transcurrido.elapsed() >= LimiteEsperaMs) {
            agotado = true;
            loop.quit();
        }
    });
    tick.start();
    loop.exec();
    return !agotado;
}

void TdmGlobales::setRangoDias(int value) {
    // Zero and negative ranges become 15 days; 30 stays 30.
    FRangoDias = value <= 0 ? 15 : value;
}

// An empty name is ignored and the appearance in use is kept.
void TdmGlobales::setAparienciaVcl(const QString& value) {
    if (!value.isEmpty())
        FAparienciaVcl = value;
}

QString TdmGlobales::TipoMan() const {
    return FTipoMan;
}

void TdmGlobales::setTipoMan(const QString& value) {
    FTipoMan = value;
}

QStringList TdmGlobales::ServidoresQORVA() const {
    // The lock covers the copy of the list; the caller then works on its own copy, which later
    // changes do not touch.
    QMutexLocker locker(&FSesionLock);
    return FServidoresQORVA;
}

void TdmGlobales::setServidoresQORVA(const QStringList& servidores) {
    QMutexLocker locker(&FSesionLock);
    FServidoresQORVA = servidores;
}

QString TdmGlobales::ServerUri() const {
    QMutexLocker locker(&FSesionLock);
    return FServerUri;
}

void TdmGlobales::setServerUri(const QString& uri) {
    QMutexLocker locker(&FSesionLock);
    FServerUri = uri;
}

// Makes uri the current server and moves it to the front of the list: with A, B, choosing B leaves
// B, A. Both changes happen under one hold of the lock, so no other thread gets in between.
void TdmGlobales::EligeServidor(const QString& uri) {
    QMutexLocker locker(&FSesionLock);
    FServerUri = uri;
    const qsizetype at = FServidoresQORVA.indexOf(uri);
    // Position 0 needs no move, and -1 means the address is not in the list; it is used all the
    // same, but not added.
    if (at > 0)
        FServidoresQORVA.move(at, 0);
}

QString TdmGlobales::vToken() const {
    QMutexLocker locker(&FSesionLock);
    return FvToken;
}

void TdmGlobales::setvToken(const QString& token) {
    QMutexLocker locker(&FSesionLock);
    FvToken = token;
}

QString TdmGlobales::LastError() const {
    QMutexLocker locker(&FLastErrorLock);
    return FLastError;
}

void TdmGlobales::setLastError(const QString& text) {
    QMutexLocker locker(&FLastErrorLock);
    FLastError = text;
}

void TdmGlobales::AgregaThreadId(quint32 AThreadId) {
    QMutexLocker locker(&FThreadsLock);
    FThreads.append(AThreadId);
}

// Removes one occurrence, so an id added twice has to be removed twice; an unknown id changes
// nothing.
void TdmGlobales::EliminaThreadId(quint32 AThreadId) {
    QMutexLocker locker(&FThreadsLock);
    FThreads.removeOne(AThreadId);
}

void TdmGlobales::LimpiaThreadIds() {
    QMutexLocker locker(&FThreadsLock);
    FThreads.clear();
}

QList<quint32> TdmGlobales::ThreadIds() const {
    QMutexLocker locker(&FThreadsLock);
    return FThreads;
}

void TdmGlobales::Timer1Timer() {
    UpdatePassCount();
}

// Called once a second by Timer1, so the counters are roughly seconds since their last reset. The
// two run independently: renewing the session does not put off the clearing of the passwords.
void TdmGlobales::UpdatePassCount() {
    ++FPassTimeCount;
    ++FSessionCount;
    // The test is "greater than", so the passwords are cleared on tick 3601, about an hour after
    // the last reset.
    if (FPassTimeCount > 3600) {
        FPassTimeCount = 0;
        PassDuxel.clear();
        PassQorvix.clear();
    }
    // Likewise on tick 301, a little over five minutes.
    if (FSessionCount > 300) {
        FSessionCount = 0;
        AgregaSession();
    }
}

// Starts both periods again, so calling it postpones the session renewal as well as the clearing
// of the passwords.
void TdmGlobales::ResetPassCount() {
    FPassTimeCount = 0;
    FSessionCount = 0;
}

void TdmGlobales::AgregaSession() {
    // With no session object set, the renewal does nothing, and CierraSession behaves the same
    // way.
    if (FSesion)
        FSesion->AgregaSession();
}

void TdmGlobales::CierraSession() {
    if (FSesion)
        FSesion->CierraSession();
}

// Turns a version text into one number by dropping the dots and each capital D: "2.5.1D" gives
// 251. An empty text keeps the previous AppVersion, while one with other letters left, such as
// "2.5b", sets it to 0.
void TdmGlobales::SetAppVersion(const QString& TextVersion) {
    if (TextVersion.isEmpty())
        return;
    QString digitos = TextVersion;
    digitos.remove(QLatin1Char('.'));
    digitos.remove(QLatin1Char('D'));
    bool ok = false;
    const qint64 version = digitos.toLongLong(&ok);
    AppVersion = ok ? version : 0;
}

bool TdmGlobales::PdfiumAvailable(bool AEsForEdit) const {
    // For editing the answer is yes whatever the setting; UsePDFViewer decides only the other
    // uses.
    return AEsForEdit || UsePDFViewer;
}

bool TdmGlobales::EsBaseDatosRemota() const {
    // The namespace is written out because inside the class the member of the same name hides the
    // free function, despite the using directive above.
    return qbx::platform::EsBaseDatosRemota(DatDatabase);
}

int TdmGlobales::ObtieneUsuarioQORVA() const {
    return qbx::platform::ObtieneUsuarioQORVA(UserIdQorvix);
}
