// The options: the save rules of the settings table, the e-mail check, the administrator-only box,
// the shared database's password kept only with its address, the tab boxes, the styles, the user's
// web pages, the password change against the loopback data service, the shared-database test
// against a real sharing server, and the restore refused while this workstation shares its
// database. A picture of the dialog goes to "capturas".

#include "RemoteDBServer.h"
#include "captura_dialogo.h"
#include "dm_Globales.h"
#include "escenario_simulado.h"
#include "frm_AgregarUserUrl.h"
#include "frm_CambiarClave.h"
#include "frm_Opciones.h"
#include "frm_StylePreview.h"
#include "pluvexdec_fixture.h"
#include "qbx_estilos.h"
#include "qbx_mensajes.h"
#include "qbx_opciones.h"
#include "qbx_systemhelpers.h"

#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

using qbx::opciones::TValoresOpciones;
using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

namespace {

// A setting read back as text, by its name.
QString lee(const TdmGlobales& g, const QString& nombre) {
    if (nombre == u"DiasRespaldo")
        return QString::number(g.DiasRespaldo);
    if (nombre == u"RangoDias")
        return QString::number(g.RangoDias());
    if (nombre == u"DiasReciente")
        return QString::number(g.DiasReciente);
    if (nombre == u"UserId")
        return QString::number(g.UserId);
    if (nombre == u"UserIdQorvix")
        return QString::number(g.UserIdQorvix);
    if (nombre == u"NombreUsuario")
        return g.NombreUsuario;
    if (nombre == u"UserName")
        return g.UserName;
    if (nombre == u"CorreoUsuario")
        return g.CorreoUsuario;
    if (nombre == u"txtPolizaLIB")
        return g.txtPolizaLIB;
    // QString::number always writes a point and no trailing zeros, so a row must expect "12.5" for
    // 12.5, whatever was typed into the control.
    if (nombre == u"PorcFlete")
        return QString::number(g.PorcFlete);
    if (nombre == u"TxtVIN")
        return g.TxtVIN;
    if (nombre == u"MaxLenCarDVA")
        return QString::number(g.MaxLenCarDVA);
    if (nombre == u"ShowFGCinDec")
        return g.ShowFGCinDec ? QStringLiteral("1") : QStringLiteral("0");
    // A setting name that is missing from this list gives a text no row expects, so a misspelt
    // name in the table makes its row fail instead of passing unnoticed.
    return QStringLiteral("<desconocido>");
}

// Closes the next modal dialog that opens (as a clerk pressing Escape would) and tells its name.
class CierraModal : public QObject {
public:
    QString abierto;
    CierraModal() {
        // A modal dialog blocks the code that opened it, but its own event loop still runs timers.
        // Looking every 20 ms therefore works from inside the call under test.
        m_reloj.setInterval(20);
        connect(&m_reloj, &QTimer::timeout, this, [this] {
            // The window named in arma() is passed over, so a test can have a modal dialog of its
            // own open and still wait for the next one.
            if (QWidget* w = QApplication::activeModalWidget(); w && w->objectName() != m_propio) {
                abierto = w->objectName();
                // The cast is unchecked: whatever modal window appears while this is armed must be
                // a QDialog.
                static_cast<QDialog*>(w)->reject();
                // One arming closes one dialog. A second dialog would stay open and block the test
                // until arma() is called again.
                m_reloj.stop();
            }
        });
    }
    // Must be called before the action that opens the dialog, since that action does not return
    // until the dialog is closed. If nothing opens, "abierto" stays empty and the timer stops with
    // this object.
    void arma(const QString& propio = {}) {
        m_propio = propio;
        m_reloj.start();
    }

private:
    QTimer m_reloj;
    QString m_propio;
};

} // namespace

