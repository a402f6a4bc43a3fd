// The reference-data package against a small web server on 127.0.0.1: a good package replaces
// the catalog, and a broken one, a refused one or one that never comes leave it as it was.

#include "Referencias_Ajustes.h"
#include "captura_dialogo.h"
#include "catalog_fixture.h"
#include "frm_ReplicarQORVA.h"
#include "qbx_mensajes.h"
#include "servidor_http.h"
#include "testsupport.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

#include <sys/stat.h>
#include <zip.h>

using qbxtest::CatalogFixture;

namespace {

// Answers every request with one fixed answer, or never answers at all.
class ServidorPaquete : public qbxtest::ServidorHttp {
public:
    // Ends in a slash so that the dialog can append its own path; paqueteBueno expects the request
    // for /Descargas/QBX/QBXREFDAT.zip to come out of it.
    QString direccion() const { return base() + QLatin1Char('/'); }
    // The content type stays application/zip even for bodies that are no archive, so a bad package
    // can be told only by its status or its bytes.
    void responde(int estado, const QByteArray& cuerpo) { respondeATodo(estado, cuerpo, "application/zip"); }
};

// A zip archive holding one file, as the maker packs the catalog.
QByteArray comprime(const QString& archivo, const QString& nombre, const QString& carpeta) {
    // The archive is named after the entry, so two calls with the same nombre write the same path.
    // ZIP_TRUNCATE drops the earlier archive, and its bytes stay good because the caller already
    // holds them in memory.
    const QString destino = QDir(carpeta).filePath(nombre + QStringLiteral(".zip"));
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(destino).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        qFatal("zip_open");
    // Offset 0 and length -1 mean the whole file. libzip reads the source while closing the
    // archive, so archivo must still exist at that point.
    zip_source_t* fuente = zip_source_file(z, QFile::encodeName(archivo).constData(), 0, -1);
    // The order matters: the entry is added first, and zip_close is what writes the archive to
    // disk. Any failure stops the run, because no test makes sense without its package.
    if (!fuente || zip_file_add(z, nombre.toUtf8().constData(), fuente, ZIP_FL_OVERWRITE) < 0 || zip_close(z) < 0)
        qFatal("zip");
    return qbxtest::readFile(destino);
}

// Compares a catalog before and after a failed run: one changed byte gives another digest, even
// where the rows would still read the same.
QByteArray huella(const QString& archivo) {
    return QCryptographicHash::hash(qbxtest::readFile(archivo), QCryptographicHash::Sha256);
}

} // namespace

// Runs the real dialog against the local server. The packages are built once for the whole run,
// while each test works on its own copy of the catalog with its own server and message record.
class TestPaquete : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init and cleanup around each test function and around each data row, so the
    // rows of paqueteFallido cannot affect one another.
    void init();
    void cleanup();
    void paqueteBueno();
    void paqueteFallido_data();
    void paqueteFallido();
    void modulosAbiertoSeReabre();
    void noSeCierraAntesDeTerminar();

private:
    QString ejecuta(TfrmReplicarQORVA& d);

    std::unique_ptr<CatalogFixture> m_fx;
    // Source of the copies that init makes. The tests hand only m_catalogo to the dialog, so this
    // one keeps its rows.
    QString m_original;
    QString m_catalogo;
    QByteArray m_zipBueno;
    QByteArray m_zipSinTablas;
    QByteArray m_zipDeTexto;
    std::unique_ptr<ServidorPaquete> m_servidor;
    std::unique_ptr<qbx::MessageScript> m_mensajes;
    // Numbers the directories datos1, datos2 and so on, so that no test finds the files of the one
    // before.
    int m_numero = 0;
};

