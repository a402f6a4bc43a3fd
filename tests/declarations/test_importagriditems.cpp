// The items grid's imports and export on a real catalog: tariff headings with and without dots,
// the conversions of the items layout (units, rounding, cuts) and its extra columns, the vehicles
// layout, XML vehicle files (nesting, the country lookup, the five-character cut, a malformed file
// keeping the vehicles before the fault) and the grid written as ".xlsx" and read back.

#include "catalog_fixture.h"
#include "dm_Referencias.h"
#include "frm_ImpExcelDecVal.h"
#include "libros_prueba.h"
#include "qbx_importagriditems.h"
#include "qbx_informe_vista.h"
#include "qbx_lectorxlsx.h"
#include "qbx_mensajes.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QTableWidget>

#include <memory>

using namespace qbx::declaraciones;
using qbxtest::EscribeLibro;
using qbxtest::Textos;

namespace {

// Rows added on top of the base catalog so that the extra columns have codes to match. Document
// 001 supports D001 and its E columns, advantages 000 and TLC support V000 and VTLC, and 0017
// supports I0017. D999 and I9999 have no row here on purpose: columnasExtra expects them to be
// dropped, so adding those codes would break it.
const char kCatalogoImport[] = R"(
INSERT INTO DOC (CDOC, LDOCDESC, CDOCMOM) VALUES ('001', 'FACTURA COMERCIAL', NULL);
INSERT INTO AVA (CAVA, LAVA) VALUES ('000', 'SIN VENTAJA');
INSERT INTO AVA (CAVA, LAVA) VALUES ('TLC', 'TRATADO');
INSERT INTO ZCP (CZCP, CZCPESP, IZCPIG, IZCPDIF, LZCPDESC, CZCPTYP) VALUES ('0017', 'N', 'N', 'N', 'LICENCIA', 'A');
)";

// Header row of the vehicles layout. The data rows in vehiculosExcel are plain lists matched to it
// by position, 22 values for 22 titles, so a title inserted here needs a value at the same place
// in each full row there.
const QStringList kVehiculos = {"POS.ARANCELARIA",
                                "VIN",
                                "CHASIS",
                                "MOTOR",
                                "MARCA",
                                "MODELO",
                                "TIPO",
                                "AÑO",
                                "COLOR",
                                "COMBUSTIBLE",
                                "CILINDRAJE",
                                "HP",
                                "DESIGNACION COMERCIAL",
                                "ESTADO",
                                "ORIGEN",
                                "PESO BRUTO",
                                "PESO NETO",
                                "FOB",
                                "FLETE",
                                "SEGURO",
                                "O.GASTOS",
                                "AÑO MOD"};

// Flattens the complementary data to "code=value" texts in their stored order. Comparing the whole
// list therefore also catches a wrong order, a repeated code or an unexpected extra one.
QStringList datos(const TItemDec& item) {
    QStringList r;
    for (const TInfoComp& i : item.InfoComp)
        r.append(i.codDatoComp + u'=' + i.valor);
    return r;
}

// Keeps an unset number apart from a zero: unset gives "nil", zero gives "0". The 'g' format drops
// trailing zeros, so 1500.50 compares as "1500.5".
QString opcional(const std::optional<TDouble>& v) {
    return v ? QString::number(v->Valor, 'g', 15) : QStringLiteral("nil");
}

// The body goes in as it is, without escaping, so a caller can pass several elements or even a
// nested vehicle. A literal "&" or "<" in a value would have to be escaped by the caller.
QString vehiculoXml(const QString& cuerpo) {
    return QStringLiteral("<Vehiculo>") + cuerpo + QStringLiteral("</Vehiculo>");
}

} // namespace

class TestImportaGridItems : public QObject {
    Q_OBJECT

    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    // Declared after the fixture, so it is destroyed before it even when cleanupTestCase has not
    // released it.
    std::unique_ptr<TdmReferencias> m_refs;
    // Shared by all the tests and deleted with the object. Each test uses file names of its own,
    // because a file left by one is still there for the next.
    QTemporaryDir m_dir;

    // The dialog of a kind with the workbook loaded, as the grid gets it after "Agregar".
    std::unique_ptr<TfrmImpExcelDecVal> dialogo(int tipo, const QList<QVariantList>& filas) {
        // The counter moves on before it is used, giving hoja1.xlsx, hoja2.xlsx and so on.
        // Data-driven tests call this once per row, and each call gets a fresh workbook instead of
        // writing over the one before.
        const QString ruta = m_dir.filePath(QStringLiteral("hoja%1.xlsx").arg(++m_libros));
        // QVERIFY expands to a bare return and cannot be used in a function that returns a value.
        // Failures come back as null instead, and each caller checks the pointer with QVERIFY
        // before using it.
        if (!EscribeLibro(ruta, filas))
            return nullptr;
        auto dlg = std::make_unique<TfrmImpExcelDecVal>(nullptr, tipo);
        // Lives until this function returns, so it covers the opening of the workbook but not the
        // import that the caller runs afterwards.
        qbx::MessageScript guion;
        if (!dlg->AbreArchivo(ruta))
            return nullptr;
        return dlg;
    }
    // Lives in the object and not in dialogo, so the numbering goes on across tests and data rows.
    int m_libros = 0;

private slots:
    // Qt Test runs this once before the other tests. The order matters: the database is created,
    // the additional rows go in, and only then is the reference module opened on it. The tests
    // share that one module and only look things up in it.
    void initTestCase() {
        m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
        const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
        m_catalogo->runSql(catalogo, QString::fromUtf8(kCatalogoImport));
        m_refs = m_catalogo->open(catalogo);
        QVERIFY(m_refs);
    }
    // Releases the module while the fixture that opened it is still alive.
    void cleanupTestCase() { m_refs.reset(); }