// Most tests follow the same path: load the settings into a TValoresOpciones, change some entries
// as the controls would, save with GuardaOpciones and look at the settings afterwards. The others
// drive the dialogs directly, calling their click handlers without showing the window where a
// picture is not needed.
class TestOpciones : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void reglasDeGuardado_data();
    void reglasDeGuardado();
    void correoInvalidoNoGuarda();
    void claveRemotaSoloConDireccion_data();
    void claveRemotaSoloConDireccion();
    void usuarioCambiadoOlvidaClave();
    void vinetasYDiseno();
    void soloAdministrador();
    void cargaMuestraReglas();
    void estilos();
    void paginasWebUsuario();
    void validaClaveNueva_data();
    void validaClaveNueva();
    void cambiarClaveSoloConOchoDigitos_data();
    void cambiarClaveSoloConOchoDigitos();
    void cambiaClaveContraServicio();
    void pruebaBaseRemota();
    void captura();

private:
    // One settings object serves all the tests, so a value written by one of them is still there
    // in the next unless init() or the test itself puts it back.
    TdmGlobales& g = qbxtest::globalesDePrueba();
};

// Runs once, before the first test. The timer is stopped so that it cannot fire in the event loops
// that the tests start and touch the shared settings halfway through a check.
void TestOpciones::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    qbxtest::globalesDePrueba().Timer1->stop();
}

// Runs before each test and each data row, and resets just the values below. Others, such as
// NombreUsuario, DoRemoteServer, FromUpdVclGui and the chosen style, keep what the last test left,
// so a test that depends on one of them must set it itself.
void TestOpciones::init() {
    g.UserId = 512;
    g.RegUserId = 512;
    g.UserIdQorvix = 10077;
    g.RemoteDBUri.clear();
    g.ClaveRemoteDB.clear();
    g.DBSyntax.clear();
    g.CorreoUsuario.clear();
    // The row "recientes vacio conserva" expects exactly this 12, so both have to change together.
    g.DiasReciente = 12;
    // A mix of tabs on and off, so that turning all of them off in vinetasYDiseno() is a real
    // change of layout.
    g.UseTabDec = g.UseTabMan = true;
    g.UseTabTra = false;
    g.DispTodosDocs = true;
}

// Each row types one value into the loaded controls and saves.
void TestOpciones::reglasDeGuardado_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("ajuste");
    QTest::addColumn<QString>("esperado");
    // An empty field and a zero are different cases: empty falls back to 7 days, while 0 is raised
    // to 1.
    QTest::newRow("auto respaldo vacio") << "edDiasAutoRespaldo"
                                         << ""
                                         << "DiasRespaldo"
                                         << "7";
    QTest::newRow("auto respaldo 0") << "edDiasAutoRespaldo"
                                     << "0"
                                     << "DiasRespaldo"
                                     << "1";
    QTest::newRow("auto respaldo 9") << "edDiasAutoRespaldo"
                                     << "9"
                                     << "DiasRespaldo"
                                     << "9";
    // The same distinction with other numbers: empty gives 30 days and 0 gives 15.
    QTest::newRow("documentos vacio") << "edDiasDocumento"
                                      << ""
                                      << "RangoDias"
                                      << "30";
    QTest::newRow("documentos 0") << "edDiasDocumento"
                                  << "0"
                                  << "RangoDias"
                                  << "15";
    // Here an empty field changes nothing, so the 12 set by init() survives, while the 0 of the
    // next row is replaced by 7.
    QTest::newRow("recientes vacio conserva") << "edDiasReciente"
                                              << ""
                                              << "DiasReciente"
                                              << "12";
    QTest::newRow("recientes 0") << "edDiasReciente"
                                 << "0"
                                 << "DiasReciente"
                                 << "7";
    QTest::newRow("usuario 0") << "edUserId"
                               << "0"
                               << "UserId"
                               << "0";
    // An empty user id is stored as 0. It is the counterpart of loading, where an id of 0 is shown
    // as an empty field.
    QTest::newRow("usuario vacio") << "edUserIdQorvix"
                                   << ""
                                   << "UserIdQorvix"
                                   << "0";
    QTest::newRow("nombre recortado") << "edNombreUsuario"
                                      << "  Ana Paz "
                                      << "NombreUsuario"
                                      << "Ana Paz";
    // The agent's name keeps its outer blanks, unlike the clerk's name above, which is trimmed.
    QTest::newRow("agente tal cual") << "edUserName"
                                     << " Agencia "
                                     << "UserName"
                                     << " Agencia ";
    QTest::newRow("correo recortado") << "edCorreoUsuario"
                                      << " ana@correo.hn "
                                      << "CorreoUsuario"
                                      << "ana@correo.hn";
    QTest::newRow("exonerado recortado") << "edGravEx"
                                         << " 0% "
                                         << "txtPolizaLIB"
                                         << "0%";
    // A decimal comma is accepted as typed: "12,5" is stored as the number 12.5.
    QTest::newRow("flete con coma") << "edPorcFlete"
                                    << "12,5"
                                    << "PorcFlete"
                                    << "12.5";
    QTest::newRow("texto VIN recortado") << "edVIN"
                                         << " VIN: "
                                         << "TxtVIN"
                                         << "VIN:";
    QTest::newRow("longitud DVA") << "edMaxLenCarDVA"
                                  << "30"
                                  << "MaxLenCarDVA"
                                  << "30";
}

