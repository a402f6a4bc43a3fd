// The field loaders of value declarations, manifests, transits and the container inventory: which
// rows each record shows, how, when a row is left out, which rows can be edited and where an edit
// is stored. Descriptions come from a real fixture catalog; the manifest's store targets are
// checked against the columns of a real manifest store.

#include "catalog_fixture.h"
#include "dm_Globales_CargaCampos.h"
#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"
#include "qbx_contratoservicio.h"
#include "qbx_edicioncampos.h"
#include "qbx_rec_decval.h"
#include "qbx_rec_manifiesto.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

#include <memory>

using namespace qbx::vistarapida;

namespace {

// One row as "caption = text", followed for an editable row by its edit kind ("S" with its length
// and "^" when typed in capitals) and, when it has one, its store target with the key's values.
QString fila(const TListaCampos::TFila& f) {
    // A row without a descriptor stops at caption and text, so in the expected lists a missing
    // bracket means the row cannot be edited. A missing descriptor and a wrong edit kind therefore
    // both fail the plain text comparison.
    QString s = f.Campo + QStringLiteral(" = ") + f.Contenido;
    const TlvVRapidaItem* d = f.Descriptor.get();
    if (!d)
        return s;
    QString edicion = d->Tipo;
    // Only kind "S" carries a length and the capitals mark, as in "S25" or "S17^". The other kinds
    // stay a bare letter such as "F", "I" or "D", so a length on one of those would go unnoticed
    // here.
    if (d->Tipo == QLatin1String("S"))
        edicion += QString::number(d->MaxLength) + (d->UpCase ? QStringLiteral("^") : QString());
    // An empty query is a legal state: the row can be edited but names no place in the store. It
    // gives "[S2]" without an arrow, which is how the item in its editor and the inventory item
    // are expected to look.
    if (!d->Query.isEmpty()) {
        const auto destino = TDestinoCampo::Lee(d->Query);
        QStringList clave;
        // Each key entry is a pair of column and value. Only the values are taken, in key order,
        // so DATMAN with year 2024, number 7 and request "0" reads "(2024,7,0)". The column names
        // are checked apart, against the real store.
        if (destino)
            for (const auto& par : destino->Clave)
                clave << par.second;
        // A query that cannot be read as a target turns into "→ ?" instead of being dropped, so it
        // shows up as a difference in the comparison. The three-argument form of arg replaces all
        // places in one pass, so a percent sign inside a key value is not taken for another place.
        edicion += destino ? QStringLiteral(" → %1.%2(%3)").arg(destino->Tabla, destino->Columna, clave.join(u','))
                           : QStringLiteral(" → ?");
    }
    return s + QStringLiteral(" [") + edicion + QLatin1Char(']');
}

// Turns the whole list into text, in row order. Comparing the result with QCOMPARE checks the
// order of the rows and that no extra row is present, not just that the expected ones are there.
QStringList filas(const TListaCampos& l) {
    QStringList r;
    for (qsizetype i = 0; i < l.Cantidad(); ++i)
        r << fila(l.Fila(i));
    return r;
}

// Positions in this list equal row numbers in the field list, so an index found here can go
// straight to Descriptor(). Callers use indexOf, which gives the first row with that caption, or
// -1 when no row has it.
QStringList captions(const TListaCampos& l) {
    QStringList r;
    for (qsizetype i = 0; i < l.Cantidad(); ++i)
        r << l.Fila(i).Campo;
    return r;
}

// Wraps a number as a present amount. The loaders tell an absent amount from a present zero:
// importe(0) is expected to show as "0.00", while an optional left unset gives no row.
std::optional<TDouble> importe(double v) {
    return TDouble{v};
}

} // namespace

// Qt Test runs initTestCase first, then the slots in the order declared, and cleanupTestCase last.
// A slot whose name ends in _data fills the table for the slot of the same name without that
// ending, which then runs once for each row of the table.
class TestCargaCamposMan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void cabeceraDecVal_data();
    void cabeceraDecVal();
    void proveedor_data();
    void proveedor();
    void factura_data();
    void factura();
    void itemDecValor();
    void caracteristicasPorLinea_data();
    void caracteristicasPorLinea();

    void cabeceraManifiesto();
    void filasPorTipoDeManifiesto_data();
    void filasPorTipoDeManifiesto();
    void titulo();
    void lineaYContenedor();
    void registroMan_data();
    void registroMan();
    void solicitudDeCorreccion_data();
    void solicitudDeCorreccion();
    void destinosDelManifiestoSonColumnasDelAlmacen();
    void edicionDelManifiestoSoloEnSuVersion_data();
    void edicionDelManifiestoSoloEnSuVersion();

    void cabeceraTransito();
    void itemTransito_data();
    void itemTransito();
    void bultoTransito();
    void itemInventario_data();
    void itemInventario();

    void edicionLlegaAlRegistro();

private:
    // Built anew for each loader call from the test globals and the open catalog. It dereferences
    // m_refs, so it may only be called between a successful initTestCase and cleanupTestCase.
    TEntornoCampos entorno() { return {qbxtest::globalesDePrueba(), *m_refs}; }

    // The manifest store. Two tests use it: one asks it for the columns of its tables, the other
    // saves, reads and edits manifests in it. The rest work on records built in memory.
    std::unique_ptr<qbxtest::PluvexManFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    // Reads the catalog database made by m_catalogo. Members are destroyed in reverse order of
    // declaration, so even without cleanupTestCase this one goes before the fixture that made its
    // database.
    std::unique_ptr<TdmReferencias> m_refs;
};

void TestCargaCamposMan::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    // The document database first: the engine keeps the lock folder of its first start, which must
    // outlive the catalog fixture's folder.
    m_base = std::make_unique<qbxtest::PluvexManFixture>();
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // The invoice test expects the row "Incoterms = FOB - FRANCO A BORDO", so this code is
    // inserted on top of the fixture's script. It is done before the catalog is opened for
    // reading.
    m_catalogo->runSql(catalogo, QStringLiteral("INSERT INTO INC (CINC, LINC) VALUES ('FOB', 'FRANCO A BORDO');"));
    m_refs = m_catalogo->open(catalogo);
    // An empty error text means the catalog opened. If this comparison fails, Qt Test runs none of
    // the test slots, so entorno() is not reached with a catalog that did not open.
    QCOMPARE(m_refs->ErrorCreacion(), QString());
}

void TestCargaCamposMan::cleanupTestCase() {
    // Only the store and the catalog reader are released here. m_catalogo stays until the test
    // object itself is destroyed, so the reader is gone before the fixture whose database it had
    // open.
    m_base.reset();
    m_refs.reset();
}

// ---- value declaration ----

void TestCargaCamposMan::cabeceraDecVal_data() {
    // The three columns are the codes that decide which rows appear. The other importer fields are
    // the same in each case and are set in the test itself.
    QTest::addColumn<QString>("rtn");
    QTest::addColumn<QString>("pais");
    QTest::addColumn<QString>("nivel");
    QTest::addColumn<QStringList>("esperado");
    // Shared by the two cases with a tax number. The name after the dash is not set on the record:
    // it is the description that the catalog gives for the code.
    const QString rtn = QStringLiteral("RTN Importador = 08011999000001 - CAFE EL MAYA");
    // Level "OT" is the case that brings the extra row with the free text. That text, COOPERATIVA,
    // is set on the record in the other cases too, so its absence there shows that the level
    // decides and not whether the text is empty.
    QTest::newRow("otro nivel comercial") << "08011999000001"
                                          << "HN"
                                          << "OT"
                                          << QStringList{"Referencia = DV-1",
                                                         rtn,
                                                         "Dirección = BARRIO ABAJO",
                                                         "Ciudad = TEGUCIGALPA",
                                                         "País = HN - HONDURAS",
                                                         "Telefono/FAX = 2222-1111 - 2222-1112",
                                                         "Email = cafe@maya.hn",
                                                         "Nivel Comercial = OT - OTRO",
                                                         "Otro Nivel Comercial = COOPERATIVA"};
    // "ZZ" is a country the catalog does not describe. The row is still expected, with NO DEFINIDO
    // in place of the name, so an unknown code stays visible while a blank one is dropped.
    QTest::newRow("nivel sin otro") << "08011999000001"
                                    << "ZZ"
                                    << "DT"
                                    << QStringList{"Referencia = DV-1",        rtn,
                                                   "Dirección = BARRIO ABAJO", "Ciudad = TEGUCIGALPA",
                                                   "País = ZZ - NO DEFINIDO",  "Telefono/FAX = 2222-1111 - 2222-1112",
                                                   "Email = cafe@maya.hn",     "Nivel Comercial = DT - DISTRIBUIDOR"};
    // A code of blanks counts as none: no code rows.
    QTest::newRow("codigos en blanco") << ""
                                       << "  "
                                       << " "
                                       << QStringList{"Referencia = DV-1", "Dirección = BARRIO ABAJO",
                                                      "Ciudad = TEGUCIGALPA", "Telefono/FAX = 2222-1111 - 2222-1112",
                                                      "Email = cafe@maya.hn"};
}