    // The normal form is 16 characters: four digits, then four groups of two, separated by dots.
    // Missing groups are filled with zeros, so "0101" becomes "0101.00.00.00.00".
    void posicionArancelaria_data() {
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("con puntos") << "0101.21.00.00"
                                    << "0101.21.00.00.00";
        QTest::newRow("completa") << "0101.21.00.00.00"
                                  << "0101.21.00.00.00";
        QTest::newRow("capitulo") << "0101"
                                  << "0101.00.00.00.00";
        QTest::newRow("partida con punto") << "0101.21"
                                           << "0101.21.00.00.00";
        // Digits only used to lose the 5th, 8th, 11th and 14th character to the dots.
        QTest::newRow("ocho digitos") << "01012100"
                                      << "0101.21.00.00.00";
        QTest::newRow("diez digitos") << "8703239000"
                                      << "8703.23.90.00.00";
        // All twelve digits are kept and split 4-2-2-2-2, so the last group is the written 12 and
        // not a filler 00.
        QTest::newRow("doce digitos") << "870323900012"
                                      << "8703.23.90.00.12";
        QTest::newRow("seis digitos") << "870323"
                                      << "8703.23.00.00.00";
        // Whatever follows the fifth group is dropped: the 19 characters written here come back as
        // the first 16.
        QTest::newRow("larga se corta") << "0101.21.00.00.00.99"
                                        << "0101.21.00.00.00";
    }
    void posicionArancelaria() {
        QFETCH(QString, escrita);
        QFETCH(QString, esperada);
        QCOMPARE(NormalizaPosArancel(escrita), esperada);
    }

    // One column of the items layout beside the heading, and what the grid's cell receives.
    void conversionItems_data() {
        // A variant rather than a text, because a sheet cell may arrive as a real number. The row
        // with 3.5 covers that case and must give the same two decimals as a written number.
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("tipo primera letra") << "TIPO" << QVariant("Normal") << "N";
        QTest::newRow("descripcion en mayusculas") << "DESCRIPCION" << QVariant("caja de cartón") << "CAJA DE CARTÓN";
        // Two rules at once: the text is put in capitals and then holds at most 500 characters, so
        // 600 "a" become 500 "A".
        QTest::newRow("descripcion cortada") << "DESCRIPCION" << QVariant(QString(600, u'a')) << QString(500, u'A');
        QTest::newRow("origen dos letras") << "ORIGEN" << QVariant("HND") << "HN";
        QTest::newRow("estado dos letras") << "ESTADO" << QVariant("NUEVO") << "NU";
        // Packages are written with two decimals. A comma is read as a thousands separator, so
        // "1,234.5" gives "1234.50", while a negative number or a word leaves the cell empty
        // instead of stopping the import.
        QTest::newRow("bultos") << "BULTOS" << QVariant("12") << "12.00";
        QTest::newRow("bultos numero de la hoja") << "BULTOS" << QVariant(3.5) << "3.50";
        QTest::newRow("bultos con miles") << "BULTOS" << QVariant("1,234.5") << "1234.50";
        QTest::newRow("bultos negativos") << "BULTOS" << QVariant("-2") << "";
        QTest::newRow("bultos no numero") << "BULTOS" << QVariant("dos") << "";
        // A unit code has two characters. A shorter one is filled with a zero on the left, "5" to
        // "05", and a longer one keeps its first two, "123" to "12".
        QTest::newRow("unidad de un caracter") << "UNIDAD COM." << QVariant("5") << "05";
        QTest::newRow("unidad de tres") << "UNIDAD COM." << QVariant("123") << "12";
        // Quantities round to two decimals with halves going up, 2.345 to 2.35. Weights below
        // follow the same rule with three decimals, 1.2345 to 1.235.
        QTest::newRow("cantidad redondeada") << "CANT. COM." << QVariant("2.345") << "2.35";
        QTest::newRow("cantidad est") << "CANT. EST." << QVariant("0.005") << "0.01";
        QTest::newRow("peso tres decimales") << "PESO NETO" << QVariant("1.2345") << "1.235";
        QTest::newRow("peso bruto") << "PESO BRUTO" << QVariant("10") << "10.000";
        // The price rounds to at most six decimals and, unlike the amounts, gets no trailing
        // zeros: 2.5 stays "2.5" while an FOB of that value would read "2.50".
        QTest::newRow("precio seis decimales") << "PRECIO UNI." << QVariant("1.23456789") << "1.234568";
        QTest::newRow("precio exacto") << "PRECIO UNI." << QVariant("2.5") << "2.5";
        // 100.125 is an exact tie even in binary, so this row tells the rounding rules apart: half
        // up gives 100.13, half to even would give 100.12.
        QTest::newRow("fob") << "FOB" << QVariant("100.125") << "100.13";
        QTest::newRow("ajuste ded") << "AJUSTE DED." << QVariant("7") << "7.00";
        // An item number is cut to its integer part, not rounded, so 3.7 gives 3 and not 4. Zero
        // means no item and leaves the cell empty.
        QTest::newRow("item cancelar parte entera") << "ITEM CANCELAR" << QVariant("3.7") << "3";
        QTest::newRow("item cancelar cero") << "ITEM CANCELAR" << QVariant("0") << "";
        // Reference texts are cut from the right without an error: 17 characters here, 16 for the
        // exoneration and 10 for the group.
        QTest::newRow("dec cancelar cortada")
            << "DEC. CANCELAR" << QVariant("123456789012345678") << "12345678901234567";
        QTest::newRow("exoneracion cortada") << "EXONERACION" << QVariant("12345678901234567890") << "1234567890123456";
        QTest::newRow("grupo cortado") << "GRUPO" << QVariant("ABCDEFGHIJKL") << "ABCDEFGHIJ";
        QTest::newRow("adicionales tal cual") << "ADICIONALES" << QVariant("A=1") << "A=1";
        // The statistical unit comes from the heading, never from the sheet.
        QTest::newRow("unidad est del arancel") << "UNIDAD EST." << QVariant("KG") << "U";
    }
    void conversionItems() {
        QFETCH(QString, titulo);
        QFETCH(QVariant, valor);
        QFETCH(QString, esperado);
        // Kind 1 is the items layout. The heading column has to be there whatever the row tests,
        // since a sheet row without a heading gives no grid row and the size check below would
        // fail.
        auto dlg = dialogo(1, {Textos({"POS.ARANCEL", titulo}), {QStringLiteral("0101.21.00.00"), valor}});
        QVERIFY(dlg);
        const TImportacionGridItems r = ImportaItemsExcel(*dlg, *m_refs);
        QVERIFY(r.Error.isEmpty());
        QCOMPARE(r.Filas.size(), 1);
        // A lookup of an absent title also gives an empty text, so this line alone does not prove
        // that the cell exists. filasYGlobos checks the presence of every fixed title.
        QCOMPARE(r.Filas.first().Celdas.value(titulo), esperado);
        // Each title in the table is a fixed column, and a fixed column must not turn up a second
        // time as an extra one.
        QVERIFY(r.Filas.first().Extras.isEmpty());
    }

