// The FAUCA editor on a real catalog and document database: the totals and row texts, the find's
// wrap, a new FAUCA's defaults, the exporter and agent look-ups, the banner, the header read back,
// the item commands with their totals and quick view, saving (insert, rewrite, a failing store),
// closing and Escape, the consult layout, the print, and the factory opening the editor.

#include "dialogos_prueba.h"
#include "listas_prueba.h"

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "dm_Globales_CargaCampos.h"
#include "dm_PluvexDat.h"
#include "frm_BuscaImpoExpo.h"
#include "frm_EzInput.h"
#include "frm_FAUCA.h"
#include "frm_ItemDec.h"
#include "frm_ReplicaTablas.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_consultascaratula.h"
#include "qbx_datetime.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_informe_vista.h"
#include "qbx_listacampos.h"
#include "qbx_mensajes.h"
#include "qbx_totalesfauca.h"

#include <QtCore/QBuffer>
#include <QtPdf/QPdfDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

using namespace qbxtest;
using namespace qbx::declaraciones::fauca;

namespace {

// Text argument given to GuardaDeclaracion and LeeDeclaracion throughout, so that a record is read
// back with the same value it was stored with.
const QString kCero = QStringLiteral("0");
// Fourteen characters, the length at which an RTN counts as complete. The first five, "08019", are
// what the completion test types; the remaining nine, "999123456", are what the editor must add
// and leave selected.
const QString kCliente = QStringLiteral("08019999123456");
// Deliberately longer than 50 characters: the exporter's address label shows only the first 50,
// and a shorter address would not exercise the cut.
const QString kDireccionLarga =
    QStringLiteral("BARRIO EL CENTRO, AVENIDA PRINCIPAL, FRENTE AL PARQUE CENTRAL, CASA 14, TEGUCIGALPA");
const QString kAgente = QStringLiteral("08011999000001"); // "AGENCIA MAYA" in the catalog

// Wraps a plain number in the optional type the item amounts use. Comparing against monto(7)
// therefore checks both that the amount is present and that it is 7; an absent amount does not
// equal a zero one.
std::optional<TDouble> monto(double v) {
    return TDouble{v};
}

// Freight 10, insurance 5, quantity 2 and gross weight 1.5 are fixed, so expected figures can be
// worked out from the FOB value alone. An item of 200 totals 215, and one of 100 with storage 7
// totals 122. Storage stays absent, not zero, when it is not given, and other expenses are left
// unset. Changing these constants shifts the expected totals in many tests.
TItemDec item(const QString& posicion, double fob, std::optional<double> almacenaje = std::nullopt) {
    TItemDec i;
    i.SetposArancelaria(posicion);
    i.importeFOB = monto(fob);
    i.importeFlete = monto(10);
    i.importeSeguro = monto(5);
    if (almacenaje)
        i.importeAlmacenaje = monto(*almacenaje);
    i.cantComercial = monto(2);
    i.pesoBruto = monto(1.5);
    return i;
}

// A FAUCA with every header field of the editor filled and three items.
TDatDec fauca() {
    // The series, the consignee's name, the agent and the country and customs codes are all
    // compared literally by later tests, so a change here has to be carried over to them.
    TCaratulaDec c;
    c.Setregimen(QStringLiteral("1100"));
    c.SetnroPreimpreso(QStringLiteral("SERIE-77"));
    c.SetrucImpoExpo(kCliente);
    c.CodExportador = QStringLiteral("EXP01");
    c.NroFactura = QStringLiteral("FAC-1");
    c.NroLicencia = QStringLiteral("LIC-2");
    c.NroRegistro = QStringLiteral("REG-3");
    c.SetdocDestProv(QStringLiteral("05011999000009"));
    c.SetnomDestProv(QStringLiteral("IMPORTADORA DEL SUR"));
    c.SetdomDestProv(QStringLiteral("SAN SALVADOR"));
    c.SetdivisaFactura(QStringLiteral("SV"));
    c.SetrucEmpresa(kAgente);
    c.TipoExp = QStringLiteral("TEMPORAL");
    c.ModPago = QStringLiteral("CONTADO");
    c.FormaPago = QStringLiteral("TRANSFERENCIA");
    c.MedioTrans = QStringLiteral("MARITIMO");
    c.SetpaisOrigen(QStringLiteral("HN"));
    c.SetpaisProcDestino(QStringLiteral("GT"));
    c.PaisDestino = QStringLiteral("SV");
    c.SetaduanaIngSal(QStringLiteral("0202"));
    c.Setaduana(QStringLiteral("0101"));
    c.SetaduanaTransitoDest(QStringLiteral("0202"));
    c.FechaEmbarque = qbx::fromQDate(QDate(2026, 5, 20));
    c.Redestino = QStringLiteral("NINGUNO");
    c.NombreDeclara = QStringLiteral("JUAN PEREZ");
    TDatDec d;
    d.SetCaratula(c);
    // The three items add up to factura 600, freight 30, insurance 15, quantity 6 and gross weight
    // 4.5, with storage 7 on the first item only. Two positions begin with "0901" and are not
    // adjacent, which lets the find tests tell continuing from restarting.
    d.SetItems({item(QStringLiteral("0901.11.00.00"), 100, 7), item(QStringLiteral("0902.10.00.00"), 200),
                item(QStringLiteral("0901.21.00.00"), 300)});
    // item() leaves the number unset, so the items are numbered from 1 here, as the editor numbers
    // its rows.
    for (int i = 0; i < d.Items.size(); ++i)
        d.Items[i].nroItem = i + 1;
    return d;
}

// Joins the text of all pages, each followed by a line break, so a test can look for a word
// without knowing its page. The buffer is declared before the document because the document reads
// from it and has to be destroyed first.
QString textoPdf(const QByteArray& pdf) {
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument documento;
    documento.load(&buffer);
    QString texto;
    for (int p = 0; p < documento.pageCount(); ++p)
        texto += documento.getAllText(p).text() + QLatin1Char('\n');
    return texto;
}

QStringList columnaItems(const TfrmFAUCA& f, int c) {
    return columna(f.lvItems, c);
}

// Collects only the field names, in order. Comparing two of these lists tells which set of rows
// the quick view loaded, but says nothing about the values in them.
QStringList camposVista(const qbx::vistarapida::TListaCampos& l) {
    QStringList campos;
    for (qsizetype i = 0; i < l.Cantidad(); ++i)
        campos << l.Fila(i).Campo;
    return campos;
}

// Refuses every insert or update of DATDEC, as a failing database would.
void fallaDatDec(PluvexDecFixture& f, const QString& momento) {
    // The exception is created first because the trigger's body refers to it by name. The trigger
    // runs before the row is written, so the statement fails and DATDEC keeps its former content.
    // The names are fixed, so this can be called once per database.
    f.ejecuta(QStringLiteral("CREATE EXCEPTION E_FALLA_FAUCA 'escritura rechazada'"));
    f.ejecuta(QStringLiteral("CREATE TRIGGER T_FALLA_FAUCA FOR DATDEC BEFORE %1 AS BEGIN EXCEPTION E_FALLA_FAUCA; END")
                  .arg(momento));
}

// The main window's lists handed to the editors while a test lives.
struct ConListas {
    // The destructor clears the global pointer while the lists still exist, since members are
    // destroyed after its body has run. Declare a ConListas before the editor, so that the editor
    // is gone before the lists are withdrawn.
    Listas listas;
    ConListas() { globalesDePrueba().setActualizadorListas(&listas); }
    ~ConListas() { globalesDePrueba().setActualizadorListas(nullptr); }
};

// Answers the find dialog with a text.
std::unique_ptr<QTimer> buscaraCon(const QString& texto) {
    // The callback runs later, once the dialog is open, so the text is captured by value. The
    // caller has to keep the returned timer alive across the call that opens the dialog;
    // destroying it stops the wait and leaves the dialog without an answer.
    return alAbrirse<TfrmEzInputStr>([texto](TfrmEzInputStr* d) {
        d->edStr->setText(texto);
        d->accept();
    });
}

} // namespace

