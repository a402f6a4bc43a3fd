/*
 * Checks helpers that wrap, clean, split and search text, treat multi-line text as a list of
 * name=value fields, and validate e-mail addresses. Most tests are tables: a data slot lists
 * inputs with the exact expected output, and the slot of the same name runs once per row. The
 * field functions are meant to be combined, so the test that sets a field also reads it back. Two
 * lookups with different rules on case and blanks are tested separately, and the rows show where
 * they differ.
 */
#include "qbx_texts.h"

#include <QtTest/QtTest>

using namespace qbx;

// Qt Test pairs a slot with its _data slot by name, so both must be renamed together. The strings
// given to addColumn must likewise match the names in QFETCH.
class TestTextHelpers : public QObject {
    Q_OBJECT

private slots:
    void ajustaTexto_data();
    void ajustaTexto();
    void cleaners();
    void cambiarString_data();
    void cambiarString();
    void subStringFromString_data();
    void subStringFromString();
    void tokens_data();
    void tokens();
    void tokenBeforeComma_data();
    void tokenBeforeComma();

    void obtieneCampoValor_data();
    void obtieneCampoValor();
    void obtieneValorCampo_data();
    void obtieneValorCampo();
    void eliminaValorCampo_data();
    void eliminaValorCampo();
    void setValorCampo_data();
    void setValorCampo();
    void obtieneValorDeTexto_data();
    void obtieneValorDeTexto();

    void esCorreoValido_data();
    void esCorreoValido();
    void sonCorreosValidos_data();
    void sonCorreosValidos();
};

// The lines of the result all end in CRLF, the last one included, while empty or blank text gives
// no line at all.
void TestTextHelpers::ajustaTexto_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("expected");
    // The 14-letter word is cut after 10. The rest, KLMN, keeps a line to itself, although "KLMN
    // XY" would fit within 10.
    QTest::newRow("long word cut, short word on its own line")
        << "ABCDEFGHIJKLMN XY" << 10 << "ABCDEFGHIJ\r\nKLMN\r\nXY\r\n";
    // The first word fills the line exactly, and the break after it must not add a blank line.
    QTest::newRow("word of exactly the limit gives no empty line") << "ABCDEFGHIJ KL" << 10 << "ABCDEFGHIJ\r\nKL\r\n";
    // Old line breaks and runs of blanks count as one blank before wrapping. "COME CARNE" has
    // exactly 10 characters and still fits.
    QTest::newRow("lines joined, then wrapped") << "EL PERRO\r\nCOME   CARNE\n" << 10 << "EL PERRO\r\nCOME CARNE\r\n";
    // A slash or comma allows a break after it and stays at the end of its line. "CAJAS/ROJAS,"
    // has 12 characters but is still expected on two lines.
    QTest::newRow("separators stay with their word") << "CAJAS/ROJAS,AZULES" << 12 << "CAJAS/\r\nROJAS,\r\nAZULES\r\n";
    QTest::newRow("fits on one line") << "  UNO DOS  " << 40 << "UNO DOS\r\n";
    QTest::newRow("empty") << "" << 10 << "";
    QTest::newRow("blank") << " \r\n " << 10 << "";
    // With a limit of 0 no character would ever fit, so 1 is the least that lets the text advance.
    QTest::newRow("a limit below one counts as one") << "AB C" << 0 << "A\r\nB\r\nC\r\n";
}

void TestTextHelpers::ajustaTexto() {
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QString, expected);
    QCOMPARE(AjustaTexto(text, maxLength), expected);
}

