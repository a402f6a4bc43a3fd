// Spreading a total over the items in proportion to their FOB amount (rounding, the 0.01 raise,
// whole units, the remainder on the last row, the zero-amount answers, the inexact result) and
// the direct assignment of amounts and percentages to the selected items.

#include "qbx_prorrateoitems.h"
#include "qbx_totalesitems.h"

#include <QtTest>

using namespace qbx::declaraciones;

namespace {

using Campo = std::optional<TDouble> TItemDec::*;

// The fields a prorate may write, by name.
const QList<std::pair<QString, Campo>> kCampos = {
    {QStringLiteral("cantBultos"), &TItemDec::cantBultos},
    {QStringLiteral("cantComercial"), &TItemDec::cantComercial},
    {QStringLiteral("cantEstadistica"), &TItemDec::cantEstadistica},
    {QStringLiteral("importeFlete"), &TItemDec::importeFlete},
    {QStringLiteral("importeSeguro"), &TItemDec::importeSeguro},
    {QStringLiteral("importeOGastos"), &TItemDec::importeOGastos},
    {QStringLiteral("importeAlmacenaje"), &TItemDec::importeAlmacenaje},
    {QStringLiteral("pesoBruto"), &TItemDec::pesoBruto},
    {QStringLiteral("pesoNeto"), &TItemDec::pesoNeto},
};

// Items from "1,1,1": each entry the FOB amount ("-" none), a trailing "D" marking a raw
// material. Every field a prorate may write starts at 7, so that a removed value shows.
QList<TItemDec> items(const QString& fobs) {
    // Each comma-separated entry becomes one row, in order, so row positions in the expected texts
    // match the positions here.
    QList<TItemDec> lista;
    for (QString fob : fobs.split(u',')) {
        TItemDec item;
        if (fob.endsWith(u'D')) {
            item.SettipoItem(QStringLiteral("D"));
            fob.chop(1);
        }
        if (fob != QLatin1String("-"))
            item.SetimporteFOB(TDouble{fob.toDouble()});
        // This writes straight to the members and not through setters, and importeFOB is not in
        // kCampos, so the FOB read from the text survives.
        for (const auto& [nombre, campo] : kCampos)
            item.*campo = TDouble{7};
        lista.append(item);
    }
    return lista;
}

// One field over the rows: "33.33,33.33,33.34", "-" for no value. Shortest exact text, so a
// value off by a binary residue shows.
QString valores(const QList<TItemDec>& lista, Campo campo) {
    QStringList textos;
    for (const TItemDec& item : lista) {
        // The optional is tested before it is read. An empty field prints "-" and a stored zero
        // prints "0", which lets the tables tell "no value" from an assigned 0.00.
        const auto& v = item.*campo;
        textos << (v ? QString::number(v->Valor, 'g', 15) : QStringLiteral("-"));
    }
    return textos.join(u',');
}

// Takes the rows by value, so whatever ActualizaDatosItems does to its argument stays in this copy
// and the list under test keeps its seeded values. The result goes unchanged to ProrrateaItems as
// the divisor of the shares.
qint64 totalFob(QList<TItemDec> lista) {
    return ActualizaDatosItems(lista).FTotalFob;
}

} // namespace

// Qt Test pairs each slot with the one of the same name plus _data and runs it once per row
// defined there. A renamed slot must be renamed in both places or it loses its data.
class TestProrrateo : public QObject {
    Q_OBJECT
private slots:
    void prorrateo_data();
    void prorrateo();
    void camposPorTipo_data();
    void camposPorTipo();
    void montoCero_data();
    void montoCero();
    void valorCreadoQuedaEspecificado();
    void listaVacia();
    void sumas();

    void asignacion_data();
    void asignacion();
    void preguntaAsignacion_data();
    void preguntaAsignacion();
};

