// The item editor on a real catalog: the presence codes by regime and the marks they leave on each
// kind of control, the FAUCA's relabelled lists, an item loaded and read back in modify and
// consult mode (absent and 0 amounts, foreign amounts, zero item numbers, the transfer kind, the
// liquidation copy, what is carried unchanged), the compact layout, and the closing protocol.

#include "dialogos_prueba.h"

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "frm_Historico.h"
#include "frm_ItemDec.h"
#include "pluvexdec_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_mensajes.h"
#include "qbx_reglasitem.h"

#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

using qbx::declaraciones::CodigoPresenciaItem;

namespace {

// A second unit and the rows the item lists need beyond the shared catalog.
const QString kCatalogoItem =
    QStringLiteral("INSERT INTO UMM (CUMMUNTMSR, LUMMUNTMSR, LUMMABR) VALUES ('U', 'Unidad', 'u');\n");

// Item rules with one code for every field named.
TDefDatDec reglas(const QHash<QString, QString>& codigos, const QString& otros = QStringLiteral("F")) {
    // emplace() creates the Item rule record inside def and yields a reference to it, so the loop
    // below writes straight into the returned object. Without it def would carry no item rules at
    // all.
    TDefDatDec def;
    TDefItemDec& item = def.Item.emplace();
    // The field table ends at an entry with a null name. member() gives the address of that field
    // inside item, and the cast holds only while the record's fields are QString. A name missing
    // from codigos takes otros, so reglas({}, "P") prohibits every field and reglas({{"pesoNeto",
    // "O"}}) leaves the others at "F".
    for (const qbx::FieldInfo* f = TDefItemDec::RecordInfo().fields; f->name; ++f)
        *static_cast<QString*>(f->member(&item)) = codigos.value(QString::fromLatin1(f->name), otros);
    return def;
}

// An item with nearly every field filled, so that a field dropped on the way through the dialog
// shows up as a difference. The foreign amounts are left absent, and idaYVueltaModifica relies on
// that for importeFOBExt. Several tests check literal texts taken from here, such as "Nro. 3",
// "GT" and "1,000.50", so changing a value means changing them too.
TItemDec itemCompleto() {
    TItemDec i;
    i.nroItem = 3;
    i.Stock = QStringLiteral("ST-1");
    i.Embarque = QStringLiteral("EMB-7");
    i.Grupo = QStringLiteral("G1");
    i.precioUnitario = TDouble{12.5};
    // The CR LF pair matters: the text is compared exactly after the round trip, so a line ending
    // normalized on the way would fail the test.
    i.DatosAdicionales = QStringLiteral("CLAVE=uno\r\nOTRA=dos");
    i.SettipoItem(QStringLiteral("D"));
    i.SetposArancelaria(QStringLiteral("0101.21.00.00.00"));
    i.SettituloCourrier(QStringLiteral("TC-1"));
    i.SetidMatrizInsumos(QStringLiteral("MAT-1"));
    i.nroItemAsoc = 2;
    i.SetdecACancelar(QStringLiteral("26HN0101I000001"));
    i.nroItemACancelar = 5;
    i.SetpesoNeto(TDouble{10.125});
    i.SetpesoBruto(TDouble{11.5});
    i.SetcantBultos(TDouble{3});
    i.SetpaisOrigen(QStringLiteral("GT"));
    i.SetpaisProcDestino(QStringLiteral("US"));
    i.SetpaisAdquisicion(QStringLiteral("HN"));
    i.SetestadoMercancia(QStringLiteral("NU"));
    i.SetuniComercial(QStringLiteral("KGM"));
    i.SetcantComercial(TDouble{4});
    // "U" is the unit that kCatalogoItem adds to the shared catalog, so this item depends on that
    // insert having run.
    i.SetuniEstadistica(QStringLiteral("U"));
    i.SetcantEstadistica(TDouble{5});
    i.SetimporteFOB(TDouble{1000.5});
    i.SetimporteFlete(TDouble{20});
    i.SetimporteSeguro(TDouble{1.25});
    // A present 0, not an absent amount. The round trip has to keep the two apart.
    i.SetimporteOGastos(TDouble{0});
    i.SetimporteAlmacenaje(TDouble{7});
    i.SetajusteAIncluir(TDouble{2});
    i.SetajusteADeducir(TDouble{1});
    i.Setdescripcion(QStringLiteral("CABALLOS"));
    i.Setcomentario(QStringLiteral("UN COMENTARIO"));
    i.SetcuotaArancelaria(QStringLiteral("Q01"));
    i.SetconvenioPerfActivo(QStringLiteral("CONV-1"));
    i.SetnroExoneracionAdu(QStringLiteral("EXO-1"));
    i.SetnroResolucion(QStringLiteral("RES-1"));
    TDocumento doc;
    doc.SetcodDocumento(QStringLiteral("FAC"));
    doc.Setreferencia(QStringLiteral("F-1"));
    i.SetDocumentos({doc});
    TInfoComp info;
    info.SetcodDatoComp(QStringLiteral("C100"));
    info.Setvalor(QStringLiteral("VALOR"));
    i.SetInfoComp({info});
    TVentaja v;
    v.SetcodVentaja(QStringLiteral("000"));
    i.SetVentajas({v});
    TLiqItemDec liq;
    // liquidacion() expects this value as "1,030.25", and expects the two taxes below, 10.5 and
    // 0.25, to add up to "10.7500" in the total row.
    liq.valorAduana = 1030.25;
    TItemTribDec t1;
    t1.Setconcepto(QStringLiteral("DAI"));
    t1.importe = 10.5;
    TItemTribDec t2;
    t2.Setconcepto(QStringLiteral("ISV"));
    t2.importe = 0.25;
    liq.SetTributos({t1, t2});
    i.SetLiquidacion(liq);
    return i;
}

} // namespace

