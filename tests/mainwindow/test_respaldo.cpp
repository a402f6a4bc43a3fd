// Backup and restore of the document database: a local round trip on a real embedded database
// (documents, the REPORTES rows, the archive's single entry), failing backups that keep the old
// archive byte for byte, damaged and hostile archives refused before anything closes, the order
// of the steps after a restore, the online commands' rules over a scripted service, and the
// online round trip through the loopback data service and cloud storage.

#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "escenario_simulado.h"
#include "frm_Opciones.h"
#include "pluvexdec_fixture.h"
#include "qbx_mensajes.h"
#include "qbx_respaldo.h"
#include "qbx_sesionservicio.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

using qbx::respaldo::IBaseRespaldo;
using qbx::respaldo::IServicioRespaldo;
using qbx::respaldo::TRespaldo;
using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

namespace {

// Three tests compare a box's text with this constant exactly, so a change to the program's
// wording has to be made here too.
const QString kErrorDescomprimir = QStringLiteral("Error al descomprimir archivo.");

// An unreadable file yields the marker text instead of an empty array, so a comparison can tell a
// missing file from an empty one.
QByteArray lee(const QString& archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// WriteOnly truncates, so a second call on the same path replaces the content. Writing an empty
// array succeeds, since 0 bytes written equals the size 0, and leaves an empty file.
bool escribe(const QString& archivo, const QByteArray& datos) {
    QFile f(archivo);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

// A zip archive with the given entries, as another program might have made it.
bool creaZip(const QString& archivo, const QList<QPair<QByteArray, QByteArray>>& entradas) {
    QFile::remove(archivo);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const auto& [nombre, datos] : entradas) {
        // libzip frees this buffer itself with free() (the last argument of zip_source_buffer is
        // 1), so it has to come from malloc. It also has to outlive this loop, because the data is
        // read in zip_close. The minimum of 1 byte keeps an empty entry from asking malloc for 0
        // bytes.
        auto* copia = static_cast<char*>(malloc(size_t(std::max<qsizetype>(datos.size(), 1))));
        memcpy(copia, datos.constData(), size_t(datos.size()));
        zip_source_t* fuente = zip_source_buffer(z, copia, zip_uint64_t(datos.size()), 1);
        // ZIP_FL_ENC_RAW stores the name's bytes as given, which lets a test plant names such as
        // "../backup.bck". Once added, the source belongs to the archive; after a failed add it is
        // still ours, hence the explicit free before the archive is discarded.
        if (zip_file_add(z, nombre.constData(), fuente, ZIP_FL_ENC_RAW) < 0) {
            zip_source_free(fuente);
            zip_discard(z);
            return false;
        }
    }
    // The archive is compressed and written to disk here, not in the loop above, so this result
    // decides whether the file exists.
    return zip_close(z) == 0;
}

struct EntradaZip {
    QByteArray nombre;
    int metodo = -1;
    bool cifrada = false;
};

// An archive that cannot be opened gives an empty list, which fails a caller's check on the number
// of entries.
QList<EntradaZip> entradas(const QString& archivo) {
    QList<EntradaZip> lista;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &error);
    if (!z)
        return lista;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // The name is copied into the QByteArray because st.name points into memory owned by the
        // archive, which zip_discard releases below.
        lista.append({QByteArray(st.name), int(st.comp_method), st.encryption_method != ZIP_EM_NONE});
    }
    // Closes without writing, since the archive was opened just to be read.
    zip_discard(z);
    return lista;
}

// Records the steps asked of the modules; the backup writes `datos` as the engine's output.
class Grabadora : public IBaseRespaldo {
public:
    // Holds the calls in the order they arrive, so one comparison covers which steps ran and in
    // what sequence.
    QStringList pasos;
    bool respaldoOk = true;
    // False together with respaldoOk true describes an engine that reports success but leaves no
    // file, which makes the packing step the one that fails.
    bool escribeRespaldo = true;
    bool restauraOk = true;
    QByteArray datos = "salida del motor";
    QByteArray restaurado; // what reached the restore

    void GuardaReportes() override { pasos << "GuardaReportes"; }
    bool RealizaBackUp(const QString& archivo) override {
        pasos << "RealizaBackUp";
        if (respaldoOk && escribeRespaldo)
            escribe(archivo, datos);
        return respaldoOk;
    }
    void CerrarBasesDatos() override { pasos << "CerrarBasesDatos"; }
    bool RealizaRestore(const QString& archivo) override {
        pasos << "RealizaRestore";
        // The content is kept rather than the path, so a test can check it after Restaura has
        // returned, whatever became of the extracted file.
        restaurado = lee(archivo);
        return restauraOk;
    }
    void AbrirBasesDatos() override { pasos << "AbrirBasesDatos"; }
    void RestauraReportes() override { pasos << "RestauraReportes"; }
    void ActualizaBaseDatosMan() override { pasos << "ActualizaBaseDatosMan"; }
    void ActualizaBaseDatosDec() override { pasos << "ActualizaBaseDatosDec"; }
    void CargaDatos() override { pasos << "CargaDatos"; }
};

