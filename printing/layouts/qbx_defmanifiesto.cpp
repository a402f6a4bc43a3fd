/*
 * Builds three report definitions as plain data: two manifest reports that share one layout, and a
 * landscape listing of manifests. Nothing is read or printed here; the code places text objects by
 * coordinates and ties them to data set fields or variables by name. The Banda helper creates the
 * objects of one band, par() and columnas() use it for label/field pairs and tables, and
 * manifiesto() puts the resulting bands on a page. Rows are placed by a running y and columns by a
 * running x, so the order of calls decides the layout, and adjustments that look up the last
 * object or band must directly follow the call that added it.
 */
#include "qbx_defmanifiesto.h"

#include <utility>

namespace qbx::impresion {

using qbx::informes::Alineacion;
using qbx::informes::TBandaInforme;
using qbx::informes::TDefinicionInforme;
using qbx::informes::TFuente;
using qbx::informes::TGancho;
using qbx::informes::TipoBanda;
using qbx::informes::TipoGancho;
using qbx::informes::TipoObjeto;
using qbx::informes::TObjetoInforme;
using qbx::informes::TPaginaInforme;
using qbx::informes::TVariableInforme;

namespace {

constexpr double kMargen = 38;
constexpr double kFila = 15;
// One less than kFila, so text in neighbouring rows keeps a gap of one unit.
constexpr double kAltoTexto = 14;

// Attached to the amounts of a title and to the quantities, weight and volume of its lines. The
// hook takes no argument, hence the empty text.
const TGancho kSinValor{TipoGancho::OcultaMenosUno, {}};
// The text is the name of a variable, spelled exactly as manifiesto() declares it. Renaming the
// variable there means changing it here as well.
const TGancho kSoloDesconsolidacion{TipoGancho::MuestraSi, QStringLiteral("DESCONSOLIDACION")};

TFuente negrita(double tamano = 8) {
    TFuente f;
    f.tamano = tamano;
    f.negrita = true;
    return f;
}

// Objects of a band, added one after another.
struct Banda {
    // The band under construction. Callers copy it out once it is filled, so objects added to the
    // Banda after that do not reach the report.
    TBandaInforme b;

    Banda(const QString& nombre, TipoBanda tipo, double alto, const QString& datos = {}, const QString& padre = {}) {
        b.nombre = nombre;
        b.tipo = tipo;
        b.height = alto;
        b.datos = datos;
        b.padre = padre;
    }

