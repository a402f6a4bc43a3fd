/*
 * Builds two Excel sheets, an invoice translation and a tax classification sheet, and saves each
 * as a one-sheet workbook. GuardaLibroExcel owns the workbook: it creates it, hands it with its
 * sheet to a callback, closes it and replaces the target file only when all of that worked. The
 * callbacks fill a Hoja, an in-memory grid of values and formats, and call its escribe last, since
 * nothing reaches the library's sheet before then. Helpers translate Excel's letters and row
 * numbers to the library's zero-based positions. Many amounts of the classification sheet are live
 * formulas that point at fixed header cells, so the layout and the formula texts have to change
 * together.
 */
#include "qbx_hojasexcel.h"

#include "dm_Referencias.h"
#include "qbx_dates.h"
#include "qbx_numbers.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>
#include <functional>

namespace qbx {

namespace {

// Colours are 0xRRGGBB values.
constexpr quint32 kNavy = 0x000080;
constexpr quint32 kBlanco = 0xFFFFFF;
constexpr quint32 kPlata = 0xC0C0C0;
constexpr quint32 kNegro = 0x000000;
// Also serves as a key: textoMostrado compares a cell's format with this exact string to work out
// the shown text, so a cell using a variant of it would be measured as a plain number.
const QString kFormatoLempiras = QStringLiteral(R"("L." #,##0.00;[Red]"L." -#,##0.00)");

// What a cell shows besides its value. Setting one property keeps the others, as the sheets are
// built in steps (a border on a cell that already has a number format, a fill on a heading).
struct Formato {
    // Size 0, colour -1 and an empty number format mean "not set". The colours are signed 64-bit
    // because 0 is a real colour (black) and must differ from "not set".
    double tamFuente = 0;
    qint64 fondo = -1;
    qint64 colorFuente = -1;
    QString numero;
    bool arriba = false, abajo = false, izquierda = false, derecha = false;

    // Joins every property into one text, so equal formats give equal keys; a default Formato
    // gives "0|-1|-1||0000". A new property has to be added here too, or cells that differ just in
    // it would share one workbook format.
    QString clave() const {
        return QStringLiteral("%1|%2|%3|%4|%5%6%7%8")
            .arg(tamFuente)
            .arg(fondo)
            .arg(colorFuente)
            .arg(numero)
            .arg(arriba)
            .arg(abajo)
            .arg(izquierda)
            .arg(derecha);
    }
    // Compares with the key of a default Formato, so it follows any change of the defaults.
    bool vacio() const { return clave() == Formato{}.clave(); }
};

// tipo decides which of texto and numero counts when a plain cell is written. The other one may
// hold a leftover from an earlier step.
struct Celda {
    enum class Tipo { Vacia, Texto, Numero, Formula } tipo = Tipo::Vacia;
    QString texto; // the text, or the formula
    double numero = 0;
    Formato formato;
};

// A sheet built in memory first, so that the steps may touch a cell more than once, and written
// in one go at the end.
class Hoja {
public:
    // Creates the cell when it does not exist yet, empty and without format. That is how a border
    // or a fill can be set on a cell before, after or without giving it a value.
    Celda& celda(int fila, int columna) { return m_celdas[{fila, columna}]; }
    // Replaces the content and leaves the format as it was, so text and format may be set in
    // either order.
    void texto(int fila, int columna, const QString& t) {
        Celda& c = celda(fila, columna);
        c.tipo = Celda::Tipo::Texto;
        c.texto = t;
    }
    // An empty formato keeps the number format the cell already has; it does not clear it.
    void numero(int fila, int columna, double v, const QString& formato = {}) {
        Celda& c = celda(fila, columna);
        c.tipo = Celda::Tipo::Numero;
        c.numero = v;
        if (!formato.isEmpty())
            c.formato.numero = formato;
    }
    // The formula includes its leading "=" and names cells in Excel's own form, rows from 1,
    // unlike the fila and columna parameters.
    void formula(int fila, int columna, const QString& f, const QString& formato = {}) {
        Celda& c = celda(fila, columna);
        c.tipo = Celda::Tipo::Formula;
        c.texto = f;
        if (!formato.isEmpty())
            c.formato.numero = formato;
    }
    // Removes the content but keeps the format, so a filled or bordered cell is still written as a
    // formatted blank.
    void vacia(int fila, int columna) {
        Celda& c = celda(fila, columna);
        c.tipo = Celda::Tipo::Vacia;
        c.texto.clear();
    }
    // Draws the outer edge of a block, limits included, and nothing between its cells. A corner
    // cell gets two sides, and sides set earlier stay.
    void recuadro(int fila1, int col1, int fila2, int col2) {
        for (int c = col1; c <= col2; ++c) {
            celda(fila1, c).formato.arriba = true;
            celda(fila2, c).formato.abajo = true;
        }
        for (int f = fila1; f <= fila2; ++f) {
            celda(f, col1).formato.izquierda = true;
            celda(f, col2).formato.derecha = true;
        }
    }
    // Joins col1 to col2 of one row, both included. The joined range shows the texto and format of
    // the cell at col1, so that cell must hold text and not a number, and whatever the other cells
    // hold is not written. col2 must be greater than col1, as the library refuses to merge a
    // single cell.
    void combina(int fila, int col1, int col2) { m_combinadas.append({fila, col1, col2}); }
    // Asks for a column width proportional to its longest text; escribe computes it. Columns
    // without a factor keep the library's default width.
    void ajusta(int columna, double factor) { m_factores[columna] = factor; }

