// The local search as the window runs it, on the program's modules in a new machine folder: the
// "Buscar" buttons' menu, the dialog of each page kept between searches (its criteria too), a
// cancelled dialog that changes nothing, "Filtrar usuario local" remembered, and a search the
// database refuses: "ERROR" with its text while the list keeps its rows.

#include "catalog_fixture.h"
#include "controles_prueba.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_Globales_VistaRapida.h"
#include "dm_PluvexDat.h"
#include "frm_About.h"
#include "frm_BuscaDecValor.h"
#include "frm_BuscaDeclaracion.h"
#include "frm_BuscaManifiesto.h"
#include "frm_Main.h"
#include "frm_Opciones.h"
#include "qbx_arranque.h"
#include "qbx_fechamarcable.h"
#include "qbx_mensajes.h"
#include "qbx_modelolista.h"
#include "qbx_modulos.h"
#include "qbx_programa.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <algorithm>

using qbx::mainwindow::TipoLista;
using qbx::mainwindow::TModeloLista;

namespace {

// Drives the program's main window through its local search and checks what the lists, the quick
// view and the message boxes show afterwards. Setup creates the modules, waits for the window's
// first load and inserts three manifests, which the later searches find by their notes. The
// helpers arm a handler for the expected dialog, start the search, then read the list model back.
// The tests share one window and one database and depend on their order: the rows left by one
// search are the starting point of the next test.
void manifiesto(int nro, const QString& notas) {
    dmPluvexDat->EnTransaccion([&] {
        auto q = dmPluvexDat->CreateQuery(
            QStringLiteral("INSERT INTO DATMAN (ANIOID, NROID, IDSOLICITUD, TIPOMAN, FMODIFICA, ESTATUS, ADUANA, "
                           "TIPOMANIFIESTO, OBSERVACIONES) VALUES (2026, :NRO, '0', 'D', CURRENT_TIMESTAMP, 0, "
                           "'0101', 'MI', :OBS)"));
        // Only the number and the notes vary between rows. The tests recognise a manifest by this
        // number and find it by these notes.
        q->ParamByName(QStringLiteral("NRO")).setAsInteger(nro);
        q->ParamByName(QStringLiteral("OBS")).setAsString(notas);
        q->ExecSQL();
    });
}

} // namespace

// QtTest runs the private slots in declaration order, between initTestCase and cleanupTestCase, so
// moving a slot changes the list and database the next one meets. The methods under plain private
// are helpers and are not run as tests.
class TestBusquedaVentana : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void menuDeLosBotones();
    void manifiestosPorNotasYDialogoConservado();
    void vistaRapidaSigueALaBusqueda();
    void busquedaFallida();
    void filtrarUsuarioRecordado();
    void declaracionesDeValorCanceladas();

private:
    QList<int> manifiestos();
    void buscaManifiestosPorNotas(const QString& notas);
    void seleccionaManifiesto(int nro);

    // Members are destroyed in reverse order, so the modules' starter goes first, then the folder,
    // and the message script last.
    std::unique_ptr<qbx::MessageScript> m_cajas;
    std::unique_ptr<qbxtest::CatalogFixture> m_carpeta;
    std::unique_ptr<qbx::TArranque> m_arranque;
    // Not owned here: the pointer comes from m_arranque. It stays null if setup stops early, which
    // is why cleanup tests it.
    TfrmMain* m_ventana = nullptr;
};

