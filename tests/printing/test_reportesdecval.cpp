// The value declaration's printouts: the header record (code-and-other rule, yes/no pairs,
// intermediary, shipment and payment forms, names, amounts), the lines (units, descriptions and
// vehicle data, unit values, sheets of 22 or 21 lines, numbering), the supplier and invoice
// selection from the stored value declaration, sample data, and the print flow with its printer
// options, stored positions and PDF export, on real embedded databases.

#include "captura_dialogo.h"
#include "catalog_fixture.h"
#include "dialogos_prueba.h"
#include "localdb_fixture.h"
#include "pdf_prueba.h"
#include "pluvexdec_fixture.h"

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_ReportesDec.h"
#include "frm_TipoPrinter.h"
#include "qbx_datetime.h"
#include "qbx_informe_plantilla.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"
#include "qbx_registry.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>

using qbx::informes::GuionImpresion;
using qbx::informes::TDataSetInforme;
using qbx::informes::TInforme;
using qbx::platform::Registry;
using qbx::platform::RegistryRoot;

namespace {

// The value declaration's two-letter units: short, exactly 15 characters with their code, one
// more, and a long description.
const char* const kCatalogo = R"(
INSERT INTO UMM (CUMMUNTMSR, LUMMUNTMSR, LUMMABR) VALUES ('KG', 'Kilogramo', 'kg');
INSERT INTO UMM (CUMMUNTMSR, LUMMUNTMSR, LUMMABR) VALUES ('PR', 'Par de pies', 'par');
INSERT INTO UMM (CUMMUNTMSR, LUMMUNTMSR, LUMMABR) VALUES ('DZ', 'Docena de 12', 'dz');
INSERT INTO UMM (CUMMUNTMSR, LUMMUNTMSR, LUMMABR) VALUES ('M2', 'Metro cuadrado de superficie', 'm2');
)";
// Known to the fixture catalog as an "IMEX" company.
const QString kRtnCatalogo = QStringLiteral("08011999000001");
// Absent from the catalog rows added here and stored instead as a client by initTestCase, so a
// name found for this RTN comes from the stored clients and not from the catalog.
const QString kRtnCliente = QStringLiteral("08019000000777");

TDateTime dia(int y, int m, int d) {
    return qbx::fromQDate(QDate(y, m, d));
}

// Builds an item whose fields print plainly: 5 units at 10.25 appear as "5.00" and "10.25". Costs
// and additional data stay at their defaults, so a test that needs freight, insurance or vehicle
// data sets them on the returned copy.
TItemDecValor item(const QString& designacion, double cantidad = 5, double precio = 10.25) {
    TItemDecValor it;
    it.uniComercial = QStringLiteral("KG");
    it.cantComercial = cantidad;
    it.designacionComercial = designacion;
    it.caracteristicasMercancias = QStringLiteral("NUEVO");
    it.marcaMercancias = QStringLiteral("MARCA");
    it.modeloMercancias = QStringLiteral("MOD");
    it.estadoMercancias = QStringLiteral("NU");
    it.paisOriMercancias = QStringLiteral("GT");
    it.posArancelaria = QStringLiteral("0101.21.00.00");
    it.precioUnitario = precio;
    return it;
}

// Builds an invoice with both optional parts, InfoFact and DetValorAdu, filled in, because several
// tests dereference InfoFact without checking it. A test of an invoice without them has to reset
// them itself. Passing 0 items gives an empty invoice to which the caller adds its own.
TFactura factura(const QString& numero, int items) {
    TFactura fa;
    fa.FactId = 1;
    fa.PaisTrans = QStringLiteral("US");
    fa.IncoTerms = QStringLiteral("FOB");
    fa.IncoTermsExtra = QStringLiteral("MIAMI");
    fa.LugarEntrega = QStringLiteral("MIAMI");
    fa.PaisEmbarque = QStringLiteral("US");
    fa.LugarEmbarque = QStringLiteral("PUERTO");
    fa.Divisa = QStringLiteral("USD");
    // Five decimals on purpose: the header prints four, so 24.51236 has to appear as "24.5124" and
    // a plain cut to 24.5123 would show.
    fa.CotDivisa = 24.51236;
    TInfoFact& i = fa.InfoFact.emplace();
    i.nroFactura = numero;
    i.fecha = dia(2024, 2, 1);
    i.paisExportacion = QStringLiteral("GT");
    i.fechaExportacion = dia(2024, 2, 10);
    TDetValorAdu& det = fa.DetValorAdu.emplace();
    det.importeFactura = TDouble{1234.5};
    // A zero that is present, next to amounts that are left unset such as the one behind
    // MONTOPAGOSIND. The header prints "0.00" for both, and cabecera checks each case.
    det.importeSeguro = TDouble{0};
    // Three decimals, so the printed "98,765.43" proves both the rounding to cents and the
    // thousands separator.
    det.valorAduana = TDouble{98765.432};
    // Items are named from 1 with the invoice number in front, for example "A-1 ARTICULO 1". The
    // line tests rely on this text to tell which invoice and which item a printed position came
    // from.
    for (int k = 1; k <= items; ++k)
        fa.Items << item(QStringLiteral("%1 ARTICULO %2").arg(numero).arg(k));
    return fa;
}

// Builds a supplier with one invoice per number in the list, each holding the same count of items.
// An empty list gives a supplier without invoices. ProvId is not set here; decVal numbers the
// suppliers once they are in the list.
TProveedor proveedor(const QString& nombre, const QStringList& facturas, int items = 1) {
    TProveedor p;
    p.nombre = nombre;
    p.domicilio = QStringLiteral("AVENIDA ") + nombre;
    p.Ciudad = QStringLiteral("MIAMI");
    p.Pais = QStringLiteral("US");
    for (int i = 0; i < facturas.size(); ++i) {
        p.Facturas << factura(facturas[i], items);
        // factura gives each invoice the id 1, so the ids are rewritten by position: A-1 becomes 1
        // and A-2 becomes 2. Selecting by FactId would match both invoices without this step.
        p.Facturas.last().FactId = i + 1;
    }
    return p;
}

// Three suppliers: A with invoices A-1 and A-2, B with B-1, C with none.
TDecVal decVal(const QString& rtn = kRtnCatalogo) {
    TDecVal d;
    d.declaracion = QStringLiteral("DEC-001");
    d.LugarDeclaracion = QStringLiteral("TEGUCIGALPA");
    d.Declarante = QStringLiteral("JUAN DECLARANTE");
    d.idAduanaIngreso = QStringLiteral("0101");
    d.idAduanaDespacho = QStringLiteral("0202");
    d.fechaAceptDecla = dia(2024, 3, 15);
    // This name differs from the declarant and from the catalog's company, and the header
    // expectations in nombres do not contain it: those names come from the declarant or from a
    // lookup by RTN.
    d.nomImportador = QStringLiteral("IMPORTADORA DEL NORTE");
    d.rtnImportador = rtn;
    d.dirImportador = QStringLiteral("BARRIO CENTRO");
    d.ciuImportador = QStringLiteral("TEGUCIGALPA");
    d.paisImportador = QStringLiteral("HN");
    d.Provedores << proveedor(QStringLiteral("PROVEEDOR A"), {QStringLiteral("A-1"), QStringLiteral("A-2")})
                 << proveedor(QStringLiteral("PROVEEDOR B"), {QStringLiteral("B-1")})
                 << proveedor(QStringLiteral("PROVEEDOR C"), {});
    // Numbers the suppliers 1, 2 and 3 in list order, the ids that the selection tests pass as
    // ProvId. No supplier has the id 0 unless a test sets it.
    for (int i = 0; i < d.Provedores.size(); ++i)
        d.Provedores[i].ProvId = i + 1;
    return d;
}

// Collects one field from each record, in order. It moves the data set's cursor and leaves it at
// the end, so a caller that then reads a particular record must position the cursor again. Without
// records the list is empty.
QStringList columna(TDataSetInforme& ds, const QString& campo) {
    QStringList s;
    for (ds.First(); !ds.Eof(); ds.Next())
        s << ds.Texto(campo);
    return s;
}

// Returns the field of the last record. The marker for an empty data set keeps "no record was
// filled" apart from "the field is blank", which many expectations here state as an empty string.
QString ultimo(TDataSetInforme& ds, const QString& campo) {
    const QStringList s = columna(ds, campo);
    return s.isEmpty() ? QStringLiteral("<sin filas>") : s.last();
}

// The printed lines of every sheet, in order: the columns of each position, joined by "|", up to
// the last position of the sheet that prints anything.
QStringList lineas(TDataSetInforme& l, const QStringList& columnas = {"CANTIDAD", "DESIGNACION", "CARACTERISTICAS"}) {
    // The ten columns that make up one printed position. They decide which positions count as
    // used, even when the caller asks for fewer columns, so a line that is blank in the requested
    // columns still appears in the result.
    static const QStringList todas = {"CANTIDAD", "UNIDAD", "DESIGNACION", "CARACTERISTICAS", "MARCA",
                                      "MODELO",   "ESTADO", "ORIGEN",      "ARANCEL",         "VALOR"};
    QStringList s;
    for (l.First(); !l.Eof(); l.Next()) {
        // Ends as the highest position with text in any column. Blank positions before it are kept
        // and blank ones after it are dropped: the designation "D1\n\nD3" fills positions 1 and 3,
        // so position 2 comes out as "||" and position 4 onwards is left out unless another item
        // follows.
        int usadas = 0;
        for (int n = 1; n <= 22; ++n)
            for (const QString& c : todas)
                if (!l.Texto(c + QString::number(n)).isEmpty())
                    usadas = n;
        for (int n = 1; n <= usadas; ++n) {
            QStringList partes;
            for (const QString& c : columnas)
                partes << l.Texto(c + QString::number(n));
            s << partes.join(u'|');
        }
    }
    return s;
}

