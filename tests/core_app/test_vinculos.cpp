// The common dialogs' code lists and descriptions come from the catalog module the program runs
// with, and are empty while there is none (the module is recreated after every download).
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "qbx_dialogos.h"
#include "qbx_modulos.h"
#include "qbx_vinculos.h"

#include <QtTest/QtTest>

// Both tests read the same Catalogo() object; what changes between them is only dmReferencias, the
// global pointer to the catalog module.
class TestVinculos : public QObject {
    Q_OBJECT
    qbxtest::CatalogFixture m_fixture;
    std::unique_ptr<TdmGlobales> m_globales;

private slots:
    void initTestCase() {
        m_globales = std::make_unique<TdmGlobales>();
        // Needed before either test, since both go through qbx::dialogos::Catalogo().
        qbx::app::EnlazaCapas();
    }

    void cleanupTestCase() {
        // The global is cleared before the data module is destroyed.
        dmReferencias = nullptr;
        m_globales.reset();
    }

    void sinCatalogo() {
        // Set here as well, so the test does not depend on which one ran before it.
        dmReferencias = nullptr;
        auto& catalogo = qbx::dialogos::Catalogo();
        QVERIFY(catalogo.ListaVentajas().isEmpty());
        QVERIFY(catalogo.ListaDatosSup(false).isEmpty());
        // The lists come back empty, but a description lookup answers with a fixed text that a
        // label can show.
        QCOMPARE(catalogo.BuscaDescVentaja(QStringLiteral("X1")), QStringLiteral("NO DEFINIDO"));
    }

    void conCatalogo() {
        const QString archivo = m_fixture.createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
        // One row in each of three tables, with different codes, so a list read from the wrong
        // table would fail: AVA feeds the advantages, ZCP the data for false and SCP the data for
        // true.
        m_fixture.runSql(archivo, QStringLiteral("INSERT INTO AVA (CAVA, LAVA) VALUES ('TLC01', 'TRATADO UNO');\n"
                                                 "INSERT INTO ZCP (CZCP, LZCPDESC) VALUES ('D001', 'DATO DEC');\n"
                                                 "INSERT INTO SCP (CSCP, LSCPDESC) VALUES ('M001', 'DATO MAN');\n"));
        auto modulo = m_fixture.open(archivo);
        // Only borrowed: modulo keeps ownership and is destroyed at the end of this function.
        dmReferencias = modulo.get();

        auto& catalogo = qbx::dialogos::Catalogo();
        const auto ventajas = catalogo.ListaVentajas();
        QCOMPARE(ventajas.size(), 1);
        QCOMPARE(ventajas.first().Codigo, QStringLiteral("TLC01"));
        QCOMPARE(ventajas.first().Descripcion, QStringLiteral("TRATADO UNO"));
        QCOMPARE(catalogo.ListaDatosSup(false).first().Codigo, QStringLiteral("D001"));
        QCOMPARE(catalogo.ListaDatosSup(true).first().Codigo, QStringLiteral("M001"));
        QCOMPARE(catalogo.BuscaDescVentaja(QStringLiteral("TLC01")), QStringLiteral("TRATADO UNO"));
        dmReferencias = nullptr;
    }
};

QTEST_MAIN(TestVinculos)
#include "test_vinculos.moc"