void TestProrrateo::prorrateo_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("sinDecimales");
    QTest::addColumn<double>("monto");
    QTest::addColumn<QString>("fobs");
    // One entry per item, in the format valores() produces, so a row that must end without a value
    // is written "-".
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("inexacto");

    // 100 x 1/3 rounds to 33.33 twice; the last row is given 100 - 66.66 = 33.34, so the cents add
    // up to the amount.
    QTest::newRow("tercios, el resto a la última") << "F" << false << 100.0 << "1,1,1"
                                                   << "33.33,33.33,33.34" << false;
    // 10 x 1000/1001 is 9.990..., rounded to 9.99, and the last row takes the 0.01 left over.
    QTest::newRow("fila pequeña al final") << "F" << false << 10.0 << "1000,1"
                                           << "9.99,0.01" << false;
    // 1/2001 of 1.00 rounds to 0.00 and is raised; the last row takes what remains.
    QTest::newRow("cuota nula elevada a 0.01") << "F" << false << 1.0 << "1000,1,1000"
                                               << "0.5,0.01,0.49" << false;
    // The seeded 7 is removed from a row without FOB; it does not keep its old value and does not
    // get the 0.01 minimum.
    QTest::newRow("sin FOB queda sin valor") << "F" << false << 10.0 << "-,1"
                                             << "-,10" << false;
    // A FOB of 0 differs from no FOB: the share of 0 is raised to 0.01, and the last row gives up
    // that cent, 10 - 0.01 = 9.99.
    QTest::newRow("FOB cero recibe 0.01") << "F" << false << 10.0 << "0,1"
                                          << "0.01,9.99" << false;
    // With a FOB total of 0 there is no proportion to apply and no raise to 0.01 either. The
    // earlier rows are emptied and the last one takes the whole 5.
    QTest::newRow("total FOB cero, todo a la última") << "F" << false << 5.0 << "0,0,0"
                                                      << "-,-,5" << false;
    QTest::newRow("ningún FOB, todo a la última") << "F" << false << 5.0 << "-,-"
                                                  << "-,5" << false;
    // The only row is also the last, so it takes the full 7.25.
    QTest::newRow("una sola fila") << "F" << false << 7.25 << "3"
                                   << "7.25" << false;
    // The raw material's share counts against a total that leaves it out: the shares use up the
    // amount before the last row.
    QTest::newRow("materia prima agota el monto") << "F" << false << 10.0 << "100D,100,100"
                                                  << "5,5,-" << true;
    // The divisor is 100, without the raw material, so the first row already takes 10 x 100/100 =
    // 10. The remainder is 0, which leaves the last row empty and sets the inexact flag.
    QTest::newRow("materia prima al final queda sin nada") << "F" << false << 10.0 << "100,100D"
                                                           << "10,-" << true;
    // 0.025 lies just above its double, 2.5 hundredths: half away from zero.
    QTest::newRow("media centésima lejos de cero") << "F" << false << 0.1 << "1,3"
                                                   << "0.03,0.07" << false;
    // Shares of 3.33 round to 3, and the last row takes 10 - 6 = 4.
    QTest::newRow("sin decimales, 10 bultos") << "B" << true << 10.0 << "1,1,1"
                                              << "3,3,4" << false;
    // A share of 0.33 rounds to 0 units and is stored as no value, not as 0. Here the two empty
    // rows do not make the result inexact, because the last row still receives the 1.
    QTest::newRow("sin decimales, 1 bulto") << "B" << true << 1.0 << "1,1,1"
                                            << "-,-,1" << false;
    // 5 x 1000/2001 is 2.498..., so 2; the middle share rounds to 0 and stays empty, since the
    // raise to 0.01 does not apply to whole units; the last row gets 5 - 2 = 3.
    QTest::newRow("sin decimales, sin elevar") << "B" << true << 5.0 << "1000,1,1000"
                                               << "2,-,3" << false;
}

void TestProrrateo::prorrateo() {
    QFETCH(QString, tipo);
    QFETCH(bool, sinDecimales);
    QFETCH(double, monto);
    QFETCH(QString, fobs);
    QFETCH(QString, esperado);
    QFETCH(bool, inexacto);

    QList<TItemDec> lista = items(fobs);
    // Only the codes B and F are used in the table. A row with another code would be checked
    // against importeFlete, so extend this choice when adding one.
    const Campo campo = tipo == QLatin1String("B") ? &TItemDec::cantBultos : &TItemDec::importeFlete;
    // No amount in the table is 0, so the answer must play no part. Cancelar makes a wrong use of
    // it visible, because it would return Hecho as false.
    const TResultadoProrrateo r =
        ProrrateaItems(lista, tipo.at(0), sinDecimales, monto, totalFob(lista), TRespuestaCero::Cancelar);
    QVERIFY(r.Hecho);
    QCOMPARE(valores(lista, campo), esperado);
    QCOMPARE(r.Inexacto, inexacto);
}

