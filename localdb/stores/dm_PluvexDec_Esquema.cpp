// The declaration store's tables: their creation on a database that lacks them, the upgrade of
// older files step by step, and the notes update.
#include "dm_PluvexDec_p.h"
#include "qbx_pasosesquema.h"

#include "dm_Globales.h"
#include "qbx_logger.h"

#include <QtCore/QDate>

using namespace qbx::localdb::dec;

namespace {

// Builds and upgrades the Firebird tables that hold declarations, and writes a declaration's
// notes. ActualizaBaseDatos drives the upgrade: missing tables first, then the number generators,
// then column, type and index changes, going on only while no last error is set. That error, kept
// in dmGlobales, is the state the steps share. The table steps read the columns a table has now,
// compare them with the wanted form and issue DDL for the difference, so they can run again on a
// file already upgraded. tablasDeclaracion holds the current form for both creaTablasFaltantes and
// SentenciasTablas, so a column added there needs a matching upgrade step.
const QString kBlobBinario = QStringLiteral("BLOB SUB_TYPE 0 SEGMENT SIZE 80");
// The extra-data texts are kept as Windows-1252 bytes, which the engine must store as they come
// rather than check as UTF-8.
const QString kBlobTexto = QStringLiteral("BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET NONE");

// An empty text clears the last error without logging anything, which is how ActualizaBaseDatos
// starts a run. Any other text is stored and also logged under the name ActualizaBaseDatos,
// whichever step reported it. When dmGlobales is null the text goes to the log alone.
void fijaUltimoError(const QString& texto) {
    if (dmGlobales)
        dmGlobales->setLastError(texto);
    if (!texto.isEmpty())
        qbx::platform::logError(kClase, "ActualizaBaseDatos", texto);
}

// Reads as empty both when nothing has failed and when dmGlobales is null, so the stop between
// upgrade steps depends on dmGlobales existing.
QString ultimoError() {
    return dmGlobales ? dmGlobales->LastError() : QString();
}

using qbx::localdb::esquema::difiere;
using qbx::localdb::esquema::existeGenerador;
using qbx::localdb::esquema::falta;
using qbx::localdb::esquema::Paso;

// A step of this store's upgrade: a failure rolls back what the step did since its last commit
// and becomes the last error.
template <class F> bool pasoDeclaracion(TdmPluvexDat& dat, F&& trabajo) {
    // Handing over fijaUltimoError is what ties a step to the stop test in ActualizaBaseDatos. The
    // callers pass lambdas that capture locals by reference and read those locals right after the
    // call, so the work must have finished by the time this returns.
    return qbx::localdb::esquema::enTransaccion2(dat, kClase, std::forward<F>(trabajo), fijaUltimoError);
}

// The name serves the existence test and the statements do the building. Their order matters:
// CREATE TABLE comes first and the indexes follow, because they are run one after another and an
// index needs its table.
struct TablaNueva {
    QString nombre;
    QStringList sentencias;
};

// The declaration tables in their current form; the version's child tables come from their column
// lists. Amounts are floating values; the columns the upgrade widens or adds carry the types it
// gives them, so a new file and an upgraded one agree.
QList<TablaNueva> tablasDeclaracion() {
    // Each entry is looked up by its name, so the name must match the table its first statement
    // creates. The list is rebuilt on each call and holds no state. Columns that form a primary
    // key must be NOT NULL, hence the three marked so in DATDEC: year, number and IDSOLICITUD
    // together identify one version, and the same year and number may appear again under another
    // IDSOLICITUD.
    return {
        {QStringLiteral("DATDEC"),
         {QStringLiteral(
              "CREATE TABLE DATDEC (ANIOID INTEGER NOT NULL, NROID INTEGER NOT NULL, REGIMEN VARCHAR(10), "
              "ADUANA VARCHAR(10), IDDECLARANTE INTEGER, RUCIMPOEXPO VARCHAR(20), RUCEMPRESA VARCHAR(20), "
              "DOCDESTPROV VARCHAR(60), NOMDESTPROV VARCHAR(200), DOMDESTPROV VARCHAR(200), "
              "REFEXTERNA VARCHAR(50), ADUANAINGSAL VARCHAR(10), PAISORIGEN VARCHAR(3), "
              "PAISPROCDESTINO VARCHAR(3), PESOBRUTO DOUBLE PRECISION, CANTIDADBULTOS DOUBLE PRECISION, "
              "CLASEBULTOS VARCHAR(10), CANITEMS INTEGER, COMENTARIO VARCHAR(1000), "
              "ENTFINANCIERAMED VARCHAR(20), CONDICIONENTREGA VARCHAR(10), DIVISAFACTURA VARCHAR(3), "
              "TOTALFACTURA DOUBLE PRECISION, COTDIVFACTURA DOUBLE PRECISION, DIVISAFLETE VARCHAR(3), "
              "TOTALFLETE DOUBLE PRECISION, DIVISASEGURO VARCHAR(3), TOTALSEGURO DOUBLE PRECISION, "
              "IMPORTEOGASTOS DOUBLE PRECISION, TOTALALMACENAJE DOUBLE PRECISION, FORMAPAGOFAC VARCHAR(10), "
              "PORCINTERESFAC DOUBLE PRECISION, MOTIVOSUSP VARCHAR(10), PLAZO INTEGER, "
              "DEPALMACENAMIENTO VARCHAR(20), MANIFIESTO VARCHAR(50), TITULOTRANSPORTE VARCHAR(23), "
              "CANCELAGLOBAL VARCHAR(5), FALTA TIMESTAMP, ESTATUS INTEGER, FMODIFICA TIMESTAMP, "
              "IDSOLICITUD VARCHAR(17) NOT NULL, TIPODEC VARCHAR(1), MANENTREGARAPIDA VARCHAR(50), "
              "ADUANATRANSDESTINO VARCHAR(10), RUTATRANSITO VARCHAR(20), DEPADUANATRANSITO VARCHAR(20), "
              "NOMUSRWIN VARCHAR(50), NROFACTURA VARCHAR(50), NROREGISTRO VARCHAR(20), "
              "CODEXPORTADOR VARCHAR(10), NROLICENCIA VARCHAR(20), TIPOEXP VARCHAR(30), MODPAGO VARCHAR(30), "
              "FORMAPAGO VARCHAR(30), PAISDESTINO VARCHAR(2), FEMBARQUE TIMESTAMP, REDESTINO VARCHAR(60), "
              "MEDIOTRANS VARCHAR(30), NOMDECLARA VARCHAR(30), IDREGISTRADA VARCHAR(30), "
              "DIVISAITEMS VARCHAR(3), CAMBIODIVTEMS NUMERIC(18,6), NROPROYECTO INTEGER, MODALIDAD VARCHAR(2), "
              "CANALASIGNADO VARCHAR(10), AFORADOR VARCHAR(150), FREGISTRO TIMESTAMP, "
              "POLIZA BLOB SUB_TYPE 0 SEGMENT SIZE 80, CORREOIMPOEXPO VARCHAR(100), DECTRANSITO VARCHAR(50), "
              "DATOSADICIONALES VARCHAR(8191), NROGUIA VARCHAR(50), "
              "DATOSGUIA BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET NONE, "
              "DATOSEXTRA BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET NONE, "
              "DATOSFACTURA BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET NONE, "
              "OBSERVACIONES VARCHAR(500), DUCA BLOB SUB_TYPE 0 SEGMENT SIZE 80, "
              "CONSTRAINT PK_DATDEC PRIMARY KEY (ANIOID, NROID, IDSOLICITUD))"),
          QStringLiteral("CREATE ASC INDEX DATDECINDEX3 ON DATDEC (IDREGISTRADA)"),
          QStringLiteral("CREATE DESC INDEX DATDECINDEXFMOD ON DATDEC (FMODIFICA)"),
          QStringLiteral("CREATE ASC INDEX DATDECINDEXRUC ON DATDEC (RUCIMPOEXPO)"),
          QStringLiteral("CREATE DESC INDEX DATDECINDEXRUCFMOD ON DATDEC (RUCIMPOEXPO, FMODIFICA)")}},
        {QStringLiteral("DATDECL"), {mapa::creacion(tablas::kItems)}},
        {QStringLiteral("DATDECB"), {mapa::creacion(tablas::kBultos)}},
        {QStringLiteral("DATDECD"), {mapa::creacion(tablas::kDocumentos)}},
        {QStringLiteral("DATDECI"), {mapa::creacion(tablas::kInfoComp)}},
        {QStringLiteral("DATDECV"), {mapa::creacion(tablas::kVentajas)}},
        {QStringLiteral("DATDECMT"), {mapa::creacion(tablas::kMedios)}},
        {QStringLiteral("DATDECLIQ"), {mapa::creacion(tablas::kLiquidacion)}},
        {QStringLiteral("DATDECT"), {mapa::creacion(tablas::kTributos)}},
        {QStringLiteral("DATDECLIQMSJS"), {mapa::creacion(tablas::kMensajes)}},
        {QStringLiteral("DATDECP"), {mapa::creacion(tablas::kPagos)}},
        // Requests: a version may hold more than one request of a kind over time, so no unique key.
        {QStringLiteral("DATDECM"),
         {QStringLiteral("CREATE TABLE DATDECM (ANIOID INTEGER, NROID INTEGER, IDSOLICITUD VARCHAR(17), TIPO INTEGER, "
                         "FECHAALTA TIMESTAMP, ACEPTADA VARCHAR(1), MOTIVO VARCHAR(2000), NROTRANSACCION VARCHAR(50), "
                         "FECHAHORATRANS VARCHAR(50), TEXTO VARCHAR(8000))"),
          QStringLiteral("CREATE ASC INDEX DATDECMINDEX1 ON DATDECM (ANIOID, NROID, IDSOLICITUD)")}},
        {QStringLiteral("DATDECH"),
         {QStringLiteral("CREATE TABLE DATDECH (ANIOID INTEGER, NROID INTEGER, FECHAALTA TIMESTAMP, "
                         "ACCION VARCHAR(100), DESCRICPION VARCHAR(2000), ERRORES BLOB SUB_TYPE 1 SEGMENT SIZE 80, "
                         "FECHAHORATRANS VARCHAR(50), NROTRANS INTEGER, BINDATA BLOB SUB_TYPE 0)"),
          QStringLiteral("CREATE ASC INDEX DATDECHINDEX1 ON DATDECH (ANIOID, NROID, FECHAALTA)")}},
        {QStringLiteral("DATDECE"),
         {QStringLiteral("CREATE TABLE DATDECE (ANIOID INTEGER, NROID INTEGER, EVENTOID INTEGER, "
                         "LIQPENDIENTE VARCHAR(2), FEVENTO VARCHAR(30), "
                         "USUARIO VARCHAR(50), TXTEVENTO VARCHAR(200))"),
          QStringLiteral("CREATE ASC INDEX I_DATDECE_IDX1 ON DATDECE (ANIOID, NROID, EVENTOID)")}},
        {QStringLiteral("DATDEC_POLC"),
         {QStringLiteral(
              "CREATE TABLE DATDEC_POLC (ANIOID INTEGER, NROID INTEGER, CODREGIMEN VARCHAR(10), "
              "NOMREGIMEN VARCHAR(30), NOMADUANA VARCHAR(30), NROPREIMPRESO VARCHAR(12), NOMAGENTE VARCHAR(30), "
              "NOMIMPORTADOR VARCHAR(50), NOMPROVEEDOR VARCHAR(50), DIRIMPORTADOR VARCHAR(160), "
              "CONEMBARQUE VARCHAR(30), FACTURAS VARCHAR(30), NROMANIFIESTO VARCHAR(30), DECEXPORTACION VARCHAR(30), "
              "FCANCELACION TIMESTAMP, FEMBARQUE TIMESTAMP, UBICACION VARCHAR(30), MARCAS VARCHAR(30), "
              "MEDIOTRANS VARCHAR(30), PAISMEDIOTRANS VARCHAR(2), NOMTRANSPORTISTA VARCHAR(40), "
              "PLACATRANS VARCHAR(30), PAISTRANS VARCHAR(2), NROFURGON VARCHAR(30), PAISFURGON VARCHAR(5), "
              "MARCHAMOORIGEN VARCHAR(30), MARCHAMOADUANA VARCHAR(30), TIPOGARANTIA VARCHAR(20), "
              "NROGARANTIA VARCHAR(30), FVGARANTIA TIMESTAMP, VALORGARANTIA DECIMAL(15,2), "
              "OBSERVACIONES VARCHAR(500), CANTIDADF INTEGER, TOTFOB DECIMAL(15,2), TOTFLETE DECIMAL(15,2), "
              "TOTSEGURO DECIMAL(15,2), TOTOGASTOS DECIMAL(15,2), TOTALCIF DECIMAL(15,2))"),
          QStringLiteral("CREATE UNIQUE INDEX IDX_DATDEC_POLC_1 ON DATDEC_POLC(ANIOID, NROID)")}},
        {QStringLiteral("DATDEC_POLL"),
         {QStringLiteral("CREATE TABLE DATDEC_POLL (ANIOID INTEGER, NROID INTEGER, NROLINEA INTEGER, "
                         "DESCRIPCION VARCHAR(80), GRAV VARCHAR(10), NROPAGINA SMALLINT, PDA INTEGER, "
                         "NROLINEA2 INTEGER, POSARANCEL VARCHAR(20), UNIDAD VARCHAR(15), CANTIDAD DECIMAL(15,2), "
                         "KILOS DECIMAL(15,2), VALORFOB DECIMAL(15,2), VALORCIF DECIMAL(15,2), "
                         "TOTALDERECHOS DECIMAL(15,2))"),
          QStringLiteral("CREATE UNIQUE INDEX IDX_DATDEC_POLL_1 ON DATDEC_POLL(ANIOID, NROID, NROLINEA, NROLINEA2)")}},
    };
}

} // namespace

