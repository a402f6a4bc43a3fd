#pragma once
// Documents read from opened file streams (the binary containers), the kind of container a stream
// holds, the zip archive of a backup, and the file-level save that the export commands use.
// Readers give none for a null stream; the containers' own damaged-file errors pass on as
// qbx::Error.

#include "Comunes.h"
#include "IDuxelWS.h"
#include "qbx_datdec_stream.h"
#include "qbx_datman_stream.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class QIODevice;

namespace qbx {

std::optional<TDatDec> LeeDecFromStream(QIODevice* AStream);
// The declarations of a "TDATDECS" container (none for another tag); reading stops at the first
// unreadable record and keeps those read.
QList<TDatDec> LeeDecsFromStream(QIODevice* AStream);
std::optional<TDatManLeido> LeeManFromStream(QIODevice* AStream);
std::optional<TDecVal> LeeDecValFromStream(QIODevice* AStream);
std::optional<TDatDtiDB> LeeDtiFromStream(QIODevice* AStream);
std::optional<TPoliza> LeeTPolizaFromStream(QIODevice* AStream);
// The container's tag ("TDATDEC", "TDATDECS", ...) with the stream left at 0; empty for a null
// stream or an unreadable start.
QString ObtieneTipoArchivoFromStream(QIODevice* AStream);

// Creates or replaces the zip archive AFileName holding the file(s) AOrgFileName (a name or a
// wildcard pattern) of the folder ADirName, under their names relative to it. The archive is
// written under a temporary name and replaces the old one only when complete, so a failure keeps
// the previous archive. Empty on success, else the failure's text.
QString ComprimeArchivo(const QString& AFileName, const QString& ADirName, const QString& AOrgFileName);

// Writes a file through a temporary file that replaces the target only when escribe returns true
// and everything reached the disk; a failure leaves the old file (or none) in place. False on any
// failure. Errors thrown by escribe pass on after the temporary file is dropped. AError, when
// given, receives the file's own failure (it cannot be created or completed); it stays empty when
// escribe returned false, since the writer reports its own failures.
bool GuardaArchivo(const QString& AFileName, const std::function<bool(QIODevice&)>& escribe, QString* AError = nullptr);

} // namespace qbx
