// The report engine: data sets, layout into page primitives, hooks, dot matrix, and the PDF read
// back through QtPdf.

#include "informe_pedidos.h"
#include "qbx_informe.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtPdf/QPdfDocument>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>

using namespace qbx::informes;

namespace {

using namespace qbxtest;

// Gathers every primitive with exactly this name, page by page and in the order each page holds
// them, so an index in the result is the printed order. The entries point into the pages and are
// not copies.
QList<const TPrimitiva*> todas(const QList<TPaginaPreparada>& paginas, const QString& nombre) {
    QList<const TPrimitiva*> salida;
    for (const TPaginaPreparada& p : paginas)
        for (const TPrimitiva& t : p.primitivas)
            if (t.nombre == nombre)
                salida.append(&t);
    return salida;
}

} // namespace

// The first slots work on data sets alone. The layout slots fill a Datos, take a fresh
// definicionPedidos, change it by object or band name, and only then build the TInforme, register
// the data and prepare the pages. No state passes from one slot to another.
class TestInformes : public QObject {
    Q_OBJECT
private slots:
    void camposTipados_data();
    void camposTipados();
    void maestroDetalleYSubdetalle();
    void camposCalculadosYTextos();
    void posicionesEnLaPagina();
    void saltoDePaginaPorAltura();
    void nuevaPaginaCadaNFilas();
    void ganchosDeOcultar_data();
    void ganchosDeOcultar();
    void variablesGuardadasYAsignadas();
    void desplazamientoDeFilas();
    void subreporteYBusquedaPorNombre();
    void matrizDePuntos();
    void pdfLeidoConQtPdf();
    void impresionEImagen();
    void enlaceDesconocidoNoSePrepara();
};

// Each row gives a field type, its length, the value assigned, whether the assignment is accepted,
// and what the field then holds. A refused value is expected to leave the field null, which the
// empty QVariant stands for.
void TestInformes::camposTipados_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("longitud");
    QTest::addColumn<QVariant>("entrada");
    QTest::addColumn<bool>("acepta");
    QTest::addColumn<QVariant>("guardado");

    const QString mil(1000, QLatin1Char('C'));
    // Text that is too long is cut and still accepted: of 1000 characters the first 500 remain.
    QTest::newRow("texto largo cortado a su campo")
        << int(TipoCampo::Texto) << 500 << QVariant(mil) << true << QVariant(QString(500, QLatin1Char('C')));
    // A text field declared with length 0 gets a length of 20, so 25 characters are cut to 20.
    QTest::newRow("texto sin longitud guarda 20")
        << int(TipoCampo::Texto) << 0 << QVariant(QString(25, u'x')) << true << QVariant(QString(20, u'x'));
    QTest::newRow("texto fijo cortado") << int(TipoCampo::TextoFijo) << 1 << QVariant(QStringLiteral("NX")) << true
                                        << QVariant(QStringLiteral("N"));
    QTest::newRow("entero desde texto") << int(TipoCampo::Entero) << 0 << QVariant(QStringLiteral("42")) << true
                                        << QVariant(42);
    // A floating value is accepted for an integer field only when it has no fraction: 7.0 is
    // stored as 7, while 7.5 in the next row is refused and not rounded.
    QTest::newRow("entero desde flotante entero")
        << int(TipoCampo::Entero) << 0 << QVariant(7.0) << true << QVariant(7);
    QTest::newRow("entero con fraccion") << int(TipoCampo::Entero) << 0 << QVariant(7.5) << false << QVariant();
    QTest::newRow("entero desde letras") << int(TipoCampo::Entero) << 0 << QVariant(QStringLiteral("abc")) << false
                                         << QVariant();
    // 2 to the 40th is over a million million, far above the 2147483647 that a 32-bit integer can
    // hold; it must be refused and not wrapped.
    QTest::newRow("entero demasiado grande")
        << int(TipoCampo::Entero) << 0 << QVariant(qlonglong(1) << 40) << false << QVariant();
    // The short integer has 16 bits and ends at 32767, so 40000 is refused although it would fit
    // an ordinary integer field.
    QTest::newRow("entero corto desborda")
        << int(TipoCampo::EnteroCorto) << 0 << QVariant(40000) << false << QVariant();
    QTest::newRow("entero corto") << int(TipoCampo::EnteroCorto) << 0 << QVariant(-5) << true << QVariant(-5);
    QTest::newRow("flotante desde texto")
        << int(TipoCampo::Flotante) << 0 << QVariant(QStringLiteral("-1")) << true << QVariant(-1.0);
    QTest::newRow("flotante desde letras")
        << int(TipoCampo::Flotante) << 0 << QVariant(QStringLiteral("x")) << false << QVariant();
    // A date without a time is stored as the first moment of that day.
    QTest::newRow("fecha") << int(TipoCampo::FechaHora) << 0 << QVariant(QDate(2024, 2, 29)) << true
                           << QVariant(QDate(2024, 2, 29).startOfDay());
    QTest::newRow("fecha inválida") << int(TipoCampo::FechaHora) << 0 << QVariant(QStringLiteral("ayer")) << false
                                    << QVariant();
    // Null is a valid value for a field: the assignment succeeds and empties it, unlike a refusal,
    // which also leaves null but returns false.
    QTest::newRow("nulo vacía el campo") << int(TipoCampo::Entero) << 0 << QVariant() << true << QVariant();
}