// Qt Test runs the private slots: initTestCase once, then each test, once per row when a slot with
// the same name plus _data supplies rows. init and cleanup surround every one of those runs, so
// the catalog and the database are shared while the screen height and the message script start
// afresh.
class TestItemDec : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void codigosPresencia_data();
    void codigosPresencia();
    void marcasPorControl_data();
    void marcasPorControl();
    void cancelacionSiempreObligatoria_data();
    void cancelacionSiempreObligatoria();
    void faucaSinReglas();

    void idaYVueltaModifica();
    void consultaLlevaLoNoEditable();
    void importesAusentesYCero_data();
    void importesAusentesYCero();
    void montosExtranjeros_data();
    void montosExtranjeros();
    void nrosItemCero_data();
    void nrosItemCero();
    void tipoTransferencia_data();
    void tipoTransferencia();
    void partidaDe15Caracteres();
    void liquidacion();
    void alturaPantalla_data();
    void alturaPantalla();

    void nuevoCerradoConEscape_data();
    void nuevoCerradoConEscape();
    void cierre_data();
    void cierre();
    void escapeConListaDesplegada();
    void cierreSaleDeLaVistaDeErrores();
    void historico_data();
    void historico();

private:
    // Dereferences m_refs and m_base, so it can be called only after initTestCase has succeeded.
    TfrmItemDec::TModulos modulos() const;
    // Builds the dialog for a new item. A null def means a declaration without presence rules,
    // which is a different case from rules that are all "F".
    std::unique_ptr<TfrmItemDec> nuevo(const QString& regimen, const TDefDatDec* def) const;
    // Builds the dialog on a stored item: modo 2 modifies it and modo 3 consults it. Mode 1 has no
    // item to load and goes through nuevo().
    std::unique_ptr<TfrmItemDec> existente(const TItemDec& item, int modo, const QString& regimen = "4000",
                                           const TDefDatDec* def = nullptr) const;

    // Members are destroyed in reverse order, so m_refs, opened from m_catalogo, goes before the
    // fixture it came from. Keep this declaration order.
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    // Records the message boxes shown during one run and supplies the queued answers. It lives
    // from init to cleanup.
    std::unique_ptr<qbx::MessageScript> m_cajas;
};

TfrmItemDec::TModulos TestItemDec::modulos() const {
    return {qbxtest::globalesDePrueba(), *m_refs, *m_base->dat};
}

std::unique_ptr<TfrmItemDec> TestItemDec::nuevo(const QString& regimen, const TDefDatDec* def) const {
    // The last two arguments are the year and number of the declaration. Since the year is not 0,
    // a consultation built by the sibling helper has its history button enabled; historico()
    // builds its own dialogs in order to vary the year.
    return std::make_unique<TfrmItemDec>(nullptr, modulos(), QStringLiteral("I"), regimen, def, 2026, 9);
}

std::unique_ptr<TfrmItemDec> TestItemDec::existente(const TItemDec& item, int modo, const QString& regimen,
                                                    const TDefDatDec* def) const {
    return std::make_unique<TfrmItemDec>(nullptr, modulos(), QStringLiteral("I"), regimen, item, modo, def, 2026, 9);
}

// If a check here fails, Qt Test runs none of the tests, so they can use the fixtures without
// testing the pointers again.
void TestItemDec::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // The extra unit goes in before open(), so the reference module starts on the completed
    // catalog.
    m_catalogo->runSql(catalogo, kCatalogoItem);
    m_refs = m_catalogo->open(catalogo);
    QVERIFY(m_refs);
}

void TestItemDec::init() {
    // alturaPantalla() changes this setting, which outlives the dialog. Restoring it before each
    // run keeps a compact layout from leaking into later tests; 1080 is well above the 720 limit.
    TfrmItemDec::SetAlturaPantallaPrueba(1080);
    // A fresh script makes shown() start empty, which the tests that count boxes depend on.
    m_cajas = std::make_unique<qbx::MessageScript>();
}

void TestItemDec::cleanup() {
    // Runs after a failed test as well. It also makes sure the old script is gone before init
    // builds the next one; a plain assignment there would construct the new one while the old one
    // was still alive.
    m_cajas.reset();
}

// ---- presence codes ----

