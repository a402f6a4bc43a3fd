#pragma once

// Field-by-name helpers for the customs rules. The copy operations are plain copies plus
// the fields a copy must not carry, and the regime rules empty fields named in a rules
// object; both name fields as the record lists them, so they walk RecordInfo() instead
// of spelling out hundreds of assignments.

#include "qbx_record.h"

#include <initializer_list>

namespace qbx {

using FieldNames = std::initializer_list<const char*>;

// Puts the named fields back as a new record has them: empty, zero, absent, flag clear.
void resetFields(const RecordInfo& info, void* record, FieldNames names);
// The same for every field but the named ones.
void keepOnlyFields(const RecordInfo& info, void* record, FieldNames names);
// Sets the presence flags of a copy as assigning each property through its setter
// would: every plain value, and each amount, child record or list that holds something.
// Walks into child records and list elements.
void markAssigned(const RecordInfo& info, void* record);
// Empties a field as the regime rules do: a text becomes empty through its setter (its
// flag is set), a number becomes 0, an optional amount becomes absent.
void emptyField(const RecordInfo& info, void* record, const char* name);
// The text of a string field of a rules object; empty when the record has no such field.
QString textField(const RecordInfo& info, const void* record, const char* name);

template <class T> void resetFields(T& record, FieldNames names) {
    resetFields(T::RecordInfo(), &record, names);
}
template <class T> void keepOnlyFields(T& record, FieldNames names) {
    keepOnlyFields(T::RecordInfo(), &record, names);
}
template <class T> void markAssigned(T& record) {
    markAssigned(T::RecordInfo(), &record);
}

} // namespace qbx
