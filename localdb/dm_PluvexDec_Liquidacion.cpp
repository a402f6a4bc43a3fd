// The liquidation of a declaration version: totals and item values (DATDECLIQ), taxes (DATDECT),
// messages (DATDECLIQMSJS) and payments (DATDECP).
#include "dm_PluvexDec_p.h"

#include "dm_Globales.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

using namespace qbx::localdb::dec;
using qbx::localdb::dec::columnas::texto;

namespace {

// Writes the totals row of a whole declaration version, stored in DATDECLIQ under NROLINEA 0.
// EXTERNALAPPLIQID appears here and not in the item insert below, so item rows get the column's
// default for it.
const QString kInsertaLiq = QStringLiteral(
    "INSERT INTO DATDECLIQ (ANIOID, NROID, IDSOLICITUD, NROLINEA, VALORADUANA, VALORADUANAAJUS, VALORADUANAAJUSIMP, "
    "TOTALAPAGARLIQ, TOTALAGARANTIZARLIQ, EXTERNALAPPLIQID) VALUES (:ANIOID, :NROID, :IDSOLICITUD, :NROLINEA, "
    ":VALORADUANA, :VALORADUANAAJUS, :VALORADUANAAJUSIMP, :TOTALAPAGARLIQ, :TOTALAGARANTIZARLIQ, :EXTERNALAPPLIQID)");
// Item rows share the table with the totals row and are told apart by NROLINEA alone, so an item
// numbered 0 would be taken for the totals.
const QString kInsertaLiqItem = QStringLiteral(
    "INSERT INTO DATDECLIQ (ANIOID, NROID, IDSOLICITUD, NROLINEA, VALORADUANA, VALORADUANAAJUS, VALORADUANAAJUSIMP, "
    "TOTALAPAGARLIQ, TOTALAGARANTIZARLIQ) VALUES (:ANIOID, :NROID, :IDSOLICITUD, :NROLINEA, :VALORADUANA, "
    ":VALORADUANAAJUS, :VALORADUANAAJUSIMP, :TOTALAPAGARLIQ, :TOTALAGARANTIZARLIQ)");
// Serves both levels of tax: escribeTributo writes declaration totals with NROLINEA 0, and
// escribeTributoItem writes the taxes of one item under its own number.
const QString kInsertaTributo = QStringLiteral(
    "INSERT INTO DATDECT (ANIOID, NROID, IDSOLICITUD, NROLINEA, TRIBID, CONCEPTO, BASEIMPONIBLE, TASA, "
    "TIPOOBLIGACION, IMPORTE) VALUES (:ANIOID, :NROID, :IDSOLICITUD, :NROLINEA, :TRIBID, :CONCEPTO, "
    ":BASEIMPONIBLE, :TASA, :TIPOOBLIGACION, :IMPORTE)");
const QString kInsertaMensaje = QStringLiteral(
    "INSERT INTO DATDECLIQMSJS (ANIOID, NROID, IDSOLICITUD, NROLINEA, NROMENSAJE, TEXTO) "
    "VALUES (:ANIOID, :NROID, :IDSOLICITUD, :NROLINEA, :NROMENSAJE, :TEXTO)");
const QString kInsertaPago = QStringLiteral(
    "INSERT INTO DATDECP (ANIOID, NROID, IDSOLICITUD, NROLINEA, TIPOOBLIGACION, MEDIODEPAGO, IDENTIFICADORPAGO, "
    "IMPORTE) VALUES (:ANIOID, :NROID, :IDSOLICITUD, :NROLINEA, :TIPOOBLIGACION, :MEDIODEPAGO, "
    ":IDENTIFICADORPAGO, :IMPORTE)");

// Begins with a blank so that it can be joined straight onto a statement. Its three parameters are
// the version key, so each query built with it also needs a call to clave before it runs.
const QString kVersion = QStringLiteral(" WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD");

// Deletes from the three tables one after another without a transaction of its own, so a caller
// that wants all or nothing must open one first. Payments in DATDECP are not touched.
void borraLiquidacion(TdmPluvexDat& dat, int AnioId, int NroId, const QString& IdSolicitud, bool AFull)
{
    const QString filtro = kVersion + (AFull ? QString() : QStringLiteral(" AND NROLINEA = 0"));
    for (const char* tabla : {"DATDECLIQ", "DATDECLIQMSJS", "DATDECT"}) {
        auto q = dat.CreateQuery(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabla)) + filtro);
        clave(*q, AnioId, NroId, IdSolicitud);
        q->ExecSQL();
    }
}

} // namespace