void TestCargaCamposMan::cabeceraDecVal() {
    QFETCH(QString, rtn);
    QFETCH(QString, pais);
    QFETCH(QString, nivel);
    QFETCH(QStringList, esperado);
    TDecVal d;
    d.PreImpreso = QStringLiteral("DV-1");
    d.SetrtnImportador(rtn);
    d.SetdirImportador(QStringLiteral("BARRIO ABAJO"));
    d.SetciuImportador(QStringLiteral("TEGUCIGALPA"));
    d.SetpaisImportador(pais);
    d.SettelImportador(QStringLiteral("2222-1111"));
    d.SetfaxImportador(QStringLiteral("2222-1112"));
    d.SetemailImportador(QStringLiteral("cafe@maya.hn"));
    d.SetnivComImportador(nivel);
    d.SetotrNivComImportador(QStringLiteral("COOPERATIVA"));
    TListaCampos l;
    // The first argument receives the rows and the second is the record shown. The manifest and
    // the transit header go through a function of the same name, told apart by the type of the
    // record.
    CargaCamposGenerales(l, d, entorno());
    QCOMPARE(filas(l), esperado);
}

void TestCargaCamposMan::proveedor_data() {
    QTest::addColumn<bool>("completo");
    QTest::addColumn<QStringList>("esperado");
    // Dates are day counts with the time as fraction: 45000.5 is noon on 15/03/2023 and 45003.25
    // is 06:00 on the 18th, while the whole numbers 45001 and 45002 show no time. Office 0999 is
    // not in the catalog and gives NO DEFINIDO. The row for another condition appears, empty,
    // beside condition FB, unlike the other level in the header of the declaration, which appears
    // only with OT.
    QTest::newRow("registrado y asociado") << true
                                           << QStringList{"Fecha de Alta = 15/03/2023 12:00 pm",
                                                          "Fecha Aceptación = 16/03/2023",
                                                          "Aduana Ingreso = 0101 - TONCONTIN",
                                                          "Aduana Salida = 0999 - NO DEFINIDO",
                                                          "Nombre = HORSES INC",
                                                          "Domicilio = 1 MAIN ST",
                                                          "Ciudad = MIAMI",
                                                          "País = US - ESTADOS UNIDOS",
                                                          "Telefono/FAX = 305-1 - 305-2",
                                                          "Email = ventas@horses.us",
                                                          "Condicíon Comercial = FB - FABRICANTE",
                                                          "Otra Condición Comercial = ",
                                                          "Número de registro DEVA = DVA-9",
                                                          "Fecha de registro = 17/03/2023",
                                                          "DUCA Asociada = 24HN01",
                                                          "Fecha Asociación = 18/03/2023 06:00 am"};
    // Without dates, offices, registration or condition only the supplier's own data shows.
    QTest::newRow("nuevo") << false
                           << QStringList{"Nombre = HORSES INC", "Domicilio = 1 MAIN ST", "Ciudad = MIAMI",
                                          "Telefono/FAX = 305-1 - 305-2", "Email = ventas@horses.us"};
}

void TestCargaCamposMan::proveedor() {
    QFETCH(bool, completo);
    QFETCH(QStringList, esperado);
    TProveedor p;
    p.Setnombre(QStringLiteral("HORSES INC"));
    p.Setdomicilio(QStringLiteral("1 MAIN ST"));
    p.Ciudad = QStringLiteral("MIAMI");
    p.Telefono = QStringLiteral("305-1");
    p.Fax = QStringLiteral("305-2");
    p.Email = QStringLiteral("ventas@horses.us");
    // The incomplete case leaves these fields at their defaults, which must count as "no value"
    // for the loader: the rows for dates, offices, country, condition and registration all
    // disappear, while the name, address, phone and mail rows stay.
    if (completo) {
        p.FechaAlta = 45000.5;
        p.FechaAceptacion = 45001;
        p.idAduanaIngreso = QStringLiteral("0101");
        p.idAduanaDespacho = QStringLiteral("0999");
        p.Pais = QStringLiteral("US");
        p.SetcondicionComercial(QStringLiteral("FB"));
        p.idDva = QStringLiteral("DVA-9");
        p.FechaRegistro = 45002;
        p.IdDecAsoc = QStringLiteral("24HN01");
        p.FechaDecAsoc = 45003.25;
    }
    TListaCampos l;
    CargaCamposProveedor(l, p, entorno());
    QCOMPARE(filas(l), esperado);
}

void TestCargaCamposMan::factura_data() {
    QTest::addColumn<bool>("conDatos");
    QTest::addColumn<bool>("conDetalle");
    QTest::addColumn<QStringList>("esperado");
    // The rows draw on two records: intermediary, invoice number, dates and payment come from
    // InfoFact, while transaction country, incoterm, delivery, loading place and currency come
    // from the invoice. The texts for "other" stay as empty rows. Loading country and contract
    // date have no row because the test sets them to a blank and to zero.
    const QStringList datos{"Nombre Intermediario = BROKERS SA",
                            "Domicilio Intermediario = COL. PALMIRA",
                            "Ciudad Intermediario = TEGUCIGALPA",
                            "País Intermediario = GT - GUATEMALA",
                            "Teléfono/FAX Intermediario = 2222-1111 - 2222-1112",
                            "E-mail Intermediario = b@brokers.hn",
                            "Tipo Intermediario = BR - BROKER",
                            "Otro Intermediario = ",
                            "Factura Número = F-77",
                            "Fecha Factura = 15/03/2023",
                            "País Transaccion = US - ESTADOS UNIDOS",
                            "Incoterms = FOB - FRANCO A BORDO",
                            "Lugar de entrega = MIAMI",
                            "Forma Envio = TT - TOTAL",
                            "Otro Forma Envio = ",
                            "Número Contrato = C-1",
                            "Forma Pago = CO - CONTADO",
                            "Otro Forma Pago = ",
                            "Lugar de embarque = PUERTO EVERGLADES",
                            "Fecha Exportación = 16/03/2023",
                            "Moneda = USD - DOLAR",
                            "Cotización divisa = 24.6543"};
    // The headings always; of the amounts only those present, a present zero included.
    const QStringList detalle{"VALORES = ",
                              "Importe Factura = 1,000.00",
                              "Importe Real Pagado = 0.00",
                              "ADICIONES = ",
                              "Importe Transporte = 150.50",
                              "DEDUCCIONES = ",
                              "VALOR ADUANA = 1,150.50"};
    // The invoice still holds a country, an incoterm and a currency in this case, yet no row is
    // expected. Those fields show only together with InfoFact.
    QTest::newRow("sin datos ni detalle") << false << false << QStringList{};
    QTest::newRow("solo datos") << true << false << datos;
    QTest::newRow("solo detalle") << false << true << detalle;
    // With both parts present the data rows come first and the amounts follow, with no row between
    // them and none lost from either part.
    QTest::newRow("datos y detalle") << true << true << datos + detalle;
}

