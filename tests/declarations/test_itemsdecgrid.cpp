// The items grid headless on a real catalog: a typed row read back field by field (with and without
// an exchange rate, blank rows), a loaded row read back untouched equal to its item, what a loaded
// row keeps when some cells change, the "P" rules on loaded, added and imported rows, the heading
// check, the formats, the row keys, copy and paste, the consult form, the remembered layout per
// regime, the closing questions, and the declaration editor's grid command.

#include "dialogos_prueba.h"

#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "frm_Declaracion.h"
#include "frm_ImpExcelDecVal.h"
#include "frm_ItemsDecGrid.h"
#include "pluvexdec_fixture.h"
#include "qbx_informe_vista.h"
#include "qbx_lectorxlsx.h"
#include "qbx_mensajes.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <memory>

using namespace qbx::declaraciones;

namespace {

// Rows added on top of catalogo.sql. The tests rest on what is here and on what is not: 380, 705,
// C100, C140, 000 and 022 must be known codes, while ZZZ and NOHAY must stay unknown, because
// documentosAlCambiarReferencias and datosYVentajasPorColumna check that an unknown code creates
// nothing.
const QString kCatalogoGrid =
    QStringLiteral("INSERT INTO UMM (CUMMUNTMSR, LUMMUNTMSR, LUMMABR) VALUES ('U', 'Unidad', 'u');\n"
                   "INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('380', 'FACTURA COMERCIAL');\n"
                   "INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('705', 'CONOCIMIENTO DE EMBARQUE');\n"
                   "INSERT INTO AVA (CAVA, LAVA) VALUES ('000', 'GRAVADA GENERAL');\n"
                   "INSERT INTO AVA (CAVA, LAVA) VALUES ('022', 'TRATADO');\n"
                   "INSERT INTO ZCP (CZCP, LZCPDESC) VALUES ('C100', 'MARCA');\n"
                   "INSERT INTO ZCP (CZCP, LZCPDESC) VALUES ('C140', 'VIN');\n");

// Builds a rule set by walking the field table of TDefItemDec: a field named in codigos takes that
// letter, the others take "F". With {"pesoNeto": "P"}, pesoNeto gets "P" and importeFOB gets "F".
// A key that matches no field is ignored without notice, so a misspelt name leaves its field at
// "F".
TDefDatDec reglas(const QHash<QString, QString>& codigos, const QString& regimen = QStringLiteral("4000")) {
    TDefDatDec def;
    def.Regimen = regimen;
    TDefItemDec& item = def.Item.emplace();
    // The table ends at the entry with a null name. The cast below holds only while each field
    // listed there is a QString; a field of another type would be written through the wrong
    // pointer type.
    for (const qbx::FieldInfo* f = TDefItemDec::RecordInfo().fields; f->name; ++f)
        *static_cast<QString*>(f->member(&item)) = codigos.value(QString::fromLatin1(f->name), QStringLiteral("F"));
    return def;
}

// Sets the code and the reference and leaves the rest at its defaults. The empty presencia
// matters: documentosAlCambiarReferencias expects "705:BL-1:" with nothing after the last colon.
TDocumento documento(const QString& codigo, const QString& referencia) {
    TDocumento d;
    d.SetcodDocumento(codigo);
    d.Setreferencia(referencia);
    return d;
}

TInfoComp dato(const QString& codigo, const QString& valor) {
    TInfoComp i;
    i.SetcodDatoComp(codigo);
    i.Setvalor(valor);
    return i;
}

// An item with every field the grid shows and much it does not: keys, stock, shipment, brand, an
// image on a document, labels, two data of one code, a code missing from the catalog, three-decimal
// weights, additional lines, a liquidation.
TItemDec itemCompleto(int nro = 1) {
    // nro reaches nroItem alone, so itemCompleto(1) and itemCompleto(2) differ in nothing else.
    // The value is rebuilt equal on each call, which lets a test compare a grid's result with a
    // fresh call instead of keeping the original.
    TItemDec i;
    i.AnioId = 2026;
    i.NroId = 5;
    i.IdSolicitud = QStringLiteral("0");
    i.nroItem = nro;
    i.Stock = QStringLiteral("ST-1");
    i.Embarque = QStringLiteral("EMB-7");
    i.Marca = QStringLiteral("Marca x");
    i.Modelo = QStringLiteral("Modelo y");
    i.NroFactura = QStringLiteral("FAC-9");
    i.Grupo = QStringLiteral("G1");
    // Nine decimals, so that any rounding of the unit price on its way through a cell shows up in
    // the comparisons.
    i.precioUnitario = TDouble{12.123456789};
    i.DatosAdicionales = QStringLiteral("CLAVE=uno\r\nOTRA=dos");
    i.SettipoItem(QStringLiteral("N"));
    i.SetposArancelaria(QStringLiteral("0101.21.00.00.00"));
    i.SettituloCourrier(QStringLiteral("TC-1"));
    i.SetidMatrizInsumos(QStringLiteral("MAT-1"));
    i.nroItemAsoc = 2;
    i.SetdecACancelar(QStringLiteral("26HN0101I000001"));
    i.nroItemACancelar = 5;
    i.SetpesoNeto(TDouble{1.234});
    i.SetpesoBruto(TDouble{11.567});
    i.SetcantBultos(TDouble{3});
    i.SetpaisOrigen(QStringLiteral("GT"));
    i.SetpaisProcDestino(QStringLiteral("US"));
    i.SetpaisAdquisicion(QStringLiteral("HN"));
    i.SetestadoMercancia(QStringLiteral("NU"));
    i.SetuniComercial(QStringLiteral("KGM"));
    i.SetcantComercial(TDouble{4});
    i.SetuniEstadistica(QStringLiteral("U"));
    i.SetcantEstadistica(TDouble{5});
    i.SetimporteFOB(TDouble{1000.5});
    i.SetimporteFlete(TDouble{20});
    i.SetimporteSeguro(TDouble{1.25});
    i.SetimporteOGastos(TDouble{0});
    i.SetimporteAlmacenaje(TDouble{7});
    i.SetajusteAIncluir(TDouble{2});
    i.SetajusteADeducir(TDouble{1});
    // These are the local amounts at the rate of 24.5 used by the tests, cut to four decimals:
    // 1000.5 / 24.5 = 40.8367 and 20 / 24.5 = 0.8163. Going back, 40.8367 * 24.5 = 1000.49915,
    // which is not exactly the 1000.5 loaded, so an untouched row has to keep its own local
    // amount. Insurance has no foreign amount here.
    i.importeFOBExt = TDouble{40.8367};
    i.importeFleteExt = TDouble{0.8163};
    i.Setdescripcion(QStringLiteral("CABALLOS DE RAZA"));
    i.Setcomentario(QStringLiteral("UN COMENTARIO"));
    i.SetcuotaArancelaria(QStringLiteral("Q01"));
    i.SetconvenioPerfActivo(QStringLiteral("CONV-1"));
    i.SetnroExoneracionAdu(QStringLiteral("EXO-1"));
    i.SetnroResolucion(QStringLiteral("RES-1"));
    TDocumento factura = documento(QStringLiteral("380"), QStringLiteral("F-1"));
    // The explicit length, 15 bytes, leaves out the literal's closing zero. The content is just a
    // marker that must come back byte for byte.
    factura.Imagen = QByteArray("%PDF-1.4 imagen", 15);
    factura.Formato = QStringLiteral("PDF");
    factura.SetreferenciaNueva(QStringLiteral("F-1B"));
    factura.Setpresencia(QStringLiteral("N"));
    factura.Registrada = 1;
    factura.Etiquetas = QStringLiteral("FECHA DE EMISION=01/02/2026\r\nENTIDAD EMISORA=SAR");
    factura.CantImagenes = 1;
    TDocumento fuera = documento(QStringLiteral("ZZZ"), QStringLiteral("R-9"));
    fuera.Setpresencia(QStringLiteral("S"));
    // The two documents of code 380 stand apart, with 705 and ZZZ between them. They share one
    // cell, "F-1;F-2", so a row rebuilt column by column would give another order; an untouched
    // row must keep this one.
    i.SetDocumentos({factura, documento(QStringLiteral("705"), QStringLiteral("BL-1")), fuera,
                     documento(QStringLiteral("380"), QStringLiteral("F-2"))});
    // C100 comes twice around C140. One cell can show a single value per code, so this tells apart
    // a row that keeps its loaded data from one rebuilt out of its cells.
    i.SetInfoComp({dato(QStringLiteral("C100"), QStringLiteral("TOYOTA")),
                   dato(QStringLiteral("C140"), QStringLiteral("VIN1")),
                   dato(QStringLiteral("C100"), QStringLiteral("LEXUS"))});
    TVentaja v;
    v.SetcodVentaja(QStringLiteral("000"));
    i.SetVentajas({v});
    TLiqItemDec liq;
    liq.valorAduana = 1030.25;
    TItemTribDec t;
    t.Setconcepto(QStringLiteral("DAI"));
    t.importe = 10.5;
    liq.SetTributos({t});
    i.SetLiquidacion(liq);
    return i;
}

// A property of an item as text, by its field name: numbers exactly, an absent amount "nil".
QString propiedad(const TItemDec& item, const QString& nombre) {
    // The record's field table is searched first; Grupo and DatosAdicionales are read by hand
    // after it. A field kind not handled gives "?" and an unknown name "sin campo", so a wrong
    // name in a data row fails its comparison with a readable text.
    for (const qbx::FieldInfo* f = TItemDec::RecordInfo().fields; f->name; ++f) {
        if (nombre != QLatin1String(f->name))
            continue;
        // member() wants a non-const object; the pointer is only read from here, so the const item
        // is not changed.
        void* m = f->member(const_cast<TItemDec*>(&item));
        switch (f->kind) {
        case qbx::FieldKind::S:
            return *static_cast<QString*>(m);
        case qbx::FieldKind::I:
            return QString::number(*static_cast<qint32*>(m));
        case qbx::FieldKind::O: {
            const auto& v = *static_cast<std::optional<TDouble>*>(m);
            // Fifteen significant digits keep what the default six would lose (12.123456789 would
            // become 12.1235) and still hide the binary tail of a double, so 3.35 reads "3.35".
            return v ? QString::number(v->Valor, 'g', 15) : QStringLiteral("nil");
        }
        default:
            return QStringLiteral("?");
        }
    }
    if (nombre == QLatin1String("Grupo"))
        return item.Grupo;
    if (nombre == QLatin1String("DatosAdicionales"))
        return item.DatosAdicionales;
    return QStringLiteral("sin campo");
}

} // namespace

