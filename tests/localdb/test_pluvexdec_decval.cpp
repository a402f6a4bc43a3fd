// Value declarations in the declaration store, on a real embedded document database with the
// value-declaration tables and a fixture catalog: saving, reading and rewriting a whole value
// declaration, numbering, amounts, supplier registration and association, the list of registered
// sheets not yet associated, deletion and the transaction modes.

#include "catalog_fixture.h"
#include "dm_PluvexDec_DecVal.h"
#include "localdb_fixture.h"

#include "qbx_datetime.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"
#include "qbx_systemhelpers.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>

using qbxtest::EntornoPrueba;

namespace {

// Importer used by default. It differs from kRtnCatalogo, so a filter on one must leave out the
// declarations of the other, which the list of unassociated sheets checks.
const QString kRtn = QStringLiteral("08019000000001");
// Known to the fixture catalog as an "IMEX" company (" CAFE EL MAYA ").
const QString kRtnCatalogo = QStringLiteral("08011999000001");

// Gives a date with no time of day, so a value built here equals one read back from a column that
// keeps only the date.
TDateTime dia(int y, int m, int d) {
    return qbx::fromQDate(QDate(y, m, d));
}

// Fills an item with values that depend on n, so that items swapped or stored twice show up in the
// comparison. The fields set here must survive a save and a read unchanged, so they have to fit
// their columns.
TItemDecValor nuevoItem(int n) {
    TItemDecValor it;
    it.NroItem = 40 + n; // not the position: the store numbers items itself
    it.uniComercial = QStringLiteral("UN");
    it.cantComercial = 10.25 + n;
    it.nroItemVinculadoDec = n;
    it.designacionComercial = QStringLiteral("ARTICULO %1").arg(n);
    it.caracteristicasMercancias = QStringLiteral("COLOR ROJO");
    it.marcaMercancias = QStringLiteral("MARCA");
    it.modeloMercancias = QStringLiteral("MOD-%1").arg(n);
    // Three characters fill ESTADOMERCANCIAS, a VARCHAR(3), completely. A longer code here would
    // make each save that uses this item fail.
    it.estadoMercancias = QStringLiteral("NUE");
    it.paisOriMercancias = QStringLiteral("CN");
    it.posArancelaria = QStringLiteral("8471.30.00.00");
    // Six decimals use the full scale of the NUMERIC(18, 6) column. A seventh would be lost in the
    // store and the record read back would no longer equal the one saved.
    it.precioUnitario = 12.345678;
    it.totalFOBUnitario = 123.456789 + n;
    it.PrecioUnitarioEx = 1.5;
    it.TotalFOBUnitarioEx = 15.25;
    it.Flete = 1.25;
    it.Seguro = 0.5;
    it.OtrosGastos = 0.75;
    it.FleteEx = 2;
    it.SeguroEx = 1;
    it.OtrosGastosEx = 0.125;
    it.Embarque = QStringLiteral("EMB-1");
    it.Stock = QStringLiteral("ST-1");
    it.DatosAdicionales = QStringLiteral("A=1\r\nB=2");
    it.PesoBruto = 3.5;
    it.PesoNeto = 3.25;
    return it;
}

// Builds an invoice with both optional boxes present and the given number of items. Tests that
// need an invoice without data reset InfoFact or DetValorAdu afterwards.
TFactura nuevaFactura(const QString& numero, int items) {
    TFactura fa;
    fa.FactId = 7; // not the position
    fa.PaisTrans = QStringLiteral("US");
    fa.IncoTerms = QStringLiteral("FOB");
    fa.IncoTermsExtra = QStringLiteral("FOB MIAMI");
    fa.LugarEntrega = QStringLiteral("MIAMI");
    fa.PaisEmbarque = QStringLiteral("US");
    fa.LugarEmbarque = QStringLiteral("PUERTO");
    fa.Divisa = QStringLiteral("USD");
    fa.CotDivisa = 24.512345;
    fa.NroDVA = QStringLiteral("NRODVA-") + numero;
    fa.DatosAdicionales = QStringLiteral("F=") + numero;
    // emplace creates the box inside the invoice and the reference writes straight into it, so
    // nothing has to be copied back at the end.
    TInfoFact& i = fa.InfoFact.emplace();
    i.nroFactura = numero;
    i.fecha = dia(2024, 2, 1);
    i.nomIntermediario = QStringLiteral("INTERMEDIARIO");
    i.domIntermediario = QStringLiteral("CALLE 1");
    i.ciuIntermediario = QStringLiteral("CIUDAD");
    i.paisIntermediario = QStringLiteral("MX");
    i.telIntermediario = QStringLiteral("555-1");
    i.faxIntermediario = QStringLiteral("555-2");
    i.emailIntermediario = QStringLiteral("i@x.com");
    i.tipoIntermediario = QStringLiteral("01");
    i.otroIntermediario = QStringLiteral("OTRO INT");
    i.numeroContrato = QStringLiteral("CT-9");
    i.fechaContrato = dia(2023, 12, 1);
    i.formaEnvio = QStringLiteral("02");
    i.otraFormaEnvio = QStringLiteral("OTRA ENVIO");
    i.pagoEfectuado = QStringLiteral("S");
    i.formaPago = QStringLiteral("03");
    i.otraFormaPago = QStringLiteral("OTRA PAGO");
    i.paisExportacion = QStringLiteral("US");
    i.fechaExportacion = dia(2024, 2, 10);
    i.restricciones = QStringLiteral("N");
    i.descRestricciones = QStringLiteral("SIN RESTRICCIONES");
    i.contraprestacion = QStringLiteral("N");
    i.descContraprestacion = QStringLiteral("SIN CONTRAPRESTACION");
    i.ventaCondicionada = QStringLiteral("N");
    i.vinculacionCompVend = QStringLiteral("S");
    i.tipoVinculacion = QStringLiteral("FILIAL");
    i.vincInfluenciaPrecio = QStringLiteral("N");
    i.pagoDescuentos = QStringLiteral("N");
    i.conceptoPorPagosDesc = QStringLiteral("NINGUNO");
    i.existenCanones = QStringLiteral("N");
    i.razonPago = QStringLiteral("NINGUNA");
    // Every amount given and different, so that a column mixed up with another shows.
    TDetValorAdu& det = fa.DetValorAdu.emplace();
    // Counts only the optional amounts, not all the fields, so the n-th amount gets 100 * n +
    // 0.25. The first is 100.25, the 17th 1700.25 and the 23rd 2300.25, the figures
    // columnasGuardadas_data expects. Adding or moving an amount in the record's field table
    // shifts those expected values.
    int n = 0;
    // The field table ends at an entry whose name is null. Since member() yields an untyped
    // address, the cast is right only for fields of kind O, which is why the kind is tested before
    // the write.
    for (const qbx::FieldInfo* f = TDetValorAdu::RecordInfo().fields; f->name; ++f)
        if (f->kind == qbx::FieldKind::O)
            *static_cast<std::optional<TDouble>*>(f->member(&det)) = TDouble{100.0 * ++n + 0.25};
    // Counting starts at 1, so nroItemVinculadoDec and the article names match the positions that
    // the store gives the items.
    for (int k = 1; k <= items; ++k)
        fa.Items << nuevoItem(k);
    return fa;
}

// Makes a supplier without invoices. The acceptance date is a parameter because reading sorts by
// it, latest first. NumId, idDva and the association are not set, so by default the store draws
// the number and the supplier counts as neither registered nor associated.
TProveedor nuevoProveedor(const QString& nombre, TDateTime aceptacion) {
    TProveedor p;
    p.ProvId = 9; // not the position
    p.nombre = nombre;
    p.domicilio = QStringLiteral("AVENIDA ") + nombre;
    p.condicionComercial = QStringLiteral("01");
    p.otraCondicion = QStringLiteral("OTRA");
    p.Ciudad = QStringLiteral("MIAMI");
    p.Pais = QStringLiteral("US");
    p.Telefono = QStringLiteral("305-1");
    p.Fax = QStringLiteral("305-2");
    p.Email = QStringLiteral("p@x.com");
    p.FechaAlta = dia(2024, 1, 2);
    p.FechaAceptacion = aceptacion;
    p.idAduanaIngreso = QStringLiteral("0101");
    p.idAduanaDespacho = QStringLiteral("0202");
    p.DatosAdicionales = QStringLiteral("P=") + nombre;
    return p;
}

// Two suppliers of two invoices each; the second supplier was accepted later, so it reads first.
TDecVal nuevaDecVal(const QString& rtn = kRtn) {
    // Four invoices hold 2, 1, 1 and 3 items, seven in all. Many tests rely on these counts and on
    // supplier A being saved at position 1 and B at position 2, while a read returns B at index 0
    // and A at index 1.
    TDecVal d;
    d.declaracion = QStringLiteral("DEC-001");
    d.PreImpreso = QStringLiteral("PRE-123");
    d.LugarDeclaracion = QStringLiteral("TEGUCIGALPA");
    d.idDeclarante = 77;
    // One property that is stored in two columns, OBSERVACIONES and COMENTARIO. Only the first
    // changes when the notes are updated on their own.
    d.observaciones = QStringLiteral("NOTAS DEL CLIENTE");
    d.idAduanaIngreso = QStringLiteral("0101");
    d.idAduanaDespacho = QStringLiteral("0202");
    d.fechaAceptDecla = dia(2024, 3, 15);
    d.nomImportador = QStringLiteral("IMPORTADORA DEL NORTE");
    d.rtnImportador = rtn;
    d.numRegImportador = QStringLiteral("REG-9");
    d.dirImportador = QStringLiteral("BARRIO CENTRO");
    d.ciuImportador = QStringLiteral("TEGUCIGALPA");
    d.paisImportador = QStringLiteral("HN");
    d.telImportador = QStringLiteral("2222-1");
    d.faxImportador = QStringLiteral("2222-2");
    d.emailImportador = QStringLiteral("imp@x.hn");
    d.nivComImportador = QStringLiteral("01");
    d.otrNivComImportador = QStringLiteral("MAYORISTA");
    d.DatosAdicionales = QStringLiteral("X=1");
    TProveedor a = nuevoProveedor(QStringLiteral("PROVEEDOR A"), dia(2024, 1, 10));
    a.Facturas << nuevaFactura(QStringLiteral("A-1"), 2) << nuevaFactura(QStringLiteral("A-2"), 1);
    TProveedor b = nuevoProveedor(QStringLiteral("PROVEEDOR B"), dia(2024, 2, 20));
    b.Facturas << nuevaFactura(QStringLiteral("B-1"), 1) << nuevaFactura(QStringLiteral("B-2"), 3);
    d.Provedores << a << b;
    return d;
}

// What a stored value declaration reads as: the record with the store's keys and numbers, its
// suppliers in the order given (positions in the saved record).
TDecVal comoSeLee(const TDecVal& guardado, int anio, int nro, const QList<int>& orden) {
    // The copy keeps what the save wrote into the record, above all the drawn NumId. Pass the
    // record as it stands after the save, not a freshly built one, or the supplier numbers will
    // differ.
    TDecVal d = guardado;
    d.AnioId = anio;
    d.NroId = nro;
    d.Provedores.clear();
    // The entries are zero-based positions in the saved record, while ProvId counts from 1. With
    // {1, 0} the result holds supplier B with ProvId 2 first and then supplier A with ProvId 1:
    // the order of reading changes, the stored number does not.
    for (int pos : orden) {
        TProveedor p = guardado.Provedores.at(pos);
        p.AnioId = anio;
        p.NroId = nro;
        p.ProvId = pos + 1;
        // Invoice numbers start again at 1 for each supplier and item numbers at 1 for each
        // invoice. They replace the ids 7 and 40 + n that the builders put in.
        for (qsizetype j = 0; j < p.Facturas.size(); ++j) {
            TFactura& fa = p.Facturas[j];
            fa.AnioId = anio;
            fa.NroId = nro;
            fa.ProvId = p.ProvId;
            fa.FactId = static_cast<int>(j + 1);
            for (qsizetype k = 0; k < fa.Items.size(); ++k) {
                TItemDecValor& it = fa.Items[k];
                it.AnioId = anio;
                it.NroId = nro;
                it.ProvId = fa.ProvId;
                it.FactId = fa.FactId;
                it.NroItem = static_cast<int>(k + 1);
            }
        }
        d.Provedores << p;
    }
    return d;
}

// Converts the records to JSON only when they differ, so that a failed check prints their
// contents. QCOMPARE returns from the function it stands in, so the macro fits only functions that
// return void. The do/while wrapper makes it a single statement after an if.
#define QBX_COMPARE_RECORD(actual, expected)                                                                           \
    do {                                                                                                               \
        if (!((actual) == (expected)))                                                                                 \
            QCOMPARE((actual).ToJSON(), (expected).ToJSON());                                                          \
    } while (false)

} // namespace

