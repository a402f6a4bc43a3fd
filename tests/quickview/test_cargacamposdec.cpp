// The field loaders of a declaration's parts on a small real catalog (descriptions and regime rules
// that forbid fields) and, for the liquidation, a real declaration store: which rows each record
// gives, in which order, how they read, how they are edited and where an edit is stored.

#include "catalog_fixture.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"

#include "dm_Globales.h"
#include "dm_Globales_CargaCampos.h"
#include "qbx_error.h"
#include "qbx_vistarapidamedio.h"

#include <QtTest/QtTest>

#include <memory>

using namespace qbxtest;
using namespace qbx::vistarapida;

namespace {

// Saving and reading pass the same text, so both calls address the same stored declaration.
const QString kCero = QStringLiteral("0");
// This number has two names on purpose: CAFE DEL VALLE in the catalog and EXPORTADORA DEL VALLE
// among the broker's clients. The name a row shows therefore tells which source the loader asked.
const QString kImportador = QStringLiteral("08011999000002"); // in the catalog, a client of the broker too
// The agent's number is described by the catalog, where the expected rows find the name CAFE EL
// MAYA.
const QString kAgente = QStringLiteral("08011999000001");

// Descriptions the sample parts name, and a regime whose rules forbid an item, a transport-means
// and a header field.
const char* const kCatalogoDec = R"(
INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('380', 'FACTURA COMERCIAL');
INSERT INTO AVA (CAVA, LAVA) VALUES ('TLC-1', 'TRATADO DE LIBRE COMERCIO');
INSERT INTO ZCP (CZCP, LZCPDESC) VALUES ('OBS', 'OBSERVACIONES DE LA DECLARACION');
INSERT INTO SCP (CSCP, LSCPDESC) VALUES ('OBS', 'OBSERVACIONES DEL MANIFIESTO');
INSERT INTO JEN (CJEN, CJENREF, CJENPRES) VALUES ('5100', 'CARTPAYORI', 'P');
INSERT INTO JEN (CJEN, CJENREF, CJENPRES) VALUES ('5100', 'NARTPRDFIN', 'P');
INSERT INTO JEN (CJEN, CJENREF, CJENPRES) VALUES ('5100', 'MTNROCONT', 'P');
INSERT INTO JEN (CJEN, CJENREF, CJENPRES) VALUES ('5100', 'MTTRANS', 'P');
INSERT INTO JEN (CJEN, CJENREF, CJENPRES) VALUES ('5100', 'CDDTIVA', 'P');
)";

// A row as "caption|text", then, when it can be edited, "|kind" (a text row with its length and "M"
// for capitals) and, when the edit is stored, "|TABLE.COLUMN".
QString describe(const TListaCampos& lista, qsizetype i) {
    const TListaCampos::TFila& f = lista.Fila(i);
    // Caption and text are always written, so a read-only row with no text ends in a bare bar, as
    // in "Nombre del transportista|".
    QString s = f.Campo + QLatin1Char('|') + f.Contenido;
    // A row without a descriptor cannot be edited, and its description ends after the text.
    if (const TlvVRapidaItem* d = f.Descriptor.get()) {
        s += QLatin1Char('|') + d->Tipo;
        // Only text rows carry a length. The office code reads "Aduana|0101|S4|DATDEC.ADUANA", and
        // a field limited to capitals adds the M, as in "S4M".
        if (d->Tipo == QLatin1String("S"))
            s += QString::number(d->MaxLength) + (d->UpCase ? QStringLiteral("M") : QString());
        // An empty Query means the edit stays in the record and has no store target. The editor
        // loaders rely on this.
        if (!d->Query.isEmpty()) {
            // Lee() turns the Query into table, column and key. A text it cannot read appears as
            // "?", so the comparison fails with a readable row and the empty optional is never
            // dereferenced.
            const std::optional<TDestinoCampo> destino = TDestinoCampo::Lee(d->Query);
            s += QLatin1Char('|') +
                 (destino ? destino->Tabla + QLatin1Char('.') + destino->Columna : QStringLiteral("?"));
        }
    }
    return s;
}

// Whole-list comparison checks order, texts, kinds and targets together, and a missing or extra
// row fails it too.
QStringList filas(const TListaCampos& lista) {
    QStringList salida;
    for (qsizetype i = 0; i < lista.Cantidad(); ++i)
        salida << describe(lista, i);
    return salida;
}

// Captions alone are enough where a test is about which rows appear and in which order.
QStringList captions(const TListaCampos& lista) {
    QStringList salida;
    for (qsizetype i = 0; i < lista.Cantidad(); ++i)
        salida << lista.Fila(i).Campo;
    return salida;
}

// The row of that caption as describe() writes it; "-" when the list has none.
QString fila(const TListaCampos& lista, const QString& caption) {
    // The search stops at the first match, so a second row with the same caption would go
    // unnoticed here. The tests of the whole list cover that.
    for (qsizetype i = 0; i < lista.Cantidad(); ++i)
        if (lista.Fila(i).Campo == caption)
            return describe(lista, i);
    return QStringLiteral("-");
}

// Gives -1 when the caption is missing. Some callers hand the result straight to Descriptor() or
// to a list, so there the caption has to exist.
qsizetype indice(const TListaCampos& lista, const QString& caption) {
    for (qsizetype i = 0; i < lista.Cantidad(); ++i)
        if (lista.Fila(i).Campo == caption)
            return i;
    return -1;
}

// Builds one header that serves both layouts, the general one and the FAUCA one. The regime is the
// only thing that varies, so a difference between two lists comes from the regime or its rules and
// not from the data.
TDatDec declaracion(const QString& regimen) {
    TDatDec d;
    // Year, number and request id are the key that the store targets must repeat. The three values
    // differ, so columns that were swapped would show.
    d.AnioId = 2024;
    d.NroId = 17;
    d.IdSolicitud = QStringLiteral("3");
    TCaratulaDec c;
    c.Setregimen(regimen);
    c.indModalidadEspecial = QStringLiteral("AI");
    c.idDeclarante = 4521;
    c.SetnroPreimpreso(QStringLiteral("PRE-001"));
    c.Setaduana(QStringLiteral("0101"));
    c.SetrucImpoExpo(kImportador);
    c.SetrucEmpresa(kAgente);
    c.SetdocDestProv(QStringLiteral("CT-88"));
    c.SetnomDestProv(QStringLiteral("ACME INC"));
    c.SetdomDestProv(QStringLiteral("5TH AVENUE"));
    c.SetaduanaIngSal(QStringLiteral("0202"));
    c.SetpaisOrigen(QStringLiteral("US"));
    c.SetpaisProcDestino(QStringLiteral("GT"));
    // Shown as "1,234.50": grouped by thousands and filled up to two decimals.
    c.pesoBruto = 1234.5;
    c.cantidadBultos = 12;
    c.SetclaseBultos(QStringLiteral("BX"));
    c.canItems = 1500;
    c.SetcondicionEntrega(QStringLiteral("FOB"));
    c.SetdivisaFactura(QStringLiteral("USD"));
    // The value ends in exactly half a hundredth, so the expected "10,000.13" pins rounding away
    // from zero. With flete 500, seguro 50.5 and otros gastos 25.25 the FAUCA total is 10575.875,
    // shown as "10,575.88".
    c.totalFactura = 10000.125;
    // Five decimals on input, so the four-decimal format has to round: 24.56789 becomes "24.5679".
    c.cotDivFactura = 24.56789;
    c.totalFlete = 500;
    c.totalSeguro = 50.5;
    c.totalOGastos = 25.25;
    c.plazo = 30;
    // Sixty characters are ten more than the quick view shows, so the cut at 50 becomes visible.
    c.Setcomentario(QString(60, QLatin1Char('c')));
    c.CodExportador = QStringLiteral("EXP-9");
    c.NroFactura = QStringLiteral("F-77");
    c.NroLicencia = QStringLiteral("L-1");
    c.NroRegistro = QStringLiteral("R-2");
    c.TipoExp = QStringLiteral("D");
    c.ModPago = QStringLiteral("CO");
    c.FormaPago = QStringLiteral("CONTADO");
    c.MedioTrans = QStringLiteral("3");
    c.PaisDestino = QStringLiteral("SV");
    // The date is a count of days from 30/12/1899: 45292 is 01/01/2024, and 74 days later is
    // 15/03/2024.
    c.FechaEmbarque = 45366; // 15/03/2024
    c.Redestino = QStringLiteral("N");
    c.NombreDeclara = QStringLiteral("JUAN PEREZ");
    c.SetaduanaTransitoDest(QStringLiteral("HNPCR"));
    // The header is filled as a separate object and handed over at the end. Later changes go
    // through d.Caratula, as cabecera() does with the importer's number.
    d.SetCaratula(c);
    return d;
}

