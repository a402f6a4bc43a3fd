// Reading a declaration version back into a TDatDec: the header, then each child table with one
// query for the whole version, grouped in memory by line.
#include "dm_PluvexDec_p.h"

#include "dm_Referencias.h"
#include "qbx_imagenes_stream.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_windows1252.h"

#include <QtCore/QBuffer>

#include <cmath>

using namespace qbx::localdb::dec;

namespace {

// The plain readers str, ent and dbl return a bare value; imp and impN return an optional instead,
// so that an amount or quantity can be absent without looking like zero.
QString str(const TQBXQuery& q, const char* columna) { return q.FieldByName(QLatin1String(columna)).AsString(); }
qint32 ent(const TQBXQuery& q, const char* columna) { return q.FieldByName(QLatin1String(columna)).AsInteger(); }
double dbl(const TQBXQuery& q, const char* columna) { return q.FieldByName(QLatin1String(columna)).AsFloat(); }
std::optional<TDouble> imp(const TQBXQuery& q, const char* columna)
{
    return deImporte(q.FieldByName(QLatin1String(columna)));
}

// A NUMERIC column comes back through a binary scaling that can miss the stored decimal by the
// last bit; rounding to the column's scale gives back exactly the value that was written.
double escala(double valor, int decimales)
{
    const double factor = std::pow(10.0, decimales);
    // Scaling up, rounding and scaling back drops the stray bits: with four decimals,
    // 12.340000000000002 becomes 123400 after rounding and then 12.34. The scale passed in must be
    // that of the column, because a smaller one would cut real digits.
    return std::round(valor * factor) / factor;
}
double dblN(const TQBXQuery& q, const char* columna, int decimales) { return escala(dbl(q, columna), decimales); }
std::optional<TDouble> impN(const TQBXQuery& q, const char* columna, int decimales)
{
    auto v = imp(q, columna);
    // An absent value stays absent; when there is one, only its Valor is replaced and the rest of
    // the TDouble is kept.
    if (v)
        v->Valor = escala(v->Valor, decimales);
    return v;
}

// How many images a document's bytes hold; 0 for a plain file or a damaged container.
qint32 cantidadImagenes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return 0;
    // QBuffer wants a pointer to a non-const array, hence the local copy. QByteArray shares its
    // data implicitly, so copying does not duplicate the image bytes.
    QByteArray copia = bytes;
    QBuffer buffer(&copia);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    try {
        // A negative count is raised to 0, so callers never store one in CantImagenes.
        return qMax(0, qbx::ObtieneCantImagenesDoctoStream(buffer));
    } catch (const std::exception&) {
        // The failure is absorbed here so that one unreadable container does not abort the reading
        // of the whole declaration.
        return 0;
    }
}

// Builds a document from a DATDECD row. The key and line come from the caller, who queried by them
// or read them from the row, and DocId comes from the row. CantImagenes is not filled in here: the
// readers that return lists count the images afterwards, while LeeDocumento does not.
TDocumento documentoDeFila(const TQBXQuery& q, int AnioId, int NroId, const QString& IdSolicitud, int NroLinea)
{
    TDocumento d;
    d.AnioId = AnioId;
    d.NroId = NroId;
    d.IdSolicitud = IdSolicitud;
    d.NroLinea = NroLinea;
    d.DocId = ent(q, "DOCID");
    d.SetcodDocumento(str(q, "CODDOCUMENTO"));
    d.Setreferencia(str(q, "REFERENCIA"));
    d.SetreferenciaNueva(str(q, "REFERENCIAN"));
    d.Setpresencia(str(q, "PRESENCIA"));
    d.Formato = str(q, "FORMATO");
    d.Registrada = ent(q, "REGISTRADA");
    d.Etiquetas = str(q, "ETIQUETAS");
    d.Imagen = q.FieldByName(QStringLiteral("IMAGEN")).AsBytes();
    return d;
}

TInfoComp infoCompDeFila(const TQBXQuery& q, int AnioId, int NroId, int NroLinea)
{
    TInfoComp i;
    i.AnioId = AnioId;
    i.NroId = NroId;
    i.TitId = NroLinea;
    i.InfId = ent(q, "INFID");
    // Unlike the other row builders, this one takes the request id from the row and not from a
    // parameter; the queries filter by that same column. The line number travels in TitId.
    i.IdSolicitud = str(q, "IDSOLICITUD");
    i.SetcodDatoComp(str(q, "CODDATOCOMP"));
    i.Setvalor(str(q, "VALOR"));
    return i;
}

// The result carries neither the line nor VENID. The line is known from the list the row is put
// in, and VENID serves just to order the query.
TVentaja ventajaDeFila(const TQBXQuery& q, int AnioId, int NroId, const QString& IdSolicitud)
{
    TVentaja v;
    v.AnioId = AnioId;
    v.NroId = NroId;
    v.IdSolicitud = IdSolicitud;
    v.SetcodVentaja(str(q, "CODVENTAJA"));
    return v;
}

