// Fuzz target of the workbook reader: any bytes give a rectangular sheet within the limits (and
// the sheet names) or a reason, never a crash or an allocation the input does not pay for.

#include "qbx_lectorxlsx.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int indice = 0; indice < 2; ++indice) {
        QString error;
        const auto hoja = qbx::xlsx::LeeHoja(bytes, indice, &error);
        if (!hoja) {
            if (error.isEmpty())
                std::abort();
            continue;
        }
        const qsizetype columnas = hoja->columnas();
        if (qint64(hoja->Filas.size()) * columnas > qbx::xlsx::kMaxCeldas)
            std::abort();
        for (const QStringList& fila : hoja->Filas)
            if (fila.size() != columnas)
                std::abort();
    }
    // The sheet names a workbook to be edited is opened with.
    QString error;
    if (!qbx::xlsx::NombresHojas(bytes, &error) && error.isEmpty())
        std::abort();
    return 0;
}