// Some optional amounts are set and others are left out on purpose, so the tests can tell a zero
// from a missing value.
TItemDec item() {
    TItemDec i;
    i.AnioId = 2024;
    i.NroId = 17;
    i.IdSolicitud = QStringLiteral("3");
    // The item number is the last part of an item's store key, after year, number and request id.
    i.nroItem = 4;
    i.SettipoItem(QStringLiteral("N"));
    i.SetposArancelaria(QStringLiteral("0101.21.00.00.00"));
    i.nroItemACancelar = 2;
    i.SetdecACancelar(QStringLiteral("DEC-1"));
    // A zero that was set counts as present and shows as "0.00". The amounts left unset, such as
    // the freight, give no row at all.
    i.SetpesoNeto(TDouble{0});
    i.SetpesoBruto(TDouble{1500.25});
    i.SetpaisOrigen(QStringLiteral("US"));
    i.SetuniComercial(QStringLiteral("UN"));
    i.SetcantComercial(TDouble{3});
    // The four decimals survive in the row, "1,234.5678", unlike the header's amounts, which show
    // two.
    i.SetimporteFOB(TDouble{1234.5678});
    // The third decimal tells the two loaders apart: the quick view shows "12.35", the editor
    // "12.345".
    i.SetimporteAlmacenaje(TDouble{12.345});
    i.SetidMatrizInsumos(QStringLiteral("S"));
    // The text is longer than the 50 characters shown of a comment but shorter than this field's
    // limit of 200, so it must appear whole.
    i.Setdescripcion(QString(150, QLatin1Char('d')));
    i.SetcuotaArancelaria(QStringLiteral("Q01"));
    // Ninety characters exceed both cuts: the quick view shows 50 of them and the editor 80.
    i.Setcomentario(QString(90, QLatin1Char('o')));
    return i;
}

// Several texts are left empty, since the transport loader keeps a row for an empty field where
// the item loader drops a missing amount.
TItemMedioTransporte medio() {
    TItemMedioTransporte m;
    m.AnioId = 2024;
    m.NroId = 17;
    m.IdSolicitud = QStringLiteral("3");
    m.MedioId = 2;
    m.Settransportista(QStringLiteral("T0001"));
    m.SetpaisConductor(QStringLiteral("HN"));
    m.SetnroContenedor(QStringLiteral("MSCU1234567"));
    m.SetmatriculaTransporte(QStringLiteral("PCA1234"));
    m.nroEjesTransporte = 3;
    m.pesoTransporteKg = 8000;
    // This is a plain number and not an optional amount, so zero still gives the row "0.00".
    m.cantidadBultos = 0;
    return m;
}

} // namespace

// The fixture is built once, in initTestCase(), and shared: a catalog for descriptions and rules,
// a declaration store, and one saved declaration. Most tests build their records in memory and use
// the store only through entorno(). The liquidation tests rewrite the registration of the saved
// declaration before they load it, so each of their rows sets the columns it depends on.
class TestCargaCamposDec : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void cabecera_data();
    void cabecera();
    void cabeceraEnOrden();
    void cabeceraFAUCA();
    void cabeceraSinCaratula();
    void items_data();
    void items();
    void itemsEnEditor();
    void mediosTransporte();
    void destinosConLaClaveDelRegistro_data();
    void destinosConLaClaveDelRegistro();
    void partes_data();
    void partes();
    void filasEditablesApuntanAlRegistro();
    void documentosLeidosSinImagen();
    void liquidacion_data();
    void liquidacion();
    void liquidacionSinBaseDeDeclaraciones();
    void vistaRapidaDeLaRectificacion();

private:
    // Collects the modules the loaders ask for names and stored data. It dereferences the
    // pointers, so it works only between initTestCase() and cleanupTestCase(). A shorter list
    // without the two stores is used where the store must be missing.
    TEntornoCampos entorno() const { return {*m_globales, *m_refs, m_base->dec.get(), m_base->dat.get()}; }
    // The rules come from the catalog, so a regime forbids exactly what its rows there say.
    TDefDatDec reglas(const QString& regimen) { return m_refs->GetDefDatDec(regimen, QString()); }
    void fijaDatDec(const QString& asignaciones);

    // The order of the members matters. They are destroyed from last to first: the declaration
    // module goes before the data module it was built on, and the folder with the database goes
    // last.
    struct Base {
        QTemporaryDir carpeta;
        EntornoPrueba entorno;
        std::unique_ptr<TdmPluvexDat> dat;
        std::unique_ptr<TdmPluvexDec> dec;
    };
    // It is declared before m_refs, so it outlives the module it opened.
    std::unique_ptr<CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<TdmGlobales> m_globales;
    std::unique_ptr<Base> m_base;
    // Year and number of the saved declaration, as given back when it was stored. The liquidation
    // tests look it up by them.
    int m_anio = 0;
    int m_nro = 0;
};

void TestCargaCamposDec::initTestCase() {
    usaCarpetaMaquinaPrivada();
    m_catalogo = std::make_unique<CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // The extra descriptions and the rules of regime 5100 go in before the module opens the
    // catalog, so it finds them from the start.
    m_catalogo->runSql(catalogo, QString::fromUtf8(kCatalogoDec));
    m_refs = m_catalogo->open(catalogo);
    // An empty error text means the module was created. A failure in initTestCase() keeps the test
    // functions from running on a half-built fixture.
    QCOMPARE(m_refs->ErrorCreacion(), QString());

    m_globales = std::make_unique<TdmGlobales>();
    m_base = std::make_unique<Base>();
    // The store lives in the temporary folder, so whatever the tests write disappears with it.
    const QString ruta = copiaBaseDeclaraciones(m_base->carpeta);
    // The settings must point to that database before the data module is built and opened on the
    // next lines.
    m_base->entorno.modifica([&](TPluvexDatAjustes& a) { a = ajustesLocales(ruta); });
    m_base->dat = std::make_unique<TdmPluvexDat>(m_base->entorno);
    m_base->dat->AbrirBaseDatos();
    // The error text is checked after opening, so a store that did not open stops the run here and
    // not in some later query.
    QCOMPARE(m_base->dat->LastError(), QString());
    m_base->dec = std::make_unique<TdmPluvexDec>(*m_base->dat, *m_refs);
    // The client has the importer's number but another name than the catalog, which lets
    // cabeceraFAUCA() show that its exporter's name comes from the clients.
    TDatosCliente cliente;
    cliente.RTN = kImportador;
    cliente.Nombre = QStringLiteral("EXPORTADORA DEL VALLE");
    m_base->dat->AgregaDatosCliente(cliente);

    // One ordinary declaration is saved for the liquidation tests, which need a row in DATDEC to
    // update.
    TDatDec dec = datDecCompleta(1, 1, 1, 1);
    const auto guardada = m_base->dec->GuardaDeclaracion(dec, kCero, 0, 0);
    // The save returns an optional, so it must be checked before the key is read from it.
    QVERIFY(guardada);
    m_anio = guardada->AnioId;
    m_nro = guardada->NroId;
}

void TestCargaCamposDec::cleanupTestCase() {
    // Taken down in the reverse order of creation: the declaration module was built on the data
    // module and on the catalog module, so it has to go before both.
    m_base->dec.reset();
    m_base->dat.reset();
    m_base.reset();
    m_globales.reset();
    m_refs.reset();
}

