// The template designer: boxes moved and bands grown with the mouse, the property panel, saving
// as a template (a failed save keeps the old file), the closing question; the design entry points
// of the declaration report module with their sample data and stored layout; and the whole round:
// a built-in definition edited, saved as a template, chosen in the printer options, printed
// without the stored positions, and edited again from there.

#include "captura_dialogo.h"
#include "catalog_fixture.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"

#include "dm_Globales.h"
#include "dm_ReportesDec.h"
#include "frm_CorrigeLineaAdic.h"
#include "frm_TipoPrinter.h"
#include "qbx_deffauca.h"
#include "qbx_disenadorinforme.h"
#include "qbx_informe_plantilla.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"
#include "qbx_movedorcampos.h"
#include "qbx_plantillasreporte.h"
#include "qbx_registry.h"

#include "MathCtrl.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using qbx::informes::GuionImpresion;
using qbx::informes::TDataSetInforme;
using qbx::informes::TDefinicionInforme;
using qbx::informes::TfrmDisenadorInforme;
using qbx::informes::TInforme;
using qbx::platform::Registry;
using qbx::platform::RegistryRoot;

namespace {

// Answers the modal dialogs of a flow as they open, one handler per dialog in order; a dialog
// with no handler left is cancelled and counted.
class Modales : public QObject {
public:
    using Accion = std::function<void(QDialog&)>;
    // Polls instead of waiting for an event: a modal call blocks its caller in its own event loop,
    // and the timer keeps firing there. The object must therefore exist before the call that opens
    // the dialog, on the same thread.
    explicit Modales(QList<Accion> acciones) : m_acciones(std::move(acciones)) {
        connect(&m_reloj, &QTimer::timeout, this, &Modales::revisa);
        m_reloj.start(5);
    }
    int atendidos = 0;
    int sobrantes = 0;

private:
    // Runs on each tick. It does nothing while no modal dialog is up or while the one on top has
    // already been handled, so a handler runs once per dialog even if it leaves the dialog open.
    void revisa() {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d == m_actual)
            return;
        // Set before the handler is called, so the dialog already counts as seen whatever the
        // handler does with it.
        m_actual = d;
        if (m_acciones.isEmpty()) {
            ++sobrantes;
            // Cancelling here matters as much as counting: an unexpected dialog left open would
            // block the flow under test for good.
            d->done(QDialog::Rejected);
        } else {
            ++atendidos;
            m_acciones.takeFirst()(*d);
            // A check that failed inside leaves the dialog open: close it so the test goes on.
            if (d->isVisible() && QTest::currentTestFailed())
                d->done(QDialog::Rejected);
        }
        // Forgets a closed dialog, because the next one may be created at the same address and
        // would otherwise be taken for the one already handled.
        if (!d->isVisible())
            m_actual = nullptr;
    }
    QList<Accion> m_acciones;
    QTimer m_reloj;
    QDialog* m_actual = nullptr;
};

// The designer's handler: runs the checks and edits, then leaves it as the test says.
Modales::Accion disenador(std::function<void(TfrmDisenadorInforme&)> f) {
    // Captures f by copy, since the returned action runs long after this function has ended. What
    // f itself captured by reference must still be alive when the dialog opens.
    return [f](QDialog& d) {
        auto* t = dynamic_cast<TfrmDisenadorInforme*>(&d);
        // Inside a lambda QVERIFY returns from the lambda alone. The failure is recorded, and the
        // polling object then closes the dialog so that the blocked caller can go on.
        QVERIFY(t);
        // The handlers send mouse events and read positions, which need a window that is really on
        // the screen.
        QVERIFY(QTest::qWaitForWindowExposed(t));
        f(*t);
    };
}

// Drags a box of the designer by a distance on the screen.
void arrastra(QWidget* w, QPoint distancia) {
    // A point just inside the top left corner: within the widget, and away from the bottom edge,
    // where a press on a band would resize it instead of moving it.
    const QPoint inicio(2, 2);
    QTest::mousePress(w, Qt::LeftButton, {}, inicio);
    // The target is fixed in screen coordinates before anything moves. The box follows the mouse,
    // so its local coordinates shift during the drag.
    const QPoint global = w->mapToGlobal(inicio) + distancia;
    QTest::mouseMove(w, w->mapFromGlobal(global));
    // Mapped again after the move: the same screen point now has other local coordinates. Reusing
    // the earlier local point would look like a second movement of the mouse.
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(global));
}

