// The value-declaration editor: its supplier rules without widgets (renumbering, the copy, the
// edited supplier, the row texts and commands, the rate update, the name search), and the editor
// headless on a real catalog and document database: the modes, the tax id completion, the supplier
// commands, a declaration saved, modified and read back, the close protocol, and the factory.

#include "dialogos_prueba.h"

#include "actualizador_vacio.h"
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "frm_DecValor.h"
#include "frm_Declaracion.h"
#include "frm_EzInput.h"
#include "frm_Proveedor.h"
#include "pluvexdec_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_datetime.h"
#include "qbx_editoresdecvalor.h"
#include "qbx_listacampos.h"
#include "qbx_mensajes.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace {

// Tax id of the client that initTestCase stores. completaRTN types its first six digits, "050199",
// and expects the other eight, "99000077", to be filled in.
const QString kRtnCliente = QStringLiteral("05019999000077");
// Registration number of the customs declaration stored by initTestCase. A supplier carrying it in
// IdDecAsoc counts as associated, and its declaration can be opened.
const QString kRegistrada = QStringLiteral("26HN0101I000555");

// Midnight of the given day. The time is the fractional part of the value, so adding 0.5 gives
// noon of the same day.
TDateTime dia(int anio, int mes, int d) {
    return qbx::fromQDateTime(QDateTime(QDate(anio, mes, d), QTime(0, 0)));
}

// Builds an invoice with a rate of 1, so that a rate update is easy to see. With conDetalle false
// the value detail is never set, which lets textosDeFila check that a missing detail adds nothing
// to the totals.
TFactura factura(const QString& divisa, int items, double importe = 0, bool conDetalle = true) {
    TFactura f;
    f.Divisa = divisa;
    f.IncoTerms = QStringLiteral("FOB");
    f.CotDivisa = 1;
    TInfoFact info;
    info.SetnroFactura(QStringLiteral("F-") + divisa);
    f.SetInfoFact(info);
    if (conDetalle) {
        TDetValorAdu det;
        det.SetimporteFactura(TDouble{importe});
        f.SetDetValorAdu(det);
    }
    QList<TItemDecValor> lista;
    for (int i = 0; i < items; ++i) {
        TItemDecValor it;
        it.SetdesignacionComercial(QStringLiteral("ARTICULO %1").arg(i + 1));
        // Numbers start at 40 so that renumbering is visible: three items enter as 40, 41 and 42
        // and must come out as 1, 2 and 3.
        it.NroItem = 40 + i;
        lista << it;
    }
    f.SetItems(lista);
    return f;
}

// A supplier complete enough to be shown and saved. Its acceptance day is 2 March, one day after
// the header's in decVal, so a test can tell which of the two a value came from.
TProveedor proveedor(const QString& nombre, QList<TFactura> facturas = {}) {
    TProveedor p;
    p.Setnombre(nombre);
    p.Setdomicilio(QStringLiteral("CALLE 5"));
    p.Pais = QStringLiteral("US");
    p.idAduanaIngreso = QStringLiteral("0101");
    p.idAduanaDespacho = QStringLiteral("0202");
    p.FechaAceptacion = dia(2026, 3, 2);
    p.SetFacturas(std::move(facturas));
    return p;
}

TDecVal decVal(QList<TProveedor> provedores = {}) {
    TDecVal d;
    // This reference reappears in the window titles that modos expects for modes 2 and 3.
    d.PreImpreso = QStringLiteral("REF-7");
    d.SetrtnImportador(QStringLiteral("08011999000002"));
    d.SetnumRegImportador(QStringLiteral("REG-2"));
    d.SetnomImportador(QStringLiteral("CAFE DEL VALLE"));
    d.SetdirImportador(QStringLiteral("COLONIA PALMIRA"));
    d.SetciuImportador(QStringLiteral("TEGUCIGALPA"));
    d.SetpaisImportador(QStringLiteral("HN"));
    d.SettelImportador(QStringLiteral("2222-0000"));
    d.SetfaxImportador(QStringLiteral("2222-0001"));
    d.SetemailImportador(QStringLiteral("valle@example.com"));
    d.SetnivComImportador(QStringLiteral("MA"));
    d.SetotrNivComImportador(QString());
    d.SetidAduanaIngreso(QStringLiteral("0101"));
    d.SetidAduanaDespacho(QStringLiteral("0202"));
    // Noon rather than midnight: cargaYDevuelve checks that only the day, 1 March at 0:00, reaches
    // the supplier that has no date.
    d.fechaAceptDecla = dia(2026, 3, 1) + 0.5;
    // Two lines parted by CR LF, which must come back from the editor's text box with the same
    // line ends.
    d.DatosAdicionales = QStringLiteral("CLAVE=UNO\r\nOTRA=DOS");
    d.SetProvedores(std::move(provedores));
    return d;
}

// The suppliers without the stored keys of their rows.
QList<TProveedor> sinClaves(QList<TProveedor> lista) {
    // The list arrives by value, so the zeros go into a copy and the caller's suppliers keep their
    // keys. The loops need references at each level, or they would clear temporaries.
    for (TProveedor& p : lista) {
        p.AnioId = p.NroId = p.ProvId = 0;
        for (TFactura& f : p.Facturas) {
            f.AnioId = f.NroId = f.ProvId = f.FactId = 0;
            for (TItemDecValor& it : f.Items)
                it.AnioId = it.NroId = it.ProvId = it.FactId = it.NroItem = 0;
        }
    }
    return lista;
}

// The main window's value-declaration list as the editor updates it.
class ListasGrabadas : public qbxtest::ActualizadorVacio {
public:
    // Takes ownership of the row and returns a plain pointer to it. The pointer stays good when
    // the vector grows, because only the unique_ptr objects move, not the rows they own.
    TItemListaDecVal* AgregaItemDeclaracionValor(std::unique_ptr<TItemListaDecVal> ItemDec, const TDecVal&,
                                                 bool Insertar) override {
        // The note is made before the row is moved away. Insertar prints as 1 or 0, so a new
        // declaration 5 of 2026 reads "2026/5 1".
        agregadas << QStringLiteral("%1/%2 %3").arg(ItemDec->AnioId).arg(ItemDec->NroId).arg(Insertar);
        filas.push_back(std::move(ItemDec));
        return filas.back().get();
    }
    // Notes the row whose buttons are to be refreshed; after a second save the editor must come
    // here instead of adding another row.
    void HabilitaBotonesDeclaracionesVal(TItemListaDecVal* ItemDecVal) override { habilitadas << ItemDecVal; }
    QStringList agregadas;
    QList<TItemListaDecVal*> habilitadas;
    // Not emptied by init, unlike the two lists above, so row pointers handed to an editor stay
    // valid for the whole run.
    std::vector<std::unique_ptr<TItemListaDecVal>> filas;
};

} // namespace

// The first group of tests calls the functions of qbx::decvalor on plain values; the second drives
// a real TfrmDecValor. The document database and the catalog are made once and shared, so
// declarations saved by one test remain for the next ones. The message script and the recorded
// lists start fresh for each test, so a test that checks the boxes shown sees only its own.
class TestDecValor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // ---- rules without widgets ----
    void renumeraPorPosicion();
    void duplicado_data();
    void duplicado();
    void proveedorEditado();
    void textosDeFila();
    void botones_data();
    void botones();
    void cotizacionSoloPrimeraFacturaUSD();
    void buscaNombre_data();
    void buscaNombre();

    // ---- the editor ----
    void modos_data();
    void modos();
    void cargaYDevuelve();
    void completaRTN();
    void comandosDeFila();
    void eliminaYDuplica();
    void vistaRapida();
    void buscaEnLaLista();
    void dobleClicAbreProveedor_data();
    void dobleClicAbreProveedor();
    void declaracionAsociada();
    void guardaModificaYRelee();
    void cierre_data();
    void cierre();
    void fabrica();

