// Mail notices: delivered to the SMTP fixture (scripts/fixtures/smtp.sh) over STARTTLS with AUTH;
// the recipients taken from the address text; failures logged without the password; and, against a
// small scripted server here, a STARTTLS that is offered and fails gets no credentials, and a
// server without STARTTLS gets a notice only when no account has to log in.

#include "dm_Globales.h"
#include "qbx_correo.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using namespace qbx::servicio;

namespace {

// What the program logs while a test runs, from any thread.
QMutex gMutexBitacora;
// Shared between the test thread and whatever threads the program logs from, so it is read and
// written only with gMutexBitacora held.
QStringList gBitacora;
QtMessageHandler gManejadorPrevio = nullptr;

// Stands in for the installed handler between initTestCase and cleanupTestCase, keeps a copy of
// each text and passes the message on, so the usual test output still appears.
void guardaMensaje(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    {
        // The inner block frees the lock before the previous handler runs, so slow output there
        // doesn't hold up other threads that log or a test that reads the list.
        const QMutexLocker bloqueo(&gMutexBitacora);
        gBitacora << texto;
    }
    // Null until initTestCase stores the value returned by qInstallMessageHandler; a message that
    // arrives between the two finds no handler to call.
    if (gManejadorPrevio)
        gManejadorPrevio(tipo, contexto, texto);
}

// Returns a copy taken under the lock, so a test can filter it while other threads go on logging.
QStringList bitacora() {
    const QMutexLocker bloqueo(&gMutexBitacora);
    return gBitacora;
}

// The SMTP fixture's address, account and folders; empty when it is not running.
struct Fixture {
    QString host;
    int puerto = 0;
    QString ca;
    QString usuario;
    QString clave;
    QString buzon;
};

Fixture fixture() {
    Fixture f;
    const QString direccion = qEnvironmentVariable("QBX_TEST_SMTP");
    if (direccion.isEmpty())
        return f;
    f.host = direccion.section(QLatin1Char(':'), 0, 0);
    f.puerto = direccion.section(QLatin1Char(':'), 1).toInt();
    f.ca = qEnvironmentVariable("QBX_TEST_SMTP_CA");
    f.usuario = qEnvironmentVariable("QBX_TEST_SMTP_USER");
    f.clave = qEnvironmentVariable("QBX_TEST_SMTP_PASSWORD");
    f.buzon = qEnvironmentVariable("QBX_TEST_SMTP_MAILDIR");
    return f;
}

// The delivered message whose text holds the mark, or an empty object.
QJsonObject entregado(const QString& buzon, const QString& marca) {
    // Looks once, without waiting, so a message has to be in the folder by the time the send has
    // finished. A file that can't be opened is passed over, and one that isn't valid JSON yields
    // an empty object in which the mark is not found.
    const QDir carpeta(buzon);
    for (const QString& nombre : carpeta.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile archivo(carpeta.filePath(nombre));
        if (!archivo.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject mensaje = QJsonDocument::fromJson(archivo.readAll()).object();
        if (mensaje.value(QLatin1StringView("data")).toString().contains(marca))
            return mensaje;
    }
    return {};
}

// The text of a header, its encoded words decoded.
QString cabecera(const QString& mensaje, const QString& nombre) {
    // Matches the header at the start of a line and goes on through folded lines, those that begin
    // with a blank or a tab after CR LF. The name goes into the pattern unescaped, so it must hold
    // no characters special to a regular expression.
    const QRegularExpression re(QStringLiteral("^%1: ([^\\r\\n]*(?:\\r\\n[ \\t][^\\r\\n]*)*)\\r$").arg(nombre),
                                QRegularExpression::MultilineOption);
    // With no such header this is an empty string, which the comparisons in the tests then report.
    const QString crudo = re.match(mensaje).captured(1);
    QString texto;
    // Only UTF-8 words in base64 are recognised; a header encoded in another way comes back raw
    // and fails the comparison.
    const QRegularExpression palabra(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
    auto it = palabra.globalMatch(crudo);
    if (!it.hasNext())
        return crudo;
    // Words are joined with nothing between them, since the folding blanks between neighbouring
    // encoded words are not part of the text. Each word is decoded by itself, so a character whose
    // bytes were split over two words would not survive. Plain text beside encoded words is left
    // out of the result.
    while (it.hasNext())
        texto += QString::fromUtf8(QByteArray::fromBase64(it.next().captured(1).toLatin1()));
    return texto;
}

// A scripted SMTP server: it offers STARTTLS or not, refuses STARTTLS when asked, accepts any
// AUTH PLAIN, and keeps every command line it is sent.
class ServidorGuion : public QObject {
public:
    // The server lives in the test's thread and answers from its event loop, so it makes progress
    // only while that loop runs, as it does inside envia.
    explicit ServidorGuion(bool ofreceStartTls) : FOfrece(ofreceStartTls) {
        connect(&FServidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = FServidor.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { lee(s); });
                // Deletion is deferred to the event loop, so the socket stays valid for the rest
                // of lee even if the connection ends there.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                s->write("220 guion ESMTP\r\n");
            }
        });
        // Port 0 lets the system pick a free one, which puerto() then reports; tests running side
        // by side don't collide.
        if (!FServidor.listen(QHostAddress::LocalHost, 0))
            qFatal("cannot listen on 127.0.0.1");
    }
    int puerto() const { return FServidor.serverPort(); }
    QStringList comandos() const { return FComandos; }

private:
    // Takes the bytes as they come and handles every complete line in the buffer. TCP keeps no
    // line boundaries: half a command waits for the next readyRead, and two that arrive together
    // are answered in turn. Per socket, the state is one of three: message text, a pending
    // credentials line, or commands.
    void lee(QTcpSocket* s) {
        FBuffer[s] += s->readAll();
        for (;;) {
            QByteArray& b = FBuffer[s];
            if (FEnDatos.value(s)) {
                // The text ends at a line of a single dot. Its five bytes are removed with it, and
                // anything after them is read as commands again.
                const qsizetype fin = b.indexOf("\r\n.\r\n");
                if (fin < 0)
                    return;
                b.remove(0, fin + 5);
                FEnDatos[s] = false;
                s->write("250 2.0.0 aceptado\r\n");
                continue;
            }
            const qsizetype fin = b.indexOf("\r\n");
            if (fin < 0)
                return;
            const QByteArray linea = b.left(fin);
            b.remove(0, fin + 2);
            // Must come before the command is parsed: the line that follows a bare "AUTH PLAIN" is
            // the account data, not a command. Only a marker is recorded for it, and the test
            // looks for that marker.
            if (FCredenciales.value(s)) {
                FCredenciales[s] = false;
                FComandos << QStringLiteral("<credenciales>");
                s->write("235 2.7.0 ok\r\n");
                continue;
            }
            const QByteArray comando = linea.split(' ').value(0).toUpper();
            // "AUTH PLAIN" is ten characters long, so credentials sent on the same line are cut
            // off the record while the attempt itself still shows.
            FComandos << QString::fromLatin1(comando == "AUTH" ? linea.left(10) : comando);
            // A hyphen after the code announces a further line of the reply; the last line has a
            // blank there.
            if (comando == "EHLO")
                s->write(FOfrece ? "250-guion\r\n250-STARTTLS\r\n250 AUTH PLAIN\r\n"
                                 : "250-guion\r\n250 AUTH PLAIN\r\n");
            else if (comando == "STARTTLS")
                s->write("454 4.7.0 TLS no disponible\r\n");
            else if (comando == "AUTH") {
                // "AUTH PLAIN abc" splits into three parts and already carries the credentials;
                // "AUTH PLAIN" gives two, so the server asks for them with 334 and expects them on
                // the next line.
                if (linea.split(' ').size() > 2) {
                    s->write("235 2.7.0 ok\r\n");
                } else {
                    FCredenciales[s] = true;
                    s->write("334 \r\n");
                }
            } else if (comando == "DATA") {
                FEnDatos[s] = true;
                s->write("354 adelante\r\n");
            } else if (comando == "QUIT") {
                s->write("221 adios\r\n");
                s->disconnectFromHost();
            } else {
                s->write("250 ok\r\n");
            }
        }
    }

