// The declaration editor's row commands, headless on a real catalog and document database: the
// buttons' and menus' enabling, the add loops with their duplicate checks, several document
// references at once, edits, duplicates, removals, searches, the item import from the three file
// kinds and the statistical units from the catalog.

#include "../core_dialogs/enlaces_prueba.h"
#include "dialogos_prueba.h"

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "frm_DatoComp.h"
#include "frm_Declaracion.h"
#include "frm_Documento2.h"
#include "frm_EzInput.h"
#include "frm_ImportaItems.h"
#include "frm_ItemDec.h"
#include "frm_Lineabulto.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"
#include "qbx_brotli.h"
#include "qbx_combocodigos.h"
#include "qbx_escritor_dec.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <memory>

// Gives the tests a copy of the editor's set of save marks. The marks tell which parts of the
// declaration a command touched, and being a copy, reading them cannot alter the editor.
struct TfrmDeclaracionAcceso {
    static TSaveOptionsSet opciones(const TfrmDeclaracion& f) { return f.FSaveOptions; }
};
using Acceso = TfrmDeclaracionAcceso;

namespace {

// Headings with and without a statistical unit, for the fill from the catalog.
const QString kCatalogoFilas = QStringLiteral(
    "INSERT INTO KESP (KESPNCE, KESPLIB, KESPSEQ, KESPUMM) VALUES ('9001.10.00.00', 'FIBRAS', 4, 'KG');\n"
    "INSERT INTO KESP (KESPNCE, KESPLIB, KESPSEQ, KESPUMM) VALUES ('9002.20.00.00', 'FILTROS', 5, 'U');\n"
    "INSERT INTO STA (ISTA, LSTA, CSTAIMPEXP, CSTAZF) VALUES ('5300', 'CONTENEDORES', 'I', 'N');\n"
    "INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('380', 'FACTURA COMERCIAL');\n"
    "INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('705', 'CONOCIMIENTO DE EMBARQUE');\n");

// Runs the steps on consecutive openings of a dialog of type T; every step ends with the dialog
// closed, so the next one found open is a new opening. Openings past the steps are cancelled.
template <class T> class Guion {
public:
    // Polls every 10 ms. The command under test blocks inside the dialog's own event loop, and the
    // timer fires from that loop, so the script must be built before the command is called and
    // stay alive until it returns.
    explicit Guion(QList<std::function<void(T*)>> pasos) : m_pasos(std::move(pasos)) {
        m_reloj.setInterval(10);
        QObject::connect(&m_reloj, &QTimer::timeout, [this] { paso(); });
        m_reloj.start();
    }
    // Counts openings past the last step too, so comparing it with the expected number catches
    // both a loop that ends early and one that asks once too often.
    int abiertos() const { return m_abiertos; }

private:
    // A modal window of another type fails the cast and is left alone, so several helpers can
    // watch for different dialogs at once.
    void paso() {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        // The number of openings so far is the index of the step: opening 0 runs step 0. With the
        // steps used up, the dialog goes straight to the cancel below.
        if (m_abiertos < m_pasos.size())
            m_pasos.at(m_abiertos)(d);
        ++m_abiertos;
        // A step can leave the dialog open, for example when a QCOMPARE inside it fails and
        // returns early. Rejecting here ends the dialog's event loop, which would otherwise keep
        // the test waiting.
        if (d->isVisible())
            d->done(QDialog::Rejected);
    }

    QTimer m_reloj;
    QList<std::function<void(T*)>> m_pasos;
    int m_abiertos = 0;
};

TItemDec item(const QString& posicion, double fob, const QString& unidad = {}) {
    TItemDec i;
    i.SetposArancelaria(posicion);
    i.SetimporteFOB(TDouble(fob));
    if (!unidad.isEmpty())
        i.SetuniEstadistica(unidad);
    return i;
}

TLineaBultoDec linea(int nro, int cantidad, double peso) {
    TLineaBultoDec l;
    l.nroLinea = nro;
    l.cantAfectada = cantidad;
    l.pesoAfectado = peso;
    return l;
}

TDocumento documento(const QString& codigo, const QString& referencia) {
    TDocumento d;
    d.SetcodDocumento(codigo);
    d.Setreferencia(referencia);
    return d;
}

TInfoComp dato(const QString& codigo, const QString& valor) {
    TInfoComp i;
    i.SetcodDatoComp(codigo);
    i.Setvalor(valor);
    return i;
}

TItemMedioTransporte medio(const QString& placa, const QString& conductor) {
    TItemMedioTransporte m;
    m.SetmatriculaTransporte(placa);
    m.SetnombreConductor(conductor);
    return m;
}

TDatDec declaracion(const QString& regimen = QStringLiteral("5100")) {
    TDatDec d;
    TCaratulaDec c;
    c.Setregimen(regimen);
    c.Setaduana(QStringLiteral("0101"));
    d.SetCaratula(c);
    // No item number is set here; the 1, 2, 3 that the tests see in the first column come from the
    // editor.
    d.SetItems({item(QStringLiteral("0101.21.00.00"), 100), item(QStringLiteral("2203.00.00.00"), 50),
                item(QStringLiteral("8703.23.90.00"), 10)});
    TBultoDec b;
    b.SetLineas({linea(1, 10, 100), linea(2, 5, 50)});
    d.SetBultos(b);
    d.SetDocumentos({documento(QStringLiteral("380"), QStringLiteral("F-1")),
                     documento(QStringLiteral("705"), QStringLiteral("BL-1"))});
    d.SetInfoComp({dato(QStringLiteral("C310"), QStringLiteral("TEMPORAL"))});
    d.SetMediosTransporte({medio(QStringLiteral("ABC123"), QStringLiteral("JUAN")),
                           medio(QStringLiteral("XABC99"), QStringLiteral("PEDRO"))});
    return d;
}

// Reads the display text from the model, so the comparisons cover what the list shows and not just
// the stored records.
QStringList textos(const QTreeView* lista, int columna) {
    QStringList l;
    const QAbstractItemModel* m = lista->model();
    for (int f = 0; f < m->rowCount(); ++f)
        l << m->index(f, columna).data().toString();
    return l;
}

// selectedRows gives no promise of row order, so the indexes are sorted before they are compared
// with a literal list.
QList<int> seleccion(const QTreeView* lista) {
    QList<int> filas;
    for (const QModelIndex& i : lista->selectionModel()->selectedRows())
        filas << i.row();
    std::sort(filas.begin(), filas.end());
    return filas;
}

// Replaces the selection. The rows are added one by one with Select, which accumulates, and with
// the Rows flag, because selectedRows reports a row only when its columns are all selected. An
// empty list is therefore a plain deselection.
void selecciona(QTreeView* lista, const QList<int>& filas) {
    lista->clearSelection();
    for (int f : filas)
        lista->selectionModel()->select(lista->model()->index(f, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

// The databases are built once in initTestCase, while init and cleanup run around every data row.
// A test usually builds an editor, selects rows, queues the answers and dialog steps, calls the
// handler directly, and then compares the list texts, the selection, the message boxes and the
// save marks.
class TestFilasDeclaracion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void habilitaPorSeleccion_data();
    void habilitaPorSeleccion();
    void menusSiguenBotones();
    void menuItemsPorRegimen_data();
    void menuItemsPorRegimen();

    void bultosAgregaYEdita();
    void datoDuplicadoPorCodigoYValor();
    void documentosVarios();
    void documentoUnoYSuCodigo();
    void editaItemConservaNumero();
    void consultaIgnoraEdicion();

    void duplicaItems_data();
    void duplicaItems();
    void duplicaMedio();
    void elimina_data();
    void elimina();
    void eliminaNoCambiaNada();

    void busca_data();
    void busca();

    void importa_data();
    void importa();
    void importaIlegible_data();
    void importaIlegible();

    void unidadesEstadisticas();

private:
    // Bundles references to the shared fixtures, so an editor must not outlive the test object.
    TfrmDeclaracion::TModulos modulos() const;
    std::unique_ptr<TfrmDeclaracion> editor(int modo = 2, const QString& regimen = QStringLiteral("5100"),
                                            int anio = 2026, int nro = 5);

    // The order of these members matters at the end: C++ destroys them in reverse, so the open
    // catalog module goes before the fixture that holds its database.
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<qbx::MessageScript> m_cajas;
    EnlacesPrueba m_enlaces;
};

// Dereferences the three pointers without a check, so it may be called only after initTestCase has
// filled them.
TfrmDeclaracion::TModulos TestFilasDeclaracion::modulos() const {
    return {qbxtest::globalesDePrueba(), *m_refs, *m_base->dat, *m_base->dec};
}

// Mode 2 edits and mode 3 only shows. Year and number 0 stand for a declaration not saved yet, as
// menuItemsPorRegimen uses them.
std::unique_ptr<TfrmDeclaracion> TestFilasDeclaracion::editor(int modo, const QString& regimen, int anio, int nro) {
    auto f = std::make_unique<TfrmDeclaracion>(nullptr, modulos(), declaracion(regimen), modo, anio, nro,
                                               QStringLiteral("0"));
    // Construction fills the lists, so the flag is set afterwards. From here on, a false Saved()
    // can only come from what the test does.
    f->SetSaved(true);
    return f;
}

void TestFilasDeclaracion::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
    // against a half-built fixture.
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // The extra headings and document codes go in before the catalog is opened for the tests. The
    // document names in the removal questions and the units in unidadesEstadisticas depend on
    // them.
    m_catalogo->runSql(catalogo, kCatalogoFilas);
    m_refs = m_catalogo->open(catalogo);
    QVERIFY(m_refs);
}

// Puts the shared global state back to known values before each row, so a test does not depend on
// what the previous one changed.
void TestFilasDeclaracion::init() {
    TdmGlobales& g = qbxtest::globalesDePrueba();
    g.UserId = 77;
    g.BotonesEnLista = true;
    TfrmDeclaracion::SetAlturaPantallaPrueba(1080);
    // A fresh script per row keeps unused answers and old boxes from leaking into the next one.
    // cleanup has already released the previous script, so two are not alive together.
    m_cajas = std::make_unique<qbx::MessageScript>();
    m_enlaces.reinicia();
    // Assigned after reinicia, so that the reset cannot undo it. The two codes are the ones
    // datoDuplicadoPorCodigoYValor picks in the dialog's combo.
    m_enlaces.datosSup = [](bool) {
        return TListaCodigoDesc{{QStringLiteral("C310"), QStringLiteral("TIPO TRANSFERENCIA")},
                                {QStringLiteral("C001"), QStringLiteral("MARCA")}};
    };
}

void TestFilasDeclaracion::cleanup() {
    m_cajas.reset();
}

// ---- enabling ----

void TestFilasDeclaracion::habilitaPorSeleccion_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<QList<int>>("medios");
    QTest::addColumn<bool>("eliminar");
    QTest::addColumn<bool>("duplicar");
    QTest::addColumn<bool>("eliminarMedio");
    QTest::addColumn<bool>("duplicarMedio");
    QTest::newRow("una fila") << 2 << QList<int>{1} << QList<int>{0} << true << true << true << true;
    // Two rows can be deleted together but turn the duplicate buttons off. duplicaItems still
    // covers several items, since it calls the handler directly and not through the button.
    QTest::newRow("varias filas") << 2 << QList<int>{0, 2} << QList<int>{0, 1} << true << false << true << false;
    QTest::newRow("ninguna") << 2 << QList<int>{} << QList<int>{} << false << false << false << false;
    // A consultation only shows: a selection turns nothing on.
    QTest::newRow("consulta") << 3 << QList<int>{1} << QList<int>{0} << false << false << false << false;
}

void TestFilasDeclaracion::habilitaPorSeleccion() {
    QFETCH(int, modo);
    QFETCH(QList<int>, items);
    QFETCH(QList<int>, medios);
    QFETCH(bool, eliminar);
    QFETCH(bool, duplicar);
    QFETCH(bool, eliminarMedio);
    QFETCH(bool, duplicarMedio);
    auto f = editor(modo);
    // Opening selects the first item; an empty selection afterwards is a deselection.
    if (modo != 3) {
        // Shows that the buttons were on before the selection was touched, so the "ninguna" row
        // really sees them go off.
        QVERIFY(f->btnEliminar->isEnabled());
        QVERIFY(f->btnDupItem->isEnabled());
    }
    // The buttons are read right after the selection changes, with no event loop turn between, so
    // the enabling must follow the selection signal directly.
    selecciona(f->lvItems, items);
    selecciona(f->lvMediosTrans, medios);
    QCOMPARE(f->btnEliminar->isEnabled(), eliminar);
    QCOMPARE(f->btnDupItem->isEnabled(), duplicar);
    QCOMPARE(f->btnEliminarMedio->isEnabled(), eliminarMedio);
    QCOMPARE(f->btnDupMedioTrans->isEnabled(), duplicarMedio);
    if (modo != 3) {
        // The other lists: a row turns their delete button on, none turns it off.
        f->lvInfoComp->clearSelection();
        selecciona(f->lvBultos, {0});
        selecciona(f->lvDocumentos, {1});
        QVERIFY(f->btnEliminarBulto->isEnabled());
        QVERIFY(f->btnEliminarDoc->isEnabled());
        QVERIFY(!f->btnEliminarInfo->isEnabled());
        f->lvDocumentos->clearSelection();
        QVERIFY(!f->btnEliminarDoc->isEnabled());
    }
}

// Popup handlers are called by hand because no menu is really shown; they are what brings the
// entries in line with the buttons and the rows. An entry's state is therefore meaningful only
// after its handler has run.
void TestFilasDeclaracion::menusSiguenBotones() {
    auto f = editor(2);
    QCOMPARE(f->Agregar1->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    QCOMPARE(f->Importar2->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    QCOMPARE(f->Cuadricula2->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(f->btnCargarItems->toolTip(), QStringLiteral("Importar ítems de una declaración exportada"));
    // The common entries come before "Opciones".
    const QList<QAction*> entradas = f->popuplvItems->actions();
    QVERIFY(entradas.indexOf(f->Agregar1) < entradas.indexOf(f->mnuOpciones->menuAction()));
    QVERIFY(entradas.indexOf(f->Seleccionartodoslostems1) < entradas.indexOf(f->mnuOpciones->menuAction()));

    // With nothing selected, the entries that need a row go off, while adding and selecting
    // everything stay on because they need none.
    f->lvItems->clearSelection();
    f->popuplvItemsPopup();
    QVERIFY(f->Agregar1->isEnabled());
    QVERIFY(!f->Duplicar1->isEnabled());
    QVERIFY(!f->Eliminar3->isEnabled());
    QVERIFY(f->Seleccionartodoslostems1->isEnabled());
    // The pointer is tested first because this submenu, like some entries below, may be absent
    // from the editor; its state is checked only when it exists.
    if (f->mnuAsignar)
        QVERIFY(!f->mnuAsignar->menuAction()->isEnabled());
    selecciona(f->lvItems, {0});
    f->popuplvItemsPopup();
    QVERIFY(f->Duplicar1->isEnabled());
    QVERIFY(f->Eliminar3->isEnabled());
    if (f->mnuAsignar)
        QVERIFY(f->mnuAsignar->menuAction()->isEnabled());
    if (f->ActualizarArancelLocal1)
        QVERIFY(f->ActualizarArancelLocal1->isEnabled());

    // Documents: the search entry follows the rows, not a button.
    f->lvDocumentos->clearSelection();
    f->PopupDocumentosPopup();
    QVERIFY(f->Buscar2->isEnabled());
    QVERIFY(!f->Eliminar5->isEnabled());
    // Emptying the list, not clearing the selection, is what turns the search entry off: the check
    // just above had rows but no selection and found it enabled.
    f->ModeloDocumentos().LimpiaLista();
    f->PopupDocumentosPopup();
    QVERIFY(!f->Buscar2->isEnabled());

    f->PopupMediosPopup();
    // Follows the rows as well: enabled with the two transports of the base declaration, disabled
    // once the list is emptied.
    QVERIFY(f->ActualizarMotorChasisMarca1->isEnabled());
    f->ModeloMediosTrans().LimpiaLista();
    f->PopupMediosPopup();
    QVERIFY(!f->ActualizarMotorChasisMarca1->isEnabled());

    // A disabled command's entry does nothing, also through its shortcut.
    f->lvItems->clearSelection();
    const int antes = f->ModeloItems().Count();
    // QAction ignores trigger() while disabled, so the entry is forced on. The call then reaches
    // the command, which has to refuse by itself with nothing selected.
    f->Duplicar1->setEnabled(true);
    f->Duplicar1->trigger();
    QCOMPARE(f->ModeloItems().Count(), antes);

    auto consulta = editor(3);
    consulta->popuplvItemsPopup();
    QVERIFY(!consulta->Agregar1->isEnabled());
    QVERIFY(!consulta->Importar2->isEnabled());
    // Searching changes nothing in the declaration, so it remains available in a consultation,
    // while adding and importing do not.
    QVERIFY(consulta->Buscar1->isEnabled());
    consulta->PopupMediosPopup();
    QVERIFY(!consulta->ActualizarMotorChasisMarca1->isEnabled());
}

void TestFilasDeclaracion::menuItemsPorRegimen_data() {
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("anio");
    QTest::addColumn<bool>("contenedores");
    QTest::addColumn<bool>("tratados");
    // Container entries go by regime: 5300 shows them, while 4000 and 5100 hide them. The treaty
    // check goes by the saved state, so a 4000 with a year and number has it enabled.
    QTest::newRow("5300 guardada") << "5300"
                                   << "I" << 2026 << true << true;
    QTest::newRow("4000 guardada") << "4000"
                                   << "I" << 2026 << false << true;
    QTest::newRow("5100 sin guardar") << "5100"
                                      << "I" << 0 << false << false;
}

void TestFilasDeclaracion::menuItemsPorRegimen() {
    QFETCH(QString, regimen);
    QFETCH(QString, tipo);
    QFETCH(int, anio);
    QFETCH(bool, contenedores);
    QFETCH(bool, tratados);
    // The number follows the year: a year of 0 also gives number 0, so the unsaved row does not
    // carry half an identity.
    auto f = editor(2, regimen, anio, anio ? 5 : 0);
    // The entries' visibility is settled when the menu opens, so the handler must run before they
    // are read.
    f->popuplvItemsPopup();
    if (f->GenerarItemsContenedor1)
        QCOMPARE(f->GenerarItemsContenedor1->isVisible(), contenedores);
    if (f->GenerarDatoCompContenedor1)
        QCOMPARE(f->GenerarDatoCompContenedor1->isVisible(), contenedores);
    if (f->VerificarTratados1)
        QCOMPARE(f->VerificarTratados1->isEnabled(), tratados);
    // No fixed expectation here: the entry has to agree with the visibility of the transports tab,
    // whatever the regime decides.
    if (f->CopiarItemMedios1)
        QCOMPARE(f->CopiarItemMedios1->isVisible(), f->TabVisible(f->tabMedios));
}

// ---- add and edit ----

void TestFilasDeclaracion::bultosAgregaYEdita() {
    auto f = editor(2);
    QString alVolver;
    QString siguiente;
    {
        // The inner block ends this script before the next one for the same dialog type is built;
        // with both timers alive, the two would act on the same dialog.
        Guion<TfrmLineabulto> guion({[](TfrmLineabulto* d) {
                                         QCOMPARE(d->windowTitle(), QStringLiteral("Nuevo bulto"));
                                         d->edNroLinea->setText(QStringLiteral("2"));
                                         d->edCantAfectada->setText(QStringLiteral("3"));
                                         d->edPesoAfectado->setText(QStringLiteral("4.5"));
                                         d->accept();
                                     },
                                     // Refused: back with what was typed; then a free number.
                                     [&](TfrmLineabulto* d) {
                                         // Number and quantity are joined into one text, "2|3", so
                                         // a single comparison shows that both fields came back as
                                         // typed.
                                         alVolver = d->edNroLinea->text() + u'|' + d->edCantAfectada->text();
                                         d->edNroLinea->setText(QStringLiteral("7"));
                                         d->accept();
                                     },
                                     // Added: the next one starts empty.
                                     [&](TfrmLineabulto* d) {
                                         siguiente = d->edNroLinea->text();
                                         // Adding goes on until the user cancels, so the last step
                                         // has to reject for the call below to return.
                                         d->reject();
                                     }});
        f->btnAgregarClick(f->btnAgregarBulto);
        QCOMPARE(guion.abiertos(), 3);
    }
    QCOMPARE(alVolver, QStringLiteral("2|3"));
    QVERIFY(siguiente.isEmpty());
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"ERROR|Número de línea del bulto ya existe."});
    // The typed number stays until a line is deleted.
    QCOMPARE(textos(f->lvBultos, 0), (QStringList{"1", "2", "7"}));
    // The second opening changed just the number, so the 3 can only have come from the entry that
    // was refused first.
    QCOMPARE(f->ModeloBultos().Registro(2).cantAfectada, 3);
    QCOMPARE(seleccion(f->lvBultos), QList<int>{2});
    QVERIFY(!f->Saved());
    QVERIFY(Acceso::opciones(*f).contains(TSaveOptions::DATDECB));
    // Only the beginning of the tab title is compared: the count must have gone from 2 to 3, and
    // whatever follows it is left open.
    QVERIFY(f->PagerDeclaracion->tabText(f->PagerDeclaracion->indexOf(f->tabBultos)).startsWith(u"Bultos(3)"));

    // Editing: its own number is no duplicate, another line's is.
    selecciona(f->lvBultos, {0});
    // Empties the record of boxes, so the comparison after the edit does not also see the one from
    // adding.
    m_cajas->clear();
    {
        Guion<TfrmLineabulto> guion({[](TfrmLineabulto* d) {
                                         QCOMPARE(d->windowTitle(), QStringLiteral("Modifica bulto"));
                                         QCOMPARE(d->edNroLinea->Value(), 1);
                                         // 7 belongs to the line added above, so the first attempt
                                         // is refused. Going back to 1, the line's own number,
                                         // must pass although the list contains it.
                                         d->edNroLinea->setText(QStringLiteral("7"));
                                         d->accept();
                                     },
                                     [](TfrmLineabulto* d) {
                                         d->edNroLinea->setText(QStringLiteral("1"));
                                         d->edCantAfectada->setText(QStringLiteral("99"));
                                         d->accept();
                                     }});
        // The double click handler takes the list as its argument and chooses the dialog from it,
        // so the same handler serves items and bundle lines.
        f->lvItemsDblClick(f->lvBultos);
        QCOMPARE(guion.abiertos(), 2);
    }
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"ERROR|Número de línea del bulto ya existe."});
    QCOMPARE(f->ModeloBultos().Registro(0).cantAfectada, 99);

