/*
 * Reads, writes, copies, clears and searches records of different classes through their run-time
 * field tables. Control goes through forEachField, which visits base fields before derived ones
 * and gives a callback each field with the record pointer its accessors expect. Values cross to
 * and from JSON in fieldToJson and fieldFromJson, which call recordToJsonObject and
 * recordFromJsonObject for child records and lists, so a whole tree is handled by mutual
 * recursion. assignRecord uses that same JSON form, while setField converts a caller's value
 * itself and passes just records and lists to the JSON reader. A refused value throws before the
 * field's presence flag is set.
 */
#include "qbx_record_ops.h"

#include "qbx_error.h"
#include "qbx_json.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSaveFile>

#include <cmath>
#include <cstring>
#include <limits>

namespace qbx {

namespace {

// Calls fn(field, record-that-holds-it) for every field of the class chain, base first.
template <class F> void forEachField(const RecordInfo& info, void* record, bool withDataFields, F&& fn) {
    // The base's fields need the pointer that toBase returns, because their accessors work on the
    // class that declares them, not on the derived one.
    if (info.base)
        forEachField(*info.base, info.toBase(record), withDataFields, fn);
    // An entry with a null name ends the table; without it the loop would run past the end.
    for (const FieldInfo* f = info.fields; f->name; ++f)
        if (withDataFields || f->vis != FieldVis::DATA)
            fn(*f, record);
}

// The data fields of the three classes that have them come first in the written forms.
template <class F> void forEachFieldWrittenOrder(const RecordInfo& info, void* record, F&& fn) {
    // Two passes over the whole chain with opposite tests, so each field is visited exactly once
    // and a derived class's data field still comes before a base's ordinary one.
    forEachField(info, record, true, [&](const FieldInfo& f, void* r) {
        if (f.vis == FieldVis::DATA)
            fn(f, r);
    });
    forEachField(info, record, true, [&](const FieldInfo& f, void* r) {
        if (f.vis != FieldVis::DATA)
            fn(f, r);
    });
}

// The flag accessor is optional, and a field without one has no presence to record. Callers store
// the value first and mark it afterwards.
void markPresent(const FieldInfo& f, void* record) {
    if (f.flag)
        *f.flag(record) = true;
}

// The optional amount (O) is not counted here, so resetValues leaves it as it is.
bool isNumberKind(FieldKind k) {
    return k == FieldKind::I || k == FieldKind::L || k == FieldKind::D || k == FieldKind::T;
}

// Dates are stored as doubles too, so T and D fields share this accessor; a T value changes form
// just where it meets a text or a QDateTime.
double& asDouble(void* member) {
    return *static_cast<double*>(member);
}

// Written in UTC with its zone mark, so dateTimeFrom reads back the same moment whatever the local
// zone of the machine.
QString dateTimeText(double value) {
    return QDateTime::fromMSecsSinceEpoch(dateTimeToUnixMs(value), Qt::UTC).toString(Qt::ISODateWithMs);
}

QJsonValue doubleValue(double v) {
    // A JSON object has no form for these; they go as the texts that the reader takes.
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return v;
}

QJsonValue fieldToJson(const FieldInfo& f, void* record) {
    void* m = f.member(record);
    switch (f.kind) {
    case FieldKind::S:
        return *static_cast<QString*>(m);
    case FieldKind::I:
        return *static_cast<qint32*>(m);
    // QJsonValue keeps a 64-bit integer as an integer, so 9007199254740993, which a double cannot
    // hold, is written unrounded.
    case FieldKind::L:
        return *static_cast<qint64*>(m);
    case FieldKind::D:
        return doubleValue(asDouble(m));
    case FieldKind::T:
        return dateTimeText(asDouble(m));
    case FieldKind::B:
        return *static_cast<bool*>(m);
    // An absent amount is null and a present one is an object, so a present zero stays distinct
    // from no amount.
    case FieldKind::O: {
        const auto& o = *static_cast<std::optional<TDouble>*>(m);
        if (!o)
            return QJsonValue::Null;
        return QJsonObject{{QStringLiteral("Valor"), doubleValue(o->Valor)}};
    }
    case FieldKind::Y: {
        QJsonArray bytes;
        // Going through unsigned char writes the byte 0xFF as 255; a negative number would be
        // refused by fieldFromJson.
        for (const char c : *static_cast<QByteArray*>(m))
            bytes.append(int(static_cast<unsigned char>(c)));
        return bytes;
    }
    // optGet gives null for an absent child, which is written as JSON null and resets the child
    // when read back.
    case FieldKind::R: {
        const RecordInfo& sub = f.sub();
        void* r = sub.optGet(m);
        return r ? QJsonValue(recordToJsonObject(sub, r)) : QJsonValue(QJsonValue::Null);
    }
    // Elements keep their list order, and an empty list gives an empty array rather than null.
    case FieldKind::A: {
        const RecordInfo& sub = f.sub();
        QJsonArray list;
        const qsizetype n = sub.listSize(m);
        for (qsizetype i = 0; i < n; ++i)
            list.append(recordToJsonObject(sub, sub.listCAt(m, i)));
        return list;
    }
    }
    return QJsonValue::Null;
}

[[noreturn]] void unsupported(FieldKind k) {
    throw Error(unsupportedDeserializationText(k));
}

// Takes a number, or a text with blanks around it. The three special names are matched exactly as
// doubleValue writes them, before the general parse. Other JSON forms, null included, return
// false.
bool doubleFrom(const QJsonValue& v, double& out) {
    if (v.isDouble()) {
        out = v.toDouble();
        return true;
    }
    if (!v.isString())
        return false;
    const QString s = v.toString().trimmed();
    if (s == QLatin1String("NaN"))
        out = std::numeric_limits<double>::quiet_NaN();
    else if (s == QLatin1String("Infinity"))
        out = std::numeric_limits<double>::infinity();
    else if (s == QLatin1String("-Infinity"))
        out = -std::numeric_limits<double>::infinity();
    else {
        // An empty text does not parse, so it is refused instead of being read as 0.
        bool ok = false;
        out = s.toDouble(&ok);
        return ok;
    }
    return true;
}

// Tries the exact integer routes first and the double last, so large 64-bit values are not rounded
// on the way. A fraction is cut toward zero: 12.7 gives 12 and -0.5 gives 0. Both lo and hi are
// allowed values.
bool wholeFrom(const QJsonValue& v, qint64 lo, qint64 hi, qint64& out) {
    double d = 0;
    // "12" is settled here, while "12.7" does not parse as an integer and goes on to the double
    // route. An integer text outside the range fails at once.
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok) {
            if (n < lo || n > hi)
                return false;
            out = n;
            return true;
        }
    }
    if (v.isDouble()) {
        // Whole numbers that a double holds exactly come back exactly through toInteger.
        const qint64 n = v.toInteger(std::numeric_limits<qint64>::min());
        // toInteger returns its default for a number with a fraction, and that default is itself a
        // legal qint64. Comparing with the double form tells the cases apart: 12.7 differs from
        // the minimum and goes on, while a true minimum is accepted.
        if (n != std::numeric_limits<qint64>::min() || v.toDouble() == double(n)) {
            if (n < lo || n > hi)
                return false;
            out = n;
            return true;
        }
    }
    // The range is tested on the cut value, so 2147483647.9 still fits a qint32 as 2147483647. NaN
    // and the infinities are refused first, because converting them to an integer is undefined.
    if (!doubleFrom(v, d) || !std::isfinite(d) || std::trunc(d) < double(lo) || std::trunc(d) > double(hi))
        return false;
    out = qint64(std::trunc(d));
    return true;
}