    bool FOfrece;
    QTcpServer FServidor;
    QHash<QTcpSocket*, QByteArray> FBuffer;
    QHash<QTcpSocket*, bool> FEnDatos;
    QHash<QTcpSocket*, bool> FCredenciales;
    QStringList FComandos;
};

} // namespace

class TestCorreo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void destinatarios_data();
    void destinatarios();
    void entregaConStartTlsYAuth();
    void fallasQuedanEnLaBitacora_data();
    void fallasQuedanEnLaBitacora();
    void startTlsOfrecido_data();
    void startTlsOfrecido();

private:
    // Sends on the pool, as the program does, and waits for the outcome with the event loop running.
    static bool envia(const TCorreo& correo, const QString& asunto, const QString& texto, const QString& para) {
        // Waiting by running events, not by blocking, lets the scripted server in this same thread
        // reply to the sender. After 60 seconds the result is false, just like a failed send, so
        // the tests that expect a failure also look for its line in the log.
        QFuture<bool> futuro = correo.EnviarCorreo(asunto, texto, para);
        if (!QTest::qWaitFor([&] { return futuro.isFinished(); }, 60000))
            return false;
        return futuro.result();
    }

    std::unique_ptr<TdmGlobales> g;
};

void TestCorreo::initTestCase() {
    gManejadorPrevio = qInstallMessageHandler(guardaMensaje);
}