// Gives empty bytes when the file cannot be opened, the same result as for an empty file. The
// comparisons rest on a file that was written beforehand with some content.
QByteArray contenido(const QString& archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns a reference into d, so it holds no longer than that definition does.
const qbx::informes::TObjetoInforme& objeto(const TDefinicionInforme& d, const QString& nombre) {
    const qbx::informes::TObjetoInforme* o = d.BuscaObjeto(nombre);
    // Aborts the whole run instead of failing one test: QVERIFY leaves with a plain return, which
    // a function returning a reference cannot use, and going on would dereference null.
    if (!o)
        qFatal("objeto %s no encontrado", qPrintable(nombre));
    return *o;
}

// A small report: a title band, and a data band over "Datos" with two fields; Monto formatted.
struct Pequeno {
    // Declared before the report, which is given its address, so it is destroyed after the report.
    TDataSetInforme datos{QStringLiteral("cdsDatos")};
    std::unique_ptr<TInforme> informe;

    Pequeno() {
        datos.AgregaCampo(QStringLiteral("NOMBRE"), qbx::informes::TipoCampo::Texto, 40);
        datos.AgregaCampo(QStringLiteral("MONTO"), qbx::informes::TipoCampo::Flotante);
        // One posted row is enough: the designer takes its sample texts from the first row, here
        // "ACME S.A." and 1234.5.
        datos.Append();
        datos.AsignaValor(QStringLiteral("NOMBRE"), QStringLiteral("ACME S.A."));
        datos.AsignaValor(QStringLiteral("MONTO"), 1234.5);
        datos.Post();
        TDefinicionInforme d;
        d.nombre = QStringLiteral("Pequeno");
        qbx::informes::TPaginaInforme p;
        p.margenIzquierdo = p.margenSuperior = 20;
        qbx::informes::TBandaInforme titulo;
        titulo.nombre = QStringLiteral("Titulo1");
        titulo.tipo = qbx::informes::TipoBanda::TituloReporte;
        titulo.height = 40;
        qbx::informes::TObjetoInforme t;
        t.nombre = QStringLiteral("Etiqueta1");
        t.texto = QStringLiteral("LISTA");
        t.left = 10.25; // a fraction that only a move may drop
        t.top = 4;
        t.width = 120;
        t.height = 16;
        titulo.objetos << t;
        qbx::informes::TBandaInforme banda;
        banda.nombre = QStringLiteral("MasterData1");
        banda.tipo = qbx::informes::TipoBanda::DatosMaestro;
        // The alias given to RegistraDatos below, not the data set's own name "cdsDatos". The
        // field bindings use the same alias as their prefix.
        banda.datos = QStringLiteral("Datos");
        banda.height = 30;
        qbx::informes::TObjetoInforme n;
        n.nombre = QStringLiteral("DatosNOMBRE");
        n.campo = QStringLiteral("Datos.NOMBRE");
        n.left = 10;
        n.top = 6;
        n.width = 200;
        n.height = 16;
        // Starts as a copy, so both boxes share top 6, width 200 and height 16. The first ends at
        // x 210 and the second begins at 300, which leaves bare band between them and to the
        // right.
        qbx::informes::TObjetoInforme m = n;
        m.nombre = QStringLiteral("DatosMONTO");
        m.campo = QStringLiteral("Datos.MONTO");
        m.left = 300;
        banda.objetos << n << m;
        p.bandas << titulo << banda;
        d.paginas << p;
        informe = std::make_unique<TInforme>(d);
        informe->RegistraDatos(&datos, QStringLiteral("Datos"));
        // Registered under a name that a box may choose. For the sample row it would turn 1234.5
        // into "1234.50". No box uses it at first; the property panel test picks it.
        informe->RegistraFormato(QStringLiteral("Importe"),
                                 [](const QVariant& v) { return QString::number(v.toDouble(), 'f', 2); });
    }
};

// Makes every write past a few bytes fail, as a full disk would, while it lives.
class DiscoLleno {
public:
    // Uses the process's limit on file size. Exceeding it raises SIGXFSZ, which ends the process
    // by default, so the signal is ignored before the limit drops; the write then fails with an
    // ordinary error.
    DiscoLleno() {
        getrlimit(RLIMIT_FSIZE, &antes_);
        anterior_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = antes_;
        // Lowers the soft limit alone. The hard limit stays as it was, which lets an ordinary
        // process raise the soft one again in the destructor.
        limite.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limite);
    }
    // Undoes the steps in reverse: the limit goes back up first, so there is no moment with a
    // 16-byte limit and the default, deadly signal action. The limit holds for the whole process,
    // so the object should live just around the write being tested.
    ~DiscoLleno() {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, anterior_);
    }

private:
    rlimit antes_{};
    void (*anterior_)(int) = nullptr;
};

} // namespace

// Qt Test runs the private slots as tests: initTestCase once, init before each test and each data
// row, cleanupTestCase at the end. A slot ending in _data supplies the rows of its namesake. The
// catalog and the database are shared by the tests, while the registry files and the two
// correction values are reset every time. The helpers are not slots, so they are not run as tests.
class TestDisenadorInforme : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void lienzoConDatosDeMuestra();
    void cajasYBandasConElRaton();
    void panelDePropiedades();
    void guardarFallido_data();
    void guardarFallido();
    void preguntaAlCerrar_data();
    void preguntaAlCerrar();
    void archivoIlegibleDaErrorYQuedaIntacto();
    void entradasDeDiseno_data();
    void entradasDeDiseno();
    void faucaIncorporado();
    void plantillaDeUnaDefinicionIncorporada();

private:
    // Builds a fresh module on the shared database, so a test starts from the built-in definitions
    // and not from what another module holds. It dereferences the shared fixtures and is valid
    // only between initTestCase and cleanupTestCase. The globals are shared between modules, which
    // is why init resets them.
    std::unique_ptr<TdmReportesDec> modulo() {
        return std::make_unique<TdmReportesDec>(nullptr, *m_base->dat, *m_base->dec, *m_refs,
                                                qbxtest::globalesDePrueba());
    }
    static void guardaPosicion(const QString& diseno, const QString& seccion, int top, int left);

    // Declared before the database fixture, so that it is destroyed after it, the same order
    // cleanupTestCase follows.
    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    QTemporaryDir m_dir;
    // Key of the declaration stored by initTestCase; the printing step looks it up by this pair.
    int m_anio = 0;
    int m_nro = 0;
};

// Prepares what the tests share. The private machine folder comes first because the catalog is
// opened there. If a check fails here, Qt Test runs none of the tests, so they may rely on the
// pointers and the key.
void TestDisenadorInforme::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    // The store's shared catalog opens in the machine folder and stays open until the process
    // ends, so the fixture must outlive the database engine: a static does.
    static qbxtest::CatalogFixture catalogos;
    const QString catalogo = catalogos.createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_refs = catalogos.open(catalogo);
    QCOMPARE(m_refs->ErrorCreacion(), QString());
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    QCOMPARE(m_base->error, QString());
    qbx::MessageScript mensajes;
    TDatDec dec = qbxtest::datDecCompleta();
    const auto fila = m_base->dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
    // Checked before the two reads below, which would otherwise dereference an empty result.
    QVERIFY(fila);
    m_anio = fila->AnioId;
    m_nro = fila->NroId;
}

