// Value declarations of the declaration store: reading, inserting, rewriting and deleting them,
// and the small updates of their suppliers' registration, status and association.
// Every value is a bound parameter; statements that repeat per row are made once and bound anew.

#include "dm_PluvexDec_DecVal.h"
#include "dm_PluvexDec_p.h"
#include "qbx_columnas.h"

#include "Globales_Clonas.h"
#include "dm_PluvexDat.h"
#include "dm_Referencias.h"
#include "qbx_datetime.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_montosdetalle.h"
#include "qbx_recordfields.h"
#include "qbx_systemhelpers.h"
#include "qbx_trim.h"

#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>

#include <array>
#include <memory>
#include <optional>

namespace dec = qbx::localdb::dec;

namespace {

// Name under which traces and errors are logged. It says TdmPluvexDec although the methods belong
// to TdmPluvexDecVal, so look for the shorter name when searching the log for these operations.
constexpr const char* kClaseDecVal = "TdmPluvexDec";

// The exception's bytes are decoded as UTF-8. The same text then serves the log, the message shown
// to the user and, where the error is passed on, the new qbx::Error.
QString mensajeDecVal(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// ---- column maps: one list per table serves the insert, the rewrite and the read ----

using enum mapa::Regla;
// In most of the lists below the SQL definition is nullptr, because the tables are created
// elsewhere and the lists serve only to bind and read. A column's name is also the name of its
// parameter in the statements, so the two can't differ.
template <class R> using Col = mapa::Columna<R>;

// DECVAL columns written by the insert and the rewrite and read back as they are; the table's
// definition is the store's own (SentenciasCreacion).
const Col<TDecVal> kColumnasDecVal[] = {
    {"DECLARACION", nullptr, Texto, &TDecVal::declaracion},
    {"PREIMPRESO", nullptr, Texto, &TDecVal::PreImpreso},
    {"ADUANAINGRESO", nullptr, Texto, &TDecVal::idAduanaIngreso},
    {"ADUANADESPACHO", nullptr, Texto, &TDecVal::idAduanaDespacho},
    {"RTNAGENTE", nullptr, Texto, &TDecVal::rtnImportador},
    {"NUMREGIMPORTADOR", nullptr, Texto, &TDecVal::numRegImportador},
    {"DOMAGENTE", nullptr, Texto, &TDecVal::dirImportador},
    {"CIUDADAGENTE", nullptr, Texto, &TDecVal::ciuImportador},
    {"PAISAGENTE", nullptr, Texto, &TDecVal::paisImportador},
    {"TELAGENTE", nullptr, Texto, &TDecVal::telImportador},
    {"FAXAGENTE", nullptr, Texto, &TDecVal::faxImportador},
    {"EMAILAGENTE", nullptr, Texto, &TDecVal::emailImportador},
    {"NIVELCOMERCIAL", nullptr, Texto, &TDecVal::nivComImportador},
    {"OTRONIVELCOMERCIAL", nullptr, Texto, &TDecVal::otrNivComImportador},
    {"LUGARDEC", nullptr, Texto, &TDecVal::LugarDeclaracion},
    {"DATOSADICIONALES", nullptr, Texto, &TDecVal::DatosAdicionales},
};

// IDDECASOC and FDECASOC are handled apart: they stay NULL while the supplier is unassociated.
const Col<TProveedor> kColumnasProveedor[] = {
    {"NOMBRE", nullptr, Texto, &TProveedor::nombre},
    {"DOMICILIO", nullptr, Texto, &TProveedor::domicilio},
    {"CONDCOMERCIAL", nullptr, Texto, &TProveedor::condicionComercial},
    {"OTRACONDICION", nullptr, Texto, &TProveedor::otraCondicion},
    {"CIUDAD", nullptr, Texto, &TProveedor::Ciudad},
    {"PAIS", nullptr, Texto, &TProveedor::Pais},
    {"TELEFONO", nullptr, Texto, &TProveedor::Telefono},
    {"FAX", nullptr, Texto, &TProveedor::Fax},
    {"EMAIL", nullptr, Texto, &TProveedor::Email},
    {"IDDVA", nullptr, Texto, &TProveedor::idDva},
    {"ADUANAINGRESO", nullptr, Texto, &TProveedor::idAduanaIngreso},
    {"ADUANASALIDA", nullptr, Texto, &TProveedor::idAduanaDespacho},
    {"DATOSADICIONALES", nullptr, Texto, &TProveedor::DatosAdicionales},
    {"FREGISTRO", nullptr, FechaHora, &TProveedor::FechaRegistro},
    {"FALTA", nullptr, FechaHora, &TProveedor::FechaAlta},
    {"FACEPTACION", nullptr, FechaHora, &TProveedor::FechaAceptacion},
};

// This list, kColumnasInfoFact and kColumnasDetValorAdu all describe columns of DECVALF and are
// joined into a single INSERT. A name may therefore stand in only one of them: a repeated one
// would appear twice in the statement. COTDIVISA is missing on purpose, as it is bound in
// factura() and read in LectorFacturas.
const Col<TFactura> kColumnasFactura[] = {
    {"PAISTRANSACCION", nullptr, Texto, &TFactura::PaisTrans},
    {"INCOTERMS", nullptr, Texto, &TFactura::IncoTerms},
    {"INCOTERMSEXT", nullptr, Texto, &TFactura::IncoTermsExtra},
    {"LUGARENTREGA", nullptr, Texto, &TFactura::LugarEntrega},
    {"PAISEMBARQUE", nullptr, Texto, &TFactura::PaisEmbarque},
    {"DIVISA", nullptr, Texto, &TFactura::Divisa},
    {"LUGAREMBARQUE", nullptr, Texto, &TFactura::LugarEmbarque},
    {"NRODVA", nullptr, Texto, &TFactura::NroDVA},
    {"DATOSADICIONALES", nullptr, Texto, &TFactura::DatosAdicionales},
};

// Invoice dates are kept as dates.
const Col<TInfoFact> kColumnasInfoFact[] = {
    {"NROFACTURA", nullptr, Texto, &TInfoFact::nroFactura},
    {"NOMINTERMEDIARIO", nullptr, Texto, &TInfoFact::nomIntermediario},
    {"DOMINTERMEDIARIO", nullptr, Texto, &TInfoFact::domIntermediario},
    {"CIUINTERMEDIARIO", nullptr, Texto, &TInfoFact::ciuIntermediario},
    {"PAISINTERMEDIARIO", nullptr, Texto, &TInfoFact::paisIntermediario},
    {"TELINTERMEDIARIO", nullptr, Texto, &TInfoFact::telIntermediario},
    {"FAXINTERMEDIARIO", nullptr, Texto, &TInfoFact::faxIntermediario},
    {"EMAILINTERMEDIARIO", nullptr, Texto, &TInfoFact::emailIntermediario},
    {"TIPOINTERMEDIARIO", nullptr, Texto, &TInfoFact::tipoIntermediario},
    {"OTROINTERMEDIARIO", nullptr, Texto, &TInfoFact::otroIntermediario},
    {"NUMEROCONTRATO", nullptr, Texto, &TInfoFact::numeroContrato},
    {"FORMAENVIO", nullptr, Texto, &TInfoFact::formaEnvio},
    {"OTRAFORMAENVIO", nullptr, Texto, &TInfoFact::otraFormaEnvio},
    {"PAGOEFECTUADO", nullptr, Texto, &TInfoFact::pagoEfectuado},
    {"FORMAPAGO", nullptr, Texto, &TInfoFact::formaPago},
    {"OTRAFORMAPAGO", nullptr, Texto, &TInfoFact::otraFormaPago},
    {"PAISEXPORTACION", nullptr, Texto, &TInfoFact::paisExportacion},
    {"RESTRICCIONES", nullptr, Texto, &TInfoFact::restricciones},
    {"DESCRESTRICCIONES", nullptr, Texto, &TInfoFact::descRestricciones},
    {"CONTRAPRESTACION", nullptr, Texto, &TInfoFact::contraprestacion},
    {"DESCCONTRAPRESTACION", nullptr, Texto, &TInfoFact::descContraprestacion},
    {"VENTACONDICIONADA", nullptr, Texto, &TInfoFact::ventaCondicionada},
    {"VINCULACIONCOMPVEND", nullptr, Texto, &TInfoFact::vinculacionCompVend},
    {"TIPOVINCULACION", nullptr, Texto, &TInfoFact::tipoVinculacion},
    {"VINCINFLUENCIAPRECIO", nullptr, Texto, &TInfoFact::vincInfluenciaPrecio},
    {"PAGODESCUENTOS", nullptr, Texto, &TInfoFact::pagoDescuentos},
    {"CONCEPTOPORPAGOSDESC", nullptr, Texto, &TInfoFact::conceptoPorPagosDesc},
    {"EXISTENCANONES", nullptr, Texto, &TInfoFact::existenCanones},
    {"RAZONPAGO", nullptr, Texto, &TInfoFact::razonPago},
    {"FECHA", nullptr, Fecha, &TInfoFact::fecha},
    {"FECHACONTRATO", nullptr, Fecha, &TInfoFact::fechaContrato},
    {"FECHAEXPORTACION", nullptr, Fecha, &TInfoFact::fechaExportacion},
};

// The value detail's amounts, column by column in the order of the model's one list of them.
constexpr const char* kColumnasImportes[] = {
    "IMPORTEFACTURA",     "MONTOPAGOSIND",    "IMPORTEREALPAGADO",  "IMPORTECONTRAPRES",     "IMPORTEREVERSION",
    "GASTOSCOMISIONES",   "GASTOSEMBALAJES",  "VALORMATERIALESINC", "VALORHERRAMIENTASPROD", "VALORMATERIALESCONS",
    "VALORINGENIERIAEXT", "VALORDERLICENCIA", "IMPORTETRANSPORTE",  "IMPORTEMANIPULEO",      "IMPORTESEGURO",
    "IMPORTEAJUSTES",     "IMPORTEASISTEC",   "IMPORTETRANSPUERTO", "IMPORTEIMPUESTOS",      "IMPORTEINTERESES",
    "IMPORTEOTRASDED",    "TOTALDEDUCCIONES", "VALORADUANA",
};
// Only the number of entries is checked, 23 names against 23 members. The order is not: two names
// swapped above would still compile, and each amount would be stored in and read from the other's
// column. When adding an amount, insert it at the same position in both lists.
static_assert(std::size(kColumnasImportes) == qbx::kMontosDetalleValor.size());

// Stored values of 0 or more are amounts; -1 (or nothing) means none was given.
const auto kColumnasDetValorAdu = [] {
    // The size comes from the names, so the array grows with them. It starts out empty and is
    // filled below, since the members are taken from another list by index and can't be written
    // out as literals here.
    std::array<Col<TDetValorAdu>, std::size(kColumnasImportes)> columnas{};
    // Pairs name and member by position: index 0 joins IMPORTEFACTURA to the first member of
    // kMontosDetalleValor, and index 22 joins VALORADUANA to the last.
    for (size_t i = 0; i < columnas.size(); ++i)
        columnas[i] = {kColumnasImportes[i], "DECIMAL(15,2)", ImporteONulo, qbx::kMontosDetalleValor[i]};
    return columnas;
}();

// A column added here reaches both the insert and the read, as both are built from this list. The
// row's key and NROITEMVINCULADODEC are left out because item() binds them and completaItem reads
// them; adding them here as well would name them twice in the INSERT.
const Col<TItemDecValor> kColumnasItem[] = {
    {"UNICOMERCIAL", nullptr, Texto, &TItemDecValor::uniComercial},
    {"DESIGNACIONCOMERCIAL", nullptr, Texto, &TItemDecValor::designacionComercial},
    {"MARCAMERCANCIAS", nullptr, Texto, &TItemDecValor::marcaMercancias},
    {"MODELOMERCANCIAS", nullptr, Texto, &TItemDecValor::modeloMercancias},
    {"ESTADOMERCANCIAS", nullptr, Texto, &TItemDecValor::estadoMercancias},
    {"PAISORIMERCANCIAS", nullptr, Texto, &TItemDecValor::paisOriMercancias},
    {"POSARANCELARIA", nullptr, Texto, &TItemDecValor::posArancelaria},
    {"CARACTERISTICASMERCANCIAS", nullptr, Texto, &TItemDecValor::caracteristicasMercancias},
    {"EMBARQUE", nullptr, Texto, &TItemDecValor::Embarque},
    {"STOCK", nullptr, Texto, &TItemDecValor::Stock},
    {"DATOSADICIONALES", nullptr, Texto, &TItemDecValor::DatosAdicionales},
    {"CANTCOMERCIAL", nullptr, Doble, &TItemDecValor::cantComercial},
    {"PRECIOUNITARIO", nullptr, Doble, &TItemDecValor::precioUnitario},
    {"TOTALFOBUNITARIO", nullptr, Doble, &TItemDecValor::totalFOBUnitario},
    {"PRECIOUNITARIOEXT", nullptr, Doble, &TItemDecValor::PrecioUnitarioEx},
    {"TOTALFOBUNITARIOEXT", nullptr, Doble, &TItemDecValor::TotalFOBUnitarioEx},
    {"MONTOFLETE", nullptr, Doble, &TItemDecValor::Flete},
    {"MONTOSEGURO", nullptr, Doble, &TItemDecValor::Seguro},
    {"MONTOOGASTOS", nullptr, Doble, &TItemDecValor::OtrosGastos},
    {"MONTOFLETEEXT", nullptr, Doble, &TItemDecValor::FleteEx},
    {"MONTOSEGUROEXT", nullptr, Doble, &TItemDecValor::SeguroEx},
    {"MONTOOGASTOSEXT", nullptr, Doble, &TItemDecValor::OtrosGastosEx},
    {"PESOBRUTO", nullptr, Doble, &TItemDecValor::PesoBruto},
    {"PESONETO", nullptr, Doble, &TItemDecValor::PesoNeto},
};

// Unlike the declaration's child tables, these are given without key columns; the statements below
// write out their own conditions on ANIOID and NROID.
const mapa::Tabla<TDecVal> kDecVal{"DECVAL", kColumnasDecVal};
const mapa::Tabla<TProveedor> kProveedor{"DECVALP", kColumnasProveedor};
// An invoice row holds the invoice, its data boxes and its value detail.
const mapa::Tabla<TFactura> kFactura{"DECVALF", kColumnasFactura};
const mapa::Tabla<TInfoFact> kInfoFact{"DECVALF", kColumnasInfoFact};
const mapa::Tabla<TDetValorAdu> kDetValorAdu{"DECVALF", kColumnasDetValorAdu};
const mapa::Tabla<TItemDecValor> kItem{"DECVALL", kColumnasItem};

// ---- statement text ----

QString nombres(const QStringList& columnas, const QString& prefijo) {
    // With the columns A and B, an empty prefix gives "A, B" and the prefix ":" gives ":A, :B".
    // The order is that of the list both times, which keeps columns and parameters in step in
    // insercion.
    QStringList partes;
    for (const QString& c : columnas)
        partes << prefijo + c;
    return partes.join(QStringLiteral(", "));
}

// Every column takes the parameter of its own name; fijas are columns with a constant value.
QString insercion(const char* tabla, const QStringList& columnas, const QList<QPair<QString, QString>>& fijas = {}) {
    // For DECVAL with ANIOID and NROID, and ESTATUS fixed to 0, the result is "INSERT INTO DECVAL
    // (ANIOID, NROID, ESTATUS) VALUES (:ANIOID, :NROID, 0)". Table, columns and fixed values enter
    // the SQL as plain text, so they must come from constants in the code; anything taken from a
    // record has to go through a parameter.
    QString cols = nombres(columnas, QString());
    QString valores = nombres(columnas, QStringLiteral(":"));
    for (const auto& [columna, valor] : fijas) {
        cols += QStringLiteral(", ") + columna;
        valores += QStringLiteral(", ") + valor;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1StringView(tabla), cols, valores);
}

// ---- binding ----

void ponTexto(TQBXQuery& q, const char* columna, const QString& valor) {
    q.ParamByName(QLatin1StringView(columna)).setAsString(valor);
}

// Takes 64 bits so that ordinary int keys and the computed IDDECVAL go through the same function
// without narrowing.
void ponEntero(TQBXQuery& q, const char* columna, qint64 valor) {
    q.ParamByName(QLatin1StringView(columna)).setAsInteger(valor);
}

void ponDoble(TQBXQuery& q, const char* columna, double valor) {
    q.ParamByName(QLatin1StringView(columna)).setAsFloat(valor);
}

// The calendar day only.
void ponFecha(TQBXQuery& q, const char* columna, TDateTime valor) {
    q.ParamByName(QLatin1StringView(columna)).setAsDate(qbx::toQDate(valor));
}

// Keeps the time of day, unlike ponFecha. Choosing the wrong one of the two for a column would
// lose the hour or store one that was never meant.
void ponFechaHora(TQBXQuery& q, const char* columna, TDateTime valor) {
    q.ParamByName(QLatin1StringView(columna)).setAsDateTime(qbx::toQDateTime(valor));
}

// ---- reading ----

using mapa::Fila;

// A supplier row: the list's columns, then those kept apart.
void completaProveedor(TProveedor& p, const Fila& f) {
    // Runs after the list's columns are already in the record: the status rule at the end looks at
    // idDva, which comes from the list. With a number in idDva and a stored ESTATUS of 0 the
    // supplier is given status 2; with idDva blank it keeps the 0.
    p.AnioId = f.entero("ANIOID");
    p.NroId = f.entero("NROID");
    p.ProvId = f.entero("PROVID");
    p.NumId = f.entero("NUMID");
    p.IdDecAsoc = f.texto("IDDECASOC");
    p.FechaDecAsoc = f.fecha("FDECASOC");
    // A DEVA with a customs number is registered, whatever its stored status says.
    p.Estatus = qbx::trimBlanks(p.idDva).isEmpty() ? f.entero("ESTATUS") : 2;
}

// An invoice row holds the invoice, its data boxes and its value detail: three records read with
// their own lists, whose columns are found at the first row.
class LectorFacturas {
public:
    // Call it for the rows of one query only, since the two readers are set up on the first row
    // and reused for the rest. Another result set needs a new LectorFacturas.
    void completa(TFactura& fa, const Fila& f) {
        // Both readers are created together, so testing one is enough.
        if (!m_info) {
            m_info.emplace(kInfoFact, f);
            m_detalle.emplace(kDetValorAdu, f);
        }
        fa.AnioId = f.entero("ANIOID");
        fa.NroId = f.entero("NROID");
        fa.ProvId = f.entero("PROVID");
        fa.FactId = f.entero("FACTID");
        fa.AnioIdDec = f.entero("ANIOIDDEC");
        fa.NroIdDec = f.entero("NROIDDEC");
        fa.CotDivisa = f.doble("COTDIVISA");
        // emplace gives each invoice read a data box and a value detail, even when the row's
        // columns are empty. An invoice saved without them thus comes back with both present and
        // unfilled, not absent.
        m_info->lee(fa.InfoFact.emplace());
        m_detalle->lee(fa.DetValorAdu.emplace());
    }

private:
    std::optional<mapa::Lector<TInfoFact>> m_info;
    std::optional<mapa::Lector<TDetValorAdu>> m_detalle;
};

// The supplier and invoice numbers read here are what LeeDeclaracionValor groups the items by, so
// they must be filled in before the item is put in its group.
void completaItem(TItemDecValor& it, const Fila& f) {
    it.AnioId = f.entero("ANIOID");
    it.NroId = f.entero("NROID");
    it.ProvId = f.entero("PROVID");
    it.FactId = f.entero("FACTID");
    it.NroItem = f.entero("NROITEM");
    it.nroItemVinculadoDec = f.entero("NROITEMVINCULADODEC");
}

// Binds the two columns that identify a value declaration. The statement must contain parameters
// with exactly these names.
void ponClave(TQBXQuery& q, int AnioId, int NroId) {
    ponEntero(q, "ANIOID", AnioId);
    ponEntero(q, "NROID", NroId);
}

} // namespace

// ---- the writer of suppliers, invoices and items ----

// Makes each insert statement once and binds it anew for every row of a save.
class TdmPluvexDecVal::EscritorDecVal {
public:
    // Holds a reference to the store, from which it takes its connection and the suppliers'
    // numbers, so it must not outlive it. The methods below create it as a local object or a
    // temporary.
    explicit EscritorDecVal(TdmPluvexDecVal& almacen) : m_almacen(almacen) {}

