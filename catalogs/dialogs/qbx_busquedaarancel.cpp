/*
 * Does the searching and the arithmetic of the tariff search without any window. The local
 * searches build a statement, bind the typed text and read the rows through LeeFilas, with a
 * failed statement reported as text in the result. The service's answer takes another path:
 * LineasRespuesta cuts it into lines, LeeClasificaciones pairs and adds them up, Participacion
 * gives a pair's percentage, and PosicionPorParticipacion finds the place of a row in the sorted
 * list.
 */
#include "qbx_busquedaarancel.h"

#include "dm_Referencias.h"
#include "qbx_dates.h"
#include "qbx_formatsettings.h"
#include "qbx_logger.h"
#include "qbx_numbers.h"
#include "qbx_transaccioncatalogo.h"

#include <QtCore/QRegularExpression>

namespace qbx::aranceles {

namespace {

constexpr int kLargoPosicion = 16;

// Runs a search of tariff rows (code, description) with its values bound as parameters.
TResultadoBusqueda LeeFilas(TdmReferencias& referencias, const QString& sql, const QStringList& valores) {
    TResultadoBusqueda resultado;
    resultado.Buscado = true;
    // Declared before the query, so that on return the query is destroyed first and does not
    // outlive its transaction.
    CatalogReadTransaction transaccion(referencias);
    CatalogQuery q = referencias.CreateQuery(sql);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec()) {
        resultado.Error = q.lastError().text();
        return resultado;
    }
    while (q.next())
        resultado.Filas.append({q.value(0).toString(), q.value(1).toString().trimmed(), 0});
    // The loop also ends when a fetch fails; only the error tells that from the end of the rows.
    if (q.lastError().isValid())
        resultado.Error = q.lastError().text();
    return resultado;
}

} // namespace

bool HabilitaBusquedaDescripcion(const QString& ANombre) {
    return ANombre.trimmed().size() >= 3;
}

THabilitaCodigo HabilitaBusquedaCodigo(const QString& ACodigo) {
    // "847" can be searched but not downloaded, " 8471 " can be both, and blanks alone neither.
    const qsizetype largo = ACodigo.trimmed().size();
    return {largo > 0, largo >= 4};
}

QString TextoParticipacion(double AParticipacion) {
    return AParticipacion > 0 ? formatFloat(u"#0.00", AParticipacion) : QString();
}