// Rewrites columns of the saved declaration directly, so a test can set up registrations and
// channels without going through the modules that normally fill them.
void TestCargaCamposDec::fijaDatDec(const QString& asignaciones) {
    // The update runs as one transaction, and the loader called afterwards reads what it left.
    m_base->dat->EnTransaccion([&] {
        // The assignments are put into the statement as they stand, so they must be a valid SET
        // list with its own quotes. Year and number are bound as parameters.
        auto q = m_base->dat->CreateQuery(
            QStringLiteral("UPDATE DATDEC SET %1 WHERE ANIOID = :A AND NROID = :N").arg(asignaciones));
        q->ParamByName(QStringLiteral("A")).setAsInteger(m_anio);
        q->ParamByName(QStringLiteral("N")).setAsInteger(m_nro);
        q->ExecSQL();
    });
}

// ---- declaration header ----

void TestCargaCamposDec::cabecera_data() {
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<QString>("rtnImportador");
    QTest::addColumn<int>("proyecto");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("esperado"); // describe(), "-" when left out

    const QString imp = kImportador;
    // Regime 1000 forbids nothing in the header, so the row appears with its edit length, 4, and
    // its store column.
    QTest::newRow("aduana editable") << "1000" << imp << 0 << "Aduana"
                                     << "Aduana|0101|S4|DATDEC.ADUANA";
    // The same declaration under a regime that forbids the office: the row is left out entirely,
    // not shown empty.
    QTest::newRow("aduana prohibida") << "4000" << imp << 0 << "Aduana"
                                      << "-";
    QTest::newRow("condicion prohibida") << "5100" << imp << 0 << "Condición de entrega"
                                         << "-";
    // The M says that input is turned into capitals, which the office code above does not ask for.
    QTest::newRow("condicion en mayusculas") << "1000" << imp << 0 << "Condición de entrega"
                                             << "Condición de entrega|FOB|S4M|DATDEC.CONDICIONENTREGA";
    // Caption and column do not share a name: an edit of this row goes to REFEXTERNA.
    QTest::newRow("preimpreso a la referencia externa") << "4000" << imp << 0 << "Nro. Preimpreso"
                                                        << "Nro. Preimpreso|PRE-001|S25|DATDEC.REFEXTERNA";
    QTest::newRow("regimen con descripcion") << "4000" << imp << 0 << "Regimen aduanero"
                                             << "Regimen aduanero|4000 - IMPORTACION DEFINITIVA";
    // A code the catalog does not know keeps its row and reads "NO DEFINIDO" where the description
    // would stand.
    QTest::newRow("regimen desconocido") << "7777" << imp << 0 << "Regimen aduanero"
                                         << "Regimen aduanero|7777 - NO DEFINIDO";
    QTest::newRow("modalidad") << "4000" << imp << 0 << "Modalidad especial"
                               << "Modalidad especial|AI - DECLARACION ANTICIPADA DE IMPORTACION";
    // CAFE DEL VALLE is the catalog's name for this number. The client's name, EXPORTADORA DEL
    // VALLE, would mean the loader asked the wrong source.
    QTest::newRow("nombre del importador") << "4000" << imp << 0 << "Nombre importador/exportador"
                                           << "Nombre importador/exportador|CAFE DEL VALLE";
    // An unknown importer loses the name row altogether, unlike an unknown regime, which keeps its
    // row.
    QTest::newRow("importador desconocido sin nombre") << "4000"
                                                       << "0801000000" << 0 << "Nombre importador/exportador"
                                                       << "-";
    QTest::newRow("agente con su nombre") << "4000" << imp << 0 << "RTN Agente Aduanero"
                                          << "RTN Agente Aduanero|08011999000001 - CAFE EL MAYA";
    // Project number 0 means that there is none, so the row is left out and not shown as zero.
    QTest::newRow("sin proyecto") << "4000" << imp << 0 << "Nro. Proyecto"
                                  << "-";
    QTest::newRow("con proyecto") << "4000" << imp << 7 << "Nro. Proyecto"
                                  << "Nro. Proyecto|7";
    // 1234.5 is grouped and filled up to two decimals.
    QTest::newRow("peso en dos decimales") << "4000" << imp << 0 << "Peso bruto"
                                           << "Peso bruto|1,234.50";
    // The exchange rate keeps four decimals: 24.56789 is rounded to 24.5679.
    QTest::newRow("cotizacion en cuatro") << "4000" << imp << 0 << "Cotización divisa"
                                          << "Cotización divisa|24.5679";
    // A count is grouped but has no decimals: 1500 reads "1,500".
    QTest::newRow("items agrupados") << "4000" << imp << 0 << "Cantidad de ítems"
                                     << "Cantidad de ítems|1,500";
    QTest::newRow("plazo") << "4000" << imp << 0 << "Plazo"
                           << "Plazo|30";
    // The cut affects the shown text alone. The edit length stays 500, so the clerk can still
    // enter a longer comment.
    QTest::newRow("notas: los primeros 50")
        << "4000" << imp << 0 << "Observaciones"
        << QStringLiteral("Observaciones|%1|S500|DATDEC.COMENTARIO").arg(QString(50, QLatin1Char('c')));
}

void TestCargaCamposDec::cabecera() {
    QFETCH(QString, regimen);
    QFETCH(QString, rtnImportador);
    QFETCH(int, proyecto);
    QFETCH(QString, caption);
    QFETCH(QString, esperado);
    // The regime goes into the header and also selects the rules, as the loader takes both.
    TDatDec d = declaracion(regimen);
    // The importer and the project are the two inputs a row may change. Everything else comes from
    // the common sample.
    d.Caratula->SetrucImpoExpo(rtnImportador);
    d.NroProyecto = proyecto;
    TListaCampos lista;
    CargaCamposGenerales(lista, d, reglas(regimen), entorno());
    QCOMPARE(fila(lista, caption), esperado);
}

// The whole header in order, under a regime that forbids nothing: captions as the clerk knows them.
void TestCargaCamposDec::cabeceraEnOrden() {
    // This test fixes the order, which cabecera() cannot see, since that one looks rows up by
    // caption.
    TDatDec d = declaracion(QStringLiteral("1000"));
    TListaCampos lista;
    CargaCamposGenerales(lista, d, reglas(QStringLiteral("1000")), entorno());
    // There is no "Nro. Proyecto" because the sample has no project. Captions are compared letter
    // by letter, spaces included, so changing one in the loader means changing it here.
    QCOMPARE(captions(lista), (QStringList{"Id usuario",
                                           "Regimen aduanero",
                                           "Modalidad especial",
                                           "Nro. Preimpreso",
                                           "Aduana",
                                           "RTN importador/exportador",
                                           "Nombre importador/exportador",
                                           "RTN Agente Aduanero",
                                           "Manifiesto entrega rápida",
                                           "Nombre prov/dest",
                                           "Dirección  prov/dest",
                                           "Contrato prov/dest",
                                           "Aduana ingreso/salida",
                                           "País origen",
                                           "País proc./destino",
                                           "Peso bruto",
                                           "Cantidad de bultos",
                                           "Clase de bultos",
                                           "Cantidad de ítems",
                                           "Ent. Financiera med.",
                                           "Condición de entrega",
                                           "Divisa factura",
                                           "Total factura",
                                           "Cotización divisa",
                                           "Divisa flete",
                                           "Total flete",
                                           "Divisa seguro",
                                           "Total seguro",
                                           "Total otros gastos",
                                           "Total almacenaje",
                                           "Forma de pago",
                                           "Porcentaje de interés",
                                           "Deposito de almacenamiento",
                                           "Plazo",
                                           "Aduana transito destino",
                                           "Deposito aduana transito",
                                           "Ruta del transito",
                                           "Observaciones"}));
    // A regime that forbids the office loses that row and nothing else.
    TListaCampos sinAduana;
    // The declaration still carries regime 1000 and only the rules are those of 4000, so the lost
    // row can come from nothing but the rules.
    CargaCamposGenerales(sinAduana, d, reglas(QStringLiteral("4000")), entorno());
    // The expected list is derived from the first one, so this check follows along when a caption
    // is added to the header.
    QStringList esperados = captions(lista);
    esperados.removeOne(QStringLiteral("Aduana"));
    QCOMPARE(captions(sinAduana), esperados);
}

