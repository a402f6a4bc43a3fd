// The printable form of a declaration: its lines (twelve-line layout, separators, vehicle data,
// totals), its header for the regimes that print differently, the refresh that keeps what the
// clerk typed, the liquidation table, and the form kept with each stored version.

#include "catalog_fixture.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"

#include "dm_Globales.h"
#include "dm_PluvexDec_Poliza.h"
#include "qbx_binstream.h"
#include "qbx_datetime.h"
#include "qbx_mensajes.h"
#include "qbx_poliza_stream.h"

#include <QtCore/QBuffer>
#include <QtTest/QtTest>

#include <zip.h>

using qbxtest::EntornoPrueba;

namespace {

// Tax number of the importer, stored as a client in initTestCase. One test replaces it with a
// number that just the catalog knows, to see where the name comes from then.
const QString kImportador = QStringLiteral("08011999000009");
const QString kEmpresa = QStringLiteral("08011999000008");
// A tariff position that is no vehicle, used where the vehicle lines must stay out of the way.
// kPosAuto below is the one that turns them on.
const QString kPosCaballo = QStringLiteral("0101.21.00.00.00");
const QString kPosAuto = QStringLiteral("8703.23.90.00.00");

// Rows the form needs besides the shared catalog fixture.
const char* const kCatalogoPoliza = R"(
INSERT INTO STA (ISTA, LSTA, CSTAIMPEXP, CSTAZF) VALUES ('8000', 'TRANSITO INTERNO DE MERCANCIAS', 'I', 'N');
INSERT INTO STA (ISTA, LSTA, CSTAIMPEXP, CSTAZF) VALUES ('TMZL', 'TRANSITO ZONA LIBRE', 'I', 'S');
INSERT INTO MOT (CMOTMOT, LMOT) VALUES ('M01', 'REPARACION O PERFECCIONAMIENTO');
INSERT INTO UMM (CUMMUNTMSR, LUMMUNTMSR, LUMMABR) VALUES ('KGM', 'KILOGRAMO', 'kg');
INSERT INTO BUR (CBUR, LBUR) VALUES ('0303', 'ADUANA-CORINTO');
INSERT INTO BUR (CBUR, LBUR) VALUES ('0404', 'ADUANA EL AMATILLO');
)";

// The global module's rules look codes up in the test's catalog.
class CatalogoReglas : public ICatalogoReglas {
public:
    explicit CatalogoReglas(TdmReferencias& refs) : m_refs(refs) {}
    QString BuscaUnidadEstadistica(const QString& Codigo) override { return m_refs.ObtieneUnidadEstadistica(Codigo); }
    QString BuscaCasillaConceptoTax(const QString& Value, const QString& CodArancel, int tazaImpuesto,
                                    const QString& medioTransporte) override {
        return m_refs.BuscaCasillaConceptoTax(Value, CodArancel, tazaImpuesto, medioTransporte);
    }

private:
    // Not owned. The catalog module must outlive the lookups made through this object.
    TdmReferencias& m_refs;
};

// An item with no amounts and no liquidation; a test adds what it needs. Type "A" is printed in
// each setting, while "D" is the type left out as raw material.
TItemDec partida(int nro, const QString& descripcion, const QString& posicion = kPosCaballo) {
    TItemDec i;
    i.nroItem = nro;
    i.tipoItem = QStringLiteral("A");
    i.descripcion = descripcion;
    i.posArancelaria = posicion;
    i.uniComercial = QStringLiteral("KGM");
    return i;
}

TInfoComp infoComp(const QString& codigo, const QString& valor) {
    TInfoComp i;
    i.codDatoComp = codigo;
    i.valor = valor;
    return i;
}

TDocumento documento(const QString& codigo, const QString& referencia) {
    TDocumento d;
    d.codDocumento = codigo;
    d.referencia = referencia;
    return d;
}

// Items numbered from 1 with texts far shorter than the 45 characters set in init, so each gives
// exactly one line.
QList<TItemDec> partidas(int cuantas) {
    QList<TItemDec> lista;
    for (int i = 1; i <= cuantas; ++i)
        lista << partida(i, QStringLiteral("MERCANCIA %1").arg(i));
    return lista;
}

// One character per line: P an item's first line, d another text line, _ an empty line, and for
// the last line T (the "T O T A L E S" line) or t (a totals line without text).
QString forma(const QList<TItemPoliza>& lineas) {
    QString s;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const TItemPoliza& l = lineas.at(i);
        // The last line is tested first because the totals carry the number of items in Pda and
        // would otherwise be shown as P. A question mark stands for a text that is not expected
        // there.
        if (i == lineas.size() - 1)
            s += l.Descripcion == u"T O T A L E S" ? u'T' : (l.Descripcion.isEmpty() ? u't' : u'?');
        else if (l.Pda > 0)
            s += u'P';
        else
            s += l.Descripcion.isEmpty() ? u'_' : u'd';
    }
    return s;
}

// The texts of the non-empty lines, the totals line left out.
QStringList textos(const QList<TItemPoliza>& lineas) {
    // The loop stops one short of the end to leave out the totals, and it does not run at all for
    // an empty list.
    QStringList s;
    for (qsizetype i = 0; i + 1 < lineas.size(); ++i)
        if (!lineas.at(i).Descripcion.isEmpty())
            s << lineas.at(i).Descripcion;
    return s;
}

// "DAI:P:100;ISV:E:40": concept, obligation type, amount.
QList<TTribDec> tributos(const QString& texto) {
    QList<TTribDec> lista;
    // Each part needs its three fields, since they are read by position. An empty text gives an
    // empty list, because empty parts are skipped.
    for (const QString& parte : texto.split(u';', Qt::SkipEmptyParts)) {
        const QStringList c = parte.split(u':');
        TTribDec t;
        t.concepto = c.at(0);
        t.tipoObligacion = c.at(1);
        t.importe = c.at(2).toDouble();
        lista << t;
    }
    return lista;
}

// The non-zero cells of the table as "r1c0=100 r0c12=44", row by row.
QString celdas(const TPoliza& p) {
    QStringList s;
    // Row 0 is checked before row 1 and the columns go upwards, so the expected texts must list
    // their cells in that order. Cells at zero are left out, and an untouched table gives an empty
    // text.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 13; ++y)
            if (p.GetItemLiquidacion(x, y) != 0)
                s << QStringLiteral("r%1c%2=%3").arg(x).arg(y).arg(p.GetItemLiquidacion(x, y));
    return s.join(u' ');
}

// A zip archive with one entry holding the bytes.
QByteArray empaqueta(const QByteArray& contenido) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* archivo = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive gives up its reference to the source. The extra one taken here keeps the
    // memory alive so that the finished bytes can be read afterwards.
    zip_source_keep(archivo);
    zip_t* z = zip_open_from_source(archivo, ZIP_TRUNCATE, &error);
    // The final 0 means that libzip does not free the buffer. The bytes stay with the caller and
    // must live until zip_close, which is when they are read.
    zip_source_t* datos = zip_source_buffer(z, contenido.constData(), zip_uint64_t(contenido.size()), 0);
    zip_file_add(z, "ARCHIVO.XML", datos, 0);
    // The archive is written into the memory source here; before this call there is nothing to
    // read.
    zip_close(z);
    // The source is opened again as a plain stream. Its position at the end gives the size for the
    // array, and it then goes back to the start to be copied.
    zip_source_open(archivo);
    zip_source_seek(archivo, 0, SEEK_END);
    QByteArray bytes(qsizetype(zip_source_tell(archivo)), '\0');
    zip_source_seek(archivo, 0, SEEK_SET);
    zip_source_read(archivo, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(archivo);
    // Releases the reference taken with zip_source_keep.
    zip_source_free(archivo);
    zip_error_fini(&error);
    return bytes;
}

// The names of the entries of a zip archive.
QStringList entradas(const QByteArray& bytes) {
    QStringList nombres;
    zip_error_t error;
    zip_error_init(&error);
    // The source reads straight from the given bytes, which must stay unchanged while the archive
    // is open.
    zip_source_t* fuente = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    // Once open, the archive owns the source, and discarding it frees both. If opening fails, the
    // source still belongs to this function and is freed in the other branch.
    if (zip_t* z = zip_open_from_source(fuente, ZIP_RDONLY, &error)) {
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
            nombres << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
        // Closes without writing, as the archive was just read.
        zip_discard(z);
    } else {
        zip_source_free(fuente);
    }
    zip_error_fini(&error);
    return nombres;
}

} // namespace

