/*
 * Builds the quick-view tree for a declaration, value declaration, manifest or transit, and loads
 * the field list for whichever node is selected. Each LlenaVistaRapida overload runs a filler that
 * rebuilds the model inside a TConstruccion, then returns the indexes to expand, which
 * AplicaExpansion carries out on a view. Nodes mostly hold raw pointers into the caller's record,
 * so that record must outlive the tree and its lists must not be resized meanwhile. Node type
 * numbers mean different things on different pages, so CargaCamposNodo chooses by page first and
 * by number second.
 */
#include "dm_Globales_VistaRapida.h"

#include "Comunes.h"
#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "qbx_rec_declaracion.h"
#include "qbx_rec_decval.h"
#include "qbx_rec_manifiesto.h"
#include "qbx_rec_transito.h"

#include <QtWidgets/QTreeView>

#include <functional>

namespace qbx::vistarapida {

namespace {

const QString kGuion = QStringLiteral(" - ");

// An item's description as its node shows it: a long one cut to its first 35 characters.
QString descripcionCorta(const QString& d) {
    // A text of 35 characters passes whole; one of 36 loses its last character, and nothing marks
    // the cut.
    return d.size() >= 36 ? d.left(35) : d;
}

// Adds a heading node with no record behind it. Callers keep the returned reference while adding
// children, then hand it to quitaSiVacio if an empty heading should not stay.
TNodoVistaRapida& grupo(TNodoVistaRapida& padre, const QString& texto) {
    return padre.Agrega(texto, kNodoGrupo);
}

// A group is shown only when something went into it.
void quitaSiVacio(TNodoVistaRapida& padre, TNodoVistaRapida& g) {
    // The group is found by address, not by title, so another child with the same text is never
    // removed in its place. Once erased, the node is destroyed and the caller's reference g
    // dangles, so this must be the last use of it.
    if (!g.Hijos.empty())
        return;
    auto& hijos = padre.Hijos;
    for (auto it = hijos.begin(); it != hijos.end(); ++it) {
        if (it->get() == &g) {
            hijos.erase(it);
            return;
        }
    }
}

// Takes the list by non-const reference because each node keeps the address of its element:
// iterating a non-const QList detaches it first, so the pointers refer to the caller's own storage
// and not to a shared copy. With conValor, code "A" and value "5" show as "A - 5"; without it,
// just "A".
void infoComp(TNodoVistaRapida& padre, const QString& titulo, QList<TInfoComp>& datos, int tipo, bool conValor) {
    TNodoVistaRapida& g = grupo(padre, titulo);
    for (TInfoComp& d : datos)
        g.Agrega(conValor ? d.codDatoComp + kGuion + d.valor : d.codDatoComp, tipo, &d);
    quitaSiVacio(padre, g);
}

// Adds one declaration item with its subtree. The settlement node appears whenever the item has
// one, even with no taxes under it, while the documents, benefits and complementary information
// headings vanish when empty.
void itemDec(TNodoVistaRapida& padre, TItemDec& item, TdmReferencias& refs) {
    TNodoVistaRapida& nodo = padre.Agrega(QString::number(item.nroItem) + kGuion + item.posArancelaria + kGuion +
                                              descripcionCorta(item.descripcion),
                                          18, &item);
    if (item.Liquidacion) {
        // The pointer goes to the value inside the optional, so resetting or reassigning that
        // optional would leave the node pointing at a dead or different settlement.
        TNodoVistaRapida& liq = nodo.Agrega(QStringLiteral("LIQUIDACION"), 22, &*item.Liquidacion);
        for (TItemTribDec& t : item.Liquidacion->Tributos)
            liq.Agrega(t.concepto, 23, &t);
    }
    TNodoVistaRapida& docs = grupo(nodo, QStringLiteral("DOCUMENTOS"));
    for (TDocumento& d : item.Documentos)
        docs.Agrega(d.codDocumento + kGuion + refs.BuscaDescDocumento(d.codDocumento), 17, &d);
    quitaSiVacio(nodo, docs);
    TNodoVistaRapida& ventajas = grupo(nodo, QStringLiteral("VENTAJAS"));
    for (TVentaja& v : item.Ventajas)
        ventajas.Agrega(v.codVentaja + kGuion + refs.BuscaDescVentaja(v.codVentaja), 21, &v);
    quitaSiVacio(nodo, ventajas);
    infoComp(nodo, QStringLiteral("INFO. COMPLEMENTARIA"), item.InfoComp, 5, true);
}

} // namespace

// ---- nodes and model ----------------------------------------------------------------------------

TNodoVistaRapida& TNodoVistaRapida::Agrega(QString texto, int tipo, TDatoNodo dato) {
    // Each node is its own heap allocation, so a reference returned here stays good when Hijos
    // grows and moves its unique_ptrs. The fillers rely on this when they hold a parent or group
    // while adding more nodes.
    auto nodo = std::make_unique<TNodoVistaRapida>();
    nodo->Texto = std::move(texto);
    nodo->Tipo = tipo;
    // The type number doubles as the selected image; only groups use a separate one.
    nodo->ImagenSeleccionada = tipo == kNodoGrupo ? kImagenGrupoSeleccionado : tipo;
    nodo->Dato = dato;
    // The back pointer is what lets Indice and parent() climb the tree. It stays right because
    // nodes never change address after creation.
    nodo->Padre = this;
    Hijos.push_back(std::move(nodo));
    return *Hijos.back();
}

TArbolVistaRapida::TArbolVistaRapida(QObject* parent) : QAbstractItemModel(parent) {}

TArbolVistaRapida::~TArbolVistaRapida() = default;

TNodoVistaRapida* TArbolVistaRapida::Nodo(const QModelIndex& index) const {
    // An index from another model, such as a proxy, carries an internal pointer that is not one of
    // these nodes, so it must be rejected before the cast.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<TNodoVistaRapida*>(index.internalPointer());
}

// Finds a node's row by searching its siblings, since nodes do not store their position. The cost
// grows with the number of siblings, and a null node gives an invalid index.
QModelIndex TArbolVistaRapida::Indice(const TNodoVistaRapida* nodo) const {
    if (!nodo)
        return {};
    // Roots have no Padre, so their siblings are the model's own root list.
    const auto& hermanos = nodo->Padre ? nodo->Padre->Hijos : FRaices;
    for (size_t i = 0; i < hermanos.size(); ++i)
        if (hermanos[i].get() == nodo)
            return createIndex(int(i), 0, const_cast<TNodoVistaRapida*>(nodo));
    return {};
}

QModelIndex TArbolVistaRapida::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    const auto& hijos = parent.isValid() ? Nodo(parent)->Hijos : FRaices;
    // Negative rows have already returned, so the cast to size_t cannot turn one into a huge
    // number.
    if (size_t(row) >= hijos.size())
        return {};
    // The node's address travels in the index, and Nodo reads it back. That is why nodes may be
    // destroyed only within a model reset, which invalidates the indexes views hold.
    return createIndex(row, 0, hijos[size_t(row)].get());
}

