#pragma once
// The five lists of the declaration editor (items, package lines, documents, complementary data,
// transport means) as table models that own their rows' records by value, plus the plain rules the
// editor applies to them: the rows' texts, numbering, sorting, the text search, the neighbour
// chosen after a removal, the tab captions and where dragged items land.
//
// Column 0 of every model is the row's caption, columns 1.. its sub-texts. A fill is one model
// reset; texts are made when a view asks for them, from the record and, for the two lists with
// descriptions, from a look-up table built once from the catalog's cached lists.

#include "qbx_rec_declaracion.h"
#include "qbx_totalesitems.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>

class QMimeData;
class TdmReferencias;
struct TEntradaLista;

namespace qbx::declaraciones {

// The hint every list of the editor carries.
inline constexpr char kHintListas[] = "Haga clic derecho para más opciones.";
// The questions (Yes/No, titled kTituloConfirmar) before a drop moves items and before the rate
// update rewrites their amounts.
inline constexpr char kTituloConfirmar[] = "Confirmar";
inline constexpr char kPreguntaMoverItems[] = "¿Está seguro(a) de mover ítems?";
inline constexpr char kPreguntaTipoCambioItems[] =
    "¿Está seguro(a) de actualizar el tipo de cambio de moneda ext. en los ítems?";

// ---- texts of numbers ----
// Two fixed decimals with thousands separators ("##,###,###,##0.00").
QString TextoDosDecimales(double valor);
// Two decimals and up to four more when significant, on the value rounded to six decimals.
QString TextoCompleto(double valor);
// A whole number with thousands separators.
QString TextoEntero(qint32 valor);
// A package line's number with thousands separators ("##,###").
QString TextoNroLinea(qint32 valor);
// The "Imagenes" column: empty without image bytes, else the size in whole KB, "K(" and the count.
QString TextoImagenes(const TDocumento& documento);
// FOB + freight + insurance + other expenses + storage, absent amounts counting 0.
double TotalCIFItem(const TItemDec& item);

// ---- descriptions ----
// Descriptions of document codes and of the declaration's complementary-data codes, looked up in
// memory. A code the table lacks reads "NO DEFINIDO", as the catalog's single look-up answers.
class TDescripcionesListas {
public:
    TDescripcionesListas() = default;
    TDescripcionesListas(const QList<TEntradaLista>& documentos, const QList<TEntradaLista>& datosComp);
    // From the catalog's cached lists (one query each the first time the catalog is asked).
    static TDescripcionesListas DelCatalogo(TdmReferencias& referencias);
    QString DescDocumento(const QString& codigo) const;
    QString DescDatoComp(const QString& codigo) const;

private:
    QHash<QString, QString> m_documentos;
    QHash<QString, QString> m_datosComp;
};

// ---- the rows' sub-texts, in column order (without the caption) ----
QStringList TextosItem(const TItemDec& item);
// One sub-text of an item (0 "Posición arancelaria" … 9 "Peso Neto"); empty past the last.
QString TextoItem(const TItemDec& item, int subtexto);
QStringList TextosLineaBulto(const TLineaBultoDec& linea);
QStringList TextosDocumento(const TDocumento& documento, const TDescripcionesListas& descripciones);
QStringList TextosInfoComp(const TInfoComp& info, const TDescripcionesListas& descripciones);
QStringList TextosMedioTrans(const TItemMedioTransporte& medio);

// ---- tab captions ----
QString TituloTabItems(int cantidad);
QString TituloTabMediosTrans(int cantidad);
// The packages tab: one part per visible section, joined with " / "; empty when none is visible.
QString TituloTabBultos(bool verBultos, int cantBultos, bool verDocumentos, int cantDocumentos, bool verInfoComp,
                        int cantInfoComp);

// ---- selection ----
// The row to select after the row at `quitada` left a list that now holds `cantidad` rows: the one
// before it, or the first when there is none before; -1 when the list is empty.
int FilaAReseleccionar(int cantidad, int quitada);

// ---- sorting ----
// The item columns (1 "Posición arancelaria" … 10 "Peso Neto"), ascending: negative, 0 or positive.
int ComparaItems(const TItemDec& a, const TItemDec& b, int columna);
// A click on a column header of the items: false when it does not sort (consultation, or the
// "Nro." column); otherwise flips the order on the current column, starts ascending on another,
// and remembers the column.
bool ClicColumnaItems(int columna, bool consulta, int& columnToSort, bool& sortOrder);
// The same for the documents, where only "Código", "Descripción" and "Referencia" sort.
bool ClicColumnaDocumentos(int columna, int& columnToSort, bool& sortOrder);

// ---- drag and drop ----
// The rows' new order (old row numbers) after the rows `movidas` are dropped on row `destino` of
// a list of `cantidad` rows. The moved rows keep their order among themselves and land before the
// row dropped on; when that row moves too, before the first unmoved row below it; with no such
// row, or `destino` -1 (below the last row), at the end.
QList<int> OrdenTrasSoltar(int cantidad, const QList<int>& movidas, int destino);

// ---- the liquidation item list ----
// Rows of the liquidation item list to remove for the removed item numbers: for each number, the
// first row not yet taken whose caption is the number's text (whole text, without regard to
// case). Highest row first, so the caller can remove them one by one.
QList<int> FilasLiquidacionAQuitar(const QStringList& titulosLiquidacion, const QList<qint32>& nrosItem);

// ---- the models ----

struct TColumnaLista {
    QString Titulo;
    int Ancho = -1; // -1: the view's default
    Qt::Alignment Alineacion = Qt::AlignLeft | Qt::AlignVCenter;
};

// What every list model shares: columns, texts, counting, emptying and the text search.
class TModeloListaDec : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloListaDec(QList<TColumnaLista> columnas, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QList<TColumnaLista>& Columnas() const { return m_columnas; }
    int Count() const { return rowCount(); }
    // The text of a row's column: 0 the caption, 1.. the sub-texts.
    virtual QString Texto(int fila, int columna) const = 0;
    // Removes every row in one reset. Nothing else happens: the liquidation list is not touched.
    void LimpiaLista();
    // The text search: the column -1 is the caption, 0.. the sub-text of that index. Upper-case
    // "contains"; from `inicio` (or the row after it when not inclusive) to the end, then, with
    // `ciclico`, from the first row up to the row before `inicio`. The row found, or -1.
    int BuscaEnLista(int columna, int inicio, const QString& texto, bool inclusivo, bool ciclico) const;

protected:
    virtual int cuenta() const = 0;
    virtual void vacia() = 0;
    // Row `fila`'s columns from `desde` to `hasta` changed.
    void avisaCambio(int fila, int desde, int hasta);

private:
    QList<TColumnaLista> m_columnas;
};

// A list of records of one kind, held by value in list order.
template <typename T> class TModeloRegistros : public TModeloListaDec {
public:
    using TModeloListaDec::TModeloListaDec;

    const QList<T>& Registros() const { return m_registros; }
    const T& Registro(int fila) const { return m_registros.at(fila); }

    // Replaces every row in one reset.
    void Llena(QList<T> registros) {
        beginResetModel();
        m_registros = std::move(registros);
        alLlenar();
        endResetModel();
    }
    // Appends a row; its number.
    int Agrega(T registro) {
        const int fila = static_cast<int>(m_registros.size());
        beginInsertRows(QModelIndex(), fila, fila);
        m_registros.append(std::move(registro));
        endInsertRows();
        return fila;
    }
    // Rewrites a row from its record, the caption included.
    void Modifica(int fila, T registro) {
        m_registros[fila] = std::move(registro);
        avisaCambio(fila, 0, columnCount() - 1);
    }
    // Removes the rows (any order, repeats ignored) and hands their records back in list order.
    QList<T> QuitaFilas(const QList<int>& filas);

protected:
    int cuenta() const override { return static_cast<int>(m_registros.size()); }
    void vacia() override { m_registros.clear(); }
    // A fill has replaced the records.
    virtual void alLlenar() {}
    // A removal has kept these old rows, in order.
    virtual void alQuitar(const QList<int>& quedan) { Q_UNUSED(quedan) }

    QList<T> m_registros;
};

// lvItems. An item's caption is its number as the list last gave it; rewriting a row from an
// item leaves the caption alone, as the numbering owns it.
//
// What stays with the editor: after QuitaFilas, the liquidation rows of the removed items'
// numbers go (FilasLiquidacionAQuitar), except in a consultation without the editor's own copy of
// the record; a cleared list takes no liquidation row along. A drop (ItemsSoltados, best connected
// queued so the view's drop has ended) asks kPreguntaMoverItems, then MueveFilas with the selected
// rows, the totals, the tab captions and the unsaved state.
class TModeloItems : public TModeloRegistros<TItemDec> {
    Q_OBJECT
public:
    explicit TModeloItems(QObject* parent = nullptr);
    QString Texto(int fila, int columna) const override;

