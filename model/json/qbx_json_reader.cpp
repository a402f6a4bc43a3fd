// Reads a JSON text straight into a record: members are matched to fields by exact name,
// unknown members (and "_t") are skipped, and each field takes the value forms its kind
// accepts. Anything else stops the reading with the kind's "Unsupported ..." text.

#include "qbx_error.h"
#include "qbx_json.h"
#include "qbx_record.h"

#include <QDateTime>
#include <QReadWriteLock>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

namespace qbx {

namespace {

// Deepest nesting accepted, counted from 0 at the top object. The reader recurses for nested
// values, so this bounds the stack it uses. A list of records takes two levels: a list in the top
// object stands at 1, its elements at 2 and their fields at 3.
constexpr int kMaxDepth = 200;

// A record's members in JSON order with the base hops that reach each one.
struct Member {
    QString name;
    const FieldInfo* field;
    int baseHops;
};
using Layout = std::vector<Member>;

// Visits the base chain first, so fields of the outermost base come before the record's own, and
// counts in hops the toBase steps from the starting record. One call gathers one group, either the
// DATA fields or the rest. A field table ends at the entry whose name is null.
void collect(const RecordInfo& info, int hops, Layout& out, bool dataFields) {
    if (info.base)
        collect(*info.base, hops + 1, out, dataFields);
    for (const FieldInfo* f = info.fields; f->name; ++f)
        if ((f->vis == FieldVis::DATA) == dataFields)
            out.push_back({QString::fromLatin1(f->name), f, hops});
}

// Builds the layout of a record type on first use and shares it between threads. The key is the
// address of the RecordInfo, so an info must stay at its address, unchanged, for as long as
// records may be read.
const Layout& layoutOf(const RecordInfo& info) {
    // Node-based map: a layout's address stays valid while others are added.
    static QReadWriteLock lock;
    static std::unordered_map<const RecordInfo*, Layout> cache;
    {
        QReadLocker r(&lock);
        if (auto it = cache.find(&info); it != cache.end())
            return it->second;
    }
    QWriteLocker w(&lock);
    // Another thread may have added the layout between the release of the read lock and this
    // point; try_emplace then finds it and nothing is collected twice.
    auto [it, inserted] = cache.try_emplace(&info);
    if (inserted) {
        // Two passes over the whole chain, not one per level. With one base the order is: DATA
        // fields of the base, own DATA fields, other fields of the base, other own fields.
        collect(info, 0, it->second, true);
        collect(info, 0, it->second, false);
    }
    return it->second;
}

// Days from 1 January 0001 to 30 December 1899, the zero of a date-time.
constexpr double kDaysFromYear1 = 693593.0;

// For example, 31 December 1899 18:00 gives 1 + 0.75 = 1.75, and 29 December 1899 06:00 gives -1 -
// 0.25 = -1.25.
double dateTimeFrom(const QDate& date, const QTime& time) {
    const double days = double(QDate(1899, 12, 30).daysTo(date));
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    // Before the zero date the fraction still counts forward from midnight, so it is
    // subtracted from the (negative) day number.
    return days >= 0 ? days + fraction : days - fraction;
}

// What the first character of a value announces, with one character more for NegInf. The rest is
// checked when the value is consumed. NaN, Inf and NegInf are outside the JSON standard; they
// stand for the unquoted words that appendJsonDouble writes.
enum class Tok { String, Number, True, False, Null, Object, Array, NaN, Inf, NegInf };

// Reads in one pass with a single cursor, m_p, and builds no tree in between. peekToken only
// looks, the value methods consume, and objectMembers and arrayElements call back for each child.
// Broken JSON throws at once through syntax; a value method that returns false has met a form its
// kind does not take, and readField turns that into the kind's error. The text is not copied, so
// it must outlive the reader.
class Reader {
public:
    // Both allowances are fixed here from the length of the text. With 1,000,000 characters,
    // 16,777,216 + 8,000,000 = 24,777,216 bytes of list elements are allowed, and 4,096 + 125,000
    // = 129,096 elements in a single list.
    explicit Reader(QStringView text)
        : m_begin(reinterpret_cast<const char16_t*>(text.data())), m_p(m_begin), m_end(m_begin + text.size()),
          m_recordBytesAllowed(
              std::min<qint64>(jsonlimits::kRecordBytesCap,
                               jsonlimits::kRecordBytesFloor + jsonlimits::kRecordBytesPerChar * qint64(text.size()))),
          m_elementsAllowed(std::min<qint64>(jsonlimits::kArrayElementsCap,
                                             jsonlimits::kArrayElementsFloor +
                                                 qint64(text.size()) / jsonlimits::kCharsPerArrayElement)) {}