// One database, one catalog and one form module are shared by the tests and built in initTestCase.
// CreaTPoliza and CreaItemsPoliza get the records made by the helpers at the end of the class, and
// tests that store rows delete them again.
class TestPoliza : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls this before each test and before each data row, which is what keeps a setting
    // changed by one row from reaching the next.
    void init();
    void cleanupTestCase();

    void disposicionDeLineas_data();
    void disposicionDeLineas();
    void totalesYNumeracion();
    void partidasIncluidas_data();
    void partidasIncluidas();
    void divisionDeDescripciones_data();
    void divisionDeDescripciones();
    void gravamenDeLaPartida_data();
    void gravamenDeLaPartida();
    void unidadDeLasLineas_data();
    void unidadDeLasLineas();
    void lineasDeVehiculo_data();
    void lineasDeVehiculo();

    void formularioNuevoDeImportacion();
    void documentosYObservaciones_data();
    void documentosYObservaciones();
    void transitoInterno();
    void tmzlConFleteYSeguroPorDefecto();
    void exportacionYZonaFranca();
    void regeneracionConservaLoTecleado();
    void tablaDeLiquidacion_data();
    void tablaDeLiquidacion();

    void polizaGuardadaPorVersion();
    void polizaDeLaDeclaracion();
    void datosDanados_data();
    void datosDanados();

private:
    TDatDec declaracion(const QString& regimen) const;
    // The defaults describe the plain case: no vehicle data, no inland transit, descriptions split
    // by length and an item limit far above what the tests use.
    QList<TItemPoliza> lineas(const QList<TItemDec>& items, bool addDatosVeh = false, int numeroItems = 999999,
                              bool transito = false, bool divide = true);

    // Members are destroyed from last to first, so an object must be declared after those it works
    // with.
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    // Holds the copy of the database and removes the folder when destroyed. It is declared before
    // m_dat so that the database module is gone by then.
    QTemporaryDir m_dir;
    std::unique_ptr<EntornoPrueba> m_entorno;
    std::unique_ptr<TdmPluvexDat> m_dat;
    std::unique_ptr<CatalogoReglas> m_catalogoReglas;
    std::unique_ptr<TdmGlobales> m_globales;
    std::unique_ptr<TdmPluvexDecPoliza> m_poliza;
};

void TestPoliza::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // Adds the regimes, offices, unit and reason the form tests need, before the catalog is opened
    // for reading.
    m_catalogo->runSql(catalogo, QString::fromUtf8(kCatalogoPoliza));
    m_refs = m_catalogo->open(catalogo);
    // A failed opening is reported as text and not as an exception, so it has to be asked for
    // here.
    QCOMPARE(m_refs->ErrorCreacion(), QString());

    m_entorno = std::make_unique<EntornoPrueba>();
    // The declaration store's own tables, so the stored forms live where the store keeps them.
    const QString base = qbxtest::copiaBaseDeclaraciones(m_dir);
    // The settings must point to the copied database before the module opens it.
    m_entorno->modifica([&](TPluvexDatAjustes& a) { a = qbxtest::ajustesLocales(base); });
    m_dat = std::make_unique<TdmPluvexDat>(*m_entorno);
    m_dat->AbrirBaseDatos();
    QCOMPARE(m_dat->LastError(), QString());

    TDatosCliente importador;
    importador.RTN = kImportador;
    // Longer than the box for the name, so the header test can see it cut.
    importador.Nombre = QStringLiteral("IMPORTADORA DE MAQUINARIA Y REPUESTOS DEL NORTE");
    importador.Direccion = QStringLiteral("BARRIO EL CENTRO, SAN PEDRO SULA");
    m_dat->AgregaDatosCliente(importador);
    TDatosCliente empresa;
    empresa.RTN = kEmpresa;
    empresa.Nombre = QStringLiteral("ZONA LIBRE DEL PACIFICO");
    // The blanks at both ends are there on purpose: the address must be printed without them in
    // the TMZL test.
    empresa.Direccion = QStringLiteral("  PARQUE INDUSTRIAL, CHOLOMA  ");
    m_dat->AgregaDatosCliente(empresa);

    m_globales = std::make_unique<TdmGlobales>();
    m_catalogoReglas = std::make_unique<CatalogoReglas>(*m_refs);
    // The rules get a plain pointer, and the test keeps the object in m_catalogoReglas for as long
    // as they may use it.
    m_globales->setCatalogoReglas(m_catalogoReglas.get());
    m_poliza = std::make_unique<TdmPluvexDecPoliza>(*m_dat, *m_refs);
}

// Every test starts from the same settings: no separators, no blank line between items, every
// vehicle datum on, codes shown as names.
void TestPoliza::init() {
    TdmGlobales& g = *m_globales;
    g.LineaEntrePartidas = false;
    // With the grey line on, no separator lines are added. Turning it off puts an empty line after
    // each two lines.
    g.ImprimeLineaGrisPoliza = true;
    g.NoIncluirItemsMateriaPrima = false;
    // Longest text of a description line, in characters. The test of the splitting lowers it to
    // 10.
    g.MaxLenDescItemPoliza = 45;
    g.OptPolizaVeh = false;
    g.IncInfoAdicVeh = true;
    g.IncluirVIN = g.IncluirCHASIS = g.IncluirMOTOR = g.IncluirCOMB = g.IncluirCILIN = true;
    g.TxtVIN = QStringLiteral("VIN:");
    g.TxtCHASIS = QStringLiteral("CHASIS:");
    g.TxtMOTOR = QStringLiteral("MOTOR:");
    g.TxtCOMB = QStringLiteral("COMB:");
    g.TxtCILIN = QStringLiteral("CC:");
    g.txtPolizaLIB = QStringLiteral("LIB");
    g.CeroTotDerechos = false;
    g.UsarUniCarEnItems = false;
    g.UsarDescUniEnItems = false;
    g.UsaDescEnCodPoliza = true;
    // Without a configured agent the form takes the user's name, set on the next line.
    g.NomAgentePoliza.clear();
    g.UserName = QStringLiteral("AGENTE ADUANERO DE PRUEBAS");
    // Building a form leaves the manifest type in this shared object. Without the reset, a row
    // that expects no type would find the one of an earlier row.
    g.setTipoMan(QString());
}

void TestPoliza::cleanupTestCase() {
    // The form module goes first because it was built on the database and catalog modules released
    // below.
    m_poliza.reset();
    m_globales.reset();
    m_dat.reset();
    m_refs.reset();
}

QList<TItemPoliza> TestPoliza::lineas(const QList<TItemDec>& items, bool addDatosVeh, int numeroItems, bool transito,
                                      bool divide) {
    // The year, the number and the unit "BULTOS" are fixed. The unit is printed just when the
    // settings ask for the declaration's unit in the items.
    return m_poliza->CreaItemsPoliza(2024, 7, transito, addDatosVeh, QStringLiteral("BULTOS"), items, divide,
                                     numeroItems);
}

// A complete header with three different offices and two different countries, so that a test can
// tell which field fed which box. The amounts 1000, 100, 10 and 5 give a CIF total of 1115.
TDatDec TestPoliza::declaracion(const QString& regimen) const {
    TDatDec d;
    TCaratulaDec& c = d.Caratula.emplace();
    c.regimen = regimen;
    c.aduana = QStringLiteral("0101");
    c.aduanaIngSal = QStringLiteral("0202");
    c.aduanaTransitoDest = QStringLiteral("0303");
    c.paisOrigen = QStringLiteral("US");
    c.paisProcDestino = QStringLiteral("GT");
    c.rucImpoExpo = kImportador;
    c.rucEmpresa = kEmpresa;
    c.nomDestProv = QStringLiteral("PROVEEDOR INTERNACIONAL DE EQUIPOS PESADOS S.A.");
    c.domDestProv = QStringLiteral("MIAMI, FLORIDA");
    c.nroPreimpreso = QStringLiteral("P-001");
    c.idDeclarante = 321;
    c.claseBultos = QStringLiteral("BX");
    c.depAlmacenamiento = QStringLiteral("DEP1");
    c.cotDivFactura = 24.5;
    c.totalFactura = 1000;
    c.totalFlete = 100;
    c.totalSeguro = 10;
    c.totalOGastos = 5;
    TItemDec i = partida(1, QStringLiteral("CABALLOS DE RAZA"));
    i.importeFOB = TDouble{1000};
    d.Items << i;
    return d;
}

