// Declarations and manifests read from their ".decdat" and ".datman" JSON files.

#include "qbx_datetime.h"
#include "qbx_datman_json.h"
#include "qbx_decdat.h"
#include "qbx_mensajes.h"
#include "testsupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

// The folder is joined to "/" by the compiler, so QBX_TEST_DATA must be defined as a string
// literal.
QString dato(const QString& nombre) {
    return QStringLiteral(QBX_TEST_DATA "/") + nombre;
}

// Flattens the recorded messages to "title: text" in the order shown, so one list comparison
// checks title, wording, number and order together.
QStringList textos(const qbx::MessageScript& guion) {
    QStringList t;
    for (const qbx::MensajeMostrado& m : guion.shown())
        t << m.titulo + QStringLiteral(": ") + m.texto;
    return t;
}

} // namespace

// In each test the MessageScript is created before the reader is called, so that it is in place to
// record whatever messages the reader shows. The failure tables start from a good file and break
// one thing per row.
class TestJson : public QObject {
    Q_OBJECT

private slots:
    void decdat();
    void decdatCodificacion_data();
    void decdatCodificacion();
    void decdatFallos_data();
    void decdatFallos();

    void datman();
    void datmanFallos_data();
    void datmanFallos();
};

void TestJson::decdat() {
    qbx::MessageScript guion;
    const std::optional<TDatDec> d = qbx::LoadDecFromDECDAT(dato("declaracion.decdat"));
    // Ends the test when there is no result, so the dereferences below are valid.
    QVERIFY(d);
    QVERIFY(guion.shown().isEmpty());
    const TCaratulaDec& c = *d->Caratula;
    QCOMPARE(c.regimen, u"4000");
    QCOMPARE(c.pesoBruto, 1250.5);
    QCOMPARE(c.cantidadBultos, 0.0);
    QCOMPARE(c.canItems, 2);
    QCOMPARE(c.plazo, 30); // a JSON number reads by its written form
    QCOMPARE(c.comentario.size(), 500);
    QVERIFY(c.comentario.startsWith(u"Señal "));
    QCOMPARE(c.claseBultos, u"CJ");
    QCOMPARE(c.totalOGastos, 7.5);
    QVERIFY(c.aduanaIngSal_Specified()); // absent members are still assigned

    QCOMPARE(d->Documentos.size(), 1);
    // Assigned and yet empty: an empty list is not the same state as one never set.
    QVERIFY(d->InfoComp_Specified() && d->InfoComp.isEmpty());
    QCOMPARE(d->Bultos->Lineas.size(), 1);
    QCOMPARE(d->Bultos->Lineas[0].pesoAfectado, 3.5);

    QCOMPARE(d->Items.size(), 2);
    const TItemDec& i = d->Items[0];
    // A weight of zero is an object holding 0, while a value that isn't there is a null pointer,
    // as in the two lines below. The reader must keep the two apart.
    QVERIFY(i.pesoNeto && i.pesoNeto->Valor == 0);
    QVERIFY(!i.pesoBruto);
    QVERIFY(!i.importeFOB);
    QCOMPARE(i.cantComercial->Valor, 1000.0);
    QCOMPARE(i.nroItemAsoc, 0);
    QCOMPARE(i.Documentos.size(), 1);
    QCOMPARE(i.InfoComp.size(), 1);
    QCOMPARE(i.Ventajas[0].codVentaja, u"ABC");
    QCOMPARE(d->Items[1].nroItem, -1);
    QCOMPARE(d->Items[1].nroItemACancelar, -1);

    QCOMPARE(d->MediosTransporte.size(), 1);
    QCOMPARE(d->MediosTransporte[0].nroEjesTransporte, 3);
    QCOMPARE(d->MediosTransporte[0].pesoTransporteKg, 1500.5);
}