    void readTop(const RecordInfo& info, void* rec) {
        ws();
        if (m_p == m_end)
            syntax("texto vacío");
        // Tested here because readRecord steps over the first character without looking at it.
        if (*m_p != u'{')
            throw Error(unsupportedDeserializationText(FieldKind::R));
        readRecord(info, rec, 0);
        ws();
        if (m_p != m_end)
            syntax("texto sobrante tras el objeto");
    }

private:
    // The position counts UTF-16 units from 0 and is where the cursor stands, which can be just
    // past the character at fault.
    [[noreturn]] void syntax(const char* what) {
        throw Error(QStringLiteral("JSON no válido en la posición %1: %2")
                        .arg(qint64(m_p - m_begin))
                        .arg(QString::fromUtf8(what)));
    }

    void ws() {
        while (m_p < m_end && (*m_p == u' ' || *m_p == u'\t' || *m_p == u'\n' || *m_p == u'\r'))
            ++m_p;
    }

    void expect(char16_t c) {
        ws();
        if (m_p == m_end || *m_p != c)
            syntax("se esperaba otro carácter");
        ++m_p;
    }

    // Moves the cursor only when the whole word matches. What follows the word is not looked at
    // here: the surrounding object or list then insists on a comma or its closing bracket, so
    // "nullx" still fails.
    bool literal(const char* word) {
        const char16_t* q = m_p;
        for (const char* w = word; *w; ++w, ++q)
            if (q == m_end || *q != char16_t(*w))
                return false;
        m_p = q;
        return true;
    }

    Tok peekToken() {
        ws();
        if (m_p == m_end)
            syntax("fin inesperado del texto");
        switch (*m_p) {
        case u'"':
            return Tok::String;
        case u'{':
            return Tok::Object;
        case u'[':
            return Tok::Array;
        case u't':
            return Tok::True;
        case u'f':
            return Tok::False;
        case u'n':
            return Tok::Null;
        case u'N':
            return Tok::NaN;
        case u'I':
            return Tok::Inf;
        case u'-':
            // "-I" has to be told from a negative number here, since numberText would stop at the
            // letter.
            if (m_p + 1 < m_end && m_p[1] == u'I')
                return Tok::NegInf;
            return Tok::Number;
        default:
            if (*m_p >= u'0' && *m_p <= u'9')
                return Tok::Number;
            syntax("valor no reconocido");
        }
    }

    void consumeWord(const char* word) {
        if (!literal(word))
            syntax("palabra no reconocida");
    }

