// The generic record operations that TBaseJSON gives its descendants. Records are given and
// checked as their JSON texts, written by hand, so each row shows what changed.

#include "IDuxelWS.h"
#include "qbx_error.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using Operation = std::function<void(const qbx::RecordInfo&, void*)>;

// The operation gets the record as an untyped pointer together with its RecordInfo, so both must
// belong to the same T; this template is what keeps them paired. Going through FromJSON and ToJSON
// also means that a result is seen as the JSON writer shows it.
template <class T> QString applyTo(const QString& json, const Operation& op) {
    T record = T::FromJSON(json);
    op(T::RecordInfo(), &record);
    return record.ToJSON();
}

// Reads the text into a record of the named class, applies `op` and writes it again.
QString apply(const QString& cls, const QString& json, const Operation& op) {
    // A template needs the type at compile time, while test tables can only carry a name, so each
    // class used in a row needs a branch here.
    if (cls == QLatin1String("TSolTras"))
        return applyTo<TSolTras>(json, op);
    if (cls == QLatin1String("TNotificacion"))
        return applyTo<TNotificacion>(json, op);
    if (cls == QLatin1String("TPagoNTResp"))
        return applyTo<TPagoNTResp>(json, op);
    if (cls == QLatin1String("TRespuestaDti"))
        return applyTo<TRespuestaDti>(json, op);
    if (cls == QLatin1String("TConsCargaDocImagenesResp"))
        return applyTo<TConsCargaDocImagenesResp>(json, op);
    // Returned as text so that a misspelt class makes the comparison fail with this wording in its
    // output.
    return QStringLiteral("unknown class");
}