private:
    TfrmDecValor::TModulos modulos() const;

    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    // Declared after m_catalogo so that it is destroyed before the fixture that opened it.
    std::unique_ptr<TdmReferencias> m_refs;
    // Gives the queued answers to message boxes and records the ones shown, so that no test waits
    // for a user. An answer must be queued before the call that opens its box.
    std::unique_ptr<qbx::MessageScript> m_cajas;
    ListasGrabadas m_listas;
};

// Usable only after initTestCase has succeeded, since it dereferences the fixtures and the catalog
// without checking them.
TfrmDecValor::TModulos TestDecValor::modulos() const {
    return {qbxtest::globalesDePrueba(), *m_refs, *m_base->dat, *m_base->dec};
}

void TestDecValor::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    // A failed fixture stops here with its own error text, before anything dereferences its
    // modules.
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    TDatDec registrada = qbxtest::datDecCompleta(1, 0, 0, 0);
    // Replaces the number of the sample declaration so that the suppliers' IdDecAsoc can find it
    // in declaracionAsociada.
    registrada.IdRegistro = kRegistrada;
    QVERIFY(m_base->dec->GuardaDeclaracion(registrada, QStringLiteral("0"), 0, 0));
    TDatosCliente cliente;
    cliente.RTN = kRtnCliente;
    cliente.Nombre = QStringLiteral("IMPORTADORA COMPLETA");
    cliente.Direccion = QStringLiteral("BARRIO LA GUADALUPE");
    cliente.Ciudad = QStringLiteral("SAN PEDRO SULA");
    // A country other than the HN used in decVal, so completaRTN can tell that the value came from
    // this client.
    cliente.Pais = QStringLiteral("GT");
    cliente.Telefono = QStringLiteral("2550-0000");
    cliente.Fax = QStringLiteral("2550-0001");
    cliente.Email = QStringLiteral("completa@example.com");
    // With level OT the text in ONivel is the one shown beside the combo box; for a listed level
    // such as MA the editor shows the level's own name.
    cliente.NivelCom = QStringLiteral("OT");
    cliente.ONivel = QStringLiteral("CONSIGNATARIO");
    m_base->dat->AgregaDatosCliente(cliente);

    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    m_refs = m_catalogo->open(m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")}));
    QVERIFY(m_refs);
}

// Puts shared state back before each test, and before each data row. comandosDeFila turns
// BotonesEnLista off, and without this reset the tests after it would run with the button panel
// hidden.
void TestDecValor::init() {
    m_cajas = std::make_unique<qbx::MessageScript>();
    m_listas.agregadas.clear();
    m_listas.habilitadas.clear();
    qbxtest::globalesDePrueba().setActualizadorListas(&m_listas);
    qbxtest::globalesDePrueba().BotonesEnLista = true;
}

// The globals outlast each test, so the pointer to this object's list recorder is taken out of
// them again.
void TestDecValor::cleanup() {
    qbxtest::globalesDePrueba().setActualizadorListas(nullptr);
    m_cajas.reset();
}

// ---- rules without widgets ----

void TestDecValor::renumeraPorPosicion() {
    QList<TProveedor> lista{
        proveedor(QStringLiteral("UNO"), {factura(QStringLiteral("USD"), 3), factura(QStringLiteral("EUR"), 3)}),
        proveedor(QStringLiteral("DOS"), {factura(QStringLiteral("USD"), 1)})};
    // Wrong numbers on purpose: the 9 must become 1 and the 7 must become 2, which shows that
    // position decides and old keys are not kept.
    lista[0].ProvId = 9;
    lista[0].Facturas[1].FactId = 7;
    const TDateTime ahora = dia(2026, 5, 5);
    qbx::decvalor::RenumeraProveedores(lista, ahora);
    QCOMPARE(lista[0].ProvId, 1);
    QCOMPARE(lista[1].ProvId, 2);
    QCOMPARE(lista[0].FechaAlta, ahora);
    const TFactura& segunda = lista[0].Facturas[1];
    QCOMPARE(segunda.ProvId, 1);
    QCOMPARE(segunda.FactId, 2);
    QList<int> items;
    // The supplier and invoice numbers must go all the way down to the items, whose own numbers
    // start again at 1 in each invoice.
    for (const TItemDecValor& it : segunda.Items) {
        QCOMPARE(it.ProvId, 1);
        QCOMPARE(it.FactId, 2);
        items << it.NroItem;
    }
    QCOMPARE(items, (QList<int>{1, 2, 3}));
    QCOMPARE(lista[1].Facturas[0].Items[0].ProvId, 2);
    QCOMPARE(lista[1].Facturas[0].FactId, 1);
}

void TestDecValor::duplicado_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("copia");
    QTest::newRow("corto") << "ACME"
                           << "ACME_CP";
    // 99 letters plus "_CP" would be 102 characters; cutting at 100 leaves room for the underscore
    // only.
    QTest::newRow("cortado a 100") << QString(99, u'N') << QString(99, u'N') + u'_';
}

// A copy is a supplier not yet registered: it loses the DEVA number, the associated declaration,
// the stored number and both dates, and gets a new entry date. The fields are filled first, so
// that each empty one in the result was really cleared.
void TestDecValor::duplicado() {
    QFETCH(QString, nombre);
    QFETCH(QString, copia);
    TProveedor p = proveedor(nombre, {factura(QStringLiteral("USD"), 2), factura(QStringLiteral("EUR"), 1)});
    p.idDva = QStringLiteral("DVA-1");
    p.IdDecAsoc = kRegistrada;
    p.NumId = 31;
    p.Estatus = 2;
    p.FechaRegistro = dia(2026, 1, 2);
    p.FechaDecAsoc = dia(2026, 1, 3);
    p.Facturas[0].AnioIdDec = 2026;
    p.Facturas[0].NroIdDec = 14;
    const TDateTime ahora = dia(2026, 6, 1);
    const TProveedor d = qbx::decvalor::DuplicaProveedor(p, ahora);
    QCOMPARE(d.nombre, copia);
    QVERIFY(d.idDva.isEmpty() && d.IdDecAsoc.isEmpty());
    QCOMPARE(d.NumId, 0);
    QCOMPARE(d.FechaRegistro, 0.0);
    QCOMPARE(d.FechaDecAsoc, 0.0);
    QCOMPARE(d.FechaAlta, ahora);
    // The status is carried over as it is; only the registration data is dropped.
    QCOMPARE(d.Estatus, 2);
    QCOMPARE(d.Facturas.size(), 2);
    // The copy's invoices are linked to no customs declaration; the original keeps its link.
    for (const TFactura& f : d.Facturas)
        QVERIFY(f.AnioIdDec == 0 && f.NroIdDec == 0);
    QCOMPARE(p.Facturas[0].NroIdDec, 14);
    // The items are copied whole, with their old numbers 40 and 41, so numbering them is left to
    // RenumeraProveedores.
    QCOMPARE(d.Facturas[0].Items, p.Facturas[0].Items);
}