    // Deleting renumbers 1..n.
    selecciona(f->lvBultos, {1});
    // The answer is queued before the click, because the question is asked and answered inside
    // that call.
    m_cajas->answer(QMessageBox::Yes);
    f->btnEliminarClick(f->btnEliminarBulto);
    QCOMPARE(textos(f->lvBultos, 0), (QStringList{"1", "2"}));
    QCOMPARE(f->ModeloBultos().Registro(1).nroLinea, 2);
}

void TestFilasDeclaracion::datoDuplicadoPorCodigoYValor() {
    auto f = editor(2);
    // The first step repeats the C310 and TEMPORAL pair of the base declaration and is refused.
    // The second changes the code alone and is added, which shows that code and value are compared
    // as a pair.
    Guion<TfrmDatoComp> guion({[](TfrmDatoComp* d) {
                                   QVERIFY(d->cbCodigoDato->SeleccionaCodigo(QStringLiteral("C310")));
                                   d->cbValorDato->setCurrentText(QStringLiteral("TEMPORAL"));
                                   d->accept();
                               },
                               // The same value under another code is another datum.
                               [](TfrmDatoComp* d) {
                                   QVERIFY(d->cbCodigoDato->SeleccionaCodigo(QStringLiteral("C001")));
                                   d->cbValorDato->setCurrentText(QStringLiteral("TEMPORAL"));
                                   d->accept();
                               },
                               [](TfrmDatoComp* d) { d->reject(); }});
    // The menu entry is passed in place of the button; the handler finds the list from either
    // sender.
    f->btnAgregarClick(f->Agregar5);
    QCOMPARE(guion.abiertos(), 3);
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"ERROR|Información complementaria ya existe."});
    QCOMPARE(textos(f->lvInfoComp, 0), (QStringList{"C310", "C001"}));
    // Column 2 holds the value; both rows show the same text, so the code is the sole difference
    // between them.
    QCOMPARE(textos(f->lvInfoComp, 2), (QStringList{"TEMPORAL", "TEMPORAL"}));
    QCOMPARE(seleccion(f->lvInfoComp), QList<int>{1});
    QVERIFY(Acceso::opciones(*f).contains(TSaveOptions::DATDECI));
}