// A file that cannot be opened gives an empty text, not a failure. The tests then work on an empty
// record, so many mismatches at once can mean that QBX_TEST_DATA points to the wrong folder.
QString fixture(const QString& name) {
    QFile f(QStringLiteral(QBX_TEST_DATA "/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The blanks around the texts of the record and of its child are deliberate: they show how far
// trimming and resetting reach. The list inside the child serves the same end one level deeper.
const QString kTranshipment = QStringLiteral(
    R"({ "idDeclarante" : 12, "aduana" : " 0101 ", "transportista" : "TR", "medioTrn" : "", "paisDestinoTrn" : "", )"
    R"("nomMedioTrn" : "", "manifiestoImpo" : "", "fechaPartida" : { "$date" : 1710460800000 }, "comentario" : "", )"
    R"("Titulo" : { "tituloTransporte" : " BL-1 ", "Lineas" : [{ "nroLinea" : 1, "marcas" : "", "cantidad" : 5, )"
    R"("pesoBruto" : 2.5 }] } })");

// Must match the writer's output character for character, including spacing and member order,
// because fromJson and objectForm compare ToJSON with it. The counters 3, 0 and -1 are the
// positive, zero and negative cases of hasValue.
const QString kImageState =
    QStringLiteral(R"({ "idDeclaracion" : "DEC-1", "modalidadCarga" : "", "cantidadImaDocsTotales" : 3, )"
                   R"("cantidadImaDocsFaltantes" : 0, "cantidadImaEtiqTotales" : -1, "cantidadImaEtiqFaltantes" : 0, )"
                   R"("Documentos" : [{ "nroItem" : 1, "nroTitulo" : "", "codDocumento" : "FAC", "desDocumento" : "", )"
                   R"("referencia" : "F-1", "indCargada" : "N", "referKey" : "", "urlViewer" : "", "urlUpload" : "", )"
                   R"("Etiquetas" : [], "Imagenes" : [{ "Imagen" : { "$binary" : "AP8=", "$type" : "00" } }] }] })");

} // namespace

// The slots share no state. Most of them name a class and give JSON texts in their rows, and the
// generic operation reaches the record through apply.
class TestBaseJson : public QObject {
    Q_OBJECT
private slots:
    void resetValues_data();
    void resetValues();
    void trimStrings();
    void asignaValorACampo_data();
    void asignaValorACampo();
    void assign_data();
    void assign();
    void getValue_data();
    void getValue();
    void hasValue_data();
    void hasValue();
    void properties_data();
    void properties();
    void objectForm();
    void fromJsonObjectErrors_data();
    void fromJsonObjectErrors();
    void fromJson();
    void saveToFile_data();
    void saveToFile();
};

void TestBaseJson::resetValues_data() {
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("expected");
    // The part common to both transhipment rows; it stops before Titulo, where they differ. A
    // reset date is not 1970: -2209161600000 ms is 25569 days before it, which is 1899-12-30, day
    // 0 of the day count that getValue shows for dates.
    const QString transhipmentReset = QStringLiteral(
        R"({ "idDeclarante" : 0, "aduana" : "", "transportista" : "", "medioTrn" : "", "paisDestinoTrn" : "", )"
        R"("nomMedioTrn" : "", "manifiestoImpo" : "", "fechaPartida" : { "$date" : -2209161600000 }, "comentario" : "", )");
    // Without the complete flag the child record keeps even its texts, blanks included.
    QTest::newRow("own values only")
        << "TSolTras" << kTranshipment << false
        << transhipmentReset + R"("Titulo" : { "tituloTransporte" : " BL-1 ", "Lineas" : [{ "nroLinea" : 1, )"
                               R"("marcas" : "", "cantidad" : 5, "pesoBruto" : 2.5 }] } })";
    // The flag reaches into Titulo and empties its text, but the entry in Lineas keeps its values:
    // lists are neither cleared nor walked.
    QTest::newRow("complete: child records too, lists left alone")
        << "TSolTras" << kTranshipment << true
        << transhipmentReset +
               R"("Titulo" : { "tituloTransporte" : "", "Lineas" : [{ "nroLinea" : 1, "marcas" : "", "cantidad" : 5, )"
               R"("pesoBruto" : 2.5 }] } })";
    // Id keeps the stored record's identity; a Boolean is left as it is.
    QTest::newRow("identity kept")
        << "TNotificacion"
        << R"({ "Asunto" : "a", "Comando" : "c", "Fecha" : { "$date" : 0 }, "FireDate" : { "$date" : 0 }, "Id" : 77, )"
           R"("Leido" : true, "Nombre" : "n", "Remitente" : "r", "RepeatInterval" : 3, "Texto" : "t", "Titulo" : "x" })"
        << false
        << R"({ "Asunto" : "", "Comando" : "", "Fecha" : { "$date" : -2209161600000 }, "FireDate" : { "$date" : -2209161600000 }, )"
           R"("Id" : 77, "Leido" : true, "Nombre" : "", "Remitente" : "", "RepeatInterval" : 0, "Texto" : "", "Titulo" : "" })";
}

void TestBaseJson::resetValues() {
    QFETCH(QString, cls);
    QFETCH(QString, json);
    QFETCH(bool, complete);
    QFETCH(QString, expected);
    // Compares the whole text, so a member that changed without being expected to is noticed as
    // well.
    QCOMPARE(apply(cls, json, [&](const qbx::RecordInfo& i, void* r) { qbx::resetValues(i, r, complete); }), expected);
}

void TestBaseJson::trimStrings() {
    TSolTras s = TSolTras::FromJSON(kTranshipment);
    // Tabs and line ends must go as well as blanks, and the sample text has none of them.
    s.transportista = QStringLiteral("\t TR \r\n");
    qbx::trimStrings(TSolTras::RecordInfo(), &s);
    QCOMPARE(s.aduana, QStringLiteral("0101"));
    QCOMPARE(s.transportista, QStringLiteral("TR"));
    QCOMPARE(s.Titulo->tituloTransporte, QStringLiteral(" BL-1 ")); // the object's own texts only

    TConsCargaDocImagenesResp c = TConsCargaDocImagenesResp::FromJSON(kImageState);
    c.modalidadCarga = QStringLiteral("  1 ");
    c.Documentos[0].referencia = QStringLiteral(" F-1 ");
    // The method of a descendant has to reach just as far as the free function: the record's own
    // texts, not those of the list entries.
    c.TrimStrings();
    QCOMPARE(c.modalidadCarga, QStringLiteral("1"));
    QCOMPARE(c.Documentos[0].referencia, QStringLiteral(" F-1 "));
}

void TestBaseJson::asignaValorACampo_data() {
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("member"); // the member expected in the written text
    // If this file is missing the text is empty, and the rows built from it fail on their expected
    // member.
    const QString transit = fixture(QStringLiteral("respuesta_transito.json"));
    QTest::newRow("own text") << "TSolTras" << kTranshipment << "Faduana" << QVariant(QStringLiteral("0202"))
                              << R"("aduana" : "0202")";
    // The value is converted to the type of the field: the text "99" ends up as the number 99.
    // Reading from a JSON object is stricter and refuses a text for a number.
    QTest::newRow("own number from text")
        << "TSolTras" << kTranshipment << "FidDeclarante" << QVariant(QStringLiteral("99")) << R"("idDeclarante" : 99)";
    // 1970-01-02 at midnight UTC is one day after the epoch, 86400000 ms. The value is given in
    // UTC so that the result does not depend on the time zone of the machine.
    QTest::newRow("date from a date-time")
        << "TSolTras" << kTranshipment << "FfechaPartida"
        << QVariant(QDateTime(QDate(1970, 1, 2), QTime(0, 0), Qt::UTC)) << R"("fechaPartida" : { "$date" : 86400000 })";
    // The name is given without a path; when the record has no such field of its own, its child
    // records are searched.
    QTest::newRow("inside a child record") << "TSolTras" << kTranshipment << "FtituloTransporte"
                                           << QVariant(QStringLiteral("BL-2")) << R"("tituloTransporte" : "BL-2")";
    // Names here are field names, the property name with an F in front. An unmatched name is
    // ignored without an error, so a caller gets no sign of a misspelling.
    QTest::newRow("name without F: nothing")
        << "TSolTras" << kTranshipment << "aduana" << QVariant(QStringLiteral("X")) << R"("aduana" : " 0101 ")";
    // Two child records hold the name: each level sets its own first match.
    QString twoParts = transit;
    // Puts in a second child record with the same field. The replacement depends on the exact
    // spacing of the stored file; if the text were not found, nothing would change and the count
    // of 2 in the test would fail.
    twoParts.replace(QStringLiteral(R"("RetDtiResp" : null)"),
                     QStringLiteral(R"("RetDtiResp" : { "matriculaTransporte" : "C" })"));
    // The members after the new value tie the match to the record from the file, as the inserted
    // one gives only its matriculaTransporte.
    QTest::newRow("each child level")
        << "TRespuestaDti" << twoParts << "FmatriculaTransporte" << QVariant(QStringLiteral("NUEVA"))
        << R"("matriculaTransporte" : "NUEVA", "nroEjesTransporte" : 3, "marcaTransporte")";
    // The first match of a level ends it: the pending transaction after it keeps its number.
    QTest::newRow("first match ends the level")
        << "TRespuestaDti" << transit << "FnroTransaccion" << QVariant(QStringLiteral("TX-1"))
        << R"("nroTransaccion" : "TX-1", "texto" : "Consulta exitosa", )"
           R"("XMLSol" : "<sol/>", "XMLResp" : "<resp/>", "DatErr" : null, )"
           R"("TrnPend" : { "nroTransaccion" : "TX-41" })";
}

void TestBaseJson::asignaValorACampo() {
    QFETCH(QString, cls);
    QFETCH(QString, json);
    QFETCH(QString, campo);
    QFETCH(QVariant, value);
    QFETCH(QString, member);
    const QString out =
        apply(cls, json, [&](const qbx::RecordInfo& i, void* r) { TBaseJSON::AsignaValorACampo(i, r, campo, value); });
    // Looks for a fragment, since the whole text would be long, and prints the full output when it
    // is not there.
    QVERIFY2(out.contains(member), qPrintable(out));
    // The fragment alone shows one changed record. Counting finds the second one, which a search
    // stopping after the first child would miss.
    if (QTest::currentDataTag() == QLatin1String("each child level")) {
        // Both parts took it; the transport means inside a list, which the walk does not
        // enter, kept its own.
        QCOMPARE(out.count(QStringLiteral("\"matriculaTransporte\" : \"NUEVA\"")), 2);
        QVERIFY(out.contains(QStringLiteral(R"("matriculaTransporte" : "C123ABC")")));
    }
}

void TestBaseJson::assign_data() {
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    // Three rules in one row: an empty source text leaves "keep" in place, " liq-1 " arrives as
    // "LIQ-1", and 0.0 replaces 5.0 because a zero is a value, not a gap.
    QTest::newRow("texts trimmed and upper-cased, empty ones left out")
        << "TPagoNTResp"
        << R"({ "declaracion" : "keep", "idLiquidacion" : "old", "saldoActual" : 5.0 })"
        << R"({ "declaracion" : "", "idLiquidacion" : " liq-1 ", "saldoActual" : 0.0 })"
        << R"({ "declaracion" : "keep", "idLiquidacion" : "LIQ-1", "saldoActual" : 0.0 })";
    // NaN stands for no value, so the 5.0 stays. The texts are missing from the source and count
    // as empty.
    QTest::newRow("not a number left out") << "TPagoNTResp"
                                           << R"({ "declaracion" : "", "idLiquidacion" : "", "saldoActual" : 5.0 })"
                                           << R"({ "saldoActual" : NaN })"
                                           << R"({ "declaracion" : "", "idLiquidacion" : "", "saldoActual" : 5.0 })";
    // idDeclarante goes from 12 to 0 and the date to the epoch, while transportista, which the
    // source lacks, stays. A null Titulo in the source does not remove the one in the target.
    QTest::newRow("numbers copied, lists and children left alone")
        << "TSolTras" << kTranshipment
        << R"({ "idDeclarante" : 0, "aduana" : "0303", "fechaPartida" : { "$date" : 0 }, "Titulo" : null })"
        << R"({ "idDeclarante" : 0, "aduana" : "0303", "transportista" : "TR", "medioTrn" : "", "paisDestinoTrn" : "", )"
           R"("nomMedioTrn" : "", "manifiestoImpo" : "", "fechaPartida" : { "$date" : 0 }, "comentario" : "", )"
           R"("Titulo" : { "tituloTransporte" : " BL-1 ", "Lineas" : [{ "nroLinea" : 1, "marcas" : "", "cantidad" : 5, )"
           R"("pesoBruto" : 2.5 }] } })";
}

void TestBaseJson::assign() {
    QFETCH(QString, cls);
    QFETCH(QString, target);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QString out;
    // One RecordInfo describes both target and source, and the source is an untyped pointer. It
    // must therefore be of the class that apply uses for the target, which is why the branches
    // repeat the class choice.
    if (cls == QLatin1String("TPagoNTResp")) {
        const TPagoNTResp s = TPagoNTResp::FromJSON(source);
        out = apply(cls, target, [&](const qbx::RecordInfo& i, void* r) { qbx::assignRecord(i, r, &s); });
    } else {
        const TSolTras s = TSolTras::FromJSON(source);
        out = apply(cls, target, [&](const qbx::RecordInfo& i, void* r) { qbx::assignRecord(i, r, &s); });
    }
    QCOMPARE(out, expected);

    // Through a descendant of TBaseJSON.
    TConsCargaDocImagenesResp a = TConsCargaDocImagenesResp::FromJSON(kImageState);
    // Only two members are set. The others are at their defaults, so the empty idDeclaracion and
    // the empty list in b must leave those of a untouched.
    TConsCargaDocImagenesResp b;
    b.modalidadCarga = QStringLiteral("x1");
    b.cantidadImaDocsTotales = 9;
    a.Assign(b);
    QCOMPARE(a.idDeclaracion, QStringLiteral("DEC-1"));
    QCOMPARE(a.modalidadCarga, QStringLiteral("X1"));
    QCOMPARE(a.cantidadImaDocsTotales, 9);
    QCOMPARE(a.Documentos.size(), 1);
}

void TestBaseJson::getValue_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("own text") << "Ftexto" << QVariant(QStringLiteral("Consulta exitosa"));
    QTest::newRow("own number") << "FNroTrans" << QVariant(7);
    // Dates come out as a day number with the time as a fraction: 45366 is 2024-03-15, counted
    // from 1899-12-30, and 0.4375 of a day is 10:30.
    QTest::newRow("own date") << "FFechaHoraTrans" << QVariant(45366.4375);
    // The part before the dot is the class name of a child record, not the name of the member that
    // holds it.
    QTest::newRow("class and field") << "TRetMTDtiResp.FmatriculaTransporte" << QVariant(QStringLiteral("C123ABC"));
    QTest::newRow("Double of a part") << "TGenSttResp.FimporteAPagar" << QVariant(1234.5);
    // A child asked for by its own name is converted to its JSON object, not given as a record, so
    // changing the result does not change the record.
    QTest::newRow("child record as its object form")
        << "FTrnPend" << QVariant(QJsonObject{{QStringLiteral("nroTransaccion"), QStringLiteral("TX-41")}});
    QTest::newRow("empty child record") << "FDatErr" << QVariant();
    // The class before the dot limits the search. The field exists, but in TRetMTDtiResp, so the
    // answer is an invalid QVariant, the same as for an unknown name.
    QTest::newRow("field of another class") << "TGenSttResp.FmatriculaTransporte" << QVariant();
    // Entries of lists cannot be reached by class name, just as AsignaValorACampo does not enter
    // lists.
    QTest::newRow("inside a list: not walked") << "TItemMedioTransporteDTI.FidTransito" << QVariant();
    QTest::newRow("property name without F") << "texto" << QVariant();
    QTest::newRow("no such field") << "Fnada" << QVariant();
}

void TestBaseJson::getValue() {
    QFETCH(QString, path);
    QFETCH(QVariant, expected);
    const TRespuestaDti r = TRespuestaDti::FromJSON(fixture(QStringLiteral("respuesta_transito.json")));
    QCOMPARE(qbx::fieldValue(TRespuestaDti::RecordInfo(), &r, path), expected);
}

void TestBaseJson::hasValue_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("expected");
    QTest::newRow("text") << "idDeclaracion" << true;
    QTest::newRow("empty text") << "modalidadCarga" << false;
    QTest::newRow("number above 0") << "cantidadImaDocsTotales" << true;
    QTest::newRow("zero") << "cantidadImaDocsFaltantes" << false;
    // Plain numbers have a value only above zero, so -1 counts as empty just like 0.
    QTest::newRow("negative") << "cantidadImaEtiqTotales" << false;
    // False although the sample has one entry in Documentos: a list is not reported as a value
    // whatever it holds.
    QTest::newRow("list") << "Documentos" << false;
    QTest::newRow("no such property") << "nada" << false;
    // HasValue takes property names, without the F that fieldValue and AsignaValorACampo require.
    // Mixing them up gives false, not an error.
    QTest::newRow("field name with F") << "FidDeclaracion" << false;
}