QModelIndex TArbolVistaRapida::parent(const QModelIndex& child) const {
    const TNodoVistaRapida* nodo = Nodo(child);
    // For a root, Padre is null and Indice returns an invalid index, which is how Qt recognises a
    // top-level item.
    return nodo ? Indice(nodo->Padre) : QModelIndex();
}

int TArbolVistaRapida::rowCount(const QModelIndex& parent) const {
    // By Qt convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    return int(parent.isValid() ? Nodo(parent)->Hijos.size() : FRaices.size());
}

int TArbolVistaRapida::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant TArbolVistaRapida::data(const QModelIndex& index, int role) const {
    const TNodoVistaRapida* nodo = Nodo(index);
    if (!nodo)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return nodo->Texto;
    case RolTipo:
        return nodo->Tipo;
    case RolImagenSeleccionada:
        return nodo->ImagenSeleccionada;
    default:
        return {};
    }
}

void TArbolVistaRapida::Vacia() {
    // The reset must be announced before the nodes die, so that views drop indexes that point at
    // them.
    beginResetModel();
    FRaices.clear();
    endResetModel();
}

void TArbolVistaRapida::Renombra(TNodoVistaRapida* nodo, const QString& Texto) {
    // A null node ends here with no change. The node must still be alive, as Indice reads its
    // Padre.
    const QModelIndex i = Indice(nodo);
    if (!i.isValid())
        return;
    nodo->Texto = Texto;
    // Both roles are reported because data() serves the same text for each.
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::ToolTipRole});
}

