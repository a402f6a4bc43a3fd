// The catalog side of the local liquidation: tax lines and treaty rates of a tariff position,
// advantages allowed per regime, and the form box of a tax concept.

#include "dm_Referencias.h"

#include "Referencias_Ajustes.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_trim.h"

#include <QtCore/QSet>
#include <QtSql/QSqlError>

namespace {

// Tariff positions read ahead by one statement; a short last group repeats its first position.
constexpr int kPosicionesPorLectura = 50;

// The pair as one key of a read session's answers.
QString clavePar(const QString& a, const QString& b) {
    // The separator keeps pairs apart that would join to the same text, such as "AB" with "C" and
    // "A" with "BC".
    return a + QChar(0x1F) + b;
}

// Text columns compare with trailing spaces ignored: a position answers for every code that
// differs from it only in those.
QStringView sinEspaciosFinales(QStringView texto) {
    while (texto.endsWith(u' '))
        texto.chop(1);
    return texto;
}

// The read ahead and the single read both build their lines here, so a line has the same content
// whichever way it was read.
TItemTribDec lineaArancel(const QString& concepto, double tasa) {
    TItemTribDec linea;
    linea.Setconcepto(concepto);
    linea.tasa = tasa;
    linea.SettipoObligacion(QStringLiteral("P"));
    return linea;
}

} // namespace

// Fills the reading's `tributos` and `tasasArancel` for the items' positions, so that
// ObtieneTributosArancel and ObtieneTasaTratado can later answer from memory. It reports no error:
// a position it could not read is left out, and those methods then query it themselves and throw
// if that fails too.
void TdmReferencias::leeArancelDeItems(LecturaCatalogo& lectura, const QList<TItemDec>& items) {
    QStringList posiciones;
    QSet<QString> vistas;
    for (const TItemDec& item : items) {
        const QString& posicion = item.posArancelaria;
        // Takes each distinct text once, in item order, and passes over positions whose lines are
        // already held in this reading.
        if (!lectura.tributos.contains(posicion) && !vistas.contains(posicion)) {
            vistas.insert(posicion);
            posiciones << posicion;
        }
    }
    if (posiciones.isEmpty())
        return;

    // A tax line joins its rate row with TAX, so a concept that TAX holds twice gives it twice.
    QHash<QString, int> conceptos;
    {
        CatalogQuery& q = sentencia(lectura, QStringLiteral("SELECT CTAX FROM TAX")).consulta;
        // Without the concepts no tax line can be built, so nothing is stored and the positions
        // are left to the single reads.
        if (!q.exec())
            return;
        while (q.next())
            if (!q.isNull(0))
                ++conceptos[sinEspaciosFinales(q.value(0).toString()).toString()];
    }

    // The text is built once with its fifty markers and stays the same, so one prepared statement
    // serves groups of different sizes. It does not join TAX: codes missing there are needed too,
    // as treaty rates.
    static const QString sql = [] {
        QStringList marcas;
        for (int i = 0; i < kPosicionesPorLectura; ++i)
            marcas << QStringLiteral("?");
        return QStringLiteral("SELECT KESP.KESPNCE,NTAXCOD,NTAXVAL FROM NTAX, KESP WHERE KESP.KESPNCE IN (%1) AND "
                              "KESP.KESPSEQ = NTAX.NTAXSEQ AND NTAX.NTAXCOD IS NOT NULL ORDER BY NTAXCOD")
            .arg(marcas.join(QLatin1Char(',')));
    }();
    CatalogQuery& q = sentencia(lectura, sql).consulta;
    QHash<QString, QList<QPair<QString, double>>> porCodigo;
    QSet<QString> leidas;
    for (qsizetype inicio = 0; inicio < posiciones.size(); inicio += kPosicionesPorLectura) {
        const QStringList grupo = posiciones.mid(inicio, kPosicionesPorLectura);
        // With 120 positions the groups have 50, 50 and 20. In the last one, markers 20 to 49 get
        // the group's first position again; a value repeated inside IN adds no rows.
        for (int i = 0; i < kPosicionesPorLectura; ++i)
            q.bindValue(i, grupo.value(i, grupo.first()));
        // A group that fails (a code too long for the column, say) is read position by position.
        if (!q.exec())
            continue;
        while (q.next())
            porCodigo[sinEspaciosFinales(q.value(0).toString()).toString()].append(
                {q.value(1).toString(), q.value(2).toDouble()});
        // Positions of a group that ran are marked even if they gave no rows. A position without
        // taxes therefore gets an empty list stored and is not queried again.
        for (const QString& posicion : grupo)
            leidas.insert(posicion);
    }

    for (const QString& posicion : std::as_const(posiciones)) {
        if (!leidas.contains(posicion))
            continue;
        // Rows were filed under the trimmed code, since the stored text may carry different
        // trailing spaces from the item's. The results below are stored under the item's own text,
        // which is what the later lookups ask for.
        const QList<QPair<QString, double>> tasas = porCodigo.value(sinEspaciosFinales(posicion).toString());
        QList<TItemTribDec> lineas;
        // Repeats the line as often as TAX holds the concept. A code found twice gives two lines;
        // a treaty code that is not in TAX counts 0, gives no tax line, and remains in `tasas` for
        // ObtieneTasaTratado.
        for (const auto& [codigo, tasa] : tasas)
            for (int n = conceptos.value(sinEspaciosFinales(codigo).toString()); n > 0; --n)
                lineas.append(lineaArancel(codigo, tasa));
        qbx::referencias::OrdenaTributos(lineas);
        lectura.tributos.insert(posicion, lineas);
        lectura.tasasArancel.insert(posicion, tasas);
    }
}

