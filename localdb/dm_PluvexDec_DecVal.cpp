// Value declarations of the declaration store: reading, inserting, rewriting and deleting them,
// and the small updates of their suppliers' registration, status and association.
// Every value is a bound parameter; statements that repeat per row are made once and bound anew.

#include "dm_PluvexDec_DecVal.h"
#include "dm_PluvexDec_p.h"

#include "Globales_Clonas.h"
#include "dm_PluvexDat.h"
#include "dm_Referencias.h"
#include "qbx_datetime.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_recordfields.h"
#include "qbx_systemhelpers.h"
#include "qbx_trim.h"

#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>

#include <memory>

namespace dec = qbx::localdb::dec;

namespace {

// Traces and log entries carry the name of the combined store, although the methods here belong to
// TdmPluvexDecVal.
constexpr const char* kClase = "TdmPluvexDec";

// The exception text is taken as UTF-8, so accented letters reach the log and the user intact as
// long as the error was built that way.
QString mensaje(const std::exception& e) { return QString::fromUtf8(e.what()); }

// ---- column maps: one list per table serves both the insert and the read ----

template <class R> struct ColTexto {
    // Must be in upper case and equal to the column's name in the table: it becomes the parameter
    // name in the statements, and Fila looks it up among upper-cased field names.
    const char* columna;
    QString R::*miembro;
};
// The double columns need their own map type because a member pointer carries the type of its
// member; the loops over the list then pick ponDoble and Fila::doble.
template <class R> struct ColDoble {
    const char* columna;
    double R::*miembro;
};
// The map does not say whether the time of day is kept. The writer decides that per list:
// ponFechaHora for the suppliers' dates, ponFecha for the invoices' dates.
template <class R> struct ColFecha {
    const char* columna;
    TDateTime R::*miembro;
};
// Amounts are optional because a missing one must stay apart from an amount of 0. ponImporte and
// Fila::importe translate between the empty optional and the stored -1.
struct ColImporte {
    const char* columna;
    std::optional<TDouble> TDetValorAdu::*miembro;
};

// DECVAL columns written by the insert and the rewrite and read back as they are.
const ColTexto<TDecVal> kTextosDecVal[] = {
    {"DECLARACION", &TDecVal::declaracion},       {"PREIMPRESO", &TDecVal::PreImpreso},
    {"ADUANAINGRESO", &TDecVal::idAduanaIngreso}, {"ADUANADESPACHO", &TDecVal::idAduanaDespacho},
    {"RTNAGENTE", &TDecVal::rtnImportador},       {"NUMREGIMPORTADOR", &TDecVal::numRegImportador},
    {"DOMAGENTE", &TDecVal::dirImportador},       {"CIUDADAGENTE", &TDecVal::ciuImportador},
    {"PAISAGENTE", &TDecVal::paisImportador},     {"TELAGENTE", &TDecVal::telImportador},
    {"FAXAGENTE", &TDecVal::faxImportador},       {"EMAILAGENTE", &TDecVal::emailImportador},
    {"NIVELCOMERCIAL", &TDecVal::nivComImportador}, {"OTRONIVELCOMERCIAL", &TDecVal::otrNivComImportador},
    {"LUGARDEC", &TDecVal::LugarDeclaracion},     {"DATOSADICIONALES", &TDecVal::DatosAdicionales},
};

// IDDECASOC and FDECASOC are handled apart: they stay NULL while the supplier is unassociated.
const ColTexto<TProveedor> kTextosProveedor[] = {
    {"NOMBRE", &TProveedor::nombre},
    {"DOMICILIO", &TProveedor::domicilio},
    {"CONDCOMERCIAL", &TProveedor::condicionComercial},
    {"OTRACONDICION", &TProveedor::otraCondicion},
    {"CIUDAD", &TProveedor::Ciudad},
    {"PAIS", &TProveedor::Pais},
    {"TELEFONO", &TProveedor::Telefono},
    {"FAX", &TProveedor::Fax},
    {"EMAIL", &TProveedor::Email},
    {"IDDVA", &TProveedor::idDva},
    {"ADUANAINGRESO", &TProveedor::idAduanaIngreso},
    {"ADUANASALIDA", &TProveedor::idAduanaDespacho},
    {"DATOSADICIONALES", &TProveedor::DatosAdicionales},
};
// Stored with their time of day. FACEPTACION also decides the order in which LeeDeclaracionValor
// returns the suppliers, so changing it can move a supplier within the list.
const ColFecha<TProveedor> kFechasProveedor[] = {
    {"FREGISTRO", &TProveedor::FechaRegistro},
    {"FALTA", &TProveedor::FechaAlta},
    {"FACEPTACION", &TProveedor::FechaAceptacion},
};

// These columns live in DECVALF together with those of kFechasInfoFact, kImportes and
// kTextosFactura, and one insert joins the four lists. A column may stand in just one of them,
// because an INSERT that names a column twice is rejected.
const ColTexto<TInfoFact> kTextosInfoFact[] = {
    {"NROFACTURA", &TInfoFact::nroFactura},
    {"NOMINTERMEDIARIO", &TInfoFact::nomIntermediario},
    {"DOMINTERMEDIARIO", &TInfoFact::domIntermediario},
    {"CIUINTERMEDIARIO", &TInfoFact::ciuIntermediario},
    {"PAISINTERMEDIARIO", &TInfoFact::paisIntermediario},
    {"TELINTERMEDIARIO", &TInfoFact::telIntermediario},
    {"FAXINTERMEDIARIO", &TInfoFact::faxIntermediario},
    {"EMAILINTERMEDIARIO", &TInfoFact::emailIntermediario},
    {"TIPOINTERMEDIARIO", &TInfoFact::tipoIntermediario},
    {"OTROINTERMEDIARIO", &TInfoFact::otroIntermediario},
    {"NUMEROCONTRATO", &TInfoFact::numeroContrato},
    {"FORMAENVIO", &TInfoFact::formaEnvio},
    {"OTRAFORMAENVIO", &TInfoFact::otraFormaEnvio},
    {"PAGOEFECTUADO", &TInfoFact::pagoEfectuado},
    {"FORMAPAGO", &TInfoFact::formaPago},
    {"OTRAFORMAPAGO", &TInfoFact::otraFormaPago},
    {"PAISEXPORTACION", &TInfoFact::paisExportacion},
    {"RESTRICCIONES", &TInfoFact::restricciones},
    {"DESCRESTRICCIONES", &TInfoFact::descRestricciones},
    {"CONTRAPRESTACION", &TInfoFact::contraprestacion},
    {"DESCCONTRAPRESTACION", &TInfoFact::descContraprestacion},
    {"VENTACONDICIONADA", &TInfoFact::ventaCondicionada},
    {"VINCULACIONCOMPVEND", &TInfoFact::vinculacionCompVend},
    {"TIPOVINCULACION", &TInfoFact::tipoVinculacion},
    {"VINCINFLUENCIAPRECIO", &TInfoFact::vincInfluenciaPrecio},
    {"PAGODESCUENTOS", &TInfoFact::pagoDescuentos},
    {"CONCEPTOPORPAGOSDESC", &TInfoFact::conceptoPorPagosDesc},
    {"EXISTENCANONES", &TInfoFact::existenCanones},
    {"RAZONPAGO", &TInfoFact::razonPago},
};
// Invoice dates are kept as dates.
const ColFecha<TInfoFact> kFechasInfoFact[] = {
    {"FECHA", &TInfoFact::fecha},
    {"FECHACONTRATO", &TInfoFact::fechaContrato},
    {"FECHAEXPORTACION", &TInfoFact::fechaExportacion},
};
// Adding an amount takes one entry here and the column in DECVALF: the insert text, the binding in
// factura() and the reading in leeFactura all run over this list.
const ColImporte kImportes[] = {
    {"IMPORTEFACTURA", &TDetValorAdu::importeFactura},
    {"MONTOPAGOSIND", &TDetValorAdu::montoPagosInd},
    {"IMPORTEREALPAGADO", &TDetValorAdu::importeRealPagado},
    {"IMPORTECONTRAPRES", &TDetValorAdu::importeContraprestacion},
    {"IMPORTEREVERSION", &TDetValorAdu::importeReversion},
    {"GASTOSCOMISIONES", &TDetValorAdu::gastosComisiones},
    {"GASTOSEMBALAJES", &TDetValorAdu::gastosEmbalajes},
    {"VALORMATERIALESINC", &TDetValorAdu::valorMaterialesIncorporados},
    {"VALORHERRAMIENTASPROD", &TDetValorAdu::valorHerramientasProd},
    {"VALORMATERIALESCONS", &TDetValorAdu::valorMaterialesConsumidos},
    {"VALORINGENIERIAEXT", &TDetValorAdu::valorIngenieriaExt},
    {"VALORDERLICENCIA", &TDetValorAdu::valorDerLicencia},
    {"IMPORTETRANSPORTE", &TDetValorAdu::importeTransporte},
    {"IMPORTEMANIPULEO", &TDetValorAdu::importeManipuleo},
    {"IMPORTESEGURO", &TDetValorAdu::importeSeguro},
    {"IMPORTEAJUSTES", &TDetValorAdu::importeAjustes},
    {"IMPORTEASISTEC", &TDetValorAdu::importeAsistenciaTecnica},
    {"IMPORTETRANSPUERTO", &TDetValorAdu::importeTransportePuerto},
    {"IMPORTEIMPUESTOS", &TDetValorAdu::importeImpuestos},
    {"IMPORTEINTERESES", &TDetValorAdu::importeIntereses},
    {"IMPORTEOTRASDED", &TDetValorAdu::importeOtrasDeducciones},
    {"TOTALDEDUCCIONES", &TDetValorAdu::totalDeducciones},
    {"VALORADUANA", &TDetValorAdu::valorAduana},
};
// The part of DECVALF that belongs to TFactura itself. COTDIVISA is missing because it is a
// number; factura() and leeFactura treat it by hand.
const ColTexto<TFactura> kTextosFactura[] = {
    {"PAISTRANSACCION", &TFactura::PaisTrans},   {"INCOTERMS", &TFactura::IncoTerms},
    {"INCOTERMSEXT", &TFactura::IncoTermsExtra}, {"LUGARENTREGA", &TFactura::LugarEntrega},
    {"PAISEMBARQUE", &TFactura::PaisEmbarque},   {"DIVISA", &TFactura::Divisa},
    {"LUGAREMBARQUE", &TFactura::LugarEmbarque}, {"NRODVA", &TFactura::NroDVA},
    {"DATOSADICIONALES", &TFactura::DatosAdicionales},
};

// Text columns of DECVALL. The key columns and NROITEMVINCULADODEC are integers and are bound and
// read one by one in item() and leeItem.
const ColTexto<TItemDecValor> kTextosItem[] = {
    {"UNICOMERCIAL", &TItemDecValor::uniComercial},
    {"DESIGNACIONCOMERCIAL", &TItemDecValor::designacionComercial},
    {"MARCAMERCANCIAS", &TItemDecValor::marcaMercancias},
    {"MODELOMERCANCIAS", &TItemDecValor::modeloMercancias},
    {"ESTADOMERCANCIAS", &TItemDecValor::estadoMercancias},
    {"PAISORIMERCANCIAS", &TItemDecValor::paisOriMercancias},
    {"POSARANCELARIA", &TItemDecValor::posArancelaria},
    {"CARACTERISTICASMERCANCIAS", &TItemDecValor::caracteristicasMercancias},
    {"EMBARQUE", &TItemDecValor::Embarque},
    {"STOCK", &TItemDecValor::Stock},
    {"DATOSADICIONALES", &TItemDecValor::DatosAdicionales},
};
// These go through ponDoble as plain numbers, without the -1 marker of the invoice amounts, so an
// item figure of 0 and one that was never filled in look the same once stored.
const ColDoble<TItemDecValor> kDoblesItem[] = {
    {"CANTCOMERCIAL", &TItemDecValor::cantComercial},
    {"PRECIOUNITARIO", &TItemDecValor::precioUnitario},
    {"TOTALFOBUNITARIO", &TItemDecValor::totalFOBUnitario},
    {"PRECIOUNITARIOEXT", &TItemDecValor::PrecioUnitarioEx},
    {"TOTALFOBUNITARIOEXT", &TItemDecValor::TotalFOBUnitarioEx},
    {"MONTOFLETE", &TItemDecValor::Flete},
    {"MONTOSEGURO", &TItemDecValor::Seguro},
    {"MONTOOGASTOS", &TItemDecValor::OtrosGastos},
    {"MONTOFLETEEXT", &TItemDecValor::FleteEx},
    {"MONTOSEGUROEXT", &TItemDecValor::SeguroEx},
    {"MONTOOGASTOSEXT", &TItemDecValor::OtrosGastosEx},
    {"PESOBRUTO", &TItemDecValor::PesoBruto},
    {"PESONETO", &TItemDecValor::PesoNeto},
};

// ---- statement text ----

QString nombres(const QStringList& columnas, const QString& prefijo)
{
    // The prefix goes before each name, so A and B give "A, B" with an empty prefix and ":A, :B"
    // with a colon. An empty list gives an empty text.
    QStringList partes;
    for (const QString& c : columnas)
        partes << prefijo + c;
    return partes.join(QStringLiteral(", "));
}

// Every column takes the parameter of its own name; fijas are columns with a constant value.
QString insercion(const char* tabla, const QStringList& columnas, const QList<QPair<QString, QString>>& fijas = {})
{
    // Both lists are built from the same names in the same order, which keeps column and value in
    // step. For table T with columns A and B and the fixed pair C, 0 the result is "INSERT INTO T
    // (A, B, C) VALUES (:A, :B, 0)". Fixed values enter the text as they are, so they must be SQL
    // constants written in the code and not data.
    QString cols = nombres(columnas, QString());
    QString valores = nombres(columnas, QStringLiteral(":"));
    for (const auto& [columna, valor] : fijas) {
        cols += QStringLiteral(", ") + columna;
        valores += QStringLiteral(", ") + valor;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1StringView(tabla), cols, valores);
}

// Takes any of the column maps, as it needs nothing but the columna member. The order in which
// lists are added does not matter, since parameters are bound by name.
template <class Lista> void agregaColumnas(QStringList& columnas, const Lista& lista)
{
    for (const auto& c : lista)
        columnas << QLatin1StringView(c.columna);
}

// ---- binding ----

void ponTexto(TQBXQuery& q, const char* columna, const QString& valor)
{
    q.ParamByName(QLatin1StringView(columna)).setAsString(valor);
}

void ponEntero(TQBXQuery& q, const char* columna, qint64 valor)
{
    q.ParamByName(QLatin1StringView(columna)).setAsInteger(valor);
}

// Also the way by which ponImporte stores the invoice amounts, so both kinds of number reach the
// database as floating point.
void ponDoble(TQBXQuery& q, const char* columna, double valor)
{
    q.ParamByName(QLatin1StringView(columna)).setAsFloat(valor);
}

// The calendar day only.
void ponFecha(TQBXQuery& q, const char* columna, TDateTime valor)
{
    q.ParamByName(QLatin1StringView(columna)).setAsDate(qbx::toQDate(valor));
}

// Keeps the time of day. Use ponFecha where two values of the same day must compare equal.
void ponFechaHora(TQBXQuery& q, const char* columna, TDateTime valor)
{
    q.ParamByName(QLatin1StringView(columna)).setAsDateTime(qbx::toQDateTime(valor));
}

// An absent amount is stored as -1.
void ponImporte(TQBXQuery& q, const char* columna, const std::optional<TDouble>& valor)
{
    ponDoble(q, columna, valor ? valor->Valor : -1.0);
}

// ---- reading: the columns of a result found once by name ----

class Fila {
public:
    // Must be built after Open, when the fields of the result are known, and built again after
    // each new statement, because the positions belong to one result. It keeps a reference to the
    // query, so the query has to outlive it. Names are upper-cased to match the column maps; if a
    // result held the same name twice, the last one would win.
    explicit Fila(const TQBXQuery& q) : m_q(q)
    {
        for (int i = 0; i < q.FieldCount(); ++i)
            m_indices.insert(q.Fields(i).FieldName().toUpper(), i);
    }