void TestCargaCamposMan::factura() {
    QFETCH(bool, conDatos);
    QFETCH(bool, conDetalle);
    QFETCH(QStringList, esperado);
    TFactura f;
    f.PaisTrans = QStringLiteral("US");
    f.IncoTerms = QStringLiteral("FOB");
    f.LugarEntrega = QStringLiteral("MIAMI");
    f.LugarEmbarque = QStringLiteral("PUERTO EVERGLADES");
    f.PaisEmbarque = QStringLiteral(" "); // blank: no row
    f.Divisa = QStringLiteral("USD");
    f.CotDivisa = 24.6543;
    if (conDatos) {
        // emplace() creates the optional part inside the invoice and returns a reference to it, so
        // the setters below write straight into the record that the loader reads.
        TInfoFact& i = f.InfoFact.emplace();
        i.SetnomIntermediario(QStringLiteral("BROKERS SA"));
        i.SetdomIntermediario(QStringLiteral("COL. PALMIRA"));
        i.SetciuIntermediario(QStringLiteral("TEGUCIGALPA"));
        i.SetpaisIntermediario(QStringLiteral("GT"));
        i.SettelIntermediario(QStringLiteral("2222-1111"));
        i.SetfaxIntermediario(QStringLiteral("2222-1112"));
        i.SetemailIntermediario(QStringLiteral("b@brokers.hn"));
        i.SettipoIntermediario(QStringLiteral("BR"));
        i.SetnroFactura(QStringLiteral("F-77"));
        i.fecha = 45000;
        i.SetformaEnvio(QStringLiteral("TT"));
        i.SetnumeroContrato(QStringLiteral("C-1"));
        i.fechaContrato = 0; // no contract date: no row
        i.SetformaPago(QStringLiteral("CO"));
        i.fechaExportacion = 45001;
    }
    if (conDetalle) {
        // Only four amounts are given a value. The others stay unset, which is why ADICIONES is
        // followed by a single row and DEDUCCIONES by none.
        TDetValorAdu& v = f.DetValorAdu.emplace();
        v.importeFactura = importe(1000);
        v.importeRealPagado = importe(0);
        v.importeTransporte = importe(150.5);
        v.valorAduana = importe(1150.5);
    }
    TListaCampos l;
    CargaCamposFactura(l, f, entorno());
    QCOMPARE(filas(l), esperado);
}

void TestCargaCamposMan::itemDecValor() {
    // The insurance amount is left untouched on purpose of the comparison below: "Monto seguro =
    // 0.00" is expected, so in this record a plain number shows even at zero, unlike the optional
    // amounts of the invoice.
    TItemDecValor i;
    i.SetposArancelaria(QStringLiteral("0101.21.00.00.00"));
    i.cantComercial = 3;
    i.SetuniComercial(QStringLiteral("KGM"));
    i.SetmodeloMercancias(QStringLiteral("M1"));
    i.SetestadoMercancias(QStringLiteral("NU"));
    i.SetdesignacionComercial(QStringLiteral("CABALLO"));
    i.SetmarcaMercancias(QStringLiteral("S/M"));
    // This value appears under the caption "Valor FOB" with two decimals, 1,234.50. The unit total
    // below it goes to six decimals, so 0.1234567 is rounded to 0.123457.
    i.precioUnitario = 1234.5;
    i.totalFOBUnitario = 0.1234567;
    i.Flete = 10;
    i.OtrosGastos = 2.25;
    i.SetpaisOriMercancias(QStringLiteral("HN"));
    i.SetcaracteristicasMercancias(QStringLiteral("PURA SANGRE"));
    TListaCampos l;
    CargaCamposItemDecValor(l, i, entorno());
    QCOMPARE(filas(l),
             (QStringList{"Posición arancelaria = 0101.21.00.00.00 - CABALLOS REPRODUCTORES",
                          "Cantidad Comercial = 3.00", "Unidad Comercial = KGM - KILOGRAMO", "Modelos Mercancías = M1",
                          "Estado Mercancía = NU - NUEVO", "Designación Comercial = CABALLO", "Marcas Mercancías = S/M",
                          "Valor FOB = 1,234.50", "Total FOB Unitario = 0.123457", "Monto flete = 10.00",
                          "Monto seguro = 0.00", "Monto otros gastos = 2.25", "País Origen Mercancía = HN - HONDURAS",
                          "Caracteristicas Mercancías = PURA SANGRE"}));
}

void TestCargaCamposMan::caracteristicasPorLinea_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperado");
    // Only the first line of the text carries the caption. The following lines have an empty one,
    // so they read " = MOTOR 2.0". An empty text still gives one row, the caption alone.
    const QString c = QStringLiteral("Caracteristicas Mercancías = ");
    QTest::newRow("vacias") << "" << QStringList{c};
    // The two breaks differ, a bare newline and then a carriage return with newline. Both must
    // split the text, and no carriage return may be left at the end of "MOTOR 2.0".
    QTest::newRow("tres lineas") << "COLOR ROJO\nMOTOR 2.0\r\nAÑO 2024"
                                 << QStringList{c + "COLOR ROJO", " = MOTOR 2.0", " = AÑO 2024"};
    // A break at the very end opens no further row, whereas an empty line between two others, in
    // the next case, keeps a row of its own.
    QTest::newRow("salto al final") << "COLOR ROJO\n" << QStringList{c + "COLOR ROJO"};
    QTest::newRow("linea vacia en medio") << "UNO\n\nTRES" << QStringList{c + "UNO", " = ", " = TRES"};
    // Each line is cut at 80 characters: of 100 letters 80 remain, and the rest does not run over
    // into a second row.
    QTest::newRow("linea larga") << QString(100, u'X') << QStringList{c + QString(80, u'X')};
}

void TestCargaCamposMan::caracteristicasPorLinea() {
    QFETCH(QString, texto);
    QFETCH(QStringList, esperado);
    TItemDecValor i;
    i.SetcaracteristicasMercancias(texto);
    TListaCampos l;
    CargaCamposItemDecValor(l, i, entorno());
    // The number of rows before the characteristics does not matter, since the comparison starts
    // at their caption. It runs to the end of the list, so these rows must stay the last ones of
    // the item.
    const qsizetype desde = captions(l).indexOf(QStringLiteral("Caracteristicas Mercancías"));
    QVERIFY(desde >= 0);
    QCOMPARE(filas(l).mid(desde), esperado);
}

// ---- manifest ----

