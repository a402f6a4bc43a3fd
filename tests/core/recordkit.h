#pragma once

// Test helpers that walk a record's field list: fill every field with a distinct value,
// find the first field where two records differ, and tell whether a field is as a new
// record has it.

#include "qbx_record.h"

namespace recordkit {

// Every field gets a value that differs from the new-record one and from the other
// fields; child records are created and lists get two elements (down to a few levels).
// Presence flags stay clear.
void fill(const qbx::RecordInfo& info, void* record, int seed = 0);
template <class T> T filled(int seed = 0) {
    T record;
    fill(T::RecordInfo(), &record, seed);
    return record;
}

// The path of the first field where a and b differ ("Caratula.dregimen"), empty when
// they are equal.
QString firstDifference(const qbx::RecordInfo& info, const void* a, const void* b);
template <class T> QString firstDifference(const T& a, const T& b) {
    return firstDifference(T::RecordInfo(), &a, &b);
}

// True when the named field holds its new-record value and its flag (if any) is clear.
bool isNew(const qbx::RecordInfo& info, const void* record, const char* name);
template <class T> bool isNew(const T& record, const char* name) {
    return isNew(T::RecordInfo(), &record, name);
}

// The presence flag of the named field; false when it has none.
bool flagOf(const qbx::RecordInfo& info, const void* record, const char* name);
template <class T> bool flagOf(const T& record, const char* name) {
    return flagOf(T::RecordInfo(), &record, name);
}

// The text of the named string field.
QString textOf(const qbx::RecordInfo& info, const void* record, const char* name);
template <class T> QString textOf(const T& record, const char* name) {
    return textOf(T::RecordInfo(), &record, name);
}
void setText(const qbx::RecordInfo& info, void* record, const char* name, const QString& value);

// Sets every text field of a rules object to the given code.
void setAllTexts(const qbx::RecordInfo& info, void* record, const QString& value);

} // namespace recordkit
