// Replication of the code tables: a "TABLAREF" answer of code rows replaces (or, for companies
// and the tariff, completes) the rows of its table; a nomenclature answer rewrites tariff
// positions with their taxes. A load runs in one transaction, so a failed load leaves the table
// as it was.

#include "dm_Referencias.h"

#include "Referencias_Esquema.h"
#include "Referencias_TablaRef.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_transaccioncatalogo.h"
#include "qbx_trim.h"

#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtCore/QXmlStreamReader>
#include <QtSql/QSqlError>

#include <zip.h>

namespace {

constexpr const char* kClaseReplica = "TdmReferencias";

using qbx::referencias::FilaTablaRef;

// The form tells guardaFila which statements to run for a row and in what order to bind its
// values. A new form needs its own case there: the switch has no default, so a form without a case
// stores nothing and counts as 0 rows.
enum class Forma { Simple, Sociedad, Arancel, Presencia, Ptr, Puerto, Cuota, Vehiculo };

// How the rows of one table code are loaded. Table and column names come from this table of
// known codes only; every value is a bound parameter.
struct ReglaCarga {
    QString tabla;
    Forma forma = Forma::Simple;
    QString borra; // runs once before the rows; empty: nothing is deleted
    // Bound to the placeholders of borra in list order, so the list must hold one value for each
    // placeholder; it stays empty when the whole table is deleted.
    QVariantList valoresBorra;
    // Run for each row, before the insert. For companies and the tariff selecciona looks for the
    // stored row; for vehicles it holds a DELETE instead, so guardaFila must not expect a result
    // set from it there.
    QString selecciona, actualiza;
    // guardaFila binds by position and not by name, so the order of the placeholders in this text
    // must match the order of the bindValue calls for the rule's form. Moving a column here
    // without moving its bind would store values in the wrong columns without any error.
    QString inserta;
    QString columnaDescripcion; // widened to VARCHAR(200) first
};

// These codes share the table PTR, where CTPT holds the code itself. Loading one of them must
// therefore replace only its own rows.
const QStringList& tiposPtr() {
    static const QStringList tipos{QStringLiteral("MODPAY"), QStringLiteral("OBLPAG"), QStringLiteral("ETAMRC"),
                                   QStringLiteral("TYPTRN"), QStringLiteral("TYPCTD"), QStringLiteral("MEDPAG"),
                                   QStringLiteral("MEDCTD")};
    return tipos;
}

// Returns nullopt for an unknown code, which LeeTablaRef turns into an error before anything is
// written. The filter is used only for ports, as the value of the delete; the SQL texts do not
// depend on it.
std::optional<ReglaCarga> reglaDe(const QString& codigo, const QString& filtro) {
    ReglaCarga r;
    // Fills the enclosing r and also returns a copy of it, so a caller can either return the
    // result at once or ignore it and go on adjusting r, as the JEN/JAN and CUO branches do. The
    // form stays Simple unless changed afterwards.
    auto simple = [&](const char* tabla, const char* insert, const char* descripcion) {
        r.tabla = QString::fromLatin1(tabla);
        r.borra = QStringLiteral("DELETE FROM ") + r.tabla;
        r.inserta = QString::fromLatin1(insert);
        if (descripcion)
            r.columnaDescripcion = QString::fromLatin1(descripcion);
        return r;
    };
    // Both codes load the same table and neither sets borra, so companies missing from the answer
    // stay. SOC and AGE differ only in the ISOCEXPORG value of a new row; the update touches only
    // LSOCNOM, so a company already stored keeps the value it had.
    if (codigo == QLatin1String("SOC") || codigo == QLatin1String("AGE")) {
        r.tabla = QStringLiteral("SOC");
        r.forma = Forma::Sociedad;
        r.selecciona = QStringLiteral("SELECT * FROM SOC WHERE NSOCIMM = :CODIGO");
        r.actualiza = QStringLiteral("UPDATE SOC SET LSOCNOM = :DESCRIPCION WHERE NSOCIMM = :CODIGO");
        r.inserta = QStringLiteral("INSERT INTO SOC (NSOCIMM,LSOCNOM,ISOCEXPORG) VALUES (:CODIGO,:DESCRIPCION,'%1')")
                        .arg(codigo == QLatin1String("SOC") ? QLatin1String("IMEX") : QLatin1String("AGAD"));
        return r;
    }
    // With neither borra nor actualiza, a position already in KESP is left as it is and only new
    // ones are added. The insert does not set KESPSEQ; ActualizaArancel assigns a sequence to such
    // a row when it rewrites the position.
    if (codigo == QLatin1String("KESP")) {
        r.tabla = QStringLiteral("KESP");
        r.forma = Forma::Arancel;
        r.selecciona = QStringLiteral("SELECT * FROM KESP WHERE KESPNCE = :CODIGO");
        r.inserta = QStringLiteral("INSERT INTO KESP (KESPNCE,KESPLIB) VALUES (:CODIGO,:DESCRIPCION)");
        return r;
    }
    if (codigo == QLatin1String("STA"))
        return simple("STA",
                      "INSERT INTO STA (ISTA,LSTA,CSTACANDSO,CSTACANDDT,CSTASUSPEN,CSTASUSTRS,CSTADEPALM,CSTAIMPEXP) "
                      "VALUES (:CODIGO,:DESCRIPCION,'N','N','N','N','N',:INFADICIONAL)",
                      "LSTA");
    if (codigo == QLatin1String("JEN") || codigo == QLatin1String("JAN")) {
        // Called only for the table name and its delete; the empty insert is replaced below,
        // because these tables name their placeholders after their columns.
        simple(codigo == QLatin1String("JEN") ? "JEN" : "JAN", "", nullptr);
        r.forma = Forma::Presencia;
        r.inserta = codigo == QLatin1String("JEN")
                        ? QStringLiteral(
                              "INSERT INTO JEN (CJEN,CJENREF,CJENPRES,CJENSUB) VALUES (:CJEN,:CJENREF,:CJENPRES,' ')")
                        : QStringLiteral(
                              "INSERT INTO JAN (CJAN,CJANREF,CJANPRES,CJANSUB) VALUES (:CJAN,:CJANREF,:CJANPRES,' ')");
        return r;
    }
    if (codigo == QLatin1String("BUR"))
        return simple("BUR", "INSERT INTO BUR (CBUR,LBUR,CBURTRN1) VALUES (:CODIGO,:DESCRIPCION,'')", "LBUR");
    if (codigo == QLatin1String("PAY"))
        return simple("PAY", "INSERT INTO PAY (CPAY,LPAY,LPAYNAT) VALUES (:CODIGO,:DESCRIPCION,'')", "LPAY");
    if (codigo == QLatin1String("NEB"))
        return simple("NEB", "INSERT INTO NEB (TNEBNATEMB,LNEBNATEMB) VALUES (:CODIGO,:DESCRIPCION)", "LNEBNATEMB");
    if (codigo == QLatin1String("DOC"))
        return simple("DOC", "INSERT INTO DOC (CDOC,LDOCDESC,CDOCMOM) VALUES (:CODIGO,:DESCRIPCION,'E')", "LDOCDESC");
    if (codigo == QLatin1String("ZCP"))
        return simple("ZCP",
                      "INSERT INTO ZCP (CZCP,CZCPESP,IZCPIG,IZCPDIF,LZCPDESC,CZCPTYP) "
                      "VALUES (:CODIGO,'N','G','D',:DESCRIPCION,'C')",
                      "LZCPDESC");
    if (codigo == QLatin1String("SCP"))
        return simple("SCP", "INSERT INTO SCP (CSCP,LSCPDESC) VALUES (:CODIGO,:DESCRIPCION)", "LSCPDESC");
    if (tiposPtr().contains(codigo)) {
        r.tabla = QStringLiteral("PTR");
        r.forma = Forma::Ptr;
        // Only the rows of this code go; the other types kept in PTR must survive the load.
        // guardaFila writes the same code into CTPT, so the next load finds these rows again.
        r.borra = QStringLiteral("DELETE FROM PTR WHERE CTPT = :CTPT");
        r.valoresBorra = {codigo};
        r.inserta =
            QStringLiteral("INSERT INTO PTR (CTPT,APTR,CPTRNAT,LPTRNAT) VALUES (:CTPT,:APTR,:CODIGO,:DESCRIPCION)");
        r.columnaDescripcion = QStringLiteral("LPTRNAT");
        return r;
    }
    if (codigo == QLatin1String("POR") || codigo == QLatin1String("PORF")) {
        r.tabla = QStringLiteral("POR");
        r.forma = Forma::Puerto;
        // Only the ports stored under the given filter are replaced. The same filter is written
        // into CPORPAY of each new row, so the delete and the insert cover the same group; with
        // another value in either place, old rows would remain beside the new ones.
        r.borra = QStringLiteral("DELETE FROM POR WHERE CPORPAY = :CPORPAY");
        r.valoresBorra = {filtro};
        r.inserta = QStringLiteral("INSERT INTO POR (CPOR,LPOR,CPORPAY) VALUES (:CODIGO,:DESCRIPCION,:CPORPAY)");
        r.columnaDescripcion = QStringLiteral("LPOR");
        return r;
    }
    if (codigo == QLatin1String("UMM"))
        return simple("UMM",
                      "INSERT INTO UMM (CUMMUNTMSR,LUMMUNTMSR,LUMMABR) VALUES (:CODIGO,:DESCRIPCION,:INFADICIONAL)",
                      "LUMMUNTMSR");
    if (codigo == QLatin1String("MOT"))
        return simple("MOT", "INSERT INTO MOT (CMOTMOT,CMOTAUT,LMOT,NMOTPLA) VALUES (:CODIGO,'0',:DESCRIPCION,1.0)",
                      "LMOT");
    if (codigo == QLatin1String("ETP"))
        return simple("ETP", "INSERT INTO ETP (CETPCODETP,CETPCODBUR,LETPDESETP) VALUES (:CODIGO,'0000',:DESCRIPCION)",
                      nullptr);
    if (codigo == QLatin1String("MAG"))
        return simple("MAG", "INSERT INTO MAG (CMAGCODBUR,CMAG,LMAG) VALUES ('0000',:CODIGO,:DESCRIPCION)", "LMAG");
    if (codigo == QLatin1String("CUO")) {
        simple("CUO",
               "INSERT INTO CUO (ICUO,LCUO,CCUOTIPO,CCUOMOT,CCUOREG,ICUOLIMIE,QCUOCANT,DCUOREG,ICUOINT) "
               "VALUES (:CODIGO,:DESCRIPCION,'A','003','I','S',1,'01/01/2020',:CONTADOR)",
               nullptr);
        // Needed because the third placeholder, CONTADOR, takes the row's place in the answer,
        // which a Simple load does not bind.
        r.forma = Forma::Cuota;
        return r;
    }
    if (codigo == QLatin1String("MTT")) {
        r.tabla = QStringLiteral("MTT");
        r.forma = Forma::Vehiculo;
        // Clears the plate before its new row goes in, limited to CMTTSIECA 'QORVA', so rows of
        // the same plate under another value stay. The rule has no borra, so plates missing from
        // the answer are kept.
        r.selecciona = QStringLiteral("DELETE FROM MTT WHERE CMTTSIECA = 'QORVA' AND CMTTPLC = :CMTTPLC");
        r.inserta = QStringLiteral("INSERT INTO MTT (CMTTSIECA,CMTTPLC,CMTTNMO,CMTTNCH,CMTTMRC,CMTTTYP) "
                                   "VALUES ('QORVA',:CMTTPLC,:CMTTNMO,:CMTTNCH,:CMTTMRC,:CMTTTYP)");
        return r;
    }
    // The code names the table and its two columns ("C" and "L" before it): only the tables
    // of that shape are accepted here.
    static const QStringList kGenericas{QStringLiteral("AVA"), QStringLiteral("INC"), QStringLiteral("SMA"),
                                        QStringLiteral("ROU")};
    // The code becomes part of the SQL text here, so it must match the list exactly before it is
    // used. For ROU the insert becomes INSERT INTO ROU (CROU,LROU) VALUES (:CODIGO,:DESCRIPCION),
    // since arg replaces each %1.
    if (kGenericas.contains(codigo)) {
        r.tabla = codigo;
        r.borra = QStringLiteral("DELETE FROM ") + codigo;
        r.inserta = QStringLiteral("INSERT INTO %1 (C%1,L%1) VALUES (:CODIGO,:DESCRIPCION)").arg(codigo);
        r.columnaDescripcion = QLatin1Char('L') + codigo;
        return r;
    }
    return std::nullopt;
}

// The ROW children of the document element, in document order; a missing child reads as empty.
QList<FilaTablaRef> leeFilas(const QString& xml) {
    QXmlStreamReader lector(xml);
    QList<FilaTablaRef> filas;
    if (!lector.readNextStartElement()) {
        throw qbx::Error(lector.hasError() ? lector.errorString() : QStringLiteral("Documento XML sin elemento raíz"));
    }
    // readNextStartElement returns false at the end of the enclosing element but also on a parse
    // error, so the loops can stop early without a sign. The hasError check at the end tells the
    // two apart, and a broken document then yields no rows at all.
    while (lector.readNextStartElement()) {
        if (lector.name() != QLatin1String("ROW")) {
            lector.skipCurrentElement();
            continue;
        }
        FilaTablaRef fila;
        while (lector.readNextStartElement()) {
            const QStringView nombre = lector.name();
            QString* destino = nombre == QLatin1String("CODIGO")          ? &fila.codigo
                               : nombre == QLatin1String("DESCRIPCION")   ? &fila.descripcion
                               : nombre == QLatin1String("INFOADICIONAL") ? &fila.infoAdicional
                                                                          : nullptr;
            // Markup nested in a field is flattened to its text instead of raising an error. If a
            // field appears twice in one ROW, the last one wins. Unknown children must be skipped
            // whole, or the loop would step into their contents.
            if (destino)
                *destino = lector.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                lector.skipCurrentElement();
        }
        filas.append(fila);
    }
    // The rest of the document must be well formed too.
    while (!lector.atEnd())
        lector.readNext();
    if (lector.hasError())
        throw qbx::Error(lector.errorString());
    return filas;
}

// Every table keeps only the text after the last "-" of a description; routes and vehicles
// only drop what comes before the first one.
QString descripcionSinPrefijo(const QString& texto, bool unaVez) {
    // Trimming never removes a "-", so cutting at the last one is cutting at each in turn, without
    // copying the text once per dash.
    const qsizetype guion = unaVez ? texto.indexOf(QLatin1Char('-')) : texto.lastIndexOf(QLatin1Char('-'));
    if (guion < 0)
        return texto;
    // "01-NORTE-SUR" becomes "SUR", or "NORTE-SUR" when unaVez is set. A text that ends in the
    // dash that is cut at becomes empty.
    return qbx::trimBlanks(QStringView(texto).mid(guion + 1));
}

// Turns a false result into an exception, so that a failed statement reaches the catch that skips
// the row or rolls back the transaction.
void ejecuta(CatalogQuery& q) {
    if (!q.exec())
        throw qbx::Error(q.lastError().text());
}

// The statements of one load, prepared once for all its rows.
struct ConsultasCarga {
    // The struct only refers to the queries; they belong to ProcesaXMLTablaRef and must outlive
    // each use of it.
    CatalogQuery& inserta;
    CatalogQuery& selecciona;
    CatalogQuery& actualiza;
    bool conInfo; // the insert of a plain table also takes the additional information
};

// Stores one row of the answer by its table's rule; how many rows it stored (0 or 1). orden is
// the row's place in the answer, from 1. Throws qbx::Error when a statement fails.
int guardaFila(const ReglaCarga& regla, ConsultasCarga& q, const QString& tabla, const QString& filtro, int orden,
               const QString& codigo, const QString& descripcion, const QString& info) {
    switch (regla.forma) {
    case Forma::Sociedad:
    case Forma::Arancel: {
        q.selecciona.bindValue(0, codigo);
        ejecuta(q.selecciona);
        // The lookup also sees rows stored earlier in the same transaction. If a company comes
        // twice in one answer, the first row is inserted and the second updates it, and both are
        // counted. finish closes the cursor so the query can run again for the next row.
        const bool existe = q.selecciona.next();
        q.selecciona.finish();
        if (existe && regla.forma == Forma::Sociedad) {
            q.actualiza.bindValue(0, descripcion);
            q.actualiza.bindValue(1, codigo);
            ejecuta(q.actualiza);
            return 1;
        }
        if (!existe) {
            q.inserta.bindValue(0, codigo);
            q.inserta.bindValue(1, descripcion);
            ejecuta(q.inserta);
            return 1;
        }
        // A tariff position that already exists ends here: nothing is written and it is not
        // counted.
        return 0;
    }
    case Forma::Vehiculo: {
        q.selecciona.bindValue(0, codigo);
        ejecuta(q.selecciona);
        // The description packs three values in the order CMTTMRC, CMTTNMO, CMTTNCH: "A|B|C"
        // stores A in CMTTMRC, B in CMTTNMO and C in CMTTNCH. The insert lists them in another
        // order, hence the indexes 1, 2, 0 below. Parts after the third are ignored.
        const QStringList partes = descripcion.split(QLatin1Char('|'));
        if (partes.size() < 3)
            return 0;
        q.inserta.bindValue(0, codigo);
        q.inserta.bindValue(1, qbx::trimBlanks(partes.at(1)));
        q.inserta.bindValue(2, qbx::trimBlanks(partes.at(2)));
        q.inserta.bindValue(3, qbx::trimBlanks(partes.at(0)));
        // A null variant of string type, so CMTTTYP is stored as NULL rather than as an empty
        // text.
        q.inserta.bindValue(4, QVariant(QMetaType::fromType<QString>()));
        ejecuta(q.inserta);
        return 1;
    }
    case Forma::Presencia:
        q.inserta.bindValue(0, codigo);
        q.inserta.bindValue(1, descripcion);
        q.inserta.bindValue(2, info);
        ejecuta(q.inserta);
        return 1;
    case Forma::Ptr:
        q.inserta.bindValue(0, tabla);
        // APTR takes the place in the answer and not a count of stored rows, so skipped rows leave
        // gaps: if the second of three rows has no code, the others get 1 and 3.
        q.inserta.bindValue(1, orden);
        q.inserta.bindValue(2, codigo);
        q.inserta.bindValue(3, descripcion);
        ejecuta(q.inserta);
        return 1;
    case Forma::Puerto:
        q.inserta.bindValue(0, codigo);
        q.inserta.bindValue(1, descripcion);
        q.inserta.bindValue(2, filtro);
        ejecuta(q.inserta);
        return 1;
    case Forma::Cuota:
        q.inserta.bindValue(0, codigo);
        q.inserta.bindValue(1, descripcion);
        q.inserta.bindValue(2, orden);
        ejecuta(q.inserta);
        return 1;
    case Forma::Simple:
        q.inserta.bindValue(0, codigo);
        q.inserta.bindValue(1, descripcion);
        // Among the Simple tables only STA and UMM have a third placeholder. For the others
        // position 2 does not exist in the insert, so it must not be bound.
        if (q.conInfo)
            q.inserta.bindValue(2, info);
        ejecuta(q.inserta);
        return 1;
    }
    return 0;
}

} // namespace

