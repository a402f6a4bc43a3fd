// The main window as the program builds it, on a new machine folder: its first load on the pool
// to the shown window, the refresh and F5 (also while a load runs), the side menu, the restart
// seam, the single-instance message and closing with its automatic-backup notice.
#include "captura_dialogo.h"
#include "catalog_fixture.h"
#include "controles_prueba.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexMan.h"
#include "escenario_simulado.h"
#include "frm_About.h"
#include "frm_ConfirmaDecs.h"
#include "frm_Main.h"
#include "frm_Opciones.h"
#include "frm_SelTablasReplicar.h"
#include "qbx_arranque.h"
#include "qbx_dialogosventana.h"
#include "qbx_editores.h"
#include "qbx_editoresmanifiesto.h"
#include "qbx_flujos.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"
#include "qbx_modelolista.h"
#include "qbx_modulos.h"
#include "qbx_paginasweb.h"
#include "qbx_programa.h"
#include "qbx_serviciosventana.h"
#include "qbx_sesionservicio.h"

#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <QtCore/QSemaphore>

#include <functional>
#include <memory>

using namespace qbx::ventana;

namespace {

// Records what the window opens: the manifest editor and the options and about dialogs; the other
// maintenance dialogs are the window's own.
class FabricaGrabada : public qbx::manifiestos::TEditoresManifiesto, public IDialogosVentana {
public:
    // Entries are added in the order the dialogs open. Tests clear the list before acting and then
    // compare it whole, so a missing, extra or misplaced opening fails.
    QStringList abiertos;
    // This and the next three overrides record nothing: they pass the call to the window's own
    // TDialogosVentana. An owner that is null or not a TfrmMain makes the cast give null, and the
    // call is dropped.
    void BuscaActualizacion(QWidget* owner, bool enSegundoPlano) override {
        if (auto* v = qobject_cast<TfrmMain*>(owner))
            TDialogosVentana(*v).BuscaActualizacion(owner, enSegundoPlano);
    }
    void AbrePlgImportaciones(QWidget* owner, const QString& usuario, const QString& clave) override {
        if (auto* v = qobject_cast<TfrmMain*>(owner))
            TDialogosVentana(*v).AbrePlgImportaciones(owner, usuario, clave);
    }
    void AbrePlgExportaciones(QWidget* owner) override {
        if (auto* v = qobject_cast<TfrmMain*>(owner))
            TDialogosVentana(*v).AbrePlgExportaciones(owner);
    }
    void AbreReporteImportaciones(QWidget* owner, const QString& importador) override {
        if (auto* v = qobject_cast<TfrmMain*>(owner))
            TDialogosVentana(*v).AbreReporteImportaciones(owner, importador);
    }
    // The entry tells how the options were reached. A sender without the backup flag gives
    // "opciones desde menu"; a null sender with the flag gives "opciones respaldo".
    void AbreOpciones(QWidget*, QObject* sender, bool autoRespaldo) override {
        abiertos << QStringLiteral("opciones%1%2").arg(sender ? " desde menu" : "", autoRespaldo ? " respaldo" : "");
    }
    // The side menu's "Opciones" reads the dialog's answer back; it is recorded the same way.
    TResultadoOpciones AbreOpcionesResultado(QWidget* owner, QObject* sender, bool autoRespaldo) override {
        // Going through AbreOpciones keeps it to one entry per opening, with the same wording on
        // both routes.
        AbreOpciones(owner, sender, autoRespaldo);
        // The answer is a default-constructed result, so the calling code runs on without any real
        // dialog having been shown.
        return {};
    }
    void AbreAcercaDe(QWidget*) override { abiertos << QStringLiteral("acerca de"); }
    // The three numbers are mode, year and number: a manifest opened in mode 1 with no identity
    // yet is recorded as "manifiesto 1 0/0".
    void AbreManifiesto(QWidget*, const TDatMan&, int modo, int anio, int nro, const QString&) override {
        abiertos << QStringLiteral("manifiesto %1 %2/%3").arg(modo).arg(anio).arg(nro);
    }
};

// Stands in for the services a closing or restarting window calls. The counters let a test tell
// "asked and got no useful date" from "never asked", which would look the same from the message
// boxes alone.
class ServiciosFalsos : public IServiciosVentana {
public:
    // The tests use three kinds of value here: 0 for never backed up, a positive day number for
    // the last backup, and this negative default for a service that gave no answer.
    double fecha = -4.0;
    int preguntas = 0;
    int reinicios = 0;
    double ObtieneFechaRespaldo() override {
        ++preguntas;
        return fecha;
    }
    // Only counts, so the test process itself is not restarted.
    void ReiniciaPrograma() override { ++reinicios; }
};

// Holds each read until the test lets it go, so a load is still running while the test acts.
class LectorRetenido : public ILectorListas {
public:
    // Both start with no permits. A read adds one to entradas as it begins and then blocks on
    // salidas, so the test learns that a read is running and decides when it may end.
    QSemaphore entradas, salidas;
    // The three lists share the same two semaphores, so a load that reads all of them needs three
    // permits in salidas, and the test cannot tell from entradas which list is being read.
    QString LeeManifiestos(const QDate&) override { return espera(); }
    QString LeeDeclaraciones(const QDate&) override { return espera(); }
    QString LeeDeclaracionesValor(const QDate&) override { return espera(); }

private:
    QString espera() {
        // The arrival has to be announced before blocking. The other way round, the test would
        // wait for a sign that comes only after the permit it has not given yet.
        entradas.release();
        salidas.acquire();
        // The empty string goes back as the reader's report; actualizaMientrasCarga expects no
        // message box to follow from it.
        return {};
    }
};

QString fechaCorta(const QDate& fecha) {
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and these tests depend on it:
// they share one window, one database and the global modules. The first load connects the
// database, the backup tests store a manifest, and listaSeleccionYReseleccion selects it for
// several tests after it. Moving or removing a slot can break the ones below it.
class TestVentana : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Has to stay the first test: it checks the state before any load, when there are no user ids
    // and the database is not connected, and the others need the connection it leaves.
    void primeraCargaHastaLaVentana();
    void actualiza_data();
    void actualiza();
    void actualizaNadaEnElNavegador();
    void actualizaMientrasCarga();
    void menuLateral();
    void mensajeInstancia();
    void reinicioPorLaCostura();
    void respaldoAlCerrar_data();
    void respaldoAlCerrar();
    void respaldoConServicio_data();
    void respaldoConServicio();
    void senalConRespaldoPendiente();
    // Needs the manifest stored by the backup tests above, and leaves it selected in m_ventana for
    // the export and manifest-menu tests.
    void listaSeleccionYReseleccion();
    void presentacionLocalSinRegistro();
    void comandosLista();
    void exportaManifiestoDesdeLaVentana();
    void menusAsociacion();
    void consultasDeLaVentana();
    void menusDeManifiestos();
    void confirmaDeclaracionesDesdeLaVentana();
    void menusImpresion();

private:
    // A window of the test's own on the program's modules, not shown.
    std::unique_ptr<TfrmMain> ventanaPropia(IServiciosVentana* servicios);

    // Members are destroyed in reverse order, so the start-up object goes before the folder it
    // worked in, and the message script goes last of these three.
    std::unique_ptr<qbx::MessageScript> m_cajas;
    std::unique_ptr<qbxtest::CatalogFixture> m_carpeta;
    std::unique_ptr<qbx::TArranque> m_arranque;
    // Not owned here: it is looked up in m_arranque, which builds it, so it must not be deleted by
    // a test.
    TfrmMain* m_ventana = nullptr;
    // Handed to the windows that ventanaPropia builds. The window in m_ventana comes from the
    // start-up without it, which is why its first show opens the real options and about dialogs.
    FabricaGrabada m_fabrica;
    // Turns true once a manifest has been stored and never goes back. It keeps the tests from
    // storing a second one, and marks the point after which the database no longer counts as
    // empty.
    bool m_conDatos = false;
};

void TestVentana::initTestCase() {
    // The message script comes first so that it is already in place when the start-up code runs;
    // the tests later read the boxes from it.
    m_cajas = std::make_unique<qbx::MessageScript>();
    m_carpeta = std::make_unique<qbxtest::CatalogFixture>();
    m_arranque = std::make_unique<qbx::TArranque>(qbx::app::ModulosDelPrograma());
    // Set before Crea, which is the call that runs the start-up.
    m_arranque->PasoEsperaMs = 0;
    m_arranque->Crea();
    m_ventana = qobject_cast<TfrmMain*>(m_arranque->Objeto(QStringLiteral("frmMain")));
    QVERIFY(m_ventana);
    // The tests use these globals without checking them again. A failure in initTestCase makes Qt
    // Test skip all the test functions, so none of them runs on a null module.
    QVERIFY(dmGlobales && dmPluvexDat && dmPluvexMan);
    // No session renewal on each show: there is no service here, and its tasks would outlive the
    // global module that this test ends.
    dmGlobales->setSesionServicio(nullptr);
}

void TestVentana::cleanupTestCase() {
    // As the program ends: the window's background work, the lists' counts too, is over before
    // the data modules go.
    if (m_ventana)
        m_ventana->EsperaTareas();
    // cleanupTestCase also runs after a failed initTestCase, when the start-up object or the
    // window may not exist, hence both null checks.
    if (m_arranque)
        m_arranque->Destruye();
}

// Builds a window that the caller owns. The same m_fabrica serves as manifest editor and as dialog
// opener, so both kinds of opening land in one list. As a side effect the global module now points
// to the new window, and tests that go on with m_ventana have to set it back. The services may be
// null, as in comandosLista; otherwise they must outlive the window, so callers declare them
// first.
std::unique_ptr<TfrmMain> TestVentana::ventanaPropia(IServiciosVentana* servicios) {
    auto ventana = std::make_unique<TfrmMain>(
        TEntornoVentana{dmGlobales, {nullptr, nullptr, &m_fabrica}, servicios, nullptr, &m_fabrica});
    ventana->EstableceModulos({dmPluvexDat, dmPluvexDec, dmPluvexMan, dmReferencias});
    // The global module's layout calls go to the window under test, as the program hands its own.
    dmGlobales->setVentanaPrincipal(ventana.get());
    return ventana;
}

void TestVentana::primeraCargaHastaLaVentana() {
    // A new installation: no user ids, an empty database made by the first load.
    QCOMPARE(dmGlobales->UserId, 0);
    // The window exists but has not been shown; the connection checked further down is therefore
    // the work of the load that the show starts.
    QVERIFY(!dmPluvexDat->IsDBConnected());
    // The spy is connected before the show, so the end of the load cannot be missed.
    QSignalSpy terminada(m_ventana, &TfrmMain::cargaTerminada);
    // Without user ids the first show opens the options, then the about box; the clerk closes them.
    const auto opciones = qbxtest::alAbrirse<TfrmOpciones>([](TfrmOpciones*) {});
    const auto acerca = qbxtest::alAbrirse<TfrmAbout>([](TfrmAbout*) {});
    m_ventana->show();
    // Checked right after show returns, before the event loop is served again: the load has been
    // started and has not yet reported its end.
    QVERIFY(m_ventana->IndicadorActivo());
    // The macro serves events while it waits, which the load needs to hand its result back to this
    // thread.
    QTRY_COMPARE_WITH_TIMEOUT(terminada.count(), 1, 30000);
    QVERIFY(!m_ventana->IndicadorActivo());
    QVERIFY(!qbxtest::control<QProgressBar>(*m_ventana, QStringLiteral("scActivityIndicator1"))->isVisible());
    QVERIFY(dmPluvexDat->IsDBConnected());
    QVERIFY(!m_ventana->Bloqueada());
    // On failure the text of the first box becomes the test's message. value(0) gives a default
    // entry when the list is empty, where first() would not be allowed.
    QVERIFY2(m_cajas->shown().isEmpty(), qPrintable(m_cajas->shown().value(0).texto));
    QCOMPARE(m_ventana->windowTitle(), QStringLiteral("QBX - VELTRANO"));
    // Grouped lists of a local database show a month.
    QCOMPARE(dmGlobales->RangoDias(), 30);
    // The start is counted in days and not in calendar months: on 31 March, 30 days back is 1
    // March.
    QCOMPARE(m_ventana->FechasListas().Declaraciones, QDate::currentDate().addDays(-30));
    QCOMPARE(qbxtest::control<QStackedWidget>(*m_ventana, QStringLiteral("MainToolBarPager"))->currentWidget(),
             qbxtest::control<QWidget>(*m_ventana, QStringLiteral("tbpDeclaraciones")));
    QCOMPARE(qbxtest::control<QStackedWidget>(*m_ventana, QStringLiteral("MainPageControl"))->currentWidget(),
             qbxtest::control<QWidget>(*m_ventana, QStringLiteral("tabMainDecManTra")));
    QVERIFY(qbxtest::boton(*m_ventana, QStringLiteral("btnNewDec"))->isEnabled());
    QVERIFY(!qbxtest::guardaCaptura(m_ventana, QStringLiteral("frmMain")).isEmpty());
}

// Each row refreshes one list a number of times. "lista" names the only one of the three start
// dates that may move: "dec", "val" or "man".
void TestVentana::actualiza_data() {
    QTest::addColumn<int>("pagina");
    QTest::addColumn<bool>("decValor");
    QTest::addColumn<bool>("tecla");
    QTest::addColumn<int>("veces");
    QTest::addColumn<QString>("lista");

    QTest::newRow("declaraciones, boton") << 0 << false << false << 1 << "dec";
    QTest::newRow("declaraciones del valor, F5") << 0 << true << true << 1 << "val";
    // Three refreshes at 7 days each move the start by 21 days. decValor only sets the inner
    // declarations tab, which does not matter while the manifests page is in front.
    QTest::newRow("manifiestos, tres veces: 21 dias mas") << 1 << false << false << 3 << "man";
}

void TestVentana::actualiza() {
    QFETCH(int, pagina);
    QFETCH(bool, decValor);
    QFETCH(bool, tecla);
    QFETCH(int, veces);
    QFETCH(QString, lista);
    if (pagina == 0)
        m_ventana->AppPagerItems0Click();
    else
        m_ventana->AppPagerItems1Click();
    // The inner tab is set in every row, also for manifests, so the result does not depend on the
    // tab the previous row left behind.
    qbxtest::control<QTabWidget>(*m_ventana, QStringLiteral("PagerDeclaraciones"))
        ->setCurrentWidget(decValor ? qbxtest::control<QWidget>(*m_ventana, QStringLiteral("PageDecVal"))
                                    : qbxtest::control<QWidget>(*m_ventana, QStringLiteral("PageDatDec")));
    // Read after the page change and before the first refresh, so the differences below come from
    // the refreshes alone.
    const QDate dec = m_ventana->FechasListas().Declaraciones, val = m_ventana->FechasListas().DeclaracionesValor,
                man = m_ventana->FechasListas().Manifiestos;
    QSignalSpy terminada(m_ventana, &TfrmMain::cargaTerminada);
    // Each round waits for its load to end before the next begins, because a refresh asked for
    // during a load is ignored and the date would move fewer times than expected.
    for (int i = 0; i < veces; ++i) {
        if (tecla)
            QTest::keyClick(m_ventana, Qt::Key_F5);
        else
            qbxtest::control<QToolButton>(*m_ventana, QStringLiteral("btnActualizar"))->click();
        // The click has only started the load here and no events have been served since, so the
        // button must already be locked.
        QVERIFY(!qbxtest::control<QToolButton>(*m_ventana, QStringLiteral("btnActualizar"))->isEnabled());
        // The spy is not cleared between rounds, so it counts up: 1 after the first load, 2 after
        // the second.
        QTRY_COMPARE_WITH_TIMEOUT(terminada.count(), i + 1, 30000);
        QVERIFY(qbxtest::control<QToolButton>(*m_ventana, QStringLiteral("btnActualizar"))->isEnabled());
        QVERIFY(!m_ventana->IndicadorActivo());
    }
    // The first row starts from the first load's 30 days, so one refresh moves the declarations
    // from today minus 30 to today minus 37.
    const int dias = 7 * veces;
    // Each line checks both cases: the refreshed list moved by exactly that many days, and the
    // lists not on show kept their dates.
    QCOMPARE(m_ventana->FechasListas().Declaraciones, lista == "dec" ? dec.addDays(-dias) : dec);
    QCOMPARE(m_ventana->FechasListas().DeclaracionesValor, lista == "val" ? val.addDays(-dias) : val);
    QCOMPARE(m_ventana->FechasListas().Manifiestos, lista == "man" ? man.addDays(-dias) : man);
    const QDate desde = lista == "dec"   ? m_ventana->FechasListas().Declaraciones
                        : lista == "val" ? m_ventana->FechasListas().DeclaracionesValor
                                         : m_ventana->FechasListas().Manifiestos;
    // The tool tip shows the range of the page in front, from the moved start date to today, so it
    // has to be built from the date read after the refresh.
    QCOMPARE(qbxtest::control<QToolButton>(*m_ventana, QStringLiteral("btnActualizar"))->toolTip(),
             QStringLiteral("Actualiza lista de documentos.<F5>(%1 - %2)")
                 .arg(fechaCorta(desde), fechaCorta(QDate::currentDate())));
    QVERIFY(m_cajas->shown().isEmpty());
}

void TestVentana::actualizaNadaEnElNavegador() {
    m_ventana->AppPagerItems2Click();
    QCOMPARE(qbxtest::control<QStackedWidget>(*m_ventana, QStringLiteral("MainPageControl"))->currentWidget(),
             qbxtest::control<QWidget>(*m_ventana, QStringLiteral("tabMainDUXEL")));
    // The web page opens its first tab once, however often it is shown.
    QVERIFY(m_ventana->PaginasWeb()->FTabSheetExDUXEL());
    // Counted while the page is open, then compared after leaving and coming back; an equal count
    // means that no tab was added by the second visit.
    const int pestanas = m_ventana->PaginasWeb()->WebPageControl->count();
    m_ventana->AppPagerItems0Click();
    m_ventana->AppPagerItems2Click();
    QCOMPARE(m_ventana->PaginasWeb()->WebPageControl->count(), pestanas);
    // isHidden looks at the button's own flag. isVisible would also be false because of a hidden
    // parent and so would prove less.
    QVERIFY(qbxtest::control<QToolButton>(*m_ventana, QStringLiteral("btnActualizar"))->isHidden());
    const QDate dec = m_ventana->FechasListas().Declaraciones, val = m_ventana->FechasListas().DeclaracionesValor,
                man = m_ventana->FechasListas().Manifiestos;
    // Both ways in are tried: the key, and the command called directly because its button is
    // hidden on this page. Neither may start a load or move a date.
    QTest::keyClick(m_ventana, Qt::Key_F5);
    m_ventana->btnActualizarClick();
    QVERIFY(!m_ventana->IndicadorActivo());
    QCOMPARE(m_ventana->FechasListas().Declaraciones, dec);
    QCOMPARE(m_ventana->FechasListas().DeclaracionesValor, val);
    QCOMPARE(m_ventana->FechasListas().Manifiestos, man);
    m_ventana->AppPagerItems0Click();
    QVERIFY(!qbxtest::control<QToolButton>(*m_ventana, QStringLiteral("btnActualizar"))->isHidden());
}

void TestVentana::actualizaMientrasCarga() {
    // A load that is still reading: the refresh and F5 must not start a second read beside it.
    LectorRetenido lector;
    // The window only borrows the reader, which lives on this function's stack; the guard below
    // takes it back before it is destroyed.
    m_ventana->EstableceLectorListas(&lector);
    // Whatever fails below, no task is left holding the reader.
    const auto suelta = qScopeGuard([this, &lector] {
        // The order matters: waiting for the tasks before giving permits would hang on a blocked
        // read, and taking the reader away before the tasks end would pull it from under them. Ten
        // permits are more than the reads this test can leave waiting.
        lector.salidas.release(10);
        m_ventana->EsperaTareas();
        m_ventana->EstableceLectorListas(nullptr);
    });
    m_ventana->AppPagerItems1Click();
    const QDate man = m_ventana->FechasListas().Manifiestos;
    QSignalSpy terminada(m_ventana, &TfrmMain::cargaTerminada);
    m_ventana->btnActualizarClick();
    // The task hands its reports to this thread: wait serving them.
    bool leyendo = false;
    // tryAcquire uses up the permit it finds, and the macro may evaluate its expression again
    // after a success. The flag remembers the first success, so a second evaluation does not fail
    // or take another read's permit.
    QTRY_VERIFY_WITH_TIMEOUT(leyendo || (leyendo = lector.entradas.tryAcquire()), 10000);
    QVERIFY(m_ventana->IndicadorActivo());
    QTest::keyClick(m_ventana, Qt::Key_F5);
    m_ventana->btnActualizarClick();
    // One step of 7 days although three refreshes were asked for; had the F5 and the second call
    // counted, it would be 21.
    QCOMPARE(m_ventana->FechasListas().Manifiestos, man.addDays(-7));
    // A single permit lets only the one blocked read finish, so an unexpected second read would
    // stay blocked and show up below.
    lector.salidas.release();
    QTRY_COMPARE_WITH_TIMEOUT(terminada.count(), 1, 10000);
    // The one permit in entradas was taken above. Waiting up to 200 ms and still finding none
    // shows that no late second read began.
    QVERIFY(!lector.entradas.tryAcquire(1, 200));

    // The first load called again (the restore does so) holds the indicator too.
    const QDate dec = m_ventana->FechasListas().Declaraciones;
    m_ventana->CargaDatos();
    leyendo = false;
    QTRY_VERIFY_WITH_TIMEOUT(leyendo || (leyendo = lector.entradas.tryAcquire()), 30000);
    // The page changes while the load is still held, so the F5 that follows is aimed at the
    // declarations and must leave their date as it was.
    m_ventana->AppPagerItems0Click();
    QTest::keyClick(m_ventana, Qt::Key_F5);
    QCOMPARE(m_ventana->FechasListas().Declaraciones, dec);
    // One permit for each of the three lists.
    lector.salidas.release(3);
    // The same spy as before: the held refresh made it 1, and this load makes it 2.
    QTRY_COMPARE_WITH_TIMEOUT(terminada.count(), 2, 10000);
    QVERIFY(m_cajas->shown().isEmpty());
}

void TestVentana::menuLateral() {
    // Declared before the window, so it is destroyed after it and the window never holds a
    // dangling pointer to it.
    ServiciosFalsos servicios;
    auto ventana = ventanaPropia(&servicios);
    m_fabrica.abiertos.clear();
    // Every item but "Salir" closes the menu.
    const auto clic = [&](int fila) {
        ventana->btnMenuClick();
        // This window is never shown, so isVisible would be false for everything in it.
        // isVisibleTo asks whether the menu would be seen if the window were.
        QVERIFY(qbxtest::control<QFrame>(*ventana, QStringLiteral("scSplitView"))->isVisibleTo(ventana.get()));
        // The signal is emitted by hand, as there is no window on screen to click on. A failed
        // check inside this lambda leaves only the lambda; the test goes on with its next step.
        emit qbxtest::control<QListWidget>(*ventana, QStringLiteral("AppPager"))
            ->itemClicked(qbxtest::control<QListWidget>(*ventana, QStringLiteral("AppPager"))->item(fila));
        // Only row 8 may leave the menu open; after each other row it must be closed again.
        QCOMPARE(qbxtest::control<QFrame>(*ventana, QStringLiteral("scSplitView"))->isVisibleTo(ventana.get()),
                 fila == 8);
        // Closes the menu after row 8 too, so that the next call starts from a closed one, as
        // btnMenuClick expects to open it here.
        qbxtest::control<QFrame>(*ventana, QStringLiteral("scSplitView"))->setVisible(false);
    };
    clic(1);
    QCOMPARE(qbxtest::control<QStackedWidget>(*ventana, QStringLiteral("MainToolBarPager"))->currentWidget(),
             qbxtest::control<QWidget>(*ventana, QStringLiteral("tbpManifiestos")));
    QCOMPARE(qbxtest::control<QLabel>(*ventana, QStringLiteral("lblMainPager"))->text(),
             QStringLiteral("  Manifiestos"));
    QCOMPARE(qbxtest::control<QStackedWidget>(*ventana, QStringLiteral("subPageControl"))->currentWidget(),
             qbxtest::control<QWidget>(*ventana, QStringLiteral("tabSubMan")));
    clic(0);
    QCOMPARE(qbxtest::control<QStackedWidget>(*ventana, QStringLiteral("MainToolBarPager"))->currentWidget(),
             qbxtest::control<QWidget>(*ventana, QStringLiteral("tbpDeclaraciones")));
    QCOMPARE(qbxtest::control<QStackedWidget>(*ventana, QStringLiteral("subPageControl"))->currentWidget(),
             qbxtest::control<QWidget>(*ventana, QStringLiteral("tabsubDec")));
    // Three clicks but only two entries expected below, in click order, since one of them has
    // nothing to work with in this window.
    clic(5);
    clic(6);
    clic(7);
    // Without a catalog handed over the code download does nothing.
    QCOMPARE(m_fabrica.abiertos, (QStringList{"opciones desde menu", "acerca de"}));
    QVERIFY(qbxtest::control<QListWidget>(*ventana, QStringLiteral("AppPager"))->item(3)->isHidden());

    m_cajas->clear();
    // Answers are queued before the click that needs them. The "No" must leave the window running
    // and the "Yes" must close it.
    m_cajas->answer(QMessageBox::No);
    clic(8);
    QVERIFY(!ventana->CerrandoApp());
    m_cajas->answer(QMessageBox::Yes);
    clic(8);
    QVERIFY(ventana->CerrandoApp());
    // One question per click. UserId is 0 here, so the close adds no backup box to the two.
    QCOMPARE(m_cajas->shown().size(), 2);
    QCOMPARE(m_cajas->shown().at(0).texto, QStringLiteral("¿Está seguro(a) de cerrar?"));
    QCOMPARE(m_cajas->shown().at(0).titulo, QStringLiteral("Confirmar"));
    m_cajas->clear();
    // The global module must stop pointing to this test's window, which is destroyed when the
    // function ends.
    dmGlobales->setVentanaPrincipal(m_ventana);
}

void TestVentana::mensajeInstancia() {
    m_ventana->showMinimized();
    // Confirms the starting state, since otherwise the check after the message could pass without
    // anything having been restored. The state is a set of flags, so the minimized bit is tested
    // on its own.
    QVERIFY(m_ventana->windowState() & Qt::WindowMinimized);
    m_ventana->ProcesaMensajeInstancia();
    QVERIFY(!(m_ventana->windowState() & Qt::WindowMinimized));
    QVERIFY(m_ventana->isVisible());
}

void TestVentana::reinicioPorLaCostura() {
    ServiciosFalsos servicios;
    // With a user id and a date of 0, an ordinary close would ask for the backup date. That makes
    // the zero questions below the effect of the restart and not of missing conditions.
    servicios.fecha = 0;
    auto ventana = ventanaPropia(&servicios);
    dmGlobales->UserId = 5;
    m_fabrica.abiertos.clear();
    ventana->ReiniciaPrograma();
    QCOMPARE(servicios.reinicios, 1);
    // The restart also closes the window, and both flags have to be set by the one call.
    QVERIFY(ventana->FromUpdate());
    QVERIFY(ventana->CerrandoApp());
    // Closing for a restart neither saves the layout nor offers a backup.
    QCOMPARE(servicios.preguntas, 0);
    QVERIFY(m_fabrica.abiertos.isEmpty());
    QVERIFY(m_cajas->shown().isEmpty());
    dmGlobales->UserId = 0;
    dmGlobales->setVentanaPrincipal(m_ventana);
}

// "preguntas" is how often the backup date is asked for, "respaldo" whether the notice appears.
// The two differ in several rows, which shows at which step the close gave up.
void TestVentana::respaldoAlCerrar_data() {
    QTest::addColumn<int>("userId");
    QTest::addColumn<QString>("remoteUri");
    QTest::addColumn<bool>("conDatos");
    QTest::addColumn<double>("fecha");
    QTest::addColumn<bool>("respaldo");
    QTest::addColumn<int>("preguntas");

    // Dates travel as a count of days from 30 December 1899, so 1 January 1900 is 2 and 1 January
    // 2000 is 36526.
    const double hoy = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    // The empty database first: the rows after it store a manifest.
    QTest::newRow("base vacia") << 5 << "" << false << 0.0 << false << 1;
    // Without a user id the date is not even asked for, although it would say that a backup is
    // due.
    QTest::newRow("sin usuario") << 0 << "" << true << 0.0 << false << 0;
    // A remote database address has the same effect: no question and no notice, even with a user
    // id and data.
    QTest::newRow("base compartida") << 5 << "http://127.0.0.1:1/QORVA/QBX/remotedb/" << true << 0.0 << false << 0;
    QTest::newRow("nunca respaldado") << 5 << "" << true << 0.0 << true << 1;
    // A backup one day old is recent enough, and the next row's 30 days are too many; the rows do
    // not fix the exact limit between them.
    QTest::newRow("reciente") << 5 << "" << true << hoy - 1 << false << 1;
    QTest::newRow("antiguo") << 5 << "" << true << hoy - 30 << true << 1;
    // The negative date is asked for once and then must not be taken for a very old backup, which
    // a plain comparison of ages would do.
    QTest::newRow("servicio sin respuesta") << 5 << "" << true << -4.0 << false << 1;
}

void TestVentana::respaldoAlCerrar() {
    QFETCH(int, userId);
    QFETCH(QString, remoteUri);
    QFETCH(bool, conDatos);
    QFETCH(double, fecha);
    QFETCH(bool, respaldo);
    QFETCH(int, preguntas);
    // Stored by the first row that wants data. From then on the database holds a manifest for
    // every later row, so rows that need it empty must come earlier.
    if (conDatos && !m_conDatos) {
        QVERIFY(dmPluvexMan->GuardaManifiesto(TDatMan{}, QStringLiteral("0"), 0, 0));
        m_conDatos = true;
    }
    ServiciosFalsos servicios;
    servicios.fecha = fecha;
    auto ventana = ventanaPropia(&servicios);
    // Set after the window is built and before it closes, because the close is what reads them.
    dmGlobales->UserId = userId;
    dmGlobales->RemoteDBUri = remoteUri;
    m_fabrica.abiertos.clear();
    m_cajas->clear();
    ventana->close();
    // The globals go back before the checks: a failed QCOMPARE returns at once and would otherwise
    // leave this row's user and address to the tests that follow.
    dmGlobales->UserId = 0;
    dmGlobales->RemoteDBUri.clear();
    dmGlobales->setVentanaPrincipal(m_ventana);
    QCOMPARE(servicios.preguntas, preguntas);
    // Without a notice the options must stay closed as well, so both records have to be empty.
    if (!respaldo) {
        QVERIFY(m_cajas->shown().isEmpty());
        QVERIFY(m_fabrica.abiertos.isEmpty());
        return;
    }
    QCOMPARE(m_cajas->shown().size(), 1);
    QCOMPARE(m_cajas->shown().first().titulo, QStringLiteral("Respaldo de datos"));
    QCOMPARE(m_cajas->shown().first().icono, QMessageBox::Information);
    // The notice is followed by the options, opened without a sender and with the backup flag set.
    QCOMPARE(m_fabrica.abiertos, QStringList{"opciones respaldo"});
}

// The same decision as in respaldoAlCerrar, but the date now comes through the program's own
// service classes and a simulated server in place of ServiciosFalsos.
void TestVentana::respaldoConServicio_data() {
    QTest::addColumn<bool>("caido");
    QTest::addColumn<QList<qbxtest::Respuesta>>("respuestas");
    QTest::addColumn<bool>("respaldo");

    const double hoy = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    QTest::newRow("servidor caido") << true << QList<qbxtest::Respuesta>{} << false;
    QTest::newRow("nunca respaldado") << false << QList<qbxtest::Respuesta>{qbxtest::Respuesta::Valor(0)} << true;
    // The fraction is the time of day: today's number minus 2 plus 0.5 is noon two days ago. With
    // 45000 for today that is 44998.5, still recent.
    QTest::newRow("reciente") << false << QList<qbxtest::Respuesta>{qbxtest::Respuesta::Valor(hoy - 2 + 0.5)} << false;
    // An error reply must be treated as no answer, like the server that is down: the window closes
    // without a notice.
    QTest::newRow("error del servicio") << false
                                        << QList<qbxtest::Respuesta>{qbxtest::Respuesta::Estado(
                                               500, QStringLiteral("{\"error\":{}}"))}
                                        << false;
}

void TestVentana::respaldoConServicio() {
    QFETCH(bool, caido);
    QFETCH(QList<qbxtest::Respuesta>, respuestas);
    QFETCH(bool, respaldo);
    // Usually done already by respaldoAlCerrar; this covers a run in which that test did not store
    // the manifest.
    if (!m_conDatos) {
        QVERIFY(dmPluvexMan->GuardaManifiesto(TDatMan{}, QStringLiteral("0"), 0, 0));
        m_conDatos = true;
    }
    // Declared outside the branch so that the simulated server's script lasts until the requests
    // are counted at the end. It stays null in the row without a server.
    std::unique_ptr<qbxtest::EscenarioSimulado> escenario;
    if (caido) {
        dmGlobales->setServidoresQORVA({qbxtest::ServidorCaido()});
    } else {
        // Only the rows that need replies are skipped; the row with the server down runs without
        // the simulated service. The skip leaves before any global has been changed.
        if (qbxtest::DireccionServicioSimulado().isEmpty())
            QSKIP("the loopback data service is not running");
        escenario = std::make_unique<qbxtest::EscenarioSimulado>();
        escenario->Guion(QStringLiteral("RecuperaFechaRespaldo"), respuestas);
        dmGlobales->setServidoresQORVA({escenario->Base()});
    }
    // The server list has just been replaced, so the address in use must be set to its first entry
    // for the session to reach it.
    dmGlobales->setServerUri(dmGlobales->ServidoresQORVA().first());
    // Session, services and window are declared in the order they depend on each other, so they
    // are destroyed the other way round.
    qbx::servicio::TSesionServicioQORVA sesion(*dmGlobales);
    TServiciosPrograma servicios(&sesion);
    auto ventana = ventanaPropia(&servicios);
    dmGlobales->UserId = 512;
    m_fabrica.abiertos.clear();
    m_cajas->clear();
    ventana->close();
    dmGlobales->UserId = 0;
    dmGlobales->setVentanaPrincipal(m_ventana);
    // Exactly one request, also for the error reply: the close does not try again.
    if (escenario)
        QCOMPARE(escenario->Peticiones(QStringLiteral("RecuperaFechaRespaldo")).size(), 1);
    QCOMPARE(m_cajas->shown().size(), respaldo ? 1 : 0);
    QCOMPARE(m_fabrica.abiertos, respaldo ? QStringList{"opciones respaldo"} : QStringList{});
}

// A termination signal with a backup due: nobody is there to answer, so the close asks nothing,
// not even the backup date; the backup stays due, and the next ordinary close offers it.
void TestVentana::senalConRespaldoPendiente() {
    if (!m_conDatos) {
        QVERIFY(dmPluvexMan->GuardaManifiesto(TDatMan{}, QStringLiteral("0"), 0, 0));
        m_conDatos = true;
    }
    ServiciosFalsos servicios;
    servicios.fecha = 0; // never backed up
    dmGlobales->UserId = 5;
    // A guard is used because two windows are built and many checks lie between them; it puts the
    // globals back also when one of those checks ends the test early.
    const auto restablece = qScopeGuard([this] {
        dmGlobales->UserId = 0;
        dmGlobales->setVentanaPrincipal(m_ventana);
    });
    m_fabrica.abiertos.clear();
    m_cajas->clear();
    {
        // The inner block destroys the signalled window before the next one is built on the same
        // modules.
        auto ventana = ventanaPropia(&servicios);
        qbx::app::CierraPorSenal(ventana.get());
        QVERIFY(ventana->CerrandoApp());
    }
    // All the conditions for a notice are met, so these three empty records are the effect of
    // closing by signal.
    QCOMPARE(servicios.preguntas, 0);
    QVERIFY(m_cajas->shown().isEmpty());
    QVERIFY(m_fabrica.abiertos.isEmpty());

    auto siguiente = ventanaPropia(&servicios);
    siguiente->close();
    // The counter was still 0 from the first window, so this single question belongs to the
    // ordinary close.
    QCOMPARE(servicios.preguntas, 1);
    QCOMPARE(m_cajas->shown().size(), 1);
    QCOMPARE(m_cajas->shown().first().titulo, QStringLiteral("Respaldo de datos"));
    QCOMPARE(m_fabrica.abiertos, QStringList{"opciones respaldo"});
    m_cajas->clear();
}

void TestVentana::listaSeleccionYReseleccion() {
    // The manifest stored by the backup rows shows after a refresh of its list.
    QVERIFY(m_conDatos);
    m_ventana->AppPagerItems1Click();
    QSignalSpy terminada(m_ventana, &TfrmMain::cargaTerminada);
    // Stored manifests are not added to the list by themselves; the refresh reads them from the
    // database.
    m_ventana->btnActualizarClick();
    QTRY_COMPARE_WITH_TIMEOUT(terminada.count(), 1, 30000);
    auto* modelo = qobject_cast<qbx::mainwindow::TModeloLista*>(
        m_ventana->Listas()->Modelo(qbx::mainwindow::TipoLista::Manifiestos));
    QVERIFY(modelo);
    // Rows are waited for and not simply checked, so the test does not rely on their being in the
    // model the moment the load reports its end.
    QTRY_VERIFY(!modelo->Filas().isEmpty());
    QVERIFY(m_cajas->shown().isEmpty());

    // Selecting it sets the commands of a manifest that is not registered yet.
    qbx::mainwindow::TFila* fila = modelo->Filas().first();
    // Selects the whole row through the view's selection model, the same route a click takes, so
    // the window reacts as it would to the user.
    qbxtest::control<QTreeView>(*m_ventana, QStringLiteral("lvManifiestos"))
        ->selectionModel()
        ->setCurrentIndex(modelo->IndiceFila(fila), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QVERIFY(m_ventana->Listas()->ManifiestoSeleccionado());
    QVERIFY(qbxtest::boton(*m_ventana, QStringLiteral("btnModMan"))->isEnabled());
    QVERIFY(qbxtest::boton(*m_ventana, QStringLiteral("btnDelMan"))->isEnabled());
    // The counterpart of the two lines above: a manifest that was never registered can be modified
    // and deleted, but this command stays locked.
    QVERIFY(!qbxtest::boton(*m_ventana, QStringLiteral("btnCorMan"))->isEnabled());

    // A refresh reads the list anew and selects the same manifest again.
    const int anio = fila->AnioId(), nro = fila->NroId();
    // Year and number were copied before this call because the refresh rebuilds the list, so the
    // old row must not be used afterwards; the new selection is looked up again.
    m_ventana->btnActualizarClick();
    QTRY_COMPARE_WITH_TIMEOUT(terminada.count(), 2, 30000);
    TItemListaMan* seleccionado = m_ventana->Listas()->ManifiestoSeleccionado();
    QVERIFY(seleccionado);
    QCOMPARE(seleccionado->AnioId, anio);
    QCOMPARE(seleccionado->NroId, nro);

    // Going to the declarations page and back keeps the manifest's commands.
    m_ventana->AppPagerItems0Click();
    m_ventana->AppPagerItems1Click();
    QVERIFY(qbxtest::boton(*m_ventana, QStringLiteral("btnModMan"))->isEnabled());
}

void TestVentana::presentacionLocalSinRegistro() {
    // A manifest never registered: both questions are asked and nothing changes.
    TItemListaMan* item = m_ventana->Listas()->ManifiestoSeleccionado();
    QVERIFY(item);
    // The status before the command is the reference for both checks at the end, one against the
    // database and one against the row in the list.
    const int estatus = dmPluvexMan->ObtieneEstatus(item->AnioId, item->NroId);
    m_cajas->clear();
    // Two answers for two questions, both "Yes", so the unchanged status is not due to a refusal.
    m_cajas->answer(QMessageBox::Yes);
    m_cajas->answer(QMessageBox::Yes);
    m_ventana->Localmente1Click();
    QCOMPARE(m_cajas->shown().size(), 2);
    QCOMPARE(m_cajas->shown().at(0).titulo, QStringLiteral("Confirme"));
    QCOMPARE(m_cajas->shown().at(1).titulo, QStringLiteral("Advertencia"));
    QCOMPARE(m_cajas->shown().at(1).icono, QMessageBox::Warning);
    QCOMPARE(dmPluvexMan->ObtieneEstatus(item->AnioId, item->NroId), estatus);
    QCOMPARE(m_ventana->Listas()->ManifiestoSeleccionado()->Estatus, estatus);
    m_cajas->clear();
}

// The list commands are bound to their buttons and lists, each reaching its command with its
// sender: the selected manifest opens as a new copy, then read-only on a double-click.
void TestVentana::comandosLista() {
    // No services are passed, since this test neither closes the window by command nor restarts
    // the program.
    auto ventana = ventanaPropia(nullptr);
    ventana->AppPagerItems1Click();
    QSignalSpy terminada(ventana.get(), &TfrmMain::cargaTerminada);
    ventana->btnActualizarClick();
    QTRY_COMPARE_WITH_TIMEOUT(terminada.count(), 1, 30000);
    auto* modelo = qobject_cast<qbx::mainwindow::TModeloLista*>(
        ventana->Listas()->Modelo(qbx::mainwindow::TipoLista::Manifiestos));
    QTRY_VERIFY(!modelo->Filas().isEmpty());
    const qbx::mainwindow::TFila* fila = modelo->Filas().first();
    const QModelIndex indice = modelo->IndiceFila(fila);
    qbxtest::control<QTreeView>(*ventana, QStringLiteral("lvManifiestos"))
        ->selectionModel()
        ->setCurrentIndex(indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Cleared after the load and the selection, so that only the two commands below can add
    // entries.
    m_fabrica.abiertos.clear();
    m_cajas->clear();
    qbxtest::boton(*ventana, QStringLiteral("btnDupMan"))->click();
    // Emitted directly, as the window is not on screen. The index is the one taken from the model
    // above, which has not been refreshed since.
    emit qbxtest::control<QTreeView>(*ventana, QStringLiteral("lvManifiestos"))->doubleClicked(indice);
    // The copy opens in mode 1 as 0/0, with no identity of its own yet, while the double-click
    // opens mode 3 with the year and number of the selected row.
    QCOMPARE(m_fabrica.abiertos,
             QStringList({QStringLiteral("manifiesto 1 0/0"),
                          QStringLiteral("manifiesto 3 %1/%2").arg(fila->AnioId()).arg(fila->NroId())}));
    QVERIFY(m_cajas->shown().isEmpty());
    m_fabrica.abiertos.clear();
}

void TestVentana::exportaManifiestoDesdeLaVentana() {
    // The import and export buttons carry their hints, and "Exportar" of the manifests page writes
    // the selected manifest with the page's observations.
    QCOMPARE(qbxtest::boton(*m_ventana, QStringLiteral("btnExpMan"))->toolTip(),
             QStringLiteral("Exporta el manifiesto seleccionado \r\npara que este pueda ser importado \r\nen otro "
                            "sistema."));
    QCOMPARE(qbxtest::boton(*m_ventana, QStringLiteral("btnImpDec"))->toolTip(),
             QStringLiteral("Realiza la importación de un documento \r\nde declaración previamente exportado."));
    QVERIFY(m_ventana->Listas()->ManifiestoSeleccionado());
    // A text of its own in the notes field, so finding it in the file shows that the window's
    // field was exported and not something already stored.
    qbxtest::control<QPlainTextEdit>(*m_ventana, QStringLiteral("memoMan"))
        ->setPlainText(QStringLiteral("NOTAS DE LA VENTANA"));
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("m.imf"));
    qbx::informes::GuionImpresion dialogos;
    // Queues the path that the file dialog will return. Despite its name the call serves here for
    // the manifest's export file.
    dialogos.archivoPdf(archivo);
    // Switched on just for the click and off again before the checks, so a failure cannot leave
    // the session flag set for later tests.
    dmGlobales->SessionOK = true;
    m_cajas->clear();
    qbxtest::boton(*m_ventana, QStringLiteral("btnExpMan"))->click();
    dmGlobales->SessionOK = false;
    QCOMPARE(m_cajas->shown().size(), 1);
    QCOMPARE(m_cajas->shown().at(0).texto, QStringLiteral("Archivo exportado con éxito."));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file is read back with the program's own reader. The optional must hold a value before
    // the observation is looked at.
    const std::optional<qbx::TDatManLeido> leido = qbx::LeeManFromStream(&f);
    QVERIFY(leido);
    QCOMPARE(leido->Observacion, QStringLiteral("NOTAS DE LA VENTANA"));
    m_cajas->clear();
}

void TestVentana::menusAsociacion() {
    // The rectification, association and manual-registration menus carry their entries, and
    // "Crear DUA ZIVE" stands in the customs-query menu.
    const QList<QPair<QString, QStringList>> menus = {
        {QStringLiteral("popmenuRectificar"),
         {"RectificaDeclaracion1|Rectificaciones a la &Declaración", "AsociaDocumentos1|&Asociar Documentos",
          "RectificacindeMediosdeTransporte1|&Rectificación de Medios de Transporte"}},
        {QStringLiteral("popAsociar"),
         {"AsociarDVAs1|Asociación de DVA-DUA",
          "AsociarDeclaracinconTtulodeTransporte1|Asociar Declaración con Título de Transporte",
          "AsociarDocumentos1|Asociar/Modificar Documentos",
          "AsociarImagenes1|Carga de Imágenes/Etiquetas de Documentos"}},
        {QStringLiteral("popRegManual"), {"MenuItem2|Actualizar estatus manualmente"}},
    };
    for (const auto& [nombre, entradas] : menus) {
        // findChild is used directly so that a missing menu gives null and the failure message can
        // name it.
        auto* menu = m_ventana->findChild<QMenu*>(nombre);
        QVERIFY2(menu, qPrintable(nombre));
        QStringList vistas;
        // Name and caption are joined so that one comparison checks both, along with the order and
        // the number of entries. The "&" of a keyboard shortcut is part of the caption and has to
        // be in the expected text.
        for (const QAction* a : menu->actions())
            vistas << a->objectName() + u'|' + a->text();
        QCOMPARE(vistas, entradas);
    }
    QVERIFY(qbxtest::control<QMenu>(*m_ventana, QStringLiteral("popConsDUXEL"))
                ->actions()
                .contains(qbxtest::control<QAction>(*m_ventana, QStringLiteral("CrearDUAZive1"))));
    QCOMPARE(qbxtest::control<QAction>(*m_ventana, QStringLiteral("CrearDUAZive1"))->text(),
             QStringLiteral("Crear DUA ZIVE"));
}

// The customs queries as the program's window offers them: the "Buscar" entries by page, and the
// side menu's code download reaching the table chooser.
void TestVentana::consultasDeLaVentana() {
    // The program's own window has a catalogue, which the queries below need; the side-menu test
    // works on a window without one.
    QVERIFY(m_ventana->CatalogoPrograma());
    // Emits the menu's aboutToShow before reading the entry, so its state is worked out for the
    // current page without a popup on screen.
    const auto estado = [this] {
        emit qbxtest::control<QMenu>(*m_ventana, QStringLiteral("popConsDUXEL"))->aboutToShow();
        return qbxtest::control<QAction>(*m_ventana, QStringLiteral("BuscarenDUXEL1"))->isEnabled();
    };
    m_ventana->AppPagerItems0Click();
    qbxtest::control<QTabWidget>(*m_ventana, QStringLiteral("PagerDeclaraciones"))
        ->setCurrentWidget(qbxtest::control<QWidget>(*m_ventana, QStringLiteral("PageDatDec")));
    QVERIFY(estado());
    // Changing the inner tab is enough to change the answer: the entry is on for PageDatDec and
    // off for PageDecVal, though the page of the side menu is the same.
    qbxtest::control<QTabWidget>(*m_ventana, QStringLiteral("PagerDeclaraciones"))
        ->setCurrentWidget(qbxtest::control<QWidget>(*m_ventana, QStringLiteral("PageDecVal")));
    QVERIFY(!estado());
    m_ventana->AppPagerItems2Click();
    QVERIFY(!estado());
    m_ventana->AppPagerItems1Click();
    QVERIFY(estado());
    QVERIFY(qbxtest::control<QMenu>(*m_ventana, QStringLiteral("popupPresentar"))
                ->findChild<QAction*>(QStringLiteral("DUXEL2")));

    bool elegido = false;
    // The handler is set before the click because it is what closes the chooser. The flag proves
    // that the dialog did open, and rejecting it means no table is downloaded.
    auto reloj = qbxtest::alAbrirse<TfrmSelTablasReplicar>([&](TfrmSelTablasReplicar* d) {
        elegido = true;
        d->reject();
    });
    m_ventana->AppPagerItems4Click();
    QVERIFY(elegido);
    m_ventana->AppPagerItems0Click();
}

// The manifests tab's menus hold their entries, "Modulos" opens its own menu, and "Registrar" asks
// the factory's summary first (the stand-in's is not confirmed, so nothing is sent).
void TestVentana::menusDeManifiestos() {
    QVERIFY(m_ventana->Listas()->ManifiestoSeleccionado());
    // Separators are not filtered out and appear as empty strings, like the one between "Modificar
    // Titulo" and "Agregar Titulo".
    const auto textos = [](const QMenu* menu) {
        QStringList t;
        for (const QAction* a : menu->actions())
            t << a->text();
        return t;
    };
    QCOMPARE(textos(qbxtest::control<QMenu>(*m_ventana, QStringLiteral("popRectificaMan"))),
             QStringList({"Modificar Datos Generales", "Modificar Titulo", "", "Agregar Titulo", "Eliminar Titulo"}));
    QCOMPARE(textos(qbxtest::control<QMenu>(*m_ventana, QStringLiteral("popActualizarMan"))),
             QStringList({"Actualizar", QStringLiteral("Carga de Imágenes de Documentos")}));
    QToolButton* modulos = qbxtest::boton(*m_ventana, QStringLiteral("btnModulosMan"));
    // The button has no menu attached; its click handler opens the popup, which is why the test
    // clicks and then waits for the menu to be visible.
    QVERIFY(!modulos->menu());
    modulos->click();
    QTRY_VERIFY(qbxtest::control<QMenu>(*m_ventana, QStringLiteral("popModulosMan"))->isVisible());
    // An open popup keeps taking the mouse and keyboard, so it is hidden before the next button is
    // used.
    qbxtest::control<QMenu>(*m_ventana, QStringLiteral("popModulosMan"))->hide();
    m_cajas->clear();
    m_fabrica.abiertos.clear();
    qbxtest::boton(*m_ventana, QStringLiteral("btnRegMan"))->click();
    QVERIFY(m_cajas->shown().isEmpty());
    QVERIFY(m_fabrica.abiertos.isEmpty());
}

// The declarations of a file that the clerk checks are stored, listed and selected in the window,
// and a click on the empty list lets go of them.
void TestVentana::confirmaDeclaracionesDesdeLaVentana() {
    m_ventana->AppPagerItems0Click();
    qbxtest::control<QTabWidget>(*m_ventana, QStringLiteral("PagerDeclaraciones"))
        ->setCurrentWidget(qbxtest::control<QWidget>(*m_ventana, QStringLiteral("PageDatDec")));
    TDatDec dec;
    dec.Caratula.emplace();
    dec.Caratula->Setregimen(QStringLiteral("4000"));
    dec.Caratula->SetnroPreimpreso(QStringLiteral("PRE-VENTANA"));
    // The confirmation is modal and holds up the call below until it is closed, so it has to be
    // accepted from inside its own event loop. The timer looks every 10 ms and does nothing until
    // the active modal window is a TfrmConfirmaDecs.
    QTimer acepta;
    QObject::connect(&acepta, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<TfrmConfirmaDecs*>(QApplication::activeModalWidget()))
            d->accept();
    });
    acepta.start(10);
    m_cajas->clear();
    m_ventana->ConfirmarDeclaraciones({dec});
    // Stopped at once, so that it cannot accept another dialog of the same kind later.
    acepta.stop();
    QCOMPARE(m_cajas->shown().size(), 1);
    QCOMPARE(m_cajas->shown().at(0).texto, QStringLiteral("Archivo procesado con éxito."));
    const TItemListaDec* fila = m_ventana->Listas()->DeclaracionSeleccionada();
    QVERIFY(fila);
    // The preprinted number given above identifies the declaration, so the selected row is known
    // to be the one just stored.
    QCOMPARE(fila->nroPreimpreso, QStringLiteral("PRE-VENTANA"));
    m_cajas->clear();
}