// Database, catalog and rules are built once in initTestCase and shared by all the tests; the
// message script is new for each test. A slot ending in _data is not a test of its own: Qt Test
// runs it to feed the slot of the same name, once per row it adds. The global settings are shared
// too, so a test that changes them affects the ones after it.
class TestItemsDecGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sinItemsUnaFilaVacia();
    void filaTecleadaPorColumna_data();
    void filaTecleadaPorColumna();
    void filaEnBlancoNoDaItem();
    void idaYVueltaSinCambios_data();
    void idaYVueltaSinCambios();
    void guardarSinCambiosNoReescribe();
    void filaCargadaConservaLoQueNoCambia();
    void documentosAlCambiarReferencias();
    void datosYVentajasPorColumna();
    void importeExtranjeroVacioConservaLocal();
    void formatosDeCeldas();
    void reglasP_data();
    void reglasP();
    void posicionArancelaria();
    void eliminarFilas();
    void copiarYPegar();
    void formaConsulta();
    void disposicionPorRegimen();
    void cierre();
    void ayudaYExportar();
    void importaXmlConservaCopiaYAgrega();
    void exportaEImportaLibro();
    void comandoDelEditor();
    void comandoDelEditorEnConsulta();

private:
    // Hands out references into the fixtures, so it can be called only after initTestCase has
    // succeeded and the grid made with it must not outlive this object.
    TfrmItemsDecGrid::TModulos modulos() const;
    // Without def the grid gets m_libre. A rate of 0 makes the amount cells local currency; any
    // other rate used here makes them foreign amounts, with the local ones worked out from them.
    std::unique_ptr<TfrmItemsDecGrid> grid(const QList<TItemDec>& items, const TDefDatDec* def = nullptr,
                                           double tipoCambio = 0) const;

    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    // Declared after m_catalogo, which opened it, so it is destroyed first.
    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<qbx::MessageScript> m_cajas;
    // Regime 4000 with "F" for each field: the rules used by tests that are not about rules.
    TDefDatDec m_libre;
};

TfrmItemsDecGrid::TModulos TestItemsDecGrid::modulos() const {
    return {qbxtest::globalesDePrueba(), *m_refs, *m_base->dat};
}

// The rules go in by address. Tests that pass their own declare them before the grid, so the rules
// are destroyed after it; keep that order.
std::unique_ptr<TfrmItemsDecGrid> TestItemsDecGrid::grid(const QList<TItemDec>& items, const TDefDatDec* def,
                                                         double tipoCambio) const {
    return std::make_unique<TfrmItemsDecGrid>(nullptr, modulos(), items, def ? def : &m_libre, tipoCambio);
}

void TestItemsDecGrid::initTestCase() {
    // First of all, so that it is in force when the fixtures and the grids are created.
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    // The fixture reports a failure through its error text. Stopping here matters because a failed
    // initTestCase makes Qt Test skip the tests, which dereference these pointers without
    // checking.
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // The extra rows go in before the catalog is opened for the tests, so m_refs finds them from
    // the start.
    m_catalogo->runSql(catalogo, kCatalogoGrid);
    m_refs = m_catalogo->open(catalogo);
    QVERIFY(m_refs);
    m_libre = reglas({});
}

// A new script means the list of boxes shown starts empty, so each test can compare it whole. The
// typing help is switched back on because ayudaYExportar turns it off in the shared globals.
void TestItemsDecGrid::init() {
    m_cajas = std::make_unique<qbx::MessageScript>();
    qbxtest::globalesDePrueba().AyudaEscrituraGrid = true;
}

// Releases the script before the next init. Assigning over it there would build the new script
// while the old one was still alive.
void TestItemsDecGrid::cleanup() {
    m_cajas.reset();
}