namespace {

// Builds the header used by several tests, with values for every kind of transport at once: a
// flight number as well as a trailer. Whether one of those rows is missing then depends only on
// the type passed in. Year 2024, number 7 and request "0" form the key that the store targets are
// expected to show.
TDatMan manifiesto(const QString& tipo) {
    TDatMan m;
    m.AnioId = 2024;
    m.NroId = 7;
    m.IdSolicitud = QStringLiteral("0");
    m.idDeclarante = 1234;
    m.SettipoManifiesto(tipo);
    m.Setaduana(QStringLiteral("0101"));
    m.SetrefExterna(QStringLiteral("REF-1"));
    m.fechaArvSalTrn = 45000;
    m.SetpaisTrn(QStringLiteral("HN"));
    m.SetmatriculaTrn(QStringLiteral("PCA1234"));
    m.SetnroVueloTrn(QStringLiteral("CM-401"));
    m.SetnomMedioTrn(QStringLiteral("CAMION"));
    m.SetpaisPartidaTrn(QStringLiteral("GT"));
    m.SetpaisProcedenciaTrn(QStringLiteral("GT"));
    m.SetpaisDestinoTrn(QStringLiteral("HN"));
    m.SetagenteNavegacion(QStringLiteral("AGENTE"));
    m.SetlugarExpedicion(QStringLiteral("AGUA CALIENTE"));
    // A zero date means none, so the header shows no expedition row. The test that checks the
    // store targets sets it to 1 to bring that row out.
    m.fechaExpedicion = 0;
    m.SetindDesconsolidacion(QStringLiteral("S"));
    m.fechaDesconsolidacion = 45000 + 14.5 / 24; // 14:30
    m.SettipoUnidadTrn(QStringLiteral("CA"));
    m.SetmodeloTrn(QStringLiteral("FH"));
    m.SetmarcaTrn(QStringLiteral("VOLVO"));
    m.SetmatriculaRem(QStringLiteral("RM-1"));
    // Ten characters more than the row displays: 50 are expected in the text, although the field
    // accepts 500 when edited. Display width and edit length are separate limits.
    m.Setcomentario(QString(60, u'C'));
    TTitulo t1, t2;
    // The totals of the header come from these lines across both titles: 3 + 4 + 5 = 12 packages,
    // and 100.25 + 1000 = 1,100.25 of weight. The line without a weight adds nothing and does not
    // blank the total.
    TLinea a, b, c;
    a.cantidad = 3;
    a.pesoBruto = importe(100.25);
    b.cantidad = 4; // no weight
    c.cantidad = 5;
    c.pesoBruto = importe(1000);
    // The braces copy the lines into the title, and below the titles into the manifest. Values
    // must therefore be set before this point, as later changes to a, b or c would not reach the
    // manifest.
    t1.Lineas = {a, b};
    t2.Lineas = {c};
    m.Titulos = {t1, t2};
    return m;
}

} // namespace

// A land manifest shows the vehicle and trailer rows but no flight number, even though one is set.
// User, type, countries, consolidation fields and totals carry no descriptor, so they are read
// only.
void TestCargaCamposMan::cabeceraManifiesto() {
    TDatMan m = manifiesto(QStringLiteral("MATI"));
    TListaCampos l;
    CargaCamposGenerales(l, m, entorno());
    QCOMPARE(
        filas(l),
        (QStringList{"Id usuario = 1234", "Tipo manifiesto = MATI", "Aduana = 0101 [S4 → DATMAN.ADUANA(2024,7,0)]",
                     "Referencia externa = REF-1 [S25 → DATMAN.REFEXTERNA(2024,7,0)]",
                     "Fecha arribo/salida = 15/03/2023 [F → DATMAN.FARVSALTRN(2024,7,0)]", "País transporte = HN",
                     "Matricula transporte = PCA1234 [S20 → DATMAN.MATRICULATRN(2024,7,0)]",
                     "Nombre medio transporte = CAMION [S35 → DATMAN.NOMMEDIOTRN(2024,7,0)]",
                     "País partida transporte = GT", "País procedencia transporte = GT", "País destino transporte = HN",
                     "Agente navegación = AGENTE [S35 → DATMAN.AGENTENAVEGACION(2024,7,0)]",
                     "Lugar expedición = AGUA CALIENTE [S35 → DATMAN.LUGAREXPEDICION(2024,7,0)]",
                     "Indicador desconsolidado = S", "Manifiesto consolidado = ", "Título consolidado = ",
                     // the time of day in the form of the system's locale
                     "Fecha desconsolidación = 15/03/2023 " +
                         QLocale::system().toString(QTime(14, 30), QLocale::ShortFormat),
                     "Tipo unidad transporte = CA", "Modelo transporte = FH [S20 → DATMAN.MODELOTRN(2024,7,0)]",
                     "Marca transporte = VOLVO [S20 → DATMAN.MARCATRN(2024,7,0)]",
                     "Matricula remolque = RM-1 [S20 → DATMAN.MATRICULAREM(2024,7,0)]", "Total títulos = 2",
                     "Total bultos = 12", "Total peso bruto = 1,100.25",
                     "Comentario = " + QString(50, u'C') + " [S500 → DATMAN.COMENTARIO(2024,7,0)]"}));
}

void TestCargaCamposMan::filasPorTipoDeManifiesto_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("vuelo");
    QTest::addColumn<bool>("terrestre");
    // Land types show the four vehicle rows, air types the flight number, and the sea type
    // neither. The pairs MATI/MATE and MARI/MARE show that the direction of the trade does not
    // change the set of rows.
    QTest::newRow("terrestre de importacion") << "MATI" << false << true;
    QTest::newRow("terrestre de exportacion") << "MATE" << false << true;
    QTest::newRow("aereo de importacion") << "MARI" << true << false;
    QTest::newRow("aereo de exportacion") << "MARE" << true << false;
    QTest::newRow("maritimo") << "MAMI" << false << false;
}

void TestCargaCamposMan::filasPorTipoDeManifiesto() {
    QFETCH(QString, tipo);
    QFETCH(bool, vuelo);
    QFETCH(bool, terrestre);
    TDatMan m = manifiesto(tipo);
    TListaCampos l;
    CargaCamposGenerales(l, m, entorno());
    const QStringList c = captions(l);
    QCOMPARE(c.contains(QStringLiteral("Nro. de vuelo")), vuelo);
    // Checks presence and absence alike: each of the four captions must be there exactly when the
    // type is a land one. The caption is also the failure message, so it is kept as plain bytes
    // and converted for the search.
    for (const char* t : {"Tipo unidad transporte", "Modelo transporte", "Marca transporte", "Matricula remolque"})
        QVERIFY2(c.contains(QString::fromUtf8(t)) == terrestre, t);
    // 21 rows are common to all the types, so a land manifest has 25, an air one 22 and a sea one
    // 21. The exact total catches a row that shows up for the wrong type without being named
    // above.
    QCOMPARE(c.size(), 21 + (vuelo ? 1 : 0) + (terrestre ? 4 : 0));
}

void TestCargaCamposMan::titulo() {
    // A title's key has four parts: year, number, title and request, hence "(2024,7,3,0)" in its
    // targets. The request version comes last in each part of a manifest.
    TTitulo t;
    t.AnioId = 2024;
    t.NroId = 7;
    t.TitId = 3;
    t.IdSolicitud = QStringLiteral("0");
    t.Setprefijo(QStringLiteral("HLC"));
    t.SetnroTitulo(QStringLiteral("BL-1"));
    t.fechaEmbarque = 0;
    t.SetindConsolidado(QStringLiteral("N"));
    t.SetnomExpedidor(QStringLiteral("EXP"));
    t.SetnomConsignatario(QStringLiteral("08011999000001"));
    t.valorFOB = importe(1500);
    t.importeOGastos = importe(0);
    t.SetindFraccionado(QStringLiteral("N"));
    t.SetindTrasbordo(QStringLiteral("S"));
    t.SetrucExportador(QStringLiteral("0801"));
    t.Setcomentario(QStringLiteral("NOTA"));
    TListaCampos l;
    CargaCamposTitulo(l, t, entorno());
    // No shipment date and no freight or courier insurance: those rows are left out; a zero amount
    // that is present shows.
    QCOMPARE(filas(l),
             (QStringList{
                 "Prefijo = HLC", "Nro. Título = BL-1 [S18 → DATMANT.NROTITULO(2024,7,3,0)]",
                 "Indicador consolidado = N", "Nombre expedidor = EXP [S35 → DATMANT.NOMEXPEDIDOR(2024,7,3,0)]",
                 "RTN/Nombre consignatario = 08011999000001 [S35 → DATMANT.NOMCONSIGNATARIO(2024,7,3,0)]",
                 "A notificar =  [S35 → DATMANT.ANOTIFICAR(2024,7,3,0)]",
                 "Importe FOB = 1,500.00 [D → DATMANT.VALORFOB(2024,7,3,0)]",
                 "Importe otros gastos = 0.00 [D → DATMANT.IMPORTEOGASTOS(2024,7,3,0)]",
                 "Indicador fraccionado = N [S1^ → DATMANT.INDFRACCIONADO(2024,7,3,0)]",
                 "Indicador ultima fracción =  [S1^ → DATMANT.INDULTIMAFRACCION(2024,7,3,0)]",
                 "Indicador transbordo = S [S1^ → DATMANT.INDTRANSBORDO(2024,7,3,0)]", "Número MANI fracc. = ",
                 "RTN agente aduanero = 0801", "Declaración expo. =  [S17 → DATMANT.DECLARACIONEXPO(2024,7,3,0)]",
                 "Indicador master courrier = ", "Categoria envio courrier =  [S1 → DATMANT.CATEGORIACOU(2024,7,3,0)]",
                 "Comentario = NOTA [S500 → DATMANT.COMENTARIO(2024,7,3,0)]"}));

    // These three values bring out the rows that were missing: 17 rows before, 20 now.
    t.fechaEmbarque = 45000;
    t.importeFlete = importe(25);
    t.MontoSeguroCou = importe(3.5);
    // The list still holds the 17 rows of the first load. A total of 20 further down, and not 37,
    // shows that a loader replaces the contents of the list instead of adding to them.
    CargaCamposTitulo(l, t, entorno());
    const QStringList todas = filas(l);
    QVERIFY(todas.contains("Fecha de embarque = 15/03/2023 [F → DATMANT.FEMBARQUE(2024,7,3,0)]"));
    QVERIFY(todas.contains("Importe flete = 25.00 [D → DATMANT.IMPORTEFLETE(2024,7,3,0)]"));
    QVERIFY(todas.contains("Monto seguro courrier = 3.50 [D → DATMANT.IMPORTESEGUROCOU(2024,7,3,0)]"));
    QCOMPARE(todas.size(), 20);
}

