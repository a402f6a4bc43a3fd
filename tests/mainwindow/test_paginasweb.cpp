// The main window's web page: addresses, the pop-up rule per page, the first tabs, the new-page
// menu, and the customs login fill, on a real web engine against loopback pages.

#include "TabSheetEx.h"
#include "dm_Globales.h"
#include "qbx_mensajes.h"
#include "qbx_paginasweb.h"
#include "servidor_http.h"

#include <QtTest/QtTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include <memory>

using namespace qbx::ventana;
using qbxtest::ServidorHttp;

// Lets the page kind travel through the QVariant cells of the test tables, for addColumn() and
// QFETCH. It has to stand outside any namespace.
Q_DECLARE_METATYPE(qbx::ventana::TPaginaWeb)

namespace {

// The first two fields are the ones to be filled. The third, with its own value, shows whether the
// filling touches anything else.
const QByteArray kFormulario = "<html><body><form>"
                               "<input name=\"userName\"><input name=\"password\" type=\"password\">"
                               "<input name=\"otro\" value=\"sin tocar\"></form></body></html>";

// The value of the first element with that name, read from the page.
QVariant valorCampo(TTabSheetEx* pestana, const QString& nombre) {
    QVariant valor;
    bool listo = false;
    // The script runs in the page's own process and its result arrives later through the callback,
    // so the function has to keep the event loop going until then. An element that does not exist
    // gives null, which reads as an empty text.
    pestana->Browser()->page()->runJavaScript(
        QStringLiteral("(function(){var e=document.getElementsByName(%1)[0];return e?e.value:null;})()")
            .arg(LiteralJavaScript(nombre)),
        [&](const QVariant& v) {
            valor = v;
            listo = true;
        });
    if (!QTest::qWaitFor([&] { return listo; }, 10000))
        return QStringLiteral("<sin respuesta>");
    // Reached just when the callback has run; a page that stays silent for ten seconds gives a
    // text that no test expects.
    return valor;
}

bool cargada(TTabSheetEx* pestana) {
    // The flag is read again on each turn of the wait, for up to 20 seconds. A null tab is not
    // followed, it simply fails once the time is over.
    return QTest::qWaitFor([&] { return pestana && pestana->Loaded; }, 20000);
}

// The close button sits on the right of the tab (the left holds the loading bar).
bool cerrable(QTabWidget* pager, int indice) {
    return pager->tabBar()->tabButton(indice, QTabBar::RightSide) != nullptr;
}

} // namespace

class TestPaginasWeb : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ventanasNuevasPorPagina_data();
    void ventanasNuevasPorPagina();
    void direcciones_data();
    void direcciones();
    void paginaDeAduana_data();
    void paginaDeAduana();
    void literalJavaScript_data();
    void literalJavaScript();

    void primerasPestanasUnaSolaVez();
    void menuNuevaPagina();
    void emergentesSegunLaPagina_data();
    void emergentesSegunLaPagina();
    void llenaClaveSoloEnLaAduana_data();
    void llenaClaveSoloEnLaAduana();
    void nuevaApariencia_data();
    void nuevaApariencia();

private:
    // These objects are made anew for each test and data row by init() and released by cleanup(),
    // so no page, setting or request passes from one to the next.
    std::unique_ptr<QWidget> m_ventana;
    std::unique_ptr<TdmGlobales> g;
    std::unique_ptr<ServidorHttp> m_srv;
    std::unique_ptr<TPaginasWeb> m_web;
    QList<QUrl> m_externos;
    // Counts the calls to the password callback, so that a test can tell a request that was
    // refused from one that was never made.
    int m_clavesPedidas = 0;
    // Read when the callback runs, not when it is installed, so a test can still change it after
    // init().
    bool m_claveConcedida = true;
};

