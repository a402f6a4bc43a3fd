/*
 * Walks records through their RecordInfo tables, so that tests can fill, compare and query a
 * record type without naming its members in code. A field table ends at the entry whose name is
 * null, and inherited fields are reached through info.base and toBase. Filling and comparing take
 * the base first, while lookup by name starts with the record's own fields. The casts rest on
 * FieldKind agreeing with the member's real type. The accessors take plain void pointers, so the
 * functions that only read cast const away and leave the record as it was.
 */
#include "recordkit.h"

#include <cstring>

using namespace qbx;

namespace recordkit {

namespace {

// Keeps a record type that contains itself from recursing without end. The outer record is depth 0
// and children are created while depth is below 4, so records at depth 4 keep their own children
// absent and their lists empty.
constexpr int kMaxDepth = 4;

// The counter is shared by reference through bases, children and list elements, so no two fields
// get the same number. With seed 0, a first text field f gets "f-1" and an integer after it gets
// 102; with seed 10 they get "f-11" and 112.
void fillAt(const RecordInfo& info, void* record, int seed, int depth, int& counter) {
    // The base is part of the same object, so the depth does not grow.
    if (info.base)
        fillAt(*info.base, info.toBase(record), seed, depth, counter);
    for (const FieldInfo* f = info.fields; f->name; ++f) {
        const int n = ++counter + seed;
        void* m = f->member(record);
        switch (f->kind) {
        case FieldKind::S:
            *static_cast<QString*>(m) = QStringLiteral("%1-%2").arg(QLatin1String(f->name)).arg(n);
            break;
        case FieldKind::I:
            *static_cast<qint32*>(m) = 100 + n;
            break;
        case FieldKind::L:
            *static_cast<qint64*>(m) = 1000 + n;
            break;
        case FieldKind::D:
            *static_cast<double*>(m) = 1.5 + n;
            break;
        case FieldKind::T:
            *static_cast<double*>(m) = 45000.25 + n; // a quarter day survives the JSON form exactly
            break;
        // The one value that does not depend on n: records filled with different seeds still agree
        // in their bools.
        case FieldKind::B:
            *static_cast<bool*>(m) = true;
            break;
        case FieldKind::O:
            *static_cast<std::optional<TDouble>*>(m) = TDouble{2.5 + n};
            break;
        case FieldKind::Y:
            *static_cast<QByteArray*>(m) = QByteArray("bytes-") + QByteArray::number(n);
            break;
        case FieldKind::R:
            if (depth < kMaxDepth)
                fillAt(f->sub(), f->sub().optEmplace(m), seed, depth + 1, counter);
            break;
        // The elements go on with the running counter and so differ from each other. With the
        // counter at 10 and three plain fields per element, the first takes 11 to 13 and the
        // second 14 to 16, so swapped elements show up in a comparison.
        case FieldKind::A:
            if (depth < kMaxDepth)
                for (int i = 0; i < 2; ++i)
                    fillAt(f->sub(), f->sub().listAppend(m), seed, depth + 1, counter);
            break;
        }
    }
}

// Goes depth first and stops at the first difference, base fields before own ones. An empty result
// means equal, so each nested call is tested for emptiness before the loop goes on.
QString differenceAt(const RecordInfo& info, void* a, void* b, const QString& path) {
    if (info.base)
        if (QString d = differenceAt(*info.base, info.toBase(a), info.toBase(b), path); !d.isEmpty())
            return d;
    for (const FieldInfo* f = info.fields; f->name; ++f) {
        const QString here = path + QLatin1String(f->name);
        void* ma = f->member(a);
        void* mb = f->member(b);
        if (f->kind == FieldKind::R) {
            void* ra = f->sub().optGet(ma);
            void* rb = f->sub().optGet(mb);
            // Absent on both sides counts as equal; absent on one side is itself the difference,
            // and there is nothing to descend into.
            if (!ra || !rb) {
                if (ra || rb)
                    return here +
                           (ra ? QStringLiteral(" (only in the first)") : QStringLiteral(" (only in the second)"));
                continue;
            }
            if (QString d = differenceAt(f->sub(), ra, rb, here + u'.'); !d.isEmpty())
                return d;
        } else if (f->kind == FieldKind::A) {
            // Lengths are compared first, so the indexes below are valid in both lists.
            const qsizetype n = f->sub().listSize(ma);
            if (n != f->sub().listSize(mb))
                return here + QStringLiteral(" (length)");
            // Builds paths such as "lista[1].campo", counting from 0.
            for (qsizetype i = 0; i < n; ++i)
                if (QString d = differenceAt(f->sub(), f->sub().listAt(ma, i), f->sub().listAt(mb, i),
                                             here + QStringLiteral("[%1].").arg(i));
                    !d.isEmpty())
                    return d;
        } else {
            // Compare a record made of this one field only.
            static const FieldInfo none{nullptr, FieldKind::S, FieldVis::PUB, nullptr, nullptr, nullptr};
            // The second entry has a null name and ends the table, so recordEquals looks at this
            // field alone. Without the cleared base it would compare the inherited fields too and
            // blame the wrong one.
            FieldInfo single[2] = {*f, none};
            RecordInfo one = info;
            one.base = nullptr;
            one.fields = single;
            // The whole records are passed, because the field's accessor finds its member from the
            // owner.
            if (!recordEquals(one, a, b))
                return here;
        }
    }
    return {};
}

// The owner may be the base part of the record rather than the record itself; the field's
// accessors must be given that pointer.
struct Found {
    const FieldInfo* field = nullptr;
    void* owner = nullptr;
};

// A name present in both the record and its base resolves to the record's own field. Children are
// not searched, and an unknown name gives a null field.
Found find(const RecordInfo& info, void* record, const char* name) {
    for (const FieldInfo* f = info.fields; f->name; ++f)
        if (std::strcmp(f->name, name) == 0)
            return {f, record};
    return info.base ? find(*info.base, info.toBase(record), name) : Found{};
}

} // namespace

void fill(const RecordInfo& info, void* record, int seed) {
    // Starts afresh on every call, so two new records filled with the same seed come out equal.
    int counter = 0;
    fillAt(info, record, seed, 0, counter);
}

QString firstDifference(const RecordInfo& info, const void* a, const void* b) {
    return differenceAt(info, const_cast<void*>(a), const_cast<void*>(b), QString());
}

bool isNew(const RecordInfo& info, const void* record, const char* name) {
    const Found found = find(info, const_cast<void*>(record), name);
    // A misspelt name aborts the run instead of passing as a field that is still new.
    if (!found.field)
        qFatal("no field %s in %s", name, info.name);
    const FieldInfo& f = *found.field;
    void* m = f.member(found.owner);
    // A set flag means the field was given, so an integer of 0 with its flag set is not new.
    if (f.flag && *f.flag(found.owner))
        return false;
    switch (f.kind) {
    case FieldKind::S:
        return static_cast<QString*>(m)->isEmpty();
    case FieldKind::I:
        return *static_cast<qint32*>(m) == 0;
    case FieldKind::L:
        return *static_cast<qint64*>(m) == 0;
    case FieldKind::D:
    case FieldKind::T:
        return *static_cast<double*>(m) == 0;
    case FieldKind::B:
        return !*static_cast<bool*>(m);
    case FieldKind::O:
        return !static_cast<std::optional<TDouble>*>(m)->has_value();
    case FieldKind::Y:
        return static_cast<QByteArray*>(m)->isEmpty();
    case FieldKind::R:
        return f.sub().optGet(m) == nullptr;
    case FieldKind::A:
        return f.sub().listSize(m) == 0;
    }
    return false;
}

bool flagOf(const RecordInfo& info, const void* record, const char* name) {
    const Found found = find(info, const_cast<void*>(record), name);
    if (!found.field)
        qFatal("no field %s in %s", name, info.name);
    // The accessor is null for a field without a flag, so it is tested before the call.
    return found.field->flag && *found.field->flag(found.owner);
}

QString textOf(const RecordInfo& info, const void* record, const char* name) {
    const Found found = find(info, const_cast<void*>(record), name);
    // The kind is checked before the cast, which would otherwise read another type as a QString.
    if (!found.field || found.field->kind != FieldKind::S)
        qFatal("no text field %s in %s", name, info.name);
    return *static_cast<const QString*>(found.field->member(found.owner));
}

void setText(const RecordInfo& info, void* record, const char* name, const QString& value) {
    const Found found = find(info, record, name);
    if (!found.field || found.field->kind != FieldKind::S)
        qFatal("no text field %s in %s", name, info.name);
    *static_cast<QString*>(found.field->member(found.owner)) = value;
}

// Covers the record and its bases but does not enter child records or lists, and it leaves
// presence flags alone.
void setAllTexts(const RecordInfo& info, void* record, const QString& value) {
    if (info.base)
        setAllTexts(*info.base, info.toBase(record), value);
    for (const FieldInfo* f = info.fields; f->name; ++f)
        if (f->kind == FieldKind::S)
            *static_cast<QString*>(f->member(record)) = value;
}

} // namespace recordkit
