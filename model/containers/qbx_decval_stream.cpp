/*
 * Converts a value declaration, a tree of suppliers, invoices and items, to and from its tagged
 * binary container. Each level writes its own fields, then the count of its children, then the
 * children, and the readers walk the same tree in the same order. The stored version is handed
 * down to suppliers, invoices and items, since each of these levels has fields that older layouts
 * lack. Field order is the whole format, so a write function and its read counterpart have to
 * change together.
 */
#include "qbx_decval_stream.h"

#include "qbx_binio.h"
#include "qbx_binstream.h"
#include "qbx_error.h"
#include "qbx_montosdetalle.h"

#include <QtCore/QIODevice>

#include <cmath>
#include <limits>

namespace qbx {

namespace {

constexpr char16_t kTag[] = u"TDECVAL";
constexpr qint64 kMinElement = 4;

// The supplier's acceptance date travels as a whole day number.
qint32 wholeDay(TDateTime value) {
    // Drops the time of day: 45123.75 becomes 45123, and -1.5 becomes -1 because trunc cuts toward
    // zero.
    const double day = std::trunc(value);
    // The range test is negated as a whole so that NaN, for which the comparisons are false, also
    // gives 0. Converting NaN or an out-of-range double to qint32 would be undefined behaviour.
    if (!(day >= std::numeric_limits<qint32>::min() && day <= std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(day);
}

// ---- writing ----

void writeInfoFact(StreamWriter& w, const TInfoFact& f) {
    w.texto(f.nroFactura);
    w.doble(f.fecha);
    for (const QString* t :
         {&f.nomIntermediario, &f.domIntermediario, &f.ciuIntermediario, &f.paisIntermediario, &f.telIntermediario,
          &f.faxIntermediario, &f.emailIntermediario, &f.tipoIntermediario, &f.otroIntermediario, &f.numeroContrato})
        w.texto(*t);
    w.doble(f.fechaContrato);
    for (const QString* t :
         {&f.formaEnvio, &f.otraFormaEnvio, &f.pagoEfectuado, &f.formaPago, &f.otraFormaPago, &f.paisExportacion})
        w.texto(*t);
    w.doble(f.fechaExportacion);
    for (const QString* t : {&f.restricciones, &f.descRestricciones, &f.contraprestacion, &f.descContraprestacion,
                             &f.ventaCondicionada, &f.vinculacionCompVend, &f.tipoVinculacion, &f.vincInfluenciaPrecio,
                             &f.pagoDescuentos, &f.conceptoPorPagosDesc, &f.existenCanones, &f.razonPago})
        w.texto(*t);
}

void writeDetValorAdu(StreamWriter& w, const TDetValorAdu& d) {
    // The amounts go out in the order of kMontosDetalleValor, a table of member pointers that
    // readDetValorAdu walks as well. Reordering that table changes the format.
    for (MontoDetalleValor m : kMontosDetalleValor)
        w.monto(d.*m);
    w.texto(d.nroResolucionAdm);
    w.doble(d.fechaResolucionAdm);
}

void writeItem(StreamWriter& w, const TItemDecValor& it) {
    w.entero(it.NroItem);
    w.texto(it.uniComercial);
    w.doble(it.cantComercial);
    w.entero(it.nroItemVinculadoDec);
    for (const QString* t : {&it.designacionComercial, &it.caracteristicasMercancias, &it.marcaMercancias,
                             &it.modeloMercancias, &it.estadoMercancias, &it.paisOriMercancias, &it.posArancelaria})
        w.texto(*t);
    for (const double* x :
         {&it.precioUnitario, &it.totalFOBUnitario, &it.Flete, &it.Seguro, &it.OtrosGastos, &it.PrecioUnitarioEx,
          &it.TotalFOBUnitarioEx, &it.FleteEx, &it.SeguroEx, &it.OtrosGastosEx, &it.PesoBruto, &it.PesoNeto})
        w.doble(*x);
    w.texto(it.DatosAdicionales);
}

void writeFactura(StreamWriter& w, const TFactura& f) {
    w.texto(f.NroDVA);
    for (const QString* t :
         {&f.PaisTrans, &f.IncoTerms, &f.IncoTermsExtra, &f.LugarEntrega, &f.PaisEmbarque, &f.LugarEmbarque, &f.Divisa})
        w.texto(*t);
    w.doble(f.CotDivisa);
    // An invoice always has both parts once read or edited; a missing one travels empty.
    static const TInfoFact noInfo;
    static const TDetValorAdu noDetail;
    // The layout has no presence mark for these two parts, so their fields are written even when
    // the invoice lacks them; otherwise the reader would take the items' bytes for them.
    writeInfoFact(w, f.InfoFact ? *f.InfoFact : noInfo);
    writeDetValorAdu(w, f.DetValorAdu ? *f.DetValorAdu : noDetail);
    w.cuenta(f.Items.size());
    for (const TItemDecValor& it : f.Items)
        writeItem(w, it);
}

void writeProveedor(StreamWriter& w, const TProveedor& p) {
    w.texto(p.idAduanaIngreso);
    w.texto(p.idAduanaDespacho);
    // Stored as a whole number, while the other dates here are written as doubles, so a time of
    // day in this date does not survive a round trip.
    w.entero(wholeDay(p.FechaAceptacion));
    for (const QString* t : {&p.Ciudad, &p.Pais, &p.Telefono, &p.Fax, &p.Email, &p.nombre, &p.domicilio,
                             &p.condicionComercial, &p.otraCondicion})
        w.texto(*t);
    w.cuenta(p.Facturas.size());
    for (const TFactura& f : p.Facturas)
        writeFactura(w, f);
}

// ---- reading ----

void readInfoFact(StreamReader& r, TInfoFact& f) {
    f.nroFactura = r.texto();
    f.fecha = r.doble();
    for (QString* t :
         {&f.nomIntermediario, &f.domIntermediario, &f.ciuIntermediario, &f.paisIntermediario, &f.telIntermediario,
          &f.faxIntermediario, &f.emailIntermediario, &f.tipoIntermediario, &f.otroIntermediario, &f.numeroContrato})
        *t = r.texto();
    f.fechaContrato = r.doble();
    for (QString* t :
         {&f.formaEnvio, &f.otraFormaEnvio, &f.pagoEfectuado, &f.formaPago, &f.otraFormaPago, &f.paisExportacion})
        *t = r.texto();
    f.fechaExportacion = r.doble();
    for (QString* t : {&f.restricciones, &f.descRestricciones, &f.contraprestacion, &f.descContraprestacion,
                       &f.ventaCondicionada, &f.vinculacionCompVend, &f.tipoVinculacion, &f.vincInfluenciaPrecio,
                       &f.pagoDescuentos, &f.conceptoPorPagosDesc, &f.existenCanones, &f.razonPago})
        *t = r.texto();
}

void readDetValorAdu(StreamReader& r, TDetValorAdu& d) {
    // These amounts keep only values above 0: a stored 0 means "not given".
    for (MontoDetalleValor m : kMontosDetalleValor) {
        // Read as a plain double although the writer uses monto: both occupy the same bytes, and
        // the plain value can be tested before a TDouble is made of it. A negative amount or NaN
        // fails the test too and leaves the member at its initial value.
        const double value = r.doble();
        if (value > 0)
            d.*m = TDouble{value};
    }
    d.nroResolucionAdm = r.texto();
    d.fechaResolucionAdm = r.doble();
}

void readItem(StreamReader& r, qint32 v, TItemDecValor& it) {
    if (v >= 9)
        it.NroItem = r.entero();
    it.uniComercial = r.texto();
    it.cantComercial = r.doble();
    it.nroItemVinculadoDec = r.entero();
    for (QString* t : {&it.designacionComercial, &it.caracteristicasMercancias, &it.marcaMercancias,
                       &it.modeloMercancias, &it.estadoMercancias, &it.paisOriMercancias, &it.posArancelaria})
        *t = r.texto();
    // The writer sends twelve doubles in one run and the reader splits that run by version: 2 are
    // present from the start, 8 more from version 3 and the 2 weights from version 4, so 2 + 8 + 2
    // = 12.
    it.precioUnitario = r.doble();
    it.totalFOBUnitario = r.doble();
    if (v >= 3) {
        for (double* x : {&it.Flete, &it.Seguro, &it.OtrosGastos, &it.PrecioUnitarioEx, &it.TotalFOBUnitarioEx,
                          &it.FleteEx, &it.SeguroEx, &it.OtrosGastosEx})
            *x = r.doble();
    }
    if (v >= 4) {
        it.PesoBruto = r.doble();
        it.PesoNeto = r.doble();
    }
    if (v >= 5)
        it.DatosAdicionales = r.texto();
}

void readFactura(StreamReader& r, qint32 v, TFactura& f) {
    if (v >= 3)
        f.NroDVA = r.texto();
    for (QString* t :
         {&f.PaisTrans, &f.IncoTerms, &f.IncoTermsExtra, &f.LugarEntrega, &f.PaisEmbarque, &f.LugarEmbarque, &f.Divisa})
        *t = r.texto();
    f.CotDivisa = r.doble();
    // emplace creates the part and returns a reference to it, so an invoice that has been read
    // holds both parts, even when their fields are all empty or 0.
    readInfoFact(r, f.InfoFact.emplace());
    readDetValorAdu(r, f.DetValorAdu.emplace());
    // The floor of 8 * 4 = 32 bytes lies below the smallest item of the oldest layout: eight empty
    // texts of 4 bytes, one number of 4 and three doubles of 8 before the newer fields... that is
    // 32 + 4 + 24 = 60.
    const qint32 items = r.cuenta(kMinElement * 8);
    for (qint32 i = 0; i < items; ++i)
        readItem(r, v, f.Items.emplace_back());
}

void readProveedor(StreamReader& r, qint32 v, TProveedor& p) {
    // These three fields appear together: a supplier stored before version 8 starts directly with
    // Ciudad.
    if (v >= 8) {
        p.idAduanaIngreso = r.texto();
        p.idAduanaDespacho = r.texto();
        p.FechaAceptacion = r.entero();
    }
    for (QString* t : {&p.Ciudad, &p.Pais, &p.Telefono, &p.Fax, &p.Email, &p.nombre, &p.domicilio,
                       &p.condicionComercial, &p.otraCondicion})
        *t = r.texto();
    const qint32 facturas = r.cuenta(kMinElement * 8);
    for (qint32 i = 0; i < facturas; ++i)
        readFactura(r, v, p.Facturas.emplace_back());
}

} // namespace

void EscribeDecValStream(QIODevice& stream, const TDecVal& d) {
    StreamWriter w;
    const qsizetype crcAt = w.cabecera(kTag, kVersionDecVal);
    w.entero(d.idDeclarante);
    w.texto(d.PreImpreso);
    w.texto(d.idAduanaIngreso);
    w.texto(d.idAduanaDespacho);
    w.doble(d.fechaAceptDecla);
    w.texto(d.rtnImportador);
    w.texto(d.numRegImportador);
    for (const QString* t : {&d.dirImportador, &d.ciuImportador, &d.paisImportador, &d.telImportador, &d.faxImportador,
                             &d.emailImportador, &d.nivComImportador, &d.otrNivComImportador, &d.declaracion,
                             &d.observaciones, &d.LugarDeclaracion, &d.Declarante, &d.DatosAdicionales})
        w.texto(*t);
    w.cuenta(d.Provedores.size());
    for (const TProveedor& p : d.Provedores)
        writeProveedor(w, p);
    escribeContenedor(stream, w.take(), crcAt);
}

std::optional<TDecVal> LeeDecValStream(QIODevice& stream) {
    StreamReader r(stream);
    r.seek(0);
    if (r.texto() != QStringView(kTag))
        return std::nullopt;
    const qint32 v = r.entero();
    // Newer versions are refused ahead of the CRC test, so a container with an unknown layout is
    // reported as a version problem and not as a damaged one.
    if (v > kVersionDecVal)
        throw Error(QString::fromUtf16(kErrorVersion));
    if (!r.crcCoincide())
        throw Error(QString::fromUtf16(kErrorCRC));

    TDecVal d;
    d.idDeclarante = r.entero();
    d.PreImpreso = r.texto();
    d.idAduanaIngreso = r.texto();
    d.idAduanaDespacho = r.texto();
    d.fechaAceptDecla = r.doble();
    d.rtnImportador = r.texto();
    if (v >= 6)
        d.numRegImportador = r.texto();
    for (QString* t :
         {&d.dirImportador, &d.ciuImportador, &d.paisImportador, &d.telImportador, &d.faxImportador, &d.emailImportador,
          &d.nivComImportador, &d.otrNivComImportador, &d.declaracion, &d.observaciones})
        *t = r.texto();
    // The writer sends LugarDeclaracion, Declarante and DatosAdicionales at the end of one list.
    // The reader takes them in two steps, because the first two exist from version 2 on and the
    // last only from version 7.
    if (v >= 2) {
        d.LugarDeclaracion = r.texto();
        d.Declarante = r.texto();
    }
    if (v >= 7)
        d.DatosAdicionales = r.texto();
    const qint32 proveedores = r.cuenta(kMinElement * 8);
    for (qint32 i = 0; i < proveedores; ++i)
        readProveedor(r, v, d.Provedores.emplace_back());
    return d;
}

} // namespace qbx
