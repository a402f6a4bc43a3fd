// The reader of the lines packet: packets written here from the published layout, one per field
// kind with accented text, read back to the value; a whole packet with nulls; and the packets it
// must refuse with a reason (damaged, another kind, change logs, lists, cut anywhere).

#include "paquete_lineas_prueba.h"

#include "qbx_error.h"
#include "qbx_paquetelineas.h"

#include <QtTest/QtTest>

using qbx::LeePaqueteLineas;
using qbx::TipoColumnaPaquete;
using qbx::TPaqueteLineas;
using qbxtest::PaquetePrueba;

// Lets the enum be the type of a test data column, used by addColumn and QFETCH. The macro has to
// stay outside any namespace and before the first use.
Q_DECLARE_METATYPE(TipoColumnaPaquete)

namespace {

// The lines an invoice prints: number, quantity, description with accents, unit price, value.
PaquetePrueba lineasDeFactura() {
    PaquetePrueba p;
    p.entero("NUMERO")
        .decimal("CANTIDAD", 18, 4)
        .texto("DESCRIPCION", 100)
        .texto("PAISORIGEN", 5)
        .decimal("PRECIOU", 18, 6)
        .decimal("VALOR", 18, 2);
    // Decimals are given as text so that the packet gets exactly these digits. The figures agree:
    // 12.5 by 3.141593 is 39.2699, printed as 39.27.
    p.fila({1, "12.5000", QStringLiteral("Café molido, año 2024 — «selección»"), "CR", "3.141593", "39.27"});
    // An empty QVariant is a null field. The nulls sit between filled fields, so a reader that
    // took bytes for them would misplace the values that follow.
    p.fila({2, QVariant(), QStringLiteral("Piñas"), QVariant(), "-0.500000", "-1.00"});
    return p;
}

// Gives the reason for a refusal, or an empty text when the packet was read. Only qbx::Error is
// caught; another exception escapes and fails the test.
QString errorDe(const QByteArray& bytes) {
    try {
        LeePaqueteLineas(bytes);
    } catch (const qbx::Error& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestContainersPaqueteLineas : public QObject {
    Q_OBJECT

private slots:
    void valorPorTipo_data();
    void valorPorTipo();
    void paqueteCompleto();
    void sinFilasYRegistroVacio();
    void rechazados_data();
    void rechazados();
    void cualquierCorteSeRechaza();
};

void TestContainersPaqueteLineas::valorPorTipo_data() {
    QTest::addColumn<QByteArray>("paquete");
    QTest::addColumn<TipoColumnaPaquete>("tipo");
    QTest::addColumn<QVariant>("esperado");

    // Takes the packet by value so it can add the single row to its own copy, and returns the
    // bytes of a packet with one field and one value.
    const auto uno = [](PaquetePrueba p, const QVariant& v) { return p.fila({v}).bytes(); };
    // The euro sign and the dash are outside Latin-1, so decoding the text as plain Latin-1 would
    // not pass this row.
    QTest::newRow("texto con acentos y euro")
        << uno(PaquetePrueba().texto("T", 40), QStringLiteral("Niño güero: 5 € – ¡listo!")) << TipoColumnaPaquete::Texto
        << QVariant(QStringLiteral("Niño güero: 5 € – ¡listo!"));
    // In Qt 6 a QVariant holding an empty QString is not null, so an empty text must come back as
    // a value and not as a null field.
    QTest::newRow("texto vacío") << uno(PaquetePrueba().texto("T", 10), QString()) << TipoColumnaPaquete::Texto
                                 << QVariant(QString());
    // Even at one byte per character the length does not fit in one byte: 290 is 256 + 34, so
    // using only the low byte would give 34.
    const QString largo = QString(290, QChar(u'á'));
    QTest::newRow("texto de más de 255 (largo en dos bytes)")
        << uno(PaquetePrueba().texto("T", 300), largo) << TipoColumnaPaquete::Texto << QVariant(largo);
    // The negative rows check sign extension to qint64: the byte of -5 read without sign would be
    // 251, and the two bytes of -30000 would be 35536.
    QTest::newRow("entero de 1 byte negativo")
        << uno(PaquetePrueba().entero("N", 1), -5) << TipoColumnaPaquete::Entero << QVariant(qint64(-5));
    QTest::newRow("entero de 2 bytes") << uno(PaquetePrueba().entero("N", 2), -30000) << TipoColumnaPaquete::Entero
                                       << QVariant(qint64(-30000));
    QTest::newRow("entero de 4 bytes") << uno(PaquetePrueba().entero("N", 4), 2147483647) << TipoColumnaPaquete::Entero
                                       << QVariant(qint64(2147483647));
    QTest::newRow("entero de 8 bytes") << uno(PaquetePrueba().entero("N", 8), Q_INT64_C(-9000000000))
                                       << TipoColumnaPaquete::Entero << QVariant(Q_INT64_C(-9000000000));
    // With all 32 bits set, the value must be 4294967295; read as signed it would be -1.
    QTest::newRow("sin signo de 4 bytes") << uno(PaquetePrueba().entero("N", 4, true), qint64(0xFFFFFFFF))
                                          << TipoColumnaPaquete::Entero << QVariant(qint64(0xFFFFFFFF));
    QTest::newRow("decimal negativo") << uno(PaquetePrueba().decimal("D"), "-12.3400") << TipoColumnaPaquete::Decimal
                                      << QVariant(-12.34);
    QTest::newRow("decimal solo fracción")
        << uno(PaquetePrueba().decimal("D"), "0.000001") << TipoColumnaPaquete::Decimal << QVariant(0.000001);
    QTest::newRow("decimal de todas sus cifras decimales")
        << uno(PaquetePrueba().decimal("D"), ".25") << TipoColumnaPaquete::Decimal << QVariant(0.25);
    // Thirteen digits at two per byte leave half a byte unused, which must not be read as one more
    // digit.
    QTest::newRow("decimal de cifras impares") << uno(PaquetePrueba().decimal("D"), "123456789012.5")
                                               << TipoColumnaPaquete::Decimal << QVariant(123456789012.5);
    // A decimal with no digits is the value 0, unlike the null in the next row, which has no value
    // at all.
    QTest::newRow("decimal sin cifras (cero)")
        << uno(PaquetePrueba().decimal("D"), "") << TipoColumnaPaquete::Decimal << QVariant(0.0);
    QTest::newRow("nulo") << uno(PaquetePrueba().decimal("D"), QVariant()) << TipoColumnaPaquete::Decimal << QVariant();
}

void TestContainersPaqueteLineas::valorPorTipo() {
    QFETCH(QByteArray, paquete);
    QFETCH(TipoColumnaPaquete, tipo);
    QFETCH(QVariant, esperado);
    const TPaqueteLineas p = LeePaqueteLineas(paquete);
    QCOMPARE(p.columnas.size(), 1);
    QCOMPARE(p.columnas[0].tipo, tipo);
    QCOMPARE(p.filas.size(), 1);
    const QVariant v = p.filas[0][0];
    QCOMPARE(v.isNull(), esperado.isNull());
    // Decimals are compared as doubles, where QCOMPARE allows for rounding. Other types, and null
    // decimals, are compared as whole variants.
    if (tipo == TipoColumnaPaquete::Decimal && !esperado.isNull())
        QCOMPARE(v.toDouble(), esperado.toDouble());
    else
        QCOMPARE(v, esperado);
}

void TestContainersPaqueteLineas::paqueteCompleto() {
    const TPaqueteLineas p = LeePaqueteLineas(lineasDeFactura().bytes());
    QStringList columnas;
    // Each column becomes name:type:width. The type is the number of the enum value, here 0 for
    // decimal, 1 for integer and 2 for text, so reordering the enum breaks the list below. Only
    // text columns have a width other than 0.
    for (const auto& c : p.columnas)
        columnas << QStringLiteral("%1:%2:%3").arg(c.nombre).arg(int(c.tipo)).arg(c.ancho);
    QCOMPARE(columnas, QStringList({"NUMERO:1:0", "CANTIDAD:0:0", "DESCRIPCION:2:100", "PAISORIGEN:2:5", "PRECIOU:0:0",
                                    "VALOR:0:0"}));
    // The field properties are kept as read.
    QCOMPARE(p.columnas[1].propiedades.size(), 2);
    QCOMPARE(p.columnas[1].propiedades[1].nombre, QStringLiteral("DECIMALS"));
    // The property data stays as raw bytes: the 4 is the number of decimals given to CANTIDAD in
    // lineasDeFactura.
    QCOMPARE(p.columnas[1].propiedades[1].datos, PaquetePrueba::u16(4));

    QCOMPARE(p.filas.size(), 2);
    QCOMPARE(p.filas[0][0], QVariant(qint64(1)));
    QCOMPARE(p.filas[0][1].toDouble(), 12.5);
    QCOMPARE(p.filas[0][2].toString(), QStringLiteral("Café molido, año 2024 — «selección»"));
    QCOMPARE(p.filas[0][4].toDouble(), 3.141593);
    // Nulls take no bytes: the values after them land in their own fields.
    QVERIFY(p.filas[1][1].isNull());
    QVERIFY(p.filas[1][3].isNull());
    QCOMPARE(p.filas[1][2].toString(), QStringLiteral("Piñas"));
    QCOMPARE(p.filas[1][4].toDouble(), -0.5);
    QCOMPARE(p.filas[1][5].toDouble(), -1.0);
}

void TestContainersPaqueteLineas::sinFilasYRegistroVacio() {
    // No rows, a locale property and an empty change log: a packet saved with nothing pending.
    PaquetePrueba p;
    p.entero("NUMERO").texto("DESCRIPCION", 20);
    p.propiedad("LCID", PaquetePrueba::kEnteroSinSigno, PaquetePrueba::i32(1034));
    // The data of an array property begins with its number of elements. Zero means no changes are
    // recorded, so the packet is accepted, while the same property with 3 elements is refused in
    // rechazados_data.
    p.propiedad("CHANGE_LOG", PaquetePrueba::kEnteroSinSigno | PaquetePrueba::kArreglo, PaquetePrueba::i32(0));
    const TPaqueteLineas leido = LeePaqueteLineas(p.bytes());
    QCOMPARE(leido.columnas.size(), 2);
    QCOMPARE(leido.filas.size(), 0);
}

void TestContainersPaqueteLineas::rechazados_data() {
    QTest::addColumn<QByteArray>("paquete");
    QTest::addColumn<QString>("motivo"); // a part of the error text

    // The damaged packets start from this good one, so each is refused for the one thing changed
    // in it.
    const QByteArray bueno = lineasDeFactura().bytes();
    const auto conUnCampo = [](qint16 tamano, qint16 tipo) {
        return PaquetePrueba().campo("X", tamano, tipo).fila({}).bytes();
    };

    QTest::newRow("vacío") << QByteArray() << "incompleto";
    // The text is 33 bytes, more than the 24 of the header row below, so the refusal cannot be put
    // down to missing bytes.
    QTest::newRow("otra firma") << QByteArray("PK\x03\x04 not a packet at all, clearly") << "no son un paquete";
    QTest::newRow("solo la cabecera") << bueno.left(24) << "incompleto";
    QTest::newRow("cortado en una fila") << bueno.left(bueno.size() - 3) << "incompleto";
    QTest::newRow("más filas declaradas que escritas") << lineasDeFactura().cuentaFilas(3).bytes() << "incompleto";
    QTest::newRow("bytes tras la última fila") << bueno + QByteArray(2, '\0') << "después de la última fila";
    QTest::newRow("sin campos") << PaquetePrueba().bytes() << "no tiene campos";
    // The names differ only in case, so field names are compared without regard to it.
    QTest::newRow("campo repetido") << PaquetePrueba().entero("N").entero("n").bytes() << "repetido";
    QByteArray cabeceraLarga = bueno;
    // Byte 22 belongs to the header length; one more makes it disagree with the size of the header
    // as read.
    cabeceraLarga[22] = char(quint8(cabeceraLarga[22]) + 1);
    QTest::newRow("largo de cabecera distinto") << cabeceraLarga << "la cabecera mide";
    QByteArray filasNegativas = bueno;
    // 0x80 in byte 17 sets the sign bit of the row count.
    filasNegativas[17] = char(0x80);
    QTest::newRow("filas negativas") << filasNegativas << "negativa";
    // No rows are written, so the limit has to be checked on the declared count before reading any
    // row; otherwise the reason would be an incomplete packet.
    QTest::newRow("demasiados valores") << PaquetePrueba().entero("N").cuentaFilas(2000000).bytes()
                                        << "más de lo que se lee";

    QTest::newRow("flotante") << conUnCampo(8, PaquetePrueba::kFlotante) << "tipo que no se lee";
    QTest::newRow("texto unicode") << conUnCampo(1, PaquetePrueba::kUnicode) << "tipo que no se lee";
    QTest::newRow("fecha y hora") << conUnCampo(8, PaquetePrueba::kFechaHora) << "tipo que no se lee";
    QTest::newRow("arreglo de enteros") << conUnCampo(4, PaquetePrueba::kEntero | PaquetePrueba::kArreglo)
                                        << "tipo que no se lee";
    QTest::newRow("texto de largo fijo") << conUnCampo(20, 9) << "tipo que no se lee";
    QTest::newRow("entero de 3 bytes") << conUnCampo(3, PaquetePrueba::kEntero) << "tipo que no se lee";
    // One byte over the limit: the decimal field in conDecimal below has 34 and gets as far as its
    // value.
    QTest::newRow("decimal de más de 34 bytes") << conUnCampo(35, PaquetePrueba::kDecimal) << "tipo que no se lee";
    QTest::newRow("bits de tipo desconocidos") << conUnCampo(4, 0x0101) << "tipo que no se lee";

    // The element count 3 is followed by the three numbers 1, 0 and 4, so the array is well formed
    // and is refused for its meaning, not its shape.
    QTest::newRow("registro de cambios") << lineasDeFactura()
                                                .propiedad("CHANGE_LOG",
                                                           PaquetePrueba::kEnteroSinSigno | PaquetePrueba::kArreglo,
                                                           PaquetePrueba::i32(3) + PaquetePrueba::i32(1) +
                                                               PaquetePrueba::i32(0) + PaquetePrueba::i32(4))
                                                .bytes()
                                         << "registro de cambios";
    QTest::newRow("paquete de cambios")
        << lineasDeFactura().propiedad("DATASET_DELTA", PaquetePrueba::kEnteroSinSigno, PaquetePrueba::i32(1)).bytes()
        << "registro de cambios";
    // The second argument is the state of the row. Inserted and deleted rows are refused, because
    // reading them as plain lines would lose that state.
    QTest::newRow("fila insertada") << PaquetePrueba().entero("N").fila({1}, 4).bytes() << "registro de cambios";
    QTest::newRow("fila borrada") << PaquetePrueba().entero("N").fila({1}, 2).bytes() << "registro de cambios";
    // The second list holds one flag per field. 2 marks a field as unchanged, which has no meaning
    // without the row it was changed from.
    QTest::newRow("campo sin cambios") << PaquetePrueba().entero("N").filaConBanderas({1}, {2}).bytes()
                                       << "registro de cambios";
    QTest::newRow("propiedad que describe filas")
        << lineasDeFactura()
               .propiedad("BOOKMARKS", PaquetePrueba::kEnteroSinSigno | PaquetePrueba::kArreglo,
                          PaquetePrueba::i32(1) + PaquetePrueba::i32(0))
               .bytes()
        << "describe filas";

    QTest::newRow("texto más largo que su campo")
        << PaquetePrueba().texto("T", 3).fila({QStringLiteral("ABCD")}).bytes() << "más largo que el campo";
    // WIDTH is given here as 8 bytes of floating point. The reader has to look at the type of the
    // property before using its bytes as a width.
    QTest::newRow("ancho de texto no entero")
        << PaquetePrueba()
               .campo("T", 1, PaquetePrueba::kTexto, {{"WIDTH", PaquetePrueba::kFlotante, QByteArray(8, '\0')}})
               .bytes()
        << "no es un número entero";
    QByteArray digito = PaquetePrueba::bcd(QStringLiteral("12.5"));
    // Byte 2 holds the first two digits, 12. 0xA2 puts 10 in the first half, which is not a
    // decimal digit.
    digito[2] = char(0xA2);
    // A hand-made decimal value after a row's flags.
    const auto conDecimal = [](const QByteArray& valor) {
        // Flag 1 writes the field without a value. With one field and one row, that flag is the
        // last byte of the packet, so it can be set to 0 and the value simply added after it.
        QByteArray p = PaquetePrueba().campo("D", 34, PaquetePrueba::kDecimal).filaConBanderas({}, {1}).bytes();
        p[p.size() - 1] = 0; // flags: a value follows
        return p + valor;
    };
    QTest::newRow("decimal con dígito inválido") << conDecimal(digito) << "dígito inválido";
    QByteArray especial = PaquetePrueba::bcd(QStringLiteral("1"));
    especial[1] = char(0x40);
    QTest::newRow("decimal especial") << conDecimal(especial) << "no trae un número";
    QByteArray grande = PaquetePrueba::bcd(QStringLiteral("1"));
    // Byte 0 is the number of digits; 65 is the first count over the limit of 64.
    grande[0] = char(65);
    QTest::newRow("decimal de más de 64 cifras") << conDecimal(grande) << "no cabe";
    QByteArray decimales = PaquetePrueba::bcd(QStringLiteral("1"));
    // Byte 1 holds the number of decimals: 3 decimals in a number of one digit cannot be right.
    decimales[1] = char(3);
    QTest::newRow("más decimales que cifras") << conDecimal(decimales) << "no cabe";
}

void TestContainersPaqueteLineas::rechazados() {
    QFETCH(QByteArray, paquete);
    QFETCH(QString, motivo);
    const QString error = errorDe(paquete);
    // A packet that is read without error gives an empty text, which does not contain the reason,
    // so an unexpected success fails here too.
    QVERIFY2(error.contains(motivo), qPrintable(error));
}

void TestContainersPaqueteLineas::cualquierCorteSeRechaza() {
    // A packet cut at any byte is refused as such, never read as fewer rows.
    const QByteArray bueno = lineasDeFactura().bytes();
    // The whole packet has to be readable first; otherwise the cuts below could be refused for
    // some other fault and prove nothing.
    QVERIFY(errorDe(bueno).isEmpty());
    for (int n = 0; n < bueno.size(); ++n)
        QVERIFY2(!errorDe(bueno.left(n)).isEmpty(), qPrintable(QString::number(n)));
}

QTEST_APPLESS_MAIN(TestContainersPaqueteLineas)
#include "test_containers_paquetelineas.moc"