void TestBaseJson::hasValue() {
    QFETCH(QString, property);
    QFETCH(bool, expected);
    const TConsCargaDocImagenesResp c = TConsCargaDocImagenesResp::FromJSON(kImageState);
    QCOMPARE(TBaseJSON::HasValue(TConsCargaDocImagenesResp::RecordInfo(), &c, property), expected);

    // Child records and amounts count when present.
    if (QTest::currentDataTag() == QLatin1String("text")) {
        TItemDti item;
        QVERIFY(!TBaseJSON::HasValue(TItemDti::RecordInfo(), &item, u"cantCancelar"));
        // An optional amount counts as soon as it is present, even at 0, where a plain number at 0
        // would not.
        item.cantCancelar = TDouble{0};
        QVERIFY(TBaseJSON::HasValue(TItemDti::RecordInfo(), &item, u"cantCancelar"));
        TSolTras s;
        QVERIFY(!TBaseJSON::HasValue(TSolTras::RecordInfo(), &s, u"Titulo"));
        // A child record counts once it exists, even with all its members at their defaults.
        s.Titulo.emplace();
        QVERIFY(TBaseJSON::HasValue(TSolTras::RecordInfo(), &s, u"Titulo"));
    }
}

void TestBaseJson::properties_data() {
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("names");
    QTest::newRow("descendant") << "TConsCargaDocImagenesResp"
                                << "idDeclaracion modalidadCarga cantidadImaDocsTotales cantidadImaDocsFaltantes "
                                   "cantidadImaEtiqTotales cantidadImaEtiqFaltantes Documentos";
    // The members of the base class come before those of the class itself, which matters wherever
    // the order of the list is relied on.
    QTest::newRow("base first") << "TRespuestaDep"
                                << "FechaHoraTrans NroTrans fechaHoraTrn nroTransaccion texto XMLSol XMLResp DatErr "
                                   "TrnPend IngDepResp SalDepResp SolReenvResp AvFalDepResp IngDeaResp SalDeaResp "
                                   "SolTDepResp RetLbsResp";
    // Public data fields are not properties.
    QTest::newRow("data fields left out") << "TEvtDua"
                                          << "declaracion";
}