// Answers the printer options dialog as a user would, by clicking its accept button. It is handed
// to alAbrirse, which calls it with the dialog.
void aceptaOpciones(TfrmTipoPrinter* t) {
    t->btnAceptar->click();
}

} // namespace

// The databases are built once in initTestCase and shared by the tests, while init restores the
// global settings and the registry files before each data row. A test changes the settings it
// needs, then creates its own module with modulo, so no record filled by one row is left in the
// data sets of the next.
class TestReportesDecVal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void codigoYOtro_data();
    void codigoYOtro();
    void preguntasSiNo_data();
    void preguntasSiNo();
    void cabecera_data();
    void cabecera();
    void nombres_data();
    void nombres();
    void adicionalYMemoria();
    void seleccionCaratulas_data();
    void seleccionCaratulas();

    void unidades_data();
    void unidades();
    void descripciones_data();
    void descripciones();
    void valoresUnitarios_data();
    void valoresUnitarios();
    void hojas_data();
    void hojas();
    void lineasNumeradas();
    void seleccionLineas_data();
    void seleccionLineas();
    void datosDeMuestra_data();
    void datosDeMuestra();

    void flujo_data();
    void flujo();
    void posicionesGuardadas_data();
    void posicionesGuardadas();
    void exportaPdf();
    void formasImpresas_data();
    void formasImpresas();

private:
    // Creates a module with data sets of its own over the shared databases. The globals are shared
    // by reference with the tests, and the tests that change a setting do so before calling this.
    // The module must be gone before cleanupTestCase releases the databases, which holds because
    // each test keeps it in a local variable.
    std::unique_ptr<TdmReportesDec> modulo() {
        return std::make_unique<TdmReportesDec>(nullptr, *m_base->dat, *m_base->dec, *m_refs,
                                                qbxtest::globalesDePrueba());
    }

    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    // Receives the PDFs and the template that the tests write, and is deleted with its contents
    // when the test object is destroyed. The tests share it, so each file name has to be distinct:
    // "cabecera.fr3" and "cabecera.pdf" differ by extension.
    QTemporaryDir m_dir;
    TDecVal m_guardada; // as stored: suppliers 1 (A), 2 (B), 3 (C)
    // Year and number under which the store saved m_guardada, as returned on saving. Together they
    // are the key with which the tests ask for the stored value declaration.
    int m_anio = 0;
    int m_nro = 0;
};

void TestReportesDecVal::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    // The store's shared catalog stays open until the process ends: its folder must outlive the
    // database engine, which a static does.
    static qbxtest::CatalogFixture catalogos;
    // The order matters: the catalog is created from its script, the four extra units are
    // inserted, and then it is opened for the module. The unit tests depend on those rows for
    // their descriptions and abbreviations.
    const QString catalogo = catalogos.createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    catalogos.runSql(catalogo, QString::fromUtf8(kCatalogo));
    m_refs = catalogos.open(catalogo);
    // A failure here or in a later check of this method makes Qt Test skip the test functions, so
    // a database that could not be set up is reported once and not as dozens of unrelated
    // mismatches.
    QCOMPARE(m_refs->ErrorCreacion(), QString());

    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    QCOMPARE(m_base->error, QString());
    // Catches the message boxes shown while it is alive, so nothing waits for a user. Comparing
    // cajasDe with an empty list afterwards asserts that no box appeared; the same pattern closes
    // most tests below.
    qbx::MessageScript mensajes;
    m_guardada = decVal();
    const auto fila = m_base->dec->GuardaDeclaracionValor(m_guardada);
    QVERIFY(fila);
    m_anio = fila->AnioId;
    m_nro = fila->NroId;
    TDatosCliente cliente;
    cliente.RTN = kRtnCliente;
    // Longer than the 50 characters the header prints, so the cut can be checked. The 50th
    // character falls inside the word "EN", which leaves "... QUE NO CABE E".
    cliente.Nombre = QStringLiteral("CLIENTE GUARDADO DE NOMBRE MUY LARGO QUE NO CABE EN CINCUENTA LETRAS");
    m_base->dat->AgregaDatosCliente(cliente);
    QCOMPARE(qbxtest::cajasDe(mensajes), QStringList());
    // Reads the declaration back to prove that the store kept the three suppliers, including the
    // third one, which has no invoices. The selection tests would otherwise fail for reasons that
    // have nothing to do with the module.
    const auto leida = m_base->dec->LeeDeclaracionValor(m_anio, m_nro, true);
    QVERIFY(leida);
    QCOMPARE(leida->Provedores.size(), 3);
}

void TestReportesDecVal::init() {
    // Drops the printer options and field positions that an earlier row may have written;
    // posicionesGuardadas stores both. Qt Test runs init before each data row, so every row starts
    // without them. A file that does not exist makes remove return false, which is of no
    // consequence here.
    QFile::remove(Registry::storeFilePath(RegistryRoot::LocalMachine));
    QFile::remove(Registry::storeFilePath(RegistryRoot::CurrentUser));
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // The defaults that the expectations assume: no unit code, long descriptions, no additional
    // data and 22 lines a sheet. A test that changes one of these does not restore it, because the
    // next row passes through here first.
    g.IncCodenDVA = false;
    g.UsaDescCortaCodDVA = false;
    g.IncluirDADVA = false;
    g.Imprimir22LineasDVA = true;
}

void TestReportesDecVal::cleanupTestCase() {
    // Releases the databases explicitly, while the static catalog fixture and its folder still
    // exist. Leaving it to the destruction of the test object would tie the order to that of
    // static objects.
    m_base.reset();
    m_refs.reset();
}

// ---- the header ----

void TestReportesDecVal::codigoYOtro_data() {
    QTest::addColumn<QString>("regla");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("otro");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("esperadoOtro");

    // The importer's level and the supplier's condition: a "/" text completes the description.
    QTest::newRow("nivel sin código") << "nivel"
                                      << ""
                                      << "A MANO"
                                      << ""
                                      << "A MANO";
    QTest::newRow("nivel otro") << "nivel"
                                << "OT"
                                << "A MANO"
                                << "OTRO"
                                << "A MANO";
    // The slash joins the two texts into one field: "DISTRIBUIDOR" plus "/MAYOR" prints as
    // "DISTRIBUIDOR/MAYOR" and the other field stays empty. In the next row the same word without
    // a slash leaves the description alone and prints in the other field.
    QTest::newRow("nivel con barra") << "nivel"
                                     << "DT"
                                     << "/MAYOR"
                                     << "DISTRIBUIDOR/MAYOR"
                                     << "";
    QTest::newRow("nivel con texto aparte") << "nivel"
                                            << "DT"
                                            << "MAYOR"
                                            << "DISTRIBUIDOR"
                                            << "MAYOR";
    // A code that has no description prints a fixed text. It is neither left blank nor shown as
    // the raw code, and no message box appears.
    QTest::newRow("nivel desconocido") << "nivel"
                                       << "ZZ"
                                       << ""
                                       << "NO DEFINIDO"
                                       << "";
    QTest::newRow("condición con barra") << "condicion"
                                         << "FB"
                                         << "/TALLER"
                                         << "FABRICANTE/TALLER"
                                         << "";
    // A code made of spaces counts as no code: the description stays empty and the free text still
    // prints in its own field.
    QTest::newRow("condición en blanco") << "condicion"
                                         << "  "
                                         << "SOLO TEXTO"
                                         << ""
                                         << "SOLO TEXTO";
    // Intermediary and shipment: the other text always prints apart, "/" or not.
    QTest::newRow("intermediario sin tipo") << "intermediario"
                                            << ""
                                            << "AGENTE"
                                            << ""
                                            << "AGENTE";
    QTest::newRow("intermediario otro") << "intermediario"
                                        << "OT"
                                        << "AGENTE"
                                        << "OTRO"
                                        << "AGENTE";
    QTest::newRow("intermediario con barra") << "intermediario"
                                             << "BR"
                                             << "/X"
                                             << "BROKER"
                                             << "/X";
    QTest::newRow("envío total") << "envio"
                                 << "TT"
                                 << "EN DOS"
                                 << "TOTAL"
                                 << "EN DOS";
    QTest::newRow("envío sin forma") << "envio"
                                     << ""
                                     << "EN DOS"
                                     << ""
                                     << "EN DOS";
    QTest::newRow("envío otro") << "envio"
                                << "OT"
                                << "EN DOS"
                                << "OTRO"
                                << "EN DOS";
    // Payment: a catalog form takes the other text after a comma.
    QTest::newRow("pago sin forma") << "pago"
                                    << ""
                                    << "TRUEQUE"
                                    << ""
                                    << "TRUEQUE";
    QTest::newRow("pago otro") << "pago"
                               << "OT"
                               << "TRUEQUE"
                               << "OTRO"
                               << "TRUEQUE";
    // The comma form leaves the other field empty, so the text does not print twice. The row after
    // it has no text and proves that no comma is left hanging behind "CONTADO".
    QTest::newRow("pago de catálogo con texto") << "pago"
                                                << "CO"
                                                << "30 DIAS"
                                                << "CONTADO,30 DIAS"
                                                << "";
    QTest::newRow("pago de catálogo solo") << "pago"
                                           << "CO"
                                           << ""
                                           << "CONTADO"
                                           << "";
}

