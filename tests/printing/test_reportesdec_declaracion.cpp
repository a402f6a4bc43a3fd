// The declaration data of the report module on a real declaration database and a small catalog:
// copying query rows into typed data sets, the twelve data sets of one version with their
// master-detail walks, derived fields and display texts, the header variables, the declaration
// and channel sheets as the clerk sees them (the previewed PDF read back), the list of
// declarations after a search that joins the liquidation, and the errors.

#include "catalog_fixture.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"

#include "QBXQuery.h"
#include "captura_dialogo.h"
#include "dm_Globales.h"
#include "dm_ReportesDec.h"
#include "qbx_consultaestructurada.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"

#include <QtCore/QBuffer>
#include <QtCore/QTimer>
#include <QtPdf/QPdfDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <memory>

using namespace qbxtest;
using qbx::informes::GuionImpresion;
using qbx::informes::TDataSetInforme;
using qbx::informes::TipoCampo;
using qbx::localdb::Condicion;
using qbx::localdb::ConsultaEstructurada;

namespace {

// The same text saves the version, loads it and filters IDSOLICITUD in the listing; if one of them
// differed, the stored rows would not be found.
const QString kCero = QStringLiteral("0");
const QString kImportador = QStringLiteral("08019999123456");     // a client of the broker
const QString kOtroImportador = QStringLiteral("08011999000002"); // only in the catalog
// Must equal the NSOCIMM of the second SOC row below, which is where the name TRANSPORTES UNIDOS
// comes from.
const QString kTransportistaConocido = QStringLiteral("TRANS-2");

// What the sample declaration names, as the catalog knows it.
const char* const kCatalogoDec = R"(
INSERT INTO BUR (CBUR, LBUR) VALUES ('0201', 'ADUANA SAN PEDRO SULA');
INSERT INTO BUR (CBUR, LBUR) VALUES ('0301', 'ADUANA PUERTO CORTES');
INSERT INTO BUR (CBUR, LBUR) VALUES ('0401', 'ADUANA EL AMATILLO');
INSERT INTO PAY (CPAY, LPAY, LPAYNAT) VALUES ('CN', 'CHINA', 'CHINA');
INSERT INTO SOC (NROID, NSOCIMM, LSOCNOM, LSOCADR, ISOCEXPORG) VALUES (10, '08011111654321', 'AGENCIA ADUANERA DEL NORTE', 'SPS', 'AGAD');
INSERT INTO SOC (NROID, NSOCIMM, LSOCNOM, LSOCADR, ISOCEXPORG) VALUES (11, 'TRANS-2', 'TRANSPORTES UNIDOS', 'SPS', 'IMEX');
INSERT INTO INC (CINC, LINC) VALUES ('FOB', 'FRANCO A BORDO');
INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('380', 'FACTURA COMERCIAL');
INSERT INTO ZCP (CZCP, LZCPDESC) VALUES ('OBS', 'OBSERVACIONES');
INSERT INTO AVA (CAVA, LAVA) VALUES ('TLC-1', 'TRATADO DE LIBRE COMERCIO');
INSERT INTO UMM (CUMMUNTMSR, LUMMUNTMSR, LUMMABR) VALUES ('UN', 'UNIDAD', 'u');
)";

// The amount is independent of rate and base: the ISV of the first item is 15 % on 1000 with an
// amount of 50. A field that showed the rate where the amount belongs, or the reverse, would
// therefore be noticed.
TItemTribDec tributo(const QString& concepto, double tasa, const QString& obligacion, double importe) {
    TItemTribDec t;
    t.Setconcepto(concepto);
    t.tasa = tasa;
    t.SettipoObligacion(obligacion);
    t.importe = importe;
    t.baseImponible = 1000;
    return t;
}

// Four items of the four kinds; the first with every tax, the second without duty, the others
// with none; an item freight without value; two transport means, one of a known carrier.
TDatDec declaracion() {
    TDatDec d = datDecCompleta(4, 1, 1, 0);
    // One kind for each of the four items, taken by index, so this list must be at least as long
    // as the number of items asked for above.
    const QStringList tipos = {QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("G"), QStringLiteral("X")};
    for (int i = 0; i < d.Items.size(); ++i) {
        TItemDec& it = d.Items[i];
        it.SettipoItem(tipos[i]);
        // The settlement is copied, changed and set back. The pointer is read without a check, so
        // each item must come with a settlement.
        TLiqItemDec liq = *it.Liquidacion;
        // The amounts separate two sums: the payable ones (P) give 100 + 50 + 5 = 155, and the two
        // SEL rows of either kind give 20 + 5 = 25. Adding the SEL rates instead would give 20.
        if (i == 0)
            liq.SetTributos({tributo(QStringLiteral("DAI"), 15, QStringLiteral("P"), 100),
                             tributo(QStringLiteral("ISV"), 15, QStringLiteral("P"), 50),
                             tributo(QStringLiteral("SEL"), 10, QStringLiteral("G"), 20),
                             tributo(QStringLiteral("SEL"), 10, QStringLiteral("P"), 5)});
        else if (i == 1)
            liq.SetTributos({tributo(QStringLiteral("ISV"), 18, QStringLiteral("G"), 30)});
        it.SetLiquidacion(liq);
    }
    // A freight of -1 stands for no value: textosDeLosItems expects an empty text for it and
    // hojaDeclaracion expects nothing printed.
    d.Items[0].SetimporteFlete(TDouble{-1});
    QList<TItemMedioTransporte> medios = d.MediosTransporte;
    // The second means is a copy of the first with another carrier and plate, so both share the
    // country and only the known carrier resolves to a name.
    TItemMedioTransporte conocido = medios.first();
    conocido.Settransportista(kTransportistaConocido);
    conocido.SetmatriculaTransporte(QStringLiteral("XYZ-987"));
    medios << conocido;
    d.SetMediosTransporte(medios);
    QList<TDocumento> docs = d.Documentos;
    TDocumento dva;
    // This reference must show up in the DVADECLARACION column of the listing for this declaration
    // only; the second declaration has no such document and shows a blank there. Code 002 is also
    // missing from the rows added to the catalog, which gives the undefined text.
    dva.SetcodDocumento(QStringLiteral("002"));
    dva.Setreferencia(QStringLiteral("DVA-2024-9"));
    docs << dva;
    d.SetDocumentos(docs);
    return d;
}

