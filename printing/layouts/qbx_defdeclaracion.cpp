/*
 * Builds the definitions of three reports in memory, as pages made of bands and bands made of
 * objects placed by coordinates. Each public function starts a counter at 0 and passes it by
 * reference through its bands, so numbered object names do not repeat within a report, then
 * collects the bands in one page and returns the whole by value. Bands refer to one another by
 * name, and to data sets, fields and variables by name too, so a renamed string must change
 * wherever it is quoted. No data is read here.
 */
#include "qbx_definicionesreportes.h"

#include "qbx_constructorbanda.h"
#include "qbx_informe.h"

// The declaration sheet, the channel sheet and the list of declarations. Data objects are named
// after their data set and field ("SelDatDecREGIMEN"), variables after the variable
// ("memTituloReporte"); labels and rules are numbered.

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

namespace {

// Letter is 8.5 by 11 inches, so 816 by 1056 means 96 units to the inch. The printable width is
// 816 - 76 = 740, and on the portrait sheets x plus width has to stay within it: "Aforador:" in
// the header starts at 535 and its value ends at 535 + 45 + 160 = 740.
constexpr double kMargen = 38;
constexpr double kAncho = 816 - 2 * kMargen; // Letter, portrait
constexpr double kAlto = 13;                 // one line of the page's 8-point face

const QString kArial = QStringLiteral("Arial");

// Builds one band's objects; labels and rules get numbered names unique in the report.
class Banda : public TConstructorBanda {
public:
    // The counter is a reference to the caller's n and goes on from band to band; a fresh counter
    // for one band would repeat names already given in the report.
    Banda(int& contador, QString nombre, TipoBanda tipo, double alto, QString datos = {}, QString padre = {})
        : TConstructorBanda(contador, {kAlto, kAncho}, std::move(nombre), tipo, alto, std::move(datos),
                            std::move(padre)) {}