// ---- lines ----

void TestPoliza::disposicionDeLineas_data() {
    QTest::addColumn<QList<TItemDec>>("items");
    QTest::addColumn<bool>("lineaEntrePartidas");
    QTest::addColumn<bool>("lineaGris");
    QTest::addColumn<QString>("esperada");

    // Without items there is not even a totals line.
    QTest::newRow("sin partidas") << QList<TItemDec>() << true << false << QString();
    // Every third line is a separator. Each item takes its line, then the blank one between items,
    // then the separator; the rest is filled up to eleven lines and the totals are the twelfth.
    QTest::newRow("tres, blanca entre partidas y separadores") << partidas(3) << true << false << "P__P__P____t";
    QTest::newRow("tres, blanca entre partidas, linea gris") << partidas(3) << true << true << "P_P_P______t";
    // The largest number of one-line items that fits above the totals without changing the layout.
    QTest::newRow("once") << partidas(11) << false << true << "PPPPPPPPPPPt";
    // Twelve full lines leave no room for the totals as the twelfth. A blank goes in before the
    // last line, the totals come after it with their title, and the list has 14 entries.
    QTest::newRow("doce exactas") << partidas(12) << false << true << "PPPPPPPPPPP_PT";
    // Eight items and four separators also make twelve lines. The line moved behind the extra
    // blank is here the last separator, hence two empty lines before the totals.
    QTest::newRow("doce con separadores") << partidas(8) << false << false << "PP_PP_PP_PP__T";
    // Above twelve lines nothing is filled or moved; the totals simply follow with their title.
    QTest::newRow("trece") << partidas(13) << false << true << "PPPPPPPPPPPPPT";

    // A separator just added stands for the blank line between items.
    QList<TItemDec> largas = partidas(2);
    largas[0].descripcion = QStringLiteral("PRIMERA LINEA DE UNA DESCRIPCION LARGA QUE SIGUE EN OTRA");
    QTest::newRow("descripcion de dos lineas") << largas << true << false << "Pd_P_______t";
}

void TestPoliza::disposicionDeLineas() {
    QFETCH(QList<TItemDec>, items);
    QFETCH(bool, lineaEntrePartidas);
    QFETCH(bool, lineaGris);
    QFETCH(QString, esperada);
    m_globales->LineaEntrePartidas = lineaEntrePartidas;
    m_globales->ImprimeLineaGrisPoliza = lineaGris;

    const QList<TItemPoliza> l = lineas(items);
    QCOMPARE(forma(l), esperada);
    if (!l.isEmpty())
        QCOMPARE(l.last().Pda, int(items.size()));
}

// Checks the sums of the totals line and the numbers given to item, fill and totals lines in the
// three layouts: under twelve lines, exactly twelve and above.
void TestPoliza::totalesYNumeracion() {
    QList<TItemDec> items = partidas(3);
    for (TItemDec& i : items) {
        i.cantBultos = TDouble{2};
        i.cantComercial = TDouble{0.1};
        i.pesoBruto = TDouble{0.2};
        i.importeFOB = TDouble{100.10};
        i.importeFlete = TDouble{10};
        i.importeSeguro = TDouble{1.05};
    }
    // The first two items get the same duty of 16.67 and the third gets none.
    items[0].Liquidacion.emplace().Tributos << TItemTribDec{};
    items[0].Liquidacion->Tributos[0].concepto = QStringLiteral("DAI");
    items[0].Liquidacion->Tributos[0].tasa = 15;
    items[0].Liquidacion->Tributos[0].importe = 16.67;
    items[1].Liquidacion = items[0].Liquidacion;
    // The third item has no liquidation: its duty is no amount and does not count.

    const QList<TItemPoliza> l = lineas(items);
    QCOMPARE(l.size(), 12);
    const TItemPoliza& primera = l.at(0);
    QCOMPARE(primera.Pda, 1);
    QCOMPARE(primera.NroLinea, 1);
    // FOB 100.10, freight 10 and insurance 1.05.
    QCOMPARE(primera.ValorCif, 111.15);
    QCOMPARE(primera.TotalDerechos, 16.67);
    // The value -1 means that there is no amount to print, which is not the same as a duty of
    // zero.
    QCOMPARE(l.at(2).TotalDerechos, -1.0);
    // Fill lines carry their index in the list: the one at index 3 has number 3 and the one at
    // index 10 has number 10. The totals, at index 11, have number 12.
    for (int i = 3; i < 11; ++i) {
        QCOMPARE(l.at(i).NroLinea, i);
        QCOMPARE(l.at(i).NroLinea2, i);
        QCOMPARE(l.at(i).Pda, 0);
    }
    const TItemPoliza& t = l.last();
    QCOMPARE(t.NroLinea, 12);
    QCOMPARE(t.NroLinea2, 12);
    QCOMPARE(t.Pda, 3);
    QCOMPARE(t.Cantidad, 6.0);
    QCOMPARE(t.CantCom, 0.3);
    QCOMPARE(t.Kilos, 0.6);
    QCOMPARE(t.ValorFob, 300.3);
    QCOMPARE(t.ValorCif, 333.45);
    // Twice 16.67. The -1 of the third item must be skipped; adding it would give 32.34.
    QCOMPARE(t.TotalDerechos, 33.34);
    QVERIFY(t.Grav.isEmpty() && t.PosArancel.isEmpty() && t.CodUnidad.isEmpty());

    // Twelve lines: the blank takes number 12, the moved line keeps its own, the totals are 13.
    const QList<TItemPoliza> doce = lineas(partidas(12));
    QCOMPARE(doce.at(11).NroLinea, 12);
    QCOMPARE(doce.at(11).NroLinea2, 12);
    QCOMPARE(doce.at(12).Pda, 12);
    QCOMPARE(doce.at(13).NroLinea, 13);
    // When no item has a duty, the total is again "no amount" and not zero.
    QCOMPARE(doce.at(13).TotalDerechos, -1.0);

    const QList<TItemPoliza> trece = lineas(partidas(13));
    // The totals are the fourteenth entry here, yet their number stays at 13.
    QCOMPARE(trece.last().NroLinea, 13);
    QCOMPARE(trece.last().NroLinea2, 13);
}

void TestPoliza::partidasIncluidas_data() {
    QTest::addColumn<bool>("sinMateriaPrima");
    QTest::addColumn<int>("numeroItems");
    QTest::addColumn<QList<int>>("pdas");

    QTest::newRow("todas") << false << 999999 << QList<int>{1, 2, 3, 4};
    QTest::newRow("sin materia prima") << true << 999999 << QList<int>{1, 3, 4};
    QTest::newRow("las dos primeras") << false << 2 << QList<int>{1, 2};
    // The limit counts printed items. Item 2 is raw material and is skipped without using up a
    // place, so a limit of 2 gives items 1 and 3.
    QTest::newRow("materia prima no cuenta") << true << 2 << QList<int>{1, 3};
    // A limit of 0 prints no items; it does not mean "without limit".
    QTest::newRow("ninguna") << false << 0 << QList<int>{};
}

void TestPoliza::partidasIncluidas() {
    QFETCH(bool, sinMateriaPrima);
    QFETCH(int, numeroItems);
    QFETCH(QList<int>, pdas);
    m_globales->NoIncluirItemsMateriaPrima = sinMateriaPrima;
    QList<TItemDec> items = partidas(4);
    // Item 2 is the raw material of the rows above.
    items[1].tipoItem = QStringLiteral("D");

    const QList<TItemPoliza> l = lineas(items, false, numeroItems);
    QList<int> vistas;
    // The totals line is left out because its Pda, the number of items, would look like one more
    // item.
    for (qsizetype i = 0; i + 1 < l.size(); ++i)
        if (l.at(i).Pda > 0)
            vistas << l.at(i).Pda;
    QCOMPARE(vistas, pdas);
}