void TestCargaCamposMan::lineaYContenedor() {
    // The line number goes between title and request in the key, "(2024,7,3,2,0)". The gross
    // weight is not set, so it has no row, while both quantities are plain integers and show even
    // at zero.
    TLinea li;
    li.AnioId = 2024;
    li.NroId = 7;
    li.TitId = 3;
    li.nroLinea = 2;
    li.IdSolicitud = QStringLiteral("0");
    li.Setmarcas(QStringLiteral("S/M"));
    li.SetclaseBulto(QStringLiteral("BX"));
    li.cantidad = 1234567;
    li.Setdescripcion(QString(1500, u'D')); // a 2000-character row shows the whole text
    li.SetestadoMercancia(QStringLiteral("NU"));
    li.SetunidadPeso(QStringLiteral("KG"));
    li.volumen = importe(0.5);
    TListaCampos l;
    CargaCamposLinea(l, li, entorno());
    QCOMPARE(filas(l),
             (QStringList{"Nro. Linea = 2", "Marcas = S/M [S100 → DATMANL.MARCAS(2024,7,3,2,0)]",
                          "Clase de bulto = BX [S2 → DATMANL.CLASEBULTO(2024,7,3,2,0)]",
                          "Cantidad = 1,234,567 [I → DATMANL.CANTIDAD(2024,7,3,2,0)]",
                          "Cantidad parcial = 0 [I → DATMANL.CANTIDADPARCIAL(2024,7,3,2,0)]",
                          "Descripción = " + QString(1500, u'D') + " [S2000 → DATMANL.DESCRIPCION(2024,7,3,2,0)]",
                          "Estado mercancia = NU [S2 → DATMANL.ESTADOMERCANCIA(2024,7,3,2,0)]",
                          "Manipuleo especial = ", "Unidad de peso = KG [S2 → DATMANL.UNIDADPESO(2024,7,3,2,0)]",
                          "Volumen = 0.50 [D → DATMANL.VOLUMEN(2024,7,3,2,0)]",
                          "Comentario =  [S2000 → DATMANL.COMENTARIO(2024,7,3,2,0)]"}));

    // A container's own number takes the place that the line number has in a line's key. The list
    // is the one just used for the line, and only container rows may remain in it.
    TContenedor c;
    c.AnioId = 2024;
    c.NroId = 7;
    c.TitId = 3;
    c.ContId = 4;
    c.IdSolicitud = QStringLiteral("0");
    c.SetnroContenedor(QStringLiteral("MSCU1234567"));
    c.SetindicadorVacio(QStringLiteral("N"));
    c.Setdimensiones(QStringLiteral("20"));
    c.SettipoCarga(QStringLiteral("FCL"));
    c.SetnroPrecinto(QStringLiteral("P-1"));
    CargaCamposContenedor(l, c, entorno());
    QCOMPARE(filas(l), (QStringList{"Nro. contenedor = MSCU1234567 [S11 → DATMANC.NROCONTENEDOR(2024,7,3,4,0)]",
                                    "Indicador vacio = N", "Dimensiones = 20", "Tipo de carga = FCL",
                                    "Número precinto = P-1 [S20 → DATMANC.NROPRECINTO(2024,7,3,4,0)]"}));
}

void TestCargaCamposMan::registroMan_data() {
    // The same field appears under two captions: with an identifier the manifest counts as
    // registered, with an empty one as presented. The row itself is there in both cases.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("filaId");
    QTest::newRow("registro") << "0101-2024-55"
                              << "Manifiesto registrado = 0101-2024-55";
    QTest::newRow("presentacion") << ""
                                  << "Manifiesto presentado = ";
}

void TestCargaCamposMan::registroMan() {
    QFETCH(QString, id);
    QFETCH(QString, filaId);
    TRegistroMan r;
    r.FechaHoraTrans = QStringLiteral("2024-03-15 10:00:00");
    r.NroTrans = QStringLiteral("77");
    r.IdManifiesto = id;
    r.RefExterna = QStringLiteral("REF-1");
    // 100 letters go in and 80 are expected. None of the rows of this record carries a descriptor,
    // so nothing in it can be edited.
    r.Texto = QString(100, u'T');
    TListaCampos l;
    CargaCamposRegistroMan(l, r, entorno());
    QCOMPARE(filas(l), (QStringList{"Fecha/Hora de transacción = 2024-03-15 10:00:00", "Número de transacción = 77",
                                    filaId, "Ref. externa = REF-1", "Texto = " + QString(80, u'T')}));
}

void TestCargaCamposMan::solicitudDeCorreccion_data() {
    // Status and request number together decide the rows. Status "P" is pending, "S" accepted and
    // "N" denied. The caption of the transaction number has an accent only while pending, and the
    // comparison is exact, so the two spellings must be kept apart.
    QTest::addColumn<QString>("aceptada");
    QTest::addColumn<QString>("solicitud");
    QTest::addColumn<QStringList>("esperado");
    const QString fecha = QStringLiteral("Fecha/Hora de transacción = 2024-03-15 10:00:00");
    QTest::newRow("aceptada") << "S"
                              << "12"
                              << QStringList{fecha, "Número de transaccion = 77", "Id. Solicitud = 12",
                                             "Situación = ACEPTADA"};
    QTest::newRow("denegada") << "N"
                              << "12"
                              << QStringList{fecha, "Número de transaccion = 77", "Id. Solicitud = 12",
                                             "Situación = DENEGADA"};
    // Once resolved, the request shows all four rows even when its number is "-1". The number has
    // an effect only on a pending one.
    QTest::newRow("resuelta sin solicitud")
        << "S"
        << "-1" << QStringList{fecha, "Número de transaccion = 77", "Id. Solicitud = -1", "Situación = ACEPTADA"};
    QTest::newRow("pendiente") << "P"
                               << "12"
                               << QStringList{fecha, "Número de transacción = 77", "Id. Solicitud = 12",
                                              "Situación = RESOLUCION PENDIENTE"};
    // A pending request numbered "-1" shows nothing but its status. Date and transaction number
    // are filled in on the record in this case as well, so it is the number that hides them.
    QTest::newRow("pendiente sin solicitud") << "P"
                                             << "-1" << QStringList{"Situación = RESOLUCION PENDIENTE"};
}

