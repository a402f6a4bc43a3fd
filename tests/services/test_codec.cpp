// The wire form without the network: answers that inflate or not, results bare or wrapped, the
// URL, method and body of operations, the contract classes' JSON members, and the budget of an
// answer's reading in a process whose memory is capped.

#include "qbx_codecservicio.h"
#include "qbx_contratoservicio.h"
#include "qbx_error.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

#include "testsupport.h"

#include <zlib.h>

#include <new>

#include <sys/wait.h>
#include <unistd.h>

using namespace qbx::servicio;

namespace {

// Checks the service codec from both sides: hand-made answer bodies go through the reading
// functions, and what the writing functions produce is parsed back and compared. Compressed bodies
// come from the helper here, whose window-bits argument picks the container: 16 + MAX_WBITS gives
// gzip, MAX_WBITS zlib, and a negative value raw deflate. In the table-driven tests a _data slot
// fills the rows that the slot of the same name fetches, and a row meant to fail expects
// qbx::Error. The last test reads in a forked child, so its memory cap never touches the test
// process and the outcome comes back as an exit code.
QByteArray comprime(const QByteArray& datos, int bits) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for the stream as set up above, so it has to follow
    // deflateInit2. With that much room a single deflate call with Z_FINISH writes the whole
    // stream.
    QByteArray salida(qsizetype(deflateBound(&z, uLong(datos.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    z.avail_in = uInt(datos.size());
    z.next_out = reinterpret_cast<Bytef*>(salida.data());
    z.avail_out = uInt(salida.size());
    deflate(&z, Z_FINISH);
    // The buffer was allocated at its worst-case size and left uninitialised; cutting it to
    // total_out keeps stray bytes from trailing the compressed stream.
    salida.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return salida;
}

} // namespace

class TestCodec : public QObject {
    Q_OBJECT
private slots:
    void inflaRespuesta_data();
    void inflaRespuesta();
    void respuestaQueNoInfla_data();
    void respuestaQueNoInfla();
    void leeTexto_data();
    void leeTexto();
    void leeObjeto_data();
    void leeObjeto();
    void leeEscalares();
    void urlYMetodo_data();
    void urlYMetodo();
    void cuerpoConRegistroAnidadoYTexto();
    void comprimeEsUnFlujoZlib();
    void registroDeControlLlevaSusMiembros();
    void inventarioConSusItems();
    void presupuestoDeLectura_data();
    void presupuestoDeLectura();
};

void TestCodec::inflaRespuesta_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QByteArray>("codificacion");
    // 5000 letters plus the 14 bytes of the JSON make 5014. The test slot rebuilds the same text
    // as its expected value, so the two expressions have to change together.
    const QByteArray texto = QByteArray(5000, 'a') + "{\"value\":\"OK\"}";
    QTest::newRow("sin codificacion") << texto << QByteArray();
    QTest::newRow("identity") << texto << QByteArray("identity");
    QTest::newRow("gzip") << comprime(texto, 16 + MAX_WBITS) << QByteArray("gzip");
    QTest::newRow("deflate zlib") << comprime(texto, MAX_WBITS) << QByteArray("deflate");
    // Raw deflate goes under the same coding name as the zlib row, so the reader has to tell the
    // two forms apart from the bytes. The capital D also requires the name to match whatever its
    // case.
    QTest::newRow("deflate crudo") << comprime(texto, -MAX_WBITS) << QByteArray("Deflate");
}

void TestCodec::inflaRespuesta() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(QByteArray, codificacion);
    QCOMPARE(InflaRespuesta(cuerpo, codificacion), QByteArray(5000, 'a') + "{\"value\":\"OK\"}");
}

void TestCodec::respuestaQueNoInfla_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QByteArray>("codificacion");
    QTest::addColumn<qint64>("limite");
    const QByteArray gz = comprime(QByteArray(100000, 'x'), 16 + MAX_WBITS);
    QTest::newRow("gzip que no es gzip") << QByteArray("{\"value\":\"OK\"}") << QByteArray("gzip")
                                         << kMaxRespuestaInflada;
    // 0xff fits neither form of deflate: its low nibble is 15 where a zlib header has 8, and read
    // as a raw block its type bits are 11, which is reserved.
    QTest::newRow("deflate que no es deflate")
        << QByteArray("\xff\xff\xff\xff garbage") << QByteArray("deflate") << kMaxRespuestaInflada;
    // The first half is a good gzip start that ends too early; it must fail rather than return the
    // part that did inflate.
    QTest::newRow("gzip cortado") << gz.left(gz.size() / 2) << QByteArray("gzip") << kMaxRespuestaInflada;
    // The stream inflates to 100000 bytes, one more than this limit allows.
    QTest::newRow("pasa el limite") << gz << QByteArray("gzip") << qint64(99999);
    // The limit also holds for a body that needs no inflating: 100 bytes against 99.
    QTest::newRow("sin comprimir pasa el limite") << QByteArray(100, 'x') << QByteArray() << qint64(99);
    QTest::newRow("codificacion desconocida") << QByteArray("abc") << QByteArray("br") << kMaxRespuestaInflada;
}

