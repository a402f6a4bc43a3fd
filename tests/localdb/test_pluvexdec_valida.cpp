// Checks of declarations and value declarations before they are sent: a valid document, one change
// per row, and the exact messages in their order. The currency and payment-form lookups run on a
// small real catalog.

#include "catalog_fixture.h"
#include "dm_PluvexDec_Valida.h"
#include "localdb_fixture.h"

#include "Comunes.h"
#include "IDuxelWS.h"
#include "qbx_datetime.h"

#include <QtTest/QtTest>

#include <functional>
#include <memory>

using CambioDec = std::function<void(TDefDatDec&, TDatDec&)>;
using CambioDecVal = std::function<void(TDecVal&)>;
// QTest keeps each table cell by its meta type, so the function alias must be declared before
// addColumn and QFETCH can carry it. The macro specializes a global template, which is why it
// stands outside the anonymous namespace.
Q_DECLARE_METATYPE(CambioDec)
Q_DECLARE_METATYPE(CambioDecVal)

namespace {

// A rule set with every field set to one presence code.
template <class T> T reglas(const QString& codigo) {
    // The fields are found through the record's own descriptor table, so a rule added to T gets
    // the code with no change here. The kind test guards the cast: member() gives an untyped
    // address, and writing a QString through it is right just for fields of kind S. Fields of
    // other kinds keep their default.
    T r;
    // The table has no count; an entry with a null name ends it.
    for (const qbx::FieldInfo* f = T::RecordInfo().fields; f->name; ++f)
        if (f->kind == qbx::FieldKind::S)
            *static_cast<QString*>(f->member(&r)) = codigo;
    return r;
}

// Start point of the rows: "O" makes a field mandatory and "F" does not. Each of the three groups
// is filled here, and a row can then change one field or reset a whole group to test what happens
// without rules.
TDefDatDec todasLasReglas(const QString& codigo) {
    TDefDatDec def;
    def.Regimen = QStringLiteral("4000");
    def.Caratula = reglas<TCaratulaDecDef>(codigo);
    def.Item = reglas<TDefItemDec>(codigo);
    def.MediosTransporte = reglas<TDefItemMedioTransporte>(codigo);
    return def;
}

// Gives a TDouble that holds a value, even for 0. That differs from a reset() one, which is
// absent: the FOB rows further down expect no message for a present zero and one message for an
// absent amount.
TDouble monto(double valor) {
    return TDouble{valor};
}

TInfoComp datoComp(const QString& codigo, const QString& valor) {
    TInfoComp info;
    info.codDatoComp = codigo;
    info.valor = valor;
    return info;
}

// The last digit is the ISO 6346 check digit. Letters count C=13, S=30, Q=28, U=32, and the ten
// characters are weighted 1, 2, 4 up to 512: 13+60+112+256+48+0+320+512+768+4096 = 6185, and 6185
// mod 11 = 3. Changing any one of these digits can turn valid rows into failing ones.
const QString kContenedor = QStringLiteral("CSQU3054383");
// Exactly 17 characters long, the shortest length the header rows accept; left(16) of it is used
// as the invalid case.
const QString kVin = QStringLiteral("1HGCM82633A004352");

// The three amounts are parameters because the header totals are compared with their sums over the
// items. The other fields are fixed values, filled so that a rule set full of "O" finds nothing
// missing.
TItemDec itemValido(int nro, double fob, double flete, double seguro) {
    TItemDec i;
    i.nroItem = nro;
    // Type "N" items enter the totals; the row with a "D" item expects its amounts to be left out.
    i.tipoItem = QStringLiteral("N");
    i.posArancelaria = QStringLiteral("8703231000000000");
    i.paisOrigen = QStringLiteral("US");
    i.paisProcDestino = QStringLiteral("US");
    i.paisAdquisicion = QStringLiteral("US");
    i.estadoMercancia = QStringLiteral("N");
    i.cantBultos = monto(1);
    i.uniComercial = QStringLiteral("UN");
    i.cantComercial = monto(2);
    i.uniEstadistica = QStringLiteral("UN");
    i.pesoNeto = monto(10);
    i.pesoBruto = monto(11);
    i.importeFOB = monto(fob);
    i.importeSeguro = monto(seguro);
    i.importeFlete = monto(flete);
    // Present zeros are filled values.
    i.importeOGastos = monto(0);
    i.importeAlmacenaje = monto(0);
    i.ajusteAIncluir = monto(0);
    i.ajusteADeducir = monto(0);
    i.convenioPerfActivo = QStringLiteral("C1");
    i.cuotaArancelaria = QStringLiteral("Q1");
    i.idMatrizInsumos = QStringLiteral("M1");
    i.decACancelar = QStringLiteral("2024-1");
    i.nroItemACancelar = 1;
    i.tituloCourrier = QStringLiteral("T1");
    i.nroResolucion = QStringLiteral("R1");
    i.descripcion = QStringLiteral("AUTOMOVIL");
    // Both entries are valid, so the container check on items stays silent until a row replaces
    // this list.
    i.InfoComp = {datoComp(QStringLiteral("C175"), kContenedor), datoComp(QStringLiteral("C140"), kVin)};
    return i;
}

// Filled so that no rule complains. The plate, the axles, the transport weight and the two package
// fields are filled as well, although the "medio vacio" row expects no message for them even when
// they are empty under "O" rules.
TItemMedioTransporte medioValido() {
    TItemMedioTransporte m;
    m.matriculaTransporte = QStringLiteral("ABC123");
    m.transportista = QStringLiteral("TR1");
    m.paisConductor = QStringLiteral("HN");
    m.nombreConductor = QStringLiteral("JUAN PEREZ");
    m.docConductor = QStringLiteral("0801");
    m.licenciaConductor = QStringLiteral("L-1");
    m.nroContenedor = kContenedor;
    m.nroPrecinto = QStringLiteral("P-1");
    m.marcaTransporte = QStringLiteral("VOLVO");
    m.motorTransporte = QStringLiteral("MT-1");
    m.chasisTransporte = QStringLiteral("CH-1");
    m.matriculaRemolque = QStringLiteral("REM-1");
    m.nroEjesTransporte = 3;
    m.pesoTransporteKg = 9000;
    m.cantidadBultos = 10;
    m.pesoBultos = 500;
    return m;
}

// Every field that a rule can make mandatory is filled; the totals match the items.
TDatDec declaracionValida() {
    TDatDec d;
    // The header is optional, so it must be created before it is filled. The reference c stays
    // good because nothing below resets or replaces the header.
    TCaratulaDec& c = d.Caratula.emplace();
    c.nroPreimpreso = QStringLiteral("PRE-1");
    c.aduana = QStringLiteral("0101");
    c.aduanaIngSal = QStringLiteral("0102");
    c.rucImpoExpo = QStringLiteral("08019999000001");
    c.rucEmpresa = QStringLiteral("08019999000002");
    c.nomDestProv = QStringLiteral("PROVEEDOR SA");
    c.domDestProv = QStringLiteral("CALLE 1");
    c.docDestProv = QStringLiteral("CT-1");
    c.claseBultos = QStringLiteral("CJ");
    c.manifiestoCourrier = QStringLiteral("MANI-1");
    c.paisOrigen = QStringLiteral("US");
    c.paisProcDestino = QStringLiteral("US");
    c.motivoSusp = QStringLiteral("01");
    c.entFinancieraMed = QStringLiteral("BANCO");
    c.condicionEntrega = QStringLiteral("FOB");
    c.cotDivFactura = 24.5;
    c.divisaFactura = QStringLiteral("USD");
    c.divisaFlete = QStringLiteral("USD");
    c.divisaSeguro = QStringLiteral("USD");
    c.formaPagoFac = QStringLiteral("CO");
    c.depAlmacenamiento = QStringLiteral("D1");
    c.aduanaTransitoDest = QStringLiteral("0103");
    c.depositoTransitoDest = QStringLiteral("D2");
    c.rutaTransito = QStringLiteral("R1");
    c.comentario = QStringLiteral("SIN NOVEDAD");
    // These totals must equal the sums of the items built below: FOB 100.10 + 50.20 = 150.30,
    // freight 10 + 2.5 = 12.5, insurance 2 + 1.25 = 3.25. Whoever changes an item amount must
    // change its total too, or every row inherits a false mismatch message.
    c.totalFactura = 150.30;
    c.totalFlete = 12.5;
    c.totalSeguro = 3.25;
    d.InfoComp = {datoComp(QStringLiteral("C175"), kContenedor), datoComp(QStringLiteral("C140"), kVin)};
    d.Items = {itemValido(1, 100.10, 10, 2), itemValido(2, 50.20, 2.5, 1.25)};
    d.MediosTransporte = {medioValido()};
    return d;
}

// Keeps the order of the given names, since the comparison with the validator's list is by
// position as well as by text.
QStringList caratula(const QStringList& campos) {
    QStringList m;
    for (const QString& campo : campos)
        m << QStringLiteral("<CARATULA> Campo %1 es obligatorio.").arg(campo);
    return m;
}

// Same idea as caratula() for labels that carry a number, such as "<ITEM> <1>". The two-argument
// arg() replaces both marks in one pass, so text coming from the label is not scanned again for
// marks.
QStringList campos(const QString& etiqueta, const QStringList& campos) {
    QStringList m;
    for (const QString& campo : campos)
        m << QStringLiteral("%1 Campo %2 es obligatorio.").arg(etiqueta, campo);
    return m;
}

// The expected texts are compared character by character, so wording, accents, capitals and the
// final full stop are all part of the check.
const QString kTotalFob = QStringLiteral("<CARATULA> Total FOB de caratula NO coincide con total FOB de los items.");
const QString kTotalFlete =
    QStringLiteral("<CARATULA> Total Flete de caratula NO coincide con total Flete de los items.");
const QString kTotalSeguro =
    QStringLiteral("<CARATULA> Total Seguro de caratula NO coincide con total Seguro de los items.");
const QString kDivisaInvalida = QStringLiteral("<CARATULA> Valor en campo Divisa seguro invalido.");
const QString kFormaPagoInvalida = QStringLiteral("<CARATULA> Valor en campo Forma de pago invalido.");

// Goes through the addresses of 24 text fields so that one loop empties them; with the exchange
// rate that makes the 25 entries of kMensajesCaratula. The three totals are left untouched on
// purpose of the rows: emptying them too would add mismatch messages to the expected lists.
void vaciaCaratula(TCaratulaDec& c) {
    for (QString* campo : {&c.nroPreimpreso,      &c.aduana,
                           &c.aduanaIngSal,       &c.rucImpoExpo,
                           &c.rucEmpresa,         &c.nomDestProv,
                           &c.domDestProv,        &c.docDestProv,
                           &c.claseBultos,        &c.manifiestoCourrier,
                           &c.paisOrigen,         &c.paisProcDestino,
                           &c.motivoSusp,         &c.entFinancieraMed,
                           &c.condicionEntrega,   &c.divisaFactura,
                           &c.divisaFlete,        &c.divisaSeguro,
                           &c.formaPagoFac,       &c.depAlmacenamiento,
                           &c.aduanaTransitoDest, &c.depositoTransitoDest,
                           &c.rutaTransito,       &c.comentario})
        *campo = QString();
    // The exchange rate is a plain number with no absent state, so zero stands for a missing value
    // and must produce "Cotización divisa".
    c.cotDivFactura = 0;
}

// One entry per field emptied by vaciaCaratula(), in the order the validator must report them. The
// exchange rate comes before the invoice currency, although vaciaCaratula() clears it last. The
// spacing inside the names counts too, because the texts are compared exactly.
const QStringList kMensajesCaratula = caratula({
    QStringLiteral("Nro. preimpreso"),
    QStringLiteral("Aduana"),
    QStringLiteral("Aduana ingreso/salida"),
    QStringLiteral("RTN importador/exportador"),
    QStringLiteral("RTN agente aduanero"),
    QStringLiteral("Nombre Prov/Dest"),
    QStringLiteral("Dirección  Prov/Dest"),
    QStringLiteral("Contrato Prov/Dest"),
    QStringLiteral("Clase de bultos"),
    QStringLiteral("Manifiesto entrega rápida"),
    QStringLiteral("País de origen"),
    QStringLiteral("País Proc/destino"),
    QStringLiteral("Motivo suspensiva"),
    QStringLiteral("Entidad mediación"),
    QStringLiteral("Condición de entrega"),
    QStringLiteral("Cotización divisa"),
    QStringLiteral("Divisa factura"),
    QStringLiteral("Divisa flete"),
    QStringLiteral("Divisa seguro"),
    QStringLiteral("Forma de pago"),
    QStringLiteral("Dep. de almacenamiento"),
    QStringLiteral("Aduana tránsito destino"),
    QStringLiteral("Depósito aduana tránsito"),
    QStringLiteral("Ruta del tránsito"),
    QStringLiteral("Comentario"),
});

// ---- value declarations ----

TItemDecValor itemFacturaValido(int nro) {
    // The numbers agree with each other: 2 units at 1000 give the FOB total of 2000, which is also
    // the amount of the invoice that holds this item. The tariff position has the 16 characters
    // that the item check demands.
    TItemDecValor i;
    i.NroItem = nro;
    i.posArancelaria = QStringLiteral("8703231000000000");
    i.cantComercial = 2;
    i.designacionComercial = QStringLiteral("AUTOMOVIL");
    i.caracteristicasMercancias = QStringLiteral("SEDAN");
    i.marcaMercancias = QStringLiteral("HONDA");
    i.modeloMercancias = QStringLiteral("ACCORD");
    i.estadoMercancias = QStringLiteral("N");
    i.paisOriMercancias = QStringLiteral("US");
    i.uniComercial = QStringLiteral("UN");
    i.precioUnitario = 1000;
    i.totalFOBUnitario = 2000;
    return i;
}

// A fixed "today" that is handed to ValidaTDecVal, so the export date rows give the same result on
// whatever day the tests run.
const QDate kHoy(2024, 3, 15);

// The number is a parameter because it appears in the label of every message about the invoice,
// which lets a row tell F-1 from F-2.
TFactura facturaValida(const QString& nro) {
    TFactura f;
    f.LugarEntrega = QStringLiteral("MIAMI");
    f.PaisTrans = QStringLiteral("US");
    f.IncoTerms = QStringLiteral("FOB");
    f.IncoTermsExtra = QStringLiteral("2020");
    f.LugarEmbarque = QStringLiteral("MIAMI");
    f.PaisEmbarque = QStringLiteral("US");
    f.Divisa = QStringLiteral("USD");
    // The invoice detail is optional too. It must exist here because several rows write through
    // InfoFact-> without testing it first.
    TInfoFact& info = f.InfoFact.emplace();
    info.nroFactura = nro;
    info.formaEnvio = QStringLiteral("1");
    info.pagoEfectuado = QStringLiteral("S");
    info.formaPago = QStringLiteral("CO");
    info.paisExportacion = QStringLiteral("US");
    // Ten days before kHoy is 2024-03-05, safely inside the rule that the export date may not be
    // later than today.
    info.fechaExportacion = qbx::fromQDate(kHoy.addDays(-10));
    f.DetValorAdu.emplace().importeFactura = monto(2000);
    f.Items = {itemFacturaValido(1)};
    return f;
}

// The fields that are needed just in some cases stay empty: the fax, and the descriptions that go
// with the code "OT". Rows that switch to "OT" count on the description being missing.
TDecVal decValValida() {
    TDecVal d;
    d.idAduanaIngreso = QStringLiteral("0101");
    d.idAduanaDespacho = QStringLiteral("0102");
    d.rtnImportador = QStringLiteral("08019999000001");
    // Like the RTN above, this has exactly 14 characters; one more or one less gives a length
    // message.
    d.numRegImportador = QStringLiteral("08019999000009");
    d.ciuImportador = QStringLiteral("TEGUCIGALPA");
    d.dirImportador = QStringLiteral("COLONIA 1");
    d.telImportador = QStringLiteral("22223333");
    d.paisImportador = QStringLiteral("HN");
    d.nivComImportador = QStringLiteral("MA");
    d.emailImportador = QStringLiteral("importador@example.com");
    TProveedor p;
    p.nombre = QStringLiteral("PROVEEDOR SA");
    p.domicilio = QStringLiteral("CALLE 1");
    p.Ciudad = QStringLiteral("MIAMI");
    p.Pais = QStringLiteral("US");
    p.Email = QStringLiteral("ventas@example.com");
    p.Telefono = QStringLiteral("13055550000");
    p.condicionComercial = QStringLiteral("FB");
    // Two invoices are the minimum to show that the delivery and payment terms are asked of the
    // first one, while number, amount and items are checked on both.
    p.Facturas = {facturaValida(QStringLiteral("F-1")), facturaValida(QStringLiteral("F-2"))};
    d.Provedores = {p};
    return d;
}

// The reference points into the list, so it must be taken again after a supplier is appended,
// because growth can move the elements.
TProveedor& proveedor(TDecVal& d) {
    return d.Provedores[0];
}
// The index starts at 0 and is not checked here: 0 and 1 exist in the valid document, and 2 exists
// after a row has appended a third invoice. As with proveedor(), do not keep the reference across
// an append to the list.
TFactura& factura(TDecVal& d, int i) {
    return d.Provedores[0].Facturas[i];
}

} // namespace