void TestBaseJson::properties() {
    QFETCH(QString, cls);
    QFETCH(QString, names);
    // Any name but the first two falls through to TConsCargaDocImagenesResp, so a new row needs
    // its own branch.
    const qbx::RecordInfo& info = cls == QLatin1String("TRespuestaDep") ? TRespuestaDep::RecordInfo()
                                  : cls == QLatin1String("TEvtDua")     ? TEvtDua::RecordInfo()
                                                                        : TConsCargaDocImagenesResp::RecordInfo();
    QCOMPARE(TBaseJSON::GetProperties(info).join(QLatin1Char(' ')), names);
    // Runs for each class, also for TEvtDua, which has no Documentos: the name is returned as
    // given, with no F added and no check that it exists.
    QCOMPARE(TBaseJSON::GetFieldName(info, QStringLiteral("Documentos")), QStringLiteral("Documentos"));
}

void TestBaseJson::objectForm() {
    const TConsCargaDocImagenesResp c = TConsCargaDocImagenesResp::FromJSON(kImageState);
    const QJsonObject o = c.ToJSONObject();
    QCOMPARE(o.value(QLatin1String("cantidadImaDocsTotales")).toInt(), 3);
    const QJsonObject doc = o.value(QLatin1String("Documentos")).toArray().at(0).toObject();
    // Bytes have two forms: an array of numbers in the object, here 0 and 255, and a $binary
    // member with Base64 in the text. Each reader has to be given its own form.
    QCOMPARE(doc.value(QLatin1String("Imagenes")).toArray().at(0).toObject().value(QLatin1String("Imagen")).toArray(),
             (QJsonArray{0, 255}));
    QVERIFY(TConsCargaDocImagenesResp::FromJSONO(o) == c);
    const TConsCargaDocImagenesResp copy = c.Clona();
    QCOMPARE(copy.ToJSON(), kImageState);

    // Dates go as ISO texts in UTC, absent amounts as null; everything comes back.
    const TRespuestaDti r = TRespuestaDti::FromJSON(fixture(QStringLiteral("respuesta_transito.json")));
    const QJsonObject ro = qbx::recordToJsonObject(TRespuestaDti::RecordInfo(), &r);
    QCOMPARE(ro.value(QLatin1String("FechaHoraTrans")).toString(), QStringLiteral("2024-03-15T10:30:00.000Z"));
    TRespuestaDti back;
    qbx::recordFromJsonObject(TRespuestaDti::RecordInfo(), &back, ro);
    // The comparison goes through the text form, so it also shows that the ISO dates came back to
    // the same milliseconds.
    QCOMPARE(back.ToJSON(), r.ToJSON());
    TDatDti t = TDatDti::FromJSON(fixture(QStringLiteral("transito.json")));
    // JSON has no NaN, so this value has to survive in another way. A plain comparison of doubles
    // would never find two NaN equal, so the check on tback below also rests on the record's own
    // equality.
    t.pesoTransporteKg = std::numeric_limits<double>::quiet_NaN();
    const QJsonObject to = qbx::recordToJsonObject(TDatDti::RecordInfo(), &t);
    QVERIFY(to.value(QLatin1String("Items")).toArray().at(1).toObject().value(QLatin1String("cantCancelar")).isNull());
    TDatDti tback;
    qbx::recordFromJsonObject(TDatDti::RecordInfo(), &tback, to);
    QVERIFY(tback == t);
    QVERIFY(tback.Bultos_Specified());

    // Members the object lacks leave their fields alone.
    TConsCargaDocImagenesResp partial = c;
    // Reads into an existing record and does not reset it first. FromJSONO, in contrast, builds a
    // new one.
    partial.FromJSONObject(QJsonObject{{QStringLiteral("modalidadCarga"), QStringLiteral("5")}});
    QCOMPARE(partial.modalidadCarga, QStringLiteral("5"));
    QCOMPARE(partial.idDeclaracion, QStringLiteral("DEC-1"));
}