    // A string; a view into the text when it holds no escapes, else decoded into `buf`.
    QStringView stringView(QString& buf) {
        // The caller has already seen the opening quote through peekToken or a test of its own.
        ++m_p; // opening quote
        const char16_t* start = m_p;
        while (m_p < m_end && *m_p != u'"' && *m_p != u'\\') {
            if (*m_p < 0x20)
                syntax("carácter de control en un texto");
            ++m_p;
        }
        if (m_p == m_end)
            syntax("texto sin cerrar");
        if (*m_p == u'"') {
            // Points into the source text and leaves buf untouched, which saves a copy for the
            // common text without escapes.
            QStringView v(start, m_p - start);
            ++m_p;
            return v;
        }
        // At the first backslash the part already passed is copied, and the loop goes on from
        // there, decoding into buf.
        buf = QString(reinterpret_cast<const QChar*>(start), m_p - start);
        while (true) {
            if (m_p == m_end)
                syntax("texto sin cerrar");
            char16_t c = *m_p++;
            if (c == u'"')
                break;
            if (c < 0x20)
                syntax("carácter de control en un texto");
            if (c != u'\\') {
                buf.append(QChar(c));
                continue;
            }
            if (m_p == m_end)
                syntax("texto sin cerrar");
            c = *m_p++;
            switch (c) {
            case u'"':
            case u'\\':
            case u'/':
                buf.append(QChar(c));
                break;
            case u'b':
                buf.append(QChar(u'\b'));
                break;
            case u'f':
                buf.append(QChar(u'\f'));
                break;
            case u'n':
                buf.append(QChar(u'\n'));
                break;
            case u'r':
                buf.append(QChar(u'\r'));
                break;
            case u't':
                buf.append(QChar(u'\t'));
                break;
            case u'u': {
                if (m_end - m_p < 4)
                    syntax("escape \\u incompleto");
                char16_t v = 0;
                // Each digit shifts the value by four bits: "00e9" runs through 0, 0, 14 and ends
                // at 233. A character beyond 16 bits comes as two escapes in a row, whose units
                // are appended one after the other and form the pair.
                for (int i = 0; i < 4; ++i) {
                    const char16_t h = *m_p++;
                    v <<= 4;
                    if (h >= u'0' && h <= u'9')
                        v |= h - u'0';
                    else if (h >= u'a' && h <= u'f')
                        v |= h - u'a' + 10;
                    else if (h >= u'A' && h <= u'F')
                        v |= h - u'A' + 10;
                    else
                        syntax("escape \\u no válido");
                }
                buf.append(QChar(v));
                break;
            }
            default:
                syntax("escape no válido");
            }
        }
        // Valid only while the caller's buf lives and stays unchanged.
        return QStringView(buf);
    }

    QString string() {
        QString buf;
        QStringView v = stringView(buf);
        // When the view covers buf, the text was decoded there and can be returned without a
        // second copy. The null test rules out a buf that was never filled.
        if (v.data() == buf.constData() && !buf.isNull())
            return buf;
        return v.toString();
    }

