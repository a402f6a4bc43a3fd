// Manifests and transits read from their XML files.

#include "qbx_datetime.h"
#include "qbx_mensajes.h"
#include "qbx_xml_manifiesto.h"
#include "qbx_xml_transito.h"
#include "qbx_xmldoc.h"
#include "testsupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

// QBX_TEST_DATA has to expand to a string literal, because it is joined to "/" at compile time.
QString dato(const QString& nombre) {
    return QStringLiteral(QBX_TEST_DATA "/") + nombre;
}

// Keeps the order in which the messages were shown. Comparing the result with a one-element list
// therefore checks the title and also that no second message appeared.
QStringList titulos(const qbx::MessageScript& guion) {
    QStringList t;
    for (const qbx::MensajeMostrado& m : guion.shown())
        t << m.titulo;
    return t;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test itself: it supplies the rows for the slot with the same name, which then runs once
// per row.
class TestXmlManifiestos : public QObject {
    Q_OBJECT

private slots:
    void manifiesto();
    void manifiestoFallos_data();
    void manifiestoFallos();
    void manifiestoSinDetalle();

    void transito();
    void transitoFallos_data();
    void transitoFallos();
    void transitoDeclarante_data();
    void transitoDeclarante();
};

void TestXmlManifiestos::manifiesto() {
    // The script is not passed to the loader, so it has to exist before the load for shown() to
    // list what the load reported.
    qbx::MessageScript guion;
    const std::optional<TDatMan> m = qbx::LoadManFromXML(dato("manifiesto.xml"));
    // QVERIFY leaves the function when it fails, so the lines below dereference m only when it
    // holds a manifest.
    QVERIFY(m);
    QVERIFY(guion.shown().isEmpty());
    QCOMPARE(m->tipoManifiesto, u"MAR01");
    QCOMPARE(m->idDeclarante, 123);
    QCOMPARE(m->fechaArvSalTrn, qbx::fromQDate(QDate(2024, 3, 5)));
    QCOMPARE(m->fechaExpedicion, 0.0);
    // The expected text holds the characters themselves, so the reader has to return it with the
    // XML escaping undone.
    QCOMPARE(m->comentario, u"Notas <a> & b");

    QCOMPARE(m->Titulos.size(), 4);
    const TTitulo& t0 = m->Titulos[0];
    QCOMPARE(t0.prefijo, u"ABCDE");
    QCOMPARE(t0.fechaEmbarque, qbx::fromQDate(QDate(2024, 3, 5)));
    QCOMPARE(t0.indTransito, u"S");
    QCOMPARE(t0.indTitMasterCou, u"M");
    // An amount that is absent and an amount of zero are different results: importeFlete must have
    // no value, while valorFOB must have one that equals 0.
    QVERIFY(!t0.importeFlete);
    QVERIFY(t0.valorFOB && t0.valorFOB->Valor == 0);
    QVERIFY(!t0.importeOGastos);
    QCOMPARE(t0.MontoSeguroCou->Valor, 1250.5);
    QCOMPARE(t0.Lineas.size(), 2);
    QCOMPARE(t0.Lineas[0].cantidad, 0);
    QCOMPARE(t0.Lineas[0].cantidadParcial, 3);
    QCOMPARE(t0.Lineas[0].pesoBruto->Valor, 125.0);
    QVERIFY(!t0.Lineas[0].volumen);
    QCOMPARE(t0.Lineas[1].nroLinea, 2);
    QVERIFY(t0.Contenedores.isEmpty());

    // Two titles with the same row number each get the rows; "007" joins row 7.
    for (int i : {1, 2}) {
        const TTitulo& t = m->Titulos[i];
        QCOMPARE(t.Lineas.size(), 1);
        QCOMPARE(t.Lineas[0].nroLinea, -1);
        QCOMPARE(t.Contenedores.size(), 1);
        QCOMPARE(t.Contenedores[0].nroContenedor, u"MSCU1234567");
    }
    // A title without a readable row number takes the rows without one.
    QCOMPARE(m->Titulos[3].Lineas.size(), 1);
    QCOMPARE(m->Titulos[3].Lineas[0].nroLinea, 5);
}

// Each row gives the input, whether a manifest still comes back, and the aduana it must then hold.
// The first three inputs yield no manifest; the last two keep the header but lose the titles.
void TestXmlManifiestos::manifiestoFallos_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hayManifiesto");
    QTest::addColumn<QString>("aduana");

    QTest::newRow("otra raiz") << QByteArray("<DAT-DEC><CARATULA/></DAT-DEC>") << false << "";
    QTest::newRow("no es XML") << QByteArray("<NewDataSet>") << false << "";
    // The root counts as well, so kMaxNodos children make kMaxNodos + 1 elements, one over the
    // limit. Building the input from the constant keeps the row valid if the limit changes.
    QTest::newRow("demasiados elementos")
        << "<NewDataSet>" + QByteArray("<Detalle/>").repeated(qbx::XmlDocumento::kMaxNodos) + "</NewDataSet>" << false
        << "";
    // The fault sits after aduana in the header, so the value already read must survive it.
    QTest::newRow("comentario con hijos")
        << QByteArray("<NewDataSet><General><aduana>0101</aduana><comentario>a<b/></comentario></General>"
                      "<Detalle><fila>0</fila></Detalle></NewDataSet>")
        << true << "0101";
    // Here the header is sound and the fault is in a row of a title. The title is dropped too,
    // although its own Detalle row is well formed.
    QTest::newRow("linea dañada")
        << QByteArray("<NewDataSet><General><aduana>0202</aduana></General><Detalle><fila>0</fila></Detalle>"
                      "<Lineas><fila>0</fila><marcas><x/></marcas></Lineas></NewDataSet>")
        << true << "0202";
}

