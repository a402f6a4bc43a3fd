// The póliza: its two data sets (the header record and the printed lines), their filling from the
// declaration's printable form or with sample data, and its print flow.

#include "dm_ReportesDec.h"

#include "Comunes.h"
#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "frm_CorrigeLineaAdic.h"
#include "qbx_datetime.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"

#include <QtCore/QDate>

#include <cmath>
#include <exception>

using qbx::informes::TDataSetInforme;
using qbx::informes::TInforme;
using qbx::informes::TipoCampo;

namespace {

// The liquidation concepts in the order of the form's columns 0 to 12.
const char* const kConceptos[13] = {"IMPORTACION", "EXPORTACION", "SELECTIVO", "TASAADM", "MULTAS",
                                    "AEROPUERTO",  "ALMACENAJE",  "ACARREO",   "OTROS",   "PRODUCCION",
                                    "VENTAS",      "CREDITOS",    "TOTALLIQ"};

// The amounts of the header in the order of their text and D-fields.
const char* const kValoresCabecera[8] = {"VALORFOB", "VALORFLETE",  "VALORSEGURO",  "VALOROGASTOS",
                                         "VALORCIF", "VALORCIFLPS", "VALORAJUSTES", "VALORCIFIMPONIBLE"};

// The field names are plain ASCII literals, so reading them as Latin-1 gives the same characters.
QString L(const char* texto) {
    return QString::fromLatin1(texto);
}

// The first line of the form the header sheet does not hold.
constexpr int kLineasCabecera = 12;
// The words of the total fill the first line up to this many characters.
constexpr int kAnchoTotalEnLetras = 40;

// A date in the pre-printed boxes: day, month and year without leading zeros, apart by blanks.
QString fechaEnCasillas(qbx::TDateTime fecha, int blancosMes, int blancosAnio) {
    // The order is day, blanks, month, blanks, year: 5 March 2024 with 5 and 4 blanks gives "5",
    // five blanks, "3", four blanks, "2024". The blanks are counted for the gaps between the
    // boxes, so a caller passes a different count for each date of the form.
    const QDate d = qbx::toQDate(fecha);
    // A value that converts to no valid date gives an empty text, so the boxes stay blank.
    if (!d.isValid())
        return {};
    return QString::number(d.day()) + QString(blancosMes, u' ') + QString::number(d.month()) +
           QString(blancosAnio, u' ') + QString::number(d.year());
}

// Unlike the boxes, the parts are joined by slashes: 5 March 2024 gives "5/3/2024".
QString fechaSinCeros(const QDate& d) {
    return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

// True for 12.5 and false for 12.0; ponMedida asks it before it drops the decimals, so that no
// fraction is lost in print.
bool tieneFraccion(double valor) {
    return valor != std::trunc(valor);
}

// Sets a field; a value that does not fit the field is a mistake of this file, never of the data.
void pon(TDataSetInforme& ds, const QString& campo, const QVariant& valor) {
    // The refusal is turned into an exception so that filling stops at the first bad field. The
    // message names the data set and the field, as in "cdsPolizaC.PDA".
    if (!ds.AsignaValor(campo, valor))
        throw qbx::informes::ErrorDatos(QStringLiteral("%1.%2: valor no admitido").arg(ds.Nombre(), campo));
}
// Serves the literal names; the overload above takes the names put together at run time, such as
// 'D' plus an amount's name. Converting with L first is what selects that overload instead of
// calling this one again.
void pon(TDataSetInforme& ds, const char* campo, const QVariant& valor) {
    pon(ds, L(campo), valor);
}

} // namespace

// Builds the structure of both data sets, without records. It has to run before LlenaPolizaReporte
// or LlenaPolizaMuestra, which use both pointers without a check. A second call destroys the
// earlier data sets, so a raw pointer taken from them must be renewed. The names here are the ones
// the fillers pass to pon, so a renamed field has to change in both places.
void TdmReportesDec::CreaDatosPoliza() {
    cdsPolizaC = std::make_unique<TDataSetInforme>(QStringLiteral("cdsPolizaC"));
    TDataSetInforme& c = *cdsPolizaC;
    const auto texto = [&c](const char* nombre, int longitud) { c.AgregaCampo(L(nombre), TipoCampo::Texto, longitud); };
    const auto flotante = [&c](const char* nombre) { c.AgregaCampo(L(nombre), TipoCampo::Flotante); };
    const auto fecha = [&c](const char* nombre) { c.AgregaCampo(L(nombre), TipoCampo::FechaHora); };
    texto("TIPOIMPORTACION", 1);
    texto("TIPOEXPORTACION", 1);
    texto("NROREGIMEN", 10);
    texto("NOMREGIMEN", 30);
    texto("CODADUANA", 5);
    texto("NOMADUANA", 30);
    texto("NROREGISTRO", 17);
    texto("NROPREIMPRESO", 25);
    texto("NROAGENTE", 10);
    texto("NOMAGENTE", 30);
    texto("RTNAGENTE", 17);
    texto("CODIMPORTADOR", 2);
    texto("RTNIMPORTADOR", 17);
    texto("NOMIMPORTADOR", 50);
    texto("CODPROVEEDOR", 2);
    texto("NOMPROVEEDOR", 50);
    texto("DIRIMPORTADOR", 160);
    texto("DIRPROVEEDOR", 160);
    texto("CONEMBARQUE", 80);
    texto("FACTURAS", 80);
    texto("CANTIDADF", 5);
    texto("NROMANIFIESTO", 30);
    texto("DECEXPORTACION", 30);
    texto("FCANCELACION", 20);
    // Dates come in pairs: FCANCELACION holds the text as it is drawn and FFCANCELACION the date
    // itself. The guarantee and acceptance dates below follow the same pattern.
    fecha("FFCANCELACION");
    texto("FEMBARQUE", 20);
    texto("UBICACION", 30);
    texto("MARCAS", 30);
    texto("MEDIOTRANS", 30);
    texto("PAISMEDIOTRANS", 15);
    texto("NOMTRANSPORTISTA", 80);
    texto("PLACATRANS", 30);
    texto("PAISTRANS", 15);
    texto("NROFURGON", 30);
    texto("PAISFURGON", 30);
    texto("MARCHAMOORIGEN", 30);
    texto("MARCHAMOADUANA", 30);
    texto("TIPOGARANTIA", 20);
    texto("NROGARANTIA", 30);
    texto("FVGARANTIA", 20);
    fecha("FFVGARANTIA");
    texto("VALORGARANTIA", 15);
    texto("OBSERVACIONES", 500);
    texto("ANIOCORRELATIVO", 4);
    texto("FACEPTACION", 20);
    fecha("FFACEPTACION");
    texto("PAISORIGEN", 30);
    texto("PAISPROC", 30);
    texto("PAISDESTINO", 30);
    texto("CODADUANAENTRADA", 5);
    texto("ADUANAENTRADA", 30);
    texto("CODADUANASALIDA", 5);
    texto("ADUANASALIDA", 30);
    texto("TASACAMBIARIA", 10);
    flotante("DTASACAMBIARIA");
    // Each header amount has two fields, the formatted text (VALORFOB) and, from the second loop,
    // the number (DVALORFOB). The fillers build the second name the same way, so the 'D' prefix
    // must stay the same in all of them.
    for (const char* v : kValoresCabecera)
        texto(v, 15);
    for (const char* v : kValoresCabecera)
        c.AgregaCampo(u'D' + L(v), TipoCampo::Flotante);
    texto("TOTALPDA", 4);
    texto("TOTALCANTIDAD", 10);
    texto("TOTALKILOS", 10);
    texto("TOTALFOB", 15);
    texto("TOTALCIF", 15);
    texto("TOTALDERECHOS", 15);
    texto("MATERIAPRIMANAC", 15);
    texto("MATERIAPRIMAIMP", 15);
    texto("TOTVALORAGREGADO", 15);
    // Gives 13 x 3 = 39 text fields, from IMPORTACION_EX to TOTALLIQ_LI. A concept added to
    // kConceptos also needs the array size and the column loop of LlenaPolizaReporte changed.
    for (const char* concepto : kConceptos)
        for (const char* sufijo : {"_EX", "_AU", "_LI"})
            c.AgregaCampo(L(concepto) + L(sufijo), TipoCampo::Texto, 15);

    // One record is one printed row of the form. The amounts and measures again go in pairs, text
    // and D-number, so a row can show a blank text while its number is zero.
    cdsPolizaL = std::make_unique<TDataSetInforme>(QStringLiteral("cdsPolizaL"));
    TDataSetInforme& l = *cdsPolizaL;
    const auto textoL = [&l](const char* nombre, int longitud) {
        l.AgregaCampo(L(nombre), TipoCampo::Texto, longitud);
    };
    const auto flotanteL = [&l](const char* nombre) { l.AgregaCampo(L(nombre), TipoCampo::Flotante); };
    textoL("PDA", 4);
    textoL("CANTIDAD", 10);
    flotanteL("DCANTIDAD");
    textoL("UNIDAD", 3);
    textoL("KILOS", 10);
    flotanteL("DKILOS");
    textoL("POSARANCEL", 16);
    textoL("DESCRIPCION1", 80);
    textoL("VALORFOB", 15);
    flotanteL("DVALORFOB");
    textoL("VALORCIF", 15);
    flotanteL("DVALORCIF");
    textoL("GRAV", 4);
    textoL("TOTALDERECHOS", 15);
    flotanteL("DTOTALDERECHOS");
    textoL("MARCA", 30);
    textoL("MODELO", 30);
    textoL("TIPO", 30);
    textoL("ANIO", 30);
    textoL("COLOR", 50);
    textoL("CILINDRAJE", 10);
    textoL("COMBUSTIBLE", 30);
    textoL("MOTOR", 30);
    textoL("CHASIS", 30);
    textoL("VIN", 30);
    textoL("HP", 30);
    flotanteL("CANTCOM");
}

// Adds up only the numbered items that have a tariff position; continuation rows are passed over.
// With quantities 5, 3 and 7 where the second item has Pda 0, it gives 2 lines and a quantity of
// 12.
TdmReportesDec::TTotalesPoliza TdmReportesDec::TotalesLineasPoliza(const TPoliza& Poliza) {
    TTotalesPoliza t;
    for (const TItemPoliza& item : Poliza.Items) {
        if (item.Pda > 0 && !item.PosArancel.isEmpty()) {
            ++t.Lineas;
            t.Cantidad += item.Cantidad;
            t.Kilos += item.Kilos;
        }
    }
    return t;
}

// Posts one header record and then one record for each printed line. The form is the one passed in
// or, when that is null, the one read by its year and number. The declaration is read as well, and
// where it has a header its values take precedence over the form's for the regime, agent number,
// importer's tax number and exchange rate. Exceptions derived from std::exception are shown to the
// user and not passed on, so the caller continues with whatever was posted.
void TdmReportesDec::LlenaPolizaReporte(int AnioId, int NroId, const TInforme& Reporte, bool Transito, bool Lineas,
                                        const TPoliza* Poliza) {
    TDataSetInforme& c = *cdsPolizaC;
    TDataSetInforme& l = *cdsPolizaL;
    // Cleared before the first read, so a form that is not found or cannot be read does not leave
    // the total of an earlier póliza behind.
    FTotalAutoliquidado = 0;
    try {
        const std::optional<TDatDec> datDec = FDec.LeeDeclaracion(AnioId, NroId, true, QStringLiteral("0"), false);
        // Declared outside the block below because Poliza and the reference to the form point into
        // it until the end of the filling.
        std::optional<TPoliza> leida;
        if (!Poliza) {
            leida = FDec.LeePoliza(AnioId, NroId, QStringLiteral("0"));
            // With no form to print, the method leaves before the first Append and neither data
            // set changes.
            if (!leida)
                return;
            Poliza = &*leida;
        }
        const TPoliza& forma = *Poliza;
        // Row 1 holds the amounts printed in the _AU fields, and column 12 is the last concept,
        // TOTALLIQ. ShowReportePoliza reads this member afterwards to write the total in words.
        FTotalAutoliquidado = forma.GetItemLiquidacion(1, 12);
        // Stays null when there is no declaration or it has no header; each use below tests it and
        // falls back to the form. It points into datDec, which must therefore outlive it.
        const TCaratulaDec* cab = datDec && datDec->Caratula ? &*datDec->Caratula : nullptr;
        const TdmGlobales& g = FGlobales;
        const auto monto = [&g](double v) { return g.FormateaDouble(2, 0, v); };
        const auto cantidad = [&g](double v) { return g.FormateaDouble2(true, 0, v); };
        // The date's own text on transit forms, the pre-printed boxes on the others.
        const auto textoFecha = [&](qbx::TDateTime f, int blancosAnio) {
            return Transito ? g.FormateaFecha(false, f) : fechaEnCasillas(f, 5, blancosAnio);
        };
        // Stands for "no date" in the date fields. The text field beside it is then left
        // unassigned, and that is what keeps the box empty.
        const QDateTime sinFecha = qbx::toQDateTime(0);

        c.Append();
        // The regime of the declaration decides when there is a header, otherwise the type kept in
        // the form. Any value other than "I", an empty one included, marks the export box, so
        // exactly one of the two boxes gets its X.
        const QString tipo = cab ? FRefs.ObtieneImpExpDeclaracion(cab->regimen) : forma.TipoImpExp;
        const bool importacion = tipo == u"I";
        pon(c, "TIPOIMPORTACION", importacion ? QStringLiteral("X") : QString());
        pon(c, "TIPOEXPORTACION", importacion ? QString() : QStringLiteral("X"));
        pon(c, "NROREGIMEN", forma.CodRegimen);
        pon(c, "NOMREGIMEN", forma.NomRegimen);
        pon(c, "CODADUANA", forma.CodAduana);
        pon(c, "NOMADUANA", forma.NomAduana);
        pon(c, "NROPREIMPRESO", forma.NroPreImpreso);
        pon(c, "NROAGENTE", QString::number(cab ? cab->idDeclarante : forma.CodAgente));
        pon(c, "NOMAGENTE", forma.NomAgente);
        pon(c, "RTNAGENTE", forma.RTNAgente);
        pon(c, "CODIMPORTADOR", forma.CodImportador);
        pon(c, "RTNIMPORTADOR", cab ? cab->rucImpoExpo : forma.RtnImportador);
        pon(c, "NOMIMPORTADOR", forma.NomImportador);
        pon(c, "CODPROVEEDOR", forma.CodProveedor);
        pon(c, "NOMPROVEEDOR", forma.NomProveedor);
        pon(c, "DIRIMPORTADOR", forma.DirImportador);
        pon(c, "DIRPROVEEDOR", cab ? cab->domDestProv : QString());
        pon(c, "CONEMBARQUE", forma.ConEmbarque);
        pon(c, "FACTURAS", forma.Facturas);
        pon(c, "NROMANIFIESTO", forma.NroManifiesto);
        pon(c, "DECEXPORTACION", forma.DecExportacion);
        pon(c, "CANTIDADF", QString::number(forma.CantFacturas));
        // Only the day part counts: a value of 0.5 is a time without a date and is treated as no
        // date.
        if (std::trunc(forma.Cancelacion) != 0) {
            pon(c, "FFCANCELACION", qbx::toQDateTime(forma.Cancelacion));
            pon(c, "FCANCELACION", textoFecha(forma.Cancelacion, 5));
        } else {
            pon(c, "FFCANCELACION", sinFecha);
        }
        pon(c, "UBICACION", forma.Ubicacion);
        pon(c, "MARCAS", forma.Marcas);
        pon(c, "MEDIOTRANS", forma.MedioTrans);
        pon(c, "PAISMEDIOTRANS", forma.PaisMedioTrans);
        pon(c, "NOMTRANSPORTISTA", forma.NomTransportista);
        pon(c, "PLACATRANS", forma.PlacaTrans);
        pon(c, "PAISTRANS", forma.PaisTrans);
        pon(c, "NROFURGON", forma.NroFurgon);
        pon(c, "PAISFURGON", forma.PaisFurgon);
        pon(c, "MARCHAMOORIGEN", forma.MarchamoOrigen);
        pon(c, "MARCHAMOADUANA", forma.MarchamoAduana);
        pon(c, "TIPOGARANTIA", forma.TipoGarantia);
        pon(c, "NROGARANTIA", forma.NroGarantia);
        // The amount of the guarantee depends on its date: without a date the amount is not
        // printed either, even if the form has one.
        if (std::trunc(forma.FechaGarantia) != 0) {
            pon(c, "FFVGARANTIA", qbx::toQDateTime(forma.FechaGarantia));
            pon(c, "FVGARANTIA", textoFecha(forma.FechaGarantia, 7));
            pon(c, "VALORGARANTIA", monto(forma.ValorGarantia));
        } else {
            pon(c, "FFVGARANTIA", sinFecha);
        }
        pon(c, "OBSERVACIONES", forma.Observaciones);
        // A form without a year takes the current one. Two characters from the third on are kept,
        // so 2024 prints as "24".
        const int anio = forma.AnioId != 0 ? forma.AnioId : QDate::currentDate().year();
        pon(c, "ANIOCORRELATIVO", QString::number(anio).mid(2, 2));
        const bool conAceptacion = forma.FechaAceptacion > 0;
        if (conAceptacion) {
            pon(c, "FFACEPTACION", qbx::toQDateTime(forma.FechaAceptacion));
            pon(c, "FACEPTACION", textoFecha(forma.FechaAceptacion, 4));
        } else {
            pon(c, "FFACEPTACION", sinFecha);
        }
        // A transit form has no agent's name box: the acceptance date goes there.
        if (Transito)
            pon(c, "NOMAGENTE", conAceptacion ? g.FormateaFecha(false, forma.FechaAceptacion) : QString());
        // Looked up by the year and number received, not taken from the form, so the call is made
        // even when the caller supplies the póliza.
        pon(c, "NROREGISTRO", FDec.ObtieneRegistro(AnioId, NroId, QStringLiteral("0")));

        // The transit regimes (codes from 8000 on) print as transit from here on, whatever the
        // report.
        bool numerico = false;
        // The result of the conversion is checked because a code that is empty or has letters
        // would otherwise count as 0. Such a code leaves Transito as the caller passed it.
        const int codRegimen = (cab ? cab->regimen : forma.CodRegimen).trimmed().toInt(&numerico);
        // 7999 stays as it was and 8000 becomes transit. The dates above are already written by
        // now; what changes is the item rows, where a numbered item then leaves its FOB and CIF
        // texts out when they are not above zero.
        if (numerico && codRegimen > 7999)
            Transito = true;

        pon(c, "PAISORIGEN", forma.PaisOrigen);
        pon(c, "PAISPROC", forma.PaisProcedencia);
        pon(c, "PAISDESTINO", forma.PaisDestino);
        pon(c, "CODADUANAENTRADA", forma.CodAduanaEntrada);
        pon(c, "ADUANAENTRADA", forma.NomAduanaEntrada);
        pon(c, "CODADUANASALIDA", forma.CodAduanaSalida);
        pon(c, "ADUANASALIDA", forma.NomAduanaSalida);
        const double tasa = cab ? cab->cotDivFactura : forma.CotDivisa;
        pon(c, "TASACAMBIARIA", g.FormateaDouble4(tasa));
        pon(c, "DTASACAMBIARIA", tasa);
        // The order must be that of the first five names in kValoresCabecera, because the loop
        // pairs them by position.
        const double valores[5] = {forma.TotFob, forma.TotFlete, forma.TotSeguro, forma.TotOGastos, forma.TotCif};
        for (int i = 0; i < 5; ++i) {
            pon(c, kValoresCabecera[i], monto(valores[i]));
            pon(c, u'D' + L(kValoresCabecera[i]), valores[i]);
        }
        // The CIF total converted at the rate chosen above: 1,000 at 24.5 gives 24,500.
        pon(c, "VALORCIFLPS", monto(forma.TotCif * tasa));
        pon(c, "DVALORAJUSTES", 0.0);
        pon(c, "DVALORCIFIMPONIBLE", 0.0);
        // Column and concept are paired by position, with row 1 going to _AU and row 0 to _EX.
        // Amounts of zero or less are written as an empty text, so the box stays blank instead of
        // showing a zero.
        for (int col = 0; col < 13; ++col) {
            const double au = forma.GetItemLiquidacion(1, col);
            const double ex = forma.GetItemLiquidacion(0, col);
            const QString concepto = L(kConceptos[col]);
            pon(c, concepto + QStringLiteral("_AU"), au > 0 ? monto(au) : QString());
            pon(c, concepto + QStringLiteral("_EX"), ex > 0 ? monto(ex) : QString());
        }

        // A header sheet of more than 11 lines leaves the totals to the additional sheets.
        const TTotalesPoliza totales = TotalesLineasPoliza(forma);
        // The limit counts every item, continuations included, while the totals count only
        // numbered ones: 9 numbered items with 3 continuations make 12, so the header sheet leaves
        // the totals out. With no countable line nothing is written on either kind of sheet.
        if ((Lineas || forma.Items.size() <= 11) && totales.Lineas > 0) {
            pon(c, "TOTALPDA", g.FormateaInteger(totales.Lineas));
            pon(c, "TOTALCANTIDAD", totales.Cantidad > 0 ? cantidad(totales.Cantidad) : QString());
            pon(c, "TOTALKILOS", totales.Kilos > 0 ? cantidad(totales.Kilos) : QString());
        }
        // Posted before the lines are started, so an error in a line does not lose the header.
        c.Post();

        // Compared by address, since this report differs from the other line reports only in where
        // its list starts: at the first item.
        const bool simple = &Reporte == frxReportPolizaLSimp.get();
        const bool trunca = g.TruncarCantKilosEnItems;
        // A quantity or weight: whole numbers without decimals when the setting asks for it.
        const auto ponMedida = [&](const char* campo, const char* campoD, double v) {
            // Zero or less leaves the text unassigned and sets only the number, so the column is
            // blank and the D-field still holds a value.
            if (v <= 0) {
                pon(l, campoD, 0.0);
            } else if (trunca && !tieneFraccion(v)) {
                // With the setting on, 12.0 prints as "12", while 12.5 goes through the usual
                // format below.
                pon(l, campo, QString::number(qint64(v)));
                pon(l, campoD, v);
            } else {
                pon(l, campo, cantidad(v));
                pon(l, campoD, v);
            }
        };
        // With soloPositivo, an amount of zero or less leaves the text blank and puts 0 in the
        // number. Without it the amount is printed as it is, zero included.
        const auto ponMonto = [&](const char* campo, const char* campoD, double v, bool soloPositivo) {
            if (soloPositivo && v <= 0) {
                pon(l, campoD, 0.0);
            } else {
                pon(l, campo, monto(v));
                pon(l, campoD, v);
            }
        };

        // Counts the items from 1, whether or not they are printed, because the split between the
        // sheets goes by position in the form.
        int n = 1;
        for (const TItemPoliza& item : forma.Items) {
            // For 15 items the header sheet takes 1 to 12, the additional sheet 13 to 15 and the
            // simple list all 15. Both sheets use kLineasCabecera, so no item is repeated or
            // dropped between them.
            if (!Lineas || simple || n > kLineasCabecera) {
                l.Append();
                // A number or a quantity is enough to make a full row. An item with a quantity but
                // no number gets one too, with its PDA column empty.
                if (item.Pda > 0 || item.Cantidad > 0) {
                    pon(l, "PDA", item.Pda >= 1 ? QString::number(item.Pda) : QString());
                    pon(l, "MARCA", item.Marca);
                    pon(l, "MODELO", item.Modelo);
                    pon(l, "TIPO", item.Tipo);
                    pon(l, "ANIO", item.Anio);
                    pon(l, "COLOR", item.Color);
                    pon(l, "CILINDRAJE", item.Cilindraje);
                    pon(l, "COMBUSTIBLE", item.Combustible);
                    pon(l, "MOTOR", item.Motor);
                    pon(l, "CHASIS", item.Chasis);
                    pon(l, "VIN", item.Vin);
                    pon(l, "HP", item.Hp);
                    pon(l, "CANTCOM", item.CantCom);
                    ponMedida("CANTIDAD", "DCANTIDAD", item.Cantidad);
                    pon(l, "UNIDAD", item.CodUnidad);
                    ponMedida("KILOS", "DKILOS", item.Kilos);
                    pon(l, "POSARANCEL", g.Imp8PosArancel ? item.PosArancel.left(13) : item.PosArancel);
                    pon(l, "DESCRIPCION1", item.Descripcion);
                    // A numbered item outside transit shows its amounts even when they are zero;
                    // an item without a number, or any item in transit, shows only those above
                    // zero.
                    const bool soloPositivo = item.Pda < 1 || Transito;
                    ponMonto("VALORFOB", "DVALORFOB", item.ValorFob, soloPositivo);
                    ponMonto("VALORCIF", "DVALORCIF", item.ValorCif, soloPositivo);
                    pon(l, "GRAV", item.Grav);
                    // The test is different from that of the amounts above: duties of zero are
                    // printed, also in transit, and only a negative value leaves the column blank.
                    if (item.TotalDerechos >= 0) {
                        pon(l, "TOTALDERECHOS", monto(item.TotalDerechos));
                        pon(l, "DTOTALDERECHOS", item.TotalDerechos);
                    } else {
                        pon(l, "DTOTALDERECHOS", 0.0);
                    }
                } else {
                    // A continuation of the item above: its text, and amounts only where it has them.
                    ponMedida("CANTIDAD", "DCANTIDAD", item.Cantidad);
                    // This branch is reached only without a positive quantity, so the quantity
                    // column stays blank, but a weight can still be printed here.
                    ponMedida("KILOS", "DKILOS", item.Kilos);
                    ponMonto("VALORFOB", "DVALORFOB", item.ValorFob, true);
                    ponMonto("VALORCIF", "DVALORCIF", item.ValorCif, true);
                    pon(l, "UNIDAD", item.CodUnidad);
                    pon(l, "POSARANCEL", g.Imp8PosArancel ? item.PosArancel.left(10) : item.PosArancel);
                    pon(l, "DESCRIPCION1", item.Descripcion);
                }
                l.Post();
            }
            // The header sheet is full after its twelfth item. The test comes after the Post, so
            // that item is still printed, and before the count goes up.
            if (!Lineas && n == kLineasCabecera)
                break;
            ++n;
        }
    } catch (const std::exception& e) {
        // What was posted stays: the preview still shows it.
        if (c.EnEdicion())
            c.Cancel();
        // A row half filled when the error came is dropped; the rows posted before it remain.
        if (l.EnEdicion())
            l.Cancel();
        qbx::MuestraError(QString::fromStdString(e.what()));
    }
}

// Posts a header and sample rows that show how much room each box has. The texts are runs of X cut
// to a width for each field, often shorter than the field's declared length. There is no catch
// here, so an error goes on to the caller, unlike in LlenaPolizaReporte.
void TdmReportesDec::LlenaPolizaMuestra(bool Transito, bool Lineas) {
    TDataSetInforme& c = *cdsPolizaC;
    TDataSetInforme& l = *cdsPolizaL;
    const TdmGlobales& g = FGlobales;
    const auto x = [](int ancho) { return QString(ancho, u'X'); };
    // The header boxes are tested with an amount in the tens of millions and the line columns with
    // one below a hundred thousand, hence two samples.
    const QString monto = g.FormateaDouble(2, 0, 99999999.99);
    const QString montoLinea = g.FormateaDouble(2, 0, 99999.99);
    const QDate hoy = QDate::currentDate();
    const qbx::TDateTime hoyTd = qbx::fromQDate(hoy);

    c.Append();
    // Both boxes are marked at once, which a real form never has, so the position of each can be
    // checked on one sheet.
    pon(c, "TIPOIMPORTACION", QStringLiteral("X"));
    pon(c, "TIPOEXPORTACION", QStringLiteral("X"));
    pon(c, "NROREGIMEN", QStringLiteral("XXXX"));
    pon(c, "NOMREGIMEN", x(15));
    pon(c, "CODADUANA", QStringLiteral("XXXX"));
    pon(c, "NOMADUANA", x(14));
    pon(c, "NROREGISTRO", x(17));
    pon(c, "NROPREIMPRESO", x(12));
    pon(c, "NROAGENTE", QStringLiteral("XXXXX"));
    pon(c, "NOMAGENTE", x(Transito ? 10 : 20));
    pon(c, "RTNAGENTE", x(14));
    pon(c, "CODIMPORTADOR", QStringLiteral("07"));
    pon(c, "RTNIMPORTADOR", x(13));
    pon(c, "NOMIMPORTADOR", x(34));
    pon(c, "CODPROVEEDOR", QStringLiteral("10"));
    pon(c, "NOMPROVEEDOR", x(34));
    pon(c, "DIRIMPORTADOR", x(50));
    pon(c, "DIRPROVEEDOR", x(50));
    pon(c, "CONEMBARQUE", x(20));
    pon(c, "FACTURAS", x(20));
    pon(c, "CANTIDADF", QStringLiteral("99999"));
    pon(c, "NROMANIFIESTO", x(15));
    pon(c, "DECEXPORTACION", x(15));
    pon(c, "FFCANCELACION", qbx::toQDateTime(hoyTd));
    pon(c, "FEMBARQUE", x(10));
    pon(c, "UBICACION", x(15));
    pon(c, "MARCAS", x(30));
    pon(c, "MEDIOTRANS", x(15));
    pon(c, "PAISMEDIOTRANS", QStringLiteral("XX"));
    pon(c, "NOMTRANSPORTISTA", x(30));
    pon(c, "PLACATRANS", x(10));
    pon(c, "PAISTRANS", QStringLiteral("XX"));
    pon(c, "NROFURGON", x(10));
    pon(c, "PAISFURGON", QStringLiteral("XX"));
    pon(c, "MARCHAMOORIGEN", x(10));
    pon(c, "MARCHAMOADUANA", x(10));
    pon(c, "TIPOGARANTIA", x(10));
    pon(c, "NROGARANTIA", x(10));
    pon(c, "VALORGARANTIA", monto);
    pon(c, "OBSERVACIONES", x(Transito ? 55 : 50));
    pon(c, "ANIOCORRELATIVO", QStringLiteral("10"));
    pon(c, "FFACEPTACION", qbx::toQDateTime(hoyTd));
    // The date texts follow the kind of form: plain dates in transit, spaced boxes otherwise. In
    // transit the agent's name set above is replaced by a date, as in the real filling.
    if (Transito) {
        pon(c, "FCANCELACION", g.FormateaFecha(false, hoyTd));
        pon(c, "FVGARANTIA", g.FormateaFecha(false, hoyTd));
        pon(c, "FACEPTACION", fechaSinCeros(hoy));
        pon(c, "NOMAGENTE", fechaSinCeros(hoy));
    } else {
        pon(c, "FCANCELACION", fechaEnCasillas(hoyTd, 4, 4));
        pon(c, "FVGARANTIA", fechaEnCasillas(hoyTd, 5, 7));
        pon(c, "FACEPTACION", fechaEnCasillas(hoyTd, 5, 4));
    }
    pon(c, "PAISORIGEN", QStringLiteral("XX"));
    pon(c, "PAISPROC", QStringLiteral("XX"));
    pon(c, "PAISDESTINO", QStringLiteral("XX"));
    pon(c, "CODADUANAENTRADA", QStringLiteral("XXXX"));
    pon(c, "ADUANAENTRADA", x(14));
    pon(c, "CODADUANASALIDA", QStringLiteral("XXXX"));
    pon(c, "ADUANASALIDA", x(14));
    pon(c, "TASACAMBIARIA", g.FormateaDouble4(99.9999));
    pon(c, "DTASACAMBIARIA", 99.9999);
    for (const char* v : kValoresCabecera) {
        pon(c, v, monto);
        pon(c, u'D' + L(v), 99999999.99);
    }
    // Transit samples leave the whole liquidation table unassigned.
    if (!Transito) {
        for (const char* concepto : kConceptos) {
            pon(c, L(concepto) + QStringLiteral("_EX"), monto);
            pon(c, L(concepto) + QStringLiteral("_AU"), monto);
        }
    }
    // A single blank is assigned instead of leaving the fields unset. The sample totals are shown
    // by the last line record, not by the header.
    for (const char* total : {"TOTALPDA", "TOTALCANTIDAD", "TOTALKILOS", "TOTALFOB", "TOTALCIF", "TOTALDERECHOS"})
        pon(c, total, QStringLiteral(" "));
    c.Post();

    // Adds one complete sample item, with the texts and their D-numbers set to matching values. It
    // posts the record itself, so each call makes one row.
    const auto partida = [&]() {
        l.Append();
        pon(l, "PDA", QStringLiteral("99"));
        pon(l, "CANTIDAD", QStringLiteral("9999"));
        pon(l, "DCANTIDAD", 9999.0);
        pon(l, "UNIDAD", QStringLiteral("XX"));
        pon(l, "KILOS", QStringLiteral("99999.99"));
        pon(l, "DKILOS", 99999.99);
        pon(l, "POSARANCEL", QStringLiteral("9999.99.99.99"));
        pon(l, "DESCRIPCION1", x(30));
        for (const char* campo : {"VALORFOB", "VALORCIF", "TOTALDERECHOS"}) {
            pon(l, campo, montoLinea);
            pon(l, u'D' + L(campo), 99999.99);
        }
        pon(l, "GRAV", QStringLiteral("99%"));
        l.Post();
    };
    // A blank line keeps a blank in every printed column so the row is laid out like the others.
    const auto enBlanco = [&]() {
        l.Append();
        for (const char* campo :
             {"PDA", "CANTIDAD", "POSARANCEL", "DESCRIPCION1", "VALORFOB", "VALORCIF", "GRAV", "TOTALDERECHOS", "MARCA",
              "MODELO", "TIPO", "ANIO", "COLOR", "CILINDRAJE", "COMBUSTIBLE", "MOTOR", "CHASIS", "VIN", "HP"})
            pon(l, campo, QStringLiteral(" "));
        pon(l, "UNIDAD", QStringLiteral("  "));
        pon(l, "KILOS", QStringLiteral("  "));
        l.Post();
    };
    // The lines sheet gets 6 groups of two items and a blank, 18 rows. The header sheet gets 2
    // items and 10 blanks, 12 rows, the same number as kLineasCabecera. The totals row is added
    // after either.
    if (Lineas) {
        for (int grupo = 0; grupo < 6; ++grupo) {
            partida();
            partida();
            enBlanco();
        }
    } else {
        partida();
        partida();
        enBlanco();
        for (int grupo = 0; grupo < 3; ++grupo)
            for (int i = 0; i < 3; ++i)
                enBlanco();
    }
    // The closing row carries the totals: a quantity, a weight and the three amounts, with blanks
    // in the descriptive columns. It must come last, as its place depends on the number of rows
    // posted before it.
    l.Append();
    for (const char* campo : {"PDA", "UNIDAD", "POSARANCEL", "DESCRIPCION1", "GRAV", "MARCA", "MODELO", "TIPO", "ANIO",
                              "COLOR", "CILINDRAJE", "COMBUSTIBLE", "MOTOR", "CHASIS", "VIN", "HP"})
        pon(l, campo, QStringLiteral(" "));
    pon(l, "CANTIDAD", QStringLiteral("9999"));
    pon(l, "KILOS", QStringLiteral("99999.99"));
    for (const char* campo : {"VALORFOB", "VALORCIF", "TOTALDERECHOS"})
        pon(l, campo, montoLinea);
    l.Post();
}

// Decides by address which sheet a report is, so the caller must pass the member object itself and
// not a copy. The result selects the rows, the date texts and the name proposed for the file.
TdmReportesDec::TClasePoliza TdmReportesDec::ClasificaPoliza(const TInforme& Reporte) const {
    const TInforme* r = &Reporte;
    TClasePoliza clase;
    // Everything except the two header reports starts as a lines report, so a report that matches
    // none of the members counts as one. The transit reports are taken out again below.
    clase.Lineas = r != frxReportPolizaC.get() && r != frxReportPolizaCImg.get();
    clase.Transito = r == frxReportPolizaT.get() || r == frxReportPolizaTAnt.get() || r == frxReportPolizaTImg.get();
    if (clase.Transito)
        clase.Lineas = false;
    clase.Imagen = r == frxReportPolizaCImg.get() || r == frxReportPolizaTImg.get() || r == frxReportPolizaLImg.get();
    return clase;
}

QString TdmReportesDec::NombreComponente(const TInforme& Reporte) const {
    // By identity: a template may carry another name inside.
    const std::pair<const std::unique_ptr<TInforme>*, const char*> nombres[] = {
        {&frxReportPolizaC, "frxReportPolizaC"},         {&frxReportPolizaT, "frxReportPolizaT"},
        {&frxReportPolizaTAnt, "frxReportPolizaTAnt"},   {&frxReportPolizaL, "frxReportPolizaL"},
        {&frxReportPolizaLSimp, "frxReportPolizaLSimp"}, {&frxReportPolizaCImg, "frxReportPolizaCImg"},
        {&frxReportPolizaTImg, "frxReportPolizaTImg"},   {&frxReportPolizaLImg, "frxReportPolizaLImg"}};
    // The table holds pointers to the owners because a unique_ptr cannot be copied. A report not
    // created yet holds null and so never matches.
    for (const auto& [informe, nombre] : nombres)
        if (informe->get() == &Reporte)
            return L(nombre);
    // A report that is none of the members answers with its own name.
    return Reporte.Nombre();
}

// Writes both variables on every call, empty when the setting is off or the total is not above
// zero, so words from an earlier print do not remain in the report.
void TdmReportesDec::AsignaTotalEnLetras(TInforme& Reporte, double Total) {
    QString linea1;
    QString linea2;
    if (FGlobales.ImpTotalLetrasPoliza && Total > 0) {
        const QString texto = FGlobales.NumeroALetras(Total).toUpper();
        // Whole words up to the width on the first line; from the first word that does not fit,
        // everything on the second, so the words keep their order.
        for (const QString& palabra : TdmReferencias::GeneraPalabras(texto, true, false)) {
            // Once the second line has a word, all the others follow it. The first line already
            // counts its trailing blank: with 35 characters in it, a word of 5 still fits (40),
            // while one of 6 starts the second line even if a shorter word comes later.
            if (!linea2.isEmpty())
                linea2 += palabra + u' ';
            else if (palabra.size() + linea1.size() > kAnchoTotalEnLetras)
                linea2 = palabra + u' ';
            else
                linea1 += palabra + u' ';
        }
    }
    // Each word was added with a blank after it, and trimming removes the last one.
    Reporte.AsignaVariable(QStringLiteral("TOTALENLETRAS1"), linea1.trimmed());
    Reporte.AsignaVariable(QStringLiteral("TOTALENLETRAS2"), linea2.trimmed());
}

// Runs the whole print in a fixed order: printer options, line correction, data, template or
// stored layout, total in words, preview. The variables come after the template step, or are set
// again there, because a loaded template replaces them. With year and number both 0 the sample
// data is used instead of a declaration.
void TdmReportesDec::ShowReportePoliza(int AnioId, int NroId, const TPoliza* Poliza, TInforme& Reporte,
                                       const QString& NroPreimpreso, bool ShowTipoPrinter, bool LeeCamposDiseno,
                                       bool EsTransitoZL) {
    const TClasePoliza clase = ClasificaPoliza(Reporte);
    const bool documento = AnioId != 0 || NroId != 0;

    // Asked before anything else is touched: if the clerk cancels, the method returns with the
    // data sets, the report and the settings unchanged.
    TOpcionesElegidas opciones;
    QString archivoPropuesto;
    if (ShowTipoPrinter) {
        // The blank form and the image reports have no template of their own to choose.
        if (!PideOpcionesImpresora(documento && !clase.Imagen, NombreComponente(Reporte), opciones))
            return;
        // For a form number 123 the proposal is "123_Adicional.pdf" for the lines sheet and
        // "123.pdf" for the others. Without the options dialog the name stays empty.
        archivoPropuesto = NroPreimpreso + (clase.Lineas ? QStringLiteral("_Adicional.pdf") : QStringLiteral(".pdf"));
    }

    // Only these two reports take the correction. The image version of the lines sheet does not,
    // although it too is classified as Lineas.
    const bool conCorreccion = &Reporte == frxReportPolizaL.get() || &Reporte == frxReportPolizaLSimp.get();
    // Kept as a function because it may be needed twice: before the filling, and again once a
    // template has replaced the variables.
    const auto asignaCorreccion = [&]() {
        Reporte.AsignaVariable(QStringLiteral("ValorCorrectivo"), FGlobales.CantCorrImpLineaAdic);
        Reporte.AsignaVariable(QStringLiteral("LineaInicio"), FGlobales.LineaInitCorrImpLineaAdic);
        if (ShowTipoPrinter)
            Reporte.AsignaVariable(QStringLiteral("EsTransito"), EsTransitoZL);
    };
    if (conCorreccion) {
        // Without a document the clerk is calibrating the form: the correction is asked for.
        if (!documento) {
            TfrmCorrigeLineasAdic dialogo(FOwner);
            dialogo.edValue->setValue(FGlobales.CantCorrImpLineaAdic);
            dialogo.edInteger->setValue(FGlobales.LineaInitCorrImpLineaAdic);
            // Only an accepted dialog changes the stored correction. Cancelling it does not stop
            // the print, which goes on with the values already kept.
            if (dialogo.exec() == QDialog::Accepted) {
                FGlobales.CantCorrImpLineaAdic = dialogo.ValorCorrectivo();
                FGlobales.LineaInitCorrImpLineaAdic = dialogo.LineaInicial(FGlobales.LineaInitCorrImpLineaAdic);
            }
        }
        asignaCorreccion();
    }

    // The sample filling does not set the total, so without this line a calibration print could
    // show the words of the last declaration.
    FTotalAutoliquidado = 0;
    if (documento)
        LlenaPolizaReporte(AnioId, NroId, Reporte, clase.Transito, clase.Lineas, Poliza);
    else
        LlenaPolizaMuestra(clase.Transito, clase.Lineas);

    if (ShowTipoPrinter) {
        // Comes after the filling and before the layout, because whether a template was chosen
        // decides if the stored layout may still be applied.
        AplicaOpcionesImpresora(Reporte, opciones);
        if (opciones.Plantilla) {
            // The template brought its own variables.
            if (&Reporte == frxReportPolizaL.get())
                asignaCorreccion();
        } else if (LeeCamposDiseno && !clase.Imagen) {
            // Applied only when no template was chosen, so that the stored layout does not move
            // the fields of a template the clerk picked.
            AplicaDisenoPoliza(Reporte);
        }
    } else if (LeeCamposDiseno) {
        AplicaDisenoPoliza(Reporte);
    }

    // Only this report prints its total in words, and the variables are set here, after the
    // template step, so a loaded template cannot overwrite them.
    if (&Reporte == frxReportPolizaC.get()) {
        // A form passed in gives its own total, even if the filling failed early; otherwise the
        // total kept by LlenaPolizaReporte is used, which is 0 when nothing was read.
        const double total = Poliza ? Poliza->GetItemLiquidacion(1, 12) : FTotalAutoliquidado;
        AsignaTotalEnLetras(Reporte, total);
    }

    MuestraReporte(Reporte, archivoPropuesto);
}

// The unattended way out: it asks nothing and takes the data from a declaration or the form passed
// in, never from the sample. An error while filling is shown by LlenaPolizaReporte and does not
// stop the export, which then writes what was posted.
void TdmReportesDec::ExportaPDFReportePoliza(int AnioId, int NroId, const TPoliza* Poliza, TInforme& Reporte,
                                             const QString& FileName) {
    const TClasePoliza clase = ClasificaPoliza(Reporte);
    LlenaPolizaReporte(AnioId, NroId, Reporte, clase.Transito, clase.Lineas, Poliza);
    if (&Reporte != frxReportPolizaCImg.get())
        AplicaDisenoPoliza(Reporte);
    ExportaReporte(Reporte, FileName);
}
