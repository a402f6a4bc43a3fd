// Fuzz target of the lines packet reader: any bytes must give a table or the reader's error,
// never a crash or an allocation that the input does not pay for. A table read has one value per
// column in every row, each of its column's kind.

#include "qbx_error.h"
#include "qbx_paquetelineas.h"

#include <QtCore/QByteArray>
#include <QtCore/QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool deSuTipo(const QVariant& v, qbx::TipoColumnaPaquete tipo) {
    if (v.isNull())
        return true;
    switch (tipo) {
    case qbx::TipoColumnaPaquete::Decimal:
        return v.typeId() == QMetaType::Double;
    case qbx::TipoColumnaPaquete::Entero:
        return v.typeId() == QMetaType::LongLong;
    case qbx::TipoColumnaPaquete::Texto:
        return v.typeId() == QMetaType::QString;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qbx::TPaqueteLineas paquete;
    try {
        paquete = qbx::LeePaqueteLineas(bytes);
    } catch (const qbx::Error& e) {
        if (e.message().isEmpty())
            std::abort();
        return 0;
    }
    if (paquete.columnas.isEmpty())
        std::abort();
    for (const QList<QVariant>& fila : paquete.filas) {
        if (fila.size() != paquete.columnas.size())
            std::abort();
        for (int i = 0; i < fila.size(); ++i)
            if (!deSuTipo(fila[i], paquete.columnas[i].tipo))
                std::abort();
    }
    return 0;
}
