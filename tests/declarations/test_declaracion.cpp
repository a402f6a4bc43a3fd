// The declaration editor on a real catalog and a real document database: the modes, the copy kept
// of a record from outside that carries a liquidation, the compact layout's screen boundary, the
// record loaded and read back, the regime's field rules, the regime change (also a failing one),
// the liquidation lists, the lists' removal and drag and drop, closing, and the factory opening
// the editor.

#include "dialogos_prueba.h"

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "frm_Declaracion.h"
#include "frm_TipoDeclaracion.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_datetime.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <memory>

// What the tests read of the editor's private state.
struct TfrmDeclaracionAcceso {
    // Returned by reference, so nothing is copied, but the result points into the form and must
    // not be used after that form is destroyed.
    static const std::optional<TDatDec>& clon(const TfrmDeclaracion& f) { return f.FDatDec; }
    static TSaveOptionsSet opciones(const TfrmDeclaracion& f) { return f.FSaveOptions; }
    // The total is a scaled integer with four decimals: a FOB of 150.35 reads here as 1503500,
    // which lets itemsYTotales compare it exactly.
    static qint64 totalFob(const TfrmDeclaracion& f) { return f.FTotales.FTotalFob; }
};
using Acceso = TfrmDeclaracionAcceso;

namespace {

// The registration id the document database already holds.
const QString kRegistrada = QStringLiteral("26HN0101I000777");

// Codes the catalog lacks in the shared fixture; regime 5200 carries one rule of each kind on
// each kind of control; 1100 is the FAUCA regime.
const QString kCatalogoEditor =
    QStringLiteral("INSERT INTO DEV (CDEV, LDEV) VALUES ('EUR', 'EURO');\n"
                   "INSERT INTO INC (CINC, LINC) VALUES ('FOB', 'FRANCO A BORDO');\n"
                   "INSERT INTO INC (CINC, LINC) VALUES ('CIF', 'COSTO SEGURO Y FLETE');\n"
                   "INSERT INTO MOT (CMOTMOT, CMOTAUT, LMOT, NMOTPLA) VALUES ('M1', 'S', 'MOTIVO UNO', 0);\n"
                   "INSERT INTO PTR (CTPT, APTR, CPTRNAT, LPTRNAT) VALUES ('MEDPAG', 1, 'EF', 'EFECTIVO');\n"
                   "INSERT INTO PTR (CTPT, APTR, CPTRNAT, LPTRNAT) VALUES ('MEDPAG', 2, 'CH', 'CHEQUE');\n"
                   "INSERT INTO MAG (CMAGCODBUR, CMAG, LMAG) VALUES ('0101', 'MG1', 'ALMACEN FISCAL');\n"
                   "INSERT INTO STA (ISTA, LSTA, CSTAIMPEXP, CSTAZF) VALUES ('5200', 'IMPORTACION REGLAS', 'I', 'N');\n"
                   "INSERT INTO STA (ISTA, LSTA, CSTAIMPEXP, CSTAZF) VALUES ('1100', 'FAUCA', 'I', 'N');\n"
                   "INSERT INTO JEN (CJEN, CJENREF, CJENPRES) VALUES ('5200', 'IEXT', 'P');\n"
                   "INSERT INTO JEN (CJEN, CJENREF, CJENPRES) VALUES ('5200', 'LDDTORG', 'O');\n"
                   "INSERT INTO JEN (CJEN, CJENREF, CJENPRES) VALUES ('5200', 'NDDTDELAI', 'P');\n"
                   "INSERT INTO JEN (CJEN, CJENREF, CJENPRES) VALUES ('5200', 'CDDTPAYORI', 'P');\n"
                   "INSERT INTO JEN (CJEN, CJENREF, CJENPRES) VALUES ('5200', 'CDDTIVA', 'O');\n"
                   "INSERT INTO JEN (CJEN, CJENREF, CJENPRES) VALUES ('5200', 'CDDTDEVFOB', 'F');\n"
                   "INSERT INTO JEN (CJEN, CJENREF, CJENPRES) VALUES ('5200', 'MDDTFLE', 'P');\n");

// Builds an item with only what the tests look at. With an empty type the setter is not called, so
// the item keeps its default type and counts in the totals; passing "D" gives an item that the
// totals leave out.
TItemDec item(const QString& posicion, double fob, const QString& tipo = {}) {
    TItemDec i;
    i.SetposArancelaria(posicion);
    i.SetimporteFOB(TDouble(fob));
    if (!tipo.isEmpty())
        i.SettipoItem(tipo);
    return i;
}

// A declaration of regime 5100 (every header field allowed) with codes that its lists hold.
TDatDec declaracion(const QString& regimen = QStringLiteral("5100")) {
    // The base record of nearly every test, and many expected texts depend on its values. The FOB
    // amounts are 100.1 + 50.25 for the ordinary items and 10 for the "D" item, so the totals show
    // 150.35. Changing a code to one the catalog lacks makes its combo read back empty, as
    // codigoFueraDeLista shows. The items' numbers and the item count are left unset, because the
    // editor is expected to supply them.
    TDatDec d;
    d.FechaAlta = qbx::fromQDateTime(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
    d.CorreoImpExp = QStringLiteral("importador@example.com");
    d.decTransito = QStringLiteral("DT-001");
    d.NroProyecto = 12;
    // The two lines are joined by CRLF and idaYVueltaCaratula compares the whole string, so an
    // editor that handed back a bare line feed would fail there.
    d.DatosAdicionales = QStringLiteral("CLAVE=Valor\r\nOTRA=dos");
    TCaratulaDec c;
    c.Setregimen(regimen);
    c.Setaduana(QStringLiteral("0101"));
    c.idDeclarante = 3456;
    c.SetrucImpoExpo(QStringLiteral("08011999000002"));
    c.SetrucEmpresa(QStringLiteral("08011999000001"));
    c.SetmanifiestoCourrier(QStringLiteral("MC-9"));
    c.SetdocDestProv(QStringLiteral("DOC-PROV"));
    c.SetnomDestProv(QStringLiteral("PROVEEDOR SA"));
    c.SetdomDestProv(QStringLiteral("CALLE 1"));
    // This number ends up in the window title in modes 1 to 3, for instance "Modifica declaración
    // - PRE-1"; the rectification titles do not carry it.
    c.SetnroPreimpreso(QStringLiteral("PRE-1"));
    c.SetaduanaIngSal(QStringLiteral("0202"));
    c.SetpaisOrigen(QStringLiteral("GT"));
    c.SetpaisProcDestino(QStringLiteral("XX"));
    c.SetclaseBultos(QStringLiteral("BX"));
    c.Setcomentario(QStringLiteral("UN COMENTARIO"));
    c.SetentFinancieraMed(QStringLiteral("BANCO"));
    c.SetcondicionEntrega(QStringLiteral("FOB"));
    c.SetdivisaFactura(QStringLiteral("USD"));
    // The invoice rate also drives the converted total in parentheses: 150.35 * 2 = 300.70 in
    // itemsYTotales.
    c.cotDivFactura = 2;
    c.SetdivisaFlete(QStringLiteral("EUR"));
    c.SetdivisaSeguro(QStringLiteral("USD"));
    c.indModalidadEspecial = QStringLiteral("AI");
    c.SetformaPagoFac(QStringLiteral("CO"));
    c.SetmotivoSusp(QStringLiteral("M1"));
    c.plazo = 30;
    c.SetaduanaTransitoDest(QStringLiteral("0202"));
    c.SetdepositoTransitoDest(QStringLiteral("MG1"));
    c.SetrutaTransito(QStringLiteral("R01"));
    c.divisaItems = QStringLiteral("EUR");
    c.cotDivItems = 1.25;
    d.SetCaratula(c);
    d.SetItems({item(QStringLiteral("0101.21.00.00"), 100.1), item(QStringLiteral("2203.00.00.00"), 50.25),
                item(QStringLiteral("8703.23.90.00"), 10, QStringLiteral("D"))});
    return d;
}

// Attaching this to a declaration is what makes the liquidation tab show, and with it the payments
// be read back. In an unsaved record from outside it also makes the editor keep a copy and open as
// a consultation. Its 1234.5 appears on screen as "1,234.50", and its single DAI tax is the one
// row of the declaration's tax list.
TLiqDec liquidacion() {
    TLiqDec l;
    l.totalAPagarLiq = 1234.5;
    l.totalAGarantizarLiq = 10;
    TTribDec t;
    t.Setconcepto(QStringLiteral("DAI"));
    t.SettipoObligacion(QStringLiteral("P"));
    t.importe = 99.5;
    l.SetTributos({t});
    return l;
}

// The means of payment must be a code of the MEDPAG rows in kCatalogoEditor ("EF" or "CH"), since
// the editing mode reads it back from a combo filled with the catalog's codes.
TPagoDec pago(const QString& tipo, const QString& medio, double importe, const QString& referencia) {
    TPagoDec p;
    p.SettipoObligacion(tipo);
    p.SetmedioDePago(medio);
    p.importe = importe;
    p.Setreferencia(referencia);
    return p;
}

// Reads the displayed text of one column, row by row, so numbers are compared as strings such as
// "1" and the result also proves the row order.
QStringList filasModelo(const QAbstractItemModel* m, int columna) {
    QStringList l;
    for (int r = 0; r < m->rowCount(); ++r)
        l << m->index(r, columna).data().toString();
    return l;
}

} // namespace

// The regime change fails once the editor was emptied for the new regime.
class TfrmDeclaracionFallida : public TfrmDeclaracion {
public:
    using TfrmDeclaracion::TfrmDeclaracion;

protected:
    // Only regime 4000 fails. The editor must therefore already report the new regime when it
    // refills itself, and a refill under any other regime, such as the return to 5100, takes the
    // normal path.
    void RellenaEditor(TDatDec ADatDec) override {
        if (Regimen() == QLatin1String("4000")) {
            // The lists and the header are emptied before the throw, so the editor is left half
            // changed. Without this the test could pass with no restoring at all, because the old
            // items and codes would still be on screen.
            LimpiaListasYCaratula(true);
            throw qbx::Error(QStringLiteral("reglas rotas"));
        }
        TfrmDeclaracion::RellenaEditor(std::move(ADatDec));
    }
};

// The databases are built once and shared by all the tests, so what one test stores stays there
// for the next. Each test builds its own editor on them as a local object, while the global
// settings and the message script are renewed for every run.
class TestDeclaracion : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls initTestCase once before everything else, then init and cleanup around each
    // test function and each of its data rows. A slot ending in _data supplies the rows for the
    // slot of the same name, so the two names must stay paired.
    void initTestCase();
    void init();
    void cleanup();

