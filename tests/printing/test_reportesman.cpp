// The manifest printouts on a real document database and a real catalog: what each report prints
// for a stored manifest, the listing of the manifest list's selection read back from the preview's
// PDF, failures in an "ERROR" box, and the layout operations.

#include "captura_dialogo.h"
#include "catalog_fixture.h"
#include "dm_PluvexDat.h"
#include "dm_ReportesMan.h"
#include "frm_TipoPrinter.h"
#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"
#include "qbx_consultaestructurada.h"
#include "qbx_datetime.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"

#include <QtCore/QBuffer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtPdf/QPdfDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>

using qbx::informes::TInforme;
using qbx::informes::TPaginaPreparada;
using qbx::informes::TPrimitiva;

namespace {

// Rows added to the common catalog so that the codes in the stored manifest find a description: PK
// prints as "PAQUETE", NO as "SIN MANEJO ESPECIAL". The literal holds accented UTF-8 bytes, so it
// has to be converted with fromUtf8 before it is run.
const char kCatalogoManifiestos[] =
    "INSERT INTO SSA (ISSA, LSSA, CSSAIMPEXP, CSSAMOYTRA) VALUES ('1', 'Importación marítima', 'I', 'M');\n"
    "INSERT INTO UMM (CUMMUNTMSR, LUMMUNTMSR, LUMMABR) VALUES ('KG', 'KILOGRAMOS', 'kg');\n"
    "INSERT INTO SMA (CSMA, LSMA) VALUES ('NO', 'SIN MANEJO ESPECIAL');\n"
    "INSERT INTO NEB (TNEBNATEMB, LNEBNATEMB) VALUES ('PK', 'PAQUETE');\n"
    "INSERT INTO PTR (CTPT, APTR, CPTRNAT, LPTRNAT) VALUES ('ETAMRC', 3, 'N', 'NUEVA');\n";

// Fourteen characters long, the length at which a consignee is looked up as a tax id; the cases of
// consignatario_data are cut and lengthened from it.
const QString kImportador = QStringLiteral("08011999000001"); // CAFE EL MAYA in the catalog
const QString kRegistro = QStringLiteral("MAN-2024-000123");

// Every text an object printed, on every page, in order.
QStringList textos(const QList<TPaginaPreparada>& paginas, const QString& objeto) {
    // An object that printed nothing adds no element, not even an empty text. So an expected empty
    // list means that the object is absent from those pages. Names are compared with their exact
    // case.
    QStringList t;
    for (const TPaginaPreparada& p : paginas)
        for (const TPrimitiva& pr : p.primitivas)
            if (pr.nombre == objeto)
                t << pr.texto;
    return t;
}

// Gives the text of all pages of a PDF. The buffer is declared before the document so that it is
// destroyed after it, as the document reads from it.
QString textoPdf(const QByteArray& pdf) {
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument documento;
    documento.load(&buffer);
    QString texto;
    for (int i = 0; i < documento.pageCount(); ++i)
        texto += documento.getAllText(i).text() + QLatin1Char('\n');
    return texto;
}

// Paints the page over a white image of the same size, so that any part the page leaves
// transparent comes out as paper. The painter has to end before the image is turned into a pixmap,
// and the label is there only because guardaCaptura takes a widget.
void guardaPagina(const TPaginaPreparada& pagina, const QString& nombre) {
    QImage imagen(TInforme::ImagenDePagina(pagina));
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    pintor.drawImage(0, 0, TInforme::ImagenDePagina(pagina));
    pintor.end();
    QLabel hoja;
    hoja.setPixmap(QPixmap::fromImage(imagen));
    hoja.setFixedSize(imagen.size());
    qbxtest::guardaCaptura(&hoja, nombre);
}

} // namespace

// Most tests store a manifest with guardaManifiesto, load it into a new module and look at what
// each named object printed on each prepared page, which is more exact than searching the PDF's
// text. The path through ShowReporteManifiesto and its preview is tried by the first test and by
// the one on errors; others load and prepare by way of prepara. Tests that alter a table or count
// the rows of a listing open a database of their own, so the shared one stays fit for the others.
class TestReportesMan : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void titulosLineasYContenedoresPorPagina();
    void continuoUnTituloTrasOtro();
    void desconsolidacion_data();
    void desconsolidacion();
    void consignatario_data();
    void consignatario();
    void sinRegistroNoHayNumero();
    void catalogoUnaVezPorCodigo();
    void campoQueNoSeCopiaSeMuestraEnError();
    void listadoDeLaUltimaSeleccion();
    void opcionesDelListado();
    void operacionesDeDiseno();