// Both databases and the store are opened once and shared by all the tests. Rows are deleted after
// each test, but sequences are not reset, so a test may compare numbers with one another and must
// not expect a fixed drawn number. Qt Test runs init and cleanup around each data row as well, so
// each row starts with empty tables.
class TestPluvexDecVal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tablasEIndicesCreados();
    void tiposQueLaActualizacionCompara_data();
    void tiposQueLaActualizacionCompara();

    void guardaLeeYReescribe();
    void columnasGuardadas_data();
    void columnasGuardadas();
    void importeAusenteOCero_data();
    void importeAusenteOCero();
    void numeroDeProveedor_data();
    void numeroDeProveedor();
    void asociacionEnBlancoQuedaNula_data();
    void asociacionEnBlancoQuedaNula();
    void estatusLeidoDelNumeroDva_data();
    void estatusLeidoDelNumeroDva();
    void facturaSinDatosSeGuardaVacia();
    void nombreDelImportador();
    void reescrituraConservaElRegistroDelCliente();
    void claveInexistente();

    void registroYEstatusDeva();
    void actualizaAsociacion();
    void actualizaFacturas();
    void listaSinAsociar();
    void observacionesYEliminacion();

    void fallaEnTransaccionPropiaRevierte();
    void fallaEnTransaccionAjenaLanza();
    void lecturaDentroDeTransaccionAjena();

private:
    TdmPluvexDecVal& almacen() { return *m_almacen; }
    // Saves d and returns its key, year and number, or {0, 0} if the save failed. The save also
    // writes the key and the supplier numbers into d.
    std::pair<int, int> guarda(TDecVal& d);
    // The first column of the first row, with the value declaration's key bound to :ANIOID, :NROID.
    QVariant valor(const QString& sql, int anio, int nro);
    int cuenta(const char* tabla, int anio, int nro);
    void fijaFechaAlta(int anio, int nro, const QDateTime& fecha);

    // The order of these members matters, since they are destroyed from last to first: the store
    // goes before the two modules it was built on, and the database module before its settings and
    // the temporary folder that holds the database.
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogos;
    std::unique_ptr<TdmReferencias> m_refs;
    QTemporaryDir m_dir;
    QString m_base;
    EntornoPrueba m_entorno;
    std::unique_ptr<TdmPluvexDat> m_dat;
    std::unique_ptr<TdmPluvexDecVal> m_almacen;
    std::unique_ptr<qbx::MessageScript> m_cuadros;
};

// Runs once before the tests. If a check fails here, Qt Test does not run them, so they can use
// the members without testing them for null.
void TestPluvexDecVal::initTestCase() {
    // The catalog fixture chooses the run's machine folder (and so the Firebird lock folder) for
    // both databases.
    m_catalogos = std::make_unique<qbxtest::CatalogFixture>();
    m_refs =
        m_catalogos->open(m_catalogos->createCatalog(QStringLiteral("catalogo.fdb"), {QStringLiteral("catalogo.sql")}));
    QVERIFY(m_refs);

    m_base = qbxtest::creaBase(m_dir);
    // Points the settings at the new database before the module below is built from them.
    m_entorno.modifica([&](TPluvexDatAjustes& a) { a = qbxtest::ajustesLocales(m_base); });
    m_dat = std::make_unique<TdmPluvexDat>(m_entorno);
    m_dat->AbrirBaseDatos();
    // The outcome of opening is read from LastError, and an empty text means that it worked.
    QCOMPARE(m_dat->LastError(), QString());
    // The creation statements go through the calls ending in 2, begin, create and end alike. They
    // run in the order of the list, and the transaction ends before the store first uses the
    // tables.
    QVERIFY(m_dat->BeginTransaction2());
    for (const QString& sql : TdmPluvexDecVal::SentenciasCreacion())
        m_dat->CreateQuery2(sql)->ExecSQL();
    m_dat->EndTransaction2();
    m_almacen = std::make_unique<TdmPluvexDecVal>(*m_dat, *m_refs);
}