// Qt Test runs the private slots in the order they are declared and fills the table of a test from
// the slot of the same name ending in _data. Since the class with Q_OBJECT lives in a .cpp file,
// the generated .moc must be included after it.
class TestPluvexDecValida : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void declaracion_data();
    void declaracion();
    void reglasDelRegimen_data();
    void reglasDelRegimen();
    void declaracionNoCambia();

    void declaracionDeValor_data();
    void declaracionDeValor();

private:
    // Owns the catalog fixture from which m_refs is opened, so it is created first and released
    // last.
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogos;
    std::unique_ptr<TdmReferencias> m_refs;
    // Held by value, so it exists before initTestCase() runs and is still there after m_dat, which
    // is built from it, has been released.
    qbxtest::EntornoPrueba m_entorno;
    std::unique_ptr<TdmPluvexDat> m_dat;
    // Shared by all the tests. It is built from *m_dat and *m_refs, so neither of them may be
    // released before it.
    std::unique_ptr<TdmPluvexDecValida> m_valida;
};

// Runs once before the tests. The order matters: the catalog is created and opened, then the data
// module is built, and the validator comes last because it needs both.
void TestPluvexDecValida::initTestCase() {
    m_catalogos = std::make_unique<qbxtest::CatalogFixture>();
    m_refs = m_catalogos->open(m_catalogos->createCatalog(QStringLiteral("catalogo.fdb"), {"catalogo.sql"}));
    // QVERIFY leaves the function on failure, and Qt Test then skips the test slots. Without this
    // stop, the lookup rows would fail with misleading messages about unknown codes.
    QVERIFY(m_refs->Conectada());
    m_dat = std::make_unique<TdmPluvexDat>(m_entorno);
    m_valida = std::make_unique<TdmPluvexDecValida>(*m_dat, *m_refs);
}

