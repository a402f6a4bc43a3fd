// The PDF viewer's downloads from the loopback data service: one printout, several merged with
// one or all failing, a text answer, a failed call, and a window closed while a download runs.
// Skipped (77) without the service fixture.

#include "dm_Globales.h"
#include "escenario_simulado.h"
#include "frm_PDFViewer2.h"
#include "pdf_prueba.h"
#include "qbx_mensajes.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtPdf/QPdfDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <memory>

using qbx::MessageScript;
using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

namespace {

// Both the scripted answers and the recorded requests are looked up under this operation name, so
// a request to another operation would not be counted.
const QString kOperacion = QStringLiteral("ObtienePDF2");

// Title and text are joined into one string, so a single comparison checks both: title "ERROR" and
// text "x" become "ERROR: x".
QStringList mensajes(const MessageScript& guion) {
    QStringList t;
    for (const qbx::MensajeMostrado& m : guion.shown())
        t << m.titulo + QStringLiteral(": ") + m.texto;
    return t;
}

// The PDF's bytes go through fromLatin1, which turns each byte into one character; fromUtf8 would
// replace sequences that are not valid UTF-8 and damage the file.
Respuesta pdf(const QString& texto) {
    return Respuesta::Cuerpo(QString::fromLatin1(qbxtest::PdfTexto({texto})));
}

// The recorded request keeps its body as text under "cuerpo". A body that is not a JSON object
// gives an empty object, so the field comparisons made on it fail.
QJsonObject cuerpo(const QJsonObject& peticion) {
    return QJsonDocument::fromJson(peticion.value("cuerpo").toString().toUtf8()).object();
}

// Waits until the window has a document or has started closing, and for the pool.
void esperaDescarga(const TfrmPDFViewer2& v) {
    // On timeout the macro marks the test as failed and returns from this helper only; the calling
    // test goes on to its own checks.
    QTRY_VERIFY_WITH_TIMEOUT(v.Paginas() > 0 || v.Cerrando(), 20000);
    // Once the pool is idle, processEvents delivers what its tasks queued for this thread, so that
    // the checks that follow see the final state of the window.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

} // namespace

// Each test row gets its own globals and its own scripted service, built in init and torn down in
// cleanup, so the exact request counts below start from zero.
class TestPdfViewerDescargas : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void unaImpresion();
    void respuestasQueNoSonUnPdf_data();
    void respuestasQueNoSonUnPdf();
    void variasUnidas_data();
    void variasUnidas();
    void cerradaDuranteLaDescarga_data();
    void cerradaDuranteLaDescarga();

private:
    std::unique_ptr<TdmGlobales> g;
    std::unique_ptr<EscenarioSimulado> e;
};

void TestPdfViewerDescargas::init() {
    g = std::make_unique<TdmGlobales>();
    // The tests spin the event loop while they wait; with the timer stopped, its timeouts cannot
    // run in between.
    g->Timer1->stop();
    e = std::make_unique<EscenarioSimulado>();
    // The server list and the current address both name the scenario's service, so the downloads
    // go where the answers are scripted and the requests recorded.
    g->setServidoresQORVA({e->Base()});
    g->setServerUri(e->Base());
    g->UserIdQorvix = 10077;
    // The & and the quote must reach the service unchanged, which unaImpresion checks in Param1.
    // Both passwords contain "clave", the word that the error test looks for in the message boxes.
    g->PassQorvix = QStringLiteral("clave&'q");
    g->UserId = 512;
    g->PassDuxel = QStringLiteral("clave d");
    g->IdInstalacion = QStringLiteral("INST-9");
    g->setvToken(QStringLiteral("token-1"));
}

void TestPdfViewerDescargas::cleanup() {
    // Downloads still in the pool are waited for first; only then are the service and the globals
    // destroyed.
    QThreadPool::globalInstance()->waitForDone();
    e.reset();
    g.reset();
}