void TestPaginasWeb::init() {
    g = std::make_unique<TdmGlobales>();
    g->Timer1->stop();
    // The expected addresses contain this 77 as usrQORVAId, and the login form is expected to
    // receive the 512 below.
    g->UserIdQorvix = 77;
    g->UserId = 512;
    m_srv = std::make_unique<ServidorHttp>();
    QVERIFY(m_srv->escuchando());
    // The answer for any path, so pages without content of their own still finish loading. A test
    // may add a specific path, as the login form does with /duxel.
    m_srv->respondeATodo(200, "<html><body>pagina</body></html>", "text/html");
    m_ventana = std::make_unique<QWidget>();
    m_externos.clear();
    m_clavesPedidas = 0;
    m_claveConcedida = true;
    // Needs the window, the settings and the listening server first, because it receives all three
    // here. The two callbacks stand in for the password request and the external browser, so
    // neither a dialog nor another program opens.
    m_web = std::make_unique<TPaginasWeb>(
        m_ventana.get(), *g, TPaginasWeb::TDirecciones{m_srv->base(), m_srv->base()},
        [this](QWidget*) {
            ++m_clavesPedidas;
            // The quotes, the backslash and the line break would each end or distort a JavaScript
            // string if they were not escaped. The password is stored even when the request is
            // then refused, so a form left empty in that case is due to the returned value and not
            // to a missing password.
            g->PassDuxelWeb = QStringLiteral("cl\"a\\ve'\nweb");
            return m_claveConcedida;
        },
        [this](const QUrl& u) {
            m_externos << u;
            return true;
        });
    m_web->WebPageControl->resize(800, 600);
}

void TestPaginasWeb::cleanup() {
    // The page manager goes first because it was built on the other objects, and the settings go
    // last.
    m_web.reset();
    m_ventana.reset();
    m_srv.reset();
    g.reset();
}

void TestPaginasWeb::ventanasNuevasPorPagina_data() {
    QTest::addColumn<TPaginaWeb>("pagina");
    QTest::addColumn<bool>("primera");
    QTest::addColumn<bool>("abre");
    // The kind of page is not enough to decide: the same page may open windows as a first tab and
    // may not when it comes from the menu. DUXEL may do so from the menu as well.
    QTest::newRow("QBX WEB, primera pestaña") << TPaginaWeb::QBXWeb << true << true;
    QTest::newRow("QBX WEB, desde el menu") << TPaginaWeb::QBXWeb << false << false;
    QTest::newRow("DUXEL") << TPaginaWeb::DUXEL << false << true;
    QTest::newRow("DUXEL WEB") << TPaginaWeb::DUXELWeb << false << false;
    QTest::newRow("PECH") << TPaginaWeb::PECH << false << false;
    QTest::newRow("pagina propia al inicio") << TPaginaWeb::Usuario << true << true;
    QTest::newRow("pagina propia desde el menu") << TPaginaWeb::Usuario << false << false;
}

void TestPaginasWeb::ventanasNuevasPorPagina() {
    QFETCH(TPaginaWeb, pagina);
    QFETCH(bool, primera);
    QFETCH(bool, abre);
    QCOMPARE(AbreVentanasNuevas(pagina, primera), abre);
}

void TestPaginasWeb::direcciones_data() {
    QTest::addColumn<QString>("ajuste");
    QTest::addColumn<QString>("qbxWeb");
    QTest::addColumn<QString>("duxel");
    QTest::addColumn<QString>("pech");
    // A bare host gets https, while the next row shows that a scheme and port already given are
    // kept and that the final slash is not doubled.
    QTest::newRow("solo el host") << "web.example"
                                  << "https://web.example/QBXWEB.html?tipoUsr=1&usrQORVAId=77"
                                  << "https://web.example/duxel"
                                  << "https://web.example/Pech";
    QTest::newRow("con esquema y puerto") << "http://127.0.0.1:8080/"
                                          << "http://127.0.0.1:8080/QBXWEB.html?tipoUsr=1&usrQORVAId=77"
                                          << "http://127.0.0.1:8080/duxel"
                                          << "http://127.0.0.1:8080/Pech";
    // Without a setting the result is empty, and not a path with no host in front.
    QTest::newRow("sin ajuste") << ""
                                << ""
                                << ""
                                << "";
}

