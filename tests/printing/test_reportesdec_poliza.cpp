// The póliza: its header and lines filled from a form and a stored declaration (dates, transit by
// flag and by regime code, item, vehicle and continuation lines, the twelve-line split, the
// settings that shape quantities and tariff positions), the sample data, the total in words, and
// the print flow with its printer options, line correction, template, preset names and export.

#include "captura_dialogo.h"
#include "catalog_fixture.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"

#include "dm_Globales.h"
#include "dm_ReportesDec.h"
#include "frm_CorrigeLineaAdic.h"
#include "frm_TipoPrinter.h"
#include "qbx_datetime.h"
#include "qbx_informe_plantilla.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"
#include "qbx_registry.h"

#include "MathCtrl.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <functional>

// Builds forms in memory, stores three declarations once, runs them through TdmReportesDec and
// reads back the header data set cdsPolizaC, the line data set cdsPolizaL, the report variables
// and what the scripted preview recorded. Most tests come in pairs, a _data slot with the rows and
// a body that runs once per row with a module of its own. The settings object and the registry
// files are shared by the whole run, so init puts them back before each row. The print flow blocks
// inside modal dialogs, so a Modales object must exist before the flow is called. The metatype
// lets a whole item travel in a test data column.
Q_DECLARE_METATYPE(TItemPoliza)

using qbx::informes::GuionImpresion;
using qbx::informes::TDataSetInforme;
using qbx::informes::TInforme;
using qbx::platform::Registry;
using qbx::platform::RegistryRoot;

namespace {

// Adds a transit regime to the catalog, so that a declaration can be stored with code 8000. It
// runs after the catalog script and before the references are opened.
const char* const kCatalogoTransito = R"(
INSERT INTO STA (ISTA, LSTA, CSTAIMPEXP, CSTAZF) VALUES ('8000', 'TRANSITO INTERNO DE MERCANCIAS', 'I', 'N');
)";

// The result converts to double, which lets the date tests keep dates in double columns and mix
// them with raw values such as 0.0 or 0.5.
qbx::TDateTime fecha(int anio, int mes, int dia) {
    return qbx::fromQDate(QDate(anio, mes, dia));
}

// A line of the form: an item line when Pda or Cantidad is above 0, else a continuation.
TItemPoliza linea(int pda, const QString& descripcion, double cantidad = 0, double kilos = 0, double valor = 0) {
    TItemPoliza l;
    l.Pda = pda;
    l.Descripcion = descripcion;
    l.Cantidad = cantidad;
    l.Kilos = kilos;
    // FOB and CIF start equal. A test that zeroes just one of them can then tell which field the
    // report took its rule from.
    l.ValorFob = valor;
    l.ValorCif = valor;
    l.CodUnidad = QStringLiteral("KGM");
    if (pda > 0) {
        l.PosArancel = QStringLiteral("0101.21.00.00.00");
        l.Grav = QStringLiteral("15%");
        // The duties follow the 15% text above: a value of 100 gives 15, which prints as "15.00".
        l.TotalDerechos = valor * 0.15;
    } else {
        // A negative amount stands for duties without a value and prints as an empty text, while 0
        // prints as "0.00". Continuation lines therefore start at -1.
        l.TotalDerechos = -1;
    }
    return l;
}

// A form whose fields say where they come from, with as many numbered item lines as asked.
TPoliza forma(int lineas = 3) {
    // The texts and rates differ on purpose from those of the stored declaration, so an expected
    // value shows which source filled a field. Changing a figure here shifts the expectations of
    // many tests.
    TPoliza p;
    p.AnioId = 2024;
    p.TipoImpExp = QStringLiteral("E");
    p.CodRegimen = QStringLiteral("1000");
    p.NomRegimen = QStringLiteral("EXPORTACION DEFINITIVA");
    p.CodAduana = QStringLiteral("0201");
    p.NomAduana = QStringLiteral("ADUANA PUERTO CORTES");
    p.NroPreImpreso = QStringLiteral("PRE-2024-77");
    p.CodAgente = 99;
    p.NomAgente = QStringLiteral("AGENTE DE LA FORMA");
    p.RtnImportador = QStringLiteral("RTN-FORMA");
    p.NomImportador = QStringLiteral("IMPORTADORA DE LA FORMA");
    p.DirProveedor = QStringLiteral("DIRECCION DE LA FORMA");
    p.CantFacturas = 4;
    p.CotDivisa = 24.5;
    p.TotFob = 1000;
    p.TotFlete = 100.5;
    p.TotSeguro = 10;
    p.TotOGastos = 0;
    // The sum of the four amounts above: 1000 + 100.5 + 10 + 0. The header test multiplies it by
    // the exchange rate.
    p.TotCif = 1110.5;
    p.Cancelacion = fecha(2024, 3, 5);
    p.FechaGarantia = fecha(2024, 11, 20);
    p.ValorGarantia = 2500;
    p.FechaAceptacion = fecha(2024, 1, 9);
    // The first index picks the column (1 ends up in the _AU fields, 0 in the _EX ones) and the
    // second the box. Box 0 is read back as IMPORTACION.
    p.SetItemLiquidacion(1, 0, 150.25);
    p.SetItemLiquidacion(0, 0, 75);
    // Box 12 of column 1 is the total that the print flow puts in words. It is set by hand here,
    // so a test can change it without touching the other boxes.
    p.SetItemLiquidacion(1, 12, 150.25);
    for (int i = 1; i <= lineas; ++i)
        p.Items << linea(i, QStringLiteral("PARTIDA %1").arg(i), i, 10 * i, 100 * i);
    return p;
}

// The texts of one column over the rows of a data set.
QStringList columna(TDataSetInforme& ds, const QString& campo) {
    // The walk leaves the cursor past the last row, so a caller that reads a field directly
    // afterwards has to call First again.
    QStringList s;
    for (ds.First(); !ds.Eof(); ds.Next())
        s << ds.Texto(campo);
    return s;
}

// The text of a field of the last row.
QString ultimo(TDataSetInforme& ds, const QString& campo) {
    // The marker keeps a data set without rows apart from a last row whose field is empty. Without
    // it, a test that expects "" would pass on a data set that was never filled.
    const QStringList s = columna(ds, campo);
    return s.isEmpty() ? QStringLiteral("<sin filas>") : s.last();
}

// Answers the modal dialogs of a flow as they open, one handler per dialog in order; a dialog
// with no handler left is cancelled and counted.
class Modales : public QObject {
public:
    using Accion = std::function<void(QDialog&)>;
    // The object must be built before the blocking call. The dialog's own event loop keeps the
    // timer running, and that is how a handler gets to act while the flow is stopped inside exec.
    explicit Modales(QList<Accion> acciones) : m_acciones(std::move(acciones)) {
        connect(&m_reloj, &QTimer::timeout, this, &Modales::revisa);
        m_reloj.start(5);
    }
    // The two counters are checked together: atendidos shows that the expected dialogs opened,
    // sobrantes that no further one did.
    int atendidos = 0;
    int sobrantes = 0;
    QStringList titulos;

private:
    void revisa() {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The timer ticks again while a dialog is still open, so one that was already answered is
        // skipped. Otherwise a slow dialog would use up the handler meant for the next one.
        if (!d || d == m_actual)
            return;
        m_actual = d;
        titulos << d->windowTitle();
        if (m_acciones.isEmpty()) {
            ++sobrantes;
            // Rejecting an unexpected dialog lets the flow return, so the test fails on its count
            // instead of hanging.
            d->reject();
        } else {
            ++atendidos;
            // The handler leaves the list as it runs, so the next dialog meets the next handler.
            // The order of the list must match the order in which the flow opens its dialogs.
            m_acciones.takeFirst()(*d);
        }
        // Closed: the next dialog may reuse its address.
        if (!d->isVisible())
            m_actual = nullptr;
    }
    QList<Accion> m_acciones;
    QTimer m_reloj;
    // Kept just for comparing addresses and never used to reach the dialog, which belongs to the
    // flow and may be gone by the next tick.
    QDialog* m_actual = nullptr;
};

// Handlers for the printer options: accept or cancel, noting whether the template was offered.
Modales::Accion opciones(bool aceptar, bool* ofrecePlantilla = nullptr) {
    // The lambda copies the pointer, not the flag behind it, so the caller's bool must live until
    // the dialog has been answered. The flag is read before the click, while the dialog is still
    // open.
    return [=](QDialog& d) {
        auto* t = dynamic_cast<TfrmTipoPrinter*>(&d);
        QVERIFY(t);
        if (ofrecePlantilla)
            *ofrecePlantilla = t->ShowFileName();
        (aceptar ? t->btnAceptar : t->btnCancelar)->click();
    };
}