// Runs one rule per row: the row's code and text go into the pair of members that the rule covers,
// one header record is filled, and the two printed fields of that pair are compared. The five
// rules share the check, so a new rule needs one more branch and its rows.
void TestReportesDecVal::codigoYOtro() {
    QFETCH(QString, regla);
    QFETCH(QString, codigo);
    QFETCH(QString, otro);
    QFETCH(QString, esperado);
    QFETCH(QString, esperadoOtro);
    qbx::MessageScript mensajes;
    TDecVal d = decVal();
    // References into d are used so that the values set below reach the declaration that is
    // printed. Adding suppliers or invoices to d after this point could move the elements and
    // leave the references dangling.
    TProveedor& p = d.Provedores[0];
    TFactura& f = p.Facturas[0];
    TInfoFact& i = *f.InfoFact;
    QString campo, campoOtro;
    if (regla == u"nivel") {
        d.nivComImportador = codigo;
        d.otrNivComImportador = otro;
        campo = QStringLiteral("NIVELCOMERCIAL");
        campoOtro = QStringLiteral("OTRONIVELCOMERCIAL");
    } else if (regla == u"condicion") {
        p.condicionComercial = codigo;
        p.otraCondicion = otro;
        campo = QStringLiteral("CONDCOMERCIAL");
        campoOtro = QStringLiteral("OTROCONDCOMERCIAL");
    } else if (regla == u"intermediario") {
        i.tipoIntermediario = codigo;
        i.otroIntermediario = otro;
        campo = QStringLiteral("TIPOINTERMEDIARIO");
        campoOtro = QStringLiteral("OTROINTERMEDIARIO");
    } else if (regla == u"envio") {
        i.formaEnvio = codigo;
        i.otraFormaEnvio = otro;
        campo = QStringLiteral("FORMAENVIO");
        campoOtro = QStringLiteral("OTRAFORMAENVIO");
    } else {
        i.formaPago = codigo;
        i.otraFormaPago = otro;
        campo = QStringLiteral("FORMAPAGO");
        campoOtro = QStringLiteral("OTRAFORMAPAGO");
    }
    auto m = modulo();
    m->LlenaCaratulaDVA(d, p, false, f);
    QCOMPARE(ultimo(*m->cdsDecValH, campo), esperado);
    QCOMPARE(ultimo(*m->cdsDecValH, campoOtro), esperadoOtro);
    QCOMPARE(qbxtest::cajasDe(mensajes), QStringList());
}

void TestReportesDecVal::preguntasSiNo_data() {
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<QString>("campoTexto");   // empty: the question has no text
    QTest::addColumn<QStringList>("esperado"); // S field, N field, text field

    QTest::newRow("restricciones sí") << "restricciones"
                                      << "S"
                                      << "DESCRESTRICCIONES" << QStringList{"X", "", "TEXTO"};
    QTest::newRow("restricciones no") << "restricciones"
                                      << "N"
                                      << "DESCRESTRICCIONES" << QStringList{"", "X", ""};
    // Without an answer the question prints as a no, and its text is held back just as for "N".
    // The text shows for "S" alone, and the row with a lowercase "s" proves that the comparison is
    // case sensitive.
    QTest::newRow("restricciones sin respuesta") << "restricciones"
                                                 << ""
                                                 << "DESCRESTRICCIONES" << QStringList{"", "X", ""};
    QTest::newRow("minúscula no es sí") << "restricciones"
                                        << "s"
                                        << "DESCRESTRICCIONES" << QStringList{"", "X", ""};
    QTest::newRow("contraprestación sí") << "contraprestacion"
                                         << "S"
                                         << "DESCCONTRAPRESTACION" << QStringList{"X", "", "TEXTO"};
    QTest::newRow("venta condicionada sí") << "ventaCondicionada"
                                           << "S"
                                           << "" << QStringList{"X", "", ""};
    QTest::newRow("vinculación sí") << "vinculacionCompVend"
                                    << "S"
                                    << "TIPOVINCULACION" << QStringList{"X", "", "TEXTO"};
    QTest::newRow("influencia no") << "vincInfluenciaPrecio"
                                   << "N"
                                   << "" << QStringList{"", "X", ""};
    QTest::newRow("descuentos sí") << "pagoDescuentos"
                                   << "S"
                                   << "CONCEPTOPORPAGOSDESC" << QStringList{"X", "", "TEXTO"};
    QTest::newRow("cánones no") << "existenCanones"
                                << "N"
                                << "RAZONPAGO" << QStringList{"", "X", ""};
    QTest::newRow("cánones sí") << "existenCanones"
                                << "S"
                                << "RAZONPAGO" << QStringList{"X", "", "TEXTO"};
}

void TestReportesDecVal::preguntasSiNo() {
    QFETCH(QString, pregunta);
    QFETCH(QString, respuesta);
    QFETCH(QString, campoTexto);
    QFETCH(QStringList, esperado);
    // Ties a question's name in the data rows to the members that hold its answer and text and to
    // the base name of its printed fields. Pointers to members let one loop fill the seven
    // questions. The text pointer is null for the two questions that have no text and must be
    // checked before use.
    struct Pregunta {
        const char* nombre;
        QString TInfoFact::*respuesta;
        QString TInfoFact::*texto;
        const char* campo;
    };
    const Pregunta preguntas[] = {
        {"restricciones", &TInfoFact::restricciones, &TInfoFact::descRestricciones, "RESTRICCIONES"},
        {"contraprestacion", &TInfoFact::contraprestacion, &TInfoFact::descContraprestacion, "CONTRAPRESTACION"},
        {"ventaCondicionada", &TInfoFact::ventaCondicionada, nullptr, "VENTACONDICIONADA"},
        {"vinculacionCompVend", &TInfoFact::vinculacionCompVend, &TInfoFact::tipoVinculacion, "VINCULACIONCOMPVEND"},
        {"vincInfluenciaPrecio", &TInfoFact::vincInfluenciaPrecio, nullptr, "VINCINFLUENCIAPRECIO"},
        {"pagoDescuentos", &TInfoFact::pagoDescuentos, &TInfoFact::conceptoPorPagosDesc, "PAGODESCUENTOS"},
        {"existenCanones", &TInfoFact::existenCanones, &TInfoFact::razonPago, "EXISTENCANONES"},
    };
    TDecVal d = decVal();
    TFactura& f = d.Provedores[0].Facturas[0];
    const Pregunta* elegida = nullptr;
    // Every other question answered yes, so that a crossed field shows.
    for (const Pregunta& p : preguntas) {
        // The chosen question takes the row's answer and "TEXTO"; the others take "S" and "OTRA".
        // For "restricciones no" the result must be a blank S field, an X in the N field and no
        // text, so a value taken from a neighbour appears as a wrong X or as "OTRA".
        const bool esta = pregunta == QLatin1String(p.nombre);
        (*f.InfoFact).*p.respuesta = esta ? respuesta : QStringLiteral("S");
        if (p.texto)
            (*f.InfoFact).*p.texto = esta ? QStringLiteral("TEXTO") : QStringLiteral("OTRA");
        if (esta)
            elegida = &p;
    }
    // Stops the test when a row names a question that is not in the table; the code below would
    // otherwise dereference a null pointer.
    QVERIFY(elegida);
    auto m = modulo();
    m->LlenaCaratulaDVA(d, d.Provedores[0], false, f);
    TDataSetInforme& h = *m->cdsDecValH;
    const QString campo = QString::fromLatin1(elegida->campo);
    // The printed names are the base name plus "S" or "N", for example RESTRICCIONESS and
    // RESTRICCIONESN. A question without text contributes an empty string, so the three values can
    // be compared in a single step.
    QStringList leido{ultimo(h, campo + u'S'), ultimo(h, campo + u'N'),
                      campoTexto.isEmpty() ? QString() : ultimo(h, campoTexto)};
    QCOMPARE(leido, esperado);
}

void TestReportesDecVal::cabecera_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("esperado");
    const std::pair<const char*, const char*> filas[] = {
        {"ADUANAINGRESO", "0101"},
        {"DADUANAINGRESO", "TONCONTIN"},
        {"ADUANADESPACHO", "0202"},
        {"DADUANADESPACHO", "PTO HENECAN-SN LORENZO"},
        {"LUGARYFECHA", "TEGUCIGALPA 15/03/2024"},
        {"FACEPTACION", "15/03/2024"},
        {"DECLARACION", "DEC-001"},
        {"RTNAGENTE", "08011999000001"},
        {"DOMAGENTE", "BARRIO CENTRO"},
        {"PAISAGENTE", "HONDURAS"},
        {"NOMBREPROV", "PROVEEDOR A"},
        {"PAISPROV", "ESTADOS UNIDOS"},
        {"NOMINTERMEDIARIO", ""},
        {"PAISINTERMEDIARIO", ""},
        {"LUGARENTREGA", "MIAMI"},
        {"PAISTRANSACCION", "ESTADOS UNIDOS"},
        {"INCOTERMS", "FOB MIAMI"},
        {"NROFACTURA", "A-1"},
        {"FECHAFACTURA", "01/02/2024"},
        {"FECHACONTRATO", ""},
        {"PAISEXPORTACION", "GUATEMALA"},
        {"FECHAEXPORTACION", "10/02/2024"},
        {"DIVISA", "DÓLAR NORTE AMERICANO"},
        {"COTDIVISA", "24.5124"},
        {"IMPORTEFACTURA", "1,234.50"},
        {"MONTOPAGOSIND", "0.00"}, // absent
        {"IMPORTESEGURO", "0.00"},
        {"VALORADUANA", "98,765.43"},
    };
    // One row per field, named after it, so a failure points at the field and the others are still
    // checked. Qt Test turns the character pointers into the QString that the columns declare.
    for (const auto& [campo, valor] : filas)
        QTest::newRow(campo) << campo << valor;
}

