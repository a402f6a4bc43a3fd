#pragma once
// TdmPluvexDec: the declaration store. It keeps customs declarations and value declarations in the
// document database, whose connection and transactions belong to TdmPluvexDat.
//
// A declaration is one DATDEC row per version (ANIOID, NROID, IDSOLICITUD; "0" is the current one)
// with its child rows in DATDECL, DATDECB, DATDECD, DATDECI, DATDECV, DATDECMT, DATDECLIQ, DATDECT,
// DATDECLIQMSJS and DATDECP. Rows of the header carry NROLINEA 0, rows of an item its number.
// Absent amounts are stored as -1 and read back absent; a stored NULL reads as a present 0.
//
// Transactions (one per connection, judged on the calling thread's connection):
// - own: always begins and ends one; on an error rolls back, shows "ERROR" and returns false/none;
// - join-or-own: begins one only when none is open and ends only that one; on an error the owner
//   rolls back and shows "ERROR", a call inside the caller's transaction throws qbx::Error with the
//   same text (no box), so the caller rolls the whole work back and shows it once;
// - caller's: no transaction and no handler; errors pass on as qbx::Error.

#include "dm_PluvexDec_DecVal.h"
#include "dm_PluvexDec_Poliza.h"
#include "dm_PluvexDec_Valida.h"

#include "Comunes.h"
#include "IDuxelWS.h"
#include "qbx_instantaneas.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

class TQBXQuery;

class TdmPluvexDec : public TdmPluvexDecVal, public TdmPluvexDecValida, public TdmPluvexDecPoliza {
public:
    TdmPluvexDec(TdmPluvexDat& Dat, TdmReferencias& Refs);
    ~TdmPluvexDec() override;

    // ---- tables and their upgrade ----

    // The declaration tables, their indexes and GEN_NROIDDEC in their current form, for a database
    // that has none of them (the value-declaration tables come with TdmPluvexDecVal).
    static QStringList SentenciasTablas();
    // Brings the store's tables up to date (local database only). The first failing step leaves
    // its text in the global module's LastError and stops the rest.
    void ActualizaBaseDatos();
    // The user's notes of a declaration version. Own transaction; errors are dropped.
    void ActualizaObsDatDec(const QString& Observaciones, int AnioId, int NroId, const QString& IdSolicitud);

    // ---- reading (own transaction; "ERROR" box and none on a failure) ----

    // The version; with SoloHeader the header row alone. Full adds the printable form, the
    // liquidation with its messages, the payments and each item's liquidation.
    std::optional<TDatDec> LeeDeclaracion(int AnioId, int NroId, bool Full, const QString& IdSolicitud,
                                          bool SoloHeader);
    // The current version of the declaration registered under that number.
    std::optional<TDatDec> LeeDeclaracion(const QString& ANroregistro);
    // The version as the full read gives it, but each document's image as its stored size
    // (TDocumento::TamanoImagen) without the bytes, and so without its count of images. For a view
    // that shows the declaration: saved back, the record would drop its documents' images.
    // MaxItems >= 0: only the first MaxItems items in item order (a few more when item numbers
    // repeat), each with all its children; the header's own rows are all read. A view showing a
    // long declaration's first items need not read the thousands it does not show.
    std::optional<TDatDec> LeeDeclaracionVista(int AnioId, int NroId, const QString& IdSolicitud, int MaxItems = -1);
    // One stored document with its image (the document viewer); none unless AnioId and NroId are set.
    std::optional<TDocumento> LeeDocumento(const TDocumento& ADoc);

    // Child readers of one version (caller's transaction; errors pass on).
    QList<TItemDec> LeeItems(int AnioId, int NroId, const QString& IdSolicitud, bool ConLiquidacion);
    QList<TLineaBultoDec> LeeBultos(int AnioId, int NroId, const QString& IdSolicitud);
    QList<TDocumento> LeeDocumentos(int AnioId, int NroId, const QString& IdSolicitud, int NroLinea);
    QList<TInfoComp> LeeInfoComp(int AnioId, int NroId, const QString& IdSolicitud, int NroLinea);
    QList<TVentaja> LeeVentajas(int AnioId, int NroId, const QString& IdSolicitud, int NroLinea);
    QList<TItemMedioTransporte> LeeMediosTransporte(int AnioId, int NroId, const QString& IdSolicitud);
    QList<TPagoDec> LeePagos(int AnioId, int NroId, const QString& IdSolicitud);

