// Merging items, the cent rounding of tax totals and the order of declaration lists.

#include "Globales_Sumas.h"

#include <QRegularExpression>
#include <QtTest>

using namespace qbx;

namespace {

// Absent prints as "-" and zero as "0", so the tables can tell the two apart. Fifteen digits hide
// the binary noise of sums.
QString show(const std::optional<TDouble>& v) {
    return v ? QString::number(v->Valor, 'g', 15) : QStringLiteral("-");
}

// The reverse of show(). Only a lone "-" means absent; "-0.5" is read as a negative number.
std::optional<TDouble> parse(const QString& text) {
    if (text == u"-")
        return std::nullopt;
    return TDouble{text.toDouble()};
}

// Tax totals written as "concept/obligation/amount;..." and read back the same way.
QList<TTribDec> tributos(const QString& text) {
    QList<TTribDec> list;
    // Empty parts are skipped so that an empty text gives an empty list. Without that, it would
    // give one part with no "/" in it, and reading its second field would be out of range.
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList f = part.split(u'/');
        TTribDec t;
        t.concepto = f.at(0);
        t.tipoObligacion = f.at(1);
        t.importe = f.at(2).toDouble();
        list.append(t);
    }
    return list;
}

// Writes the entries in list order, so one text comparison checks both the amounts and the order
// after the call.
QString texto(const QList<TTribDec>& list) {
    QStringList parts;
    for (const TTribDec& t : list)
        parts.append(t.concepto + u'/' + t.tipoObligacion + u'/' + QString::number(t.importe, 'g', 15));
    return parts.join(u';');
}

// Form boxes as the catalog gives them: the box and its check digit; "XXX" has none.
CasillasTributo casillas() {
    // As text, the boxes sort as DAI 1013, SEL 1047, ISV 1115, STD 1209. The expected orders in
    // the tables rest on this.
    CasillasTributo c;
    c.TipoMan = QStringLiteral("M");
    // The callback also checks how it is called: no tariff code, rate 0, and the "M" stored in
    // TipoMan passed on as the last argument. Any other call gets a text that is not a box.
    c.BuscaCasillaConceptoTax = [](const QString& concepto, const QString& arancel, int tasa, const QString& medio) {
        if (!arancel.isEmpty() || tasa != 0 || medio != u"M")
            return QStringLiteral("bad call");
        if (concepto == u"DAI")
            return QStringLiteral("1013");
        if (concepto == u"SEL")
            return QStringLiteral("1047");
        if (concepto == u"ISV")
            return QStringLiteral("1115");
        if (concepto == u"STD")
            return QStringLiteral("1209");
        // An unknown concept gives an empty box, which the rounding has to cope with.
        return QString();
    };
    return c;
}

// The id records the position at which a declaration was created, so the order after sorting can
// be read from the ids alone.
TDatDec creada(int id, double fechaAlta) {
    TDatDec d;
    d.NroId = id;
    d.FechaAlta = fechaAlta;
    return d;
}

} // namespace

class TestRulesSumas : public QObject {
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void sumaAmounts_data() {
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("fuente");
        QTest::addColumn<QString>("resultado");
        // An absent amount adds nothing, on either side, and the side that is present decides the
        // result.
        QTest::newRow("source without freight") << "10"
                                                << "-"
                                                << "10";
        QTest::newRow("destination without freight") << "-"
                                                     << "5"
                                                     << "5";
        // Two absent amounts must stay absent; a result of "0" would make up an amount that nobody
        // entered.
        QTest::newRow("both absent") << "-"
                                     << "-"
                                     << "-";
        QTest::newRow("decimal sum") << "0.1"
                                     << "0.2"
                                     << "0.3";
        QTest::newRow("negative") << "1.25"
                                  << "-0.5"
                                  << "0.75";
    }
    void sumaAmounts() {
        QFETCH(QString, destino);
        QFETCH(QString, fuente);
        QFETCH(QString, resultado);
        // Each pair is tried on an amount of money and on a weight at once, since both are
        // expected to follow the same rule.
        TItemDec d, f;
        d.importeFlete = parse(destino);
        f.importeFlete = parse(fuente);
        d.pesoNeto = parse(destino);
        f.pesoNeto = parse(fuente);
        SumaTItemDec(d, f, false);
        QCOMPARE(show(d.importeFlete), resultado);
        QCOMPARE(show(d.pesoNeto), resultado);
    }