void TestReportesDecVal::cabecera() {
    QFETCH(QString, campo);
    QFETCH(QString, esperado);
    auto m = modulo();
    TDecVal d = decVal();
    TInfoFact& i = *d.Provedores[0].Facturas[0].InfoFact;
    i.nomIntermediario = QStringLiteral("   "); // blank prints nothing
    // The declaration is passed in memory, so year and number can be 0. Supplier 1 and invoice 1
    // select A-1 alone, which the record count below confirms before a field is read.
    m->LlenaCaratulasDVA(0, 0, 1, 1, &d, nullptr, nullptr, false);
    QCOMPARE(m->cdsDecValH->RecordCount(), 1);
    QCOMPARE(ultimo(*m->cdsDecValH, campo), esperado);
}

void TestReportesDecVal::nombres_data() {
    QTest::addColumn<QString>("declarante");
    QTest::addColumn<QString>("rtn");
    QTest::addColumn<qbx::TDateTime>("aceptacion");
    QTest::addColumn<QStringList>("esperado"); // IMPORTADOR, NOMAGENTE, LUGARYFECHA

    // This text has 51 characters, one more than the header prints. The rows therefore expect
    // left(50), which drops the final "N".
    const QString largo = QStringLiteral("CLIENTE GUARDADO DE NOMBRE MUY LARGO QUE NO CABE EN");
    QTest::newRow("declarante y empresa del catálogo")
        << "JUAN DECLARANTE" << kRtnCatalogo << dia(2024, 3, 15)
        << QStringList{"JUAN DECLARANTE", "CAFE EL MAYA", "TEGUCIGALPA 15/03/2024"};
    // The spaces count as no declarant, so the importer's name falls back to the client stored
    // under the RTN. The agent's name comes from the same client, and both are cut at 50
    // characters.
    QTest::newRow("sin declarante: el cliente, cortado")
        << "  " << kRtnCliente << dia(2024, 3, 15)
        << QStringList{largo.left(50), largo.left(50), "TEGUCIGALPA 15/03/2024"};
    // With neither a declarant nor a known RTN both names stay blank, although the declaration
    // carries an importer's name of its own. No message box is shown either.
    QTest::newRow("nadie conocido") << ""
                                    << "08019999999999" << dia(2024, 3, 15)
                                    << QStringList{"", "", "TEGUCIGALPA 15/03/2024"};
    QTest::newRow("declarante largo") << QString(60, u'D') << kRtnCatalogo << dia(2024, 3, 15)
                                      << QStringList{QString(50, u'D'), "CAFE EL MAYA", "TEGUCIGALPA 15/03/2024"};
    // Not yet accepted: the place alone, never the calendar's day zero.
    QTest::newRow("sin aceptación") << "JUAN DECLARANTE" << kRtnCatalogo << 0.0
                                    << QStringList{"JUAN DECLARANTE", "CAFE EL MAYA", "TEGUCIGALPA "};
}

void TestReportesDecVal::nombres() {
    QFETCH(QString, declarante);
    QFETCH(QString, rtn);
    QFETCH(qbx::TDateTime, aceptacion);
    QFETCH(QStringList, esperado);
    qbx::MessageScript mensajes;
    TDecVal d = decVal(rtn);
    d.Declarante = declarante;
    d.fechaAceptDecla = aceptacion;
    auto m = modulo();
    m->LlenaCaratulaDVA(d, d.Provedores[0], false, d.Provedores[0].Facturas[0]);
    TDataSetInforme& h = *m->cdsDecValH;
    QCOMPARE((QStringList{ultimo(h, "IMPORTADOR"), ultimo(h, "NOMAGENTE"), ultimo(h, "LUGARYFECHA")}), esperado);
    // The rows use either 15 March 2024 or 0.0, where 0.0 stands for a declaration not yet
    // accepted and has to print an empty date. A row with another date would need its text carried
    // in the data.
    QCOMPARE(ultimo(h, "FACEPTACION"), aceptacion > 0 ? QStringLiteral("15/03/2024") : QString());
    QCOMPARE(qbxtest::cajasDe(mensajes), QStringList());
}

// From memory: the first invoice of each supplier that has one; with Adicional no amount shows.
void TestReportesDecVal::adicionalYMemoria() {
    for (const bool adicional : {false, true}) {
        auto m = modulo();
        const TDecVal d = decVal();
        m->LlenaCaratulasDVAMemoria(d, adicional);
        TDataSetInforme& h = *m->cdsDecValH;
        // Supplier A has two invoices and contributes its first one, B contributes its only one
        // and C gives no record. That makes two records for three suppliers.
        QCOMPARE(columna(h, "NROFACTURA"), (QStringList{"A-1", "B-1"}));
        QCOMPARE(columna(h, "IMPORTEFACTURA"),
                 (adicional ? QStringList{"0.00", "0.00"} : QStringList{"1,234.50", "1,234.50"}));
        QCOMPARE(ultimo(h, "VALORADUANA"), adicional ? QStringLiteral("0.00") : QStringLiteral("98,765.43"));
    }
    // An invoice without its value detail prints zeros.
    auto m = modulo();
    // The first supplier's invoice loses both optional parts while the second keeps its own. The
    // expected columns therefore differ in the amount, "0.00" against "98,765.43", and agree in
    // the question, because the second invoice has no answer and also prints as a no.
    TDecVal d = decVal();
    d.Provedores[0].Facturas[0].DetValorAdu.reset();
    d.Provedores[0].Facturas[0].InfoFact.reset();
    m->LlenaCaratulasDVAMemoria(d, false);
    QCOMPARE(columna(*m->cdsDecValH, "VALORADUANA"), (QStringList{"0.00", "98,765.43"}));
    QCOMPARE(columna(*m->cdsDecValH, "RESTRICCIONESN"), (QStringList{"X", "X"}));
}

void TestReportesDecVal::seleccionCaratulas_data() {
    QTest::addColumn<int>("provId");
    QTest::addColumn<int>("factId");
    QTest::addColumn<int>("proveedor"); // index of a supplier passed in, -1: none
    QTest::addColumn<bool>("factura");  // the supplier's second invoice passed in
    QTest::addColumn<QStringList>("esperado");

    // FactId 0 selects each invoice of the chosen supplier, while another number selects the
    // invoice with that id. An id that matches nothing gives an empty data set and no message.
    QTest::newRow("un proveedor, todas sus facturas") << 1 << 0 << -1 << false << QStringList{"A-1", "A-2"};
    QTest::newRow("una factura") << 1 << 2 << -1 << false << QStringList{"A-2"};
    QTest::newRow("factura que no existe") << 1 << 9 << -1 << false << QStringList{};
    QTest::newRow("otro proveedor") << 2 << 0 << -1 << false << QStringList{"B-1"};
    // Not every supplier: only those numbered 0, and the store numbers from 1.
    QTest::newRow("ProvId 0 no es todos") << 0 << 0 << -1 << false << QStringList{};
    // A supplier passed in is used as it is: 99 matches no stored supplier, yet A's two invoices
    // print. Lines behave differently, as the last row of seleccionLineas_data shows.
    QTest::newRow("proveedor dado") << 99 << 0 << 0 << false << QStringList{"A-1", "A-2"};
    // An invoice passed in replaces the selection by number: FactId 1 would be A-1, but the given
    // A-2 prints. In the next row the stored supplier B is selected and still prints the given
    // A-2.
    QTest::newRow("proveedor y factura dados") << 0 << 1 << 0 << true << QStringList{"A-2"};
    QTest::newRow("factura dada a cada proveedor elegido") << 2 << 1 << -1 << true << QStringList{"A-2"};
    QTest::newRow("proveedor sin facturas") << 3 << 0 << -1 << false << QStringList{};
}

void TestReportesDecVal::seleccionCaratulas() {
    QFETCH(int, provId);
    QFETCH(int, factId);
    QFETCH(int, proveedor);
    QFETCH(bool, factura);
    QFETCH(QStringList, esperado);
    qbx::MessageScript mensajes;
    auto m = modulo();
    // Both pointers lead into m_guardada, which lives as long as the test object, so they stay
    // valid through the call. An index of -1 becomes a null pointer and leaves the choice to
    // ProvId.
    const TProveedor* p = proveedor >= 0 ? &m_guardada.Provedores[proveedor] : nullptr;
    const TFactura* f = factura ? &m_guardada.Provedores[0].Facturas[1] : nullptr;
    // From the store, with the header's fields of the stored value declaration.
    m->LlenaCaratulasDVA(m_anio, m_nro, provId, factId, nullptr, p, f, false);
    QCOMPARE(columna(*m->cdsDecValH, "NROFACTURA"), esperado);
    // Guarded because ultimo returns its marker when there is no record, and the comparison would
    // then fail in the rows that rightly expect nothing.
    if (!esperado.isEmpty())
        QCOMPARE(ultimo(*m->cdsDecValH, "DECLARACION"), QStringLiteral("DEC-001"));
    QCOMPARE(qbxtest::cajasDe(mensajes), QStringList());

    // In memory a supplier numbered 0 is found by ProvId 0.
    if (provId == 0 && proveedor < 0) {
        // Only the second supplier gets the id 0, so finding B-1 alone shows that 0 is compared as
        // an ordinary id for the headers and does not stand for every supplier.
        TDecVal d = decVal();
        d.Provedores[1].ProvId = 0;
        auto m2 = modulo();
        m2->LlenaCaratulasDVA(0, 0, 0, 0, &d, nullptr, nullptr, false);
        QCOMPARE(columna(*m2->cdsDecValH, "NROFACTURA"), QStringList{"B-1"});
    }
}

// ---- the lines ----