void TestInformes::camposTipados() {
    QFETCH(int, tipo);
    QFETCH(int, longitud);
    QFETCH(QVariant, entrada);
    QFETCH(bool, acepta);
    QFETCH(QVariant, guardado);
    TDataSetInforme ds(QStringLiteral("T"));
    ds.AgregaCampo(QStringLiteral("C"), TipoCampo(tipo), longitud);
    ds.Append();
    QCOMPARE(ds.AsignaValor(QStringLiteral("C"), entrada), acepta);
    // The row is posted even after a refused value: a refusal concerns the field alone, so the row
    // still counts and its field reads as null.
    ds.Post();
    QCOMPARE(ds.RecordCount(), 1);
    QCOMPARE(ds.Valor(QStringLiteral("C")), guardado);
}

void TestInformes::maestroDetalleYSubdetalle() {
    // Items linked by two fields, taxes linked to the item: each level sees its master's rows only.
    TDataSetInforme dec(QStringLiteral("Dec")), items(QStringLiteral("Items")), tributos(QStringLiteral("Trib"));
    dec.AgregaCampo(QStringLiteral("ANIOID"), TipoCampo::Entero);
    dec.AgregaCampo(QStringLiteral("NROID"), TipoCampo::Entero);
    items.AgregaCampo(QStringLiteral("ANIOID"), TipoCampo::Entero);
    items.AgregaCampo(QStringLiteral("NROID"), TipoCampo::Entero);
    items.AgregaCampo(QStringLiteral("NROITEM"), TipoCampo::Entero);
    tributos.AgregaCampo(QStringLiteral("ANIOID"), TipoCampo::Entero);
    tributos.AgregaCampo(QStringLiteral("NROID"), TipoCampo::Entero);
    tributos.AgregaCampo(QStringLiteral("NROLINEA"), TipoCampo::Entero);
    tributos.AgregaCampo(QStringLiteral("CONCEPTO"), TipoCampo::Texto, 3);
    // The two lists are paired by position, the master's fields first and the table's own second.
    // Both fields are needed, as declaration 1 exists in 2024 and in 2025.
    items.AsignaMaestro(&dec, {QStringLiteral("ANIOID"), QStringLiteral("NROID")},
                        {QStringLiteral("ANIOID"), QStringLiteral("NROID")});
    // Here the names differ: NROITEM of the item is matched with NROLINEA of the tax. The master
    // is itself a detail table, so the taxes follow the declaration through the current item.
    tributos.AsignaMaestro(&items, {QStringLiteral("ANIOID"), QStringLiteral("NROID"), QStringLiteral("NROITEM")},
                           {QStringLiteral("ANIOID"), QStringLiteral("NROID"), QStringLiteral("NROLINEA")});
    // Values go to the fields by position, in the order the fields were added, so each list below
    // must follow that order. Rows carry their own key values and can be posted wherever the
    // masters stand.
    auto fila = [](TDataSetInforme& ds, QList<QVariant> valores) {
        ds.Append();
        for (int i = 0; i < valores.size(); ++i)
            QVERIFY(ds.AsignaValor(ds.Campos()[i].nombre, valores[i]));
        ds.Post();
    };
    fila(dec, {2024, 1});
    fila(dec, {2024, 2});
    fila(dec, {2025, 1}); // same number, another year: must not pick up the 2024 items
    fila(items, {2024, 1, 1});
    fila(items, {2024, 1, 2});
    fila(items, {2024, 2, 1});
    fila(items, {2025, 1, 1});
    fila(items, {2025, 1, 2});
    fila(items, {2025, 1, 3});
    fila(tributos, {2024, 1, 2, QStringLiteral("DAI")});
    fila(tributos, {2024, 1, 2, QStringLiteral("ISV")});
    fila(tributos, {2024, 2, 2, QStringLiteral("SEL")}); // item 2 of another declaration
    fila(tributos, {2025, 1, 3, QStringLiteral("DAI")});

    QStringList recorrido;
    // Moving a master is enough to change what its detail shows; First on the detail then starts
    // at the first linked row. For declaration 2024/1, item 1 has no taxes and gives "1()", and
    // item 2 has two and gives "2(DAI+ISV)".
    for (dec.First(); !dec.Eof(); dec.Next()) {
        QStringList deItems;
        for (items.First(); !items.Eof(); items.Next()) {
            QStringList conceptos;
            for (tributos.First(); !tributos.Eof(); tributos.Next())
                conceptos << tributos.Texto(QStringLiteral("CONCEPTO"));
            deItems << QStringLiteral("%1(%2)").arg(items.Texto(QStringLiteral("NROITEM")), conceptos.join(u'+'));
        }
        recorrido << dec.Texto(QStringLiteral("ANIOID")) + u'/' + dec.Texto(QStringLiteral("NROID")) + u':' +
                         deItems.join(u',');
    }
    QCOMPARE(recorrido, QStringList({QStringLiteral("2024/1:1(),2(DAI+ISV)"), QStringLiteral("2024/2:1()"),
                                     QStringLiteral("2025/1:1(),2(),3(DAI)")}));

    // A row posted after the walk joins its master's rows; unlinked, the table sees every row.
    fila(items, {2024, 2, 7});
    // Puts the declarations on 2024/2, whose items are the earlier 1 and the new 7. RecordCount
    // therefore gives 2, the linked rows, and not the seven the table holds.
    dec.First();
    dec.Next();
    items.First();
    QCOMPARE(items.RecordCount(), 2);
    // A null master with empty lists removes the link. The rows then come in the order they were
    // posted, so the 7 of 2024/2 is last and not beside its declaration's other item.
    items.AsignaMaestro(nullptr, {}, {});
    QStringList todos;
    for (items.First(); !items.Eof(); items.Next())
        todos << items.Texto(QStringLiteral("NROITEM"));
    QCOMPARE(todos, QStringList({"1", "2", "1", "1", "2", "3", "7"}));
}