private:
    // A manifest with two titles of three lines and two containers, one line without weight or
    // quantity and one weighing 1234.5, saved as version "0" with a pending copy "-1" beside it.
    std::pair<int, int> guardaManifiesto(const QString& desconsolidacion = QStringLiteral("N"),
                                         double fechaDesconsolidacion = 0, bool registrado = true);
    // Each module has its own data sets, report variables and count of catalog queries, so nothing
    // printed by one test shows up in the next.
    std::unique_ptr<TdmReportesMan> modulo() {
        return std::make_unique<TdmReportesMan>(nullptr, *m_base->dat, *m_base->man, *m_refs,
                                                qbxtest::globalesDePrueba());
    }
    // Fills the report's data for the manifest as ShowReporteManifiesto does, without a preview.
    QList<TPaginaPreparada> prepara(TdmReportesMan& m, TInforme& reporte, int anio, int nro);

    // Declared before m_refs because the catalog opened there lies in this fixture's folder:
    // members are destroyed in reverse order, so the catalog is closed before the folder goes.
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<qbxtest::PluvexManFixture> m_base;
};

void TestReportesMan::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    // The document database first: the engine keeps the lock folder of its first start, which
    // must outlive the catalog fixture's folder.
    m_base = std::make_unique<qbxtest::PluvexManFixture>();
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // The extra rows are written before the catalog is opened for the tests, so they are in place
    // from the first query.
    m_catalogo->runSql(catalogo, QString::fromUtf8(kCatalogoManifiestos));
    m_refs = m_catalogo->open(catalogo);
    QCOMPARE(m_refs->ErrorCreacion(), QString());
}

void TestReportesMan::cleanupTestCase() {
    m_base.reset();
    m_refs.reset();
}

// Saves the manifest, a pending copy under the same year and number and, if asked, its
// registration, and returns the pair that identifies it. Each call passes 0 and 0 and gets a
// manifest of its own, so the tests on the shared database do not disturb one another. The gaps it
// leaves in weight, quantity, value and date are the ones titulosLineasYContenedoresPorPagina
// expects to print as nothing.
std::pair<int, int> TestReportesMan::guardaManifiesto(const QString& desconsolidacion, double fechaDesconsolidacion,
                                                      bool registrado) {
    TDatMan m = qbxtest::datManCompleto(2, 3, 2);
    m.SetindDesconsolidacion(desconsolidacion);
    m.fechaDesconsolidacion = fechaDesconsolidacion;
    // Zero is the empty date, which must print as nothing and not as a day of the calendar.
    m.fechaExpedicion = 0;
    m.Titulos[0].SetnomConsignatario(kImportador);
    // The two ways of having no value are both used on this line: an empty optional for the weight
    // and -1 for the quantity.
    m.Titulos[0].Lineas[0].pesoBruto = std::nullopt;
    m.Titulos[0].Lineas[0].cantidad = -1;
    m.Titulos[0].Lineas[1].pesoBruto = TDouble{1234.5};
    m.Titulos[1].SetvalorFOB(std::nullopt);
    const auto fila = m_base->man->GuardaManifiesto(m, QStringLiteral("0"), 0, 0);
    // A failed save gives {0, 0}, which no stored manifest has; the first test checks the year for
    // that reason.
    if (!fila)
        return {0, 0};
    // The copy differs only in the number of its first title, so that a report reading the wrong
    // version would show "PENDIENTE".
    TDatMan pendiente = m;
    pendiente.Titulos[0].SetnroTitulo(QStringLiteral("PENDIENTE"));
    m_base->man->GuardaManifiesto(pendiente, QStringLiteral("-1"), fila->AnioId, fila->NroId);
    // The kind "R" is the one prepara asks for later; without this record there is no registration
    // number to print.
    if (registrado)
        m_base->man->GuardaRegPresMan(fila->AnioId, fila->NroId, QStringLiteral("2024-03-15 10:00:00"),
                                      QStringLiteral("991"), kRegistro, QStringLiteral("REF-77"),
                                      QStringLiteral("Registrado"), QStringLiteral("1"), QStringLiteral("R"),
                                      QStringLiteral("0"));
    return {fila->AnioId, fila->NroId};
}

