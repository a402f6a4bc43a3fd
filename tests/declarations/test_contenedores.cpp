// Items that declare containers and chassis, without widgets: the container-number check of a
// typed list, the items generated from it, the item made from an inventory line, the container
// datum found in descriptions, and the inventory answer as read and as shown.

#include "qbx_contenedores.h"
#include "qbx_datetime.h"

#include <QtTest/QtTest>

using namespace qbx::declaraciones;

namespace {

// A valid ISO 6346 number, and the same with a wrong check digit.
const QString kValido = QStringLiteral("ABCU1234560");
// For ABCU123456 the ISO 6346 weighted sum is 342 for the letters plus 5136 for the digits, 5478
// in all, which is 498 times 11. The remainder 0 is the check digit, so a final 1 fails on that
// digit alone while length and pattern still fit.
const QString kDigitoErrado = QStringLiteral("ABCU1234561");

// The text must match the message of ValidaContenedores to the letter, the unaccented "invalido"
// included; rows that expect errors compare whole strings.
QString error(const QString& numero) {
    return QStringLiteral("Número de contenedor <%1> invalido.").arg(numero);
}

// Wrapping the number lets it be compared with the optional amounts of an item. An empty optional
// is never equal to monto(0), so the checks tell a given zero from an absent amount.
std::optional<TDouble> monto(double v) {
    return TDouble{v};
}

// "code=value" of each complementary datum.
QStringList datos(const TItemDec& item) {
    QStringList lista;
    // Entries come out in the order of InfoComp with duplicates kept, so a comparison with this
    // list also fixes the position and the number of the data.
    for (const TInfoComp& i : item.InfoComp)
        lista << i.codDatoComp + u'=' + i.valor;
    return lista;
}

// With no data given, SetInfoComp is not called and the item keeps the InfoComp it was built with.
// That way datoCompDeDescripciones can check that the tested call itself marks the field as
// specified.
TItemDec itemCon(const QString& descripcion, const QList<TInfoComp>& info = {}) {
    TItemDec item;
    item.Setdescripcion(descripcion);
    if (!info.isEmpty())
        item.SetInfoComp(info);
    return item;
}

TInfoComp info(const QString& codigo, const QString& valor) {
    TInfoComp i;
    i.SetcodDatoComp(codigo);
    i.Setvalor(valor);
    return i;
}

} // namespace

// The class holds no fields and has no init or cleanup, so no test depends on another and each can
// be run alone.
class TestContenedores : public QObject {
    Q_OBJECT

private slots:
    // Qt Test does not run a slot ending in _data as a test: it calls it to fill the table, then
    // runs the slot of the same name once per row.
    void validaContenedores_data();
    void validaContenedores();
    void itemsGenerados();
    void itemsGeneradosSegunDatos_data();
    void itemsGeneradosSegunDatos();
    void itemDeInventarioPorTipo_data();
    void itemDeInventarioPorTipo();
    void itemDeInventarioCopiaSoloLoPresente();
    void contenedorDeDescripcion_data();
    void contenedorDeDescripcion();
    void datoCompDeDescripciones();
    void filaDeInventario_data();
    void filaDeInventario();
    void leeInventario_data();
    void leeInventario();
};