TProgresoEnHilo::TProgresoEnHilo(QObject& AContexto, IProgresoReplica& ADestino)
    : m_contexto(&AContexto), m_destino(ADestino) {}

void TProgresoEnHilo::ActualizaProgreso(int Actual, int Total) {
    // Without a context there is no thread to deliver to, so the progress is dropped and the load
    // goes on.
    if (!m_contexto)
        return;
    // A blocking queued call to the current thread would wait for itself forever, so on the
    // context's own thread the destination is called directly.
    if (m_contexto->thread() == QThread::currentThread()) {
        m_destino.ActualizaProgreso(Actual, Total);
        return;
    }
    // The calling thread waits until the destination has handled the progress, which keeps this
    // and m_destino valid while the lambda runs. The context's thread must be running its event
    // loop, or the caller would never continue. ProcesaXMLTablaRef reports inside its transaction,
    // so a slow destination keeps that transaction open longer.
    QMetaObject::invokeMethod(
        m_contexto.data(), [this, Actual, Total] { m_destino.ActualizaProgreso(Actual, Total); },
        Qt::BlockingQueuedConnection);
}

QString TdmReferencias::ObtieneNombreListadodeTabla(const QString& ATabla) {
    static const QHash<QString, QString> kListas{
        {QStringLiteral("POR"), QStringLiteral("rsPuertos")},
        {QStringLiteral("PORF"), QStringLiteral("rsPuertos")},
        {QStringLiteral("BUR"), QStringLiteral("rsAduanas")},
        {QStringLiteral("PAY"), QStringLiteral("rsPaises")},
        {QStringLiteral("NEB"), QStringLiteral("rsEmbalajes")},
        {QStringLiteral("INC"), QStringLiteral("rsIncoterms")},
        {QStringLiteral("SMA"), QStringLiteral("rsManipuleosEspeciales")},
        {QStringLiteral("MODPAY"), QStringLiteral("rsFormasPago")},
        {QStringLiteral("MEDPAG"), QStringLiteral("rsMediosPago")},
        {QStringLiteral("DOC"), QStringLiteral("rsDocumentos")},
        {QStringLiteral("OBLPAG"), QStringLiteral("rsObligacionesPago")},
        {QStringLiteral("ETAMRC"), QStringLiteral("rsEstadosMercancia")},
        {QStringLiteral("UMM"), QStringLiteral("rsUniMedidas")},
        {QStringLiteral("AVA"), QStringLiteral("rsVentajas")},
        {QStringLiteral("MOT"), QStringLiteral("rsMotivosSuspensiva")},
        {QStringLiteral("AGE"), QStringLiteral("rsSociedadesDeclarantes")},
        {QStringLiteral("TYPTRN"), QStringLiteral("rsUniTransporte")},
        {QStringLiteral("TYPCTD"), QStringLiteral("rsTCargaContenedor")},
        {QStringLiteral("MEDCTD"), QStringLiteral("rsDimensionesContenedor")},
        {QStringLiteral("ZCP"), QStringLiteral("rsDCompDeclaracion")},
        {QStringLiteral("SCP"), QStringLiteral("rsDCompManifiesto")},
        {QStringLiteral("KESP"), QStringLiteral("rsPosicionesArancel")},
        {QStringLiteral("ROU"), QStringLiteral("rsRutasTransito")},
        {QStringLiteral("MAG"), QStringLiteral("rsDepPublicos")},
        {QStringLiteral("ETP"), QStringLiteral("rsDepPrivados")},
        {QStringLiteral("CUO"), QStringLiteral("rsCuotasArancelarias")},
        {QStringLiteral("STA"), QStringLiteral("rsRegimenes")},
        {QStringLiteral("MTT"), QStringLiteral("rsMarcaMotorChasisDePlaca")},
        {QStringLiteral("SOC"), QStringLiteral("rsSociedadesImpoExpo")},
    };
    // A code without an entry, such as JEN or JAN, comes back unchanged and serves as its own list
    // name.
    return kListas.value(ATabla, ATabla);
}

