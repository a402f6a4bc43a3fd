/*
 * Builds the two-sheet designer of a customs form and links its draggable boxes to memos in the
 * report templates. Box keys do the linking: upper-cased and prefixed, a key gives the memo's
 * name, and upper-cased alone it gives the section under which the base class stores the position.
 * The constructor lays out the sheets, drops or renames boxes for variant 1 and then loads the
 * layout, so the boxes must exist and the variant be settled before CargaDiseno runs. Loading
 * copies positions from a new report module to the screen, and the preview copies them the other
 * way without storing anything.
 */
#include "frm_DesignPoliza.h"

#include "dm_ReportesDec.h"
#include "qbx_disenoreportes.h"

#include <QtWidgets/QTabWidget>

using qbx::informes::TInforme;

namespace {

// The header form's boxes: field key, caption, description.
const QList<TfrmDisenoReporte::TDefCampo> kCaratulaPoliza = {
    {"NroRegimen", "REGIMEN", "Código de régimen"},
    {"NomRegimen", "NOM. REGIMEN", "Nombre del régimen"},
    {"CodAduana", "ADUANA", "Código de la aduana"},
    {"NomAduana", "NOM. ADUANA", "Nombre de la aduana"},
    {"NroAgente", "AGENTE", "Número del agente aduanero"},
    {"NomAgente", "NOM. AGENTE", "Nombre del agente aduanero"},
    {"CodImportador", "COD. IMPORTADOR", "Código del importador o exportador"},
    {"RtnImportador", "RTN IMPORTADOR", "RTN del importador o exportador"},
    {"NomImportador", "IMPORTADOR", "Nombre o razón social del importador o exportador"},
    {"CodProveedor", "COD. PROVEEDOR", "Código del proveedor o destinatario"},
    {"NomProveedor", "PROVEEDOR", "Nombre del proveedor o destinatario"},
    {"TipoImportacion", "IMPORTACION", "Marca de importación"},
    {"TipoExportacion", "EXPORTACION", "Marca de exportación"},
    {"DirImportador", "DIRECCION", "Domicilio del importador o exportador"},
    {"ConEmbarque", "CONOCIMIENTO", "Conocimiento de embarque"},
    {"Facturas", "FACTURAS", "Números de las facturas"},
    {"Cantidad", "CANT. FACTURAS", "Cantidad de facturas"},
    {"NroManifiesto", "MANIFIESTO", "Número de manifiesto"},
    {"DecExportacion", "DEC. EXPORTACION", "Declaración de exportación"},
    {"FCancelacion", "F. CANCELACION", "Fecha de cancelación"},
    {"Ubicacion", "UBICACION", "Ubicación de la mercancía"},
    {"Marcas", "MARCAS", "Marcas de los bultos"},
    {"MedioTrans", "MEDIO TRANSPORTE", "Medio de transporte"},
    {"PaisMedioTrans", "PAIS MEDIO", "País del medio de transporte"},
    {"NomTransportista", "TRANSPORTISTA", "Nombre del transportista"},
    {"PlacaTrans", "PLACA", "Placa del transporte"},
    {"PaisTrans", "PAIS PLACA", "País de la placa"},
    {"NroFurgon", "FURGON", "Número de furgón o contenedor"},
    {"PaisFurgon", "PAIS FURGON", "País del furgón"},
    {"MarchamoOrigen", "MARCHAMO ORIGEN", "Marchamo de origen"},
    {"MarchamoAduana", "MARCHAMO ADUANA", "Marchamo de aduana"},
    {"TipoGarantia", "TIPO GARANTIA", "Tipo de garantía"},
    {"NroGarantia", "NRO. GARANTIA", "Número de garantía"},
    {"FVGarantia", "VENCE GARANTIA", "Fecha de vencimiento de la garantía"},
    {"ValorGarantia", "VALOR GARANTIA", "Valor de la garantía"},
    {"Observaciones", "OBSERVACIONES", "Observaciones"},
    {"AnioCorrelativo", "AÑO", "Año del correlativo"},
    {"FAceptacion", "F. ACEPTACION", "Fecha de aceptación"},
    {"PaisOrigen", "PAIS ORIGEN", "País de origen"},
    {"PaisProc", "PAIS PROCEDENCIA", "País de procedencia"},
    {"PaisDestino", "PAIS DESTINO", "País de destino"},
    {"AduanaEntrada", "ADUANA ENTRADA", "Aduana de entrada"},
    {"AduanaSalida", "ADUANA SALIDA", "Aduana de salida"},
    {"TasaCambiaria", "TASA CAMBIO", "Tasa cambiaria"},
    {"ValorFob", "VALOR FOB", "Valor FOB"},
    {"ValorFlete", "FLETE", "Valor del flete"},
    {"ValorSeguro", "SEGURO", "Valor del seguro"},
    {"ValorOGastos", "OTROS GASTOS", "Valor de otros gastos"},
    {"ValorCif", "VALOR CIF", "Valor CIF"},
    {"ValorAjustes", "AJUSTES", "Valor de los ajustes"},
    {"ValorCifImponible", "CIF IMPONIBLE", "Valor CIF imponible"},
    {"Pda1", "PDA", "Partida (columna de las primeras líneas)"},
    {"Cantidad1", "CANTIDAD", "Cantidad (columna de las primeras líneas)"},
    {"Unidad1", "UNIDAD", "Unidad (columna de las primeras líneas)"},
    {"Kilos1", "KILOS", "Kilos (columna de las primeras líneas)"},
    {"PosArancel1", "POS. ARANCEL", "Posición arancelaria (columna de las primeras líneas)"},
    {"ValorFob1", "FOB", "Valor FOB (columna de las primeras líneas)"},
    {"ValorCif1", "CIF", "Valor CIF (columna de las primeras líneas)"},
    {"Grav1", "GRAV", "Gravamen (columna de las primeras líneas)"},
    {"TotalDerechos1", "DERECHOS", "Total de derechos (columna de las primeras líneas)"},
    {"Descripcion1", "DESCRIPCION", "Descripción (columna de las primeras líneas)"},
    {"TotalPda", "TOTAL PDA", "Total de partidas"},
    {"TotalCantidad", "TOTAL CANTIDAD", "Total de la cantidad"},
    {"TotalKilos", "TOTAL KILOS", "Total de kilos"},
    {"TotalFob", "TOTAL FOB", "Total FOB"},
    {"TotalCif", "TOTAL CIF", "Total CIF"},
    {"TotalDerechos", "TOTAL DERECHOS", "Total de derechos"},
    {"Importacion_EX", "IMPORTACION EX", "Impuesto de importación exonerado"},
    {"Importacion_AU", "IMPORTACION AU", "Impuesto de importación autoliquidado"},
    {"Exportacion_EX", "EXPORTACION EX", "Impuesto de exportación exonerado"},
    {"Exportacion_AU", "EXPORTACION AU", "Impuesto de exportación autoliquidado"},
    {"Selectivo_EX", "SELECTIVO EX", "Impuesto selectivo exonerado"},
    {"Selectivo_AU", "SELECTIVO AU", "Impuesto selectivo autoliquidado"},
    {"TasaAdm_EX", "TASA ADM. EX", "Tasa administrativa exonerada"},
    {"TasaAdm_AU", "TASA ADM. AU", "Tasa administrativa autoliquidada"},
    {"Multas_EX", "MULTAS EX", "Multas exoneradas"},
    {"Multas_AU", "MULTAS AU", "Multas autoliquidadas"},
    {"Aeropuerto_EX", "AEROPUERTO EX", "Tasa de aeropuerto exonerada"},
    {"Aeropuerto_AU", "AEROPUERTO AU", "Tasa de aeropuerto autoliquidada"},
    {"Almacenaje_EX", "ALMACENAJE EX", "Almacenaje exonerado"},
    {"Almacenaje_AU", "ALMACENAJE AU", "Almacenaje autoliquidado"},
    {"Acarreo_EX", "ACARREO EX", "Acarreo exonerado"},
    {"Acarreo_AU", "ACARREO AU", "Acarreo autoliquidado"},
    {"Otros_EX", "OTROS EX", "Otros exonerados"},
    {"Otros_AU", "OTROS AU", "Otros autoliquidados"},
    {"Produccion_EX", "PRODUCCION EX", "Impuesto a la producción exonerado"},
    {"Produccion_AU", "PRODUCCION AU", "Impuesto a la producción autoliquidado"},
    {"Ventas_EX", "VENTAS EX", "Impuesto sobre ventas exonerado"},
    {"Ventas_AU", "VENTAS AU", "Impuesto sobre ventas autoliquidado"},
    {"Creditos_EX", "CREDITOS EX", "Créditos exonerados"},
    {"Creditos_AU", "CREDITOS AU", "Créditos autoliquidados"},
    {"TotalLiq_EX", "TOTAL LIQ. EX", "Total de la liquidación exonerado"},
    {"TotalLiq_AU", "TOTAL LIQ. AU", "Total de la liquidación autoliquidado"},
    {"NroRegistro", "NRO. REGISTRO", "Número de registro"},
    {"FechaPoliza", "FECHA", "Fecha de la póliza"},
    {"TotalEnLetras1", "TOTAL EN LETRAS 1", "Total autoliquidado en letras, primera línea"},
    {"TotalEnLetras2", "TOTAL EN LETRAS 2", "Total autoliquidado en letras, segunda línea"},
};

// Boxes of the header band on the additional lines sheet. The leading L keeps their keys apart
// from those of the first sheet, such as NroRegimen, since both sheets share one set of stored
// sections and one lookup by name. The memo name is formed after cutting that letter off, so a key
// added here needs the L as well.
const QList<TfrmDisenoReporte::TDefCampo> kEncabezadoLineas = {
    {"LNroRegistro", "NRO. REGISTRO", "Número de registro"},
    {"LNroRegimen", "REGIMEN", "Código de régimen"},
    {"LNroAgente", "AGENTE", "Número del agente aduanero"},
    {"LNomAgente", "NOM. AGENTE", "Nombre del agente aduanero"},
    {"LRtnImportador", "RTN IMPORTADOR", "RTN del importador o exportador"},
    {"LTotalPda", "TOTAL PDA", "Total de partidas"},
    {"LTotalKilos", "TOTAL KILOS", "Total de kilos"},
    {"LNroPreimpreso", "PREIMPRESO", "Número del formulario preimpreso"},
    {"LCodAduana", "ADUANA", "Código de la aduana"},
    {"LAnioCorrelativo", "AÑO", "Año del correlativo"},
    {"LFAceptacion", "F. ACEPTACION", "Fecha de aceptación"},
};

// Boxes of the line band, with the same leading L. LDescripcion1 keeps its final digit because the
// digit belongs to the memo's name: without the L it gives PolizaLDESCRIPCION1.
const QList<TfrmDisenoReporte::TDefCampo> kLineasPoliza = {
    {"LPda", "PDA", "Partida"},
    {"LCantidad", "CANTIDAD", "Cantidad"},
    {"LUnidad", "UNIDAD", "Unidad"},
    {"LKilos", "KILOS", "Kilos"},
    {"LPosArancel", "POS. ARANCEL", "Posición arancelaria"},
    {"LDescripcion1", "DESCRIPCION", "Descripción"},
    {"LValorFob", "FOB", "Valor FOB"},
    {"LValorCif", "CIF", "Valor CIF"},
    {"LGrav", "GRAV", "Gravamen"},
    {"LTotalDerechos", "DERECHOS", "Total de derechos"},
};

// The boxes the transit form does not print.
const QStringList kSinTransito = {
    QStringLiteral("PaisOrigen"),        QStringLiteral("TotalPda"),       QStringLiteral("TotalCantidad"),
    QStringLiteral("TotalKilos"),        QStringLiteral("TotalDerechos"),  QStringLiteral("ValorAjustes"),
    QStringLiteral("ValorCifImponible"), QStringLiteral("Ubicacion"),      QStringLiteral("Grav1"),
    QStringLiteral("Importacion_EX"),    QStringLiteral("Importacion_AU"), QStringLiteral("Otros_EX"),
    QStringLiteral("Otros_AU"),          QStringLiteral("Exportacion_EX"), QStringLiteral("Exportacion_AU"),
    QStringLiteral("Produccion_EX"),     QStringLiteral("Produccion_AU"),  QStringLiteral("Selectivo_EX"),
    QStringLiteral("Selectivo_AU"),      QStringLiteral("Ventas_EX"),      QStringLiteral("Ventas_AU"),
    QStringLiteral("TasaAdm_EX"),        QStringLiteral("TasaAdm_AU"),     QStringLiteral("Creditos_EX"),
    QStringLiteral("Creditos_AU"),       QStringLiteral("Multas_EX"),      QStringLiteral("Multas_AU"),
    QStringLiteral("TotalLiq_EX"),       QStringLiteral("TotalLiq_AU"),    QStringLiteral("Aeropuerto_EX"),
    QStringLiteral("Aeropuerto_AU"),     QStringLiteral("Almacenaje_EX"),  QStringLiteral("Almacenaje_AU"),
    QStringLiteral("Acarreo_EX"),        QStringLiteral("Acarreo_AU"),     QStringLiteral("TipoImportacion"),
    QStringLiteral("TipoExportacion"),   QStringLiteral("FechaPoliza"),    QStringLiteral("TotalEnLetras1"),
    QStringLiteral("TotalEnLetras2"),    QStringLiteral("NroAgente"),
};

// The first lines' columns, printed inside "Subreport1": the subreport gives their top, each
// column memo its left.
bool esColumnaPrimeraLinea(const QString& seccion) {
    // The comparison is case-sensitive and the names are in capitals, so callers pass the object
    // name already upper-cased. The ten names match the ten keys of kCaratulaPoliza described as
    // first-line columns; a new column has to be added to both lists, or it would be treated as an
    // ordinary box with a PolizaC memo.
    static const QStringList columnas = {
        QStringLiteral("PDA1"),      QStringLiteral("CANTIDAD1"),   QStringLiteral("UNIDAD1"),
        QStringLiteral("KILOS1"),    QStringLiteral("POSARANCEL1"), QStringLiteral("DESCRIPCION1"),
        QStringLiteral("VALORFOB1"), QStringLiteral("VALORCIF1"),   QStringLiteral("TOTALDERECHOS1"),
        QStringLiteral("GRAV1"),
    };
    return columnas.contains(seccion);
}

// Used both when loading and when previewing, so the row's top is read from and written to the
// same report object.
const QString kSubreporte = QStringLiteral("Subreport1");

// Turns the report's font record into a Qt font. The size may have a fraction here, but the layout
// is stored and previewed with pointSize, which is a whole number.
QFont fuenteDePoliza(const qbx::informes::TFuente& f) {
    QFont q(f.nombre);
    q.setPointSizeF(f.tamano);
    q.setBold(f.negrita);
    q.setItalic(f.cursiva);
    return q;
}

} // namespace

