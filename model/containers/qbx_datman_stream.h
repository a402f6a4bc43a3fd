#pragma once
// The manifest container "TDATMAN" (the ".imf" files and the history snapshots). Besides the
// manifest it carries a free remark and the registration and presentation records. The writer
// writes the current layout; the reader reads every layout. Failures throw qbx::Error with the
// system's texts.

#include "IDuxelWS.h"

#include <optional>

class QIODevice;

namespace qbx {

inline constexpr qint32 kVersionDatMan = 8;

// From position 0, with the remark and the two records (none writes them as absent); the
// stream is left right after the CRC field.
void EscribeDatManRegStream(QIODevice& stream, const TDatMan& manifiesto, QStringView observacion,
                            const std::optional<TRegistroMan>& registro,
                            const std::optional<TRegistroMan>& presentacion);

// The same container with an empty remark and no records (the history snapshots).
void EscribeDatManStream(QIODevice& stream, const TDatMan& manifiesto);

// What a manifest container holds. Layouts older than the remark, and snapshots that end right
// after the manifest, give an empty remark and no records.
struct TDatManLeido {
    TDatMan Manifiesto;
    QString Observacion;
    std::optional<TRegistroMan> Registro;
    std::optional<TRegistroMan> Presentacion;
};

// From position 0. None when the tag is not "TDATMAN"; otherwise the stream is left after the
// record.
std::optional<TDatManLeido> LeeDatManStream(QIODevice& stream);

} // namespace qbx