void TestPoliza::divisionDeDescripciones_data() {
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<bool>("divide");
    QTest::addColumn<QStringList>("esperadas");

    // With a limit of 10, "UNO DOS" has 7 characters and " TRES" would make 12, so it goes to a
    // new line. "TRES CUATRO" would have 11 and is split too.
    QTest::newRow("palabras que caben") << "UNO DOS TRES CUATRO" << true << QStringList{"UNO DOS", "TRES", "CUATRO"};
    // A word of exactly ten characters still fits on one line.
    QTest::newRow("palabra justa al inicio") << "ABCDEFGHIJ XY" << true << QStringList{"ABCDEFGHIJ", "XY"};
    // The 25 letters are cut into pieces of 10, 10 and 5. The last piece keeps its line to itself:
    // "UVWXY Z" would fit in 10, but Z starts a new one.
    QTest::newRow("palabra larga en trozos")
        << "AB ABCDEFGHIJKLMNOPQRSTUVWXY Z" << true << QStringList{"AB", "ABCDEFGHIJ", "KLMNOPQRST", "UVWXY", "Z"};
    // Line breaks count as blanks when the text is split by length, so words from different lines
    // can share one.
    QTest::newRow("saltos de linea unidos") << "UNO\r\nDOS\nTRES" << true << QStringList{"UNO DOS", "TRES"};
    QTest::newRow("blancos de sobra") << "  UNO    DOS  " << true << QStringList{"UNO DOS"};
    // Without splitting, just the line breaks divide the text, and the first line keeps its 19
    // characters in spite of the limit.
    QTest::newRow("sin dividir, por saltos")
        << "UNO DOS TRES CUATRO\r\nCINCO" << false << QStringList{"UNO DOS TRES CUATRO", "CINCO"};
}

void TestPoliza::divisionDeDescripciones() {
    QFETCH(QString, descripcion);
    QFETCH(bool, divide);
    QFETCH(QStringList, esperadas);
    m_globales->MaxLenDescItemPoliza = 10;

    const QList<TItemPoliza> l = lineas({partida(1, descripcion)}, false, 999999, false, divide);
    QCOMPARE(textos(l), esperadas);
    // The item number goes on the first line of the description, however many lines follow.
    QCOMPARE(l.first().Pda, 1);
}

void TestPoliza::gravamenDeLaPartida_data() {
    QTest::addColumn<QString>("impuestos"); // "-": no liquidation
    QTest::addColumn<bool>("transito");
    QTest::addColumn<bool>("ceroTotDerechos");
    QTest::addColumn<QString>("grav");
    QTest::addColumn<double>("totalDerechos");

    // Just the DAI counts for these two columns; the ISV before it is passed over.
    QTest::newRow("tasa e importe") << "ISV:15:9;DAI:15:30" << false << false << "15%" << 30.0;
    // The rate is printed without decimals, while the amount is kept as it is.
    QTest::newRow("tasa con decimales") << "DAI:12.5:25" << false << false << "12%" << 25.0;
    // An amount is enough for the item not to be free of duty, even at rate zero.
    QTest::newRow("solo importe") << "DAI:0:4" << false << false << "0%" << 4.0;
    // With rate and amount both at zero the item prints the configured free text, the same as with
    // no DAI or no liquidation at all.
    QTest::newRow("dai en cero") << "DAI:0:0" << false << false << "LIB" << -1.0;
    // The setting changes just the amount, from "nothing to print" to a printed zero.
    QTest::newRow("dai en cero, cero en totales") << "DAI:0:0" << false << true << "LIB" << 0.0;
    QTest::newRow("sin dai") << "ISV:15:9" << false << false << "LIB" << -1.0;
    QTest::newRow("sin liquidacion") << "-" << false << false << "LIB" << -1.0;
    QTest::newRow("sin liquidacion, cero en totales") << "-" << false << true << "LIB" << 0.0;
    // An inland transit shows neither rate nor amount. This row also has the zero setting on, to
    // prove that the transit goes first.
    QTest::newRow("transito") << "DAI:15:30" << true << true << "" << -1.0;
}

void TestPoliza::gravamenDeLaPartida() {
    QFETCH(QString, impuestos);
    QFETCH(bool, transito);
    QFETCH(bool, ceroTotDerechos);
    QFETCH(QString, grav);
    QFETCH(double, totalDerechos);
    m_globales->CeroTotDerechos = ceroTotDerechos;

    TItemDec item = partida(1, QStringLiteral("CABALLOS"));
    if (impuestos != u"-") {
        TLiqItemDec& liq = item.Liquidacion.emplace();
        for (const QString& parte : impuestos.split(u';')) {
            const QStringList c = parte.split(u':');
            TItemTribDec t;
            t.concepto = c.at(0);
            t.tasa = c.at(1).toDouble();
            t.importe = c.at(2).toDouble();
            liq.Tributos << t;
        }
    }
    // Copied by value because the list is a temporary that ends with this statement.
    const TItemPoliza primera = lineas({item}, false, 999999, transito).first();
    QCOMPARE(primera.Grav, grav);
    QCOMPARE(primera.TotalDerechos, totalDerechos);
}

void TestPoliza::unidadDeLasLineas_data() {
    QTest::addColumn<bool>("unidadCaratula");
    QTest::addColumn<bool>("descripcionUnidad");
    QTest::addColumn<QString>("esperada");

    QTest::newRow("codigo de la partida") << false << false << "KGM";
    // Both settings are on, and the declaration's unit wins over the catalog's abbreviation.
    QTest::newRow("unidad de la declaracion") << true << true << "BULTOS";
    // The catalog has the abbreviation as "kg"; the form prints it in capitals.
    QTest::newRow("abreviatura del catalogo") << false << true << "KG";
}

void TestPoliza::unidadDeLasLineas() {
    QFETCH(bool, unidadCaratula);
    QFETCH(bool, descripcionUnidad);
    QFETCH(QString, esperada);
    m_globales->UsarUniCarEnItems = unidadCaratula;
    m_globales->UsarDescUniEnItems = descripcionUnidad;
    QCOMPARE(lineas({partida(1, QStringLiteral("CABALLOS"))}).first().CodUnidad, esperada);
}

void TestPoliza::lineasDeVehiculo_data() {
    QTest::addColumn<bool>("datosVehiculo");
    QTest::addColumn<bool>("enDescripcion");
    QTest::addColumn<bool>("incluirMotor");
    QTest::addColumn<QString>("embarque");
    QTest::addColumn<QString>("posicion");
    QTest::addColumn<QStringList>("esperadas");

    const QString vin = QStringLiteral("VIN:1HGCM82633A004352");
    // Without a shipment the engine and the fuel share a line and the cylinder size gets its own
    // after it.
    QTest::newRow("lineas propias") << true << false << true << "" << kPosAuto
                                    << QStringList{"AUTOMOVIL", vin, "CHASIS:CH1", "MOTOR:M1 COMB:DIESEL", "CC:2000"};
    // A shipment puts EMB and STOCK between engine and fuel, and the cylinder size is no longer
    // printed.
    QTest::newRow("motor con embarque") << true << false << true << "E1" << kPosAuto
                                        << QStringList{"AUTOMOVIL", vin, "CHASIS:CH1",
                                                       "MOTOR:M1 EMB:E1 STOCK:S1 COMB:DIESEL"};
    QTest::newRow("embarque sin motor") << true << false << false << "E1" << kPosAuto
                                        << QStringList{"AUTOMOVIL", vin, "CHASIS:CH1", "EMB:E1 STOCK:S1 COMB:DIESEL"};
    // With neither engine nor shipment the order changes: first the cylinder size, then the fuel,
    // on separate lines.
    QTest::newRow("sin motor ni embarque") << true << false << false << "" << kPosAuto
                                           << QStringList{"AUTOMOVIL", vin, "CHASIS:CH1", "CC:2000", "COMB:DIESEL"};
    // The data join the description and are split with it at 45 characters. The first line has 29,
    // and the VIN of 17 with its blank would make 47. The second has 39, and " EMB:E1" would make
    // 46.
    QTest::newRow("en la descripcion") << true << true << true << "E1" << kPosAuto
                                       << QStringList{"AUTOMOVIL DIESEL 2000CC: VIN:",
                                                      "1HGCM82633A004352 CHASIS: CH1 MOTOR: M1", "EMB:E1 STOCK:S1"};
    QTest::newRow("datos de vehiculo apagados")
        << false << false << true << "E1" << kPosAuto << QStringList{"AUTOMOVIL"};
    // The switch alone is not enough: the tariff position must also be a vehicle's.
    QTest::newRow("posicion que no es vehiculo")
        << true << false << true << "E1" << kPosCaballo << QStringList{"AUTOMOVIL"};
}

