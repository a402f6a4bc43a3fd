/*
 * Builds the definitions of the DUCA, the payment bulletin and the liquidation without reading
 * data: objects hold just the names of fields and variables. Each public function makes a page,
 * appends finished bands to it in order, and only then copies the page into the definition it
 * returns. Bands name their parent by string, so MasterData1 and DetailData1 must match wherever
 * they are used. One counter, starting at 0 in each definition, passes by reference through the
 * band builders. The DUCA form is computed from a list of boxes, while the bulletin and the
 * liquidation share their header and tax bands through a flag.
 */
#include "qbx_defduca.h"

#include "qbx_constructorbanda.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <initializer_list>

// Data objects are named after their data set and field ("frxDBcdsDucaCAS4P1"), so a stored
// position can address them; labels, frames and rules are numbered.

namespace qbx::impresion {
using qbx::informes::Alineacion;
using qbx::informes::TBandaInforme;
using qbx::informes::TDefinicionInforme;
using qbx::informes::TFuente;
using qbx::informes::TipoBanda;
using qbx::informes::TipoObjeto;
using qbx::informes::TObjetoInforme;
using qbx::informes::TPaginaInforme;
using qbx::informes::TVariableInforme;

namespace {

constexpr double kMargen = 38;
constexpr double kMargenVertical = 30;
constexpr double kAnchoPagina = 816; // Letter, portrait
constexpr double kAltoPagina = 1056;
// 816 - 2 * 38 leaves 740 units between the margins. Quarters and centred titles follow this
// value, but the column tables below have fixed widths, so a wider margin means checking their
// sums again.
constexpr double kAncho = kAnchoPagina - 2 * kMargen;
constexpr double kLinea = 11;  // one line of a box's 7-point face
constexpr double kRotulo = 10; // a box's caption line
constexpr double kAltoEncabezado = 50;
constexpr double kAltoPie = 22;

// Built during static initialization, so a definition must not be requested from the static
// initializer of another source file, where this string may not exist yet.
const QString kArial = QStringLiteral("Arial");

// Fixes line height and usable width for the base builder, so the functions below give only what
// differs from band to band. The finished band is taken from b_.
class Banda : public TConstructorBanda {
public:
    Banda(int& contador, QString nombre, TipoBanda tipo, double alto, QString datos = {}, QString padre = {})
        : TConstructorBanda(contador, {kLinea, kAncho}, std::move(nombre), tipo, alto, std::move(datos),
                            std::move(padre)) {}

