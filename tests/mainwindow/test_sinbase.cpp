// A document database that cannot open at start-up: the window shows why once, locks the
// commands that need the database, reads no list, and leaves the file as it was.
#include "catalog_fixture.h"
#include "controles_prueba.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "frm_About.h"
#include "frm_Main.h"
#include "frm_Opciones.h"
#include "qbx_arranque.h"
#include "qbx_mensajes.h"
#include "qbx_programa.h"
#include "testsupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QToolButton>

#include <memory>

class TestSinBase : public QObject {
    Q_OBJECT

private slots:
    void bloqueada();
};

void TestSinBase::bloqueada() {
    qbx::MessageScript cajas;
    qbxtest::CatalogFixture carpeta;
    const QString ruta = carpeta.path(QStringLiteral("QBXDAT.FDB"));
    const QByteArray basura("esto no es una base de datos\n");
    {
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(basura);
    }
    qbx::TArranque arranque(qbx::app::ModulosDelPrograma());
    arranque.PasoEsperaMs = 0;
    arranque.Crea();
    dmGlobales->DatDatabase = ruta;
    auto* ventana = qobject_cast<TfrmMain*>(arranque.Objeto(QStringLiteral("frmMain")));
    QVERIFY(ventana);
    QSignalSpy terminada(ventana, &TfrmMain::cargaTerminada);
    // Without user ids the first show opens the options, then the about box; the clerk closes them.
    const auto opciones = qbxtest::alAbrirse<TfrmOpciones>([](TfrmOpciones*) {});
    const auto acerca = qbxtest::alAbrirse<TfrmAbout>([](TfrmAbout*) {});
    ventana->show();
    QTRY_COMPARE_WITH_TIMEOUT(terminada.count(), 1, 30000);

    QVERIFY(ventana->Bloqueada());
    QVERIFY(!ventana->IndicadorActivo());
    QCOMPARE(cajas.shown().size(), 1);
    QCOMPARE(cajas.shown().first().titulo, QStringLiteral("ERROR DB"));
    QCOMPARE(cajas.shown().first().icono, QMessageBox::Critical);
    QVERIFY(!cajas.shown().first().texto.isEmpty());
    for (const char* nombre :
         {"btnBusDec", "btnNewDec", "btnDupDec", "btnModDec", "btnImpDec", "btnImprDec", "btnNewMan", "btnImpMan",
          "btnImprMan", "btnDupMan", "btnModMan", "btnRecDec", "btnBusMan"})
        QVERIFY2(!qbxtest::boton(*ventana, QString::fromLatin1(nombre))->isEnabled(), nombre);
    // Switching pages does not bring the locked commands back.
    ventana->AppPagerItems1Click();
    ventana->AppPagerItems0Click();
    qbxtest::control<QTabWidget>(*ventana, QStringLiteral("PagerDeclaraciones"))
        ->setCurrentWidget(qbxtest::control<QWidget>(*ventana, QStringLiteral("PageDatDec")));
    QVERIFY(!qbxtest::boton(*ventana, QStringLiteral("btnRecDec"))->isEnabled());
    QVERIFY(!qbxtest::boton(*ventana, QStringLiteral("btnNewDec"))->isEnabled());

    // The refresh tells that there is no database.
    cajas.clear();
    ventana->btnActualizarClick();
    QCOMPARE(cajas.shown().size(), 1);
    QCOMPARE(cajas.shown().first().texto, QStringLiteral("Base de datos no activa."));
    QCOMPARE(cajas.shown().first().titulo, QStringLiteral("ERROR"));

    ventana->close();
    arranque.Destruye();
    QCOMPARE(qbxtest::readFile(ruta), basura);
}

QTEST_MAIN(TestSinBase)
#include "test_sinbase.moc"