void TestCargaCamposMan::solicitudDeCorreccion() {
    QFETCH(QString, aceptada);
    QFETCH(QString, solicitud);
    QFETCH(QStringList, esperado);
    TItemCorr c;
    c.FechaHoraTrans = QStringLiteral("2024-03-15 10:00:00");
    c.NroTrans = QStringLiteral("77");
    c.IdSolicitud = solicitud;
    c.Aceptada = aceptada;
    TListaCampos l;
    CargaCamposItemCorr(l, c, entorno());
    QCOMPARE(filas(l), esperado);
}

// Every store target the manifest's loaders name is a column of the manifest store, and the key it
// selects by is made of that table's columns.
void TestCargaCamposMan::destinosDelManifiestoSonColumnasDelAlmacen() {
    // Type MATI brings out the vehicle rows, which exist only for land manifests. The dates and
    // amounts set below do the same for the rows that are left out when they have no value, so
    // that their targets are checked too.
    TDatMan m = manifiesto(QStringLiteral("MATI"));
    m.fechaExpedicion = 1;
    TTitulo t;
    t.valorFOB = t.importeFlete = t.importeOGastos = t.MontoSeguroCou = importe(1);
    t.fechaEmbarque = 1;
    TLinea li;
    li.pesoBruto = li.volumen = importe(1);
    TContenedor c;
    TListaCampos cabecera, titulo, linea, contenedor;
    CargaCamposGenerales(cabecera, m, entorno());
    CargaCamposTitulo(titulo, t, entorno());
    CargaCamposLinea(linea, li, entorno());
    CargaCamposContenedor(contenedor, c, entorno());
    // Counts the targets that were checked, since the loop alone would also pass if the loaders
    // gave no editable rows at all.
    int destinos = 0;
    for (const TListaCampos* l : {&cabecera, &titulo, &linea, &contenedor}) {
        for (qsizetype i = 0; i < l->Cantidad(); ++i) {
            const TlvVRapidaItem* d = l->Descriptor(i);
            // A row without a descriptor is read only and has no target. From here on each
            // descriptor of a manifest must have a readable one.
            if (!d)
                continue;
            const auto destino = TDestinoCampo::Lee(d->Query);
            QVERIFY2(destino, qPrintable(d->FieldName));
            // The edited column and the columns of the key go through the same check, because a
            // wrong name in either would make the update fail.
            QStringList columnas{destino->Columna};
            for (const auto& par : destino->Clave)
                columnas << par.first;
            for (const QString& columna : columnas) {
                // RDB$RELATION_FIELDS is the Firebird system table with one row for each column of
                // a table, so a count of "1" means the column exists. TRIM takes off the blanks
                // that pad the stored name.
                const QString n = m_base->consulta(
                    QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' AND "
                                   "TRIM(RDB$FIELD_NAME) = '%2'")
                        .arg(destino->Tabla, columna));
                QVERIFY2(n == QLatin1String("1"), qPrintable(destino->Tabla + QLatin1Char('.') + columna));
            }
            ++destinos;
        }
    }
    // The terms are header, title, line and container, 39 in all. The header has 11 targets in its
    // own test and 12 here with the expedition date. The title goes from 12 to 15 with its
    // optional values, and the line from 9 to 10 with the gross weight. A new editable row needs
    // its term raised.
    QCOMPARE(destinos, 12 + 15 + 10 + 2);
}

// A manifest with its prepared correction's copy ("-1") beside it, both holding the same children:
// an edit of a part read from version "0" changes that version's row and leaves the copy alone.
void TestCargaCamposMan::edicionDelManifiestoSoloEnSuVersion_data() {
    QTest::addColumn<QString>("parte");
    // The caption finds the row whose edit is run, and the column says where the result is looked
    // up in the store. They must belong to the same row, or the final count is 0.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("columna"); // TABLE.COLUMN
    QTest::newRow("cabecera") << "cabecera"
                              << "Referencia externa"
                              << "DATMAN.REFEXTERNA";
    QTest::newRow("título") << "titulo"
                            << "Nombre expedidor"
                            << "DATMANT.NOMEXPEDIDOR";
    QTest::newRow("línea") << "linea"
                           << "Marcas"
                           << "DATMANL.MARCAS";
    QTest::newRow("contenedor") << "contenedor"
                                << "Número precinto"
                                << "DATMANC.NROPRECINTO";
}

void TestCargaCamposMan::edicionDelManifiestoSoloEnSuVersion() {
    QFETCH(QString, parte);
    QFETCH(QString, caption);
    QFETCH(QString, columna);
    const QString cero = QStringLiteral("0");
    const QString copia = QStringLiteral("-1");
    // One manifest is stored twice below. The save under "0" gets 0 and 0 for year and number and
    // gives back the pair it was stored under. That pair then goes into the second save, so the
    // two versions differ only in the request.
    const TDatMan guardado = qbxtest::datManCompleto(1, 1, 1);
    const auto fila = m_base->man->GuardaManifiesto(guardado, cero, 0, 0);
    QVERIFY(fila);
    m_base->man->GuardaManifiesto(guardado, copia, fila->AnioId, fila->NroId);
    // Proves that the copy has its own container row. Without it the last check, that nothing
    // changed in the copy, would hold even if the copy had not been saved.
    QCOMPARE(m_base->cuenta(QStringLiteral("DATMANC"), fila->AnioId, fila->NroId, copia), 1);
    // Reads back version "0" only. The records must come from the store, because the key values
    // inside them are what the loaders put into the store target of each row.
    std::optional<TDatMan> m = m_base->man->LeeManifiesto(fila->AnioId, fila->NroId, true, cero);
    QVERIFY(m && m->Titulos.size() == 1);
    TTitulo& t = m->Titulos[0];
    // Both lists are indexed at 0 further down, so an empty one has to stop the test here.
    QVERIFY(!t.Lineas.isEmpty() && !t.Contenedores.isEmpty());

    TListaCampos l;
    if (parte == QLatin1String("cabecera"))
        CargaCamposGenerales(l, *m, entorno());
    else if (parte == QLatin1String("titulo"))
        CargaCamposTitulo(l, t, entorno());
    else if (parte == QLatin1String("linea"))
        CargaCamposLinea(l, t.Lineas[0], entorno());
    else
        CargaCamposContenedor(l, t.Contenedores[0], entorno());
    // indexOf gives -1 for an unknown caption, which the next check catches before the number is
    // used as a row. That check also rejects a row without a descriptor, whose query would be read
    // through a null pointer.
    const qsizetype i = captions(l).indexOf(caption);
    QVERIFY(i >= 0 && l.Descriptor(i));
    // Turns the row's query into the statements and key values of an update. All four edited rows
    // are texts, hence the fixed "S".
    const auto a = ActualizacionCampo(l.Descriptor(i)->Query, QStringLiteral("S"));
    QVERIFY(a);
    // A negative result is taken as failure. Zero would pass here, so whether a row really changed
    // is settled only by the counts at the end.
    QVERIFY(m_base->dat->EjecutaQueryCampo(a->Sentencias, QStringLiteral("NUEVO"), a->Clave) >= 0);

    // Splits "DATMANT.NOMEXPEDIDOR" at the point: the first section is the table, and the one
    // taken inside the lambda is the column.
    const QString tabla = columna.section(u'.', 0, 0);
    // Counts the rows of one version that now hold the new text. Year, number and request restrict
    // it to the manifest of this run, and title, line or container number are left out, so a
    // change to a second row of the same version would also be counted.
    const auto cambiadas = [&](const QString& version) {
        return m_base
            ->consulta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ANIOID = %2 AND NROID = %3 AND IDSOLICITUD = "
                                      "'%4' AND %5 = 'NUEVO'")
                           .arg(tabla)
                           .arg(fila->AnioId)
                           .arg(fila->NroId)
                           .arg(version, columna.section(u'.', 1)))
            .toInt();
    };
    // Exactly one changed row in version "0" and none in the copy. If the request were missing
    // from the update's key, the copy's row would change along with it and the second count would
    // be 1.
    QCOMPARE(cambiadas(cero), 1);
    QCOMPARE(cambiadas(copia), 0);
}

