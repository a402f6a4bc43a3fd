/*
 * Describes the guide, the invoice and the waybill as page layouts bound to data sets by name.
 * Each public function fills a master band from top to bottom with a running y, sets the band's
 * height from where y ended, and appends it to the page. lineas then adds the table, and a closing
 * band follows. The master's name and data set name are handed on as strings: the name ties the
 * other bands to it, and the data set name lets the closing band reach the document's fields. The
 * first two documents share the heading drawn by membrete, while the waybill draws its own.
 */
#include "qbx_defguia.h"

#include "qbx_constructorbanda.h"

// The guide, the invoice and the waybill: the document's header in its one-record master band,
// the lines as a detail of it (every line belongs to the one document), and the closing texts and
// totals in a detail band of no data set after them, printed once while the document's record is
// still the current one (a data footer comes after the last record, when none is). Labels and
// rules are numbered.

namespace qbx::impresion {
using qbx::informes::Alineacion;
using qbx::informes::TBandaInforme;
using qbx::informes::TDefinicionInforme;
using qbx::informes::TFuente;
using qbx::informes::TipoBanda;
using qbx::informes::TipoObjeto;
using qbx::informes::TObjetoInforme;
using qbx::informes::TPaginaInforme;

namespace {

constexpr double kMargen = 38;
// No page size is set in this file, so the width relies on the page's default being 816. The
// tables end exactly at 740.
constexpr double kAncho = 816 - 2 * kMargen; // Letter, portrait
constexpr double kAlto = 14;                 // one line of the page's 8-point face

const QString kArial = QStringLiteral("Arial");
// All three documents take their lines from a data set of this one name; only the master's data
// set differs.
const QString kLineas = QStringLiteral("frxDBDLineas");

class Banda : public TConstructorBanda {
public:
    Banda(int& contador, QString nombre, TipoBanda tipo, double alto, QString datos = {}, QString padre = {})
        : TConstructorBanda(contador, {kAlto, kAncho}, std::move(nombre), tipo, alto, std::move(datos),
                            std::move(padre)) {}

