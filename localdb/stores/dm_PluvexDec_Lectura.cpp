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

using mapa::Fila;

// The header row's columns, read by name.
QString texto(const TQBXQuery& q, const char* columna) {
    return q.FieldByName(QLatin1String(columna)).AsString();
}
qint32 entero(const TQBXQuery& q, const char* columna) {
    return q.FieldByName(QLatin1String(columna)).AsInteger();
}
double doble(const TQBXQuery& q, const char* columna) {
    return q.FieldByName(QLatin1String(columna)).AsFloat();
}
// A NUMERIC column, rounded back to its scale.
double dobleNumerico(const TQBXQuery& q, const char* columna, int decimales) {
    return mapa::redondea(doble(q, columna), decimales);
}

// How many images a document's bytes hold; 0 for a plain file or a damaged container.
qint32 cantidadImagenes(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return 0;
    // QBuffer takes a pointer to a non-const array, and QByteArray shares its data until someone
    // writes to it, so this copy does not duplicate the image bytes.
    QByteArray copia = bytes;
    QBuffer buffer(&copia);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    try {
        // A negative count is raised to 0, so the caller gets zero or more whatever the container
        // reports. A std::exception from the parser also ends as 0, which keeps one unreadable
        // document from aborting the read of the declaration.
        return qMax(0, qbx::ObtieneCantImagenesDoctoStream(buffer));
    } catch (const std::exception&) {
        return 0;
    }
}

// The document rows with every column the reader reads but the image, whose stored length stands in
// its place: the engine knows a blob's length without reading its pages.
QString sinImagenes() {
    // The list is built from the mapping table, so a column added there reaches this query without
    // touching it. With mapped columns A, B and IMAGEN the text starts "SELECT A, B,
    // OCTET_LENGTH(IMAGEN) AS TAMANOIMAGEN". There is no WHERE: the caller appends its own, with a
    // leading space.
    QStringList columnas;
    for (const auto& c : tablas::kDocumentos.columnas)
        if (c.uso != mapa::Uso::SoloTabla && qstrcmp(c.nombre, "IMAGEN") != 0)
            columnas << QLatin1String(c.nombre);
    return QStringLiteral("SELECT %1, OCTET_LENGTH(IMAGEN) AS TAMANOIMAGEN FROM %2")
        .arg(columnas.join(QStringLiteral(", ")), QLatin1String(tablas::kDocumentos.nombre));
}

// A document of the version, with its image and the number of images it holds.
void completaDocumento(TDocumento& d, const Fila& f, int AnioId, int NroId, const QString& IdSolicitud) {
    // The key comes from the arguments the query was bound with, not from the row. The row must
    // have been selected with IMAGEN, so rows from sinImagenes cannot go through here.
    d.AnioId = AnioId;
    d.NroId = NroId;
    d.IdSolicitud = IdSolicitud;
    d.Imagen = f.campo("IMAGEN").AsBytes();
}

// The complementary data keep their own request id, as stored.
void completaInfoComp(TInfoComp& i, const Fila& f, int AnioId, int NroId) {
    i.AnioId = AnioId;
    i.NroId = NroId;
    i.IdSolicitud = f.texto("IDSOLICITUD");
}

// Only the key is filled in. The line number is left to the callers: leeHijos uses it to group,
// and LeeVentajas already filters by it.
void completaVentaja(TVentaja& v, int AnioId, int NroId, const QString& IdSolicitud) {
    v.AnioId = AnioId;
    v.NroId = NroId;
    v.IdSolicitud = IdSolicitud;
}

TTribDec tributoCabecera(const TItemTribDec& t) {
    TTribDec r;
    r.Setconcepto(t.concepto);
    r.SettipoObligacion(t.tipoObligacion);
    r.importe = t.importe;
    return r;
}