    // ---- writing ----

    // Inserts a version (join-or-own). AnioId 0: a new declaration of this year with the next
    // number, keeping the record's status and date, and its list row is returned; a registration
    // number already stored makes the record (the caller's too) an unregistered copy. AnioId given:
    // stored under that key and version with status 0, no header liquidation, no list row.
    std::optional<TItemListaDec> GuardaDeclaracion(TDatDec& DatDec, const QString& IdSolicitud, int AnioId, int NroId);
    // One child row each (caller's transaction).
    void GuardaItemDec(int AnioId, int NroId, const TItemDec& Item, const QString& IdSolicitud);
    void GuardaLineaBultoDec(int AnioId, int NroId, const QString& IdSolicitud, const TLineaBultoDec& Linea);
    void GuardaDocumento(int AnioId, int NroId, int NroLinea, int DocId, const QString& IdSolicitud,
                         const TDocumento* Documento);
    void GuardaInfoComp(int AnioId, int NroId, int NroLinea, int InfId, const QString& IdSolicitud,
                        const TInfoComp& InfoComp);
    void GuardaVentaja(int AnioId, int NroId, int NroLinea, int VenId, const QString& IdSolicitud,
                       const TVentaja& Ventaja);
    void GuardaMedioTransporte(int AnioId, int NroId, int MedioId, const QString& IdSolicitud,
                               const TItemMedioTransporte& Medio);
    // Stores or clears a stored document's image, or adds the document when its DocId is 0 (its new
    // DocId is written back). Own transaction; a failure is rolled back silently.
    void ActualizaImagenDocumento(TDocumento& Documento);
    // Labels are written with the whole document row only.
    void ActualizaEtiquetaDocumento(int AAnioId, int ANroId, int ANroItem, const QString& ANroSolicitud,
                                    const QString& AEtiquetas);

    // ---- liquidation ----

    // Join-or-own; errors pass to the caller.
    void BorraLiquidacion(int AnioId, int NroId, const QString& IdSolicitud, bool AFull);
    // The liquidation of a customs answer replaces the version's whole liquidation (join-or-own).
    // Also makes the answer's exchange rate the default of new declarations (CotDivisa).
    bool GuardaLiquidacion(int AnioId, int NroId, const TDatDecResp* DatDecResp, const QString& IdSolicitud,
                           bool GenPagoTotal, bool CambiaEstatus, bool LiqLocal);
    // The declaration's own liquidation and taxes (line 0); join-or-own.
    void GuardaLiquidacion(int AnioId, int NroId, const std::optional<TLiqDec>& Liquidacion,
                           const QString& IdSolicitud);
    // The same inside the caller's transaction.
    void GuardaLiquidacionM(int AnioId, int NroId, const std::optional<TLiqDec>& Liquidacion,
                            const QString& IdSolicitud);
    void GuardaLiqItem(int AnioId, int NroId, const QString& IdSolicitud, const TItemDec& Item);
    void GuardaTributo(int AnioId, int NroId, int TribId, const QString& IdSolicitud, const TTribDec& Tributo);
    void GuardaTributoItem(int AnioId, int NroId, int NroLinea, int TribId, const QString& IdSolicitud,
                           const TItemTribDec& Tributo);
    void GuardaMensajesLiquidacion(int AnioId, int NroId, const QString& IdSolicitud,
                                   const QList<TMensajeDec>& Mensajes);
    void GuardaPago(int AnioId, int NroId, int NroLinea, const QString& IdSolicitud, const TPagoDec& Pago);
    // Readers that show their own "ERROR" box and return what they had built.
    std::optional<TLiqDec> LeeLiquidacion(int AnioId, int NroId, const QString& IdSolicitud);
    std::optional<TLiqItemDec> LeeLiquidacionItem(int AnioId, int NroId, const QString& IdSolicitud, int NroLinea);
    QList<TTribDec> LeeTributos(int AnioId, int NroId, const QString& IdSolicitud);
    QList<TItemTribDec> LeeTributosItem(int AnioId, int NroId, const QString& IdSolicitud, int NroLinea);
    QList<TMensajeDec> LeeMensajesLiquidacion(int AnioId, int NroId, const QString& IdSolicitud);
    QString ObtieneIdLiquidacion(int AnioId, int NroId, const QString& IdSolicitud);
    double ObtieneValorLiquidacion(int AnioId, int NroId, const QString& IdSolicitud);