    TObjetoInforme& etiqueta(double x, double y, double ancho, const QString& texto, bool negrita = false,
                             double tamano = 7) {
        // Bold comes before size here. Both convert silently, so a call with 8, true would compile
        // and give bold text of size 1. The inherited method is named in full because the
        // parameter texto hides it.
        return TConstructorBanda::texto(x, y, ancho, texto, TFuente{kArial, tamano, negrita, false});
    }
    // A field of the band's data set (or "Datos.CAMPO" of another).
    TObjetoInforme& campo(double x, double y, double ancho, const QString& campo, const QString& formato = {},
                          Alineacion alineacion = Alineacion::Izquierda) {
        // This campo hides the inherited one, so the fifth argument in this file is a format and
        // the alignment comes sixth. The qualified call reaches the base method, which the
        // parameter campo would otherwise hide as well.
        TObjetoInforme& o = TConstructorBanda::campo(x, y, ancho, campo, alineacion);
        o.formato = formato;
        return o;
    }
    // A caption and its field beside it.
    TObjetoInforme& par(double x, double y, double anchoEtiqueta, double anchoValor, const QString& texto,
                        const QString& nombre, const QString& formato = {}) {
        // The value starts where the caption's width ends, so a caption longer than anchoEtiqueta
        // would run into it. The value object is what comes back.
        etiqueta(x, y, anchoEtiqueta, texto);
        return campo(x + anchoEtiqueta, y, anchoValor, nombre, formato);
    }
    // A caption over a field that wraps within its box.
    TObjetoInforme& bloque(double x, double y, double ancho, double alto, const QString& texto, const QString& nombre) {
        // alto is the field's height alone; the caption takes one more line above it. A block of
        // 42 therefore needs 56 units.
        etiqueta(x, y, ancho, texto, true);
        TObjetoInforme& o = campo(x, y + kAlto, ancho, nombre);
        o.height = alto;
        o.ajusteLinea = true;
        return o;
    }
    // For numbers: right-aligned, with the money format unless the caller names another, as the
    // exchange rate and the quantities do.
    TObjetoInforme& importe(double x, double y, double ancho, const QString& nombre,
                            const QString& formato = QStringLiteral("Importe")) {
        return campo(x, y, ancho, nombre, formato, Alineacion::Derecha);
    }
};

TPaginaInforme pagina() {
    TPaginaInforme p;
    p.margenIzquierdo = p.margenDerecho = kMargen;
    p.margenSuperior = p.margenInferior = 30;
    p.fuente = TFuente{kArial, 8, false, false};
    return p;
}

// The issuing agency, the document's title and number, its authorization and range.
void membrete(Banda& b, const QString& titulo, const QString& numero, bool conRango) {
    // Occupies the band down to the rule at 88; the callers start their own rows at 94. A taller
    // heading means moving both.
    TObjetoInforme& agencia = b.campo(0, 0, kAncho, QStringLiteral("NOMAGENCIA"));
    agencia.fuente = TFuente{kArial, 12, true, false};
    agencia.height = 20;
    agencia.alineacion = Alineacion::Centro;
    b.par(0, 22, 30, 200, QStringLiteral("RTN:"), QStringLiteral("RUCEMPRESA"));
    // The frame covers 470 to 740 and 20 to 82. The fields on the left stop before 470 for that
    // reason.
    b.marco(470, 20, 270, 62);
    TObjetoInforme& t = b.etiqueta(475, 23, 260, titulo, true, 11);
    t.alineacion = Alineacion::Centro;
    t.height = 18;
    // par returns the value, so only the number gets the larger bold face and "No." stays as it
    // was.
    b.par(475, 43, 60, 200, QStringLiteral("No."), numero).fuente = TFuente{kArial, 10, true, false};
    b.par(475, 62, 60, 200, QStringLiteral("Fecha:"), QStringLiteral("FECHA"), QStringLiteral("Fecha"));
    b.par(0, 38, 30, 430, QStringLiteral("CAI:"), QStringLiteral("NROCAI"));
    // The guide has its authorized range ready as one text, RANGO; the invoice has the two ends in
    // separate fields and needs a caption for each.
    if (conRango) {
        b.campo(0, 54, 460, QStringLiteral("RANGO"));
    } else {
        b.par(0, 54, 100, 120, QStringLiteral("Rango autorizado del:"), QStringLiteral("RANGOINIT"));
        b.par(220, 54, 20, 120, QStringLiteral("al"), QStringLiteral("RANGOFIN"));
    }
    b.par(0, 70, 150, 120, QStringLiteral("Fecha límite de emisión:"), QStringLiteral("FECHALIMITE"),
          QStringLiteral("Fecha"));
    b.linea(88);
}

// Holds bare pointers, which is fine for the string literals used below; text built at run time
// would have to outlive the call to lineas.
struct Columna {
    const char* titulo;
    const char* campo;
    double x, ancho;
    const char* formato; // empty: the value as it is, left-aligned
};

// The lines: a header with the column titles, one row per line, a rule under them.
void lineas(int& n, TPaginaInforme& p, const QString& maestro, const QList<Columna>& columnas) {
    // maestro must be the name of the band that holds the document, which the callers read from
    // m.b_.nombre. They also append that band before calling, so that it precedes the lines on the
    // page.
    Banda det(n, QStringLiteral("DetailLineas"), TipoBanda::DatosDetalle, kAlto + 2, kLineas, maestro);
    Banda enc(n, QStringLiteral("HeaderLineas"), TipoBanda::EncabezadoDatos, kAlto + 6, {},
              QStringLiteral("DetailLineas"));
    for (const Columna& c : columnas) {
        const QString formato = QString::fromLatin1(c.formato);
        TObjetoInforme& t = enc.etiqueta(c.x, 2, c.ancho, QString::fromUtf8(c.titulo), true);
        // The format decides the alignment as well. With "" the value is printed as it comes, at
        // the left; with "Cantidad" or "Importe" both the title and the value move to the right
        // edge of the column.
        if (formato.isEmpty()) {
            det.campo(c.x, 1, c.ancho, QString::fromLatin1(c.campo));
        } else {
            t.alineacion = Alineacion::Derecha;
            det.importe(c.x, 1, c.ancho, QString::fromLatin1(c.campo), formato);
        }
    }
    enc.linea(kAlto + 4);
    // The detail band is built first but added second: the header has to stand before the rows it
    // belongs to.
    p.bandas << enc.b_ << det.b_;
}

} // namespace

// Contains every column the three tables below read, plus PAISORIGEN and IMPORTEFOB, which none of
// them prints. The guide reads CANTIDAD and UNICANTIDAD, whereas the invoice reads CANTIDADCOM and
// UNICOMERCIAL.
QStringList ColumnasLineasGuia() {
    return {QStringLiteral("NUMERO"),      QStringLiteral("CANTIDAD"),     QStringLiteral("UNICANTIDAD"),
            QStringLiteral("CANTIDADCOM"), QStringLiteral("UNICOMERCIAL"), QStringLiteral("DESCRIPCION"),
            QStringLiteral("MARCAS"),      QStringLiteral("PAISORIGEN"),   QStringLiteral("PESO"),
            QStringLiteral("UNIPESO"),     QStringLiteral("PRECIOU"),      QStringLiteral("VALOR"),
            QStringLiteral("IMPORTEFOB")};
}

TDefinicionInforme DefinicionGuia() {
    int n = 0;
    TDefinicionInforme d;
    d.nombre = QStringLiteral("frxReportGuia");
    TPaginaInforme p = pagina();
    const QString datos = QStringLiteral("frxDBDGuia");

    // The 330 is provisional and is replaced once the last row is placed.
    Banda m(n, QStringLiteral("MasterGuia"), TipoBanda::DatosMaestro, 330, datos);
    membrete(m, QStringLiteral("GUÍA DE REMISIÓN"), QStringLiteral("SNUMERO"), true);
    double y = 94;
    m.par(0, y, 90, 270, QStringLiteral("Remitente:"), QStringLiteral("REMITENTE"));
    m.par(370, y, 40, 330, QStringLiteral("RTN:"), QStringLiteral("RTNREM"));
    y += kAlto;
    m.par(0, y, 90, 270, QStringLiteral("Destinatario:"), QStringLiteral("DESTINATARIO"));
    m.par(370, y, 40, 330, QStringLiteral("RTN:"), QStringLiteral("RTNDEST"));
    y += kAlto;
    m.par(0, y, 90, 650, QStringLiteral("Punto de partida:"), QStringLiteral("PUNTOPARTIDA"));
    y += kAlto;
    m.par(0, y, 90, 650, QStringLiteral("Punto de destino:"), QStringLiteral("PUNTODESTINO"));
    y += kAlto;
    m.par(0, y, 90, 270, QStringLiteral("Motivo del traslado:"), QStringLiteral("MOTIVOTRASLADO"));
    m.par(370, y, 40, 330, QStringLiteral("Lugar:"), QStringLiteral("LUGAR"));
    y += kAlto;
    m.par(0, y, 90, 140, QStringLiteral("Inicio del traslado:"), QStringLiteral("FINICIO"), QStringLiteral("Fecha"));
    m.par(240, y, 80, 110, QStringLiteral("Fin del traslado:"), QStringLiteral("FFIN"), QStringLiteral("Fecha"));
    m.par(440, y, 60, 240, QStringLiteral("Factura:"), QStringLiteral("NROFACTURA"));
    // The 4 extra units here and after the rule keep the line clear of the text on both sides.
    y += kAlto + 4;
    m.linea(y);
    y += 4;
    m.etiqueta(0, y, kAncho, QStringLiteral("DATOS DEL TRANSPORTISTA Y DEL CONDUCTOR"), true, 8);
    y += kAlto;
    m.par(0, y, 90, 270, QStringLiteral("Transportista:"), QStringLiteral("NOMBRETRANS"));
    m.par(370, y, 40, 330, QStringLiteral("RTN:"), QStringLiteral("RTNTRANS"));
    y += kAlto;
    m.par(0, y, 90, 270, QStringLiteral("Conductor:"), QStringLiteral("NOMCODUCTOR"));
    m.par(370, y, 40, 130, QStringLiteral("RTN:"), QStringLiteral("RTNCOND"));
    m.par(540, y, 50, 150, QStringLiteral("Licencia:"), QStringLiteral("LICCOND"));
    y += kAlto;
    m.par(0, y, 90, 140, QStringLiteral("Marca:"), QStringLiteral("MARCA"));
    m.par(240, y, 40, 120, QStringLiteral("Placa:"), QStringLiteral("PLACA"));
    m.par(420, y, 70, 250, QStringLiteral("Contenedor:"), QStringLiteral("PLACACONT"));
    y += kAlto + 4;
    m.linea(y);
    y += 4;
    m.par(0, y, 90, 140, QStringLiteral("Título:"), QStringLiteral("NROTITULO"));
    m.par(240, y, 60, 140, QStringLiteral("Póliza:"), QStringLiteral("NROPOLIZA"));
    m.par(450, y, 50, 240, QStringLiteral("Aduana:"), QStringLiteral("ADUANA"));
    y += kAlto;
    m.par(0, y, 90, 140, QStringLiteral("Fecha de salida:"), QStringLiteral("FECHASALIDA"), QStringLiteral("Fecha"));
    m.par(240, y, 80, 140, QStringLiteral("Fecha de llegada:"), QStringLiteral("FECHAENTRADA"),
          QStringLiteral("Fecha"));
    // y still points at the top of the last row, so one line and a margin of 8 are added: 264 + 14
    // + 8 = 286. This has to come before the band is appended, because the page keeps a copy.
    m.b_.height = y + kAlto + 8;
    p.bandas << m.b_;

    // Columns are given as title, field, left edge, width and format. They leave a few units
    // between neighbours, and the last ends at 680 + 60 = 740.
    lineas(n, p, m.b_.nombre,
           {{"No.", "NUMERO", 0, 30, ""},
            {"Cantidad", "CANTIDAD", 32, 70, "Cantidad"},
            {"Unidad", "UNICANTIDAD", 106, 50, ""},
            {"Descripción", "DESCRIPCION", 160, 300, ""},
            {"Marcas", "MARCAS", 464, 100, ""},
            {"Peso", "PESO", 566, 110, "Cantidad"},
            {"Unidad", "UNIPESO", 680, 60, ""}});

    Banda pie(n, QStringLiteral("FooterGuia"), TipoBanda::DatosDetalle, 80, {}, m.b_.nombre);
    pie.linea(2);
    // The closing band has no data set, so its field is written with the master's:
    // "frxDBDGuia.OBSERVACIONES". Caption and field end at 6 + 14 + 56 = 76, within the band's 80.
    pie.bloque(0, 6, kAncho, 56, QStringLiteral("Observaciones:"), datos + QStringLiteral(".OBSERVACIONES"));
    p.bandas << pie.b_;
    d.paginas = {p};
    return d;
}

TDefinicionInforme DefinicionFactura() {
    int n = 0;
    TDefinicionInforme d;
    d.nombre = QStringLiteral("frxReportFactura");
    TPaginaInforme p = pagina();
    const QString datos = QStringLiteral("frxDBDFactura");

    Banda m(n, QStringLiteral("MasterFactura"), TipoBanda::DatosMaestro, 160, datos);
    // The document number is called NUMERO here and SNUMERO in the guide, which is why membrete
    // takes the field's name.
    membrete(m, QStringLiteral("FACTURA"), QStringLiteral("NUMERO"), false);
    double y = 94;
    m.par(0, y, 70, 380, QStringLiteral("Cliente:"), QStringLiteral("NOMBRE"));
    m.par(470, y, 30, 240, QStringLiteral("RTN:"), QStringLiteral("RTN"));
    y += kAlto;
    m.par(0, y, 70, 670, QStringLiteral("Dirección:"), QStringLiteral("DIRECCION"));
    y += kAlto;
    m.par(0, y, 70, 380, QStringLiteral("Destinatario:"), QStringLiteral("DESTINATARIO"));
    m.par(470, y, 50, 220, QStringLiteral("Destino:"), QStringLiteral("DESTINO"));
    y += kAlto;
    m.par(0, y, 70, 380, QStringLiteral("Título:"), QStringLiteral("TITULO"));
    m.etiqueta(470, y, 90, QStringLiteral("Tasa de cambio:"));
    m.importe(560, y, 80, QStringLiteral("TASACAMBIO"), QStringLiteral("Tasa"));
    // Four rows from 94 put the last at 136, so the band is 158 high.
    m.b_.height = y + kAlto + 8;
    p.bandas << m.b_;

    // The lines' NUMERO is the row number within kLineas; the same name in the master band above
    // is the invoice's own number, each read from its band's data set.
    lineas(n, p, m.b_.nombre,
           {{"No.", "NUMERO", 0, 30, ""},
            {"Cantidad", "CANTIDADCOM", 32, 70, "Cantidad"},
            {"Unidad", "UNICOMERCIAL", 106, 50, ""},
            {"Descripción", "DESCRIPCION", 160, 370, ""},
            {"Precio unitario", "PRECIOU", 534, 100, "PrecioU"},
            {"Valor", "VALOR", 640, 100, "Importe"}});

    Banda pie(n, QStringLiteral("FooterFactura"), TipoBanda::DatosDetalle, 200, {}, m.b_.nombre);
    pie.linea(2);
    struct Total {
        const char* texto;
        const char* campo;
    };
    // Printed in this order, one per line. The field name serves twice: to address the value and
    // to recognize the grand total.
    const QList<Total> totales = {{"Importe exonerado", "IMPORTE_EXONERADO"},
                                  {"Importe exento", "IMPORTE_EXENTO"},
                                  {"Importe gravado 15%", "IMPORTE_GRAV15"},
                                  {"Importe gravado 18%", "IMPORTE_GRAV18"},
                                  {"Descuentos y rebajas", "IMPORTE_DESCREB"},
                                  {"I.S.V. 15%", "IMPORTE_ISV15"},
                                  {"I.S.V. 18%", "IMPORTE_ISV18"},
                                  {"TOTAL A PAGAR", "TOTALPAGAR"}};
    // y starts again because positions count from the top of their own band, and this is the
    // closing one.
    y = 6;
    for (const Total& t : totales) {
        // qstrcmp compares the characters; comparing the two pointers would not be reliable even
        // for equal literals. The grand total's caption becomes bold and one point larger.
        const bool total = qstrcmp(t.campo, "TOTALPAGAR") == 0;
        pie.etiqueta(470, y, 150, QString::fromUtf8(t.texto), total, total ? 8 : 7);
        // The name is completed with the invoice's data set, for example
        // "frxDBDFactura.IMPORTE_ISV15", since this band has none.
        pie.importe(620, y, 120, datos + QLatin1Char('.') + QLatin1String(t.campo));
        y += kAlto;
    }
    pie.bloque(0, 6, 450, 42, QStringLiteral("Cantidad en letras:"), datos + QStringLiteral(".MONTOLETRAS"));
    pie.bloque(0, 66, 450, 56, QStringLiteral("Observaciones:"), datos + QStringLiteral(".OBSERVACIONES"));
    pie.b_.height = y + 10;
    p.bandas << pie.b_;
    d.paginas = {p};
    return d;
}

TDefinicionInforme DefinicionCartaPorte() {
    int n = 0;
    TDefinicionInforme d;
    d.nombre = QStringLiteral("frxReportCP");
    TPaginaInforme p = pagina();
    const QString datos = QStringLiteral("frxDBDCP");

    Banda m(n, QStringLiteral("MasterCP"), TipoBanda::DatosMaestro, 400, datos);
    // The waybill has no agency heading or authorized range, so its title and number are placed
    // here and its body starts at 64 instead of 94.
    TObjetoInforme& t = m.etiqueta(0, 0, kAncho, QStringLiteral("CARTA DE PORTE"), true, 13);
    t.alineacion = Alineacion::Centro;
    t.height = 20;
    m.par(520, 24, 40, 180, QStringLiteral("No."), QStringLiteral("NUMERO")).fuente = TFuente{kArial, 10, true, false};
    m.par(520, 40, 40, 180, QStringLiteral("Fecha:"), QStringLiteral("FECHA"), QStringLiteral("Fecha"));
    m.par(0, 24, 110, 250, QStringLiteral("Documento de referencia:"), QStringLiteral("DOCUMENTOREF"));
    m.par(0, 40, 110, 250, QStringLiteral("Manifiesto:"), QStringLiteral("MANIFIESTO"));
    m.linea(58);
    double y = 64;
    const double alto = 3 * kAlto;
    m.bloque(0, y, 360, alto, QStringLiteral("Exportador / remitente:"), QStringLiteral("EXPORTADOR"));
    m.bloque(380, y, 360, alto, QStringLiteral("Consignatario:"), QStringLiteral("CONSIGNATARIO"));
    // Steps over a whole block: the caption line, the 42 units of the field and a gap of 4, which
    // is 60 in all. The second pair starts at 124 and the rows after it at 184.
    y += alto + kAlto + 4;
    m.bloque(0, y, 360, alto, QStringLiteral("Notificar a:"), QStringLiteral("NOTIFICAR"));
    m.bloque(380, y, 360, alto, QStringLiteral("Instrucciones del exportador:"), QStringLiteral("INSTRUCCIONES"));
    y += alto + kAlto + 4;
    m.par(0, y, 90, 270, QStringLiteral("Punto de salida:"), QStringLiteral("PUNTOSALIDA"));
    m.par(380, y, 90, 270, QStringLiteral("Punto de destino:"), QStringLiteral("PUNTODESTINO"));
    y += kAlto;
    m.par(0, y, 90, 270, QStringLiteral("Medio de transporte:"), QStringLiteral("CODMEDIOTRANS"));
    m.par(380, y, 90, 270, QStringLiteral("País de destino:"), QStringLiteral("PAISDESTINO"));
    y += kAlto + 4;
    m.linea(y);
    y += 4;
    m.par(0, y, 90, 270, QStringLiteral("Transportista:"), QStringLiteral("TRANSPORTISTA"));
    m.par(380, y, 40, 320, QStringLiteral("RTN:"), QStringLiteral("RTNTRANSPORTISTA"));
    y += kAlto;
    m.par(0, y, 90, 270, QStringLiteral("Conductor:"), QStringLiteral("NOMBRECONDUCTOR"));
    m.par(380, y, 40, 320, QStringLiteral("Licencia:"), QStringLiteral("LICENCIACOND"));
    y += kAlto;
    m.par(0, y, 90, 100, QStringLiteral("Placa:"), QStringLiteral("PLACATRANS"));
    m.par(200, y, 40, 130, QStringLiteral("Marca:"), QStringLiteral("MARCATRANS"));
    m.par(380, y, 60, 120, QStringLiteral("Contenedor:"), QStringLiteral("PLACACONT"));
    m.par(570, y, 50, 120, QStringLiteral("Marchamo:"), QStringLiteral("MARCHAMO"));
    y += kAlto;
    m.par(0, y, 90, 270, QStringLiteral("Portador:"), QStringLiteral("PORTADOR"));
    m.par(380, y, 60, 300, QStringLiteral("Guía:"), QStringLiteral("NROGUIA"));
    // The last row is at 262, which gives a height of 284 in place of the provisional 400.
    m.b_.height = y + kAlto + 8;
    p.bandas << m.b_;

    // Carries both weight and value, so the description is narrower than in the other two tables
    // and the table still ends at 652 + 88 = 740.
    lineas(n, p, m.b_.nombre,
           {{"No.", "NUMERO", 0, 30, ""},
            {"Cantidad", "CANTIDAD", 32, 70, "Cantidad"},
            {"Unidad", "UNICANTIDAD", 106, 50, ""},
            {"Descripción", "DESCRIPCION", 160, 280, ""},
            {"Marcas", "MARCAS", 444, 90, ""},
            {"Peso", "PESO", 536, 80, "Cantidad"},
            {"Unidad", "UNIPESO", 620, 30, ""},
            {"Valor", "VALOR", 652, 88, "Importe"}});

    // Attached to the master and appended after the lines, so the remarks come below the table.
    Banda pie(n, QStringLiteral("FooterCP"), TipoBanda::DatosDetalle, 80, {}, m.b_.nombre);
    pie.linea(2);
    pie.bloque(0, 6, kAncho, 56, QStringLiteral("Observaciones:"), datos + QStringLiteral(".OBSERVACIONES"));
    p.bandas << pie.b_;
    d.paginas = {p};
    return d;
}

} // namespace qbx::impresion
