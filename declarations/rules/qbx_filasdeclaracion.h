#pragma once
// The plain rules behind the row commands of the declaration editor's five lists: the question
// before a removal, the references a several-line document entry adds, the plate search, and the
// statistical unit an item takes from its tariff heading.

#include "qbx_rec_declaracion.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace qbx::declaraciones {

enum class TListaFilas { Items, Bultos, Documentos, InfoComp, MediosTrans };

// The Yes/No question before removing `cantidad` rows of a list. For one row, `texto` and
// `detalle` name it: the item's number and heading, the package line's number, the document's
// description and reference, the datum's description and value, the plate and the driver.
QString PreguntaEliminar(TListaFilas lista, int cantidad, const QString& texto, const QString& detalle);

// The references of a several-line entry that would be new under `codigo`: each line trimmed, the
// empty ones and those already listed with that code (exact texts) left out, each once, in order.
QStringList ReferenciasNuevas(const QStringList& lineas, const QString& codigo, const QList<TDocumento>& documentos);

// The first text that begins with `buscado` without regard to case, from `inicio` (or the row after
// it when not inclusive) to the end and then from the first row on; when not inclusive the row
// `inicio` itself is never tested. -1 when none matches.
int BuscaPrefijo(const QStringList& textos, int inicio, const QString& buscado, bool inclusivo);

// An item without a statistical unit takes the one of its tariff heading, when the catalog has
// one. True when the item changed.
bool AsignaUnidadEstadistica(TItemDec& item, const std::function<QString(const QString&)>& unidadDe);

} // namespace qbx::declaraciones