// ---- deleting ----

void TdmPluvexDec::BorraLiquidacion(int AnioId, int NroId, const QString& IdSolicitud, bool AFull)
{
    // True only when no transaction was open and this call started one. Whoever started it ends
    // it, so inside a caller's transaction the deletes stay pending until the caller commits or
    // rolls back.
    const bool propia = !dat().InTransaction() && dat().BeginTransaction();
    try {
        borraLiquidacion(dat(), AnioId, NroId, IdSolicitud, AFull);
    } catch (...) {
        // Only a transaction opened here is undone. The rethrow passes the original exception on,
        // so a caller with its own transaction can roll back its whole work.
        if (propia)
            rollbackSinError(dat());
        throw;
    }
    if (propia)
        dat().EndTransaction();
}

// ---- row writers ----

void TdmPluvexDec::escribeTributo(Escritura& e, int AnioId, int NroId, int TribId, const QString& IdSolicitud,
                                  const TTribDec& Tributo)
{
    // Every parameter of the statement is set below on each call, so the row does not depend on
    // values that an earlier row left in the query.
    TQBXQuery& q = e.q(kInsertaTributo);
    clave(q, AnioId, NroId, IdSolicitud);
    q.ParamByName(QStringLiteral("NROLINEA")).setAsInteger(0);
    q.ParamByName(QStringLiteral("TRIBID")).setAsInteger(TribId);
    q.ParamByName(QStringLiteral("CONCEPTO")).setAsString(texto(Tributo.concepto));
    // The total of a concept carries no base or rate, so both columns are stored as zero, and
    // LeeTributos leaves them out of what it returns.
    q.ParamByName(QStringLiteral("BASEIMPONIBLE")).setAsFloat(0);
    q.ParamByName(QStringLiteral("TASA")).setAsFloat(0);
    q.ParamByName(QStringLiteral("TIPOOBLIGACION")).setAsString(texto(Tributo.tipoObligacion));
    q.ParamByName(QStringLiteral("IMPORTE")).setAsFloat(Tributo.importe);
    q.ExecSQL();
}

// Same statement as escribeTributo, but with the item's line number and the real base and rate.
// TribId is chosen by the caller and decides the position of the tax when the item is read again.
void TdmPluvexDec::escribeTributoItem(Escritura& e, int AnioId, int NroId, int NroLinea, int TribId,
                                      const QString& IdSolicitud, const TItemTribDec& Tributo)
{
    TQBXQuery& q = e.q(kInsertaTributo);
    clave(q, AnioId, NroId, IdSolicitud);
    q.ParamByName(QStringLiteral("NROLINEA")).setAsInteger(NroLinea);
    q.ParamByName(QStringLiteral("TRIBID")).setAsInteger(TribId);
    q.ParamByName(QStringLiteral("CONCEPTO")).setAsString(texto(Tributo.concepto));
    q.ParamByName(QStringLiteral("BASEIMPONIBLE")).setAsFloat(Tributo.baseImponible);
    q.ParamByName(QStringLiteral("TASA")).setAsFloat(Tributo.tasa);
    q.ParamByName(QStringLiteral("TIPOOBLIGACION")).setAsString(texto(Tributo.tipoObligacion));
    q.ParamByName(QStringLiteral("IMPORTE")).setAsFloat(Tributo.importe);
    q.ExecSQL();
}