// The texts of a PDF, page after page.
QString textoPdf(const QByteArray& pdf) {
    // The buffer is declared before the document, so it is destroyed after it and stays valid as
    // long as the document may read from it.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument documento;
    documento.load(&buffer);
    QString texto;
    // The line break keeps the last word of one page from running into the first word of the next.
    // A PDF that does not load has no pages and gives an empty text.
    for (int p = 0; p < documento.pageCount(); ++p)
        texto += documento.getAllText(p).text() + QLatin1Char('\n');
    return texto;
}

// The rows a data set sees now, as the texts of the fields.
QStringList filas(TDataSetInforme& ds, const QStringList& campos) {
    // Walking the rows moves the data set's cursor and leaves it at the end. On a detail set only
    // the rows of the master's current row are seen, so the master must be positioned before the
    // call.
    QStringList salida;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList fila;
        for (const QString& c : campos)
            fila << ds.Texto(c);
        salida << fila.join(QLatin1Char('|'));
    }
    return salida;
}

// Accepts the printer options as they open, or cancels them.
void respondeOpciones(bool acepta) {
    // Must be called before the report is shown: the options dialog blocks its caller, and this
    // zero timer fires once the dialog's own event loop runs.
    QTimer::singleShot(0, [acepta] {
        QWidget* dialogo = QApplication::activeModalWidget();
        QVERIFY(dialogo);
        // Buttons are found by object name, so renaming them in the dialog breaks the listing
        // tests even if their captions stay the same.
        auto* boton =
            dialogo->findChild<QPushButton*>(acepta ? QStringLiteral("btnAceptar") : QStringLiteral("btnCancelar"));
        QVERIFY(boton);
        boton->click();
    });
}

} // namespace

// Catalog, database and stored declaration are built once and shared, while each test makes its
// own report module. Tests may change only the columns that init restores; any other change would
// reach the tests that run later.
class TestReportesDecDeclaracion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void copiaCampos_data();
    void copiaCampos();
    void doceDatosDeUnaVersion();
    void camposDerivados_data();
    void camposDerivados();
    void textosDeLosItems_data();
    void textosDeLosItems();
    void textosDeLosDetalles_data();
    void textosDeLosDetalles();
    void variablesEncabezado_data();
    void variablesEncabezado();
    void hojaDeclaracion();
    void hojaCanal();
    void versionInexistente();
    void erroresEnCajaError_data();
    void erroresEnCajaError();
    void listadoTrasBusquedaDeLiquidacion();
    void listadoCancelado();

private:
    // Without loading, the module starts empty, as the ShowReporte tests need it: there the call
    // under test has to read the data by itself.
    std::unique_ptr<TdmReportesDec> reportes(bool carga = true);
    void fijaDatDec(const QString& columna, const QVariant& valor);

    // The declaration store on the test's own catalog, as the program wires it.
    struct Base {
        // Members are destroyed in reverse order: first the declaration store, then the database
        // module it refers to, then the settings, and the temporary folder last, when nothing has
        // its files open.
        QTemporaryDir carpeta;
        EntornoPrueba entorno;
        std::unique_ptr<TdmPluvexDat> dat;
        std::unique_ptr<TdmPluvexDec> dec;
    };
    std::unique_ptr<CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<TdmGlobales> m_globales;
    std::unique_ptr<Base> m_base;
    // Year and number are the key of the stored declaration. They are set from the saved row in
    // initTestCase, and fijaDatDec uses them to find the row to change.
    int m_anio = 0;
    int m_nro = 0;
    int m_otra = 0; // another declaration, whose rows must never show
};