    // A fixed text.
    TObjetoInforme& etiqueta(double x, double y, double ancho, const QString& texto, bool negrita = true,
                             double tamano = 0) {
        // A size of 0 means "not given". Bold text without a size gets Arial 8, plain text with
        // size 7 gets Arial 7, and plain text without a size passes no face of its own. The calls
        // are qualified because the parameter texto hides the method of the same name.
        if (negrita || tamano > 0)
            return TConstructorBanda::texto(x, y, ancho, texto,
                                            TFuente{kArial, tamano > 0 ? tamano : 8, negrita, false});
        return TConstructorBanda::texto(x, y, ancho, texto);
    }
    // An amount or quantity: right-aligned, nothing printed for -1.
    TObjetoInforme& importe(double x, double y, double ancho, const QString& nombre) {
        TObjetoInforme& o = campo(x, y, ancho, nombre, Alineacion::Derecha);
        // The assignment replaces the object's whole list of hooks, so a further hook has to be
        // appended after importe returns. A plain campo has no such hook, which is why amounts do
        // not go through par.
        o.ganchos = {TGancho{TipoGancho::OcultaMenosUno, {}}};
        return o;
    }
    // A label and, after it, a field or variable (":" in front of a variable's name).
    TObjetoInforme& par(double x, double y, double anchoEtiqueta, double anchoValor, const QString& texto,
                        const QString& valor) {
        // The label's face is replaced right after it is made, so labels of pairs are 7 points.
        // What par returns is the value's object and not the label: a caller that sets a font or a
        // wrap on the result changes the value alone.
        etiqueta(x, y, anchoEtiqueta, texto, false).fuente = TFuente{kArial, 7, false, false};
        // With ("Canal:", ":Canal") at x 415 and widths 35 and 80, the label starts at 415 and the
        // variable Canal fills 450 to 530. Without the colon the same name would be taken as a
        // field.
        if (valor.startsWith(QLatin1Char(':')))
            return variable(x + anchoEtiqueta, y, anchoValor, valor.mid(1));
        return campo(x + anchoEtiqueta, y, anchoValor, valor);
    }
    // A section's title on a shaded rule.
    void titulo(double y, const QString& texto) {
        // The text starts at y + 1 and the rule falls at y + 15. The sections of generales put
        // their first row 18 below the title, just clear of the rule: titles at 0, 176 and 226,
        // rows at 18, 194 and 244.
        etiqueta(0, y + 1, kAncho, texto, true, 9);
        linea(y + kAlto + 2);
    }
};

// The defaults give Letter portrait; the list of declarations passes the two sizes swapped for
// landscape. The side margins are the kMargen that kAncho was worked out from, so changing them
// here alone would put the 740 units out of step with the page.
TPaginaInforme pagina(double ancho = 816, double alto = 1056) {
    TPaginaInforme p;
    p.width = ancho;
    p.height = alto;
    p.margenIzquierdo = p.margenDerecho = kMargen;
    p.margenSuperior = p.margenInferior = 30;
    p.fuente = TFuente{kArial, 8, false, false};
    return p;
}

// The sheets' shared header: the regime's name, its kind, the registration and the channel.
TBandaInforme encabezado(int& n, const QString& subtitulo) {
    // The height of 78 has to hold the title (0 to 20), the subtitle's line, the two rows of pairs
    // at 40 and 54, and the rule at 72.
    Banda b(n, QStringLiteral("PageHeader1"), TipoBanda::EncabezadoPagina, 78);
    TObjetoInforme& t = b.variable(0, 0, kAncho, QStringLiteral("TituloReporte"));
    t.alineacion = Alineacion::Centro;
    t.height = 20;
    t.fuente = TFuente{kArial, 13, true, false};
    TObjetoInforme& s = b.etiqueta(0, 20, kAncho, subtitulo, true, 10);
    s.alineacion = Alineacion::Centro;
    // Shares the subtitle's line: the subtitle is centred over the full width, while this one
    // keeps to the first 200 units at the left.
    b.variable(0, 20, 200, QStringLiteral("TipoRegimen"));
    // Wide enough for the whole codes on a dot-matrix grid as well.
    b.par(0, 40, 70, 170, QStringLiteral("Registro:"), QStringLiteral(":NroRegistro"));
    b.par(245, 40, 50, 115, QStringLiteral("Boletín:"), QStringLiteral(":NroBoletin"));
    b.par(415, 40, 35, 80, QStringLiteral("Canal:"), QStringLiteral(":Canal"));
    b.par(535, 40, 45, 160, QStringLiteral("Aforador:"), QStringLiteral(":Aforador"));
    // This band is built without a data set, so its fields carry theirs in front of the name.
    // Bands built on a data set, such as MasterData1, give the bare field name.
    b.par(0, 54, 70, 170, QStringLiteral("Referencia:"), QStringLiteral("SelDatDec.REFEXTERNA"));
    b.par(245, 54, 50, 115, QStringLiteral("Fecha:"), QStringLiteral("SelDatDec.FREGISTRO"));
    b.linea(72);
    return b.b_;
}

TBandaInforme pie(int& n) {
    Banda b(n, QStringLiteral("PageFooter1"), TipoBanda::PiePagina, 22);
    b.linea(4);
    b.etiqueta(0, 7, 300, QStringLiteral("QORVA - QBX"), false);
    return b.b_;
}

// A data header: the section's title and its column captions.
TBandaInforme columnas(int& n, const QString& nombre, const QString& padre, const QString& titulo,
                       const QList<std::pair<double, QString>>& captions, double sangria = 0) {
    // A positive sangria marks the header of a subsection: height 30, a 7-point title without a
    // rule, captions at 14. Without it the header is 34 high, with a ruled title and captions at
    // 19. The padre argument is the name of the data band the captions belong to, which the
    // callers add afterwards.
    Banda b(n, nombre, TipoBanda::EncabezadoDatos, sangria > 0 ? 2 * kAlto + 4 : 2 * kAlto + 8, {}, padre);
    if (sangria > 0)
        b.etiqueta(sangria, 1, kAncho - sangria, titulo, true, 7);
    else
        b.titulo(2, titulo);
    // The x of a caption is used as given and sangria is not added, so indented callers add it
    // themselves. An empty list leaves just the title, as for the items and the transport means,
    // whose bands carry their own labels.
    for (const auto& [x, texto] : captions)
        b.etiqueta(x, sangria > 0 ? kAlto + 1 : kAlto + 6, 140, texto, false).fuente = TFuente{kArial, 7, false, true};
    return b.b_;
}

// The header record: parties, places, values, transport and remarks.
TBandaInforme generales(int& n) {
    // The band is 320 high and its last object, the remark, ends at 288 + 26 = 314. Rows are 14
    // apart, one more than the line height, so a new row means moving all that follows and raising
    // this height.
    Banda b(n, QStringLiteral("MasterData1"), TipoBanda::DatosMaestro, 320, QStringLiteral("SelDatDec"));
    // The right-hand column starts at 370. In both columns a label of 110 and a code of 40 end 150
    // units in, which is where the variable printed after the code begins.
    const double c2 = kAncho / 2;
    b.titulo(0, QStringLiteral("DATOS GENERALES"));
    b.par(0, 18, 110, 40, QStringLiteral("Aduana de registro:"), QStringLiteral("ADUANA"));
    b.variable(150, 18, c2 - 155, QStringLiteral("AduanaRegistro"));
    b.par(c2, 18, 110, 40, QStringLiteral("Aduana ingreso/salida:"), QStringLiteral("ADUANAINGSAL"));
    b.variable(c2 + 150, 18, c2 - 150, QStringLiteral("AduanaIngSalida"));
    b.par(0, 32, 110, 40, QStringLiteral("Régimen:"), QStringLiteral("REGIMEN"));
    b.par(c2, 32, 110, 100, QStringLiteral("Declarante:"), QStringLiteral("IDDECLARANTE"));
    // Starts where the pair before it ends: 110 for the label and 100 for IDDECLARANTE make c2 +
    // 210.
    b.campo(c2 + 210, 32, c2 - 210, QStringLiteral("NOMDECLARA"));
    b.par(0, 46, 110, 90, QStringLiteral("Importador/Exportador:"), QStringLiteral("RUCIMPOEXPO"));
    b.variable(200, 46, kAncho - 200, QStringLiteral("NomImportador"));
    // There is no colon, so DirExportador is a field of SelDatDec in spite of its mixed case, and
    // does not belong in variablesEncabezado. NomImportador, one row above, is a variable and
    // does.
    b.par(0, 60, 110, kAncho - 110, QStringLiteral("Dirección:"), QStringLiteral("DirExportador"));
    b.par(0, 74, 110, 90, QStringLiteral("Agente aduanero:"), QStringLiteral("RUCEMPRESA"));
    b.variable(200, 74, kAncho - 200, QStringLiteral("NomAgente"));
    b.par(0, 88, 110, 90, QStringLiteral("Proveedor/Destinatario:"), QStringLiteral("DOCDESTPROV"));
    b.campo(200, 88, kAncho - 200, QStringLiteral("NOMDESTPROV"));
    b.par(0, 102, 110, kAncho - 110, QStringLiteral("Domicilio:"), QStringLiteral("DOMDESTPROV"));
    b.par(0, 116, 110, 20, QStringLiteral("País de origen:"), QStringLiteral("PAISORIGEN"));
    // The field PAISORIGEN and the variable PaisOrigen differ in case alone but are two sources.
    // The field fills 110 to 130 and the variable follows it.
    b.variable(130, 116, c2 - 135, QStringLiteral("PaisOrigen"));
    b.par(c2, 116, 110, 20, QStringLiteral("Procedencia/destino:"), QStringLiteral("PAISPROCDESTINO"));
    b.variable(c2 + 130, 116, c2 - 130, QStringLiteral("PaisProcDestino"));
    b.par(0, 130, 110, c2 - 115, QStringLiteral("País consignatario:"), QStringLiteral("PaisConsignatario"));
    b.par(c2, 130, 110, 20, QStringLiteral("País de destino:"), QStringLiteral("PAISDESTINO"));
    b.campo(c2 + 130, 130, c2 - 130, QStringLiteral("DescPaisDestino"));
    b.par(0, 144, 110, 30, QStringLiteral("Condición de entrega:"), QStringLiteral("CONDICIONENTREGA"));
    b.variable(140, 144, c2 - 145, QStringLiteral("CondEntrega"));
    b.par(c2, 144, 110, 25, QStringLiteral("Divisa:"), QStringLiteral("DIVISAFACTURA"));
    b.variable(c2 + 135, 144, 110, QStringLiteral("DivisaFactura"));
    // Put together from etiqueta and importe because par would print its value as a plain field,
    // left as it is for -1. The label's face is set by hand to match those of par.
    b.etiqueta(c2 + 228, 144, 72, QStringLiteral("Tipo de cambio:"), false).fuente = TFuente{kArial, 7, false, false};
    b.importe(c2 + 300, 144, 70, QStringLiteral("COTDIVFACTURA"));
    b.par(0, 158, 110, 100, QStringLiteral("Factura:"), QStringLiteral("NROFACTURA"));
    b.par(c2, 158, 110, 100, QStringLiteral("Forma de pago:"), QStringLiteral("FORMAPAGO"));

    b.titulo(176, QStringLiteral("VALORES"));
    const QStringList valores = {QStringLiteral("TOTALFACTURA"), QStringLiteral("TOTALFLETE"),
                                 QStringLiteral("TOTALSEGURO"), QStringLiteral("IMPORTEOGASTOS"),
                                 QStringLiteral("TOTALALMACENAJE")};
    const QStringList titulos = {QStringLiteral("Factura"), QStringLiteral("Flete"), QStringLiteral("Seguro"),
                                 QStringLiteral("Otros gastos"), QStringLiteral("Almacenaje")};
    // Five amounts share 740 units: columns of 148, of which 138 are used, so the third runs from
    // 296 to 434. Titles are right-aligned to stand over the right-aligned figures.
    const double col = kAncho / valores.size();
    // valores and titulos are parallel lists, and the loop runs over the first while indexing the
    // second. A field added without its title would read past the end of titulos.
    for (int i = 0; i < valores.size(); ++i) {
        b.etiqueta(i * col, 194, col - 10, titulos[i]).alineacion = Alineacion::Derecha;
        b.importe(i * col, 208, col - 10, valores[i]);
    }

    b.titulo(226, QStringLiteral("TRANSPORTE Y CARGA"));
    b.par(0, 244, 70, 110, QStringLiteral("Manifiesto:"), QStringLiteral("MANIFIESTO"));
    b.par(180, 244, 100, 140, QStringLiteral("Título de transporte:"), QStringLiteral("TITULOTRANSPORTE"));
    b.par(425, 244, 55, 60, QStringLiteral("Depósito:"), QStringLiteral("DEPALMACENAMIENTO"));
    b.par(545, 244, 65, 130, QStringLiteral("Medio:"), QStringLiteral("MEDIOTRANS"));
    b.etiqueta(0, 258, 70, QStringLiteral("Peso bruto:"), false).fuente = TFuente{kArial, 7, false, false};
    b.importe(70, 258, 80, QStringLiteral("PESOBRUTO"));
    b.etiqueta(180, 258, 50, QStringLiteral("Bultos:"), false).fuente = TFuente{kArial, 7, false, false};
    b.importe(230, 258, 60, QStringLiteral("CANTIDADBULTOS"));
    b.campo(295, 258, 30, QStringLiteral("CLASEBULTOS"));
    b.par(425, 258, 55, 60, QStringLiteral("Ítems:"), QStringLiteral("CANITEMS"));
    b.par(0, 272, 70, 30, QStringLiteral("Tránsito a:"), QStringLiteral("ADUANATRANSDESTINO"));
    b.campo(100, 272, 180, QStringLiteral("NomPueroEmbarque"));
    b.par(285, 272, 40, 60, QStringLiteral("Ruta:"), QStringLiteral("RUTATRANSITO"));
    b.par(425, 272, 55, 60, QStringLiteral("Depósito:"), QStringLiteral("DEPADUANATRANSITO"));
    // par hands back the value, so the wrap and the two-line height fall on the remark's text and
    // leave its label alone.
    TObjetoInforme& comentario =
        b.par(0, 288, 70, kAncho - 70, QStringLiteral("Comentario:"), QStringLiteral("COMENTARIO"));
    comentario.ajusteLinea = true;
    comentario.height = 2 * kAlto;
    return b.b_;
}

// The items and what hangs from each: liquidation, taxes, documents, advantages, data.
QList<TBandaInforme> items(int& n, const QString& padre) {
    QList<TBandaInforme> bandas;
    // The header names DetailData1 before that band is built. The link is by name, so nothing has
    // to exist yet, but the string must match the one given to the band below.
    bandas << columnas(n, QStringLiteral("HeaderItems"), QStringLiteral("DetailData1"), QStringLiteral("ÍTEMS"), {});

    // The band's last row starts at 100 and ends at 113, inside the height of 116. The padre
    // passed in is the master band of the sheet, and the subdetail bands further down name this
    // band as their own parent.
    Banda b(n, QStringLiteral("DetailData1"), TipoBanda::DatosDetalle, 116, QStringLiteral("SelDatDecL"), padre);
    b.linea(0);
    // The bold 8-point face goes to the item's number, since par returns the value; the word in
    // front stays at 7 points.
    b.par(0, 3, 30, 30, QStringLiteral("Ítem"), QStringLiteral("NROITEM")).fuente = TFuente{kArial, 8, true, false};
    b.par(65, 3, 45, 95, QStringLiteral("Posición:"), QStringLiteral("POSARANCELARIA"));
    b.par(210, 3, 30, 20, QStringLiteral("Tipo:"), QStringLiteral("TIPOITEM"));
    b.campo(260, 3, 140, QStringLiteral("DescTipoItem"));
    b.par(405, 3, 35, 25, QStringLiteral("Estado:"), QStringLiteral("ESTADOMERCANCIA"));
    b.par(465, 3, 75, 200, QStringLiteral("Cuota/convenio:"), QStringLiteral("CUOTAARANCELARIA"));
    b.campo(640, 3, 100, QStringLiteral("CONVENIOPERFACTIVO"));
    TObjetoInforme& descripcion = b.campo(0, 17, kAncho, QStringLiteral("DESCRIPCION"));
    descripcion.ajusteLinea = true;
    // Two lines of 13 from y 17 end at 43, one unit above the next row at 44; a third line would
    // need the rows below moved down.
    descripcion.height = 2 * kAlto;
    b.par(0, 44, 45, 20, QStringLiteral("Origen:"), QStringLiteral("PAISORIGEN"));
    b.campo(65, 44, 180, QStringLiteral("DescPaisOrigen"));
    b.par(250, 44, 65, 20, QStringLiteral("Adquisición:"), QStringLiteral("PAISADQUISICION"));
    b.campo(335, 44, 180, QStringLiteral("DescPaisAdq"));
    b.par(520, 44, 75, 145, QStringLiteral("Exoneración:"), QStringLiteral("NROEXONERACIONADU"));

    struct Col {
        const char* titulo;
        const char* campo;
    };
    // Spreads one row of amounts evenly over the width. With five entries a column is 148 wide:
    // the second has its label at 148 and its value from 188 to 291, leaving 5 units before the
    // third. The label box of 55 reaches 15 units into the value's, which works because values are
    // aligned right and captions are short.
    auto fila = [&](double y, const QList<Col>& cols) {
        const double ancho = kAncho / cols.size();
        for (int i = 0; i < cols.size(); ++i) {
            // Titles hold accented letters and are read as UTF-8; the field names are plain ASCII,
            // for which Latin-1 gives the same text.
            b.etiqueta(i * ancho, y, 55, QString::fromUtf8(cols[i].titulo), false).fuente =
                TFuente{kArial, 7, false, true};
            b.importe(i * ancho + 40, y, ancho - 45, QString::fromLatin1(cols[i].campo));
        }
    };
    fila(58, {{"Cantidad", "CANTCOMERCIAL"},
              {"Estadística", "CANTESTADISTICA"},
              {"Peso neto", "PESONETO"},
              {"Peso bruto", "PESOBRUTO"},
              {"Bultos", "CANTBULTOS"}});
    fila(72, {{"FOB", "IMPORTEFOB"},
              {"Flete", "IMPORTEFLETE"},
              {"Seguro", "IMPORTESEGURO"},
              {"Otros", "IMPORTEOGASTOS"},
              {"Almacenaje", "IMPORTEALMACENAJE"}});
    fila(86, {{"DAI %", "GravDAI"},
              {"ISV %", "GravISV"},
              {"Selectivo", "GravSEL"},
              {"Pagado", "TotalPagado"},
              {"Ajuste +", "AJUSTEAINCLUIR"}});
    // The first three pairs start at 0, 148 and 296, under the columns of the rows above. The last
    // starts at 520 instead, in line with "Exoneración:".
    b.par(0, 100, 45, 100, QStringLiteral("Unidad:"), QStringLiteral("DescUnidad"));
    b.par(148, 100, 75, 100, QStringLiteral("U. estadística:"), QStringLiteral("DescUnidadEstad"));
    b.par(296, 100, 75, 150, QStringLiteral("Ítem asociado:"), QStringLiteral("NROITEMASOC"));
    b.par(520, 100, 75, 145, QStringLiteral("Resolución:"), QStringLiteral("NRORESOLUCION"));
    bandas << b.b_;

    // What hangs from each item, indented.
    constexpr double s = 40;
    // From here each group is a header followed by its subdetail band, the header naming that band
    // and the band naming DetailData1. The captions include s in their x, and s is passed once
    // more as sangria to get the small, unruled title.
    bandas << columnas(n, QStringLiteral("HeaderLiqItem"), QStringLiteral("SubdetailLiqItem"),
                       QStringLiteral("Liquidación del ítem"),
                       {{s, QStringLiteral("Valor aduana")},
                        {s + 140, QStringLiteral("Ajustado")},
                        {s + 280, QStringLiteral("Ajustado imp.")},
                        {s + 420, QStringLiteral("A pagar")},
                        {s + 560, QStringLiteral("A garantizar")}},
                       s);
    Banda liq(n, QStringLiteral("SubdetailLiqItem"), TipoBanda::DatosSubdetalle, kAlto, QStringLiteral("SelDatDecLiq"),
              QStringLiteral("DetailData1"));
    // The offsets repeat those of the captions, so a column has to be moved in both places. The
    // last one ends at 40 + 560 + 120 = 720, inside the 740 units.
    liq.importe(s, 0, 120, QStringLiteral("VALORADUANA"));
    liq.importe(s + 140, 0, 120, QStringLiteral("VALORADUANAAJUS"));
    liq.importe(s + 280, 0, 120, QStringLiteral("VALORADUANAAJUSIMP"));
    liq.importe(s + 420, 0, 120, QStringLiteral("TOTALAPAGARLIQ"));
    liq.importe(s + 560, 0, 120, QStringLiteral("TOTALAGARANTIZARLIQ"));
    bandas << liq.b_;

    bandas << columnas(n, QStringLiteral("HeaderTributosItem"), QStringLiteral("SubdetailTributosItem"),
                       QStringLiteral("Tributos del ítem"),
                       {{s, QStringLiteral("Concepto")},
                        {s + 80, QStringLiteral("Obligación")},
                        {s + 160, QStringLiteral("Base imponible")},
                        {s + 300, QStringLiteral("Tasa")},
                        {s + 400, QStringLiteral("Importe")}},
                       s);
    Banda trib(n, QStringLiteral("SubdetailTributosItem"), TipoBanda::DatosSubdetalle, kAlto,
               QStringLiteral("SelDatDecT"), QStringLiteral("DetailData1"));
    trib.campo(s, 0, 70, QStringLiteral("CONCEPTO"));
    trib.campo(s + 80, 0, 70, QStringLiteral("TIPOOBLIGACION"));
    trib.importe(s + 160, 0, 120, QStringLiteral("BASEIMPONIBLE"));
    trib.importe(s + 300, 0, 80, QStringLiteral("TASA"));
    trib.importe(s + 400, 0, 120, QStringLiteral("IMPORTE"));
    bandas << trib.b_;

    bandas << columnas(n, QStringLiteral("HeaderDoctosItem"), QStringLiteral("SubdetailDoctosItem"),
                       QStringLiteral("Documentos del ítem"),
                       {{s, QStringLiteral("Código")},
                        {s + 40, QStringLiteral("Documento")},
                        {s + 280, QStringLiteral("Referencia")},
                        {s + 620, QStringLiteral("Presencia")}},
                       s);
    // The item's documents come from TblDoctosDecItem and those of the whole declaration from
    // SelDoctosDec. Both bands use the same field names, so the data set is what tells them apart.
    Banda doc(n, QStringLiteral("SubdetailDoctosItem"), TipoBanda::DatosSubdetalle, kAlto,
              QStringLiteral("TblDoctosDecItem"), QStringLiteral("DetailData1"));
    doc.campo(s, 0, 35, QStringLiteral("CODDOCUMENTO"));
    doc.campo(s + 40, 0, 235, QStringLiteral("DescCodDocumento"));
    doc.campo(s + 280, 0, 335, QStringLiteral("REFERENCIA"));
    doc.campo(s + 620, 0, 40, QStringLiteral("PRESENCIA"));
    bandas << doc.b_;

    bandas << columnas(n, QStringLiteral("HeaderVentajasItem"), QStringLiteral("SubdetailVentajasItem"),
                       QStringLiteral("Ventajas del ítem"),
                       {{s, QStringLiteral("Código")}, {s + 140, QStringLiteral("Ventaja")}}, s);
    Banda ven(n, QStringLiteral("SubdetailVentajasItem"), TipoBanda::DatosSubdetalle, kAlto,
              QStringLiteral("SelVentajasItm"), QStringLiteral("DetailData1"));
    ven.campo(s, 0, 135, QStringLiteral("CODVENTAJA"));
    ven.campo(s + 140, 0, 400, QStringLiteral("DescVentaja"));
    bandas << ven.b_;

    bandas << columnas(
        n, QStringLiteral("HeaderInfoCompItem"), QStringLiteral("SubdetailInfoCompItem"),
        QStringLiteral("Datos complementarios del ítem"),
        {{s, QStringLiteral("Código")}, {s + 100, QStringLiteral("Dato")}, {s + 320, QStringLiteral("Valor")}}, s);
    Banda inf(n, QStringLiteral("SubdetailInfoCompItem"), TipoBanda::DatosSubdetalle, kAlto,
              QStringLiteral("SelInfoCompItem"), QStringLiteral("DetailData1"));
    inf.campo(s, 0, 95, QStringLiteral("CODDATOCOMP"));
    inf.campo(s + 100, 0, 215, QStringLiteral("DescInfoComp"));
    inf.campo(s + 320, 0, 360, QStringLiteral("VALOR"));
    bandas << inf.b_;
    return bandas;
}

// Documents, complementary data, transport means, packages and taxes of the declaration.
QList<TBandaInforme> anexosDeclaracion(int& n, const QString& padre, bool completos) {
    // The full sheet passes completos as true; the channel sheet passes false and gets the
    // documents and the transport means alone. Band names here lack the "Item" ending of those
    // built by items(), which keeps HeaderDoctos and HeaderDoctosItem distinct in the one report
    // that holds both.
    QList<TBandaInforme> bandas;
    bandas << columnas(n, QStringLiteral("HeaderDoctos"), QStringLiteral("DetailDoctos"), QStringLiteral("DOCUMENTOS"),
                       {{0, QStringLiteral("Código")},
                        {40, QStringLiteral("Documento")},
                        {300, QStringLiteral("Referencia")},
                        {660, QStringLiteral("Presencia")}});
    Banda doc(n, QStringLiteral("DetailDoctos"), TipoBanda::DatosDetalle, kAlto, QStringLiteral("SelDoctosDec"), padre);
    doc.campo(0, 0, 35, QStringLiteral("CODDOCUMENTO"));
    doc.campo(40, 0, 255, QStringLiteral("DescCodDocumento"));
    doc.campo(300, 0, 355, QStringLiteral("REFERENCIA"));
    doc.campo(660, 0, 60, QStringLiteral("PRESENCIA"));
    bandas << doc.b_;

    if (completos) {
        bandas << columnas(
            n, QStringLiteral("HeaderInfoComp"), QStringLiteral("DetailInfoComp"),
            QStringLiteral("DATOS COMPLEMENTARIOS"),
            {{0, QStringLiteral("Código")}, {100, QStringLiteral("Dato")}, {340, QStringLiteral("Valor")}});
        Banda inf(n, QStringLiteral("DetailInfoComp"), TipoBanda::DatosDetalle, kAlto, QStringLiteral("SelInfoCompDec"),
                  padre);
        inf.campo(0, 0, 95, QStringLiteral("CODDATOCOMP"));
        inf.campo(100, 0, 235, QStringLiteral("DescInfoComp"));
        inf.campo(340, 0, 400, QStringLiteral("VALOR"));
        bandas << inf.b_;
    }

    bandas << columnas(n, QStringLiteral("HeaderMedios"), QStringLiteral("DetailMedios"),
                       QStringLiteral("MEDIOS DE TRANSPORTE"), {});
    // Four rows of 13, at 0, 13, 26 and 39, end at 52; the 4 units left over separate one
    // transport means from the next.
    Banda med(n, QStringLiteral("DetailMedios"), TipoBanda::DatosDetalle, 4 * kAlto + 4,
              QStringLiteral("SelMediosTrans"), padre);
    med.par(0, 0, 70, 90, QStringLiteral("Transportista:"), QStringLiteral("CODIGOTRANS"));
    med.campo(165, 0, 330, QStringLiteral("NomTransportista"));
    med.par(500, 0, 55, 20, QStringLiteral("País:"), QStringLiteral("PAISCONDUCTOR"));
    med.campo(575, 0, 165, QStringLiteral("NomPais"));
    med.par(0, kAlto, 70, 200, QStringLiteral("Conductor:"), QStringLiteral("NOMBRECONDUCTOR"));
    med.par(275, kAlto, 60, 140, QStringLiteral("Documento:"), QStringLiteral("DOCCONDUCTOR"));
    med.par(500, kAlto, 55, 185, QStringLiteral("Licencia:"), QStringLiteral("LICCONDUCTOR"));
    med.par(0, 2 * kAlto, 70, 90, QStringLiteral("Matrícula:"), QStringLiteral("MATRICULATRANS"));
    med.par(165, 2 * kAlto, 40, 100, QStringLiteral("Marca:"), QStringLiteral("MARCATRANS"));
    med.par(310, 2 * kAlto, 30, 30, QStringLiteral("Ejes:"), QStringLiteral("NROEJESTRANS"));
    med.etiqueta(375, 2 * kAlto, 40, QStringLiteral("Peso:"), false).fuente = TFuente{kArial, 7, false, false};
    med.importe(400, 2 * kAlto, 80, QStringLiteral("PESOTRANS"));
    med.par(500, 2 * kAlto, 55, 80, QStringLiteral("Contenedor:"), QStringLiteral("NROCONTENEDOR"));
    med.par(640, 2 * kAlto, 45, 55, QStringLiteral("Marchamo:"), QStringLiteral("NROMARCHAMO"));
    med.par(0, 3 * kAlto, 70, 90, QStringLiteral("Remolque:"), QStringLiteral("MATRICULAREM"));
    med.par(165, 3 * kAlto, 40, 30, QStringLiteral("Ejes:"), QStringLiteral("NROEJESREM"));
    med.etiqueta(240, 3 * kAlto, 40, QStringLiteral("Peso:"), false).fuente = TFuente{kArial, 7, false, false};
    med.importe(245, 3 * kAlto, 80, QStringLiteral("PESOREM"));
    med.par(330, 3 * kAlto, 40, 90, QStringLiteral("Motor:"), QStringLiteral("MOTORTRANS"));
    med.par(500, 3 * kAlto, 55, 185, QStringLiteral("Chasis:"), QStringLiteral("CHASISTRANS"));
    bandas << med.b_;

    // What follows, packages and taxes, belongs to the full sheet. A band meant for both sheets
    // must be added above this return.
    if (!completos)
        return bandas;

    // These captions do not start at the left edge of the figures: "Cantidad" at 100 stands over a
    // box from 60 to 180 and "Peso" at 260 over one from 200 to 320, nearer to where right-aligned
    // numbers print.
    bandas << columnas(
        n, QStringLiteral("HeaderBultos"), QStringLiteral("DetailBultos"), QStringLiteral("BULTOS"),
        {{0, QStringLiteral("Línea")}, {100, QStringLiteral("Cantidad")}, {260, QStringLiteral("Peso")}});
    Banda bul(n, QStringLiteral("DetailBultos"), TipoBanda::DatosDetalle, kAlto, QStringLiteral("SelBultosDec"), padre);
    bul.campo(0, 0, 60, QStringLiteral("NROLINEA"));
    bul.importe(60, 0, 120, QStringLiteral("CANTAFECTADA"));
    bul.importe(200, 0, 120, QStringLiteral("PESOAFECTADO"));
    bandas << bul.b_;

    // The captions of the three amounts are shifted in the same way, 40 units into their boxes:
    // "Base imponible" at 200 over 160 to 280, "Tasa" at 340 over 300 to 380, "Importe" at 460
    // over 420 to 540.
    bandas << columnas(n, QStringLiteral("HeaderTributos"), QStringLiteral("DetailTributos"),
                       QStringLiteral("TRIBUTOS DE LA DECLARACIÓN"),
                       {{0, QStringLiteral("Concepto")},
                        {80, QStringLiteral("Obligación")},
                        {200, QStringLiteral("Base imponible")},
                        {340, QStringLiteral("Tasa")},
                        {460, QStringLiteral("Importe")}});
    Banda trib(n, QStringLiteral("DetailTributos"), TipoBanda::DatosDetalle, kAlto, QStringLiteral("SelTributosDec"),
               padre);
    trib.campo(0, 0, 70, QStringLiteral("CONCEPTO"));
    trib.campo(80, 0, 70, QStringLiteral("TIPOOBLIGACION"));
    trib.importe(160, 0, 120, QStringLiteral("BASEIMPONIBLE"));
    trib.importe(300, 0, 80, QStringLiteral("TASA"));
    trib.importe(420, 0, 120, QStringLiteral("IMPORTE"));
    bandas << trib.b_;
    return bandas;
}

// The variables the sheets show, stored empty: one the flow does not set prints nothing.
QList<qbx::informes::TVariableInforme> variablesEncabezado() {
    // The fourteen names are those the two sheets use through variable() or a colon in par. A
    // variable newly placed on either sheet has to be listed here too, spelled the same, or the
    // definition will not declare it.
    QList<qbx::informes::TVariableInforme> v;
    for (const char* n :
         {"TituloReporte", "NroRegistro", "NomAgente", "PaisProcDestino", "PaisOrigen", "CondEntrega", "AduanaRegistro",
          "AduanaIngSalida", "DivisaFactura", "NomImportador", "NroBoletin", "Canal", "Aforador", "TipoRegimen"})
        v.append({QString::fromLatin1(n), QString()});
    return v;
}

} // namespace

