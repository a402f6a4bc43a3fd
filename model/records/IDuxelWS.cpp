/*
 * Defines the customs records and adds the behaviour their field lists cannot express. Extra
 * values live in one text, DatosAdicionales, as "name=value" lines: reads split it and look the
 * name up, while changes split it, edit the list and write the whole text back. The declaration
 * methods append children, find items by number and copy the amounts of a service answer into an
 * existing declaration. The manifest methods find titles by number and carry export declarations
 * over from another manifest, and one answer type can be built straight from an error text.
 */
#include "IDuxelWS.h"

#include <QStringList>

#include <utility>

// A record that extends another one uses the _BASE form, which also names the base, as TItemDec
// does with TBaseCamposAdic.
QBX_DEFINE_RECORD(TBaseCamposAdic)
QBX_DEFINE_RECORD(TOperacionDec)
QBX_DEFINE_RECORD(TCaratulaDec)
QBX_DEFINE_RECORD(TDocumento)
QBX_DEFINE_RECORD(TInfoComp)
QBX_DEFINE_RECORD(TLineaBultoDec)
QBX_DEFINE_RECORD(TBultoDec)
QBX_DEFINE_RECORD(TVentaja)
QBX_DEFINE_RECORD(TItemTribDec)
QBX_DEFINE_RECORD(TLiqItemDec)
QBX_DEFINE_RECORD_BASE(TItemDec, TBaseCamposAdic)
QBX_DEFINE_RECORD(TItemMedioTransporte)
QBX_DEFINE_RECORD(TMensajeDec)
QBX_DEFINE_RECORD(TTribDec)
QBX_DEFINE_RECORD(TLiqDec)
QBX_DEFINE_RECORD(TPagoDec)
QBX_DEFINE_RECORD_BASE(TDatDec, TBaseCamposAdic)
QBX_DEFINE_RECORD(TFactura2)
QBX_DEFINE_RECORD(TGuiaRemision)
QBX_DEFINE_RECORD(TCartaPorte)
QBX_DEFINE_RECORD(TDatDecExtraInfo)
QBX_DEFINE_RECORD(TDatDecExtraInfos)
QBX_DEFINE_RECORD(TMyInfoField)
QBX_DEFINE_RECORD(TInfoFact)
QBX_DEFINE_RECORD(TDetValorAdu)
QBX_DEFINE_RECORD(TItemDecValor)
QBX_DEFINE_RECORD(TFactura)
QBX_DEFINE_RECORD(TProveedor)
QBX_DEFINE_RECORD(TDecVal)
QBX_DEFINE_RECORD(TRecDec)
QBX_DEFINE_RECORD(TAnuSolr)
QBX_DEFINE_RECORD(TSolCan)
QBX_DEFINE_RECORD(TDocumentoItem)
QBX_DEFINE_RECORD(TAsocDoc)
QBX_DEFINE_RECORD(TRetDec)
QBX_DEFINE_RECORD(TDuaZolIn)
QBX_DEFINE_RECORD(TEvtDua)
QBX_DEFINE_RECORD(TRetNomenc)
QBX_DEFINE_RECORD(TRetCtz)
QBX_DEFINE_RECORD(TItemDVAAsoc)
QBX_DEFINE_RECORD(TDVAAsoDUA)
QBX_DEFINE_RECORD(TMensajeError)
QBX_DEFINE_RECORD(TDatErr)
QBX_DEFINE_RECORD(TTrnPend)
QBX_DEFINE_RECORD(TRespuestaBase)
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
QBX_DEFINE_RECORD(TBaseJSON)
QBX_DEFINE_RECORD(TItemEtiquetaCargaDocImagenes)
QBX_DEFINE_RECORD(TItemImage)
QBX_DEFINE_RECORD(TItemDocCargaDocImagenes)
QBX_DEFINE_RECORD_BASE(TConsCargaDocImagenesResp, TBaseJSON)
QBX_DEFINE_RECORD(TCargaDocAsociaEtiquetasResp)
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
QBX_DEFINE_RECORD(TRegistroMan)
QBX_DEFINE_RECORD(TItemCorr)
QBX_DEFINE_RECORD(TLinea)
QBX_DEFINE_RECORD(TContenedor)
QBX_DEFINE_RECORD(TTitulo)
QBX_DEFINE_RECORD(TDatMan)
QBX_DEFINE_RECORD(TPresMan)
QBX_DEFINE_RECORD(TCaratula)
QBX_DEFINE_RECORD(TCorrMan)
QBX_DEFINE_RECORD(TRetMan)
QBX_DEFINE_RECORD(TItemAsoDecTit)
QBX_DEFINE_RECORD(TAsoDecTit)
QBX_DEFINE_RECORD(TDatManResp)
QBX_DEFINE_RECORD(TPresManResp)
QBX_DEFINE_RECORD(TCorrManResp)
QBX_DEFINE_RECORD(TDatReemResp)
QBX_DEFINE_RECORD(TLineaLds)
QBX_DEFINE_RECORD(TTituloLds)
QBX_DEFINE_RECORD(TRetLdsResp)
QBX_DEFINE_RECORD_BASE(TConsCargaManImagenesResp, TBaseJSON)
QBX_DEFINE_RECORD_BASE(TRespuestaMan, TRespuestaBase)
QBX_DEFINE_RECORD_BASE(TItemMedioTransporteDTI, TItemMedioTransporte)
QBX_DEFINE_RECORD(TRetMTraResp)
QBX_DEFINE_RECORD(TCorMTraResp)
QBX_DEFINE_RECORD(TItemDti)
QBX_DEFINE_RECORD(TLineaBultoDti)
QBX_DEFINE_RECORD(TBultoDti)
QBX_DEFINE_RECORD(TDatDti)
QBX_DEFINE_RECORD(TAnulTrn)
QBX_DEFINE_RECORD(TItemTras)
QBX_DEFINE_RECORD(TTituloTras)
QBX_DEFINE_RECORD(TSolTras)
QBX_DEFINE_RECORD(TDatDtiResp)
QBX_DEFINE_RECORD(TSolTrasResp)
QBX_DEFINE_RECORD(TAnulTrnResp)
QBX_DEFINE_RECORD(TRcieDtiResp)
QBX_DEFINE_RECORD(TRetMTDtiResp)
QBX_DEFINE_RECORD(TRetNTraResp)
QBX_DEFINE_RECORD(TGenSttResp)
QBX_DEFINE_RECORD(TConsCargaDocImagenes)
QBX_DEFINE_RECORD(TConsCargaManImagenes)
QBX_DEFINE_RECORD(TCargaDocAsociaEtiquetas)
QBX_DEFINE_RECORD(TLineaIngDep)
QBX_DEFINE_RECORD(TTituloIngDep)
QBX_DEFINE_RECORD(TIngDep)
QBX_DEFINE_RECORD(TIngDea)
QBX_DEFINE_RECORD(TLineaSalDep)
QBX_DEFINE_RECORD(TDocumentoSalDep)
QBX_DEFINE_RECORD(TTransportista)
QBX_DEFINE_RECORD(TSalDep)
QBX_DEFINE_RECORD(TSalDea)
QBX_DEFINE_RECORD(TLineaSolReenv)
QBX_DEFINE_RECORD(TTituloSolReenv)
QBX_DEFINE_RECORD(TSolReenv)
QBX_DEFINE_RECORD(TLineaAvFalDep)
QBX_DEFINE_RECORD(TTituloAvFalDep)
QBX_DEFINE_RECORD(TAvFalDep)
QBX_DEFINE_RECORD(TLineaSolTDep)
QBX_DEFINE_RECORD(TSolTDep)
QBX_DEFINE_RECORD(TLineaReem)
QBX_DEFINE_RECORD(TTituloReem)
QBX_DEFINE_RECORD(TDatReem)
QBX_DEFINE_RECORD(TRetLds)
QBX_DEFINE_RECORD(TConsMdua)
QBX_DEFINE_RECORD(TLineaIngDepResp)
QBX_DEFINE_RECORD(TIngDepResp)
QBX_DEFINE_RECORD(TSalDepResp)
QBX_DEFINE_RECORD(TSolReenvResp)
QBX_DEFINE_RECORD(TLineaAvFalDepResp)
QBX_DEFINE_RECORD(TAvFalDepResp)
QBX_DEFINE_RECORD(TIngDeaResp)
QBX_DEFINE_RECORD(TSalDeaResp)
QBX_DEFINE_RECORD(TSolTDepResp)
QBX_DEFINE_RECORD(TLineaRetLbs)
QBX_DEFINE_RECORD(TTituloRetLbs)
QBX_DEFINE_RECORD(TRetLbsResp)
QBX_DEFINE_RECORD_BASE(TRespuestaDep, TRespuestaBase)
QBX_DEFINE_RECORD(TRetMTra)
QBX_DEFINE_RECORD(TCorMTra)
QBX_DEFINE_RECORD_BASE(TRespuestaDti, TRespuestaBase)