    // Appends the object first and returns a reference to the stored copy, so callers can go on
    // setting properties in place. The reference points into b.objetos and must not be used after
    // another object is added to the same band, because the list may move its elements.
    TObjetoInforme& texto(const QString& nombre, double x, double y, double ancho, double alto = kAltoTexto) {
        TObjetoInforme o;
        o.nombre = nombre;
        o.tipo = TipoObjeto::Texto;
        o.left = x;
        o.top = y;
        o.width = ancho;
        o.height = alto;
        b.objetos << o;
        return b.objetos.last();
    }
    TObjetoInforme& etiqueta(const QString& nombre, const QString& texto_, double x, double y, double ancho) {
        TObjetoInforme& o = texto(nombre, x, y, ancho);
        o.texto = texto_;
        o.fuente = negrita();
        return o;
    }
    // The object name joins prefix and field, while the binding joins data set and field with a
    // dot: "Man", "frxReportMan" and "ADUANA" give the object "ManADUANA" bound to
    // "frxReportMan.ADUANA". The prefix keeps equal field names of different data sets apart, such
    // as COMENTARIO in the header and in the titles.
    TObjetoInforme& campo(const QString& prefijo, const QString& datos, const QString& campo_, double x, double y,
                          double ancho, double alto = kAltoTexto) {
        TObjetoInforme& o = texto(prefijo + campo_, x, y, ancho, alto);
        o.campo = datos + QLatin1Char('.') + campo_;
        return o;
    }
    // The object takes the name of the variable it shows, so one string serves both purposes.
    TObjetoInforme& variable(const QString& nombre, double x, double y, double ancho, double alto = kAltoTexto) {
        TObjetoInforme& o = texto(nombre, x, y, ancho, alto);
        o.variable = nombre;
        return o;
    }
    // The left edge is not set and keeps the default of TObjetoInforme; a caller chooses just the
    // height on the band and the length.
    void linea(const QString& nombre, double y, double ancho) {
        TObjetoInforme o;
        o.nombre = nombre;
        o.tipo = TipoObjeto::Linea;
        o.top = y;
        o.width = ancho;
        b.objetos << o;
    }
};

// Landscape is obtained by swapping the default width and height, so code that needs the usable
// width of a landscape page must read p.width after this call, as the listing does.
TPaginaInforme pagina(bool horizontal) {
    TPaginaInforme p;
    if (horizontal)
        std::swap(p.width, p.height);
    p.margenIzquierdo = p.margenDerecho = p.margenSuperior = p.margenInferior = kMargen;
    p.fuente.tamano = 8;
    return p;
}

// Usable width of the portrait manifest page: 816 - 2 * 38 = 740. It is a constant and not read
// from the page, so a different page width or margin has to be carried over here.
constexpr double kAncho = 816 - 2 * kMargen;
// The right half starts at 370 + 10 = 380. Fields of the left half end at 360, which leaves a
// gutter of 20 between the halves.
constexpr double kColDerecha = kAncho / 2 + 10;
constexpr double kEtiqueta = 126;

// A label and its field on the left or right half of a header row.
void par(Banda& b, const QString& prefijo, const QString& datos, const QString& etiqueta, const QString& campo,
         bool derecha, double y, const QString& formato = {}, QList<TGancho> ganchos = {}) {
    // On the left the label covers 0 to 126 and the field 126 to 360; on the right they cover 380
    // to 506 and 506 to 740, ending exactly at the usable width.
    const double x = derecha ? kColDerecha : 0;
    TObjetoInforme& e = b.etiqueta(QStringLiteral("Etq") + prefijo + campo, etiqueta, x, y, kEtiqueta);
    // Label and field receive the same hooks, so that a conditional row is treated as a whole.
    // This assignment has to come before b.campo() below, which adds an object and may invalidate
    // e.
    e.ganchos = ganchos;
    TObjetoInforme& o = b.campo(prefijo, datos, campo, x + kEtiqueta, y, kAncho / 2 - kEtiqueta - 10);
    o.formato = formato;
    o.ganchos = ganchos;
}

TBandaInforme encabezadoManifiesto(bool muestraFechaDesconsolidacion) {
    const QString m = QStringLiteral("Man");
    const QString d = QStringLiteral("frxReportMan");
    // Room for the title and registration number (44), eleven rows of 15 and 12 more, 221 in all.
    // The closing line lands at 44 + 165 + 6 = 215, so adding a row means raising the 11 too.
    Banda b(QStringLiteral("PageHeader1"), TipoBanda::EncabezadoPagina, 44 + 11 * kFila + 12);
    TObjetoInforme& titulo = b.variable(QStringLiteral("TITULOREPORTE"), 0, 0, kAncho, 20);
    titulo.alineacion = Alineacion::Centro;
    titulo.fuente = negrita(12);
    b.etiqueta(QStringLiteral("EtqNROREGISTRO"), QStringLiteral("No. de registro:"), 0, 22, kEtiqueta);
    b.variable(QStringLiteral("NROREGISTRO"), kEtiqueta, 22, 300).fuente = negrita(10);

    double y = 44;
    b.etiqueta(QStringLiteral("EtqManADUANA"), QStringLiteral("Aduana:"), 0, y, kEtiqueta);
    b.campo(m, d, QStringLiteral("ADUANA"), kEtiqueta, y, 40);
    // Code and description share the space of one field: the code takes 126 to 166, the
    // description starts at 168 and is 192 wide, ending at 360 like the fields placed by par().
    // The other split rows subtract their offsets in the same way.
    b.campo(m, d, QStringLiteral("DESCADUANA"), kEtiqueta + 42, y, kAncho / 2 - kEtiqueta - 52);
    par(b, m, d, QStringLiteral("Identificador:"), QStringLiteral("IDENTIFICADOR"), true, y);
    y += kFila;
    par(b, m, d, QStringLiteral("Referencia externa:"), QStringLiteral("REFEXTERNA"), false, y);
    par(b, m, d, QStringLiteral("Fecha arribo/salida:"), QStringLiteral("FARVSALTRN"), true, y,
        QStringLiteral("Fecha"));
    y += kFila;
    par(b, m, d, QStringLiteral("Transportista:"), QStringLiteral("TRANSPORTISTA"), false, y);
    par(b, m, d, QStringLiteral("Agente de navegación:"), QStringLiteral("AGENTENAVEGACION"), true, y);
    y += kFila;
    par(b, m, d, QStringLiteral("Medio de transporte:"), QStringLiteral("NOMMEDIOTRN"), false, y);
    b.etiqueta(QStringLiteral("EtqManMATRICULATRN"), QStringLiteral("Matrícula / viaje:"), kColDerecha, y, kEtiqueta);
    b.campo(m, d, QStringLiteral("MATRICULATRN"), kColDerecha + kEtiqueta, y, 110);
    b.campo(m, d, QStringLiteral("NROVUELOTRN"), kColDerecha + kEtiqueta + 112, y, kAncho / 2 - kEtiqueta - 122);
    y += kFila;
    par(b, m, d, QStringLiteral("País del medio:"), QStringLiteral("DESCPAISTRN"), false, y);
    par(b, m, d, QStringLiteral("País de partida:"), QStringLiteral("DESCPAISPAR"), true, y);
    y += kFila;
    par(b, m, d, QStringLiteral("País de procedencia:"), QStringLiteral("DESCPAISPROC"), false, y);
    par(b, m, d, QStringLiteral("País de destino:"), QStringLiteral("DESCPAISDES"), true, y);
    y += kFila;
    par(b, m, d, QStringLiteral("Lugar de expedición:"), QStringLiteral("LUGAREXPEDICION"), false, y);
    par(b, m, d, QStringLiteral("Fecha de expedición:"), QStringLiteral("FEXPEDICION"), true, y,
        QStringLiteral("Fecha"));
    y += kFila;
    par(b, m, d, QStringLiteral("Desconsolidación:"), QStringLiteral("INDDESCONSOLIDACION"), false, y);
    par(b, m, d, QStringLiteral("F. desconsolidación:"), QStringLiteral("FDESCONSOLIDACION"), true, y,
        QStringLiteral("Fecha"));
    // Relies on the par() call just above having appended the label and then the field, which
    // makes them the last two objects. Anything added in between would be hidden in their place.
    if (!muestraFechaDesconsolidacion) {
        // Kept in the layout (a template made from it finds the field) but never printed here.
        b.b.objetos[b.b.objetos.size() - 2].visible = false;
        b.b.objetos.last().visible = false;
    }
    y += kFila;
    par(b, m, d, QStringLiteral("Manifiesto consolidado:"), QStringLiteral("MANCONSOLIDADO"), false, y, {},
        {kSoloDesconsolidacion});
    par(b, m, d, QStringLiteral("Título consolidado:"), QStringLiteral("TITULOCONSOLIDADO"), true, y, {},
        {kSoloDesconsolidacion});
    y += kFila;
    b.etiqueta(QStringLiteral("EtqManTIPOUNIDADTRN"), QStringLiteral("Unidad/modelo/marca:"), 0, y, kEtiqueta);
    b.campo(m, d, QStringLiteral("TIPOUNIDADTRN"), kEtiqueta, y, 40);
    b.campo(m, d, QStringLiteral("MODELOTRN"), kEtiqueta + 42, y, 100);
    b.campo(m, d, QStringLiteral("MARCATRN"), kEtiqueta + 144, y, kAncho / 2 - kEtiqueta - 154);
    par(b, m, d, QStringLiteral("Matrícula remolque:"), QStringLiteral("MATRICULAREM"), true, y);
    y += kFila;
    b.etiqueta(QStringLiteral("EtqManCOMENTARIO"), QStringLiteral("Comentario:"), 0, y, kEtiqueta);
    b.campo(m, d, QStringLiteral("COMENTARIO"), kEtiqueta, y, kAncho - kEtiqueta);
    y += kFila + 6;
    b.linea(QStringLiteral("LineaEncabezado"), y, kAncho);
    return b.b;
}

// One band per record of the titles data set; the lines and containers bands name this band as
// their parent. The rows end at 110 within a height of 128.
TBandaInforme titulos(bool unoPorPagina) {
    const QString t = QStringLiteral("ManT");
    const QString d = QStringLiteral("frxReportManT");
    Banda b(QStringLiteral("MasterData1"), TipoBanda::DatosMaestro, 6 * kFila + 38, d);
    // The hook's argument is text, so the count of one is given as a string. Without this hook the
    // titles follow one another on the page.
    if (unoPorPagina)
        b.b.ganchos << TGancho{TipoGancho::NuevaPaginaCada, QStringLiteral("1")};
    double y = 6;
    b.etiqueta(QStringLiteral("EtqManTNROTITULO"), QStringLiteral("Título:"), 0, y, kEtiqueta);
    b.campo(t, d, QStringLiteral("PREFIJO"), kEtiqueta, y, 50).fuente = negrita();
    b.campo(t, d, QStringLiteral("NROTITULO"), kEtiqueta + 52, y, kAncho / 2 - kEtiqueta - 62).fuente = negrita();
    par(b, t, d, QStringLiteral("Fecha de embarque:"), QStringLiteral("FEMBARQUE"), true, y, QStringLiteral("Fecha"));
    y += kFila;
    par(b, t, d, QStringLiteral("Expedidor:"), QStringLiteral("NOMEXPEDIDOR"), false, y);
    // Placed by hand and not with par(), because the consignee field is two rows high: 2 * 14 + 2
    // = 30, the same as the 2 * kFila that y advances afterwards. It wraps its text, and the left
    // half stays empty beside its second row.
    b.etiqueta(QStringLiteral("EtqManTNOMCONSIGNATARIO2"), QStringLiteral("Consignatario:"), kColDerecha, y, kEtiqueta);
    TObjetoInforme& consignatario = b.campo(t, d, QStringLiteral("NOMCONSIGNATARIO2"), kColDerecha + kEtiqueta, y,
                                            kAncho / 2 - kEtiqueta - 10, 2 * kAltoTexto + 2);
    consignatario.ajusteLinea = true;
    y += 2 * kFila;
    par(b, t, d, QStringLiteral("Notificar a:"), QStringLiteral("ANOTIFICAR"), false, y);
    par(b, t, d, QStringLiteral("RTN exportador:"), QStringLiteral("RUCEXPORTADOR"), true, y);
    y += kFila;
    // Four label/field pairs share a row, each 185 wide: 70 for the label, 105 for the field and
    // 10 of space before the next. The fourth pair runs from 555 to 730.
    const double cuarto = kAncho / 4;
    const struct {
        const char* etiqueta;
        const char* campo;
    } importes[] = {{"Valor FOB:", "VALORFOB"},
                    {"Flete:", "IMPORTEFLETE"},
                    {"Otros gastos:", "IMPORTEOGASTOS"},
                    {"Seguro:", "IMPORTESEGUROCOU"}};
    for (int i = 0; i < 4; ++i) {
        const QString campo = QString::fromLatin1(importes[i].campo);
        b.etiqueta(QStringLiteral("EtqManT") + campo, QString::fromUtf8(importes[i].etiqueta), i * cuarto, y, 70);
        TObjetoInforme& o = b.campo(t, d, campo, i * cuarto + 70, y, cuarto - 80);
        o.formato = QStringLiteral("Importe");
        o.alineacion = Alineacion::Derecha;
        // Set on the value alone, unlike the hooks passed through par(), so the label of the
        // amount is not affected.
        o.ganchos << kSinValor;
    }
    y += kFila;
    const struct {
        const char* etiqueta;
        const char* campo;
    } indicadores[] = {{"Consolidado:", "INDCONSOLIDADO"},
                       {"Transbordo:", "INDTRANSBORDO"},
                       {"Fraccionado:", "INDFRACCIONADO"},
                       {"Decl. export.:", "DECLARACIONEXPO"}};
    for (int i = 0; i < 4; ++i) {
        const QString campo = QString::fromLatin1(indicadores[i].campo);
        b.etiqueta(QStringLiteral("EtqManT") + campo, QString::fromUtf8(indicadores[i].etiqueta), i * cuarto, y, 70);
        b.campo(t, d, campo, i * cuarto + 70, y, cuarto - 80);
    }
    y += kFila;
    b.etiqueta(QStringLiteral("EtqManTCOMENTARIO"), QStringLiteral("Comentario:"), 0, y, kEtiqueta);
    b.campo(t, d, QStringLiteral("COMENTARIO"), kEtiqueta, y, kAncho - kEtiqueta);
    return b.b;
}

struct Columna {
    // Decoded as UTF-8 because captions contain accented letters, such as "Línea". Field names are
    // decoded as Latin-1 and are plain ASCII.
    const char* titulo;
    const char* campo;
    double ancho;
    bool derecha = false;
};

// A caption band and a data band whose columns follow one another.
void columnas(QList<TBandaInforme>& bandas, const QString& encabezado, const QString& detalle, TipoBanda tipo,
              const QString& datos, const QString& padre, const QString& prefijo, std::initializer_list<Columna> cols,
              double alto, bool encabezadoDePagina) {
    // A page header has no parent, while a data header names the detail band it belongs to. The
    // local name hides the function titulos() within this function.
    Banda titulos(encabezado, encabezadoDePagina ? TipoBanda::EncabezadoPagina : TipoBanda::EncabezadoDatos, kFila + 2,
                  {}, encabezadoDePagina ? QString() : detalle);
    Banda filas(detalle, tipo, alto, datos, padre);
    double x = 0;
    for (const Columna& c : cols) {
        const QString campo = QString::fromLatin1(c.campo);
        // The two references may be held together because e lives in the caption band and o in the
        // data band; adding to one list does not disturb the other.
        TObjetoInforme& e =
            titulos.etiqueta(QStringLiteral("Etq") + prefijo + campo, QString::fromUtf8(c.titulo), x, 2, c.ancho - 2);
        TObjetoInforme& o = filas.campo(prefijo, datos, campo, x, 0, c.ancho - 2);
        if (c.derecha)
            e.alineacion = o.alineacion = Alineacion::Derecha;
        // Each object is two units narrower than its column, but x advances by the full width, so
        // the gap stays inside the column. After the loop x is the total width and gives the
        // length of the line under the captions.
        x += c.ancho;
    }
    titulos.linea(QStringLiteral("Linea") + encabezado, kFila + 1, x);
    // The data band goes in last. Callers depend on this when they fetch it with bandas.last() to
    // set formats and hooks.
    bandas << titulos.b << filas.b;
}

// The flag drives two differences between the reports: when true, each title gets the new-page
// hook and the de-consolidation date stays visible; when false, neither applies. Everything else
// in the layout is shared, so a change here affects both.
TDefinicionInforme manifiesto(const char* nombre, bool unoPorPagina) {
    TDefinicionInforme d;
    d.nombre = QString::fromLatin1(nombre);
    // Declares the variables that the header objects and kSoloDesconsolidacion refer to by name.
    // The texts start empty and the de-consolidation flag starts as false.
    d.variables << TVariableInforme{QStringLiteral("TITULOREPORTE"), QString()}
                << TVariableInforme{QStringLiteral("NROREGISTRO"), QString()}
                << TVariableInforme{QStringLiteral("DESCONSOLIDACION"), false};
    TPaginaInforme p = pagina(false);
    p.bandas << encabezadoManifiesto(unoPorPagina) << titulos(unoPorPagina);

    // Must equal the name that titulos() gives its band, since the detail bands are linked to
    // their parent by this string.
    const QString titulo = QStringLiteral("MasterData1");
    // The column widths add up to 740, the full usable width, so widening one column means
    // narrowing another. The band is two rows high to leave space for the marks added below.
    columnas(p.bandas, QStringLiteral("EncabezadoLineas"), QStringLiteral("DetailData1"), TipoBanda::DatosDetalle,
             QStringLiteral("frxReportManL"), titulo, QStringLiteral("ManL"),
             {{"Línea", "NROLINEA", 34, true},
              {"Cantidad", "CANTIDAD", 52, true},
              {"Parcial", "CANTIDADPARCIAL", 48, true},
              {"Bulto", "DESC_CLASEBULTO", 86},
              {"Descripción / marcas", "DESCRIPCION", 222},
              {"Estado", "DESC_ESTADO", 60},
              {"Manejo", "DSC_MANESPECIAL", 70},
              {"Peso bruto", "PESOBRUTO", 84, true},
              {"Unid.", "DES_UNIDADPESO", 36},
              {"Volumen", "VOLUMEN", 48, true}},
             2 * kFila, false);
    // A reference into p.bandas, valid until the next band is appended. All changes to the lines
    // band therefore have to be finished before the containers are added.
    TBandaInforme& lineas = p.bandas.last();
    for (TObjetoInforme& o : lineas.objetos) {
        if (o.nombre == QLatin1String("ManLPESOBRUTO"))
            o.formato = QStringLiteral("Peso");
        if (o.nombre == QLatin1String("ManLVOLUMEN"))
            o.formato = QStringLiteral("Importe");
        // Takes the part after the dot, so "frxReportManL.CANTIDAD" gives "CANTIDAD" and the
        // comparison does not depend on the object prefix.
        const QString campo = o.campo.section(QLatin1Char('.'), 1);
        if (campo == QLatin1String("CANTIDAD") || campo == QLatin1String("CANTIDADPARCIAL") ||
            campo == QLatin1String("PESOBRUTO") || campo == QLatin1String("VOLUMEN"))
            o.ganchos << kSinValor;
    }
    // The marks go under the description.
    Banda marcas(QStringLiteral("DetailData1"), TipoBanda::DatosDetalle, 0);
    lineas.objetos << marcas.campo(QStringLiteral("ManL"), QStringLiteral("frxReportManL"), QStringLiteral("MARCAS"),
                                   34 + 52 + 48 + 86, kFila, 222);

    columnas(p.bandas, QStringLiteral("EncabezadoContenedores"), QStringLiteral("DetailData2"), TipoBanda::DatosDetalle,
             QStringLiteral("frxReportManC"), titulo, QStringLiteral("ManC"),
             {{"Contenedor", "NROCONTENEDOR", 140},
              {"Vacío", "INDVACIO", 50},
              {"Dimensiones", "DIMENSIONES", 90},
              {"Tipo de carga", "TIPOCARGA", 90},
              {"Precinto", "NROPRECINTO", 250}},
             kFila, false);
    // The page is copied into the definition, so this has to follow the last change to p.
    d.paginas << p;
    return d;
}

} // namespace

TDefinicionInforme DefinicionReportMan() {
    return manifiesto("frxReportMan", true);
}

TDefinicionInforme DefinicionReportMan2() {
    return manifiesto("frxReportMan2", false);
}

TDefinicionInforme DefinicionListadoMan() {
    TDefinicionInforme d;
    d.nombre = QStringLiteral("frxListadoMan");
    TPaginaInforme p = pagina(true);
    // Seventeen columns totalling 970 units have to fit, hence a smaller page font than the 8 set
    // by pagina(). The captions carry the size 8 of negrita(), because etiqueta() gives them their
    // own font.
    p.fuente.tamano = 7;
    Banda titulo(QStringLiteral("ReportTitle1"), TipoBanda::TituloReporte, 26);
    TObjetoInforme& t = titulo.texto(QStringLiteral("TituloListado"), 0, 0, p.width - 2 * kMargen, 20);
    t.texto = QStringLiteral("Listado de manifiestos");
    t.alineacion = Alineacion::Centro;
    t.fuente = negrita(12);
    p.bandas << titulo.b;
    // The listing has no master/detail levels, so the parent is empty, and the captions are made a
    // page header instead of a data header.
    columnas(p.bandas, QStringLiteral("PageHeader1"), QStringLiteral("MasterData1"), TipoBanda::DatosMaestro,
             QStringLiteral("Manifiestos"), {}, QStringLiteral("Lst"),
             {{"Año", "ANIOID", 30},
              {"Número", "NROID", 40, true},
              {"Aduana", "ADUANA", 40},
              {"Tipo", "TIPOMANIFIESTO", 32},
              {"Modificado", "FMODIFICA", 56},
              {"Arribo/salida", "FARVSALTRN", 56},
              {"Ref. externa", "REFEXTERNA", 90},
              {"Declarante", "IDDECLARANTE", 48, true},
              {"Registro", "IDREGISTRO", 90},
              {"F. registro", "FREGISTRO", 56},
              {"F. presentación", "FPRESENTACION", 64},
              {"Partida", "PAISPARTIDATRN", 38},
              {"Procedencia", "PAISPROCEDENCIATRN", 50},
              {"Destino", "PAISDESTINOTRN", 38},
              {"Estatus", "ESTATUS", 36, true},
              {"Usuario", "NOMUSRWIN", 70},
              {"Observaciones", "OBSERVACIONES", 136}},
             kFila, true);
    for (TObjetoInforme& o : p.bandas.last().objetos) {
        const QString campo = o.campo.section(QLatin1Char('.'), 1);
        // Dates are recognised by the first letter of the field name, which here matches
        // FMODIFICA, FARVSALTRN, FREGISTRO and FPRESENTACION. A new column whose field starts with
        // F would also get the date format, even if it holds something else.
        if (campo.startsWith(QLatin1Char('F')))
            o.formato = QStringLiteral("Fecha");
    }
    d.paginas << p;
    return d;
}

} // namespace qbx::impresion