// Tax lines of a position, from memory when it was read before. Here a failed query throws, unlike
// the description lookups: an empty list means a position without taxes and must not hide an
// error. The failure is not stored, so a later call tries again.
QList<TItemTribDec> TdmReferencias::ObtieneTributosArancel(const QString& posArancelaria) {
    std::optional<CatalogReadSession> propia;
    LecturaCatalogo suelta;
    LecturaCatalogo& lectura = lecturaDeLlamada(propia, suelta);
    const auto guardadas = lectura.tributos.constFind(posArancelaria);
    if (guardadas != lectura.tributos.constEnd())
        return *guardadas;

    CatalogQuery& q =
        sentencia(lectura,
                  QStringLiteral("SELECT NTAXCOD,NTAXVAL FROM NTAX, TAX, KESP WHERE KESP.KESPNCE = :KESPNCE AND "
                                 "KESP.KESPSEQ = NTAX.NTAXSEQ AND NTAX.NTAXCOD = TAX.CTAX ORDER BY NTAXCOD"))
            .consulta;
    q.bindValue(0, posArancelaria);
    if (!q.exec())
        throw qbx::Error(q.lastError().text());
    QList<TItemTribDec> lineas;
    while (q.next())
        lineas.append(lineaArancel(q.value(0).toString(), q.value(1).toDouble()));
    // Sorted before being stored, so the remembered list has the same order as the one returned
    // now.
    qbx::referencias::OrdenaTributos(lineas);
    lectura.tributos.insert(posArancelaria, lineas);
    return lineas;
}

// Returns the rate, or -1 when the position has no row for that treaty. Zero is a real rate, so
// callers must test for a negative value and not for zero.
double TdmReferencias::ObtieneTasaTratado(const QString& posArancelaria, const QString& tratado) {
    std::optional<CatalogReadSession> propia;
    LecturaCatalogo suelta;
    LecturaCatalogo& lectura = lecturaDeLlamada(propia, suelta);
    const QString clave = clavePar(posArancelaria, tratado);
    const auto guardada = lectura.tasasTratado.constFind(clave);
    if (guardada != lectura.tasasTratado.constEnd())
        return *guardada;
    // If the position was read ahead, its list holds the rates of its non-null codes and settles
    // the question without a query.
    const auto leidas = lectura.tasasArancel.constFind(posArancelaria);
    if (leidas != lectura.tasasArancel.constEnd()) {
        const QStringView buscado = sinEspaciosFinales(tratado);
        for (const auto& [codigo, tasa] : *leidas)
            if (sinEspaciosFinales(codigo) == buscado)
                return tasa;
        // Absence from the list is the final answer, so the database is not asked again.
        return -1;
    }

    CatalogQuery& q = sentencia(lectura, QStringLiteral("SELECT NTAXVAL FROM NTAX, KESP WHERE KESP.KESPNCE = :KESPNCE "
                                                        "AND KESP.KESPSEQ = NTAX.NTAXSEQ AND NTAX.NTAXCOD = :NTAXCOD"))
                          .consulta;
    q.bindValue(0, posArancelaria);
    q.bindValue(1, tratado);
    if (!q.exec())
        throw qbx::Error(q.lastError().text());
    const double tasa = q.next() ? q.value(0).toDouble() : -1;
    lectura.tasasTratado.insert(clave, tasa);
    return tasa;
}

bool TdmReferencias::EsVentajaValida(const QString& regimen, const QString& codVentaja) {
    std::optional<CatalogReadSession> propia;
    LecturaCatalogo suelta;
    LecturaCatalogo& lectura = lecturaDeLlamada(propia, suelta);
    const QString clave = clavePar(regimen, codVentaja);
    const auto guardada = lectura.ventajas.constFind(clave);
    // A remembered false is a valid answer too, which is why the entry's presence is tested and
    // not its value.
    if (guardada != lectura.ventajas.constEnd())
        return *guardada;

    CatalogQuery& q =
        sentencia(lectura, QStringLiteral("SELECT COUNT(*) FROM RDV WHERE CRDVSTA = :CRDVSTA AND CRDVSRG = :CRDVSRG"))
            .consulta;
    q.bindValue(0, regimen);
    q.bindValue(1, codVentaja);
    if (!q.exec())
        throw qbx::Error(q.lastError().text());
    // COUNT(*) gives one row even when nothing matches, so the number decides: 0 means the
    // advantage is not allowed for the regime.
    const bool valida = q.next() && q.value(0).toLongLong() > 0;
    lectura.ventajas.insert(clave, valida);
    return valida;
}

