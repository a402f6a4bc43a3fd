// The manifest tables: their creation on a database that lacks them and the upgrade of older files.
// Each step of the upgrade stands alone: a failure ends that step, keeps what it had done, and the
// next step runs all the same.
#include "dm_PluvexMan_p.h"
#include "qbx_pasosesquema.h"

#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

using namespace qbx::localdb::man;
using qbx::localdb::esquema::falta;
using qbx::localdb::esquema::Paso;
using qbx::localdb::esquema::tipoColumna;

namespace {

const QString kTituloUpgrade = QStringLiteral("ERROR MAN");

// The box of the upgrade, on the user-interface thread: from another thread it is queued there.
void avisaUpgrade(const QString& texto) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        qbx::MuestraError(texto, kTituloUpgrade);
        return;
    }
    QMetaObject::invokeMethod(
        app, [texto] { qbx::MuestraError(texto, kTituloUpgrade); }, Qt::QueuedConnection);
}

void registra(const QString& texto) {
    qbx::platform::logError(kClase, "ActualizaBaseDatos", texto);
}

// One step on the direct connection: what ran before a failure stays; the error is logged, and
// shown when the step is one that shows it.
template <class F> void paso(TdmPluvexDat& dat, F&& trabajo, bool muestra = false) {
    qbx::localdb::esquema::enTransaccion2(
        dat, kClase, std::forward<F>(trabajo),
        [muestra](const QString& texto) {
            registra(texto);
            if (muestra)
                avisaUpgrade(texto);
        },
        qbx::localdb::esquema::AlFallar::Confirma);
}

// A text column narrower than its target, or of another type, gets the target. A wider one is left
// as it is: the engine refuses to narrow a column, and the failed statement would end the step at
// every start.
void ensancha(Paso& p, const QString& tabla, const QStringList& definicion, const QString& columna, int largo) {
    const QString actual = tipoColumna(columna, definicion);
    const QString objetivo = QStringLiteral("VARCHAR(%1)").arg(largo);
    if (actual.isEmpty() || actual == objetivo)
        return;
    static const QRegularExpression texto(QStringLiteral(R"(^(?:VAR)?CHAR\((\d+)\))"));
    const QRegularExpressionMatch m = texto.match(actual);
    if (m.hasMatch() && m.captured(1).toInt() > largo)
        return;
    // Names are fixed by the callers.
    p.ejecuta(QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE %3").arg(tabla, columna, objetivo));
}

void agrega(Paso& p, const QString& tabla, const QStringList& definicion, const QString& columna, const QString& tipo) {
    if (falta(columna, definicion))
        p.ejecuta(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(tabla, columna, tipo));
}

const QString kIndiceContenedores =
    QStringLiteral("CREATE UNIQUE ASC INDEX DATMANCINDEX1 ON DATMANC (ANIOID, NROID, TITID, CONTID, IDSOLICITUD)");

QStringList sentenciasDocumentos() {
    return {
        mapa::creacion(tablas::kDocumentos),
        QStringLiteral("CREATE UNIQUE ASC INDEX DATMANDINDEX1 ON DATMAND (ANIOID, NROID, TITID, DOCID, IDSOLICITUD)")};
}

struct TablaNueva {
    QString nombre;
    QStringList sentencias;
};

// The manifest tables in their current form: the columns the upgrade adds or widens carry their
// targets, so a new file finds nothing to do.
QList<TablaNueva> tablasManifiesto() {
    return {
        {QStringLiteral("DATMAN"),
         {mapa::creacion(tablas::kCabecera),
          QStringLiteral("CREATE DESC INDEX DATMANINDEXFMOD ON DATMAN (FMODIFICA)")}},
        {QStringLiteral("DATMANT"), {mapa::creacion(tablas::kTitulos)}},
        {QStringLiteral("DATMANL"), {mapa::creacion(tablas::kLineas)}},
        {QStringLiteral("DATMANC"), {mapa::creacion(tablas::kContenedores), kIndiceContenedores}},
        {QStringLiteral("DATMAND"), sentenciasDocumentos()},
        {QStringLiteral("DATMANI"), {mapa::creacion(tablas::kInfoComp)}},
        {QStringLiteral("DATMANM"),
         {QStringLiteral("CREATE TABLE DATMANM (ANIOID INTEGER NOT NULL, NROID INTEGER NOT NULL, TITID INTEGER NOT "
                         "NULL, TIPO INTEGER NOT NULL, FECHAALTA TIMESTAMP, IDSOLICITUD VARCHAR(17) NOT NULL, "
                         "ACEPTADA VARCHAR(5), MOTIVO VARCHAR(2000), IDMANIFIESTO VARCHAR(30), "
                         "NROTRANSACCION VARCHAR(50), FECHAHORATRANS VARCHAR(50), TEXTO VARCHAR(4000), "
                         "CONSTRAINT PK_DATMANM PRIMARY KEY (ANIOID, NROID, TITID, TIPO, IDSOLICITUD))")}},
        {QStringLiteral("DATMANR"),
         {QStringLiteral("CREATE TABLE DATMANR (ANIOID INTEGER NOT NULL, NROID INTEGER NOT NULL, TIPO VARCHAR(1) NOT "
                         "NULL, IDSOLICITUD VARCHAR(17) NOT NULL, NROTRANSACCION VARCHAR(50), FECHAHORATRANS "
                         "VARCHAR(50), IDMANIFIESTO VARCHAR(30), REFEXTERNA VARCHAR(50), TEXTO VARCHAR(4000), "
                         "CONSTRAINT PK_DATMANR PRIMARY KEY (ANIOID, NROID, TIPO, IDSOLICITUD))"),
          QStringLiteral("CREATE ASC INDEX DATMANRINDEX1 ON DATMANR (IDMANIFIESTO)")}},
        {QStringLiteral("DATMANH"),
         {QStringLiteral("CREATE TABLE DATMANH (ANIOID INTEGER, NROID INTEGER, FECHAALTA TIMESTAMP, "
                         "ACCION VARCHAR(100), DESCRICPION VARCHAR(2000), ERRORES BLOB SUB_TYPE 1 SEGMENT SIZE 80, "
                         "FECHAHORATRANS VARCHAR(50), NROTRANS INTEGER, BINDATA BLOB SUB_TYPE 0)"),
          QStringLiteral("CREATE ASC INDEX DATMANHINDEX1 ON DATMANH (ANIOID, NROID, FECHAALTA)")}},
    };
}

// Containers numbered 1, 2, 3 ... per title and version in row order, each row taken by its own
// identity (RDB$DB_KEY): two containers with the same number, or none, still get numbers of their
// own. Every row is first cleared to 0, then the first row of its group still at 0 takes the next
// number.
void numeraContenedores(TdmPluvexDat& dat) {
    dat.CreateQuery2(QStringLiteral("UPDATE DATMANC SET CONTID = 0"))->ExecSQL();
    struct Grupo {
        int anio, nro, titulo, filas;
        QString version;
    };
    QList<Grupo> grupos;
    auto q = dat.CreateQuery2(QStringLiteral(
        "SELECT ANIOID, NROID, TITID, IDSOLICITUD, COUNT(*) FROM DATMANC GROUP BY ANIOID, NROID, TITID, IDSOLICITUD"));
    for (q->Open(); !q->Eof(); q->Next())
        grupos.append({q->Fields(0).AsInteger(), q->Fields(1).AsInteger(), q->Fields(2).AsInteger(),
                       q->Fields(4).AsInteger(), q->Fields(3).AsString()});
    q->Close();
    auto numera = dat.CreateQuery2(QStringLiteral(
        "UPDATE DATMANC SET CONTID = :CONTID WHERE ANIOID = :ANIOID AND NROID = :NROID AND TITID = :TITID AND "
        "IDSOLICITUD = :IDSOLICITUD AND CONTID = 0 ORDER BY RDB$DB_KEY ROWS 1"));
    for (const Grupo& g : grupos)
        for (int n = 1; n <= g.filas; ++n) {
            clave(*numera, g.anio, g.nro, g.version);
            numera->ParamByName(QStringLiteral("TITID")).setAsInteger(g.titulo);
            numera->ParamByName(QStringLiteral("CONTID")).setAsInteger(n);
            numera->ExecSQL();
        }
}

} // namespace