// Writes the item's taxes first and adds them up on the way, then writes the item's row with those
// sums. For taxes P 100, P 15, G 40 and E 7 the row gets 115 payable and 40 guaranteed; the E tax
// is stored in DATDECT but counts in neither total.
void TdmPluvexDec::escribeLiqItem(Escritura& e, int AnioId, int NroId, const QString& IdSolicitud,
                                  const TItemDec& Item)
{
    double aPagar = 0, aGarantizar = 0;
    double valor = 0, valorAjus = 0, valorAjusImp = 0;
    if (Item.Liquidacion) {
        const TLiqItemDec& liq = *Item.Liquidacion;
        for (qsizetype i = 0; i < liq.Tributos.size(); ++i) {
            const TItemTribDec& t = liq.Tributos.at(i);
            // TRIBID is the position in the list counted from 1. LeeTributosItem sorts by it,
            // which is how the taxes come back in the order they had here.
            escribeTributoItem(e, AnioId, NroId, Item.nroItem, int(i + 1), IdSolicitud, t);
            if (t.tipoObligacion == QLatin1String("P"))
                aPagar += t.importe;
            else if (t.tipoObligacion == QLatin1String("G"))
                aGarantizar += t.importe;
        }
        // Customs values are copied as they come; only the two totals are worked out here.
        valor = liq.valorAduana;
        valorAjus = liq.valorAduanaAjus;
        valorAjusImp = liq.valorAduanaAjusImp;
    }
    // This row is written even for an item without a liquidation, with zeros throughout.
    // LeeLiquidacionItem will then find a row and return a liquidation of zeros, not an empty
    // optional.
    TQBXQuery& q = e.q(kInsertaLiqItem);
    clave(q, AnioId, NroId, IdSolicitud);
    q.ParamByName(QStringLiteral("NROLINEA")).setAsInteger(Item.nroItem);
    q.ParamByName(QStringLiteral("VALORADUANA")).setAsFloat(valor);
    q.ParamByName(QStringLiteral("VALORADUANAAJUS")).setAsFloat(valorAjus);
    q.ParamByName(QStringLiteral("VALORADUANAAJUSIMP")).setAsFloat(valorAjusImp);
    q.ParamByName(QStringLiteral("TOTALAPAGARLIQ")).setAsFloat(aPagar);
    q.ParamByName(QStringLiteral("TOTALAGARANTIZARLIQ")).setAsFloat(aGarantizar);
    q.ExecSQL();
}

void TdmPluvexDec::escribeMensajes(Escritura& e, int AnioId, int NroId, const QString& IdSolicitud,
                                   const QList<TMensajeDec>& Mensajes)
{
    for (qsizetype i = 0; i < Mensajes.size(); ++i) {
        TQBXQuery& q = e.q(kInsertaMensaje);
        clave(q, AnioId, NroId, IdSolicitud);
        q.ParamByName(QStringLiteral("NROLINEA")).setAsInteger(Mensajes.at(i).nroItem);
        q.ParamByName(QStringLiteral("NROMENSAJE")).setAsInteger(i + 1);
        // Longer descriptions are cut to their first 250 characters; left returns a shorter text
        // whole.
        q.ParamByName(QStringLiteral("TEXTO")).setAsString(texto(Mensajes.at(i).descripcion.left(250)));
        q.ExecSQL();
    }
}

// Adds one payment row under the line number the caller gives. Since borraLiquidacion leaves
// DATDECP alone, payments already stored for the version stay beside the new one.
void TdmPluvexDec::escribePago(Escritura& e, int AnioId, int NroId, int NroLinea, const QString& IdSolicitud,
                               const TPagoDec& Pago)
{
    TQBXQuery& q = e.q(kInsertaPago);
    clave(q, AnioId, NroId, IdSolicitud);
    q.ParamByName(QStringLiteral("NROLINEA")).setAsInteger(NroLinea);
    q.ParamByName(QStringLiteral("TIPOOBLIGACION")).setAsString(texto(Pago.tipoObligacion));
    q.ParamByName(QStringLiteral("MEDIODEPAGO")).setAsString(texto(Pago.medioDePago));
    q.ParamByName(QStringLiteral("IDENTIFICADORPAGO")).setAsString(texto(Pago.referencia));
    q.ParamByName(QStringLiteral("IMPORTE")).setAsFloat(Pago.importe);
    q.ExecSQL();
}

