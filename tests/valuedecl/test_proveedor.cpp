// The supplier editor, headless on a real catalog and document database: modes and layouts, the
// defaults from the declaration, a registered supplier, the supplier handed back, the close
// protocol, the invoice rows and commands, the group assignments and prorations, the shared
// currency context, and the copy from the open editor.

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "frm_CampoValor.h"
#include "frm_EzInput.h"
#include "frm_Factura.h"
#include "frm_ListaProveedores.h"
#include "frm_Proveedor.h"
#include "pluvexdec_fixture.h"
#include "qbx_datetime.h"
#include "qbx_mensajes.h"

#include <QtTest/QtTest>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace {

TDouble d(double v) {
    return TDouble{v};
}

// The unit price is derived from the total, so item(60, 4) costs 15 a unit. Quantity 0 gives price
// 0 instead of dividing by it, and the default quantity of 1 makes price and total the same. The
// foreign currency amounts are not set here; a test that needs them fills them in itself.
TItemDecValor item(double fob, double cantidad = 1) {
    TItemDecValor i;
    i.totalFOBUnitario = fob;
    i.precioUnitario = cantidad != 0 ? fob / cantidad : 0;
    i.cantComercial = cantidad;
    return i;
}

// Builds an invoice whose amount agrees with its items: factura("F-1", {item(10), item(5)})
// carries 15. The sum is over the dollar totals even when divisa names another currency, and cot
// is stored without converting anything. With no items the amount is present and 0, which is not
// the same as an invoice without a detail.
TFactura factura(const QString& numero, const QList<TItemDecValor>& items = {}, const QString& divisa = {},
                 double cot = 0) {
    TFactura f;
    TInfoFact info;
    info.SetnroFactura(numero);
    info.fecha = 46000.25;
    // The quarter of a day lets the tests see whether the time part survives a copy and stays out
    // of the displayed date.
    f.SetInfoFact(info);
    TDetValorAdu det;
    double total = 0;
    for (const TItemDecValor& i : items)
        total += i.totalFOBUnitario;
    det.SetimporteFactura(d(total));
    f.SetDetValorAdu(det);
    f.SetItems(items);
    f.Divisa = divisa;
    f.CotDivisa = cot;
    return f;
}

// Fills the fields that cargaYDevuelve compares, with values that differ from one another, so two
// boxes swapped on load or on read back would show up. It has no idDva and no registration date;
// proveedorRegistrado adds those to get a registered one.
TProveedor proveedor() {
    TProveedor p;
    p.AnioId = 2026;
    p.NroId = 7;
    p.ProvId = 2;
    p.NumId = 55;
    p.FechaAlta = 46001.5;
    p.FechaAceptacion = 45990;
    p.Setnombre(QStringLiteral("ACME SA"));
    p.Setdomicilio(QStringLiteral("CALLE 1"));
    p.Ciudad = QStringLiteral("MIAMI");
    p.Pais = QStringLiteral("US");
    p.Telefono = QStringLiteral("555");
    p.Fax = QStringLiteral("556");
    p.Email = QStringLiteral("ventas@acme.com");
    p.SetcondicionComercial(QStringLiteral("OT"));
    p.SetotraCondicion(QStringLiteral("CONSIGNATARIO"));
    p.idAduanaIngreso = QStringLiteral("0101");
    p.idAduanaDespacho = QStringLiteral("0202");
    p.DatosAdicionales = QStringLiteral("A=1\nB=2");
    return p;
}

// Returns the whole row as one list, so a single comparison covers every column and a failure
// names the column that differs.
QStringList filaTextos(const QTreeWidgetItem* fila) {
    QStringList t;
    for (int c = 0; c < fila->columnCount(); ++c)
        t << fila->text(c);
    return t;
}

// Leaves exactly the given rows selected, because the old selection is cleared first; an empty
// list therefore means nothing selected. Each index has to exist: topLevelItem returns null
// outside the list and the result is used unchecked.
void selecciona(QTreeWidget* lista, const QList<int>& filas) {
    lista->clearSelection();
    for (int f : filas)
        lista->topLevelItem(f)->setSelected(true);
}

} // namespace

// QtTest runs the private slots by name: initTestCase once, init and cleanup around every test and
// every data row, and each _data slot to supply the rows of its test. The database and the catalog
// are shared by all tests, while the message script and the currency context start afresh for each
// one.
class TestProveedor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modos_data();
    void modos();
    void valoresDeLaDeclaracion_data();
    void valoresDeLaDeclaracion();
    void cargaYDevuelve();
    void consultaMuestraTextos();
    void numeroSinGenerador();
    void datosAdicionales_data();
    void datosAdicionales();
    void vistaRapidaSigueLaSeleccion();
    void proveedorRegistrado_data();
    void proveedorRegistrado();
    void cierre_data();
    void cierre();
    void filasDeFacturas();
    void monedaDeLaPrimeraFactura();
    void buscaFactura_data();
    void buscaFactura();
    void eliminaFacturas_data();
    void eliminaFacturas();
    void asignaTextoItems();
    void duplicaFactura();
    void montoUnitarioPorItem();
    void prorrateaFlete_data();
    void prorrateaFlete();
    void prorrateaEnMoneda_data();
    void prorrateaEnMoneda();
    void descuentoResumaTodas();
    void capturaYCopiaDelEditorAbierto();
    void buscaProveedorGuardado();

private:
    TfrmProveedor::TModulos modulos() const;

    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    // Opened from m_catalogo, so it is declared after it: members are destroyed in reverse order
    // and the open catalog goes before the fixture it came from.
    std::unique_ptr<TdmReferencias> m_refs;
    // The scripted answers to message boxes. A test queues an answer before the action that asks,
    // and reads afterwards which boxes were shown.
    std::unique_ptr<qbx::MessageScript> m_cajas;
};

// Bundles what the editor's constructor takes. It dereferences the fixtures, so it can only be
// called once initTestCase has succeeded.
TfrmProveedor::TModulos TestProveedor::modulos() const {
    return {qbxtest::globalesDePrueba(), *m_refs, *m_base->dat, *m_base->dec};
}

void TestProveedor::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>(QStringLiteral("proveedor.fdb"));
    // A failed check leaves initTestCase at once, and QtTest then runs none of the tests, so
    // nothing below works on a database that did not open.
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    // This is the supplier that buscaProveedorGuardado picks from the first row of the list. Its
    // condition OT comes with a free text, AGENTE, so that test can follow both the code and the
    // text into the editor.
    m_base->ejecuta(QStringLiteral(
        "INSERT INTO PROVEEDORES (NUMERO, NOMBRE, DOMICILIO, CIUDAD, PAIS, TELEFONO, FAX, EMAIL, CONDCOMERCIAL, "
        "OTRACONDCOMERCIAL) VALUES (4, 'GUARDADO SA', 'ZONA 3', 'GUATEMALA', 'GT', '22', '23', 'g@g.com', 'OT', "
        "'AGENTE')"));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_refs = m_catalogo->open(catalogo);
    QVERIFY(m_refs);
}

// Loading a supplier with invoices writes the first invoice's currency and rate into the globals.
// Without this reset the EUR at 1.1 from cargaYDevuelve would still be there when the next test
// starts.
void TestProveedor::init() {
    TdmGlobales& g = qbxtest::globalesDePrueba();
    g.BotonesEnLista = true;
    g.TipoMoneda.clear();
    g.TipoCambio = 0;
    m_cajas = std::make_unique<qbx::MessageScript>();
}

