#pragma once
// The main window's four document lists. The quick view, the notes, the lists, the command
// availability and the file commands all name a list by this one kind; where a page may show no
// list at all, the kind is optional.

#include <QtCore/QMetaType>

namespace qbx {

enum class TipoLista { Declaraciones, DecValor, Manifiestos, Transitos };

} // namespace qbx

Q_DECLARE_METATYPE(qbx::TipoLista)