    // Writes the supplier's row and then goes down through its invoices and their items. It opens
    // no transaction for the whole tree and catches nothing, so that an error in any row reaches
    // the caller, which has to undo the rows already written. The supplier is not const because a
    // new one gets its NumId here.
    void proveedor(int AnioId, int NroId, int ProvId, TProveedor& p) {
        // Only a supplier without a number gets a new one. A rewrite deletes and inserts the rows
        // again, and keeping the existing NUMID is what lets ActualizaEstatusDEVA and
        // GuardaRegistroDEVA, which search by it, still find the same supplier. The number stays
        // in the caller's record even if the save is later rolled back.
        if (p.NumId < 1)
            p.NumId = m_almacen.ObtieneNumIdProveedor();
        // The statement is built with the first supplier and kept. Its fixed columns and those of
        // the list must together match what is bound below; a column added to this list also needs
        // its own binding.
        if (!m_proveedor) {
            QStringList c{QStringLiteral("ANIOID"),  QStringLiteral("NROID"),   QStringLiteral("PROVID"),
                          QStringLiteral("NUMID"),   QStringLiteral("ESTATUS"), QStringLiteral("IDDECASOC"),
                          QStringLiteral("FDECASOC")};
            c << mapa::columnasInsert(kProveedor);
            m_proveedor = m_almacen.m_dat.CreateQuery(insercion("DECVALP", c));
            m_paramsProveedor.emplace(kProveedor, *m_proveedor);
        }
        TQBXQuery& q = *m_proveedor;
        ponClave(q, AnioId, NroId);
        ponEntero(q, "PROVID", ProvId);
        ponEntero(q, "NUMID", p.NumId);
        ponEntero(q, "ESTATUS", p.Estatus);
        m_paramsProveedor->liga(p);
        // An unassociated supplier must be stored with NULL, not with an empty text:
        // ObtieneListaDecValsSinAsociar searches for IDDECASOC IS NULL. The explicit Clear also
        // matters because the statement is reused and would otherwise keep the association of the
        // supplier before it.
        if (qbx::trimBlanks(p.IdDecAsoc).isEmpty()) {
            q.ParamByName(QStringLiteral("IDDECASOC")).Clear();
            q.ParamByName(QStringLiteral("FDECASOC")).Clear();
        } else {
            ponTexto(q, "IDDECASOC", p.IdDecAsoc);
            ponFechaHora(q, "FDECASOC", p.FechaDecAsoc);
        }
        q.ExecSQL();
        // Invoices are numbered by their position, from 1. Three invoices become FACTID 1, 2 and
        // 3, whatever FactId their records held, and the records themselves are not updated with
        // those numbers.
        for (qsizetype j = 0; j < p.Facturas.size(); ++j)
            factura(AnioId, NroId, ProvId, static_cast<int>(j + 1), p.Facturas.at(j));
    }