// Covers the path for several references: known ones are dropped silently and the rest are
// confirmed with one question that states how many are really new.
void TestFilasDeclaracion::documentosVarios() {
    auto f = editor(2);
    bool preguntoSinNuevas = false;
    // One answer is enough, because just the first of the three openings should lead to a
    // question.
    m_cajas->answer(QMessageBox::Yes);
    Guion<TfrmDocumento2> guion({[](TfrmDocumento2* d) {
                                     d->AsignaDocumento(QStringLiteral("380"));
                                     // Four lines once split: F-1 is listed under 380, " F-2" is
                                     // trimmed, and the final line break leaves an empty line. Two
                                     // new references remain, the 2 that the question mentions.
                                     d->edReferencia->setPlainText(QStringLiteral("F-1\n F-2\nF-3\n"));
                                     d->accept();
                                 },
                                 // Only known references: shown again without a question.
                                 [&](TfrmDocumento2* d) {
                                     QCOMPARE(d->cbCodDocumento->CodigoSeleccionado(), QStringLiteral("380"));
                                     // After a successful addition the code stays proposed but the
                                     // reference box starts empty.
                                     QVERIFY(d->edReferencia->toPlainText().isEmpty());
                                     // Both were added in the previous step, so nothing new
                                     // remains and the dialog must come back with the text still
                                     // in it.
                                     d->edReferencia->setPlainText(QStringLiteral("F-2\nF-3"));
                                     d->accept();
                                 },
                                 [&](TfrmDocumento2* d) {
                                     // One box is on record from the first step, so a size above 1
                                     // would mean that the second step had asked as well. The
                                     // result goes into a variable and is verified once the
                                     // dialogs are closed.
                                     preguntoSinNuevas = m_cajas->shown().size() > 1;
                                     QCOMPARE(d->edReferencia->toPlainText(), QStringLiteral("F-2\nF-3"));
                                     d->reject();
                                 }});
    f->btnAgregarClick(f->btnAgregarDoc);
    QCOMPARE(guion.abiertos(), 3);
    QVERIFY(!preguntoSinNuevas);
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList{"Confirme agregar multiples documentos|Esta seguro(a) de agregar 2 documentos."});
    // The new documents go to the end in typing order, and the last one added ends up selected.
    QCOMPARE(textos(f->lvDocumentos, 0), (QStringList{"380", "705", "380", "380"}));
    QCOMPARE(textos(f->lvDocumentos, 2), (QStringList{"F-1", "BL-1", "F-2", "F-3"}));
    QCOMPARE(seleccion(f->lvDocumentos), QList<int>{3});
    QVERIFY(!f->Saved());
    QVERIFY(Acceso::opciones(*f).contains(TSaveOptions::DATDECD));
}