// ---- transit ----

void TestCargaCamposMan::cabeceraTransito() {
    // A transit has no request versions, so its key is just year and number: "(2024,9)". Most
    // fields are left at their defaults to show that their rows appear all the same.
    TDatDtiDB d;
    d.AnioId = 2024;
    d.NroId = 9;
    d.idDeclarante = 55;
    d.SetidentificadorDTI(QStringLiteral("DTI-1"));
    d.SetpaisProc(QStringLiteral("GT"));
    d.SetaduanaPar(QStringLiteral("GT01"));
    d.SetidExportador(QStringLiteral("0801"));
    d.Setexportador(QStringLiteral("CAFE EL MAYA"));
    d.SetdireccionExp(QString(120, u'E')); // a 100-character row still shows all it holds
    // Day count 45000 is 15/03/2023. The departure date is left at zero and shows as 30/12/1899,
    // the day the count starts from, whereas the manifest's loaders leave a zero date out.
    d.fechaAduPar = 45000;
    d.plazoTransito = 3;
    d.pesoTransporteKg = 15000.5;
    TListaCampos l;
    CargaCamposGenerales(l, d, entorno());
    // Every row always, dates and amounts even when zero.
    QCOMPARE(filas(l),
             (QStringList{"Usuario DUXEL = 55",
                          "Identificador DTI = DTI-1 [S17^ → DATDTI.IDENTIFICADORDTI(2024,9)]",
                          "Identificador Tránsito = ",
                          "País Procedencia = GT [S2^ → DATDTI.PAISPROC(2024,9)]",
                          "Aduana de Partida = GT01 [S4^ → DATDTI.ADUANAPAR(2024,9)]",
                          "País Destino =  [S2^ → DATDTI.PAISDST(2024,9)]",
                          "Aduana Destino =  [S5^ → DATDTI.ADUANADST(2024,9)]",
                          "RTN del Exportador = 0801",
                          "Nombre del Exportador = CAFE EL MAYA",
                          "Dirección del Exportador = " + QString(120, u'E') + " [S100 → DATDTI.DIRECCIONEXP(2024,9)]",
                          "Tel/Fax del Exportador =  [S35 → DATDTI.TELFAXEXP(2024,9)]",
                          "Nombre del Consignatario =  [S100 → DATDTI.CONSIGNATARIO(2024,9)]",
                          "Dirección Consignatario =  [S100 → DATDTI.DIRECCIONCGT(2024,9)]",
                          "Tel/Fax Consignatario =  [S35 → DATDTI.TELFAXCGT(2024,9)]",
                          "Código Transportista = ",
                          "Nombre Transportista = ",
                          "Dirección Transportista =  [S100 → DATDTI.DIRECCIONTRN(2024,9)]",
                          "Tel/Fax del Transportista =  [S35 → DATDTI.TELFAXTRN(2024,9)]",
                          "Fecha Aduana Partida = 15/03/2023 [F → DATDTI.FECHADUPAR(2024,9)]",
                          "Fecha Salida Transito = 30/12/1899 [F → DATDTI.FECHASALIDATRANSITO(2024,9)]",
                          "Hora Salida Transito =  [S20 → DATDTI.HORASALIDATRANSITO(2024,9)]",
                          "Plazo Transito = 3 [I → DATDTI.PLAZOTRANSITO(2024,9)]",
                          "Numero Contenedor =  [S25 → DATDTI.NROCONTENEDOR(2024,9)]",
                          "Matricula Transporte = ",
                          "País Registro Transporte =  [S2^ → DATDTI.PAISREGISTROTRANSPORTE(2024,9)]",
                          "Número Ejes Transporte = 0 [I → DATDTI.NROEJESTRANSPORTE(2024,9)]",
                          "Peso Transporte = 15,000.50 [D → DATDTI.PESOTRANSPORTEKG(2024,9)]",
                          "Marca Transporte = ",
                          "Motor Transporte = ",
                          "Chasis Transporte = ",
                          "Número de Precinto =  [S20 → DATDTI.NROPRECINTO(2024,9)]",
                          "Número Matricula Remolque =  [S17 → DATDTI.MATRICULAREMOLQUE(2024,9)]",
                          "País Registro Remolque =  [S2^ → DATDTI.PAISREGISTROREMOLQUE(2024,9)]",
                          "Número Ejes Remolque = 0 [I → DATDTI.NROEJESREMOLQUE(2024,9)]",
                          "Peso Remolque = 0.00 [D → DATDTI.PESOREMOLQUEKG(2024,9)]",
                          "Paginas DTI = 0 [I → DATDTI.PAGINASDTI(2024,9)]",
                          "Nombre Conductor =  [S35 → DATDTI.NOMBRECONDUCTOR(2024,9)]",
                          "Documento Conductor =  [S35 → DATDTI.DOCCONDUCTOR(2024,9)]",
                          "País Conductor =  [S2^ → DATDTI.PAISCONDUCTOR(2024,9)]",
                          "Número Licencia Conductor =  [S25 → DATDTI.LICENCIACONDUCTOR(2024,9)]",
                          "País Emision Licencia =  [S2^ → DATDTI.PAISLICCONDUCTOR(2024,9)]",
                          "Marca Bultos =  [S35 → DATDTI.MARCASBULTOS(2024,9)]",
                          "Número Referencia =  [S17 → DATDTI.REFERENCIAEXT(2024,9)]"}));
}

void TestCargaCamposMan::itemTransito_data() {
    QTest::addColumn<bool>("cancela");
    QTest::addColumn<QStringList>("cancelacion");
    QTest::newRow("sin cancelacion") << false << QStringList{};
    // The unit appears only as its description, KILOGRAMO, and not with the code in front as
    // elsewhere. The quantity is a present zero, so it has a row.
    QTest::newRow("cancela un item") << true
                                     << QStringList{"Declaración a Cancelar = 24HN0101", "Nro. Item a Cancelar = 4",
                                                    "Unidades a Cancelar = KILOGRAMO", "Cantidad a Cancelar = 0.00"};
}

// The stored item and the item in its editor show the same rows; only the stored one says where an
// edit is stored.
void TestCargaCamposMan::itemTransito() {
    QFETCH(bool, cancela);
    QFETCH(QStringList, cancelacion);
    TItemDtiDB i;
    i.AnioId = 2024;
    i.NroId = 9;
    // The item number completes the key, giving "(2024,9,2)". Its own row is read only.
    i.nroItem = 2;
    i.cantBultos = 10;
    i.SetclaseBultos(QStringLiteral("BX"));
    i.SetpartidaAraSAC(QStringLiteral("0101.21.00.00.00"));
    i.pesoBrutoKg = 1200;
    i.valorDeclarado = 5000.75;
    // 60 letters against the 50 that the row displays. The edit length in the expected row is 500.
    i.Setdescripcion(QString(60, u'C'));
    if (cancela) {
        i.SetdecACancelar(QStringLiteral("24HN0101"));
        i.nroItemACancelar = 4;
        i.SetuniCancelar(QStringLiteral("KGM"));
        i.cantCancelar = importe(0);
    }
    // The cancellation rows, if the case has them, go at the end and without a bracket: they are
    // shown but cannot be edited.
    const QStringList almacenado =
        QStringList{"Número de item = 2",
                    "Cantidad de Bultos = 10 [I → DATDTII.CANTBULTOS(2024,9,2)]",
                    "Clase bulto = BX [S2 → DATDTII.CLASEBULTOS(2024,9,2)]",
                    "Posición arancelaria = 0101.21.00.00.00 [S16 → DATDTII.PARTIDAARASAC(2024,9,2)]",
                    "Peso Bruto = 1,200.00 [D → DATDTII.PESOBRUTOKG(2024,9,2)]",
                    "Valor Declarado = 5,000.75 [D → DATDTII.VALORDECLARADO(2024,9,2)]",
                    "Descripción = " + QString(50, u'C') + " [S500 → DATDTII.DESCRIPCION(2024,9,2)]"} +
        cancelacion;
    TListaCampos l;
    CargaCamposItemDti(l, i, entorno());
    QCOMPARE(filas(l), almacenado);

    // The same object seen through its base type. The loader is chosen by the static type, so this
    // reference selects the form for the item in its editor, which gives no store target.
    TItemDti& enEditor = i;
    CargaCamposItemDti(l, enEditor, entorno());
    QStringList sinDestino = almacenado;
    // Removes only the arrow and the target, so "[I → DATDTII.CANTBULTOS(2024,9,2)]" becomes
    // "[I]". Edit kind and length stay and must therefore agree between the two forms.
    static const QRegularExpression destino(QStringLiteral(" → [A-Z]+\\.[A-Z]+\\([0-9,]+\\)"));
    for (QString& f : sinDestino)
        f.remove(destino);
    QCOMPARE(filas(l), sinDestino);
}