    TQBXField campo(const char* columna) const
    {
        const auto it = m_indices.constFind(QLatin1StringView(columna));
        // A column missing from the table stops the read with its name in the message, instead of
        // leaving the member quietly at its default. As the reads use SELECT *, this is where a
        // table that lags behind the column maps shows up.
        if (it == m_indices.constEnd())
            throw qbx::Error(QStringLiteral("Campo '%1' no encontrado.").arg(QLatin1StringView(columna)));
        return m_q.Fields(*it);
    }
    QString texto(const char* columna) const { return campo(columna).AsString(); }
    qint32 entero(const char* columna) const { return campo(columna).AsInteger(); }
    double doble(const char* columna) const { return campo(columna).AsFloat(); }
    TDateTime fecha(const char* columna) const { return qbx::fromQDateTime(campo(columna).AsDateTime()); }
    // Stored values of 0 or more are amounts; -1 (or nothing) means none was given.
    std::optional<TDouble> importe(const char* columna) const
    {
        const TQBXField f = campo(columna);
        // NULL is tested first, then the sign. A stored 0 comes back as an amount of 0, while -1
        // and NULL both come back as an empty optional.
        if (f.IsNull() || f.AsFloat() < 0)
            return std::nullopt;
        return TDouble{f.AsFloat()};
    }

private:
    const TQBXQuery& m_q;
    QHash<QString, int> m_indices;
};

// The row type R and the list must agree: each entry holds a pointer to a member of R, so a list
// of another type does not compile. Values are read from the row on which the query stands at the
// moment of the call.
template <class R, class Lista> void leeTextos(const Fila& f, R& r, const Lista& lista)
{
    for (const auto& c : lista)
        r.*(c.miembro) = f.texto(c.columna);
}

template <class R, class Lista> void leeFechas(const Fila& f, R& r, const Lista& lista)
{
    for (const auto& c : lista)
        r.*(c.miembro) = f.fecha(c.columna);
}

// Binds one part of a statement's parameters. The statement must have been built from the same
// list, since each entry names a parameter that has to exist in it.
template <class R, class Lista> void ponTextos(TQBXQuery& q, const R& r, const Lista& lista)
{
    for (const auto& c : lista)
        ponTexto(q, c.columna, r.*(c.miembro));
}

// Turns the current DECVALP row into a supplier without its invoices; LeeDeclaracionValor hangs
// those on it afterwards by ProvId. ProvId is the place within the declaration, NumId the number
// that the supplier keeps across rewrites.
TProveedor leeProveedor(const Fila& f)
{
    TProveedor p;
    p.AnioId = f.entero("ANIOID");
    p.NroId = f.entero("NROID");
    p.ProvId = f.entero("PROVID");
    p.NumId = f.entero("NUMID");
    leeTextos(f, p, kTextosProveedor);
    leeFechas(f, p, kFechasProveedor);
    p.IdDecAsoc = f.texto("IDDECASOC");
    p.FechaDecAsoc = f.fecha("FDECASOC");
    // A DEVA with a customs number is registered, whatever its stored status says.
    p.Estatus = qbx::trimBlanks(p.idDva).isEmpty() ? f.entero("ESTATUS") : 2;
    return p;
}

// Reads one DECVALF row into three objects: the invoice, its data boxes and its value detail. The
// last two are created for every row, so an invoice saved without them comes back with both
// present. Its items are added later by LeeDeclaracionValor.
TFactura leeFactura(const Fila& f)
{
    TFactura fa;
    fa.AnioId = f.entero("ANIOID");
    fa.NroId = f.entero("NROID");
    fa.ProvId = f.entero("PROVID");
    fa.FactId = f.entero("FACTID");
    fa.AnioIdDec = f.entero("ANIOIDDEC");
    fa.NroIdDec = f.entero("NROIDDEC");
    leeTextos(f, fa, kTextosFactura);
    fa.CotDivisa = f.doble("COTDIVISA");
    TInfoFact& info = fa.InfoFact.emplace();
    leeTextos(f, info, kTextosInfoFact);
    leeFechas(f, info, kFechasInfoFact);
    TDetValorAdu& det = fa.DetValorAdu.emplace();
    for (const ColImporte& c : kImportes)
        det.*(c.miembro) = f.importe(c.columna);
    return fa;
}

// ProvId and FactId are read from the row because LeeDeclaracionValor groups the items by that
// pair to find the invoice they belong to.
TItemDecValor leeItem(const Fila& f)
{
    TItemDecValor it;
    it.AnioId = f.entero("ANIOID");
    it.NroId = f.entero("NROID");
    it.ProvId = f.entero("PROVID");
    it.FactId = f.entero("FACTID");
    it.NroItem = f.entero("NROITEM");
    it.nroItemVinculadoDec = f.entero("NROITEMVINCULADODEC");
    leeTextos(f, it, kTextosItem);
    for (const auto& c : kDoblesItem)
        it.*(c.miembro) = f.doble(c.columna);
    return it;
}

// Binds the two columns that identify a value declaration. All four tables carry them, so the
// statement must use the parameters ANIOID and NROID by exactly these names.
void ponClave(TQBXQuery& q, int AnioId, int NroId)
{
    ponEntero(q, "ANIOID", AnioId);
    ponEntero(q, "NROID", NroId);
}

// Rolls back what is open on this thread's connection; a failure here adds nothing to the report.
void revierte(TdmPluvexDat& dat)
{
    // The callers are already handling an error and still have to report it. If the rollback threw
    // as well, that second error would replace the first, so it goes to the log and stops here.
    try {
        dat.BackoutTransaction();
    } catch (const std::exception& e) {
        qbx::platform::logError(kClase, "BackoutTransaction", mensaje(e));
    }
}

} // namespace