// Handler for the line correction: types the texts (null: left as opened) and presses a button.
Modales::Accion correccion(bool aceptar, const QString& valor = {}, const QString& linea = {},
                           QStringList* abiertoCon = nullptr) {
    // The handler first notes what the dialog opened with, then types, then presses the button.
    // Noting after typing would return the test's own texts instead of the values the flow
    // proposed.
    return [=](QDialog& d) {
        auto* c = dynamic_cast<TfrmCorrigeLineasAdic*>(&d);
        QVERIFY(c);
        if (abiertoCon)
            *abiertoCon = {c->edValue->text(), c->edInteger->text()};
        // Null and empty differ here: a null text leaves the field alone, while an empty one that
        // is not null clears it.
        if (!valor.isNull())
            c->edValue->setText(valor);
        if (!linea.isNull())
            c->edInteger->setText(linea);
        (aceptar ? c->btnAceptar : c->btnCancelar)->click();
    };
}

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs each test with the slot
// of the same name ending in _data. The stored declarations are written once in initTestCase and
// then only read, while a module is built anew by every test that needs one, so data sets and
// report definitions do not carry over from row to row.
class TestReportesDecPoliza : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void cabeceraDeDeclaracionOForma_data();
    void cabeceraDeDeclaracionOForma();
    void fechas_data();
    void fechas();
    void transitoPorBanderaYPorCodigo_data();
    void transitoPorBanderaYPorCodigo();
    void lineasPorReporte_data();
    void lineasPorReporte();
    void partidasYContinuaciones_data();
    void partidasYContinuaciones();
    void sinFormaNadaSeAgrega();
    void datosDeMuestra_data();
    void datosDeMuestra();

    void totalEnLetras_data();
    void totalEnLetras();
    void opcionesCanceladas();
    void nombresPropuestos_data();
    void nombresPropuestos();
    void correccionDeLineas_data();
    void correccionDeLineas();
    void aceptarSegunValorCorrectivo_data();
    void aceptarSegunValorCorrectivo();
    void plantillaElegida();
    void plantillaDanadaLlegaAlLlamador();
    void exportacionDirecta();
    void posicionesGuardadas_data();
    void posicionesGuardadas();
    void formasImpresas_data();
    void formasImpresas();

private:
    // Returns a fresh module over the shared connections, references and settings. Tests that
    // depend on a setting change it before they call this. The module borrows what it gets, so it
    // must be gone before cleanupTestCase resets the members.
    std::unique_ptr<TdmReportesDec> modulo() {
        return std::make_unique<TdmReportesDec>(nullptr, *m_base->dat, *m_base->dec, *m_refs,
                                                qbxtest::globalesDePrueba());
    }
    TInforme& reporte(TdmReportesDec& m, const QString& nombre);
    // Stores the template choice of a report as the printer options left it.
    void guardaPlantilla(const QString& reporte, const QString& archivo);

    // Points to the static fixture inside initTestCase and owns nothing.
    qbxtest::CatalogFixture* m_catalogo = nullptr;
    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    // Holds the templates and PDF files the tests write. Qt removes the folder when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    // The year given to the first stored declaration. The other two are looked up under it as
    // well, so the three must fall in the same year.
    int m_anio = 0;
    int m_nroImportacion = 0; // regime 4000, declarant 3456
    int m_nroTransito = 0;    // regime 8000
    // The one declaration that also has a form stored with it. The tests that pass no form of
    // their own depend on it.
    int m_nroFormaGuardada = 0;
};

void TestReportesDecPoliza::initTestCase() {
    // This must come before the catalog fixture, because the catalog is opened inside the folder
    // it sets up.
    qbxtest::usaCarpetaMaquinaPrivada();
    // The store's shared catalog opens in the machine folder this makes and stays open until the
    // process ends, so the folder must outlive the database engine: a static does.
    static qbxtest::CatalogFixture catalogos;
    m_catalogo = &catalogos;
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // The extra regime goes in while the catalog is still closed to the module under test; the
    // references are opened on the next line.
    m_catalogo->runSql(catalogo, QString::fromUtf8(kCatalogoTransito));
    m_refs = m_catalogo->open(catalogo);
    QCOMPARE(m_refs->ErrorCreacion(), QString());

    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    QCOMPARE(m_base->error, QString());
    // Collects the messages that would otherwise be shown to the user. The check at the end of the
    // function proves that storing the test data raised none.
    qbx::MessageScript mensajes;
    TDatDec importacion = qbxtest::datDecCompleta();
    // The number is not chosen here: the returned row tells which year and number the declaration
    // received, and the tests use those as the key.
    const auto fila = m_base->dec->GuardaDeclaracion(importacion, QStringLiteral("0"), 0, 0);
    QVERIFY(fila);
    m_anio = fila->AnioId;
    m_nroImportacion = fila->NroId;
    TDatDec transito = qbxtest::datDecCompleta();
    // The regime is the sole difference from the first declaration, so a different result between
    // the two can come from nothing else in the data.
    transito.Caratula->regimen = QStringLiteral("8000");
    m_nroTransito = m_base->dec->GuardaDeclaracion(transito, QStringLiteral("0"), 0, 0)->NroId;
    TDatDec otra = qbxtest::datDecCompleta();
    m_nroFormaGuardada = m_base->dec->GuardaDeclaracion(otra, QStringLiteral("0"), 0, 0)->NroId;
    TPoliza guardada = forma();
    // Replaces the 150.25 that forma sets. With 500, the words "QUINIENTOS LEMPIRAS EXACTOS." can
    // come from the stored form alone and not from one built in memory.
    guardada.SetItemLiquidacion(1, 12, 500);
    QVERIFY(m_base->dec->ModificaPoliza(m_anio, m_nroFormaGuardada, &guardada, QStringLiteral("0")));
    QCOMPARE(mensajes.shown().size(), 0);
}

void TestReportesDecPoliza::init() {
    // Both stores are deleted because some tests save templates or field positions in them, and a
    // leftover would change what a later row prints. A cancelled print is also recognised by the
    // machine file not existing.
    QFile::remove(Registry::storeFilePath(RegistryRoot::LocalMachine));
    QFile::remove(Registry::storeFilePath(RegistryRoot::CurrentUser));
    // The settings are one object for the whole process and the tests change them freely, so the
    // values the tests start from are set again here.
    TdmGlobales& g = qbxtest::globalesDePrueba();
    g.TruncarCantKilosEnItems = false;
    g.Imp8PosArancel = false;
    g.ImpTotalLetrasPoliza = true;
    // These two are what the correction dialog must open with, shown as "1.30" and "3". They are
    // also what the reports receive when nobody is asked.
    g.CantCorrImpLineaAdic = 1.3;
    g.LineaInitCorrImpLineaAdic = 3;
}

void TestReportesDecPoliza::cleanupTestCase() {
    // The members are closed by hand while the static catalog fixture still exists, the database
    // first and the references after it.
    m_base.reset();
    m_refs.reset();
}

// The short name is what follows frxReportPoliza in the member's name. The position tests rely on
// this when they build the registry name of a template from it.
TInforme& TestReportesDecPoliza::reporte(TdmReportesDec& m, const QString& nombre) {
    const std::pair<const char*, TInforme*> informes[] = {
        {"C", m.frxReportPolizaC.get()},         {"T", m.frxReportPolizaT.get()},
        {"TAnt", m.frxReportPolizaTAnt.get()},   {"L", m.frxReportPolizaL.get()},
        {"LSimp", m.frxReportPolizaLSimp.get()}, {"CImg", m.frxReportPolizaCImg.get()},
        {"TImg", m.frxReportPolizaTImg.get()},   {"LImg", m.frxReportPolizaLImg.get()}};
    for (const auto& [n, r] : informes)
        if (nombre == QLatin1String(n))
            return *r;
    // qFatal ends the program, so the function needs no return here and a misspelt name in a data
    // row cannot go unnoticed.
    qFatal("reporte desconocido");
}

// Takes the full component name, such as frxReportPolizaL, since the three value names are derived
// from it. The tests call it before printing and then accept the printer options as they open, so
// the stored choice is what takes effect.
void TestReportesDecPoliza::guardaPlantilla(const QString& nombre, const QString& archivo) {
    Registry r(RegistryRoot::LocalMachine);
    QVERIFY(r.openKey(qbx::platform::kQbxRegistryKey, true));
    // The printer kind stored as 1 is read back in plantillaElegida as a report that is not dot
    // matrix.
    r.writeInteger(qbx::impresion::ValorTipo(nombre), 1);
    r.writeInteger(qbx::impresion::ValorOpcion(nombre), 1);
    r.writeString(qbx::impresion::ValorArchivo(nombre), archivo);
    r.closeKey();
}

// ---- the fillers ----