// Flattens the table list into one script for a database that has none of these tables: nothing
// here tests for existence, so a CREATE would fail on a table already present. The order has to be
// kept, as each table's indexes follow it. The DECVAL tables and GLOBALES are not part of this
// script; the upgrade steps make those.
QStringList TdmPluvexDec::SentenciasTablas() {
    QStringList sentencias;
    for (const TablaNueva& t : tablasDeclaracion())
        sentencias << t.sentencias;
    // creaTablasFaltantes creates this same generator with its own statement, so a change of name
    // has to be made in both places and in the call to verificaNroId.
    sentencias << QStringLiteral("CREATE GENERATOR GEN_NROIDDEC");
    return sentencias;
}

// ---- the upgrade ----

void TdmPluvexDec::ActualizaBaseDatos() {
    QBX_TRACE(kClase, "ActualizaBaseDatos");
    // Clearing first is required: the test between steps looks at the last error, and a text left
    // by some earlier operation would stop the upgrade before its second step.
    fijaUltimoError(QString());
    // The direct connection exists only with the local database; through the sharing server no
    // upgrade runs.
    try {
        // Both ways out leave the last error empty, so a caller cannot tell a skipped upgrade from
        // a successful one by the error alone. They also return before the close and reopen at the
        // end, leaving the connection as it was.
        if (!dat().IsDBConnected())
            return;
        // Opening a one-row system table proves that the second query channel, the one
        // CreateQuery2 uses, really answers. An exception here means there is nothing to upgrade
        // and is not reported as an error.
        dat().CreateQuery2(QStringLiteral("SELECT 1 FROM RDB$DATABASE"))->Open();
    } catch (const std::exception&) {
        return;
    }
    // The steps' boolean results are not used here; the shared last error decides. A new step must
    // therefore report its failures through fijaUltimoError, or the steps after it will run on a
    // half-changed schema.
    const auto sigue = [] { return ultimoError().isEmpty(); };
    creaTablasFaltantes();
    // Comes after the missing tables are made, because verificaNroId reads the table and sets the
    // generator, and both must exist by then.
    if (sigue())
        verificaNroId(QStringLiteral("DATDEC"), QStringLiteral("GEN_NROIDDEC"));
    if (sigue())
        verificaNroId(QStringLiteral("DECVAL"), QStringLiteral("GEN_NROIDDECVAL"));
    if (sigue())
        verificaTablas();
    // This step and the next come after verificaTablas and list the columns again for themselves,
    // so they see what that step has already added to DATDECD and DATDECL.
    if (sigue())
        verificaTablaDATDECD();
    if (sigue())
        verificaTablaDATDECL();
    if (sigue())
        verificaTablasDECVAL();
    // Later statements of this run see the changed tables on fresh connections.
    const QString error = ultimoError();
    // The upgrade's error has already been copied to a local. Closing and reopening happens
    // whether or not the steps succeeded, since even a failed run may have committed some of its
    // changes.
    dat().CerrarBaseDatos();
    dat().AbrirBaseDatos();
    // A failure to reopen is reported only if the upgrade itself had none, so the first cause is
    // the one that stays visible.
    if (!dat().LastError().isEmpty() && error.isEmpty())
        fijaUltimoError(dat().LastError());
}