void TestProveedor::cleanup() {
    m_cajas.reset();
    // Every test keeps its editors in local variables, so they are destroyed by now. An editor
    // that did not withdraw itself as the current one on destruction would be caught here, after
    // the test that left it.
    QCOMPARE(TfrmProveedor::Actual(), nullptr);
}

// ---- modes and defaults ----

void TestProveedor::modos_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("conProveedor");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("modificado");
    QTest::newRow("1 nuevo") << 1 << false << "Nuevo Proveedor"
                             << "Cerrar nuevo proveedor" << true;
    QTest::newRow("2 modifica") << 2 << true << "Modifica Proveedor - ACME SA"
                                << "Cerrar modificación de proveedor" << false;
    QTest::newRow("3 consulta") << 3 << true << "Consulta Proveedor - ACME SA"
                                << "Cerrar consulta de proveedor" << false;
}

void TestProveedor::modos() {
    QFETCH(int, modo);
    QFETCH(bool, conProveedor);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(bool, modificado);
    const TProveedor p = proveedor();
    // A new supplier is requested with a null pointer and mode 1; modes 2 and 3 are given the
    // sample supplier.
    TfrmProveedor f(nullptr, modulos(), nullptr, conProveedor ? &p : nullptr, modo);
    QCOMPARE(f.windowTitle(), caption);
    QCOMPARE(f.btnAceptar->toolTip(), hint);
    // Loading fires the change rules; only a new supplier starts modified.
    QCOMPARE(f.Modified(), modificado);
    // The history and validation buttons are expected disabled in all three modes, since none of
    // these suppliers is registered.
    QVERIFY(!f.btnHistorico->isEnabled());
    QCOMPARE(f.btnHistorico->toolTip(), QString());
    QVERIFY(!f.btnValidar->isEnabled());
    const bool consulta = modo == 3;
    // Consultation replaces each input with a plain text box, so exactly one of each pair may be
    // visible. isVisibleTo answers as if the dialog were shown; isVisible would be false for all
    // of them because this test never shows it.
    QCOMPARE(f.cbPais->isVisibleTo(&f), !consulta);
    QCOMPARE(f.edPais->isVisibleTo(&f), consulta);
    QCOMPARE(f.dtFecha->isVisibleTo(&f), !consulta);
    QCOMPARE(f.edFecha->isVisibleTo(&f), consulta);
    QCOMPARE(f.edNombre->isReadOnly(), consulta);
    QCOMPARE(f.btnBuscaProv->isVisibleTo(&f), !consulta);
    QCOMPARE(f.btnAgregar->isVisibleTo(&f), !consulta);
    QCOMPARE(f.btnOpciones->isVisibleTo(&f), !consulta);
    // Finding an invoice changes nothing, so its button stays in consultation too; buscaFactura
    // relies on that.
    QVERIFY(f.btnBuscar->isVisibleTo(&f));
    QVERIFY(!f.btnPegarProv->isVisibleTo(&f));
    QCOMPARE(TfrmProveedor::Actual(), &f);
    if (modo == 1) {
        // The caption follows the name box while typing and leaves out the blanks: " NUEVO "
        // becomes "Nuevo Proveedor - NUEVO".
        f.edNombre->setText(QStringLiteral(" NUEVO "));
        QCOMPARE(f.windowTitle(), QStringLiteral("Nuevo Proveedor - NUEVO"));
    }
}

// A row: the declaration's acceptance date (-1: no declaration), the date the supplier gets
// (invalid: today).
void TestProveedor::valoresDeLaDeclaracion_data() {
    QTest::addColumn<double>("aceptacion");
    QTest::addColumn<QDate>("fecha");
    // 46000.75 is six in the evening of day 46000. The date box must show that same day, neither
    // rounded up to 46001 nor moved by the time part.
    QTest::newRow("fecha con hora: el dia entero") << 46000.75 << qbx::toQDate(46000);
    // The declaration is still passed here, only with date 0, so the customs offices must be taken
    // from it while the date falls back to today.
    QTest::newRow("fecha cero: hoy") << 0.0 << QDate();
    QTest::newRow("sin declaracion") << -1.0 << QDate();
}

void TestProveedor::valoresDeLaDeclaracion() {
    QFETCH(double, aceptacion);
    QFETCH(QDate, fecha);
    TDecVal dec;
    dec.SetidAduanaIngreso(QStringLiteral("0101"));
    dec.SetidAduanaDespacho(QStringLiteral("0202"));
    dec.fechaAceptDecla = aceptacion;
    // The -1 never reaches the editor: it makes the test pass a null declaration instead.
    TfrmProveedor f(nullptr, modulos(), aceptacion < 0 ? nullptr : &dec, nullptr, 1);
    QCOMPARE(f.dtFecha->date(), fecha.isValid() ? fecha : QDate::currentDate());
    // Without a declaration there are no offices to compare, so the row ends after checking that
    // the description says so.
    if (aceptacion < 0) {
        QCOMPARE(f.lblDescAduanaIngreso->text(), QStringLiteral("NO DEFINIDO"));
        return;
    }
    QCOMPARE(f.cbAduanaIngreso->CodigoSeleccionado(), QStringLiteral("0101"));
    QCOMPARE(f.cbAduanaDespacho->CodigoSeleccionado(), QStringLiteral("0202"));
    // The word "ADUANA" is left out of the descriptions.
    QCOMPARE(f.lblDescAduanaIngreso->text().trimmed(), QStringLiteral("TONCONTIN"));
    // The declaration supplies offices and a date but no country, so the country remains undefined
    // even though the offices are filled.
    QCOMPARE(f.lblDescPais->text(), QStringLiteral("NO DEFINIDO"));
}

// ---- the supplier handed back ----