TItemTribDec tributoDeFila(const TQBXQuery& q)
{
    TItemTribDec t;
    t.Setconcepto(str(q, "CONCEPTO"));
    t.SettipoObligacion(str(q, "TIPOOBLIGACION"));
    t.importe = dbl(q, "IMPORTE");
    t.tasa = dbl(q, "TASA");
    t.baseImponible = dbl(q, "BASEIMPONIBLE");
    return t;
}

// The declaration's own tax keeps concept, obligation type and amount; the rate and the taxable
// base of the row are dropped.
TTribDec tributoCabecera(const TItemTribDec& t)
{
    TTribDec r;
    r.Setconcepto(t.concepto);
    r.SettipoObligacion(t.tipoObligacion);
    r.importe = t.importe;
    return r;
}

// A query on the version's rows of a child table, ordered by line and by the table's own number.
std::unique_ptr<TQBXQuery> abreVersion(TdmPluvexDat& dat, const QString& sql, int AnioId, int NroId,
                                       const QString& IdSolicitud)
{
    // The sql must contain the parameters ANIOID, NROID and IDSOLICITUD, which are the key that
    // clave is given. The query is returned already open, so callers go straight to the Eof/Next
    // loop and release it by dropping the pointer.
    auto q = dat.CreateQuery(sql);
    clave(*q, AnioId, NroId, IdSolicitud);
    q->Open();
    return q;
}

// The unit price kept with the item, or the one its amounts and commercial quantity give,
// rounded to six decimals.
std::optional<TDouble> precioUnitario(const TItemDec& item, double almacenado)
{
    // A stored price wins only when it is above zero; a zero or negative one is treated as not
    // kept and the price is worked out from the item.
    if (almacenado > 0)
        return TDouble{almacenado};
    // Without a commercial quantity, or with a zero one, there is nothing to divide by and the
    // item is left without a unit price.
    if (!item.cantComercial || item.cantComercial->Valor == 0)
        return std::nullopt;
    double suma = 0;
    // Absent amounts add nothing. Storage and the two adjustments do not take part in the price.
    for (const auto* v : {&item.importeFOB, &item.importeFlete, &item.importeSeguro, &item.importeOGastos})
        if (*v)
            suma += (*v)->Valor;
    // Formatting with six decimals and parsing back does the rounding. With FOB 100, freight 20,
    // insurance 5, no other expenses and quantity 3, the sum 125 gives 41.666667.
    const double precio = QString::number(suma / item.cantComercial->Valor, 'f', 6).toDouble();
    // Checked after rounding, so a result such as 0.0000004, which turns into 0.000000, counts as
    // no price, as does a negative one.
    if (precio > 0)
        return TDouble{precio};
    return std::nullopt;
}

} // namespace

// ---- child rows of a whole version ----

TdmPluvexDec::HijosVersion TdmPluvexDec::leeHijos(int AnioId, int NroId, const QString& IdSolicitud,
                                                 bool conLiquidacion)
{
    // Each map is keyed by NROLINEA: 0 holds the rows of the declaration itself and other numbers
    // match an item's nroItem. The ORDER BY of each query fixes the order inside every list, since
    // rows are appended as they arrive.
    HijosVersion h;
    // The spaces at both ends are needed: the text is joined between a table name and an ORDER BY.
    const QString donde = QStringLiteral(" WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD ");
    {
        // The enclosing block ends the life of this query before the next one is opened; the
        // blocks below do the same.
        auto q = abreVersion(dat(), QStringLiteral("SELECT * FROM DATDECD") + donde + QStringLiteral("ORDER BY NROLINEA, DOCID"),
                             AnioId, NroId, IdSolicitud);
        for (; !q->Eof(); q->Next()) {
            const int nroLinea = ent(*q, "NROLINEA");
            TDocumento d = documentoDeFila(*q, AnioId, NroId, IdSolicitud, nroLinea);
            // Counted while the bytes are at hand, before the document is moved into its list.
            d.CantImagenes = cantidadImagenes(d.Imagen);
            h.documentos[nroLinea].append(std::move(d));
        }
    }
    {
        auto q = abreVersion(dat(), QStringLiteral("SELECT * FROM DATDECI") + donde + QStringLiteral("ORDER BY NROLINEA, INFID"),
                             AnioId, NroId, IdSolicitud);
        for (; !q->Eof(); q->Next()) {
            const int nroLinea = ent(*q, "NROLINEA");
            h.infoComp[nroLinea].append(infoCompDeFila(*q, AnioId, NroId, nroLinea));
        }
    }
    {
        auto q = abreVersion(dat(), QStringLiteral("SELECT * FROM DATDECV") + donde + QStringLiteral("ORDER BY NROLINEA, VENID"),
                             AnioId, NroId, IdSolicitud);
        for (; !q->Eof(); q->Next())
            h.ventajas[ent(*q, "NROLINEA")].append(ventajaDeFila(*q, AnioId, NroId, IdSolicitud));
    }
    // Empty maps look the same whether the tables were skipped or had no rows; this flag keeps the
    // two cases apart.
    h.conLiquidacion = conLiquidacion;
    if (conLiquidacion) {
        {
            auto q = abreVersion(dat(), QStringLiteral("SELECT * FROM DATDECLIQ") + donde + QStringLiteral("ORDER BY NROLINEA"),
                                 AnioId, NroId, IdSolicitud);
            for (; !q->Eof(); q->Next()) {
                HijosVersion::Liquidacion l;
                l.valorAduana = dbl(*q, "VALORADUANA");
                l.valorAduanaAjus = dbl(*q, "VALORADUANAAJUS");
                l.valorAduanaAjusImp = dbl(*q, "VALORADUANAAJUSIMP");
                l.totalAPagar = dbl(*q, "TOTALAPAGARLIQ");
                l.totalAGarantizar = dbl(*q, "TOTALAGARANTIZARLIQ");
                l.externalAppLiqId = str(*q, "EXTERNALAPPLIQID");
                h.liquidaciones.insert(ent(*q, "NROLINEA"), l);
            }
        }
        // Taxes are grouped by line apart from the liquidation rows, and the two are joined by
        // line number when the item or the declaration is built.
        auto q = abreVersion(dat(), QStringLiteral("SELECT * FROM DATDECT") + donde + QStringLiteral("ORDER BY NROLINEA, TRIBID"),
                             AnioId, NroId, IdSolicitud);
        for (; !q->Eof(); q->Next())
            h.tributos[ent(*q, "NROLINEA")].append(tributoDeFila(*q));
    }
    return h;
}

