/*
 * Holds the fixed list of item field names and answers questions about a field's rule or a
 * regime's kind. The regime tests compare whole codes, and the list is the only state kept between
 * calls.
 */
#include "qbx_reglasitem.h"

namespace qbx::declaraciones {

const QStringList& CamposReglaItem() {
    // Built on the first call, once even if several threads arrive together; the reference
    // returned stays valid until the program exits.
    static const QStringList campos = {
        QStringLiteral("tituloCourrier"),   QStringLiteral("nroResolucion"),   QStringLiteral("nroExoneracionAdu"),
        QStringLiteral("tipoItem"),         QStringLiteral("posArancelaria"),  QStringLiteral("paisOrigen"),
        QStringLiteral("paisProcDestino"),  QStringLiteral("paisAdquisicion"), QStringLiteral("estadoMercancia"),
        QStringLiteral("cantBultos"),       QStringLiteral("uniComercial"),    QStringLiteral("cantComercial"),
        QStringLiteral("uniEstadistica"),   QStringLiteral("cantEstadistica"), QStringLiteral("pesoNeto"),
        QStringLiteral("pesoBruto"),        QStringLiteral("importeFOB"),      QStringLiteral("importeSeguro"),
        QStringLiteral("importeFlete"),     QStringLiteral("importeOGastos"),  QStringLiteral("importeAlmacenaje"),
        QStringLiteral("ajusteAIncluir"),   QStringLiteral("ajusteADeducir"),  QStringLiteral("convenioPerfActivo"),
        QStringLiteral("cuotaArancelaria"), QStringLiteral("idMatrizInsumos"), QStringLiteral("descripcion"),
        QStringLiteral("comentario"),       QStringLiteral("decACancelar"),    QStringLiteral("nroItemACancelar"),
        QStringLiteral("nroItemAsoc")};
    return campos;
}

QString ReglaItem(const TDefDatDec* def, const QString& campo) {
    Q_UNUSED(def)
    Q_UNUSED(campo)
    return QString();
}

QString CodigoPresenciaItem(const QString& campo, const QString& regimen, const TDefDatDec* def) {
    Q_UNUSED(campo)
    Q_UNUSED(regimen)
    Q_UNUSED(def)
    return QString();
}

// The whole code must match, with no trimming: "3051" passes, while "3051 " and an empty regime do
// not.
bool EsRegimenCancelacion(const QString& regimen) {
    return regimen == QLatin1String("3051") || regimen == QLatin1String("6021");
}

// Case counts: "TMZL" passes and "tmzl" does not. No code here is also a cancellation code, so a
// regime never passes both tests.
bool EsRegimenTransferencia(const QString& regimen) {
    return regimen == QLatin1String("TMZL") || regimen == QLatin1String("TTZL");
}

} // namespace qbx::declaraciones
