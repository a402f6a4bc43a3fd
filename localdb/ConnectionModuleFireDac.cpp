/*
 * Composes a Firebird database name, checks once that it opens, and makes connections from the
 * stored name, user and password.
 */
#include "ConnectionModuleFireDac.h"

#include "qbx_fbcliente.h"

#include <atomic>

TFireDacFirebirdConnection::TFireDacFirebirdConnection(const QString& AServer, const QString& ADatabase,
                                                       const QString& AUsuarioDB, const QString& APassDB, int APuertoDB)
    : m_usuario(AUsuarioDB), m_clave(APassDB) {
    // Server "srv", port 3051 and path "/d/a.fdb" give "srv/3051:/d/a.fdb"; port 0 gives
    // "srv:/d/a.fdb".
    if (AServer.isEmpty())
        m_baseDatos = ADatabase;
    else if (APuertoDB > 0)
        m_baseDatos = QStringLiteral("%1/%2:%3").arg(AServer).arg(APuertoDB).arg(ADatabase);
    else
        m_baseDatos = AServer + QLatin1Char(':') + ADatabase;
    qbx::localdb::verificaBaseDatos(m_baseDatos, m_usuario, m_clave);
}

std::unique_ptr<qbx::localdb::ConexionLocal> TFireDacFirebirdConnection::CreateConnection() const {
    static std::atomic<quint64> contador{0};
    // The shared atomic counter keeps names distinct when several threads connect at once.
    const QString nombre = QStringLiteral("qbx-remotedb-%1").arg(++contador);
    return std::make_unique<qbx::localdb::ConexionLocal>(nombre, m_baseDatos, m_usuario, m_clave);
}

TFireDacFirebirdConnection::Fabrica TFireDacFirebirdConnection::CreateFactory() const {
    // Captures a copy, so the factory may outlive this object.
    return [definicion = *this] { return definicion.CreateConnection(); };
}