    // ---- status, registration and channel ----

    void ActualizaEstatus(int AAnioId, int ANroId, int AEstatus, const QString& IdSolicitud);
    void ActualizaEstatusVal(int AAnioId, int ANroId, int AEstatus, const QString& IdSolicitud);
    bool GuardaRegistro(int AnioId, int NroId, const TDatDecResp* DatDecResp, const QString& IdSolicitud);
    QString ObtieneRegistro(int AnioId, int NroId, const QString& IdSolicitud);
    // 0 when the version does not exist.
    TDateTime ObtieneFRegistro(int AnioId, int NroId, const QString& IdSolicitud);
    // Own transaction, never nested; errors pass on.
    void ObtieneAnioIdNroId(const QString& IdRegistro, int& AnioId, int& NroId);
    bool ExisteRegistroDatDec(const QString& AIdregistro);
    bool GuardaCanalAsignado(int AnioId, int NroId, const QString& CanalAsignado, const QString& NombreAforador,
                             const QString& IdSolicitud);
    QString ObtieneCanalAsignado(int AnioId, int NroId, QString& Aforador, const QString& IdSolicitud);
    int ObtieneNroIdDec();
    void ObtieneUltimoLugarDeclaranteDecVal(QString& Lugar, QString& Declarante);

    // ---- rewriting and deleting ----

    // Rewrites a stored version: the header and the child tables the options name (join-or-own).
    bool ModificaDeclaracion(int AnioId, int NroId, const TDatDec& DatDec, const QString& IdSolicitud,
                             TSaveOptionsSet ASaveOptions);
    // Deletes the version's rows of the tables the options name, and always its payments.
    void BorraDeclaracion(int AnioId, int NroId, const QString& IdSolicitud, TSaveOptionsSet ASaveOptions);
    // The extra-data texts, kept in Windows-1252 (join-or-own; the owner shows "ERROR"). True when
    // the statement ran, so a save knows whether the texts are stored.
    bool ModificaDatosExtra(int AnioId, int NroId, const QString& IdSolicitud, const QString& ANroGuia,
                            const QString& ANroFactura, const QString& DatosExtra);
    void ModificaGuia(int AnioId, int NroId, const QString& IdSolicitud, const QString& NroGuia,
                      const QString& DatosGuia);
    void ModificaFactura(int AnioId, int NroId, const QString& IdSolicitud, const QString& NroFactura,
                         const QString& DatosFactura);
    // Every version, history and request of a declaration (own transaction).
    bool EliminaDeclaracion(int AnioId, int NroId);
    void BorraDeclaracionFull(int AnioId, int NroId);
    bool EliminaPoliza(int AnioId, int NroId);

    // ---- requests, versions, history and events ----
    // Versions: "0" the current content, "-2" the pending rectification copy, "-1" the pending
    // association copy, a request id the content filed under that request. DATDECM keeps one row
    // per request: TIPO 11 association, 12/13/14 rectification before payment, after payment,
    // after release; ACEPTADA P prepared, R pending at the authority, S accepted, N denied,
    // C annulled.