    void modos_data();
    void modos();
    void nuevaSinPreimpreso();
    void clon_data();
    void clon();
    void alturaPantalla_data();
    void alturaPantalla();

    void idaYVueltaCaratula_data();
    void idaYVueltaCaratula();
    void consultaLeeLasCajas();
    void codigoFueraDeLista();
    void bultos_data();
    void bultos();
    void pagos();
    void pagoSoloEnFilaDos();
    void datosExtraIntactos();
    void itemsYTotales();

    void reglas_data();
    void reglas();
    void cambioRegimen();
    void cambioRegimenFallido();
    void cambioRegimenFAUCA();

    void listasLiquidacion();
    void eliminaItemConSuLiquidacion();
    void arrastraItems();
    void cierre();
    void guardarYCerrar();
    void zonaLibreSoloDocumentos();

    void fabricaAbreElEditor();

private:
    // Dereferences the fixtures, so it may only be called after initTestCase has filled m_base and
    // m_refs.
    TfrmDeclaracion::TModulos modulos() const;

    // Members are destroyed in reverse order of declaration, so the catalog reader m_refs goes
    // before the fixture m_catalogo that opened it. Keep that order when adding members.
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    // Holds the answers queued for message boxes and records the boxes shown. A test queues an
    // answer before the action that asks, because the box comes up inside that call.
    std::unique_ptr<qbx::MessageScript> m_cajas;
};

TfrmDeclaracion::TModulos TestDeclaracion::modulos() const {
    return {qbxtest::globalesDePrueba(), *m_refs, *m_base->dat, *m_base->dec};
}

// Stores one registered declaration and opens the extended catalog. A failed check here returns at
// once, and QtTest then runs none of the test functions, so they can rely on the fixtures without
// checking them again.
void TestDeclaracion::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    // This record exists for its registration id: the clon row "con registro guardado" passes the
    // same id and expects the editor to find it taken.
    TDatDec guardada = qbxtest::datDecCompleta(1, 0, 0, 0);
    guardada.IdRegistro = kRegistrada;
    QVERIFY(m_base->dec->GuardaDeclaracion(guardada, QStringLiteral("0"), 0, 0));

    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // The extra rows go in before the catalog is opened, so the reader finds them whenever it
    // loads its lists.
    m_catalogo->runSql(catalogo, kCatalogoEditor);
    m_refs = m_catalogo->open(catalogo);
    QVERIFY(m_refs);
}

void TestDeclaracion::init() {
    // The settings object is shared by all the tests and nuevaSinPreimpreso writes to it. Clearing
    // it here keeps that test's RTN, customs office and rate from turning up as defaults in later
    // editors.
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // A new declaration takes its declarant from this id, which is why nuevaSinPreimpreso expects
    // 77.
    g.UserId = 77;
    g.Rtn.clear();
    g.LastAduanaDec.clear();
    g.CotDivisa = 0;
    // The test height is static, so the 720 set by alturaPantalla would otherwise leave every
    // later editor in the compact layout.
    TfrmDeclaracion::SetAlturaPantallaPrueba(1080);
    m_cajas = std::make_unique<qbx::MessageScript>();
}

void TestDeclaracion::cleanup() {
    // Dropping the script here, and not just replacing it in init, matters because the assignment
    // in init builds the new object before it destroys the old one; this way two scripts do not
    // exist at once.
    m_cajas.reset();
}

// ---- modes ----

