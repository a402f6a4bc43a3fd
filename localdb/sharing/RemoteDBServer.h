#pragma once
// TRemoteDBServer: the database sharing server. Other workstations of the same account open this
// workstation's document database through it (TRemoteDBDatabase is their side). It listens on
// every local address, serves only the module path of its account and only requests that carry
// the account and the server password, and keeps for each client a database instance: a
// connection with its own transaction, working on a thread of its own so that one slow client
// never holds up the others nor the server. An instance left idle longer than its time-out (at
// most the client's request time-out) is rolled back and dropped, and when the instances run out
// an idle one whose client's connection has closed makes room for a new client. A client runs
// only queries and data changes (qbx_conexionlocal.h); the structure and maintenance of the file
// stay with the serving workstation. A statement that runs past its time limit, or whose client
// went away, is cancelled in the engine, and so is every running one when the server stops. The
// server runs on a thread of its own; its methods may be called from any thread.

#include "ConnectionModuleFireDac.h"
#include "qbx_remotedbprotocolo.h"
#include "qbx_servidorhttp.h"

#include <memory>

struct TRemoteDBServerOpciones {
    quint16 Puerto = qbx::localdb::remotedb::kPuertoServidor;
    QString Cuenta; // the account part of the module path, also the user name clients present
    QString Clave;  // ClaveServidorDB
    // No longer than the request time-out of the program's client: an abandoned transaction holds
    // its rows no longer than a live client would wait for them.
    int MaxTiempoInstanciaMs = qbx::localdb::remotedb::kTiempoPeticionMs;
    // A statement (or a fetch of its rows) running longer is cancelled: the client stopped waiting
    // for it by then. One whose client's connection closed is cancelled at once.
    int MaxTiempoSentenciaMs = qbx::localdb::remotedb::kTiempoPeticionMs;
    int MaxInstancias = qbx::localdb::remotedb::kMaxInstancias;
    qint64 MaxCuerpo = qbx::localdb::remotedb::kMaxCuerpo;
    qbx::localdb::LimitesHttp Red; // its maxCuerpo is MaxCuerpo
};

class TRemoteDBServer {
public:
    TRemoteDBServer(TFireDacFirebirdConnection::Fabrica fabrica, TRemoteDBServerOpciones opciones);
    // Stops the server and drops every instance.
    ~TRemoteDBServer();
    TRemoteDBServer(const TRemoteDBServer&) = delete;
    TRemoteDBServer& operator=(const TRemoteDBServer&) = delete;

    // Starts listening. False with the reason in error (the port is taken, ...).
    bool Inicia(QString* error);
    // Stops listening and drops every instance, rolling back their transactions. Inicia() may start
    // it again.
    void Detiene();
    bool Activo() const;
    quint16 Puerto() const;
    // The address of the module, for a client on this machine.
    QString Direccion() const;

    int NumInstancias() const;
    int NumConexiones() const;
    // Rolls back and drops the instances idle longer than their time-out as of ahoraMs on Reloj();
    // a timer of the server calls it every second. The number dropped.
    int DescartaInactivas(qint64 ahoraMs);
    static qint64 Reloj();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