// Any Tipo other than 1 becomes 0, so the later tests for 1 and 0 between them cover every case.
// The modules are kept because each load and each preview creates a report module from them.
TfrmDesignPoliza::TfrmDesignPoliza(QWidget* AOwner, int Tipo, const TModulosReporte& Modulos)
    : TfrmDisenoReporte(AOwner), FTipo(Tipo == 1 ? 1 : 0), FModulos(Modulos) {
    // The window title set here is the base text; QuitaCamposTransito appends to it for variant 1.
    setObjectName(QStringLiteral("frmDesignPoliza"));
    setWindowTitle(QStringLiteral("Ajusta impresión de poliza"));

    // Boxes are first laid out in rows from the corner at 8, 8. This is just a starting place: it
    // remains in use for a box that has neither a report object nor a stored position.
    pnlCaratula = AgregaHoja(QStringLiteral("Caratula"), QStringLiteral("pnlCaratula"), 1056);
    AgregaCajas(pnlCaratula, kCaratulaPoliza, 8, 8);

    pnlLineas = AgregaHoja(QStringLiteral("Lineas Adicionales"), QStringLiteral("pnlLineas"), 1056);
    // The bands are children of the lines sheet and the boxes are children of the bands, so a
    // box's y counts from the top of its band. The line band starts at 120 because the header band
    // above it is 120 high.
    PanelHdr = AgregaBanda(pnlLineas, QStringLiteral("PanelHdr"), 0, 120, QColor(235, 242, 255));
    PanelLineas = AgregaBanda(pnlLineas, QStringLiteral("PanelLineas"), 120, 24, QColor(235, 255, 238));
    AgregaCajas(PanelHdr, kEncabezadoLineas, 8, 8);
    // The smaller top margin of 4 suits the 24 high band: a box is 17 high, so the first row ends
    // at 21.
    AgregaCajas(PanelLineas, kLineasPoliza, 8, 4);

    // Must come before the load, so that the removed boxes take no part in reading positions and
    // are not written when the layout is stored.
    if (FTipo == 1)
        QuitaCamposTransito();
    // Called here and not in the base constructor because it relies on virtual methods: only now
    // do they resolve to this class, and only now do the panels they return exist.
    CargaDiseno();
}