QStringList TdmPluvexMan::SentenciasTablas() {
    QStringList sentencias;
    for (const TablaNueva& t : tablasManifiesto())
        sentencias << t.sentencias;
    sentencias << QStringLiteral("CREATE GENERATOR GEN_NROIDMAN");
    return sentencias;
}

void TdmPluvexMan::ActualizaBaseDatos() {
    QBX_TRACE(kClase, "ActualizaBaseDatos");
    // The direct connection exists only with the local database; through the sharing server no
    // upgrade runs.
    try {
        if (!m_dat.IsDBConnected())
            return;
        m_dat.CreateQuery2(QStringLiteral("SELECT 1 FROM RDB$DATABASE"))->Open();
    } catch (const std::exception&) {
        return;
    }
    creaTablasFaltantes();
    verificaNroId();
    verificaContId();
    verificaDatMan();
    verificaDatManL();
    verificaDatManT();
    verificaDatManH();
    // Later statements of this run see the changed tables on fresh connections.
    m_dat.CerrarBaseDatos();
    m_dat.AbrirBaseDatos();
    if (!m_dat.LastError().isEmpty())
        registra(m_dat.LastError());
}

// A database made by the installation has none of the manifest tables: each missing one is made in
// its current form, each statement committed so that its index sees the table.
void TdmPluvexMan::creaTablasFaltantes() {
    for (const TablaNueva& t : tablasManifiesto()) {
        bool existe = true;
        paso(
            m_dat, [&](Paso& p) { existe = !p.tabla(t.nombre).isEmpty(); }, true);
        if (existe)
            continue;
        for (const QString& sql : t.sentencias)
            paso(
                m_dat, [&](Paso& p) { p.ejecuta(sql); }, true);
    }
    paso(
        m_dat,
        [&](Paso& p) {
            if (!qbx::localdb::esquema::existeGenerador(m_dat, QStringLiteral("GEN_NROIDMAN")))
                p.ejecuta(QStringLiteral("CREATE GENERATOR GEN_NROIDMAN"));
        },
        true);
}