void TestReportesDecPoliza::cabeceraDeDeclaracionOForma_data() {
    QTest::addColumn<bool>("conDeclaracion");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("esperado");
    // The stored declaration: regime 4000 (an import in the catalog), declarant 3456, importer
    // 08019999123456, supplier "Calle 1, Miami", invoice rate 24.6789. The form: "E", agent 99,
    // RTN-FORMA, rate 24.5.
    const std::pair<const char*, const char*> conDec[] = {{"TIPOIMPORTACION", "X"},
                                                          {"TIPOEXPORTACION", ""},
                                                          {"NROAGENTE", "3456"},
                                                          {"RTNIMPORTADOR", "08019999123456"},
                                                          {"DIRPROVEEDOR", "Calle 1, Miami"},
                                                          {"TASACAMBIARIA", "24.6789"},
                                                          {"VALORCIFLPS", "27,405.92"},
                                                          {"NOMAGENTE", "AGENTE DE LA FORMA"}};
    // VALORCIFLPS is the form's CIF times the rate of the source that applies: 1110.5 × 24.5 =
    // 27,207.25 here and 1110.5 × 24.6789 = 27,405.92 with the declaration. DIRPROVEEDOR stays
    // empty without a declaration even though the form carries an address.
    const std::pair<const char*, const char*> sinDec[] = {{"TIPOIMPORTACION", ""},      {"TIPOEXPORTACION", "X"},
                                                          {"NROAGENTE", "99"},          {"RTNIMPORTADOR", "RTN-FORMA"},
                                                          {"DIRPROVEEDOR", ""},         {"TASACAMBIARIA", "24.5000"},
                                                          {"VALORCIFLPS", "27,207.25"}, {"NROREGISTRO", ""}};
    for (const auto& [campo, valor] : conDec)
        QTest::addRow("declaración %s", campo) << true << campo << valor;
    for (const auto& [campo, valor] : sinDec)
        QTest::addRow("forma %s", campo) << false << campo << valor;
    // Whatever the source: the form's own texts, amounts, the liquidation boxes and the totals.
    const std::pair<const char*, const char*> comunes[] = {
        {"NROPREIMPRESO", "PRE-2024-77"}, {"CANTIDADF", "4"},          {"ANIOCORRELATIVO", "24"},
        {"VALORFOB", "1,000.00"},         {"VALOROGASTOS", "0.00"},    {"VALORAJUSTES", ""},
        {"IMPORTACION_AU", "150.25"},     {"IMPORTACION_EX", "75.00"}, {"EXPORTACION_AU", ""},
        {"IMPORTACION_LI", ""},           {"TOTALLIQ_AU", "150.25"},   {"TOTALPDA", "3"},
        {"TOTALCANTIDAD", "6.00"},        {"TOTALKILOS", "60.00"},     {"TOTALFOB", ""}};
    // The totals come from the three lines of forma: 1 + 2 + 3 = 6 units and 10 + 20 + 30 = 60
    // kilos. TOTALFOB and VALORAJUSTES print empty instead of zero, while VALOROGASTOS prints its
    // 0.00.
    for (const auto& [campo, valor] : comunes)
        QTest::addRow("ambas %s", campo) << true << campo << valor;
}

void TestReportesDecPoliza::cabeceraDeDeclaracionOForma() {
    QFETCH(bool, conDeclaracion);
    QFETCH(QString, campo);
    QFETCH(QString, esperado);
    qbx::MessageScript mensajes;
    auto m = modulo();
    const TPoliza p = forma();
    // A key that holds no declaration: the form is all there is.
    const int nro = conDeclaracion ? m_nroImportacion : 999;
    // The two flags are transit and lines; with both off, the plain header is filled. The form is
    // passed in either case, so the rows differ only in whether the key finds a declaration.
    m->LlenaPolizaReporte(m_anio, nro, *m->frxReportPolizaC, false, false, &p);
    // Checked before the field, so a header added twice shows up as such and not as a puzzling
    // text.
    QCOMPARE(m->cdsPolizaC->RecordCount(), 1);
    QCOMPARE(ultimo(*m->cdsPolizaC, campo), esperado);
    QCOMPARE(mensajes.shown().size(), 0);
}

void TestReportesDecPoliza::fechas_data() {
    QTest::addColumn<bool>("transito");
    // The dates travel as numbers, so that rows can also hold values that are no calendar day: 0
    // for no date and 0.5 for a time alone.
    QTest::addColumn<double>("cancelacion");
    QTest::addColumn<double>("garantia");
    QTest::addColumn<double>("aceptacion");
    QTest::addColumn<QStringList>("esperado"); // FCANCELACION, FVGARANTIA, VALORGARANTIA, FACEPTACION, NOMAGENTE

    const double c = fecha(2024, 3, 5), gar = fecha(2024, 11, 20), a = fecha(2024, 1, 9);
    // The runs of blanks are part of the expected text, since they place day, month and year in
    // the printed boxes. They differ from one date to another, so the strings must be kept to the
    // character.
    QTest::newRow("casillas del formulario")
        << false << c << gar << a
        << QStringList{"5     3     2024", "20     11       2024", "2,500.00", "9     1    2024", "AGENTE DE LA FORMA"};
    // In transit the dates print as dd/MM/yyyy and the agent's name gives way to the acceptance
    // date.
    QTest::newRow("tránsito en fechas y aceptación en el agente")
        << true << c << gar << a << QStringList{"05/03/2024", "20/11/2024", "2,500.00", "09/01/2024", "09/01/2024"};
    // The form still holds a guarantee of 2500, yet VALORGARANTIA is expected empty: the amount
    // prints only along with its date.
    QTest::newRow("sin fechas") << false << 0.0 << 0.0 << 0.0 << QStringList{"", "", "", "", "AGENTE DE LA FORMA"};
    // The agent field follows the acceptance date in transit, so without that date it stays empty
    // and does not fall back to the agent's name.
    QTest::newRow("tránsito sin aceptación deja el agente vacío")
        << true << 0.0 << 0.0 << 0.0 << QStringList{"", "", "", "", ""};
    // Only the time of day: no date for the boxes.
    QTest::newRow("hora sin día") << false << 0.5 << 0.25 << 0.0 << QStringList{"", "", "", "", "AGENTE DE LA FORMA"};
}

void TestReportesDecPoliza::fechas() {
    QFETCH(bool, transito);
    QFETCH(double, cancelacion);
    QFETCH(double, garantia);
    QFETCH(double, aceptacion);
    QFETCH(QStringList, esperado);
    qbx::MessageScript mensajes;
    auto m = modulo();
    TPoliza p = forma();
    p.Cancelacion = cancelacion;
    p.FechaGarantia = garantia;
    p.FechaAceptacion = aceptacion;
    // Key 999 holds no declaration, so the dates come from the form. The report and the flag are
    // switched together, as the two belong to the same layout.
    m->LlenaPolizaReporte(m_anio, 999, transito ? *m->frxReportPolizaT : *m->frxReportPolizaC, transito, false, &p);
    TDataSetInforme& c = *m->cdsPolizaC;
    const QStringList leido{ultimo(c, "FCANCELACION"), ultimo(c, "FVGARANTIA"), ultimo(c, "VALORGARANTIA"),
                            ultimo(c, "FACEPTACION"), ultimo(c, "NOMAGENTE")};
    QCOMPARE(leido, esperado);
    // The calls to ultimo above left the cursor at the end; without this the raw value would not
    // be read from the header row.
    c.First();
    // FFCANCELACION holds the date as a value beside its text. A date with a time but no day
    // counts as none: 0.5 truncates to 0, so the expected value is the conversion of 0.
    QCOMPARE(c.Valor(QStringLiteral("FFCANCELACION")).toDateTime(),
             qbx::toQDateTime(std::trunc(cancelacion) != 0 ? cancelacion : 0));
}

void TestReportesDecPoliza::transitoPorBanderaYPorCodigo_data() {
    QTest::addColumn<QString>("reporte");
    QTest::addColumn<QString>("regimenForma");
    QTest::addColumn<QString>("declaracion");   // "": none stored under the key
    // This field reveals how the line was filled: a numbered line worth 0 prints "0.00" on a
    // normal form and nothing in transit.
    QTest::addColumn<QString>("valorSinMonto"); // VALORFOB of a numbered line worth 0
    QTest::addColumn<QString>("fcancelacion");

    QTest::newRow("encabezado") << "C"
                                << "1000"
                                << ""
                                << "0.00"
                                << "5     3     2024";
    QTest::newRow("reporte de tránsito") << "T"
                                         << "1000"
                                         << ""
                                         << ""
                                         << "05/03/2024";
    QTest::newRow("tránsito anterior") << "TAnt"
                                       << "1000"
                                       << ""
                                       << ""
                                       << "05/03/2024";
    // A transit regime turns the later fields to transit; the dates before it stay in boxes.
    QTest::newRow("régimen 8000 de la forma") << "C"
                                              << "8000"
                                              << ""
                                              << ""
                                              << "5     3     2024";
    // Together with the 8000 row this fixes the border: 7999 still fills the lines as a normal
    // form.
    QTest::newRow("régimen 7999") << "C"
                                  << "7999"
                                  << ""
                                  << "0.00"
                                  << "5     3     2024";
    // A code that is no number must not count as transit and must not raise an error.
    QTest::newRow("régimen no numérico") << "C"
                                         << "TMZL"
                                         << ""
                                         << "0.00"
                                         << "5     3     2024";
    // The form says 1000 and the stored declaration 8000; the empty amount shows that the
    // declaration's regime decides.
    QTest::newRow("régimen 8000 de la declaración") << "C"
                                                    << "1000"
                                                    << "transito"
                                                    << ""
                                                    << "5     3     2024";
    // The opposite case: the form says 8000, but the declaration has regime 4000, so the zero
    // amount prints.
    QTest::newRow("la declaración manda sobre la forma") << "C"
                                                         << "8000"
                                                         << "importacion"
                                                         << "0.00"
                                                         << "5     3     2024";
}