void TestBaseJson::fromJsonObjectErrors_data() {
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("no object") << QJsonValue() << "JSON Invalido";
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "JSON Invalido";
    QTest::newRow("array") << QJsonValue(QJsonArray{1}) << "JSON Invalido";
    // No conversion is tried: a text is refused for a number and, in the next row, a number for a
    // text. The message names the type of the field.
    QTest::newRow("number from text") << QJsonValue(QJsonObject{
                                             {QStringLiteral("cantidadImaDocsTotales"), QStringLiteral("tres")}})
                                      << "Unsupported Int32 deserialization type";
    QTest::newRow("text from number") << QJsonValue(QJsonObject{{QStringLiteral("idDeclaracion"), 5}})
                                      << "Unsupported String deserialization type";
    // 256 is the first number that does not fit in a byte; it must be refused, not cut to 0. The
    // value sits three levels deep, so the error also has to come up through two lists.
    QTest::newRow("byte out of range")
        << QJsonValue(QJsonObject{
               {QStringLiteral("Documentos"),
                QJsonArray{QJsonObject{{QStringLiteral("Imagenes"),
                                        QJsonArray{QJsonObject{{QStringLiteral("Imagen"), QJsonArray{256}}}}}}}}})
        << "Unsupported TBytes deserialization type";
    QTest::newRow("list from object") << QJsonValue(QJsonObject{{QStringLiteral("Documentos"), QJsonObject{}}})
                                      << "Unsupported Object deserialization type";
}