void TestProrrateo::camposPorTipo_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QStringList>("escritos");

    QTest::newRow("B") << "B" << QStringList{"cantBultos"};
    QTest::newRow("C") << "C" << QStringList{"cantComercial", "cantEstadistica"};
    QTest::newRow("F") << "F" << QStringList{"importeFlete"};
    QTest::newRow("M") << "M" << QStringList{"pesoBruto"};
    QTest::newRow("N") << "N" << QStringList{"pesoNeto"};
    QTest::newRow("O") << "O" << QStringList{"importeOGastos"};
    QTest::newRow("P") << "P" << QStringList{"pesoBruto", "pesoNeto"};
    QTest::newRow("S") << "S" << QStringList{"importeSeguro"};
    // An unknown code writes to no field, yet the test still expects Hecho to be true.
    QTest::newRow("otro código") << "X" << QStringList{};
}

// Each kind writes the same value into its own fields and leaves every other field alone.
void TestProrrateo::camposPorTipo() {
    QFETCH(QString, tipo);
    QFETCH(QStringList, escritos);

    // The FOB total is 4, so an amount of 8 gives 8 x 1/4 = 2 to the first row and the remaining 6
    // to the last. Both differ from the seeded 7, so a written field cannot be mistaken for an
    // untouched one.
    QList<TItemDec> lista = items(QStringLiteral("1,3"));
    const TResultadoProrrateo r = ProrrateaItems(lista, tipo.at(0), false, 8, totalFob(lista), TRespuestaCero::Cero);
    QVERIFY(r.Hecho);
    // The field name is put in front of both sides so that a failed comparison says which field
    // was wrong.
    for (const auto& [nombre, campo] : kCampos)
        QCOMPARE(nombre + u'=' + valores(lista, campo),
                 nombre + u'=' + (escritos.contains(nombre) ? QStringLiteral("2,6") : QStringLiteral("7,7")));
    // The FOB is the basis of the shares and is not in kCampos, so it needs its own check that the
    // prorate left it alone.
    QCOMPARE(valores(lista, &TItemDec::importeFOB), QStringLiteral("1,3"));
}

void TestProrrateo::montoCero_data() {
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("hecho");
    QTest::addColumn<QString>("esperado");

    // The enum travels as int in the table and montoCero() casts it back.
    QTest::newRow("Sí: 0.00 en cada fila") << int(TRespuestaCero::Cero) << true << "0,0,0";
    QTest::newRow("No: cada fila sin valor") << int(TRespuestaCero::Vacio) << true << "-,-,-";
    QTest::newRow("Cancelar: nada cambia") << int(TRespuestaCero::Cancelar) << false << "7,-,7";
}

// An amount of exactly 0 follows the answer; neither Yes nor No warns of an inexact result,
// though the last row gets nothing.
void TestProrrateo::montoCero() {
    QFETCH(int, respuesta);
    QFETCH(bool, hecho);
    QFETCH(QString, esperado);

    // The rows cover a plain item, one without FOB and a raw material. A zero amount treats them
    // alike: with Cero even the row without FOB gets 0, which an ordinary prorate would leave
    // empty.
    QList<TItemDec> lista = items(QStringLiteral("1,-,2D"));
    // Emptied so that Cancelar is shown to keep both kinds of state, the 7s and a missing value.
    lista[1].importeSeguro.reset();
    const TResultadoProrrateo r =
        ProrrateaItems(lista, u'S', false, 0, totalFob(lista), static_cast<TRespuestaCero>(respuesta));
    QCOMPARE(r.Hecho, hecho);
    QVERIFY(!r.Inexacto);
    QCOMPARE(valores(lista, &TItemDec::importeSeguro), esperado);
}

