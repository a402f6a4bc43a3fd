/*
 * Copies records by value, marks the copy's fields as assigned and then resets those its class
 * must not carry. Records that hold lists pass the elements through the copy function of the
 * element's class, so copying a declaration, a value declaration or a manifest works its way down
 * the tree. Declaration items and their settlement lines go through JSON instead. The
 * rectification request is built from a full declaration copy, whose parts are then moved out.
 */
#include "Globales_Clonas.h"

#include "qbx_recordfields.h"

namespace qbx {

namespace {

// Works on a private copy, so the flags of the source stay as they were. Functions that drop
// fields do so after this call, when the copy still equals its source.
template <class T> T copyAssigned(const T& source) {
    T copy = source;
    markAssigned(copy);
    return copy;
}

// Each element of a copied list goes through its own class's copy, so that the
// element's own exceptions hold inside a larger document too.
template <class T, class Clone> void cloneEach(QList<T>& list, Clone clone) {
    // Iterating by non-const reference detaches the implicitly shared QList, so the source's
    // elements are not overwritten. Order and length stay the same.
    for (T& element : list)
        element = clone(element);
}

} // namespace

TDatDec ClonaTDatDec(const TDatDec& ADatDec, bool Full) {
    TDatDec copy = copyAssigned(ADatDec);
    resetFields(copy, {"IdMensaje", "Operacion"});
    if (!Full)
        resetFields(copy, {"Liquidacion"});
    // The descriptions are looked up again from the codes; the transit destination,
    // the route and the export fields are kept, since the editors save the copy.
    if (copy.Caratula)
        resetFields(*copy.Caratula, {"dregimen", "daduana", "daduanaIngSal", "dpaisOrigen", "dpaisProcDestino",
                                     "dcondicionEntrega", "ddepAlmacenamiento", "daduanaTransitoDest",
                                     "ddepositoTransitoDest", "drutaTransito", "dFormaPago", "dPaisDestino"});
    // The packages block is optional and is only dereferenced when present.
    if (copy.Bultos) {
        resetFields(*copy.Bultos, {"AnioId", "NroId", "IdSolicitud"});
        cloneEach(copy.Bultos->Lineas, ClonaTLineaBultoDec);
    }
    cloneEach(copy.Documentos, ClonaTDocumento);
    cloneEach(copy.InfoComp, ClonaTInfoComp);
    // The item copy takes two parameters while cloneEach passes one, hence the lambda.
    cloneEach(copy.Items, [](const TItemDec& item) { return ClonaTItemDec(item, true); });
    cloneEach(copy.MediosTransporte, ClonaTItemMedioTransporte);
    cloneEach(copy.PagoDec, ClonaTPagoDec);
    return copy;
}

// The exclusions of ClonaTDatDec hold here too, since its copy is the starting point. Packages and
// means of transport are not handed on to the request.
TRecDec ClonaTRecDec(const TDatDec& ADatDec) {
    // Full must be true, or the liquidation would be gone before it is moved below.
    TDatDec source = ClonaTDatDec(ADatDec, true);
    TRecDec rec;
    if (source.Caratula) {
        // This list names what stays, the reverse of resetFields: a header field added later has
        // to be named here to reach the request.
        keepOnlyFields(*source.Caratula,
                       {"regimen",      "aduana",          "idDeclarante",      "rucImpoExpo",       "rucEmpresa",
                        "docDestProv",  "nomDestProv",     "domDestProv",       "nroPreimpreso",     "aduanaIngSal",
                        "paisOrigen",   "paisProcDestino", "pesoBruto",         "cantidadBultos",    "claseBultos",
                        "canItems",     "comentario",      "entFinancieraMed",  "condicionEntrega",  "divisaFactura",
                        "totalFactura", "cotDivFactura",   "divisaFlete",       "totalFlete",        "divisaSeguro",
                        "totalSeguro",  "totalOGastos",    "totalAlmacenaje",   "formaPagoFac",      "porcInteresFac",
                        "motivoSusp",   "plazo",           "depAlmacenamiento", "manifiestoCourrier"});
        rec.SetCaratula(std::move(source.Caratula));
    }
    rec.SetDocumentos(std::move(source.Documentos));
    rec.SetInfoComp(std::move(source.InfoComp));
    rec.SetItems(std::move(source.Items));
    // An empty payment list is not passed to the setter, so the property does not count as
    // assigned; the three lists above are set even when empty.
    if (!source.PagoDec.isEmpty())
        rec.SetPagoDec(std::move(source.PagoDec));
    if (source.Liquidacion) {
        // The messages go before the move, while the source still holds the liquidation.
        resetFields(*source.Liquidacion, {"Mensajes"});
        rec.SetLiquidacion(std::move(source.Liquidacion));
    }
    return rec;
}

// copyAssigned is not used here, so values and flags are what FromJSON makes of the text.
TItemDec ClonaTItemDec(const TItemDec& AItemDec, bool /*Full*/) {
    return TItemDec::FromJSON(AItemDec.ToJSON());
}

TLiqItemDec ClonaTLiqItemDec(const TLiqItemDec& ALiqItemDec) {
    return TLiqItemDec::FromJSON(ALiqItemDec.ToJSON());
}

// From here to ClonaTItemDocCargaDocImagenes the copies drop no field.
TItemTribDec ClonaTItemTribDec(const TItemTribDec& AItemTribDec) {
    return copyAssigned(AItemTribDec);
}
TVentaja ClonaTVentaja(const TVentaja& AVentaja) {
    return copyAssigned(AVentaja);
}
TDocumento ClonaTDocumento(const TDocumento& ADocumento) {
    return copyAssigned(ADocumento);
}
TDocumentoItem ClonaTDocumentoItem(const TDocumentoItem& ADocumentoItem) {
    return copyAssigned(ADocumentoItem);
}
TLineaBultoDec ClonaTLineaBultoDec(const TLineaBultoDec& ALineaBultoDec) {
    return copyAssigned(ALineaBultoDec);
}
TPagoDec ClonaTPagoDec(const TPagoDec& APagoDec) {
    return copyAssigned(APagoDec);
}
TTribDec ClonaTTribDec(const TTribDec& ATribDec) {
    return copyAssigned(ATribDec);
}
TMensajeDec ClonaTMensajeDec(const TMensajeDec& AMensajeDec) {
    return copyAssigned(AMensajeDec);
}
TItemDti ClonaTItemDti(const TItemDti& AItemDti) {
    return copyAssigned(AItemDti);
}
TLineaBultoDti ClonaTLineaBultoDti(const TLineaBultoDti& ALineaBultoDti) {
    return copyAssigned(ALineaBultoDti);
}

TItemDocCargaDocImagenes ClonaTItemDocCargaDocImagenes(const TItemDocCargaDocImagenes& AItemDoc) {
    return copyAssigned(AItemDoc);
}

// Used for the complementary data of declarations, manifests and titles alike, so a field reset
// here disappears from all three.
TInfoComp ClonaTInfoComp(const TInfoComp& AInfoComp) {
    TInfoComp copy = copyAssigned(AInfoComp);
    resetFields(copy, {"IdSolicitud"});
    return copy;
}

TItemMedioTransporte ClonaTItemMedioTransporte(const TItemMedioTransporte& AItemMedioTransporte) {
    TItemMedioTransporte copy = copyAssigned(AItemMedioTransporte);
    resetFields(copy, {"IdSolicitud"});
    return copy;
}

// Suppliers are copied in depth only when they are kept; otherwise the list that came with the
// value copy is reset.
TDecVal ClonaTDecVal(const TDecVal& ADecVal, bool AFull) {
    TDecVal copy = copyAssigned(ADecVal);
    if (AFull)
        cloneEach(copy.Provedores, ClonaTProvedor);
    else
        resetFields(copy, {"Provedores"});
    return copy;
}

// Second level of the value declaration: supplier, then invoices, then invoice items.
TProveedor ClonaTProvedor(const TProveedor& AProveedor) {
    TProveedor copy = copyAssigned(AProveedor);
    cloneEach(copy.Facturas, ClonaTFactura);
    return copy;
}

// The customs value detail may be absent, so its field is reset only when there is one.
TFactura ClonaTFactura(const TFactura& AFactura) {
    TFactura copy = copyAssigned(AFactura);
    if (copy.DetValorAdu)
        resetFields(*copy.DetValorAdu, {"nroResolucionAdm"});
    cloneEach(copy.Items, ClonaTItemDecValor);
    return copy;
}

TItemDecValor ClonaTItemDecValor(const TItemDecValor& AItemDecValor) {
    TItemDecValor copy = copyAssigned(AItemDecValor);
    resetFields(copy, {"Selected"});
    return copy;
}

// Drops the freight, insurance, other expenses and duties, and the vehicle data with them.
TItemPoliza ClonaTItemPoliza(const TItemPoliza& AItemPoliza) {
    TItemPoliza copy = copyAssigned(AItemPoliza);
    resetFields(copy, {"Flete", "Seguro", "OGastos", "TotalDerechos", "Marca", "Modelo", "Tipo", "Anio", "Color",
                       "Cilindraje", "Combustible", "Motor", "Vin", "Chasis", "Hp"});
    return copy;
}

// The manifest's own document list is dropped, while each title keeps its documents through
// ClonaTTitulo.
TDatMan ClonaTDatMan(const TDatMan& ADatMan) {
    TDatMan copy = copyAssigned(ADatMan);
    resetFields(
        copy, {"RTN", "IdMensaje", "Estatus", "IdSolicitud", "Registro", "Presentacion", "Correciones", "Documentos"});
    cloneEach(copy.Titulos, ClonaTTitulo);
    cloneEach(copy.InfoComp, ClonaTInfoComp);
    return copy;
}

// The title loses its keys, and its lines and containers lose theirs in their own copy functions,
// so no child still refers to the source title.
TTitulo ClonaTTitulo(const TTitulo& ATitulo) {
    TTitulo copy = copyAssigned(ATitulo);
    resetFields(copy, {"itemsDeclaracion", "AnioId", "NroId", "TitId", "Estatus"});
    cloneEach(copy.Documentos, ClonaTDocumento);
    cloneEach(copy.Lineas, ClonaTLinea);
    cloneEach(copy.Contenedores, ClonaTContenedor);
    cloneEach(copy.InfoComp, ClonaTInfoComp);
    return copy;
}

TLinea ClonaTLinea(const TLinea& ALinea) {
    TLinea copy = copyAssigned(ALinea);
    resetFields(copy, {"AnioId", "NroId", "TitId"});
    return copy;
}

// Besides the keys of the title above it, a container drops its own ContId.
TContenedor ClonaTContenedor(const TContenedor& AContenedor) {
    TContenedor copy = copyAssigned(AContenedor);
    resetFields(copy, {"AnioId", "NroId", "TitId", "ContId"});
    return copy;
}

TItemDtiDB ClonaTItemDtiDB(const TItemDtiDB& AItemDtiDB) {
    TItemDtiDB copy = copyAssigned(AItemDtiDB);
    resetFields(copy, {"AnioId", "NroId", "Selected"});
    return copy;
}

TLineaBultoDtiDB ClonaTLineaBultoDtiDB(const TLineaBultoDtiDB& ALineaBultoDtiDB) {
    TLineaBultoDtiDB copy = copyAssigned(ALineaBultoDtiDB);
    resetFields(copy, {"AnioId", "NroId"});
    return copy;
}

} // namespace qbx
