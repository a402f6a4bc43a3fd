// Rewriting a stored declaration version by the tables a save names, its extra-data texts, and
// deleting whole declarations.
#include "dm_PluvexDec_p.h"

#include "qbx_logger.h"
#include "qbx_windows1252.h"

using namespace qbx::localdb::dec;

namespace {

// Limits each statement to one version of the declaration. Callers append filtroExtra or nothing,
// so any extra condition must start with a space and AND.
const QString kVersionModifica =
    QStringLiteral(" WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD");

// Deletes the rows of a single version from one table. An empty filtroExtra takes all its lines;
// the line filters of BorraDeclaracion split header rows from item rows in the tables that hold
// both.
void borraVersion(TdmPluvexDat& dat, const char* tabla, const QString& filtroExtra, int AnioId, int NroId,
                  const QString& IdSolicitud) {
    auto q =
        dat.CreateQuery(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabla)) + kVersionModifica + filtroExtra);
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ExecSQL();
}

// Works on year and number alone, without IDSOLICITUD, so it removes the rows of every version.
// Use borraVersion where the other versions must stay.
void borraDeclaracion(TdmPluvexDat& dat, int AnioId, int NroId, const char* tabla) {
    auto q = dat.CreateQuery(
        QStringLiteral("DELETE FROM %1 WHERE ANIOID = :ANIOID AND NROID = :NROID").arg(QLatin1String(tabla)));
    q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(AnioId);
    q->ParamByName(QStringLiteral("NROID")).setAsInteger(NroId);
    q->ExecSQL();
}

} // namespace

// Clears what ModificaDeclaracion is about to write again, table by table as the options name
// them. It starts no transaction itself, so a caller that needs the deletes and the new rows to
// stand or fall together has to provide one.
void TdmPluvexDec::BorraDeclaracion(int AnioId, int NroId, const QString& IdSolicitud, TSaveOptionsSet ASaveOptions) {
    const bool todo = ASaveOptions.contains(TSaveOptions::COMPLETE) || ASaveOptions.contains(TSaveOptions::ALL);
    const auto con = [&](TSaveOptions o) { return todo || ASaveOptions.contains(o); };
    const QString cabecera = QStringLiteral(" AND NROLINEA = 0");
    const QString items = QStringLiteral(" AND NROLINEA <> 0");
    if (todo) {
        borraVersion(dat(), "DATDEC", QString(), AnioId, NroId, IdSolicitud);
        // These two tables are cleared for the whole declaration and not for one version, unlike
        // the other deletes of this method.
        borraDeclaracion(dat(), AnioId, NroId, "DATDEC_POLC");
        borraDeclaracion(dat(), AnioId, NroId, "DATDEC_POLL");
    }
    if (con(TSaveOptions::DATDECB))
        borraVersion(dat(), "DATDECB", QString(), AnioId, NroId, IdSolicitud);
    if (con(TSaveOptions::DATDECL)) {
        borraVersion(dat(), "DATDECL", QString(), AnioId, NroId, IdSolicitud);
        for (const char* tabla : {"DATDECI", "DATDECD", "DATDECV", "DATDECT", "DATDECLIQ", "DATDECLIQMSJS"})
            borraVersion(dat(), tabla, items, AnioId, NroId, IdSolicitud);
    }
    if (con(TSaveOptions::DATDECD))
        borraVersion(dat(), "DATDECD", cabecera, AnioId, NroId, IdSolicitud);
    if (con(TSaveOptions::DATDECI))
        borraVersion(dat(), "DATDECI", cabecera, AnioId, NroId, IdSolicitud);
    if (con(TSaveOptions::DATDECV))
        borraVersion(dat(), "DATDECV", cabecera, AnioId, NroId, IdSolicitud);
    // Payments are deleted whatever the options say, and ModificaDeclaracion writes them again
    // just as unconditionally. The two must stay paired: a condition on one side alone would lose
    // payments or leave old ones behind.
    borraVersion(dat(), "DATDECP", QString(), AnioId, NroId, IdSolicitud);
    if (con(TSaveOptions::DATDECMT))
        borraVersion(dat(), "DATDECMT", QString(), AnioId, NroId, IdSolicitud);
}

