#include "localdb_fixture.h"

#include "qbx_esquemainicial.h"

#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtTest/QTest>

#include <ibase.h>

#include <cstring>

namespace qbxtest {

TPluvexDatAjustes EntornoPrueba::Ajustes() const {
    QMutexLocker lock(&m_mutex);
    return m_ajustes;
}

void EntornoPrueba::GuardaDatDatabase(const QString& DatDatabase) {
    QMutexLocker lock(&m_mutex);
    m_ajustes.DatDatabase = DatDatabase;
}

void EntornoPrueba::GuardaAnioActual(int AnioActual) {
    QMutexLocker lock(&m_mutex);
    m_ajustes.AnioActual = AnioActual;
    ++m_aniosGuardados;
}

void EntornoPrueba::ApagaServidorRemoto() {
    QMutexLocker lock(&m_mutex);
    m_ajustes.DoRemoteServer = false;
    m_servidorApagado = true;
}

QString EntornoPrueba::BuscaDescExportador(const QString& Rtn, const QString& Clase) {
    QMutexLocker lock(&m_mutex);
    return Clase == QLatin1String("IMEX") ? catalogo.value(Rtn, QStringLiteral("NO DEFINIDO"))
                                          : QStringLiteral("NO DEFINIDO");
}

void EntornoPrueba::MuestraError(const QString& Texto) {
    QMutexLocker lock(&m_mutex);
    m_errores << Texto;
}

void EntornoPrueba::modifica(const std::function<void(TPluvexDatAjustes&)>& cambio) {
    QMutexLocker lock(&m_mutex);
    cambio(m_ajustes);
}

QStringList EntornoPrueba::errores() const {
    QMutexLocker lock(&m_mutex);
    return m_errores;
}

void EntornoPrueba::limpiaErrores() {
    QMutexLocker lock(&m_mutex);
    m_errores.clear();
}

int EntornoPrueba::aniosGuardados() const {
    QMutexLocker lock(&m_mutex);
    return m_aniosGuardados;
}

bool EntornoPrueba::servidorApagado() const {
    QMutexLocker lock(&m_mutex);
    return m_servidorApagado;
}

void usaCarpetaMaquinaPrivada() {
    static QTemporaryDir carpeta;
    QVERIFY(carpeta.isValid());
    qputenv("QBX_MACHINE_DIR", QFile::encodeName(carpeta.path()));
    QStandardPaths::setTestModeEnabled(true);
}

void sinEscriturasForzadas(const QString& ruta) {
    // Test databases need not survive a power cut; without a flush at every commit the suite runs
    // many times faster.
    const QByteArray nombre = QFile::encodeName(ruta);
    char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A', isc_dpb_force_write, 1, 0};
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    if (isc_attach_database(status, static_cast<short>(nombre.size()), nombre.constData(), &db, sizeof dpb, dpb) == 0)
        isc_detach_database(status, &db);
}

QString creaBase(const QTemporaryDir& carpeta, const QString& nombre) {
    const QString ruta = carpeta.filePath(nombre);
    CreaBaseDatosDocumentos(ruta, QStringLiteral("clave-admin"));
    sinEscriturasForzadas(ruta);
    return ruta;
}

QString copiaBaseNueva(const QTemporaryDir& carpeta, const QString& nombre) {
    static QTemporaryDir plantillas;
    static const QString plantilla = creaBase(plantillas, QStringLiteral("plantilla.fdb"));
    const QString ruta = carpeta.filePath(nombre);
    if (!QFile::copy(plantilla, ruta))
        QTest::qFail(qPrintable(QStringLiteral("cannot copy the database to %1").arg(ruta)), __FILE__, __LINE__);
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

} // namespace qbxtest
