/*
 * Presents one document list to Qt's views as a two-level tree, groups on top and document rows
 * below, and keeps two hashes beside it: key to row, and row to group position. Views pull rows
 * through canFetchMore and fetchMore, which ask the source for a page; AgregaPagina is what merges
 * a page into a group. Routines that need rows beyond what a view may fetch go through
 * LeeSiguiente and LeeHasta. Methods that add or remove rows change the vectors and both hashes
 * together, between Qt's begin and end calls, so that views and lookups agree.
 */
#include "qbx_modelolista.h"

#include "qbx_descripcionlistas.h"
#include "qbx_listas.h"

#include <QtGui/QBrush>

namespace qbx::mainwindow {

namespace {
// internalId of a top-level index; a row's index carries its group's position + 1.
constexpr quintptr kSinGrupo = 0;
} // namespace

// The first record present answers, tried in the order dec, decVal, man, dti; a row without a
// record gives 0. The other accessors below follow the same order.
int TFila::AnioId() const {
    if (dec)
        return dec->AnioId;
    if (decVal)
        return decVal->AnioId;
    if (man)
        return man->AnioId;
    return dti ? dti->AnioId : 0;
}

int TFila::NroId() const {
    if (dec)
        return dec->NroId;
    if (decVal)
        return decVal->NroId;
    if (man)
        return man->NroId;
    return dti ? dti->NroId : 0;
}

int TFila::Estatus() const {
    if (dec)
        return dec->Estatus;
    if (decVal)
        return decVal->Estatus;
    if (man)
        return man->Estatus;
    return dti ? dti->Estatus : 0;
}

TDateTime TFila::FechaAlta() const {
    if (dec)
        return dec->FechaAlta;
    if (decVal)
        return decVal->FechaAlta;
    if (man)
        return man->FechaAlta;
    return dti ? dti->FechaAlta : 0.0;
}

// The record's address serves as its identity for BuscaRegistro; it is null when the row holds no
// record.
const void* TFila::Registro() const {
    if (dec)
        return dec.get();
    if (decVal)
        return decVal.get();
    if (man)
        return man.get();
    return dti.get();
}

TModeloLista::TModeloLista(TipoLista tipo, QStringList columnas, IFuenteLista& fuente, QObject* parent)
    : QAbstractItemModel(parent), FTipo(tipo), FColumnas(std::move(columnas)), FFuente(fuente) {}

TModeloLista::~TModeloLista() = default;

// A row's internalId is its group's position + 1: row 5 of group 2 carries 3, while a group itself
// carries 0. Positions can be stored this way because groups are only appended or replaced in a
// model reset; inserting one in the middle would make the ids of later rows point to the wrong
// group.
QModelIndex TModeloLista::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= FColumnas.size())
        return {};
    if (!parent.isValid())
        return row < CantidadGrupos() ? createIndex(row, column, kSinGrupo) : QModelIndex();
    // Document rows have no children, so a parent that is itself a row gives an invalid index.
    if (parent.internalId() != kSinGrupo || parent.row() >= CantidadGrupos())
        return {};
    if (size_t(row) >= Grupo(parent.row()).filas.size())
        return {};
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex TModeloLista::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kSinGrupo)
        return {};
    // Undoes the + 1 of index(): id 3 leads back to group 2. The parent is given in column 0, the
    // column under which rowCount reports children.
    return createIndex(int(child.internalId() - 1), 0, kSinGrupo);
}

int TModeloLista::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return CantidadGrupos();
    if (parent.internalId() != kSinGrupo || parent.column() != 0)
        return 0;
    // Counts the rows read so far, not the group's total; the difference arrives later through row
    // insertions.
    return int(Grupo(parent.row()).filas.size());
}

int TModeloLista::columnCount(const QModelIndex&) const {
    return int(FColumnas.size());
}

