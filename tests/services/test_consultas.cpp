// The small dialogs that collect the keys of a customs look-up (declaration, manifest, manual
// registration, free-zone declaration) and the channel result window, driven headless as a clerk
// would: their "Aceptar" rules, what the caller reads after OK, the tax-id completion from the
// broker's clients and the registered-manifest check on a real embedded document database.

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "frm_BuscaDecDuxel.h"
#include "frm_BuscaImpoExpo.h"
#include "frm_BuscaManDuxel.h"
#include "frm_CreaDuaZive.h"
#include "frm_RegistrarDec.h"
#include "frm_SolCanal.h"
#include "localdb_fixture.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_combocodigos.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"
#include "qbx_reportecanal.h"
#include "sample_pluvexdec.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

using qbx::MessageScript;

namespace {

// Drives each dialog through its own widgets and then reads what a caller would read after OK. One
// fixture, built once, serves all the tests: a reference catalog, a document database holding two
// manifests and one client, and the stores that work on them. The dialogs also take defaults from
// the shared dmGlobales, so a test sets those values before it builds the dialog, and the tests
// that set UserId put it back to 0. Nested dialogs are answered by a callback queued before the
// click that opens them, and message boxes are collected by a MessageScript.
const QString kRtnCliente = QStringLiteral("08019000123456");
// Sixteen characters, the shortest length the manifest search accepts, so the registered check is
// reached.
const QString kManRegistrado = QStringLiteral("MANI202400000123");

// Runs f on the modal dialog that the next action opens, then closes it if f left it open, so a
// failing check never leaves the test waiting on a window.
template <class F> void enModal(F f) {
    // A zero timer fires when events are next processed, which is inside the dialog's own loop.
    // The call must therefore come before the click that opens the dialog, because that click
    // returns only once the dialog is closed.
    QTimer::singleShot(0, [f] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            // Without a dialog there is nothing to hand to f, so the failure is recorded and the
            // callback leaves.
            QTest::qFail("no modal dialog opened", __FILE__, __LINE__);
            return;
        }
        f(d);
        // f may already have accepted or rejected the dialog. If not, -1 ends it with a result
        // that is neither Accepted nor Rejected.
        if (d->isVisible())
            d->done(-1);
    });
}

// Builds a text of an exact length, for rows that sit just on or beside a length limit.
QString texto(int n, QChar c = u'A') {
    return QString(n, c);
}

// The tax-id search offers a download of the customs register; these tests never ask for one.
class SinReplica : public IReplicaTablas {
public:
    // Returns a default result and touches nothing, so the search dialog can be built without a
    // real download behind it.
    TResultadoReplica Replica(QWidget*, const QStringList&, const QStringList&, const QStringList&, bool) override {
        return {};
    }
};

// The printing layer as the result window reaches it.
class ReporteCanalPrueba : public qbx::servicio::IReporteCanal {
public:
    // Tests change this between clicks to switch the same object from printing to failing.
    QString falla; // thrown when not empty
    int llamadas = 0;
    int anio = 0, nro = 0;
    void ShowReporteCanal(QWidget*, int AnioId, int NroId) override {
        // The call and its keys are noted before the throw, so a failing print is recorded as
        // well.
        ++llamadas;
        anio = AnioId;
        nro = NroId;
        if (!falla.isEmpty())
            throw qbx::Error(falla);
    }
};

// Sends a key as the clerk presses it, so the dialog sees which key it was.
void teclea(QLineEdit* campo, const QString& teclas) {
    // setText would produce no key events, and the tax-id completion depends on which key was
    // pressed. A backspace or delete character in the string becomes that key; the others go
    // through Latin-1, so the text must stay within it.
    for (const QChar c : teclas) {
        if (c == u'\b')
            QTest::keyClick(campo, Qt::Key_Backspace);
        else if (c == u'\x7f')
            QTest::keyClick(campo, Qt::Key_Delete);
        else
            QTest::keyClick(campo, c.toLatin1());
    }
}

} // namespace