// A row: the list as typed, whether it is of chassis, and the errors reported.
void TestContenedores::validaContenedores_data() {
    // QFETCH and QTEST find columns by this text and need the same type, so a renamed or retyped
    // column must be changed in validaContenedores too. A mismatch shows up only at run time.
    QTest::addColumn<QString>("lista");
    QTest::addColumn<bool>("chasis");
    QTest::addColumn<QStringList>("errores");
    QTest::newRow("valido") << kValido << false << QStringList();
    QTest::newRow("digito de control errado") << kDigitoErrado << false << QStringList{error(kDigitoErrado)};
    QTest::newRow("10 caracteres") << "ABCU123456" << false << QStringList{error("ABCU123456")};
    // The first 11 characters are a valid number, so this row fails if the check looks only at a
    // prefix.
    QTest::newRow("12 caracteres") << "ABCU12345600" << false << QStringList{error("ABCU12345600")};
    // The length is still 11; the letter in tenth place is what has to be rejected.
    QTest::newRow("letra entre los digitos") << "ABCU12345A0" << false << QStringList{error("ABCU12345A0")};
    // The same letters in upper case would pass. The check does not convert case, and the message
    // repeats the number as typed.
    QTest::newRow("minusculas") << "abcu1234560" << false << QStringList{error("abcu1234560")};
    // Splitting at the line feeds gives the valid number with blanks and a carriage return, an
    // empty line, a line of spaces and the wrong number after a tab. Only the last is reported,
    // and trimmed, so the message holds no blanks.
    QTest::newRow("blancos alrededor y lineas vacias") << "  " + kValido + "  \r\n\n   \n\t" + kDigitoErrado + " \r\n"
                                                       << false << QStringList{error(kDigitoErrado)};
    QTest::newRow("repetidos no se informan como tales") << kValido + "\n" + kValido << false << QStringList();
    QTest::newRow("cada invalido repetido, una vez por linea")
        << kDigitoErrado + "\n" + kDigitoErrado << false << QStringList{error(kDigitoErrado), error(kDigitoErrado)};
    // Both lines would be errors in a container list, one by its digit and one by its length; with
    // the chassis type neither is examined.
    QTest::newRow("chasis sin control") << kDigitoErrado + "\nXYZ" << true << QStringList();
    QTest::newRow("solo blancos") << " \n \n" << false << QStringList();
}

void TestContenedores::validaContenedores() {
    QFETCH(QString, lista);
    QFETCH(bool, chasis);
    TListaContenedores l;
    l.Lista = lista;
    l.Tipo = chasis ? TTipoContenedor::Chasis : TTipoContenedor::Contenedor;
    // The whole list is compared, so the order and the number of the messages count as well as
    // their text.
    QTEST(ValidaContenedores(l), "errores");
}

// Blank lines between numbers leave no gap in the numbering, a repeated number gives two items,
// and every item carries the fixed values of a container item.
void TestContenedores::itemsGenerados() {
    TListaContenedores l;
    // The text splits into eight lines, of which three hold a number once trimmed, so the items
    // are numbered 1, 2 and 3. Tipo is not set, which makes this test depend on the default type
    // being the container one (C175).
    l.Lista = QStringLiteral("\n  ABCU1234560 \n\n\nMSCU1111113\r\n ABCU1234560\n  \n");
    l.Descripcion = QStringLiteral("CONTENEDOR");
    // The blanks around the heading are deliberate: the item is expected to carry it trimmed.
    l.PosArancel = QStringLiteral(" 8609.00.00.00.00 ");
    const QList<TItemDec> items = GeneraItemsContenedores(l);
    // A failed QCOMPARE leaves the test function, so the loop below does not index numeros with a
    // wrong count.
    QCOMPARE(items.size(), 3);
    const QStringList numeros{kValido, QStringLiteral("MSCU1111113"), kValido};
    for (int i = 0; i < items.size(); ++i) {
        const TItemDec& it = items.at(i);
        QCOMPARE(it.nroItem, i + 1);
        QCOMPARE(datos(it), QStringList{"C175=" + numeros.at(i)});
        QCOMPARE(it.tipoItem, QStringLiteral("N"));
        QCOMPARE(it.posArancelaria, QStringLiteral("8609.00.00.00.00"));
        QCOMPARE(it.cantBultos, monto(1));
        QCOMPARE(it.estadoMercancia, QStringLiteral("US"));
        QCOMPARE(it.uniComercial, QStringLiteral("15"));
        QCOMPARE(it.uniEstadistica, QStringLiteral("15"));
        // Other expenses are given as 0, not left out.
        QCOMPARE(it.importeOGastos, monto(0));
        QVERIFY(it.importeOGastos_Specified());
        QCOMPARE(it.descripcion, QStringLiteral("CONTENEDOR"));
        // Peso and Cantidad were left at their defaults, so weights and commercial quantities must
        // be absent rather than zero. The package count above is different: it is 1 whatever the
        // list says.
        QVERIFY(!it.pesoBruto && !it.pesoNeto && !it.cantComercial && !it.cantEstadistica);
        QVERIFY(!it.importeFOB);
    }
    // A list of blank lines has to give no items, not one item with an empty number.
    l.Lista = QStringLiteral(" \n\t\n");
    QVERIFY(GeneraItemsContenedores(l).isEmpty());
}