void TestItemDec::codigosPresencia_data() {
    // An expected code of "" means that neither the regime nor a rule says anything about the
    // field.
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<bool>("conReglas");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("codigo");
    // With rules every field takes its rule ("P" here).
    QTest::newRow("regla del campo") << "4000" << true << "tituloCourrier"
                                     << "P";
    QTest::newRow("cancelar fuera de 3051") << "4000" << true << "decACancelar"
                                            << "P";
    QTest::newRow("3051 declaracion a cancelar") << "3051" << true << "decACancelar"
                                                 << "O";
    QTest::newRow("3051 item a cancelar") << "3051" << true << "nroItemACancelar"
                                          << "O";
    // The rules say "P" for everything, yet the associated item comes out "F": in this regime it
    // is allowed but not demanded, unlike the two cancellation fields.
    QTest::newRow("3051 item asociado") << "3051" << true << "nroItemAsoc"
                                        << "F";
    QTest::newRow("6021 item a cancelar") << "6021" << true << "nroItemACancelar"
                                          << "O";
    QTest::newRow("6021 otro campo sigue la regla") << "6021" << true << "pesoNeto"
                                                    << "P";
    QTest::newRow("1100 con reglas sigue la regla") << "1100" << true << "posArancelaria"
                                                    << "P";
    // From here the rows pass no rules. Regime 1100 then falls back on codes of its own, while the
    // row above shows that rules, when given, win over them.
    QTest::newRow("1100 sin reglas obligatorio") << "1100" << false << "importeOGastos"
                                                 << "O";
    QTest::newRow("1100 sin reglas descripcion") << "1100" << false << "descripcion"
                                                 << "O";
    QTest::newRow("1100 sin reglas prohibido") << "1100" << false << "comentario"
                                               << "P";
    QTest::newRow("1100 sin reglas cancelar") << "1100" << false << "decACancelar"
                                              << "P";
    QTest::newRow("1100 sin reglas campo sin regla") << "1100" << false << "Grupo"
                                                     << "";
    QTest::newRow("otro regimen sin reglas") << "4000" << false << "posArancelaria"
                                             << "";
    // The obligation to name the cancelled declaration applies on top of existing rules only.
    // Without rules regime 3051 gives no code, not "O".
    QTest::newRow("3051 sin reglas") << "3051" << false << "decACancelar"
                                     << "";
}

void TestItemDec::codigosPresencia() {
    QFETCH(QString, regimen);
    QFETCH(bool, conReglas);
    QFETCH(QString, campo);
    QFETCH(QString, codigo);
    // With every rule at "P", a different answer in a row with rules can come only from the
    // regime.
    const TDefDatDec def = reglas({}, QStringLiteral("P"));
    QCOMPARE(CodigoPresenciaItem(campo, regimen, conReglas ? &def : nullptr), codigo);
}

// Each kind of control under each code: "P" disables and clears it and greys its caption, "O"
// puts the cue text, "F" leaves it as it is.
void TestItemDec::marcasPorControl_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("codigo");
    // Five fields by three codes give fifteen rows. The fields are picked for their controls: a
    // text edit, a decimal edit, an item number, a memo and a code list.
    for (const char* campo : {"tituloCourrier", "pesoNeto", "nroItemAsoc", "comentario", "paisAdquisicion"})
        for (const char* codigo : {"O", "F", "P"})
            QTest::addRow("%s %s", campo, codigo) << QString::fromLatin1(campo) << QString::fromLatin1(codigo);
}

void TestItemDec::marcasPorControl() {
    QFETCH(QString, campo);
    QFETCH(QString, codigo);
    // Only the field under test gets the code. The rest stay at "F", so their marks cannot be
    // mistaken for its own.
    const TDefDatDec def = reglas({{campo, codigo}});
    auto f = nuevo(QStringLiteral("4000"), &def);
    const TfrmItemDec::TCampoRegla c = f->CampoRegla(campo);
    // Both pointers are used below, and a failed QVERIFY returns from the test, so this also
    // guards against a null control or caption.
    QVERIFY(c.Control && c.Etiqueta);
    QCOMPARE(c.Control->isEnabled(), codigo != QLatin1String("P"));
    QCOMPARE(c.Etiqueta->isEnabled(), codigo != QLatin1String("P"));
    // Stays empty when the control is neither a line edit nor a memo. Code lists have no cue to
    // read here and are judged by their row count instead.
    QString cue;
    if (auto* ed = qobject_cast<QLineEdit*>(c.Control))
        cue = ed->placeholderText();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(c.Control))
        cue = memo->placeholderText();
    if (qobject_cast<TComboCodigos*>(c.Control)) {
        // A prohibited list shows nothing and is never filled.
        auto* cb = static_cast<TComboCodigos*>(c.Control);
        // Compares two truth values, so it checks both directions: "P" must leave the list empty,
        // and "O" and "F" must leave it with at least one row.
        QCOMPARE(cb->count() == 0, codigo == QLatin1String("P"));
    } else {
        QCOMPARE(cue, codigo == QLatin1String("O") ? QStringLiteral("OBLIGATORIO") : QString());
    }
}

void TestItemDec::cancelacionSiempreObligatoria_data() {
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<bool>("obligatorio");
    QTest::newRow("3051") << "3051" << true;
    QTest::newRow("6021") << "6021" << true;
    QTest::newRow("4000") << "4000" << false;
}

void TestItemDec::cancelacionSiempreObligatoria() {
    QFETCH(QString, regimen);
    QFETCH(bool, obligatorio);
    // All fields are prohibited, so a control found enabled owes it to the regime. In 4000 nothing
    // overrides the rules and the three edits stay disabled.
    const TDefDatDec def = reglas({}, QStringLiteral("P"));
    auto f = nuevo(regimen, &def);
    const QString cue = obligatorio ? QStringLiteral("OBLIGATORIO") : QString();
    QCOMPARE(f->edIdDecCancelar->isEnabled(), obligatorio);
    QCOMPARE(f->edIdDecCancelar->placeholderText(), cue);
    QCOMPARE(f->edNroitemCancelar->isEnabled(), obligatorio);
    QCOMPARE(f->edNroitemCancelar->placeholderText(), cue);
    QCOMPARE(f->edItemAsoc->isEnabled(), obligatorio);
    // The associated item never shows the cue, even where it is enabled: the regime lifts the
    // prohibition to "F", not to "O".
    QCOMPARE(f->edItemAsoc->placeholderText(), QString());
}