// Follows the order a print needs: load the data sets, then set the report's variables, then
// prepare the pages from both. It shows no dialog and no message, so a test can look at pages of
// either layout directly.
QList<TPaginaPreparada> TestReportesMan::prepara(TdmReportesMan& m, TInforme& reporte, int anio, int nro) {
    {
        // The braces end the reading as soon as the manifest is loaded, before the registration is
        // asked for.
        TdmPluvexDat::Lectura lectura(*m_base->dat);
        m.CargaDatosManifiesto(anio, nro);
    }
    m.AsignaVariablesManifiesto(reporte, m_base->man->ObtieneRegPresMan(anio, nro, QStringLiteral("R")));
    return reporte.Prepara();
}

// The one-title-per-page report through the real entry point and its preview: each title on its
// page with its own lines and containers; the pending copy never printed; -1 values left empty.
void TestReportesMan::titulosLineasYContenedoresPorPagina() {
    const auto [anio, nro] = guardaManifiesto();
    QVERIFY(anio > 0);
    auto m = modulo();
    qbx::informes::GuionImpresion guion;
    QList<TPaginaPreparada> paginas;
    // The pages are prepared inside the preview, while the module still holds the data of this
    // print.
    guion.vistaPrevia([&](qbx::informes::TfrmVistaPrevia&) { paginas = m->frxReportMan->Prepara(); });
    qbx::MessageScript mensajes;
    m->ShowReporteManifiesto(anio, nro, *m->frxReportMan);
    QCOMPARE(mensajes.shown().size(), 0);
    QCOMPARE(guion.vistasMostradas(), 1);
    // After a normal print no transaction may stay open, or it would hold on to the database after
    // the preview has closed.
    QVERIFY(!m_base->dat->InTransaction());

    QCOMPARE(paginas.size(), 2);
    QCOMPARE(textos({paginas[0]}, QStringLiteral("ManTNROTITULO")), QStringList{QStringLiteral("BL-1001")});
    QCOMPARE(textos({paginas[1]}, QStringLiteral("ManTNROTITULO")), QStringList{QStringLiteral("BL-1002")});
    // Searches the whole PDF rather than the title's object, so the pending copy would be noticed
    // wherever it was printed.
    QVERIFY(!textoPdf(guion.ultimoPdfMostrado()).contains(QStringLiteral("PENDIENTE")));
    for (const TPaginaPreparada& p : paginas) {
        // The catalog has "Importación marítima"; the report's title is that description in
        // capitals, accents included.
        QCOMPARE(textos({p}, QStringLiteral("TITULOREPORTE")), QStringList{QStringLiteral("IMPORTACIÓN MARÍTIMA")});
        QCOMPARE(textos({p}, QStringLiteral("NROREGISTRO")), QStringList{kRegistro});
        QCOMPARE(textos({p}, QStringLiteral("ManDESCADUANA")), QStringList{QStringLiteral("TONCONTIN")});
        QCOMPARE(textos({p}, QStringLiteral("ManDESCPAISPROC")), QStringList{QStringLiteral("ESTADOS UNIDOS")});
        // Three and not six: each page takes the lines of its own title only, out of the two
        // titles of three lines each.
        QCOMPARE(textos({p}, QStringLiteral("ManLNROLINEA")).size(), 3);
        QCOMPARE(textos({p}, QStringLiteral("ManCNROCONTENEDOR")).size(), 2);
        QCOMPARE(textos({p}, QStringLiteral("ManLDES_UNIDADPESO")).first(), QStringLiteral("KG"));
        QCOMPARE(textos({p}, QStringLiteral("ManLDESC_CLASEBULTO")).first(), QStringLiteral("PAQUETE"));
        QCOMPARE(textos({p}, QStringLiteral("ManLDESC_ESTADO")).first(), QStringLiteral("NUEVA"));
        QCOMPARE(textos({p}, QStringLiteral("ManLDSC_MANESPECIAL")).first(), QStringLiteral("SIN MANEJO ESPECIAL"));
        // The expedition date is the empty date: nothing printed.
        QCOMPARE(textos({p}, QStringLiteral("ManFEXPEDICION")), QStringList());
    }
    // Line 1 of title 1 has neither weight nor quantity; line 2 weighs 1234.5; the second title
    // has no FOB value.
    QCOMPARE(textos({paginas[0]}, QStringLiteral("ManLPESOBRUTO")),
             (QStringList{QStringLiteral("1,234.50"), QStringLiteral("300.75")}));
    // The quantity of -1 leaves no text behind, so the three lines give two values; an empty text
    // or a "-1" would make a third.
    QCOMPARE(textos({paginas[0]}, QStringLiteral("ManLCANTIDAD")), (QStringList{"20", "30"}));
    // The second title kept its weights, which shows that the gap above belongs to one line and
    // not to the column.
    QCOMPARE(textos({paginas[1]}, QStringLiteral("ManLPESOBRUTO")),
             (QStringList{QStringLiteral("100.25"), QStringLiteral("200.50"), QStringLiteral("300.75")}));
    QCOMPARE(textos({paginas[0]}, QStringLiteral("ManTVALORFOB")), QStringList{QStringLiteral("12,001.25")});
    QCOMPARE(textos({paginas[1]}, QStringLiteral("ManTVALORFOB")), QStringList());
    QCOMPARE(textos({paginas[0]}, QStringLiteral("ManCNROCONTENEDOR")),
             (QStringList{QStringLiteral("CSQU3054381"), QStringLiteral("CSQU3054382")}));
    guardaPagina(paginas[0], QStringLiteral("reporte_manifiesto_titulo_por_pagina"));
}