void TestBusquedaVentana::initTestCase() {
    m_cajas = std::make_unique<qbx::MessageScript>();
    m_carpeta = std::make_unique<qbxtest::CatalogFixture>();
    m_arranque = std::make_unique<qbx::TArranque>(qbx::app::ModulosDelPrograma());
    m_arranque->PasoEsperaMs = 0;
    m_arranque->Crea();
    QVERIFY(dmGlobales && dmPluvexDat && dmPluvexMan && dmReferencias);
    dmGlobales->setSesionServicio(nullptr);
    dmGlobales->DispTodosDocs = true;
    // The program's window; its first load makes the document database.
    m_ventana = qobject_cast<TfrmMain*>(m_arranque->Objeto(QStringLiteral("frmMain")));
    QVERIFY(m_ventana);
    // The spy has to exist before show(), or a load signal sent early would be missed and the wait
    // below would time out.
    QSignalSpy terminada(m_ventana, &TfrmMain::cargaTerminada);
    // Without user ids the first show opens the options, then the about box; the clerk closes them.
    const auto opciones = qbxtest::alAbrirse<TfrmOpciones>([](TfrmOpciones*) {});
    const auto acerca = qbxtest::alAbrirse<TfrmAbout>([](TfrmAbout*) {});
    m_ventana->show();
    QTRY_COMPARE_WITH_TIMEOUT(terminada.count(), 1, 30000);
    // The inserts below need the database that the first load makes.
    QVERIFY(dmPluvexDat->IsDBConnected());
    // The notes are chosen to overlap: CARGA matches 901 and 902, REFRIGERADA only 901, and VACIO
    // only 903.
    manifiesto(901, QStringLiteral("CARGA REFRIGERADA"));
    manifiesto(902, QStringLiteral("CARGA SECA"));
    manifiesto(903, QStringLiteral("VACIO"));
}

void TestBusquedaVentana::cleanupTestCase() {
    // As the program ends: the window's background work, the lists' counts too, is over before
    // the data modules go.
    if (m_ventana)
        m_ventana->EsperaTareas();
    if (m_arranque)
        m_arranque->Destruye();
}

QList<int> TestBusquedaVentana::manifiestos() {
    auto* m = static_cast<TModeloLista*>(m_ventana->Listas()->Modelo(TipoLista::Manifiestos));
    QList<int> r;
    for (const auto* f : m->Filas())
        r << f->NroId();
    // Sorted, so the comparisons depend on which rows are listed and not on the order the list
    // shows them in.
    std::sort(r.begin(), r.end());
    return r;
}

// Both "Buscar" buttons open the menu whose item is the local search.
void TestBusquedaVentana::menuDeLosBotones() {
    QVERIFY(qbxtest::control<QMenu>(*m_ventana, QStringLiteral("popConsDUXEL")));
    QCOMPARE(qbxtest::control<QAction>(*m_ventana, QStringLiteral("BuscarLocalmente1"))->text(),
             QStringLiteral("Localmente"));
    for (const char* nombre : {"btnBusDec", "btnBusMan"}) {
        QToolButton* boton = qbxtest::boton(*m_ventana, QString::fromLatin1(nombre));
        QVERIFY(boton);
        boton->click();
        QTRY_VERIFY(qbxtest::control<QMenu>(*m_ventana, QStringLiteral("popConsDUXEL"))->isVisible());
        // Closed before the next turn, otherwise the second button's check could pass on the menu
        // the first one left open.
        qbxtest::control<QMenu>(*m_ventana, QStringLiteral("popConsDUXEL"))->close();
    }
}

void TestBusquedaVentana::manifiestosPorNotasYDialogoConservado() {
    // The page in front decides which search dialog opens, so each test selects its page first.
    m_ventana->AppPagerItems1Click();
    QCOMPARE(qbxtest::control<QStackedWidget>(*m_ventana, QStringLiteral("MainToolBarPager"))->currentWidget(),
             qbxtest::control<QWidget>(*m_ventana, QStringLiteral("tbpManifiestos")));
    {
        // The handler is armed before the action is triggered, because the dialog opens during the
        // trigger and has to be filled in and accepted from within.
        auto reloj = qbxtest::alAbrirse<TfrmBuscaManifiesto>([](TfrmBuscaManifiesto* d) {
            // The creation dates reach back RangoDias + 30 days.
            QCOMPARE(d->dpFAInicio->date(), QDate::currentDate().addDays(-(dmGlobales->RangoDias() + 30)));
            d->edNotas->setText(QStringLiteral("CARGA"));
            d->btnAceptar->click();
        });
        qbxtest::control<QAction>(*m_ventana, QStringLiteral("BuscarLocalmente1"))->trigger();
    }
    QCOMPARE(manifiestos(), QList<int>({901, 902}));
    QVERIFY(m_cajas->shown().isEmpty());
    // The dialog is still a child of the window after closing. Its address is kept so the second
    // search can prove that the same object comes back.
    TfrmBuscaManifiesto* primero = m_ventana->findChild<TfrmBuscaManifiesto*>();
    QVERIFY(primero);

    // The same dialog, with the notes typed before; cancelled, nothing changes.
    {
        auto reloj = qbxtest::alAbrirse<TfrmBuscaManifiesto>([primero](TfrmBuscaManifiesto* d) {
            QCOMPARE(d, primero);
            QCOMPARE(d->edNotas->text(), QStringLiteral("CARGA"));
            // A different text is typed before cancelling on purpose: if the search ran anyway,
            // the list would hold 903 instead of 901 and 902.
            d->edNotas->setText(QStringLiteral("VACIO"));
            d->BitBtn1->click();
        });
        m_ventana->BuscarLocalmente1Click();
    }
    QCOMPARE(manifiestos(), QList<int>({901, 902}));
}