// A query on the version's rows of a child table, ordered by line and by the table's own number.
std::unique_ptr<TQBXQuery> abreVersion(TdmPluvexDat& dat, const QString& sql, int AnioId, int NroId,
                                       const QString& IdSolicitud) {
    // The text must name the parameters ANIOID, NROID and IDSOLICITUD, and must bring its own
    // ORDER BY, since nothing is added to it here. The caller owns the opened query and closes it
    // by letting the pointer go.
    auto q = dat.CreateQuery(sql);
    clave(*q, AnioId, NroId, IdSolicitud);
    q->Open();
    return q;
}

// The unit price kept with the item, or the one its amounts and commercial quantity give,
// rounded to six decimals.
std::optional<TDouble> precioUnitario(const TItemDec& item, double almacenado) {
    if (almacenado > 0)
        return TDouble{almacenado};
    // Without a commercial quantity, or with a quantity of zero, there is nothing to divide by and
    // the item is left without a unit price.
    if (!item.cantComercial || item.cantComercial->Valor == 0)
        return std::nullopt;
    double suma = 0;
    // An amount that is absent adds nothing to the sum. With FOB 100, freight 20, insurance 5, no
    // other expenses and a quantity of 3, the price is 125 / 3, kept as 41.666667.
    for (const auto* v : {&item.importeFOB, &item.importeFlete, &item.importeSeguro, &item.importeOGastos})
        if (*v)
            suma += (*v)->Valor;
    // Rounding goes through a six-decimal text and back. The test for a positive price comes
    // afterwards, so a quotient such as 0.0000004 becomes 0 and yields no price instead of a zero
    // one.
    const double precio = QString::number(suma / item.cantComercial->Valor, 'f', 6).toDouble();
    if (precio > 0)
        return TDouble{precio};
    return std::nullopt;
}

} // namespace

// ---- child rows of a whole version ----

TdmPluvexDec::HijosVersion TdmPluvexDec::leeHijos(int AnioId, int NroId, const QString& IdSolicitud,
                                                  bool conLiquidacion, bool conImagenes, int topeLinea) {
    // Each group is keyed by line number, where 0 stands for the declaration itself and the others
    // for its items. Rows are appended as they arrive, so the ORDER BY of each query fixes the
    // order inside every list.
    HijosVersion h;
    // The bound is a number of ours, never the caller's text.
    const QString donde = QStringLiteral(" WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD ") +
                          (topeLinea >= 0 ? QStringLiteral("AND NROLINEA <= %1 ").arg(topeLinea) : QString());
    // Table and column names are literals from this method, so they go into the text, while the
    // key values are bound as parameters. The query returned is a temporary that lives until the
    // end of the full expression, long enough for recorre to walk it.
    const auto consulta = [&](const char* tabla, const char* orden) {
        return abreVersion(dat(),
                           QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabla)) + donde +
                               QStringLiteral("ORDER BY %1").arg(QLatin1String(orden)),
                           AnioId, NroId, IdSolicitud);
    };
    // With images, the bytes are loaded and the images inside are counted. Otherwise only the
    // stored length is read, into TamanoImagen, and completaDocumento is bypassed because it asks
    // for the IMAGEN column.
    if (conImagenes) {
        mapa::recorre(*consulta("DATDECD", "NROLINEA, DOCID"), tablas::kDocumentos, [&](TDocumento&& d, const Fila& f) {
            completaDocumento(d, f, AnioId, NroId, IdSolicitud);
            // The count needs the bytes, so it must come before the document is moved into its
            // list.
            d.CantImagenes = cantidadImagenes(d.Imagen);
            h.documentos[d.NroLinea].append(std::move(d));
        });
    } else {
        auto q = abreVersion(dat(), sinImagenes() + donde + QStringLiteral("ORDER BY NROLINEA, DOCID"), AnioId, NroId,
                             IdSolicitud);
        mapa::recorre(*q, tablas::kDocumentos, [&](TDocumento&& d, const Fila& f) {
            d.AnioId = AnioId;
            d.NroId = NroId;
            d.IdSolicitud = IdSolicitud;
            d.TamanoImagen = f.campo("TAMANOIMAGEN").AsLargeInt();
            h.documentos[d.NroLinea].append(std::move(d));
        });
    }
    mapa::recorre(*consulta("DATDECI", "NROLINEA, INFID"), tablas::kInfoComp, [&](TInfoComp&& i, const Fila& f) {
        completaInfoComp(i, f, AnioId, NroId);
        // Grouped by TitId, which leeItems later matches against nroItem and leeVersion against 0.
        h.infoComp[i.TitId].append(std::move(i));
    });
    mapa::recorre(*consulta("DATDECV", "NROLINEA, VENID"), tablas::kVentajas, [&](TVentaja&& v, const Fila& f) {
        completaVentaja(v, AnioId, NroId, IdSolicitud);
        h.ventajas[f.entero("NROLINEA")].append(std::move(v));
    });
    // Tells a version read without its liquidation apart from one that has none: in both cases the
    // two maps filled below are empty.
    h.conLiquidacion = conLiquidacion;
    if (conLiquidacion) {
        mapa::recorre(
            *consulta("DATDECLIQ", "NROLINEA"), tablas::kLiquidacion,
            [&](HijosVersion::Liquidacion&& l, const Fila& f) { h.liquidaciones.insert(f.entero("NROLINEA"), l); });
        mapa::recorre(*consulta("DATDECT", "NROLINEA, TRIBID"), tablas::kTributos,
                      [&](TItemTribDec&& t, const Fila& f) { h.tributos[f.entero("NROLINEA")].append(std::move(t)); });
    }
    return h;
}