    // Rebuilds the list from the items (one reset), numbered 1..n.
    void LlenaItems(QList<TItemDec> items);
    // Appends (posicion -1, or past the end) or inserts before the row at posicion; the item's
    // nroItem and the caption become the new row's position from 1. Other rows keep theirs.
    int AgregaItemDec(TItemDec item, int posicion);
    // Rewrites the row's sub-texts from the item, which becomes the row's record; caption kept.
    void ActualizaFilaItem(int fila, TItemDec item);
    // Every row's texts afresh.
    void ActualizaFilasItems();
    // The row's item takes this liquidation; no column shows it, so the texts stay.
    void AsignaLiquidacion(int fila, std::optional<TLiqItemDec> liquidacion);
    // nroItem and caption := position from 1, for every row.
    void Renumera();
    // Renumbers every row and sums the header's totals over the items.
    TTotalesItems ActualizaDatosItems();
    // Sorts by an item column (1..10) with the comparison of ComparaItems, negated when descending,
    // then renumbers.
    void OrdenaItems(int columna, bool ascendente);
    // Moves the rows as OrdenTrasSoltar says, in one reset, and renumbers. The moved rows' new
    // positions, in order.
    QList<int> MueveFilas(const QList<int>& movidas, int destino);
    // The rate update of every item (see ActualizaTipoCambioItem), each row's texts rewritten.
    void ActualizaTipoCambioItems(double tipoCambio);