void TestReportesDecVal::unidades_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("conCodigo"); // IncCodenDVA
    QTest::addColumn<bool>("enMemoria"); // the invoice being edited (else the stored one)
    QTest::addColumn<bool>("usaCorta");  // UsaDescCortaCodDVA
    QTest::addColumn<QString>("esperado");

    QTest::newRow("descripción") << "KG" << false << false << false << "KILOGRAMO";
    QTest::newRow("con código") << "KG" << true << false << false << "(KG)KILOGRAMO";
    QTest::newRow("larga: la corta en mayúsculas") << "M2" << false << false << false << "M2";
    QTest::newRow("larga con código") << "M2" << true << false << false << "(M2)M2";
    // The limit is 15 characters, counted with the code: "(PR)" has 4 and "PAR DE PIES" has 11,
    // which just fits. In the next row "(DZ)" plus the 12 characters of "DOCENA DE 12" makes 16,
    // so the abbreviation is printed. Without the code the same 12 characters fit.
    QTest::newRow("15 con código aún cabe") << "PR" << true << false << false << "(PR)PAR DE PIES";
    QTest::newRow("16 con código pasa a la corta") << "DZ" << true << false << false << "(DZ)DZ";
    QTest::newRow("16 sin código cabe") << "DZ" << false << false << false << "DOCENA DE 12";
    QTest::newRow("memoria con corta") << "KG" << false << true << true << "KG";
    QTest::newRow("memoria con corta y código") << "KG" << true << true << true << "(KG)KG";
    // The setting for short units acts on the invoice in memory alone. Lines taken from a supplier
    // follow the length rule, so the same unit and setting print "KG" on one path and "KILOGRAMO"
    // on the other.
    QTest::newRow("guardada ignora la corta") << "KG" << false << false << true << "KILOGRAMO";
    QTest::newRow("memoria sin corta") << "PR" << false << true << false << "PAR DE PIES";
}

void TestReportesDecVal::unidades() {
    QFETCH(QString, codigo);
    QFETCH(bool, conCodigo);
    QFETCH(bool, enMemoria);
    QFETCH(bool, usaCorta);
    QFETCH(QString, esperado);
    TdmGlobales& g = qbxtest::globalesDePrueba();
    g.IncCodenDVA = conCodigo;
    g.UsaDescCortaCodDVA = usaCorta;
    TProveedor p = proveedor(QStringLiteral("P"), {QStringLiteral("F-1")}, 2);
    p.Facturas[0].Items[0].uniComercial = codigo;
    // Two items share the unit, so the test also proves that the second lookup of the same code
    // gives the same text as the first.
    p.Facturas[0].Items[1].uniComercial = codigo;
    auto m = modulo();
    if (enMemoria)
        m->LlenaLineasDVAFactura(p.Facturas[0]);
    else
        m->LlenaLineasDVABD(0, 0, &p, 0, 0);
    QCOMPARE(lineas(*m->cdsDecValL, {"UNIDAD"}), (QStringList{esperado, esperado}));
}

void TestReportesDecVal::descripciones_data() {
    QTest::addColumn<QString>("caracteristicas");
    QTest::addColumn<QString>("designacion");
    QTest::addColumn<QString>("adicionales"); // the item's additional data
    QTest::addColumn<bool>("incluirDA");
    QTest::addColumn<QStringList>("esperado"); // CANTIDAD|DESIGNACION|CARACTERISTICAS per position

    // The second item, "SIGUE", closes each row to prove that the next item starts right below the
    // last line of the previous one, with no gap and no overlap. The first item's quantity prints
    // on its first line only.
    QTest::newRow("una y una") << "NUEVO"
                               << "TORNILLO"
                               << "" << false << QStringList{"5.00|TORNILLO|NUEVO", "1.00|SIGUE|"};
    QTest::newRow("sin descripciones") << ""
                                       << ""
                                       << "" << false << QStringList{"5.00||", "1.00|SIGUE|"};
    // Three designation lines, one characteristics line: two continuation lines.
    QTest::newRow("designación más larga")
        << "NUEVO"
        << "LINEA 1\r\nLINEA 2\r\nLINEA 3"
        << "" << false << QStringList{"5.00|LINEA 1|NUEVO", "|LINEA 2|", "|LINEA 3|", "1.00|SIGUE|"};
    // An item takes as many positions as the longer of its two texts. Here one designation line
    // stands against three characteristics lines, so positions 2 and 3 carry "C2" and "C3" with
    // the designation left blank.
    QTest::newRow("características más largas")
        << "C1\nC2\nC3"
        << "D1"
        << "" << false << QStringList{"5.00|D1|C1", "||C2", "||C3", "1.00|SIGUE|"};
    QTest::newRow("salto final no abre línea") << "C1\r\n"
                                               << "D1\r\n"
                                               << "" << false << QStringList{"5.00|D1|C1", "1.00|SIGUE|"};
    QTest::newRow("línea vacía en medio") << ""
                                          << "D1\n\nD3"
                                          << "" << false << QStringList{"5.00|D1|", "||", "|D3|", "1.00|SIGUE|"};
    // Each additional entry with a value becomes one characteristics line after the item's own.
    // CHASIS is empty and is skipped, and CILINDRAJE and COMBUSTIBLE print as CC and COMB. Four
    // entries therefore add four lines before the next item.
    QTest::newRow("vehículo") << "USADO"
                              << "AUTOMOVIL"
                              << "VIN=1HGCM\r\nCHASIS=\r\nMOTOR=K24\r\nCILINDRAJE=2400\r\nCOMBUSTIBLE=GASOLINA" << true
                              << QStringList{"5.00|AUTOMOVIL|USADO", "||VIN:1HGCM", "||MOTOR:K24", "||CC:2400",
                                             "||COMB:GASOLINA",      "1.00|SIGUE|"};
    QTest::newRow("vehículo sin el ajuste")
        << "USADO"
        << "AUTOMOVIL"
        << "VIN=1HGCM" << false << QStringList{"5.00|AUTOMOVIL|USADO", "1.00|SIGUE|"};
}

void TestReportesDecVal::descripciones() {
    QFETCH(QString, caracteristicas);
    QFETCH(QString, designacion);
    QFETCH(QString, adicionales);
    QFETCH(bool, incluirDA);
    QFETCH(QStringList, esperado);
    qbxtest::globalesDePrueba().IncluirDADVA = incluirDA;
    TFactura f = factura(QStringLiteral("F-1"), 0);
    TItemDecValor primero = item(designacion);
    primero.caracteristicasMercancias = caracteristicas;
    primero.DatosAdicionales = adicionales;
    TItemDecValor segundo = item(QStringLiteral("SIGUE"), 1);
    // Cleared so that the following item's expected line is just "1.00|SIGUE|" and cannot be
    // confused with the text under test.
    segundo.caracteristicasMercancias.clear();
    f.Items << primero << segundo;
    auto m = modulo();
    m->LlenaLineasDVAFactura(f);
    QCOMPARE(lineas(*m->cdsDecValL), esperado);

    // The stored value declaration never adds the additional data.
    if (incluirDA) {
        // The same invoice goes through the supplier path with the setting still on. The four
        // vehicle lines must be gone, leaving one position for each item.
        TProveedor p;
        p.Facturas << f;
        auto m2 = modulo();
        m2->LlenaLineasDVABD(0, 0, &p, 0, 0);
        QCOMPARE(lineas(*m2->cdsDecValL), (QStringList{"5.00|AUTOMOVIL|USADO", "1.00|SIGUE|"}));
    }
}

void TestReportesDecVal::valoresUnitarios_data() {
    QTest::addColumn<bool>("enMemoria");
    QTest::addColumn<QString>("incoterms");
    QTest::addColumn<double>("precio");
    QTest::addColumn<double>("cantidad");
    QTest::addColumn<QList<double>>("gastos"); // freight, insurance, other
    QTest::addColumn<QString>("esperado");

    const QList<double> gastos{2, 1, 1};
    // In memory each cost is shared per unit, and the sum rounded to the price's decimals.
    QTest::newRow("memoria FOB") << true << "FOB" << 10.25 << 4.0 << gastos << "10.25";
    // The three costs add up to 4 over 4 units, one per unit: 10.25 becomes 11.25. With CFR or CPT
    // the freight alone counts, 2 / 4 = 0.50, which gives 10.75.
    QTest::newRow("memoria CIF") << true << "CIF" << 10.25 << 4.0 << gastos << "11.25";
    QTest::newRow("memoria DAP") << true << "DAP" << 10.25 << 4.0 << gastos << "11.25";
    QTest::newRow("memoria DAF") << true << "DAF" << 10.25 << 4.0 << gastos << "11.25";
    QTest::newRow("memoria CIP") << true << "CIP" << 10.25 << 4.0 << gastos << "11.25";
    QTest::newRow("memoria CFR: solo flete") << true << "CFR" << 10.25 << 4.0 << gastos << "10.75";
    QTest::newRow("memoria CPT: solo flete") << true << "CPT" << 10.25 << 4.0 << gastos << "10.75";
    // With a quantity of 0 no cost can be shared per unit, so the price prints unchanged and
    // nothing is divided by zero.
    QTest::newRow("memoria CIF cantidad 0") << true << "CIF" << 10.25 << 0.0 << gastos << "10.25";
    // The price has six decimals, so the sum keeps six: 1.123456 + 1 / 3 = 1.456789. Rounding to
    // cents would give 1.46.
    QTest::newRow("memoria seis decimales") << true << "CIF" << 1.123456 << 3.0 << QList<double>{1, 0, 0} << "1.456789";
    // A whole price keeps two decimals: the freight share is not rounded away.
    QTest::newRow("memoria precio entero") << true << "CIF" << 10.0 << 4.0 << QList<double>{2, 0, 0} << "10.50";
    // Stored: only CIF adds, each share rounded to cents first.
    QTest::newRow("guardada CIF") << false << "CIF" << 10.25 << 3.0 << QList<double>{1, 1, 1} << "11.24";
    QTest::newRow("guardada CIF cantidad 0") << false << "CIF" << 10.25 << 0.0 << gastos << "10.25";
    QTest::newRow("guardada CFR") << false << "CFR" << 10.25 << 4.0 << gastos << "10.25";
    QTest::newRow("guardada FOB muchos decimales") << false << "FOB" << 12.345678 << 4.0 << gastos << "12.345678";
    QTest::newRow("guardada miles") << false << "CIF" << 12345.5 << 2.0 << QList<double>{1, 0, 0} << "12,346.00";
}