void TestBaseJson::fromJsonObjectErrors() {
    QFETCH(QJsonValue, value);
    QFETCH(QString, error);
    try {
        TConsCargaDocImagenesResp::FromJSONO(value);
        // Reached only when nothing was thrown; without it such a row would pass unnoticed.
        QFAIL("no error");
    } catch (const qbx::Error& e) {
        QCOMPARE(e.message(), error);
    }
}

void TestBaseJson::fromJson() {
    // An empty text gives an empty record; a bad one the reader's error.
    QCOMPARE(TConsCargaDocImagenesResp::FromJSON(QString()).ToJSON(), TConsCargaDocImagenesResp().ToJSON());
    // An empty text must leave the list empty too, not with one blank entry.
    QCOMPARE(TConsCargaManImagenesResp::FromJSON(QString()).Documentos.size(), 0);
    QCOMPARE(TConsCargaDocImagenesResp::FromJSON(kImageState).ToJSON(), kImageState);
    try {
        // The text reader is checked for its type errors as well: a Boolean is not taken as 1, and
        // the wording is the same as from the object form.
        TConsCargaDocImagenesResp::FromJSON(u"{ \"cantidadImaDocsTotales\" : true }");
        QFAIL("no error");
    } catch (const qbx::Error& e) {
        QCOMPARE(e.message(), QStringLiteral("Unsupported Int32 deserialization type"));
    }
}