// ---- the writer of suppliers, invoices and items ----

// Makes each insert statement once and binds it anew for every row of a save.
class TdmPluvexDecVal::EscritorDecVal {
public:
    // Being nested, the writer can use the store's connection module directly. It holds a
    // reference to the store and the open statements, so it is made as a local object for one save
    // and dropped at the end.
    explicit EscritorDecVal(TdmPluvexDecVal& almacen) : m_almacen(almacen) {}

    // Writes the supplier, then its invoices, and through them the items, so a parent row exists
    // before its children. ProvId comes from the caller's position in the list and may change from
    // one save to the next. The supplier is taken by non-const reference because a newly assigned
    // NumId is written back into it.
    void proveedor(int AnioId, int NroId, int ProvId, TProveedor& p)
    {
        // A supplier without a number gets one from the generator; one that has it keeps it. That
        // matters in a rewrite, which deletes and inserts the rows again: ActualizaEstatusDEVA and
        // GuardaRegistroDEVA find the supplier by NUMID and would miss it if the number changed.
        if (p.NumId < 1)
            p.NumId = m_almacen.ObtieneNumIdProveedor();
        TQBXQuery& q = sentencia(m_proveedor, [] {
            QStringList c{QStringLiteral("ANIOID"), QStringLiteral("NROID"), QStringLiteral("PROVID"),
                          QStringLiteral("NUMID"), QStringLiteral("ESTATUS"), QStringLiteral("IDDECASOC"),
                          QStringLiteral("FDECASOC")};
            agregaColumnas(c, kTextosProveedor);
            agregaColumnas(c, kFechasProveedor);
            return insercion("DECVALP", c);
        });
        ponClave(q, AnioId, NroId);
        ponEntero(q, "PROVID", ProvId);
        ponEntero(q, "NUMID", p.NumId);
        ponEntero(q, "ESTATUS", p.Estatus);
        ponTextos(q, p, kTextosProveedor);
        for (const auto& c : kFechasProveedor)
            ponFechaHora(q, c.columna, p.*(c.miembro));
        // NULL, not an empty text, marks an unassociated supplier, because
        // ObtieneListaDecValsSinAsociar searches with IS NULL. Both parameters are cleared
        // explicitly since the statement is reused: otherwise a supplier could be stored with the
        // association of the one before it.
        if (qbx::trimBlanks(p.IdDecAsoc).isEmpty()) {
            q.ParamByName(QStringLiteral("IDDECASOC")).Clear();
            q.ParamByName(QStringLiteral("FDECASOC")).Clear();
        } else {
            ponTexto(q, "IDDECASOC", p.IdDecAsoc);
            ponFechaHora(q, "FDECASOC", p.FechaDecAsoc);
        }
        q.ExecSQL();
        // Invoices are numbered by position, starting at 1: the entry at index 0 becomes FACTID 1.
        // The FactId held in the object is not used.
        for (qsizetype j = 0; j < p.Facturas.size(); ++j)
            factura(AnioId, NroId, ProvId, static_cast<int>(j + 1), p.Facturas.at(j));
    }

