// A code-table answer of the data service: its zip wrapper and its TABLAREF rows. The first byte
// chooses the table code, so the rules of each table's rows are reached; the rest is the answer,
// unpacked first when it is a zip archive holding "data.xml".

#include "Referencias_TablaRef.h"
#include "fuzz_lectores.h"

#include <cstdlib>

namespace {

const char* const kTablas[] = {"BUR", "KESP", "ROU", "MTT", "POR", "SOC", "JEN", "STA", "MODPAY", "XYZ"};

void compruebaFilas(const QString& tabla, const qbx::referencias::TablaRefLeida& leida) {
    if (!leida.error.isEmpty() && !leida.filas.isEmpty())
        std::abort(); // a refused answer gives no rows
    for (const qbx::referencias::FilaTablaRef& fila : leida.filas) {
        if (tabla == QLatin1String("KESP") && fila.codigo.size() > 16)
            std::abort();
        // Codes are trimmed before a tariff code is cut, so only its start is sure to be trimmed.
        if (!fila.codigo.isEmpty() && fila.codigo.front().unicode() <= 0x20)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QString tabla = QString::fromLatin1(kTablas[data[0] % (sizeof kTablas / sizeof *kTablas)]);
    const QByteArray respuesta = qbxfuzz::bytes(data + 1, size - 1);
    QString error;
    const QByteArray contenido = qbx::referencias::DescomprimeTablaRef(respuesta, &error);
    if (!contenido.isEmpty() && !error.isEmpty())
        std::abort();
    const QString xml = QString::fromUtf8(contenido.isEmpty() ? respuesta : contenido);
    compruebaFilas(tabla, qbx::referencias::LeeTablaRef(tabla, xml));
    return 0;
}
