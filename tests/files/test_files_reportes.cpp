// Files and rows that need the document database: the broker answer with the stored customs
// events, and the settings, layouts and templates kept in table REPORTES for backups.

#include "dm_Globales.h"
#include "pluvexdec_fixture.h"
#include "qbx_escritor_dec.h"
#include "qbx_mensajes.h"
#include "qbx_plantillas.h"
#include "qbx_registry.h"
#include "qbx_reportes.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using namespace qbxtest;
using qbx::platform::Registry;
using qbx::platform::RegistryRoot;

namespace {

// Paths are built by appending to this text directly, with no separator added in between.
const QString kClave = QString(qbx::platform::kQbxRegistryKey);

// The type held by the QVariant picks the registry type: an int is stored as an integer, anything
// else as its text. A failed QVERIFY leaves just this helper; the calling test is marked failed
// but goes on.
void escribeMaquina(const QString& nombre, const QVariant& valor) {
    Registry r(RegistryRoot::LocalMachine);
    QVERIFY(r.openKey(kClave, true));
    if (valor.typeId() == QMetaType::Int)
        r.writeInteger(nombre, valor.toInt());
    else
        r.writeString(nombre, valor.toString());
    r.closeKey();
}

// Reads a value back by its stored type. A missing key or value gives an invalid QVariant, which
// toInt() turns into 0 and toString() into an empty text.
QVariant leeMaquina(const QString& nombre) {
    Registry r(RegistryRoot::LocalMachine);
    if (!r.openKeyReadOnly(kClave) || !r.valueExists(nombre))
        return {};
    if (r.getDataType(nombre) == qbx::platform::RegistryDataType::Integer)
        return r.readInteger(nombre);
    return r.readString(nombre);
}

// Writes one field of a report layout under the current user. Without a left position the value is
// not written at all, which differs from writing 0: the restore test depends on that gap.
void campoDiseno(const QString& reporte, const QString& campo, int top, std::optional<int> left) {
    Registry r(RegistryRoot::CurrentUser);
    QVERIFY(r.openKey(kClave + QStringLiteral("Reportes\\") + reporte + u'\\' + campo, true));
    r.writeInteger(QStringLiteral("Top"), top);
    if (left)
        r.writeInteger(QStringLiteral("Left"), *left);
    r.closeKey();
}

} // namespace

// The tests share the one TdmGlobales that globalesDePrueba() returns, so those that change it
// keep the old values first and put them back at the end. The database tests follow the same path:
// store through the writer, alter or remove the original, then read back and compare.
class TestReportes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    void b2tEventos() {
        PluvexDecFixture f;
        TEvtDuaResp resp;
        // Four events are stored and three are expected in the output: "OTRO" has no counterpart
        // there and is dropped, while the repeated payment is kept twice.
        const QStringList tipos = {QStringLiteral("REGISTRO DE PAGO"), QStringLiteral("OTRO"),
                                   QStringLiteral("AUTORIZACION DE LEVANTE O RETIRO"),
                                   QStringLiteral("REGISTRO DE PAGO")};
        // The dates pair with the types by position. The one without a time belongs to the dropped
        // event, and the last cannot be read as a date.
        const QStringList fechas = {QStringLiteral("05/03/2024 02:30 pm"), QStringLiteral("06/03/2024"),
                                    QStringLiteral("07/03/2024 09:15 am"), QStringLiteral("ilegible")};
        for (qsizetype i = 0; i < tipos.size(); ++i) {
            TEventos ev;
            ev.SetfechaEvento(fechas[i]);
            ev.SettipoEvento(tipos[i]);
            resp.Eventos << ev;
        }
        // Stored under year 2024 and number 7. The declaration written below carries the same two
        // numbers and no events of its own, so the writer has to fetch them through
        // en.Declaraciones.
        f.dec->GuardaEventosDec(2024, 7, resp);