// Each test builds its own editor on the stack and drives it through its public widgets and
// handlers. The catalog, the client database and the module references are created once in
// initTestCase and shared, while the message script is renewed for each test. Dialogs block the
// call that opens them, so a test arms a callback or queues an answer first, then triggers the
// action, then checks the rows, totals and saved state. Tests that write to the database create a
// PluvexDecFixture of their own, so their row counts start from a known state.
class TestFAUCA : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void totales();
    void textosFila_data();
    void textosFila();
    void buscaPosicion_data();
    void buscaPosicion();

    void nuevoFAUCA();
    void rtnExportador_data();
    void rtnExportador();
    void agente_data();
    void agente();
    void buscaRtn();
    void banner_data();
    void banner();
    void caratulaIdaYVuelta();

    void itemsYTotales();
    void eliminarPrimero();
    void duplicar();
    void buscarItem();
    void agregarItem();
    void editarSinCambios();
    void editarConCambio();
    void vistaRapida();

    void guardarNuevoYReescribir();
    void guardadoFallido_data();
    void guardadoFallido();
    void cerrar_data();
    void cerrar();
    void escape_data();
    void escape();
    void consulta();
    void imprimir();
    void fabrica();

private:
    // The fixture passed in decides which document database the editor works on; the globals and
    // the catalog are the same in all cases.
    TfrmFAUCA::TModulos modulos(PluvexDecFixture& f) const { return {globalesDePrueba(), *m_refs, *f.dat, *f.dec}; }
    // Stores the sample FAUCA as a new record, with year and number 0, and returns the key taken
    // from the resulting row. The result is dereferenced directly, so call this before fallaDatDec
    // makes the table refuse writes.
    std::pair<int, int> guardada(PluvexDecFixture& f) {
        TDatDec d = fauca();
        const auto fila = f.dec->GuardaDeclaracion(d, kCero, 0, 0);
        return {fila->AnioId, fila->NroId};
    }

    // The order of these members matters at destruction: they go in reverse, so the references are
    // released before the catalog fixture that opened them.
    std::unique_ptr<PluvexDecFixture> m_base; // for the tests that do not store
    std::unique_ptr<CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<qbx::MessageScript> m_cajas;
};

void TestFAUCA::initTestCase() {
    usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<PluvexDecFixture>();
    // A failure inside initTestCase stops the whole run, so the tests can use m_base and m_refs
    // without checking them again.
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    m_catalogo = std::make_unique<CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_refs = m_catalogo->open(catalogo);
    QVERIFY(m_refs);
    // This client is what the exporter completion and the search find. It exists only in m_base; a
    // test with its own database does not have it.
    TDatosCliente c;
    c.RTN = kCliente;
    c.Nombre = QStringLiteral("EXPORTADORA FAUCA");
    c.Direccion = kDireccionLarga;
    m_base->dat->AgregaDatosCliente(c);
}

void TestFAUCA::init() {
    // A new FAUCA takes its agency RTN from this global and nuevoFAUCA sets it, so it is emptied
    // to keep one test from feeding the next.
    globalesDePrueba().Rtn.clear();
    m_cajas = std::make_unique<qbx::MessageScript>();
}

void TestFAUCA::cleanup() {
    // Dropped here rather than replaced in init: an assignment there would build the new script
    // while the old one was still alive. Cleanup also runs after a failed test.
    m_cajas.reset();
}

// ---- plain rules ----

// The totals add what each item holds and number the items; "Valor TOTAL $CA" leaves storage out
// while the row's "Monto Total" includes it.
void TestFAUCA::totales() {
    TItemDec a = item(QStringLiteral("A"), 100, 7);
    TItemDec b = item(QStringLiteral("B"), 50.25);
    // With freight and quantity absent, this item must add nothing to those sums, so they stay at
    // the first item's 10 and 2.
    b.importeFlete.reset();
    b.cantComercial.reset();
    // A wrong number on purpose: the call must overwrite it with the item's place in the list, 2.
    b.nroItem = 9;
    // The items are passed by address because they are renumbered in place while the sums are
    // made.
    const TTotalesFAUCA t = RenumeraYTotaliza({&a, &b});
    QCOMPARE(a.nroItem, 1);
    QCOMPARE(b.nroItem, 2);
    QCOMPARE(t.Factura, 150.25);
    QCOMPARE(t.Flete, 10.0);
    QCOMPARE(t.Seguro, 10.0);
    QCOMPARE(t.OGastos, 0.0);
    QCOMPARE(t.Almacenaje, 7.0);
    QCOMPARE(t.CantBultos, 2.0);
    QCOMPARE(t.PesoBruto, 3.0);
    // 150.25 + 10 + 10 + 0 = 170.25. The storage of 7 was summed above but is not part of this
    // figure.
    QCOMPARE(t.TotalCA(), 170.25);
    // 100 + 10 + 5 + 7 = 122, this time with storage.
    QCOMPARE(MontoTotalItem(a), 122.0);
}

void TestFAUCA::textosFila_data() {
    QTest::addColumn<double>("fob");
    QTest::addColumn<bool>("editada");
    QTest::addColumn<QString>("monto");
    // The expected total is the FOB value plus the 15 of freight and insurance that item() adds,
    // so 100.123456 becomes 115.123456. A row that has not been edited keeps these decimals, while
    // an edited one is cut to two.
    QTest::newRow("agregada: hasta seis decimales") << 100.123456 << false << "115.123456";
    QTest::newRow("agregada: dos decimales al menos") << 100.0 << false << "115.00";
    QTest::newRow("editada: dos decimales") << 100.123456 << true << "115.12";
    // 115.125 is exact in binary, so this is a true tie: rounding half to even would give 115.12,
    // and the expected 115.13 shows that it goes up.
    QTest::newRow("editada: mitad hacia arriba") << 100.125 << true << "115.13";
    QTest::newRow("miles") << 1234567.0 << true << "1,234,582.00";
}

void TestFAUCA::textosFila() {
    QFETCH(double, fob);
    QFETCH(bool, editada);
    // Inside this function monto is the expected text and hides the helper of the same name, so
    // amounts have to come from item().
    QFETCH(QString, monto);
    const TItemDec i = item(QStringLiteral("X"), fob);
    QCOMPARE(TextoMontoTotal(i, editada), monto);
    TItemDec sinCantidad = i;
    // Absent amounts still print as zero, each in its column's own format: the quantity without
    // decimals, the weight with two.
    sinCantidad.cantComercial.reset();
    sinCantidad.pesoBruto.reset();
    QCOMPARE(TextoCantidad(sinCantidad), QStringLiteral("0"));
    QCOMPARE(TextoPesoBruto(sinCantidad), QStringLiteral("0.00"));
}