void TestReportesDecDeclaracion::initTestCase() {
    usaCarpetaMaquinaPrivada();
    m_catalogo = std::make_unique<CatalogFixture>();
    // The general script creates the catalog and kCatalogoDec adds the rows that the sample
    // declaration refers to. Both are written before the catalog is opened for the tests.
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_catalogo->runSql(catalogo, QString::fromUtf8(kCatalogoDec));
    m_refs = m_catalogo->open(catalogo);
    QCOMPARE(m_refs->ErrorCreacion(), QString());

    m_globales = std::make_unique<TdmGlobales>();
    m_base = std::make_unique<Base>();
    const QString ruta = copiaBaseDeclaraciones(m_base->carpeta);
    // The settings have to point to the copied database before the module is built on them and
    // opens it. Working on a copy, the tests can write without touching the original.
    m_base->entorno.modifica([&](TPluvexDatAjustes& a) { a = ajustesLocales(ruta); });
    m_base->dat = std::make_unique<TdmPluvexDat>(m_base->entorno);
    m_base->dat->AbrirBaseDatos();
    QCOMPARE(m_base->dat->LastError(), QString());
    m_base->dec = std::make_unique<TdmPluvexDec>(*m_base->dat, *m_refs);
    // This client is stored in the declaration database, not in the catalog, so a name found for
    // kImportador proves that the broker's own clients are consulted.
    TDatosCliente cliente;
    cliente.RTN = kImportador;
    cliente.Nombre = QStringLiteral("IMPORTADORA DEL VALLE");
    cliente.Direccion = QStringLiteral("BARRIO GUAMILITO, SAN PEDRO SULA");
    m_base->dat->AgregaDatosCliente(cliente);

    TDatDec dec = declaracion();
    // The check on the returned row stops the setup here if saving fails, before the key is read
    // from it.
    const auto fila = m_base->dec->GuardaDeclaracion(dec, kCero, 0, 0);
    QVERIFY(fila);
    m_anio = fila->AnioId;
    m_nro = fila->NroId;
    // A second declaration in the same tables makes a query that forgets the key visible: its rows
    // would raise the counts expected in doceDatosDeUnaVersion.
    TDatDec otra = datDecCompleta(2);
    m_otra = m_base->dec->GuardaDeclaracion(otra, kCero, 0, 0)->NroId;
    // These columns are written straight into the stored row. It needs m_anio and m_nro, so it can
    // only come after the save.
    fijaDatDec(QStringLiteral("IDREGISTRADA"), QStringLiteral("REG-2024-000123"));
    fijaDatDec(QStringLiteral("CANALASIGNADO"), QStringLiteral("V"));
    fijaDatDec(QStringLiteral("AFORADOR"), QStringLiteral("MARIA LOPEZ"));
}

// Every test starts from the stored declaration as initTestCase left it.
void TestReportesDecDeclaracion::init() {
    // These are the three columns that variablesEncabezado changes. init runs before every test
    // and every data row, so the order of the tests does not matter and a failed row leaves
    // nothing behind.
    fijaDatDec(QStringLiteral("CANALASIGNADO"), QStringLiteral("V"));
    fijaDatDec(QStringLiteral("REGIMEN"), QStringLiteral("4000"));
    fijaDatDec(QStringLiteral("RUCIMPOEXPO"), kImportador);
}

void TestReportesDecDeclaracion::cleanupTestCase() {
    // Released from user to used: the store refers to the database module and the catalog, and the
    // database module to the settings inside the base.
    m_base->dec.reset();
    m_base->dat.reset();
    m_base.reset();
    m_globales.reset();
    m_refs.reset();
}

void TestReportesDecDeclaracion::fijaDatDec(const QString& columna, const QVariant& valor) {
    m_base->dat->EnTransaccion([&] {
        // A column name cannot be a bound parameter, so it is placed into the statement and must
        // be a fixed name from this test. The value is bound as text, which suits the text columns
        // changed here.
        auto q = m_base->dat->CreateQuery(
            QStringLiteral("UPDATE DATDEC SET %1 = :V WHERE ANIOID = :A AND NROID = :N").arg(columna));
        q->ParamByName(QStringLiteral("V")).setAsString(valor.toString());
        q->ParamByName(QStringLiteral("A")).setAsInteger(m_anio);
        q->ParamByName(QStringLiteral("N")).setAsInteger(m_nro);
        q->ExecSQL();
    });
}

std::unique_ptr<TdmReportesDec> TestReportesDecDeclaracion::reportes(bool carga) {
    // Built without a parent, so the returned pointer is the only owner. The module keeps working
    // on the shared database, store, catalog and globals, which have to outlive it.
    auto r = std::make_unique<TdmReportesDec>(nullptr, *m_base->dat, *m_base->dec, *m_refs, *m_globales);
    if (carga)
        m_base->dat->EnLectura([&] { r->CargaDatosDeclaracion(m_anio, m_nro, kCero); });
    return r;
}

// ---- copying a row ----

void TestReportesDecDeclaracion::copiaCampos_data() {
    QTest::addColumn<QString>("columnas");     // the select list over RDB$DATABASE
    QTest::addColumn<QStringList>("esperado"); // N|T|F|D|CALC as the data set shows them

    // T holds 3 characters, so 'ABCDE' is cut to "ABC" instead of being refused. The calculated
    // field follows N and shows 7.
    QTest::newRow("todas convierten") << "CAST(7 AS INTEGER) AS N, 'ABCDE' AS T, CAST(1.5 AS DOUBLE PRECISION) AS F, "
                                         "CAST('2024-02-29 10:30:00' AS TIMESTAMP) AS D"
                                      << QStringList{"7", "ABC", "1.5", "29/02/2024 10:30:00", "7"};
    // Fields without a matching column stay null and show as empty text; the copy does not fail
    // because of them.
    QTest::newRow("columnas ausentes") << "CAST(7 AS INTEGER) AS N" << QStringList{"7", "", "", "", "7"};
    // A value that does not convert leaves only its own field null: T still gets "XY", and CALC
    // becomes 0 because a null N reads as 0.
    QTest::newRow("no convertibles se saltan")
        << "'siete' AS N, CAST('XY' AS VARCHAR(5)) AS T, 'mucho' AS F, 'ayer' AS D"
        << QStringList{"", "XY", "", "", "0"};
    // The query offers 99 for CALC, but a calculated field is not a target of the copy: the result
    // is 3, worked out from N.
    QTest::newRow("columna del campo calculado")
        << "CAST(3 AS INTEGER) AS N, CAST(99 AS INTEGER) AS CALC" << QStringList{"3", "", "", "", "3"};
    // Columns unknown to the data set are passed over, and a null stays null: N shows empty text,
    // not 0, while CALC turns it into 0.
    QTest::newRow("columnas de más y nulos")
        << "CAST(NULL AS INTEGER) AS N, CAST('A' AS VARCHAR(5)) AS T, 5 AS OTRA, 6 AS OTRAMAS"
        << QStringList{"", "A", "", "", "0"};
    // Quoted names keep their lower case in Firebird, so the columns arrive as "n" and "t" and
    // only a match that ignores case finds the fields.
    QTest::newRow("mayúsculas y minúsculas")
        << "CAST(4 AS INTEGER) AS \"n\", CAST('q' AS VARCHAR(5)) AS \"t\"" << QStringList{"4", "q", "", "", "4"};
}