void TestTextHelpers::cleaners() {
    // The items are joined with blanks, and the blank last item leaves nothing at the end.
    QCOMPARE(TStringListATexto({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral(" ")}), QStringLiteral("A B"));
    // Only the line feed becomes a blank; the carriage return and the tab stay.
    QCOMPARE(EliminaEnterTabs(QStringLiteral("a\r\nb\tc")), QStringLiteral("a\r b\tc"));
    // Here the carriage return becomes a blank and the line feed vanishes, so CRLF gives one blank
    // but a lone line feed joins b and c.
    QCOMPARE(EliminaSaltosLinea(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("a bc d"));
    QCOMPARE(EliminaPuntosArancel(QStringLiteral("8703.23.90")), QStringLiteral("87032390"));
    QCOMPARE(EliminaCaracter(QStringLiteral("a-b-c"), u'-'), QStringLiteral("abc"));

    // A reversible form: CR is written as $@ and LF as $&, so CRLF gives $@$&. The lone $ in the
    // text shows that other dollar signs pass through unchanged.
    const QString multiline = QStringLiteral("uno\r\ndos\nfin $ x");
    const QString oneLine = EliminaSaltosLinea2(multiline);
    QCOMPARE(oneLine, QStringLiteral("uno$@$&dos$&fin $ x"));
    QCOMPARE(RestauraSaltosLinea2(oneLine), multiline);

    QCOMPARE(EliminaAduanaFromDesc(QStringLiteral("ADUANA PUERTO CORTES")), QStringLiteral("PUERTO CORTES"));
    // Only the first occurrence goes, and the blanks on both sides of it remain, hence the two
    // blanks.
    QCOMPARE(EliminaAduanaFromDesc(QStringLiteral("LA ADUANA ADUANA")), QStringLiteral("LA  ADUANA"));
    // Case counts, so nothing matches here. The outer blanks also stay, which shows that text is
    // trimmed only when the word was found.
    QCOMPARE(EliminaAduanaFromDesc(QStringLiteral(" Aduana Central ")), QStringLiteral(" Aduana Central "));
    // An empty word leaves the text as it is.
    QCOMPARE(EliminaPalabraFromDesc(QString(), QStringLiteral(" x ")), QStringLiteral(" x "));
}

void TestTextHelpers::cambiarString_data() {
    QTest::addColumn<QString>("subString");
    QTest::addColumn<QString>("newString");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("entities") << "&lt;"
                              << "<"
                              << "a&lt;b&lt;c"
                              << "a<b<c";
    // aabb becomes aab, and the new ab in it is replaced again to give aa. A single pass would
    // stop at aab.
    QTest::newRow("searches again from the start") << "ab"
                                                   << "a"
                                                   << "aabb"
                                                   << "aa";
    QTest::newRow("absent") << "x"
                            << "y"
                            << "abc"
                            << "abc";
    // An empty sub-string is found everywhere, so it must be turned away before any search.
    QTest::newRow("empty sub-string") << ""
                                      << "x"
                                      << "abc"
                                      << "abc";
    // Searching from the start again would find the new text for ever. Here each original a is
    // replaced once.
    QTest::newRow("new text holding the old one ends") << "a"
                                                       << "aa"
                                                       << "aba"
                                                       << "aabaa";
}

void TestTextHelpers::cambiarString() {
    QFETCH(QString, subString);
    QFETCH(QString, newString);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(CambiarString(subString, newString, value), expected);
}

void TestTextHelpers::subStringFromString_data() {
    QTest::addColumn<QString>("subString");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("follows") << "ID:"
                             << "XID:12345" << 3 << "123";
    QTest::newRow("first occurrence") << ":"
                                      << "a:12:34" << 2 << "12";
    // Two characters follow where three were asked for: the result is empty, not the partial "12".
    QTest::newRow("too few follow") << "ID:"
                                    << "XID:12" << 3 << "";
    QTest::newRow("absent") << "Q"
                            << "abc" << 1 << "";
}

void TestTextHelpers::subStringFromString() {
    QFETCH(QString, subString);
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(SubStringFromString(subString, text, count), expected);
}

// The function cuts the token off the front of its argument, so each row also gives what must be
// left in the text.
void TestTextHelpers::tokens_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("rest");
    QTest::newRow("separator included") << "A;B;C"
                                        << ";"
                                        << "A;"
                                        << "B;C";
    // With no separator the whole text is the token, and only then do the rows show it trimmed.
    QTest::newRow("no separator: all, trimmed") << "  ABC "
                                                << ";"
                                                << "ABC"
                                                << "";
    QTest::newRow("empty") << ""
                           << ";"
                           << ""
                           << "";
    // Just the first colon acts as the separator; the second stays at the front of the rest.
    QTest::newRow("long separator: its first character") << "A::B"
                                                         << "::"
                                                         << "A:"
                                                         << ":B";
}