void TestProveedor::cargaYDevuelve() {
    TdmGlobales& g = qbxtest::globalesDePrueba();
    TProveedor p = proveedor();
    // The first invoice carries a currency, a rate and a link to a declaration; the second has
    // none of them. That shows that the shared currency comes from the first invoice and not from
    // the last one loaded.
    TFactura vinculada = factura(QStringLiteral("F-1"), {item(10)}, QStringLiteral("EUR"), 1.1);
    vinculada.AnioIdDec = 2025;
    vinculada.NroIdDec = 9;
    p.SetFacturas({vinculada, factura(QStringLiteral("F-2"))});
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, 2);
    // Has to be checked before anything is typed: filling the boxes fires the same change rules as
    // the user does, and loading must not count as a change.
    QVERIFY(!f.Modified());
    // The first invoice's currency is the shared context.
    QCOMPARE(g.TipoMoneda, QStringLiteral("EUR"));
    QCOMPARE(g.TipoCambio, 1.1);
    QCOMPARE(f.cbPais->CodigoSeleccionado(), QStringLiteral("US"));
    QCOMPARE(f.cbCondComercial->CodigoSeleccionado(), QStringLiteral("OT"));
    QCOMPARE(f.edCondComercial->placeholderText(), QString());

    const TProveedor r = f.Provedor();
    // The four members share one type, so a single loop over member pointers compares them. None
    // of them has a box checked here; they must come through the editor unchanged.
    for (auto campo : {&TProveedor::AnioId, &TProveedor::NroId, &TProveedor::ProvId, &TProveedor::NumId})
        QCOMPARE(r.*campo, p.*campo);
    QCOMPARE(r.FechaAlta, p.FechaAlta);
    QCOMPARE(r.FechaAceptacion, p.FechaAceptacion);
    QCOMPARE(r.nombre, p.nombre);
    QCOMPARE(r.domicilio, p.domicilio);
    QCOMPARE(r.Ciudad, p.Ciudad);
    QCOMPARE(r.Pais, p.Pais);
    QCOMPARE(r.Telefono, p.Telefono);
    QCOMPARE(r.Fax, p.Fax);
    QCOMPARE(r.Email, p.Email);
    QCOMPARE(r.condicionComercial, p.condicionComercial);
    QCOMPARE(r.otraCondicion, p.otraCondicion);
    QCOMPARE(r.idAduanaIngreso, p.idAduanaIngreso);
    QCOMPARE(r.idAduanaDespacho, p.idAduanaDespacho);
    QCOMPARE(r.DatosAdicionales, p.DatosAdicionales);
    QCOMPARE(r.Facturas.size(), 2);
    // Compares the invoice as a whole, so an amount, item or text lost on the way fails here even
    // if no line names it.
    QVERIFY(r.Facturas.at(0) == p.Facturas.at(0));
    // An invoice's link to a declaration survives the editor.
    QCOMPARE(r.Facturas.at(0).AnioIdDec, 2025);
    QCOMPARE(r.Facturas.at(0).NroIdDec, 9);

    // Trimmed boxes; a supplier without a number draws a new one on every read.
    TfrmProveedor n(nullptr, modulos(), nullptr, nullptr, 1);
    n.edNombre->setText(QStringLiteral("  NUEVO  "));
    const TProveedor a = n.Provedor();
    // Reading twice is the point: each call to Provedor on a supplier without a number takes
    // another one from the generator. A caller that needs one stable number has to read once and
    // keep the result.
    const TProveedor b = n.Provedor();
    QCOMPARE(a.nombre, QStringLiteral("NUEVO"));
    QVERIFY(a.NumId > 0);
    QVERIFY(b.NumId > a.NumId);
    // Nothing was chosen in the combos, and that is handed back as an empty code rather than as
    // the first entry of the list.
    QCOMPARE(a.Pais, QString());
    QCOMPARE(a.condicionComercial, QString());
}

void TestProveedor::consultaMuestraTextos() {
    TProveedor p = proveedor();
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, 3);
    QCOMPARE(f.edAduanaIngreso->text(), QStringLiteral("0101"));
    QCOMPARE(f.edAduanaDespacho->text(), QStringLiteral("0202"));
    QCOMPARE(f.edPais->text(), QStringLiteral("US"));
    QCOMPARE(f.lblDescPais->text(), QStringLiteral("ESTADOS UNIDOS"));
    QCOMPARE(f.lblDescAduanaIngreso->text().trimmed(), QStringLiteral("TONCONTIN"));
    QCOMPARE(f.edFecha->text(), qbxtest::globalesDePrueba().FormateaFecha(false, p.FechaAceptacion));
    // In consultation one box shows both parts, the description of code OT and the free text,
    // joined as "OTRO - CONSIGNATARIO". In the editable modes the same box holds only the free
    // text, as buscaProveedorGuardado checks with AGENTE.
    QCOMPARE(f.edCondComercial->text(), QStringLiteral("OTRO - CONSIGNATARIO"));
    // Consultation ends with Cancel whatever is pressed.
    f.show();
    // The same button accepts in the other modes. Here it must reject without any question, so the
    // caller never takes a consulted supplier for an edited one.
    f.btnAceptar->click();
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QCOMPARE(m_cajas->shown().size(), 0);
}

// A store that cannot draw a supplier number leaves it 0 (the save draws one) instead of throwing
// into the caller.
void TestProveedor::numeroSinGenerador() {
    // A store of its own, because dropping the sequence in the shared one would break every later
    // test that draws a supplier number.
    qbxtest::PluvexDecFixture sinGenerador(QStringLiteral("singenerador.fdb"));
    QVERIFY2(sinGenerador.error.isEmpty(), qPrintable(sinGenerador.error));
    sinGenerador.ejecuta(QStringLiteral("DROP SEQUENCE GEN_PROVNUMID"));
    // Only the two database modules are replaced; the globals and the catalog are the shared ones,
    // so the combos still load normally.
    TfrmProveedor f(nullptr, {qbxtest::globalesDePrueba(), *m_refs, *sinGenerador.dat, *sinGenerador.dec}, nullptr,
                    nullptr, 1);
    f.edNombre->setText(QStringLiteral("NUEVO"));
    TProveedor p;
    // The exception is caught so that a throw is reported as a plain failure of this test. The
    // supplier is declared outside the block because its contents are checked after it.
    try {
        p = f.Provedor();
    } catch (...) {
        QFAIL("Provedor threw");
    }
    QCOMPARE(p.NumId, 0);
    // The failure costs only the number: the rest of what was typed must still come back.
    QCOMPARE(p.nombre, QStringLiteral("NUEVO"));
}

// A row: mode, whether the additional data dialog is read-only, the lines after OK, modified.
void TestProveedor::datosAdicionales_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("consulta");
    QTest::addColumn<QString>("lineas");
    QTest::addColumn<bool>("modificado");
    QTest::newRow("modifica") << 2 << false << "A=1\nB=2\nC=3" << true;
    QTest::newRow("consulta") << 3 << true << "A=1\nB=2" << false;
}

void TestProveedor::datosAdicionales() {
    QFETCH(int, modo);
    QFETCH(bool, consulta);
    QFETCH(QString, lineas);
    QFETCH(bool, modificado);
    const TProveedor p = proveedor();
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, modo);
    // The handler is set up before the click, since the checks after the click count on the dialog
    // having been opened, filled and accepted by then.
    auto reloj = qbxtest::alAbrirse<TfrmCampoValor>([&](TfrmCampoValor* c) {
        QCOMPARE(c->Tipo(), 2);
        // The text "A=1\nB=2" gives one row per line, hence two rows before anything is added.
        QCOMPARE(c->edValues->rowCount(), 2);
        QCOMPARE(c->btnAceptar->isVisibleTo(c), !consulta);
        if (!consulta) {
            QVERIFY(c->AgregaCampo(QStringLiteral("C")));
            // The new field lands after the two loaded ones, at row index 2, and column 1 holds
            // its value. Read back it becomes the line "C=3".
            c->edValues->item(2, 1)->setText(QStringLiteral("3"));
        }
        // Consultation is accepted as well, so the second row proves that closing the read-only
        // dialog this way leaves both the lines and the modified mark alone.
        c->accept();
    });
    f.btnDatosAdicionales->click();
    QCOMPARE(f.Modified(), modificado);
    QCOMPARE(f.DatosAdicionales().join(u'\n'), lineas);
}

