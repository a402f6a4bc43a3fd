// A print layout restored from any stream and saved again. The settings go to a temporary
// configuration folder of this process, never to the user's own.

#include "fuzz_lectores.h"
#include "qbx_plantillas.h"
#include "qbx_registry.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

void usaConfiguracionTemporal() {
    static QTemporaryDir carpeta;
    static const bool hecho = qputenv("XDG_CONFIG_HOME", QFile::encodeName(carpeta.path()));
    (void)hecho;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    usaConfiguracionTemporal();
    qbx::CreateRegistryFromReportStream(QStringLiteral("Fuzz"), qbxfuzz::bytes(data, size));
    (void)qbx::SaveReportRegistryToStream(QStringLiteral("Fuzz"));
    qbx::platform::Registry r(qbx::platform::RegistryRoot::CurrentUser);
    if (r.openKey(qbx::platform::kQbxRegistryKey + QStringLiteral("Reportes"), false)) {
        r.deleteKey(QStringLiteral("Fuzz"));
        r.closeKey();
    }
    return 0;
}
