// The client notice on a real document database: the enabling of "Aceptar" by the addresses, the
// template kept and restored, the question on the client's e-mail; the send against the loopback
// data service (skipped without it): what reaches the service, and a refused probe or a failing
// send reported once on the UI thread after the dialog is gone.

#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "escenario_simulado.h"
#include "frm_NotificarCliente.h"
#include "pluvexdec_fixture.h"
#include "qbx_mensajes.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QThreadPool>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <memory>

using qbx::declaraciones::TModulosDeclaracion;
using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

namespace {

const QString kRtn = QStringLiteral("08011999000002");
const QString kRegistro = QStringLiteral("26HN0101I000123");

// The scenario records the request body as text under "cuerpo", so it has to be parsed a second
// time. Text that is not a JSON object gives an empty object, and the checks on the addresses then
// fail.
QJsonObject cuerpoDe(const QJsonObject& peticion) {
    return QJsonDocument::fromJson(peticion.value("cuerpo").toString().toUtf8()).object();
}

} // namespace

class TestNotificarCliente : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void habilitaAceptar_data();
    void habilitaAceptar();
    void plantillaGuardadaYRestaurada();
    void correoDelCliente_data();
    void correoDelCliente();
    void envioRegistrado();
    void fallosInformadosSinDialogo_data();
    void fallosInformadosSinDialogo();

private:
    TModulosDeclaracion modulos();
    void clienteConCorreo(const QString& correo);
    // Points the service settings at a new scenario; false (and the test skipped) without the fake.
    bool conServicio();
    // Waits for the detached send and then for the queued report to be shown.
    void esperaEnvio();

    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    // These two belong to one test: init makes a new message script, conServicio a scenario when
    // the service is there, and cleanup destroys both. m_escenario stays null in a test that never
    // got the service.
    std::unique_ptr<qbx::MessageScript> m_cajas;
    std::unique_ptr<EscenarioSimulado> m_escenario;
};

TModulosDeclaracion TestNotificarCliente::modulos() {
    return {qbxtest::globalesDePrueba(), *m_refs, *m_base->dat, *m_base->dec};
}

// Qt Test runs no test function when this one fails, so the tests can use m_base and m_refs
// without checking them for null.
void TestNotificarCliente::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    m_refs = m_catalogo->open(m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {}));
    QVERIFY(m_refs);
}

// Qt Test calls this before each data row as well as before each plain test. The template lives in
// the shared globals and the clients in the shared database, so both are emptied here; otherwise a
// template or a client left by one test would show up in the dialogs of the next.
void TestNotificarCliente::init() {
    m_cajas = std::make_unique<qbx::MessageScript>();
    qbxtest::globalesDePrueba().TemplateRegDec.clear();
    m_base->ejecuta(QStringLiteral("DELETE FROM IMPORTADORES"));
}

void TestNotificarCliente::cleanup() {
    // The order matters: first the pool finishes any send still running, then the queued reports
    // are delivered while the message script of this test still exists, and only then are the
    // script and the scenario destroyed. This also runs after a test that failed or was skipped
    // halfway.
    QThreadPool::globalInstance()->waitForDone(20000);
    QCoreApplication::processEvents();
    m_cajas.reset();
    m_escenario.reset();
}

void TestNotificarCliente::clienteConCorreo(const QString& correo) {
    TDatosCliente c;
    c.RTN = kRtn;
    c.Nombre = QStringLiteral("IMPORTADORA DEL NORTE");
    c.Email = correo;
    m_base->dat->AgregaDatosCliente(c);
}

bool TestNotificarCliente::conServicio() {
    // Leaves before touching any setting, so a caller that goes on without the service has to set
    // an address itself, as the two tests that use ServidorCaido do.
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        return false;
    TdmGlobales& g = qbxtest::globalesDePrueba();
    g.Timer1->stop();
    m_escenario = std::make_unique<EscenarioSimulado>();
    g.setServidoresQORVA({m_escenario->Base()});
    g.setServerUri(m_escenario->Base());
    // envioRegistrado looks for this number as Usuario inside AControlReg; the two have to change
    // together.
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.setvToken(QStringLiteral("T0"));
    return true;
}