void TestPoliza::lineasDeVehiculo() {
    QFETCH(bool, datosVehiculo);
    QFETCH(bool, enDescripcion);
    QFETCH(bool, incluirMotor);
    QFETCH(QString, embarque);
    QFETCH(QString, posicion);
    QFETCH(QStringList, esperadas);
    m_globales->OptPolizaVeh = enDescripcion;
    m_globales->IncluirMOTOR = incluirMotor;

    TItemDec item = partida(1, QStringLiteral("AUTOMOVIL"), posicion);
    item.Embarque = embarque;
    // Set in each row, but printed just in those that have a shipment as well.
    item.Stock = QStringLiteral("S1");
    // Each code feeds one label: C140 the VIN, C155 the chassis, C145 the engine, C190 COMB and
    // C185 CC.
    item.InfoComp << infoComp(QStringLiteral("C140"), QStringLiteral("1HGCM82633A004352"))
                  << infoComp(QStringLiteral("C155"), QStringLiteral("CH1"))
                  << infoComp(QStringLiteral("C145"), QStringLiteral("M1"))
                  << infoComp(QStringLiteral("C190"), QStringLiteral("DIESEL"))
                  << infoComp(QStringLiteral("C185"), QStringLiteral("2000"));
    // Lines of name and value. Make and year are found in no other field of this item, so the
    // checks below show that they are read from here.
    item.DatosAdicionales = QStringLiteral("MARCA=HONDA\r\nAÑO=2021\r\nVIN=1HGCM82633A004352");

    QCOMPARE(textos(lineas({item}, datosVehiculo)), esperadas);

    // These fields are filled in each row, including those where the vehicle lines are off or the
    // position is no vehicle.
    const TItemPoliza primera = lineas({item}, datosVehiculo).first();
    QCOMPARE(primera.Marca, QStringLiteral("HONDA"));
    QCOMPARE(primera.Anio, QStringLiteral("2021"));
    QCOMPARE(primera.Vin, QStringLiteral("1HGCM82633A004352"));
}

// ---- header ----

void TestPoliza::formularioNuevoDeImportacion() {
    // Builds a form from nothing for an import and checks it box by box, then once more with the
    // settings that print codes, a configured agent and an unknown client.
    TDatDec d = declaracion(QStringLiteral("4000"));
    d.Caratula->comentario = QStringLiteral("MERCANCIA FRAGIL");
    // Code 001 is an invoice. The reference of 004 is what the form shows as ConEmbarque, ahead of
    // the transport title set below.
    d.Documentos << documento(QStringLiteral("001"), QStringLiteral("FAC-1"))
                 << documento(QStringLiteral("004"), QStringLiteral("BL-9"));
    TBultoDec& b = d.Bultos.emplace();
    b.manifiesto = QStringLiteral("MAN-1");
    b.tituloTransporte = QStringLiteral("TIT-1");
    TItemMedioTransporte& m = d.MediosTransporte.emplace_back();
    // The blanks around these values must not reach the form.
    m.nombreConductor = QStringLiteral(" JUAN PEREZ ");
    m.matriculaTransporte = QStringLiteral(" PCA1234 ");
    m.nroPrecinto = QStringLiteral("PR-7");
    m.nroContenedor = QStringLiteral("CONT-1 ");

    // An empty optional asks for a new form. A filled one is refreshed instead and keeps part of
    // what it holds.
    std::optional<TPoliza> poliza;
    qbx::MessageScript mensajes;
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, poliza, false, 999999));
    QVERIFY(mensajes.shown().isEmpty());
    QVERIFY(poliza);
    const TPoliza& p = *poliza;
    QCOMPARE(p.AnioId, 2024);
    QCOMPARE(p.NroId, 7);
    QCOMPARE(qbx::toQDate(p.FechaAceptacion), QDate::currentDate());
    QCOMPARE(p.CodRegimen, QStringLiteral("4000"));
    // The name is cut at 18 characters to fit its box.
    QCOMPARE(p.NomRegimen, QStringLiteral("IMPORTACION DEFINI"));
    QCOMPARE(p.TipoImpExp, QString());
    QCOMPARE(p.CodImportador, QStringLiteral("07"));
    QCOMPARE(p.CodProveedor, QStringLiteral("10"));
    QCOMPARE(p.NomAduana, QStringLiteral("TONCONTIN"));
    // In an import the entry office comes from aduanaIngSal and the exit office from aduana. The
    // export test expects the opposite.
    QCOMPARE(p.CodAduanaEntrada, QStringLiteral("0202"));
    QCOMPARE(p.NomAduanaEntrada, QStringLiteral("PTO HENECAN-SN LORENZO"));
    QCOMPARE(p.CodAduanaSalida, QStringLiteral("0101"));
    QCOMPARE(p.PaisOrigen, QStringLiteral("ESTADOS UNIDOS"));
    // The destination of an import is Honduras. The country in paisProcDestino is printed as the
    // origin of the shipment, as the second form shows with GT.
    QCOMPARE(p.PaisDestino, QStringLiteral("HONDURAS"));
    // With no agent configured this is the user's name, cut at 22 characters. The names of
    // importer and supplier are cut at 34.
    QCOMPARE(p.NomAgente, QStringLiteral("AGENTE ADUANERO DE PRU"));
    QCOMPARE(p.NomImportador, QStringLiteral("IMPORTADORA DE MAQUINARIA Y REPUES"));
    QCOMPARE(p.DirImportador, QStringLiteral("BARRIO EL CENTRO, SAN PEDRO SULA"));
    QCOMPARE(p.NomProveedor, QStringLiteral("PROVEEDOR INTERNACIONAL DE EQUIPOS"));
    QCOMPARE(p.DirProveedor, QStringLiteral("MIAMI, FLORIDA"));
    QCOMPARE(p.RTNAgente, kEmpresa);
    QCOMPARE(p.Facturas, QStringLiteral("FAC-1"));
    QCOMPARE(p.CantFacturas, 1);
    QCOMPARE(p.NroManifiesto, QStringLiteral("MAN-1"));
    QCOMPARE(p.ConEmbarque, QStringLiteral("BL-9"));
    QCOMPARE(p.NomTransportista, QStringLiteral("JUAN PEREZ"));
    QCOMPARE(p.PlacaTrans, QStringLiteral("PCA1234"));
    QCOMPARE(p.NroFurgon, QStringLiteral("CONT-1"));
    QCOMPARE(p.MedioTrans, QStringLiteral("TERRESTRE"));
    QCOMPARE(p.Ubicacion, QStringLiteral("DEP1"));
    QCOMPARE(p.Observaciones, QStringLiteral("MERCANCIA FRAGIL"));
    QCOMPARE(p.CodAgente, 321);
    QCOMPARE(p.CotDivisa, 24.5);
    // The sum of invoice 1000, freight 100, insurance 10 and other costs 5.
    QCOMPARE(p.TotCif, 1115.0);
    QCOMPARE(forma(p.Items), QStringLiteral("P__________t"));
    QCOMPARE(p.Items.first().Grav, QStringLiteral("LIB"));

    // Codes instead of names, a configured agent and an importer known only to the catalog.
    m_globales->UsaDescEnCodPoliza = false;
    m_globales->NomAgentePoliza = QStringLiteral("AGENCIA ADUANERA CENTROAMERICANA");
    d.Caratula->rucImpoExpo = QStringLiteral("08011999000002");
    // A second, empty form: refreshing the first would keep the names already in its boxes.
    std::optional<TPoliza> otra;
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, otra, false, 999999));
    QCOMPARE(otra->PaisOrigen, QStringLiteral("US"));
    QCOMPARE(otra->PaisProcedencia, QStringLiteral("GT"));
    QCOMPARE(otra->PaisDestino, QStringLiteral("HN"));
    // The configured agent has 32 characters and is printed whole; the cut at 22 applies to the
    // user's name.
    QCOMPARE(otra->NomAgente, QStringLiteral("AGENCIA ADUANERA CENTROAMERICANA"));
    QCOMPARE(otra->NomImportador, QStringLiteral("CAFE DEL VALLE"));
    // The catalog gives a name for this tax number but no address, so the box stays empty.
    QCOMPARE(otra->DirImportador, QString());
}