// The FAUCA without rules: three lists relabelled with fixed codes, no documents tab, no
// advantage "000", and a fixed code chosen comes back as chosen.
void TestItemDec::faucaSinReglas() {
    auto f = nuevo(QStringLiteral("1100"), nullptr);
    QCOMPARE(f->lblPaisOrigen->text(), QStringLiteral("Criterio Certificar"));
    QCOMPARE(f->lblPaisDestino->text(), QStringLiteral("Metodo Utilizado"));
    QCOMPARE(f->lblPaisAdq->text(), QStringLiteral("Otras Instancias"));
    QVERIFY(!f->pagerItemDec->isTabVisible(f->pagerItemDec->indexOf(f->tabDocumentos)));
    QCOMPARE(f->cbPaisOrigen->count(), 5);
    // The first row is already a code, with no blank row ahead of it.
    QCOMPARE(f->cbPaisOrigen->Codigo(0), QStringLiteral("A"));
    QCOMPARE(f->cbPaisDestino->count(), 2);
    QCOMPARE(f->cbPaisAdq->count(), 7);
    QCOMPARE(f->cbPaisAdq->Descripcion(2), QStringLiteral("Acumulación"));
    // Only three lists take fixed codes; the commercial unit list is still filled from the
    // catalog.
    QVERIFY(f->cbUnidadComercial->count() > 1);
    QCOMPARE(f->edPosArancel->placeholderText(), QStringLiteral("OBLIGATORIO"));
    QVERIFY(!f->edTitManCourier->isEnabled());
    QVERIFY(!f->cbEdoMercancia->isEnabled());
    // A new item of regime 4000 starts with the advantage "000", as tipoTransferencia() checks, so
    // the empty list here is particular to the regime.
    QCOMPARE(f->ModeloVentajas().Count(), 0);

    // These three codes belong to the fixed lists, not to the country catalog. A lookup among
    // countries would lose them, so getting them back proves that the relabelled lists were used
    // for loading as well as for reading.
    TItemDec item;
    item.SetpaisOrigen(QStringLiteral("A"));
    item.SetpaisProcDestino(QStringLiteral("VT"));
    item.SetpaisAdquisicion(QStringLiteral("DMI"));
    auto g = existente(item, 2, QStringLiteral("1100"));
    const TItemDec leido = g->ObtieneItemDec();
    QCOMPARE(leido.paisOrigen, QStringLiteral("A"));
    QCOMPARE(leido.paisProcDestino, QStringLiteral("VT"));
    QCOMPARE(leido.paisAdquisicion, QStringLiteral("DMI"));
    // The goods-state list is prohibited in this regime and the item never set a value, so reading
    // it must not invent one.
    QCOMPARE(leido.estadoMercancia, QString());
}

// ---- record to form and back ----

// Everything the dialog shows comes back, its number excepted; the lists' records and the
// liquidation move into the new item.
void TestItemDec::idaYVueltaModifica() {
    const TItemDec item = itemCompleto();
    auto f = existente(item, 2);
    QCOMPARE(f->windowTitle(), QStringLiteral("Nro. 3"));
    QCOMPARE(f->edNroItem->text(), QStringLiteral("3"));
    QVERIFY(!f->Modificado());
    // ObtieneItemDec moves the lists' records out of the dialog, so it is called once and its
    // result kept. A second call would find the document and advantage lists empty, as the end of
    // this test shows.
    TItemDec leido = f->ObtieneItemDec();
    QCOMPARE(leido.nroItem, 0);
    // The dialog returns 0 as the number. Putting the original back lets the JSON comparison cover
    // the whole record instead of failing on that one known difference.
    leido.nroItem = item.nroItem;
    QCOMPARE(leido.ToJSON(), item.ToJSON());
    // These fields are compared directly, so the check holds whether or not the JSON text includes
    // them.
    QCOMPARE(leido.Stock, item.Stock);
    QCOMPARE(leido.Embarque, item.Embarque);
    QCOMPARE(leido.Grupo, item.Grupo);
    QCOMPARE(leido.DatosAdicionales, item.DatosAdicionales);
    // Checked before the dereference below, since reading through an empty optional is undefined.
    QVERIFY(leido.precioUnitario);
    QCOMPARE(leido.precioUnitario->Valor, 12.5);
    QVERIFY(!leido.importeFOBExt);
    // The rows left the dialog.
    QCOMPARE(f->ModeloDocumentos().Count(), 0);
    QCOMPARE(f->ModeloVentajas().Count(), 0);
}

