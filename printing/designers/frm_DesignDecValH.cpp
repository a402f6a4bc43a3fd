/*
 * Lays out the printed value declaration on two sheets, a cover with single fields and a page of
 * numbered line rows. Each box stands for one report object, found by a prefix for the sheet plus
 * the box's name in capitals. That link is used both ways: original positions are read from the
 * reports into the boxes, and a preview writes the boxes' current positions into a report before
 * showing it. The reports count in (Top, Left) and the boxes in (x, y), so coordinates change
 * places at each crossing. One font serves both sheets.
 */
#include "frm_DesignDecValH.h"

#include "dm_ReportesDec.h"
#include "qbx_disenoreportes.h"

using qbx::informes::TInforme;

namespace {

// The key leads to the report object: ValorAduana becomes DecValHVALORADUANA. A key changed here
// without its report object loses that link, and the box then keeps its place when the original
// positions are loaded. Yes/no answers have two boxes, ending in S and N, because each mark is
// placed separately.
const QList<TfrmDisenoReporte::TDefCampo> kCaratula = {
    {"ValorHerramientasProd", "VALORHERRAMIENTASPROD", "Valor de herramientas y matrices para la producción"},
    {"ImporteIntereses", "IMPORTEINTERESES", "Importe de los intereses"},
    {"ImporteSeguro", "IMPORTESEGURO", "Importe del seguro"},
    {"ImporteReversion", "IMPORTEREVERSION", "Importe de la reversión"},
    {"ValorMaterialesCons", "VALORMATERIALESCONS", "Valor de los materiales consumidos"},
    {"ImporteImpuestos", "IMPORTEIMPUESTOS", "Importe de los impuestos"},
    {"ImporteTransporte", "IMPORTETRANSPORTE", "Importe del transporte"},
    {"ImporteTransPuerto", "IMPORTETRANSPUERTO", "Importe del transporte posterior al puerto"},
    {"ValorAduana", "VALORADUANA", "Valor en aduana"},
    {"ImporteManipuleo", "IMPORTEMANIPULEO", "Importe de carga, descarga y manipuleo"},
    {"ImporteContraPres", "IMPORTECONTRAPRES", "Importe de la contraprestación"},
    {"MontoPagosInd", "MONTOPAGOSIND", "Monto de los pagos indirectos"},
    {"TotalDeducciones", "TOTALDEDUCCIONES", "Total de las deducciones"},
    {"ImporteAsisTec", "IMPORTEASISTEC", "Importe de la asistencia técnica"},
    {"ValorDerLicencia", "VALORDERLICENCIA", "Valor de los derechos de licencia"},
    {"GastosEmbalajes", "GASTOSEMBALAJES", "Gastos de envases y embalajes"},
    {"ImporteRealPagado", "IMPORTEREALPAGADO", "Importe realmente pagado"},
    {"ConceptoPorPagosDesc", "CONCEPTOPORPAGOSDESC", "Concepto de los pagos descontados"},
    {"ValorMaterialesInc", "VALORMATERIALESINC", "Valor de los materiales incorporados"},
    {"ImporteOtrasDed", "IMPORTEOTRASDED", "Importe de otras deducciones"},
    {"ImporteAjustes", "IMPORTEAJUSTES", "Importe de los ajustes"},
    {"ValorIngenieriaExt", "VALORINGENIERIAEXT", "Valor de ingeniería y diseño en el extranjero"},
    {"GastosComisiones", "GASTOSCOMISIONES", "Gastos de comisiones y corretajes"},
    {"ImporteFactura", "IMPORTEFACTURA", "Importe de la factura"},
    {"RazonPago", "RAZONPAGO", "Razón del pago"},
    {"ExistenCanonesN", "EXISTENCANONESN", "Existen cánones: no"},
    {"ExistenCanonesS", "EXISTENCANONESS", "Existen cánones: sí"},
    {"PagoDescuentosN", "PAGODESCUENTOSN", "Pagos descontados: no"},
    {"PagoDescuentosS", "PAGODESCUENTOSS", "Pagos descontados: sí"},
    {"VincInfluenciaPrecioN", "VINCINFLUENCIAPRECION", "La vinculación influye en el precio: no"},
    {"VincInfluenciaPrecioS", "VINCINFLUENCIAPRECIOS", "La vinculación influye en el precio: sí"},
    {"VinculacionCompVendN", "VINCULACIONCOMPVENDN", "Vinculación entre comprador y vendedor: no"},
    {"VinculacionCompVendS", "VINCULACIONCOMPVENDS", "Vinculación entre comprador y vendedor: sí"},
    {"RestriccionesS", "RESTRICCIONESS", "Restricciones: sí"},
    {"RestriccionesN", "RESTRICCIONESN", "Restricciones: no"},
    {"DescRestricciones", "DESCRESTRICCIONES", "Descripción de las restricciones"},
    {"ContraprestacionS", "CONTRAPRESTACIONS", "Contraprestación: sí"},
    {"ContraprestacionN", "CONTRAPRESTACIONN", "Contraprestación: no"},
    {"DescContraprestacion", "DESCCONTRAPRESTACION", "Descripción de la contraprestación"},
    {"VentaCondicionadaS", "VENTACONDICIONADAS", "Venta condicionada: sí"},
    {"VentaCondicionadaN", "VENTACONDICIONADAN", "Venta condicionada: no"},
    {"TipoVinculacion", "TIPOVINCULACION", "Tipo de vinculación"},
    {"CotDivisa", "COTDIVISA", "Cotización de la divisa"},
    {"Divisa", "DIVISA", "Divisa"},
    {"FechaExportacion", "FECHAEXPORTACION", "Fecha de exportación"},
    {"PaisExportacion", "PAISEXPORTACION", "País de exportación"},
    {"PaisEmbarque", "PAISEMBARQUE", "País de embarque"},
    {"FechaFactura", "FECHAFACTURA", "Fecha de la factura"},
    {"PaisTransaccion", "PAISTRANSACCION", "País de la transacción"},
    {"LugarEntrega", "LUGARENTREGA", "Lugar de entrega"},
    {"TipoIntermediario", "TIPOINTERMEDIARIO", "Tipo de intermediario"},
    {"Incoterms", "INCOTERMS", "Condición de entrega"},
    {"NroFactura", "NROFACTURA", "Número de factura"},
    {"NumeroContrato", "NUMEROCONTRATO", "Número de contrato"},
    {"OtraFormaEnvio", "OTRAFORMAENVIO", "Otra forma de envío"},
    {"FormaEnvio", "FORMAENVIO", "Forma de envío"},
    {"FechaContrato", "FECHACONTRATO", "Fecha del contrato"},
    {"LugarEmbarque", "LUGAREMBARQUE", "Lugar de embarque"},
    {"OtraFormaPago", "OTRAFORMAPAGO", "Otra forma de pago"},
    {"FormaPago", "FORMAPAGO", "Forma de pago"},
    {"DomIntermediario", "DOMINTERMEDIARIO", "Domicilio del intermediario"},
    {"OtroIntermediario", "OTROINTERMEDIARIO", "Otro intermediario"},
    {"TelIntermediario", "TELINTERMEDIARIO", "Teléfono del intermediario"},
    {"FaxIntermediario", "FAXINTERMEDIARIO", "Fax del intermediario"},
    {"EmailIntermediario", "EMAILINTERMEDIARIO", "Correo del intermediario"},
    {"PaisIntermediario", "PAISINTERMEDIARIO", "País del intermediario"},
    {"CiuIntermediario", "CIUINTERMEDIARIO", "Ciudad del intermediario"},
    {"OtroCondComercial", "OTROCONDCOMERCIAL", "Otra condición comercial"},
    {"CondComercial", "CONDCOMERCIAL", "Condición comercial"},
    {"NomIntermediario", "NOMINTERMEDIARIO", "Nombre del intermediario"},
    {"TelProv", "TELPROV", "Teléfono del proveedor"},
    {"FaxProv", "FAXPROV", "Fax del proveedor"},
    {"EmailProv", "EMAILPROV", "Correo del proveedor"},
    {"PaisProv", "PAISPROV", "País del proveedor"},
    {"CiudadProv", "CIUDADPROV", "Ciudad del proveedor"},
    {"DomProv", "DOMPROV", "Domicilio del proveedor"},
    {"NombreProv", "NOMBREPROV", "Nombre del proveedor"},
    {"NivelComercial", "NIVELCOMERCIAL", "Nivel comercial"},
    {"OtroNivelComercial", "OTRONIVELCOMERCIAL", "Otro nivel comercial"},
    {"AduanaIngreso", "ADUANAINGRESO", "Aduana de ingreso"},
    {"AduanaDespacho", "ADUANADESPACHO", "Aduana de despacho"},
    {"Declaracion", "DECLARACION", "Número de declaración"},
    {"FAceptacion", "FACEPTACION", "Fecha de aceptación"},
    {"NomAgente", "NOMAGENTE", "Nombre del agente aduanero"},
    {"DomAgente", "DOMAGENTE", "Domicilio del agente aduanero"},
    {"RtnAgente", "RTNAGENTE", "RTN del agente aduanero"},
    {"CiudadAgente", "CIUDADAGENTE", "Ciudad del agente aduanero"},
    {"TelAgente", "TELAGENTE", "Teléfono del agente aduanero"},
    {"FaxAgente", "FAXAGENTE", "Fax del agente aduanero"},
    {"PaisAgente", "PAISAGENTE", "País del agente aduanero"},
    {"EmailAgente", "EMAILAGENTE", "Correo del agente aduanero"},
    {"LugarYFecha", "LUGARYFECHA", "Lugar y fecha"},
    {"Importador", "IMPORTADOR", "Importador"},
    {"RtnAgente2", "RTNAGENTE2", "RTN del agente aduanero (firma)"},
};

// The ten columns of a line row: field key prefix, caption, description. Row n's boxes are the
// key followed by n.
struct Columna {
    const char* nombre;
    const char* rotulo;
    const char* descripcion;
    // Starting x of the column's boxes, the same in every row; the y comes from the row number.
    int left;
};
// The names also build the report's object names in VistaPreviaLineas, so they must match the
// report apart from upper and lower case.
const Columna kColumnas[] = {
    {"Cantidad", "CANT", "Cantidad", 8},
    {"Unidad", "UNID", "Unidad", 56},
    {"Designacion", "DESIGNACION", "Designación de la mercancía", 104},
    {"Caracteristicas", "CARACTERISTICAS", "Características", 212},
    {"Marca", "MARCA", "Marca", 330},
    {"Modelo", "MODELO", "Modelo", 392},
    {"Estado", "ESTADO", "Estado", 462},
    {"Origen", "ORIGEN", "País de origen", 524},
    {"Arancel", "ARANCEL", "Posición arancelaria", 590},
    {"Valor", "VALOR", "Valor", 670},
};
// Row n starts at 40 + (n - 1) * 21, so row 1 lies at 40, row 2 at 61 and row 3 at 82. These are
// starting places that a loaded design or the user may change.
constexpr int kTopFilas = 40;
constexpr int kPasoFilas = 21;

QFont fuenteDe(const qbx::informes::TFuente& f) {
    QFont q(f.nombre);
    // The report's size is set through the floating-point form, so a fractional size is not cut
    // here.
    q.setPointSizeF(f.tamano);
    q.setBold(f.negrita);
    q.setItalic(f.cursiva);
    return q;
}

} // namespace