    TObjetoInforme& etiqueta(double x, double y, double ancho, const QString& texto, double tamano = 7,
                             bool negrita = false) {
        // The call is qualified because the parameter texto hides the inherited method of the same
        // name.
        return TConstructorBanda::texto(x, y, ancho, texto, TFuente{kArial, tamano, negrita, false});
    }
    // A caption and, after it, a field or (":" in front) a variable.
    TObjetoInforme& par(double x, double y, double anchoEtiqueta, double anchoValor, const QString& texto,
                        const QString& valor) {
        etiqueta(x, y, anchoEtiqueta, texto);
        // The colon is only a marker and is cut off: ":NomImportador" places the variable
        // NomImportador, while "aduana" places a field. Either way the value object is returned,
        // not the caption, so a caller can rename or restyle it.
        if (valor.startsWith(QLatin1Char(':')))
            return variable(x + anchoEtiqueta, y, anchoValor, valor.mid(1));
        return campo(x + anchoEtiqueta, y, anchoValor, valor);
    }
    // Hides the inherited marco to give every frame of these reports the same thin line; the
    // qualified call inside keeps it from calling itself.
    void marco(double x, double y, double ancho, double alto) {
        TConstructorBanda::marco(x, y, ancho, alto).grosor = 0.75;
    }
};

TPaginaInforme pagina() {
    TPaginaInforme p;
    p.width = kAnchoPagina;
    p.height = kAltoPagina;
    p.margenIzquierdo = p.margenDerecho = kMargen;
    p.margenSuperior = p.margenInferior = kMargenVertical;
    p.fuente = TFuente{kArial, 7, false, false};
    return p;
}

// An empty variable name leaves the right-hand object out, as the liquidation does. When present
// it shares the subtitle's line, taking the last 200 units (540 to 740), so a subtitle long enough
// to reach that far from the centre would meet it.
TBandaInforme titulo(int& n, const QString& texto, const QString& subtitulo, const QString& variable = {}) {
    Banda b(n, QStringLiteral("PageHeader1"), TipoBanda::EncabezadoPagina, kAltoEncabezado);
    TObjetoInforme& t = b.etiqueta(0, 0, kAncho, texto, 12, true);
    t.alineacion = Alineacion::Centro;
    t.height = 18;
    TObjetoInforme& s = b.etiqueta(0, 20, kAncho, subtitulo, 8);
    s.alineacion = Alineacion::Centro;
    if (!variable.isEmpty()) {
        TObjetoInforme& v = b.variable(kAncho - 200, 20, 200, variable);
        v.alineacion = Alineacion::Derecha;
        v.fuente = TFuente{kArial, 9, true, false};
    }
    b.linea(kAltoEncabezado - 6);
    return b.b_;
}

TBandaInforme pie(int& n) {
    Banda b(n, QStringLiteral("PageFooter1"), TipoBanda::PiePagina, kAltoPie);
    b.linea(4);
    b.etiqueta(0, 7, 300, QStringLiteral("QORVA - QBX"));
    return b.b_;
}

// ---- the DUCA ----

// One numbered box of the form: its caption, its lines (the fields of a line share its width),
// its width in quarters of the page, and how many lines a wrapped text may take.
struct Casilla {
    QString rotulo;
    QList<QStringList> lineas;
    // Must lie between 1 and 4: formularioDuca can't place a wider box in any row.
    int cuartos = 1;
    int lineasTexto = 0; // > 0: the one field wraps over so many lines
    // A section title has no frame and no fields; it is drawn centred over the full width.
    bool seccion = false;
};

// Captions go through fromUtf8 because they carry accents; field names are plain ASCII, so
// fromLatin1 is enough for them.
Casilla caja(const char* rotulo, std::initializer_list<QStringList> lineas, int cuartos = 1) {
    return Casilla{QString::fromUtf8(rotulo), QList<QStringList>(lineas), cuartos};
}

// lineas here is the number of printed lines reserved for one wrapping field, not a list of fields
// as in caja.
Casilla texto(const char* rotulo, const char* campo, int cuartos, int lineas) {
    return Casilla{QString::fromUtf8(rotulo), {QStringList{QString::fromLatin1(campo)}}, cuartos, lineas};
}

// Four quarters make the title fill a row by itself, so no box can end up beside it.
Casilla seccion(const char* rotulo) {
    return Casilla{QString::fromUtf8(rotulo), {}, 4, 0, true};
}

// "CAS24P1".."CAS24P11" as lines of two.
QList<QStringList> partes(int casilla, std::initializer_list<int> numeros, int porLinea) {
    QList<QStringList> lineas;
    for (int p : numeros) {
        // A new line starts when the last one holds porLinea names. Eleven parts at three per line
        // give lines of 3, 3, 3 and 2; the short last line still spreads over the whole box, so
        // its fields come out wider than those above.
        if (lineas.isEmpty() || lineas.last().size() == porLinea)
            lineas.append(QStringList());
        lineas.last() << QStringLiteral("CAS%1P%2").arg(casilla).arg(p);
    }
    return lineas;
}

// The order of this list is the order on paper, not the box number: box 12 follows box 3 to
// complete the first row of four quarters. Adding a box or changing its quarters moves the row
// breaks of everything after it.
QList<Casilla> casillasDuca() {
    auto c = [](const char* campo) { return QStringList{QString::fromLatin1(campo)}; };
    QList<Casilla> lista = {
        caja("1. Referencia", {c("CAS1")}),
        caja("2. Número de DUCA", {c("CAS2")}),
        caja("3. Fecha de registro", {c("CAS3")}),
        caja("12. Tipo de declaración", {c("CAS12")}),
        Casilla{QStringLiteral("4. Exportador / proveedor"), partes(4, {1, 2, 3, 4, 5}, 1), 2},
        Casilla{QStringLiteral("5. Importador / destinatario"), partes(5, {1, 2, 3, 4, 5}, 1), 2},
        Casilla{QStringLiteral("6. Declarante"), partes(6, {1, 2, 3, 4}, 1), 2},
        caja("7. Aduana de registro", {c("CAS7")}),
        caja("8. Aduana de ingreso / salida", {c("CAS8")}),
        caja("9. Aduana de paso de frontera", {c("CAS9")}),
        caja("10. Aduana de destino", {c("CAS10")}),
        caja("11. Régimen aduanero", {c("CAS11")}, 2),
        caja("13.", {c("CAS13")}),
        caja("14.", {c("CAS14")}),
        caja("15. País de procedencia", {c("CAS15")}),
        caja("16. País de exportación", {c("CAS16")}),
        caja("17. País de destino", {c("CAS17")}),
        caja("18. Depósito de destino", {c("CAS18")}),
        Casilla{QStringLiteral("19."), partes(19, {1, 2}, 2), 1},
        caja("20. Modo de transporte", {c("CAS20")}),
        caja("21.", {c("CAS21")}),
        caja("22. Aduana de ingreso / salida", {c("CAS22")}),
        Casilla{QStringLiteral("23."), partes(23, {1, 2, 3, 4}, 2), 2},
        Casilla{QStringLiteral("24."), partes(24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 3), 4},
        caja("25. Valor de la factura", {c("CAS25")}),
        caja("26. Flete", {c("CAS26")}),
        caja("27. Seguro", {c("CAS27")}),
        caja("28. Otros gastos", {c("CAS28")}),
        caja("29. Valor en aduana total", {c("CAS29")}),
        caja("30. Condición de entrega", {c("CAS30")}),
        caja("31. Tipo de cambio", {c("CAS31")}),
        caja("32.", {c("CAS32")}),
        caja("33.", {c("CAS33")}),
        Casilla{QStringLiteral("34."),
                {QStringList{QStringLiteral("CAS34P1"), QStringLiteral("CAS34P2"), QStringLiteral("CAS34P4")}},
                3},
        seccion("MERCANCÍAS"),
        caja("35. Cantidad de bultos", {c("CAS35")}),
        caja("36.", {c("CAS36")}),
        caja("37. Peso neto", {c("CAS37")}),
        caja("38. Peso bruto", {c("CAS38")}),
        caja("39.", {c("CAS39")}),
        caja("40. Ítem", {c("CAS40")}),
        caja("41. País de origen", {c("CAS41")}),
        caja("42. Unidad comercial", {c("CAS42")}),
        caja("43. Cantidad comercial", {c("CAS43")}),
        caja("44.", {c("CAS44")}),
        caja("45. Clasificación arancelaria", {c("CAS45")}, 2),
        texto("46. Descripción de la mercancía", "CAS46", 4, 2),
        Casilla{QStringLiteral("47."), partes(47, {1, 2}, 2), 1},
        caja("48. Valor FOB", {c("CAS48")}),
        caja("49. Flete", {c("CAS49")}),
        caja("50. Seguro", {c("CAS50")}),
        caja("51. Otros gastos", {c("CAS51")}),
        caja("52. Valor en aduana", {c("CAS52")}),
        Casilla{QStringLiteral("53."), partes(53, {1, 2, 3, 4}, 2), 2},
        Casilla{QStringLiteral("54."), partes(54, {1, 2, 3, 4, 5, 6, 7, 8}, 4), 4},
        texto("55. Información adicional", "CAS55", 4, 6),
    };
    // Box 56 takes two quarters, so 56, 57 and 58 fill one row and 59 and 60 stand in the left
    // half of the last one.
    for (int n = 56; n <= 60; ++n)
        lista << Casilla{QStringLiteral("%1.").arg(n), {QStringList{QStringLiteral("CAS%1").arg(n)}}, n == 56 ? 2 : 1};
    return lista;
}

double altoCasilla(const Casilla& c) {
    if (c.seccion)
        return 16;
    // The reserved lines win over the field count, since a wrapped box has one field but needs
    // more room. Box 55 gives 10 + 11 * 6 + 3 = 79, box 4 with five parts gives 68, and a box with
    // one field gives 24.
    const int lineas = c.lineasTexto > 0 ? c.lineasTexto : int(c.lineas.size());
    return kRotulo + kLinea * lineas + 3;
}

// The boxes in rows of four quarters, each row as high as its highest box.
TBandaInforme formularioDuca(int& n) {
    const QList<Casilla> casillas = casillasDuca();
    // The height starts at 0 because it is known only once all rows are laid out; it is set before
    // the band is returned.
    Banda b(n, QStringLiteral("MasterData1"), TipoBanda::DatosMaestro, 0, QStringLiteral("frxDBcdsDuca"));
    const double cuarto = kAncho / 4;
    double y = 0;
    int i = 0;
    while (i < casillas.size()) {
        int usados = 0;
        int fin = i;
        // Takes boxes while their quarters still fit into four. Boxes 4 and 5, with two each,
        // close a row, and box 6 opens the next. If the first box alone exceeded four quarters,
        // fin would stay at i and the outer loop would never advance.
        while (fin < casillas.size() && usados + casillas[fin].cuartos <= 4)
            usados += casillas[fin++].cuartos;
        // The row's height is found in a pass of its own, before anything is drawn, because every
        // frame in the row uses it. Beside box 6, which needs 57, the frames of boxes 7 and 8 are
        // 57 high too, although they need only 24.
        double alto = 0;
        for (int k = i; k < fin; ++k)
            alto = std::max(alto, altoCasilla(casillas[k]));
        double x = 0;
        for (int k = i; k < fin; ++k) {
            const Casilla& c = casillas[k];
            const double ancho = cuarto * c.cuartos;
            if (c.seccion) {
                b.etiqueta(0, y + 3, kAncho, c.rotulo, 8, true).alineacion = Alineacion::Centro;
            } else {
                b.marco(x, y, ancho, alto);
                b.etiqueta(x + 2, y, ancho - 4, c.rotulo, 5.5).height = kRotulo;
                double yl = y + kRotulo;
                for (const QStringList& linea : c.lineas) {
                    // Three units stay free at each side of the box and the rest is divided among
                    // the fields of this line: in box 23, (370 - 6) / 2 = 182 each.
                    const double parte = (ancho - 6) / linea.size();
                    for (int p = 0; p < linea.size(); ++p) {
                        TObjetoInforme& o = b.campo(x + 3 + p * parte, yl, parte, linea[p]);
                        // The field grows over the lines altoCasilla reserved for it: 66 units for
                        // the six of box 55. Both calculations use lineasTexto and must change
                        // together.
                        if (c.lineasTexto > 0) {
                            o.height = kLinea * c.lineasTexto;
                            o.ajusteLinea = true;
                        }
                    }
                    yl += kLinea;
                }
            }
            x += ancho;
        }
        y += alto;
        i = fin;
    }
    // With the present boxes y ends at 729, so the band is 735 high. That is below the 924 units
    // the page has between its header and footer bands.
    b.b_.height = y + 6;
    return b.b_;
}

// Every item of the declaration, one line each, after the form.
QList<TBandaInforme> itemsDuca(int& n) {
    struct Columna {
        double ancho;
        const char* rotulo;
        const char* campo;
        bool importe;
    };
    // The widths add up to 720 of the 740 available, so only 20 more can be given out before the
    // last column passes the margin. importe right-aligns both the title and the value.
    const QList<Columna> columnas = {
        {30, "Ítem", "NROITEM", false},
        {72, "Posición", "POSARANCELARIA", false},
        {166, "Descripción", "DESCRIPCION", false},
        {30, "Origen", "PAISORIGEN", false},
        {44, "Bultos", "CANTBULTOS", true},
        {56, "Peso neto", "PESONETO", true},
        {56, "Peso bruto", "PESOBRUTO", true},
        {56, "Cantidad", "CANTCOMERCIAL", true},
        {60, "FOB", "IMPORTEFOB", true},
        {50, "Flete", "IMPORTEFLETE", true},
        {50, "Seguro", "IMPORTESEGURO", true},
        {50, "Otros", "IMPORTEOGASTOS", true},
    };
    // This header belongs to the detail band through the name DetailData1, given here before that
    // band is built; the two strings must be equal.
    Banda encabezado(n, QStringLiteral("Header1"), TipoBanda::EncabezadoDatos, 2 * kLinea + 10, {},
                     QStringLiteral("DetailData1"));
    encabezado.etiqueta(0, 2, kAncho, QStringLiteral("ÍTEMS DE LA DECLARACIÓN"), 8, true);
    Banda fila(n, QStringLiteral("DetailData1"), TipoBanda::DatosDetalle, kLinea + 2, QStringLiteral("SelDatDecL"),
               QStringLiteral("MasterData1"));
    double x = 0;
    for (const Columna& c : columnas) {
        const Alineacion a = c.importe ? Alineacion::Derecha : Alineacion::Izquierda;
        // Each cell is 2 units narrower than its column, which keeps a right-aligned amount from
        // touching the next one.
        encabezado.etiqueta(x, kLinea + 4, c.ancho - 2, QString::fromUtf8(c.rotulo), 6.5, true).alineacion = a;
        fila.campo(x, 1, c.ancho - 2, QString::fromLatin1(c.campo), a);
        x += c.ancho;
    }
    encabezado.linea(2 * kLinea + 6);
    return {encabezado.b_, fila.b_};
}

// The information-extension sheet: a whole page of its own, the box of additional information
// in full.
TBandaInforme ampliacionDuca(int& n) {
    // 1056 - 60 - 50 - 22 - 4 = 920: what the margins and the page's header and footer bands
    // leave, less 4 units. A taller band would no longer fit on one page.
    const double alto = kAltoPagina - 2 * kMargenVertical - kAltoEncabezado - kAltoPie - 4;
    Banda b(n, QStringLiteral("DetailData2"), TipoBanda::DatosDetalle, alto, QStringLiteral("Ampliacion"),
            QStringLiteral("MasterData1"));
    TObjetoInforme& t = b.etiqueta(0, 0, kAncho, QStringLiteral("HOJA DE AMPLIACIÓN DE INFORMACIÓN"), 10, true);
    t.alineacion = Alineacion::Centro;
    t.height = 16;
    // The form's own objects carry the data names; these repeat them under names of the sheet.
    b.par(0, 22, 60, 160, QStringLiteral("Referencia:"), QStringLiteral("frxDBcdsDuca.CAS1")).nombre =
        QStringLiteral("AmpliacionCAS1");
    // The name is set on the value that par returns, so the caption keeps its own numbered name.
    b.par(240, 22, 70, 160, QStringLiteral("DUCA:"), QStringLiteral("frxDBcdsDuca.CAS2")).nombre =
        QStringLiteral("AmpliacionCAS2");
    b.par(490, 22, 60, 150, QStringLiteral("Fecha:"), QStringLiteral("frxDBcdsDuca.CAS3")).nombre =
        QStringLiteral("AmpliacionCAS3");
    b.par(0, 36, 60, 300, QStringLiteral("Declarante:"), QStringLiteral("frxDBcdsDuca.CAS6P3")).nombre =
        QStringLiteral("AmpliacionCAS6P3");
    b.par(0, 50, 60, 300, QStringLiteral("Importador:"), QStringLiteral(":NomImportador"));
    // The frame runs from 68 to 916 in a band 920 high, and the text field below from 84 to 912,
    // so the text ends inside the frame. All of these follow alto.
    b.marco(0, 68, kAncho, alto - 72);
    b.etiqueta(3, 70, kAncho - 6, QStringLiteral("55. Información adicional"), 6.5, true);
    TObjetoInforme& info = b.campo(3, 84, kAncho - 6, QStringLiteral("frxDBcdsDuca.CAS55"));
    info.nombre = QStringLiteral("AmpliacionCAS55");
    info.height = alto - 92;
    info.ajusteLinea = true;
    info.fuente = TFuente{kArial, 8, false, false};
    return b.b_;
}

} // namespace

// The bands go in as header, form, items, sheet and footer. The sheet and the items are both
// details of the form's band, so this order puts the sheet after the items.
TDefinicionInforme DefinicionReportDuca() {
    int n = 0;
    TDefinicionInforme d;
    d.nombre = QStringLiteral("frxReportDuca");
    TPaginaInforme p = pagina();
    p.bandas << titulo(n, QStringLiteral("DECLARACIÓN ÚNICA CENTROAMERICANA - DUCA"),
                       QStringLiteral("Impresión de referencia, sin validez para trámites formales"),
                       QStringLiteral("TituloReporte"));
    p.bandas << formularioDuca(n);
    p.bandas << itemsDuca(n);
    p.bandas << ampliacionDuca(n);
    p.bandas << pie(n);
    // The page is copied here, so every band has to be in it by now; one added to p later would
    // not reach the report.
    d.paginas << p;
    for (const char* v :
         {"TituloReporte", "NroRegistro", "NomAgente", "PaisProcDestino", "PaisOrigen", "CondEntrega", "AduanaRegistro",
          "AduanaIngSalida", "DivisaFactura", "NomImportador", "NroBoletin", "Canal", "Aforador", "TipoRegimen"})
        d.variables << TVariableInforme{QString::fromLatin1(v), QString()};
    // Starts at "0", the state in which the sheet doesn't print; whoever fills the report sets it
    // to "1" to ask for the sheet.
    d.variables << TVariableInforme{QStringLiteral("HojaAmpliacion"), QStringLiteral("0")};
    return d;
}

namespace {

// The header of the bulletin and of the liquidation report. The bulletin may go to a dot-matrix
// printer: lines are one grid line apart and each text is as wide as the characters it holds.
TBandaInforme encabezadoBoletin(int& n, bool liquidacion) {
    constexpr double kPaso = 16;      // one line of the dot-matrix grid
    constexpr double kEtiqueta = 120; // 12 characters
    constexpr double kColumna2 = 390;
    Banda b(n, QStringLiteral("MasterData1"), TipoBanda::DatosMaestro, 7 * kPaso + 8, QStringLiteral("Boletin"));
    auto fila = [](int i) { return 2 + i * kPaso; };
    // The return type is spelled out because plain deduction would drop the reference and hand
    // back a copy of the object.
    auto par = [&](double x, int i, double ancho, const char* rotulo, const char* valor) -> TObjetoInforme& {
        return b.par(x, fila(i), kEtiqueta, ancho, QString::fromUtf8(rotulo), QString::fromLatin1(valor));
    };
    par(0, 0, 50, "Aduana:", "aduana");
    // The two reports put the same Boletin columns under different captions: descformapago follows
    // "RTN agencia:" in the liquidation but "Boletín:" in the bulletin, and descaduana follows
    // "Período:" in the bulletin, which takes the text beside "Aduana:" from a variable. The data
    // set must therefore be filled for the report being printed.
    if (liquidacion) {
        b.campo(kEtiqueta + 50, fila(0), 340, QStringLiteral("descaduana"));
        par(0, 1, 50, "Régimen:", "regimen");
        b.campo(kEtiqueta + 50, fila(1), 550, QStringLiteral("descregimen"));
        par(0, 2, 240, "Registro:", "nroRegistro");
        par(kColumna2, 2, 200, "Fecha:", "fechaRegistro");
        par(0, 3, 240, "Liquidación:", "IdLiquidacion");
        par(kColumna2, 3, 240, "Preimpreso:", "nroPreimpreso");
        par(0, 4, 140, "RTN agencia:", "descformapago");
    } else {
        b.variable(kEtiqueta + 50, fila(0), 550, QStringLiteral("DESCADUANA"));
        par(0, 1, 240, "Período:", "descaduana");
        par(kColumna2, 1, 220, "Registro:", "nroRegistro");
        par(0, 2, 240, "Fecha:", "fechaRegistro");
        par(kColumna2, 2, 220, "Liquidación:", "IdLiquidacion");
        par(0, 3, 240, "Preimpreso:", "nroPreimpreso");
        par(kColumna2, 3, 220, "Boletín:", "descformapago");
        par(0, 4, 140, "RTN agencia:", "descregimen");
    }
    // Starts at 270, just past the 140-unit value that ends at 260, and runs to the right margin.
    b.campo(kEtiqueta + 150, fila(4), kAncho - kEtiqueta - 150, QStringLiteral("nomdeclarante"));
    par(0, 5, 140, "RTN import.:", "rucExpImp");
    b.campo(kEtiqueta + 150, fila(5), kAncho - kEtiqueta - 150, QStringLiteral("nomExpImp"));
    par(0, 6, 100, "Ítems:", "cantItems");
    par(kColumna2, 6, 100, "Declarante:", "declarante");
    b.linea(7 * kPaso + 4);
    return b.b_;
}

// The tax lines, and the totals of the header after them.
QList<TBandaInforme> tributosBoletin(int& n, bool liquidacion) {
    constexpr double kPaso = 16;
    Banda encabezado(n, QStringLiteral("Header1"), TipoBanda::EncabezadoDatos, 2 * kPaso + 6, {},
                     QStringLiteral("DetailData1"));
    encabezado.etiqueta(0, 0, 200, QStringLiteral("TRIBUTOS"), 8, true);
    Banda fila(n, QStringLiteral("DetailData1"), TipoBanda::DatosDetalle, kPaso, QStringLiteral("ImptosBoletin"),
               QStringLiteral("MasterData1"));
    struct Columna {
        double ancho;
        const char* rotulo;
        const char* campo;
        bool importe;
    };
    QList<Columna> columnas = {
        {60, "Cod.", "codimpto", false}, {280, "Descripción", "descimpto", false}, {160, "Tipo", "desctipo", false}};
    // The bulletin has two more columns, which makes the table 730 wide against 640 in the
    // liquidation.
    if (!liquidacion)
        columnas << Columna{50, "Cas.", "casilla", false} << Columna{40, "D.", "digito", false};
    // The amount has to stay the last column: the totals find it by stepping 140 back from the
    // table's right edge.
    columnas << Columna{140, "Importe", "importes", true};
    double x = 0;
    for (const Columna& c : columnas) {
        const Alineacion a = c.importe ? Alineacion::Derecha : Alineacion::Izquierda;
        encabezado.etiqueta(x, kPaso, c.ancho - 10, QString::fromUtf8(c.rotulo), 7, true).alineacion = a;
        fila.campo(x, 1, c.ancho - 10, QString::fromLatin1(c.campo), a);
        x += c.ancho;
    }
    // After the loop x is the table's full width; the rules and totals are placed from it, so they
    // fit either variant.
    encabezado.linea(2 * kPaso + 2, 0, x);
    Banda totales(n, QStringLiteral("Footer1"), TipoBanda::PieDatos, 2 * kPaso + 8, {}, QStringLiteral("DetailData1"));
    totales.linea(2, 0, x);
    totales.etiqueta(x - 360, 6, 210, QStringLiteral("Total a pagar:"), 8, true).alineacion = Alineacion::Derecha;
    // The data set is written out because the footer band has none of its own. At x - 140 and 130
    // wide, the total lines up with the amounts: 590 to 720 in the bulletin.
    totales.campo(x - 140, 6, 130, QStringLiteral("Boletin.TotalaPagar"), Alineacion::Derecha);
    totales.etiqueta(x - 360, 6 + kPaso, 210, QStringLiteral("Total a garantizar:"), 8, true).alineacion =
        Alineacion::Derecha;
    totales.campo(x - 140, 6 + kPaso, 130, QStringLiteral("Boletin.TotalaGarantizar"), Alineacion::Derecha);
    return {encabezado.b_, fila.b_, totales.b_};
}

} // namespace

TDefinicionInforme DefinicionReportBoletin() {
    int n = 0;
    TDefinicionInforme d;
    d.nombre = QStringLiteral("frxReportBoletin");
    TPaginaInforme p = pagina();
    p.bandas << titulo(n, QStringLiteral("BOLETÍN DE PAGO"),
                       QStringLiteral("Impresión de referencia, no válida para pago"), QStringLiteral("DESCESTADO"));
    p.bandas << encabezadoBoletin(n, false);
    p.bandas << tributosBoletin(n, false);
    d.paginas << p;
    // These are the two variables the bulletin's bands print, the first beside "Aduana:" and the
    // second in the title.
    d.variables << TVariableInforme{QStringLiteral("DESCADUANA"), QString()}
                << TVariableInforme{QStringLiteral("DESCESTADO"), QString()};
    return d;
}

// Declares no variables because none of its bands prints one: the title gets no variable name, and
// the liquidation branch of the header uses fields only.
TDefinicionInforme DefinicionReporteLiq() {
    int n = 0;
    TDefinicionInforme d;
    d.nombre = QStringLiteral("frxReporteLiq");
    TPaginaInforme p = pagina();
    p.bandas << titulo(n, QStringLiteral("LIQUIDACIÓN DE LA DECLARACIÓN"), QStringLiteral("Detalle de tributos"));
    p.bandas << encabezadoBoletin(n, true);
    p.bandas << tributosBoletin(n, true);
    p.bandas << pie(n);
    d.paginas << p;
    return d;
}

} // namespace qbx::impresion
