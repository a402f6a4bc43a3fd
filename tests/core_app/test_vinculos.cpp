// The common dialogs' code lists and descriptions come from the catalog module the program runs
// with, and fall back to their empty answers while there is none.
#include "catalog_fixture.h"
#include "qbx_dialogos.h"
#include "qbx_modulos.h"
#include "qbx_vinculos.h"

#include <QtTest/QtTest>

class TestVinculos : public QObject {
    Q_OBJECT
    qbxtest::CatalogFixture m_fixture;

private slots:
    void cleanupTestCase() {
        dmReferencias = nullptr;
        qbx::dialogos::vinculos() = {};
    }

    void sinCatalogo() {
        qbx::app::EnlazaDialogos();
        dmReferencias = nullptr;
        QVERIFY(qbx::dialogos::ListaVentajas().isEmpty());
        QVERIFY(qbx::dialogos::ListaDatosSup(false).isEmpty());
        QCOMPARE(qbx::dialogos::BuscaDescVentaja(QStringLiteral("X1")), QStringLiteral("NO DEFINIDO"));
    }

    void conCatalogo() {
        const QString archivo = m_fixture.createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
        m_fixture.runSql(archivo, QStringLiteral("INSERT INTO AVA (CAVA, LAVA) VALUES ('TLC01', 'TRATADO UNO');\n"
                                                 "INSERT INTO ZCP (CZCP, LZCPDESC) VALUES ('D001', 'DATO DEC');\n"
                                                 "INSERT INTO SCP (CSCP, LSCPDESC) VALUES ('M001', 'DATO MAN');\n"));
        auto modulo = m_fixture.open(archivo);
        qbx::app::EnlazaDialogos();
        dmReferencias = modulo.get();

        const auto ventajas = qbx::dialogos::ListaVentajas();
        QCOMPARE(ventajas.size(), 1);
        QCOMPARE(ventajas.first().Codigo, QStringLiteral("TLC01"));
        QCOMPARE(ventajas.first().Descripcion, QStringLiteral("TRATADO UNO"));
        QCOMPARE(qbx::dialogos::ListaDatosSup(false).first().Codigo, QStringLiteral("D001"));
        QCOMPARE(qbx::dialogos::ListaDatosSup(true).first().Codigo, QStringLiteral("M001"));
        QCOMPARE(qbx::dialogos::BuscaDescVentaja(QStringLiteral("TLC01")), QStringLiteral("TRATADO UNO"));
        dmReferencias = nullptr;
    }
};

QTEST_MAIN(TestVinculos)
#include "test_vinculos.moc"