    // The text of a JSON number, checked for its grammar.
    QByteArray numberText() {
        const char16_t* start = m_p;
        if (m_p < m_end && *m_p == u'-')
            ++m_p;
        // Marks where the digits begin, so that a lone "-" is refused. The fraction and the
        // exponent have the same test: "1." and "1e" fail too.
        const char16_t* digits = m_p;
        while (m_p < m_end && *m_p >= u'0' && *m_p <= u'9')
            ++m_p;
        if (m_p == digits)
            syntax("número no válido");
        if (m_p < m_end && *m_p == u'.') {
            ++m_p;
            const char16_t* frac = m_p;
            while (m_p < m_end && *m_p >= u'0' && *m_p <= u'9')
                ++m_p;
            if (m_p == frac)
                syntax("número no válido");
        }
        if (m_p < m_end && (*m_p == u'e' || *m_p == u'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == u'+' || *m_p == u'-'))
                ++m_p;
            const char16_t* ex = m_p;
            while (m_p < m_end && *m_p >= u'0' && *m_p <= u'9')
                ++m_p;
            if (m_p == ex)
                syntax("número no válido");
        }
        // The characters passed so far are ASCII digits, signs, a point or an exponent letter, so
        // narrowing them to bytes loses nothing.
        QByteArray out(m_p - start, Qt::Uninitialized);
        for (qsizetype i = 0; i < out.size(); ++i)
            out[i] = char(start[i]);
        return out;
    }

    static bool isIntegral(const QByteArray& t) { return !t.contains('.') && !t.contains('e') && !t.contains('E'); }

    // Succeeds only if the whole text is used up, so "12a" and an empty text fail, as does a value
    // out of range. std::from_chars takes no leading plus, hence the step over it; that sign can
    // come only from a quoted number, because peekToken refuses it elsewhere.
    static bool parseDouble(const QByteArray& t, double& out) {
        const char* b = t.constData();
        const char* e = b + t.size();
        if (b != e && *b == '+')
            ++b;
        auto r = std::from_chars(b, e, out);
        return r.ec == std::errc() && r.ptr == e;
    }

    static bool parseInt(const QByteArray& t, qint64& out) {
        const char* b = t.constData();
        const char* e = b + t.size();
        if (b != e && *b == '+')
            ++b;
        auto r = std::from_chars(b, e, out);
        return r.ec == std::errc() && r.ptr == e;
    }

    // A whole number from a JSON number (a fraction is cut toward zero) or a decimal text.
    bool wholeNumber(Tok t, qint64 lo, qint64 hi, qint64& out) {
        QByteArray text;
        if (t == Tok::Number) {
            text = numberText();
        } else if (t == Tok::String) {
            // A character outside Latin-1 becomes '?', which then fails to parse.
            text = string().trimmed().toLatin1();
        } else {
            return false;
        }
        qint64 v = 0;
        // Whole texts do not go through a double, which would round large values: 9007199254740993
        // would come back as 9007199254740992. The other forms do, so 2.9 gives 2, -2.9 gives -2
        // and 1e3 gives 1000.
        if (isIntegral(text)) {
            if (!parseInt(text, v))
                return false;
        } else {
            double d = 0;
            if (!parseDouble(text, d) || !std::isfinite(d) || std::trunc(d) < double(lo) || std::trunc(d) > double(hi))
                return false;
            v = qint64(std::trunc(d));
        }
        if (v < lo || v > hi)
            return false;
        out = v;
        return true;
    }

    // Takes numbers and the three special words, both unquoted and as texts. Null, booleans, lists
    // and objects give false with the cursor still on the value.
    bool doubleValue(Tok t, double& out) {
        switch (t) {
        case Tok::Number:
            return parseDouble(numberText(), out);
        case Tok::NaN:
            consumeWord("NaN");
            out = std::numeric_limits<double>::quiet_NaN();
            return true;
        case Tok::Inf:
            consumeWord("Infinity");
            out = std::numeric_limits<double>::infinity();
            return true;
        case Tok::NegInf:
            consumeWord("-Infinity");
            out = -std::numeric_limits<double>::infinity();
            return true;
        case Tok::String: {
            const QString s = string();
            if (s == QLatin1String("NaN")) {
                out = std::numeric_limits<double>::quiet_NaN();
                return true;
            }
            if (s == QLatin1String("Infinity")) {
                out = std::numeric_limits<double>::infinity();
                return true;
            }
            if (s == QLatin1String("-Infinity")) {
                out = -std::numeric_limits<double>::infinity();
                return true;
            }
            return parseDouble(s.trimmed().toLatin1(), out);
        }
        default:
            return false;
        }
    }

    bool dateTimeValue(Tok t, double& out, int depth) {
        if (t == Tok::Number) {
            const QByteArray text = numberText();
            qint64 v = 0;
            if (!isIntegral(text) || !parseInt(text, v))
                return false;
            // Bare numbers are read as ticks of 100 nanoseconds since the start of the year 1. One
            // that fits 32 bits would lie within 215 seconds of that moment, so it is refused
            // instead of being taken for a date.
            if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
                return false;
            // A day has 864,000,000,000 ticks. 599,265,216,000,000,000 ticks are 693,594 days,
            // which gives 1.0, the 31 December 1899.
            out = double(v) / 864000000000.0 - kDaysFromYear1;
            return true;
        }
        if (t == Tok::String) {
            const QString s = string();
            QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
            if (!dt.isValid())
                return false;
            // A text with a zone is brought to UTC: 10:00 at +02:00 becomes 08:00. One without a
            // zone keeps its clock time as written.
            if (dt.timeSpec() != Qt::LocalTime)
                dt = dt.toUTC();
            out = dateTimeFrom(dt.date(), dt.time());
            return true;
        }
        if (t != Tok::Object)
            return false;
        // { "$date" : ms } or { "Ticks" : n }
        bool found = false;
        // Other members are skipped, and the last of the two known names to appear decides the
        // value. An object with neither leaves found false and is refused.
        objectMembers(depth, [&](QStringView name) {
            const Tok vt = peekToken();
            double d = 0;
            if (name == QLatin1String("$date") && vt == Tok::Number && parseDouble(numberText(), d)) {
                out = unixMsToDateTime(qint64(d));
                found = true;
            } else if (name == QLatin1String("Ticks") && vt == Tok::Number && parseDouble(numberText(), d)) {
                out = d / 864000000000.0 - kDaysFromYear1;
                found = true;
            } else {
                skipValue(depth + 1);
            }
        });
        return found;
    }

    bool bytesValue(Tok t, QByteArray& out, int depth) {
        auto decode = [&](const QString& s) {
            // The strict option makes a foreign character fail the whole value; without it
            // QByteArray would skip such characters and return other bytes. An empty text gives an
            // empty array.
            auto r = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!r)
                return false;
            out = *r;
            return true;
        };
        if (t == Tok::String)
            return decode(string());
        if (t != Tok::Object)
            return false;
        bool ok = false;
        // If "$binary" comes more than once, the last one decides both the bytes and the result.
        objectMembers(depth, [&](QStringView name) {
            if (name == QLatin1String("$binary") && peekToken() == Tok::String)
                ok = decode(string());
            else
                skipValue(depth + 1);
        });
        return ok;
    }