// The quick view shows the one selected invoice while expanded and lets go of it before the
// invoice goes.
void TestProveedor::vistaRapidaSigueLaSeleccion() {
    TProveedor p = proveedor();
    p.SetFacturas({factura(QStringLiteral("A"), {item(1)}), factura(QStringLiteral("B"))});
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, 2);
    // The view is watched through its model, which can be read whether or not the widget is on
    // screen.
    QAbstractItemModel* vista = f.lvVistaRapida->model();
    selecciona(f.lvFacturas, {0});
    QCOMPARE(vista->rowCount(), 0); // collapsed
    f.btnVistaRapida->click();
    QVERIFY(f.lvVistaRapida->isVisibleTo(&f));
    QVERIFY(vista->rowCount() > 0);
    // Column 1 holds the values, and the search from its first row must find the number A exactly
    // once. This tells which invoice is shown, where a row count would only tell that one is.
    QVERIFY(vista->match(vista->index(0, 1), Qt::DisplayRole, QStringLiteral("A"), 1, Qt::MatchExactly).size() == 1);
    // With two rows selected there is no single invoice to show, so the view must empty itself
    // instead of keeping the earlier one.
    selecciona(f.lvFacturas, {0, 1});
    QCOMPARE(vista->rowCount(), 0);
    selecciona(f.lvFacturas, {1});
    QVERIFY(vista->rowCount() > 0);
    // The answer is queued before the click because the deletion asks for confirmation at once.
    m_cajas->answer(QMessageBox::Yes);
    f.btnEliminar->click();
    // The row before is selected and shown; with the list empty the view is cleared.
    QVERIFY(vista->match(vista->index(0, 1), Qt::DisplayRole, QStringLiteral("A"), 1, Qt::MatchExactly).size() == 1);
    m_cajas->answer(QMessageBox::Yes);
    f.btnEliminar->click();
    // The second deletion removed A, which was selected as the row before B. This covers the last
    // invoice going while the view still displays it.
    QCOMPARE(f.lvFacturas->topLevelItemCount(), 0);
    QCOMPARE(vista->rowCount(), 0);
}

// A row: the registered sheet's dispatch office; whether the combo stays locked.
void TestProveedor::proveedorRegistrado_data() {
    QTest::addColumn<QString>("despacho");
    QTest::addColumn<bool>("bloqueado");
    // Office 0202 is in the catalog, so the combo can show it and stays locked. Office 0909 is not
    // in the list, and then the combo must stay enabled despite the registration.
    QTest::newRow("oficina en la lista") << "0202" << true;
    QTest::newRow("oficina que ya no esta") << "0909" << false;
}

void TestProveedor::proveedorRegistrado() {
    QFETCH(QString, despacho);
    QFETCH(bool, bloqueado);
    TProveedor p = proveedor();
    // The sheet number and the registration date are what distinguish a registered supplier from
    // the sample one.
    p.idDva = QStringLiteral("DVA-1");
    p.FechaRegistro = 46002;
    p.idAduanaDespacho = despacho;
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, 2);
    QVERIFY(f.lblRegistro->isVisibleTo(&f));
    QCOMPARE(f.edNroRegistro->text(), QStringLiteral("DVA-1"));
    QCOMPARE(f.edFechaRegistro->text(), qbxtest::globalesDePrueba().FormateaFecha(false, 46002));
    QCOMPARE(f.cbAduanaDespacho->isEnabled(), !bloqueado);
    // The dispatch office is read back even while locked.
    if (bloqueado)
        QCOMPARE(f.Provedor().idAduanaDespacho, despacho);
}

// ---- closing ----

// A row: mode; the change made ("" none, "nombre" the name, "ciudad vacia" the city emptied); how
// it is closed ("boton", "escape", "ventana"); the answer to the question; the result (-1: stays
// open); the boxes shown.
void TestProveedor::cierre_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<QString>("como");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QStringList>("cajas");
    // Boxes are compared as "title|text", so both parts are covered by one string.
    const QString obligatorios = QStringLiteral("ERROR|Debe ingresar todos los campos obligatorios.");
    // The title already carries ACME SB: the name was changed before closing and the caption
    // followed it. The question has to be expected with the new name and not with the loaded one.
    const QString pregunta = QStringLiteral("Modifica Proveedor - ACME SB|¿Desea guardar los cambios realizados al "
                                            "proveedor?");
    const int si = QMessageBox::Yes, no = QMessageBox::No, cancela = QMessageBox::Cancel;
    const int ok = QDialog::Accepted, cancel = QDialog::Rejected;
    QTest::newRow("nuevo completo, boton") << 1 << ""
                                           << "boton" << 0 << ok << QStringList();
    QTest::newRow("nuevo sin ciudad, boton") << 1 << "ciudad vacia"
                                             << "boton" << 0 << -1 << QStringList{obligatorios};
    // Escape goes the way of the button, not that of the window: it tries to accept, so a missing
    // city holds the dialog open with the error box.
    QTest::newRow("nuevo sin ciudad, escape") << 1 << "ciudad vacia"
                                              << "escape" << 0 << -1 << QStringList{obligatorios};
    // Closing the window on a new supplier drops it without checking the fields and without
    // asking.
    QTest::newRow("nuevo sin ciudad, ventana: sin pregunta") << 1 << "ciudad vacia"
                                                             << "ventana" << 0 << cancel << QStringList();
    // The button accepts only when there is something to hand back; an untouched supplier ends as
    // rejected, so the caller does not save it again.
    QTest::newRow("modifica sin cambios, boton") << 2 << ""
                                                 << "boton" << 0 << cancel << QStringList();
    QTest::newRow("modifica sin cambios, ventana") << 2 << ""
                                                   << "ventana" << 0 << cancel << QStringList();
    QTest::newRow("modifica con cambios, boton") << 2 << "nombre"
                                                 << "boton" << 0 << ok << QStringList();
    QTest::newRow("modifica con cambios, escape") << 2 << "nombre"
                                                  << "escape" << 0 << ok << QStringList();
    // These three rows close the window on a changed supplier, the only case that asks. Yes
    // accepts, No rejects and Cancel keeps the editor open.
    QTest::newRow("modifica, ventana, si") << 2 << "nombre"
                                           << "ventana" << si << ok << QStringList{pregunta};
    QTest::newRow("modifica, ventana, no") << 2 << "nombre"
                                           << "ventana" << no << cancel << QStringList{pregunta};
    QTest::newRow("modifica, ventana, cancelar") << 2 << "nombre"
                                                 << "ventana" << cancela << -1 << QStringList{pregunta};
    QTest::newRow("consulta, boton") << 3 << ""
                                     << "boton" << 0 << cancel << QStringList();
    QTest::newRow("consulta, escape") << 3 << ""
                                      << "escape" << 0 << cancel << QStringList();
}

void TestProveedor::cierre() {
    QFETCH(int, modo);
    QFETCH(QString, cambio);
    QFETCH(QString, como);
    QFETCH(int, respuesta);
    QFETCH(int, resultado);
    QFETCH(QStringList, cajas);
    const TProveedor p = proveedor();
    TfrmProveedor f(nullptr, modulos(), nullptr, modo == 1 ? nullptr : &p, modo);
    // A new supplier needs these fields before it can be accepted. They are filled first so that
    // the "ciudad vacia" change can then take away just one of them.
    if (modo == 1) {
        f.edNombre->setText(QStringLiteral("NUEVO"));
        f.edDireccion->setPlainText(QStringLiteral("CALLE"));
        f.edCiudad->setText(QStringLiteral("TEGUCIGALPA"));
    }
    if (cambio == QLatin1String("nombre"))
        f.edNombre->setText(QStringLiteral("ACME SB"));
    else if (cambio == QLatin1String("ciudad vacia"))
        f.edCiudad->setText(QStringLiteral("  "));
    // A 0 in the row means that no question is expected, so no answer is queued.
    if (respuesta)
        m_cajas->answer(QMessageBox::StandardButton(respuesta));
    f.show();
    if (como == QLatin1String("boton"))
        f.btnAceptar->click();
    else if (como == QLatin1String("escape"))
        QTest::keyClick(&f, Qt::Key_Escape);
    else
        f.close();
    QCOMPARE(qbxtest::cajasDe(*m_cajas), cajas);
    if (resultado < 0) {
        QVERIFY(f.isVisible());
        // Staying open forgets the close button: a later close asks again.
        if (modo == 2) {
            // The first question is dropped from the record so that the count of 1 below belongs
            // to the second close.
            m_cajas->clear();
            m_cajas->answer(QMessageBox::No);
            f.close();
            QCOMPARE(m_cajas->shown().size(), 1);
        }
        f.hide();
        return;
    }
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), resultado);
}

