/*
 * Finds, clears and flags record fields by name, driven by the field tables of RecordInfo. A
 * lookup yields a field together with the part of the record that declares it, and the field's
 * accessors are then called with that part. Base classes are reached through toBase, child records
 * and list elements through the table's sub(). The field's kind decides which type its untyped
 * member pointer is cast to, so table and record class must agree.
 */
#include "qbx_recordfields.h"

#include <QtCore/QDebug>

#include <cstring>

namespace qbx {

namespace {

struct FieldRef {
    const FieldInfo* field = nullptr;
    void* owner = nullptr; // the record, or the base-class part that declares the field
};

// A class's own fields hide same-named ones of its base, as in the record classes.
FieldRef findField(const RecordInfo& info, void* record, const char* name) {
    for (const FieldInfo* f = info.fields; f->name; ++f)
        if (std::strcmp(f->name, name) == 0)
            return {f, record};
    // The base table's accessors expect a pointer to the base part, so the record pointer is
    // converted before going up.
    if (info.base)
        return findField(*info.base, info.toBase(record), name);
    return {};
}

// An unknown name gives a reference with a null field after the warning, so callers that use the
// result test it first.
FieldRef requireField(const RecordInfo& info, void* record, const char* name) {
    const FieldRef ref = findField(info, record, name);
    // The names come from fixed lists in the code; the tests fail on this warning.
    if (!ref.field)
        qWarning("qbx::recordfields: %s has no field %s", info.name, name);
    return ref;
}

void resetField(const FieldInfo& f, void* owner) {
    void* m = f.member(owner);
    switch (f.kind) {
    case FieldKind::S:
        static_cast<QString*>(m)->clear();
        break;
    case FieldKind::I:
        *static_cast<qint32*>(m) = 0;
        break;
    case FieldKind::L:
        *static_cast<qint64*>(m) = 0;
        break;
    case FieldKind::D:
    case FieldKind::T:
        *static_cast<double*>(m) = 0;
        break;
    case FieldKind::B:
        *static_cast<bool*>(m) = false;
        break;
    case FieldKind::O:
        static_cast<std::optional<TDouble>*>(m)->reset();
        break;
    case FieldKind::Y:
        static_cast<QByteArray*>(m)->clear();
        break;
    case FieldKind::R:
        f.sub().optReset(m);
        break;
    case FieldKind::A:
        f.sub().listClear(m);
        break;
    }
    // Not every field has a presence flag; the accessor is null for those without one.
    if (f.flag)
        *f.flag(owner) = false;
}

bool named(const char* name, FieldNames names) {
    for (const char* n : names)
        if (std::strcmp(n, name) == 0)
            return true;
    return false;
}

void keepOnly(const RecordInfo& info, void* record, FieldNames names) {
    // The same names are applied at every level, so a kept name also keeps a same-named field of
    // the base.
    if (info.base)
        keepOnly(*info.base, info.toBase(record), names);
    for (const FieldInfo* f = info.fields; f->name; ++f)
        if (!named(f->name, names))
            resetField(*f, record);
}

} // namespace

void resetFields(const RecordInfo& info, void* record, FieldNames names) {
    for (const char* name : names)
        if (const FieldRef ref = requireField(info, record, name); ref.field)
            resetField(*ref.field, ref.owner);
}

void keepOnlyFields(const RecordInfo& info, void* record, FieldNames names) {
    // Done just for the warning: keepOnly compares names but would not notice one that matches no
    // field.
    for (const char* name : names)
        requireField(info, record, name);
    keepOnly(info, record, names);
}

void markAssigned(const RecordInfo& info, void* record) {
    if (info.base)
        markAssigned(*info.base, info.toBase(record));
    for (const FieldInfo* f = info.fields; f->name; ++f) {
        void* m = f->member(record);
        // Plain values count as assigned even when they are 0, false or empty; the cases below
        // decide only for amounts, child records and lists.
        bool holds = true;
        switch (f->kind) {
        case FieldKind::O:
            holds = static_cast<std::optional<TDouble>*>(m)->has_value();
            break;
        case FieldKind::R: {
            void* child = f->sub().optGet(m);
            holds = child != nullptr;
            // An absent child has nothing to walk into, and its flag ends up false.
            if (child)
                markAssigned(f->sub(), child);
            break;
        }
        case FieldKind::A: {
            const RecordInfo& sub = f->sub();
            const qsizetype n = sub.listSize(m);
            holds = n > 0;
            for (qsizetype i = 0; i < n; ++i)
                markAssigned(sub, sub.listAt(m, i));
            break;
        }
        default:
            break;
        }
        if (f->flag)
            *f->flag(record) = holds;
    }
}

void emptyField(const RecordInfo& info, void* record, const char* name) {
    const FieldRef ref = requireField(info, record, name);
    if (!ref.field)
        return;
    const FieldInfo& f = *ref.field;
    if (f.kind == FieldKind::S) {
        static_cast<QString*>(f.member(ref.owner))->clear();
        if (f.flag)
            *f.flag(ref.owner) = true;
        return;
    }
    // Numbers go to 0 and amounts become absent, without touching their flags.
    bool* flag = f.flag ? f.flag(ref.owner) : nullptr;
    // resetField clears the flag, so its state is saved before and put back after: a number whose
    // flag was set becomes 0 with the flag still set.
    const bool was = flag && *flag;
    resetField(f, ref.owner);
    if (flag)
        *flag = was;
}

QString textField(const RecordInfo& info, const void* record, const char* name) {
    const FieldRef ref = requireField(info, const_cast<void*>(record), name);
    // The kind must be checked before the cast, since the member pointer carries no type. A field
    // of another kind gives an empty text, like an unknown one.
    if (!ref.field || ref.field->kind != FieldKind::S)
        return {};
    return *static_cast<const QString*>(ref.field->member(ref.owner));
}

} // namespace qbx
