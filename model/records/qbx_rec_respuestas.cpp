/*
 * Provides the out-of-line code of the answer records and the constructor that turns a text into
 * an error answer; records derived from TRespuestaBase use the _BASE form, which names that base.
 */
#include "qbx_rec_respuestas.h"

QBX_DEFINE_RECORD(TPagoDecResp)
QBX_DEFINE_RECORD(TDatDecResp)
QBX_DEFINE_RECORD(TAsocDocResp)
QBX_DEFINE_RECORD(TSolCanResp)
QBX_DEFINE_RECORD(TDecValResp)
QBX_DEFINE_RECORD(TAnulSolrResp)
QBX_DEFINE_RECORD(TSubsMerResp)
QBX_DEFINE_RECORD(TPagoNTResp)
QBX_DEFINE_RECORD_BASE(TAsocDVADUAResp, TRespuestaBase)
QBX_DEFINE_RECORD(TAsoDecTitResp)
QBX_DEFINE_RECORD_BASE(TRespuestaDec, TRespuestaBase)
QBX_DEFINE_RECORD(TVerifGtResp)
QBX_DEFINE_RECORD(TTributoNom)
QBX_DEFINE_RECORD(TPosicionNomenC)
QBX_DEFINE_RECORD(TRetNomencResp)
QBX_DEFINE_RECORD(TResultado)
QBX_DEFINE_RECORD(TConsMduaResp)
QBX_DEFINE_RECORD(TEventos)
QBX_DEFINE_RECORD(TEvtDuaResp)
QBX_DEFINE_RECORD(TRetCtzResp)
QBX_DEFINE_RECORD_BASE(TRespuestaVarias, TRespuestaBase)
QBX_DEFINE_RECORD(TNotificacion)
QBX_DEFINE_RECORD(TNotificaciones)

TRespuestaVarias::TRespuestaVarias(const QString& AErrMsg) {
    // Built from the inside out: the message goes into a one-element list, the list into the block
    // and the block into the answer. err is moved last, so nothing may rely on its contents
    // afterwards.
    TMensajeError msg;
    msg.SetcodError(QStringLiteral("000"));
    msg.Setdescripcion(AErrMsg);
    TDatErr err;
    err.SetMensages({msg});
    SetDatErr(std::move(err));
}