void TestReportesDecPoliza::transitoPorBanderaYPorCodigo() {
    QFETCH(QString, reporte);
    QFETCH(QString, regimenForma);
    QFETCH(QString, declaracion);
    QFETCH(QString, valorSinMonto);
    QFETCH(QString, fcancelacion);
    qbx::MessageScript mensajes;
    auto m = modulo();
    TPoliza p = forma(1);
    p.CodRegimen = regimenForma;
    // Only the FOB becomes 0. The CIF stays at 100, which lets the same line show both the rule
    // for zero and the rule for a positive amount.
    p.Items.first().ValorFob = 0;
    const int nro = declaracion == u"transito" ? m_nroTransito : declaracion == u"importacion" ? m_nroImportacion : 999;
    TInforme& r = this->reporte(*m, reporte);
    // True for "T" and "TAnt". The rows that test a regime code all use "C", so there the flag
    // stays off and only the code can turn transit on.
    const bool transito = reporte.startsWith(u'T');
    m->LlenaPolizaReporte(m_anio, nro, r, transito, false, &p);
    QCOMPARE(ultimo(*m->cdsPolizaL, "VALORFOB"), valorSinMonto);
    QCOMPARE(ultimo(*m->cdsPolizaL, "VALORCIF"), QStringLiteral("100.00")); // a positive amount always prints
    QCOMPARE(ultimo(*m->cdsPolizaC, "FCANCELACION"), fcancelacion);
}

void TestReportesDecPoliza::lineasPorReporte_data() {
    QTest::addColumn<QString>("reporte");
    QTest::addColumn<int>("lineasForma");
    QTest::addColumn<QStringList>("pdas"); // PDA of the printed lines
    QTest::addColumn<QString>("totalPda");

    // Gives the numbers from desde to hasta, both included, as the texts that PDA prints.
    auto rango = [](int desde, int hasta) {
        QStringList s;
        for (int i = desde; i <= hasta; ++i)
            s << QString::number(i);
        return s;
    };
    // The totals depend on the count as well: 11 lines still leave TOTALPDA on the header, while
    // from 12 on the header page drops it.
    QTest::newRow("encabezado de 11 con totales") << "C" << 11 << rango(1, 11) << "11";
    QTest::newRow("encabezado de 12 sin totales") << "C" << 12 << rango(1, 12) << "";
    QTest::newRow("encabezado corta en 12") << "C" << 15 << rango(1, 12) << "";
    QTest::newRow("tránsito corta en 12") << "T" << 15 << rango(1, 12) << "";
    // With exactly 12 lines everything fits on the header, so the additional sheet gets no lines,
    // yet its total still counts the 12.
    QTest::newRow("adicionales de 12 sin líneas") << "L" << 12 << QStringList{} << "12";
    QTest::newRow("adicionales desde la 13") << "L" << 15 << rango(13, 15) << "15";
    QTest::newRow("adicionales de imagen desde la 13") << "LImg" << 14 << rango(13, 14) << "14";
    QTest::newRow("lista simple con todas") << "LSimp" << 15 << rango(1, 15) << "15";
}

void TestReportesDecPoliza::lineasPorReporte() {
    QFETCH(QString, reporte);
    QFETCH(int, lineasForma);
    QFETCH(QStringList, pdas);
    QFETCH(QString, totalPda);
    qbx::MessageScript mensajes;
    auto m = modulo();
    const TPoliza p = forma(lineasForma);
    TInforme& r = this->reporte(*m, reporte);
    const bool transito = reporte == u"T";
    // Whatever is neither the transit nor the header report is a lines report here: L, LImg and
    // LSimp.
    const bool lineas = !transito && reporte != u"C";
    m->LlenaPolizaReporte(m_anio, 999, r, transito, lineas, &p);
    QCOMPARE(columna(*m->cdsPolizaL, "PDA"), pdas);
    // TOTALPDA is a header field even when the report prints lines, so it is read from cdsPolizaC
    // and counts the whole form, not the printed rows.
    QCOMPARE(ultimo(*m->cdsPolizaC, "TOTALPDA"), totalPda);
}

void TestReportesDecPoliza::partidasYContinuaciones_data() {
    QTest::addColumn<TItemPoliza>("item");
    QTest::addColumn<bool>("truncar");
    QTest::addColumn<bool>("imp8");
    // PDA, CANTIDAD, KILOS, POSARANCEL, VALORFOB, GRAV, TOTALDERECHOS, MARCA
    QTest::addColumn<QStringList>("esperado");
    // The quantity as a number, apart from its printed text, so a row can show that the formatting
    // did not alter the value.
    QTest::addColumn<double>("dCantidad");

    // The base item. Most of the rows below copy it and change one or two fields, so what differs
    // in the expected list comes from that change or from the setting.
    const TItemPoliza partida = linea(1, QStringLiteral("CABALLOS"), 3.5, 10, 100);
    QTest::newRow("partida") << partida << false << false
                             << QStringList{"1", "3.50", "10.00", "0101.21.00.00.00", "100.00", "15%", "15.00", ""}
                             << 3.5;
    // Dropping decimals applies only to whole numbers: 10 kilos print as "10", but 3.5 keeps
    // "3.50", so no fraction is lost.
    QTest::newRow("truncar deja decimales con fracción")
        << partida << true << false << QStringList{"1", "3.50", "10", "0101.21.00.00.00", "100.00", "15%", "15.00", ""}
        << 3.5;
    TItemPoliza entera = partida;
    entera.Cantidad = 3;
    QTest::newRow("truncar quita los decimales de un entero")
        << entera << true << false << QStringList{"1", "3", "10", "0101.21.00.00.00", "100.00", "15%", "15.00", ""}
        << 3.0;
    QTest::newRow("entero sin truncar") << entera << false << false
                                        << QStringList{"1",      "3.00", "10.00", "0101.21.00.00.00",
                                                       "100.00", "15%",  "15.00", ""}
                                        << 3.0;
    // On an item line the setting takes off the last pair: 0101.21.00.00.00 prints as
    // 0101.21.00.00. The continuation line further down is cut shorter.
    QTest::newRow("posición de 8 en la partida")
        << partida << false << true << QStringList{"1", "3.50", "10.00", "0101.21.00.00", "100.00", "15%", "15.00", ""}
        << 3.5;
    // On a numbered line zero is an amount and prints as "0.00". The same zero on a line without a
    // number prints nothing.
    TItemPoliza sinMonto = partida;
    sinMonto.ValorFob = sinMonto.ValorCif = 0;
    sinMonto.TotalDerechos = 0;
    QTest::newRow("partida sin monto imprime ceros")
        << sinMonto << false << false
        << QStringList{"1", "3.50", "10.00", "0101.21.00.00.00", "0.00", "15%", "0.00", ""} << 3.5;
    TItemPoliza sinDerechos = partida;
    // Unlike the zero in the row before, -1 means that the duties have no value, and the field
    // stays empty.
    sinDerechos.TotalDerechos = -1;
    QTest::newRow("derechos sin valor") << sinDerechos << false << false
                                        << QStringList{"1",      "3.50", "10.00", "0101.21.00.00.00",
                                                       "100.00", "15%",  "",      ""}
                                        << 3.5;
    // Marca and Vin are both set, and the mark prints. The continuation line below carries the
    // same mark without a Vin or a quantity, and there it does not.
    TItemPoliza vehiculo = partida;
    vehiculo.Marca = QStringLiteral("TOYOTA");
    vehiculo.Vin = QStringLiteral("JT123");
    QTest::newRow("vehículo") << vehiculo << false << false
                              << QStringList{"1",      "3.50", "10.00", "0101.21.00.00.00",
                                             "100.00", "15%",  "15.00", "TOYOTA"}
                              << 3.5;
    // A line with a quantity but no item number is still an item line, printed as one without a
    // number: amounts only when above 0.
    TItemPoliza sinPda = linea(0, QStringLiteral("SIN NUMERO"), 2, 0, 0);
    sinPda.PosArancel = QStringLiteral("0101.21.00.00.00");
    sinPda.Grav = QStringLiteral("5%");
    // linea left -1 here because the number is 0. Setting it to 0 shows that the duties follow
    // their own rule: they print "0.00" while the empty FOB beside them prints nothing.
    sinPda.TotalDerechos = 0;
    QTest::newRow("cantidad sin número") << sinPda << false << false
                                         << QStringList{"", "2.00", "", "0101.21.00.00.00", "", "5%", "0.00", ""}
                                         << 2.0;
    // Rate, duties and mark are filled in so that the test can show they are left out. Of these
    // fields a continuation prints only its tariff position, besides the description and unit that
    // the body checks.
    TItemPoliza continuacion = linea(0, QStringLiteral("DE RAZA"));
    continuacion.PosArancel = QStringLiteral("0101.21.00.00.00");
    continuacion.Grav = QStringLiteral("15%");
    continuacion.TotalDerechos = 12;
    continuacion.Marca = QStringLiteral("TOYOTA");
    QTest::newRow("continuación") << continuacion << false << false
                                  << QStringList{"", "", "", "0101.21.00.00.00", "", "", "", ""} << 0.0;
    // A continuation loses two pairs, one more than an item line: 0101.21.00.00.00 prints as
    // 0101.21.00.
    QTest::newRow("posición de 8 en la continuación")
        << continuacion << false << true << QStringList{"", "", "", "0101.21.00", "", "", "", ""} << 0.0;
    // Kilos and value above 0 do print on a continuation. The kilos also follow the truncating
    // setting, so 4 appears as "4" and not "4.00".
    TItemPoliza conKilos = continuacion;
    conKilos.Kilos = 4;
    conKilos.ValorFob = 7;
    QTest::newRow("continuación con kilos y valor")
        << conKilos << true << false << QStringList{"", "", "4", "0101.21.00.00.00", "7.00", "", "", ""} << 0.0;
}