void TestReportesDecDeclaracion::copiaCampos() {
    QFETCH(QString, columnas);
    QFETCH(QStringList, esperado);
    TDataSetInforme ds(QStringLiteral("Prueba"));
    ds.AgregaCampo(QStringLiteral("N"), TipoCampo::Entero);
    ds.AgregaCampo(QStringLiteral("T"), TipoCampo::Texto, 3);
    ds.AgregaCampo(QStringLiteral("F"), TipoCampo::Flotante);
    ds.AgregaCampo(QStringLiteral("D"), TipoCampo::FechaHora);
    // The calculation reads N from the current row, so its value shows whether N was really set by
    // the copy.
    ds.AgregaCampoCalculado(QStringLiteral("CALC"), TipoCampo::Entero,
                            [](const TDataSetInforme& d) { return d.Valor(QStringLiteral("N")).toInt(); });
    m_base->dat->EnLectura([&] {
        // RDB$DATABASE has exactly one row in a Firebird database, so any select list of constants
        // yields one row to copy.
        auto q = m_base->dat->CreateQuery(QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(columnas));
        q->Open();
        TdmReportesDec::CopiaCampos(*q, ds);
    });
    // The copy has to post the row it adds; a data set left in edit mode would hold a row that is
    // not yet part of it.
    QVERIFY(!ds.EnEdicion());
    QCOMPARE(ds.RecordCount(), 1);
    QCOMPARE(filas(ds, {"N", "T", "F", "D", "CALC"}), QStringList{esperado.join(QLatin1Char('|'))});
}

// ---- the twelve data sets ----

void TestReportesDecDeclaracion::doceDatosDeUnaVersion() {
    auto r = reportes();
    QCOMPARE(r->cdsDatDec->TotalRegistros(), 1);
    QCOMPARE(r->cdsDatDec->Valor(QStringLiteral("NROID")).toInt(), m_nro);
    QCOMPARE(r->cdsDatDec->Texto(QStringLiteral("COMENTARIO")), QStringLiteral("Comentario de la declaración"));
    QCOMPARE(r->cdsDatDec->Texto(QStringLiteral("TIPODEC")), QStringLiteral("D"));
    // Only this declaration's rows were read, the other one's never.
    QCOMPARE(r->cdsDatDecL->TotalRegistros(), 4);
    // Two documents come with the sample and the third is the 002 added in declaracion; likewise
    // the second transport means is the added copy.
    QCOMPARE(r->cdsDoctosDec->RecordCount(), 3);
    QCOMPARE(r->cdsInfoCompDec->RecordCount(), 2);
    QCOMPARE(r->cdsBultosDec->RecordCount(), 2);
    QCOMPARE(r->cdsMediosTrans->RecordCount(), 2);
    // Taxes of the declaration itself are kept apart from those of the items: H1 and H2 appear
    // here, and none of DAI, ISV or SEL.
    QCOMPARE(filas(*r->cdsTributosDec, {"CONCEPTO", "TIPOOBLIGACION", "IMPORTE"}),
             QStringList({"H1|P|100.50", "H2|G|201.00"}));

    // The walk a sheet makes: each item sees its own taxes, documents, advantages, data and values.
    QStringList recorrido;
    TDataSetInforme& items = *r->cdsDatDecL;
    // Only the item cursor is moved. The detail sets follow it, and each call to filas rewinds its
    // detail before reading.
    for (items.First(); !items.Eof(); items.Next()) {
        // Passing the six texts in one arg call replaces all the marks in a single pass, so a %
        // inside a value cannot be taken for another mark.
        recorrido << QStringLiteral("%1 trib=%2 doc=%3 ven=%4 inf=%5 liq=%6")
                         .arg(items.Texto(QStringLiteral("NROITEM")),
                              filas(*r->cdsDatDecT, {"CONCEPTO"}).join(QLatin1Char(',')),
                              filas(*r->cdsDoctosDecItem, {"REFERENCIA"}).join(QLatin1Char(',')),
                              filas(*r->cdsVentajasItm, {"CODVENTAJA"}).join(QLatin1Char(',')),
                              filas(*r->cdsInfoCompItem, {"VALOR"}).join(QLatin1Char(',')),
                              filas(*r->cdsDatDecLiq, {"VALORADUANA"}).join(QLatin1Char(',')));
    }
    // The customs value grows with the item number: 1,085.50 for item 1, twice that for item 2, up
    // to 4,342.00 for item 4. A detail linked to the wrong item would show another multiple. Items
    // 3 and 4 have no taxes and must give an empty list, not the rows of item 2.
    QCOMPARE(recorrido, QStringList({"1 trib=DAI,ISV,SEL,SEL doc=REF-1-1 ven=TLC-1 inf=valor 1.1 liq=1,085.50",
                                     "2 trib=ISV doc=REF-2-1 ven=TLC-2 inf=valor 2.1 liq=2,171.00",
                                     "3 trib= doc=REF-3-1 ven=TLC-3 inf=valor 3.1 liq=3,256.50",
                                     "4 trib= doc=REF-4-1 ven=TLC-4 inf=valor 4.1 liq=4,342.00"}));
}