void TestCodec::respuestaQueNoInfla() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(QByteArray, codificacion);
    QFETCH(qint64, limite);
    QVERIFY_THROWS_EXCEPTION(qbx::Error, InflaRespuesta(cuerpo, codificacion, limite));
}

void TestCodec::leeTexto_data() {
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("falla");
    QTest::newRow("envuelto") << QByteArray("{\"value\":\"ABC\"}") << "ABC" << false;
    QTest::newRow("desnudo") << QByteArray("\"ABC\"") << "ABC" << false;
    QTest::newRow("con escapes") << QByteArray("{\"value\":\"{ \\\"a\\\" : \\\"\\u00f1\\\" }\"}")
                                 << QString::fromUtf8("{ \"a\" : \"ñ\" }") << false;
    // A null value and an empty body both read as an empty text, not as an error.
    QTest::newRow("null") << QByteArray("{\"value\":null}") << QString() << false;
    QTest::newRow("vacio") << QByteArray() << QString() << false;
    // A number is refused rather than turned into the text "12".
    QTest::newRow("numero") << QByteArray("{\"value\":12}") << QString() << true;
    QTest::newRow("objeto sin value") << QByteArray("{\"otro\":\"x\"}") << QString() << true;
    QTest::newRow("no es JSON") << QByteArray("{\"value\":") << QString() << true;
}

void TestCodec::leeTexto() {
    QFETCH(QByteArray, respuesta);
    QFETCH(QString, texto);
    QFETCH(bool, falla);
    if (falla)
        QVERIFY_THROWS_EXCEPTION(qbx::Error, LeeTexto(respuesta));
    else
        QCOMPARE(LeeTexto(respuesta), texto);
}

void TestCodec::leeObjeto_data() {
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<QString>("respuestaEsperada"); // "-" for none
    QTest::addColumn<bool>("falla");
    QTest::newRow("desnudo") << QByteArray("{\"Respuesta\":\"OK\",\"UsuarioDec\":true}") << "OK" << false;
    QTest::newRow("envuelto") << QByteArray("{\"value\":{\"Respuesta\":\"1NO\"}}") << "1NO" << false;
    // A bare null, a wrapped null and an empty body all mean that there is no object, which the
    // reader reports as an empty optional instead of throwing.
    QTest::newRow("null") << QByteArray("null") << "-" << false;
    QTest::newRow("value null") << QByteArray("{\"value\":null}") << "-" << false;
    QTest::newRow("vacio") << QByteArray("") << "-" << false;
    // A member of the wrong JSON type fails the whole reading; it is not skipped or converted.
    QTest::newRow("tipo equivocado") << QByteArray("{\"Respuesta\":5}") << QString() << true;
    QTest::newRow("texto") << QByteArray("\"OK\"") << QString() << true;
    QTest::newRow("cortado") << QByteArray("{\"Respuesta\":\"OK\"") << QString() << true;
}

void TestCodec::leeObjeto() {
    QFETCH(QByteArray, respuesta);
    QFETCH(QString, respuestaEsperada);
    QFETCH(bool, falla);
    if (falla) {
        QVERIFY_THROWS_EXCEPTION(qbx::Error, LeeObjeto<TXValidaResponse>(respuesta));
        return;
    }
    const std::optional<TXValidaResponse> r = LeeObjeto<TXValidaResponse>(respuesta);
    // The dash stands for an empty optional, which keeps a missing object apart from one whose
    // Respuesta is empty.
    if (respuestaEsperada == QLatin1String("-"))
        QVERIFY(!r);
    else
        QCOMPARE(r.value().Respuesta, respuestaEsperada);
}

