#pragma once
// TdmPluvexMan: the manifest store. It keeps cargo manifests in the document database, whose
// connection and transactions belong to TdmPluvexDat, and records their road through the customs
// system: status, registration and presentation records, correction requests and history.
//
// A manifest is one DATMAN row per version (ANIOID, NROID, IDSOLICITUD) with its titles in DATMANT
// and their lines, containers, documents and complementary data in DATMANL, DATMANC, DATMAND and
// DATMANI; rows of the header itself carry TITID 0. Versions: "0" the manifest, "-1" the copy of a
// prepared correction request, a request id that copy once the request was sent. Child rows are
// numbered by position at every save. Absent amounts are stored as -1 and read back absent.
//
// Transactions (judged on the calling thread's connection):
// - own: always begins and ends one; on an error rolls back, shows "ERROR" and returns false/none;
// - join-or-own: begins one only when none is open and ends only that one; on an error the owner
//   rolls back and shows "ERROR", a call inside the caller's transaction throws qbx::Error with the
//   same text (no box), so the caller rolls the whole work back and shows it once;
// - caller's: no transaction and no handler; errors pass on as qbx::Error.
//
// Threads: the upgrade and ObtieneTotalTiulos run on any thread (each thread has its own
// connection); everything else runs on the user-interface thread.

#include "Comunes.h"
#include "IDuxelWS.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class TdmPluvexDat;
class TdmReferencias;

// The main window's manifest list, as the store reaches it when a resolution found in the customs
// notifications changes a manifest's status. Implemented by the main window; called on the
// user-interface thread.
class IListaManifiestos {
public:
    virtual ~IListaManifiestos() = default;
    // Sets the status of the manifest's row and refreshes what shows it.
    virtual void UpdateEstatusItemMan(int AnioId, int NroId, int Estatus) = 0;
};

// One resolution found by AutoBuscaResoluciones. Aplicada: "S" accepted, "N" denied, empty when the
// notification named the request without a verdict.
struct TRespuestaAutoResMan {
    int AnioId = 0, NroId = 0, TitId = 0, Tipo = 0;
    QString IdSolicitud, Aplicada;
};
using ArrayOfTRespuestaAutoResMan = QList<TRespuestaAutoResMan>;

class TdmPluvexMan {
public:
    TdmPluvexMan(TdmPluvexDat& Dat, TdmReferencias& Refs);
    ~TdmPluvexMan();
    TdmPluvexMan(const TdmPluvexMan&) = delete;
    TdmPluvexMan& operator=(const TdmPluvexMan&) = delete;

    // The manifest list that AutoBuscaResoluciones updates; none leaves the list alone.
    void setListaManifiestos(IListaManifiestos* lista) { m_lista = lista; }
    IListaManifiestos* ListaManifiestos() const { return m_lista; }

    // ---- tables and their upgrade ----

    // The manifest tables, their indexes and GEN_NROIDMAN in their current form, for a database
    // that has none of them.
    static QStringList SentenciasTablas();
    // Brings the manifest tables up to date (local database only): creates the missing ones, then
    // runs its steps, each on its own; a failing step keeps what it did and the next one still
    // runs. Never sets the global module's LastError.
    void ActualizaBaseDatos();

    // ---- writing ----

    // Inserts one version (join-or-own). AnioId 0: this year and the next number of GEN_NROIDMAN.
    // Version "0" gets a history row and its list row is returned; other versions give none.
    std::optional<TItemListaMan> GuardaManifiesto(const TDatMan& DatMan, const QString& IdSolicitud, int AnioId,
                                                  int NroId);
    // One title with its lines, containers, complementary data and documents (caller's transaction).
    void GuardaTitulo(int AnioId, int NroId, int NumTitulo, const TTitulo& Titulo, int Estatus,
                      const QString& IdSolicitud);
    // Rewrites one version (join-or-own): in full when FullMod and not Modificado (children of
    // version "0" deleted and written anew), else only the header row.
    bool ModificaManifiesto(int AnioId, int NroId, const TDatMan& DatMan, bool Modificado, bool FullMod,
                            const QString& IdSolicitud);
    // Stores one document with its image under the key it carries; PRESENCIA becomes "S". Begins a
    // transaction when none is open; a failure is shown and not passed on.
    void ActualizaImagenDocumento(const TDocumento& Documento);
    // The user's notes of a version. Own transaction; errors are dropped.
    void ActualizaObsDatMan(const QString& Observaciones, int AnioId, int NroId, const QString& IdSolicitud);

