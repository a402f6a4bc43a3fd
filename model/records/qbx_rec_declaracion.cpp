/*
 * Keeps a declaration's additional values as text lines, appends to and searches its lists, and
 * takes a received answer into it. Each call on the additional values splits DatosAdicionales
 * afresh, and the two that change it join the lines again, so text assigned to the field directly
 * is seen by the next call. AplicaRespuesta finds the declaration's items through BuscaItem, so
 * their numbers have to be set before it runs.
 */
#include "qbx_rec_declaracion.h"
#include "qbx_rec_respuestas.h"

#include <QStringList>

// TItemDec and TDatDec derive from TBaseCamposAdic and so take the _BASE form, which names it. A
// record that gains or loses a base in the header needs its line here changed to match.
QBX_DEFINE_RECORD(TBaseCamposAdic)
QBX_DEFINE_VALUE_MEMBERS(TBaseCamposAdic)
QBX_DEFINE_RECORD(TOperacionDec)
QBX_DEFINE_VALUE_MEMBERS(TOperacionDec)
QBX_DEFINE_RECORD(TCaratulaDec)
QBX_DEFINE_VALUE_MEMBERS(TCaratulaDec)
QBX_DEFINE_RECORD(TLineaBultoDec)
QBX_DEFINE_VALUE_MEMBERS(TLineaBultoDec)
QBX_DEFINE_RECORD(TBultoDec)
QBX_DEFINE_VALUE_MEMBERS(TBultoDec)
QBX_DEFINE_RECORD(TVentaja)
QBX_DEFINE_VALUE_MEMBERS(TVentaja)
QBX_DEFINE_RECORD(TItemTribDec)
QBX_DEFINE_VALUE_MEMBERS(TItemTribDec)
QBX_DEFINE_RECORD(TLiqItemDec)
QBX_DEFINE_VALUE_MEMBERS(TLiqItemDec)
QBX_DEFINE_RECORD_BASE(TItemDec, TBaseCamposAdic)
QBX_DEFINE_VALUE_MEMBERS(TItemDec)
QBX_DEFINE_RECORD(TMensajeDec)
QBX_DEFINE_VALUE_MEMBERS(TMensajeDec)
QBX_DEFINE_RECORD(TTribDec)
QBX_DEFINE_VALUE_MEMBERS(TTribDec)
QBX_DEFINE_RECORD(TLiqDec)
QBX_DEFINE_VALUE_MEMBERS(TLiqDec)
QBX_DEFINE_RECORD(TPagoDec)
QBX_DEFINE_VALUE_MEMBERS(TPagoDec)
QBX_DEFINE_RECORD_BASE(TDatDec, TBaseCamposAdic)
QBX_DEFINE_VALUE_MEMBERS(TDatDec)
QBX_DEFINE_RECORD(TFactura2)
QBX_DEFINE_VALUE_MEMBERS(TFactura2)
QBX_DEFINE_RECORD(TGuiaRemision)
QBX_DEFINE_VALUE_MEMBERS(TGuiaRemision)
QBX_DEFINE_RECORD(TCartaPorte)
QBX_DEFINE_VALUE_MEMBERS(TCartaPorte)
QBX_DEFINE_RECORD(TDatDecExtraInfo)
QBX_DEFINE_VALUE_MEMBERS(TDatDecExtraInfo)
QBX_DEFINE_RECORD(TDatDecExtraInfos)
QBX_DEFINE_VALUE_MEMBERS(TDatDecExtraInfos)
QBX_DEFINE_RECORD(TMyInfoField)
QBX_DEFINE_VALUE_MEMBERS(TMyInfoField)

// ---- additional values ----