    // Every row gives all 33 fixed cells; a heading's balloon holds its description; sheet rows
    // without heading are skipped, and the rows keep their sheet order.
    void filasYGlobos() {
        // The description stands before the heading here, which shows that columns are found by
        // their title and not by their position.
        auto dlg = dialogo(1, {Textos({"DESCRIPCION", "POS.ARANCEL"}), Textos({"uno", "01012100"}),
                               Textos({"sin partida", ""}), Textos({"tres", "2203"})});
        QVERIFY(dlg);
        const TImportacionGridItems r = ImportaItemsExcel(*dlg, *m_refs);
        QCOMPARE(r.Filas.size(), 2);
        const TFilaImportadaGrid& primera = r.Filas.at(0);
        // Sheet rows count from 0 with the header as row 0, so the first data row is 1. The
        // skipped row keeps its number, which is why the second imported row reports 3 and not 2.
        QCOMPARE(primera.FilaHoja, 1);
        QCOMPARE(primera.Celdas.size(), kColumnasFijasGridItems);
        QCOMPARE(primera.Celdas.value(QStringLiteral("POS.ARANCEL")), QStringLiteral("0101.21.00.00.00"));
        QCOMPARE(primera.Celdas.value(QStringLiteral("DESCRIPCION")), QStringLiteral("UNO"));
        // The sheet has no FOB column, yet the row carries the cell with an empty text.
        QCOMPARE(primera.Celdas.value(QStringLiteral("FOB")), QString());
        QCOMPARE(primera.GloboTitulo, QStringLiteral("0101.21.00.00.00"));
        // The balloon must hold what the catalog answers for the completed heading, not for the
        // "01012100" written in the sheet. The next check looks for a literal phrase, because two
        // empty texts would be equal here as well.
        QCOMPARE(primera.GloboTexto, m_refs->BuscaDescPosArancel2(QStringLiteral("0101.21.00.00.00")));
        QVERIFY(primera.GloboTexto.contains(QStringLiteral("CABALLOS REPRODUCTORES")));
        QCOMPARE(r.Filas.at(1).FilaHoja, 3);
        // Only "2203" was written and the sheet has no unit column, so the litre comes from a
        // catalog lookup made with the heading already completed.
        QCOMPARE(r.Filas.at(1).Celdas.value(QStringLiteral("UNIDAD EST.")), QStringLiteral("L"));
        for (const QString& titulo : TitulosFijosGridItems())
            QVERIFY2(primera.Celdas.contains(titulo), qPrintable(titulo));
    }