// Opens a model reset that lasts as long as this object. Nodes can then be added freely without
// announcing each insertion, and the old tree is destroyed at once, so pointers to its nodes must
// not be used afterwards.
TArbolVistaRapida::TConstruccion::TConstruccion(TArbolVistaRapida& Arbol) : FArbol(Arbol) {
    FArbol.beginResetModel();
    FArbol.FRaices.clear();
}

TArbolVistaRapida::TConstruccion::~TConstruccion() {
    // Closing the reset in the destructor covers every way out of a filler, exceptions included; a
    // reset left open would leave views out of step with the model.
    FArbol.endResetModel();
}

TNodoVistaRapida& TArbolVistaRapida::TConstruccion::Raiz(QString Texto, TDatoNodo Dato) {
    // Built by hand instead of through Agrega because a root has no parent node: Padre stays unset
    // and the node goes into FRaices.
    auto nodo = std::make_unique<TNodoVistaRapida>();
    nodo->Texto = std::move(Texto);
    nodo->Tipo = nodo->ImagenSeleccionada = kNodoRaiz;
    nodo->Dato = Dato;
    FArbol.FRaices.push_back(std::move(nodo));
    return *FArbol.FRaices.back();
}

// ---- expansion ------------------------------------------------------------------------------------

TExpansion ExpansionFinal(const TArbolVistaRapida& Arbol, bool FullExpandDoc) {
    // Must run after the reset has ended, since it collects indexes of the finished tree. Only the
    // first root counts. Without FullExpandDoc a root with two children yields three single-level
    // entries: the root and both children, leaving grandchildren visible but closed. An empty tree
    // yields an expansion with no selection.
    TExpansion e;
    if (Arbol.Vacio())
        return e;
    const QModelIndex raiz = Arbol.index(0, 0);
    if (FullExpandDoc) {
        e.Recursivos << raiz;
    } else {
        e.UnNivel << raiz;
        for (int i = 0; i < Arbol.rowCount(raiz); ++i)
            e.UnNivel << Arbol.index(i, 0, raiz);
    }
    e.Seleccion = raiz;
    return e;
}

void AplicaExpansion(QTreeView& Vista, const TExpansion& Expansion) {
    // The order matters: collapsing comes first so that it cannot undo the expansion, and
    // scrolling and selecting come last, when the rows are in their final layout.
    QAbstractItemModel* modelo = Vista.model();
    if (!modelo)
        return;
    if (Expansion.ColapsaAntes && Expansion.Seleccion.isValid()) {
        // Closes the children before the node itself, so that reopening the node later does not
        // bring back old open branches. It is a std::function because a lambda cannot call itself
        // by name otherwise.
        const std::function<void(const QModelIndex&)> colapsa = [&](const QModelIndex& i) {
            for (int f = 0; f < modelo->rowCount(i); ++f)
                colapsa(modelo->index(f, 0, i));
            Vista.collapse(i);
        };
        // Collapsing starts at the children of the selected index; that index itself keeps its
        // state.
        const QModelIndex raiz = Expansion.Seleccion;
        for (int f = 0; f < modelo->rowCount(raiz); ++f)
            colapsa(modelo->index(f, 0, raiz));
    }
    // The indexes are persistent, and a model reset since they were gathered makes them invalid,
    // hence the check on each.
    for (const QPersistentModelIndex& i : Expansion.Recursivos)
        if (i.isValid())
            Vista.expandRecursively(i);
    for (const QPersistentModelIndex& i : Expansion.UnNivel)
        if (i.isValid())
            Vista.expand(i);
    if (Expansion.Seleccion.isValid()) {
        Vista.scrollTo(Expansion.Seleccion);
        Vista.setCurrentIndex(Expansion.Seleccion);
    }
}