// The slots run in the order they are declared, between initTestCase and cleanupTestCase, and
// share the private fixture below. Each test builds its own dialog, so what passes from one to the
// next is the databases and dmGlobales.
class TestConsultas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void buscaDecAceptar_data();
    void buscaDecAceptar();
    void buscaDecLeeLaConsulta();

    void buscaManAceptar_data();
    void buscaManAceptar();
    void buscaManLeeLaConsulta();

    void registrarDecAceptar_data();
    void registrarDecAceptar();

    void creaDuaZiveAceptar_data();
    void creaDuaZiveAceptar();
    void creaDuaZiveCompletaRTN_data();
    void creaDuaZiveCompletaRTN();
    void creaDuaZiveRTNDeLaBusqueda();
    void creaDuaZiveLeeLaSolicitud();

    void solCanalColores_data();
    void solCanalColores();
    void solCanalImprime();

private:
    // The order of these members matters: the stores are built on m_dat and m_refs, and m_dat on
    // m_entorno and a file in m_carpeta. Members are destroyed in reverse order, so the users go
    // before what they use.
    qbxtest::CatalogFixture m_catalogos;
    std::unique_ptr<TdmReferencias> m_refs;
    QTemporaryDir m_carpeta;
    qbxtest::EntornoPrueba m_entorno;
    std::unique_ptr<TdmPluvexDat> m_dat;
    std::unique_ptr<TdmPluvexMan> m_man;
    std::unique_ptr<TAlmacenClientesDat> m_clientes;
    // Holds no state, so all the free-zone dialogs can share it.
    SinReplica m_replica;
};

void TestConsultas::initTestCase() {
    // Points the standard paths at test locations, and comes first so that nothing set up below
    // looks up the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    m_refs = m_catalogos.open(m_catalogos.createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")}));
    QVERIFY(m_refs->Conectada());
    qbxsample::globalesDeMuestra();
    // A document database with the manifest store's tables, on the same catalog.
    const QString base = qbxtest::creaBase(m_carpeta);
    // The settings have to name the new database before TdmPluvexDat is built on them and opened.
    m_entorno.modifica([&](TPluvexDatAjustes& a) { a = qbxtest::ajustesLocales(base); });
    m_dat = std::make_unique<TdmPluvexDat>(m_entorno);
    m_dat->AbrirBaseDatos();
    // A failed opening shows up in LastError, and comparing it with an empty text prints the
    // database's own message when the test fails.
    QCOMPARE(m_dat->LastError(), QString());
    // The tables come from the store's own statements rather than a copy of the SQL here, so the
    // schema follows the code under test.
    for (const QString& sql : TdmPluvexMan::SentenciasTablas())
        qbxtest::ejecuta(*m_dat, sql);
    m_man = std::make_unique<TdmPluvexMan>(*m_dat, *m_refs);
    // A manifest registered here, and one only presented (a request of another kind).
    qbxtest::ejecuta(*m_dat, QStringLiteral("INSERT INTO DATMANR (ANIOID, NROID, TIPO, IDSOLICITUD, IDMANIFIESTO) "
                                            "VALUES (2024, 1, 'R', '0', '%1')")
                                 .arg(kManRegistrado));
    // Differs from the row above in TIPO, 'P' instead of 'R'. The manifest search must not count
    // it as registered.
    qbxtest::ejecuta(*m_dat, QStringLiteral("INSERT INTO DATMANR (ANIOID, NROID, TIPO, IDSOLICITUD, IDMANIFIESTO) "
                                            "VALUES (2024, 2, 'P', '0', 'MANI202400000777')"));
    m_clientes = std::make_unique<TAlmacenClientesDat>(*m_dat);
    // The only client stored by this fixture: the completion tests expect its tax id and name, and
    // other prefixes must find nothing.
    TDatosCliente c;
    c.RTN = kRtnCliente;
    c.Nombre = QStringLiteral("IMPORTADORA SOL");
    c.Clave = QStringLiteral("-1");
    QVERIFY(m_clientes->AgregaDatosCliente(c));
    QVERIFY(m_clientes->BuscaDatosCliente(kRtnCliente));
    QVERIFY(dmGlobales);
}

