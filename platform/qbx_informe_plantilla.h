#pragma once
// Report templates: a definition written as data-only JSON of ours. The text begins with the
// format tag and its version; then pages, bands, objects, bindings, formats and hook names from
// the fixed list. A template carries no code: nothing in it is run or evaluated.

#include "qbx_informe_definicion.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <stdexcept>

namespace qbx::informes {

inline constexpr const char* kFormatoPlantilla = "QBX-PLANTILLA-REPORTE";
inline constexpr int kVersionPlantilla = 1;
inline constexpr qint64 kMaxBytesPlantilla = 4 * 1024 * 1024;

// The first fault found in a template's bytes.
class ErrorPlantilla : public std::runtime_error {
public:
    explicit ErrorPlantilla(const QString& texto) : std::runtime_error(texto.toStdString()) {}
    QString texto() const { return QString::fromStdString(what()); }
};

// Reads a template; ErrorPlantilla with its first fault.
TDefinicionInforme LeePlantilla(const QByteArray& bytes);
// Reads a template file; ErrorInforme (qbx_informe.h) naming the file and its first fault.
TDefinicionInforme LeePlantillaArchivo(const QString& archivo);

QByteArray EscribePlantilla(const TDefinicionInforme& definicion);
// Writes the file in one step; ErrorInforme naming it when it cannot.
void GuardaPlantilla(const QString& archivo, const TDefinicionInforme& definicion);

} // namespace qbx::informes