    // The key comes in as arguments and the invoice stays untouched, so its own AnioId, NroId,
    // ProvId and FactId do not show where it was stored. ANIOIDDEC and NROIDDEC are not part of
    // this insert; ActualizaFacturas sets them.
    void factura(int AnioId, int NroId, int ProvId, int FactId, const TFactura& fa)
    {
        TQBXQuery& q = sentencia(m_factura, [] {
            QStringList c{QStringLiteral("ANIOID"), QStringLiteral("NROID"), QStringLiteral("PROVID"),
                          QStringLiteral("FACTID"), QStringLiteral("COTDIVISA")};
            agregaColumnas(c, kTextosFactura);
            agregaColumnas(c, kTextosInfoFact);
            agregaColumnas(c, kFechasInfoFact);
            agregaColumnas(c, kImportes);
            return insercion("DECVALF", c);
        });
        ponClave(q, AnioId, NroId);
        ponEntero(q, "PROVID", ProvId);
        ponEntero(q, "FACTID", FactId);
        ponTextos(q, fa, kTextosFactura);
        ponDoble(q, "COTDIVISA", fa.CotDivisa);
        // An invoice without its data boxes or its value detail is stored with them empty.
        const TInfoFact info = fa.InfoFact.value_or(TInfoFact());
        ponTextos(q, info, kTextosInfoFact);
        for (const auto& c : kFechasInfoFact)
            ponFecha(q, c.columna, info.*(c.miembro));
        const TDetValorAdu det = fa.DetValorAdu.value_or(TDetValorAdu());
        for (const ColImporte& c : kImportes)
            ponImporte(q, c.columna, det.*(c.miembro));
        q.ExecSQL();
        // Runs after ExecSQL and uses another statement, so the bound values of the invoice are no
        // longer needed. Items are numbered like the invoices, from 1 in list order.
        for (qsizetype k = 0; k < fa.Items.size(); ++k)
            item(AnioId, NroId, ProvId, FactId, static_cast<int>(k + 1), fa.Items.at(k));
    }