void TestItemsDecGrid::sinItemsUnaFilaVacia() {
    auto g = grid({});
    // RowCount includes the heading row: 2 is the heading plus one empty row. This sets the two
    // ways of counting used throughout: methods of the form take 1 for the first item, while the
    // model and EditaCelda take 0 for the same row.
    QCOMPARE(g->RowCount(), 2);
    QVERIFY(g->ObtieneItems().isEmpty());
    QCOMPARE(g->GridItems->Modelo()->columnCount(), kColumnasFijasItemsGrid);
    // Field to column and back must give the same field. A title such as "D380" belongs to an
    // extra column, which has no fixed field, hence the -1 that follows.
    QCOMPARE(g->ObtieneCampoDeColumna(g->ObtieneColumnaDeCampo(kCampoAdicionales)), int(kCampoAdicionales));
    QCOMPARE(TfrmItemsDecGrid::ObtieneCampoDeTitulo(QStringLiteral("D380")), -1);
}

// Each row is a field, the text in its cell, the rate, and the item property to read with its
// expected text. Several rows may type into the same field to check different properties, as FOB
// does for its local and its foreign amount.
void TestItemsDecGrid::filaTecleadaPorColumna_data() {
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("celda");
    QTest::addColumn<double>("tipoCambio");
    QTest::addColumn<QString>("propiedad");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("tipo") << int(kCampoTipo) << " d " << 0.0 << "tipoItem"
                          << "D";
    QTest::newRow("descripcion en mayusculas") << int(kCampoDescripcion) << " caballos ñandú " << 0.0 << "descripcion"
                                               << "CABALLOS ÑANDÚ";
    QTest::newRow("pais") << int(kCampoOrigen) << "gt" << 0.0 << "paisOrigen"
                          << "GT";
    // Unit codes are trimmed but keep their case, unlike the texts and country codes above.
    QTest::newRow("unidad tal cual") << int(kCampoUniComercial) << " kgm " << 0.0 << "uniComercial"
                                     << "kgm";
    QTest::newRow("bultos") << int(kCampoBultos) << "3" << 0.0 << "cantBultos"
                            << "3";
    // A blank amount is an absent one, "nil", and not zero.
    QTest::newRow("bultos vacio") << int(kCampoBultos) << " " << 0.0 << "cantBultos"
                                  << "nil";
    QTest::newRow("peso con tres decimales") << int(kCampoPesoNeto) << "1.234" << 0.0 << "pesoNeto"
                                             << "1.234";
    QTest::newRow("precio exacto") << int(kCampoPrecioUnitario) << "0.123456" << 0.0 << "precioUnitario"
                                   << "0.123456";
    QTest::newRow("fob local") << int(kCampoFOB) << "100" << 0.0 << "importeFOB"
                               << "100";
    QTest::newRow("fob local sin extranjero") << int(kCampoFOB) << "100" << 0.0 << "importeFOBExt"
                                              << "nil";
    // With a rate the typed 100 is the foreign amount, and the next row checks the local one
    // derived from it: 100 * 24.5 = 2450.
    QTest::newRow("fob extranjero") << int(kCampoFOB) << "100" << 24.5 << "importeFOBExt"
                                    << "100";
    QTest::newRow("fob local por la tasa") << int(kCampoFOB) << "100" << 24.5 << "importeFOB"
                                           << "2450";
    // 1.115 * 3 = 3.345, and the local amount is kept to two decimals with the half going up:
    // 3.35.
    QTest::newRow("flete redondeado") << int(kCampoFlete) << "1.115" << 3.0 << "importeFlete"
                                      << "3.35";
    QTest::newRow("flete vacio con tasa") << int(kCampoFlete) << "" << 24.5 << "importeFlete"
                                          << "nil";
    // An empty item number gives 0, not "nil" as the amounts do.
    QTest::newRow("item a cancelar vacio") << int(kCampoItemCancelar) << "" << 0.0 << "nroItemACancelar"
                                           << "0";
    QTest::newRow("item a cancelar") << int(kCampoItemCancelar) << "7" << 0.0 << "nroItemACancelar"
                                     << "7";
    // The 19 characters typed are cut to the first 17, besides being put in capitals.
    QTest::newRow("declaracion cortada") << int(kCampoDecCancelar) << "26hn0101i0000012345" << 0.0 << "decACancelar"
                                         << "26HN0101I00000123";
    QTest::newRow("grupo") << int(kCampoGrupo) << "g1" << 0.0 << "Grupo"
                           << "G1";
    QTest::newRow("adicionales") << int(kCampoAdicionales) << "marca=x" << 0.0 << "DatosAdicionales"
                                 << "MARCA=X";
    QTest::newRow("cuota") << int(kCampoCuotaArancel) << "q01" << 0.0 << "cuotaArancelaria"
                           << "Q01";
}

void TestItemsDecGrid::filaTecleadaPorColumna() {
    QFETCH(int, campo);
    QFETCH(QString, celda);
    QFETCH(double, tipoCambio);
    QFETCH(QString, propiedad);
    QFETCH(QString, esperado);
    auto g = grid({}, nullptr, tipoCambio);
    qbx::TModeloGrid& m = *g->GridItems->Modelo();
    // The heading goes in first because a typed row without one gives no item at all. Both texts
    // are set in the model directly and not through EditaCelda, so the row is read with the cell's
    // text as the data row gives it.
    m.setTexto(0, g->ObtieneColumnaDeCampo(kCampoPosArancel), QStringLiteral("0101.21.00.00.00"));
    m.setTexto(0, g->ObtieneColumnaDeCampo(campo), celda);
    const std::optional<TItemDec> item = g->ObtieneItemDecFromRow(1);
    QVERIFY(item);
    // The leading :: is needed: QFETCH has declared a local string called propiedad, which hides
    // the function.
    QCOMPARE(::propiedad(*item, propiedad), esperado);
    // A typed row has nothing of a loaded one.
    QCOMPARE(item->Stock, QString());
    QVERIFY(!item->Liquidacion);
    // The number comes from the row's position, since nobody typed one.
    QCOMPARE(item->nroItem, 1);
}

void TestItemsDecGrid::filaEnBlancoNoDaItem() {
    auto g = grid({});
    qbx::TModeloGrid& m = *g->GridItems->Modelo();
    m.setTexto(0, g->ObtieneColumnaDeCampo(kCampoDescripcion), QStringLiteral("SIN PARTIDA"));
    // A description alone is not enough to make an item. Row 2 lies past the last row and must
    // give an empty result too, instead of reading outside the grid.
    QVERIFY(!g->ObtieneItemDecFromRow(1));
    QVERIFY(!g->ObtieneItemDecFromRow(2));
    // A loaded row gives its item even with the heading emptied.
    auto cargada = grid({itemCompleto()});
    // An empty heading is accepted by the edit, although an incomplete one is refused. The loaded
    // item behind the row is what still makes it count, and it supplies the fields that have no
    // cell, such as Stock.
    QVERIFY(cargada->GridItems->EditaCelda(0, cargada->ObtieneColumnaDeCampo(kCampoPosArancel), QString()));
    const auto item = cargada->ObtieneItemDecFromRow(1);
    QVERIFY(item);
    QCOMPARE(item->posArancelaria, QString());
    QCOMPARE(item->Stock, QStringLiteral("ST-1"));
}

void TestItemsDecGrid::idaYVueltaSinCambios_data() {
    QTest::addColumn<double>("tipoCambio");
    QTest::newRow("moneda local") << 0.0;
    QTest::newRow("con tasa") << 24.5;
}

