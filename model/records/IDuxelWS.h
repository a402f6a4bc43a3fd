#pragma once

// The customs records exchanged with the maker's data service and kept in files and
// in the document database: declarations, value declarations, manifests, transits,
// their requests and the answers. Each class lists its fields once (QBX_FIELDS_...),
// in the order of its JSON form.

#include "qbx_error.h"
#include "qbx_record.h"
#include "qbx_record_ops.h"

struct TDatDecResp;

// Field lists keep one field per line and a record's lines apart: the formatter would
// fold them into the statement before.
// clang-format off

#define QBX_FIELDS_TBaseCamposAdic(X) \
    X(S, DatosAdicionales, PUBL)
struct TBaseCamposAdic {
    QBX_FIELDS_TBaseCamposAdic(QBX_DECLARE_FIELD)
    // Additional values: lines "name=value" separated by CR LF. Names are compared
    // without regard to case and untrimmed (EliminaValorCampo trims and counts case).
    void SetValorCampo(const QString& ACampo, const QString& AValor);
    QString ObtieneValorCampo(const QString& ACampo) const;
    bool ExisteValorCampo(const QString& ACampo) const;
    void EliminaValorCampo(const QString& ACampo);
    QBX_RECORD(TBaseCamposAdic)
};

#define QBX_FIELDS_TOperacionDec(X) \
    X(S, indicador, FLAG) \
    X(S, declaracion, FLAG) \
    X(I, idResponsable, PUBL) \
    X(S, comentario, FLAG)
struct TOperacionDec {
    QBX_FIELDS_TOperacionDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TOperacionDec)
};

#define QBX_FIELDS_TCaratulaDec(X) \
    X(S, indModalidadEspecial, PUB) \
    X(S, NroFactura, PUB) \
    X(S, NroRegistro, PUB) \
    X(S, CodExportador, PUB) \
    X(S, NroLicencia, PUB) \
    X(S, TipoExp, PUB) \
    X(S, ModPago, PUB) \
    X(S, FormaPago, PUB) \
    X(S, dFormaPago, PUB) \
    X(S, PaisDestino, PUB) \
    X(S, dPaisDestino, PUB) \
    X(T, FechaEmbarque, PUB) \
    X(S, Redestino, PUB) \
    X(S, MedioTrans, PUB) \
    X(S, NombreDeclara, PUB) \
    X(S, NombreCertif, PUB) \
    X(S, PaisCertif, PUB) \
    X(S, divisaItems, PUB) \
    X(D, cotDivItems, PUB) \
    X(S, regimen, FLAG) \
    X(S, dregimen, PUBL) \
    X(S, aduana, FLAG) \
    X(S, daduana, PUBL) \
    X(I, idDeclarante, PUBL) \
    X(S, rucImpoExpo, FLAG) \
    X(S, nombreImpoExpo, PUBL) \
    X(S, rucEmpresa, FLAG) \
    X(S, nombreEmpresa, PUBL) \
    X(S, manifiestoCourrier, FLAG) \
    X(S, docDestProv, FLAG) \
    X(S, nomDestProv, FLAG) \
    X(S, domDestProv, FLAG) \
    X(S, nroPreimpreso, FLAG) \
    X(S, aduanaIngSal, FLAG) \
    X(S, daduanaIngSal, PUBL) \
    X(S, paisOrigen, FLAG) \
    X(S, dpaisOrigen, PUBL) \
    X(S, paisProcDestino, FLAG) \
    X(S, dpaisProcDestino, PUBL) \
    X(D, pesoBruto, PUBL) \
    X(D, cantidadBultos, PUBL) \
    X(S, claseBultos, FLAG) \
    X(I, canItems, PUBL) \
    X(S, comentario, FLAG) \
    X(S, entFinancieraMed, FLAG) \
    X(S, condicionEntrega, FLAG) \
    X(S, dcondicionEntrega, PUBL) \
    X(S, divisaFactura, FLAG) \
    X(D, totalFactura, PUBL) \
    X(D, cotDivFactura, PUBL) \
    X(S, divisaFlete, FLAG) \
    X(D, totalFlete, PUBL) \
    X(S, divisaSeguro, FLAG) \
    X(D, totalSeguro, PUBL) \
    X(D, totalOGastos, PUBL) \
    X(D, totalAlmacenaje, PUBL) \
    X(S, formaPagoFac, FLAG) \
    X(D, porcInteresFac, PUBL) \
    X(S, motivoSusp, FLAG) \
    X(I, plazo, PUBL) \
    X(S, depAlmacenamiento, FLAG) \
    X(S, ddepAlmacenamiento, PUBL) \
    X(S, aduanaTransitoDest, FLAG) \
    X(S, daduanaTransitoDest, PUBL) \
    X(S, depositoTransitoDest, FLAG) \
    X(S, ddepositoTransitoDest, PUBL) \
    X(S, rutaTransito, FLAG) \
    X(S, drutaTransito, PUBL)
struct TCaratulaDec {
    QBX_FIELDS_TCaratulaDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TCaratulaDec)
};

#define QBX_FIELDS_TDocumento(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, NroLinea, PUB) \
    X(I, DocId, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, Etiquetas, PUB) \
    X(I, CantImagenes, PUB) \
    X(S, codDocumento, FLAG) \
    X(S, referencia, FLAG) \
    X(S, referenciaNueva, FLAG) \
    X(S, presencia, FLAG) \
    X(Y, Imagen, PUBL) \
    X(S, Formato, PUBL) \
    X(I, Registrada, PUBL)
struct TDocumento {
    QBX_FIELDS_TDocumento(QBX_DECLARE_FIELD)
    QBX_RECORD(TDocumento)
};

#define QBX_FIELDS_TInfoComp(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, TitId, PUB) \
    X(I, InfId, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, codDatoComp, FLAG) \
    X(S, valor, FLAG)
struct TInfoComp {
    QBX_FIELDS_TInfoComp(QBX_DECLARE_FIELD)
    QBX_RECORD(TInfoComp)
};

#define QBX_FIELDS_TLineaBultoDec(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(S, IdSolicitud, PUB) \
    X(I, nroLinea, PUBL) \
    X(I, cantAfectada, PUBL) \
    X(D, pesoAfectado, PUBL)
struct TLineaBultoDec {
    QBX_FIELDS_TLineaBultoDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaBultoDec)
};

#define QBX_FIELDS_TBultoDec(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(S, cancelaGlobal, FLAG) \
    X(A, Lineas, FLAG, TLineaBultoDec)
struct TBultoDec {
    QBX_FIELDS_TBultoDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TBultoDec)
};

#define QBX_FIELDS_TVentaja(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, codVentaja, FLAG)
struct TVentaja {
    QBX_FIELDS_TVentaja(QBX_DECLARE_FIELD)
    QBX_RECORD(TVentaja)
};

#define QBX_FIELDS_TItemTribDec(X) \
    X(S, concepto, FLAG) \
    X(D, baseImponible, PUBL) \
    X(D, tasa, PUBL) \
    X(S, tipoObligacion, FLAG) \
    X(D, importe, PUBL)
struct TItemTribDec {
    QBX_FIELDS_TItemTribDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemTribDec)
};

#define QBX_FIELDS_TLiqItemDec(X) \
    X(D, valorAduana, PUBL) \
    X(D, valorAduanaAjus, PUBL) \
    X(D, valorAduanaAjusImp, PUBL) \
    X(A, Tributos, FLAG, TItemTribDec)
struct TLiqItemDec {
    QBX_FIELDS_TLiqItemDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TLiqItemDec)
};

#define QBX_FIELDS_TItemDec(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, Stock, PUB) \
    X(S, Embarque, PUB) \
    X(S, Marca, PUB) \
    X(S, Modelo, PUB) \
    X(S, NroFactura, PUB) \
    X(S, Grupo, PUB) \
    X(O, precioUnitario, PUB) \
    X(O, importeFOBExt, PUB) \
    X(O, importeFleteExt, PUB) \
    X(O, importeSeguroExt, PUB) \
    X(O, importeOGastosExt, PUB) \
    X(O, importeAlmacenajeExt, PUB) \
    X(O, ajusteAIncluirExt, PUB) \
    X(O, ajusteADeducirExt, PUB) \
    X(I, nroItem, PUBL) \
    X(S, tipoItem, FLAG) \
    X(S, posArancelaria, FLAG) \
    X(S, tituloCourrier, FLAG) \
    X(S, idMatrizInsumos, FLAG) \
    X(I, nroItemAsoc, PUBL) \
    X(S, decACancelar, FLAG) \
    X(I, nroItemACancelar, PUBL) \
    X(O, pesoNeto, FLAG) \
    X(O, pesoBruto, FLAG) \
    X(O, cantBultos, FLAG) \
    X(S, paisOrigen, FLAG) \
    X(S, paisProcDestino, FLAG) \
    X(S, paisAdquisicion, FLAG) \
    X(S, estadoMercancia, FLAG) \
    X(S, uniComercial, FLAG) \
    X(O, cantComercial, FLAG) \
    X(S, uniEstadistica, FLAG) \
    X(O, cantEstadistica, FLAG) \
    X(O, importeFOB, FLAG) \
    X(O, importeFlete, FLAG) \
    X(O, importeSeguro, FLAG) \
    X(O, importeOGastos, FLAG) \
    X(O, importeAlmacenaje, FLAG) \
    X(O, ajusteAIncluir, FLAG) \
    X(O, ajusteADeducir, FLAG) \
    X(S, descripcion, FLAG) \
    X(S, comentario, FLAG) \
    X(S, cuotaArancelaria, FLAG) \
    X(S, convenioPerfActivo, FLAG) \
    X(S, nroExoneracionAdu, FLAG) \
    X(S, nroResolucion, FLAG) \
    X(A, Documentos, FLAG, TDocumento) \
    X(A, InfoComp, FLAG, TInfoComp) \
    X(A, Ventajas, FLAG, TVentaja) \
    X(R, Liquidacion, FLAG, TLiqItemDec)
struct TItemDec : TBaseCamposAdic {
    QBX_FIELDS_TItemDec(QBX_DECLARE_FIELD)
    // Each appends a new empty element and returns it; the list's presence flag stays as it is.
    TDocumento& AgregaDocumento();
    TInfoComp& AgregaInfoComp();
    TVentaja& AgregaVentaja();
    QBX_RECORD(TItemDec)
};

#define QBX_FIELDS_TItemMedioTransporte(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, MedioId, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, nomtransportista, PUB) \
    X(S, matriculaTransporte, FLAG) \
    X(S, transportista, FLAG) \
    X(S, nroContenedor, FLAG) \
    X(S, matriculaRemolque, FLAG) \
    X(I, nroEjesTransporte, PUBL) \
    X(S, nroPrecinto, FLAG) \
    X(D, pesoTransporteKg, PUBL) \
    X(S, marcaTransporte, FLAG) \
    X(S, motorTransporte, FLAG) \
    X(S, chasisTransporte, FLAG) \
    X(I, nroEjesRemolque, PUBL) \
    X(D, pesoRemolqueKg, PUBL) \
    X(S, nombreConductor, FLAG) \
    X(S, docConductor, FLAG) \
    X(S, paisConductor, FLAG) \
    X(S, licenciaConductor, FLAG) \
    X(D, cantidadBultos, PUBL) \
    X(D, pesoBultos, PUBL)