void TestReportesDecPoliza::partidasYContinuaciones() {
    QFETCH(TItemPoliza, item);
    QFETCH(bool, truncar);
    QFETCH(bool, imp8);
    QFETCH(QStringList, esperado);
    QFETCH(double, dCantidad);
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // The settings go in before the module is built and the report filled. Nothing restores them
    // at the end of this test; init does so before the next row.
    g.TruncarCantKilosEnItems = truncar;
    g.Imp8PosArancel = imp8;
    qbx::MessageScript mensajes;
    auto m = modulo();
    // A form with no lines of its own, so the item under test is the single row and every value
    // read must come from it.
    TPoliza p = forma(0);
    p.Items << item;
    m->LlenaPolizaReporte(m_anio, 999, *m->frxReportPolizaC, false, false, &p);
    TDataSetInforme& l = *m->cdsPolizaL;
    QCOMPARE(l.RecordCount(), 1);
    l.First();
    QStringList leido;
    // The order must match that of the expected lists, which are compared as a whole.
    for (const char* campo : {"PDA", "CANTIDAD", "KILOS", "POSARANCEL", "VALORFOB", "GRAV", "TOTALDERECHOS", "MARCA"})
        leido << l.Texto(QString::fromLatin1(campo));
    QCOMPARE(leido, esperado);
    QCOMPARE(l.Valor(QStringLiteral("DCANTIDAD")).toDouble(), dCantidad);
    QCOMPARE(l.Texto(QStringLiteral("DESCRIPCION1")), item.Descripcion);
    // linea always sets KGM, and the unit is expected on items and continuations alike.
    QCOMPARE(l.Texto(QStringLiteral("UNIDAD")), QStringLiteral("KGM"));
}

void TestReportesDecPoliza::sinFormaNadaSeAgrega() {
    // No form given and none stored: the report prints its layout alone.
    qbx::MessageScript mensajes;
    auto m = modulo();
    // The null form matters as much as the unknown key: a null form makes the module look for a
    // stored one under that key, and 999 has none.
    m->LlenaPolizaReporte(m_anio, 999, *m->frxReportPolizaC, false, false, nullptr);
    QCOMPARE(m->cdsPolizaC->TotalRegistros(), 0);
    QCOMPARE(m->cdsPolizaL->TotalRegistros(), 0);

    // A stored form is read when none is given.
    m->LlenaPolizaReporte(m_anio, m_nroFormaGuardada, *m->frxReportPolizaC, false, false, nullptr);
    // The same module is filled a second time, this time with a key that has a stored form. The
    // header count and the three lines are those of the form saved in initTestCase.
    QCOMPARE(m->cdsPolizaC->TotalRegistros(), 1);
    QCOMPARE(ultimo(*m->cdsPolizaC, "NROPREIMPRESO"), QStringLiteral("PRE-2024-77"));
    QCOMPARE(m->cdsPolizaL->TotalRegistros(), 3);
}

void TestReportesDecPoliza::datosDeMuestra_data() {
    QTest::addColumn<bool>("transito");
    QTest::addColumn<bool>("lineas");
    QTest::addColumn<int>("filas");
    QTest::addColumn<QString>("fcancelacion");
    QTest::addColumn<QString>("nomAgente");
    QTest::addColumn<QString>("liquidacion"); // IMPORTACION_AU
    QTest::addColumn<int>("observaciones");

    // The sample prints the current day, so the expected texts are built from the clock, and a run
    // that crosses midnight between the data and the body would not match.
    const QDate hoy = QDate::currentDate();
    // Day and month without leading zeros, as in 5/3/2024. The transit sample uses this form in
    // the agent's field but dd/MM/yyyy in the cancellation date.
    const QString sinCeros = QStringLiteral("%1/%2/%3").arg(hoy.day()).arg(hoy.month()).arg(hoy.year());
    // The sample separates the parts with four blanks, unlike the uneven blanks used for real
    // dates in the header test.
    const QString casillas = QStringLiteral("%1    %2    %3").arg(hoy.day()).arg(hoy.month()).arg(hoy.year());
    // Header: two items and a blank, three groups of three blanks, the closing line.
    QTest::newRow("encabezado") << false << false << 13 << casillas << QString(20, u'X') << "99,999,999.99" << 50;
    QTest::newRow("tránsito") << true << false << 13 << hoy.toString(QStringLiteral("dd/MM/yyyy")) << sinCeros << ""
                              << 55;
    // Lines: six groups of two items and a blank, the closing line.
    QTest::newRow("adicionales") << false << true << 19 << casillas << QString(20, u'X') << "99,999,999.99" << 50;
}

void TestReportesDecPoliza::datosDeMuestra() {
    QFETCH(bool, transito);
    QFETCH(bool, lineas);
    QFETCH(int, filas);
    QFETCH(QString, fcancelacion);
    QFETCH(QString, nomAgente);
    QFETCH(QString, liquidacion);
    QFETCH(int, observaciones);
    auto m = modulo();
    // The sample needs neither key nor form; the two flags alone choose the layout to fill.
    m->LlenaPolizaMuestra(transito, lineas);
    TDataSetInforme& c = *m->cdsPolizaC;
    QCOMPARE(c.RecordCount(), 1);
    QCOMPARE(ultimo(c, "FCANCELACION"), fcancelacion);
    QCOMPARE(ultimo(c, "NOMAGENTE"), nomAgente);
    QCOMPARE(ultimo(c, "IMPORTACION_AU"), liquidacion);
    QCOMPARE(ultimo(c, "OBSERVACIONES").size(), observaciones);
    // A single blank and not an empty text; the comparison is exact, so the two are not
    // interchangeable.
    QCOMPARE(ultimo(c, "TOTALPDA"), QStringLiteral(" "));
    QCOMPARE(ultimo(c, "CODIMPORTADOR"), QStringLiteral("07"));

    TDataSetInforme& l = *m->cdsPolizaL;
    QCOMPARE(l.RecordCount(), filas);
    const QStringList pdas = columna(l, "PDA");
    // The first group: two filled items and then a blank line, whose number is again a single
    // space.
    QCOMPARE(pdas.mid(0, 3), (QStringList{"99", "99", " "}));
    const QStringList kilos = columna(l, "KILOS");
    QCOMPARE(kilos.at(2), QStringLiteral("  ")); // a blank line
    // The closing line has kilos and value but no number, as the next check shows, so it reads as
    // a row of totals under the items.
    QCOMPARE(kilos.last(), QStringLiteral("99999.99"));
    QCOMPARE(pdas.last(), QStringLiteral(" "));
    QCOMPARE(ultimo(l, "VALORFOB"), QStringLiteral("99,999.99"));
    QCOMPARE(columna(l, "POSARANCEL").first(), QStringLiteral("9999.99.99.99"));
}

// ---- the total in words ----

