/*
 * Lays out the FAUCA as five bands on one page: title, a grid of numbered boxes, column titles,
 * item rows and signatures. The boxes form the master band, the items are its detail, and the
 * column titles and signatures attach to the items by the name DetailData1. The functions share
 * one counter and must add their bands in that order. Column positions are written both in
 * kColumnas and in items, which have to agree.
 */
#include "qbx_deffauca.h"

#include "qbx_constructorbanda.h"

// Objects are named after their data set and field ("SelDatDecNOMDESTPROV"); labels and rules
// are numbered.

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
// DefinicionFAUCA sets margins but no page size, so this width holds only while the page's default
// width is 816.
constexpr double kAncho = 816 - 2 * kMargen; // Letter, portrait
constexpr double kAlto = 13;
const QString kArial = QStringLiteral("Arial");

class Banda : public TConstructorBanda {
public:
    Banda(int& contador, const QString& nombre, TipoBanda tipo, double alto, const QString& datos = {},
          const QString& padre = {})
        : TConstructorBanda(contador, {kAlto, kAncho}, nombre, tipo, alto, datos, padre) {}

    TObjetoInforme& etiqueta(double x, double y, double ancho, const QString& texto, double tamano = 7,
                             bool negrita = false) {
        // Qualified because the parameter texto hides the inherited method.
        return TConstructorBanda::texto(x, y, ancho, texto, TFuente{kArial, tamano, negrita, false});
    }
    // A numbered box of the form: its caption above, the value below, in a frame.
    void casilla(int numero, double x, double y, double ancho, const QString& titulo, const QString& nombreCampo) {
        // A box is 30 high: the caption starts 1 unit down and the value 15 down, on a line of 13
        // that ends 2 above the frame's bottom edge.
        marco(x, y, ancho, 2 * kAlto + 4);
        // The number is filled in first and the title last, so a title containing a percent marker
        // would be left as it is. Box 1 reads "1. Exportador".
        etiqueta(x + 2, y + 1, ancho - 4, QStringLiteral("%1. %2").arg(numero).arg(titulo), 6);
        campo(x + 4, y + kAlto + 2, ancho - 8, nombreCampo);
    }
};

TBandaInforme titulo(int& n) {
    Banda b(n, QStringLiteral("ReportTitle1"), TipoBanda::TituloReporte, 44);
    TObjetoInforme& t = b.etiqueta(0, 2, kAncho, QStringLiteral("FORMULARIO ADUANERO ÚNICO CENTROAMERICANO"), 12, true);
    t.alineacion = Alineacion::Centro;
    t.height = 18;
    TObjetoInforme& s = b.etiqueta(0, 22, kAncho, QStringLiteral("FAUCA"), 10, true);
    s.alineacion = Alineacion::Centro;
    s.height = 16;
    return b.b_;
}

TBandaInforme generales(int& n) {
    Banda b(n, QStringLiteral("MasterData1"), TipoBanda::DatosMaestro, 206, QStringLiteral("SelDatDec"));
    // Half the width is 370 and a quarter 185, so the four quarter boxes of a row start at 0, 185,
    // 370 and 555.
    const double mitad = kAncho / 2;
    // A step of 32 for boxes 30 high leaves 2 units between rows. The sixth row starts at 160 and
    // ends at 190, inside the band's fixed 206; a seventh would need a higher band.
    const double fila = 2 * kAlto + 6;
    b.casilla(1, 0, 0, mitad, QStringLiteral("Exportador"), QStringLiteral("NomExportador"));
    b.casilla(2, mitad, 0, mitad, QStringLiteral("Dirección del exportador"), QStringLiteral("DirExportador"));
    b.casilla(3, 0, fila, mitad, QStringLiteral("Importador / consignatario"), QStringLiteral("NOMDESTPROV"));
    b.casilla(4, mitad, fila, mitad, QStringLiteral("Dirección del importador"), QStringLiteral("DOMDESTPROV"));
    b.casilla(5, 0, 2 * fila, mitad / 2, QStringLiteral("País de origen"), QStringLiteral("DescPaisOrigen"));
    b.casilla(6, mitad / 2, 2 * fila, mitad / 2, QStringLiteral("País de procedencia"), QStringLiteral("DescPaisProc"));
    b.casilla(7, mitad, 2 * fila, mitad / 2, QStringLiteral("País de destino"), QStringLiteral("DescPaisDestino"));
    b.casilla(8, 3 * mitad / 2, 2 * fila, mitad / 2, QStringLiteral("País consignatario"),
              QStringLiteral("PaisConsignatario"));
    b.casilla(9, 0, 3 * fila, mitad / 2, QStringLiteral("Aduana de salida"), QStringLiteral("NomAduana"));
    b.casilla(10, mitad / 2, 3 * fila, mitad / 2, QStringLiteral("Aduana de destino"),
              QStringLiteral("NomAduanaDestino"));
    b.casilla(11, mitad, 3 * fila, mitad / 2, QStringLiteral("Condición de entrega"),
              QStringLiteral("CONDICIONENTREGA"));
    b.casilla(12, 3 * mitad / 2, 3 * fila, mitad / 2, QStringLiteral("Divisa"), QStringLiteral("DIVISAFACTURA"));
    b.casilla(13, 0, 4 * fila, mitad / 2, QStringLiteral("Valor de la factura"), QStringLiteral("TOTALFACTURA"));
    b.casilla(14, mitad / 2, 4 * fila, mitad / 2, QStringLiteral("Flete"), QStringLiteral("TOTALFLETE"));
    b.casilla(15, mitad, 4 * fila, mitad / 2, QStringLiteral("Seguro"), QStringLiteral("TOTALSEGURO"));
    b.casilla(16, 3 * mitad / 2, 4 * fila, mitad / 2, QStringLiteral("Peso bruto"), QStringLiteral("PESOBRUTO"));
    b.casilla(17, 0, 5 * fila, mitad / 2, QStringLiteral("Bultos"), QStringLiteral("CANTIDADBULTOS"));
    b.casilla(18, mitad / 2, 5 * fila, mitad / 2, QStringLiteral("Registro"), QStringLiteral("IDREGISTRADA"));
    b.casilla(19, mitad, 5 * fila, mitad, QStringLiteral("Agencia aduanera"), QStringLiteral("NomAgencia"));
    return b.b_;
}