// A JSON number is taken as the stored date value itself, with no conversion; a text has to be a
// valid ISO date.
bool dateTimeFrom(const QJsonValue& v, double& out) {
    if (v.isDouble()) {
        out = v.toDouble();
        return true;
    }
    if (!v.isString())
        return false;
    QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!dt.isValid())
        return false;
    if (dt.timeSpec() == Qt::LocalTime)
        dt.setTimeSpec(Qt::UTC); // a text without zone is taken as written
    // A zone offset in the text is honoured: 10:00+01:00 is stored as the moment 09:00 UTC.
    out = unixMsToDateTime(dt.toMSecsSinceEpoch());
    return true;
}

// Reads what fieldToJson writes and some further forms. Each branch either stores a value or
// throws, so markPresent at the end is reached just for accepted values. Null is taken by texts,
// amounts, child records and lists, and refused by numbers, dates, Booleans and bytes.
void fieldFromJson(const FieldInfo& f, void* record, const QJsonValue& v) {
    void* m = f.member(record);
    switch (f.kind) {
    case FieldKind::S:
        if (v.isString())
            *static_cast<QString*>(m) = v.toString();
        else if (v.isNull())
            static_cast<QString*>(m)->clear();
        else
            unsupported(f.kind);
        break;
    case FieldKind::I: {
        qint64 n = 0;
        if (!wholeFrom(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), n))
            unsupported(f.kind);
        *static_cast<qint32*>(m) = qint32(n);
        break;
    }
    case FieldKind::L: {
        qint64 n = 0;
        if (!wholeFrom(v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), n))
            unsupported(f.kind);
        *static_cast<qint64*>(m) = n;
        break;
    }
    case FieldKind::D:
        if (!doubleFrom(v, asDouble(m)))
            unsupported(f.kind);
        break;
    case FieldKind::T:
        if (!dateTimeFrom(v, asDouble(m)))
            unsupported(f.kind);
        break;
    // Any number but 0 is true. Among texts just "true", in any case, counts, so "1" gives false
    // and not an error.
    case FieldKind::B:
        if (v.isBool())
            *static_cast<bool*>(m) = v.toBool();
        else if (v.isDouble())
            *static_cast<bool*>(m) = v.toDouble() != 0;
        else if (v.isString())
            *static_cast<bool*>(m) = v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        else
            unsupported(f.kind);
        break;
    case FieldKind::O: {
        auto& o = *static_cast<std::optional<TDouble>*>(m);
        if (v.isNull()) {
            o.reset();
        } else if (v.isObject()) {
            // An object without Valor still gives a present amount, holding TDouble's initial
            // value. The field is replaced after Valor has been accepted.
            TDouble d;
            const QJsonValue valor = v.toObject().value(QLatin1String("Valor"));
            if (!valor.isUndefined() && !doubleFrom(valor, d.Valor))
                unsupported(FieldKind::D);
            o = d;
        } else {
            unsupported(f.kind);
        }
        break;
    }
    case FieldKind::Y: {
        auto& bytes = *static_cast<QByteArray*>(m);
        if (v.isArray()) {
            const QJsonArray a = v.toArray();
            // Gathered aside, so a bad element leaves the field's old bytes in place.
            QByteArray out;
            out.reserve(a.size());
            for (const QJsonValue& b : a) {
                // toInt gives -1 for anything that is not a whole number, so 1.5 and "7" are
                // refused together with -1 and 256.
                const int n = b.toInt(-1);
                if (!b.isDouble() || n < 0 || n > 255)
                    unsupported(f.kind);
                out.append(char(n));
            }
            bytes = out;
        } else if (v.isString()) {
            // Base64 text is accepted as well, although fieldToJson writes arrays; a single bad
            // character refuses the whole text.
            auto r = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!r)
                unsupported(f.kind);
            bytes = *r;
        } else {
            unsupported(f.kind);
        }
        break;
    }
    case FieldKind::R: {
        const RecordInfo& sub = f.sub();
        if (v.isNull())
            sub.optReset(m);
        else if (v.isObject())
            recordFromJsonObject(sub, sub.optEmplace(m), v.toObject());
        else
            unsupported(f.kind);
        break;
    }
    case FieldKind::A: {
        const RecordInfo& sub = f.sub();
        if (!v.isNull() && !v.isArray())
            unsupported(f.kind);
        // The form was checked before this, so a value of the wrong form leaves the old list
        // alone. Null gets here and becomes an empty array, which empties the list.
        sub.listClear(m);
        const QJsonArray a = v.toArray();
        for (const QJsonValue& e : a) {
            if (e.isObject())
                recordFromJsonObject(sub, sub.listAppend(m), e.toObject());
            else if (e.isNull())
                sub.listAppend(m);
            else
                unsupported(f.kind);
        }
        break;
    }
    }
    markPresent(f, record);
}

