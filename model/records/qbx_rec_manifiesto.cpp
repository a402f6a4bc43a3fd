/*
 * Holds the out-of-line code of the manifest records and two operations on TDatMan: finding a
 * title by its number and filling the titles' declaracionExpo from another manifest. The second
 * uses the first for its lookup, so both match titles without regard to case.
 */
#include "qbx_rec_manifiesto.h"

#include <utility>

// Each line has to agree with its struct: TDatMan gets no value-members line because it declares
// none, and TRespuestaMan uses the _BASE form to name the base it derives from.
QBX_DEFINE_RECORD(TRegistroMan)
QBX_DEFINE_VALUE_MEMBERS(TRegistroMan)
QBX_DEFINE_RECORD(TItemCorr)
QBX_DEFINE_VALUE_MEMBERS(TItemCorr)
QBX_DEFINE_RECORD(TLinea)
QBX_DEFINE_VALUE_MEMBERS(TLinea)
QBX_DEFINE_RECORD(TContenedor)
QBX_DEFINE_VALUE_MEMBERS(TContenedor)
QBX_DEFINE_RECORD(TTitulo)
QBX_DEFINE_VALUE_MEMBERS(TTitulo)
QBX_DEFINE_RECORD(TDatMan)
QBX_DEFINE_RECORD(TPresMan)
QBX_DEFINE_VALUE_MEMBERS(TPresMan)
QBX_DEFINE_RECORD(TCaratula)
QBX_DEFINE_VALUE_MEMBERS(TCaratula)
QBX_DEFINE_RECORD(TCorrMan)
QBX_DEFINE_VALUE_MEMBERS(TCorrMan)
QBX_DEFINE_RECORD(TRetMan)
QBX_DEFINE_VALUE_MEMBERS(TRetMan)
QBX_DEFINE_RECORD(TItemAsoDecTit)
QBX_DEFINE_VALUE_MEMBERS(TItemAsoDecTit)
QBX_DEFINE_RECORD(TAsoDecTit)
QBX_DEFINE_VALUE_MEMBERS(TAsoDecTit)
QBX_DEFINE_RECORD(TDatManResp)
QBX_DEFINE_VALUE_MEMBERS(TDatManResp)
QBX_DEFINE_RECORD(TPresManResp)
QBX_DEFINE_VALUE_MEMBERS(TPresManResp)
QBX_DEFINE_RECORD(TCorrManResp)
QBX_DEFINE_VALUE_MEMBERS(TCorrManResp)
QBX_DEFINE_RECORD(TLineaReem)
QBX_DEFINE_VALUE_MEMBERS(TLineaReem)
QBX_DEFINE_RECORD(TTituloReem)
QBX_DEFINE_VALUE_MEMBERS(TTituloReem)
QBX_DEFINE_RECORD(TDatReem)
QBX_DEFINE_VALUE_MEMBERS(TDatReem)
QBX_DEFINE_RECORD(TDatReemResp)
QBX_DEFINE_VALUE_MEMBERS(TDatReemResp)
QBX_DEFINE_RECORD(TLineaLds)
QBX_DEFINE_VALUE_MEMBERS(TLineaLds)
QBX_DEFINE_RECORD(TTituloLds)
QBX_DEFINE_VALUE_MEMBERS(TTituloLds)
QBX_DEFINE_RECORD(TRetLds)
QBX_DEFINE_VALUE_MEMBERS(TRetLds)
QBX_DEFINE_RECORD(TRetLdsResp)
QBX_DEFINE_VALUE_MEMBERS(TRetLdsResp)
QBX_DEFINE_RECORD_BASE(TRespuestaMan, TRespuestaBase)
QBX_DEFINE_VALUE_MEMBERS(TRespuestaMan)

const TTitulo* TDatMan::BuscaTitulo(const QString& ANroTitulo) const {
    // Both sides are upper-cased, so ab-1 finds AB-1, but spaces are not trimmed.
    const QString wanted = ANroTitulo.toUpper();
    for (const TTitulo& t : Titulos)
        if (t.nroTitulo.toUpper() == wanted)
            return &t;
    // Reached for an empty list too, so callers have to test for null.
    return nullptr;
}

TTitulo* TDatMan::BuscaTitulo(const QString& ANroTitulo) {
    // as_const selects the const overload; a plain call would pick this one again and recurse
    // without end.
    return const_cast<TTitulo*>(std::as_const(*this).BuscaTitulo(ANroTitulo));
}

void TDatMan::AsignadeclaracionExpo(const TDatMan& ADatMan) {
    for (TTitulo& t : Titulos) {
        // Tested first because "*" is not blank, and the next test would keep it as a title's own
        // value.
        if (t.declaracionExpo == QLatin1String("*")) {
            t.SetdeclaracionExpo(QString());
            continue;
        }
        // Only a blank value, or the placeholder in upper or lower case, goes on to the lookup.
        if (!t.declaracionExpo.trimmed().isEmpty() && t.declaracionExpo.toUpper() != QLatin1String("TITULO-ANTICIPADO"))
            continue;
        // A title that ADatMan lacks keeps what it had; for one that is found, the other value is
        // copied even when it is empty.
        if (const TTitulo* other = ADatMan.BuscaTitulo(t.nroTitulo))
            t.SetdeclaracionExpo(other->declaracionExpo);
    }
}