// The unnamed arguments are not used: the layout does not depend on a particular declaration,
// supplier or invoice. The modules are kept because loading the original positions and previewing
// each obtain a report module from them.
TfrmDesignDecValH::TfrmDesignDecValH(QWidget* AOwner, int, int, int, int, const TDecVal*, const TProveedor*,
                                     const TFactura*, const TModulosReporte& Modulos)
    : TfrmDisenoReporte(AOwner), FModulos(Modulos) {
    setObjectName(QStringLiteral("frmDesignDecValH"));
    setWindowTitle(QStringLiteral("Rediseñar Impresión Declaración de Valor"));

    // The value declaration's boxes sit close together: they align on all four edges.
    Movedor()->AsignaGuias(qbx::platform::TMovedorCampos::Guias::CuatroBordes);

    pnlCaratula = AgregaHoja(QStringLiteral("Caratula"), QStringLiteral("pnlCaratula"), 1056);
    AgregaCajas(pnlCaratula, kCaratula, 8, 8);

    pnlLineas = AgregaHoja(QStringLiteral("Lineas"), QStringLiteral("pnlLineas"), 1056);
    // The sheet number occurs once per page, so it has no row number and stays outside the loop.
    AgregaCaja(pnlLineas, QStringLiteral("NroHoja"), QStringLiteral("NROHOJA"), QStringLiteral("Número de hoja"),
               QPoint(700, 8));
    // Makes one box per column in each row. For row 2 of Marca this gives the name Marca2, the
    // caption MARCA2, the description "Marca, fila 2" and the place (330, 61).
    for (int fila = 1; fila <= kFilas; ++fila)
        for (const Columna& c : kColumnas)
            AgregaCaja(pnlLineas, QString::fromUtf8(c.nombre) + QString::number(fila),
                       QString::fromUtf8(c.rotulo) + QString::number(fila),
                       QStringLiteral("%1, fila %2").arg(QString::fromUtf8(c.descripcion)).arg(fila),
                       QPoint(c.left, kTopFilas + (fila - 1) * kPasoFilas));

    // Runs after both sheets have been filled, so the design finds every box in existence.
    CargaDiseno();
}