    // The lowest level of the save. Its key has five parts, year, number, supplier, invoice and
    // item, of which the last three are positions in their lists.
    void item(int AnioId, int NroId, int ProvId, int FactId, int NroItem, const TItemDecValor& it)
    {
        TQBXQuery& q = sentencia(m_item, [] {
            QStringList c{QStringLiteral("ANIOID"), QStringLiteral("NROID"), QStringLiteral("PROVID"),
                          QStringLiteral("FACTID"), QStringLiteral("NROITEM"), QStringLiteral("NROITEMVINCULADODEC")};
            agregaColumnas(c, kTextosItem);
            agregaColumnas(c, kDoblesItem);
            return insercion("DECVALL", c);
        });
        ponClave(q, AnioId, NroId);
        ponEntero(q, "PROVID", ProvId);
        ponEntero(q, "FACTID", FactId);
        ponEntero(q, "NROITEM", NroItem);
        ponEntero(q, "NROITEMVINCULADODEC", it.nroItemVinculadoDec);
        ponTextos(q, it, kTextosItem);
        for (const auto& c : kDoblesItem)
            ponDoble(q, c.columna, it.*(c.miembro));
        q.ExecSQL();
    }

private:
    // Takes the function that builds the text, not the text itself, so the column lists are joined
    // once per table and save however many rows follow. A table with no rows to write never gets a
    // statement.
    template <class Texto> TQBXQuery& sentencia(std::unique_ptr<TQBXQuery>& q, Texto texto)
    {
        if (!q)
            q = m_almacen.m_dat.CreateQuery(texto());
        return *q;
    }

    TdmPluvexDecVal& m_almacen;
    std::unique_ptr<TQBXQuery> m_proveedor, m_factura, m_item;
};

// ---- the store ----

TdmPluvexDecVal::TdmPluvexDecVal(TdmPluvexDat& Dat, TdmReferencias& Refs) : m_dat(Dat), m_refs(Refs) {}

TdmPluvexDecVal::~TdmPluvexDecVal() = default;

// Returns an empty optional when there is no such declaration. Without Completa just the header
// and the importer's name are filled and the supplier list stays empty. It joins a transaction
// that is already open, which lets ObtieneListaDecValsSinAsociar call it in a loop inside its own;
// otherwise it begins and ends one here.
std::optional<TDecVal> TdmPluvexDecVal::LeeDeclaracionValor(int AnioId, int NroId, bool Completa)
{
    QBX_TRACE(kClase, "LeeDeclaracionValor");
    std::optional<TDecVal> resultado;
    const bool propia = !m_dat.InTransaction();
    if (propia)
        m_dat.BeginTransaction();
    try {
        auto q = m_dat.CreateQuery(QStringLiteral("SELECT * FROM DECVAL WHERE ANIOID = :ANIOID AND NROID = :NROID"));
        ponClave(*q, AnioId, NroId);
        q->Open();
        if (!q->Eof()) {
            const Fila f(*q);
            TDecVal& d = resultado.emplace();
            d.AnioId = f.entero("ANIOID");
            d.NroId = f.entero("NROID");
            d.AnioIdDec = f.entero("ANIOIDDEC");
            d.NroIdDec = f.entero("NROIDDEC");
            d.idDeclarante = f.entero("IDDECLARANTE");
            d.observaciones = f.texto("COMENTARIO");
            d.fechaAceptDecla = f.fecha("FACEPTACION");
            d.idDva = f.texto("IDREGISTRADA");
            d.FRegistro = f.fecha("FREGISTRO");
            leeTextos(f, d, kTextosDecVal);
        }
        q->Close();

        // DECVAL has no column for the importer's name, so it is looked up by the importer's RTN:
        // first in the stored client data, and failing that in the references under "IMEX".
        if (resultado) {
            TDecVal& d = *resultado;
            if (const std::optional<TDatosCliente> cliente = m_dat.BuscaDatosCliente(d.rtnImportador))
                d.nomImportador = cliente->Nombre;
            else
                d.nomImportador = m_refs.BuscaDescExportador(d.rtnImportador, QStringLiteral("IMEX"));
        }

        if (resultado && Completa) {
            TDecVal& d = *resultado;
            // One query per table for the whole value declaration; the rows are grouped here.
            q->setSQL(QStringLiteral("SELECT * FROM DECVALP WHERE ANIOID = :ANIOID AND NROID = :NROID "
                                     "ORDER BY FACEPTACION DESC, PROVID"));
            ponClave(*q, AnioId, NroId);
            q->Open();
            {
                const Fila f(*q);
                // Suppliers arrive by acceptance date, newest first, and not by PROVID. If
                // supplier 2 was accepted after supplier 1, the list is 2, 1, and a later
                // ModificaDeclaracionValor with that list stores them as PROVID 1 and 2 in the new
                // order. Their NumId stays the same.
                for (; !q->Eof(); q->Next())
                    d.Provedores.append(leeProveedor(f));
            }
            q->Close();

            QHash<int, QList<TFactura>> facturas;
            q->setSQL(QStringLiteral("SELECT * FROM DECVALF WHERE ANIOID = :ANIOID AND NROID = :NROID "
                                     "ORDER BY PROVID, FACTID"));
            ponClave(*q, AnioId, NroId);
            q->Open();
            {
                const Fila f(*q);
                for (; !q->Eof(); q->Next()) {
                    TFactura fa = leeFactura(f);
                    facturas[fa.ProvId].append(std::move(fa));
                }
            }
            q->Close();
            // The invoices are matched by ProvId and not by list position, as the two orders
            // differ. take moves the group out of the table and gives an empty list for a supplier
            // without invoices.
            for (TProveedor& p : d.Provedores)
                p.Facturas = facturas.take(p.ProvId);

            QHash<QPair<int, int>, QList<TItemDecValor>> items;
            q->setSQL(QStringLiteral("SELECT * FROM DECVALL WHERE ANIOID = :ANIOID AND NROID = :NROID "
                                     "ORDER BY PROVID, FACTID, NROITEM"));
            ponClave(*q, AnioId, NroId);
            q->Open();
            {
                const Fila f(*q);
                for (; !q->Eof(); q->Next()) {
                    TItemDecValor it = leeItem(f);
                    // The invoice number alone is not enough, since it starts again at 1 for each
                    // supplier: invoice 1 of supplier 2 has the key (2, 1) and stays apart from
                    // (1, 1). Rows come sorted by NROITEM, so each group keeps the item order.
                    items[qMakePair(it.ProvId, it.FactId)].append(std::move(it));
                }
            }
            q->Close();
            for (TProveedor& p : d.Provedores)
                for (TFactura& fa : p.Facturas)
                    fa.Items = items.take(qMakePair(fa.ProvId, fa.FactId));
        }
        if (propia)
            m_dat.EndTransaction();
    } catch (const std::exception& e) {
        qbx::platform::logError(kClase, "LeeDeclaracionValor", mensaje(e));
        // A transaction that the caller opened is left for the caller to end or roll back.
        if (propia)
            revierte(m_dat);
        qbx::MuestraError(mensaje(e));
    }
    if (resultado)
        qbx::markAssigned(*resultado);
    return resultado;
}