// Left edge and title of each item column. items repeats these positions as plain numbers, so
// moving a column means changing both places.
const QList<std::pair<double, QString>> kColumnas = {
    {0, QStringLiteral("Item")},          {40, QStringLiteral("Cantidad")},  {110, QStringLiteral("Unidad")},
    {190, QStringLiteral("Descripción")}, {470, QStringLiteral("Posición")}, {560, QStringLiteral("Origen")},
    {650, QStringLiteral("Valor FOB")}};

TBandaInforme columnas(int& n) {
    Banda b(n, QStringLiteral("Header1"), TipoBanda::EncabezadoDatos, 2 * kAlto + 4, {}, QStringLiteral("DetailData1"));
    b.etiqueta(0, 0, kAncho, QStringLiteral("DESCRIPCIÓN DE LAS MERCANCÍAS"), 8, true);
    // Every title gets 80 units whatever its column's width. "Item" has only 40 before the next
    // column starts, so a longer title there would run into "Cantidad".
    for (const auto& [x, texto] : kColumnas)
        b.etiqueta(x, kAlto + 1, 80, texto, 7, true);
    b.linea(2 * kAlto + 2);
    return b.b_;
}

TBandaInforme items(int& n) {
    Banda b(n, QStringLiteral("DetailData1"), TipoBanda::DatosDetalle, kAlto + 2, QStringLiteral("SelDatDecL"),
            QStringLiteral("MasterData1"));
    // Each width stops 4 units short of the next column (36 of 40 here), except the last, which
    // runs to the margin.
    b.campo(0, 1, 36, QStringLiteral("NROITEM"), Alineacion::Derecha);
    b.campo(40, 1, 66, QStringLiteral("CANTCOMERCIAL"), Alineacion::Derecha);
    b.campo(110, 1, 76, QStringLiteral("DescUnidad"));
    b.campo(190, 1, 276, QStringLiteral("DESCRIPCION"));
    b.campo(470, 1, 86, QStringLiteral("POSARANCELARIA"));
    b.campo(560, 1, 86, QStringLiteral("DescPaisOrigen"));
    b.campo(650, 1, kAncho - 650, QStringLiteral("IMPORTEFOB"), Alineacion::Derecha);
    return b.b_;
}

TBandaInforme firmas(int& n) {
    Banda b(n, QStringLiteral("Footer1"), TipoBanda::PieDatos, 70, {}, QStringLiteral("DetailData1"));
    // Each signature line is 330 long, which leaves 80 units between the two.
    const double ancho = kAncho / 2 - 40;
    b.linea(46, 0, ancho);
    // linea takes the height first and the left edge second, the reverse of etiqueta and campo.
    b.linea(46, kAncho - ancho, ancho);
    TObjetoInforme& e = b.etiqueta(0, 50, ancho, QStringLiteral("Firma y sello del exportador"));
    e.alineacion = Alineacion::Centro;
    TObjetoInforme& a = b.etiqueta(kAncho - ancho, 50, ancho, QStringLiteral("Firma y sello de la autoridad"));
    a.alineacion = Alineacion::Centro;
    return b.b_;
}

} // namespace

TDefinicionInforme DefinicionFAUCA() {
    TDefinicionInforme d;
    d.nombre = QStringLiteral("frxReportFAUCA");
    TPaginaInforme p;
    p.margenIzquierdo = p.margenDerecho = kMargen;
    p.margenSuperior = p.margenInferior = 30;
    p.fuente = TFuente{kArial, 8, false, false};
    int n = 0;
    // A braced list is evaluated from left to right, so the counter numbers the objects in band
    // order. As arguments of an ordinary call the order would not be guaranteed.
    p.bandas = {titulo(n), generales(n), columnas(n), items(n), firmas(n)};
    d.paginas = {p};
    return d;
}

} // namespace qbx::impresion