// The service as the commands see it, scripted: the date answered and the transfer's outcome.
class ServicioGuion : public IServicioRespaldo {
public:
    double fecha = 0;
    // A default value stands for a successful transfer; a test sets Cancelado to script the other
    // outcome and assigns {} to go back.
    TTransferencia resultado;
    QStringList pedidos; // "fecha", "B:<size>" / "R"
    QString ultimoArchivo;
    QByteArray bajada;     // written into the file of a download
    QStringList expuestos; // archives that other accounts could reach during the transfer

    // The argument is ignored: the same scripted date is given in manual and automatic mode.
    double ObtieneFechaRespaldo(bool) override {
        pedidos << QStringLiteral("fecha");
        return fecha;
    }
    // The permissions are examined first, while the archive is in place for the transfer, and the
    // scripted download is written last. The path is kept so that a test can check afterwards that
    // the file is gone.
    TTransferencia Transfiere(QWidget*, const QString& archivo, QChar tipo) override {
        ultimoArchivo = archivo;
        // No other account may read the archive: it lies in a folder of this user's that they may
        // not enter, or (an upload's) it is for its owner only.
        struct stat carpeta {};
        struct stat datos {};
        // The folder counts as private if this process's effective user owns it and the group and
        // other bits are all clear: 0700 & 077 is 0, while 0755 & 077 is 055 and fails.
        const bool carpetaPrivada =
            ::stat(QFile::encodeName(QFileInfo(archivo).absolutePath()).constData(), &carpeta) == 0 &&
            carpeta.st_uid == ::geteuid() && (carpeta.st_mode & 077) == 0;
        // This applies to uploads alone: in a download the file is written further down, so the
        // folder has to give the protection. A file of mode 0600 passes; 0644 & 077 is 044 and
        // does not.
        const bool archivoPrivado =
            tipo == u'B' && ::stat(QFile::encodeName(archivo).constData(), &datos) == 0 && (datos.st_mode & 077) == 0;
        if (!carpetaPrivada && !archivoPrivado)
            expuestos << QString(tipo) + QLatin1Char(':') + archivo;
        // The number after "B:" is a flag, not a byte count: 1 if the archive has content, 0 if it
        // is empty or missing. A normal upload is therefore recorded as "B:1" whatever its size.
        pedidos << QString(tipo) +
                       (tipo == u'B' ? QStringLiteral(":%1").arg(int(QFileInfo(archivo).size() > 0)) : QString());
        // A transfer scripted as failed or cancelled leaves no file behind, so the command under
        // test has nothing to restore.
        if (tipo == u'R' && !resultado.Error && !resultado.Cancelado)
            escribe(archivo, bajada);
        return resultado;
    }
};

// A document database with both stores and one declaration; the program's steps over it.
struct BaseReal {
    // Declared first because man and pasos are built over its stores; members are destroyed in
    // reverse order, so both are gone before the fixture.
    qbxtest::PluvexDecFixture f;
    std::unique_ptr<TdmPluvexMan> man;
    std::unique_ptr<qbx::respaldo::TBaseRespaldoPrograma> pasos;
    // Key of the saved declaration, 0 until guardaDeclaracion succeeds. Tests use it to delete or
    // read back that same document.
    int anio = 0, nro = 0;

    BaseReal() {
        man = std::make_unique<TdmPluvexMan>(*f.dat, qbxtest::catalogoDePrueba());
        // Has to run before pasos is used, so that the steps find this store's part of the
        // database up to date.
        man->ActualizaBaseDatos();
        pasos = std::make_unique<qbx::respaldo::TBaseRespaldoPrograma>(qbxtest::globalesDePrueba(), *f.dat, f.dec.get(),
                                                                       man.get(), nullptr);
    }
    void guardaDeclaracion() {
        TDatDec dec = qbxtest::datDecCompleta(2);
        const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        // QVERIFY returns from this helper, not from the test that called it. If saving fails, the
        // failure is recorded and the caller goes on with anio and nro still 0.
        QVERIFY(fila);
        anio = fila->AnioId;
        nro = fila->NroId;
    }
    int declaraciones() { return f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC")).toInt(); }
};

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows of its namesake. The order matters here: idaYVueltaLocal expects its archive to be the
// single file in m_dir, so it has to run before the tests that leave other archives there.
class TestRespaldoVentana : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void idaYVueltaLocal();
    void respaldoFallidoConservaArchivo_data();
    void respaldoFallidoConservaArchivo();
    void archivoRechazado_data();
    void archivoRechazado();
    void archivoDanadoDejaLaBase();
    void limiteDeExtraccion_data();
    void limiteDeExtraccion();
    void archivoQueSeExpandeDemasiado();
    void pasosTrasRestaurar_data();
    void pasosTrasRestaurar();
    void extensionPredeterminada_data();
    void extensionPredeterminada();
    void enLineaSinDatos();
    void enLineaFecha_data();
    void enLineaFecha();
    void automaticoAvisaFallas();
    void automaticoDesdeOpciones();
    void restauraEnLineaGuion();
    void enLineaContraServicios();

private:
    // Shared by several tests and removed with the object, so each test uses its own file names.
    // Tests that need a folder to themselves create a local QTemporaryDir instead.
    QTemporaryDir m_dir;
};