void TestConsultas::cleanupTestCase() {
    // Both stores were built on *m_dat, and m_man on *m_refs too, so they are released before the
    // database is closed and the catalog dropped.
    m_clientes.reset();
    m_man.reset();
    // Null if initTestCase stopped before creating it.
    if (m_dat)
        m_dat->CerrarBaseDatos();
    m_dat.reset();
    m_refs.reset();
}

// ---- declaration search ----

void TestConsultas::buscaDecAceptar_data() {
    QTest::addColumn<bool>("conRTN");
    QTest::addColumn<QString>("rtn");
    QTest::addColumn<QString>("declaracion");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("aceptar");
    // With the tax-id field enabled the rule is a tax id of 14, a registration of exactly 13 and
    // some user. With it disabled, any registration that is not blank will do, but the user is
    // still required.
    const QString rtn14 = texto(14, u'1');
    QTest::newRow("RTN de 14 y registro de 13") << true << rtn14 << texto(13) << "12345" << true;
    QTest::newRow("RTN de 13") << true << texto(13, u'1') << texto(13) << "12345" << false;
    QTest::newRow("registro de 12") << true << rtn14 << texto(12) << "12345" << false;
    QTest::newRow("registro de 14") << true << rtn14 << texto(14) << "12345" << false;
    // Fifteen characters typed, but 13 once the blanks at the ends are dropped, which is the
    // length that counts.
    QTest::newRow("registro de 13 con blancos") << true << rtn14 << " " + texto(13) + " "
                                                << "12345" << true;
    QTest::newRow("sin usuario") << true << rtn14 << texto(13) << "" << false;
    QTest::newRow("sin RTN: cualquier registro") << false << ""
                                                 << "X"
                                                 << "7" << true;
    // Three blanks trim to nothing, so even the looser rule refuses them.
    QTest::newRow("sin RTN: registro en blanco") << false << ""
                                                 << "   "
                                                 << "7" << false;
    QTest::newRow("sin RTN: sin usuario") << false << "" << texto(13) << "" << false;
}

void TestConsultas::buscaDecAceptar() {
    QFETCH(bool, conRTN);
    QFETCH(QString, rtn);
    QFETCH(QString, declaracion);
    QFETCH(QString, usuario);
    QFETCH(bool, aceptar);
    TfrmBuscaDecDuxel d;
    d.show();
    d.edUserId->setText(usuario);
    d.edRTN->setText(rtn);
    d.edDeclaracion->setText(declaracion);
    // Switched off last: the rule must follow the field's state, not only the typing.
    d.edRTN->setEnabled(conRTN);
    QCOMPARE(d.btnAceptar->isEnabled(), aceptar);
}

void TestConsultas::buscaDecLeeLaConsulta() {
    // The constructor copies these globals into the fields, so they are set before the dialog
    // exists.
    dmGlobales->UserId = 4321;
    dmGlobales->Rtn = kRtnCliente;
    TfrmBuscaDecDuxel d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Buscar declaración DUXEL"));
    QCOMPARE(d.edUserId->text(), QStringLiteral("4321"));
    QCOMPARE(d.edRTN->text(), kRtnCliente);
    QVERIFY(!d.btnAceptar->isEnabled());
    d.show();
    // Fourteen characters: the field takes them all and the button stays off. The Backspace below
    // leaves the 13 that turn it on.
    QTest::keyClicks(d.edDeclaracion, QStringLiteral("08011924000123"));
    QCOMPARE(d.edDeclaracion->text(), QStringLiteral("08011924000123"));
    QVERIFY(!d.btnAceptar->isEnabled());
    QTest::keyClick(d.edDeclaracion, Qt::Key_Backspace);
    QVERIFY(d.btnAceptar->isEnabled());
    d.chkboxGrabarDatos->setChecked(true);

    const TRetDec ret = d.RetDec();
    QCOMPARE(ret.declaracion, QStringLiteral("0801192400012"));
    // The contract class keeps a mark for each member that was assigned; besides the value, the
    // test requires that mark to be set.
    QVERIFY(ret.declaracion_Specified());
    QCOMPARE(ret.rucEmpresa, kRtnCliente);
    QVERIFY(ret.rucEmpresa_Specified());
    QCOMPARE(ret.idDeclarante, 4321);
    QCOMPARE(d.UsuarioDuxel(), 4321);
    QVERIFY(d.GrabarDatos());

    // A user id of 0 means none and must show as an empty field, not as "0". It also clears the
    // value for the tests that follow.
    dmGlobales->UserId = 0;
    TfrmBuscaDecDuxel sinUsuario;
    QCOMPARE(sinUsuario.edUserId->text(), QString());
}