// The same declaration in four encodings. The ñ is the one character whose bytes differ between
// UTF-8 and Windows-1252, so it shows which decoding was chosen.
void TestJson::decdatCodificacion_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The literal is split after \xB1 because the next letter, "a", is a hexadecimal digit and
    // would otherwise be taken into the escape.
    const QByteArray texto = "{\"declaracion\":{\"caratula\":{\"comentario\":\"Se\xC3\xB1"
                             "al\"},\"documentos\":[],\"datos_complementarios\":[],\"bultos\":{\"lineas\":[]},"
                             "\"items\":[],\"transportes\":[]}}";
    QByteArray ansi = texto;
    // A lone F1 followed by "a" is not valid UTF-8, so these bytes can be told from the unmarked
    // UTF-8 row.
    ansi.replace("\xC3\xB1", "\xF1");
    QTest::newRow("UTF-8 sin marca") << texto;
    QTest::newRow("UTF-8 con marca") << "\xEF\xBB\xBF" + texto;
    QTest::newRow("Windows-1252") << ansi;
    const QString s = QString::fromUtf8(texto);
    QByteArray utf16("\xFF\xFE");
    // The length is given explicitly because the UTF-16 bytes contain zeros. The units are copied
    // in the machine's own order, which has to be little-endian to agree with the mark FF FE.
    utf16.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    QTest::newRow("UTF-16 con marca") << utf16;
}

void TestJson::decdatCodificacion() {
    QFETCH(QByteArray, bytes);
    qbx::MessageScript guion;
    const std::optional<TDatDec> d = qbx::LeeDECDAT(bytes);
    QVERIFY(d);
    QVERIFY(guion.shown().isEmpty());
    QCOMPARE(d->Caratula->comentario, u"Señal");
}

// Each row replaces "cambio" with "por" in the good file. "hay" says whether a declaration still
// comes back, an empty "mensaje" that nothing is shown, and the last two columns what survives of
// the documents and items.
void TestJson::decdatFallos_data() {
    QTest::addColumn<QByteArray>("cambio");
    QTest::addColumn<QByteArray>("por");
    QTest::addColumn<bool>("hay");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("documentos");
    QTest::addColumn<bool>("items");

    // Every opening brace becomes a bracket, so the closing ones no longer match. Text that can't
    // be parsed gives no result and no message.
    QTest::newRow("no es JSON") << QByteArray("{") << QByteArray("[") << false << QString() << 0 << false;
    QTest::newRow("sin declaracion") << QByteArray("\"declaracion\"") << QByteArray("\"Declaracion\"") << false
                                     << "Error en archivo DECDAT.: Falta el elemento \"declaracion\"." << 0 << false;
    // Names are case-sensitive, so a capital letter is enough to make an element missing. The
    // documents are still kept, and the declaration comes back without items.
    QTest::newRow("sin items") << QByteArray("\"items\"") << QByteArray("\"Items\"") << true
                               << "Error en archivo DECDAT.: Falta el elemento \"items\"." << 1 << false;
    // The search text includes the line breaks and indentation of the data file, and code 004
    // picks the list to change, so reformatting that file breaks this row. The error lies inside
    // an item and leaves the item list empty, while the declaration's own document stays.
    QTest::newRow("documento de item que no es objeto")
        << QByteArray("\"documentos\": [\n     {\n      \"codDocumento\": \"004\"")
        << QByteArray("\"documentos\": [ 5, {\n      \"codDocumento\": \"004\"") << true
        << "Error en archivo DECDAT.: Un elemento de \"documentos\" no es un objeto." << 1 << false;
    // Opens an extra brace that nothing closes, so this fails as unreadable JSON and, like the
    // first row, without a message.
    QTest::newRow("transportes no es arreglo")
        << QByteArray("\"transportes\": [") << QByteArray("\"transportes\": {\"a\":[") << false << QString() << 0
        << false;
}

