// Every field of every record survives the JSON form: each record below is filled
// completely (every text, number, date, amount, byte array, child record and list,
// two elements per list) through its field description, written, read back and compared.

#include "IDuxelWS.h"
#include "qbx_json.h"

#include <QTest>

namespace {

// Fills a record with values that differ per field, so a field written or read under the
// wrong name, or swapped with a neighbour, shows up as a difference.
class Filler {
public:
    void fill(const qbx::RecordInfo& info, void* rec, int depth) {
        if (info.base)
            fill(*info.base, info.toBase(rec), depth);
        for (const qbx::FieldInfo* f = info.fields; f->name; ++f)
            fillField(*f, f->member(rec), depth);
    }

private:
    void fillField(const qbx::FieldInfo& f, void* m, int depth) {
        const int n = ++m_counter;
        switch (f.kind) {
        case qbx::FieldKind::S:
            *static_cast<QString*>(m) = QStringLiteral("%1 ñ\"\\\t%2").arg(QString::fromLatin1(f.name)).arg(n);
            break;
        case qbx::FieldKind::I:
            *static_cast<qint32*>(m) = n * (n % 2 ? -1 : 1);
            break;
        case qbx::FieldKind::L:
            *static_cast<qint64*>(m) = qint64(n) * 10000000000LL;
            break;
        case qbx::FieldKind::D:
            *static_cast<double*>(m) = n + 0.25;
            break;
        case qbx::FieldKind::T:
            // Whole milliseconds, as the JSON form carries them.
            *static_cast<double*>(m) = qbx::unixMsToDateTime(1700000000000LL + qint64(n) * 86400123LL);
            break;
        case qbx::FieldKind::B:
            *static_cast<bool*>(m) = n % 2;
            break;
        case qbx::FieldKind::O:
            *static_cast<std::optional<TDouble>*>(m) = TDouble{n % 3 ? n * 1.5 : 0.0};
            break;
        case qbx::FieldKind::Y:
            *static_cast<QByteArray*>(m) = QByteArray(n % 5 + 1, char(n));
            break;
        case qbx::FieldKind::R:
            if (depth < 6)
                fill(f.sub(), f.sub().optEmplace(m), depth + 1);
            break;
        case qbx::FieldKind::A:
            if (depth < 6)
                for (int i = 0; i < 2; ++i)
                    fill(f.sub(), f.sub().listAppend(m), depth + 1);
            break;
        }
    }

    int m_counter = 0;
};

template <class T> T filled() {
    T r;
    Filler().fill(T::RecordInfo(), &r, 0);
    return r;
}

} // namespace

class TestJsonRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void everyFieldSurvives_data();
    void everyFieldSurvives();
};

void TestJsonRoundTrip::everyFieldSurvives_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("declaration") << 0;
    QTest::newRow("value declaration") << 1;
    QTest::newRow("manifest") << 2;
    QTest::newRow("declaration answer") << 3;
    QTest::newRow("queries answer") << 4;
    QTest::newRow("manifest answer") << 5;
    QTest::newRow("transit answer") << 6;
    QTest::newRow("warehouse answer") << 7;
    QTest::newRow("extra documents") << 8;
    QTest::newRow("image upload") << 9;
    QTest::newRow("manifest correction") << 10;
    QTest::newRow("notifications") << 11;
}

template <class T> static void roundTrip() {
    const T original = filled<T>();
    const QString json = original.ToJSON();
    const T back = T::FromJSON(json);
    QVERIFY(back == original);
    QCOMPARE(back.ToJSON(), json);
    // The filler really reached the nested levels.
    QVERIFY(json.size() > 200);
}

void TestJsonRoundTrip::everyFieldSurvives() {
    QFETCH(int, which);
    switch (which) {
    case 0:
        roundTrip<TDatDec>();
        break;
    case 1:
        roundTrip<TDecVal>();
        break;
    case 2:
        roundTrip<TDatMan>();
        break;
    case 3:
        roundTrip<TRespuestaDec>();
        break;
    case 4:
        roundTrip<TRespuestaVarias>();
        break;
    case 5:
        roundTrip<TRespuestaMan>();
        break;
    case 6:
        roundTrip<TRespuestaDti>();
        break;
    case 7:
        roundTrip<TRespuestaDep>();
        break;
    case 8:
        roundTrip<TDatDecExtraInfos>();
        break;
    case 9:
        roundTrip<TCargaDocAsociaEtiquetas>();
        break;
    case 10:
        roundTrip<TCorrMan>();
        break;
    case 11:
        roundTrip<TNotificaciones>();
        break;
    }
}

QTEST_GUILESS_MAIN(TestJsonRoundTrip)
#include "test_json_roundtrip.moc"