// Under regime 1100 the header is laid out as another form: other captions, another order and its
// own total, all from the same sample declaration.
void TestCargaCamposDec::cabeceraFAUCA() {
    TDatDec d = declaracion(QStringLiteral("1100"));
    TListaCampos lista;
    CargaCamposGenerales(lista, d, reglas(QStringLiteral("1100")), entorno());
    // No row here has a kind after its text, so the whole form is read-only. The last amount is a
    // sum made by the loader, 10000.125 + 500 + 50.5 + 25.25 = 10575.875, and the exporter's name
    // is the one from the broker's clients.
    QCOMPARE(filas(lista), (QStringList{"Regimen aduanero|1100 - NO DEFINIDO",
                                        "Nro. Serie|PRE-001",
                                        "RTN del Exportador|08011999000002",
                                        "Nombre Exportador|EXPORTADORA DEL VALLE",
                                        "Código del Exportador|EXP-9",
                                        "No. de Factura|F-77",
                                        "Licencia No.|L-1",
                                        "Registro No.|R-2",
                                        "RTN del Consignatario|CT-88",
                                        "Nombre del Consignatario|ACME INC",
                                        "Dirección Consignatario|5TH AVENUE",
                                        "País Consignatario|USD",
                                        "RTN Agente Aduanero|08011999000001 - CAFE EL MAYA",
                                        "Tipo de Exportación|D",
                                        "Modalidad/Medio de Pago|CO",
                                        "Forma de Pago|CONTADO",
                                        "Medio de Transporte|3",
                                        "País Origen|US",
                                        "País Procedencia|GT",
                                        "País Destino|SV",
                                        "Aduana Destino|0202",
                                        "Aduana de Salida|0101",
                                        "Puerto de Embarque|HNPCR",
                                        "Fecha de Embarque|15/03/2024",
                                        "Redestino|N",
                                        "Nombre|JUAN PEREZ",
                                        "Peso bruto|1,234.50",
                                        "Cantidad total|12.00",
                                        "Valor FOB Total $CA|10,000.13",
                                        "Fletes $CA|500.00",
                                        "Seguros $CA|50.50",
                                        "Otros $CA|25.25",
                                        "Valor TOTAL $CA|10,575.88"}));

    // An exporter who is not among the broker's clients has no name row.
    d.Caratula->SetrucImpoExpo(QStringLiteral("0801000000"));
    // The same list is loaded again without being cleared by the test, because the loader replaces
    // the earlier rows.
    CargaCamposGenerales(lista, d, reglas(QStringLiteral("1100")), entorno());
    QCOMPARE(fila(lista, QStringLiteral("Nombre Exportador")), QStringLiteral("-"));
    // Rows 2 and 3 are now neighbours. With a known exporter the name stood between them, so
    // nothing else moved.
    QCOMPARE(lista.Fila(2).Campo, QStringLiteral("RTN del Exportador"));
    QCOMPARE(lista.Fila(3).Campo, QStringLiteral("Código del Exportador"));
}

// A declaration read without its header shows nothing, and the rows of the last load go.
void TestCargaCamposDec::cabeceraSinCaratula() {
    TDatDec d = declaracion(QStringLiteral("4000"));
    TListaCampos lista;
    CargaCamposGenerales(lista, d, reglas(QStringLiteral("4000")), entorno());
    // The first load must give rows, otherwise the zero at the end would prove nothing about
    // clearing.
    QVERIFY(lista.Cantidad() > 0);
    // A freshly made declaration has no header object, which is the state the loader has to cope
    // with.
    TDatDec sinCaratula;
    CargaCamposGenerales(lista, sinCaratula, reglas(QStringLiteral("4000")), entorno());
    QCOMPARE(lista.Cantidad(), 0);
}

// ---- items ----

void TestCargaCamposDec::items_data() {
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("esperado");

    // The net weight was set to 0, so it has a row and can be edited. Being zero is not the same
    // as being absent.
    QTest::newRow("peso neto cero se muestra") << "4000"
                                               << "Peso neto"
                                               << "Peso neto|0.00|D|DATDECL.PESONETO";
    QTest::newRow("peso bruto") << "4000"
                                << "Peso bruto"
                                << "Peso bruto|1,500.25|D|DATDECL.PESOBRUTO";
    // The sample never sets the packages, so the loader leaves the row out.
    QTest::newRow("bultos ausentes") << "4000"
                                     << "Cantidad de bultos"
                                     << "-";
    // Item amounts keep their own decimals, here four, instead of being rounded to two.
    QTest::newRow("importe con sus decimales") << "4000"
                                               << "Importe FOB"
                                               << "Importe FOB|1,234.5678|D|DATDECL.IMPORTEFOB";
    QTest::newRow("flete ausente") << "4000"
                                   << "Importe flete"
                                   << "-";
    // There is no kind after the text, so the row cannot be edited here, and 12.345 is rounded to
    // two decimals. The editor version of the same row keeps all three and can be edited.
    QTest::newRow("almacenaje de solo lectura") << "4000"
                                                << "Importe almacenaje"
                                                << "Importe almacenaje|12.35";
    QTest::newRow("ajuste ausente") << "4000"
                                    << "Ajuste a incluir"
                                    << "-";
    QTest::newRow("pais editable") << "4000"
                                   << "País origen"
                                   << "País origen|US|S2|DATDECL.PAISORIGEN";
    // The value US is present in the sample, so the missing row comes from the rules of 5100
    // alone.
    QTest::newRow("pais prohibido") << "5100"
                                    << "País origen"
                                    << "-";
    // A plain integer shown without decimals and without an edit kind.
    QTest::newRow("item a cancelar") << "4000"
                                     << "Nro. ítem cancelar"
                                     << "Nro. ítem cancelar|2";
    QTest::newRow("item a cancelar por la regla del asociado") << "5100"
                                                               << "Nro. ítem cancelar"
                                                               << "-";
    // All 150 characters are shown: the 50-character cut applies to the comment, not to the
    // description.
    QTest::newRow("descripcion entera")
        << "4000"
        << "Descripción"
        << QStringLiteral("Descripción|%1|S200|DATDECL.DESCRIPCION").arg(QString(150, QLatin1Char('d')));
    // Ninety characters are stored, 50 are shown, and the edit length remains 500.
    QTest::newRow("observaciones: las primeras 50")
        << "4000"
        << "Observaciones"
        << QStringLiteral("Observaciones|%1|S500|DATDECL.COMENTARIO").arg(QString(50, QLatin1Char('o')));
    // The quota code is followed by its description from the catalog, in the same "code -
    // description" form as the regime.
    QTest::newRow("cuota con descripcion") << "4000"
                                           << "Cuota arancelaria"
                                           << "Cuota arancelaria|Q01 - CUOTA DE ARROZ";
    // In the FAUCA layout the item's country of origin appears under this caption: the sample's US
    // is the text expected.
    QTest::newRow("fauca: criterio en el pais de origen") << "1100"
                                                          << "Criterio Certificar"
                                                          << "Criterio Certificar|US";
    QTest::newRow("fauca: sin reglas") << "1100"
                                       << "Unidad comercial"
                                       << "Unidad comercial|UN|S2|DATDECL.UNICOMERCIAL";
    // The net weight is set in the sample, so it is the FAUCA layout that leaves the row out.
    QTest::newRow("fauca: sin peso neto") << "1100"
                                          << "Peso neto"
                                          << "-";
}

void TestCargaCamposDec::items() {
    QFETCH(QString, regimen);
    QFETCH(QString, caption);
    QFETCH(QString, esperado);
    TItemDec i = item();
    // For regime 1100 the rules passed are those of 5100, which forbid item fields. The origin
    // value must still appear, so the FAUCA rows do not obey those rules.
    TListaCampos lista;
    // The FAUCA layout comes from the regime given, whatever the rules say.
    CargaCamposItemDec(lista, i, reglas(regimen == QLatin1String("1100") ? QStringLiteral("5100") : regimen), regimen,
                       entorno());
    QCOMPARE(fila(lista, caption), esperado);
}