// ---- manifest search ----

void TestConsultas::buscaManAceptar_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("manifiesto");
    QTest::addColumn<bool>("aceptar");
    QTest::addColumn<bool>("grabarHabilitado");
    QTest::addColumn<bool>("yaExiste");
    // Sixteen characters and in neither stored row. The rows below vary one thing at a time: the
    // user must have exactly 5 digits, and the manifest at least 16 characters, since 17 also
    // passes.
    const QString nuevo = QStringLiteral("MANI202400000999");
    QTest::newRow("usuario de 5, manifiesto de 16") << "12345" << nuevo << true << true << false;
    QTest::newRow("manifiesto de 17") << "12345" << nuevo + "9" << true << true << false;
    QTest::newRow("usuario de 4") << "1234" << nuevo << false << false << false;
    QTest::newRow("usuario de 6") << "123456" << nuevo << false << false << false;
    QTest::newRow("manifiesto de 15") << "12345" << nuevo.left(15) << false << false << false;
    // A manifest that is already registered can still be searched for; only saving it again is
    // switched off, and the label says why.
    QTest::newRow("ya registrado") << "12345" << kManRegistrado << true << false << true;
    // With an incomplete user the label stays hidden even though this manifest is registered: the
    // notice appears only when both keys are complete.
    QTest::newRow("registrado, usuario de 4") << "1234" << kManRegistrado << false << false << false;
    QTest::newRow("solo presentado") << "12345"
                                     << "MANI202400000777" << true << true << false;
}

void TestConsultas::buscaManAceptar() {
    QFETCH(QString, usuario);
    QFETCH(QString, manifiesto);
    QFETCH(bool, aceptar);
    QFETCH(bool, grabarHabilitado);
    QFETCH(bool, yaExiste);
    // Collects message boxes from here on, so the check at the end proves that the dialog reports
    // through its label and never with a box.
    MessageScript guion;
    TfrmBuscaManDuxel d(nullptr, *m_man);
    d.show();
    // The clerk first ticks the box on a manifest that is not registered here.
    d.edUserIdDuxel->setText(QStringLiteral("12345"));
    d.edManifiesto->setText(QStringLiteral("MANI202400000888"));
    QVERIFY(d.chkboxGrabarDatos->isEnabled());
    d.chkboxGrabarDatos->setChecked(true);

    // The box is ticked by now, so these changes also test that a tick is dropped when saving
    // stops being possible, and kept when it still is.
    d.edUserIdDuxel->setText(usuario);
    d.edManifiesto->setText(manifiesto);
    QCOMPARE(d.btnAceptar->isEnabled(), aceptar);
    QCOMPARE(d.chkboxGrabarDatos->isEnabled(), grabarHabilitado);
    // Left ticked only where it may still be used.
    QCOMPARE(d.chkboxGrabarDatos->isChecked(), grabarHabilitado);
    QCOMPARE(!d.lblYaExiste->isHidden(), yaExiste);
    QCOMPARE(guion.shown().size(), 0);
}

