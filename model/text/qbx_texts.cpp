/*
 * Wraps, cleans and searches texts, and keeps small "name=value" lists inside a single string. The
 * list functions split the text into lines, find the field with indexOfCampo and, when changing
 * it, join the lines again with CR LF. The token functions consume their argument, so a caller
 * repeats them until the text is empty. The remaining functions return a changed copy and leave
 * their input alone, or check mail addresses.
 */
#include "qbx_texts.h"

#include "qbx_palabras.h"
#include "qbx_trim.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace qbx {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// The lines of a text broken at CR LF, CR or LF; a break at the very end opens no further line.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one break; without the skip it would add an empty line. "A\r\nB\n\nC\n"
        // gives "A", "B", "" and "C".
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString joinLines(const QStringList& lines) {
    // Each line gets a break, the last one too, so a rewritten text has CR LF throughout whatever
    // breaks it came with.
    QString text;
    for (const QString& line : lines)
        text += line + kLineBreak;
    return text;
}

// The index of the first line whose trimmed name is exactly the name given; -1 when none.
qsizetype indexOfCampo(const QStringList& lines, const QString& campo) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name, value;
        const QString line = trimBlanks(lines[i]);
        // A line without "=" would give an empty name and so match an empty campo.
        if (!line.contains(u'='))
            continue;
        ObtieneCampoValor(line, name, value);
        // Case matters, and campo is not trimmed, so outer blanks in it prevent a match.
        if (name == campo)
            return i;
    }
    return -1;
}

} // namespace

// Fills lines greedily up to AMaxLength, ending each with CR LF. With 10, "uno dos tres" gives
// "uno dos" and "tres", since 7 + 1 + 4 exceeds 10. GeneraPalabras also allows a break after
// separators, so "12/05" comes out as "12/ 05".
QString AjustaTexto(const QString& ADescripcion, int AMaxLength) {
    const QString text = trimBlanks(ADescripcion);
    if (text.isEmpty())
        return QString();
    // At least 1, because the loop that cuts long words advances by this amount and would not end
    // with 0.
    const qsizetype maxLength = std::max(AMaxLength, 1);
    const QStringList words = GeneraPalabras(splitLines(text).join(u' '), true, false);

    QStringList lines;
    QString current;
    auto closeCurrent = [&] {
        if (!current.isEmpty())
            lines.append(current);
        current.clear();
    };
    for (const QString& rawWord : words) {
        const QString word = trimBlanks(rawWord);
        if (word.isEmpty())
            continue;
        if (word.size() > maxLength) {
            // The line under way is closed first to keep the order. The pieces are complete lines,
            // so the next word starts a new one.
            closeCurrent();
            for (qsizetype i = 0; i < word.size(); i += maxLength) {
                const QString piece = trimBlanks(QStringView(word).mid(i, maxLength));
                if (!piece.isEmpty())
                    lines.append(piece);
            }
        } else if (current.size() + 1 + word.size() > maxLength) {
            // The 1 for the blank is counted even when current is empty; a word of exactly
            // maxLength then lands here, where closing does nothing and the word starts the line.
            closeCurrent();
            current = word;
        } else {
            current = current.isEmpty() ? word : current + u' ' + word;
        }
    }
    closeCurrent();

    QString wrapped;
    for (const QString& line : lines)
        wrapped += trimBlanks(line) + kLineBreak;
    return wrapped;
}

QString TStringListATexto(const QStringList& AStringList) {
    QString text;
    for (const QString& item : AStringList)
        text += item + u' ';
    return trimBlanks(text);
}

QString EliminaEnterTabs(const QString& Texto) {
    QString text = Texto;
    // Only LF becomes a blank; CR and tabs stay.
    return text.replace(u'\n', u' ');
}

QString EliminaCaracter(const QString& ATexto, QChar ACaracter) {
    QString text = ATexto;
    return text.remove(ACaracter);
}

QString EliminaPuntosArancel(const QString& Texto) {
    return EliminaCaracter(Texto, u'.');
}