void TestReportesDecDeclaracion::camposDerivados_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    // The catalog holds "ADUANA SAN PEDRO SULA"; the field drops the leading word, as it does for
    // the other two customs offices below.
    QTest::newRow("aduana sin su palabra") << "NomAduana"
                                           << "SAN PEDRO SULA";
    QTest::newRow("cliente del corredor") << "NomExportador"
                                          << "IMPORTADORA DEL VALLE";
    QTest::newRow("dirección del cliente") << "DirExportador"
                                           << "BARRIO GUAMILITO, SAN PEDRO SULA";
    QTest::newRow("país de origen") << "DescPaisOrigen"
                                    << "ESTADOS UNIDOS";
    QTest::newRow("país de procedencia") << "DescPaisProc"
                                         << "ESTADOS UNIDOS";
    QTest::newRow("aduana de ingreso") << "NomAduanaDestino"
                                       << "PUERTO CORTES";
    QTest::newRow("aduana de tránsito") << "NomPueroEmbarque"
                                        << "EL AMATILLO";
    QTest::newRow("agencia") << "NomAgencia"
                             << "AGENCIA ADUANERA DEL NORTE";
    // The consignee's country depends on the regime: this declaration has 4000, an import. The
    // export case is covered in variablesEncabezado.
    QTest::newRow("consignatario de una importación") << "PaisConsignatario"
                                                      << "HN - HONDURAS";
    QTest::newRow("importe con decimales") << "TOTALFACTURA"
                                           << "10,500.25";
    // Amounts are shown with two decimals and a thousands separator, but the exchange rate must
    // keep its four decimals; rounded like an amount it would read 24.68.
    QTest::newRow("tipo de cambio") << "COTDIVFACTURA"
                                    << "24.6789";
}

void TestReportesDecDeclaracion::camposDerivados() {
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    auto r = reportes();
    QCOMPARE(r->cdsDatDec->Texto(campo), texto);
}

void TestReportesDecDeclaracion::textosDeLosItems_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("tipo N") << 1 << "DescTipoItem"
                            << "NORMAL";
    QTest::newRow("tipo D") << 2 << "DescTipoItem"
                            << "MATERIA PRIMA";
    QTest::newRow("tipo G") << 3 << "DescTipoItem"
                            << "PRODUCTO ELABORADO";
    // The kind X has no description, so the text stays empty and does not fall back to one of the
    // three known kinds.
    QTest::newRow("otro tipo: vacío") << 4 << "DescTipoItem"
                                      << "";
    QTest::newRow("tasa DAI") << 1 << "GravDAI"
                              << "15.00";
    // Item 2 has only an ISV row. A missing rate shows as empty text, whereas the sums further
    // down show 0.00 when nothing is added.
    QTest::newRow("sin fila DAI: vacío") << 2 << "GravDAI"
                                         << "";
    QTest::newRow("tasa ISV") << 2 << "GravISV"
                              << "18.00";
    // Adds the amounts of both SEL rows, 20 + 5, whatever their obligation; the rates would add up
    // to 20.
    QTest::newRow("selectivo sumado") << 1 << "GravSEL"
                                      << "25.00";
    QTest::newRow("sin selectivo") << 2 << "GravSEL"
                                   << "0.00";
    // 100 + 50 + 5 from the three P rows. The SEL row of 20 has obligation G and is left out; with
    // it the total would be 175.
    QTest::newRow("pagado: solo obligación P") << 1 << "TotalPagado"
                                               << "155.00";
    // The only tax of item 2, an ISV of 30, has obligation G, so the total is zero although a tax
    // row exists.
    QTest::newRow("nada pagado") << 2 << "TotalPagado"
                                 << "0.00";
    QTest::newRow("sin tributos") << 3 << "TotalPagado"
                                  << "0.00";
    QTest::newRow("país de origen") << 1 << "DescPaisOrigen"
                                    << "CHINA";
    QTest::newRow("país de adquisición") << 1 << "DescPaisAdq"
                                         << "ESTADOS UNIDOS";
    // The catalog row has the abbreviation in lower case, "u", and the text comes out in upper
    // case.
    QTest::newRow("unidad abreviada") << 1 << "DescUnidad"
                                      << "U";
    QTest::newRow("valor aduana sin cálculo") << 1 << "ValorAduana"
                                              << "";
    QTest::newRow("flete sin valor") << 1 << "IMPORTEFLETE"
                                     << "";
    QTest::newRow("flete con valor") << 2 << "IMPORTEFLETE"
                                     << "80.50";
}

void TestReportesDecDeclaracion::textosDeLosItems() {
    QFETCH(int, item);
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    auto r = reportes();
    TDataSetInforme& items = *r->cdsDatDecL;
    items.First();
    // The item is found by its number and not by its position. The check after the loop keeps a
    // missing item from being read as an empty text, which several rows expect.
    while (!items.Eof() && items.Valor(QStringLiteral("NROITEM")).toInt() != item)
        items.Next();
    QVERIFY(!items.Eof());
    QCOMPARE(items.Texto(campo), texto);
}