void TestNotificarCliente::esperaEnvio() {
    // A failed check returns from this helper only: the test is marked as failed after 20 seconds,
    // but its remaining lines still run.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
    // The report, when there is one, is a queued call: let it run.
    QTest::qWait(50);
}

void TestNotificarCliente::habilitaAceptar_data() {
    QTest::addColumn<QString>("correo");
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("vacio") << "" << false;
    QTest::newRow("blancos") << "   " << false;
    QTest::newRow("una") << "cliente@empresa.hn" << true;
    QTest::newRow("punto y coma al final") << "cliente@empresa.hn;" << true;
    // The middle entry, a single blank, is skipped and the two real addresses decide. In the last
    // row one bad entry is enough to keep the button disabled, although the first is good.
    QTest::newRow("entrada en blanco") << "a@empresa.hn; ;b@empresa.hn" << true;
    QTest::newRow("sin dominio") << "cliente@empresa" << false;
    QTest::newRow("una mala") << "a@empresa.hn;no es correo" << false;
}

void TestNotificarCliente::habilitaAceptar() {
    QFETCH(QString, correo);
    QFETCH(bool, habilitado);
    TfrmNotificarCliente f(nullptr, modulos(), kRtn, kRegistro);
    QCOMPARE(f.windowTitle(), QStringLiteral("Notificar cliente(s)"));
    // A client missing from the table starts with no address.
    QCOMPARE(f.edCorreo->text(), QString());
    QVERIFY(!f.btnAceptar->isEnabled());
    f.edCorreo->setText(correo);
    QCOMPARE(f.btnAceptar->isEnabled(), habilitado);
}