// Stores a new declaration in one transaction: header, suppliers with invoices and items, then the
// client data. DecVal is changed on the way, receiving its year and number and the NumId of each
// new supplier. The result is the row for a list of declarations, built from the same time and
// user that were stored, so the caller need not read it back.
std::optional<TItemListaDecVal> TdmPluvexDecVal::GuardaDeclaracionValor(TDecVal& DecVal)
{
    QBX_TRACE(kClase, "GuardaDeclaracionValor");
    const bool propia = !m_dat.InTransaction();
    if (propia)
        m_dat.BeginTransaction();
    try {
        const QDateTime ahora = QDateTime::currentDateTime();
        const QString usuario = qbx::platform::GetLoginName();
        // The year is taken from the same moment as FECHAALTA, so the key and the creation date
        // cannot fall in different years when a save runs across midnight on New Year's Eve.
        DecVal.AnioId = ahora.date().year();
        DecVal.NroId = ObtieneNroIdDecVal();

        QStringList columnas{QStringLiteral("ANIOID"),        QStringLiteral("NROID"),
                             QStringLiteral("ANIOIDDEC"),     QStringLiteral("NROIDDEC"),
                             QStringLiteral("IDDECLARANTE"),  QStringLiteral("COMENTARIO"),
                             QStringLiteral("OBSERVACIONES"), QStringLiteral("FECHAALTA"),
                             QStringLiteral("FACEPTACION"),   QStringLiteral("NOMUSRWIN"),
                             QStringLiteral("IDDECVAL")};
        agregaColumnas(columnas, kTextosDecVal);
        // A new value declaration always starts saved (status 0).
        auto q = m_dat.CreateQuery(insercion("DECVAL", columnas, {{QStringLiteral("ESTATUS"), QStringLiteral("0")}}));
        ponClave(*q, DecVal.AnioId, DecVal.NroId);
        ponEntero(*q, "ANIOIDDEC", 0);
        ponEntero(*q, "NROIDDEC", 0);
        ponEntero(*q, "IDDECLARANTE", DecVal.idDeclarante);
        // Both columns start with the same text. LeeDeclaracionValor reads observaciones from
        // COMENTARIO, while ActualizaObsDecVal changes just OBSERVACIONES.
        ponTexto(*q, "COMENTARIO", DecVal.observaciones);
        ponTexto(*q, "OBSERVACIONES", DecVal.observaciones);
        q->ParamByName(QStringLiteral("FECHAALTA")).setAsDateTime(ahora);
        ponFecha(*q, "FACEPTACION", DecVal.fechaAceptDecla);
        ponTexto(*q, "NOMUSRWIN", usuario);
        // A random identifier of the stored value declaration, from -1 to 2147483645.
        ponEntero(*q, "IDDECVAL", static_cast<qint64>(QRandomGenerator::global()->bounded(2147483647)) - 1);
        ponTextos(*q, DecVal, kTextosDecVal);
        q->ExecSQL();

        EscritorDecVal escritor(*this);
        for (qsizetype i = 0; i < DecVal.Provedores.size(); ++i)
            escritor.proveedor(DecVal.AnioId, DecVal.NroId, static_cast<int>(i + 1), DecVal.Provedores[i]);

        escribeCliente(DecVal);

        if (propia)
            m_dat.EndTransaction();

        TItemListaDecVal fila;
        fila.AnioId = DecVal.AnioId;
        fila.NroId = DecVal.NroId;
        fila.FechaAlta = qbx::fromQDateTime(ahora);
        fila.Estatus = 0;
        fila.NomUsuario = usuario;
        return fila;
    } catch (const std::exception& e) {
        qbx::platform::logError(kClase, "GuardaDeclaracionValor", mensaje(e));
        // Inside a caller's transaction the error is passed on, because only the caller can undo
        // the whole of its work. With a transaction of its own the method rolls back, shows the
        // message and returns an empty optional.
        if (!propia)
            throw qbx::Error(mensaje(e));
        revierte(m_dat);
        qbx::MuestraError(mensaje(e));
        return std::nullopt;
    }
}

// Refreshes the client record with what this declaration says of the importer. LeeDeclaracionValor
// takes the importer's name from that record, so a changed name reaches later reads through here.
void TdmPluvexDecVal::escribeCliente(const TDecVal& DecVal)
{
    TDatosCliente cliente;
    cliente.RTN = DecVal.rtnImportador;
    cliente.Nombre = DecVal.nomImportador;
    cliente.Direccion = DecVal.dirImportador;
    cliente.Ciudad = DecVal.ciuImportador;
    cliente.Pais = DecVal.paisImportador;
    cliente.Telefono = DecVal.telImportador;
    cliente.Fax = DecVal.faxImportador;
    cliente.Email = DecVal.emailImportador;
    cliente.NivelCom = DecVal.nivComImportador;
    cliente.ONivel = DecVal.otrNivComImportador;
    // The client row is rewritten whole: without the registration number it would lose it.
    cliente.numRegImportador = DecVal.numRegImportador;
    m_dat.AgregaDatosCliente(cliente);
}

// Stores one supplier with all its invoices and items under the given key. It begins no
// transaction for the rows, so several calls form one unit only if the caller has opened one. The
// writer lasts for this call alone, so its statements are made again each time; a full save shares
// one writer instead.
void TdmPluvexDecVal::GuardaProvedor(int AnioId, int NroId, int ProvId, TProveedor& Provedor)
{
    EscritorDecVal(*this).proveedor(AnioId, NroId, ProvId, Provedor);
}

void TdmPluvexDecVal::GuardaFactura(int AnioId, int NroId, int ProvId, int FactId, const TFactura& Factura)
{
    EscritorDecVal(*this).factura(AnioId, NroId, ProvId, FactId, Factura);
}

void TdmPluvexDecVal::GuardaItemFactura(int AnioId, int NroId, int ProvId, int FactId, int NroItem,
                                        const TItemDecValor& Item)
{
    EscritorDecVal(*this).item(AnioId, NroId, ProvId, FactId, NroItem, Item);
}