// Widens a description column shorter than 200 characters, so that the answer's texts fit.
// A failure is logged and the load goes on.
void TdmReferencias::VerificaTabla(const QString& tabla, const QString& columna) {
    // The change has its own transaction, finished before the load opens one. A column widened
    // here stays wide even if the load is rolled back afterwards.
    CatalogTransaction t(*this);
    try {
        QSqlDatabase db = conexionActual();
        const int largo = qbx::referencias::LongitudVarchar(qbx::referencias::TipoColumna(db, tabla, columna));
        // A length of 60 is widened and one of 200 or more is left alone, so repeated loads alter
        // the column only once. A negative length also means no change.
        if (largo >= 0 && largo < 200) {
            // Table and column names cannot be bound as parameters; they come from the fixed rules
            // of reglaDe and not from the answer.
            const QString sql = QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE VARCHAR(200)").arg(tabla, columna);
            qCInfo(lcQbx) << sql;
            CatalogQuery q = CreateQuery();
            if (!q.exec(sql))
                throw qbx::Error(q.lastError().text());
        }
        if (!t.Confirma())
            throw qbx::Error(QStringLiteral("No se pudo confirmar la transacción"));
    } catch (const std::exception& e) {
        t.Revierte();
        qbx::platform::logError(kClaseReplica, "VerificaTabla", QString::fromUtf8(e.what()));
    }
}