TDefinicionInforme DefinicionReportDec() {
    // Starting again from 0 is fine, as names need to be unique within one report and not between
    // reports; MasterData1 and HeaderItems occur in both sheets.
    int n = 0;
    TDefinicionInforme d;
    d.nombre = QStringLiteral("frxReportDec");
    TPaginaInforme p = pagina();
    // Since C++17 the operands of << are evaluated left to right, so the header's labels take
    // their numbers before those of generales.
    p.bandas << encabezado(n, QStringLiteral("DECLARACIÓN DE MERCANCÍAS")) << generales(n);
    // The name must be the one generales gives its band. The annexes and the items both hang from
    // it, as siblings.
    p.bandas << anexosDeclaracion(n, QStringLiteral("MasterData1"), true);
    p.bandas << items(n, QStringLiteral("MasterData1"));
    p.bandas << pie(n);
    // The page is copied into the definition here, so bands added to p after this line would not
    // reach the report.
    d.paginas = {p};
    d.variables = variablesEncabezado();
    return d;
}

TDefinicionInforme DefinicionReportCanal() {
    int n = 0;
    TDefinicionInforme d;
    d.nombre = QStringLiteral("frxReportCanal");
    TPaginaInforme p = pagina();
    p.bandas << encabezado(n, QStringLiteral("CANAL DE SELECTIVIDAD"));

    Banda b(n, QStringLiteral("MasterData1"), TipoBanda::DatosMaestro, 190, QStringLiteral("SelDatDec"));
    // The frame runs from y 4 to 54 and holds the caption at 10 and the large channel text from 24
    // to 50; the rows below start at 64, clear of it.
    b.marco(0, 4, kAncho, 50);
    TObjetoInforme& rotulo = b.etiqueta(0, 10, kAncho, QStringLiteral("CANAL ASIGNADO"), true, 10);
    rotulo.alineacion = Alineacion::Centro;
    // The page header already shows the variable Canal under a name made from the variable's. This
    // second object on the same sheet gets an explicit name to keep the two apart.
    TObjetoInforme& canal = b.variable(0, 24, kAncho, QStringLiteral("Canal"), QStringLiteral("memCanalAsignado"));
    canal.alineacion = Alineacion::Centro;
    canal.height = 26;
    canal.fuente = TFuente{kArial, 18, true, false};
    const double c2 = kAncho / 2;
    b.par(0, 64, 110, 40, QStringLiteral("Aduana de registro:"), QStringLiteral("ADUANA"));
    b.variable(150, 64, c2 - 155, QStringLiteral("AduanaRegistro"));
    b.par(c2, 64, 110, 40, QStringLiteral("Aduana ingreso/salida:"), QStringLiteral("ADUANAINGSAL"));
    b.variable(c2 + 150, 64, c2 - 150, QStringLiteral("AduanaIngSalida"));
    b.par(0, 78, 110, 90, QStringLiteral("Importador/Exportador:"), QStringLiteral("RUCIMPOEXPO"));
    b.variable(200, 78, kAncho - 200, QStringLiteral("NomImportador"));
    b.par(0, 92, 110, 90, QStringLiteral("Agente aduanero:"), QStringLiteral("RUCEMPRESA"));
    b.variable(200, 92, kAncho - 200, QStringLiteral("NomAgente"));
    b.par(0, 106, 110, 20, QStringLiteral("País de origen:"), QStringLiteral("PAISORIGEN"));
    b.variable(130, 106, c2 - 135, QStringLiteral("PaisOrigen"));
    b.par(c2, 106, 110, 20, QStringLiteral("Procedencia/destino:"), QStringLiteral("PAISPROCDESTINO"));
    b.variable(c2 + 130, 106, c2 - 130, QStringLiteral("PaisProcDestino"));
    b.par(0, 120, 110, 110, QStringLiteral("Manifiesto:"), QStringLiteral("MANIFIESTO"));
    b.par(c2, 120, 110, 150, QStringLiteral("Título de transporte:"), QStringLiteral("TITULOTRANSPORTE"));
    b.par(0, 134, 110, 25, QStringLiteral("Divisa:"), QStringLiteral("DIVISAFACTURA"));
    b.variable(135, 134, c2 - 140, QStringLiteral("DivisaFactura"));
    // Written as label and importe rather than as a pair, so that -1 prints nothing; the label
    // keeps the default bold 8-point face.
    b.etiqueta(c2, 134, 110, QStringLiteral("Valor de factura:"));
    b.importe(c2 + 110, 134, 100, QStringLiteral("TOTALFACTURA"));
    b.par(0, 148, 110, 40, QStringLiteral("Ítems:"), QStringLiteral("CANITEMS"));
    b.etiqueta(c2, 148, 110, QStringLiteral("Peso bruto:"));
    b.importe(c2 + 110, 148, 100, QStringLiteral("PESOBRUTO"));
    b.par(0, 162, 110, 30, QStringLiteral("Condición de entrega:"), QStringLiteral("CONDICIONENTREGA"));
    b.variable(140, 162, c2 - 145, QStringLiteral("CondEntrega"));
    p.bandas << b.b_;
    // False leaves out the complementary data, the packages and the taxes, in keeping with a sheet
    // that shows its items in brief.
    p.bandas << anexosDeclaracion(n, QStringLiteral("MasterData1"), false);

    p.bandas << columnas(n, QStringLiteral("HeaderItems"), QStringLiteral("DetailData1"), QStringLiteral("ÍTEMS"),
                         {{0, QStringLiteral("Ítem")},
                          {40, QStringLiteral("Posición")},
                          {205, QStringLiteral("Descripción")},
                          {560, QStringLiteral("País de origen")},
                          {640, QStringLiteral("FOB")}});
    // The height of 28 leaves room for a description wrapped over two lines of 13. The band takes
    // the name DetailData1 as in the full sheet, but here nothing hangs from it.
    Banda it(n, QStringLiteral("DetailData1"), TipoBanda::DatosDetalle, 2 * kAlto + 2, QStringLiteral("SelDatDecL"),
             QStringLiteral("MasterData1"));
    it.campo(0, 0, 35, QStringLiteral("NROITEM"));
    it.campo(40, 0, 160, QStringLiteral("POSARANCELARIA"));
    TObjetoInforme& desc = it.campo(205, 0, 350, QStringLiteral("DESCRIPCION"));
    desc.ajusteLinea = true;
    desc.height = 2 * kAlto;
    it.campo(560, 0, 20, QStringLiteral("PAISORIGEN"));
    it.importe(620, 0, 120, QStringLiteral("IMPORTEFOB"));
    p.bandas << it.b_;
    p.bandas << pie(n);
    d.paginas = {p};
    d.variables = variablesEncabezado();
    return d;
}