// A consulted item is shown in the read-only edits; what the dialog carries unchanged still comes
// back (the caller takes nothing from a consultation, which ends with Cancel).
void TestItemDec::consultaLlevaLoNoEditable() {
    TItemDec item = itemCompleto();
    // Removed to show the one value that does not come back as it was: an absent unit price
    // returns as a present 0.
    item.precioUnitario.reset();
    auto f = existente(item, 3);
    // The dialog is never shown, so isVisible() would be false for all its controls. isVisibleTo()
    // asks whether the control would appear if the dialog did.
    QVERIFY(f->edPaisOrigen->isVisibleTo(f.get()));
    QVERIFY(!f->cbPaisOrigen->isVisibleTo(f.get()));
    QCOMPARE(f->edPaisOrigen->text(), QStringLiteral("GT"));
    QCOMPARE(f->lblDescPaisOrigen->text().trimmed(), QStringLiteral("GUATEMALA"));
    QCOMPARE(f->lblDescTipoItem->text(), QStringLiteral("MATERIA PRIMA"));
    QCOMPARE(f->lblDescCuotaArancel->text(), QStringLiteral("CUOTA DE ARROZ"));
    QVERIFY(f->edPosArancel->isReadOnly());
    QVERIFY(!f->edValorFOB->isEnabled());
    QVERIFY(!f->btnValidar->isEnabled());
    QVERIFY(!f->btnAgregarDoc->isVisibleTo(f.get()));
    QVERIFY(f->btnHistorico->isEnabled());
    // Amounts are displayed with a thousands separator and two decimals, so 1000.5 reads
    // "1,000.50"; the value read back below is still 1000.5.
    QCOMPARE(f->edValorFOB->text(), QStringLiteral("1,000.50"));

    const TItemDec leido = f->ObtieneItemDec();
    QCOMPARE(leido.Stock, item.Stock);
    QCOMPARE(leido.Embarque, item.Embarque);
    QVERIFY(leido.precioUnitario);
    QCOMPARE(leido.precioUnitario->Valor, 0.0);
    QCOMPARE(leido.importeFOB->Valor, 1000.5);
    QCOMPARE(leido.Documentos, item.Documentos);
    QCOMPARE(leido.InfoComp, item.InfoComp);
    QCOMPARE(leido.Ventajas, item.Ventajas);
    QCOMPARE(leido.Liquidacion, item.Liquidacion);
}

// An absent amount shows an empty edit and stays absent; 0 shows and stays 0; an edit the user
// empties gives an absent amount.
void TestItemDec::importesAusentesYCero_data() {
    QTest::addColumn<bool>("presente");
    QTest::addColumn<double>("valor");
    QTest::addColumn<bool>("vaciada");
    QTest::newRow("ausente") << false << 0.0 << false;
    QTest::newRow("cero") << true << 0.0 << false;
    QTest::newRow("valor") << true << 12.75 << false;
    // The amount is loaded as 12.75 and then cleared in the edit, so it must come back absent and
    // not as 0.
    QTest::newRow("vaciada por el usuario") << true << 12.75 << true;
}

void TestItemDec::importesAusentesYCero() {
    QFETCH(bool, presente);
    QFETCH(double, valor);
    QFETCH(bool, vaciada);
    TItemDec item;
    if (presente) {
        item.SetpesoNeto(TDouble{valor});
        item.SetimporteFOB(TDouble{valor});
        item.SetcantComercial(TDouble{valor});
    }
    auto f = existente(item, 2);
    QCOMPARE(f->edPesoNeto->text().isEmpty(), !presente);
    // Clears the edits after loading, as a user would. An empty text has to win over the value the
    // item arrived with.
    if (vaciada)
        for (TFloatEdit* ed : {f->edPesoNeto, f->edValorFOB, f->edCantComercial})
            ed->clear();
    const TItemDec leido = f->ObtieneItemDec();
    // An amount survives only if it was loaded and not cleared. For the row "cero" this is true,
    // so a has_value() of false would fail there even though the number is 0.
    const bool queda = presente && !vaciada;
    for (const std::optional<TDouble>& v : {leido.pesoNeto, leido.importeFOB, leido.cantComercial}) {
        QCOMPARE(v.has_value(), queda);
        if (queda)
            QCOMPARE(v->Valor, valor);
    }
    // The record keeps a separate flag for the presence of the net weight, and it has to agree
    // with the optional.
    QCOMPARE(leido.pesoNeto_Specified(), queda);
}

// An item never given foreign amounts keeps them absent (not a present 0); one that had them keeps
// them; a new item closed at once has none.
void TestItemDec::montosExtranjeros_data() {
    QTest::addColumn<bool>("conMontos");
    QTest::newRow("sin montos extranjeros") << false;
    QTest::newRow("con montos extranjeros") << true;
}

void TestItemDec::montosExtranjeros() {
    QFETCH(bool, conMontos);
    TItemDec item;
    item.SetimporteFOB(TDouble{245});
    if (conMontos) {
        item.importeFOBExt = TDouble{10};
        // A present 0 among the foreign amounts, so the test also catches code that treats 0 as
        // absent.
        item.importeFleteExt = TDouble{0};
        item.importeSeguroExt = TDouble{1.5};
        item.importeOGastosExt = TDouble{2};
        item.importeAlmacenajeExt = TDouble{3};
    }
    auto f = existente(item, 2);
    QCOMPARE(f->edValorFOBExt->text().isEmpty(), !conMontos);
    const TItemDec leido = f->ObtieneItemDec();
    // Comparing the optionals themselves tells absent from 0: an empty optional equals another
    // empty one but not TDouble{0}.
    QCOMPARE(leido.importeFOBExt, item.importeFOBExt);
    QCOMPARE(leido.importeFleteExt, item.importeFleteExt);
    QCOMPARE(leido.importeSeguroExt, item.importeSeguroExt);
    QCOMPARE(leido.importeOGastosExt, item.importeOGastosExt);
    QCOMPARE(leido.importeAlmacenajeExt, item.importeAlmacenajeExt);

    auto n = nuevo(QStringLiteral("4000"), nullptr);
    const TItemDec vacio = n->ObtieneItemDec();
    QVERIFY(!vacio.importeFOBExt && !vacio.importeFleteExt && !vacio.importeSeguroExt && !vacio.importeOGastosExt &&
            !vacio.importeAlmacenajeExt);
}