// ---- invoice rows ----

void TestProveedor::filasDeFacturas() {
    TProveedor p = proveedor();
    // The amounts are chosen so that the row can be worked out: 1234.5 + 0.5 = 1,235.00, plus
    // 10.00 of freight and 0.25 of insurance gives 1,245.25 in the last column.
    TFactura conTodo = factura(QStringLiteral("F-1"), {item(1234.5), item(0.5)});
    conTodo.DetValorAdu->SetimporteTransporte(d(10));
    conTodo.DetValorAdu->SetimporteSeguro(d(0.25));
    // This invoice has no detail at all, not a detail with zeros, so building its row must not
    // read amounts that are absent.
    TFactura sinDetalle;
    TInfoFact info;
    info.SetnroFactura(QStringLiteral("F-2"));
    // A date below 1 has a time but no day, and the date column is expected to stay blank for it.
    info.fecha = 0.5; // no whole day
    sinDetalle.SetInfoFact(info);
    p.SetFacturas({conTodo, sinDetalle});
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, 2);
    QCOMPARE(f.lvFacturas->topLevelItemCount(), 2);
    const TdmGlobales& g = qbxtest::globalesDePrueba();
    QCOMPARE(filaTextos(f.lvFacturas->topLevelItem(0)),
             QStringList({"F-1", g.FormateaFecha(false, 46000.25), "2", "1,235.00", "10.00", "0.25", "1,245.25"}));
    // Absent amounts show 0.00 and count 0.
    QCOMPARE(filaTextos(f.lvFacturas->topLevelItem(1)), QStringList({"F-2", "", "0", "0.00", "0.00", "0.00", "0.00"}));
    QCOMPARE(f.lvFacturas->topLevelItem(0)->textAlignment(6) & Qt::AlignRight, int(Qt::AlignRight));

    // Selection rules of the list buttons.
    QVERIFY(!f.btnDuplicar->isEnabled());
    QVERIFY(!f.btnEliminar->isEnabled());
    selecciona(f.lvFacturas, {0});
    QVERIFY(f.btnDuplicar->isEnabled());
    QVERIFY(f.btnEliminar->isEnabled());
    selecciona(f.lvFacturas, {0, 1});
    QVERIFY(!f.btnDuplicar->isEnabled());
    QVERIFY(f.btnEliminar->isEnabled());
    f.lvFacturas->clearSelection();
    QVERIFY(!f.btnEliminar->isEnabled());
}

// Modifying an invoice through the invoice editor: only the first invoice's currency reaches the
// shared context.
void TestProveedor::monedaDeLaPrimeraFactura() {
    TdmGlobales& g = qbxtest::globalesDePrueba();
    TProveedor p = proveedor();
    p.SetFacturas({factura(QStringLiteral("F-1"), {item(10)}, QStringLiteral("EUR"), 1.1),
                   factura(QStringLiteral("F-2"), {item(20)}, QStringLiteral("GTQ"), 0.13)});
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, 2);
    QCOMPARE(g.TipoMoneda, QStringLiteral("EUR"));
    // The second invoice goes first: it must leave the XXX put in the context untouched. Then the
    // first invoice, starting from the same XXX, must restore EUR and 1.1.
    for (int fila : {1, 0}) {
        // Whatever the invoice editor left in the context while it was open, the list decides after it.
        g.TipoMoneda = QStringLiteral("XXX");
        g.TipoCambio = 9;
        selecciona(f.lvFacturas, {fila});
        auto reloj = qbxtest::alAbrirse<QDialog>([](QDialog* d) {
            auto* e = qobject_cast<TfrmFactura*>(d);
            QVERIFY(e);
            // Marking the invoice as modified makes accepting it count as a change without having
            // to edit a field.
            e->MarcaModificado();
            e->btnAceptarClick();
        });
        // The signal is emitted directly, so the dialog need not be shown nor a click aimed at the
        // row.
        emit f.lvFacturas->itemDoubleClicked(f.lvFacturas->topLevelItem(fila), 0);
        QVERIFY(f.Modified());
        if (fila == 1) {
            QCOMPARE(g.TipoMoneda, QStringLiteral("XXX"));
        } else {
            QCOMPARE(g.TipoMoneda, QStringLiteral("EUR"));
            QCOMPARE(g.TipoCambio, 1.1);
        }
    }
    // The edited invoice replaces the one in its row; it is not added as another.
    QCOMPARE(f.Facturas().size(), 2);
}

// A row: the selected row (-1 none), the text, the row found (-1: the error box).
void TestProveedor::buscaFactura_data() {
    QTest::addColumn<int>("seleccion");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("encontrada");
    // Two rules in one row: case does not matter, and without a selection the search begins at the
    // top, so "f-" finds F-100 in row 0.
    QTest::newRow("sin seleccion, comienzo del numero") << -1 << "f-" << 0;
    // The search begins after the selected row, so repeating it moves on: from F-100 in row 0 it
    // reaches F-200.
    QTest::newRow("despues de la seleccion") << 0 << "F-" << 1;
    // From G-1 in the last row there is nothing further down, so it goes on from the top and finds
    // F-100 again.
    QTest::newRow("vuelta arriba") << 2 << "F-" << 0;
    // F-100 contains 100 but does not begin with it, so it is not a match.
    QTest::newRow("solo el comienzo cuenta") << -1 << "100" << -1;
    QTest::newRow("ninguna") << 1 << "X" << -1;
}

void TestProveedor::buscaFactura() {
    QFETCH(int, seleccion);
    QFETCH(QString, texto);
    QFETCH(int, encontrada);
    TProveedor p = proveedor();
    p.SetFacturas({factura(QStringLiteral("F-100")), factura(QStringLiteral("F-200")), factura(QStringLiteral("G-1"))});
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, 3); // finding works in consultation too
    f.show();
    selecciona(f.lvFacturas, seleccion < 0 ? QList<int>{} : QList<int>{seleccion});
    auto reloj = qbxtest::alAbrirse<TfrmEzInputStr>([&](TfrmEzInputStr* e) {
        QCOMPARE(e->windowTitle(), QStringLiteral("Digite el número de factura a buscar"));
        QCOMPARE(e->edStr->maxLength(), 20);
        e->edStr->setText(texto);
        e->btnAceptar->click();
    });
    f.btnBuscar->click();
    const QList<QTreeWidgetItem*> sel = f.lvFacturas->selectedItems();
    if (encontrada < 0) {
        QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList({"ERROR|No se encontró ningúna factura con ese número."}));
    } else {
        QCOMPARE(m_cajas->shown().size(), 0);
        QCOMPARE(sel.size(), 1);
        QCOMPARE(f.lvFacturas->indexOfTopLevelItem(sel.first()), encontrada);
    }
    // The text is kept for the next search.
    auto otra = qbxtest::alAbrirse<TfrmEzInputStr>(
        [&](TfrmEzInputStr* e) { QCOMPARE(e->edStr->text().toUpper(), texto.toUpper()); });
    f.btnBuscar->click();
    f.hide();
}