void TestFAUCA::buscaPosicion_data() {
    QTest::addColumn<int>("seleccionada");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("hallada");
    // rows: 0 "0901.11", 1 "0902.10", 2 "0901.21", 3 "8703.23"
    QTest::newRow("sin selección, desde la primera") << -1 << "0901" << 0;
    // With row 0 chosen the search looks at rows 1 and 2 and stops at 2, although row 0 holds the
    // text as well.
    QTest::newRow("desde la siguiente a la elegida") << 0 << "0901" << 2;
    // Nothing follows row 3, so the search goes on at row 0, which does not match, and ends at row
    // 1.
    QTest::newRow("desde la última vuelve a la primera") << 3 << "0902" << 1;
    // Only row 3 holds "8703" and it is the selected one. The wrap stops before reaching it again,
    // so the result is -1.
    QTest::newRow("la elegida no se examina") << 3 << "8703" << -1;
    // Row 3 contains "ABC" in capitals, so a search that ignored case would return 3 here.
    QTest::newRow("distingue mayúsculas") << -1 << "abc" << -1;
    QTest::newRow("ninguna") << 1 << "9999" << -1;
}

void TestFAUCA::buscaPosicion() {
    QFETCH(int, seleccionada);
    QFETCH(QString, texto);
    QFETCH(int, hallada);
    const QStringList filas = {QStringLiteral("0901.11"), QStringLiteral("0902.10"), QStringLiteral("0901.21"),
                               QStringLiteral("8703.23 ABC")};
    QCOMPARE(BuscaPosicion(filas, seleccionada, texto), hallada);
}

// ---- header ----

void TestFAUCA::nuevoFAUCA() {
    // Set before the editor is built, because the agency box is already expected to be filled
    // right after construction.
    globalesDePrueba().Rtn = kAgente;
    TfrmFAUCA f(nullptr, modulos(*m_base));
    QCOMPARE(f.Tipo(), 1);
    QCOMPARE(f.windowTitle(), QStringLiteral("Nuevo FAUCA"));
    QVERIFY(!f.Saved());
    QVERIFY(f.btnSalvar->isEnabled());
    QVERIFY(!f.btnHistorico->isEnabled());
    QVERIFY(!f.btnImprimir->isEnabled());
    QCOMPARE(f.edTipoExportacion->text(), QStringLiteral("DEFINITIVA"));
    QCOMPARE(f.edMedioTransporte->text(), QStringLiteral("TERRESTRE"));
    QCOMPARE(f.cbPaisOrigen->CodigoSeleccionado(), QStringLiteral("PA"));
    QCOMPARE(f.cbPaisProcedencia->CodigoSeleccionado(), QStringLiteral("PA"));
    QCOMPARE(f.lblDescPaisOrigen->text(), QStringLiteral("PANAMA"));
    // Index -1 means that no country is chosen. Origin and provenance start with a default, but
    // destination and consignee must be picked by the user.
    QCOMPARE(f.cbPaisDestino->currentIndex(), -1);
    QCOMPARE(f.cbPaisConsignatario->currentIndex(), -1);
    QCOMPARE(f.lblDescPaisDestino->text(), QStringLiteral("NO DEFINIDO"));
    QCOMPARE(f.cbPaisOrigen->count(), 7);
    QVERIFY(f.cbAduanaPartida->count() > 1);
    QCOMPARE(f.edRTNAgencia->text(), kAgente);
    QCOMPARE(f.lblNombreAgencia->text(), QStringLiteral("AGENCIA MAYA"));
    // An unticked date box is read back as 0.0, the value that stands for no shipment date.
    QVERIFY(!f.chkFechaEmbarque->isChecked());
    QCOMPARE(f.ObtieneDatDec().Caratula->FechaEmbarque, 0.0);
}

// Typing the exporter's RTN completes it from the clients; erasing does not complete again; a
// complete unknown RTN says so, a shorter one says nothing.
void TestFAUCA::rtnExportador_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<bool>("borra");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("direccion");
    QTest::newRow("cuatro caracteres: nada") << "0801" << false << "0801"
                                             << ""
                                             << "";
    // The fifth character triggers the look-up. The box then holds the whole RTN of the client and
    // the address is cut to 50 characters.
    QTest::newRow("cinco caracteres: completa")
        << "08019" << false << kCliente << "EXPORTADORA FAUCA" << kDireccionLarga.left(50);
    // Removing the last of the 14 completed characters leaves 13. The remaining text still begins
    // with "08019", yet it must not be completed again, and the client's name and address are
    // cleared.
    QTest::newRow("retroceso: limpia") << "08019" << true << "0801999912345"
                                       << ""
                                       << "";
    // No client begins with "08010", so nothing is completed on the way and the typed text reaches
    // 14 characters unchanged. Only at that length does the missing client message appear.
    QTest::newRow("14 desconocido") << "08010000000000" << false << "08010000000000"
                                    << "RTN NO EXISTE EN CLIENTES"
                                    << "";
    QTest::newRow("13 desconocido") << "0801000000000" << false << "0801000000000"
                                    << ""
                                    << "";
}

void TestFAUCA::rtnExportador() {
    QFETCH(QString, tecleado);
    QFETCH(bool, borra);
    QFETCH(QString, texto);
    QFETCH(QString, nombre);
    QFETCH(QString, direccion);
    TfrmFAUCA f(nullptr, modulos(*m_base));
    f.show();
    f.edRTNExportador->setFocus();
    // The keys are sent one by one, so the editor's handler runs at each length just as it does
    // for a user; setting the text in one go would skip the intermediate steps.
    QTest::keyClicks(f.edRTNExportador, tecleado);
    if (borra) {
        // The completed part is left selected from position 5 on, so the next key typed replaces
        // it.
        QCOMPARE(f.edRTNExportador->selectedText(), kCliente.mid(5));
        // Selects just the last character. Without this, Backspace would delete the whole selected
        // tail of nine characters and leave "08019" instead of 13 characters.
        f.edRTNExportador->setSelection(13, 1);
        QTest::keyClick(f.edRTNExportador, Qt::Key_Backspace);
    }
    QCOMPARE(f.edRTNExportador->text(), texto);
    QCOMPARE(f.lblDescNombreExportador->text(), nombre);
    // The tooltip repeats the name only when a client was found. For an unknown RTN the label
    // carries a message but the tooltip stays empty, so the address column serves as the sign that
    // a client was found.
    QCOMPARE(f.lblDescNombreExportador->toolTip(), direccion.isEmpty() ? QString() : nombre);
    QCOMPARE(f.lblDescDirExportador->text(), direccion);
    if (!borra && !direccion.isEmpty())
        QCOMPARE(f.edRTNExportador->selectedText(), kCliente.mid(5));
    f.hide();
}