void TestOpciones::reglasDeGuardado() {
    QFETCH(QString, control);
    QFETCH(QString, texto);
    QFETCH(QString, ajuste);
    QFETCH(QString, esperado);
    // Starting from the loaded settings means that every other control saves back the value it
    // already had, so the row tests one rule at a time.
    TValoresOpciones v = qbx::opciones::CargaOpciones(g);
    v.Textos.insert(control, texto);
    const auto r = qbx::opciones::GuardaOpciones(v, g, false);
    // Checked before the setting itself, because a refused save leaves the settings as they were
    // and the next comparison would then point to the wrong cause.
    QCOMPARE(r.Error, QString());
    QCOMPARE(lee(g, ajuste), esperado);
}

void TestOpciones::correoInvalidoNoGuarda() {
    qbx::MessageScript cajas;
    g.NombreUsuario = QStringLiteral("antes");
    TValoresOpciones v = qbx::opciones::CargaOpciones(g);
    // A valid change goes in together with the bad address. If the name is still "antes"
    // afterwards, the address was checked before anything was written, and a refused save is never
    // half done.
    v.Textos.insert(QStringLiteral("edNombreUsuario"), QStringLiteral("despues"));
    v.Textos.insert(QStringLiteral("edCorreoUsuario"), QStringLiteral("ana@"));
    const auto r = qbx::opciones::GuardaOpciones(v, g, false);
    QCOMPARE(r.Error, QStringLiteral("Correo del usuario invalido."));
    QCOMPARE(g.NombreUsuario, QStringLiteral("antes"));

    // The dialog says so and stays open.
    TEntornoOpciones entorno;
    entorno.Globales = &g;
    TfrmOpciones dialogo(entorno);
    dialogo.Edicion(QStringLiteral("edCorreoUsuario"))->setText(QStringLiteral("sin arroba"));
    dialogo.btnAceptarClick();
    // A dialog that was never closed has result 0, the same value as Rejected, so this proves that
    // the button did not accept the dialog.
    QCOMPARE(dialogo.result(), int(QDialog::Rejected));
    // The list covers the whole test, so a count of 1 also shows that the direct GuardaOpciones()
    // call above returned its error without opening a box.
    QCOMPARE(cajas.shown().size(), 1);
    QCOMPARE(cajas.shown().first().titulo, QStringLiteral("ERROR"));
    QCOMPARE(cajas.shown().first().texto, QStringLiteral("Correo del usuario invalido."));
}

void TestOpciones::claveRemotaSoloConDireccion_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("claveGuardada");
    QTest::addColumn<QString>("manejadorGuardado");
    QTest::newRow("con direccion") << " http://10.0.0.5:8080/QORVA/QBX/remotedb/ "
                                   << " secreta "
                                   << "secreta"
                                   << "FB";
    // An address made of blanks counts as no address, and then neither the password nor the
    // handler is kept, although both were filled in.
    QTest::newRow("sin direccion") << "  "
                                   << "secreta"
                                   << ""
                                   << "";
}