// The edited supplier comes without DEVA number or registration date, and both must be taken from
// the previous one. Both enter with status 1, yet the result has 0: any edit undoes an earlier
// validation.
void TestDecValor::proveedorEditado() {
    TProveedor anterior = proveedor(QStringLiteral("VIEJO"));
    anterior.idDva = QStringLiteral("DVA-9");
    anterior.FechaRegistro = dia(2026, 2, 2);
    anterior.Estatus = 1;
    TProveedor nuevo = proveedor(QStringLiteral("NUEVO"));
    nuevo.Estatus = 1;
    const TProveedor r = qbx::decvalor::ProveedorEditado(anterior, nuevo);
    QCOMPARE(r.nombre, QStringLiteral("NUEVO"));
    QCOMPARE(r.idDva, QStringLiteral("DVA-9"));
    QCOMPARE(r.FechaRegistro, dia(2026, 2, 2));
    QCOMPARE(r.Estatus, 0);
}

void TestDecValor::textosDeFila() {
    // The middle invoice has no value detail and adds nothing. The amounts are 1234567.125 + 0.1 =
    // 1234567.225, shown as 1,234,567.23; with 0.20 of transport and 0.70 of insurance the total
    // is 1234568.125, shown as 1,234,568.13. Both half cents go up.
    TProveedor p = proveedor(QStringLiteral("ACME"),
                             {factura(QStringLiteral("EUR"), 1, 1234567.125),
                              factura(QStringLiteral("USD"), 1, 0, false), factura(QStringLiteral("USD"), 1, 0.1)});
    p.Facturas[0].DetValorAdu->SetimporteTransporte(TDouble{0.2});
    // An absent insurance counts as 0, a given one adds up exactly.
    p.Facturas[2].DetValorAdu->SetimporteSeguro(TDouble{0.7});
    p.idDva = QStringLiteral("DVA-3");
    p.IdDecAsoc = kRegistrada;
    // The function passed in turns an office code into its name. The row drops the leading word,
    // so "ADUANA TONCONTIN" appears as "TONCONTIN".
    const QStringList t = qbx::decvalor::TextosFilaProveedor(p, [](const QString& c) {
        return c == QLatin1String("0101") ? QStringLiteral("ADUANA TONCONTIN") : QStringLiteral("ADUANA HENECAN");
    });
    QCOMPARE(t.size(), int(qbx::decvalor::kColumnasProveedor));
    // The currency is that of the first invoice, EUR, although the other two are in USD.
    QCOMPARE(t, (QStringList{"TONCONTIN", "HENECAN", "02/03/2026", "DVA-3", kRegistrada, "ACME", "3", "EUR", "FOB",
                             "1,234,567.23", "0.20", "0.70", "1,234,568.13"}));

    const QStringList vacia =
        qbx::decvalor::TextosFilaProveedor(proveedor(QStringLiteral("SIN")), [](const QString&) { return QString(); });
    // Without invoices the count is 0, currency and terms stay blank, and the amounts are still
    // written as 0.00 rather than left empty.
    QCOMPARE(vacia.mid(qbx::decvalor::colFacturas), (QStringList{"0", "", "", "0.00", "0.00", "0.00", "0.00"}));
}

// Each expected text has one place per command, a letter when it is enabled and a dash when not,
// then the caption of the sending button. "D-VRXI- Modificar" reads: no deleting, because there is
// a DEVA number; registering allowed, because the status is 1; and the caption says the sheet
// already exists.
void TestDecValor::botones_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("fila");
    QTest::addColumn<QString>("dva");
    QTest::addColumn<int>("estatus");
    QTest::addColumn<bool>("asociada");
    // Duplicar, Eliminar, Validar, Registrar, Exportar, Imprimir, Declaración, sending text
    QTest::addColumn<QString>("esperado");
    // With no row selected every command is off, but the caption still has its default text.
    QTest::newRow("ninguna") << 2 << false << "" << 0 << false << "------- Registrar";
    QTest::newRow("nueva") << 2 << true << "" << 0 << false << "DEV-XI- Registrar";
    QTest::newRow("validada") << 1 << true << "" << 1 << false << "DEVRXI- Registrar";
    QTest::newRow("con DEVA") << 2 << true << "DVA-1" << 0 << false << "D-V-XI- Modificar";
    QTest::newRow("registrada") << 2 << true << "DVA-1" << 2 << false << "D-V-XI- Modificar";
    QTest::newRow("validada con DEVA") << 2 << true << "DVA-1" << 1 << false << "D-VRXI- Modificar";
    // An associated supplier is closed to deleting, validating and registering, and it is the only
    // case here that offers to open the declaration.
    QTest::newRow("asociada") << 2 << true << "DVA-1" << 2 << true << "D---XIA Modificar";
    // Mode 3 takes away duplicating and deleting. Validating and registering come back only with
    // status 1, as the last row shows.
    QTest::newRow("consulta") << 3 << true << "" << 0 << false << "----XI- Registrar";
    QTest::newRow("consulta registrada") << 3 << true << "DVA-1" << 2 << false << "----XI- Modificar";
    QTest::newRow("consulta validada") << 3 << true << "" << 1 << false << "--VRXI- Registrar";
}

void TestDecValor::botones() {
    QFETCH(int, modo);
    QFETCH(bool, fila);
    QFETCH(QString, dva);
    QFETCH(int, estatus);
    QFETCH(bool, asociada);
    QFETCH(QString, esperado);
    TProveedor p = proveedor(QStringLiteral("P"));
    p.idDva = dva;
    p.Estatus = estatus;
    if (asociada)
        p.IdDecAsoc = kRegistrada;
    // A null pointer stands for no selection, so the function must accept it.
    const qbx::decvalor::TBotonesProveedor b = qbx::decvalor::BotonesProveedor(fila ? &p : nullptr, modo);
    QString s;
    s += b.Duplicar ? u'D' : u'-';
    s += b.Eliminar ? u'E' : u'-';
    s += b.Validar ? u'V' : u'-';
    s += b.Registrar ? u'R' : u'-';
    s += b.Exportar ? u'X' : u'-';
    s += b.Imprimir ? u'I' : u'-';
    s += b.Declaracion ? u'A' : u'-';
    QCOMPARE(s + u' ' + b.TextoEnvio, esperado);
}

// Only the first invoice of a supplier can take the new rate, and only when it is in USD. A USD
// invoice in second place keeps its 1, whether the first is EUR or USD, and a supplier without
// invoices must be passed over rather than read at index 0.
void TestDecValor::cotizacionSoloPrimeraFacturaUSD() {
    QList<TProveedor> lista{proveedor(QStringLiteral("EUR PRIMERO"),
                                      {factura(QStringLiteral("EUR"), 1), factura(QStringLiteral("USD"), 1)}),
                            proveedor(QStringLiteral("USD PRIMERO"),
                                      {factura(QStringLiteral("USD"), 1), factura(QStringLiteral("USD"), 1)}),
                            proveedor(QStringLiteral("SIN FACTURAS"))};
    qbx::decvalor::ActualizaCotizacionUSD(lista, 24.75);
    QCOMPARE(lista[0].Facturas[0].CotDivisa, 1.0);
    QCOMPARE(lista[0].Facturas[1].CotDivisa, 1.0);
    QCOMPARE(lista[1].Facturas[0].CotDivisa, 24.75);
    QCOMPARE(lista[1].Facturas[1].CotDivisa, 1.0);
}