// Gives each test, and each data row, its own record of message boxes, so a box shown in one test
// is not counted in the next.
void TestPluvexDecVal::init() {
    m_cuadros = std::make_unique<qbx::MessageScript>();
}

// Restores the common state: no open transaction, no rows, no message box left unseen. It runs
// after a failed test too.
void TestPluvexDecVal::cleanup() {
    // A failed check returns from the test at once and can leave its transaction open. Backing it
    // out first keeps the deletions below from joining that unfinished work.
    if (m_dat->InTransaction())
        m_dat->BackoutTransaction();
    // IMPORTADORES is emptied as well because saving a declaration stores its importer as a
    // client. A client left behind would give its name to a later test's declaration with the same
    // importer.
    for (const char* tabla : {"DECVAL", "DECVALP", "DECVALF", "DECVALL", "IMPORTADORES"})
        qbxtest::ejecuta(*m_dat, QStringLiteral("DELETE FROM %1").arg(QLatin1StringView(tabla)));
    // A box that a test did not look at is a failure of that test.
    const QList<qbx::MensajeMostrado> cuadros = m_cuadros->shown();
    // The list was copied above and the script is released before the loop, because QFAIL leaves
    // the function at the first box.
    m_cuadros.reset();
    for (const qbx::MensajeMostrado& m : cuadros)
        QFAIL(qPrintable(QStringLiteral("unexpected box %1: %2").arg(m.titulo, m.texto)));
}

// Returns a value, so it cannot use the Qt Test checks, which return nothing. Callers detect
// failure by a number of 0, and should test nro > 0 where a failed save could be mistaken for
// something else.
std::pair<int, int> TestPluvexDecVal::guarda(TDecVal& d) {
    const std::optional<TItemListaDecVal> fila = almacen().GuardaDeclaracionValor(d);
    if (!fila)
        return {0, 0};
    return {fila->AnioId, fila->NroId};
}

// With no rows the result is an invalid QVariant, which toInt() turns into 0 and toString() into
// an empty text. The queries read from the database and not through the store, so a mistake made
// alike in saving and reading still shows.
QVariant TestPluvexDecVal::valor(const QString& sql, int anio, int nro) {
    // The flag tells whether this call began the transaction. Only then is it ended below, so a
    // query made inside a test's own transaction neither commits nor closes it.
    const bool propia = m_dat->BeginTransaction();
    QVariant v;
    {
        // The inner block destroys the query before the transaction ends.
        auto q = m_dat->CreateQuery(sql);
        // Binds only the parameters that the statement really has. That lets queries without a
        // key, such as those on the system tables, pass 0, 0 for the two numbers.
        for (const TQBXParam& p : q->Params()) {
            if (p.Name() == QLatin1String("ANIOID"))
                q->ParamByName(p.Name()).setAsInteger(anio);
            else if (p.Name() == QLatin1String("NROID"))
                q->ParamByName(p.Name()).setAsInteger(nro);
        }
        q->Open();
        if (!q->Eof())
            v = q->Fields(0).Value();
    }
    if (propia)
        m_dat->EndTransaction();
    return v;
}

// The table name goes into the text of the statement, since SQL cannot bind a table name as a
// parameter. Callers pass literals.
int TestPluvexDecVal::cuenta(const char* tabla, int anio, int nro) {
    return valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ANIOID = :ANIOID AND NROID = :NROID")
                     .arg(QLatin1StringView(tabla)),
                 anio, nro)
        .toInt();
}

// The save stamps FECHAALTA with the current moment, so tests of date ranges have to move it
// afterwards. A failed QVERIFY here marks the test as failed but returns only from this helper,
// not from the test that called it.
void TestPluvexDecVal::fijaFechaAlta(int anio, int nro, const QDateTime& fecha) {
    QVERIFY(m_dat->BeginTransaction());
    auto q = m_dat->CreateQuery(
        QStringLiteral("UPDATE DECVAL SET FECHAALTA = :FECHAALTA WHERE ANIOID = :ANIOID AND NROID = :NROID"));
    q->ParamByName(QStringLiteral("FECHAALTA")).setAsDateTime(fecha);
    q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(anio);
    q->ParamByName(QStringLiteral("NROID")).setAsInteger(nro);
    q->ExecSQL();
    m_dat->EndTransaction();
}

// ---- tables ----

void TestPluvexDecVal::tablasEIndicesCreados() {
    QStringList indices;
    for (const char* nombre : {"IDX_DECVAL_1", "IDX_DECVAL_2", "IDX_DECVAL_3", "IDX_DECVALP_1", "DECVALPINDEX1",
                               "DECVALPINDEX2", "IDX_DECVALF_1", "IDX_DECVALF_2", "IDX_DECVALL_1"})
        indices << QLatin1StringView(nombre);
    // Each name is looked up on its own, so a failure names the index that is lacking. A single
    // total would only tell that some index is.
    for (const QString& indice : indices)
        QVERIFY2(valor(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'").arg(indice), 0, 0)
                         .toInt() == 1,
                 qPrintable(indice));
    // The keys are unique.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$UNIQUE_FLAG = 1 AND RDB$INDEX_NAME IN "
                                  "('IDX_DECVAL_1', 'IDX_DECVALP_1', 'IDX_DECVALF_1', 'IDX_DECVALL_1')"),
                   0, 0)
                 .toInt(),
             4);
    // Both sequences must exist before the first save.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME IN "
                                  "('GEN_NROIDDECVAL', 'GEN_PROVNUMID')"),
                   0, 0)
                 .toInt(),
             2);
}

// A new database must already hold what the upgrade of older ones checks for, or the upgrade would
// alter it again at every start.
void TestPluvexDecVal::tiposQueLaActualizacionCompara_data() {
    // Each row gives a table, a column and the type text expected from BuscaCampo. The comparison
    // is on the exact text, so the blank in NUMERIC(18, 6) counts.
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("tipo");
    QTest::newRow("DECVAL.DOMAGENTE") << "DECVAL"
                                      << "DOMAGENTE"
                                      << "VARCHAR(500)";
    QTest::newRow("DECVAL.FMODIFICA") << "DECVAL"
                                      << "FMODIFICA"
                                      << "DATE";
    // This width also sets the 301-character name that fallaEnTransaccionPropiaRevierte uses to
    // force a failure. If the column grows, that name must grow too.
    QTest::newRow("DECVALP.NOMBRE") << "DECVALP"
                                    << "NOMBRE"
                                    << "VARCHAR(300)";
    QTest::newRow("DECVALP.DOMICILIO") << "DECVALP"
                                       << "DOMICILIO"
                                       << "VARCHAR(500)";
    QTest::newRow("DECVALP.FALTA") << "DECVALP"
                                   << "FALTA"
                                   << "DATE";
    QTest::newRow("DECVALF.NROFACTURA") << "DECVALF"
                                        << "NROFACTURA"
                                        << "VARCHAR(50)";
    QTest::newRow("DECVALF.COTDIVISA") << "DECVALF"
                                       << "COTDIVISA"
                                       << "NUMERIC(18, 6)";
    QTest::newRow("DECVALF.INCOTERMSEXT") << "DECVALF"
                                          << "INCOTERMSEXT"
                                          << "VARCHAR(30)";
    QTest::newRow("DECVALL.MARCAMERCANCIAS") << "DECVALL"
                                             << "MARCAMERCANCIAS"
                                             << "VARCHAR(60)";
    QTest::newRow("DECVALL.ESTADOMERCANCIAS") << "DECVALL"
                                              << "ESTADOMERCANCIAS"
                                              << "VARCHAR(3)";
    // fallaEnTransaccionAjenaLanza overflows this column with 27 digits, one more than it holds,
    // so the two must change together.
    QTest::newRow("DECVALL.POSARANCELARIA") << "DECVALL"
                                            << "POSARANCELARIA"
                                            << "VARCHAR(26)";
    QTest::newRow("DECVALL.PRECIOUNITARIO") << "DECVALL"
                                            << "PRECIOUNITARIO"
                                            << "NUMERIC(18, 6)";
    QTest::newRow("DECVALL.TOTALFOBUNITARIO") << "DECVALL"
                                              << "TOTALFOBUNITARIO"
                                              << "NUMERIC(18, 6)";
    QTest::newRow("DECVALL.PESOBRUTO") << "DECVALL"
                                       << "PESOBRUTO"
                                       << "NUMERIC(18, 6)";
}

