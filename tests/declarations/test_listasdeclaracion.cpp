// The declaration editor's lists: row texts with their number formats, tab captions, sorting with
// renumbering, the text search with wrap, removal and the liquidation rows it takes along, the
// neighbour selected after a removal, and where dragged items land.

#include "catalog_fixture.h"
#include "qbx_listasdeclaracion.h"

#include <QtCore/QMimeData>
#include <QtTest>

using namespace qbx::declaraciones;

namespace {

// Gives an optional that holds a value even for 0, so a field set through it counts as present. A
// field that is not assigned stays absent, and the row texts and the sort treat that case on its
// own terms.
std::optional<TDouble> m(double v) {
    return TDouble{v};
}

// Leaves nroItem at its default, because the model numbers the rows when it is filled. The FOB is
// present even when the caller omits it (0), while the other amounts stay absent.
TItemDec item(const QString& pos, double fob = 0) {
    TItemDec i;
    i.posArancelaria = pos;
    i.importeFOB = m(fob);
    return i;
}

// Reads the records and not the cell texts, so an order check does not depend on what the captions
// say.
QStringList posiciones(const TModeloItems& modelo) {
    QStringList l;
    for (const TItemDec& i : modelo.Registros())
        l << i.posArancelaria;
    return l;
}

// Caption and nroItem of every row agree and run 1..n.
bool numerados(const TModeloItems& modelo) {
    // Checks the stored number and the text of column 0 separately, because the two can drift
    // apart: after a removal the captions stay as they were until something renumbers. An empty
    // model passes.
    for (int f = 0; f < modelo.Count(); ++f)
        if (modelo.Registro(f).nroItem != f + 1 || modelo.Texto(f, 0) != QString::number(f + 1))
            return false;
    return true;
}

// Takes code first and description second. Both are decoded as UTF-8, so accented literals of this
// source survive.
QList<TEntradaLista> entradas(std::initializer_list<std::pair<const char*, const char*>> pares) {
    QList<TEntradaLista> l;
    for (const auto& [cod, desc] : pares)
        l.append({QString::fromUtf8(cod), QString::fromUtf8(desc)});
    return l;
}

} // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data supplies the rows for the
// slot of the same name, which then runs once per row. The models are locals of the bodies, so no
// row sees the state left by another.
class TestListasDeclaracion : public QObject {
    Q_OBJECT
private slots:
    void textosItem();
    void textosOtrasListas();
    void descripcionesComoElCatalogo();
    void titulosTabs_data();
    void titulosTabs();
    void ordenItems_data();
    void ordenItems();
    void clicsDeColumna();
    void ordenDocumentos();
    void busqueda_data();
    void busqueda();
    void llenaYAgrega();
    void quitaFilas();
    void filasLiquidacion();
    void reselecciona_data();
    void reselecciona();
    void soltar_data();
    void soltar();
    void soltarEnElModelo();
};

void TestListasDeclaracion::textosItem() {
    TItemDec lleno;
    lleno.posArancelaria = QStringLiteral("8703.23.10.00.00");
    lleno.cantBultos = m(12.5);
    lleno.paisOrigen = QStringLiteral("US");
    lleno.importeFOB = m(1234.5);
    lleno.importeFlete = m(100);
    lleno.importeSeguro = m(10.005);
    lleno.importeOGastos = m(1);
    lleno.importeAlmacenaje = m(1000);
    lleno.pesoBruto = m(1500.1234567);
    lleno.pesoNeto = m(2);
    // The eighth text is the sum of FOB, freight, insurance, other costs and storage: 1234.5 + 100
    // + 10.005 + 1 + 1000 = 2345.505, shown as 2,345.51. Amounts round to two decimals, but the
    // weights keep up to six and at least two, so 1500.1234567 gives 1,500.123457 and 2 gives
    // 2.00.
    QCOMPARE(TextosItem(lleno), (QStringList{"8703.23.10.00.00", "12.50", "US", "1,234.50", "100.00", "10.01", "1.00",
                                             "2,345.51", "1,500.123457", "2.00"}));

    // Absent amounts: "0" for the packages, "0.00" for the others, 0 in the total.
    TItemDec vacio;
    vacio.importeFOB = m(5);
    QCOMPARE(TextosItem(vacio), (QStringList{"", "0", "", "5.00", "0.00", "0.00", "0.00", "5.00", "0.00", "0.00"}));
}

