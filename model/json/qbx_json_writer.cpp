// The JSON text of a record, exactly as the data service and the JSON document files
// expect it: strict extended JSON with " : " between name and value, ", " between
// members and elements, no line breaks, dates as { "$date" : ms }, bytes as $binary.

#include "qbx_json.h"

#include "qbx_record.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace qbx {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Appends to a buffer the caller owns, which must outlive the writer. Control recurses: record
// walks the members, value writes one of them by kind, and nested records and lists come back to
// record.
class Writer {
public:
    explicit Writer(QByteArray& out) : m_out(out) {}

    // Both passes share one first flag, so a comma separates the last data field from the first
    // property. A record without members gives "{ }".
    void record(const RecordInfo& info, const void* rec) {
        m_out.append('{');
        bool first = true;
        writeMembers(info, rec, first, true);
        writeMembers(info, rec, first, false);
        m_out.append(" }", 2);
    }

private:
    // Public data fields of every class of the chain come first (base first), then the
    // properties of every class (base first).
    void writeMembers(const RecordInfo& info, const void* rec, bool& first, bool dataFields) {
        void* p = const_cast<void*>(rec);
        // The base's members go out before this class's own, at every level of the chain. toBase
        // converts the pointer first, because the base's accessors expect a pointer to the base
        // part.
        if (info.base)
            writeMembers(*info.base, info.toBase(p), first, dataFields);
        // The field array carries no count; an entry with a null name ends it.
        for (const FieldInfo* f = info.fields; f->name; ++f) {
            if ((f->vis == FieldVis::DATA) != dataFields)
                continue;
            // The literals differ in length, so text and count must change together: 2 for the
            // opening space and quote, 3 with the comma.
            m_out.append(first ? " \"" : ", \"", first ? 2 : 3);
            first = false;
            m_out.append(f->name);
            m_out.append("\" : ", 4);
            value(*f, f->member(p));
        }
    }

    void value(const FieldInfo& f, const void* m) {
        switch (f.kind) {
        case FieldKind::S:
            string(*static_cast<const QString*>(m));
            break;
        case FieldKind::I:
            m_out.append(QByteArray::number(*static_cast<const qint32*>(m)));
            break;
        case FieldKind::L:
            m_out.append(QByteArray::number(*static_cast<const qint64*>(m)));
            break;
        case FieldKind::D:
            appendJsonDouble(m_out, *static_cast<const double*>(m));
            break;
        case FieldKind::T:
            m_out.append("{ \"$date\" : ", 12);
            m_out.append(QByteArray::number(dateTimeToUnixMs(*static_cast<const double*>(m))));
            m_out.append(" }", 2);
            break;
        case FieldKind::B:
            if (*static_cast<const bool*>(m))
                m_out.append("true", 4);
            else
                m_out.append("false", 5);
            break;
        // An amount that is present becomes an object of its own, so 1.5 gives { "Valor" : 1.5 };
        // an empty one gives null.
        case FieldKind::O: {
            const auto& o = *static_cast<const std::optional<TDouble>*>(m);
            if (!o) {
                m_out.append("null", 4);
            } else {
                m_out.append("{ \"Valor\" : ", 12);
                appendJsonDouble(m_out, o->Valor);
                m_out.append(" }", 2);
            }
            break;
        }
        case FieldKind::Y:
            m_out.append("{ \"$binary\" : \"", 15);
            m_out.append(static_cast<const QByteArray*>(m)->toBase64());
            m_out.append("\", \"$type\" : \"00\" }", 19);
            break;
        case FieldKind::R: {
            const RecordInfo& sub = f.sub();
            const void* r = sub.optGet(const_cast<void*>(m));
            if (r)
                record(sub, r);
            else
                m_out.append("null", 4);
            break;
        }
        // Elements are written in place as full records, in list order; an empty list gives [].
        case FieldKind::A: {
            const RecordInfo& sub = f.sub();
            const qsizetype n = sub.listSize(m);
            m_out.append('[');
            for (qsizetype i = 0; i < n; ++i) {
                if (i)
                    m_out.append(", ", 2);
                record(sub, sub.listCAt(m, i));
            }
            m_out.append(']');
            break;
        }
        }
    }