    // Walks the members of an object, calling `member` with each name while the reader
    // stands on its value; `member` must consume the value.
    template <class F> void objectMembers(int depth, F&& member) {
        if (depth > kMaxDepth)
            syntax("anidamiento excesivo");
        ++m_p; // '{'
        ws();
        if (m_p < m_end && *m_p == u'}') {
            ++m_p;
            return;
        }
        // Reused for the names of this object. A name that had escapes is a view into it, so it
        // holds good during the call of member but not after the next name is read; nested objects
        // have their own.
        QString buf;
        while (true) {
            ws();
            if (m_p == m_end || *m_p != u'"')
                syntax("se esperaba el nombre de un miembro");
            QStringView name = stringView(buf);
            expect(u':');
            member(name);
            ws();
            if (m_p == m_end)
                syntax("objeto sin cerrar");
            // After a comma the loop demands another name, so a comma before the closing brace is
            // an error.
            if (*m_p == u',') {
                ++m_p;
                continue;
            }
            if (*m_p == u'}') {
                ++m_p;
                return;
            }
            syntax("se esperaba ',' o '}'");
        }
    }

    // Throws the value away but still checks its syntax to the end, so a broken text fails even
    // inside a member that no field wants. The depth limit applies here as well.
    void skipValue(int depth) {
        if (depth > kMaxDepth)
            syntax("anidamiento excesivo");
        switch (peekToken()) {
        case Tok::String: {
            QString buf;
            stringView(buf);
            break;
        }
        case Tok::Number:
            numberText();
            break;
        case Tok::True:
            consumeWord("true");
            break;
        case Tok::False:
            consumeWord("false");
            break;
        case Tok::Null:
            consumeWord("null");
            break;
        case Tok::NaN:
            consumeWord("NaN");
            break;
        case Tok::Inf:
            consumeWord("Infinity");
            break;
        case Tok::NegInf:
            consumeWord("-Infinity");
            break;
        case Tok::Object:
            objectMembers(depth, [&](QStringView) { skipValue(depth + 1); });
            break;
        case Tok::Array:
            arrayElements(depth, [&] { skipValue(depth + 1); });
            break;
        }
    }

