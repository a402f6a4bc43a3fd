// Printouts fetched from a small stand-in of the customs REST service on 127.0.0.1: the login,
// validation, context and download flow of every report action, the credentials and cookies of
// each step, error pages asked for again, the "%PDF" check, answers that are faults or not JSON,
// several documents merged in order, and the document viewer's download.

#include "qbx_error.h"
#include "qbx_reportesrest.h"
#include "qbx_respuestarest.h"

#include <QtCore/QHash>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace qbx::servicio;
using namespace std::chrono_literals;

namespace {

// The steps of a printout on the service, and the keys of the answer queues. The logoff comes
// before the download from kExterno, not after it.
const QString kLogin = QStringLiteral("/duxel/rest/SecurityGateRestService/loginDuxelSecure");
const QString kValidacion = QStringLiteral("/duxel/rest/SecurityGateRestService/validateBusinessSecure");
const QString kContexto = QStringLiteral("/duxel/rest/SecurityGateRestService/loginContextSecure");
const QString kCierre = QStringLiteral("/duxel/rest/SecurityGateRestService/logoffContextSecure");
const QString kExterno = QStringLiteral("/duxel/ExternalLogin");

// A PDF of one page whose width tells it apart from the others.
QByteArray pdfDeAncho(int ancho) {
    QPDF pdf;
    pdf.emptyPDF();
    // A bare page dictionary is enough for qpdf. Only the third number of the MediaBox varies, and
    // anchosDe() reads that one back.
    QPDFObjectHandle pagina = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 " + std::to_string(ancho) + " 100] /Resources << >> >>"));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pagina), false);
    QPDFWriter escritor(pdf);
    escritor.setOutputMemory();
    escritor.write();
    const auto buffer = escritor.getBufferSharedPointer();
    // Copies the bytes, since the writer's buffer is released when the function returns.
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// The widths of a PDF's pages, in order.
QList<int> anchosDe(const QByteArray& datos) {
    QPDF pdf;
    // qpdf reads from the caller's memory without copying it, so datos has to live as long as pdf;
    // here both last until the return.
    pdf.processMemoryFile("leido", datos.constData(), size_t(datos.size()));
    QList<int> anchos;
    for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(pdf).getAllPages())
        anchos << int(pagina.getObjectHandle().getKey("/MediaBox").getArrayItem(2).getNumericValue());
    return anchos;
}

// The header value as the client should send it: user and key joined by a colon, in UTF-8, then
// base64.
QString basic(const QString& usuario, const QString& clave) {
    return QStringLiteral("Basic ") + QString::fromLatin1((usuario + QLatin1Char(':') + clave).toUtf8().toBase64());
}

// Some parameters reach the client encoded this way: the two line lists of viewPrAmca and the
// address of an image.
QString base64(const QString& texto) {
    return QString::fromLatin1(texto.toUtf8().toBase64());
}

struct Pedido {
    QString metodo;
    QString ruta;                            // without the query
    QString consulta;                        // the query as it came, still encoded
    QHash<QByteArray, QByteArray> cabeceras; // names in lower case
    QByteArray cuerpo;
};

// The defaults let a test write just {200, body} for a JSON answer.
struct Contestacion {
    int estado = 200;
    QByteArray cuerpo;
    QByteArray tipo = "application/json";
};