// A row: the rows selected, the answer, the numbers left, the row selected after.
void TestProveedor::eliminaFacturas_data() {
    QTest::addColumn<QList<int>>("seleccion");
    QTest::addColumn<bool>("si");
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<QStringList>("quedan");
    QTest::addColumn<QString>("elegida");
    // Deleting row 2 selects B, the row before it, so a further deletion has a row to work on.
    QTest::newRow("una: la anterior") << QList<int>{2} << true << "¿Está seguro(a) de eliminar factura(C)?"
                                      << QStringList{"A", "B"} << "B";
    // The first row has none before it, so the row that moves up into its place is selected.
    QTest::newRow("la primera: la nueva primera")
        << QList<int>{0} << true << "¿Está seguro(a) de eliminar factura(A)?" << QStringList{"B", "C"} << "B";
    // With several rows the question gives their count, 2, instead of a number. The rows are not
    // adjacent, so removing one must not shift the index used for the other.
    QTest::newRow("varias") << QList<int>{0, 2} << true << "¿Está seguro(a) de eliminar 2 facturas seleccionadas?"
                            << QStringList{"B"} << "B";
    // After a No the list, the selection and the modified mark must all be as before.
    QTest::newRow("no") << QList<int>{1} << false << "¿Está seguro(a) de eliminar factura(B)?"
                        << QStringList{"A", "B", "C"} << "B";
}

void TestProveedor::eliminaFacturas() {
    QFETCH(QList<int>, seleccion);
    QFETCH(bool, si);
    QFETCH(QString, pregunta);
    QFETCH(QStringList, quedan);
    QFETCH(QString, elegida);
    TProveedor p = proveedor();
    p.SetFacturas({factura(QStringLiteral("A")), factura(QStringLiteral("B")), factura(QStringLiteral("C"))});
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, 2);
    selecciona(f.lvFacturas, seleccion);
    m_cajas->answer(si ? QMessageBox::Yes : QMessageBox::No);
    f.btnEliminar->click();
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList({"Confirmar|" + pregunta}));
    QCOMPARE(qbxtest::columna(f.lvFacturas, 0), quedan);
    QCOMPARE(f.Modified(), si);
    const QList<QTreeWidgetItem*> sel = f.lvFacturas->selectedItems();
    QVERIFY(!sel.isEmpty());
    QCOMPARE(sel.first()->text(0), elegida);
    // The rows on screen and the invoices handed back are checked separately, because deleting
    // from one and not from the other would pass either check alone.
    QStringList devueltas;
    for (const TFactura& x : f.Facturas())
        devueltas << x.InfoFact->nroFactura;
    QCOMPARE(devueltas, quedan);
}

// ---- group assignments ----

void TestProveedor::asignaTextoItems() {
    TProveedor p = proveedor();
    p.SetFacturas({factura(QStringLiteral("A"), {item(1), item(2)}), factura(QStringLiteral("B"), {item(3)})});
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, 2);
    selecciona(f.lvFacturas, {0});
    m_cajas->answer(QMessageBox::Yes);
    auto reloj = qbxtest::alAbrirse<TfrmEzInputStr>([](TfrmEzInputStr* e) {
        QCOMPARE(e->windowTitle(), QStringLiteral("Digite Marca(33) a asignar"));
        QCOMPARE(e->edStr->maxLength(), 25);
        // The blanks are typed on purpose: a brand is trimmed, so both the question and the items
        // must say SONY.
        e->edStr->setText(QStringLiteral(" SONY "));
        e->btnAceptar->click();
    });
    f.AsignaTextoItems(qbx::decvalor::TCampoItemTexto::Marca);
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList({"Confirmar|¿Está seguro(a) de asignar 'SONY' a Marca(33) a las facturas seleccionadas?"}));
    const QList<TFactura> r = f.Facturas();
    QCOMPARE(r.at(0).Items.at(0).marcaMercancias, QStringLiteral("SONY"));
    QCOMPARE(r.at(0).Items.at(1).marcaMercancias, QStringLiteral("SONY"));
    QCOMPARE(r.at(1).Items.at(0).marcaMercancias, QString()); // not selected
    QVERIFY(f.Modified());

    // A unit is assigned as typed, blanks included; No changes nothing.
    selecciona(f.lvFacturas, {1});
    // Clears the record of the first question before the next answer is queued.
    m_cajas->clear();
    m_cajas->answer(QMessageBox::No);
    auto otra = qbxtest::alAbrirse<TfrmEzInputStr>([](TfrmEzInputStr* e) {
        e->edStr->setText(QStringLiteral("U "));
        e->btnAceptar->click();
    });
    f.AsignaTextoItems(qbx::decvalor::TCampoItemTexto::UnidadMedida);
    // The answer was No, so the unit stays empty although a text had been typed and accepted in
    // the input box.
    QCOMPARE(f.Facturas().at(1).Items.at(0).uniComercial, QString());
    m_cajas->answer(QMessageBox::Yes);
    auto tercera = qbxtest::alAbrirse<TfrmEzInputStr>([](TfrmEzInputStr* e) {
        e->edStr->setText(QStringLiteral("U "));
        e->btnAceptar->click();
    });
    f.AsignaTextoItems(qbx::decvalor::TCampoItemTexto::UnidadMedida);
    // Unlike the brand, the unit keeps its trailing blank: "U " and not "U".
    QCOMPARE(f.Facturas().at(1).Items.at(0).uniComercial, QStringLiteral("U "));
}

void TestProveedor::duplicaFactura() {
    TProveedor p = proveedor();
    // The original has a currency, a rate, a declaration, an incoterm and a contract number, so
    // that each one missing from the copy is seen to have been left out rather than never set.
    TFactura original = factura(QStringLiteral("F-1"), {item(10), item(5)}, QStringLiteral("EUR"), 1.1);
    original.AnioIdDec = 2025;
    original.NroIdDec = 9;
    original.IncoTerms = QStringLiteral("FOB");
    original.InfoFact->SetnumeroContrato(QStringLiteral("C-9"));
    p.SetFacturas({original});
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, 2);
    selecciona(f.lvFacturas, {0});
    f.btnDuplicar->click();
    QVERIFY(f.Modified());
    // The copy goes to the end of the list with "_copia" added to the number, and becomes the
    // selected row.
    QCOMPARE(qbxtest::columna(f.lvFacturas, 0), QStringList({"F-1", "F-1_copia"}));
    QCOMPARE(f.lvFacturas->selectedItems(), QList<QTreeWidgetItem*>{f.lvFacturas->topLevelItem(1)});
    const TFactura copia = f.Facturas().at(1);
    QCOMPARE(copia.Divisa, QString());
    QCOMPARE(copia.CotDivisa, 0.0);
    QCOMPARE(copia.IncoTerms, QString());
    // A copy belongs to no declaration; the original keeps its link.
    QCOMPARE(copia.AnioIdDec, 0);
    QCOMPARE(copia.NroIdDec, 0);
    QCOMPARE(f.Facturas().at(0).AnioIdDec, 2025);
    QCOMPARE(copia.InfoFact->fecha, original.InfoFact->fecha);
    QCOMPARE(copia.InfoFact->numeroContrato, QString());
    QCOMPARE(copia.Items.size(), 2);
    // The items are carried over and the amount still agrees with them: 10 + 5 = 15.
    QCOMPARE(copia.DetValorAdu->importeFactura->Valor, 15.0);
}

