/*
 * Builds report definitions for two printed sheets from tables of boxes and columns; it names data
 * sets, fields and variables but reads no data. One builder makes the header form, another the
 * additional-lines form, and the exported functions at the end only choose their options. Each
 * builder walks its tables once and, from the same coordinates, adds a data object to a band and
 * draws the matching frame and caption in a Forma. The Forma is filled in every case but joins the
 * definition only when conForma is set. Object names are built from the section strings, so
 * changing a section also changes the name that stored positions address.
 */
#include "qbx_definicionesreportes.h"

#include "qbx_constructorbanda.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

// The póliza on Letter paper, in report units (1/96 inch). The header form prints the declaration
// in boxes and its first lines inside "Subreport1"; the additional-lines form prints the rest under
// a short header that repeats on every page. The "Img" variants draw the blank form too (frames,
// rules and box captions), for printing on plain paper.
//
// Every field object is named after its data (seven-letter data-set prefix + field), the name the
// stored positions address; a second copy of a field carries a trailing "9". The objects of the
// drawn form are named "Forma…" so that no stored position ever reaches them.

namespace qbx::impresion {

using namespace qbx::informes;

namespace {

// These two serve both as the data-set name given to a band and as the prefix of object names and
// field paths. The section NROREGIMEN becomes the object PolizaCNROREGIMEN, bound to the field
// PolizaC.NROREGIMEN.
const QString kDatosC = QStringLiteral("PolizaC");
const QString kDatosL = QStringLiteral("PolizaL");

constexpr double kAltoTexto = 14;
// Also the threshold by which campoCaratula tells a captioned box from a table row, so a box with
// a caption must not be lower than this.
constexpr double kAltoCaja = 30;
constexpr double kMargen = 24;      // the printed area's left edge on the form
constexpr double kAnchoUtil = 768;  // from kMargen to the right edge of the form
// Sets the subreport's height, its page-break hook and the number of ruled rows together. Twelve
// rows of 16 units take 192, from 432 to 624, which ends just above the totals row at 628.
constexpr int kLineasCaratula = 12; // first lines printed on the header form
// With rows of 17 units the table ends at 150 + 48 * 17 = 966, inside the 1056 units of a Letter
// sheet. Raising the count or the row height has to keep within that.
constexpr int kLineasPorHoja = 48;  // additional lines per sheet
// Fewer but taller rows: at 20 units each the table ends at 150 + 42 * 20 = 990.
constexpr int kLineasPorHojaSimple = 42;

// Given to the page and again to the subreport, so the first lines print in the same type as the
// boxes around them.
TFuente fuentePagina() {
    return TFuente{QStringLiteral("Arial"), 8, false, false};
}

// A box of the form: the field it shows (its stored section), where the box lies and its caption.
struct Caja {
    // Besides naming the object, this is the key for the transit filter and for the field lookup
    // in campoDeSeccion.
    QString seccion;
    double x, y, w;
    QString rotulo;
    bool derecha = false; // amounts and quantities
    // Comes after derecha in the positional initializers, so a box with its own height must spell
    // out derecha too, as OBSERVACIONES does with "false, 44".
    double h = kAltoCaja;
};

// A field object bound to the data set's field.
TObjetoInforme texto(const QString& nombre, double x, double y, double w, const QString& campo, bool derecha) {
    TObjetoInforme o;
    o.nombre = nombre;
    o.left = x;
    o.top = y;
    o.width = w;
    o.height = kAltoTexto;
    // May be empty: the total in words has no field and is fed by a report variable instead.
    o.campo = campo;
    // One flag brings both the right alignment and the OcultaMenosUno hook, so a numeric field
    // entered without it lacks the hook as well.
    if (derecha) {
        o.alineacion = Alineacion::Derecha;
        o.ganchos << TGancho{TipoGancho::OcultaMenosUno, {}};
    }
    return o;
}

// The header fields whose data-set field has another name than their section.
QString campoDeSeccion(const QString& seccion) {
    // The lines have a CANTIDAD of their own; in the header this section is the number of invoices
    // and reads another field.
    if (seccion == QLatin1String("CANTIDAD"))
        return QStringLiteral("CANTIDADF");
    // The form's date line shows the acceptance date, as printed in its box.
    if (seccion == QLatin1String("FECHAPOLIZA"))
        return QStringLiteral("FACEPTACION");
    return seccion;
}

// The header field's object inside its box.
TObjetoInforme campoCaratula(const Caja& c, const QString& sufijo = {}) {
    // This box's object goes without the data-set prefix: its name is plain FECHAPOLIZA, while its
    // field is PolizaC.FACEPTACION. The FACEPTACION box shows the same field under its own
    // prefixed name.
    const bool sinPrefijo = c.seccion == QLatin1String("FECHAPOLIZA");
    const QString nombre = (sinPrefijo ? QString() : kDatosC) + c.seccion + sufijo;
    // Under the caption in a full box; a table row has no caption.
    const double arriba = c.h >= kAltoCaja ? 13 : 2;
    // The text is set in 3 units from each side. NROREGIMEN, at x 24, y 60 and 70 wide, gives an
    // object at 27, 73 with a width of 64.
    TObjetoInforme o = texto(nombre, c.x + 3, c.y + arriba, c.w - 6,
                             kDatosC + QLatin1Char('.') + campoDeSeccion(c.seccion), c.derecha);
    // Wrapping is for boxes clearly higher than the standard one. OBSERVACIONES, 44 high, gets 44
    // - 15 = 29 units of text, while a 30-unit box keeps the single-line height.
    if (c.h > kAltoCaja + 4) {
        o.height = c.h - 15;
        o.ajusteLinea = true;
    }
    return o;
}

// The drawn form with the boxes of the sheet: a frame and the box's caption.
class Forma : public TFormaImpresa {
public:
    // Redeclared so that a frame is 1 thick unless told otherwise; caja passes its thinner 0.75
    // explicitly.
    void marco(double x, double y, double w, double h, double grosor = 1) { TFormaImpresa::marco(x, y, w, h, grosor); }
    void caja(const Caja& c) {
        marco(c.x, c.y, c.w, c.h, 0.75);
        rotulo(c.x + 2, c.y + 1, c.w - 4, c.rotulo);
    }
};

// A band that prints rows needs datos. A detail band also needs padre, which must equal the nombre
// of its master band letter for letter.
TBandaInforme banda(const QString& nombre, TipoBanda tipo, double alto, const QString& datos = {},
                    const QString& padre = {}) {
    TBandaInforme b;
    b.nombre = nombre;
    b.tipo = tipo;
    b.height = alto;
    b.datos = datos;
    b.padre = padre;
    return b;
}

// Makes exactly one page, which agregaForma counts on when it takes paginas.first().
TDefinicionInforme definicion(const QString& nombre, const QList<TBandaInforme>& bandas) {
    TDefinicionInforme d;
    d.nombre = nombre;
    TPaginaInforme p; // "Page1", Letter
    p.fuente = fuentePagina();
    p.bandas = bandas;
    d.paginas << p;
    return d;
}

// The blank form is drawn by a band of no height that opens every page, under everything else.
void agregaForma(TDefinicionInforme& d, const Forma& forma) {
    // With no height, this band leaves the next ones starting at the same top edge, so the drawing
    // and the data can share one set of coordinates.
    TBandaInforme b = banda(QStringLiteral("PageHeaderForma"), TipoBanda::EncabezadoPagina, 0);
    b.objetos = forma.objetos;
    d.paginas.first().bandas.prepend(b);
}

// ---- the header form ----

const QStringList& conceptosLiquidacion() {
    // The order is the print order and is shared by index with rotulosLiquidacion, so a concept
    // added here needs its caption at the same place there. The frame's height, the _EX and _AU
    // fields and the transit exclusions all follow from this list.
    static const QStringList conceptos = {
        QStringLiteral("IMPORTACION"), QStringLiteral("EXPORTACION"), QStringLiteral("SELECTIVO"),
        QStringLiteral("TASAADM"),     QStringLiteral("MULTAS"),      QStringLiteral("AEROPUERTO"),
        QStringLiteral("ALMACENAJE"),  QStringLiteral("ACARREO"),     QStringLiteral("OTROS"),
        QStringLiteral("PRODUCCION"),  QStringLiteral("VENTAS"),      QStringLiteral("CREDITOS"),
        QStringLiteral("TOTALLIQ"),
    };
    return conceptos;
}

// Paired by position with conceptosLiquidacion: index 3, TASAADM, takes "TASA ADMINISTRATIVA".
// Both lists must have the same length.
const QStringList& rotulosLiquidacion() {
    static const QStringList rotulos = {
        QStringLiteral("IMPUESTO DE IMPORTACIÓN"),
        QStringLiteral("IMPUESTO DE EXPORTACIÓN"),
        QStringLiteral("IMPUESTO SELECTIVO"),
        QStringLiteral("TASA ADMINISTRATIVA"),
        QStringLiteral("MULTAS"),
        QStringLiteral("AEROPUERTO"),
        QStringLiteral("ALMACENAJE"),
        QStringLiteral("ACARREO"),
        QStringLiteral("OTROS"),
        QStringLiteral("IMPUESTO A LA PRODUCCIÓN"),
        QStringLiteral("IMPUESTO SOBRE VENTAS"),
        QStringLiteral("CRÉDITOS"),
        QStringLiteral("TOTAL LIQUIDACIÓN"),
    };
    return rotulos;
}

// The boxes of the header form, top to bottom.
QList<Caja> cajasCaratula() {
    // Within a row each x is the previous x plus its width, and the rows close at 792, the form's
    // right edge, so neighbours share an edge. Widening a box means moving those to its right. The
    // gap between 404 and 628 is where the first lines go.
    QList<Caja> c = {
        {QStringLiteral("NROREGIMEN"), 24, 60, 70, QStringLiteral("1. RÉGIMEN")},
        {QStringLiteral("NOMREGIMEN"), 94, 60, 200, QStringLiteral("DESCRIPCIÓN DEL RÉGIMEN")},
        {QStringLiteral("CODADUANA"), 294, 60, 60, QStringLiteral("2. ADUANA")},
        {QStringLiteral("NOMADUANA"), 354, 60, 190, QStringLiteral("NOMBRE DE LA ADUANA")},
        {QStringLiteral("TIPOIMPORTACION"), 544, 60, 50, QStringLiteral("IMPORT.")},
        {QStringLiteral("TIPOEXPORTACION"), 594, 60, 50, QStringLiteral("EXPORT.")},
        {QStringLiteral("ANIOCORRELATIVO"), 644, 60, 50, QStringLiteral("AÑO")},
        {QStringLiteral("FACEPTACION"), 694, 60, 98, QStringLiteral("FECHA DE ACEPTACIÓN")},

        {QStringLiteral("NROAGENTE"), 24, 90, 70, QStringLiteral("3. AGENTE")},
        {QStringLiteral("NOMAGENTE"), 94, 90, 250, QStringLiteral("NOMBRE DEL AGENTE ADUANERO")},
        {QStringLiteral("NROREGISTRO"), 344, 90, 150, QStringLiteral("No. DE REGISTRO")},
        {QStringLiteral("FCANCELACION"), 494, 90, 150, QStringLiteral("FECHA DE CANCELACIÓN")},
        {QStringLiteral("NROMANIFIESTO"), 644, 90, 148, QStringLiteral("MANIFIESTO")},

        {QStringLiteral("CODIMPORTADOR"), 24, 120, 40, QStringLiteral("4.")},
        {QStringLiteral("RTNIMPORTADOR"), 64, 120, 130, QStringLiteral("RTN IMPORTADOR / EXPORTADOR")},
        {QStringLiteral("NOMIMPORTADOR"), 194, 120, 370, QStringLiteral("NOMBRE O RAZÓN SOCIAL")},
        {QStringLiteral("DECEXPORTACION"), 564, 120, 228, QStringLiteral("DECLARACIÓN DE EXPORTACIÓN")},

        {QStringLiteral("DIRIMPORTADOR"), 24, 150, 540, QStringLiteral("DOMICILIO")},
        {QStringLiteral("CANTIDAD"), 564, 150, 60, QStringLiteral("No. FACTURAS"), true},
        {QStringLiteral("FACTURAS"), 624, 150, 168, QStringLiteral("FACTURAS")},

        {QStringLiteral("CODPROVEEDOR"), 24, 180, 40, QStringLiteral("5.")},
        {QStringLiteral("NOMPROVEEDOR"), 64, 180, 330, QStringLiteral("PROVEEDOR / DESTINATARIO")},
        {QStringLiteral("CONEMBARQUE"), 394, 180, 250, QStringLiteral("CONOCIMIENTO DE EMBARQUE")},
        {QStringLiteral("UBICACION"), 644, 180, 148, QStringLiteral("UBICACIÓN")},

        {QStringLiteral("MEDIOTRANS"), 24, 210, 130, QStringLiteral("MEDIO DE TRANSPORTE")},
        {QStringLiteral("PAISMEDIOTRANS"), 154, 210, 80, QStringLiteral("PAÍS")},
        {QStringLiteral("NOMTRANSPORTISTA"), 234, 210, 260, QStringLiteral("TRANSPORTISTA")},
        {QStringLiteral("PLACATRANS"), 494, 210, 150, QStringLiteral("PLACA")},
        {QStringLiteral("PAISTRANS"), 644, 210, 148, QStringLiteral("PAÍS DE LA PLACA")},

        {QStringLiteral("NROFURGON"), 24, 240, 150, QStringLiteral("FURGÓN / CONTENEDOR")},
        {QStringLiteral("PAISFURGON"), 174, 240, 100, QStringLiteral("PAÍS")},
        {QStringLiteral("MARCHAMOORIGEN"), 274, 240, 170, QStringLiteral("MARCHAMO DE ORIGEN")},
        {QStringLiteral("MARCHAMOADUANA"), 444, 240, 170, QStringLiteral("MARCHAMO DE ADUANA")},
        {QStringLiteral("MARCAS"), 614, 240, 178, QStringLiteral("MARCAS")},

        {QStringLiteral("TIPOGARANTIA"), 24, 270, 130, QStringLiteral("TIPO DE GARANTÍA")},
        {QStringLiteral("NROGARANTIA"), 154, 270, 170, QStringLiteral("No. DE GARANTÍA")},
        {QStringLiteral("FVGARANTIA"), 324, 270, 150, QStringLiteral("VENCIMIENTO")},
        {QStringLiteral("VALORGARANTIA"), 474, 270, 120, QStringLiteral("VALOR DE LA GARANTÍA"), true},
        {QStringLiteral("PAISORIGEN"), 594, 270, 198, QStringLiteral("PAÍS DE ORIGEN")},

        {QStringLiteral("PAISPROC"), 24, 300, 190, QStringLiteral("PAÍS DE PROCEDENCIA")},
        {QStringLiteral("PAISDESTINO"), 214, 300, 190, QStringLiteral("PAÍS DE DESTINO")},
        {QStringLiteral("ADUANAENTRADA"), 404, 300, 194, QStringLiteral("ADUANA DE ENTRADA")},
        {QStringLiteral("ADUANASALIDA"), 598, 300, 194, QStringLiteral("ADUANA DE SALIDA")},

        {QStringLiteral("TASACAMBIARIA"), 24, 330, 90, QStringLiteral("TASA CAMBIARIA"), true},
        {QStringLiteral("VALORFOB"), 114, 330, 110, QStringLiteral("VALOR FOB"), true},
        {QStringLiteral("VALORFLETE"), 224, 330, 100, QStringLiteral("FLETE"), true},
        {QStringLiteral("VALORSEGURO"), 324, 330, 100, QStringLiteral("SEGURO"), true},
        {QStringLiteral("VALOROGASTOS"), 424, 330, 100, QStringLiteral("OTROS GASTOS"), true},
        {QStringLiteral("VALORCIF"), 524, 330, 100, QStringLiteral("VALOR CIF"), true},
        {QStringLiteral("VALORAJUSTES"), 624, 330, 84, QStringLiteral("AJUSTES"), true},
        {QStringLiteral("VALORCIFIMPONIBLE"), 708, 330, 84, QStringLiteral("CIF IMPONIBLE"), true},

        {QStringLiteral("OBSERVACIONES"), 24, 360, 768, QStringLiteral("OBSERVACIONES"), false, 44},

        {QStringLiteral("TOTALPDA"), 24, 628, 70, QStringLiteral("TOTAL PARTIDAS"), true},
        {QStringLiteral("TOTALCANTIDAD"), 94, 628, 110, QStringLiteral("TOTAL CANTIDAD"), true},
        {QStringLiteral("TOTALKILOS"), 204, 628, 110, QStringLiteral("TOTAL KILOS"), true},
        {QStringLiteral("TOTALFOB"), 314, 628, 160, QStringLiteral("TOTAL FOB"), true},
        {QStringLiteral("TOTALCIF"), 474, 628, 160, QStringLiteral("TOTAL CIF"), true},
        {QStringLiteral("TOTALDERECHOS"), 634, 628, 158, QStringLiteral("TOTAL DERECHOS"), true},

        {QStringLiteral("FECHAPOLIZA"), 560, 686, 232, QStringLiteral("FECHA")},
    };
    // The liquidation: a row per concept, exempt and self-assessed amounts.
    constexpr double arriba = 686, paso = 18;
    // Each concept gives two fields side by side, such as IMPORTACION_EX at 224 and IMPORTACION_AU
    // at 384. The thirteenth row starts at 686 + 12 * 18 = 902 and ends at 920, just above the
    // total in words at 928.
    for (int i = 0; i < conceptosLiquidacion().size(); ++i) {
        const QString& k = conceptosLiquidacion()[i];
        // The height of 18 is under kAltoCaja, so campoCaratula puts the text 2 units below the
        // top instead of 13. The caption is empty because caratula writes the concept's name to
        // the left.
        c << Caja{k + QStringLiteral("_EX"), 224, arriba + i * paso, 160, {}, true, paso};
        c << Caja{k + QStringLiteral("_AU"), 384, arriba + i * paso, 160, {}, true, paso};
    }
    return c;
}

// The first lines' columns: section, field, left inside the subreport, width, caption.
struct Columna {
    // The section names the object and the campo names the field. They are kept apart because the
    // header form adds a "1" to the section and must leave the field as it is.
    QString seccion;
    QString campo;
    // Counted from the table's left edge, not the sheet's. The subreport already stands at
    // kMargen, while the additional-lines form adds kMargen itself.
    double x, w;
    QString rotulo;
    bool derecha = false;
};

QList<Columna> columnasLinea() {
    // Shared by both forms, so a change moves the column in both. The last one ends at 680 + 88 =
    // 768, the whole of kAnchoUtil.
    return {
        {QStringLiteral("PDA"), QStringLiteral("PDA"), 0, 30, QStringLiteral("PDA"), true},
        {QStringLiteral("CANTIDAD"), QStringLiteral("CANTIDAD"), 32, 60, QStringLiteral("CANTIDAD"), true},
        {QStringLiteral("UNIDAD"), QStringLiteral("UNIDAD"), 94, 28, QStringLiteral("UNIDAD")},
        {QStringLiteral("KILOS"), QStringLiteral("KILOS"), 124, 64, QStringLiteral("KILOS"), true},
        {QStringLiteral("POSARANCEL"), QStringLiteral("POSARANCEL"), 190, 90, QStringLiteral("POSICIÓN ARANCELARIA")},
        {QStringLiteral("DESCRIPCION1"), QStringLiteral("DESCRIPCION1"), 282, 220, QStringLiteral("DESCRIPCIÓN")},
        {QStringLiteral("VALORFOB"), QStringLiteral("VALORFOB"), 504, 70, QStringLiteral("VALOR FOB"), true},
        {QStringLiteral("VALORCIF"), QStringLiteral("VALORCIF"), 576, 70, QStringLiteral("VALOR CIF"), true},
        {QStringLiteral("GRAV"), QStringLiteral("GRAV"), 648, 30, QStringLiteral("GRAV."), true},
        {QStringLiteral("TOTALDERECHOS"), QStringLiteral("TOTALDERECHOS"), 680, 88, QStringLiteral("DERECHOS"), true},
    };
}

// The header's first-lines column keys ("PDA1"…): the section of a column on the header form.
QString seccionPrimeraLinea(const Columna& c) {
    // PDA becomes PDA1, but DESCRIPCION1 already ends in "1" and stays as it is instead of turning
    // into DESCRIPCION11.
    return c.seccion.endsWith(QLatin1Char('1')) ? c.seccion : c.seccion + QLatin1Char('1');
}

// Fields the transit form does not print.
const QSet<QString>& seccionesSinTransito() {
    // Built once, on first use. Line columns are matched with their "1": GRAV1 drops the column,
    // while TOTALDERECHOS drops only the total box, because the column's section is
    // TOTALDERECHOS1.
    static const QSet<QString> fuera = [] {
        QSet<QString> s = {
            QStringLiteral("PAISORIGEN"),        QStringLiteral("TOTALPDA"),        QStringLiteral("TOTALCANTIDAD"),
            QStringLiteral("TOTALKILOS"),        QStringLiteral("TOTALDERECHOS"),   QStringLiteral("VALORAJUSTES"),
            QStringLiteral("VALORCIFIMPONIBLE"), QStringLiteral("UBICACION"),       QStringLiteral("GRAV1"),
            QStringLiteral("TIPOIMPORTACION"),   QStringLiteral("TIPOEXPORTACION"), QStringLiteral("FECHAPOLIZA"),
            QStringLiteral("TOTALENLETRAS1"),    QStringLiteral("TOTALENLETRAS2"),  QStringLiteral("NROAGENTE")};
        // Taken from the list, so a concept added to the liquidation is left out of the transit
        // form without a second edit.
        for (const QString& k : conceptosLiquidacion()) {
            s.insert(k + QStringLiteral("_EX"));
            s.insert(k + QStringLiteral("_AU"));
        }
        return s;
    }();
    return fuera;
}

// The functions at the end fill this by position, so the order of the members is part of its use.
struct OpcionesCaratula {
    QString nombre;
    bool transito = false;
    double desplazamiento = 0; // the older transit form sits lower on the sheet
    bool conForma = false;
};

TDefinicionInforme caratula(const OpcionesCaratula& op) {
    // Expects the section as this form names it, so a line column has to pass through
    // seccionPrimeraLinea first.
    const auto incluye = [&](const QString& seccion) {
        return !op.transito || !seccionesSinTransito().contains(seccion);
    };
    // Added to each vertical position below, in data and drawing alike, so the form moves as one
    // piece. A new element has to include it too.
    const double dy = op.desplazamiento;

    // The height of 1000 covers the lowest box, the total in words, which ends at 928 + 44 = 972.
    TBandaInforme maestro = banda(QStringLiteral("MasterData1"), TipoBanda::DatosMaestro, 1000, kDatosC);
    Forma forma;
    forma.titulo(kMargen, 24 + dy, kAnchoUtil,
                 op.transito ? QStringLiteral("PÓLIZA DE TRÁNSITO - ZONA LIBRE")
                             : QStringLiteral("PÓLIZA DE IMPORTACIÓN / EXPORTACIÓN"));

    // Taken as a copy, because the position and sometimes the caption are changed for this form.
    for (Caja c : cajasCaratula()) {
        if (!incluye(c.seccion))
            continue;
        c.y += dy;
        // Here and for NOMAGENTE only the caption changes. The object keeps its name and field, so
        // the transit form prints under the new caption whatever the data set holds there.
        if (op.transito && c.seccion == QLatin1String("DECEXPORTACION"))
            c.rotulo = QStringLiteral("No. VISA (OFICINA DE CUOTAS)");
        if (op.transito && c.seccion == QLatin1String("NOMAGENTE"))
            c.rotulo = QStringLiteral("FECHA DE ADMISIÓN");
        maestro.objetos << campoCaratula(c);
        forma.caja(c);
    }

    // The first lines, inside the subreport; "Subreport1"'s Top places them all.
    constexpr double arribaLineas = 432, altoLinea = 16;
    TObjetoInforme sub;
    sub.nombre = QStringLiteral("Subreport1");
    sub.tipo = TipoObjeto::Subreporte;
    sub.left = kMargen;
    sub.top = arribaLineas + dy;
    sub.width = kAnchoUtil;
    sub.height = kLineasCaratula * altoLinea;
    sub.fuenteSubreporte = fuentePagina();
    TBandaInforme lineas = banda(QStringLiteral("MasterDataLineas1"), TipoBanda::DatosMaestro, altoLinea, kDatosL);
    lineas.ganchos << TGancho{TipoGancho::NuevaPaginaCada, QString::number(kLineasCaratula)};
    // The 22 units above the rows hold the column captions. The frame thus starts at 410, clear of
    // the remarks box that ends at 404.
    const double arribaTabla = arribaLineas - 22 + dy;
    forma.marco(kMargen, arribaTabla, kAnchoUtil, 22 + kLineasCaratula * altoLinea);
    forma.linea(kMargen, arribaLineas + dy, kMargen + kAnchoUtil, arribaLineas + dy);
    for (const Columna& col : columnasLinea()) {
        const QString seccion = seccionPrimeraLinea(col);
        if (!incluye(seccion))
            continue;
        // The "1" goes into the object's name only: PolizaLPDA1 reads PolizaL.PDA. Its x has no
        // kMargen because it is relative to the subreport, unlike the caption drawn next, which is
        // relative to the sheet.
        lineas.objetos << texto(kDatosL + seccion, col.x + 2, 0, col.w - 4, kDatosL + QLatin1Char('.') + col.campo,
                                col.derecha);
        forma.rotulo(kMargen + col.x, arribaTabla + 6, col.w, col.rotulo, Alineacion::Centro);
        // The first column needs no rule, since the frame's left side is already there.
        if (col.x > 0)
            forma.linea(kMargen + col.x, arribaTabla, kMargen + col.x, arribaTabla + 22 + kLineasCaratula * altoLinea);
    }
    // Eleven rules part twelve rows; the line under the captions and the frame close the table at
    // top and bottom.
    for (int i = 1; i < kLineasCaratula; ++i)
        forma.linea(kMargen, arribaLineas + dy + i * altoLinea, kMargen + kAnchoUtil, arribaLineas + dy + i * altoLinea,
                    0.25);
    sub.bandas << lineas;
    maestro.objetos << sub;

    if (!op.transito) {
        // The liquidation table's captions, and the total in words.
        const double arriba = 668 + dy;
        // Its height is 18 for the captions plus 13 rows of 18, so 252 units, from 668 to 920. Its
        // width of 520 ends at 544, where the second amounts column ends.
        forma.marco(kMargen, arriba, 520, 18 + conceptosLiquidacion().size() * 18);
        forma.rotulo(kMargen + 2, arriba + 5, 196, QStringLiteral("LIQUIDACIÓN"));
        forma.rotulo(226, arriba + 5, 156, QStringLiteral("EXENTO"), Alineacion::Centro);
        forma.rotulo(386, arriba + 5, 156, QStringLiteral("AUTOLIQUIDADO"), Alineacion::Centro);
        for (int i = 0; i < rotulosLiquidacion().size(); ++i)
            forma.rotulo(kMargen + 2, arriba + 18 + i * 18 + 5, 196, rotulosLiquidacion()[i]);
        forma.caja(Caja{QStringLiteral("TOTALENLETRAS"), kMargen, 928 + dy, kAnchoUtil,
                        QStringLiteral("TOTAL EN LETRAS"), false, 44});
        // Two text lines in one box, at 941 and 954. They have no field: each prints the report
        // variable that bears its own name.
        for (int i = 1; i <= 2; ++i) {
            TObjetoInforme letras = texto(QStringLiteral("TOTALENLETRAS%1").arg(i), kMargen + 3, 928 + dy + 13 * i,
                                          kAnchoUtil - 6, {}, false);
            letras.variable = letras.nombre;
            maestro.objetos << letras;
        }
    }
    // Drawn on the transit form as well, where the date box that otherwise sits directly above it
    // is left out.
    forma.marco(560, 716 + dy, 232, 90, 0.75);
    forma.rotulo(562, 717 + dy, 228, QStringLiteral("FIRMA Y SELLO DEL AGENTE ADUANERO"));

    TDefinicionInforme d = definicion(op.nombre, {maestro});
    // Declares the variables for the two objects of the total in words, under the same condition
    // and with the same names; the two places have to change together.
    if (!op.transito)
        d.variables = {{QStringLiteral("TOTALENLETRAS1"), QString()}, {QStringLiteral("TOTALENLETRAS2"), QString()}};
    if (op.conForma)
        agregaForma(d, forma);
    return d;
}

// ---- the additional-lines form ----

QList<Caja> cajasEncabezadoLineas() {
    return {
        {QStringLiteral("NROREGISTRO"), 24, 20, 160, QStringLiteral("No. DE REGISTRO")},
        {QStringLiteral("NROREGIMEN"), 184, 20, 70, QStringLiteral("RÉGIMEN")},
        {QStringLiteral("NROAGENTE"), 254, 20, 70, QStringLiteral("AGENTE")},
        {QStringLiteral("NOMAGENTE"), 324, 20, 250, QStringLiteral("NOMBRE DEL AGENTE ADUANERO")},
        {QStringLiteral("NROPREIMPRESO"), 574, 20, 218, QStringLiteral("No. PREIMPRESO")},
        {QStringLiteral("RTNIMPORTADOR"), 24, 56, 160, QStringLiteral("RTN IMPORTADOR")},
        {QStringLiteral("CODADUANA"), 184, 56, 70, QStringLiteral("ADUANA")},
        {QStringLiteral("ANIOCORRELATIVO"), 254, 56, 70, QStringLiteral("AÑO")},
        {QStringLiteral("FACEPTACION"), 324, 56, 250, QStringLiteral("FECHA DE ACEPTACIÓN")},
        {QStringLiteral("TOTALPDA"), 24, 92, 160, QStringLiteral("TOTAL PARTIDAS"), true},
        {QStringLiteral("TOTALKILOS"), 184, 92, 140, QStringLiteral("TOTAL KILOS"), true},
    };
}

struct OpcionesLineas {
    QString nombre;
    int lineasPorHoja = kLineasPorHoja;
    double altoLinea = 17;
    bool conForma = false;
};

TDefinicionInforme lineasAdicionales(const OpcionesLineas& op) {
    // Both header bands take this height, so the rows start at the same place on the first sheet
    // and on the later ones. Its last 22 units, from 128 on, are the column captions.
    constexpr double altoEncabezado = 150;
    // The header repeats on every sheet: on the first one from the document's row, on the others
    // from the page header, which holds the second copies ("…9") at the same places.
    TBandaInforme encabezado = banda(QStringLiteral("PageHeader1"), TipoBanda::EncabezadoPagina, altoEncabezado);
    // Without this hook the first sheet would carry the header twice, once from this band and once
    // from MasterData1.
    encabezado.ganchos << TGancho{TipoGancho::OmitePrimeraPagina, {}};
    TBandaInforme maestro = banda(QStringLiteral("MasterData1"), TipoBanda::DatosMaestro, altoEncabezado, kDatosC);
    Forma forma;
    for (const Caja& c : cajasEncabezadoLineas()) {
        TObjetoInforme primero = campoCaratula(c);
        // Same box and same field, but the name ends in "9", as in PolizaCNROREGISTRO9, so the two
        // objects can be told apart in one definition. A stored position for one does not move the
        // other.
        TObjetoInforme copia = campoCaratula(c, QStringLiteral("9"));
        // The hook goes on both copies; with only one of them the name would still show on the
        // first sheet or on the following ones.
        if (c.seccion == QLatin1String("NOMAGENTE")) {
            // A transit's sheet leaves the agent's box empty.
            primero.ganchos << TGancho{TipoGancho::OcultaSi, QStringLiteral("EsTransito")};
            copia.ganchos << TGancho{TipoGancho::OcultaSi, QStringLiteral("EsTransito")};
        }
        maestro.objetos << primero;
        encabezado.objetos << copia;
        forma.caja(c);
    }

    TBandaInforme detalle = banda(QStringLiteral("DetailData1"), TipoBanda::DatosDetalle, op.altoLinea, kDatosL,
                                  QStringLiteral("MasterData1"));
    detalle.ganchos << TGancho{TipoGancho::NuevaPaginaCada, QString::number(op.lineasPorHoja)};
    // The pre-printed rows drift from the report's pitch: the clerk's correction moves the rows
    // from a chosen line on.
    detalle.ganchos << TGancho{TipoGancho::DesplazaFilas, QStringLiteral("ValorCorrectivo,LineaInicio")};
    const double arribaTabla = altoEncabezado - 22;
    const double altoTabla = 22 + op.lineasPorHoja * op.altoLinea;
    forma.marco(kMargen, arribaTabla, kAnchoUtil, altoTabla);
    forma.linea(kMargen, altoEncabezado, kMargen + kAnchoUtil, altoEncabezado);
    for (const Columna& col : columnasLinea()) {
        // The band spans the sheet, so kMargen is added here. The names carry no "1": PolizaLPDA
        // on this form, PolizaLPDA1 on the header form.
        detalle.objetos << texto(kDatosL + col.seccion, kMargen + col.x + 2, 1, col.w - 4,
                                 kDatosL + QLatin1Char('.') + col.campo, col.derecha);
        forma.rotulo(kMargen + col.x, arribaTabla + 6, col.w, col.rotulo, Alineacion::Centro);
        if (col.x > 0)
            forma.linea(kMargen + col.x, arribaTabla, kMargen + col.x, arribaTabla + altoTabla);
    }
    for (int i = 1; i < op.lineasPorHoja; ++i)
        forma.linea(kMargen, altoEncabezado + i * op.altoLinea, kMargen + kAnchoUtil, altoEncabezado + i * op.altoLinea,
                    0.25);

    TDefinicionInforme d = definicion(op.nombre, {encabezado, maestro, detalle});
    // EsTransito starts as false, so the agent's name prints unless the caller sets it.
    d.variables = {{QStringLiteral("ValorCorrectivo"), 0.0},
                   {QStringLiteral("LineaInicio"), 0},
                   {QStringLiteral("EsTransito"), false}};
    if (op.conForma)
        agregaForma(d, forma);
    return d;
}

} // namespace

TDefinicionInforme DefinicionPolizaC() {
    return caratula({QStringLiteral("frxReportPolizaC")});
}
TDefinicionInforme DefinicionPolizaT() {
    return caratula({QStringLiteral("frxReportPolizaT"), true});
}
// The form of DefinicionPolizaT with everything 12 units lower, so that the first lines start at
// 444 instead of 432.
TDefinicionInforme DefinicionPolizaTAnt() {
    return caratula({QStringLiteral("frxReportPolizaTAnt"), true, 12});
}
TDefinicionInforme DefinicionPolizaL() {
    return lineasAdicionales({QStringLiteral("frxReportPolizaL")});
}
TDefinicionInforme DefinicionPolizaLSimp() {
    return lineasAdicionales({QStringLiteral("frxReportPolizaLSimp"), kLineasPorHojaSimple, 20});
}
TDefinicionInforme DefinicionPolizaCImg() {
    // The offset of 0 is written out only to reach conForma, the fourth member.
    return caratula({QStringLiteral("frxReportPolizaCImg"), false, 0, true});
}
TDefinicionInforme DefinicionPolizaTImg() {
    return caratula({QStringLiteral("frxReportPolizaTImg"), true, 0, true});
}
// The row count and height repeat the defaults of OpcionesLineas. If those change, these must
// follow, or the drawn form no longer matches DefinicionPolizaL.
TDefinicionInforme DefinicionPolizaLImg() {
    return lineasAdicionales({QStringLiteral("frxReportPolizaLImg"), kLineasPorHoja, 17, true});
}

} // namespace qbx::impresion
