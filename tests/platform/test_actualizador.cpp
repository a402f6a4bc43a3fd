// The program update against a loopback web site: which control files offer an update, the
// signature and the key, and the replacement of files in a program folder of the test's own,
// where a file that does not match its signed entry, or a folder that cannot be written, leaves
// every file as it was.

#include "qbx_actualizador.h"
#include "qbx_ping.h"
#include "sitio_actualizacion.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <unistd.h>

using namespace qbx::platform;

namespace {

// A file that cannot be opened reads as the marker "<no existe>" and not as an empty array, so a
// failed comparison shows at once whether the file is absent or just has other contents.
QByteArray lee(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// Makes the parent folders first, because opening a QFile for writing creates the file but not its
// folder; that is how "datos" comes to exist. A failed QVERIFY here returns only from this helper:
// the failure is recorded, but the caller goes on.
void escribe(const QString& ruta, const QByteArray& datos) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// A program folder with the program and one data file in it.
struct Programa {
    // Each Programa owns its own temporary folder, which is removed with its contents when the
    // object goes out of scope, so no case sees the files of another.
    QTemporaryDir carpeta;
    QString exe() const { return carpeta.filePath(QStringLiteral("DuxelClt")); }
    QString datos() const { return carpeta.filePath(QStringLiteral("datos/ayuda.txt")); }
    Programa() {
        escribe(exe(), "programa viejo");
        // The old program is executable from the start, so that actualizaReemplazaTodo can ask
        // whether its replacement is executable too.
        QFile::setPermissions(exe(), QFile::permissions(exe()) | QFileDevice::ExeOwner);
        escribe(datos(), "ayuda vieja");
    }
    // Lists the top level only, hidden names included, so a staging file or folder left beside the
    // program shows up even if its name starts with a dot. Sorting makes the result comparable
    // with a fixed list; capitals sort first, hence "DuxelClt" before "datos".
    QStringList restos() const {
        QStringList nombres = QDir(carpeta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        nombres.sort();
        return nombres;
    }
};

TConfigActualizacion config(const qbxtest::SitioActualizacion& sitio, const QString& exe) {
    TConfigActualizacion c;
    c.SitioWeb = sitio.base();
    c.ClavePublica = sitio.clave.publicaBase64();
    c.PermiteHttp = true;
    c.TimeOutMs = 10000;
    c.Programa.Ejecutable = exe;
    c.Programa.Version = QStringLiteral("1.0.0.0");
    c.Programa.Fecha = QDateTime(QDate(2026, 1, 10), QTime(8, 0));
    return c;
}

// Gives the site one file of each kind: the program itself, a data file in a subfolder that
// already exists, and a file the folder does not have yet. Keep extra.txt last, since
// archivoQueNoCoincide spoils the last entry and expects its name in a message. This only fills
// the list; publica comes afterwards, once any changes to it are made.
void sitioCompleto(qbxtest::SitioActualizacion& sitio) {
    const auto archivo = [](const char* origen, const char* destino, const char* contenido) {
        qbxtest::ArchivoSitio a;
        a.origen = QString::fromLatin1(origen);
        a.destino = QString::fromLatin1(destino);
        a.contenido = contenido;
        return a;
    };
    sitio.archivos = {archivo("DuxelClt.bin", "<<APPEXE>>", "programa nuevo"),
                      archivo("ayuda.txt", "<<APPPATH>>datos/ayuda.txt", "ayuda nueva"),
                      archivo("extra.txt", "<<APPPATH>>extra.txt", "nuevo archivo")};
}

} // namespace

// Slots ending in _data supply the rows of the slot with the same name. Every slot builds the site
// and program folder it needs as locals, so the slots share no state and can run alone or in any
// order.
class TestActualizador : public QObject {
    Q_OBJECT
private slots:
    void revisaVersion_data();
    void revisaVersion();
    void firmaYClave_data();
    void firmaYClave();
    void prefijos_data();
    void prefijos();
    void actualizaReemplazaTodo();
    void archivoQueNoCoincide_data();
    void archivoQueNoCoincide();
    void carpetaSinEscritura();
    void ping();
};

// Only a later date or a higher version with nothing else to compare is an update.
void TestActualizador::revisaVersion_data() {
    QTest::addColumn<QString>("update");
    QTest::addColumn<int>("resultado");
    QTest::newRow("fecha posterior") << "date=11/01/2026\ntime=09:00\n" << int(kFechaPosterior);
    QTest::newRow("fecha anterior") << "date=10/01/2026\ntime=07:59\n" << int(kSinActualizacion);
    QTest::newRow("misma fecha y hora") << "date=10/01/2026\ntime=08:00\n" << int(kSinActualizacion);
    QTest::newRow("version mayor") << "newversion=1.0.0.10\n" << int(kVersionPosterior);
    QTest::newRow("version mayor en otra parte") << "newversion=1.1\n" << int(kVersionPosterior);
    QTest::newRow("version igual") << "newversion=1.0.0.0\n" << int(kSinActualizacion);
    QTest::newRow("version menor") << "newversion=0.9.9.9\n" << int(kSinActualizacion);
    QTest::newRow("version mayor con tamaño") << "newversion=2.0\nnewsize=1\n" << int(kTamanoDistinto);
    QTest::newRow("version mayor con checksum") << "newversion=2.0\nnewchecksum=00ff\n" << int(kChecksumDistinto);
    QTest::newRow("solo tamaño distinto") << "newsize=99999\n" << int(kTamanoDistinto);
    // The unconditional mark also goes before the version: the result is kIncondicional although
    // 2.0 would give kVersionPosterior by itself.
    QTest::newRow("incondicional") << "unconditional=1\nnewversion=2.0\n" << int(kIncondicional);
    QTest::newRow("nada") << "descr=igual\n" << int(kSinActualizacion);
}

void TestActualizador::revisaVersion() {
    QFETCH(QString, update);
    QFETCH(int, resultado);
    Programa programa;
    QString error;
    // The section header is added here, so the rows need only its keys. The result is dereferenced
    // further down, so a control text that cannot be read has to stop the case at the next check,
    // with the reader's own message.
    const auto control = LeeControlActualizacion(("[update]\n" + update).toUtf8(), &error);
    QVERIFY2(control, qPrintable(error));
    // Only a path, a version and a date are given, so the size and checksum rows depend on the
    // program file that Programa has written to disk.
    TProgramaInstalado instalado{programa.exe(), QStringLiteral("1.0.0.0"), QDateTime(QDate(2026, 1, 10), QTime(8, 0))};
    QCOMPARE(RevisaVersion(*control, instalado), resultado);
    // The codes are written as numbers on purpose of the comparison: 6 and 11 alone count as an
    // update, and a renumbered constant fails here even when the result above still matches by
    // name.
    QCOMPARE(EsActualizacion(resultado), resultado == 6 || resultado == 11);
}

// The control file counts only with a valid signature by the configured key.
void TestActualizador::firmaYClave_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("ofrece");
    // Part of the message expected on refusal; an empty text means that the check must leave no
    // message at all.
    QTest::addColumn<QString>("error");
    QTest::newRow("firma valida") << "valida" << true << "";
    QTest::newRow("firmado con otra clave") << "otra clave" << false << "firma";
    QTest::newRow("control alterado") << "alterado" << false << "firma";
    QTest::newRow("sin firma") << "sin firma" << false << "firma";
    QTest::newRow("sin clave") << "sin clave" << false << "clave pública";
    QTest::newRow("clave ilegible") << "clave corta" << false << "clave pública";
    QTest::newRow("https sin servidor") << "https" << false << "Error al iniciar conexion(";
}

void TestActualizador::firmaYClave() {
    QFETCH(QString, caso);
    QFETCH(bool, ofrece);
    QFETCH(QString, error);
    qbxtest::SitioActualizacion sitio;
    // The listener and the key have to work before any row means something: with either of them
    // down, a row that expects a refusal would be refused for another cause.
    QVERIFY(sitio.servidor.escuchando() && sitio.clave.valida());
    sitioCompleto(sitio);
    // Each branch changes only the signature that is published. One signs the right text with a
    // freshly made key, another signs the text plus one line break with the right key, and so a
    // single extra byte must be enough to refuse the control file.
    if (caso == QLatin1String("otra clave"))
        sitio.publica(qbxtest::ClaveEd25519().firma(sitio.control()));
    else if (caso == QLatin1String("alterado"))
        sitio.publica(sitio.clave.firma(sitio.control() + "\n"));
    else if (caso == QLatin1String("sin firma"))
        sitio.publica("-");
    else
        sitio.publica();
    Programa programa;
    TConfigActualizacion c = config(sitio, programa.exe());
    // The configuration is changed before the updater is built from it; the site itself stays
    // correctly signed in these cases, so the key setting is the only cause of the refusal.
    if (caso == QLatin1String("sin clave"))
        c.ClavePublica.clear();
    // "AAAA" is well-formed Base64 but decodes to three bytes, while an Ed25519 public key has 32.
    if (caso == QLatin1String("clave corta"))
        c.ClavePublica = QStringLiteral("AAAA");
    // The plain listener never completes a TLS handshake: a short wait is enough.
    if (caso == QLatin1String("https")) {
        c.SitioWeb.replace(QStringLiteral("http://"), QStringLiteral("https://"));
        c.TimeOutMs = 1000;
    }
    TActualizador a(c);
    QString texto;
    QCOMPARE(a.RevisaActualizacion(&texto), ofrece);
    QVERIFY2(error.isEmpty() ? texto.isEmpty() : texto.contains(error), qPrintable(texto));
    // The version offered is the one in the site's control file, not the installed 1.0.0.0.
    if (ofrece)
        QCOMPARE(a.NuevaVersion(), QStringLiteral("9.0.0.0"));
    // Without a key nothing is even asked of the site.
    if (caso.startsWith(QLatin1String("sin clave")) || caso == QLatin1String("clave corta"))
        QVERIFY(sitio.servidor.peticiones.isEmpty());
    // Plain http is refused unless the setting allows it.
    if (caso == QLatin1String("valida")) {
        // Site, key and signature stay those just accepted, so the http setting is the only
        // difference between the check that passed and this one.
        c.PermiteHttp = false;
        TActualizador sinHttp(c);
        QVERIFY(!sinHttp.RevisaActualizacion(&texto));
        QVERIFY(texto.startsWith(QStringLiteral("Error al iniciar conexion(")));
    }
}

void TestActualizador::prefijos_data() {
    // An empty path in the second column means that the destination is refused.
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("ruta");
    QTest::newRow("programa") << "<<APPEXE>>"
                              << "/opt/qbx/DuxelClt";
    // The prefix stands for the folder of the program and needs no separator after it.
    QTest::newRow("carpeta") << "<<APPPATH>>lib/a.so"
                             << "/opt/qbx/lib/a.so";
    // The C++ literal holds one backslash. It is read as a separator, and it does not lead to a
    // doubled one: the result is /opt/qbx/a.txt.
    QTest::newRow("carpeta con barra") << "<<APPPATH>>\\a.txt"
                                       << "/opt/qbx/a.txt";
    // A destination without a prefix is taken from the program's folder, not from the process's
    // working folder.
    QTest::newRow("relativo") << "LEEME.txt"
                              << "/opt/qbx/LEEME.txt";
    // Resolved, this would be /opt/etc/passwd, which is outside /opt/qbx.
    QTest::newRow("sube") << "<<APPPATH>>../etc/passwd"
                          << "";
    QTest::newRow("absoluto") << "/usr/bin/x"
                              << "";
    // The folder is inside itself, but it is no file that could be replaced.
    QTest::newRow("la carpeta misma") << "<<APPPATH>>"
                                      << "";
}

void TestActualizador::prefijos() {
    QFETCH(QString, destino);
    QFETCH(QString, ruta);
    QCOMPARE(ConviertePrefijo(destino, QStringLiteral("/opt/qbx/DuxelClt")), ruta);
}

void TestActualizador::actualizaReemplazaTodo() {
    qbxtest::SitioActualizacion sitio;
    sitioCompleto(sitio);
    sitio.publica();
    Programa programa;
    TActualizador a(config(sitio, programa.exe()));
    QString error;
    QVERIFY2(a.RevisaActualizacion(&error), qPrintable(error));
    // The source of the files is built apart from the updater and receives its own address, wait
    // and http permission; the last two repeat the values in config.
    TFuenteWeb fuente(QUrl(sitio.base() + QLatin1String(qbxtest::SitioActualizacion::kCarpeta)), 10000, true);
    std::atomic<bool> cancelado{false};
    // Starts below zero, so the check for a positive value at the end also proves that the
    // progress function was called.
    qint64 ultimo = -1;
    QVERIFY2(a.Actualiza(
                 fuente, [&](qint64 r, qint64) { ultimo = r; }, cancelado, &error),
             qPrintable(error));
    QCOMPARE(lee(programa.exe()), QByteArray("programa nuevo"));
    QCOMPARE(lee(programa.datos()), QByteArray("ayuda nueva"));
    QCOMPARE(lee(programa.carpeta.filePath(QStringLiteral("extra.txt"))), QByteArray("nuevo archivo"));
    // The new program comes down as plain bytes, so its permission to execute has to be set by the
    // update; without it the program could not be started again.
    QVERIFY(QFileInfo(programa.exe()).isExecutable());
    QVERIFY(ultimo > 0);
    // Nothing staged is left behind, and nothing landed in the working folder.
    QCOMPARE(programa.restos(),
             (QStringList{QStringLiteral("DuxelClt"), QStringLiteral("datos"), QStringLiteral("extra.txt")}));
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("DuxelClt"))));
}