// In an editor nothing is stored: every edit stays in the record, and some rows differ in kind.
void TestCargaCamposDec::itemsEnEditor() {
    // The overload used here takes neither rules nor regime, so no field is forbidden and no store
    // target is made.
    TItemDec i = item();
    TListaCampos lista;
    CargaCamposItemDec(lista, i, entorno());
    // Amounts that were not set, such as the freight, have no row here either. Some captions
    // differ from the quick view's: this one says "Nro. ítem a cancelar", the other "Nro. ítem
    // cancelar".
    QCOMPARE(captions(lista), (QStringList{"Número de ítem",
                                           "Tipo ítem",
                                           "Posición arancelaria",
                                           "Nro. ítem a cancelar",
                                           "Declaración a cancelar",
                                           "Peso neto",
                                           "Peso bruto",
                                           "País origen",
                                           "País procedencia/Destino",
                                           "País aquisición",
                                           "Estado mercancia",
                                           "Unidad comercial",
                                           "Cantidad comercial",
                                           "Unidad estadistica",
                                           "Importe FOB",
                                           "Importe almacenaje",
                                           "Ind. matriz de insumos",
                                           "Descripción",
                                           "Cuota arancelaria",
                                           "Convenio perf.activo",
                                           "Nro. Exoneración aduanera",
                                           "Nro. Resolución",
                                           "Título de man. courrier",
                                           "Observaciones"}));
    // A row passes when it is read-only or when its descriptor has an empty Query. The failing row
    // itself is printed as the message.
    for (qsizetype n = 0; n < lista.Cantidad(); ++n)
        QVERIFY2(!lista.Descriptor(n) || lista.Descriptor(n)->Query.isEmpty(), qPrintable(describe(lista, n)));
    // The tariff position can be edited here, with 16 characters at most.
    QCOMPARE(fila(lista, QStringLiteral("Posición arancelaria")),
             QStringLiteral("Posición arancelaria|0101.21.00.00.00|S16"));
    // The editor shows the stored value, 12.345, and lets it be changed, while the quick view
    // shows a rounded, read-only 12.35.
    QCOMPARE(fila(lista, QStringLiteral("Importe almacenaje")), QStringLiteral("Importe almacenaje|12.345|D"));
    // Here the cut is at 80 of the 90 characters, and the row has no kind, so the shortened text
    // cannot be edited and written back over the full one.
    QCOMPARE(fila(lista, QStringLiteral("Observaciones")),
             QStringLiteral("Observaciones|") + QString(80, QLatin1Char('o')));

    TListaCampos fauca;
    CargaCamposItemDecFAUCA(fauca, i, entorno());
    // The editor's FAUCA rows are a short list of their own. Fields without a value, such as
    // "Metodo Utilizado", keep an empty row with a kind, so they can be filled in.
    QCOMPARE(filas(fauca),
             (QStringList{"Número de item|4", "Posición arancelaria|0101.21.00.00.00|S16", "Peso bruto|1,500.25|D",
                          "Criterio Certificar|US|S2", "Metodo Utilizado||S2", "Otras Instancias||S2",
                          "Unidad comercial|UN|S2", "Cantidad comercial|3.00|D", "Importe FOB|1,234.5678|D",
                          QStringLiteral("Descripción|%1|S200").arg(QString(150, QLatin1Char('d')))}));
}

// ---- transport means ----

void TestCargaCamposDec::mediosTransporte() {
    // One record is loaded three times into the same list: with rules that forbid nothing here,
    // with rules that do, and for the editor.
    TItemMedioTransporte m = medio();
    TListaCampos lista;
    CargaCamposMedioTransporte(lista, m, reglas(QStringLiteral("4000")), entorno());
    // Empty texts and zero numbers keep their rows, so the clerk can fill them in. The two carrier
    // rows are the only ones without a kind, hence read-only.
    QCOMPARE(
        filas(lista),
        (QStringList{
            "Código del transportista|T0001", "Nombre del transportista|",
            "País del conductor|HN|S2M|DATDECMT.PAISCONDUCTOR", "Nombre del conductor||S35|DATDECMT.NOMBRECONDUCTOR",
            "Documento del conductor||S35|DATDECMT.DOCCONDUCTOR", "Licencia del conductor||S25|DATDECMT.LICCONDUCTOR",
            "Nro. de contenedor|MSCU1234567|S13|DATDECMT.NROCONTENEDOR", "Nro. marchamo||S20|DATDECMT.NROMARCHAMO",
            "Cantidad de bultos|0.00|D|DATDECMT.CANTBULTOS", "Peso de los bultos|0.00|D|DATDECMT.PESOBULTOS",
            "Matrícula del transporte|PCA1234|S17|DATDECMT.MATRICULATRANS",
            "Nro. de ejes transporte|3|I|DATDECMT.NROEJESTRANS",
            "Peso del transporte(Kg)|8,000.00|D|DATDECMT.PESOTRANS", "Marca del transporte||S35|DATDECMT.MARCATRANS",
            "Motor del transporte||S35|DATDECMT.MOTORTRANS", "Chasis del transporte||S35|DATDECMT.CHASISTRANS",
            "Matrícula remolque||S17|DATDECMT.MATRICULAREM", "Nro. de ejes remolque|0|I|DATDECMT.NROEJESREM",
            "Peso del remolque(Kg)|0.00|D|DATDECMT.PESOREM"}));

    // The carrier's rule takes both carrier rows; the container's its own.
    CargaCamposMedioTransporte(lista, m, reglas(QStringLiteral("5100")), entorno());
    QCOMPARE(fila(lista, QStringLiteral("Código del transportista")), QStringLiteral("-"));
    QCOMPARE(fila(lista, QStringLiteral("Nombre del transportista")), QStringLiteral("-"));
    QCOMPARE(fila(lista, QStringLiteral("Nro. de contenedor")), QStringLiteral("-"));
    // The full list has 19 rows. The two of the carrier and the one of the container leave 16, so
    // the rules took nothing else.
    QCOMPARE(lista.Cantidad(), 16);

    // In an editor: no carrier's name, identifying texts in capitals, nothing stored.
    CargaCamposMedioTransporte(lista, m, entorno());
    // The editor leaves out the carrier's name, which makes 18 rows. The M appears on the
    // container, seal, plate, make, engine and chassis texts, but not on the driver's name or
    // documents.
    QCOMPARE(filas(lista),
             (QStringList{"Código del transportista|T0001", "País del conductor|HN|S2M", "Nombre del conductor||S35",
                          "Documento del conductor||S35", "Licencia del conductor||S25",
                          "Nro. de contenedor|MSCU1234567|S13M", "Nro. marchamo||S20M", "Cantidad de bultos|0.00|D",
                          "Peso de los bultos|0.00|D", "Matrícula del transporte|PCA1234|S17M",
                          "Nro. de ejes transporte|3|I", "Peso del transporte(Kg)|8,000.00|D",
                          "Marca del transporte||S35M", "Motor del transporte||S35M", "Chasis del transporte||S35M",
                          "Matrícula remolque||S17M", "Nro. de ejes remolque|0|I", "Peso del remolque(Kg)|0.00|D"}));
}

// ---- store targets ----

// Every stored row names its table, its column and the key of the record's own row: the version
// (request id) included, so an edit never reaches another version.
void TestCargaCamposDec::destinosConLaClaveDelRegistro_data() {
    // Each row names a part, a caption that must be present in it, and the full key that its
    // editable rows must share.
    QTest::addColumn<QString>("parte");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("clave"); // column=value, in the table's key order

    QTest::newRow("cabecera") << "cabecera"
                              << "Aduana"
                              << "ANIOID=2024 NROID=17 IDSOLICITUD=3";
    // An item adds its own number, 4, to the three parts that identify the declaration's version.
    QTest::newRow("item") << "item"
                          << "Peso bruto"
                          << "ANIOID=2024 NROID=17 IDSOLICITUD=3 NROITEM=4";
    QTest::newRow("medio") << "medio"
                           << "País del conductor"
                           << "ANIOID=2024 NROID=17 IDSOLICITUD=3 MEDIOID=2";
    // A document needs two numbers after the version: its line and its own id.
    QTest::newRow("documento") << "documento"
                               << "Referencia"
                               << "ANIOID=2024 NROID=17 IDSOLICITUD=3 NROLINEA=5 DOCID=6";
    // The column is NROLINEA here, although the record's field that fills it is TitId.
    QTest::newRow("dato de la declaracion") << "datodec"
                                            << "Valor"
                                            << "ANIOID=2024 NROID=17 IDSOLICITUD=3 NROLINEA=5 INFID=8";
    // The same record loaded as manifest data has another key: there is no request id, and the
    // number 5 goes under TITID.
    QTest::newRow("dato del manifiesto") << "datoman"
                                         << "Valor"
                                         << "ANIOID=2024 NROID=17 TITID=5 INFID=8";
    QTest::newRow("bulto") << "bulto"
                           << "Peso afectado"
                           << "ANIOID=2024 NROID=17 IDSOLICITUD=3 NROLINEA=5";
    QTest::newRow("pago") << "pago"
                          << "Importe"
                          << "ANIOID=2024 NROID=17 IDSOLICITUD=3 NROLINEA=5";
}