    // Extra columns: documents, data and advantages of known codes, the document dates, in the
    // sheet's order; unknown codes, other letters, empty values and fixed headers are dropped.
    void columnasExtra() {
        // Both data rows list their 13 values under the 13 titles by position. They differ in
        // which cells are filled, so that each rule is met once with a value to keep and once with
        // one to drop.
        auto dlg =
            dialogo(1, {Textos({"TIPO", "POS.ARANCEL", "D001", "E10-D001", "D999", "I0017", "V000", "VTLC", "X001",
                                "E40-D001", "  FOB  ", "I9999", "E20-D001"}),
                        Textos({"N", "0101", "FAC-1", "2024-01-02", "NADA", "LIC-9", "S", "N", "x", "y", "5", "z", ""}),
                        Textos({"N", "0101", "", "", "", "", "s", "S", "", "", "", "", "AGENCIA"})});
        QVERIFY(dlg);
        const TImportacionGridItems r = ImportaItemsExcel(*dlg, *m_refs);
        QCOMPARE(r.Filas.size(), 2);
        // Keeps the order of the extra cells, so the comparisons also check that they follow the
        // columns of the sheet.
        const auto extras = [](const TFilaImportadaGrid& f) {
            QStringList t;
            for (const TCeldaExtraGrid& e : f.Extras)
                t.append(e.Titulo + u'=' + e.Valor);
            return t;
        };
        // VTLC drops out because its value is "N": an advantage counts only when marked "S".
        // E40-D001 drops out although document 001 exists, since 40 is not an accepted prefix
        // number as 10 and 20 are.
        QCOMPARE(extras(r.Filas.at(0)), (QStringList{"D001=FAC-1", "E10-D001=2024-01-02", "I0017=LIC-9", "V000=S"}));
        // The mark is case sensitive: the "s" under V000 is dropped and the "S" under VTLC is
        // kept. E20-D001 is kept although D001 itself is empty in this row, so the columns of one
        // document do not depend on each other.
        QCOMPARE(extras(r.Filas.at(1)), (QStringList{"VTLC=S", "E20-D001=AGENCIA"}));
        // A fixed header with blanks around it is neither the fixed column (matched exactly) nor an
        // extra one (trimmed, it is a fixed header).
        QCOMPARE(r.Filas.at(0).Celdas.value(QStringLiteral("FOB")), QString());
    }

    // One vehicle per row with a heading: countries, weights, amounts, the eleven data and the
    // additional lines; the model year falls back on the year.
    void vehiculosExcel() {
        // Kind 2 is the vehicles layout. Three data rows follow the header, but the middle one has
        // an empty heading, so two vehicles are expected. The first has every column filled and
        // the last is nearly empty to exercise the fallbacks.
        auto dlg = dialogo(2, {Textos(kVehiculos), Textos({"8703.23.90.00.00",
                                                           "VIN1",
                                                           "CH1",
                                                           "MO1",
                                                           "TOYOTA",
                                                           "HILUX",
                                                           "PICKUP",
                                                           "2020",
                                                           "ROJO",
                                                           "DIESEL",
                                                           "2500",
                                                           "150",
                                                           "PICKUP TOYOTA",
                                                           "US",
                                                           "JPN",
                                                           "1,500.5",
                                                           "1200",
                                                           "10000",
                                                           "500",
                                                           "0",
                                                           "25",
                                                           "2021"}),
                               Textos({"", "VIN-SIN-PARTIDA"}), Textos({"8703.23.90.00.00",
                                                                        "VIN2",
                                                                        "",
                                                                        "",
                                                                        "",
                                                                        "",
                                                                        "",
                                                                        "2019",
                                                                        "",
                                                                        "",
                                                                        "",
                                                                        "",
                                                                        "",
                                                                        "",
                                                                        "",
                                                                        "",
                                                                        "x",
                                                                        "0",
                                                                        "",
                                                                        "abc",
                                                                        "",
                                                                        ""})});
        QVERIFY(dlg);
        const TImportacionVehiculos r = ImportaVehiculosExcel(*dlg, *m_refs);
        QVERIFY(r.Error.isEmpty());
        QCOMPARE(r.Items.size(), 2);
        const TItemDec& a = r.Items.at(0);
        QCOMPARE(a.nroItem, 0);
        QCOMPARE(a.tipoItem, QStringLiteral("N"));
        QCOMPARE(a.posArancelaria, QStringLiteral("8703.23.90.00.00"));
        QCOMPARE(opcional(a.pesoBruto), QStringLiteral("1500.5"));
        QCOMPARE(opcional(a.pesoNeto), QStringLiteral("1200"));
        // The sheet has no quantity columns. A row stands for one vehicle, so packages and both
        // quantities are set to 1.
        QCOMPARE(opcional(a.cantBultos), QStringLiteral("1"));
        QCOMPARE(opcional(a.cantComercial), QStringLiteral("1"));
        QCOMPARE(opcional(a.cantEstadistica), QStringLiteral("1"));
        // "JPN" is cut to its first two letters, and that single origin column fills all three
        // country fields.
        QCOMPARE(a.paisOrigen, QStringLiteral("JP"));
        QCOMPARE(a.paisProcDestino, QStringLiteral("JP"));
        QCOMPARE(a.paisAdquisicion, QStringLiteral("JP"));
        QCOMPARE(a.estadoMercancia, QStringLiteral("US"));
        // No column gives the unit; it is taken from the heading, as in the items layout.
        QCOMPARE(a.uniEstadistica, QStringLiteral("U"));
        QCOMPARE(opcional(a.importeFOB), QStringLiteral("10000"));
        QCOMPARE(opcional(a.importeFlete), QStringLiteral("500"));
        // The cell holds "0", and a zero insurance is stored as unset rather than as zero.
        QCOMPARE(opcional(a.importeSeguro), QStringLiteral("nil"));
        QCOMPARE(opcional(a.importeOGastos), QStringLiteral("25"));
        QCOMPARE(a.descripcion, QStringLiteral("PICKUP TOYOTA"));
        // The sheet names no advantage, so the importer adds the single default code 000.
        QCOMPARE(a.Ventajas.size(), 1);
        QCOMPARE(a.Ventajas.first().codVentaja, QStringLiteral("000"));
        // The order is the importer's own, not that of the columns. The power of 150 has no code
        // in this list and survives only in the additional lines below.
        QCOMPARE(datos(a), (QStringList{"C140=VIN1", "C155=CH1", "C145=MO1", "C185=2500", "C190=DIESEL", "C295=2020",
                                        "C355=2021", "C345=ROJO", "C340=HILUX", "C335=TOYOTA", "C350=PICKUP"}));
        // Twelve "NAME=value" lines in yet another fixed order, each closed by CR LF, the last one
        // included. The title "AÑO MOD" loses its blank here and becomes "AÑOMOD".
        QCOMPARE(a.DatosAdicionales,
                 QStringLiteral("MARCA=TOYOTA\r\nMODELO=HILUX\r\nTIPO=PICKUP\r\nAÑO=2020\r\nCOLOR=ROJO\r\n"
                                "CILINDRAJE=2500\r\nCOMBUSTIBLE=DIESEL\r\nMOTOR=MO1\r\nCHASIS=CH1\r\nVIN=VIN1\r\n"
                                "HP=150\r\nAÑOMOD=2021\r\n"));

        const TItemDec& b = r.Items.at(1);
        // The model year cell is empty, so the year 2019 is used for C355 too.
        QVERIFY(datos(b).contains(QStringLiteral("C355=2019")));
        // Four ways to end up unset: gross weight is an empty cell, net weight is "x", FOB is "0"
        // and insurance is "abc". None of them reports an error or drops the vehicle.
        QCOMPARE(opcional(b.pesoBruto), QStringLiteral("nil"));
        QCOMPARE(opcional(b.pesoNeto), QStringLiteral("nil"));
        QCOMPARE(opcional(b.importeFOB), QStringLiteral("nil"));
        QCOMPARE(opcional(b.importeSeguro), QStringLiteral("nil"));
        // Other expenses are always set, 0 when empty.
        QCOMPARE(opcional(b.importeOGastos), QStringLiteral("0"));
    }