void TestDeclaracion::modos_data() {
    // Modes 12 to 14 and 22 to 24 pair up with the same captions and hints. They differ in two
    // columns: the first group opens saved with the customs validation on, the second unsaved with
    // it off.
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("motivo");    // the correction reason shows
    QTest::addColumn<bool>("registrar"); // "Registrar rectificación" shows
    QTest::addColumn<bool>("validarDEI");
    QTest::addColumn<QString>("hintAceptar");
    QTest::newRow("1 nueva") << 1 << "Nueva declaración - PRE-1" << false << false << false << true
                             << "Cerrar captura de declaración";
    QTest::newRow("2 modifica") << 2 << "Modifica declaración - PRE-1" << true << false << false << true
                                << "Cerrar modificación de declaración";
    QTest::newRow("3 consulta") << 3 << "Consulta declaración - PRE-1" << true << false << false << false
                                << "Cerrar consulta de declaración";
    QTest::newRow("12") << 12 << "Rectifica previo al pago" << true << true << true << true
                        << "Cerrar rectificación de declaración";
    QTest::newRow("13") << 13 << "Rectifica posterior al pago" << true << true << true << true
                        << "Cerrar rectificación de declaración";
    QTest::newRow("14") << 14 << "Rectifica post levante" << true << true << true << true
                        << "Cerrar rectificación de declaración";
    // A new request opens unsaved, with the customs validation off even though it is stored.
    QTest::newRow("22") << 22 << "Rectifica previo al pago" << false << true << true << false
                        << "Cerrar rectificación de declaración";
    QTest::newRow("23") << 23 << "Rectifica posterior al pago" << false << true << true << false
                        << "Cerrar rectificación de declaración";
    QTest::newRow("24") << 24 << "Rectifica post levante" << false << true << true << false
                        << "Cerrar rectificación de declaración";
}

void TestDeclaracion::modos() {
    QFETCH(int, modo);
    QFETCH(QString, caption);
    QFETCH(bool, saved);
    QFETCH(bool, motivo);
    QFETCH(bool, registrar);
    QFETCH(bool, validarDEI);
    QFETCH(QString, hintAceptar);
    // A new declaration has no stored key, so year and number are 0; the other modes get a key as
    // if the record came from the database.
    const int anio = modo == 1 ? 0 : 2026;
    const int nro = modo == 1 ? 0 : 5;
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), modo, anio, nro, QStringLiteral("0"));
    QCOMPARE(f.Tipo(), modo);
    QCOMPARE(f.windowTitle(), caption);
    QCOMPARE(f.Saved(), saved);
    // The save button follows the saved flag: it is enabled exactly when there is something left
    // to store.
    QCOMPARE(f.btnSalvar->isEnabled(), !saved);
    // The form is not shown in this test, so isVisible() would be false for every control.
    // isVisibleTo(&f) tells whether the control would appear once the form is shown.
    QCOMPARE(f.memMotivoCorr->isVisibleTo(&f), motivo);
    QCOMPARE(f.btnRegistrar->isVisibleTo(&f), registrar);
    QCOMPARE(f.btnValidarDEI->isEnabled(), validarDEI);
    QCOMPARE(f.btnAceptar->toolTip(), hintAceptar);
    // Guardada() is not the same as Saved(): a stored record opens with Saved() true, but
    // Guardada() turns true only after this editor has stored something, as guardarYCerrar shows.
    QCOMPARE(f.Guardada(), false);
    QCOMPARE(f.PagerDeclaracion->currentWidget(), f.tabCaratula);
    // Outside a new declaration the history stays on; a rectification stores through its own hint.
    QCOMPARE(f.btnHistorico->isEnabled(), modo != 1);
    if (modo >= 12)
        QCOMPARE(f.btnSalvar->toolTip(), QStringLiteral("Guardar rectificación"));
    // Only a consultation shows the codes as plain text.
    QCOMPARE(f.edAduanaRegistro->isVisibleTo(&f), modo == 3);
    // The combo and the text box for the same code are alternatives, so exactly one of the two is
    // visible in any mode.
    QCOMPARE(f.cbAduanaRegistro->isVisibleTo(&f), modo != 3);
}

// Covers the other constructor, which takes the operation kind and the regime and no record. What
// the form shows then comes from the global settings.
void TestDeclaracion::nuevaSinPreimpreso() {
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // These must be set before the editor is built, since the values are looked for right after
    // construction.
    g.Rtn = QStringLiteral("08011999000001");
    g.LastAduanaDec = QStringLiteral("0202");
    g.CotDivisa = 25.75;
    TfrmDeclaracion f(nullptr, modulos(), QStringLiteral("I"), QStringLiteral("5100"));
    // Without a preprinted number the title has no " - " suffix, unlike the titles of modos.
    QCOMPARE(f.windowTitle(), QStringLiteral("Nueva declaración"));
    QVERIFY(!f.Saved());
    QVERIFY(f.btnSalvar->isEnabled());
    QVERIFY(!f.btnImprimir->isEnabled());
    QVERIFY(!f.btnHistorico->isEnabled());
    QCOMPARE(f.edRTNAgencia->text(), g.Rtn);
    QCOMPARE(f.edUsuario->Value(), 77);
    QCOMPARE(f.edCotDivisa->Value(), 25.75);
    QCOMPARE(f.cbAduanaRegistro->CodigoSeleccionado(), QStringLiteral("0202"));
    for (QWidget* tab : {f.tabLiquidacion, f.tabPoliza, f.tabFactura, f.tabGuiaRemision, f.tabCartaPorte})
        QVERIFY(!f.TabVisible(tab));
    // Reading back an untouched new form gives the defaults as data: the regime from the
    // constructor, the customs office last used and the user's id as declarant.
    const TDatDec d = f.ObtieneDatDec();
    QCOMPARE(d.Caratula->regimen, QStringLiteral("5100"));
    QCOMPARE(d.Caratula->aduana, QStringLiteral("0202"));
    QCOMPARE(d.Caratula->idDeclarante, 77);
}

// ---- the copy kept of a record from outside ----

void TestDeclaracion::clon_data() {
    // The copy needs three conditions together: a mode other than consultation, no stored year and
    // a liquidation. The last three rows each break one of them and expect the mode unchanged and
    // no copy. When all hold, modes 1 and 2 both end as mode 3.
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("anio");
    QTest::addColumn<bool>("conLiquidacion");
    QTest::addColumn<QString>("idRegistro");
    QTest::addColumn<int>("modoFinal");
    QTest::addColumn<bool>("clon");
    QTest::addColumn<QString>("idClon");
    QTest::newRow("con liquidación, sin registro") << 1 << 0 << true << "" << 3 << true << "";
    // This id ends in 999, while the database holds the one ending in 777, so the copy keeps it.
    QTest::newRow("con registro nuevo") << 2 << 0 << true << "26HN0101I000999" << 3 << true << "26HN0101I000999";
    // A registration id stored already is dropped from the copy.
    QTest::newRow("con registro guardado") << 1 << 0 << true << kRegistrada << 3 << true << "";
    QTest::newRow("sin liquidación") << 1 << 0 << false << "" << 1 << false << "";
    // The year 2026 marks the record as already stored, so it stays in modification despite its
    // liquidation.
    QTest::newRow("guardada") << 2 << 2026 << true << "" << 2 << false << "";
    QTest::newRow("consulta") << 3 << 0 << true << "" << 3 << false << "";
}

void TestDeclaracion::clon() {
    QFETCH(int, modo);
    QFETCH(int, anio);
    QFETCH(bool, conLiquidacion);
    QFETCH(QString, idRegistro);
    QFETCH(int, modoFinal);
    QFETCH(bool, clon);
    QFETCH(QString, idClon);
    TDatDec d = declaracion();
    d.IdRegistro = idRegistro;
    // A nonzero status makes the reset visible: the copy must hold 0 in the one row whose id is
    // dropped and 5 in the others.
    d.Estatus = 5;
    if (conLiquidacion)
        d.SetLiquidacion(liquidacion());
    TfrmDeclaracion f(nullptr, modulos(), d, modo, anio, anio ? 7 : 0, QStringLiteral("0"));
    QCOMPARE(f.Tipo(), modoFinal);
    const std::optional<TDatDec>& copia = Acceso::clon(f);
    QCOMPARE(copia.has_value(), clon);
    // With no copy there is nothing more to compare, and dereferencing an empty optional is
    // undefined behaviour.
    if (!clon)
        return;
    QCOMPARE(copia->IdRegistro, idClon);
    // Dropping a stored id and clearing the status go together. For kRegistrada the status goes
    // from 5 to 0; a new or empty id leaves it at 5.
    QCOMPARE(copia->Estatus, idRegistro == kRegistrada ? 0 : 5);
    QCOMPARE(copia->Items.size(), 3);
    // A consultation holding a copy can store it: it opens unsaved.
    QVERIFY(!f.Saved());
    QVERIFY(f.btnSalvar->isEnabled());
}

