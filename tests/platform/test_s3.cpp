// The S3 signer against the published Signature Version 4 examples (their canonical forms and
// signatures are known), the region taken from an endpoint, and the answer reader on error
// documents, started uploads and bodies that are not what they should be.

#include "qbx_s3firma.h"
#include "qbx_s3respuesta.h"

#include <QtTest/QTest>

using namespace qbx::platform::s3;

namespace {

using Cabeceras = QList<std::pair<QByteArray, QByteArray>>;
using Consulta = QList<std::pair<QString, QString>>;

const QDateTime kInstante = QDateTime(QDate(2013, 5, 24), QTime(0, 0), Qt::UTC);

Credencial credencialEjemplo() {
    Credencial c;
    c.ClaveAcceso = QStringLiteral("AKIAIOSFODNN7EXAMPLE");
    c.Secreto = QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY");
    c.Region = QStringLiteral("us-east-1");
    return c;
}

} // namespace

Q_DECLARE_METATYPE(Cabeceras)
Q_DECLARE_METATYPE(Consulta)

class TestS3 : public QObject {
    Q_OBJECT
private slots:
    void ejemplosPublicados_data();
    void ejemplosPublicados();
    void codificacion_data();
    void codificacion();
    void region_data();
    void region();
    void host_data();
    void host();
    void respuestas_data();
    void respuestas();
};

void TestS3::ejemplosPublicados_data() {
    QTest::addColumn<QByteArray>("metodo");
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<Consulta>("consulta");
    QTest::addColumn<Cabeceras>("cabeceras");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QByteArray>("consultaCanonica");
    QTest::addColumn<QByteArray>("firmadas");
    QTest::addColumn<QByteArray>("firma");

    const QByteArray host = "examplebucket.s3.amazonaws.com";
    const QByteArray vacio = Sha256Hex({});
    QTest::newRow("GET objeto con rango")
        << QByteArray("GET") << QStringLiteral("/test.txt") << Consulta{}
        << Cabeceras{{"Host", host},
                     {"Range", "bytes=0-9"},
                     {"x-amz-content-sha256", vacio},
                     {"x-amz-date", "20130524T000000Z"}}
        << QByteArray() << QByteArray() << QByteArray("host;range;x-amz-content-sha256;x-amz-date")
        << QByteArray("f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41");
    // A reserved character in the key, and a body whose hash is signed.
    const QByteArray cuerpo = "Welcome to Amazon S3.";
    QTest::newRow("PUT objeto") << QByteArray("PUT") << QStringLiteral("/test$file.text") << Consulta{}
                                << Cabeceras{{"Host", host},
                                             {"Date", "Fri, 24 May 2013 00:00:00 GMT"},
                                             {"x-amz-date", "20130524T000000Z"},
                                             {"x-amz-storage-class", "REDUCED_REDUNDANCY"},
                                             {"x-amz-content-sha256", Sha256Hex(cuerpo)}}
                                << cuerpo << QByteArray()
                                << QByteArray("date;host;x-amz-content-sha256;x-amz-date;x-amz-storage-class")
                                << QByteArray("98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd");
    // A query key without value is signed as "key=" (as "uploads" starts a multipart upload).
    QTest::newRow("GET ciclo de vida, clave sin valor")
        << QByteArray("GET") << QStringLiteral("/") << Consulta{{QStringLiteral("lifecycle"), QString()}}
        << Cabeceras{{"Host", host}, {"x-amz-date", "20130524T000000Z"}, {"x-amz-content-sha256", vacio}}
        << QByteArray() << QByteArray("lifecycle=") << QByteArray("host;x-amz-content-sha256;x-amz-date")
        << QByteArray("fea454ca298b7da1c68078a5d1bdbfbbe0d65c699e0f91ac7a200a0136783543");
    // Query pairs given out of order are signed sorted.
    QTest::newRow("GET lista, consulta ordenada")
        << QByteArray("GET") << QStringLiteral("/")
        << Consulta{{QStringLiteral("prefix"), QStringLiteral("J")}, {QStringLiteral("max-keys"), QStringLiteral("2")}}
        << Cabeceras{{"Host", host}, {"x-amz-date", "20130524T000000Z"}, {"x-amz-content-sha256", vacio}}
        << QByteArray() << QByteArray("max-keys=2&prefix=J") << QByteArray("host;x-amz-content-sha256;x-amz-date")
        << QByteArray("34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7");
}

void TestS3::ejemplosPublicados() {
    QFETCH(QByteArray, metodo);
    QFETCH(QString, ruta);
    QFETCH(Consulta, consulta);
    QFETCH(Cabeceras, cabeceras);
    QFETCH(QByteArray, cuerpo);
    QFETCH(QByteArray, consultaCanonica);
    QFETCH(QByteArray, firmadas);
    QFETCH(QByteArray, firma);
    PeticionFirmable p;
    p.Metodo = metodo;
    p.Ruta = ruta;
    p.Consulta = consulta;
    p.Cabeceras = cabeceras;
    p.HashCuerpo = Sha256Hex(cuerpo);
    QCOMPARE(ConsultaCanonica(consulta), consultaCanonica);
    QCOMPARE(CabecerasFirmadas(p), firmadas);
    QCOMPARE(Firma(p, credencialEjemplo(), kInstante), firma);
    QCOMPARE(Autorizacion(p, credencialEjemplo(), kInstante),
             "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request,SignedHeaders=" +
                 firmadas + ",Signature=" + firma);
}

