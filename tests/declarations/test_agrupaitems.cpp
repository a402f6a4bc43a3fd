// The grouping of items without widgets: each criterion, the first matching group, the origin of
// the largest FOB and its ties, the sums, the joined texts, the record form with the unit price and
// its numbering, and the index agreeing with a walk over every group.

#include "qbx_agrupaitems.h"

#include "Globales_Sumas.h"

#include <QtTest/QtTest>

#include <cmath>

using qbx::declaraciones::TOpcionesAgrupar;

// QtTest carries data columns through Qt's metatype system, so the item type is declared here, at
// global scope and ahead of the addColumn and QFETCH calls that use it.
Q_DECLARE_METATYPE(TItemDec)

namespace {

// Options from letters: V advantage, O origin, U unit, G group, D description, P unit price.
TOpcionesAgrupar opciones(const QString& letras) {
    // The six flags are overwritten whatever their defaults, so a letter left out means false.
    // Order and repetition do not matter but case does: "OV" sets PaisOrigen and Ventaja, "ov"
    // sets nothing, and an empty string groups by heading alone.
    TOpcionesAgrupar o;
    o.Ventaja = letras.contains(u'V');
    o.PaisOrigen = letras.contains(u'O');
    o.Unidad = letras.contains(u'U');
    o.Grupo = letras.contains(u'G');
    o.Descripcion = letras.contains(u'D');
    o.PrecioUnitario = letras.contains(u'P');
    return o;
}

// The FOB is set even when it is 0, which is not the same as an item without one; sinFob makes the
// latter. The default origin GT lets rows that are not about the origin leave it out.
TItemDec item(const QString& partida, double fob, const QString& pais = QStringLiteral("GT")) {
    TItemDec i;
    i.SetposArancelaria(partida);
    i.SetimporteFOB(TDouble{fob});
    i.SetpaisOrigen(pais);
    return i;
}

// The item comes by value, so the caller's copy stays as it was and calls can be nested. The inner
// call runs first: conVentaja(conVentaja(base, "V2"), "V1") gives an item whose first advantage is
// V2.
TItemDec conVentaja(TItemDec i, const QString& codigo) {
    i.AgregaVentaja().SetcodVentaja(codigo);
    return i;
}

// The setter is passed as a member pointer, so one helper serves the unit and the description. It
// fits only setters that take a QString by value and return nothing.
TItemDec conCampo(TItemDec i, void (TItemDec::*setter)(QString), const QString& valor) {
    (i.*setter)(valor);
    return i;
}

// The price is an optional field, written directly. An item that never goes through here has no
// price at all, which the criteria rows treat differently from a price of 0.
TItemDec conPrecio(TItemDec i, double precio) {
    i.precioUnitario = TDouble{precio};
    return i;
}

// Clears the optional FOB, to check that an absent amount never wins the choice of origin, not
// even against small values such as 0.5.
TItemDec sinFob(TItemDec i) {
    i.importeFOB.reset();
    return i;
}

// Keeps the order of the groups, so one comparison checks their number, their order and their
// origins. A group without origin shows as the heading and a bare slash, such as "0101.21/".
QStringList partidasYPaises(const QList<TItemDec>& grupos) {
    QStringList l;
    for (const TItemDec& g : grupos)
        l << g.posArancelaria + u'/' + g.paisOrigen;
    return l;
}

// The definition the index must agree with: every group walked in creation order.
QList<TItemDec> agrupaRecorriendo(const QList<TItemDec>& items, const TOpcionesAgrupar& o) {
    // The origins come from the ungrouped items, before any sum: taken from the groups, the
    // largest FOB would be that of a total and not of a single item.
    const QHash<QString, QString> origenes = qbx::declaraciones::PaisesOrigenMayorFob(items);
    QList<TItemDec> grupos;
    for (const TItemDec& i : items) {
        bool unido = false;
        // The walk stops at the first group that takes the item. Without the break an item
        // matching two groups, such as one without advantage, would be added to both and its
        // amounts counted twice.
        for (TItemDec& g : grupos)
            if (qbx::declaraciones::CoincideAgrupacion(g, i, o)) {
                qbx::SumaTItemDec(g, i, false);
                unido = true;
                break;
            }
        if (!unido) {
            // The first item of a group becomes the group itself, so its texts and other fields
            // stay as the base of the sums. The origin is replaced only here, when the group
            // begins, and is empty when the heading has no entry among the origins.
            grupos.append(i);
            if (!o.PaisOrigen)
                grupos.last().SetpaisOrigen(origenes.value(i.posArancelaria));
        }
    }
    return grupos;
}

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot ending in _data feeds
// its rows to the slot of the same name.
class TestAgrupaItems : public QObject {
    Q_OBJECT
private slots:
    void criterios_data();
    void criterios();
    void primerGrupoEnOrdenDeCreacion();
    void paisOrigenMayorFob_data();
    void paisOrigenMayorFob();
    void listaSumaYNombraOrigen();
    void descripcionesConcatenadas();
    void concatenarNoSeparaDescripcionesIguales();
    void formaRegistro();
    void indiceComoRecorrido();
};

// Two items of one heading (unless the row says otherwise): joined or kept apart, in both forms.
void TestAgrupaItems::criterios_data() {
    QTest::addColumn<TItemDec>("a");
    QTest::addColumn<TItemDec>("b");
    QTest::addColumn<QString>("opciones");
    QTest::addColumn<bool>("juntos");

    // Both items share the heading, so a row that keeps them apart does so because of the
    // criterion it marks. The first row changes the heading instead and marks nothing: the heading
    // counts without any option.
    const TItemDec base = item(QStringLiteral("0101.21"), 10);
    const TItemDec otroPais = item(QStringLiteral("0101.21"), 20, QStringLiteral("MX"));
    QTest::newRow("otra partida") << base << item(QStringLiteral("0101.29"), 5) << QString() << false;
    QTest::newRow("misma partida, nada más") << base << base << QString() << true;
    QTest::newRow("país marcado") << base << otroPais << QStringLiteral("O") << false;
    QTest::newRow("país sin marcar") << base << otroPais << QStringLiteral("VUGD") << true;

    // Both items hold V1, but v2 has V2 in first place. They are kept apart because only the first
    // advantage is compared; a search through the whole list would join them.
    const TItemDec v1 = conVentaja(base, QStringLiteral("V1"));
    const TItemDec v2 = conVentaja(conVentaja(base, QStringLiteral("V2")), QStringLiteral("V1"));
    QTest::newRow("primeras ventajas distintas") << v1 << v2 << QStringLiteral("V") << false;
    QTest::newRow("ventajas distintas sin marcar") << v1 << v2 << QStringLiteral("O") << true;
    // A missing advantage matches any other, on whichever side it is missing. This makes the match
    // depend on the order of the items, since an item without one fits several groups.
    QTest::newRow("item sin ventajas") << v1 << base << QStringLiteral("V") << true;
    QTest::newRow("grupo sin ventajas") << base << v2 << QStringLiteral("V") << true;

    // The unit is compared with its case, KG against kg, unlike the description further down,
    // where case and outer blanks do not count.
    QTest::newRow("unidad distinta") << conCampo(base, &TItemDec::SetuniComercial, QStringLiteral("KG"))
                                     << conCampo(base, &TItemDec::SetuniComercial, QStringLiteral("kg"))
                                     << QStringLiteral("U") << false;
    QTest::newRow("unidad sin marcar") << conCampo(base, &TItemDec::SetuniComercial, QStringLiteral("KG"))
                                       << conCampo(base, &TItemDec::SetuniComercial, QStringLiteral("U")) << QString()
                                       << true;
    TItemDec g1 = base, g2 = base;
    g1.Grupo = QStringLiteral("A");
    g2.Grupo = QStringLiteral("B");
    QTest::newRow("grupo distinto") << g1 << g2 << QStringLiteral("G") << false;
    QTest::newRow("grupo sin marcar") << g1 << g2 << QStringLiteral("OV") << true;

    // "CAJA " and "caja" count as the same text, so an index keyed by description has to fold case
    // and blanks the same way the direct comparison does.
    QTest::newRow("descripción con blanco y en minúsculas")
        << conCampo(base, &TItemDec::Setdescripcion, QStringLiteral("CAJA "))
        << conCampo(base, &TItemDec::Setdescripcion, QStringLiteral("caja")) << QStringLiteral("D") << true;
    QTest::newRow("descripción distinta")
        << conCampo(base, &TItemDec::Setdescripcion, QStringLiteral("CAJA"))
        << conCampo(base, &TItemDec::Setdescripcion, QStringLiteral("CAJAS")) << QStringLiteral("D") << false;

    // Prices join only when both are present and equal. Two items without a price stay apart, so
    // with P marked each unpriced item makes a group of its own.
    QTest::newRow("precios iguales") << conPrecio(base, 2.5) << conPrecio(base, 2.5) << QStringLiteral("P") << true;
    QTest::newRow("precios distintos") << conPrecio(base, 2.5) << conPrecio(base, 2.6) << QStringLiteral("P") << false;
    QTest::newRow("sin precio ninguno") << base << base << QStringLiteral("P") << false;
    QTest::newRow("uno sin precio") << conPrecio(base, 2.5) << base << QStringLiteral("P") << false;
    // NaN is not equal to itself, so these two stay apart although they were built alike. An index
    // that compared the bits or the printed text of the price would join them.
    QTest::newRow("precios no numéricos")
        << conPrecio(base, std::nan("")) << conPrecio(base, std::nan("")) << QStringLiteral("P") << false;
    // The opposite case: 0.0 and -0.0 are equal as numbers but differ in their bits, and they must
    // land in one group.
    QTest::newRow("precio cero y menos cero")
        << conPrecio(base, 0.0) << conPrecio(base, -0.0) << QStringLiteral("P") << true;
}

void TestAgrupaItems::criterios() {
    QFETCH(TItemDec, a);
    QFETCH(TItemDec, b);
    QFETCH(QString, opciones);
    QFETCH(bool, juntos);
    // QFETCH has declared a local variable named opciones that hides the function, hence the
    // leading colons.
    const TOpcionesAgrupar o = ::opciones(opciones);

    // The pair goes through the direct comparison first and then through the grouping, so a row
    // fails if the two disagree. The record's own items also serve as the source of the origins.
    QCOMPARE(qbx::declaraciones::CoincideAgrupacion(a, b, o), juntos);
    TDatDec dec;
    dec.SetItems({a, b});
    qbx::declaraciones::AgrupaItemsDatDec(dec, o, dec.Items);
    QCOMPARE(dec.Items.size(), juntos ? 1 : 2);
    // The list form never looks at the unit price.
    if (!o.PrecioUnitario)
        QCOMPARE(qbx::declaraciones::AgrupaItems({a, b}, o, false).size(), juntos ? 1 : 2);
}

// An item joins the first group that takes it, and a group takes the first advantage of its first
// item that had one.
void TestAgrupaItems::primerGrupoEnOrdenDeCreacion() {
    // The FOB values 1, 2, 4 and 8 give a different sum for any mix of items, so the totals tell
    // who joined whom: 5 is 1 + 4 and 10 is 2 + 8.
    const QString p = QStringLiteral("8471.30");
    const TItemDec sinV = item(p, 1);
    const QList<TItemDec> items = {
        conVentaja(item(p, 1), QStringLiteral("V1")), // group 0
        conVentaja(item(p, 2), QStringLiteral("V2")), // group 1
        item(p, 4),                                   // joins group 0, not 1
        conVentaja(item(p, 8), QStringLiteral("V2")), // joins group 1
    };
    qbx::declaraciones::TAgrupacion agrupacion(opciones(QStringLiteral("OV")), {});
    for (const TItemDec& i : items)
        agrupacion.Agrega(i, false);
    // The search item has no advantage and would fit both groups; the answer is the one created
    // first. A heading with no group gives -1.
    QCOMPARE(agrupacion.BuscaItemAgrupado(sinV), 0);
    QCOMPARE(agrupacion.BuscaItemAgrupado(item(QStringLiteral("0000.00"), 1)), -1);
    const QList<TItemDec>& grupos = agrupacion.Grupos();
    QCOMPARE(grupos.size(), 2);
    QCOMPARE(grupos.at(0).importeFOB->Valor, 5.0);
    QCOMPARE(grupos.at(1).importeFOB->Valor, 10.0);

    // A group begun without an advantage takes that of the first item with one that joins it.
    const QList<TItemDec> tomaVentaja = qbx::declaraciones::AgrupaItems(
        {item(p, 1), conVentaja(item(p, 2), QStringLiteral("V1")), conVentaja(item(p, 4), QStringLiteral("V2"))},
        opciones(QStringLiteral("OV")), false);
    // The second item joins the first and leaves its V1 there, 1 + 2 = 3. The third brings V2, no
    // longer fits, and opens a second group.
    QCOMPARE(tomaVentaja.size(), 2);
    QCOMPARE(tomaVentaja.at(0).importeFOB->Valor, 3.0);
    QCOMPARE(tomaVentaja.at(0).Ventajas.first().codVentaja, QStringLiteral("V1"));
}

void TestAgrupaItems::paisOrigenMayorFob_data() {
    QTest::addColumn<QList<TItemDec>>("items");
    QTest::addColumn<QString>("pais");

    const QString p = QStringLiteral("0101.21");
    const QString otra = QStringLiteral("9999.99");
    // The winner sits in the middle, so taking simply the first or the last item would fail.
    QTest::newRow("mayor gana") << QList<TItemDec>{item(p, 10, QStringLiteral("GT")), item(p, 30, QStringLiteral("MX")),
                                                   item(p, 20, QStringLiteral("SV"))}
                                << QStringLiteral("MX");
    QTest::newRow("empate: el anterior") << QList<TItemDec>{item(p, 30, QStringLiteral("GT")),
                                                            item(p, 30, QStringLiteral("MX"))}
                                         << QStringLiteral("GT");
    QTest::newRow("otra partida no cuenta")
        << QList<TItemDec>{item(p, 1, QStringLiteral("GT")), item(otra, 99, QStringLiteral("MX"))}
        << QStringLiteral("GT");
    QTest::newRow("sin FOB no cuenta") << QList<TItemDec>{sinFob(item(p, 0, QStringLiteral("MX"))),
                                                          item(p, 0.5, QStringLiteral("SV"))}
                                       << QStringLiteral("SV");
    // A FOB has to be above 0 to count. Zero, a negative amount and an absent one all lose, and
    // the result is an empty origin rather than that of the first item.
    QTest::newRow("ninguno sobre cero") << QList<TItemDec>{item(p, 0, QStringLiteral("GT")),
                                                           item(p, -5, QStringLiteral("MX")),
                                                           sinFob(item(p, 0, QStringLiteral("SV")))}
                                        << QString();
    QTest::newRow("partida ausente") << QList<TItemDec>{item(otra, 5)} << QString();
}

void TestAgrupaItems::paisOrigenMayorFob() {
    QFETCH(QList<TItemDec>, items);
    QFETCH(QString, pais);
    const QString p = QStringLiteral("0101.21");
    // The lookup for one heading and the table for all of them must agree. With value(p) a heading
    // missing from the table and one stored with an empty origin read the same.
    QCOMPARE(qbx::declaraciones::PaisOrigenMayorFob(items, p), pais);
    QCOMPARE(qbx::declaraciones::PaisesOrigenMayorFob(items).value(p), pais);
}

// The list form: groups in the order of their first items, amounts summed, the origin of the item
// with the largest FOB when the origin is not a criterion, empty when none has a FOB above 0.
void TestAgrupaItems::listaSumaYNombraOrigen() {
    const QString a = QStringLiteral("0101.21"), b = QStringLiteral("2203.00");
    TItemDec primero = item(b, 10, QStringLiteral("GT"));
    primero.SetpesoBruto(TDouble{1.5});
    primero.SetcantBultos(TDouble{2});
    primero.SetimporteFlete(TDouble{0.1});
    TItemDec segundo = item(a, 0, QStringLiteral("SV"));
    TItemDec tercero = item(b, 40, QStringLiteral("MX"));
    tercero.SetpesoBruto(TDouble{2.25});
    tercero.SetcantBultos(TDouble{3});
    tercero.SetimporteFlete(TDouble{0.2});
    TItemDec cuarto = sinFob(item(a, 0, QStringLiteral("HN")));
    // The first item has the higher heading, so the expected order shows that groups follow their
    // first items and are not sorted by heading.
    const QList<TItemDec> items = {primero, segundo, tercero, cuarto};

    const QList<TItemDec> porPais = qbx::declaraciones::AgrupaItems(items, opciones(QStringLiteral("OV")), false);
    QCOMPARE(partidasYPaises(porPais), (QStringList{b + QStringLiteral("/GT"), a + QStringLiteral("/SV"),
                                                    b + QStringLiteral("/MX"), a + QStringLiteral("/HN")}));

    // Without the origin as a criterion the four items fall into two groups. The 2203.00 group
    // takes MX, whose 40 beats the 10 of GT, although its first item came from GT.
    const QList<TItemDec> grupos = qbx::declaraciones::AgrupaItems(items, opciones(QStringLiteral("V")), false);
    QCOMPARE(partidasYPaises(grupos), (QStringList{b + QStringLiteral("/MX"), a + QStringLiteral("/")}));
    const TItemDec& g = grupos.at(0);
    QCOMPARE(g.importeFOB->Valor, 50.0);
    QCOMPARE(g.pesoBruto->Valor, 3.75);
    QCOMPARE(g.cantBultos->Valor, 5.0);
    // In binary 0.1 + 0.2 is not exactly 0.3; QCOMPARE allows for that small difference between
    // doubles.
    QCOMPARE(g.importeFlete->Valor, 0.3);
    // The group adds a FOB of 0 and an absent one, so either no amount or 0 is accepted.
    QVERIFY(!grupos.at(1).importeFOB || grupos.at(1).importeFOB->Valor == 0);
    // The input is left as it was.
    QCOMPARE(items.at(0).importeFOB->Valor, 10.0);
    QCOMPARE(items.at(0).paisOrigen, QStringLiteral("GT"));
}

void TestAgrupaItems::descripcionesConcatenadas() {
    const QString p = QStringLiteral("0101.21");
    // The description is not among the criteria here, so two different texts share a group. The
    // last argument decides between joining them with a space and keeping that of the first item.
    const QList<TItemDec> items = {conCampo(item(p, 1), &TItemDec::Setdescripcion, QStringLiteral("TORNILLOS")),
                                   conCampo(item(p, 2), &TItemDec::Setdescripcion, QStringLiteral("TUERCAS"))};
    QCOMPARE(qbx::declaraciones::AgrupaItems(items, opciones(QStringLiteral("OV")), true).first().descripcion,
             QStringLiteral("TORNILLOS TUERCAS"));
    QCOMPARE(qbx::declaraciones::AgrupaItems(items, opciones(QStringLiteral("OV")), false).first().descripcion,
             QStringLiteral("TORNILLOS"));
}

// Joined texts do not change what a group matches: a third item of the same description still
// joins the group whose description has grown.
void TestAgrupaItems::concatenarNoSeparaDescripcionesIguales() {
    const QString p = QStringLiteral("0101.21");
    const TItemDec caja = conCampo(item(p, 1), &TItemDec::Setdescripcion, QStringLiteral("caja"));
    const QList<TItemDec> grupos =
        qbx::declaraciones::AgrupaItems({caja, caja, caja}, opciones(QStringLiteral("OVD")), true);
    // After two items the group reads "caja caja", which no longer equals "caja". Comparing
    // against the grown text would give a second group.
    QCOMPARE(grupos.size(), 1);
    QCOMPARE(grupos.first().descripcion, QStringLiteral("caja caja caja"));
    QCOMPARE(grupos.first().importeFOB->Valor, 3.0);
}

// The record form: unit price as a criterion, texts never joined, items renumbered 1..n, the origin
// read from the items it is given, the record's other parts untouched.
void TestAgrupaItems::formaRegistro() {
    const QString a = QStringLiteral("0101.21"), b = QStringLiteral("2203.00");
    TDatDec dec;
    dec.NroProyecto = 7;
    // With the price as criterion the first and third items join (heading a, price 2). The item
    // priced 3 and the two without price stay on their own, which with heading b makes five
    // groups.
    QList<TItemDec> items = {
        conPrecio(conCampo(item(a, 10, QStringLiteral("GT")), &TItemDec::Setdescripcion, QStringLiteral("UNO")), 2),
        conPrecio(conCampo(item(b, 5, QStringLiteral("GT")), &TItemDec::Setdescripcion, QStringLiteral("DOS")), 2),
        conPrecio(conCampo(item(a, 20, QStringLiteral("MX")), &TItemDec::Setdescripcion, QStringLiteral("TRES")), 2),
        conPrecio(item(a, 1, QStringLiteral("GT")), 3),
        item(a, 4, QStringLiteral("GT")),
        item(a, 4, QStringLiteral("GT")),
    };
    for (int i = 0; i < items.size(); ++i)
        items[i].nroItem = 40 + i;
    dec.SetItems(items);
    // The editor's list: here a heading a whose largest FOB comes from "SV".
    const QList<TItemDec> editor = {item(a, 99, QStringLiteral("SV")), item(b, 1, QStringLiteral("HN"))};

    qbx::declaraciones::AgrupaItemsDatDec(dec, opciones(QStringLiteral("P")), editor);
    // SV and HN appear only in the editor's list, so finding them here shows that the origins came
    // from that list and not from the record's items.
    QCOMPARE(partidasYPaises(dec.Items),
             (QStringList{a + QStringLiteral("/SV"), b + QStringLiteral("/HN"), a + QStringLiteral("/SV"),
                          a + QStringLiteral("/SV"), a + QStringLiteral("/SV")}));
    QList<qint32> numeros;
    for (const TItemDec& i : dec.Items)
        numeros << i.nroItem;
    // The items came numbered from 40 to 45, so 1 to 5 can only come from the renumbering.
    QCOMPARE(numeros, (QList<qint32>{1, 2, 3, 4, 5}));
    QCOMPARE(dec.Items.at(0).importeFOB->Valor, 30.0);
    QCOMPARE(dec.Items.at(0).descripcion, QStringLiteral("UNO"));
    QCOMPARE(dec.Items.at(2).precioUnitario->Valor, 3.0);
    QVERIFY(!dec.Items.at(3).precioUnitario && !dec.Items.at(4).precioUnitario);
    QVERIFY(dec.Items_Specified());
    QCOMPARE(dec.NroProyecto, 7);

    TDatDec vacia;
    // Grouping nothing must not mark the item list as given: the record stays as it was, without
    // items and not specified.
    qbx::declaraciones::AgrupaItemsDatDec(vacia, opciones(QStringLiteral("OV")), {});
    QVERIFY(vacia.Items.isEmpty());
    QVERIFY(!vacia.Items_Specified());
}

// On many items over few headings and values, for every choice of criteria, the indexed grouping
// gives what walking every group gives.
void TestAgrupaItems::indiceComoRecorrido() {
    // The fixed seed repeats the same items on each run, so a failing combination can be
    // reproduced.
    QRandomGenerator azar(41);
    const QStringList paises = {QStringLiteral("GT"), QStringLiteral("MX")};
    const QStringList textos = {QStringLiteral("caja"), QStringLiteral(" CAJA"), QStringLiteral("bolsa"), QString()};
    QList<TItemDec> items;
    for (int i = 0; i < 300; ++i) {
        // Four headings, FOB values from 0 to 4 and two origins make ties and zero amounts
        // frequent among 300 items. Advantages and prices are sometimes left out, which brings in
        // the cases where a missing value matters.
        TItemDec it = item(QStringLiteral("P%1").arg(azar.bounded(4)), azar.bounded(5), paises.at(azar.bounded(2)));
        if (azar.bounded(3) > 0)
            it = conVentaja(it, QStringLiteral("V%1").arg(azar.bounded(2)));
        it.SetuniComercial(azar.bounded(2) ? QStringLiteral("KG") : QStringLiteral("U"));
        it.Grupo = QString::number(azar.bounded(2));
        it.Setdescripcion(textos.at(azar.bounded(textos.size())));
        if (azar.bounded(4) > 0)
            it.precioUnitario = TDouble{static_cast<double>(azar.bounded(2))};
        it.nroItem = i + 1;
        items.append(it);
    }
    // Each bit of the mask stands for one letter, so 0 to 63 covers all the subsets of the six
    // criteria. Mask 33 has bits 0 and 5 set and gives "VP".
    for (int mascara = 0; mascara < 64; ++mascara) {
        QString letras;
        for (int bit = 0; bit < 6; ++bit)
            if (mascara & (1 << bit))
                letras += QStringLiteral("VOUGDP").at(bit);
        const TOpcionesAgrupar o = opciones(letras);
        const QList<TItemDec> esperado = agrupaRecorriendo(items, o);
        TDatDec dec;
        dec.SetItems(items);
        qbx::declaraciones::AgrupaItemsDatDec(dec, o, items);
        // The sizes are compared first because the loop below reads both lists by the same index.
        // The letters in the message name the failing criteria.
        QVERIFY2(dec.Items.size() == esperado.size(), qPrintable(letras));
        for (int g = 0; g < esperado.size(); ++g) {
            TItemDec e = esperado.at(g);
            // The walked group still has the number of its first item, while the record form
            // renumbers from 1, so the expected number is set before the whole items are compared.
            e.nroItem = g + 1;
            QVERIFY2(dec.Items.at(g) == e, qPrintable(letras + u' ' + QString::number(g)));
        }
    }
}

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the test class is declared in this source file.
QTEST_GUILESS_MAIN(TestAgrupaItems)
#include "test_agrupaitems.moc"