double ValorParticipacion(const QString& ATexto) {
    if (ATexto.isEmpty())
        return 0;
    QString texto = ATexto;
    texto.replace(formatSettings().decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double valor = texto.toDouble(&ok);
    return ok ? valor : 0;
}

// Walks up from the end past the rows of strictly smaller share. With shares 50, 20, 20 and 5, a
// new 20 passes only the 5 and goes to position 3, after its equals.
int PosicionPorParticipacion(int ACantidad, const std::function<double(int)>& AParticipacionEn, double ANueva) {
    int posicion = ACantidad;
    while (posicion > 0 && AParticipacionEn(posicion - 1) < ANueva)
        --posicion;
    return posicion;
}

QStringList PalabrasBusqueda(const QString& ATexto) {
    return TdmReferencias::GeneraPalabras(TdmReferencias::LimpiaPalabra(ATexto), false, false);
}

TResultadoBusqueda BuscaPorPalabras(TdmReferencias& AReferencias, const QStringList& APalabras) {
    QBX_TRACE("TfrmBusquedaArancel", "BuscaPorPalabras");
    if (APalabras.isEmpty())
        return {};
    // Only the number of words shapes the statement; the words themselves are bound.
    QStringList condiciones;
    QStringList valores;
    for (int i = 0; i < APalabras.size(); ++i) {
        // Two words give two LIKE conditions joined by AND, so the words may stand in the
        // description in any order.
        condiciones << QStringLiteral("KESPLIB LIKE :PALABRA%1").arg(i);
        valores << QLatin1Char('%') + APalabras.at(i) + QLatin1Char('%');
    }
    const QString sql = QStringLiteral("SELECT KESPNCE,KESPLIB FROM KESP WHERE ") +
                        condiciones.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY KESPNCE");
    return LeeFilas(AReferencias, sql, valores);
}

TResultadoBusqueda BuscaPorCodigo(TdmReferencias& AReferencias, const QString& ACodigo) {
    QBX_TRACE("TfrmBusquedaArancel", "BuscaPorCodigo");
    if (ACodigo.size() >= kLargoPosicion)
        return LeeFilas(AReferencias,
                        QStringLiteral("SELECT KESPNCE,KESPLIB FROM KESP WHERE KESPNCE = :KESPNCE ORDER BY KESPNCE"),
                        {ACodigo});
    return LeeFilas(AReferencias,
                    QStringLiteral("SELECT KESPNCE,KESPLIB FROM KESP WHERE KESPNCE LIKE :KESPNCE ORDER BY KESPNCE"),
                    {ACodigo + QLatin1Char('%')});
}

TResultadoImpuestos ImpuestosArancel(TdmReferencias& AReferencias, const QString& ACodigo) {
    QBX_TRACE("TfrmBusquedaArancel", "ImpuestosArancel");
    TResultadoImpuestos resultado;
    CatalogReadTransaction transaccion(AReferencias);
    // An inner join: a tax whose code has no row in TRI is left out of the list.
    CatalogQuery q = AReferencias.CreateQuery(
        QStringLiteral("SELECT NTAXCOD,NTAXVAL,CTRIDESC FROM NTAX, TRI, KESP WHERE KESP.KESPNCE = :KESPNCE AND "
                       "KESP.KESPSEQ = NTAX.NTAXSEQ AND NTAX.NTAXCOD = TRI.CTRICOD ORDER BY NTAXCOD"));
    q.bindValue(0, ACodigo);
    if (!q.exec()) {
        resultado.Error = q.lastError().text();
        return resultado;
    }
    while (q.next())
        resultado.Impuestos.append(
            {q.value(0).toString(), q.value(2).toString(), FormateaDouble(6, 0, q.value(1).toDouble())});
    if (q.lastError().isValid())
        resultado.Error = q.lastError().text();
    return resultado;
}

QStringList LineasRespuesta(const QString& ATexto) {
    // The pair \r\n comes first in the pattern; otherwise such a break would be cut twice and
    // leave an empty line between.
    static const QRegularExpression kSalto(QStringLiteral("\r\n|\r|\n"));
    QStringList lineas = ATexto.split(kSalto);
    // Only the last empty text goes. Empty lines in the middle stay, since dropping them would
    // shift the pairs that follow.
    if (!lineas.isEmpty() && lineas.constLast().isEmpty())
        lineas.removeLast();
    return lineas;
}

TClasificaciones LeeClasificaciones(const QString& ATexto) {
    TClasificaciones resultado;
    const QStringList lineas = LineasRespuesta(ATexto);
    // Five lines give two pairs: i + 1 < 5 holds for 0 and 2 and fails for 4.
    for (int i = 0; i + 1 < lineas.size(); i += 2) {
        bool ok = false;
        const int veces = lineas.at(i + 1).trimmed().toInt(&ok);
        if (!ok) {
            // One bad count voids the whole answer, because shares taken from a partial total
            // would be wrong.
            resultado.Pares.clear();
            resultado.Total = 0;
            resultado.Error = QStringLiteral("'%1' no es un número entero válido").arg(lineas.at(i + 1));
            return resultado;
        }
        resultado.Pares.append({lineas.at(i), veces});
        resultado.Total += veces;
    }
    return resultado;
}

double Participacion(int AVeces, int ATotal) {
    // 30 of 120 gives 25; the factor 100.0 also keeps the division from being an integer one.
    return ATotal > 0 ? AVeces * 100.0 / ATotal : 0;
}

QString TextoTotalRegistros(int ATotal, int ASegundos) {
    return QStringLiteral("  Total Registros Seleccionados ") + FormateaInteger(ATotal) + QStringLiteral(" - ") +
           SegundosAHora(ASegundos);
}

} // namespace qbx::aranceles