struct TItemMedioTransporte {
    QBX_FIELDS_TItemMedioTransporte(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemMedioTransporte)
};

#define QBX_FIELDS_TMensajeDec(X) \
    X(I, nroItem, PUBL) \
    X(S, descripcion, FLAG)
struct TMensajeDec {
    QBX_FIELDS_TMensajeDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TMensajeDec)
};

#define QBX_FIELDS_TTribDec(X) \
    X(S, concepto, FLAG) \
    X(S, tipoObligacion, FLAG) \
    X(D, importe, PUBL)
struct TTribDec {
    QBX_FIELDS_TTribDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TTribDec)
};

#define QBX_FIELDS_TLiqDec(X) \
    X(A, Mensajes, PUB, TMensajeDec) \
    X(D, totalAPagarLiq, PUBL) \
    X(D, totalAGarantizarLiq, PUBL) \
    X(S, externalAppLiqId, FLAG) \
    X(A, Tributos, FLAG, TTribDec)
struct TLiqDec {
    QBX_FIELDS_TLiqDec(QBX_DECLARE_FIELD)
    TTribDec& AgregaTributo();
    QBX_RECORD(TLiqDec)
};

#define QBX_FIELDS_TPagoDec(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, NroLinea, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, tipoObligacion, FLAG) \
    X(S, medioDePago, FLAG) \
    X(S, referencia, FLAG) \
    X(D, importe, PUBL)
struct TPagoDec {
    QBX_FIELDS_TPagoDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TPagoDec)
};

#define QBX_FIELDS_TDatDec(X) \
    X(S, IdRegistro, PUB) \
    X(S, IdLiquidacion, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, Aforador, PUB) \
    X(S, Canal, PUB) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, NroProyecto, PUB) \
    X(I, Estatus, PUB) \
    X(T, FechaAlta, PUB) \
    X(T, FechaRegistro, PUB) \
    X(S, NombreUsuario, PUB) \
    X(S, decTransito, PUB) \
    X(S, CorreoImpExp, PUB) \
    X(S, NroFactura, PUB) \
    X(S, NroGuia, PUB) \
    X(S, DatosFactura, PUB) \
    X(S, DatosGuia, PUB) \
    X(S, DatosExtra, PUB) \
    X(S, NroCartaPorte, PUB) \
    X(Y, Poliza, PUB) \
    X(S, IdMensaje, FLAG) \
    X(R, Operacion, FLAG, TOperacionDec) \
    X(R, Caratula, FLAG, TCaratulaDec) \
    X(A, Documentos, FLAG, TDocumento) \
    X(A, InfoComp, FLAG, TInfoComp) \
    X(R, Bultos, FLAG, TBultoDec) \
    X(A, Items, FLAG, TItemDec) \
    X(A, MediosTransporte, FLAG, TItemMedioTransporte) \
    X(R, Liquidacion, FLAG, TLiqDec) \
    X(A, PagoDec, FLAG, TPagoDec)
struct TDatDec : TBaseCamposAdic {
    QBX_FIELDS_TDatDec(QBX_DECLARE_FIELD)
    // Each appends a new empty element and returns it; the list's presence flag stays as it is.
    TDocumento& AgregaDocumento();
    TInfoComp& AgregaInfoComp();
    TItemDec& AgregaItem();
    TItemMedioTransporte& AgregaItemMedioTransporte();
    TPagoDec& AgregaPago();
    TItemDec* BuscaItem(qint32 ANroItem);
    const TItemDec* BuscaItem(qint32 ANroItem) const;
    QString ObtieneRefDocumento(const QString& AcodDocumento) const;
    void AplicaRespuesta(const TDatDecResp& ADatDecResp);
    QBX_RECORD(TDatDec)
};

#define QBX_FIELDS_TFactura2(X) \
    X(S, Nombre, PUB) \
    X(S, Direccion, PUB) \
    X(S, RTN, PUB) \
    X(S, EnviarA, PUB) \
    X(S, Destino, PUB) \
    X(S, Destinatario, PUB) \
    X(D, Flete, PUB) \
    X(D, Descuento, PUB) \
    X(D, Otros, PUB) \
    X(D, ImporteExonerado, PUB) \
    X(D, ImporteExento, PUB) \
    X(D, ImporteGravado15, PUB) \
    X(D, ImporteGravado18, PUB) \
    X(D, Impuesto15, PUB) \
    X(D, Impuesto18, PUB) \
    X(D, ValorPagar, PUB) \
    X(D, SubTotal, PUB) \
    X(D, Total, PUB)
struct TFactura2 {
    QBX_FIELDS_TFactura2(QBX_DECLARE_FIELD)
    QBX_RECORD(TFactura2)
};

#define QBX_FIELDS_TGuiaRemision(X) \
    X(S, NroFactura, PUB) \
    X(S, Poliza, PUB) \
    X(S, RtnRemitente, PUB) \
    X(S, Remitente, PUB) \
    X(S, RtnDestinatario, PUB) \
    X(S, Destinatario, PUB) \
    X(S, PuntoPartida, PUB) \
    X(S, PuntoDestino, PUB) \
    X(S, sMotivoTraslado, PUB) \
    X(S, sLugar, PUB) \
    X(I, MotivoTraslado, PUB) \
    X(I, Lugar, PUB) \
    X(T, FechaInicioTranslado, PUB) \
    X(T, FechaFinTraslado, PUB) \
    X(T, FechaHoraSalida, PUB) \
    X(T, FechahoraLlegada, PUB) \
    X(S, DenominacionTrans, PUB) \
    X(S, RtnTrans, PUB) \
    X(S, NombreCond, PUB) \
    X(S, RtnCond, PUB) \
    X(S, Placa, PUB) \
    X(S, Marca, PUB) \
    X(S, Licencia, PUB) \
    X(S, PlacaCont, PUB)
struct TGuiaRemision {
    QBX_FIELDS_TGuiaRemision(QBX_DECLARE_FIELD)
    QBX_RECORD(TGuiaRemision)
};

#define QBX_FIELDS_TCartaPorte(X) \
    X(S, nroDocumento, PUB) \
    X(S, refExportacion, PUB) \
    X(S, consignatario, PUB) \
    X(S, portador, PUB) \
    X(S, notificar, PUB) \
    X(S, lugarTransporte, PUB) \
    X(S, paisTransporte, PUB) \
    X(S, insExportacion, PUB) \
    X(S, codmediotransporte, PUB) \
    X(S, transportista, PUB) \
    X(S, placaTransporte, PUB) \
    X(S, nombreMotorista, PUB) \
    X(S, placaCont, PUB) \
    X(S, refMotorista, PUB) \
    X(S, lugarDestino, PUB) \
    X(S, paisDestino, PUB) \
    X(S, manifiesto, PUB) \
    X(S, fronteraSalida, PUB) \
    X(S, marcaTransporte, PUB) \
    X(S, marchamo, PUB) \
    X(S, rtnTransportista, PUB) \
    X(S, preparadoPor, PUB) \
    X(S, nroGuia, PUB)
struct TCartaPorte {
    QBX_FIELDS_TCartaPorte(QBX_DECLARE_FIELD)
    QBX_RECORD(TCartaPorte)
};

#define QBX_FIELDS_TDatDecExtraInfo(X) \
    X(I, Id, PUB) \
    X(S, Aduana, PUB) \
    X(D, CotDivisa, PUB) \
    X(T, Fecha, PUB) \
    X(T, FechaVRango, PUB) \
    X(S, RangoInit, PUB) \
    X(S, RangoFin, PUB) \
    X(I, iRangoInit, PUB) \
    X(I, iRangoFin, PUB) \
    X(S, NroCAI, PUB) \
    X(S, Numero, PUB) \
    X(S, Observaciones, PUB) \
    X(S, DatosAdicionales, PUB) \
    X(R, Factura, PUB, TFactura2) \
    X(R, GuiaRemision, PUB, TGuiaRemision) \
    X(R, CartaPorte, PUB, TCartaPorte) \
    X(S, Titulo, PUB) \
    X(I, iNumero, PUB) \
    X(S, ItemsInfo, PUB) \
    X(Y, Items, PUB) \
    X(S, Nombre, PUB) \
    X(S, Rtn, PUB)
struct TDatDecExtraInfo {
    QBX_FIELDS_TDatDecExtraInfo(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatDecExtraInfo)
};

#define QBX_FIELDS_TDatDecExtraInfos(X) \
    X(A, DatDecExtraInfo, PUB, TDatDecExtraInfo)
struct TDatDecExtraInfos {
    QBX_FIELDS_TDatDecExtraInfos(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatDecExtraInfos)
};

#define QBX_FIELDS_TMyInfoField(X) \
    X(S, FieldName, PUB) \
    X(S, DisplayLabel, PUB) \
    X(I, DisplayWidth, PUB) \
    X(I, Size, PUB) \
    X(B, Editable, PUB) \
    X(S, FieldType, PUB) \
    X(S, DisplayFormat, PUB)
struct TMyInfoField {
    QBX_FIELDS_TMyInfoField(QBX_DECLARE_FIELD)
    QBX_RECORD(TMyInfoField)
};

#define QBX_FIELDS_TInfoFact(X) \
    X(S, nroFactura, FLAG) \
    X(T, fecha, PUBL) \
    X(S, nomIntermediario, FLAG) \
    X(S, domIntermediario, FLAG) \
    X(S, ciuIntermediario, FLAG) \
    X(S, paisIntermediario, FLAG) \
    X(S, telIntermediario, FLAG) \
    X(S, faxIntermediario, FLAG) \
    X(S, emailIntermediario, FLAG) \
    X(S, tipoIntermediario, FLAG) \
    X(S, otroIntermediario, FLAG) \
    X(S, numeroContrato, FLAG) \
    X(T, fechaContrato, PUBL) \
    X(S, formaEnvio, FLAG) \
    X(S, otraFormaEnvio, FLAG) \
    X(S, pagoEfectuado, FLAG) \
    X(S, formaPago, FLAG) \
    X(S, otraFormaPago, FLAG) \
    X(S, paisExportacion, FLAG) \
    X(T, fechaExportacion, PUBL) \
    X(S, restricciones, FLAG) \
    X(S, descRestricciones, FLAG) \
    X(S, contraprestacion, FLAG) \
    X(S, descContraprestacion, FLAG) \
    X(S, ventaCondicionada, FLAG) \
    X(S, vinculacionCompVend, FLAG) \
    X(S, tipoVinculacion, FLAG) \
    X(S, vincInfluenciaPrecio, FLAG) \
    X(S, pagoDescuentos, FLAG) \
    X(S, conceptoPorPagosDesc, FLAG) \
    X(S, existenCanones, FLAG) \
    X(S, razonPago, FLAG)
struct TInfoFact {
    QBX_FIELDS_TInfoFact(QBX_DECLARE_FIELD)
    QBX_RECORD(TInfoFact)
};