// Almost every field gets a value of its own, so two parameters sent in each other's place would
// show up in the comparison of the request.
void TestPdfViewerDescargas::unaImpresion() {
    e->Guion(kOperacion, {pdf(QStringLiteral("boletin"))});
    MessageScript guion;
    TfrmPDFViewer2 v(nullptr, QString());
    v.FTipoReporte = QStringLiteral("viewPrLiq");
    v.FNroRegistro = QStringLiteral("R1");
    v.FRegimen = QStringLiteral("4000");
    v.FRTN = QStringLiteral("08019000000001");
    v.FIdLiquidacion = QStringLiteral("L5");
    v.FIdDva = QStringLiteral("D6");
    v.FAsocDVArtnImportador = QStringLiteral("08019000000002");
    v.FPlaca = QStringLiteral("P8");
    v.FContenedor = QStringLiteral("C9");
    v.LoadFromURL();
    // These three checks run before control returns to the event loop, so they see the window in
    // its waiting state: indicator shown, size panel hidden.
    QVERIFY(v.EsConsulta());
    QVERIFY(!v.Indicador->isHidden());
    QVERIFY(v.pnlTamano->isHidden());
    esperaDescarga(v);
    QVERIFY(mensajes(guion).isEmpty());
    QVERIFY(!v.Cerrando());
    QCOMPARE(v.Paginas(), 1);
    QVERIFY(v.Indicador->isHidden());
    QCOMPARE(qbxtest::TextosPaginas(v.GetMemStream()), QStringList{"boletin"});
    QVERIFY(v.btnImprimir->isEnabled() && v.btnDescargar->isEnabled());

    const QList<QJsonObject> peticiones = e->Peticiones(kOperacion);
    QCOMPARE(peticiones.size(), 1);
    const QJsonObject c = cuerpo(peticiones.first());
    QCOMPARE(c.value("Param00").toString(), QStringLiteral("viewPrLiq"));
    QCOMPARE(c.value("Param0").toInt(), 10077);
    QCOMPARE(c.value("Param1").toString(), QStringLiteral("clave&'q"));
    QCOMPARE(c.value("Param2").toString(), QStringLiteral("INST-9"));
    QCOMPARE(c.value("Param3").toInt(), 512);
    QCOMPARE(c.value("Param4").toString(), QStringLiteral("clave d"));
    // Position i travels as Param(i + 5): "R1" is Param5, "L5" is Param8 and "C9", at index 7, is
    // Param12.
    const QStringList esperados{"R1", "4000", "08019000000001", "L5", "D6", "08019000000002", "P8", "C9"};
    for (int i = 0; i < esperados.size(); ++i)
        QCOMPARE(c.value(QStringLiteral("Param%1").arg(i + 5)).toString(), esperados[i]);
    QCOMPARE(c.value("AControlReg").toObject().value("Usuario").toInt(), 10077);
    QCOMPARE(peticiones.first().value("cabeceras").toObject().value("authorization").toString(),
             QStringLiteral("Bearer token-1"));
}

void TestPdfViewerDescargas::respuestasQueNoSonUnPdf_data() {
    QTest::addColumn<Respuesta>("respuesta");
    QTest::addColumn<QString>("mensaje"); // empty: none, and the window stays open
    QTest::newRow("texto del servicio") << Respuesta::Cuerpo(QStringLiteral("Declaración no encontrada"))
                                        << "ERROR: Declaración no encontrada";
    // A final * in the expected message stands for text that the test does not fix; only what
    // comes before it is compared.
    QTest::newRow("el servicio falla") << Respuesta::Estado(500, QStringLiteral("caído")) << "ERROR: *";
    QTest::newRow("sin respuesta") << Respuesta::Cuerpo(QString()) << "";
    QTest::newRow("PDF que no se lee") << Respuesta::Cuerpo(QStringLiteral("%PDF-1.4 roto")) << "ERROR: *";
}

