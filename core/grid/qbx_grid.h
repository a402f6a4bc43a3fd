#pragma once
// The spreadsheet-like grid of the item and transport-means grids: a QTableView over a table
// model of ours. Cells hold their full stored text; what the editor gets and what the cell shows
// are asked of the grid's owner (a price keeps every decimal, yet shows rounded). Columns are
// found by header text, never by position, because the user may move them; the tail columns
// from a given position on stay where they are and are left out of the remembered layout.
//
// Rows are numbered from 0 here (the model's rows). Each row may carry an object of its owner's
// (the record it was loaded from), kept by value.

#include "qbx_combocodigos.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>

#include <any>

class QCheckBox;
class TdmGlobales;
class QCompleter;
class QStringListModel;

namespace qbx {

// The editor a column's cells get.
enum class EditorCelda {
    Ninguno,    // not editable
    Texto,      // plain text
    Mayusculas, // text turned to capitals as it is typed
    Lista,      // drop-down list: an empty first entry, then code " - " description
    Elipsis,    // text with a button that asks the owner for a value (a search dialog)
    Decimal,    // positive decimal number
    Entero,     // positive whole number
};

struct DefColumnaGrid {
    QString titulo;
    int ancho = 64;
    EditorCelda editor = EditorCelda::Texto;
    int maxLongitud = 200;    // characters the editor takes; 0 for no limit
    TListaCodigoDesc lista;   // entries of a Lista column
    bool entradaVacia = true; // a Lista column's first entry is empty (no choice)
    bool alineaDerecha = false;
    bool ayudaEscritura = true; // the typing help may complete this column's editor
};

// Presentation of one cell.
struct CeldaGrid {
    QString texto; // stored text, the full value
    QString globoTitulo;
    QString globoTexto;
    bool tieneGlobo = false;
    bool soloLectura = false;
    QColor fondo; // invalid: the row's colour
    bool alineaDerecha = false;
};

// What the grid asks of its owner. Every method has a plain default, so an owner overrides only
// what its columns need.
class IEventosGrid {
public:
    virtual ~IEventosGrid() = default;
    // Text put into the editor of a cell holding `guardado`.
    virtual QString TextoEdicion(int fila, int columna, const QString& guardado) const;
    // Text shown in a cell holding `guardado` (the stored text is not changed).
    virtual QString TextoMostrado(int fila, int columna, const QString& guardado) const;
    // Check of a typed text before it is stored. False refuses it: the grid shows a balloon titled
    // "ERROR" with `error` and the editor stays open.
    virtual bool ValidaCelda(int fila, int columna, const QString& texto, QString& error);
    // After a typed text was stored in the cell.
    virtual void EdicionTerminada(int fila, int columna);
    // Whether a cell may be edited (the grid has already refused read-only cells).
    virtual bool PuedeEditar(int fila, int columna) const;
    // The ellipsis button of an Elipsis cell was pressed; the owner writes the cell itself.
    virtual void BotonElipsis(int fila, int columna);
    // A row was appended or inserted by the keys (Insert, moving down past the last row).
    virtual void FilaNueva(int fila);
    // The Delete key on a row: true lets the grid delete it (the owner asks whatever it must).
    virtual bool ConfirmaEliminarFila(int fila);
    // After a row was deleted by the Delete key; `fila` is the index it had.
    virtual void FilaEliminada(int fila);
    // Any change of a cell by the user (typed, pasted, chosen).
    virtual void CeldaCambiada(int fila, int columna);
};

class TModeloGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloGrid(QObject* parent = nullptr);

    void setEventos(IEventosGrid* eventos) { m_eventos = eventos; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // ---- columns (logical indexes: they never change when the user moves a column) ----
    int AgregaColumna(const DefColumnaGrid& def);
    const DefColumnaGrid& Definicion(int columna) const { return m_columnas[columna]; }
    void setListaColumna(int columna, const TListaCodigoDesc& lista);
    // Logical column of a header text; -1 when no column has it.
    int Columna(const QString& titulo) const;
    QString Titulo(int columna) const;
    // Header text colour (invalid: the style's).
    void setColorTitulo(int columna, const QColor& color);
    // Removes the columns from logical index `desde` on, with their cells.
    void QuitaColumnasDesde(int desde);

    // ---- rows ----
    void setFilas(int cantidad); // empty rows, without objects
    void InsertaFila(int fila);  // an empty row at `fila` (rowCount() appends)
    void EliminaFila(int fila);
    void Limpia(); // no rows

    // ---- cells ----
    QString Texto(int fila, int columna) const;
    void setTexto(int fila, int columna, const QString& texto);
    const CeldaGrid& Celda(int fila, int columna) const;
    void setGlobo(int fila, int columna, const QString& titulo, const QString& texto);
    void QuitaGlobo(int fila, int columna);
    void setSoloLectura(int fila, int columna, bool soloLectura);
    bool SoloLectura(int fila, int columna) const;
    void setFondo(int fila, int columna, const QColor& color);
    void setAlineaDerecha(int fila, int columna, bool derecha);

    // The object the row carries (empty std::any for none).
    const std::any& Objeto(int fila) const { return m_filas[fila].objeto; }
    void setObjeto(int fila, std::any objeto) { m_filas[fila].objeto = std::move(objeto); }

    // Colour of the rows 0, 2, 4 …; the others take the base colour.
    void setColorAlterno(const QColor& color) { m_colorAlterno = color; }
    void setConsulta(bool consulta) { m_consulta = consulta; }
    bool Consulta() const { return m_consulta; }

    // A batch of writes (a whole load) tells the views once, at its end.
    void IniciaLote();
    void TerminaLote();

private:
    struct FilaGrid {
        QList<CeldaGrid> celdas;
        std::any objeto;
    };
    CeldaGrid& celda(int fila, int columna);
    void reconstruyeMapa();

    QList<DefColumnaGrid> m_columnas;
    QList<QColor> m_coloresTitulo;
    QHash<QString, int> m_porTitulo;
    QList<FilaGrid> m_filas;
    QColor m_colorAlterno;
    bool m_consulta = false;
    bool m_lote = false;
    IEventosGrid* m_eventos = nullptr;
};

// The cell editors of the columns.
class TDelegadoGrid : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TDelegadoGrid(class TGridQbx* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    TGridQbx* m_grid;
};

class TGridQbx : public QTableView {
    Q_OBJECT
public:
    explicit TGridQbx(QWidget* parent = nullptr);