// Whole names are compared after upper-casing, so "Id" is kept but a longer name that merely
// contains it is not.
bool isKeptByReset(const char* name) {
    const QByteArray upper = QByteArray(name).toUpper();
    return upper == "ID" || upper == "NUMERO" || upper == "RANK" || upper == "VERSION" || upper == "IDATENA";
}

// Sets one field from a value given by the caller.
void setField(const FieldInfo& f, void* record, const QVariant& value) {
    void* m = f.member(record);
    // Stays true for texts, Booleans and bytes, whose QVariant conversions report no failure.
    bool ok = true;
    switch (f.kind) {
    case FieldKind::S:
        *static_cast<QString*>(m) = value.toString();
        break;
    case FieldKind::I:
        *static_cast<qint32*>(m) = value.toInt(&ok);
        break;
    case FieldKind::L:
        *static_cast<qint64*>(m) = value.toLongLong(&ok);
        break;
    case FieldKind::D:
        asDouble(m) = value.toDouble(&ok);
        break;
    // A QDateTime is converted by its moment in time; anything else has to convert to a double and
    // is taken as the stored date value.
    case FieldKind::T:
        if (value.metaType() == QMetaType::fromType<QDateTime>())
            asDouble(m) = unixMsToDateTime(value.toDateTime().toMSecsSinceEpoch());
        else
            asDouble(m) = value.toDouble(&ok);
        break;
    // QVariant's own rule applies to texts here: "1" gives true, whereas the JSON reader takes it
    // as false.
    case FieldKind::B:
        *static_cast<bool*>(m) = value.toBool();
        break;
    case FieldKind::O:
        if (value.isNull())
            static_cast<std::optional<TDouble>*>(m)->reset();
        else
            *static_cast<std::optional<TDouble>*>(m) = TDouble{value.toDouble(&ok)};
        break;
    case FieldKind::Y:
        *static_cast<QByteArray*>(m) = value.toByteArray();
        break;
    // fieldFromJson does its own checking and marking; the marking below then just sets the same
    // flag again.
    case FieldKind::R:
    case FieldKind::A:
        // A record or a list is given in its object form.
        fieldFromJson(f, record, QJsonValue::fromVariant(value));
        break;
    }
    // Checked before marking, so a field whose conversion failed is not flagged as present by this
    // call.
    if (!ok)
        unsupported(f.kind);
    markPresent(f, record);
}