// The exporter's search lists the clients from the exporter's box; the agent's only searches the
// register. The choice lands in the box and is completed there; a cancelled search changes nothing.
void TestFAUCA::buscaRtn() {
    qbx::servicio::TReplicaTablasQORVA replica([this] { return m_refs.get(); });
    // Registered globally before the search opens. The replica is a local object, so the
    // registration is set back to null at the end of the test.
    qbx::declaraciones::EstableceReplicaTablas(&replica);
    TfrmFAUCA f(nullptr, modulos(*m_base));
    f.show();
    // Four characters, one short of the completion, so the box still holds "0801" when the search
    // dialog takes it over.
    f.edRTNExportador->setText(QStringLiteral("0801"));
    {
        // This body runs while click() below is still waiting for the dialog to close; its checks
        // need the dialog alive and so cannot be moved after the click.
        auto reloj = alAbrirse<TfrmBuscaImpoExpo>([](TfrmBuscaImpoExpo* b) {
            QCOMPARE(b->edRUC->text(), QStringLiteral("0801"));
            QVERIFY(b->pcPaginas->isTabVisible(b->pcPaginas->indexOf(b->tabClientes)));
            QTreeWidget* lista = b->lvImportadores;
            const QList<QTreeWidgetItem*> filas = lista->findItems(kCliente, Qt::MatchExactly, 0);
            QCOMPARE(filas.size(), 1);
            // Forces the pending layout, so that the rectangle of the row is valid when the click
            // position is computed from it.
            lista->doItemsLayout();
            const QPoint p = lista->visualItemRect(filas.first()).center();
            // The item view accepts a double click only on the row it last saw pressed, so a
            // single click on the same point goes first.
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, p);
        });
        f.btnBuscaExportador->click();
    }
    QCOMPARE(f.edRTNExportador->text(), kCliente);
    QCOMPARE(f.lblDescNombreExportador->text(), QStringLiteral("EXPORTADORA FAUCA"));

    f.edRTNAgencia->setText(QStringLiteral("0801"));
    // Proves that the dialog really opened. The box is expected to stay unchanged, and that check
    // alone would also pass if the button did nothing.
    bool abierta = false;
    {
        auto reloj = alAbrirse<TfrmBuscaImpoExpo>([&abierta](TfrmBuscaImpoExpo* b) {
            abierta = true;
            QVERIFY(!b->pcPaginas->isTabVisible(b->pcPaginas->indexOf(b->tabClientes)));
            b->reject();
        });
        f.btnBuscaAgencia->click();
    }
    QVERIFY(abierta);
    QCOMPARE(f.edRTNAgencia->text(), QStringLiteral("0801"));
    qbx::declaraciones::EstableceReplicaTablas(nullptr);
    f.hide();
}

// The agent's name is looked up only with all 14 characters.
void TestFAUCA::agente_data() {
    QTest::addColumn<QString>("rtn");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("14") << kAgente << "AGENCIA MAYA";
    // The first 13 characters of a known agent: the name has to stay empty because of the length,
    // not because the agent is missing.
    QTest::newRow("13") << kAgente.left(13) << "";
}

void TestFAUCA::agente() {
    QFETCH(QString, rtn);
    QFETCH(QString, nombre);
    TfrmFAUCA f(nullptr, modulos(*m_base));
    f.edRTNAgencia->setText(rtn);
    QCOMPARE(f.lblNombreAgencia->text(), nombre);
}

void TestFAUCA::banner_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("banner");
    // The window title of a new FAUCA leaves the series out even though the record has one, while
    // the banner shows it in every mode. The banner ends in five spaces, which are part of the
    // expected text.
    QTest::newRow("nuevo") << 1 << "Nuevo FAUCA"
                           << "Nuevo FAUCA - SERIE-77     ";
    QTest::newRow("modifica") << 2 << "Modifica FAUCA - SERIE-77"
                              << "Modifica FAUCA - SERIE-77     ";
    QTest::newRow("consulta") << 3 << "Consulta FAUCA - SERIE-77"
                              << "Consulta FAUCA - SERIE-77     ";
}

void TestFAUCA::banner() {
    QFETCH(int, modo);
    QFETCH(QString, titulo);
    QFETCH(QString, banner);
    // A new FAUCA has the key 0/0. For the other modes the record is handed in as the last
    // argument, so the key 2026/4 only identifies it and the test stores nothing.
    TfrmFAUCA f(nullptr, modulos(*m_base), modo == 1 ? 0 : 2026, modo == 1 ? 0 : 4, modo, fauca());
    f.show();
    QCOMPARE(f.windowTitle(), titulo);
    QCOMPARE(f.lblMainPager->text(), banner);
    QCOMPARE(f.Saved(), modo != 1);
    if (modo != 3) {
        f.edNroSerie->setText(QStringLiteral("S-2"));
        // Keeps the banner up to the dash and the space after it, then appends the new series and
        // the five spaces: "Modifica FAUCA - S-2     ". The banner follows the box while it is
        // typed in.
        QCOMPARE(f.lblMainPager->text(), banner.left(banner.indexOf(u'-') + 2) + QStringLiteral("S-2     "));
        QVERIFY(!f.Saved());
    }
    // Marks the editor as saved before it is hidden and destroyed, so that no save question comes
    // up while the test ends.
    f.SetSaved(true);
    f.hide();
}

// The header read back: each field where it was, the fixed regime, the totals as plain fields,
// the items as copies; the shipment date kept.
void TestFAUCA::caratulaIdaYVuelta() {
    const TDatDec original = fauca();
    TfrmFAUCA f(nullptr, modulos(*m_base), 2026, 4, 2, original);
    const TDatDec leida = f.ObtieneDatDec();
    // Starts from the header that was handed in and changes only the fields the editor computes
    // from the three items: 3 x 1.5 weight, 3 x 2 packages, 600 factura, 30 freight and 15
    // insurance. Any other difference means that the editor lost or altered a field.
    TCaratulaDec esperada = *original.Caratula;
    esperada.pesoBruto = 4.5;
    esperada.cantidadBultos = 6;
    esperada.totalFactura = 600;
    esperada.totalFlete = 30;
    esperada.totalSeguro = 15;
    esperada.totalOGastos = 0;
    esperada.canItems = 3;
    // The whole header is compared at once; on failure both sides are printed as JSON, which shows
    // the field that differs.
    QVERIFY2(*leida.Caratula == esperada, qPrintable(leida.Caratula->ToJSON() + u'\n' + esperada.ToJSON()));
    QCOMPARE(leida.Caratula->FechaEmbarque, original.Caratula->FechaEmbarque);
    QCOMPARE(leida.Caratula->CodExportador, QStringLiteral("EXP01"));
    QCOMPARE(leida.Caratula->PaisDestino, QStringLiteral("SV"));
    QCOMPARE(leida.Items.size(), 3);
    QCOMPARE(leida.Items[2].nroItem, 3);
    QCOMPARE(leida.Items[0].importeAlmacenaje, monto(7));
    // Unticking the date's box drops it.
    f.chkFechaEmbarque->setChecked(false);
    QCOMPARE(f.ObtieneDatDec().Caratula->FechaEmbarque, 0.0);
}

// ---- items ----