    // Stores one invoice and then its items. ProvId and FactId come from the caller and not from
    // the record, whose own keys are ignored.
    void factura(int AnioId, int NroId, int ProvId, int FactId, const TFactura& fa) {
        if (!m_factura) {
            // ANIOIDDEC and NROIDDEC are not among the inserted columns; ActualizaFacturas sets
            // them in a separate step.
            QStringList c{QStringLiteral("ANIOID"), QStringLiteral("NROID"), QStringLiteral("PROVID"),
                          QStringLiteral("FACTID"), QStringLiteral("COTDIVISA")};
            c << mapa::columnasInsert(kFactura) << mapa::columnasInsert(kInfoFact)
              << mapa::columnasInsert(kDetValorAdu);
            m_factura = m_almacen.m_dat.CreateQuery(insercion("DECVALF", c));
            // Three binders share one statement, each covering the columns of its own list. All
            // three have to be applied before every ExecSQL, or part of the row would repeat the
            // previous invoice.
            m_paramsFactura.emplace(kFactura, *m_factura);
            m_paramsInfoFact.emplace(kInfoFact, *m_factura);
            m_paramsDetalle.emplace(kDetValorAdu, *m_factura);
        }
        TQBXQuery& q = *m_factura;
        ponClave(q, AnioId, NroId);
        ponEntero(q, "PROVID", ProvId);
        ponEntero(q, "FACTID", FactId);
        m_paramsFactura->liga(fa);
        ponDoble(q, "COTDIVISA", fa.CotDivisa);
        // An invoice without its data boxes or its value detail is stored with them empty.
        m_paramsInfoFact->liga(fa.InfoFact.value_or(TInfoFact()));
        // Binding a default record is needed and not just skipping the missing one, because the
        // reused statement still holds the amounts of the invoice before it.
        m_paramsDetalle->liga(fa.DetValorAdu.value_or(TDetValorAdu()));
        q.ExecSQL();
        // Items are numbered from 1 within their invoice, so NROITEM alone doesn't identify a row:
        // the supplier and invoice numbers are needed too.
        for (qsizetype k = 0; k < fa.Items.size(); ++k)
            item(AnioId, NroId, ProvId, FactId, static_cast<int>(k + 1), fa.Items.at(k));
    }