// Extracts the table's definition as a list of lines and looks up the column in it, the way in
// which types are compared here instead of reading them from the system tables.
void TestPluvexDecVal::tiposQueLaActualizacionCompara() {
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    QFETCH(QString, tipo);
    QStringList definicion;
    // Reading the definition uses the same second kind of transaction as creating the tables did.
    QVERIFY(m_dat->BeginTransaction2());
    m_dat->ExtractTableMetaData(tabla, definicion);
    m_dat->EndTransaction2();
    QCOMPARE(BuscaCampo(columna, definicion), tipo);
}

// ---- saving, reading, rewriting ----

void TestPluvexDecVal::guardaLeeYReescribe() {
    // Follows one declaration through its life: save, check of the stored rows, full read, header
    // read, change, rewrite and second read. Each stage uses the record that the one before left,
    // so the order of the steps cannot be changed.
    TDecVal d = nuevaDecVal();
    const std::optional<TItemListaDecVal> fila = almacen().GuardaDeclaracionValor(d);
    QVERIFY(fila);
    QCOMPARE(fila->AnioId, QDate::currentDate().year());
    QVERIFY(fila->NroId > 0);
    QCOMPARE(fila->Estatus, 0);
    QCOMPARE(fila->NomUsuario, qbx::platform::GetLoginName());
    // Dates are counted in days, so 1.0 / 24 allows a difference of just under an hour. That
    // leaves room for a slow run and still catches a stamp with the wrong day.
    QVERIFY(qAbs(fila->FechaAlta - qbx::fromQDateTime(QDateTime::currentDateTime())) < 1.0 / 24);
    // The save fills the key into the caller's record as well as the returned row. The rest of the
    // test reads it from the record.
    QCOMPARE(d.AnioId, fila->AnioId);
    QCOMPARE(d.NroId, fila->NroId);
    const int anio = d.AnioId;
    const int nro = d.NroId;

    // Positions, whatever ids the records carried.
    QCOMPARE(valor(QStringLiteral("SELECT LIST(PROVID || ':' || NOMBRE, ',') FROM (SELECT PROVID, NOMBRE FROM DECVALP "
                                  "WHERE ANIOID = :ANIOID AND NROID = :NROID ORDER BY PROVID)"),
                   anio, nro)
                 .toString(),
             QStringLiteral("1:PROVEEDOR A,2:PROVEEDOR B"));
    // The subquery sorts first so that LIST joins the rows in a known order. The invoices came in
    // with FactId 7, yet they must be stored as 1 and 2 under each supplier.
    QCOMPARE(valor(QStringLiteral("SELECT LIST(PROVID || '-' || FACTID, ',') FROM (SELECT PROVID, FACTID FROM DECVALF "
                                  "WHERE ANIOID = :ANIOID AND NROID = :NROID ORDER BY PROVID, FACTID)"),
                   anio, nro)
                 .toString(),
             QStringLiteral("1-1,1-2,2-1,2-2"));
    // The seven keys mirror the 2, 1, 1 and 3 items of the invoices. The item number starts again
    // at 1 for each invoice.
    QCOMPARE(valor(QStringLiteral("SELECT LIST(PROVID || '-' || FACTID || '-' || NROITEM, ',') FROM (SELECT PROVID, "
                                  "FACTID, NROITEM FROM DECVALL WHERE ANIOID = :ANIOID AND NROID = :NROID "
                                  "ORDER BY PROVID, FACTID, NROITEM)"),
                   anio, nro)
                 .toString(),
             QStringLiteral("1-1-1,1-1-2,1-2-1,2-1-1,2-2-1,2-2-2,2-2-3"));
    // The numbers were drawn from the sequence in the order of the list and written back into the
    // record. Only their order is checked, because the sequence goes on from test to test.
    QVERIFY(d.Provedores[0].NumId > 0);
    QVERIFY(d.Provedores[1].NumId > d.Provedores[0].NumId);

    // Read back whole: the supplier accepted last comes first.
    std::optional<TDecVal> leido = almacen().LeeDeclaracionValor(anio, nro, true);
    QVERIFY(leido);
    // B was accepted on 20 February and A on 10 January, so the read gives B first. Their ProvId
    // stay 2 and 1.
    QBX_COMPARE_RECORD(*leido, comoSeLee(d, anio, nro, {1, 0}));

    // Without Completa only the header.
    const std::optional<TDecVal> encabezado = almacen().LeeDeclaracionValor(anio, nro, false);
    QVERIFY(encabezado);
    QVERIFY(encabezado->Provedores.isEmpty());
    QCOMPARE(encabezado->declaracion, d.declaracion);

    // Rewritten as read, with changes: the suppliers are renumbered in the order read, the third one
    // draws its number, a removed item and an amount made absent stay so.
    const int numIdA = d.Provedores[0].NumId;
    // In d, supplier A is at index 0 and B at index 1. In leido it is the other way round, so the
    // changes below touch B at index 0 and A at index 1.
    const int numIdB = d.Provedores[1].NumId;
    leido->observaciones = QStringLiteral("OTRAS NOTAS");
    leido->PreImpreso = QStringLiteral("PRE-999");
    // Takes the third item from invoice B-2, which leaves six of the seven items before the new
    // supplier is added.
    leido->Provedores[0].Facturas[1].Items.removeLast();
    leido->Provedores[1].Facturas[0].DetValorAdu->importeSeguro.reset();
    // Its date is the earliest of the three. Reading by latest acceptance therefore puts it last,
    // where it is added, and the order of the list stays the order of reading.
    TProveedor c = nuevoProveedor(QStringLiteral("PROVEEDOR C"), dia(2023, 12, 1));
    c.Facturas << nuevaFactura(QStringLiteral("C-1"), 1);
    leido->Provedores << c;
    // The rewrite takes the record by reference and fills in the number drawn for the new
    // supplier, which the next check relies on.
    QVERIFY(almacen().ModificaDeclaracionValor(anio, nro, *leido));
    QVERIFY(leido->Provedores[2].NumId > numIdB);

    // B now has position 1 and A position 2, but each keeps the NUMID it had. A position can
    // change at a rewrite, whereas the number goes on identifying the supplier.
    QCOMPARE(valor(QStringLiteral("SELECT LIST(PROVID || ':' || NUMID, ',') FROM (SELECT PROVID, NUMID FROM DECVALP "
                                  "WHERE ANIOID = :ANIOID AND NROID = :NROID ORDER BY PROVID)"),
                   anio, nro)
                 .toString(),
             QStringLiteral("1:%1,2:%2,3:%3").arg(numIdB).arg(numIdA).arg(leido->Provedores[2].NumId));
    // Four invoices and the new one make 5. Seven items less one removed and one added make 7. The
    // header stays a single row, so the old rows were replaced and not added to.
    QCOMPARE(cuenta("DECVALF", anio, nro), 5);
    QCOMPARE(cuenta("DECVALL", anio, nro), 7);
    QCOMPARE(cuenta("DECVAL", anio, nro), 1);

    const std::optional<TDecVal> releido = almacen().LeeDeclaracionValor(anio, nro, true);
    QVERIFY(releido);
    // The dates 20 February 2024, 10 January 2024 and 1 December 2023 already run from latest to
    // earliest, so this time the read order equals the saved order.
    QBX_COMPARE_RECORD(*releido, comoSeLee(*leido, anio, nro, {0, 1, 2}));
}