// The generator never hands out a number this year's manifests already use.
void TdmPluvexMan::verificaNroId() {
    Transaccion t(m_dat, Inicio::Propia);
    try {
        auto q = m_dat.CreateQuery(QStringLiteral("SELECT MAX(NROID) FROM DATMAN WHERE ANIOID = :ANIOID"));
        q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(QDate::currentDate().year());
        q->Open();
        const int maximo = q->Eof() ? 0 : q->Fields(0).AsInteger();
        q->Close();
        if (maximo > 0) {
            auto g = m_dat.CreateQuery(QStringLiteral("SELECT GEN_ID(GEN_NROIDMAN, 0) FROM RDB$DATABASE"));
            g->Open();
            const qint64 actual = g->Fields(0).AsLargeInt();
            g->Close();
            if (actual < maximo)
                m_dat.CreateQuery(QStringLiteral("SET GENERATOR GEN_NROIDMAN TO %1").arg(maximo))->ExecSQL();
        }
    } catch (const std::exception& e) {
        registra(mensaje(e));
    }
    try {
        t.Confirma();
    } catch (const std::exception& e) {
        registra(mensaje(e));
    }
}

void TdmPluvexMan::verificaContId() {
    paso(m_dat, [&](Paso& p) {
        const QString tabla = QStringLiteral("DATMANC");
        const QStringList def = p.tabla(tabla);
        if (def.isEmpty())
            return;
        ensancha(p, tabla, def, QStringLiteral("NROPRECINTO"), 80);
        const bool sinNumero = falta(QStringLiteral("CONTID"), def);
        const bool conIndice = p.existeIndice(tabla, QStringLiteral("DATMANCINDEX1"));
        // A numbering that stopped between the drop of the index and its creation is done again.
        if (!sinNumero && conIndice)
            return;
        if (sinNumero) {
            if (conIndice)
                p.ejecuta(QStringLiteral("DROP INDEX DATMANCINDEX1"));
            p.ejecuta(QStringLiteral("ALTER TABLE DATMANC ADD CONTID INTEGER"));
            p.confirmaYSigue();
        }
        numeraContenedores(m_dat);
        p.confirmaYSigue();
        p.ejecuta(kIndiceContenedores);
    });
}

void TdmPluvexMan::verificaDatMan() {
    paso(m_dat, [](Paso& p) {
        const QString tabla = QStringLiteral("DATMAN");
        const QStringList def = p.tabla(tabla);
        ensancha(p, tabla, def, QStringLiteral("COMENTARIO"), 2000);
        agrega(p, tabla, def, QStringLiteral("NOMUSRWIN"), QStringLiteral("VARCHAR(50)"));
        // The manifest list reads the newest documents first, one page at a time.
        if (!p.existeIndice(tabla, QStringLiteral("DATMANINDEXFMOD"))) {
            p.confirmaYSigue();
            p.ejecutaSinError(QStringLiteral("CREATE DESC INDEX DATMANINDEXFMOD ON DATMAN (FMODIFICA)"));
        }
    });
}

void TdmPluvexMan::verificaDatManL() {
    paso(m_dat, [](Paso& p) {
        const QString tabla = QStringLiteral("DATMANL");
        const QStringList def = p.tabla(tabla);
        ensancha(p, tabla, def, QStringLiteral("DESCRIPCION"), 4000);
        ensancha(p, tabla, def, QStringLiteral("COMENTARIO"), 2000);
    });
}

void TdmPluvexMan::verificaDatManT() {
    paso(
        m_dat,
        [](Paso& p) {
            const QString tabla = QStringLiteral("DATMANT");
            const QStringList def = p.tabla(tabla);
            if (!def.isEmpty()) {
                agrega(p, tabla, def, QStringLiteral("INDTRANSITO"), QStringLiteral("VARCHAR(1)"));
                agrega(p, tabla, def, QStringLiteral("RTNINFORMAR"), QStringLiteral("VARCHAR(20)"));
                agrega(p, tabla, def, QStringLiteral("INDULTIMAFRACCION"), QStringLiteral("VARCHAR(1)"));
                ensancha(p, tabla, def, QStringLiteral("COMENTARIO"), 2000);
                ensancha(p, tabla, def, QStringLiteral("NOMCONSIGNATARIO"), 100);
                ensancha(p, tabla, def, QStringLiteral("NOMEXPEDIDOR"), 100);
            }
            if (p.tabla(QStringLiteral("DATMAND")).isEmpty()) {
                for (const QString& sql : sentenciasDocumentos()) {
                    p.ejecuta(sql);
                    p.confirmaYSigue();
                }
            }
        },
        true);
}

void TdmPluvexMan::verificaDatManH() {
    paso(m_dat, [](Paso& p) {
        const QString tabla = QStringLiteral("DATMANH");
        const QStringList def = p.tabla(tabla);
        if (!def.isEmpty())
            agrega(p, tabla, def, QStringLiteral("BINDATA"), QStringLiteral("BLOB SUB_TYPE 0"));
    });
}
