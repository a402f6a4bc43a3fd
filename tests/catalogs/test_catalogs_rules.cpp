// Field-presence rules of a regime and of a manifest type, a rule query that fails, and how a
// rule marks an editor's control.

#include "catalog_fixture.h"
#include "qbx_combocodigos.h"

#include <QtTest/QtTest>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <cstring>

using namespace qbxtest;

namespace {

// The rule text at a path such as "Caratula.aduana" or "Titulo.Linea.marcas".
QString ruleAt(const qbx::RecordInfo& info, void* record, const QString& path) {
    // Splits off the first path segment: "Titulo.Linea.marcas" gives head "Titulo" and rest
    // "Linea.marcas". At the last segment rest is empty, so a path that stops at a sub-record,
    // such as "Titulo", looks for an empty field name one level down and normally ends in
    // "<unknown>".
    const QString head = path.section(QLatin1Char('.'), 0, 0);
    const QString rest = path.section(QLatin1Char('.'), 1);
    // The field table ends with an entry whose name is null, so the loop needs no count.
    for (const qbx::FieldInfo* f = info.fields; f->name; ++f) {
        if (head != QLatin1String(f->name))
            continue;
        if (f->kind == qbx::FieldKind::S)
            return *static_cast<QString*>(f->member(record));
        // Integers become decimal text so that one string column of expected values can serve both
        // kinds of field.
        if (f->kind == qbx::FieldKind::I)
            return QString::number(*static_cast<qint32*>(f->member(record)));
        void* sub = f->sub().optGet(f->member(record));
        return sub ? ruleAt(f->sub(), sub, rest) : QStringLiteral("<none>");
    }
    // Reached when no field has the requested name, so a misspelt path in a data row shows up as a
    // failed comparison.
    return QStringLiteral("<unknown>");
}

} // namespace

// Most tests query one catalog that is opened once and left unchanged. The test that breaks tables
// works on its own copy, and the control test calls static functions only, so the tests do not
// depend on each other's results.
class TestCatalogRules : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot before the other tests, and it pairs each slot ending in _data with
    // the slot of the same name without the suffix.
    void initTestCase();
    void declarationRules_data();
    void declarationRules();
    void declarationDefaults();
    void manifestRules_data();
    void manifestRules();
    void failingRuleQueryKeepsDefaults();
    void verificaControl();

private:
    // Members are destroyed in reverse order, so m_ref goes before the fixture that created the
    // catalog it has open. Keep m_fx declared first.
    std::unique_ptr<CatalogFixture> m_fx;
    QString m_catalog;
    std::unique_ptr<TdmReferencias> m_ref;
};

void TestCatalogRules::initTestCase() {
    m_fx = std::make_unique<CatalogFixture>();
    // The path is kept because failingRuleQueryKeepsDefaults copies this catalog later.
    m_catalog = m_fx->createCatalog(QStringLiteral("catalogo.fdb"), {QStringLiteral("catalogo.sql")});
    m_ref = m_fx->open(m_catalog);
}

