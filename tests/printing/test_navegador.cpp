// The document browser and the browser tabs, headless with a real web engine: where a held document
// is written and that it is gone after close, what a local page may read, which requests carry the
// session token, the printout address with awkward passwords, the tabs' caption and scripts, and
// the start addresses of the browser.

#include "TabSheetEx.h"
#include "captura_dialogo.h"
#include "dm_Globales.h"
#include "escenario_simulado.h"
#include "frm_Navegador.h"
#include "qbx_mensajes.h"
#include "qbx_registry.h"
#include "servidor_http.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtCore/QUrlQuery>
#include <QtTest/QtTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <memory>

using namespace qbx::navegador;
using qbx::platform::Registry;
using qbx::platform::RegistryRoot;

namespace {

using Oyente = qbxtest::ServidorHttp;

// The value of a query item as the server decodes it (percent-decoding only).
QString valorRecibido(const QByteArray& destino, const QString& nombre) {
    // With no '?' in the address, indexOf gives -1 and the whole text is taken as the query.
    const QByteArray consulta = destino.mid(destino.indexOf('?') + 1);
    // Split first and decode afterwards: an ampersand inside a value travels as %26 and must not
    // end the pair. Decoding first would cut "a&b" down to "a".
    for (const QByteArray& par : consulta.split('&')) {
        const qsizetype igual = par.indexOf('=');
        if (QString::fromLatin1(par.left(igual)) == nombre)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(par.mid(igual + 1)));
    }
    // A marker of its own keeps an item that was not sent apart from one sent empty.
    return QStringLiteral("<ausente>");
}

// What a script in the page gives back.
QVariant evalua(QWebEnginePage* pagina, const QString& script) {
    QVariant resultado;
    bool listo = false;
    pagina->runJavaScript(script, [&](const QVariant& v) {
        resultado = v;
        listo = true;
    });
    // runJavaScript returns at once and the result arrives through the event loop, which qWaitFor
    // keeps running for up to ten seconds. The timeout text differs from the values the tests
    // expect, so a page that does not answer fails the comparison.
    if (!QTest::qWaitFor([&] { return listo; }, 10000))
        return QStringLiteral("<sin respuesta>");
    return resultado;
}

void guardaMaquina(const QString& nombre, const QString& valor) {
    Registry r(RegistryRoot::LocalMachine);
    // A failed QVERIFY leaves only this helper: the test is marked as failed, but its caller
    // carries on.
    QVERIFY(r.openKey(qbx::platform::kQbxRegistryKey, true));
    r.writeString(nombre, valor);
    r.closeKey();
}

void borraMaquina(const QString& nombre) {
    Registry r(RegistryRoot::LocalMachine);
    // A missing key or value is not an error, so tests can call this both to prepare and to tidy
    // up.
    if (r.openKey(qbx::platform::kQbxRegistryKey, false)) {
        if (r.valueExists(nombre))
            r.deleteValue(nombre);
        r.closeKey();
    }
}

} // namespace

// The tests share one TdmGlobales, so what one of them sets on it stays for the next unless it is
// cleared. `g` owns the object, and dmGlobales is the plain pointer through which other code
// reaches it.
class TestNavegador : public QObject {
    Q_OBJECT

    std::unique_ptr<TdmGlobales> g;

private slots:
    void initTestCase() {
        g = std::make_unique<TdmGlobales>();
        dmGlobales = g.get();
    }
    void cleanupTestCase() {
        // The global pointer is cleared first so that nothing can reach the object through it
        // while it is being destroyed.
        dmGlobales = nullptr;
        g.reset();
    }