    void sumaAddsEachQuantityToItself() {
        TItemDec d, f;
        // The numbers are chosen so that a mix-up shows: 1 + 2 = 3 and 10 + 20 = 30, while
        // crossing the two quantities would give 21 and 12.
        d.cantComercial = TDouble{1};
        d.cantEstadistica = TDouble{10};
        f.cantComercial = TDouble{2};
        f.cantEstadistica = TDouble{20};
        // From here on the destination has no value of its own, so each sum must equal the
        // source's number; the differing values reveal a field added to the wrong place.
        f.cantBultos = TDouble{3};
        f.importeFOB = TDouble{4};
        f.importeSeguro = TDouble{5};
        f.importeOGastos = TDouble{6};
        f.importeAlmacenaje = TDouble{7};
        f.pesoBruto = TDouble{8};
        // The two adjustments are not merged: the source has 9 in both, and the destination is
        // expected to stay without them.
        f.ajusteAIncluir = TDouble{9};
        f.ajusteADeducir = TDouble{9};
        const TItemDec fuente = f;
        SumaTItemDec(d, f, false);
        // Merging must leave the source as it was; only the destination changes.
        QCOMPARE(f, fuente);
        QCOMPARE(show(d.cantComercial), QStringLiteral("3"));
        QCOMPARE(show(d.cantEstadistica), QStringLiteral("30"));
        QCOMPARE(show(d.cantBultos), QStringLiteral("3"));
        QCOMPARE(show(d.importeFOB), QStringLiteral("4"));
        QCOMPARE(show(d.importeSeguro), QStringLiteral("5"));
        QCOMPARE(show(d.importeOGastos), QStringLiteral("6"));
        QCOMPARE(show(d.importeAlmacenaje), QStringLiteral("7"));
        QCOMPARE(show(d.pesoBruto), QStringLiteral("8"));
        QCOMPARE(show(d.ajusteAIncluir), QStringLiteral("-"));
        QCOMPARE(show(d.ajusteADeducir), QStringLiteral("-"));
    }

    void sumaTexts_data() {
        QTest::addColumn<bool>("acumular");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("fuente");
        QTest::addColumn<QString>("resultado");
        // A description holds up to 200 characters. A text of 195 leaves room for the joining
        // blank and four more.
        const QString a195(195, u'A');
        const QString b10(10, u'B');
        QTest::newRow("joined") << true << "CAJAS"
                                << "ROJAS"
                                << "CAJAS ROJAS";
        // Both texts are trimmed before joining, so exactly one blank ends up between them.
        QTest::newRow("trimmed") << true << " CAJAS  "
                                 << "  ROJAS "
                                 << "CAJAS ROJAS";
        // 195 + 1 blank + 4 = 200: the source is cut to "BBBB" instead of being refused as a
        // whole.
        QTest::newRow("what fits of the source") << true << a195 << b10 << a195 + " BBBB";
        QTest::newRow("exactly 200") << true << a195 << "BBBB" << a195 + " BBBB";
        // The room left is counted on the destination as stored, trailing blanks included.
        QTest::newRow("stored length counts") << true << a195.left(190) + "     " << b10 << a195.left(190) + " BBBB";
        QTest::newRow("empty source adds a blank") << true << "CAJAS"
                                                   << ""
                                                   << "CAJAS ";
        // With 201 characters stored there is no room left. The text is then not touched at all,
        // and even its trailing blank remains.
        QTest::newRow("full destination stays") << true << QString(200, u'A') + " "
                                                << "ROJAS" << QString(200, u'A') + " ";
        QTest::newRow("kept without joining") << false << "CAJAS"
                                              << "ROJAS"
                                              << "CAJAS";
        // A destination of blanks alone counts as empty. It takes the source's text, trimmed, even
        // when joining is off.
        QTest::newRow("taken when empty") << false << "   "
                                          << " ROJAS "
                                          << "ROJAS";
    }
    void sumaTexts() {
        QFETCH(bool, acumular);
        QFETCH(QString, destino);
        QFETCH(QString, fuente);
        QFETCH(QString, resultado);
        TItemDec d, f;
        d.descripcion = destino;
        f.descripcion = fuente;
        SumaTItemDec(d, f, acumular);
        QCOMPARE(d.descripcion, resultado);
    }