// A row: type, description, whether the number is appended, weight and quantity; then the first
// item's datum, description, weights and quantities ("-" absent).
void TestContenedores::itemsGeneradosSegunDatos_data() {
    QTest::addColumn<bool>("chasis");
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<bool>("incluye");
    QTest::addColumn<double>("peso");
    QTest::addColumn<double>("cantidad");
    QTest::addColumn<QString>("dato");
    QTest::addColumn<QString>("descripcionItem");
    QTest::addColumn<QString>("pesos");
    QTest::addColumn<QString>("cantidades");
    // The number is joined to the description by one space. The weight and quantity of 0.0 count
    // as not given, hence the dashes.
    QTest::newRow("con numero en la descripcion")
        << false << "CONTENEDOR" << true << 0.0 << 0.0 << "C175=" + kValido << "CONTENEDOR " + kValido << "-|-"
        << "-|-";
    // A single weight fills both gross and net, and a single quantity fills both the commercial
    // and the statistical one. The chassis type changes the datum code to C155.
    QTest::newRow("chasis con peso y cantidad")
        << true << "CHASIS" << false << 1250.5 << 2.0 << "C155=" + kValido << "CHASIS"
        << "1250.5|1250.5"
        << "2|2";
    QTest::newRow("negativos cuentan como no dados")
        << false << "CONTENEDOR" << false << -1.0 << -3.0 << "C175=" + kValido << "CONTENEDOR"
        << "-|-"
        << "-|-";
}

void TestContenedores::itemsGeneradosSegunDatos() {
    QFETCH(bool, chasis);
    QFETCH(QString, descripcion);
    QFETCH(bool, incluye);
    QFETCH(double, peso);
    QFETCH(double, cantidad);
    TListaContenedores l;
    l.Lista = kValido;
    l.Tipo = chasis ? TTipoContenedor::Chasis : TTipoContenedor::Contenedor;
    l.Descripcion = descripcion;
    l.IncluyeNumero = incluye;
    l.Peso = peso;
    l.Cantidad = cantidad;
    const QList<TItemDec> items = GeneraItemsContenedores(l);
    QCOMPARE(items.size(), 1);
    const TItemDec& it = items.first();
    // A present zero would print as "0" and an absent amount as "-", so the text columns keep the
    // two cases apart.
    auto texto = [](const std::optional<TDouble>& v) { return v ? QString::number(v->Valor) : QStringLiteral("-"); };
    QTEST(datos(it).join(u','), "dato");
    QTEST(it.descripcion, "descripcionItem");
    QTEST(texto(it.pesoBruto) + u'|' + texto(it.pesoNeto), "pesos");
    QTEST(texto(it.cantComercial) + u'|' + texto(it.cantEstadistica), "cantidades");
}

// A row: the line's type, then the item's heading and datum code.
void TestContenedores::itemDeInventarioPorTipo_data() {
    // The type is a plain int, as in the inventory line, so that values outside the two known ones
    // can be tried.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("posicion");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("contenedor") << 0 << "8609.00.00.00"
                                << "C175";
    QTest::newRow("chasis") << 1 << "8716.39.00.00"
                            << "C155";
    // Only 0 means container; this row and the negative one make sure that other values fall to
    // the chassis heading and code instead of being refused.
    QTest::newRow("otro tipo, como chasis") << 7 << "8716.39.00.00"
                                            << "C155";
    QTest::newRow("negativo, como chasis") << -1 << "8716.39.00.00"
                                           << "C155";
}