// Columns whose names differ from the properties they hold.
void TestPluvexDecVal::columnasGuardadas_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("esperado");
    // Each template takes a column or an expression in place of %1 and picks exactly one row. The
    // positions are those of saving: supplier 2 is B, invoice 2 of supplier 1 is A-2, and the item
    // is the second of A-1.
    const QString decval = QStringLiteral("SELECT %1 FROM DECVAL WHERE ANIOID = :ANIOID AND NROID = :NROID");
    const QString prov =
        QStringLiteral("SELECT %1 FROM DECVALP WHERE ANIOID = :ANIOID AND NROID = :NROID AND PROVID = 2");
    const QString fact = QStringLiteral(
        "SELECT %1 FROM DECVALF WHERE ANIOID = :ANIOID AND NROID = :NROID AND PROVID = 1 AND FACTID = 2");
    const QString item = QStringLiteral("SELECT %1 FROM DECVALL WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                        "PROVID = 1 AND FACTID = 1 AND NROITEM = 2");
    QTest::newRow("COMENTARIO") << decval.arg("COMENTARIO") << "NOTAS DEL CLIENTE";
    QTest::newRow("OBSERVACIONES") << decval.arg("OBSERVACIONES") << "NOTAS DEL CLIENTE";
    QTest::newRow("RTNAGENTE") << decval.arg("RTNAGENTE") << kRtn;
    QTest::newRow("DOMAGENTE") << decval.arg("DOMAGENTE") << "BARRIO CENTRO";
    QTest::newRow("LUGARDEC") << decval.arg("LUGARDEC") << "TEGUCIGALPA";
    QTest::newRow("DECVAL.ESTATUS") << decval.arg("ESTATUS") << "0";
    // A new header holds 0 and 0 here, while an invoice not yet assigned holds NULL in its columns
    // of the same name, as a row further down checks.
    QTest::newRow("DECVAL.ANIOIDDEC") << decval.arg("ANIOIDDEC || '/' || NROIDDEC") << "0/0";
    QTest::newRow("NOMUSRWIN") << decval.arg("NOMUSRWIN") << qbx::platform::GetLoginName();
    // Only the presence of a value is checked, because it differs on each save.
    QTest::newRow("IDDECVAL dado") << decval.arg("IIF(IDDECVAL IS NULL, 'NULO', 'DADO')") << "DADO";
    // The cast shows the time part too. It must be midnight, since the record gave only a date.
    QTest::newRow("FACEPTACION solo fecha")
        << decval.arg("CAST(FACEPTACION AS VARCHAR(30))") << "2024-03-15 00:00:00.0000";
    QTest::newRow("ADUANASALIDA") << prov.arg("ADUANASALIDA") << "0202";
    QTest::newRow("OTRACONDICION") << prov.arg("OTRACONDICION") << "OTRA";
    QTest::newRow("FACEPTACION proveedor") << prov.arg("FACEPTACION") << "20/02/2024";
    QTest::newRow("NROFACTURA") << fact.arg("NROFACTURA") << "A-2";
    QTest::newRow("PAISTRANSACCION") << fact.arg("PAISTRANSACCION") << "US";
    QTest::newRow("INCOTERMSEXT") << fact.arg("INCOTERMSEXT") << "FOB MIAMI";
    // This and the next two amounts are the 1st, 17th and 23rd optional amounts of the detail, so
    // 100.25, 1700.25 and 2300.25 prove that no column took its neighbour's value.
    QTest::newRow("IMPORTEFACTURA") << fact.arg("IMPORTEFACTURA") << "100.25";
    QTest::newRow("IMPORTEASISTEC") << fact.arg("IMPORTEASISTEC") << "1700.25";
    QTest::newRow("VALORADUANA") << fact.arg("VALORADUANA") << "2300.25";
    QTest::newRow("ANIOIDDEC sin asignar") << fact.arg("IIF(ANIOIDDEC IS NULL, 'NULO', 'DADO')") << "NULO";
    QTest::newRow("NRORESOLUCIONADM") << fact.arg("IIF(NRORESOLUCIONADM IS NULL, 'NULO', 'DADO')") << "NULO";
    QTest::newRow("MONTOOGASTOS") << item.arg("MONTOOGASTOS") << "0.75";
    QTest::newRow("MONTOOGASTOSEXT") << item.arg("MONTOOGASTOSEXT") << "0.125";
    QTest::newRow("PAISORIMERCANCIAS") << item.arg("PAISORIMERCANCIAS") << "CN";
}

// Saves the standard declaration for each row and compares a single stored value as text. Numbers
// and dates are first brought to one fixed form, so the expected values do not depend on how a
// variant prints them.
void TestPluvexDecVal::columnasGuardadas() {
    QFETCH(QString, sql);
    QFETCH(QString, esperado);
    TDecVal d = nuevaDecVal();
    const auto [anio, nro] = guarda(d);
    QVERIFY(nro > 0);
    const QVariant v = valor(sql, anio, nro);
    QString texto = v.toString().trimmed();
    // Six decimals are written and the trailing zeros removed, so 0.75 becomes 0.750000 and then
    // 0.75. The point is not removed: a whole 5 would give "5.", which is why the expected amounts
    // have decimals.
    if (v.metaType().id() == QMetaType::Double)
        texto = QString::number(v.toDouble(), 'f', 6).remove(QRegularExpression(QStringLiteral("0+$")));
    else if (v.metaType().id() == QMetaType::QDate)
        texto = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(texto, esperado);
}

// An absent amount is stored as -1, which keeps it apart from a real zero. The first row's importe
// is not used, since dado is false.
void TestPluvexDecVal::importeAusenteOCero_data() {
    QTest::addColumn<bool>("dado");
    QTest::addColumn<double>("importe");
    QTest::addColumn<double>("guardado");
    QTest::newRow("ausente") << false << 0.0 << -1.0;
    QTest::newRow("cero") << true << 0.0 << 0.0;
    QTest::newRow("positivo") << true << 1234.56 << 1234.56;
}

void TestPluvexDecVal::importeAusenteOCero() {
    QFETCH(bool, dado);
    QFETCH(double, importe);
    QFETCH(double, guardado);
    TDecVal d = nuevaDecVal();
    // The reference points into d, so the assignment changes the record that is saved next. It is
    // invoice A-1, stored under supplier 1 and invoice 1.
    std::optional<TDouble>& flete = d.Provedores[0].Facturas[0].DetValorAdu->importeTransporte;
    flete = dado ? std::optional<TDouble>(TDouble{importe}) : std::nullopt;
    const auto [anio, nro] = guarda(d);
    QCOMPARE(valor(QStringLiteral("SELECT IMPORTETRANSPORTE FROM DECVALF WHERE ANIOID = :ANIOID AND NROID = :NROID "
                                  "AND PROVID = 1 AND FACTID = 1"),
                   anio, nro)
                 .toDouble(),
             guardado);
    const std::optional<TDecVal> leido = almacen().LeeDeclaracionValor(anio, nro, true);
    QVERIFY(leido);
    // The same invoice is under index 1 after the read, because supplier B was accepted later and
    // comes first.
    const std::optional<TDouble>& leidoFlete = leido->Provedores[1].Facturas[0].DetValorAdu->importeTransporte;
    QCOMPARE(leidoFlete.has_value(), dado);
    if (dado)
        QCOMPARE(leidoFlete->Valor, importe);
}

// Zero and negative numbers count as not given and are replaced by a drawn one. A positive number
// is kept as it is.
void TestPluvexDecVal::numeroDeProveedor_data() {
    QTest::addColumn<int>("numId");
    QTest::addColumn<bool>("seConserva");
    QTest::newRow("sin número") << 0 << false;
    QTest::newRow("negativo") << -3 << false;
    QTest::newRow("dado") << 7 << true;
}