    void sumaComments() {
        TItemDec d, f;
        // Comments have a limit of 500: 495 + 1 blank + 4 letters of the source fill it exactly.
        d.comentario = QString(495, u'C');
        f.comentario = QStringLiteral("OBSERVACION");
        SumaTItemDec(d, f, true);
        QCOMPARE(d.comentario, QString(495, u'C') + QStringLiteral(" OBSE"));
        QCOMPARE(d.comentario.size(), 500);

        // Without joining, an empty description takes the source's description and comment.
        TItemDec e, g;
        e.comentario = QStringLiteral("PROPIO");
        g.descripcion = QStringLiteral("ROJAS");
        g.comentario = QStringLiteral(" DE LA FUENTE ");
        // It is the description that decides. It is empty here, so the comment is replaced too,
        // although the destination had "PROPIO" of its own.
        SumaTItemDec(e, g, false);
        QCOMPARE(e.comentario, QStringLiteral("DE LA FUENTE"));
        TItemDec h;
        h.descripcion = QStringLiteral("CAJAS");
        h.comentario = QStringLiteral("PROPIO");
        // This destination has a description, so both of its texts stay and the source's comment
        // is dropped.
        SumaTItemDec(h, g, false);
        QCOMPARE(h.comentario, QStringLiteral("PROPIO"));
    }

    void sumaMergesListsWithoutDuplicates() {
        TItemDec d, f;
        TVentaja v;
        v.codVentaja = QStringLiteral("000");
        d.Ventajas = {v};
        TVentaja v2;
        v2.codVentaja = QStringLiteral("025");
        // The first entry is already in the destination and the second comes twice. Each one must
        // be checked against the list as it grows; comparing with the original destination alone
        // would add "025" two times.
        f.Ventajas = {v, v2, v2};
        TDocumento doc;
        doc.codDocumento = QStringLiteral("001");
        doc.referencia = QStringLiteral("F-1");
        d.Documentos = {doc};
        // A document is a duplicate only when code and reference both match, so the same code with
        // reference F-2 is added.
        TDocumento otraRef = doc;
        otraRef.referencia = QStringLiteral("F-2");
        f.Documentos = {doc, otraRef};
        TInfoComp info;
        info.codDatoComp = QStringLiteral("C140");
        info.valor = QStringLiteral("VIN1");
        info.IdSolicitud = QStringLiteral("-2");
        f.InfoComp = {info};
        // The last argument concerns how texts are joined; lists are merged even when it is false.
        SumaTItemDec(d, f, false);
        QCOMPARE(d.Ventajas.size(), 2);
        QCOMPARE(d.Ventajas.at(1).codVentaja, QStringLiteral("025"));
        QCOMPARE(d.Documentos.size(), 2);
        QCOMPARE(d.Documentos.at(1).referencia, QStringLiteral("F-2"));
        QCOMPARE(d.InfoComp.size(), 1);
        QCOMPARE(d.InfoComp.at(0).valor, QStringLiteral("VIN1"));
        QVERIFY(d.InfoComp.at(0).IdSolicitud.isEmpty()); // a copy of the entry, not the entry
    }