// ---- the trees --------------------------------------------------------------------------------------

static void llenaDec(TArbolVistaRapida& Arbol, TDatDec& DatDec, int AnioId, int NroId, const TEntornoCampos& e) {
    // Must stay alive until the function returns: the reset ends with it, and every node below is
    // added inside that reset.
    TArbolVistaRapida::TConstruccion construccion(Arbol);
    TdmReferencias& refs = e.Referencias;
    // With no Caratula the root has empty text but still carries the declaration, so its general
    // fields can be loaded.
    TNodoVistaRapida& raiz =
        construccion.Raiz(DatDec.Caratula ? DatDec.Caratula->regimen : QString(), TDatoNodo(&DatDec));

    TNodoVistaRapida& docs = grupo(raiz, QStringLiteral("DOCUMENTOS"));
    for (TDocumento& d : DatDec.Documentos)
        docs.Agrega(d.codDocumento + kGuion + refs.BuscaDescDocumento(d.codDocumento) + kGuion + d.referencia, 17, &d);
    quitaSiVacio(raiz, docs);

    // The heading joins manifest, transport title and global cancellation, but is dropped if there
    // are no lines, so those three values alone do not make it appear.
    if (DatDec.Bultos) {
        TBultoDec& b = *DatDec.Bultos;
        TNodoVistaRapida& bultos = grupo(raiz, QStringLiteral("MANIFIESTO - ") + b.manifiesto + kGuion +
                                                   b.tituloTransporte + kGuion + b.cancelaGlobal);
        for (TLineaBultoDec& l : b.Lineas)
            bultos.Agrega(QString::number(l.nroLinea), 20, &l);
        quitaSiVacio(raiz, bultos);
    }

    TNodoVistaRapida& items = grupo(raiz, QStringLiteral("ITEMS"));
    for (qsizetype i = 0; i < DatDec.Items.size(); ++i) {
        // Caps the number of item nodes. If the limit were 3, three items would show plainly, and
        // a fourth would be replaced by a single "..." node that stands for all the rest and has
        // no record.
        if (i == kMaxItemsArbol) {
            items.Agrega(QStringLiteral("..."), kNodoMas);
            break;
        }
        itemDec(items, DatDec.Items[i], refs);
    }
    quitaSiVacio(raiz, items);

    TNodoVistaRapida& medios = grupo(raiz, QStringLiteral("MEDIOS DE TRANSPORTE"));
    for (TItemMedioTransporte& m : DatDec.MediosTransporte)
        medios.Agrega(m.matriculaTransporte, 24, &m);
    quitaSiVacio(raiz, medios);

    infoComp(raiz, QStringLiteral("INFO. COMPLEMENTARIA"), DatDec.InfoComp, 5, true);

    // Added straight to the root rather than as a group: it carries a record of its own and so
    // stays even without taxes.
    if (DatDec.Liquidacion) {
        TNodoVistaRapida& liq = raiz.Agrega(QStringLiteral("LIQUIDACION - REGISTRO - CANAL"), 4, &*DatDec.Liquidacion);
        for (TTribDec& t : DatDec.Liquidacion->Tributos)
            liq.Agrega(t.concepto, 31, &t);
    }

    TNodoVistaRapida& pagos = grupo(raiz, QStringLiteral("PAGOS"));
    for (TPagoDec& p : DatDec.PagoDec)
        pagos.Agrega(p.tipoObligacion + kGuion + p.medioDePago, 19, &p);
    quitaSiVacio(raiz, pagos);

    // The correction requests are not part of the record, so they are looked up by the two ids,
    // and only if a source was supplied. No answer and an empty answer both leave the heading out.
    // The lines are bare text with no record attached.
    if (e.Declaraciones) {
        const std::optional<QStringList> solicitudes = e.Declaraciones->ObtieneRectificaciones(AnioId, NroId);
        if (solicitudes && !solicitudes->isEmpty()) {
            TNodoVistaRapida& rect = grupo(raiz, QStringLiteral("RECTIFICACIONES"));
            for (const QString& linea : *solicitudes)
                rect.Agrega(linea, 30);
        }
    }
}