    void item(int AnioId, int NroId, int ProvId, int FactId, int NroItem, const TItemDecValor& it) {
        if (!m_item) {
            QStringList c{QStringLiteral("ANIOID"), QStringLiteral("NROID"),   QStringLiteral("PROVID"),
                          QStringLiteral("FACTID"), QStringLiteral("NROITEM"), QStringLiteral("NROITEMVINCULADODEC")};
            c << mapa::columnasInsert(kItem);
            m_item = m_almacen.m_dat.CreateQuery(insercion("DECVALL", c));
            m_paramsItem.emplace(kItem, *m_item);
        }
        TQBXQuery& q = *m_item;
        ponClave(q, AnioId, NroId);
        ponEntero(q, "PROVID", ProvId);
        ponEntero(q, "FACTID", FactId);
        ponEntero(q, "NROITEM", NroItem);
        // The link to an item of the declaration is taken from the record as it is. It is
        // unrelated to NROITEM, which is the position within the invoice.
        ponEntero(q, "NROITEMVINCULADODEC", it.nroItemVinculadoDec);
        m_paramsItem->liga(it);
        q.ExecSQL();
    }

private:
    TdmPluvexDecVal& m_almacen;
    // The queries are declared before the binders built on them. Members are destroyed in reverse
    // order, so the binders go first and never refer to a query that is already gone.
    std::unique_ptr<TQBXQuery> m_proveedor, m_factura, m_item;
    std::optional<mapa::Parametros<TProveedor>> m_paramsProveedor;
    std::optional<mapa::Parametros<TFactura>> m_paramsFactura;
    std::optional<mapa::Parametros<TInfoFact>> m_paramsInfoFact;
    std::optional<mapa::Parametros<TDetValorAdu>> m_paramsDetalle;
    std::optional<mapa::Parametros<TItemDecValor>> m_paramsItem;
};

// ---- the store ----

TdmPluvexDecVal::TdmPluvexDecVal(TdmPluvexDat& Dat, TdmReferencias& Refs) : m_dat(Dat), m_refs(Refs) {}

TdmPluvexDecVal::~TdmPluvexDecVal() = default;

// Reads the header and the importer's name, and with Completa also the suppliers, invoices and
// items. An empty result means either that no such row exists or that the read failed; in the
// second case the user has already seen the message. A record read without Completa has no
// suppliers, so passing it to ModificaDeclaracionValor would delete those that are stored.
std::optional<TDecVal> TdmPluvexDecVal::LeeDeclaracionValor(int AnioId, int NroId, bool Completa) {
    QBX_TRACE(kClaseDecVal, "LeeDeclaracionValor");
    std::optional<TDecVal> resultado;
    TdmPluvexDat::Transaccion t(m_dat);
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
            // Adds the columns of the list to those read by hand above. It supplies rtnImportador,
            // which the search for the name below depends on.
            mapa::Lector<TDecVal>(kDecVal, f).lee(d);
        }
        q->Close();

