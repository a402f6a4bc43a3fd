// The settings snapshot of table REPORTES, whose bytes come from a restored database, read into
// the global module and written again. Settings go to temporary folders of this process.

#include "dm_Globales.h"
#include "fuzz_lectores.h"
#include "qbx_reportes.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

TdmGlobales& globales() {
    static QTemporaryDir carpeta;
    static const bool entorno = qputenv("XDG_CONFIG_HOME", QFile::encodeName(carpeta.path())) &&
                                qputenv("QBX_MACHINE_DIR", QFile::encodeName(carpeta.path()));
    (void)entorno;
    static TdmGlobales g;
    return g;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TdmGlobales& g = globales();
    if (qbx::LeeSnapshotGlobales(qbxfuzz::bytes(data, size), g))
        (void)qbx::SnapshotGlobales(g);
    return 0;
}
