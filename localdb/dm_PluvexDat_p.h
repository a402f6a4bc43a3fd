#pragma once
// The inside of TdmPluvexDat, shared by its source files.

#include "dm_PluvexDat.h"

#include "Comunes.h"

#include "RemoteDBDatabase.h"
#include "RemoteDBServer.h"
#include "qbx_conexionlocal.h"

#include <QtCore/QMutex>

#include <atomic>
#include <unordered_map>

namespace qbx::localdb {

// The connections of one thread.
struct ConexionesHilo {
    std::shared_ptr<ConexionLocal> principal;  // main connection, local mode
    std::shared_ptr<ConexionLocal> directa;    // direct connection, local mode
    std::shared_ptr<TRemoteDBDatabase> remota; // main connection, remote mode
};

} // namespace qbx::localdb

struct TdmPluvexDat::Impl {
    explicit Impl(TdmPluvexDat& modulo, IPluvexDatEntorno& env, quint16 puerto)
        : q(modulo), entorno(env), puertoServidor(puerto) {}

    TdmPluvexDat& q;
    IPluvexDatEntorno& entorno;
    quint16 puertoServidor;

    mutable QMutex mutex;
    QString lastError;
    QString baseDatos; // the database the module opened in local mode
    std::atomic<bool> abierta{false};
    std::unordered_map<quint64, std::shared_ptr<qbx::localdb::ConexionesHilo>> hilos;
    std::unique_ptr<TRemoteDBServer> servidor;

    TPluvexDatAjustes ajustes() const { return entorno.Ajustes(); }
    bool remoto() const { return !entorno.Ajustes().RemoteDBUri.isEmpty(); }
    QString baseDatosAbierta() const;

    std::shared_ptr<qbx::localdb::ConexionesHilo> conexionesHilo();
    // The calling thread's connection; with abrir it is opened when missing and the module is open
    // (throws qbx::Error when that fails). Null when there is none.
    std::shared_ptr<qbx::localdb::ConexionLocal> principal(bool abrir);
    std::shared_ptr<qbx::localdb::ConexionLocal> directa(bool abrir);
    std::shared_ptr<TRemoteDBDatabase> remota(bool abrir);
    std::shared_ptr<qbx::localdb::ConexionLocal> abreLocal(const char* uso, const QString& baseDatos);
    std::shared_ptr<TRemoteDBDatabase> abreRemota();
    void cierraConexiones();

    QString preparaBaseInicial(const TPluvexDatAjustes& a);

    // The error handling of an operation that swallows its errors: roll back without letting a
    // failing rollback escape.
    void revierteSinError();
};