void TestJson::decdatFallos() {
    QFETCH(QByteArray, cambio);
    QFETCH(QByteArray, por);
    QFETCH(bool, hay);
    QFETCH(QString, mensaje);
    QFETCH(int, documentos);
    QFETCH(bool, items);
    QByteArray bytes = qbxtest::readFile(dato("declaracion.decdat"));
    // Without this check, a data file that no longer holds the text would be read unchanged and
    // the row would test nothing.
    QVERIFY(bytes.contains(cambio));
    bytes.replace(cambio, por);
    qbx::MessageScript guion;
    const std::optional<TDatDec> d = qbx::LeeDECDAT(bytes);
    QCOMPARE(d.has_value(), hay);
    QCOMPARE(textos(guion), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    if (d) {
        QCOMPARE(d->Caratula->regimen, u"4000");
        QCOMPARE(d->Documentos.size(), documentos);
        QCOMPARE(!d->Items.isEmpty(), items);
    }
}

void TestJson::datman() {
    qbx::MessageScript guion;
    const std::optional<TDatMan> m = qbx::LoadManFromDATMAN(dato("manifiesto.datman"));
    QVERIFY(m);
    QVERIFY(guion.shown().isEmpty());
    QCOMPARE(m->tipoManifiesto, u"MAR01");
    QCOMPARE(m->comentario, u"Año");
    QCOMPARE(m->fechaArvSalTrn, qbx::fromQDate(QDate(2024, 3, 5)));
    QCOMPARE(m->fechaExpedicion, 0.0);
    QCOMPARE(m->Titulos.size(), 1);
    const TTitulo& t = m->Titulos[0];
    QCOMPARE(t.fechaEmbarque, qbx::fromQDate(QDate(2024, 3, 5)));
    // No value here is a null pointer, while the freight below is an object with its amount.
    QVERIFY(!t.valorFOB);
    QCOMPARE(t.importeFlete->Valor, 125.0);
    QCOMPARE(t.indUltimaFraccion, u"S");
    QCOMPARE(t.comentario.size(), 2000);
    QCOMPARE(t.Lineas.size(), 1);
    QCOMPARE(t.Lineas[0].nroLinea, -1);
    QCOMPARE(t.Lineas[0].cantidad, 0);
    QCOMPARE(t.Lineas[0].cantidadParcial, 4);
    QCOMPARE(t.Lineas[0].pesoBruto->Valor, 10.0);
    QCOMPARE(t.Contenedores.size(), 1);
    QCOMPARE(t.Contenedores[0].tipoCarga, u"FCL");
}

// Works like the table for declarations, with fewer columns: whenever a manifest comes back, its
// list of titles has to be empty.
void TestJson::datmanFallos_data() {
    QTest::addColumn<QByteArray>("cambio");
    QTest::addColumn<QByteArray>("por");
    QTest::addColumn<bool>("hay");
    QTest::addColumn<QString>("mensaje");

    QTest::newRow("sin contenedores") << QByteArray("\"contenedores\"") << QByteArray("\"Contenedores\"") << true
                                      << "Error en archivo DATMAN.: Falta el elemento \"contenedores\".";
    // The added bracket is never closed, so the text can't be parsed and no message is expected.
    QTest::newRow("manifiesto no es objeto")
        << QByteArray("\"manifiesto\": {") << QByteArray("\"manifiesto\": [{") << false << QString();
    // Adds 1,000,002 empty arrays, about 3 MB, under a name of their own. The text remains
    // well-formed JSON, so it is refused for its amount and not for its syntax.
    QTest::newRow("demasiados arreglos vacios")
        << QByteArray("\"titulos\": [") << "\"x\": [" + QByteArray("[],").repeated(1000001) + "[]], \"titulos\": ["
        << false << "Error en archivo DATMAN.: El archivo es demasiado grande.";
    // The former object moves to "y", which keeps the braces balanced and leaves the wrong type of
    // "caratula" as the only error.
    QTest::newRow("caratula es texto") << QByteArray("\"caratula\": {") << QByteArray("\"caratula\": \"x\", \"y\": {")
                                       << true << "Error en archivo DATMAN.: El elemento \"caratula\" no es un objeto.";
}

void TestJson::datmanFallos() {
    QFETCH(QByteArray, cambio);
    QFETCH(QByteArray, por);
    QFETCH(bool, hay);
    QFETCH(QString, mensaje);
    QByteArray bytes = qbxtest::readFile(dato("manifiesto.datman"));
    QVERIFY(bytes.contains(cambio));
    bytes.replace(cambio, por);
    qbx::MessageScript guion;
    const std::optional<TDatMan> m = qbx::LeeDATMAN(bytes);
    QCOMPARE(m.has_value(), hay);
    QCOMPARE(textos(guion), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    if (m)
        QVERIFY(m->Titulos.isEmpty());
}

QTEST_MAIN(TestJson)
#include "test_files_json.moc"
