/*
 * Provides an editable table in which the owner decides, through IEventosGrid, what is shown,
 * accepted and reacted to. TModeloGrid holds the cells, TDelegadoGrid opens and reads the editors,
 * and TGridQbx ties them together and handles keys and column layout. Typed text is checked by the
 * delegate's event filter while the editor is open; setModelData then passes it to EditaCelda,
 * which checks it again, stores it and notifies the owner. View and model must share the same
 * events object, so it is changed through TGridQbx::setEventos.
 */
#include "qbx_grid.h"

#include "dm_Globales.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringListModel>
#include <QtCore/QUrl>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>

namespace qbx {

namespace {

// The line edit and the button of an Elipsis cell's editor.
class EditorElipsisGrid : public QWidget {
public:
    explicit EditorElipsisGrid(QWidget* parent) : QWidget(parent) {
        auto* capa = new QHBoxLayout(this);
        capa->setContentsMargins(0, 0, 0, 0);
        capa->setSpacing(0);
        linea = new QLineEdit(this);
        linea->setFrame(false);
        boton = new QToolButton(this);
        boton->setText(QStringLiteral("..."));
        // The button never takes the focus, so a click on it leaves the focus in the line.
        boton->setFocusPolicy(Qt::NoFocus);
        capa->addWidget(linea, 1);
        capa->addWidget(boton);
        // Focus given to the editor goes on to the line, so the user can type at once.
        setFocusProxy(linea);
        setAutoFillBackground(true);
    }
    QLineEdit* linea;
    QToolButton* boton;
};

// The composite editor has no Q_OBJECT macro, so dynamic_cast is needed to recognise it. Returns
// nullptr for an editor without a line, such as a combo box; callers test for that.
QLineEdit* lineaDeEditorGrid(QWidget* editor) {
    if (auto* elipsis = dynamic_cast<EditorElipsisGrid*>(editor))
        return elipsis->linea;
    return qobject_cast<QLineEdit*>(editor);
}

// What an editor holds, as the cell would store it.
QString textoDeEditorGrid(QWidget* editor) {
    // A combo shows code and description but the cell keeps the code alone: "A1 - Uno" is read as
    // "A1".
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return TGridQbx::CodigoDeEntrada(combo->currentText());
    if (QLineEdit* linea = lineaDeEditorGrid(editor))
        return linea->text();
    return QString();
}

// First field of every saved column layout. AplicaEstadoColumnas refuses a layout that starts with
// anything else, so a change of format needs a new value here.
constexpr QStringView kVersionEstadoGrid = u"1";

} // namespace

// ---- IEventosGrid defaults ------------------------------------------------------------------------

QString IEventosGrid::TextoEdicion(int, int, const QString& guardado) const {
    // These defaults let a grid work without an owner: texts pass through unchanged, and edits and
    // row deletions are allowed.
    return guardado;
}
QString IEventosGrid::TextoMostrado(int, int, const QString& guardado) const {
    return guardado;
}
// An override that returns false should fill the last argument, because that text becomes the
// rejection message; setModelData shows no message when it is empty.
bool IEventosGrid::ValidaCelda(int, int, const QString&, QString&) {
    return true;
}
void IEventosGrid::EdicionTerminada(int, int) {}
bool IEventosGrid::PuedeEditar(int, int) const {
    return true;
}
void IEventosGrid::BotonElipsis(int, int) {}
void IEventosGrid::FilaNueva(int) {}
bool IEventosGrid::ConfirmaEliminarFila(int) {
    return true;
}
void IEventosGrid::FilaEliminada(int) {}
void IEventosGrid::CeldaCambiada(int, int) {}

// ---- TModeloGrid ----------------------------------------------------------------------------------

TModeloGrid::TModeloGrid(QObject* parent) : QAbstractTableModel(parent) {}

int TModeloGrid::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent gets 0, as Qt expects of flat models.
    return parent.isValid() ? 0 : int(m_filas.size());
}