void TestPluvexDecVal::numeroDeProveedor() {
    QFETCH(int, numId);
    QFETCH(bool, seConserva);
    TDecVal d = nuevaDecVal();
    // With a single supplier the save draws one number at most, and the query below, which has no
    // PROVID, finds just one row.
    d.Provedores.removeLast();
    d.Provedores[0].NumId = numId;
    // This call itself uses up a number. If it returns 20, the save that follows must draw 21, so
    // nothing else may draw from the sequence between the two.
    const int siguiente = almacen().ObtieneNumIdProveedor() + 1;
    const auto [anio, nro] = guarda(d);
    const int esperado = seConserva ? numId : siguiente;
    QCOMPARE(d.Provedores[0].NumId, esperado);
    QCOMPARE(
        valor(QStringLiteral("SELECT NUMID FROM DECVALP WHERE ANIOID = :ANIOID AND NROID = :NROID"), anio, nro).toInt(),
        esperado);
}

// The association number may be empty, blank or given. The first two must be stored as NULL and
// not as text, because other queries look for unassociated suppliers with IS NULL.
void TestPluvexDecVal::asociacionEnBlancoQuedaNula_data() {
    QTest::addColumn<QString>("idDecAsoc");
    QTest::addColumn<bool>("nula");
    QTest::newRow("vacía") << QString() << true;
    QTest::newRow("solo blancos") << QStringLiteral("   ") << true;
    QTest::newRow("dada") << QStringLiteral("08012024000123") << false;
}

void TestPluvexDecVal::asociacionEnBlancoQuedaNula() {
    QFETCH(QString, idDecAsoc);
    QFETCH(bool, nula);
    TDecVal d = nuevaDecVal();
    d.Provedores.removeLast();
    d.Provedores[0].IdDecAsoc = idDecAsoc;
    // The date is given in all three rows. Where the number is blank, the save has to drop the
    // date too, so that there is no date without an association.
    d.Provedores[0].FechaDecAsoc = dia(2024, 4, 1);
    const auto [anio, nro] = guarda(d);
    QCOMPARE(valor(QStringLiteral("SELECT IIF(IDDECASOC IS NULL AND FDECASOC IS NULL, 1, 0) FROM DECVALP "
                                  "WHERE ANIOID = :ANIOID AND NROID = :NROID"),
                   anio, nro)
                 .toInt(),
             nula ? 1 : 0);
    const std::optional<TDecVal> leido = almacen().LeeDeclaracionValor(anio, nro, true);
    QVERIFY(leido);
    QCOMPARE(leido->Provedores[0].IdDecAsoc, nula ? QString() : idDecAsoc);
    // A NULL date reads as 0.0.
    QCOMPARE(leido->Provedores[0].FechaDecAsoc, nula ? 0.0 : dia(2024, 4, 1));
}

// A supplier with a DVA number and status 0 reads as status 2. A missing or blank number leaves
// the status as it was stored.
void TestPluvexDecVal::estatusLeidoDelNumeroDva_data() {
    QTest::addColumn<QString>("idDva");
    QTest::addColumn<int>("estatus");
    QTest::addColumn<int>("leido");
    QTest::newRow("con número y estatus 0") << QStringLiteral("DVA-1") << 0 << 2;
    QTest::newRow("sin número") << QString() << 3 << 3;
    QTest::newRow("número en blanco") << QStringLiteral("  ") << 0 << 0;
}

void TestPluvexDecVal::estatusLeidoDelNumeroDva() {
    QFETCH(QString, idDva);
    QFETCH(int, estatus);
    QFETCH(int, leido);
    TDecVal d = nuevaDecVal();
    d.Provedores.removeLast();
    d.Provedores[0].idDva = idDva;
    d.Provedores[0].Estatus = estatus;
    const auto [anio, nro] = guarda(d);
    // The column still holds the status given to the save. The change to 2 happens when reading,
    // so a query on the table can show a different status from the record.
    QCOMPARE(valor(QStringLiteral("SELECT ESTATUS FROM DECVALP WHERE ANIOID = :ANIOID AND NROID = :NROID"), anio, nro)
                 .toInt(),
             estatus);
    const std::optional<TDecVal> r = almacen().LeeDeclaracionValor(anio, nro, true);
    QVERIFY(r);
    QCOMPARE(r->Provedores[0].Estatus, leido);
}

// A record that lacks its invoice data boxes or value detail is stored with them empty and reads
// back with empty boxes and no amounts, rather than failing the whole save.
void TestPluvexDecVal::facturaSinDatosSeGuardaVacia() {
    // The boxes are removed from invoice A-1, saved under supplier 1 and read back at index 1. Its
    // two items are not part of the boxes and must still be there.
    TDecVal d = nuevaDecVal();
    d.Provedores[0].Facturas[0].InfoFact.reset();
    d.Provedores[0].Facturas[0].DetValorAdu.reset();
    const auto [anio, nro] = guarda(d);
    QVERIFY(nro > 0);
    const std::optional<TDecVal> r = almacen().LeeDeclaracionValor(anio, nro, true);
    QVERIFY(r);
    const TFactura& fa = r->Provedores[1].Facturas[0];
    QVERIFY(fa.InfoFact);
    QCOMPARE(fa.InfoFact->nroFactura, QString());
    QVERIFY(fa.DetValorAdu);
    QVERIFY(!fa.DetValorAdu->valorAduana);
    QCOMPARE(fa.Items.size(), 2);
}

// The importer's name in a read comes from the client row if there is one, otherwise from the
// catalog. This is tested with an importer known to both.
void TestPluvexDecVal::nombreDelImportador() {
    // The save stores the importer as a client; the read takes the client's name.
    TDecVal d = nuevaDecVal(kRtnCatalogo);
    const auto [anio, nro] = guarda(d);
    auto cliente = m_dat->BuscaDatosCliente(kRtnCatalogo);
    QVERIFY(cliente);
    QCOMPARE(cliente->Nombre, QStringLiteral("IMPORTADORA DEL NORTE"));
    QCOMPARE(cliente->numRegImportador, QStringLiteral("REG-9"));
    QCOMPARE(almacen().LeeDeclaracionValor(anio, nro, false)->nomImportador, QStringLiteral("IMPORTADORA DEL NORTE"));

    // Without a client row, the catalog's company name.
    QVERIFY(m_dat->EliminaImportador(kRtnCatalogo));
    // The catalog holds the name with a blank at each end, and the read trims them. The
    // declaration was saved with another name, so this result shows that the catalog was asked.
    QCOMPARE(almacen().LeeDeclaracionValor(anio, nro, false)->nomImportador, QStringLiteral("CAFE EL MAYA"));
}

// The rewrite stores the importer again: the client keeps its registration number.
void TestPluvexDecVal::reescrituraConservaElRegistroDelCliente() {
    // Changes only the telephone and rewrites. The client must show the new telephone, which
    // proves that the row was stored again, beside the old registration number.
    TDecVal d = nuevaDecVal();
    const auto [anio, nro] = guarda(d);
    std::optional<TDecVal> r = almacen().LeeDeclaracionValor(anio, nro, true);
    QVERIFY(r);
    r->telImportador = QStringLiteral("9999-9");
    QVERIFY(almacen().ModificaDeclaracionValor(anio, nro, *r));
    const auto cliente = m_dat->BuscaDatosCliente(kRtn);
    QVERIFY(cliente);
    QCOMPARE(cliente->Telefono, QStringLiteral("9999-9"));
    QCOMPARE(cliente->numRegImportador, QStringLiteral("REG-9"));
}

// An unknown key gives an empty result without a message box. The read must also close the
// transaction it began, although it found nothing.
void TestPluvexDecVal::claveInexistente() {
    QVERIFY(!almacen().LeeDeclaracionValor(1999, 1, true));
    QVERIFY(!m_dat->InTransaction());
}

// ---- registration, status, association ----