        // The importer's name is not read from DECVAL. It comes from the stored client data for
        // that RTN, which escribeCliente writes on each save, and failing that from the reference
        // catalogue.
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
            // The suppliers come with the latest acceptance first and not by PROVID, while the
            // writer numbers them by position. If supplier 2 was accepted after supplier 1, it is
            // read first, and a rewrite stores it as PROVID 1. To recognise a supplier across
            // rewrites use NumId, which is kept.
            mapa::recorre(*q, kProveedor, [&](TProveedor&& p, const Fila& f) {
                completaProveedor(p, f);
                d.Provedores.append(std::move(p));
            });
            q->Close();

            // Grouping by supplier number allows for the two queries coming in different orders.
            // Within each group the invoices keep the order of FACTID, as rows are appended as
            // they arrive.
            QHash<int, QList<TFactura>> facturas;
            q->setSQL(QStringLiteral("SELECT * FROM DECVALF WHERE ANIOID = :ANIOID AND NROID = :NROID "
                                     "ORDER BY PROVID, FACTID"));
            ponClave(*q, AnioId, NroId);
            q->Open();
            LectorFacturas lectorFacturas;
            mapa::recorre(*q, kFactura, [&](TFactura&& fa, const Fila& f) {
                lectorFacturas.completa(fa, f);
                facturas[fa.ProvId].append(std::move(fa));
            });
            q->Close();
            // take hands over the group and returns an empty list when there is none, so a
            // supplier without invoices needs no special case.
            for (TProveedor& p : d.Provedores)
                p.Facturas = facturas.take(p.ProvId);