QList<TItemDec> TdmPluvexDec::leeItems(int AnioId, int NroId, const QString& IdSolicitud, HijosVersion& hijos,
                                       bool ConLiquidacion)
{
    QList<TItemDec> items;
    auto q = dat().CreateQuery(QStringLiteral(
        "SELECT * FROM DATDECL WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD ORDER BY NROITEM"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        TItemDec it;
        it.AnioId = AnioId;
        it.NroId = NroId;
        it.IdSolicitud = IdSolicitud;
        it.nroItem = ent(*q, "NROITEM");
        it.SettipoItem(str(*q, "TIPOITEM"));
        it.SetposArancelaria(str(*q, "POSARANCELARIA"));
        it.SetidMatrizInsumos(str(*q, "IDMATRIZINSUMOS"));
        it.nroItemAsoc = ent(*q, "NROITEMASOC");
        it.SetdecACancelar(str(*q, "DECACANCELAR"));
        it.nroItemACancelar = ent(*q, "NROITEMACANCELAR");
        it.Embarque = str(*q, "EMBARQUE");
        it.Stock = str(*q, "STOCK");
        it.Grupo = str(*q, "GRUPO");
        it.Modelo = str(*q, "MODELOMERCANCIAS");
        it.NroFactura = str(*q, "NROFACTURA");
        // Weights and quantities are rounded to four decimals and the Ext amounts further down to
        // six, while the plain amounts go through imp without rounding.
        it.SetpesoNeto(impN(*q, "PESONETO", 4));
        it.SetpesoBruto(impN(*q, "PESOBRUTO", 4));
        it.SetcantBultos(impN(*q, "CANTBULTOS", 4));
        it.SetcantComercial(impN(*q, "CANTCOMERCIAL", 4));
        it.SetcantEstadistica(impN(*q, "CANTESTADISTICA", 4));
        it.SetimporteFOB(imp(*q, "IMPORTEFOB"));
        it.SetimporteFlete(imp(*q, "IMPORTEFLETE"));
        it.SetimporteSeguro(imp(*q, "IMPORTESEGURO"));
        it.SetimporteOGastos(imp(*q, "IMPORTEOGASTOS"));
        it.SetimporteAlmacenaje(imp(*q, "IMPORTEALMACENAJE"));
        it.SetajusteAIncluir(imp(*q, "AJUSTEAINCLUIR"));
        it.SetajusteADeducir(imp(*q, "AJUSTEADEDUCIR"));
        it.importeFOBExt = impN(*q, "IMPORTEFOBEXT", 6);
        it.importeFleteExt = impN(*q, "IMPORTEFLETEEXT", 6);
        it.importeSeguroExt = impN(*q, "IMPORTESEGUROEXT", 6);
        it.importeOGastosExt = impN(*q, "IMPORTEOGASTOSEXT", 6);
        it.importeAlmacenajeExt = impN(*q, "IMPORTEALMACENAJEEXT", 6);
        it.ajusteAIncluirExt = impN(*q, "AJUSTEAINCLUIREXT", 6);
        it.ajusteADeducirExt = impN(*q, "AJUSTEADEDUCIREXT", 6);
        it.SetpaisOrigen(str(*q, "PAISORIGEN"));
        it.SetpaisProcDestino(str(*q, "PAISPROCDESTINO"));
        it.SetpaisAdquisicion(str(*q, "PAISADQUISICION"));
        it.SetestadoMercancia(str(*q, "ESTADOMERCANCIA"));
        it.SetuniComercial(str(*q, "UNICOMERCIAL"));
        it.SetuniEstadistica(str(*q, "UNIESTADISTICA"));
        // precioUnitario reads the amounts and the commercial quantity from the item itself, so
        // this must stay after their setters; moved above them it would find nothing to divide and
        // lose the price of items that have none stored.
        it.precioUnitario = precioUnitario(it, dblN(*q, "PRECIOUNITARIO", 6));
        it.Setdescripcion(str(*q, "DESCRIPCION"));
        it.Setcomentario(str(*q, "COMENTARIO"));
        it.SetcuotaArancelaria(str(*q, "CUOTAARANCELARIA"));
        it.SetconvenioPerfActivo(str(*q, "CONVENIOPERFACTIVO"));
        it.SetnroExoneracionAdu(str(*q, "NROEXONERACIONADU"));
        it.SettituloCourrier(str(*q, "TITULOCOURIER"));
        it.SetnroResolucion(str(*q, "NRORESOLUCION"));
        // take removes the entry as it returns it, which avoids keeping the document images twice.
        // A number with no entry gives an empty list.
        it.SetDocumentos(hijos.documentos.take(it.nroItem));
        it.SetInfoComp(hijos.infoComp.take(it.nroItem));
        it.SetVentajas(hijos.ventajas.take(it.nroItem));
        it.DatosAdicionales = str(*q, "DATOSADICIONALES");
        // Number 0 is excluded because the liquidation under it belongs to the declaration and not
        // to an item. An item without a liquidation row is left without one, even if the other
        // items have theirs.
        if (ConLiquidacion && it.nroItem != 0 && hijos.liquidaciones.contains(it.nroItem)) {
            const HijosVersion::Liquidacion l = hijos.liquidaciones.value(it.nroItem);
            TLiqItemDec liq;
            liq.valorAduana = l.valorAduana;
            liq.valorAduanaAjus = l.valorAduanaAjus;
            liq.valorAduanaAjusImp = l.valorAduanaAjusImp;
            // value leaves the taxes in hijos, unlike the take calls above; an item with a
            // liquidation but no tax rows gets an empty list.
            liq.SetTributos(hijos.tributos.value(it.nroItem));
            it.SetLiquidacion(std::move(liq));
        }
        items.append(std::move(it));
    }
    return items;
}

// Reads the items outside a full declaration read. The children of the whole version are loaded
// first, so the cost does not grow by a set of queries per item; rows of lines that are no item
// are dropped with hijos. It opens no transaction of its own.
QList<TItemDec> TdmPluvexDec::LeeItems(int AnioId, int NroId, const QString& IdSolicitud, bool ConLiquidacion)
{
    HijosVersion hijos = leeHijos(AnioId, NroId, IdSolicitud, ConLiquidacion);
    return leeItems(AnioId, NroId, IdSolicitud, hijos, ConLiquidacion);
}

QList<TLineaBultoDec> TdmPluvexDec::LeeBultos(int AnioId, int NroId, const QString& IdSolicitud)
{
    // Stays empty when the version has no such rows, and leeVersion relies on that to decide
    // whether there is a TBultoDec at all.
    QList<TLineaBultoDec> lineas;
    auto q = abreVersion(dat(), QStringLiteral("SELECT * FROM DATDECB WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                               "IDSOLICITUD = :IDSOLICITUD ORDER BY NROLINEA"),
                         AnioId, NroId, IdSolicitud);
    for (; !q->Eof(); q->Next()) {
        TLineaBultoDec l;
        l.AnioId = AnioId;
        l.NroId = NroId;
        l.IdSolicitud = IdSolicitud;
        l.nroLinea = ent(*q, "NROLINEA");
        l.cantAfectada = ent(*q, "CANTAFECTADA");
        l.pesoAfectado = dbl(*q, "PESOAFECTADO");
        lineas.append(l);
    }
    return lineas;
}

QList<TDocumento> TdmPluvexDec::LeeDocumentos(int AnioId, int NroId, const QString& IdSolicitud, int NroLinea)
{
    QList<TDocumento> documentos;
    auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDECD WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                              "NROLINEA = :NROLINEA AND IDSOLICITUD = :IDSOLICITUD ORDER BY DOCID"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ParamByName(QStringLiteral("NROLINEA")).setAsInteger(NroLinea);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        TDocumento d = documentoDeFila(*q, AnioId, NroId, IdSolicitud, NroLinea);
        d.CantImagenes = cantidadImagenes(d.Imagen);
        documentos.append(std::move(d));
    }
    return documentos;
}

std::optional<TDocumento> TdmPluvexDec::LeeDocumento(const TDocumento& ADoc)
{
    QBX_TRACE(kClase, "LeeDocumento");
    // A document without year or number has no stored row to look for, so no transaction or query
    // is started.
    if (ADoc.AnioId == 0 || ADoc.NroId == 0)
        return std::nullopt;
    // True only if no transaction was open and this call managed to open one. When a caller
    // already has one, BeginTransaction is not even tried and the caller's transaction is left
    // open at the end.
    const bool propia = !dat().InTransaction() && dat().BeginTransaction();
    std::optional<TDocumento> documento;
    try {
        auto q = dat().CreateQuery(QStringLiteral(
            "SELECT * FROM DATDECD WHERE ANIOID = :ANIOID AND NROID = :NROID AND NROLINEA = :NROLINEA AND "
            "DOCID = :DOCID AND IDSOLICITUD = :IDSOLICITUD"));
        clave(*q, ADoc.AnioId, ADoc.NroId, ADoc.IdSolicitud);
        q->ParamByName(QStringLiteral("NROLINEA")).setAsInteger(ADoc.NroLinea);
        q->ParamByName(QStringLiteral("DOCID")).setAsInteger(ADoc.DocId);
        q->Open();
        // No matching row is not an error: the optional stays empty.
        if (!q->Eof()) {
            documento = documentoDeFila(*q, ADoc.AnioId, ADoc.NroId, ADoc.IdSolicitud, ADoc.NroLinea);
            documento->DocId = ADoc.DocId;
        }
    } catch (...) {
        // The transaction opened here must be closed before the exception leaves, or it would
        // remain open after the call. The error goes on to the caller, unlike in LeeDeclaracion,
        // which shows it and returns nothing.
        if (propia)
            dat().EndTransaction();
        throw;
    }
    if (propia)
        dat().EndTransaction();
    return documento;
}

// Single-line counterpart of the grouping in leeHijos, with the same INFID order; NroLinea also
// ends up as the TitId of each entry.
QList<TInfoComp> TdmPluvexDec::LeeInfoComp(int AnioId, int NroId, const QString& IdSolicitud, int NroLinea)
{
    QList<TInfoComp> lista;
    auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDECI WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                              "NROLINEA = :NROLINEA AND IDSOLICITUD = :IDSOLICITUD ORDER BY INFID"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ParamByName(QStringLiteral("NROLINEA")).setAsInteger(NroLinea);
    q->Open();
    for (; !q->Eof(); q->Next())
        lista.append(infoCompDeFila(*q, AnioId, NroId, NroLinea));
    return lista;
}

// The returned entries do not say which line they belong to, so the caller has to remember the
// NroLinea it asked for.
QList<TVentaja> TdmPluvexDec::LeeVentajas(int AnioId, int NroId, const QString& IdSolicitud, int NroLinea)
{
    QList<TVentaja> lista;
    auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDECV WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                              "NROLINEA = :NROLINEA AND IDSOLICITUD = :IDSOLICITUD ORDER BY VENID"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ParamByName(QStringLiteral("NROLINEA")).setAsInteger(NroLinea);
    q->Open();
    for (; !q->Eof(); q->Next())
        lista.append(ventajaDeFila(*q, AnioId, NroId, IdSolicitud));
    return lista;
}

QList<TItemMedioTransporte> TdmPluvexDec::LeeMediosTransporte(int AnioId, int NroId, const QString& IdSolicitud)
{
    QList<TItemMedioTransporte> medios;
    auto q = abreVersion(dat(), QStringLiteral("SELECT * FROM DATDECMT  WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                               "IDSOLICITUD = :IDSOLICITUD ORDER BY MEDIOID"),
                         AnioId, NroId, IdSolicitud);
    for (; !q->Eof(); q->Next()) {
        TItemMedioTransporte m;
        m.AnioId = AnioId;
        m.NroId = NroId;
        m.IdSolicitud = IdSolicitud;
        m.MedioId = ent(*q, "MEDIOID");
        m.SetmatriculaTransporte(str(*q, "MATRICULATRANS"));
        m.Settransportista(str(*q, "CODIGOTRANS"));
        m.SetnroContenedor(str(*q, "NROCONTENEDOR"));
        m.SetmatriculaRemolque(str(*q, "MATRICULAREM"));
        m.nroEjesTransporte = ent(*q, "NROEJESTRANS");
        m.SetnroPrecinto(str(*q, "NROMARCHAMO"));
        m.pesoTransporteKg = dbl(*q, "PESOTRANS");
        m.SetmarcaTransporte(str(*q, "MARCATRANS"));
        m.SetmotorTransporte(str(*q, "MOTORTRANS"));
        m.SetchasisTransporte(str(*q, "CHASISTRANS"));
        m.nroEjesRemolque = ent(*q, "NROEJESREM");
        m.pesoRemolqueKg = dbl(*q, "PESOREM");
        m.SetnombreConductor(str(*q, "NOMBRECONDUCTOR"));
        m.SetdocConductor(str(*q, "DOCCONDUCTOR"));
        m.SetpaisConductor(str(*q, "PAISCONDUCTOR"));
        m.SetlicenciaConductor(str(*q, "LICCONDUCTOR"));
        // Rounded to four decimals like the package count of the items; the weights around it are
        // taken as read.
        m.cantidadBultos = dblN(*q, "CANTBULTOS", 4);
        m.pesoBultos = dbl(*q, "PESOBULTOS");
        medios.append(std::move(m));
    }
    // Releases the transport query before the loop below starts its lookups in the client table.
    q.reset();
    // A carrier given by its tax id shows the name the client table has for it.
    for (TItemMedioTransporte& m : medios) {
        // The length of 14 characters is the whole test for a tax id; a carrier code of another
        // length is not looked up and gets no name here.
        if (m.transportista.size() != 14)
            continue;
        // A tax id with no client leaves nomtransportista as it was, and the rest of the transport
        // data is still returned.
        if (const auto cliente = dat().BuscaDatosCliente(m.transportista))
            m.nomtransportista = cliente->Nombre;
    }
    return medios;
}

// Payments come in NROLINEA order, and an empty list means there are none. leeVersion calls this
// only for a full read.
QList<TPagoDec> TdmPluvexDec::LeePagos(int AnioId, int NroId, const QString& IdSolicitud)
{
    QList<TPagoDec> pagos;
    auto q = abreVersion(dat(), QStringLiteral("SELECT * FROM DATDECP  WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                               "IDSOLICITUD = :IDSOLICITUD ORDER BY NROLINEA"),
                         AnioId, NroId, IdSolicitud);
    for (; !q->Eof(); q->Next()) {
        TPagoDec p;
        p.AnioId = AnioId;
        p.NroId = NroId;
        p.IdSolicitud = IdSolicitud;
        p.NroLinea = ent(*q, "NROLINEA");
        p.SettipoObligacion(str(*q, "TIPOOBLIGACION"));
        p.SetmedioDePago(str(*q, "MEDIODEPAGO"));
        p.Setreferencia(str(*q, "IDENTIFICADORPAGO"));
        p.importe = dbl(*q, "IMPORTE");
        pagos.append(p);
    }
    return pagos;
}

// ---- the declaration ----

std::optional<TDatDec> TdmPluvexDec::LeeDeclaracion(int AnioId, int NroId, bool Full, const QString& IdSolicitud,
                                                    bool SoloHeader)
{
    QBX_TRACE(kClase, "LeeDeclaracion");
    // The header, the child tables and the lookups all run inside this one transaction, since
    // leeVersion and the readers it calls open none themselves.
    dat().BeginTransaction();
    std::optional<TDatDec> dec;
    try {
        auto q = dat().CreateQuery(QStringLiteral(
            "SELECT * FROM DATDEC WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD"));
        clave(*q, AnioId, NroId, IdSolicitud);
        q->Open();
        // Without a row the result stays empty and no message is shown, so an empty result means
        // either that the version does not exist or that reading it failed.
        if (!q->Eof())
            dec = leeVersion(*q, AnioId, NroId, IdSolicitud, Full, SoloHeader, true, true);
    } catch (const std::exception& e) {
        // A declaration missing some of its children must not reach an editor, whose save would
        // delete the rows it never read.
        dec.reset();
        // The exception ends here: the user sees the message and the caller only gets an empty
        // result.
        qbx::MuestraError(mensaje(e));
    }
    // Reached after a good read and after a caught error alike, because the catch does not
    // rethrow.
    dat().EndTransaction();
    return dec;
}

// Finds a declaration by its registration number, in version '0' only, and returns its content
// without its identity, so that it no longer points to the stored row.
std::optional<TDatDec> TdmPluvexDec::LeeDeclaracion(const QString& ANroregistro)
{
    QBX_TRACE(kClase, "LeeDeclaracion");
    dat().BeginTransaction();
    std::optional<TDatDec> dec;
    try {
        auto q = dat().CreateQuery(
            QStringLiteral("SELECT * FROM DATDEC WHERE IDREGISTRADA = :NROREGISTRO AND IDSOLICITUD = '0'"));
        q->ParamByName(QStringLiteral("NROREGISTRO")).setAsString(ANroregistro);
        q->Open();
        if (!q->Eof()) {
            // The search was by registration number, so the key that the child queries need has to
            // be taken from the row, before leeVersion closes the query.
            const int anio = ent(*q, "ANIOID");
            const int numero = ent(*q, "NROID");
            // The flags ask for a full read with its children, but without liquidation messages
            // and without the policy, which therefore stays empty.
            dec = leeVersion(*q, anio, numero, QStringLiteral("0"), true, false, false, false);
            // Key, status and user are cleared after the read, because leeVersion needs the key
            // and fills them all in. Registration data such as IdRegistro and FechaRegistro stay
            // as read.
            dec->AnioId = 0;
            dec->NroId = 0;
            dec->IdSolicitud.clear();
            dec->Estatus = 0;
            dec->NombreUsuario.clear();
        }
    } catch (const std::exception& e) {
        dec.reset();
        qbx::MuestraError(mensaje(e));
    }
    dat().EndTransaction();
    return dec;
}

std::optional<TDatDec> TdmPluvexDec::leeVersion(TQBXQuery& c, int AnioId, int NroId, const QString& IdSolicitud,
                                                bool Full, bool SoloHeader, bool conMensajes, bool conPoliza)
{
    // The query c must be open and standing on the DATDEC row. It is closed halfway through, so
    // neither the rest of this method nor the caller can read columns from it afterwards.
    TDatDec d;
    d.AnioId = AnioId;
    d.NroId = NroId;
    d.IdSolicitud = IdSolicitud;
    d.Estatus = ent(c, "ESTATUS");
    d.NombreUsuario = str(c, "NOMUSRWIN");
    d.CorreoImpExp = str(c, "CORREOIMPOEXPO");
    d.decTransito = str(c, "DECTRANSITO");
    d.DatosAdicionales = str(c, "DATOSADICIONALES");
    d.NroFactura = str(c, "NROFACTURA");
    d.NroGuia = str(c, "NROGUIA");
    // The extra-data texts are kept in Windows-1252; one that cannot be read stays empty.
    const auto textoExtra = [&c](const char* columna) {
        // Each column has its own try, so a text that fails to convert does not cost the other two
        // or the declaration.
        try {
            return qbx::fromWindows1252(c.FieldByName(QLatin1String(columna)).AsBytes());
        } catch (const std::exception&) {
            return QString();
        }
    };
    d.DatosExtra = textoExtra("DATOSEXTRA");
    d.DatosGuia = textoExtra("DATOSGUIA");
    d.DatosFactura = textoExtra("DATOSFACTURA");
    // Kept in locals because the package block they belong to is built further down, when c is
    // already closed.
    const QString manifiesto = str(c, "MANIFIESTO");
    const QString titulo = str(c, "TITULOTRANSPORTE");
    const QString cancela = str(c, "CANCELAGLOBAL");
    // When the policy is not wanted its column is not touched. Even when read, it reaches the
    // declaration only in a full read.
    const QByteArray poliza = conPoliza ? c.FieldByName(QStringLiteral("POLIZA")).AsBytes() : QByteArray();

    TCaratulaDec k;
    k.Setregimen(str(c, "REGIMEN"));
    k.Setaduana(str(c, "ADUANA"));
    k.idDeclarante = ent(c, "IDDECLARANTE");
    k.SetrucImpoExpo(str(c, "RUCIMPOEXPO"));
    k.SetrucEmpresa(str(c, "RUCEMPRESA"));
    k.SetdocDestProv(str(c, "DOCDESTPROV"));
    k.SetnomDestProv(str(c, "NOMDESTPROV"));
    k.SetdomDestProv(str(c, "DOMDESTPROV"));
    k.SetnroPreimpreso(str(c, "REFEXTERNA"));
    k.SetaduanaIngSal(str(c, "ADUANAINGSAL"));
    k.SetpaisOrigen(str(c, "PAISORIGEN"));
    k.SetpaisProcDestino(str(c, "PAISPROCDESTINO"));
    k.pesoBruto = dbl(c, "PESOBRUTO");
    k.cantidadBultos = dbl(c, "CANTIDADBULTOS");
    k.SetclaseBultos(str(c, "CLASEBULTOS"));
    k.canItems = ent(c, "CANITEMS");
    k.Setcomentario(str(c, "COMENTARIO"));
    k.SetentFinancieraMed(str(c, "ENTFINANCIERAMED"));
    k.SetcondicionEntrega(str(c, "CONDICIONENTREGA"));
    k.SetdivisaFactura(str(c, "DIVISAFACTURA"));
    k.totalFactura = dbl(c, "TOTALFACTURA");
    k.cotDivFactura = dbl(c, "COTDIVFACTURA");
    k.SetdivisaFlete(str(c, "DIVISAFLETE"));
    k.totalFlete = dbl(c, "TOTALFLETE");
    k.SetdivisaSeguro(str(c, "DIVISASEGURO"));
    k.totalSeguro = dbl(c, "TOTALSEGURO");
    k.totalOGastos = dbl(c, "IMPORTEOGASTOS");
    k.totalAlmacenaje = dbl(c, "TOTALALMACENAJE");
    k.SetformaPagoFac(str(c, "FORMAPAGOFAC"));
    k.porcInteresFac = dbl(c, "PORCINTERESFAC");
    k.SetmotivoSusp(str(c, "MOTIVOSUSP"));
    k.plazo = ent(c, "PLAZO");
    k.SetdepAlmacenamiento(str(c, "DEPALMACENAMIENTO"));
    k.divisaItems = str(c, "DIVISAITEMS");
    // This rate is rounded to six decimals; the invoice rate cotDivFactura is taken as read.
    k.cotDivItems = dblN(c, "CAMBIODIVTEMS", 6);
    k.SetmanifiestoCourrier(str(c, "MANENTREGARAPIDA"));
    k.SetaduanaTransitoDest(str(c, "ADUANATRANSDESTINO"));
    k.SetrutaTransito(str(c, "RUTATRANSITO"));
    k.SetdepositoTransitoDest(str(c, "DEPADUANATRANSITO"));
    k.NroFactura = d.NroFactura;
    k.NroRegistro = str(c, "NROREGISTRO");
    k.CodExportador = str(c, "CODEXPORTADOR");
    k.NroLicencia = str(c, "NROLICENCIA");
    k.TipoExp = str(c, "TIPOEXP");
    k.ModPago = str(c, "MODPAGO");
    k.FormaPago = str(c, "FORMAPAGO");
    k.PaisDestino = str(c, "PAISDESTINO");
    k.FechaEmbarque = deFechaHora(c.FieldByName(QStringLiteral("FEMBARQUE")));
    k.Redestino = str(c, "REDESTINO");
    k.MedioTrans = str(c, "MEDIOTRANS");
    k.NombreDeclara = str(c, "NOMDECLARA");
    k.indModalidadEspecial = str(c, "MODALIDAD");
    d.IdRegistro = str(c, "IDREGISTRADA");
    d.FechaRegistro = deFechaHora(c.FieldByName(QStringLiteral("FREGISTRO")));
    d.FechaAlta = deFechaHora(c.FieldByName(QStringLiteral("FALTA")));
    d.Aforador = str(c, "AFORADOR");
    d.Canal = str(c, "CANALASIGNADO");
    d.NroProyecto = ent(c, "NROPROYECTO");
    // All header columns have to be read above this line. Closing here frees the query before the
    // lookups and child queries begin.
    c.Close();

    // The name is not taken from the declaration row but looked up by tax id; with no such client
    // it stays unset and the read goes on.
    if (const auto cliente = dat().BuscaDatosCliente(k.rucImpoExpo))
        k.nombreImpoExpo = cliente->Nombre;
    k.nombreEmpresa = refs().BuscaDescExportador(k.rucEmpresa, QStringLiteral("AGAD"));
    // k is moved from here on, so anything to be added to the header must be set before this line.
    d.SetCaratula(std::move(k));

    // A header read skips every child table. The liquidation id is still given, through a small
    // query of its own, whereas the policy is left out even if Full is set.
    if (SoloHeader) {
        d.IdLiquidacion = idLiquidacion(AnioId, NroId, IdSolicitud);
        return d;
    }
    HijosVersion hijos = leeHijos(AnioId, NroId, IdSolicitud, Full);
    d.SetItems(leeItems(AnioId, NroId, IdSolicitud, hijos, Full));
    const QList<TLineaBultoDec> lineas = LeeBultos(AnioId, NroId, IdSolicitud);
    // The package block exists only if there is a manifest, a transport title or at least one
    // line. A manifest of blanks with no title and no lines yields none, and neither does
    // CANCELAGLOBAL on its own. Trimming is just for the test: both texts are stored as read.
    if (!manifiesto.trimmed().isEmpty() || !titulo.trimmed().isEmpty() || !lineas.isEmpty()) {
        TBultoDec b;
        b.Setmanifiesto(manifiesto);
        b.SettituloTransporte(titulo);
        b.SetcancelaGlobal(cancela.trimmed());
        b.SetLineas(lineas);
        d.SetBultos(std::move(b));
    }
    d.IdLiquidacion = Full ? hijos.liquidaciones.value(0).externalAppLiqId : idLiquidacion(AnioId, NroId, IdSolicitud);
    d.SetDocumentos(hijos.documentos.value(0));
    d.SetInfoComp(hijos.infoComp.value(0));
    d.SetMediosTransporte(LeeMediosTransporte(AnioId, NroId, IdSolicitud));
    if (Full) {
        d.Poliza = poliza;
        if (hijos.liquidaciones.contains(0)) {
            const HijosVersion::Liquidacion l = hijos.liquidaciones.value(0);
            TLiqDec liq;
            liq.totalAPagarLiq = l.totalAPagar;
            liq.totalAGarantizarLiq = l.totalAGarantizar;
            liq.SetexternalAppLiqId(l.externalAppLiqId);
            QList<TTribDec> tributos;
            for (const TItemTribDec& t : hijos.tributos.value(0))
                tributos.append(tributoCabecera(t));
            liq.SetTributos(tributos);
            // The messages need a further read, which the search by registration number leaves
            // out.
            if (conMensajes)
                liq.Mensajes = LeeMensajesLiquidacion(AnioId, NroId, IdSolicitud);
            d.SetLiquidacion(std::move(liq));
        }
        d.SetPagoDec(LeePagos(AnioId, NroId, IdSolicitud));
    }
    return d;
}

// EXTERNALAPPLIQID of the version's line 0, inside the reader's transaction.
QString TdmPluvexDec::idLiquidacion(int AnioId, int NroId, const QString& IdSolicitud)
{
    auto q = dat().CreateQuery(QStringLiteral("SELECT EXTERNALAPPLIQID FROM DATDECLIQ WHERE ANIOID = :ANIOID AND "
                                              "NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD AND NROLINEA = 0"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->Open();
    return q->Eof() ? QString() : q->Fields(0).AsString();
}