// Without this, one data row would leak into the next: a row stores a layout position in the
// registry, and the "lineas" row leaves 2.5 and 5 in the globals, where its own checks expect to
// start from 1.3 and 3. Removing a file that does not exist simply returns false, which is fine
// here.
void TestDisenadorInforme::init() {
    QFile::remove(Registry::storeFilePath(RegistryRoot::LocalMachine));
    QFile::remove(Registry::storeFilePath(RegistryRoot::CurrentUser));
    qbxtest::globalesDePrueba().CantCorrImpLineaAdic = 1.3;
    qbxtest::globalesDePrueba().LineaInitCorrImpLineaAdic = 3;
}

void TestDisenadorInforme::cleanupTestCase() {
    m_base.reset();
    m_refs.reset();
}

// Stores a box position for the current user, under the report's layout name and the box's
// section. The arguments are top, then left, the reverse of QPoint: 150, 250 shows up on the
// canvas as QPoint(250, 150). A failed check leaves this helper alone, and the calling test goes
// on, marked as failed.
void TestDisenadorInforme::guardaPosicion(const QString& diseno, const QString& seccion, int top, int left) {
    Registry r(RegistryRoot::CurrentUser);
    QVERIFY(r.openKey(QString(qbx::platform::kQbxRegistryKey) + QStringLiteral("Reportes\\") + diseno + u'\\' + seccion,
                      true));
    r.writeInteger(QStringLiteral("Top"), top);
    r.writeInteger(QStringLiteral("Left"), left);
    r.closeKey();
}

// ---- the designer on a small report ----

void TestDisenadorInforme::lienzoConDatosDeMuestra() {
    Pequeno p;
    // The empty second argument means there is no template file behind the definition, which is
    // why the plain save button is expected to be off further down.
    TfrmDisenadorInforme d(*p.informe, {});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Bands stack in order; each object sits in its band at its own position.
    QWidget* titulo = d.WidgetDe(QStringLiteral("Titulo1"));
    QWidget* banda = d.WidgetDe(QStringLiteral("MasterData1"));
    QVERIFY(titulo && banda);
    // Bands are children of the page sheet and boxes are children of their band, so a box's widget
    // position is measured from its band, as in the definition.
    QCOMPARE(banda->parentWidget(), d.Hoja(0));
    QCOMPARE(banda->height(), 30);
    QVERIFY(banda->y() >= titulo->y() + titulo->height());
    QWidget* nombre = d.WidgetDe(QStringLiteral("DatosNOMBRE"));
    QCOMPARE(nombre->parentWidget(), banda);
    QCOMPARE(nombre->geometry(), QRect(10, 6, 200, 16));
    // Sample data: the first row of the data set; a binding the report cannot feed shows itself.
    QCOMPARE(d.TextoMuestra(objeto(d.Definicion(), QStringLiteral("DatosNOMBRE"))), QStringLiteral("ACME S.A."));
    // This object is not part of the definition. "Otros" was never registered with the report, so
    // there is no value to show and the binding appears in brackets.
    qbx::informes::TObjetoInforme suelto;
    suelto.campo = QStringLiteral("Otros.CAMPO");
    QCOMPARE(d.TextoMuestra(suelto), QStringLiteral("[Otros.CAMPO]"));
    QCOMPARE(d.Movedor().Hoja(), d.Hoja(0));
    QVERIFY(d.Movedor().Activo());
    QVERIFY(d.Guardado());
    QVERIFY(!d.btnGuardar->isEnabled()); // a built-in definition: only "save as"
    QVERIFY(!qbxtest::guardaCaptura(&d, QStringLiteral("disenadorinforme-pequeno")).isEmpty());
}

// Edits with the mouse, checks the definition after each gesture, then undoes everything and
// expects the designer to have nothing left to save.
void TestDisenadorInforme::cajasYBandasConElRaton() {
    Pequeno p;
    TfrmDisenadorInforme d(*p.informe, {});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // A copy, not a reference: the end of the test compares it with the definition after the
    // edits.
    const TDefinicionInforme antes = d.Definicion();

    // A box dragged lands on the grid; the untouched one keeps its fraction.
    arrastra(d.WidgetDe(QStringLiteral("DatosNOMBRE")), QPoint(15, 3));
    const auto& nombre = objeto(d.Definicion(), QStringLiteral("DatosNOMBRE"));
    // 10 + 15 = 25 and 6 + 3 = 9, and the expected values are the next even numbers, 26 and 10.
    // The drag is odd on purpose, to show the snapping.
    QCOMPARE(QPointF(nombre.left, nombre.top), QPointF(26, 10));
    // Moving must leave the size alone.
    QCOMPARE(QSizeF(nombre.width, nombre.height), QSizeF(200, 16));
    QCOMPARE(objeto(d.Definicion(), QStringLiteral("Etiqueta1")).left, 10.25);
    QVERIFY(!d.Guardado());

    // A band grows by its bottom edge; the bands below move down with it; a band dragged by its
    // body goes back to its place in the stack.
    QWidget* titulo = d.WidgetDe(QStringLiteral("Titulo1"));
    QWidget* banda = d.WidgetDe(QStringLiteral("MasterData1"));
    const int yBanda = banda->y();
    // The title band is 40 high, so y = 39 is its last row of pixels, the edge that resizes.
    // Dragging it to 59 adds 20 and gives 60. At x = 300 the press is well to the right of the
    // title's box, which ends near 130.
    QTest::mousePress(titulo, Qt::LeftButton, {}, QPoint(300, 39));
    QTest::mouseMove(titulo, QPoint(300, 59));
    QTest::mouseRelease(titulo, Qt::LeftButton, {}, QPoint(300, 59));
    QCOMPARE(d.Definicion().paginas[0].bandas[0].height, 60.0);
    QCOMPARE(banda->y(), yBanda + 20);
    // Taken after the band above has grown, since that is the place the dragged band has to return
    // to.
    const QPoint enPila = banda->pos();
    arrastra(banda, QPoint(0, 50));
    QCOMPARE(banda->pos(), enPila);
    QCOMPARE(d.Definicion().paginas[0].bandas[1].height, 30.0);

    // Back where it was: nothing left to save.
    arrastra(d.WidgetDe(QStringLiteral("DatosNOMBRE")), QPoint(-16, -4));
    // Selects the title band through its bare area, so that the height typed next goes to the band
    // and not to a box. The drag before it took the box from (26, 10) back to (10, 6).
    QTest::mouseClick(titulo, Qt::LeftButton, {}, QPoint(300, 5));
    QCOMPARE(d.Movedor().Seleccionados(), QList<QWidget*>{titulo});
    d.edHeight->setValue(40);
    QCOMPARE(banda->y(), yBanda);
    QCOMPARE(d.Definicion().paginas[0].bandas[0].height, 40.0);
    // Whole definitions are compared, so a stray change anywhere would show, such as the 10.25 of
    // the untouched title box becoming a whole number.
    QVERIFY(d.Definicion() == antes);
    // Nothing was written, yet the designer reports itself as saved again: what counts is whether
    // the content differs, not whether an edit ever took place.
    QVERIFY(d.Guardado());
}