void TestFAUCA::itemsYTotales() {
    TfrmFAUCA f(nullptr, modulos(*m_base), 2026, 4, 2, fauca());
    QCOMPARE(f.PagerFAUCA->tabText(1), QStringLiteral("Ítems(3)"));
    QCOMPARE(columnaItems(f, 0), (QStringList{"1", "2", "3"}));
    // 100 + 15 + 7 = 122 for the item with storage, then 200 + 15 and 300 + 15.
    QCOMPARE(columnaItems(f, 3), (QStringList{"122.00", "215.00", "315.00"}));
    QCOMPARE(f.lblDescTotalFactura->text(), QStringLiteral("600.00"));
    // 600 + 30 + 15 = 645. The rows above add up to 652; the difference is the storage of 7, which
    // this total leaves out.
    QCOMPARE(f.lblDescTotalCA->text(), QStringLiteral("645.00"));
    QCOMPARE(f.lblDescCantBultos->text(), QStringLiteral("6.00"));
    QCOMPARE(f.lblDescPesoBultos->text(), QStringLiteral("4.50"));
    QCOMPARE(f.Totales().Almacenaje, 7.0);
}

void TestFAUCA::eliminarPrimero() {
    TfrmFAUCA f(nullptr, modulos(*m_base), 2026, 4, 2, fauca());
    f.lvItems->topLevelItem(0)->setSelected(true);
    // The answer is queued before the action because the question is asked, and answered by the
    // script, inside the call.
    m_cajas->answer(QMessageBox::Yes);
    f.btnEliminarClick();
    QCOMPARE(m_cajas->shown().last().texto, QStringLiteral("¿Está seguro(a) de borrar ítem?"));
    QCOMPARE(m_cajas->shown().last().titulo, QStringLiteral("CONFIRMAR"));
    QCOMPARE(f.CantidadItems(), 2);
    // The row that moved up into the deleted one's place becomes selected, so deleting can go on
    // from there.
    QVERIFY(f.lvItems->topLevelItem(0)->isSelected());
    QCOMPARE(columnaItems(f, 0), (QStringList{"1", "2"}));
    // The numbers are checked in the records as well as in the column, since both have to be
    // renumbered after a deletion.
    QCOMPARE(f.ItemDeFila(0)->nroItem, 1);
    QCOMPARE(f.ItemDeFila(1)->nroItem, 2);
    QCOMPARE(f.ItemDeFila(0)->posArancelaria, QStringLiteral("0902.10.00.00"));
    QCOMPARE(f.PagerFAUCA->tabText(1), QStringLiteral("Ítems(2)"));
    QCOMPARE(f.lblDescTotalFactura->text(), QStringLiteral("500.00"));
    QVERIFY(!f.Saved());

    // The last rows go; the buttons follow the empty list.
    for (int i = 0; i < 2; ++i) {
        f.lvItems->topLevelItem(0)->setSelected(true);
        m_cajas->answer(QMessageBox::Yes);
        f.btnEliminarClick();
    }
    // With no row left the commands that need a selection are disabled and the tab loses its
    // counter.
    QCOMPARE(f.CantidadItems(), 0);
    QVERIFY(!f.btnEliminar->isEnabled());
    QVERIFY(!f.btnDupItem->isEnabled());
    QCOMPARE(f.PagerFAUCA->tabText(1), QStringLiteral("Ítems"));
    f.SetSaved(true);
}

// A duplicate is appended at the end with the next number, whatever row it was copied from; No
// changes nothing.
void TestFAUCA::duplicar() {
    TfrmFAUCA f(nullptr, modulos(*m_base), 2026, 4, 2, fauca());
    f.lvItems->topLevelItem(0)->setSelected(true);
    m_cajas->answer(QMessageBox::No);
    f.btnDupItemClick();
    QCOMPARE(f.CantidadItems(), 3);
    // Answering No must not even mark the editor as changed.
    QVERIFY(f.Saved());
    m_cajas->answer(QMessageBox::Yes);
    f.btnDupItemClick();
    QCOMPARE(m_cajas->shown().last().texto, QStringLiteral("¿Está(a) seguro de duplicar ítem?"));
    QCOMPARE(f.CantidadItems(), 4);
    QCOMPARE(f.ItemDeFila(3)->posArancelaria, QStringLiteral("0901.11.00.00"));
    QCOMPARE(f.ItemDeFila(3)->nroItem, 4);
    // The selection moves from the source row to the copy; were both left selected, the commands
    // that need a single row would be disabled.
    QVERIFY(f.lvItems->topLevelItem(3)->isSelected());
    QVERIFY(!f.lvItems->topLevelItem(0)->isSelected());
    // 600 plus the 100 of the duplicated first item.
    QCOMPARE(f.lblDescTotalFactura->text(), QStringLiteral("700.00"));
    QVERIFY(!f.Saved());
    f.SetSaved(true);
}

// The find continues from the row after the selection and wraps; no match says so.
void TestFAUCA::buscarItem() {
    TfrmFAUCA f(nullptr, modulos(*m_base), 2026, 4, 2, fauca());
    // With the last row selected, a match on row 0 can only come from the wrap.
    f.lvItems->topLevelItem(2)->setSelected(true);
    {
        auto vigia = buscaraCon(QStringLiteral("0901"));
        f.btnBuscarItemClick();
    }
    // Row 2 also begins with "0901" but is the selected one, so the search passes over it and ends
    // at row 0.
    QCOMPARE(f.lvItems->selectedItems(), (QList<QTreeWidgetItem*>{f.lvItems->topLevelItem(0)}));
    {
        auto vigia = buscaraCon(QStringLiteral("0902.10"));
        f.btnBuscarItemClick();
    }
    QCOMPARE(f.lvItems->selectedItems(), (QList<QTreeWidgetItem*>{f.lvItems->topLevelItem(1)}));
    {
        // Held only by the selected row: not found.
        QString preset;
        // The dialog opens with the text of the previous search, so accepting it as it stands
        // repeats the search for "0902.10".
        auto vigia = alAbrirse<TfrmEzInputStr>([&preset](TfrmEzInputStr* d) {
            preset = d->edStr->text();
            d->accept();
        });
        f.btnBuscarItemClick();
        QCOMPARE(preset, QStringLiteral("0902.10"));
    }
    // One box for the three searches: the two that succeeded showed nothing.
    QCOMPARE(cajasDe(*m_cajas),
             QStringList{QStringLiteral("ERROR|No se encontró ningún ítem con esa posición arancelaria.")});
    QCOMPARE(f.lvItems->selectedItems(), (QList<QTreeWidgetItem*>{f.lvItems->topLevelItem(1)}));
}