    // Saves the rectification being edited as version "-2" (stored the first time, rewritten by
    // the options afterwards) and its request row in state P. Own transaction.
    bool GuardaRectificacion(int AnioId, int NroId, int Tipo, const TDatDec& DatDec, const QString& Motivo,
                             TSaveOptionsSet ASaveOptions);
    // Stores the association copy "-1" afresh and its request row. Own transaction.
    bool GuardaAsocDeclaracion(int AnioId, int NroId, const TDatDec& DatDec, const QString& Motivo);
    // Replaces the request row of (Tipo, IdSolicitud) by a new one in state P (caller's transaction).
    void AgregaMovimiento(int AnioId, int NroId, int Tipo, const QString& IdSolicitud, const QString& Motivo);
    // The customs system took the pending rectification under IdSolicitud: it moves there, state R.
    bool GuardaSolicitudRectificacion(int AnioId, int NroId, int Tipo, const QString& IdSolicitud,
                                      const QString& NroTrans, const QString& FechaTrans, const QString& Texto);
    // Moves the request row (Tipo, InitId) and the whole version InitId to IdSolicitud, with the
    // answer's data and state (caller's transaction).
    void ActualizaMovimiento(int AnioId, int NroId, int Tipo, const QString& IdSolicitud, const QString& NroTrans,
                             const QString& FechaTrans, const QString& Texto, const QString& InitId,
                             const QString& Aceptada);
    // Deletes a request not yet presented and its pending copy. Own transaction.
    bool CancelaMovimiento(int AnioId, int NroId, int Tipo, const QString& IdSolicitud);
    // One line per request but the pending rectification copy: type - id - time - state. None
    // without requests. Own transaction; errors pass on after it is ended.
    std::optional<QStringList> ObtieneRectificaciones(int AnioId, int NroId);
    // The transport means of the current version replaced by an accepted correction. Own transaction.
    void RectificaMediosTransporte(int AnioId, int NroId, const QList<TItemMedioTransporte>& MediosTransporte);
    // The version's modification time becomes now (join-or-own).
    void ActualizaModificacion(int AAnioId, int ANroId, const QString& IdSolicitud);
    // The version's documents rewritten from the record, header and items. Own transaction.
    bool ActualizaDocumentosDeclaracion(int AnioId, int NroId, const TDatDec& DatDec, const QString& IdSolicitud);
    // Time of the first notification of the last 15 days whose subject contains ASubject and
    // whose text contains ANroRegistro; 0 when none or on an error (shown). Catalog transaction.
    TDateTime BuscaNroRegistroEnNotificaciones(const QString& ASubject, const QString& ANroRegistro);
    // Looks through the notifications for the resolution of each request pending at the
    // authority; records nothing. False only when the search failed (shown).
    bool AutoBuscaResoluciones();

    // One history row; the snapshot bytes are stored when there are any. NroTrans must be empty
    // or a whole number. Join-or-own.
    void AgregaHistorico(int AAnioId, int ANroId, const QString& ATipoAccion, const QString& ADescripcion,
                         const QString& Errores, const QString& FechaHoraTrans, const QString& NroTrans,
                         const QByteArray& DynArray = {});
    // The declaration's events replaced by those of the answer. Own transaction.
    void GuardaEventosDec(int AnioId, int NroId, const TEvtDuaResp& EvtDua);
    // The stored events with the current version's registration; none without events.
    std::optional<TEvtDuaResp> LeeEventosDec(int AnioId, int NroId);
    // Applies the customs answer to the rectification request (Tipo, IdSolicitud; "0" while the
    // copy is still "-2"). Accepted ("S"): version "0" gets DatDec, the request's version gets
    // DatDecOrg, their printable forms swap, and the history keeps a snapshot of DatDecOrg.
    // Otherwise only the request's state and a history row. Own transaction.
    bool AplicaRectificacion(int AnioId, int NroId, TDatDec& DatDec, const TDatDec& DatDecOrg, int Tipo,
                             const QString& FechaTrans, const QString& NroTrans, const QString& Texto,
                             const TDatDecResp* DatDecResp, const QString& Aceptada, const QString& IdSolicitud);
    // Merges the documents of an accepted association into DatDec and rewrites version "0".
    bool AplicaAsocDocumentos(int AnioId, int NroId, TDatDec& DatDec, const TAsocDoc& AsocDoc,
                              const QString& FechaTrans, const QString& NroTrans, const QString& Texto);
    // The reason typed for the request; empty when there is none. Join-or-own.
    QString ObtieneCorrecion(int AnioId, int NroId, int Tipo, const QString& IdSolicitud);
    // The references of the version's DVA documents (code "002") joined with ",".
    QString ObtieneDVASDeclaracion(int AnioId, int NroId, const QString& IdSolicitud);
    // ---- end of requests, versions, history and events ----

private:
    // Each base keeps the same two modules; the store reaches them through one of them.
    TdmPluvexDat& dat() const { return TdmPluvexDecVal::m_dat; }
    TdmReferencias& refs() const { return TdmPluvexDecVal::m_refs; }

    struct Escritura;
    struct HijosVersion;