static void llenaDecVal(TArbolVistaRapida& Arbol, TDecVal& DecVal) {
    TArbolVistaRapida::TConstruccion construccion(Arbol);
    TNodoVistaRapida& raiz = construccion.Raiz(DecVal.PreImpreso, TDatoNodo(&DecVal));
    for (TProveedor& p : DecVal.Provedores) {
        TNodoVistaRapida& proveedor = raiz.Agrega(p.nombre, 32, &p);
        // Invoices are numbered by position within their supplier, so the count restarts: the
        // first invoice of each supplier begins with "1 - ". One without InfoFact shows nothing
        // after the dash.
        int n = 0;
        for (TFactura& f : p.Facturas) {
            TNodoVistaRapida& factura = proveedor.Agrega(
                QString::number(++n) + kGuion + (f.InfoFact ? f.InfoFact->nroFactura : QString()), 26, &f);
            // An invoice always shows where its items go, even before it has any.
            TNodoVistaRapida& items = grupo(factura, QStringLiteral("ITEMS"));
            // Item numbers likewise restart at 1 in each invoice.
            int k = 0;
            for (TItemDecValor& i : f.Items)
                items.Agrega(QString::number(++k) + kGuion + i.posArancelaria + kGuion + i.designacionComercial, 27,
                             &i);
        }
    }
}

static void llenaMan(TArbolVistaRapida& Arbol, TDatMan& DatMan) {
    TArbolVistaRapida::TConstruccion construccion(Arbol);
    TNodoVistaRapida& raiz = construccion.Raiz(DatMan.tipoManifiesto, TDatoNodo(&DatMan));

    TNodoVistaRapida& titulos = grupo(raiz, QStringLiteral("TITULOS"));
    for (TTitulo& t : DatMan.Titulos) {
        TNodoVistaRapida& titulo = titulos.Agrega(t.nroTitulo, 3, &t);
        // Both headings are created per title and removed again when that title has none, so
        // titles may show different sets of children.
        TNodoVistaRapida& lineas = grupo(titulo, QStringLiteral("LINEAS"));
        for (TLinea& l : t.Lineas)
            lineas.Agrega(l.descripcion, 18, &l);
        quitaSiVacio(titulo, lineas);
        TNodoVistaRapida& contenedores = grupo(titulo, QStringLiteral("CONTENEDORES"));
        for (TContenedor& c : t.Contenedores)
            contenedores.Agrega(c.nroContenedor, 5, &c);
        quitaSiVacio(titulo, contenedores);
        infoComp(titulo, QStringLiteral("INFORMACION COMPLEMENTARIA"), t.InfoComp, 6, false);
    }
    quitaSiVacio(raiz, titulos);

    infoComp(raiz, QStringLiteral("INFORMACION COMPLEMENTARIA"), DatMan.InfoComp, 6, false);

    // The nodes take the records over: the manifest no longer holds them.
    const auto registro = [&raiz](std::optional<TRegistroMan>& r, const QString& titulo, int tipo) {
        if (!r)
            return;
        // Moving the record to the heap gives it an address that survives the hand-over to the
        // node: moving the unique_ptr does not move the record, so the pointer given to Agrega
        // stays good. After the reset() a second fill from the same manifest finds these optionals
        // empty and adds no such nodes.
        auto propio = std::make_unique<TRegistroMan>(std::move(*r));
        r.reset();
        TNodoVistaRapida& nodo = raiz.Agrega(titulo + propio->IdManifiesto, tipo, propio.get());
        nodo.Registro = std::move(propio);
    };
    registro(DatMan.Registro, QStringLiteral("REGISTRO - "), 7);
    registro(DatMan.Presentacion, QStringLiteral("PRESENTACION - "), 16);

    // The group shows that requests exist even when none is of a type this tree names.
    if (!DatMan.Correciones.isEmpty()) {
        TNodoVistaRapida& correcciones = grupo(raiz, QStringLiteral("CORRECIONES"));
        for (TItemCorr& c : DatMan.Correciones) {
            QString texto;
            switch (c.Tipo) {
            case 3:
                texto = QStringLiteral("CORRECCION DE CARATULA");
                break;
            case 6:
                texto = QStringLiteral("MODIFICACION DE TITULO");
                break;
            case 7:
                texto = QStringLiteral("AGREGADO DE TITULO");
                break;
            case 8:
                texto = QStringLiteral("ELIMINACION DE TITULO");
                break;
            default:
                // This continues the for loop, not the switch, so a correction of another type
                // gets no node at all.
                continue;
            }
            correcciones.Agrega(texto, 14, &c);
        }
    }
}