    // Vehicles at any depth; a "Vehiculo" inside another is part of it, not a vehicle of its own.
    void xmlAnidado() {
        // Vehicle A holds a nested one, B sits two levels down and C directly under the root. The
        // lower-case "vehiculo" is there because element names are case sensitive, so it must give
        // nothing: three items, not four or five.
        const QString xml = QStringLiteral("<?xml version=\"1.0\"?><Lote><Encabezado><X>1</X></Encabezado>") +
                            vehiculoXml(QStringLiteral("<VIN>A</VIN><Vehiculo><VIN>DENTRO</VIN></Vehiculo>")) +
                            QStringLiteral("<Grupo><Sub>") + vehiculoXml(QStringLiteral("<VIN>B</VIN>")) +
                            QStringLiteral("</Sub></Grupo><vehiculo><VIN>MINUSCULAS</VIN></vehiculo>") +
                            vehiculoXml(QStringLiteral("<VIN>C</VIN>")) + QStringLiteral("</Lote>");
        const TImportacionVehiculos r = ImportaVehiculosXml(xml.toUtf8(), *m_refs);
        QVERIFY2(r.Error.isEmpty(), qPrintable(r.Error));
        QCOMPARE(r.Items.size(), 3);
        // The nested VIN must not leak into its parent: a reader that took every VIN below the
        // vehicle would give "C140=A;C140=DENTRO".
        QCOMPARE(datos(r.Items.at(0)), QStringList{"C140=A"});
        QCOMPARE(datos(r.Items.at(1)), QStringList{"C140=B"});
        QCOMPARE(datos(r.Items.at(2)), QStringList{"C140=C"});
        for (const TItemDec& item : r.Items) {
            QCOMPARE(item.tipoItem, QStringLiteral("N"));
            QCOMPARE(item.Ventajas.size(), 1);
            QCOMPARE(item.Ventajas.first().codVentaja, QStringLiteral("000"));
        }
    }