TDefinicionInforme DefinicionListadoDec() {
    int n = 0;
    TDefinicionInforme d;
    d.nombre = QStringLiteral("frxListadoDec");
    // Landscape, two lines per declaration. Columns are laid out in characters of the dot-matrix
    // grid (ten to the inch), so the same layout holds its columns on both printers.
    TPaginaInforme p = pagina(1056, 816);
    // Landscape leaves 1056 - 76 = 980 units, so this width stands in for kAncho wherever the list
    // spans the page.
    const double ancho = 1056 - 2 * kMargen;
    constexpr double c = qbx::informes::kAnchoCaracterMatriz;
    constexpr double l = qbx::informes::kAltoLineaMatriz;

    struct Col {
        const char* titulo;
        const char* campo;
        int linea; // 0: first line, 1: second
        int columna, caracteres;
        bool importe;
    };
    // One table drives both the captions and the data, so the two cannot drift apart. Columns on a
    // line leave one blank character between them: NROID starts at 5 and is 7 long, ending before
    // 12, and REGIMEN starts at 13. The second line is the longest, 92 + 10 = 102 characters; at
    // ten to the inch a character is 9.6 units, making 979.2 of the 980 available.
    const QList<Col> cols = {{"Año", "ANIOID", 0, 0, 4, false},
                             {"Número", "NROID", 0, 5, 7, false},
                             {"Régimen", "REGIMEN", 0, 13, 4, false},
                             {"Aduana", "ADUANA", 0, 18, 4, false},
                             {"Referencia", "REFEXTERNA", 0, 23, 17, false},
                             {"RTN", "RUCIMPOEXPO", 0, 41, 14, false},
                             {"Registro", "IDREGISTRADA", 0, 56, 17, false},
                             {"Registrada", "FREGISTRO", 0, 74, 10, false},
                             {"Canal", "CANALASIGNADO", 0, 85, 2, false},
                             {"Estatus", "ESTATUS", 0, 88, 3, false},
                             {"Proveedor / destinatario", "NOMDESTPROV", 1, 5, 30, false},
                             {"Valor total", "VALORTOTAL", 1, 36, 13, true},
                             {"Liquidado", "VALORLIQUIDADO", 1, 50, 13, true},
                             {"Modificada", "FMODIFICA", 1, 64, 16, false},
                             {"Usuario", "NOMUSRWIN", 1, 81, 10, false},
                             {"DVA", "DVADECLARACION", 1, 92, 10, false}};

    Banda h(n, QStringLiteral("PageHeader1"), TipoBanda::EncabezadoPagina, 68);
    TObjetoInforme& t = h.etiqueta(0, 0, ancho, QStringLiteral("LISTADO DE DECLARACIONES"), true, 13);
    t.alineacion = Alineacion::Centro;
    t.height = 20;
    for (const Col& col : cols) {
        // A caption's box is as wide as its column, so for narrow columns the 7-point title has
        // little room: CANALASIGNADO gets two characters and ESTATUS three.
        TObjetoInforme& e =
            h.etiqueta(col.columna * c, 30 + col.linea * l, col.caracteres * c, QString::fromUtf8(col.titulo), true, 7);
        // Follows importe, which aligns its figures right, so the title stands over the end of the
        // number.
        if (col.importe)
            e.alineacion = Alineacion::Derecha;
    }
    // The width is given outright because the band was built with the portrait kAncho.
    h.linea(64, 0, ancho);
    p.bandas << h.b_;

    // Two grid lines plus 2 units: the rule that closes the record is drawn at 2 * l + 1, below
    // the second line and still inside the band.
    Banda m(n, QStringLiteral("MasterData1"), TipoBanda::DatosMaestro, 2 * l + 2, QStringLiteral("Declaraciones"));
    for (const Col& col : cols) {
        const QString campo = QString::fromLatin1(col.campo);
        const double x = col.columna * c, y = col.linea * l, w = col.caracteres * c;
        // The same flag that aligned the caption picks the object: amounts go through importe and
        // print nothing for -1, the rest are plain fields.
        if (col.importe)
            m.importe(x, y, w, campo);
        else
            m.campo(x, y, w, campo);
    }
    m.linea(2 * l + 1, 0, ancho);
    p.bandas << m.b_;

    // Built here rather than with pie(), which also draws a rule at the portrait width. The
    // variables stay empty, as this list shows fixed texts and fields alone.
    Banda f(n, QStringLiteral("PageFooter1"), TipoBanda::PiePagina, 22);
    f.etiqueta(0, 7, 300, QStringLiteral("QORVA - QBX"), false);
    p.bandas << f.b_;
    d.paginas = {p};
    return d;
}

} // namespace qbx::impresion