// The search begins after the selected row, goes round the end, and looks at the selected row
// last. It ignores case and matches any part of a name: "ACME" finds "OTRA ACME".
void TestDecValor::buscaNombre_data() {
    QTest::addColumn<int>("seleccionado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("esperado");
    // With -1 the row after the selection is row 0, so the first name is not skipped.
    QTest::newRow("sin selección, desde la primera") << -1 << "acme" << 0;
    QTest::newRow("después de la seleccionada") << 0 << "ACME" << 2;
    QTest::newRow("da la vuelta") << 2 << "ACME" << 0;
    // From row 1 the order is 2, 0, 1, so the only match is the selected row itself.
    QTest::newRow("la seleccionada, la última") << 1 << "BETA" << 1;
    QTest::newRow("ninguna") << 0 << "ZETA" << -1;
}

void TestDecValor::buscaNombre() {
    QFETCH(int, seleccionado);
    QFETCH(QString, texto);
    QFETCH(int, esperado);
    const QStringList nombres{"ACME UNO", "BETA", "OTRA ACME"};
    QCOMPARE(qbx::decvalor::BuscaNombreProveedor(nombres, seleccionado, texto), esperado);
}

// ---- the editor ----

void TestDecValor::modos_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("salvar");
    QTest::addColumn<bool>("exportar");
    // A new declaration starts as unsaved, so saving is offered at once; it has no suppliers, so
    // there is nothing to export.
    QTest::newRow("1 nueva") << 1 << "Nueva Declaración de Valor"
                             << "Cerrar nueva declaración" << true << false;
    // A stored declaration opens as saved. Saving stays off until something changes, and the title
    // carries its reference.
    QTest::newRow("2 modifica") << 2 << "Modifica Declaración de Valor - REF-7"
                                << "Cerrar modificación de declaración" << false << true;
    QTest::newRow("3 consulta") << 3 << "Consulta Declaración de Valor - REF-7"
                                << "Cerrar consulta de declaración" << false << true;
}

void TestDecValor::modos() {
    QFETCH(int, modo);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(bool, salvar);
    QFETCH(bool, exportar);
    std::optional<TDecVal> d;
    // Mode 1 leaves the optional empty, which is how the editor is asked for a blank declaration.
    if (modo != 1)
        d = decVal({proveedor(QStringLiteral("ACME"), {factura(QStringLiteral("USD"), 1)})});
    TfrmDecValor f(nullptr, modulos(), d, modo);
    // isVisible is true only for widgets inside a window that is shown, so the checks below need
    // this call first.
    f.show();
    QCOMPARE(f.windowTitle(), caption);
    QCOMPARE(f.btnAceptar->toolTip(), hint);
    QCOMPARE(f.btnSalvar->isEnabled(), salvar);
    QCOMPARE(f.Saved(), modo != 1);
    QCOMPARE(f.btnExportar->isEnabled(), exportar);
    const bool consulta = modo == 3;
    QCOMPARE(f.edRTNAgencia->isReadOnly(), consulta);
    // In consultation the country combo box gives way to a read-only text; the two are never
    // visible together.
    QCOMPARE(f.cbPais->isVisible(), !consulta);
    QCOMPARE(f.edPais->isVisible(), consulta);
    QCOMPARE(f.cbNivelComercial->isVisible(), !consulta);
    QCOMPARE(f.btnBuscaRTN->isVisible(), !consulta);
    for (QToolButton* b : {f.btnAgregar, f.btnDupItem, f.btnEliminar, f.btnImportarDEVA, f.btnValidar2, f.btnRegDec2})
        QCOMPARE(b->isVisible(), !consulta);
    QVERIFY(f.btnImprimirDVA->isVisible());
    if (consulta) {
        QCOMPARE(f.edPais->text(), QStringLiteral("HN"));
        QCOMPARE(f.lblDescPais->text(), QStringLiteral("HONDURAS"));
        // The header stores the code MA, and the field shows the name it stands for in the catalog
        // list.
        QCOMPARE(f.edNivelComercial->text(), QStringLiteral("MAYORISTA"));
        // The pop-up's editing entries stay off too.
        f.ActualizaMenuProveedores();
        QVERIFY(!f.Agregar1->isEnabled() && !f.Duplicar1->isEnabled() && !f.Eliminar1->isEnabled());
        QVERIFY(f.Imprimir1->isEnabled());
    }
    f.done(QDialog::Rejected);
    // Modes 2 and 3 have to close without a question. For mode 1 either outcome is accepted, and
    // the script is cleared for it.
    QVERIFY(m_cajas->shown().isEmpty() || modo == 1);
    m_cajas->clear();
}

// Loads two suppliers, the first lacking a date and an entry office, and reads the declaration
// back in three ways: header alone, everything, and only the selected supplier.
void TestDecValor::cargaYDevuelve() {
    // The header's acceptance day and offices fill in what a supplier lacks.
    TProveedor sinFecha = proveedor(QStringLiteral("SIN FECHA"), {factura(QStringLiteral("USD"), 2)});
    sinFecha.FechaAceptacion = 0;
    sinFecha.idAduanaIngreso.clear();
    TProveedor segundo = proveedor(QStringLiteral("SEGUNDO"), {factura(QStringLiteral("EUR"), 1)});
    segundo.idAduanaDespacho = QStringLiteral("0101");
    TfrmDecValor f(nullptr, modulos(), decVal({sinFecha, segundo}), 1);
    f.show();
    QCOMPARE(f.CantidadProveedores(), 2);
    QCOMPARE(f.lvProvedores->topLevelItem(0)->text(qbx::decvalor::colAceptacion), QStringLiteral("01/03/2026"));
    QCOMPARE(f.lvProvedores->topLevelItem(0)->text(qbx::decvalor::colIngreso), QStringLiteral("TONCONTIN"));
    QCOMPARE(f.Proveedor(0).FechaAceptacion, dia(2026, 3, 1));
    // A new declaration's suppliers are renumbered.
    QCOMPARE(f.Proveedor(1).ProvId, 2);
    // The item entered as number 41 and must now be 2.
    QCOMPARE(f.Proveedor(0).Facturas[0].Items[1].NroItem, 2);
    QCOMPARE(f.lblDescPais->text(), QStringLiteral("HONDURAS"));
    QCOMPARE(f.FilaSeleccionada(), 0);

    // With the first argument false the suppliers are left out and the acceptance date stays at 0,
    // while the importer's fields and the additional data are still read from the screen.
    const TDecVal encabezado = f.ObtieneDecVal(false, false);
    QVERIFY(encabezado.Provedores.isEmpty());
    QCOMPARE(encabezado.fechaAceptDecla, 0.0);
    QCOMPARE(encabezado.rtnImportador, QStringLiteral("08011999000002"));
    QCOMPARE(encabezado.paisImportador, QStringLiteral("HN"));
    QCOMPARE(encabezado.nivComImportador, QStringLiteral("MA"));
    QCOMPARE(encabezado.DatosAdicionales, QStringLiteral("CLAVE=UNO\r\nOTRA=DOS"));

    // With the first argument true the suppliers come in row order, and the entry office and
    // acceptance day are filled in as well.
    const TDecVal todo = f.ObtieneDecVal(true, false);
    QCOMPARE(todo.Provedores.size(), 2);
    QCOMPARE(todo.Provedores[1], f.Proveedor(1));
    QCOMPARE(todo.idAduanaIngreso, QStringLiteral("0101"));
    QCOMPARE(todo.fechaAceptDecla, dia(2026, 3, 1));

    f.SeleccionaFila(1);
    const TDecVal solo = f.ObtieneDecVal2();
    QCOMPARE(solo.Provedores.size(), 1);
    QCOMPARE(solo.Provedores[0].nombre, QStringLiteral("SEGUNDO"));
    // The exit office is the one of the selected supplier, 0101; the header was loaded with 0202.
    QCOMPARE(solo.idAduanaDespacho, QStringLiteral("0101"));
    // Marked as saved so that done closes the window without trying to save or asking.
    f.SetSaved(true);
    f.done(QDialog::Rejected);
}

