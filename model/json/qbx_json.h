#pragma once

// Helpers of the records' JSON form that other modules share (the document files,
// the request worker). Records themselves offer ToJSON / FromJSON.

#include <QByteArray>
#include <QString>

namespace qbx {

struct RecordInfo;

// What one JSON text may make the reader allocate. A list element costs the full size of
// its record however short its text ("{}", "null"), so both the number of elements of a
// list and the bytes of all list elements are held in proportion to the text's length
// (in UTF-16 units), with a floor for small texts and an absolute cap. A text over either
// fails with the reader's error before the element is allocated.
namespace jsonlimits {
// A text written by this program holds less than one byte of list elements per character
// (a declaration with every member written: about 0.55). An answer that leaves members out
// holds more per character; the floor covers any ordinary document whatever its form
// (some 12,000 items of a declaration), the factor larger ones written sparsely. A list
// of "{}" or "null" elements holds hundreds of bytes per character and stops early.
constexpr qint64 kRecordBytesFloor = 16 * 1024 * 1024;
constexpr qint64 kRecordBytesPerChar = 8;
constexpr qint64 kRecordBytesCap = 256 * 1024 * 1024;
// The shortest element that this program writes ("{ }" and its separator) takes 5
// characters, a real one many more.
constexpr qint64 kArrayElementsFloor = 4096;
constexpr qint64 kCharsPerArrayElement = 8;
constexpr qint64 kArrayElementsCap = 1000000;
} // namespace jsonlimits

// A date-time (days since 30 December 1899, taken as UTC) as milliseconds since 1970, and back.
qint64 dateTimeToUnixMs(double value);
double unixMsToDateTime(qint64 ms);

// A Double as the JSON form writes it: 15 significant digits, ".0" on whole numbers,
// exponent form outside 1E-4 .. 1E15, NaN / Infinity / -Infinity unquoted.
void appendJsonDouble(QByteArray& out, double value);

// The record's JSON text as ASCII bytes (the same text that ToJSON returns).
QByteArray recordToJsonBytes(const RecordInfo& info, const void* record);

} // namespace qbx