void TestReportesDecPoliza::totalEnLetras_data() {
    QTest::addColumn<bool>("ajuste");
    QTest::addColumn<double>("total");
    QTest::addColumn<bool>("formaGuardada"); // the total comes from the stored form (500)
    QTest::addColumn<QString>("linea1");
    QTest::addColumn<QString>("linea2");

    // The first line holds at most 40 characters. This text has exactly 40, counting the blanks
    // and the final point, and must not be split.
    QTest::newRow("exactamente 40") << true << 230.31 << false << "DOSCIENTOS TREINTA LEMPIRAS CON 31/ 100."
                                    << "";
    // The words up to "CON" fill the 40 characters exactly, so the cents go down whole.
    QTest::newRow("40 y el resto abajo") << true << 339.98 << false << "TRESCIENTOS TREINTA Y NUEVE LEMPIRAS CON"
                                         << "98/ 100.";
    // "SETENTA" does not fit; "Y" would, but follows it down.
    QTest::newRow("una palabra más baja con las siguientes")
        << true << 17777777.77 << false << "DIEZ Y SIETE MILLONES SETECIENTOS"
        << "SETENTA Y SIETE MIL SETECIENTOS SETENTA Y SIETE LEMPIRAS CON 77/ 100.";
    // Zero and negative totals leave both lines empty instead of spelling out an amount.
    QTest::newRow("cero") << true << 0.0 << false << ""
                          << "";
    QTest::newRow("negativo") << true << -5.0 << false << ""
                              << "";
    QTest::newRow("ajuste apagado") << false << 500.0 << false << ""
                                    << "";
    // The 0 in this row is not used: the body passes no form, and the words come from the 500
    // stored in initTestCase.
    QTest::newRow("de la forma guardada") << true << 0.0 << true << "QUINIENTOS LEMPIRAS EXACTOS."
                                          << "";
}

void TestReportesDecPoliza::totalEnLetras() {
    QFETCH(bool, ajuste);
    QFETCH(double, total);
    QFETCH(bool, formaGuardada);
    QFETCH(QString, linea1);
    QFETCH(QString, linea2);
    // Set before the module is built, because the setting decides whether the words are written at
    // all.
    qbxtest::globalesDePrueba().ImpTotalLetrasPoliza = ajuste;
    qbx::MessageScript mensajes;
    // Stands in for the preview window, so that printing does not wait for a user, and counts the
    // views shown.
    GuionImpresion guion;
    auto m = modulo();
    TInforme& r = *m->frxReportPolizaC;
    if (formaGuardada) {
        // The null form makes the flow read the stored one, so this branch covers the total of a
        // form the caller did not supply.
        m->ShowReportePoliza(m_anio, m_nroFormaGuardada, nullptr, r, QStringLiteral("P"), false, false, false);
    } else {
        TPoliza p = forma();
        // Replaces the box that feeds the words; the other boxes keep their values, so the text
        // depends on this number alone.
        p.SetItemLiquidacion(1, 12, total);
        m->ShowReportePoliza(m_anio, 999, &p, r, QStringLiteral("P"), false, false, false);
    }
    QCOMPARE(guion.vistasMostradas(), 1);
    QCOMPARE(r.Variable(QStringLiteral("TOTALENLETRAS1")).toString(), linea1);
    QCOMPARE(r.Variable(QStringLiteral("TOTALENLETRAS2")).toString(), linea2);
    // Passed as plain text, not as an expression in quotes.
    QCOMPARE(r.Variable(QStringLiteral("TOTALENLETRAS1")).typeId(), QMetaType::QString);
}

// ---- the flow ----

void TestReportesDecPoliza::opcionesCanceladas() {
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    // The setting and the report variable are noted before the flow runs, to prove that cancelling
    // leaves both as they were.
    const double valor = qbxtest::globalesDePrueba().CantCorrImpLineaAdic;
    const QVariant variableAntes = m->frxReportPolizaL->Variable(QStringLiteral("ValorCorrectivo"));
    // There is one handler, for the printer options. If the correction dialog opened as well, it
    // would be counted as left over and the test would fail.
    Modales modales({opciones(false)});
    // The lines report without a document would ask for the correction next: nothing follows.
    m->ShowReportePoliza(0, 0, nullptr, *m->frxReportPolizaL, QStringLiteral("P"), true, true, false);
    QCOMPARE(modales.atendidos, 1);
    QCOMPARE(modales.sobrantes, 0);
    QCOMPARE(guion.vistasMostradas(), 0);
    QCOMPARE(m->cdsPolizaC->TotalRegistros(), 0);
    QCOMPARE(m->cdsPolizaL->TotalRegistros(), 0);
    QCOMPARE(qbxtest::globalesDePrueba().CantCorrImpLineaAdic, valor);
    QCOMPARE(m->frxReportPolizaL->Variable(QStringLiteral("ValorCorrectivo")), variableAntes);
    // init removed the file, so its absence shows that cancelled options are not saved.
    QVERIFY(!QFile::exists(Registry::storeFilePath(RegistryRoot::LocalMachine)));
}

void TestReportesDecPoliza::nombresPropuestos_data() {
    QTest::addColumn<QString>("reporte");
    QTest::addColumn<bool>("documento");
    QTest::addColumn<bool>("dialogo");
    QTest::addColumn<bool>("ofrecePlantilla");
    QTest::addColumn<QString>("propuesto");

    QTest::newRow("encabezado") << "C" << true << true << true << "0801-77.pdf";
    QTest::newRow("tránsito") << "T" << true << true << true << "0801-77.pdf";
    QTest::newRow("tránsito anterior") << "TAnt" << true << true << true << "0801-77.pdf";
    // The reports that print lines add "_Adicional" to the name, which keeps their file from
    // replacing that of the header with the same number.
    QTest::newRow("adicionales") << "L" << true << true << true << "0801-77_Adicional.pdf";
    QTest::newRow("lista simple") << "LSimp" << true << true << true << "0801-77_Adicional.pdf";
    // The image forms open the printer options without the template field; the suggested name does
    // not depend on that.
    QTest::newRow("encabezado de imagen") << "CImg" << true << true << false << "0801-77.pdf";
    QTest::newRow("tránsito de imagen") << "TImg" << true << true << false << "0801-77.pdf";
    QTest::newRow("adicionales de imagen") << "LImg" << true << true << false << "0801-77_Adicional.pdf";
    // Without a document the blank form prints. The options then offer no template either, but the
    // name is still suggested.
    QTest::newRow("formulario en blanco") << "C" << false << true << false << "0801-77.pdf";
    // When the options are skipped the preview opens just the same, only without a suggested name.
    QTest::newRow("sin opciones no hay nombre") << "C" << true << false << false << "";
}

void TestReportesDecPoliza::nombresPropuestos() {
    QFETCH(QString, reporte);
    QFETCH(bool, documento);
    QFETCH(bool, dialogo);
    QFETCH(bool, ofrecePlantilla);
    QFETCH(QString, propuesto);
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    bool ofrecida = false;
    // Without a dialog the list is empty, so an unexpected one would be cancelled instead of
    // blocking the test.
    Modales modales(dialogo ? QList<Modales::Accion>{opciones(true, &ofrecida)} : QList<Modales::Accion>{});
    const TPoliza p = forma();
    // Year and number 0 mean that there is no document. The form is passed even so, and the flow
    // must go by the key.
    m->ShowReportePoliza(documento ? m_anio : 0, documento ? m_nroImportacion : 0, &p, this->reporte(*m, reporte),
                         QStringLiteral("0801-77"), dialogo, false, false);
    QCOMPARE(modales.atendidos, dialogo ? 1 : 0);
    QCOMPARE(ofrecida, ofrecePlantilla);
    QCOMPARE(guion.vistasMostradas(), 1);
    QCOMPARE(guion.ultimoArchivoPropuesto(), propuesto);
    // Checks that a real PDF was produced, by its opening bytes, whatever the report.
    QVERIFY(guion.ultimoPdfMostrado().startsWith("%PDF"));
}

void TestReportesDecPoliza::correccionDeLineas_data() {
    QTest::addColumn<QString>("reporte");
    QTest::addColumn<bool>("documento");
    QTest::addColumn<bool>("dialogo");   // the printer options
    QTest::addColumn<QString>("accion"); // the correction: "aceptar", "cancelar", "" not asked
    // A negative value marks the report that does not take part in the correction; the body then
    // checks only that its variable was left alone.
    QTest::addColumn<double>("valor");   // ValorCorrectivo afterwards (stored and passed)
    QTest::addColumn<int>("linea");
    // The flow is called with its last argument set to true. EsTransito takes that value only when
    // the printer options were shown; in the other rows the variable keeps what the report had.
    QTest::addColumn<QVariant>("esTransito"); // invalid: left as the report had it

    QTest::newRow("sin documento aceptar guarda") << "L" << false << false << "aceptar" << 2.75 << 5 << QVariant();
    // The handler types 2.75 and 5 before it cancels, so finding 1.3 and 3 afterwards proves that
    // the typed values were dropped.
    QTest::newRow("sin documento cancelar conserva") << "L" << false << false << "cancelar" << 1.3 << 3 << QVariant();
    QTest::newRow("lista simple sin documento") << "LSimp" << false << true << "aceptar" << 2.75 << 5 << QVariant(true);
    // The correction is asked for only on the blank sample. With a document the stored values are
    // passed on without a question.
    QTest::newRow("con documento no pregunta") << "L" << true << false << "" << 1.3 << 3 << QVariant();
    QTest::newRow("con opciones pasa el tránsito") << "L" << true << true << "" << 1.3 << 3 << QVariant(true);
    QTest::newRow("imagen de adicionales no corrige") << "LImg" << false << false << "" << -1.0 << -1 << QVariant();
}