void TestInformes::camposCalculadosYTextos() {
    TDataSetInforme ds(QStringLiteral("T"));
    ds.AgregaCampo(QStringLiteral("FOB"), TipoCampo::Flotante);
    ds.AgregaCampo(QStringLiteral("FLETE"), TipoCampo::Flotante);
    ds.AgregaCampo(QStringLiteral("TIPO"), TipoCampo::Texto, 1);
    // The function receives the data set standing on the row being read and adds that row's two
    // amounts.
    ds.AgregaCampoCalculado(QStringLiteral("TOTAL"), TipoCampo::Flotante, [](const TDataSetInforme& d) {
        return d.Valor(QStringLiteral("FOB")).toDouble() + d.Valor(QStringLiteral("FLETE")).toDouble();
    });
    // The display function changes only what Texto returns; Valor goes on giving the stored "N". A
    // code it does not know, such as "Z", prints as empty text and not as the code.
    ds.AsignaTextoVisible(QStringLiteral("TIPO"), [](const TDataSetInforme& d) {
        return d.Valor(QStringLiteral("TIPO")).toString() == u"N" ? QStringLiteral("NORMAL") : QString();
    });
    for (auto [fob, flete, tipo] : {std::tuple{100.0, 5.0, "N"}, std::tuple{10.0, 1.5, "Z"}}) {
        ds.Append();
        ds.AsignaValor(QStringLiteral("FOB"), fob);
        ds.AsignaValor(QStringLiteral("FLETE"), flete);
        ds.AsignaValor(QStringLiteral("TIPO"), QString::fromLatin1(tipo));
        ds.Post();
    }
    // Assigning to a computed field throws, whereas a value of the wrong type for an ordinary
    // field only makes AsignaValor return false.
    QVERIFY_THROWS_EXCEPTION(ErrorDatos, ds.AsignaValor(QStringLiteral("TOTAL"), 1));
    ds.First();
    QCOMPARE(ds.Valor(QStringLiteral("TOTAL")).toDouble(), 105.0);
    QCOMPARE(ds.Texto(QStringLiteral("TIPO")), QStringLiteral("NORMAL"));
    QCOMPARE(ds.Valor(QStringLiteral("TIPO")).toString(), QStringLiteral("N"));
    ds.Next();
    // Computed when read: the second row's own values, not a value kept from the first.
    QCOMPARE(ds.Valor(QStringLiteral("TOTAL")).toDouble(), 11.5);
    QCOMPARE(ds.Texto(QStringLiteral("TIPO")), QString());
    // Past the last row a text can still be asked for and comes back empty.
    ds.Next();
    QVERIFY(ds.Eof());
    QCOMPARE(ds.Texto(QStringLiteral("TIPO")), QString());
}