            // The key needs both numbers because FACTID starts again at 1 for each supplier:
            // invoice 1 of supplier 1 and invoice 1 of supplier 2 are different groups.
            QHash<QPair<int, int>, QList<TItemDecValor>> items;
            q->setSQL(QStringLiteral("SELECT * FROM DECVALL WHERE ANIOID = :ANIOID AND NROID = :NROID "
                                     "ORDER BY PROVID, FACTID, NROITEM"));
            ponClave(*q, AnioId, NroId);
            q->Open();
            mapa::recorre(*q, kItem, [&](TItemDecValor&& it, const Fila& f) {
                completaItem(it, f);
                items[qMakePair(it.ProvId, it.FactId)].append(std::move(it));
            });
            q->Close();
            // Has to come after the invoices have been given to their suppliers, since the items
            // are attached to the invoices in their final place.
            for (TProveedor& p : d.Provedores)
                for (TFactura& fa : p.Facturas)
                    fa.Items = items.take(qMakePair(fa.ProvId, fa.FactId));
        }
        t.Confirma();
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseDecVal, "LeeDeclaracionValor", mensajeDecVal(e));
        t.Revierte();
        qbx::MuestraError(mensajeDecVal(e));
        // Half a declaration would be saved back without the rows it never read.
        resultado.reset();
    }
    if (resultado)
        qbx::markAssigned(*resultado);
    return resultado;
}

// Inserts a new value declaration with all its rows and returns the line for the list on screen.
// The new key is written into the caller's record. On failure, a transaction of its own is rolled
// back, the user is told and the result is empty; if it joined the caller's transaction, it throws
// instead, so that the caller can undo the whole.
std::optional<TItemListaDecVal> TdmPluvexDecVal::GuardaDeclaracionValor(TDecVal& DecVal) {
    QBX_TRACE(kClaseDecVal, "GuardaDeclaracionValor");
    TdmPluvexDat::Transaccion t(m_dat);
    try {
        // Taken once, so that the year in the key, FECHAALTA and the returned line agree even when
        // the save runs across midnight on New Year's Eve.
        const QDateTime ahora = QDateTime::currentDateTime();
        const QString usuario = qbx::platform::GetLoginName();
        DecVal.AnioId = ahora.date().year();
        DecVal.NroId = ObtieneNroIdDecVal();

        QStringList columnas{
            QStringLiteral("ANIOID"),        QStringLiteral("NROID"),        QStringLiteral("ANIOIDDEC"),
            QStringLiteral("NROIDDEC"),      QStringLiteral("IDDECLARANTE"), QStringLiteral("COMENTARIO"),
            QStringLiteral("OBSERVACIONES"), QStringLiteral("FECHAALTA"),    QStringLiteral("FACEPTACION"),
            QStringLiteral("NOMUSRWIN"),     QStringLiteral("IDDECVAL")};
        columnas << mapa::columnasInsert(kDecVal);
        // A new value declaration always starts saved (status 0).
        auto q = m_dat.CreateQuery(insercion("DECVAL", columnas, {{QStringLiteral("ESTATUS"), QStringLiteral("0")}}));
        ponClave(*q, DecVal.AnioId, DecVal.NroId);
        // A new value declaration starts without a link to a declaration, whatever AnioIdDec and
        // NroIdDec the record holds.
        ponEntero(*q, "ANIOIDDEC", 0);
        ponEntero(*q, "NROIDDEC", 0);
        ponEntero(*q, "IDDECLARANTE", DecVal.idDeclarante);
        // The same remarks go to two columns. LeeDeclaracionValor fills observaciones from
        // COMENTARIO.
        ponTexto(*q, "COMENTARIO", DecVal.observaciones);
        ponTexto(*q, "OBSERVACIONES", DecVal.observaciones);
        q->ParamByName(QStringLiteral("FECHAALTA")).setAsDateTime(ahora);
        ponFecha(*q, "FACEPTACION", DecVal.fechaAceptDecla);
        ponTexto(*q, "NOMUSRWIN", usuario);
        // A random identifier of the stored value declaration, from -1 to 2147483645.
        ponEntero(*q, "IDDECVAL", static_cast<qint64>(QRandomGenerator::global()->bounded(2147483647)) - 1);
        mapa::Parametros<TDecVal>(kDecVal, *q).liga(DecVal);
        q->ExecSQL();

        // One writer for the whole save, so that its three INSERT statements are prepared once and
        // not again for each supplier, invoice and item.
        EscritorDecVal escritor(*this);
        for (qsizetype i = 0; i < DecVal.Provedores.size(); ++i)
            escritor.proveedor(DecVal.AnioId, DecVal.NroId, static_cast<int>(i + 1), DecVal.Provedores[i]);

        // Inside the same transaction, so that the client's data change only if the value
        // declaration is stored too.
        escribeCliente(DecVal);

        t.Confirma();

        TItemListaDecVal fila;
        fila.AnioId = DecVal.AnioId;
        fila.NroId = DecVal.NroId;
        fila.FechaAlta = qbx::fromQDateTime(ahora);
        fila.Estatus = 0;
        fila.NomUsuario = usuario;
        return fila;
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseDecVal, "GuardaDeclaracionValor", mensajeDecVal(e));
        // When the transaction belongs to a caller, neither rolling back nor showing a message is
        // done here: the error is passed on, because an empty result could let the caller confirm
        // a half-written declaration.
        if (!t.EsPropia())
            throw qbx::Error(mensajeDecVal(e));
        t.Revierte();
        qbx::MuestraError(mensajeDecVal(e));
        return std::nullopt;
    }
}