void TestCodec::leeEscalares() {
    QCOMPARE(LeeEntero("{\"value\":3}"), 3);
    QCOMPARE(LeeEntero("-1"), -1);
    // A fraction is an error, not something to truncate to 1.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, LeeEntero("{\"value\":1.5}"));
    QCOMPARE(LeeLogico("{\"value\":true}"), true);
    QCOMPARE(LeeLogico("false"), false);
    // 5 January 2026 10:30 is day 46027 and 0.4375.
    QCOMPARE(LeeFecha("{\"value\":\"2026-01-05T10:30:00\"}"), 46027.4375);
    // A bare number is taken as the day count itself, so .5 is noon.
    QCOMPARE(LeeFecha("46027.5"), 46027.5);
    QVERIFY_THROWS_EXCEPTION(qbx::Error, LeeFecha("{\"value\":\"ayer\"}"));
}

void TestCodec::urlYMetodo_data() {
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("get");
    QTest::newRow("sonda") << "VerificarServidorActivo2"
                           << "https://s.example/QORVA/xdata/QBX/QBXService/VerificarServidorActivo2" << true;
    QTest::newRow("sonda BD") << "VerificarServidorActivo"
                              << "https://s.example/QORVA/xdata/QBX/QBXService/VerificarServidorActivo" << true;
    QTest::newRow("post") << "ProcesaDeclaracion"
                          << "https://s.example/QORVA/xdata/QBX/QBXService/ProcesaDeclaracion" << false;
}

void TestCodec::urlYMetodo() {
    QFETCH(QString, operacion);
    QFETCH(QString, url);
    QFETCH(bool, get);
    // The base address ends in a slash, and the expected URLs have just one between it and
    // QBXService.
    QCOMPARE(UrlOperacion(QStringLiteral("https://s.example/QORVA/xdata/QBX/"), operacion).toString(), url);
    QCOMPARE(MetodoDe(operacion) == Metodo::Get, get);
}

void TestCodec::cuerpoConRegistroAnidadoYTexto() {
    TXControlReg control;
    control.Usuario = 15;
    const QByteArray cuerpo = CuerpoOperacion(
        {ParamRegistro(QStringLiteral("ControlReg"), TXControlReg::RecordInfo(), &control),
         ParamTexto(QStringLiteral("Json"), QStringLiteral("{ \"a\" : \"\\\" }")),
         ParamEntero(QStringLiteral("ABckSize"), 7), ParamLogico(QStringLiteral("AContarRegistros"), true)});
    const QJsonObject o = QJsonDocument::fromJson(cuerpo).object();
    // QJsonObject returns its keys sorted, so this comparison proves which members are present but
    // not the order in which they were written.
    QCOMPARE(o.keys(), (QStringList{"ABckSize", "AContarRegistros", "ControlReg", "Json"}));
    QVERIFY(o.value("ControlReg").isObject());
    QCOMPARE(o.value("ControlReg").toObject().value("Usuario").toInt(), 15);
    // The parameter looks like JSON, with quotes and a backslash, yet it has to travel as an
    // escaped string and come back unchanged instead of becoming a nested object.
    QCOMPARE(o.value("Json").toString(), QStringLiteral("{ \"a\" : \"\\\" }"));
    QCOMPARE(o.value("ABckSize").toInt(), 7);
    QCOMPARE(o.value("AContarRegistros").toBool(), true);
    // Looks at the raw bytes because parsing loses the order: the first parameter given must be
    // the first written.
    QVERIFY(cuerpo.startsWith("{\"ControlReg\":{"));
}

void TestCodec::comprimeEsUnFlujoZlib() {
    const QByteArray datos(3000, 'q');
    const QByteArray z = ComprimeZlib(datos);
    QVERIFY(z.size() < datos.size());
    QCOMPARE(quint8(z.at(0)) & 0x0f, 8); // CM = deflate: a zlib header, not gzip or raw
    // Reading it back as "deflate" shows that the writing and reading halves agree on the format.
    QCOMPARE(InflaRespuesta(z, "deflate"), datos);
}

void TestCodec::registroDeControlLlevaSusMiembros() {
    const QJsonObject o = QJsonDocument::fromJson(TXControlReg{}.ToJSON().toUtf8()).object();
    // A record with nothing assigned still writes all its members. The list is exact and sorted,
    // so adding, renaming or dropping a member of the contract fails here.
    QCOMPARE(o.keys(), (QStringList{"AnioId", "AppVersion", "Clave", "ClaveDuxel", "CorreoUsuario", "EdicionSorvel",
                                    "FechaAlta", "IdInstalacion", "IdSession", "IpAddress", "NombreUsuario", "NroId",
                                    "Usuario", "UsuarioDuxel"}));
}