QVariant TModeloLista::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (index.internalId() == kSinGrupo) {
        if (role == Qt::DisplayRole && index.column() == 0)
            return Grupo(index.row()).cabecera;
        return {};
    }
    // The row is not range-checked here, so the index must be current: one kept across a removal
    // or a reset may point past the end of filas.
    const TGrupo& grupo = Grupo(int(index.internalId() - 1));
    const TFila& fila = *grupo.filas[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return FFuente.Texto(*this, fila, grupo, index.column());
    case Qt::ToolTipRole:
        if (DescripcionLista(FTipo).pistas)
            return FFuente.Texto(*this, fila, grupo, index.column());
        return {};
    case Qt::BackgroundRole:
        // Odd rows in the window colour, even rows shaded.
        if (DescripcionLista(FTipo).sombreado && index.row() % 2 == 1)
            return QBrush(FFuente.FondoAlterno());
        return {};
    case Qt::TextAlignmentRole:
        if (DescripcionLista(FTipo).columnas.value(index.column()).derecha)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant TModeloLista::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < FColumnas.size())
        return FColumnas[section];
    return {};
}

Qt::ItemFlags TModeloLista::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Groups can be opened but not selected, so a selection holds document rows only.
    if (index.internalId() == kSinGrupo)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool TModeloLista::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid())
        return CantidadGrupos() > 0;
    if (parent.internalId() != kSinGrupo)
        return false;
    const TGrupo& g = Grupo(parent.row());
    // A group with no rows yet but with pages left still reports children; otherwise the view
    // would offer no way to open it and its first page would not be asked for.
    return !g.filas.empty() || !g.completo;
}

bool TModeloLista::canFetchMore(const QModelIndex& parent) const {
    if (!parent.isValid() || parent.internalId() != kSinGrupo)
        return false;
    const TGrupo& g = Grupo(parent.row());
    // pedidas caps what a view may pull by itself: with 200 rows held and pedidas at 200 the
    // answer is no, even if the statement has more, until pedidas is raised. LeeSiguiente does not
    // look at this cap.
    return !g.completo && qint64(g.filas.size()) < g.pedidas;
}

void TModeloLista::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent))
        FFuente.LeePagina(*this, parent.row());
}

void TModeloLista::LeeSiguiente(int grupo) {
    if (grupo < 0 || grupo >= CantidadGrupos() || Grupo(grupo).completo)
        return;
    FFuente.LeePagina(*this, grupo);
}

// Destroys the previous groups and their rows, so TFila pointers obtained earlier dangle
// afterwards. The hashes are rebuilt from the new rows before the reset ends, because views may
// query the model as soon as it does.
void TModeloLista::Reinicia(std::vector<std::unique_ptr<TGrupo>> grupos) {
    beginResetModel();
    FGrupos = std::move(grupos);
    FPorClave.clear();
    FGrupoDe.clear();
    for (int g = 0; g < CantidadGrupos(); ++g) {
        for (const auto& f : Grupo(g).filas) {
            FPorClave.insert(claveFila(f->AnioId(), f->NroId()), f.get());
            FGrupoDe.insert(f.get(), g);
        }
    }
    endResetModel();
}

void TModeloLista::AgregaGrupos(std::vector<std::unique_ptr<TGrupo>> grupos) {
    // Without this, Qt would be told of a range whose last row lies before its first.
    if (grupos.empty())
        return;
    const int primero = CantidadGrupos();
    beginInsertRows(QModelIndex(), primero, primero + int(grupos.size()) - 1);
    for (auto& g : grupos) {
        // Grows with each push_back below: with 3 groups listed and 2 new ones, the announced
        // range is 3 to 4 and pos is 3, then 4. Groups already listed keep their positions, so
        // FGrupoDe stays right for their rows.
        const int pos = CantidadGrupos();
        for (const auto& f : g->filas) {
            FPorClave.insert(claveFila(f->AnioId(), f->NroId()), f.get());
            FGrupoDe.insert(f.get(), pos);
        }
        FGrupos.push_back(std::move(g));
    }
    endInsertRows();
}

void TModeloLista::GrupoCambiado(int grupo) {
    if (grupo < 0 || grupo >= CantidadGrupos())
        return;
    const QModelIndex i = IndiceGrupo(grupo);
    emit dataChanged(i, i);
}

