// Texts packed with zlib, single-entry zip archives held in memory, and the printable form data
// carried as barcode text.

#include "qbx_binstream.h"
#include "qbx_compresion.h"
#include "qbx_zip.h"

#include <QtTest/QTest>

#include <zlib.h>

namespace {

// Reserves the worst case with compressBound; compress then overwrites largo with the real length,
// and truncate drops the unused tail. Taking raw bytes lets the tests pack odd lengths and binary
// data, which ComprimeZLib cannot be given because it takes a QString.
QByteArray zlib(const QByteArray& datos) {
    uLongf largo = compressBound(uLong(datos.size()));
    QByteArray salida(qsizetype(largo), Qt::Uninitialized);
    compress(reinterpret_cast<Bytef*>(salida.data()), &largo, reinterpret_cast<const Bytef*>(datos.constData()),
             uLong(datos.size()));
    salida.truncate(qsizetype(largo));
    return salida;
}

// The 250-character Observaciones and the three Items exceed what the barcode carries: codigoBarra
// expects 200 characters and no items when the text is read back.
TPoliza poliza() {
    TPoliza p;
    p.CodRegimen = QStringLiteral("4000");
    p.NomImportador = QStringLiteral("IMPORTADORA EL ÁRBOL");
    p.TotFob = 1234.5;
    p.Observaciones = QString(250, u'x');
    p.Items.resize(3);
    p.Items[0].Descripcion = QStringLiteral("LINEA");
    return p;
}

} // namespace

class TestCompresion : public QObject {
    Q_OBJECT

private slots:
    void zlibTexto_data();
    void zlibTexto();
    void zlibDanado_data();
    void zlibDanado();
    void salidaLimitada();
    void dynArray();

    void codigoBarra();
    void codigoBarraInvalido_data();
    void codigoBarraInvalido();
};

void TestCompresion::zlibTexto_data() {
    QTest::addColumn<QString>("texto");
    // Empty text must still pack to a stream with a header, since zlibTexto reads the byte at
    // index 0.
    QTest::newRow("vacio") << QString();
    QTest::newRow("ascii") << QStringLiteral("Declaración 4000");
    QTest::newRow("fuera del BMP") << QStringLiteral("€ \U0001F600 ñ");
    QTest::newRow("largo") << QString(3 * 1024 * 1024, u'a'); // more than one inflate step
}

void TestCompresion::zlibTexto() {
    QFETCH(QString, texto);
    const QByteArray z = qbx::ComprimeZLib(texto);
    QCOMPARE(uchar(z.at(0)), uchar(0x78)); // a zlib stream, not raw deflate
    QCOMPARE(qbx::DesComprimeZLib(z), texto);
}

void TestCompresion::zlibDanado_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("texto");
    const QByteArray bueno = qbx::ComprimeZLib(QStringLiteral("hola mundo"));
    // Text is packed as two-byte units, low byte first, so 'a' and 0 form one character and the
    // lone 'b' has no partner. The explicit length 3 is needed because the literal contains a zero
    // byte.
    QTest::newRow("byte impar se pierde") << zlib(QByteArray("a\0b", 3)) << QStringLiteral("a");
    // A zlib stream ends in a four-byte checksum. Losing three of those bytes leaves the text
    // itself complete, yet the result must be empty.
    QTest::newRow("cortado") << bueno.left(bueno.size() - 3) << QString();
    QTest::newRow("basura") << QByteArray("no es zlib") << QString();
    // Skipping the two header bytes leaves raw deflate data, which must be refused.
    QTest::newRow("deflate sin cabecera") << bueno.mid(2) << QString();
}

void TestCompresion::zlibDanado() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, texto);
    QCOMPARE(qbx::DesComprimeZLib(bytes), texto);
}

void TestCompresion::salidaLimitada() {
    const QByteArray ceros(qbx::kMaxDescomprimido + 1, '\0');
    QVERIFY(!qbx::DescomprimeStream2(zlib(ceros)));
    QVERIFY(!qbx::DescomprimeDynArray(qbx::ZipUnaEntrada("ARCHIVO.XML", ceros), false));
    // Exactly the limit is accepted; the two checks above use one byte more and get no value.
    QCOMPARE(qbx::DescomprimeStream2(zlib(ceros.left(qbx::kMaxDescomprimido)))->size(), qbx::kMaxDescomprimido);
}