// A database made by the installation has none of the store's tables, and an older one may lack
// some: each missing table is made in its current form, each in its own transaction so that its
// indexes see it. Without them every later step would fail on the first statement.
bool TdmPluvexDec::creaTablasFaltantes() {
    // Works through the list in order and returns at the first failure, leaving the tables made so
    // far in place. The next run finds those present and carries on from the first one still
    // missing.
    for (const TablaNueva& t : tablasDeclaracion()) {
        bool existe = true;
        // An empty column list is how a missing table shows itself. The check runs in a step of
        // its own, so its transaction has ended before the CREATE statements begin.
        if (!pasoDeclaracion(dat(), [&](Paso& p) { existe = !p.tabla(t.nombre).isEmpty(); }))
            return false;
        // An existing table is skipped together with its index statements; bringing it up to date
        // is left to the later steps.
        if (existe)
            continue;
        // One step per statement rather than one per table: for DATDEC that makes five
        // transactions, the table and then its four indexes. Putting them together would have an
        // index created on a table not yet committed.
        for (const QString& sql : t.sentencias)
            if (!pasoDeclaracion(dat(), [&](Paso& p) { p.ejecuta(sql); }))
                return false;
    }
    bool hayGenerador = true;
    // The generator is checked apart from DATDEC because a file can have the table and still lack
    // the generator, and verificaNroId would then fail on GEN_ID.
    if (!pasoDeclaracion(dat(), [&](Paso&) { hayGenerador = existeGenerador(dat(), QStringLiteral("GEN_NROIDDEC")); }))
        return false;
    if (!hayGenerador &&
        !pasoDeclaracion(dat(), [](Paso& p) { p.ejecuta(QStringLiteral("CREATE GENERATOR GEN_NROIDDEC")); }))
        return false;
    bool hayDecVal = true;
    if (!pasoDeclaracion(dat(), [&](Paso& p) { hayDecVal = !p.tabla(QStringLiteral("DECVAL")).isEmpty(); }))
        return false;
    // DECVAL alone decides for the whole group of value-declaration tables. Their statements come
    // from TdmPluvexDecVal, so that store stays the one place where their current form is written.
    if (!hayDecVal)
        for (const QString& sql : TdmPluvexDecVal::SentenciasCreacion())
            if (!pasoDeclaracion(dat(), [&](Paso& p) { p.ejecuta(sql); }))
                return false;
    return true;
}

// The generator never hands out a number this year's documents already use.
bool TdmPluvexDec::verificaNroId(const QString& tabla, const QString& generador) {
    // Compares the highest number stored for the current year with the generator and moves the
    // generator forward if it lags. With a highest number of 120 and a generator at 95, it is set
    // to 120 and the next increment of one gives 121; a generator already at 300 is left alone. It
    // is never moved back, so gaps may remain but numbers in use are not handed out again.
    bool existe = true;
    if (!pasoDeclaracion(dat(), [&](Paso& p) { existe = !p.tabla(tabla).isEmpty(); }))
        return false;
    // A missing table counts as success, as there are no numbers to protect and the remaining
    // steps should go on.
    if (!existe)
        return true;
    return qbx::localdb::intentaEnTransaccion(
        dat(), Inicio::UneOPropia,
        [&] {
            // Table and generator names are fixed here, never taken from data.
            auto q = dat().CreateQuery(QStringLiteral("SELECT MAX(NROID) FROM %1 WHERE ANIOID = :ANIOID").arg(tabla));
            // Only the current year is looked at, because the year is part of a document's
            // identity and a number may repeat from one year to another. The year comes from this
            // machine's clock.
            q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(QDate::currentDate().year());
            q->Open();
            const int maximo = q->Eof() ? 0 : q->Fields(0).AsInteger();
            q->Close();
            // Without documents for the year there is nothing to catch up with, so the generator
            // is neither read nor changed. At the turn of the year it simply goes on from where it
            // was.
            if (maximo > 0) {
                // An increment of zero reads the generator's value without using up a number.
                auto g = dat().CreateQuery(QStringLiteral("SELECT GEN_ID(%1,0) FROM rdb$database").arg(generador));
                g->Open();
                // Read as 64 bits because a generator holds more than an int does; the comparison
                // below then widens the stored maximum instead of cutting the generator's value
                // short.
                const qint64 actual = g->Fields(0).AsLargeInt();
                g->Close();
                if (actual < maximo)
                    dat().CreateQuery(QStringLiteral("SET GENERATOR %1 TO %2").arg(generador).arg(maximo))->ExecSQL();
            }
        },
        fijaUltimoError);
}