void TestReportesDecVal::valoresUnitarios() {
    QFETCH(bool, enMemoria);
    QFETCH(QString, incoterms);
    QFETCH(double, precio);
    QFETCH(double, cantidad);
    QFETCH(QList<double>, gastos);
    QFETCH(QString, esperado);
    TProveedor p;
    // The invoice is placed in the supplier first and edited through the reference, so the same
    // object serves both paths. The reference holds because no further invoice is added to the
    // list.
    TFactura& f = p.Facturas.emplace_back(factura(QStringLiteral("F"), 0));
    f.IncoTerms = incoterms;
    TItemDecValor it = item(QStringLiteral("X"), cantidad, precio);
    it.Flete = gastos[0];
    it.Seguro = gastos[1];
    it.OtrosGastos = gastos[2];
    f.Items << it;
    auto m = modulo();
    if (enMemoria) {
        // Checks the function's text directly and then, below, the printed column. A difference
        // between the two would point at the way the line is filled and not at the calculation.
        QCOMPARE(m->ValorUnitarioDVA(incoterms, it), esperado);
        m->LlenaLineasDVAFactura(f);
    } else {
        m->LlenaLineasDVABD(0, 0, &p, 0, 0);
    }
    QCOMPARE(lineas(*m->cdsDecValL, {"VALOR"}), QStringList{esperado});
}

void TestReportesDecVal::hojas_data() {
    QTest::addColumn<bool>("veintidos");    // Imprimir22LineasDVA
    QTest::addColumn<QList<int>>("items");  // per invoice
    QTest::addColumn<QStringList>("hojas"); // NROHOJA of each sheet record
    QTest::addColumn<int>("ultimaHoja");    // lines on the last sheet

    // Sheets are filled to the limit before another one opens: 22 items need one sheet, 23 leave 1
    // on the second, and with 21 lines a sheet the same 23 leave 2. For 45 items the split is 22 +
    // 22 + 1.
    QTest::newRow("22 caben en una") << true << QList<int>{22} << QStringList{"1"} << 22;
    QTest::newRow("23 con 22") << true << QList<int>{23} << QStringList{"1", "2"} << 1;
    QTest::newRow("23 con 21") << false << QList<int>{23} << QStringList{"1", "2"} << 2;
    QTest::newRow("21 con 21") << false << QList<int>{21} << QStringList{"1"} << 21;
    QTest::newRow("45 con 22") << true << QList<int>{45} << QStringList{"1", "2", "3"} << 1;
    // Each invoice starts again from sheet 1; an invoice without items prints no sheet.
    QTest::newRow("por factura") << true << QList<int>{23, 0, 2} << QStringList{"1", "2", "1"} << 2;
}

void TestReportesDecVal::hojas() {
    QFETCH(bool, veintidos);
    QFETCH(QList<int>, items);
    QFETCH(QStringList, hojas);
    QFETCH(int, ultimaHoja);
    qbxtest::globalesDePrueba().Imprimir22LineasDVA = veintidos;
    auto m = modulo();
    // The module must show the limit taken from the setting. The setting is therefore changed
    // before the module is created.
    QCOMPARE(m->MaxLineasDVA, veintidos ? 22 : 21);
    TProveedor p;
    for (int n : items)
        p.Facturas << factura(QStringLiteral("F"), n);
    m->LlenaLineasDVABD(0, 0, &p, 0, 0);
    TDataSetInforme& l = *m->cdsDecValL;
    QCOMPARE(columna(l, "NROHOJA"), hojas);
    // columna left the cursor at the end, so it goes back to the first record and advances to the
    // last one. With a single sheet the loop does not run.
    l.First();
    for (int i = 1; i < l.RecordCount(); ++i)
        l.Next();
    // Position by position, the quantity must be present up to the expected count and blank after
    // it. This also proves that nothing remains from the fuller sheet before: in the 23 item case
    // positions 2 to 22 of the second sheet are empty.
    for (int n = 1; n <= 22; ++n)
        QCOMPARE(l.Texto(QStringLiteral("CANTIDAD%1").arg(n)).isEmpty(), n > ultimaHoja);
    // The last printed position has to hold the last item of the last invoice. For 45 items that
    // is "F ARTICULO 45" in position 1 of the third sheet, so no item was lost or repeated between
    // sheets.
    QCOMPARE(l.Texto(QStringLiteral("DESIGNACION%1").arg(ultimaHoja)),
             QStringLiteral("F ARTICULO %1").arg(items.last()));
}

// The numbered print of a value declaration: every invoice of every supplier, the quantity and
// the model of each item after its number; an empty model and continuation lines stay bare.
void TestReportesDecVal::lineasNumeradas() {
    qbx::MessageScript mensajes;
    // Stands in for the print preview while it is alive and records how often one was shown and
    // the PDF it would have displayed. It has to exist before the module prints.
    GuionImpresion guion;
    TDecVal d = decVal();
    QList<TItemDecValor>& items = d.Provedores[0].Facturas[0].Items;
    items << item(QStringLiteral("SEGUNDO")) << item(QStringLiteral("TERCERO\nCONTINUA"), 7);
    // The second item loses its model, so its line must read "2 - 5.00" with an empty model and
    // not a bare "2 - ". The third has two designation lines, and the second of them uses no
    // number.
    items[1].modeloMercancias.clear();
    auto m = modulo();
    m->ShowReporteDecValorL(d, false);
    QCOMPARE(guion.vistasMostradas(), 1);
    QVERIFY(m->FEsDEVA);
    // Numbers start again at 1 in each invoice, as A-2 and B-1 show. The three suppliers give six
    // lines: four from A-1, counting the continuation, and one each from A-2 and B-1.
    QCOMPARE(lineas(*m->cdsDecValL, {"CANTIDAD", "MODELO", "DESIGNACION"}),
             (QStringList{"1 - 5.00|1 - MOD|A-1 ARTICULO 1", "2 - 5.00||SEGUNDO", "3 - 7.00|3 - MOD|TERCERO",
                          "||CONTINUA", "1 - 5.00|1 - MOD|A-2 ARTICULO 1", "1 - 5.00|1 - MOD|B-1 ARTICULO 1"}));
    // The form's image is drawn.
    QVERIFY(qbxtest::TextosPaginas(guion.ultimoPdfMostrado()).join(u' ').contains(QStringLiteral("MERCANCÍAS")));

    // The single print numbers nothing.
    auto m2 = modulo();
    // A fresh module is used because FEsDEVA was set by the numbered print. The given invoice is
    // printed instead of the stored one.
    m2->ShowReporteDecValorL(m_anio, m_nro, 1, 1, false, false, nullptr, &d.Provedores[0].Facturas[0], false);
    QVERIFY(!m2->FEsDEVA);
    QCOMPARE(lineas(*m2->cdsDecValL, {"CANTIDAD"}).first(), QStringLiteral("5.00"));
    QCOMPARE(qbxtest::cajasDe(mensajes), QStringList());
}

void TestReportesDecVal::seleccionLineas_data() {
    QTest::addColumn<int>("provId");
    QTest::addColumn<int>("factId");
    QTest::addColumn<bool>("proveedor"); // the stored second supplier passed in
    QTest::addColumn<QStringList>("esperado");

    // Here ProvId 0 is every supplier.
    QTest::newRow("todos") << 0 << 0 << false << QStringList{"A-1 ARTICULO 1", "A-2 ARTICULO 1", "B-1 ARTICULO 1"};
    QTest::newRow("un proveedor") << 1 << 0 << false << QStringList{"A-1 ARTICULO 1", "A-2 ARTICULO 1"};
    QTest::newRow("una factura") << 1 << 2 << false << QStringList{"A-2 ARTICULO 1"};
    // Invoice ids start at 1 within each supplier, so FactId 1 together with every supplier gives
    // A-1 and B-1. Supplier C has no invoices and adds nothing.
    QTest::newRow("factura 1 de cada uno") << 0 << 1 << false << QStringList{"A-1 ARTICULO 1", "B-1 ARTICULO 1"};
    QTest::newRow("proveedor dado") << 0 << 0 << true << QStringList{"B-1 ARTICULO 1"};
    // For lines ProvId still filters a supplier that is passed in: B is number 2, so asking for 1
    // leaves no lines. With ProvId 0 the same supplier prints, as the previous row shows.
    QTest::newRow("proveedor dado de otro número") << 1 << 0 << true << QStringList{};
}

void TestReportesDecVal::seleccionLineas() {
    QFETCH(int, provId);
    QFETCH(int, factId);
    QFETCH(bool, proveedor);
    QFETCH(QStringList, esperado);
    qbx::MessageScript mensajes;
    // Read here so that the supplier passed below carries the ids given by the store. The result
    // is kept in a local variable because the call receives a pointer into it.
    const auto leida = m_base->dec->LeeDeclaracionValor(m_anio, m_nro, true);
    QVERIFY(leida);
    auto m = modulo();
    m->LlenaLineasDVABD(m_anio, m_nro, proveedor ? &leida->Provedores[1] : nullptr, factId, provId);
    QCOMPARE(lineas(*m->cdsDecValL, {"DESIGNACION"}), esperado);
    QCOMPARE(qbxtest::cajasDe(mensajes), QStringList());
}

void TestReportesDecVal::datosDeMuestra_data() {
    QTest::addColumn<bool>("veintidos");
    QTest::addColumn<QStringList>("hojas");
    QTest::newRow("22 líneas") << true << QStringList{"1"};
    QTest::newRow("21 líneas: la 22 abre la hoja 2") << false << QStringList{"1", "2"};
}