void TestRespaldoVentana::initTestCase() {
    // The usual umask, under which a file made without care is readable by every account.
    ::umask(022);
    // Runs before any test touches the globals, so what the program keeps per machine goes to a
    // folder of the test's own.
    qbxtest::usaCarpetaMaquinaPrivada();
    // Some tests run an event loop, in which a running timer could fire and interfere with the
    // steps being checked.
    qbxtest::globalesDePrueba().Timer1->stop();
}

// Documents, the settings snapshot and the archive's one entry make the round trip.
void TestRespaldoVentana::idaYVueltaLocal() {
    qbx::MessageScript cajas;
    TdmGlobales& g = qbxtest::globalesDePrueba();
    BaseReal b;
    b.guardaDeclaracion();
    // This value follows the settings through the trip: 33 is stored with the backup, 44 replaces
    // it in memory before the restore, and 33 has to be back at the end. A restore that skipped
    // the settings would leave 44.
    g.PorcFlete = 33;
    const QString archivo = m_dir.filePath(QStringLiteral("ida.ibk.zip"));
    // The second argument asks for the confirmation box checked below; archivoDanadoDejaLaBase
    // passes false and gets no box for its backup.
    QVERIFY(TRespaldo(*b.pasos).Respalda(archivo, true));
    QCOMPARE(cajas.shown().size(), 1);
    QCOMPARE(cajas.shown().first().texto, QStringLiteral("Respaldo realizado con éxito."));
    QCOMPARE(cajas.shown().first().titulo, QStringLiteral("Confirmación"));
    const auto contenido = entradas(archivo);
    QCOMPARE(contenido.size(), 1);
    // The entry name is the contract with the restore, which looks for exactly "backup.bck".
    QCOMPARE(contenido.first().nombre, QByteArray("backup.bck"));
    QCOMPARE(contenido.first().metodo, int(ZIP_CM_DEFLATE));
    QVERIFY(!contenido.first().cifrada);
    // The settings travel inside the database as a row of REPORTES, so it has to be written before
    // the engine makes its copy.
    QCOMPARE(b.f.consulta(QStringLiteral("SELECT COUNT(*) FROM REPORTES WHERE REPNAME = 'GLOBALES'")),
             QStringLiteral("1"));
    // Nothing of the work is left beside the archive.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"ida.ibk.zip"}));

    // Emptying the table first makes the later count of 1 proof that the document came from the
    // archive.
    QVERIFY(b.f.dec->EliminaDeclaracion(b.anio, b.nro));
    QCOMPARE(b.declaraciones(), 0);
    g.PorcFlete = 44;
    // Drops the backup's box, so the count below refers to the restore alone.
    cajas.clear();
    QVERIFY(TRespaldo(*b.pasos).Restaura(archivo));
    QCOMPARE(cajas.shown().size(), 1);
    QCOMPARE(cajas.shown().first().texto, QStringLiteral("Base de datos restaurada con éxito."));
    QVERIFY(b.f.dat->IsDBConnected());
    QCOMPARE(b.declaraciones(), 1);
    // The count alone would not show that the document is whole, so it is also read back under its
    // original key.
    QVERIFY(b.f.dec->LeeDeclaracion(b.anio, b.nro, true, QStringLiteral("0"), false));
    QCOMPARE(g.PorcFlete, 33.0);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"ida.ibk.zip"}));
}

void TestRespaldoVentana::respaldoFallidoConservaArchivo_data() {
    QTest::addColumn<bool>("motorFalla");
    QTest::newRow("el motor falla") << true;
    QTest::newRow("nada que empaquetar") << false;
}

