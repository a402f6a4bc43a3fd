#pragma once
// TdmPluvexDat: the general data module of the document database. It owns the connections to the
// database, hands out queries (CreateQuery), keeps the rule of at most one open transaction per
// connection, serves the database to other workstations (the sharing server), and keeps the small
// tables and the maintenance routines.
//
// Two modes, decided anew at every call from the setting RemoteDBUri: local (the file named by
// DatDatabase, through the embedded engine, or a database on a Firebird server when DatDatabase
// names one) and remote (another workstation's database through its sharing server).
//
// Threads: each thread that uses the module gets connections of its own, opened on first use once
// the module is open (a QSqlDatabase belongs to the thread that opened it). InTransaction and the
// transaction calls work on the calling thread's connection; LastError is the module's. Closing or
// reopening the module ends every thread's connections, so it is done while no other thread is
// using the module. Queries must not outlive the module.
//
// Errors: where the system shows an "ERROR" box, the module calls IPluvexDatEntorno::MuestraError;
// where an error passes to the caller, qbx::Error is thrown.

#include "PluvexDatEntorno.h"
#include "QBXQuery.h"
#include "qbx_remotedbprotocolo.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>
#include <optional>
#include <type_traits>

class TRemoteDBServer;
// The small-table records (Comunes.h).
struct TDatosCliente;
struct TImpresora;
struct TCampoImpresora;

class TdmPluvexDat {
public:
    // puertoServidor: the sharing server's port, 8080 but for tests.
    explicit TdmPluvexDat(IPluvexDatEntorno& entorno, quint16 puertoServidor = qbx::localdb::remotedb::kPuertoServidor);
    // Closes the database.
    ~TdmPluvexDat();
    TdmPluvexDat(const TdmPluvexDat&) = delete;
    TdmPluvexDat& operator=(const TdmPluvexDat&) = delete;

    // ---- connection and transactions ----

    // Opens the database in the current mode on the calling thread; never throws: a failure
    // leaves its message in LastError. With DatDatabase empty (a fresh installation) the database
    // is the file "QBXDAT.FDB" in the installation's data folder, made with the tables the
    // installation delivers when it is not there, and DatDatabase is set to it.
    void AbrirBaseDatos();
    // Stops the sharing server and ends every connection.
    void CerrarBaseDatos();
    // The same, then the catalog database too (the restore of a backup).
    void AbrirBasesDatos();
    void CerrarBasesDatos();
    bool IsDBConnected();

    // A new query on the main connection of the calling thread (the empty text is allowed: the
    // caller sets it later). The caller owns it.
    std::unique_ptr<TQBXQuery> CreateQuery(const QString& ASQL = QString());
    // A new query on the direct connection (local mode only): the schema upgrades' DDL and reads,
    // inside BeginTransaction2 and its pair.
    std::unique_ptr<TQBXQuery> CreateQuery2(const QString& ASQL = QString());

    // True only when this call started a transaction. Local mode: false, silently, when one is open
    // or the database is closed. Remote mode: a second one shows "Ya existe transacción.".
    bool BeginTransaction();
    // Commit / roll back the open transaction; without one they only log. A failure is thrown.
    void EndTransaction();
    void BackoutTransaction();
    bool InTransaction();

    // The direct connection's own transaction (local mode only; errors are thrown).
    bool BeginTransaction2();
    void EndTransaction2();
    void BackoutTransaction2();

    // The transaction of one operation, as a scoped guard (see Transaccion below); EnTransaccion
    // and EnLectura run a callable inside one and give back its result.
    class Transaccion;
    class Lectura;
    enum class Inicio {
        // Joins the transaction open on the calling thread, or owns one it starts when none is.
        UneOPropia,
        // The operation's own: BeginTransaction whatever is open, and at the end commit (or roll
        // back) whatever is open, a caller's transaction included.
        Propia,
    };
    template <class F> decltype(auto) EnTransaccion(F&& trabajo, Inicio inicio = Inicio::UneOPropia);
    template <class F> decltype(auto) EnLectura(F&& lectura, Inicio inicio = Inicio::UneOPropia);

    QString LastError() const;
    void SetLastError(const QString& texto);

    // ---- sharing server ----

    // Starts the sharing server when DoRemoteServer is on and none runs; a failure turns
    // DoRemoteServer off for the run. Never throws.
    void CreaRemoteServer();
    // The server, once created (it may be stopped); nullptr before.
    TRemoteDBServer* ServidorRemoto() const;

    // ---- small tables ----

    void ActualizaDatoGlobal(const QString& ANombre, const QString& ATipo, const QString& AValor, bool AUseListStr);
    QString ObtieneDatoGlobal(const QString& ANombre, const QString& ATipo);

    void AgregaDatosCliente(const TDatosCliente& DatosImportador);
    std::optional<TDatosCliente> BuscaDatosCliente(const QString& RtnImportador);
    bool EliminaImportador(const QString& RtnImportador);

    int AgregaDatosAdicProveedor(int NumeroProv, const QString& Nombre, const QString& Direccion, const QString& Ciudad,
                                 const QString& Pais, const QString& Telefono, const QString& Fax, const QString& Email,
                                 const QString& CondCom, const QString& OCond);
    void BuscaDatosAdicProveedor(int NumeroProv, QString& Nombre, QString& Direccion, QString& Ciudad, QString& Pais,
                                 QString& Telefono, QString& Fax, QString& Email, QString& CondCom, QString& OCond);
    bool EliminaAdicProveedor(int NumeroProv);