// Without a document, the header and the lines print sample data.
void TestReportesDecVal::datosDeMuestra() {
    QFETCH(bool, veintidos);
    QFETCH(QStringList, hojas);
    qbxtest::globalesDePrueba().Imprimir22LineasDVA = veintidos;
    GuionImpresion guion;
    auto m = modulo();
    // Year, number and ids are 0 and no document is passed, which is what leads to the sample
    // data. No dialog is requested.
    m->ShowReporteDecValorH(0, 0, 0, 0, false, false, nullptr, nullptr, nullptr, false, false);
    TDataSetInforme& h = *m->cdsDecValH;
    const QString hoy = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The sample marks both boxes of a question such as RESTRICCIONES, which a real declaration
    // does not do, while VINCULACIONCOMPVEND has only its S box marked. Dates print as the current
    // day, so their text is built at run time.
    const std::pair<const char*, QString> campos[] = {
        {"ADUANAINGRESO", QString(13, u'X')},
        {"NOMAGENTE", QString(25, u'X')},
        {"PAISAGENTE", "XX"},
        {"NIVELCOMERCIAL", "XXXXX"},
        {"INCOTERMS", "XXX"},
        {"IMPORTADOR", QString(30, u'X')},
        {"LUGARYFECHA", QString(15, u'X') + u' ' + hoy},
        {"FECHAFACTURA", hoy},
        {"COTDIVISA", "99.9999"},
        {"RESTRICCIONESS", "X"},
        {"RESTRICCIONESN", "X"},
        {"VINCULACIONCOMPVENDS", "X"},
        {"VINCULACIONCOMPVENDN", ""},
        {"IMPORTEFACTURA", "999,999.99"},
        {"VALORADUANA", "999,999.99"},
    };
    QCOMPARE(h.RecordCount(), 1);
    for (const auto& [campo, valor] : campos)
        QCOMPARE(ultimo(h, campo), valor);

    m->ShowReporteDecValorL(0, 0, 0, 0, false, false, nullptr, nullptr, false);
    TDataSetInforme& l = *m->cdsDecValL;
    QCOMPARE(columna(l, "NROHOJA"), hojas);
    const QStringList todas = lineas(l, {"CANTIDAD", "UNIDAD", "ARANCEL", "VALOR"});
    // The sample has 22 lines whatever the limit. With 21 a sheet the last one moves to the first
    // position of sheet 2, and the text compared below must be the same in both cases.
    QCOMPARE(todas.size(), 22);
    QCOMPARE(todas.last(), QStringLiteral("999,999.99|XXXXXXX|9999.99.99.99|999,999.99"));
    QCOMPARE(guion.vistasMostradas(), 2);
}

// ---- the print flow ----

void TestReportesDecVal::flujo_data() {
    QTest::addColumn<QString>("entrada");   // "H" or "L"
    QTest::addColumn<bool>("dialogo");      // ShowTipoPrinter
    QTest::addColumn<bool>("acepta");       // the printer options' answer
    QTest::addColumn<bool>("imagen");       // AImagen
    QTest::addColumn<bool>("conFactura");   // an invoice in memory passed in
    QTest::addColumn<QStringList>("datos"); // header: NROFACTURA; lines: DESIGNACION
    QTest::addColumn<bool>("formaDibujada");

    // The image is requested here, yet the form's title must not appear in the pages. The image
    // option takes effect when the dialog is skipped, as the rows "sobre la imagen" show for
    // header and lines.
    QTest::newRow("encabezado con opciones")
        << "H" << true << true << true << false << QStringList{"A-1", "A-2"} << false;
    // Cancelling the dialog leaves the data set without records and shows no preview, so the data
    // is filled after the options have been accepted.
    QTest::newRow("encabezado cancelado") << "H" << true << false << false << false << QStringList{} << false;
    QTest::newRow("encabezado sin opciones")
        << "H" << false << true << false << false << QStringList{"A-1", "A-2"} << false;
    QTest::newRow("encabezado sobre la imagen")
        << "H" << false << true << true << false << QStringList{"A-1", "A-2"} << true;
    QTest::newRow("encabezado de la factura dada")
        << "H" << false << true << false << true << QStringList{"MEM-1"} << false;
    QTest::newRow("líneas con opciones") << "L" << true << true << true << false
                                         << QStringList{"A-1 ARTICULO 1", "A-2 ARTICULO 1"} << false;
    QTest::newRow("líneas canceladas") << "L" << true << false << false << false << QStringList{} << false;
    QTest::newRow("líneas de la factura dada")
        << "L" << true << true << false << true << QStringList{"MEM-1 ARTICULO 1"} << false;
    QTest::newRow("líneas sobre la imagen")
        << "L" << false << true << true << false << QStringList{"A-1 ARTICULO 1", "A-2 ARTICULO 1"} << true;
}

void TestReportesDecVal::flujo() {
    QFETCH(QString, entrada);
    QFETCH(bool, dialogo);
    QFETCH(bool, acepta);
    QFETCH(bool, imagen);
    QFETCH(bool, conFactura);
    QFETCH(QStringList, datos);
    QFETCH(bool, formaDibujada);
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    QString nombreOfrecido;
    bool ofrecePlantilla = false;
    // The callback runs while the dialog is open, inside the module's call, and writes to the
    // local variables above by reference. The returned object is kept in a variable so that it is
    // still alive when the dialog appears.
    auto reloj = qbxtest::alAbrirse<TfrmTipoPrinter>([&](TfrmTipoPrinter* t) {
        nombreOfrecido = t->NombreReporte();
        ofrecePlantilla = t->ShowFileName();
        (acepta ? t->btnAceptar : t->btnCancelar)->click();
    });
    const TFactura memoria = factura(QStringLiteral("MEM-1"), 1);
    const TFactura* f = conFactura ? &memoria : nullptr;
    auto m = modulo();
    if (entrada == u"H") {
        // The header needs a supplier besides the invoice, so one from m_guardada goes with it.
        // The lines take the invoice alone.
        const TProveedor* p = conFactura ? &m_guardada.Provedores[0] : nullptr;
        m->ShowReporteDecValorH(m_anio, m_nro, 1, 0, dialogo, true, nullptr, p, f, false, imagen);
        QCOMPARE(columna(*m->cdsDecValH, "NROFACTURA"), datos);
    } else {
        m->ShowReporteDecValorL(m_anio, m_nro, 1, 0, dialogo, true, nullptr, f, imagen);
        QCOMPARE(lineas(*m->cdsDecValL, {"DESIGNACION"}), datos);
    }
    // Without a dialog the callback does not run and the name stays empty, so the offered report
    // and template choice are checked in the dialog rows only.
    if (dialogo) {
        QCOMPARE(nombreOfrecido,
                 entrada == u"H" ? QStringLiteral("frxReportDecValH") : QStringLiteral("frxReportDecVall"));
        QVERIFY(ofrecePlantilla);
    }
    QCOMPARE(guion.vistasMostradas(), acepta ? 1 : 0);
    // The PDF exists only if a preview was shown. Its text contains the form's title when the
    // image is drawn; on the plain form the title must be absent, because the data is printed by
    // itself.
    if (acepta) {
        const QString texto = qbxtest::TextosPaginas(guion.ultimoPdfMostrado()).join(u' ');
        QCOMPARE(texto.contains(QStringLiteral("DECLARACIÓN DEL VALOR EN ADUANA")), formaDibujada);
    }
    QCOMPARE(qbxtest::cajasDe(mensajes), QStringList());
}

void TestReportesDecVal::posicionesGuardadas_data() {
    QTest::addColumn<QString>("entrada"); // "H", "L", "HImg", "exporta"
    QTest::addColumn<bool>("dialogo");
    QTest::addColumn<bool>("leeCampos");
    QTest::addColumn<bool>("movido");
    QTest::newRow("encabezado con opciones") << "H" << true << true << true;
    QTest::newRow("encabezado sin leer campos") << "H" << true << false << false;
    QTest::newRow("encabezado sin opciones") << "H" << false << true << true;
    QTest::newRow("imagen sin opciones") << "HImg" << false << true << true;
    QTest::newRow("líneas con opciones") << "L" << true << true << true;
    QTest::newRow("líneas sin leer campos") << "L" << false << false << false;
    // The export takes no parameter for reading the fields, and the row's false goes unused: the
    // stored positions are applied all the same.
    QTest::newRow("exporta el encabezado") << "exporta" << false << false << true;
    // A template chosen in the printer options brings its own positions.
    QTest::newRow("plantilla del encabezado") << "HPlantilla" << true << true << false;
}

