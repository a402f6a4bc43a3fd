// 10,000 parameterised inserts and 10,000 parameterised selects by key on the document database:
// on a local file (embedded engine), through the sharing server on loopback, and on a Firebird
// server on loopback when QBX_TEST_FBSERVER (with _PASSWORD and _DATA) names one, as
// scripts/fixtures/firebird.sh starts it. Prints the times and the ratios to the local file.

#include "PluvexDatEntorno.h"
#include "RemoteDBServer.h"
#include "dm_PluvexDat.h"
#include "qbx_esquemainicial.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>

#include <cstdio>
#include <exception>
#include <optional>

namespace {

constexpr int kFilas = 10000;

class Entorno : public IPluvexDatEntorno {
public:
    explicit Entorno(TPluvexDatAjustes a) : m_ajustes(std::move(a)) {}
    TPluvexDatAjustes Ajustes() const override { return m_ajustes; }
    void GuardaDatDatabase(const QString& DatDatabase) override { m_ajustes.DatDatabase = DatDatabase; }
    void GuardaAnioActual(int AnioActual) override { m_ajustes.AnioActual = AnioActual; }
    void ApagaServidorRemoto() override { m_ajustes.DoRemoteServer = false; }
    QString BuscaDescExportador(const QString&, const QString&) override { return QStringLiteral("NO DEFINIDO"); }
    void MuestraError(const QString& Texto) override { std::fprintf(stderr, "ERROR: %s\n", qPrintable(Texto)); }

private:
    TPluvexDatAjustes m_ajustes;
};

TPluvexDatAjustes ajustes(const QString& baseDatos, const QString& clave)
{
    TPluvexDatAjustes a;
    a.DatDatabase = baseDatos;
    a.ClaveAdminDB = clave;
    a.ClaveServidorDB = QStringLiteral("bench");
    a.ClaveRemoteDB = QStringLiteral("bench");
    return a;
}

struct Tiempos {
    double inserciones = 0;   // seconds
    double consultas = 0;
};

// The inserts run in transactions of 1,000 rows; each select is one statement by key.
Tiempos mide(TdmPluvexDat& modulo)
{
    modulo.BeginTransaction();
    modulo.CreateQuery(QStringLiteral("CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(60), "
                                      "MONTO NUMERIC(15,2))"))
        ->ExecSQL();
    modulo.EndTransaction();

    Tiempos t;
    QElapsedTimer reloj;
    reloj.start();
    auto inserta = modulo.CreateQuery(QStringLiteral("INSERT INTO BENCH (ID, NOMBRE, MONTO) VALUES (:ID, :NOMBRE, :MONTO)"));
    for (int i = 0; i < kFilas; ++i) {
        if (i % 1000 == 0)
            modulo.BeginTransaction();
        inserta->ParamByName(QStringLiteral("ID")).setAsInteger(i);
        inserta->ParamByName(QStringLiteral("NOMBRE")).setAsString(QStringLiteral("Fila número %1").arg(i));
        inserta->ParamByName(QStringLiteral("MONTO")).setAsFloat(i * 1.25);
        inserta->ExecSQL();
        if (i % 1000 == 999)
            modulo.EndTransaction();
    }
    t.inserciones = reloj.nsecsElapsed() / 1e9;

    reloj.restart();
    modulo.BeginTransaction();
    auto lee = modulo.CreateQuery(QStringLiteral("SELECT NOMBRE, MONTO FROM BENCH WHERE ID = :ID"));
    double suma = 0;
    for (int i = 0; i < kFilas; ++i) {
        lee->ParamByName(QStringLiteral("ID")).setAsInteger((i * 7919) % kFilas);
        lee->Open();
        suma += lee->FieldByName(QStringLiteral("MONTO")).AsFloat();
        lee->Close();
    }
    modulo.EndTransaction();
    t.consultas = reloj.nsecsElapsed() / 1e9;
    if (suma <= 0)
        std::fprintf(stderr, "the selects read nothing\n");
    return t;
}

void imprime(const char* nombre, const Tiempos& t, const Tiempos& local)
{
    std::printf("%-28s inserts %8.3f s (%7.1f us each, x%6.2f)   selects %8.3f s (%7.1f us each, x%6.2f)\n", nombre,
                t.inserciones, t.inserciones * 1e6 / kFilas, t.inserciones / local.inserciones, t.consultas,
                t.consultas * 1e6 / kFilas, t.consultas / local.consultas);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (qEnvironmentVariableIsEmpty("QBX_MACHINE_DIR"))
        qputenv("QBX_MACHINE_DIR", QFile::encodeName(carpeta.filePath(QStringLiteral("maquina"))));
    try {
        const QString archivo = carpeta.filePath(QStringLiteral("bench.fdb"));
        CreaBaseDatosDocumentos(archivo, QStringLiteral("bench"));

        Entorno entornoLocal(ajustes(archivo, QStringLiteral("bench")));
        TdmPluvexDat local(entornoLocal);
        local.AbrirBaseDatos();
        if (!local.LastError().isEmpty())
            throw std::runtime_error(qPrintable(local.LastError()));
        const Tiempos tiemposLocal = mide(local);
        imprime("local file (embedded)", tiemposLocal, tiemposLocal);

        // The same file served to a client workstation on loopback.
        const QString compartido = carpeta.filePath(QStringLiteral("compartido.fdb"));
        CreaBaseDatosDocumentos(compartido, QStringLiteral("bench"));
        TPluvexDatAjustes a = ajustes(compartido, QStringLiteral("bench"));
        a.DoRemoteServer = true;
        Entorno entornoServidor(a);
        TdmPluvexDat servidor(entornoServidor, 0);
        servidor.AbrirBaseDatos();
        if (!servidor.ServidorRemoto() || !servidor.ServidorRemoto()->Activo())
            throw std::runtime_error("the sharing server did not start");
        TPluvexDatAjustes c = ajustes(QString(), QString());
        c.RemoteDBUri = QStringLiteral("http://127.0.0.1:%1/QORVA/QBX/remotedb/").arg(servidor.ServidorRemoto()->Puerto());
        Entorno entornoCliente(c);
        TdmPluvexDat cliente(entornoCliente);
        cliente.AbrirBaseDatos();
        if (!cliente.LastError().isEmpty())
            throw std::runtime_error(qPrintable(cliente.LastError()));
        imprime("sharing server (loopback)", mide(cliente), tiemposLocal);

        const QString fbServidor = qEnvironmentVariable("QBX_TEST_FBSERVER");
        const QString fbClave = qEnvironmentVariable("QBX_TEST_FBSERVER_PASSWORD");
        const QString fbDatos = qEnvironmentVariable("QBX_TEST_FBSERVER_DATA");
        if (fbServidor.isEmpty() || fbClave.isEmpty() || fbDatos.isEmpty()) {
            std::printf("%-28s skipped: QBX_TEST_FBSERVER is not set\n", "Firebird server (loopback)");
            return 0;
        }
        const QString ruta = QDir(fbDatos).filePath(QStringLiteral("bench-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128)));
        CreaBaseDatosDocumentos(fbServidor + QLatin1Char(':') + ruta, fbClave);
        {
            Entorno entornoFb(ajustes(fbServidor + QLatin1Char(':') + ruta, fbClave));
            TdmPluvexDat fb(entornoFb);
            fb.AbrirBaseDatos();
            if (!fb.LastError().isEmpty())
                throw std::runtime_error(qPrintable(fb.LastError()));
            imprime("Firebird server (loopback)", mide(fb), tiemposLocal);
        }
        QFile::remove(ruta);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_localdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