// A new item from the item editor (an export of regime "1100") is appended, selected and counted.
void TestFAUCA::agregarItem() {
    TfrmFAUCA f(nullptr, modulos(*m_base), 2026, 4, 2, fauca());
    // The first row is selected so that the test can tell appending at the end from inserting next
    // to the selection.
    f.lvItems->topLevelItem(0)->setSelected(true);
    QString regimen, tipoImpExp;
    int tipo = 0;
    // The values are copied out here because they can be read only while the item editor is open;
    // the call below returns after it has closed.
    auto vigia = alAbrirse<TfrmItemDec>([&](TfrmItemDec* d) {
        regimen = d->Regimen();
        tipoImpExp = d->TipoImpExp();
        tipo = d->Tipo();
        d->edPosArancel->setText(QStringLiteral("0904.11.00.00"));
        d->edValorFOB->setText(QStringLiteral("40"));
        d->btnAceptarClick();
    });
    f.btnAgregarClick();
    QCOMPARE(regimen, QStringLiteral("1100"));
    QCOMPARE(tipoImpExp, QStringLiteral("E"));
    QCOMPARE(tipo, 1);
    QCOMPARE(f.CantidadItems(), 4);
    QCOMPARE(f.ItemDeFila(3)->posArancelaria, QStringLiteral("0904.11.00.00"));
    QCOMPARE(f.ItemDeFila(3)->nroItem, 4);
    QCOMPARE(f.lvItems->selectedItems(), (QList<QTreeWidgetItem*>{f.lvItems->topLevelItem(3)}));
    // 600 plus the FOB value of 40 typed in the item editor.
    QCOMPARE(f.lblDescTotalFactura->text(), QStringLiteral("640.00"));
    QCOMPARE(f.PagerFAUCA->tabText(1), QStringLiteral("Ítems(4)"));
    QVERIFY(!f.Saved());

    // Closed without OK: nothing changes.
    f.SetSaved(true);
    // The saved mark was set again just above, so that a cancelled dialog can be shown to leave it
    // alone.
    auto cancela = alAbrirse<TfrmItemDec>([](TfrmItemDec* d) { d->reject(); });
    f.btnAgregarClick();
    QCOMPARE(f.CantidadItems(), 4);
    QVERIFY(f.Saved());
}

// Opening an item and closing it unchanged leaves the row and the saved state; a consulted
// FAUCA opens its items read-only.
void TestFAUCA::editarSinCambios() {
    for (int modo : {2, 3}) {
        TfrmFAUCA f(nullptr, modulos(*m_base), 2026, 4, modo, fauca());
        int tipo = 0;
        QString posicion;
        auto vigia = alAbrirse<TfrmItemDec>([&](TfrmItemDec* d) {
            tipo = d->Tipo();
            posicion = d->edPosArancel->text();
            // Closes with OK rather than cancel: accepting without a change must not mark the
            // FAUCA as modified either.
            d->btnAceptarClick();
        });
        f.lvItemsDblClick(f.lvItems->topLevelItem(1));
        // The item editor opens in the same mode as the FAUCA: 2 to modify, 3 to consult.
        QCOMPARE(tipo, modo == 3 ? 3 : 2);
        QCOMPARE(posicion, QStringLiteral("0902.10.00.00"));
        QCOMPARE(columnaItems(f, 3).at(1), QStringLiteral("215.00"));
        QVERIFY(f.Saved());
    }
}

// An edited item keeps its number, its row's total shows exactly two decimals, the totals follow,
// and the expanded quick view shows the edited item with the item editor's rows.
void TestFAUCA::editarConCambio() {
    TDatDec d = fauca();
    // Brings the second total to 200 + 10 + 5 + 0.125 = 215.125, which a row not yet edited shows
    // with all three decimals.
    d.Items[1].importeOGastos = monto(0.125);
    TfrmFAUCA f(nullptr, modulos(*m_base), 2026, 4, 2, d);
    QCOMPARE(columnaItems(f, 3).at(1), QStringLiteral("215.125"));
    f.lvItems->topLevelItem(1)->setSelected(true);
    // Expanded before the edit, so the list compared below has to be the one refreshed after it.
    f.SetVistaRapidaExpandida(true);
    auto vigia = alAbrirse<TfrmItemDec>([](TfrmItemDec* e) {
        e->edValorFOB->setText(QStringLiteral("250"));
        e->btnAceptarClick();
    });
    f.lvItemsDblClick(f.lvItems->topLevelItem(1));
    QCOMPARE(f.ItemDeFila(1)->importeFOB, monto(250));
    QCOMPARE(f.ItemDeFila(1)->nroItem, 2);
    // 250 + 15 + 0.125 = 265.125, now shown with two decimals and the half rounded up.
    QCOMPARE(columnaItems(f, 3).at(1), QStringLiteral("265.13"));
    QCOMPARE(f.lblDescTotalFactura->text(), QStringLiteral("650.00"));
    QVERIFY(!f.Saved());
    qbx::vistarapida::TListaCampos esperada;
    // A copy, so that loading the expected rows cannot touch the item held by the editor.
    TItemDec editado = *f.ItemDeFila(1);
    const qbx::vistarapida::TEntornoCampos entorno{globalesDePrueba(), *m_refs, nullptr, m_base->dat.get()};
    // After an edit the rows are those of CargaCamposItemDec, whereas a plain selection loads
    // CargaCamposItemDecFAUCA, as vistaRapida checks. The two expectations are not
    // interchangeable.
    qbx::vistarapida::CargaCamposItemDec(esperada, editado, entorno);
    QCOMPARE(camposVista(f.VistaRapida()), camposVista(esperada));
    f.SetVistaRapidaExpandida(false);
    f.SetSaved(true);
}

// The quick view shows the FAUCA rows of the selected item when expanded, and nothing for two
// selected rows.
void TestFAUCA::vistaRapida() {
    TfrmFAUCA f(nullptr, modulos(*m_base), 2026, 4, 2, fauca());
    f.lvItems->topLevelItem(1)->setSelected(true);
    // While collapsed the quick view stays empty even though a row is selected; the rows are
    // loaded on expanding.
    QCOMPARE(f.VistaRapida().Cantidad(), 0);
    f.SetVistaRapidaExpandida(true);
    QVERIFY(!f.lvVistaRapida->isHidden());
    qbx::vistarapida::TListaCampos esperada;
    TItemDec segundo = *f.ItemDeFila(1);
    const qbx::vistarapida::TEntornoCampos entorno{globalesDePrueba(), *m_refs, nullptr, m_base->dat.get()};
    qbx::vistarapida::CargaCamposItemDecFAUCA(esperada, segundo, entorno);
    // Guards the comparison that follows, which would also succeed with two empty lists.
    QVERIFY(esperada.Cantidad() > 0);
    QCOMPARE(camposVista(f.VistaRapida()), camposVista(esperada));
    // This adds to the selection, so rows 1 and 2 are now both selected. The quick view empties,
    // and deleting and duplicating are disabled because they work on a single row.
    f.lvItems->topLevelItem(2)->setSelected(true);
    QCOMPARE(f.VistaRapida().Cantidad(), 0);
    QVERIFY(!f.btnEliminar->isEnabled());
    QVERIFY(!f.btnDupItem->isEnabled());
    f.SetVistaRapidaExpandida(false);
}

// ---- saving and closing ----