QString TfrmDesignDecValH::NombreDiseno() const {
    return QString(qbx::impresion::kDisenoDecValorH);
}

QList<QWidget*> TfrmDesignDecValH::Contenedores() const {
    // Both sheets hold their boxes directly, without bands between.
    return {pnlCaratula, pnlLineas};
}

QString TfrmDesignDecValH::TextoExportado() const {
    return QStringLiteral("Archivo exportado con exito.");
}

QString TfrmDesignDecValH::TextoImportado() const {
    return QStringLiteral("Archivo importado con exito.");
}

// Moves each box to the place its object has in the report, then takes over the font of the cover
// report. Boxes are moved one by one, so a report that lacks some objects still places the others.
void TfrmDesignDecValH::CargaPosicionesOriginales() {
    auto dm = NuevoModulo(FModulos);
    // The report's positions come as (Top, Left); a missing object keeps the box where it is.
    auto coloca = [&](TInforme* r, QWidget* hoja, const QString& prefijo) {
        // Without its report a sheet keeps its present positions, and the other sheet is still
        // handled.
        if (!r)
            return;
        const QList<TCajaCampo*> cajas = CajasDe(hoja);
        for (TCajaCampo* caja : cajas) {
            // The box's present place goes in as the fallback, already turned into (Top, Left), so
            // an object that is not found gives back the same place.
            const QPoint p =
                dm->GetPosicionCamposReporte(*r, prefijo + caja->objectName().toUpper(), QPoint(caja->y(), caja->x()));
            // Here x() of the point is the Top and y() the Left. An object with Top 40 and Left 8
            // arrives as (40, 8), and the box goes to x 8, y 40.
            caja->move(p.y(), p.x());
        }
    };
    coloca(dm->frxReportDecValH.get(), pnlCaratula, QStringLiteral("DecValH"));
    coloca(dm->frxReportDecVall.get(), pnlLineas, QStringLiteral("DecValL"));
    // The lines report's own font is not consulted. When the cover gives none, FFuente stays as it
    // was.
    if (dm->frxReportDecValH)
        if (const auto f = dm->GetReportPageFont(*dm->frxReportDecValH))
            FFuente = fuenteDe(*f);
}

