#pragma once
// The quick view's document tree: one node per part of the document shown, the node's kind deciding
// which field loader fills the field list when it is selected. The trees are built here, as plain
// code over a model, and the window only shows them; so are the choice of the loader for a selected
// node and the search of a node by its text.
//
// The nodes point into the document record that the caller owns and keeps until the next build or
// clear, with one exception: a manifest's registration and presentation records are moved out of
// the manifest into the nodes that show them, which own them from then on.

#include "dm_Globales_CargaCampos.h"
#include "qbx_tipolista.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QList>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QString>

#include <memory>
#include <variant>
#include <vector>

class QTreeView;

namespace qbx::vistarapida {

// The part of the document a node stands for; none for group nodes.
using TDatoNodo = std::variant<std::monostate, TDatDec*, TDocumento*, TLineaBultoDec*, TItemDec*, TLiqItemDec*,
                               TItemTribDec*, TVentaja*, TInfoComp*, TItemMedioTransporte*, TLiqDec*, TTribDec*,
                               TPagoDec*, TDecVal*, TProveedor*, TFactura*, TItemDecValor*, TDatMan*, TTitulo*, TLinea*,
                               TContenedor*, TRegistroMan*, TItemCorr*, TDatDtiDB*, TLineaBultoDtiDB*, TItemDtiDB*>;

// Node kinds that mean the same on every tree.
constexpr int kNodoRaiz = 0;
constexpr int kNodoGrupo = 1;
// The image a group node shows while selected.
constexpr int kImagenGrupoSeleccionado = 2;
// The node that stands for the items a declaration tree leaves out.
constexpr int kNodoMas = -1;

// The most items a declaration tree lists.
constexpr int kMaxItemsArbol = 50;

struct TNodoVistaRapida {
    QString Texto;
    int Tipo = kNodoRaiz;                   // the node kind, which is also its image
    int ImagenSeleccionada = 0;             // the image while selected
    TDatoNodo Dato;                         // none: a group node
    std::unique_ptr<TRegistroMan> Registro; // the record the node owns (a manifest's registration)
    TNodoVistaRapida* Padre = nullptr;
    std::vector<std::unique_ptr<TNodoVistaRapida>> Hijos;

    bool SinDato() const { return std::holds_alternative<std::monostate>(Dato); }
    // A child added at the end.
    TNodoVistaRapida& Agrega(QString Texto, int Tipo, TDatoNodo Dato = {});
};

// The tree as a model of one column: the node's text, its kind in RolTipo and its selected image in
// RolImagenSeleccionada.
class TArbolVistaRapida : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int RolTipo = Qt::UserRole + 1;
    static constexpr int RolImagenSeleccionada = Qt::UserRole + 2;

    explicit TArbolVistaRapida(QObject* parent = nullptr);
    ~TArbolVistaRapida() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The top-level nodes (a built tree has one, the root).
    const std::vector<std::unique_ptr<TNodoVistaRapida>>& Raices() const { return FRaices; }
    bool Vacio() const { return FRaices.empty(); }
    TNodoVistaRapida* Nodo(const QModelIndex& index) const;
    QModelIndex Indice(const TNodoVistaRapida* nodo) const;

    // Empties the tree (the owned records go with their nodes).
    void Vacia();
    // The node's new caption.
    void Renombra(TNodoVistaRapida* nodo, const QString& Texto);

    // A build replaces the whole tree in one step: the views redraw once, whatever the builder throws
    // half-way (the nodes added until then stay).
    class TConstruccion {
    public:
        explicit TConstruccion(TArbolVistaRapida& Arbol);
        ~TConstruccion();
        TConstruccion(const TConstruccion&) = delete;
        TConstruccion& operator=(const TConstruccion&) = delete;
        TNodoVistaRapida& Raiz(QString Texto, TDatoNodo Dato);

    private:
        TArbolVistaRapida& FArbol;
    };

private:
    std::vector<std::unique_ptr<TNodoVistaRapida>> FRaices;
};

// What a view does with a freshly built tree: the root expanded, recursively or with each of its
// direct children expanded one level; then the root shown and selected.
struct TExpansion {
    QList<QPersistentModelIndex> Recursivos; // expanded with all their descendants
    QList<QPersistentModelIndex> UnNivel;    // expanded, their children left as they are
    QPersistentModelIndex Seleccion;
    // Collapse the root's descendants first (a change of the setting on a shown tree).
    bool ColapsaAntes = false;
};

// The expansion of the tree for the FullExpandDoc setting; nothing for an empty tree.
TExpansion ExpansionFinal(const TArbolVistaRapida& Arbol, bool FullExpandDoc);
// Applies it to a view over that tree.
void AplicaExpansion(QTreeView& Vista, const TExpansion& Expansion);

// ---- the trees ----

// Each rebuilds the tree from the document and gives the expansion for the global module's
// FullExpandDoc. The declaration tree also lists the declaration's requests (AnioId, NroId) from
// e.Declaraciones; an error reading them passes on with the tree built up to there, and the caller
// still applies ExpansionFinal to it.
TExpansion LlenaVistaRapida(TArbolVistaRapida& Arbol, TDatDec& DatDec, int AnioId, int NroId, const TEntornoCampos& e);
// The manifest's registration and presentation records move into their nodes.
TExpansion LlenaVistaRapida(TArbolVistaRapida& Arbol, TDatMan& DatMan, int AnioId, int NroId, const TEntornoCampos& e);
TExpansion LlenaVistaRapida(TArbolVistaRapida& Arbol, TDatDtiDB& DatDti, int AnioId, int NroId,
                            const TEntornoCampos& e);
TExpansion LlenaVistaRapida(TArbolVistaRapida& Arbol, TDecVal& DecVal, int AnioId, int NroId, const TEntornoCampos& e);

// ---- the field list of a selected node ----

struct TContextoNodo {
    TipoLista Pagina = TipoLista::Declaraciones; // the list whose document is shown
    TDatDec* DatDec = nullptr;                   // the declaration shown (item nodes need it)
    const TDefDatDec* DefDatDec = nullptr;       // its regime's field rules
    int AnioId = 0, NroId = 0;                   // the key of the declaration shown
};

enum class TCargaNodo {
    Cargada,  // a loader filled the list
    Vaciada,  // a node without data: the list was emptied
    SinCambio // the page has no loader for that kind: the list keeps what it had
};

// Fills the list with the loader of the page and the node's kind.
TCargaNodo CargaCamposNodo(TListaCampos& ListView, const TNodoVistaRapida& Nodo, const TContextoNodo& Contexto,
                           const TEntornoCampos& e);

// ---- the tree search ----

// The first node, depth first from the first top-level node (a node before its children), whose
// text contains Texto, both upper-cased. None unless the tree has nodes and Texto, trimmed, has more
// than two characters.
TNodoVistaRapida* BuscaNodoVistaRapida(const TArbolVistaRapida& Arbol, const QString& Texto);

} // namespace qbx::vistarapida