void TestReportesDecPoliza::correccionDeLineas() {
    QFETCH(QString, reporte);
    QFETCH(bool, documento);
    QFETCH(bool, dialogo);
    QFETCH(QString, accion);
    QFETCH(double, valor);
    QFETCH(int, linea);
    QFETCH(QVariant, esTransito);
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    // The options open before the correction, and the handlers must be added in that order.
    QList<Modales::Accion> acciones;
    if (dialogo)
        acciones << opciones(true);
    QStringList abiertoCon;
    if (!accion.isEmpty())
        acciones << correccion(accion == u"aceptar", QStringLiteral("2.75"), QStringLiteral("5"), &abiertoCon);
    // Modales works on a copy of the list, so the size of acciones can still be compared after the
    // handlers have been used up.
    Modales modales(acciones);
    const TPoliza p = forma(14);
    TInforme& r = this->reporte(*m, reporte);
    // Noted before the flow, as these are the values expected where the report variables must stay
    // untouched.
    const QVariant valorAntes = r.Variable(QStringLiteral("ValorCorrectivo"));
    const QVariant transitoAntes = r.Variable(QStringLiteral("EsTransito"));
    m->ShowReportePoliza(documento ? m_anio : 0, documento ? m_nroImportacion : 0, &p, r, QStringLiteral("P"), dialogo,
                         false, true);
    QCOMPARE(modales.atendidos, acciones.size());
    QCOMPARE(modales.sobrantes, 0);
    QCOMPARE(guion.vistasMostradas(), 1);
    // The dialog shows the stored factor with two decimals: 1.3 opens as "1.30".
    if (!accion.isEmpty())
        QCOMPARE(abiertoCon, (QStringList{"1.30", "3"}));
    const TdmGlobales& g = qbxtest::globalesDePrueba();
    if (valor < 0) {
        QCOMPARE(r.Variable(QStringLiteral("ValorCorrectivo")), valorAntes);
        return;
    }
    // The accepted values must reach both places: the settings, for the next print, and the
    // variables of this report, checked below.
    QCOMPARE(g.CantCorrImpLineaAdic, valor);
    QCOMPARE(g.LineaInitCorrImpLineaAdic, linea);
    QCOMPARE(r.Variable(QStringLiteral("ValorCorrectivo")).toDouble(), valor);
    QCOMPARE(r.Variable(QStringLiteral("LineaInicio")).toInt(), linea);
    QCOMPARE(r.Variable(QStringLiteral("EsTransito")), esTransito.isValid() ? esTransito : transitoAntes);
    // With a document the lines of the form print; without one, the sample lines.
    QCOMPARE(m->cdsPolizaL->TotalRegistros(), documento ? (reporte == u"LSimp" ? 14 : 2) : 19);
}

void TestReportesDecPoliza::aceptarSegunValorCorrectivo_data() {
    // The text must be a number once blanks at the ends and thousands separators are allowed for.
    // Its sign does not matter.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("decimal") << "1.5" << true;
    QTest::newRow("con miles") << "1,234.5" << true;
    QTest::newRow("con blancos") << " 2 " << true;
    QTest::newRow("negativo") << "-0.5" << true;
    QTest::newRow("vacío") << "" << false;
    QTest::newRow("solo blancos") << "   " << false;
    QTest::newRow("letras") << "1.5x" << false;
    QTest::newRow("dos puntos") << "1.2.3" << false;
}

void TestReportesDecPoliza::aceptarSegunValorCorrectivo() {
    QFETCH(QString, texto);
    QFETCH(bool, habilitado);
    TfrmCorrigeLineasAdic d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Digite valor de corección para lineas de reporte"));
    // The value field starts empty, so the dialog opens with nothing to accept.
    QVERIFY(!d.btnAceptar->isEnabled());
    d.edValue->setText(texto);
    // Read right after the text changes, with no events processed between, so the button has to
    // follow the field directly.
    QCOMPARE(d.btnAceptar->isEnabled(), habilitado);
    // Escape cancels.
    d.show();
    // A new dialog already has the result Rejected. Setting Accepted first makes the check below
    // depend on the Escape key.
    d.setResult(QDialog::Accepted);
    QTest::keyClick(&d, Qt::Key_Escape);
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

void TestReportesDecPoliza::plantillaElegida() {
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    // A template of the lines report that brings its own correction values.
    qbx::informes::TDefinicionInforme def = m->frxReportPolizaL->Definicion();
    // The new name tells the template apart from the built-in layout once it has been loaded.
    def.nombre = QStringLiteral("PlantillaAdicionales");
    // The first variable clashes with the correction and must lose; the second clashes with
    // nothing and must survive. LineaInicio is left out, so the flow has to add it.
    def.variables = {{QStringLiteral("ValorCorrectivo"), 9.5}, {QStringLiteral("Origen"), QStringLiteral("plantilla")}};
    const QString archivo = m_dir.filePath(QStringLiteral("adicionales.fr3"));
    qbx::informes::GuardaPlantilla(archivo, def);
    // Written before the flow opens the options, which are accepted as they stand, so the stored
    // template is the one used.
    guardaPlantilla(QStringLiteral("frxReportPolizaL"), archivo);

    // One handler is enough: with a document the correction is not asked, although this is the
    // lines report.
    Modales modales({opciones(true)});
    const TPoliza p = forma(14);
    m->ShowReportePoliza(m_anio, m_nroImportacion, &p, *m->frxReportPolizaL, QStringLiteral("P"), true, true, true);
    QCOMPARE(modales.atendidos, 1);
    QCOMPARE(guion.vistasMostradas(), 1);
    TInforme& r = *m->frxReportPolizaL;
    QCOMPARE(r.Definicion().nombre, QStringLiteral("PlantillaAdicionales"));
    QCOMPARE(r.Variable(QStringLiteral("Origen")).toString(), QStringLiteral("plantilla"));
    // The template's own values give way to the clerk's correction.
    QCOMPARE(r.Variable(QStringLiteral("ValorCorrectivo")).toDouble(), 1.3);
    QCOMPARE(r.Variable(QStringLiteral("LineaInicio")).toInt(), 3);
    QCOMPARE(r.Variable(QStringLiteral("EsTransito")), QVariant(true));
    QVERIFY(!r.MatrizPuntos()); // the stored printer kind: laser
    QCOMPARE(guion.ultimoArchivoPropuesto(), QStringLiteral("P_Adicional.pdf"));
}

void TestReportesDecPoliza::plantillaDanadaLlegaAlLlamador() {
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    const QString archivo = m_dir.filePath(QStringLiteral("vieja.fr3"));
    {
        // The inner block closes the file, and so writes it out, before the flow tries to read it.
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Well-formed XML, but with a root that the template reader is expected to refuse, so the
        // error comes from the content and not from a missing file.
        f.write("<?xml version=\"1.0\"?><TfrxReport/>");
    }
    guardaPlantilla(QStringLiteral("frxReportPolizaC"), archivo);
    // A copy of the whole definition, used to prove that a failed load leaves the report as it was
    // and does not half replace it.
    const qbx::informes::TDefinicionInforme antes = m->frxReportPolizaC->Definicion();
    Modales modales({opciones(true)});
    const TPoliza p = forma();
    bool lanzada = false;
    // The exception is caught by hand because its message must name the file; without that, the
    // user could not tell which template failed.
    try {
        m->ShowReportePoliza(m_anio, m_nroImportacion, &p, *m->frxReportPolizaC, QStringLiteral("P"), true, true,
                             false);
    } catch (const qbx::informes::ErrorInforme& e) {
        lanzada = true;
        QVERIFY2(QString::fromStdString(e.what()).contains(QStringLiteral("vieja.fr3")), e.what());
    }
    QVERIFY(lanzada);
    QCOMPARE(guion.vistasMostradas(), 0);
    QVERIFY(m->frxReportPolizaC->Definicion() == antes);
    QCOMPARE(mensajes.shown().size(), 0); // the caller decides how to show it
}

void TestReportesDecPoliza::exportacionDirecta() {
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    // An empty list, so a dialog that opened would be cancelled and counted, and the export could
    // not wait for an answer.
    Modales modales({});
    const QString archivo = m_dir.filePath(QStringLiteral("poliza.pdf"));
    const TPoliza p = forma(14);
    // The export takes no flags for transit or lines. The report passed in is enough for it to
    // fill the right rows, 13 and 14 of the form's 14.
    m->ExportaPDFReportePoliza(m_anio, m_nroImportacion, &p, *m->frxReportPolizaL, archivo);
    QCOMPARE(modales.sobrantes, 0); // no dialog of any kind
    QCOMPARE(guion.vistasMostradas(), 0);
    // The finished file is handed over to be opened, exactly once and under the path the caller
    // gave.
    QCOMPARE(guion.documentosAbiertos(), QStringList{archivo});
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("%PDF"));
    QCOMPARE(columna(*m->cdsPolizaL, "PDA"), (QStringList{"13", "14"}));
    QCOMPARE(ultimo(*m->cdsPolizaC, "TIPOIMPORTACION"), QStringLiteral("X"));

    // A file that cannot be written reaches the caller, and nothing is opened.
    auto m2 = modulo();
    // The folder does not exist, so the write fails. A second module is used, which keeps the data
    // sets checked above out of this attempt.
    QVERIFY_THROWS_EXCEPTION(qbx::informes::ErrorInforme,
                             m2->ExportaPDFReportePoliza(m_anio, m_nroImportacion, &p, *m2->frxReportPolizaC,
                                                         m_dir.filePath(QStringLiteral("no/existe/poliza.pdf"))));
    // Still the one document from the first export: the failed one was not opened.
    QCOMPARE(guion.documentosAbiertos().size(), 1);
}

