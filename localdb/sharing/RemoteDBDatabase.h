#pragma once
// TRemoteDBDatabase: the remote-mode main connection, a client of another workstation's sharing
// server. It holds one database instance on the server (a connection kept for it between
// requests) with at most one transaction, and runs statements there with bound parameters.
// Calls block the calling thread until the answer arrives or the request time-out passes; the
// HTTP work happens on the calling thread, on one kept-alive connection. Failures throw qbx::Error.
// A client is used by one thread at a time.

#include "qbx_conexionsql.h"
#include "qbx_remotedbprotocolo.h"

#include <QtCore/QJsonObject>

#include <memory>

struct TRemoteDBOpciones {
    QString Direccion; // the module's address: RemoteDBUri + account + "/"
    QString Usuario;   // the account
    QString Clave;     // ClaveRemoteDB
    int TiempoPeticionMs = qbx::localdb::remotedb::kTiempoPeticionMs;
    int TiempoInstanciaMs = qbx::localdb::remotedb::kTiempoInstanciaMs;
};

class TRemoteDBDatabase : public qbx::localdb::ConexionSql {
public:
    explicit TRemoteDBDatabase(TRemoteDBOpciones opciones);
    // Drops the instance on the server (its open transaction is rolled back there).
    ~TRemoteDBDatabase() override;
    TRemoteDBDatabase(const TRemoteDBDatabase&) = delete;
    TRemoteDBDatabase& operator=(const TRemoteDBDatabase&) = delete;

    // Opens an instance on the server; this is where a wrong password or a server that does not
    // answer shows.
    void Conecta();
    // Drops the instance; never throws (the server drops an idle instance by itself).
    void Desconecta();
    bool Conectada() const { return !m_instancia.isEmpty(); }

    bool EnTransaccion() const { return m_enTransaccion; }
    void IniciaTransaccion();
    // Both end the transaction on this side whatever happens; a failure is thrown to the caller.
    void Confirma();
    void Revierte();

    std::unique_ptr<qbx::localdb::CursorSql> ejecuta(const qbx::localdb::PeticionSql& peticion) override;

    // One operation on the instance; the answer's object. Used by the cursors of this client.
    QJsonObject pide(const QString& operacion, QJsonObject cuerpo);

    const TRemoteDBOpciones& Opciones() const { return m_opciones; }

private:
    struct Red;
    QJsonObject envia(const QString& operacion, const QJsonObject& cuerpo, int tiempoMs, int& estado);

    TRemoteDBOpciones m_opciones;
    std::unique_ptr<Red> m_red;
    QByteArray m_autorizacion; // the header's value
    QString m_instancia;
    bool m_enTransaccion = false;
};