void TestItemsDecGrid::idaYVueltaSinCambios() {
    QFETCH(double, tipoCambio);
    const TItemDec uno = itemCompleto(1);
    TItemDec dos = itemCompleto(2);
    // Typed descriptions turn into capitals, so lower case here proves that an untouched cell is
    // not run through that conversion. Without its foreign FOB, this item also has an empty cell
    // in the run with a rate, which must not erase the local amount.
    dos.Setdescripcion(QStringLiteral("Minúsculas y ñ"));
    dos.importeFOBExt.reset();
    auto g = grid({uno, dos}, nullptr, tipoCambio);
    QCOMPARE(g->RowCount(), 3);
    const QList<TItemDec> items = g->ObtieneItems();
    QCOMPARE(items.size(), 2);
    // The JSON goes first because a difference shows as text in the failure message; the == after
    // it reports just true or false.
    QCOMPARE(items[0].ToJSON(), uno.ToJSON());
    QVERIFY(items[0] == uno);
    QVERIFY(items[1] == dos);
    QCOMPARE(items[0].Documentos[0].Imagen, uno.Documentos[0].Imagen);
    QCOMPARE(items[0].Documentos[0].Etiquetas, uno.Documentos[0].Etiquetas);
    QCOMPARE(items[0].InfoComp.size(), 3);
    QCOMPARE(items[0].pesoNeto->Valor, 1.234);
    // Reading the items out must not mark the grid as changed.
    QVERIFY(g->Saved());
}

// "Guardar" at once: the items come back as they went in, the grid counts as saved.
void TestItemsDecGrid::guardarSinCambiosNoReescribe() {
    const TItemDec uno = itemCompleto(1);
    auto g = grid({uno});
    // The answer is queued before the call, since the box opens and needs it inside
    // btnGuardarClick. The same order holds wherever a question is expected.
    m_cajas->answer(QMessageBox::Yes);
    g->btnGuardarClick();
    QCOMPARE(g->result(), int(QDialog::Accepted));
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Confirmar|¿Está seguro(a) de guardar los cambios?"});
    QVERIFY(g->ObtieneItems().value(0) == uno);
}

void TestItemsDecGrid::filaCargadaConservaLoQueNoCambia() {
    const TItemDec uno = itemCompleto(1);
    auto g = grid({uno});
    // The grid has no rate, so the typed 2000 replaces the local amount alone: the expected item
    // keeps its foreign FOB of 40.8367, no longer in step with the local one.
    QVERIFY(g->GridItems->EditaCelda(0, g->ObtieneColumnaDeCampo(kCampoFOB), QStringLiteral("2000")));
    QVERIFY(!g->Saved());
    const TItemDec item = *g->ObtieneItemDecFromRow(1);
    TItemDec esperado = uno;
    esperado.importeFOB = TDouble{2000};
    QCOMPARE(item.ToJSON(), esperado.ToJSON());
    QVERIFY(item == esperado);
    QCOMPARE(item.Marca, uno.Marca);
    QCOMPARE(item.nroItemAsoc, 2);
    QCOMPARE(item.NroFactura, uno.NroFactura);
    QCOMPARE(item.DatosAdicionales, uno.DatosAdicionales);
    QCOMPARE(item.Documentos[0].Imagen, uno.Documentos[0].Imagen);
}

void TestItemsDecGrid::documentosAlCambiarReferencias() {
    const TItemDec uno = itemCompleto(1);
    auto g = grid({uno});
    const int d380 = g->GridItems->Columna(QStringLiteral("D380"));
    // Columns for documents, data, advantages and labels are added after the fixed ones, so their
    // index starts at kColumnasFijasItemsGrid. They are looked up by title because the index
    // depends on the items loaded.
    QVERIFY(d380 >= kColumnasFijasItemsGrid);
    QCOMPARE(g->GridItems->Modelo()->Texto(0, d380), QStringLiteral("F-1;F-2"));
    QCOMPARE(g->CeldaTitulo(QStringLiteral("DZZZ"), 1), QStringLiteral("R-9"));
    // F-2 goes, F-3 comes; F-1 keeps everything it had.
    QVERIFY(g->GridItems->EditaCelda(0, d380, QStringLiteral("F-1; F-3 ;")));
    // A code missing from the catalog keeps its document while its reference stays.
    const int dzzz = g->GridItems->Columna(QStringLiteral("DZZZ"));
    // Lower case still finds the loaded R-9: references are matched after going to capitals, so
    // the document keeps its presencia "S".
    QVERIFY(g->GridItems->EditaCelda(0, dzzz, QStringLiteral("r-9")));
    const TItemDec item = *g->ObtieneItemDecFromRow(1);
    QStringList docs;
    for (const TDocumento& d : item.Documentos)
        docs << d.codDocumento + u':' + d.referencia + u':' + d.presencia;
    // Kept documents stay in their loaded order and new ones go last. F-1, BL-1 and R-9 remain
    // with their own presencia ("N", none, "S"), F-2 is gone, and F-3 is appended with "S". The
    // spaces and the trailing semicolon typed in the cell add no empty reference.
    QCOMPARE(docs, QStringList({"380:F-1:N", "705:BL-1:", "ZZZ:R-9:S", "380:F-3:S"}));
    QCOMPARE(item.Documentos[0].Imagen, uno.Documentos[0].Imagen);
    QCOMPARE(item.Documentos[0].Formato, QStringLiteral("PDF"));
    QCOMPARE(item.Documentos[0].referenciaNueva, QStringLiteral("F-1B"));
    QCOMPARE(item.Documentos[0].Registrada, 1);
    QCOMPARE(item.Documentos[0].Etiquetas, uno.Documentos[0].Etiquetas);
    // A code the catalog lacks gives no new document.
    QVERIFY(g->GridItems->EditaCelda(0, dzzz, QStringLiteral("R-10")));
    // Of the four documents, R-9 leaves because its reference is no longer in the cell and R-10 is
    // not created, which leaves F-1, BL-1 and F-3.
    QCOMPARE(g->ObtieneItemDecFromRow(1)->Documentos.size(), 3);

    // Labels change only through their columns.
    g->ColumnaExtra(QStringLiteral("E10-D380"));
    QVERIFY(
        g->GridItems->EditaCelda(0, g->GridItems->Columna(QStringLiteral("E10-D380")), QStringLiteral("05/05/2026")));
    // Editing the label column replaces the document's label text: the new date is there and the
    // loaded ENTIDAD EMISORA is not.
    QCOMPARE(g->ObtieneItemDecFromRow(1)->Documentos[0].Etiquetas, QStringLiteral("FECHA DE EMISION=05/05/2026"));
}