void TestOpciones::claveRemotaSoloConDireccion() {
    QFETCH(QString, url);
    QFETCH(QString, clave);
    QFETCH(QString, claveGuardada);
    QFETCH(QString, manejadorGuardado);
    // Old values are put in first so that the row without an address shows them being erased, and
    // not merely left empty from the start.
    g.ClaveRemoteDB = QStringLiteral("vieja");
    g.DBSyntax = QStringLiteral("viejo");
    TValoresOpciones v = qbx::opciones::CargaOpciones(g);
    v.Textos.insert(QStringLiteral("edURLServidorRemoto"), url);
    v.Textos.insert(QStringLiteral("edClaveRemota"), clave);
    v.Textos.insert(QStringLiteral("edManejador"), QStringLiteral(" FB "));
    QCOMPARE(qbx::opciones::GuardaOpciones(v, g, false).Error, QString());
    QCOMPARE(g.RemoteDBUri, url.trimmed());
    QCOMPARE(g.ClaveRemoteDB, claveGuardada);
    QCOMPARE(g.DBSyntax, manejadorGuardado);
}

void TestOpciones::usuarioCambiadoOlvidaClave() {
    g.PassDuxel = QStringLiteral("d");
    g.PassQorvix = QStringLiteral("q");
    // Saving what was just loaded must not count as a change of user. Otherwise each visit to the
    // options would lose the stored passwords.
    TValoresOpciones v = qbx::opciones::CargaOpciones(g);
    auto r = qbx::opciones::GuardaOpciones(v, g, false);
    QVERIFY(!r.UsuarioCambiado);
    QCOMPARE(g.PassDuxel, QStringLiteral("d"));
    QCOMPARE(g.PassQorvix, QStringLiteral("q"));

    // Just one of the two accounts changes, from 10077 to 10078. Its password is forgotten, and
    // the one of the account still at 512 stays.
    v.Textos.insert(QStringLiteral("edUserIdQorvix"), QStringLiteral("10078"));
    r = qbx::opciones::GuardaOpciones(v, g, false);
    QVERIFY(r.UsuarioCambiado);
    QCOMPARE(g.UserIdQorvix, 10078);
    QCOMPARE(g.PassQorvix, QString());
    QCOMPARE(g.PassDuxel, QStringLiteral("d"));
}

void TestOpciones::vinetasYDiseno() {
    TValoresOpciones v = qbx::opciones::CargaOpciones(g);
    // A save without edits reports no change of layout, which gives the next save something to be
    // compared with.
    QVERIFY(!qbx::opciones::GuardaOpciones(v, g, false).DisenoCambiado);
    for (const char* c : {"chkboxDec", "chkboxMan", "chkboxTra"})
        v.Casillas.insert(QLatin1String(c), false);
    const auto r = qbx::opciones::GuardaOpciones(v, g, false);
    QVERIFY(r.DisenoCambiado);
    // All three tabs may be off at once; the save does not force one of them back on.
    QVERIFY(!g.UseTabDec && !g.UseTabMan && !g.UseTabTra);
    // Back to what was saved: nothing to re-apply.
    QVERIFY(!qbx::opciones::GuardaOpciones(v, g, false).DisenoCambiado);
}

void TestOpciones::soloAdministrador() {
    TValoresOpciones v = qbx::opciones::CargaOpciones(g);
    v.Casillas.insert(QLatin1String(qbx::opciones::kTodosDocs), false);
    // The last argument tells whether the clerk is an administrator. With false the unticked box
    // is ignored and the setting stays true; the same values saved with true do change it.
    qbx::opciones::GuardaOpciones(v, g, false);
    QVERIFY(g.DispTodosDocs);
    qbx::opciones::GuardaOpciones(v, g, true);
    QVERIFY(!g.DispTodosDocs);

    TEntornoOpciones entorno;
    entorno.Globales = &g;
    // The dialog is built anew for each case, because the role comes in with the environment given
    // to the constructor. The disabled box matches the rule the save applies on its own.
    QVERIFY(!TfrmOpciones(entorno).Casilla(QLatin1String(qbx::opciones::kTodosDocs))->isEnabled());
    entorno.EsAdministrador = true;
    QVERIFY(TfrmOpciones(entorno).Casilla(QLatin1String(qbx::opciones::kTodosDocs))->isEnabled());
}