namespace {

// Splits at CR, LF or CR LF; a final line break adds no empty line.
QStringList splitLines(const QString& text) {
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // Steps over the LF of a CR LF pair so that the two count as one break: "a\r\nb" gives
            // "a" and "b" with no empty line between them.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Ends the last line with CR LF too. As splitLines adds nothing for a final break, splitting and
// joining again keeps the same lines; an empty list gives an empty string.
QString joinLines(const QStringList& lines) {
    QString out;
    for (const QString& l : lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

// Index of the first line whose name (the text before its first "=") equals the
// given one without regard to case; lines without "=" have no name.
qsizetype indexOfName(const QStringList& lines, const QString& name) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        // Spaces count as part of the name: the line "Peso =3" is not found as "Peso".
        if (eq >= 0 && QStringView(lines[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

void TBaseCamposAdic::SetValorCampo(const QString& ACampo, const QString& AValor) {
    QString value = AValor;
    // LF goes first so that CR LF turns into one space: "a\r\nb" becomes "a b", while "a\nb"
    // becomes "ab". A break left in the value would make its rest read back as a separate line.
    value.remove(u'\n');
    value.replace(u'\r', u' ');
    QStringList lines = splitLines(DatosAdicionales);
    const qsizetype at = indexOfName(lines, ACampo);
    // An empty value removes the name instead of storing "name=". The test follows the clean-up,
    // so a value made of LF alone removes it as well.
    if (value.isEmpty()) {
        if (at >= 0)
            lines.removeAt(at);
    } else if (at >= 0) {
        // Replacing in place keeps the order of the lines, but the name takes the caller's
        // spelling: setting "PESO" to 5 over "peso=3" leaves "PESO=5".
        lines[at] = ACampo + u'=' + value;
    } else {
        lines.append(ACampo + u'=' + value);
    }
    DatosAdicionales = joinLines(lines);
}

QString TBaseCamposAdic::ObtieneValorCampo(const QString& ACampo) const {
    if (DatosAdicionales.trimmed().isEmpty())
        return {};
    const QStringList lines = splitLines(DatosAdicionales);
    const qsizetype at = indexOfName(lines, ACampo);
    if (at < 0)
        return {};
    // Cuts after the first "=", so later ones belong to the value: "k=a=b" gives "a=b".
    return lines[at].mid(lines[at].indexOf(u'=') + 1);
}

bool TBaseCamposAdic::ExisteValorCampo(const QString& ACampo) const {
    if (DatosAdicionales.isEmpty())
        return false;
    return indexOfName(splitLines(DatosAdicionales), ACampo) >= 0;
}

void TBaseCamposAdic::EliminaValorCampo(const QString& ACampo) {
    QStringList lines = splitLines(DatosAdicionales);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const qsizetype eq = line.indexOf(u'=');
        // A line without "=" is matched by its whole text here, so a bare "Peso" can be removed
        // although ObtieneValorCampo does not find it.
        const QString name = (eq >= 0 ? line.left(eq) : line).trimmed();
        if (name == ACampo) {
            lines.removeAt(i);
            break;
        }
    }
    // Written back even when nothing matched, which turns lone CR or LF breaks into CR LF.
    DatosAdicionales = joinLines(lines);
}

// ---- declaration ----

TDocumento& TItemDec::AgregaDocumento() {
    return Documentos.emplace_back();
}
TInfoComp& TItemDec::AgregaInfoComp() {
    return InfoComp.emplace_back();
}
TVentaja& TItemDec::AgregaVentaja() {
    return Ventajas.emplace_back();
}
TTribDec& TLiqDec::AgregaTributo() {
    return Tributos.emplace_back();
}

TDocumento& TDatDec::AgregaDocumento() {
    return Documentos.emplace_back();
}
TInfoComp& TDatDec::AgregaInfoComp() {
    return InfoComp.emplace_back();
}
TItemDec& TDatDec::AgregaItem() {
    return Items.emplace_back();
}
TItemMedioTransporte& TDatDec::AgregaItemMedioTransporte() {
    return MediosTransporte.emplace_back();
}
TPagoDec& TDatDec::AgregaPago() {
    return PagoDec.emplace_back();
}

TItemDec* TDatDec::BuscaItem(qint32 ANroItem) {
    for (TItemDec& item : Items)
        if (item.nroItem == ANroItem)
            return &item;
    return nullptr;
}

const TItemDec* TDatDec::BuscaItem(qint32 ANroItem) const {
    for (const TItemDec& item : Items)
        if (item.nroItem == ANroItem)
            return &item;
    return nullptr;
}

// Codes must match exactly, case included. Two matching documents with references 12 and 15 give
// "12,15"; no match gives an empty string.
QString TDatDec::ObtieneRefDocumento(const QString& AcodDocumento) const {
    QStringList refs;
    for (const TDocumento& doc : Documentos)
        if (doc.codDocumento == AcodDocumento)
            refs.append(doc.referencia);
    return refs.join(u',');
}

void TDatDec::AplicaRespuesta(const TDatDecResp& ADatDecResp) {
    // Cleared before the answer is examined, so an answer without a liquidation leaves none here,
    // while IdLiquidacion then keeps its earlier value.
    Liquidacion.reset();
    IdRegistro = ADatDecResp.idDeclaracionRegistrada;
    if (ADatDecResp.Liquidacion) {
        const TLiqDec& answer = *ADatDecResp.Liquidacion;
        IdLiquidacion = answer.externalAppLiqId;
        // Assigned directly: the declaration's flag for Liquidacion does not change.
        TLiqDec& liq = Liquidacion.emplace();
        liq.totalAPagarLiq = answer.totalAPagarLiq;
        liq.totalAGarantizarLiq = answer.totalAGarantizarLiq;
        liq.externalAppLiqId = answer.externalAppLiqId;
        QList<TTribDec> tributes;
        tributes.reserve(answer.Tributos.size());
        for (const TTribDec& t : answer.Tributos) {
            TTribDec& copy = tributes.emplace_back();
            copy.Setconcepto(t.concepto);
            copy.SettipoObligacion(t.tipoObligacion);
            copy.importe = t.importe;
        }
        liq.SetTributos(std::move(tributes));
    }
    // Items the answer does not mention keep their liquidation, an item answered without one loses
    // it, and an answered number unknown to the declaration is skipped.
    for (const TItemDec& answerItem : ADatDecResp.Items) {
        TItemDec* item = BuscaItem(answerItem.nroItem);
        if (!item)
            continue;
        item->Liquidacion.reset();
        if (!answerItem.Liquidacion)
            continue;
        const TLiqItemDec& answer = *answerItem.Liquidacion;
        TLiqItemDec liq;
        liq.valorAduana = answer.valorAduana;
        liq.valorAduanaAjus = answer.valorAduanaAjus;
        liq.valorAduanaAjusImp = answer.valorAduanaAjusImp;
        QList<TItemTribDec> tributes;
        tributes.reserve(answer.Tributos.size());
        for (const TItemTribDec& t : answer.Tributos) {
            TItemTribDec& copy = tributes.emplace_back();
            copy.Setconcepto(t.concepto);
            copy.SettipoObligacion(t.tipoObligacion);
            copy.baseImponible = t.baseImponible;
            copy.tasa = t.tasa;
            copy.importe = t.importe;
        }
        liq.SetTributos(std::move(tributes));
        // Filled as a local first and moved in when complete. Unlike the declaration's own
        // liquidation above, this one goes through the setter.
        item->SetLiquidacion(std::move(liq));
    }
}