// Links stored invoices to the declaration AnioId, NroId. The rows are found by the keys inside
// each invoice, which therefore must come from a read and not from an object that was just saved.
// All links are made in one transaction; on an error it is rolled back and logged, and the caller
// is not told.
void TdmPluvexDecVal::ActualizaFacturas(const TDecVal& ADecVal, int AnioId, int NroId)
{
    QBX_TRACE(kClase, "ActualizaFacturas");
    m_dat.BeginTransaction();
    try {
        auto q = m_dat.CreateQuery(QStringLiteral(
            "UPDATE DECVALF SET ANIOIDDEC = :ANIOIDDEC, NROIDDEC = :NROIDDEC WHERE ANIOID = :ANIOID AND "
            "NROID = :NROID AND  PROVID = :PROVID AND FACTID = :FACTID"));
        for (const TProveedor& p : ADecVal.Provedores)
            for (const TFactura& fa : p.Facturas) {
                if (!fa.InfoFact)
                    continue;
                ponEntero(*q, "ANIOIDDEC", AnioId);
                ponEntero(*q, "NROIDDEC", NroId);
                ponClave(*q, fa.AnioId, fa.NroId);
                ponEntero(*q, "PROVID", fa.ProvId);
                ponEntero(*q, "FACTID", fa.FactId);
                q->ExecSQL();
            }
        m_dat.EndTransaction();
    } catch (const std::exception& e) {
        qbx::platform::logError(kClase, "ActualizaFacturas", mensaje(e));
        revierte(m_dat);
    }
}

// Returns one entry per unassociated supplier, not per declaration: a declaration with three
// suppliers, one of them associated, gives two entries. The keys are collected first and the
// declarations read afterwards, newest first by FECHAALTA.
QList<TDecVal> TdmPluvexDecVal::ObtieneListaDecValsSinAsociar(const QString& ARtn, TDateTime AFechaIni,
                                                              TDateTime AFechaFin)
{
    QBX_TRACE(kClase, "ObtieneListaDecValsSinAsociar");
    QList<TDecVal> resultado;
    m_dat.BeginTransaction();
    try {
        auto q = m_dat.CreateQuery(QStringLiteral(
            "SELECT DECVAL.ANIOID, DECVAL.NROID FROM DECVAL INNER JOIN DECVALP ON DECVALP.ANIOID = DECVAL.ANIOID "
            "AND DECVALP.NROID = DECVAL.NROID WHERE DECVAL.RTNAGENTE = :RTNAGENTE AND DECVAL.FECHAALTA >= :FECHAINI "
            "AND DECVAL.FECHAALTA <= :FECHAFIN AND DECVALP.IDDECASOC IS NULL AND DECVALP.IDDVA IS NOT NULL "
            "AND DECVALP.IDDVA <> '' ORDER BY DECVAL.FECHAALTA DESC"));
        ponTexto(*q, "RTNAGENTE", ARtn);
        q->ParamByName(QStringLiteral("FECHAINI")).setAsDate(qbx::toQDate(AFechaIni));
        // Up to the first moment of the next day, so that all of the last day counts.
        q->ParamByName(QStringLiteral("FECHAFIN")).setAsDate(qbx::toQDate(AFechaFin).addDays(1));
        q->Open();
        QList<QPair<int, int>> claves;
        for (; !q->Eof(); q->Next()) {
            const QPair<int, int> clave(q->Fields(0).AsInteger(), q->Fields(1).AsInteger());
            // The join gives a row for each matching supplier, so a declaration with two of them
            // appears twice. Keeping the first appearance preserves the date order and avoids
            // reading the declaration again.
            if (!claves.contains(clave))
                claves << clave;
        }
        q->Close();

        for (const auto& [anio, nro] : claves) {
            const std::optional<TDecVal> dec = LeeDeclaracionValor(anio, nro, true);
            if (!dec)
                continue;
            for (const TProveedor& p : dec->Provedores) {
                if (!p.IdDecAsoc.isEmpty())
                    continue;
                TDecVal entrada = qbx::ClonaTDecVal(*dec, false);
                entrada.Provedores.append(qbx::ClonaTProvedor(p));
                resultado.append(std::move(entrada));
            }
        }
        m_dat.EndTransaction();
    } catch (const std::exception& e) {
        qbx::platform::logError(kClase, "ObtieneListaDecValsSinAsociar", mensaje(e));
        // This method writes nothing, so the transaction is ended in the normal way even after an
        // error, and rolled back only if ending it fails too. The first error is the one thrown to
        // the caller.
        try {
            m_dat.EndTransaction();
        } catch (const std::exception& fin) {
            qbx::platform::logError(kClase, "ObtieneListaDecValsSinAsociar", mensaje(fin));
            revierte(m_dat);
        }
        throw qbx::Error(mensaje(e));
    }
    return resultado;
}

// ---- small updates ----

void TdmPluvexDecVal::ActualizaObsDecVal(const QString& Observaciones, int AnioId, int NroId)
{
    QBX_TRACE(kClase, "ActualizaObsDecVal");
    m_dat.BeginTransaction();
    try {
        auto q = m_dat.CreateQuery(
            QStringLiteral("UPDATE DECVAL SET OBSERVACIONES = :OBSERVACIONES WHERE ANIOID = :ANIOID AND NROID = :NROID"));
        ponTexto(*q, "OBSERVACIONES", Observaciones);
        ponClave(*q, AnioId, NroId);
        q->ExecSQL();
        m_dat.EndTransaction();
    } catch (const std::exception& e) {
        qbx::platform::logError(kClase, "ActualizaObsDecVal", mensaje(e));
        revierte(m_dat);
    }
}

// Marks suppliers by their DVA number alone, with no declaration key, so each DECVALP row with
// that number is updated. Number and time of the association are bound once and the loop changes
// just IDDVA, which gives all suppliers of the call the same FDECASOC. A number that matches no
// row is no error.
bool TdmPluvexDecVal::ActualizaAsociacion(const QString& AIdregistro, const QList<TProveedor>& AProvedores)
{
    QBX_TRACE(kClase, "ActualizaAsociacion");
    const QDateTime ahora = QDateTime::currentDateTime();
    return dec::propia(m_dat, [&] {
        auto q = m_dat.CreateQuery(QStringLiteral(
            "UPDATE DECVALP SET IDDECASOC = :IDDECASOC, FDECASOC = :FDECASOC  WHERE IDDVA = :IDDVA"));
        ponTexto(*q, "IDDECASOC", AIdregistro);
        q->ParamByName(QStringLiteral("FDECASOC")).setAsDateTime(ahora);
        for (const TProveedor& p : AProvedores) {
            // A supplier without a DVA number names no DEVA: matching on the empty number would
            // mark every unregistered supplier of every value declaration.
            if (qbx::trimBlanks(p.idDva).isEmpty())
                continue;
            ponTexto(*q, "IDDVA", p.idDva);
            q->ExecSQL();
        }
    });
}

// Every call uses up a number: a generator of the database is not set back by a rollback, so
// failed saves leave gaps and no two suppliers receive the same number. Returns 0 if the query
// gives no row. Errors are passed on, after rolling back a transaction begun here.
int TdmPluvexDecVal::ObtieneNumIdProveedor()
{
    QBX_TRACE(kClase, "ObtieneNumIdProveedor");
    const bool propia = !m_dat.InTransaction();
    if (propia)
        m_dat.BeginTransaction();
    int numero = 0;
    try {
        auto q = m_dat.CreateQuery(QStringLiteral("SELECT GEN_ID(GEN_PROVNUMID,1) FROM rdb$database"));
        q->Open();
        if (!q->Eof())
            numero = q->Fields(0).AsInteger();
        q->Close();
    } catch (...) {
        if (propia)
            revierte(m_dat);
        throw;
    }
    if (propia)
        m_dat.EndTransaction();
    return numero;
}