void TestTextHelpers::tokens() {
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QString, token);
    QFETCH(QString, rest);
    QCOMPARE(GetTokenDeleteFromArg(text, separator), token);
    QCOMPARE(text, rest);
}

// Unlike GetTokenDeleteFromArg, this drops the separator and doesn't trim.
void TestTextHelpers::tokenBeforeComma_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("rest");
    QTest::newRow("first of three") << "A,B,C"
                                    << "A"
                                    << "B,C";
    QTest::newRow("no comma") << " ABC "
                              << " ABC "
                              << "";
    // An empty token doesn't mean the end of the list, so a loop has to test what is left of the
    // text.
    QTest::newRow("leading comma") << ",X"
                                   << ""
                                   << "X";
}

void TestTextHelpers::tokenBeforeComma() {
    // QFETCH makes a local copy, so the call can shorten it without touching the table.
    QFETCH(QString, text);
    QFETCH(QString, token);
    QFETCH(QString, rest);
    QCOMPARE(GetTokenDeleteFromString(text), token);
    QCOMPARE(text, rest);
}

void TestTextHelpers::obtieneCampoValor_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("trimmed") << " N = V "
                             << "N"
                             << "V";
    // Only the first equals sign splits, so a value may contain more of them.
    QTest::newRow("first equals sign") << "N=V=W"
                                       << "N"
                                       << "V=W";
    QTest::newRow("no equals sign") << "NV"
                                    << ""
                                    << "";
}

void TestTextHelpers::obtieneCampoValor() {
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(QString, value);
    // Both outputs start with old content to prove that a line without an equals sign clears them.
    QString actualName = QStringLiteral("old"), actualValue = QStringLiteral("old");
    ObtieneCampoValor(line, actualName, actualValue);
    QCOMPARE(actualName, name);
    QCOMPARE(actualValue, value);
}

void TestTextHelpers::obtieneValorCampo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("exists");
    QTest::newRow("second line") << "A=1\r\nB=2\r\n"
                                 << "B"
                                 << "2" << true;
    QTest::newRow("line and name trimmed") << "A=1\r\n  B = 2 \r\n"
                                           << "B"
                                           << "2" << true;
    // Names are compared with case, unlike in ObtieneValorDeTexto.
    QTest::newRow("case counts") << "A=1\r\nb=2"
                                 << "B"
                                 << "" << false;
    QTest::newRow("first of two") << "A=1\nA=2"
                                  << "A"
                                  << "1" << true;
    // An empty value and a missing field both read as empty text. Only ExisteValorCampo tells them
    // apart.
    QTest::newRow("empty value") << "A="
                                 << "A"
                                 << "" << true;
    QTest::newRow("line without a sign is no name") << "X\r\nA=1"
                                                    << "X"
                                                    << "" << false;
    QTest::newRow("empty text") << ""
                                << "A"
                                << "" << false;
}

void TestTextHelpers::obtieneValorCampo() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, exists);
    QCOMPARE(ObtieneValorCampo(text, name), value);
    QCOMPARE(ExisteValorCampo(text, name), exists);
}

// The remaining lines are joined again with CRLF, the last one included, so the text can change
// even when the name isn't found.
void TestTextHelpers::eliminaValorCampo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // A later field with the same name survives and becomes the one that a lookup finds.
    QTest::newRow("only the first") << "A=1\r\nB=2\r\nA=3\r\n"
                                    << "A"
                                    << "B=2\r\nA=3\r\n";
    QTest::newRow("trimmed name") << " A = 1\nB=2"
                                  << "A"
                                  << "B=2\r\n";
    QTest::newRow("absent: lines re-joined") << "A=1\nB=2"
                                             << "Z"
                                             << "A=1\r\nB=2\r\n";
}

void TestTextHelpers::eliminaValorCampo() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(EliminaValorCampo(text, name), expected);
}