// The clerk's stored positions ("Reportes\DecValorH", one section per field) move the report's
// field objects before it prints.
void TestReportesDecVal::posicionesGuardadas() {
    QFETCH(QString, entrada);
    QFETCH(bool, dialogo);
    QFETCH(bool, leeCampos);
    QFETCH(bool, movido);
    const bool lineasDVA = entrada == u"L";
    const QString seccion = lineasDVA ? QStringLiteral("VALOR3") : QStringLiteral("NOMBREPROV");
    {
        // Written in a block of its own and closed before the module is created, so the values are
        // already stored when the report looks for them. The lines also use the "DecValorH"
        // branch, with the field VALOR3 as the section.
        Registry r(RegistryRoot::CurrentUser);
        QVERIFY(r.openKey(QString(qbx::platform::kQbxRegistryKey) + QStringLiteral("Reportes\\DecValorH\\") + seccion,
                          true));
        r.writeInteger(QStringLiteral("Top"), 333);
        r.writeInteger(QStringLiteral("Left"), 444);
        r.closeKey();
    }
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto reloj = qbxtest::alAbrirse<TfrmTipoPrinter>(aceptaOpciones);
    auto m = modulo();
    // Picks the report that the entry is going to print. The export and the template row use the
    // plain header report, so the position is read from the same object that the module moves.
    TInforme& r = lineasDVA            ? *m->frxReportDecVall
                  : entrada == u"HImg" ? *m->frxReportDecValHImagen
                                       : *m->frxReportDecValH;
    // Report objects are named after the data set and the field, for example DecValLVALOR3 or
    // DecValHNOMBREPROV, while the registry section holds the field alone.
    const QString objeto = (lineasDVA ? QStringLiteral("DecValL") : QStringLiteral("DecValH")) + seccion;
    const qbx::informes::TObjetoInforme* antes = r.Definicion().BuscaObjeto(objeto);
    QVERIFY2(antes, qPrintable(objeto));
    // The coordinates are copied because the object itself may be moved during the print. The
    // object is looked up again afterwards, since the definition can have changed by then.
    const QPointF original(antes->left, antes->top);
    // Saves the definition with its original positions as a template and registers the file in the
    // printer options of the header report. The print must then keep the template's positions and
    // ignore 333 and 444, although they are stored and reading the fields is requested.
    if (entrada == u"HPlantilla") {
        const QString archivo = m_dir.filePath(QStringLiteral("cabecera.fr3"));
        qbx::informes::GuardaPlantilla(archivo, r.Definicion());
        Registry opciones(RegistryRoot::LocalMachine);
        QVERIFY(opciones.openKey(qbx::platform::kQbxRegistryKey, true));
        opciones.writeInteger(qbx::impresion::ValorTipo(QStringLiteral("frxReportDecValH")), 1);
        opciones.writeInteger(qbx::impresion::ValorOpcion(QStringLiteral("frxReportDecValH")), 1);
        opciones.writeString(qbx::impresion::ValorArchivo(QStringLiteral("frxReportDecValH")), archivo);
        opciones.closeKey();
    }
    if (entrada == u"exporta")
        m->ExportaPDFReporteDecValorH(m_anio, m_nro, 1, 0, m_dir.filePath(QStringLiteral("h.pdf")), nullptr, nullptr,
                                      nullptr);
    else if (lineasDVA)
        m->ShowReporteDecValorL(m_anio, m_nro, 1, 0, dialogo, leeCampos, nullptr, nullptr, false);
    else
        m->ShowReporteDecValorH(m_anio, m_nro, 1, 0, dialogo, leeCampos, nullptr, nullptr, nullptr, false,
                                entrada == u"HImg");
    const qbx::informes::TObjetoInforme* despues = r.Definicion().BuscaObjeto(objeto);
    // A point takes x first, so Left 444 and Top 333 become (444, 333). The rows that must not
    // move compare with the copy made before printing.
    QCOMPARE(QPointF(despues->left, despues->top), movido ? QPointF(444, 333) : original);
}

// The direct exports write the file, open it, show no dialog, and read back as the stored value
// declaration's texts.
void TestReportesDecVal::exportaPdf() {
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    const QString cabecera = m_dir.filePath(QStringLiteral("cabecera.pdf"));
    const QString detalle = m_dir.filePath(QStringLiteral("lineas.pdf"));
    auto m = modulo();
    m->ExportaPDFReporteDecValorH(m_anio, m_nro, 1, 0, cabecera, nullptr, nullptr, nullptr);
    TProveedor p = proveedor(QStringLiteral("P"), {QStringLiteral("F-1")}, 30);
    m->ExportaPDFReporteDecValorL(0, 0, 0, 0, detalle, &p.Facturas[0]);
    // The files are opened in the order of the exports, each with the path it was given. The next
    // check proves that no preview was shown along the way.
    QCOMPARE(guion.documentosAbiertos(), (QStringList{cabecera, detalle}));
    QCOMPARE(guion.vistasMostradas(), 0);

    QFile h(cabecera);
    QVERIFY(h.open(QIODevice::ReadOnly));
    const QStringList paginasH = qbxtest::TextosPaginas(h.readAll());
    QCOMPARE(paginasH.size(), 2); // A-1 and A-2
    QVERIFY2(paginasH[1].contains(QStringLiteral("A-2")), qPrintable(paginasH[1]));
    QVERIFY(paginasH[0].contains(QStringLiteral("PROVEEDOR A")));
    QVERIFY(paginasH[0].contains(QStringLiteral("98,765.43"))); // never the additional zeros

    QFile l(detalle);
    QVERIFY(l.open(QIODevice::ReadOnly));
    const QStringList paginasL = qbxtest::TextosPaginas(l.readAll());
    // The first page takes items 1 to 22 and the second 23 to 30, so the last item has to appear
    // on the second page.
    QCOMPARE(paginasL.size(), 2); // 30 items, 22 a sheet
    QVERIFY(paginasL[1].contains(QStringLiteral("F-1 ARTICULO 30")));
    QVERIFY(!paginasL[1].contains(QStringLiteral("F-1 ARTICULO 22 ")));
    QCOMPARE(qbxtest::cajasDe(mensajes), QStringList());

    // A file that cannot be written reaches the caller, and nothing more is opened.
    auto m2 = modulo();
    // The folders "no/hay" are not created, so the file cannot be opened for writing. The error
    // has to leave the module as an exception; the count below stays at 2 because the failed
    // export opens nothing.
    QVERIFY_THROWS_EXCEPTION(
        qbx::informes::ErrorInforme,
        m2->ExportaPDFReporteDecValorL(0, 0, 0, 0, m_dir.filePath(QStringLiteral("no/hay/x.pdf")), &p.Facturas[0]));
    QCOMPARE(guion.documentosAbiertos().size(), 2);
}

void TestReportesDecVal::formasImpresas_data() {
    QTest::addColumn<QString>("nombre");
    QTest::newRow("frxReportDecValH") << "frxReportDecValH";
    QTest::newRow("frxReportDecValHImagen") << "frxReportDecValHImagen";
    QTest::newRow("frxReportDecVall") << "frxReportDecVall";
    QTest::newRow("frxReportDecVallImagen") << "frxReportDecVallImagen";
}

// Each form over a filled value declaration: its definition reads only fields its data set has,
// every field object carries its addressable name, and the pages land in "capturas".
void TestReportesDecVal::formasImpresas() {
    QFETCH(QString, nombre);
    // Turned on before the module is created so that the lines print "(KG)KILOGRAMO", the text
    // searched for on the first page further down.
    qbxtest::globalesDePrueba().IncCodenDVA = true;
    auto m = modulo();
    TInforme* r = nullptr;
    for (TInforme* i : {m->frxReportDecValH.get(), m->frxReportDecValHImagen.get(), m->frxReportDecVall.get(),
                        m->frxReportDecVallImagen.get()})
        if (i->Nombre() == nombre)
            r = i;
    QVERIFY(r);
    // The lowercase "l" at the end tells the two line reports from the two header reports, whose
    // names go on with an uppercase "H". The comparison is case sensitive.
    const bool lineasDVA = nombre.startsWith(QStringLiteral("frxReportDecVall"));
    TDecVal d = decVal();
    d.Provedores[0].Facturas[0].Items.clear();
    for (int i = 1; i <= 25; ++i)
        d.Provedores[0].Facturas[0].Items << item(QStringLiteral("ARTÍCULO %1\nSEGUNDA LÍNEA").arg(i), i);
    qbx::MessageScript mensajes;
    if (lineasDVA)
        m->LlenaLineasDVAFactura(d.Provedores[0].Facturas[0]);
    else
        m->LlenaCaratulasDVAMemoria(d, false);
    QCOMPARE(r->PrimerDefecto(), QString());

    // Every data field of the data set is printed by the object of its name.
    const TDataSetInforme& datos = lineasDVA ? *m->cdsDecValL : *m->cdsDecValH;
    const QString prefijo = lineasDVA ? QStringLiteral("DecValL") : QStringLiteral("DecValH");
    // Goes from the data set to the form: for each field there must be an object named with the
    // prefix and the field, bound to that same field. A field added to the data set without its
    // object on the form fails here under its own name.
    for (const qbx::informes::TCampoInforme& c : datos.Campos()) {
        const qbx::informes::TObjetoInforme* o = r->Definicion().BuscaObjeto(prefijo + c.nombre);
        QVERIFY2(o, qPrintable(c.nombre));
        QCOMPARE(o->campo, prefijo + u'.' + c.nombre);
    }

    const QList<qbx::informes::TPaginaPreparada> hojas = r->Prepara();
    // The 25 items have two lines each, 50 in all, split as 22 + 22 + 6 over three sheets. The
    // headers give two pages, because the third supplier has no invoice.
    QCOMPARE(int(hojas.size()), lineasDVA ? 3 : 2); // 50 lines at 22 a sheet; two suppliers
    const QString esperado = lineasDVA ? QStringLiteral("(KG)KILOGRAMO") : QStringLiteral("PROVEEDOR A");
    bool hallado = false;
    // Looks for one drawn text equal to the expected one on the first page. A text that merely
    // contains it does not count, so a label joined to the value would fail.
    for (const qbx::informes::TPrimitiva& p : hojas.first().primitivas)
        hallado = hallado || p.texto == esperado;
    QVERIFY2(hallado, qPrintable(esperado));
    QVERIFY(!qbxtest::guardaPaginas(hojas, QStringLiteral("decval_") + nombre).isEmpty());
    QCOMPARE(qbxtest::cajasDe(mensajes), QStringList());
}

// Supplies the main function with the application object that the dialogs need. The moc include
// below belongs in this file because the Q_OBJECT class is declared here and not in a header.
QTEST_MAIN(TestReportesDecVal)
#include "test_reportesdecval.moc"
