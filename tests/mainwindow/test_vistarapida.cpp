// The main window's quick view on real embedded databases: a selected row shown as a tree and its
// fields, read once unless forced, a collapsed panel catching up, node selection, full expansion
// and the tree search; the field edit on a transit placed in the view (on only for status 0); the
// notes of each list from their memos and caption panels.

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "controles_prueba.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_Globales_VistaRapida.h"
#include "dm_PluvexDat.h"
#include "dm_Referencias.h"
#include "frm_EzInput.h"
#include "frm_Main.h"
#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"
#include "qbx_datetime.h"
#include "qbx_listas.h"
#include "qbx_mensajes.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <memory>

using namespace qbx::vistarapida;
using qbxtest::alAbrirse;

namespace {

const QString kCero = QStringLiteral("0");

// A transit store of the test's own: the transit it was given, and how often it was asked.
class LectorTransitos : public qbx::ventana::ILectorTransitos {
public:
    // Handed back by value, so the window works on its own copy and its edits leave this one as
    // the test set it.
    std::optional<TDatDtiDB> transito;
    // Set back to zero in init(), so a test reads the count of its own loads alone.
    int lecturas = 0;
    // Ignores the key and the flag it is asked with; whatever transit the test placed is the
    // answer, and an empty optional stands for no transit.
    std::optional<TDatDtiDB> LeeTransitoDB(int, int, bool) override {
        ++lecturas;
        return transito;
    }
};

// Checks for an empty tree first, because front() on an empty list of roots is undefined. An empty
// tree gives a null string, which matches none of the captions the tests expect.
QString textoRaiz(const TfrmMain& v) {
    const TArbolVistaRapida* a = v.ArbolVistaRapida();
    return a->Vacio() ? QString() : a->Raices().front()->Texto;
}

// The row of the field list with that caption; -1 when none.
int filaCampo(const TListaCampos& l, const QString& campo) {
    // Captions are compared whole and case-sensitively, and the first match wins. Callers verify
    // the result is not negative before they use it as a row.
    for (qsizetype i = 0; i < l.Cantidad(); ++i)
        if (l.Fila(i).Campo == campo)
            return int(i);
    return -1;
}

// Sends one double-click event straight to the widget, without the presses and releases of a real
// one. sendEvent delivers it before returning, so whatever the handler does directly is done when
// this call ends. For a scrolling editor pass its viewport, since that is the widget that receives
// the mouse.
void dobleClick(QWidget* w) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

// QtTest runs each private slot as a test, except the four set-up and clean-up slots and those
// ending in _data, which supply the rows for the test of the same name. init() and cleanup()
// surround every row, not just every test, so no window state passes from one row to the next.
class TestVentanaVistaRapida : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void seleccionMuestraLaDeclaracion();
    void soloForzadaLeeOtraVez();
    void declaracionLarga_data();
    void declaracionLarga();
    void panelColapsadoSePonealDia();
    void panelAbiertoSinSeleccion();
    void filaDeseleccionadaYVueltaASeleccionar();
    void nodoLlenaOVaciaLaLista();
    void expandirTodo();
    void buscarEnElArbol();
    void edicionSoloEnTransitoPendiente_data();
    void edicionSoloEnTransitoPendiente();
    void edicionDeTransito_data();
    void edicionDeTransito();
    void notas_data();
    void notas();
    void notasSinManifiestoSeleccionado();

private:
    // Stores a declaration with that item description and lists it; its row.
    TItemListaDec* agregaDeclaracion(const QString& descripcion, int items = 2);
    // Makes that row of the list both current and selected, as a user's click would; rows count
    // from 0 inside the first group.
    void selecciona(QTreeView* vista, int fila);
    void paginaDuca();
    void colocaTransito(int estatus);

    // Records the message boxes shown. It lives for the whole run and is cleared in init(), so a
    // test that expects an empty record sees just its own boxes.
    std::unique_ptr<qbx::MessageScript> m_cajas;
    std::unique_ptr<qbxtest::PluvexDecFixture> m_dec;
    std::unique_ptr<qbxtest::PluvexManFixture> m_man;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    // Holds raw pointers to the modules and to the transit store below, so it has to go before
    // them. cleanup() destroys it explicitly; left to the destructor, the members declared after
    // it would be destroyed first.
    std::unique_ptr<TfrmMain> m_v;
    LectorTransitos m_transitos;
    // A member and not a local of colocaTransito(), because the window is given its address and
    // the tests go on using the window after that function returns.
    TItemListaDti m_filaTransito;
};