void TestTextHelpers::setValorCampo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty text") << ""
                                << "A"
                                << "1"
                                << "A=1\r\n";
    // The first match is rewritten where it stands, so the order of the fields is kept; a name not
    // found goes to the end.
    QTest::newRow("only the first of two") << "A=1\r\nB=2\r\nA=3"
                                           << "A"
                                           << "9"
                                           << "A=9\r\nB=2\r\nA=3\r\n";
    QTest::newRow("appended") << "B=2"
                              << "A"
                              << "1"
                              << "B=2\r\nA=1\r\n";
    // The name differs in case, so a second field is added and the old one is left alone.
    QTest::newRow("other case is another name") << "a=1"
                                                << "A"
                                                << "2"
                                                << "a=1\r\nA=2\r\n";
}

void TestTextHelpers::setValorCampo() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const QString result = SetValorCampo(text, name, value);
    QCOMPARE(result, expected);
    // Reading back works because both functions go by the first field whose name matches with
    // case.
    QCOMPARE(ObtieneValorCampo(result, name), value);
}

// This lookup ignores case but trims neither name nor value, the reverse of ObtieneValorCampo. A
// blank before the name in the text is enough to miss it.
void TestTextHelpers::obtieneValorDeTexto_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("case ignored") << "Nombre=Juan\r\nRTN=0801"
                                  << "rtn"
                                  << "0801";
    QTest::newRow("value untrimmed") << "A= x "
                                     << "a"
                                     << " x ";
    QTest::newRow("name untrimmed") << " A=1"
                                    << "A"
                                    << "";
    QTest::newRow("empty text") << ""
                                << "A"
                                << "";
}

void TestTextHelpers::obtieneValorDeTexto() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QCOMPARE(ObtieneValorDeTexto(text, name), value);
}

void TestTextHelpers::esCorreoValido_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "juan.perez@empresa.hn" << true;
    QTest::newRow("symbols") << "a+b_c@x.co" << true;
    // An address in angle brackets after a name is accepted, but the brackets must come as a pair.
    QTest::newRow("display name") << "Juan Perez <juan@x.com>" << true;
    QTest::newRow("address literal") << "user@[192.168.0.1]" << true;
    QTest::newRow("quoted local part") << "\"a b\"@x.com" << true;
    QTest::newRow("no at sign") << "abc" << false;
    // A domain name needs a dot, while an IP address in square brackets is accepted in its place.
    QTest::newRow("no top-level domain") << "a@b" << false;
    QTest::newRow("dot before at") << "a.@b.com" << false;
    QTest::newRow("leading dot") << ".a@b.com" << false;
    QTest::newRow("two dots") << "a..b@x.com" << false;
    QTest::newRow("domain with leading hyphen") << "a@-x.com" << false;
    QTest::newRow("accent") << "José@x.com" << false;
    QTest::newRow("unclosed angle") << "<a@x.com" << false;
    QTest::newRow("stray angle") << "a@x.com>" << false;
    // A regular expression ending in $ can also match before a final line feed, so this row makes
    // sure the whole text is checked.
    QTest::newRow("line feed after") << "a@x.com\n" << false;
    QTest::newRow("empty") << "" << false;
}

void TestTextHelpers::esCorreoValido() {
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(EsCorreoValido(address), valid);
}

// The list is split at semicolons, its parts are trimmed and blank parts are skipped; one bad
// address makes the whole list invalid.
void TestTextHelpers::sonCorreosValidos_data() {
    QTest::addColumn<QString>("addresses");
    QTest::addColumn<bool>("valid");
    QTest::newRow("blank part skipped") << "a@x.com; ;b@y.com" << true;
    QTest::newRow("trailing separator") << "a@x.com;" << true;
    QTest::newRow("one bad") << "a@x.com;bad" << false;
    QTest::newRow("parts trimmed") << " a@x.com ; b@y.com " << true;
    // An empty list is valid although EsCorreoValido refuses an empty address. A caller that needs
    // at least one address has to check that itself.
    QTest::newRow("empty") << "" << true;
}

void TestTextHelpers::sonCorreosValidos() {
    QFETCH(QString, addresses);
    QFETCH(bool, valid);
    QCOMPARE(SonCorreosValidos(addresses), valid);
}

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "test_text_helpers.moc"