// Releases in the reverse order of building, so that no object outlives one it was built from. If
// initTestCase() stopped early, some pointers are still null, and reset() on a null unique_ptr
// does nothing.
void TestPluvexDecValida::cleanupTestCase() {
    m_valida.reset();
    m_dat.reset();
    m_refs.reset();
    m_catalogos.reset();
}

// Each row holds a change and the full list of messages expected after it. The change receives a
// valid document and rules that are all "O", both new for each row, so rows do not affect one
// another. A row that touches an amount or a total must keep the other totals in step, or list the
// mismatch as expected.
void TestPluvexDecValida::declaracion_data() {
    // The column names must match the variable names used with QFETCH in declaracion().
    QTest::addColumn<CambioDec>("cambio");
    QTest::addColumn<QStringList>("esperado");

    const QString item1 = QStringLiteral("<ITEM> <1>");
    const QString medio1 = QStringLiteral("<MEDIO> <1>");

    // The base case: with every rule mandatory and nothing changed there must be no message. If
    // this row fails, look at the builders first, since the other rows start from the same
    // document.
    QTest::newRow("valida") << CambioDec([](TDefDatDec&, TDatDec&) {}) << QStringList();

    // ---- mandatory header fields ----
    QTest::newRow("caratula vacia, todo obligatorio")
        << CambioDec([](TDefDatDec&, TDatDec& d) { vaciaCaratula(*d.Caratula); }) << kMensajesCaratula;
    // The same empty header as in the row above, so the only difference is the rule code; the
    // empty currency and payment codes are not looked up either.
    QTest::newRow("caratula vacia, nada obligatorio") << CambioDec([](TDefDatDec& r, TDatDec& d) {
        r = todasLasReglas(QStringLiteral("F"));
        vaciaCaratula(*d.Caratula);
    }) << QStringList();
    // Covers three codes that must not make a field mandatory: "P", a lower-case "o" and a null
    // string. The comparison with "O" therefore has to be case sensitive.
    QTest::newRow("P y letras desconocidas valen como F") << CambioDec([](TDefDatDec& r, TDatDec& d) {
        r.Caratula->aduana = QStringLiteral("P");
        r.Caratula->comentario = QStringLiteral("o");
        r.Caratula->rutaTransito = QString();
        d.Caratula->aduana.clear();
        d.Caratula->comentario.clear();
        d.Caratula->rutaTransito.clear();
    }) << QStringList();
    // Tabs, carriage returns and line feeds count as blanks, so a field with nothing else in it is
    // reported as missing.
    QTest::newRow("blancos y saltos cuentan como vacio") << CambioDec([](TDefDatDec&, TDatDec& d) {
        d.Caratula->nroPreimpreso = QStringLiteral("  \t ");
        d.Caratula->comentario = QStringLiteral("\r\n");
    }) << caratula({QStringLiteral("Nro. preimpreso"), QStringLiteral("Comentario")});
    // These fields give no message even though every rule is "O". The item count is also not
    // compared with the list: canItems is 0 here while the document has two items.
    QTest::newRow("campos de caratula sin control") << CambioDec([](TDefDatDec&, TDatDec& d) {
        d.Caratula->regimen.clear();
        d.Caratula->canItems = 0;
        d.Caratula->totalOGastos = 0;
        d.Caratula->pesoBruto = 0;
        d.Caratula->cantidadBultos = 0;
        d.Caratula->plazo = 0;
    }) << QStringList();

    // ---- codes the catalog must know ----
    QTest::newRow("divisa seguro desconocida con regla F") << CambioDec([](TDefDatDec& r, TDatDec& d) {
        r.Caratula->divisaSeguro = QStringLiteral("F");
        d.Caratula->divisaSeguro = QStringLiteral("XYZ");
    }) << QStringList{kDivisaInvalida};
    QTest::newRow("forma de pago desconocida")
        << CambioDec([](TDefDatDec&, TDatDec& d) { d.Caratula->formaPagoFac = QStringLiteral("ZZ"); })
        << QStringList{kFormaPagoInvalida};
    // A blank code gives one message, the mandatory one. Looking it up as well would add a second
    // message for the same field.
    QTest::newRow("codigo vacio obligatorio no se busca")
        << CambioDec([](TDefDatDec&, TDatDec& d) { d.Caratula->divisaSeguro = QStringLiteral("  "); })
        << caratula({QStringLiteral("Divisa seguro")});
    QTest::newRow("divisa factura no se busca")
        << CambioDec([](TDefDatDec&, TDatDec& d) { d.Caratula->divisaFactura = QStringLiteral("XYZ"); })
        << QStringList();

    // ---- container numbers and VINs of the header ----
    QTest::newRow("contenedores invalidos: siempre (1)")
        << CambioDec([](TDefDatDec&, TDatDec& d) {
               // The first value ends in 4 where the check digit is 3. The third has 11 characters
               // counting its leading blank, but just 10 without it, so a test of the raw length
               // would let it through. The "(1)" in the text is fixed: it is expected for the
               // first and for the third entry alike. The value is printed with its blank.
               d.InfoComp = {datoComp(QStringLiteral("C175"), QStringLiteral("CSQU3054384")),
                             datoComp(QStringLiteral("C175"), kContenedor),
                             datoComp(QStringLiteral("C175"), QStringLiteral(" CSQU305438"))};
           })
        << QStringList{
               QStringLiteral("<CARATULA> Número de Contenedor Invalido en Dato Complementario C175(1)(CSQU3054384)."),
               QStringLiteral("<CARATULA> Número de Contenedor Invalido en Dato Complementario C175(1)( CSQU305438).")};
    // A blank at the end does not make the number invalid, so the check has to work on the trimmed
    // value.
    QTest::newRow("contenedor con blanco final") << CambioDec([](TDefDatDec&, TDatDec& d) {
        d.InfoComp = {datoComp(QStringLiteral("C175"), kContenedor + QLatin1Char(' '))};
    }) << QStringList();
    // Being too short is the fault here: 16 characters fail, and so does an empty value, which
    // prints as "()".
    QTest::newRow("VIN corto o vacio")
        << CambioDec([](TDefDatDec&, TDatDec& d) {
               d.InfoComp = {datoComp(QStringLiteral("C140"), kVin.left(16)), datoComp(QStringLiteral("C140"), {})};
           })
        << QStringList{QStringLiteral("<CARATULA> Número de VIN Invalido en Dato Complementario C140 (1)(") +
                           kVin.left(16) + QStringLiteral(")."),
                       QStringLiteral("<CARATULA> Número de VIN Invalido en Dato Complementario C140 (1)().")};
    // Twenty characters pass, so the length has a lower limit of 17 but no upper one, and the
    // content is not examined. Other codes are ignored, and the code is matched with its case:
    // "c175" is not taken for a container.
    QTest::newRow("VIN largo y otros codigos") << CambioDec([](TDefDatDec&, TDatDec& d) {
        d.InfoComp = {datoComp(QStringLiteral("C140"), QStringLiteral("X").repeated(20)),
                      datoComp(QStringLiteral("C999"), QString()),
                      datoComp(QStringLiteral("c175"), QStringLiteral("nada"))};
    }) << QStringList();

    // ---- totals ----
    QTest::newRow("los tres totales difieren") << CambioDec([](TDefDatDec&, TDatDec& d) {
        // The items add up to 150.30, 12.5 and 3.25. The insurance differs by just 0.0001, which
        // must still be reported, and each total gets its own message in a fixed order.
        d.Caratula->totalFactura = 150.31;
        d.Caratula->totalFlete = 0;
        d.Caratula->totalSeguro = 3.2501;
    }) << QStringList{kTotalFob, kTotalFlete, kTotalSeguro};
    // Totals are compared even if no field is mandatory: 1 in the header against 3.25 from the
    // items.
    QTest::newRow("totales se controlan sin reglas") << CambioDec([](TDefDatDec& r, TDatDec& d) {
        r = todasLasReglas(QStringLiteral("F"));
        d.Caratula->totalSeguro = 1;
    }) << QStringList{kTotalSeguro};
    // If the "D" item were added, the FOB sum would be 1149.30 instead of 150.30 and all three
    // totals would differ.
    QTest::newRow("item D no suma") << CambioDec([](TDefDatDec&, TDatDec& d) {
        TItemDec extra = itemValido(3, 999, 999, 999);
        extra.tipoItem = QStringLiteral("D");
        d.Items << extra;
    }) << QStringList();
    // An absent amount adds nothing, so the freight is the 10 of the first item. The rule is set
    // to "F" to keep the mandatory message for that field out of the result.
    QTest::newRow("item sin flete no suma") << CambioDec([](TDefDatDec& r, TDatDec& d) {
        r.Item->importeFlete = QStringLiteral("F");
        d.Items[1].importeFlete.reset();
        d.Caratula->totalFlete = 10;
    }) << QStringList();
    // Added as doubles, 0.1 + 0.2 is not 0.3 and 0.7 + 0.1 is not 0.8: a false mismatch.
    QTest::newRow("sumas decimales exactas") << CambioDec([](TDefDatDec&, TDatDec& d) {
        // The insurance is a third case of the same kind: as doubles, 1.1 + 2.2 gives
        // 3.3000000000000003 and not 3.3. The sums need decimal arithmetic or rounding before they
        // are compared.
        d.Items = {itemValido(1, 0.1, 0.7, 1.1), itemValido(2, 0.2, 0.1, 2.2)};
        d.Caratula->totalFactura = 0.3;
        d.Caratula->totalFlete = 0.8;
        d.Caratula->totalSeguro = 3.3;
    }) << QStringList();
    // Marks the limit of the rounding: 0.1 + 0.2001 = 0.3001 must differ from 0.3, so at least
    // four decimals have to survive. Freight and insurance are 0 on both sides and stay silent.
    QTest::newRow("diez milesimas si cuentan") << CambioDec([](TDefDatDec&, TDatDec& d) {
        d.Items = {itemValido(1, 0.1, 0, 0), itemValido(2, 0.2001, 0, 0)};
        d.Caratula->totalFactura = 0.3;
        d.Caratula->totalFlete = 0;
        d.Caratula->totalSeguro = 0;
    }) << QStringList{kTotalFob};

    // ---- transport means ----
    QTest::newRow("segundo medio sin transportista") << CambioDec([](TDefDatDec&, TDatDec& d) {
        // Transport means have no number of their own in the label: "<2>" is the position in the
        // list, counted from 1.
        d.MediosTransporte << medioValido();
        d.MediosTransporte[1].transportista = QStringLiteral(" ");
    }) << campos(QStringLiteral("<MEDIO> <2>"), {QStringLiteral("Código del transportista")});
    // Eleven messages for an entry with all its fields at their defaults. Plate, axles, transport
    // weight, package count and package weight are not in the list despite the "O" rules.
    QTest::newRow("medio vacio") << CambioDec(
                                        [](TDefDatDec&, TDatDec& d) { d.MediosTransporte = {TItemMedioTransporte()}; })
                                 << campos(medio1, {
                                                       QStringLiteral("Código del transportista"),
                                                       QStringLiteral("País del conductor"),
                                                       QStringLiteral("Nombre del conductor"),
                                                       QStringLiteral("Documento del conductor"),
                                                       QStringLiteral("Licencia del conductor"),
                                                       QStringLiteral("Nro. de contenedor"),
                                                       QStringLiteral("Nro. marchamo"),
                                                       QStringLiteral("Marca del transporte"),
                                                       QStringLiteral("Motor del transporte"),
                                                       QStringLiteral("Chasis del transporte"),
                                                       QStringLiteral("Matrícula remolque"),
                                                   });
    // The counterpart of the row above: with the other rules at "F", setting "O" on the plate and
    // on the two package fields must still produce nothing.
    QTest::newRow("medio vacio sin reglas obligatorias") << CambioDec([](TDefDatDec& r, TDatDec& d) {
        r.MediosTransporte = reglas<TDefItemMedioTransporte>(QStringLiteral("F"));
        r.MediosTransporte->matriculaTransporte = QStringLiteral("O");
        r.MediosTransporte->cantidadBultos = QStringLiteral("O");
        r.MediosTransporte->pesoBultos = QStringLiteral("O");
        d.MediosTransporte = {TItemMedioTransporte()};
    }) << QStringList();

    // ---- items ----
    QTest::newRow("item vacio") << CambioDec([](TDefDatDec&, TDatDec& d) {
        // Type "D" keeps the new item out of the totals, yet its mandatory fields are checked like
        // those of any item. It is third in the list but shows as "<7>", because items are
        // labelled with nroItem and not with their position.
        TItemDec vacio;
        vacio.nroItem = 7;
        vacio.tipoItem = QStringLiteral("D");
        d.Items << vacio;
    })
                                << campos(QStringLiteral("<ITEM> <7>"),
                                          {
                                              QStringLiteral("Posición arancelaria"),
                                              QStringLiteral("País de origen"),
                                              QStringLiteral("País proc./destino"),
                                              QStringLiteral("País de adquisición"),
                                              QStringLiteral("Estado de la mercancía"),
                                              QStringLiteral("Cantidad de bultos"),
                                              QStringLiteral("Unidad comercial"),
                                              QStringLiteral("Cantidad comercial"),
                                              QStringLiteral("Unidad estadística"),
                                              QStringLiteral("Total peso neto"),
                                              QStringLiteral("Total peso bruto"),
                                              QStringLiteral("Valor FOB"),
                                              QStringLiteral("Monto seguro"),
                                              QStringLiteral("Monto flete"),
                                              QStringLiteral("Monto otros gastos"),
                                              QStringLiteral("Monto almacenaje"),
                                              QStringLiteral("Ajuste a incluir"),
                                              QStringLiteral("Ajuste a deducir"),
                                              QStringLiteral("Convenio perf. activo"),
                                              QStringLiteral("Cuota arancelaria"),
                                              QStringLiteral("Id. Matriz insumo/producto"),
                                              QStringLiteral("Id. declaración a cancelar"),
                                              QStringLiteral("Nro. ítem a cancelar"),
                                              QStringLiteral("Título de man. courrier"),
                                              QStringLiteral("Nro. certificado de Imp."),
                                              QStringLiteral("Descripción mercancía"),
                                          });
    // The first item now adds 0, so the header total drops to the 50.20 of the second one. The
    // zero is a value and satisfies the mandatory rule.
    QTest::newRow("FOB presente en cero basta") << CambioDec([](TDefDatDec&, TDatDec& d) {
        d.Items[0].importeFOB = monto(0);
        d.Caratula->totalFactura = 50.20;
    }) << QStringList();
    // The sum is 50.20 again, as in the row above, but this time the amount is absent, so the
    // mandatory message appears and the total stays correct.
    QTest::newRow("FOB ausente") << CambioDec([](TDefDatDec&, TDatDec& d) {
        d.Items[0].importeFOB.reset();
        d.Caratula->totalFactura = 50.20;
    }) << campos(item1, {QStringLiteral("Valor FOB")});
    // Without item rules neither the mandatory fields nor the container number of the item are
    // examined.
    QTest::newRow("item sin reglas no se controla") << CambioDec([](TDefDatDec& r, TDatDec& d) {
        r.Item.reset();
        d.Items[0].posArancelaria.clear();
        d.Items[0].InfoComp = {datoComp(QStringLiteral("C175"), QStringLiteral("MAL"))};
    }) << QStringList();
    QTest::newRow("contenedor y VIN del item")
        << CambioDec([](TDefDatDec&, TDatDec& d) {
               // The container number has the letter O in place of the digit 0. The VIN of three
               // characters gives no message: on items that code is not checked, unlike in the
               // header. The text of the item message also differs from the header one and has no
               // "(1)".
               d.Items[1].InfoComp = {datoComp(QStringLiteral("C140"), QStringLiteral("123")),
                                      datoComp(QStringLiteral("C175"), QStringLiteral("CSQU3O54383"))};
           })
        << QStringList{
               QStringLiteral("<ITEM> <2> Nro. de Contenedor Invalido en Dato Complementario C175 (CSQU3O54383).")};

    // ---- order of the parts, and missing pieces ----
    QTest::newRow("orden: caratula, datos, totales, medios, items")
        << CambioDec([](TDefDatDec&, TDatDec& d) {
               // The faults are planted from the last expected message to the first, so the result
               // shows the validator's order and not the order of the changes. The unknown payment
               // code comes before the missing comment, and an empty VIN and the freight total (1
               // against 12.5) follow the header fields.
               d.Items[0].descripcion.clear();
               d.MediosTransporte[0].nroPrecinto.clear();
               d.Caratula->totalFlete = 1;
               d.InfoComp = {datoComp(QStringLiteral("C140"), QString())};
               d.Caratula->formaPagoFac = QStringLiteral("ZZ");
               d.Caratula->comentario.clear();
           })
        << (QStringList{kFormaPagoInvalida}
            << caratula({QStringLiteral("Comentario")})
            << QStringLiteral("<CARATULA> Número de VIN Invalido en Dato Complementario C140 (1)().") << kTotalFlete
            << campos(medio1, {QStringLiteral("Nro. marchamo")})
            << campos(item1, {QStringLiteral("Descripción mercancía")}));
    // A missing header is reported like an empty one, with the full list. The items are removed so
    // that the sums are zero and no total message joins the result.
    QTest::newRow("sin caratula") << CambioDec([](TDefDatDec&, TDatDec& d) {
        d.Caratula.reset();
        d.Items.clear();
    }) << kMensajesCaratula;
    // A missing rule group means that nothing in it is mandatory, the same as a group full of "F".
    QTest::newRow("sin reglas de caratula ni de medios") << CambioDec([](TDefDatDec& r, TDatDec& d) {
        r.Caratula.reset();
        r.MediosTransporte.reset();
        vaciaCaratula(*d.Caratula);
        d.MediosTransporte = {TItemMedioTransporte()};
    }) << QStringList();
}