// Reduces the full set of boxes to those of variant 1. Deleting a box also takes it off its
// parent, so later searches of the sheet no longer find it. The names are compared whole, so
// removing TotalPda from the first sheet leaves LTotalPda on the second.
void TfrmDesignPoliza::QuitaCamposTransito() {
    setWindowTitle(windowTitle() + QStringLiteral(" TRANSITO"));
    for (const QString& n : kSinTransito)
        delete Caja(n);
    // Only the caption and the hint change. The object name remains DecExportacion, so the
    // position is still stored under DECEXPORTACION and applied to the memo PolizaCDECEXPORTACION.
    // The pointer is used unchecked because the key is in kCaratulaPoliza and not in kSinTransito;
    // adding it to the latter would break this line, and the same holds for NomAgente below.
    TCajaCampo* visa = Caja(QStringLiteral("DecExportacion"));
    visa->setText(QStringLiteral("NROVISA"));
    visa->setToolTip(QStringLiteral("No. Visa(Oficina de Cuotas)"));
    TCajaCampo* admision = Caja(QStringLiteral("NomAgente"));
    admision->setText(QStringLiteral("FADMISION"));
    admision->setToolTip(QStringLiteral("Fecha de Admisión"));
}

// The name selects where the layout is stored, so the two variants keep separate positions and
// fonts.
QString TfrmDesignPoliza::NombreDiseno() const {
    return FTipo == 1 ? QString(qbx::impresion::kDisenoPolizaT) : QString(qbx::impresion::kDisenoPoliza);
}