void TestReportesDecDeclaracion::textosDeLosDetalles_data() {
    QTest::addColumn<QString>("datos");
    QTest::addColumn<QStringList>("campos");
    QTest::addColumn<QStringList>("filas");
    // Unknown codes are not treated alike: an unknown carrier gives an empty name, while unknown
    // documents and complementary data give NO DEFINIDO.
    QTest::newRow("transportista desconocido: vacío, conocido: su nombre")
        << "cdsMediosTrans" << QStringList{"CODIGOTRANS", "NomTransportista", "NomPais"}
        << QStringList{"TRANS-000001||HONDURAS", "TRANS-2|TRANSPORTES UNIDOS|HONDURAS"};
    QTest::newRow("documentos") << "cdsDoctosDec" << QStringList{"CODDOCUMENTO", "DescCodDocumento"}
                                << QStringList{"380|FACTURA COMERCIAL", "705|NO DEFINIDO", "002|NO DEFINIDO"};
    QTest::newRow("datos complementarios") << "cdsInfoCompDec" << QStringList{"CODDATOCOMP", "DescInfoComp"}
                                           << QStringList{"OBS|OBSERVACIONES", "REF|NO DEFINIDO"};
}

void TestReportesDecDeclaracion::textosDeLosDetalles() {
    QFETCH(QString, datos);
    QFETCH(QStringList, campos);
    // This local name hides the helper function of the same name, which is why the calls below are
    // written as ::filas.
    QFETCH(QStringList, filas);
    auto r = reportes();
    TDataSetInforme* ds = nullptr;
    // The data set is chosen by its own name, so the test data must spell it as the module does;
    // without a match the test stops at the check below.
    for (TDataSetInforme* d : {r->cdsMediosTrans.get(), r->cdsDoctosDec.get(), r->cdsInfoCompDec.get()})
        if (d->Nombre() == datos)
            ds = d;
    QVERIFY(ds);
    QCOMPARE(::filas(*ds, campos), filas);
    // The advantage of the first item, through its master.
    r->cdsDatDecL->First();
    QCOMPARE(::filas(*r->cdsVentajasItm, {"DescVentaja"}), QStringList{"TRATADO DE LIBRE COMERCIO"});
}

// ---- header variables ----

void TestReportesDecDeclaracion::variablesEncabezado_data() {
    QTest::addColumn<QString>("canal");
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<QString>("importador");
    QTest::addColumn<QString>("esperadoCanal");
    QTest::addColumn<QString>("tipoRegimen");
    QTest::addColumn<QString>("nomImportador");
    QTest::addColumn<QString>("consignatario");

    QTest::newRow("verde, importación") << "V"
                                        << "4000" << kImportador << "VERDE"
                                        << "I - IMPORTACION"
                                        << "IMPORTADORA DEL VALLE"
                                        << "HN - HONDURAS";
    QTest::newRow("rojo") << "R"
                          << "4000" << kImportador << "ROJO"
                          << "I - IMPORTACION"
                          << "IMPORTADORA DEL VALLE"
                          << "HN - HONDURAS";
    QTest::newRow("amarillo") << "A"
                              << "4000" << kImportador << "AMARILLO"
                              << "I - IMPORTACION"
                              << "IMPORTADORA DEL VALLE"
                              << "HN - HONDURAS";
    // An unknown letter must leave the Canal variable untouched, so the text set before the call
    // survives. An empty result would mean that the variable had been overwritten.
    QTest::newRow("otro canal: queda lo guardado") << "Z"
                                                   << "4000" << kImportador << "GUARDADO"
                                                   << "I - IMPORTACION"
                                                   << "IMPORTADORA DEL VALLE"
                                                   << "HN - HONDURAS";
    QTest::newRow("sin canal: queda lo guardado") << ""
                                                  << "4000" << kImportador << "GUARDADO"
                                                  << "I - IMPORTACION"
                                                  << "IMPORTADORA DEL VALLE"
                                                  << "HN - HONDURAS";
    // The regime 1000 turns the kind into an export and changes the consignee's country. This
    // importer is not among the broker's clients, so its name has to come from the catalog.
    QTest::newRow("exportación, importador del catálogo") << "V"
                                                          << "1000" << kOtroImportador << "VERDE"
                                                          << "E - EXPORTACION"
                                                          << "CAFE DEL VALLE"
                                                          << "ESTADOS UNIDOS";
}