void TestContenedores::itemDeInventarioPorTipo() {
    QFETCH(int, tipo);
    QFETCH(QString, codigo);
    TXItemInvCont linea;
    linea.Tipo = tipo;
    // The ISO 6346 check digit of TRLU765432 is 0 (3365 leaves 10 on division by 11, written as
    // 0), so this number would fail the typed-list check. An inventory line is turned into an item
    // without that check.
    linea.Numero = QStringLiteral("TRLU7654321");
    const TItemDec it = CreaItemDeInventario(linea);
    QTEST(it.posArancelaria, "posicion");
    QCOMPARE(datos(it), QStringList{codigo + QStringLiteral("=TRLU7654321")});
}

// Every field of the line goes to the item; an amount the line leaves out stays absent (not 0).
void TestContenedores::itemDeInventarioCopiaSoloLoPresente() {
    TXItemInvCont l;
    l.Numero = kValido;
    l.NroItem = 14;
    l.Tipo = 0;
    l.IdRegistroIn = QStringLiteral("26HN0101I000777");
    l.PreImpreso = QStringLiteral("PRE-1");
    l.pesoNeto = monto(900);
    l.pesoBruto = monto(1000);
    // A zero that the line does give must arrive as a present zero, which is checked apart from
    // the absent amounts below.
    l.importeFOB = monto(0);
    l.importeOGastos = monto(12.5);
    l.uniComercial = QStringLiteral("15");
    l.uniEstadistica = QStringLiteral("16");
    l.descripcion = QStringLiteral("CONTENEDOR DE 40 PIES");
    l.paisOrigen = QStringLiteral("CN");
    l.paisProcDestino = QStringLiteral("US");
    l.paisAdquisicion = QStringLiteral("PA");
    l.estadoMercancia = QStringLiteral("NU");
    const TItemDec it = CreaItemDeInventario(l);
    QCOMPARE(it.tipoItem, QStringLiteral("N"));
    // Nothing in the line supplies this entry; the conversion adds it, and exactly once.
    QCOMPARE(it.Ventajas.size(), 1);
    QCOMPARE(it.Ventajas.first().codVentaja, QStringLiteral("00"));
    // The register and item number of the line become the reference to what is being cancelled.
    // The new item's own nroItem is a different field and must not be mixed up with
    // nroItemACancelar.
    QCOMPARE(it.decACancelar, QStringLiteral("26HN0101I000777"));
    QCOMPARE(it.nroItemACancelar, 14);
    QCOMPARE(it.pesoNeto, monto(900));
    QCOMPARE(it.pesoBruto, monto(1000));
    QCOMPARE(it.importeFOB, monto(0));
    QCOMPARE(it.importeOGastos, monto(12.5));
    // None of the fields filled above feeds these five amounts, so each one has to stay empty, the
    // package count included, unlike in the items of a typed list.
    QVERIFY(!it.cantBultos && !it.cantComercial && !it.cantEstadistica && !it.importeFlete && !it.importeSeguro);
    QCOMPARE(it.uniComercial, QStringLiteral("15"));
    QCOMPARE(it.uniEstadistica, QStringLiteral("16"));
    QCOMPARE(it.descripcion, QStringLiteral("CONTENEDOR DE 40 PIES"));
    QCOMPARE(QStringList({it.paisOrigen, it.paisProcDestino, it.paisAdquisicion, it.estadoMercancia}),
             QStringList({"CN", "US", "PA", "NU"}));
    // What the line says goes to the record's JSON too: the presence flags are set.
    QVERIFY(it.InfoComp_Specified() && it.Ventajas_Specified() && it.decACancelar_Specified());
}