void TestDeclaracion::alturaPantalla_data() {
    QTest::addColumn<int>("altura");
    QTest::addColumn<bool>("compacta");
    // The limit is inclusive: 720 is the tallest screen that gets the compact layout and 721 the
    // first that does not.
    QTest::newRow("720") << 720 << true;
    QTest::newRow("721") << 721 << false;
}

void TestDeclaracion::alturaPantalla() {
    QFETCH(int, altura);
    QFETCH(bool, compacta);
    // Has to come before the construction, because the size is compared as soon as the constructor
    // returns, without showing the form.
    TfrmDeclaracion::SetAlturaPantallaPrueba(altura);
    TfrmDeclaracion f(nullptr, modulos(), QStringLiteral("I"), QStringLiteral("5100"));
    // Both sides are booleans, so the normal layout only has to differ from 957 x 563. Its own
    // size is not fixed here, and the same goes for the height of the list below.
    QCOMPARE(f.size() == QSize(957, 563), compacta);
    QCOMPARE(f.lvItems->maximumHeight() == 218, compacta);
}

// ---- record to form and back ----

void TestDeclaracion::idaYVueltaCaratula_data() {
    // The two modes take different ways back to the record: a modification shows its codes in
    // combos, a consultation in plain text boxes. A field handled in only one of them fails in the
    // other row.
    QTest::addColumn<int>("modo");
    QTest::newRow("modifica") << 2;
    QTest::newRow("consulta") << 3;
}

// Every header field comes back as it went in; a consultation loses only the items' currency and rate.
void TestDeclaracion::idaYVueltaCaratula() {
    QFETCH(int, modo);
    const TDatDec original = declaracion();
    TfrmDeclaracion f(nullptr, modulos(), original, modo, 2026, 5, QStringLiteral("0"));
    const TDatDec d = f.ObtieneDatDec();
    const TCaratulaDec& a = *original.Caratula;
    const TCaratulaDec& b = *d.Caratula;
    QCOMPARE(b.regimen, a.regimen);
    QCOMPARE(b.aduana, a.aduana);
    QCOMPARE(b.idDeclarante, a.idDeclarante);
    QCOMPARE(b.rucImpoExpo, a.rucImpoExpo);
    QCOMPARE(b.rucEmpresa, a.rucEmpresa);
    QCOMPARE(b.manifiestoCourrier, a.manifiestoCourrier);
    QCOMPARE(b.docDestProv, a.docDestProv);
    QCOMPARE(b.nomDestProv, a.nomDestProv);
    QCOMPARE(b.domDestProv, a.domDestProv);
    QCOMPARE(b.nroPreimpreso, a.nroPreimpreso);
    QCOMPARE(b.aduanaIngSal, a.aduanaIngSal);
    QCOMPARE(b.paisOrigen, a.paisOrigen);
    QCOMPARE(b.paisProcDestino, a.paisProcDestino);
    QCOMPARE(b.claseBultos, a.claseBultos);
    QCOMPARE(b.comentario, a.comentario);
    QCOMPARE(b.entFinancieraMed, a.entFinancieraMed);
    QCOMPARE(b.condicionEntrega, a.condicionEntrega);
    QCOMPARE(b.divisaFactura, a.divisaFactura);
    QCOMPARE(b.cotDivFactura, a.cotDivFactura);
    QCOMPARE(b.divisaFlete, a.divisaFlete);
    QCOMPARE(b.divisaSeguro, a.divisaSeguro);
    QCOMPARE(b.indModalidadEspecial, a.indModalidadEspecial);
    QCOMPARE(b.formaPagoFac, a.formaPagoFac);
    QCOMPARE(b.motivoSusp, a.motivoSusp);
    QCOMPARE(b.plazo, a.plazo);
    QCOMPARE(b.aduanaTransitoDest, a.aduanaTransitoDest);
    QCOMPARE(b.depositoTransitoDest, a.depositoTransitoDest);
    QCOMPARE(b.rutaTransito, a.rutaTransito);
    QCOMPARE(b.porcInteresFac, 0.0);
    // declaracion() does not set the count; the editor derives it from the list, and the "D" item
    // is included although the totals skip it.
    QCOMPARE(b.canItems, 3);
    // The consultation does show the currency, since consultaLeeLasCajas finds "EUR" in its box,
    // but that box is not read back. The rate behaves the same way and returns 0.
    QCOMPARE(b.divisaItems, modo == 3 ? QString() : a.divisaItems);
    QCOMPARE(b.cotDivItems, modo == 3 ? 0.0 : a.cotDivItems);
    // Record level.
    QCOMPARE(d.FechaAlta, original.FechaAlta);
    QCOMPARE(d.CorreoImpExp, original.CorreoImpExp);
    QCOMPARE(d.decTransito, original.decTransito);
    QCOMPARE(d.NroProyecto, original.NroProyecto);
    QCOMPARE(d.DatosAdicionales, original.DatosAdicionales);
    // Year and number come from the constructor's arguments, as the original record carries
    // neither.
    QCOMPARE(d.AnioId, 2026);
    QCOMPARE(d.NroId, 5);
    // The original had no packages and no liquidation, so the empty controls must come back as an
    // absent value and an empty list, not as blank records.
    QVERIFY(!d.Bultos);
    QVERIFY(d.PagoDec.isEmpty());
    QCOMPARE(d.Items.size(), 3);
    QCOMPARE(d.Items.at(1).posArancelaria, original.Items.at(1).posArancelaria);
}

void TestDeclaracion::consultaLeeLasCajas() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 3, 2026, 5, QStringLiteral("0"));
    QCOMPARE(f.edPaisDestino->text(), QStringLiteral("XX"));
    // The description is looked up in the catalog from the code, so this also proves that "XX" is
    // found there like any other country.
    QCOMPARE(f.lblDescPaisDestino->text(), QStringLiteral("PAISES DIVERSOS"));
    QCOMPARE(f.lblDescAduanaRegistro->text(), QStringLiteral("TONCONTIN"));
    // The expected text comes from the same lookup the class offers, so the check is that the
    // label is filled for "AI", not how it is worded.
    QCOMPARE(f.lblDescModalidadEspecial->text(), TdmReferencias::ObtieneDescModalidadEspecial(QStringLiteral("AI")));
    // isHidden() reports only whether the control itself was hidden, so it works on a form that
    // has not been shown, where isVisible() would fail.
    QVERIFY(!f.edDivisaItems->isHidden());
    QVERIFY(!f.edTipoCambioExt->isHidden());
    QCOMPARE(f.edDivisaItems->text(), QStringLiteral("EUR"));
    QVERIFY(f.edRTNExpImp->isReadOnly());
    QVERIFY(!f.btnAgregar->isEnabled());
}