// Builds the starting catalog and the three archives. The original knows HN and the package knows
// ZZ instead, so one lookup of each tells which catalog is in place.
void TestPaquete::initTestCase() {
    m_fx = std::make_unique<CatalogFixture>();
    m_original = m_fx->createCatalog(QStringLiteral("original.fdb"), {QStringLiteral("catalogo.sql")});
    // No data script is loaded here, so the tables exist but HN is missing; modulosAbiertoSeReabre
    // relies on that to see that the old rows are gone.
    const QString nuevo = m_fx->createCatalog(QStringLiteral("paquete.fdb"), {});
    m_fx->runSql(nuevo, QStringLiteral("INSERT INTO PAY (CPAY, LPAY) VALUES ('ZZ', 'DEL PAQUETE');"));
    QDir().mkpath(m_fx->path(QStringLiteral("zips")));
    const QString zips = m_fx->path(QStringLiteral("zips"));
    // The entry must carry the catalog's name, QBXREF.DAT, not that of the source file
    // paquete.fdb.
    m_zipBueno = comprime(nuevo, QStringLiteral("QBXREF.DAT"), zips);
    // A database without the catalog's tables, and an archive of something else.
    const QString vacia = m_fx->createBareDatabase(QStringLiteral("vacia.fdb"), {});
    // It has the same entry name as the good package, so this archive can fail only because of
    // what the database inside lacks.
    m_zipSinTablas = comprime(vacia, QStringLiteral("QBXREF.DAT"), zips);
    QFile texto(m_fx->path(QStringLiteral("leame.txt")));
    QVERIFY(texto.open(QIODevice::WriteOnly));
    texto.write("no es un catalogo");
    // Closed before packing, since the buffered text has to be on disk when libzip reads the file.
    texto.close();
    m_zipDeTexto = comprime(texto.fileName(), QStringLiteral("leame.txt"), zips);
}

void TestPaquete::init() {
    // A directory of its own lets the tests list it and demand that QBXREF.DAT is the one file
    // there.
    QDir().mkpath(m_fx->path(QStringLiteral("datos%1").arg(++m_numero)));
    m_catalogo = m_fx->copyCatalog(m_original, QStringLiteral("datos%1/QBXREF.DAT").arg(m_numero));
    // Must be set before a dialog is built: the settings carry the path of the catalog to replace.
    m_fx->settings.FRefDatabase = m_catalogo;
    m_servidor = std::make_unique<ServidorPaquete>();
    // A fresh record starts with no boxes, which ejecuta needs in order to count exactly one.
    m_mensajes = std::make_unique<qbx::MessageScript>();
}

void TestPaquete::cleanup() {
    // Resetting an empty pointer does nothing, so the row that already dropped its server passes
    // through here as well.
    m_mensajes.reset();
    m_servidor.reset();
}

// Shows the dialog as the main window does and hands back the one box it showed.
QString TestPaquete::ejecuta(TfrmReplicarQORVA& d) {
    // Blocks in the dialog's own event loop until the dialog ends by itself; the download and the
    // timers run inside it.
    d.exec();
    // An unfinished dialog or a wrong number of boxes gives a text such as "<0 boxes>", which
    // equals no expected message, so the caller's comparison fails and shows the count.
    if (!d.Terminado() || m_mensajes->shown().size() != 1)
        return QStringLiteral("<%1 boxes>").arg(m_mensajes->shown().size());
    const qbx::MensajeMostrado m = m_mensajes->shown().first();
    return m.titulo + QStringLiteral(": ") + m.texto;
}