void TestReportesDecDeclaracion::variablesEncabezado() {
    QFETCH(QString, canal);
    QFETCH(QString, regimen);
    QFETCH(QString, importador);
    QFETCH(QString, esperadoCanal);
    QFETCH(QString, tipoRegimen);
    QFETCH(QString, nomImportador);
    QFETCH(QString, consignatario);
    // The columns are changed before the module is created, because reportes() reads the row at
    // once and later changes would not be seen.
    fijaDatDec(QStringLiteral("CANALASIGNADO"), canal);
    fijaDatDec(QStringLiteral("REGIMEN"), regimen);
    fijaDatDec(QStringLiteral("RUCIMPOEXPO"), importador);
    auto r = reportes();

    TdmReportesDec::TInforme& hoja = *r->frxReportDec;
    // A known text is put in first, so the two rows without a recognised channel can tell a
    // variable left alone from one set to empty.
    hoja.AsignaVariable(QStringLiteral("Canal"), QStringLiteral("GUARDADO"));
    r->AsignaVariablesEncabezado(hoja);
    QCOMPARE(hoja.Variable(QStringLiteral("Canal")).toString(), esperadoCanal);
    QCOMPARE(hoja.Variable(QStringLiteral("TipoRegimen")).toString(), tipoRegimen);
    QCOMPARE(hoja.Variable(QStringLiteral("NomImportador")).toString(), nomImportador);
    QCOMPARE(r->cdsDatDec->Texto(QStringLiteral("PaisConsignatario")), consignatario);
    QCOMPARE(hoja.Variable(QStringLiteral("Aforador")).toString(), QStringLiteral("MARIA LOPEZ"));
    // Texts go in as they are: no quotes around them.
    QCOMPARE(hoja.Variable(QStringLiteral("NroRegistro")).toString(), QStringLiteral("REG-2024-000123"));
    // The bulletin number is the liquidation id of the sample, the same LIQ-777 that the listing
    // test searches for.
    QCOMPARE(hoja.Variable(QStringLiteral("NroBoletin")).toString(), QStringLiteral("LIQ-777"));
    QCOMPARE(hoja.Variable(QStringLiteral("AduanaRegistro")).toString(), QStringLiteral("SAN PEDRO SULA"));
    QCOMPARE(hoja.Variable(QStringLiteral("CondEntrega")).toString(), QStringLiteral("FRANCO A BORDO"));
    QCOMPARE(hoja.Variable(QStringLiteral("DivisaFactura")).toString(), QStringLiteral("DOLAR"));
    // The title follows the regime of the row: 4000 gives the import title, and the only other
    // regime in the data, 1000, the export one.
    QCOMPARE(hoja.Variable(QStringLiteral("TituloReporte")).toString(),
             regimen == u"4000" ? QStringLiteral("IMPORTACION DEFINITIVA") : QStringLiteral("EXPORTACION DEFINITIVA"));
}

// ---- the sheets ----

void TestReportesDecDeclaracion::hojaDeclaracion() {
    // Both objects must exist before the report is shown: one records the message boxes and the
    // other the previews, together with the PDF read back below.
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto r = reportes(false);
    // Set to true on purpose: the declaration sheet must switch dot matrix off by itself, which is
    // checked after the call.
    r->frxReportDec->AsignaMatrizPuntos(true);
    r->ShowReporteDeclaracion(m_anio, m_nro, kCero);
    QCOMPARE(mensajes.shown().size(), 0);
    QCOMPARE(guion.vistasMostradas(), 1);
    // The report reads within a transaction of its own; one left open would reach the next test
    // through the shared database.
    QVERIFY(!m_base->dat->InTransaction());
    QVERIFY(!r->frxReportDec->MatrizPuntos());

    const QString texto = textoPdf(guion.ultimoPdfMostrado());
    for (const char* esperado :
         {"IMPORTACION DEFINITIVA", "REG-2024-000123", "VERDE", "MARIA LOPEZ", "IMPORTADORA DEL VALLE",
          "ADUANERA DEL NORTE", "FRANCO A BORDO", "10,500.25", "Computadora portátil 1", "Computadora portátil 4",
          "MATERIA PRIMA", "FACTURA COMERCIAL", "TRANSPORTES UNIDOS", "TRATADO DE LIBRE COMERCIO", "155.00", "LIQ-777"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), qPrintable(QString::fromUtf8(esperado) + u'\n' + texto));

    // Freight without value prints nothing on the first item, and prints on the other three.
    const QList<qbx::informes::TPaginaPreparada> paginas = r->frxReportDec->Prepara();
    int fletes = 0;
    // Counts one primitive for each printed freight: four items less the first, whose freight has
    // no value, make 3.
    for (const auto& p : paginas)
        for (const auto& o : p.primitivas)
            fletes += o.nombre == u"SelDatDecLIMPORTEFLETE" ? 1 : 0;
    QCOMPARE(fletes, 3);
    QVERIFY(!guardaPaginas(paginas, QStringLiteral("reportesdec_declaracion"), guion.ultimoPdfMostrado()).isEmpty());
}