// Previews the sheet in front, using the boxes as they stand on screen, so changes not yet saved
// show up too. The boxes themselves are only read.
void TfrmDesignDecValH::VistaPrevia() {
    Intenta([this] {
        auto dm = NuevoModulo(FModulos);
        // The lines have a report and placement rule of their own; the module made here is passed
        // on so that positions and preview concern the same report object.
        if (HojaActiva() == pnlLineas) {
            VistaPreviaLineas(*dm);
            return;
        }
        if (!dm->frxReportDecValH)
            return;
        TInforme& r = *dm->frxReportDecValH;
        const QList<TCajaCampo*> cajas = CajasDe(pnlCaratula);
        // Positions and font are written before the report is shown, since the preview draws from
        // this report object.
        for (TCajaCampo* caja : cajas)
            dm->SetPosicionCamposReporte(r, QStringLiteral("DecValH") + caja->objectName().toUpper(), caja->y(),
                                         caja->x());
        dm->SetReportPageFont(r, FFuente.family(), FFuente.pointSize(), 0);
        // Only zeros, false flags and null pointers are passed: the call carries no declaration,
        // just the layout set above.
        dm->ShowReporteDecValorH(0, 0, 0, 0, false, false, nullptr, nullptr, nullptr, false, false);
    });
}

// Every row follows the first: at the left of its column's row-1 box, one column pitch (row 2
// under row 1) further down per row. The boxes of rows 3 on show where the print puts each row,
// which applies every row's own stored position.
void TfrmDesignDecValH::VistaPreviaLineas(TdmReportesDec& dm) {
    if (!dm.frxReportDecVall)
        return;
    TInforme& r = *dm.frxReportDecVall;
    // Placed by its own box, as it belongs to no column and the pitch below does not apply to it.
    if (TCajaCampo* hoja = Caja(QStringLiteral("NroHoja")))
        dm.SetPosicionCamposReporte(r, QStringLiteral("DecValLNROHOJA"), hoja->y(), hoja->x());
    for (const Columna& c : kColumnas) {
        const QString columna = QString::fromUtf8(c.nombre).toUpper();
        TCajaCampo* fila1 = Caja(columna + QLatin1Char('1'));
        TCajaCampo* fila2 = Caja(columna + QLatin1Char('2'));
        // The pitch needs both boxes. If one is missing, the column keeps the positions the report
        // already has.
        if (!fila1 || !fila2)
            continue;
        // Each column has its own pitch. With row 1 at y 40 and row 2 at y 61 it is 21, and row 5
        // goes to 40 + 4 * 21 = 124.
        const int paso = fila2->y() - fila1->y();
        // Row 1 lands on its own box and row 2 at its own height, but every row takes its x from
        // row 1. Moving Marca2 sideways therefore changes nothing in this preview, while moving it
        // down stretches the whole column.
        for (int i = 1; i <= kFilas; ++i)
            dm.SetPosicionCamposReporte(r, QStringLiteral("DecValL") + columna + QString::number(i),
                                        fila1->y() + (i - 1) * paso, fila1->x());
    }
    // The same FFuente as on the cover, so both sheets preview in one font.
    dm.SetReportPageFont(r, FFuente.family(), FFuente.pointSize(), 0);
    dm.ShowReporteDecValorL(0, 0, 0, 0, false, false, nullptr, nullptr, false);
}
