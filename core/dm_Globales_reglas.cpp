// TdmGlobales hands the shared customs rules and the copies of records to the free functions that
// implement them, filling in what the rules read from the settings and the catalog.

#include "dm_Globales.h"

#include "Globales_Busquedas.h"
#include "Globales_Clonas.h"
#include "Globales_ComparaMan.h"
#include "Globales_Derivados.h"
#include "Globales_Reglas.h"
#include "Globales_Sumas.h"

using namespace qbx;

// Takes a fresh copy of the settings at each call, so a document created after a change in the
// options uses the new values, while an object already handed out keeps the old ones.
qbx::DerivedDocSettings TdmGlobales::AjustesDocumentosDerivados() const {
    DerivedDocSettings ajustes;
    ajustes.UserId = UserId;
    ajustes.Rtn = Rtn;
    ajustes.IncluirDADVA = IncluirDADVA;
    ajustes.IncluirVIN = IncluirVIN;
    ajustes.TxtVIN = TxtVIN;
    ajustes.IncluirCHASIS = IncluirCHASIS;
    ajustes.TxtCHASIS = TxtCHASIS;
    ajustes.IncluirMOTOR = IncluirMOTOR;
    ajustes.TxtMOTOR = TxtMOTOR;
    ajustes.IncluirCILIN = IncluirCILIN;
    ajustes.TxtCILIN = TxtCILIN;
    ajustes.IncluirCOMB = IncluirCOMB;
    ajustes.TxtCOMB = TxtCOMB;
    // The lookup captures this, so the returned settings must not be used after the TdmGlobales is
    // gone. The catalog is requested only when a code is looked up; filling the settings does not
    // need it.
    ajustes.ObtieneUnidadEstadistica = [this](const QString& codigo) {
        return catalogoReglas().BuscaUnidadEstadistica(codigo);
    };
    return ajustes;
}

// The single access point to the catalog for the lookups in this class. It has to be supplied
// before the first of them runs.
ICatalogoReglas& TdmGlobales::catalogoReglas() const {
    // qFatal ends the program, so the dereference below is never reached with a null pointer.
    if (!FCatalogoReglas)
        qFatal("TdmGlobales: ICatalogoReglas no fue entregado al arrancar el programa");
    return *FCatalogoReglas;
}

bool TdmGlobales::EsCondEntregaConFleteYSeguro(const QString& ACondicion) const {
    // The qbx:: prefix is required in these forwarding methods: an unqualified name would find the
    // member of the same name first, and the method would call itself without end. The using
    // directive above does not change that.
    return qbx::EsCondEntregaConFleteYSeguro(ACondicion);
}
bool TdmGlobales::EsCondEntregaConFlete(const QString& ACondicion) const {
    return qbx::EsCondEntregaConFlete(ACondicion);
}
// The two overloads differ only in the record type, and the argument decides which free function
// runs. Both work on the caller's record, not on a copy.
void TdmGlobales::AplicaCondEntrega(TDatDec& DatDec) const {
    qbx::AplicaCondEntrega(DatDec);
}
void TdmGlobales::AplicaCondEntrega(TDecVal& ADecVal) const {
    qbx::AplicaCondEntrega(ADecVal);
}
void TdmGlobales::RecalculaDetValorAdu(TFactura& AFactura) const {
    qbx::RecalculaDetValorAdu(AFactura);
}

// Both pointers are passed on unchecked, so what a null does is decided by the free function and
// not here. The same holds for AplicaRegimenTItemDec.
void TdmGlobales::AplicaRegimenTDatDec(const QString& regimen, TDatDec* DatDec, const TDefDatDec* DefDatDec) const {
    qbx::AplicaRegimenTDatDec(regimen, DatDec, DefDatDec);
}

void TdmGlobales::AplicaRegimenTItemDec(TItemDec* ItemDec, const TDefItemDec* DefItemDec) const {
    qbx::AplicaRegimenTItemDec(ItemDec, DefItemDec);
}

// Only Destino can change; Fuente is taken as const, and AAcumularDesc goes through untouched.
void TdmGlobales::SumaTItemDec(TItemDec& Destino, const TItemDec& Fuente, bool AAcumularDesc) const {
    qbx::SumaTItemDec(Destino, Fuente, AAcumularDesc);
}

// The rounding rule does not know this class, so it receives the two things it needs from it: the
// current FTipoMan and a way to search the catalog. The list is passed by reference and is
// adjusted in place.
void TdmGlobales::RodendeaValoresTributos(QList<TTribDec>& Tributos, double TotPagar) const {
    CasillasTributo casillas;
    casillas.TipoMan = FTipoMan;
    // Captures this but is used only during the call below, as long as the rule does not keep a
    // copy of casillas. The catalog must have been supplied if the rule performs a lookup.
    casillas.BuscaCasillaConceptoTax = [this](const QString& value, const QString& arancel, int tasa,
                                              const QString& medio) {
        return catalogoReglas().BuscaCasillaConceptoTax(value, arancel, tasa, medio);
    };
    qbx::RodendeaValoresTributos(Tributos, TotPagar, casillas);
}

