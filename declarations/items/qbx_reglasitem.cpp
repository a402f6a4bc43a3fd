/*
 * Decides the presence code of an item's field from the regime and, when given, the field rules.
 * CodigoPresenciaItem makes the decision: with rules it lets the cancelling regimes override three
 * fields and sends the rest to ReglaItem, and without rules it falls back to a fixed FAUCA set.
 * The list in CamposReglaItem gates both routes, so a name outside it ends with no code. No state
 * is kept beyond constant lists built on first use.
 */
#include "qbx_reglasitem.h"

#include "qbx_recordfields.h"

namespace qbx::declaraciones {

const QStringList& CamposReglaItem() {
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
    // The list check comes before the lookup by name, so textField is asked only for ruled fields.
    // A null def, a def without Item and an unlisted name all give the same empty string.
    if (!def || !def->Item || !CamposReglaItem().contains(campo))
        return {};
    return qbx::textField(TDefItemDec::RecordInfo(), &*def->Item, campo.toLatin1().constData());
}

QString CodigoPresenciaItem(const QString& campo, const QString& regimen, const TDefDatDec* def) {
    if (def) {
        // These overrides run before the rules are read, so "3051" with "decACancelar" gives "O"
        // even when the rules say "P" or carry no Item.
        if (EsRegimenCancelacion(regimen)) {
            if (campo == QLatin1String("decACancelar") || campo == QLatin1String("nroItemACancelar"))
                return QStringLiteral("O");
            if (campo == QLatin1String("nroItemAsoc"))
                return QStringLiteral("F");
        }
        return ReglaItem(def, campo);
    }
    // Reached only without rules. An unlisted name must leave here, or the last line would give it
    // "P".
    if (!EsRegimenFAUCA(regimen) || !CamposReglaItem().contains(campo))
        return {};
    static const QStringList obligatorios = {
        QStringLiteral("posArancelaria"),  QStringLiteral("paisOrigen"),     QStringLiteral("paisProcDestino"),
        QStringLiteral("paisAdquisicion"), QStringLiteral("uniComercial"),   QStringLiteral("cantComercial"),
        QStringLiteral("pesoBruto"),       QStringLiteral("importeFOB"),     QStringLiteral("importeSeguro"),
        QStringLiteral("importeFlete"),    QStringLiteral("importeOGastos"), QStringLiteral("descripcion")};
    // Under "1100", "pesoBruto" gives "O" and "pesoNeto" gives "P".
    return obligatorios.contains(campo) ? QStringLiteral("O") : QStringLiteral("P");
}

bool EsRegimenCancelacion(const QString& regimen) {
    return regimen == QLatin1String("3051") || regimen == QLatin1String("6021");
}

bool EsRegimenTransferencia(const QString& regimen) {
    return regimen == QLatin1String("TMZL") || regimen == QLatin1String("TTZL");
}

} // namespace qbx::declaraciones