// Any file that does not match its signed entry, or does not come, stops the update before anything
// is replaced, the files already fetched included.
void TestActualizador::archivoQueNoCoincide_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("error");
    QTest::newRow("tamaño distinto") << "tamano"
                                     << "tamaño publicado";
    QTest::newRow("sha distinto") << "sha"
                                  << "SHA-256";
    QTest::newRow("archivo ausente") << "ausente"
                                     << "No se pudo descargar extra.txt";
    QTest::newRow("cancelado") << "cancelado"
                               << "cancelada";
    QTest::newRow("fuera de la carpeta") << "fuera"
                                         << "fuera de la carpeta";
}

void TestActualizador::archivoQueNoCoincide() {
    QFETCH(QString, caso);
    QFETCH(QString, error);
    qbxtest::SitioActualizacion sitio;
    sitioCompleto(sitio);
    // The first two files stay correct and only the last is spoiled, so a check made file by file
    // meets the fault after good files have come. The reference points into the site's list, and
    // every change through it must come before publica, which signs the list as it then is.
    qbxtest::ArchivoSitio& ultimo = sitio.archivos.last();
    // "nuevo archivo" has 13 bytes, so the signed entry announces 14.
    if (caso == QLatin1String("tamano"))
        ultimo.tamanoPublicado = ultimo.contenido.size() + 1;
    // A well-formed SHA-256 of 64 hexadecimal digits, which is not that of the contents.
    if (caso == QLatin1String("sha"))
        ultimo.shaPublicado = QByteArray(64, 'a');
    if (caso == QLatin1String("ausente"))
        ultimo.servido = false;
    if (caso == QLatin1String("fuera"))
        ultimo.destino = QStringLiteral("<<APPPATH>>../fuera.txt");
    sitio.publica();
    Programa programa;
    TActualizador a(config(sitio, programa.exe()));
    QString texto;
    // The control file is validly signed in every row, so the update is offered each time and the
    // refusal has to come from Actualiza.
    QVERIFY2(a.RevisaActualizacion(&texto), qPrintable(texto));
    TFuenteWeb fuente(QUrl(sitio.base() + QLatin1String(qbxtest::SitioActualizacion::kCarpeta)), 10000, true);
    // The flag is already set before Actualiza starts, so the cancelled row does not depend on
    // timing.
    std::atomic<bool> cancelado{caso == QLatin1String("cancelado")};
    QVERIFY(!a.Actualiza(fuente, {}, cancelado, &texto));
    QVERIFY2(texto.contains(error), qPrintable(texto));
    QCOMPARE(lee(programa.exe()), QByteArray("programa viejo"));
    QCOMPARE(lee(programa.datos()), QByteArray("ayuda vieja"));
    // Two names only: neither extra.txt nor anything staged may remain.
    QCOMPARE(programa.restos(), (QStringList{QStringLiteral("DuxelClt"), QStringLiteral("datos")}));
}