// Each row runs declarationRules once. The streamed values must follow the column order: regime,
// kind, field, expected rule.
void TestCatalogRules::declarationRules_data() {
    QTest::addColumn<QString>("regime");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // The same field is "O" under regime 0001 further down, so the "P" here shows that the
    // catalog's rows replaced the default.
    QTest::newRow("catalog forbids the office") << "4000"
                                                << "I"
                                                << "Caratula.aduana"
                                                << "P";
    QTest::newRow("catalog makes the tariff mandatory") << "4000"
                                                        << "I"
                                                        << "Item.posArancelaria"
                                                        << "O";
    QTest::newRow("catalog relaxes the carrier") << "4000"
                                                 << "I"
                                                 << "MediosTransporte.transportista"
                                                 << "F";
    // "X" is none of the letters P, O and F used by the other rows. It must come back unchanged,
    // neither rejected nor replaced by a default.
    QTest::newRow("unknown letter stored as is") << "4000"
                                                 << "I"
                                                 << "Caratula.rucImpoExpo"
                                                 << "X";
    // This row and the next differ only in the kind: for regime 4000 the field stays "O" with "I"
    // but becomes "F" with "E".
    QTest::newRow("import keeps the catalog's transit rule") << "4000"
                                                             << "I"
                                                             << "Caratula.aduanaTransitoDest"
                                                             << "O";
    QTest::newRow("export relaxes the transit destination") << "4000"
                                                            << "E"
                                                            << "Caratula.aduanaTransitoDest"
                                                            << "F";
    // With the same kind "I" that leaves "O" for regime 4000, regime 8000 gives "F", so here the
    // regime decides and not the kind.
    QTest::newRow("transit regime relaxes it too") << "8000"
                                                   << "I"
                                                   << "Caratula.aduanaTransitoDest"
                                                   << "F";
    QTest::newRow("transit regime, deposit") << "8000"
                                             << "I"
                                             << "Caratula.depositoTransitoDest"
                                             << "F";
    QTest::newRow("untouched field keeps its default") << "4000"
                                                       << "I"
                                                       << "Item.pesoNeto"
                                                       << "F";
    // Counterpart of the first row: same kind and field, but regime 0001 gives "O" where 4000
    // gives "P".
    QTest::newRow("0001 ignores the catalog") << "0001"
                                              << "I"
                                              << "Caratula.aduana"
                                              << "O";
    QTest::newRow("header address has no default") << "4000"
                                                   << "I"
                                                   << "Caratula.domDestProv"
                                                   << "";
    QTest::newRow("free-zone transfer: modality") << "TMZL"
                                                  << "I"
                                                  << "Caratula.modalidad"
                                                  << "P";
    // Regime 4000 leaves this same field without a rule, so the "P" belongs to the transfer
    // regime.
    QTest::newRow("free-zone transfer: address") << "TTZL"
                                                 << "I"
                                                 << "Caratula.domDestProv"
                                                 << "P";
    QTest::newRow("free-zone transfer: invoice total") << "TMZL"
                                                       << "I"
                                                       << "Caratula.totalFactura"
                                                       << "F";
    // Kind "E" turns this field into "F" for regime 4000. The transfer regime must keep "P" even
    // with "E", so this row guards the precedence between the two rules.
    QTest::newRow("free-zone transfer: no transit relief") << "TMZL"
                                                           << "E"
                                                           << "Caratula.aduanaTransitoDest"
                                                           << "P";
    QTest::newRow("free-zone transfer: office keeps default") << "TMZL"
                                                              << "I"
                                                              << "Caratula.aduana"
                                                              << "O";
    QTest::newRow("free-zone transfer: item type") << "TMZL"
                                                   << "I"
                                                   << "Item.tipoItem"
                                                   << "P";
    QTest::newRow("free-zone transfer: packages") << "TTZL"
                                                  << "I"
                                                  << "MediosTransporte.cantidadBultos"
                                                  << "O";
    QTest::newRow("free-zone transfer: carrier") << "TTZL"
                                                 << "I"
                                                 << "MediosTransporte.transportista"
                                                 << "P";
}

void TestCatalogRules::declarationRules() {
    QFETCH(QString, regime);
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    // The result is a non-const local because ruleAt takes a plain void pointer and walks the
    // record through its field table.
    TDefDatDec rules = m_ref->GetDefDatDec(regime, kind);
    // The record must carry the regime it was asked for. declarationDefaults has to allow for this
    // when it compares two regimes.
    QCOMPARE(rules.Regimen, regime);
    QCOMPARE(ruleAt(TDefDatDec::RecordInfo(), &rules, field), expected);
}

void TestCatalogRules::declarationDefaults() {
    // Regime 0001 and a regime without rows give the same defaults.
    TDefDatDec plain = m_ref->GetDefDatDec(QStringLiteral("0001"), QStringLiteral("I"));
    TDefDatDec none = m_ref->GetDefDatDec(QStringLiteral("7777"), QStringLiteral("I"));
    // The two records carry different regimes, "7777" and "0001". Levelling that field lets the
    // comparison cover everything else.
    none.Regimen = plain.Regimen;
    QCOMPARE(none, plain);
    // Equality alone would also hold if both records were wrong in the same way, so a few known
    // defaults are checked by value.
    QCOMPARE(plain.Caratula->regimen, QStringLiteral("O"));
    QCOMPARE(plain.MediosTransporte->nombreConductor, QStringLiteral("O"));
    QCOMPARE(plain.Item->preciounitario, QStringLiteral("F"));
}