// What the dialog shows: no user id as an empty field, the local server box off and disabled
// with a shared database, the grouping and vehicle boxes following their switches, no backup
// without a database.
void TestOpciones::cargaMuestraReglas() {
    g.UserId = 0;
    g.DoRemoteServer = true;
    g.RemoteDBUri = QStringLiteral("http://10.0.0.5:8080/QORVA/QBX/remotedb/");
    g.AgruparDatos = false;
    g.IncInfoAdicVeh = true;
    TEntornoOpciones entorno;
    entorno.Globales = &g;
    TfrmOpciones d(entorno);
    QCOMPARE(d.Edicion(QStringLiteral("edUserId"))->text(), QString());
    QCOMPARE(d.Edicion(QStringLiteral("edUserIdQorvix"))->text(), QStringLiteral("10077"));
    // DoRemoteServer is true in the settings, yet the box shows unticked: the address of a shared
    // database wins over it.
    QVERIFY(!d.Casilla(QStringLiteral("chkServidorDatos"))->isChecked());
    QVERIFY(!d.Casilla(QStringLiteral("chkServidorDatos"))->isEnabled());
    QVERIFY(!d.Casilla(QStringLiteral("chkAutoExpandirGrupo"))->isEnabled());
    // The dependent box follows the click at once, without saving or reopening the dialog.
    d.Casilla(QStringLiteral("chkAgruparDatos"))->setChecked(true);
    QVERIFY(d.Casilla(QStringLiteral("chkAutoExpandirGrupo"))->isEnabled());
    QVERIFY(d.Edicion(QStringLiteral("edVIN"))->isEnabled());
    d.Casilla(QStringLiteral("chkInclInfoAdicVeh"))->setChecked(false);
    QVERIFY(!d.Edicion(QStringLiteral("edVIN"))->isEnabled());
    QVERIFY(!d.Casilla(QStringLiteral("chkIncCILIN"))->isEnabled());
    // The environment has no Dat here, which is the case without a database: the backup button and
    // the days between backups are both disabled.
    QVERIFY(!d.btnBackup->isEnabled());
    QVERIFY(!d.Edicion(QStringLiteral("edDiasAutoRespaldo"))->isEnabled());
    // A token kept for the account goes with any edit of the account, not with loading it.
    g.setvToken(QStringLiteral("T"));
    QCOMPARE(g.vToken(), QStringLiteral("T"));
    // Typed key by key because QLineEdit emits textEdited for typing but not for setText(). That
    // is how an edit by the clerk can be told from the loading of the fields.
    QTest::keyClicks(d.Edicion(QStringLiteral("edNombreUsuario")), "x");
    QCOMPARE(g.vToken(), QString());
    // init() does not reset this switch, so it is turned off here to keep the later tests from
    // inheriting it.
    g.DoRemoteServer = false;
}

void TestOpciones::estilos() {
    qbx::MessageScript cajas;
    const QStringList nombres = qbx::estilos::NombresEstilos();
    // The blocks below move from the first style to the second, so at least two are needed.
    QVERIFY(nombres.size() >= 2);
    // "Windows" is the platform's own look. It is left out of the list of styles, though the
    // setting can hold it, as the last block does.
    QVERIFY(!nombres.contains(QStringLiteral("Windows")));
    g.UseVCLTheme = true;
    g.setAparienciaVcl(nombres.at(0));
    TEntornoOpciones entorno;
    entorno.Globales = &g;

    // The chooser names a style; cancelling the options brings back the one of their opening.
    {
        // The options must be built while the first style is set, since that is the one they go
        // back to when cancelled.
        TfrmOpciones d(entorno);
        TfrmStylePreview vista(g, &d);
        vista.show();
        QCOMPARE(vista.cbEstilos->currentText(), nombres.at(0));
        QCOMPARE(vista.cbEstilos->findText(QStringLiteral("Windows")), -1);
        vista.cbEstilos->setCurrentText(nombres.at(1));
        QCOMPARE(vista.windowTitle(), QStringLiteral("Vista preliminar - ") + nombres.at(1));
        vista.btnAceptarClick();
        // The chooser writes its style straight into the settings, without waiting for the options
        // to be accepted. That is why btnCancelar has work to undo.
        QCOMPARE(g.AparienciaVcl(), nombres.at(1));
        d.btnCancelarClick();
        QCOMPARE(g.AparienciaVcl(), nombres.at(0));
    }
    // Accepted with another style: applied at once, the window's next show is not its first.
    {
        // Cleared first, so that finding it true later can only come from accepting the dialog.
        g.FromUpdVclGui = false;
        TfrmOpciones d(entorno);
        // Changed after the dialog was built: accepting compares with the style at its opening,
        // and a change made earlier would not be seen as one.
        g.setAparienciaVcl(nombres.at(1));
        d.btnAceptarClick();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(qbx::estilos::EstiloActivo(), nombres.at(1));
        QVERIFY(g.FromUpdVclGui);
        QVERIFY(cajas.shown().isEmpty());
    }
    // The platform's own look needs a restart.
    {
        TfrmOpciones d(entorno);
        g.setAparienciaVcl(QStringLiteral("Windows"));
        d.btnAceptarClick();
        // The count includes the blocks above. A total of 1 means that going between two listed
        // styles asked for nothing and that just this case shows the restart message.
        QCOMPARE(cajas.shown().size(), 1);
        QCOMPARE(cajas.shown().first().texto,
                 QStringLiteral("Debe reiniciar el programa para activar los cambios visuales."));
    }
    // Put back by hand because init() leaves this flag alone.
    g.FromUpdVclGui = false;
}