void TestInformes::posicionesEnLaPagina() {
    Datos d;
    d.pedido(1, QStringLiteral("ACME"), 1234.5, 2);
    d.pedido(2, QStringLiteral("BETA"), 10, 0);
    TInforme inf(definicionPedidos());
    d.registra(inf);
    const QList<TPaginaPreparada> paginas = inf.Prepara();
    QCOMPARE(paginas.size(), 1);
    const TPaginaPreparada& p = paginas.first();

    // Rows start below the top margin and the page header. An object's place on the page is its
    // band's origin plus its own left and top, so the 10 and 2 added below are those of
    // PedidosCLIENTE.
    const double primerMaestro = kMargen + kAltoEncabezado;
    const auto clientes = todas(paginas, QStringLiteral("PedidosCLIENTE"));
    QCOMPARE(clientes.size(), 2);
    QCOMPARE(clientes[0]->caja, QRectF(kMargen + 10, primerMaestro + 2, 250, 14));
    QCOMPARE(clientes[0]->texto, QStringLiteral("ACME"));
    // The second order comes after the first and its two lines.
    QCOMPARE(clientes[1]->caja.top(), primerMaestro + kAltoMaestro + 2 * kAltoDetalle + 2);
    QCOMPARE(clientes[1]->texto, QStringLiteral("BETA"));
    const auto lineas = todas(paginas, QStringLiteral("LineasDESCRIPCION"));
    // Both lines belong to the first order; the second was given none and adds no detail band.
    QCOMPARE(lineas.size(), 2);
    QCOMPARE(lineas[1]->caja.topLeft(), QPointF(kMargen + 30, primerMaestro + kAltoMaestro + kAltoDetalle));
    QCOMPARE(lineas[1]->texto, QStringLiteral("LINEA 1-2"));
    // Both orders print this object, and Busca gives the first on the page, ACME's. The amount
    // 1234.5 is printed with two decimals.
    QCOMPARE(p.Busca(QStringLiteral("PedidosMONTO"))->texto, QStringLiteral("1234.50"));
    QCOMPARE(p.Busca(QStringLiteral("PedidosMONTO"))->alineacion, Alineacion::Derecha);
    QCOMPARE(p.Busca(QStringLiteral("Titulo"))->texto, QStringLiteral("PEDIDOS GUARDADOS"));
    QCOMPARE(p.Busca(QStringLiteral("Titulo"))->fuente.nombre, QStringLiteral("Arial"));
    // The page footer sits at the bottom margin, whatever the body's height.
    QCOMPARE(p.Busca(QStringLiteral("Pie"))->caja.top(), 1056 - kMargen - kAltoPie + 4);
    QCOMPARE(p.Busca(QStringLiteral("Raya"))->tipo, TPrimitiva::Tipo::Linea);
}

void TestInformes::saltoDePaginaPorAltura() {
    Datos d;
    // Body: 1056 - 2*40 - 30 - 24 = 922 units: 46 orders of 20 fit on the first page.
    for (int i = 1; i <= 50; ++i)
        d.pedido(i, QStringLiteral("C%1").arg(i), i, 0);
    TInforme inf(definicionPedidos());
    d.registra(inf);
    const QList<TPaginaPreparada> paginas = inf.Prepara();
    QCOMPARE(paginas.size(), 2);
    // 46 orders take 920 of the 922 units and a 47th would need 940, so the remaining four go to
    // the next page.
    QCOMPARE(todas({paginas[0]}, QStringLiteral("PedidosCLIENTE")).size(), 46);
    QCOMPARE(todas({paginas[1]}, QStringLiteral("PedidosCLIENTE")).size(), 4);
    for (const TPaginaPreparada& p : paginas) {
        QVERIFY(p.Busca(QStringLiteral("Titulo")));
        QVERIFY(p.Busca(QStringLiteral("Pie")));
        for (const TPrimitiva& t : p.primitivas)
            if (t.nombre == u"PedidosCLIENTE")
                QVERIFY(t.caja.bottom() <= 1056 - kMargen - kAltoPie);
    }
    // The first row of the second page stands right under the header, as on the first page; the 2
    // is the object's own top inside its band.
    QCOMPARE(paginas[1].Busca(QStringLiteral("PedidosCLIENTE"))->caja.top(), kMargen + kAltoEncabezado + 2);
}

void TestInformes::nuevaPaginaCadaNFilas() {
    Datos d;
    for (int i = 1; i <= 7; ++i)
        d.pedido(i, QStringLiteral("C%1").arg(i), i, 1);
    TDefinicionInforme def = definicionPedidos();
    // The parameter of a hook is text, here the number of rows after which the band goes on to a
    // new page. The assignment replaces all hooks the band had.
    def.BuscaBanda(QStringLiteral("MasterData1"))->ganchos = {{TipoGancho::NuevaPaginaCada, QStringLiteral("3")}};
    TInforme inf(def);
    d.registra(inf);
    const QList<TPaginaPreparada> paginas = inf.Prepara();
    // Seven orders in groups of three give pages of 3, 3 and 1.
    QCOMPARE(paginas.size(), 3);
    QCOMPARE(todas({paginas[0]}, QStringLiteral("PedidosCLIENTE")).size(), 3);
    QCOMPARE(todas({paginas[1]}, QStringLiteral("PedidosCLIENTE")).size(), 3);
    QCOMPARE(todas({paginas[2]}, QStringLiteral("PedidosCLIENTE")).size(), 1);
    // Each order keeps its line on its own page.
    QCOMPARE(paginas[1].Busca(QStringLiteral("LineasDESCRIPCION"))->texto, QStringLiteral("LINEA 4-1"));
}