    // ---- reading ----

    // The version, or none when it does not exist or could not be read whole (join-or-own; the
    // owner shows "ERROR"). FullRead adds titles, complementary data, requests and documents.
    std::optional<TDatMan> LeeManifiesto(int AnioId, int NroId, bool FullRead, const QString& IdSolicitud);
    // The manifest of the first presentation record with that customs id, read in full.
    std::optional<TDatMan> LeeManifiesto(const QString& IdRegistro);
    // The titles of a version with their children, by TITID (caller's transaction).
    QList<TTitulo> LeeTitulos(int AnioId, int NroId, const QString& IdSolicitud);
    // The number of titles of a version; 0 on any error, silently.
    int ObtieneTotalTiulos(int AnioId, int NroId, const QString& IdSolicitud);
    // The TitId of the first title with the same prefix and number; 0 when none.
    static int ObtieneNroTitulo(const QList<TTitulo>& TitulosDB, const TTitulo& Titulo);

    // ---- deleting ----

    // Every row of the manifest, all versions, history, records and requests. Own transaction.
    bool EliminaManifiesto(int AnioId, int NroId);
    // Title TitId of version "0" with its children. Own transaction.
    bool ProcesaEliminaTituloPres(int AnioId, int NroId, int TitId);

    // ---- status and records ----

    // Sets ESTATUS of a version; begins a transaction when none is open; a failure is shown and not
    // passed on.
    void ActualizaEstatusMan(int AAnioId, int ANroId, int AEstatus, const QString& IdSolicitud);
    // The same in the caller's transaction; errors pass on.
    void ActualizaEstatusManSinTrn(int AAnioId, int ANroId, int AEstatus, const QString& IdSolicitud);
    int ObtieneEstatus(int AAnioId, int ANroId);
    // False when version "0" was changed after its registration, or does not exist.
    bool VerificaPrePresentacion(int AAnioId, int ANroId);
    // Stores a registration ("R") or presentation record and the status it gives. Own transaction;
    // the record is kept even when the status update fails (shown).
    bool GuardaRegPresMan(int AnioId, int NroId, const QString& AFechaHoraTrans, const QString& ANumeroTrans,
                          const QString& AIdRegPres, const QString& AReferenciaExt, const QString& ATexto,
                          const QString& AVersion, const QString& ATipo, const QString& IdSolicitud);
    std::optional<TRegistroMan> ObtieneRegPresMan(int AAnioId, int ANroId, const QString& Tipo);
    // Deletes the manifest's records of that type. Begins a transaction when none is open; a
    // failure is shown and not passed on.
    void EliminaRegPresMan(int AAnioId, int ANroId, const QString& Tipo);
    // The same in the caller's transaction; errors pass on.
    void EliminaRegPresManSinTrn(int AAnioId, int ANroId, const QString& Tipo);
    // Whether any manifest holds a record of that type with that customs id.
    bool ExisteNroRegistro(const QString& NroRegistro, const QString& Tipo);

    // ---- correction requests ----