void TestItemsDecGrid::datosYVentajasPorColumna() {
    const TItemDec uno = itemCompleto(1);
    auto g = grid({uno});
    qbx::TGridQbx& gr = *g->GridItems;
    // The later datum of a code shows; both stay while the cell is as loaded.
    QCOMPARE(g->CeldaTitulo(QStringLiteral("IC100"), 1), QStringLiteral("LEXUS"));
    QCOMPARE(g->ObtieneItemDecFromRow(1)->InfoComp.size(), 3);
    // Once the C100 cell changes it speaks for the whole code: TOYOTA and LEXUS both go and a
    // single NISSAN, in capitals, is added after the kept C140.
    QVERIFY(gr.EditaCelda(0, gr.Columna(QStringLiteral("IC100")), QStringLiteral("nissan")));
    QVERIFY(gr.EditaCelda(0, gr.Columna(QStringLiteral("V000")), QStringLiteral("N")));
    // The loaded item has no advantage 022, so its column has to be asked for; ColumnaExtra
    // returns the index to edit.
    const int v022 = g->ColumnaExtra(QStringLiteral("V022"));
    QVERIFY(gr.EditaCelda(0, v022, QStringLiteral("S")));
    const int vmal = g->ColumnaExtra(QStringLiteral("VNOHAY"));
    QVERIFY(gr.EditaCelda(0, vmal, QStringLiteral("S")));
    const TItemDec item = *g->ObtieneItemDecFromRow(1);
    QStringList datos;
    for (const TInfoComp& i : item.InfoComp)
        datos << i.codDatoComp + u'=' + i.valor;
    QCOMPARE(datos, QStringList({"C140=VIN1", "C100=NISSAN"}));
    // "N" removed 000, "S" added 022, and the "S" under VNOHAY gave nothing because the catalog
    // has no such code.
    QCOMPARE(item.Ventajas.size(), 1);
    QCOMPARE(item.Ventajas[0].codVentaja, QStringLiteral("022"));
}

void TestItemsDecGrid::importeExtranjeroVacioConservaLocal() {
    TItemDec sinExt = itemCompleto(1);
    sinExt.importeFOBExt.reset(); // local amount only
    auto g = grid({sinExt}, nullptr, 24.5);
    const int fob = g->ObtieneColumnaDeCampo(kCampoFOB);
    const int flete = g->ObtieneColumnaDeCampo(kCampoFlete);
    // With a rate the cell shows the foreign amount. There is none, so it is empty although the
    // item has 1000.5 in local currency; that emptiness must not be taken for a deleted amount.
    QCOMPARE(g->GridItems->Modelo()->Texto(0, fob), QString());
    QVERIFY(g->GridItems->EditaCelda(0, g->ObtieneColumnaDeCampo(kCampoSeguro), QStringLiteral("2")));
    // The clerk empties a foreign amount: the local one stays.
    QVERIFY(g->GridItems->EditaCelda(0, flete, QString()));
    const TItemDec item = *g->ObtieneItemDecFromRow(1);
    QCOMPARE(item.importeFOB->Valor, 1000.5);
    QVERIFY(!item.importeFOBExt);
    QVERIFY(!item.importeFleteExt);
    QCOMPARE(item.importeFlete->Valor, 20.0);
    // Insurance was loaded without a foreign amount, so the typed 2 becomes it and the local one
    // is worked out anew: 2 * 24.5 = 49, in place of the loaded 1.25.
    QCOMPARE(item.importeSeguroExt->Valor, 2.0);
    QCOMPARE(item.importeSeguro->Valor, 49.0);
}

void TestItemsDecGrid::formatosDeCeldas() {
    auto g = grid({itemCompleto()});
    qbx::TModeloGrid& m = *g->GridItems->Modelo();
    const int peso = g->ObtieneColumnaDeCampo(kCampoPesoNeto);
    const int precio = g->ObtieneColumnaDeCampo(kCampoPrecioUnitario);
    const int fob = g->ObtieneColumnaDeCampo(kCampoFOB);
    // Cells hold the full value; the grid shows it through the format.
    QCOMPARE(m.Texto(0, peso), QStringLiteral("1.234"));
    QCOMPARE(m.index(0, peso).data().toString(), QStringLiteral("1.234"));
    // The thousands comma exists only in what is displayed. Code that needs the value has to use
    // Texto, not the display role.
    QCOMPARE(m.index(0, fob).data().toString(), QStringLiteral("1,000.50"));
    QCOMPARE(m.index(0, precio).data().toString(), QStringLiteral("12.123456789"));
    // What typing leaves when the edit ends.
    QVERIFY(g->GridItems->EditaCelda(0, peso, QStringLiteral("1.5")));
    QCOMPARE(m.Texto(0, peso), QStringLiteral("1.500"));
    QVERIFY(g->GridItems->EditaCelda(0, fob, QStringLiteral("10")));
    QCOMPARE(m.Texto(0, fob), QStringLiteral("10.00"));
    QVERIFY(g->GridItems->EditaCelda(0, precio, QStringLiteral("3.14159265")));
    // The unit price has no fixed number of decimals, so ending the edit leaves it as typed,
    // unlike the weight (three) and the amounts (two).
    QCOMPARE(m.Texto(0, precio), QStringLiteral("3.14159265"));
    // A choice written as "code - description" is cut down to its code when the edit ends.
    QVERIFY(g->GridItems->EditaCelda(0, g->ObtieneColumnaDeCampo(kCampoOrigen), QStringLiteral("HN - HONDURAS")));
    QCOMPARE(g->Celda(kCampoOrigen, 1), QStringLiteral("HN"));
}

// One row for each way a line can enter the grid, all held to the same checks: a route that
// skipped the rules would leave its "P" cells open to typing.
void TestItemsDecGrid::reglasP_data() {
    QTest::addColumn<QString>("como");
    QTest::newRow("cargada") << "cargada";
    QTest::newRow("agregada") << "agregada";
    QTest::newRow("insertada") << "insertada";
    QTest::newRow("pegada") << "pegada";
    QTest::newRow("importada") << "importada";
}