// Drives the panel through its widgets: select a box, change each kind of property, read the
// definition back, then save under a new name and save once more.
void TestDisenadorInforme::panelDePropiedades() {
    Pequeno p;
    TfrmDisenadorInforme d(*p.informe, {});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QWidget* caja = d.WidgetDe(QStringLiteral("DatosMONTO"));
    QTest::mouseClick(caja, Qt::LeftButton, {}, QPoint(2, 2));
    // Selecting the box has loaded its values into the panel; the edits below start from 300, 6,
    // 200 and 16.
    QCOMPARE(d.edLeft->value(), 300.0);
    // The data sets the report reads and the formats it registered are offered.
    QVERIFY(d.cbCampo->findText(QStringLiteral("Datos.NOMBRE")) >= 0);
    QVERIFY(d.cbFormato->findText(QStringLiteral("Importe")) >= 0);

    d.edWidth->setValue(150);
    d.edLeft->setValue(320.5);
    d.cbFormato->setCurrentText(QStringLiteral("Importe"));
    d.chkFuentePropia->setChecked(true);
    d.edTamano->setValue(12);
    d.chkNegrita->setChecked(true);
    d.cbGancho->setCurrentText(QStringLiteral("OcultaSi"));
    // The parameter is read together with the hook name when the add button is pressed, so it is
    // filled in before the click and cleared before the next hook, which takes none.
    d.edParametro->setText(QStringLiteral("SinMonto"));
    d.btnAgregaGancho->click();
    d.cbGancho->setCurrentText(QStringLiteral("OcultaMenosUno"));
    d.edParametro->clear();
    d.btnAgregaGancho->click();
    QCOMPARE(d.lstGanchos->count(), 2);
    // Removes the first of the two, so what remains proves that the chosen row went and not simply
    // the last one.
    d.lstGanchos->setCurrentRow(0);
    d.btnQuitaGancho->click();

    const auto& o = objeto(d.Definicion(), QStringLiteral("DatosMONTO"));
    QCOMPARE(o.width, 150.0);
    QCOMPARE(o.left, 320.5);
    QCOMPARE(o.formato, QStringLiteral("Importe"));
    // Must stay ahead of the two checks that follow, since they dereference the optional font.
    QVERIFY(o.fuente);
    QCOMPARE(o.fuente->tamano, 12.0);
    QVERIFY(o.fuente->negrita);
    QCOMPARE(o.ganchos, (QList<qbx::informes::TGancho>{{qbx::informes::TipoGancho::OcultaMenosUno, {}}}));
    QCOMPARE(caja->size(), QSize(150, 16));
    // The widget sits on whole pixels, 320.5 shown at 321, while the definition keeps the 320.5
    // that was typed. Typed positions are not snapped to the grid as drags are.
    QCOMPARE(caja->x(), 321);

    // The band's own rules are the band hooks; its height is all its geometry.
    QTest::mouseClick(d.WidgetDe(QStringLiteral("MasterData1")), Qt::LeftButton, {}, QPoint(500, 2));
    // The choices in the hook list depend on what is selected: the one used on the box above is
    // not offered for a band, and this one is.
    QVERIFY(d.cbGancho->findText(QStringLiteral("NuevaPaginaCada")) >= 0);
    QCOMPARE(d.cbGancho->findText(QStringLiteral("OcultaSi")), -1);
    QVERIFY(!d.edLeft->isEnabled());
    QVERIFY(d.edHeight->isEnabled());

    // Switching the object's font off brings back the page's.
    QTest::mouseClick(caja, Qt::LeftButton, {}, QPoint(2, 2));
    // Confirms that the panel was reloaded from the box after the band had been selected.
    // Unchecking a box that was already off would change nothing, and the next check would prove
    // little.
    QVERIFY(d.chkFuentePropia->isChecked());
    d.chkFuentePropia->setChecked(false);
    QVERIFY(!objeto(d.Definicion(), QStringLiteral("DatosMONTO")).fuente);

    // Saved under a new name, the template reads back as edited.
    GuionImpresion guion;
    const QString archivo = m_dir.filePath(QStringLiteral("pequeno.fr3"));
    // The answer the script gives when the designer asks for a file name; no real file dialog is
    // involved.
    guion.archivoPdf(archivo);
    qbx::MessageScript mensajes;
    d.btnGuardarComo->click();
    QCOMPARE(mensajes.shown().size(), 0);
    QVERIFY(d.Guardado());
    // "Save as" makes the new file the designer's own, and that is what turns the plain save on
    // below.
    QCOMPARE(d.Archivo(), archivo);
    QVERIFY(qbx::informes::LeePlantillaArchivo(archivo) == d.Definicion());
    // From now on "save" writes there.
    d.edWidth->setValue(140);
    QVERIFY(d.btnGuardar->isEnabled());
    d.btnGuardar->click();
    QCOMPARE(objeto(qbx::informes::LeePlantillaArchivo(archivo), QStringLiteral("DatosMONTO")).width, 140.0);
    // Two saves but one request for a name: the plain save did not ask again.
    QCOMPARE(guion.archivosPropuestos().size(), 1);
}