void TestPluvexDecValida::declaracion() {
    QFETCH(CambioDec, cambio);
    QFETCH(QStringList, esperado);
    // Built anew on each call, and Qt Test calls this function once per row, so a change cannot
    // leak into the next row.
    TDefDatDec def = todasLasReglas(QStringLiteral("O"));
    TDatDec dec = declaracionValida();
    cambio(def, dec);
    QCOMPARE(m_valida->ValidaTDatDec(def, dec), esperado);
}

// The rules that the catalog gives each regime decide what is mandatory.
void TestPluvexDecValida::reglasDelRegimen_data() {
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<QStringList>("esperado");

    // Six fields are emptied by reglasDelRegimen(), but just those that the regime makes mandatory
    // should show up. These two lists cover the transport and item parts of that result.
    const QStringList medio = campos(QStringLiteral("<MEDIO> <1>"), {QStringLiteral("Código del transportista")});
    const QStringList item = campos(QStringLiteral("<ITEM> <1>"), {QStringLiteral("Posición arancelaria")});
    QTest::newRow("0001: reglas por omision")
        << QStringLiteral("0001") << (caratula({QStringLiteral("Aduana")}) + medio);
    // The header's customs office is empty too, yet it gives no message under this regime, and
    // neither does the carrier. The tariff position and the transit office are asked for instead.
    QTest::newRow("4000: aduana prohibida, arancel y transito obligatorios")
        << QStringLiteral("4000") << (caratula({QStringLiteral("Aduana tránsito destino")}) + item);
    // Expects the same list as 0001: the empty transit fields must not be reported.
    QTest::newRow("8000: el transito nunca es obligatorio")
        << QStringLiteral("8000") << (caratula({QStringLiteral("Aduana")}) + medio);
}

