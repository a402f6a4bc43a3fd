#pragma once
// The image container "TIMAGENESDOCTO": the scanned images of one attached document, each kept
// as the bytes of whatever image file it was loaded from. Failures throw qbx::Error with the
// system's texts.

#include <QtCore/QByteArray>
#include <QtCore/QList>

class QIODevice;

namespace qbx {

inline constexpr qint32 kVersionImagenesDocto = 1;

// From position 0; the stream is left at position 0.
void EscribeImagenesDoctoStream(QIODevice& stream, const QList<QByteArray>& imagenes);

// From position 0. An image stored empty adds nothing, so the list can be shorter than the
// stored count. Another tag is an error ("Tipos datos invalido").
QList<QByteArray> LeeImagenesDoctoStream(QIODevice& stream);

// The stored count of images, after the version and CRC checks, without reading them; 0 for
// another tag or a negative count.
qint32 ObtieneCantImagenesDoctoStream(QIODevice& stream);

} // namespace qbx