void TdmGlobales::SorteaDatDecs(QList<TDatDec>& ADatDecs) const {
    qbx::SorteaDatDecs(ADatDecs);
}

// The result is optional, so callers have to test it before using the declaration. The flags go on
// in the same order; five adjacent bool parameters mean the compiler would not notice two of them
// swapped.
std::optional<TDatDec> TdmGlobales::CreaDecdeDecVal(const TDecVal* DecVal, const QString& Tipo, bool AGenDocDVA,
                                                    bool ProrrateaF, bool ProrrateaS, bool ProrrateaO,
                                                    bool AConcatenaDescCaract) const {
    return qbx::CreaDecdeDecVal(DecVal, Tipo, AGenDocDVA, ProrrateaF, ProrrateaS, ProrrateaO, AConcatenaDescCaract,
                                AjustesDocumentosDerivados());
}

// DatDec is the caller's own declaration and can be changed by the call; the bool returned is the
// free function's answer, passed on as it is.
bool TdmGlobales::ProrrateaItemsDec(QChar Campo, TDatDec& DatDec, double Base, double Monto) const {
    return qbx::ProrrateaItemsDec(Campo, DatDec, Base, Monto);
}

// As with CreaDecdeDecVal, the settings are collected anew for the call and the result may be
// empty.
std::optional<TDatDec> TdmGlobales::CreaDecdeMan(const TDatMan* DatMan, const QString& Tipo) const {
    return qbx::CreaDecdeMan(DatMan, Tipo, AjustesDocumentosDerivados());
}

// This conversion takes the derived-document settings, so the options for vehicle texts and the
// like are available to it; the DTI conversion below works from the item alone.
TItemDecValor TdmGlobales::CreaItemValdeItemDec(const TItemDec& AItemDec) const {
    return qbx::CreaItemValdeItemDec(AItemDec, AjustesDocumentosDerivados());
}

TItemDtiDB TdmGlobales::CreaItemDTIdeItemDec(const TItemDec& AItemDec) const {
    return qbx::CreaItemDTIdeItemDec(AItemDec);
}
void TdmGlobales::LimpiaImagenesDatDec(TDatDec& ADatDec) const {
    qbx::LimpiaImagenesDatDec(ADatDec);
}
void TdmGlobales::LimpiaDocumentos(TDatMan& ADatMan) const {
    qbx::LimpiaDocumentos(ADatMan);
}

// The outcome is delivered through RespuestaMan, which the caller provides; the two manifests are
// const and stay unchanged.
void TdmGlobales::ComparaManifiestos(const TDatMan* DatManLocal, const TDatMan* DatManDUXEL,
                                     TRespuestaMan& RespuestaMan) const {
    qbx::ComparaManifiestos(DatManLocal, DatManDUXEL, RespuestaMan);
}

// The result is a raw pointer: test it for null, and do not keep it beyond the life of InfoComps
// or across a change to that list.
const TInfoComp* TdmGlobales::ExisteInfoComp(const QList<TInfoComp>& InfoComps, const QString& codDatoComp) const {
    return qbx::ExisteInfoComp(InfoComps, codDatoComp);
}

// Both totals come back through the reference parameters, so variables passed in should not hold
// figures the caller still needs.
void TdmGlobales::ObtieneTotalesTitulos(const QList<TTitulo>& Titulos, qint32& TotalBultos, double& TotalPeso) const {
    qbx::ObtieneTotalesTitulos(Titulos, TotalBultos, TotalPeso);
}