void TdmPluvexDec::escribeLiquidacionCabecera(Escritura& e, int AnioId, int NroId, const TLiqDec& Liquidacion,
                                              const QString& IdSolicitud)
{
    TQBXQuery& q = e.q(kInsertaLiq);
    clave(q, AnioId, NroId, IdSolicitud);
    q.ParamByName(QStringLiteral("NROLINEA")).setAsInteger(0);
    // Customs values belong to the items, so the totals row holds zeros in these three columns.
    q.ParamByName(QStringLiteral("VALORADUANA")).setAsFloat(0);
    q.ParamByName(QStringLiteral("VALORADUANAAJUS")).setAsFloat(0);
    q.ParamByName(QStringLiteral("VALORADUANAAJUSIMP")).setAsFloat(0);
    q.ParamByName(QStringLiteral("TOTALAPAGARLIQ")).setAsFloat(Liquidacion.totalAPagarLiq);
    q.ParamByName(QStringLiteral("TOTALAGARANTIZARLIQ")).setAsFloat(Liquidacion.totalAGarantizarLiq);
    q.ParamByName(QStringLiteral("EXTERNALAPPLIQID")).setAsString(texto(Liquidacion.externalAppLiqId));
    q.ExecSQL();
}

// Replaces the declaration level of a liquidation and leaves the item rows as they are. An empty
// optional means there is nothing to replace: the stored rows are kept, not deleted.
void TdmPluvexDec::escribeLiquidacionM(Escritura& e, int AnioId, int NroId, const std::optional<TLiqDec>& Liquidacion,
                                       const QString& IdSolicitud)
{
    if (!Liquidacion)
        return;
    borraLiquidacion(dat(), AnioId, NroId, IdSolicitud, false);
    escribeLiquidacionCabecera(e, AnioId, NroId, *Liquidacion, IdSolicitud);
    for (qsizetype i = 0; i < Liquidacion->Tributos.size(); ++i)
        escribeTributo(e, AnioId, NroId, int(i + 1), IdSolicitud, Liquidacion->Tributos.at(i));
}

// This and the next four public writers set up an Escritura for a single call and hand over to the
// matching row writer. They open no transaction and catch nothing, so errors and grouping are the
// caller's business.
void TdmPluvexDec::GuardaLiqItem(int AnioId, int NroId, const QString& IdSolicitud, const TItemDec& Item)
{
    Escritura e(dat());
    escribeLiqItem(e, AnioId, NroId, IdSolicitud, Item);
}

// TribId must be picked by the caller, since there is no list here to count positions in; use 1,
// 2, 3 and so on to match what escribeLiquidacionM writes.
void TdmPluvexDec::GuardaTributo(int AnioId, int NroId, int TribId, const QString& IdSolicitud, const TTribDec& Tributo)
{
    Escritura e(dat());
    escribeTributo(e, AnioId, NroId, TribId, IdSolicitud, Tributo);
}

void TdmPluvexDec::GuardaTributoItem(int AnioId, int NroId, int NroLinea, int TribId, const QString& IdSolicitud,
                                     const TItemTribDec& Tributo)
{
    Escritura e(dat());
    escribeTributoItem(e, AnioId, NroId, NroLinea, TribId, IdSolicitud, Tributo);
}

// Numbering starts at 1 on each call, so a second call for the same version repeats the numbers of
// the first unless its messages were deleted in between.
void TdmPluvexDec::GuardaMensajesLiquidacion(int AnioId, int NroId, const QString& IdSolicitud,
                                             const QList<TMensajeDec>& Mensajes)
{
    Escritura e(dat());
    escribeMensajes(e, AnioId, NroId, IdSolicitud, Mensajes);
}

void TdmPluvexDec::GuardaPago(int AnioId, int NroId, int NroLinea, const QString& IdSolicitud, const TPagoDec& Pago)
{
    Escritura e(dat());
    escribePago(e, AnioId, NroId, NroLinea, IdSolicitud, Pago);
}

// The bare form of the save below: same rows, but without a transaction or an error message of its
// own. Use it where the caller already handles both.
void TdmPluvexDec::GuardaLiquidacionM(int AnioId, int NroId, const std::optional<TLiqDec>& Liquidacion,
                                      const QString& IdSolicitud)
{
    Escritura e(dat());
    escribeLiquidacionM(e, AnioId, NroId, Liquidacion, IdSolicitud);
}