void TestPdfViewerDescargas::respuestasQueNoSonUnPdf() {
    QFETCH(Respuesta, respuesta);
    QFETCH(QString, mensaje);
    e->Guion(kOperacion, {respuesta});
    MessageScript guion;
    TfrmPDFViewer2 v(nullptr, QString());
    v.LoadFromURL();
    // An empty answer neither adds pages nor closes the window, so esperaDescarga would run into
    // its timeout. The recorded request, the idle pool and the hidden indicator mark the end
    // instead.
    if (mensaje.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(e->Peticiones(kOperacion).size() == 1, 20000);
        QThreadPool::globalInstance()->waitForDone();
        QTRY_VERIFY(v.Indicador->isHidden());
        QVERIFY(mensajes(guion).isEmpty());
        QVERIFY(!v.Cerrando());
        QCOMPARE(v.Paginas(), 0);
        return;
    }
    esperaDescarga(v);
    QVERIFY(v.Cerrando());
    QCOMPARE(v.result(), int(QDialog::Rejected));
    const QStringList vistos = mensajes(guion);
    QCOMPARE(vistos.size(), 1);
    // For "ERROR: *" the box must start with "ERROR: " and be longer than the 8 characters of the
    // pattern, so an error box without a text fails.
    if (mensaje.endsWith(QLatin1Char('*')))
        QVERIFY2(vistos.first().startsWith(mensaje.chopped(1)) && vistos.first().size() > mensaje.size(),
                 qPrintable(vistos.first()));
    else
        QCOMPARE(vistos.first(), mensaje);
    QVERIFY2(!vistos.first().contains(QStringLiteral("clave")), "no password in what the clerk sees");
    QCOMPARE(v.exec(), int(QDialog::Rejected)); // closed already: returns at once
}

void TestPdfViewerDescargas::variasUnidas_data() {
    QTest::addColumn<QList<Respuesta>>("respuestas");
    QTest::addColumn<QStringList>("paginas"); // empty: nothing shown
    QTest::addColumn<QStringList>("vistos");
    const Respuesta falla = Respuesta::Estado(500, QStringLiteral("caído"));
    QTest::newRow("tres bien") << QList<Respuesta>{pdf("uno"), pdf("dos"), pdf("tres")}
                               << QStringList{"uno", "dos", "tres"} << QStringList{};
    // One bad answer does not stop the rest: the good pages are merged in request order and a
    // single warning tells of the failure.
    QTest::newRow("la segunda es texto")
        << QList<Respuesta>{pdf("uno"), Respuesta::Cuerpo(QStringLiteral("ERROR placa")), pdf("tres")}
        << QStringList{"uno", "tres"}
        << QStringList{"Advertencia: Se obtuvieron errores en el proceso, verifique que todos los documentos se "
                       "generaron con éxito.(PDF NO VALIDO.)"};
    // Two of the three answers are bad, yet one box is expected. Its reason is left open here; in
    // the next row, where the last answer is a plain text, the reason is the one for an invalid
    // PDF.
    QTest::newRow("la última falla")
        << QList<Respuesta>{Respuesta::Cuerpo(QStringLiteral("x")), pdf("dos"), falla} << QStringList{"dos"}
        << QStringList{"Advertencia: Se obtuvieron errores en el proceso, verifique que todos los documentos se "
                       "generaron con éxito.(*"};
    QTest::newRow("todas fallan") << QList<Respuesta>{falla, falla, Respuesta::Cuerpo(QStringLiteral("sin datos"))}
                                  << QStringList{}
                                  << QStringList{"ERROR: No hay documentos procesados.(PDF NO VALIDO.)"};
    // The second answer begins like a PDF, so it is not turned away as a text but fails in the
    // merge. That closes the window, and the good first page is not shown either.
    QTest::newRow("un PDF que no se une")
        << QList<Respuesta>{pdf("uno"), Respuesta::Cuerpo(QStringLiteral("%PDF-1.4 roto"))} << QStringList{}
        << QStringList{"ERROR: Error al generar documento.(*"};
}