#define QBX_FIELDS_TDetValorAdu(X) \
    X(O, importeFactura, FLAG) \
    X(O, montoPagosInd, FLAG) \
    X(O, importeRealPagado, FLAG) \
    X(O, importeContraprestacion, FLAG) \
    X(O, importeReversion, FLAG) \
    X(O, gastosComisiones, FLAG) \
    X(O, gastosEmbalajes, FLAG) \
    X(O, valorMaterialesIncorporados, FLAG) \
    X(O, valorHerramientasProd, FLAG) \
    X(O, valorMaterialesConsumidos, FLAG) \
    X(O, valorIngenieriaExt, FLAG) \
    X(O, valorDerLicencia, FLAG) \
    X(O, importeTransporte, FLAG) \
    X(O, importeManipuleo, FLAG) \
    X(O, importeSeguro, FLAG) \
    X(O, importeAjustes, FLAG) \
    X(O, importeAsistenciaTecnica, FLAG) \
    X(O, importeTransportePuerto, FLAG) \
    X(O, importeImpuestos, FLAG) \
    X(O, importeIntereses, FLAG) \
    X(O, importeOtrasDeducciones, FLAG) \
    X(O, totalDeducciones, FLAG) \
    X(O, valorAduana, FLAG) \
    X(S, nroResolucionAdm, FLAG) \
    X(T, fechaResolucionAdm, PUBL)
struct TDetValorAdu {
    QBX_FIELDS_TDetValorAdu(QBX_DECLARE_FIELD)
    QBX_RECORD(TDetValorAdu)
};

#define QBX_FIELDS_TItemDecValor(X) \
    X(S, DatosAdicionales, PUB) \
    X(D, Flete, PUB) \
    X(D, Seguro, PUB) \
    X(D, OtrosGastos, PUB) \
    X(D, PesoBruto, PUB) \
    X(D, PesoNeto, PUB) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, ProvId, PUB) \
    X(I, FactId, PUB) \
    X(S, Stock, PUB) \
    X(S, Grupo, PUB) \
    X(S, Embarque, PUB) \
    X(D, TotalFOBUnitarioEx, PUB) \
    X(D, PrecioUnitarioEx, PUB) \
    X(D, FleteEx, PUB) \
    X(D, SeguroEx, PUB) \
    X(D, OtrosGastosEx, PUB) \
    X(B, Selected, PUB) \
    X(I, NroItem, PUB) \
    X(S, uniComercial, FLAG) \
    X(D, cantComercial, PUBL) \
    X(I, nroItemVinculadoDec, PUBL) \
    X(S, designacionComercial, FLAG) \
    X(S, caracteristicasMercancias, FLAG) \
    X(S, marcaMercancias, FLAG) \
    X(S, modeloMercancias, FLAG) \
    X(S, estadoMercancias, FLAG) \
    X(S, paisOriMercancias, FLAG) \
    X(S, posArancelaria, FLAG) \
    X(D, precioUnitario, PUBL) \
    X(D, totalFOBUnitario, PUBL)
struct TItemDecValor {
    QBX_FIELDS_TItemDecValor(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemDecValor)
};

#define QBX_FIELDS_TFactura(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, ProvId, PUB) \
    X(I, FactId, PUB) \
    X(I, AnioIdDec, PUB) \
    X(I, NroIdDec, PUB) \
    X(S, PaisTrans, PUB) \
    X(S, IncoTerms, PUB) \
    X(S, IncoTermsExtra, PUB) \
    X(S, LugarEntrega, PUB) \
    X(S, PaisEmbarque, PUB) \
    X(S, LugarEmbarque, PUB) \
    X(S, Divisa, PUB) \
    X(S, NroDVA, PUB) \
    X(D, CotDivisa, PUB) \
    X(S, DatosAdicionales, PUB) \
    X(R, InfoFact, FLAG, TInfoFact) \
    X(R, DetValorAdu, FLAG, TDetValorAdu) \
    X(A, Items, FLAG, TItemDecValor)
struct TFactura {
    QBX_FIELDS_TFactura(QBX_DECLARE_FIELD)
    QBX_RECORD(TFactura)
};

#define QBX_FIELDS_TProveedor(X) \
    X(S, Ciudad, PUB) \
    X(S, Pais, PUB) \
    X(S, Telefono, PUB) \
    X(S, Fax, PUB) \
    X(S, Email, PUB) \
    X(S, idDva, PUB) \
    X(S, IdDecAsoc, PUB) \
    X(T, FechaRegistro, PUB) \
    X(T, FechaAlta, PUB) \
    X(T, FechaAceptacion, PUB) \
    X(T, FechaDecAsoc, PUB) \
    X(S, idAduanaIngreso, PUB) \
    X(S, idAduanaDespacho, PUB) \
    X(I, AnioId, PUB) \
    X(S, DatosAdicionales, PUB) \
    X(I, NroId, PUB) \
    X(I, ProvId, PUB) \
    X(I, NumId, PUB) \
    X(I, Estatus, PUB) \
    X(S, nombre, FLAG) \
    X(S, domicilio, FLAG) \
    X(S, condicionComercial, FLAG) \
    X(S, otraCondicion, FLAG) \
    X(A, Facturas, FLAG, TFactura)
struct TProveedor {
    QBX_FIELDS_TProveedor(QBX_DECLARE_FIELD)
    QBX_RECORD(TProveedor)
};

#define QBX_FIELDS_TDecVal(X) \
    X(S, declaracion, PUB) \
    X(S, comentario, PUB) \
    X(S, PreImpreso, PUB) \
    X(S, LugarDeclaracion, PUB) \
    X(S, Declarante, PUB) \
    X(S, Operacion, PUB) \
    X(T, FRegistro, PUB) \
    X(T, FechaAlta, PUB) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, AnioIdDec, PUB) \
    X(I, NroIdDec, PUB) \
    X(S, NombreUsuario, PUB) \
    X(I, Estatus, PUB) \
    X(I, NroProyecto, PUB) \
    X(S, DatosAdicionales, PUB) \
    X(S, idDva, FLAG) \
    X(S, idDeclaracion, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, observaciones, FLAG) \
    X(S, idAduanaIngreso, FLAG) \
    X(S, idAduanaDespacho, FLAG) \
    X(T, fechaAceptDecla, PUBL) \
    X(S, nomImportador, FLAG) \
    X(S, rtnImportador, FLAG) \
    X(S, numRegImportador, FLAG) \
    X(S, dirImportador, FLAG) \
    X(S, ciuImportador, FLAG) \
    X(S, paisImportador, FLAG) \
    X(S, telImportador, FLAG) \
    X(S, faxImportador, FLAG) \
    X(S, emailImportador, FLAG) \
    X(S, nivComImportador, FLAG) \
    X(S, otrNivComImportador, FLAG) \
    X(A, Provedores, FLAG, TProveedor)
struct TDecVal {
    QBX_FIELDS_TDecVal(QBX_DECLARE_FIELD)
    QBX_RECORD(TDecVal)
};

#define QBX_FIELDS_TRecDec(X) \
    X(S, IdMensaje, FLAG) \
    X(R, Operacion, FLAG, TOperacionDec) \
    X(R, Caratula, FLAG, TCaratulaDec) \
    X(A, Documentos, FLAG, TDocumento) \
    X(A, InfoComp, FLAG, TInfoComp) \
    X(A, Items, FLAG, TItemDec) \
    X(R, Liquidacion, FLAG, TLiqDec) \
    X(A, PagoDec, FLAG, TPagoDec)
struct TRecDec {
    QBX_FIELDS_TRecDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TRecDec)
};

#define QBX_FIELDS_TAnuSolr(X) \
    X(S, IdMensaje, FLAG) \
    X(S, declaracion, FLAG) \
    X(S, solicitud, FLAG) \
    X(S, codDeposito, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, comentario, FLAG)
struct TAnuSolr {
    QBX_FIELDS_TAnuSolr(QBX_DECLARE_FIELD)
    QBX_RECORD(TAnuSolr)
};

#define QBX_FIELDS_TSolCan(X) \
    X(S, IdMensaje, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, idDeclaracion, FLAG)
struct TSolCan {
    QBX_FIELDS_TSolCan(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolCan)
};

#define QBX_FIELDS_TDocumentoItem(X) \
    X(S, Etiquetas, PUB) \
    X(I, nroItem, PUBL) \
    X(S, codDocumento, FLAG) \
    X(S, referencia, FLAG) \
    X(S, referenciaNueva, FLAG) \
    X(S, presencia, FLAG)
struct TDocumentoItem {
    QBX_FIELDS_TDocumentoItem(QBX_DECLARE_FIELD)
    QBX_RECORD(TDocumentoItem)
};

#define QBX_FIELDS_TAsocDoc(X) \
    X(I, CantDocs, DATA) \
    X(S, IdMensaje, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, idDeclaracion, FLAG) \
    X(A, Documentos, FLAG, TDocumento) \
    X(A, DocumentosItem, FLAG, TDocumentoItem)
struct TAsocDoc {
    QBX_FIELDS_TAsocDoc(QBX_DECLARE_FIELD)
    QBX_RECORD(TAsocDoc)
};

#define QBX_FIELDS_TRetDec(X) \
    X(I, idDeclarante, PUBL) \
    X(S, rucEmpresa, FLAG) \
    X(S, declaracion, FLAG)
struct TRetDec {
    QBX_FIELDS_TRetDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetDec)
};

#define QBX_FIELDS_TDuaZolIn(X) \
    X(I, idDeclarante, PUBL) \
    X(S, decTransito, FLAG) \
    X(S, rucImpoExpo, FLAG) \
    X(I, segmento, PUBL) \
    X(S, nroManifiesto, FLAG) \
    X(S, aduana, FLAG)
struct TDuaZolIn {
    QBX_FIELDS_TDuaZolIn(QBX_DECLARE_FIELD)
    QBX_RECORD(TDuaZolIn)
};

#define QBX_FIELDS_TEvtDua(X) \
    X(I, idDeclarante, DATA) \
    X(S, declaracion, FLAG)
struct TEvtDua {
    QBX_FIELDS_TEvtDua(QBX_DECLARE_FIELD)
    QBX_RECORD(TEvtDua)
};

#define QBX_FIELDS_TRetNomenc(X) \
    X(S, filtroPosicion, FLAG) \
    X(S, filtroDescripcion, FLAG) \
    X(S, tipoConsulta, FLAG)
struct TRetNomenc {
    QBX_FIELDS_TRetNomenc(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetNomenc)
};

#define QBX_FIELDS_TRetCtz(X) \
    X(T, FechaConsulta, PUBL) \
    X(S, MonedaConsulta, PUBL)
struct TRetCtz {
    QBX_FIELDS_TRetCtz(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetCtz)
};

#define QBX_FIELDS_TItemDVAAsoc(X) \
    X(S, idDVA, PUBL)
struct TItemDVAAsoc {
    QBX_FIELDS_TItemDVAAsoc(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemDVAAsoc)
};