    void string(const QString& s) {
        m_out.append('"');
        const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
        const char16_t* end = p + s.size();
        while (p < end) {
            // Copy runs of plain characters at once.
            const char16_t* run = p;
            // Stopping below 0x7F sends DEL and everything above it to the escape branch, which
            // keeps the output ASCII and makes the narrowing copy below lossless.
            while (p < end && *p >= 0x20 && *p < 0x7F && *p != u'"' && *p != u'\\')
                ++p;
            if (p > run) {
                const qsizetype n = p - run;
                const qsizetype at = m_out.size();
                m_out.resize(at + n);
                char* dst = m_out.data() + at;
                for (qsizetype i = 0; i < n; ++i)
                    dst[i] = char(run[i]);
            }
            // The text may end with a plain run; without this test the next read would go past the
            // end.
            if (p == end)
                break;
            const char16_t c = *p++;
            switch (c) {
            case u'"':
                m_out.append("\\\"", 2);
                break;
            case u'\\':
                m_out.append("\\\\", 2);
                break;
            case u'\b':
                m_out.append("\\b", 2);
                break;
            case u'\t':
                m_out.append("\\t", 2);
                break;
            case u'\n':
                m_out.append("\\n", 2);
                break;
            case u'\f':
                m_out.append("\\f", 2);
                break;
            case u'\r':
                m_out.append("\\r", 2);
                break;
            default: {
                const char esc[6] = {'\\',        'u', kHex[(c >> 12) & 15], kHex[(c >> 8) & 15], kHex[(c >> 4) & 15],
                                     kHex[c & 15]};
                m_out.append(esc, 6);
            }
            }
        }
        m_out.append('"');
    }

    QByteArray& m_out;
};

} // namespace

// Rounds to the nearest millisecond, since a day fraction is seldom exact in binary; truncating
// could lose one. For example, 25569.5 gives 43200000.
qint64 dateTimeToUnixMs(double value) {
    // 25569 days lie between 30 December 1899 and 1 January 1970; the value is taken as UTC.
    return qint64(std::llround((value - 25569.0) * 86400000.0));
}

double unixMsToDateTime(qint64 ms) {
    return double(ms) / 86400000.0 + 25569.0;
}

// Writes the shortest form of v at 15 significant digits, building the text by hand from the
// digits and exponent that snprintf delivers.
void appendJsonDouble(QByteArray& out, double v) {
    if (std::isnan(v)) {
        out.append("NaN", 3);
        return;
    }
    if (std::isinf(v)) {
        if (v > 0)
            out.append("Infinity", 8);
        else
            out.append("-Infinity", 9);
        return;
    }
    // Negative zero also compares equal to 0, so it loses its sign here.
    if (v == 0) {
        out.append("0.0", 3);
        return;
    }
    // 15 significant digits, then the general form: fixed while the decimal exponent
    // lies in -4..14, else d.dddE[-]x; trailing zeros dropped.
    char buf[40];
    // Rounding happens here, before the exponent is read, so a carry is already counted:
    // 9.999999999999999 arrives as 1.00000000000000e+01 and ends up as 10.0.
    std::snprintf(buf, sizeof buf, "%.14e", v);
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[16];
    int nd = 0;
    // Keeps digits only, so the decimal separator is skipped whichever character the C locale
    // uses. The format yields exactly 15 digits, which fit the array.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits[nd++] = *p;
    const int exp10 = std::atoi(p + 1);
    while (nd > 1 && digits[nd - 1] == '0')
        --nd;

    char text[64];
    int n = 0;
    if (negative)
        text[n++] = '-';
    bool whole = false;
    // 1e15 gives 1E15 and 0.000025 gives 2.5E-5; the exponent has no plus sign or leading zeros.
    if (exp10 >= 15 || exp10 < -4) {
        text[n++] = digits[0];
        if (nd > 1) {
            text[n++] = '.';
            for (int i = 1; i < nd; ++i)
                text[n++] = digits[i];
        }
        n += std::snprintf(text + n, sizeof text - n, "E%d", exp10);
    } else if (exp10 < 0) {
        text[n++] = '0';
        text[n++] = '.';
        // Adds the zeros between the point and the first digit: 0.00125 has digits 125 and
        // exponent -3, so two are added.
        for (int i = -1; i > exp10; --i)
            text[n++] = '0';
        for (int i = 0; i < nd; ++i)
            text[n++] = digits[i];
    } else {
        // Zeros dropped earlier are restored up to the units place: 1500 has digits 15 and
        // exponent 3, giving 1500. With 12.5 the loop writes 12 and the remaining 5 follows the
        // point.
        for (int i = 0; i <= exp10; ++i)
            text[n++] = i < nd ? digits[i] : '0';
        if (nd > exp10 + 1) {
            text[n++] = '.';
            for (int i = exp10 + 1; i < nd; ++i)
                text[n++] = digits[i];
        } else {
            whole = true;
        }
    }
    out.append(text, n);
    // The suffix keeps a whole double distinct from the integer kinds, which are written without a
    // point: 1500.0 against 1500.
    if (whole)
        out.append(".0", 2);
}

QByteArray recordToJsonBytes(const RecordInfo& info, const void* record) {
    QByteArray out;
    out.reserve(4096);
    Writer(out).record(info, record);
    return out;
}

QString recordToJson(const RecordInfo& info, const void* record) {
    // Every character above U+007F is escaped, so the text is plain ASCII.
    return QString::fromLatin1(recordToJsonBytes(info, record));
}

} // namespace qbx