void TestConsultas::buscaManLeeLaConsulta() {
    dmGlobales->UserId = 54321;
    TfrmBuscaManDuxel d(nullptr, *m_man);
    QCOMPARE(d.windowTitle(), QStringLiteral("Buscar manifiesto DUXEL"));
    QCOMPARE(d.edUserIdDuxel->text(), QStringLiteral("54321"));
    // With no manifest typed there is nothing to save yet.
    QVERIFY(!d.chkboxGrabarDatos->isEnabled());
    QCOMPARE(d.lblYaExiste->text(), QStringLiteral("Número de registro ya existe"));
    d.show();
    // Only digits go into the user field.
    QTest::keyClicks(d.edUserIdDuxel, QStringLiteral("x"));
    QCOMPARE(d.edUserIdDuxel->text(), QStringLiteral("54321"));
    // The leading blank is typed on purpose: the button must accept the 16 characters after it,
    // and RetMan must return them without it.
    QTest::keyClicks(d.edManifiesto, QStringLiteral(" MANI202400000999"));
    QVERIFY(d.btnAceptar->isEnabled());
    const TRetMan ret = d.RetMan();
    QCOMPARE(ret.manifiesto, QStringLiteral("MANI202400000999"));
    QCOMPARE(ret.transportista, QStringLiteral("54321"));
    // Not taken from any field: the dialog fills in this value by itself.
    QCOMPARE(ret.parametro, QStringLiteral("M"));
    QVERIFY(ret.manifiesto_Specified() && ret.transportista_Specified() && ret.parametro_Specified());
    QVERIFY(!d.GrabarDatos());
    dmGlobales->UserId = 0;
}

// ---- manual registration ----

void TestConsultas::registrarDecAceptar_data() {
    QTest::addColumn<QString>("declaracion");
    QTest::addColumn<bool>("aceptar");
    QTest::newRow("13 caracteres") << "0801192400012" << true;
    QTest::newRow("12 caracteres") << "080119240001" << false;
    // Thirteen keys but 12 characters after trimming, so it is refused. The blank can't stand in
    // for a missing digit.
    QTest::newRow("12 y un blanco") << "080119240001 " << false;
    QTest::newRow("vacio") << "" << false;
}

void TestConsultas::registrarDecAceptar() {
    QFETCH(QString, declaracion);
    QFETCH(bool, aceptar);
    TfrmRegistrarDec d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Marcar declaración como registrada"));
    QCOMPARE(d.dpFechaRegistro->date(), QDate::currentDate());
    d.show();
    QTest::keyClicks(d.edIdLiqudiacion, QStringLiteral("liq-77"));
    // The liquidation number alone is not enough; the registration number decides the button.
    QVERIFY(!d.btnAceptar->isEnabled());
    QTest::keyClicks(d.edDeclaracion, declaracion.toLower());
    QCOMPARE(d.btnAceptar->isEnabled(), aceptar);
    QCOMPARE(d.NroRegistro(), declaracion.trimmed());
    // Typed as "liq-77": letters are returned in upper case.
    QCOMPARE(d.IdLiquidacion(), QStringLiteral("LIQ-77"));
}

// ---- free-zone declaration ----

void TestConsultas::creaDuaZiveAceptar_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("dti");
    QTest::addColumn<int>("aduana");
    QTest::addColumn<QString>("manifiesto");
    QTest::addColumn<bool>("aceptar");
    // Seventeen characters is the length the good rows use for the manifest, and 16 is refused.
    // The transit document passes with 13 or 17 and fails with 12.
    const QString man17 = texto(17, u'M');
    QTest::newRow("completo") << "12" << texto(13) << 1 << man17 << true;
    QTest::newRow("DTI de 17") << "12" << texto(17) << 2 << man17 << true;
    QTest::newRow("manifiesto de 16") << "12" << texto(13) << 1 << texto(16, u'M') << false;
    QTest::newRow("DTI de 12") << "12" << texto(12) << 1 << man17 << false;
    // A user of 0 is treated the same as an empty one.
    QTest::newRow("usuario 0") << "0" << texto(13) << 1 << man17 << false;
    QTest::newRow("sin usuario") << "" << texto(13) << 1 << man17 << false;
    // Row 0 of the office list is the blank one and -1 means no row at all; neither counts as a
    // choice.
    QTest::newRow("primera fila de aduanas") << "12" << texto(13) << 0 << man17 << false;
    QTest::newRow("sin aduana") << "12" << texto(13) << -1 << man17 << false;
}