#define QBX_FIELDS_TDVAAsoDUA(X) \
    X(I, idDeclarante, PUBL) \
    X(S, idDeclaracion, PUBL) \
    X(S, rtnImportador, PUBL) \
    X(A, DVAS, PUBL, TItemDVAAsoc)
struct TDVAAsoDUA {
    QBX_FIELDS_TDVAAsoDUA(QBX_DECLARE_FIELD)
    QBX_RECORD(TDVAAsoDUA)
};

#define QBX_FIELDS_TMensajeError(X) \
    X(S, codError, FLAG) \
    X(S, descripcion, FLAG) \
    X(S, refAdicional, FLAG)
struct TMensajeError {
    QBX_FIELDS_TMensajeError(QBX_DECLARE_FIELD)
    QBX_RECORD(TMensajeError)
};

#define QBX_FIELDS_TDatErr(X) \
    X(A, Mensages, FLAG, TMensajeError)
struct TDatErr {
    QBX_FIELDS_TDatErr(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatErr)
};

#define QBX_FIELDS_TTrnPend(X) \
    X(S, nroTransaccion, FLAG)
struct TTrnPend {
    QBX_FIELDS_TTrnPend(QBX_DECLARE_FIELD)
    QBX_RECORD(TTrnPend)
};

#define QBX_FIELDS_TRespuestaBase(X) \
    X(T, FechaHoraTrans, PUB) \
    X(I, NroTrans, PUB) \
    X(S, fechaHoraTrn, FLAG) \
    X(S, nroTransaccion, FLAG) \
    X(S, texto, FLAG) \
    X(S, XMLSol, FLAG) \
    X(S, XMLResp, FLAG) \
    X(R, DatErr, FLAG, TDatErr) \
    X(R, TrnPend, FLAG, TTrnPend)
struct TRespuestaBase {
    QBX_FIELDS_TRespuestaBase(QBX_DECLARE_FIELD)
    QBX_RECORD(TRespuestaBase)
};

#define QBX_FIELDS_TPagoDecResp(X) \
    X(D, totalAPagarLiq, PUBL) \
    X(D, totalAGarantizarLiq, PUBL)
struct TPagoDecResp {
    QBX_FIELDS_TPagoDecResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TPagoDecResp)
};

#define QBX_FIELDS_TDatDecResp(X) \
    X(S, idDeclaracionRegistrada, FLAG) \
    X(S, nroPreimpreso, FLAG) \
    X(S, version, FLAG) \
    X(D, cotDivFactura, PUBL) \
    X(R, Liquidacion, FLAG, TLiqDec) \
    X(R, Pago, FLAG, TPagoDecResp) \
    X(A, Items, FLAG, TItemDec) \
    X(A, Mensajes, FLAG, TMensajeDec)
struct TDatDecResp {
    QBX_FIELDS_TDatDecResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatDecResp)
};

#define QBX_FIELDS_TAsocDocResp(X) \
    X(S, idDeclaracion, FLAG) \
    X(S, cantidadDoc, FLAG)
struct TAsocDocResp {
    QBX_FIELDS_TAsocDocResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TAsocDocResp)
};

#define QBX_FIELDS_TSolCanResp(X) \
    X(S, idDeclaracion, FLAG) \
    X(S, canalAsignado, FLAG) \
    X(S, nroPreimpreso, FLAG) \
    X(S, nombreAforador, FLAG)
struct TSolCanResp {
    QBX_FIELDS_TSolCanResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolCanResp)
};

#define QBX_FIELDS_TDecValResp(X) \
    X(S, idDVA, PUB) \
    X(S, rtnImpoExpo, PUB) \
    X(S, version, PUB) \
    X(D, cotizacionUSD, PUB) \
    X(S, declaracion, FLAG)
struct TDecValResp {
    QBX_FIELDS_TDecValResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TDecValResp)
};

#define QBX_FIELDS_TAnulSolrResp(X) \
    X(S, declaracion, FLAG) \
    X(S, solicitud, FLAG)
struct TAnulSolrResp {
    QBX_FIELDS_TAnulSolrResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TAnulSolrResp)
};

#define QBX_FIELDS_TSubsMerResp(X) \
    X(S, solicitud, FLAG)
struct TSubsMerResp {
    QBX_FIELDS_TSubsMerResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TSubsMerResp)
};

#define QBX_FIELDS_TPagoNTResp(X) \
    X(S, declaracion, FLAG) \
    X(S, idLiquidacion, FLAG) \
    X(D, saldoActual, PUBL)
struct TPagoNTResp {
    QBX_FIELDS_TPagoNTResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TPagoNTResp)
};

#define QBX_FIELDS_TAsocDVADUAResp(X) \
    X(S, rtnImportador, PUBL) \
    X(S, idDeclaracion, PUBL)
struct TAsocDVADUAResp : TRespuestaBase {
    QBX_FIELDS_TAsocDVADUAResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TAsocDVADUAResp)
};

#define QBX_FIELDS_TAsoDecTitResp(X) \
    X(S, tipoAsociacion, PUBL) \
    X(S, declaracion, PUBL) \
    X(S, mensajeUsuario, PUBL)
struct TAsoDecTitResp {
    QBX_FIELDS_TAsoDecTitResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TAsoDecTitResp)
};

#define QBX_FIELDS_TBaseJSON(X)
struct TBaseJSON {
    QBX_FIELDS_TBaseJSON(QBX_DECLARE_FIELD)
    QBX_RECORD(TBaseJSON)

    // Property names of a class, base first.
    static QStringList GetProperties(const qbx::RecordInfo& classInfo) { return qbx::propertyNames(classInfo); }
    // No field of this system carries an element name of its own, so a property's field
    // name is its own name.
    static QString GetFieldName(const qbx::RecordInfo&, const QString& property) { return property; }
    // Whether the property of `self`, a record of class `classInfo`, holds something.
    static bool HasValue(const qbx::RecordInfo& classInfo, const void* self, QStringView property) {
        return qbx::hasValue(classInfo, self, property);
    }
    // Sets the field named "F" + property name in `self` or, depth first, in its children.
    static void AsignaValorACampo(const qbx::RecordInfo& classInfo, void* self, QStringView campo,
                                  const QVariant& value) {
        qbx::assignFieldValue(classInfo, self, campo, value);
    }
};

namespace qbx {

// What TBaseJSON gives a descendant T, on T's own description. T declares its record with
// QBX_RECORD_COMMON and takes FromJSON from here.
template <class T> struct BaseJSONOf : TBaseJSON {
    T Clona() const { return self(); }
    void Assign(const T& other) { assignRecord(T::RecordInfo(), &self(), &other); }
    void ResetValues(bool complete) { resetValues(T::RecordInfo(), &self(), complete); }
    void TrimStrings() { trimStrings(T::RecordInfo(), &self()); }
    QVariant GetValue(QStringView property) const { return fieldValue(T::RecordInfo(), &self(), property); }
    void SaveToFile(const QString& fileName) const { saveRecordToFile(T::RecordInfo(), &self(), fileName); }
    QJsonObject ToJSONObject() const { return recordToJsonObject(T::RecordInfo(), &self()); }
    void FromJSONObject(const QJsonObject& object) { recordFromJsonObject(T::RecordInfo(), &self(), object); }

    // An empty text gives an empty record.
    static T FromJSON(QStringView json) {
        T record;
        if (!json.isEmpty())
            recordFromJson(T::RecordInfo(), &record, json);
        return record;
    }
    static T FromJSONO(const QJsonValue& object) {
        if (!object.isObject())
            throw Error(QStringLiteral("JSON Invalido"));
        T record;
        record.FromJSONObject(object.toObject());
        return record;
    }

private:
    T& self() { return static_cast<T&>(*this); }
    const T& self() const { return static_cast<const T&>(*this); }
};

} // namespace qbx

#define QBX_FIELDS_TItemEtiquetaCargaDocImagenes(X) \
    X(S, codEtiqueta, PUBL) \
    X(S, desEtiqueta, PUBL) \
    X(S, codTipoVal, PUBL) \
    X(S, desTipoVal, PUBL) \
    X(S, refEtiqueta, PUBL) \
    X(S, indCargada, PUBL) \
    X(S, listaValores, PUBL)
struct TItemEtiquetaCargaDocImagenes {
    QBX_FIELDS_TItemEtiquetaCargaDocImagenes(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemEtiquetaCargaDocImagenes)
};

#define QBX_FIELDS_TItemImage(X) \
    X(Y, Imagen, PUBL)
struct TItemImage {
    QBX_FIELDS_TItemImage(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemImage)
};

#define QBX_FIELDS_TItemDocCargaDocImagenes(X) \
    X(I, nroItem, PUBL) \
    X(S, nroTitulo, PUBL) \
    X(S, codDocumento, PUBL) \
    X(S, desDocumento, PUBL) \
    X(S, referencia, PUBL) \
    X(S, indCargada, PUBL) \
    X(S, referKey, PUBL) \
    X(S, urlViewer, PUBL) \
    X(S, urlUpload, PUBL) \
    X(A, Etiquetas, PUBL, TItemEtiquetaCargaDocImagenes) \
    X(A, Imagenes, PUBL, TItemImage)
struct TItemDocCargaDocImagenes {
    QBX_FIELDS_TItemDocCargaDocImagenes(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemDocCargaDocImagenes)
};

#define QBX_FIELDS_TConsCargaDocImagenesResp(X) \
    X(S, idDeclaracion, PUBL) \
    X(S, modalidadCarga, PUBL) \
    X(I, cantidadImaDocsTotales, PUBL) \
    X(I, cantidadImaDocsFaltantes, PUBL) \
    X(I, cantidadImaEtiqTotales, PUBL) \
    X(I, cantidadImaEtiqFaltantes, PUBL) \
    X(A, Documentos, PUBL, TItemDocCargaDocImagenes)
struct TConsCargaDocImagenesResp : qbx::BaseJSONOf<TConsCargaDocImagenesResp> {
    QBX_FIELDS_TConsCargaDocImagenesResp(QBX_DECLARE_FIELD)
    QBX_RECORD_COMMON(TConsCargaDocImagenesResp)
};

#define QBX_FIELDS_TCargaDocAsociaEtiquetasResp(X) \
    X(S, idDeclaracion, PUBL) \
    X(S, Manifiesto, PUBL) \
    X(S, Titulo, PUBL) \
    X(S, motivoCarga, PUBL) \
    X(S, modalidadCarga, PUBL) \
    X(I, imgConfirmadas, PUBL) \
    X(I, etiConfirmadas, PUBL)
struct TCargaDocAsociaEtiquetasResp {
    QBX_FIELDS_TCargaDocAsociaEtiquetasResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TCargaDocAsociaEtiquetasResp)
};

