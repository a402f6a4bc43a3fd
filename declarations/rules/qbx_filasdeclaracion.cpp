/*
 * Decides what the list commands ask, add, find or assign, without touching any window. The
 * functions share no state and work on what the caller passes; AsignaUnidadEstadistica is the one
 * that changes its argument, and it reaches the catalog through a function the caller supplies.
 */
#include "qbx_filasdeclaracion.h"

#include "Globales_ListasDec.h"
#include "qbx_trim.h"

#include <QtCore/QSet>

#include <algorithm>

namespace qbx::declaraciones {

QString PreguntaEliminar(TListaFilas lista, int cantidad, const QString& texto, const QString& detalle) {
    // Every list returns from this switch, so the plural wording below is reached with two rows or
    // more. A single package line with texto "3" asks about "bulto Nro.3" and leaves detalle
    // unused.
    if (cantidad < 2) {
        switch (lista) {
        case TListaFilas::Bultos:
            return QStringLiteral("¿Está seguro(a) de eliminar bulto Nro.") + texto + u'?';
        case TListaFilas::Documentos:
            return QStringLiteral("¿Está seguro(a) de eliminar documento ") + texto + u'(' + detalle +
                   QStringLiteral(")?");
        case TListaFilas::InfoComp:
            return QStringLiteral("¿Está seguro(a) de eliminar información complementaria ") + texto + u'(' + detalle +
                   QStringLiteral(")?");
        case TListaFilas::MediosTrans:
            return QStringLiteral("¿Está seguro(a) de eliminar medio de transporte ") + texto + u'(' + detalle +
                   QStringLiteral(") ?");
        case TListaFilas::Items:
            return QStringLiteral("¿Está seguro(a) de eliminar ítem ") + texto + u'(' + detalle + QStringLiteral(") ?");
        }
    }
    QString tipo;
    switch (lista) {
    // This list has a sentence of its own, without the count; the others share the one at the end,
    // as in "los 4 ítems seleccionados".
    case TListaFilas::InfoComp:
        return QStringLiteral("¿Está seguro(a) de eliminar la información complementaria seleccionada?");
    case TListaFilas::Bultos:
        tipo = QStringLiteral("bultos");
        break;
    case TListaFilas::Documentos:
        tipo = QStringLiteral("documentos");
        break;
    case TListaFilas::MediosTrans:
        tipo = QStringLiteral("medios");
        break;
    case TListaFilas::Items:
        tipo = QStringLiteral("ítems");
        break;
    }
    return QStringLiteral("¿Está seguro(a) de eliminar los ") + QString::number(cantidad) + u' ' + tipo +
           QStringLiteral(" seleccionados?");
}

QStringList ReferenciasNuevas(const QStringList& lineas, const QString& codigo, const QList<TDocumento>& documentos) {
    QStringList nuevas;
    QSet<QString> vistas;
    for (const QString& linea : lineas) {
        const QString referencia = linea.trimmed();
        if (referencia.isEmpty() || vistas.contains(referencia))
            continue;
        // documentos does not grow during the loop, so it catches what was listed before, and
        // vistas catches repeats within the entry. Lines "F-1", " F-1 ", "" and "F-2", with "F-2"
        // already listed, give just "F-1".
        if (qbx::ExisteDocumento(documentos, -1, codigo, referencia))
            continue;
        vistas.insert(referencia);
        nuevas.append(referencia);
    }
    return nuevas;
}

int BuscaPrefijo(const QStringList& textos, int inicio, const QString& buscado, bool inclusivo) {
    const int cantidad = static_cast<int>(textos.size());
    if (cantidad == 0)
        return -1;
    // The upper limit is cantidad itself, which the modulo below turns into row 0. With 4 rows,
    // inicio 3 and not inclusive, the search starts at 4 and tests rows 0, 1 and 2.
    const int desde = std::clamp(inclusivo ? inicio : inicio + 1, 0, cantidad);
    for (int paso = 0; paso < cantidad; ++paso) {
        const int fila = (desde + paso) % cantidad;
        if (!inclusivo && fila == inicio)
            continue;
        if (textos.at(fila).startsWith(buscado, Qt::CaseInsensitive))
            return fila;
    }
    return -1;
}

bool AsignaUnidadEstadistica(TItemDec& item, const std::function<QString(const QString&)>& unidadDe) {
    // A unit made of blanks counts as missing, while one already there is kept and the catalog is
    // not asked.
    if (!qbx::trimBlanks(item.uniEstadistica).isEmpty())
        return false;
    const QString unidad = unidadDe(item.posArancelaria);
    if (unidad.isEmpty())
        return false;
    item.SetuniEstadistica(unidad);
    return true;
}

} // namespace qbx::declaraciones