void TestProveedor::montoUnitarioPorItem() {
    TProveedor p = proveedor();
    p.SetFacturas({factura(QStringLiteral("A"), {item(25), item(25), item(25), item(25)}),
                   factura(QStringLiteral("B"), {item(5)})});
    p.Facturas[0].DetValorAdu->SetimporteTransporte(d(7)); // replaced, not added to
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, 2);
    selecciona(f.lvFacturas, {0});
    m_cajas->answer(QMessageBox::Yes);
    auto reloj = qbxtest::alAbrirse<TfrmEZInputDouble>([](TfrmEZInputDouble* e) {
        QCOMPARE(e->windowTitle(), QStringLiteral("Asignar Monto flete unitario"));
        QCOMPARE(e->lblValueName->text(), QStringLiteral("Monto flete"));
        e->edValue->setText(QStringLiteral("10"));
        e->btnAceptar->click();
    });
    // True asks for freight, as the titles above confirm. The amount typed goes whole to each item
    // and is not shared out among them, which is what Prorratear does.
    f.AsignaMontoItems(true);
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList({"Confirmar|¿Está seguro(a) de asignar '10' a Monto flete de los ítems seleccionados?"}));
    const TFactura a = f.Facturas().at(0);
    for (const TItemDecValor& i : a.Items)
        QCOMPARE(i.Flete, 10.0);
    // Four items at 10 give 40, which takes the place of the earlier 7. From there the customs
    // value follows: 100 paid plus 40 of adjustments, less 0 of deductions, is 140.
    QCOMPARE(a.DetValorAdu->importeTransporte->Valor, 40.0);
    QCOMPARE(a.DetValorAdu->importeRealPagado->Valor, 100.0);
    QCOMPARE(a.DetValorAdu->importeAjustes->Valor, 40.0);
    QCOMPARE(a.DetValorAdu->totalDeducciones->Valor, 0.0);
    QCOMPARE(a.DetValorAdu->valorAduana->Valor, 140.0);
    // Columns 4 and 6 hold the freight and the total; the row has to be redrawn along with the
    // data.
    QCOMPARE(f.lvFacturas->topLevelItem(0)->text(4), QStringLiteral("40.00"));
    QCOMPARE(f.lvFacturas->topLevelItem(0)->text(6), QStringLiteral("140.00"));
    QCOMPARE(f.Facturas().at(1).Items.at(0).Flete, 0.0); // not selected
}

// A row: the items' dollar FOB totals, the amount typed, the freight each item gets.
void TestProveedor::prorrateaFlete_data() {
    QTest::addColumn<QList<double>>("bases");
    QTest::addColumn<QString>("monto");
    QTest::addColumn<QList<double>>("fletes");
    // 100 / 3 rounds to 33.33 for the first two items, and the last takes what is left, 100 -
    // 66.66 = 33.34, so the shares add up.
    QTest::newRow("iguales: el ultimo toma el resto")
        << QList<double>{1, 1, 1} << "100" << QList<double>{33.33, 33.33, 33.34};
    // An item with base 0 before the last one gets nothing, not even the 0.01 minimum; the other
    // two split 100 by 5 of 10 each.
    QTest::newRow("base cero") << QList<double>{0, 5, 5} << "100" << QList<double>{0, 50, 50};
    // The 0.01 minimum may leave nothing for the last item, which never goes below 0.
    QTest::newRow("cuota minima") << QList<double>{1, 100000, 1} << "1" << QList<double>{0.01, 1.00, 0};
}

void TestProveedor::prorrateaFlete() {
    QFETCH(QList<double>, bases);
    QFETCH(QString, monto);
    QFETCH(QList<double>, fletes);
    QList<TItemDecValor> items;
    for (double b : bases)
        items << item(b);
    TProveedor p = proveedor();
    p.SetFacturas({factura(QStringLiteral("A"), items)});
    // The freight the invoice already has is what the input box must offer as its starting value.
    p.Facturas[0].DetValorAdu->SetimporteTransporte(d(12.5));
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, 2);
    selecciona(f.lvFacturas, {0});
    QString prellenado;
    auto reloj = qbxtest::alAbrirse<TfrmEZInputDouble>([&](TfrmEZInputDouble* e) {
        QCOMPARE(e->windowTitle(), QStringLiteral("Digite el valor flete a prorratear"));
        QCOMPARE(e->lblValueName->text(), QStringLiteral("Valor flete USD"));
        prellenado = e->edValue->text();
        e->edValue->setText(monto);
        e->btnAceptar->click();
    });
    f.Prorratear('F');
    QCOMPARE(m_cajas->shown().size(), 0); // dollars: no currency question
    double leido = 0;
    // The offered text is read back through the editor's own number box, so the check depends on
    // the value 12.5 and not on how it was formatted.
    TFloatEdit lector;
    lector.setText(prellenado);
    QVERIFY(lector.LeeValor(leido));
    QCOMPARE(leido, 12.5);
    const TFactura r = f.Facturas().at(0);
    double suma = 0;
    for (int i = 0; i < fletes.size(); ++i) {
        QCOMPARE(r.Items.at(i).Flete, fletes.at(i));
        suma += fletes.at(i);
    }
    // The invoice takes the sum of its items' shares and not the amount typed: in the minimum
    // share row that is 1.01 where 1 was typed.
    QCOMPARE(r.DetValorAdu->importeTransporte->Valor, suma);
    QCOMPARE(f.lvFacturas->topLevelItem(0)->text(4), qbxtest::globalesDePrueba().FormateaDouble(2, 0, suma));
    QVERIFY(f.Modified());
}

// A row: the answer to the currency question; the label; the item's freight in dollars and in
// the invoice currency.
void TestProveedor::prorrateaEnMoneda_data() {
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<double>("flete");
    QTest::addColumn<double>("fleteEx");
    // The rate is 2, so 10 typed in euros is stored as 10 in the currency field and as 20 in
    // dollars.
    QTest::newRow("si: en euros") << int(QMessageBox::Yes) << "Valor seguro EUR" << 20.0 << 10.0;
    // The 10 typed is already in dollars. The currency field goes to 0, since the 3 it held before
    // would no longer match the dollar amount.
    QTest::newRow("no: en dolares") << int(QMessageBox::No) << "Valor seguro USD" << 10.0 << 0.0;
}

void TestProveedor::prorrateaEnMoneda() {
    QFETCH(int, respuesta);
    QFETCH(QString, etiqueta);
    QFETCH(double, flete);
    QFETCH(double, fleteEx);
    TItemDecValor i = item(100);
    // The single item has a base in both currencies, 100 dollars and 50 euros, so it takes the
    // whole amount whichever way the question is answered.
    i.TotalFOBUnitarioEx = 50;
    i.SeguroEx = 3;
    TProveedor p = proveedor();
    p.SetFacturas({factura(QStringLiteral("A"), {i}, QStringLiteral("EUR"), 2)});
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, 2);
    selecciona(f.lvFacturas, {0});
    m_cajas->answer(QMessageBox::StandardButton(respuesta));
    auto reloj = qbxtest::alAbrirse<TfrmEZInputDouble>([&](TfrmEZInputDouble* e) {
        QCOMPARE(e->lblValueName->text(), etiqueta);
        e->edValue->setText(QStringLiteral("10"));
        e->btnAceptar->click();
    });
    // 'S' shares out insurance, so the flete and fleteEx columns of the rows are compared with
    // Seguro and SeguroEx.
    f.Prorratear('S');
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList({"Confirmar moneda de valor a prorratear|¿Desea prorratear el valor en EUR? Haga click en No "
                          "para prorratear en USD"}));
    const TItemDecValor r = f.Facturas().at(0).Items.at(0);
    QCOMPARE(r.Seguro, flete);
    QCOMPARE(r.SeguroEx, fleteEx);
}

