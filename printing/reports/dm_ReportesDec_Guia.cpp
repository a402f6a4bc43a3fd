/*
 * Prints one of three transport documents from the record it is given. CreaReportesGuia makes the
 * three reports and gives each of them all four data sets: guide, invoice, waybill and lines.
 * ShowReporteGuiaFactura then picks the report by which part of the record is present, fills the
 * matching data set with one record, loads the lines from their packet and shows the result. The
 * reports hold data sets by raw pointer, so each replacement registers the new set before the old
 * one is destroyed. Numbers and dates stay typed in the data sets and become text through the
 * formats registered with each report.
 */
#include "dm_ReportesDec.h"

#include "IDuxelWS.h"
#include "dm_Globales.h"
#include "qbx_datetime.h"
#include "qbx_defguia.h"
#include "qbx_error.h"
#include "qbx_formatsettings.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"
#include "qbx_paquetelineas.h"

#include <QtCore/QDateTime>

#include <exception>
#include <limits>

// The guide, the invoice and the waybill that the declaration editor prepares: one record of the
// chosen document and the lines of the packet the data service issued with it.

using qbx::informes::TDataSetInforme;
using qbx::informes::TInforme;
using qbx::informes::TipoCampo;

namespace {

constexpr const char* kClaseGuia = "TdmReportesDec";

// Each name serves both as the data set's own name and as the one it is registered under in the
// reports. The first three also choose the field list in camposDe, so they have to stay distinct.
const QString kDatosGuia = QStringLiteral("frxDBDGuia");
const QString kDatosFactura = QStringLiteral("frxDBDFactura");
const QString kDatosCP = QStringLiteral("frxDBDCP");
const QString kDatosLineas = QStringLiteral("frxDBDLineas");

// One row of the field tables below. The length matters for text fields; the numeric and date rows
// leave it at 0.
struct CampoGuia {
    const char* nombre;
    TipoCampo tipo;
    int longitud = 0;
};

// Short names for the field types, so that the tables below stay readable.
constexpr TipoCampo Texto = TipoCampo::Texto;
constexpr TipoCampo Entero = TipoCampo::Entero;
constexpr TipoCampo Corto = TipoCampo::EnteroCorto;
constexpr TipoCampo Flotante = TipoCampo::Flotante;
constexpr TipoCampo Fecha = TipoCampo::FechaHora;

// The names must match those that LlenaGuia assigns, including spellings such as NOMCODUCTOR. The
// lengths matter too: RANGOINIT and RANGOFIN, at 20, set how much of each end goes into RANGO, and
// DESTINATARIOF gives the recipient 500 characters where DESTINATARIO gives 100.
const QList<CampoGuia> kCamposGuia = {{"ID", Entero},
                                      {"NUMERO", Entero},
                                      {"SNUMERO", Texto, 30},
                                      {"FECHA", Fecha},
                                      {"REMITENTE", Texto, 100},
                                      {"RTNREM", Texto, 20},
                                      {"DESTINATARIO", Texto, 100},
                                      {"RTNDEST", Texto, 20},
                                      {"PUNTOPARTIDA", Texto, 150},
                                      {"PUNTODESTINO", Texto, 150},
                                      {"MOTIVO", Corto},
                                      {"FINICIO", Fecha},
                                      {"FFIN", Fecha},
                                      {"NOMBRETRANS", Texto, 100},
                                      {"RTNTRANS", Texto, 20},
                                      {"NOMCODUCTOR", Texto, 100},
                                      {"RTNCOND", Texto, 20},
                                      {"MARCA", Texto, 50},
                                      {"PLACA", Texto, 10},
                                      {"LICCOND", Texto, 20},
                                      {"NROTITULO", Texto, 20},
                                      {"NROPOLIZA", Texto, 20},
                                      {"FECHAENTRADA", Fecha},
                                      {"FECHASALIDA", Fecha},
                                      {"FECHALIMITE", Fecha},
                                      {"NROCAI", Texto, 60},
                                      {"RUCEMPRESA", Texto, 20},
                                      {"NOMAGENCIA", Texto, 50},
                                      {"MOTIVOTRASLADO", Texto, 100},
                                      {"OBSERVACIONES", Texto, 500},
                                      {"TASACAMBIO", Flotante},
                                      {"IMPORTE_EXONERADO", Flotante},
                                      {"IMPORTE_EXENTO", Flotante},
                                      {"IMPORTE_GRAV15", Flotante},
                                      {"IMPORTE_GRAV18", Flotante},
                                      {"IMPORTE_DESCREB", Flotante},
                                      {"IMPORTE_ISV15", Flotante},
                                      {"IMPORTE_ISV18", Flotante},
                                      {"TOTALPAGAR", Flotante},
                                      {"PLACACONT", Texto, 10},
                                      {"DESTINATARIOF", Texto, 500},
                                      {"iMOTIVOTRASLADO", Entero},
                                      {"NROFACTURA", Texto, 100},
                                      {"RANGOINIT", Texto, 20},
                                      {"RANGOFIN", Texto, 20},
                                      {"RANGO", Texto, 150},
                                      {"LUGAR", Texto, 100},
                                      {"ADUANA", Texto, 5}};

// The document number is text here, while in the guide NUMERO is an integer and the text number
// goes into SNUMERO. The range ends have 60 characters, against 20 in the guide.
const QList<CampoGuia> kCamposFactura = {
    {"NUMERO", Texto, 50},        {"NROCAI", Texto, 60},           {"FECHA", Fecha},
    {"RTN", Texto, 20},           {"NOMBRE", Texto, 100},          {"DESTINO", Texto, 100},
    {"DIRECCION", Texto, 200},    {"DESTINATARIO", Texto, 150},    {"OBSERVACIONES", Texto, 300},
    {"TITULO", Texto, 30},        {"IMPORTE_EXONERADO", Flotante}, {"IMPORTE_EXENTO", Flotante},
    {"IMPORTE_GRAV15", Flotante}, {"IMPORTE_GRAV18", Flotante},    {"IMPORTE_DESCREB", Flotante},
    {"IMPORTE_ISV15", Flotante},  {"IMPORTE_ISV18", Flotante},     {"OTROS", Flotante},
    {"TOTALPAGAR", Flotante},     {"MONTOLETRAS", Texto, 300},     {"FECHALIMITE", Fecha},
    {"TASACAMBIO", Flotante},     {"NOMAGENCIA", Texto, 150},      {"RUCEMPRESA", Texto, 20},
    {"RANGOINIT", Texto, 60},     {"RANGOFIN", Texto, 60}};

// Here too NUMERO is text. Apart from the two dates-and-text kinds there are no amounts, so this
// record needs no number formats of its own.
const QList<CampoGuia> kCamposCP = {{"NUMERO", Texto, 20},           {"FECHA", Fecha},
                                    {"DOCUMENTOREF", Texto, 30},     {"MANIFIESTO", Texto, 20},
                                    {"EXPORTADOR", Texto, 200},      {"INSTRUCCIONES", Texto, 300},
                                    {"CONSIGNATARIO", Texto, 200},   {"NOTIFICAR", Texto, 200},
                                    {"PUNTODESTINO", Texto, 100},    {"PAISDESTINO", Texto, 20},
                                    {"PUNTOSALIDA", Texto, 100},     {"TRANSPORTISTA", Texto, 150},
                                    {"RTNTRANSPORTISTA", Texto, 20}, {"NOMBRECONDUCTOR", Texto, 100},
                                    {"LICENCIACOND", Texto, 30},     {"PLACATRANS", Texto, 20},
                                    {"MARCATRANS", Texto, 30},       {"PLACACONT", Texto, 20},
                                    {"OBSERVACIONES", Texto, 300},   {"MARCHAMO", Texto, 30},
                                    {"PORTADOR", Texto, 150},        {"NROGUIA", Texto, 80},
                                    {"CODMEDIOTRANS", Texto, 50}};

// Any name other than the guide's and the invoice's gets the waybill's fields. A fourth document
// would need its own test here, and the lines set must not be built through this function.
const QList<CampoGuia>& camposDe(const QString& nombre) {
    if (nombre == kDatosGuia)
        return kCamposGuia;
    if (nombre == kDatosFactura)
        return kCamposFactura;
    return kCamposCP;
}

// Keeps the time of day, which textoFechaGuia then prints when it is not midnight.
QDateTime fechaHora(TDateTime valor) {
    return qbx::toQDateTime(valor);
}

// Drops the time by moving the value to the start of its day, so textoFechaGuia prints the date
// alone.
QDateTime soloFecha(TDateTime valor) {
    return qbx::toQDate(valor).startOfDay();
}

// A date, with its time when it has one; nothing for the empty date (day zero).
QString textoFechaGuia(const QVariant& valor) {
    // Registered as the "Fecha" format, so it receives whatever the field holds. Null, invalid and
    // day-zero values all give empty text, which keeps unset dates off the paper.
    if (valor.isNull() || !valor.isValid())
        return {};
    const QDateTime fecha = valor.toDateTime();
    if (!fecha.isValid() || qbx::fromQDateTime(fecha) == 0)
        return {};
    const QChar s = qbx::formatSettings().dateSeparator;
    // Midnight is taken to mean "no time". With "/" as separator, a value at midnight prints as
    // day/month/year, and one at half past two in the afternoon adds 14:30. A real time of exactly
    // midnight is therefore not shown.
    return fecha.toString(fecha.time() == QTime(0, 0) ? QStringLiteral("dd%1MM%1yyyy").arg(s)
                                                      : QStringLiteral("dd%1MM%1yyyy HH:mm").arg(s));
}

// A number in the pattern. The lines' columns are the packet's: one that holds text keeps it.
QString textoNumeroGuia(const QVariant& valor, QStringView patron) {
    // Null gives empty text and not a zero, so a missing amount can be told from 0.00.
    if (valor.isNull() || !valor.isValid())
        return {};
    bool ok = false;
    // Text that reads as a number is formatted like one; text such as "N/A" fails the conversion
    // and is returned unchanged.
    const double v = valor.toDouble(&ok);
    return ok ? qbx::formatFloat(patron, v) : valor.toString();
}

// The layouts refer to these formats by name, so renaming one here breaks the fields that use it.
// In the patterns a 0 is a digit that is printed in any case and a # one that appears when needed:
// Importe has two decimals, Cantidad two to four, PrecioU two to six and Tasa four to six.
void registraFormatos(TInforme& reporte) {
    reporte.RegistraFormato(QStringLiteral("Fecha"), textoFechaGuia);
    reporte.RegistraFormato(QStringLiteral("Importe"),
                            [](const QVariant& v) { return textoNumeroGuia(v, u"##,###,###,##0.00"); });
    reporte.RegistraFormato(QStringLiteral("Cantidad"),
                            [](const QVariant& v) { return textoNumeroGuia(v, u"##,###,###,##0.00##"); });
    reporte.RegistraFormato(QStringLiteral("PrecioU"),
                            [](const QVariant& v) { return textoNumeroGuia(v, u"0.00####"); });
    reporte.RegistraFormato(QStringLiteral("Tasa"), [](const QVariant& v) { return textoNumeroGuia(v, u"0.0000##"); });
}

// The lines data set of a packet's columns, or of none: the columns the layouts read are added as
// texts where the packet lacks them, so a layout never names a field that is not there.
std::unique_ptr<TDataSetInforme> datosLineas(const qbx::TPaqueteLineas& paquete) {
    // Works in three passes: the packet's columns become fields, missing layout columns are added,
    // and then the rows are copied. All fields have to be declared before the first row is
    // appended.
    auto ds = std::make_unique<TDataSetInforme>(kDatosLineas);
    for (int i = 0; i < paquete.columnas.size(); ++i) {
        const qbx::TColumnaPaquete& c = paquete.columnas[i];
        // The field type follows the type declared by the packet, not the one a layout might
        // expect; the text formats cope with either.
        switch (c.tipo) {
        case qbx::TipoColumnaPaquete::Decimal:
            ds->AgregaCampo(c.nombre, TipoCampo::Flotante);
            break;
        case qbx::TipoColumnaPaquete::Entero: {
            // A whole number past the report's integers is kept as a float, not dropped.
            bool cabe = true;
            // The whole column is checked, since a field has one type for all its rows. A single
            // value of 3000000000, above 2147483647, turns the column into a float. A null counts
            // as 0 and fits, and a column without rows stays an integer.
            for (const QList<QVariant>& fila : paquete.filas) {
                const qint64 v = fila[i].toLongLong();
                cabe = cabe && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
            }
            ds->AgregaCampo(c.nombre, cabe ? TipoCampo::Entero : TipoCampo::Flotante);
            break;
        }
        case qbx::TipoColumnaPaquete::Texto: {
            // Uses the packet's width when it has one and otherwise the longest text found: "AB"
            // and "ABCDE" give 5. The minimum of 1 covers a column whose values are all empty or
            // that has no rows.
            qsizetype largo = c.ancho;
            if (largo <= 0)
                for (const QList<QVariant>& fila : paquete.filas)
                    largo = std::max(largo, fila[i].toString().size());
            ds->AgregaCampo(c.nombre, TipoCampo::Texto, int(std::max<qsizetype>(largo, 1)));
            break;
        }
        }
    }
    // Done after the packet's own columns, so a column that came with the packet keeps its type
    // and width and the rest are added empty.
    for (const QString& nombre : qbx::impresion::ColumnasLineasGuia())
        if (!ds->TieneCampo(nombre))
            ds->AgregaCampo(nombre, TipoCampo::Texto, 100);
    // Values are taken by position, so every row must have at least as many values as there are
    // columns. The columns added above are not assigned and stay without a value.
    for (const QList<QVariant>& fila : paquete.filas) {
        ds->Append();
        for (int i = 0; i < paquete.columnas.size(); ++i)
            ds->AsignaValor(paquete.columnas[i].nombre, fila[i]);
        ds->Post();
    }
    ds->First();
    return ds;
}

} // namespace