void TestActualizador::carpetaSinEscritura() {
    qbxtest::SitioActualizacion sitio;
    sitioCompleto(sitio);
    sitio.publica();
    Programa programa;
    QString exe = programa.exe();
    // Kept so that the folder can be made writable again; otherwise QTemporaryDir could not delete
    // the files in it.
    const QFile::Permissions antes = QFile::permissions(programa.carpeta.path());
    // The owner may still list and enter the folder, so the program can be read, but no entry can
    // be created, renamed or removed in it.
    QFile::setPermissions(programa.carpeta.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root writes anywhere: then the program's "folder" is a plain file, which nobody can write into.
    if (::geteuid() == 0)
        exe = programa.datos() + QStringLiteral("/DuxelClt");
    TActualizador a(config(sitio, exe));
    QString texto;
    QVERIFY2(a.RevisaActualizacion(&texto), qPrintable(texto));
    TFuenteWeb fuente(QUrl(sitio.base() + QLatin1String(qbxtest::SitioActualizacion::kCarpeta)), 10000, true);
    std::atomic<bool> cancelado{false};
    // The result is held until the permissions are back, because a failing QVERIFY returns at once
    // and would leave the folder read-only.
    const bool hecho = a.Actualiza(fuente, {}, cancelado, &texto);
    QFile::setPermissions(programa.carpeta.path(), antes);
    QVERIFY(!hecho);
    QVERIFY2(texto.startsWith(QStringLiteral("No se puede escribir en la carpeta del programa")), qPrintable(texto));
    // Read through programa.exe() and not through exe, which for root names a path that cannot
    // exist.
    QCOMPARE(lee(programa.exe()), QByteArray("programa viejo"));
    QCOMPARE(lee(programa.datos()), QByteArray("ayuda vieja"));
    // No file was even asked for.
    QVERIFY(!sitio.servidor.rutas().join(QLatin1Char(' ')).contains(QStringLiteral("DuxelClt.bin")));
}

// An echo of the loopback: a reply when this account may open an ICMP socket, else the reason; with
// no socket kind allowed, always the reason.
void TestActualizador::ping() {
    const TRespuestaPing r = Ping(QStringLiteral("127.0.0.1"), 1024, 5000);
    if (r.Ok) {
        QCOMPARE(r.Direccion, QStringLiteral("127.0.0.1"));
        // The count includes the 8 bytes of the ICMP header: 1024 of data make 1032, the number
        // that opens the text below.
        QCOMPARE(r.Bytes, 1024 + 8);
        QVERIFY(r.Ttl > 0);
        QVERIFY(TextoPing(r).startsWith(QStringLiteral("1032 bytes from 127.0.0.1 ( 127.0.0.1 ): icmp_seq=1 ttl=")));
        QVERIFY(TextoPing(r).endsWith(QStringLiteral("ms msg=Echo Reply")));
    } else {
        QVERIFY(!r.Error.isEmpty());
    }
    // Each kind of socket is tried alone, so a reply must say that it came by that kind. Its 56
    // bytes of data and 8 of header make 64. An account that may not open that kind must get a
    // reason instead.
    for (unsigned via : {unsigned(kPingDatagrama), unsigned(kPingCrudo)}) {
        const TRespuestaPing una = Ping(QStringLiteral("127.0.0.1"), 56, 5000, via);
        QVERIFY(una.Ok ? una.Via == via && una.Bytes == 64 : !una.Error.isEmpty());
    }
    const TRespuestaPing ninguna = Ping(QStringLiteral("127.0.0.1"), 56, 5000, 0);
    QVERIFY(!ninguna.Ok);
    QVERIFY(ninguna.Error.startsWith(QStringLiteral("No se puede abrir un socket ICMP")));
}

QTEST_GUILESS_MAIN(TestActualizador)
#include "test_actualizador.moc"