// Types a tax id digit by digit and follows the completion from the stored client, then its
// undoing, then the fallback to the catalog.
void TestDecValor::completaRTN() {
    TfrmDecValor f(nullptr, modulos(), std::nullopt, 1);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.edRTNAgencia->setFocus();
    // Five digits leave the text as typed; the sixth brings the completion.
    QTest::keyClicks(f.edRTNAgencia, QStringLiteral("05019"));
    QCOMPARE(f.edRTNAgencia->text(), QStringLiteral("05019"));
    QTest::keyClicks(f.edRTNAgencia, QStringLiteral("9"));
    QCOMPARE(f.edRTNAgencia->text(), kRtnCliente);
    // The added part is selected from position 6 on, so the next digit typed replaces it and the
    // user can go on with a different number.
    QCOMPARE(f.edRTNAgencia->selectionStart(), 6);
    QCOMPARE(f.edRTNAgencia->selectedText(), kRtnCliente.mid(6));
    QCOMPARE(f.edNombreAgencia->text(), QStringLiteral("IMPORTADORA COMPLETA"));
    QCOMPARE(f.edCiudad->text(), QStringLiteral("SAN PEDRO SULA"));
    QCOMPARE(f.cbPais->CodigoSeleccionado(), QStringLiteral("GT"));
    QCOMPARE(f.cbNivelComercial->CodigoSeleccionado(), QStringLiteral("OT"));
    // For level OT this field shows the client's own wording, not the name of the level.
    QCOMPARE(f.edNivelComercial->text(), QStringLiteral("CONSIGNATARIO"));
    QCOMPARE(f.edEmail->text(), QStringLiteral("completa@example.com"));

    // Backspace takes the completed tail and what it filled, but not the name.
    QTest::keyClick(f.edRTNAgencia, Qt::Key_Backspace);
    // The first Backspace removes only the selected tail. Six digits remain, the same ones that
    // set off the completion before, and it must not come back, or the tail could never be
    // deleted.
    QCOMPARE(f.edRTNAgencia->text(), QStringLiteral("050199"));
    QCOMPARE(f.edNombreAgencia->text(), QStringLiteral("IMPORTADORA COMPLETA"));
    for (QLineEdit* e : {f.edCiudad, f.edTelefono, f.edFAX, f.edEmail, f.edNivelComercial})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->text()));
    QVERIFY(f.edDireccion->toPlainText().isEmpty());
    // Entry 0 is the one with no code chosen, which is why the country label says it is undefined.
    QCOMPARE(f.cbPais->currentIndex(), 0);
    QCOMPARE(f.cbNivelComercial->currentIndex(), 0);
    QCOMPARE(f.lblDescPais->text(), QStringLiteral("NO DEFINIDO"));

    // An unknown tax id takes the catalog's company name when the name is blank.
    f.edNombreAgencia->clear();
    f.edRTNAgencia->setText(QStringLiteral("08011999000001"));
    QCOMPARE(f.edNombreAgencia->text(), QStringLiteral("CAFE EL MAYA"));
    f.SetSaved(true);
    f.done(QDialog::Rejected);
}

// One supplier has a DEVA number and is validated, the other is associated with a declaration. The
// test follows how the buttons, the pop-up and the close question depend on those states.
void TestDecValor::comandosDeFila() {
    TProveedor conDva = proveedor(QStringLiteral("CON DEVA"), {factura(QStringLiteral("USD"), 1)});
    conDva.idDva = QStringLiteral("DVA-1");
    conDva.Estatus = 1;
    conDva.FechaRegistro = dia(2026, 2, 1);
    TProveedor asociado = proveedor(QStringLiteral("ASOCIADO"));
    asociado.idDva = QStringLiteral("DVA-2");
    asociado.IdDecAsoc = kRegistrada;
    TDecVal d = decVal({conDva, asociado});
    // The sheet number on the declaration itself, not only on the supplier, which fixes the tax id
    // and changes how closing works.
    d.SetidDva(QStringLiteral("DVA-1"));
    TfrmDecValor f(nullptr, modulos(), d, 2);
    // Turned off before the window is shown, since the check that follows expects the panel
    // hidden; init turns it on again for the next test.
    qbxtest::globalesDePrueba().BotonesEnLista = false;
    f.show();
    QVERIFY(f.pnlBotonesDEVA->isHidden());
    QCOMPARE(f.FilaSeleccionada(), 0);
    QCOMPARE(f.btnRegDec2->text(), QStringLiteral("Modificar"));
    QVERIFY(!f.btnEliminar->isEnabled());
    QVERIFY(f.btnRegDec2->isEnabled());
    // The RTN of a declaration with a registered sheet is fixed.
    QVERIFY(f.edRTNAgencia->isReadOnly());
    QVERIFY(!f.btnBuscaRTN->isEnabled());

    // With the panel hidden every command is in the pop-up, enabled as its button would be.
    f.ActualizaMenuProveedores();
    QVERIFY(!f.Eliminar1->isEnabled());
    QVERIFY(f.Duplicar1->isEnabled());
    QCOMPARE(f.Registrar1->text(), QStringLiteral("Modificar"));
    QVERIFY(!f.VerDeclaracion1->isEnabled());
    QCOMPARE(f.Duplicar1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    // Triggering a disabled action does nothing, so both rows stay and no confirmation appears.
    f.Eliminar1->trigger();
    QCOMPARE(f.CantidadProveedores(), 2);
    QVERIFY(m_cajas->shown().isEmpty());

    // An edited supplier keeps its DEVA number, and must be validated again.
    TProveedor editado = f.Proveedor(0);
    editado.Setnombre(QStringLiteral("CON DEVA EDITADO"));
    // Emptied so that the DVA-1 found afterwards can only come from the row being replaced.
    editado.idDva.clear();
    f.ReemplazaProveedor(0, editado);
    QCOMPARE(f.Proveedor(0).Estatus, 0);
    QCOMPARE(f.Proveedor(0).idDva, QStringLiteral("DVA-1"));
    QCOMPARE(f.Proveedor(0).FechaRegistro, dia(2026, 2, 1));
    QCOMPARE(f.lvProvedores->topLevelItem(0)->text(qbx::decvalor::colNombre), QStringLiteral("CON DEVA EDITADO"));
    // The status went from 1 to 0 with the edit, and registering needs a validated supplier.
    QVERIFY(!f.btnRegDec2->isEnabled());
    QVERIFY(!f.Saved());

    f.SeleccionaFila(1);
    f.ActualizaMenuProveedores();
    QVERIFY(f.VerDeclaracion1->isEnabled());
    QVERIFY(!f.Validar1->isEnabled());

    // The sheet's number makes closing a question without saving.
    m_cajas->answer(QMessageBox::Yes);
    f.btnAceptarClick();
    QVERIFY(!f.isVisible());
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList{f.windowTitle() + QStringLiteral("|¿Desea cerrar sin regsitrar modificación?")});
    // Yes here means closing without the changes, so nothing counts as saved.
    QVERIFY(!f.Guardada());
}