void TestCatalogRules::manifestRules_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("catalog relaxes the office") << "IMA"
                                                << "aduana"
                                                << "F";
    QTest::newRow("catalog forbids the title number") << "IMA"
                                                      << "Titulo.nroTitulo"
                                                      << "P";
    // Two levels of nesting: ruleAt goes through Titulo and Linea before it reads marcas.
    QTest::newRow("later row wins") << "IMA"
                                    << "Titulo.Linea.marcas"
                                    << "P";
    QTest::newRow("containers keep defaults") << "IMA"
                                              << "Titulo.Contenedor.nroContenedor"
                                              << "O";
    // The expected text "0" is what ruleAt produces for an integer field through QString::number.
    QTest::newRow("minimum lengths stay 0") << "IMA"
                                            << "Titulo.Linea.marcasminlen"
                                            << "0";
    // Type IMA gives "F" for this field, so "O" here is the default that remains when no row
    // applies.
    QTest::newRow("type without rows") << "ZZZ"
                                       << "aduana"
                                       << "O";
    QTest::newRow("type without rows, title") << "ZZZ"
                                              << "Titulo.prefijo"
                                              << "O";
}

void TestCatalogRules::manifestRules() {
    QFETCH(QString, type);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    TDefDatMan rules = m_ref->GetDefDatMan(type);
    QCOMPARE(ruleAt(TDefDatMan::RecordInfo(), &rules, field), expected);
}

void TestCatalogRules::failingRuleQueryKeepsDefaults() {
    // The tables are dropped in a copy, since the other tests and the comparisons below still need
    // m_catalog intact.
    const QString file = m_fx->copyCatalog(m_catalog, QStringLiteral("sin_reglas.fdb"));
    m_fx->runSql(file, QStringLiteral("DROP TABLE JEN;\nDROP TABLE JAN;"));
    auto ref = m_fx->open(file);
    // The spy must be connected before the first query, because it records only signals emitted
    // after its creation.
    QSignalSpy errors(ref.get(), &TdmReferencias::MensajeError);

    TDefDatDec dec = ref->GetDefDatDec(QStringLiteral("8000"), QStringLiteral("I"));
    QCOMPARE(errors.count(), 1);
    // The reference defaults come from the intact catalog, through a regime without rows. Only
    // sub-records are compared below, as the regimes 8000 and 7777 differ.
    TDefDatDec defaults = m_ref->GetDefDatDec(QStringLiteral("7777"), QStringLiteral("I"));
    // Dereferencing compares the contents of the sub-records, not where they are stored.
    QCOMPARE(*dec.Caratula, *defaults.Caratula);
    QCOMPARE(*dec.Item, *defaults.Item);
    QCOMPARE(dec.Caratula->aduanaTransitoDest, QStringLiteral("F"));

    TDefDatMan man = ref->GetDefDatMan(QStringLiteral("IMA"));
    // The spy accumulates, so 2 means that the manifest query added exactly one error to the
    // earlier one.
    QCOMPARE(errors.count(), 2);
    // Even after a failed query the nested records must exist, so callers can read the defaults.
    QVERIFY(man.Titulo && man.Titulo->Linea && man.Titulo->Contenedor);
    QCOMPARE(man, m_ref->GetDefDatMan(QStringLiteral("ZZZ")));
    // A failed query must not leave its transaction open on the connection.
    QVERIFY(!ref->ActiveTransaction());
}

