#pragma once
// How the main window's quick view reads a transit. The program has no transit store: nothing
// provides a reader, and the transit quick view stays empty.

#include "Comunes.h"

#include <optional>

namespace qbx::ventana {

class ILectorTransitos {
public:
    virtual ~ILectorTransitos() = default;
    // The stored transit with its package lines and items (Full); none when it cannot be read.
    virtual std::optional<TDatDtiDB> LeeTransitoDB(int AnioId, int NroId, bool Full) = 0;
};

} // namespace qbx::ventana