#define QBX_FIELDS_TRespuestaDec(X) \
    X(R, DatDecResp, FLAG, TDatDecResp) \
    X(R, AsocDocResp, FLAG, TAsocDocResp) \
    X(R, SolCanResp, FLAG, TSolCanResp) \
    X(R, DecValResp, FLAG, TDecValResp) \
    X(R, RetDecResp, FLAG, TDatDec) \
    X(R, AnulSolrResp, FLAG, TAnulSolrResp) \
    X(R, SubsMerResp, FLAG, TSubsMerResp) \
    X(R, PagoNTResp, FLAG, TPagoNTResp) \
    X(R, DuaZolInResp, FLAG, TDatDec) \
    X(R, AsocDVADUAResp, PUBL, TAsocDVADUAResp) \
    X(R, AsoDecTitResp, PUBL, TAsoDecTitResp) \
    X(R, ConsCargaDocImagenesResp, PUBL, TConsCargaDocImagenesResp) \
    X(R, CargaDocAsociaEtiquetasResp, PUBL, TCargaDocAsociaEtiquetasResp)
struct TRespuestaDec : TRespuestaBase {
    QBX_FIELDS_TRespuestaDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TRespuestaDec)
};

#define QBX_FIELDS_TVerifGtResp(X) \
    X(S, preimpreso, FLAG) \
    X(S, nitImportador, FLAG) \
    X(S, aduana, FLAG) \
    X(T, fechaRegistro, PUBL) \
    X(S, idDeclaracionRegistrada, FLAG)
struct TVerifGtResp {
    QBX_FIELDS_TVerifGtResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TVerifGtResp)
};

#define QBX_FIELDS_TTributoNom(X) \
    X(S, concepto, FLAG) \
    X(D, importe, PUBL)
struct TTributoNom {
    QBX_FIELDS_TTributoNom(QBX_DECLARE_FIELD)
    QBX_RECORD(TTributoNom)
};

#define QBX_FIELDS_TPosicionNomenC(X) \
    X(S, codigo, FLAG) \
    X(S, descripcion, FLAG) \
    X(S, digito, FLAG) \
    X(S, uniEstadistica, FLAG) \
    X(A, Tributos, FLAG, TTributoNom)
struct TPosicionNomenC {
    QBX_FIELDS_TPosicionNomenC(QBX_DECLARE_FIELD)
    QBX_RECORD(TPosicionNomenC)
};

#define QBX_FIELDS_TRetNomencResp(X) \
    X(S, filtroPosicion, FLAG) \
    X(S, filtroDescripcion, FLAG) \
    X(S, tipoConsulta, FLAG) \
    X(A, PosicionNomenC, FLAG, TPosicionNomenC)
struct TRetNomencResp {
    QBX_FIELDS_TRetNomencResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetNomencResp)
};

#define QBX_FIELDS_TResultado(X) \
    X(S, fechaRegistro, FLAG) \
    X(S, operacAduanera, FLAG) \
    X(S, aduanaRegistro, FLAG) \
    X(S, regimen, FLAG) \
    X(S, partidaArancel, FLAG) \
    X(S, descMercancia, FLAG) \
    X(D, cantidadEstadistica, PUBL) \
    X(S, unidadEstadistica, FLAG) \
    X(D, pesoNeto_Kg, PUBL) \
    X(D, pesoBruto_Kg, PUBL) \
    X(D, valorFOB_Usd, PUBL) \
    X(D, valorFlete_Usd, PUBL) \
    X(D, valorSeguro_Usd, PUBL) \
    X(D, valorCIF_Lps, PUBL) \
    X(D, totalImpuestos_Lps, PUBL) \
    X(D, impuestoDAI_Lps, PUBL) \
    X(D, impuestoSEL_Lps, PUBL) \
    X(D, impuestoISV_Lps, PUBL) \
    X(D, impuestosVentasOtros_Lps, PUBL) \
    X(D, impuestosProdConsumo_Lps, PUBL) \
    X(D, impuestosOtros_Lps, PUBL)
struct TResultado {
    QBX_FIELDS_TResultado(QBX_DECLARE_FIELD)
    QBX_RECORD(TResultado)
};

#define QBX_FIELDS_TConsMduaResp(X) \
    X(T, fechaRegDesde, PUBL) \
    X(T, fechaRegHasta, PUBL) \
    X(S, operacAduanera, FLAG) \
    X(S, aduanaRegistro, FLAG) \
    X(S, tipoRegimen, FLAG) \
    X(S, partidaArancel, FLAG) \
    X(S, descMercancia, FLAG) \
    X(I, cantResultados, PUBL) \
    X(A, Resultado, FLAG, TResultado)
struct TConsMduaResp {
    QBX_FIELDS_TConsMduaResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TConsMduaResp)
};

#define QBX_FIELDS_TEventos(X) \
    X(T, fechaEvento2, PUBL) \
    X(S, fechaEvento, FLAG) \
    X(S, tipoUsuario, FLAG) \
    X(S, tipoEvento, FLAG)
struct TEventos {
    QBX_FIELDS_TEventos(QBX_DECLARE_FIELD)
    QBX_RECORD(TEventos)
};

#define QBX_FIELDS_TEvtDuaResp(X) \
    X(S, declaracion, FLAG) \
    X(T, fechaRegistro, PUBL) \
    X(S, aduanaRegistro, FLAG) \
    X(S, regimenAduanero, FLAG) \
    X(I, version, PUBL) \
    X(I, cantItems, PUBL) \
    X(S, indLiqPendiente, FLAG) \
    X(A, Eventos, FLAG, TEventos)
struct TEvtDuaResp {
    QBX_FIELDS_TEvtDuaResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TEvtDuaResp)
};

#define QBX_FIELDS_TRetCtzResp(X) \
    X(D, tasaCambio, PUB) \
    X(S, monedaConsulta, PUB) \
    X(S, fechaConsulta, PUB)
struct TRetCtzResp {
    QBX_FIELDS_TRetCtzResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetCtzResp)
};

#define QBX_FIELDS_TRespuestaVarias(X) \
    X(R, VerifGtResp, FLAG, TVerifGtResp) \
    X(R, RetNomencResp, FLAG, TRetNomencResp) \
    X(R, ConsMduaResp, FLAG, TConsMduaResp) \
    X(R, EvtDuaResp, FLAG, TEvtDuaResp) \
    X(R, DatDecExtraInfo, PUBL, TDatDecExtraInfo) \
    X(R, RetCtzResp, PUBL, TRetCtzResp)
struct TRespuestaVarias : TRespuestaBase {
    QBX_FIELDS_TRespuestaVarias(QBX_DECLARE_FIELD)
    TRespuestaVarias() = default;
    // An answer whose error block holds the one message "000" with the given text.
    explicit TRespuestaVarias(const QString& AErrMsg);
    QBX_RECORD(TRespuestaVarias)
};

#define QBX_FIELDS_TNotificacion(X) \
    X(S, Asunto, PUB) \
    X(S, Comando, PUB) \
    X(T, Fecha, PUB) \
    X(T, FireDate, PUB) \
    X(L, Id, PUB) \
    X(B, Leido, PUB) \
    X(S, Nombre, PUB) \
    X(S, Remitente, PUB) \
    X(I, RepeatInterval, PUB) \
    X(S, Texto, PUB) \
    X(S, Titulo, PUB)
struct TNotificacion {
    QBX_FIELDS_TNotificacion(QBX_DECLARE_FIELD)
    QBX_RECORD(TNotificacion)
};

#define QBX_FIELDS_TNotificaciones(X) \
    X(A, Notificaciones, PUBL, TNotificacion)
struct TNotificaciones {
    QBX_FIELDS_TNotificaciones(QBX_DECLARE_FIELD)
    QBX_RECORD(TNotificaciones)
};

#define QBX_FIELDS_TRegistroMan(X) \
    X(S, NroTrans, PUB) \
    X(S, FechaHoraTrans, PUB) \
    X(S, IdManifiesto, PUB) \
    X(S, RefExterna, PUB) \
    X(S, Texto, PUB)
struct TRegistroMan {
    QBX_FIELDS_TRegistroMan(QBX_DECLARE_FIELD)
    QBX_RECORD(TRegistroMan)
};

#define QBX_FIELDS_TItemCorr(X) \
    X(I, Tipo, DATA) \
    X(S, NroTrans, DATA) \
    X(S, FechaHoraTrans, DATA) \
    X(S, IdSolicitud, DATA) \
    X(S, Aceptada, DATA)
struct TItemCorr {
    QBX_FIELDS_TItemCorr(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemCorr)
};

#define QBX_FIELDS_TLinea(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, TitId, PUB) \
    X(I, nroLinea, PUBL) \
    X(S, marcas, FLAG) \
    X(S, claseBulto, FLAG) \
    X(I, cantidad, PUBL) \
    X(I, cantidadParcial, PUBL) \
    X(S, descripcion, FLAG) \
    X(S, estadoMercancia, FLAG) \
    X(S, manipuleoEsp, FLAG) \
    X(O, pesoBruto, FLAG) \
    X(S, unidadPeso, FLAG) \
    X(O, volumen, FLAG) \
    X(S, comentario, FLAG)
struct TLinea {
    QBX_FIELDS_TLinea(QBX_DECLARE_FIELD)
    QBX_RECORD(TLinea)
};

#define QBX_FIELDS_TContenedor(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, TitId, PUB) \
    X(I, ContId, PUB) \
    X(S, nroContenedor, FLAG) \
    X(S, indicadorVacio, FLAG) \
    X(S, dimensiones, FLAG) \
    X(S, tipoCarga, FLAG) \
    X(S, nroPrecinto, FLAG)
struct TContenedor {
    QBX_FIELDS_TContenedor(QBX_DECLARE_FIELD)
    QBX_RECORD(TContenedor)
};

#define QBX_FIELDS_TTitulo(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, TitId, PUB) \
    X(I, Estatus, PUB) \
    X(S, RTN, PUB) \
    X(S, indUltimaFraccion, PUB) \
    X(A, Documentos, PUB, TDocumento) \
    X(S, prefijo, FLAG) \
    X(S, nroTitulo, FLAG) \
    X(T, fechaEmbarque, PUBL) \
    X(S, indTrasbordo, FLAG) \
    X(S, indConsolidado, FLAG) \
    X(S, indTransito, FLAG) \
    X(S, nomExpedidor, FLAG) \
    X(S, nomConsignatario, FLAG) \
    X(S, aNotificar, FLAG) \
    X(O, importeFlete, FLAG) \
    X(O, valorFOB, FLAG) \
    X(O, importeOGastos, FLAG) \
    X(S, indFraccionado, FLAG) \
    X(S, manFracionado, FLAG) \
    X(S, rucExportador, FLAG) \
    X(S, indTitMasterCou, FLAG) \
    X(S, CategoriaEnvioCou, FLAG) \
    X(O, MontoSeguroCou, FLAG) \
    X(S, comentario, FLAG) \
    X(A, Lineas, FLAG, TLinea) \
    X(A, Contenedores, FLAG, TContenedor) \
    X(A, InfoComp, FLAG, TInfoComp) \
    X(S, declaracionExpo, FLAG) \
    X(S, itemsDeclaracion, PUBL)
struct TTitulo {
    QBX_FIELDS_TTitulo(QBX_DECLARE_FIELD)
    QBX_RECORD(TTitulo)
};