static void llenaDti(TArbolVistaRapida& Arbol, TDatDtiDB& DatDti) {
    // Same pattern as the other fillers: the reset stays open until this object is destroyed on
    // return.
    TArbolVistaRapida::TConstruccion construccion(Arbol);
    TNodoVistaRapida& raiz = construccion.Raiz(QStringLiteral("DTII"), TDatoNodo(&DatDti));
    if (DatDti.Bultos) {
        TBultoDtiDB& b = *DatDti.Bultos;
        TNodoVistaRapida& bultos = grupo(raiz, b.manifiesto + kGuion + b.tituloTransporte + kGuion + b.cancelaGlobal);
        for (TLineaBultoDtiDB& l : b.Lineas)
            bultos.Agrega(QString::number(l.nroLinea), 28, &l);
        quitaSiVacio(raiz, bultos);
    }
    TNodoVistaRapida& items = grupo(raiz, QStringLiteral("ITEMS"));
    for (TItemDtiDB& i : DatDti.Items)
        items.Agrega(QString::number(i.nroItem) + kGuion + i.partidaAraSAC + kGuion + descripcionCorta(i.descripcion),
                     29, &i);
    quitaSiVacio(raiz, items);
}

TExpansion LlenaVistaRapida(TArbolVistaRapida& Arbol, TDatDec& DatDec, int AnioId, int NroId, const TEntornoCampos& e) {
    // The filler has to return before the next line, because its TConstruccion closes the reset on
    // the way out and the expansion indexes are valid only after that.
    llenaDec(Arbol, DatDec, AnioId, NroId, e);
    return ExpansionFinal(Arbol, e.Globales.FullExpandDoc);
}

TExpansion LlenaVistaRapida(TArbolVistaRapida& Arbol, TDatMan& DatMan, int, int, const TEntornoCampos& e) {
    // The two ids go unused here; only the declaration overload looks anything up by them.
    llenaMan(Arbol, DatMan);
    return ExpansionFinal(Arbol, e.Globales.FullExpandDoc);
}

TExpansion LlenaVistaRapida(TArbolVistaRapida& Arbol, TDatDtiDB& DatDti, int, int, const TEntornoCampos& e) {
    llenaDti(Arbol, DatDti);
    return ExpansionFinal(Arbol, e.Globales.FullExpandDoc);
}

TExpansion LlenaVistaRapida(TArbolVistaRapida& Arbol, TDecVal& DecVal, int, int, const TEntornoCampos& e) {
    llenaDecVal(Arbol, DecVal);
    return ExpansionFinal(Arbol, e.Globales.FullExpandDoc);
}

// ---- the field list of a selected node ------------------------------------------------------------

