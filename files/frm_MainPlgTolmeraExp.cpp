/*
 * Builds one export declaration from fixed cells of a spreadsheet and saves it as a declaration
 * file. btnAbrirExcelClick loads the sheet into FHoja and the grid; btnGenerarClick hands FHoja to
 * ConstruyeDeclaracionTolmera, which reads cells through Celdas, lets ProrrateaTolmera spread the
 * freight and insurance totals, and returns the declaration to be written. A sheet must be opened
 * first: with none loaded the declarant cell reads as empty and the build ends in the qbx::Error
 * that btnGenerarClick shows.
 */
#include "frm_MainPlgTolmeraExp.h"

#include "qbx_datdec_stream.h"
#include "qbx_error.h"
#include "qbx_flujos.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"
#include "qbx_tablahoja.h"

#include <QtCore/QLocale>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace qbx::archivos {

namespace {

// Cells as the sheet names them: column letter and row number from 1.
struct Celdas {
    // A reference, so the sheet must outlive this reader.
    const qbx::xlsx::THoja& hoja;

    QString crudo(char columna, int fila) const {
        // ('D', 12) is Filas[11][3]. Rows can differ in length, so the column is checked against
        // its own row, and a cell outside the sheet reads as empty text.
        const int f = fila - 1, c = columna - 'A';
        if (f < 0 || f >= hoja.Filas.size() || c < 0 || c >= hoja.Filas[f].size())
            return {};
        return hoja.Filas[f][c];
    }
    // Cut to `largo` characters (upper-cased first when asked), then trimmed unless told not to.
    QString texto(char columna, int fila, int largo, bool mayusculas = false, bool recorta = true) const {
        QString t = crudo(columna, fila);
        // Upper-casing can lengthen a text, as when ß becomes SS, so it comes before the cut.
        if (mayusculas)
            t = t.toUpper();
        // Leading blanks count toward the limit: "  ABC" cut to 3 and then trimmed gives "A".
        t = t.left(largo);
        return recorta ? t.trimmed() : t;
    }
    // A number as the sheet holds it (or as the clerk typed it); none when empty, unreadable or
    // negative.
    std::optional<TDouble> numero(char columna, int fila) const {
        const QString t = crudo(columna, fila).trimmed();
        if (t.isEmpty())
            return std::nullopt;
        bool ok = false;
        // This parse expects a point as decimal sign whatever the user's locale; StringToDouble
        // gets just the texts it refuses.
        double v = QLocale::c().toDouble(t, &ok);
        if (!ok) {
            v = StringToDouble(t);
            ok = v >= 0;
        }
        // "inf" and "nan" parse as numbers, and the comparison with 0 lets both pass, so isfinite
        // has to reject them.
        if (!ok || v < 0 || !std::isfinite(v))
            return std::nullopt;
        return TDouble{v};
    }
    double total(char columna, int fila) const {
        // An absent or unreadable freight or insurance total becomes 0, which makes
        // ConstruyeDeclaracionTolmera skip that prorate.
        const std::optional<TDouble> v = numero(columna, fila);
        return v ? v->Valor : 0;
    }
};

double redondea2(double v) {
    // 0.125 gives 0.12 and 0.375 gives 0.38.
    return std::nearbyint(v * 100) / 100; // the default rounding mode: ties to even
}

TDocumento documento(const QString& codigo, const QString& referencia) {
    TDocumento d;
    d.SetcodDocumento(codigo);
    d.Setreferencia(referencia);
    d.Setpresencia(QStringLiteral("S"));
    return d;
}

} // namespace

