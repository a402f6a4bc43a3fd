// The field loaders of value declarations, manifests, transits and the container inventory. Each
// loader is one table of rows, in the order they are shown; a row names the record's field, how a
// read-only row shows it, when it is shown, and, for an editable row, its edit kind, its limits and
// the column an edit is stored in (under the record's own key).

#include "dm_Globales_CargaCampos.h"

#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "qbx_contratoservicio.h"
#include "qbx_dates.h"
#include "qbx_numbers.h"
#include "qbx_rec_decval.h"
#include "qbx_rec_manifiesto.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

#include <variant>

namespace qbx::vistarapida {

namespace {

// How a read-only row shows its field.
enum class TVista {
    Texto,     // the text as it is; an integer as plain decimal
    Dos,       // "##,###,###,##0.00"
    Cuatro,    // "##,###,###,##0.0000"
    Importe,   // "##,###,###,##0.00####"
    Fecha,     // day/month/year
    FechaHora, // the program's date and time
    Sistema,   // the short date and the short time, the time of day always shown
};

// When a row is shown, judged on its own field. An absent amount is never shown: every optional
// amount of these records is shown only when present.
enum class TCuando {
    Siempre,
    Positivo, // a date or number above zero
    NoCero,   // a date that is set
    Asignado, // a text that is not empty
    NoVacio,  // a text that is not empty once trimmed
};

template <class R>
using TCampo = std::variant<std::monostate, QString R::*, qint32 R::*, double R::*, std::optional<TDouble> R::*>;

using TDescripcion = QString (*)(const TEntornoCampos&, const QString&);

// One row of a loader's table. A row without field and without value is a heading: its caption over
// an empty value.
template <class R> struct TFila {
    const char* Caption;
    TCampo<R> Campo = {};
    TVista Vista = TVista::Texto;
    TCuando Cuando = TCuando::Siempre;
    char Edicion = 0; // 'S' text, 'I' integer, 'D' amount, 'F' date; 0 read-only
    int Largo = 0;    // of a text row
    bool Mayusculas = false;
    const char* Columna = nullptr;                               // where an edit is stored; none: in memory only
    const char* Patron = nullptr;                                // of an integer row; none: plain number
    TDescripcion Descripcion = nullptr;                          // a code row: the code, " - " and this description
    bool (*Si)(const R&) = nullptr;                              // a further condition on the record
    QString (*Valor)(const R&, const TEntornoCampos&) = nullptr; // a value made from several fields
};

// The table and key an edit of the record is stored under; no table: the record is being edited in
// memory and its rows carry no store target.
struct TDestinoRegistro {
    QString Tabla;
    QStringList Clave;
};

QString codigoDescripcion(const QString& codigo, const QString& descripcion) {
    return codigo + QStringLiteral(" - ") + descripcion;
}

QString muestra(TVista v, double valor) {
    switch (v) {
    case TVista::Dos:
        return qbx::FormateaDouble(2, 0, valor);
    case TVista::Cuatro:
        return qbx::FormateaDouble4(valor);
    case TVista::Importe:
        return qbx::FormateaDouble22(true, valor);
    case TVista::Fecha:
        return qbx::FormateaFecha(false, valor);
    case TVista::FechaHora:
        return qbx::FormateaFechaHora(valor);
    case TVista::Sistema:
        // The program sets the short date format; the time keeps the one of the system's locale.
        return qbx::FormateaFecha(false, valor) + QLatin1Char(' ') +
               QLocale::system().toString(qbx::toQTime(valor), QLocale::ShortFormat);
    case TVista::Texto:
        break;
    }
    return QString::number(valor);
}

bool cumple(TCuando c, const QString& v) {
    switch (c) {
    case TCuando::Asignado:
        return !v.isEmpty();
    case TCuando::NoVacio:
        return !v.trimmed().isEmpty();
    default:
        return true;
    }
}

bool cumple(TCuando c, double v) {
    switch (c) {
    case TCuando::Positivo:
        return v > 0;
    case TCuando::NoCero:
        return v != 0;
    default:
        return true;
    }
}

template <class R>
void agregaFila(TListaCampos& l, R& r, const TFila<R>& f, const TEntornoCampos& e, const TDestinoRegistro& destino) {
    if (f.Si && !f.Si(r))
        return;
    const QString caption = QString::fromUtf8(f.Caption);
    const QString query = f.Columna && !destino.Tabla.isEmpty()
                              ? Destino(destino.Tabla, QString::fromLatin1(f.Columna), destino.Clave)
                              : QString();
    const auto leido = [&](const QString& texto) { AgregaCampo(l, caption, f.Valor ? f.Valor(r, e) : texto); };
    std::visit(
        [&](auto m) {
            using M = decltype(m);
            if constexpr (std::is_same_v<M, std::monostate>) {
                leido(QString());
            } else if constexpr (std::is_same_v<M, QString R::*>) {
                QString& v = r.*m;
                if (!cumple(f.Cuando, v))
                    return;
                if (f.Edicion == 'S')
                    AgregaCampoStr(l, caption, query, v, f.Largo, f.Mayusculas, TAccesoCampo::Miembro(m));
                else
                    leido(f.Descripcion ? codigoDescripcion(v, f.Descripcion(e, v)) : v);
            } else if constexpr (std::is_same_v<M, qint32 R::*>) {
                qint32& v = r.*m;
                if (!cumple(f.Cuando, double(v)))
                    return;
                if (f.Edicion == 'I')
                    AgregaCampoInt(l, caption, query, v, f.Patron ? QString::fromLatin1(f.Patron) : QString(),
                                   TAccesoCampo::Miembro(m));
                else
                    leido(f.Vista == TVista::Texto ? QString::number(v) : muestra(f.Vista, v));
            } else {
                double* v = nullptr;
                if constexpr (std::is_same_v<M, double R::*>) {
                    v = &(r.*m);
                } else {
                    std::optional<TDouble>& o = r.*m;
                    if (!o)
                        return;
                    v = &o->Valor;
                }
                if (!cumple(f.Cuando, *v))
                    return;
                if (f.Edicion == 'D')
                    AgregaCampoDouble(l, caption, query, *v, TAccesoCampo::Miembro(m));
                else if (f.Edicion == 'F')
                    AgregaCampoFecha(l, caption, query, *v, TAccesoCampo::Miembro(m));
                else
                    leido(muestra(f.Vista, *v));
            }
        },
        f.Campo);
}

template <class R, std::size_t N>
void agregaFilas(TListaCampos& l, R& r, const TFila<R> (&filas)[N], const TEntornoCampos& e,
                 const TDestinoRegistro& destino = {}) {
    for (const TFila<R>& f : filas)
        agregaFila(l, r, f, e, destino);
}

QStringList clave(std::initializer_list<qint32> valores) {
    QStringList c;
    for (qint32 v : valores)
        c << QString::number(v);
    return c;
}

// ---- catalog descriptions of the code rows ----

QString descPais(const TEntornoCampos& e, const QString& c) {
    return e.Referencias.BuscaDescPais(c);
}
QString descImportador(const TEntornoCampos& e, const QString& c) {
    return e.Referencias.BuscaDescExportador(c, QStringLiteral("IMEX"));
}
QString descCondComercial(const TEntornoCampos&, const QString& c) {
    return TdmReferencias::BuscaDescCondComercial(c);
}
// The office's name without the word "ADUANA", which every office name repeats.
QString descAduana(const TEntornoCampos& e, const QString& c) {
    return e.Globales.EliminaAduanaFromDesc(e.Referencias.BuscaDescAduana(c));
}
QString descTipoIntermed(const TEntornoCampos&, const QString& c) {
    return TdmReferencias::BuscaDescTipoIntermed(c);
}
QString descCondEntrega(const TEntornoCampos& e, const QString& c) {
    return e.Referencias.BuscaDescCondEntrega(c);
}
QString descFormaEnvio(const TEntornoCampos&, const QString& c) {
    return TdmReferencias::BuscaDescFormaEnvio(c);
}
QString descFormaPago(const TEntornoCampos& e, const QString& c) {
    return e.Referencias.BuscaDescFormaPago(c);
}
QString descDivisa(const TEntornoCampos& e, const QString& c) {
    return e.Referencias.BuscaDescDivisa(c);
}
QString descPosArancel(const TEntornoCampos& e, const QString& c) {
    return e.Referencias.BuscaDescPosArancel(c);
}
QString descUnidad(const TEntornoCampos& e, const QString& c) {
    return e.Referencias.BuscaDescUnidadPeso(c, false);
}
QString descEstadoMercancia(const TEntornoCampos& e, const QString& c) {
    return e.Referencias.BuscaDescEstadoMercancia(c);
}

QString telefonoFax(const QString& telefono, const QString& fax) {
    return telefono + QStringLiteral(" - ") + fax;
}

// ---- value declaration ----

using DV = TDecVal;
const TFila<DV> kDecVal[] = {
    {.Caption = "Referencia", .Campo = &DV::PreImpreso},
    {.Caption = "RTN Importador",
     .Campo = &DV::rtnImportador,
     .Cuando = TCuando::NoVacio,
     .Descripcion = descImportador},
    {.Caption = "Dirección", .Campo = &DV::dirImportador},
    {.Caption = "Ciudad", .Campo = &DV::ciuImportador},
    {.Caption = "País", .Campo = &DV::paisImportador, .Cuando = TCuando::NoVacio, .Descripcion = descPais},
    {.Caption = "Telefono/FAX",
     .Valor = [](const DV& d, const TEntornoCampos&) { return telefonoFax(d.telImportador, d.faxImportador); }},
    {.Caption = "Email", .Campo = &DV::emailImportador},
    {.Caption = "Nivel Comercial",
     .Campo = &DV::nivComImportador,
     .Cuando = TCuando::NoVacio,
     .Descripcion = descCondComercial},
    {.Caption = "Otro Nivel Comercial",
     .Campo = &DV::otrNivComImportador,
     .Si = [](const DV& d) { return d.nivComImportador == QLatin1String("OT"); }},
};

using PV = TProveedor;
const TFila<PV> kProveedor[] = {
    {.Caption = "Fecha de Alta", .Campo = &PV::FechaAlta, .Vista = TVista::FechaHora, .Cuando = TCuando::Positivo},
    {.Caption = "Fecha Aceptación", .Campo = &PV::FechaAceptacion, .Vista = TVista::Fecha, .Cuando = TCuando::Positivo},
    {.Caption = "Aduana Ingreso",
     .Campo = &PV::idAduanaIngreso,
     .Cuando = TCuando::Asignado,
     .Descripcion = descAduana},
    {.Caption = "Aduana Salida",
     .Campo = &PV::idAduanaDespacho,
     .Cuando = TCuando::Asignado,
     .Descripcion = descAduana},
    {.Caption = "Nombre", .Campo = &PV::nombre},
    {.Caption = "Domicilio", .Campo = &PV::domicilio},
    {.Caption = "Ciudad", .Campo = &PV::Ciudad},
    {.Caption = "País", .Campo = &PV::Pais, .Cuando = TCuando::NoVacio, .Descripcion = descPais},
    {.Caption = "Telefono/FAX",
     .Valor = [](const PV& p, const TEntornoCampos&) { return telefonoFax(p.Telefono, p.Fax); }},
    {.Caption = "Email", .Campo = &PV::Email},
    {.Caption = "Condicíon Comercial",
     .Campo = &PV::condicionComercial,
     .Cuando = TCuando::NoVacio,
     .Descripcion = descCondComercial},
    {.Caption = "Otra Condición Comercial",
     .Campo = &PV::otraCondicion,
     .Si = [](const PV& p) { return !p.condicionComercial.trimmed().isEmpty(); }},
    {.Caption = "Número de registro DEVA", .Campo = &PV::idDva, .Cuando = TCuando::Asignado},
    {.Caption = "Fecha de registro",
     .Campo = &PV::FechaRegistro,
     .Vista = TVista::FechaHora,
     .Cuando = TCuando::Positivo},
    {.Caption = "DUCA Asociada", .Campo = &PV::IdDecAsoc, .Cuando = TCuando::Asignado},
    {.Caption = "Fecha Asociación",
     .Campo = &PV::FechaDecAsoc,
     .Vista = TVista::FechaHora,
     .Cuando = TCuando::Positivo},
};

// The invoice's general rows mix its own fields with those of its invoice data.
using FA = TFactura;
using IF = TInfoFact;
using TFilaFactura = std::variant<TFila<IF>, TFila<FA>>;
const TFilaFactura kFactura[] = {
    TFila<IF>{.Caption = "Nombre Intermediario", .Campo = &IF::nomIntermediario},
    TFila<IF>{.Caption = "Domicilio Intermediario", .Campo = &IF::domIntermediario},
    TFila<IF>{.Caption = "Ciudad Intermediario", .Campo = &IF::ciuIntermediario},
    TFila<IF>{.Caption = "País Intermediario",
              .Campo = &IF::paisIntermediario,
              .Cuando = TCuando::NoVacio,
              .Descripcion = descPais},
    TFila<IF>{.Caption = "Teléfono/FAX Intermediario",
              .Valor = [](const IF& i,
                          const TEntornoCampos&) { return telefonoFax(i.telIntermediario, i.faxIntermediario); }},
    TFila<IF>{.Caption = "E-mail Intermediario", .Campo = &IF::emailIntermediario},
    TFila<IF>{.Caption = "Tipo Intermediario",
              .Campo = &IF::tipoIntermediario,
              .Cuando = TCuando::NoVacio,
              .Descripcion = descTipoIntermed},
    TFila<IF>{.Caption = "Otro Intermediario",
              .Campo = &IF::otroIntermediario,
              .Si = [](const IF& i) { return !i.tipoIntermediario.trimmed().isEmpty(); }},
    TFila<IF>{.Caption = "Factura Número", .Campo = &IF::nroFactura},
    TFila<IF>{.Caption = "Fecha Factura", .Campo = &IF::fecha, .Vista = TVista::Fecha, .Cuando = TCuando::NoCero},
    TFila<FA>{
        .Caption = "País Transaccion", .Campo = &FA::PaisTrans, .Cuando = TCuando::Asignado, .Descripcion = descPais},
    TFila<FA>{
        .Caption = "Incoterms", .Campo = &FA::IncoTerms, .Cuando = TCuando::Asignado, .Descripcion = descCondEntrega},
    TFila<FA>{.Caption = "Lugar de entrega", .Campo = &FA::LugarEntrega},
    TFila<IF>{
        .Caption = "Forma Envio", .Campo = &IF::formaEnvio, .Cuando = TCuando::Asignado, .Descripcion = descFormaEnvio},
    TFila<IF>{.Caption = "Otro Forma Envio", .Campo = &IF::otraFormaEnvio},
    TFila<IF>{.Caption = "Número Contrato", .Campo = &IF::numeroContrato},
    TFila<IF>{
        .Caption = "Fecha Contrato", .Campo = &IF::fechaContrato, .Vista = TVista::Fecha, .Cuando = TCuando::NoCero},
    TFila<IF>{
        .Caption = "Forma Pago", .Campo = &IF::formaPago, .Cuando = TCuando::Asignado, .Descripcion = descFormaPago},
    TFila<IF>{.Caption = "Otro Forma Pago", .Campo = &IF::otraFormaPago},
    TFila<FA>{.Caption = "Lugar de embarque", .Campo = &FA::LugarEmbarque},
    TFila<FA>{
        .Caption = "País de embarque", .Campo = &FA::PaisEmbarque, .Cuando = TCuando::NoVacio, .Descripcion = descPais},
    TFila<IF>{.Caption = "País Exportación",
              .Campo = &IF::paisExportacion,
              .Cuando = TCuando::NoVacio,
              .Descripcion = descPais},
    TFila<IF>{.Caption = "Fecha Exportación",
              .Campo = &IF::fechaExportacion,
              .Vista = TVista::Fecha,
              .Cuando = TCuando::NoCero},
    TFila<FA>{.Caption = "Moneda", .Campo = &FA::Divisa, .Cuando = TCuando::Asignado, .Descripcion = descDivisa},
    TFila<FA>{.Caption = "Cotización divisa", .Campo = &FA::CotDivisa, .Vista = TVista::Cuatro},
};

using VA = TDetValorAdu;
const TFila<VA> kValorAduana[] = {
    {.Caption = "VALORES"},
    {.Caption = "Importe Factura", .Campo = &VA::importeFactura, .Vista = TVista::Dos},
    {.Caption = "Montos Pagos Indirectos", .Campo = &VA::montoPagosInd, .Vista = TVista::Dos},
    {.Caption = "Importe Real Pagado", .Campo = &VA::importeRealPagado, .Vista = TVista::Dos},
    {.Caption = "ADICIONES"},
    {.Caption = "Importe Contraprestación", .Campo = &VA::importeContraprestacion, .Vista = TVista::Dos},
    {.Caption = "Importe Reversión", .Campo = &VA::importeReversion, .Vista = TVista::Dos},
    {.Caption = "Gastos Comisiones", .Campo = &VA::gastosComisiones, .Vista = TVista::Dos},
    {.Caption = "Gastos Embalajes", .Campo = &VA::gastosEmbalajes, .Vista = TVista::Dos},
    {.Caption = "Material Incorporado", .Campo = &VA::valorMaterialesIncorporados, .Vista = TVista::Dos},
    {.Caption = "Herramientas Producción", .Campo = &VA::valorHerramientasProd, .Vista = TVista::Dos},
    {.Caption = "Materiales Consumidos", .Campo = &VA::valorMaterialesConsumidos, .Vista = TVista::Dos},
    {.Caption = "Valor Ingenieria", .Campo = &VA::valorIngenieriaExt, .Vista = TVista::Dos},
    {.Caption = "Derecho Licencia", .Campo = &VA::valorDerLicencia, .Vista = TVista::Dos},
    {.Caption = "Importe Transporte", .Campo = &VA::importeTransporte, .Vista = TVista::Dos},
    {.Caption = "Importe carga, descarga", .Campo = &VA::importeManipuleo, .Vista = TVista::Dos},
    {.Caption = "Importe Seguros", .Campo = &VA::importeSeguro, .Vista = TVista::Dos},
    {.Caption = "Importe Ajustes", .Campo = &VA::importeAjustes, .Vista = TVista::Dos},
    {.Caption = "DEDUCCIONES"},
    {.Caption = "Importe Asistencia Técnica", .Campo = &VA::importeAsistenciaTecnica, .Vista = TVista::Dos},
    {.Caption = "Importe Transporte Puerto", .Campo = &VA::importeTransportePuerto, .Vista = TVista::Dos},
    {.Caption = "Importe Impuestos", .Campo = &VA::importeImpuestos, .Vista = TVista::Dos},
    {.Caption = "Importe Intereses", .Campo = &VA::importeIntereses, .Vista = TVista::Dos},
    {.Caption = "Importe Otras Deducciones", .Campo = &VA::importeOtrasDeducciones, .Vista = TVista::Dos},
    {.Caption = "Total Deducciones", .Campo = &VA::totalDeducciones, .Vista = TVista::Dos},
    {.Caption = "VALOR ADUANA", .Campo = &VA::valorAduana, .Vista = TVista::Dos},
};

using IV = TItemDecValor;
const TFila<IV> kItemDecValor[] = {
    {.Caption = "Posición arancelaria",
     .Campo = &IV::posArancelaria,
     .Cuando = TCuando::NoVacio,
     .Descripcion = descPosArancel},
    {.Caption = "Cantidad Comercial", .Campo = &IV::cantComercial, .Vista = TVista::Dos},
    {.Caption = "Unidad Comercial", .Campo = &IV::uniComercial, .Cuando = TCuando::NoVacio, .Descripcion = descUnidad},
    {.Caption = "Modelos Mercancías", .Campo = &IV::modeloMercancias},
    {.Caption = "Estado Mercancía",
     .Campo = &IV::estadoMercancias,
     .Cuando = TCuando::NoVacio,
     .Descripcion = descEstadoMercancia},
    {.Caption = "Designación Comercial", .Campo = &IV::designacionComercial},
    {.Caption = "Marcas Mercancías", .Campo = &IV::marcaMercancias},
    {.Caption = "Valor FOB", .Campo = &IV::precioUnitario, .Vista = TVista::Importe},
    {.Caption = "Total FOB Unitario", .Campo = &IV::totalFOBUnitario, .Vista = TVista::Importe},
    {.Caption = "Monto flete", .Campo = &IV::Flete, .Vista = TVista::Importe},
    {.Caption = "Monto seguro", .Campo = &IV::Seguro, .Vista = TVista::Importe},
    {.Caption = "Monto otros gastos", .Campo = &IV::OtrosGastos, .Vista = TVista::Importe},
    {.Caption = "País Origen Mercancía",
     .Campo = &IV::paisOriMercancias,
     .Cuando = TCuando::NoVacio,
     .Descripcion = descPais},
};

// The lines of a text as a list of lines reads them: a break at the very end opens no further line.
QStringList lineas(const QString& texto) {
    static const QRegularExpression salto(QStringLiteral("\r\n|\r|\n"));
    QStringList l = texto.split(salto);
    if (l.size() > 1 && l.last().isEmpty())
        l.removeLast();
    return texto.isEmpty() ? QStringList() : l;
}

// ---- manifest ----

bool esAereo(const TDatMan& m) {
    return m.tipoManifiesto == QLatin1String("MARI") || m.tipoManifiesto == QLatin1String("MARE");
}
bool esTerrestre(const TDatMan& m) {
    return m.tipoManifiesto == QLatin1String("MATI") || m.tipoManifiesto == QLatin1String("MATE");
}

using DM = TDatMan;
const TFila<DM> kDatMan[] = {
    {.Caption = "Id usuario", .Campo = &DM::idDeclarante},
    {.Caption = "Tipo manifiesto", .Campo = &DM::tipoManifiesto},
    {.Caption = "Aduana", .Campo = &DM::aduana, .Edicion = 'S', .Largo = 4, .Columna = "ADUANA"},
    {.Caption = "Referencia externa", .Campo = &DM::refExterna, .Edicion = 'S', .Largo = 25, .Columna = "REFEXTERNA"},
    {.Caption = "Fecha arribo/salida",
     .Campo = &DM::fechaArvSalTrn,
     .Cuando = TCuando::Positivo,
     .Edicion = 'F',
     .Columna = "FARVSALTRN"},
    {.Caption = "País transporte", .Campo = &DM::paisTrn},
    {.Caption = "Matricula transporte",
     .Campo = &DM::matriculaTrn,
     .Edicion = 'S',
     .Largo = 20,
     .Columna = "MATRICULATRN"},
    {.Caption = "Nro. de vuelo", .Campo = &DM::nroVueloTrn, .Si = esAereo},
    {.Caption = "Nombre medio transporte",
     .Campo = &DM::nomMedioTrn,
     .Edicion = 'S',
     .Largo = 35,
     .Columna = "NOMMEDIOTRN"},
    {.Caption = "País partida transporte", .Campo = &DM::paisPartidaTrn},
    {.Caption = "País procedencia transporte", .Campo = &DM::paisProcedenciaTrn},
    {.Caption = "País destino transporte", .Campo = &DM::paisDestinoTrn},
    {.Caption = "Agente navegación",
     .Campo = &DM::agenteNavegacion,
     .Edicion = 'S',
     .Largo = 35,
     .Columna = "AGENTENAVEGACION"},
    {.Caption = "Lugar expedición",
     .Campo = &DM::lugarExpedicion,
     .Edicion = 'S',
     .Largo = 35,
     .Columna = "LUGAREXPEDICION"},
    {.Caption = "Fecha expedición",
     .Campo = &DM::fechaExpedicion,
     .Cuando = TCuando::Positivo,
     .Edicion = 'F',
     .Columna = "FEXPEDICION"},
    {.Caption = "Indicador desconsolidado", .Campo = &DM::indDesconsolidacion},
    {.Caption = "Manifiesto consolidado", .Campo = &DM::manConsolidado},
    {.Caption = "Título consolidado", .Campo = &DM::tituloConsolidado},
    {.Caption = "Fecha desconsolidación",
     .Campo = &DM::fechaDesconsolidacion,
     .Vista = TVista::Sistema,
     .Cuando = TCuando::Positivo},
    {.Caption = "Tipo unidad transporte", .Campo = &DM::tipoUnidadTrn, .Si = esTerrestre},
    {.Caption = "Modelo transporte",
     .Campo = &DM::modeloTrn,
     .Edicion = 'S',
     .Largo = 20,
     .Columna = "MODELOTRN",
     .Si = esTerrestre},
    {.Caption = "Marca transporte",
     .Campo = &DM::marcaTrn,
     .Edicion = 'S',
     .Largo = 20,
     .Columna = "MARCATRN",
     .Si = esTerrestre},
    {.Caption = "Matricula remolque",
     .Campo = &DM::matriculaRem,
     .Edicion = 'S',
     .Largo = 20,
     .Columna = "MATRICULAREM",
     .Si = esTerrestre},
    {.Caption = "Total títulos",
     .Valor = [](const DM& m, const TEntornoCampos&) { return qbx::FormateaInteger(int(m.Titulos.size())); }},
    {.Caption = "Total bultos",
     .Valor =
         [](const DM& m, const TEntornoCampos& e) {
             qint32 bultos = 0;
             double peso = 0;
             e.Globales.ObtieneTotalesTitulos(m.Titulos, bultos, peso);
             return qbx::FormateaInteger(bultos);
         }},
    {.Caption = "Total peso bruto",
     .Valor =
         [](const DM& m, const TEntornoCampos& e) {
             qint32 bultos = 0;
             double peso = 0;
             e.Globales.ObtieneTotalesTitulos(m.Titulos, bultos, peso);
             return qbx::FormateaDouble(2, 0, peso);
         }},
    {.Caption = "Comentario", .Campo = &DM::comentario, .Edicion = 'S', .Largo = 500, .Columna = "COMENTARIO"},
};

using TT = TTitulo;
const TFila<TT> kTitulo[] = {
    {.Caption = "Prefijo", .Campo = &TT::prefijo},
    {.Caption = "Nro. Título", .Campo = &TT::nroTitulo, .Edicion = 'S', .Largo = 18, .Columna = "NROTITULO"},
    {.Caption = "Fecha de embarque",
     .Campo = &TT::fechaEmbarque,
     .Cuando = TCuando::Positivo,
     .Edicion = 'F',
     .Columna = "FEMBARQUE"},
    {.Caption = "Indicador consolidado", .Campo = &TT::indConsolidado},
    {.Caption = "Nombre expedidor", .Campo = &TT::nomExpedidor, .Edicion = 'S', .Largo = 35, .Columna = "NOMEXPEDIDOR"},
    {.Caption = "RTN/Nombre consignatario",
     .Campo = &TT::nomConsignatario,
     .Edicion = 'S',
     .Largo = 35,
     .Columna = "NOMCONSIGNATARIO"},
    {.Caption = "A notificar", .Campo = &TT::aNotificar, .Edicion = 'S', .Largo = 35, .Columna = "ANOTIFICAR"},
    {.Caption = "Importe FOB", .Campo = &TT::valorFOB, .Edicion = 'D', .Columna = "VALORFOB"},
    {.Caption = "Importe flete", .Campo = &TT::importeFlete, .Edicion = 'D', .Columna = "IMPORTEFLETE"},
    {.Caption = "Importe otros gastos", .Campo = &TT::importeOGastos, .Edicion = 'D', .Columna = "IMPORTEOGASTOS"},
    {.Caption = "Indicador fraccionado",
     .Campo = &TT::indFraccionado,
     .Edicion = 'S',
     .Largo = 1,
     .Mayusculas = true,
     .Columna = "INDFRACCIONADO"},
    {.Caption = "Indicador ultima fracción",
     .Campo = &TT::indUltimaFraccion,
     .Edicion = 'S',
     .Largo = 1,
     .Mayusculas = true,
     .Columna = "INDULTIMAFRACCION"},
    {.Caption = "Indicador transbordo",
     .Campo = &TT::indTrasbordo,
     .Edicion = 'S',
     .Largo = 1,
     .Mayusculas = true,
     .Columna = "INDTRANSBORDO"},
    {.Caption = "Número MANI fracc.", .Campo = &TT::manFracionado},
    {.Caption = "RTN agente aduanero", .Campo = &TT::rucExportador},
    {.Caption = "Declaración expo.",
     .Campo = &TT::declaracionExpo,
     .Edicion = 'S',
     .Largo = 17,
     .Columna = "DECLARACIONEXPO"},
    {.Caption = "Indicador master courrier", .Campo = &TT::indTitMasterCou},
    {.Caption = "Categoria envio courrier",
     .Campo = &TT::CategoriaEnvioCou,
     .Edicion = 'S',
     .Largo = 1,
     .Columna = "CATEGORIACOU"},
    {.Caption = "Monto seguro courrier", .Campo = &TT::MontoSeguroCou, .Edicion = 'D', .Columna = "IMPORTESEGUROCOU"},
    {.Caption = "Comentario", .Campo = &TT::comentario, .Edicion = 'S', .Largo = 500, .Columna = "COMENTARIO"},
};

using LI = TLinea;
const TFila<LI> kLinea[] = {
    {.Caption = "Nro. Linea", .Campo = &LI::nroLinea},
    {.Caption = "Marcas", .Campo = &LI::marcas, .Edicion = 'S', .Largo = 100, .Columna = "MARCAS"},
    {.Caption = "Clase de bulto", .Campo = &LI::claseBulto, .Edicion = 'S', .Largo = 2, .Columna = "CLASEBULTO"},
    {.Caption = "Cantidad", .Campo = &LI::cantidad, .Edicion = 'I', .Columna = "CANTIDAD", .Patron = "#,###,##0"},
    {.Caption = "Cantidad parcial",
     .Campo = &LI::cantidadParcial,
     .Edicion = 'I',
     .Columna = "CANTIDADPARCIAL",
     .Patron = "#,###,##0"},
    {.Caption = "Descripción", .Campo = &LI::descripcion, .Edicion = 'S', .Largo = 2000, .Columna = "DESCRIPCION"},
    {.Caption = "Estado mercancia",
     .Campo = &LI::estadoMercancia,
     .Edicion = 'S',
     .Largo = 2,
     .Columna = "ESTADOMERCANCIA"},
    {.Caption = "Manipuleo especial", .Campo = &LI::manipuleoEsp},
    {.Caption = "Peso Bruto", .Campo = &LI::pesoBruto, .Edicion = 'D', .Columna = "PESOBRUTO"},
    {.Caption = "Unidad de peso", .Campo = &LI::unidadPeso, .Edicion = 'S', .Largo = 2, .Columna = "UNIDADPESO"},
    {.Caption = "Volumen", .Campo = &LI::volumen, .Edicion = 'D', .Columna = "VOLUMEN"},
    {.Caption = "Comentario", .Campo = &LI::comentario, .Edicion = 'S', .Largo = 2000, .Columna = "COMENTARIO"},
};

using CO = TContenedor;
const TFila<CO> kContenedor[] = {
    {.Caption = "Nro. contenedor",
     .Campo = &CO::nroContenedor,
     .Edicion = 'S',
     .Largo = 11,
     .Columna = "NROCONTENEDOR"},
    {.Caption = "Indicador vacio", .Campo = &CO::indicadorVacio},
    {.Caption = "Dimensiones", .Campo = &CO::dimensiones},
    {.Caption = "Tipo de carga", .Campo = &CO::tipoCarga},
    {.Caption = "Número precinto", .Campo = &CO::nroPrecinto, .Edicion = 'S', .Largo = 20, .Columna = "NROPRECINTO"},
};

// A registration answer carries the registered manifest's id; a presentation answer has none.
using RM = TRegistroMan;
const TFila<RM> kRegistroMan[] = {
    {.Caption = "Fecha/Hora de transacción", .Campo = &RM::FechaHoraTrans},
    {.Caption = "Número de transacción", .Campo = &RM::NroTrans},
    {.Caption = "Manifiesto registrado",
     .Campo = &RM::IdManifiesto,
     .Si = [](const RM& r) { return !r.IdManifiesto.isEmpty(); }},
    {.Caption = "Manifiesto presentado",
     .Campo = &RM::IdManifiesto,
     .Si = [](const RM& r) { return r.IdManifiesto.isEmpty(); }},
    {.Caption = "Ref. externa", .Campo = &RM::RefExterna},
    {.Caption = "Texto", .Campo = &RM::Texto},
};

// A request still waiting for its answer shows its transaction only once it has a request id.
using IC = TItemCorr;
bool pendiente(const IC& c) {
    return c.Aceptada == QLatin1String("P");
}
bool conTransaccion(const IC& c) {
    return !pendiente(c) || c.IdSolicitud != QLatin1String("-1");
}
const TFila<IC> kItemCorr[] = {
    {.Caption = "Fecha/Hora de transacción", .Campo = &IC::FechaHoraTrans, .Si = conTransaccion},
    {.Caption = "Número de transaccion", .Campo = &IC::NroTrans, .Si = [](const IC& c) { return !pendiente(c); }},
    {.Caption = "Número de transacción",
     .Campo = &IC::NroTrans,
     .Si = [](const IC& c) { return pendiente(c) && conTransaccion(c); }},
    {.Caption = "Id. Solicitud", .Campo = &IC::IdSolicitud, .Si = conTransaccion},
    {.Caption = "Situación",
     .Valor =
         [](const IC& c, const TEntornoCampos&) {
             if (pendiente(c))
                 return QStringLiteral("RESOLUCION PENDIENTE");
             return c.Aceptada == QLatin1String("S") ? QStringLiteral("ACEPTADA") : QStringLiteral("DENEGADA");
         }},
};

// ---- transit ----

using DT = TDatDtiDB;
const TFila<DT> kDatDti[] = {
    {.Caption = "Usuario DUXEL", .Campo = &DT::idDeclarante},
    {.Caption = "Identificador DTI",
     .Campo = &DT::identificadorDTI,
     .Edicion = 'S',
     .Largo = 17,
     .Mayusculas = true,
     .Columna = "IDENTIFICADORDTI"},
    {.Caption = "Identificador Tránsito", .Campo = &DT::identificadorTransito},
    {.Caption = "País Procedencia",
     .Campo = &DT::paisProc,
     .Edicion = 'S',
     .Largo = 2,
     .Mayusculas = true,
     .Columna = "PAISPROC"},
    {.Caption = "Aduana de Partida",
     .Campo = &DT::aduanaPar,
     .Edicion = 'S',
     .Largo = 4,
     .Mayusculas = true,
     .Columna = "ADUANAPAR"},
    {.Caption = "País Destino",
     .Campo = &DT::paisDst,
     .Edicion = 'S',
     .Largo = 2,
     .Mayusculas = true,
     .Columna = "PAISDST"},
    {.Caption = "Aduana Destino",
     .Campo = &DT::aduanaDst,
     .Edicion = 'S',
     .Largo = 5,
     .Mayusculas = true,
     .Columna = "ADUANADST"},
    {.Caption = "RTN del Exportador", .Campo = &DT::idExportador},
    {.Caption = "Nombre del Exportador", .Campo = &DT::exportador},
    {.Caption = "Dirección del Exportador",
     .Campo = &DT::direccionExp,
     .Edicion = 'S',
     .Largo = 100,
     .Columna = "DIRECCIONEXP"},
    {.Caption = "Tel/Fax del Exportador", .Campo = &DT::telFaxExp, .Edicion = 'S', .Largo = 35, .Columna = "TELFAXEXP"},
    {.Caption = "Nombre del Consignatario",
     .Campo = &DT::consignatario,
     .Edicion = 'S',
     .Largo = 100,
     .Columna = "CONSIGNATARIO"},
    {.Caption = "Dirección Consignatario",
     .Campo = &DT::direccionCgt,
     .Edicion = 'S',
     .Largo = 100,
     .Columna = "DIRECCIONCGT"},
    {.Caption = "Tel/Fax Consignatario", .Campo = &DT::telFaxCgt, .Edicion = 'S', .Largo = 35, .Columna = "TELFAXCGT"},
    {.Caption = "Código Transportista", .Campo = &DT::registroTransportista},
    {.Caption = "Nombre Transportista", .Campo = &DT::transportista},
    {.Caption = "Dirección Transportista",
     .Campo = &DT::direccionTrn,
     .Edicion = 'S',
     .Largo = 100,
     .Columna = "DIRECCIONTRN"},
    {.Caption = "Tel/Fax del Transportista",
     .Campo = &DT::telFaxTrn,
     .Edicion = 'S',
     .Largo = 35,
     .Columna = "TELFAXTRN"},
    {.Caption = "Fecha Aduana Partida", .Campo = &DT::fechaAduPar, .Edicion = 'F', .Columna = "FECHADUPAR"},
    {.Caption = "Fecha Salida Transito",
     .Campo = &DT::fechaSalidaTransito,
     .Edicion = 'F',
     .Columna = "FECHASALIDATRANSITO"},
    {.Caption = "Hora Salida Transito",
     .Campo = &DT::horaSalidaTransito,
     .Edicion = 'S',
     .Largo = 20,
     .Columna = "HORASALIDATRANSITO"},
    {.Caption = "Plazo Transito", .Campo = &DT::plazoTransito, .Edicion = 'I', .Columna = "PLAZOTRANSITO"},
    {.Caption = "Numero Contenedor",
     .Campo = &DT::nroContenedor,
     .Edicion = 'S',
     .Largo = 25,
     .Columna = "NROCONTENEDOR"},
    {.Caption = "Matricula Transporte", .Campo = &DT::matriculaTransporte},
    {.Caption = "País Registro Transporte",
     .Campo = &DT::paisRegistroTransporte,
     .Edicion = 'S',
     .Largo = 2,
     .Mayusculas = true,
     .Columna = "PAISREGISTROTRANSPORTE"},
    {.Caption = "Número Ejes Transporte",
     .Campo = &DT::nroEjesTransporte,
     .Edicion = 'I',
     .Columna = "NROEJESTRANSPORTE"},
    {.Caption = "Peso Transporte", .Campo = &DT::pesoTransporteKg, .Edicion = 'D', .Columna = "PESOTRANSPORTEKG"},
    {.Caption = "Marca Transporte", .Campo = &DT::marcaTransporte},
    {.Caption = "Motor Transporte", .Campo = &DT::motorTransporte},
    {.Caption = "Chasis Transporte", .Campo = &DT::chasisTransporte},
    {.Caption = "Número de Precinto", .Campo = &DT::nroPrecinto, .Edicion = 'S', .Largo = 20, .Columna = "NROPRECINTO"},
    {.Caption = "Número Matricula Remolque",
     .Campo = &DT::matriculaRemolque,
     .Edicion = 'S',
     .Largo = 17,
     .Columna = "MATRICULAREMOLQUE"},
    {.Caption = "País Registro Remolque",
     .Campo = &DT::paisRegistroRemolque,
     .Edicion = 'S',
     .Largo = 2,
     .Mayusculas = true,
     .Columna = "PAISREGISTROREMOLQUE"},
    {.Caption = "Número Ejes Remolque", .Campo = &DT::nroEjesRemolque, .Edicion = 'I', .Columna = "NROEJESREMOLQUE"},
    {.Caption = "Peso Remolque", .Campo = &DT::pesoRemolqueKg, .Edicion = 'D', .Columna = "PESOREMOLQUEKG"},
    {.Caption = "Paginas DTI", .Campo = &DT::paginasDTI, .Edicion = 'I', .Columna = "PAGINASDTI"},
    {.Caption = "Nombre Conductor",
     .Campo = &DT::nombreConductor,
     .Edicion = 'S',
     .Largo = 35,
     .Columna = "NOMBRECONDUCTOR"},
    {.Caption = "Documento Conductor",
     .Campo = &DT::docConductor,
     .Edicion = 'S',
     .Largo = 35,
     .Columna = "DOCCONDUCTOR"},
    {.Caption = "País Conductor",
     .Campo = &DT::paisConductor,
     .Edicion = 'S',
     .Largo = 2,
     .Mayusculas = true,
     .Columna = "PAISCONDUCTOR"},
    {.Caption = "Número Licencia Conductor",
     .Campo = &DT::licenciaConductor,
     .Edicion = 'S',
     .Largo = 25,
     .Columna = "LICENCIACONDUCTOR"},
    {.Caption = "País Emision Licencia",
     .Campo = &DT::paisLicConductor,
     .Edicion = 'S',
     .Largo = 2,
     .Mayusculas = true,
     .Columna = "PAISLICCONDUCTOR"},
    {.Caption = "Marca Bultos", .Campo = &DT::marcasBultos, .Edicion = 'S', .Largo = 35, .Columna = "MARCASBULTOS"},
    {.Caption = "Número Referencia",
     .Campo = &DT::referenciaExt,
     .Edicion = 'S',
     .Largo = 17,
     .Columna = "REFERENCIAEXT"},
};

// The stored item and the item in its editor show the same rows; only the stored one names targets.
using ID = TItemDti;
const TFila<ID> kItemDti[] = {
    {.Caption = "Número de item", .Campo = &ID::nroItem},
    {.Caption = "Cantidad de Bultos", .Campo = &ID::cantBultos, .Edicion = 'I', .Columna = "CANTBULTOS"},
    {.Caption = "Clase bulto", .Campo = &ID::claseBultos, .Edicion = 'S', .Largo = 2, .Columna = "CLASEBULTOS"},
    {.Caption = "Posición arancelaria",
     .Campo = &ID::partidaAraSAC,
     .Edicion = 'S',
     .Largo = 16,
     .Columna = "PARTIDAARASAC"},
    {.Caption = "Peso Bruto", .Campo = &ID::pesoBrutoKg, .Edicion = 'D', .Columna = "PESOBRUTOKG"},
    {.Caption = "Valor Declarado", .Campo = &ID::valorDeclarado, .Edicion = 'D', .Columna = "VALORDECLARADO"},
    {.Caption = "Descripción", .Campo = &ID::descripcion, .Edicion = 'S', .Largo = 500, .Columna = "DESCRIPCION"},
    {.Caption = "Declaración a Cancelar", .Campo = &ID::decACancelar, .Cuando = TCuando::Asignado},
    {.Caption = "Nro. Item a Cancelar", .Campo = &ID::nroItemACancelar, .Cuando = TCuando::Positivo},
    {.Caption = "Unidades a Cancelar",
     .Campo = &ID::uniCancelar,
     .Cuando = TCuando::Asignado,
     .Valor = [](const ID& i,
                 const TEntornoCampos& e) { return e.Referencias.BuscaDescUnidadPeso(i.uniCancelar, false); }},
    {.Caption = "Cantidad a Cancelar", .Campo = &ID::cantCancelar, .Vista = TVista::Dos},
};

using BD = TLineaBultoDtiDB;
const TFila<BD> kBultoDti[] = {
    {.Caption = "Número de linea", .Campo = &BD::nroLinea},
    {.Caption = "Cantidad afectada", .Campo = &BD::cantAfectada, .Edicion = 'I', .Columna = "CANTAFECTADA"},
    {.Caption = "Peso afectado", .Campo = &BD::pesoAfectado, .Edicion = 'D', .Columna = "PESOAFECTADO"},
};

// ---- container inventory, as the data service sends it ----

using XI = TXItemInvCont;
const TFila<XI> kItemInvCont[] = {
    {.Caption = "Peso Neto", .Campo = &XI::pesoNeto, .Vista = TVista::Dos},
    {.Caption = "Peso Bruto", .Campo = &XI::pesoBruto, .Vista = TVista::Dos},
    {.Caption = "Cantidad de bultos", .Campo = &XI::cantBultos, .Vista = TVista::Dos},
    {.Caption = "Unidad comercial", .Campo = &XI::uniComercial, .Edicion = 'S', .Largo = 2},
    {.Caption = "Cantidad comercial", .Campo = &XI::cantComercial, .Vista = TVista::Dos},
    {.Caption = "Unidad estadistica", .Campo = &XI::uniEstadistica},
    {.Caption = "Cantidad estadistica", .Campo = &XI::cantEstadistica, .Vista = TVista::Dos},
    {.Caption = "Importe FOB", .Campo = &XI::importeFOB, .Vista = TVista::Dos},
    {.Caption = "Importe flete", .Campo = &XI::importeFlete, .Vista = TVista::Dos},
    {.Caption = "Importe seguro", .Campo = &XI::importeSeguro, .Vista = TVista::Dos},
    {.Caption = "Importe otros gastos", .Campo = &XI::importeOGastos, .Vista = TVista::Dos},
    {.Caption = "País origen", .Campo = &XI::paisOrigen},
    {.Caption = "País procedencia/Destino", .Campo = &XI::paisProcDestino},
    {.Caption = "País aquisición", .Campo = &XI::paisAdquisicion},
    {.Caption = "Estado mercancia", .Campo = &XI::estadoMercancia},
    {.Caption = "Descripción", .Campo = &XI::descripcion},
};

} // namespace

void CargaCamposGenerales(TListaCampos& ListView, TDecVal& DecVal, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    agregaFilas(ListView, DecVal, kDecVal, e);
}

void CargaCamposProveedor(TListaCampos& ListView, TProveedor& Provedor, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    agregaFilas(ListView, Provedor, kProveedor, e);
}

void CargaCamposFactura(TListaCampos& ListView, TFactura& Factura, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    if (Factura.InfoFact) {
        for (const TFilaFactura& fila : kFactura) {
            if (const auto* f = std::get_if<TFila<IF>>(&fila))
                agregaFila(ListView, *Factura.InfoFact, *f, e, {});
            else
                agregaFila(ListView, Factura, std::get<TFila<FA>>(fila), e, {});
        }
    }
    if (Factura.DetValorAdu)
        agregaFilas(ListView, *Factura.DetValorAdu, kValorAduana, e);
}

void CargaCamposItemDecValor(TListaCampos& ListView, TItemDecValor& Item, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    agregaFilas(ListView, Item, kItemDecValor, e);
    const QString caption = QStringLiteral("Caracteristicas Mercancías");
    const QStringList l = lineas(Item.caracteristicasMercancias);
    if (l.isEmpty())
        AgregaCampo(ListView, caption, QString());
    for (qsizetype i = 0; i < l.size(); ++i)
        AgregaCampo(ListView, i == 0 ? caption : QString(), l[i]);
}

void CargaCamposGenerales(TListaCampos& ListView, TDatMan& DatMan, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    agregaFilas(ListView, DatMan, kDatMan, e,
                {QStringLiteral("DATMAN"), clave({DatMan.AnioId, DatMan.NroId}) << DatMan.IdSolicitud});
}

void CargaCamposTitulo(TListaCampos& ListView, TTitulo& Titulo, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    agregaFilas(ListView, Titulo, kTitulo, e,
                {QStringLiteral("DATMANT"), clave({Titulo.AnioId, Titulo.NroId, Titulo.TitId}) << Titulo.IdSolicitud});
}

void CargaCamposLinea(TListaCampos& ListView, TLinea& Linea, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    agregaFilas(ListView, Linea, kLinea, e,
                {QStringLiteral("DATMANL"), clave({Linea.AnioId, Linea.NroId, Linea.TitId, Linea.nroLinea})
                                                << Linea.IdSolicitud});
}

void CargaCamposContenedor(TListaCampos& ListView, TContenedor& Contenedor, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    agregaFilas(
        ListView, Contenedor, kContenedor, e,
        {QStringLiteral("DATMANC"), clave({Contenedor.AnioId, Contenedor.NroId, Contenedor.TitId, Contenedor.ContId})
                                        << Contenedor.IdSolicitud});
}

void CargaCamposRegistroMan(TListaCampos& ListView, TRegistroMan& RegistroMan, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    agregaFilas(ListView, RegistroMan, kRegistroMan, e);
}

void CargaCamposItemCorr(TListaCampos& ListView, TItemCorr& ItemCorr, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    agregaFilas(ListView, ItemCorr, kItemCorr, e);
}

void CargaCamposGenerales(TListaCampos& ListView, TDatDtiDB& DatDti, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    agregaFilas(ListView, DatDti, kDatDti, e, {QStringLiteral("DATDTI"), clave({DatDti.AnioId, DatDti.NroId})});
}

void CargaCamposItemDti(TListaCampos& ListView, TItemDtiDB& ItemDti, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    TItemDti& item = ItemDti;
    agregaFilas(ListView, item, kItemDti, e,
                {QStringLiteral("DATDTII"), clave({ItemDti.AnioId, ItemDti.NroId, ItemDti.nroItem})});
}

void CargaCamposItemDti(TListaCampos& ListView, TItemDti& ItemDti, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    agregaFilas(ListView, ItemDti, kItemDti, e);
}

void CargaCamposBultoDti(TListaCampos& ListView, TLineaBultoDtiDB& LineaBulto, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    agregaFilas(ListView, LineaBulto, kBultoDti, e,
                {QStringLiteral("DATDTIB"), clave({LineaBulto.AnioId, LineaBulto.NroId, LineaBulto.nroLinea})});
}

void CargaCamposItemInvCont(TListaCampos& ListView, TXItemInvCont& ItemCont, const TEntornoCampos& e) {
    TListaCampos::TCarga carga(ListView);
    agregaFilas(ListView, ItemCont, kItemInvCont, e);
}

} // namespace qbx::vistarapida