void TestItemDec::nrosItemCero_data() {
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cero") << 0 << "";
    // A negative number shows as an empty edit and is read back as 0, so -1 does not survive the
    // round trip.
    QTest::newRow("negativo") << -1 << "";
    QTest::newRow("uno") << 1 << "1";
    // The text carries a separator, so reading "1,234" back as 1234 shows that the separator is
    // dropped before the conversion.
    QTest::newRow("miles") << 1234 << "1,234";
}

void TestItemDec::nrosItemCero() {
    QFETCH(int, numero);
    QFETCH(QString, texto);
    TItemDec item;
    // Both item numbers get the same value, since the two edits follow the same rule for 0 and
    // negatives.
    item.nroItemAsoc = numero;
    item.nroItemACancelar = numero;
    auto f = existente(item, 2);
    QCOMPARE(f->edItemAsoc->text(), texto);
    QCOMPARE(f->edNroitemCancelar->text(), texto);
    const TItemDec leido = f->ObtieneItemDec();
    QCOMPARE(leido.nroItemAsoc, qMax(numero, 0));
    QCOMPARE(leido.nroItemACancelar, qMax(numero, 0));
}

// The free-zone transfer kind comes from the first "C310" datum; in consultation it shows in the
// item-type edit.
void TestItemDec::tipoTransferencia_data() {
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("temporal") << "TMZL"
                              << "TEMPORAL" << 2 << "TEMPORAL";
    // Only the exact value "TEMPORAL" gives the temporary kind. An empty or unknown value is
    // displayed as "DEFINITIVO", while the stored datum keeps its original text.
    QTest::newRow("vacio es definitivo") << "TTZL"
                                         << "" << 2 << "DEFINITIVO";
    QTest::newRow("otro es definitivo") << "TMZL"
                                        << "X" << 2 << "DEFINITIVO";
    QTest::newRow("consulta") << "TMZL"
                              << "TEMPORAL" << 3 << "TEMPORAL";
    // Outside the free-zone regimes the datum is ignored: the expected text is empty, and the test
    // uses that to tell which of the two lists should be visible.
    QTest::newRow("fuera de zona libre") << "4000"
                                         << "TEMPORAL" << 2 << "";
}

void TestItemDec::tipoTransferencia() {
    QFETCH(QString, regimen);
    QFETCH(QString, valor);
    QFETCH(int, modo);
    QFETCH(QString, texto);
    TItemDec item;
    // The item type is set as well, so in consultation the edit has to show the transfer kind in
    // preference to it.
    item.SettipoItem(QStringLiteral("N"));
    TInfoComp c;
    c.SetcodDatoComp(QStringLiteral("C310"));
    c.Setvalor(valor);
    item.SetInfoComp({c});
    auto f = existente(item, modo, regimen);
    if (modo == 3) {
        QCOMPARE(f->edTipoItem->text(), texto);
    } else {
        QCOMPARE(f->cbTipoTransferencia->currentText(), texto);
        // The transfer list and the item-type list exclude each other. With texto "TEMPORAL" the
        // first is visible and the second hidden; with an empty texto it is the reverse.
        QCOMPARE(f->cbTipoTransferencia->isVisibleTo(f.get()), !texto.isEmpty());
        QCOMPARE(f->cbTipoItem->isVisibleTo(f.get()), texto.isEmpty());
    }
    if (regimen != QLatin1String("4000"))
        QCOMPARE(f->lblTipoItem->text(), QStringLiteral("Tipo Transferencia"));
    // Loading never rewrites the datum.
    QCOMPARE(f->ObtieneItemDec().InfoComp.value(0).valor, valor);

    // A new transfer item starts with an empty "C310" and without the advantage "000".
    auto n = nuevo(regimen, nullptr);
    // This part depends only on the regime, so it repeats with the same outcome for rows that
    // differ in value or mode.
    const TItemDec nuevoItem = n->ObtieneItemDec();
    if (regimen == QLatin1String("4000")) {
        QCOMPARE(nuevoItem.Ventajas.value(0).codVentaja, QStringLiteral("000"));
        QVERIFY(nuevoItem.InfoComp.isEmpty());
    } else {
        QCOMPARE(nuevoItem.InfoComp.size(), 1);
        QCOMPARE(nuevoItem.InfoComp.at(0).codDatoComp, QStringLiteral("C310"));
        QCOMPARE(nuevoItem.InfoComp.at(0).valor, QString());
        QVERIFY(nuevoItem.Ventajas.isEmpty());
    }
}

void TestItemDec::partidaDe15Caracteres() {
    TItemDec item;
    // One digit short: 15 characters where the full code has 16. It must match no heading, even
    // though it is the beginning of an existing one.
    item.SetposArancelaria(QStringLiteral("0101.21.00.00.0"));
    auto f = existente(item, 2);
    QCOMPARE(f->memDescDescripcionArancel->toPlainText(), QStringLiteral("NO DEFINIDO"));
    item.SetposArancelaria(QStringLiteral("0101.21.00.00.00"));
    // A second dialog is built because the description is checked as loaded, without any editing
    // of the code.
    auto g = existente(item, 2);
    QVERIFY(g->memDescDescripcionArancel->toPlainText().contains(QStringLiteral("CABALLOS REPRODUCTORES")));
}