void TestPluvexDecValida::reglasDelRegimen() {
    QFETCH(QString, regimen);
    QFETCH(QStringList, esperado);
    TDatDec dec = declaracionValida();
    // The reference must not be used after dec.Caratula is reset or replaced; here it stays valid
    // to the end of the function.
    TCaratulaDec& c = *dec.Caratula;
    c.aduana.clear();
    c.rucImpoExpo.clear();
    c.aduanaTransitoDest.clear();
    c.depositoTransitoDest.clear();
    dec.MediosTransporte[0].transportista.clear();
    dec.Items[0].posArancelaria.clear();
    // The rules come from the real catalog instead of todasLasReglas(), so this also checks that
    // the codes stored there are read in the form the validator understands.
    const TDefDatDec def = m_refs->GetDefDatDec(regimen, QStringLiteral("I"));
    QCOMPARE(m_valida->ValidaTDatDec(def, dec), esperado);
}

// Validation must leave the document as it was, without trimming texts or correcting totals. A
// faulty document is used so that the branches that produce messages run too.
void TestPluvexDecValida::declaracionNoCambia() {
    const TDefDatDec def = todasLasReglas(QStringLiteral("O"));
    TDatDec dec = declaracionValida();
    vaciaCaratula(*dec.Caratula);
    dec.Caratula->totalFactura = 1;
    // The copy has to be taken after the faults are planted and before the call; otherwise the
    // comparison would show the test's own changes.
    const TDatDec antes = dec;
    // Makes sure that messages were really produced; with an empty list the comparison below would
    // prove much less.
    QVERIFY(!m_valida->ValidaTDatDec(def, dec).isEmpty());
    QVERIFY(dec == antes);
}