// "falla" picks the way the save is made to fail. "texto" must appear both in the message box and
// in the designer's status line.
void TestDisenadorInforme::guardarFallido_data() {
    QTest::addColumn<QString>("falla");
    QTest::addColumn<QString>("texto"); // in the box
    QTest::newRow("disco lleno") << "disco"
                                 << "No se pudo escribir";
    QTest::newRow("campo que el reporte no tiene") << "campo"
                                                   << "NOEXISTE";
    QTest::newRow("formato que el reporte no tiene") << "formato"
                                                     << "SinRegistrar";
}

// Starts from a good template on disk, makes a save fail in one of three ways, closes without
// saving and compares the file byte by byte with what it was.
void TestDisenadorInforme::guardarFallido() {
    QFETCH(QString, falla);
    QFETCH(QString, texto);
    Pequeno p;
    const QString archivo = m_dir.filePath(QStringLiteral("fallido-%1.fr3").arg(falla));
    qbx::informes::GuardaPlantilla(archivo, p.informe->Definicion());
    const QByteArray viejo = contenido(archivo);

    qbx::MessageScript mensajes;
    // Starts as true so that the final check fails if the handler never gets as far as saving.
    bool guardado = true;
    // The handler captures locals by reference and runs inside DisenaReporte below, which blocks
    // until the designer is closed.
    Modales modales({disenador([&](TfrmDisenadorInforme& d) {
        QTest::mouseClick(d.WidgetDe(QStringLiteral("DatosNOMBRE")), Qt::LeftButton, {}, QPoint(2, 2));
        // A valid edit, common to the three rows. In the full-disk row it is the only change, so
        // nothing but the write itself can fail there.
        d.edTop->setValue(12);
        if (falla == u"campo")
            d.cbCampo->setCurrentText(QStringLiteral("Datos.NOEXISTE"));
        if (falla == u"formato")
            d.cbFormato->setCurrentText(QStringLiteral("SinRegistrar"));
        QVERIFY(d.btnGuardar->isEnabled());
        if (falla == u"disco") {
            // The limit ends with this block. The checks that follow may write output of their
            // own, which would fail under it.
            DiscoLleno lleno;
            guardado = d.Guarda();
        } else {
            guardado = d.Guarda();
        }
        QVERIFY(!d.Guardado());
        QVERIFY(d.lblEstado->text().contains(texto));
        // Closing without saving.
        mensajes.answer(QMessageBox::No);
        d.btnCerrar->click();
        QVERIFY(!d.isVisible());
    })});
    qbx::impresion::DisenaReporte(nullptr, *p.informe, archivo);
    QCOMPARE(modales.atendidos, 1);
    QVERIFY(!guardado);
    QCOMPARE(contenido(archivo), viejo);
    const QList<qbx::MensajeMostrado> cajas = mensajes.shown();
    // First the failed save, then the closing question, in that order. A third box would mean that
    // the error was reported twice or that another one came up.
    QCOMPARE(cajas.size(), 2);
    QCOMPARE(cajas[0].titulo, QStringLiteral("ERROR"));
    QVERIFY2(cajas[0].texto.contains(texto), qPrintable(cajas[0].texto));
    QCOMPARE(cajas[1].texto, QStringLiteral("Desea guardar los cambios realizados al reporte?"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("fallido-%1*").arg(falla)}, QDir::Files).size(), 1);
}

// The answer travels as an int and is turned back into a button in the test. "No" closes and
// writes nothing; "Cancel" does neither.
void TestDisenadorInforme::preguntaAlCerrar_data() {
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("cierra");
    QTest::addColumn<bool>("escrito");
    QTest::newRow("si guarda y cierra") << int(QMessageBox::Yes) << true << true;
    QTest::newRow("no cierra sin guardar") << int(QMessageBox::No) << true << false;
    QTest::newRow("cancelar sigue abierto") << int(QMessageBox::Cancel) << false << false;
}