// Copies the importer's data into the client table, from which LeeDeclaracionValor later takes the
// name. The declaration saved last therefore decides what the client's row says, including any
// field left empty in it.
void TdmPluvexDecVal::escribeCliente(const TDecVal& DecVal) {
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

// Inserts a single supplier together with its invoices and items. Like GuardaFactura and
// GuardaItemFactura, it has no error handling of its own and doesn't replace existing rows, so the
// caller needs a transaction around it and must have removed any row with the same key.
void TdmPluvexDecVal::GuardaProvedor(int AnioId, int NroId, int ProvId, TProveedor& Provedor) {
    EscritorDecVal(*this).proveedor(AnioId, NroId, ProvId, Provedor);
}

// Also inserts the invoice's items, so they must not be saved again with GuardaItemFactura.
void TdmPluvexDecVal::GuardaFactura(int AnioId, int NroId, int ProvId, int FactId, const TFactura& Factura) {
    EscritorDecVal(*this).factura(AnioId, NroId, ProvId, FactId, Factura);
}

void TdmPluvexDecVal::GuardaItemFactura(int AnioId, int NroId, int ProvId, int FactId, int NroItem,
                                        const TItemDecValor& Item) {
    EscritorDecVal(*this).item(AnioId, NroId, ProvId, FactId, NroItem, Item);
}

// Links the stored invoices to the declaration given by AnioId and NroId. The rows are found by
// the keys inside the invoices, which a save doesn't fill in, so ADecVal should be one that was
// read from the store. On an error everything is rolled back and logged, and the method returns
// normally.
void TdmPluvexDecVal::ActualizaFacturas(const TDecVal& ADecVal, int AnioId, int NroId) {
    QBX_TRACE(kClaseDecVal, "ActualizaFacturas");
    TdmPluvexDat::Transaccion t(m_dat, TdmPluvexDat::Inicio::Propia);
    try {
        auto q = m_dat.CreateQuery(
            QStringLiteral("UPDATE DECVALF SET ANIOIDDEC = :ANIOIDDEC, NROIDDEC = :NROIDDEC WHERE ANIOID = :ANIOID AND "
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
        t.Confirma();
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseDecVal, "ActualizaFacturas", mensajeDecVal(e));
        t.Revierte();
    }
}

// Returns one entry for each supplier still to be associated, not one for each value declaration.
// A declaration with three suppliers, one of them associated, gives two entries, each with its own
// copy of the header. Errors are logged and thrown to the caller.
QList<TDecVal> TdmPluvexDecVal::ObtieneListaDecValsSinAsociar(const QString& ARtn, TDateTime AFechaIni,
                                                              TDateTime AFechaFin) {
    QBX_TRACE(kClaseDecVal, "ObtieneListaDecValsSinAsociar");
    QList<TDecVal> resultado;
    // The read's own transaction, ended whatever the read gave.
    TdmPluvexDat::Lectura lectura(m_dat, TdmPluvexDat::Inicio::Propia);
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
        // The keys are collected first and the query closed, and only then is each declaration
        // read in full. The join gives a row per matching supplier, so a key can repeat; a list
        // with a check for duplicates keeps the order, newest first, which a set would lose.
        QList<QPair<int, int>> claves;
        for (; !q->Eof(); q->Next()) {
            const QPair<int, int> clave(q->Fields(0).AsInteger(), q->Fields(1).AsInteger());
            if (!claves.contains(clave))
                claves << clave;
        }
        q->Close();

        for (const auto& [anio, nro] : claves) {
            // A declaration that can't be read is left out and the rest continue.
            const std::optional<TDecVal> dec = LeeDeclaracionValor(anio, nro, true);
            if (!dec)
                continue;
            for (const TProveedor& p : dec->Provedores) {
                // The query only tells that some supplier of the declaration is unassociated. Its
                // other suppliers were read along with it, so each must be tested again here.
                if (!p.IdDecAsoc.isEmpty())
                    continue;
                TDecVal entrada = qbx::ClonaTDecVal(*dec, false);
                entrada.Provedores.append(qbx::ClonaTProvedor(p));
                resultado.append(std::move(entrada));
            }
        }
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseDecVal, "ObtieneListaDecValsSinAsociar", mensajeDecVal(e));
        throw qbx::Error(mensajeDecVal(e));
    }
    return resultado;
}

// ---- small updates ----

void TdmPluvexDecVal::ActualizaObsDecVal(const QString& Observaciones, int AnioId, int NroId) {
    QBX_TRACE(kClaseDecVal, "ActualizaObsDecVal");
    // Runs in its own transaction, independent of any the caller has open. An error is only
    // logged, and the caller gets no sign of it.
    TdmPluvexDat::Transaccion t(m_dat, TdmPluvexDat::Inicio::Propia);
    try {
        auto q = m_dat.CreateQuery(QStringLiteral(
            "UPDATE DECVAL SET OBSERVACIONES = :OBSERVACIONES WHERE ANIOID = :ANIOID AND NROID = :NROID"));
        ponTexto(*q, "OBSERVACIONES", Observaciones);
        ponClave(*q, AnioId, NroId);
        q->ExecSQL();
        t.Confirma();
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseDecVal, "ActualizaObsDecVal", mensajeDecVal(e));
        t.Revierte();
    }
}