void TestOpciones::paginasWebUsuario() {
    qbx::MessageScript cajas;
    TfrmAgregarUserUrl d({QStringLiteral("https://uno.hn")});
    d.AgregaDireccion(QStringLiteral("  https://dos.hn  "));
    // A blank address is dropped without a message, and the one before it loses its outer blanks,
    // so the list holds two entries and not three.
    d.AgregaDireccion(QStringLiteral("   "));
    QCOMPARE(d.Urls(), QStringList({"https://uno.hn", "https://dos.hn"}));
    QVERIFY(!d.btnEliminar->isEnabled());
    d.lvUserUrls->setCurrentRow(0);
    QVERIFY(d.btnEliminar->isEnabled());
    // The reply is set before the click, because the question is asked and answered inside
    // btnEliminarClick(). With No the row stays; with Yes it goes.
    cajas.answer(QMessageBox::No);
    d.btnEliminarClick();
    QCOMPARE(d.Urls().size(), 2);
    cajas.answer(QMessageBox::Yes);
    d.btnEliminarClick();
    QCOMPARE(d.Urls(), QStringList({"https://dos.hn"}));
    // One address is left, but the removal leaves no row selected, so the button has nothing to
    // act on.
    QVERIFY(!d.btnEliminar->isEnabled());
    QCOMPARE(cajas.shown().last().texto, QStringLiteral("Esta seguro(a) de elimiar pagina web?"));
}

void TestOpciones::validaClaveNueva_data() {
    QTest::addColumn<QString>("nueva");
    QTest::addColumn<QString>("repetida");
    QTest::addColumn<QString>("mensaje");
    // The length limit from both sides: five characters are refused and six, in the next row, are
    // enough.
    QTest::newRow("cinco") << "abcde"
                           << "abcde"
                           << "Clave nueva debe tener una longitud mayor a 5";
    QTest::newRow("seis") << "abcdef"
                          << "abcdef"
                          << "";
    // Blanks around the new password are removed before the two entries are compared, so " abcdef
    // " matches "abcdef".
    QTest::newRow("seis con blancos") << " abcdef "
                                      << "abcdef"
                                      << "";
    QTest::newRow("distintas") << "abcdef"
                               << "abcdeg"
                               << "Claves nuevas no coinciden, intente de nuevo";
    // Long enough and repeated correctly, but equal to the user id 10077001 passed by the test, so
    // it is still refused.
    QTest::newRow("el codigo") << "10077001"
                               << "10077001"
                               << "Clave no puede ser igual al código de usuario";
}

void TestOpciones::validaClaveNueva() {
    QFETCH(QString, nueva);
    QFETCH(QString, repetida);
    QFETCH(QString, mensaje);
    QCOMPARE(qbx::opciones::ValidaClaveNueva(10077001, nueva, repetida), mensaje);
}

void TestOpciones::cambiarClaveSoloConOchoDigitos_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("abre");
    QTest::newRow("siete") << "1007700" << false;
    // The blanks do not count: eight digits remain and the password dialog opens. Seven or nine
    // digits keep it closed.
    QTest::newRow("ocho") << " 10077001 " << true;
    QTest::newRow("nueve") << "100770012" << false;
}

