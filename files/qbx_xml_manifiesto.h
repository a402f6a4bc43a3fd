#pragma once
// The manifest XML file (root "NewDataSet"): the header in "General", one "Detalle" per title,
// and the rows "Lineas" and "Contenedor" joined to their titles by the row number "fila".

#include "IDuxelWS.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace qbx {

// Any failure shows "Error en archivo XML" and returns what was built: none when the bytes are
// not a manifest document, else the manifest with the header read so far and its titles only
// when all of them were read.
std::optional<TDatMan> LeeManifiestoXML(const QByteArray& bytes);
std::optional<TDatMan> LoadManFromXML(const QString& FileName);

} // namespace qbx
