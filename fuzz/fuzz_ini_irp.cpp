// Layout files ".irp" come from other workstations and from whatever a clerk picks: the INI reader
// must refuse what is not INI text without crashing, and what it accepts must write back and read
// again the same.

#include "qbx_error.h"
#include "qbx_ini.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const qbx::TArchivoIni ini = qbx::TArchivoIni::Lee(bytes);
        if (!(qbx::TArchivoIni::Lee(ini.Escribe()) == ini))
            std::abort();
        for (const QString& seccion : ini.ReadSections())
            for (const QString& nombre : ini.ReadSection(seccion))
                (void)ini.ReadInteger(seccion, nombre, -1);
    } catch (const qbx::Error&) {
    }
    return 0;
}