namespace {

// Calls the loader when the node holds a part of type T.
template <typename T, typename F> bool con(const TNodoVistaRapida& nodo, F&& cargador) {
    // The variant is asked for exactly T*, so a node whose type number and record do not match
    // gives false instead of a wrong cast. A null pointer also gives false, and the loader runs
    // only with a real record.
    T* const* dato = std::get_if<T*>(&nodo.Dato);
    if (!dato || !*dato)
        return false;
    cargador(**dato);
    return true;
}

bool cargaDeclaracion(TListaCampos& l, const TNodoVistaRapida& n, const TContextoNodo& c, const TEntornoCampos& e) {
    // Stands in when the context has no rules, so def can bind to something either way. Being
    // static, it outlives the call.
    static const TDefDatDec sinReglas;
    const TDefDatDec& def = c.DefDatDec ? *c.DefDatDec : sinReglas;
    // These numbers must match the ones llenaDec and itemDec give their nodes. A number changed in
    // one place only would make con fail or reach default, and the fields would not load.
    switch (n.Tipo) {
    case 0:
        return con<TDatDec>(n, [&](TDatDec& d) { CargaCamposGenerales(l, d, def, e); });
    case 4:
        return con<TLiqDec>(n, [&](TLiqDec& d) { CargaCamposLiquidacionDec(l, c.AnioId, c.NroId, d, e); });
    case 5:
        return con<TInfoComp>(n, [&](TInfoComp& d) { CargaCamposInfoComp(l, d, QLatin1Char('D'), e); });
    case 17:
        return con<TDocumento>(n, [&](TDocumento& d) { CargaCamposDocumento(l, d, e); });
    case 18:
        // The item's fields also depend on the regimen, which is held by the declaration and not
        // by the item, so the context must supply the declaration.
        if (!c.DatDec)
            return false;
        return con<TItemDec>(n, [&](TItemDec& d) {
            CargaCamposItemDec(l, d, def, c.DatDec->Caratula ? c.DatDec->Caratula->regimen : QString(), e);
        });
    case 19:
        return con<TPagoDec>(n, [&](TPagoDec& d) { CargaCamposPagoDec(l, d, e); });
    case 20:
        return con<TLineaBultoDec>(n, [&](TLineaBultoDec& d) { CargaCamposBultoDec(l, d, e); });
    case 21:
        return con<TVentaja>(n, [&](TVentaja& d) { CargaCamposVentajas(l, d, e); });
    case 22:
        return con<TLiqItemDec>(n, [&](TLiqItemDec& d) { CargaCamposLiqItem(l, d, e); });
    case 23:
        return con<TItemTribDec>(n, [&](TItemTribDec& d) { CargaCamposItemTrib(l, d, e); });
    case 24:
        return con<TItemMedioTransporte>(n, [&](TItemMedioTransporte& d) { CargaCamposMedioTransporte(l, d, def, e); });
    case 31:
        return con<TTribDec>(n, [&](TTribDec& d) { CargaCamposTributoDec(l, d, e); });
    default:
        return false;
    }
}

bool cargaDecVal(TListaCampos& l, const TNodoVistaRapida& n, const TEntornoCampos& e) {
    // Numbers as assigned in llenaDecVal.
    switch (n.Tipo) {
    case 0:
        return con<TDecVal>(n, [&](TDecVal& d) { CargaCamposGenerales(l, d, e); });
    case 26:
        return con<TFactura>(n, [&](TFactura& d) { CargaCamposFactura(l, d, e); });
    case 27:
        return con<TItemDecValor>(n, [&](TItemDecValor& d) { CargaCamposItemDecValor(l, d, e); });
    case 32:
        return con<TProveedor>(n, [&](TProveedor& d) { CargaCamposProveedor(l, d, e); });
    default:
        return false;
    }
}

bool cargaManifiesto(TListaCampos& l, const TNodoVistaRapida& n, const TEntornoCampos& e) {
    // Numbers as assigned in llenaMan. Some clash with the declaration page: 5 is a container here
    // and complementary information there, 18 a cargo line here and an item there.
    switch (n.Tipo) {
    case 0:
        return con<TDatMan>(n, [&](TDatMan& d) { CargaCamposGenerales(l, d, e); });
    case 3:
        return con<TTitulo>(n, [&](TTitulo& d) { CargaCamposTitulo(l, d, e); });
    case 5:
        return con<TContenedor>(n, [&](TContenedor& d) { CargaCamposContenedor(l, d, e); });
    case 6:
        return con<TInfoComp>(n, [&](TInfoComp& d) { CargaCamposInfoComp(l, d, QLatin1Char('M'), e); });
    // Registration and presentation nodes differ in number and title but hold the same record
    // type, so one loader serves both.
    case 7:
    case 16:
        return con<TRegistroMan>(n, [&](TRegistroMan& d) { CargaCamposRegistroMan(l, d, e); });
    case 14:
        return con<TItemCorr>(n, [&](TItemCorr& d) { CargaCamposItemCorr(l, d, e); });
    case 18:
        return con<TLinea>(n, [&](TLinea& d) { CargaCamposLinea(l, d, e); });
    default:
        return false;
    }
}

bool cargaTransito(TListaCampos& l, const TNodoVistaRapida& n, const TEntornoCampos& e) {
    // Numbers as assigned in llenaDti.
    switch (n.Tipo) {
    case 0:
        return con<TDatDtiDB>(n, [&](TDatDtiDB& d) { CargaCamposGenerales(l, d, e); });
    case 28:
        return con<TLineaBultoDtiDB>(n, [&](TLineaBultoDtiDB& d) { CargaCamposBultoDti(l, d, e); });
    case 29:
        return con<TItemDtiDB>(n, [&](TItemDtiDB& d) { CargaCamposItemDti(l, d, e); });
    default:
        return false;
    }
}

} // namespace