void TestCargaCamposDec::destinosConLaClaveDelRegistro() {
    QFETCH(QString, parte);
    QFETCH(QString, caption);
    QFETCH(QString, clave);
    TDatDec d = declaracion(QStringLiteral("1000"));
    TItemDec i = item();
    TItemMedioTransporte m = medio();
    TDocumento doc;
    TInfoComp dato;
    TLineaBultoDec bulto;
    TPagoDec pago;
    // The four small records have fields of the same type for the year, so one loop over pointers
    // fills them all. The next two loops do the same for number and request id.
    for (auto* r : {&doc.AnioId, &dato.AnioId, &bulto.AnioId, &pago.AnioId})
        *r = 2024;
    for (auto* r : {&doc.NroId, &dato.NroId, &bulto.NroId, &pago.NroId})
        *r = 17;
    for (auto* r : {&doc.IdSolicitud, &dato.IdSolicitud, &bulto.IdSolicitud, &pago.IdSolicitud})
        *r = QStringLiteral("3");
    // The line number has a different name in each record, so the assignment is chained and gives
    // 5 to all four.
    doc.NroLinea = dato.TitId = bulto.nroLinea = pago.NroLinea = 5;
    // The ids 6 and 8 differ from the line number 5, so a target that used the wrong field would
    // show a wrong key.
    doc.DocId = 6;
    dato.InfId = 8;

    TListaCampos lista;
    // Regime 1000 forbids nothing in the header sample, so the rows looked for are not removed by
    // rules.
    const TDefDatDec def = reglas(QStringLiteral("1000"));
    // Picks the loader by the part's name. The last branch has no test of its own, so any other
    // name in the table would load a payment.
    if (parte == QLatin1String("cabecera"))
        CargaCamposGenerales(lista, d, def, entorno());
    else if (parte == QLatin1String("item"))
        CargaCamposItemDec(lista, i, def, QStringLiteral("1000"), entorno());
    else if (parte == QLatin1String("medio"))
        CargaCamposMedioTransporte(lista, m, def, entorno());
    else if (parte == QLatin1String("documento"))
        CargaCamposDocumento(lista, doc, entorno());
    else if (parte == QLatin1String("datodec"))
        CargaCamposInfoComp(lista, dato, QLatin1Char('D'), entorno());
    else if (parte == QLatin1String("datoman"))
        CargaCamposInfoComp(lista, dato, QLatin1Char('M'), entorno());
    else if (parte == QLatin1String("bulto"))
        CargaCamposBultoDec(lista, bulto, entorno());
    else
        CargaCamposPagoDec(lista, pago, entorno());

    // Each editable row of a stored part names a target of the fixed table, all with the same key.
    QStringList claves;
    // Read-only rows have no descriptor and so no target. They are passed over.
    for (qsizetype n = 0; n < lista.Cantidad(); ++n) {
        const TlvVRapidaItem* dsc = lista.Descriptor(n);
        if (!dsc)
            continue;
        const std::optional<TDestinoCampo> destino = TDestinoCampo::Lee(dsc->Query);
        // An unreadable target stops the test here with the row as message, before the optional is
        // used below.
        QVERIFY2(destino, qPrintable(describe(lista, n)));
        QStringList partes;
        // The key's columns are joined in the order the target holds them, so the comparison
        // checks that order as well.
        for (const auto& [columna, valor] : destino->Clave)
            partes << columna + QLatin1Char('=') + valor;
        claves << partes.join(QLatin1Char(' '));
    }
    // The caption only has to be in the list. It confirms that the right part was loaded.
    QVERIFY(indice(lista, caption) >= 0);
    // Without this check a list with no editable rows would fail later with a less clear message.
    QVERIFY(!claves.isEmpty());
    // After removing duplicates one entry must remain. A single row with a different key would
    // leave a second one and fail the comparison.
    claves.removeDuplicates();
    QCOMPARE(claves, QStringList{clave});
}

// ---- the small parts ----

void TestCargaCamposDec::partes_data() {
    QTest::addColumn<QString>("parte");
    QTest::addColumn<QStringList>("esperado");

    // The size is shown in whole kilobytes, cut and not rounded: 2047 bytes read "1 K".
    QTest::newRow("documento con imagen") << "documento"
                                          << QStringList{"Cod. de documento|380",
                                                         "Descripcion|FACTURA COMERCIAL",
                                                         "Referencia|F-100|S20|DATDECD.REFERENCIA",
                                                         "Referencia nueva||S20|DATDECD.REFERENCIAN",
                                                         "Presencia|S",
                                                         "Imagen|1 K",
                                                         "Asociada|S"};
    // Without an image both the "Imagen" and the "Asociada" rows are left out. Code 999 is not in
    // the catalog, so its description reads "NO DEFINIDO".
    QTest::newRow("documento sin imagen")
        << "documento sin imagen"
        << QStringList{"Cod. de documento|999", "Descripcion|NO DEFINIDO", "Referencia|F-100|S20|DATDECD.REFERENCIA",
                       "Referencia nueva||S20|DATDECD.REFERENCIAN", "Presencia|S"};
    // 2048 bytes are the first size shown as "2 K". Registrada is left as it is by default, which
    // reads "N".
    QTest::newRow("documento no asociado") << "documento no asociado"
                                           << QStringList{"Cod. de documento|380",
                                                          "Descripcion|FACTURA COMERCIAL",
                                                          "Referencia|F-100|S20|DATDECD.REFERENCIA",
                                                          "Referencia nueva||S20|DATDECD.REFERENCIAN",
                                                          "Presencia|S",
                                                          "Imagen|2 K",
                                                          "Asociada|N"};
    // The rows must equal those of the document with its bytes, although here only the size is
    // known.
    QTest::newRow("documento leido sin bytes") << "documento sin bytes"
                                               << QStringList{"Cod. de documento|380",
                                                              "Descripcion|FACTURA COMERCIAL",
                                                              "Referencia|F-100|S20|DATDECD.REFERENCIA",
                                                              "Referencia nueva||S20|DATDECD.REFERENCIAN",
                                                              "Presencia|S",
                                                              "Imagen|1 K",
                                                              "Asociada|S"};
    QTest::newRow("ventaja") << "ventaja"
                             << QStringList{"Cod. de ventaja|TLC-1", "Descripcion|TRATADO DE LIBRE COMERCIO"};
    // The code OBS exists in two catalog tables with different descriptions, so the text shown
    // proves which table was asked. This one also stores its value in DATDECI.
    QTest::newRow("dato de la declaracion")
        << "datodec"
        << QStringList{"Cod. Dato complementario|OBS", "Descrsipción|OBSERVACIONES DE LA DECLARACION",
                       "Valor|SIN NOVEDAD|S40|DATDECI.VALOR"};
    // The same record loaded for the manifest takes the other description and stores to DATMANI.
    QTest::newRow("dato del manifiesto") << "datoman"
                                         << QStringList{"Cod. Dato complementario|OBS",
                                                        "Descripción|OBSERVACIONES DEL MANIFIESTO",
                                                        "Valor|SIN NOVEDAD|S40|DATMANI.VALOR"};
    // The whole number is shown without grouping, "1200", while the weight is grouped, "1,500.75".
    QTest::newRow("bulto") << "bulto"
                           << QStringList{"Número de linea|5", "Cantidad afectada|1200|I|DATDECB.CANTAFECTADA",
                                          "Peso afectado|1,500.75|D|DATDECB.PESOAFECTADO"};
    QTest::newRow("pago") << "pago"
                          << QStringList{"Tipo de obligación|P", "Medio de pago|01",
                                         "Importe|2,500.50|D|DATDECP.IMPORTE"};
    // A tax amount has four decimals, so 1234.56789 is rounded to "1,234.5679". No row of this
    // part can be edited.
    QTest::newRow("tributo") << "tributo" << QStringList{"Concepto|DAI", "Tipo de obligación|P", "Importe|1,234.5679"};
    // The adjustment is never set in the test and still has its row, "0.00".
    QTest::newRow("liquidacion del item")
        << "liqitem" << QStringList{"Valor aduana|10,000.00", "Valor ajuste|0.00", "Valor ajuste impuesto|10,250.56"};
    // Base, rate and amount all show four decimals, even when they are whole numbers.
    QTest::newRow("tributo del item") << "itemtrib"
                                      << QStringList{"Concepto|ISV", "Base imponible|10,000.0000", "Tasa|15.0000",
                                                     "Tipo de obligación|G", "Importe|1,500.0000"};
}