int TModeloGrid::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columnas.size());
}

QVariant TModeloGrid::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_filas.size() || index.column() >= m_columnas.size())
        return QVariant();
    const CeldaGrid& c = m_filas[index.row()].celdas[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // Only the displayed text goes through the owner. The edit role below returns the stored
        // text, so a formatted display does not alter the value.
        return m_eventos ? m_eventos->TextoMostrado(index.row(), index.column(), c.texto) : c.texto;
    case Qt::EditRole:
        return c.texto;
    case Qt::ToolTipRole:
        if (!c.tieneGlobo)
            return QVariant();
        return c.globoTitulo.isEmpty() ? c.globoTexto : c.globoTitulo + QLatin1Char('\n') + c.globoTexto;
    case Qt::BackgroundRole:
        // The cell's own colour wins over the striping. Rows count from 0, so the stripe falls on
        // the first, third and fifth rows.
        if (c.fondo.isValid())
            return c.fondo;
        if (index.row() % 2 == 0 && m_colorAlterno.isValid())
            return m_colorAlterno;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (c.alineaDerecha || m_columnas[index.column()].alineaDerecha)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

// Stores without asking ValidaCelda or looking at the read-only marks; those checks are in
// EditaCelda, which user edits go through.
bool TModeloGrid::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    setTexto(index.row(), index.column(), value.toString());
    return true;
}

QVariant TModeloGrid::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // Row numbers on screen start at 1, while row arguments in the code start at 0.
        if (role == Qt::DisplayRole)
            return section + 1;
        return QVariant();
    }
    if (section < 0 || section >= m_columnas.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_columnas[section].titulo;
    if (role == Qt::ForegroundRole && m_coloresTitulo[section].isValid())
        return m_coloresTitulo[section];
    return QVariant();
}

Qt::ItemFlags TModeloGrid::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable only if the grid is not in query mode, its column has an editor and the
    // cell itself is not read-only.
    if (!m_consulta && m_columnas[index.column()].editor != EditorCelda::Ninguno &&
        !m_filas[index.row()].celdas[index.column()].soloLectura)
        f |= Qt::ItemIsEditable;
    return f;
}

// Title colours and the cells of existing rows must grow together with the columns, because data()
// and headerData() check the index against m_columnas alone before reading them. Returns the new
// column's logical index, which stays the same when the user drags columns.
int TModeloGrid::AgregaColumna(const DefColumnaGrid& def) {
    const int col = int(m_columnas.size());
    beginInsertColumns(QModelIndex(), col, col);
    m_columnas.append(def);
    m_coloresTitulo.append(QColor());
    for (FilaGrid& f : m_filas)
        f.celdas.append(CeldaGrid());
    m_porTitulo.insert(def.titulo, col);
    endInsertColumns();
    return col;
}

// The list is read when an editor is created, so a combo already open keeps its old entries. The
// column must exist; it is not checked here.
void TModeloGrid::setListaColumna(int columna, const TListaCodigoDesc& lista) {
    m_columnas[columna].lista = lista;
}

int TModeloGrid::Columna(const QString& titulo) const {
    // An unknown header gives -1, which Texto and setTexto tolerate but the unchecked accessors
    // such as Celda do not.
    return m_porTitulo.value(titulo, -1);
}

QString TModeloGrid::Titulo(int columna) const {
    return columna >= 0 && columna < m_columnas.size() ? m_columnas[columna].titulo : QString();
}

void TModeloGrid::setColorTitulo(int columna, const QColor& color) {
    m_coloresTitulo[columna] = color;
    emit headerDataChanged(Qt::Horizontal, columna, columna);
}

// Drops the column desde and all to its right: with 8 columns and desde 5, columns 5 to 7 go. A
// start at or past the end changes nothing.
void TModeloGrid::QuitaColumnasDesde(int desde) {
    if (desde >= m_columnas.size())
        return;
    beginRemoveColumns(QModelIndex(), desde, int(m_columnas.size()) - 1);
    m_columnas.resize(desde);
    m_coloresTitulo.resize(desde);
    for (FilaGrid& f : m_filas)
        f.celdas.resize(desde);
    // The map is rebuilt before endRemoveColumns, because views react to that signal and must not
    // find headers of removed columns.
    reconstruyeMapa();
    endRemoveColumns();
}