bool assignAtLevel(const RecordInfo& info, void* record, QStringView fieldName, const QVariant& value) {
    // Belongs to this level alone; each child record searched gets its own.
    bool done = false;
    forEachField(info, record, false, [&](const FieldInfo& f, void* r) {
        if (done)
            return;
        // The name must be one character longer than the property's, begin with a capital F and
        // match the rest exactly: "FTotal" finds "Total" but not "total".
        if (fieldName.size() == qsizetype(std::strlen(f.name)) + 1 && fieldName.startsWith(u'F') &&
            fieldName.mid(1) == QLatin1String(f.name)) {
            setField(f, r, value);
            done = true;
            return;
        }
        if (f.kind == FieldKind::R) {
            // The child's result is not used, so a match inside it does not stop this level and
            // the fields after it are still tried. Lists are not entered.
            const RecordInfo& sub = f.sub();
            if (void* child = sub.optGet(f.member(r)))
                assignAtLevel(sub, child, fieldName, value);
        }
    });
    return done;
}

// State of one fieldValue search, shared by all levels of the recursion: once ended is set, the
// remaining callbacks return at once. The names are views, so the texts behind them must outlive
// the walk.
struct ValueSearch {
    QStringView className;
    QStringView fieldName;
    QVariant result;
    bool ended = false;

