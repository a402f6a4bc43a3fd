#pragma once
// What the file readers' fuzz targets share: the readers show their failures in boxes, which a
// scripted message run records instead of showing.

#include "qbx_mensajes.h"

#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>

namespace qbxfuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace qbxfuzz