// A value the prorate creates is given (as the field's setter leaves it), so it is saved and sent.
void TestProrrateo::valorCreadoQuedaEspecificado() {
    // Built without items(), so the weights start out empty and the prorate has to create them.
    QList<TItemDec> lista(2);
    lista[0].SetimporteFOB(TDouble{1});
    lista[1].SetimporteFOB(TDouble{1});
    ProrrateaItems(lista, u'P', false, 3, totalFob(lista), TRespuestaCero::Cancelar);
    QCOMPARE(valores(lista, &TItemDec::pesoBruto), QStringLiteral("1.5,1.5"));
    // Both rows are checked because the first takes a computed share and the last takes the
    // remainder, 3 - 1.5.
    QVERIFY(lista[0].pesoBruto_Specified() && lista[0].pesoNeto_Specified());
    QVERIFY(lista[1].pesoBruto_Specified() && lista[1].pesoNeto_Specified());
}

// With no rows the amount of 10 goes nowhere, yet the call counts as done and not as inexact.
void TestProrrateo::listaVacia() {
    QList<TItemDec> lista;
    const TResultadoProrrateo r = ProrrateaItems(lista, u'F', false, 10, 0, TRespuestaCero::Cancelar);
    QVERIFY(r.Hecho);
    QVERIFY(!r.Inexacto);
    QVERIFY(lista.isEmpty());
}

// The item menu proposes the sums over every row, raw materials included, summed as decimals.
void TestProrrateo::sumas() {
    QList<TItemDec> lista = items(QStringLiteral("1,1D,1"));
    lista[0].pesoBruto = TDouble{0.1};
    lista[1].pesoBruto = TDouble{0.2};
    // A missing value adds nothing: 0.1 + 0.2 + none gives 0.3.
    lista[2].pesoBruto.reset();
    // The other two rows keep the seeded 7, so the net sum is 0.1 + 7 + 7 = 14.1, and the
    // commercial one below is 7 + 2.5 + 7 = 16.5 with the raw material's 2.5 in it.
    lista[0].pesoNeto = TDouble{0.1};
    lista[1].cantComercial = TDouble{2.5};
    QCOMPARE(SumaPesoBruto(lista), 0.3);
    QCOMPARE(SumaPesoNeto(lista), 14.1);
    QCOMPARE(SumaCantComercial(lista), 16.5);
    QCOMPARE(SumaPesoBruto({}), 0.0);
}

void TestProrrateo::asignacion_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QList<int>>("filas");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("esperado");
    // The row indexes the call must return, which are the rows really written and not simply the
    // ones asked for.
    QTest::addColumn<QList<int>>("cambiadas");

    // Rows: FOB 200 with freight 5; no FOB and freight 3; FOB 33.33 without freight; FOB 0.1.
    const QList<int> todas{0, 1, 2, 3};
    // Row 1 had no FOB and receives one: assigning a value does not need an existing amount.
    QTest::newRow("factura a las seleccionadas")
        << int(TImporteAsignado::FOB) << 50.0 << QList<int>{1, 2} << "importeFOB"
        << "200,50,50,0.1" << QList<int>{1, 2};
    QTest::newRow("flete, valor") << int(TImporteAsignado::FleteValor) << 12.5 << QList<int>{0, 2} << "importeFlete"
                                  << "12.5,3,12.5,-" << QList<int>{0, 2};
    // 10 % of each row's own FOB: 20, 3.333 rounded to 3.33, and 0.01. Row 1 has no base to take a
    // percentage of, so it keeps its freight of 3 and is missing from the returned rows.
    QTest::newRow("flete, porcentaje; sin FOB se salta")
        << int(TImporteAsignado::FletePorcentaje) << 10.0 << todas << "importeFlete"
        << "20,3,3.33,0.01" << QList<int>{0, 2, 3};
    // 1.5 % of 33.33 is 0.49995, rounded to 0.5. For 0.1 it is 0.0015, stored as 0: an assignment
    // has no raise to 0.01, and the row still counts as changed.
    QTest::newRow("seguro, porcentaje lejos de cero")
        << int(TImporteAsignado::SeguroPorcentaje) << 1.5 << todas << "importeSeguro"
        << "3,-,0.5,0" << QList<int>{0, 2, 3};
    // A direct value of 0 is stored as 0, not as an empty field.
    QTest::newRow("seguro, valor") << int(TImporteAsignado::SeguroValor) << 0.0 << QList<int>{1} << "importeSeguro"
                                   << "-,0,-,-" << QList<int>{1};
    QTest::newRow("otros gastos, porcentaje")
        << int(TImporteAsignado::OGastosPorcentaje) << 50.0 << QList<int>{3} << "importeOGastos"
        << "-,-,-,0.05" << QList<int>{3};
    QTest::newRow("otros gastos, valor") << int(TImporteAsignado::OGastosValor) << 1.0 << QList<int>{1, 3}
                                         << "importeOGastos"
                                         << "-,1,-,1" << QList<int>{1, 3};
    QTest::newRow("ninguna seleccionada") << int(TImporteAsignado::FleteValor) << 9.0 << QList<int>{} << "importeFlete"
                                          << "5,3,-,-" << QList<int>{};
    // The list has rows 0 to 3, so -1 and 4 are skipped and row 1 is still written.
    QTest::newRow("filas fuera de la lista")
        << int(TImporteAsignado::FleteValor) << 9.0 << QList<int>{-1, 4, 1} << "importeFlete"
        << "5,9,-,-" << QList<int>{1};
}