// The lines sheet is listed along with its bands because the containers are searched one level
// deep: pnlLineas yields the two bands, whose heights are kept, and the bands yield their boxes.
// The order also decides which control a lookup by name meets first.
QList<QWidget*> TfrmDesignPoliza::Contenedores() const {
    return {pnlCaratula, pnlLineas, PanelHdr, PanelLineas};
}

// Decides what is stored for a control: a band has its height kept, anything else its top and
// left. A further band would have to be named here too.
bool TfrmDesignPoliza::EsBanda(const QWidget* Control) const {
    return Control == PanelHdr || Control == PanelLineas;
}

QWidget* TfrmDesignPoliza::ContenedorPixeles() const {
    // On the lines sheet the boxes of both bands move together.
    return HojaActiva() == pnlCaratula ? pnlCaratula : nullptr;
}

// The boxes moved when the container is null, which is the case while the lines sheet is active. A
// shift is added to each box's place within its own band, so the bands themselves remain where
// they are.
QList<TCajaCampo*> TfrmDesignPoliza::CajasSinContenedor() const {
    return CajasDe(PanelHdr) + CajasDe(PanelLineas);
}

// Stacks the bands without a gap: with a header band 150 high, the line band starts at 150. It has
// to run after any change of the header's height, because the line band's top is derived from it
// and is not stored.
void TfrmDesignPoliza::AcomodaBandas() {
    PanelHdr->move(0, 0);
    PanelLineas->move(0, PanelHdr->height());
}