void TestProveedor::descuentoResumaTodas() {
    TProveedor p = proveedor();
    TFactura otra = factura(QStringLiteral("B"), {item(30, 3)});
    otra.DetValorAdu->SetimporteFactura(d(999)); // out of step with its items
    // Quantities 4 and 0 are picked so that the total and the unit price behave differently: a
    // discount taken off the price would cost the first item four times its share, and the second
    // has no price to derive.
    p.SetFacturas({factura(QStringLiteral("A"), {item(60, 4), item(40, 0)}), otra});
    TfrmProveedor f(nullptr, modulos(), nullptr, &p, 2);
    selecciona(f.lvFacturas, {0});
    auto reloj = qbxtest::alAbrirse<TfrmEZInputDouble>([](TfrmEZInputDouble* e) {
        QCOMPARE(e->windowTitle(), QStringLiteral("Digite el monto del descuento"));
        QCOMPARE(e->lblValueName->text(), QStringLiteral("Monto descuento"));
        e->edValue->setText(QStringLiteral("10"));
        e->btnAceptar->click();
    });
    f.Prorratear('D');
    const QList<TFactura> r = f.Facturas();
    // Each share comes off the item's total, so the discounts add up to the amount typed.
    QCOMPARE(r.at(0).Items.at(0).totalFOBUnitario, 54.0);
    QCOMPARE(r.at(0).Items.at(0).precioUnitario, 13.5);
    QCOMPARE(r.at(0).Items.at(1).totalFOBUnitario, 36.0);
    QCOMPARE(r.at(0).Items.at(1).precioUnitario, 0.0); // quantity 0
    QCOMPARE(r.at(0).DetValorAdu->importeFactura->Valor, 90.0);
    // The unselected invoice is summed again too.
    QCOMPARE(r.at(1).DetValorAdu->importeFactura->Valor, 30.0);
    // The list shows the new sums for both invoices, including the unselected one, whose 999 has
    // become the 30 of its items.
    QCOMPARE(qbxtest::columna(f.lvFacturas, 3), QStringList({"90.00", "30.00"}));
}

// ---- capture layout ----

void TestProveedor::capturaYCopiaDelEditorAbierto() {
    const TProveedor p = proveedor();
    // Must be created before the capture editor: the paste button copies from the editor that was
    // open earlier.
    TfrmProveedor abierto(nullptr, modulos(), nullptr, &p, 2);
    {
        // A new, empty supplier, so whatever is read from it after the paste can only have come
        // from the other editor. The inner block destroys it before the last check.
        TfrmProveedor captura(nullptr, modulos(), nullptr, nullptr, 1);
        QCOMPARE(TfrmProveedor::Actual(), &captura);
        captura.SetCapturaProveedor();
        // The paste button is hidden by default, as modos checks, so it needs this separate call
        // besides the capture layout.
        captura.MuestraPegarProv();
        QVERIFY(!captura.lvFacturas->isVisibleTo(&captura));
        QVERIFY(!captura.btnAgregar->isVisibleTo(&captura));
        QVERIFY(!captura.dtFecha->isVisibleTo(&captura));
        QVERIFY(!captura.cbAduanaIngreso->isVisibleTo(&captura));
        QVERIFY(!captura.btnBuscaProv->isVisibleTo(&captura));
        QVERIFY(!captura.btnValidar->isVisibleTo(&captura));
        QVERIFY(captura.btnPegarProv->isVisibleTo(&captura));
        // What remains is the supplier's own data: its invoices, date and customs offices are
        // hidden, while the name and the additional data can still be edited.
        QVERIFY(captura.edNombre->isVisibleTo(&captura));
        QVERIFY(captura.btnDatosAdicionales->isVisibleTo(&captura));
        QCOMPARE(captura.height(), 325);
        captura.btnPegarProv->click();
        const TProveedor r = captura.Provedor();
        QCOMPARE(r.nombre, p.nombre);
        QCOMPARE(r.domicilio, p.domicilio);
        QCOMPARE(r.Ciudad, p.Ciudad);
        QCOMPARE(r.Telefono, p.Telefono);
        QCOMPARE(r.Email, p.Email);
        QCOMPARE(r.Pais, p.Pais);
        // The condition code and its free text are pasted together; OT without the text would lose
        // what the other condition is.
        QCOMPARE(r.condicionComercial, QStringLiteral("OT"));
        QCOMPARE(r.otraCondicion, p.otraCondicion);
    }
    // With the capture editor gone, the one opened before it is the current one again, so closing
    // an inner editor must not leave the current one empty.
    QCOMPARE(TfrmProveedor::Actual(), &abierto);
}

void TestProveedor::buscaProveedorGuardado() {
    TfrmProveedor f(nullptr, modulos(), nullptr, nullptr, 1);
    auto reloj = qbxtest::alAbrirse<TfrmListaProveedores>([](TfrmListaProveedores* l) {
        QTreeWidget* lista = l->lvProveedores;
        // Waits with the event loop running until the list has rows, since they need not be there
        // when the dialog opens.
        QTRY_VERIFY(lista->topLevelItemCount() > 0);
        // The layout is forced here because visualItemRect gives a usable rectangle only for rows
        // already laid out, and the click position is computed from it.
        lista->doItemsLayout();
        const QPoint centro = lista->visualItemRect(lista->topLevelItem(0)).center();
        // The events go to the viewport because that is the widget the item rectangle is measured
        // in and the one that receives the mouse. The click selects the row and the double click
        // then chooses it.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, centro);
    });
    f.btnBuscaProv->click();
    QCOMPARE(f.edNombre->text(), QStringLiteral("GUARDADO SA"));
    QCOMPARE(f.edDireccion->toPlainText(), QStringLiteral("ZONA 3"));
    QCOMPARE(f.edCiudad->text(), QStringLiteral("GUATEMALA"));
    QCOMPARE(f.edTelefono->text(), QStringLiteral("22"));
    QCOMPARE(f.edFAX->text(), QStringLiteral("23"));
    QCOMPARE(f.edEmail->text(), QStringLiteral("g@g.com"));
    // The stored row holds codes, and they must select entries in the combos and refresh the
    // country's description, not just fill text boxes.
    QCOMPARE(f.cbPais->CodigoSeleccionado(), QStringLiteral("GT"));
    QCOMPARE(f.lblDescPais->text().trimmed(), QStringLiteral("GUATEMALA"));
    QCOMPARE(f.cbCondComercial->CodigoSeleccionado(), QStringLiteral("OT"));
    QCOMPARE(f.edCondComercial->text(), QStringLiteral("AGENTE"));
}

// Creates the application object that widgets need and runs the class. The moc file included after
// it is required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestProveedor)
#include "test_proveedor.moc"