// A row: a description and the container number found in it ("" none).
void TestContenedores::contenedorDeDescripcion_data() {
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<QString>("numero");
    // The point, the blank and the slash cut the text into pieces, and "20" does not take part in
    // the number.
    QTest::newRow("punto y barra separan") << "CONT. ABCU1234560/20" << kValido;
    QTest::newRow("tras otros separadores") << "CONTENEDOR#1:ABCU1234560,CARGA-SECA" << kValido;
    // The first candidate fails on its check digit and the search goes on. The third is valid too,
    // so the row also shows that the search stops at the first valid one.
    QTest::newRow("el primero valido") << "ABCU1234561 ABCU1234560 MSCU1111113" << kValido;
    QTest::newRow("ninguno") << "CONTENEDOR VACIO"
                             << "";
    // The text ends in a valid number, but the piece is 12 characters long; a number is not looked
    // for inside a longer word.
    QTest::newRow("pegado a otro texto") << "XABCU1234560"
                                         << "";
    // The two halves must not be joined across the hyphen to make a number.
    QTest::newRow("partido por un guion") << "ABCU-1234560"
                                          << "";
    QTest::newRow("digito errado") << "CONT " + kDigitoErrado << "";
}

void TestContenedores::contenedorDeDescripcion() {
    QFETCH(QString, descripcion);
    QTEST(NroContenedorDeDescripcion(descripcion), "numero");
}

// The number found replaces the value of the existing container entry and leaves the item's other
// data alone; an item without an entry gets one; no number gives "XXXX"; a blank description
// leaves the item as it was.
void TestContenedores::datoCompDeDescripciones() {
    QList<TItemDec> items{
        itemCon(QStringLiteral("CONT. ABCU1234560/20"),
                {info("C001", "OTRO"), info("C175", "VIEJO"), info("C175", "SEGUNDO")}),
        itemCon(QStringLiteral("   ")),
        itemCon(QStringLiteral("CARGA GENERAL")),
        itemCon(QStringLiteral("MSCU1111113 EN PATIO"), {info("C155", "CHASIS1")}),
    };
    // QList shares its data until one side is written to, so this copy keeps the earlier state
    // while the call changes items in place.
    const QList<TItemDec> antes = items;
    // The result holds the zero-based positions of the items that were given a datum; position 1
    // is left out because its description is blank.
    QCOMPARE(GeneraDatoCompContenedor(items), QList<int>({0, 2, 3}));
    // Of two C175 entries only the first is overwritten; the second stays, and the order does not
    // change.
    QCOMPARE(datos(items[0]), QStringList({"C001=OTRO", "C175=" + kValido, "C175=SEGUNDO"}));
    QVERIFY(items[1] == antes[1]);
    QCOMPARE(datos(items[1]), QStringList());
    QCOMPARE(datos(items[2]), QStringList{"C175=XXXX"});
    QVERIFY(items[2].InfoComp_Specified());
    // The chassis entry C155 does not count as a container entry, so a C175 is appended after it.
    QCOMPARE(datos(items[3]), QStringList({"C155=CHASIS1", "C175=MSCU1111113"}));

    QList<TItemDec> vacios{itemCon(QString()), itemCon(QStringLiteral(" \t"))};
    QVERIFY(GeneraDatoCompContenedor(vacios).isEmpty());
}

