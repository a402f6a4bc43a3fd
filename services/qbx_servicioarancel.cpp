/*
 * Runs a tariff search behind a wait window and copies the window's text and elapsed time into the
 * reply.
 */
#include "qbx_servicioarancel.h"

#include "frm_ProcesaWS.h"

namespace qbx::servicio {

qbx::aranceles::TRespuestaArancelQORVA TServicioArancelQORVA::BuscaArancelQORVA(QWidget* AOwner,
                                                                                const QString& APosArancel,
                                                                                const QString& ATexto,
                                                                                bool AContarRegistros) {
    TfrmProcesaWS ventana(AOwner, TSolicitudWS::BuscaArancel(APosArancel, ATexto, AContarRegistros));
    ventana.exec();
    qbx::aranceles::TRespuestaArancelQORVA respuesta;
    // After an error or a cancel the text is not copied, but the elapsed time is still reported.
    if (!ventana.Error() && !ventana.Cancelado())
        respuesta.texto = ventana.texto();
    respuesta.ElapsedTime = ventana.ElapsedTime();
    return respuesta;
}

} // namespace qbx::servicio