void TModeloGrid::reconstruyeMapa() {
    m_porTitulo.clear();
    // The first column of a header wins, as a search from the left finds it.
    for (int i = int(m_columnas.size()) - 1; i >= 0; --i)
        m_porTitulo.insert(m_columnas[i].titulo, i);
}

// Replaces the whole content with empty rows. Clearing before resizing matters: resizing alone
// would keep the old texts, colours and marks of the surviving rows. The model reset also makes
// views drop their selection.
void TModeloGrid::setFilas(int cantidad) {
    beginResetModel();
    m_filas.clear();
    m_filas.resize(cantidad);
    for (FilaGrid& f : m_filas)
        f.celdas.resize(m_columnas.size());
    endResetModel();
}

void TModeloGrid::InsertaFila(int fila) {
    // Out-of-range positions are pulled to the nearest end: with 3 rows, 9 inserts at 3 and -1 at
    // 0.
    fila = qBound(0, fila, int(m_filas.size()));
    beginInsertRows(QModelIndex(), fila, fila);
    FilaGrid nueva;
    // A row without one cell per column would break the indexing in data() and celda().
    nueva.celdas.resize(m_columnas.size());
    m_filas.insert(fila, std::move(nueva));
    endInsertRows();
}

void TModeloGrid::EliminaFila(int fila) {
    if (fila < 0 || fila >= m_filas.size())
        return;
    beginRemoveRows(QModelIndex(), fila, fila);
    m_filas.removeAt(fila);
    endRemoveRows();
}

void TModeloGrid::Limpia() {
    setFilas(0);
}

// Unchecked access that emits no change signal. The caller guarantees both indexes and, if the
// change is visible, notifies the views.
CeldaGrid& TModeloGrid::celda(int fila, int columna) {
    return m_filas[fila].celdas[columna];
}

const CeldaGrid& TModeloGrid::Celda(int fila, int columna) const {
    return m_filas[fila].celdas[columna];
}

QString TModeloGrid::Texto(int fila, int columna) const {
    if (fila < 0 || fila >= m_filas.size() || columna < 0 || columna >= m_columnas.size())
        return QString();
    return m_filas[fila].celdas[columna].texto;
}

void TModeloGrid::setTexto(int fila, int columna, const QString& texto) {
    // Writes outside the table are ignored, matching Texto, which reads them as empty.
    if (fila < 0 || fila >= m_filas.size() || columna < 0 || columna >= m_columnas.size())
        return;
    celda(fila, columna).texto = texto;
    // Within a batch the signal is held back; TerminaLote sends one for the whole table.
    if (!m_lote) {
        const QModelIndex i = index(fila, columna);
        emit dataChanged(i, i);
    }
}

// No change signal is needed, since the view asks for the tool tip when the pointer rests on the
// cell. The indexes must be valid.
void TModeloGrid::setGlobo(int fila, int columna, const QString& titulo, const QString& texto) {
    CeldaGrid& c = celda(fila, columna);
    c.tieneGlobo = true;
    c.globoTitulo = titulo;
    c.globoTexto = texto;
}

void TModeloGrid::QuitaGlobo(int fila, int columna) {
    CeldaGrid& c = celda(fila, columna);
    c.tieneGlobo = false;
    c.globoTitulo.clear();
    c.globoTexto.clear();
}

void TModeloGrid::setSoloLectura(int fila, int columna, bool soloLectura) {
    celda(fila, columna).soloLectura = soloLectura;
}

bool TModeloGrid::SoloLectura(int fila, int columna) const {
    return m_filas[fila].celdas[columna].soloLectura;
}