void TestPluvexDecVal::registroYEstatusDeva() {
    // The two suppliers are addressed by their NumId, not by position, so both numbers are taken
    // from the saved record.
    TDecVal d = nuevaDecVal();
    const auto [anio, nro] = guarda(d);
    const int numA = d.Provedores[0].NumId;
    const int numB = d.Provedores[1].NumId;
    // Shows each supplier as DVA number, status and F or N for whether FREGISTRO is filled, in
    // order of PROVID. After the save both read ":0:F", so FREGISTRO is filled even before
    // registration.
    const QString estado = QStringLiteral("SELECT LIST(COALESCE(IDDVA, '') || ':' || ESTATUS || ':' || "
                                          "IIF(FREGISTRO IS NULL, 'N', 'F'), ',') FROM (SELECT * FROM DECVALP "
                                          "WHERE ANIOID = :ANIOID AND NROID = :NROID ORDER BY PROVID)");
    QCOMPARE(valor(estado, anio, nro).toString(), QStringLiteral(":0:F,:0:F"));

    // An empty DVA number is refused: the call returns false and the rows stay as they were.
    QVERIFY(!almacen().GuardaRegistroDEVA(anio, nro, numB, QString()));
    QCOMPARE(valor(estado, anio, nro).toString(), QStringLiteral(":0:F,:0:F"));

    // Registering B writes its number and sets the status to 2. Supplier A, of the same
    // declaration, stays untouched.
    QVERIFY(almacen().GuardaRegistroDEVA(anio, nro, numB, QStringLiteral("DVA-77")));
    QCOMPARE(valor(estado, anio, nro).toString(), QStringLiteral(":0:F,DVA-77:2:F"));
    QCOMPARE(valor(QStringLiteral("SELECT FREGISTRO FROM DECVALP WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                  "PROVID = 2"),
                   anio, nro)
                 .toDate(),
             QDate::currentDate());

    almacen().ActualizaEstatusDEVA(anio, nro, numA, 5);
    QCOMPARE(valor(estado, anio, nro).toString(), QStringLiteral(":5:F,DVA-77:2:F"));
    QVERIFY(!m_dat->InTransaction());
}

// The association searches by DVA number, not by declaration, so a second declaration is saved to
// show what it might touch by mistake. Only supplier B of the first has a number.
void TestPluvexDecVal::actualizaAsociacion() {
    TDecVal d = nuevaDecVal();
    d.Provedores[1].idDva = QStringLiteral("DVA-B");
    TDecVal otra = nuevaDecVal();
    const auto [anio, nro] = guarda(d);
    guarda(otra);
    const QString asociadas = QStringLiteral("SELECT COUNT(*) FROM DECVALP WHERE IDDECASOC IS NOT NULL");

    // An empty list counts as success and changes no row.
    QVERIFY(almacen().ActualizaAsociacion(QStringLiteral("DEC-1"), {}));
    QCOMPARE(valor(asociadas, 0, 0).toInt(), 0);

    // A supplier without a DVA number in the list associates nothing: the unregistered suppliers of
    // this and every other value declaration stay unassociated.
    const std::optional<TDecVal> r = almacen().LeeDeclaracionValor(anio, nro, true);
    QVERIFY(r);
    QVERIFY(almacen().ActualizaAsociacion(QStringLiteral("DEC-1"), r->Provedores));
    // Exactly one row. If blank numbers were matched as well, A of this declaration and both
    // suppliers of the other would follow, making four.
    QCOMPARE(valor(asociadas, 0, 0).toInt(), 1);
    QCOMPARE(valor(QStringLiteral("SELECT IDDECASOC FROM DECVALP WHERE IDDVA = 'DVA-B'"), 0, 0).toString(),
             QStringLiteral("DEC-1"));
    QCOMPARE(valor(QStringLiteral("SELECT FDECASOC FROM DECVALP WHERE IDDVA = 'DVA-B'"), 0, 0).toDate(),
             QDate::currentDate());
}

// The numbers of the declaration made from the value sheet are written to its invoices. Only
// invoices that carry invoice data take them, and the others keep what they had.
void TestPluvexDecVal::actualizaFacturas() {
    TDecVal d = nuevaDecVal();
    const auto [anio, nro] = guarda(d);
    std::optional<TDecVal> r = almacen().LeeDeclaracionValor(anio, nro, true);
    QVERIFY(r);
    // Index 0 of the read record is supplier B, so this is invoice B-2, stored as 2-2. It is the
    // only one expected to stay NULL.
    r->Provedores[0].Facturas[1].InfoFact.reset();
    almacen().ActualizaFacturas(*r, 2024, 55);
    QVERIFY(!m_dat->InTransaction());
    // Supplier B (read first) is PROVID 2; its second invoice had no invoice data.
    QCOMPARE(valor(QStringLiteral("SELECT LIST(PROVID || '-' || FACTID || '=' || COALESCE(ANIOIDDEC || '/' || "
                                  "NROIDDEC, 'NULO'), ',') FROM (SELECT * FROM DECVALF WHERE ANIOID = :ANIOID AND "
                                  "NROID = :NROID ORDER BY PROVID, FACTID)"),
                   anio, nro)
                 .toString(),
             QStringLiteral("1-1=2024/55,1-2=2024/55,2-1=2024/55,2-2=NULO"));
    const std::optional<TDecVal> r2 = almacen().LeeDeclaracionValor(anio, nro, true);
    QCOMPARE(r2->Provedores[1].Facturas[0].AnioIdDec, 2024);
    QCOMPARE(r2->Provedores[1].Facturas[0].NroIdDec, 55);
    // The two columns that stayed NULL read back as 0, which means that no declaration is
    // assigned.
    QCOMPARE(r2->Provedores[0].Facturas[1].NroIdDec, 0);

    // Without invoice data nothing changes.
    TDecVal sinDatos = *r2;
    for (TProveedor& p : sinDatos.Provedores)
        for (TFactura& fa : p.Facturas)
            fa.InfoFact.reset();
    // With no invoice data in the whole record the call does nothing. The year 2030 is used
    // nowhere else in this test, so a single row with it would show a write.
    almacen().ActualizaFacturas(sinDatos, 2030, 1);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM DECVALF WHERE ANIOIDDEC = 2030"), 0, 0).toInt(), 0);
}

// Each case is a declaration with its own importer, entry date and suppliers. A declaration is
// selected when its importer and date match and at least one supplier is registered and
// unassociated. Its unassociated suppliers are then listed, registered or not.
void TestPluvexDecVal::listaSinAsociar() {
    const QDate diaD(2024, 5, 20);
    struct Caso {
        QString rtn;
        QDateTime alta;
        QList<std::pair<QString, QString>> proveedores; // (idDva, idDecAsoc)
    };
    const QList<Caso> casos{
        // 0: the last moment of day D, two registered unassociated suppliers.
        {kRtn, QDateTime(diaD, QTime(23, 59, 59)), {{"DVA-1", ""}, {"DVA-2", ""}}},
        // 1: registered + unregistered + associated: the registered one selects it, both
        //    unassociated ones are listed.
        {kRtn, QDateTime(diaD.addDays(-2), QTime(8, 0)), {{"DVA-3", ""}, {"", ""}, {"DVA-4", "DEC-9"}}},
        // 2: the day after the range.
        {kRtn, QDateTime(diaD.addDays(1), QTime(0, 0, 1)), {{"DVA-5", ""}}},
        // 3: before the range.
        {kRtn, QDateTime(diaD.addDays(-3), QTime(23, 0)), {{"DVA-6", ""}}},
        // 4: another importer.
        {kRtnCatalogo, QDateTime(diaD, QTime(12, 0)), {{"DVA-7", ""}}},
        // 5: nothing registered and unassociated.
        {kRtn, QDateTime(diaD, QTime(9, 0)), {{"", ""}, {"DVA-8", "DEC-9"}}},
    };
    // The position in this list is the number of the case, which lets a result be traced back to
    // the case it came from.
    QList<std::pair<int, int>> claves;
    for (const Caso& caso : casos) {
        TDecVal d = nuevaDecVal(caso.rtn);
        d.Provedores.clear();
        int n = 0;
        for (const auto& [idDva, asoc] : caso.proveedores) {
            // Accepted later in list order, so each value declaration reads its suppliers backwards.
            ++n;
            TProveedor p = nuevoProveedor(QStringLiteral("P%1").arg(n), dia(2024, 1, n));
            p.idDva = idDva;
            p.IdDecAsoc = asoc;
            d.Provedores << p;
        }
        claves << guarda(d);
        // Done after the save, which would otherwise leave the current moment as the entry date
        // and put all the cases outside the range.
        fijaFechaAlta(claves.last().first, claves.last().second, caso.alta);
    }

    // The first day counts from its start, whatever the time given.
    const QList<TDecVal> lista = almacen().ObtieneListaDecValsSinAsociar(
        kRtn, qbx::fromQDateTime(QDateTime(diaD.addDays(-2), QTime(15, 0))), qbx::fromQDate(diaD));
    // The range asked for is 18 May at 15:00 to 20 May. Case 1, from 18 May at 08:00, is inside
    // because the first day counts whole, and case 0, at 23:59:59 on 20 May, because the last one
    // does too. Case 2, one second into 21 May, and case 3, on 17 May, are outside.
    QVERIFY(!m_dat->InTransaction());
    QStringList obtenido;
    for (const TDecVal& e : lista) {
        // The list has one entry for each supplier, not for each declaration, so a declaration
        // with two suppliers to show appears twice with one supplier each.
        QCOMPARE(e.Provedores.size(), 1);
        // A key that belongs to none of the cases gives -1, which then appears in the final
        // comparison instead of being lost.
        const int caso = static_cast<int>(claves.indexOf(std::make_pair(e.AnioId, e.NroId)));
        obtenido << QStringLiteral("%1:%2").arg(caso).arg(e.Provedores[0].nombre);
        QCOMPARE(e.rtnImportador, kRtn);
        QCOMPARE(e.Provedores[0].AnioId, e.AnioId);
    }
    // Inside each declaration P2 comes before P1, as it was accepted a day later. P2 of case 1 has
    // no DVA number and is still listed, whereas its P3 is already associated and left out.
    QCOMPARE(obtenido, QStringList({"0:P2", "0:P1", "1:P2", "1:P1"}));
}

// Two declarations are saved so that deleting one can be seen to leave the rows of the other
// alone.
void TestPluvexDecVal::observacionesYEliminacion() {
    TDecVal d = nuevaDecVal();
    TDecVal otra = nuevaDecVal();
    const auto [anio, nro] = guarda(d);
    const auto [anio2, nro2] = guarda(otra);

    // Changes OBSERVACIONES only. COMENTARIO, which got the same text on saving, keeps the
    // client's original notes.
    almacen().ActualizaObsDecVal(QStringLiteral("NUEVA NOTA"), anio, nro);
    QCOMPARE(valor(QStringLiteral("SELECT OBSERVACIONES || '|' || COMENTARIO FROM DECVAL WHERE ANIOID = :ANIOID AND "
                                  "NROID = :NROID"),
                   anio, nro)
                 .toString(),
             QStringLiteral("NUEVA NOTA|NOTAS DEL CLIENTE"));

    // Deletes the header with its suppliers, invoices and items, and ends its own transaction.
    QVERIFY(almacen().EliminaDeclaracionValor(anio, nro));
    QVERIFY(!m_dat->InTransaction());
    for (const char* tabla : {"DECVAL", "DECVALP", "DECVALF", "DECVALL"}) {
        QVERIFY2(cuenta(tabla, anio, nro) == 0, tabla);
        QVERIFY2(cuenta(tabla, anio2, nro2) > 0, tabla);
    }
    QVERIFY(!almacen().LeeDeclaracionValor(anio, nro, true));
}

// ---- transaction modes ----

void TestPluvexDecVal::fallaEnTransaccionPropiaRevierte() {
    // A supplier name too long for its column fails after the header row was written.
    TDecVal mala = nuevaDecVal();
    // One character more than DECVALP.NOMBRE holds. It is the second supplier, so the header and
    // the first supplier can already be written when the failure comes, and the rollback has
    // something to undo.
    mala.Provedores[1].nombre = QString(301, QLatin1Char('X'));
    // When the store owns the transaction, a failure shows a box, rolls back and returns an empty
    // result instead of throwing.
    QVERIFY(!almacen().GuardaDeclaracionValor(mala));
    QVERIFY(!m_dat->InTransaction());
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM DECVAL"), 0, 0).toInt(), 0);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM DECVALP"), 0, 0).toInt(), 0);
    QCOMPARE(m_cuadros->shown().size(), 1);
    QCOMPARE(m_cuadros->shown().first().titulo, QStringLiteral("ERROR"));
    // The box was expected and has been checked. Without this, cleanup would report it as a
    // failure of the test, and the count after the rewrite would be wrong.
    m_cuadros->clear();

    // A failing rewrite leaves the stored value declaration as it was.
    TDecVal d = nuevaDecVal();
    const auto [anio, nro] = guarda(d);
    std::optional<TDecVal> r = almacen().LeeDeclaracionValor(anio, nro, true);
    QVERIFY(r);
    // Copied before the record is damaged, so it holds the stored state that must still be there
    // after the failed rewrite.
    const TDecVal antes = *r;
    // After the removal A moves to index 0 and gets the name that is too long. Had any part of the
    // rewrite been kept, supplier B or the old name of A would be gone from the final read.
    r->Provedores.removeFirst();
    r->Provedores[0].nombre = QString(301, QLatin1Char('X'));
    QVERIFY(!almacen().ModificaDeclaracionValor(anio, nro, *r));
    QVERIFY(!m_dat->InTransaction());
    QCOMPARE(m_cuadros->shown().size(), 1);
    m_cuadros->clear();
    const std::optional<TDecVal> despues = almacen().LeeDeclaracionValor(anio, nro, true);
    QVERIFY(despues);
    QBX_COMPARE_RECORD(*despues, antes);
}

