// Report templates come from files a clerk picks and from restored backups: the reader must refuse
// whatever is not a sound template, and what it accepts must write back and read again the same.

#include "qbx_informe_plantilla.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qbx::informes;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const TDefinicionInforme definicion = LeePlantilla(bytes);
        if (!(LeePlantilla(EscribePlantilla(definicion)) == definicion))
            std::abort();
    } catch (const ErrorPlantilla&) {
    }
    return 0;
}