void TestBusquedaVentana::buscaManifiestosPorNotas(const QString& notas) {
    auto reloj = qbxtest::alAbrirse<TfrmBuscaManifiesto>([notas](TfrmBuscaManifiesto* d) {
        // The dialog keeps its earlier text, so the notes are overwritten on each search.
        d->edNotas->setText(notas);
        d->btnAceptar->click();
    });
    m_ventana->BuscarLocalmente1Click();
}

void TestBusquedaVentana::seleccionaManifiesto(int nro) {
    auto* m = static_cast<TModeloLista*>(m_ventana->Listas()->Modelo(TipoLista::Manifiestos));
    // Makes the whole row current, replacing any earlier selection. If no row has the number
    // nothing is selected and no error is raised; the caller notices when the quick view stays
    // empty.
    for (auto* f : m->Filas()) {
        if (f->NroId() == nro)
            qbxtest::control<QTreeView>(*m_ventana, QStringLiteral("lvManifiestos"))
                ->selectionModel()
                ->setCurrentIndex(m->IndiceFila(f), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

// The quick view follows the rows a search leaves, as after a refresh: a document still listed stays
// shown and selected, one no longer listed is let go.
void TestBusquedaVentana::vistaRapidaSigueALaBusqueda() {
    m_ventana->AppPagerItems1Click();
    const QAbstractItemModel* vista = m_ventana->ArbolVistaRapida();
    // Relies on 901 being listed, as the previous test leaves it.
    seleccionaManifiesto(901);
    QTRY_VERIFY(vista->rowCount() > 0);

    buscaManifiestosPorNotas(QStringLiteral("REFRIGERADA"));
    QCOMPARE(manifiestos(), QList<int>({901}));
    QVERIFY(vista->rowCount() > 0);
    QVERIFY(m_ventana->Listas()->ManifiestoSeleccionado());
    QCOMPARE(m_ventana->Listas()->ManifiestoSeleccionado()->NroId, 901);

    // This search drops 901, the selected row, so the quick view must empty even though the list
    // has a new row.
    buscaManifiestosPorNotas(QStringLiteral("VACIO"));
    QCOMPARE(manifiestos(), QList<int>({903}));
    QCOMPARE(vista->rowCount(), 0);
    // Selecting a row again shows it anew.
    seleccionaManifiesto(903);
    QTRY_VERIFY(vista->rowCount() > 0);

    // 903 disappears in turn, and neither of the two new rows is picked in its place. The 901 and
    // 902 left here are what busquedaFallida expects to find unchanged.
    buscaManifiestosPorNotas(QStringLiteral("CARGA"));
    QCOMPARE(manifiestos(), QList<int>({901, 902}));
    QCOMPARE(vista->rowCount(), 0);
    QVERIFY(m_cajas->shown().isEmpty());
}

void TestBusquedaVentana::busquedaFallida() {
    m_ventana->AppPagerItems1Click();
    // The table stays dropped for the rest of the run; the tests after this one search
    // declarations only.
    dmPluvexDat->EnTransaccion([] { dmPluvexDat->CreateQuery(QStringLiteral("DROP TABLE DATMANM"))->ExecSQL(); });
    // Emptied first so that the count of one box below belongs to this search alone.
    m_cajas->clear();
    {
        auto reloj = qbxtest::alAbrirse<TfrmBuscaManifiesto>([](TfrmBuscaManifiesto* d) {
            // The notes of the last search are still in the dialog; clearing them leaves the
            // request number as the criterion entered here.
            d->edNotas->clear();
            d->rbNrosolicitud->setChecked(true);
            d->edNroSolicitud->setText(QStringLiteral("SOL-1"));
            d->btnAceptar->click();
        });
        m_ventana->BuscarLocalmente1Click();
    }
    const QList<qbx::MensajeMostrado> cajas = m_cajas->shown();
    QCOMPARE(cajas.size(), 1);
    QCOMPARE(cajas[0].titulo, QStringLiteral("ERROR"));
    QCOMPARE(cajas[0].icono, QMessageBox::Critical);
    QVERIFY2(cajas[0].texto.contains(QStringLiteral("DATMANM")), qPrintable(cajas[0].texto));
    QCOMPARE(manifiestos(), QList<int>({901, 902}));
    // The refused query must not leave a transaction open.
    QVERIFY(!dmPluvexDat->InTransaction());
    // The next test expects no boxes at all, so the expected error is removed.
    m_cajas->clear();
}

// "Filtrar usuario local" shows as it was left and is kept only when the search is accepted.
void TestBusquedaVentana::filtrarUsuarioRecordado() {
    m_ventana->AppPagerItems0Click();
    qbxtest::control<QTabWidget>(*m_ventana, QStringLiteral("PagerDeclaraciones"))
        ->setCurrentWidget(qbxtest::control<QWidget>(*m_ventana, QStringLiteral("PageDatDec")));
    // Runs one search: checks that the box opens as the window remembers it, sets it to marcar,
    // then accepts or cancels. The remembered value is read before the dialog opens, for
    // comparison inside it.
    const auto busca = [this](bool marcar, bool aceptar) {
        const bool previo = m_ventana->BusquedaFiltarUsr();
        auto reloj = qbxtest::alAbrirse<TfrmBuscaDeclaracion>([marcar, aceptar, previo](TfrmBuscaDeclaracion* d) {
            QVERIFY(!d->dpFRInicio->Checked() && !d->dpFRFin->Checked());
            QCOMPARE(d->chkMisOperaciones->isChecked(), previo);
            d->chkMisOperaciones->setChecked(marcar);
            if (aceptar)
                d->btnAceptar->click();
            else
                d->btnCancelar->click();
        });
        m_ventana->BuscarLocalmente1Click();
    };
    busca(true, true);
    QVERIFY(m_ventana->BusquedaFiltarUsr());
    // Unticked but cancelled, so the window still remembers true. The next call then expects the
    // box ticked again, although this dialog was closed with it unticked.
    busca(false, false);
    QVERIFY(m_ventana->BusquedaFiltarUsr());
    busca(false, true);
    QVERIFY(!m_ventana->BusquedaFiltarUsr());
    QVERIFY(m_ventana->findChild<TfrmBuscaDeclaracion*>());
    QVERIFY(m_ventana->Listas()->FLastSQLDec());
    QVERIFY(m_cajas->shown().isEmpty());
}

void TestBusquedaVentana::declaracionesDeValorCanceladas() {
    m_ventana->AppPagerItems0Click();
    qbxtest::control<QTabWidget>(*m_ventana, QStringLiteral("PagerDeclaraciones"))
        ->setCurrentWidget(qbxtest::control<QWidget>(*m_ventana, QStringLiteral("PageDecVal")));
    const auto antes = m_ventana->Listas()->FLastSQLDecVal();
    // Proves the dialog really opened; without it, a search that did nothing would pass the
    // comparison at the end.
    bool visto = false;
    {
        auto reloj = qbxtest::alAbrirse<TfrmBuscaDecValor>([&visto](TfrmBuscaDecValor* d) {
            visto = true;
            QCOMPARE(d->dpFAInicio->date(), QDate::currentDate().addDays(-7));
            d->btnCancelar->click();
        });
        m_ventana->BuscarLocalmente1Click();
    }
    QVERIFY(visto);
    // Compares only whether a last query is held, before and after, not its contents.
    QCOMPARE(bool(m_ventana->Listas()->FLastSQLDecVal()), bool(antes));
}

int main(int argc, char** argv) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt requires this attribute to be set before the application object is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Created after the application and so destroyed before it, which lets its members go while
    // the application still exists.
    TestBusquedaVentana prueba;
    return QTest::qExec(&prueba, argc, argv);
}
#include "test_busquedaventana.moc"
