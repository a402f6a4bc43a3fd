/*
 * Compares two records through their run-time description, so a record class needs no comparison
 * code of its own. recordEquals checks the base part, then the class's own fields; fieldEquals
 * reads each by its kind and calls back into recordEquals for nested records, stopping at the
 * first difference. The deserialization error texts stand apart from this.
 */
#include "qbx_record.h"

#include <cmath>

namespace qbx {

namespace {

// NaN counts as equal to NaN, or a record holding one would differ from its own copy. There is no
// tolerance: 0.1 + 0.2 and 0.3 differ.
bool sameDouble(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool fieldEquals(const FieldInfo& f, void* a, void* b) {
    void* ma = f.member(a);
    void* mb = f.member(b);
    switch (f.kind) {
    case FieldKind::S:
        return *static_cast<QString*>(ma) == *static_cast<QString*>(mb);
    case FieldKind::I:
        return *static_cast<qint32*>(ma) == *static_cast<qint32*>(mb);
    case FieldKind::L:
        return *static_cast<qint64*>(ma) == *static_cast<qint64*>(mb);
    case FieldKind::D:
    case FieldKind::T:
        return sameDouble(*static_cast<double*>(ma), *static_cast<double*>(mb));
    case FieldKind::B:
        return *static_cast<bool*>(ma) == *static_cast<bool*>(mb);
    case FieldKind::O: {
        const auto& oa = *static_cast<std::optional<TDouble>*>(ma);
        const auto& ob = *static_cast<std::optional<TDouble>*>(mb);
        if (oa.has_value() != ob.has_value())
            return false;
        // Both sides agree on having a value here, so an empty oa means both are empty.
        return !oa || sameDouble(oa->Valor, ob->Valor);
    }
    case FieldKind::Y:
        return *static_cast<QByteArray*>(ma) == *static_cast<QByteArray*>(mb);
    case FieldKind::R: {
        const RecordInfo& sub = f.sub();
        void* ra = sub.optGet(ma);
        void* rb = sub.optGet(mb);
        // Two empty records are equal, and one empty is not; recordEquals must not be handed a
        // null.
        if (!ra || !rb)
            return !ra && !rb;
        return recordEquals(sub, ra, rb);
    }
    case FieldKind::A: {
        const RecordInfo& sub = f.sub();
        const qsizetype n = sub.listSize(ma);
        // Sizes must match before the loop, which indexes both lists by the count of the first.
        if (n != sub.listSize(mb))
            return false;
        for (qsizetype i = 0; i < n; ++i)
            if (!recordEquals(sub, sub.listCAt(ma, i), sub.listCAt(mb, i)))
                return false;
        return true;
    }
    }
    return false;
}

} // namespace

QString unsupportedDeserializationText(FieldKind kind) {
    switch (kind) {
    case FieldKind::S:
        return QStringLiteral("Unsupported String deserialization type");
    case FieldKind::I:
        return QStringLiteral("Unsupported Int32 deserialization type");
    case FieldKind::L:
        return QStringLiteral("Unsupported Int64 deserialization type");
    case FieldKind::D:
        return QStringLiteral("Unsupported Double deserialization type");
    case FieldKind::B:
        return QStringLiteral("Unsupported Boolean deserialization type");
    case FieldKind::T:
        return QStringLiteral("Unsupported TDateTime deserialization type");
    case FieldKind::Y:
        return QStringLiteral("Unsupported TBytes deserialization type");
    // O, R and A fields share the Object text.
    default:
        return QStringLiteral("Unsupported Object deserialization type");
    }
}

bool recordEquals(const RecordInfo& info, const void* a, const void* b) {
    // The accessors take mutable pointers; nothing below writes through them, and lists
    // are read through listCAt so that a shared list is never detached.
    void* pa = const_cast<void*>(a);
    void* pb = const_cast<void*>(b);
    // The field array leaves out inherited fields, so the base is compared separately; toBase is
    // null when there is no base.
    if (info.base && !recordEquals(*info.base, info.toBase(pa), info.toBase(pb)))
        return false;
    for (const FieldInfo* f = info.fields; f->name; ++f)
        if (!fieldEquals(*f, pa, pb))
            return false;
    return true;
}

} // namespace qbx