    // A header correction (type 3): version "-1" holds the manifest as requested. Own transaction.
    bool GuardaSolModifcacionCaratula(int AnioId, int NroId, const TDatMan& DatMan, const QString& MotivoCorr,
                                      int Tipo);
    // A title request (6 modify, 7 add, 8 delete): version "-1" holds the title. Own transaction.
    bool GuardaSolTitulo(int AnioId, int NroId, int TitId, const TTitulo& Titulo, const QString& MotivoCorr, int Tipo);
    // Replaces the prepared request row (caller's transaction).
    void AgregaMovimiento(int AnioId, int NroId, int TitId, int Tipo, const QString& Motivo);
    // The customs system took the request: its row and copy take the request id; status 9.
    bool ActualizaMovimiento(int AnioId, int NroId, int TitId, int Tipo, const QString& IdManifiesto,
                             const QString& IdSolicitud, const QString& NroTrans, const QString& FechaTrans,
                             const QString& Texto);
    // Withdraws a prepared request and its copy; status 2. Own transaction.
    bool CancelaMovimiento(int AnioId, int NroId, int TitId, int Tipo);
    // Applies the authority's answer to a sent request (join-or-own).
    bool AplicaResolucionMovimiento(int AnioId, int NroId, int TitId, int Tipo, const QString& IdSolicitud,
                                    const QString& Aceptada);
    // Looks through the customs notifications for the answers to the sent requests and applies
    // them. User-interface thread; a transaction of each database.
    ArrayOfTRespuestaAutoResMan AutoBuscaResoluciones();
    QString ObtieneCorrecion(int AnioId, int NroId, int TitId, int Tipo, const QString& IdSolicitud);
    // The correction request to send for the prepared request matching the status.
    TCorrMan ObtieneCorrMan(int AnioId, int NroId, int Estatus);
    bool ModificaTitulo(int AnioId, int NroId, int TitId, int Estatus, const TTitulo& Titulo);
    bool AgregaNuevoTitulo(int AnioId, int NroId, int TitId, const TTitulo& Titulo);

    // ---- history ----

    // One history row; the snapshot bytes are stored when there are any. NroTrans must be empty or
    // a whole number. Join-or-own.
    void AgregaHistorico(int AAnioId, int ANroId, const QString& ATipoAccion, const QString& ADescripcion,
                         const QString& Errores, const QString& FechaHoraTrans, const QString& NroTrans,
                         const QByteArray& DynArray = {});

    // ---- checks before sending ----

    QStringList ValidaTDatMan(const TDefDatMan& DefMan, const TDatMan& DatMan);
    QStringList ValidaTTitulo(const TDefDatMan& DefMan, const TTitulo& Titulo);

private:
    struct Escritura;

    void escribeManifiesto(Escritura& e, const TDatMan& DatMan, const QString& IdSolicitud, int AnioId, int NroId);
    void escribeTitulo(Escritura& e, int AnioId, int NroId, int NumTitulo, const TTitulo& Titulo, int Estatus,
                       const QString& IdSolicitud);
    void escribeInfoComp(Escritura& e, int AnioId, int NroId, int TitId, const QString& IdSolicitud,
                         const QList<TInfoComp>& datos);
    void escribeImagenDocumento(const TDocumento& Documento);
    void actualizaCabecera(int AnioId, int NroId, const TDatMan& DatMan, const QString& IdSolicitud);
    void modificaManifiesto(int AnioId, int NroId, const TDatMan& DatMan, bool Modificado, bool FullMod,
                            const QString& IdSolicitud);
    void borraManifiesto(int AnioId, int NroId, const QString& IdSolicitud, bool todas);
    void borraTitulo(int AnioId, int NroId, int TitId, const QString& IdSolicitud, bool conTitulo);
    void agregaHistorico(int AnioId, int NroId, const QString& Accion, const QString& Descripcion,
                         const QString& Errores, const QString& FechaHoraTrans, const QString& NroTrans,
                         const QByteArray& DynArray);
    void aplicaResolucion(int AnioId, int NroId, int TitId, int Tipo, const QString& IdSolicitud,
                          const QString& Aceptada);
    std::optional<TDatMan> leeVersion(int AnioId, int NroId, bool FullRead, const QString& IdSolicitud);
    std::optional<TRegistroMan> leeRegPres(int AnioId, int NroId, const QString& Tipo);
    QList<TItemCorr> leeCorreciones(int AnioId, int NroId);
    QString leeCorrecion(int AnioId, int NroId, int TitId, int Tipo, const QString& IdSolicitud);
    int siguienteNroIdMan();

    // Upgrade steps (dm_PluvexMan_Esquema.cpp).
    void creaTablasFaltantes();
    void verificaNroId();
    void verificaContId();
    void verificaDatMan();
    void verificaDatManL();
    void verificaDatManT();
    void verificaDatManH();

    TdmPluvexDat& m_dat;
    TdmReferencias& m_refs;
    IListaManifiestos* m_lista = nullptr;
};