// Deletes rows with and without confirmation, then inserts and duplicates, checking each time
// which row is left selected and whether the declaration still counts as saved.
void TestDecValor::eliminaYDuplica() {
    TProveedor a = proveedor(QStringLiteral("A"), {factura(QStringLiteral("USD"), 1)});
    // Gives the first invoice a link to a customs declaration, so that the end of the test can
    // show the copy loses it and the original keeps it.
    a.Facturas[0].AnioIdDec = 2026;
    a.Facturas[0].NroIdDec = 3;
    TfrmDecValor f(nullptr, modulos(), decVal({a, proveedor(QStringLiteral("B")), proveedor(QStringLiteral("C"))}), 2);
    f.show();
    QVERIFY(f.Saved());

    f.SeleccionaFila(2);
    // Refusing must leave both the rows and the saved state as they were.
    m_cajas->answer(QMessageBox::No);
    f.btnEliminarClick();
    QCOMPARE(f.CantidadProveedores(), 3);
    QVERIFY(f.Saved());
    m_cajas->answer(QMessageBox::Yes);
    f.btnEliminarClick();
    QCOMPARE(qbxtest::cajasDe(*m_cajas).last(),
             QStringLiteral("CONFIRMAR|¿Está seguro(a) de eliminar proveedor(DEVA) C?"));
    QCOMPARE(qbxtest::columna(f.lvProvedores, qbx::decvalor::colNombre), (QStringList{"A", "B"}));
    // The last of three rows is gone, so the selection moves up to the row that is now last.
    QCOMPARE(f.FilaSeleccionada(), 1);
    QVERIFY(!f.Saved());
    // The first row deleted selects the first row left.
    f.SeleccionaFila(0);
    m_cajas->answer(QMessageBox::Yes);
    f.btnEliminarClick();
    QCOMPARE(qbxtest::columna(f.lvProvedores, qbx::decvalor::colNombre), QStringList{"B"});
    QCOMPARE(f.FilaSeleccionada(), 0);
    m_cajas->clear();

    // New suppliers go in at the top: B alone becomes A, B, and the copy made next goes above its
    // original.
    f.InsertaProveedor(a);
    f.SeleccionaFila(0);
    f.btnDupItemClick();
    QCOMPARE(qbxtest::columna(f.lvProvedores, qbx::decvalor::colNombre), (QStringList{"A_CP", "A", "B"}));
    QCOMPARE(f.FilaSeleccionada(), 0);
    // The copy alone is selected; the row it was made from must not stay selected with it.
    QCOMPARE(f.lvProvedores->selectedItems().size(), 1);
    QCOMPARE(f.Proveedor(0).Facturas[0].NroIdDec, 0);
    QCOMPARE(f.Proveedor(1).Facturas[0].NroIdDec, 3);

    // The rows alternate their background after every insertion and deletion.
    const QColor sombra = qbxtest::globalesDePrueba().DifuminaColorBackGroundItem();
    // Rows at odd positions are shaded and the others have no brush, so A, now at position 1,
    // takes the shade and B, at position 2, has none.
    QCOMPARE(f.lvProvedores->topLevelItem(1)->background(0).color(), sombra);
    QCOMPARE(f.lvProvedores->topLevelItem(2)->background(0).style(), Qt::NoBrush);

    f.SetSaved(true);
    f.done(QDialog::Rejected);
}

void TestDecValor::vistaRapida() {
    TfrmDecValor f(nullptr, modulos(),
                   decVal({proveedor(QStringLiteral("PRIMERO")), proveedor(QStringLiteral("OTRO"))}), 2);
    f.show();
    // Reads the panel anew at each call, so it can be used again after the selection changes.
    auto contenidos = [&] {
        QStringList c;
        for (qsizetype i = 0; i < f.VistaRapida->Cantidad(); ++i)
            c << f.VistaRapida->Fila(i).Contenido;
        return c;
    };
    // Collapsed it shows nothing; expanding fills it for the selected row, and it follows the
    // selection.
    QCOMPARE(f.VistaRapida->Cantidad(), 0);
    f.btnVistaRapida->setChecked(true);
    QVERIFY(contenidos().contains(QStringLiteral("PRIMERO")));
    f.SeleccionaFila(1);
    QVERIFY(contenidos().contains(QStringLiteral("OTRO")));
    // Deleting the last rows empties it.
    for (int i = 0; i < 2; ++i) {
        // Each pass needs its own answer. Deleting row 1 selects row 0, so the second pass finds a
        // row to delete without selecting it.
        m_cajas->answer(QMessageBox::Yes);
        f.btnEliminarClick();
    }
    QCOMPARE(f.CantidadProveedores(), 0);
    QCOMPARE(f.VistaRapida->Cantidad(), 0);
    // With no supplier left there is nothing to copy or print, so both buttons have to go off.
    QVERIFY(!f.btnDupItem->isEnabled() && !f.btnImprimirDVA->isEnabled());
    m_cajas->clear();
    f.SetSaved(true);
    f.done(QDialog::Rejected);
}

// Row 0 is selected on loading. The searches for ACME give row 2 and then row 0, and the one for
// ZETA finds nothing.
void TestDecValor::buscaEnLaLista() {
    TfrmDecValor f(nullptr, modulos(),
                   decVal({proveedor(QStringLiteral("ACME UNO")), proveedor(QStringLiteral("BETA")),
                           proveedor(QStringLiteral("OTRA ACME"))}),
                   2);
    f.show();
    auto busca = [&](const QString& texto) {
        // The text is captured by value because the handler runs later, when the dialog opens and
        // this function has already returned.
        return qbxtest::alAbrirse<TfrmEzInputStr>([texto](TfrmEzInputStr* e) {
            e->edStr->setText(texto);
            e->done(QDialog::Accepted);
        });
    };
    // Set up before the click, since the search dialog is open while btnBuscarItemClick runs and
    // this handler has to accept it.
    auto reloj = busca(QStringLiteral("ACME"));
    f.btnBuscarItemClick();
    // Row 0 also contains ACME, but the search starts at the row after the selected one.
    QCOMPARE(f.FilaSeleccionada(), 2);
    // The last text is offered again, and the search goes round.
    QString ofrecido;
    // This handler only reads the text offered and accepts it unchanged, so the search runs again
    // with the same word from row 2 and wraps to row 0.
    reloj = qbxtest::alAbrirse<TfrmEzInputStr>([&](TfrmEzInputStr* e) {
        ofrecido = e->edStr->text();
        e->done(QDialog::Accepted);
    });
    f.btnBuscarItemClick();
    QCOMPARE(ofrecido, QStringLiteral("ACME"));
    QCOMPARE(f.FilaSeleccionada(), 0);
    reloj = busca(QStringLiteral("ZETA"));
    f.btnBuscarItemClick();
    // A failed search leaves the selection where it was and says so in a box.
    QCOMPARE(f.FilaSeleccionada(), 0);
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"ERROR|No se encontró ningún proveedor con ese nombre."});
    m_cajas->clear();
    f.done(QDialog::Rejected);
}

// The supplier opens for editing only when the editor is in mode 2 and the supplier is not
// associated; either condition failing gives mode 3.
void TestDecValor::dobleClicAbreProveedor_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("asociado");
    QTest::addColumn<int>("modoProveedor");
    QTest::newRow("modifica") << 2 << false << 2;
    QTest::newRow("asociado, en consulta") << 2 << true << 3;
    QTest::newRow("editor en consulta") << 3 << false << 3;
}

void TestDecValor::dobleClicAbreProveedor() {
    QFETCH(int, modo);
    QFETCH(bool, asociado);
    QFETCH(int, modoProveedor);
    TProveedor p = proveedor(QStringLiteral("P"), {factura(QStringLiteral("USD"), 1)});
    if (asociado)
        p.IdDecAsoc = kRegistrada;
    TfrmDecValor f(nullptr, modulos(), decVal({p}), modo);
    f.show();
    // Starts at 0, which is no expected mode, so a dialog that never opened fails the comparison.
    int tipo = 0;
    auto reloj = qbxtest::alAbrirse<TfrmProveedor>([&](TfrmProveedor* e) {
        tipo = e->Tipo();
        e->done(QDialog::Rejected);
    });
    f.lvProvedoresDblClick();
    QCOMPARE(tipo, modoProveedor);
    // Leaving the supplier dialog by Cancel must not mark the declaration as changed.
    QVERIFY(f.Saved());
    f.done(QDialog::Rejected);
    m_cajas->clear();
}