TCargaNodo CargaCamposNodo(TListaCampos& ListView, const TNodoVistaRapida& Nodo, const TContextoNodo& Contexto,
                           const TEntornoCampos& e) {
    // Headings and other nodes without a record empty the list, so it does not go on showing the
    // fields of the node selected before.
    if (Nodo.SinDato()) {
        LimpiaListaVistaRapida(ListView);
        return TCargaNodo::Vaciada;
    }
    bool cargada = false;
    // The page must be the one the tree was filled for, since the type numbers are read in its
    // terms.
    switch (Contexto.Pagina) {
    case TipoLista::Declaraciones:
        cargada = cargaDeclaracion(ListView, Nodo, Contexto, e);
        break;
    case TipoLista::DecValor:
        cargada = cargaDecVal(ListView, Nodo, e);
        break;
    case TipoLista::Manifiestos:
        cargada = cargaManifiesto(ListView, Nodo, e);
        break;
    case TipoLista::Transitos:
        cargada = cargaTransito(ListView, Nodo, e);
        break;
    }
    // SinCambio means no loader was called, so the list still holds whatever it had; a caller can
    // tell this apart from Vaciada.
    return cargada ? TCargaNodo::Cargada : TCargaNodo::SinCambio;
}

// ---- the tree search ------------------------------------------------------------------------------

TNodoVistaRapida* BuscaNodoVistaRapida(const TArbolVistaRapida& Arbol, const QString& Texto) {
    // A search needs at least three characters besides outer blanks, so "ab" finds nothing.
    if (Arbol.Vacio() || Texto.trimmed().size() <= 2)
        return nullptr;
    // Both sides are upper-cased, which makes the match ignore case.
    const QString buscado = Texto.toUpper();
    const std::function<TNodoVistaRapida*(TNodoVistaRapida&)> busca = [&](TNodoVistaRapida& n) -> TNodoVistaRapida* {
        // Tests a node before its children and finishes one branch before the next, so the result
        // is the first match from the top of the fully opened tree. Headings count too: "items"
        // can stop at an ITEMS group. Each call starts again from the first root.
        if (n.Texto.toUpper().contains(buscado))
            return &n;
        for (auto& h : n.Hijos)
            if (TNodoVistaRapida* r = busca(*h))
                return r;
        return nullptr;
    };
    for (const auto& raiz : Arbol.Raices())
        if (TNodoVistaRapida* r = busca(*raiz))
            return r;
    return nullptr;
}

} // namespace qbx::vistarapida