void TestListasDeclaracion::textosOtrasListas() {
    // The blanks after FACTURA COMERCIAL are deliberate input: the documents list below has to
    // show the description without them.
    const TDescripcionesListas desc(entradas({{"FAC", "FACTURA COMERCIAL  "}}), entradas({{"C01", "PLACA"}}));

    TModeloBultos bultos;
    TLineaBultoDec l;
    l.nroLinea = 12345;
    l.cantAfectada = 1500;
    l.pesoAfectado = 2.5;
    bultos.Agrega(l);
    QCOMPARE(bultos.Texto(0, 0), QStringLiteral("12,345"));
    QCOMPARE(bultos.Texto(0, 1), QStringLiteral("1,500"));
    QCOMPARE(bultos.Texto(0, 2), QStringLiteral("2.50"));

    TModeloDocumentos docs;
    docs.SetDescripciones(desc);
    TDocumento d;
    d.codDocumento = QStringLiteral("FAC");
    d.referencia = QStringLiteral("F-1");
    d.presencia = QStringLiteral("S");
    // The size is shown in units of 1024 bytes with no thousands separator, followed by the image
    // count: 1536000 / 1024 = 1500, hence 1500K(3).
    d.Imagen = QByteArray(1536000, 'x');
    d.CantImagenes = 3;
    docs.Agrega(d);
    d.codDocumento = QStringLiteral("ZZZ");
    // 1000 bytes are less than one unit and the division drops the remainder, so the cell reads
    // 0K(2) and is not rounded up to 1K.
    d.Imagen = QByteArray(1000, 'x');
    d.CantImagenes = 2;
    docs.Agrega(d);
    // With neither bytes nor a recorded size the cell is blank, although the image count is still
    // 2.
    d.Imagen.clear();
    docs.Agrega(d);
    d.TamanoImagen = 4096; // bytes left out by the reader, size kept
    docs.Agrega(d);
    QCOMPARE(docs.Texto(0, 0), QStringLiteral("FAC"));
    QCOMPARE(docs.Texto(0, 1), QStringLiteral("FACTURA COMERCIAL"));
    QCOMPARE(docs.Texto(0, 2), QStringLiteral("F-1"));
    QCOMPARE(docs.Texto(0, 3), QStringLiteral("S"));
    QCOMPARE(docs.Texto(0, 4), QStringLiteral("1500K(3)"));
    QCOMPARE(docs.Texto(1, 1), QStringLiteral("NO DEFINIDO"));
    QCOMPARE(docs.Texto(1, 4), QStringLiteral("0K(2)"));
    QCOMPARE(docs.Texto(2, 4), QString());
    // The recorded size stands in for the absent bytes: 4096 / 1024 = 4.
    QCOMPARE(docs.Texto(3, 4), QStringLiteral("4K(2)"));

    TModeloInfoComp infos;
    infos.SetDescripciones(desc);
    TInfoComp i;
    i.codDatoComp = QStringLiteral("C01");
    i.valor = QStringLiteral("HAB-123");
    infos.Agrega(i);
    QCOMPARE(infos.Texto(0, 0), QStringLiteral("C01"));
    QCOMPARE(infos.Texto(0, 1), QStringLiteral("PLACA"));
    QCOMPARE(infos.Texto(0, 2), QStringLiteral("HAB-123"));

    TModeloMediosTrans medios;
    TItemMedioTransporte t;
    t.matriculaTransporte = QStringLiteral("ABC123");
    t.nombreConductor = QStringLiteral("JUAN");
    t.transportista = QStringLiteral("T1");
    t.cantidadBultos = 1200;
    t.pesoBultos = 0.005;
    medios.Agrega(t);
    QCOMPARE(medios.Texto(0, 0), QStringLiteral("ABC123"));
    // The count of packages takes two decimals in this list, whereas the package lines above show
    // theirs as a whole number (1,500).
    QCOMPARE(medios.Texto(0, 3), QStringLiteral("1,200.00"));
    QCOMPARE(medios.Texto(0, 4), QStringLiteral("0.01"));
    QCOMPARE(medios.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nombre Conductor"));

    // Amounts of the items and package lines stand right; the transport means' do not.
    TModeloItems items;
    items.Agrega(TItemDec());
    // Masks out the vertical part of the alignment, so the comparisons do not depend on how a cell
    // is centred vertically.
    const auto alineacion = [](const TModeloListaDec& modelo, int fila, int columna) {
        return modelo.data(modelo.index(fila, columna), Qt::TextAlignmentRole).value<Qt::Alignment>() &
               Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(alineacion(items, 0, 4), Qt::AlignRight);
    QCOMPARE(alineacion(items, 0, 3), Qt::AlignLeft);
    QCOMPARE(alineacion(bultos, 0, 1), Qt::AlignRight);
    QCOMPARE(alineacion(medios, 0, 3), Qt::AlignLeft);
}

// The in-memory look-up answers what the catalog's single look-ups answer.
void TestListasDeclaracion::descripcionesComoElCatalogo() {
    qbxtest::CatalogFixture f;
    const QString catalogo = f.createCatalog(QStringLiteral("ref.fdb"), {});
    f.runSql(catalogo, QStringLiteral("INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('FAC', 'FACTURA  ');\n"
                                      "INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('BL', 'CONOCIMIENTO');\n"
                                      "INSERT INTO ZCP (CZCP, LZCPDESC) VALUES ('C01', 'PLACA');\n"
                                      "INSERT INTO SCP (CSCP, LSCPDESC) VALUES ('C02', 'DEL MANIFIESTO');\n"));
    auto refs = f.open(catalogo);
    // On failure QVERIFY returns from the test, so the dereference on the next line is not reached
    // with a null pointer.
    QVERIFY(refs);
    const TDescripcionesListas desc = TDescripcionesListas::DelCatalogo(*refs);
    // Both sides are asked and compared with each other instead of with fixed texts. The probes
    // cover a trailing blank, an unknown code, another letter case and an empty code, where a map
    // held in memory could easily differ from a database comparison.
    for (const QString& c : {QStringLiteral("FAC"), QStringLiteral("BL"), QStringLiteral("BL "), QStringLiteral("XYZ"),
                             QStringLiteral("fac"), QString()})
        QCOMPARE(desc.DescDocumento(c), refs->BuscaDescDocumento(c));
    // C01 is stored in ZCP and C02 in SCP, so the in-memory look-up has to agree with the catalog
    // for codes of either table.
    for (const QString& c : {QStringLiteral("C01"), QStringLiteral("C02"), QString()})
        QCOMPARE(desc.DescDatoComp(c), refs->BuscaDescDatoSup(c, false));
}

void TestListasDeclaracion::titulosTabs_data() {
    QTest::addColumn<QString>("obtenido");
    QTest::addColumn<QString>("esperado");

    // A count of zero drops the parentheses. The items caption puts the count right after the
    // word, while the transport means leave a space before it, so the two formats cannot share one
    // pattern.
    QTest::newRow("ítems vacío") << TituloTabItems(0) << "Ítems";
    QTest::newRow("ítems") << TituloTabItems(12) << "Ítems(12)";
    QTest::newRow("medios vacío") << TituloTabMediosTrans(0) << "Medios Transporte";
    QTest::newRow("medios") << TituloTabMediosTrans(3) << "Medios Transporte (3)";
    // The arguments go in pairs, whether the section is shown and then its count. A shown section
    // with count 0 keeps its name without a number.
    QTest::newRow("tres secciones") << TituloTabBultos(true, 2, true, 0, true, 1)
                                    << "Bultos(2) / Documentos / Info. Complementaria(1)";
    // The counts of hidden sections are ignored, here 5 and 5, and no separator is left behind for
    // them.
    QTest::newRow("solo info") << TituloTabBultos(false, 5, false, 5, true, 1) << "Info. Complementaria(1)";
    QTest::newRow("sin bultos") << TituloTabBultos(false, 0, true, 4, true, 0)
                                << "Documentos(4) / Info. Complementaria";
    QTest::newRow("ninguna") << TituloTabBultos(false, 1, false, 1, false, 1) << "";
}

void TestListasDeclaracion::titulosTabs() {
    QFETCH(QString, obtenido);
    QFETCH(QString, esperado);
    QCOMPARE(obtenido, esperado);
}

void TestListasDeclaracion::ordenItems_data() {
    QTest::addColumn<int>("columna");
    QTest::addColumn<bool>("ascendente");
    QTest::addColumn<QStringList>("orden");

    // a: FOB 30 (+ storage 100); b: FOB 10, freight 25; c: FOB 20, no freight; texts differ in case.
    QTest::newRow("posición sin mayúsculas") << 1 << true << QStringList{"a", "B", "c"};
    QTest::newRow("posición descendente") << 1 << false << QStringList{"c", "B", "a"};
    // The countries are gt, HN and CR. Comparing without case gives CR, gt, HN; a comparison by
    // character code would put HN before gt and swap the last two.
    QTest::newRow("país") << 3 << true << QStringList{"c", "a", "B"};
    QTest::newRow("FOB") << 4 << true << QStringList{"B", "c", "a"};
    // The freight is 0 for a, absent for c and 25 for b. Absent equals 0, so a and c tie and keep
    // the order they had before the sort.
    QTest::newRow("flete ausente cuenta 0") << 5 << true << QStringList{"a", "c", "B"};
    // Total CIF without storage: a 30, b 35, c 20; with storage a would show 130.
    QTest::newRow("total CIF sin almacenaje") << 8 << true << QStringList{"c", "a", "B"};
    // Column 9 is the gross weight, which none of the three items has. They all tie, so a stable
    // sort must return the starting order.
    QTest::newRow("iguales quedan en su orden") << 9 << true << QStringList{"a", "B", "c"};
}

void TestListasDeclaracion::ordenItems() {
    QFETCH(int, columna);
    QFETCH(bool, ascendente);
    QFETCH(QStringList, orden);

    TItemDec a = item(QStringLiteral("a"), 30), b = item(QStringLiteral("B"), 10), c = item(QStringLiteral("c"), 20);
    a.importeAlmacenaje = m(100);
    a.importeFlete = m(0);
    b.importeFlete = m(25);
    a.paisOrigen = QStringLiteral("gt");
    b.paisOrigen = QStringLiteral("HN");
    c.paisOrigen = QStringLiteral("CR");
    TModeloItems modelo;
    // Loaded in an order that none of the expected results has, so a sort that did nothing could
    // not pass unnoticed.
    modelo.LlenaItems({c, a, b});
    modelo.OrdenaItems(1, true); // a known start: a, B, c
    // Created after the preparing sort, so it counts the second sort alone. One reset is expected
    // even when the rows are already in the order asked for.
    QSignalSpy resets(&modelo, &QAbstractItemModel::modelReset);
    modelo.OrdenaItems(columna, ascendente);
    QCOMPARE(posiciones(modelo), orden);
    QVERIFY(numerados(modelo));
    QCOMPARE(resets.count(), 1);
}

void TestListasDeclaracion::clicsDeColumna() {
    int columna = -1;
    bool ascendente = true;
    // The sorted column and its direction belong to the caller and are updated by reference.
    // Starting from -1, no column sorted yet, the first click on 4 sorts ascending and the second
    // click on it reverses the direction.
    QVERIFY(ClicColumnaItems(4, false, columna, ascendente));
    QCOMPARE(columna, 4);
    QVERIFY(ascendente);
    QVERIFY(ClicColumnaItems(4, false, columna, ascendente));
    QVERIFY(!ascendente);
    QVERIFY(ClicColumnaItems(2, false, columna, ascendente)); // another column starts ascending
    QCOMPARE(columna, 2);
    QVERIFY(ascendente);
    QVERIFY(!ClicColumnaItems(0, false, columna, ascendente)); // "Nro."
    QVERIFY(!ClicColumnaItems(3, true, columna, ascendente));  // consultation
    // A refused click must leave the column and the direction as they were, because the caller
    // goes on using them for the sort in force.
    QCOMPARE(columna, 2);
    QVERIFY(ascendente);

    int columnaDoc = -1;
    bool ascendenteDoc = true;
    QVERIFY(ClicColumnaDocumentos(2, columnaDoc, ascendenteDoc));
    QVERIFY(ascendenteDoc);
    QVERIFY(ClicColumnaDocumentos(2, columnaDoc, ascendenteDoc));
    QVERIFY(!ascendenteDoc);
    QVERIFY(!ClicColumnaDocumentos(3, columnaDoc, ascendenteDoc)); // "Presencia" does not sort
    QCOMPARE(columnaDoc, 2);
    QVERIFY(!ascendenteDoc);
}

void TestListasDeclaracion::ordenDocumentos() {
    TModeloDocumentos docs;
    // The descriptions sort as Alfa, beta, zeta, which is B, C, A. The references set below are 2,
    // 3 and 1, so descending they give B, A, C. Each column therefore leads to a different string
    // of codes.
    docs.SetDescripciones(TDescripcionesListas(entradas({{"A", "zeta"}, {"B", "Alfa"}, {"C", "beta"}}), {}));
    QList<TDocumento> lista(3);
    lista[0].codDocumento = QStringLiteral("A");
    lista[1].codDocumento = QStringLiteral("B");
    lista[2].codDocumento = QStringLiteral("C");
    lista[0].referencia = QStringLiteral("2");
    lista[1].referencia = QStringLiteral("3");
    lista[2].referencia = QStringLiteral("1");
    docs.Llena(lista);
    const auto codigos = [&] {
        QString s;
        for (const TDocumento& d : docs.Registros())
            s += d.codDocumento;
        return s;
    };
    docs.OrdenaDocumentos(1, true); // by description, without regard to case
    QCOMPARE(codigos(), QStringLiteral("BCA"));
    docs.OrdenaDocumentos(2, false);
    QCOMPARE(codigos(), QStringLiteral("BAC"));
    docs.OrdenaDocumentos(0, true);
    QCOMPARE(codigos(), QStringLiteral("ABC"));
}

void TestListasDeclaracion::busqueda_data() {
    // Here a column counts from the first text after the caption: -1 is the caption, 0 the tariff
    // position and 2 the country, which Texto gives at column 3.
    QTest::addColumn<int>("columna");
    QTest::addColumn<int>("inicio");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("inclusivo");
    QTest::addColumn<bool>("ciclico");
    QTest::addColumn<int>("fila");

    // Rows: 0 "8701…" HN, 1 "0101…" gt, 2 "8701…" US.
    QTest::newRow("desde la última, vuelve al principio") << 0 << 2 << "8701" << false << true << 0;
    QTest::newRow("desde la última sin vuelta") << 0 << 2 << "8701" << false << false << -1;
    QTest::newRow("inclusiva prueba el inicio") << 0 << 2 << "8701" << true << false << 2;
    QTest::newRow("no inclusiva salta el inicio") << 0 << 0 << "8701" << false << false << 2;
    QTest::newRow("sin mayúsculas y en medio") << 2 << 0 << "G" << true << false << 1;
    // Row 1 is the one that holds gt, and it is also the start. The wrap runs through rows 2 and 0
    // and stops before testing the start again, so nothing is found.
    QTest::newRow("la vuelta no pasa del inicio") << 2 << 1 << "GT" << false << true << -1;
    QTest::newRow("por el título") << -1 << 0 << "3" << true << false << 2;
    // With no selection the start is -1, and even a search that skips its start then begins at row
    // 0.
    QTest::newRow("sin selección") << 0 << -1 << "0101" << false << false << 1;
    // Any text contains the empty string, so this has to be refused explicitly or each search
    // would stop at its first row.
    QTest::newRow("texto vacío") << 0 << 0 << "" << true << true << -1;
    QTest::newRow("columna inexistente") << 40 << 0 << "8" << true << true << -1;
}

void TestListasDeclaracion::busqueda() {
    QFETCH(int, columna);
    QFETCH(int, inicio);
    QFETCH(QString, texto);
    QFETCH(bool, inclusivo);
    QFETCH(bool, ciclico);
    QFETCH(int, fila);

    TItemDec a = item(QStringLiteral("8701.10")), b = item(QStringLiteral("0101.20")),
             c = item(QStringLiteral("8701.90"));
    a.paisOrigen = QStringLiteral("HN");
    b.paisOrigen = QStringLiteral("gt");
    c.paisOrigen = QStringLiteral("US");
    TModeloItems modelo;
    modelo.LlenaItems({a, b, c});
    QCOMPARE(modelo.BuscaEnLista(columna, inicio, texto, inclusivo, ciclico), fila);
}

void TestListasDeclaracion::llenaYAgrega() {
    TModeloItems modelo;
    QSignalSpy resets(&modelo, &QAbstractItemModel::modelReset);
    QSignalSpy inserciones(&modelo, &QAbstractItemModel::rowsInserted);
    QList<TItemDec> items(1000);
    // The incoming numbers run backwards from 5000 so that they match no row. Filling the model
    // has to replace them with 1 to 1000.
    for (int k = 0; k < items.size(); ++k)
        items[k].nroItem = 5000 - k;
    modelo.LlenaItems(items);
    // A fill is announced as one reset and no row insertions, so an attached view refreshes once
    // and not a thousand times.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserciones.count(), 0);
    QCOMPARE(modelo.Count(), 1000);
    QVERIFY(numerados(modelo));

    // Inserting numbers the new row only; rewriting a row keeps its caption.
    QCOMPARE(modelo.AgregaItemDec(item(QStringLiteral("nuevo")), 1), 1);
    QCOMPARE(modelo.Registro(1).nroItem, 2);
    QCOMPARE(modelo.Texto(1, 0), QStringLiteral("2"));
    QCOMPARE(modelo.Texto(2, 0), QStringLiteral("2"));
    // A position of -1 appends. There are 1001 rows by then, so the new row has index 1001 and
    // caption 1002.
    QCOMPARE(modelo.AgregaItemDec(item(QStringLiteral("final")), -1), 1001);
    QCOMPARE(modelo.Texto(1001, 0), QStringLiteral("1002"));
    TItemDec otro = item(QStringLiteral("otro"), 9);
    // A foreign number in the record must not reach the caption: the row keeps 1 and not 77.
    otro.nroItem = 77;
    modelo.ActualizaFilaItem(0, otro);
    QCOMPARE(modelo.Texto(0, 0), QStringLiteral("1"));
    QCOMPARE(modelo.Texto(0, 4), QStringLiteral("9.00"));
    modelo.Renumera();
    QVERIFY(numerados(modelo));

    modelo.LimpiaLista();
    QCOMPARE(modelo.Count(), 0);
    QCOMPARE(modelo.BuscaEnLista(0, 0, QStringLiteral("x"), true, true), -1);
}

void TestListasDeclaracion::quitaFilas() {
    TModeloItems modelo;
    modelo.LlenaItems(
        {item(QStringLiteral("a")), item(QStringLiteral("b")), item(QStringLiteral("c")), item(QStringLiteral("d"))});
    // The request is unsorted, repeats row 3 and names row 9, which does not exist. Two records
    // come back in ascending row order, b and then d, with the numbers they had in the list.
    const QList<TItemDec> quitados = modelo.QuitaFilas({3, 1, 3, 9});
    QCOMPARE(quitados.size(), 2);
    QCOMPARE(quitados[0].posArancelaria, QStringLiteral("b"));
    QCOMPARE(quitados[1].nroItem, 4);
    QCOMPARE(posiciones(modelo), (QStringList{"a", "c"}));
    // The rows keep their captions until the totals renumber them.
    QCOMPARE(modelo.Texto(1, 0), QStringLiteral("3"));
    modelo.ActualizaDatosItems();
    QVERIFY(numerados(modelo));

    TModeloBultos bultos;
    QList<TLineaBultoDec> lineas(3);
    lineas[0].nroLinea = 10;
    lineas[1].nroLinea = 20;
    lineas[2].nroLinea = 30;
    bultos.Llena(lineas);
    // Removing a package line leaves the numbers of the others alone. After RenumeraBultos the
    // former 20 and 30 become 1 and 2.
    bultos.QuitaFilas({0});
    QCOMPARE(bultos.Texto(0, 0), QStringLiteral("20"));
    bultos.RenumeraBultos();
    QCOMPARE(bultos.Texto(0, 0), QStringLiteral("1"));
    QCOMPARE(bultos.Registro(1).nroLinea, 2);
}

void TestListasDeclaracion::filasLiquidacion() {
    // Each number asked for takes along the first row with that text not yet taken. Asking for 2
    // once gives row 1, and asking three times gives rows 1 and 3 and then finds nothing. The
    // result is in descending order, so rows can be deleted one after another without shifting
    // those still to come.
    const QStringList titulos{"1", "2", "3", "2", "10"};
    QCOMPARE(FilasLiquidacionAQuitar(titulos, {2}), (QList<int>{1}));
    QCOMPARE(FilasLiquidacionAQuitar(titulos, {2, 2, 2}), (QList<int>{3, 1}));
    QCOMPARE(FilasLiquidacionAQuitar(titulos, {1, 10, 4}), (QList<int>{4, 0}));
    QCOMPARE(FilasLiquidacionAQuitar({}, {1}), QList<int>());
    // Whole text only: "1" is not "10" nor " 1".
    QCOMPARE(FilasLiquidacionAQuitar({"10", " 1"}, {1}), QList<int>());
}

void TestListasDeclaracion::reselecciona_data() {
    QTest::addColumn<int>("cantidad");
    QTest::addColumn<int>("quitada");
    QTest::addColumn<int>("fila");

    // The first number is the count of rows left after the removal, the second the index that was
    // removed. The row before it is chosen, so with 4 left and 2 removed the answer is 1.
    QTest::newRow("la anterior") << 4 << 2 << 1;
    QTest::newRow("quitada la primera") << 4 << 0 << 0;
    QTest::newRow("quitada la última") << 3 << 3 << 2;
    // The row before index 5 does not exist in a list of 2, and the choice falls back to the first
    // row, not to the nearest one.
    QTest::newRow("más allá del final") << 2 << 5 << 0;
    QTest::newRow("lista vacía") << 0 << 0 << -1;
}

void TestListasDeclaracion::reselecciona() {
    QFETCH(int, cantidad);
    QFETCH(int, quitada);
    QFETCH(int, fila);
    QCOMPARE(FilaAReseleccionar(cantidad, quitada), fila);
}

void TestListasDeclaracion::soltar_data() {
    QTest::addColumn<QList<int>>("movidas");
    QTest::addColumn<int>("destino");
    QTest::addColumn<QList<int>>("orden");

    // Five rows 0..4.
    QTest::newRow("arriba, sobre la primera") << QList<int>{1, 2} << 0 << QList<int>{1, 2, 0, 3, 4};
    // Counting before the moved rows left would land them one row too far down.
    QTest::newRow("desde arriba hacia abajo") << QList<int>{0, 1} << 3 << QList<int>{2, 0, 1, 3, 4};
    // When the target itself moves, the rows above it that stay decide the place. Only row 1
    // remains above row 2, so the block follows it.
    QTest::newRow("sobre una fila movida") << QList<int>{0, 2} << 2 << QList<int>{1, 0, 2, 3, 4};
    QTest::newRow("sobre la última movida") << QList<int>{1, 4} << 4 << QList<int>{0, 2, 3, 1, 4};
    // The moved rows land in list order and not in the order given: 2, 0 arrives as 0, 2.
    QTest::newRow("debajo de la última") << QList<int>{2, 0} << -1 << QList<int>{1, 3, 4, 0, 2};
    QTest::newRow("destino fuera de la lista") << QList<int>{1} << 7 << QList<int>{0, 2, 3, 4, 1};
    QTest::newRow("sin filas movidas") << QList<int>{} << 2 << QList<int>{0, 1, 2, 3, 4};
}

void TestListasDeclaracion::soltar() {
    QFETCH(QList<int>, movidas);
    QFETCH(int, destino);
    QFETCH(QList<int>, orden);
    QCOMPARE(OrdenTrasSoltar(5, movidas, destino), orden);
}

void TestListasDeclaracion::soltarEnElModelo() {
    TModeloItems modelo;
    modelo.LlenaItems(
        {item(QStringLiteral("a")), item(QStringLiteral("b")), item(QStringLiteral("c")), item(QStringLiteral("d"))});

    // A drag carries the rows; a drop only reports where, the editor moves after asking.
    std::unique_ptr<QMimeData> datos(modelo.mimeData({modelo.index(1, 0), modelo.index(1, 3), modelo.index(2, 0)}));
    QVERIFY(modelo.canDropMimeData(datos.get(), Qt::MoveAction, -1, -1, modelo.index(0, 0)));
    QMimeData ajeno;
    ajeno.setText(QStringLiteral("texto"));
    QVERIFY(!modelo.canDropMimeData(&ajeno, Qt::MoveAction, -1, -1, QModelIndex()));
    QSignalSpy soltados(&modelo, &TModeloItems::ItemsSoltados);
    // Returning false matters for a move: a view that is told the drop succeeded removes the
    // dragged rows itself. The signal carries the target row, or -1 for a drop below the last one.
    QVERIFY(!modelo.dropMimeData(datos.get(), Qt::MoveAction, -1, -1, modelo.index(0, 2)));
    QVERIFY(!modelo.dropMimeData(datos.get(), Qt::MoveAction, -1, -1, QModelIndex()));
    QVERIFY(!modelo.dropMimeData(datos.get(), Qt::MoveAction, 4, 0, QModelIndex()));
    QCOMPARE(soltados.count(), 3);
    QCOMPARE(soltados[0].at(0).toInt(), 0);
    QCOMPARE(soltados[1].at(0).toInt(), -1);
    QCOMPARE(soltados[2].at(0).toInt(), -1);
    QCOMPARE(posiciones(modelo), (QStringList{"a", "b", "c", "d"}));

    QSignalSpy resets(&modelo, &QAbstractItemModel::modelReset);
    // The result gives the new indexes of the moved rows, so that they can be selected again. Rows
    // b and c go before a and end at 0 and 1.
    QCOMPARE(modelo.MueveFilas({1, 2}, 0), (QList<int>{0, 1}));
    QCOMPARE(posiciones(modelo), (QStringList{"b", "c", "a", "d"}));
    QVERIFY(numerados(modelo));
    // The indexes refer to the order after the first move, so row 0 is b, and -1 sends it to the
    // end at index 3.
    QCOMPARE(modelo.MueveFilas({0}, -1), (QList<int>{3}));
    QCOMPARE(posiciones(modelo), (QStringList{"c", "a", "d", "b"}));
    QVERIFY(numerados(modelo));
    QCOMPARE(resets.count(), 2);
}

// The class has Q_OBJECT and lives in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(TestListasDeclaracion)
#include "test_listasdeclaracion.moc"