// The standard template has fourteen lines; an edited template sent becomes the next one, and an
// empty memo brings the standard one back; "R" reloads it.
void TestNotificarCliente::plantillaGuardadaYRestaurada() {
    const QString estandar = TfrmNotificarCliente::PlantillaEstandar();
    QCOMPARE(estandar.split(QStringLiteral("\r\n")).size(), 14);
    QVERIFY(estandar.startsWith(QStringLiteral("Estimado Cliente:\r\n\r\nLa agencia aduanera <%nombreagente%>  le")));
    QVERIFY(estandar.endsWith(QStringLiteral("<%enlaceconsulta%>\r\n\r\nFavor no responder a este correo, si tiene "
                                             "consultas al respeto, póngase en contacto con su agente aduanero.")));
    TdmGlobales& g = qbxtest::globalesDePrueba();
    if (!conServicio()) {
        // Without the fake the send fails: its box is expected below.
        g.setServidoresQORVA({qbxtest::ServidorCaido()});
        g.setServerUri(qbxtest::ServidorCaido());
    }

    // The text has CRLF breaks while QPlainTextEdit gives its lines back with a plain line feed,
    // which is why the memo is compared after replacing the breaks and the saved template without
    // replacing them.
    const QString propia = QStringLiteral("Hola <%nombreimpexp%>:\r\n\r\nRegistro <%nroregistro%>");
    {
        TfrmNotificarCliente f(nullptr, modulos(), kRtn, kRegistro);
        QCOMPARE(f.edMensaje->toPlainText(), QString(estandar).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        f.edCorreo->setText(QStringLiteral("cliente@empresa.hn"));
        // The blanks and breaks around the text must not reach the template: they are cut at both
        // ends, and the inner breaks are saved as CRLF again, which gives exactly propia.
        f.edMensaje->setPlainText(QStringLiteral("  \n") + propia + QStringLiteral("\n  "));
        f.show();
        f.btnAceptar->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }
    // Checked before esperaEnvio: the template is kept when the dialog is accepted, whatever
    // becomes of the send.
    QCOMPARE(g.TemplateRegDec, propia);
    {
        TfrmNotificarCliente f(nullptr, modulos(), kRtn, kRegistro);
        QCOMPARE(f.edMensaje->toPlainText(), QString(propia).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        f.btnResetClick();
        QCOMPARE(f.edMensaje->toPlainText(), QString(estandar).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        f.edMensaje->setPlainText(QStringLiteral("   "));
        // click() does nothing on a disabled button, so the address has to be there first or the
        // blank memo would never be saved.
        f.edCorreo->setText(QStringLiteral("cliente@empresa.hn"));
        f.btnAceptar->click();
    }
    QCOMPARE(g.TemplateRegDec, QString());
    TfrmNotificarCliente f(nullptr, modulos(), kRtn, kRegistro);
    QCOMPARE(f.edMensaje->toPlainText(), QString(estandar).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Both sends started above are waited for, so that any box they raise has been recorded before
    // the list is emptied; those boxes are not judged here.
    esperaEnvio();
    m_cajas->clear();
}

void TestNotificarCliente::correoDelCliente_data() {
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("pregunta");
    QTest::addColumn<QString>("queda");
    QTest::newRow("distinto, Si") << "viejo@empresa.hn"
                                  << "nuevo@empresa.hn" << int(QMessageBox::Yes) << true << "nuevo@empresa.hn";
    QTest::newRow("distinto, No") << "viejo@empresa.hn"
                                  << "nuevo@empresa.hn" << int(QMessageBox::No) << true << "viejo@empresa.hn";
    // The stored and the typed text differ only in outer blanks, so nothing is asked and the
    // stored value keeps its own blanks. The Yes prepared for this row is left unused.
    QTest::newRow("igual tras recortar") << " viejo@empresa.hn "
                                         << "  viejo@empresa.hn" << int(QMessageBox::Yes) << false
                                         << " viejo@empresa.hn ";
}

// The client's stored address fills the box; sending other addresses asks whether to keep them.
void TestNotificarCliente::correoDelCliente() {
    QFETCH(QString, guardado);
    QFETCH(QString, tecleado);
    QFETCH(int, respuesta);
    QFETCH(bool, pregunta);
    QFETCH(QString, queda);
    if (!conServicio()) {
        qbxtest::globalesDePrueba().setServidoresQORVA({qbxtest::ServidorCaido()});
        qbxtest::globalesDePrueba().setServerUri(qbxtest::ServidorCaido());
    }
    clienteConCorreo(guardado);
    TfrmNotificarCliente f(nullptr, modulos(), kRtn, kRegistro);
    QCOMPARE(f.edCorreo->text(), guardado.trimmed());
    QVERIFY(f.btnAceptar->isEnabled());
    f.edCorreo->setText(tecleado);
    // The answer is prepared first because the question is asked and answered inside
    // btnAceptarClick.
    m_cajas->answer(QMessageBox::StandardButton(respuesta));
    f.btnAceptarClick();
    // Only boxes titled "Confirmar" count, so a box reporting a failed send cannot upset the count
    // when the service is absent.
    QList<qbx::MensajeMostrado> preguntas;
    for (const qbx::MensajeMostrado& m : m_cajas->shown())
        if (m.titulo == u"Confirmar")
            preguntas << m;
    QCOMPARE(preguntas.size(), pregunta ? 1 : 0);
    if (pregunta)
        QCOMPARE(preguntas.first().texto, QStringLiteral("¿Desea actualizar correo del cliente?"));
    // Read back before esperaEnvio: the client is updated within the click and does not wait for
    // the send.
    QCOMPARE(m_base->dat->BuscaDatosCliente(kRtn)->Email, queda);
    esperaEnvio();
}

// What reaches the service: the probe, then the notice with the trimmed texts, empty copies and
// the client type "PR". Its answer text is not judged, and success shows nothing.
void TestNotificarCliente::envioRegistrado() {
    if (!conServicio())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    m_escenario->Guion(QStringLiteral("NotificaClienteDatDec"), {Respuesta::Valor(QStringLiteral("NO ENVIADO"))});
    auto f = std::make_unique<TfrmNotificarCliente>(nullptr, modulos(), kRtn, kRegistro);
    f->edCorreo->setText(QStringLiteral("  a@empresa.hn;b@empresa.hn  "));
    // The final line break is cut and the inner one goes out as CRLF, so one text shows both
    // changes.
    f->edMensaje->setPlainText(QStringLiteral("Linea 1\nLinea 2\n"));
    f->btnAceptarClick();
    // The dialog is destroyed right after the click, so the send must not depend on its widgets.
    f.reset();
    esperaEnvio();

    const QStringList operaciones = m_escenario->Operaciones();
    // Only the last two operations are compared, so earlier requests recorded by the scenario do
    // not matter; what counts is that the probe comes directly before the notice.
    QCOMPARE(operaciones.mid(operaciones.size() - 2),
             (QStringList{QStringLiteral("VerificarServidorActivo"), QStringLiteral("NotificaClienteDatDec")}));
    const QList<QJsonObject> pedidos = m_escenario->Peticiones(QStringLiteral("NotificaClienteDatDec"));
    QCOMPARE(pedidos.size(), 1);
    const QJsonObject c = cuerpoDe(pedidos.first());
    QCOMPARE(c.value("ACorreo").toString(), QStringLiteral("a@empresa.hn;b@empresa.hn"));
    QCOMPARE(c.value("ACC").toString(), QString());
    QCOMPARE(c.value("ABC").toString(), QString());
    QCOMPARE(c.value("AMensaje").toString(), QStringLiteral("Linea 1\r\nLinea 2"));
    QCOMPARE(c.value("ARTN").toString(), kRtn);
    QCOMPARE(c.value("ANroRegistro").toString(), kRegistro);
    QCOMPARE(c.value("ATipoCliente").toString(), QStringLiteral("PR"));
    QVERIFY(c.value("AControlReg").isObject());
    QCOMPARE(c.value("AControlReg").toObject().value("Usuario").toInt(), 10077);
    QVERIFY(m_cajas->shown().isEmpty());
}

void TestNotificarCliente::fallosInformadosSinDialogo_data() {
    QTest::addColumn<bool>("sondeoRehusado");
    QTest::newRow("sondeo que no responde OK") << true;
    QTest::newRow("envio que falla") << false;
}

// A notice that fails after its dialog is gone shows one "ERROR" box with its reason.
void TestNotificarCliente::fallosInformadosSinDialogo() {
    QFETCH(bool, sondeoRehusado);
    if (!conServicio())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    // A probe answered with "NO" stops the send before the notice is requested. In the other row
    // the probe is left unscripted and the notice fails with status 500 after 300 ms, which leaves
    // time for the dialog to be destroyed first.
    if (sondeoRehusado)
        m_escenario->Guion(QStringLiteral("VerificarServidorActivo"), {Respuesta::Valor(QStringLiteral("NO"))});
    else
        m_escenario->Guion(QStringLiteral("NotificaClienteDatDec"),
                           {Respuesta::Estado(500, QStringLiteral("buzon lleno")).Retraso(300)});
    auto f = std::make_unique<TfrmNotificarCliente>(nullptr, modulos(), kRtn, kRegistro);
    f->edCorreo->setText(QStringLiteral("cliente@empresa.hn"));
    f->show();
    f->btnAceptar->click();
    f.reset();
    // No box is expected yet: the report is queued to the UI thread, and the test has not run the
    // event loop since the click.
    QVERIFY(m_cajas->shown().isEmpty());
    esperaEnvio();
    QTRY_COMPARE_WITH_TIMEOUT(m_cajas->shown().size(), 1, 5000);
    // The check above passes as soon as one box arrives; 50 ms more of event loop and a second
    // count catch a report shown twice.
    QTest::qWait(50);
    QCOMPARE(m_cajas->shown().size(), 1);
    const qbx::MensajeMostrado caja = m_cajas->shown().first();
    QCOMPARE(caja.titulo, QStringLiteral("ERROR"));
    QCOMPARE(caja.icono, QMessageBox::Critical);
    if (sondeoRehusado) {
        QCOMPARE(caja.texto, QStringLiteral("Servidor BD QORVA NO disponible"));
        QVERIFY(m_escenario->Peticiones(QStringLiteral("NotificaClienteDatDec")).isEmpty());
    } else {
        QVERIFY2(caja.texto.contains(QStringLiteral("buzon lleno")), qPrintable(caja.texto));
    }
}

QTEST_MAIN(TestNotificarCliente)
#include "test_notificarcliente.moc"
