#pragma once
// TFireDacFirebirdConnection: where the sharing server gets its database connections. It holds the
// connection definition (the database on its server, the user and the password), checks when it
// is made that the database opens with them, and hands out a new connection of the calling thread
// for each instance the server keeps (each instance works on a thread of its own).

#include "qbx_conexionlocal.h"

#include <functional>
#include <memory>

class TFireDacFirebirdConnection {
public:
    using Fabrica = std::function<std::unique_ptr<qbx::localdb::ConexionLocal>()>;

    // AServer empty: ADatabase is the database as the driver names it (a local path, or
    // host[/port]:path); otherwise the database ADatabase on AServer, at APuertoDB when above 0.
    // Throws qbx::Error when the database does not open with these credentials.
    TFireDacFirebirdConnection(const QString& AServer, const QString& ADatabase, const QString& AUsuarioDB,
                               const QString& APassDB, int APuertoDB);

    // A new connection of the calling thread; throws qbx::Error.
    std::unique_ptr<qbx::localdb::ConexionLocal> CreateConnection() const;
    // Makes a new connection every time it is called.
    Fabrica CreateFactory() const;

    const QString& BaseDatos() const { return m_baseDatos; }

private:
    QString m_baseDatos;
    QString m_usuario;
    QString m_clave;
};