void TModeloGrid::setFondo(int fila, int columna, const QColor& color) {
    celda(fila, columna).fondo = color;
    if (!m_lote) {
        const QModelIndex i = index(fila, columna);
        emit dataChanged(i, i, {Qt::BackgroundRole});
    }
}

void TModeloGrid::setAlineaDerecha(int fila, int columna, bool derecha) {
    celda(fila, columna).alineaDerecha = derecha;
}

// The batch is a plain flag, not a counter: with nested batches the first TerminaLote already ends
// them all.
void TModeloGrid::IniciaLote() {
    m_lote = true;
}

void TModeloGrid::TerminaLote() {
    m_lote = false;
    // An empty table has no corner cells from which to build a valid range, so nothing is emitted.
    if (!m_filas.isEmpty() && !m_columnas.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_filas.size()) - 1, int(m_columnas.size()) - 1));
}

// ---- TDelegadoGrid --------------------------------------------------------------------------------

TDelegadoGrid::TDelegadoGrid(TGridQbx* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

// Returning nullptr keeps the cell closed. The conditions match those of EditaCelda, so the user
// is not offered an editor whose text would be refused for lack of permission.
QWidget* TDelegadoGrid::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    const TModeloGrid* modelo = m_grid->Modelo();
    if (modelo->Consulta() || modelo->SoloLectura(index.row(), index.column()))
        return nullptr;
    if (!m_grid->Eventos()->PuedeEditar(index.row(), index.column()))
        return nullptr;
    const DefColumnaGrid& def = modelo->Definicion(index.column());
    QLineEdit* linea = nullptr;
    QWidget* editor = nullptr;
    switch (def.editor) {
    case EditorCelda::Ninguno:
        return nullptr;
    case EditorCelda::Lista: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        // The blank entry has to be first, because setEditorData falls back on entry 0 for an
        // empty cell.
        if (def.entradaVacia)
            combo->addItem(QString());
        for (const TCodigoDesc& e : def.lista)
            combo->addItem(TGridQbx::EntradaLista(e));
        return combo;
    }
    case EditorCelda::Elipsis: {
        auto* elipsis = new EditorElipsisGrid(parent);
        linea = elipsis->linea;
        editor = elipsis;
        // A persistent index follows the cell when rows are inserted or removed while the editor
        // is open, and becomes invalid if its row goes; a plain index could name another cell by
        // the time of the click.
        const QPersistentModelIndex donde(index);
        TGridQbx* grid = m_grid;
        connect(elipsis->boton, &QToolButton::clicked, grid, [grid, elipsis, donde]() {
            // The owner writes the cell itself: the open editor goes without storing its text.
            auto* delegado = static_cast<TDelegadoGrid*>(grid->itemDelegate());
            emit delegado->closeEditor(elipsis, QAbstractItemDelegate::NoHint);
            if (donde.isValid())
                grid->Eventos()->BotonElipsis(donde.row(), donde.column());
        });
        break;
    }
    case EditorCelda::Texto:
    case EditorCelda::Mayusculas:
    case EditorCelda::Decimal:
    case EditorCelda::Entero:
        linea = new QLineEdit(parent);
        linea->setFrame(false);
        editor = linea;
        break;
    }
    // linea is set by now, because the cases without a line edit have already returned. A length
    // of 0 keeps Qt's own limit.
    if (def.maxLongitud > 0)
        linea->setMaxLength(def.maxLongitud);
    if (def.editor == EditorCelda::Mayusculas) {
        // textEdited fires only for the user's changes, so the setText below does not start this
        // handler again. setText moves the cursor to the end, so its position is put back to allow
        // typing in the middle of a word.
        connect(linea, &QLineEdit::textEdited, linea, [linea](const QString& texto) {
            const QString mayus = texto.toUpper();
            if (mayus != texto) {
                const int cursor = linea->cursorPosition();
                linea->setText(mayus);
                linea->setCursorPosition(cursor);
            }
        });
    } else if (def.editor == EditorCelda::Decimal) {
        // Accepts digits with at most one point, so "12", "12." and ".5" pass, and so does an
        // empty text. Signs and commas cannot be typed.
        linea->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*[.]?\\d*")), linea));
    } else if (def.editor == EditorCelda::Entero) {
        // Digits only, without a sign; an empty text is also accepted.
        linea->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), linea));
    }
    if (def.alineaDerecha)
        linea->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The completer belongs to the grid and is shared by its editors, so it survives when a line
    // edit is destroyed.
    if (m_grid->ayudaEnColumna(index.column()))
        linea->setCompleter(m_grid->completer());
    return editor;
}