    // Dragging: a drag starts on any row and every drop is accepted; the model moves nothing
    // itself but reports the drop (the row under the drop point, -1 below the last row) so the
    // editor can ask before moving.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    void ItemsSoltados(int destino);

protected:
    void alLlenar() override;
    void alQuitar(const QList<int>& quedan) override;

private:
    QList<qint32> m_titulos; // the caption's number of each row
};

// lvBultos: caption is the line's own number until RenumeraBultos.
class TModeloBultos : public TModeloRegistros<TLineaBultoDec> {
    Q_OBJECT
public:
    explicit TModeloBultos(QObject* parent = nullptr);
    QString Texto(int fila, int columna) const override;
    // nroLinea := position from 1, every row.
    void RenumeraBultos();
};

// lvDocumentos.
class TModeloDocumentos : public TModeloRegistros<TDocumento> {
    Q_OBJECT
public:
    explicit TModeloDocumentos(QObject* parent = nullptr);
    void SetDescripciones(TDescripcionesListas descripciones);
    QString Texto(int fila, int columna) const override;
    // Sorts by column 0..2 as text without regard to case, negated when descending.
    void OrdenaDocumentos(int columna, bool ascendente);

private:
    TDescripcionesListas m_descripciones;
};

// lvInfoComp.
class TModeloInfoComp : public TModeloRegistros<TInfoComp> {
    Q_OBJECT
public:
    explicit TModeloInfoComp(QObject* parent = nullptr);
    void SetDescripciones(TDescripcionesListas descripciones);
    QString Texto(int fila, int columna) const override;

private:
    TDescripcionesListas m_descripciones;
};

// lvMediosTrans.
class TModeloMediosTrans : public TModeloRegistros<TItemMedioTransporte> {
    Q_OBJECT
public:
    explicit TModeloMediosTrans(QObject* parent = nullptr);
    QString Texto(int fila, int columna) const override;
};

template <typename T> QList<T> TModeloRegistros<T>::QuitaFilas(const QList<int>& filas) {
    QList<bool> sale(m_registros.size(), false);
    int cuantas = 0;
    for (int f : filas)
        if (f >= 0 && f < m_registros.size() && !sale[f]) {
            sale[f] = true;
            ++cuantas;
        }
    QList<T> quitados;
    if (cuantas == 0)
        return quitados;
    beginResetModel();
    quitados.reserve(cuantas);
    QList<T> quedan;
    QList<int> filasQuedan;
    quedan.reserve(m_registros.size() - cuantas);
    filasQuedan.reserve(m_registros.size() - cuantas);
    for (int f = 0; f < m_registros.size(); ++f) {
        if (sale[f]) {
            quitados.append(std::move(m_registros[f]));
        } else {
            quedan.append(std::move(m_registros[f]));
            filasQuedan.append(f);
        }
    }
    m_registros = std::move(quedan);
    alQuitar(filasQuedan);
    endResetModel();
    return quitados;
}

} // namespace qbx::declaraciones