void TestReportesMan::continuoUnTituloTrasOtro() {
    const auto [anio, nro] = guardaManifiesto();
    auto m = modulo();
    // The same manifest as in the first test goes through the second layout, in which a new title
    // does not start a new page.
    const QList<TPaginaPreparada> paginas = prepara(*m, *m->frxReportMan2, anio, nro);
    QCOMPARE(paginas.size(), 1);
    QCOMPARE(textos(paginas, QStringLiteral("ManTNROTITULO")),
             (QStringList{QStringLiteral("BL-1001"), QStringLiteral("BL-1002")}));
    // Two titles with three lines each, all on the one page.
    QCOMPARE(textos(paginas, QStringLiteral("ManLNROLINEA")).size(), 6);
    guardaPagina(paginas[0], QStringLiteral("reporte_manifiesto_continuo"));
}

void TestReportesMan::desconsolidacion_data() {
    // The rows spell out two separate rules. The consolidated manifest and title print only for
    // the indicator "S", in both layouts. The date of de-consolidation prints whenever there is
    // one, but only in the layout with one title per page, whatever the indicator says: the row
    // with "N" still expects it.
    QTest::addColumn<QString>("indicador");
    QTest::addColumn<bool>("conFecha");
    QTest::addColumn<bool>("continuo");
    QTest::addColumn<bool>("muestraConsolidado");
    QTest::addColumn<bool>("muestraFecha");
    QTest::newRow("de-consolidation, one per page") << "S" << true << false << true << true;
    QTest::newRow("de-consolidation, continuous") << "S" << true << true << true << false;
    QTest::newRow("empty date, one per page") << "S" << false << false << true << false;
    QTest::newRow("not a de-consolidation") << "N" << true << false << false << true;
    QTest::newRow("indicator empty") << "" << true << true << false << false;
}

void TestReportesMan::desconsolidacion() {
    QFETCH(QString, indicador);
    QFETCH(bool, conFecha);
    QFETCH(bool, continuo);
    QFETCH(bool, muestraConsolidado);
    QFETCH(bool, muestraFecha);
    // Without a date the manifest is stored with 0, the empty date; with one, 5 March 2024 is
    // expected as "05/03/2024", the day first.
    const auto [anio, nro] = guardaManifiesto(indicador, conFecha ? qbx::fromQDate(QDate(2024, 3, 5)) : 0);
    auto m = modulo();
    TInforme& reporte = continuo ? *m->frxReportMan2 : *m->frxReportMan;
    const QList<TPaginaPreparada> paginas = prepara(*m, reporte, anio, nro);
    // The first page is enough for either layout, since these fields belong to the manifest and
    // not to a title.
    QCOMPARE(textos({paginas[0]}, QStringLiteral("ManMANCONSOLIDADO")),
             muestraConsolidado ? QStringList{QStringLiteral("MC-1")} : QStringList());
    QCOMPARE(textos({paginas[0]}, QStringLiteral("ManTITULOCONSOLIDADO")),
             muestraConsolidado ? QStringList{QStringLiteral("TC-1")} : QStringList());
    QCOMPARE(textos({paginas[0]}, QStringLiteral("ManFDESCONSOLIDACION")),
             muestraFecha ? QStringList{QStringLiteral("05/03/2024")} : QStringList());
}

