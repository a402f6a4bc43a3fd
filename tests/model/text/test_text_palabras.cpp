/*
 * Covers three steps on text: GeneraPalabras splits it into words, LimpiaPalabra folds accents and
 * strips signs from a word, and ObtieneHash turns a text into a signed 32-bit number. The first
 * two are driven by tables with one call per row. The hashes are compared with fixed numbers, so
 * changing the algorithm fails the test even if the new one is consistent with itself.
 */
#include "qbx_palabras.h"

#include <QtTest/QtTest>

using namespace qbx;

class TestPalabras : public QObject {
    Q_OBJECT

private slots:
    void generaPalabras_data();
    void generaPalabras();
    void limpiaPalabra_data();
    void limpiaPalabra();
    void hash();
};

// A separator ends its word and stays attached to it unless clean is set; blanks also end a word
// but are never kept.
void TestPalabras::generaPalabras_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("clean");
    QTest::addColumn<QStringList>("words");
    const QString cafe = QStringLiteral("CAFE,TE  VERDE");
    QTest::newRow("short words dropped, separator kept") << cafe << false << false << QStringList{"CAFE,", "VERDE"};
    QTest::newRow("separators cleaned") << cafe << false << true << QStringList{"CAFE", "VERDE"};
    QTest::newRow("full, cleaned") << cafe << true << true << QStringList{"CAFE", "TE", "VERDE"};
    QTest::newRow("full, kept") << cafe << true << false << QStringList{"CAFE,", "TE", "VERDE"};
    QTest::newRow("decimal number, full") << "3.5 KG" << true << false << QStringList{"3.", "5", "KG"};
    // "3.", "5" and "KG" have two characters at most, so without full nothing is left.
    QTest::newRow("decimal number, short words dropped") << "3.5 KG" << false << false << QStringList{};
    QTest::newRow("every separator") << "A#B,C-D.E/F:G" << true << false
                                     << QStringList{"A#", "B,", "C-", "D.", "E/", "F:", "G"};
    QTest::newRow("separator at the end") << "FIN." << true << false << QStringList{"FIN."};
    QTest::newRow("separator before a blank") << "A, B" << true << false << QStringList{"A,", "B"};
    QTest::newRow("duplicates kept") << "CASA CASA" << true << false << QStringList{"CASA", "CASA"};
    QTest::newRow("trimmed") << "\t UNO  DOS \r\n" << true << false << QStringList{"UNO", "DOS"};
    QTest::newRow("empty") << "" << true << false << QStringList{};
    QTest::newRow("blank") << "   " << true << true << QStringList{};
    // Words left empty by the cleaning are dropped, so the list holds no empty strings.
    QTest::newRow("only separators, cleaned") << "-/-" << true << true << QStringList{};
    QTest::newRow("leading separator, cleaned") << "-A" << true << true << QStringList{"A"};
}

void TestPalabras::generaPalabras() {
    QFETCH(QString, text);
    QFETCH(bool, full);
    QFETCH(bool, clean);
    QFETCH(QStringList, words);
    QCOMPARE(GeneraPalabras(text, full, clean), words);
}

// Signs turn into blanks and then the ends are trimmed, so "A/B" gives "A B" while "(hola)" gives
// "hola". Runs of inner blanks are not joined.
void TestPalabras::limpiaPalabra_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("clean");
    QTest::newRow("accents and sign") << "Ñandú-Ácido"
                                      << "Nandu Acido";
    QTest::newRow("decimal point kept") << "3.5"
                                        << "3.5";
    QTest::newRow("signs around") << "  (hola)  "
                                  << "hola";
    // Only the letter ñ and vowels with an acute accent are folded; the diaeresis is left as it
    // is.
    QTest::newRow("other accented letters stay") << "pingüino"
                                                 << "pingüino";
    QTest::newRow("all folded vowels") << "ÉÍÓÚáéíóú"
                                       << "EIOUaeiou";
    QTest::newRow("inner blanks stay") << "A/B  C"
                                       << "A B  C";
    QTest::newRow("inverted marks") << "¡Sí!"
                                    << "Si";
}

void TestPalabras::limpiaPalabra() {
    QFETCH(QString, word);
    QFETCH(QString, clean);
    QCOMPARE(LimpiaPalabra(word), clean);
}

void TestPalabras::hash() {
    // This is the standard CRC-32 of "abc".
    QCOMPARE(ObtieneHash(QStringLiteral("abc")), qint32(0x352441C2));
    // A CRC with its high bit set reads as a negative number.
    QCOMPARE(ObtieneHash(QStringLiteral("ROJO")), static_cast<qint32>(0xD7732946u));
    // 0xD7732946 is 3614648646 unsigned, which as a qint32 reads -680318650.
    QVERIFY(ObtieneHash(QStringLiteral("ROJO")) < 0);
    // A character above 127 is hashed as a question mark.
    QCOMPARE(ObtieneHash(QStringLiteral("ÑANDU")), ObtieneHash(QStringLiteral("?ANDU")));
    // The hash does not fold accents; for both spellings to match, the word has to go through
    // LimpiaPalabra first.
    QVERIFY(ObtieneHash(QStringLiteral("ÑANDU")) != ObtieneHash(QStringLiteral("NANDU")));
}

QTEST_GUILESS_MAIN(TestPalabras)
#include "test_text_palabras.moc"
