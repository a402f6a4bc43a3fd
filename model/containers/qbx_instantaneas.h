#pragma once
// Snapshots: a document's binary container as the bytes that the history tables and the stored
// printable form keep, and the compression routines behind them.
//
// A snapshot is the container packed as the one entry "ARCHIVO.XML" of a zip archive (the form
// every caller stores), or compressed as one zlib stream, or the plain container. An empty array
// means no snapshot: nothing was written or a step failed. Nothing here shows a message.

#include "Comunes.h"
#include "IDuxelWS.h"

#include <QtCore/QByteArray>

#include <optional>

namespace qbx {

// More than a stored form or a snapshot ever holds; unpacked output is capped at this, so a
// damaged or hostile archive cannot exhaust memory.
inline constexpr qint64 kMaxDescomprimido = 64 * 1024 * 1024;

// With ZipData the container packed (NewZipFormat: zlib; else zip); without it the plain bytes.
QByteArray SaveDatDecToDynArray(const TDatDec& DatDec, bool ZipData, bool NewZipFormat);
QByteArray SaveDatManToDynArray(const TDatMan& DatMan, bool ZipData, bool NewZipFormat);
QByteArray SaveDatDtiToDynArray(const TDatDti& DatDti, bool ZipData, bool NewZipFormat);
// The store's transit record; zip form with ZipData.
QByteArray SaveDatDtiDBToDynArray(const TDatDtiDB& DatDti, bool ZipData);
// The manifest container in the zlib form with ZipData.
QByteArray SaveInvContToDynArray(const TDatMan& DatMan, bool ZipData);
// "TPOLIZA", or "TPOLIZAA" with UseAnsiString; zip form with ZipData.
QByteArray SavePolizaToDynArray(const TPoliza& Poliza, bool ZipData, bool UseAnsiString);

// The form as it is stored: SavePolizaToDynArray zipped with UTF-16 texts.
QByteArray SavePolizaToStream(const TPoliza& Poliza);
// The form held in such an archive (the entries are read one after the other as one container).
// None when the archive cannot be read or holds a container of another kind; the container's own
// errors (version, CRC, end of data) are thrown as qbx::Error.
std::optional<TPoliza> LeePolizaFromStream(const QByteArray& AMemStream);

// A zip archive with the one entry "ARCHIVO.XML"; none for empty input or on failure.
std::optional<QByteArray> ComprimeStream(const QByteArray& AMemStream);
// One zlib stream at the default level; none for empty input or on failure.
std::optional<QByteArray> ComprimeStream2(const QByteArray& AMemStream);
// The first entry of a zip archive; empty for empty input, none on failure.
std::optional<QByteArray> DescomprimeStream(const QByteArray& AMemStream);
// The zlib stream inflated; empty for empty input, none when damaged or beyond the cap.
std::optional<QByteArray> DescomprimeStream2(const QByteArray& AStream);

} // namespace qbx
