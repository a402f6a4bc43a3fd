/*
 * Talks to a fake data service over HTTP on behalf of a test. Opening a scenario posts to the
 * control address and gets back a prefix, from which two addresses are built: one for scripting
 * answers and reading the record, one to give to the client under test. Answers are scripted
 * before the client calls, and the record is read afterwards.
 */
#include "escenario_simulado.h"

#include <QtCore/QEventLoop>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

#include <memory>

namespace qbxtest {

namespace {

// Posts when cuerpo is given, gets when it is null, and blocks in a local event loop until the
// reply ends. An error is only logged; the caller receives whatever body arrived.
QByteArray llama(const QString& url, const QByteArray* cuerpo) {
    QNetworkAccessManager red;
    red.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest peticion{QUrl(url)};
    peticion.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Declared after red so that the reply goes first; the manager is its parent and would
    // otherwise delete it under r.
    std::unique_ptr<QNetworkReply> r(cuerpo ? red.post(peticion, *cuerpo) : red.get(peticion));
    QEventLoop espera;
    QObject::connect(r.get(), &QNetworkReply::finished, &espera, &QEventLoop::quit);
    if (!r->isFinished())
        espera.exec();
    if (r->error() != QNetworkReply::NoError)
        qWarning("servicio simulado: %s: %s", qPrintable(url), qPrintable(r->errorString()));
    return r->readAll();
}

} // namespace

QString DireccionServicioSimulado() {
    return qEnvironmentVariable("QBX_TEST_DATASERVICE");
}

QString ServidorCaido() {
    QTcpServer libre;
    // Port 0 lets the system pick a free port; once closed, nothing listens on it.
    libre.listen(QHostAddress::LocalHost, 0);
    const quint16 puerto = libre.serverPort();
    libre.close();
    return QStringLiteral("http://127.0.0.1:%1/QORVA/xdata/QBX").arg(puerto);
}

EscenarioSimulado::EscenarioSimulado() {
    const QString raiz = DireccionServicioSimulado();
    const QByteArray vacio("{}");
    const QJsonObject r =
        QJsonDocument::fromJson(llama(raiz + QStringLiteral("/_control/escenarios"), &vacio)).object();
    const QString prefijo = r.value(QStringLiteral("prefijo")).toString();
    // A failed call or a reply that is not a JSON object also ends up here, as an empty prefix.
    if (prefijo.isEmpty())
        QTest::qFail("no se pudo abrir un escenario en el servicio simulado", __FILE__, __LINE__);
    // Section 2 is the second path segment, since the leading slash makes section 0 empty: "/a/b"
    // gives "b".
    m_control = raiz + QStringLiteral("/_control/escenarios/") + prefijo.section(QLatin1Char('/'), 2, 2);
    m_base = raiz + prefijo + QStringLiteral("/QORVA/xdata/QBX");
}

void EscenarioSimulado::Guion(const QString& operacion, const QList<Respuesta>& respuestas) {
    QJsonArray lista;
    for (const Respuesta& r : respuestas)
        lista.append(r.o);
    const QByteArray cuerpo =
        QJsonDocument(QJsonObject{{QStringLiteral("operacion"), operacion}, {QStringLiteral("respuestas"), lista}})
            .toJson(QJsonDocument::Compact);
    llama(m_control + QStringLiteral("/guion"), &cuerpo);
}

QJsonArray EscenarioSimulado::Registro() const {
    return QJsonDocument::fromJson(llama(m_control + QStringLiteral("/registro"), nullptr)).array();
}

QList<QJsonObject> EscenarioSimulado::Peticiones(const QString& operacion) const {
    QList<QJsonObject> lista;
    for (const QJsonValue& v : Registro())
        if (v.toObject().value(QStringLiteral("operacion")).toString() == operacion)
            lista.append(v.toObject());
    return lista;
}

QStringList EscenarioSimulado::Operaciones() const {
    QStringList lista;
    for (const QJsonValue& v : Registro())
        lista.append(v.toObject().value(QStringLiteral("operacion")).toString());
    return lista;
}

} // namespace qbxtest