// The three reports are created before any data set, because RecreaDatosGuia registers each new
// set with all of them and would otherwise use null pointers.
void TdmReportesDec::CreaReportesGuia() {
    using namespace qbx::impresion;
    frxReportGuia = std::make_unique<TInforme>(DefinicionGuia());
    frxReportFactura = std::make_unique<TInforme>(DefinicionFactura());
    frxReportCP = std::make_unique<TInforme>(DefinicionCartaPorte());
    for (TInforme* r : {frxReportGuia.get(), frxReportFactura.get(), frxReportCP.get()})
        registraFormatos(*r);
    RecreaDatosGuia(cdsGuia, kDatosGuia);
    RecreaDatosGuia(cdsFactura, kDatosFactura);
    RecreaDatosGuia(cdsCP, kDatosCP);
    // An empty packet still yields the columns the layouts read, so the reports have a valid lines
    // set before a document is loaded.
    cdsLineasGuia = datosLineas({});
    for (TInforme* r : {frxReportGuia.get(), frxReportFactura.get(), frxReportCP.get()})
        r->RegistraDatos(cdsLineasGuia.get(), kDatosLineas);
}

// Replaces one of the document sets by a new one without records. Datos is the member itself,
// passed by reference, and Nombre must be the constant that belongs to it, as it selects the
// fields.
void TdmReportesDec::RecreaDatosGuia(std::unique_ptr<TDataSetInforme>& Datos, const QString& Nombre) {
    auto nuevo = std::make_unique<TDataSetInforme>(Nombre);
    for (const CampoGuia& c : camposDe(Nombre))
        nuevo->AgregaCampo(QString::fromLatin1(c.nombre), c.tipo, c.longitud);
    // The reports hold the data set by pointer: they see the new one before the old one goes.
    for (TInforme* r : {frxReportGuia.get(), frxReportFactura.get(), frxReportCP.get()})
        r->RegistraDatos(nuevo.get(), Nombre);
    // The previous set is destroyed by this move, so it has to stay after the registrations above.
    Datos = std::move(nuevo);
}