    // The counterpart of objectMembers for lists: element must consume exactly one value, or the
    // test for a comma or bracket after it fails. A comma before the closing bracket leads element
    // to the bracket, which is no value.
    template <class F> void arrayElements(int depth, F&& element) {
        if (depth > kMaxDepth)
            syntax("anidamiento excesivo");
        ++m_p; // '['
        ws();
        if (m_p < m_end && *m_p == u']') {
            ++m_p;
            return;
        }
        while (true) {
            element();
            ws();
            if (m_p == m_end)
                syntax("lista sin cerrar");
            if (*m_p == u',') {
                ++m_p;
                continue;
            }
            if (*m_p == u']') {
                ++m_p;
                return;
            }
            syntax("se esperaba ',' o ']'");
        }
    }

    void readRecord(const RecordInfo& info, void* rec, int depth) {
        // Members missing from the text leave their fields as they were in the record. A repeated
        // member is read again into the same field.
        const Layout& layout = layoutOf(info);
        size_t hint = 0;
        objectMembers(depth, [&](QStringView name) {
            const Member* m = nullptr;
            // Members usually come in their written order: try the next one first.
            if (hint < layout.size() && layout[hint].name == name) {
                m = &layout[hint];
            } else {
                // Out of order, or past the end of the layout: search from the start. The first
                // entry with the name wins.
                for (const Member& candidate : layout)
                    if (candidate.name == name) {
                        m = &candidate;
                        break;
                    }
            }
            if (!m) {
                // The hint stays where it was, so an unknown member between known ones does not
                // break the run of quick matches.
                skipValue(depth + 1);
                return;
            }
            // Points to the entry after the match, so a text in written order needs one comparison
            // for each member, even if it leaves out a few and then goes on in order.
            hint = size_t(m - layout.data()) + 1;
            void* target = rec;
            const RecordInfo* owner = &info;
            // A field's accessors expect the record type that declares the field. Each toBase call
            // moves the pointer one level up, along with the info that knows the next step; a
            // field of the record itself takes no step.
            for (int i = 0; i < m->baseHops; ++i) {
                target = owner->toBase(target);
                owner = owner->base;
            }
            readField(*m->field, target, depth + 1);
        });
    }

    // Every list element is a new record of its full size, however short its text ("{}" or
    // "null"). The budget is checked before the element is added, so a hostile text fails
    // long before its records outgrow memory.
    void chargeElement(const RecordInfo& sub, qint64 elementsInList) {
        // The number is counted for one list, while the bytes below add up over all lists of the
        // text, nested ones included, and are never given back.
        if (elementsInList > m_elementsAllowed)
            syntax("demasiados elementos en una lista para el tamaño del texto");
        m_recordBytes += qint64(sub.size);
        if (m_recordBytes > m_recordBytesAllowed)
            syntax("demasiados registros para el tamaño del texto");
    }

    [[noreturn]] void unsupported(FieldKind k) { throw Error(unsupportedDeserializationText(k)); }