void TdmPluvexDec::actualizaCabecera(int AnioId, int NroId, const TDatDec& DatDec, const QString& IdSolicitud) {
    QStringList asignaciones;
    // Each header column becomes an assignment to a parameter of the same name, since arg fills
    // both places: NROGUIA gives "NROGUIA = :NROGUIA". The columns listed here must be the ones
    // asignaCabecera binds.
    for (const QString& c : columnas::columnasCabecera())
        asignaciones << QStringLiteral("%1 = :%1").arg(c);
    // The modification time is added apart because it comes from this workstation's clock at the
    // moment of saving and not from the declaration.
    asignaciones << QStringLiteral("FMODIFICA = :FMODIFICA");
    auto q = dat().CreateQuery(QStringLiteral("UPDATE DATDEC SET ") + asignaciones.join(QStringLiteral(", ")) +
                               kVersionModifica);
    columnas::asignaCabecera(*q, DatDec);
    q->ParamByName(QStringLiteral("FMODIFICA")).setAsDateTime(QDateTime::currentDateTime());
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ExecSQL();
}

bool TdmPluvexDec::ModificaDeclaracion(int AnioId, int NroId, const TDatDec& DatDec, const QString& IdSolicitud,
                                       TSaveOptionsSet ASaveOptions) {
    QBX_TRACE(kClase, "ModificaDeclaracion");
    const bool todo = ASaveOptions.contains(TSaveOptions::COMPLETE) || ASaveOptions.contains(TSaveOptions::ALL);
    const auto con = [&](TSaveOptions o) { return todo || ASaveOptions.contains(o); };
    return unidaOPropiaConAviso(kClase, dat(), [&] {
        // The deletes run first and inside the same transaction as the new rows. Header and item
        // rows are numbered afresh from the lists, so rows left from a longer list would otherwise
        // mix with the new ones.
        BorraDeclaracion(AnioId, NroId, IdSolicitud, ASaveOptions);
        actualizaCabecera(AnioId, NroId, DatDec, IdSolicitud);
        Escritura e(dat());
        if (con(TSaveOptions::DATDECLIQ) && DatDec.Liquidacion)
            escribeLiquidacionM(e, AnioId, NroId, DatDec.Liquidacion, IdSolicitud);
        if (con(TSaveOptions::DATDECL))
            for (const TItemDec& item : DatDec.Items)
                escribeItem(e, AnioId, NroId, item, IdSolicitud);
        if (con(TSaveOptions::DATDECB) && DatDec.Bultos)
            for (const TLineaBultoDec& l : DatDec.Bultos->Lineas)
                escribeLineaBulto(e, AnioId, NroId, IdSolicitud, l);
        if (con(TSaveOptions::DATDECD))
            for (qsizetype i = 0; i < DatDec.Documentos.size(); ++i)
                escribeDocumento(e, AnioId, NroId, 0, int(i + 1), IdSolicitud, DatDec.Documentos.at(i));
        if (con(TSaveOptions::DATDECI))
            for (qsizetype i = 0; i < DatDec.InfoComp.size(); ++i)
                escribeInfoComp(e, AnioId, NroId, 0, int(i + 1), IdSolicitud, DatDec.InfoComp.at(i));
        // Written under no option, like their delete. An empty PagoDec therefore leaves the
        // version without payments, so a partial save still has to carry the payments that should
        // remain.
        for (qsizetype i = 0; i < DatDec.PagoDec.size(); ++i)
            escribePago(e, AnioId, NroId, int(i + 1), IdSolicitud, DatDec.PagoDec.at(i));
        if (con(TSaveOptions::DATDECMT))
            for (qsizetype i = 0; i < DatDec.MediosTransporte.size(); ++i)
                escribeMedioTransporte(e, AnioId, NroId, int(i + 1), IdSolicitud, DatDec.MediosTransporte.at(i));
    });
}

// ---- the extra-data texts ----

// One update of a version's number and text columns. Inside a caller's transaction a failure goes
// back to the caller (it would otherwise commit a document missing these texts); as owner it rolls
// back and shows "ERROR".
bool TdmPluvexDec::modificaTextos(const char* metodo, const QString& sql, int AnioId, int NroId,
                                  const QString& IdSolicitud, const QString& numero, const QString& paramNumero,
                                  const QString& texto, const QString& paramTexto, const QString& otroNumero,
                                  const QString& paramOtro) {
    // The trace takes the name of the public method that called, so the three callers can be told
    // apart in the log.
    QBX_TRACE(kClase, metodo);
    return unidaOPropiaConAviso(kClase, dat(), [&] {
        // The sql argument ends after its SET list, and the version filter is added here. A caller
        // that passes its own WHERE would produce a broken statement.
        auto q = dat().CreateQuery(sql + kVersionModifica);
        q->ParamByName(paramNumero).setAsString(columnas::texto(numero));
        // Kept as single bytes in the program's 8-bit code page, as every workstation reads them.
        q->ParamByName(paramTexto).setAsBlob(qbx::toWindows1252(texto));
        // An empty parameter name means that the statement has no second number. It must be
        // skipped and not bound as an empty text, because the SQL has no such parameter.
        if (!paramOtro.isEmpty())
            q->ParamByName(paramOtro).setAsString(columnas::texto(otroNumero));
        clave(*q, AnioId, NroId, IdSolicitud);
        q->ExecSQL();
    });
}