void TestPdfViewerDescargas::variasUnidas() {
    QFETCH(QList<Respuesta>, respuestas);
    QFETCH(QStringList, paginas);
    QFETCH(QStringList, vistos);
    e->Guion(kOperacion, respuestas);
    MessageScript guion;
    TfrmPDFViewer2 v(nullptr, QString());
    v.FTipoReporte = QStringLiteral("viewPrAmca");
    v.FNroRegistro = QStringLiteral("R1");
    QStringList direcciones, placas, contenedores;
    for (int i = 0; i < respuestas.size(); ++i) {
        // These addresses only set how many downloads there are. The requests are expected at the
        // scripted service, told apart by plate and container.
        direcciones << QStringLiteral("http://no.se.pide/%1").arg(i);
        placas << QStringLiteral("PL%1").arg(i);
        contenedores << QStringLiteral("CO%1").arg(i);
    }
    v.LoadFromURLs(direcciones, placas, contenedores);
    esperaDescarga(v);

    const QList<QJsonObject> peticiones = e->Peticiones(kOperacion);
    QCOMPARE(peticiones.size(), respuestas.size());
    // Requests are compared by position, so they must arrive in the order of the lists: request 1
    // carries PL1 and CO1, while the registration R1 is the same in all of them.
    for (int i = 0; i < peticiones.size(); ++i) {
        const QJsonObject c = cuerpo(peticiones[i]);
        QCOMPARE(c.value("Param11").toString(), placas[i]);
        QCOMPARE(c.value("Param12").toString(), contenedores[i]);
        QCOMPARE(c.value("Param5").toString(), QStringLiteral("R1"));
    }

    const QStringList mostrados = mensajes(guion);
    QCOMPARE(mostrados.size(), vistos.size());
    for (int i = 0; i < vistos.size(); ++i) {
        // With an open ending the box must still close the parenthesis around the reason, so a
        // message cut short fails.
        if (vistos[i].endsWith(QLatin1Char('*')))
            QVERIFY2(mostrados[i].startsWith(vistos[i].chopped(1)) && mostrados[i].endsWith(QLatin1Char(')')),
                     qPrintable(mostrados[i]));
        else
            QCOMPARE(mostrados[i], vistos[i]);
    }
    if (paginas.isEmpty()) {
        QVERIFY(v.Cerrando());
        QCOMPARE(v.Paginas(), 0);
        return;
    }
    QVERIFY(!v.Cerrando());
    QCOMPARE(qbxtest::TextosPaginas(v.GetMemStream()), paginas);
    QCOMPARE(v.lblPagina->text(), QStringLiteral("1 de %1").arg(paginas.size()));
}

void TestPdfViewerDescargas::cerradaDuranteLaDescarga_data() {
    QTest::addColumn<bool>("varias");
    QTest::addColumn<Respuesta>("respuesta");
    // The answer takes 800 ms and the cancel click comes after 100 ms, so the window closes while
    // the download is still under way.
    QTest::newRow("una, llega un PDF") << false << pdf("tarde").Retraso(800);
    QTest::newRow("una, llega un error") << false << Respuesta::Estado(500, QStringLiteral("caído")).Retraso(800);
    QTest::newRow("varias") << true << Respuesta::Cuerpo(QStringLiteral("texto")).Retraso(800);
}

void TestPdfViewerDescargas::cerradaDuranteLaDescarga() {
    QFETCH(bool, varias);
    QFETCH(Respuesta, respuesta);
    e->Guion(kOperacion, {respuesta});
    MessageScript guion;
    // Held by pointer so that the test can destroy the window before it ends and then let the
    // event loop run without it.
    auto v = std::make_unique<TfrmPDFViewer2>(nullptr, QString());
    if (varias)
        v->LoadFromURLs({"a", "b"}, {"1", "2"}, {"", ""});
    else
        v->LoadFromURL();
    // The click fires inside the event loop of exec(). With the window as its context, the timer
    // is dropped if the window is destroyed first.
    QTimer::singleShot(100, v.get(), [&] { v->btnCancelar->click(); });
    v->show();
    QCOMPARE(v->exec(), int(QDialog::Rejected));
    QVERIFY(v->Cerrando());
    // The late answer is let in while the closed window still exists: it must add no pages, show
    // no box and not bring the window back.
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(50);
    QCOMPARE(v->Paginas(), 0);
    QVERIFY(v->isHidden());
    v.reset(); // a result still queued finds no window
    QTest::qWait(50);
    QVERIFY(mensajes(guion).isEmpty());
    // Only a lower bound, because the test does not fix how many of the two addresses were asked
    // for before the close.
    QVERIFY(e->Peticiones(kOperacion).size() >= 1);
}

int main(int argc, char** argv) {
    // Checked before the application object exists, so a run without the service ends without
    // opening a display.
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        return 77; // the loopback data service is not running: skipped
    QApplication app(argc, argv);
    TestPdfViewerDescargas prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_pdfviewer_descargas.moc"
