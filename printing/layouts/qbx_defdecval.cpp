/*
 * Builds the printed layouts of a customs value declaration in code: a one-page header sheet of
 * captioned boxes and a lines sheet with a grid of 22 rows by ten columns. Each layout is laid out
 * from a table, and a single pass over that table places both the drawn frames and captions and
 * the data-bound text objects, so the two cannot drift apart. The drawing is then either kept in a
 * page header band or dropped, which gives the plain-paper and preprinted variants the same field
 * positions. The same tables also publish the field and column lists, so a change to a table moves
 * the print and the data description together.
 */
#include "qbx_defdecval.h"

#include "qbx_constructorbanda.h"

// Letter paper in report units (1/96 inch). Both forms keep one data record per sheet: the data
// band is taller than half a page, so each record opens a sheet of its own. The drawn form's
// objects are named "Forma…" so that no stored position ever reaches them.

namespace qbx::impresion {

using namespace qbx::informes;

namespace {

// Each of these strings serves both as the data set name in a binding and as the prefix of the
// object names, so changing one renames every object of that form and detaches its stored
// positions.
const QString kDatosH = QStringLiteral("DecValH");
const QString kDatosL = QStringLiteral("DecValL");

// Left margin and usable width: 24 + 768 = 792, which leaves another 24 units on the right of a
// Letter sheet 816 units wide.
constexpr double kMargen = 24;
constexpr double kAnchoUtil = 768;
// Height of one line of text at the 8-point face, which is about 10.7 units tall, plus a little
// slack.
constexpr double kAltoTexto = 13;
constexpr double kAltoFila = 28; // a box of the header form: caption and one line of text
// Must stay above half of the 1056-unit page height, so that two records never share a sheet, and
// below the full height, so that one record still fits. The header form's boxes end at 816 and the
// lines grid at 854, both inside it.
constexpr double kAltoBandaHoja = 1000;

TFuente fuentePagina() {
    return TFuente{QStringLiteral("Arial"), 8, false, false};
}

using Forma = TFormaImpresa;

// Makes one data-bound text object. The object name joins data set and field without a separator
// while the binding uses a dot: DECLARACION of the header becomes object "DecValHDECLARACION"
// bound to "DecValH.DECLARACION". Left alignment is the default of the object; only the
// right-aligned case is set.
TObjetoInforme campo(const QString& datos, const QString& nombreCampo, double x, double y, double w, bool derecha) {
    TObjetoInforme o;
    o.nombre = datos + nombreCampo;
    o.left = x;
    o.top = y;
    o.width = w;
    o.height = kAltoTexto;
    o.campo = datos + QLatin1Char('.') + nombreCampo;
    if (derecha)
        o.alineacion = Alineacion::Derecha;
    return o;
}

// Wraps a finished data band into a one-page report. A null forma means no drawn form; otherwise
// its objects are copied into the report, so the caller's local drawing may go out of scope
// afterwards.
TDefinicionInforme definicion(const QString& nombre, const TBandaInforme& datos, const Forma* forma,
                              double tamanoFuente = 8) {
    TDefinicionInforme d;
    d.nombre = nombre;
    TPaginaInforme p; // "Page1", Letter
    p.fuente = fuentePagina();
    // Overrides the size set by fuentePagina, so the tamanoFuente argument decides it for the
    // whole page.
    p.fuente.tamano = tamanoFuente;
    if (forma) {
        // The blank form opens every page, under everything else.
        TBandaInforme b;
        b.nombre = QStringLiteral("PageHeaderForma");
        b.tipo = TipoBanda::EncabezadoPagina;
        // The height is zero so that the band takes no room from the data band. Frames and fields
        // are placed with the same coordinates, and a taller header band would push the fields
        // down out of their boxes.
        b.height = 0;
        b.objetos = forma->objetos;
        p.bandas << b;
    }
    // Added after the form band, so that the field text is drawn over the frames.
    p.bandas << datos;
    d.paginas << p;
    return d;
}

// Both forms use this band, so the one-record-per-sheet height applies to each alike.
TBandaInforme bandaHoja(const QString& datos) {
    TBandaInforme b;
    b.nombre = QStringLiteral("MasterData1");
    b.tipo = TipoBanda::DatosMaestro;
    b.height = kAltoBandaHoja;
    b.datos = datos;
    return b;
}

// ---- the header form ----

// A box of the header form: the field, its share of the row's width and its caption.
struct Caja {
    // Null for a box that carries only a caption, such as the signature box or a question answered
    // by the two small boxes before it.
    const char* campo;
    // Relative to the other boxes of the same row only; the weights need not add up to any fixed
    // total.
    double peso;
    const char* rotulo;
};

// A row of boxes, or a section title when the row holds none.
struct Fila {
    // Read only when cajas is empty; a row with boxes ignores it.
    QString titulo;
    QList<Caja> cajas;
};

// Looks the type up in CamposDecValH, so the amounts are listed as such in one place. A name that
// is not in that list yields false and the field is simply left-aligned, so a misspelled name in
// the row table goes unnoticed here.
bool esMonto(const QString& campo) {
    for (const TCampoDVA& c : CamposDecValH())
        if (c.nombre == campo)
            return c.tipo == TipoCampoDVA::Monto;
    return false;
}

// The header sheet as data, from top to bottom. Field names must match CamposDecValH exactly,
// since they become both the binding and the object name. Every row added costs 28 units and every
// title 12; the present 24 rows and 8 titles start at 48 and end at 816.
QList<Fila> filasCaratula() {
    // The yes/no answer is two separate fields, one per box, each marked on its own. At weight
    // 0.35 in a row totalling 7.4 such a box is about 36 units wide.
    const auto siNo = [](const char* s, const char* n) { return QList<Caja>{{s, 0.35, "SÍ"}, {n, 0.35, "NO"}}; };
    QList<Fila> f;
    f << Fila{QStringLiteral("A. ADUANAS Y DECLARACIÓN"), {}};
    // The weights add up to 7.2, so a code box gets 768 / 7.2, about 107 units, and a description
    // box about 277.
    f << Fila{{},
              {{"ADUANAINGRESO", 1, "ADUANA DE INGRESO"},
               {"DADUANAINGRESO", 2.6, "DESCRIPCIÓN"},
               {"ADUANADESPACHO", 1, "ADUANA DE DESPACHO"},
               {"DADUANADESPACHO", 2.6, "DESCRIPCIÓN"}}};
    f << Fila{{},
              {{"DECLARACION", 2, "No. DE DECLARACIÓN DE MERCANCÍAS"},
               {"FACEPTACION", 1, "FECHA DE ACEPTACIÓN"},
               {"LUGARYFECHA", 3, "LUGAR Y FECHA"}}};
    f << Fila{QStringLiteral("B. IMPORTADOR"), {}};
    f << Fila{{}, {{"RTNAGENTE", 1.2, "RTN"}, {"NOMAGENTE", 4, "NOMBRE O RAZÓN SOCIAL"}}};
    f << Fila{{}, {{"DOMAGENTE", 3, "DOMICILIO"}, {"CIUDADAGENTE", 1.2, "CIUDAD"}, {"PAISAGENTE", 1.2, "PAÍS"}}};
    f << Fila{{},
              {{"TELAGENTE", 1, "TELÉFONO"},
               {"FAXAGENTE", 1, "FAX"},
               {"EMAILAGENTE", 1.6, "CORREO ELECTRÓNICO"},
               {"NIVELCOMERCIAL", 1.2, "NIVEL COMERCIAL"},
               {"OTRONIVELCOMERCIAL", 1.2, "OTRO NIVEL"}}};
    f << Fila{QStringLiteral("C. PROVEEDOR"), {}};
    f << Fila{{}, {{"NOMBREPROV", 3, "NOMBRE O RAZÓN SOCIAL"}, {"DOMPROV", 3, "DOMICILIO"}}};
    f << Fila{{},
              {{"CIUDADPROV", 1, "CIUDAD"},
               {"PAISPROV", 1, "PAÍS"},
               {"TELPROV", 1, "TELÉFONO"},
               {"FAXPROV", 1, "FAX"},
               {"EMAILPROV", 1.6, "CORREO ELECTRÓNICO"}}};
    f << Fila{{}, {{"CONDCOMERCIAL", 1.5, "CONDICIÓN COMERCIAL"}, {"OTROCONDCOMERCIAL", 2, "OTRA CONDICIÓN"}}};
    f << Fila{QStringLiteral("D. INTERMEDIARIO"), {}};
    f << Fila{{},
              {{"NOMINTERMEDIARIO", 3, "NOMBRE O RAZÓN SOCIAL"},
               {"DOMINTERMEDIARIO", 3, "DOMICILIO"},
               {"CIUINTERMEDIARIO", 1.2, "CIUDAD"}}};
    f << Fila{{},
              {{"PAISINTERMEDIARIO", 1, "PAÍS"},
               {"TELINTERMEDIARIO", 1, "TELÉFONO"},
               {"FAXINTERMEDIARIO", 1, "FAX"},
               {"EMAILINTERMEDIARIO", 1.5, "CORREO ELECTRÓNICO"},
               {"TIPOINTERMEDIARIO", 1.2, "TIPO"},
               {"OTROINTERMEDIARIO", 1.2, "OTRO TIPO"}}};
    f << Fila{QStringLiteral("E. TRANSACCIÓN"), {}};
    f << Fila{{},
              {{"LUGARENTREGA", 2, "LUGAR DE ENTREGA"},
               {"PAISTRANSACCION", 1.4, "PAÍS DE LA TRANSACCIÓN"},
               {"INCOTERMS", 1.4, "CONDICIÓN DE ENTREGA"},
               {"NROFACTURA", 1.4, "No. DE FACTURA"},
               {"FECHAFACTURA", 1, "FECHA"}}};
    f << Fila{{},
              {{"NUMEROCONTRATO", 1.4, "No. DE CONTRATO"},
               {"FECHACONTRATO", 1, "FECHA"},
               {"FORMAENVIO", 1, "FORMA DE ENVÍO"},
               {"OTRAFORMAENVIO", 1.2, "OTRA FORMA"},
               {"FORMAPAGO", 2, "FORMA DE PAGO"},
               {"OTRAFORMAPAGO", 1.2, "OTRA FORMA"}}};
    f << Fila{{},
              {{"LUGAREMBARQUE", 1.6, "LUGAR DE EMBARQUE"},
               {"PAISEMBARQUE", 1.3, "PAÍS DE EMBARQUE"},
               {"PAISEXPORTACION", 1.3, "PAÍS DE EXPORTACIÓN"},
               {"FECHAEXPORTACION", 1, "FECHA DE EXPORTACIÓN"},
               {"DIVISA", 1.6, "DIVISA"},
               {"COTDIVISA", 1, "TIPO DE CAMBIO"}}};
    f << Fila{QStringLiteral("F. CONDICIONES DE LA TRANSACCIÓN"), {}};
    // Two questions to a row, each of weight 0.35 + 0.35 + 3 = 3.7. The following question rows
    // keep the same total of 7.4, which is what lines their boxes up vertically.
    f << Fila{{},
              siNo("RESTRICCIONESS", "RESTRICCIONESN") + QList<Caja>{{"DESCRESTRICCIONES", 3, "RESTRICCIONES"}} +
                  siNo("CONTRAPRESTACIONS", "CONTRAPRESTACIONN") +
                  QList<Caja>{{"DESCCONTRAPRESTACION", 3, "CONTRAPRESTACIÓN"}}};
    // The middle box has a null field because this question has no explanatory text in the data;
    // the caption alone fills it.
    f << Fila{{},
              siNo("VENTACONDICIONADAS", "VENTACONDICIONADAN") + QList<Caja>{{nullptr, 3, "VENTA CONDICIONADA"}} +
                  siNo("VINCULACIONCOMPVENDS", "VINCULACIONCOMPVENDN") +
                  QList<Caja>{{"TIPOVINCULACION", 3, "VINCULACIÓN COMPRADOR-VENDEDOR"}}};
    f << Fila{{},
              siNo("VINCINFLUENCIAPRECIOS", "VINCINFLUENCIAPRECION") +
                  QList<Caja>{{nullptr, 3, "LA VINCULACIÓN INFLUYE EN EL PRECIO"}} +
                  siNo("PAGODESCUENTOSS", "PAGODESCUENTOSN") +
                  QList<Caja>{{"CONCEPTOPORPAGOSDESC", 3, "PAGOS INDIRECTOS Y DESCUENTOS"}}};
    // The empty box of weight 3.7 stands in for a second question. Without it the three boxes
    // would stretch over the full width and no longer line up with the rows above.
    f << Fila{{},
              siNo("EXISTENCANONESS", "EXISTENCANONESN") +
                  QList<Caja>{{"RAZONPAGO", 3, "CÁNONES Y DERECHOS DE LICENCIA"}} + QList<Caja>{{nullptr, 3.7, ""}}};
    f << Fila{QStringLiteral("G. DETERMINACIÓN DEL VALOR"), {}};
    const QList<Caja> montos = {
        {"IMPORTEFACTURA", 1, "PRECIO SEGÚN FACTURA"},
        {"MONTOPAGOSIND", 1, "PAGOS INDIRECTOS"},
        {"IMPORTEREALPAGADO", 1, "PRECIO REALMENTE PAGADO"},
        {"IMPORTECONTRAPRES", 1, "CONTRAPRESTACIONES"},
        {"IMPORTEREVERSION", 1, "REVERSIONES"},
        {"GASTOSCOMISIONES", 1, "COMISIONES"},
        {"GASTOSEMBALAJES", 1, "EMBALAJES"},
        {"VALORMATERIALESINC", 1, "MATERIALES INCORPORADOS"},
        {"VALORHERRAMIENTASPROD", 1, "HERRAMIENTAS"},
        {"VALORMATERIALESCONS", 1, "MATERIALES CONSUMIDOS"},
        {"VALORINGENIERIAEXT", 1, "INGENIERÍA EXTERIOR"},
        {"VALORDERLICENCIA", 1, "DERECHOS DE LICENCIA"},
        {"IMPORTETRANSPORTE", 1, "TRANSPORTE"},
        {"IMPORTEMANIPULEO", 1, "MANIPULEO"},
        {"IMPORTESEGURO", 1, "SEGURO"},
        {"IMPORTEAJUSTES", 1, "TOTAL AJUSTES"},
        {"IMPORTEASISTEC", 1, "ASISTENCIA TÉCNICA"},
        {"IMPORTETRANSPUERTO", 1, "TRANSPORTE POSTERIOR"},
        {"IMPORTEIMPUESTOS", 1, "IMPUESTOS"},
        {"IMPORTEINTERESES", 1, "INTERESES"},
        {"IMPORTEOTRASDED", 1, "OTRAS DEDUCCIONES"},
        {"TOTALDEDUCCIONES", 1, "TOTAL DEDUCCIONES"},
        {"VALORADUANA", 1, "VALOR EN ADUANA"},
    };
    // Cuts the 23 amounts into rows of four. mid stops at the end of the list, so the sixth row
    // holds three boxes, and as weights are relative those are 256 units wide instead of 192.
    for (qsizetype i = 0; i < montos.size(); i += 4)
        f << Fila{{}, montos.mid(i, 4)};
    f << Fila{QStringLiteral("H. DECLARANTE"), {}};
    f << Fila{{}, {{"IMPORTADOR", 3, "NOMBRE DEL DECLARANTE"}, {nullptr, 2, "FIRMA"}}};
    return f;
}

// Lays out the header sheet by walking the rows with a running y. Frames and captions go to forma
// and fields to datos in the same loop, whatever conForma says, so both variants have identical
// field positions.
TDefinicionInforme caratula(const QString& nombre, bool conForma) {
    TBandaInforme datos = bandaHoja(kDatosH);
    Forma forma;
    forma.titulo(kMargen, 20, kAnchoUtil, QStringLiteral("DECLARACIÓN DEL VALOR EN ADUANA"));
    double y = 48;
    for (const Fila& fila : filasCaratula()) {
        // A section title takes 12 units and draws no frame; the next row's boxes start right
        // below it.
        if (fila.cajas.isEmpty()) {
            forma.rotulo(kMargen, y + 2, kAnchoUtil, fila.titulo);
            y += 12;
            continue;
        }
        // The row's total weight has to be known before its first box can be sized. It is never
        // zero here, as rows without boxes have been dealt with above and the weights are
        // positive.
        double total = 0;
        for (const Caja& c : fila.cajas)
            total += c.peso;
        double x = kMargen;
        for (const Caja& c : fila.cajas) {
            // For example, the declaration row has weights 2, 1 and 3: the widths are 256, 128 and
            // 384, and the boxes start at 24, 280 and 408, the last ending at the right margin,
            // 792.
            const double w = kAnchoUtil * c.peso / total;
            forma.marco(x, y, w, kAltoFila, 0.75);
            // Captions hold accented letters and are decoded as UTF-8; field names are plain
            // ASCII, for which Latin-1 is enough.
            forma.rotulo(x + 2, y + 1, w - 4, QString::fromUtf8(c.rotulo));
            if (c.campo) {
                const QString nombreCampo = QString::fromLatin1(c.campo);
                // The text starts 12 units down to clear the caption and is 13 high, so it ends 3
                // units above the bottom of the 28-unit box. DECLARACION, in the row at y = 88,
                // lands at left 27, top 100, width 250.
                datos.objetos << campo(kDatosH, nombreCampo, x + 3, y + 12, w - 6, esMonto(nombreCampo));
            }
            x += w;
        }
        y += kAltoFila;
    }
    // Passing null discards the drawing built above and leaves the fields alone, for paper that
    // already carries the form.
    return definicion(nombre, datos, conForma ? &forma : nullptr);
}

// ---- the lines form ----

struct ColumnaLinea {
    // Base name of the column; the position number is appended to it to name the actual field.
    const char* campo;
    // In report units, not a weight like the header form's boxes.
    double ancho;
    const char* rotulo;
    bool derecha;
};

// Single source for the lines grid and for ColumnasDecValL, so reordering or renaming an entry
// changes the printed columns and the published names at once. The widths must add up to
// kAnchoUtil: they are absolute, and 62 + 80 + 128 + 122 + 56 + 56 + 50 + 62 + 84 + 68 is exactly
// 768.
const QList<ColumnaLinea>& columnasLinea() {
    static const QList<ColumnaLinea> columnas = {
        {"CANTIDAD", 62, "CANTIDAD", true},
        {"UNIDAD", 80, "UNIDAD", false},
        {"DESIGNACION", 128, "DESIGNACIÓN COMERCIAL", false},
        {"CARACTERISTICAS", 122, "CARACTERÍSTICAS", false},
        {"MARCA", 56, "MARCA", false},
        {"MODELO", 56, "MODELO", false},
        {"ESTADO", 50, "ESTADO", false},
        {"ORIGEN", 62, "ORIGEN", false},
        {"ARANCEL", 84, "POSICIÓN ARANCELARIA", false},
        {"VALOR", 68, "VALOR UNITARIO", true},
    };
    return columnas;
}

// Top of the first goods line; the 24 units above it hold the column headings.
constexpr double kArribaLineas = 150;
constexpr double kPasoLinea = 32;

// Lays out the lines sheet. One record fills the whole sheet, so all 22 positions of a column are
// separate objects with numbered fields in a single band, not a band repeated per line. As with
// the header, the drawing is built in either case and attached only when conForma is set.
TDefinicionInforme lineas(const QString& nombre, bool conForma) {
    TBandaInforme datos = bandaHoja(kDatosL);
    Forma forma;
    forma.titulo(kMargen, 20, kAnchoUtil, QStringLiteral("DECLARACIÓN DEL VALOR EN ADUANA"));
    forma.titulo(kMargen, 40, kAnchoUtil, QStringLiteral("HOJA DE MERCANCÍAS"), 9);
    // The sheet number box ends at 640 + 152 = 792, flush with the right edge of the table.
    forma.marco(640, 70, 152, kAltoFila, 0.75);
    forma.rotulo(642, 71, 148, QStringLiteral("HOJA No."));
    datos.objetos << campo(kDatosL, QStringLiteral("NROHOJA"), 643, 82, 146, false);

    const double arribaTabla = kArribaLineas - 24;
    // 24 for the headings plus 22 lines of 32 makes 728, so the table runs from 126 to 854.
    const double altoTabla = 24 + kPosicionesDecValL * kPasoLinea;
    forma.marco(kMargen, arribaTabla, kAnchoUtil, altoTabla, 1);
    forma.linea(kMargen, kArribaLineas, kMargen + kAnchoUtil, kArribaLineas);
    double x = kMargen;
    for (const ColumnaLinea& c : columnasLinea()) {
        forma.rotulo(x, arribaTabla + 8, c.ancho, QString::fromUtf8(c.rotulo), Alineacion::Centro);
        // The first column's left edge is already the table frame, so only later columns draw a
        // divider, through headings and lines alike.
        if (x > kMargen)
            forma.linea(x, arribaTabla, x, arribaTabla + altoTabla);
        // Positions count from 1 because the number is part of the field name. CANTIDAD1 sits at
        // top 152; VALOR22 at left 726, top 150 + 21 * 32 + 2 = 824, width 64.
        for (int n = 1; n <= kPosicionesDecValL; ++n) {
            const double y = kArribaLineas + (n - 1) * kPasoLinea;
            // Designation and characteristics take two lines of their box; the rest one.
            TObjetoInforme o =
                campo(kDatosL, QString::fromLatin1(c.campo) + QString::number(n), x + 2, y + 2, c.ancho - 4, c.derecha);
            // The width threshold picks out the 128 and 122 columns; the next widest is 84.
            // Widening another column to 120 or more would make it wrap as well.
            if (c.ancho >= 120) {
                // 28 units hold two lines of the 7-point face and leave 2 units free above and
                // below within the 32-unit step.
                o.height = kPasoLinea - 4;
                o.ajusteLinea = true;
            }
            datos.objetos << o;
        }
        x += c.ancho;
    }
    for (int n = 1; n < kPosicionesDecValL; ++n)
        forma.linea(kMargen, kArribaLineas + n * kPasoLinea, kMargen + kAnchoUtil, kArribaLineas + n * kPasoLinea,
                    0.25);
    // Ten columns to a sheet: a smaller face than the header's.
    return definicion(nombre, datos, conForma ? &forma : nullptr, 7);
}

} // namespace

// Built once on first use and shared afterwards, so the returned reference stays valid for the
// rest of the program. The order of the entries is the data set's order and does not follow the
// printed layout. Entries that give no fourth value keep a sample width of 0, as dates, marks and
// amounts have a fixed sample.
const QList<TCampoDVA>& CamposDecValH() {
    using T = TipoCampoDVA;
    static const QList<TCampoDVA> campos = [] {
        QList<TCampoDVA> c = {
            {QStringLiteral("ADUANAINGRESO"), 35, T::Texto, 13},
            {QStringLiteral("ADUANADESPACHO"), 35, T::Texto, 13},
            {QStringLiteral("DADUANAINGRESO"), 60, T::Texto, 25},
            {QStringLiteral("DADUANADESPACHO"), 60, T::Texto, 25},
            {QStringLiteral("DECLARACION"), 20, T::Texto, 20},
            {QStringLiteral("FACEPTACION"), 10, T::Fecha},
            {QStringLiteral("RTNAGENTE"), 14, T::Texto, 14},
            {QStringLiteral("NOMAGENTE"), 70, T::Texto, 25},
            {QStringLiteral("DOMAGENTE"), 100, T::Texto, 30},
            {QStringLiteral("CIUDADAGENTE"), 35, T::Texto, 15},
            {QStringLiteral("PAISAGENTE"), 35, T::Texto, 2},
            {QStringLiteral("TELAGENTE"), 30, T::Texto, 10},
            {QStringLiteral("FAXAGENTE"), 30, T::Texto, 10},
            {QStringLiteral("EMAILAGENTE"), 50, T::Texto, 20},
            {QStringLiteral("NIVELCOMERCIAL"), 30, T::Texto, 5},
            {QStringLiteral("OTRONIVELCOMERCIAL"), 30, T::Texto, 15},
            {QStringLiteral("NOMBREPROV"), 100, T::Texto, 30},
            {QStringLiteral("DOMPROV"), 100, T::Texto, 30},
            {QStringLiteral("CIUDADPROV"), 35, T::Texto, 15},
            {QStringLiteral("PAISPROV"), 35, T::Texto, 15},
            {QStringLiteral("TELPROV"), 30, T::Texto, 10},
            {QStringLiteral("FAXPROV"), 30, T::Texto, 10},
            {QStringLiteral("EMAILPROV"), 50, T::Texto, 20},
            {QStringLiteral("CONDCOMERCIAL"), 30, T::Texto, 15},
            {QStringLiteral("OTROCONDCOMERCIAL"), 30, T::Texto, 15},
            {QStringLiteral("NOMINTERMEDIARIO"), 100, T::Texto, 30},
            {QStringLiteral("DOMINTERMEDIARIO"), 100, T::Texto, 30},
            {QStringLiteral("CIUINTERMEDIARIO"), 35, T::Texto, 15},
            {QStringLiteral("PAISINTERMEDIARIO"), 35, T::Texto, 15},
            {QStringLiteral("TELINTERMEDIARIO"), 30, T::Texto, 10},
            {QStringLiteral("FAXINTERMEDIARIO"), 30, T::Texto, 10},
            {QStringLiteral("EMAILINTERMEDIARIO"), 50, T::Texto, 20},
            {QStringLiteral("TIPOINTERMEDIARIO"), 30, T::Texto, 15},
            {QStringLiteral("OTROINTERMEDIARIO"), 30, T::Texto, 15},
            {QStringLiteral("LUGARENTREGA"), 35, T::Texto, 20},
            {QStringLiteral("PAISTRANSACCION"), 35, T::Texto, 15},
            {QStringLiteral("INCOTERMS"), 20, T::Texto, 3},
            {QStringLiteral("NROFACTURA"), 20, T::Texto, 15},
            {QStringLiteral("FECHAFACTURA"), 10, T::Fecha},
            {QStringLiteral("NUMEROCONTRATO"), 30, T::Texto, 15},
            {QStringLiteral("FECHACONTRATO"), 10, T::Fecha},
            {QStringLiteral("FORMAENVIO"), 20, T::Texto, 10},
            {QStringLiteral("OTRAFORMAENVIO"), 30, T::Texto, 15},
            {QStringLiteral("FORMAPAGO"), 60, T::Texto, 20},
            {QStringLiteral("OTRAFORMAPAGO"), 30, T::Texto, 15},
            {QStringLiteral("LUGAREMBARQUE"), 35, T::Texto, 20},
            {QStringLiteral("PAISEMBARQUE"), 35, T::Texto, 15},
            {QStringLiteral("PAISEXPORTACION"), 35, T::Texto, 15},
            {QStringLiteral("FECHAEXPORTACION"), 10, T::Fecha},
            {QStringLiteral("DIVISA"), 30, T::Texto, 15},
            {QStringLiteral("COTDIVISA"), 10, T::Texto},
            {QStringLiteral("RESTRICCIONESS"), 1, T::SiNo},
            {QStringLiteral("RESTRICCIONESN"), 1, T::SiNo},
            {QStringLiteral("DESCRESTRICCIONES"), 60, T::Texto, 30},
            {QStringLiteral("CONTRAPRESTACIONS"), 1, T::SiNo},
            {QStringLiteral("CONTRAPRESTACIONN"), 1, T::SiNo},
            {QStringLiteral("DESCCONTRAPRESTACION"), 60, T::Texto, 30},
            {QStringLiteral("VENTACONDICIONADAS"), 1, T::SiNo},
            {QStringLiteral("VENTACONDICIONADAN"), 1, T::SiNo},
            {QStringLiteral("VINCULACIONCOMPVENDS"), 1, T::SiNo},
            {QStringLiteral("VINCULACIONCOMPVENDN"), 1, T::SiNo},
            {QStringLiteral("TIPOVINCULACION"), 60, T::Texto, 30},
            {QStringLiteral("VINCINFLUENCIAPRECIOS"), 1, T::SiNo},
            {QStringLiteral("VINCINFLUENCIAPRECION"), 1, T::SiNo},
            {QStringLiteral("PAGODESCUENTOSS"), 1, T::SiNo},
            {QStringLiteral("PAGODESCUENTOSN"), 1, T::SiNo},
            {QStringLiteral("CONCEPTOPORPAGOSDESC"), 60, T::Texto, 30},
            {QStringLiteral("EXISTENCANONESS"), 1, T::SiNo},
            {QStringLiteral("EXISTENCANONESN"), 1, T::SiNo},
            {QStringLiteral("RAZONPAGO"), 60, T::Texto, 30},
        };
        // The amounts share one length and type, so only their names are listed. Being marked
        // Monto here is also what right-aligns them on the header sheet, through esMonto.
        for (const char* monto :
             {"IMPORTEFACTURA",        "MONTOPAGOSIND",       "IMPORTEREALPAGADO",  "IMPORTECONTRAPRES",
              "IMPORTEREVERSION",      "GASTOSCOMISIONES",    "GASTOSEMBALAJES",    "VALORMATERIALESINC",
              "VALORHERRAMIENTASPROD", "VALORMATERIALESCONS", "VALORINGENIERIAEXT", "VALORDERLICENCIA",
              "IMPORTETRANSPORTE",     "IMPORTEMANIPULEO",    "IMPORTESEGURO",      "IMPORTEAJUSTES",
              "IMPORTEASISTEC",        "IMPORTETRANSPUERTO",  "IMPORTEIMPUESTOS",   "IMPORTEINTERESES",
              "IMPORTEOTRASDED",       "TOTALDEDUCCIONES",    "VALORADUANA"})
            c << TCampoDVA{QString::fromLatin1(monto), 17, T::Monto};
        // These two come after the amounts to keep the data set's order, although the place and
        // date are printed near the top of the sheet.
        c << TCampoDVA{QStringLiteral("LUGARYFECHA"), 50, T::Texto};
        c << TCampoDVA{QStringLiteral("IMPORTADOR"), 50, T::Texto, 30};
        return c;
    }();
    return campos;
}

// Returns base names without a position number, in printed order. They are taken from the grid's
// own table, so a caller that appends 1 to kPosicionesDecValL gets exactly the names the sheet
// binds to.
const QStringList& ColumnasDecValL() {
    static const QStringList columnas = [] {
        QStringList c;
        for (const ColumnaLinea& col : columnasLinea())
            c << QString::fromLatin1(col.campo);
        return c;
    }();
    return columnas;
}

// Fields only, for preprinted paper; the Imagen counterpart below differs just in its report name
// and in carrying the drawn form.
TDefinicionInforme DefinicionDecValH() {
    return caratula(QStringLiteral("frxReportDecValH"), false);
}
TDefinicionInforme DefinicionDecValHImagen() {
    return caratula(QStringLiteral("frxReportDecValHImagen"), true);
}
// The report name ends in a lower-case l while the data set is "DecValL". The two strings are
// independent, and the object names follow the data set's spelling.
TDefinicionInforme DefinicionDecVall() {
    return lineas(QStringLiteral("frxReportDecVall"), false);
}
TDefinicionInforme DefinicionDecVallImagen() {
    return lineas(QStringLiteral("frxReportDecVallImagen"), true);
}

} // namespace qbx::impresion