// Moves a box of a built-in definition, closes the window and checks for each answer whether the
// designer closed, whether a file was written, and that the report passed in was not changed.
void TestDisenadorInforme::preguntaAlCerrar() {
    QFETCH(int, respuesta);
    QFETCH(bool, cierra);
    QFETCH(bool, escrito);
    Pequeno p;
    // A built-in definition: "Yes" asks where to save it.
    GuionImpresion guion;
    // The answer is part of the name, so each row has a file of its own and cannot see one written
    // by another row.
    const QString archivo = m_dir.filePath(QStringLiteral("cerrar-%1.fr3").arg(respuesta));
    QFile::remove(archivo);
    guion.archivoPdf(archivo);
    qbx::MessageScript mensajes;
    Modales modales({disenador([&](TfrmDisenadorInforme& d) {
        arrastra(d.WidgetDe(QStringLiteral("DatosMONTO")), QPoint(20, 0));
        mensajes.answer(QMessageBox::StandardButton(respuesta));
        d.reject(); // the window's close box
        // For "Yes" the save happens inside reject(), with the file name taken from the script, so
        // both the closing and the saved state can be checked at once.
        QCOMPARE(!d.isVisible(), cierra);
        QCOMPARE(d.Guardado(), escrito);
        // The "Cancel" row: the edit is still there, 300 + 20 = 320. The handler then has to close
        // the designer itself, otherwise DisenaReporte would never return.
        if (d.isVisible()) {
            QCOMPARE(objeto(d.Definicion(), QStringLiteral("DatosMONTO")).left, 320.0);
            mensajes.answer(QMessageBox::No);
            d.reject();
        }
    })});
    qbx::impresion::DisenaReporte(nullptr, *p.informe);
    QCOMPARE(modales.atendidos, 1);
    QCOMPARE(QFile::exists(archivo), escrito);
    if (escrito)
        QCOMPARE(objeto(qbx::informes::LeePlantillaArchivo(archivo), QStringLiteral("DatosMONTO")).left, 320.0);
    // The report itself keeps its definition.
    QCOMPARE(objeto(p.informe->Definicion(), QStringLiteral("DatosMONTO")).left, 300.0);
}

// Opens a file that is XML but not a template of this program. The user must get one error that
// names the file, no designer, and the file as it was.
void TestDisenadorInforme::archivoIlegibleDaErrorYQuedaIntacto() {
    const QString archivo = m_dir.filePath(QStringLiteral("ajena.fr3"));
    const QByteArray ajeno = "<?xml version=\"1.0\"?><TfrxReport/>";
    {
        // The inner block closes the file, so its content is written out before the editor opens
        // it.
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ajeno);
    }
    qbx::MessageScript mensajes;
    // No handlers at all: should a designer open, it would be cancelled and counted, and the check
    // below would fail instead of hanging.
    Modales modales({});
    qbx::impresion::EditorPlantillas().EditaPlantilla(nullptr, archivo);
    QCOMPARE(modales.sobrantes, 0); // no designer on it
    QCOMPARE(mensajes.shown().size(), 1);
    QCOMPARE(mensajes.shown()[0].titulo, QStringLiteral("ERROR"));
    QVERIFY2(mensajes.shown()[0].texto.contains(QStringLiteral("ajena.fr3")), qPrintable(mensajes.shown()[0].texto));
    QCOMPARE(contenido(archivo), ajeno);
}

// ---- the design entry points ----

void TestDisenadorInforme::entradasDeDiseno_data() {
    // Picks the design call to make. The columns after it name the definition that must open, the
    // layout and section to store a position under, the box that reads it, and its sample text. An
    // empty sample text is not checked. Different reports may share a layout name: "poliza" and
    // "lineas" both read "Poliza", in different sections.
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("reporte");
    QTest::addColumn<QString>("diseno"); // the stored layout it reads
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<QString>("objeto");
    QTest::addColumn<QString>("muestra"); // the sample text of a box
    QTest::newRow("poliza") << "poliza"
                            << "frxReportPolizaC"
                            << "Poliza"
                            << "NROREGIMEN"
                            << "PolizaCNROREGIMEN"
                            << "XXXX";
    QTest::newRow("transito") << "transito"
                              << "frxReportPolizaT"
                              << "PolizaT"
                              << "NROREGIMEN"
                              << "PolizaCNROREGIMEN"
                              << "XXXX";
    QTest::newRow("lineas") << "lineas"
                            << "frxReportPolizaL"
                            << "Poliza"
                            << "LPDA"
                            << "PolizaLPDA"
                            << "99";
    QTest::newRow("dva caratula") << "dvah"
                                  << "frxReportDecValH"
                                  << "DecValorH"
                                  << "NROFACTURA"
                                  << "DecValHNROFACTURA"
                                  << "";
    QTest::newRow("dva lineas") << "dval"
                                << "frxReportDecVall"
                                << "DecValorH"
                                << "CANTIDAD1"
                                << "DecValLCANTIDAD1"
                                << "";
}