void TestPaginasWeb::direcciones() {
    QFETCH(QString, ajuste);
    QFETCH(QString, qbxWeb);
    QFETCH(QString, duxel);
    QFETCH(QString, pech);
    QCOMPARE(DireccionQBXWeb(ajuste, 77), qbxWeb);
    QCOMPARE(DireccionAduana(ajuste, TPaginaWeb::DUXEL), duxel);
    QCOMPARE(DireccionAduana(ajuste, TPaginaWeb::PECH), pech);
}

void TestPaginasWeb::paginaDeAduana_data() {
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<QString>("ajuste");
    QTest::addColumn<bool>("es");
    QTest::newRow("la misma") << "https://aduana.example/duxel/login"
                              << "aduana.example" << true;
    // 443 is the standard port of https, so writing it out does not make it another address.
    QTest::newRow("puerto explicito igual") << "https://aduana.example:443/x"
                                            << "aduana.example" << true;
    QTest::newRow("otro host") << "https://otro.example/duxel"
                               << "aduana.example" << false;
    // The host must be equal as a whole. A name that merely ends with the configured one, or
    // begins with it as in the next row, is another site and must not receive the password.
    QTest::newRow("subdominio") << "https://falso.aduana.example/"
                                << "aduana.example" << false;
    QTest::newRow("host como prefijo") << "https://aduana.example.otro.net/"
                                       << "aduana.example" << false;
    // The setting names no scheme and so means https; the same host over plain http does not
    // match.
    QTest::newRow("sin cifrar") << "http://aduana.example/duxel"
                                << "aduana.example" << false;
    QTest::newRow("otro puerto") << "https://aduana.example:8443/duxel"
                                 << "aduana.example" << false;
    // With nothing configured no page matches, so an empty setting cannot turn into a rule that
    // accepts every address.
    QTest::newRow("sin ajuste") << "https://aduana.example/"
                                << "" << false;
}

void TestPaginasWeb::paginaDeAduana() {
    QFETCH(QString, pagina);
    QFETCH(QString, ajuste);
    QFETCH(bool, es);
    QCOMPARE(EsPaginaDeAduana(QUrl(pagina), ajuste), es);
}

void TestPaginasWeb::literalJavaScript_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("literal");
    QTest::newRow("simple") << "abc"
                            << R"("abc")";
    // Both kinds of quote are escaped, so the literal stays valid whichever kind encloses it.
    QTest::newRow("comillas") << R"(a"b'c)"
                              << R"("a\"b\'c")";
    QTest::newRow("barra invertida") << R"(a\b)"
                                     << R"("a\\b")";
    QTest::newRow("saltos") << "a\r\nb"
                            << R"("a\r\nb")";
    // U+2028 is a line separator, which older JavaScript does not allow unescaped inside a string,
    // so it is written as an escape like the control character below.
    QTest::newRow("separador de linea") << QString(QChar(0x2028)) << R"("\u2028")";
    QTest::newRow("control") << QString(QChar(0x01)) << R"("\u0001")";
}

void TestPaginasWeb::literalJavaScript() {
    QFETCH(QString, texto);
    QFETCH(QString, literal);
    QCOMPARE(LiteralJavaScript(texto), literal);
}