// The liquidation tab shows the item's taxes with a total row; the copy goes back with the item,
// and an item without one hides the tab.
void TestItemDec::liquidacion() {
    const TItemDec item = itemCompleto();
    auto f = existente(item, 2);
    QVERIFY(f->pagerItemDec->isTabVisible(f->pagerItemDec->indexOf(f->tabLiquidacion)));
    QCOMPARE(f->lblValorAduana->text(), QStringLiteral("1,030.25"));
    // The third row is the total; its first column is empty because it belongs to no tax.
    QCOMPARE(qbxtest::columna(f->lvTributosItem, 0), (QStringList{"DAI", "ISV", ""}));
    QCOMPARE(qbxtest::columna(f->lvTributosItem, 3).last(), QStringLiteral("TOTAL"));
    // 10.5 + 0.25 = 10.75, displayed with four decimals, unlike the two used for the customs
    // value.
    QCOMPARE(qbxtest::columna(f->lvTributosItem, 4).last(), QStringLiteral("10.7500"));
    QCOMPARE(f->ObtieneItemDec().Liquidacion, item.Liquidacion);

    // An item without liquidation must come back without one, not with an empty record.
    auto g = existente(TItemDec(), 2);
    QVERIFY(!g->pagerItemDec->isTabVisible(g->pagerItemDec->indexOf(g->tabLiquidacion)));
    QVERIFY(!g->ObtieneItemDec().Liquidacion);
}

void TestItemDec::alturaPantalla_data() {
    QTest::addColumn<int>("altura");
    QTest::addColumn<bool>("compacta");
    // The limit is inclusive: a height of 720 still gets the compact layout, and 721 is the first
    // that does not.
    QTest::newRow("720") << 720 << true;
    QTest::newRow("721") << 721 << false;
}

void TestItemDec::alturaPantalla() {
    QFETCH(int, altura);
    QFETCH(bool, compacta);
    // Set before the dialog is built. The sizes are checked without showing it, so the layout has
    // to be settled by construction.
    TfrmItemDec::SetAlturaPantallaPrueba(altura);
    auto f = nuevo(QStringLiteral("4000"), nullptr);
    // For the row 721 the comparison must be false, so the normal layout may not happen to have
    // the compact size.
    QCOMPARE(f->size() == QSize(957, 563), compacta);
    QCOMPARE(f->pnlVentajas->maximumHeight() == 120, compacta);
}

// ---- closing ----

// A new item closed at once with Escape is taken as it stands.
void TestItemDec::nuevoCerradoConEscape_data() {
    QTest::addColumn<QString>("regimen");
    QTest::newRow("4000") << "4000";
    QTest::newRow("TMZL") << "TMZL";
}

void TestItemDec::nuevoCerradoConEscape() {
    QFETCH(QString, regimen);
    auto f = nuevo(regimen, nullptr);
    QCOMPARE(f->windowTitle(), QStringLiteral("Nuevo ítem"));
    QVERIFY(!f->btnHistorico->isEnabled());
    f->show();
    QTest::keyClick(f.get(), Qt::Key_Escape);
    // Escape on an untouched new item accepts it without asking, whereas closing the window asks
    // first, as the rows of cierre() show. The two paths must stay distinct.
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QVERIFY(!f->isVisible());
    QVERIFY(m_cajas->shown().isEmpty());
    const TItemDec item = f->ObtieneItemDec();
    QCOMPARE(item.posArancelaria, QString());
    // Amounts of a new item start absent, but the unit price below comes back as a present 0.
    QVERIFY(!item.importeFOB);
    QVERIFY(item.precioUnitario);
    QCOMPARE(item.precioUnitario->Valor, 0.0);
    QCOMPARE(item.tipoItem, QStringLiteral("N"));
    if (regimen == QLatin1String("TMZL"))
        QCOMPARE(item.InfoComp.value(0).codDatoComp, QStringLiteral("C310"));
    else
        QCOMPARE(item.Ventajas.value(0).codVentaja, QStringLiteral("000"));
}

// What closing returns: unchanged or consulted gives Cancel, even after OK; a change with OK
// gives OK; other closes ask Yes/No/Cancel, and Cancel keeps the dialog open.
void TestItemDec::cierre_data() {
    // Mode 1 is a new item; 2 and 3 load the complete one.
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("conAceptar");
    QTest::addColumn<int>("respuesta"); // the answer queued for the question, if any
    QTest::addColumn<int>("resultado"); // -1: still open
    QTest::addColumn<bool>("pregunta");
    // Pressing OK is not enough to get Accepted: a modified item without changes still ends as
    // Rejected, which tells the caller there is nothing to take.
    QTest::newRow("sin cambios, Aceptar") << 2 << true << 0 << int(QDialog::Rejected) << false;
    QTest::newRow("sin cambios, cerrar") << 2 << false << 0 << int(QDialog::Rejected) << false;
    QTest::newRow("consulta, Aceptar") << 3 << true << 0 << int(QDialog::Rejected) << false;
    QTest::newRow("nuevo, Aceptar") << 1 << true << 0 << int(QDialog::Accepted) << false;
    QTest::newRow("nuevo, cerrar, Si") << 1 << false << int(QMessageBox::Yes) << int(QDialog::Accepted) << true;
    QTest::newRow("nuevo, cerrar, No") << 1 << false << int(QMessageBox::No) << int(QDialog::Rejected) << true;
    QTest::newRow("nuevo, cerrar, Cancelar") << 1 << false << int(QMessageBox::Cancel) << -1 << true;
}