// Marks the suppliers as used by the declaration AIdregistro. Rows are matched by DVA number
// alone, so every row with that number is marked, in whichever value declaration it stands. The
// time is taken once, which gives all of them the same FDECASOC.
bool TdmPluvexDecVal::ActualizaAsociacion(const QString& AIdregistro, const QList<TProveedor>& AProvedores) {
    QBX_TRACE(kClaseDecVal, "ActualizaAsociacion");
    const QDateTime ahora = QDateTime::currentDateTime();
    return dec::propiaConAviso(kClaseDecVal, m_dat, [&] {
        auto q = m_dat.CreateQuery(
            QStringLiteral("UPDATE DECVALP SET IDDECASOC = :IDDECASOC, FDECASOC = :FDECASOC  WHERE IDDVA = :IDDVA"));
        // These two values are bound once before the loop and stay in place between executions;
        // only IDDVA changes from one supplier to the next.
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

// Takes the next number from a Firebird generator. Generators are not undone by a rollback, so a
// failed save leaves a gap and two users never get the same number. rdb$database has a single row,
// which makes the SELECT advance the generator exactly once.
int TdmPluvexDecVal::ObtieneNumIdProveedor() {
    return m_dat.EnTransaccion([this] {
        auto q = m_dat.CreateQuery(QStringLiteral("SELECT GEN_ID(GEN_PROVNUMID,1) FROM rdb$database"));
        q->Open();
        const int numero = q->Eof() ? 0 : q->Fields(0).AsInteger();
        q->Close();
        return numero;
    });
}

// Supplies the second half of the key of a new value declaration. It opens no transaction and
// relies on the one GuardaDeclaracionValor has already started. Gaps are normal here too, as the
// generator doesn't go back when a save fails.
int TdmPluvexDecVal::ObtieneNroIdDecVal() {
    QBX_TRACE(kClaseDecVal, "ObtieneNroIdDecVal");
    auto q = m_dat.CreateQuery(QStringLiteral("SELECT GEN_ID(GEN_NROIDDECVAL,1) FROM rdb$database"));
    q->Open();
    return q->Eof() ? 0 : q->Fields(0).AsInteger();
}

// AProvId is compared with NUMID, not with PROVID, so pass the supplier's NumId. With its position
// in the list the UPDATE would normally match no row, and that is not an error in SQL. Note that
// LeeDeclaracionValor reports 2 for a supplier with a customs number, whatever status is stored
// here.
void TdmPluvexDecVal::ActualizaEstatusDEVA(int AAnioId, int ANroId, int AProvId, int AEstatus) {
    QBX_TRACE(kClaseDecVal, "ActualizaEstatusDEVA");
    dec::propiaConAviso(kClaseDecVal, m_dat, [&] {
        auto q = m_dat.CreateQuery(QStringLiteral(
            "UPDATE DECVALP SET ESTATUS = :ESTATUS WHERE ANIOID = :ANIOID AND NROID = :NROID AND NUMID = :NUMID"));
        ponEntero(*q, "ESTATUS", AEstatus);
        ponClave(*q, AAnioId, ANroId);
        ponEntero(*q, "NUMID", AProvId);
        q->ExecSQL();
    });
}

bool TdmPluvexDecVal::GuardaRegistroDEVA(int AAnioId, int ANroId, int AProvId, const QString& AIdRegistro) {
    QBX_TRACE(kClaseDecVal, "GuardaRegistroVal");
    // Without a registration number nothing is written: status 2 must not be stored for a supplier
    // that has no number to go with it.
    if (AIdRegistro.isEmpty())
        return false;
    return dec::propiaConAviso(kClaseDecVal, m_dat, [&] {
        // Number, time and status change in one statement, so a supplier is never half registered.
        // AProvId is again the NUMID. With IDDVA filled and no association yet, the supplier from
        // now on meets the conditions of ObtieneListaDecValsSinAsociar.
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

bool TdmPluvexDecVal::ModificaDeclaracionValor(int AnioId, int NroId, TDecVal& DecVal) {
    QBX_TRACE(kClaseDecVal, "ModificaDeclaracionValor");
    return dec::unidaOPropiaConAviso(kClaseDecVal, m_dat, [&] {
        // Only the child rows are deleted; the header stays and is updated. Columns the UPDATE
        // doesn't name, such as ESTATUS, IDDECVAL, ANIOIDDEC and NROIDDEC, therefore keep their
        // values, which deleting and inserting the header would lose. Deletion must come before
        // the writer runs, as suppliers are numbered from 1 again and would meet their old rows.
        BorraDeclaracionValor(AnioId, NroId, false);

        // Builds one "NAME = :NAME" for each column, such as "COMENTARIO = :COMENTARIO". Every
        // name added to the list by hand also needs a binding below.
        QStringList asignaciones;
        for (const char* c : {"IDDECLARANTE", "COMENTARIO", "FECHAALTA", "FACEPTACION", "NOMUSRWIN", "OBSERVACIONES"})
            asignaciones << QStringLiteral("%1 = :%1").arg(QLatin1StringView(c));
        for (const QString& c : mapa::columnasInsert(kDecVal))
            asignaciones << QStringLiteral("%1 = :%1").arg(c);
        auto q = m_dat.CreateQuery(QStringLiteral("UPDATE DECVAL SET %1 WHERE ANIOID = :ANIOID AND NROID = :NROID")
                                       .arg(asignaciones.join(QStringLiteral(", "))));
        ponEntero(*q, "IDDECLARANTE", DecVal.idDeclarante);
        ponTexto(*q, "COMENTARIO", DecVal.observaciones);
        ponTexto(*q, "OBSERVACIONES", DecVal.observaciones);
        // A rewrite moves FECHAALTA to the present moment, so the date range of
        // ObtieneListaDecValsSinAsociar goes by the last save and not the first.
        q->ParamByName(QStringLiteral("FECHAALTA")).setAsDateTime(QDateTime::currentDateTime());
        ponFecha(*q, "FACEPTACION", DecVal.fechaAceptDecla);
        ponTexto(*q, "NOMUSRWIN", qbx::platform::GetLoginName());
        mapa::Parametros<TDecVal>(kDecVal, *q).liga(DecVal);
        // The key comes from the arguments and not from the record, whose AnioId and NroId are not
        // looked at.
        ponClave(*q, AnioId, NroId);
        q->ExecSQL();

        EscritorDecVal escritor(*this);
        for (qsizetype i = 0; i < DecVal.Provedores.size(); ++i)
            escritor.proveedor(AnioId, NroId, static_cast<int>(i + 1), DecVal.Provedores[i]);

        escribeCliente(DecVal);
    });
}

// Deletes the rows of one value declaration, with or without its header. It has no transaction or
// error handling of its own: both callers run it inside theirs, so that a failure in one table
// brings back the rows deleted from the others. The table names go into the SQL as text and must
// remain constants.
void TdmPluvexDecVal::BorraDeclaracionValor(int AnioId, int NroId, bool ConEncabezado) {
    QBX_TRACE(kClaseDecVal, "BorraDeclaracionValor");
    QStringList tablas{QStringLiteral("DECVALP"), QStringLiteral("DECVALF"), QStringLiteral("DECVALL")};
    if (ConEncabezado)
        tablas.prepend(QStringLiteral("DECVAL"));
    for (const QString& tabla : tablas) {
        auto q =
            m_dat.CreateQuery(QStringLiteral("DELETE FROM %1 WHERE ANIOID = :ANIOID AND NROID = :NROID").arg(tabla));
        ponClave(*q, AnioId, NroId);
        q->ExecSQL();
    }
}

// Removes the header and all child rows in a transaction of its own. Deleting a key that doesn't
// exist matches no rows and raises no error.
bool TdmPluvexDecVal::EliminaDeclaracionValor(int AnioId, int NroId) {
    QBX_TRACE(kClaseDecVal, "EliminaDeclaracionValor");
    return dec::propiaConAviso(kClaseDecVal, m_dat, [&] { BorraDeclaracionValor(AnioId, NroId, true); });
}