void TestPaginasWeb::primerasPestanasUnaSolaVez() {
    g->UserUrls = {m_srv->base() + QStringLiteral("/propia1"), m_srv->base() + QStringLiteral("/propia2")};
    m_web->CargaNavegador();
    // The second call must add nothing: the count stays at 3, one for the program's own page and
    // two for the clerk's addresses.
    m_web->CargaNavegador();
    QTabWidget* pager = m_web->WebPageControl;
    QCOMPARE(pager->count(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(!cerrable(pager, i), qPrintable(QString::number(i)));
    QCOMPARE(m_web->FTabSheetExDUXEL(), qobject_cast<TTabSheetEx*>(pager->widget(0)));
    // The wait comes before looking at the requests, since the server has certainly been asked for
    // the page once it has loaded.
    QVERIFY(cargada(m_web->FTabSheetExDUXEL()));
    QVERIFY(m_srv->rutas().contains(QStringLiteral("GET /QBXWEB.html?tipoUsr=1&usrQORVAId=77")));
    // Refresh finds the first tab and only reloads.
    m_web->btnRefreshWBClick();
    QCOMPARE(pager->count(), 3);
}

void TestPaginasWeb::menuNuevaPagina() {
    g->UserUrls = {m_srv->base() + QStringLiteral("/propia1")};
    m_web->popmenuNuevaPaginaWBPopup();
    QStringList textos;
    for (QAction* a : m_web->popmenuNuevaPaginaWB->actions())
        textos << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // The order matters as well as the texts: further down, the external entry is picked by its
    // position, 5, counting from 0 and including the separators.
    QCOMPARE(textos, (QStringList{"DUXEL", "DUXEL WEB", "PECH", "QBX WEB", "-", "QBX WEB(Externo)", "-",
                                  m_srv->base() + QStringLiteral("/propia1")}));
    // Rebuilt from scratch each time it opens.
    m_web->popmenuNuevaPaginaWBPopup();
    QCOMPARE(m_web->popmenuNuevaPaginaWB->actions().size(), textos.size());

    m_web->popmenuNuevaPaginaWB->actions().last()->trigger();
    QTabWidget* pager = m_web->WebPageControl;
    QCOMPARE(pager->count(), 1);
    QVERIFY(cerrable(pager, 0));
    QCOMPARE(m_web->FTabSheetEx(), qobject_cast<TTabSheetEx*>(pager->currentWidget()));

    m_web->popmenuNuevaPaginaWB->actions().at(5)->trigger(); // QBX WEB(Externo)
    // The external entry adds no tab; its address goes to the callback that init() installed,
    // which records it.
    QCOMPARE(pager->count(), 1);
    QCOMPARE(m_externos, QList<QUrl>{QUrl(m_srv->base() + QStringLiteral("/QBXWEB.html?tipoUsr=1&usrQORVAId=77"))});
}

void TestPaginasWeb::emergentesSegunLaPagina_data() {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("nuevaPestana");
    QTest::newRow("DUXEL") << "DUXEL" << true;
    QTest::newRow("DUXEL WEB") << "DUXEL WEB" << false;
    QTest::newRow("PECH") << "PECH" << false;
    QTest::newRow("pagina propia al inicio") << "inicio" << true;
}

void TestPaginasWeb::emergentesSegunLaPagina() {
    QFETCH(QString, entrada);
    QFETCH(bool, nuevaPestana);
    TTabSheetEx* origen = nullptr;
    if (entrada == QLatin1String("inicio")) {
        g->UserUrls = {m_srv->base() + QStringLiteral("/propia1"), m_srv->base() + QStringLiteral("/propia2")};
        m_web->CargaNavegador();
        // The last of the three first tabs, that is the second address of the clerk, since the
        // program's own page takes position 0.
        origen = qobject_cast<TTabSheetEx*>(m_web->WebPageControl->widget(2));
    } else {
        m_web->popmenuNuevaPaginaWBPopup();
        for (QAction* a : m_web->popmenuNuevaPaginaWB->actions())
            if (a->text() == entrada)
                a->trigger();
        origen = m_web->FTabSheetEx();
    }
    // The script below needs a loaded page to run in.
    QVERIFY(cargada(origen));
    const int antes = m_web->WebPageControl->count();
    origen->ExecuteScript(QStringLiteral("window.open(%1);").arg(LiteralJavaScript(m_srv->base() + "/emergente")));
    if (nuevaPestana) {
        QTRY_COMPARE_WITH_TIMEOUT(m_web->WebPageControl->count(), antes + 1, 20000);
        // The new tab is added at the end, so its index is the count taken before. It can be
        // closed even when the page that opened it cannot.
        QVERIFY(cerrable(m_web->WebPageControl, antes));
        QCOMPARE(m_web->FTabSheetEx(), qobject_cast<TTabSheetEx*>(m_web->WebPageControl->widget(antes)));
        QTRY_VERIFY_WITH_TIMEOUT(m_srv->rutas().contains(QStringLiteral("GET /emergente")), 20000);
    } else {
        // A tab that should not appear gives nothing to wait for, so the test allows a fixed
        // second and a half before it counts again.
        QTest::qWait(1500);
        QCOMPARE(m_web->WebPageControl->count(), antes);
    }
}

void TestPaginasWeb::llenaClaveSoloEnLaAduana_data() {
    QTest::addColumn<bool>("enAduana");
    QTest::addColumn<bool>("concedida");
    QTest::newRow("pagina de la aduana") << true << true;
    QTest::newRow("otra pagina") << false << true;
    QTest::newRow("clave no obtenida") << true << false;
}

// The form gets the clerk's id and password only on the customs address; a page elsewhere, or a
// password request that failed, leaves the form as it was.
void TestPaginasWeb::llenaClaveSoloEnLaAduana() {
    QFETCH(bool, enAduana);
    QFETCH(bool, concedida);
    m_claveConcedida = concedida;
    // A second server on another port serves the same form under the same path, so the address is
    // all that distinguishes the two pages.
    ServidorHttp otro;
    m_srv->responde("/duxel", "text/html", kFormulario);
    otro.responde("/duxel", "text/html", kFormulario);
    TTabSheetEx* pestana =
        CreateNewTabBrowser(m_web->WebPageControl, (enAduana ? m_srv->base() : otro.base()) + "/duxel", true);
    // The tab was created directly and not through the menu, so the change of tab is reported by
    // hand before the password button is used.
    m_web->WebPageControlChange();
    QVERIFY(cargada(pestana));

    m_web->btnClaveWBClick();
    // The password is asked for once in all the rows, even on a page elsewhere; what differs is
    // whether the form is filled afterwards.
    QCOMPARE(m_clavesPedidas, 1);
    const bool llena = enAduana && concedida;
    // Polled because the page is filled by a script that runs after the click has returned.
    QTRY_COMPARE_WITH_TIMEOUT(valorCampo(pestana, QStringLiteral("userName")).toString(),
                              llena ? QStringLiteral("512") : QString(), 10000);
    // A one-line input drops line breaks from its value, so the expected text loses its "\n" while
    // the quotes and the backslash must arrive unchanged.
    QCOMPARE(valorCampo(pestana, QStringLiteral("password")).toString(),
             llena ? QStringLiteral("cl\"a\\ve'\nweb").remove(QLatin1Char('\n')) : QString());
    QCOMPARE(valorCampo(pestana, QStringLiteral("otro")).toString(), QStringLiteral("sin tocar"));
}

void TestPaginasWeb::nuevaApariencia_data() {
    QTest::addColumn<bool>("conserva");
    QTest::newRow("la conserva") << true;
    QTest::newRow("vuelve al estilo simple") << false;
}

// The clerk keeps the style chosen at random for the run, or goes back to the plain one.
void TestPaginasWeb::nuevaApariencia() {
    QFETCH(bool, conserva);
    g->setAparienciaVcl(QStringLiteral("Carbon"));
    const QString elegida = g->AparienciaVcl();
    qbx::MessageScript cajas;
    // The reply has to be ready before the call, which asks its question and goes on at once with
    // the answer.
    cajas.answer(conserva ? QMessageBox::Yes : QMessageBox::No);
    ConfirmaNuevaApariencia(*g, nullptr);
    const auto mostradas = cajas.shown();
    // Keeping the style shows a second box, which tells where to choose another; going back shows
    // the question alone.
    QCOMPARE(mostradas.size(), conserva ? 2 : 1);
    QCOMPARE(mostradas[0].titulo, QStringLiteral("Nueva Apariencia"));
    QCOMPARE(mostradas[0].texto,
             QStringLiteral("Desea conservar la nueva apariencia(") + elegida + QStringLiteral(")?"));
    if (conserva) {
        QCOMPARE(g->AparienciaVcl(), elegida);
        QVERIFY(mostradas[1].texto.contains(QStringLiteral("seleccionar apariencia ") + elegida));
    } else {
        QVERIFY(g->AparienciaVcl() != elegida);
    }
}

// Written out instead of using QTEST_MAIN, which would create the application with no room for the
// two settings that must come before it.
int main(int argc, char** argv) {
    // The engine's sandbox cannot run as root (CI does), and the web views need shared contexts
    // set before the application exists.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestPaginasWeb prueba;
    // The result is the number of failed tests, so the process ends with 0 just when all of them
    // passed.
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_paginasweb.moc"