void TestItemDec::cierre() {
    QFETCH(int, modo);
    QFETCH(bool, conAceptar);
    QFETCH(int, respuesta);
    QFETCH(int, resultado);
    QFETCH(bool, pregunta);
    auto f = modo == 1 ? nuevo(QStringLiteral("4000"), nullptr) : existente(itemCompleto(), modo);
    f->show();
    // Queued before closing because the question is asked while close() is still running. A
    // respuesta of 0 means no answer is expected to be needed.
    if (respuesta)
        m_cajas->answer(QMessageBox::StandardButton(respuesta));
    if (conAceptar)
        f->btnAceptar->click();
    else
        f->close();
    // A negative resultado stands for a dialog that stayed open. result() is then not compared,
    // since no outcome has been set.
    QCOMPARE(f->isVisible(), resultado < 0);
    if (resultado >= 0)
        QCOMPARE(f->result(), resultado);
    QCOMPARE(m_cajas->shown().size(), pregunta ? 1 : 0);
    if (pregunta) {
        const qbx::MensajeMostrado caja = m_cajas->shown().at(0);
        QCOMPARE(caja.texto, QStringLiteral("¿Desea guardar los cambios realizados al ítem?"));
        QCOMPARE(caja.titulo, QStringLiteral("Nuevo ítem"));
        QCOMPARE(caja.botones, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
    // The Cancel row leaves the dialog open. hide() takes it down without going through close(),
    // which could raise the question again.
    f->hide();
}

// Escape with a code list dropped down belongs to the list: the dialog stays open.
void TestItemDec::escapeConListaDesplegada() {
    auto f = nuevo(QStringLiteral("4000"), nullptr);
    f->show();
    // The list is dropped down only once the window is really on screen, and the next wait lets
    // the popup appear before the key is sent.
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    f->cbPaisOrigen->showPopup();
    QTRY_VERIFY(f->cbPaisOrigen->view()->isVisible());
    // The key goes to the dialog, not to the list, so it is the dialog that has to notice the open
    // list and leave the key alone.
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QVERIFY(f->isVisible());
    f->cbPaisOrigen->hidePopup();
    // With the list folded, the same key now closes the dialog, which shows that the first Escape
    // was held back by the list alone.
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Accepted));
}

// Closing after a failed validation first leaves the error view: the controls it locked are
// enabled again before the item is taken.
void TestItemDec::cierreSaleDeLaVistaDeErrores() {
    // The tariff heading is mandatory and a new item has none, so validation is bound to fail and
    // open the error view.
    const TDefDatDec def = reglas({{QStringLiteral("posArancelaria"), QStringLiteral("O")}});
    auto f = nuevo(QStringLiteral("4000"), &def);
    f->show();
    f->btnValidar->click();
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"ERROR|El ítem presenta errores, verifique"});
    QVERIFY(f->EnVistaErrores());
    // The comment has the rule "F" and would normally be enabled, so finding it disabled shows the
    // lock imposed by the error view.
    QVERIFY(!f->memoComentario->isEnabled());
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QVERIFY(!f->EnVistaErrores());
    QVERIFY(f->memoComentario->isEnabled());
    // Leaving the view restores the marks of the presence codes too, not just the enabled state.
    QCOMPARE(f->edPosArancel->placeholderText(), QStringLiteral("OBLIGATORIO"));
}

// The history opens on the declaration's key; it is off for a new item and for a consultation
// of an unsaved declaration.
void TestItemDec::historico_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("anio");
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("nuevo") << 1 << 2026 << false;
    QTest::newRow("modifica") << 2 << 2026 << true;
    QTest::newRow("consulta") << 3 << 2026 << true;
    // A year of 0 marks a declaration not yet saved, so there is no key on which to look up a
    // history.
    QTest::newRow("consulta sin guardar") << 3 << 0 << false;
}

void TestItemDec::historico() {
    QFETCH(int, modo);
    QFETCH(int, anio);
    QFETCH(bool, habilitado);
    // Built directly because nuevo() and existente() fix the year, which is what varies here.
    auto f = modo == 1 ? std::make_unique<TfrmItemDec>(nullptr, modulos(), QStringLiteral("I"), QStringLiteral("4000"),
                                                       nullptr, anio, 9)
                       : std::make_unique<TfrmItemDec>(nullptr, modulos(), QStringLiteral("I"), QStringLiteral("4000"),
                                                       itemCompleto(), modo, nullptr, anio, 9);
    QCOMPARE(f->btnHistorico->isEnabled(), habilitado);
    if (!habilitado)
        return;
    bool abierto = false;
    // Set up before the click so that it can see the window open. The lambda writes to abierto by
    // reference, and abierto is declared first so that it outlives reloj.
    auto reloj = qbxtest::alAbrirse<TfrmHistorico>([&](TfrmHistorico*) { abierto = true; });
    f->btnHistorico->click();
    QVERIFY(abierto);
}

// Supplies main() with an application object for the widgets. The moc include after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestItemDec)
#include "test_itemdec.moc"