    TModeloGrid* Modelo() const { return m_modelo; }
    // nullptr: the plain defaults. An owner that dies before the grid hands nullptr first.
    void setEventos(IEventosGrid* eventos);
    IEventosGrid* Eventos() const { return m_eventos; }

    // ---- columns ----
    int AgregaColumna(const DefColumnaGrid& def); // with its design width
    int Columna(const QString& titulo) const { return m_modelo->Columna(titulo); }
    // Position on screen of a logical column, and the logical column at a position (-1 past the end).
    int Posicion(int columna) const;
    int ColumnaEnPosicion(int posicion) const;
    // Columns at position `desde` and after cannot be moved, nor can another be moved among them.
    void setColaFijaDesde(int desde) { m_colaFija = desde; }
    int ColaFijaDesde() const { return m_colaFija; }

    // ---- layout: order and widths of the columns before the fixed tail, as text ----
    QString EstadoColumnas() const;
    // False (and the layout unchanged) when the text cannot be read.
    bool AplicaEstadoColumnas(const QString& estado);
    // The same through the user's settings under `nombre` (a settings name plus a regime code).
    void GuardaDisposicion(const QString& nombre) const;
    bool LeeDisposicion(const QString& nombre);
    void GuardaDisposicion(TdmGlobales& G, const QString& nombre) const;
    bool LeeDisposicion(TdmGlobales& G, const QString& nombre);

    // ---- typing help: a completer over a list the grid grows with typed values ----
    void setListaAyuda(const QStringList& lista);
    QStringList ListaAyuda() const;
    void setAyudaEscritura(bool activa) { m_ayuda = activa; }
    bool AyudaEscritura() const { return m_ayuda; }
    // The check box "Usar ayuda de escritura." tied to the grid's typing help.
    QCheckBox* CreaCasillaAyuda(QWidget* parent);

    // ---- rows by the keys ----
    void setPermiteFilas(bool permite) { m_permiteFilas = permite; }
    // Read-only view: no editor, no row added or deleted.
    void setConsulta(bool consulta);
    bool Consulta() const { return m_modelo->Consulta(); }

    // ---- editing as the user does it, also for callers without a keyboard ----
    // Stores `texto` in the cell through the owner's check, as the editor does on Enter. False
    // when the check refused it (the balloon is in UltimoRechazo).
    bool EditaCelda(int fila, int columna, const QString& texto);
    // The list entry " - " form of a code in a Lista column, as its editor selects it.
    static QString EntradaLista(const TCodigoDesc& entrada);
    QString UltimoRechazo() const { return m_ultimoRechazo; }
    // Whether a cell editor is open.
    bool Editando() const { return state() == QAbstractItemView::EditingState; }
    // Shows a refusal balloon ("ERROR" and the text) over `donde` (the cell's editor).
    void MuestraRechazo(QWidget* donde, const QString& texto);

    // Makes a row current from its first column on screen.
    void SeleccionaFila(int fila);
    // Code of a list entry: the text before " - ", trimmed; an entry without " - " is a code alone.
    static QString CodigoDeEntrada(const QString& entrada);

signals:
    // A letter key pressed with Ctrl (Ctrl+C, Ctrl+V, Ctrl+I): the owner acts on it; `editando` when
    // a cell editor was open.
    void TeclaControl(int tecla, bool editando);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TDelegadoGrid;
    bool ayudaEnColumna(int columna) const;
    void alMoverColumna(int logical, int oldVisual, int newVisual);
    QCompleter* completer() const { return m_completer; }
    void agregaAyuda(const QString& texto);

    TModeloGrid* m_modelo;
    TDelegadoGrid* m_delegado;
    IEventosGrid* m_eventos = nullptr;
    IEventosGrid m_eventosBase;
    QStringListModel* m_listaAyuda;
    QCompleter* m_completer;
    int m_colaFija = -1;
    bool m_ayuda = true;
    bool m_permiteFilas = true;
    bool m_moviendo = false;
    QString m_ultimoRechazo;
};

} // namespace qbx
