// Look-ups the editors make before adding a row.

#include "Globales_Busquedas.h"

#include <QtTest>

using namespace qbx;

// Checks two look-ups on small records built in memory: finding the first entry with a given code,
// and adding up packages and gross weight over titles.
class TestBusquedas : public QObject {
    Q_OBJECT
private slots:
    void infoCompFindsFirstOfCode();
    void titleTotals();
};

void TestBusquedas::infoCompFindsFirstOfCode() {
    QList<TInfoComp> list(3);
    list[0].codDatoComp = QStringLiteral("A");
    list[1].codDatoComp = QStringLiteral("B");
    list[1].valor = QStringLiteral("first");
    list[2].codDatoComp = QStringLiteral("B");
    QCOMPARE(ExisteInfoComp(list, QStringLiteral("B"))->valor, QStringLiteral("first"));
    QVERIFY(!ExisteInfoComp(list, QStringLiteral("b")));
    QVERIFY(!ExisteInfoComp({}, QStringLiteral("A")));
}

void TestBusquedas::titleTotals() {
    TTitulo t1, t2;
    TLinea a, b, c;
    a.cantidad = 3;
    a.pesoBruto = TDouble{10.5};
    b.cantidad = 2; // no weight given
    c.cantidad = 5;
    c.pesoBruto = TDouble{0.25};
    t1.Lineas = {a, b};
    t2.Lineas = {c};
    // Both outputs start at -1 so that an unwritten one shows. Packages are 3 + 2 + 5 = 10 and
    // weight is 10.5 + 0.25 = 10.75, the missing weight adding nothing.
    qint32 bultos = -1;
    double peso = -1;
    ObtieneTotalesTitulos({t1, t2, TTitulo()}, bultos, peso);
    QCOMPARE(bultos, 10);
    QCOMPARE(peso, 10.75);
    // The outputs still hold 10 and 10.75, so the zeros prove that they are overwritten.
    ObtieneTotalesTitulos({}, bultos, peso);
    QCOMPARE(bultos, 0);
    QCOMPARE(peso, 0.0);
}

QTEST_GUILESS_MAIN(TestBusquedas)
#include "test_rules_busquedas.moc"
