/*
 * Cuts free text into words and normalises single words. GeneraPalabras first treats the
 * separators, either blanking them or putting a blank after them, and then cuts at blanks in one
 * pass. LimpiaPalabra folds accents and blanks other signs character by character. ObtieneHash
 * only reinterprets the result of ObtieneHash32 as signed.
 */
#include "qbx_palabras.h"

#include "qbx_encoding.h"
#include "qbx_trim.h"

namespace qbx {
namespace {

bool isSeparator(QChar c) {
    switch (c.unicode()) {
    case u'#':
    case u',':
    case u'-':
    case u'.':
    case u'/':
    case u':':
        return true;
    default:
        return false;
    }
}

// A blank after every separator that is followed by something other than a blank.
QString spaceAfterSeparators(const QString& text) {
    QString spaced;
    spaced.reserve(text.size() + text.size() / 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        spaced.append(text[i]);
        // "12/05" becomes "12/ 05", so the later cut gives "12/" and "05". A separator at the very
        // end gets no blank.
        if (isSeparator(text[i]) && i + 1 < text.size() && text[i + 1] != u' ')
            spaced.append(u' ');
    }
    return spaced;
}

} // namespace

QStringList GeneraPalabras(const QString& Texto, bool Full, bool ALimpiaTexto) {
    QString text = trimBlanks(Texto);
    if (ALimpiaTexto) {
        for (QChar& c : text) {
            if (isSeparator(c))
                c = u' ';
        }
    } else {
        text = spaceAfterSeparators(text);
    }
    QStringList words;
    // rest is a view into text, so text must not change while the loop runs.
    QStringView rest = text;
    while (!rest.isEmpty()) {
        // Only the space character cuts; line breaks must be turned into spaces by the caller, as
        // AjustaTexto does.
        const qsizetype blank = rest.indexOf(u' ');
        QString word;
        if (blank < 0) {
            word = trimBlanks(rest);
            rest = QStringView();
        } else {
            word = trimBlanks(rest.left(blank + 1));
            // Trim the rest at its start; its end was trimmed with the whole text.
            rest = rest.mid(blank + 1);
            while (!rest.isEmpty() && isTrimmedAway(rest.front()))
                rest = rest.mid(1);
        }
        // A text that starts with cleaned separators would otherwise give an empty word.
        if (!word.isEmpty() && (Full || word.size() >= 3))
            words.append(word);
    }
    return words;
}

QString LimpiaPalabra(const QString& Palabra) {
    QString clean = Palabra;
    for (QChar& c : clean) {
        switch (c.unicode()) {
        // Listed so that the default branch does not blank the point.
        case u'.':
            break;
        case u'Á':
            c = u'A';
            break;
        case u'É':
            c = u'E';
            break;
        case u'Í':
            c = u'I';
            break;
        case u'Ñ':
            c = u'N';
            break;
        case u'Ó':
            c = u'O';
            break;
        case u'Ú':
            c = u'U';
            break;
        case u'á':
            c = u'a';
            break;
        case u'é':
            c = u'e';
            break;
        case u'í':
            c = u'i';
            break;
        case u'ñ':
            c = u'n';
            break;
        case u'ó':
            c = u'o';
            break;
        case u'ú':
            c = u'u';
            break;
        default:
            // Letters without a case above, such as "ü", stay as they are. A sign inside the word
            // leaves a blank there: "A&B" becomes "A B".
            if (!c.isLetter() && !c.isDigit())
                c = u' ';
        }
    }
    return trimBlanks(clean);
}

qint32 ObtieneHash(const QString& Texto) {
    // The cast keeps the 32 bits, so 0xFFFFFFFF comes out as -1.
    return static_cast<qint32>(ObtieneHash32(Texto));
}

} // namespace qbx