void TestInformes::ganchosDeOcultar_data() {
    QTest::addColumn<QString>("gancho");
    QTest::addColumn<QString>("parametro");
    QTest::addColumn<double>("monto");
    QTest::addColumn<bool>("bandera");
    QTest::addColumn<bool>("visible");
    QTest::newRow("-1 oculto") << "OcultaMenosUno"
                               << "" << -1.0 << false << false;
    QTest::newRow("0 visible con OcultaMenosUno") << "OcultaMenosUno"
                                                  << "" << 0.0 << false << true;
    // The mark is the exact value -1, not any negative amount, so -1.5 is printed.
    QTest::newRow("-1,5 no es 'sin valor'") << "OcultaMenosUno"
                                            << "" << -1.5 << false << true;
    QTest::newRow("0 oculto") << "OcultaMenosUnoYCero"
                              << "" << 0.0 << false << false;
    QTest::newRow("-1 oculto con cero") << "OcultaMenosUnoYCero"
                                        << "" << -1.0 << false << false;
    QTest::newRow("monto visible") << "OcultaMenosUnoYCero"
                                   << "" << 3.0 << false << true;
    // For this hook and MuestraSi the parameter is the name of a report variable, whose value is
    // read as true or false. The amount of 3.0 plays no part in the result.
    QTest::newRow("oculto si bandera") << "OcultaSi"
                                       << "EsTransito" << 3.0 << true << false;
    QTest::newRow("visible sin bandera") << "OcultaSi"
                                         << "EsTransito" << 3.0 << false << true;
    QTest::newRow("muestra si bandera") << "MuestraSi"
                                        << "EsTransito" << 3.0 << true << true;
    QTest::newRow("oculto salvo bandera") << "MuestraSi"
                                          << "EsTransito" << 3.0 << false << false;
}

void TestInformes::ganchosDeOcultar() {
    QFETCH(QString, gancho);
    QFETCH(QString, parametro);
    QFETCH(double, monto);
    QFETCH(bool, bandera);
    QFETCH(bool, visible);
    Datos d;
    d.pedido(1, QStringLiteral("ACME"), monto, 0);
    TDefinicionInforme def = definicionPedidos();
    // Hooks are stored by name and turned into their kind here. The result is dereferenced
    // directly, so each row must use a name that GanchoDeNombre knows. Replacing the list leaves
    // this hook as the object's only one.
    def.BuscaObjeto(QStringLiteral("PedidosMONTO"))->ganchos = {{*GanchoDeNombre(gancho), parametro}};
    TInforme inf(def);
    d.registra(inf);
    inf.AsignaVariable(QStringLiteral("EsTransito"), bandera);
    const QList<TPaginaPreparada> paginas = inf.Prepara();
    // A hidden object leaves no primitive on the page, not an empty one, so Busca returns null.
    // The check after it shows that the rest of the band is still printed.
    QCOMPARE(paginas.first().Busca(QStringLiteral("PedidosMONTO")) != nullptr, visible);
    QVERIFY(paginas.first().Busca(QStringLiteral("PedidosCLIENTE")));
}

void TestInformes::variablesGuardadasYAsignadas() {
    Datos d;
    d.pedido(1, QStringLiteral("A"), 1, 0);
    TDefinicionInforme def = definicionPedidos();
    TObjetoInforme canal = texto(QStringLiteral("Canal"), 500, 0, 100);
    // Ties the object to the variable by name; that both are called the same here is not what
    // links them.
    canal.variable = QStringLiteral("Canal");
    def.BuscaBanda(QStringLiteral("PageHeader1"))->objetos.append(canal);
    // The definition carries a value of its own for the variable, which serves until the program
    // assigns another.
    def.variables.append({QStringLiteral("Canal"), QStringLiteral("SIN CANAL")});
    TInforme inf(def);
    d.registra(inf);
    // Not set: the stored value prints. Texts are passed as they are, quotes and all.
    QCOMPARE(inf.Prepara().first().Busca(QStringLiteral("Canal"))->texto, QStringLiteral("SIN CANAL"));
    inf.AsignaVariable(QStringLiteral("Canal"), QStringLiteral("O'HARA \"ROJO\""));
    inf.AsignaVariable(QStringLiteral("Titulo"), 12.5);
    // The same report is prepared a second time and takes the values assigned since the first.
    const TPaginaPreparada p = inf.Prepara().first();
    QCOMPARE(p.Busca(QStringLiteral("Canal"))->texto, QStringLiteral("O'HARA \"ROJO\""));
    QCOMPARE(p.Busca(QStringLiteral("Titulo"))->texto, QStringLiteral("12.5"));
    // Variable names are found without regard to case, and the value keeps its type: it is the
    // number 12.5, though the page shows it as text.
    QCOMPARE(inf.Variable(QStringLiteral("titulo")), QVariant(12.5));
}