void TestItemsDecGrid::reglasP() {
    QFETCH(QString, como);
    // Both fields have values in itemCompleto, so the loaded and pasted rows show that "P" empties
    // existing amounts as well as keeping new ones out.
    const TDefDatDec def = reglas(
        {{QStringLiteral("pesoNeto"), QStringLiteral("P")}, {QStringLiteral("importeFOB"), QStringLiteral("P")}});
    auto g = grid({itemCompleto()}, &def);
    g->show();
    qbx::TModeloGrid& m = *g->GridItems->Modelo();
    // Counted as the form does, with the heading as row 0, hence the fila - 1 in the model calls
    // below. The "cargada" case takes no branch and stays on row 1.
    int fila = 1;
    if (como == QLatin1String("agregada")) {
        g->AgregarClick();
        fila = 2;
    } else if (como == QLatin1String("insertada")) {
        g->SeleccionaFila(1);
        QTest::keyClick(g->GridItems, Qt::Key_Insert);
        fila = 2;
        QCOMPARE(g->Celda(kCampoTipo, fila), QStringLiteral("N"));
    } else if (como == QLatin1String("pegada")) {
        g->SeleccionaFila(1);
        g->CopiarClick();
        g->PegarClick();
        fila = 2;
    } else if (como == QLatin1String("importada")) {
        QTemporaryDir dir;
        const QString xml = dir.filePath(QStringLiteral("v.xml"));
        QFile f(xml);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<Vehiculos><Vehiculo><POS_ARAN>8703.23.90.00.00</POS_ARAN><PESO_NETO>1500</PESO_NETO>"
                "<DESCRIPCION>AUTO</DESCRIPCION></Vehiculo></Vehiculos>");
        // Closed before the import so that the whole text is on disk when the grid opens the file.
        f.close();
        qbx::informes::GuionImpresion guion;
        // Supplies the path that the open dialog would ask for. Together with the No queued next,
        // which keeps the loaded row, it puts the vehicle on row 2.
        guion.archivoAbrir(xml);
        m_cajas->answer(QMessageBox::No);
        g->ImportaXML();
        fila = 2;
        QCOMPARE(g->Celda(kCampoPosArancel, fila), QStringLiteral("8703.23.90.00.00"));
    }
    // The comparison counts as 1 or 0: 2 rows for the loaded case (heading and item), 3 for the
    // others.
    QCOMPARE(g->RowCount(), 3 - (fila == 1));
    for (int campo : {int(kCampoPesoNeto), int(kCampoFOB)}) {
        const int col = g->ObtieneColumnaDeCampo(campo);
        QCOMPARE(m.Texto(fila - 1, col), QString());
        QVERIFY(m.SoloLectura(fila - 1, col));
        QCOMPARE(m.index(fila - 1, col).data(Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
        // The edit itself must be refused, since a read-only look alone would not stop a value set
        // from code.
        QVERIFY(!g->GridItems->EditaCelda(fila - 1, col, QStringLiteral("5")));
    }
    // The heading of a "P" column gets its own colour; gross weight has the rule "F" and keeps the
    // default, which the model reports as no value.
    QVERIFY(m.headerData(g->ObtieneColumnaDeCampo(kCampoPesoNeto), Qt::Horizontal, Qt::ForegroundRole).isValid());
    QVERIFY(!m.headerData(g->ObtieneColumnaDeCampo(kCampoPesoBruto), Qt::Horizontal, Qt::ForegroundRole).isValid());
    // Added rows have no heading yet and would give no item, so one is set for all the cases. The
    // item must then lack both amounts, even where the source item had them.
    m.setTexto(fila - 1, g->ObtieneColumnaDeCampo(kCampoPosArancel), QStringLiteral("0101.21.00.00.00"));
    const TItemDec item = *g->ObtieneItemDecFromRow(fila);
    QVERIFY(!item.pesoNeto);
    QVERIFY(!item.importeFOB);
}

void TestItemsDecGrid::posicionArancelaria() {
    auto g = grid({});
    const int pos = g->ObtieneColumnaDeCampo(kCampoPosArancel);
    // An incomplete heading is refused as a whole: the edit returns false, the reason stays in
    // UltimoRechazo and the cell keeps its former text, here none.
    QVERIFY(!g->GridItems->EditaCelda(0, pos, QStringLiteral("0101.21")));
    QCOMPARE(g->GridItems->UltimoRechazo(), QStringLiteral("Posición arancelaria invalida."));
    QCOMPARE(g->Celda(kCampoPosArancel, 1), QString());
    QVERIFY(g->GridItems->EditaCelda(0, pos, QStringLiteral("0101.21.00.00.00")));
    // Accepting a heading does more than store it: the statistical unit is filled in from the
    // catalog and the cell gets a balloon with the code as title and its description as text.
    QCOMPARE(g->Celda(kCampoUniEstadistica, 1), QStringLiteral("U"));
    const qbx::CeldaGrid& c = g->GridItems->Modelo()->Celda(0, pos);
    QVERIFY(c.tieneGlobo);
    QCOMPARE(c.globoTitulo, QStringLiteral("0101.21.00.00.00"));
    QVERIFY(c.globoTexto.contains(QLatin1String("CABALLOS REPRODUCTORES")));
    // Blanks pass the check, so the clerk can still clear the cell.
    QVERIFY(g->GridItems->EditaCelda(0, pos, QStringLiteral(" ")));
}

void TestItemsDecGrid::eliminarFilas() {
    auto g = grid({itemCompleto()});
    g->show();
    g->AgregarClick();
    QCOMPARE(g->RowCount(), 3);
    // A blank new row goes without a question (its TIPO emptied).
    g->GridItems->Modelo()->setTexto(1, g->ObtieneColumnaDeCampo(kCampoTipo), QString());
    g->SeleccionaFila(2);
    QTest::keyClick(g->GridItems, Qt::Key_Delete);
    QCOMPARE(g->RowCount(), 2);
    // An empty list proves that no question came up; the queued answers start only with the loaded
    // row below.
    QVERIFY(m_cajas->shown().isEmpty());
    // A loaded row asks; No keeps it.
    g->SeleccionaFila(1);
    m_cajas->answer(QMessageBox::No);
    QTest::keyClick(g->GridItems, Qt::Key_Delete);
    QCOMPARE(g->RowCount(), 2);
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"CONFIRMAR|¿Está seguro(a) de eliminar línea?"});
    m_cajas->answer(QMessageBox::Yes);
    QTest::keyClick(g->GridItems, Qt::Key_Delete);
    // Only the heading is left. Deleting the last item does not bring back the empty row that a
    // grid opened without items has.
    QCOMPARE(g->RowCount(), 1);
    QVERIFY(g->ObtieneItems().isEmpty());
}