// A code the list lacks chooses nothing and reads back empty; "XX" is a real row.
void TestDeclaracion::codigoFueraDeLista() {
    TDatDec d = declaracion();
    d.Caratula->SetpaisOrigen(QStringLiteral("ZZ"));
    TfrmDeclaracion f(nullptr, modulos(), d, 2, 2026, 5, QStringLiteral("0"));
    // Either no current row (-1) or the first row (0) counts as nothing chosen. The empty code
    // read back below settles that neither carries a country.
    QVERIFY(f.cbPaisOrigen->currentIndex() <= 0);
    QCOMPARE(f.cbPaisDestino->CodigoSeleccionado(), QStringLiteral("XX"));
    const TDatDec leida = f.ObtieneDatDec();
    QCOMPARE(leida.Caratula->paisOrigen, QString());
    QCOMPARE(leida.Caratula->paisProcDestino, QStringLiteral("XX"));
}

void TestDeclaracion::bultos_data() {
    // A manifest or a title alone is enough for the packages to be read back. The last row still
    // gives the record a packages object, only with nothing in it, and expects none in return.
    QTest::addColumn<QString>("manifiesto");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("lineas");
    QTest::addColumn<QString>("cancela");
    QTest::addColumn<bool>("hayBultos");
    QTest::newRow("solo manifiesto") << "MAN-1"
                                     << "" << 0 << "S" << true;
    QTest::newRow("solo título") << ""
                                 << "TIT-1" << 0 << "N" << true;
    QTest::newRow("con líneas") << "MAN-2"
                                << "TIT-2" << 2 << "" << true;
    QTest::newRow("nada") << ""
                          << "" << 0 << "" << false;
}

void TestDeclaracion::bultos() {
    QFETCH(QString, manifiesto);
    QFETCH(QString, titulo);
    QFETCH(int, lineas);
    QFETCH(QString, cancela);
    QFETCH(bool, hayBultos);
    TDatDec d = declaracion();
    TBultoDec b;
    b.Setmanifiesto(manifiesto);
    b.SettituloTransporte(titulo);
    b.SetcancelaGlobal(cancela);
    QList<TLineaBultoDec> l;
    for (int i = 0; i < lineas; ++i) {
        TLineaBultoDec linea;
        // The lines are numbered 4 and 5 and their quantities are 10 and 20, so an editor that
        // renumbered from 1 or swapped the rows would not match the list compared at the end.
        linea.nroLinea = i + 4;
        linea.cantAfectada = 10 * (i + 1);
        linea.pesoAfectado = 2.5;
        l << linea;
    }
    b.SetLineas(l);
    d.SetBultos(b);
    TfrmDeclaracion f(nullptr, modulos(), d, 2, 2026, 5, QStringLiteral("0"));
    const TDatDec leida = f.ObtieneDatDec();
    QCOMPARE(leida.Bultos.has_value(), hayBultos);
    if (!hayBultos)
        return;
    QCOMPARE(leida.Bultos->manifiesto, manifiesto);
    QCOMPARE(leida.Bultos->tituloTransporte, titulo);
    QCOMPARE(leida.Bultos->cancelaGlobal, cancela);
    QCOMPARE(leida.Bultos->Lineas, l);
}

// Three payments show and read back as two; a consultation reads the means from its boxes.
void TestDeclaracion::pagos() {
    TDatDec d = declaracion();
    // The liquidation is needed here: without it the tab is hidden and the payments would not be
    // read, which is what the last part of this test checks.
    d.SetLiquidacion(liquidacion());
    d.SetPagoDec({pago("P", "EF", 150.5, "REF-1"), pago("G", "CH", 20, "REF-2"), pago("P", "EF", 1, "REF-3")});
    for (int modo : {2, 3}) {
        TfrmDeclaracion f(nullptr, modulos(), d, modo, 2026, 5, QStringLiteral("0"));
        QVERIFY(f.TabVisible(f.tabLiquidacion));
        QCOMPARE(f.edTotalPagar->text(), QStringLiteral("1,234.50"));
        const TDatDec leida = f.ObtieneDatDec();
        QCOMPARE(leida.PagoDec.size(), 2);
        // Compares the two surviving payments in order, so REF-1 and REF-2 must keep their places
        // and REF-3 is the one that is lost.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(leida.PagoDec.at(i).tipoObligacion, d.PagoDec.at(i).tipoObligacion);
            QCOMPARE(leida.PagoDec.at(i).medioDePago, d.PagoDec.at(i).medioDePago);
            QCOMPARE(leida.PagoDec.at(i).importe, d.PagoDec.at(i).importe);
            QCOMPARE(leida.PagoDec.at(i).referencia, d.PagoDec.at(i).referencia);
        }
    }
    // Without the liquidation tab no payment is read.
    TDatDec sinLiq = declaracion();
    sinLiq.SetPagoDec({pago("P", "EF", 150.5, "REF-1")});
    TfrmDeclaracion f(nullptr, modulos(), sinLiq, 2, 2026, 5, QStringLiteral("0"));
    QVERIFY(!f.TabVisible(f.tabLiquidacion));
    QVERIFY(f.ObtieneDatDec().PagoDec.isEmpty());
}

// Row 2 chosen while row 1 is empty becomes the only payment, not a second after an empty slot.
void TestDeclaracion::pagoSoloEnFilaDos() {
    TDatDec d = declaracion();
    d.SetLiquidacion(liquidacion());
    d.SetPagoDec({pago("P", "EF", 150.5, "REF-1"), pago("G", "CH", 20, "REF-2")});
    TfrmDeclaracion f(nullptr, modulos(), d, 2, 2026, 5, QStringLiteral("0"));
    // Index 0 is the empty choice. Only the obligation type of row 1 is cleared by the test, and
    // that alone is enough for the whole row to be skipped when reading.
    f.cbTipoObligacion->setCurrentIndex(0);
    const TDatDec leida = f.ObtieneDatDec();
    QCOMPARE(leida.PagoDec.size(), 1);
    QCOMPARE(leida.PagoDec.at(0).tipoObligacion, QStringLiteral("G"));
    QCOMPARE(leida.PagoDec.at(0).medioDePago, QStringLiteral("CH"));
    QCOMPARE(leida.PagoDec.at(0).referencia, QStringLiteral("REF-2"));
}

// The extra documents' tabs are not built: what the record carried for them comes back unchanged.
void TestDeclaracion::datosExtraIntactos() {
    TDatDec d = declaracion();
    d.DatosExtra = QStringLiteral("[{\"Factura\":{\"Nombre\":\"X\"}}]");
    d.NroCartaPorte = QStringLiteral("CP-7");
    d.NroGuia = QStringLiteral("G-1");
    d.NroFactura = QStringLiteral("F-1");
    TfrmDeclaracion f(nullptr, modulos(), d, 2, 2026, 5, QStringLiteral("0"));
    QVERIFY(!f.TabVisible(f.tabFactura));
    QVERIFY(!f.TabVisible(f.tabPoliza));
    const TDatDec leida = f.ObtieneDatDec();
    // Compared as text, so the stored JSON has to be carried through as it is; parsing and writing
    // it again with other spacing or key order would fail.
    QCOMPARE(leida.DatosExtra, d.DatosExtra);
    QCOMPARE(leida.NroCartaPorte, d.NroCartaPorte);
    QCOMPARE(leida.NroGuia, d.NroGuia);
    QCOMPARE(leida.NroFactura, d.NroFactura);
    // Loading this data must not count as a change, because an unsaved policy flag is enough to
    // make closing ask, as cierre shows.
    QVERIFY(f.SavedDatosExtra());
    QVERIFY(f.SavedPoliza());
}