// Freight of 100 over three items of FOB 300 with a total of 900 gives 33.33, 33.33 and 33.34.
// Amounts the items already held in the target field are overwritten or removed.
void ProrrateaTolmera(QList<TItemDec>& AItems, double ATotal, double ATotalFOB, bool AFlete) {
    double asignado = 0;
    for (qsizetype i = 0; i < AItems.size(); ++i) {
        TItemDec& item = AItems[i];
        double monto = 0;
        if (i + 1 < AItems.size()) {
            if (item.importeFOB) {
                const double parte = ATotalFOB > 0 ? item.importeFOB->Valor / ATotalFOB : 0;
                monto = redondea2(ATotal * parte);
                if (monto == 0)
                    monto = 0.01;
            }
            // asignado adds the rounded shares, raised cents included, so the last item makes up
            // for the rounding of the others.
            asignado += monto;
        } else {
            // The last item takes the remainder even without a FOB amount, and a single item takes
            // all of ATotal.
            monto = ATotal - asignado;
        }
        // The shares are rounded already; this is for the remainder, where 100 - 66.66 carries
        // binary residue.
        monto = redondea2(monto);
        std::optional<TDouble>& campo = AFlete ? item.importeFlete : item.importeSeguro;
        bool& dado = AFlete ? item.FimporteFlete_Specified : item.FimporteSeguro_Specified;
        // A remainder of 0 or less leaves the last item without a value, with the flag lowered to
        // match.
        if (monto > 0) {
            campo = TDouble{monto};
            dado = true;
        } else {
            campo.reset();
            dado = false;
        }
    }
}

TDatDec ConstruyeDeclaracionTolmera(const qbx::xlsx::THoja& AHoja) {
    const Celdas s{AHoja};
    TDatDec dec;
    TCaratulaDec c;
    c.Setregimen(s.texto('C', 12, 5));
    // Read without a length limit, so the message below quotes the whole cell.
    const QString declarante = s.crudo('D', 12).trimmed();
    bool ok = false;
    c.idDeclarante = declarante.toInt(&ok);
    if (!ok)
        throw qbx::Error(QStringLiteral("'%1' no es un número entero válido.").arg(declarante));
    c.Setaduana(s.texto('E', 12, 5));
    c.SetnroPreimpreso(s.texto('F', 12, 20));
    c.SetrucImpoExpo(s.texto('G', 12, 14));
    c.SetrucEmpresa(s.texto('H', 12, 14));
    c.SetnomDestProv(s.texto('I', 12, 100));
    c.SetdomDestProv(s.texto('J', 12, 100));
    c.SetaduanaIngSal(s.texto('K', 12, 5));
    c.SetpaisOrigen(s.texto('L', 12, 2, true));
    c.SetpaisProcDestino(s.texto('M', 12, 2, true));
    c.SetclaseBultos(s.texto('N', 12, 2));
    c.SetformaPagoFac(s.texto('O', 12, 2, true));
    c.SetcondicionEntrega(s.texto('P', 12, 3, true));
    c.SetdivisaFactura(s.texto('Q', 12, 3, true));
    c.SetdivisaFlete(s.texto('R', 12, 3, true));
    c.SetdivisaSeguro(s.texto('S', 12, 3, true));
    dec.SetCaratula(c);

    dec.SetDocumentos({documento(s.texto('C', 16, 3, true), s.texto('D', 16, 30, true)),
                       documento(s.texto('C', 17, 3, true), s.texto('D', 17, 30, true))});

    // The sheet's own FOB total is the divisor for both prorates, not the sum of the items read.
    const double totalFOB = s.total('R', 16);
    const double totalFlete = s.total('S', 16);
    const double totalSeguro = s.total('T', 16);

    QList<TItemDec> items;
    for (int fila = 21; fila < 21 + kMaxItemsTolmera; ++fila) {
        // The first row without a tariff code ends the list, so rows below a gap are not read.
        const QString partida = s.texto('E', fila, 14, true);
        if (partida.isEmpty())
            break;
        TItemDec it;
        it.nroItem = int(items.size()) + 1;
        it.SettipoItem(s.texto('D', fila, 1, true));
        it.SetposArancelaria(partida + QStringLiteral(".00"));
        // From here to uniEstadistica the blanks at either end are kept, as recorta is false.
        it.Setdescripcion(s.texto('F', fila, 200, true, false));
        it.SetpaisOrigen(s.texto('G', fila, 2, true, false));
        it.SetpaisProcDestino(s.texto('H', fila, 2, true, false));
        it.SetpaisAdquisicion(s.texto('I', fila, 2, true, false));
        it.SetestadoMercancia(s.texto('J', fila, 2, true, false));
        it.SetuniComercial(s.texto('L', fila, 2, true, false));
        it.SetuniEstadistica(s.texto('N', fila, 2, true, false));
        // Value and flag change together, so a blank cell leaves the field absent and marked as
        // not given.
        const auto numero = [&](char columna, std::optional<TDouble>& campo, bool& dado) {
            campo = s.numero(columna, fila);
            dado = campo.has_value();
        };
        numero('K', it.cantBultos, it.FcantBultos_Specified);
        numero('M', it.cantComercial, it.FcantComercial_Specified);
        numero('O', it.cantEstadistica, it.FcantEstadistica_Specified);
        numero('P', it.pesoNeto, it.FpesoNeto_Specified);
        numero('Q', it.pesoBruto, it.FpesoBruto_Specified);
        numero('R', it.importeFOB, it.FimporteFOB_Specified);
        numero('S', it.importeFlete, it.FimporteFlete_Specified);
        numero('T', it.importeSeguro, it.FimporteSeguro_Specified);
        it.SetimporteOGastos(TDouble{0});
        TVentaja ventaja;
        ventaja.SetcodVentaja(QStringLiteral("000"));
        it.SetVentajas({ventaja});
        items.append(std::move(it));
    }
    // Runs on the finished list because the last item takes the remainder. Without a positive
    // total, the amounts read from columns S and T stay.
    if (totalFlete > 0)
        ProrrateaTolmera(items, totalFlete, totalFOB, true);
    if (totalSeguro > 0)
        ProrrateaTolmera(items, totalSeguro, totalFOB, false);
    dec.SetItems(items);
    return dec;
}