// Returns an empty text on success and otherwise one that begins with "ERROR:". ANumRegistros gets
// the number of rows stored. The answer is read in full before the database is touched, so a
// malformed one changes nothing. A valid answer without rows is a success with 0 stored, and the
// rule's delete still runs.
QString TdmReferencias::ProcesaXMLTablaRef(const QString& ATabla, const QString& AXML, IProgresoReplica* AProgreso,
                                           const QString& AFiltro, int& ANumRegistros) {
    QBX_TRACE(kClaseReplica, "ProcesaXMLTablaRef");
    ANumRegistros = 0;
    const qbx::referencias::TablaRefLeida leida = qbx::referencias::LeeTablaRef(ATabla, AXML);
    if (!leida.detalle.isEmpty())
        qbx::platform::logError(kClaseReplica, "ProcesaXMLTablaRef", leida.detalle);
    if (!leida.error.isEmpty())
        return leida.error;
    // Has a value at this point: LeeTablaRef has already returned an error for a code without a
    // rule. This call adds the real filter, which LeeTablaRef leaves out.
    const std::optional<ReglaCarga> regla = reglaDe(ATabla, AFiltro);
    const QList<FilaTablaRef>& filas = leida.filas;

    if (!regla->columnaDescripcion.isEmpty())
        VerificaTabla(regla->tabla, regla->columnaDescripcion);

    CatalogTransaction t(*this);
    try {
        CatalogQuery inserta = CreateQuery(regla->inserta);
        CatalogQuery selecciona = CreateQuery(regla->selecciona);
        CatalogQuery actualiza = CreateQuery(regla->actualiza);
        const bool conInfo = ParamExists(inserta, QStringLiteral("INFADICIONAL"));
        if (!regla->borra.isEmpty()) {
            CatalogQuery borra = CreateQuery(regla->borra);
            for (const QVariant& v : regla->valoresBorra)
                borra.addBindValue(v);
            ejecuta(borra);
            // The delete has just emptied STA, so these two fixed rows are put back by each load.
            // They are not counted in ANumRegistros, and unlike a failed row of the answer, a
            // failure here undoes the whole load.
            if (regla->tabla == QLatin1String("STA")) {
                CatalogQuery fijo = CreateQuery();
                for (const char* sql :
                     {"INSERT INTO STA (ISTA,LSTA,CSTACANDSO,CSTACANDDT,CSTASUSPEN,CSTASUSTRS,CSTADEPALM,CSTAIMPEXP) "
                      "VALUES ('TMZL','SIMPLIFICADO DE TRANSFERENCIA ENTRE ZONAS LIBRES','N','N','N','N','N','Z')",
                      "INSERT INTO STA (ISTA,LSTA,CSTACANDSO,CSTACANDDT,CSTASUSPEN,CSTASUSTRS,CSTADEPALM,CSTAIMPEXP) "
                      "VALUES ('TTZL','SIMPLIFICADO DE TRANSFERENCIA ENTRE ZONAS LIBRES CON MEDIOS DE TRANSPORTE',"
                      "'N','N','N','N','N','Z')"}) {
                    if (!fijo.exec(QString::fromLatin1(sql)))
                        throw qbx::Error(fijo.lastError().text());
                }
            }
        }

        ConsultasCarga consultas{inserta, selecciona, actualiza, conInfo};
        const int total = int(filas.size());
        for (int i = 0; i < total; ++i) {
            // Reported before the row is stored and also for rows that are skipped: three rows
            // give (0,3), (1,3) and (2,3).
            if (AProgreso)
                AProgreso->ActualizaProgreso(i, total);
            const FilaTablaRef& fila = filas.at(i);
            if (fila.codigo.isEmpty())
                continue;
            try {
                // guardaFila throws before anything is added, so a failed row is not counted. Only
                // qbx::Error is handled per row; other exceptions reach the outer catch and roll
                // everything back.
                ANumRegistros += guardaFila(*regla, consultas, ATabla, AFiltro, i + 1, fila.codigo, fila.descripcion,
                                            fila.infoAdicional);
            } catch (const qbx::Error& e) {
                // One bad row does not spoil the table: it is skipped.
                qbx::platform::logError(kClaseReplica, "ProcesaXMLTablaRef", e.message());
            }
        }
        // Releases the three statements before the commit, which some databases refuse while a
        // SELECT is still active. consultas refers to these same variables, so no row can be
        // stored after this point.
        inserta = CatalogQuery();
        selecciona = CatalogQuery();
        actualiza = CatalogQuery();
        if (!t.Confirma())
            throw qbx::Error(QStringLiteral("No se pudo confirmar la transacción"));
        return {};
    } catch (const std::exception& e) {
        t.Revierte();
        // The rows counted so far were undone by the rollback.
        ANumRegistros = 0;
        const QString texto = QString::fromUtf8(e.what());
        qbx::platform::logError(kClaseReplica, "ProcesaXMLTablaRef", texto);
        return QStringLiteral("ERROR:") + texto;
    }
}