    void rodendeaValoresTributos_data() {
        QTest::addColumn<QString>("lineas");
        QTest::addColumn<double>("totPagar");
        QTest::addColumn<QString>("resultado");
        // Cut to cents, the lines are 10.00 and 20.00, one cent short of 30.01. The third decimals
        // are 5 and 4, so the cent goes to DAI.
        QTest::newRow("lost cent to the larger third decimal")
            << "DAI/P/10.005;ISV/P/20.004" << 30.01 << "DAI/P/10.01;ISV/P/20";
        QTest::newRow("ordered by form box") << "ISV/P/20.004;DAI/P/10.005" << 30.01 << "DAI/P/10.01;ISV/P/20";
        // The cut lines add up to 30, more than the 29 to pay. No cent is handed out, and none is
        // taken away to reach the total.
        QTest::newRow("cut above the total changes only the cut")
            << "DAI/P/10.005;ISV/P/20.004" << 29.0 << "DAI/P/10;ISV/P/20";
        // Both third decimals are 5 and one cent is missing from 3.01. DAI comes first by box, so
        // it gets the cent although it stands second in the input.
        QTest::newRow("equal digits go by box") << "ISV/P/1.005;DAI/P/2.005" << 3.01 << "DAI/P/2.01;ISV/P/1";
        QTest::newRow("every lost cent handed out") << "ISV/P/1.005;DAI/P/2.005" << 3.02 << "DAI/P/2.01;ISV/P/1.01";
        // Rounded to four decimals before the cut: 1.00996 is 1.010, not 1.009.
        QTest::newRow("rounded, then cut") << "DAI/P/1.00996;ISV/P/2.0055" << 3.02 << "DAI/P/1.01;ISV/P/2.01";
        // Exempt (E), zero and negative lines keep even their third decimals, and the large
        // difference to 100 is not spread over them. They are still put in box order.
        QTest::newRow("exempt and zero lines keep their amounts")
            << "SEL/P/0;DAI/E/10.555;ISV/P/-1.005" << 100.0 << "DAI/E/10.555;SEL/P/0;ISV/P/-1.005";
        // STD is rounded on its own, from 5.005 to 5.01. DAI gets one cent although far more is
        // missing from 100, so a line receives at most one.
        QTest::newRow("STD is rounded and gets no cent") << "STD/P/5.005;DAI/P/1" << 100.0 << "DAI/P/1.01;STD/P/5.01";
        // 0.29 x 100 is 28.999... in binary: counting cents must not lose one.
        QTest::newRow("cents of binary fractions") << "DAI/P/0.29;ISV/P/1.005" << 1.29 << "DAI/P/0.29;ISV/P/1";
        // The total is cut, not rounded: 0.8799 counts as 0.87, which is 0.29 + 0.58. Rounding it
        // to 0.88 would hand out a cent too many.
        QTest::newRow("total cut to cents") << "DAI/P/0.29;ISV/P/0.58" << 0.8799 << "DAI/P/0.29;ISV/P/0.58";
        // A missing box does not exclude the line: 1.005 is cut to 1.00 and then receives the
        // missing cent.
        QTest::newRow("concept without box") << "XXX/P/1.005" << 1.01 << "XXX/P/1.01";
        QTest::newRow("nothing to pay") << "" << 10.0 << "";
    }
    void rodendeaValoresTributos() {
        QFETCH(QString, lineas);
        QFETCH(double, totPagar);
        QFETCH(QString, resultado);
        QList<TTribDec> list = tributos(lineas);
        RodendeaValoresTributos(list, totPagar, casillas());
        QCOMPARE(texto(list), resultado);
    }

    void rodendeaWithoutCatalogKeepsOrder() {
        QList<TTribDec> list = tributos(QStringLiteral("ISV/P/20.004;DAI/P/10.005"));
        // A default CasillasTributo has no callback to ask for boxes. The input order stays, but
        // the missing cent is still handed out by third decimal, so DAI gets it from second place.
        RodendeaValoresTributos(list, 30.01, CasillasTributo{});
        QCOMPARE(texto(list), QStringLiteral("ISV/P/20;DAI/P/10.01"));
    }

    void sorteaDatDecs_data() {
        QTest::addColumn<QList<double>>("fechas");
        QTest::addColumn<QList<int>>("orden");
        // The expected values are ids, which count from 1 in input order: the earliest date is the
        // second one, then the third, then the first.
        QTest::newRow("ascending") << QList<double>{45003, 45001, 45002} << QList<int>{2, 3, 1};
        // The fraction of the number is the time of day, so two declarations of the same day are
        // ordered by it.
        QTest::newRow("time of day counts") << QList<double>{45001.75, 45001.25} << QList<int>{2, 1};
        // The exchange sort may swap declarations created at the same time.
        QTest::newRow("equal times") << QList<double>{45002, 45002, 45001} << QList<int>{3, 2, 1};
        QTest::newRow("empty") << QList<double>{} << QList<int>{};
    }
    void sorteaDatDecs() {
        QFETCH(QList<double>, fechas);
        QFETCH(QList<int>, orden);
        QList<TDatDec> list;
        for (int i = 0; i < fechas.size(); ++i)
            list.append(creada(i + 1, fechas.at(i)));
        SorteaDatDecs(list);
        // Only the ids are compared, so a failure shows the order directly.
        QList<int> ids;
        for (const TDatDec& d : list)
            ids.append(d.NroId);
        QCOMPARE(ids, orden);
    }
};

// No GUI is needed to run these tests. The moc file below supplies the meta-object code for the
// class declared in this source file.
QTEST_GUILESS_MAIN(TestRulesSumas)
#include "test_rules_sumas.moc"