void TestReportesMan::consignatario_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("impreso");
    // A known tax id prints with the importer's name on a second line, below the id.
    QTest::newRow("known importer") << kImportador << kImportador + QStringLiteral("\r\nCAFE EL MAYA");
    QTest::newRow("unknown tax id") << "08011999999999"
                                    << "08011999999999";
    // This row and the next move one character away from the length of fourteen on each side. The
    // value then prints as it came, and the trailing space of the longer one is kept.
    QTest::newRow("13 characters") << kImportador.left(13) << kImportador.left(13);
    QTest::newRow("15 characters") << kImportador + QLatin1Char(' ') << kImportador + QLatin1Char(' ');
    QTest::newRow("a name") << "Consignatario Ñandú"
                            << "Consignatario Ñandú";
    QTest::newRow("empty") << ""
                           << "";
}

void TestReportesMan::consignatario() {
    QFETCH(QString, valor);
    QFETCH(QString, impreso);
    auto m = modulo();
    // The record is written straight into the data set, without a manifest or a report, because
    // NOMCONSIGNATARIO2 is derived by the data set itself when the field is read.
    m->cdsDatManT->Append();
    m->cdsDatManT->AsignaValor(QStringLiteral("NOMCONSIGNATARIO"), valor);
    m->cdsDatManT->Post();
    m->cdsDatManT->First();
    QCOMPARE(m->cdsDatManT->Texto(QStringLiteral("NOMCONSIGNATARIO2")), impreso);
    // The stored field must stay as it was; the name is added in the derived one only.
    QCOMPARE(m->cdsDatManT->Texto(QStringLiteral("NOMCONSIGNATARIO")), valor);
}

void TestReportesMan::sinRegistroNoHayNumero() {
    const auto [anio, nro] = guardaManifiesto(QStringLiteral("N"), 0, false);
    auto m = modulo();
    // Stands for a number left in the report by an earlier print. Variables outlive a print, so a
    // manifest without registration has to overwrite the value and not just leave it unset.
    m->frxReportMan->AsignaVariable(QStringLiteral("NROREGISTRO"), QStringLiteral("de otro manifiesto"));
    const QList<TPaginaPreparada> paginas = prepara(*m, *m->frxReportMan, anio, nro);
    QCOMPARE(m->frxReportMan->Variable(QStringLiteral("NROREGISTRO")).toString(), QString());
    QCOMPARE(textos(paginas, QStringLiteral("NROREGISTRO")), QStringList());
    // Only the number is missing: its label still prints once on each of the two pages.
    QCOMPARE(textos(paginas, QStringLiteral("EtqNROREGISTRO")).size(), 2);
}

// A report reads each description many times (every row, every page): the catalog is asked once
// per code of a kind within the print.
void TestReportesMan::catalogoUnaVezPorCodigo() {
    const auto [anio, nro] = guardaManifiesto();
    auto m = modulo();
    prepara(*m, *m->frxReportMan2, anio, nro);
    // Taken after one full preparation, so that it holds all the queries this manifest needs.
    const int primera = m->ConsultasCatalogo();
    // Header: customs office, countries HN and US; lines: one code each of unit, package, state,
    // handling; titles: one 14-character consignee.
    QCOMPARE(primera, 1 + 2 + 4 + 1);
    // Prepares the same layout again and then the other one from the data already loaded: both
    // read every description anew, and the count must not move.
    m->frxReportMan2->Prepara();
    m->frxReportMan->Prepara();
    QCOMPARE(m->ConsultasCatalogo(), primera);
}