void TestReportesDecPoliza::posicionesGuardadas_data() {
    QTest::addColumn<QString>("reporte");
    QTest::addColumn<QString>("diseno"); // the layout the position is stored in
    QTest::addColumn<QString>("via");    // "dialogo", "directo" (no printer options), "exporta"
    QTest::addColumn<bool>("plantilla");
    QTest::addColumn<bool>("leeCampos");
    QTest::addColumn<bool>("movido");

    QTest::newRow("encabezado") << "C"
                                << "Poliza"
                                << "dialogo" << false << true << true;
    QTest::newRow("encabezado sin leer campos") << "C"
                                                << "Poliza"
                                                << "dialogo" << false << false << false;
    QTest::newRow("tránsito lee su propio diseño") << "T"
                                                   << "PolizaT"
                                                   << "dialogo" << false << true << true;
    // A position stored for the header layout must not leak into the transit report, even though
    // both contain an object of the same name.
    QTest::newRow("tránsito no lee el del encabezado") << "T"
                                                       << "Poliza"
                                                       << "dialogo" << false << true << false;
    // The image forms depend on the route: after the printer options the position is ignored,
    // while the direct print in the next row applies it.
    QTest::newRow("imagen con opciones no se mueve") << "CImg"
                                                     << "Poliza"
                                                     << "dialogo" << false << true << false;
    QTest::newRow("imagen sin opciones se mueve") << "CImg"
                                                  << "Poliza"
                                                  << "directo" << false << true << true;
    // A template brings its own positions, and the stored ones must not move its fields.
    QTest::newRow("plantilla no se mueve") << "C"
                                           << "Poliza"
                                           << "dialogo" << true << true << false;
    // The export has no argument for reading positions, so the false in this row goes unused. The
    // header is moved all the same, while its image form in the next row is not.
    QTest::newRow("exportar el encabezado") << "C"
                                            << "Poliza"
                                            << "exporta" << false << false << true;
    QTest::newRow("exportar la imagen del encabezado") << "CImg"
                                                       << "Poliza"
                                                       << "exporta" << false << false << false;
}

void TestReportesDecPoliza::posicionesGuardadas() {
    QFETCH(QString, reporte);
    QFETCH(QString, diseno);
    QFETCH(QString, via);
    QFETCH(bool, plantilla);
    QFETCH(bool, leeCampos);
    QFETCH(bool, movido);
    // The object carries the PolizaC prefix in the transit and image layouts too. The registry key
    // uses just the part after it, NOMADUANA.
    const QString objeto = QStringLiteral("PolizaCNOMADUANA");
    {
        Registry r(RegistryRoot::CurrentUser);
        // The key is the common one followed by Reportes, the layout and the field. The inner
        // block closes it before the module is built.
        QVERIFY(r.openKey(QString(qbx::platform::kQbxRegistryKey) + QStringLiteral("Reportes\\") + diseno +
                              QStringLiteral("\\NOMADUANA"),
                          true));
        // Top is the vertical coordinate and Left the horizontal one, so the moved point is (444,
        // 333) in the comparisons below.
        r.writeInteger(QStringLiteral("Top"), 333);
        r.writeInteger(QStringLiteral("Left"), 444);
        r.closeKey();
    }
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    TInforme& r = this->reporte(*m, reporte);
    const qbx::informes::TObjetoInforme* antes = r.Definicion().BuscaObjeto(objeto);
    QVERIFY2(antes, qPrintable(objeto));
    // The coordinates are copied, because the flow may move the object or replace the whole
    // definition, and the pointer is not used after that.
    const QPointF original(antes->left, antes->top);
    // If the layout already had the field at this point, a row could not tell moved from not
    // moved.
    QVERIFY(original != QPointF(444, 333));
    if (plantilla) {
        const QString archivo = m_dir.filePath(QStringLiteral("encabezado.fr3"));
        // The template is the report's own layout saved as it is, so a field that stays at its
        // original place shows that the stored position was ignored.
        qbx::informes::GuardaPlantilla(archivo, r.Definicion());
        guardaPlantilla(QStringLiteral("frxReportPoliza") + reporte, archivo);
    }

    const TPoliza p = forma();
    Modales modales(via == u"dialogo" ? QList<Modales::Accion>{opciones(true)} : QList<Modales::Accion>{});
    if (via == u"exporta")
        m->ExportaPDFReportePoliza(m_anio, m_nroImportacion, &p, r, m_dir.filePath(QStringLiteral("p.pdf")));
    else
        m->ShowReportePoliza(m_anio, m_nroImportacion, &p, r, QStringLiteral("P"), via == u"dialogo", leeCampos, false);
    QCOMPARE(modales.sobrantes, 0);
    // The object is looked up again, since loading a template replaces the definition it was found
    // in.
    const qbx::informes::TObjetoInforme* despues = r.Definicion().BuscaObjeto(objeto);
    QVERIFY(despues);
    QCOMPARE(QPointF(despues->left, despues->top), movido ? QPointF(444, 333) : original);
}

// The main it creates sets up the application object that the dialogs need. The moc file is
// included below because the class is declared in this source file and not in a header; the
// members defined after it belong to the same class and compile as usual.
QTEST_MAIN(TestReportesDecPoliza)
#include "test_reportesdec_poliza.moc"

// ---- the printed forms ----

// Every póliza form laid out over a filled form: its definition reads only fields the data sets
// have, the form's texts reach the page, and the pages land in "capturas" as PDF and pictures.
void TestReportesDecPoliza::formasImpresas_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("transito");
    QTest::addColumn<bool>("lineas");
    QTest::addColumn<QString>("texto"); // printed on the first page
    QTest::addColumn<int>("paginas");

    // 70 lines: 12 on the header, 58 more on the additional sheets (48 a sheet), all 70 on the
    // simple list (42 a sheet).
    QTest::newRow("C") << "C" << false << false << "IMPORTADORA DE LA FORMA" << 1;
    QTest::newRow("T") << "T" << true << false << "IMPORTADORA DE LA FORMA" << 1;
    QTest::newRow("TAnt") << "TAnt" << true << false << "IMPORTADORA DE LA FORMA" << 1;
    QTest::newRow("L") << "L" << false << true << "PARTIDA 13" << 2;
    QTest::newRow("LSimp") << "LSimp" << false << true << "PARTIDA 1" << 2;
    QTest::newRow("CImg") << "CImg" << false << false << "IMPORTADORA DE LA FORMA" << 1;
    QTest::newRow("TImg") << "TImg" << true << false << "IMPORTADORA DE LA FORMA" << 1;
    QTest::newRow("LImg") << "LImg" << false << true << "PARTIDA 13" << 2;
}

void TestReportesDecPoliza::formasImpresas() {
    QFETCH(QString, nombre);
    QFETCH(bool, transito);
    QFETCH(bool, lineas);
    QFETCH(QString, texto);
    QFETCH(int, paginas);
    // The module is built here without any stored data behind the key used below, so the page
    // shows only what the form holds.
    auto m = modulo();
    TInforme& r = reporte(*m, nombre);
    const TPoliza p = forma(70);
    qbx::MessageScript mensajes;
    // Key 0 and 0 finds no declaration, and the flags come from the row, so they must agree with
    // the report that nombre selects.
    m->LlenaPolizaReporte(0, 0, r, transito, lineas, &p);
    QCOMPARE(mensajes.shown().size(), 0);
    // An empty text means that the layout has no defect. It is checked before the pages are
    // prepared, so a field that is missing is reported by name and not as a text that did not
    // appear.
    QCOMPARE(r.PrimerDefecto(), QString());

    const QList<qbx::informes::TPaginaPreparada> hojas = r.Prepara();
    QCOMPARE(int(hojas.size()), paginas);
    bool hallado = false;
    // The search covers the first page only and accepts the text as part of a longer one, since a
    // printed piece may hold more than the name.
    for (const qbx::informes::TPrimitiva& pr : hojas.first().primitivas)
        hallado = hallado || pr.texto.contains(texto);
    QVERIFY2(hallado, qPrintable(texto));
    // The report's name goes into the file names, so the eight forms do not overwrite one another.
    const QStringList archivos = qbxtest::guardaPaginas(hojas, QStringLiteral("poliza_") + nombre);
    QVERIFY(!archivos.isEmpty());
}