// Begins no transaction of its own; GuardaDeclaracionValor calls it with one already open. The
// generator does not start again with the year, and gaps are normal here too.
int TdmPluvexDecVal::ObtieneNroIdDecVal()
{
    QBX_TRACE(kClase, "ObtieneNroIdDecVal");
    auto q = m_dat.CreateQuery(QStringLiteral("SELECT GEN_ID(GEN_NROIDDECVAL,1) FROM rdb$database"));
    q->Open();
    return q->Eof() ? 0 : q->Fields(0).AsInteger();
}

void TdmPluvexDecVal::ActualizaEstatusDEVA(int AAnioId, int ANroId, int AProvId, int AEstatus)
{
    QBX_TRACE(kClase, "ActualizaEstatusDEVA");
    dec::propia(m_dat, [&] {
        auto q = m_dat.CreateQuery(QStringLiteral(
            "UPDATE DECVALP SET ESTATUS = :ESTATUS WHERE ANIOID = :ANIOID AND NROID = :NROID AND NUMID = :NUMID"));
        ponEntero(*q, "ESTATUS", AEstatus);
        ponClave(*q, AAnioId, ANroId);
        // AProvId is compared with NUMID, the supplier's lasting number, and not with the PROVID
        // column. Passing the position in the list would hit another supplier or none.
        ponEntero(*q, "NUMID", AProvId);
        q->ExecSQL();
    });
}

// Stores the customs number of a DEVA, its time and status 2 together. The status agrees with
// leeProveedor, which reports 2 for any supplier with a number. An empty number is refused before
// the database is touched. As in ActualizaEstatusDEVA, AProvId is matched against NUMID.
bool TdmPluvexDecVal::GuardaRegistroDEVA(int AAnioId, int ANroId, int AProvId, const QString& AIdRegistro)
{
    QBX_TRACE(kClase, "GuardaRegistroVal");
    if (AIdRegistro.isEmpty())
        return false;
    return dec::propia(m_dat, [&] {
        auto q = m_dat.CreateQuery(QStringLiteral(
            "UPDATE DECVALP SET IDDVA = :IDDVA, FREGISTRO = :FREGISTRO, ESTATUS = 2 WHERE ANIOID = :ANIOID AND "
            "NROID = :NROID AND NUMID = :NUMID"));
        ponTexto(*q, "IDDVA", AIdRegistro);
        q->ParamByName(QStringLiteral("FREGISTRO")).setAsDateTime(QDateTime::currentDateTime());
        ponClave(*q, AAnioId, ANroId);
        ponEntero(*q, "NUMID", AProvId);
        q->ExecSQL();
    });
}

// ---- rewrite and deletion ----

bool TdmPluvexDecVal::ModificaDeclaracionValor(int AnioId, int NroId, TDecVal& DecVal)
{
    QBX_TRACE(kClase, "ModificaDeclaracionValor");
    return dec::uneOPropia(m_dat, [&] {
        // Must come before the writer runs. Suppliers are numbered from 1 again, and the new rows
        // would otherwise stand beside the old ones under the same keys. With false the DECVAL row
        // survives for the update below.
        BorraDeclaracionValor(AnioId, NroId, false);

        QStringList asignaciones;
        for (const char* c : {"IDDECLARANTE", "COMENTARIO", "FECHAALTA", "FACEPTACION", "NOMUSRWIN", "OBSERVACIONES"})
            asignaciones << QStringLiteral("%1 = :%1").arg(QLatin1StringView(c));
        // The text list of the insert also builds the assignments, each entry giving for example
        // "PAISAGENTE = :PAISAGENTE". A column added to the list is thus covered by both
        // statements.
        for (const auto& c : kTextosDecVal)
            asignaciones << QStringLiteral("%1 = :%1").arg(QLatin1StringView(c.columna));
        auto q = m_dat.CreateQuery(QStringLiteral("UPDATE DECVAL SET %1 WHERE ANIOID = :ANIOID AND NROID = :NROID")
                                       .arg(asignaciones.join(QStringLiteral(", "))));
        ponEntero(*q, "IDDECLARANTE", DecVal.idDeclarante);
        ponTexto(*q, "COMENTARIO", DecVal.observaciones);
        ponTexto(*q, "OBSERVACIONES", DecVal.observaciones);
        // FECHAALTA moves to the moment of the rewrite, so the declaration is found under its new
        // date when ObtieneListaDecValsSinAsociar searches by period.
        q->ParamByName(QStringLiteral("FECHAALTA")).setAsDateTime(QDateTime::currentDateTime());
        ponFecha(*q, "FACEPTACION", DecVal.fechaAceptDecla);
        ponTexto(*q, "NOMUSRWIN", qbx::platform::GetLoginName());
        ponTextos(*q, DecVal, kTextosDecVal);
        ponClave(*q, AnioId, NroId);
        q->ExecSQL();

        EscritorDecVal escritor(*this);
        for (qsizetype i = 0; i < DecVal.Provedores.size(); ++i)
            escritor.proveedor(AnioId, NroId, static_cast<int>(i + 1), DecVal.Provedores[i]);

        escribeCliente(DecVal);
    });
}

// Deletes by year and number in each table and needs no list of suppliers. It opens no transaction
// and catches nothing, so both callers run it inside theirs; a failure halfway must be undone
// there.
void TdmPluvexDecVal::BorraDeclaracionValor(int AnioId, int NroId, bool ConEncabezado)
{
    QBX_TRACE(kClase, "BorraDeclaracionValor");
    QStringList tablas{QStringLiteral("DECVALP"), QStringLiteral("DECVALF"), QStringLiteral("DECVALL")};
    if (ConEncabezado)
        tablas.prepend(QStringLiteral("DECVAL"));
    for (const QString& tabla : tablas) {
        auto q = m_dat.CreateQuery(QStringLiteral("DELETE FROM %1 WHERE ANIOID = :ANIOID AND NROID = :NROID").arg(tabla));
        ponClave(*q, AnioId, NroId);
        q->ExecSQL();
    }
}

// Removes the header as well as the detail tables as one unit of work. Deleting a declaration that
// does not exist affects no rows and raises no error in the DELETE statements.
bool TdmPluvexDecVal::EliminaDeclaracionValor(int AnioId, int NroId)
{
    QBX_TRACE(kClase, "EliminaDeclaracionValor");
    return dec::propia(m_dat, [&] {
        BorraDeclaracionValor(AnioId, NroId, true);
    });
}