void TestCargaCamposDec::partes() {
    QFETCH(QString, parte);
    QFETCH(QStringList, esperado);
    TListaCampos lista;
    // The prefix covers the four document cases, which share the fields set here and differ only
    // in code, image and registration mark.
    if (parte.startsWith(QLatin1String("documento"))) {
        TDocumento doc;
        doc.NroLinea = 5;
        doc.SetcodDocumento(parte == QLatin1String("documento sin imagen") ? QStringLiteral("999")
                                                                           : QStringLiteral("380"));
        doc.Setreferencia(QStringLiteral("F-100"));
        doc.Setpresencia(QStringLiteral("S"));
        if (parte == QLatin1String("documento")) {
            // One byte less than two kilobytes, so rounding to the nearest would wrongly give 2.
            doc.Imagen = QByteArray(2047, 'x'); // under two kilobytes: shown as one
            doc.Registrada = 1;
        } else if (parte == QLatin1String("documento sin bytes")) {
            // The size is given without any bytes, the state in which the quick view's read leaves
            // a document.
            doc.TamanoImagen = 2047;
            doc.Registrada = 1;
        } else if (parte == QLatin1String("documento no asociado")) {
            // Exactly two kilobytes, and no mark set, so that the image shows as not associated.
            doc.Imagen = QByteArray(2048, 'x');
        }
        CargaCamposDocumento(lista, doc, entorno());
        QCOMPARE(filas(lista), esperado);
    } else if (parte == QLatin1String("ventaja")) {
        TVentaja v;
        v.SetcodVentaja(QStringLiteral("TLC-1"));
        CargaCamposVentajas(lista, v, entorno());
        QCOMPARE(filas(lista), esperado);
    } else if (parte.startsWith(QLatin1String("dato"))) {
        TInfoComp dato;
        dato.SetcodDatoComp(QStringLiteral("OBS"));
        dato.Setvalor(QStringLiteral("SIN NOVEDAD"));
        // The letter selects description table, captions and store target: M for the manifest, D
        // for the declaration.
        CargaCamposInfoComp(lista, dato, parte == QLatin1String("datoman") ? QLatin1Char('M') : QLatin1Char('D'),
                            entorno());
        QCOMPARE(filas(lista), esperado);
    } else if (parte == QLatin1String("bulto")) {
        TLineaBultoDec b;
        b.nroLinea = 5;
        b.cantAfectada = 1200;
        // Three quarters are exact in binary, so the two decimals shown involve no rounding.
        b.pesoAfectado = 1500.75;
        CargaCamposBultoDec(lista, b, entorno());
        QCOMPARE(filas(lista), esperado);
    } else if (parte == QLatin1String("pago")) {
        TPagoDec p;
        p.SettipoObligacion(QStringLiteral("P"));
        p.SetmedioDePago(QStringLiteral("01"));
        p.importe = 2500.5;
        CargaCamposPagoDec(lista, p, entorno());
        QCOMPARE(filas(lista), esperado);
    } else if (parte == QLatin1String("tributo")) {
        TTribDec t;
        t.Setconcepto(QStringLiteral("DAI"));
        t.SettipoObligacion(QStringLiteral("P"));
        // The fifth decimal makes the rounding to four visible.
        t.importe = 1234.56789;
        CargaCamposTributoDec(lista, t, entorno());
        QCOMPARE(filas(lista), esperado);
    } else if (parte == QLatin1String("liqitem")) {
        TLiqItemDec l;
        l.valorAduana = 10000;
        // Three decimals, so the two-decimal format must round: the expected text is "10,250.56".
        l.valorAduanaAjusImp = 10250.555;
        CargaCamposLiqItem(lista, l, entorno());
        QCOMPARE(filas(lista), esperado);
    } else {
        // What is left for the last branch is the item's tax, the one table row with a name not
        // tested above.
        TItemTribDec t;
        t.Setconcepto(QStringLiteral("ISV"));
        t.baseImponible = 10000;
        t.tasa = 15;
        t.SettipoObligacion(QStringLiteral("G"));
        t.importe = 1500;
        CargaCamposItemTrib(lista, t, entorno());
        QCOMPARE(filas(lista), esperado);
    }
}

// An edit through a row's descriptor lands in the record shown, the optional amount included.
void TestCargaCamposDec::filasEditablesApuntanAlRegistro() {
    // The descriptors hold pointers into the record, so the record must live as long as the list
    // is edited through.
    TDatDec d = declaracion(QStringLiteral("1000"));
    TListaCampos lista;
    CargaCamposGenerales(lista, d, reglas(QStringLiteral("1000")), entorno());
    *lista.Descriptor(indice(lista, QStringLiteral("Aduana")))->Valorstr = QStringLiteral("0202");
    // The header changed without any call to store or copy back: writing through Valorstr is the
    // edit.
    QCOMPARE(d.Caratula->aduana, QStringLiteral("0202"));

    TItemDec i = item();
    // The same list is reused, which drops the header's rows together with their pointers.
    CargaCamposItemDec(lista, i, reglas(QStringLiteral("1000")), QStringLiteral("1000"), entorno());
    *lista.Descriptor(indice(lista, QStringLiteral("Peso neto")))->Valordouble = 12.5;
    // The net weight is an optional object, and the pointer leads to the value inside it. This
    // works because the sample sets it, to 0.
    QCOMPARE(i.pesoNeto->Valor, 12.5);

    TItemMedioTransporte m = medio();
    // The editor's loader must point into the record as well, though its rows have no store
    // target.
    CargaCamposMedioTransporte(lista, m, entorno());
    *lista.Descriptor(indice(lista, QStringLiteral("Nro. de ejes remolque")))->Valorint = 2;
    QCOMPARE(m.nroEjesRemolque, 2);
}

// ---- liquidation: the registration, its date and the channel come from the store ----

void TestCargaCamposDec::liquidacion_data() {
    QTest::addColumn<QString>("asignaciones"); // the stored version's registration
    QTest::addColumn<QStringList>("esperado");

    // The totals come from the liquidation record and open the list in every case, registered or
    // not.
    const QStringList totales{"Total a pagar|1,500.50", "Total a garantizar|0.00"};
    // Channel and inspector are stored here too, yet nothing about them is shown: without a
    // registration id only the totals remain.
    QTest::newRow("sin registro") << "IDREGISTRADA = NULL, CANALASIGNADO = 'V', AFORADOR = 'ANA'" << totales;
    // An empty id counts as no registration, just like NULL.
    QTest::newRow("registro vacio") << "IDREGISTRADA = '', CANALASIGNADO = 'V', AFORADOR = 'ANA'" << totales;
    // These rows follow the totals once there is a registration id. The liquidation's own id,
    // LIQ-9, comes from the record but is shown only in this case.
    const QStringList registro =
        totales + QStringList{"Id. Registro|REG-2024-1", "Id. Liquidación|LIQ-9", "Fecha de registro|15/03/2024"};
    QTest::newRow("canal verde") << "IDREGISTRADA = 'REG-2024-1', CANALASIGNADO = 'V', AFORADOR = 'ANA'"
                                 << registro + QStringList{"Canal asignado|VERDE - DESPACHO INMEDIATO",
                                                           "Aforador asignado|ANA"};
    QTest::newRow("canal amarillo") << "IDREGISTRADA = 'REG-2024-1', CANALASIGNADO = 'A', AFORADOR = 'ANA'"
                                    << registro + QStringList{"Canal asignado|AMARILLO", "Aforador asignado|ANA"};
    // An empty inspector keeps its row as long as a channel is assigned.
    QTest::newRow("canal rojo") << "IDREGISTRADA = 'REG-2024-1', CANALASIGNADO = 'R', AFORADOR = ''"
                                << registro + QStringList{"Canal asignado|ROJO", "Aforador asignado|"};
    // A channel letter the loader does not know loses its own row, but the inspector's stays.
    QTest::newRow("canal desconocido") << "IDREGISTRADA = 'REG-2024-1', CANALASIGNADO = 'X', AFORADOR = 'ANA'"
                                       << registro + QStringList{"Aforador asignado|ANA"};
    // With no channel at all the inspector is left out too, although ANA is stored.
    QTest::newRow("sin canal") << "IDREGISTRADA = 'REG-2024-1', CANALASIGNADO = '', AFORADOR = 'ANA'" << registro;
}

