// Saving and reading back a manifest of 5,000 titles with 10,000 lines and 5,000 containers on an
// embedded database. Prints the time and the number of statements built per operation, next to the
// same for 500 titles: the statements must not grow with the titles.

#include "PluvexDatEntorno.h"
#include "Referencias_Ajustes.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexMan.h"
#include "dm_Referencias.h"
#include "qbx_esquemainicial.h"
#include "sample_manifests.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>

#include <cstdio>

namespace {

// Statements are counted by listening to the log: main turns on the qbx.trace category and
// installs cuentaSentencias, which adds one to g_sentencias for each message starting with
// "CreateQuery ". mide zeroes that counter before the save and again before the read, so each
// figure belongs to one operation. Both the rule and the handler must be in place before mide
// runs, or the trace goes uncounted. Each size gets a new database file, while refs is shared by
// the two runs.
int g_sentencias = 0;
QtMessageHandler g_anterior = nullptr;

// Counted messages are swallowed, so the trace isn't printed inside the timed steps. Other debug
// messages are dropped too, and the rest go to the earlier handler. g_anterior is still null if a
// message arrives before the install call has returned, hence the check.
void cuentaSentencias(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.startsWith(QLatin1String("CreateQuery ")))
        ++g_sentencias;
    else if (tipo != QtDebugMsg && g_anterior)
        g_anterior(tipo, contexto, texto);
}

// Keeps the settings in memory: what the data module saves through it changes only this object and
// is lost with it. Errors go to stderr, since the program has no windows to show them in.
class Entorno : public IPluvexDatEntorno {
public:
    explicit Entorno(const QString& baseDatos) {
        m_ajustes.DatDatabase = baseDatos;
        m_ajustes.ClaveAdminDB = QStringLiteral("bench");
    }
    TPluvexDatAjustes Ajustes() const override { return m_ajustes; }
    void GuardaDatDatabase(const QString& DatDatabase) override { m_ajustes.DatDatabase = DatDatabase; }
    void GuardaAnioActual(int AnioActual) override { m_ajustes.AnioActual = AnioActual; }
    void ApagaServidorRemoto() override { m_ajustes.DoRemoteServer = false; }
    QString BuscaDescExportador(const QString&, const QString&) override { return QStringLiteral("NO DEFINIDO"); }
    void MuestraError(const QString& Texto) override { std::fprintf(stderr, "ERROR: %s\n", qPrintable(Texto)); }

private:
    TPluvexDatAjustes m_ajustes;
};

void mide(const QTemporaryDir& carpeta, TdmReferencias& refs, int titulos) {
    const QString archivo = carpeta.filePath(QStringLiteral("bench%1.fdb").arg(titulos));
    CreaBaseDatosDocumentos(archivo, QStringLiteral("bench"));
    // Declared before dat and man, so it is destroyed after them.
    Entorno entorno(archivo);
    TdmPluvexDat dat(entorno);
    dat.AbrirBaseDatos();
    TdmPluvexMan man(dat, refs);
    man.ActualizaBaseDatos();
    const TDatMan manifiesto = sampleManifest(titulos, 2, 1);

    g_sentencias = 0;
    QElapsedTimer reloj;
    reloj.start();
    const auto fila = man.GuardaManifiesto(manifiesto, QStringLiteral("0"), 0, 0);
    const qint64 msGuarda = reloj.elapsed();
    // Copied now because the counter is zeroed again for the read.
    const int sentenciasGuarda = g_sentencias;

    g_sentencias = 0;
    reloj.restart();
    // After a failed save nothing is read: leido stays empty and the line ends in READ FAILED.
    const auto leido = fila ? man.LeeManifiesto(fila->AnioId, fila->NroId, true, QStringLiteral("0")) : std::nullopt;
    const qint64 msLee = reloj.elapsed();
    const int sentenciasLee = g_sentencias;

    std::printf("%5d titles, %5d lines, %5d containers: save %6lld ms, %3d statements | read %6lld ms, %3d "
                "statements | %s\n",
                titulos, titulos * 2, titulos, static_cast<long long>(msGuarda), sentenciasGuarda,
                static_cast<long long>(msLee), sentenciasLee,
                leido && leido->Titulos.size() == titulos ? "read back whole" : "READ FAILED");
    dat.CerrarBaseDatos();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir carpeta;
    // Set before refs is built; a folder already given in the environment is kept, otherwise one
    // inside the temporary folder is used.
    if (qEnvironmentVariableIsEmpty("QBX_MACHINE_DIR"))
        qputenv("QBX_MACHINE_DIR", QFile::encodeName(carpeta.filePath(QStringLiteral("maquina"))));
    TAjustesReferenciasFijos ajustes;
    ajustes.FClaveAdminDB = QStringLiteral("bench");
    TdmReferencias refs(ajustes);
    QLoggingCategory::setFilterRules(QStringLiteral("qbx.trace.debug=true"));
    g_anterior = qInstallMessageHandler(cuentaSentencias);
    mide(carpeta, refs, 500);
    mide(carpeta, refs, 5000);
    return 0;
}
