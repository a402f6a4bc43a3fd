// The liquidation of a declaration version: totals and item values (DATDECLIQ), taxes (DATDECT),
// messages (DATDECLIQMSJS) and payments (DATDECP).
#include "dm_PluvexDec_p.h"

#include "dm_Globales.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

using namespace qbx::localdb::dec;

namespace {

// The leading space lets this text follow a table name directly, and its three parameters are the
// ones clave binds. Whatever a caller appends, a line condition or an ORDER BY, has to bring its
// own leading space too.
const QString kVersionLiquidacion =
    QStringLiteral(" WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD");

void borraLiquidacion(TdmPluvexDat& dat, int AnioId, int NroId, const QString& IdSolicitud, bool AFull) {
    const QString filtro = kVersionLiquidacion + (AFull ? QString() : QStringLiteral(" AND NROLINEA = 0"));
    // The table name is put into the SQL text because a table cannot be a bound parameter. The
    // names come from this fixed list, while the key values are bound.
    for (const char* tabla : {"DATDECLIQ", "DATDECLIQMSJS", "DATDECT"}) {
        auto q = dat.CreateQuery(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabla)) + filtro);
        clave(*q, AnioId, NroId, IdSolicitud);
        q->ExecSQL();
    }
}

// The version's DATDECLIQ row of the line, when there is one.
std::optional<FilaLiquidacion> leeFilaLiquidacion(TdmPluvexDat& dat, int AnioId, int NroId, const QString& IdSolicitud,
                                                  int NroLinea) {
    std::optional<FilaLiquidacion> fila;
    auto q = dat.CreateQuery(QStringLiteral("SELECT * FROM DATDECLIQ") + kVersionLiquidacion +
                             QStringLiteral(" AND NROLINEA = :NROLINEA"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ParamByName(QStringLiteral("NROLINEA")).setAsInteger(NroLinea);
    q->Open();
    mapa::recorre(*q, tablas::kLiquidacion, [&](FilaLiquidacion&& l, const mapa::Fila&) {
        // The first row is kept and later ones are ignored, so the answer does not change while
        // the rows are walked.
        if (!fila)
            fila = std::move(l);
    });
    return fila;
}

} // namespace

// ---- deleting ----

void TdmPluvexDec::BorraLiquidacion(int AnioId, int NroId, const QString& IdSolicitud, bool AFull) {
    // The three deletes run as one unit through EnTransaccion. The writers below call the free
    // function instead, because they already run inside the transaction of their own save.
    dat().EnTransaccion([&] { borraLiquidacion(dat(), AnioId, NroId, IdSolicitud, AFull); });
}

// ---- row writers ----

void TdmPluvexDec::escribeTributo(Escritura& e, int AnioId, int NroId, int TribId, const QString& IdSolicitud,
                                  const TTribDec& Tributo) {
    // A tax of the totals is kept on line 0, without base or rate.
    TItemTribDec t;
    t.concepto = Tributo.concepto;
    t.tipoObligacion = Tributo.tipoObligacion;
    t.importe = Tributo.importe;
    escribeTributoItem(e, AnioId, NroId, 0, TribId, IdSolicitud, t);
}

void TdmPluvexDec::escribeTributoItem(Escritura& e, int AnioId, int NroId, int NroLinea, int TribId,
                                      const QString& IdSolicitud, const TItemTribDec& Tributo) {
    // The concept, type and amount come from Tributo through the table's column map. The lambda
    // adds the two key values that the tax itself does not hold: its line and its place within
    // that line.
    e.escribe(tablas::kTributos, AnioId, NroId, IdSolicitud, Tributo, [&](const auto& p) {
        p.param("NROLINEA").setAsInteger(NroLinea);
        p.param("TRIBID").setAsInteger(TribId);
    });
}

// An item's row carries no liquidation id.
void TdmPluvexDec::escribeLiqItem(Escritura& e, int AnioId, int NroId, const QString& IdSolicitud,
                                  const TItemDec& Item) {
    // An item without a liquidation still gets its row, with the values a new FilaLiquidacion
    // starts with. LeeLiquidacionItem will then find a row and answer a liquidation without taxes,
    // not an empty answer.
    FilaLiquidacion fila;
    if (Item.Liquidacion) {
        const TLiqItemDec& liq = *Item.Liquidacion;
        for (qsizetype i = 0; i < liq.Tributos.size(); ++i) {
            const TItemTribDec& t = liq.Tributos.at(i);
            // The tax number is the position in the list counted from 1, and LeeTributosItem sorts
            // by it, so the order of the list survives a save and a read. The item number must not
            // be 0, as that line belongs to the totals.
            escribeTributoItem(e, AnioId, NroId, Item.nroItem, int(i + 1), IdSolicitud, t);
            // The two totals of the item are summed here from its taxes. Taxes of 100 and 20 with
            // type P and one of 30 with type G give 120 to pay and 30 to guarantee; a tax of
            // another type, such as E, is stored but enters neither sum.
            if (t.tipoObligacion == QLatin1String("P"))
                fila.totalAPagar += t.importe;
            else if (t.tipoObligacion == QLatin1String("G"))
                fila.totalAGarantizar += t.importe;
        }
        fila.valorAduana = liq.valorAduana;
        fila.valorAduanaAjus = liq.valorAduanaAjus;
        fila.valorAduanaAjusImp = liq.valorAduanaAjusImp;
    }
    // The totals gathered in the loop are written after it, so the row can only be built once the
    // last tax has been added.
    e.escribe(tablas::kLiquidacion, AnioId, NroId, IdSolicitud, fila,
              [&](const auto& p) { p.param("NROLINEA").setAsInteger(Item.nroItem); }, {"EXTERNALAPPLIQID"});
}

// Each message keeps at most 250 characters, the column's width.
void TdmPluvexDec::escribeMensajes(Escritura& e, int AnioId, int NroId, const QString& IdSolicitud,
                                   const QList<TMensajeDec>& Mensajes) {
    // Messages are numbered from 1 in list order, which is the order LeeMensajesLiquidacion
    // returns them in. Nothing is deleted here: the save of a response clears the old messages
    // first.
    for (qsizetype i = 0; i < Mensajes.size(); ++i) {
        // The cut is made on a copy, so the caller's list keeps its full texts. A description of
        // 300 characters is stored without its last 50.
        TMensajeDec m = Mensajes.at(i);
        m.descripcion = m.descripcion.left(250);
        e.escribe(tablas::kMensajes, AnioId, NroId, IdSolicitud, m,
                  [&](const auto& p) { p.param("NROMENSAJE").setAsInteger(i + 1); });
    }
}

void TdmPluvexDec::escribePago(Escritura& e, int AnioId, int NroId, int NroLinea, const QString& IdSolicitud,
                               const TPagoDec& Pago) {
    // The line here is the number of the payment within the version, counted from 1 by
    // ModificaDeclaracion. It is not an item number as in the tax and value tables.
    e.escribe(tablas::kPagos, AnioId, NroId, IdSolicitud, Pago,
              [&](const auto& p) { p.param("NROLINEA").setAsInteger(NroLinea); });
}

// The totals are kept on line 0, with the values of the items at 0.
void TdmPluvexDec::escribeLiquidacionCabecera(Escritura& e, int AnioId, int NroId, const TLiqDec& Liquidacion,
                                              const QString& IdSolicitud) {
    // Unlike an item's totals, these are taken as the liquidation states them and are not summed
    // from its taxes.
    FilaLiquidacion fila;
    fila.totalAPagar = Liquidacion.totalAPagarLiq;
    fila.totalAGarantizar = Liquidacion.totalAGarantizarLiq;
    fila.externalAppLiqId = Liquidacion.externalAppLiqId;
    e.escribe(tablas::kLiquidacion, AnioId, NroId, IdSolicitud, fila,
              [](const auto& p) { p.param("NROLINEA").setAsInteger(0); });
}

void TdmPluvexDec::escribeLiquidacionM(Escritura& e, int AnioId, int NroId, const std::optional<TLiqDec>& Liquidacion,
                                       const QString& IdSolicitud) {
    // No liquidation means "leave what is stored". The test has to come before the delete, or
    // saving a declaration without one would wipe the totals kept so far.
    if (!Liquidacion)
        return;
    // The old rows go first because the new list may be shorter. With five taxes stored and three
    // to write, numbers 4 and 5 would otherwise stay and be read back as part of the new
    // liquidation.
    borraLiquidacion(dat(), AnioId, NroId, IdSolicitud, false);
    escribeLiquidacionCabecera(e, AnioId, NroId, *Liquidacion, IdSolicitud);
    for (qsizetype i = 0; i < Liquidacion->Tributos.size(); ++i)
        escribeTributo(e, AnioId, NroId, int(i + 1), IdSolicitud, Liquidacion->Tributos.at(i));
}

// This and the next Guarda methods write one piece with an Escritura of their own. The larger
// saves call the escribe methods directly and share one Escritura over all their rows.
void TdmPluvexDec::GuardaLiqItem(int AnioId, int NroId, const QString& IdSolicitud, const TItemDec& Item) {
    Escritura e(dat());
    escribeLiqItem(e, AnioId, NroId, IdSolicitud, Item);
}

void TdmPluvexDec::GuardaTributo(int AnioId, int NroId, int TribId, const QString& IdSolicitud,
                                 const TTribDec& Tributo) {
    Escritura e(dat());
    escribeTributo(e, AnioId, NroId, TribId, IdSolicitud, Tributo);
}

void TdmPluvexDec::GuardaTributoItem(int AnioId, int NroId, int NroLinea, int TribId, const QString& IdSolicitud,
                                     const TItemTribDec& Tributo) {
    Escritura e(dat());
    escribeTributoItem(e, AnioId, NroId, NroLinea, TribId, IdSolicitud, Tributo);
}

void TdmPluvexDec::GuardaMensajesLiquidacion(int AnioId, int NroId, const QString& IdSolicitud,
                                             const QList<TMensajeDec>& Mensajes) {
    Escritura e(dat());
    escribeMensajes(e, AnioId, NroId, IdSolicitud, Mensajes);
}

void TdmPluvexDec::GuardaPago(int AnioId, int NroId, int NroLinea, const QString& IdSolicitud, const TPagoDec& Pago) {
    Escritura e(dat());
    escribePago(e, AnioId, NroId, NroLinea, IdSolicitud, Pago);
}

void TdmPluvexDec::GuardaLiquidacionM(int AnioId, int NroId, const std::optional<TLiqDec>& Liquidacion,
                                      const QString& IdSolicitud) {
    Escritura e(dat());
    escribeLiquidacionM(e, AnioId, NroId, Liquidacion, IdSolicitud);
}

// ---- the two saves of a liquidation ----

void TdmPluvexDec::GuardaLiquidacion(int AnioId, int NroId, const std::optional<TLiqDec>& Liquidacion,
                                     const QString& IdSolicitud) {
    QBX_TRACE(kClase, "GuardaLiquidacion");
    if (!Liquidacion)
        return;
    // Inside a caller's transaction the failure goes back to it, so that it rolls the whole
    // document back instead of committing half of it.
    unidaOPropiaConAviso(kClase, dat(), [&] {
        // The Escritura is created inside the lambda, so it lives within the transaction that its
        // rows belong to.
        Escritura e(dat());
        escribeLiquidacionM(e, AnioId, NroId, Liquidacion, IdSolicitud);
    });
}

void TdmPluvexDec::escribeLiquidacionRespuesta(Escritura& e, int AnioId, int NroId, const TDatDecResp& DatDecResp,
                                               const QString& IdSolicitud, bool CambiaEstatus, bool LiqLocal) {
    // Everything goes, items included, because the response brings a whole new liquidation:
    // messages, totals, taxes and item values. The caller must have checked that
    // DatDecResp.Liquidacion is set, as it is dereferenced below without a test.
    borraLiquidacion(dat(), AnioId, NroId, IdSolicitud, true);
    escribeMensajes(e, AnioId, NroId, IdSolicitud, DatDecResp.Mensajes);
    escribeLiquidacionCabecera(e, AnioId, NroId, *DatDecResp.Liquidacion, IdSolicitud);
    auto q =
        dat().CreateQuery(QStringLiteral("UPDATE DATDEC SET COTDIVFACTURA = :COTDIVFACTURA") + kVersionLiquidacion);
    q->ParamByName(QStringLiteral("COTDIVFACTURA")).setAsFloat(DatDecResp.cotDivFactura);
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ExecSQL();
    // The last official rate becomes the default of new declarations.
    if (dmGlobales)
        dmGlobales->CotDivisa = DatDecResp.cotDivFactura;
    for (qsizetype i = 0; i < DatDecResp.Liquidacion->Tributos.size(); ++i)
        escribeTributo(e, AnioId, NroId, int(i + 1), IdSolicitud, DatDecResp.Liquidacion->Tributos.at(i));
    // Item rows can be written without a delete of their own because the full delete above has
    // already removed every line.
    for (const TItemDec& item : DatDecResp.Items)
        escribeLiqItem(e, AnioId, NroId, IdSolicitud, item);
    // The status changes come after all the rows. A local liquidation passes through both calls,
    // first 4 and then 0, so 0 is the last status set; any other one stops at 4.
    if (CambiaEstatus) {
        actualizaEstatus(AnioId, NroId, 4, IdSolicitud);
        if (LiqLocal)
            actualizaEstatus(AnioId, NroId, 0, IdSolicitud);
    }
}

bool TdmPluvexDec::GuardaLiquidacion(int AnioId, int NroId, const TDatDecResp* DatDecResp, const QString& IdSolicitud,
                                     bool GenPagoTotal, bool CambiaEstatus, bool LiqLocal) {
    QBX_TRACE(kClase, "GuardaLiquidacion");
    Q_UNUSED(GenPagoTotal);
    // Without a response, or with one that holds no liquidation, the answer is false and the
    // stored liquidation stays as it was. This test also guards the dereferences in
    // escribeLiquidacionRespuesta.
    if (!DatDecResp || !DatDecResp->Liquidacion)
        return false;
    return unidaOPropiaConAviso(kClase, dat(), [&] {
        Escritura e(dat());
        escribeLiquidacionRespuesta(e, AnioId, NroId, *DatDecResp, IdSolicitud, CambiaEstatus, LiqLocal);
    });
}

// ---- readers ----

QList<TTribDec> TdmPluvexDec::LeeTributos(int AnioId, int NroId, const QString& IdSolicitud) {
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

QList<TItemTribDec> TdmPluvexDec::LeeTributosItem(int AnioId, int NroId, const QString& IdSolicitud, int NroLinea) {
    QList<TItemTribDec> lista;
    auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDECT  WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                              "NROLINEA = :NROLINEA AND IDSOLICITUD = :IDSOLICITUD ORDER BY TRIBID"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ParamByName(QStringLiteral("NROLINEA")).setAsInteger(NroLinea);
    q->Open();
    mapa::recorre(*q, tablas::kTributos, [&](TItemTribDec&& t, const mapa::Fila&) { lista.append(std::move(t)); });
    return lista;
}

std::optional<TLiqDec> TdmPluvexDec::LeeLiquidacion(int AnioId, int NroId, const QString& IdSolicitud) {
    QBX_TRACE(kClase, "LeeLiquidacion");
    std::optional<TLiqDec> liq;
    try {
        const std::optional<FilaLiquidacion> fila = leeFilaLiquidacion(dat(), AnioId, NroId, IdSolicitud, 0);
        if (!fila)
            return liq;
        liq.emplace();
        liq->totalAPagarLiq = fila->totalAPagar;
        liq->totalAGarantizarLiq = fila->totalAGarantizar;
        liq->SetexternalAppLiqId(fila->externalAppLiqId);
        liq->SetTributos(LeeTributos(AnioId, NroId, IdSolicitud));
    } catch (const std::exception& e) {
        qbx::MuestraError(mensaje(e));
    }
    return liq;
}

std::optional<TLiqItemDec> TdmPluvexDec::LeeLiquidacionItem(int AnioId, int NroId, const QString& IdSolicitud,
                                                            int NroLinea) {
    std::optional<TLiqItemDec> liq;
    try {
        // NroLinea is the item number. The item's stored totals are not handed back, just its
        // three customs values and its taxes.
        const std::optional<FilaLiquidacion> fila = leeFilaLiquidacion(dat(), AnioId, NroId, IdSolicitud, NroLinea);
        if (!fila)
            return liq;
        liq.emplace();
        liq->valorAduana = fila->valorAduana;
        liq->valorAduanaAjus = fila->valorAduanaAjus;
        liq->valorAduanaAjusImp = fila->valorAduanaAjusImp;
        liq->SetTributos(LeeTributosItem(AnioId, NroId, IdSolicitud, NroLinea));
    } catch (const std::exception& e) {
        qbx::MuestraError(mensaje(e));
    }
    return liq;
}

QList<TMensajeDec> TdmPluvexDec::LeeMensajesLiquidacion(int AnioId, int NroId, const QString& IdSolicitud) {
    Lectura lectura(dat());
    QList<TMensajeDec> lista;
    auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDECLIQMSJS") + kVersionLiquidacion +
                               QStringLiteral(" ORDER BY NROMENSAJE"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->Open();
    mapa::recorre(*q, tablas::kMensajes, [&](TMensajeDec&& m, const mapa::Fila&) { lista.append(std::move(m)); });
    return lista;
}

QString TdmPluvexDec::ObtieneIdLiquidacion(int AnioId, int NroId, const QString& IdSolicitud) {
    // A failed read is shown and answered with the empty text given here as the default.
    return leeConAviso(kClase, dat(), QString(), [&] { return idLiquidacion(AnioId, NroId, IdSolicitud); });
}

double TdmPluvexDec::ObtieneValorLiquidacion(int AnioId, int NroId, const QString& IdSolicitud) {
    return leeConAviso(kClase, dat(), 0.0, [&] {
        auto q = dat().CreateQuery(QStringLiteral("SELECT TOTALAPAGARLIQ, TOTALAGARANTIZARLIQ FROM DATDECLIQ") +
                                   kVersionLiquidacion + QStringLiteral(" AND NROLINEA = 0"));
        clave(*q, AnioId, NroId, IdSolicitud);
        q->Open();
        if (q->Eof())
            return 0.0;
        const double aPagar = q->Fields(0).AsFloat();
        // The amount to pay counts first, and the amount to guarantee stands in when nothing is to
        // be paid. With 120 and 350 the answer is 120; with 0 and 350 it is 350. A version without
        // a totals row gives 0, the same as a failed read.
        return aPagar == 0 ? q->Fields(1).AsFloat() : aPagar;
    });
}