// A value that does not fit its field stops the print with the field's name in an "ERROR" box,
// and the transaction is ended.
void TestReportesMan::campoQueNoSeCopiaSeMuestraEnError() {
    // A database of its own, because the change of column type below would break the other tests.
    qbxtest::PluvexManFixture base(QStringLiteral("dañada.fdb"));
    TDatMan datos = qbxtest::datManCompleto(1, 1, 1);
    const auto fila = base.man->GuardaManifiesto(datos, QStringLiteral("0"), 0, 0);
    QVERIFY(fila);
    // The manifest is saved while the column is still numeric; only then is it turned into text,
    // which lets it hold a value that the report's numeric field cannot take.
    base.ejecuta(QStringLiteral("ALTER TABLE DATMANL ALTER COLUMN CANTIDAD TYPE VARCHAR(20)"));
    base.ejecuta(QStringLiteral("UPDATE DATMANL SET CANTIDAD = 'muchos'"));

    TdmReportesMan m(nullptr, *base.dat, *base.man, *m_refs, qbxtest::globalesDePrueba());
    qbx::informes::GuionImpresion guion;
    qbx::MessageScript mensajes;
    m.ShowReporteManifiesto(fila->AnioId, fila->NroId, *m.frxReportMan);
    // The failure comes while the data are loaded, before any preview, so nothing half filled is
    // shown.
    QCOMPARE(guion.vistasMostradas(), 0);
    QCOMPARE(mensajes.shown().size(), 1);
    QCOMPARE(mensajes.shown().first().titulo, QStringLiteral("ERROR"));
    QVERIFY2(mensajes.shown().first().texto.contains(QStringLiteral("CANTIDAD")),
             qPrintable(mensajes.shown().first().texto));
    // The transaction has to end on the way out of a failure too, not only after a good print.
    QVERIFY(!base.dat->InTransaction());
}

// The list's selection runs again with its values bound: a typed text with a quote stays a
// value, the order is the list's, and empty registration dates print nothing.
void TestReportesMan::listadoDeLaUltimaSeleccion() {
    // A database of its own, so that the count below sees only the three manifests saved here.
    qbxtest::PluvexManFixture base(QStringLiteral("listado.fdb"));
    QList<int> nros;
    // Pasted into the SQL, the quote in "O'Brien" would end the text early and break the
    // statement; bound as a value it is just a character. "REF-A" is there to be filtered out.
    for (const QString& ref : {QStringLiteral("REF-A"), QStringLiteral("O'Brien uno"), QStringLiteral("O'Brien dos")}) {
        TDatMan d = qbxtest::datManCompleto(1, 1, 0);
        d.SetrefExterna(ref);
        const auto fila = base.man->GuardaManifiesto(d, QStringLiteral("0"), 0, 0);
        QVERIFY(fila);
        nros << fila->NroId;
    }
    using namespace qbx::localdb;
    // Sorted by number in descending order, so "O'Brien dos", saved last, has to come before
    // "O'Brien uno" on paper.
    const ConsultaEstructurada consulta =
        ConsultaEstructurada(QStringLiteral("DATMAN"),
                             {"ANIOID", "NROID", "FMODIFICA", "ESTATUS", "OBSERVACIONES", "NOMUSRWIN", "ADUANA",
                              "TIPOMANIFIESTO", "PAISDESTINOTRN", "PAISPROCEDENCIATRN", "FARVSALTRN", "REFEXTERNA",
                              "IDDECLARANTE", "FREGISTRO", "FPRESENTACION", "PAISPARTIDATRN", "IDREGISTRO"})
            .Donde(Condicion::Contiene(QStringLiteral("REFEXTERNA"), QStringLiteral("O'Brien")))
            .Ordena(QStringLiteral("NROID"), true);

    TdmReportesMan m(nullptr, *base.dat, *base.man, *m_refs, qbxtest::globalesDePrueba());
    qbx::informes::GuionImpresion guion;
    QList<TPaginaPreparada> paginas;
    guion.vistaPrevia([&](qbx::informes::TfrmVistaPrevia&) { paginas = m.frxListadoMan->Prepara(); });
    {
        // Here the caller holds the reading while the listing runs, unlike ShowReporteManifiesto,
        // which is called without one.
        TdmPluvexDat::Lectura lectura(*base.dat);
        m.ShowReporteListadoMan(consulta);
    }
    QCOMPARE(guion.vistasMostradas(), 1);
    QCOMPARE(m.cdsListadoMan->TotalRegistros(), 2);
    const QString texto = textoPdf(guion.ultimoPdfMostrado());
    QVERIFY2(texto.contains(QStringLiteral("Listado de manifiestos")), qPrintable(texto));
    const qsizetype dos = texto.indexOf(QStringLiteral("O'Brien dos"));
    const qsizetype uno = texto.indexOf(QStringLiteral("O'Brien uno"));
    // indexOf gives -1 for a missing text, so "dos" found and "uno" greater than it proves that
    // both are printed as well as their order.
    QVERIFY2(dos >= 0 && uno > dos, qPrintable(texto));
    QVERIFY(!texto.contains(QStringLiteral("REF-A")));
    QCOMPARE(textos(paginas, QStringLiteral("LstFREGISTRO")), QStringList());
    QCOMPARE(textos(paginas, QStringLiteral("LstFPRESENTACION")), QStringList());
    // The listing prints the code of the customs office, whereas the manifest reports print its
    // name.
    QCOMPARE(textos(paginas, QStringLiteral("LstADUANA")), (QStringList{"0101", "0101"}));
    guardaPagina(paginas[0], QStringLiteral("reporte_listado_manifiestos"));
}