QList<TItemDec> TdmPluvexDec::leeItems(int AnioId, int NroId, const QString& IdSolicitud, HijosVersion& hijos,
                                       bool ConLiquidacion, int topeLinea) {
    QList<TItemDec> items;
    auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDECL WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                              "IDSOLICITUD = :IDSOLICITUD ") +
                               (topeLinea >= 0 ? QStringLiteral("AND NROITEM <= %1 ").arg(topeLinea) : QString()) +
                               QStringLiteral("ORDER BY NROITEM"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->Open();
    mapa::recorre(*q, tablas::kItems, [&](TItemDec&& it, const Fila& f) {
        it.AnioId = AnioId;
        it.NroId = NroId;
        it.IdSolicitud = IdSolicitud;
        // Runs after the row has been mapped into the item, because the fallback price is worked
        // out from the item's own amounts and quantity.
        it.precioUnitario = precioUnitario(it, mapa::redondea(f.doble("PRECIOUNITARIO"), 6));
        it.SetDocumentos(hijos.documentos.take(it.nroItem));
        it.SetInfoComp(hijos.infoComp.take(it.nroItem));
        it.SetVentajas(hijos.ventajas.take(it.nroItem));
        if (ConLiquidacion && it.nroItem != 0 && hijos.liquidaciones.contains(it.nroItem)) {
            const HijosVersion::Liquidacion l = hijos.liquidaciones.value(it.nroItem);
            TLiqItemDec liq;
            liq.valorAduana = l.valorAduana;
            liq.valorAduanaAjus = l.valorAduanaAjus;
            liq.valorAduanaAjusImp = l.valorAduanaAjusImp;
            liq.SetTributos(hijos.tributos.value(it.nroItem));
            it.SetLiquidacion(std::move(liq));
        }
        items.append(std::move(it));
    });
    return items;
}

int TdmPluvexDec::topeItems(int AnioId, int NroId, const QString& IdSolicitud, int maxItems) {
    if (maxItems <= 0)
        return 0;
    auto q = dat().CreateQuery(
        QStringLiteral("SELECT MAX(NROITEM) FROM (SELECT FIRST %1 NROITEM FROM DATDECL WHERE ANIOID = :ANIOID AND "
                       "NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD ORDER BY NROITEM)")
            .arg(maxItems));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->Open();
    // MAX over no rows returns one row holding null, so a version without items is recognised by
    // the null and gives 0.
    return q->Eof() || q->Fields(0).IsNull() ? 0 : q->Fields(0).AsInteger();
}

