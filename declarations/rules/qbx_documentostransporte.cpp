/*
 * Builds the transport documents as formulas over one data sheet. llenaDUA puts item k on row k of
 * "DUA", and the four document fillers refer to that row through refDUA, so the item number links
 * all the sheets. kHojas pairs each document sheet with its layout and filler. Writes go to the
 * workbook's active sheet, so a sheet must be selected before it is cleared, expanded or filled.
 */
#include "qbx_documentostransporte.h"

#include "dm_Referencias.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"

#include <QtCore/QHash>

namespace qbx::declaraciones {

namespace {

constexpr char kClaseDocsTransporte[] = "TfrmDeclaracion";

// An absent value counts as 0, so "DUA" gets a 0 for it instead of an empty cell; the unit price
// is handled apart.
double valorDocsTransporte(const std::optional<TDouble>& v) {
    return v ? v->Valor : 0.0;
}

// Column 'K' and item 3 give "=+DUA!K3"; k can serve as the row because "DUA" has no heading row.
QString refDUA(char columna, int k) {
    return QStringLiteral("=+DUA!%1%2").arg(QLatin1Char(columna)).arg(k);
}

// Column letters as numbers.
constexpr int col(char letra) {
    return letra - 'A' + 1;
}

void escribeTexto(qbx::xlsx::TLibroEdicion& libro, int fila, char columna, const QString& texto) {
    if (!texto.isEmpty())
        libro.EscribeTexto(fila, col(columna), texto);
}

void llenaDUA(qbx::xlsx::TLibroEdicion& libro, const QList<TItemDec>& items, const QList<QString>& unidades) {
    // k counts from 1 because it is also the sheet row, while the lists are read at k - 1.
    // unidades must hold one entry per item, in item order.
    for (int k = 1; k <= items.size(); ++k) {
        const TItemDec& it = items[k - 1];
        libro.EscribeNumero(k, col('A'), it.nroItem);
        libro.EscribeNumero(k, col('B'), valorDocsTransporte(it.cantComercial));
        escribeTexto(libro, k, 'C', it.uniComercial);
        libro.EscribeNumero(k, col('D'), valorDocsTransporte(it.pesoBruto));
        escribeTexto(libro, k, 'E', it.posArancelaria);
        escribeTexto(libro, k, 'F', it.descripcion);
        if (const std::optional<double> precio = PrecioUnitarioDUA(it))
            libro.EscribeNumero(k, col('G'), *precio);
        libro.EscribeNumero(k, col('H'), valorDocsTransporte(it.importeFOB));
        escribeTexto(libro, k, 'I', it.paisOrigen);
        escribeTexto(libro, k, 'J', unidades[k - 1]);
        libro.EscribeNumero(k, col('K'), valorDocsTransporte(it.cantBultos));
    }
}

void llenaCartaPorte(qbx::xlsx::TLibroEdicion& libro, int k, int r) {
    // The item takes two rows: r holds packages, description and gross weight, and r + 1 the fixed
    // text and the unit description.
    libro.EscribeFormula(r, col('B'), refDUA('K', k));
    libro.EscribeFormula(r, col('C'), refDUA('F', k));
    libro.EscribeFormula(r, col('F'), refDUA('D', k));
    libro.EscribeTexto(r + 1, col('B'), QStringLiteral("CT"));
    libro.EscribeFormula(r + 1, col('F'), refDUA('J', k));
}

void llenaManifiesto(qbx::xlsx::TLibroEdicion& libro, int k, int r) {
    libro.EscribeFormula(r, col('E'), refDUA('K', k));
    libro.EscribeTexto(r, col('F'), QStringLiteral("CT"));
    libro.EscribeFormula(r, col('G'), refDUA('D', k));
    libro.EscribeFormula(r, col('H'), refDUA('J', k));
    libro.EscribeFormula(r, col('J'), refDUA('F', k));
    libro.EscribeFormula(r, col('K'), refDUA('H', k));
    libro.EscribeFormula(r, col('L'), refDUA('I', k));
}

void llenaFactura(qbx::xlsx::TLibroEdicion& libro, int k, int r) {
    libro.EscribeFormula(r, col('A'), refDUA('F', k));
    libro.EscribeFormula(r, col('B'), refDUA('E', k));
    libro.EscribeFormula(r, col('C'), refDUA('J', k));
    libro.EscribeFormula(r, col('D'), refDUA('B', k));
    // Both markers take the same row, so row 27 gives "=F27/D27": the price follows this sheet's
    // own amount and quantity.
    libro.EscribeFormula(r, col('E'), QStringLiteral("=F%1/D%1").arg(r));
    libro.EscribeFormula(r, col('F'), refDUA('H', k));
}

void llenaListaEmpaque(qbx::xlsx::TLibroEdicion& libro, int k, int r) {
    libro.EscribeFormula(r, col('A'), refDUA('A', k));
    libro.EscribeFormula(r, col('B'), refDUA('E', k));
    libro.EscribeFormula(r, col('C'), refDUA('F', k));
    // The same cell for every item. It lies above row 31, where the copies of "Carta de Porte"
    // begin, so the insertion there does not move it.
    libro.EscribeFormula(r, col('D'), QStringLiteral("=+'Carta de Porte'!C3"));
    // The item's row on "Factura", which starts at row 25.
    libro.EscribeFormula(r, col('E'), QStringLiteral("=+Factura!D%1").arg(24 + k));
    libro.EscribeFormula(r, col('F'), refDUA('D', k));
    libro.EscribeFormula(r, col('G'), refDUA('K', k));
}

struct THojaDocumento {
    TPlantillaHoja plantilla;
    void (*llena)(qbx::xlsx::TLibroEdicion&, int k, int r);
};

// The numbers are first row, columns copied and rows per item. A new first row for "Factura" must
// also be carried to the 24 in llenaListaEmpaque.
const THojaDocumento kHojas[] = {
    {{QStringLiteral("Carta de Porte"), 31, 9, 2}, llenaCartaPorte},
    {{QStringLiteral("Manifiesto"), 17, 12, 1}, llenaManifiesto},
    {{QStringLiteral("Factura"), 25, 6, 1}, llenaFactura},
    {{QStringLiteral("Lista de Empaque"), 18, 7, 2}, llenaListaEmpaque},
};

} // namespace

int BuscaHoja(const qbx::xlsx::TLibroEdicion& Libro, const QString& Hoja) {
    const QStringList& hojas = Libro.NombresHojas();
    for (int i = 0; i < hojas.size(); ++i)
        if (hojas[i].compare(Hoja, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

std::optional<double> PrecioUnitarioDUA(const TItemDec& Item) {
    // An absent quantity reads as 0, so one test covers both cases before the division. FOB 100
    // over quantity 3 gives 33.3333.
    const double cantidad = valorDocsTransporte(Item.cantComercial);
    if (cantidad == 0)
        return std::nullopt;
    return TruncaDoble(4, valorDocsTransporte(Item.importeFOB) / cantidad);
}

void ExpandeHoja(qbx::xlsx::TLibroEdicion& Libro, const TPlantillaHoja& Plantilla, int CantItems,
                 const std::function<void(int k, int fila)>& Llena) {
    if (CantItems <= 0)
        return;
    // All copies are inserted before any row is filled, since a copy of a filled row would carry
    // the first item's content. With 3 items, first row 31 and 2 rows per item, 6 copies go in;
    // the items start at 31, 33 and 35, and row 37 stays unfilled.
    Libro.InsertaCopiaFila(Plantilla.PrimeraFila, Plantilla.Columnas, CantItems * Plantilla.FilasPorItem);
    for (int k = 1; k <= CantItems; ++k)
        Llena(k, Plantilla.PrimeraFila + (k - 1) * Plantilla.FilasPorItem);
}

bool LlenaDocumentosTransporte(qbx::xlsx::TLibroEdicion& Libro, const TDatDec& DatDec, const TDescUnidad& DescUnidad) {
    // Looked up before anything is written, which is what leaves the workbook unchanged when the
    // answer is false.
    const int dua = BuscaHoja(Libro, QStringLiteral("DUA"));
    if (dua == 0)
        return false;
    // One look-up per distinct unit, however many items share it.
    QHash<QString, QString> descripciones;
    QList<QString> unidades;
    unidades.reserve(DatDec.Items.size());
    for (const TItemDec& it : DatDec.Items) {
        auto d = descripciones.find(it.uniComercial);
        if (d == descripciones.end())
            d = descripciones.insert(it.uniComercial, DescUnidad ? DescUnidad(it.uniComercial) : QString());
        unidades.append(*d);
    }
    // BuscaHoja counts sheets from 1 and SeleccionaHoja from 0.
    Libro.SeleccionaHoja(dua - 1);
    Libro.LimpiaHoja();
    llenaDUA(Libro, DatDec.Items, unidades);
    const int cantidad = int(DatDec.Items.size());
    for (const THojaDocumento& hoja : kHojas) {
        const int posicion = BuscaHoja(Libro, hoja.plantilla.Nombre);
        // A base may lack some of the document sheets; the others are still filled.
        if (posicion == 0)
            continue;
        Libro.SeleccionaHoja(posicion - 1);
        ExpandeHoja(Libro, hoja.plantilla, cantidad, [&](int k, int fila) { hoja.llena(Libro, k, fila); });
    }
    return true;
}

bool GeneraDocumentosTransporte(const TDatDec& DatDec, const QString& ArchivoBase, const QString& ArchivoDestino,
                                TdmReferencias& Ref, QWidget* parent) {
    QBX_TRACE(kClaseDocsTransporte, "GeneraDocumentosTransporte");
    qbx::xlsx::TLibroEdicion libro;
    QString error;
    if (!libro.Abre(ArchivoBase, &error)) {
        qbx::platform::logError(kClaseDocsTransporte, "GeneraDocumentosTransporte", error);
        qbx::MuestraError(error, qbx::kTituloError.toString(), parent);
        return false;
    }
    const bool conDUA = LlenaDocumentosTransporte(
        libro, DatDec, [&Ref](const QString& codigo) { return Ref.BuscaDescUnidadPeso(codigo, true); });
    if (!conDUA) {
        qbx::MuestraError(QString::fromUtf8(kHojaDUANoExiste), qbx::kTituloError.toString(), parent);
        return false;
    }
    // The one save comes after the other checks, so an earlier failure returns before any file is
    // written.
    if (!libro.GuardaComo(ArchivoDestino, &error)) {
        qbx::platform::logError(kClaseDocsTransporte, "GeneraDocumentosTransporte", error);
        qbx::MuestraError(error, qbx::kTituloError.toString(), parent);
        return false;
    }
    qbx::MuestraInformacion(QString::fromUtf8(kArchivoGenerado), QString::fromUtf8(kTituloINFORMACION), parent);
    return true;
}

} // namespace qbx::declaraciones