// When the caller has begun the transaction, the store reports a failure by throwing. It shows no
// box and leaves both the transaction and the decision to commit to the caller.
void TestPluvexDecVal::fallaEnTransaccionAjenaLanza() {
    TDecVal mala = nuevaDecVal();
    // 27 digits against the 26 of the column. This fails at the first item, the deepest level of
    // the save.
    mala.Provedores[0].Facturas[0].Items[0].posArancelaria = QString(27, QLatin1Char('9'));
    QVERIFY(m_dat->BeginTransaction());
    QVERIFY_THROWS_EXCEPTION(qbx::Error, almacen().GuardaDeclaracionValor(mala));
    QVERIFY(m_dat->InTransaction());
    QVERIFY(m_cuadros->shown().isEmpty());
    m_dat->BackoutTransaction();
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM DECVAL"), 0, 0).toInt(), 0);

    // Joined, a good save is committed by the caller only.
    TDecVal d = nuevaDecVal();
    QVERIFY(m_dat->BeginTransaction());
    QVERIFY(almacen().GuardaDeclaracionValor(d));
    QVERIFY(m_dat->InTransaction());
    // A good save comes first in the same transaction and a failing rewrite of its key follows.
    // Even then the transaction stays open, and only the caller's rollback removes the good save
    // too.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, almacen().ModificaDeclaracionValor(d.AnioId, d.NroId, mala));
    QVERIFY(m_dat->InTransaction());
    m_dat->BackoutTransaction();
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM DECVAL"), 0, 0).toInt(), 0);
    QVERIFY(m_cuadros->shown().isEmpty());
}

// A read joins the transaction in progress: it sees rows deleted there but not committed, and does
// not end it.
void TestPluvexDecVal::lecturaDentroDeTransaccionAjena() {
    TDecVal d = nuevaDecVal();
    const auto [anio, nro] = guarda(d);
    QVERIFY(m_dat->BeginTransaction());
    // With false the header row stays, so the read below still finds the declaration, but without
    // suppliers.
    almacen().BorraDeclaracionValor(anio, nro, false);
    // The read sees the caller's uncommitted work and leaves its transaction open.
    const std::optional<TDecVal> r = almacen().LeeDeclaracionValor(anio, nro, true);
    QVERIFY(r);
    QVERIFY(r->Provedores.isEmpty());
    QVERIFY(m_dat->InTransaction());
    // The supplier number is drawn inside the caller's transaction too.
    QVERIFY(almacen().ObtieneNumIdProveedor() > 0);
    QVERIFY(m_dat->InTransaction());
    m_dat->BackoutTransaction();
    // The rollback brings back both suppliers, which shows that neither the read nor the drawing
    // of a number had committed the deletion.
    QCOMPARE(cuenta("DECVALP", anio, nro), 2);
}

// Generates the main function that runs the slots. The moc file has to be included after it
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestPluvexDecVal)
#include "test_pluvexdec_decval.moc"