// The groups live only for this call, since leeItems empties them as it goes. Documents come along
// in either case; the flag decides only about liquidation and taxes.
QList<TItemDec> TdmPluvexDec::LeeItems(int AnioId, int NroId, const QString& IdSolicitud, bool ConLiquidacion) {
    HijosVersion hijos = leeHijos(AnioId, NroId, IdSolicitud, ConLiquidacion);
    return leeItems(AnioId, NroId, IdSolicitud, hijos, ConLiquidacion);
}

QList<TLineaBultoDec> TdmPluvexDec::LeeBultos(int AnioId, int NroId, const QString& IdSolicitud) {
    QList<TLineaBultoDec> lineas;
    auto q = abreVersion(dat(),
                         QStringLiteral("SELECT * FROM DATDECB WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                        "IDSOLICITUD = :IDSOLICITUD ORDER BY NROLINEA"),
                         AnioId, NroId, IdSolicitud);
    mapa::recorre(*q, tablas::kBultos, [&](TLineaBultoDec&& l, const Fila&) {
        l.AnioId = AnioId;
        l.NroId = NroId;
        l.IdSolicitud = IdSolicitud;
        lineas.append(std::move(l));
    });
    return lineas;
}

QList<TDocumento> TdmPluvexDec::LeeDocumentos(int AnioId, int NroId, const QString& IdSolicitud, int NroLinea) {
    QList<TDocumento> documentos;
    auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDECD WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                              "NROLINEA = :NROLINEA AND IDSOLICITUD = :IDSOLICITUD ORDER BY DOCID"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ParamByName(QStringLiteral("NROLINEA")).setAsInteger(NroLinea);
    q->Open();
    mapa::recorre(*q, tablas::kDocumentos, [&](TDocumento&& d, const Fila& f) {
        completaDocumento(d, f, AnioId, NroId, IdSolicitud);
        d.CantImagenes = cantidadImagenes(d.Imagen);
        documentos.append(std::move(d));
    });
    return documentos;
}

std::optional<TDocumento> TdmPluvexDec::LeeDocumento(const TDocumento& ADoc) {
    QBX_TRACE(kClase, "LeeDocumento");
    // A document with no year or number has no key to search by, so no query is made.
    if (ADoc.AnioId == 0 || ADoc.NroId == 0)
        return std::nullopt;
    // Declared before the query so that it outlives it: locals are destroyed in reverse order, and
    // the query goes first.
    Lectura lectura(dat());
    std::optional<TDocumento> documento;
    auto q = dat().CreateQuery(
        QStringLiteral("SELECT * FROM DATDECD WHERE ANIOID = :ANIOID AND NROID = :NROID AND NROLINEA = :NROLINEA AND "
                       "DOCID = :DOCID AND IDSOLICITUD = :IDSOLICITUD"));
    // Of the document received only the key is used: year, number, request id, line and document
    // id. Everything else in the result comes from the table. If no row matches, the result stays
    // empty.
    clave(*q, ADoc.AnioId, ADoc.NroId, ADoc.IdSolicitud);
    q->ParamByName(QStringLiteral("NROLINEA")).setAsInteger(ADoc.NroLinea);
    q->ParamByName(QStringLiteral("DOCID")).setAsInteger(ADoc.DocId);
    q->Open();
    mapa::recorre(*q, tablas::kDocumentos, [&](TDocumento&& d, const Fila& f) {
        completaDocumento(d, f, ADoc.AnioId, ADoc.NroId, ADoc.IdSolicitud);
        documento = std::move(d);
    });
    return documento;
}

// Unlike the other children, these rows may carry a request id different from the one searched by,
// because completaInfoComp takes it from the row.
QList<TInfoComp> TdmPluvexDec::LeeInfoComp(int AnioId, int NroId, const QString& IdSolicitud, int NroLinea) {
    QList<TInfoComp> lista;
    auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDECI WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                              "NROLINEA = :NROLINEA AND IDSOLICITUD = :IDSOLICITUD ORDER BY INFID"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ParamByName(QStringLiteral("NROLINEA")).setAsInteger(NroLinea);
    q->Open();
    mapa::recorre(*q, tablas::kInfoComp, [&](TInfoComp&& i, const Fila& f) {
        completaInfoComp(i, f, AnioId, NroId);
        lista.append(std::move(i));
    });
    return lista;
}

QList<TVentaja> TdmPluvexDec::LeeVentajas(int AnioId, int NroId, const QString& IdSolicitud, int NroLinea) {
    QList<TVentaja> lista;
    auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDECV WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                              "NROLINEA = :NROLINEA AND IDSOLICITUD = :IDSOLICITUD ORDER BY VENID"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ParamByName(QStringLiteral("NROLINEA")).setAsInteger(NroLinea);
    q->Open();
    mapa::recorre(*q, tablas::kVentajas, [&](TVentaja&& v, const Fila&) {
        completaVentaja(v, AnioId, NroId, IdSolicitud);
        lista.append(std::move(v));
    });
    return lista;
}

// Means of transport belong to the declaration and not to its lines, so they are read by version
// alone and ordered by their own number.
QList<TItemMedioTransporte> TdmPluvexDec::LeeMediosTransporte(int AnioId, int NroId, const QString& IdSolicitud) {
    QList<TItemMedioTransporte> medios;
    auto q = abreVersion(dat(),
                         QStringLiteral("SELECT * FROM DATDECMT  WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                        "IDSOLICITUD = :IDSOLICITUD ORDER BY MEDIOID"),
                         AnioId, NroId, IdSolicitud);
    mapa::recorre(*q, tablas::kMedios, [&](TItemMedioTransporte&& m, const Fila&) {
        m.AnioId = AnioId;
        m.NroId = NroId;
        m.IdSolicitud = IdSolicitud;
        medios.append(std::move(m));
    });
    // The rows are already in memory, so the query is released before the client lookups begin.
    q.reset();
    // A carrier given by its tax id shows the name the client table has for it.
    for (TItemMedioTransporte& m : medios) {
        // Length alone decides: only a 14-character carrier is looked up. Any other, or one the
        // client table lacks, keeps the name stored with the row.
        if (m.transportista.size() != 14)
            continue;
        if (const auto cliente = dat().BuscaDatosCliente(m.transportista))
            m.nomtransportista = cliente->Nombre;
    }
    return medios;
}

QList<TPagoDec> TdmPluvexDec::LeePagos(int AnioId, int NroId, const QString& IdSolicitud) {
    QList<TPagoDec> pagos;
    auto q = abreVersion(dat(),
                         QStringLiteral("SELECT * FROM DATDECP  WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                        "IDSOLICITUD = :IDSOLICITUD ORDER BY NROLINEA"),
                         AnioId, NroId, IdSolicitud);
    mapa::recorre(*q, tablas::kPagos, [&](TPagoDec&& p, const Fila&) {
        p.AnioId = AnioId;
        p.NroId = NroId;
        p.IdSolicitud = IdSolicitud;
        pagos.append(std::move(p));
    });
    return pagos;
}

// ---- the declaration ----

std::optional<TDatDec> TdmPluvexDec::LeeDeclaracion(int AnioId, int NroId, bool Full, const QString& IdSolicitud,
                                                    bool SoloHeader) {
    QBX_TRACE(kClase, "LeeDeclaracion");
    // Stands outside the try block so that it is still alive when the query inside is destroyed,
    // whether the read ends normally or by an exception.
    Lectura lectura(dat(), Inicio::Propia);
    std::optional<TDatDec> dec;
    try {
        auto q = dat().CreateQuery(QStringLiteral(
            "SELECT * FROM DATDEC WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD"));
        clave(*q, AnioId, NroId, IdSolicitud);
        q->Open();
        // A missing row is not an error: the result is empty and no message is shown. A failed
        // read is also returned empty, so the message is the only difference the user sees.
        if (!q->Eof())
            dec = leeVersion(*q, AnioId, NroId, IdSolicitud, Full, SoloHeader, true, true);
    } catch (const std::exception& e) {
        // A declaration missing some of its children must not reach an editor, whose save would
        // delete the rows it never read.
        dec.reset();
        qbx::MuestraError(mensaje(e));
    }
    return dec;
}

// Finds a declaration by its registration number, looking only at the version whose request id is
// '0', and returns its contents without the stored identity. Messages and policy are not read.
std::optional<TDatDec> TdmPluvexDec::LeeDeclaracion(const QString& ANroregistro) {
    QBX_TRACE(kClase, "LeeDeclaracion");
    Lectura lectura(dat(), Inicio::Propia);
    std::optional<TDatDec> dec;
    try {
        auto q = dat().CreateQuery(
            QStringLiteral("SELECT * FROM DATDEC WHERE IDREGISTRADA = :NROREGISTRO AND IDSOLICITUD = '0'"));
        q->ParamByName(QStringLiteral("NROREGISTRO")).setAsString(ANroregistro);
        q->Open();
        if (!q->Eof()) {
            // The key must be read now, because leeVersion closes this query once it has the
            // header.
            const int anio = entero(*q, "ANIOID");
            const int numero = entero(*q, "NROID");
            dec = leeVersion(*q, anio, numero, QStringLiteral("0"), true, false, false, false);
            // leeVersion returns a value whenever it does not throw, so dec can be used without a
            // check. Year, number, request id, status and user are cleared on the declaration
            // itself; its children keep the key they were read with.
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
    return dec;
}

// The light variant of the read: documents arrive with their size but no image bytes, and at most
// MaxItems items are loaded. A negative MaxItems sets no limit, and 0 gives the declaration's own
// data without items.
std::optional<TDatDec> TdmPluvexDec::LeeDeclaracionVista(int AnioId, int NroId, const QString& IdSolicitud,
                                                         int MaxItems) {
    QBX_TRACE(kClase, "LeeDeclaracionVista");
    Lectura lectura(dat(), Inicio::Propia);
    std::optional<TDatDec> dec;
    try {
        auto q = dat().CreateQuery(QStringLiteral(
            "SELECT * FROM DATDEC WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD"));
        clave(*q, AnioId, NroId, IdSolicitud);
        q->Open();
        if (!q->Eof())
            dec = leeVersion(*q, AnioId, NroId, IdSolicitud, true, false, true, true, false, MaxItems);
    } catch (const std::exception& e) {
        dec.reset();
        qbx::MuestraError(mensaje(e));
    }
    return dec;
}

// Expects c open on the header row. It copies all it needs from that row, closes the query, and
// only then reads the children with queries of their own. Exceptions are left to the callers,
// which discard the partial result.
std::optional<TDatDec> TdmPluvexDec::leeVersion(TQBXQuery& c, int AnioId, int NroId, const QString& IdSolicitud,
                                                bool Full, bool SoloHeader, bool conMensajes, bool conPoliza,
                                                bool conImagenes, int maxItems) {
    TDatDec d;
    d.AnioId = AnioId;
    d.NroId = NroId;
    d.IdSolicitud = IdSolicitud;
    d.Estatus = entero(c, "ESTATUS");
    d.NombreUsuario = texto(c, "NOMUSRWIN");
    d.CorreoImpExp = texto(c, "CORREOIMPOEXPO");
    d.decTransito = texto(c, "DECTRANSITO");
    d.DatosAdicionales = texto(c, "DATOSADICIONALES");
    d.NroFactura = texto(c, "NROFACTURA");
    d.NroGuia = texto(c, "NROGUIA");
    // The extra-data texts are kept in Windows-1252; one that cannot be read stays empty.
    const auto textoExtra = [&c](const char* columna) {
        try {
            return qbx::fromWindows1252(c.FieldByName(QLatin1String(columna)).AsBytes());
        } catch (const std::exception&) {
            return QString();
        }
    };
    d.DatosExtra = textoExtra("DATOSEXTRA");
    d.DatosGuia = textoExtra("DATOSGUIA");
    d.DatosFactura = textoExtra("DATOSFACTURA");
    // These texts and the policy are used only after the header query is closed, so they are kept
    // in locals until it is known whether they are wanted.
    const QString manifiesto = texto(c, "MANIFIESTO");
    const QString titulo = texto(c, "TITULOTRANSPORTE");
    const QString cancela = texto(c, "CANCELAGLOBAL");
    const QByteArray poliza = conPoliza ? c.FieldByName(QStringLiteral("POLIZA")).AsBytes() : QByteArray();

    TCaratulaDec k;
    k.Setregimen(texto(c, "REGIMEN"));
    k.Setaduana(texto(c, "ADUANA"));
    k.idDeclarante = entero(c, "IDDECLARANTE");
    k.SetrucImpoExpo(texto(c, "RUCIMPOEXPO"));
    k.SetrucEmpresa(texto(c, "RUCEMPRESA"));
    k.SetdocDestProv(texto(c, "DOCDESTPROV"));
    k.SetnomDestProv(texto(c, "NOMDESTPROV"));
    k.SetdomDestProv(texto(c, "DOMDESTPROV"));
    k.SetnroPreimpreso(texto(c, "REFEXTERNA"));
    k.SetaduanaIngSal(texto(c, "ADUANAINGSAL"));
    k.SetpaisOrigen(texto(c, "PAISORIGEN"));
    k.SetpaisProcDestino(texto(c, "PAISPROCDESTINO"));
    k.pesoBruto = doble(c, "PESOBRUTO");
    k.cantidadBultos = doble(c, "CANTIDADBULTOS");
    k.SetclaseBultos(texto(c, "CLASEBULTOS"));
    k.canItems = entero(c, "CANITEMS");
    k.Setcomentario(texto(c, "COMENTARIO"));
    k.SetentFinancieraMed(texto(c, "ENTFINANCIERAMED"));
    k.SetcondicionEntrega(texto(c, "CONDICIONENTREGA"));
    k.SetdivisaFactura(texto(c, "DIVISAFACTURA"));
    k.totalFactura = doble(c, "TOTALFACTURA");
    k.cotDivFactura = doble(c, "COTDIVFACTURA");
    k.SetdivisaFlete(texto(c, "DIVISAFLETE"));
    k.totalFlete = doble(c, "TOTALFLETE");
    k.SetdivisaSeguro(texto(c, "DIVISASEGURO"));
    k.totalSeguro = doble(c, "TOTALSEGURO");
    k.totalOGastos = doble(c, "IMPORTEOGASTOS");
    k.totalAlmacenaje = doble(c, "TOTALALMACENAJE");
    k.SetformaPagoFac(texto(c, "FORMAPAGOFAC"));
    k.porcInteresFac = doble(c, "PORCINTERESFAC");
    k.SetmotivoSusp(texto(c, "MOTIVOSUSP"));
    k.plazo = entero(c, "PLAZO");
    k.SetdepAlmacenamiento(texto(c, "DEPALMACENAMIENTO"));
    k.divisaItems = texto(c, "DIVISAITEMS");
    k.cotDivItems = dobleNumerico(c, "CAMBIODIVTEMS", 6);
    k.SetmanifiestoCourrier(texto(c, "MANENTREGARAPIDA"));
    k.SetaduanaTransitoDest(texto(c, "ADUANATRANSDESTINO"));
    k.SetrutaTransito(texto(c, "RUTATRANSITO"));
    k.SetdepositoTransitoDest(texto(c, "DEPADUANATRANSITO"));
    k.NroFactura = d.NroFactura;
    k.NroRegistro = texto(c, "NROREGISTRO");
    k.CodExportador = texto(c, "CODEXPORTADOR");
    k.NroLicencia = texto(c, "NROLICENCIA");
    k.TipoExp = texto(c, "TIPOEXP");
    k.ModPago = texto(c, "MODPAGO");
    k.FormaPago = texto(c, "FORMAPAGO");
    k.PaisDestino = texto(c, "PAISDESTINO");
    k.FechaEmbarque = deFechaHora(c.FieldByName(QStringLiteral("FEMBARQUE")));
    k.Redestino = texto(c, "REDESTINO");
    k.MedioTrans = texto(c, "MEDIOTRANS");
    k.NombreDeclara = texto(c, "NOMDECLARA");
    k.indModalidadEspecial = texto(c, "MODALIDAD");
    d.IdRegistro = texto(c, "IDREGISTRADA");
    d.FechaRegistro = deFechaHora(c.FieldByName(QStringLiteral("FREGISTRO")));
    d.FechaAlta = deFechaHora(c.FieldByName(QStringLiteral("FALTA")));
    d.Aforador = texto(c, "AFORADOR");
    d.Canal = texto(c, "CANALASIGNADO");
    d.NroProyecto = entero(c, "NROPROYECTO");
    // From here on c has no row to read. A new header column has to be read above this line.
    c.Close();

    // The names of the importer or exporter and of the company are looked up by tax id, not read
    // from the header row. If the client table has no entry, nombreImpoExpo stays as constructed.
    if (const auto cliente = dat().BuscaDatosCliente(k.rucImpoExpo))
        k.nombreImpoExpo = cliente->Nombre;
    k.nombreEmpresa = refs().BuscaDescExportador(k.rucEmpresa, QStringLiteral("AGAD"));
    d.SetCaratula(std::move(k));

    // This test comes before any child query, so a header-only read ignores Full and costs one
    // extra query, the one for the liquidation id.
    if (SoloHeader) {
        d.IdLiquidacion = idLiquidacion(AnioId, NroId, IdSolicitud);
        return d;
    }
    // A limit of 0 or more becomes an item number, and -1 means no bound. With items 1, 4 and 6
    // and a limit of 2 the bound is 4, and both calls below must receive it.
    const int tope = maxItems >= 0 ? topeItems(AnioId, NroId, IdSolicitud, maxItems) : -1;
    HijosVersion hijos = leeHijos(AnioId, NroId, IdSolicitud, Full, conImagenes, tope);
    d.SetItems(leeItems(AnioId, NroId, IdSolicitud, hijos, Full, tope));
    const QList<TLineaBultoDec> lineas = LeeBultos(AnioId, NroId, IdSolicitud);
    // A packages record is made only if the manifest, the transport title or the package lines
    // hold something. Blank text counts as nothing, and the global cancellation mark alone is not
    // enough to create one.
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
        // Checked with contains because value would return a default record, and a declaration
        // without liquidation would then look like one with zero totals.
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
            if (conMensajes)
                liq.Mensajes = LeeMensajesLiquidacion(AnioId, NroId, IdSolicitud);
            d.SetLiquidacion(std::move(liq));
        }
        d.SetPagoDec(LeePagos(AnioId, NroId, IdSolicitud));
    }
    return d;
}

// EXTERNALAPPLIQID of the version's line 0, inside the reader's transaction.
QString TdmPluvexDec::idLiquidacion(int AnioId, int NroId, const QString& IdSolicitud) {
    auto q = dat().CreateQuery(QStringLiteral("SELECT EXTERNALAPPLIQID FROM DATDECLIQ WHERE ANIOID = :ANIOID AND "
                                              "NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD AND NROLINEA = 0"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->Open();
    return q->Eof() ? QString() : q->Fields(0).AsString();
}