// A row: the line's type, days and dates; then the row's texts.
void TestContenedores::filaDeInventario_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("dias");
    QTest::addColumn<QDate>("ingreso");
    QTest::addColumn<QStringList>("textos");
    const QString numero = kValido;
    // The texts follow the order of the columns: type, number, item number, country of origin,
    // register, preprinted number, entry date, expiry date and days. Dates are written
    // day/month/year.
    QTest::newRow("contenedor vencido") << 0 << 12 << QDate(2026, 3, 5)
                                        << QStringList{"CONTENEDOR", numero,       "7",          "CN", "ID-1",
                                                       "PRE-1",      "05/03/2026", "09/11/2026", "12"};
    QTest::newRow("chasis por vencer, dias sin signo")
        << 1 << -45 << QDate(2025, 12, 31)
        << QStringList{"CHASIS", numero, "7", "CN", "ID-1", "PRE-1", "31/12/2025", "09/11/2026", "45"};
    QTest::newRow("tipo desconocido") << 2 << 0 << QDate(2026, 10, 1)
                                      << QStringList{"",      numero,       "7",          "CN", "ID-1",
                                                     "PRE-1", "01/10/2026", "09/11/2026", "0"};
    // The magnitude of the lowest int is 2147483648, one more than an int can hold. Removing the
    // sign within int would overflow, so the conversion has to go through a wider type.
    QTest::newRow("dias extremos") << 0 << std::numeric_limits<int>::min() << QDate(2026, 1, 1)
                                   << QStringList{"CONTENEDOR", numero,       "7",          "CN",        "ID-1",
                                                  "PRE-1",      "01/01/2026", "09/11/2026", "2147483648"};
}

void TestContenedores::filaDeInventario() {
    QFETCH(int, tipo);
    QFETCH(int, dias);
    QFETCH(QDate, ingreso);
    TXItemInvCont l;
    l.Tipo = tipo;
    l.Dias = dias;
    l.Numero = kValido;
    l.NroItem = 7;
    l.paisOrigen = QStringLiteral("CN");
    l.IdRegistroIn = QStringLiteral("ID-1");
    l.PreImpreso = QStringLiteral("PRE-1");
    // The entry time of 14:30 must not appear in the row, whose text has the date alone.
    l.Ingreso = qbx::fromDateAndTime(ingreso, QTime(14, 30));
    l.Vencimiento = qbx::fromQDate(QDate(2026, 11, 9));
    QTEST(TextosFilaInventario(l), "textos");
}

// A row: the answer's text, whether it reads, and its lines' numbers.
void TestContenedores::leeInventario_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("leida");
    QTest::addColumn<QStringList>("numeros");
    // The readable rows use the record's own ToJSON, so LeeInventario is tested against the format
    // the writer really gives.
    TXInventarioCont r;
    r.FechaIni = qbx::fromQDate(QDate(2026, 1, 1));
    r.FechaFin = qbx::fromQDate(QDate(2026, 5, 1));
    for (const QString& n : {kValido, QStringLiteral("MSCU1111113")}) {
        TXItemInvCont l;
        l.Numero = n;
        r.Items.append(l);
    }
    QTest::newRow("dos lineas") << r.ToJSON() << true << QStringList{kValido, "MSCU1111113"};
    // An empty object is a readable answer with no lines; it has to be told apart from the empty
    // text below, which is no answer at all.
    QTest::newRow("sin lineas") << QStringLiteral("{ }") << true << QStringList();
    QTest::newRow("vacia") << QString() << false << QStringList();
    QTest::newRow("blancos") << QStringLiteral(" \r\n ") << false << QStringList();
    QTest::newRow("ilegible") << QStringLiteral("Usuario no autorizado") << false << QStringList();
    // Forty characters leave the JSON object unclosed, so a partial answer must be refused whole
    // and not read as far as it goes.
    QTest::newRow("cortada") << r.ToJSON().left(40) << false << QStringList();
}

void TestContenedores::leeInventario() {
    QFETCH(QString, json);
    QFETCH(bool, leida);
    const std::optional<TXInventarioCont> r = LeeInventario(json);
    QCOMPARE(r.has_value(), leida);
    QStringList numeros;
    // An unread answer leaves numeros empty, which is why the failing rows expect an empty list.
    if (r)
        for (const TXItemInvCont& l : r->Items)
            numeros << l.Numero;
    QTEST(numeros, "numeros");
}

// This main creates no GUI application, so nothing tested here may use widgets.
QTEST_GUILESS_MAIN(TestContenedores)
#include "test_contenedores.moc"