void TestOpciones::cambiarClaveSoloConOchoDigitos() {
    QFETCH(QString, id);
    QFETCH(bool, abre);
    TEntornoOpciones entorno;
    entorno.Globales = &g;
    TfrmOpciones d(entorno);
    d.Edicion(QStringLiteral("edUserIdQorvix"))->setText(id);
    CierraModal cierra;
    // Armed before the click, which would otherwise wait for ever on the modal password dialog.
    cierra.arma();
    d.lblCambiarClaveClick();
    // One comparison serves all the rows: another dialog leaves another name in "abierto" and no
    // dialog leaves it empty, and both count as not opened.
    QCOMPARE(cierra.abierto == QStringLiteral("frmCambiarClave"), abre);
}

void TestOpciones::cambiaClaveContraServicio() {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    qbx::MessageScript cajas;
    EscenarioSimulado e;
    // The list of servers and the current address both point to the simulated service. The last
    // part of the test has to replace both as well, or the calls could still reach a server that
    // answers.
    g.setServidoresQORVA({e.Base()});
    g.setServerUri(e.Base());

    // A current password the service takes: the change goes through with the three values.
    e.Guion(QStringLiteral("CambiaClaveUsuario"), {Respuesta::Valor(QStringLiteral("OK"))});
    TfrmCambiarClave d(g, 10077001);
    QVERIFY(!d.btnAceptar->isEnabled());
    d.edClaveVieja->setText(QStringLiteral("vieja1"));
    d.edClaveNueva->setText(QStringLiteral("nueva12"));
    // Two fields of three are not enough; the button waits for the repeated password too.
    QVERIFY(!d.btnAceptar->isEnabled());
    d.edClaveNueva2->setText(QStringLiteral("nueva12"));
    QVERIFY(d.btnAceptar->isEnabled());
    d.btnAceptarClick();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(cajas.shown().size(), 1);
    QCOMPARE(cajas.shown().first().titulo, QStringLiteral("INFORMACION"));
    QCOMPARE(cajas.shown().first().texto, QStringLiteral("Clave ha sido actualizada con éxito"));
    // The recorded request keeps its body as JSON text, with the credentials inside "ControlReg".
    // Had no request arrived, value(0) would give an empty entry and the comparisons below would
    // fail instead of crashing.
    const QJsonObject validada =
        QJsonDocument::fromJson(
            e.Peticiones(QStringLiteral("ValidaUsuario")).value(0).value("cuerpo").toString().toUtf8())
            .object()
            .value(QStringLiteral("ControlReg"))
            .toObject();
    QCOMPARE(validada.value(QStringLiteral("Usuario")).toInt(), 10077001);
    // The old password goes to ValidaUsuario first; the change is asked for after the service has
    // taken it.
    QCOMPARE(validada.value(QStringLiteral("Clave")).toString(), QStringLiteral("vieja1"));
    QCOMPARE(e.Peticiones(QStringLiteral("CambiaClaveUsuario")).size(), 1);

    // A wrong current password: the service's answer, no change asked, the dialog stays.
    e.Guion(QStringLiteral("ValidaUsuario"),
            {Respuesta::Cuerpo(QStringLiteral("{\"Respuesta\":\"Clave incorrecta\",\"Tipousuario\":\"0\"}"))});
    QCOMPARE(qbx::opciones::CambiaClave(g, 10077001, QStringLiteral("mala"), QStringLiteral("nueva12")),
             QStringLiteral("Clave incorrecta"));
    // Still the single request of the successful change, so a refused password ends the operation
    // before CambiaClaveUsuario is called.
    QCOMPARE(e.Peticiones(QStringLiteral("CambiaClaveUsuario")).size(), 1);

    // A service that does not answer: its failure as the result.
    g.setServidoresQORVA({qbxtest::ServidorCaido()});
    g.setServerUri(qbxtest::ServidorCaido());
    // A failed connection must give neither an empty text nor "OK", so that the caller cannot
    // mistake it for a change that was made.
    QVERIFY(!qbx::opciones::CambiaClave(g, 10077001, QStringLiteral("v"), QStringLiteral("nueva12")).isEmpty());
    QVERIFY(qbx::opciones::CambiaClave(g, 10077001, QStringLiteral("v"), QStringLiteral("nueva12")) !=
            QStringLiteral("OK"));
}

