#include "qbx_agrupaitems.h"

#include "Globales_Sumas.h"
#include "qbx_trim.h"

#include <cmath>

namespace qbx::declaraciones {

namespace {

QString descripcionComparable(const QString& descripcion) {
    return trimBlanks(descripcion).toLower();
}

// The advantage criterion binds only items that both carry an advantage.
bool ventajasCompatibles(const TItemDec& a, const TItemDec& b) {
    return a.Ventajas.isEmpty() || b.Ventajas.isEmpty() ||
           a.Ventajas.first().codVentaja == b.Ventajas.first().codVentaja;
}

// One part of a key, prefixed with its length so that no text can pass for two parts.
void agregaParte(QString& clave, const QString& parte) {
    clave += QString::number(parte.size());
    clave += u':';
    clave += parte;
}

} // namespace

bool CoincideAgrupacion(const TItemDec& AGrupo, const TItemDec& AItem, const TOpcionesAgrupar& AOpciones) {
    if (AGrupo.posArancelaria != AItem.posArancelaria)
        return false;
    if (AOpciones.PaisOrigen && AGrupo.paisOrigen != AItem.paisOrigen)
        return false;
    if (AOpciones.Ventaja && !ventajasCompatibles(AGrupo, AItem))
        return false;
    if (AOpciones.Unidad && AGrupo.uniComercial != AItem.uniComercial)
        return false;
    if (AOpciones.Grupo && AGrupo.Grupo != AItem.Grupo)
        return false;
    if (AOpciones.Descripcion && descripcionComparable(AGrupo.descripcion) != descripcionComparable(AItem.descripcion))
        return false;
    if (AOpciones.PrecioUnitario &&
        !(AGrupo.precioUnitario && AItem.precioUnitario && *AGrupo.precioUnitario == *AItem.precioUnitario))
        return false;
    return true;
}

namespace {

// One step of the walk for the largest FOB: a strictly larger amount wins, so a tie keeps the earlier.
struct MayorFob {
    double fob = 0;
    QString pais;

    void considera(const TItemDec& item) {
        if (item.importeFOB && item.importeFOB->Valor > fob) {
            fob = item.importeFOB->Valor;
            pais = item.paisOrigen;
        }
    }
};

} // namespace

QString PaisOrigenMayorFob(const QList<TItemDec>& AItems, const QString& APartida) {
    MayorFob mayor;
    for (const TItemDec& item : AItems)
        if (item.posArancelaria == APartida)
            mayor.considera(item);
    return mayor.pais;
}

QHash<QString, QString> PaisesOrigenMayorFob(const QList<TItemDec>& AItems) {
    QHash<QString, MayorFob> mayores;
    for (const TItemDec& item : AItems)
        mayores[item.posArancelaria].considera(item);
    QHash<QString, QString> paises;
    paises.reserve(mayores.size());
    for (auto it = mayores.cbegin(); it != mayores.cend(); ++it)
        paises.insert(it.key(), it.value().pais);
    return paises;
}

TAgrupacion::TAgrupacion(const TOpcionesAgrupar& AOpciones, QHash<QString, QString> AOrigenes)
    : FOpciones(AOpciones), FOrigenes(std::move(AOrigenes)) {}

// The heading and every criterion that is a plain equality; a null key when the item can join
// nothing (no unit price, or one that is not a number, while the price is a criterion).
QString TAgrupacion::Clave(const TItemDec& AItem) const {
    // A price that is not a number equals no other, itself included.
    if (FOpciones.PrecioUnitario && (!AItem.precioUnitario || std::isnan(AItem.precioUnitario->Valor)))
        return {};
    QString clave;
    agregaParte(clave, AItem.posArancelaria);
    if (FOpciones.PaisOrigen)
        agregaParte(clave, AItem.paisOrigen);
    if (FOpciones.Unidad)
        agregaParte(clave, AItem.uniComercial);
    if (FOpciones.Grupo)
        agregaParte(clave, AItem.Grupo);
    if (FOpciones.Descripcion)
        agregaParte(clave, descripcionComparable(AItem.descripcion));
    if (FOpciones.PrecioUnitario) {
        // The exact value, as the criterion compares exactly; 0 and -0 are equal.
        const double precio = AItem.precioUnitario->Valor == 0 ? 0.0 : AItem.precioUnitario->Valor;
        agregaParte(clave, QString::number(precio, 'g', 17));
    }
    return clave;
}

int TAgrupacion::BuscaItemAgrupado(const TItemDec& AItem) const {
    const QString clave = Clave(AItem);
    if (clave.isNull())
        return -1;
    const auto candidatos = FIndice.constFind(clave);
    if (candidatos == FIndice.cend())
        return -1;
    for (int g : *candidatos)
        if (!FOpciones.Ventaja || ventajasCompatibles(FGrupos.at(g), AItem))
            return g;
    return -1;
}

void TAgrupacion::Agrega(const TItemDec& AItem, bool AAcumular) {
    const int g = BuscaItemAgrupado(AItem);
    if (g >= 0) {
        SumaTItemDec(FGrupos[g], AItem, AAcumular);
        return;
    }
    // Records are values: the copy shares nothing with the item.
    TItemDec& nuevo = FGrupos.emplace_back(AItem);
    if (!FOpciones.PaisOrigen)
        nuevo.SetpaisOrigen(FOrigenes.value(AItem.posArancelaria));
    const QString clave = Clave(AItem);
    if (!clave.isNull())
        FIndice[clave].append(static_cast<int>(FGrupos.size() - 1));
}

namespace {

QList<TItemDec> agrupa(const QList<TItemDec>& items, const TOpcionesAgrupar& opciones, bool acumular,
                       const QList<TItemDec>& itemsOrigen) {
    TAgrupacion agrupacion(opciones,
                           opciones.PaisOrigen ? QHash<QString, QString>() : PaisesOrigenMayorFob(itemsOrigen));
    for (const TItemDec& item : items)
        agrupacion.Agrega(item, acumular);
    return agrupacion.TomaGrupos();
}

} // namespace

QList<TItemDec> AgrupaItems(const QList<TItemDec>& AItems, TOpcionesAgrupar AOpciones, bool AAcumular) {
    AOpciones.PrecioUnitario = false;
    return agrupa(AItems, AOpciones, AAcumular, AItems);
}

void AgrupaItemsDatDec(TDatDec& ADatDec, const TOpcionesAgrupar& AOpciones, const QList<TItemDec>& AItemsOrigen) {
    QList<TItemDec> grupos = agrupa(ADatDec.Items, AOpciones, false, AItemsOrigen);
    for (qsizetype i = 0; i < grupos.size(); ++i)
        grupos[i].nroItem = static_cast<qint32>(i + 1);
    ADatDec.Items = std::move(grupos);
}

} // namespace qbx::declaraciones