void TestCargaCamposMan::bultoTransito() {
    // Here the line number is the third part of the key, and the line's own row is read only.
    // Quantity and weight are the two values that can be edited.
    TLineaBultoDtiDB b;
    b.AnioId = 2024;
    b.NroId = 9;
    b.nroLinea = 1;
    b.cantAfectada = 10;
    b.pesoAfectado = 12.5;
    TListaCampos l;
    CargaCamposBultoDti(l, b, entorno());
    QCOMPARE(filas(l),
             (QStringList{"Número de linea = 1", "Cantidad afectada = 10 [I → DATDTIB.CANTAFECTADA(2024,9,1)]",
                          "Peso afectado = 12.50 [D → DATDTIB.PESOAFECTADO(2024,9,1)]"}));
}

// ---- container inventory ----

void TestCargaCamposMan::itemInventario_data() {
    QTest::addColumn<bool>("cantidades");
    QTest::addColumn<QStringList>("esperado");
    // These rows appear with or without quantities, after them when there are any. Countries and
    // goods status are expected as bare codes, without the description that other records add.
    const QStringList textos{"País origen = US", "País procedencia/Destino = US", "País aquisición = US",
                             "Estado mercancia = NU", "Descripción = CABALLOS"};
    // The commercial unit is the one editable row of this record and has no store target, hence
    // "[S2]" alone. Each of the nine optional quantities that is unset loses its row.
    QTest::newRow("sin cantidades") << false
                                    << QStringList{"Unidad comercial = U [S2]", "Unidad estadistica = KGM"} + textos;
    // The units stay next to their quantities, so the quantity rows are woven between them instead
    // of forming a block. Zero packages and zero other costs are present values and show as 0.00.
    QTest::newRow("con cantidades") << true
                                    << QStringList{"Peso Neto = 1,000.00",
                                                   "Peso Bruto = 1,100.50",
                                                   "Cantidad de bultos = 0.00",
                                                   "Unidad comercial = U [S2]",
                                                   "Cantidad comercial = 2.00",
                                                   "Unidad estadistica = KGM",
                                                   "Cantidad estadistica = 1,000.00",
                                                   "Importe FOB = 5,000.00",
                                                   "Importe flete = 300.00",
                                                   "Importe seguro = 50.00",
                                                   "Importe otros gastos = 0.00"} +
                                           textos;
}

void TestCargaCamposMan::itemInventario() {
    QFETCH(bool, cantidades);
    QFETCH(QStringList, esperado);
    TXItemInvCont x;
    x.uniComercial = QStringLiteral("U");
    x.uniEstadistica = QStringLiteral("KGM");
    x.paisOrigen = x.paisProcDestino = x.paisAdquisicion = QStringLiteral("US");
    x.estadoMercancia = QStringLiteral("NU");
    x.descripcion = QStringLiteral("CABALLOS");
    if (cantidades) {
        x.pesoNeto = importe(1000);
        x.pesoBruto = importe(1100.5);
        x.cantBultos = importe(0);
        x.cantComercial = importe(2);
        x.cantEstadistica = importe(1000);
        x.importeFOB = importe(5000);
        x.importeFlete = importe(300);
        x.importeSeguro = importe(50);
        x.importeOGastos = importe(0);
    }
    TListaCampos l;
    CargaCamposItemInvCont(l, x, entorno());
    QCOMPARE(filas(l), esperado);
}

// An edit through a row's descriptor reaches the record shown, for each kind of row.
void TestCargaCamposMan::edicionLlegaAlRegistro() {
    // Gives null both for a caption that is not there and for a read-only row. The checks after
    // each call thus cover the two cases before the pointer is used.
    const auto descriptor = [](const TListaCampos& l, const QString& caption) -> TlvVRapidaItem* {
        const qsizetype i = captions(l).indexOf(caption);
        return i < 0 ? nullptr : l.Descriptor(i);
    };
    TTitulo t;
    // The amount has to be present before loading, since without it the row is left out and there
    // would be no descriptor to edit through.
    t.valorFOB = importe(1);
    TListaCampos lt;
    CargaCamposTitulo(lt, t, entorno());
    TlvVRapidaItem* fob = descriptor(lt, QStringLiteral("Importe FOB"));
    // A descriptor points into the record itself through the member for its kind: double here,
    // then int, date and text. The record must therefore outlive any use of the list's
    // descriptors, which is why each one is declared before its list.
    QVERIFY(fob && fob->Valordouble);
    *fob->Valordouble = 99.5;
    QCOMPARE(t.valorFOB->Valor, 99.5);

    TLinea li;
    TListaCampos ll;
    CargaCamposLinea(ll, li, entorno());
    TlvVRapidaItem* cantidad = descriptor(ll, QStringLiteral("Cantidad"));
    QVERIFY(cantidad && cantidad->Valorint);
    // The format goes along with the descriptor and matches the thousands marks of the displayed
    // text, as in 1,234,567 for a line's quantity.
    QCOMPARE(cantidad->Format, QStringLiteral("#,###,##0"));
    *cantidad->Valorint = 7;
    QCOMPARE(li.cantidad, 7);

    TDatDtiDB d;
    TListaCampos ld;
    CargaCamposGenerales(ld, d, entorno());
    // The record is empty, but the transit's loader shows zero dates, so this row exists without
    // setting anything first.
    TlvVRapidaItem* fecha = descriptor(ld, QStringLiteral("Fecha Salida Transito"));
    QVERIFY(fecha && fecha->Valordate);
    *fecha->Valordate = 45000;
    QCOMPARE(d.fechaSalidaTransito, 45000.0);

    TItemDti i;
    TListaCampos li2;
    CargaCamposItemDti(li2, i, entorno());
    TlvVRapidaItem* clase = descriptor(li2, QStringLiteral("Clase bulto"));
    QVERIFY(clase && clase->Valorstr);
    // No store target, as expected for an item in its editor, and still the descriptor has a
    // pointer to the field. An edit of such a row ends in the record in memory.
    QVERIFY(clase->Query.isEmpty());
    *clase->Valorstr = QStringLiteral("PK");
    QCOMPARE(i.claseBultos, QStringLiteral("PK"));

    TXItemInvCont x;
    TListaCampos lx;
    CargaCamposItemInvCont(lx, x, entorno());
    TlvVRapidaItem* unidad = descriptor(lx, QStringLiteral("Unidad comercial"));
    // The inventory item behaves like the item in its editor: an empty query, with the text
    // written directly into the record.
    QVERIFY(unidad && unidad->Valorstr && unidad->Query.isEmpty());
    *unidad->Valorstr = QStringLiteral("KG");
    QCOMPARE(x.uniComercial, QStringLiteral("KG"));
}

// Supplies main(), which creates the application object and runs the slots of the class. The moc
// file is included after it because the class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_MAIN(TestCargaCamposMan)
#include "test_cargacamposman.moc"