// Returns the advantage codes of the treaties that the position has a rate for and that fit the
// country of origin. The query brings the position's codes that are not in TAX; both treaty and
// country must then match a table entry. A "COL" row with origin "CO" gives "034", and with origin
// "MX" gives nothing.
QStringList TdmReferencias::LlenaTratadosArancel(const QString& posArancelaria, const QString& paisOrigen) {
    static const struct {
        const char* tratado;
        const char* pais;
        const char* ventaja;
    } kTratados[] = {{"COL", "CO", "034"}, {"PRD", "DO", "026"}, {"CAF", "US", "022"}, {"MEX", "MX", "024"},
                     {"PAN", "PA", "033"}, {"CHI", "CL", "028"}, {"TAI", "TW", "031"}};
    QStringList ventajas;
    std::optional<CatalogReadSession> propia;
    LecturaCatalogo suelta;
    CatalogQuery& q = sentencia(lecturaDeLlamada(propia, suelta),
                                QStringLiteral("SELECT NTAXCOD FROM NTAX,KESP WHERE KESP.KESPNCE = :KESPNCE AND "
                                               "KESP.KESPSEQ = NTAX.NTAXSEQ AND NTAX.NTAXCOD NOT IN (SELECT CTAX FROM "
                                               "TAX WHERE NTAX.NTAXCOD = TAX.CTAX) ORDER BY NTAXCOD"))
                          .consulta;
    q.bindValue(0, posArancelaria);
    // A failed query gives an empty list, the same as a position without treaties; no error is
    // raised here.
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
    return ventajas;
}

bool TdmReferencias::EsRegimenExonerado(const QString& ARegimen) {
    return qbx::referencias::EsRegimenExonerado(ARegimen);
}

TRespuestaDec TdmReferencias::LiquidaDeclaracion(const TDatDec& DatDec, const QDate& hoy) {
    QBX_TRACE("TdmReferencias", "LiquidaDeclaracion");
    // One transaction for the whole liquidation; the session commits it on the way out, also
    // when the liquidation fails (nothing was written), and its answers die with it, so the
    // next liquidation reads the catalog afresh.
    const CatalogReadSession sesion(*this);
    // The positions are read ahead before the calculation starts, so that its lookups through this
    // module find them in the same session. If there is no active reading this step is skipped and
    // the lookups query one by one.
    if (LecturaCatalogo* lectura = lecturaActiva())
        leeArancelDeItems(*lectura, DatDec.Items);
    return qbx::referencias::LiquidaDeclaracion(DatDec, *this, m_ajustes.CotDivisa(), hoy);
}

// Returns the box number followed by its digit from PA01, or an empty text for a concept without a
// box. The tariff code is compared by its first four and six characters, so those must be plain
// digits with no separators.
QString TdmReferencias::BuscaCasillaConceptoTax(const QString& Value, const QString& CodArancel, int tazaImpuesto,
                                                const QString& medioTransporte) {
    const QString cuatro = CodArancel.left(4);
    const QString seis = CodArancel.left(6);
    // Groups the headings and subheadings that share box 109 for "PYC" and box 148 for "ISV" at
    // 15.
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
        // The order matters: the two particular cases at 15 must come before the general one. At
        // 15, "2204" gives 148, "2207" gives 147 and "2203" falls through to 112. A rate other
        // than 12 or 15 gives 111, the same box as 12.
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
        // For "DAI" the means of transport decides: "M" gives 103, "A" gives 104, and other
        // values, an empty one included, give 102.
        if (medioTransporte == QLatin1String("M"))
            casilla = QStringLiteral("103");
        else if (medioTransporte == QLatin1String("A"))
            casilla = QStringLiteral("104");
        else
            casilla = QStringLiteral("102");
    } else if (Value == QLatin1String("SEL")) {
        casilla = cuatro == QLatin1String("8703") ? QStringLiteral("115") : QStringLiteral("114");
    } else {
        // Concepts whose box depends on nothing else. Two may share a box, as "9A1" and "STT" do
        // with 126.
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
    // An unknown concept ends here, before a query is made with no box to ask for.
    if (casilla.isEmpty())
        return {};
    // The box is bound as a number, so "107" is sent as 107.
    QString digito = qbx::trimBlanks(ObtieneValorConsulta(
        QStringLiteral("SELECT C_DIGITO FROM PA01 WHERE C_SUBCONCEPTO = :C_SUBCONCEPTO"), {casilla.toInt()}));
    // A box without a row in PA01, or a failed query, takes the digit 0: "107" becomes "1070". The
    // literal has to match the text that ObtieneValorConsulta returns for a missing row.
    if (digito == QLatin1String("NO DEFINIDO"))
        digito = QStringLiteral("0");
    return casilla + digito;
}