// The items fill numbers the rows, leaves "D" items out of the totals and the copies read back
// share nothing with the screen.
void TestDeclaracion::itemsYTotales() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
    // The items arrive without numbers, so 1, 2 and 3 come from their positions in the list.
    QCOMPARE(filasModelo(&f.ModeloItems(), 0), (QStringList{"1", "2", "3"}));
    // 100.1 + 50.25 = 150.35, held with four decimals as 1503500. With the "D" item's 10 it would
    // be 1603500.
    QCOMPARE(Acceso::totalFob(f), qint64(1503500));
    QCOMPARE(f.lblDescTotalFob->text(), QStringLiteral("150.35 (300.70)"));
    // The tab counts the rows, so it says 3 although only two items enter the total.
    QCOMPARE(f.PagerDeclaracion->tabText(f.PagerDeclaracion->indexOf(f.tabItems)), QStringLiteral("Ítems(3)"));
    TDatDec leida = f.ObtieneDatDec();
    QCOMPARE(leida.Caratula->totalFactura, 150.35);
    QCOMPARE(leida.Items.at(2).nroItem, 3);
    leida.Items[0].SetposArancelaria(QStringLiteral("CAMBIADA"));
    QCOMPARE(f.ModeloItems().Registro(0).posArancelaria, QStringLiteral("0101.21.00.00"));
}

// ---- the regime's rules ----

void TestDeclaracion::reglas_data() {
    // The letter in each row's name is the rule's CJENPRES value in kCatalogoEditor. The rows show
    // its effect: "P" disables the control and empties it, "O" keeps it enabled and marks a text
    // box with a placeholder, and "F" leaves the control and its value as they were.
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("habilitado");
    QTest::addColumn<QString>("cue");   // the placeholder text
    QTest::addColumn<QString>("valor"); // what the control holds after the rules
    QTest::addColumn<QString>("campo"); // the header field read back
    QTest::addColumn<QString>("leido");
    QTest::newRow("P caja de texto") << "edRefExterno" << false << ""
                                     << ""
                                     << "nroPreimpreso"
                                     << "";
    // An emptied number box shows no text but reads back as the number 0, hence the different last
    // value from the other "P" rows.
    QTest::newRow("P número") << "edPlazoDias" << false << ""
                              << ""
                              << "plazo"
                              << "0";
    QTest::newRow("P combo de códigos") << "cbPaisOrigen" << false << ""
                                        << ""
                                        << "paisOrigen"
                                        << "";
    QTest::newRow("O caja de texto") << "edEntidadMediacion" << true << "OBLIGATORIO"
                                     << "BANCO"
                                     << "entFinancieraMed"
                                     << "BANCO";
    QTest::newRow("O combo de códigos") << "cbCondEntrega" << true << ""
                                        << "FOB"
                                        << "condicionEntrega"
                                        << "FOB";
    QTest::newRow("F combo de códigos") << "cbDivisaFactura" << true << ""
                                        << "USD"
                                        << "divisaFactura"
                                        << "USD";
}

void TestDeclaracion::reglas() {
    QFETCH(QString, control);
    QFETCH(bool, habilitado);
    QFETCH(QString, cue);
    QFETCH(QString, valor);
    QFETCH(QString, campo);
    QFETCH(QString, leido);
    // Regime 5200 is combined with a full header, so the clearing shows: PRE-1, 30 and GT were
    // given and must be gone from the form and the record.
    TfrmDeclaracion f(nullptr, modulos(), declaracion(QStringLiteral("5200")), 2, 2026, 5, QStringLiteral("0"));
    // The data rows name the controls by object name. A renamed control gives a null pointer,
    // which the next check catches before it is used.
    QWidget* w = f.findChild<QWidget*>(control);
    QVERIFY(w);
    QCOMPARE(w->isEnabled(), habilitado);
    // The placeholder is compared for text boxes only; for a code combo the test looks at the
    // selected code, so its cue column has no effect.
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QCOMPARE(e->placeholderText(), cue);
        QCOMPARE(e->text(), valor);
    } else if (auto* c = qobject_cast<TComboCodigos*>(w)) {
        QCOMPARE(c->CodigoSeleccionado(), valor);
    }
    const TDatDec d = f.ObtieneDatDec();
    // Going through JSON lets a data row name the header field as text. Numbers become strings, so
    // 0 compares as "0"; a key absent from the JSON reads as an empty string, the same as an empty
    // field.
    const QJsonObject caratula = QJsonDocument::fromJson(d.Caratula->ToJSON().toUtf8()).object();
    QCOMPARE(caratula.value(campo).toVariant().toString(), leido);
    // A rule "P" on the freight total hides its prorating; the others keep theirs.
    QVERIFY(f.btnProrateaflete->isHidden());
    QVERIFY(!f.lblTotalFlete->isEnabled());
    QVERIFY(!f.btnProrateaseguro->isHidden());
}

// A new regime keeps the items, clears what its rules do not allow and leaves the declaration unsaved.
void TestDeclaracion::cambioRegimen() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
    QVERIFY(f.Saved());
    // Answers the confirmation that comes before the regime dialog, and has to be queued first
    // because the click does not return until both are done.
    m_cajas->answer(QMessageBox::Yes);
    QWidget* dueno = nullptr;
    // The callback runs while the regime dialog is open inside the click below. It writes to dueno
    // by reference, so dueno is declared first and outlives the watcher.
    auto reloj = qbxtest::alAbrirse<TfrmTipoDeclaracion>([&](TfrmTipoDeclaracion* d) {
        dueno = d->parentWidget();
        // The row is found by its code, so the test does not depend on how the regimes are sorted
        // in the dialog.
        d->cbTipos->setCurrentIndex(d->FCodigos().indexOf(QStringLiteral("4000")));
        d->accept();
    });
    f.btnCambiarRegimenClick();
    QCOMPARE(dueno, &f);
    QCOMPARE(f.Regimen(), QStringLiteral("4000"));
    QCOMPARE(f.lblCodRegAduanero->text(), QStringLiteral("4000"));
    QCOMPARE(f.ModeloItems().Count(), 3);
    // Regime 4000 does not allow the registration customs office, so its combo is disabled and its
    // code reads back empty, while the entry office 0202 and the importer's RTN are allowed and
    // survive the change.
    QVERIFY(!f.cbAduanaRegistro->isEnabled());
    QVERIFY(!f.Saved());
    const TDatDec d = f.ObtieneDatDec();
    QCOMPARE(d.Caratula->regimen, QStringLiteral("4000"));
    QCOMPARE(d.Caratula->aduana, QString());
    QCOMPARE(d.Caratula->aduanaIngSal, QStringLiteral("0202"));
    QCOMPARE(d.Caratula->rucImpoExpo, QStringLiteral("08011999000002"));
    QCOMPARE(d.Items.size(), 3);
    // The whole list is compared, so the change must ask exactly once and show no other box.
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList{"Confirmar cambio de régimen aduanero|¿Está seguro(a) de cambiar régimen aduanero?"});
}