void TestCatalogRules::verificaControl() {
    // The form owns the widgets created below and deletes them at the end of the test. It is never
    // shown, which affects how visibility can be checked.
    QWidget form;
    auto* edit = new QLineEdit(QStringLiteral("texto"), &form);
    auto* caption = new QLabel(QStringLiteral("Aduana"), &form);
    TdmReferencias::VerificaControl(edit, caption, QStringLiteral("P"), 2, nullptr, nullptr, false);
    QVERIFY(!edit->isEnabled());
    QVERIFY(!caption->isEnabled());
    // With false as the last argument, a forbidden field is disabled but keeps its text.
    QCOMPARE(edit->text(), QStringLiteral("texto"));
    // The editing background takes the button colour, so the disabled state is also visible.
    QCOMPARE(edit->palette().color(QPalette::Base), edit->palette().color(QPalette::Button));
    auto* cleared = new QLineEdit(QStringLiteral("texto"), &form);
    // Here the last argument is true and the text is emptied. The caption is null, so it is
    // optional.
    TdmReferencias::VerificaControl(cleared, nullptr, QStringLiteral("P"), 1, nullptr, nullptr, true);
    QCOMPARE(cleared->text(), QString());

    auto* amount = new QDoubleSpinBox(&form);
    amount->setValue(12.5);
    TdmReferencias::VerificaControl(amount, nullptr, QStringLiteral("P"), 1, nullptr, nullptr, false);
    QVERIFY(!amount->isEnabled());
    QCOMPARE(amount->value(), 12.5);

    auto* combo = new TComboCodigos(&form);
    // The combo needs a row before index 0 can be selected; otherwise the -1 checked below would
    // prove nothing.
    combo->AgregaFila(QStringLiteral("HN"), QStringLiteral("HONDURAS"));
    combo->setCurrentIndex(0);
    auto* companion = new QLineEdit(&form);
    auto* marker = new QLabel(QStringLiteral("*"), &form);
    // A new child widget counts as hidden until it is shown, so without this call the isHidden
    // check below would pass even if the marker were left alone.
    marker->setVisible(true);
    TdmReferencias::VerificaControl(combo, nullptr, QStringLiteral("P"), 1, companion, marker, false);
    // Unlike the line edit and the spin box, the combo loses its selection even though the last
    // argument is false.
    QCOMPARE(combo->currentIndex(), -1);
    QVERIFY(!combo->isEnabled());
    QVERIFY(!companion->isEnabled());
    // isHidden reads the widget's own state. isVisible would be false in any case, because the
    // parent form is not shown.
    QVERIFY(marker->isHidden());

    auto* mandatory = new QLineEdit(&form);
    // Mode 3 must be tried first: once mode 1 has set the placeholder, this control could no
    // longer show that mode 3 does nothing.
    TdmReferencias::VerificaControl(mandatory, nullptr, QStringLiteral("O"), 3, nullptr, nullptr, false);
    QCOMPARE(mandatory->placeholderText(), QString()); // consulting: nothing happens
    TdmReferencias::VerificaControl(mandatory, nullptr, QStringLiteral("O"), 1, nullptr, nullptr, false);
    QCOMPARE(mandatory->placeholderText(), QStringLiteral("OBLIGATORIO"));
    auto* memo = new QPlainTextEdit(&form);
    TdmReferencias::VerificaControl(memo, nullptr, QStringLiteral("O"), 2, nullptr, nullptr, false);
    QCOMPARE(memo->placeholderText(), QStringLiteral("OBLIGATORIO"));
    auto* mandatoryCombo = new TComboCodigos(&form);
    auto* star = new QLabel(QStringLiteral("*"), &form);
    // The marker starts explicitly hidden, so the check below proves that "O" shows it.
    star->hide();
    TdmReferencias::VerificaControl(mandatoryCombo, nullptr, QStringLiteral("O"), 2, nullptr, star, false);
    QVERIFY(!star->isHidden());

    // "F" never enables a control again.
    TdmReferencias::VerificaControl(edit, caption, QStringLiteral("F"), 2, nullptr, nullptr, false);
    // This is the same edit that "P" disabled at the start. A form that reuses its controls has to
    // enable them itself before applying new rules.
    QVERIFY(!edit->isEnabled());
}

// Supplies main with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestCatalogRules)
#include "test_catalogs_rules.moc"