    bool escribe(lxw_workbook* libro, lxw_worksheet* hoja);

private:
    struct Combinada {
        int fila, col1, col2;
    };
    // Gives the workbook's format for f, creating it on first use; null stands for the library's
    // default format.
    lxw_format* formato(lxw_workbook* libro, const Formato& f);
    bool combinada(int fila, int columna) const;
    static QString textoMostrado(const Celda& c);

    QMap<std::pair<int, int>, Celda> m_celdas; // (row, column) from 0, in writing order
    QList<Combinada> m_combinadas;
    QMap<int, double> m_factores;
    // Formats already made, by Formato::clave. The pointers belong to the workbook and die when it
    // is closed, so one Hoja must serve one workbook.
    QHash<QString, lxw_format*> m_formatos;
};

lxw_format* Hoja::formato(lxw_workbook* libro, const Formato& f) {
    // A cell without properties needs no format object.
    if (f.vacio())
        return nullptr;
    const QString clave = f.clave();
    // Cells that look alike share one object, so a long bordered table adds a handful of formats
    // to the workbook and not one for each cell.
    if (lxw_format* hecho = m_formatos.value(clave))
        return hecho;
    lxw_format* nuevo = workbook_add_format(libro);
    if (f.tamFuente > 0)
        format_set_font_size(nuevo, f.tamFuente);
    if (f.fondo >= 0) {
        format_set_pattern(nuevo, LXW_PATTERN_SOLID);
        format_set_bg_color(nuevo, lxw_color_t(f.fondo));
    }
    if (f.colorFuente >= 0)
        format_set_font_color(nuevo, lxw_color_t(f.colorFuente));
    if (!f.numero.isEmpty())
        format_set_num_format(nuevo, f.numero.toUtf8().constData());
    // The four sides differ just in the pair of library setters, which are passed in as function
    // pointers.
    auto borde = [&](bool activo, void (*fija)(lxw_format*, uint8_t), void (*color)(lxw_format*, lxw_color_t)) {
        if (activo) {
            fija(nuevo, LXW_BORDER_THIN);
            color(nuevo, kNegro);
        }
    };
    borde(f.arriba, format_set_top, format_set_top_color);
    borde(f.abajo, format_set_bottom, format_set_bottom_color);
    borde(f.izquierda, format_set_left, format_set_left_color);
    borde(f.derecha, format_set_right, format_set_right_color);
    m_formatos.insert(clave, nuevo);
    return nuevo;
}

bool Hoja::combinada(int fila, int columna) const {
    for (const Combinada& c : m_combinadas) {
        if (c.fila == fila && columna >= c.col1 && columna <= c.col2)
            return true;
    }
    return false;
}

// The text a cell shows, to fit the column to it; a formula counts as its number format applied
// to zero, the value the file carries until the sheet is calculated.
QString Hoja::textoMostrado(const Celda& c) {
    // Cells other than numbers are measured with zero; a formula has no result before a
    // spreadsheet program calculates it.
    const double v = c.tipo == Celda::Tipo::Numero ? c.numero : 0;
    switch (c.tipo) {
    case Celda::Tipo::Vacia:
        return {};
    case Celda::Tipo::Texto:
        return c.texto;
    case Celda::Tipo::Numero:
    case Celda::Tipo::Formula:
        // The stored value is a fraction: 0.15 becomes "15%", three characters.
        if (c.formato.numero == u"0%")
            return QString::number(std::round(v * 100)) + u'%';
        if (c.formato.numero == u"0.00")
            return QString::number(v, 'f', 2);
        if (c.formato.numero == kFormatoLempiras)
            return QStringLiteral("L. ") + FormateaDouble(2, 0, v);
        return QString::number(v, 'g', 15);
    }
    return {};
}

// Writes the plain cells, then the joined ranges, then the column widths, which need the lengths
// gathered in the first pass. False at the first cell or range the library refuses; the sheet is
// then half filled and the caller has to drop the workbook.
bool Hoja::escribe(lxw_workbook* libro, lxw_worksheet* hoja) {
    // Longest shown text of each column, in characters.
    QMap<int, qsizetype> anchos;
    for (auto it = m_celdas.constBegin(); it != m_celdas.constEnd(); ++it) {
        const auto [fila, columna] = it.key();
        const Celda& c = it.value();
        // Joined cells are written by the next loop. Skipping them here also keeps them out of the
        // widths, so the long sheet title does not stretch the column it starts in.
        if (combinada(fila, columna))
            continue;
        lxw_format* f = formato(libro, c.formato);
        lxw_error e = LXW_NO_ERROR;
        switch (c.tipo) {
        case Celda::Tipo::Vacia:
            // A blank without a format would leave no trace in the sheet, so it is not written.
            if (f)
                e = worksheet_write_blank(hoja, lxw_row_t(fila), lxw_col_t(columna), f);
            break;
        case Celda::Tipo::Texto:
            e = worksheet_write_string(hoja, lxw_row_t(fila), lxw_col_t(columna), c.texto.toUtf8().constData(), f);
            break;
        case Celda::Tipo::Numero:
            e = worksheet_write_number(hoja, lxw_row_t(fila), lxw_col_t(columna), c.numero, f);
            break;
        case Celda::Tipo::Formula:
            e = worksheet_write_formula(hoja, lxw_row_t(fila), lxw_col_t(columna), c.texto.toUtf8().constData(), f);
            break;
        }
        if (e != LXW_NO_ERROR)
            return false;
        anchos[columna] = std::max(anchos.value(columna), textoMostrado(c).size());
    }
    for (const Combinada& m : std::as_const(m_combinadas)) {
        const Celda& c = celda(m.fila, m.col1);
        if (worksheet_merge_range(hoja, lxw_row_t(m.fila), lxw_col_t(m.col1), lxw_row_t(m.fila), lxw_col_t(m.col2),
                                  c.texto.toUtf8().constData(), formato(libro, c.formato)) != LXW_NO_ERROR)
            return false;
    }
    for (auto it = m_factores.constBegin(); it != m_factores.constEnd(); ++it) {
        const qsizetype largo = anchos.value(it.key());
        // A column with nothing to show keeps the default width. Otherwise one character of slack
        // is added before the factor: 20 characters with 1.1 give 21 * 1.1 = 23.1.
        if (largo > 0)
            worksheet_set_column(hoja, lxw_col_t(it.key()), lxw_col_t(it.key()), double(largo + 1) * it.value(),
                                 nullptr);
    }
    return true;
}

QString hoy() {
    return FormateaFecha(false, fromQDate(QDate::currentDate()));
}

// Without reference data the code itself is shown in place of the description; unidad does the
// same.
QString pais(TdmReferencias* r, const QString& codigo) {
    return r ? r->BuscaDescPais(codigo) : codigo;
}

QString unidad(TdmReferencias* r, const QString& codigo) {
    return r ? r->BuscaDescUnidadPeso(codigo, false) : codigo;
}

// Columns and rows from 1, as Excel names them.
constexpr int col(char letra) {
    // Zero-based and for capital letters: 'A' gives 0 and 'U' gives 20.
    return letra - 'A';
}
// Two-letter columns follow on from Z, which is 25: "AA" gives 26 and "AD" gives 29.
constexpr int col2(char primera, char segunda) {
    return (primera - 'A' + 1) * 26 + (segunda - 'A');
}
// Excel's row 10 is the library's row 9.
int fil(int fila) {
    return fila - 1;
}

// First tax of the item with that concept, or null when the item has no settlement or lacks the
// tax. The pointer refers into item and is good for as long as item is.
const TItemTribDec* tributo(const TItemDec& item, QStringView concepto) {
    if (!item.Liquidacion)
        return nullptr;
    for (const TItemTribDec& t : item.Liquidacion->Tributos) {
        if (t.concepto == concepto)
            return &t;
    }
    return nullptr;
}

// The rate as a formula writes it: rounded to four decimals, with a point and at least two.
QString factorFormula(double tasa) {
    // 0.15 becomes "0.1500" and loses its zeros down to "0.15"; 0.1225 keeps all four decimals and
    // 0 gives "0.00". The loop stops when the point and two decimals are left.
    QString t = QString::number(TruncaDoble2(4, tasa), 'f', 4);
    while (t.endsWith(u'0') && t.size() - t.indexOf(u'.') > 3)
        t.chop(1);
    return t;
}

// Fills the sheet from top to bottom: header and totals in rows 2 to 8, headings in row 10, one
// row per item of the response from row 11, and the signature blocks below. The item formulas read
// the exchange rate from D5 and the totals from H4 to H7, so those cells cannot move without
// changing the formulas.
void llenaClasificacion(Hoja& h, const TDatDec& dec, const TDatDecResp& resp, double cotDivisa, TdmReferencias* ref) {
    // A declaration without a header counts as one with default values, so the sheet is still
    // made.
    const TCaratulaDec caratula = dec.Caratula.value_or(TCaratulaDec{});
    for (int c = col('A'); c <= col('U'); ++c)
        h.celda(fil(2), c).formato.abajo = true;

    h.texto(fil(3), col('B'), QStringLiteral("Fecha:") + hoy());
    h.texto(fil(3), col('D'), QStringLiteral("HOJA DE CLASIFICACION"));
    h.celda(fil(3), col('D')).formato.tamFuente = 24;
    h.combina(fil(3), col('D'), col('U'));
    h.texto(fil(4), col('B'), QStringLiteral("Declaración Aduanera No."));
    h.texto(fil(4), col('D'), QStringLiteral("Tasa de cambio:"));
    // D5, the rate that column O multiplies by.
    h.numero(fil(5), col('D'), cotDivisa);
    const std::pair<const char*, double> totales[] = {{"FOB:", caratula.totalFactura},
                                                      {"FLETE:", caratula.totalFlete},
                                                      {"SEGURO:", caratula.totalSeguro},
                                                      {"OTROS:", caratula.totalOGastos}};
    // Rows 4 to 7 in the order of totales. The order matters: K, L and M divide H5, H6 and H7 by
    // H4.
    for (int i = 0; i < 4; ++i) {
        h.texto(fil(4 + i), col('G'), QString::fromLatin1(totales[i].first));
        h.numero(fil(4 + i), col('H'), totales[i].second);
    }
    h.texto(fil(8), col('G'), QStringLiteral("TOTAL:"));
    h.formula(fil(8), col('H'), QStringLiteral("=SUM(H4:H7)"));
    // The header carries only the gross weight; it stands in for the net weight as well.
    h.texto(fil(6), col('D'), QStringLiteral("Peso Neto:") + FormateaDouble(2, 0, caratula.pesoBruto));
    h.texto(fil(7), col('B'), QStringLiteral("Contenedor:"));
    h.texto(fil(7), col('D'), QStringLiteral("Peso Bruto:") + FormateaDouble(2, 0, caratula.pesoBruto));

    // One heading for each column from A to AD, 30 in all; the loop below indexes this array up to
    // ultimaColumna, so both must change together.
    static const char* const encabezados[] = {
        "#",          "CODIGO",   "ORIGEN", "PARTIDA", "DAI%",         "REF",       "DESCRIPCION", "UNIDADES",
        "MEDIDA",     "FOB",      "FLETE",  "SEGURO",  "OTROS GASTOS", "CIF",       "CIF LPS.",    "DAI",
        "SELECTIVO",  "PYC",      "ISV",    "OTROS",   "FACTURA",      "PROVEEDOR", "NRO LINEA",   "PESO NETO",
        "PESO BRUTO", "INCOTERM", "NRO PO", "NRO DUA", "NRO EMBARQUE", "NRO BL"};
    const int ultimaColumna = col2('A', 'D');
    for (int c = 0; c <= ultimaColumna; ++c) {
        h.texto(fil(10), c, QString::fromUtf8(encabezados[c]));
        h.celda(fil(10), c).formato.fondo = kNavy;
        h.celda(fil(10), c).formato.colorFuente = kBlanco;
    }

    // Excel row of the current item. r is the same row counted from 0, for the cell calls, and n
    // is its text, for the formulas. After the loop m is the first row below the table: 14 with
    // three items, 11 with none.
    int m = 11;
    for (const TItemDec& respuesta : resp.Items) {
        // Descriptive data, quantities and weights come from the declaration's own item with the
        // same number, or from the response when there is none. The taxes are taken from the
        // response in either case.
        const TItemDec* propio = dec.BuscaItem(respuesta.nroItem);
        const TItemDec& it = propio ? *propio : respuesta;
        const int r = fil(m);
        const QString n = QString::number(m);
        h.numero(r, col('A'), it.nroItem);
        h.texto(r, col('B'), it.Modelo);
        h.texto(r, col('C'), pais(ref, it.paisOrigen));
        h.texto(r, col('D'), it.posArancelaria);
        const TItemTribDec* dai = tributo(respuesta, u"DAI");
        // The rate arrives as a percentage and is stored as a fraction, because "0%" multiplies by
        // 100 for display and column P multiplies by this cell: 15 is stored as 0.15.
        h.numero(r, col('E'), dai ? dai->tasa / 100 : 0, QStringLiteral("0%"));
        h.texto(r, col('F'), it.Modelo);
        h.texto(r, col('G'), it.descripcion);
        h.numero(r, col('H'), it.cantComercial ? it.cantComercial->Valor : 0, QStringLiteral("0.00"));
        h.texto(r, col('I'), unidad(ref, it.uniComercial));
        h.numero(r, col('J'), it.importeFOB ? TruncaDoble2(2, it.importeFOB->Valor) : 0, QStringLiteral("0.00"));
        // K, L and M spread the freight, insurance and other costs over the items in proportion to
        // their FOB. With a total FOB of 1000 and a freight of 100, an item of 250 gets 100 / 1000
        // * 250 = 25.
        h.formula(r, col('K'), QStringLiteral("=(H5/H4)*J") + n, QStringLiteral("0.00"));
        h.formula(r, col('L'), QStringLiteral("=(H6/H4)*J") + n, QStringLiteral("0.00"));
        h.formula(r, col('M'), QStringLiteral("=(H7/H4)*J") + n, QStringLiteral("0.00"));
        // N adds FOB and the three shares, O converts the sum with the rate in D5, and P applies
        // the DAI rate of column E. A CIF of 300 at a rate of 25 gives 7500 in O, and 10% of that
        // gives 750 in P.
        h.formula(r, col('N'), QStringLiteral("=SUM(J%1:M%1)").arg(n), QStringLiteral("0.00"));
        h.formula(r, col('O'), QStringLiteral("=N%1*D5").arg(n), kFormatoLempiras);
        h.formula(r, col('P'), QStringLiteral("=O%1*E%1").arg(n), kFormatoLempiras);
        const TItemTribDec* sel = tributo(respuesta, u"SEL");
        h.numero(r, col('Q'), sel ? TruncaDoble2(2, sel->importe) : 0, kFormatoLempiras);
        const TItemTribDec* pyc = tributo(respuesta, u"PYC");
        h.numero(r, col('R'), pyc ? TruncaDoble2(2, pyc->importe) : 0, kFormatoLempiras);
        const TItemTribDec* isv = tributo(respuesta, u"ISV");
        // The base is O, P and Q; PYC and the other taxes stay out of it. The rate has no column
        // of its own, so it is written into the formula: with 7500, 750 and 0 at 15% the text ends
        // in "*0.15" and the result is 1237.5. Without this tax the factor is 0.
        h.formula(r, col('S'),
                  QStringLiteral("=(O%1+P%1+Q%1)*").arg(n) +
                      (isv ? factorFormula(isv->tasa / 100) : QStringLiteral("0")),
                  kFormatoLempiras);
        // Gathers each tax that has no column of its own. A concept given its own column must also
        // be added to this condition, or it would be shown twice.
        double otros = 0;
        if (respuesta.Liquidacion) {
            for (const TItemTribDec& t : respuesta.Liquidacion->Tributos) {
                if (t.concepto != u"DAI" && t.concepto != u"SEL" && t.concepto != u"ISV" && t.concepto != u"PYC")
                    otros += t.importe;
            }
        }
        otros = TruncaDoble2(2, otros);
        // A negative sum is shown as zero.
        h.numero(r, col('T'), otros > 0 ? otros : 0, kFormatoLempiras);
        h.texto(r, col('U'), it.NroFactura);
        h.texto(r, col('V'), it.ObtieneValorCampo(QStringLiteral("PROVEEDOR")));
        h.texto(r, col('W'), it.ObtieneValorCampo(QStringLiteral("NROLINEA")));
        // An absent weight leaves the cell blank, whereas a missing quantity or FOB above is
        // written as 0.
        if (it.pesoNeto)
            h.numero(r, col('X'), TruncaDoble2(4, it.pesoNeto->Valor));
        if (it.pesoBruto)
            h.numero(r, col('Y'), TruncaDoble2(4, it.pesoBruto->Valor));
        h.texto(r, col('Z'), it.ObtieneValorCampo(QStringLiteral("INCOTERM")));
        h.texto(r, col2('A', 'A'), it.ObtieneValorCampo(QStringLiteral("NROPO")));
        h.texto(r, col2('A', 'B'), it.ObtieneValorCampo(QStringLiteral("NRODUA")));
        h.texto(r, col2('A', 'C'), it.ObtieneValorCampo(QStringLiteral("NROEMBARQUE")));
        h.texto(r, col2('A', 'D'), it.ObtieneValorCampo(QStringLiteral("NROBL")));
        ++m;
    }
    // Runs after the items because it needs the final m. It borders the heading row and the item
    // rows, including cells that got no value, and keeps their fills and number formats.
    for (int f = 10; f < m; ++f) {
        for (int c = 0; c <= ultimaColumna; ++c) {
            Formato& fo = h.celda(fil(f), c).formato;
            fo.arriba = fo.abajo = fo.izquierda = fo.derecha = true;
        }
    }

    // From here on rows are counted from m, so the signature area moves down with the number of
    // items. With three items (m = 14) the grey cells are A16, A17, I16 and I17.
    for (const auto& [f, c] : {std::pair{m + 2, col('A')}, {m + 3, col('A')}, {m + 2, col('I')}, {m + 3, col('I')}}) {
        Formato& fo = h.celda(fil(f), c).formato;
        fo.tamFuente = 18;
        fo.fondo = kPlata;
        fo.colorFuente = kNegro;
    }
    h.vacia(fil(m + 2), col('I'));
    h.vacia(fil(m + 3), col('I'));
    // The bottom borders are the lines to sign on; the captions go in the row right below each, at
    // m + 4 and m + 9.
    for (const auto& [f, c] : {std::pair{m + 3, col('B')}, {m + 3, col('J')}, {m + 8, col('B')}, {m + 8, col('J')}})
        h.celda(fil(f), c).formato.abajo = true;
    const QString firma = QStringLiteral("(Nombre y Firma Responsables)");
    h.texto(fil(m + 4), col('B'), firma);
    h.texto(fil(m + 4), col('J'), QStringLiteral("Administrador de Aduanas"));
    h.texto(fil(m + 9), col('B'), firma);
    h.texto(fil(m + 9), col('J'), QStringLiteral("Coordinador de Aduanas"));
    h.texto(fil(m + 10), col('J'), firma);
    h.recuadro(fil(m + 1), col('A'), fil(m + 13), col('H'));
    h.recuadro(fil(m + 1), col('I'), fil(m + 13), col('U'));

    // The factors leave some room beyond the character count. The columns of formulas in lempiras
    // get a little more, as they are measured with a zero amount.
    for (int c : {col('A'), col('B'), col('C'), col('D'), col('F'), col('G'), col('H'), col('I'), col('U'), col('V'),
                  col('X'), col('Y'), col2('A', 'A'), col2('A', 'B'), col2('A', 'C'), col2('A', 'D')})
        h.ajusta(c, 1.1);
    for (int c : {col('O'), col('P'), col('S')})
        h.ajusta(c, 1.15);
}

} // namespace

// Lists each supplier with its invoices and their items, one below another. False when the sheet
// or the file cannot be written.
bool CreaTraduccionFactura(const TDecVal& ADecVal, const QString& AFileName, TdmReferencias* Referencias) {
    return GuardaLibroExcel(AFileName, [&](lxw_workbook* libro, lxw_worksheet* hoja) {
        Hoja h;
        h.texto(fil(2), col('B'), QStringLiteral("FECHA:") + hoy());
        h.texto(fil(3), col('B'), QStringLiteral("TRADUCCION DE FACTURA"));
        // Excel row last used or, after an invoice, the next free one. The first supplier goes in
        // row 4, its first invoice takes rows 5 to 7 and the items start in row 8. With two items
        // r ends at 10, so the next invoice or supplier starts in row 11 and row 10 stays blank as
        // a separator.
        int r = 3;
        for (const TProveedor& p : ADecVal.Provedores) {
            ++r;
            h.texto(fil(r), col('B'), QStringLiteral("PROVEDOR:"));
            h.texto(fil(r), col('C'), p.nombre);
            for (const TFactura& f : p.Facturas) {
                // An invoice without its own data is still listed, with default number and date.
                const TInfoFact info = f.InfoFact.value_or(TInfoFact{});
                h.texto(fil(r + 1), col('B'), QStringLiteral("FACTURA:"));
                h.texto(fil(r + 1), col('C'), info.nroFactura);
                h.texto(fil(r + 2), col('B'), QStringLiteral("FECHA:"));
                h.texto(fil(r + 2), col('C'), FormateaFecha(false, info.fecha));
                const char* const encabezados[] = {"NRO.", "CANTIDAD", "DESCRIPCION", "ORIGEN", "MARCA", "MODELO"};
                for (int c = 0; c < 6; ++c)
                    h.texto(fil(r + 3), col('B') + c, QString::fromLatin1(encabezados[c]));
                r += 4;
                // Item numbers start again at 1 in each invoice.
                int k = 1;
                for (const TItemDecValor& it : f.Items) {
                    h.texto(fil(r), col('B'), QString::number(k++));
                    // Number and quantity are written as text, already formatted, so the
                    // spreadsheet cannot add them up.
                    h.texto(fil(r), col('C'), FormateaDouble(2, 0, it.cantComercial));
                    h.texto(fil(r), col('D'), it.designacionComercial);
                    h.texto(fil(r), col('E'), pais(Referencias, it.paisOriMercancias));
                    h.texto(fil(r), col('F'), it.marcaMercancias);
                    h.texto(fil(r), col('G'), it.modeloMercancias);
                    ++r;
                }
            }
        }
        return h.escribe(libro, hoja);
    });
}

bool CreaHojaClasificacion(const TDatDec& ADatDec, const TDatDecResp& ADatDecResp, const TDecVal& /*ADecVal*/,
                           const QString& AFileName, double ACotDivisa, TdmReferencias* Referencias) {
    return GuardaLibroExcel(AFileName, [&](lxw_workbook* libro, lxw_worksheet* hoja) {
        // Left, right, top and bottom, in inches.
        worksheet_set_margins(hoja, 0.25, 0.25, 0.75, 0.75);
        lxw_header_footer_options margen{};
        margen.margin = 0.3;
        // The empty text prints nothing; the calls are there to set the distance of header and
        // footer from the paper's edge.
        worksheet_set_header_opt(hoja, "", &margen);
        worksheet_set_footer_opt(hoja, "", &margen);
        // One page wide and as many pages high as the rows need.
        worksheet_fit_to_pages(hoja, 1, 0);
        // White grid lines on a white sheet: the grid is not seen.
        worksheet_gridlines(hoja, LXW_HIDE_ALL_GRIDLINES);
        // Local to the callback, so its cached format pointers are gone before the workbook is
        // closed.
        Hoja h;
        llenaClasificacion(h, ADatDec, ADatDecResp, ACotDivisa, Referencias);
        return h.escribe(libro, hoja);
    });
}

// llena fills the sheet and returns false to give up. It must neither close the workbook nor keep
// the two pointers, which are invalid once it is closed here. On failure the old file at destino
// stays as it was.
bool GuardaLibroExcel(const QString& destino, const std::function<bool(lxw_workbook*, lxw_worksheet*)>& llena) {
    // The library writes to a path of its own, so the workbook is made in a private folder, which
    // is removed with its contents on every return.
    QTemporaryDir temporal;
    if (!temporal.isValid())
        return false;
    const QString archivo = temporal.filePath(QStringLiteral("libro.xlsx"));
    // The file is produced by workbook_close, so a full disk or similar failure shows up there and
    // not here.
    lxw_workbook* libro = workbook_new(QFile::encodeName(archivo).constData());
    if (!libro)
        return false;
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
    bool ok = hoja != nullptr;
    if (ok) {
        worksheet_set_landscape(hoja);
        worksheet_set_paper(hoja, 1);
        ok = llena(libro, hoja);
    }
    // Closing also frees the workbook; it must happen even when the sheet failed.
    ok = workbook_close(libro) == LXW_NO_ERROR && ok;
    // Nothing has touched destino up to this point.
    if (!ok)
        return false;
    QFile escrito(archivo);
    if (!escrito.open(QIODevice::ReadOnly))
        return false;
    QSaveFile salida(destino);
    if (!salida.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = escrito.readAll();
    // The target is replaced by commit; if a step before it fails, the QSaveFile is destroyed
    // uncommitted and drops its temporary file.
    return salida.write(bytes) == bytes.size() && salida.flush() && salida.commit();
}

} // namespace qbx