// A change that fails shows why and puts the previous regime and declaration back.
void TestDeclaracion::cambioRegimenFallido() {
    TfrmDeclaracionFallida f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
    // Called directly, past the button, so neither the confirmation nor the regime dialog appears
    // and the error is the only box expected.
    f.CambiaRegimen(QStringLiteral("4000"));
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"ERROR|reglas rotas"});
    QCOMPARE(f.Regimen(), QStringLiteral("5100"));
    QCOMPARE(f.lblCodRegAduanero->text(), QStringLiteral("5100"));
    QCOMPARE(f.ModeloItems().Count(), 3);
    // This combo is disabled under 4000, so finding it enabled proves that the rules of 5100 were
    // applied again, not just the label put back.
    QVERIFY(f.cbAduanaRegistro->isEnabled());
    const TDatDec d = f.ObtieneDatDec();
    QCOMPARE(d.Caratula->regimen, QStringLiteral("5100"));
    QCOMPARE(d.Caratula->aduana, QStringLiteral("0101"));
    // The header was emptied before the failure, so GT can only be here if the previous
    // declaration was loaded again.
    QCOMPARE(d.Caratula->paisOrigen, QStringLiteral("GT"));
    QCOMPARE(d.Items.size(), 3);
}

void TestDeclaracion::cambioRegimenFAUCA() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
    m_cajas->answer(QMessageBox::Yes);
    auto reloj = qbxtest::alAbrirse<TfrmTipoDeclaracion>([&](TfrmTipoDeclaracion* d) {
        d->cbTipos->setCurrentIndex(d->FCodigos().indexOf(QStringLiteral("1100")));
        d->accept();
    });
    f.btnCambiarRegimenClick();
    // The confirmation came up first, so only the last box is compared: the refusal follows once
    // regime 1100 has been chosen.
    QCOMPARE(qbxtest::cajasDe(*m_cajas).last(), QStringLiteral("ERROR|No se puede cambiar a régimen de FAUCA"));
    QCOMPARE(f.Regimen(), QStringLiteral("5100"));
    // A refused change must leave no trace, so the declaration still counts as saved.
    QVERIFY(f.Saved());
}

// ---- lists ----

void TestDeclaracion::listasLiquidacion() {
    TDatDec d = declaracion();
    d.SetLiquidacion(liquidacion());
    TLiqItemDec conTributos;
    conTributos.valorAduana = 1000;
    TItemTribDec t1;
    t1.Setconcepto(QStringLiteral("DAI"));
    t1.importe = 10.5;
    TItemTribDec t2;
    t2.Setconcepto(QStringLiteral("ISV"));
    t2.importe = 2.25;
    conTributos.SetTributos({t1, t2});
    d.Items[0].SetLiquidacion(conTributos);
    // The second item has a liquidation without taxes and the third has none at all, yet all three
    // are expected in the liquidation's item list.
    d.Items[1].SetLiquidacion(TLiqItemDec());
    d.Items[0].nroItem = 1;
    d.Items[1].nroItem = 2;
    d.Items[2].nroItem = 3;
    TfrmDeclaracion f(nullptr, modulos(), d, 2, 2026, 5, QStringLiteral("0"));
    QCOMPARE(qbxtest::columna(f.lvItemsLiq, 0), (QStringList{"1", "2", "3"}));
    QCOMPARE(qbxtest::columna(f.lvTributos, 0), QStringList{"DAI"});
    // The item taxes follow the current row of this list, so selecting the row is what fills the
    // other one.
    f.lvItemsLiq->setCurrentItem(f.lvItemsLiq->topLevelItem(0));
    // Two taxes give three rows: the last has no concept and carries the total, with its label in
    // column 3 and the sum in column 4.
    QCOMPARE(qbxtest::columna(f.lvTributosItem, 0), (QStringList{"DAI", "ISV", ""}));
    QCOMPARE(qbxtest::columna(f.lvTributosItem, 3).last(), QStringLiteral("TOTAL"));
    // 10.5 + 2.25 = 12.75. The expected text goes through the editor's global formatter, so the
    // test does not fix the number format.
    QCOMPARE(qbxtest::columna(f.lvTributosItem, 4).last(), qbxtest::globalesDePrueba().FormateaDouble4(12.75));
    // An item whose liquidation has no taxes empties the item taxes.
    f.lvItemsLiq->setCurrentItem(f.lvItemsLiq->topLevelItem(1));
    // No total row is left either: without taxes the list is entirely empty.
    QCOMPARE(f.lvTributosItem->topLevelItemCount(), 0);
}

// Removing an item must also remove its row in the liquidation, which is matched by item number;
// the numbers are therefore set here before loading.
void TestDeclaracion::eliminaItemConSuLiquidacion() {
    TDatDec d = declaracion();
    d.SetLiquidacion(liquidacion());
    for (int i = 0; i < 3; ++i)
        d.Items[i].nroItem = i + 1;
    TfrmDeclaracion f(nullptr, modulos(), d, 2, 2026, 5, QStringLiteral("0"));
    // The index counts from zero, so {1} removes item 2. The liquidation rows that remain keep
    // their numbers 1 and 3 and are not renumbered.
    f.EliminaFilas(f.lvItems, {1});
    QCOMPARE(f.ModeloItems().Count(), 2);
    QCOMPARE(qbxtest::columna(f.lvItemsLiq, 0), (QStringList{"1", "3"}));
    // Emptying a list leaves the liquidation rows alone.
    f.LimpiaLista(f.lvItems);
    QCOMPARE(f.lvItemsLiq->topLevelItemCount(), 2);
}

void TestDeclaracion::arrastraItems() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
    auto* sel = f.lvItems->selectionModel();
    // Starts from no selection, since a row selected while loading would be moved along with the
    // two chosen below.
    sel->clearSelection();
    // Select without Clear adds each row to the selection, so both rows stay selected after the
    // loop.
    for (int r : {1, 2})
        sel->select(f.ModeloItems().index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_cajas->answer(QMessageBox::Yes);
    // Drops the selected rows 1 and 2 (from zero) at row 0. They keep their relative order and the
    // former first item ends up last.
    f.lvItemsDragDrop(0);
    QCOMPARE(filasModelo(&f.ModeloItems(), 1), (QStringList{"2203.00.00.00", "8703.23.90.00", "0101.21.00.00"}));
    // The number column follows the new positions, so it reads 1, 2, 3 again although the items
    // behind it have moved.
    QCOMPARE(filasModelo(&f.ModeloItems(), 0), (QStringList{"1", "2", "3"}));
    QVERIFY(!f.Saved());
    // Besides the saved flag, the editor notes which part has to be stored; a move of items marks
    // the declaration itself.
    QVERIFY(Acceso::opciones(f).contains(TSaveOptions::DATDECL));
    // Refused: nothing moves.
    f.SetSaved(true);
    // -1 is not a row of the list. The flag was set to saved just before, so a drop that wrongly
    // counted as a change would show in the last check.
    f.lvItemsDragDrop(-1);
    QCOMPARE(filasModelo(&f.ModeloItems(), 1).first(), QStringLiteral("2203.00.00.00"));
    QVERIFY(f.Saved());
}

// ---- closing ----

void TestDeclaracion::cierre() {
    {
        // Untouched: closes without a question.
        TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
        // Shown first, because otherwise isVisible() would be false from the start and the check
        // after Escape would prove nothing.
        f.show();
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QVERIFY(m_cajas->shown().isEmpty());
    }
    {
        TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
        f.show();
        // Stands in for an edit by the user, without which closing would not ask.
        f.SetSaved(false);
        // Cancel must keep the editor open and still unsaved; the second close below answers No
        // and leaves without storing.
        m_cajas->answer(QMessageBox::Cancel);
        f.close();
        QVERIFY(f.isVisible());
        QVERIFY(!f.Saved());
        QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Modifica declaración - PRE-1|¿Desea guardar los cambios "
                                                         "realizados a la declaración?"});
        m_cajas->answer(QMessageBox::No);
        f.close();
        QVERIFY(!f.isVisible());
    }
    // The script keeps the boxes of the previous block, and the next block compares the complete
    // list, so it has to start empty.
    m_cajas->clear();
    {
        TfrmDeclaracion f(nullptr, modulos(), declaracion(), 12, 2026, 5, QStringLiteral("0"));
        f.show();
        // The policy has its own flag. The declaration itself is still saved in mode 12, so this
        // flag alone must enable the save button and make closing ask, here with the wording for a
        // rectification.
        f.SetSavedPoliza(false);
        QVERIFY(f.btnSalvar->isEnabled());
        m_cajas->answer(QMessageBox::No);
        f.close();
        QCOMPARE(qbxtest::cajasDe(*m_cajas),
                 QStringList{"Rectifica previo al pago|¿Desea guardar los cambios realizados a la rectificación?"});
    }
}