void TestVentanaVistaRapida::initTestCase() {
    // Comes before any fixture is created, so that whatever they look up in the machine folder is
    // already the private one.
    qbxtest::usaCarpetaMaquinaPrivada();
    m_cajas = std::make_unique<qbx::MessageScript>();
    m_dec = std::make_unique<qbxtest::PluvexDecFixture>();
    // A failed check here ends the set-up, and QtTest then runs none of the tests, so they need
    // not check again that the databases opened.
    QCOMPARE(m_dec->error, QString());
    m_man = std::make_unique<qbxtest::PluvexManFixture>();
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_refs = m_catalogo->open(catalogo);
    QCOMPARE(m_refs->ErrorCreacion(), QString());
    // The program has no transit store: the edits of this test land in a table of its own. The
    // address column is shorter than the field allows, so the store can refuse a value.
    m_dec->ejecuta(QStringLiteral("CREATE TABLE DATDTI (ANIOID INTEGER, NROID INTEGER, IDENTIFICADORDTI VARCHAR(17), "
                                  "DIRECCIONEXP VARCHAR(10), FECHADUPAR TIMESTAMP, PLAZOTRANSITO INTEGER, "
                                  "PESOTRANSPORTEKG NUMERIC(15, 3))"));
    // The key 2026/5 and the values repeat those of colocaTransito(), so an edit in the view finds
    // a row to update. FECHADUPAR is left out and stays NULL, which is the case the restore step
    // in edicionDeTransito() has to handle.
    m_dec->ejecuta(QStringLiteral("INSERT INTO DATDTI (ANIOID, NROID, IDENTIFICADORDTI, DIRECCIONEXP, PLAZOTRANSITO, "
                                  "PESOTRANSPORTEKG) VALUES (2026, 5, 'DTI-1', 'CALLE 1', 3, 1.5)"));
}

// The window goes first, then the modules it points to. After a normal run cleanup() has already
// emptied m_v, and resetting it again does nothing.
void TestVentanaVistaRapida::cleanupTestCase() {
    m_v.reset();
    m_dec.reset();
    m_man.reset();
    m_refs.reset();
}

void TestVentanaVistaRapida::init() {
    m_cajas->clear();
    // The globals are shared by all tests and expandirTodo() switches this on; were that test to
    // stop halfway, the next window would otherwise start with the tree fully expanded.
    qbxtest::globalesDePrueba().FullExpandDoc = false;
    m_v = std::make_unique<TfrmMain>(TEntornoVentana{&qbxtest::globalesDePrueba(), {}, nullptr});
    // The globals outlive each window, so they must be pointed at the new one; the previous window
    // was destroyed in cleanup().
    qbxtest::globalesDePrueba().setVentanaPrincipal(m_v.get());
    m_v->EstableceModulos({m_dec->dat.get(), m_dec->dec.get(), m_man->man.get(), m_refs.get()});
    m_v->EstableceLectorTransitos(&m_transitos);
    m_transitos.lecturas = 0;
    // A collapsed panel ignores selections, so the tests start with it open; those about the
    // collapsed state close it themselves.
    m_v->ColapsaVistaRapida(false);
}

void TestVentanaVistaRapida::cleanup() {
    m_v.reset();
}

// Saves first and lists second, so the list row carries the key the store gave it. Returns null
// when the save fails, which callers verify. The list takes ownership of the row and the caller
// gets a borrowed pointer, good while the list keeps that row. Needs at least one item, since the
// description goes into the first.
TItemListaDec* TestVentanaVistaRapida::agregaDeclaracion(const QString& descripcion, int items) {
    TDatDec d = qbxtest::datDecCompleta(items, 1, 1, 1);
    // This code becomes the caption of the tree's root, which is why the tests compare the root
    // with IM4.
    d.Caratula->regimen = QStringLiteral("IM4");
    d.Items[0].descripcion = descripcion;
    const std::optional<TItemListaDec> fila = m_dec->dec->GuardaDeclaracion(d, kCero, 0, 0);
    if (!fila)
        return nullptr;
    return m_v->Listas()->AgregaItemDeclaracion(std::make_unique<TItemListaDec>(*fila), d, false, false);
}