    void walk(const RecordInfo& info, void* record) {
        // Compared with the class of the record being walked, not of the base that declares a
        // field, so inherited fields are found under the derived class's name.
        const bool classMatches = className == QLatin1String(info.name);
        forEachField(info, record, false, [&](const FieldInfo& f, void* r) {
            if (ended)
                return;
            void* m = f.member(r);
            if (classMatches && fieldName.size() == qsizetype(std::strlen(f.name)) + 1 && fieldName.startsWith(u'F') &&
                fieldName.mid(1) == QLatin1String(f.name)) {
                switch (f.kind) {
                case FieldKind::S:
                    result = *static_cast<QString*>(m);
                    ended = true;
                    return;
                case FieldKind::I:
                    result = *static_cast<qint32*>(m);
                    ended = true;
                    return;
                case FieldKind::D:
                case FieldKind::T:
                    result = asDouble(m);
                    ended = true;
                    return;
                case FieldKind::L:
                    result = *static_cast<qint64*>(m); // taken, and a later match may replace it
                    break;
                case FieldKind::R:
                // An absent record or amount ends the search too, with an empty QVariant as its
                // result.
                case FieldKind::O: {
                    const QJsonValue v = fieldToJson(f, r);
                    result = v.isObject() ? QVariant(v.toObject()) : QVariant();
                    ended = true;
                    return;
                }
                default:
                    break; // Booleans, bytes and lists give no value
                }
            }
            // Children are searched whether or not this class matched, which lets a path name a
            // class several levels down.
            if (f.kind == FieldKind::R) {
                const RecordInfo& sub = f.sub();
                if (void* child = sub.optGet(m))
                    walk(sub, child);
            }
        });
    }
};

} // namespace

void assignRecord(const RecordInfo& info, void* target, const void* source) {
    // The source is read completely before the target is touched. Going through the JSON reader
    // also sets the presence flags of the copied fields.
    QJsonObject values;
    forEachField(info, const_cast<void*>(source), false, [&](const FieldInfo& f, void* r) {
        void* m = f.member(r);
        const QString name = QString::fromLatin1(f.name);
        switch (f.kind) {
        case FieldKind::S: {
            const QString& s = *static_cast<QString*>(m);
            // Emptiness is tested before trimming, so a text of blanks goes over as an empty text.
            if (!s.isEmpty())
                values.insert(name, s.trimmed().toUpper());
            break;
        }
        case FieldKind::I:
        case FieldKind::L:
            values.insert(name, fieldToJson(f, r));
            break;
        case FieldKind::D:
        case FieldKind::T:
            // doubleValue would turn NaN into a text that the reader accepts, so values that are
            // not finite are left out here and the target keeps its own.
            if (std::isfinite(asDouble(m)))
                values.insert(name, fieldToJson(f, r));
            break;
        default:
            break;
        }
    });
    recordFromJsonObject(info, target, values);
}

// Booleans, amounts, bytes and lists are left untouched, and so are the presence flags. Child
// records are cleared in place, not removed, and keep their own identifying properties.
void resetValues(const RecordInfo& info, void* record, bool complete) {
    forEachField(info, record, false, [&](const FieldInfo& f, void* r) {
        if (isKeptByReset(f.name))
            return;
        void* m = f.member(r);
        if (f.kind == FieldKind::S) {
            static_cast<QString*>(m)->clear();
        } else if (isNumberKind(f.kind)) {
            if (f.kind == FieldKind::I)
                *static_cast<qint32*>(m) = 0;
            else if (f.kind == FieldKind::L)
                *static_cast<qint64*>(m) = 0;
            else
                asDouble(m) = 0;
        } else if (f.kind == FieldKind::R && complete) {
            const RecordInfo& sub = f.sub();
            if (void* child = sub.optGet(m))
                resetValues(sub, child, true);
        }
    });
}