QString EliminaSaltosLinea(const QString& Texto) {
    QString text = Texto;
    // CR LF becomes a single blank, as LF vanishes and CR turns into the blank.
    return text.remove(u'\n').replace(u'\r', u' ');
}

QString EliminaSaltosLinea2(const QString& Texto) {
    QString text = Texto;
    // These are plain string replacements, so "$&" has no special meaning. RestauraSaltosLinea2
    // must use the same marks, and a "$&" already in the text comes back from it as LF.
    return text.replace(u'\n', QStringLiteral("$&")).replace(u'\r', QStringLiteral("$@"));
}

QString RestauraSaltosLinea2(const QString& Texto) {
    QString text = Texto;
    return text.replace(QStringLiteral("$&"), QStringLiteral("\n")).replace(QStringLiteral("$@"), QStringLiteral("\r"));
}

// Removes the first occurrence only, matching case, even inside a longer word. The result is
// trimmed only when something was removed, and blanks on both sides of the word remain.
QString EliminaPalabraFromDesc(const QString& Palabra, const QString& Texto) {
    if (Palabra.isEmpty())
        return Texto;
    const qsizetype at = Texto.indexOf(Palabra);
    if (at < 0)
        return Texto;
    QString text = Texto;
    return trimBlanks(text.remove(at, Palabra.size()));
}

QString EliminaAduanaFromDesc(const QString& Texto) {
    return EliminaPalabraFromDesc(QStringLiteral("ADUANA"), Texto);
}

QString CambiarString(const QString& SubString, const QString& NewString, const QString& Value) {
    if (SubString.isEmpty())
        return Value;
    // Replacing again and again would never end when the new text brings the old one back; such
    // a call gets one replacement of each occurrence.
    if (NewString.contains(SubString)) {
        QString text = Value;
        return text.replace(SubString, NewString);
    }
    // Replaces until no occurrence is left, including those a replacement creates: two blanks
    // replaced by one reduce any run of blanks to one. Removing "ab" from "aabb" leaves "ab",
    // which is then removed too.
    QString text = Value;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(SubString, from);
        if (at < 0)
            return text;
        text.replace(at, SubString.size(), NewString);
        // Nothing before the replaced place matched, so a new match must reach into the new text.
        from = std::max<qsizetype>(0, at - SubString.size() + 1);
    }
}

QString SubStringFromString(const QString& ASubString, const QString& AString, int ACount) {
    if (ASubString.isEmpty() || ACount < 0)
        return QString();
    const qsizetype at = AString.indexOf(ASubString);
    if (at < 0)
        return QString();
    const qsizetype start = at + ASubString.size();
    // All or nothing: after "No." in "No.123", a count of 3 gives "123" and a count of 4 gives an
    // empty text.
    if (AString.size() - start < ACount)
        return QString();
    return AString.mid(start, ACount);
}

QString GetTokenDeleteFromArg(QString& Texto, const QString& Separador) {
    if (Texto.isEmpty())
        return QString();
    const qsizetype at = Separador.isEmpty() ? -1 : Texto.indexOf(Separador);
    if (at < 0) {
        const QString token = trimBlanks(Texto);
        Texto.clear();
        return token;
    }
    // The token keeps the separator: "A;B" cut at ";" gives "A;" and leaves "B". Only the last
    // token, with no separator after it, is trimmed.
    const QString token = Texto.left(at + 1);
    Texto.remove(0, at + 1);
    return token;
}

// Unlike GetTokenDeleteFromArg, drops the comma and trims nothing. "A,,B" gives an empty token in
// the middle, so the end shows in Texto being empty, not in the token.
QString GetTokenDeleteFromString(QString& Texto) {
    const qsizetype at = Texto.indexOf(u',');
    if (at < 0) {
        const QString token = Texto;
        Texto.clear();
        return token;
    }
    const QString token = Texto.left(at);
    Texto.remove(0, at + 1);
    return token;
}

void ObtieneCampoValor(const QString& ATexto, QString& ACampo, QString& AValor) {
    // The first "=" divides, so a value may contain more of them: "X=a=b" gives "a=b".
    const qsizetype at = ATexto.indexOf(u'=');
    if (at < 0) {
        ACampo.clear();
        AValor.clear();
        return;
    }
    // Written before ATexto is read for the value, so ACampo must not be the same string as
    // ATexto.
    ACampo = trimBlanks(QStringView(ATexto).left(at));
    AValor = trimBlanks(QStringView(ATexto).mid(at + 1));
}