// Escape saves and closes; a save that stores nothing keeps the editor open.
void TestDeclaracion::guardarYCerrar() {
    {
        TfrmDeclaracion f(nullptr, modulos(), QStringLiteral("I"), QStringLiteral("5100"));
        f.show();
        // No answer is queued: Escape on a new declaration goes straight to saving, which stops at
        // the missing importer RTN and leaves that error as the only box.
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(f.isVisible());
        QVERIFY(!f.Saved());
        QVERIFY(!f.Guardada());
        QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Error|Debe digitar RTN importador/exportador"});
        // The next Escape asks again instead of closing without a save.
        f.SetRTNExpImp(QStringLiteral("08011999000002"));
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        // The same Escape now succeeds because the RTN was the only thing missing. A year above 0
        // shows that the record got its stored key.
        QVERIFY(f.Guardada());
        QVERIFY(f.AnioId() > 0);
        QCOMPARE(f.ObtieneDatDec().Caratula->rucImpoExpo, QStringLiteral("08011999000002"));
    }
}

// A free-zone regime shows only the documents of the packages tab.
void TestDeclaracion::zonaLibreSoloDocumentos() {
    TDatDec d = declaracion(QStringLiteral("TMZL"));
    // The complementary data is supplied so that its hidden panel is explained by the regime and
    // not by having nothing to show.
    TInfoComp info;
    info.SetcodDatoComp(QStringLiteral("X1"));
    d.SetInfoComp({info});
    TfrmDeclaracion f(nullptr, modulos(), d, 2, 2026, 5, QStringLiteral("0"));
    f.show();
    QVERIFY(f.pnlBultos->isHidden());
    QVERIFY(f.pnlInfoComp->isHidden());
    QVERIFY(!f.pnlDocumentos->isHidden());
    QCOMPARE(f.PagerDeclaracion->tabText(f.PagerDeclaracion->indexOf(f.tabBultos)), QStringLiteral("Documentos"));
    // The labels change with the regime as well, so the same boxes ask for the exporter's RTN and
    // the office of destination.
    QCOMPARE(f.lblRTNAgencia->text(), QStringLiteral("RTN Exportador"));
    QCOMPARE(f.lblAduanaSalida->text(), QStringLiteral("Aduana de destino"));
    QVERIFY(!f.cbDivisaItems->isEnabled());
    f.done(QDialog::Rejected);
}

// ---- the factory ----

void TestDeclaracion::fabricaAbreElEditor() {
    // Captured by reference in the factory's second supplier, so resetting it at the end of the
    // test takes the modules away from a factory that already exists.
    std::optional<TfrmDeclaracion::TModulos> m = modulos();
    qbx::declaraciones::TEditoresDeclaracion fabrica([this] { return m_refs.get(); }, [&] { return m; });
    // The callbacks copy what they see into these variables while the editor is open, since the
    // checks run only after the factory call has returned.
    int tipo = 0;
    QString regimen;
    QString rtn;
    bool guardarParaRect = false;
    bool historico = true;
    bool liquidacionVisible = false;
    auto reloj = qbxtest::alAbrirse<TfrmDeclaracion>([&](TfrmDeclaracion* f) {
        tipo = f->Tipo();
        regimen = f->Regimen();
        rtn = f->edRTNExpImp->text();
        guardarParaRect = f->GuardarParaRect();
        historico = f->btnHistorico->isEnabled();
        liquidacionVisible = f->TabVisible(f->tabLiquidacion);
        // A new declaration opens unsaved; marking it saved lets the editor close without asking
        // or trying to store.
        f->SetSaved(true);
    });
    const auto nueva = fabrica.NuevaDeclaracion(nullptr, QStringLiteral("5100"), QStringLiteral("I"),
                                                QStringLiteral("08011999000002"));
    QCOMPARE(tipo, 1);
    QCOMPARE(regimen, QStringLiteral("5100"));
    QCOMPARE(rtn, QStringLiteral("08011999000002"));
    // Nothing was stored, so the factory reports that and returns no record.
    QVERIFY(!nueva.Guardada);
    QVERIFY(!nueva.DatDec);

    // Each opening gets its own watcher, assigned before the factory call because the editor opens
    // within it.
    reloj = qbxtest::alAbrirse<TfrmDeclaracion>([&](TfrmDeclaracion* f) {
        tipo = f->Tipo();
        historico = f->btnHistorico->isEnabled();
    });
    // The stored key 2026 / 5 turns the history on. The consultation opened later with 0 / 0 has
    // no key and gets it disabled.
    fabrica.ModificaDeclaracion(nullptr, declaracion(), 2026, 5);
    QCOMPARE(tipo, 2);
    QVERIFY(historico);

    reloj = qbxtest::alAbrirse<TfrmDeclaracion>([&](TfrmDeclaracion* f) {
        tipo = f->Tipo();
        guardarParaRect = f->GuardarParaRect();
        historico = f->btnHistorico->isEnabled();
        liquidacionVisible = f->TabVisible(f->tabLiquidacion);
    });
    // This way of opening takes a registration id and no stored key, so the history is off. The
    // liquidation tab is visible although declaracion() carries no liquidation, unlike in pagos,
    // where the same record without one hides it.
    fabrica.AbreDeclaracionDuxel(nullptr, declaracion(), 3, QStringLiteral("26HN0101I000555"));
    QCOMPARE(tipo, 3);
    QVERIFY(guardarParaRect);
    QVERIFY(!historico);
    QVERIFY(liquidacionVisible);

    reloj = qbxtest::alAbrirse<TfrmDeclaracion>([&](TfrmDeclaracion* f) {
        tipo = f->Tipo();
        historico = f->btnHistorico->isEnabled();
    });
    fabrica.MuestraDeclaracion(nullptr, declaracion(), 3, 0, 0);
    QCOMPARE(tipo, 3);
    QVERIFY(!historico);

    // Without modules nothing opens.
    m.reset();
    // Put back to 0 because it still holds the 3 of the previous opening; it stays 0 only if the
    // callback does not run.
    tipo = 0;
    reloj = qbxtest::alAbrirse<TfrmDeclaracion>([&](TfrmDeclaracion* f) { tipo = f->Tipo(); });
    // The missing modules give an ordinary result with nothing saved, so a caller handles it like
    // an editor closed without storing.
    QVERIFY(!fabrica.NuevaDeclaracion(nullptr, QStringLiteral("5100"), QStringLiteral("I"), {}).Guardada);
    QCOMPARE(tipo, 0);
}

// With QtWidgets included, QTEST_MAIN creates the QApplication that the forms need before running
// the slots. The moc output is included after it because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_MAIN(TestDeclaracion)
#include "test_declaracion.moc"