    // One element inside a vehicle and what it gives.
    void xmlElementos_data() {
        // The second column names the field to look at, as a key of the table built in
        // xmlElementos. One element may fill several fields, so the same body appears in more than
        // one row.
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        // The text is cut to five characters before it is turned into a number, so 123456 becomes
        // 12345. The point counts as a character: "12.3456" becomes "12.34", without rounding.
        QTest::newRow("peso neto cinco caracteres") << "<PESO_NETO>123456</PESO_NETO>"
                                                    << "pesoNeto"
                                                    << "12345";
        // The same net weight element also fills the gross weight.
        QTest::newRow("peso bruto igual") << "<PESO_NETO>123456</PESO_NETO>"
                                          << "pesoBruto"
                                          << "12345";
        QTest::newRow("peso con decimales cortado") << "<PESO_NETO>12.3456</PESO_NETO>"
                                                    << "pesoNeto"
                                                    << "12.34";
        QTest::newRow("peso no numero") << "<PESO_NETO>abc</PESO_NETO>"
                                        << "pesoNeto"
                                        << "nil";
        QTest::newRow("bultos cinco") << "<BULTOS>1234567</BULTOS>"
                                      << "cantBultos"
                                      << "12345";
        // A zero number of packages is stored as 0, whereas a zero commercial quantity further
        // down stays unset.
        QTest::newRow("bultos cero") << "<BULTOS>0</BULTOS>"
                                     << "cantBultos"
                                     << "0";
        // The first five characters of "99999.5" are the digits alone, so the point and the
        // fraction are lost and nothing is rounded up to 100000.
        QTest::newRow("cantidad cinco") << "<CANTCOMERCIAL>99999.5</CANTCOMERCIAL>"
                                        << "cantComercial"
                                        << "99999";
        QTest::newRow("cantidad estadistica") << "<CANTCOMERCIAL>3</CANTCOMERCIAL>"
                                              << "cantEstadistica"
                                              << "3";
        QTest::newRow("cantidad cero no") << "<CANTCOMERCIAL>0</CANTCOMERCIAL>"
                                          << "cantComercial"
                                          << "nil";
        // The "CC" suffix is removed, leaving the bare number as the C185 value.
        QTest::newRow("cilindrada sin CC") << "<CILINDRADA>1500CC</CILINDRADA>"
                                           << "datos"
                                           << "C185=1500";
        // Two letters are taken as a country code and put in capitals. A longer text is looked up
        // by name in the catalog, so HONDURAS gives HN instead of its first two letters, HO.
        QTest::newRow("pais de dos letras") << "<PAISPROCEDENCIA>hn</PAISPROCEDENCIA>"
                                            << "paisOrigen"
                                            << "HN";
        QTest::newRow("pais por nombre") << "<PAISPROCEDENCIA>HONDURAS</PAISPROCEDENCIA>"
                                         << "paisAdquisicion"
                                         << "HN";
        // A name the catalog does not know leaves the countries empty, for the clerk to fill.
        QTest::newRow("pais desconocido origen") << "<PAISPROCEDENCIA>ATLANTIDA</PAISPROCEDENCIA>"
                                                 << "paisOrigen"
                                                 << "";
        QTest::newRow("pais desconocido proc") << "<PAISPROCEDENCIA>ATLANTIDA</PAISPROCEDENCIA>"
                                               << "paisProcDestino"
                                               << "";
        QTest::newRow("pais desconocido adq") << "<PAISPROCEDENCIA>ATLANTIDA</PAISPROCEDENCIA>"
                                              << "paisAdquisicion"
                                              << "";
        // The blanks around the heading have to go before the lookup, otherwise no unit would be
        // found.
        QTest::newRow("partida y unidad") << "<POS_ARAN> 8703.23.90.00.00 </POS_ARAN>"
                                          << "uniEstadistica"
                                          << "U";
        // Here the short heading is not completed with zeros. In the items layout the same goods,
        // as 0101.21.00.00.00, get the unit U, while "0101.21" as written finds none.
        QTest::newRow("partida sin unidad") << "<POS_ARAN>0101.21</POS_ARAN>"
                                            << "uniEstadistica"
                                            << "";
        // Each description element is trimmed and put in front of what is already there, with no
        // separator: UNO first, then DOS before it, giving "DOSUNO".
        QTest::newRow("descripciones antepuestas") << "<DESCRIPCION>UNO</DESCRIPCION><DESCRI> DOS </DESCRI>"
                                                   << "descripcion"
                                                   << "DOSUNO";
        // The brand goes to two places, the item's own field and the datum C335, and both get the
        // trimmed text.
        QTest::newRow("marca y dato") << "<MARCA> TOYOTA </MARCA>"
                                      << "Marca"
                                      << "TOYOTA";
        QTest::newRow("marca dato") << "<MARCA> TOYOTA </MARCA>"
                                    << "datos"
                                    << "C335=TOYOTA";
        // The year is cut to four characters and stored twice, as year and as model year, the XML
        // counterpart of the fallback in the sheet import.
        QTest::newRow("anio dos datos") << "<ANIO>20219</ANIO>"
                                        << "datos"
                                        << "C295=2021;C355=2021";
        // The fuel keeps its leading blank, unlike the brand, which is trimmed.
        QTest::newRow("combustible sin recorte") << "<TIPO_COMB> GAS</TIPO_COMB>"
                                                 << "datos"
                                                 << "C190= GAS";
        // Cut at 20 characters; the 24 given here lose their last four.
        QTest::newRow("stock cortado") << "<INV_ITEM_ID>123456789012345678901234</INV_ITEM_ID>"
                                       << "Stock"
                                       << "12345678901234567890";
        // A repeated element adds a second datum instead of replacing the first.
        QTest::newRow("repetido se repite") << "<VIN>A</VIN><VIN>B</VIN>"
                                            << "datos"
                                            << "C140=A;C140=B";
        QTest::newRow("desconocido ignorado") << "<OTRO>1</OTRO>"
                                              << "datos"
                                              << "";
    }
    void xmlElementos() {
        QFETCH(QString, cuerpo);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        // The vehicle is the root element here, so the reader must also accept one that has no
        // enclosing element.
        const TImportacionVehiculos r = ImportaVehiculosXml(vehiculoXml(cuerpo).toUtf8(), *m_refs);
        QVERIFY2(r.Error.isEmpty(), qPrintable(r.Error));
        QCOMPARE(r.Items.size(), 1);
        const TItemDec& item = r.Items.first();
        // Every field is turned to text up front and then picked by name. A data row for another
        // field needs an entry here first.
        const QHash<QString, QString> valores = {
            {QStringLiteral("pesoNeto"), opcional(item.pesoNeto)},
            {QStringLiteral("pesoBruto"), opcional(item.pesoBruto)},
            {QStringLiteral("cantBultos"), opcional(item.cantBultos)},
            {QStringLiteral("cantComercial"), opcional(item.cantComercial)},
            {QStringLiteral("cantEstadistica"), opcional(item.cantEstadistica)},
            {QStringLiteral("paisOrigen"), item.paisOrigen},
            {QStringLiteral("paisProcDestino"), item.paisProcDestino},
            {QStringLiteral("paisAdquisicion"), item.paisAdquisicion},
            {QStringLiteral("uniEstadistica"), item.uniEstadistica},
            {QStringLiteral("descripcion"), item.descripcion},
            {QStringLiteral("Marca"), item.Marca},
            {QStringLiteral("Stock"), item.Stock},
            {QStringLiteral("datos"), datos(item).join(u';')},
        };
        // A misspelt field name would otherwise read as an empty text and let the rows that expect
        // "" pass.
        QVERIFY(valores.contains(campo));
        QCOMPARE(valores.value(campo), esperado);
    }