#define QBX_FIELDS_TDatMan(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, Estatus, PUB) \
    X(T, FechaAlta, PUB) \
    X(R, Registro, PUB, TRegistroMan) \
    X(R, Presentacion, PUB, TRegistroMan) \
    X(A, Correciones, PUB, TItemCorr) \
    X(A, Documentos, PUB, TDocumento) \
    X(S, IdSolicitud, PUB) \
    X(S, RTN, PUBL) \
    X(S, IdMensaje, FLAG) \
    X(S, identificador, FLAG) \
    X(S, tipoManifiesto, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, refExterna, FLAG) \
    X(S, transportista, FLAG) \
    X(T, fechaArvSalTrn, PUBL) \
    X(S, paisTrn, FLAG) \
    X(S, matriculaTrn, FLAG) \
    X(S, nroVueloTrn, FLAG) \
    X(S, nomMedioTrn, FLAG) \
    X(S, paisPartidaTrn, FLAG) \
    X(S, paisProcedenciaTrn, FLAG) \
    X(S, paisDestinoTrn, FLAG) \
    X(S, agenteNavegacion, FLAG) \
    X(S, lugarExpedicion, FLAG) \
    X(T, fechaExpedicion, PUBL) \
    X(S, indDesconsolidacion, FLAG) \
    X(S, indDesgloseCourier, FLAG) \
    X(S, manConsolidado, FLAG) \
    X(S, tituloConsolidado, FLAG) \
    X(T, fechaDesconsolidacion, PUBL) \
    X(S, tipoUnidadTrn, FLAG) \
    X(S, modeloTrn, FLAG) \
    X(S, marcaTrn, FLAG) \
    X(S, matriculaRem, FLAG) \
    X(S, comentario, FLAG) \
    X(A, Titulos, FLAG, TTitulo) \
    X(A, InfoComp, FLAG, TInfoComp)
struct TDatMan {
    QBX_FIELDS_TDatMan(QBX_DECLARE_FIELD)
    TTitulo* BuscaTitulo(const QString& ANroTitulo);
    const TTitulo* BuscaTitulo(const QString& ANroTitulo) const;
    void AsignadeclaracionExpo(const TDatMan& ADatMan);
    QBX_RECORD(TDatMan)
};

#define QBX_FIELDS_TPresMan(X) \
    X(S, IdMensaje, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, idManifiestoRegistrado, FLAG)
struct TPresMan {
    QBX_FIELDS_TPresMan(QBX_DECLARE_FIELD)
    QBX_RECORD(TPresMan)
};

#define QBX_FIELDS_TCaratula(X) \
    X(S, refExterna, FLAG) \
    X(S, transportista, FLAG) \
    X(T, fechaArvSalTrn, PUBL) \
    X(S, paisTrn, FLAG) \
    X(S, matriculaTrn, FLAG) \
    X(S, nroVueloTrn, FLAG) \
    X(S, nomMedioTrn, FLAG) \
    X(S, paisPartidaTrn, FLAG) \
    X(S, paisProcedenciaTrn, FLAG) \
    X(S, paisDestinoTrn, FLAG) \
    X(S, agenteNavegacion, FLAG) \
    X(S, lugarExpedicion, FLAG) \
    X(T, fechaExpedicion, PUBL) \
    X(S, tipoUnidadTrn, FLAG) \
    X(S, modeloTrn, FLAG) \
    X(S, marcaTrn, FLAG) \
    X(S, matriculaRem, FLAG) \
    X(S, comentario, FLAG) \
    X(I, canTitulos, PUBL) \
    X(A, InfoComp, FLAG, TInfoComp)
struct TCaratula {
    QBX_FIELDS_TCaratula(QBX_DECLARE_FIELD)
    QBX_RECORD(TCaratula)
};

#define QBX_FIELDS_TCorrMan(X) \
    X(S, IdMensaje, FLAG) \
    X(S, identificador, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, motivo, FLAG) \
    X(S, tipoCorreccion, FLAG) \
    X(R, Caratula, FLAG, TCaratula) \
    X(R, Titulo, FLAG, TTitulo)
struct TCorrMan {
    QBX_FIELDS_TCorrMan(QBX_DECLARE_FIELD)
    QBX_RECORD(TCorrMan)
};

#define QBX_FIELDS_TRetMan(X) \
    X(S, transportista, FLAG) \
    X(S, manifiesto, FLAG) \
    X(S, parametro, FLAG) \
    X(S, titulo, FLAG)
struct TRetMan {
    QBX_FIELDS_TRetMan(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetMan)
};

#define QBX_FIELDS_TItemAsoDecTit(X) \
    X(S, tituloTransporte, PUBL)
struct TItemAsoDecTit {
    QBX_FIELDS_TItemAsoDecTit(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemAsoDecTit)
};

#define QBX_FIELDS_TAsoDecTit(X) \
    X(I, idDeclarante, PUBL) \
    X(S, declaracion, PUBL) \
    X(S, manifiesto, PUBL) \
    X(S, tipoAsociacion, PUBL) \
    X(A, Asociaciones, PUBL, TItemAsoDecTit)
struct TAsoDecTit {
    QBX_FIELDS_TAsoDecTit(QBX_DECLARE_FIELD)
    QBX_RECORD(TAsoDecTit)
};

#define QBX_FIELDS_TDatManResp(X) \
    X(S, idManifiestoRegistrado, FLAG) \
    X(S, refExterna, FLAG)
struct TDatManResp {
    QBX_FIELDS_TDatManResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatManResp)
};

#define QBX_FIELDS_TPresManResp(X) \
    X(S, idManifiestoPresentado, FLAG) \
    X(S, refExterna, FLAG)
struct TPresManResp {
    QBX_FIELDS_TPresManResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TPresManResp)
};

#define QBX_FIELDS_TCorrManResp(X) \
    X(S, idManifiesto, FLAG) \
    X(S, idSolicitud, FLAG)
struct TCorrManResp {
    QBX_FIELDS_TCorrManResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TCorrManResp)
};

#define QBX_FIELDS_TDatReemResp(X) \
    X(S, idReembarqueRegistrado, FLAG) \
    X(S, refExterna, FLAG)
struct TDatReemResp {
    QBX_FIELDS_TDatReemResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatReemResp)
};

#define QBX_FIELDS_TLineaLds(X) \
    X(I, nroLinea, PUBL) \
    X(S, claseBulto, FLAG) \
    X(I, cantidadIngresada, PUBL) \
    X(I, cantidadAveriada, PUBL) \
    X(O, pesoBruto, FLAG) \
    X(S, marcas, FLAG) \
    X(S, ubicacion, FLAG) \
    X(S, descripcion, FLAG) \
    X(S, comentario, FLAG)
struct TLineaLds {
    QBX_FIELDS_TLineaLds(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaLds)
};

#define QBX_FIELDS_TTituloLds(X) \
    X(S, tituloTransporte, FLAG) \
    X(S, solicitudTraslado, FLAG) \
    X(I, cantIngresada, PUBL) \
    X(D, pesoBruto, PUBL) \
    X(A, Lineas, FLAG, TLineaLds)
struct TTituloLds {
    QBX_FIELDS_TTituloLds(QBX_DECLARE_FIELD)
    QBX_RECORD(TTituloLds)
};

#define QBX_FIELDS_TRetLdsResp(X) \
    X(S, manifiesto, FLAG) \
    X(A, Titulos, FLAG, TTituloLds)
struct TRetLdsResp {
    QBX_FIELDS_TRetLdsResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetLdsResp)
};

#define QBX_FIELDS_TConsCargaManImagenesResp(X) \
    X(I, idDeclarante, PUBL) \
    X(S, manifiesto, PUBL) \
    X(S, motivoCarga, PUBL) \
    X(I, cantidadImaDocsTotales, PUBL) \
    X(I, cantidadImaDocsFaltantes, PUBL) \
    X(A, Documentos, PUBL, TItemDocCargaDocImagenes)
struct TConsCargaManImagenesResp : qbx::BaseJSONOf<TConsCargaManImagenesResp> {
    QBX_FIELDS_TConsCargaManImagenesResp(QBX_DECLARE_FIELD)
    QBX_RECORD_COMMON(TConsCargaManImagenesResp)
};

#define QBX_FIELDS_TRespuestaMan(X) \
    X(R, DatManResp, FLAG, TDatManResp) \
    X(R, PresManResp, FLAG, TPresManResp) \
    X(R, CorrManResp, FLAG, TCorrManResp) \
    X(R, DatReemResp, FLAG, TDatReemResp) \
    X(R, RetLdsResp, FLAG, TRetLdsResp) \
    X(R, RetManResp, FLAG, TDatMan) \
    X(R, ConsCargaManImagenesResp, PUBL, TConsCargaManImagenesResp)
struct TRespuestaMan : TRespuestaBase {
    QBX_FIELDS_TRespuestaMan(QBX_DECLARE_FIELD)
    QBX_RECORD(TRespuestaMan)
};

#define QBX_FIELDS_TItemMedioTransporteDTI(X) \
    X(S, idTransito, FLAG)
struct TItemMedioTransporteDTI : TItemMedioTransporte {
    QBX_FIELDS_TItemMedioTransporteDTI(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemMedioTransporteDTI)
};

#define QBX_FIELDS_TRetMTraResp(X) \
    X(I, idDeclarante, PUBL) \
    X(S, declaracion, FLAG) \
    X(A, MediosTransporte, FLAG, TItemMedioTransporteDTI)
struct TRetMTraResp {
    QBX_FIELDS_TRetMTraResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetMTraResp)
};

#define QBX_FIELDS_TCorMTraResp(X) \
    X(S, declaracion, FLAG) \
    X(S, texto, FLAG)
struct TCorMTraResp {
    QBX_FIELDS_TCorMTraResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TCorMTraResp)
};

#define QBX_FIELDS_TItemDti(X) \
    X(I, nroItem, PUBL) \
    X(I, cantBultos, PUBL) \
    X(S, claseBultos, FLAG) \
    X(S, descripcion, FLAG) \
    X(S, partidaAraSAC, FLAG) \
    X(D, pesoBrutoKg, PUBL) \
    X(D, valorDeclarado, PUBL) \
    X(S, decACancelar, FLAG) \
    X(I, nroItemACancelar, PUBL) \
    X(S, uniCancelar, FLAG) \
    X(O, cantCancelar, FLAG)
struct TItemDti {
    QBX_FIELDS_TItemDti(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemDti)
};

#define QBX_FIELDS_TLineaBultoDti(X) \
    X(I, nroLinea, PUBL) \
    X(I, cantAfectada, PUBL) \
    X(D, pesoAfectado, PUBL)
struct TLineaBultoDti {
    QBX_FIELDS_TLineaBultoDti(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaBultoDti)
};

#define QBX_FIELDS_TBultoDti(X) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(S, cancelaGlobal, FLAG) \
    X(A, Lineas, FLAG, TLineaBultoDti)
struct TBultoDti {
    QBX_FIELDS_TBultoDti(QBX_DECLARE_FIELD)
    QBX_RECORD(TBultoDti)
};