// With a single reference, a known one is reported as an error. That differs from the several-line
// entry in documentosVarios, which drops known references without a message.
void TestFilasDeclaracion::documentoUnoYSuCodigo() {
    auto f = editor(2);
    QString codigoSiguiente;
    QString codigoAlVolver;
    Guion<TfrmDocumento2> guion({[](TfrmDocumento2* d) {
                                     d->AsignaDocumento(QStringLiteral("705"));
                                     // BL-1 is already listed under 705, so this entry is refused.
                                     d->edReferencia->setPlainText(QStringLiteral("BL-1"));
                                     d->accept();
                                 },
                                 [&](TfrmDocumento2* d) {
                                     codigoAlVolver = d->cbCodDocumento->CodigoSeleccionado();
                                     // The blanks around the reference are removed before it is
                                     // stored, as the list texts at the end show. The code is not
                                     // chosen again here, so the addition also relies on the one
                                     // kept from the refused entry.
                                     d->edReferencia->setPlainText(QStringLiteral(" BL-2 "));
                                     d->accept();
                                 },
                                 // The last code added comes proposed again.
                                 [&](TfrmDocumento2* d) {
                                     codigoSiguiente = d->cbCodDocumento->CodigoSeleccionado();
                                     d->reject();
                                 }});
    f->btnAgregarClick(f->Agregar4);
    QCOMPARE(guion.abiertos(), 3);
    QCOMPARE(codigoAlVolver, QStringLiteral("705"));
    QCOMPARE(codigoSiguiente, QStringLiteral("705"));
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"ERROR|Documento ya existe."});
    QCOMPARE(textos(f->lvDocumentos, 2), (QStringList{"F-1", "BL-1", "BL-2"}));
}