void TestPaquete::paqueteBueno() {
    m_servidor->responde(200, m_zipBueno);
    TfrmReplicarQORVA d(m_servidor->direccion(), m_fx->settings);
    QCOMPARE(d.windowTitle(), QStringLiteral("Replicando Tablas de referencia"));
    QCOMPARE(d.Label1->text(), QStringLiteral("Espere un momento..."));
    // With the minimum at 0, a maximum of 0 makes Qt draw a busy bar, as the size is not known
    // yet; it must be 100 once the work is done.
    QCOMPARE(d.ProgressBar1->maximum(), 0);
    QCOMPARE(ejecuta(d), QStringLiteral("Información: Base de datos de referencia actualizada con éxito."));
    QCOMPARE(m_mensajes->shown().first().icono, QMessageBox::Information);
    // Comparing the whole list also proves that the package was asked for once, without retries.
    QCOMPARE(m_servidor->rutas(), QStringList{QStringLiteral("GET /Descargas/QBX/QBXREFDAT.zip")});
    QVERIFY(d.Actualizado());
    QCOMPARE(d.ProgressBar1->maximum(), 100);
    QCOMPARE(m_fx->queryValue(m_catalogo, QStringLiteral("SELECT LPAY FROM PAY WHERE CPAY = 'ZZ'")).toString(),
             QStringLiteral("DEL PAQUETE"));
    // Nothing of the swap is left beside the catalog.
    QCOMPARE(QDir(QFileInfo(m_catalogo).absolutePath()).entryList(QDir::Files), QStringList{"QBXREF.DAT"});
    // The other members of the workstation's group go on opening it, as the other databases.
    struct stat catalogo {};
    struct stat carpeta {};
    QCOMPARE(::stat(QFile::encodeName(m_catalogo).constData(), &catalogo), 0);
    QCOMPARE(::stat(QFile::encodeName(QFileInfo(m_catalogo).absolutePath()).constData(), &carpeta), 0);
    // The mask drops the file type and keeps the permission bits with the set-id and sticky ones:
    // a mode of 0100660 gives "660", while a stray set-group bit would show as "2660".
    QCOMPARE(QString::number(catalogo.st_mode & 07777, 8), QStringLiteral("660"));
    QCOMPARE(catalogo.st_gid, carpeta.st_gid);
}

void TestPaquete::paqueteFallido_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("esperado");
    // Whatever arrives with status 200 but holds no usable catalog ends in this one message,
    // whether the archive or its content is at fault.
    const QString descomprimir = QStringLiteral("ERROR: Error al descomprimir base de datos");
    QTest::newRow("not an archive") << "basura" << descomprimir;
    QTest::newRow("archive cut short") << "cortado" << descomprimir;
    QTest::newRow("archive of another file") << "texto" << descomprimir;
    QTest::newRow("database without the catalog's tables") << "sintablas" << descomprimir;
    QTest::newRow("empty answer") << "vacio" << descomprimir;
    // The star asks for a matching start only, since the rest of the text describes the transport
    // failure and is not fixed here.
    QTest::newRow("not found") << "404"
                               << "ERROR: *";
    QTest::newRow("no answer") << "calla"
                               << "ERROR: *";
    QTest::newRow("nobody listening") << "nadie"
                                      << "ERROR: *";
}