// Each position is deleted and inserted again, with its taxes tied to it by NTAXSEQ = KESPSEQ.
// Unlike a table load, no position is skipped on error: the first failing statement rolls back all
// of them.
int TdmReferencias::ActualizaArancel(const TRetNomencResp& ARetNomencResp) {
    QBX_TRACE(kClaseReplica, "ActualizaArancel");
    int cuenta = 0;
    CatalogTransaction t(*this);
    try {
        CatalogQuery buscaSeq = CreateQuery(QStringLiteral("SELECT KESPSEQ FROM KESP WHERE KESPNCE = :KESPNCE"));
        CatalogQuery borraTasas = CreateQuery(QStringLiteral("DELETE FROM NTAX WHERE NTAXSEQ = :NTAXSEQ"));
        CatalogQuery borraPosicion = CreateQuery(QStringLiteral("DELETE FROM KESP WHERE KESPNCE = :KESPNCE"));
        CatalogQuery maximo = CreateQuery(QStringLiteral("SELECT MAX(KESPSEQ) FROM KESP"));
        CatalogQuery insertaPosicion = CreateQuery(QStringLiteral(
            "INSERT INTO KESP (KESPNCE,KESPLIB,KESPSEQ,KESPUMM) VALUES (:KESPNCE,:KESPLIB,:KESPSEQ,:KESPUMM)"));
        CatalogQuery insertaTasa = CreateQuery(
            QStringLiteral("INSERT INTO NTAX (NTAXSEQ,NTAXCOD,NTAXVAL) VALUES (:NTAXSEQ,:NTAXCOD,:NTAXVAL)"));
        for (const TPosicionNomenC& posicion : ARetNomencResp.PosicionNomenC) {
            // Only codes of 16 characters or more count towards the result; shorter ones are
            // stored all the same.
            if (posicion.codigo.size() > 15)
                ++cuenta;
            buscaSeq.bindValue(0, posicion.codigo);
            ejecuta(buscaSeq);
            // A position keeps its sequence across updates; its taxes are replaced as a whole.
            qint64 seq = 0;
            if (buscaSeq.next()) {
                // A NULL sequence reads as 0, which is treated below like a position that was not
                // found.
                seq = qint64(buscaSeq.value(0).toDouble());
                buscaSeq.finish();
                borraTasas.bindValue(0, seq);
                ejecuta(borraTasas);
            }
            buscaSeq.finish();
            borraPosicion.bindValue(0, posicion.codigo);
            ejecuta(borraPosicion);
            // New numbers follow the highest one stored, including those given earlier in this
            // loop: with a maximum of 40, two new positions get 41 and 42. On an empty table MAX
            // returns NULL, which reads as 0, so the first number is 1.
            if (seq == 0) {
                ejecuta(maximo);
                seq = (maximo.next() ? maximo.value(0).toLongLong() : 0) + 1;
                maximo.finish();
            }
            insertaPosicion.bindValue(0, posicion.codigo);
            insertaPosicion.bindValue(1, posicion.descripcion);
            insertaPosicion.bindValue(2, seq);
            // Only the first two characters of the unit are stored.
            insertaPosicion.bindValue(3, posicion.uniEstadistica.left(2));
            ejecuta(insertaPosicion);
            for (const TTributoNom& tributo : posicion.Tributos) {
                insertaTasa.bindValue(0, seq);
                insertaTasa.bindValue(1, tributo.concepto);
                insertaTasa.bindValue(2, tributo.importe);
                ejecuta(insertaTasa);
            }
        }
    } catch (const std::exception& e) {
        t.Revierte();
        qbx::platform::logError(kClaseReplica, "ActualizaArancel", QString::fromUtf8(e.what()));
        return cuenta;
    }
    t.Confirma();
    return cuenta;
}