void TestS3::codificacion_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("conBarra");
    QTest::addColumn<QByteArray>("codificado");
    QTest::newRow("clave de respaldo") << QStringLiteral("/qorva.qbx/12345/ab12.bck.zip") << true
                                       << QByteArray("/qorva.qbx/12345/ab12.bck.zip");
    QTest::newRow("no reservados") << QStringLiteral("Az09-_.~") << false << QByteArray("Az09-_.~");
    QTest::newRow("blanco, llaves y signo") << QStringLiteral("{a b}+=") << false << QByteArray("%7Ba%20b%7D%2B%3D");
    QTest::newRow("barra en valor") << QStringLiteral("a/b") << false << QByteArray("a%2Fb");
    QTest::newRow("UTF-8") << QStringLiteral("año") << true << QByteArray("a%C3%B1o");
}

void TestS3::codificacion() {
    QFETCH(QString, texto);
    QFETCH(bool, conBarra);
    QFETCH(QByteArray, codificado);
    QCOMPARE(Codifica(texto, conBarra), codificado);
}

void TestS3::region_data() {
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("region");
    QTest::newRow("regional") << "https://s3.us-east-2.amazonaws.com"
                              << "us-east-2";
    QTest::newRow("con guion") << "https://s3-sa-east-1.amazonaws.com"
                               << "sa-east-1";
    QTest::newRow("doble pila") << "https://s3.dualstack.eu-west-1.amazonaws.com"
                                << "eu-west-1";
    QTest::newRow("global") << "https://s3.amazonaws.com"
                            << "us-east-1";
    QTest::newRow("externo") << "https://s3-external-1.amazonaws.com"
                             << "us-east-1";
    QTest::newRow("compatible") << "https://s3.ca-central-1.wasabisys.com"
                                << "ca-central-1";
    QTest::newRow("local") << "http://127.0.0.1:9000"
                           << "us-east-1";
}

void TestS3::region() {
    QFETCH(QString, endpoint);
    QFETCH(QString, region);
    QCOMPARE(RegionDeEndpoint(QUrl(endpoint)), region);
}

void TestS3::host_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("host");
    QTest::newRow("https") << "https://s3.us-east-2.amazonaws.com/qorva.qbx/a"
                           << QByteArray("s3.us-east-2.amazonaws.com");
    QTest::newRow("puerto propio") << "https://s3.amazonaws.com:443/x" << QByteArray("s3.amazonaws.com");
    QTest::newRow("puerto local") << "http://127.0.0.1:9000/x" << QByteArray("127.0.0.1:9000");
    QTest::newRow("IPv6") << "http://[::1]:9000/x" << QByteArray("[::1]:9000");
}

void TestS3::host() {
    QFETCH(QString, url);
    QFETCH(QByteArray, host);
    QCOMPARE(CabeceraHost(QUrl(url)), host);
}

void TestS3::respuestas_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<bool>("esError");
    QTest::addColumn<QString>("uploadId");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("inicio de carga")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<InitiateMultipartUploadResult "
                      "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Bucket>qorva.qbx</Bucket><Key>1/a.bck.zip</"
                      "Key><UploadId> VXBsb2FkIElE </UploadId></InitiateMultipartUploadResult>")
        << false << "VXBsb2FkIElE" << QString() << QString();
    QTest::newRow("documento de error")
        << QByteArray("<?xml version=\"1.0\"?><Error><Code>SignatureDoesNotMatch</Code><Message>The request "
                      "signature &amp; more</Message><RequestId>1</RequestId></Error>")
        << true << QString() << "SignatureDoesNotMatch"
        << "The request signature & more";
    // An UploadId outside a started upload's answer is no upload id.
    QTest::newRow("UploadId dentro de un error")
        << QByteArray("<Error><Code>NoSuchUpload</Code><UploadId>x</UploadId></Error>") << true << QString()
        << "NoSuchUpload" << QString();
    QTest::newRow("anidado no cuenta") << QByteArray("<Error><Detail><Code>X</Code></Detail></Error>") << true
                                       << QString() << QString() << QString();
    QTest::newRow("cortado") << QByteArray("<Error><Code>Access") << true << QString() << QString() << QString();
    QTest::newRow("no es XML") << QByteArray("<html>502 Bad Gateway") << false << QString() << QString() << QString();
    QTest::newRow("vacio") << QByteArray() << false << QString() << QString() << QString();
    QTest::newRow("texto largo recortado")
        << QByteArray("<Error><Message>" + QByteArray(5000, 'm') + "</Message></Error>") << true << QString()
        << QString() << QString(kMaxTexto, QLatin1Char('m'));
}

void TestS3::respuestas() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(bool, esError);
    QFETCH(QString, uploadId);
    QFETCH(QString, codigo);
    QFETCH(QString, mensaje);
    const RespuestaS3 r = LeeRespuestaS3(cuerpo);
    QCOMPARE(r.EsError, esError);
    QCOMPARE(r.UploadId, uploadId);
    QCOMPARE(r.Codigo, codigo);
    QCOMPARE(r.Mensaje, mensaje);
}

QTEST_APPLESS_MAIN(TestS3)
#include "test_s3.moc"
