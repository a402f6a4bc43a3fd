#pragma once
// The grouping of items: items that share the tariff heading and the chosen attributes become one
// item whose amounts, weights and quantities are the sums of theirs. Two forms: the editor's item
// list, regrouped in place, and a declaration record, whose items the printouts group before
// printing. Plain functions, no widgets.

#include "qbx_rec_declaracion.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

namespace qbx::declaraciones {

// What, besides the tariff heading (always), two items must share to be joined.
struct TOpcionesAgrupar {
    bool Ventaja = true;         // the code of the first advantage, when both have one
    bool PaisOrigen = true;      // paisOrigen
    bool Unidad = false;         // uniComercial
    bool Grupo = false;          // Grupo
    bool Descripcion = false;    // descripcion, trimmed, in any case
    bool PrecioUnitario = false; // both carry precioUnitario and the values are equal
};

// Whether AItem may join AGrupo under the options: same heading and every chosen criterion holds.
bool CoincideAgrupacion(const TItemDec& AGrupo, const TItemDec& AItem, const TOpcionesAgrupar& AOpciones);

// The origin country of the item of heading APartida with the largest FOB amount, in list order;
// an equal amount keeps the earlier item. Empty when no item of the heading has a FOB above 0.
QString PaisOrigenMayorFob(const QList<TItemDec>& AItems, const QString& APartida);
// The same answer for every heading of AItems at once, in one pass.
QHash<QString, QString> PaisesOrigenMayorFob(const QList<TItemDec>& AItems);

// The groups built so far, in creation order, indexed by heading and the criteria that are plain
// equalities, so that finding an item's group does not walk every group.
class TAgrupacion {
public:
    // AOrigenes: the origin of a new group when the origin is not a criterion (by heading; see
    // PaisesOrigenMayorFob). Unused when it is.
    TAgrupacion(const TOpcionesAgrupar& AOpciones, QHash<QString, QString> AOrigenes);

    // The first group, in creation order, that AItem may join; -1 when none.
    int BuscaItemAgrupado(const TItemDec& AItem) const;
    // Adds AItem into its group (SumaTItemDec, texts joined when AAcumular) or starts a new group
    // with a copy of it.
    void Agrega(const TItemDec& AItem, bool AAcumular);

    const QList<TItemDec>& Grupos() const { return FGrupos; }
    QList<TItemDec> TomaGrupos() { return std::move(FGrupos); }

private:
    QString Clave(const TItemDec& AItem) const;

    TOpcionesAgrupar FOpciones;
    QHash<QString, QString> FOrigenes;
    QList<TItemDec> FGrupos;
    // Each group's number under its key, in creation order. A group is found by the key its first
    // item gave it: texts joined into the group later do not move it.
    QHash<QString, QList<int>> FIndice;
};

// The items grouped, in the order of each group's first item. A new group's origin, when the
// origin is not a criterion, is that of the item of its heading with the largest FOB amount.
// AAcumular joins the descriptions and comments. The unit price is not a criterion of this form.
QList<TItemDec> AgrupaItems(const QList<TItemDec>& AItems, TOpcionesAgrupar AOpciones, bool AAcumular);

// Groups the items of a declaration record in place, numbered 1..n in group order; texts never
// join, the unit price counts when chosen. AItemsOrigen are the items whose largest FOB names a new
// group's origin when the origin is not a criterion: the editor passes the items its list shows.
// On an exception the record is left as it was.
void AgrupaItemsDatDec(TDatDec& ADatDec, const TOpcionesAgrupar& AOpciones, const QList<TItemDec>& AItemsOrigen);

} // namespace qbx::declaraciones