void TestCorreo::cleanupTestCase() {
    qInstallMessageHandler(gManejadorPrevio);
}

// Runs before each test function and each data row, so every row begins with fresh settings and an
// empty log.
void TestCorreo::init() {
    g = std::make_unique<TdmGlobales>();
    // envia runs the event loop, where a running timer would fire in the middle of a test.
    g->Timer1->stop();
    g->CorreoRemitente = QStringLiteral("avisos@qbx.example");
    g->NombreRemitente = QStringLiteral("QORVA");
    // Cleared last, so messages logged while the object above was being built don't count for the
    // test.
    const QMutexLocker bloqueo(&gMutexBitacora);
    gBitacora.clear();
}

// The TCorreo objects are built on *g but are locals of the test functions, so they are gone
// before it is released here.
void TestCorreo::cleanup() {
    g.reset();
}

void TestCorreo::destinatarios_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("two and a last semicolon")
        << "uno@example.com;dos@example.com;" << QStringList{"uno@example.com", "dos@example.com"};
    QTest::newRow("blanks around") << "  uno@example.com ;\tdos@example.com  "
                                   << QStringList{"uno@example.com", "dos@example.com"};
    QTest::newRow("empty part in the middle")
        << "uno@example.com;;dos@example.com" << QStringList{"uno@example.com", "dos@example.com"};
    QTest::newRow("blank part in the middle")
        << "uno@example.com; ;dos@example.com" << QStringList{"uno@example.com", "dos@example.com"};
    QTest::newRow("leading semicolon") << ";uno@example.com" << QStringList{"uno@example.com"};
    QTest::newRow("nothing") << "" << QStringList{};
    // Splitting at the semicolons gives four parts, all empty or blank, and none may become a
    // recipient.
    QTest::newRow("only semicolons and blanks") << " ; ;; " << QStringList{};
    QTest::newRow("line break inside a part")
        << "uno@example.com;dos@example.com\r\nRCPT TO:<tres@example.com>" << QStringList{"uno@example.com"};
}

void TestCorreo::destinatarios() {
    QFETCH(QString, texto);
    QFETCH(QStringList, esperados);
    QCOMPARE(DestinatariosCorreo(texto), esperados);
}

void TestCorreo::entregaConStartTlsYAuth() {
    const Fixture f = fixture();
    if (f.host.isEmpty())
        QSKIP("QBX_TEST_SMTP is not set (scripts/fixtures/smtp.sh)");
    g->ServidorSMTP = f.host;
    g->UsuarioSMTP = f.usuario;
    g->ClaveSMTP = f.clave;
    const TCorreo correo(*g, f.puerto, f.ca);
    // A fresh mark for each run tells this message from those that earlier runs left in the
    // folder.
    const QString marca = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Accented and about 100 characters long, so it can't fit in one encoded word, which is
    // limited to 75; this exercises the splitting and folding that cabecera undoes.
    const QString asunto = QStringLiteral("Notificación de declaración: canal verde para la póliza Nº 2026-000123 "
                                          "del importador Añil y Compañía");
    // Mixes bare LF with CR LF and includes a line of a single dot, which would end the message
    // early if sent unescaped. The mark comes last, so the check on the end of the data covers the
    // whole body.
    const QString texto = QStringLiteral("Estimado cliente,\nsu declaración fue aceptada.\r\n.\n") + marca;
    QVERIFY(envia(correo, asunto, texto, QStringLiteral(" uno@example.com; dos@example.com;")));

    const QJsonObject m = entregado(f.buzon, marca);
    QVERIFY2(!m.isEmpty(), "the message was not delivered");
    QVERIFY(m.value(QLatin1StringView("tls")).toBool());
    QVERIFY(m.value(QLatin1StringView("auth")).toBool());
    QCOMPARE(m.value(QLatin1StringView("from")).toString(), QStringLiteral("avisos@qbx.example"));
    QCOMPARE(m.value(QLatin1StringView("to")).toArray(),
             QJsonArray({QStringLiteral("uno@example.com"), QStringLiteral("dos@example.com")}));
    const QString datos = m.value(QLatin1StringView("data")).toString();
    QCOMPARE(cabecera(datos, QStringLiteral("Subject")), asunto);
    QCOMPARE(cabecera(datos, QStringLiteral("From")), QStringLiteral("\"QORVA\" <avisos@qbx.example>"));
    QCOMPARE(cabecera(datos, QStringLiteral("Content-Type")), QStringLiteral("text/plain; charset=utf-8"));
    QCOMPARE(cabecera(datos, QStringLiteral("Content-Transfer-Encoding")), QStringLiteral("8bit"));
    // The body's lines end in CR LF, and a line of one dot arrives as written.
    QVERIFY(datos.endsWith(QStringLiteral("\r\n\r\nEstimado cliente,\r\nsu declaración fue aceptada.\r\n.\r\n") +
                           marca + QStringLiteral("\r\n")));
}

