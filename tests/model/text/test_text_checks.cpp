/*
 * Checks the validation and lookup functions for container numbers, VINs, tariff positions and
 * status codes against fixed expected results. Apart from the VIN test, each test has a data slot
 * that fills a table, and Qt Test runs the slot of the matching name once per row.
 */
#include "qbx_checks.h"

#include <QtTest/QtTest>

using namespace qbx;

class TestChecks : public QObject {
    Q_OBJECT

private slots:
    void nroContenedor_data();
    void nroContenedor();
    void vinAlwaysPasses();
    void arancelEsVehiculo_data();
    void arancelEsVehiculo();
    void descripcionEstatus_data();
    void descripcionEstatus();
};

void TestChecks::nroContenedor_data() {
    // Column names and types must match the QFETCH calls in the test slot, or the fetch aborts the
    // run.
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    // Letters count from A=10, skipping multiples of 11, and weights double from 1. The first ten
    // characters sum to 6185, which leaves 3 modulo 11, the last digit.
    QTest::newRow("valid") << "CSQU3054383" << true;
    QTest::newRow("wrong check digit") << "CSQU3054384" << false;
    // The sum is 424 for the letters plus 8 * 512, so 4520, which leaves 10 modulo 11; that is
    // written as 0.
    QTest::newRow("remainder 10 gives 0") << "MSKU0000080" << true;
    QTest::newRow("ten characters") << "CSQU305438" << false;
    // Blanks are tolerated after the number but not before it, as the next row shows.
    QTest::newRow("trailing blank") << "CSQU3054383 " << true;
    QTest::newRow("leading blank") << " CSQU3054383" << false;
    QTest::newRow("letter among the digits") << "CSQU30A4383" << false;
    QTest::newRow("small letters") << "csqu3054383" << false;
    QTest::newRow("digit among the letters") << "C5QU3054383" << false;
    QTest::newRow("letter as check digit") << "CSQU305438X" << false;
    QTest::newRow("empty") << "" << false;
}

void TestChecks::nroContenedor() {
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(ValidaNroContenedor(number), valid);
}

void TestChecks::vinAlwaysPasses() {
    // Inputs of 17, 3 and 0 characters must all be accepted, so adding a length rule to the
    // function breaks this test.
    QVERIFY(ValidaVerificadorVIN(QStringLiteral("1HGCM82633A004352")));
    QVERIFY(ValidaVerificadorVIN(QStringLiteral("ABC")));
    QVERIFY(ValidaVerificadorVIN(QString()));
}

void TestChecks::arancelEsVehiculo_data() {
    QTest::addColumn<QString>("position");
    QTest::addColumn<bool>("vehicle");
    QTest::newRow("cars") << "87032390" << true;
    // The accepted rows differ in what follows the first four digits: a dot, more digits or
    // nothing.
    QTest::newRow("motorcycles") << "8711.20" << true;
    QTest::newRow("fork-lift trucks") << "8427" << true;
    QTest::newRow("trailers") << "87160000" << true;
    QTest::newRow("chassis are not") << "87060000" << false;
    // Three digits cannot fill a four-digit heading, so the answer is false.
    QTest::newRow("too short") << "870" << false;
    QTest::newRow("leading blank") << " 8703" << false;
    QTest::newRow("empty") << "" << false;
}

void TestChecks::arancelEsVehiculo() {
    QFETCH(QString, position);
    QFETCH(bool, vehicle);
    QCOMPARE(ArancelEsVehiculo(position), vehicle);
}

void TestChecks::descripcionEstatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "GRABADO";
    QTest::newRow("1") << 1 << "REGISTRADO";
    QTest::newRow("2") << 2 << "PRESENTADO";
    QTest::newRow("3") << 3 << "CORRECIÓN DE DATOS GENERALES POR PRESENTAR";
    QTest::newRow("4") << 4 << "VALIDADO(DUXEL)";
    QTest::newRow("5") << 5 << "CANAL SOLICITADO";
    QTest::newRow("6") << 6 << "MODIFICACION DE TITULO POR PRESENTAR";
    QTest::newRow("7") << 7 << "AGREGADO DE TITULO POR PRESENTAR";
    QTest::newRow("8") << 8 << "ELIMINACION DE TITULO POR PRESENTAR";
    QTest::newRow("9") << 9 << "PENDIENTE DE RESOLUCION";
    QTest::newRow("15") << 15 << "ANULADO";
    // Codes between 9 and 15, and negative ones, are represented by these rows: an unknown code
    // gives an empty text.
    QTest::newRow("10 unknown") << 10 << "";
    QTest::newRow("-1 unknown") << -1 << "";
}

void TestChecks::descripcionEstatus() {
    QFETCH(int, status);
    QFETCH(QString, text);
    // The comparison is exact, including accents and spacing, so a change of wording in the
    // function must be repeated in the table.
    QCOMPARE(ObtieneDescripcionEstatus(status), text);
}

QTEST_GUILESS_MAIN(TestChecks)
#include "test_text_checks.moc"