void TestDecValor::declaracionAsociada() {
    TProveedor p = proveedor(QStringLiteral("P"));
    p.idDva = QStringLiteral("DVA-5");
    p.IdDecAsoc = kRegistrada;
    TProveedor sinLocal = proveedor(QStringLiteral("Q"));
    sinLocal.idDva = QStringLiteral("DVA-6");
    // This number is not in the database, while the other supplier's was stored by initTestCase.
    sinLocal.IdDecAsoc = QStringLiteral("NO-GUARDADA");
    TfrmDecValor f(nullptr, modulos(), decVal({p, sinLocal}), 3);
    f.show();
    int tipo = 0;
    auto reloj = qbxtest::alAbrirse<TfrmDeclaracion>([&](TfrmDeclaracion* d) {
        tipo = d->Tipo();
        // Keeps the declaration window from asking about changes when it is closed here.
        d->SetSaved(true);
        d->done(QDialog::Rejected);
    });
    f.VerDeclaracion1Click();
    QCOMPARE(tipo, 3);
    // A registration number not stored here opens nothing.
    tipo = 0;
    // Replaces the earlier handler. With tipo back at 0, it stays 0 only if no declaration window
    // opens.
    reloj = qbxtest::alAbrirse<TfrmDeclaracion>([&](TfrmDeclaracion* d) { tipo = d->Tipo(); });
    f.SeleccionaFila(1);
    f.VerDeclaracion1Click();
    QCOMPARE(tipo, 0);
    f.done(QDialog::Rejected);
    m_cajas->clear();
}

// Follows one declaration from a blank editor to the database and back: first save, a change, a
// second save through the rate update, and a comparison of screen and store.
void TestDecValor::guardaModificaYRelee() {
    TfrmDecValor f(nullptr, modulos(), std::nullopt, 1);
    f.show();
    f.SetRTNImportador(QStringLiteral("08011999000002"));
    f.SetRegistroImportador(QStringLiteral("REG-2"));
    f.edNombreAgencia->setText(QStringLiteral("CAFE DEL VALLE"));
    f.edCiudad->setText(QStringLiteral("TEGUCIGALPA"));
    f.cbPais->SeleccionaCodigo(QStringLiteral("HN"));
    f.edRefExterno->setText(QStringLiteral("REF-9"));
    // Entered in reverse, because each insertion goes to the top; the stored order must be
    // PRIMERO, SEGUNDO.
    f.InsertaProveedor(proveedor(QStringLiteral("SEGUNDO"), {factura(QStringLiteral("USD"), 2, 10)}));
    f.InsertaProveedor(proveedor(QStringLiteral("PRIMERO"), {factura(QStringLiteral("EUR"), 1, 5)}));
    QVERIFY(f.btnSalvarClick());
    QVERIFY(f.Guardada());
    QVERIFY(f.Saved());
    QVERIFY(!f.btnSalvar->isEnabled());
    QVERIFY(f.AnioId() > 0 && f.NroId() > 0);
    // The final 1 says the row was to be inserted as new, and the list holds exactly one entry
    // after the first save.
    QCOMPARE(m_listas.agregadas, QStringList{QStringLiteral("%1/%2 1").arg(f.AnioId()).arg(f.NroId())});
    QVERIFY(f.ItemDec());
    // The rows now hold the stored suppliers with their numbers.
    QVERIFY(f.Proveedor(0).NumId > 0);

    // Reads the database at each call with the key the editor holds at that moment, so both checks
    // see what was really stored.
    auto releida = [&] {
        std::optional<TDecVal> r = m_base->dec->LeeDeclaracionValor(f.AnioId(), f.NroId(), true);
        return r;
    };
    std::optional<TDecVal> r = releida();
    QVERIFY(r);
    QCOMPARE(r->PreImpreso, QStringLiteral("REF-9"));
    QCOMPARE(r->paisImportador, QStringLiteral("HN"));
    QCOMPARE(r->Provedores.size(), 2);
    QStringList nombres;
    for (const TProveedor& p : r->Provedores)
        nombres << p.nombre;
    QCOMPARE(nombres, (QStringList{"PRIMERO", "SEGUNDO"}));
    // Two items belong to SEGUNDO, so the invoices stayed with their supplier when the order was
    // fixed.
    QCOMPARE(r->Provedores[1].Facturas[0].Items.size(), 2);

    // A change and a second save rewrite the same declaration, and the rate update saves too.
    f.edCiudad->setText(QStringLiteral("COMAYAGUA"));
    // Any text change must bring back the unsaved state, or the second save would have nothing to
    // write.
    QVERIFY(!f.Saved());
    f.ActualizaCotizacionDivisa(24.5);
    QVERIFY(f.Saved());
    // Still one entry: a second save refreshes the existing row through
    // HabilitaBotonesDeclaracionesVal instead of adding another.
    QCOMPARE(m_listas.agregadas.size(), 1);
    QVERIFY(m_listas.habilitadas.contains(f.ItemDec()));
    r = releida();
    QVERIFY(r);
    QCOMPARE(r->ciuImportador, QStringLiteral("COMAYAGUA"));
    for (const TProveedor& p : r->Provedores)
        QCOMPARE(p.Facturas[0].CotDivisa, p.Facturas[0].Divisa == QLatin1String("USD") ? 24.5 : 1.0);

    // What the editor hands out is what reads back, but for the keys the store puts on the rows.
    TDecVal pantalla = f.ObtieneDecVal(true, false);
    QCOMPARE(sinClaves(pantalla.Provedores), sinClaves(r->Provedores));
    QCOMPARE(pantalla.rtnImportador, r->rtnImportador);
    QCOMPARE(pantalla.ciuImportador, r->ciuImportador);
    f.done(QDialog::Rejected);
    QVERIFY(m_cajas->shown().isEmpty());
}

// There are three ways to close. The button and Escape save without asking, while closing the
// window asks first. Whenever saving fails, for lack of a tax id or because of the database, the
// editor has to stay open.
void TestDecValor::cierre_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("cambiado");
    QTest::addColumn<QString>("como"); // boton, escape, ventana
    QTest::addColumn<QString>("rtn");
    QTest::addColumn<bool>("fallaAlmacen");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("cerrado");
    QTest::addColumn<bool>("guardada");
    QTest::addColumn<QString>("caja");
    // Zero means that no answer is queued, for the rows where no question is expected.
    const int si = QMessageBox::Yes, no = QMessageBox::No, cancela = QMessageBox::Cancel, nada = 0;
    const QString rtn = QStringLiteral("08011999000002");
    const QString pregunta = QStringLiteral("|¿Desea guardar los cambios realizados a la declaración?");
    const QString sinRtn = QStringLiteral("Error|Debe digitar RTN importador(5)");
    // In consultation a changed field does not count: the window closes with no question and saves
    // nothing.
    QTest::newRow("consulta") << 3 << true << "ventana" << rtn << false << nada << true << false << "";
    QTest::newRow("sin cambios") << 2 << false << "ventana" << rtn << false << nada << true << false << "";
    QTest::newRow("botón guarda") << 1 << true << "boton" << rtn << false << nada << true << true << "";
    QTest::newRow("escape guarda") << 2 << true << "escape" << rtn << false << nada << true << true << "";
    QTest::newRow("botón sin RTN") << 1 << true << "boton"
                                   << "" << false << nada << false << false << sinRtn;
    QTest::newRow("escape sin RTN") << 1 << true << "escape"
                                    << "" << false << nada << false << false << sinRtn;
    QTest::newRow("ventana sí") << 1 << true << "ventana" << rtn << false << si << true << true << pregunta;
    QTest::newRow("ventana no") << 1 << true << "ventana" << rtn << false << no << true << false << pregunta;
    QTest::newRow("ventana cancela") << 1 << true << "ventana" << rtn << false << cancela << false << false << pregunta;
    // Two boxes in a row, joined by a line break: the question, then the missing tax id that stops
    // the save.
    QTest::newRow("ventana sí sin RTN") << 1 << true << "ventana"
                                        << "" << false << si << false << false << pregunta + u'\n' + sinRtn;
    // Only the title of the box is compared, because the text after the bar comes from the failure
    // itself.
    QTest::newRow("botón, el almacén falla")
        << 1 << true << "boton" << rtn << true << nada << false << false << "ERROR|";
}