void TestItemsDecGrid::copiarYPegar() {
    auto g = grid({itemCompleto(1), itemCompleto(2)});
    g->show();
    g->SeleccionaFila(1);
    QTest::keyClick(g->GridItems, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(g->ItemCopiado());
    // Copying changes nothing in the rows, so it does not count as a change; pasting does.
    QVERIFY(g->Saved());
    QTest::keyClick(g->GridItems, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(g->GridItems, Qt::Key_V, Qt::ControlModifier); // the buffer stays for more
    // Heading, two loaded rows and two pasted ones.
    QCOMPARE(g->RowCount(), 5);
    QVERIFY(!g->Saved());
    const QList<TItemDec> items = g->ObtieneItems();
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[1].Stock, QStringLiteral("ST-1")); // a pasted row carries the item
    QCOMPARE(items[1].Documentos.size(), 4);
    // The copied item had number 1, yet the second row reads 2 and the fourth 4: numbers follow
    // the position of the row and not the item pasted into it.
    QCOMPARE(items[1].nroItem, 2);
    QCOMPARE(items[3].nroItem, 4);
    // Copying a blank row empties the buffer.
    g->AgregarClick();
    g->SeleccionaFila(g->RowCount() - 1);
    // The same last row as in SeleccionaFila, counted from 0 here and from 1 there. Its TIPO has
    // to be emptied because an added row comes with one and would not count as blank.
    g->GridItems->Modelo()->setTexto(g->RowCount() - 2, g->ObtieneColumnaDeCampo(kCampoTipo), QString());
    g->CopiarClick();
    QVERIFY(!g->ItemCopiado());
    // Ctrl+I appends an empty row.
    const int antes = g->RowCount();
    QTest::keyClick(g->GridItems, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(g->RowCount(), antes + 1);
}

void TestItemsDecGrid::formaConsulta() {
    auto g = grid({itemCompleto()});
    // Set before the form is shown. From here on copying is the one row command that still works;
    // the calls below to paste, add, insert and delete must all be ignored without a message, so
    // the grid keeps its 2 rows and counts as saved.
    g->SetFormaConsulta();
    g->show();
    QVERIFY(g->btnGuardar->isHidden());
    QVERIFY(g->btnImportar->isHidden());
    QVERIFY(g->lblTeclas->isHidden());
    QVERIFY(g->pnlAyuda->isHidden());
    QVERIFY(!g->GridItems->EditaCelda(0, g->ObtieneColumnaDeCampo(kCampoDescripcion), QStringLiteral("X")));
    g->SeleccionaFila(1);
    g->CopiarClick();
    QVERIFY(g->ItemCopiado());
    g->PegarClick();
    g->AgregarClick();
    QTest::keyClick(g->GridItems, Qt::Key_Insert);
    QTest::keyClick(g->GridItems, Qt::Key_Delete);
    QCOMPARE(g->RowCount(), 2);
    QVERIFY(g->Saved());
    QVERIFY(m_cajas->shown().isEmpty());
}

void TestItemsDecGrid::disposicionPorRegimen() {
    const TDefDatDec r4000 = reglas({}, QStringLiteral("4000"));
    const TDefDatDec r5100 = reglas({}, QStringLiteral("5100"));
    // Titles of the first four columns as they stand on screen, from left to right, whatever their
    // index in the model.
    auto orden = [](const TfrmItemsDecGrid& g) {
        QStringList r;
        for (int p = 0; p < 4; ++p)
            r << g.GridItems->Modelo()->Titulo(g.GridItems->ColumnaEnPosicion(p));
        return r;
    };
    {
        // The inner block destroys this grid before the next one is built, and the layout must
        // have been stored by then. A grid that stayed open would not prove that it is remembered.
        auto g = grid({itemCompleto()}, &r4000);
        QHeaderView* h = g->GridItems->horizontalHeader();
        // moveSection works with positions on screen, so the column index is turned into one
        // first. Moving a column leaves its index alone, which is why fields can still be found by
        // ObtieneColumnaDeCampo.
        h->moveSection(g->GridItems->Posicion(g->ObtieneColumnaDeCampo(kCampoDescripcion)), 0);
        QCOMPARE(orden(*g).first(), QStringLiteral("DESCRIPCION"));
        // Every field still reads and writes its own column.
        QCOMPARE(g->Celda(kCampoDescripcion, 1), QStringLiteral("CABALLOS DE RAZA"));
        QVERIFY(g->ObtieneItemDecFromRow(1).value() == itemCompleto());
    }
    auto mismo = grid({}, &r4000);
    // The moved layout comes back even without items. The default rules are also for regime 4000,
    // so tests that run later may open with DESCRIPCION first and should find columns by field or
    // title, not by position.
    QCOMPARE(orden(*mismo), QStringList({"DESCRIPCION", "TIPO", "POS.ARANCEL", "ORIGEN"}));
    auto otro = grid({}, &r5100);
    // Regime 5100 keeps the default order. This holds while no earlier test moves columns under
    // that regime.
    QCOMPARE(orden(*otro), QStringList({"TIPO", "POS.ARANCEL", "DESCRIPCION", "ORIGEN"}));
}

void TestItemsDecGrid::cierre() {
    auto g = grid({itemCompleto()});
    g->show();
    g->btnCerrarClick(); // nothing changed: no question
    QVERIFY(!g->isVisible());
    QVERIFY(m_cajas->shown().isEmpty());

    auto cambiada = grid({itemCompleto()});
    cambiada->show();
    QVERIFY(
        cambiada->GridItems->EditaCelda(0, cambiada->ObtieneColumnaDeCampo(kCampoDescripcion), QStringLiteral("OTRA")));
    // No leaves the form open with the edit intact; Yes, further down, closes it as Rejected,
    // which tells the caller not to take the items.
    m_cajas->answer(QMessageBox::No);
    cambiada->btnCerrarClick();
    QVERIFY(cambiada->isVisible());
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Confirmar|¿Está seguro(a) de cerrar sin guardar los cambios?"});
    QCOMPARE(m_cajas->shown().first().icono, QMessageBox::Warning);
    QCOMPARE(cambiada->Celda(kCampoDescripcion, 1), QStringLiteral("OTRA"));
    m_cajas->answer(QMessageBox::Yes);
    cambiada->btnCerrarClick();
    QVERIFY(!cambiada->isVisible());
    QCOMPARE(cambiada->result(), int(QDialog::Rejected));
}

void TestItemsDecGrid::ayudaYExportar() {
    TdmGlobales& G = qbxtest::globalesDePrueba();
    // The session decides whether exporting is enabled, and it is read when the grid is built: the
    // second grid is made after the change for that reason.
    G.SessionOK = false;
    auto g = grid({});
    QVERIFY(!g->btnExportar->isEnabled());
    QVERIFY(g->chkAyudaEscritura->isChecked());
    g->chkAyudaEscritura->setChecked(false);
    // The check box writes straight to the shared globals, and the next grid takes its initial
    // state from there.
    QVERIFY(!G.AyudaEscrituraGrid);
    G.SessionOK = true;
    auto otra = grid({});
    QVERIFY(!otra->chkAyudaEscritura->isChecked());
    QVERIFY(!otra->GridItems->AyudaEscritura());
    QVERIFY(otra->btnExportar->isEnabled());
    // Back to no session for the tests that follow; init restores the typing help.
    G.SessionOK = false;
}

// The XML vehicles go after the rows kept when the clerk answers No, and a copied item survives.
void TestItemsDecGrid::importaXmlConservaCopiaYAgrega() {
    auto g = grid({itemCompleto()});
    g->SeleccionaFila(1);
    g->CopiarClick();
    QTemporaryDir dir;
    const QString xml = dir.filePath(QStringLiteral("v.xml"));
    QFile f(xml);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One vehicle sits inside a group and the other directly under the root: both must be found,
    // in the order they have in the file. The root's name differs from the one used in reglasP as
    // well.
    f.write("<Lote><Grupo><Vehiculo><POS_ARAN>8703.23.90.00.00</POS_ARAN><VIN>VIN-A</VIN></Vehiculo></Grupo>"
            "<Vehiculo><POS_ARAN>8703.23.90.00.00</POS_ARAN><VIN>VIN-B</VIN></Vehiculo></Lote>");
    f.close();
    qbx::informes::GuionImpresion guion;
    guion.archivoAbrir(xml);
    m_cajas->answer(QMessageBox::No);
    g->ImportaXML();
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Confirme|¿Desea eliminar los items actuales?"});
    QCOMPARE(guion.dialogosAbrir(), QStringList{"Seleccione Archivo XML"});
    // Heading, the loaded row and the two vehicles, so VIN-B is on row 3.
    QCOMPARE(g->RowCount(), 4);
    QCOMPARE(g->CeldaTitulo(QStringLiteral("IC140"), 3), QStringLiteral("VIN-B"));
    QVERIFY(g->ItemCopiado());
    QCOMPARE(g->ItemCopiado()->Stock, QStringLiteral("ST-1"));
    QVERIFY(!g->Saved());

    // Yes clears the rows first; the first vehicle fills the lone empty row.
    guion.archivoAbrir(xml);
    m_cajas->answer(QMessageBox::Yes);
    g->ImportaXML();
    QCOMPARE(g->RowCount(), 3);
    QCOMPARE(g->CeldaTitulo(QStringLiteral("IC140"), 1), QStringLiteral("VIN-A"));
}

// "Exportar" writes every column as the clerk sees them with the cells' full texts; the workbook
// read back through "Archivo Excel" gives a typed row of the same values.
void TestItemsDecGrid::exportaEImportaLibro() {
    TdmGlobales& G = qbxtest::globalesDePrueba();
    // The session is needed only while the grid is built, since that is when the button is
    // enabled; it goes back to false right after.
    G.SessionOK = true;
    auto g = grid({itemCompleto()});
    G.SessionOK = false;
    // Moving a column first shows that the sheet follows the order on screen: DESCRIPCION and then
    // TIPO in the first two cells.
    g->GridItems->horizontalHeader()->moveSection(g->GridItems->Posicion(g->ObtieneColumnaDeCampo(kCampoDescripcion)),
                                                  0);
    QTemporaryDir dir;
    const QString libro = dir.filePath(QStringLiteral("items.xlsx"));
    qbx::informes::GuionImpresion guion;
    // Despite its name, archivoPdf gives the path to the save dialog of this export too, here an
    // .xlsx.
    guion.archivoPdf(libro);
    g->btnExportarClick();
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Información|Archivo generado con exito."});
    QString error;
    const auto hoja = qbx::xlsx::LeeHojaArchivo(libro, 0, &error);
    QVERIFY2(hoja, qPrintable(error));
    QCOMPARE(hoja->Filas.size(), 2);
    QCOMPARE(hoja->Filas[0].value(0), QStringLiteral("DESCRIPCION"));
    QCOMPARE(hoja->Filas[0].value(1), QStringLiteral("TIPO"));
    QVERIFY(hoja->Filas[0].contains(QStringLiteral("D380")));
    // The column is found by its title because the order was changed. The cell holds the text
    // "1.234", with no decimals lost to the format.
    QCOMPARE(hoja->Filas[1].value(hoja->Filas[0].indexOf(QStringLiteral("PESO NETO"))), QStringLiteral("1.234"));
    QCOMPARE(hoja->Filas[1].value(hoja->Filas[0].indexOf(QStringLiteral("D380"))), QStringLiteral("F-1;F-2"));

    // Drops the export's message so that it is not mixed with the boxes of the import.
    m_cajas->clear();
    auto nueva = grid({});
    // Has to be set up before ImportaExcel, which does not return until the dialog closes: the
    // function runs when the dialog opens and works it from inside. The returned handle must stay
    // alive until then, so it is kept in a variable.
    const auto reloj = qbxtest::alAbrirse<TfrmImpExcelDecVal>([&](TfrmImpExcelDecVal* d) {
        QVERIFY(d->AbreArchivo(libro));
        d->btnAgregarItemsClick();
    });
    nueva->ImportaExcel(TfrmImpExcelDecVal::kItemsDeclaracion);
    QCOMPARE(nueva->RowCount(), 2); // the lone empty row took the item; none left at the end
    // The row has no loaded item behind it, so what follows comes from the cells alone and not
    // from the item exported.
    QVERIFY(!nueva->TieneItemFuente(1));
    QVERIFY(!nueva->Saved());
    const std::optional<TItemDec> item = nueva->ObtieneItemDecFromRow(1);
    QVERIFY(item);
    QCOMPARE(item->posArancelaria, QStringLiteral("0101.21.00.00.00"));
    QCOMPARE(item->descripcion, QStringLiteral("CABALLOS DE RAZA"));
    QCOMPARE(item->pesoNeto->Valor, 1.234);
    QCOMPARE(item->uniEstadistica, QStringLiteral("U"));
    QStringList docs;
    for (const TDocumento& d : item->Documentos)
        docs << d.codDocumento + u':' + d.referencia;
    // Rebuilt from cells, the documents come grouped by column: both 380 together and then 705,
    // unlike the loaded order. R-9 is missing because its code ZZZ is not in the catalog.
    QCOMPARE(docs, QStringList({"380:F-1", "380:F-2", "705:BL-1"}));
}

void TestItemsDecGrid::comandoDelEditor() {
    TDatDec d;
    TCaratulaDec c;
    c.Setregimen(QStringLiteral("4000"));
    c.Setaduana(QStringLiteral("0101"));
    d.SetCaratula(c);
    d.SetItems({itemCompleto(1), itemCompleto(2)});
    TfrmDeclaracion::TModulos modulos{qbxtest::globalesDePrueba(), *m_refs, *m_base->dat, *m_base->dec};
    TfrmDeclaracion f(nullptr, modulos, d, 2, 2026, 5, QStringLiteral("0"));
    // Starts as saved, so that the final check can lay the change on the grid's return.
    f.SetSaved(true);
    // A copy, taken before the grid replaces the list. It comes from the editor and not from
    // itemCompleto(2), so the comparison is with what the editor really held.
    const TItemDec segundo = f.ModeloItems().Registros().at(1);
    // The grid opens from the button and blocks it, so its steps are set up here first and run
    // once it is on screen. The new heading goes to index 2 because two items are loaded before
    // it.
    const auto reloj = qbxtest::alAbrirse<TfrmItemsDecGrid>([&](TfrmItemsDecGrid* g) {
        QVERIFY(g->GridItems->EditaCelda(0, g->ObtieneColumnaDeCampo(kCampoDescripcion), QStringLiteral("cambiada")));
        g->AgregarClick();
        g->GridItems->EditaCelda(2, g->ObtieneColumnaDeCampo(kCampoPosArancel), QStringLiteral("2203.00.00.00.00"));
        m_cajas->answer(QMessageBox::Yes);
        g->btnGuardarClick();
    });
    f.btnGrid->click();
    const QList<TItemDec>& items = f.ModeloItems().Registros();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0].descripcion, QStringLiteral("CAMBIADA"));
    QVERIFY(items[1] == segundo);
    QCOMPARE(items[2].posArancelaria, QStringLiteral("2203.00.00.00.00"));
    QCOMPARE(items[2].uniEstadistica, QStringLiteral("L"));
    // The added item gets its number from its place after the two loaded ones, and its unit "L"
    // came from the catalog when the heading was typed.
    QCOMPARE(items[2].nroItem, 3);
    QVERIFY(!f.Saved());
}