void TestConsultas::creaDuaZiveAceptar() {
    QFETCH(QString, usuario);
    QFETCH(QString, dti);
    QFETCH(int, aduana);
    QFETCH(QString, manifiesto);
    QFETCH(bool, aceptar);
    TfrmCreaDuaZive d(nullptr, *m_refs, *m_clientes, m_replica);
    d.show();
    d.edUsuario->setText(usuario);
    d.edDecDTI->setText(dti);
    d.cbAduanaCierre->setCurrentIndex(aduana);
    d.edManifiesto->setText(manifiesto);
    QCOMPARE(d.btnAceptar->isEnabled(), aceptar);
}

void TestConsultas::creaDuaZiveCompletaRTN_data() {
    QTest::addColumn<QString>("teclas"); // "\b" Backspace, "\x7f" Delete
    QTest::addColumn<QString>("rtn");
    QTest::addColumn<QString>("seleccion");
    QTest::addColumn<QString>("nombre");
    // The completion starts at the fifth character, so four stay as typed, with no name shown.
    QTest::newRow("4 caracteres no completan") << "0801"
                                               << "0801"
                                               << ""
                                               << "";
    // Five typed characters bring in the stored id, and the 9 that were added stay selected: 08019
    // + 000123456. The next key then replaces them.
    QTest::newRow("5 caracteres completan") << "08019" << kRtnCliente << "000123456"
                                            << "IMPORTADORA SOL";
    // Two more keys that match the stored id leave the same text with a shorter selection: 7
    // typed, 7 selected.
    QTest::newRow("seguir tecleando lo confirma") << "0801900" << kRtnCliente << "0123456"
                                                  << "IMPORTADORA SOL";
    QTest::newRow("RTN completo tecleado") << kRtnCliente << kRtnCliente << ""
                                           << "IMPORTADORA SOL";
    // Backspace removes the selected tail and leaves 5 characters, enough to complete again. It
    // must not, or the clerk could never delete what was added.
    QTest::newRow("retroceso no completa") << "08019\b"
                                           << "08019"
                                           << ""
                                           << "";
    QTest::newRow("retroceso tras borrar la seleccion") << "08019\b\b"
                                                        << "0801"
                                                        << ""
                                                        << "";
    QTest::newRow("suprimir no completa") << "08019\x7f"
                                          << "08019"
                                          << ""
                                          << "";
    // A full-length id that is not stored gets an explicit message, while the shorter unknown
    // prefix below just leaves the name blank.
    QTest::newRow("RTN de 14 no guardado") << "08011999999999"
                                           << "08011999999999"
                                           << ""
                                           << "RTN NO EXISTE EN CLIENTES";
    QTest::newRow("prefijo no guardado") << "08011"
                                         << "08011"
                                         << ""
                                         << "";
    // An emptied field goes back to the starting label, which differs from the blank shown for a
    // partial id.
    QTest::newRow("borrado del todo") << "0\b"
                                      << ""
                                      << ""
                                      << "NO DEFINIDO";
}

void TestConsultas::creaDuaZiveCompletaRTN() {
    QFETCH(QString, teclas);
    QFETCH(QString, rtn);
    QFETCH(QString, seleccion);
    QFETCH(QString, nombre);
    TfrmCreaDuaZive d(nullptr, *m_refs, *m_clientes, m_replica);
    QCOMPARE(d.lblDescNombreExpImp->text(), QStringLiteral("NO DEFINIDO"));
    d.show();
    d.edRTNExpImp->setFocus();
    // Goes through real key presses, since the same final text gives different results after a
    // deletion and after a typed digit.
    teclea(d.edRTNExpImp, teclas);
    QCOMPARE(d.edRTNExpImp->text(), rtn);
    QCOMPARE(d.edRTNExpImp->selectedText(), seleccion);
    QCOMPARE(d.lblDescNombreExpImp->text(), nombre);
    // The tooltip repeats the name only when a client was found; the two notices get none.
    QCOMPARE(d.lblDescNombreExpImp->toolTip(), nombre == u"IMPORTADORA SOL" ? nombre : QString());
}