bool TdmPluvexDec::verificaTablas() {
    // The column lists below are snapshots taken before the changes, and they are not updated as
    // columns are added. Tests against a snapshot tell what the file looked like when it was read.
    // The step is also not one single transaction: after a confirmaYSigue, a later failure undoes
    // only what came since, so every change here must be able to stand alone.
    return pasoDeclaracion(dat(), [this](Paso& p) {
        // GLOBALES is not in tablasDeclaracion, so it is made here. The unique constraint covers
        // name and type together: one name may have a row for each type, but not two rows of the
        // same type.
        if (p.tabla(QStringLiteral("GLOBALES")).isEmpty())
            p.ejecuta(QStringLiteral(
                "CREATE TABLE GLOBALES (NOMBRE VARCHAR(50), TIPO VARCHAR(2), VALORS VARCHAR(50), VALORI INTEGER, "
                "VALORD NUMERIC(10,2), VALORF TIMESTAMP, VALORB BLOB SUB_TYPE 0 SEGMENT SIZE 80, "
                "VALORT BLOB SUB_TYPE 1 SEGMENT SIZE 80, CONSTRAINT GLOBALES_IDX1 UNIQUE (NOMBRE,TIPO))"));

        const QStringList datdec = p.tabla(QStringLiteral("DATDEC"));
        // Adds a column to DATDEC only if the snapshot lacks it. The type text goes into the
        // statement as it stands and has to agree with the one in tablasDeclaracion, otherwise new
        // and upgraded files would drift apart.
        const auto agrega = [&](const QString& columna, const QString& tipo) {
            if (falta(columna, datdec))
                p.ejecuta(QStringLiteral("ALTER TABLE DATDEC ADD %1 %2").arg(columna, tipo));
        };
        // Changes a column's type only when the listed one is not the wanted one. For a
        // DOMDESTPROV listed as VARCHAR(100), the statement sent is ALTER TABLE DATDEC ALTER
        // DOMDESTPROV TYPE VARCHAR(200). The definition list passed in must belong to the same
        // table as the name.
        const auto ensancha = [&](const QString& tabla, const QStringList& def, const QString& columna,
                                  const QString& tipo) {
            if (difiere(columna, def, tipo))
                p.ejecuta(QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE %3").arg(tabla, columna, tipo));
        };
        agrega(QStringLiteral("NROPROYECTO"), QStringLiteral("INTEGER"));
        agrega(QStringLiteral("DATOSADICIONALES"), QStringLiteral("VARCHAR(8191)"));
        agrega(QStringLiteral("NROFACTURA"), QStringLiteral("VARCHAR(50)"));
        agrega(QStringLiteral("NROGUIA"), QStringLiteral("VARCHAR(50)"));
        agrega(QStringLiteral("DATOSGUIA"), kBlobTexto);
        agrega(QStringLiteral("DATOSEXTRA"), kBlobTexto);
        agrega(QStringLiteral("DATOSFACTURA"), kBlobTexto);
        agrega(QStringLiteral("CORREOIMPOEXPO"), QStringLiteral("VARCHAR(100)"));
        agrega(QStringLiteral("DECTRANSITO"), QStringLiteral("VARCHAR(50)"));
        agrega(QStringLiteral("MODALIDAD"), QStringLiteral("VARCHAR(2)"));
        ensancha(QStringLiteral("DATDEC"), datdec, QStringLiteral("TITULOTRANSPORTE"), QStringLiteral("VARCHAR(23)"));
        agrega(QStringLiteral("NOMUSRWIN"), QStringLiteral("VARCHAR(50)"));
        agrega(QStringLiteral("DIVISAITEMS"), QStringLiteral("VARCHAR(3)"));
        agrega(QStringLiteral("CAMBIODIVTEMS"), QStringLiteral("NUMERIC( 18, 6)"));
        ensancha(QStringLiteral("DATDEC"), datdec, QStringLiteral("DOMDESTPROV"), QStringLiteral("VARCHAR(200)"));
        ensancha(QStringLiteral("DATDEC"), datdec, QStringLiteral("NOMDESTPROV"), QStringLiteral("VARCHAR(200)"));
        ensancha(QStringLiteral("DATDEC"), datdec, QStringLiteral("DOCDESTPROV"), QStringLiteral("VARCHAR(60)"));
        ensancha(QStringLiteral("DATDEC"), datdec, QStringLiteral("AFORADOR"), QStringLiteral("VARCHAR(150)"));
        agrega(QStringLiteral("OBSERVACIONES"), QStringLiteral("VARCHAR(500)"));
        // The snapshot still answers as it did at the start, although NROFACTURA was added a few
        // lines above. The test therefore means that this file had no NROFACTURA when the step
        // began, and refreshing the snapshot before this point would turn the whole block off.
        if (falta(QStringLiteral("NROFACTURA"), datdec)) {
            // Commits the columns added so far, so that the new listing on the next line is taken
            // from a settled table.
            p.confirmaYSigue();
            const QStringList ahoraDatdec = p.tabla(QStringLiteral("DATDEC"));
            const QList<QPair<QString, QString>> fauca{
                {QStringLiteral("NROREGISTRO"), QStringLiteral("VARCHAR(20)")},
                {QStringLiteral("CODEXPORTADOR"), QStringLiteral("VARCHAR(10)")},
                {QStringLiteral("NROLICENCIA"), QStringLiteral("VARCHAR(20)")},
                {QStringLiteral("TIPOEXP"), QStringLiteral("VARCHAR(30)")},
                {QStringLiteral("MODPAGO"), QStringLiteral("VARCHAR(30)")},
                {QStringLiteral("FORMAPAGO"), QStringLiteral("VARCHAR(30)")},
                {QStringLiteral("PAISDESTINO"), QStringLiteral("VARCHAR(2)")},
                {QStringLiteral("FEMBARQUE"), QStringLiteral("TIMESTAMP")},
                {QStringLiteral("REDESTINO"), QStringLiteral("VARCHAR(60)")},
                {QStringLiteral("MEDIOTRANS"), QStringLiteral("VARCHAR(30)")},
                {QStringLiteral("NOMDECLARA"), QStringLiteral("VARCHAR(30)")},
            };
            // Each column is tested against the fresh list, so a file that already has some of
            // them receives just the rest and no ADD fails on a duplicate name.
            for (const auto& [columna, tipo] : fauca)
                if (falta(columna, ahoraDatdec))
                    p.ejecuta(QStringLiteral("ALTER TABLE DATDEC ADD %1 %2").arg(columna, tipo));
            p.confirmaYSigue();
        }
        agrega(QStringLiteral("POLIZA"), kBlobBinario);

        // Tables of other stores and of the value declarations are touched only where they exist:
        // a new database gets them from their own store, already in their current form.
        const QStringList decval = p.tabla(QStringLiteral("DECVAL"));
        // An empty list means the table does not exist, and an ALTER on it would fail and end the
        // whole step. The blocks for DECVALL and DATMAN are guarded in the same way.
        if (!decval.isEmpty()) {
            if (falta(QStringLiteral("OBSERVACIONES"), decval))
                p.ejecuta(QStringLiteral("ALTER TABLE DECVAL ADD OBSERVACIONES VARCHAR(500)"));
            if (falta(QStringLiteral("NUMREGIMPORTADOR"), decval))
                p.ejecuta(QStringLiteral("ALTER TABLE DECVAL ADD NUMREGIMPORTADOR VARCHAR(20)"));
        }

        const QStringList datdecl = p.tabla(QStringLiteral("DATDECL"));
        // MODELOMERCANCIAS stands for both columns: one statement adds the two, so either both
        // arrive or neither does.
        if (falta(QStringLiteral("MODELOMERCANCIAS"), datdecl))
            p.ejecuta(
                QStringLiteral("ALTER TABLE DATDECL\nADD MODELOMERCANCIAS VARCHAR(60),\nADD NROFACTURA VARCHAR(50)"));
        if (falta(QStringLiteral("PRECIOUNITARIO"), datdecl))
            p.ejecuta(QStringLiteral("ALTER TABLE DATDECL ADD PRECIOUNITARIO NUMERIC(18,6)"));
        // These two calls matter for files that had the columns already, but with another type.
        // The list was read before the ADD above, so it describes the older state.
        ensancha(QStringLiteral("DATDECL"), datdecl, QStringLiteral("NROFACTURA"), QStringLiteral("VARCHAR(50)"));
        ensancha(QStringLiteral("DATDECL"), datdecl, QStringLiteral("MODELOMERCANCIAS"), QStringLiteral("VARCHAR(60)"));
        if (falta(QStringLiteral("GRUPO"), datdecl))
            p.ejecuta(QStringLiteral("ALTER TABLE DATDECL ADD GRUPO VARCHAR(10)"));

        const QStringList proveedores = p.tabla(QStringLiteral("PROVEEDORES"));
        ensancha(QStringLiteral("PROVEEDORES"), proveedores, QStringLiteral("DOMICILIO"),
                 QStringLiteral("VARCHAR(500)"));

        const QStringList datdecmt = p.tabla(QStringLiteral("DATDECMT"));
        ensancha(QStringLiteral("DATDECMT"), datdecmt, QStringLiteral("NOMBRECONDUCTOR"),
                 QStringLiteral("VARCHAR(100)"));

        const QStringList decvall = p.tabla(QStringLiteral("DECVALL"));
        if (!decvall.isEmpty()) {
            ensancha(QStringLiteral("DECVALL"), decvall, QStringLiteral("POSARANCELARIA"),
                     QStringLiteral("VARCHAR(26)"));
            ensancha(QStringLiteral("DECVALL"), decvall, QStringLiteral("ESTADOMERCANCIAS"),
                     QStringLiteral("VARCHAR(3)"));
            // MONTOFLETE decides for all three amounts, which are added by one statement and so
            // are present or absent together.
            if (falta(QStringLiteral("MONTOFLETE"), decvall))
                p.ejecuta(QStringLiteral("ALTER TABLE DECVALL ADD MONTOFLETE NUMERIC( 18, 6),\n"
                                         "ADD MONTOSEGURO NUMERIC( 18, 6),\nADD MONTOOGASTOS NUMERIC( 18, 6)"));
        }

        const QStringList datman = p.tabla(QStringLiteral("DATMAN"));
        if (!datman.isEmpty()) {
            if (falta(QStringLiteral("OBSERVACIONES"), datman))
                p.ejecuta(QStringLiteral("ALTER TABLE DATMAN ADD OBSERVACIONES VARCHAR(500)"));
            if (falta(QStringLiteral("RTN"), datman))
                p.ejecuta(QStringLiteral("ALTER TABLE DATMAN ADD RTN VARCHAR(20)"));
        }

        const QStringList datdech = p.tabla(QStringLiteral("DATDECH"));
        if (falta(QStringLiteral("BINDATA"), datdech))
            p.ejecuta(QStringLiteral("ALTER TABLE DATDECH ADD BINDATA BLOB SUB_TYPE 0"));

        // The columns repeat those of the DATDECE entry in tablasDeclaracion; a change to one has
        // to be made in the other.
        if (p.tabla(QStringLiteral("DATDECE")).isEmpty()) {
            p.ejecuta(QStringLiteral("CREATE TABLE DATDECE (ANIOID INTEGER, NROID INTEGER, EVENTOID INTEGER, "
                                     "LIQPENDIENTE VARCHAR(2), FEVENTO VARCHAR(30), "
                                     "USUARIO VARCHAR(50), TXTEVENTO VARCHAR(200))"));
            // The table has to be committed before its index is created. From here on a failure no
            // longer undoes the changes made earlier in this step.
            p.confirmaYSigue();
            p.ejecuta(QStringLiteral("CREATE ASC INDEX I_DATDECE_IDX1 ON DATDECE (ANIOID, NROID, EVENTOID)"));
        }

        const QStringList datdecd = p.tabla(QStringLiteral("DATDECD"));
        // REGISTRADA is the marker for four columns added in one statement. Anyone adding a fifth
        // needs a test of its own for it, because files that already have REGISTRADA do not enter
        // here again.
        if (falta(QStringLiteral("REGISTRADA"), datdecd))
            p.ejecuta(QStringLiteral("ALTER TABLE DATDECD ADD REGISTRADA SMALLINT, ADD FORMATO VARCHAR(3), "
                                     "ADD COMENTARIO VARCHAR(100), ADD IMAGEN BLOB SUB_TYPE 0 SEGMENT SIZE 80"));

        // Indexes are recognised by name and not by their columns. An index whose definition
        // changes therefore needs a new name, or existing files would keep the old one. The names
        // must also match those in tablasDeclaracion, so that a table made there is not given a
        // second index on the same columns.
        if (!p.existeIndice(QStringLiteral("DATDEC"), QStringLiteral("DATDECINDEX3")))
            p.ejecutaSinError(QStringLiteral("CREATE ASC INDEX DATDECINDEX3 ON DATDEC (IDREGISTRADA)"));
        if (!p.existeIndice(QStringLiteral("DATDECH"), QStringLiteral("DATDECHINDEX1")))
            p.ejecutaSinError(QStringLiteral("CREATE ASC INDEX DATDECHINDEX1 ON DATDECH (ANIOID, NROID, FECHAALTA)"));
        // The declaration list reads the newest documents first, one page at a time.
        if (!p.existeIndice(QStringLiteral("DATDEC"), QStringLiteral("DATDECINDEXFMOD")))
            p.ejecutaSinError(QStringLiteral("CREATE DESC INDEX DATDECINDEXFMOD ON DATDEC (FMODIFICA)"));
        // Grouped by importer, a group's page picks that importer's rows from the newest down.
        if (!p.existeIndice(QStringLiteral("DATDEC"), QStringLiteral("DATDECINDEXRUC")))
            p.ejecutaSinError(QStringLiteral("CREATE ASC INDEX DATDECINDEXRUC ON DATDEC (RUCIMPOEXPO)"));
        // and walks only that importer's rows in date order: the date index alone would pass over
        // every other importer's rows to find a page's worth, a walk as long as the list.
        if (!p.existeIndice(QStringLiteral("DATDEC"), QStringLiteral("DATDECINDEXRUCFMOD")))
            p.ejecutaSinError(
                QStringLiteral("CREATE DESC INDEX DATDECINDEXRUCFMOD ON DATDEC (RUCIMPOEXPO, FMODIFICA)"));
    });
}

bool TdmPluvexDec::verificaTablaDATDECD() {
    // Runs as a separate step after verificaTablas, so a failure here leaves that step's committed
    // changes in place.
    return pasoDeclaracion(dat(), [](Paso& p) {
        const QStringList datdecd = p.tabla(QStringLiteral("DATDECD"));
        // The type of REFERENCIA decides for REFERENCIAN too: the two are widened together, and
        // the second is not examined by itself.
        if (difiere(QStringLiteral("REFERENCIA"), datdecd, QStringLiteral("VARCHAR(100)"))) {
            p.ejecuta(QStringLiteral("ALTER TABLE DATDECD ALTER REFERENCIA TYPE VARCHAR(100)"));
            p.ejecuta(QStringLiteral("ALTER TABLE DATDECD ALTER REFERENCIAN TYPE VARCHAR(100)"));
        }
        if (falta(QStringLiteral("ETIQUETAS"), datdecd))
            p.ejecuta(QStringLiteral("ALTER TABLE DATDECD ADD ETIQUETAS VARCHAR(2048)"));
    });
}

bool TdmPluvexDec::verificaTablaDATDECL() {
    // Checks first, then changes. The lists of DATDECL and DATDECMT are read up front because both
    // are needed by the range checks that must come before any ALTER.
    return pasoDeclaracion(dat(), [](Paso& p) {
        // Unlike the helper in verificaTablas, this one takes the type to compare with and the
        // type to write as separate arguments, for cases where the listing and the SQL spell a
        // type differently. The calls in this step pass the same text for both.
        const auto ensancha = [&](const QString& tabla, const QStringList& def, const QString& columna,
                                  const QString& tipoLeido, const QString& tipo) {
            if (difiere(columna, def, tipoLeido))
                p.ejecuta(QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE %3").arg(tabla, columna, tipo));
        };
        const QString datdeclNombre = QStringLiteral("DATDECL");
        const QStringList datdecl = p.tabla(datdeclNombre);
        const QString n154 = QStringLiteral("NUMERIC(15, 4)");
        const QStringList cantidades{QStringLiteral("CANTBULTOS"), QStringLiteral("CANTCOMERCIAL"),
                                     QStringLiteral("CANTESTADISTICA"), QStringLiteral("PESONETO"),
                                     QStringLiteral("PESOBRUTO")};
        const QStringList datdecmt = p.tabla(QStringLiteral("DATDECMT"));
        // A NUMERIC(15,4) keeps four of its fifteen digits for decimals, leaving eleven before the
        // point: 12345678901.5 fits and 123456789012.5 does not. Both tables are checked before
        // the first change, so a value that is too large comes to light while the columns are
        // still untouched.
        p.compruebaQueCaben(datdeclNombre, datdecl, cantidades, 15, 4);
        p.compruebaQueCaben(QStringLiteral("DATDECMT"), datdecmt, {QStringLiteral("CANTBULTOS")}, 15, 4);
        ensancha(datdeclNombre, datdecl, QStringLiteral("PAISADQUISICION"), QStringLiteral("VARCHAR(3)"),
                 QStringLiteral("VARCHAR(3)"));
        ensancha(datdeclNombre, datdecl, QStringLiteral("POSARANCELARIA"), QStringLiteral("VARCHAR(26)"),
                 QStringLiteral("VARCHAR(26)"));
        p.cambiaNumerico(datdeclNombre, datdecl, QStringLiteral("CANTBULTOS"), 15, 4);
        ensancha(datdeclNombre, datdecl, QStringLiteral("NRORESOLUCION"), QStringLiteral("VARCHAR(50)"),
                 QStringLiteral("VARCHAR(50)"));
        ensancha(datdeclNombre, datdecl, QStringLiteral("NROEXONERACIONADU"), QStringLiteral("VARCHAR(50)"),
                 QStringLiteral("VARCHAR(50)"));
        // The quantities change together, as one decision taken on CANTCOMERCIAL; each is listed
        // again first, as CANTBULTOS may have just been rebuilt.
        if (difiere(QStringLiteral("CANTCOMERCIAL"), datdecl, n154)) {
            // CANTBULTOS closes the list although it was handled above, so the group ends up alike
            // whatever happened to it there. Reading the table inside the loop matters: the
            // snapshot would describe columns as they were before the previous pass changed them.
            for (const char* columna : {"CANTCOMERCIAL", "CANTESTADISTICA", "PESONETO", "PESOBRUTO", "CANTBULTOS"})
                p.cambiaNumerico(datdeclNombre, p.tabla(datdeclNombre), QLatin1String(columna), 15, 4);
        }
        ensancha(datdeclNombre, datdecl, QStringLiteral("DESCRIPCION"), QStringLiteral("VARCHAR(500)"),
                 QStringLiteral("VARCHAR(500)"));
        // These two are tested one by one, so a file having only EMBARQUE still receives STOCK.
        for (const char* columna : {"EMBARQUE", "STOCK"})
            if (falta(QLatin1String(columna), datdecl))
                p.ejecuta(QStringLiteral("ALTER TABLE DATDECL ADD %1 VARCHAR(20)").arg(QLatin1String(columna)));
        if (falta(QStringLiteral("DATOSADICIONALES"), datdecl))
            p.ejecuta(QStringLiteral("ALTER TABLE DATDECL ADD DATOSADICIONALES VARCHAR(2048)"));
        // Here the first name speaks for seven columns, each added by its own statement.
        // NUMERIC(15,6) leaves nine digits before the point, two fewer than the quantities above
        // have.
        if (falta(QStringLiteral("IMPORTEFOBEXT"), datdecl))
            for (const char* columna : {"IMPORTEFOBEXT", "IMPORTEFLETEEXT", "IMPORTESEGUROEXT", "IMPORTEOGASTOSEXT",
                                        "IMPORTEALMACENAJEEXT", "AJUSTEAINCLUIREXT", "AJUSTEADEDUCIREXT"})
                p.ejecuta(QStringLiteral("ALTER TABLE DATDECL ADD %1 NUMERIC(15,6)").arg(QLatin1String(columna)));

        // Uses the list read at the start, whose values compruebaQueCaben has already examined for
        // this same precision.
        p.cambiaNumerico(QStringLiteral("DATDECMT"), datdecmt, QStringLiteral("CANTBULTOS"), 15, 4);
        ensancha(QStringLiteral("DATDECMT"), datdecmt, QStringLiteral("NROMARCHAMO"), QStringLiteral("VARCHAR(40)"),
                 QStringLiteral("VARCHAR(40)"));
        const QStringList datdecp = p.tabla(QStringLiteral("DATDECP"));
        ensancha(QStringLiteral("DATDECP"), datdecp, QStringLiteral("IDENTIFICADORPAGO"), QStringLiteral("VARCHAR(50)"),
                 QStringLiteral("VARCHAR(50)"));
    });
}

bool TdmPluvexDec::verificaTablasDECVAL() {
    // Set inside the step and read after it: the supplier numbers can only be filled in once the
    // new column has been committed, so the lambda just leaves word that the work is due.
    bool numerar = false;
    const bool ok = pasoDeclaracion(dat(), [&numerar](Paso& p) {
        // The column name is only what gets tested; the last argument is everything that follows
        // the first ADD. For IDDVA that gives ALTER TABLE DECVALP ADD IDDVA VARCHAR(20), ADD
        // FREGISTRO DATE, so one missing marker brings in two columns. The text must begin with
        // the column and type, and further columns need their own ADD.
        const auto agrega = [&](const QString& tabla, const QStringList& def, const QString& columna,
                                const QString& sql) {
            if (falta(columna, def))
                p.ejecuta(QStringLiteral("ALTER TABLE %1 ADD %2").arg(tabla, sql));
        };
        const auto ensancha = [&](const QString& tabla, const QStringList& def, const QString& columna,
                                  const QString& tipoLeido, const QString& tipo) {
            if (difiere(columna, def, tipoLeido))
                p.ejecuta(QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE %3").arg(tabla, columna, tipo));
        };
        // Amounts and rates that an older file holds with more integer digits than their new type.
        p.compruebaQueCaben(QStringLiteral("DECVALF"), p.tabla(QStringLiteral("DECVALF")),
                            {QStringLiteral("COTDIVISA")}, 18, 6);
        // NUMERIC(18,6) leaves twelve digits before the point. These checks come before everything
        // else in the step, because the commits further down would otherwise have fixed other
        // changes by the time a value turned out not to fit.
        p.compruebaQueCaben(QStringLiteral("DECVALL"), p.tabla(QStringLiteral("DECVALL")),
                            {QStringLiteral("PRECIOUNITARIO"), QStringLiteral("TOTALFOBUNITARIO")}, 18, 6);

        const QString decvalpN = QStringLiteral("DECVALP");
        // This list is used again at the end to decide on the indexes. It is read before the
        // DECVAL branch, so a DECVALP created by that branch still counts as absent for the rest
        // of this run.
        const QStringList decvalp = p.tabla(decvalpN);
        if (!decvalp.isEmpty()) {
            agrega(decvalpN, decvalp, QStringLiteral("IDDVA"), QStringLiteral("IDDVA VARCHAR(20), ADD FREGISTRO DATE"));
            agrega(decvalpN, decvalp, QStringLiteral("DATOSADICIONALES"),
                   QStringLiteral("DATOSADICIONALES VARCHAR(8191)"));
            // FACEPTACION brings the two customs columns with it in the same statement; those are
            // not tested separately.
            agrega(decvalpN, decvalp, QStringLiteral("FACEPTACION"),
                   QStringLiteral("FACEPTACION DATE, ADD ADUANAINGRESO VARCHAR(4), ADD ADUANASALIDA VARCHAR(4)"));
            agrega(decvalpN, decvalp, QStringLiteral("ESTATUS"), QStringLiteral("ESTATUS SMALLINT"));
            // The column and its generator are made together, so the missing column is taken to
            // mean that the generator is missing too. Later runs find NUMID and neither create the
            // generator again nor renumber.
            if (falta(QStringLiteral("NUMID"), decvalp)) {
                p.ejecuta(QStringLiteral("ALTER TABLE DECVALP ADD NUMID INTEGER"));
                p.ejecuta(QStringLiteral("CREATE GENERATOR GEN_PROVNUMID"));
                numerar = true;
            }
            agrega(decvalpN, decvalp, QStringLiteral("IDDECASOC"), QStringLiteral("IDDECASOC VARCHAR(20)"));
            agrega(decvalpN, decvalp, QStringLiteral("FDECASOC"), QStringLiteral("FDECASOC DATE"));
            agrega(decvalpN, decvalp, QStringLiteral("FALTA"), QStringLiteral("FALTA DATE"));
            ensancha(decvalpN, decvalp, QStringLiteral("NOMBRE"), QStringLiteral("VARCHAR(300)"),
                     QStringLiteral("VARCHAR(300)"));
            ensancha(decvalpN, decvalp, QStringLiteral("DOMICILIO"), QStringLiteral("VARCHAR(500)"),
                     QStringLiteral("VARCHAR(500)"));
        }

        const QString decvalN = QStringLiteral("DECVAL");
        const QStringList decval = p.tabla(decvalN);
        if (!decval.isEmpty()) {
            agrega(decvalN, decval, QStringLiteral("DATOSADICIONALES"),
                   QStringLiteral("DATOSADICIONALES VARCHAR(8191)"));
            agrega(decvalN, decval, QStringLiteral("IDDECVAL"), QStringLiteral("IDDECVAL INTEGER"));
            ensancha(decvalN, decval, QStringLiteral("DOMAGENTE"), QStringLiteral("VARCHAR(500)"),
                     QStringLiteral("VARCHAR(500)"));
            agrega(decvalN, decval, QStringLiteral("ESTATUS"), QStringLiteral("ESTATUS SMALLINT"));
            agrega(decvalN, decval, QStringLiteral("IDREGISTRADA"), QStringLiteral("IDREGISTRADA VARCHAR(20)"));
            agrega(decvalN, decval, QStringLiteral("FREGISTRO"), QStringLiteral("FREGISTRO DATE"));
            agrega(decvalN, decval, QStringLiteral("FMODIFICA"), QStringLiteral("FMODIFICA DATE"));
            agrega(decvalN, decval, QStringLiteral("NOMUSRWIN"), QStringLiteral("NOMUSRWIN VARCHAR(50)"));
        } else {
            // The value-declaration tables in their current form, each statement committed so the
            // next one sees what it made.
            for (const QString& sql : TdmPluvexDecVal::SentenciasCreacion()) {
                p.ejecuta(sql);
                // Besides letting the next statement see the table, this commits the DECVALP
                // changes made above; a failure further down will not take them back.
                p.confirmaYSigue();
            }
        }

        const QString decvalfN = QStringLiteral("DECVALF");
        // Read after the branch above, so the list already shows a DECVALF that branch may have
        // made. A table in its current form then passes the tests below without changes.
        const QStringList decvalf = p.tabla(decvalfN);
        if (!decvalf.isEmpty()) {
            // The commits separate three things that depend on one another: the earlier changes,
            // the two new columns, and the index that needs those columns committed. If the index
            // fails, the columns stay, and since ANIOIDDEC is then present the next run does not
            // come back here.
            if (falta(QStringLiteral("ANIOIDDEC"), decvalf)) {
                p.confirmaYSigue();
                p.ejecuta(QStringLiteral("ALTER TABLE DECVALF\nADD ANIOIDDEC INTEGER,\nADD NROIDDEC INTEGER"));
                p.confirmaYSigue();
                p.ejecuta(QStringLiteral("CREATE  INDEX IDX_DECVALF_2 ON DECVALF(ANIOIDDEC, NROIDDEC)"));
                p.confirmaYSigue();
            }
            agrega(decvalfN, decvalf, QStringLiteral("NRODVA"), QStringLiteral("NRODVA VARCHAR(20)"));
            agrega(decvalfN, decvalf, QStringLiteral("DATOSADICIONALES"),
                   QStringLiteral("DATOSADICIONALES VARCHAR(8191)"));
            ensancha(decvalfN, decvalf, QStringLiteral("NROFACTURA"), QStringLiteral("VARCHAR(50)"),
                     QStringLiteral("VARCHAR(50)"));
            // The same column and precision that were checked at the start of the step; the two
            // calls have to be kept in agreement if the type changes.
            p.cambiaNumerico(decvalfN, decvalf, QStringLiteral("COTDIVISA"), 18, 6);
            agrega(decvalfN, decvalf, QStringLiteral("INCOTERMSEXT"), QStringLiteral("INCOTERMSEXT VARCHAR(30)"));
        }

        const QString decvallN = QStringLiteral("DECVALL");
        const QStringList decvall = p.tabla(decvallN);
        if (!decvall.isEmpty()) {
            // MARCAMERCANCIAS decides for both columns, and MODELOMERCANCIAS follows it without a
            // test of its own.
            if (difiere(QStringLiteral("MARCAMERCANCIAS"), decvall, QStringLiteral("VARCHAR(60)"))) {
                p.ejecuta(QStringLiteral("ALTER TABLE DECVALL ALTER MARCAMERCANCIAS TYPE VARCHAR(60)"));
                p.ejecuta(QStringLiteral("ALTER TABLE DECVALL ALTER MODELOMERCANCIAS TYPE VARCHAR(60)"));
            }
            agrega(decvallN, decvall, QStringLiteral("EMBARQUE"), QStringLiteral("EMBARQUE VARCHAR(20)"));
            agrega(decvallN, decvall, QStringLiteral("DATOSADICIONALES"),
                   QStringLiteral("DATOSADICIONALES VARCHAR(2048)"));
            agrega(decvallN, decvall, QStringLiteral("STOCK"), QStringLiteral("STOCK VARCHAR(20)"));
            // Each of the five has its own test and statement. For the first, the text passed on
            // is PRECIOUNITARIOEXT NUMERIC(18,6), which agrega places after ADD.
            for (const char* columna :
                 {"PRECIOUNITARIOEXT", "MONTOFLETEEXT", "MONTOSEGUROEXT", "MONTOOGASTOSEXT", "TOTALFOBUNITARIOEXT"})
                agrega(decvallN, decvall, QLatin1String(columna),
                       QStringLiteral("%1 NUMERIC(18,6)").arg(QLatin1String(columna)));
            p.cambiaNumerico(decvallN, decvall, QStringLiteral("PRECIOUNITARIO"), 18, 6);
            p.cambiaNumerico(decvallN, decvall, QStringLiteral("TOTALFOBUNITARIO"), 18, 6);
            agrega(decvallN, decvall, QStringLiteral("PESONETO"), QStringLiteral("PESONETO NUMERIC(18,6)"));
            agrega(decvallN, decvall, QStringLiteral("PESOBRUTO"), QStringLiteral("PESOBRUTO NUMERIC(18,6)"));
        }
        // Placed after the column changes because the indexes are on IDDVA and IDDECASOC, which an
        // older table only receives earlier in this same step.
        if (!decvalp.isEmpty()) {
            if (!p.existeIndice(decvalpN, QStringLiteral("DECVALPINDEX1")))
                p.ejecutaSinError(QStringLiteral("CREATE ASC INDEX DECVALPINDEX1 ON DECVALP (IDDVA)"));
            if (!p.existeIndice(decvalpN, QStringLiteral("DECVALPINDEX2"))) {
                // Commits first so that the index is created on a table where IDDECASOC is already
                // settled.
                p.confirmaYSigue();
                p.ejecutaSinError(QStringLiteral("CREATE ASC INDEX DECVALPINDEX2 ON DECVALP (IDDECASOC)"));
            }
        }
        // The value-declaration list reads the newest documents first, one page at a time.
        if (!p.existeIndice(QStringLiteral("DECVAL"), QStringLiteral("DECVALINDEXFALTA"))) {
            // Closes the pending changes before touching DECVAL, which may have gained columns
            // earlier in this step.
            p.confirmaYSigue();
            p.ejecutaSinError(QStringLiteral("CREATE DESC INDEX DECVALINDEXFALTA ON DECVAL (FECHAALTA)"));
        }
    });
    if (numerar) {
        // Every supplier row already stored gets a number of its own.
        try {
            // Runs in a transaction of its own on the same channel as the steps. The UPDATE names
            // NUMID, so it can only be prepared once the step that added the column has been
            // committed.
            dat().BeginTransaction2();
            dat()
                .CreateQuery2(
                    QStringLiteral("UPDATE DECVALP SET NUMID = (SELECT GEN_ID(GEN_PROVNUMID,1) FROM rdb$database)"))
                ->ExecSQL();
            // The commit lies inside the try, so an error while committing is rolled back like one
            // in the UPDATE.
            dat().EndTransaction2();
        } catch (const std::exception& e) {
            // Logged directly instead of through fijaUltimoError, so the last error stays as it
            // was and ActualizaBaseDatos does not treat the upgrade as failed because of the
            // numbering.
            qbx::platform::logError(kClase, "ActualizaBaseDatos", mensaje(e));
            // The rollback may itself throw, for instance on a lost connection. Swallowing that
            // keeps it from escaping the upgrade; the original cause is already in the log.
            try {
                dat().BackoutTransaction2();
            } catch (const std::exception&) {
            }
        }
    }
    // The result speaks for the schema step alone and not for the numbering of suppliers.
    return ok;
}

// ---- notes ----

void TdmPluvexDec::ActualizaObsDatDec(const QString& Observaciones, int AnioId, int NroId, const QString& IdSolicitud) {
    // Replaces the notes of one version, the one named by year, number and IDSOLICITUD; other
    // versions of the same document keep theirs. FMODIFICA is not set by this statement, so
    // editing notes does not move the declaration up in a list ordered by that date. Nothing is
    // returned and the last error is not set, so a failure shows only in the log.
    QBX_TRACE(kClase, "ActualizaObsDatDec");
    Transaccion t(dat(), Inicio::Propia);
    try {
        auto q = dat().CreateQuery(QStringLiteral("UPDATE DATDEC SET OBSERVACIONES = :OBSERVACIONES WHERE ANIOID = "
                                                  ":ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD"));
        // The text travels as a parameter, so quotes in it need no escaping. The column holds 500
        // characters, and Firebird rejects a longer text instead of cutting it, which ends in the
        // catch below.
        q->ParamByName(QStringLiteral("OBSERVACIONES")).setAsString(Observaciones);
        clave(*q, AnioId, NroId, IdSolicitud);
        // When no row has this key the statement changes nothing and raises no error, and the
        // transaction is confirmed as usual.
        q->ExecSQL();
        t.Confirma();
    } catch (const std::exception& e) {
        // The message is logged before the rollback, so the cause is on record whatever the
        // rollback does.
        qbx::platform::logError(kClase, "ActualizaObsDatDec", mensaje(e));
        t.Revierte();
    }
}