// An edit replaces the record in its row. The number, the heading and the order of the list must
// survive, and only the comment may differ.
void TestFilasDeclaracion::editaItemConservaNumero() {
    auto f = editor(2);
    selecciona(f->lvItems, {1});
    // Registered before the double click, which does not return until the dialog closes. The
    // returned object is kept in a variable so that the watch lasts through the call.
    auto reloj = qbxtest::alAbrirse<TfrmItemDec>([](TfrmItemDec* d) {
        QCOMPARE(d->Tipo(), 2);
        d->memoComentario->setPlainText(QStringLiteral("NUEVO COMENTARIO"));
        d->btnAceptarClick();
    });
    f->lvItemsDblClick(f->lvItems);
    QCOMPARE(f->ModeloItems().Registro(1).comentario, QStringLiteral("NUEVO COMENTARIO"));
    // Row index 1 carries item number 2: rows count from 0, item numbers from 1.
    QCOMPARE(f->ModeloItems().Registro(1).nroItem, 2);
    QCOMPARE(f->ModeloItems().Registro(1).posArancelaria, QStringLiteral("2203.00.00.00"));
    QCOMPARE(textos(f->lvItems, 0), (QStringList{"1", "2", "3"}));
    QVERIFY(!f->Saved());
    QVERIFY(Acceso::opciones(*f).contains(TSaveOptions::DATDECL));
}

// In a consultation the item still opens, in mode 3, and accepting it leaves the declaration
// marked as saved.
void TestFilasDeclaracion::consultaIgnoraEdicion() {
    auto f = editor(3);
    selecciona(f->lvItems, {0});
    int modo = 0;
    auto reloj = qbxtest::alAbrirse<TfrmItemDec>([&](TfrmItemDec* d) {
        modo = d->Tipo();
        d->btnAceptarClick();
    });
    f->lvItemsDblClick(f->lvItems);
    QCOMPARE(modo, 3);
    QVERIFY(f->Saved());
    // Several rows selected: no edit at all.
    auto g = editor(2);
    selecciona(g->lvItems, {0, 1});
    bool abierto = false;
    // The callback only raises a flag, so the later check can tell that no item dialog appeared at
    // all.
    auto otro = qbxtest::alAbrirse<TfrmItemDec>([&](TfrmItemDec*) { abierto = true; });
    g->lvItemsDblClick(g->lvItems);
    QVERIFY(!abierto);
}

// ---- duplicate and delete ----

