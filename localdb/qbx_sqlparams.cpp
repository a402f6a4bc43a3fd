/*
 * Rewrites SQL with named parameters (:NAME) into text with one ? per use, and records the names
 * in the same order, so the nth name belongs to the nth ?. A single left-to-right pass copies
 * quoted text and comments unchanged, so a colon inside them is never taken for a parameter.
 */
#include "qbx_sqlparams.h"

namespace qbx::localdb {

namespace {

// A colon followed by anything else, such as a digit, is copied as plain text.
bool esInicioNombre(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool esParteNombre(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Copies a quoted run starting at i (the opening quote) into out; a doubled quote is part of the
// run. Returns the index after the closing quote (or the end of an unterminated run).
qsizetype copiaEntreComillas(const QString& sql, qsizetype i, QString& out) {
    const QChar quote = sql.at(i);
    out += quote;
    ++i;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        out += c;
        ++i;
        if (c == quote) {
            // In 'it''s' the second quote of the pair is copied here and the run goes on to the
            // last one.
            if (i < sql.size() && sql.at(i) == quote) {
                out += quote;
                ++i;
                continue;
            }
            break;
        }
    }
    return i;
}

} // namespace

// Keeps the order of first appearance: A, B, A gives A, B.
QStringList SentenciaSql::nombresUnicos() const {
    QStringList unicos;
    for (const QString& n : nombres)
        if (!unicos.contains(n))
            unicos << n;
    return unicos;
}

SentenciaSql analizaSentencia(const QString& sql) {
    SentenciaSql result;
    QString& out = result.textoPosicional;
    out.reserve(sql.size());
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = copiaEntreComillas(sql, i, out);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            // The line break is left for the main loop to copy, so the code after it stays outside
            // the comment.
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < n && esInicioNombre(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && esParteNombre(sql.at(j)))
                ++j;
            // Upper case makes :id and :ID the same name; "A = :id" yields "A = ?" and ID.
            result.nombres << sql.mid(i + 1, j - i - 1).toUpper();
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return result;
}

} // namespace qbx::localdb
