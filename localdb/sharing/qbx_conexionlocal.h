#pragma once
// A connection of the calling thread to a Firebird database through Qt's driver: the embedded
// engine for a local path, a Firebird server for host[/port]:path. A QSqlDatabase belongs to the
// thread that opened it, so each thread that needs the database opens its own.
//
// Transactions: Qt's driver starts every transaction as concurrency (snapshot) with wait and
// offers no way to ask for read committed. Transactions are kept short; a writer that meets a row
// changed by a concurrent transaction waits for it and then fails with Firebird's "update
// conflicts with concurrent update", which reaches the caller as any other database error.

#include "qbx_conexionsql.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <QtCore/QMutex>

#include <memory>
#include <vector>

namespace qbx::localdb {

// Stops the statement running on a connection, from any other thread: the engine ends it with
// an error at its next check, within moments, and the transaction stays usable. It outlives its
// connection and does nothing once the connection is closed.
class CancelacionSql {
public:
    // True when the engine took the request (a statement may have just ended: the connection's
    // next call then fails as cancelled).
    bool cancela();
    // Clears a cancellation that came when no statement ran, so that it does not stop the next
    // one. On the connection's own thread, between statements.
    void restablece();

private:
    friend class ConexionLocal;
    QMutex m_mutex;
    quintptr m_base = 0; // the engine's handle of the attachment; 0 once closed
};

class ConexionLocal : public ConexionSql {
public:
    // Opens a connection named nombre on the calling thread as user with password; throws
    // qbx::Error with the driver's message when it cannot.
    ConexionLocal(const QString& nombre, const QString& baseDatos, const QString& usuario, const QString& clave);
    ~ConexionLocal() override;

    std::unique_ptr<CursorSql> ejecuta(const PeticionSql& peticion) override;

    bool conectada() const;
    bool enTransaccion() const { return m_enTransaccion; }
    // Throw qbx::Error with the driver's message.
    void inicia();
    void confirma();
    void revierte();

    // From now on only the statements the program's own remote client sends run here: queries
    // (also FOR UPDATE), inserts, updates and deletes (also RETURNING), within a size and a
    // nesting depth the engine handles safely. Anything else throws qbx::Error before it runs and
    // leaves the connection as it was. For the sharing server, whose clients hold only its password.
    void limitaADatos() { m_soloDatos = true; }

    // Ends the connection (an open transaction is rolled back by the engine). Safe to call from
    // another thread once the owning thread no longer uses it.
    void cierra();

    // What another thread uses to stop the statement running here.
    std::shared_ptr<CancelacionSql> cancelacion() const { return m_cancelacion; }

    // A statement that ran in a transaction is kept prepared for the rest of that transaction, so
    // a statement run many times (the rows of a document) is prepared once. The driver binds a
    // prepared statement to the transaction it was prepared in, so the kept ones go when the
    // transaction ends. The cursors give their statement back here when they are done.
    void devuelve(quint64 generacion, const QString& texto, QSqlQuery&& query);

private:
    struct Preparada {
        QString texto;
        QSqlQuery query;
    };
    QSqlQuery tomaPreparada(const QString& texto);
    void olvidaPreparadas();

    QString m_nombre;
    QSqlDatabase m_db;
    bool m_enTransaccion = false;
    bool m_soloDatos = false;
    quint64 m_generacion = 0; // changes whenever a transaction ends
    std::vector<Preparada> m_preparadas;
    std::shared_ptr<CancelacionSql> m_cancelacion = std::make_shared<CancelacionSql>();
};

} // namespace qbx::localdb
