// The catalog side of the local liquidation: tax lines and treaty rates of a tariff position,
// advantages allowed per regime, and the form box of a tax concept.

#include "dm_Referencias.h"

#include "Referencias_Ajustes.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_trim.h"

#include <QtSql/QSqlError>

QList<TItemTribDec> TdmReferencias::ObtieneTributosArancel(const QString& posArancelaria) {
    QList<TItemTribDec> lineas;
    const bool propia = BeginTransaction();
    QString error;
    {
        CatalogQuery q =
            CreateQuery(QStringLiteral("SELECT NTAXCOD,NTAXVAL FROM NTAX, TAX, KESP WHERE KESP.KESPNCE = :KESPNCE AND "
                                       "KESP.KESPSEQ = NTAX.NTAXSEQ AND NTAX.NTAXCOD = TAX.CTAX ORDER BY NTAXCOD"));
        q.addBindValue(posArancelaria);
        if (!q.exec()) {
            error = q.lastError().text();
        } else {
            while (q.next()) {
                TItemTribDec linea;
                linea.Setconcepto(q.value(0).toString());
                linea.tasa = q.value(1).toDouble();
                linea.SettipoObligacion(QStringLiteral("P"));
                lineas.append(linea);
            }
        }
    }
    if (propia)
        EndTransaction();
    if (!error.isEmpty())
        throw qbx::Error(error);
    qbx::referencias::OrdenaTributos(lineas);
    return lineas;
}

double TdmReferencias::ObtieneTasaTratado(const QString& posArancelaria, const QString& tratado) {
    double tasa = -1;
    const bool propia = BeginTransaction();
    QString error;
    {
        CatalogQuery q = CreateQuery(QStringLiteral(
            "SELECT NTAXVAL FROM NTAX, KESP WHERE KESP.KESPNCE = :KESPNCE AND KESP.KESPSEQ = NTAX.NTAXSEQ "
            "AND NTAX.NTAXCOD = :NTAXCOD"));
        q.addBindValue(posArancelaria);
        q.addBindValue(tratado);
        if (!q.exec())
            error = q.lastError().text();
        else if (q.next())
            tasa = q.value(0).toDouble();
    }
    if (propia)
        EndTransaction();
    if (!error.isEmpty())
        throw qbx::Error(error);
    return tasa;
}

bool TdmReferencias::EsVentajaValida(const QString& regimen, const QString& codVentaja) {
    bool valida = false;
    const bool propia = BeginTransaction();
    QString error;
    {
        CatalogQuery q =
            CreateQuery(QStringLiteral("SELECT COUNT(*) FROM RDV WHERE CRDVSTA = :CRDVSTA AND CRDVSRG = :CRDVSRG"));
        q.addBindValue(regimen);
        q.addBindValue(codVentaja);
        if (!q.exec())
            error = q.lastError().text();
        else
            valida = q.next() && q.value(0).toLongLong() > 0;
    }
    if (propia)
        EndTransaction();
    if (!error.isEmpty())
        throw qbx::Error(error);
    return valida;
}

QStringList TdmReferencias::LlenaTratadosArancel(const QString& posArancelaria, const QString& paisOrigen) {
    static const struct {
        const char* tratado;
        const char* pais;
        const char* ventaja;
    } kTratados[] = {{"COL", "CO", "034"}, {"PRD", "DO", "026"}, {"CAF", "US", "022"}, {"MEX", "MX", "024"},
                     {"PAN", "PA", "033"}, {"CHI", "CL", "028"}, {"TAI", "TW", "031"}};
    QStringList ventajas;
    const bool propia = BeginTransaction();
    {
        CatalogQuery q = CreateQuery(QStringLiteral(
            "SELECT NTAXCOD FROM NTAX,KESP WHERE KESP.KESPNCE = :KESPNCE AND KESP.KESPSEQ = NTAX.NTAXSEQ AND "
            "NTAX.NTAXCOD NOT IN (SELECT CTAX FROM TAX WHERE NTAX.NTAXCOD = TAX.CTAX) ORDER BY NTAXCOD"));
        q.addBindValue(posArancelaria);
        if (q.exec()) {
            while (q.next()) {
                const QString codigo = q.value(0).toString();
                for (const auto& t : kTratados) {
                    if (codigo == QLatin1String(t.tratado) && paisOrigen == QLatin1String(t.pais)) {
                        ventajas << QString::fromLatin1(t.ventaja);
                        break;
                    }
                }
            }
        }
    }
    if (propia)
        EndTransaction();
    return ventajas;
}