// ---- the two saves of a liquidation ----

void TdmPluvexDec::GuardaLiquidacion(int AnioId, int NroId, const std::optional<TLiqDec>& Liquidacion,
                                     const QString& IdSolicitud)
{
    QBX_TRACE(kClase, "GuardaLiquidacion");
    if (!Liquidacion)
        return;
    // Joins the caller's transaction if there is one and otherwise opens its own. The test for an
    // empty liquidation comes before this, so that case opens nothing.
    const bool propia = !dat().InTransaction() && dat().BeginTransaction();
    try {
        // Lives inside the try block, so it is destroyed before a handler runs and therefore
        // before any rollback.
        Escritura e(dat());
        escribeLiquidacionM(e, AnioId, NroId, Liquidacion, IdSolicitud);
        // The commit is inside the try block too, so a failing commit takes the same path as a
        // failing insert.
        if (propia)
            dat().EndTransaction();
    } catch (const std::exception& ex) {
        // From here to the end of the handler this name hides the function texto that the row
        // writers use.
        const QString texto = mensaje(ex);
        // Inside a caller's transaction the failure goes back to it, so that it rolls the whole
        // document back instead of committing half of it.
        if (!propia)
            throw qbx::Error(texto);
        // With a transaction of its own the method undoes the work and shows the error. It returns
        // nothing, so the caller does not learn of the failure.
        rollbackSinError(dat());
        qbx::MuestraError(texto);
    }
}

// Replaces everything stored for the version with the contents of a response: messages, totals,
// rate, taxes and items, in that order. DatDecResp.Liquidacion must hold a value, as it is
// dereferenced without a test; GuardaLiquidacion checks it. It must run inside a transaction, or a
// failure halfway leaves the old rows gone and the new ones incomplete.
void TdmPluvexDec::escribeLiquidacionRespuesta(Escritura& e, int AnioId, int NroId, const TDatDecResp& DatDecResp,
                                               const QString& IdSolicitud, bool CambiaEstatus, bool LiqLocal)
{
    // Passing true clears item rows and item messages as well, because all of them are written
    // anew below.
    borraLiquidacion(dat(), AnioId, NroId, IdSolicitud, true);
    escribeMensajes(e, AnioId, NroId, IdSolicitud, DatDecResp.Mensajes);
    escribeLiquidacionCabecera(e, AnioId, NroId, *DatDecResp.Liquidacion, IdSolicitud);
    // The rate belongs to the declaration itself, so it goes to DATDEC and not to the liquidation
    // tables. The same key text works there because the table has the same three key columns.
    auto q = dat().CreateQuery(QStringLiteral("UPDATE DATDEC SET COTDIVFACTURA = :COTDIVFACTURA") + kVersion);
    q->ParamByName(QStringLiteral("COTDIVFACTURA")).setAsFloat(DatDecResp.cotDivFactura);
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ExecSQL();
    // The last official rate becomes the default of new declarations.
    if (dmGlobales)
        dmGlobales->CotDivisa = DatDecResp.cotDivFactura;
    for (qsizetype i = 0; i < DatDecResp.Liquidacion->Tributos.size(); ++i)
        escribeTributo(e, AnioId, NroId, int(i + 1), IdSolicitud, DatDecResp.Liquidacion->Tributos.at(i));
    for (const TItemDec& item : DatDecResp.Items)
        escribeLiqItem(e, AnioId, NroId, IdSolicitud, item);
    // With LiqLocal the status is set to 4 and then to 0, so 0 is the last one asked for. LiqLocal
    // has no effect when CambiaEstatus is false.
    if (CambiaEstatus) {
        actualizaEstatus(AnioId, NroId, 4, IdSolicitud);
        if (LiqLocal)
            actualizaEstatus(AnioId, NroId, 0, IdSolicitud);
    }
}