void TestRespaldoVentana::respaldoFallidoConservaArchivo() {
    QFETCH(bool, motorFalla);
    qbx::MessageScript cajas;
    const QString archivo = m_dir.filePath(QStringLiteral("anterior.ibk.zip"));
    QVERIFY(creaZip(archivo, {{"backup.bck", "el respaldo de ayer"}}));
    const QByteArray antes = lee(archivo);
    Grabadora base;
    base.respaldoOk = !motorFalla;
    // Neither row produces engine output. With motorFalla the engine also says so; without it, the
    // backup gets as far as packing and finds no file.
    base.escribeRespaldo = false;
    QVERIFY(!TRespaldo(base).Respalda(archivo, true));
    // The bytes are compared, not just the file's existence, so an archive truncated or rewritten
    // before the failure would be noticed.
    QCOMPARE(lee(archivo), antes);
    // The engine shows its own failure; a packing failure is shown here.
    QCOMPARE(cajas.shown().size(), motorFalla ? 0 : 1);
    if (!motorFalla)
        QCOMPARE(cajas.shown().first().titulo, QStringLiteral("ERROR"));
    // The filter is needed because m_dir also holds other tests' archives; it still catches a
    // temporary file named after this one.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("anterior*")}), QStringList({"anterior.ibk.zip"}));
}

void TestRespaldoVentana::archivoRechazado_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("no es zip") << "basura";
    QTest::newRow("truncado") << "truncado";
    QTest::newRow("sin backup.bck") << "otro";
    QTest::newRow("nombres hostiles") << "hostil";
    QTest::newRow("datos danados") << "danado";
    QTest::newRow("vacio") << "vacio";
}

// Refused before anything closes, and nothing is written outside the work folder.
void TestRespaldoVentana::archivoRechazado() {
    QFETCH(QString, caso);
    qbx::MessageScript cajas;
    // A folder of its own lets the last check demand that the archive is its sole file.
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("respaldo.ibk.zip"));
    const QByteArray grande(200000, 'q');
    if (caso == u"basura") {
        QVERIFY(escribe(archivo, "esto no es un archivo zip"));
    } else if (caso == u"truncado") {
        QVERIFY(creaZip(archivo, {{"backup.bck", grande}}));
        const QByteArray todo = lee(archivo);
        // A zip keeps its directory at the end of the file, so half of the bytes leaves an archive
        // that cannot be listed.
        QVERIFY(escribe(archivo, todo.left(todo.size() / 2)));
    } else if (caso == u"otro") {
        QVERIFY(creaZip(archivo, {{"otro.txt", "hola"}}));
    } else if (caso == u"hostil") {
        // Both names end in backup.bck, yet neither equals it, so a lookup that ignored the folder
        // part would wrongly accept them.
        QVERIFY(creaZip(archivo, {{"../backup.bck", "fuera"}, {"/tmp/backup.bck", "absoluto"}}));
    } else if (caso == u"danado") {
        QVERIFY(creaZip(archivo, {{"backup.bck", grande}}));
        // The archive still opens and lists its entry; the damage shows only while unpacking. The
        // local header takes 30 bytes and the name 10, so offsets 60 to 79 lie in the compressed
        // data, and XOR with a nonzero value changes each byte.
        QByteArray todo = lee(archivo);
        // Flip bytes inside the compressed data (past the local header).
        for (int i = 60; i < 80; ++i)
            todo[i] = char(todo[i] ^ 0x5A);
        QVERIFY(escribe(archivo, todo));
    } else {
        QVERIFY(escribe(archivo, QByteArray()));
    }
    Grabadora base;
    QVERIFY(!TRespaldo(base).Restaura(archivo));
    // An empty list means not even CerrarBasesDatos was called: the archive is unpacked and
    // checked before the databases are touched.
    QCOMPARE(base.pasos, QStringList());
    QCOMPARE(cajas.shown().size(), 1);
    QCOMPARE(cajas.shown().first().titulo, QStringLiteral("ERROR"));
    QCOMPARE(cajas.shown().first().texto, kErrorDescomprimir);
    // These are the places where the two planted names could land. The content is compared rather
    // than the existence, since an unrelated file may already be there; a missing one reads as the
    // marker text and passes.
    for (const QString& fuera :
         {QFileInfo(dir.path()).dir().filePath(QStringLiteral("backup.bck")), QStringLiteral("/tmp/backup.bck")}) {
        const QByteArray contenido = lee(fuera);
        QVERIFY2(contenido != "fuera" && contenido != "absoluto", qPrintable(fuera));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"respaldo.ibk.zip"}));
}