// Stores a position, opens the designer through the module's own entry point and checks that the
// right definition came up with its sample data and with the box at the stored place.
void TestDisenadorInforme::entradasDeDiseno() {
    QFETCH(QString, entrada);
    QFETCH(QString, reporte);
    QFETCH(QString, diseno);
    QFETCH(QString, seccion);
    QFETCH(QString, objeto);
    QFETCH(QString, muestra);
    auto m = modulo();
    // A report that is not built is a null pointer. Skipping here keeps the design call below from
    // being made without its report.
    if (entrada.startsWith(u"dva") && !(entrada == u"dvah" ? m->frxReportDecValH : m->frxReportDecVall))
        QSKIP("the value-declaration reports are not built in this tree");
    // Stored before the design call, which reads the layout. The values are the same for each row,
    // so the expected position is QPoint(250, 150) throughout.
    guardaPosicion(diseno, seccion, 150, 250);

    qbx::MessageScript mensajes;
    QStringList correccion;
    QList<Modales::Accion> acciones;
    // The lines report first asks for the correction values and then opens the designer. Handlers
    // are used up in order, so this one has to go in first.
    if (entrada == u"lineas")
        acciones << [&](QDialog& dlg) {
            auto* c = dynamic_cast<TfrmCorrigeLineasAdic*>(&dlg);
            QVERIFY(c);
            // Keeps what the dialog proposed before typing over it; the comparison comes after the
            // design call has returned.
            correccion = {c->edValue->text(), c->edInteger->text()};
            c->edValue->setText(QStringLiteral("2.5"));
            c->edInteger->setText(QStringLiteral("5"));
            c->btnAceptar->click();
        };
    // Filled in by the handler, because the designer can no longer be relied on once the design
    // call has returned.
    QString nombre;
    QPoint posicion;
    QString texto;
    acciones << disenador([&](TfrmDisenadorInforme& d) {
        nombre = d.Definicion().nombre;
        QWidget* caja = d.WidgetDe(objeto);
        QVERIFY2(caja, qPrintable(objeto));
        posicion = caja->pos();
        // The leading :: is needed: the local string objeto hides the function of the same name.
        texto = d.TextoMuestra(::objeto(d.Definicion(), objeto));
        QVERIFY(d.Guardado());
        QVERIFY(!d.btnGuardar->isEnabled());
        if (entrada == u"poliza")
            qbxtest::guardaCaptura(&d, QStringLiteral("disenadorinforme-poliza"));
        d.btnCerrar->click();
    });
    Modales modales(acciones);
    if (entrada == u"poliza")
        m->DesignReportePoliza(false, false);
    else if (entrada == u"transito")
        m->DesignReportePoliza(true, false);
    else if (entrada == u"lineas")
        m->DesignReportePoliza(false, true);
    else
        m->DesignDecValor(entrada == u"dval");
    // Equality catches a missing dialog as well as an extra one: two are expected for "lineas",
    // one for the others.
    QCOMPARE(modales.atendidos, acciones.size());
    QCOMPARE(modales.sobrantes, 0);
    QCOMPARE(mensajes.shown().size(), 0);
    QCOMPARE(nombre, reporte);
    // The stored layout is on the canvas.
    QCOMPARE(posicion, QPoint(250, 150));
    if (!muestra.isEmpty())
        QCOMPARE(texto, muestra);
    if (entrada == u"lineas") {
        // The proposals come from the globals that init set: 1.3 shown with two decimals, and 3.
        QCOMPARE(correccion, (QStringList{QStringLiteral("1.30"), QStringLiteral("3")}));
        // The accepted values must reach both places: the globals, and the variables of the report
        // that is being designed.
        QCOMPARE(qbxtest::globalesDePrueba().CantCorrImpLineaAdic, 2.5);
        QCOMPARE(qbxtest::globalesDePrueba().LineaInitCorrImpLineaAdic, 5);
        QCOMPARE(m->frxReportPolizaL->Variable(QStringLiteral("ValorCorrectivo")).toDouble(), 2.5);
        QCOMPARE(m->frxReportPolizaL->Variable(QStringLiteral("LineaInicio")).toInt(), 5);
    }
}

// Checks the built-in report against the module's data sets, then designs it without data and
// saves it unedited, which shows that writing and reading a template loses nothing of a full-sized
// definition.
void TestDisenadorInforme::faucaIncorporado() {
    auto m = modulo();
    TInforme& r = *m->frxReportFAUCA;
    // An empty text means that no defect was found.
    QCOMPARE(r.Definicion().nombre, QStringLiteral("frxReportFAUCA"));
    // It reads only fields the declaration's data sets have.
    QCOMPARE(r.PrimerDefecto(), QString());
    // Compares addresses: the report must be tied to this very module's data sets, not to others
    // with the same fields.
    QVERIFY(r.Datos(QStringLiteral("SelDatDec")) == m->cdsDatDec.get());
    QVERIFY(r.Datos(QStringLiteral("SelDatDecL")) == m->cdsDatDecL.get());

    // Designed without data: the boxes show their bindings.
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    const QString archivo = m_dir.filePath(QStringLiteral("fauca.fr3"));
    guion.archivoPdf(archivo);
    Modales modales({disenador([&](TfrmDisenadorInforme& d) {
        QCOMPARE(d.TextoMuestra(objeto(d.Definicion(), QStringLiteral("SelDatDecNomExportador"))),
                 QStringLiteral("[SelDatDec.NomExportador]"));
        qbxtest::guardaCaptura(&d, QStringLiteral("disenadorinforme-fauca"));
        // Called directly and not through the button, so that its result can be checked.
        QVERIFY(d.GuardaComo());
        d.btnCerrar->click();
    })});
    m->DesignFAUCA();
    QCOMPARE(modales.atendidos, 1);
    QCOMPARE(mensajes.shown().size(), 0);
    // Saved as it stands, the template reads back into the same definition.
    QVERIFY(qbx::informes::LeePlantillaArchivo(archivo) == r.Definicion());
}