// Both print menus hold every item, in order, under its name and caption ("-" a submenu's items,
// separators left out); the manifest menu's "Manifiesto" follows the selection as it opens.
void TestVentana::menusImpresion() {
    // Flattens a menu into lines of caption and object name, depth first. One "-" is added per
    // level, so "---&DUA|DUA2" sits three submenus down, and an entry without an object name ends
    // in "|".
    const auto arbol = [](QMenu* menu) {
        QStringList lineas;
        // Held in a std::function because a lambda has no name by which it could call itself; it
        // is captured by reference and used only within this call.
        std::function<void(QMenu*, const QString&)> recorre = [&](QMenu* m, const QString& sangria) {
            for (QAction* a : m->actions()) {
                if (a->isSeparator())
                    continue;
                lineas << sangria + a->text() + u'|' + a->objectName();
                // The submenu's own line is written before its entries, so the list reads in the
                // order in which the user sees the menus.
                if (a->menu())
                    recorre(a->menu(), sangria + u'-');
            }
        };
        recorre(menu, {});
        return lineas;
    };
    auto ventana = ventanaPropia(nullptr);
    QCOMPARE(arbol(qbxtest::control<QMenu>(*ventana, QStringLiteral("popmenuImprimirDec"))),
             QStringList({"DUCA-D|itemImprimeDeclaracion",
                          "Declaración - DUXEL|DeclaracinDUXEL1",
                          "Asociacón DEVAS|AsociacnDEVAS1",
                          "Boletín de pago|BoletndepagoDUXEL1",
                          "Autorización levante de mercancías|AutorizacinLevante1",
                          "Declaración resumida para inspección sanitaria|Resumidaparainspeccinsanitaria1",
                          "Declaración resumida para entrega de documentos|Declaracinresumidaparaentregadedocumentos1",
                          "Solicitud de movilización de carga para inspección fisica|SolicituddeMovilizacindeCarga1",
                          "DTNA|DTNADUXEL1",
                          "DUCA-D - QORVA|DUCADQORVA1",
                          "Declaración - QORVA|DeclaracionLocal1",
                          "Imprimir Dec. Valor(Resumida)|ImprimirDecValorResumida1",
                          "Boletín de pago - Local|itemImprimeBoletin",
                          "&Listado de declaraciones|ListadodeOperaciones1",
                          "Reporte de Importaciones|ReportedeImportaciones1",
                          "&Ajustar impresión|",
                          "-&DUA|",
                          "--&Interno|Interno",
                          "--&Plantilla|",
                          "---&DUA|DUA2",
                          "---&Adicional|Lineas1",
                          "---A&dicional(Datos)|AdicionalDatos1",
                          "-D&UA Zona Libre|",
                          "--&Interno|Basico3",
                          "--&Plantilla|Avanzado3",
                          "-D&VA|",
                          "--&Interno|Basico2",
                          "--&Plantilla|",
                          "---&Caratula|Caratula1",
                          "---&Lineas|Lineas2",
                          "-&FAUCA|FAUCA1",
                          "-&Listado de declaraciones|Listadodedeclaraciones1",
                          "Leer Codigo de Barra|LeerCodigodeBarra1"}));
    QCOMPARE(arbol(qbxtest::control<QMenu>(*ventana, QStringLiteral("popmenuImprimirMan"))),
             QStringList({"Manifiesto|MenuItem1", "-Continuo|Normal1", "-Título por página|Untituloporpagina1",
                          "Listado de manifiestos|MenuItem42", "Ajustar impresión|",
                          "-Listado de manifiestos|Listadodemanifiestos1"}));
    // The entries other command families bind keep their names.
    for (const char* nombre : {"DeclaracinDUXEL1", "DTNADUXEL1", "FAUCA1", "MenuItem42"})
        QVERIFY2(ventana->findChild<QAction*>(QString::fromLatin1(nombre)), nombre);

    QAction* manifiesto = ventana->findChild<QAction*>(QStringLiteral("MenuItem1"));
    QVERIFY(!ventana->Listas()->ManifiestoSeleccionado());
    // The state is worked out as the menu opens. With nothing selected in this fresh window,
    // "Manifiesto" has to be disabled.
    emit qbxtest::control<QMenu>(*ventana, QStringLiteral("popmenuImprimirMan"))->aboutToShow();
    QVERIFY(!manifiesto->isEnabled());
}

// The test has its own main because two settings must be made before the application object
// exists, which leaves no place for them in the usual macro.
int main(int argc, char** argv) {
    // The web page's tabs run the web engine, whose sandbox cannot run as root (CI does); the web
    // views need shared contexts set before the application exists.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Created after the application and destroyed before it, as its members own windows and other
    // objects that need a running QApplication.
    TestVentana prueba;
    return QTest::qExec(&prueba, argc, argv);
}
#include "test_ventana.moc"