void TestVentanaVistaRapida::selecciona(QTreeView* vista, int fila) {
    QAbstractItemModel* modelo = vista->model();
    // The lists group their rows: the row is under the first group when there is one.
    QModelIndex i = modelo->index(0, 0);
    // With a group on top, row 1 means the second child of that first group; without groups it is
    // the second top-level row. Rows of later groups cannot be reached this way.
    if (modelo->rowCount(i) > 0)
        i = modelo->index(fila, 0, i);
    else
        i = modelo->index(fila, 0);
    // ClearAndSelect with Rows replaces any earlier selection by the entire row, so the list has
    // exactly one selected row afterwards.
    vista->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Opens the declarations section and then its DUCA tab. Every window is new, so a test that works
// with this list calls it before selecting.
void TestVentanaVistaRapida::paginaDuca() {
    m_v->AppPagerItems0Click();
    qbxtest::control<QTabWidget>(*m_v, QStringLiteral("PagerDeclaraciones"))
        ->setCurrentWidget(qbxtest::control<QWidget>(*m_v, QStringLiteral("PageDatDec")));
}

void TestVentanaVistaRapida::colocaTransito(int estatus) {
    TDatDtiDB t;
    t.AnioId = 2026;
    t.NroId = 5;
    t.identificadorDTI = QStringLiteral("DTI-1");
    t.direccionExp = QStringLiteral("CALLE 1");
    t.plazoTransito = 3;
    t.pesoTransporteKg = 1.5;
    TItemDtiDB& it = t.Items.emplace_back();
    it.nroItem = 1;
    it.partidaAraSAC = QStringLiteral("0101");
    it.descripcion = QStringLiteral("CABALLOS");
    m_transitos.transito = t;
    m_filaTransito = {};
    // The list row carries the same key as the transit and as the row in DATDTI; with a different
    // key an edit would not reach the stored row that edicionDeTransito() reads back.
    m_filaTransito.AnioId = 2026;
    m_filaTransito.NroId = 5;
    // The one value that differs between the editable and the locked case: 0 turns the field edit
    // on, 1 leaves it off.
    m_filaTransito.Estatus = estatus;
    qbxtest::control<QStackedWidget>(*m_v, QStringLiteral("subPageControl"))
        ->setCurrentWidget(qbxtest::control<QWidget>(*m_v, QStringLiteral("tabSubTra")));
    // Forced, so the store is read whatever the view shows at that moment and even when the panel
    // is collapsed.
    m_v->CargaVistaRapidaDti(&m_filaTransito, true);
}

void TestVentanaVistaRapida::seleccionMuestraLaDeclaracion() {
    paginaDuca();
    TItemListaDec* fila = agregaDeclaracion(QStringLiteral("PRIMERA"));
    QVERIFY(fila);
    selecciona(qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDeclaraciones")), 0);
    QCOMPARE(textoRaiz(*m_v), QStringLiteral("IM4"));
    // The root is selected and its fields fill the list.
    QCOMPARE(m_v->ArbolVistaRapida()->Nodo(
                 qbxtest::control<QTreeView>(*m_v, QStringLiteral("tvVistaRapida"))->currentIndex()),
             m_v->ArbolVistaRapida()->Raices().front().get());
    QVERIFY(m_v->CamposVistaRapida()->Cantidad() > 0);
    QVERIFY(!m_v->EdicionCamposActiva());
    QVERIFY(m_cajas->shown().isEmpty());
}

void TestVentanaVistaRapida::soloForzadaLeeOtraVez() {
    paginaDuca();
    TItemListaDec* fila = agregaDeclaracion(QStringLiteral("ANTES"));
    QVERIFY(fila);
    // Not forced, but the view of a new window shows nothing yet, so this first call does read the
    // store.
    m_v->CargaVistaRapidaDec(fila, false);
    // Looks the ITEMS node up again at each call, so no node pointer is carried over a reload that
    // may rebuild the tree. Without that node it returns an empty string, which fails the checks
    // that follow.
    const auto item1 = [this] {
        const TNodoVistaRapida* items = nullptr;
        for (const auto& h : m_v->ArbolVistaRapida()->Raices().front()->Hijos)
            if (h->Texto == QLatin1String("ITEMS"))
                items = h.get();
        return items ? items->Hijos.front()->Texto : QString();
    };
    // An item's caption ends in its description, so the text after the dash tells which reading of
    // the store the tree was built from.
    QVERIFY(item1().endsWith(QStringLiteral(" - ANTES")));

    // The stored row changes behind the view: a mere selection keeps what is shown, a forced load
    // reads the store again.
    m_dec->ejecuta(QStringLiteral("UPDATE DATDECL SET DESCRIPCION = 'DESPUES' WHERE ANIOID = %1 AND NROID = %2")
                       .arg(fila->AnioId)
                       .arg(fila->NroId));
    const TDatDec* antes = &*m_v->DatDecMostrada();
    m_v->CargaVistaRapidaDec(fila, false);
    QVERIFY(item1().endsWith(QStringLiteral(" - ANTES")));
    QCOMPARE(&*m_v->DatDecMostrada(), antes);
    m_v->CargaVistaRapidaDec(fila, true);
    QVERIFY(item1().endsWith(QStringLiteral(" - DESPUES")));
}

// The tree lists a declaration's first 50 items and a "..." node when it has more; the view reads
// no more items than that tells it.
void TestVentanaVistaRapida::declaracionLarga_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("nodos");
    QTest::addColumn<bool>("mas");
    // The rows sit on both sides of the limit: 50 items fill it exactly and need no dots, 51 is
    // the first count that does, and 300 shows that a much longer declaration adds no further
    // nodes.
    QTest::newRow("50 ítems: todos") << 50 << 50 << false;
    QTest::newRow("51 ítems: 50 y los puntos") << 51 << 50 << true;
    QTest::newRow("300 ítems: 50 y los puntos") << 300 << 50 << true;
}

void TestVentanaVistaRapida::declaracionLarga() {
    QFETCH(int, items);
    QFETCH(int, nodos);
    QFETCH(bool, mas);
    paginaDuca();
    QVERIFY(agregaDeclaracion(QStringLiteral("LARGA"), items));
    selecciona(qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDeclaraciones")), 0);
    const TNodoVistaRapida* nodoItems = nullptr;
    for (const auto& h : m_v->ArbolVistaRapida()->Raices().front()->Hijos)
        if (h->Texto == QLatin1String("ITEMS"))
            nodoItems = h.get();
    QVERIFY(nodoItems);
    int conItem = 0;
    int puntos = 0;
    for (const auto& h : nodoItems->Hijos) {
        // Item nodes are recognised by the data they carry and the dots by their node type, so the
        // two counts do not depend on captions.
        conItem += std::holds_alternative<TItemDec*>(h->Dato) ? 1 : 0;
        puntos += h->Tipo == qbx::vistarapida::kNodoMas ? 1 : 0;
    }
    QCOMPARE(conItem, nodos);
    QCOMPARE(puntos, mas ? 1 : 0);
    // One item past the limit is enough to know that there are more: of 300 stored items the view
    // may hold 51 at most.
    QVERIFY(m_v->DatDecMostrada()->Items.size() <= qbx::vistarapida::kMaxItemsArbol + 1);
    // The last item listed is whole.
    const TItemDec& ultimo = m_v->DatDecMostrada()->Items[nodos - 1];
    QCOMPARE(ultimo.nroItem, nodos);
    QCOMPARE(ultimo.Documentos.size(), 1);
    QVERIFY(m_cajas->shown().isEmpty());
}

void TestVentanaVistaRapida::panelColapsadoSePonealDia() {
    paginaDuca();
    QVERIFY(agregaDeclaracion(QStringLiteral("UNO")));
    QVERIFY(agregaDeclaracion(QStringLiteral("DOS")));
    selecciona(qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDeclaraciones")), 0);
    // The number is taken from the list's own selection, so the test does not assume which of the
    // two declarations the list puts first.
    const TItemListaDec* primera = m_v->Listas()->DeclaracionSeleccionada();
    QVERIFY(primera);
    const int nroPrimera = primera->NroId;
    QCOMPARE(m_v->DatDecMostrada()->NroId, nroPrimera);

    // Collapsed, the view ignores the selection; expanded again, it shows the row selected now.
    qbxtest::control<QToolButton>(*m_v, QStringLiteral("btnVistaRapida"))->click();
    QVERIFY(m_v->VistaRapidaColapsada());
    selecciona(qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDeclaraciones")), 1);
    const int nroSegunda = m_v->Listas()->DeclaracionSeleccionada()->NroId;
    // Makes sure the selection really moved; with the same number on both sides the checks below
    // would prove nothing.
    QVERIFY(nroSegunda != nroPrimera);
    QCOMPARE(m_v->DatDecMostrada()->NroId, nroPrimera);
    // The selection is not touched again, so the second declaration can only appear because
    // opening the panel loads the current row.
    qbxtest::control<QToolButton>(*m_v, QStringLiteral("btnVistaRapida"))->click();
    QVERIFY(!m_v->VistaRapidaColapsada());
    QCOMPARE(m_v->DatDecMostrada()->NroId, nroSegunda);
    QCOMPARE(textoRaiz(*m_v), QStringLiteral("IM4"));
}

void TestVentanaVistaRapida::panelAbiertoSinSeleccion() {
    // Nothing selected when the panel opens: the view is cleared and the row commands go off.
    paginaDuca();
    QVERIFY(agregaDeclaracion(QStringLiteral("UNO")));
    selecciona(qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDeclaraciones")), 0);
    QVERIFY(!m_v->ArbolVistaRapida()->Vacio());
    QVERIFY(qbxtest::boton(*m_v, QStringLiteral("btnModDec"))->isEnabled());
    // Collapsed before the selection is cleared, so the tree keeps the old document and it is the
    // opening of the panel that has to empty it.
    m_v->ColapsaVistaRapida(true);
    qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDeclaraciones"))->selectionModel()->clearSelection();
    // Enabled by hand, so that finding it disabled at the end can only come from opening the panel
    // and not from the selection cleared before.
    qbxtest::boton(*m_v, QStringLiteral("btnModDec"))->setEnabled(true);
    m_v->ColapsaVistaRapida(false);
    QVERIFY(m_v->ArbolVistaRapida()->Vacio());
    QCOMPARE(m_v->CamposVistaRapida()->Cantidad(), 0);
    QVERIFY(!qbxtest::boton(*m_v, QStringLiteral("btnModDec"))->isEnabled());
}

void TestVentanaVistaRapida::filaDeseleccionadaYVueltaASeleccionar() {
    // Leaving the list without a selection clears the view; the same row selected again shows up.
    paginaDuca();
    QVERIFY(agregaDeclaracion(QStringLiteral("UNO")));
    selecciona(qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDeclaraciones")), 0);
    QVERIFY(!m_v->ArbolVistaRapida()->Vacio());
    qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDeclaraciones"))->selectionModel()->clearSelection();
    QVERIFY(m_v->ArbolVistaRapida()->Vacio());
    // Selecting a row already on display does not read it again, so this checks that clearing the
    // view also forgets which row it held; otherwise the tree would stay empty.
    selecciona(qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDeclaraciones")), 0);
    QCOMPARE(textoRaiz(*m_v), QStringLiteral("IM4"));
}

void TestVentanaVistaRapida::nodoLlenaOVaciaLaLista() {
    paginaDuca();
    QVERIFY(agregaDeclaracion(QStringLiteral("UNO")));
    selecciona(qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDeclaraciones")), 0);
    TArbolVistaRapida* a = m_v->ArbolVistaRapida();
    const TNodoVistaRapida& raiz = *a->Raices().front();
    const TNodoVistaRapida* items = nullptr;
    for (const auto& h : raiz.Hijos)
        if (h->Texto == QLatin1String("ITEMS"))
            items = h.get();
    QVERIFY(items);
    // Making a node current is what fills the field list. An item node brings its own fields, the
    // first being its number.
    qbxtest::control<QTreeView>(*m_v, QStringLiteral("tvVistaRapida"))
        ->setCurrentIndex(a->Indice(items->Hijos.front().get()));
    QCOMPARE(m_v->CamposVistaRapida()->Fila(0).Campo, QStringLiteral("Número de item"));
    // ITEMS merely groups its children and has no fields, so the list must lose those of the item
    // shown just before.
    qbxtest::control<QTreeView>(*m_v, QStringLiteral("tvVistaRapida"))->setCurrentIndex(a->Indice(items));
    QCOMPARE(m_v->CamposVistaRapida()->Cantidad(), 0);
}

void TestVentanaVistaRapida::expandirTodo() {
    paginaDuca();
    QVERIFY(agregaDeclaracion(QStringLiteral("UNO")));
    selecciona(qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDeclaraciones")), 0);
    TArbolVistaRapida* a = m_v->ArbolVistaRapida();
    const TNodoVistaRapida* items = BuscaNodoVistaRapida(*a, QStringLiteral("ITEMS"));
    QVERIFY(items);
    // A plain model index is good only while the tree keeps its nodes. It can be reused down to
    // the end because no document is loaded after this point.
    const QModelIndex item1 = a->Indice(items->Hijos.front().get());
    // The starting state: the ITEMS group is open and the items in it are closed. Unticking the
    // box at the end must bring back this same state, not collapse everything.
    QVERIFY(qbxtest::control<QTreeView>(*m_v, QStringLiteral("tvVistaRapida"))->isExpanded(a->Indice(items)));
    QVERIFY(!qbxtest::control<QTreeView>(*m_v, QStringLiteral("tvVistaRapida"))->isExpanded(item1));

    // One click has to reach three places: the shared globals, the window's own flag and the nodes
    // already on display.
    qbxtest::control<QCheckBox>(*m_v, QStringLiteral("chbExpandirFull"))->click();
    QVERIFY(qbxtest::globalesDePrueba().FullExpandDoc);
    QVERIFY(m_v->ExpandirFull());
    QVERIFY(qbxtest::control<QTreeView>(*m_v, QStringLiteral("tvVistaRapida"))->isExpanded(item1));
    qbxtest::control<QCheckBox>(*m_v, QStringLiteral("chbExpandirFull"))->click();
    QVERIFY(!qbxtest::globalesDePrueba().FullExpandDoc);
    QVERIFY(!qbxtest::control<QTreeView>(*m_v, QStringLiteral("tvVistaRapida"))->isExpanded(item1));
    QVERIFY(qbxtest::control<QTreeView>(*m_v, QStringLiteral("tvVistaRapida"))->isExpanded(a->Indice(items)));
}

void TestVentanaVistaRapida::buscarEnElArbol() {
    paginaDuca();
    QVERIFY(agregaDeclaracion(QStringLiteral("UNO")));
    selecciona(qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDeclaraciones")), 0);
    TArbolVistaRapida* a = m_v->ArbolVistaRapida();
    const QModelIndex raiz = a->index(0, 0);
    QCOMPARE(qbxtest::control<QLineEdit>(*m_v, QStringLiteral("edBuscar"))->placeholderText(),
             QStringLiteral("buscar"));
    // Typed in lower case and shown in capitals. With two letters the root stays current; the
    // third, which makes PAG, moves to PAGOS and opens that node.
    QTest::keyClicks(qbxtest::control<QLineEdit>(*m_v, QStringLiteral("edBuscar")), QStringLiteral("pa"));
    QCOMPARE(qbxtest::control<QLineEdit>(*m_v, QStringLiteral("edBuscar"))->text(), QStringLiteral("PA"));
    QCOMPARE(qbxtest::control<QTreeView>(*m_v, QStringLiteral("tvVistaRapida"))->currentIndex(), raiz);
    QTest::keyClicks(qbxtest::control<QLineEdit>(*m_v, QStringLiteral("edBuscar")), QStringLiteral("g"));
    const QModelIndex pagos = qbxtest::control<QTreeView>(*m_v, QStringLiteral("tvVistaRapida"))->currentIndex();
    QCOMPARE(pagos.data().toString(), QStringLiteral("PAGOS"));
    QVERIFY(qbxtest::control<QTreeView>(*m_v, QStringLiteral("tvVistaRapida"))->isExpanded(pagos));
    // A new document clears the box.
    m_v->CargaVistaRapidaDec(m_v->Listas()->DeclaracionSeleccionada(), true);
    QCOMPARE(qbxtest::control<QLineEdit>(*m_v, QStringLiteral("edBuscar"))->text(), QString());
}

void TestVentanaVistaRapida::edicionSoloEnTransitoPendiente_data() {
    QTest::addColumn<int>("estatus");
    QTest::addColumn<bool>("activa");
    QTest::newRow("unsubmitted") << 0 << true;
    QTest::newRow("submitted") << 1 << false;
}

void TestVentanaVistaRapida::edicionSoloEnTransitoPendiente() {
    QFETCH(int, estatus);
    QFETCH(bool, activa);
    // Forced, a transit loads even into a collapsed panel.
    m_v->ColapsaVistaRapida(true);
    colocaTransito(estatus);
    QCOMPARE(textoRaiz(*m_v), QStringLiteral("DTII"));
    // Exactly one read: the forced load asks the store once, not once more to fill the field list.
    QCOMPARE(m_transitos.lecturas, 1);
    QCOMPARE(m_v->EdicionCamposActiva(), activa);
    const int fila = filaCampo(*m_v->CamposVistaRapida(), QStringLiteral("Plazo Transito"));
    // The field is listed for both statuses, so a dialog that does not open is due to the status
    // and not to a missing row.
    QVERIFY(fila >= 0);
    bool abierto = false;
    const auto vigia = alAbrirse<TfrmEzInputBase>([&](TfrmEzInputBase*) { abierto = true; });
    const QModelIndex i = m_v->CamposVistaRapida()->index(fila, 0);
    qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvVistaRapida"))->setCurrentIndex(i);
    // The signal is emitted with the index itself, so the test does not depend on where the row is
    // drawn or whether it is scrolled into view.
    emit qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvVistaRapida"))->doubleClicked(i);
    QCOMPARE(abierto, activa);

    // A declaration shown afterwards turns the edit off.
    m_v->ColapsaVistaRapida(false);
    paginaDuca();
    QVERIFY(agregaDeclaracion(QStringLiteral("UNO")));
    selecciona(qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDeclaraciones")), 0);
    QCOMPARE(textoRaiz(*m_v), QStringLiteral("IM4"));
    QVERIFY(!m_v->EdicionCamposActiva());
}

void TestVentanaVistaRapida::edicionDeTransito_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("dialogo");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("guardado"); // empty: the store refuses it
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("one-line text") << QStringLiteral("Identificador DTI") << QStringLiteral("TfrmEzInputStr")
                                   << QStringLiteral("IDENTIFICADORDTI") << QStringLiteral("DTI-2")
                                   << QStringLiteral("DTI-2");
    QTest::newRow("multi-line text") << QStringLiteral("Dirección del Exportador") << QStringLiteral("TfrmEZInputMemo")
                                     << QStringLiteral("DIRECCIONEXP") << QStringLiteral("CALLE 2")
                                     << QStringLiteral("CALLE 2");
    // CALLE 2 has 7 characters and fits the column of 10; for this row the test types a text of
    // 29, which the database refuses, and the list must go on showing the old address.
    QTest::newRow("multi-line text the column refuses")
        << QStringLiteral("Dirección del Exportador") << QStringLiteral("TfrmEZInputMemo")
        << QStringLiteral("DIRECCIONEXP") << QString() << QStringLiteral("CALLE 1");
    // What is stored and what is shown differ here: 1234 goes to the table plain and appears in
    // the list with a thousands separator.
    QTest::newRow("integer") << QStringLiteral("Plazo Transito") << QStringLiteral("TfrmEzInputInt")
                             << QStringLiteral("PLAZOTRANSITO") << QStringLiteral("1234") << QStringLiteral("1,234");
    QTest::newRow("amount") << QStringLiteral("Peso Transporte") << QStringLiteral("TfrmEZInputDouble")
                            << QStringLiteral("PESOTRANSPORTEKG") << QStringLiteral("2.25") << QStringLiteral("2.25");
    // Typed and stored as year, month, day, but listed as day, month, year: 2026-03-04 shows as
    // 04/03/2026.
    QTest::newRow("date") << QStringLiteral("Fecha Aduana Partida") << QStringLiteral("TfrmEZInputDate")
                          << QStringLiteral("FECHADUPAR") << QStringLiteral("2026-03-04")
                          << QStringLiteral("04/03/2026");
}

void TestVentanaVistaRapida::edicionDeTransito() {
    QFETCH(QString, campo);
    QFETCH(QString, dialogo);
    QFETCH(QString, columna);
    QFETCH(QString, guardado);
    QFETCH(QString, mostrado);
    // Read before the edit for two uses: a refused value must leave it unchanged, and an accepted
    // one is replaced by it at the end.
    const QString antes =
        m_dec->consulta(QStringLiteral("SELECT %1 FROM DATDTI WHERE ANIOID = 2026 AND NROID = 5").arg(columna));
    colocaTransito(0);
    TListaCampos& lista = *m_v->CamposVistaRapida();
    const int fila = filaCampo(lista, campo);
    QVERIFY(fila >= 0);
    const QString tecleado = guardado.isEmpty() ? QStringLiteral("UNA DIRECCION DEMASIADO LARGA") : guardado;

    QString abierto;
    // Runs when the input dialog opens: it notes the dialog's class, enters the value through the
    // control of that type and accepts. The class name is compared later, so a field that opens
    // the wrong kind of dialog is caught even if the value gets stored.
    const auto vigia = alAbrirse<TfrmEzInputBase>([&](TfrmEzInputBase* d) {
        abierto = QString::fromLatin1(d->metaObject()->className());
        QCOMPARE(d->lblValueName->text(), campo);
        if (auto* s = qobject_cast<TfrmEzInputStr*>(d)) {
            // The box opens with the present value; cleared first, or the keys would be added to
            // the old text.
            s->edStr->clear();
            QTest::keyClicks(s->edStr, tecleado);
        } else if (auto* t = qobject_cast<TfrmEZInputMemo*>(d)) {
            t->memValue->setPlainText(tecleado);
        } else if (auto* i = qobject_cast<TfrmEzInputInt*>(d)) {
            i->edInteger->setValue(tecleado.toInt());
        } else if (auto* m = qobject_cast<TfrmEZInputDouble*>(d)) {
            m->edValue->setValue(tecleado.toDouble());
        } else if (auto* f = qobject_cast<TfrmEZInputDate*>(d)) {
            f->dpFecha->setDate(QDate::fromString(tecleado, Qt::ISODate));
        }
        d->btnAceptar->click();
    });
    const QModelIndex i = lista.index(fila, 0);
    qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvVistaRapida"))->setCurrentIndex(i);
    emit qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvVistaRapida"))->doubleClicked(i);
    // The name stays empty when no dialog opened, so this also catches a double click that did
    // nothing.
    QCOMPARE(abierto, dialogo);
    QCOMPARE(lista.Fila(fila).Contenido, mostrado);

    const QString ahora =
        m_dec->consulta(QStringLiteral("SELECT %1 FROM DATDTI WHERE ANIOID = 2026 AND NROID = 5").arg(columna));
    if (guardado.isEmpty()) {
        // A refusal must show in three ways: the stored value is untouched, the list keeps its old
        // text, and exactly one error box appears.
        QCOMPARE(ahora, antes);
        QCOMPARE(m_cajas->shown().size(), 1);
        QCOMPARE(m_cajas->shown().first().titulo, QStringLiteral("ERROR"));
    } else {
        QVERIFY2(ahora.startsWith(guardado) || ahora.toDouble() == guardado.toDouble(), qPrintable(ahora));
        QVERIFY(m_cajas->shown().isEmpty());
        // Restored for the next row.
        m_dec->ejecuta(
            QStringLiteral("UPDATE DATDTI SET %1 = %2").arg(columna, antes.isEmpty() ? "NULL" : "'" + antes + "'"));
    }
    // The tree keeps its captions.
    QCOMPARE(textoRaiz(*m_v), QStringLiteral("DTII"));
}

void TestVentanaVistaRapida::notas_data() {
    QTest::addColumn<int>("lista"); // 0 DUCA, 1 value declarations, 2 manifests
    QTest::addColumn<bool>("desdeElMemo");
    // Three lists by two places to double-click give six rows, named after the list and the place.
    for (int l = 0; l < 3; ++l) {
        const char* nombres[] = {"declaration", "value declaration", "manifest"};
        QTest::addRow("%s, memo", nombres[l]) << l << true;
        QTest::addRow("%s, caption panel", nombres[l]) << l << false;
    }
}

void TestVentanaVistaRapida::notas() {
    QFETCH(int, lista);
    QFETCH(bool, desdeElMemo);
    QPlainTextEdit* memo = nullptr;
    QLabel* panel = nullptr;
    QString consulta;
    // Reads the note from the selected list row when called, so the same check after the edit
    // serves all three lists.
    std::function<QString()> filaObs;
    if (lista == 0) {
        paginaDuca();
        TItemListaDec* fila = agregaDeclaracion(QStringLiteral("UNO"));
        QVERIFY(fila);
        // Set on the list row and not in the store, so the old text found in the memo below must
        // have come from the row.
        fila->Observaciones = QStringLiteral("NOTAS ANTERIORES");
        selecciona(qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDeclaraciones")), 0);
        memo = qbxtest::control<QPlainTextEdit>(*m_v, QStringLiteral("memoDec"));
        panel = qbxtest::control<QLabel>(*m_v, QStringLiteral("pnlNotasDec"));
        // The request id '0' is the one agregaDeclaracion() saves with; without the same value the
        // query would not find the declaration.
        consulta = QStringLiteral("SELECT OBSERVACIONES FROM DATDEC WHERE ANIOID = %1 AND NROID = %2 AND "
                                  "IDSOLICITUD = '0'")
                       .arg(fila->AnioId)
                       .arg(fila->NroId);
        filaObs = [this] { return m_v->Listas()->DeclaracionSeleccionada()->Observaciones; };
    } else if (lista == 1) {
        m_v->AppPagerItems0Click();
        qbxtest::control<QTabWidget>(*m_v, QStringLiteral("PagerDeclaraciones"))
            ->setCurrentWidget(qbxtest::control<QWidget>(*m_v, QStringLiteral("PageDecVal")));
        TDecVal dv;
        dv.rtnImportador = QStringLiteral("08019000123456");
        const auto decVal = m_dec->dec->GuardaDeclaracionValor(dv);
        QVERIFY(decVal);
        auto fila = std::make_unique<TItemListaDecVal>(*decVal);
        fila->Observaciones = QStringLiteral("NOTAS ANTERIORES");
        // The row is moved into the list here, leaving the local pointer empty; the key for the
        // query is therefore taken from decVal.
        m_v->Listas()->AgregaItemDeclaracionValor(std::move(fila), dv, false);
        selecciona(qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvDecValor")), 0);
        memo = qbxtest::control<QPlainTextEdit>(*m_v, QStringLiteral("memoDec"));
        panel = qbxtest::control<QLabel>(*m_v, QStringLiteral("pnlNotasDec"));
        consulta = QStringLiteral("SELECT OBSERVACIONES FROM DECVAL WHERE ANIOID = %1 AND NROID = %2")
                       .arg(decVal->AnioId)
                       .arg(decVal->NroId);
        filaObs = [this] { return m_v->Listas()->DecValSeleccionada()->Observaciones; };
    } else {
        m_v->AppPagerItems1Click();
        const TDatMan datos = qbxtest::datManCompleto(1, 1, 1);
        const auto man = m_man->man->GuardaManifiesto(datos, kCero, 0, 0);
        QVERIFY(man);
        auto fila = std::make_unique<TItemListaMan>(*man);
        fila->Observaciones = QStringLiteral("NOTAS ANTERIORES");
        m_v->Listas()->AgregaItemManifesto(std::move(fila), datos, false);
        selecciona(qbxtest::control<QTreeView>(*m_v, QStringLiteral("lvManifiestos")), 0);
        memo = qbxtest::control<QPlainTextEdit>(*m_v, QStringLiteral("memoMan"));
        panel = qbxtest::control<QLabel>(*m_v, QStringLiteral("pnlNotasMan"));
        consulta = QStringLiteral("SELECT OBSERVACIONES FROM DATMAN WHERE ANIOID = %1 AND NROID = %2 AND "
                                  "IDSOLICITUD = '0'")
                       .arg(man->AnioId)
                       .arg(man->NroId);
        filaObs = [this] { return m_v->Listas()->ManifiestoSeleccionado()->Observaciones; };
    }
    QCOMPARE(memo->toPlainText(), QStringLiteral("NOTAS ANTERIORES"));
    QCOMPARE(panel->text(), QStringLiteral("NOTAS(Doble click para modificar)"));
    // The selection also shows the document in the quick view.
    const TArbolVistaRapida& arbol = *m_v->ArbolVistaRapida();
    QVERIFY(!arbol.Vacio());
    // The type held by the root's data tells which kind of document was loaded, so a view left on
    // another list's document would fail here.
    const TDatoNodo& dato = arbol.Raices().front()->Dato;
    QVERIFY(lista == 0   ? std::holds_alternative<TDatDec*>(dato)
            : lista == 1 ? std::holds_alternative<TDecVal*>(dato)
                         : std::holds_alternative<TDatMan*>(dato));

    // Starts as a mark that no note contains. The caption panel is expected to open an empty
    // dialog, and with an empty start a dialog that never opened would look the same.
    QString inicial = QStringLiteral("?");
    const auto vigia = alAbrirse<TfrmEZInputMemo>([&](TfrmEZInputMemo* d) {
        inicial = d->memValue->toPlainText();
        d->memValue->setPlainText(QStringLiteral("NOTA NUEVA"));
        d->btnAceptar->click();
    });
    dobleClick(desdeElMemo ? memo->viewport() : static_cast<QWidget*>(panel));
    // The memo opens the dialog with the present note for changing, the caption panel with an
    // empty one. Either way the accepted text replaces the old note and is not added to it.
    QCOMPARE(inicial, desdeElMemo ? QStringLiteral("NOTAS ANTERIORES") : QString());
    QCOMPARE(memo->toPlainText(), QStringLiteral("NOTA NUEVA"));
    QCOMPARE(filaObs(), QStringLiteral("NOTA NUEVA"));
    // Manifests are kept in a database of their own, so the query has to go to the other fixture.
    const QString guardada = lista == 2 ? m_man->consulta(consulta) : m_dec->consulta(consulta);
    QCOMPARE(guardada, QStringLiteral("NOTA NUEVA"));
}

void TestVentanaVistaRapida::notasSinManifiestoSeleccionado() {
    m_v->AppPagerItems1Click();
    bool abierto = false;
    const auto vigia = alAbrirse<TfrmEZInputMemo>([&](TfrmEZInputMemo*) { abierto = true; });
    dobleClick(qbxtest::control<QPlainTextEdit>(*m_v, QStringLiteral("memoMan"))->viewport());
    dobleClick(qbxtest::control<QLabel>(*m_v, QStringLiteral("pnlNotasMan")));
    // Lets the event loop run for a moment, so a dialog opened by a queued event would be noticed
    // as well as one opened directly.
    QTest::qWait(50);
    QVERIFY(!abierto);
    QCOMPARE(qbxtest::control<QLabel>(*m_v, QStringLiteral("pnlNotasDTI"))->text(), QStringLiteral("  Observaciones"));
}

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so this has to be set before it;
    // offscreen lets the windows run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt requires this attribute before the application object exists; Qt WebEngine relies on the
    // shared contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestVentanaVistaRapida prueba;
    // Returns the number of failed tests, so the process ends with 0 only when none failed.
    return QTest::qExec(&prueba, argc, argv);
}
#include "test_vistarapida.moc"