TfrmMainPlgTolmeraExp::TfrmMainPlgTolmeraExp(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmMainPlgTolmeraExp"));
    setWindowTitle(QStringLiteral("Importar Excel Exportaciones Tolmera - QBX"));
    setWindowState(windowState() | Qt::WindowMaximized);
    btnGenerar = new QPushButton(QStringLiteral("Generar Archivo"), this);
    btnGenerar->setObjectName(QStringLiteral("btnGenerar"));
    btnAbrirExcel = new QPushButton(QStringLiteral("Abrir archivo EXCEL"), this);
    btnAbrirExcel->setObjectName(QStringLiteral("btnAbrirExcel"));
    gridExcel = new QTableWidget(this);
    gridExcel->setObjectName(QStringLiteral("gridExcel"));
    gridExcel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnGenerar);
    botones->addWidget(btnAbrirExcel);
    botones->addStretch();
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(botones);
    raiz->addWidget(gridExcel);
    connect(btnGenerar, &QPushButton::clicked, this, [this] { btnGenerarClick(); });
    connect(btnAbrirExcel, &QPushButton::clicked, this, [this] { btnAbrirExcelClick(); });
}

void TfrmMainPlgTolmeraExp::btnAbrirExcelClick() {
    const QString archivo = qbx::informes::PideArchivoAbrir(this, QStringLiteral("Seleccione archivo de excel"),
                                                            QStringLiteral("Archivos Excel (*.xls)"));
    if (archivo.isEmpty())
        return;
    QString error;
    std::optional<qbx::xlsx::THoja> hoja = qbx::xlsx::LeeHojaArchivo(archivo, 0, &error);
    if (!hoja) {
        qbx::MuestraError(error, QStringLiteral("Error"), this);
        return;
    }
    // Replaced after a successful read, so a failed one leaves the former sheet and its grid in
    // step.
    FHoja = std::move(*hoja);
    LlenaTablaHoja(gridExcel, FHoja);
}

void TfrmMainPlgTolmeraExp::btnGenerarClick() {
    const QString archivo =
        qbx::informes::PideArchivoGuardar(this, QStringLiteral("Seleccione Archivo"), QString(),
                                          QStringLiteral("Archivos de Declaración (*.idf)"), QStringLiteral("idf"));
    if (archivo.isEmpty())
        return;
    try {
        // Built before GuardaArchivo is called, so a bad declarant cell ends the run with no
        // output begun.
        const TDatDec dec = ConstruyeDeclaracionTolmera(FHoja);
        QString error;
        if (!GuardaArchivo(
                archivo,
                [&](QIODevice& destino) {
                    EscribeDatDecStream(destino, dec, true);
                    return true;
                },
                &error)) {
            qbx::MuestraError(error.isEmpty() ? QStringLiteral("No se pudo escribir el archivo %1.").arg(archivo)
                                              : error,
                              qbx::kTituloError.toString(), this);
            return;
        }
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
        return;
    }
    qbx::MuestraInformacion(QStringLiteral("Archivo generado con éxito."), QStringLiteral("Información"), this);
}

} // namespace qbx::archivos