// Requires Info.GuiaRemision to be present, as it is dereferenced without a test; the caller
// checks it. The set is created anew so that it ends up with exactly one record.
void TdmReportesDec::LlenaGuia(const TDatDecExtraInfo& Info) {
    RecreaDatosGuia(cdsGuia, kDatosGuia);
    const TGuiaRemision& g = *Info.GuiaRemision;
    TDataSetInforme& d = *cdsGuia;
    // Field names are given as literals and must exist in kCamposGuia; the variant lets texts,
    // dates and numbers go through the same helper.
    const auto asigna = [&d](const char* campo, const QVariant& valor) { d.AsignaValor(QLatin1String(campo), valor); };
    d.Append();
    asigna("ADUANA", Info.Aduana);
    asigna("SNUMERO", Info.Numero);
    // The guide keeps the time in all its dates, departure and arrival included, while the invoice
    // drops it.
    asigna("FECHA", fechaHora(Info.Fecha));
    asigna("NROCAI", Info.NroCAI);
    asigna("OBSERVACIONES", Info.Observaciones);
    asigna("FECHALIMITE", fechaHora(Info.FechaVRango));
    asigna("RANGOINIT", Info.RangoInit);
    asigna("RANGOFIN", Info.RangoFin);
    asigna("RUCEMPRESA", Info.Rtn);
    asigna("NOMAGENCIA", Info.Nombre);
    asigna("NROTITULO", Info.Titulo);
    asigna("NROPOLIZA", g.Poliza);
    asigna("FECHASALIDA", fechaHora(g.FechaHoraSalida));
    asigna("FECHAENTRADA", fechaHora(g.FechahoraLlegada));
    asigna("REMITENTE", g.Remitente);
    asigna("RTNREM", g.RtnRemitente);
    asigna("DESTINATARIO", g.Destinatario);
    // The same recipient goes into two fields of different length, so a layout can use the long
    // one when the name does not fit in the other.
    asigna("DESTINATARIOF", g.Destinatario);
    asigna("RTNDEST", g.RtnDestinatario);
    asigna("PUNTOPARTIDA", g.PuntoPartida);
    asigna("PUNTODESTINO", g.PuntoDestino);
    asigna("MOTIVOTRASLADO", g.sMotivoTraslado);
    asigna("iMOTIVOTRASLADO", g.MotivoTraslado);
    asigna("FINICIO", fechaHora(g.FechaInicioTranslado));
    asigna("FFIN", fechaHora(g.FechaFinTraslado));
    asigna("NOMBRETRANS", g.DenominacionTrans);
    asigna("RTNTRANS", g.RtnTrans);
    asigna("NOMCODUCTOR", g.NombreCond);
    asigna("RTNCOND", g.RtnCond);
    asigna("MARCA", g.Marca);
    asigna("PLACA", g.Placa);
    asigna("PLACACONT", g.PlacaCont);
    asigna("LICCOND", g.Licencia);
    asigna("NROFACTURA", g.NroFactura);
    asigna("LUGAR", g.sLugar);
    // The range reads the two ends as the record keeps them, cut to their fields' length.
    const QString inicio = Info.RangoInit.left(d.Campo(QStringLiteral("RANGOINIT"))->longitud);
    const QString fin = Info.RangoFin.left(d.Campo(QStringLiteral("RANGOFIN"))->longitud);
    // Both ends are needed for the sentence. "001" and "100" give "Rango autorizado del: 001 al
    // 100"; with either one missing the field is empty, so no half sentence is printed.
    asigna("RANGO", !inicio.isEmpty() && !fin.isEmpty()
                        ? QStringLiteral("Rango autorizado del: %1 al %2").arg(inicio, fin)
                        : QString());
    d.Post();
}