// Saves a whole response and tells whether it worked. False means there was nothing to save, or
// that the error was already shown and the own transaction rolled back; inside a caller's
// transaction a failure arrives as a qbx::Error instead.
bool TdmPluvexDec::GuardaLiquidacion(int AnioId, int NroId, const TDatDecResp* DatDecResp, const QString& IdSolicitud,
                                     bool GenPagoTotal, bool CambiaEstatus, bool LiqLocal)
{
    QBX_TRACE(kClase, "GuardaLiquidacion");
    Q_UNUSED(GenPagoTotal);
    // Both tests are needed before escribeLiquidacionRespuesta, which dereferences the pointer's
    // target and its liquidation. They also keep the old rows from being deleted when there is
    // nothing to put in their place.
    if (!DatDecResp || !DatDecResp->Liquidacion)
        return false;
    const bool propia = !dat().InTransaction() && dat().BeginTransaction();
    try {
        Escritura e(dat());
        escribeLiquidacionRespuesta(e, AnioId, NroId, *DatDecResp, IdSolicitud, CambiaEstatus, LiqLocal);
        if (propia)
            dat().EndTransaction();
        return true;
    } catch (const std::exception& ex) {
        const QString texto = mensaje(ex);
        if (!propia)
            throw qbx::Error(texto);
        rollbackSinError(dat());
        qbx::MuestraError(texto);
        return false;
    }
}

// ---- readers ----

QList<TTribDec> TdmPluvexDec::LeeTributos(int AnioId, int NroId, const QString& IdSolicitud)
{
    QList<TTribDec> lista;
    for (const TItemTribDec& t : LeeTributosItem(AnioId, NroId, IdSolicitud, 0)) {
        TTribDec r;
        r.Setconcepto(t.concepto);
        r.SettipoObligacion(t.tipoObligacion);
        r.importe = t.importe;
        lista.append(r);
    }
    return lista;
}

// Returns the taxes of one line in the order they were saved, by way of TRIBID. No rows give an
// empty list, and errors go to the caller, which in LeeLiquidacion and LeeLiquidacionItem shows
// them.
QList<TItemTribDec> TdmPluvexDec::LeeTributosItem(int AnioId, int NroId, const QString& IdSolicitud, int NroLinea)
{
    QList<TItemTribDec> lista;
    auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDECT  WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                              "NROLINEA = :NROLINEA AND IDSOLICITUD = :IDSOLICITUD ORDER BY TRIBID"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ParamByName(QStringLiteral("NROLINEA")).setAsInteger(NroLinea);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        TItemTribDec t;
        t.Setconcepto(q->FieldByName(QStringLiteral("CONCEPTO")).AsString());
        t.SettipoObligacion(q->FieldByName(QStringLiteral("TIPOOBLIGACION")).AsString());
        t.importe = q->FieldByName(QStringLiteral("IMPORTE")).AsFloat();
        t.tasa = q->FieldByName(QStringLiteral("TASA")).AsFloat();
        t.baseImponible = q->FieldByName(QStringLiteral("BASEIMPONIBLE")).AsFloat();
        lista.append(t);
    }
    return lista;
}

std::optional<TLiqDec> TdmPluvexDec::LeeLiquidacion(int AnioId, int NroId, const QString& IdSolicitud)
{
    QBX_TRACE(kClase, "LeeLiquidacion");
    std::optional<TLiqDec> liq;
    try {
        auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDECLIQ") + kVersion + QStringLiteral(" AND NROLINEA = 0"));
        clave(*q, AnioId, NroId, IdSolicitud);
        q->Open();
        // No totals row means the version has no liquidation, and the empty optional says so. A
        // row full of zeros still counts as a liquidation.
        if (q->Eof())
            return liq;
        liq.emplace();
        liq->totalAPagarLiq = q->FieldByName(QStringLiteral("TOTALAPAGARLIQ")).AsFloat();
        liq->totalAGarantizarLiq = q->FieldByName(QStringLiteral("TOTALAGARANTIZARLIQ")).AsFloat();
        liq->SetexternalAppLiqId(q->FieldByName(QStringLiteral("EXTERNALAPPLIQID")).AsString());
        // Releases the first query before LeeTributos opens another one on the same data module.
        q.reset();
        liq->SetTributos(LeeTributos(AnioId, NroId, IdSolicitud));
    } catch (const std::exception& e) {
        // The error is shown and not passed on. The caller gets an empty optional if the row could
        // not be read, or the totals without taxes if the failure came while reading those.
        qbx::MuestraError(mensaje(e));
    }
    return liq;
}