// On a real database: a truncated archive and an archive whose backup the engine cannot read
// both leave the database open with its documents and the settings untouched.
void TestRespaldoVentana::archivoDanadoDejaLaBase() {
    qbx::MessageScript cajas;
    TdmGlobales& g = qbxtest::globalesDePrueba();
    BaseReal b;
    b.guardaDeclaracion();
    const QString bueno = m_dir.filePath(QStringLiteral("bueno.ibk.zip"));
    QVERIFY(TRespaldo(*b.pasos).Respalda(bueno, false));
    // Set after the backup was made, so a restore that brought the archive's settings back would
    // overwrite it and fail the last comparison.
    g.PorcFlete = 21;

    const QString truncado = m_dir.filePath(QStringLiteral("truncado.ibk.zip"));
    const QByteArray todo = lee(bueno);
    // The end record takes 22 bytes and the directory entry 46 plus the 10 of its name, 78 in all,
    // so cutting 100 removes the directory and the archive cannot be opened.
    QVERIFY(escribe(truncado, todo.left(todo.size() - 100)));
    QVERIFY(!TRespaldo(*b.pasos).Restaura(truncado));
    QVERIFY(b.f.dat->IsDBConnected());
    QCOMPARE(b.declaraciones(), 1);

    const QString ajeno = m_dir.filePath(QStringLiteral("ajeno.ibk.zip"));
    // A valid zip with the right entry name, so it passes the unpacking and fails in the engine,
    // after the databases were closed. The checks that follow show they were opened again with the
    // old content.
    QVERIFY(creaZip(ajeno, {{"backup.bck", QByteArray(4096, 'x')}}));
    QVERIFY(!TRespaldo(*b.pasos).Restaura(ajeno));
    QVERIFY(b.f.dat->IsDBConnected());
    QCOMPARE(b.declaraciones(), 1);
    QVERIFY(b.f.dec->LeeDeclaracion(b.anio, b.nro, true, QStringLiteral("0"), false));
    QCOMPARE(g.PorcFlete, 21.0);
    // The first refused before anything closed; the engine told its own failure.
    QCOMPARE(cajas.shown().size(), 1);
    QCOMPARE(cajas.shown().at(0).texto, kErrorDescomprimir);
    // The two failures arrive by different routes: the unpacking error as a message box, the
    // engine's through the fixture's environment. That is why each list holds one.
    QCOMPARE(b.f.entorno.errores().size(), 1);
}

void TestRespaldoVentana::limiteDeExtraccion_data() {
    using qbx::respaldo::kMinimoExtraccion;
    using qbx::respaldo::kRazonMaximaExtraccion;
    using qbx::respaldo::kReservaDisco;
    const qint64 mb = 1024 * 1024;
    const qint64 gb = 1024 * mb;
    QTest::addColumn<qint64>("archivo");
    QTest::addColumn<qint64>("libre");
    QTest::addColumn<qint64>("limite");
    // Here the size times the permitted ratio falls below the minimum, so the minimum applies and
    // small archives are not refused for compressing well.
    QTest::newRow("archivo pequeño") << 10 * qint64(1024) << 100 * gb << kMinimoExtraccion;
    QTest::newRow("por la razón") << 4 * mb << 100 * gb << 4 * mb * kRazonMaximaExtraccion;
    // The free space caps the limit. A twentieth of 200 MB is 10 MB, less than the fixed reserve,
    // so the fixed reserve is what gets subtracted.
    QTest::newRow("por el espacio libre") << 4 * mb << 200 * mb << 200 * mb - kReservaDisco;
    // On a larger disk the twentieth outgrows the fixed reserve: 4 GB / 20 is about 205 MB, which
    // leaves some 3.8 GB as the limit.
    QTest::newRow("reserva de un veinteavo") << 100 * mb << 4 * gb << 4 * gb - 4 * gb / 20;
    // With 10 MB free the reserve exceeds what is there, and the limit stops at 0 instead of going
    // negative.
    QTest::newRow("disco lleno") << 4 * mb << 10 * mb << qint64(0);
}

void TestRespaldoVentana::limiteDeExtraccion() {
    QFETCH(qint64, archivo);
    QFETCH(qint64, libre);
    QFETCH(qint64, limite);
    QCOMPARE(qbx::respaldo::LimiteExtraccion(archivo, libre), limite);
}

// An archive that unpacks to hundreds of times its size is refused with its reason while the
// databases are open, and what was unpacked of it is gone.
void TestRespaldoVentana::archivoQueSeExpandeDemasiado() {
    qbx::MessageScript cajas;
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("bomba.ibk.zip"));
    // Zeros compress to a tiny archive, so the ratio gives less than the minimum and the minimum
    // becomes the limit; 8 MB more puts the entry beyond it.
    const qint64 tamano = qbx::respaldo::kMinimoExtraccion + 8 * 1024 * 1024;
    QVERIFY(creaZip(archivo, {{"backup.bck", QByteArray(tamano, '\0')}}));
    // Checks the premise of the test: if the archive were large enough for the ratio to permit
    // tamano, the refusal below would not be due.
    QVERIFY(QFileInfo(archivo).size() * qbx::respaldo::kRazonMaximaExtraccion < tamano);
    Grabadora base;
    QVERIFY(!TRespaldo(base).Restaura(archivo));
    QCOMPARE(base.pasos, QStringList());
    QCOMPARE(cajas.shown().size(), 1);
    QCOMPARE(cajas.shown().first().titulo, QStringLiteral("ERROR"));
    // The box has to name the archive and give the expansion as the reason, which tells this
    // refusal apart from the general unpacking error.
    QVERIFY2(cajas.shown().first().texto.contains(archivo) &&
                 cajas.shown().first().texto.contains(QStringLiteral("veces su tamaño")),
             qPrintable(cajas.shown().first().texto));

    // Unpacked on its own it stops at the limit, with nothing left behind.
    QString aviso;
    const QString destino = dir.filePath(QStringLiteral("backup.bck"));
    // The refusal shows twice, in a non-empty return value and in the text left in aviso.
    QVERIFY(!qbx::respaldo::ExtraeRespaldo(archivo, destino, &aviso).isEmpty());
    QVERIFY(!aviso.isEmpty());
    QVERIFY(!QFile::exists(destino));
}