// Requires Info.Factura to be present; like the guide, it starts from a new set and leaves one
// posted record.
void TdmReportesDec::LlenaFactura(const TDatDecExtraInfo& Info) {
    RecreaDatosGuia(cdsFactura, kDatosFactura);
    const TFactura2& f = *Info.Factura;
    TDataSetInforme& d = *cdsFactura;
    const auto asigna = [&d](const char* campo, const QVariant& valor) { d.AsignaValor(QLatin1String(campo), valor); };
    d.Append();
    asigna("NUMERO", Info.Numero);
    // This date and the range's limit are reduced to the day, so the invoice shows no time for
    // them.
    asigna("FECHA", soloFecha(Info.Fecha));
    asigna("NROCAI", Info.NroCAI);
    asigna("OBSERVACIONES", Info.Observaciones);
    asigna("FECHALIMITE", soloFecha(Info.FechaVRango));
    asigna("RANGOINIT", Info.RangoInit);
    asigna("RANGOFIN", Info.RangoFin);
    asigna("NOMBRE", f.Nombre);
    asigna("RTN", f.RTN);
    asigna("DIRECCION", f.Direccion);
    asigna("RUCEMPRESA", Info.Rtn);
    asigna("NOMAGENCIA", Info.Nombre);
    asigna("TITULO", Info.Titulo);
    // The rate is stored next to the amounts, which are kept as they come; the conversion below
    // goes into the words alone.
    asigna("TASACAMBIO", Info.CotDivisa);
    asigna("IMPORTE_EXONERADO", f.ImporteExonerado);
    asigna("IMPORTE_EXENTO", f.ImporteExento);
    asigna("IMPORTE_GRAV15", f.ImporteGravado15);
    asigna("IMPORTE_GRAV18", f.ImporteGravado18);
    asigna("IMPORTE_DESCREB", f.Descuento);
    asigna("IMPORTE_ISV15", f.Impuesto15);
    asigna("IMPORTE_ISV18", f.Impuesto18);
    asigna("TOTALPAGAR", f.Total);
    // The amount in words is of the total in local currency.
    const double local = FGlobales.TruncaDoble(2, f.Total * Info.CotDivisa);
    // With a total of 100 and a rate of 24.5 the words are those of 2450, while TOTALPAGAR still
    // holds 100. The value passes through TruncaDoble before it is written out, and the text is
    // put in capitals.
    asigna("MONTOLETRAS", FGlobales.NumeroALetras(local).toUpper());
    d.Post();
}