// Runs one row of the table: loads a declaration, changes it if asked, closes it in the given way
// and compares the window, the saved flag and the boxes shown.
void TestDecValor::cierre() {
    QFETCH(int, modo);
    QFETCH(bool, cambiado);
    QFETCH(QString, como);
    QFETCH(QString, rtn);
    QFETCH(bool, fallaAlmacen);
    QFETCH(int, respuesta);
    QFETCH(bool, cerrado);
    QFETCH(bool, guardada);
    QFETCH(QString, caja);
    TDecVal d = decVal({proveedor(QStringLiteral("P"), {factura(QStringLiteral("USD"), 1)})});
    d.SetrtnImportador(rtn);
    if (fallaAlmacen)
        d.Provedores[0].Setnombre(QString(301, u'X')); // longer than its column
    TfrmDecValor f(nullptr, modulos(), d, modo);
    f.show();
    // Mode 1 needs no edit, since a new declaration counts as unsaved from the start.
    if (cambiado && modo != 1)
        f.edTelefono->setText(QStringLiteral("9999-0000"));
    if (!cambiado)
        QVERIFY(f.Saved());
    if (respuesta)
        m_cajas->answer(QMessageBox::StandardButton(respuesta));
    if (como == QLatin1String("boton"))
        f.btnAceptarClick();
    else if (como == QLatin1String("escape"))
        QTest::keyClick(&f, Qt::Key_Escape);
    else
        f.close();
    QCOMPARE(!f.isVisible(), cerrado);
    QCOMPARE(f.Guardada(), guardada);
    QStringList cajas = qbxtest::cajasDe(*m_cajas);
    // Keeps what precedes the first bar and puts the bar back, so "ERROR|some text" becomes
    // "ERROR|".
    if (fallaAlmacen && !cajas.isEmpty())
        cajas.last() = cajas.last().section(u'|', 0, 0) + u'|';
    // The window title differs by mode, so it is cut off and a question starts directly with the
    // bar, as the table has it.
    for (QString& c : cajas)
        if (c.startsWith(f.windowTitle() + u'|'))
            c = c.mid(f.windowTitle().size());
    QCOMPARE(cajas.join(u'\n'), caja);
    if (!cerrado) {
        // What the clerk had is still there, and nothing was stored.
        QCOMPARE(f.CantidadProveedores(), 1);
        QVERIFY(!f.Saved());
        // A year of 0 shows that no key was given, so the failed or cancelled save left no
        // declaration behind.
        QCOMPARE(f.AnioId(), 0);
        f.SetSaved(true);
        f.done(QDialog::Rejected);
    }
}

// Checks the entry points the main window uses: creating, modifying and consulting a declaration,
// and what each hands back to its caller.
void TestDecValor::fabrica() {
    bool conModulos = false;
    // The modules are asked for through a function, and conModulos is captured by reference, so
    // changing the flag later changes what the same factory receives.
    qbx::decvalor::TEditoresDecValor fabrica([&]() -> std::optional<TfrmDecValor::TModulos> {
        if (!conModulos)
            return std::nullopt;
        return modulos();
    });
    bool abierto = false;
    auto reloj = qbxtest::alAbrirse<TfrmDecValor>([&](TfrmDecValor*) { abierto = true; });
    // Without modules no editor may open, and the caller gets a result that says nothing was
    // saved.
    QVERIFY(!fabrica.NuevaDecValor(nullptr, QStringLiteral("08011999000002")).Guardada);
    QVERIFY(!abierto);
    // Drops the first handler, so that it cannot react to the editor opened next.
    reloj.reset();

    conModulos = true;
    int tipo = 0;
    QString registro;
    reloj = qbxtest::alAbrirse<TfrmDecValor>([&](TfrmDecValor* f) {
        tipo = f->Tipo();
        registro = f->edRegistroImportador->text();
        f->InsertaProveedor(proveedor(QStringLiteral("NUEVO"), {factura(QStringLiteral("USD"), 1)}));
        // Saves and closes in one step, which ends the dialog and lets NuevaDecValor return.
        f->btnAceptarClick();
    });
    const auto nueva = fabrica.NuevaDecValor(nullptr, QStringLiteral("08011999000002"));
    QCOMPARE(tipo, 1);
    // The number given to the factory also fills the importer's registration field.
    QCOMPARE(registro, QStringLiteral("08011999000002"));
    QVERIFY(nueva.Guardada);
    QVERIFY(nueva.Item);
    QVERIFY(nueva.FModifica > 0);
    QVERIFY(nueva.DecVal);
    QCOMPARE(nueva.DecVal->rtnImportador, QStringLiteral("08011999000002"));
    QCOMPARE(nueva.DecVal->Provedores.size(), 1);
    // The key given on saving, used below to read the same declaration back from the database.
    const int anio = nueva.DecVal->AnioId;
    const int nro = nueva.DecVal->NroId;
    QVERIFY(anio > 0 && nro > 0);

    // Modified, saved, then closed with Cancel: the caller still reads what was saved.
    std::optional<TDecVal> guardada = m_base->dec->LeeDeclaracionValor(anio, nro, true);
    QVERIFY(guardada);
    reloj = qbxtest::alAbrirse<TfrmDecValor>([&](TfrmDecValor* f) {
        tipo = f->Tipo();
        f->edCiudad->setText(QStringLiteral("LA CEIBA"));
        QVERIFY(f->btnSalvarClick());
        // The dialog result is Rejected although the save before it succeeded, so the factory has
        // to report the save and not the way the window was closed.
        f->done(QDialog::Rejected);
    });
    const auto modificada = fabrica.ModificaDecValor(nullptr, *guardada);
    QCOMPARE(tipo, 2);
    QVERIFY(modificada.Guardada);
    QCOMPARE(modificada.DecVal->ciuImportador, QStringLiteral("LA CEIBA"));
    // The same key as before: modifying rewrites the declaration and does not create a second one.
    QCOMPARE(modificada.DecVal->AnioId, anio);
    QCOMPARE(m_base->dec->LeeDeclaracionValor(anio, nro, false)->ciuImportador, QStringLiteral("LA CEIBA"));

    reloj = qbxtest::alAbrirse<TfrmDecValor>([&](TfrmDecValor* f) {
        tipo = f->Tipo();
        registro = f->windowTitle();
    });
    // The mode is passed through as given, and the editor must report 3 as its type.
    fabrica.AbreDecValor(nullptr, *guardada, 3);
    QCOMPARE(tipo, 3);
    QVERIFY(m_cajas->shown().isEmpty());
}

// The .moc file included next holds the meta-object code for TestDecValor, needed here because its
// Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestDecValor)
#include "test_decvalor.moc"