// The listing's printer options: the choice applies to the listing; Cancel prints nothing.
void TestReportesMan::opcionesDelListado() {
    auto m = modulo();
    // Queued before the dialog exists and run by the dialog's own event loop, since the call below
    // does not return until the dialog is closed.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TfrmTipoPrinter*>(QApplication::activeModalWidget());
        QVERIFY(d);
        d->rbtnLaser->setChecked(true);
        d->accept();
    });
    QVERIFY(m->PideOpcionesListadoMan());
    QVERIFY(!m->frxListadoMan->MatrizPuntos());

    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TfrmTipoPrinter*>(QApplication::activeModalWidget());
        QVERIFY(d);
        // The other kind is marked before cancelling, so that a choice taken over in spite of
        // Cancel would show in the last check.
        d->rbtnMatriz->setChecked(true);
        d->reject();
    });
    QVERIFY(!m->PideOpcionesListadoMan());
    QVERIFY(!m->frxListadoMan->MatrizPuntos());
}

void TestReportesMan::operacionesDeDiseno() {
    auto m = modulo();
    TInforme& r = *m->frxReportMan;
    // A negative position that no object here has, so getting it back shows that the caller's
    // default was returned and not a position found in the report.
    const QPoint inicial(-5, -6);
    QCOMPARE(m->GetPosicionCamposReporte(r, QStringLiteral("noexiste"), inicial), inicial);
    // A band or a line is not a text object.
    QCOMPARE(m->GetPosicionCamposReporte(r, QStringLiteral("MasterData1"), inicial), inicial);
    // A line cannot be placed by this method: the result is null instead of the object that was
    // moved.
    QVERIFY(!m->SetPosicionCamposReporte(r, QStringLiteral("LineaEncabezado"), 1, 2));

    // The order is top first, then left. The QPoint read back below follows it, with the top in x
    // and the left in y, the reverse of what its names suggest.
    auto* o = m->SetPosicionCamposReporte(r, QStringLiteral("ManTNROTITULO"), 33, 44);
    QVERIFY(o);
    QCOMPARE(o->top, 33.0);
    QCOMPARE(o->left, 44.0);
    // Object names are found whatever their case, here all in lower case.
    QCOMPARE(m->GetPosicionCamposReporte(r, QStringLiteral("mantnrotitulo")), QPoint(33, 44));

    m->SetBandHeight(r, QStringLiteral("MasterData1"), 150);
    m->SetBandHeight(r, QStringLiteral("DetailData1"), 40);
    m->SetBandHeight(r, QStringLiteral("PageHeader1"), 999); // not a data band: left alone
    QCOMPARE(m->GetBandHeight(r, QStringLiteral("MasterData1")), 150);
    QCOMPARE(m->GetBandHeight(r, QStringLiteral("DetailData1")), 40);
    // For a band that is not a data band the height reads as 0, whatever it really is, so the next
    // check has to look into the definition to see that 999 was not stored.
    QCOMPARE(m->GetBandHeight(r, QStringLiteral("PageHeader1")), 0);
    QVERIFY(r.Definicion().BuscaBanda(QStringLiteral("PageHeader1"))->height != 999);

    m->SetReportPageFont(r, QStringLiteral("Courier New"), 9, 1);
    m->SetReportPageFont(r, QStringLiteral("Courier New"), 11, 0); // bold stays
    const auto fuente = m->GetReportPageFont(r);
    // The font comes back as something that may be empty, so it is checked before its members are
    // read.
    QVERIFY(fuente);
    QCOMPARE(fuente->nombre, QStringLiteral("Courier New"));
    QCOMPARE(fuente->tamano, 11.0);
    QVERIFY(fuente->negrita);
}

// The macro provides the QApplication that dialogs, labels and pixmaps need, and the moc output
// follows because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestReportesMan)
#include "test_reportesman.moc"