#define QBX_FIELDS_TDatDti(X) \
    X(S, identificadorTransito, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, tipoTransito, FLAG) \
    X(S, identificadorDTI, FLAG) \
    X(S, aduanaPar, FLAG) \
    X(S, aduanaDst, FLAG) \
    X(S, aduanaDstTIM, FLAG) \
    X(S, paisProc, FLAG) \
    X(S, paisDst, FLAG) \
    X(S, idExportador, FLAG) \
    X(S, exportador, FLAG) \
    X(S, direccionExp, FLAG) \
    X(S, telFaxExp, FLAG) \
    X(S, consignatario, FLAG) \
    X(S, direccionCgt, FLAG) \
    X(S, telFaxCgt, FLAG) \
    X(S, transportista, FLAG) \
    X(S, direccionTrn, FLAG) \
    X(S, telFaxTrn, FLAG) \
    X(T, fechaAduPar, PUBL) \
    X(I, paginasDTI, PUBL) \
    X(T, fechaSalidaTransito, PUBL) \
    X(S, horaSalidaTransito, FLAG) \
    X(I, plazoTransito, PUBL) \
    X(S, referenciaExt, FLAG) \
    X(S, nroContenedor, FLAG) \
    X(S, matriculaTransporte, FLAG) \
    X(S, paisRegistroTransporte, FLAG) \
    X(S, matriculaRemolque, FLAG) \
    X(S, paisRegistroRemolque, FLAG) \
    X(I, nroEjesTransporte, PUBL) \
    X(S, nroPrecinto, FLAG) \
    X(D, pesoTransporteKg, PUBL) \
    X(S, marcaTransporte, FLAG) \
    X(S, motorTransporte, FLAG) \
    X(S, chasisTransporte, FLAG) \
    X(I, nroEjesRemolque, PUBL) \
    X(D, pesoRemolqueKg, PUBL) \
    X(S, registroTransportista, FLAG) \
    X(S, nombreConductor, FLAG) \
    X(S, docConductor, FLAG) \
    X(S, paisConductor, FLAG) \
    X(S, licenciaConductor, FLAG) \
    X(S, paisLicConductor, FLAG) \
    X(S, marcasBultos, FLAG) \
    X(S, idManifiesto, FLAG) \
    X(A, Items, FLAG, TItemDti) \
    X(R, Bultos, FLAG, TBultoDti)
struct TDatDti {
    QBX_FIELDS_TDatDti(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatDti)
};

#define QBX_FIELDS_TAnulTrn(X) \
    X(S, identificadorTransito, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, codTransportista, FLAG) \
    X(S, comentario, FLAG)
struct TAnulTrn {
    QBX_FIELDS_TAnulTrn(QBX_DECLARE_FIELD)
    QBX_RECORD(TAnulTrn)
};

#define QBX_FIELDS_TItemTras(X) \
    X(I, nroLinea, PUBL) \
    X(S, marcas, FLAG) \
    X(I, cantidad, PUBL) \
    X(D, pesoBruto, PUBL)
struct TItemTras {
    QBX_FIELDS_TItemTras(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemTras)
};

#define QBX_FIELDS_TTituloTras(X) \
    X(S, tituloTransporte, FLAG) \
    X(A, Lineas, FLAG, TItemTras)
struct TTituloTras {
    QBX_FIELDS_TTituloTras(QBX_DECLARE_FIELD)
    QBX_RECORD(TTituloTras)
};

#define QBX_FIELDS_TSolTras(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, transportista, FLAG) \
    X(S, medioTrn, FLAG) \
    X(S, paisDestinoTrn, FLAG) \
    X(S, nomMedioTrn, FLAG) \
    X(S, manifiestoImpo, FLAG) \
    X(T, fechaPartida, PUBL) \
    X(S, comentario, FLAG) \
    X(R, Titulo, FLAG, TTituloTras)
struct TSolTras {
    QBX_FIELDS_TSolTras(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolTras)
};

#define QBX_FIELDS_TDatDtiResp(X) \
    X(S, identificadorDTI, FLAG) \
    X(S, identificadorTransito, FLAG)
struct TDatDtiResp {
    QBX_FIELDS_TDatDtiResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatDtiResp)
};

#define QBX_FIELDS_TSolTrasResp(X) \
    X(S, idTrasbordoRegistrado, FLAG) \
    X(S, idManifiesto, FLAG)
struct TSolTrasResp {
    QBX_FIELDS_TSolTrasResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolTrasResp)
};

#define QBX_FIELDS_TAnulTrnResp(X) \
    X(S, identificadorTransito, FLAG)
struct TAnulTrnResp {
    QBX_FIELDS_TAnulTrnResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TAnulTrnResp)
};

#define QBX_FIELDS_TRcieDtiResp(X) \
    X(S, NO_DTI, FLAG) \
    X(S, NO_DUT, FLAG) \
    X(S, INDICADOR, FLAG)
struct TRcieDtiResp {
    QBX_FIELDS_TRcieDtiResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRcieDtiResp)
};

#define QBX_FIELDS_TRetMTDtiResp(X) \
    X(I, idDeclarante, PUBL) \
    X(S, registroTransportista, FLAG) \
    X(S, matriculaTransporte, FLAG) \
    X(I, nroEjesTransporte, PUBL) \
    X(S, marcaTransporte, FLAG) \
    X(S, motorTransporte, FLAG) \
    X(S, chasisTransporte, FLAG)
struct TRetMTDtiResp {
    QBX_FIELDS_TRetMTDtiResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetMTDtiResp)
};

#define QBX_FIELDS_TRetNTraResp(X) \
    X(S, identificadorTransito, FLAG)
struct TRetNTraResp {
    QBX_FIELDS_TRetNTraResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetNTraResp)
};

#define QBX_FIELDS_TGenSttResp(X) \
    X(S, declaracion, FLAG) \
    X(S, nroRecibo, FLAG) \
    X(S, idLiqExterno, FLAG) \
    X(D, importeAPagar, PUBL)
struct TGenSttResp {
    QBX_FIELDS_TGenSttResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TGenSttResp)
};

#define QBX_FIELDS_TConsCargaDocImagenes(X) \
    X(I, idDeclarante, PUBL) \
    X(S, idDeclaracion, PUBL) \
    X(S, modalidadCarga, PUBL)
struct TConsCargaDocImagenes {
    QBX_FIELDS_TConsCargaDocImagenes(QBX_DECLARE_FIELD)
    QBX_RECORD(TConsCargaDocImagenes)
};

#define QBX_FIELDS_TConsCargaManImagenes(X) \
    X(I, idDeclarante, PUBL) \
    X(S, idManifiesto, PUBL) \
    X(S, TituloTransporte, PUBL) \
    X(S, motivoCarga, PUBL)
struct TConsCargaManImagenes {
    QBX_FIELDS_TConsCargaManImagenes(QBX_DECLARE_FIELD)
    QBX_RECORD(TConsCargaManImagenes)
};

#define QBX_FIELDS_TCargaDocAsociaEtiquetas(X) \
    X(I, idDeclarante, PUBL) \
    X(S, idDeclaracion, PUBL) \
    X(S, Manifiesto, PUBL) \
    X(S, Titulo, PUBL) \
    X(S, modalidadCarga, PUBL) \
    X(A, Documentos, PUBL, TItemDocCargaDocImagenes)
struct TCargaDocAsociaEtiquetas {
    QBX_FIELDS_TCargaDocAsociaEtiquetas(QBX_DECLARE_FIELD)
    QBX_RECORD(TCargaDocAsociaEtiquetas)
};

#define QBX_FIELDS_TLineaIngDep(X) \
    X(I, nroLinea, PUBL) \
    X(S, claseBulto, FLAG) \
    X(I, cantIngresada, PUBL) \
    X(S, marcas, FLAG) \
    X(D, pesoBruto, PUBL) \
    X(S, ubicacion, FLAG) \
    X(S, descripcion, FLAG) \
    X(I, cantAveriada, PUBL) \
    X(S, comentario, FLAG)
struct TLineaIngDep {
    QBX_FIELDS_TLineaIngDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaIngDep)
};

#define QBX_FIELDS_TTituloIngDep(X) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(S, idSolicitudTraslado, FLAG) \
    X(A, Lineas, FLAG, TLineaIngDep)
struct TTituloIngDep {
    QBX_FIELDS_TTituloIngDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TTituloIngDep)
};

#define QBX_FIELDS_TIngDep(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, codDeposito, FLAG) \
    X(T, fechaDeIngreso, PUBL) \
    X(R, Titulo, FLAG, TTituloIngDep)
struct TIngDep {
    QBX_FIELDS_TIngDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TIngDep)
};

#define QBX_FIELDS_TIngDea(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, codDeposito, FLAG) \
    X(T, fechaDeIngreso, PUBL) \
    X(S, declaracion, FLAG) \
    X(S, comentario, FLAG)
struct TIngDea {
    QBX_FIELDS_TIngDea(QBX_DECLARE_FIELD)
    QBX_RECORD(TIngDea)
};

#define QBX_FIELDS_TLineaSalDep(X) \
    X(I, nroLinea, PUBL) \
    X(I, cantSalida, PUBL) \
    X(D, pesoBruto, PUBL) \
    X(S, comentario, FLAG)
struct TLineaSalDep {
    QBX_FIELDS_TLineaSalDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaSalDep)
};

#define QBX_FIELDS_TDocumentoSalDep(X) \
    X(S, docSalida, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(A, Lineas, FLAG, TLineaSalDep)
struct TDocumentoSalDep {
    QBX_FIELDS_TDocumentoSalDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TDocumentoSalDep)
};

#define QBX_FIELDS_TTransportista(X) \
    X(S, tipoTransporte, FLAG) \
    X(S, matriculaTransporte, FLAG) \
    X(S, indicadorTransporte, FLAG) \
    X(S, nombreConductor, FLAG) \
    X(S, identidadConductor, FLAG) \
    X(S, nacionalidadConductor, FLAG) \
    X(S, observaciones, FLAG)
struct TTransportista {
    QBX_FIELDS_TTransportista(QBX_DECLARE_FIELD)
    QBX_RECORD(TTransportista)
};

#define QBX_FIELDS_TSalDep(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, codDeposito, FLAG) \
    X(T, fechaDeSalida, PUBL) \
    X(S, TipoSalida, FLAG) \
    X(R, Documento, FLAG, TDocumentoSalDep) \
    X(R, Transportista, FLAG, TTransportista)
struct TSalDep {
    QBX_FIELDS_TSalDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TSalDep)
};

#define QBX_FIELDS_TSalDea(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, codDeposito, FLAG) \
    X(T, fechaDeSalida, PUBL) \
    X(S, docSalida, FLAG) \
    X(S, comentario, FLAG)
struct TSalDea {
    QBX_FIELDS_TSalDea(QBX_DECLARE_FIELD)
    QBX_RECORD(TSalDea)
};

#define QBX_FIELDS_TLineaSolReenv(X) \
    X(I, nroLinea, PUBL) \
    X(S, marcas, FLAG) \
    X(S, claseBulto, FLAG) \
    X(I, cantidad, PUBL) \
    X(D, pesoBruto, PUBL) \
    X(S, comentario, FLAG)
