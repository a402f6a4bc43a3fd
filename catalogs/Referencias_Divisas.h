#pragma once
// The currency table built into the program: three-letter codes, many of them withdrawn, with
// their Spanish names, in ascending order of code.

#include <QtCore/QString>

namespace qbx::referencias {

struct TDivisa {
    const char* codigo;
    const char* nombre; // UTF-8
};

// The 185 rows.
const TDivisa* TablaDivisas(int& cantidad);

} // namespace qbx::referencias