void TestCargaCamposDec::liquidacion() {
    QFETCH(QString, asignaciones);
    QFETCH(QStringList, esperado);
    // The date is set in every case, so its absence from the first two lists is due to the missing
    // registration. The time, 10:30, does not appear in the row.
    fijaDatDec(asignaciones + QStringLiteral(", FREGISTRO = '2024-03-15 10:30:00'"));
    TLiqDec liq;
    liq.totalAPagarLiq = 1500.5;
    liq.SetexternalAppLiqId(QStringLiteral("LIQ-9"));
    TListaCampos lista;
    // The loader gets the key of the saved declaration and reads the registration itself, whereas
    // the totals come from liq.
    CargaCamposLiquidacionDec(lista, m_anio, m_nro, liq, entorno());
    QCOMPARE(filas(lista), esperado);
}

// Without the store the registration cannot be told: the loader says so, after the totals.
void TestCargaCamposDec::liquidacionSinBaseDeDeclaraciones() {
    TLiqDec liq;
    TListaCampos lista;
    // The environment is built from two members, which leaves out both stores. The totals need no
    // store, so the loader fails only when it gets to the registration.
    QVERIFY_THROWS_EXCEPTION(
        qbx::Error, CargaCamposLiquidacionDec(lista, m_anio, m_nro, liq, TEntornoCampos{*m_globales, *m_refs}));
    // The two total rows were added before the exception and stay in the list, so a caller that
    // catches the error can still show them.
    QCOMPARE(lista.Cantidad(), 2);
}

// A declaration stored with images of several sizes, read the quick view's way (sizes, no bytes):
// every document, of the header and of the items, shows the rows the full read shows.
void TestCargaCamposDec::documentosLeidosSinImagen() {
    // The four counts give a declaration with two documents in the header and two in each of its
    // two items, six in all.
    TDatDec dec = datDecCompleta(2, 2, 1, 1);
    // Three of the six get an image, each of another size: 2047 bytes give 1 K, 200 * 1024 give
    // 200 K and 5000 give 4 K. The others stay without one, so both kinds are compared.
    dec.Documentos[0].Imagen = QByteArray(2047, 'a');
    dec.Documentos[1].Imagen = QByteArray(200 * 1024, 'b');
    // The large image is marked as not registered, so the "Asociada" row has to differ between
    // documents.
    dec.Documentos[1].Registrada = 0;
    dec.Items[1].Documentos[0].Imagen = QByteArray(5000, 'c');
    dec.Items[1].Documentos[0].Registrada = 1;
    const auto guardada = m_base->dec->GuardaDeclaracion(dec, kCero, 0, 0);
    QVERIFY(guardada);
    // The same stored declaration is read twice: this read brings the images, the next one the
    // quick view's reduced form.
    std::optional<TDatDec> completa =
        m_base->dec->LeeDeclaracion(guardada->AnioId, guardada->NroId, true, kCero, false);
    std::optional<TDatDec> vista = m_base->dec->LeeDeclaracionVista(guardada->AnioId, guardada->NroId, kCero);
    QVERIFY(completa && vista);

    // Lists the header's documents first and then each item's, so equal positions in the two lists
    // mean the same document. It returns pointers into the declaration, which must stay alive and
    // unchanged while they are used.
    const auto documentos = [](TDatDec& d) {
        QList<TDocumento*> lista;
        for (TDocumento& doc : d.Documentos)
            lista << &doc;
        for (TItemDec& it : d.Items)
            for (TDocumento& doc : it.Documentos)
                lista << &doc;
        return lista;
    };
    const QList<TDocumento*> conBytes = documentos(*completa);
    const QList<TDocumento*> sinBytes = documentos(*vista);
    // Fixes the number of documents, so the loop below cannot pass by comparing too few.
    QCOMPARE(sinBytes.size(), 6);
    QStringList imagenes;
    for (qsizetype i = 0; i < sinBytes.size(); ++i) {
        // The bytes must really be missing, otherwise the comparison would say nothing about the
        // size read from the store.
        QVERIFY(sinBytes[i]->Imagen.isEmpty());
        TListaCampos esperada;
        TListaCampos leida;
        CargaCamposDocumento(esperada, *conBytes[i], entorno());
        CargaCamposDocumento(leida, *sinBytes[i], entorno());
        // Equal rows mean that the clerk sees the same document whichever way it was read.
        QCOMPARE(filas(leida), filas(esperada));
        // fila() gives "-" for a missing row, so a document without an image contributes "- -".
        imagenes << fila(leida, QStringLiteral("Imagen")) + QLatin1Char(' ') + fila(leida, QStringLiteral("Asociada"));
    }
    // The equality above would also hold if both reads were wrong in the same way. These literal
    // texts fix the values: position 4 is the first document of the second item.
    QCOMPARE(imagenes, (QStringList{"Imagen|1 K Asociada|S", "Imagen|200 K Asociada|N", "- -", "- -",
                                    "Imagen|4 K Asociada|S", "- -"}));
}

// ---- the transport-means rectification's quick view ----

void TestCargaCamposDec::vistaRapidaDeLaRectificacion() {
    // The view is given these local variables, and the end of the test changes one of them and
    // expects the view to notice. They have to outlive the view.
    TdmGlobales* globales = m_globales.get();
    TdmReferencias* refs = m_refs.get();
    TVistaRapidaMedio vista(globales, refs);
    TItemMedioTransporte m = medio();
    // The view returns its own rows, each with an optional copy of the edit data in place of a
    // descriptor pointer.
    const QList<qbx::servicio::TCampoVistaRapida> campos = vista.CargaCamposMedioTransporte(m);

    TListaCampos lista;
    // The editor's loader gives the reference, so the view is checked against it row by row and
    // needs no expected texts of its own.
    CargaCamposMedioTransporte(lista, m, entorno());
    QCOMPARE(campos.size(), lista.Cantidad());
    for (qsizetype n = 0; n < lista.Cantidad(); ++n) {
        QCOMPARE(campos[n].Campo, lista.Fila(n).Campo);
        QCOMPARE(campos[n].Contenido, lista.Fila(n).Contenido);
        // A row must be editable in the view exactly when it is editable in the loader's list.
        QCOMPARE(campos[n].Item.has_value(), lista.Descriptor(n) != nullptr);
    }
    // The rows outlive the list they were built in and still reach the transport means.
    const qbx::servicio::TCampoVistaRapida& marchamo = campos[indice(lista, QStringLiteral("Nro. marchamo"))];
    // The check on the optional comes first in the condition, so UpCase is read only when the row
    // can be edited.
    QVERIFY(marchamo.Item && marchamo.Item->UpCase);
    *marchamo.Item->Valorstr = QStringLiteral("PRE-77");
    // The caption says "marchamo", while the record's field is nroPrecinto. The edit has to reach
    // m itself and not a copy held by the view.
    QCOMPARE(m.nroPrecinto, QStringLiteral("PRE-77"));

    // While the catalog module is being made again, the view stays empty.
    refs = nullptr;
    // Clearing the local pointer is enough to empty the view, so it looks at the module anew on
    // each call and must not use one that is gone.
    QVERIFY(vista.CargaCamposMedioTransporte(m).isEmpty());
}

// The moc include after this macro is needed because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestCargaCamposDec)
#include "test_cargacamposdec.moc"