void TestFilasDeclaracion::duplicaItems_data() {
    QTest::addColumn<QList<int>>("filas");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QStringList>("posiciones");
    QTest::addColumn<int>("seleccionada");
    QTest::addColumn<QStringList>("cajas");
    // A response of 0 means that no question is expected, since one item is copied without asking.
    // The copy of row 1 goes to the end, not beside its original, so it is selected at index 3.
    QTest::newRow("una") << QList<int>{1} << 0
                         << QStringList{"0101.21.00.00", "2203.00.00.00", "8703.23.90.00", "2203.00.00.00"} << 3
                         << QStringList{};
    // The copies are appended in the order of their originals, making rows 3 and 4, and the last
    // of them is selected.
    QTest::newRow("varias, si") << QList<int>{0, 2} << int(QMessageBox::Yes)
                                << QStringList{"0101.21.00.00", "2203.00.00.00", "8703.23.90.00", "0101.21.00.00",
                                               "8703.23.90.00"}
                                << 4 << QStringList{"CONFIRMAR|¿Está seguro(a) de duplicar items(2)?"};
    // No still counts as a change: the totals are recomputed and the items marked.
    QTest::newRow("varias, no") << QList<int>{0, 2} << int(QMessageBox::No)
                                << QStringList{"0101.21.00.00", "2203.00.00.00", "8703.23.90.00"} << -1
                                << QStringList{"CONFIRMAR|¿Está seguro(a) de duplicar items(2)?"};
}

void TestFilasDeclaracion::duplicaItems() {
    QFETCH(QList<int>, filas);
    QFETCH(int, respuesta);
    QFETCH(QStringList, posiciones);
    QFETCH(int, seleccionada);
    QFETCH(QStringList, cajas);
    auto f = editor(2);
    selecciona(f->lvItems, filas);
    // An answer is queued only for the rows that expect a question; the comparison of the boxes
    // then shows whether one appeared.
    if (respuesta)
        m_cajas->answer(QMessageBox::StandardButton(respuesta));
    f->btnDupItemClick();
    QCOMPARE(textos(f->lvItems, 1), posiciones);
    QCOMPARE(qbxtest::cajasDe(*m_cajas), cajas);
    // -1 leaves the selection unchecked, as in the row where the user answers no.
    if (seleccionada >= 0)
        QCOMPARE(seleccion(f->lvItems), QList<int>{seleccionada});
    // Holds for the three rows, the refused duplication included.
    QVERIFY(!f->Saved());
    QVERIFY(Acceso::opciones(*f).contains(TSaveOptions::DATDECL));
    // Copies are numbered after their rows.
    for (int i = 0; i < f->ModeloItems().Count(); ++i)
        QCOMPARE(f->ModeloItems().Registro(i).nroItem, i + 1);
}

void TestFilasDeclaracion::duplicaMedio() {
    auto f = editor(2);
    selecciona(f->lvMediosTrans, {1});
    f->btnDupMedioTransClick();
    // The copy keeps the same plate: unlike bundle lines, data and documents, transports are
    // duplicated here without a check for repeats.
    QCOMPARE(textos(f->lvMediosTrans, 0), (QStringList{"ABC123", "XABC99", "XABC99"}));
    QCOMPARE(seleccion(f->lvMediosTrans), QList<int>{2});
    QVERIFY(Acceso::opciones(*f).contains(TSaveOptions::DATDECMT));
    // The copy is saved with the declaration.
    const TDatDec d = f->ObtieneDatDec();
    // Collects the declaration back from the editor, which proves that the copy reached the data
    // and not just the list on the screen.
    QCOMPARE(d.MediosTransporte.size(), 3);
    QCOMPARE(d.MediosTransporte.at(2).nombreConductor, QStringLiteral("PEDRO"));
}

// The expected texts are those of the first column, and its meaning varies by list: item number,
// document code, datum code or plate. For items the numbers show the renumbering, so "1" and "2"
// remain whichever single row is removed.
void TestFilasDeclaracion::elimina_data() {
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QList<int>>("filas");
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<QStringList>("quedan");
    QTest::addColumn<QList<int>>("seleccionada");
    QTest::addColumn<int>("selector");
    QTest::newRow("primer item") << "lvItems" << QList<int>{0} << "¿Está seguro(a) de eliminar ítem 1(0101.21.00.00) ?"
                                 << QStringList{"1", "2"} << QList<int>{0} << int(TSaveOptions::DATDECL);
    // The selection stays on the same index when a row is still there; past the end it falls back
    // to the last one. Removing row 2 of three leaves rows 0 and 1, so 1 is selected.
    QTest::newRow("ultimo item") << "lvItems" << QList<int>{2} << "¿Está seguro(a) de eliminar ítem 3(8703.23.90.00) ?"
                                 << QStringList{"1", "2"} << QList<int>{1} << int(TSaveOptions::DATDECL);
    // Rows 1 and 2 go together behind one question, and the selection lands on the sole row left.
    QTest::newRow("dos items") << "lvItems" << QList<int>{1, 2}
                               << "¿Está seguro(a) de eliminar los 2 ítems seleccionados?" << QStringList{"1"}
                               << QList<int>{0} << int(TSaveOptions::DATDECL);
    QTest::newRow("documento") << "lvDocumentos" << QList<int>{1}
                               << "¿Está seguro(a) de eliminar documento CONOCIMIENTO DE EMBARQUE(BL-1)?"
                               << QStringList{"380"} << QList<int>{0} << int(TSaveOptions::DATDECD);
    QTest::newRow("dato") << "lvInfoComp" << QList<int>{0}
                          << "¿Está seguro(a) de eliminar información complementaria %1(TEMPORAL)?" << QStringList{}
                          << QList<int>{} << int(TSaveOptions::DATDECI);
    QTest::newRow("medio") << "lvMediosTrans" << QList<int>{0}
                           << "¿Está seguro(a) de eliminar medio de transporte ABC123(JUAN) ?" << QStringList{"XABC99"}
                           << QList<int>{0} << int(TSaveOptions::DATDECMT);
    // With no row left there is nothing to select, so the expected selection is empty.
    QTest::newRow("dos medios") << "lvMediosTrans" << QList<int>{0, 1}
                                << "¿Está seguro(a) de eliminar los 2 medios seleccionados?" << QStringList{}
                                << QList<int>{} << int(TSaveOptions::DATDECMT);
}