// An empty result means either a missing field or an empty value; ExisteValorCampo tells them
// apart.
QString ObtieneValorCampo(const QString& ACampos, const QString& ACampo) {
    if (trimBlanks(ACampos).isEmpty())
        return QString();
    const QStringList lines = splitLines(ACampos);
    const qsizetype index = indexOfCampo(lines, ACampo);
    if (index < 0)
        return QString();
    QString name, value;
    ObtieneCampoValor(trimBlanks(lines[index]), name, value);
    return value;
}

bool ExisteValorCampo(const QString& ACampos, const QString& ACampo) {
    return indexOfCampo(splitLines(ACampos), ACampo) >= 0;
}

// Removes only the first line with that name, so a duplicate would then become the one found.
QString EliminaValorCampo(const QString& ACampos, const QString& ACampo) {
    QStringList lines = splitLines(ACampos);
    const qsizetype index = indexOfCampo(lines, ACampo);
    if (index >= 0)
        lines.removeAt(index);
    return joinLines(lines);
}

// Replaces the first matching line in place, keeping the order, or appends a new one. A line break
// in AValor would split it into further lines, and outer blanks are lost when ObtieneValorCampo
// reads it.
QString SetValorCampo(const QString& ACampos, const QString& ACampo, const QString& AValor) {
    QStringList lines = splitLines(ACampos);
    const QString line = ACampo + u'=' + AValor;
    const qsizetype index = indexOfCampo(lines, ACampo);
    if (index >= 0)
        lines[index] = line;
    else
        lines.append(line);
    return joinLines(lines);
}

QString ObtieneValorDeTexto(const QString& Texto, const QString& Name) {
    if (Texto.isEmpty())
        return QString();
    for (const QString& line : splitLines(Texto)) {
        const qsizetype at = line.indexOf(u'=');
        // Unlike ObtieneValorCampo, ignores case and trims neither side: a blank before "="
        // prevents the match, and blanks in the value are kept.
        if (at >= 0 && QStringView(line).left(at).compare(Name, Qt::CaseInsensitive) == 0)
            return line.mid(at + 1);
    }
    return QString();
}

bool EsCorreoValido(const QString& Value) {
    // Addresses as RFC 5322 allows them, with an optional display name and angle brackets and a
    // domain or an address literal.
    static const QRegularExpression pattern(QStringLiteral(
        R"RX(^((?>[a-zA-Z\d!#$%&'*+\-/=?^_`{|}~]+\x20*|"((?=[\x01-\x7f])[^"\\]|\\[\x01-\x7f])*"\x20*)*(?<angle><))?((?!\.)(?>\.?[a-zA-Z\d!#$%&'*+\-/=?^_`{|}~]+)+|"((?=[\x01-\x7f])[^"\\]|\\[\x01-\x7f])*")@(((?!-)[a-zA-Z\d\-]+(?<!-)\.)+[a-zA-Z]{2,}|\[(((?(?<!\[)\.)(25[0-5]|2[0-4]\d|[01]?\d?\d)){4}|[a-zA-Z\d\-]*[a-zA-Z\d]:((?=[\x01-\x7f])[^\\\[\]]|\\[\x01-\x7f])+)\])(?(angle)>)$)RX"));
    // "$" would also accept a line feed after the address, which must never reach a mail header.
    const QRegularExpressionMatch match = pattern.match(Value);
    return match.hasMatch() && match.capturedEnd() == Value.size();
}

bool SonCorreosValidos(const QString& ACorreo) {
    const QStringList parts = ACorreo.split(u';');
    return std::all_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        const QString address = trimBlanks(part);
        // Empty parts pass, so a trailing ";" is accepted, and so is a wholly empty text; a caller
        // that needs an address must test for that itself.
        return address.isEmpty() || EsCorreoValido(address);
    });
}

} // namespace qbx