void TestReportesDecDeclaracion::hojaCanal() {
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto r = reportes(false);
    r->frxReportCanal->AsignaMatrizPuntos(true); // the channel sheet leaves the printer kind alone
    r->ShowReporteCanal(m_anio, m_nro);
    QCOMPARE(mensajes.shown().size(), 0);
    QCOMPARE(guion.vistasMostradas(), 1);
    QVERIFY(!m_base->dat->InTransaction());
    // Still true as set above, the opposite of the declaration sheet, which resets it.
    QVERIFY(r->frxReportCanal->MatrizPuntos());
    const QString texto = textoPdf(guion.ultimoPdfMostrado());
    for (const char* esperado :
         {"CANAL ASIGNADO", "VERDE", "MARIA LOPEZ", "REG-2024-000123", "8471.30.00.00", "TRANSPORTES UNIDOS"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    // Turned off by hand, since showing this sheet does not do so, before the pages are prepared
    // for saving.
    r->frxReportCanal->AsignaMatrizPuntos(false);
    QVERIFY(!guardaPaginas(r->frxReportCanal->Prepara(), QStringLiteral("reportesdec_canal")).isEmpty());
}

void TestReportesDecDeclaracion::versionInexistente() {
    // A version that does not exist prints the sheet's layout with empty fields.
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto r = reportes(false);
    // Year and number exist but the version does not, so this also shows that the version takes
    // part in the key: without it the stored rows would be printed.
    r->ShowReporteDeclaracion(m_anio, m_nro, QStringLiteral("SOL-NO-EXISTE"));
    QCOMPARE(mensajes.shown().size(), 0);
    QCOMPARE(guion.vistasMostradas(), 1);
    QCOMPARE(r->cdsDatDec->TotalRegistros(), 0);
    QCOMPARE(r->cdsDatDecL->TotalRegistros(), 0);
    QVERIFY(!textoPdf(guion.ultimoPdfMostrado()).contains(QStringLiteral("Computadora")));
}

void TestReportesDecDeclaracion::erroresEnCajaError_data() {
    QTest::addColumn<bool>("canal");
    QTest::addColumn<QString>("falla");
    QTest::newRow("hoja con un campo desconocido") << false << "definicion";
    QTest::newRow("canal con un campo desconocido") << true << "definicion";
    QTest::newRow("hoja sin base de datos") << false << "base";
}

void TestReportesDecDeclaracion::erroresEnCajaError() {
    QFETCH(bool, canal);
    QFETCH(QString, falla);
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto r = reportes(false);
    TdmReportesDec::TInforme& hoja = canal ? *r->frxReportCanal : *r->frxReportDec;
    // The broken object is added to this module's own definition. The next test builds a new
    // module and does not see it.
    if (falla == u"definicion") {
        qbx::informes::TObjetoInforme roto;
        roto.nombre = QStringLiteral("Roto");
        roto.campo = QStringLiteral("SelDatDec.NOEXISTE");
        hoja.Definicion().BuscaBanda(QStringLiteral("MasterData1"))->objetos << roto;
    } else {
        // With the database closed, the failure comes while the data is read and not while the
        // sheet is prepared.
        m_base->dat->CerrarBaseDatos();
    }
    if (canal)
        r->ShowReporteCanal(m_anio, m_nro);
    else
        r->ShowReporteDeclaracion(m_anio, m_nro, kCero);
    // Reopened before the first check: a failing check leaves the test at once, and the tests that
    // follow need the shared database open.
    if (falla == u"base")
        m_base->dat->AbrirBaseDatos();

    QCOMPARE(guion.vistasMostradas(), 0);
    const QList<qbx::MensajeMostrado> cajas = mensajes.shown();
    // Exactly one box: the error has to be caught and reported a single time, and no preview may
    // open after it.
    QCOMPARE(cajas.size(), 1);
    QCOMPARE(cajas[0].titulo, QStringLiteral("ERROR"));
    QCOMPARE(cajas[0].icono, QMessageBox::Critical);
    if (falla == u"definicion")
        QVERIFY2(cajas[0].texto.contains(QStringLiteral("NOEXISTE")), qPrintable(cajas[0].texto));
    // The transaction must be closed on the error path as well, whichever of the two failures was
    // provoked.
    QVERIFY(!m_base->dat->InTransaction());
}

// ---- the list of declarations ----

void TestReportesDecDeclaracion::listadoTrasBusquedaDeLiquidacion() {
    // The search of a liquidation id joins DATDECLIQ; the listing runs the same selection for
    // DATDEC's columns.
    ConsultaEstructurada busqueda(QStringLiteral("DATDEC"), {QStringLiteral("DATDEC.NROID")});
    busqueda.Une(QStringLiteral("DATDECLIQ"), {QStringLiteral("ANIOID"), QStringLiteral("NROID")})
        .Donde(Condicion::Igual(QStringLiteral("DATDECLIQ.EXTERNALAPPLIQID"), "LIQ-777"))
        .Donde(Condicion::Igual(QStringLiteral("DATDECLIQ.NROLINEA"), 0))
        .Donde(Condicion::Igual(QStringLiteral("DATDECLIQ.IDSOLICITUD"), kCero))
        .Ordena(QStringLiteral("DATDEC.NROID"));

    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto r = reportes(false);
    // Has to be scheduled before the next call, which stays inside the options dialog until a
    // button is pressed.
    respondeOpciones(true);
    r->ShowReporteListado(busqueda);
    QCOMPARE(mensajes.shown().size(), 0);
    QCOMPARE(guion.vistasMostradas(), 1);
    QVERIFY(!m_base->dat->InTransaction());

    // Both declarations carry that liquidation id; each is one row.
    QCOMPARE(filas(*r->cdsListadoDec, {"NROID", "REFEXTERNA", "VALORLIQUIDADO", "VALORTOTAL", "DVADECLARACION"}),
             QStringList({QStringLiteral("%1|PRE-123|1,500.50|11,362.25|DVA-2024-9").arg(m_nro),
                          QStringLiteral("%1|PRE-123|1,500.50|11,362.25|").arg(m_otra)}));
    const QString texto = textoPdf(guion.ultimoPdfMostrado());
    QVERIFY(texto.contains(QStringLiteral("LISTADO DE DECLARACIONES")));
    QVERIFY(texto.contains(QStringLiteral("DVA-2024-9")));
    QVERIFY(!guardaPaginas(r->frxListadoDec->Prepara(), QStringLiteral("reportesdec_listado")).isEmpty());
}

void TestReportesDecDeclaracion::listadoCancelado() {
    ConsultaEstructurada todas(QStringLiteral("DATDEC"), {QStringLiteral("DATDEC.NROID")});
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto r = reportes(false);
    // Cancelling the options ends the listing quietly: no message, no preview, and no row in the
    // data set, although the search without conditions would find both declarations.
    respondeOpciones(false);
    r->ShowReporteListado(todas);
    QCOMPARE(mensajes.shown().size(), 0);
    QCOMPARE(guion.vistasMostradas(), 0);
    QCOMPARE(r->cdsListadoDec->TotalRegistros(), 0);
    QVERIFY(!m_base->dat->InTransaction());
}

// Supplies a main that creates the application object, which the dialogs need, and then runs the
// private slots in the order of their declaration.
QTEST_MAIN(TestReportesDecDeclaracion)
#include "test_reportesdec_declaracion.moc"