void TestRespaldoVentana::pasosTrasRestaurar_data() {
    QTest::addColumn<bool>("restauraOk");
    QTest::addColumn<QStringList>("pasos");
    QTest::newRow("restaurada") << true
                                << QStringList{"CerrarBasesDatos", "RealizaRestore",        "AbrirBasesDatos",
                                               "RestauraReportes", "ActualizaBaseDatosMan", "ActualizaBaseDatosDec",
                                               "CargaDatos"};
    // After a failed restore the databases are still reopened and the data reloaded, but the
    // settings are not read back and neither store is upgraded, since the content is the old one.
    QTest::newRow("fallida") << false
                             << QStringList{"CerrarBasesDatos", "RealizaRestore", "AbrirBasesDatos", "CargaDatos"};
}

void TestRespaldoVentana::pasosTrasRestaurar() {
    QFETCH(bool, restauraOk);
    QFETCH(QStringList, pasos);
    qbx::MessageScript cajas;
    const QString archivo = m_dir.filePath(QStringLiteral("pasos.ibk.zip"));
    // The backup is deliberately the second entry, so the test fails if the restore takes the
    // first entry instead of looking for the name.
    QVERIFY(creaZip(archivo, {{"leeme.txt", "otra entrada"}, {"backup.bck", "el respaldo"}}));
    Grabadora base;
    base.restauraOk = restauraOk;
    QCOMPARE(TRespaldo(base).Restaura(archivo), restauraOk);
    QCOMPARE(base.pasos, pasos);
    QCOMPARE(base.restaurado, QByteArray("el respaldo"));
}

void TestRespaldoVentana::extensionPredeterminada_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("sin extension") << "/r/respaldo"
                                   << "/r/respaldo.ibk.zip";
    // The dot belongs to the folder, so a search for an extension over the whole path would
    // wrongly leave this name as it is.
    QTest::newRow("carpeta con punto") << "/r.x/respaldo"
                                       << "/r.x/respaldo.ibk.zip";
    QTest::newRow("con extension") << "/r/respaldo.ibk.zip"
                                   << "/r/respaldo.ibk.zip";
}

void TestRespaldoVentana::extensionPredeterminada() {
    QFETCH(QString, nombre);
    QFETCH(QString, esperado);
    QCOMPARE(qbx::respaldo::ConExtensionRespaldo(nombre), esperado);
}

// Also in automatic mode: nothing asked of the service.
void TestRespaldoVentana::enLineaSinDatos() {
    qbx::MessageScript cajas;
    BaseReal b;
    ServicioGuion servicio;
    // The database has no declaration, so both modes stop before asking for the date. The box
    // appears in automatic mode too, hence two boxes in all.
    for (bool automatico : {false, true}) {
        qbx::respaldo::TComandosRespaldo(qbxtest::globalesDePrueba(), *b.f.dat, *b.pasos, servicio, nullptr)
            .RespaldoEnLinea(automatico);
    }
    QCOMPARE(servicio.pedidos, QStringList());
    QCOMPARE(cajas.shown().size(), 2);
    for (const auto& m : cajas.shown())
        QCOMPARE(m.texto, QStringLiteral("NO existen datos para respaldo."));
}

void TestRespaldoVentana::enLineaFecha_data() {
    QTest::addColumn<double>("fecha");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("mensaje"); // the first box
    QTest::addColumn<QStringList>("pedidos");
    // Negative dates act as error codes: -2 and -3 each bring their own message, and the command
    // ends without an upload.
    QTest::newRow("usuario invalido") << -2.0 << int(QMessageBox::Yes) << "Usuario QORVA invalido."
                                      << QStringList{"fecha"};
    QTest::newRow("sin fecha") << -3.0 << int(QMessageBox::Yes)
                               << "Error al obtener fecha de respaldo en servidor QORVA." << QStringList{"fecha"};
    // The empty text stands for no box at all: value(0) on an empty list gives a default element,
    // whose text is empty.
    QTest::newRow("sin servicio") << -4.0 << int(QMessageBox::Yes) << "" << QStringList{"fecha"};
    // Date 0 means the server holds no backup yet, so the question speaks of a new one. Answering
    // No ends the command after the date was asked.
    QTest::newRow("primero, no") << 0.0 << int(QMessageBox::No)
                                 << "¿Está seguro(a) de realizar un nuevo respaldo en el servidor QORVA?"
                                 << QStringList{"fecha"};
    // The expected text is built with the program's own formatter, so the row checks that the
    // stored date is quoted without fixing its format.
    QTest::newRow("reemplaza, si") << 46027.4375 << int(QMessageBox::Yes)
                                   << "¿Está seguro(a) de reemplazar el respaldo del " +
                                          qbxtest::globalesDePrueba().FormateaFechaHora(46027.4375) + "?"
                                   << QStringList{"fecha", "B:1"};
}

