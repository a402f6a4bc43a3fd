/*
 * Gives tests an environment held in memory, private folders, new database files and helpers that
 * run one SQL statement. The environment guards its settings, messages and counters with one
 * mutex, so a data module may use it from several threads. A test usually creates a file, builds
 * matching settings for it and then works through the module.
 */
#include "sample_localdb.h"

#include "qbx_esquemainicial.h"

#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

#include <ibase.h>

namespace qbxsample {

TPluvexDatAjustes EntornoMemoria::Ajustes() const {
    QMutexLocker lock(&m_mutex);
    return m_ajustes;
}

void EntornoMemoria::GuardaDatDatabase(const QString& DatDatabase) {
    QMutexLocker lock(&m_mutex);
    m_ajustes.DatDatabase = DatDatabase;
}

// Counts calls, even when the year stays the same.
void EntornoMemoria::GuardaAnioActual(int AnioActual) {
    QMutexLocker lock(&m_mutex);
    m_ajustes.AnioActual = AnioActual;
    ++m_aniosGuardados;
}

void EntornoMemoria::ApagaServidorRemoto() {
    QMutexLocker lock(&m_mutex);
    m_ajustes.DoRemoteServer = false;
    m_servidorApagado = true;
}

// The lock covers this lookup only; catalogo is a public field, so fill it before other threads
// use the object.
QString EntornoMemoria::BuscaDescExportador(const QString& Rtn, const QString& Clase) {
    QMutexLocker lock(&m_mutex);
    return Clase == QLatin1String("IMEX") ? catalogo.value(Rtn, QStringLiteral("NO DEFINIDO"))
                                          : QStringLiteral("NO DEFINIDO");
}

void EntornoMemoria::MuestraError(const QString& Texto) {
    QMutexLocker lock(&m_mutex);
    m_errores << Texto;
}

// The callback runs with the mutex held, and the mutex is not recursive: calling another method of
// this object from it would deadlock.
void EntornoMemoria::modifica(const std::function<void(TPluvexDatAjustes&)>& cambio) {
    QMutexLocker lock(&m_mutex);
    cambio(m_ajustes);
}

QStringList EntornoMemoria::errores() const {
    QMutexLocker lock(&m_mutex);
    return m_errores;
}

void EntornoMemoria::limpiaErrores() {
    QMutexLocker lock(&m_mutex);
    m_errores.clear();
}

int EntornoMemoria::aniosGuardados() const {
    QMutexLocker lock(&m_mutex);
    return m_aniosGuardados;
}

bool EntornoMemoria::servidorApagado() const {
    QMutexLocker lock(&m_mutex);
    return m_servidorApagado;
}

bool usaCarpetasPrivadas() {
    // Static, so repeated calls share one folder, which lasts until the program ends.
    static QTemporaryDir carpeta;
    if (!carpeta.isValid())
        return false;
    qputenv("QBX_MACHINE_DIR", QFile::encodeName(carpeta.path()));
    QStandardPaths::setTestModeEnabled(true);
    return true;
}

void sinEscriturasForzadas(const QString& ruta) {
    // Sample databases need not survive a power cut; without a flush at every commit the tests run
    // many times faster.
    const QByteArray nombre = QFile::encodeName(ruta);
    // After the version byte, each entry is a tag, a length and its value: 6 letters of user name,
    // then one byte 0 that turns forced writes off. Firebird keeps this in the database file, so
    // attaching and detaching once is enough.
    char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A', isc_dpb_force_write, 1, 0};
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    if (isc_attach_database(status, static_cast<short>(nombre.size()), nombre.constData(), &db, sizeof dpb, dpb) == 0)
        isc_detach_database(status, &db);
}

QString creaBase(const QTemporaryDir& carpeta, const QString& nombre) {
    const QString ruta = carpeta.filePath(nombre);
    // The same text as ClaveAdminDB in ajustesLocales; change both together.
    CreaBaseDatosDocumentos(ruta, QStringLiteral("clave-admin"));
    sinEscriturasForzadas(ruta);
    return ruta;
}

TPluvexDatAjustes ajustesLocales(const QString& baseDatos) {
    TPluvexDatAjustes a;
    a.DatDatabase = baseDatos;
    a.ClaveAdminDB = QStringLiteral("clave-admin");
    a.ClaveRespaldoDB = QStringLiteral("clave-respaldo");
    a.ClaveServidorDB = QStringLiteral("clave-servidor");
    a.ClaveRemoteDB = QStringLiteral("clave-servidor");
    a.ClaveCifradoDB = QStringLiteral("llave de la instalación");
    a.UserIdQorvix = 1234567;
    return a;
}

void ejecuta(TdmPluvexDat& modulo, const QString& sql) {
    // When this is false the transaction belongs to the caller, who must end it or back it out.
    const bool propia = modulo.BeginTransaction();
    try {
        modulo.CreateQuery(sql)->ExecSQL();
    } catch (...) {
        if (propia)
            modulo.BackoutTransaction();
        throw;
    }
    if (propia)
        modulo.EndTransaction();
}

QString consulta(TdmPluvexDat& modulo, const QString& sql) {
    const bool propia = modulo.BeginTransaction();
    QString valor;
    try {
        // The query goes out of scope before the transaction ends; valor is declared outside so
        // that it survives.
        auto q = modulo.CreateQuery(sql);
        q->Open();
        if (!q->Eof())
            valor = q->Fields(0).AsString();
    } catch (...) {
        if (propia)
            modulo.BackoutTransaction();
        throw;
    }
    if (propia)
        modulo.EndTransaction();
    return valor;
}

} // namespace qbxsample