// A new FAUCA is inserted once, with its history row and its list row; the next save rewrites
// it and adds no history row.
void TestFAUCA::guardarNuevoYReescribir() {
    // A database of its own, because the test counts the rows of DATDEC and DATDECH.
    PluvexDecFixture b;
    ConListas l;
    TfrmFAUCA f(nullptr, modulos(b));
    f.edNroSerie->setText(QStringLiteral("S-1"));
    f.edNombreConsignatario->setText(QStringLiteral("PRIMERO"));
    f.btnSalvarClick();
    QVERIFY(f.Saved());
    QVERIFY(f.Guardada());
    QVERIFY(f.AnioId() > 0);
    QVERIFY(f.btnImprimir->isEnabled());
    QVERIFY(f.btnHistorico->isEnabled());
    QCOMPARE(int(l.listas.filas.size()), 1);
    // The editor keeps the row that the list created for it, which is how the next save can find
    // the row to refresh.
    QCOMPARE(f.ItemDec(), l.listas.filas.front().get());
    QCOMPARE(b.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC")), QStringLiteral("1"));
    QCOMPARE(b.consulta(QStringLiteral("SELECT ACCION FROM DATDECH")), QStringLiteral("NUEVO FAUCA"));
    QCOMPARE(b.consulta(QStringLiteral("SELECT DESCRICPION FROM DATDECH")),
             QStringLiteral("Se agrego el FAUCA con éxito."));

    // Makes the editor's row the selected one in the list, the situation in which a rewrite is
    // expected to refresh the buttons and the view. The calls noted during the insertion are
    // cleared, so that first() below belongs to the rewrite.
    l.listas.seleccionada = f.ItemDec();
    l.listas.llamadas.clear();
    f.edNombreConsignatario->setText(QStringLiteral("SEGUNDO"));
    QVERIFY(!f.Saved());
    f.btnSalvarClick();
    QVERIFY(f.Saved());
    QCOMPARE(b.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC")), QStringLiteral("1"));
    QCOMPARE(b.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH")), QStringLiteral("1"));
    const auto leida = b.dec->LeeDeclaracion(f.AnioId(), f.NroId(), true, kCero, false);
    QCOMPARE(leida->Caratula->nomDestProv, QStringLiteral("SEGUNDO"));
    // The regime was never entered in this test: the editor supplies "1100" by itself.
    QCOMPARE(leida->Caratula->regimen, QStringLiteral("1100"));
    QCOMPARE(l.listas.llamadas.first(), QStringLiteral("botones %1").arg(f.NroId()));
    QVERIFY(l.listas.llamadas.contains(QStringLiteral("vista")));
    QVERIFY(m_cajas->shown().isEmpty());
}

// A store that fails keeps the editor unsaved, touches no list and still asks on closing.
void TestFAUCA::guardadoFallido_data() {
    QTest::addColumn<bool>("nuevo");
    QTest::newRow("inserción") << true;
    QTest::newRow("reescritura") << false;
}

void TestFAUCA::guardadoFallido() {
    QFETCH(bool, nuevo);
    PluvexDecFixture b;
    ConListas l;
    // The case that rewrites needs an existing record, so it is stored before the trigger is
    // created. The new one starts from the key 0/0.
    const auto [anio, nro] = nuevo ? std::pair<int, int>{0, 0} : guardada(b);
    fallaDatDec(b, nuevo ? QStringLiteral("INSERT") : QStringLiteral("UPDATE"));
    TfrmFAUCA f(nullptr, modulos(b), anio, nro, nuevo ? 1 : 2, nuevo ? std::nullopt : std::optional(fauca()));
    // Gives the editor a change to save and to ask about on closing.
    f.edNombreConsignatario->setText(QStringLiteral("CAMBIADO"));
    f.show();
    f.btnSalvarClick();
    QVERIFY(!f.Saved());
    QVERIFY(!f.Guardada());
    QVERIFY(f.btnSalvar->isEnabled());
    // The lists must not hear of a record that was never written, neither as a new row nor as a
    // refresh.
    QVERIFY(l.listas.llamadas.isEmpty());
    QVERIFY(!m_cajas->shown().isEmpty());
    QCOMPARE(m_cajas->shown().last().titulo, QStringLiteral("ERROR"));

    // Closing asks; Yes saves again, fails again and keeps the editor open.
    m_cajas->clear();
    m_cajas->answer(QMessageBox::Yes);
    f.btnAceptarClick();
    QCOMPARE(m_cajas->shown().first().texto, QStringLiteral("¿Desea guardar los cambios realizados al FAUCA?"));
    QVERIFY(f.isVisible());
    // No gives up the change, which is the one way out while the database keeps refusing.
    m_cajas->answer(QMessageBox::No);
    f.btnAceptarClick();
    QVERIFY(!f.isVisible());
}

void TestFAUCA::cerrar_data() {
    // The last column is the consignee's name expected in the database afterwards: only Yes stores
    // the change. Cancel also keeps the window open.
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("cierra");
    QTest::addColumn<QString>("guardado");
    QTest::newRow("sí") << int(QMessageBox::Yes) << true << "CAMBIADO";
    QTest::newRow("no") << int(QMessageBox::No) << true << "IMPORTADORA DEL SUR";
    QTest::newRow("cancelar") << int(QMessageBox::Cancel) << false << "IMPORTADORA DEL SUR";
}

void TestFAUCA::cerrar() {
    QFETCH(int, respuesta);
    QFETCH(bool, cierra);
    QFETCH(QString, guardado);
    PluvexDecFixture b;
    const auto [anio, nro] = guardada(b);
    // The editor starts from what the database holds, so the first closing finds nothing to ask
    // about.
    TfrmFAUCA f(nullptr, modulos(b), anio, nro, 2, *b.dec->LeeDeclaracion(anio, nro, true, kCero, false));
    f.show();
    // Unchanged: closes without a question.
    f.btnAceptarClick();
    QVERIFY(!f.isVisible());
    QVERIFY2(m_cajas->shown().isEmpty(), qPrintable(cajasDe(*m_cajas).join(u'\n')));

    f.show();
    f.edNombreConsignatario->setText(QStringLiteral("CAMBIADO"));
    m_cajas->answer(QMessageBox::StandardButton(respuesta));
    f.btnAceptarClick();
    // Exactly one box: neither saving nor discarding shows a further message.
    QCOMPARE(m_cajas->shown().size(), 1);
    QCOMPARE(m_cajas->shown().first().titulo, f.windowTitle());
    QCOMPARE(f.isVisible(), !cierra);
    QCOMPARE(f.Guardada(), respuesta == QMessageBox::Yes);
    // Read again from the database, because the editor's own box shows the typed text whatever the
    // answer was.
    QCOMPARE(b.dec->LeeDeclaracion(anio, nro, false, kCero, false)->Caratula->nomDestProv, guardado);
    f.SetSaved(true);
    f.hide();
}

// Escape closes the window, also over a dropped-down "País Origen"; over "País Destino" it only
// closes the list.
void TestFAUCA::escape_data() {
    QTest::addColumn<QString>("lista");
    QTest::addColumn<bool>("cierra");
    QTest::newRow("ninguna") << "" << true;
    QTest::newRow("País Origen") << "cbPaisOrigen" << true;
    QTest::newRow("Puerto de Embarque") << "cbPuertoEmbarque" << true;
    QTest::newRow("País Destino") << "cbPaisDestino" << false;
    QTest::newRow("País Procedencia") << "cbPaisProcedencia" << false;
    QTest::newRow("Aduana de Salida") << "cbAduanaPartida" << false;
    QTest::newRow("Aduana Destino") << "cbAduanaDestino" << false;
}

void TestFAUCA::escape() {
    QFETCH(QString, lista);
    QFETCH(bool, cierra);
    TfrmFAUCA f(nullptr, modulos(*m_base), 2026, 4, 2, fauca());
    f.show();
    // A list can drop down reliably only over a window that is already on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The unsaved change turns an attempt to close into a visible question, so the number of boxes
    // tells whether Escape reached the window or stopped at the list.
    f.edNombreConsignatario->setText(QStringLiteral("CAMBIADO"));
    m_cajas->answer(QMessageBox::Cancel);
    if (lista.isEmpty()) {
        QTest::keyClick(f.edNombreConsignatario, Qt::Key_Escape);
    } else {
        auto* combo = f.findChild<TComboCodigos*>(lista);
        combo->showPopup();
        // The list may appear and disappear with a delay, so its visibility is polled instead of
        // being checked once.
        QTRY_VERIFY(combo->view()->isVisible());
        // The key goes to the list, which is what receives the keyboard while it is dropped down.
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->view()->isVisible());
    }
    // Unsaved: closing asks; Cancel keeps the window.
    QCOMPARE(m_cajas->shown().size(), cierra ? 1 : 0);
    QVERIFY(f.isVisible());
    f.SetSaved(true);
    f.hide();
}

void TestFAUCA::consulta() {
    TfrmFAUCA f(nullptr, modulos(*m_base), 2026, 4, 3, fauca());
    QCOMPARE(f.windowTitle(), QStringLiteral("Consulta FAUCA - SERIE-77"));
    // The window is never shown here, so isVisible() would be false for every widget; isVisibleTo
    // tells what would be seen if it were shown.
    QVERIFY(!f.cbPaisOrigen->isVisibleTo(&f));
    QVERIFY(f.edPaisOrigen->isVisibleTo(&f));
    QCOMPARE(f.edPaisOrigen->text(), QStringLiteral("HN"));
    QCOMPARE(f.lblDescPaisOrigen->text(), QStringLiteral("HONDURAS"));
    QCOMPARE(f.edAduanaPartida->text(), QStringLiteral("0101"));
    QVERIFY(!f.lblDescAduanaPartida->text().isEmpty());
    QCOMPARE(f.edFechaEmbarque->text(), QStringLiteral("20/05/2026"));
    QVERIFY(!f.eddFechaEmbarque->isVisibleTo(&f));
    for (QToolButton* b : {f.btnAgregar, f.btnDupItem, f.btnEliminar, f.btnBuscaExportador, f.btnBuscaAgencia})
        QVERIFY(b->isHidden());
    QVERIFY(!f.btnBuscarItem->isHidden());
    QVERIFY(!f.btnValidar->isEnabled());
    QVERIFY(!f.btnSalvar->isEnabled());
    QVERIFY(f.btnImprimir->isEnabled());
    QVERIFY(f.edNroSerie->isReadOnly());
    QCOMPARE(f.lblNombreAgencia->text(), QStringLiteral("AGENCIA MAYA"));
    QVERIFY(f.Saved());
    // The record read back keeps the codes the twins show.
    const TDatDec d = f.ObtieneDatDec();
    QCOMPARE(d.Caratula->paisOrigen, QStringLiteral("HN"));
    QCOMPARE(d.Caratula->FechaEmbarque, fauca().Caratula->FechaEmbarque);
}

// The print previews the FAUCA form filled from the stored FAUCA.
void TestFAUCA::imprimir() {
    PluvexDecFixture b;
    const auto [anio, nro] = guardada(b);
    TfrmFAUCA f(nullptr, modulos(b), anio, nro, 2, *b.dec->LeeDeclaracion(anio, nro, true, kCero, false));
    // Has to exist before the print is requested, since it captures the preview and its PDF
    // instead of leaving a window open.
    qbx::informes::GuionImpresion guion;
    f.btnImprimirClick();
    QVERIFY2(m_cajas->shown().isEmpty(), qPrintable(cajasDe(*m_cajas).join(u'\n')));
    QCOMPARE(guion.vistasMostradas(), 1);
    const QString texto = textoPdf(guion.ultimoPdfMostrado());
    QVERIFY2(texto.contains(QStringLiteral("FORMULARIO ADUANERO")), qPrintable(texto));
    // The consignee and the second item's position come from the stored record, so finding them
    // shows that the form was filled and not just opened.
    QVERIFY2(texto.contains(QStringLiteral("IMPORTADORA DEL SUR")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("0902.10.00.00")), qPrintable(texto));
}

// The factory opens the editor: new (stored on closing), to modify, and a history snapshot without
// history or print.
void TestFAUCA::fabrica() {
    PluvexDecFixture b;
    const auto [anio, nro] = guardada(b);
    // A plain pointer for the two callbacks below; m_refs keeps the ownership and outlives the
    // factory.
    TdmReferencias* refs = m_refs.get();
    qbx::declaraciones::TEditoresDeclaracion editores(
        [refs] { return refs; },
        [&b, refs]() -> std::optional<qbx::declaraciones::TModulosDeclaracion> {
            return qbx::declaraciones::TModulosDeclaracion{globalesDePrueba(), *refs, *b.dat, *b.dec};
        });
    int modo = 0;
    // Both start as true, so the final checks for false can pass only if the callback ran and read
    // the buttons.
    bool historico = true, imprimir = true;
    {
        auto vigia = alAbrirse<TfrmFAUCA>([&](TfrmFAUCA* d) {
            modo = d->Tipo();
            d->edNroSerie->setText(QStringLiteral("NUEVA"));
            // Closing an edited new FAUCA asks whether to save; the queued Yes stores it, and the
            // result then carries the record.
            m_cajas->answer(QMessageBox::Yes);
            d->btnAceptarClick();
        });
        const auto r = editores.NuevaFAUCA(nullptr);
        QCOMPARE(modo, 1);
        QVERIFY(r.Guardada);
        QVERIFY(r.DatDec);
        QCOMPARE(r.DatDec->Caratula->nroPreimpreso, QStringLiteral("NUEVA"));
    }
    {
        auto vigia = alAbrirse<TfrmFAUCA>([&](TfrmFAUCA* d) {
            modo = d->Tipo();
            d->btnAceptarClick();
        });
        const auto r = editores.ModificaFAUCA(nullptr, fauca(), anio, nro);
        QCOMPARE(modo, 2);
        // Closed without a change, so nothing was stored and no record is returned for the caller
        // to refresh from.
        QVERIFY(!r.Guardada);
        QVERIFY(!r.DatDec);
    }
    {
        auto vigia = alAbrirse<TfrmFAUCA>([&](TfrmFAUCA* d) {
            modo = d->Tipo();
            historico = d->btnHistorico->isEnabled();
            imprimir = d->btnImprimir->isEnabled();
            d->btnAceptarClick();
        });
        // The mode is 3, as in consulta(), where printing is enabled. Here it must be disabled, so
        // that comes from this way of opening and not from the mode itself.
        editores.MuestraFAUCA(nullptr, fauca(), 3, anio, nro);
        QCOMPARE(modo, 3);
        QVERIFY(!historico);
        QVERIFY(!imprimir);
    }
}

// Supplies main() with the application object that widgets need. The generated file is included
// below because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestFAUCA)
#include "test_fauca.moc"