void TestRespaldoVentana::enLineaFecha() {
    QFETCH(double, fecha);
    QFETCH(int, respuesta);
    QFETCH(QString, mensaje);
    QFETCH(QStringList, pedidos);
    qbx::MessageScript cajas;
    // The answer has to be in place before the command runs, because the question is answered from
    // the script while the command is executing.
    cajas.answer(QMessageBox::StandardButton(respuesta));
    BaseReal b;
    b.guardaDeclaracion();
    ServicioGuion servicio;
    servicio.fecha = fecha;
    qbx::respaldo::TComandosRespaldo(qbxtest::globalesDePrueba(), *b.f.dat, *b.pasos, servicio, nullptr)
        .RespaldoEnLinea(false);
    QCOMPARE(servicio.pedidos, pedidos);
    QCOMPARE(cajas.shown().value(0).texto, mensaje);
    // A second request means the upload took place, so the success box and the removal of the
    // temporary archive are checked for that row alone.
    if (pedidos.size() > 1) {
        QCOMPARE(cajas.shown().last().texto, QStringLiteral("Respaldo generado y almacenado con éxito."));
        QVERIFY(!QFile::exists(servicio.ultimoArchivo));
    }
}

// Automatic mode: no question whatever the date; success is silent, a cancelled upload is not.
void TestRespaldoVentana::automaticoAvisaFallas() {
    qbx::MessageScript cajas;
    BaseReal b;
    b.guardaDeclaracion();
    ServicioGuion servicio;
    // In manual mode -4 ends the command after the date; here the upload still has to follow.
    servicio.fecha = -4;
    qbx::respaldo::TComandosRespaldo comandos(qbxtest::globalesDePrueba(), *b.f.dat, *b.pasos, servicio, nullptr);
    comandos.RespaldoEnLinea(true);
    QCOMPARE(servicio.pedidos, QStringList({"fecha", "B:1"}));
    QVERIFY(cajas.shown().isEmpty());
    QVERIFY(!QFile::exists(servicio.ultimoArchivo));

    servicio.resultado.Cancelado = true;
    comandos.RespaldoEnLinea(true);
    // A count of one also proves that the first, successful run showed nothing.
    QCOMPARE(cajas.shown().size(), 1);
    QCOMPARE(cajas.shown().first().texto, QStringLiteral("Respaldo cancelado."));
    QVERIFY(!QFile::exists(servicio.ultimoArchivo));
    // Covers both uploads, the successful one and the cancelled one.
    QCOMPARE(servicio.expuestos, QStringList());
}

// The options in automatic mode: only the database page, no input, the backup, then closed.
void TestRespaldoVentana::automaticoDesdeOpciones() {
    qbx::MessageScript cajas;
    BaseReal b;
    b.guardaDeclaracion();
    ServicioGuion servicio;
    servicio.fecha = 46027.4375;
    TEntornoOpciones entorno;
    entorno.Globales = &qbxtest::globalesDePrueba();
    entorno.Dat = b.f.dat.get();
    entorno.Base = b.pasos.get();
    entorno.Servicio = &servicio;
    TfrmOpciones d(entorno);
    // Has to be set before exec(), since the dialog prepares its pages and starts the backup by
    // itself according to this flag.
    d.FDoAutoBackUp = true;
    bool soloBaseDatos = false, sinEntrada = false;
    // The state can be seen just while the dialog is open, so it is sampled from within its event
    // loop. Should the dialog close before the 100 ms are up, both flags stay false and the test
    // fails.
    QTimer::singleShot(100, &d, [&] {
        soloBaseDatos = d.PageControl->currentWidget() == d.tabBaseDatos &&
                        !d.PageControl->isTabVisible(d.PageControl->indexOf(d.tabUsuario));
        sinEntrada = !d.btnAceptar->isEnabled() && !d.btnCancelar->isEnabled() && !d.btnRestore->isEnabled();
    });
    // Nobody presses a button: exec() returns because the dialog closes itself once the backup is
    // done.
    d.exec();
    QVERIFY(soloBaseDatos);
    QVERIFY(sinEntrada);
    QCOMPARE(servicio.pedidos, QStringList({"fecha", "B:1"}));
    QVERIFY(cajas.shown().isEmpty());
}