void TestInformes::desplazamientoDeFilas() {
    Datos d;
    for (int i = 1; i <= 5; ++i)
        d.pedido(i, QStringLiteral("C%1").arg(i), i, 0);
    TDefinicionInforme def = definicionPedidos();
    // The parameter names two variables separated by a comma: the step of the shift and the first
    // row it applies to. The values themselves are assigned to the report before it is prepared.
    def.BuscaBanda(QStringLiteral("MasterData1"))->ganchos = {
        {TipoGancho::DesplazaFilas, QStringLiteral("ValorCorrectivo,LineaInicio")}};
    TInforme inf(def);
    d.registra(inf);
    inf.AsignaVariable(QStringLiteral("ValorCorrectivo"), 1.5);
    inf.AsignaVariable(QStringLiteral("LineaInicio"), 3);
    const auto filas = todas(inf.Prepara(), QStringLiteral("PedidosCLIENTE"));
    QCOMPARE(filas.size(), 5);
    const double base = kMargen + kAltoEncabezado + 2;
    // With a step of 1.5 from row 3, row n moves down by (n - 2) * 1.5: row 3 by 1.5, row 4 by 3.0
    // and row 5 by 4.5. Rows 1 and 2 stay in place.
    const double esperados[] = {0, 0, 1.5, 3.0, 4.5}; // from the third line on, growing line by line
    for (int i = 0; i < 5; ++i)
        QCOMPARE(filas[i]->caja.top(), base + i * kAltoMaestro + esperados[i]);
}

void TestInformes::subreporteYBusquedaPorNombre() {
    Datos d;
    d.pedido(1, QStringLiteral("ACME"), 1, 3);
    TDefinicionInforme def = definicionPedidos();
    // A header report: the first order's lines in a subreport of the title band.
    TObjetoInforme sub;
    sub.nombre = QStringLiteral("Subreport1");
    sub.tipo = TipoObjeto::Subreporte;
    sub.left = 20;
    sub.top = 200;
    // Set on the subreport and not on the object inside it; the last check expects the printed
    // rows to carry this font.
    sub.fuenteSubreporte = {QStringLiteral("Courier"), 8, true, false};
    TBandaInforme filas = banda(QStringLiteral("MasterDataSub"), TipoBanda::DatosMaestro, 12, QStringLiteral("Lineas"));
    filas.objetos = {texto(QStringLiteral("PolizaLPDA1"), 5, 0, 40, QStringLiteral("Lineas.DESCRIPCION"))};
    sub.bandas = {filas};
    TBandaInforme titulo = banda(QStringLiteral("ReportTitle1"), TipoBanda::TituloReporte, 300);
    titulo.objetos = {sub};
    TPaginaInforme& pagina = *def.BuscaPagina(QStringLiteral("page1"));
    pagina.bandas.insert(1, titulo);
    // The page loses its own detail and master bands, so the lines can only be printed through the
    // subreport.
    pagina.bandas.removeIf([](const TBandaInforme& b) { return b.tipo == TipoBanda::DatosDetalle; });
    pagina.bandas.removeIf([](const TBandaInforme& b) { return b.tipo == TipoBanda::DatosMaestro; });
    // An empty text means that the definition, as rearranged here, has no defect.
    QCOMPARE(def.PrimerDefecto(), QString());
    // A search by name goes down into subreports and ignores case, for objects as well as for
    // bands.
    QVERIFY(def.BuscaObjeto(QStringLiteral("polizalpda1")));
    QVERIFY(def.BuscaBanda(QStringLiteral("MasterDataSub")));

    // Moved through the name, as stored positions do.
    def.BuscaObjeto(QStringLiteral("Subreport1"))->top = 250;
    // The locals built above were copied into the definition, so changing them now would have no
    // effect; a change has to go through the object found in it. This one replaces the left of 5
    // by 60.
    def.BuscaObjeto(QStringLiteral("PolizaLPDA1"))->left = 60;
    TInforme inf(def);
    d.registra(inf);
    d.pedidos.First(); // the lines follow the current order
    const auto filasImpresas = todas(inf.Prepara(), QStringLiteral("PolizaLPDA1"));
    QCOMPARE(filasImpresas.size(), 3);
    // 250 is the top assigned by name, not the 200 the subreport was built with. It counts from
    // the title band, which starts right under the page header.
    const double arriba = kMargen + kAltoEncabezado + 250;
    // The left edges add up: the page margin, the subreport's 20 and the object's own 60.
    QCOMPARE(filasImpresas[0]->caja.topLeft(), QPointF(kMargen + 20 + 60, arriba));
    // The third row is two bands of 12 units below the first, which gives the 24.
    QCOMPARE(filasImpresas[2]->caja.top(), arriba + 24);
    QCOMPARE(filasImpresas[0]->fuente, (TFuente{QStringLiteral("Courier"), 8, true, false}));
}