// The tax id chosen in the search shows its client even when the last key typed was a deletion.
void TestConsultas::creaDuaZiveRTNDeLaBusqueda() {
    TfrmCreaDuaZive d(nullptr, *m_refs, *m_clientes, m_replica);
    d.show();
    d.edRTNExpImp->setFocus();
    // Eight digits complete the id with 123456 selected, and Backspace deletes that tail. The
    // field is left at 08019000 with a deletion as the last key, the state in which completion is
    // held back.
    teclea(d.edRTNExpImp, QStringLiteral("08019000\b"));
    QCOMPARE(d.edRTNExpImp->text(), QStringLiteral("08019000"));
    QCOMPARE(d.lblDescNombreExpImp->text(), QString());
    QString buscado;
    // buscado can be captured by reference because the click below returns only after the search
    // has closed, while this function is still running.
    enModal([&buscado](QDialog* m) {
        auto* busqueda = qobject_cast<TfrmBuscaImpoExpo*>(m);
        QVERIFY(busqueda);
        // Copied out and compared after the click, to show that the search opened with what the
        // clerk had typed.
        buscado = busqueda->edRUC->text();
        // Shown with the typed tax id, the search selects that client.
        QCOMPARE(busqueda->RUCSeleccionado(), kRtnCliente);
        busqueda->accept();
    });
    d.btnBuscaRtn->click();
    QCOMPARE(buscado, QStringLiteral("08019000"));
    // Accepting the search writes the whole id and its name, even though the last key had
    // suppressed the completion.
    QCOMPARE(d.edRTNExpImp->text(), kRtnCliente);
    QCOMPARE(d.lblDescNombreExpImp->text(), QStringLiteral("IMPORTADORA SOL"));

    // Cancelled: the field keeps what was typed.
    teclea(d.edRTNExpImp, QStringLiteral("\b"));
    // The Backspace took the last digit, leaving 13 characters. Rejecting the search must not
    // bring back the full id.
    enModal([](QDialog* m) { m->reject(); });
    d.btnBuscaRtn->click();
    QCOMPARE(d.edRTNExpImp->text(), QStringLiteral("0801900012345"));
}

void TestConsultas::creaDuaZiveLeeLaSolicitud() {
    dmGlobales->UserId = 777;
    TfrmCreaDuaZive d(nullptr, *m_refs, *m_clientes, m_replica);
    QCOMPARE(d.windowTitle(), QStringLiteral("Genera DUA ZIVE"));
    QCOMPARE(d.edUsuario->text(), QStringLiteral("777"));
    QCOMPARE(d.btnBuscaRtn->toolTip(), QStringLiteral("Buscar RTN Exportador/Importador"));
    // The offices of the catalog, after the blank row.
    QVERIFY(d.cbAduanaCierre->count() > 2);
    QCOMPARE(d.cbAduanaCierre->Codigo(0), QString());
    QCOMPARE(d.lblDescAduanaSalida->text(), QStringLiteral("NO DEFINIDO"));
    d.show();
    // Chosen by its code rather than its row, so the test does not depend on how the catalog is
    // sorted. The description follows the selection at once.
    QVERIFY(d.cbAduanaCierre->SeleccionaCodigo(QStringLiteral("0101")));
    QCOMPARE(d.lblDescAduanaSalida->text(), QStringLiteral("ADUANA TONCONTIN"));
    QCOMPARE(d.lblDescAduanaSalida->toolTip(), QStringLiteral("ADUANA TONCONTIN"));
    d.edRTNExpImp->setFocus();
    teclea(d.edRTNExpImp, kRtnCliente);
    // Lower case with a trailing blank: 13 characters once trimmed, and the request below must
    // carry them in upper case.
    QTest::keyClicks(d.edDecDTI, QStringLiteral("dti2024000012 "));
    QTest::keyClicks(d.edManifiesto, QStringLiteral("mani2024000001234"));
    QVERIFY(d.btnAceptar->isEnabled());

    const TDuaZolIn dua = d.DuaZolIn();
    QCOMPARE(dua.idDeclarante, 777);
    QCOMPARE(dua.decTransito, QStringLiteral("DTI2024000012"));
    QCOMPARE(dua.rucImpoExpo, kRtnCliente);
    QCOMPARE(dua.nroManifiesto, QStringLiteral("MANI2024000001234"));
    QCOMPARE(dua.aduana, QStringLiteral("0101"));
    // The dialog has no input for this in the test, and the request carries 0.
    QCOMPARE(dua.segmento, 0);
    QVERIFY(dua.decTransito_Specified() && dua.rucImpoExpo_Specified() && dua.nroManifiesto_Specified() &&
            dua.aduana_Specified());

    // The other fields are still complete, so going back to the blank row shows that the office
    // alone can turn the button off and clear its description and tooltip.
    d.cbAduanaCierre->setCurrentIndex(0);
    QCOMPARE(d.lblDescAduanaSalida->text(), QStringLiteral("NO DEFINIDO"));
    QCOMPARE(d.lblDescAduanaSalida->toolTip(), QString());
    QVERIFY(!d.btnAceptar->isEnabled());
    dmGlobales->UserId = 0;
}

