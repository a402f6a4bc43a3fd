#pragma once
// The tests' side of the loopback data service (tools/qbx_servicio_simulado, started by
// scripts/fixtures/dataservice.sh): each EscenarioSimulado is a fresh prefix on it, with its own
// scripted answers and its own record of what came in.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>

namespace qbxtest {

// The fake's address ("http://127.0.0.1:<port>"); empty when the fixture is not running.
QString DireccionServicioSimulado();

// A base address where nothing listens: a server that is down.
QString ServidorCaido();

// One scripted answer.
struct Respuesta {
    QJsonObject o;
    static Respuesta Valor(const QJsonValue& valor) { return {QJsonObject{{QStringLiteral("valor"), valor}}}; }
    static Respuesta Cuerpo(const QString& cuerpo) { return {QJsonObject{{QStringLiteral("cuerpo"), cuerpo}}}; }
    static Respuesta Estado(int estado, const QString& cuerpo = {}) {
        return {QJsonObject{{QStringLiteral("estado"), estado}, {QStringLiteral("cuerpo"), cuerpo}}};
    }
    Respuesta& Codificacion(const QString& forma) {
        o.insert(QStringLiteral("codificacion"), forma);
        return *this;
    }
    // Only the header, over a body that is not so encoded.
    Respuesta& DeclaraCodificacion(const QString& forma) {
        o.insert(QStringLiteral("declaraCodificacion"), forma);
        return *this;
    }
    Respuesta& Retraso(int ms) {
        o.insert(QStringLiteral("retrasoMs"), ms);
        return *this;
    }
};

class EscenarioSimulado {
public:
    EscenarioSimulado(); // opens a scenario; fails the running test when it cannot
    // The base address of the service in this scenario, as the settings give it.
    const QString& Base() const { return m_base; }
    // The answers of `operacion`, in order; the last one stays.
    void Guion(const QString& operacion, const QList<Respuesta>& respuestas);
    // Every request of the scenario, in order: metodo, ruta, consulta, operacion, cabeceras (names in
    // lower case), cuerpo (inflated), bytesRecibidos.
    QJsonArray Registro() const;
    QList<QJsonObject> Peticiones(const QString& operacion) const;
    // The operations called, in order.
    QStringList Operaciones() const;

private:
    QString m_control;
    QString m_base;
};

} // namespace qbxtest

Q_DECLARE_METATYPE(qbxtest::Respuesta)