void TestPoliza::documentosYObservaciones_data() {
    QTest::addColumn<QList<TDocumento>>("documentos");
    QTest::addColumn<QString>("comentario");
    QTest::addColumn<QString>("facturas");
    QTest::addColumn<int>("cantidad");
    QTest::addColumn<QString>("observaciones");
    QTest::addColumn<QString>("decExportacion");

    const QString f1 = QStringLiteral("001");
    QTest::newRow("sin documentos") << QList<TDocumento>{} << "NOTA"
                                    << "" << 0 << "NOTA"
                                    << "";
    // A reference made of blanks is neither listed nor counted, so the form still names its one
    // invoice.
    QTest::newRow("una factura y una en blanco") << QList<TDocumento>{documento(f1, "F-1"), documento(f1, "  ")} << ""
                                                 << "F-1" << 1 << ""
                                                 << "";
    // With several invoices the box refers to the observations, where the list goes before the
    // comment. Of the two documents 009 the last one is printed.
    QTest::newRow("dos facturas") << QList<TDocumento>{documento(f1, "F-1"), documento(f1, "F-2"),
                                                       documento("009", "EXP-1"), documento("009", "EXP-2")}
                                  << "NOTA"
                                  << "VER OBSERVACIONES" << 2 << "SE ADJUNTAN FACTURAS:\r\nF-1,F-2\r\nNOTA"
                                  << "EXP-2";
    // The line break after the list stays even when no comment follows.
    QTest::newRow("dos facturas sin comentario") << QList<TDocumento>{documento(f1, "F-1"), documento(f1, "F-2")} << ""
                                                 << "VER OBSERVACIONES" << 2 << "SE ADJUNTAN FACTURAS:\r\nF-1,F-2\r\n"
                                                 << "";
    // A single reference is cut at 80 characters.
    QTest::newRow("factura larga") << QList<TDocumento>{documento(f1, QString(90, u'9'))} << "" << QString(80, u'9')
                                   << 1 << ""
                                   << "";
}

void TestPoliza::documentosYObservaciones() {
    QFETCH(QList<TDocumento>, documentos);
    QFETCH(QString, comentario);
    QFETCH(QString, facturas);
    QFETCH(int, cantidad);
    QFETCH(QString, observaciones);
    QFETCH(QString, decExportacion);

    TDatDec d = declaracion(QStringLiteral("4000"));
    d.Documentos = documentos;
    d.Caratula->comentario = comentario;
    std::optional<TPoliza> p;
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, p, false, 999999));
    QCOMPARE(p->Facturas, facturas);
    QCOMPARE(p->CantFacturas, cantidad);
    QCOMPARE(p->Observaciones, observaciones);
    QCOMPARE(p->DecExportacion, decExportacion);
}

// The item has a duty of 100 so that the test can see it left off the form, as a transit prints no
// duty and no agent.
void TestPoliza::transitoInterno() {
    TDatDec d = declaracion(QStringLiteral("8000"));
    TLiqItemDec& liq = d.Items[0].Liquidacion.emplace();
    liq.Tributos << TItemTribDec{};
    liq.Tributos[0].concepto = QStringLiteral("DAI");
    liq.Tributos[0].tasa = 10;
    liq.Tributos[0].importe = 100;

    std::optional<TPoliza> p;
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, p, false, 999999));
    // The catalog's name cut at 18 would read "TRANSITO INTERNO D"; this regime prints the shorter
    // name instead.
    QCOMPARE(p->NomRegimen, QStringLiteral("TRANSITO INTERNO"));
    // The exit office of a transit is its destination, aduanaTransitoDest.
    QCOMPARE(p->CodAduanaSalida, QStringLiteral("0303"));
    // Just the leading word ADUANA is dropped, so the hyphen of "ADUANA-CORINTO" remains.
    QCOMPARE(p->NomAduanaSalida, QStringLiteral("-CORINTO"));
    QCOMPARE(p->NomAgente, QString());
    QCOMPARE(p->Items.first().Grav, QString());
    QCOMPARE(p->Items.first().TotalDerechos, -1.0);

    // A refresh keeps the name and still builds an inland transit.
    p->NomRegimen = QStringLiteral("TRANSITO NACIONAL");
    // The typed name no longer matches the one the form was built with, so the transit has to be
    // recognised by something else than that text.
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, p, false, 999999));
    QCOMPARE(p->NomRegimen, QStringLiteral("TRANSITO NACIONAL"));
    QCOMPARE(p->CodAduanaSalida, QStringLiteral("0303"));
    QCOMPARE(p->NomAgente, QString());
    QCOMPARE(p->Items.first().TotalDerechos, -1.0);
}

void TestPoliza::tmzlConFleteYSeguroPorDefecto() {
    TDatDec d = declaracion(QStringLiteral("TMZL"));
    // A reference into the declaration: the amounts changed through it further down reach the
    // second form.
    TCaratulaDec& c = *d.Caratula;
    c.totalFactura = 1234.5;
    c.totalFlete = 0;
    c.totalSeguro = 0;
    c.totalOGastos = 0;

    std::optional<TPoliza> p;
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, p, false, 999999));
    QCOMPARE(p->TotFob, 1234.5);
    // Freight and insurance have defaults when the declaration has none. The insurance equals 1.5
    // percent of 1234.5, which is 18.5175, rounded to cents.
    QCOMPARE(p->TotFlete, 50.0);
    QCOMPARE(p->TotSeguro, 18.52);
    // The defaults are printed but not added: the CIF total is still the invoice alone.
    QCOMPARE(p->TotCif, 1234.5);
    QCOMPARE(p->TipoImpExp, QStringLiteral("I"));
    QCOMPARE(p->CodImportador, QStringLiteral("06"));
    QCOMPARE(p->CodProveedor, QStringLiteral("05"));
    QCOMPARE(p->MedioTrans, QStringLiteral("TERRESTRE"));
    // There is no means of transport in the declaration, so this text is the default too.
    QCOMPARE(p->NroFurgon, QStringLiteral("CAMION"));
    QCOMPARE(p->CodAduanaEntrada, QStringLiteral("0101"));
    QCOMPARE(p->CodAduanaSalida, QStringLiteral("0303"));
    // In this regime the boxes for countries hold the names of the two offices.
    QCOMPARE(p->PaisProcedencia, QStringLiteral("TONCONTIN"));
    QCOMPARE(p->PaisDestino, QStringLiteral("-CORINTO"));
    // The addresses of importer and company on two lines, the second without its outer blanks.
    QCOMPARE(p->DirImportador, QStringLiteral("BARRIO EL CENTRO, SAN PEDRO SULA\r\nPARQUE INDUSTRIAL, CHOLOMA"));

    // The same declaration with its own freight and insurance prints them.
    c.totalFlete = 80;
    c.totalSeguro = 3;
    std::optional<TPoliza> propia;
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, propia, false, 999999));
    QCOMPARE(propia->TotFlete, 80.0);
    QCOMPARE(propia->TotSeguro, 3.0);
    // Amounts of its own are added: 1234.5, 80 and 3.
    QCOMPARE(propia->TotCif, 1317.5);
}