void TestFilasDeclaracion::elimina() {
    QFETCH(QString, lista);
    QFETCH(QList<int>, filas);
    QFETCH(QString, pregunta);
    QFETCH(QStringList, quedan);
    QFETCH(QList<int>, seleccionada);
    QFETCH(int, selector);
    auto f = editor(2);
    // Finds the list by its object name, so the names in the table depend on each view being named
    // like its member; the check below stops the test when one is not.
    auto* vista = f->findChild<QTreeView*>(lista);
    QVERIFY(vista);
    selecciona(vista, filas);
    // The description column as the catalog gives it.
    if (pregunta.contains(u"%1"))
        pregunta = pregunta.arg(vista->model()->index(filas.first(), 1).data().toString());
    // The placeholder in the question was filled above while the row still existed; after the
    // click its description could no longer be read.
    m_cajas->answer(QMessageBox::Yes);
    f->btnEliminarClick(vista);
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Confirmar|" + pregunta});
    QCOMPARE(textos(vista, 0), quedan);
    QCOMPARE(seleccion(vista), seleccionada);
    QVERIFY(!f->Saved());
    // The table carries the mark as an int, and it is turned back into the enum here. The mark
    // must match the list that lost the rows, since it tells which part was touched.
    QVERIFY(Acceso::opciones(*f).contains(TSaveOptions(selector)));
    if (vista == f->lvItems) {
        // The remaining items are numbered 1..n.
        for (int i = 0; i < f->ModeloItems().Count(); ++i)
            QCOMPARE(f->ModeloItems().Registro(i).nroItem, i + 1);
    }
    // Removing the last transports must also update the buttons, because they no longer have a row
    // to work on.
    if (quedan.isEmpty() && vista == f->lvMediosTrans) {
        QVERIFY(!f->btnEliminarMedio->isEnabled());
        QVERIFY(!f->btnDupMedioTrans->isEnabled());
    }
}

// Two ways of deleting nothing: the question answered with no, and a click with nothing selected,
// which must not even ask.
void TestFilasDeclaracion::eliminaNoCambiaNada() {
    auto f = editor(2);
    selecciona(f->lvItems, {1});
    f->btnEliminarClick(f->Eliminar3); // unanswered: No
    QCOMPARE(f->ModeloItems().Count(), 3);
    QVERIFY(f->Saved());
    // Stricter than duplicating, where a refusal still marks the items: here a no leaves the set
    // of marks empty.
    QVERIFY(Acceso::opciones(*f).isEmpty());
    f->lvItems->clearSelection();
    m_cajas->clear();
    f->btnEliminarClick(f->btnEliminar);
    QVERIFY(m_cajas->shown().isEmpty());
}

// ---- search ----

void TestFilasDeclaracion::busca_data() {
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QList<int>>("desde");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QList<int>>("seleccionada");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("titulo");
    // Items match anywhere in the heading: "03.00" lies inside 2203.00.00.00. The search starts
    // after the selected row 0 and stops at row 1.
    QTest::newRow("item dentro de la posicion, despues") << "lvItems" << QList<int>{0} << "03.00" << QList<int>{1} << ""
                                                         << "Digite la posición arancelaria a buscar";
    // Row 2 is the last one, so the search goes on from the top and finds 0101.21.00.00 at row 0.
    QTest::newRow("item vuelve al principio") << "lvItems" << QList<int>{2} << "0101" << QList<int>{0} << ""
                                              << "Digite la posición arancelaria a buscar";
    QTest::newRow("item sin seleccion incluye la primera") << "lvItems" << QList<int>{} << "0101" << QList<int>{0} << ""
                                                           << "Digite la posición arancelaria a buscar";
    // Without a match the earlier selection stays where it was and one error is shown.
    QTest::newRow("item sin coincidencia") << "lvItems" << QList<int>{1} << "9999" << QList<int>{1}
                                           << "ERROR|No se encontró ningún ítem con esa posición arancelaria."
                                           << "Digite la posición arancelaria a buscar";
    // Lower case finds XABC99, so letter case does not count for plates.
    QTest::newRow("placa al comienzo") << "lvMediosTrans" << QList<int>{} << "xabc" << QList<int>{1} << ""
                                       << "Digite número de matrícula a buscar";
    // The text 123 occurs inside ABC123 but not at its beginning, so the result is an error and
    // the selection stays empty.
    QTest::newRow("placa solo al comienzo") << "lvMediosTrans" << QList<int>{} << "123" << QList<int>{}
                                            << "ERROR|No se encontró ningún medio con esa matrícula."
                                            << "Digite número de matrícula a buscar";
    // References also match without regard to case: "bl" finds BL-1 in row 1.
    QTest::newRow("documento por referencia") << "lvDocumentos" << QList<int>{} << "bl" << QList<int>{1} << ""
                                              << "Digite referencia a buscar";
    QTest::newRow("documento sin coincidencia") << "lvDocumentos" << QList<int>{0} << "ZZ" << QList<int>{0}
                                                << "ERROR|No se encontró ningún documento con esa referencia."
                                                << "Digite referencia a buscar";
}

void TestFilasDeclaracion::busca() {
    QFETCH(QString, lista);
    QFETCH(QList<int>, desde);
    QFETCH(QString, texto);
    QFETCH(QList<int>, seleccionada);
    QFETCH(QString, error);
    QFETCH(QString, titulo);
    auto f = editor(2);
    auto* vista = f->findChild<QTreeView*>(lista);
    selecciona(vista, desde);
    QString tituloVisto;
    // The input box opens inside the click call below, so the text to type and the acceptance are
    // set up beforehand.
    auto reloj = qbxtest::alAbrirse<TfrmEzInputStr>([&](TfrmEzInputStr* d) {
        tituloVisto = d->windowTitle();
        d->edStr->setText(texto);
        d->accept();
    });
    // Documents have a search command of their own; items and transports share one that receives
    // the list.
    if (vista == f->lvDocumentos)
        f->btnBuscarDocClick();
    else
        f->btnBuscarItemClick(vista);
    QCOMPARE(tituloVisto, titulo);
    QCOMPARE(seleccion(vista), seleccionada);
    QCOMPARE(qbxtest::cajasDe(*m_cajas), error.isEmpty() ? QStringList{} : QStringList{error});
}

// ---- import ----

void TestFilasDeclaracion::importa_data() {
    // The three kinds run through the same checks, because after the reading the import must
    // behave the same; the difference in what is kept is tested at the end of importa.
    QTest::addColumn<QString>("tipo");
    QTest::newRow("idf") << "IDF";
    QTest::newRow("decjson") << "DECJSON";
    QTest::newRow("xml") << "XML";
}