void TestPaquete::paqueteFallido() {
    QFETCH(QString, caso);
    QFETCH(QString, esperado);
    const QByteArray antes = huella(m_catalogo);
    // Taken before the branches, because "nadie" destroys the server and the dialog still needs
    // the address it had.
    QString direccion = m_servidor->direccion();
    if (caso == QLatin1String("basura"))
        m_servidor->responde(200, QByteArray("<html>mantenimiento</html>"));
    else if (caso == QLatin1String("cortado"))
        m_servidor->responde(200, m_zipBueno.left(m_zipBueno.size() / 2));
    else if (caso == QLatin1String("texto"))
        m_servidor->responde(200, m_zipDeTexto);
    else if (caso == QLatin1String("sintablas"))
        m_servidor->responde(200, m_zipSinTablas);
    else if (caso == QLatin1String("vacio"))
        m_servidor->responde(200, QByteArray());
    else if (caso == QLatin1String("404"))
        m_servidor->responde(404, QByteArray("no"));
    else if (caso == QLatin1String("calla"))
        m_servidor->callaSiempre();
    else if (caso == QLatin1String("nadie")) {
        m_servidor.reset(); // its port is free again, and nobody answers there
    }

    TfrmReplicarQORVA d(direccion, m_fx->settings);
    // Bounds the wait, so that the row with the silent server ends in an error box instead of
    // holding up the run.
    d.setEsperaMaxima(300);
    const QString visto = ejecuta(d);
    if (esperado.endsWith(QLatin1Char('*'))) {
        // For "ERROR: *" the visible part must start with the seven characters "ERROR: ", and the
        // whole must be longer than eight, so a bare title without an explanation fails.
        QVERIFY2(visto.startsWith(esperado.chopped(1)) && visto.size() > esperado.size(), qPrintable(visto));
        // A failed download must not be reported as a failed unpacking.
        QVERIFY(!visto.contains(QStringLiteral("descomprimir")));
    } else {
        QCOMPARE(visto, esperado);
    }
    QCOMPARE(m_mensajes->shown().first().icono, QMessageBox::Critical);
    QVERIFY(!d.Actualizado());
    QCOMPARE(huella(m_catalogo), antes);
    QCOMPARE(QDir(QFileInfo(m_catalogo).absolutePath()).entryList(QDir::Files), QStringList{"QBXREF.DAT"});
}

// A module still open on the catalog lets go of it for the swap and reads the new one after it;
// after a failure it goes on with the old one.
void TestPaquete::modulosAbiertoSeReabre() {
    auto ref = m_fx->open(m_catalogo);
    QCOMPARE(ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("HONDURAS"));

    m_servidor->responde(200, QByteArray("roto"));
    {
        // The module goes in as a plain pointer and the test keeps owning it. The block ends the
        // dialog before the module is asked again.
        TfrmReplicarQORVA d(m_servidor->direccion(), m_fx->settings, nullptr, ref.get());
        QCOMPARE(ejecuta(d), QStringLiteral("ERROR: Error al descomprimir base de datos"));
    }
    QCOMPARE(ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("HONDURAS"));

    // ejecuta accepts exactly one box, so the one from the failed run has to go first; otherwise
    // the result would be "<2 boxes>".
    m_mensajes->clear();
    m_servidor->responde(200, m_zipBueno);
    {
        TfrmReplicarQORVA d(m_servidor->direccion(), m_fx->settings, nullptr, ref.get());
        QCOMPARE(ejecuta(d), QStringLiteral("Información: Base de datos de referencia actualizada con éxito."));
    }
    QVERIFY(ref->Conectada());
    QCOMPARE(ref->BuscaDescPais(QStringLiteral("ZZ")), QStringLiteral("DEL PAQUETE"));
    // HN was answered a moment ago from the old catalog, so this shows that neither the old file
    // nor a remembered answer is still in use.
    QCOMPARE(ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("NO DEFINIDO"));
}

void TestPaquete::noSeCierraAntesDeTerminar() {
    m_servidor->callaSiempre();
    TfrmReplicarQORVA d(m_servidor->direccion(), m_fx->settings);
    // The limit has to outlast the 50 ms timer below, or the dialog would be over before the
    // attempt to close it.
    d.setEsperaMaxima(500);
    bool seguiaAbierto = false;
    // The timer fires inside the loop of exec, while the dialog is still waiting. reject is what
    // Escape triggers and close is what the window button does, so both ways out are tried.
    QTimer::singleShot(50, &d, [&] {
        d.reject();
        d.close();
        // Noted here because the dialog is hidden by the time exec returns.
        seguiaAbierto = d.isVisible();
        QVERIFY(!qbxtest::guardaCaptura(&d, QStringLiteral("frm_ReplicarQORVA")).isEmpty());
    });
    d.exec();
    QVERIFY(seguiaAbierto);
    QVERIFY(d.Terminado());
    QCOMPARE(m_mensajes->shown().size(), 1);
}

QTEST_MAIN(TestPaquete)
#include "test_tablas_paquete.moc"