void TModeloLista::LimpiaTodo() {
    Reinicia({});
}

void TModeloLista::AgregaPagina(int grupo, std::vector<std::unique_ptr<TFila>> filas, qint64 leidas, bool completo) {
    if (grupo < 0 || grupo >= CantidadGrupos())
        return;
    TGrupo& g = Grupo(grupo);
    // Duplicates are filtered out before anything is inserted, since beginInsertRows needs the
    // exact count: a page of 200 with 3 rows already listed announces 197. vistas catches a key
    // repeated within the page itself.
    std::vector<std::unique_ptr<TFila>> nuevas;
    nuevas.reserve(filas.size());
    QSet<qint64> vistas;
    for (auto& f : filas) {
        const qint64 clave = claveFila(f->AnioId(), f->NroId());
        // Rows added by an updater, or moved by a document saved meanwhile, are listed already.
        if (FPorClave.contains(clave) || vistas.contains(clave))
            continue;
        vistas.insert(clave);
        nuevas.push_back(std::move(f));
    }
    const bool eraCompleto = g.completo;
    // Only ever raised, to at least the number of rows the group will hold, so a page read past
    // the view's cap is covered by it.
    g.pedidas = qMax(g.pedidas, qint64(g.filas.size() + nuevas.size()));
    // Taken from the caller rather than from the rows kept: a page made up entirely of duplicates
    // still counts as progress, which LeeHasta relies on.
    g.leidas = leidas;
    g.completo = completo;
    if (!nuevas.empty()) {
        const int primero = int(g.filas.size());
        beginInsertRows(IndiceGrupo(grupo), primero, primero + int(nuevas.size()) - 1);
        for (auto& f : nuevas) {
            FPorClave.insert(claveFila(f->AnioId(), f->NroId()), f.get());
            FGrupoDe.insert(f.get(), grupo);
            g.filas.push_back(std::move(f));
        }
        endInsertRows();
    } else if (eraCompleto != completo) {
        // No row was inserted, but the group's end became known or was withdrawn, which can change
        // hasChildren for an empty group; the view is told to look at it again.
        const QModelIndex i = IndiceGrupo(grupo);
        emit dataChanged(i, i);
    }
}

// The row's record must be filled in beforehand, as its key is read here. leidas stays as it is
// because the row did not come from a page; if the statement later delivers the same key,
// AgregaPagina skips it. With an invalid group the result is nullptr and the row passed in is
// destroyed.
TFila* TModeloLista::Agrega(int grupo, std::unique_ptr<TFila> fila, bool primero) {
    if (grupo < 0 || grupo >= CantidadGrupos())
        return nullptr;
    TGrupo& g = Grupo(grupo);
    const int pos = primero ? 0 : int(g.filas.size());
    beginInsertRows(IndiceGrupo(grupo), pos, pos);
    TFila* f = fila.get();
    g.filas.insert(g.filas.begin() + pos, std::move(fila));
    FPorClave.insert(claveFila(f->AnioId(), f->NroId()), f);
    FGrupoDe.insert(f, grupo);
    endInsertRows();
    return f;
}

// Hands ownership to the caller, who can put the row back with Agrega. The record's key must still
// be the one it was listed under, because the hash entry is removed by the key read from the
// record now.
std::unique_ptr<TFila> TModeloLista::Quita(const TFila* fila) {
    const QModelIndex i = IndiceFila(fila);
    if (!i.isValid())
        return nullptr;
    const int grupo = GrupoDe(fila);
    TGrupo& g = Grupo(grupo);
    beginRemoveRows(IndiceGrupo(grupo), i.row(), i.row());
    // Moved out before the erase, which would otherwise destroy the row that the lines below still
    // use.
    std::unique_ptr<TFila> fuera = std::move(g.filas[size_t(i.row())]);
    g.filas.erase(g.filas.begin() + i.row());
    FPorClave.remove(claveFila(fuera->AnioId(), fuera->NroId()));
    FGrupoDe.remove(fuera.get());
    endRemoveRows();
    return fuera;
}