    // A file cut short keeps the vehicles read before the fault and says what is wrong.
    void xmlMalFormado() {
        // The third vehicle is cut by a closing "Lote" while its brand is still open. It already
        // has a VIN, but it never ends, so it must not be counted: two items and an error text
        // together.
        const QString xml = QStringLiteral("<Lote>") + vehiculoXml(QStringLiteral("<VIN>A</VIN>")) +
                            vehiculoXml(QStringLiteral("<VIN>B</VIN>")) +
                            QStringLiteral("<Vehiculo><VIN>C</VIN><MARCA>X</Lote>");
        const TImportacionVehiculos r = ImportaVehiculosXml(xml.toUtf8(), *m_refs);
        QCOMPARE(r.Items.size(), 2);
        QCOMPARE(datos(r.Items.at(1)), QStringList{"C140=B"});
        QVERIFY(!r.Error.isEmpty());

        // With no element at all, the fault comes before any vehicle, so the list is empty and
        // only the error remains.
        const TImportacionVehiculos vacio = ImportaVehiculosXml("no es xml", *m_refs);
        QVERIFY(vacio.Items.isEmpty());
        QVERIFY(!vacio.Error.isEmpty());

        // A file that cannot be opened is reported in the same way as bad content, through the
        // error text and an empty list.
        const TImportacionVehiculos sinArchivo =
            ImportaVehiculosXmlArchivo(m_dir.filePath(QStringLiteral("no-existe.xml")), *m_refs);
        QVERIFY(sinArchivo.Items.isEmpty());
        QVERIFY(!sinArchivo.Error.isEmpty());
    }

    void xmlDesdeArchivo() {
        const QString ruta = m_dir.filePath(QStringLiteral("vehiculos.xml"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Indented on purpose, so that the line breaks and blanks between elements are seen to do
        // no harm. The accented brand checks that the bytes of the file are decoded as UTF-8.
        f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Vehiculos>\n  <Vehiculo>\n    "
                               "<MARCA>CITROËN</MARCA>\n  </Vehiculo>\n</Vehiculos>\n")
                    .toUtf8());
        // Closing writes out what is still buffered; the import opens the same path by itself
        // right after.
        f.close();
        const TImportacionVehiculos r = ImportaVehiculosXmlArchivo(ruta, *m_refs);
        QVERIFY(r.Error.isEmpty());
        QCOMPARE(r.Items.size(), 1);
        QCOMPARE(r.Items.first().Marca, QStringLiteral("CITROËN"));
    }

    // The grid written as a workbook: header row, then every row's texts, read back as written.
    void exportaYLee() {
        const QStringList titulos = {"TIPO", "POS.ARANCEL", "DESCRIPCION", "D001"};
        // The empty description in the second row must hold its place, or "12.50" would move one
        // column to the left. "12.50" must also come back with its last zero, so it cannot be
        // stored as the number 12.5.
        const QList<QStringList> filas = {{"N", "0101.21.00.00.00", "CABALLO ÑANDÚ", "F-1;F-2"},
                                          {"N", "2203.00.00.00.00", "", "12.50"}};
        const QString ruta = m_dir.filePath(QStringLiteral("grid.xlsx"));
        QString error;
        QVERIFY2(ExportaGridExcel(ruta, titulos, filas, &error), qPrintable(error));
        const std::optional<qbx::xlsx::THoja> hoja = qbx::xlsx::LeeHojaArchivo(ruta, 0, &error);
        QVERIFY2(hoja, qPrintable(error));
        QCOMPARE(hoja->Filas.size(), 3);
        QCOMPARE(hoja->Filas.at(0), titulos);
        QCOMPARE(hoja->Filas.at(1), filas.at(0));
        QCOMPARE(hoja->Filas.at(2), filas.at(1));

        QString fallo;
        // Its folder does not exist, so writing fails: the function returns false and fills in the
        // reason.
        QVERIFY(!ExportaGridExcel(m_dir.filePath(QStringLiteral("no/existe/grid.xlsx")), titulos, filas, &fallo));
        QVERIFY(!fallo.isEmpty());
    }

