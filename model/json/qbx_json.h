#pragma once

// Helpers of the records' JSON form that other modules share (the document files,
// the request worker). Records themselves offer ToJSON / FromJSON.

#include <QByteArray>
#include <QString>

namespace qbx {

struct RecordInfo;

// A date-time (days since 30 December 1899, taken as UTC) as milliseconds since 1970, and back.
qint64 dateTimeToUnixMs(double value);
double unixMsToDateTime(qint64 ms);

// A Double as the JSON form writes it: 15 significant digits, ".0" on whole numbers,
// exponent form outside 1E-4 .. 1E15, NaN / Infinity / -Infinity unquoted.
void appendJsonDouble(QByteArray& out, double value);

// The record's JSON text as ASCII bytes (the same text that ToJSON returns).
QByteArray recordToJsonBytes(const RecordInfo& info, const void* record);

} // namespace qbx