namespace {

// The header form's memo of a box: three memos of the internal form carry no prefix.
QString memoCaratula(const QString& seccion, int tipo) {
    // For FECHAPOLIZA variant 0 gives FECHAPOLIZA itself, while NROREGIMEN gives
    // PolizaCNROREGIMEN. Variant 1 needs no such exception, as QuitaCamposTransito has deleted
    // these three boxes.
    if (tipo == 0 && (seccion == QLatin1String("FECHAPOLIZA") || seccion == QLatin1String("TOTALENLETRAS1") ||
                      seccion == QLatin1String("TOTALENLETRAS2")))
        return seccion;
    return QStringLiteral("PolizaC") + seccion;
}

} // namespace

// Sets the boxes, band heights and font from the report templates, ignoring what the user stored.
// CargaDiseno runs it before reading the stored layout, and the restore command runs it alone.
// Errors pass to the caller, which shows them.
void TfrmDesignPoliza::CargaPosicionesOriginales() {
    auto dm = NuevoModulo(FModulos);
    TInforme& caratula = FTipo == 1 ? *dm->frxReportPolizaT : *dm->frxReportPolizaC;
    TInforme& lineas = *dm->frxReportPolizaL;

    // The report's positions come as (Top, Left); a missing object keeps the box where it is.
    auto coloca = [&](TInforme& r, QWidget* caja, const QString& memo) {
        // For a memo at top 40 and left 200 the result is the point (40, 200), so its y becomes
        // the box's x and its x becomes the box's y. The fallback is passed in the same swapped
        // order.
        const QPoint p = dm->GetPosicionCamposReporte(r, memo, QPoint(caja->y(), caja->x()));
        caja->move(p.y(), p.x());
    };
    const QList<TCajaCampo*> cajas = CajasDe(pnlCaratula);
    for (TCajaCampo* caja : cajas) {
        const QString s = caja->objectName().toUpper();
        if (esColumnaPrimeraLinea(s)) {
            // A column's box combines two report objects. With the subreport at top 400 and a
            // column memo at left 60, the box goes to x 60, y 400, so all columns start out in one
            // row. Each lookup falls back separately to the box's present coordinate.
            const int top = dm->GetPosicionCamposReporte(caratula, kSubreporte, QPoint(caja->y(), 0)).x();
            const int left =
                dm->GetPosicionCamposReporte(caratula, QStringLiteral("PolizaL") + s, QPoint(0, caja->x())).y();
            caja->move(left, top);
        } else {
            coloca(caratula, caja, memoCaratula(s, FTipo));
        }
    }
    // Cutting the first letter turns LNROREGIMEN into NROREGIMEN, which gives PolizaCNROREGIMEN.
    // The memo is looked up in the lines report, so the first sheet's memo of that name is not
    // involved.
    for (TCajaCampo* caja : CajasDe(PanelHdr))
        coloca(lineas, caja, QStringLiteral("PolizaC") + caja->objectName().toUpper().mid(1));
    for (TCajaCampo* caja : CajasDe(PanelLineas))
        coloca(lineas, caja, QStringLiteral("PolizaL") + caja->objectName().toUpper().mid(1));

    // A height of zero or less leaves the band as it was built. The line band is not moved here;
    // the callers in the base class run AcomodaBandas afterwards.
    if (const int alto = dm->GetBandHeight(lineas, QStringLiteral("MasterData1")); alto > 0)
        PanelHdr->resize(PanelHdr->width(), alto);
    if (const int alto = dm->GetBandHeight(lineas, QStringLiteral("DetailData1")); alto > 0)
        PanelLineas->resize(PanelLineas->width(), alto);

    // One font serves both sheets and it is taken from the header report. If that page gives no
    // font, the current one stays.
    if (const auto f = dm->GetReportPageFont(caratula))
        FFuente = fuenteDePoliza(*f);
}