void TestPoliza::exportacionYZonaFranca() {
    TDatDec d = declaracion(QStringLiteral("1000"));
    std::optional<TPoliza> p;
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, p, false, 999999));
    QCOMPARE(p->PaisOrigen, QStringLiteral("ESTADOS UNIDOS"));
    QCOMPARE(p->PaisProcedencia, QStringLiteral("HONDURAS"));
    // The reverse of an import: the entry office is aduana and the exit office is aduanaIngSal.
    QCOMPARE(p->CodAduanaEntrada, QStringLiteral("0101"));
    QCOMPARE(p->NomAduanaEntrada, QStringLiteral("TONCONTIN"));
    QCOMPARE(p->CodAduanaSalida, QStringLiteral("0202"));

    // A refresh of an unchanged export leaves its offices where the first build put them.
    p->NomAduanaEntrada = QStringLiteral("TONCONTIN TEGUCIGALPA");
    // The refresh must not take the exchanged offices for a change in the declaration, since a
    // changed office brings its catalog name back and the typed one would be lost.
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, p, false, 999999));
    QCOMPARE(p->CodAduanaEntrada, QStringLiteral("0101"));
    QCOMPARE(p->NomAduanaEntrada, QStringLiteral("TONCONTIN TEGUCIGALPA"));
    QCOMPARE(p->CodAduanaSalida, QStringLiteral("0202"));

    TDatDec zf = declaracion(QStringLiteral("6021"));
    std::optional<TPoliza> z;
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, zf, z, false, 999999));
    QCOMPARE(z->TipoImpExp, QStringLiteral("Z"));
    QCOMPARE(z->CodImportador, QStringLiteral("08"));
    QCOMPARE(z->CodProveedor, QStringLiteral("09"));
}

// Refreshes a form three ways in turn: after typing on it, after changing the declaration's regime
// and office, and with boxes left blank. It shows which values belong to the clerk and which to
// the declaration.
void TestPoliza::regeneracionConservaLoTecleado() {
    TDatDec d = declaracion(QStringLiteral("4000"));
    d.Caratula->comentario = QStringLiteral("PRIMERA NOTA");
    std::optional<TPoliza> p;
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, p, false, 999999));

    // What the clerk typed on the form.
    p->FechaAceptacion = 45000;
    p->NomRegimen = QStringLiteral("IMPORTACION");
    p->NomAduana = QStringLiteral("TONCONTIN TGU");
    p->NomAgente = QStringLiteral("JUAN AGENTE");
    p->NomProveedor = QStringLiteral("PROVEEDOR CORTO");
    p->Marcas = QStringLiteral("SIN MARCAS");
    p->PlacaTrans = QStringLiteral("ABC123");
    p->Observaciones = QStringLiteral("NOTA DEL TRAMITADOR");
    // The cell and the extra line below must disappear: the refresh builds the table and the lines
    // again from the declaration.
    p->SetItemLiquidacion(1, 5, 99);
    p->Items << TItemPoliza{};

    d.Caratula->comentario.clear();
    // The supplier's new name does not replace the one typed on the form, while the new invoice
    // total does reach it.
    d.Caratula->nomDestProv = QStringLiteral("OTRO PROVEEDOR");
    d.Caratula->totalFactura = 2000;
    // The year and number are those of the call, not those the form had.
    QVERIFY(m_poliza->CreaTPoliza(2025, 8, d, p, false, 999999));
    QCOMPARE(p->AnioId, 2025);
    QCOMPARE(p->NroId, 8);
    QCOMPARE(p->FechaAceptacion, 45000.0);
    QCOMPARE(p->NomRegimen, QStringLiteral("IMPORTACION"));
    QCOMPARE(p->NomAduana, QStringLiteral("TONCONTIN TGU"));
    QCOMPARE(p->NomAgente, QStringLiteral("JUAN AGENTE"));
    QCOMPARE(p->NomProveedor, QStringLiteral("PROVEEDOR CORTO"));
    QCOMPARE(p->Marcas, QStringLiteral("SIN MARCAS"));
    QCOMPARE(p->PlacaTrans, QStringLiteral("ABC123"));
    QCOMPARE(p->Observaciones, QStringLiteral("NOTA DEL TRAMITADOR"));
    QCOMPARE(p->TotFob, 2000.0);
    QCOMPARE(p->GetItemLiquidacion(1, 5), 0.0);
    QCOMPARE(forma(p->Items), QStringLiteral("P__________t"));

    // A changed regime and office take the declaration's, names and all; blanked boxes fill again.
    d.Caratula->regimen = QStringLiteral("5100");
    d.Caratula->aduana = QStringLiteral("0404");
    // A reason for suspension is added to the regime code as "5100-M01", and its name is printed
    // in place of the regime's.
    d.Caratula->motivoSusp = QStringLiteral("M01");
    // A box with just blanks counts as empty and is filled again, like the cleared one below.
    p->NomAgente = QStringLiteral("  ");
    p->NomProveedor.clear();
    QVERIFY(m_poliza->CreaTPoliza(2025, 8, d, p, false, 999999));
    QCOMPARE(p->CodRegimen, QStringLiteral("5100-M01"));
    QCOMPARE(p->NomRegimen, QStringLiteral("REPARACION O PERFE"));
    QCOMPARE(p->CodAduana, QStringLiteral("0404"));
    QCOMPARE(p->NomAduana, QStringLiteral("EL AMATILLO"));
    QCOMPARE(p->CodAduanaSalida, QStringLiteral("0404"));
    QCOMPARE(p->NomAgente, QStringLiteral("AGENTE ADUANERO DE PRU"));
    QCOMPARE(p->NomProveedor, QStringLiteral("OTRO PROVEEDOR"));
}

void TestPoliza::tablaDeLiquidacion_data() {
    // The cells are written as row, column and amount. Row 0 holds what is exempt, row 1 what is
    // paid, and column 12 the total of each.
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<QString>("impuestos");
    QTest::addColumn<double>("aPagar");
    QTest::addColumn<double>("aGarantizar");
    QTest::addColumn<QString>("manifiesto");
    QTest::addColumn<QString>("celdas");
    QTest::addColumn<QString>("tipoMan");

    // Column 8 adds ECO 2 and STD 7.5, and column 9 adds PYC 5 and PCC 3. The OTR of 9 and the
    // second DAI of 1 show in no cell. The total is 196.5 to pay plus 10 to guarantee, not the sum
    // of the cells.
    QTest::newRow("importacion") << "4000"
                                 << "DAI:P:100;SEL:P:20;ISV:P:50;PYC:P:5;PCC:P:3;ECO:P:2;STD:P:7.5;OTR:P:9;DAI:P:1"
                                 << 196.5 << 10.0 << "MANI-01"
                                 << "r1c0=100 r1c2=20 r1c8=9.5 r1c9=8 r1c10=50 r1c12=206.5"
                                 << "M";
    // The type E sends ISV and XYZ to row 0, with a total of 44. STD is the exception: though
    // marked E, its 1 is in row 1, where column 8 adds up to 7.
    QTest::newRow("exentos y otros conceptos")
        << "4000"
        << "DAI:P:10;ISV:E:40;IVG:P:6;OTR:P:6;XYZ:E:4;STD:E:1" << 23.0 << 0.0 << "MATI-7"
        << "r0c8=4 r0c10=40 r0c12=44 r1c0=10 r1c8=7 r1c10=6 r1c12=23"
        << "T";
    // In an export the DAI goes to column 1 instead of column 0.
    QTest::newRow("exportacion") << "1000"
                                 << "DAI:P:12" << 12.0 << 0.0 << "AEREO"
                                 << "r1c1=12 r1c12=12"
                                 << "A";
    // Under this regime the taxes go to row 0 although they are marked P, and row 1 stays empty.
    QTest::newRow("regimen exonerado") << "5100"
                                       << "DAI:P:10;ISV:P:5;VIA:P:1" << 16.0 << 0.0 << ""
                                       << "r0c0=10 r0c8=1 r0c10=5 r0c12=16"
                                       << "";
    // A zero amount leaves the table without cells, and with no manifest there is no type either.
    QTest::newRow("nada que pagar") << "4000"
                                    << "DAI:P:0" << 0.0 << 0.0 << ""
                                    << ""
                                    << "";
}