void TestXmlManifiestos::manifiestoFallos() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hayManifiesto);
    QFETCH(QString, aduana);
    qbx::MessageScript guion;
    const std::optional<TDatMan> m = qbx::LeeManifiestoXML(bytes);
    // Every row expects exactly one message, whether or not a manifest is returned.
    QCOMPARE(titulos(guion), QStringList{"Error en archivo XML"});
    QCOMPARE(m.has_value(), hayManifiesto);
    if (m) {
        QCOMPARE(m->aduana, aduana);
        QVERIFY(m->Titulos.isEmpty());
    }
}

void TestXmlManifiestos::manifiestoSinDetalle() {
    qbx::MessageScript guion;
    const std::optional<TDatMan> m =
        qbx::LeeManifiestoXML("<NewDataSet><General><aduana>0101</aduana></General></NewDataSet>");
    QVERIFY(m);
    QVERIFY(m->Titulos.isEmpty());
    QVERIFY(!qbx::LoadManFromXML(dato("no-existe.xml")));
    // Both loads share one script. The single message allowed belongs to the missing file, so a
    // manifest without Detalle rows has to load silently.
    QCOMPARE(titulos(guion), QStringList{"Error en archivo XML"});
}

void TestXmlManifiestos::transito() {
    qbx::MessageScript guion;
    const std::optional<TDatDtiDB> d = qbx::LoadDtiFromXML(dato("transito.xml"));
    QVERIFY(d);
    QVERIFY(guion.shown().isEmpty());
    // The file holds 1234567, and only its first five digits are kept. transitoDeclarante covers
    // this rule separately.
    QCOMPARE(d->idDeclarante, 12345);
    QCOMPARE(d->identificadorDTI, u"DTI-1");
    QCOMPARE(d->fechaAduPar, qbx::fromQDate(QDate(2024, 2, 1)));
    QCOMPARE(d->paginasDTI, 2);
    QCOMPARE(d->pesoTransporteKg, 1500.5);
    QCOMPARE(d->nroEjesRemolque, 2);
    QVERIFY(d->Bultos);
    QCOMPARE(d->Bultos->tituloTransporte, u"T1");
    QVERIFY(d->Bultos->Lineas.isEmpty());
    QCOMPARE(d->Items.size(), 2);
    QCOMPARE(d->Items[0].valorDeclarado, 99.5);
    QCOMPARE(d->Items[0].cantCancelar->Valor, 2.5);
    QVERIFY(!d->Items[1].cantCancelar);
    // The lists inherited from the exchanged record stay empty.
    QVERIFY(static_cast<const TDatDti&>(*d).Items.isEmpty());
}

