// Print layouts between the user's settings and a stream, and the report templates named in the
// machine's settings.

#include "qbx_binstream.h"
#include "qbx_plantillas.h"
#include "qbx_registry.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

using qbx::platform::Registry;
using qbx::platform::RegistryRoot;

namespace {

// The key constant is joined as it stands, with no separator added before "Reportes".
QString clave(const QString& diseno) {
    return qbx::platform::kQbxRegistryKey + QStringLiteral("Reportes\\") + diseno;
}

// Stores one field of a layout as a subkey. A position passed as nullopt is left unwritten, to
// test how a missing value is saved. A failed QVERIFY marks the test as failed but returns only
// from this helper.
void escribeCampo(const QString& diseno, const QString& campo, std::optional<int> top, std::optional<int> left) {
    Registry r(RegistryRoot::CurrentUser);
    QVERIFY(r.openKey(clave(diseno) + u'\\' + campo, true));
    if (top)
        r.writeInteger("Top", *top);
    if (left)
        r.writeInteger("Left", *left);
    r.closeKey();
}

QStringList campos(const QString& diseno) {
    Registry r(RegistryRoot::CurrentUser);
    if (!r.openKeyReadOnly(clave(diseno)))
        return {};
    return r.getKeyNames();
}

// The -99 means that the key or value isn't there. It must differ from -1, which the stream
// carries for a missing position and which is then stored as a real value.
int valor(const QString& diseno, const QString& campo, const QString& nombre) {
    Registry r(RegistryRoot::CurrentUser);
    if (!r.openKeyReadOnly(clave(diseno) + u'\\' + campo) || !r.valueExists(nombre))
        return -99;
    return r.readInteger(nombre);
}

// The expected bytes of one field: name, top, left. They are written with the program's own stream
// functions, so the tests check the order and the values, not the encoding of each.
QByteArray registro(const QString& campo, int top, int left) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    qbx::EscribeTextoStream(buf, campo);
    qbx::EscribeEnteroStream(buf, top);
    qbx::EscribeEnteroStream(buf, left);
    return b;
}

void opciones(const QString& reporte, std::optional<int> opc, const QString& ext) {
    Registry r(RegistryRoot::LocalMachine);
    QVERIFY(r.openKey(qbx::platform::kQbxRegistryKey, true));
    // Both values are removed first, so a row of the table can't see what the previous one left
    // behind.
    r.deleteValue("Opc_" + reporte);
    r.deleteValue("Ext_" + reporte);
    if (opc)
        r.writeInteger("Opc_" + reporte, *opc);
    if (!ext.isEmpty())
        r.writeString("Ext_" + reporte, ext);
    r.closeKey();
}

} // namespace

// The tests share the current user's settings, so each one uses layout names of its own.
class TestPlantillas : public QObject {
    Q_OBJECT

private slots:
    void disenoIdaYVuelta();
    void disenoSinCampos();
    void flujoVacioNoCreaNada();
    void flujoCortado();
    void nombresQueSalenDelDiseno();
    void plantillas_data();
    void plantillas();
};

void TestPlantillas::disenoIdaYVuelta() {
    // Written in the reverse of the order expected in the stream, which shows that the order of
    // creation doesn't count.
    escribeCampo("Poliza", "NROPREIMPRESO", 10, 20);
    escribeCampo("Poliza", "ADUANA", 30, std::nullopt);
    const std::optional<QByteArray> flujo = qbx::SaveReportRegistryToStream("Poliza");
    QVERIFY(flujo);
    // In the store's order of the subkeys, every time.
    QCOMPARE(*flujo, registro("ADUANA", 30, -1) + registro("NROPREIMPRESO", 10, 20));

    qbx::CreateRegistryFromReportStream("PolizaCopia", *flujo);
    QCOMPARE(campos("PolizaCopia"), (QStringList{"ADUANA", "NROPREIMPRESO"}));
    QCOMPARE(valor("PolizaCopia", "ADUANA", "Left"), -1);
    QCOMPARE(valor("PolizaCopia", "NROPREIMPRESO", "Top"), 10);
}