void TestInformes::matrizDePuntos() {
    Datos d;
    d.pedido(1, QStringLiteral("ACME CORPORATION DE HONDURAS"), 99.5, 0);
    TDefinicionInforme def = definicionPedidos();
    TObjetoInforme* cliente = def.BuscaObjeto(QStringLiteral("PedidosCLIENTE"));
    cliente->left = 13;                                          // column 1 (13/9.6 = 1.35)
    cliente->width = 100;                                        // 10 characters
    def.BuscaObjeto(QStringLiteral("PedidosMONTO"))->width = 96; // 10 characters, right-aligned
    TInforme inf(def);
    d.registra(inf);
    // Has to be set before the pages are prepared, because it changes the layout itself:
    // positions, fonts and texts differ from those of an ordinary page.
    inf.AsignaMatrizPuntos(true);
    const TPaginaPreparada p = inf.Prepara().first();
    for (const TPrimitiva& t : p.primitivas) {
        QCOMPARE(t.tipo, TPrimitiva::Tipo::Texto); // the footer's line is not printed
        QCOMPARE(t.fuente.nombre, QStringLiteral("DejaVu Sans Mono"));
        const double columna = t.caja.left() / kAnchoCaracterMatriz;
        const double linea = t.caja.top() / kAltoLineaMatriz;
        // Every text must start on a whole column, and on a whole line in the next check. One is
        // added to both sides because qFuzzyCompare is of no use when a value is zero, as the
        // first column or line would be.
        QVERIFY2(qFuzzyCompare(columna + 1, std::round(columna) + 1), qPrintable(t.nombre));
        QVERIFY2(qFuzzyCompare(linea + 1, std::round(linea) + 1), qPrintable(t.nombre));
    }
    const TPrimitiva* c = p.Busca(QStringLiteral("PedidosCLIENTE"));
    // 100 units divided by 9.6 give 10.4, so ten whole characters fit and the name is cut after
    // "ACME CORPO".
    QCOMPARE(c->texto, QStringLiteral("ACME CORPO"));
    QCOMPARE(c->caja.left(), kAnchoCaracterMatriz * 6); // (40 + 13) / 9.6 = 5.52: the nearest column
    // Alignment is done with spaces in the text: the five characters of "99.50" get five in front
    // to fill the ten of the field.
    QCOMPARE(p.Busca(QStringLiteral("PedidosMONTO"))->texto, QStringLiteral("     99.50"));
    QVERIFY(!p.Busca(QStringLiteral("Raya")));
    // Drawn one character per cell.
    const QImage imagen = TInforme::ImagenDePagina(p);
    QCOMPARE(imagen.size(), QSize(816, 1056));
}

void TestInformes::pdfLeidoConQtPdf() {
    Datos d;
    d.pedido(1, QStringLiteral("ACME"), 1234.5, 2);
    // The accented letters show whether text beyond ASCII survives the way into the PDF and back.
    // The amount of -1 is the value that must not be printed, checked at the end of the text.
    d.pedido(2, QStringLiteral("BETA ÑANDÚ"), -1, 1);
    TInforme inf(definicionPedidos());
    d.registra(inf);
    // Declared before the document, which reads from this buffer and so must be destroyed before
    // it.
    QBuffer bytes;
    bytes.setData(inf.ExportaPdf());
    bytes.open(QIODevice::ReadOnly);
    // An encrypted PDF names its encryption dictionary with this key in the trailer, so its
    // absence shows that the file is written without encryption.
    QVERIFY(!bytes.data().contains("/Encrypt"));
    QPdfDocument doc;
    doc.load(&bytes);
    QCOMPARE(doc.status(), QPdfDocument::Status::Ready);
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.metaData(QPdfDocument::MetaDataField::Producer).toString(), QStringLiteral("QORVA"));
    QCOMPARE(doc.metaData(QPdfDocument::MetaDataField::Creator).toString(), QStringLiteral("QORVA"));
    QCOMPARE(doc.metaData(QPdfDocument::MetaDataField::Author).toString(), QStringLiteral("QORVA"));
    QCOMPARE(doc.metaData(QPdfDocument::MetaDataField::Subject).toString(), QStringLiteral("QORVA-QBX"));
    QCOMPARE(doc.metaData(QPdfDocument::MetaDataField::Title).toString(), QStringLiteral("frxPedidos"));
    // 816 x 1056 units of 1/96 inch: a Letter page of 612 x 792 points.
    QCOMPARE(doc.pagePointSize(0).toSize(), QSize(612, 792));
    const QString texto = doc.getAllText(0).text();
    // The texts come from the header, the rows, the detail lines of both orders and the footer, so
    // each kind of band is seen to reach the file.
    for (const char* esperado : {"PEDIDOS GUARDADOS", "ACME", "1234.50", "LINEA 1-2", "LINEA 2-1", "FIN DE PAGINA"})
        QVERIFY2(texto.contains(QLatin1String(esperado)), esperado);
    QVERIFY(texto.contains(QStringLiteral("BETA ÑANDÚ")));
    QVERIFY(!texto.contains(QStringLiteral("-1.00")));

    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("pedidos.pdf"));
    inf.ExportaPdf(archivo);
    QVERIFY(QFileInfo(archivo).size() > 0);
    // The folders of the path are not created for the caller: writing into one that does not exist
    // throws and does not fail in silence.
    QVERIFY_THROWS_EXCEPTION(ErrorInforme, inf.ExportaPdf(carpeta.filePath(QStringLiteral("no/existe/x.pdf"))));
    // Bytes that are no PDF make the step that sets the document properties throw, so they are not
    // handed back unchanged.
    QVERIFY_THROWS_EXCEPTION(ErrorInforme, AsignaPropiedadesPdf("no es un pdf"));
}