// A real sharing server on a free port: the right password connects, a wrong one is told; while
// it runs, restoring is refused.
void TestOpciones::pruebaBaseRemota() {
    qbxtest::PluvexDecFixture base;
    QCOMPARE(base.error, QString());
    qbxtest::EntornoPrueba entornoServidor;
    entornoServidor.modifica([&](TPluvexDatAjustes& a) {
        // This assignment replaces all the settings, so the switch that starts the server has to
        // be set after it.
        a = qbxtest::ajustesLocales(base.ruta);
        a.DoRemoteServer = true;
    });
    // Declared after the database fixture and the environment, and so destroyed before them: the
    // server is gone before the file and the settings it works with.
    TdmPluvexDat servidor(entornoServidor, 0);
    servidor.AbrirBaseDatos();
    // The server exists once the database is open, so this is checked after AbrirBaseDatos() and
    // before its port is used.
    QVERIFY(servidor.ServidorRemoto() && servidor.ServidorRemoto()->Activo());
    const QString url =
        QStringLiteral("http://127.0.0.1:%1/QORVA/QBX/remotedb/").arg(servidor.ServidorRemoto()->Puerto());
    // The check expects the account derived from the user id, not the id itself, so it is computed
    // here from the settings of the server.
    const int cuenta = qbx::platform::ObtieneUsuarioQORVA(entornoServidor.Ajustes().UserIdQorvix);
    const QString clave = entornoServidor.Ajustes().ClaveServidorDB;
    // The blank in front of the password is deliberate: the check must ignore it. An empty result
    // means that the connection worked.
    QCOMPARE(qbx::opciones::PruebaConexionRemota(url, cuenta, QLatin1Char(' ') + clave), QString());
    QVERIFY(!qbx::opciones::PruebaConexionRemota(url, cuenta, QStringLiteral("otra")).isEmpty());

    qbx::MessageScript cajas;
    // VerificaConexionRemota() receives just the address and the password, so the shared settings
    // must hold the same user as the server.
    g.UserIdQorvix = entornoServidor.Ajustes().UserIdQorvix;
    TEntornoOpciones entorno;
    entorno.Globales = &g;
    // Giving the dialog the running server is what makes the restore below a forbidden one.
    entorno.Dat = &servidor;
    TfrmOpciones d(entorno);
    d.VerificaConexionRemota(url, clave);
    d.VerificaConexionRemota(url, QStringLiteral("otra"));
    QCOMPARE(cajas.shown().size(), 2);
    QCOMPARE(cajas.shown().at(0).texto, QStringLiteral("Conexión a BD realizada con éxito."));
    QCOMPARE(cajas.shown().at(1).titulo, QStringLiteral("ERROR"));
    d.btnRestoreClick();
    QCOMPARE(cajas.shown().size(), 3);
    QCOMPARE(cajas.shown().at(2).texto,
             QStringLiteral("No se puede resturar BD si esta ejecutando el servidor de datos local."));
    // The refusal comes before the menu of restore choices is opened, not after choosing from it.
    QVERIFY(!d.menuOpciones->isVisible());
}

void TestOpciones::captura() {
    // A fixed style for the picture: estilos() ends with "Windows" set, and init() does not change
    // it.
    g.setAparienciaVcl(QStringLiteral("Windows10 Zodiac"));
    TEntornoOpciones entorno;
    entorno.Globales = &g;
    TfrmOpciones d(entorno);
    d.show();
    QVERIFY(!qbxtest::guardaCaptura(&d, QStringLiteral("opciones")).isEmpty());
    // The second picture shows the database page, which is hidden behind the first tab when the
    // dialog opens.
    d.PageControl->setCurrentWidget(d.tabBaseDatos);
    QVERIFY(!qbxtest::guardaCaptura(&d, QStringLiteral("opciones-base-datos")).isEmpty());
}

// Creates the QApplication before the test object, which the widgets in these tests require.
QTEST_MAIN(TestOpciones)
#include "test_opciones.moc"