std::optional<TLiqItemDec> TdmPluvexDec::LeeLiquidacionItem(int AnioId, int NroId, const QString& IdSolicitud,
                                                            int NroLinea)
{
    std::optional<TLiqItemDec> liq;
    try {
        auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDECLIQ") + kVersion + QStringLiteral(" AND NROLINEA = :NROLINEA"));
        clave(*q, AnioId, NroId, IdSolicitud);
        q->ParamByName(QStringLiteral("NROLINEA")).setAsInteger(NroLinea);
        q->Open();
        // An empty optional means the item was never written; an item saved without a liquidation
        // does have a row and comes back with zeros.
        if (q->Eof())
            return liq;
        liq.emplace();
        liq->valorAduana = q->FieldByName(QStringLiteral("VALORADUANA")).AsFloat();
        liq->valorAduanaAjus = q->FieldByName(QStringLiteral("VALORADUANAAJUS")).AsFloat();
        liq->valorAduanaAjusImp = q->FieldByName(QStringLiteral("VALORADUANAAJUSIMP")).AsFloat();
        q.reset();
        liq->SetTributos(LeeTributosItem(AnioId, NroId, IdSolicitud, NroLinea));
    } catch (const std::exception& e) {
        qbx::MuestraError(mensaje(e));
    }
    return liq;
}

QList<TMensajeDec> TdmPluvexDec::LeeMensajesLiquidacion(int AnioId, int NroId, const QString& IdSolicitud)
{
    // Opens a transaction for the read when none is active. It is ended on both ways out, so a
    // failed read does not leave it open.
    const bool propia = !dat().InTransaction() && dat().BeginTransaction();
    QList<TMensajeDec> lista;
    try {
        // There is no filter on the line, so messages of the declaration and of its items come in
        // one list, and nroItem tells them apart.
        auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDECLIQMSJS") + kVersion +
                                   QStringLiteral(" ORDER BY NROMENSAJE"));
        clave(*q, AnioId, NroId, IdSolicitud);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            TMensajeDec m;
            m.nroItem = q->FieldByName(QStringLiteral("NROLINEA")).AsInteger();
            m.Setdescripcion(q->FieldByName(QStringLiteral("TEXTO")).AsString());
            lista.append(m);
        }
    } catch (...) {
        if (propia)
            dat().EndTransaction();
        throw;
    }
    if (propia)
        dat().EndTransaction();
    return lista;
}

QString TdmPluvexDec::ObtieneIdLiquidacion(int AnioId, int NroId, const QString& IdSolicitud)
{
    // A failure inside the lambda is shown by leeProtegido, which then answers with the empty
    // string given here.
    return leeProtegido(dat(), QString(), [&] { return idLiquidacion(AnioId, NroId, IdSolicitud); });
}

// Gives the payable total, or the guaranteed one when nothing is payable. Totals of 0 and 350 give
// 350; totals of 120 and 350 give 120, not their sum. Without a totals row the answer is 0, the
// same as after an error.
double TdmPluvexDec::ObtieneValorLiquidacion(int AnioId, int NroId, const QString& IdSolicitud)
{
    return leeProtegido(dat(), 0.0, [&] {
        auto q = dat().CreateQuery(QStringLiteral("SELECT TOTALAPAGARLIQ, TOTALAGARANTIZARLIQ FROM DATDECLIQ") + kVersion +
                                   QStringLiteral(" AND NROLINEA = 0"));
        clave(*q, AnioId, NroId, IdSolicitud);
        q->Open();
        if (q->Eof())
            return 0.0;
        // The fields are taken by position, so 0 and 1 depend on the order of the columns in the
        // SELECT above.
        const double aPagar = q->Fields(0).AsFloat();
        return aPagar == 0 ? q->Fields(1).AsFloat() : aPagar;
    });
}