    // The grid's "Exportar": a failure shows its reason and writes nothing; success says so.
    void exportarConDialogo() {
        qbx::MessageScript guion;
        // Answers the file dialogs in the order queued: the first export gets a path in a folder
        // that does not exist and the second a name without suffix. Both scripts must be in place
        // before the first export call.
        qbx::informes::GuionImpresion archivos;
        archivos.archivoPdf(m_dir.filePath(QStringLiteral("falta/carpeta.xls")));
        archivos.archivoPdf(m_dir.filePath(QStringLiteral("exportado")));
        QVERIFY(!ExportaGridConDialogo(nullptr, {QStringLiteral("TIPO")}, {{QStringLiteral("N")}}));
        QCOMPARE(guion.shown().size(), 1);
        QCOMPARE(guion.shown().at(0).titulo, QStringLiteral("ERROR"));
        // The name given ended in ".xls", but the message already speaks of ".xlsx": the suffix is
        // changed before the write is tried.
        QVERIFY(guion.shown().at(0).texto.contains(QStringLiteral("carpeta.xlsx")));
        QVERIFY(ExportaGridConDialogo(nullptr, {QStringLiteral("TIPO")}, {{QStringLiteral("N")}}));
        QCOMPARE(guion.shown().size(), 2);
        QCOMPARE(guion.shown().at(1).titulo, QStringLiteral("Información"));
        QCOMPARE(guion.shown().at(1).texto, QStringLiteral("Archivo generado con exito."));
        // The name queued was just "exportado", so finding this file shows that the suffix was
        // added.
        const auto hoja = qbx::xlsx::LeeHojaArchivo(m_dir.filePath(QStringLiteral("exportado.xlsx")));
        QVERIFY(hoja);
        QCOMPARE(hoja->Filas, (QList<QStringList>{{"TIPO"}, {"N"}}));
        // Cancelled: nothing at all.
        QVERIFY(!ExportaGridConDialogo(nullptr, {QStringLiteral("TIPO")}, {}));
        // Still two messages: cancelling is not reported as an error.
        QCOMPARE(guion.shown().size(), 2);

        // Opening has an answer of its own, apart from the save names. The file need not exist,
        // since only the chosen path is returned and nothing is read.
        archivos.archivoAbrir(QStringLiteral("/tmp/v.xml"));
        QCOMPARE(PideArchivoXmlVehiculos(nullptr), QStringLiteral("/tmp/v.xml"));
        QCOMPARE(archivos.dialogosAbrir(), QStringList{QStringLiteral("Seleccione Archivo XML")});
    }

    void nombreXlsx_data() {
        QTest::addColumn<QString>("elegido");
        QTest::addColumn<QString>("escrito");
        QTest::newRow("xls") << "/tmp/a.xls"
                             << "/tmp/a.xlsx";
        // The suffix is recognised in any case and replaced as a whole, so the result is neither
        // "a.XLSx" nor "a.XLS.xlsx".
        QTest::newRow("XLS") << "/tmp/a.XLS"
                             << "/tmp/a.xlsx";
        QTest::newRow("xlsx") << "/tmp/a.xlsx"
                              << "/tmp/a.xlsx";
        QTest::newRow("sin sufijo") << "/tmp/a"
                                    << "/tmp/a.xlsx";
        // Only a dot in the file name starts a suffix. Taking the last dot of the whole path would
        // cut the folder name and give "/tmp/v1.xlsx".
        QTest::newRow("carpeta con punto") << "/tmp/v1.2/a"
                                           << "/tmp/v1.2/a.xlsx";
        // An empty name stands for a cancelled dialog and must stay empty; a bare ".xlsx" would
        // look like a chosen file.
        QTest::newRow("cancelado") << ""
                                   << "";
    }
    void nombreXlsx() {
        QFETCH(QString, elegido);
        QFETCH(QString, escrito);
        QCOMPARE(NombreLibroXlsx(elegido), escrito);
    }

    // The save dialog asked about the ".xls" name; an existing ".xlsx" of that name is asked for.
    void guardarComoXlsxPregunta() {
        // An empty file is enough, as the question depends only on whether the name is taken. The
        // dialog is answered with "existe.xls", so the clash appears only after the suffix has
        // changed.
        const QString xlsx = m_dir.filePath(QStringLiteral("existe.xlsx"));
        QFile f(xlsx);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        qbx::MessageScript guion;
        qbx::informes::GuionImpresion archivos;
        archivos.archivoPdf(m_dir.filePath(QStringLiteral("existe.xls")));
        archivos.archivoPdf(m_dir.filePath(QStringLiteral("existe.xls")));
        archivos.archivoPdf(m_dir.filePath(QStringLiteral("nuevo.xls")));
        // Refusing gives an empty path, the same result as cancelling, so a caller has a single
        // case to handle. The same name is queued twice to try both answers.
        guion.answer(QMessageBox::No);
        QCOMPARE(PideLibroExcelGuardar(nullptr, QStringLiteral("Seleccione archivo de Excel")), QString());
        guion.answer(QMessageBox::Yes);
        QCOMPARE(PideLibroExcelGuardar(nullptr, QStringLiteral("Seleccione archivo de Excel")), xlsx);
        QCOMPARE(PideLibroExcelGuardar(nullptr, QStringLiteral("Seleccione archivo de Excel")),
                 m_dir.filePath(QStringLiteral("nuevo.xlsx")));
        // Three calls but two questions: "nuevo.xlsx" does not exist, so its path comes back
        // without asking.
        QCOMPARE(guion.shown().size(), 2);
    }
};

// Supplies main() with the application object that the dialogs need. The generated ".moc" has to
// be included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestImportaGridItems)
#include "test_importagriditems.moc"