void TestItemsDecGrid::comandoDelEditorEnConsulta() {
    TDatDec d;
    TCaratulaDec c;
    c.Setregimen(QStringLiteral("4000"));
    d.SetCaratula(c);
    d.SetItems({itemCompleto(1)});
    TfrmDeclaracion::TModulos modulos{qbxtest::globalesDePrueba(), *m_refs, *m_base->dat, *m_base->dec};
    // With 3 as the fourth argument, where comandoDelEditor passes 2, the editor opens the grid in
    // consult form.
    TfrmDeclaracion f(nullptr, modulos, d, 3, 2026, 5, QStringLiteral("0"));
    // Checked outside the function for two reasons: a QVERIFY inside would leave only the function
    // and let the test go on, and the flag stays false if the grid never opens.
    bool consulta = false;
    const auto reloj = qbxtest::alAbrirse<TfrmItemsDecGrid>([&](TfrmItemsDecGrid* g) {
        consulta = g->Consulta();
        // Closes as Accepted, the result that saving gives, to see that the editor still ends with
        // its one item.
        g->done(QDialog::Accepted);
    });
    f.btnGridClick();
    QVERIFY(consulta);
    QCOMPARE(f.ModeloItems().Registros().size(), 1);
}

QTEST_MAIN(TestItemsDecGrid)
#include "test_itemsdecgrid.moc"