struct TLineaSolReenv {
    QBX_FIELDS_TLineaSolReenv(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaSolReenv)
};

#define QBX_FIELDS_TTituloSolReenv(X) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(A, Lineas, FLAG, TLineaSolReenv)
struct TTituloSolReenv {
    QBX_FIELDS_TTituloSolReenv(QBX_DECLARE_FIELD)
    QBX_RECORD(TTituloSolReenv)
};

#define QBX_FIELDS_TSolReenv(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, codDeposito, FLAG) \
    X(T, fechaEvento, PUBL) \
    X(R, Titulo, FLAG, TTituloSolReenv)
struct TSolReenv {
    QBX_FIELDS_TSolReenv(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolReenv)
};

#define QBX_FIELDS_TLineaAvFalDep(X) \
    X(I, nroLinea, PUBL) \
    X(I, cantFaltante, PUBL) \
    X(I, cantSobrante, PUBL) \
    X(I, cantAveriada, PUBL) \
    X(D, pesoFaltante, PUBL) \
    X(D, pesoSobrante, PUBL) \
    X(S, comentario, FLAG)
struct TLineaAvFalDep {
    QBX_FIELDS_TLineaAvFalDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaAvFalDep)
};

#define QBX_FIELDS_TTituloAvFalDep(X) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(S, motivo, FLAG) \
    X(A, Lineas, FLAG, TLineaAvFalDep)
struct TTituloAvFalDep {
    QBX_FIELDS_TTituloAvFalDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TTituloAvFalDep)
};

#define QBX_FIELDS_TAvFalDep(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, codDeposito, FLAG) \
    X(T, fechaEvento, PUBL) \
    X(R, Titulo, FLAG, TTituloAvFalDep)
struct TAvFalDep {
    QBX_FIELDS_TAvFalDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TAvFalDep)
};

#define QBX_FIELDS_TLineaSolTDep(X) \
    X(I, nroLinea, PUBL) \
    X(I, cantidad, PUBL) \
    X(D, pesoBruto, PUBL)
struct TLineaSolTDep {
    QBX_FIELDS_TLineaSolTDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaSolTDep)
};

#define QBX_FIELDS_TSolTDep(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, deposito, FLAG) \
    X(S, depositoDst, FLAG) \
    X(S, comentario, FLAG) \
    X(S, idManifiesto, FLAG) \
    X(S, idTitulo, FLAG) \
    X(A, Lineas, FLAG, TLineaSolTDep)
struct TSolTDep {
    QBX_FIELDS_TSolTDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolTDep)
};

#define QBX_FIELDS_TLineaReem(X) \
    X(I, nroLinea, PUBL) \
    X(S, claseBulto, FLAG) \
    X(I, cantidad, PUBL) \
    X(S, descripcion, FLAG) \
    X(S, marcas, FLAG) \
    X(O, pesoBruto, FLAG) \
    X(S, estadoMercancia, FLAG) \
    X(S, comentario, FLAG)
struct TLineaReem {
    QBX_FIELDS_TLineaReem(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaReem)
};

#define QBX_FIELDS_TTituloReem(X) \
    X(S, tituloTransporte, FLAG) \
    X(T, fechaEmbarque, PUBL) \
    X(S, nomExpedidor, FLAG) \
    X(S, nomConsignatario, FLAG) \
    X(O, importeFlete, FLAG) \
    X(O, valorFOB, FLAG) \
    X(O, importeOGastos, FLAG) \
    X(S, comentario, FLAG) \
    X(A, Lineas, FLAG, TLineaReem)
struct TTituloReem {
    QBX_FIELDS_TTituloReem(QBX_DECLARE_FIELD)
    QBX_RECORD(TTituloReem)
};

#define QBX_FIELDS_TDatReem(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, transportista, FLAG) \
    X(T, fechaPartidaTrn, PUBL) \
    X(S, medioTrn, FLAG) \
    X(S, paisProcedenciaTrn, FLAG) \
    X(S, paisDestinoTrn, FLAG) \
    X(S, nomMedioTrn, FLAG) \
    X(S, manImportacion, FLAG) \
    X(S, lugarExpedicion, FLAG) \
    X(T, fechaExpedicion, PUBL) \
    X(S, comentario, FLAG) \
    X(R, Titulo, FLAG, TTituloReem)
struct TDatReem {
    QBX_FIELDS_TDatReem(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatReem)
};

#define QBX_FIELDS_TRetLds(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, deposito, FLAG) \
    X(S, depositoDestino, FLAG) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG)
struct TRetLds {
    QBX_FIELDS_TRetLds(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetLds)
};

#define QBX_FIELDS_TConsMdua(X) \
    X(T, fechaRegDesde, PUBL) \
    X(T, fechaRegHasta, PUBL) \
    X(S, operacAduanera, FLAG) \
    X(S, aduanaRegistro, FLAG) \
    X(S, tipoRegimen, FLAG) \
    X(S, partidaArancel, FLAG) \
    X(S, descMercancia, FLAG)
struct TConsMdua {
    QBX_FIELDS_TConsMdua(QBX_DECLARE_FIELD)
    QBX_RECORD(TConsMdua)
};

#define QBX_FIELDS_TLineaIngDepResp(X) \
    X(I, nroLinea, PUBL) \
    X(S, claseBulto, FLAG) \
    X(I, cantManifestada, PUBL) \
    X(I, cantIngresada, PUBL) \
    X(I, cantSobFal, PUBL) \
    X(D, pesoManifestado, PUBL) \
    X(D, pesoIngresado, PUBL) \
    X(D, pesoSobFal, PUBL)
struct TLineaIngDepResp {
    QBX_FIELDS_TLineaIngDepResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaIngDepResp)
};

#define QBX_FIELDS_TIngDepResp(X) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(S, idIrregularidad, FLAG) \
    X(A, Lineas, FLAG, TLineaIngDepResp)
struct TIngDepResp {
    QBX_FIELDS_TIngDepResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TIngDepResp)
};

#define QBX_FIELDS_TSalDepResp(X) \
    X(S, nroSalida, FLAG) \
    X(S, docSalida, FLAG)
struct TSalDepResp {
    QBX_FIELDS_TSalDepResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TSalDepResp)
};

#define QBX_FIELDS_TSolReenvResp(X) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG)
struct TSolReenvResp {
    QBX_FIELDS_TSolReenvResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolReenvResp)
};

#define QBX_FIELDS_TLineaAvFalDepResp(X) \
    X(I, nroLinea, PUBL) \
    X(I, cantDeposito, PUBL) \
    X(I, cantSobFal, PUBL) \
    X(I, cantAveriada, PUBL) \
    X(D, pesoDeposito, PUBL) \
    X(D, pesoSobFal, PUBL)
struct TLineaAvFalDepResp {
    QBX_FIELDS_TLineaAvFalDepResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaAvFalDepResp)
};

#define QBX_FIELDS_TAvFalDepResp(X) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(S, idIrregularidad, FLAG) \
    X(A, Lineas, FLAG, TLineaAvFalDepResp)
struct TAvFalDepResp {
    QBX_FIELDS_TAvFalDepResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TAvFalDepResp)
};

#define QBX_FIELDS_TIngDeaResp(X) \
    X(S, idDeclaracion, FLAG)
struct TIngDeaResp {
    QBX_FIELDS_TIngDeaResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TIngDeaResp)
};

#define QBX_FIELDS_TSalDeaResp(X) \
    X(S, docSalida, FLAG)
struct TSalDeaResp {
    QBX_FIELDS_TSalDeaResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TSalDeaResp)
};

#define QBX_FIELDS_TSolTDepResp(X) \
    X(S, idSolicitudTraslado, FLAG) \
    X(S, idManifiesto, FLAG)
struct TSolTDepResp {
    QBX_FIELDS_TSolTDepResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolTDepResp)
};

#define QBX_FIELDS_TLineaRetLbs(X) \
    X(I, nroLinea, PUBL) \
    X(I, cantSalida, PUBL) \
    X(D, pesoBruto, PUBL)
struct TLineaRetLbs {
    QBX_FIELDS_TLineaRetLbs(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaRetLbs)
};

#define QBX_FIELDS_TTituloRetLbs(X) \
    X(S, tituloTransporte, FLAG) \
    X(A, Lineas, FLAG, TLineaRetLbs)
struct TTituloRetLbs {
    QBX_FIELDS_TTituloRetLbs(QBX_DECLARE_FIELD)
    QBX_RECORD(TTituloRetLbs)
};

#define QBX_FIELDS_TRetLbsResp(X) \
    X(S, docSalida, FLAG) \
    X(A, Titulos, FLAG, TTituloRetLbs)
struct TRetLbsResp {
    QBX_FIELDS_TRetLbsResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetLbsResp)
};

#define QBX_FIELDS_TRespuestaDep(X) \
    X(R, IngDepResp, FLAG, TIngDepResp) \
    X(R, SalDepResp, FLAG, TSalDepResp) \
    X(R, SolReenvResp, FLAG, TSolReenvResp) \
    X(R, AvFalDepResp, FLAG, TAvFalDepResp) \
    X(R, IngDeaResp, FLAG, TIngDeaResp) \
    X(R, SalDeaResp, FLAG, TSalDeaResp) \
    X(R, SolTDepResp, FLAG, TSolTDepResp) \
    X(R, RetLbsResp, FLAG, TRetLbsResp)
struct TRespuestaDep : TRespuestaBase {
    QBX_FIELDS_TRespuestaDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TRespuestaDep)
};

#define QBX_FIELDS_TRetMTra(X) \
    X(I, idDeclarante, PUBL) \
    X(S, declaracion, FLAG)
struct TRetMTra {
    QBX_FIELDS_TRetMTra(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetMTra)
};

#define QBX_FIELDS_TCorMTra(X) \
    X(I, idDeclarante, PUBL) \
    X(S, declaracion, FLAG) \
    X(A, MediosTransporte, FLAG, TItemMedioTransporte)
struct TCorMTra {
    QBX_FIELDS_TCorMTra(QBX_DECLARE_FIELD)
    QBX_RECORD(TCorMTra)
};

#define QBX_FIELDS_TRespuestaDti(X) \
    X(R, DatDtiResp, FLAG, TDatDtiResp) \
    X(R, SolTrasResp, FLAG, TSolTrasResp) \
    X(R, AnulTrnResp, FLAG, TAnulTrnResp) \
    X(R, RcieDtiResp, FLAG, TRcieDtiResp) \
    X(R, RetMTraResp, FLAG, TRetMTraResp) \
    X(R, CorMTraResp, FLAG, TCorMTraResp) \
    X(R, RetMTDtiResp, FLAG, TRetMTDtiResp) \
    X(R, RetDtiResp, FLAG, TDatDti) \
    X(R, RetNTraResp, FLAG, TRetNTraResp) \
    X(R, GenSttResp, FLAG, TGenSttResp)
struct TRespuestaDti : TRespuestaBase {
    QBX_FIELDS_TRespuestaDti(QBX_DECLARE_FIELD)
    QBX_RECORD(TRespuestaDti)
};

// clang-format on
