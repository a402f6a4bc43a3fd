// Writing and reading the JSON text of a 1,000-item declaration, beside Qt's own
// QJsonDocument serialising and parsing the same text. Prints MB/s and the ratios.

#include "sample_documents.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <cstdio>

// Runs f the given number of times and keeps the fastest round, since other load on the machine
// can only lengthen a round. The starting value is a huge time in seconds that the first round
// replaces.
template <class F> static double bestSeconds(int rounds, F&& f) {
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

int main() {
    const TDatDec d = sampleDeclaration(1000);
    const QString text = d.ToJSON();
    // Counted in UTF-8 bytes, and used as the size for all four rates.
    const double mb = text.toUtf8().size() / 1e6;
    const QJsonDocument qdoc = QJsonDocument::fromJson(text.toUtf8());
    if (qdoc.isNull()) {
        std::printf("QJsonDocument could not parse the text\n");
        return 1;
    }

    // Every timed call adds its result to this volatile, so the compiler cannot drop the work as
    // unused.
    volatile qsizetype sink = 0;
    const double ourWrite = bestSeconds(7, [&] { sink = sink + d.ToJSON().size(); });
    const double qtWrite = bestSeconds(7, [&] { sink = sink + qdoc.toJson(QJsonDocument::Compact).size(); });
    const double ourRead = bestSeconds(7, [&] { sink = sink + TDatDec::FromJSON(text).Items.size(); });
    // Converted outside the timing, so Qt's parser is charged for parsing alone.
    const QByteArray utf8 = text.toUtf8();
    const double qtRead = bestSeconds(7, [&] { sink = sink + QJsonDocument::fromJson(utf8).object().size(); });

    std::printf("JSON of a 1,000-item declaration: %.2f MB\n", mb);
    // Qt's time over ours, so above 1 means ours is faster: 20 ms against 10 ms gives 2.00.
    std::printf("write: ours %.1f MB/s, QJsonDocument %.1f MB/s, ratio %.2f\n", mb / ourWrite, mb / qtWrite,
                qtWrite / ourWrite);
    std::printf("read:  ours %.1f MB/s (into records), QJsonDocument %.1f MB/s (into its tree), ratio %.2f\n",
                mb / ourRead, mb / qtRead, qtRead / ourRead);
    return 0;
}