// Requires Info.CartaPorte to be present. Several names differ between the two sides, so the pairs
// below are the reference for what a layout field holds.
void TdmReportesDec::LlenaCartaPorte(const TDatDecExtraInfo& Info) {
    RecreaDatosGuia(cdsCP, kDatosCP);
    const TCartaPorte& c = *Info.CartaPorte;
    TDataSetInforme& d = *cdsCP;
    const auto asigna = [&d](const char* campo, const QVariant& valor) { d.AsignaValor(QLatin1String(campo), valor); };
    d.Append();
    asigna("NUMERO", Info.Numero);
    asigna("FECHA", fechaHora(Info.Fecha));
    asigna("OBSERVACIONES", Info.Observaciones);
    asigna("CODMEDIOTRANS", c.codmediotransporte);
    asigna("NROGUIA", c.nroGuia);
    asigna("DOCUMENTOREF", c.nroDocumento);
    // EXPORTADOR takes refExportacion, and further down LICENCIACOND takes refMotorista: the field
    // names and the source members do not correspond word for word.
    asigna("EXPORTADOR", c.refExportacion);
    asigna("CONSIGNATARIO", c.consignatario);
    asigna("NOTIFICAR", c.notificar);
    asigna("INSTRUCCIONES", c.insExportacion);
    asigna("PUNTODESTINO", c.lugarDestino);
    asigna("PUNTOSALIDA", c.fronteraSalida);
    asigna("TRANSPORTISTA", c.transportista);
    asigna("RTNTRANSPORTISTA", c.rtnTransportista);
    asigna("NOMBRECONDUCTOR", c.nombreMotorista);
    asigna("LICENCIACOND", c.refMotorista);
    asigna("PLACATRANS", c.placaTransporte);
    asigna("MARCATRANS", c.marcaTransporte);
    asigna("PLACACONT", c.placaCont);
    asigna("MANIFIESTO", c.manifiesto);
    asigna("MARCHAMO", c.marchamo);
    d.Post();
}