void TestProrrateo::asignacion() {
    QFETCH(int, tipo);
    QFETCH(double, valor);
    QFETCH(QList<int>, filas);
    QFETCH(QString, campo);
    QFETCH(QString, esperado);
    QFETCH(QList<int>, cambiadas);

    QList<TItemDec> lista(4);
    lista[0].SetimporteFOB(TDouble{200});
    lista[0].SetimporteFlete(TDouble{5});
    lista[1].SetimporteFlete(TDouble{3});
    lista[2].SetimporteFOB(TDouble{33.33});
    lista[3].SetimporteFOB(TDouble{0.1});
    // This copy is taken before the call and serves as the reference for the rows that must stay
    // equal.
    const QList<TItemDec> antes = lista;

    QCOMPARE(AsignaImporteItems(lista, filas, static_cast<TImporteAsignado>(tipo), valor), cambiadas);
    // importeFOB is not in kCampos, so it is the starting choice and holds when no name matches. A
    // misspelled field name in the table would therefore check the FOB.
    Campo c = &TItemDec::importeFOB;
    for (const auto& [nombre, campoLista] : kCampos)
        if (nombre == campo)
            c = campoLista;
    QCOMPARE(valores(lista, c), esperado);
    // Rows not reported as changed are compared whole, which also catches a write to a field other
    // than the one in the table.
    for (int f = 0; f < lista.size(); ++f)
        if (!cambiadas.contains(f))
            QVERIFY2(lista[f] == antes[f], qPrintable(QStringLiteral("row %1 changed").arg(f)));
}

void TestProrrateo::preguntaAsignacion_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("pregunta");

    // The number shows at least two decimals and no thousands separator. The next row shows the
    // upper limit, four decimals, with 0.12345 rounded to 0.1235.
    QTest::newRow("factura") << int(TImporteAsignado::FOB) << 1234.5 << "Digite valor FOB a asignar"
                             << "¿Está seguro(a) de asignar '1234.50' a Valor FOB de los ítems seleccionados?";
    QTest::newRow("cuatro decimales") << int(TImporteAsignado::FletePorcentaje) << 0.12345
                                      << "Digite porcentaje flete a asignar"
                                      << "¿Está seguro(a) de asignar '0.1235' a Porcentaje flete de los ítems "
                                         "seleccionados?";
    QTest::newRow("otros gastos") << int(TImporteAsignado::OGastosValor) << 1000000.0
                                  << "Digite monto otros gastos a asignar"
                                  << "¿Está seguro(a) de asignar '1000000.00' a Monto otros gastos de los ítems "
                                     "seleccionados?";
}

void TestProrrateo::preguntaAsignacion() {
    QFETCH(int, tipo);
    QFETCH(double, valor);
    QFETCH(QString, caption);
    QFETCH(QString, pregunta);
    // Etiqueta is checked through the question it is inserted into, so both texts of the pair are
    // covered.
    const TTextosAsignacion textos = TextosAsignacion(static_cast<TImporteAsignado>(tipo));
    QCOMPARE(textos.Caption, caption);
    QCOMPARE(PreguntaAsignacionImporte(valor, textos.Etiqueta), pregunta);
}

// Creates a QCoreApplication without a GUI, which is enough because these tests build no widgets.
QTEST_GUILESS_MAIN(TestProrrateo)
#include "test_prorrateo.moc"