void TestInformes::impresionEImagen() {
    Datos d;
    d.pedido(1, QStringLiteral("ACME"), 5, 0);
    TInforme inf(definicionPedidos());
    d.registra(inf);
    const QList<TPaginaPreparada> paginas = inf.Prepara();

    // A printer at its own resolution gets the same page: the text lands where the PDF puts it.
    QTemporaryDir carpeta;
    // The printer's resolution is much finer than the page's 96 units per inch, so the text lands
    // in the right place only if the drawing is scaled to it. Output to a PDF file lets the result
    // be read back without a real printer.
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(carpeta.filePath(QStringLiteral("impreso.pdf")));
    impresora.setPageSize(QPageSize(QPageSize::Letter));
    // Needs only the prepared pages, not the report or its data. The file has to be finished when
    // this returns, because the document is loaded from it next.
    TInforme::ImprimePaginas(impresora, paginas);
    QPdfDocument doc;
    doc.load(impresora.outputFileName());
    QCOMPARE(doc.pageCount(), 1);
    const QString texto = doc.getAllText(0).text();
    QVERIFY(texto.contains(QStringLiteral("ACME")));
    QVERIFY(texto.contains(QStringLiteral("PEDIDOS GUARDADOS")));
    // Finds the four letters by their index in the page's text, to get the rectangle they take up
    // on the page, measured in points.
    const QPdfSelection acme = doc.getSelectionAtIndex(0, int(texto.indexOf(QStringLiteral("ACME"))), 4);
    // (40 + 10) units = 37.5 points from the left edge
    QVERIFY2(std::abs(acme.boundingRectangle().left() - 37.5) < 2,
             qPrintable(QString::number(acme.boundingRectangle().left())));

    // The picture at twice the size: the footer's line is black where the report puts it.
    const QImage imagen = TInforme::ImagenDePagina(paginas.first(), 2);
    QCOMPARE(imagen.size(), QSize(1632, 2112));
    // The line lies at the top of the footer; its position in units is doubled because the picture
    // has two pixels to each unit.
    const int yLinea = int((1056 - kMargen - kAltoPie) * 2);
    // Rounding can put the line on this row of pixels or on the next, so either may be dark; 128
    // is the middle of the gray scale.
    QVERIFY(qGray(imagen.pixel(400, yLinea)) < 128 || qGray(imagen.pixel(400, yLinea + 1)) < 128);
    // Twenty pixels, or ten units, further down the paper is pure white, so the dark pixel above
    // belongs to a line and not to a filled area.
    QCOMPARE(qGray(imagen.pixel(400, yLinea + 20)), 255);
}

void TestInformes::enlaceDesconocidoNoSePrepara() {
    Datos d;
    TDefinicionInforme def = definicionPedidos();
    // The data set in the binding is registered, but it has no field of that name.
    def.BuscaObjeto(QStringLiteral("PedidosCLIENTE"))->campo = QStringLiteral("Pedidos.NOEXISTE");
    TInforme inf(def);
    d.registra(inf);
    // Caught by hand because the message matters as well as the type: it must name the binding at
    // fault, so that the object can be found in the definition. If nothing is thrown, QFAIL ends
    // the case.
    try {
        inf.Prepara();
        QFAIL("prepared with an unknown binding");
    } catch (const ErrorInforme& e) {
        QVERIFY2(e.texto().contains(QStringLiteral("Pedidos.NOEXISTE")), qPrintable(e.texto()));
    }
}

// Fonts, images and the printer need a GUI application, which this macro creates before the slots
// run.
QTEST_MAIN(TestInformes)
#include "test_informes.moc"
