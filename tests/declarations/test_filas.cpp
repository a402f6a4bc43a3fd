// The plain rules of the editor's row commands (the removal questions, the references a
// several-line entry adds, the plate search, the statistical unit from the heading) and the
// ".decjson" reader the two imports share.

#include "qbx_brotli.h"
#include "qbx_decjson.h"
#include "qbx_error.h"
#include "qbx_filasdeclaracion.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace qbx::declaraciones;

// Lets the list enum travel inside a QVariant, which is how Qt Test stores table cells; addColumn
// and QFETCH with TListaFilas in preguntaEliminar depend on it.
Q_DECLARE_METATYPE(TListaFilas)

namespace {

TDocumento documento(const QString& codigo, const QString& referencia) {
    TDocumento d;
    d.SetcodDocumento(codigo);
    d.Setreferencia(referencia);
    return d;
}

// A null unit skips the setter, so the field keeps its default. An empty or blank string that is
// not null still goes through the setter, which is how the "blancos" row stores two spaces.
TItemDec item(const QString& posicion, const QString& unidad) {
    TItemDec i;
    i.SetposArancelaria(posicion);
    if (!unidad.isNull())
        i.SetuniEstadistica(unidad);
    return i;
}

// The QFile closes and flushes when it leaves scope, so the bytes are on disk before LeeDecJson
// opens the path. A failed QVERIFY here returns from the helper, not from the calling test.
void escribe(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestFilas : public QObject {
    Q_OBJECT
private slots:
    void preguntaEliminar_data();
    void preguntaEliminar();
    void referenciasNuevas_data();
    void referenciasNuevas();
    void buscaPrefijo_data();
    void buscaPrefijo();
    void unidadEstadistica_data();
    void unidadEstadistica();
    void decJsonEsUnaCopia();
    void decJsonIlegible_data();
    void decJsonIlegible();
};

// The expected questions are compared to the letter, including the space before the question mark
// that the item and transport wordings have and the others lack. For a count above 1 the text and
// detail are empty, because the plural wording names no row.
void TestFilas::preguntaEliminar_data() {
    QTest::addColumn<TListaFilas>("lista");
    QTest::addColumn<int>("cantidad");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("detalle");
    QTest::addColumn<QString>("pregunta");
    QTest::newRow("item") << TListaFilas::Items << 1 << "2"
                          << "0101.21.00.00"
                          << "¿Está seguro(a) de eliminar ítem 2(0101.21.00.00) ?";
    QTest::newRow("bulto") << TListaFilas::Bultos << 1 << "3"
                           << ""
                           << "¿Está seguro(a) de eliminar bulto Nro.3?";
    QTest::newRow("documento") << TListaFilas::Documentos << 1 << "FACTURA COMERCIAL"
                               << "F-1"
                               << "¿Está seguro(a) de eliminar documento FACTURA COMERCIAL(F-1)?";
    QTest::newRow("dato") << TListaFilas::InfoComp << 1 << "MARCA"
                          << "ACME"
                          << "¿Está seguro(a) de eliminar información complementaria MARCA(ACME)?";
    QTest::newRow("medio") << TListaFilas::MediosTrans << 1 << "ABC123"
                           << "JUAN PEREZ"
                           << "¿Está seguro(a) de eliminar medio de transporte ABC123(JUAN PEREZ) ?";
    QTest::newRow("items") << TListaFilas::Items << 3 << ""
                           << ""
                           << "¿Está seguro(a) de eliminar los 3 ítems seleccionados?";
    QTest::newRow("documentos") << TListaFilas::Documentos << 2 << ""
                                << ""
                                << "¿Está seguro(a) de eliminar los 2 documentos seleccionados?";
    QTest::newRow("medios") << TListaFilas::MediosTrans << 2 << ""
                            << ""
                            << "¿Está seguro(a) de eliminar los 2 medios seleccionados?";
    // Four rows go in, yet this wording carries no number, unlike the plurals for items, documents
    // and transports.
    QTest::newRow("datos: una pregunta para varios")
        << TListaFilas::InfoComp << 4 << ""
        << ""
        << "¿Está seguro(a) de eliminar la información complementaria seleccionada?";
}

void TestFilas::preguntaEliminar() {
    QFETCH(TListaFilas, lista);
    QFETCH(int, cantidad);
    QFETCH(QString, texto);
    QFETCH(QString, detalle);
    QFETCH(QString, pregunta);
    QCOMPARE(PreguntaEliminar(lista, cantidad, texto, detalle), pregunta);
}

void TestFilas::referenciasNuevas_data() {
    QTest::addColumn<QStringList>("lineas");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("nuevas");
    // The list holds F-1 under 380 and F-2 under 705.
    QTest::newRow("una ya listada") << QStringList{"F-1", "F-2", "F-3"} << "380" << QStringList{"F-2", "F-3"};
    // The second line becomes F-1 once trimmed, so both lines match the listed reference and
    // nothing is left to add.
    QTest::newRow("todas listadas") << QStringList{"F-1", " F-1 "} << "380" << QStringList{};
    // Lines are trimmed first, then blank ones and repeats fall out: "  F-4" and "F-4 " become one
    // F-4, and F-5 follows in typing order.
    QTest::newRow("recortadas, sin vacias ni repetidas")
        << QStringList{"  F-4", "", "   ", "F-4 ", "F-5"} << "380" << QStringList{"F-4", "F-5"};
    // A reference counts as listed only under the same code. F-2 is held under 705 and drops out;
    // F-1 is held under 380, so it is new here.
    QTest::newRow("otro codigo") << QStringList{"F-1", "F-2"} << "705" << QStringList{"F-1"};
    // The list's check is exact: another case is another reference.
    QTest::newRow("mayusculas cuentan") << QStringList{"f-1", "F-1"} << "380" << QStringList{"f-1"};
}

void TestFilas::referenciasNuevas() {
    QFETCH(QStringList, lineas);
    QFETCH(QString, codigo);
    QFETCH(QStringList, nuevas);
    const QList<TDocumento> lista{documento("380", "F-1"), documento("705", "F-2")};
    QCOMPARE(ReferenciasNuevas(lineas, codigo, lista), nuevas);
}

// The start index and the inclusive flag go together: inclusive tests the start row first,
// exclusive begins one row later and wraps round the end of the list.
void TestFilas::buscaPrefijo_data() {
    QTest::addColumn<int>("inicio");
    QTest::addColumn<bool>("inclusivo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("hallada");
    // Plates: 0 "ABC123", 1 "XABC99", 2 "abc777", 3 "DEF1".
    QTest::newRow("sin seleccion, desde la primera") << 0 << true << "abc" << 0;
    // Starting after row 0, XABC99 is passed over because ABC is not at its beginning, and abc777
    // matches without regard to case, so the answer is 2.
    QTest::newRow("despues de la seleccionada") << 0 << false << "ABC" << 2;
    // After row 2 comes DEF1, which does not match; the search then wraps to row 0 and finds
    // ABC123.
    QTest::newRow("vuelve al principio") << 2 << false << "ABC" << 0;
    QTest::newRow("solo al comienzo de la placa") << 0 << true << "XA" << 1;
    QTest::newRow("dentro no cuenta") << 0 << true << "C12" << -1;
    // Rows 0, 1 and 2 are tried after the wrap and the search stops before row 3 itself, so its
    // own DEF1 is not reported.
    QTest::newRow("la seleccionada no se prueba") << 3 << false << "DEF" << -1;
}

void TestFilas::buscaPrefijo() {
    QFETCH(int, inicio);
    QFETCH(bool, inclusivo);
    QFETCH(QString, texto);
    QFETCH(int, hallada);
    const QStringList placas{"ABC123", "XABC99", "abc777", "DEF1"};
    QCOMPARE(BuscaPrefijo(placas, inicio, texto, inclusivo), hallada);
    // An empty list gives -1 even with an inclusive start at 0, so a caller may pass row 0 without
    // checking for rows first.
    QCOMPARE(BuscaPrefijo({}, 0, texto, true), -1);
}

void TestFilas::unidadEstadistica_data() {
    QTest::addColumn<QString>("unidad");
    QTest::addColumn<QString>("catalogo");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<bool>("cambia");
    QTest::newRow("sin unidad toma la del catalogo") << QString() << "KG"
                                                     << "KG" << true;
    QTest::newRow("blancos cuentan como vacia") << "  "
                                                << "KG"
                                                << "KG" << true;
    QTest::newRow("la propia se queda") << "U"
                                        << "KG"
                                        << "U" << false;
    // The returned flag means that the unit really changed: an empty answer from the catalog
    // leaves the item as it was and reports false.
    QTest::newRow("el catalogo no tiene") << QString() << ""
                                          << "" << false;
}

void TestFilas::unidadEstadistica() {
    QFETCH(QString, unidad);
    QFETCH(QString, catalogo);
    QFETCH(QString, queda);
    QFETCH(bool, cambia);
    TItemDec i = item("0101.21.00.00", unidad);
    QString pedida;
    // The lambda stands in for the catalog and records the heading it was asked for, so the test
    // can also check that the item's own heading is the lookup key.
    const bool cambio = AsignaUnidadEstadistica(i, [&](const QString& posicion) {
        pedida = posicion;
        return catalogo;
    });
    QCOMPARE(cambio, cambia);
    QCOMPARE(i.uniEstadistica.trimmed(), queda);
    // The lookup is checked just for items without a unit; for an item with its own unit the test
    // does not settle whether the catalog is asked.
    if (unidad.trimmed().isEmpty())
        QCOMPARE(pedida, QStringLiteral("0101.21.00.00"));
}

// Sends a declaration through ToJSON, Brotli and LeeDecJson. The registration data, attached texts
// and liquidations must come back empty, while the items and document images must survive. The
// fields expected to vanish are given real values first, since an empty result would prove nothing
// otherwise.
void TestFilas::decJsonEsUnaCopia() {
    TDatDec d;
    TCaratulaDec c;
    c.Setregimen(QStringLiteral("4000"));
    d.SetCaratula(c);
    d.IdRegistro = QStringLiteral("26HN0101I000777");
    d.IdLiquidacion = QStringLiteral("L-1");
    d.IdSolicitud = QStringLiteral("7");
    d.Estatus = 3;
    d.FechaRegistro = 46000;
    d.DatosFactura = QStringLiteral("factura");
    d.DatosGuia = QStringLiteral("guia");
    d.DatosExtra = QStringLiteral("{\"extra\":1}");
    d.Liquidacion = TLiqDec{};
    TDocumento doc = documento("380", "F-1");
    doc.Imagen = QByteArray("imagen");
    d.SetDocumentos({doc});
    TItemDec i = item("0101.21.00.00", QString());
    // The first of the two items carries a liquidation, so its absence at index 0 after the
    // reading is a real loss.
    i.Liquidacion = TLiqItemDec{};
    d.SetItems({i, item("2203.00.00.00", "U")});

    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("d.decjson"));
    escribe(ruta, qbx::ComprimeTextoBrotli(d.ToJSON()));
    const TDatDec leida = qbx::LeeDecJson(ruta);
    QVERIFY(leida.IdRegistro.isEmpty() && leida.IdLiquidacion.isEmpty() && leida.IdSolicitud.isEmpty());
    QCOMPARE(leida.Estatus, 0);
    QCOMPARE(leida.FechaRegistro, TDateTime(0));
    QVERIFY(leida.DatosFactura.isEmpty() && leida.DatosGuia.isEmpty() && leida.DatosExtra.isEmpty());
    QVERIFY(!leida.Liquidacion);
    // The size is checked before the at() calls below, which need both items to be there.
    QCOMPARE(leida.Items.size(), 2);
    QVERIFY(!leida.Items.at(0).Liquidacion);
    QCOMPARE(leida.Items.at(1).posArancelaria, QStringLiteral("2203.00.00.00"));
    // The images are the caller's choice.
    QCOMPARE(leida.Documentos.value(0).Imagen, QByteArray("imagen"));
}

void TestFilas::decJsonIlegible_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("existe");
    QTest::newRow("no es brotli") << QByteArray("esto no es un documento") << true;
    QTest::newRow("vacio") << QByteArray() << true;
    // This one decompresses and parses, but its top level is an array and not an object, so the
    // refusal has to come from the check of the content.
    QTest::newRow("otro json") << qbx::ComprimeTextoBrotli(QStringLiteral("[1,2]")) << true;
    // No file is written for this row. It differs from "vacio", where a file of zero bytes does
    // exist.
    QTest::newRow("no existe") << QByteArray() << false;
}

void TestFilas::decJsonIlegible() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, existe);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("d.decjson"));
    if (existe)
        escribe(ruta, bytes);
    // A missing file, a failed decompression and foreign JSON must all surface as qbx::Error, so
    // one catch serves the callers; another exception type fails the test.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, qbx::LeeDecJson(ruta));
}

// The rules under test need no widgets, so a main without a GUI application is enough. The moc
// include after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFilas)
#include "test_filas.moc"