    void readField(const FieldInfo& f, void* rec, int depth) {
        void* m = f.member(rec);
        // Looks only, so each case below has to consume the value itself before the cursor may
        // move on.
        const Tok t = peekToken();
        switch (f.kind) {
        case FieldKind::S:
            if (t == Tok::String)
                *static_cast<QString*>(m) = string();
            else if (t == Tok::Null) {
                // Null is taken by the kinds S, O, R and A, which have an empty state for it. The
                // others refuse it.
                consumeWord("null");
                static_cast<QString*>(m)->clear();
            } else
                unsupported(f.kind);
            break;
        case FieldKind::I: {
            qint64 v = 0;
            // The limits of qint32 make the cast below exact; a larger value is refused, not
            // wrapped.
            if (!wholeNumber(t, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), v))
                unsupported(f.kind);
            *static_cast<qint32*>(m) = qint32(v);
            break;
        }
        case FieldKind::L: {
            qint64 v = 0;
            if (!wholeNumber(t, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), v))
                unsupported(f.kind);
            *static_cast<qint64*>(m) = v;
            break;
        }
        case FieldKind::D:
            if (!doubleValue(t, *static_cast<double*>(m)))
                unsupported(f.kind);
            break;
        case FieldKind::T:
            if (!dateTimeValue(t, *static_cast<double*>(m), depth))
                unsupported(f.kind);
            break;
        case FieldKind::B: {
            bool& b = *static_cast<bool*>(m);
            if (t == Tok::True) {
                consumeWord("true");
                b = true;
            } else if (t == Tok::False) {
                consumeWord("false");
                b = false;
            } else if (t == Tok::Number) {
                double d = 0;
                if (!parseDouble(numberText(), d))
                    unsupported(f.kind);
                b = d != 0;
            } else if (t == Tok::String) {
                // A text other than "true", in whatever case, counts as false and is not an error.
                b = string().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else {
                unsupported(f.kind);
            }
            break;
        }
        case FieldKind::Y:
            if (!bytesValue(t, *static_cast<QByteArray*>(m), depth))
                unsupported(f.kind);
            break;
        case FieldKind::O: {
            auto& o = *static_cast<std::optional<TDouble>*>(m);
            if (t == Tok::Null) {
                consumeWord("null");
                o.reset();
            } else if (t == Tok::Object) {
                // Starts from a new TDouble, so an object without "Valor" still sets the optional,
                // with the value TDouble has by default.
                TDouble& d = o.emplace();
                objectMembers(depth, [&](QStringView name) {
                    if (name == QLatin1String("Valor")) {
                        if (!doubleValue(peekToken(), d.Valor))
                            unsupported(FieldKind::D);
                    } else {
                        skipValue(depth + 1);
                    }
                });
            } else {
                unsupported(f.kind);
            }
            break;
        }
        case FieldKind::R: {
            const RecordInfo& sub = f.sub();
            if (t == Tok::Null) {
                consumeWord("null");
                sub.optReset(m);
            } else if (t == Tok::Object) {
                // Passes depth on unchanged, because readField was already called one level deeper
                // than the record that holds this field.
                readRecord(sub, sub.optEmplace(m), depth);
            } else {
                unsupported(f.kind);
            }
            break;
        }
        case FieldKind::A: {
            const RecordInfo& sub = f.sub();
            // Cleared before the value is looked at, so a repeated member replaces the list
            // instead of adding to it, and null leaves it empty.
            sub.listClear(m);
            if (t == Tok::Null) {
                consumeWord("null");
            } else if (t == Tok::Array) {
                qint64 elements = 0;
                arrayElements(depth, [&] {
                    const Tok et = peekToken();
                    if (et == Tok::Object) {
                        // The charge comes before listAppend, and null elements count as full
                        // records too, since they also get one.
                        chargeElement(sub, ++elements);
                        readRecord(sub, sub.listAppend(m), depth + 1);
                    } else if (et == Tok::Null) {
                        // A missing element becomes an empty one, so later elements keep their place.
                        chargeElement(sub, ++elements);
                        consumeWord("null");
                        sub.listAppend(m);
                    } else
                        unsupported(f.kind);
                });
            } else {
                unsupported(f.kind);
            }
            break;
        }
        }
        // Reached only after the value was read without an error. It marks the field as present in
        // the text, so a null sets it as well. A field without a flag function keeps no such mark.
        if (f.flag)
            *f.flag(rec) = true;
    }

    const char16_t* m_begin;
    const char16_t* m_p;
    const char16_t* m_end;
    const qint64 m_recordBytesAllowed;
    const qint64 m_elementsAllowed;
    // Sum over the whole text, compared with the allowance at each list element.
    qint64 m_recordBytes = 0;
};

} // namespace

// Fills the record in place. When an Error is thrown, members read before that point have already
// been written, so the caller should not use the record as if it were untouched.
void recordFromJson(const RecordInfo& info, void* record, QStringView json) {
    Reader(json).readTop(info, record);
}

} // namespace qbx