// The customs REST service as far as the printouts go. Each path answers from its own queue; the
// last answer of a queue repeats. Every request is kept for the test to read.
class ServicioAduana : public QObject {
public:
    // Listens on port 0, so the system picks a free port and parallel runs do not clash. It then
    // queues a good answer for each step, so a test replaces only the step it is about. The server
    // lives in the test's own thread and answers only while the client call lets events run.
    ServicioAduana() {
        connect(&FServidor, &QTcpServer::newConnection, this, [this] {
            // Takes all the connections that are waiting, not just one per signal.
            while (QTcpSocket* s = FServidor.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { lee(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        if (!FServidor.listen(QHostAddress::LocalHost, 0))
            qFatal("cannot listen on 127.0.0.1");
        contesta(kLogin, {{200, R"({"response":"OK"})"}});
        contesta(kValidacion, {{200, R"({"response":"true"})"}});
        contesta(kContexto, {{200, R"({"response":"CTX-1"})"}});
        contesta(kCierre, {{200, R"({"response":"true"})"}});
        contesta(kExterno, {{200, pdfDeAncho(100), "application/pdf"}});
        contesta(QStringLiteral("/duxel/CustomDecValueSelector.do"), {{200, pdfDeAncho(100), "application/pdf"}});
        contesta(QStringLiteral("/duxel/ImageDownload.do"), {{200, pdfDeAncho(100), "application/pdf"}});
    }

    // The address the client is given. None of the expected requests goes to this path: the client
    // has to work out the others from it, such as /duxel/ExternalLogin.
    QString uri() const {
        return QStringLiteral("http://127.0.0.1:%1/duxel/rest/SimpleGateRestService/invokeService")
            .arg(FServidor.serverPort());
    }
    // Replaces the whole queue of the path, including the default answer from the constructor.
    void contesta(const QString& ruta, QList<Contestacion> cola) { FColas[ruta] = std::move(cola); }
    const QList<Pedido>& pedidos() const { return FPedidos; }
    // Returns an empty list for a path nobody asked for; the tests then read value(0), which gives
    // a blank request and a failed comparison instead of a crash.
    QList<Pedido> pedidosA(const QString& ruta) const {
        QList<Pedido> r;
        for (const Pedido& p : FPedidos)
            if (p.ruta == ruta)
                r << p;
        return r;
    }
    QStringList rutas() const {
        QStringList r;
        for (const Pedido& p : FPedidos)
            r << p.ruta;
        return r;
    }

private:
    // A request can arrive in several pieces. Each call adds what came to the socket's buffer and
    // returns until the headers and the announced body are complete; then the request is logged
    // and answered once.
    void lee(QTcpSocket* s) {
        // A reference into the hash, valid only until the entry is removed below; the body is
        // copied out before that.
        QByteArray& b = FBuffers[s];
        b += s->readAll();
        const qsizetype fin = b.indexOf("\r\n\r\n");
        if (fin < 0)
            return;
        Pedido p;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes
        // off.
        const QList<QByteArray> lineas = b.left(fin).split('\n');
        const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
        p.metodo = QString::fromLatin1(primera.value(0));
        const QByteArray destino = primera.value(1);
        // "/a?x=1" becomes the path "/a" and the query "x=1". The query is kept encoded because
        // the tests check how it was encoded.
        const qsizetype q = destino.indexOf('?');
        p.ruta = QString::fromLatin1(q < 0 ? destino : destino.left(q));
        p.consulta = q < 0 ? QString() : QString::fromLatin1(destino.mid(q + 1));
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const qsizetype dp = lineas.at(i).indexOf(':');
            if (dp > 0)
                p.cabeceras.insert(lineas.at(i).left(dp).trimmed().toLower(), lineas.at(i).mid(dp + 1).trimmed());
        }
        // A request without the header, as a GET usually is, counts as having no body.
        const qsizetype largo = p.cabeceras.value("content-length", "0").toLongLong();
        // The 4 is the blank line that ends the headers. A body still on its way is left for the
        // next readyRead.
        if (b.size() < fin + 4 + largo)
            return;
        p.cuerpo = b.mid(fin + 4, largo);
        FBuffers.remove(s);
        FPedidos << p;

        QList<Contestacion>& cola = FColas[p.ruta];
        // With answers A, B and C the requests get A, B, C, C and so on, since the last one is
        // read without being taken. A path with no queue gets a 404, so a wrong address shows up
        // as a failure.
        const Contestacion c = cola.isEmpty() ? Contestacion{404, "no existe", "text/plain"}
                                              : (cola.size() > 1 ? cola.takeFirst() : cola.first());
        QByteArray respuesta = "HTTP/1.1 " + QByteArray::number(c.estado) + (c.estado == 200 ? " OK" : " Error") +
                               "\r\nContent-Type: " + c.tipo +
                               "\r\nContent-Length: " + QByteArray::number(c.cuerpo.size()) +
                               "\r\nConnection: close\r\n";
        // Only the login sets a cookie, so a cookie on the download proves that the client kept it
        // through the steps between.
        if (p.ruta == kLogin)
            respuesta += "Set-Cookie: JSESSIONID=galleta1; Path=/\r\n";
        respuesta += "\r\n" + c.cuerpo;
        s->write(respuesta);
        // Closes only after the pending bytes are written, so the answer is not cut off.
        s->disconnectFromHost();
    }

    QTcpServer FServidor;
    QHash<QTcpSocket*, QByteArray> FBuffers;
    QHash<QString, QList<Contestacion>> FColas;
    QList<Pedido> FPedidos;
};

// A body that begins with a doctype is what makes the client ask for the download again, as
// descargaQueNoEsPdf() checks.
const QByteArray kPaginaError = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\"><html><body>Error</body></html>";

// The parameters of a declaration's printout as the viewers pass them.
TParametrosPDF parametros(const QString& accion) {
    // Nearly every field has a value of its own, so a field sent in the wrong place shows up in
    // the comparison. Param3 and Param4 are the user and key of the login.
    TParametrosPDF p;
    p.Param00 = accion;
    p.Param3 = 4711;
    p.Param4 = QStringLiteral("claveAduana");
    p.Param5 = QStringLiteral("DEC123");
    p.Param7 = QStringLiteral("08019001");
    p.Param9 = QStringLiteral("DV9");
    p.Param10 = QStringLiteral("K2");
    p.Param11 = QStringLiteral("L11");
    p.Param12 = QStringLiteral("L12");
    return p;
}

} // namespace

class TestReportesRest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void flujoDeCadaAccion_data();
    void flujoDeCadaAccion();
    void formularioEnWindows1252YValoresCodificados();
    void descargaQueNoEsPdf_data();
    void descargaQueNoEsPdf();
    void validacionOContextoFallan_data();
    void validacionOContextoFallan();
    void variosDocumentosSeUnenEnOrden_data();
    void variosDocumentosSeUnenEnOrden();
    void descargaDeImagen_data();
    void descargaDeImagen();
    void fallaDeConexionLanzaError();
    void lecturaDeRespuestas_data();
    void lecturaDeRespuestas();

private:
    // Each call uses a new service object, so no cookie or context passes from one call to the
    // next. 900 and its key are the service's own credentials, expected on the validation and the
    // logoff; the login and the context go with the user's.
    TResultadoPDF obtiene(const TParametrosPDF& p) const {
        return TServicioReportes(FServicio->uri(), 900, QStringLiteral("claveServicio"), 0ms).ObtienePDF(p);
    }
    std::unique_ptr<ServicioAduana> FServicio;
};

// A new server for each data row, with the default answers and an empty log, which the exact
// request counts rely on.
void TestReportesRest::init() {
    FServicio = std::make_unique<ServicioAduana>();
}

void TestReportesRest::cleanup() {
    FServicio.reset();
}

void TestReportesRest::flujoDeCadaAccion_data() {
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("validacion"); // empty: no validation is asked
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("consulta");
    // CTX-1 is the id the default context answer gives out, so finding it in the download shows
    // that the answer was read and passed on.
    const QString comun = QStringLiteral("userContextId=CTX-1&userId=4711");
    const QString duca = QStringLiteral("validation=DUCAd&param01=&param02=DEC123&param03=4711&param04=&param05=");
    const auto generica = [&](const QString& actionId) {
        return comun + QStringLiteral("&param02=DEC123&param03=4711&actionId=") + actionId;
    };
    // The fields are always present, empty or not, and in this order; the body is compared as a
    // whole. The three texts go in with one arg() call, so a "%" in one of them is not taken for a
    // placeholder.
    const auto valida = [](const QString& codigo, const QString& p04 = {}, const QString& p05 = {}) {
        return QStringLiteral("validation=%1&param01=&param02=DEC123&param03=4711&param04=%2&param05=%3")
            .arg(codigo, p04, p05);
    };
    // An empty action gives the same requests and the same file name as viewPrDec.
    QTest::newRow("empty action") << "" << duca << "DEC123_DUCA.pdf" << kExterno << generica("viewPrDec");
    QTest::newRow("viewPrDec") << "viewPrDec" << duca << "DEC123_DUCA.pdf" << kExterno << generica("viewPrDec");
    // Validated and downloaded exactly like viewPrDred: the actionId sent is not the action's own
    // name.
    QTest::newRow("viewPrDecDoc") << "viewPrDecDoc" << valida("DUCAh") << "DEC123_DUCA_DOCUMENTOS.pdf" << kExterno
                                  << generica("viewPrDred");
    QTest::newRow("viewPrDred") << "viewPrDred" << valida("DUCAh") << "DEC123_DUCA_DOCUMENTOS.pdf" << kExterno
                                << generica("viewPrDred");
    // The one validated action here whose download leaves out param03.
    QTest::newRow("viewPrLiq") << "viewPrLiq" << valida("DUCAb") << "DEC123_BOLETIN.pdf" << kExterno
                               << comun + "&param02=DEC123&actionId=viewPrLiq";
    QTest::newRow("viewPrAsm") << "viewPrAsm" << valida("DUCAa") << "DEC123_ALEVANTE.pdf" << kExterno
                               << generica("viewPrAsm");
    QTest::newRow("viewPrDris") << "viewPrDris" << valida("DUCAg") << "DEC123_RESUMIDA_INSP.pdf" << kExterno
                                << generica("viewPrDris");
    QTest::newRow("viewPrSolMovMer") << "viewPrSolMovMer" << valida("DUCAj") << "DEC123_SOLICITUD_MOV.pdf" << kExterno
                                     << generica("viewPrSolMovMer");
    // Shares the code DUCAa with viewPrAsm and adds Param12 as param04. That value goes only to
    // the validation; the download does not carry it.
    QTest::newRow("viewPrAsmItem") << "viewPrAsmItem" << valida("DUCAa", "L12") << "DEC123_SOLICITUD_MOV_ITEM.pdf"
                                   << kExterno << generica("viewPrAsmItem");
    // Here both keys go to the validation and to the download as well.
    QTest::newRow("viewPrAmca, one line")
        << "viewPrAmca" << valida("DUCAt", "L11", "L12") << "DEC123_DTNA.pdf" << kExterno
        << comun + "&param02=DEC123&param03=4711&param04=L11&param05=L12"
                   "&actionId=viewPrAmca";
    // Goes without validation, and the numbering shifts: the document is param01 and Param10
    // becomes param02.
    QTest::newRow("viewPrDVal") << "viewPrDVal"
                                << ""
                                << "DEC123_ASOCDECVALOR.pdf" << kExterno
                                << comun + "&param01=DEC123&param02=K2&actionId=viewPrDVal";
    // Has a path of its own and a query without the context id, yet a context is still opened and
    // closed before the download. The file name comes without an extension.
    QTest::newRow("printValDec")
        << "printValDec"
        << ""
        << "DEC123"
        << "/duxel/CustomDecValueSelector.do"
        << "impExpRUC=08019001&idDecExt=DEC123&method=printValDec&iddtext=DEC123&idValDecExt=DV9";
    // An action the client does not know is not refused: it skips the validation, passes its name
    // on as actionId, and the file name has no extension.
    QTest::newRow("unknown action") << "viewPrOtro"
                                    << ""
                                    << "DEC123" << kExterno << generica("viewPrOtro");
}

void TestReportesRest::flujoDeCadaAccion() {
    QFETCH(QString, accion);
    QFETCH(QString, validacion);
    QFETCH(QString, archivo);
    QFETCH(QString, ruta);
    QFETCH(QString, consulta);
    TParametrosPDF p = parametros(accion);
    // This action takes its keys as base64 line lists, while viewPrAsmItem takes Param12 as plain
    // text. The line end after L12 must neither stay in the key nor count as another line.
    if (accion == u"viewPrAmca") {
        p.Param11 = base64(QStringLiteral("L11"));
        p.Param12 = base64(QStringLiteral("L12\r\n"));
    }
    const TResultadoPDF r = obtiene(p);
    QCOMPARE(r.AIntResult, kPdfObtenido);
    QCOMPARE(r.AFileName, archivo);
    QVERIFY(r.Datos);
    QVERIFY(r.Datos->startsWith("%PDF"));

    QStringList pasos{kLogin};
    if (!validacion.isEmpty())
        pasos << kValidacion;
    // The context is closed before its id is used for the download. The comparison covers the
    // whole list, so an extra, missing or misplaced request fails.
    pasos << kContexto << kCierre << ruta;
    QCOMPARE(FServicio->rutas(), pasos);

    const QString aduana = basic(QStringLiteral("4711"), QStringLiteral("claveAduana"));
    const QString servicio = basic(QStringLiteral("900"), QStringLiteral("claveServicio"));
    for (const Pedido& pedido : FServicio->pedidos()) {
        // The Accept header goes on all the requests. The form content type is expected on each
        // POST, even on the login, whose body is empty.
        QCOMPARE(pedido.cabeceras.value("accept"), QByteArray("application/json, text/plain, */*"));
        if (pedido.metodo == u"POST")
            QCOMPARE(pedido.cabeceras.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    }
    const Pedido login = FServicio->pedidosA(kLogin).value(0);
    QCOMPARE(login.metodo, QStringLiteral("POST"));
    QCOMPARE(login.cabeceras.value("authorization"), aduana.toLatin1());
    QVERIFY(login.cuerpo.isEmpty());
    if (!validacion.isEmpty()) {
        const Pedido v = FServicio->pedidosA(kValidacion).value(0);
        // The validation is made in the service's name, not the user's, although the user's number
        // goes in param03.
        QCOMPARE(v.cabeceras.value("authorization"), servicio.toLatin1());
        QCOMPARE(QString::fromLatin1(v.cuerpo), validacion);
    }
    const Pedido contexto = FServicio->pedidosA(kContexto).value(0);
    QCOMPARE(contexto.cabeceras.value("authorization"), aduana.toLatin1());
    QVERIFY(contexto.cuerpo.isEmpty());
    const Pedido cierre = FServicio->pedidosA(kCierre).value(0);
    QCOMPARE(cierre.cabeceras.value("authorization"), servicio.toLatin1());
    // The logoff names the context that was just opened.
    QCOMPARE(cierre.cuerpo, QByteArray("textId=CTX-1&waitSeconds=20"));

    // The download goes without credentials, with the cookie the login set.
    const Pedido descarga = FServicio->pedidos().constLast();
    QCOMPARE(descarga.metodo, QStringLiteral("GET"));
    QCOMPARE(descarga.consulta, consulta);
    QVERIFY(!descarga.cabeceras.contains("authorization"));
    QVERIFY(descarga.cabeceras.value("cookie").contains("JSESSIONID=galleta1"));
}

void TestReportesRest::formularioEnWindows1252YValoresCodificados() {
    // A key with characters outside ASCII goes in the Windows code page; one with "&" or "=" can
    // neither add a field to the form nor a parameter to the download.
    TParametrosPDF p = parametros(QStringLiteral("viewPrAsmItem"));
    // Sent unencoded, this would read as a further field x=2. In the form the space becomes "+",
    // "&" becomes %26 and "=" becomes %3D.
    p.Param5 = QStringLiteral("DEC 1&x=2");
    // In Windows-1252 the ñ is F1, the á is E1 and the € is 80. The euro sign tells this code page
    // from Latin-1, which has none; UTF-8 would give two or three bytes for each.
    p.Param12 = QStringLiteral("Año más=€");
    QCOMPARE(obtiene(p).AIntResult, kPdfObtenido);
    QCOMPARE(FServicio->pedidosA(kValidacion).value(0).cuerpo,
             QByteArray("validation=DUCAa&param01=&param02=DEC+1%26x%3D2&param03=4711&param04=A%F1o+m%E1s%3D%80"
                        "&param05="));
    // The download is decoded before comparing, so either way of writing a space passes; what
    // counts is that no parameter x appears.
    const QUrlQuery consulta(FServicio->pedidosA(kExterno).value(0).consulta);
    QCOMPARE(consulta.queryItemValue(QStringLiteral("param02"), QUrl::FullyDecoded), QStringLiteral("DEC 1&x=2"));
    QVERIFY(!consulta.hasQueryItem(QStringLiteral("x")));
}

void TestReportesRest::descargaQueNoEsPdf_data() {
    QTest::addColumn<QList<QByteArray>>("cuerpos"); // the downloads in turn; the last repeats
    QTest::addColumn<int>("estado");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QByteArray>("datos"); // empty: a PDF
    QTest::addColumn<int>("descargas");
    const QByteArray error = "ERROR: ERROR AL DESCARGAR REPORTE";
    // An item written {} is a null array, which the test below turns into a PDF. Two error pages
    // and then the PDF make three downloads.
    QTest::newRow("error page twice, then the PDF")
        << QList<QByteArray>{kPaginaError, kPaginaError, {}} << 500 << kPdfObtenido << QByteArray() << 3;
    QTest::newRow("error page, lower case doctype")
        << QList<QByteArray>{"<!doctype html><p>x</p>", {}} << 200 << kPdfObtenido << QByteArray() << 2;
    // The only answer repeats for ever, so the count of 6 shows where the client gives up. It then
    // returns its own error text, not the page.
    QTest::newRow("error page every time") << QList<QByteArray>{kPaginaError} << 500 << kPdfNoEsPdf << error << 6;
    QTest::newRow("server error text every time")
        << QList<QByteArray>{"java.lang.Exception: Internal Server Error"} << 500 << kPdfNoEsPdf << error << 6;
    // A body that is neither a PDF nor an error page is not asked for again and comes back
    // unchanged.
    QTest::newRow("other body kept as it came")
        << QList<QByteArray>{"Reporte no disponible"} << 200 << kPdfNoEsPdf << QByteArray("Reporte no disponible") << 1;
    // The body begins with the right mark, but these four bytes alone count as too short. There is
    // no second try.
    QTest::newRow("four bytes") << QList<QByteArray>{"%PDF"} << 200 << kPdfDescargaCorta << error << 1;
    // "" is empty but not null, so it stays an empty answer and is not replaced by a PDF.
    QTest::newRow("nothing") << QList<QByteArray>{""} << 200 << kPdfDescargaCorta << error << 1;
}

void TestReportesRest::descargaQueNoEsPdf() {
    QFETCH(QList<QByteArray>, cuerpos);
    QFETCH(int, estado);
    QFETCH(int, codigo);
    QFETCH(QByteArray, datos);
    QFETCH(int, descargas);
    QList<Contestacion> cola;
    // isNull() rather than isEmpty(), because the row "nothing" needs a body that is really empty.
    // The row's status goes only with the bodies that are not PDFs.
    for (const QByteArray& c : cuerpos)
        cola << (c.isNull() ? Contestacion{200, pdfDeAncho(100), "application/pdf"}
                            : Contestacion{estado, c, "text/html"});
    FServicio->contesta(kExterno, cola);
    const TResultadoPDF r = obtiene(parametros(QStringLiteral("viewPrDec")));
    QCOMPARE(r.AIntResult, codigo);
    QVERIFY(r.Datos);
    if (datos.isEmpty())
        QVERIFY(r.Datos->startsWith("%PDF"));
    else
        QCOMPARE(*r.Datos, datos);
    // Each new try opens a new context first.
    QCOMPARE(FServicio->pedidosA(kExterno).size(), descargas);
    QCOMPARE(FServicio->pedidosA(kContexto).size(), descargas);
    QCOMPARE(FServicio->pedidosA(kCierre).size(), descargas);
    // The tries share one login: only the context and its logoff are repeated.
    QCOMPARE(FServicio->pedidosA(kLogin).size(), 1);
}

void TestReportesRest::validacionOContextoFallan_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QString>("texto");
    const QString contexto2 = QStringLiteral("ERROR: ERROR AL SOLICITAR REPORTE(2)");
    // What the service says is passed to the user as it came, both for a fault and for a plain
    // "false". Only an empty body or one that is not JSON gets a text of the client's own.
    QTest::newRow("validation fault") << kValidacion << QByteArray(R"({"faultString":"Declaración no existe"})")
                                      << "Declaración no existe";
    QTest::newRow("validation says false") << kValidacion << QByteArray(R"({"response":"false"})") << "false";
    QTest::newRow("validation empty") << kValidacion << QByteArray() << "ERROR: ERROR AL SOLICITAR REPORTE(0)";
    QTest::newRow("validation not JSON") << kValidacion << QByteArray("<html>Proxy error</html>")
                                         << "ERROR EN DUXEL AL DESCARGAR REPORTE";
    // Whatever goes wrong from the context on, the logoff included, gives this one text; the
    // fault's own words are not shown.
    QTest::newRow("context fault") << kContexto << QByteArray(R"({"faultString":"Sesion invalida"})") << contexto2;
    QTest::newRow("context empty id") << kContexto << QByteArray(R"({"response":""})") << contexto2;
    QTest::newRow("context not JSON") << kContexto << QByteArray("Service Unavailable") << contexto2;
    QTest::newRow("logoff refused") << kCierre << QByteArray(R"({"response":"false"})") << contexto2;
}

void TestReportesRest::validacionOContextoFallan() {
    QFETCH(QString, ruta);
    QFETCH(QByteArray, cuerpo);
    QFETCH(QString, texto);
    // Only this step answers badly; the others keep their good default answers.
    FServicio->contesta(ruta, {{200, cuerpo}});
    const TResultadoPDF r = obtiene(parametros(QStringLiteral("viewPrDec")));
    // All these failures share one code, and the reason travels in Datos where the PDF would be.
    // The file name is filled in even so.
    QCOMPARE(r.AIntResult, kPdfFallaValidacion);
    QVERIFY(r.Datos);
    QCOMPARE(QString::fromUtf8(*r.Datos), texto);
    QCOMPARE(r.AFileName, QStringLiteral("DEC123_DUCA.pdf"));
    // The failing step has to be the last request: nothing may be downloaded after it.
    QVERIFY(FServicio->pedidosA(kExterno).isEmpty());
    QCOMPARE(FServicio->rutas().constLast(), ruta);
}

void TestReportesRest::variosDocumentosSeUnenEnOrden_data() {
    QTest::addColumn<QString>("lineas11");
    QTest::addColumn<QString>("lineas12");
    QTest::addColumn<QList<QByteArray>>("descargas"); // empty items: PDFs of widths 100, 200, 300 ...
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QList<int>>("anchos");  // empty: the result is the failed document's text
    QTest::addColumn<QStringList>("claves"); // param04/param05 of each download, in order
    // The two lists are read line by line with either kind of line end, and the final line end
    // adds no fourth document. A1 goes with B1, A2 with B2 and so on.
    QTest::newRow("three lines") << "A1\r\nA2\r\nA3\r\n"
                                 << "B1\nB2\nB3" << QList<QByteArray>{{}, {}, {}} << kPdfObtenido
                                 << QList<int>{100, 200, 300} << QStringList{"A1/B1", "A2/B2", "A3/B3"};
    QTest::newRow("one line") << "A1"
                              << "B1" << QList<QByteArray>{{}} << kPdfObtenido << QList<int>{100}
                              << QStringList{"A1/B1"};
    // The second document's text becomes the whole result: the first PDF is dropped and A3 is
    // never requested.
    QTest::newRow("second fails") << "A1\nA2\nA3"
                                  << "B1\nB2\nB3" << QList<QByteArray>{{}, "Reporte no disponible"} << kPdfNoEsPdf
                                  << QList<int>{} << QStringList{"A1/B1", "A2/B2"};
    // A line without a partner is still printed, with an empty second key, hence "A2/".
    QTest::newRow("fewer second keys") << "A1\nA2"
                                       << "B1" << QList<QByteArray>{{}, {}} << kPdfObtenido << QList<int>{100, 200}
                                       << QStringList{"A1/B1", "A2/"};
}

void TestReportesRest::variosDocumentosSeUnenEnOrden() {
    QFETCH(QString, lineas11);
    QFETCH(QString, lineas12);
    QFETCH(QList<QByteArray>, descargas);
    QFETCH(int, codigo);
    QFETCH(QList<int>, anchos);
    QFETCH(QStringList, claves);
    QList<Contestacion> cola;
    // The widths 100, 200 and 300 follow the order of the downloads, so the merged file shows
    // whether its pages kept that order.
    for (qsizetype i = 0; i < descargas.size(); ++i)
        cola << (descargas.at(i).isNull() ? Contestacion{200, pdfDeAncho(int(100 * (i + 1))), "application/pdf"}
                                          : Contestacion{200, descargas.at(i), "text/plain"});
    FServicio->contesta(kExterno, cola);
    TParametrosPDF p = parametros(QStringLiteral("viewPrAmca"));
    p.Param11 = base64(lineas11);
    p.Param12 = base64(lineas12);
    const TResultadoPDF r = obtiene(p);
    QCOMPARE(r.AIntResult, codigo);
    QCOMPARE(r.AFileName, QStringLiteral("DEC123_DTNA.pdf"));
    QVERIFY(r.Datos);
    // No widths means the row ends in a failure; the last answer in the queue is the text that has
    // to come back.
    if (anchos.isEmpty())
        QCOMPARE(*r.Datos, descargas.constLast());
    else
        QCOMPARE(anchosDe(*r.Datos), anchos);
    // Builds "A1/B1" from param04 and param05 of each download, to check both the pairing and the
    // order.
    QStringList pedidas;
    for (const Pedido& d : FServicio->pedidosA(kExterno)) {
        const QUrlQuery q(d.consulta);
        pedidas << q.queryItemValue(QStringLiteral("param04")) + QLatin1Char('/') +
                       q.queryItemValue(QStringLiteral("param05"));
    }
    QCOMPARE(pedidas, claves);
    // Each document is validated on its own, also the one whose download then fails.
    QCOMPARE(FServicio->pedidosA(kValidacion).size(), claves.size());
}

void TestReportesRest::descargaDeImagen_data() {
    QTest::addColumn<QString>("direccion");
    QTest::addColumn<QByteArray>("cuerpo"); // empty: a PDF
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("pedido"); // empty: nothing is asked for
    // Both mentions of ImageViewer.do are replaced, also the one inside the query, and
    // indexImage=1 is added at the end. The host in the address is not contacted: the request
    // arrives at the local service.
    QTest::newRow("viewer address") << "https://aduana.example/duxel/ImageViewer.do?idDoc=7&tipo=ImageViewer.do"
                                    << QByteArray() << kPdfObtenido
                                    << "/duxel/ImageDownload.do?idDoc=7&tipo=ImageDownload.do&indexImage=1";
    QTest::newRow("not a PDF") << "https://aduana.example/duxel/ImageViewer.do?idDoc=8" << QByteArray("<html></html>")
                               << kPdfNoEsPdf << "/duxel/ImageDownload.do?idDoc=8&indexImage=1";
    // This address must lead to no request at all, and the result is the short-download code with
    // empty data.
    QTest::newRow("address outside the site")
        << "https://otro.example/ImageViewer.do?x=1@127.0.0.2" << QByteArray() << kPdfDescargaCorta << "";
}

void TestReportesRest::descargaDeImagen() {
    QFETCH(QString, direccion);
    QFETCH(QByteArray, cuerpo);
    QFETCH(int, codigo);
    QFETCH(QString, pedido);
    if (!cuerpo.isEmpty())
        FServicio->contesta(QStringLiteral("/duxel/ImageDownload.do"), {{200, cuerpo, "text/html"}});
    // Starts from blank parameters, since this action needs only its name and the encoded address.
    TParametrosPDF p;
    p.Param00 = QStringLiteral("ImageDownload");
    p.Param7 = base64(direccion);
    const TResultadoPDF r = obtiene(p);
    QCOMPARE(r.AIntResult, codigo);
    QVERIFY(r.Datos);
    QCOMPARE(r.Datos->startsWith("%PDF"), codigo == kPdfObtenido);
    // Datos is set but empty here, while a printout that is not a PDF brings a text along.
    if (codigo != kPdfObtenido)
        QVERIFY(r.Datos->isEmpty());
    if (pedido.isEmpty()) {
        QVERIFY(FServicio->pedidos().isEmpty());
    } else {
        // Exactly one request: an image needs no login, validation or context.
        QCOMPARE(FServicio->pedidos().size(), 1);
        const Pedido d = FServicio->pedidos().first();
        QCOMPARE(d.ruta + QLatin1Char('?') + d.consulta, pedido);
        QVERIFY(!d.cabeceras.contains("authorization"));
    }
}

void TestReportesRest::fallaDeConexionLanzaError() {
    // Takes a free port and gives it back, so the address below is one where nothing listens.
    QTcpServer cerrado;
    QVERIFY(cerrado.listen(QHostAddress::LocalHost, 0));
    const quint16 puerto = cerrado.serverPort();
    cerrado.close();
    const TServicioReportes nadie(
        QStringLiteral("http://127.0.0.1:%1/duxel/rest/SimpleGateRestService/invokeService").arg(puerto), 900,
        QStringLiteral("claveServicio"), 0ms);
    // A service that cannot be reached throws, while one that answers with a refusal gives a
    // result code.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, nadie.ObtienePDF(parametros(QStringLiteral("viewPrDec"))));
    // An address without "/duxel" in its path ends in the same exception.
    const TServicioReportes sinRaiz(QStringLiteral("http://127.0.0.1/rest/invokeService"), 900, QString(), 0ms);
    QVERIFY_THROWS_EXCEPTION(qbx::Error, sinRaiz.ObtienePDF(parametros(QStringLiteral("viewPrDec"))));
}

void TestReportesRest::lecturaDeRespuestas_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("respuesta");
    const QString noJson = QStringLiteral("ERROR EN DUXEL AL DESCARGAR REPORTE");
    // The flag says whether the text came from "response". It does not say that the answer was
    // favourable: a "false" from the service would set it too.
    QTest::newRow("response text") << QByteArray(R"({"response":"CTX-9"})") << "CTX-9" << true;
    QTest::newRow("response true as JSON") << QByteArray(R"({"response":true})") << "true" << true;
    // Too large for 32 bits, and it has to come out in full digits, not with an exponent, since an
    // id may arrive as a number.
    QTest::newRow("response whole number") << QByteArray(R"({"response":1234567890123})") << "1234567890123" << true;
    // When both members are present "response" wins, whatever their order.
    QTest::newRow("response before fault") << QByteArray(R"({"faultString":"x","response":"y"})") << "y" << true;
    QTest::newRow("fault only") << QByteArray(R"({"faultString":"Clave vencida"})") << "Clave vencida" << false;
    // Valid JSON without either member gives an empty text, not the message for unreadable
    // answers.
    QTest::newRow("neither member") << QByteArray(R"({"otro":1})") << "" << false;
    QTest::newRow("array") << QByteArray(R"(["response","true"])") << noJson << false;
    QTest::newRow("HTML") << kPaginaError << noJson << false;
    QTest::newRow("cut short") << QByteArray(R"({"response":"tr)") << noJson << false;
    // Read on its own an empty body counts as not JSON; the text ending in "(0)" seen for an empty
    // validation comes from the step that calls this.
    QTest::newRow("empty") << QByteArray() << noJson << false;
}

void TestReportesRest::lecturaDeRespuestas() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(QString, texto);
    QFETCH(bool, respuesta);
    const TRespuestaRest r = LeeRespuestaRest(cuerpo);
    QCOMPARE(r.Texto, texto);
    QCOMPARE(r.Respuesta, respuesta);
}

QTEST_GUILESS_MAIN(TestReportesRest)
#include "test_reportesrest.moc"