void TDelegadoGrid::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString guardado = m_grid->Modelo()->Texto(index.row(), index.column());
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QString codigo = guardado.trimmed();
        // An empty or unknown code selects entry 0, the blank one if the column has entradaVacia.
        // Codes are compared without regard to case or surrounding spaces.
        int elegido = 0;
        for (int i = 0; i < combo->count() && !codigo.isEmpty(); ++i)
            if (TGridQbx::CodigoDeEntrada(combo->itemText(i)).compare(codigo, Qt::CaseInsensitive) == 0) {
                elegido = i;
                break;
            }
        combo->setCurrentIndex(elegido);
        return;
    }
    if (QLineEdit* linea = lineaDeEditorGrid(editor))
        linea->setText(m_grid->Eventos()->TextoEdicion(index.row(), index.column(), guardado));
}

void TDelegadoGrid::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    const QString texto = textoDeEditorGrid(editor);
    const QString guardado = m_grid->Modelo()->Texto(index.row(), index.column());
    // An untouched editor leaves the cell's full value (it may have been shown rounded).
    const QString inicial = qobject_cast<QComboBox*>(editor)
                                ? guardado.trimmed()
                                : m_grid->Eventos()->TextoEdicion(index.row(), index.column(), guardado);
    // If 12.3456 is stored and TextoEdicion offers 12.35, leaving 12.35 in place returns here and
    // the cell keeps 12.3456.
    if (texto == inicial)
        return;
    if (!m_grid->EditaCelda(index.row(), index.column(), texto) && !m_grid->UltimoRechazo().isEmpty())
        m_grid->MuestraRechazo(editor, m_grid->UltimoRechazo());
}