// The packet is read in full before anything is replaced. If reading throws, the reports keep the
// set they had, which is why the caller loads an empty packet after a failure. An empty packet
// gives a set without rows.
void TdmReportesDec::CargaLineasGuia(const QByteArray& Paquete) {
    std::unique_ptr<TDataSetInforme> nuevo =
        datosLineas(Paquete.isEmpty() ? qbx::TPaqueteLineas{} : qbx::LeePaqueteLineas(Paquete));
    for (TInforme* r : {frxReportGuia.get(), frxReportFactura.get(), frxReportCP.get()})
        r->RegistraDatos(nuevo.get(), kDatosLineas);
    // The old set is destroyed here, after the three reports have been pointed at the new one.
    cdsLineasGuia = std::move(nuevo);
}

void TdmReportesDec::ShowReporteGuiaFactura(const TDatDecExtraInfo& ADatDecExtraInfo) {
    QBX_TRACE(kClaseGuia, "ShowReporteGuiaFactura");
    const TDatDecExtraInfo& info = ADatDecExtraInfo;
    // The waybill is the default; a guide takes precedence over an invoice when both are present.
    // The filling step below tests in the same order, and the two must agree or the report would
    // be drawn over another document's data.
    TInforme* reporte = frxReportCP.get();
    QString nombreDialogo = QStringLiteral("ReporteCartaPorte");
    if (info.GuiaRemision) {
        reporte = frxReportGuia.get();
        nombreDialogo = QStringLiteral("ReporteGuia");
    } else if (info.Factura) {
        reporte = frxReportFactura.get();
        nombreDialogo = QStringLiteral("ReporteFactura");
    }

    // Empties the guide's set on every way out, including a cancelled dialog or an error. The
    // invoice and the waybill are not reset here; their sets are rebuilt when they are next
    // filled.
    struct CierraGuia {
        TdmReportesDec& m;
        ~CierraGuia() { m.RecreaDatosGuia(m.cdsGuia, kDatosGuia); }
    } cierra{*this};

    TOpcionesElegidas opciones;
    // The dialog name identifies the document chosen above. Cancelling returns before any document
    // is filled, though the guard still runs.
    if (!PideOpcionesImpresora(true, nombreDialogo, opciones))
        return;
    try {
        QString archivo;
        // Each branch fills its own set and builds the file name from a prefix and the document
        // number, so number 125 gives GUIA_125, FACTURA_125 or CP_125.
        if (info.GuiaRemision) {
            LlenaGuia(info);
            archivo = QStringLiteral("GUIA_") + info.Numero;
        } else if (info.Factura) {
            LlenaFactura(info);
            archivo = QStringLiteral("FACTURA_") + info.Numero;
        } else if (info.CartaPorte) {
            LlenaCartaPorte(info);
            archivo = QStringLiteral("CP_") + info.Numero;
        }
        if (!info.Items.isEmpty()) {
            // The document is worth printing without its lines; the stored packet stays as it
            // came, so a later reader can still try it.
            try {
                CargaLineasGuia(info.Items);
            } catch (const qbx::Error& e) {
                // The failed read left the earlier lines registered, so they are replaced by an
                // empty set before the message; the document then prints without lines and not
                // with those of another one. Errors of other kinds go to the outer handler and
                // stop the print.
                CargaLineasGuia({});
                qbx::MuestraError(e.message(), qbx::kTituloError.toString(), FOwner);
            }
        }
        // A template replaces the report; the dot-matrix choice does not apply to these.
        if (opciones.Plantilla)
            reporte->UsaPlantilla(opciones.Archivo);
        MuestraReporte(*reporte, archivo);
    } catch (const std::exception& e) {
        // Reached by failures in filling, in the template or in showing the report. They end as a
        // message box and do not reach the caller.
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), FOwner);
    }
}