void TestFilasDeclaracion::importa() {
    QFETCH(QString, tipo);
    // The source has another regime than the receiving editor, 4000 against 5100, which must not
    // hinder the import of its items.
    TDatDec origen = declaracion(QStringLiteral("4000"));
    TItemDec conLiquidacion = item(QStringLiteral("9001.10.00.00"), 7);
    TDocumento conImagen = documento(QStringLiteral("380"), QStringLiteral("F-9"));
    // The image and the liquidation are placed inside an item, so their absence after the JSON
    // import can be told from their never having been there.
    conImagen.Imagen = QByteArray("imagen");
    conImagen.CantImagenes = 1;
    conLiquidacion.SetDocumentos({conImagen});
    conLiquidacion.Liquidacion = TLiqItemDec{};
    origen.SetItems({conLiquidacion, item(QStringLiteral("9002.20.00.00"), 3)});
    // Without header documents: the items still come.
    origen.SetDocumentos({});
    QTemporaryDir dir;
    // The extension comes from the type in lower case, for example "origen.idf", so the file looks
    // to the editor like one of that kind.
    const QString ruta = dir.filePath(QStringLiteral("origen.") + tipo.toLower());
    {
        // The block closes the file before the editor opens it, so buffered bytes cannot be
        // missing.
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        // The JSON kind is put together here from its two layers, the text and Brotli; the other
        // two go through the regular writer, which receives the catalog module.
        if (tipo == u"DECJSON") {
            archivo.write(qbx::ComprimeTextoBrotli(origen.ToJSON()));
        } else {
            qbx::EntornoEscritura entorno;
            entorno.Referencias = m_refs.get();
            QVERIFY(qbx::GuardaDec(&archivo, origen, false, tipo, entorno));
        }
    }
    auto f = editor(2);
    qbx::informes::GuionImpresion guion;
    // Queues the path that the file dialog would return, so the command gets its file without a
    // real dialog.
    guion.archivoAbrir(ruta);
    int filasPicker = 0;
    auto reloj = qbxtest::alAbrirse<TfrmImportaItems>([&](TfrmImportaItems* d) {
        filasPicker = d->lvItems->topLevelItemCount();
        d->btnMarcarTodosClick();
        // The answer is queued once the picker is open, just before the add command asks for its
        // confirmation.
        m_cajas->answer(QMessageBox::Yes);
        d->btnAgregarClick();
    });
    f->btnCargarItemsClick();
    QCOMPARE(filasPicker, 2);
    QCOMPARE(textos(f->lvItems, 1),
             (QStringList{"0101.21.00.00", "2203.00.00.00", "8703.23.90.00", "9001.10.00.00", "9002.20.00.00"}));
    QCOMPARE(textos(f->lvItems, 0), (QStringList{"1", "2", "3", "4", "5"}));
    // Of the two imported rows the first is selected, index 3. Duplicating several items differs,
    // as it selects the last copy.
    QCOMPARE(seleccion(f->lvItems), QList<int>{3});
    QVERIFY(!f->Saved());
    QVERIFY(Acceso::opciones(*f).contains(TSaveOptions::DATDECL));
    QCOMPARE(f->PagerDeclaracion->tabText(f->PagerDeclaracion->indexOf(f->tabItems)), QStringLiteral("Ítems(5)"));
    const TItemDec& importado = f->ModeloItems().Registro(3);
    if (tipo == u"DECJSON") {
        // A JSON file's liquidations and images stay behind.
        QVERIFY(!importado.Liquidacion);
        // The document itself is imported with its item; only its image is left out.
        QCOMPARE(importado.Documentos.size(), 1);
        QVERIFY(importado.Documentos.at(0).Imagen.isEmpty());
    }
}

void TestFilasDeclaracion::importaIlegible_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("error");
    // A valid file is produced in memory and then cut in half, so the reader meets a proper
    // beginning and fails further in, not at the first bytes.
    QByteArray idf;
    {
        QBuffer flujo(&idf);
        flujo.open(QIODevice::WriteOnly);
        QVERIFY(qbx::GuardaDec(&flujo, declaracion(), false, QStringLiteral("IDF")));
    }
    QTest::newRow("idf truncado") << "d.idf" << idf.left(idf.size() / 2) << true;
    QTest::newRow("decjson ajeno") << "d.decjson" << QByteArray("esto no es un documento") << true;
    // Decompresses correctly but holds a JSON array and not a declaration, so it must end in an
    // error just like the text that is not Brotli.
    QTest::newRow("decjson de otro texto") << "d.decjson" << qbx::ComprimeTextoBrotli(QStringLiteral("[1,2]")) << true;
    // An XML file neither reader takes imports nothing, quietly.
    QTest::newRow("xml ajeno") << "d.xml" << QByteArray("<otra/>") << false;
    // A declaration without items ends the command quietly.
    TDatDec sinItems = declaracion();
    sinItems.SetItems({});
    QTest::newRow("sin items") << "d.decjson" << qbx::ComprimeTextoBrotli(sinItems.ToJSON()) << false;
}

// Whatever the reason, an import without items must leave the editor as it was: no picker, three
// items and still saved. Only the message differs between the rows.
void TestFilasDeclaracion::importaIlegible() {
    QFETCH(QString, nombre);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, error);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(nombre);
    {
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(bytes);
    }
    auto f = editor(2);
    qbx::informes::GuionImpresion guion;
    guion.archivoAbrir(ruta);
    bool picker = false;
    // The picker should not open in any of these rows; the callback only notes it if it does.
    auto reloj = qbxtest::alAbrirse<TfrmImportaItems>([&](TfrmImportaItems*) { picker = true; });
    f->btnCargarItemsClick();
    QVERIFY(!picker);
    QCOMPARE(f->ModeloItems().Count(), 3);
    QVERIFY(f->Saved());
    const QStringList cajas = qbxtest::cajasDe(*m_cajas);
    // Exactly one box for an unreadable file and none for the quiet cases, so a second message for
    // the same failure would also be caught.
    QCOMPARE(cajas.size(), error ? 1 : 0);
    if (error)
        QVERIFY(cajas.first().startsWith(u"ERROR|"));
}

// ---- statistical units ----

void TestFilasDeclaracion::unidadesEstadisticas() {
    TDatDec d = declaracion();
    d.SetItems({item(QStringLiteral("9001.10.00.00"), 1),
                item(QStringLiteral("9002.20.00.00"), 1, QStringLiteral("DOC")),
                item(QStringLiteral("0101.21.00.00"), 1), item(QStringLiteral("9001.10.00.00"), 1)});
    // Built directly and not through editor(), because that helper uses the base items, none of
    // which has one of the headings with a unit.
    TfrmDeclaracion f(nullptr, modulos(), d, 2, 2026, 5, QStringLiteral("0"));
    f.AsignaUnidadesEstadisticas();
    QStringList unidades;
    for (const TItemDec& i : f.ModeloItems().Registros())
        unidades << i.uniEstadistica;
    // Its own unit stays; a heading the catalog gives none leaves it empty.
    QCOMPARE(unidades, (QStringList{"KG", "DOC", "", "KG"}));
}

// Creates a QApplication, which the real dialogs and lists in these tests need.
QTEST_MAIN(TestFilasDeclaracion)
#include "test_filasdeclaracion.moc"
