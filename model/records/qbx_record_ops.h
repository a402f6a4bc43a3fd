#pragma once

// Generic operations on a record, built on its run-time description: what TBaseJSON
// gives its descendants. "Properties" are the fields of the record's class and of its
// bases, base first, without the public data fields; "the object form" is a QJsonObject
// with one member per field (dates as ISO 8601 texts in UTC, byte arrays as arrays of
// numbers), used for deep copies and for assigning from a template record.

#include "qbx_record.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>

namespace qbx {

// Copies from `source` (a record of the same class) every property that is not empty: texts
// trimmed and upper-cased, whole numbers, and Doubles and dates that are finite numbers.
void assignRecord(const RecordInfo& info, void* target, const void* source);

// Empties every text and zeroes every whole number, Double and date, but leaves alone the
// properties named (in any case) ID, NUMERO, RANK, VERSION or IDATENA, which identify a
// stored record; `complete` does the same inside the child records that are present.
void resetValues(const RecordInfo& info, void* record, bool complete);

// Sets the first property whose name with an F before it is `fieldName`, looking in the
// record and, depth first, inside its child records; each level stops at its first match.
void assignFieldValue(const RecordInfo& info, void* record, QStringView fieldName, const QVariant& value);

// Trims every text property of the record itself (not of its children).
void trimStrings(const RecordInfo& info, void* record);

// The property names of the class, base first.
QStringList propertyNames(const RecordInfo& info);

// The value of the property named by `path`: "Fname", or "Class.Fname" to look inside a
// child record of that class. A text, whole number, Double or child record found ends the
// search (a record is given as its object form, an empty one as no value); an Int64 is
// kept and the search goes on. No value when nothing matches.
QVariant fieldValue(const RecordInfo& info, const void* record, QStringView path);

// Whether the property is there and holds something: a number above 0, a text that is not
// empty, or a child record or amount that is present.
bool hasValue(const RecordInfo& info, const void* record, QStringView property);

// Writes the record's JSON text (UTF-8, no byte-order mark) into a file that replaces the
// old one only once it is complete; throws qbx::Error when it cannot.
void saveRecordToFile(const RecordInfo& info, const void* record, const QString& fileName);

QJsonObject recordToJsonObject(const RecordInfo& info, const void* record);
// Members the object lacks leave their fields as they are; a member of a form the field
// does not take throws qbx::Error with the reader's "Unsupported ..." text.
void recordFromJsonObject(const RecordInfo& info, void* record, const QJsonObject& object);

} // namespace qbx