// The groups stay, with their headers and reading state (leidas, completo, cursor); only their
// rows leave, and the caller owns them.
std::vector<std::unique_ptr<TFila>> TModeloLista::QuitaTodas() {
    beginResetModel();
    std::vector<std::unique_ptr<TFila>> todas;
    for (auto& g : FGrupos) {
        for (auto& f : g->filas)
            todas.push_back(std::move(f));
        g->filas.clear();
    }
    FPorClave.clear();
    FGrupoDe.clear();
    endResetModel();
    return todas;
}

void TModeloLista::FilaCambiada(const TFila* fila) {
    const QModelIndex i = IndiceFila(fila);
    if (i.isValid())
        emit dataChanged(i, i.siblingAtColumn(columnCount() - 1));
}

int TModeloLista::IndiceGrupoId(int id) const {
    for (int g = 0; g < CantidadGrupos(); ++g) {
        if (Grupo(g).id == id)
            return g;
    }
    return -1;
}

TFila* TModeloLista::Busca(int AnioId, int NroId) const {
    return FPorClave.value(claveFila(AnioId, NroId), nullptr);
}

// Compares addresses without dereferencing registro. It walks the listed rows, so its cost grows
// with the rows read, unlike Busca.
TFila* TModeloLista::BuscaRegistro(const void* registro) const {
    if (!registro)
        return nullptr;
    for (TFila* f : FPorClave) {
        if (f->Registro() == registro)
            return f;
    }
    return nullptr;
}

TFila* TModeloLista::Fila(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || index.internalId() == kSinGrupo)
        return nullptr;
    const TGrupo& g = Grupo(int(index.internalId() - 1));
    // An index kept from before a removal may lie past the end; it gives nullptr instead of an
    // invalid read.
    if (size_t(index.row()) >= g.filas.size())
        return nullptr;
    return g.filas[size_t(index.row())].get();
}

QModelIndex TModeloLista::IndiceFila(const TFila* fila) const {
    const int grupo = GrupoDe(fila);
    if (grupo < 0)
        return {};
    const auto& filas = Grupo(grupo).filas;
    // The hash gives only the group; the position is searched for, because insertions and removals
    // shift the rows after them.
    for (size_t r = 0; r < filas.size(); ++r) {
        if (filas[r].get() == fila)
            return createIndex(int(r), 0, quintptr(grupo) + 1);
    }
    return {};
}

QModelIndex TModeloLista::IndiceGrupo(int grupo) const {
    return createIndex(grupo, 0, kSinGrupo);
}

int TModeloLista::GrupoDe(const TFila* fila) const {
    return FGrupoDe.value(fila, -1);
}

QList<TFila*> TModeloLista::Filas() const {
    QList<TFila*> filas;
    filas.reserve(FPorClave.size());
    for (const auto& g : FGrupos) {
        for (const auto& f : g->filas)
            filas.append(f.get());
    }
    return filas;
}

// A list without groups counts as fully read.
bool TModeloLista::TodoLeido() const {
    for (const auto& g : FGrupos) {
        if (!g->completo)
            return false;
    }
    return true;
}

// Reads synchronously, page by page, ignoring the view's cap. With pages of 200 and the row at
// place 450 of the group, it reads up to 200, 400 and 600 rows and finds it after the third page.
// The lookup covers the whole model, so a row already listed in another group is returned at once,
// even when grupo is invalid.
TFila* TModeloLista::LeeHasta(int grupo, int AnioId, int NroId) {
    while (true) {
        if (TFila* f = Busca(AnioId, NroId))
            return f;
        if (grupo < 0 || grupo >= CantidadGrupos() || Grupo(grupo).completo)
            return nullptr;
        // Progress is measured by leidas, not by the rows listed, so that a page of rows already
        // present does not end the search early.
        const qint64 antes = Grupo(grupo).leidas;
        LeeSiguiente(grupo);
        // A page that read nothing (an error) ends the search.
        if (Grupo(grupo).leidas == antes && !Grupo(grupo).completo)
            return nullptr;
    }
}

} // namespace qbx::mainwindow