// Each row spoils one thing and leaves the others good, so the failure can be put down to it.
void TestCorreo::fallasQuedanEnLaBitacora_data() {
    QTest::addColumn<bool>("claveBuena");
    QTest::addColumn<bool>("confiaCA");
    QTest::addColumn<QString>("para");
    QTest::newRow("wrong password") << false << true << "uno@example.com";
    QTest::newRow("certificate not trusted") << true << false << "uno@example.com";
    QTest::newRow("no recipient") << true << true << " ; ";
}

void TestCorreo::fallasQuedanEnLaBitacora() {
    QFETCH(bool, claveBuena);
    QFETCH(bool, confiaCA);
    QFETCH(QString, para);
    const Fixture f = fixture();
    if (f.host.isEmpty())
        QSKIP("QBX_TEST_SMTP is not set (scripts/fixtures/smtp.sh)");
    g->ServidorSMTP = f.host;
    g->UsuarioSMTP = f.usuario;
    // The wrong password contains the right one, so the search for f.clave below would find either
    // of them in the log.
    g->ClaveSMTP = claveBuena ? f.clave : QStringLiteral("clave-equivocada-") + f.clave;
    const TCorreo correo(*g, f.puerto, confiaCA ? f.ca : QString());
    const QString marca = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QVERIFY(!envia(correo, QStringLiteral("Aviso"), marca, para));
    QVERIFY(entregado(f.buzon, marca).isEmpty());
    const QStringList registro = bitacora();
    // The failure has to leave a line naming TCorreo.EnviarCorreo; without this, the password
    // checks below would also pass on an empty log.
    QVERIFY2(!registro.filter(QStringLiteral("TCorreo.EnviarCorreo")).isEmpty(), qPrintable(registro.join('\n')));
    QVERIFY(registro.filter(g->ClaveSMTP).isEmpty());
    QVERIFY(registro.filter(f.clave).isEmpty());
}

void TestCorreo::startTlsOfrecido_data() {
    QTest::addColumn<bool>("ofrece");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("enviado");
    QTest::newRow("offered and refused: no credentials, no mail") << true << "cuenta" << false;
    QTest::newRow("not offered, with an account: no credentials in the clear, no mail") << false << "cuenta" << false;
    QTest::newRow("not offered, without an account: sent as it stands") << false << "" << true;
}

void TestCorreo::startTlsOfrecido() {
    QFETCH(bool, ofrece);
    QFETCH(QString, usuario);
    QFETCH(bool, enviado);
    // Created before the TCorreo, which needs the port the system has just assigned.
    ServidorGuion servidor(ofrece);
    g->ServidorSMTP = QStringLiteral("127.0.0.1");
    g->UsuarioSMTP = usuario;
    // Set in every row, also in the one without an account, which shows that a password alone
    // doesn't make the program log in.
    g->ClaveSMTP = QStringLiteral("secreto");
    const TCorreo correo(*g, servidor.puerto());
    QCOMPARE(envia(correo, QStringLiteral("Aviso"), QStringLiteral("Texto"), QStringLiteral("uno@example.com")),
             enviado);
    const QStringList comandos = servidor.comandos();
    // STARTTLS must be sent when it is offered and must not be tried when it isn't.
    QCOMPARE(comandos.contains(QStringLiteral("STARTTLS")), ofrece);
    // No server ever gets the credentials without TLS.
    QVERIFY2(!comandos.contains(QStringLiteral("<credenciales>")) && comandos.filter(QStringLiteral("AUTH")).isEmpty(),
             qPrintable(comandos.join(' ')));
    // DATA in the record shows that the message itself was handed over, apart from what the send
    // reported.
    QCOMPARE(comandos.contains(QStringLiteral("DATA")), enviado);
    if (!enviado) {
        const QStringList registro = bitacora().filter(QStringLiteral("TCorreo.EnviarCorreo"));
        QVERIFY(!registro.isEmpty());
        if (!ofrece)
            QVERIFY2(!registro.filter(QStringLiteral("no ofrece STARTTLS")).isEmpty(), qPrintable(registro.join('\n')));
        // Searches the whole log, not just the lines of TCorreo.EnviarCorreo, so the password may
        // not show up in any other message either.
        QVERIFY(bitacora().filter(QStringLiteral("secreto")).isEmpty());
    }
}

// The moc file is included after the class because a Q_OBJECT class defined in a .cpp has no
// header from which its generated code could be built separately.
QTEST_MAIN(TestCorreo)
#include "test_correo.moc"