    void escribeDeclaracion(Escritura& e, const TDatDec& DatDec, const QString& IdSolicitud, int AnioId, int NroId,
                            TDateTime stamp, int estatus);
    void escribeItem(Escritura& e, int AnioId, int NroId, const TItemDec& Item, const QString& IdSolicitud);
    void escribeDocumento(Escritura& e, int AnioId, int NroId, int NroLinea, int DocId, const QString& IdSolicitud,
                          const TDocumento& Documento);
    void escribeInfoComp(Escritura& e, int AnioId, int NroId, int NroLinea, int InfId, const QString& IdSolicitud,
                         const TInfoComp& InfoComp);
    void escribeVentaja(Escritura& e, int AnioId, int NroId, int NroLinea, int VenId, const QString& IdSolicitud,
                        const TVentaja& Ventaja);
    void escribeLineaBulto(Escritura& e, int AnioId, int NroId, const QString& IdSolicitud,
                           const TLineaBultoDec& Linea);
    void escribeMedioTransporte(Escritura& e, int AnioId, int NroId, int MedioId, const QString& IdSolicitud,
                                const TItemMedioTransporte& Medio);
    void escribeLiqItem(Escritura& e, int AnioId, int NroId, const QString& IdSolicitud, const TItemDec& Item);
    void escribeTributo(Escritura& e, int AnioId, int NroId, int TribId, const QString& IdSolicitud,
                        const TTribDec& Tributo);
    void escribeTributoItem(Escritura& e, int AnioId, int NroId, int NroLinea, int TribId, const QString& IdSolicitud,
                            const TItemTribDec& Tributo);
    void escribeMensajes(Escritura& e, int AnioId, int NroId, const QString& IdSolicitud,
                         const QList<TMensajeDec>& Mensajes);
    void escribePago(Escritura& e, int AnioId, int NroId, int NroLinea, const QString& IdSolicitud,
                     const TPagoDec& Pago);
    void escribeLiquidacionCabecera(Escritura& e, int AnioId, int NroId, const TLiqDec& Liquidacion,
                                    const QString& IdSolicitud);
    void escribeLiquidacionM(Escritura& e, int AnioId, int NroId, const std::optional<TLiqDec>& Liquidacion,
                             const QString& IdSolicitud);
    void escribeLiquidacionRespuesta(Escritura& e, int AnioId, int NroId, const TDatDecResp& DatDecResp,
                                     const QString& IdSolicitud, bool CambiaEstatus, bool LiqLocal);
    void actualizaCabecera(int AnioId, int NroId, const TDatDec& DatDec, const QString& IdSolicitud);
    void actualizaEstatus(int AnioId, int NroId, int AEstatus, const QString& IdSolicitud);
    bool modificaTextos(const char* metodo, const QString& sql, int AnioId, int NroId, const QString& IdSolicitud,
                        const QString& numero, const QString& paramNumero, const QString& texto,
                        const QString& paramTexto, const QString& otroNumero, const QString& paramOtro);

    // Reading: one query per child table for the whole version, grouped by line.
    // conImagenes false: the documents' image sizes instead of their bytes. maxItems >= 0: only the
    // lines up to the number of the maxItems-th item (see LeeDeclaracionVista).
    std::optional<TDatDec> leeVersion(TQBXQuery& cabecera, int AnioId, int NroId, const QString& IdSolicitud, bool Full,
                                      bool SoloHeader, bool conMensajes, bool conPoliza, bool conImagenes = true,
                                      int maxItems = -1);
    // topeLinea >= 0: no line above it is read.
    HijosVersion leeHijos(int AnioId, int NroId, const QString& IdSolicitud, bool conLiquidacion,
                          bool conImagenes = true, int topeLinea = -1);
    QList<TItemDec> leeItems(int AnioId, int NroId, const QString& IdSolicitud, HijosVersion& hijos,
                             bool ConLiquidacion, int topeLinea = -1);
    // The number of the version's maxItems-th item in item order; the last one's when it has fewer,
    // 0 when it has none.
    int topeItems(int AnioId, int NroId, const QString& IdSolicitud, int maxItems);
    QString idLiquidacion(int AnioId, int NroId, const QString& IdSolicitud);
    int siguienteNroIdDec();

    // Upgrade steps; each returns false when it failed (LastError is set).
    bool creaTablasFaltantes();
    bool verificaNroId(const QString& tabla, const QString& generador);
    bool verificaTablas();
    bool verificaTablaDATDECD();
    bool verificaTablaDATDECL();
    bool verificaTablasDECVAL();
};