// A layout that doesn't exist and one whose key has no fields both give no stream at all, rather
// than an empty one.
void TestPlantillas::disenoSinCampos() {
    QVERIFY(!qbx::SaveReportRegistryToStream("NoExiste"));
    Registry r(RegistryRoot::CurrentUser);
    QVERIFY(r.openKey(clave("Vacio"), true));
    r.closeKey();
    QVERIFY(!qbx::SaveReportRegistryToStream("Vacio"));
}

void TestPlantillas::flujoVacioNoCreaNada() {
    qbx::CreateRegistryFromReportStream("DecValorH", {});
    Registry r(RegistryRoot::CurrentUser);
    QVERIFY(!r.openKeyReadOnly(clave("DecValorH")));
}

void TestPlantillas::flujoCortado() {
    // The second record loses the last two bytes of its left position. It must be dropped whole,
    // without leaving a key "B", while the complete record before it is kept.
    const QByteArray flujo = registro("A", 1, 2) + registro("B", 3, 4).chopped(2);
    qbx::CreateRegistryFromReportStream("PolizaT", flujo);
    QCOMPARE(campos("PolizaT"), QStringList{"A"});
    QCOMPARE(valor("PolizaT", "A", "Left"), 2);
}

// Names that climb to the parent key, are empty or start at the root must be skipped without
// ending the reading: the good one comes last to prove it. The key "x" checked at the end is where
// "..\x" would have led.
void TestPlantillas::nombresQueSalenDelDiseno() {
    const QByteArray flujo =
        registro("..\\x", 1, 1) + registro("", 2, 2) + registro("\\Software\\Otro", 3, 3) + registro("BUENO", 4, 4);
    qbx::CreateRegistryFromReportStream("Externo", flujo);
    QCOMPARE(campos("Externo"), QStringList{"BUENO"});
    Registry r(RegistryRoot::CurrentUser);
    QVERIFY(!r.openKeyReadOnly(clave("x")));
}

// "tipo" is 7 where the variable must keep its initial value, as happens with no option stored.
// Options 1 and 2 both give type 1, but only option 1 gives a file name. A deleted file keeps type
// 1 and yields no bytes.
void TestPlantillas::plantillas_data() {
    QTest::addColumn<std::optional<int>>("opc");
    QTest::addColumn<bool>("existe");
    QTest::addColumn<bool>("conNombre");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("conBytes");

    QTest::newRow("activa") << std::optional<int>(1) << true << true << 1 << true;
    QTest::newRow("opcion 2") << std::optional<int>(2) << true << false << 1 << true;
    QTest::newRow("archivo borrado") << std::optional<int>(1) << false << false << 1 << false;
    QTest::newRow("apagada") << std::optional<int>(0) << true << false << 0 << false;
    QTest::newRow("sin opcion") << std::optional<int>() << true << false << 7 << false;
}

void TestPlantillas::plantillas() {
    QFETCH(std::optional<int>, opc);
    QFETCH(bool, existe);
    QFETCH(bool, conNombre);
    QFETCH(int, tipo);
    QFETCH(bool, conBytes);
    QTemporaryDir dir;
    const QString ruta = dir.filePath("poliza.fr3");
    if (existe) {
        // Closed at the end of this block, so the content is on disk before the functions read it.
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<plantilla/>");
    }
    opciones("frxReportPolizaC", opc, ruta);

    QCOMPARE(qbx::ObtieneFileNamePlantilla("frxReportPolizaC"), conNombre ? ruta : QString());
    QString nombre;
    const std::optional<QByteArray> flujo = qbx::ObtieneStreamReportePlantilla(nombre, "frxReportPolizaC");
    QCOMPARE(flujo.has_value(), conNombre);
    // Just the file name, without its folder.
    QCOMPARE(nombre, conNombre ? QStringLiteral("poliza.fr3") : QString());
    QCOMPARE(qbx::ObtieneDynArrayReportePlantilla(nombre, "frxReportPolizaC").isEmpty(), !conNombre);
    int t = 7;
    QCOMPARE(qbx::ObtieneArchivoReporte(t, "frxReportPolizaC"), conBytes ? QByteArray("<plantilla/>") : QByteArray());
    QCOMPARE(t, tipo);
}

// Needs no widgets, so the tests run with a plain core application.
QTEST_GUILESS_MAIN(TestPlantillas)
#include "test_files_plantillas.moc"
