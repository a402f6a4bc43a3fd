// Duplicate tests over a list's rows: each check, exact comparisons, and the edited row that
// never counts against itself.

#include "Globales_ListasDec.h"

#include <QtTest>

using namespace qbx;

namespace {

// Only the line number is filled in; every other member keeps its default, so the line check has
// just nroLinea to tell the rows apart.
TLineaBultoDec linea(qint32 nro) {
    TLineaBultoDec l;
    l.nroLinea = nro;
    return l;
}

TDocumento documento(const QString& cod, const QString& ref) {
    TDocumento d;
    d.codDocumento = cod;
    d.referencia = ref;
    return d;
}

TInfoComp info(const QString& cod, const QString& valor) {
    TInfoComp i;
    i.codDatoComp = cod;
    i.valor = valor;
    return i;
}

TVentaja ventaja(const QString& cod) {
    TVentaja v;
    v.codVentaja = cod;
    return v;
}

} // namespace

// Qt Test pairs each slot with the slot of the same name plus "_data": existe_data() fills the
// table first, then existe() runs once for each row.
class TestListasDec : public QObject {
    Q_OBJECT
private slots:
    void existe_data();
    void existe();
};

// Each row runs one check over the same small lists: "bulto" looks for line `a`, "documento"
// for code `a` with reference `b`, "info" for code `a` with value `b`, "ventaja" for code `a`.
void TestListasDec::existe_data() {
    // QFETCH looks columns up by name and exact type, so these names and types must agree with the
    // ones in existe(). The values streamed into a row follow the order of the columns.
    QTest::addColumn<QString>("lista");
    QTest::addColumn<int>("editada");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("existe");

    // An edited position of -1 matches no row, so the whole list is compared.
    QTest::newRow("bulto hallado") << "bulto" << -1 << "2"
                                   << "" << true;
    QTest::newRow("bulto ausente") << "bulto" << -1 << "4"
                                   << "" << false;
    QTest::newRow("bulto: solo la fila editada") << "bulto" << 1 << "2"
                                                 << "" << false;
    QTest::newRow("bulto: otra fila aunque se edite una") << "bulto" << 0 << "3"
                                                          << "" << true;
    QTest::newRow("documento hallado") << "documento" << -1 << "FAC"
                                       << "001" << true;
    // FAC/001 stands at positions 0 and 1. Leaving out position 0 still leaves the twin at
    // position 1, so the duplicate is reported.
    QTest::newRow("documento: la editada no cuenta, la segunda sí") << "documento" << 0 << "FAC"
                                                                    << "001" << true;
    QTest::newRow("documento: la única editada") << "documento" << 2 << "BL"
                                                 << "9" << false;
    // Code and reference must match on the same row. BL exists with reference 9 and 001 exists
    // under FAC, but the pair BL/001 does not.
    QTest::newRow("documento: misma referencia, otro código") << "documento" << -1 << "BL"
                                                              << "001" << false;
    QTest::newRow("documento: mayúsculas cuentan") << "documento" << -1 << "fac"
                                                   << "001" << false;
    // The trailing blank makes "001 " different from "001": values are compared as stored, without
    // trimming.
    QTest::newRow("documento: blancos cuentan") << "documento" << -1 << "FAC"
                                                << "001 " << false;
    QTest::newRow("info hallado") << "info" << -1 << "C001"
                                  << "X" << true;
    // The value Y is in the list, but under C002, so a match on the value alone would wrongly
    // answer true here.
    QTest::newRow("info: mismo código, otro valor") << "info" << -1 << "C001"
                                                    << "Y" << false;
    QTest::newRow("info: solo la fila editada") << "info" << 0 << "C001"
                                                << "X" << false;
    // The edited position is filled in just to complete the row; the check for this list takes no
    // such argument.
    QTest::newRow("ventaja hallada") << "ventaja" << -1 << "V2"
                                     << "" << true;
    QTest::newRow("ventaja: mayúsculas cuentan") << "ventaja" << -1 << "v2"
                                                 << "" << false;
}

void TestListasDec::existe() {
    QFETCH(QString, lista);
    QFETCH(int, editada);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, existe);

    // The positions in these lists are part of the test data: the edited positions in the table
    // count from zero into them, so reordering or inserting entries changes what the rows mean.
    const QList<TLineaBultoDec> lineas{linea(1), linea(2), linea(3)};
    const QList<TDocumento> documentos{documento(QStringLiteral("FAC"), QStringLiteral("001")),
                                       documento(QStringLiteral("FAC"), QStringLiteral("001")),
                                       documento(QStringLiteral("BL"), QStringLiteral("9"))};
    const QList<TInfoComp> infos{info(QStringLiteral("C001"), QStringLiteral("X")),
                                 info(QStringLiteral("C002"), QStringLiteral("Y"))};
    const QList<TVentaja> ventajas{ventaja(QStringLiteral("V1")), ventaja(QStringLiteral("V2"))};

    // The last branch takes any name that is not one of the first three, so a misspelt list name
    // in a new row would run the "ventaja" check without a complaint.
    bool r = false;
    if (lista == QLatin1String("bulto"))
        r = ExisteLineaBulto(lineas, editada, a.toInt());
    else if (lista == QLatin1String("documento"))
        r = ExisteDocumento(documentos, editada, a, b);
    else if (lista == QLatin1String("info"))
        r = ExisteInfoComp(infos, editada, a, b);
    else
        r = ExisteVentaja(ventajas, a);
    QCOMPARE(r, existe);
}

// This main creates a core application without a GUI. The moc file is included below because the
// Q_OBJECT class is declared in this source file, not in a header.
QTEST_GUILESS_MAIN(TestListasDec)
#include "test_rules_listasdec.moc"