    void direccionDelServicio_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("esDelServicio");
        const QString base = QStringLiteral("https://s.example/QORVA/xdata");
        QTest::newRow("operación del servicio")
            << base << "https://s.example/QORVA/xdata/QBXService/ObtienePDF?a=1" << true;
        QTest::newRow("la base misma") << base << "https://s.example/QORVA/xdata" << true;
        // Host names ignore case, so S.EXAMPLE and s.example are the same server.
        QTest::newRow("mayúsculas en el host") << base << "https://S.EXAMPLE/QORVA/xdata/x" << true;
        QTest::newRow("base con barra final") << base + "/"
                                              << "https://s.example/QORVA/xdata/x" << true;
        // 443 is the default port of https, so writing it out changes nothing, whereas 8443
        // further down is another server.
        QTest::newRow("puerto por omisión escrito") << base << "https://s.example:443/QORVA/xdata/x" << true;
        QTest::newRow("otro host") << base << "https://otro.example/QORVA/xdata/x" << false;
        QTest::newRow("host que empieza igual") << "https://s.example"
                                                << "https://s.example.otro.net/x" << false;
        QTest::newRow("otro puerto") << base << "https://s.example:8443/QORVA/xdata/x" << false;
        QTest::newRow("otro esquema") << base << "http://s.example/QORVA/xdata/x" << false;
        // The base path must end at a segment boundary: /QORVA/xdata/x is below it,
        // /QORVA/xdataotro/x only begins with the same letters.
        QTest::newRow("ruta que empieza igual") << base << "https://s.example/QORVA/xdataotro/x" << false;
        QTest::newRow("ruta fuera de la base") << base << "https://s.example/otra" << false;
        // What stands before the @ is a user name; the request would go to otro.example.
        QTest::newRow("usuario en la dirección") << "https://s.example"
                                                 << "https://s.example@otro.example/x" << false;
        // Without a base no address belongs to the service, rather than every address.
        QTest::newRow("sin base") << QString() << "https://s.example/x" << false;
    }
    void direccionDelServicio() {
        QFETCH(QString, base);
        QFETCH(QString, url);
        QFETCH(bool, esDelServicio);
        QCOMPARE(EsDireccionDelServicio(base, QUrl(url)), esDelServicio);
    }

    void documentoCorto_data() {
        QTest::addColumn<QByteArray>("documento");
        QTest::addColumn<bool>("aceptado");
        // The rows bracket the minimum length: four bytes are refused and five accepted, even
        // though the five are only the start of a PDF.
        QTest::newRow("vacío") << QByteArray() << false;
        QTest::newRow("cuatro bytes") << QByteArray("%PDF") << false;
        QTest::newRow("cinco bytes") << QByteArray("%PDF-") << true;
    }
    void documentoCorto() {
        QFETCH(QByteArray, documento);
        QFETCH(bool, aceptado);
        TfrmNavegador ventana(nullptr);
        QCOMPARE(ventana.CargaDocumento(documento), aceptado);
    }

    void cerrandoNoAceptaDocumento() {
        TfrmNavegador ventana(nullptr);
        ventana.reject();
        // These 21 bytes are well over the minimum that documentoCorto checks, so the refusal
        // comes from the window having been closed.
        QVERIFY(!ventana.CargaDocumento(QByteArray("<html>bastante</html>")));
    }

    // The held document goes into a folder only the user can open, under the name its first bytes
    // choose, and the folder is gone once the window closes.
    void documentoEnCarpetaPrivada_data() {
        QTest::addColumn<QByteArray>("documento");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("pdf") << QByteArray("%PDF-1.4\n%%EOF\n") << QStringLiteral("ArchTempQORVA.pdf");
        // The service may answer with an HTML page instead of a PDF. It gets the .html name so
        // that the engine shows it as a page.
        QTest::newRow("página de error del servicio")
            << QByteArray("<html><head><title>Error</title></head><body>Sin datos</body></html>")
            << QStringLiteral("ArchTempQORVA.html");
    }
    void documentoEnCarpetaPrivada() {
        QFETCH(QByteArray, documento);
        QFETCH(QString, nombre);
        auto ventana = std::make_unique<TfrmNavegador>(nullptr);
        QVERIFY(ventana->CargaDocumento(documento));
        // The spy is attached before show, because showing the window starts the background step
        // that ends in this signal.
        QSignalSpy inicio(ventana.get(), &TfrmNavegador::NavegacionIniciada);
        ventana->show();
        QVERIFY(inicio.wait(20000));
        // Kept in a local: the path is still needed once the window has closed and then been
        // destroyed.
        const QString carpeta = ventana->CarpetaPrivada();
        QVERIFY(!carpeta.isEmpty());
        // Masks out the owner's bits and requires the rest to be zero. A folder with mode 0700
        // passes; 0750 would leave ReadGroup and ExeGroup set and fail.
        QCOMPARE(QFileInfo(carpeta).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                     QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFileDevice::Permissions());
        const QString archivo = carpeta + QLatin1Char('/') + nombre;
        QCOMPARE(ventana->FsUrl(), QUrl::fromLocalFile(archivo));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), documento);
        f.close();
        // The document is the only file in the folder, so no temporary or partial copy stays
        // beside it.
        QCOMPARE(QDir(carpeta).entryList(QDir::Files), QStringList{nombre});
        // Closing must remove the folder at once, without waiting for the destructor. The second
        // check, after the window is destroyed, shows that nothing brought it back.
        ventana->accept();
        QVERIFY(!QFileInfo::exists(carpeta));
        ventana.reset();
        QVERIFY(!QFileInfo::exists(carpeta));
    }

    // A window closed before its background step ends drops the result: nothing is written after
    // the folder is gone, and nothing navigates.
    void cerradaDuranteElPasoEnSegundoPlano() {
        auto ventana = std::make_unique<TfrmNavegador>(nullptr);
        QVERIFY(ventana->CargaDocumento(QByteArray("%PDF-1.4 documento")));
        QSignalSpy inicio(ventana.get(), &TfrmNavegador::NavegacionIniciada);
        ventana->show();
        // Follows show directly, with no turn of the event loop in between, so the window closes
        // before the result of its background step can be handled.
        ventana->reject();
        const QString carpeta = ventana->CarpetaPrivada();
        // Here the wait is expected to run out: a second and a half gives a late result the chance
        // to arrive and wrongly start a navigation.
        QVERIFY(!inicio.wait(1500));
        QVERIFY(ventana->CarpetaPrivada().isEmpty());
        // Either outcome is right: the folder had not been made yet when the window closed, or it
        // was made and has been removed.
        QVERIFY(carpeta.isEmpty() || !QFileInfo::exists(carpeta));
        ventana.reset();
        // Lets work still running in the pool finish before the next test starts, for five seconds
        // at most.
        QThreadPool::globalInstance()->waitForDone(5000);
    }

    // The document cannot be written: its error in an "ERROR" box, then the window closes.
    void errorAlEscribirCierraLaVentana() {
        QTemporaryDir carpeta;
        // A plain file in the place of the temporary folder makes creating anything below it fail.
        // Unlike removed permissions, this also holds when the tests run as root.
        const QString noCarpeta = carpeta.filePath(QStringLiteral("un-archivo"));
        QFile archivo(noCarpeta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.close();
        const QByteArray antes = qgetenv("TMPDIR");
        // `carpeta` had to be created before this, since QTemporaryDir takes its place from TMPDIR
        // too.
        qputenv("TMPDIR", noCarpeta.toLocal8Bit());
        qbx::MessageScript mensajes;
        TfrmNavegador ventana(nullptr);
        QVERIFY(ventana.CargaDocumento(QByteArray("<html>x</html>")));
        ventana.show();
        // The failure comes from the background step, so the macro keeps the event loop running
        // until the window has shown its message and closed itself.
        QTRY_VERIFY_WITH_TIMEOUT(!ventana.isVisible(), 20000);
        qputenv("TMPDIR", antes);
        QCOMPARE(ventana.result(), int(QDialog::Rejected));
        QCOMPARE(mensajes.shown().size(), 1);
        QCOMPARE(mensajes.shown().constFirst().titulo, QStringLiteral("ERROR"));
        // No address was set, so the window did not try to navigate to a file that does not exist.
        QVERIFY(ventana.FsUrl().isEmpty());
    }

    // QtWebEngine lets a local page read other local files unless told not to.
    void paginaLocalNoLeeOtrosArchivos() {
        // The text file lies in a folder other than the one the window writes its document to, so
        // reading it would mean leaving the document's own folder.
        QTemporaryDir otra;
        QFile secreto(otra.filePath(QStringLiteral("secreto.txt")));
        QVERIFY(secreto.open(QIODevice::WriteOnly));
        secreto.write("RTN 08011999123456");
        secreto.close();
        // The page reports through its title, which begins as "espera". That keeps a script that
        // did not run apart from one that was refused ("bloqueado") or that got the text ("leido:"
        // and the content).
        const QByteArray pagina = "<html><head><title>espera</title></head><body><script>"
                                  "fetch('" +
                                  QUrl::fromLocalFile(secreto.fileName()).toEncoded() +
                                  "')"
                                  ".then(r => r.text()).then(t => { document.title = 'leido:' + t; })"
                                  ".catch(e => { document.title = 'bloqueado'; });"
                                  "</script></body></html>";
        TfrmNavegador ventana(nullptr);
        QVERIFY(ventana.CargaDocumento(pagina));
        ventana.show();
        const auto titulo = [&] { return ventana.Navegador()->title(); };
        // Waits for either outcome and leaves the exact comparison to the next check, so that a
        // successful read fails at once and shows what was read instead of running into the
        // timeout.
        QTRY_VERIFY_WITH_TIMEOUT(titulo() == QLatin1String("bloqueado") || titulo().startsWith(QLatin1String("leido:")),
                                 20000);
        QCOMPARE(ventana.Navegador()->title(), QStringLiteral("bloqueado"));
        qbxtest::guardaCaptura(&ventana, QStringLiteral("navegador_documento"));
    }

    // The printout from the service carries the token; what the shown page asks of another host
    // does not, while its requests back to the service do.
    void tokenSoloAlServicio() {
        Oyente servicio(QHostAddress(QStringLiteral("127.0.0.1")));
        Oyente otro(QHostAddress(QStringLiteral("127.0.0.2")));
        QVERIFY(servicio.escuchando());
        if (!otro.escuchando())
            QSKIP("127.0.0.2 is not available on this machine");
        servicio.responde("/QBXService/VerificarServidorActivo2", "application/json", "{\"value\":\"OK\"}");
        // The page asks for one image from the other host and one by a path without a host, which
        // the engine resolves against the service. One load therefore covers both cases.
        servicio.responde("/QBXService/ObtienePDF", "text/html",
                          "<html><body><img src=\"" + otro.base().toUtf8() +
                              "/logo.png\">"
                              "<img src=\"/QBXService/recurso.png\"></body></html>");
        g->setServidoresQORVA({servicio.base()});
        g->setServerUri(servicio.base());
        g->setvToken(QStringLiteral("tok-123"));

        TfrmNavegador ventana(nullptr);
        ventana.FTipoReporte = QStringLiteral("BOLETIN");
        ventana.show();
        // The images are requested independently and in no fixed order, so each has a wait of its
        // own before the headers are examined.
        QTRY_VERIFY_WITH_TIMEOUT(otro.peticiones.size() >= 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(servicio.peticiones.cbegin(), servicio.peticiones.cend(),
                        [](const Oyente::Peticion& p) { return p.destino.startsWith("/QBXService/recurso.png"); }),
            20000);
        // Only the printout and the image that the page asks of the service are checked here;
        // requests to other paths may come without the token.
        for (const Oyente::Peticion& p : servicio.peticiones) {
            if (p.destino.startsWith("/QBXService/ObtienePDF") || p.destino.startsWith("/QBXService/recurso.png"))
                QCOMPARE(p.cabeceras.value("authorization"), QByteArray("Bearer tok-123"));
        }
        for (const Oyente::Peticion& p : otro.peticiones)
            QVERIFY2(!p.cabeceras.contains("authorization"), p.destino.constData());
        // A printout fetched from the service is shown from its own address, so no private folder
        // is made for it.
        QVERIFY(ventana.CarpetaPrivada().isEmpty());
        // Cleared because `g` outlives the test and later pages would otherwise run with this
        // token set.
        g->setvToken(QString());
    }

    // The address of the printout: each password reaches the service as typed, quoted.
    void clavesIntactasEnLaDireccion() {
        if (qbxtest::DireccionServicioSimulado().isEmpty())
            QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
        qbxtest::EscenarioSimulado escenario;
        escenario.Guion(QStringLiteral("ObtienePDF"), {qbxtest::Respuesta::Cuerpo(QStringLiteral("%PDF-1.4"))});
        g->setServidoresQORVA({escenario.Base()});
        g->setServerUri(escenario.Base());
        g->setvToken(QStringLiteral("tok-456"));
        g->UserIdQorvix = 77;
        g->PassQorvix = QStringLiteral("q&w'e");
        g->IdInstalacion = QStringLiteral("INST-1");
        g->UserId = 512;
        // Nearly each character here means something in an address: & separates items, + can be
        // read as a space, # starts the fragment and % an escape. The ñ has to travel as its UTF-8
        // bytes.
        g->PassDuxel = QStringLiteral("a&b'c+d #%ñ");

        TfrmNavegador ventana(nullptr);
        ventana.FTipoReporte = QStringLiteral("DUA");
        ventana.FNroRegistro = QStringLiteral("08011-2026-1");
        ventana.FContenedor = QStringLiteral("ABCU 123&4");
        ventana.show();
        QTRY_VERIFY_WITH_TIMEOUT(!escenario.Peticiones(QStringLiteral("ObtienePDF")).isEmpty(), 20000);
        const QJsonObject p = escenario.Peticiones(QStringLiteral("ObtienePDF")).constFirst();
        QCOMPARE(p.value(QStringLiteral("metodo")).toString(), QStringLiteral("GET"));
        QCOMPARE(p.value(QStringLiteral("cabeceras")).toObject().value(QStringLiteral("authorization")).toString(),
                 QStringLiteral("Bearer tok-456"));
        // The simulator gives the query without its question mark; it is put back so that
        // valorRecibido gets the form it expects.
        const QByteArray destino = "?" + p.value(QStringLiteral("consulta")).toString().toLatin1();
        QCOMPARE(valorRecibido(destino, QStringLiteral("Param00")), QStringLiteral("DUA"));
        QCOMPARE(valorRecibido(destino, QStringLiteral("Param0")), QStringLiteral("77"));
        // Text values are wrapped in single quotes and the quotes inside them are not doubled:
        // q&w'e arrives as 'q&w'e'. Numbers such as 77 and 512 go without quotes.
        QCOMPARE(valorRecibido(destino, QStringLiteral("Param1")), QStringLiteral("'q&w'e'"));
        QCOMPARE(valorRecibido(destino, QStringLiteral("Param2")), QStringLiteral("'INST-1'"));
        QCOMPARE(valorRecibido(destino, QStringLiteral("Param3")), QStringLiteral("512"));
        // To arrive like this, & must be sent as %26, # as %23, % as %25 and ñ as %C3%B1. The
        // space must be %20, since a plus sign would be decoded here as a plus.
        QCOMPARE(valorRecibido(destino, QStringLiteral("Param4")), QStringLiteral("'a&b'c+d #%ñ'"));
        QCOMPARE(valorRecibido(destino, QStringLiteral("Param5")), QStringLiteral("'08011-2026-1'"));
        // A field left unset is still sent, as an empty pair of quotes, while Param13 below is not
        // sent at all.
        QCOMPARE(valorRecibido(destino, QStringLiteral("Param6")), QStringLiteral("''"));
        QCOMPARE(valorRecibido(destino, QStringLiteral("Param12")), QStringLiteral("'ABCU 123&4'"));
        QCOMPARE(valorRecibido(destino, QStringLiteral("Param13")), QStringLiteral("<ausente>"));
        g->setvToken(QString());
        g->PassQorvix.clear();
        g->PassDuxel.clear();
    }

    void pestanaSigueElTituloYSeCierra() {
        QTemporaryDir carpeta;
        QFile html(carpeta.filePath(QStringLiteral("inicio.html")));
        QVERIFY(html.open(QIODevice::WriteOnly));
        html.write("<html><head><title>Portal de prueba</title></head><body>hola</body></html>");
        html.close();
        QTabWidget pager;
        pager.resize(640, 480);
        pager.show();
        const QString url = QUrl::fromLocalFile(html.fileName()).toString();
        TTabSheetEx* fija = CreateNewTabBrowser(&pager, url, false);
        QCOMPARE(pager.count(), 1);
        // No event has been handled since the tab was made, so its starting state can still be
        // seen: the address as caption, and Loaded false.
        QCOMPARE(fija->Caption(), url);
        QVERIFY(fija->CanRefresh && !fija->CanBack && !fija->CanForward && !fija->CanStop && !fija->Loaded);
        QVERIFY(fija->IsEdgeBrowser());
        // The third argument was false, so the tab has no close button; the second tab, made with
        // true, has one.
        QVERIFY(!pager.tabBar()->tabButton(0, QTabBar::RightSide));
        QTRY_COMPARE_WITH_TIMEOUT(fija->Caption(), QStringLiteral("Portal de prueba"), 20000);
        // The title can arrive before the load is reported finished.
        QTRY_VERIFY_WITH_TIMEOUT(fija->Loaded, 20000);
        QCOMPARE(fija->LocationURL(), url);

        // QPointer becomes null when the tab is destroyed, so the test can check for that without
        // touching a deleted object.
        QPointer<TTabSheetEx> cerrable = CreateNewTabBrowser(&pager, url, true);
        QCOMPARE(pager.count(), 2);
        QCOMPARE(pager.currentWidget(), cerrable.data());
        auto* boton = qobject_cast<QToolButton*>(pager.tabBar()->tabButton(1, QTabBar::RightSide));
        QVERIFY(boton);
        QTRY_COMPARE_WITH_TIMEOUT(cerrable->Caption(), QStringLiteral("Portal de prueba"), 20000);
        qbxtest::guardaCaptura(&pager, QStringLiteral("navegador_pestanas"));
        boton->click();
        // Retried rather than checked once, as a widget may put off its deletion until the event
        // loop runs again.
        QTRY_VERIFY(cerrable.isNull());
        QCOMPARE(pager.count(), 1);
        // The tabs keep their data in the program's per-user folder.
        QVERIFY(TTabSheetEx::DirectorioDatos().startsWith(
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)));
        QVERIFY(QFileInfo(TTabSheetEx::DirectorioDatos()).isDir());
    }

    // The login fill of the customs site runs one-line scripts in the page.
    void executeScriptEnPaginaLocal() {
        QTemporaryDir carpeta;
        QFile html(carpeta.filePath(QStringLiteral("login.html")));
        QVERIFY(html.open(QIODevice::WriteOnly));
        html.write("<html><body><select name=\"otro\"><option>x</option></select>"
                   "<input name=\"userName\" value=\"\"><input name=\"password\" type=\"password\"></body></html>");
        html.close();
        QTabWidget pager;
        pager.show();
        TTabSheetEx* pagina = CreateNewTabBrowser(&pager, QUrl::fromLocalFile(html.fileName()).toString(), true);
        // Until the page has loaded, the fields the script looks for do not exist.
        QTRY_VERIFY_WITH_TIMEOUT(pagina->Loaded, 20000);
        pagina->ExecuteScript(QStringLiteral("document.getElementsByName('userName')[0].value = '512';"
                                             "document.getElementsByName('password')[0].value = 'cl\\'ave\\\\';"));
        QCOMPARE(evalua(pagina->Browser()->page(), QStringLiteral("document.getElementsByName('userName')[0].value"))
                     .toString(),
                 QStringLiteral("512"));
        QCOMPARE(evalua(pagina->Browser()->page(), QStringLiteral("document.getElementsByName('password')[0].value"))
                     .toString(),
                 QStringLiteral("cl'ave\\"));
        // A script that fails in the page leaves the page as it was.
        pagina->ExecuteScript(QStringLiteral("noExiste.value = 1;"));
        QCOMPARE(evalua(pagina->Browser()->page(), QStringLiteral("document.getElementsByName('userName')[0].value"))
                     .toString(),
                 QStringLiteral("512"));
    }

    void urlsNavegador_data() {
        QTest::addColumn<QString>("valor"); // "<ausente>" when the setting does not exist
        QTest::addColumn<QStringList>("esperadas");
        // These are built from the host names that urlsNavegador sets: the server gets port 8082
        // and the path of its start page, the portal only a final slash.
        const QStringList defecto{QStringLiteral("http://sistema.aduana.example:8082/duxel/Index.do"),
                                  QStringLiteral("http://portal.aduana.example/")};
        QTest::newRow("sin valor") << QStringLiteral("<ausente>") << defecto;
        QTest::newRow("vacío") << QString() << defecto;
        // Lines that hold only spaces do not count as addresses, so this setting is treated like
        // an empty one and gives the defaults.
        QTest::newRow("solo líneas en blanco") << QStringLiteral("\r\n  \r\n") << defecto;
        // Addresses come back as they were written: the last has no final slash and none is added.
        QTest::newRow("tres líneas") << QStringLiteral("http://a.example/\r\nhttps://b.example/x\r\nhttp://c.example")
                                     << QStringList{QStringLiteral("http://a.example/"),
                                                    QStringLiteral("https://b.example/x"),
                                                    QStringLiteral("http://c.example")};
        // A bare line feed separates as well as CR LF does, and the line break at the end adds no
        // empty address.
        QTest::newRow("final de línea de unix y línea final vacía")
            << QStringLiteral("http://a.example/\nhttp://b.example/\n")
            << QStringList{QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/")};
    }
    void urlsNavegador() {
        QFETCH(QString, valor);
        QFETCH(QStringList, esperadas);
        g->ServidorDuxel = QStringLiteral("sistema.aduana.example");
        g->PortalDuxel = QStringLiteral("portal.aduana.example");
        // A missing setting and an empty one are different states of the registry, so the marker
        // removes the value instead of storing an empty text.
        if (valor == QLatin1String("<ausente>"))
            borraMaquina(QStringLiteral("URLs"));
        else
            guardaMaquina(QStringLiteral("URLs"), valor);
        QCOMPARE(g->ObtieneURLsNavegador(), esperadas);
        // The value is kept for the whole machine, so it is removed once it has been read.
        borraMaquina(QStringLiteral("URLs"));
    }

    // The customs hosts may be set by name or as whole addresses; a whole address once came out as
    // "http://https://...".
    void urlsNavegadorPorNombreODireccion_data() {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QStringList>("esperadas");
        QTest::newRow("nombres de host") << QStringLiteral("sistema.aduana.example")
                                         << QStringLiteral("portal.aduana.example")
                                         << QStringList{
                                                QStringLiteral("http://sistema.aduana.example:8082/duxel/Index.do"),
                                                QStringLiteral("http://portal.aduana.example/")};
        // A port that is already given replaces the usual 8082, while the path of the start page
        // is still added.
        QTest::newRow("host con su puerto")
            << QStringLiteral("sistema.aduana.example:9000") << QStringLiteral("portal.aduana.example:8000")
            << QStringList{QStringLiteral("http://sistema.aduana.example:9000/duxel/Index.do"),
                           QStringLiteral("http://portal.aduana.example:8000/")};
        // An address that brings its own scheme is used unchanged, with no port or path added.
        QTest::newRow("direcciones completas")
            << QStringLiteral("https://sistema.aduana.example/duxel/Index.do")
            << QStringLiteral("https://portal.aduana.example/")
            << QStringList{QStringLiteral("https://sistema.aduana.example/duxel/Index.do"),
                           QStringLiteral("https://portal.aduana.example/")};
    }
    void urlsNavegadorPorNombreODireccion() {
        QFETCH(QString, servidor);
        QFETCH(QString, portal);
        QFETCH(QStringList, esperadas);
        // A stored list would take the place of the addresses built from the hosts, so it has to
        // be gone first.
        borraMaquina(QStringLiteral("URLs"));
        g->ServidorDuxel = servidor;
        g->PortalDuxel = portal;
        QCOMPARE(g->ObtieneURLsNavegador(), esperadas);
    }

    void urlsNavegadorSinHostsConfigurados() {
        borraMaquina(QStringLiteral("URLs"));
        g->ServidorDuxel.clear();
        g->PortalDuxel = QStringLiteral("portal.aduana.example");
        QCOMPARE(g->ObtieneURLsNavegador(), QStringList{QStringLiteral("http://portal.aduana.example/")});
        g->PortalDuxel.clear();
        QCOMPARE(g->ObtieneURLsNavegador(), QStringList());
    }
};

// Written out instead of using QTEST_MAIN because the steps below must run before the application
// object exists. The value returned is zero only when no test failed.
int main(int argc, char** argv) {
    // The engine's sandbox cannot run as root (CI does), and the web views need shared contexts
    // set before the application exists.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestNavegador prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_navegador.moc"