void TestBaseJson::saveToFile_data() {
    // Null and empty differ here: only a null array means that no file is created beforehand.
    QTest::addColumn<QByteArray>("before"); // what the file held; null: no file
    QTest::addColumn<bool>("inMissingFolder");
    QTest::newRow("new file") << QByteArray() << false;
    // Far longer than the saved text, so a save that did not shorten the file would leave a tail
    // of x behind.
    QTest::newRow("replaces a longer file") << QByteArray(10000, 'x') << false;
    QTest::newRow("missing folder") << QByteArray("old") << true;
}

void TestBaseJson::saveToFile() {
    QFETCH(QByteArray, before);
    QFETCH(bool, inMissingFolder);
    QTemporaryDir dir;
    // filePath only joins the names and creates nothing, so the longer path really points into
    // folders that do not exist.
    const QString path =
        dir.filePath(inMissingFolder ? QStringLiteral("no/such/folder/estado.json") : QStringLiteral("estado.json"));
    if (!before.isNull() && !inMissingFolder) {
        // The block closes the file before the save, so its content is on disk and the handle is
        // gone when SaveToFile runs.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    TConsCargaDocImagenesResp c = TConsCargaDocImagenesResp::FromJSON(kImageState);
    c.idDeclaracion = QStringLiteral("Declaración ñ");
    try {
        c.SaveToFile(path);
        // Reaching this after a save into the missing folder is a failure: the save must throw and
        // not return quietly.
        QVERIFY(!inMissingFolder);
    } catch (const qbx::Error& e) {
        QVERIFY2(inMissingFolder, qPrintable(e.message()));
        // The path has to be in the message, since the caller may have nothing else to tell the
        // user which file failed.
        QVERIFY(e.message().contains(path));
        return;
    }
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QCOMPARE(bytes, c.ToJSON().toUtf8()); // no byte-order mark, nothing of the old file
    QVERIFY(bytes.contains("Declaraci\\u00f3n \\u00f1"));
}

// Creates a core application without a GUI, so the tests also run on a machine without a display.
QTEST_GUILESS_MAIN(TestBaseJson)
#include "test_basejson.moc"