// ---- additional values ----

namespace {

// Splits at CR, LF or CR LF; a final line break adds no empty line.
QStringList splitLines(const QString& text) {
    // With "A=1\r\nB=2\r\n" the CR at index 3 yields "A=1", the LF is skipped and start becomes 5,
    // so the result is two lines. Two breaks in a row do give an empty line between them.
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // Only text after the last break is left here; when the input ends in a break, start equals n
    // and nothing is added.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Ends every line, the last included, with CR LF. splitLines drops that final break again, so
// repeated edits do not pile up empty lines, and an empty list gives an empty text.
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
        // The test for eq comes first because -1 is no valid length for left(). The name is
        // compared untrimmed: "Peso=5" answers to "PESO", but "Peso =5" does not.
        if (eq >= 0 && QStringView(lines[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

// Adds, replaces or removes one extra value. An empty value removes the line, so this method
// stores no "name=" line without a value.
void TBaseCamposAdic::SetValorCampo(const QString& ACampo, const QString& AValor) {
    QString value = AValor;
    // A line break inside the value would split the entry in two when the text is next read. LF is
    // dropped and CR becomes a space, so "a\r\nb" is stored as "a b", while "a\nb" becomes "ab".
    value.remove(u'\n');
    value.replace(u'\r', u' ');
    QStringList lines = splitLines(DatosAdicionales);
    const qsizetype at = indexOfName(lines, ACampo);
    if (value.isEmpty()) {
        if (at >= 0)
            lines.removeAt(at);
    } else if (at >= 0) {
        // The line keeps its place but takes the caller's spelling of the name: setting "PESO" to
        // 7 turns "Peso=5" into "PESO=7".
        lines[at] = ACampo + u'=' + value;
    } else {
        lines.append(ACampo + u'=' + value);
    }
    // Written back even when nothing was found to remove, so lone CR or LF breaks become CR LF as
    // well.
    DatosAdicionales = joinLines(lines);
}

// Returns an empty string both for a missing name and for a name stored with nothing after the
// "="; ExisteValorCampo tells the two apart.
QString TBaseCamposAdic::ObtieneValorCampo(const QString& ACampo) const {
    if (DatosAdicionales.trimmed().isEmpty())
        return {};
    const QStringList lines = splitLines(DatosAdicionales);
    const qsizetype at = indexOfName(lines, ACampo);
    if (at < 0)
        return {};
    // Cuts at the first "=" only, so a value may hold more of them: "A=B=C" gives "B=C" for "A".
    return lines[at].mid(lines[at].indexOf(u'=') + 1);
}

bool TBaseCamposAdic::ExisteValorCampo(const QString& ACampo) const {
    if (DatosAdicionales.isEmpty())
        return false;
    return indexOfName(splitLines(DatosAdicionales), ACampo) >= 0;
}

// Matches differently from the other lookups: case matters, blanks around the line and the name
// are ignored, and a line without "=" counts as a name. " Peso =5" is removed for "Peso" but not
// for "PESO".
void TBaseCamposAdic::EliminaValorCampo(const QString& ACampo) {
    QStringList lines = splitLines(DatosAdicionales);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const qsizetype eq = line.indexOf(u'=');
        const QString name = (eq >= 0 ? line.left(eq) : line).trimmed();
        if (name == ACampo) {
            lines.removeAt(i);
            // Only the first match goes; a later line of the same name stays and becomes the one
            // found next.
            break;
        }
    }
    DatosAdicionales = joinLines(lines);
}

// ---- declaration ----

TDocumento& TItemDec::AgregaDocumento() {
    // The caller fills the new element through the returned reference. Use it before adding
    // another to the same list, since growth can move the elements; this holds for the other
    // Agrega methods too.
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

// Gives the first item with that number, or null when there is none. The pointer refers to the
// element inside Items, so changes through it reach the declaration, and it must not outlive a
// change to the list.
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

// Joins the references of every document with exactly this code, in list order. Duplicates and
// empty references are kept, so "A", "" and "B" give "A,,B"; no match gives an empty string.
QString TDatDec::ObtieneRefDocumento(const QString& AcodDocumento) const {
    QStringList refs;
    for (const TDocumento& doc : Documentos)
        if (doc.codDocumento == AcodDocumento)
            refs.append(doc.referencia);
    return refs.join(u',');
}

// Takes the registration id and the settlement amounts from an answer. The other data of the
// declaration and its items stays as it was.
void TDatDec::AplicaRespuesta(const TDatDecResp& ADatDecResp) {
    // Cleared first, so an answer without a settlement leaves none behind; IdLiquidacion, however,
    // keeps its earlier value in that case.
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
        // The tributes are rebuilt one by one, taking over only the fields named here.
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
    // Items are paired by nroItem, not by position. An answer item with an unknown number is
    // skipped, and a declaration item the answer does not mention keeps its settlement.
    for (const TItemDec& answerItem : ADatDecResp.Items) {
        TItemDec* item = BuscaItem(answerItem.nroItem);
        if (!item)
            continue;
        // Cleared before the test below, so an item that is answered without a settlement loses
        // its old one.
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
        // Unlike the declaration's own settlement above, this one goes through the setter.
        item->SetLiquidacion(std::move(liq));
    }
}

// ---- manifest ----

const TTitulo* TDatMan::BuscaTitulo(const QString& ANroTitulo) const {
    // Both sides are upper-cased, so case does not matter, but blanks do. The first matching title
    // wins.
    const QString wanted = ANroTitulo.toUpper();
    for (const TTitulo& t : Titulos)
        if (t.nroTitulo.toUpper() == wanted)
            return &t;
    return nullptr;
}

TTitulo* TDatMan::BuscaTitulo(const QString& ANroTitulo) {
    // std::as_const selects the const overload; without it this method would call itself without
    // end.
    return const_cast<TTitulo*>(std::as_const(*this).BuscaTitulo(ANroTitulo));
}

// Fills in the export declaration of each title from the title of the same number in ADatMan.
// Titles that already name a declaration of their own are left alone.
void TDatMan::AsignadeclaracionExpo(const TDatMan& ADatMan) {
    for (TTitulo& t : Titulos) {
        // A "*" asks for an empty value: it is cleared and the title is not looked up in this
        // call. A later call finds it empty and may fill it.
        if (t.declaracionExpo == QLatin1String("*")) {
            t.SetdeclaracionExpo(QString());
            continue;
        }
        // Only a blank value or the "TITULO-ANTICIPADO" placeholder, in upper or lower case, may
        // be replaced.
        if (!t.declaracionExpo.trimmed().isEmpty() && t.declaracionExpo.toUpper() != QLatin1String("TITULO-ANTICIPADO"))
            continue;
        // Without a counterpart the title keeps what it had, the placeholder included.
        if (const TTitulo* other = ADatMan.BuscaTitulo(t.nroTitulo))
            t.SetdeclaracionExpo(other->declaracionExpo);
    }
}

// ---- answers ----

TRespuestaVarias::TRespuestaVarias(const QString& AErrMsg) {
    // Wraps the text as the single message, with code "000", so callers read it from DatErr as
    // they would an error in a service answer.
    TMensajeError msg;
    msg.SetcodError(QStringLiteral("000"));
    msg.Setdescripcion(AErrMsg);
    TDatErr err;
    err.SetMensages({msg});
    SetDatErr(std::move(err));
}