// A built-in definition edited, saved as a template, chosen in the printer options, printed
// without the stored positions, and edited again from the printer options.
void TestDisenadorInforme::plantillaDeUnaDefinicionIncorporada() {
    // Top 333 and left 444, so the box starts at QPoint(444, 333). The odd top shows the snapping
    // in the first step.
    guardaPosicion(QStringLiteral("Poliza"), QStringLiteral("NOMADUANA"), 333, 444);
    const QString archivo = m_dir.filePath(QStringLiteral("encabezado.fr3"));
    QFile::remove(archivo);
    qbx::MessageScript mensajes;
    GuionImpresion guion;

    // 1. Designed from the built-in header with the stored layout; one box dragged, one retyped.
    {
        // Each step makes its own objects. What the next one sees can come only from the template
        // file and the stored settings, not from a definition still in memory.
        auto m = modulo();
        guion.archivoPdf(archivo);
        Modales modales({disenador([&](TfrmDisenadorInforme& d) {
            QWidget* aduana = d.WidgetDe(QStringLiteral("PolizaCNOMADUANA"));
            QCOMPARE(aduana->pos(), QPoint(444, 333));
            arrastra(aduana, QPoint(-40, 10));
            // 444 - 40 = 404 is already even, while 333 + 10 = 343 goes up to 344.
            QCOMPARE(aduana->pos(), QPoint(404, 344));
            QTest::mouseClick(d.WidgetDe(QStringLiteral("PolizaCNROREGIMEN")), Qt::LeftButton, {}, QPoint(2, 2));
            d.chkFuentePropia->setChecked(true);
            d.edTamano->setValue(14);
            // The click raises the question, and its answer was queued before the designer opened.
            d.btnCerrar->click();
            // Unsaved: the closing question, answered Yes, asks where (a built-in definition).
        })});
        mensajes.answer(QMessageBox::Yes);
        m->DesignReportePoliza(false, false);
        QCOMPARE(modales.atendidos, 1);
        // Zero answers left proves that the question was really asked. Had it not appeared, the
        // "Yes" would still be waiting.
        QCOMPARE(mensajes.pendingAnswers(), 0);
    }
    QVERIFY(QFile::exists(archivo));
    // Read back from the disk, so the checks that follow are about what was saved and not about
    // what the designer held.
    const TDefinicionInforme plantilla = qbx::informes::LeePlantillaArchivo(archivo);
    QCOMPARE(QPointF(objeto(plantilla, QStringLiteral("PolizaCNOMADUANA")).left,
                     objeto(plantilla, QStringLiteral("PolizaCNOMADUANA")).top),
             QPointF(404, 344));
    QCOMPARE(objeto(plantilla, QStringLiteral("PolizaCNROREGIMEN")).fuente->tamano, 14.0);

    // 2. Chosen in the printer options (the stored layout moves elsewhere meanwhile) and printed:
    //    the template's positions stand.
    guardaPosicion(QStringLiteral("Poliza"), QStringLiteral("NOMADUANA"), 500, 100);
    {
        auto m = modulo();
        // Plays the user in the printer options: chooses the external report, gives its file, and
        // accepts once the button allows it.
        Modales modales({[&](QDialog& dlg) {
            auto* t = dynamic_cast<TfrmTipoPrinter*>(&dlg);
            QVERIFY(t);
            QVERIFY(t->ShowFileName());
            t->rbReporteExterno->click();
            t->edArchivo->setText(archivo);
            QVERIFY(t->btnAceptar->isEnabled());
            t->btnAceptar->click();
        }});
        TPoliza forma;
        // The declaration itself was stored by initTestCase. This form carries the year, the
        // importer and one line of goods for the report.
        forma.AnioId = m_anio;
        forma.NomImportador = QStringLiteral("IMPORTADORA DE PRUEBA");
        TItemPoliza linea;
        linea.Pda = 1;
        linea.Descripcion = QStringLiteral("PARTIDA 1");
        linea.Cantidad = 1;
        linea.CodUnidad = QStringLiteral("KGM");
        linea.PosArancel = QStringLiteral("0101.21.00.00.00");
        forma.Items << linea;
        m->ShowReportePoliza(m_anio, m_nro, &forma, *m->frxReportPolizaC, QStringLiteral("P"), true, true, false);
        QCOMPARE(modales.atendidos, 1);
        QCOMPARE(guion.vistasMostradas(), 1);
        // After printing, the module's report holds the template's definition. Had the stored
        // layout been applied on top, the box would be at (100, 500).
        const TDefinicionInforme& impreso = m->frxReportPolizaC->Definicion();
        QCOMPARE(QPointF(objeto(impreso, QStringLiteral("PolizaCNOMADUANA")).left,
                         objeto(impreso, QStringLiteral("PolizaCNOMADUANA")).top),
                 QPointF(404, 344));
        QCOMPARE(objeto(impreso, QStringLiteral("PolizaCNROREGIMEN")).fuente->tamano, 14.0);
        qbxtest::guardaPaginas(m->frxReportPolizaC->Prepara(), QStringLiteral("disenadorinforme-plantilla"));
    }

    // 3. Edited again from the printer options: saved in place.
    {
        // A new dialog for the same report name. It finds the external option and the path already
        // set, so the choice made in the previous step was remembered outside the dialog.
        TfrmTipoPrinter t(nullptr, true, QStringLiteral("frxReportPolizaC"));
        t.show();
        QVERIFY(t.rbReporteExterno->isChecked());
        QCOMPARE(t.ArchivoPlantilla(), archivo);
        Modales modales({disenador([&](TfrmDisenadorInforme& d) {
            QCOMPARE(d.Archivo(), archivo);
            QCOMPARE(d.WidgetDe(QStringLiteral("PolizaCNOMADUANA"))->pos(), QPoint(404, 344));
            // Moves straight down by an even amount, so 344 + 20 = 364 without rounding, and the
            // left side stays at 404.
            arrastra(d.WidgetDe(QStringLiteral("PolizaCNOMADUANA")), QPoint(0, 20));
            QVERIFY(d.btnGuardar->isEnabled());
            d.btnGuardar->click();
            QVERIFY(d.Guardado());
            d.btnCerrar->click();
        })});
        // Opens the designer as a modal dialog and returns once the handler has closed it, so the
        // file can be read right after this block.
        t.btnEditPlantilla->click();
        QCOMPARE(modales.atendidos, 1);
    }
    const TDefinicionInforme otraVez = qbx::informes::LeePlantillaArchivo(archivo);
    QCOMPARE(objeto(otraVez, QStringLiteral("PolizaCNOMADUANA")).top, 364.0);
    // The font set in the first step survives a second round of reading, editing and writing.
    QCOMPARE(objeto(otraVez, QStringLiteral("PolizaCNROREGIMEN")).fuente->tamano, 14.0);
    QCOMPARE(guion.archivosPropuestos().size(), 1); // only the first save asked for a name
    QCOMPARE(mensajes.shown().size(), 1);           // the one closing question
}

// Supplies main() with a QApplication, which the widgets need. The generated file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestDisenadorInforme)
#include "test_disenadorinforme.moc"