bool TdmReferencias::EsRegimenExonerado(const QString& ARegimen) {
    return qbx::referencias::EsRegimenExonerado(ARegimen);
}

TRespuestaDec TdmReferencias::LiquidaDeclaracion(const TDatDec& DatDec, const QDate& hoy) {
    QBX_TRACE("TdmReferencias", "LiquidaDeclaracion");
    const bool propia = BeginTransaction();
    try {
        TRespuestaDec respuesta = qbx::referencias::LiquidaDeclaracion(DatDec, *this, m_ajustes.CotDivisa(), hoy);
        if (propia)
            EndTransaction();
        return respuesta;
    } catch (...) {
        // Nothing was written: the transaction is committed on the way out, as a lookup's is.
        if (propia)
            EndTransaction();
        throw;
    }
}

QString TdmReferencias::BuscaCasillaConceptoTax(const QString& Value, const QString& CodArancel, int tazaImpuesto,
                                                const QString& medioTransporte) {
    const QString cuatro = CodArancel.left(4);
    const QString seis = CodArancel.left(6);
    const bool vino = cuatro == QLatin1String("2204") || cuatro == QLatin1String("2205") ||
                      cuatro == QLatin1String("2206") || seis == QLatin1String("220820") ||
                      seis == QLatin1String("220830") || seis == QLatin1String("220840") ||
                      seis == QLatin1String("220850") || seis == QLatin1String("220870");

    QString casilla;
    if (Value == QLatin1String("PYC")) {
        if (cuatro == QLatin1String("2203"))
            casilla = QStringLiteral("107");
        else if (cuatro == QLatin1String("2207"))
            casilla = QStringLiteral("108");
        else if (vino)
            casilla = QStringLiteral("109");
        else if (seis == QLatin1String("220890"))
            casilla = QStringLiteral("116");
        else
            casilla = QStringLiteral("110");
    } else if (Value == QLatin1String("ISV")) {
        if (tazaImpuesto == 15 && vino)
            casilla = QStringLiteral("148");
        else if (cuatro == QLatin1String("2207") && tazaImpuesto == 15)
            casilla = QStringLiteral("147");
        else if (tazaImpuesto == 12)
            casilla = QStringLiteral("111");
        else if (tazaImpuesto == 15)
            casilla = QStringLiteral("112");
        else
            casilla = QStringLiteral("111");
    } else if (Value == QLatin1String("DAI")) {
        if (medioTransporte == QLatin1String("M"))
            casilla = QStringLiteral("103");
        else if (medioTransporte == QLatin1String("A"))
            casilla = QStringLiteral("104");
        else
            casilla = QStringLiteral("102");
    } else if (Value == QLatin1String("SEL")) {
        casilla = cuatro == QLatin1String("8703") ? QStringLiteral("115") : QStringLiteral("114");
    } else {
        static const struct {
            const char* concepto;
            const char* casilla;
        } kFijas[] = {{"IVG", "117"}, {"PCC", "113"}, {"9A1", "126"}, {"STT", "126"}, {"STD", "145"}, {"MUL", "133"},
                      {"MUT", "132"}, {"COA", "141"}, {"GAR", "141"}, {"SUB", "150"}, {"VIA", "119"}, {"IVZ", "146"},
                      {"IVC", "149"}, {"APV", "121"}, {"ECO", "151"}, {"ADM", "152"}, {"ISR", "101"}};
        for (const auto& f : kFijas)
            if (Value == QLatin1String(f.concepto))
                casilla = QString::fromLatin1(f.casilla);
    }
    if (casilla.isEmpty())
        return {};
    QString digito = qbx::trimBlanks(ObtieneValorConsulta(
        QStringLiteral("SELECT C_DIGITO FROM PA01 WHERE C_SUBCONCEPTO = :C_SUBCONCEPTO"), {casilla.toInt()}));
    if (digito == QLatin1String("NO DEFINIDO"))
        digito = QStringLiteral("0");
    return casilla + digito;
}