// Each row replaces one piece of transito.xml. The last two columns show how far the reading got:
// a fault in the general data leaves no Bultos, while a fault in an item comes after Bultos has
// been filled.
void TestXmlManifiestos::transitoFallos_data() {
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QByteArray>("despues");
    QTest::addColumn<bool>("hayBultos");
    QTest::addColumn<int>("paginas");

    QTest::newRow("sin paginas") << QByteArray("<paginasDTI>2</paginasDTI>") << QByteArray() << false << 0;
    QTest::newRow("peso con letras") << QByteArray("<pesoRemolqueKg>800</pesoRemolqueKg>")
                                     << QByteArray("<pesoRemolqueKg>800kg</pesoRemolqueKg>") << false << 2;
    // The element is required even where it says 0. The intact file gives that item no
    // cantCancelar value, yet leaving the element out is an error.
    QTest::newRow("item sin cantCancelar") << QByteArray("<cantCancelar>0</cantCancelar>") << QByteArray() << true << 2;
    QTest::newRow("item con cantCancelar vacio")
        << QByteArray("<cantCancelar>2.5</cantCancelar>") << QByteArray("<cantCancelar> </cantCancelar>") << true << 2;
}

void TestXmlManifiestos::transitoFallos() {
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, despues);
    QFETCH(bool, hayBultos);
    QFETCH(int, paginas);
    QByteArray bytes = qbxtest::readFile(dato("transito.xml"));
    // If the data file changed and the text were gone, replace() would do nothing and the row
    // would test an intact file. This check makes that visible.
    QVERIFY(bytes.contains(antes));
    bytes.replace(antes, despues);
    qbx::MessageScript guion;
    const std::optional<TDatDtiDB> d = qbx::LeeTransitoXML(bytes);
    QCOMPARE(titulos(guion), QStringList{"Error en archivo XML"});
    // Unlike a manifest with a wrong root, a faulty transit still returns the part that was read.
    QVERIFY(d);
    QCOMPARE(d->fechaAduPar, qbx::fromQDate(QDate(2024, 2, 1)));
    QCOMPARE(d->paginasDTI, paginas);
    QCOMPARE(d->Bultos.has_value(), hayBultos);
    // Items are all or nothing: a fault in the second item also discards the first, which was
    // readable.
    QVERIFY(d->Items.isEmpty());
}

// A bad declarant number is tolerated without a message: letters give 0, and 1234567 is cut to
// 12345.
void TestXmlManifiestos::transitoDeclarante_data() {
    QTest::addColumn<QByteArray>("general");
    QTest::addColumn<int>("declarante");
    QTest::newRow("letras") << QByteArray("<idDeclarante>ABC</idDeclarante>") << 0;
    QTest::newRow("siete digitos") << QByteArray("<idDeclarante>1234567</idDeclarante>") << 12345;
}

void TestXmlManifiestos::transitoDeclarante() {
    QFETCH(QByteArray, general);
    QFETCH(int, declarante);
    QByteArray bytes = qbxtest::readFile(dato("transito.xml"));
    bytes.replace("<idDeclarante>1234567</idDeclarante>", general);
    qbx::MessageScript guion;
    const std::optional<TDatDtiDB> d = qbx::LeeTransitoXML(bytes);
    QVERIFY(guion.shown().isEmpty());
    QCOMPARE(d->idDeclarante, declarante);
    QCOMPARE(d->Items.size(), 2);
}

// QTEST_MAIN writes main(). The moc output is included after the class because the class is
// declared in a .cpp and the generated code needs its full definition.
QTEST_MAIN(TestXmlManifiestos)
#include "test_files_xml_manifiestos.moc"