void TestPoliza::tablaDeLiquidacion() {
    QFETCH(QString, regimen);
    QFETCH(QString, impuestos);
    QFETCH(double, aPagar);
    QFETCH(double, aGarantizar);
    QFETCH(QString, manifiesto);
    QFETCH(QString, celdas);
    QFETCH(QString, tipoMan);

    TDatDec d = declaracion(regimen);
    TLiqDec& liq = d.Liquidacion.emplace();
    liq.Tributos = tributos(impuestos);
    liq.totalAPagarLiq = aPagar;
    liq.totalAGarantizarLiq = aGarantizar;
    if (!manifiesto.isEmpty())
        d.Bultos.emplace().manifiesto = manifiesto;

    std::optional<TPoliza> p;
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, p, false, 999999));
    // The scope operator is needed because the column fetched above has the same name as the
    // function and hides it.
    QCOMPARE(::celdas(*p), celdas);
    QCOMPARE(m_globales->TipoMan(), tipoMan);

    // A refresh starts the table again from zero.
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, p, false, 999999));
    // If the refresh added to the cells already there, the amounts would be doubled.
    QCOMPARE(::celdas(*p), celdas);
}

// ---- stored forms ----

void TestPoliza::polizaGuardadaPorVersion() {
    // The forms live in a column of DATDEC, so the rows are created first. Declaration 8 has a row
    // without a form, and 9 gets no row: reading either must give nothing.
    for (const char* fila : {"(2024, 7, '0')", "(2024, 7, '-1')", "(2024, 8, '0')"})
        qbxtest::ejecuta(
            *m_dat,
            QStringLiteral("INSERT INTO DATDEC (ANIOID, NROID, IDSOLICITUD) VALUES %1").arg(QLatin1StringView(fila)));

    TDatDec d = declaracion(QStringLiteral("4000"));
    std::optional<TPoliza> actual, solicitud;
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, actual, false, 999999));
    // The two versions get different regimes, so reading the wrong one would show in the
    // comparison.
    d.Caratula->regimen = QStringLiteral("1000");
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, solicitud, false, 999999));
    // One cell in each row of the table, the second in the last column, to check that the table is
    // stored and read back in place.
    actual->SetItemLiquidacion(0, 3, 1.25);
    actual->SetItemLiquidacion(1, 12, 7.5);
    // What the container does not keep.
    for (TPoliza* p : {&*actual, &*solicitud}) {
        p->DirProveedor.clear();
        for (TItemPoliza& l : p->Items)
            l.AnioId = l.NroId = l.NroPagina = 0;
    }

    qbx::MessageScript mensajes;
    QVERIFY(m_poliza->ModificaPoliza(2024, 7, &*actual, QStringLiteral("0")));
    QVERIFY(m_poliza->ModificaPoliza(2024, 7, &*solicitud, QStringLiteral("-1")));
    // Each call opened and closed its own transaction, as there was none around it.
    QVERIFY(!m_dat->InTransaction());

    std::optional<TPoliza> leida = m_poliza->LeePoliza(2024, 7, QStringLiteral("0"));
    QVERIFY(leida);
    QVERIFY(*leida == *actual);
    leida = m_poliza->LeePoliza(2024, 7, QStringLiteral("-1"));
    QVERIFY(leida);
    QVERIFY(*leida == *solicitud);
    QVERIFY(!m_poliza->LeePoliza(2024, 8, QStringLiteral("0")));
    QVERIFY(!m_poliza->LeePoliza(2024, 9, QStringLiteral("0")));

    // Stored as a zip archive whose one entry is the container.
    {
        auto q = m_dat->CreateQuery(QStringLiteral("SELECT POLIZA FROM DATDEC WHERE ANIOID = 2024 AND NROID = 7 "
                                                   "AND IDSOLICITUD = '0'"));
        q->Open();
        QCOMPARE(entradas(q->FieldByName(QStringLiteral("POLIZA")).AsBytes()), QStringList{"ARCHIVO.XML"});
        q->Close();
    }

    // Inside the caller's transaction, the caller's commit decides.
    QVERIFY(m_dat->BeginTransaction());
    QVERIFY(m_poliza->BorraPoliza(2024, 7, QStringLiteral("0")));
    QVERIFY(m_dat->InTransaction());
    // Undoes the deletion, which shows that BorraPoliza did not commit by itself inside the
    // caller's transaction.
    m_dat->BackoutTransaction();
    QVERIFY(m_poliza->LeePoliza(2024, 7, QStringLiteral("0")));

    QVERIFY(m_poliza->BorraPoliza(2024, 7, QStringLiteral("0")));
    QVERIFY(!m_poliza->LeePoliza(2024, 7, QStringLiteral("0")));
    // Deleting the form of version "0" leaves the one of "-1" alone.
    QVERIFY(m_poliza->LeePoliza(2024, 7, QStringLiteral("-1")));
    QVERIFY(mensajes.shown().isEmpty());
    // The database is shared by the tests of this class, so the rows are removed.
    qbxtest::ejecuta(*m_dat, QStringLiteral("DELETE FROM DATDEC"));
}

void TestPoliza::polizaDeLaDeclaracion() {
    TDatDec d = declaracion(QStringLiteral("4000"));
    // A declaration without stored bytes has no form, and that is not an error.
    QVERIFY(!m_poliza->LeePoliza(d));

    std::optional<TPoliza> p;
    QVERIFY(m_poliza->CreaTPoliza(2024, 7, d, p, false, 999999));
    d.Poliza = qbx::SavePolizaToStream(*p);
    // This overload reads the bytes carried by the record, so no row is needed in the database.
    const std::optional<TPoliza> leida = m_poliza->LeePoliza(d);
    QVERIFY(leida);
    QCOMPARE(leida->CodRegimen, QStringLiteral("4000"));
    QCOMPARE(leida->Items.size(), p->Items.size());
}

// Three kinds of bytes that give no form. Just the one with a wrong checksum shows a message; the
// other two are passed over in silence, which the empty error text stands for.
void TestPoliza::datosDanados_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    QTest::newRow("no es un zip") << QByteArray("esto no es un archivo zip") << QString();

    QByteArray contenedor;
    {
        QBuffer b(&contenedor);
        b.open(QIODevice::ReadWrite);
        qbx::EscribePolizaStream(b, TPoliza{}, false);
    }
    // An exclusive or with a non-zero value is sure to change the last byte, so the checksum no
    // longer matches the contents.
    contenedor[contenedor.size() - 1] = char(contenedor.at(contenedor.size() - 1) ^ 0x55);
    QTest::newRow("crc alterado") << empaqueta(contenedor) << QString::fromUtf16(qbx::kErrorCRC);

    QByteArray otraEtiqueta;
    {
        QBuffer b(&otraEtiqueta);
        b.open(QIODevice::ReadWrite);
        // A well-formed archive whose contents begin with another label than the form's.
        qbx::EscribeTextoStream(b, u"TOTRO");
        qbx::EscribeEnteroStream(b, 1);
    }
    QTest::newRow("otro contenedor") << empaqueta(otraEtiqueta) << QString();
}

void TestPoliza::datosDanados() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    qbxtest::ejecuta(*m_dat, QStringLiteral("INSERT INTO DATDEC (ANIOID, NROID, IDSOLICITUD) VALUES (2024, 5, '0')"));
    // The bytes are written with plain SQL, since ModificaPoliza takes a form and would store a
    // good one.
    auto q = m_dat->CreateQuery(QStringLiteral("UPDATE DATDEC SET POLIZA = :POLIZA WHERE NROID = 5"));
    QVERIFY(m_dat->BeginTransaction());
    q->ParamByName(QStringLiteral("POLIZA")).setAsBlob(bytes);
    q->ExecSQL();
    m_dat->EndTransaction();

    // The same bytes are also put in a record, to try both ways of reading a form.
    TDatDec d;
    d.Poliza = bytes;
    qbx::MessageScript mensajes;
    QVERIFY(!m_poliza->LeePoliza(2024, 5, QStringLiteral("0")));
    QVERIFY(!m_poliza->LeePoliza(d));
    // A failed read must not leave its transaction open.
    QVERIFY(!m_dat->InTransaction());
    QStringList textos;
    for (const qbx::MensajeMostrado& m : mensajes.shown()) {
        QCOMPARE(m.titulo, QStringLiteral("ERROR"));
        textos << m.texto;
    }
    // Each of the two reads shows its own box, so the error is expected twice.
    const QStringList esperados = error.isEmpty() ? QStringList() : QStringList{error, error};
    QCOMPARE(textos, esperados);
    qbxtest::ejecuta(*m_dat, QStringLiteral("DELETE FROM DATDEC"));
}

QTEST_MAIN(TestPoliza)
#include "test_pluvexdec_poliza.moc"