// Runs the given text as it is, without opening a transaction of its own. A failure to prepare and
// one to execute are both reported and give false.
bool TdmReferencias::LimpiaTabla(const QString& Query) {
    CatalogQuery q = CreateQuery();
    if (!q.prepare(Query) || !q.exec()) {
        reportaError(q.lastError().text());
        return false;
    }
    return true;
}

// An empty result does not by itself mean failure, as empty input also gives one without an error;
// only a real failure is passed to reportaError.
QByteArray TdmReferencias::Descomprime(const QByteArray& ZipData) {
    QString error;
    QByteArray datos = qbx::referencias::DescomprimeTablaRef(ZipData, &error);
    if (!error.isEmpty()) {
        reportaError(error);
        return {};
    }
    return datos;
}

namespace qbx::referencias {

// Works on the text alone, without the database. The result holds either an error or the cleaned
// rows.
TablaRefLeida LeeTablaRef(const QString& ATabla, const QString& AXML) {
    TablaRefLeida leida;
    // The service's error codes are looked for in the raw text before the TABLAREF check, since an
    // error answer without that word would otherwise get the general "Respuesta Invalida" message.
    if (AXML.contains(QLatin1String("APP-12262"))) {
        leida.error = QStringLiteral("ERROR: Clave errónea, verifique usuario y contraseña DUXEL.");
        return leida;
    }
    if (AXML.contains(QLatin1String("APP-99995"))) {
        leida.error = QStringLiteral("ERROR: Servicio WEB DUXEL No Disponible, Vuelva a intentar.");
        return leida;
    }
    if (!AXML.contains(QLatin1String("TABLAREF"))) {
        leida.error = QStringLiteral("ERROR: Respuesta Invalida de Servicios WEB DUXEL.");
        return leida;
    }
    // The filter only chooses which stored rows a load replaces; the rows read the same for any.
    const std::optional<ReglaCarga> regla = reglaDe(ATabla, QString());
    if (!regla) {
        leida.error = QStringLiteral("ERROR:Tabla de referencia desconocida (%1)").arg(ATabla);
        return leida;
    }
    try {
        leida.filas = leeFilas(AXML);
    } catch (const qbx::Error& e) {
        // Set only for a document that could not be read; ProcesaXMLTablaRef logs the failure when
        // this is not empty.
        leida.detalle = e.message();
        leida.error = QStringLiteral("ERROR:") + e.message();
        leida.filas.clear();
        return leida;
    }
    // A vehicle description holds several values, and dashes in the later ones must survive:
    // "1-A|B-2|C-3" has to become "A|B-2|C-3", while cutting at the last dash would leave only
    // "3". ROU has the Simple form, so it is recognised by its code.
    const bool unaVez = ATabla == QLatin1String("ROU") || regla->forma == Forma::Vehiculo;
    for (FilaTablaRef& fila : leida.filas) {
        fila.codigo = qbx::trimBlanks(fila.codigo);
        // Codes that agree in their first 16 characters become the same position, so guardaFila
        // keeps the first and skips the rest.
        if (regla->forma == Forma::Arancel)
            fila.codigo = fila.codigo.left(16);
        fila.descripcion = qbx::trimBlanks(fila.descripcion).toUpper();
        fila.infoAdicional = qbx::trimBlanks(fila.infoAdicional).toUpper();
        if (!fila.descripcion.isEmpty())
            fila.descripcion = descripcionSinPrefijo(fila.descripcion, unaVez);
    }
    return leida;
}

// error may be null and is cleared first. Empty input gives an empty result without an error; on
// failure the result is empty and error holds the reason.
QByteArray DescomprimeTablaRef(const QByteArray& ZipData, QString* error) {
    if (error)
        error->clear();
    if (ZipData.isEmpty())
        return {};
    // The member is the whole downloaded table; anything beyond this is not an answer.
    constexpr qint64 kMaximo = 512LL * 1024 * 1024;
    QString fallo;
    QByteArray datos;
    zip_error_t zerror;
    zip_error_init(&zerror);
    // The 0 tells libzip not to free the buffer. It reads straight from ZipData, which must stay
    // alive until the archive is discarded.
    zip_source_t* fuente = zip_source_buffer_create(ZipData.constData(), zip_uint64_t(ZipData.size()), 0, &zerror);
    zip_t* archivo = fuente ? zip_open_from_source(fuente, ZIP_RDONLY, &zerror) : nullptr;
    if (!archivo) {
        fallo = QString::fromUtf8(zip_error_strerror(&zerror));
        // The archive takes over the source only when it opens; after a failed open it still
        // belongs to this function. On success zip_discard releases it, and freeing it here too
        // would be a double free.
        if (fuente)
            zip_source_free(fuente);
    } else {
        const zip_int64_t indice = zip_name_locate(archivo, "data.xml", 0);
        zip_file_t* miembro = indice >= 0 ? zip_fopen_index(archivo, zip_uint64_t(indice), 0) : nullptr;
        if (!miembro) {
            fallo = indice < 0 ? QStringLiteral("El archivo comprimido no contiene data.xml")
                               : QString::fromUtf8(zip_strerror(archivo));
        } else {
            char bloque[65536];
            zip_int64_t leidos;
            while ((leidos = zip_fread(miembro, bloque, sizeof bloque)) > 0) {
                // Counts the bytes really unpacked rather than a size declared in the archive, and
                // checks before appending, so datos never grows past kMaximo.
                if (datos.size() + leidos > kMaximo) {
                    fallo = QStringLiteral("El contenido comprimido es demasiado grande");
                    break;
                }
                datos.append(bloque, qsizetype(leidos));
            }
            // zip_fread gives 0 at the end of the member and a negative value on error. After the
            // break for size leidos is positive, so that message is kept.
            if (leidos < 0 && fallo.isEmpty())
                fallo = QString::fromUtf8(zip_file_strerror(miembro));
            zip_fclose(miembro);
        }
        // Closes the archive without writing anything back; the member is closed before it.
        zip_discard(archivo);
    }
    zip_error_fini(&zerror);
    // Whatever was unpacked before a failure is dropped, so a caller never gets a truncated table.
    if (!fallo.isEmpty()) {
        if (error)
            *error = fallo;
        return {};
    }
    return datos;
}

} // namespace qbx::referencias