void TestCompresion::dynArray() {
    const QByteArray datos("contenido del contenedor");
    QCOMPARE(*qbx::DescomprimeDynArray(qbx::ZipUnaEntrada("ARCHIVO.XML", datos), false), datos);
    // The flag picks the format: true expects a zlib stream, false a zip archive. The next two
    // checks show that a mismatch gives no value instead of trying the other format.
    QCOMPARE(*qbx::DescomprimeDynArray(zlib(datos), true), datos);
    QVERIFY(!qbx::DescomprimeDynArray(zlib(datos), false));
    QVERIFY(!qbx::DescomprimeDynArray(qbx::ZipUnaEntrada("ARCHIVO.XML", datos), true));
    QVERIFY(!qbx::DescomprimeDynArray(QByteArray("PK\x03\x04 roto"), false));
}

void TestCompresion::codigoBarra() {
    const TPoliza original = poliza();
    const QString texto = qbx::ObtieneCodigoBarra(&original);
    QVERIFY(!texto.isEmpty());
    // The first five characters give the length of the body after them, in decimal.
    QCOMPARE(texto.left(5).toInt(), texto.size() - 5);
    // The caller's form is left as it was.
    QCOMPARE(original.Items.size(), 3);
    QCOMPARE(original.Observaciones.size(), 250);

    const std::optional<TPoliza> leida = qbx::LeeCodigoBarra(texto);
    QVERIFY(leida);
    QCOMPARE(leida->CodRegimen, u"4000");
    QCOMPARE(leida->NomImportador, u"IMPORTADORA EL ÁRBOL");
    QCOMPARE(leida->TotFob, 1234.5);
    QCOMPARE(leida->Observaciones, QString(200, u'x'));
    QVERIFY(leida->Items.isEmpty());

    // The characters some scanners type for "+", "/" and "=" read the same.
    QString tecleado = texto;
    tecleado.replace(u'+', u'¡').replace(u'/', u'-').replace(u'=', u'¿');
    QVERIFY(qbx::LeeCodigoBarra(tecleado));
    QVERIFY(qbx::ObtieneCodigoBarra(nullptr).isEmpty());
}

void TestCompresion::codigoBarraInvalido_data() {
    QTest::addColumn<QString>("texto");
    const TPoliza p = poliza();
    const QString bueno = qbx::ObtieneCodigoBarra(&p);
    QTest::newRow("vacio") << QString();
    // The body has size - 5 characters, so size - 4 declares one too many. Padding to five digits
    // keeps the prefix well formed, leaving the count as the sole error.
    QTest::newRow("prefijo que no coincide")
        << QStringLiteral("%1").arg(bueno.size() - 4, 5, 10, QLatin1Char('0')) + bueno.mid(5);
    QTest::newRow("prefijo con letras") << QStringLiteral("0a012") + bueno.mid(5);
    // The count agrees with the empty body, so a length check alone would let this through.
    QTest::newRow("prefijo cero") << QStringLiteral("00000");
    // Four characters follow, matching the prefix, so the refusal has to come from the decoding.
    QTest::newRow("no es Base64") << QStringLiteral("00004****");
    // Six bytes encode to eight Base64 characters, so length and encoding are both right and the
    // content is what fails.
    QTest::newRow("no es zip") << QStringLiteral("00008") + QString::fromLatin1(QByteArray("abcdef").toBase64());
    // A count of 100000 needs six digits. Read as five it says 10000, while 100001 characters
    // remain.
    QTest::newRow("cuerpo de mas de 99999") << QStringLiteral("100000") + QString(100000, u'A');
}

void TestCompresion::codigoBarraInvalido() {
    QFETCH(QString, texto);
    QVERIFY(!qbx::LeeCodigoBarra(texto));
}

QTEST_GUILESS_MAIN(TestCompresion)
#include "test_files_compresion.moc"