// A name that matches nothing changes nothing and raises no error.
void assignFieldValue(const RecordInfo& info, void* record, QStringView fieldName, const QVariant& value) {
    assignAtLevel(info, record, fieldName, value);
}

void trimStrings(const RecordInfo& info, void* record) {
    forEachField(info, record, false, [](const FieldInfo& f, void* r) {
        if (f.kind == FieldKind::S) {
            QString& s = *static_cast<QString*>(f.member(r));
            s = s.trimmed();
        }
    });
}

QStringList propertyNames(const RecordInfo& info) {
    QStringList names;
    // The walk needs no record here, so the callback must not use the pointer it is given.
    forEachField(info, nullptr, false, [&](const FieldInfo& f, void*) { names.append(QString::fromLatin1(f.name)); });
    return names;
}

QVariant fieldValue(const RecordInfo& info, const void* record, QStringView path) {
    ValueSearch search;
    // Split at the last dot: "Cliente.FNombre" gives the class "Cliente" and the field "FNombre".
    // Without a dot the record's own class is searched.
    const qsizetype dot = path.lastIndexOf(u'.');
    // A named variable, because className may view this text until the walk is over.
    const QString ownClass = QString::fromLatin1(info.name);
    search.className = dot < 0 ? QStringView(ownClass) : path.left(dot);
    search.fieldName = dot < 0 ? path : path.mid(dot + 1);
    search.walk(info, const_cast<void*>(record));
    return search.result;
}

// The name is given without the leading F that fieldValue expects. The walk does not stop at a
// match, so when a base and a derived class share a name the derived one decides. Booleans, bytes
// and lists count as holding nothing.
bool hasValue(const RecordInfo& info, const void* record, QStringView property) {
    bool has = false;
    forEachField(info, const_cast<void*>(record), false, [&](const FieldInfo& f, void* r) {
        if (property != QLatin1String(f.name))
            return;
        void* m = f.member(r);
        switch (f.kind) {
        case FieldKind::S:
            has = !static_cast<QString*>(m)->isEmpty();
            break;
        case FieldKind::I:
            has = *static_cast<qint32*>(m) > 0;
            break;
        case FieldKind::L:
            has = *static_cast<qint64*>(m) > 0;
            break;
        case FieldKind::D:
        case FieldKind::T:
            has = asDouble(m) > 0;
            break;
        case FieldKind::O:
            has = static_cast<std::optional<TDouble>*>(m)->has_value();
            break;
        case FieldKind::R:
            has = f.sub().optGet(m) != nullptr;
            break;
        default:
            has = false;
        }
    });
    return has;
}

void saveRecordToFile(const RecordInfo& info, const void* record, const QString& fileName) {
    // The JSON text escapes every character above U+007F, so its ASCII bytes are its UTF-8.
    const QByteArray text = recordToJsonBytes(info, record);
    // QSaveFile writes to a temporary file that commit() puts in place of the old one; when a step
    // fails, the throw destroys the object uncommitted and the old file stays.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush() || !file.commit())
        throw Error(QStringLiteral("No se pudo guardar el archivo %1: %2").arg(fileName, file.errorString()));
}

QJsonObject recordToJsonObject(const RecordInfo& info, const void* record) {
    QJsonObject object;
    // The const is cast away just to fit the shared walker; fieldToJson does not change the
    // record.
    forEachFieldWrittenOrder(info, const_cast<void*>(record), [&](const FieldInfo& f, void* r) {
        object.insert(QString::fromLatin1(f.name), fieldToJson(f, r));
    });
    return object;
}

void recordFromJsonObject(const RecordInfo& info, void* record, const QJsonObject& object) {
    forEachFieldWrittenOrder(info, record, [&](const FieldInfo& f, void* r) {
        // Looked up by field, so unknown members are ignored. constFind tells a missing member
        // from a null one, and a null does reach fieldFromJson.
        const auto it = object.constFind(QLatin1String(f.name));
        if (it != object.constEnd())
            fieldFromJson(f, r, *it);
    });
}

} // namespace qbx
