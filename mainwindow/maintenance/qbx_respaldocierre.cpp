/*
 * Checks the local conditions first, then asks the service and last looks for data; whenever no
 * backup is due it returns the default decision, Ninguno with an empty text.
 */
#include "qbx_respaldocierre.h"

#include <cmath>

namespace qbx::ventana {

TDecisionRespaldo DecideRespaldoCierre(const TEntradaRespaldoCierre& entrada,
                                       const std::function<double()>& fechaRespaldo,
                                       const std::function<bool()>& existenDatos) {
    if (entrada.FromUpdate || entrada.UserId == 0 || entrada.EsBaseDatosRemota || !entrada.RemoteDBUri.isEmpty())
        return {};
    const double fecha = fechaRespaldo();
    // A service that could not answer starts no backup.
    if (fecha < 0 || !existenDatos())
        return {};
    // Rounding down drops the time of day, so 0.5 also gives day 0 and counts as no backup yet.
    const qint64 dia = qint64(std::floor(fecha));
    if (dia == 0)
        return {
            TRespaldoCierre::Primero,
            QStringLiteral("Se realizara un respaldo automático en el servidor QORVA. Haga clic en aceptar y espere "
                           "a que el proceso finalice.")};
    const QDate ultimo = QDate(1899, 12, 30).addDays(dia);
    // Due on the day itself: with 7 days and a last backup on 1 March, 7 March returns nothing and
    // 8 March starts one.
    if (entrada.Hoy < ultimo.addDays(entrada.DiasRespaldo))
        return {};
    return {TRespaldoCierre::Nuevo,
            QStringLiteral("Su ultimo respaldo de datos se realizó el dia ") +
                ultimo.toString(QStringLiteral("dd/MM/yyyy")) +
                QStringLiteral(", Se realizara un nuevo respaldo automático. Haga clic en aceptar y espere a que el "
                               "proceso finalice.")};
}

} // namespace qbx::ventana