// Works like declaracion_data(), but the change receives just the document: there is no rule set,
// so what is mandatory does not vary between rows.
void TestPluvexDecValida::declaracionDeValor_data() {
    QTest::addColumn<CambioDecVal>("cambio");
    QTest::addColumn<QStringList>("esperado");

    QTest::newRow("valida") << CambioDecVal([](TDecVal&) {}) << QStringList();

    // ---- importer ----
    QTest::newRow("importador vacio")
        << CambioDecVal([](TDecVal& d) {
               // Fields with a length rule are here too: a blank RTN, registry number or telephone
               // gives the mandatory message and not the length one as well.
               for (QString* campo :
                    {&d.idAduanaIngreso, &d.idAduanaDespacho, &d.rtnImportador, &d.numRegImportador, &d.ciuImportador,
                     &d.dirImportador, &d.telImportador, &d.paisImportador, &d.nivComImportador, &d.emailImportador})
                   *campo = QStringLiteral(" ");
           })
        << QStringList{QStringLiteral("<GENERAL>(1) Aduana de ingreso es obligatorio."),
                       QStringLiteral("<GENERAL>(2) Aduana de despacho es obligatorio."),
                       QStringLiteral("<GENERAL>(5) RTN del Importador es obligatorio."),
                       QStringLiteral("<GENERAL>(6) Registro del Importador es obligatorio."),
                       QStringLiteral("<GENERAL> Ciudad del Importador es obligatorio."),
                       QStringLiteral("<GENERAL>(7) Dirección del Importador es obligatorio."),
                       QStringLiteral("<GENERAL> Teléfono del Importador es obligatorio."),
                       QStringLiteral("<GENERAL> País del Importador es obligatorio."),
                       QStringLiteral("<GENERAL>(8) Nivel comercial del Importador es obligatorio."),
                       QStringLiteral("<GENERAL> Correo del Importador es obligatorio.")};
    QTest::newRow("RTN y registro de 13 y 15 caracteres")
        << CambioDecVal([](TDecVal& d) {
               // The length must be exact: 13 and 15 characters both fail against 14.
               d.rtnImportador = QStringLiteral("0801999900000");
               d.numRegImportador = QStringLiteral("080199990000099");
           })
        << QStringList{QStringLiteral("<GENERAL>(5) RTN del Importador debe contener 14 caracteres."),
                       QStringLiteral("<GENERAL>(6) Registro del Importador debe contener 14 caracteres.")};
    // The length is taken after trimming, so 17 characters with blanks count as 14.
    QTest::newRow("RTN de 14 con blancos alrededor")
        << CambioDecVal([](TDecVal& d) { d.rtnImportador = QStringLiteral("  08019999000001 "); }) << QStringList();
    // Nine characters with the blanks but seven without them, below the minimum of eight.
    QTest::newRow("telefono de 7") << CambioDecVal([](TDecVal& d) {
        d.telImportador = QStringLiteral(" 2222333 ");
    }) << QStringList{QStringLiteral("<GENERAL> Teléfono del importador debe contener al menos 8 caracteres.")};
    QTest::newRow("nivel OT sin descripcion")
        << CambioDecVal([](TDecVal& d) { d.nivComImportador = QStringLiteral("OT"); })
        << QStringList{QStringLiteral("<GENERAL>(8) Descripción nivel comercial del importador es obligatorio.")};
    // Two cases without a message. The importer has "OT" and its description. The second supplier
    // has "OT " with a final blank, which does not match "OT", so no description is asked. The
    // copied supplier also repeats the invoice numbers, which is not reported.
    QTest::newRow("nivel OT con descripcion, o OT con blanco") << CambioDecVal([](TDecVal& d) {
        d.nivComImportador = QStringLiteral("OT");
        d.otrNivComImportador = QStringLiteral("MINORISTA");
        d.Provedores << d.Provedores[0];
        d.Provedores[1].condicionComercial = QStringLiteral("OT ");
    }) << QStringList();

    // ---- suppliers ----
    QTest::newRow("proveedor vacio") << CambioDecVal([](TDecVal& d) {
        // The fax is emptied as well but is not in the expected list, because it is optional. An
        // empty telephone gives its mandatory message without the length one, and a supplier with
        // no invoices gets a message of its own.
        TProveedor& p = proveedor(d);
        for (QString* campo :
             {&p.nombre, &p.domicilio, &p.Ciudad, &p.Pais, &p.Email, &p.Telefono, &p.Fax, &p.condicionComercial})
            campo->clear();
        p.Facturas.clear();
    })
                                     << QStringList{
                                            QStringLiteral("<PROVEEDOR>(9) Nombre obligatorio."),
                                            QStringLiteral("<PROVEEDOR>(10) Dirección obligatorio."),
                                            QStringLiteral("<PROVEEDOR> Ciudad es obligatorio."),
                                            QStringLiteral("<PROVEEDOR> País es obligatorio."),
                                            QStringLiteral("<PROVEEDOR> Correo es obligatorio."),
                                            QStringLiteral("<PROVEEDOR> Teléfono es obligatorio."),
                                            QStringLiteral("<PROVEEDOR>(11) Condicíon comercial es obligatorio."),
                                            QStringLiteral("<PROVEEDOR> Proveedor debe contener al menos 1 factura.")};
    QTest::newRow("telefono y fax cortos, OT sin descripcion")
        << CambioDecVal([](TDecVal& d) {
               // The fax is optional, but a filled one needs eight characters; the final blank
               // does not count, so this one has seven.
               proveedor(d).Telefono = QStringLiteral("1234567");
               proveedor(d).Fax = QStringLiteral("1234567 ");
               proveedor(d).condicionComercial = QStringLiteral("OT");
           })
        << QStringList{QStringLiteral("<PROVEEDOR> Teléfono debe contener al menos 8 caracteres."),
                       QStringLiteral("<PROVEEDOR> Fax debe contener al menos 8 caracteres."),
                       QStringLiteral("<PROVEEDOR>(11) Descripción condicíon comercial es obligatorio.")};
    QTest::newRow("fax de 8") << CambioDecVal([](TDecVal& d) { proveedor(d).Fax = QStringLiteral("12345678"); })
                              << QStringList();

    // ---- invoices ----
    QTest::newRow("primera factura sin terminos")
        << CambioDecVal([](TDecVal& d) {
               // The invoice keeps its number, so the label still reads F-1, and it keeps "S" as
               // payment made, which is what makes the form of payment mandatory. An export date
               // of 0 means that there is no date.
               TFactura& f = factura(d, 0);
               for (QString* campo :
                    {&f.LugarEntrega, &f.PaisTrans, &f.IncoTerms, &f.IncoTermsExtra, &f.LugarEmbarque, &f.PaisEmbarque,
                     &f.Divisa, &f.InfoFact->formaEnvio, &f.InfoFact->formaPago, &f.InfoFact->paisExportacion})
                   campo->clear();
               f.InfoFact->fechaExportacion = 0;
           })
        << QStringList{QStringLiteral("<FACTURA(F-1)>(15) Lugar de entrega es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)> País de entrega es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)>(15.1) Incoterm es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)> Versión incoterm es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)>(18) Forma de envío es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)>(19) Forma de pago es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)>(20) Lugar de embarque es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)>(21) País de embarque es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)> País de exportación es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)> Fecha de exportación es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)>(22) Moneda en que se realizó la transacción es obligatorio.")};
    // Similar gaps to the row above but in the second invoice, and no message: the terms are asked
    // of the first invoice only.
    QTest::newRow("segunda factura sin terminos") << CambioDecVal([](TDecVal& d) {
        TFactura& f = factura(d, 1);
        f.LugarEntrega.clear();
        f.Divisa.clear();
        f.InfoFact->pagoEfectuado.clear();
        f.InfoFact->fechaExportacion = 0;
    }) << QStringList();
    QTest::newRow("pago no efectuado no pide forma") << CambioDecVal([](TDecVal& d) {
        factura(d, 0).InfoFact->pagoEfectuado = QStringLiteral("N");
        factura(d, 0).InfoFact->formaPago.clear();
    }) << QStringList();
    // With the payment answer missing, the empty form of payment is not reported; that message
    // needs an answer of "S".
    QTest::newRow("pago efectuado vacio") << CambioDecVal([](TDecVal& d) {
        factura(d, 0).InfoFact->pagoEfectuado = QStringLiteral(" ");
        factura(d, 0).InfoFact->formaPago.clear();
    }) << QStringList{QStringLiteral("<FACTURA(F-1)> Pago efectuado es obligatorio.")};
    QTest::newRow("importe ausente en ambas, cero en otra")
        << CambioDecVal([](TDecVal& d) {
               // Three ways to lack an amount give the same message: an absent value, no detail
               // record at all, and a zero. Here zero is not a valid amount, unlike the FOB of a
               // declaration item. The third invoice must be appended before factura(d, 2) is
               // used.
               factura(d, 0).DetValorAdu->importeFactura.reset();
               factura(d, 1).DetValorAdu.reset();
               proveedor(d).Facturas << facturaValida(QStringLiteral("F-3"));
               factura(d, 2).DetValorAdu->importeFactura = monto(0);
           })
        << QStringList{QStringLiteral("<FACTURA(F-1)>(39) Importe factura es obligatorio."),
                       QStringLiteral("<FACTURA(F-2)>(39) Importe factura es obligatorio."),
                       QStringLiteral("<FACTURA(F-3)>(39) Importe factura es obligatorio.")};
    QTest::newRow("numero de factura vacio y sin detalle")
        << CambioDecVal([](TDecVal& d) {
               // Without the detail record the number is treated as empty and the label becomes
               // "()". The check must go on to the items of that invoice instead of stopping or
               // reading the missing record.
               factura(d, 1).InfoFact.reset();
               factura(d, 1).Items[0].marcaMercancias.clear();
           })
        << QStringList{QStringLiteral("<FACTURA()>(16) Factura número es obligatorio."),
                       QStringLiteral("<FACTURA()><ITEM 1> Marca de la mercancía es obligatorio.")};
    // One character over the limit of 36; the label still shows the number in full, without
    // cutting it.
    QTest::newRow("numero de factura de 37, tal como esta")
        << CambioDecVal([](TDecVal& d) { factura(d, 1).InfoFact->nroFactura = QStringLiteral("X").repeated(37); })
        << QStringList{QStringLiteral("<FACTURA(%1)>(16) Factura número no puede contener más de 36 caracteres.")
                           .arg(QStringLiteral("X").repeated(37))};
    QTest::newRow("numero de factura de 36 con blancos")
        << CambioDecVal([](TDecVal& d) {
               // The raw text has 38 characters and the trimmed one 36, so the length is accepted.
               // The label prints the raw text with its blanks, and the quantity of 0 is there to
               // provoke a message in which that can be seen.
               factura(d, 1).InfoFact->nroFactura = QStringLiteral(" %1 ").arg(QStringLiteral("X").repeated(36));
               factura(d, 1).Items[0].cantComercial = 0;
           })
        << QStringList{QStringLiteral("<FACTURA( %1 )><ITEM 1> Cantidad comercial es obligatorio.")
                           .arg(QStringLiteral("X").repeated(36))};
    // The export date carries a time. Today at 23:59 is later than kHoy at midnight, so the
    // comparison must look at the day alone.
    QTest::newRow("exportada hoy a ultima hora") << CambioDecVal([](TDecVal& d) {
        factura(d, 0).InfoFact->fechaExportacion = qbx::fromDateAndTime(kHoy, QTime(23, 59));
    }) << QStringList();
    QTest::newRow("exportada manana") << CambioDecVal([](TDecVal& d) {
        factura(d, 0).InfoFact->fechaExportacion = qbx::fromQDate(kHoy.addDays(1));
    }) << QStringList{QStringLiteral("<FACTURA(F-1)> Fecha de exportación debe ser menor o igual a la fecha actual.")};

    // ---- invoice items ----
    QTest::newRow("item de factura vacio")
        << CambioDecVal([](TDecVal& d) {
               // An empty tariff position gets the length message, not a mandatory one. The label
               // uses NroItem, 4, although this is the second item of the invoice.
               TItemDecValor vacio;
               vacio.NroItem = 4;
               factura(d, 0).Items << vacio;
           })
        << QStringList{QStringLiteral("<FACTURA(F-1)><ITEM 4> Posición arancelaria debe contener 16 caracteres."),
                       QStringLiteral("<FACTURA(F-1)><ITEM 4> Cantidad comercial es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)><ITEM 4> Designación comercial es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)><ITEM 4> Caracteristicas de la mercancía es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)><ITEM 4> Marca de la mercancía es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)><ITEM 4> Modelo de la mercancía es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)><ITEM 4> Estado de la mercancía es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)><ITEM 4> País origen de la mercancía es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)><ITEM 4> Unidad comercial es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)><ITEM 4> Precio unitario de la mercancía es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)><ITEM 4> Total FOB de la mercancía es obligatorio.")};
    // This length is expected to count the raw text: 15 characters fail, while 15 plus a blank
    // make 16 and pass. The RTN and telephone rows, in contrast, count without blanks.
    QTest::newRow("posicion de 15, o de 16 con blanco") << CambioDecVal([](TDecVal& d) {
        factura(d, 0).Items[0].posArancelaria = QStringLiteral("870323100000000");
        factura(d, 1).Items[0].posArancelaria = QStringLiteral("870323100000000 ");
    }) << QStringList{QStringLiteral("<FACTURA(F-1)><ITEM 1> Posición arancelaria debe contener 16 caracteres.")};

    // ---- order across the document ----
    QTest::newRow("orden: importador, proveedor, facturas con sus items")
        << CambioDecVal([](TDecVal& d) {
               // Again the faults are planted from last to first. The items of F-1 come before
               // anything about the second invoice, so each invoice is finished before the next
               // one starts, and the label "F-2 " keeps its blank.
               factura(d, 1).Items[0].uniComercial.clear();
               factura(d, 1).InfoFact->nroFactura = QStringLiteral("F-2 ");
               factura(d, 0).DetValorAdu->importeFactura.reset();
               factura(d, 0).Items[0].estadoMercancias.clear();
               proveedor(d).Email.clear();
               d.emailImportador.clear();
           })
        << QStringList{QStringLiteral("<GENERAL> Correo del Importador es obligatorio."),
                       QStringLiteral("<PROVEEDOR> Correo es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)>(39) Importe factura es obligatorio."),
                       QStringLiteral("<FACTURA(F-1)><ITEM 1> Estado de la mercancía es obligatorio."),
                       QStringLiteral("<FACTURA(F-2 )><ITEM 1> Unidad comercial es obligatorio.")};
}

void TestPluvexDecValida::declaracionDeValor() {
    QFETCH(CambioDecVal, cambio);
    QFETCH(QStringList, esperado);
    TDecVal dec = decValValida();
    cambio(dec);
    // The fixed date takes the place of the clock; with the real date, the "exportada manana" row
    // would stop producing its message.
    QCOMPARE(m_valida->ValidaTDecVal(dec, kHoy), esperado);
}

// Provides main() with a QCoreApplication, so the test runs without a display or the GUI modules.
QTEST_GUILESS_MAIN(TestPluvexDecValida)
#include "test_pluvexdec_valida.moc"
