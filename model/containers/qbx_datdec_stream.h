#pragma once
// The declaration container "TDATDEC" (the ".idf" files, history snapshots, blobs) and the list
// container "TDATDECS" that holds several declarations in one file. The writer writes the current
// layout; the reader reads every layout since the first, leaving the fields that an older layout
// lacks as a new record has them. Failures throw qbx::Error with the system's texts.

#include "IDuxelWS.h"

#include <optional>

class QIODevice;

namespace qbx {

inline constexpr qint32 kVersionDatDec = 15;

// Standalone: the record starts at position 0 and its CRC is filled in; the stream is left right
// after the CRC field. Otherwise the record is written at the current position with a CRC field
// of 0 and the stream is left after it.
void EscribeDatDecStream(QIODevice& stream, const TDatDec& declaracion, bool standalone);

// Standalone: reads from position 0 and checks the CRC. Otherwise reads at the current position
// and skips the CRC field. None when the tag is not "TDATDEC" (the stream is then left after the
// tag); otherwise the stream is left after the record.
std::optional<TDatDec> LeeDatDecStream(QIODevice& stream, bool standalone);

// From position 0: the tag "TDATDECS", the count and each declaration, not standalone.
void EscribeDatDecsStream(QIODevice& stream, const QList<TDatDec>& declaraciones);

// What a list container gave: the declarations read, and the error that stopped the reading
// early, if any (the list then holds the declarations read before the damage).
struct TDatDecsLeidas {
    QList<TDatDec> Declaraciones;
    QString Error;
};

// From position 0. Another tag gives an empty list without an error; a record with another tag
// adds nothing. Never throws.
TDatDecsLeidas LeeDatDecsStream(QIODevice& stream);

} // namespace qbx