// The copies come back by value and the source is const, so the caller owns the result. Full is
// handed to the free function, which decides how much is copied.
TDatDec TdmGlobales::ClonaTDatDec(const TDatDec& ADatDec, bool Full) const {
    return qbx::ClonaTDatDec(ADatDec, Full);
}
// Not a copy of like to like: it takes a TDatDec and returns a TRecDec.
TRecDec TdmGlobales::ClonaTRecDec(const TDatDec& ADatDec) const {
    return qbx::ClonaTRecDec(ADatDec);
}
TItemDec TdmGlobales::ClonaTItemDec(const TItemDec& AItemDec, bool Full) const {
    return qbx::ClonaTItemDec(AItemDec, Full);
}
TLiqItemDec TdmGlobales::ClonaTLiqItemDec(const TLiqItemDec& ALiqItemDec) const {
    return qbx::ClonaTLiqItemDec(ALiqItemDec);
}
TItemTribDec TdmGlobales::ClonaTItemTribDec(const TItemTribDec& AItemTribDec) const {
    return qbx::ClonaTItemTribDec(AItemTribDec);
}
TVentaja TdmGlobales::ClonaTVentaja(const TVentaja& AVentaja) const {
    return qbx::ClonaTVentaja(AVentaja);
}
TDocumento TdmGlobales::ClonaTDocumento(const TDocumento& ADocumento) const {
    return qbx::ClonaTDocumento(ADocumento);
}
TDocumentoItem TdmGlobales::ClonaTDocumentoItem(const TDocumentoItem& ADocumentoItem) const {
    return qbx::ClonaTDocumentoItem(ADocumentoItem);
}
TInfoComp TdmGlobales::ClonaTInfoComp(const TInfoComp& AInfoComp) const {
    return qbx::ClonaTInfoComp(AInfoComp);
}
TItemMedioTransporte TdmGlobales::ClonaTItemMedioTransporte(const TItemMedioTransporte& AItemMedioTransporte) const {
    return qbx::ClonaTItemMedioTransporte(AItemMedioTransporte);
}
TLineaBultoDec TdmGlobales::ClonaTLineaBultoDec(const TLineaBultoDec& ALineaBultoDec) const {
    return qbx::ClonaTLineaBultoDec(ALineaBultoDec);
}
TPagoDec TdmGlobales::ClonaTPagoDec(const TPagoDec& APagoDec) const {
    return qbx::ClonaTPagoDec(APagoDec);
}
TTribDec TdmGlobales::ClonaTTribDec(const TTribDec& ATribDec) const {
    return qbx::ClonaTTribDec(ATribDec);
}
TMensajeDec TdmGlobales::ClonaTMensajeDec(const TMensajeDec& AMensajeDec) const {
    return qbx::ClonaTMensajeDec(AMensajeDec);
}
// Like ClonaTDatDec and ClonaTItemDec, this one has a flag for the extent of the copy; callers
// have to choose it, while the other copy methods offer no choice.
TDecVal TdmGlobales::ClonaTDecVal(const TDecVal& ADecVal, bool AFull) const {
    return qbx::ClonaTDecVal(ADecVal, AFull);
}
TProveedor TdmGlobales::ClonaTProvedor(const TProveedor& AProveedor) const {
    return qbx::ClonaTProvedor(AProveedor);
}
TFactura TdmGlobales::ClonaTFactura(const TFactura& AFactura) const {
    return qbx::ClonaTFactura(AFactura);
}
TItemDecValor TdmGlobales::ClonaTItemDecValor(const TItemDecValor& AItemDecValor) const {
    return qbx::ClonaTItemDecValor(AItemDecValor);
}
TItemPoliza TdmGlobales::ClonaTItemPoliza(const TItemPoliza& AItemPoliza) const {
    return qbx::ClonaTItemPoliza(AItemPoliza);
}
TDatMan TdmGlobales::ClonaTDatMan(const TDatMan& ADatMan) const {
    return qbx::ClonaTDatMan(ADatMan);
}
TTitulo TdmGlobales::ClonaTTitulo(const TTitulo& ATitulo) const {
    return qbx::ClonaTTitulo(ATitulo);
}
TLinea TdmGlobales::ClonaTLinea(const TLinea& ALinea) const {
    return qbx::ClonaTLinea(ALinea);
}
TContenedor TdmGlobales::ClonaTContenedor(const TContenedor& AContenedor) const {
    return qbx::ClonaTContenedor(AContenedor);
}
TItemDti TdmGlobales::ClonaTItemDti(const TItemDti& AItemDti) const {
    return qbx::ClonaTItemDti(AItemDti);
}
// TItemDti and TItemDtiDB are separate types with separate copy functions, as are the two
// TLineaBultoDti types below, so a change to one copy function does not carry over to its
// counterpart.
TItemDtiDB TdmGlobales::ClonaTItemDtiDB(const TItemDtiDB& AItemDtiDB) const {
    return qbx::ClonaTItemDtiDB(AItemDtiDB);
}
TLineaBultoDti TdmGlobales::ClonaTLineaBultoDti(const TLineaBultoDti& ALineaBultoDti) const {
    return qbx::ClonaTLineaBultoDti(ALineaBultoDti);
}
TLineaBultoDtiDB TdmGlobales::ClonaTLineaBultoDtiDB(const TLineaBultoDtiDB& ALineaBultoDtiDB) const {
    return qbx::ClonaTLineaBultoDtiDB(ALineaBultoDtiDB);
}
TItemDocCargaDocImagenes TdmGlobales::ClonaTItemDocCargaDocImagenes(const TItemDocCargaDocImagenes& AItemDoc) const {
    return qbx::ClonaTItemDocCargaDocImagenes(AItemDoc);
}