        TDatDec d;
        d.AnioId = 2024;
        d.NroId = 7;
        d.SetCaratula(TCaratulaDec{});
        qbx::EntornoEscritura en;
        en.Declaraciones = f.dec.get();
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        qbx::MessageScript guion;
        QVERIFY(qbx::GuardaDec(&b, d, false, QStringLiteral("B2T.XML"), en));
        QVERIFY(guion.shown().isEmpty());
        // The events come in stored order. 02:30 pm becomes 14:30 with no shift of time zone
        // despite the Z, and the unreadable date becomes the zero day 1899-12-30 instead of
        // dropping the event.
        const QByteArray esperado =
            "<declarationEvent>\r\n<eventType>Payment Date</eventType>\r\n"
            "<eventDateTime>2024-03-05T14:30:00.000Z</eventDateTime>\r\n</declarationEvent>\r\n"
            "<declarationEvent>\r\n<eventType>Release Date</eventType>\r\n"
            "<eventDateTime>2024-03-07T09:15:00.000Z</eventDateTime>\r\n</declarationEvent>\r\n"
            "<declarationEvent>\r\n<eventType>Payment Date</eventType>\r\n"
            "<eventDateTime>1899-12-30T00:00:00.000Z</eventDateTime>\r\n</declarationEvent>\r\n";
        QVERIFY2(bytes.contains(esperado), bytes.constData());
        // The block above proves that the three are there side by side; the count proves that
        // there is no fourth anywhere else.
        QCOMPARE(bytes.count("<declarationEvent>"), 3);
    }

    // Every string empty: the version, 26 Int32, four Doubles and eleven empty String counts.
    void snapshotVacio() {
        TdmGlobales& g = globalesDePrueba();
        // The order of this list matters: the values are put back by index at the end of the test.
        const QStringList antes = {g.LastAduanaMan, g.LastAduanaDec,   g.LastAduanaDecVal, g.Rtn,
                                   g.txtPolizaLIB,  g.NomAgentePoliza, g.TxtVIN,           g.TxtCHASIS,
                                   g.TxtMOTOR,      g.TxtCOMB,         g.TxtCILIN};
        for (QString* s : {&g.LastAduanaMan, &g.LastAduanaDec, &g.LastAduanaDecVal, &g.Rtn, &g.txtPolizaLIB,
                           &g.NomAgentePoliza, &g.TxtVIN, &g.TxtCHASIS, &g.TxtMOTOR, &g.TxtCOMB, &g.TxtCILIN})
            s->clear();
        const QByteArray datos = qbx::SnapshotGlobales(g);
        // 4 for the version, 26 x 4 = 104, 4 x 8 = 32 and 11 x 4 = 44 for the string counts: 184
        // bytes.
        QCOMPARE(datos.size(), 184);
        g.TxtVIN = QStringLiteral("VIN:");
        // Four characters at two bytes each add 8; the count in front of them is already part of
        // the 184.
        QCOMPARE(qbx::SnapshotGlobales(g).size(), 184 + 8);
        g.TxtVIN.clear();
        QVERIFY(qbx::LeeSnapshotGlobales(datos, g));
        QCOMPARE(g.TxtVIN, QString());
        g.LastAduanaMan = antes[0];
        g.LastAduanaDec = antes[1];
        g.LastAduanaDecVal = antes[2];
        g.Rtn = antes[3];
        g.txtPolizaLIB = antes[4];
        g.NomAgentePoliza = antes[5];
        g.TxtVIN = antes[6];
        g.TxtCHASIS = antes[7];
        g.TxtMOTOR = antes[8];
        g.TxtCOMB = antes[9];
        g.TxtCILIN = antes[10];
    }

    // A snapshot that ends early keeps the values read so far and is not complete; a string count
    // beyond the data is refused before anything is allocated.
    void snapshotCorto_data() {
        QTest::addColumn<int>("largo");
        QTest::addColumn<int>("anioEsperado");
        // Four bytes hold the version alone, so the year set before reading, 1999, survives.
        QTest::newRow("version only") << 4 << 1999;
        // With 38 bytes the reader gets past the year and takes 2031 from the data, although the
        // call still reports failure.
        QTest::newRow("cut in the first string") << 38 << 2031;
    }

    void snapshotCorto() {
        QFETCH(int, largo);
        QFETCH(int, anioEsperado);
        TdmGlobales& g = globalesDePrueba();
        const quint16 anio = g.AnioActual;
        // The snapshot is taken with 2031 and the live value then set to 1999, so the year found
        // afterwards tells whether reading got that far.
        g.AnioActual = 2031;
        const QByteArray completo = qbx::SnapshotGlobales(g);
        g.AnioActual = 1999;
        QVERIFY(!qbx::LeeSnapshotGlobales(completo.left(largo), g));
        QCOMPARE(int(g.AnioActual), anioEsperado);

        // The first 32 bytes end just before the count of the first string, so the four appended
        // bytes are read as that count. In little-endian order they are 2147483647, the largest
        // Int32.
        QByteArray enorme = completo.left(32);
        enorme.append(QByteArray::fromHex("ffffff7f")); // a count of two thousand million characters
        QVERIFY(!qbx::LeeSnapshotGlobales(enorme, g));
        g.AnioActual = anio;
    }

    // Goes through a full backup: set up a layout and a template, save, wipe or change the
    // originals, restore and compare. The last part changes the stored file name in the table and
    // restores again.
    void guardaYRestaura() {
        PluvexDecFixture f;
        TdmGlobales& g = globalesDePrueba();
        QTemporaryDir carpeta;

        // A layout with a field that has only "Top", and a template kept somewhere else.
        campoDiseno(QStringLiteral("Poliza"), QStringLiteral("Campo1"), 10, 20);
        campoDiseno(QStringLiteral("Poliza"), QStringLiteral("SoloTop"), 30, std::nullopt);
        const QString otra = carpeta.filePath(QStringLiteral("otra"));
        QDir().mkpath(otra);
        const QString plantilla = otra + QStringLiteral("/poliza.fr3");
        {
            // The block closes the file at its end, so its content is on disk before
            // GuardaReportes reads it.
            QFile p(plantilla);
            QVERIFY(p.open(QIODevice::WriteOnly));
            p.write("<plantilla/>");
        }
        escribeMaquina(QStringLiteral("Opc_frxReportPolizaC"), 1);
        escribeMaquina(QStringLiteral("Ext_frxReportPolizaC"), plantilla);

        const QString rtn = g.Rtn;
        g.Rtn = QStringLiteral("08019000000001");
        qbx::GuardaReportes(g, *f.dat);
        // Settings, a layout with two fields and one template come to three rows in all.
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM REPORTES")), u"3");
        // The folder is dropped on saving; just the bare file name is kept.
        QCOMPARE(f.consulta(QStringLiteral("SELECT REPFILE FROM REPORTES WHERE REPNAME = 'frxReportPolizaC'")),
                 u"poliza.fr3");

        // What a restore puts back.
        g.Rtn = QStringLiteral("otro");
        {
            // Without deleting the layout, the values read after the restore could be the ones
            // left over from the setup.
            Registry r(RegistryRoot::CurrentUser);
            QVERIFY(r.openKey(kClave + QStringLiteral("Reportes"), false));
            r.deleteKey(QStringLiteral("Poliza"));
            r.closeKey();
        }
        const QString documentos = carpeta.filePath(QStringLiteral("Documentos"));
        QDir().mkpath(documentos);
        qbx::RestauraReportes(g, *f.dat, documentos);
        QCOMPARE(g.Rtn, u"08019000000001");
        {
            Registry r(RegistryRoot::CurrentUser);
            QVERIFY(r.openKeyReadOnly(kClave + QStringLiteral("Reportes\\Poliza\\SoloTop")));
            QCOMPARE(r.readInteger(QStringLiteral("Top")), 30);
            // "Left" was never stored for this field, and the gap comes back as -1, not as a
            // missing value.
            QCOMPARE(r.readInteger(QStringLiteral("Left")), -1);
        }
        const QString restaurada = QDir(documentos).filePath(QStringLiteral("poliza.fr3"));
        // The 12 bytes are the length of "<plantilla/>" as written above.
        QCOMPARE(QFile(restaurada).size(), qint64(12));
        // The registry now has to name the copy in the documents folder, not the file in "otra",
        // which still exists.
        QCOMPARE(leeMaquina(QStringLiteral("Ext_frxReportPolizaC")).toString(), QDir::toNativeSeparators(restaurada));
        QCOMPARE(leeMaquina(QStringLiteral("Opc_frxReportPolizaC")).toInt(), 1);
        QCOMPARE(leeMaquina(QStringLiteral("Tipo_frxReportPolizaC")).toInt(), 0);

        // A stored name with folders lands in the documents folder under its bare name only.
        f.ejecuta(
            QStringLiteral("UPDATE REPORTES SET REPFILE = '../../fuera/x.fr3' WHERE REPNAME = 'frxReportPolizaC'"));
        qbx::RestauraReportes(g, *f.dat, documentos);
        QVERIFY(QFile::exists(QDir(documentos).filePath(QStringLiteral("x.fr3"))));
        QVERIFY(!QFile::exists(carpeta.filePath(QStringLiteral("fuera/x.fr3"))));
        f.ejecuta(QStringLiteral("UPDATE REPORTES SET REPFILE = '..' WHERE REPNAME = 'frxReportPolizaC'"));
        qbx::RestauraReportes(g, *f.dat, documentos);
        // The name ".." has no file part that could be written, so the folder still holds the two
        // files from before, poliza.fr3 and x.fr3.
        QCOMPARE(QDir(documentos).entryList(QDir::Files).size(), 2);
        g.Rtn = rtn;
    }

    // An empty REPORTES table changes nothing.
    void restauraVacio() {
        PluvexDecFixture f;
        TdmGlobales& g = globalesDePrueba();
        const QString rtn = g.Rtn;
        // A recognizable value that a restore from an empty table must leave as it is.
        g.Rtn = QStringLiteral("sin cambio");
        QTemporaryDir carpeta;
        qbx::RestauraReportes(g, *f.dat, carpeta.path());
        QCOMPARE(g.Rtn, u"sin cambio");
        QVERIFY(QDir(carpeta.path()).entryList(QDir::Files).isEmpty());
        g.Rtn = rtn;
    }
};

QTEST_MAIN(TestReportes)
#include "test_files_reportes.moc"