// ---- channel result ----

void TestConsultas::solCanalColores_data() {
    QTest::addColumn<QString>("canal");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QColor>("color");
    QTest::newRow("R") << "R"
                       << "ROJO" << QColor(0xFF, 0, 0);
    QTest::newRow("V") << "V"
                       << "VERDE" << QColor(0, 0x80, 0);
    QTest::newRow("A") << "A"
                       << "AMARILLO" << QColor(0xFF, 0xFF, 0);
    // An empty code is shown the same way as "A", so a missing answer appears as yellow rather
    // than with no colour.
    QTest::newRow("vacio") << ""
                           << "AMARILLO" << QColor(0xFF, 0xFF, 0);
}

void TestConsultas::solCanalColores() {
    QFETCH(QString, canal);
    QFETCH(QString, texto);
    QFETCH(QColor, color);
    TfrmSolCanal d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Canal asignado con exito"));
    d.MuestraCanal(canal);
    QCOMPARE(d.lblDescCanal->text(), texto);
    // The colour is read from the panel's palette under the Window role, so painting it some other
    // way, such as with a style sheet, would need another check here.
    QCOMPARE(d.shpCanal->palette().color(QPalette::Window), color);
}

void TestConsultas::solCanalImprime() {
    TfrmSolCanal d;
    // The caller sets these two fields after building the window, and the button passes them to
    // the printing layer.
    d.AnioId = 2024;
    d.NroId = 15;
    QCOMPARE(d.btnImprimir->text(), QStringLiteral("Imprimir"));

    // Without the printing layer: the failure is the only box, titled "ERROR".
    {
        qbx::servicio::EstableceReporteCanal(nullptr);
        // Each block has its own MessageScript, so the count of boxes starts from zero for each
        // click.
        MessageScript guion;
        d.btnImprimir->click();
        QCOMPARE(guion.shown().size(), 1);
        QCOMPARE(guion.shown().at(0).titulo, QStringLiteral("ERROR"));
        QCOMPARE(guion.shown().at(0).icono, QMessageBox::Critical);
    }
    ReporteCanalPrueba reporte;
    // Registers a plain pointer to a local object, which has to stay alive while the window can
    // print.
    qbx::servicio::EstableceReporteCanal(&reporte);
    {
        MessageScript guion;
        d.btnImprimir->click();
        QCOMPARE(reporte.llamadas, 1);
        QCOMPARE(reporte.anio, 2024);
        QCOMPARE(reporte.nro, 15);
        // A print that works is silent: the call with the right keys is its only trace.
        QCOMPARE(guion.shown().size(), 0);
    }
    {
        // From here the fake throws, and the window must turn that into one box carrying the
        // error's text unchanged.
        reporte.falla = QStringLiteral("No hay impresora instalada.");
        MessageScript guion;
        d.btnImprimir->click();
        QCOMPARE(guion.shown().size(), 1);
        QCOMPARE(guion.shown().at(0).titulo, QStringLiteral("ERROR"));
        QCOMPARE(guion.shown().at(0).texto, QStringLiteral("No hay impresora instalada."));
    }
    // Takes back the pointer to the local fake, which would dangle once this function returns.
    qbx::servicio::EstableceReporteCanal(nullptr);
}

// The dialogs are widgets, so this main builds a full QApplication, unlike a test that needs no
// windows.
QTEST_MAIN(TestConsultas)
#include "test_consultas.moc"