void TestRespaldoVentana::restauraEnLineaGuion() {
    qbx::MessageScript cajas;
    BaseReal b;
    ServicioGuion servicio;
    qbx::respaldo::TComandosRespaldo comandos(qbxtest::globalesDePrueba(), *b.f.dat, *b.pasos, servicio, nullptr);
    // With date 0 there is nothing to download, so the command ends with a message and needs no
    // scripted answer.
    servicio.fecha = 0;
    comandos.RestauraEnLinea();
    QCOMPARE(cajas.shown().last().texto,
             QStringLiteral("La instalación no tiene respaldo disponible en el servidor de QORVA."));

    // A cancelled download: told, nothing restored.
    servicio.fecha = 46027.4375;
    servicio.resultado.Cancelado = true;
    cajas.answer(QMessageBox::Yes);
    comandos.RestauraEnLinea();
    QCOMPARE(cajas.shown().last().texto, QStringLiteral("Operación cancelada."));
    QVERIFY(!QFile::exists(servicio.ultimoArchivo));

    // A download that is not an archive: refused, the database as it was.
    b.guardaDeclaracion();
    // Clears the cancellation left by the previous step; otherwise the download below would not be
    // written.
    servicio.resultado = {};
    servicio.bajada = "<html>no es un respaldo</html>";
    cajas.answer(QMessageBox::Yes);
    comandos.RestauraEnLinea();
    QCOMPARE(cajas.shown().last().texto, kErrorDescomprimir);
    // The refusal comes at the unpacking, as with a local file, so the declaration saved just
    // above has to be there still.
    QVERIFY(b.f.dat->IsDBConnected());
    QCOMPARE(b.declaraciones(), 1);
    QVERIFY(!QFile::exists(servicio.ultimoArchivo));
    // Nothing of the download is left: the private folder went with it.
    QVERIFY(!QFileInfo::exists(QFileInfo(servicio.ultimoArchivo).absolutePath()));
    QCOMPARE(servicio.expuestos, QStringList());
}

// Through the loopback data service and cloud storage: up, then down over a changed database.
void TestRespaldoVentana::enLineaContraServicios() {
    // Both services are external to the test; without their addresses it is reported as skipped,
    // not failed.
    if (qEnvironmentVariable("QBX_TEST_S3_ENDPOINT").isEmpty())
        QSKIP("QBX_TEST_S3_ENDPOINT is not set (scripts/fixtures/s3.sh)");
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    qbx::MessageScript cajas;
    TdmGlobales& g = qbxtest::globalesDePrueba();
    EscenarioSimulado e;
    g.setServidoresQORVA({e.Base()});
    g.setServerUri(e.Base());
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    // A fresh identifier of 12 hexadecimal digits in each run keeps its archive apart from those
    // of earlier runs in the same storage.
    g.IdInstalacion = QStringLiteral("PRUEBA-") + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
    g.AmazonConnectionInfo1 = {qEnvironmentVariable("QBX_TEST_S3_ENDPOINT"), qEnvironmentVariable("QBX_TEST_S3_KEY"),
                               qEnvironmentVariable("QBX_TEST_S3_SECRET")};
    // Created after the globals were filled in, since the session works from them.
    qbx::servicio::TSesionServicioQORVA sesion(g);
    qbx::respaldo::TServicioRespaldoPrograma servicio(&sesion);
    BaseReal b;
    b.guardaDeclaracion();
    qbx::respaldo::TComandosRespaldo comandos(g, *b.f.dat, *b.pasos, servicio, nullptr);

    cajas.answer(QMessageBox::Yes);
    comandos.RespaldoEnLinea(false);
    QCOMPARE(cajas.shown().last().texto, QStringLiteral("Respaldo generado y almacenado con éxito."));
    // The upload has to register its header with the data service exactly once, besides storing
    // the archive.
    QCOMPARE(e.Peticiones(QStringLiteral("GuardaHeaderRespaldo")).size(), 1);

    QVERIFY(b.f.dec->EliminaDeclaracion(b.anio, b.nro));
    // The header is scripted, so its size and date need not match the real upload; the archive
    // itself comes from the storage, where the first half of the test put it.
    e.Guion(QStringLiteral("ObtieneHeaderRespaldo"),
            {Respuesta::Valor(QJsonObject{
                {"MsjError", ""}, {"Tamano", 10}, {"Fecha", "2026-01-05T10:30:00"}, {"Id", 7}, {"IdTmp", 0}})});
    cajas.answer(QMessageBox::Yes);
    comandos.RestauraEnLinea();
    QCOMPARE(cajas.shown().last().texto, QStringLiteral("Base de datos restaurada con éxito."));
    // The declaration was deleted after the upload, so 1 can come only from the archive that was
    // downloaded.
    QCOMPARE(b.declaraciones(), 1);
}

// Creates the application object that the widgets need and runs the slots. The .moc include that
// follows is required because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TestRespaldoVentana)
#include "test_respaldo.moc"