void TestCodec::inventarioConSusItems() {
    TXInventarioCont inv;
    inv.FechaIni = 46000;
    TXItemInvCont item;
    item.Numero = QStringLiteral("MSCU1234565");
    item.pesoBruto = TDouble{1500.5};
    inv.Items = {item, TXItemInvCont{}};
    const TXInventarioCont leido = TXInventarioCont::FromJSON(inv.ToJSON());
    QCOMPARE(leido, inv);
    // The second item never had a weight, and after the round trip it must still be unset, not
    // zero.
    QVERIFY(!leido.Items[1].pesoBruto);
}

void TestCodec::presupuestoDeLectura_data() {
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<bool>("lista"); // read as a list of videos, else as a text
    QTest::addColumn<bool>("rechazada");
    // Appends elements until the text reaches the asked size, so it can overshoot by part of an
    // element. With "{}" and 4 bytes it grows from "[{}" (3) to "[{},{}" (6) and closes as
    // "[{},{}]".
    const auto repite = [](const QByteArray& elemento, qint64 bytes) {
        QByteArray r("[");
        r.reserve(bytes + elemento.size() + 2);
        while (r.size() < bytes) {
            if (r.size() > 1)
                r.append(',');
            r.append(elemento);
        }
        return r + ']';
    };
    const QByteArray video =
        R"({"Id":1,"Nombre":"Declaración única","Categoria":"Ayuda","URL":"https://videos.example/)"
        R"(v/1.mp4","Tamano":1000,"Duracion":60,"Fecha":"2026-01-05T10:30:00"})";
    // With its bracket and commas, a list of n videos measures n * (size + 1) before it is closed,
    // so this size stops the loop at exactly 5000 elements.
    QTest::newRow("5,000 videos") << repite(video, 5000 * (video.size() + 1)) << true << false;
    QTest::newRow("40 MB of videos") << repite(video, 40 * 1024 * 1024) << true << false;
    QTest::newRow("a 40 MB text") << QByteArray("{\"value\":\"" + QByteArray(40 * 1024 * 1024, 'a') + "\"}") << false
                                  << false;
    // At three bytes per element this is about 17 million objects. The 40 MB of videos above is of
    // similar size but is accepted, so what counts is how many values the reading creates, not the
    // bytes alone.
    QTest::newRow("50 MB of empty objects") << repite("{}", 50 * 1024 * 1024) << true << true;
    QTest::newRow("50 MB of empty objects read as a text") << repite("{}", 50 * 1024 * 1024) << false << true;
}

// Each answer is read in a child process whose memory is capped at a few times the answer: one
// that reading would blow past the cap must be refused before, with the client's error.
void TestCodec::presupuestoDeLectura() {
    QFETCH(QByteArray, respuesta);
    QFETCH(bool, lista);
    QFETCH(bool, rechazada);
    const pid_t hijo = fork();
    QVERIFY(hijo >= 0);
    if (hijo == 0) {
        // Stays 3 if the cap can't be set, so a run without a cap is not mistaken for a result.
        int salida = 3;
        // For the 50 MB answers this gives 16 * 50 + 64 = 864 MB, counted in the child alone.
        if (qbxtest::LimitaMemoria(16 * respuesta.size() + 64 * 1024 * 1024)) {
            try {
                if (lista)
                    (void)LeeLista<TXVideoItem>(respuesta);
                else
                    (void)LeeTexto(respuesta);
                salida = 1;
            } catch (const qbx::Error& e) {
                salida =
                    e.message().startsWith(QStringLiteral("La respuesta del servidor es demasiado grande")) ? 0 : 4;
            } catch (const std::bad_alloc&) {
                salida = 2;
            }
        }
        // _exit leaves without running exit handlers or destructors, so the child neither flushes
        // output buffers copied from the parent nor goes on to run the rest of the test.
        _exit(salida);
    }
    int estado = 0;
    QCOMPARE(waitpid(hijo, &estado, 0), hijo);
    // The exit code has a meaning only when the child ended by itself; one killed by a signal has
    // to be caught first.
    QVERIFY2(WIFEXITED(estado), "the child died");
    // 0: refused for its size; 1: read; 2: out of memory; 3: no cap; 4: another error.
    QCOMPARE(WEXITSTATUS(estado), rechazada ? 0 : 1);
}

// No window is needed here, so the test runs on a plain QCoreApplication without a display.
QTEST_GUILESS_MAIN(TestCodec)
#include "test_codec.moc"