// Shows the active sheet with the positions now on screen, saved or not. They are applied to the
// reports of a module made for this call, and an exception from any step ends in a message through
// Intenta.
void TfrmDesignPoliza::VistaPrevia() {
    Intenta([this] {
        auto dm = NuevoModulo(FModulos);
        if (HojaActiva() == pnlCaratula) {
            TInforme& r = FTipo == 1 ? *dm->frxReportPolizaT : *dm->frxReportPolizaC;
            const QList<TCajaCampo*> cajas = CajasDe(pnlCaratula);
            for (TCajaCampo* caja : cajas) {
                const QString s = caja->objectName().toUpper();
                // The top is 0 because a column memo lies inside the subreport, which supplies the
                // vertical place. Writing the box's own y here would shift the column down a
                // second time.
                if (esColumnaPrimeraLinea(s))
                    dm->SetPosicionCamposReporte(r, QStringLiteral("PolizaL") + s, 0, caja->x());
                else
                    dm->SetPosicionCamposReporte(r, memoCaratula(s, FTipo), caja->y(), caja->x());
            }
            // The Pda1 box alone sets the top of the whole first-lines row, whatever the y of the
            // other columns.
            if (TCajaCampo* pda = Caja(QStringLiteral("Pda1")))
                dm->SetPosicionCamposReporte(r, kSubreporte, pda->y(), 0);
            // The preview shows name and size; bold only reaches the print.
            dm->SetReportPageFont(r, FFuente.family(), FFuente.pointSize(), 0);
            dm->ShowReportePoliza(0, 0, nullptr, r, QString(), true, false, FTipo == 1);
            return;
        }
        // Reached when the lines sheet is active. The memo names are built exactly as in
        // CargaPosicionesOriginales, and the coordinates are relative to the band, as they were
        // when read.
        TInforme& r = *dm->frxReportPolizaL;
        for (TCajaCampo* caja : CajasDe(PanelHdr))
            dm->SetPosicionCamposReporte(r, QStringLiteral("PolizaC") + caja->objectName().toUpper().mid(1), caja->y(),
                                         caja->x());
        for (TCajaCampo* caja : CajasDe(PanelLineas))
            dm->SetPosicionCamposReporte(r, QStringLiteral("PolizaL") + caja->objectName().toUpper().mid(1), caja->y(),
                                         caja->x());
        dm->SetBandHeight(r, QStringLiteral("MasterData1"), PanelHdr->height());
        // Only the lines report is given this variable: both variants share that one report,
        // whereas the header sheet has a separate report for each.
        r.AsignaVariable(QStringLiteral("EsTransito"), FTipo == 1);
        dm->SetReportPageFont(r, FFuente.family(), FFuente.pointSize(), 0);
        dm->ShowReportePoliza(0, 0, nullptr, r, QString(), true, false, FTipo == 1);
    });
}