bool TdmPluvexDec::ModificaDatosExtra(int AnioId, int NroId, const QString& IdSolicitud, const QString& ANroGuia,
                                      const QString& ANroFactura, const QString& DatosExtra) {
    // The guide number travels as the main number and the invoice number as the second one. Values
    // are bound by name, so the order of the columns in the SQL does not matter.
    return modificaTextos(
        "ModificaDatosExtra",
        QStringLiteral("UPDATE DATDEC SET DATOSEXTRA = :DATOSEXTRA, NROGUIA = :NROGUIA, NROFACTURA = :NROFACTURA"),
        AnioId, NroId, IdSolicitud, ANroGuia, QStringLiteral("NROGUIA"), DatosExtra, QStringLiteral("DATOSEXTRA"),
        ANroFactura, QStringLiteral("NROFACTURA"));
}

void TdmPluvexDec::ModificaGuia(int AnioId, int NroId, const QString& IdSolicitud, const QString& NroGuia,
                                const QString& DatosGuia) {
    // The boolean answer is dropped here. When no caller's transaction is open, the message shown
    // is the one sign of a failure.
    modificaTextos("ModificaGuia", QStringLiteral("UPDATE DATDEC SET NROGUIA = :NROGUIA, DATOSGUIA = :DATOSGUIA"),
                   AnioId, NroId, IdSolicitud, NroGuia, QStringLiteral("NROGUIA"), DatosGuia,
                   QStringLiteral("DATOSGUIA"), QString(), QString());
}

void TdmPluvexDec::ModificaFactura(int AnioId, int NroId, const QString& IdSolicitud, const QString& NroFactura,
                                   const QString& DatosFactura) {
    modificaTextos("ModificaFactura",
                   QStringLiteral("UPDATE DATDEC SET NROFACTURA = :NROFACTURA, DATOSFACTURA = :DATOSFACTURA"), AnioId,
                   NroId, IdSolicitud, NroFactura, QStringLiteral("NROFACTURA"), DatosFactura,
                   QStringLiteral("DATOSFACTURA"), QString(), QString());
}

// ---- deleting whole documents ----

void TdmPluvexDec::BorraDeclaracionFull(int AnioId, int NroId) {
    // Every version goes, as borraDeclaracion filters by year and number. The list also has
    // DATDECH and DATDECM, which the rewriting of a version leaves alone.
    for (const char* tabla :
         {"DATDECLIQ", "DATDECLIQMSJS", "DATDECT", "DATDECP", "DATDEC", "DATDECH", "DATDECM", "DATDECB", "DATDECL",
          "DATDECD", "DATDECI", "DATDECV", "DATDECMT", "DATDEC_POLC", "DATDEC_POLL"})
        borraDeclaracion(dat(), AnioId, NroId, tabla);
    // The invoices used in it are free for another declaration.
    auto q = dat().CreateQuery(QStringLiteral(
        "UPDATE DECVALF SET ANIOIDDEC = 0, NROIDDEC = 0 WHERE ANIOIDDEC = :ANIOIDDEC AND NROIDDEC = :NROIDDEC"));
    q->ParamByName(QStringLiteral("ANIOIDDEC")).setAsInteger(AnioId);
    q->ParamByName(QStringLiteral("NROIDDEC")).setAsInteger(NroId);
    q->ExecSQL();
}

bool TdmPluvexDec::EliminaDeclaracion(int AnioId, int NroId) {
    QBX_TRACE(kClase, "EliminaDeclaracion");
    // BorraDeclaracionFull opens no transaction of its own, so the wrapper is what covers its many
    // deletes. It is propiaConAviso and not the join-or-own helper that the saves use.
    return propiaConAviso(kClase, dat(), [&] { BorraDeclaracionFull(AnioId, NroId); });
}

bool TdmPluvexDec::EliminaPoliza(int AnioId, int NroId) {
    QBX_TRACE(kClase, "EliminaPoliza");
    // Removes the DATDEC_POLC rows of all versions. The form kept in the POLIZA column of DATDEC
    // is not touched; TdmPluvexDecPoliza::BorraPoliza clears that one.
    return propiaConAviso(kClase, dat(), [&] { borraDeclaracion(dat(), AnioId, NroId, "DATDEC_POLC"); });
}