// Checks the text before the base class sees the key or the loss of focus, since its handling
// commits and closes the editor. Escape is not among the keys checked, so an edit can be abandoned
// with a bad text in it.
bool TDelegadoGrid::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut)) {
        bool comprueba = event->type() == QEvent::FocusOut;
        if (event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            comprueba =
                tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab;
        }
        const QModelIndex index = m_grid->currentIndex();
        // The current cell is taken as the one being edited. List columns are left out because
        // their combo is not editable and offers only its own entries.
        if (comprueba && index.isValid() && m_grid->Modelo()->Definicion(index.column()).editor != EditorCelda::Lista) {
            const QString texto = textoDeEditorGrid(editor);
            const QString mostrado = m_grid->Eventos()->TextoEdicion(
                index.row(), index.column(), m_grid->Modelo()->Texto(index.row(), index.column()));
            QString error;
            // Unchanged text is not validated, so a user can leave a cell whose old value would no
            // longer be accepted.
            if (texto != mostrado && !m_grid->Eventos()->ValidaCelda(index.row(), index.column(), texto, error)) {
                m_grid->MuestraRechazo(editor, error);
                return true; // the editor stays open with the refused text
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---- TGridQbx -------------------------------------------------------------------------------------

TGridQbx::TGridQbx(QWidget* parent)
    : QTableView(parent), m_modelo(new TModeloGrid(this)), m_delegado(new TDelegadoGrid(this)),
      m_listaAyuda(new QStringListModel(this)), m_completer(new QCompleter(m_listaAyuda, this)) {
    // The built-in handler stands in until an owner is set, so the code can call m_eventos without
    // a null test.
    m_eventos = &m_eventosBase;
    m_modelo->setEventos(m_eventos);
    setModel(m_modelo);
    setItemDelegate(m_delegado);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TGridQbx::alMoverColumna);
}

// Passing nullptr returns to the built-in defaults. Only the pointer is stored, so the owner's
// object must stay alive while it is set here. The model gets the same pointer because data() asks
// it for display texts.
void TGridQbx::setEventos(IEventosGrid* eventos) {
    m_eventos = eventos ? eventos : &m_eventosBase;
    m_modelo->setEventos(m_eventos);
}

int TGridQbx::AgregaColumna(const DefColumnaGrid& def) {
    const int col = m_modelo->AgregaColumna(def);
    // The width can be set only once the model has announced the column and the header has a
    // section for it.
    setColumnWidth(col, def.ancho);
    return col;
}

// Translates a logical column, as used by the model, into its place on screen; ColumnaEnPosicion
// does the reverse. The two differ once the user has dragged a column.
int TGridQbx::Posicion(int columna) const {
    return horizontalHeader()->visualIndex(columna);
}

int TGridQbx::ColumnaEnPosicion(int posicion) const {
    return horizontalHeader()->logicalIndex(posicion);
}

// Keeps the columns from position m_colaFija onwards in place by undoing a drag that starts or
// ends there. With m_colaFija 5, a move from 2 to 6 is reversed by moving 6 back to 2. A negative
// value means no fixed tail.
void TGridQbx::alMoverColumna(int, int oldVisual, int newVisual) {
    if (m_moviendo || m_colaFija < 0)
        return;
    if (oldVisual >= m_colaFija || newVisual >= m_colaFija) {
        // Moving the section back emits sectionMoved again; the flag stops this method from
        // undoing its own correction.
        m_moviendo = true;
        horizontalHeader()->moveSection(newVisual, oldVisual);
        m_moviendo = false;
    }
}

QString TGridQbx::EstadoColumnas() const {
    // One entry per column in screen order: the header (percent-encoded) and its width.
    QStringList partes{kVersionEstadoGrid.toString()};
    const int total = m_modelo->columnCount();
    // The fixed tail is not saved, as its place does not depend on the user.
    const int hasta = m_colaFija >= 0 ? qMin(m_colaFija, total) : total;
    for (int pos = 0; pos < hasta; ++pos) {
        const int col = ColumnaEnPosicion(pos);
        // A grid with two columns might give "1;Codigo=80;Valor%20FOB=120". The encoding also
        // covers ";" and "=", so a header containing them cannot be mistaken for a separator.
        partes << QString::fromLatin1(QUrl::toPercentEncoding(m_modelo->Titulo(col))) + QLatin1Char('=') +
                      QString::number(columnWidth(col));
    }
    return partes.join(QLatin1Char(';'));
}

// Reads the whole text before moving anything, so a malformed entry returns false and leaves the
// columns as they were.
bool TGridQbx::AplicaEstadoColumnas(const QString& estado) {
    const QStringList partes = estado.split(QLatin1Char(';'));
    if (partes.isEmpty() || partes.first() != kVersionEstadoGrid)
        return false;
    QList<QPair<int, int>> orden; // logical column, width
    for (qsizetype i = 1; i < partes.size(); ++i) {
        const qsizetype igual = partes[i].lastIndexOf(QLatin1Char('='));
        // Refuses an entry with no "=" as well as one with nothing before it.
        if (igual <= 0)
            return false;
        bool ok = false;
        const int ancho = partes[i].mid(igual + 1).toInt(&ok);
        if (!ok || ancho < 0 || ancho > 10000)
            return false;
        const QString titulo = QUrl::fromPercentEncoding(partes[i].left(igual).toLatin1());
        const int col = m_modelo->Columna(titulo);
        // A header the grid no longer has is passed over; so is one of the fixed tail.
        if (col < 0 || (m_colaFija >= 0 && Posicion(col) >= m_colaFija))
            continue;
        orden.append({col, ancho});
    }
    // Switches off alMoverColumna, which would otherwise treat these moves as user drags.
    m_moviendo = true;
    for (int destino = 0; destino < orden.size(); ++destino) {
        const int col = orden[destino].first;
        // Fills positions from the left, looking up each column's current place because earlier
        // moves shift it. With A, B, C on screen and C, A saved, C goes to 0, giving C, A, B; A is
        // already at 1, and B, not in the list, ends up last.
        horizontalHeader()->moveSection(Posicion(col), destino);
        setColumnWidth(col, orden[destino].second);
    }
    m_moviendo = false;
    return true;
}

void TGridQbx::GuardaDisposicion(const QString& nombre) const {
    if (dmGlobales)
        GuardaDisposicion(*dmGlobales, nombre);
}

bool TGridQbx::LeeDisposicion(const QString& nombre) {
    // False means that no layout was applied, whether the global module is absent, nothing is
    // stored or the text is not valid; the columns then keep their present order and widths.
    return dmGlobales && LeeDisposicion(*dmGlobales, nombre);
}

void TGridQbx::GuardaDisposicion(TdmGlobales& G, const QString& nombre) const {
    G.GuardaValorStrRegistro(nombre, EstadoColumnas());
}

bool TGridQbx::LeeDisposicion(TdmGlobales& G, const QString& nombre) {
    const QString estado = G.ObtieneValorStrRegistro(nombre);
    return !estado.isEmpty() && AplicaEstadoColumnas(estado);
}

void TGridQbx::setListaAyuda(const QStringList& lista) {
    m_listaAyuda->setStringList(lista);
}

QStringList TGridQbx::ListaAyuda() const {
    return m_listaAyuda->stringList();
}

// Texts are trimmed, and blanks and exact repeats are skipped. The comparison respects case, so
// "abc" and "ABC" are both kept, although the completer matches either.
void TGridQbx::agregaAyuda(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return;
    QStringList lista = m_listaAyuda->stringList();
    if (lista.contains(t))
        return;
    lista.append(t);
    m_listaAyuda->setStringList(lista);
}

bool TGridQbx::ayudaEnColumna(int columna) const {
    return m_ayuda && m_modelo->Definicion(columna).ayudaEscritura;
}

QCheckBox* TGridQbx::CreaCasillaAyuda(QWidget* parent) {
    auto* casilla = new QCheckBox(QStringLiteral("Usar ayuda de escritura."), parent);
    casilla->setChecked(m_ayuda);
    // The setting is read when an editor is created, so a change takes effect from the next cell
    // opened.
    connect(casilla, &QCheckBox::toggled, this, [this](bool marcada) { m_ayuda = marcada; });
    return casilla;
}

// Both parts are needed: the triggers stop the view from opening editors, and the model's flag
// blocks EditaCelda and the row keys in keyPressEvent.
void TGridQbx::setConsulta(bool consulta) {
    m_modelo->setConsulta(consulta);
    setEditTriggers(consulta ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
}

QString TGridQbx::EntradaLista(const TCodigoDesc& entrada) {
    if (entrada.Descripcion.isEmpty())
        return entrada.Codigo;
    return entrada.Codigo + QStringLiteral(" - ") + entrada.Descripcion;
}

// Undoes EntradaLista by cutting at the first " - ": "10 - Uso - general" gives "10". A code must
// therefore not contain that separator itself. Text without it is returned whole, trimmed.
QString TGridQbx::CodigoDeEntrada(const QString& entrada) {
    const qsizetype guion = entrada.indexOf(QStringLiteral(" - "));
    return (guion < 0 ? entrada : entrada.left(guion)).trimmed();
}

// Stores a text as if the user had typed it, and returns false if the cell may not be changed or
// the owner refuses the value. For a refusal by ValidaCelda the message is kept for UltimoRechazo.
bool TGridQbx::EditaCelda(int fila, int columna, const QString& texto) {
    if (fila < 0 || fila >= m_modelo->rowCount() || columna < 0 || columna >= m_modelo->columnCount())
        return false;
    if (m_modelo->Consulta() || m_modelo->SoloLectura(fila, columna) ||
        m_modelo->Definicion(columna).editor == EditorCelda::Ninguno || !m_eventos->PuedeEditar(fila, columna))
        return false;
    const bool lista = m_modelo->Definicion(columna).editor == EditorCelda::Lista;
    const QString valor = lista ? CodigoDeEntrada(texto) : texto;
    QString error;
    if (!m_eventos->ValidaCelda(fila, columna, valor, error)) {
        m_ultimoRechazo = error;
        return false;
    }
    m_ultimoRechazo.clear();
    m_modelo->setTexto(fila, columna, valor);
    // Only accepted texts join the writing help, and list codes are left out because their combo
    // already offers them.
    if (!lista && ayudaEnColumna(columna))
        agregaAyuda(valor);
    // Both notices come after the store, so a handler that reads the cell finds the new value.
    m_eventos->CeldaCambiada(fila, columna);
    m_eventos->EdicionTerminada(fila, columna);
    return true;
}

void TGridQbx::MuestraRechazo(QWidget* donde, const QString& texto) {
    m_ultimoRechazo = texto;
    QWidget* ancla = donde ? donde : viewport();
    // The message appears at the lower edge of the editor, or of the viewport when none is given.
    // The text is escaped because the tool tip is HTML, where a "<" in a typed value would be
    // taken for a tag.
    QToolTip::showText(ancla->mapToGlobal(QPoint(0, ancla->height())),
                       QStringLiteral("<b>ERROR</b><br>") + texto.toHtmlEscaped(), ancla);
}

void TGridQbx::SeleccionaFila(int fila) {
    if (fila < 0 || fila >= m_modelo->rowCount() || m_modelo->columnCount() == 0)
        return;
    // Selects the leftmost column on screen, which need not be column 0 after a drag.
    setCurrentIndex(m_modelo->index(fila, ColumnaEnPosicion(0)));
}

void TGridQbx::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    if (control && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
        // Control with a letter goes to the owner and no further, so the table's own handling,
        // such as copying with Control+C, does not run. The second argument tells whether a cell
        // is being edited.
        emit TeclaControl(event->key(), state() == QAbstractItemView::EditingState);
        event->accept();
        return;
    }
    const bool cambiaFilas = !m_modelo->Consulta() && m_permiteFilas && !control;
    const int actual = currentIndex().isValid() ? currentIndex().row() : -1;
    if (cambiaFilas && event->key() == Qt::Key_Insert) {
        // The new row goes below the current one; with no current cell, actual is -1 and the row
        // goes to 0.
        const int nueva = actual + 1;
        m_modelo->InsertaFila(nueva);
        // The owner can fill the row before it is selected.
        m_eventos->FilaNueva(nueva);
        SeleccionaFila(nueva);
        event->accept();
        return;
    }
    if (cambiaFilas && event->key() == Qt::Key_Delete && actual >= 0) {
        if (m_eventos->ConfirmaEliminarFila(actual)) {
            m_modelo->EliminaFila(actual);
            // The row is already gone at this point: the number is its former position and may now
            // name the row that followed it.
            m_eventos->FilaEliminada(actual);
        }
        // The key is consumed even when the owner says no, so it does not reach the table.
        event->accept();
        return;
    }
    // Down on the last row appends another and stays in the same column. In an empty grid actual
    // is -1 and so is rowCount() - 1, so the key creates the first row.
    if (cambiaFilas && event->key() == Qt::Key_Down && actual == m_modelo->rowCount() - 1) {
        const int columna = currentIndex().isValid() ? currentIndex().column() : ColumnaEnPosicion(0);
        const int nueva = m_modelo->rowCount();
        m_modelo->InsertaFila(nueva);
        m_eventos->FilaNueva(nueva);
        setCurrentIndex(m_modelo->index(nueva, columna));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace qbx