    // GuardaImpresora gives the profile its new PrinterId.
    bool GuardaImpresora(TImpresora& Impresora);
    bool ModificaImpresora(const TImpresora& Impresora);
    bool EliminaImpresora(int PrinterID);
    std::optional<TImpresora> LeeImpresora(int PrinterId);
    void ImportaReporteFromReg(const QString& Reporte, const QString& ReportName, int ATipo);
    // Inside the caller's transaction; errors are thrown.
    void GuardaCampoImpresora(const TCampoImpresora& Campo, int PrinterId, int NroCampo);
    int ObtieneNroImpresora();
    int ObtieneNroProveedor();

    // ---- maintenance ----

    // The definition of a table as lines (a heading, then "NAME TYPE[ NOT NULL]," per column);
    // empty when the table does not exist. Through the direct connection; errors are thrown.
    void ExtractTableMetaData(const QString& ATableName, QStringList& AItems);
    // One line per index and per key or unique constraint of the table.
    void ExtractIndicesMetaData(const QString& ATableNAme, QStringList& AItems);

    bool RealizaBackUp(const QString& FileName);
    // Keeps a safety copy of the database until the restored one has opened; a restore that fails
    // leaves the database as it was.
    bool RealizaRestore(const QString& FileName);

    bool ExistenDatos();

    // ---- quick-view edits ----

    // The key of the edited row: each value is bound to the parameter of its name (a key column's
    // name) in every statement that names it.
    using TClaveCampo = QList<QPair<QString, QVariant>>;
    // Runs the statements of one edit (separated by ";") in one transaction of their own: VALUE
    // takes the value in each statement whose text names it, the key parameters their values.
    // Gives the number of statements stored, or -1 when one failed: then none is kept and
    // LastError holds the engine's text. No box is shown; the caller tells the user.
    int EjecutaQueryCampoF(const QString& AQuery, const QDateTime& AValue, const TClaveCampo& AClave = {});
    int EjecutaQueryCampo(const QString& AQuery, double AValue, const TClaveCampo& AClave = {});
    int EjecutaQueryCampo(const QString& AQuery, int AValue, const TClaveCampo& AClave = {});
    int EjecutaQueryCampo(const QString& AQuery, const QString& AValue, const TClaveCampo& AClave = {});

    void InicializaContadorAnio();
    // Kept for callers; there is nothing to do.
    void EliminaTablasRef() {}

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend struct Impl;
};

// A guard over the transaction of the calling thread's main connection for one operation.
// Owner: with Inicio::UneOPropia the guard owns the transaction when none was open as it was made
// (and then starts one); with Inicio::Propia it always does. Only the owner ends the transaction:
// - Confirma() commits it (a failing commit throws, and the guard then rolls back);
// - leaving the scope without Confirma(), an exception on its way, rolls it back. A failing
//   rollback is logged and never thrown, so the first error is the one the caller sees.
// A joined transaction is never ended here: its owner commits or rolls back the whole work.
//
//     TdmPluvexDat::Transaccion t(dat);
//     ... statements ...
//     t.Confirma();
class TdmPluvexDat::Transaccion {
public:
    explicit Transaccion(TdmPluvexDat& dat, Inicio inicio = Inicio::UneOPropia);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    bool EsPropia() const { return m_propia; }
    void Confirma();
    // Rolls back now what the guard owns; a failing rollback is only logged.
    void Revierte();

protected:
    TdmPluvexDat& m_dat;
    bool m_propia = false;
    bool m_pendiente = false; // owned and not ended yet
};

// The read form: the same start, and at the end of its scope, whatever happened, it commits what
// it owns (a read changes nothing, so there is nothing to undo). A failing end is logged and
// rolled back, never thrown.
class TdmPluvexDat::Lectura : public TdmPluvexDat::Transaccion {
public:
    explicit Lectura(TdmPluvexDat& dat, Inicio inicio = Inicio::UneOPropia) : Transaccion(dat, inicio) {}
    ~Lectura();
};

// Runs trabajo inside a Transaccion and commits what it owns; an exception rolls back what it
// owns and goes on to the caller.
template <class F> decltype(auto) TdmPluvexDat::EnTransaccion(F&& trabajo, Inicio inicio) {
    Transaccion t(*this, inicio);
    if constexpr (std::is_void_v<decltype(trabajo())>) {
        trabajo();
        t.Confirma();
    } else {
        auto resultado = trabajo();
        t.Confirma();
        return resultado;
    }
}

// Runs lectura inside a Lectura; an exception goes on to the caller once the transaction is ended.
template <class F> decltype(auto) TdmPluvexDat::EnLectura(F&& lectura, Inicio inicio) {
    Lectura l(*this, inicio);
    return lectura();
}

// The type of a column in a table definition listed by ExtractTableMetaData: the text after the
// first line containing NombreCampo, without the name, a trailing comma and "NOT NULL"; empty when
// no line contains it.
QString BuscaCampo(const QString& NombreCampo, const QStringList& Tabla);
