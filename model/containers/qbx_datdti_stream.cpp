/*
 * Stores a transit record as a container of its own with a CRC, and reads it back. There is one
 * layout on disk: EscribeDatDtiStream first converts the plain record to TDatDtiDB and passes it
 * to EscribeDatDtiDBStream, and the reader returns the DB form whichever function wrote the data.
 * The reader accepts a single version, so its field order must mirror the writer's exactly, and a
 * change to either needs the same change in the other and a new kVersionDatDti. Tag, version and
 * CRC are checked, in that order, before any field is read.
 */
#include "qbx_datdti_stream.h"

#include "qbx_binio.h"
#include "qbx_binstream.h"
#include "qbx_error.h"

#include <QtCore/QIODevice>

namespace qbx {

namespace {

constexpr char16_t kTag[] = u"TDATDTI";
// Two integers and a double: 4 + 4 + 8.
constexpr qint64 kMinLineaBulto = 16;
// An item with empty texts: 4 integers or counts of bultos and items (12), 7 text counts (28), 2
// doubles (16) and one 8-byte amount make 64.
constexpr qint64 kMinItem = 64;

} // namespace

void EscribeDatDtiDBStream(QIODevice& stream, const TDatDtiDB& t) {
    StreamWriter w;
    const qsizetype crcAt = w.cabecera(kTag, kVersionDatDti);
    w.texto(t.identificadorTransito);
    w.entero(t.idDeclarante);
    // The order inside the braces is the order on disk; the reader has the same list.
    for (const QString* s :
         {&t.tipoTransito, &t.identificadorDTI, &t.aduanaPar, &t.aduanaDst, &t.aduanaDstTIM, &t.paisProc, &t.paisDst,
          &t.idExportador, &t.exportador, &t.direccionExp, &t.telFaxExp, &t.consignatario, &t.direccionCgt,
          &t.telFaxCgt, &t.transportista, &t.direccionTrn, &t.telFaxTrn})
        w.texto(*s);
    w.doble(t.fechaAduPar);
    w.entero(t.paginasDTI);
    w.doble(t.fechaSalidaTransito);
    w.texto(t.horaSalidaTransito);
    w.entero(t.plazoTransito);
    for (const QString* s : {&t.referenciaExt, &t.nroContenedor, &t.matriculaTransporte, &t.paisRegistroTransporte,
                             &t.matriculaRemolque, &t.paisRegistroRemolque})
        w.texto(*s);
    w.entero(t.nroEjesTransporte);
    w.entero(t.TaraTrans);
    w.texto(t.nroPrecinto);
    w.doble(t.pesoTransporteKg);
    w.texto(t.marcaTransporte);
    w.texto(t.motorTransporte);
    w.texto(t.chasisTransporte);
    w.entero(t.nroEjesRemolque);
    w.entero(t.TaraRem);
    w.doble(t.pesoRemolqueKg);
    for (const QString* s : {&t.registroTransportista, &t.nombreConductor, &t.docConductor, &t.paisConductor,
                             &t.licenciaConductor, &t.paisLicConductor, &t.marcasBultos, &t.idManifiesto})
        w.texto(*s);
    // -1 stands for no Bultos and leaves out the three texts as well, while 0 lines still stores
    // them.
    if (!t.Bultos) {
        w.entero(-1);
    } else {
        const TBultoDtiDB& b = *t.Bultos;
        w.cuenta(b.Lineas.size());
        w.texto(b.manifiesto);
        w.texto(b.tituloTransporte);
        w.texto(b.cancelaGlobal);
        for (const TLineaBultoDtiDB& l : b.Lineas) {
            w.entero(l.nroLinea);
            w.entero(l.cantAfectada);
            w.doble(l.pesoAfectado);
        }
    }
    w.cuenta(t.Items.size());
    for (const TItemDtiDB& it : t.Items) {
        w.entero(it.nroItem);
        w.entero(it.cantBultos);
        w.texto(it.claseBultos);
        w.texto(it.descripcion);
        w.texto(it.partidaAraSAC);
        w.doble(it.pesoBrutoKg);
        w.doble(it.valorDeclarado);
        w.texto(it.decACancelar);
        w.entero(it.nroItemACancelar);
        w.texto(it.uniCancelar);
        w.texto(it.Comentario);
        w.texto(it.Marcas);
        w.monto(it.cantCancelar);
    }
    // The whole record is in memory by now, so its CRC can be worked out and put at crcAt.
    escribeContenedor(stream, w.take(), crcAt);
}

void EscribeDatDtiStream(QIODevice& stream, const TDatDti& transito) {
    TDatDtiDB t;
    // Copies the base part in one go, so a field added to TDatDti needs no change here.
    static_cast<TDatDti&>(t) = transito;
    // TDatDtiDB has its own Items and Bultos that hide those of the base. The qualified names
    // empty the copies just made in the base, which the writer does not look at.
    t.TDatDti::Items.clear();
    t.TDatDti::Bultos.reset();
    // Each item is widened in the same way; members that only TItemDtiDB has keep their defaults
    // and are stored so.
    for (const TItemDti& it : transito.Items) {
        TItemDtiDB item;
        static_cast<TItemDti&>(item) = it;
        t.Items.append(item);
    }
    // Without Bultos the target stays empty too, and the writer stores -1 for it.
    if (transito.Bultos) {
        TBultoDtiDB b;
        b.manifiesto = transito.Bultos->manifiesto;
        b.tituloTransporte = transito.Bultos->tituloTransporte;
        b.cancelaGlobal = transito.Bultos->cancelaGlobal;
        for (const TLineaBultoDti& l : transito.Bultos->Lineas) {
            TLineaBultoDtiDB linea;
            static_cast<TLineaBultoDti&>(linea) = l;
            b.Lineas.append(linea);
        }
        t.Bultos = b;
    }
    EscribeDatDtiDBStream(stream, t);
}

std::optional<TDatDtiDB> LeeDatDtiStream(QIODevice& stream) {
    StreamReader r(stream);
    r.seek(0);
    if (r.texto() != QStringView(kTag))
        return std::nullopt;
    // Older versions are refused as well as newer ones, since the fields below are read without
    // any test of the version.
    if (r.entero() != kVersionDatDti)
        throw Error(QString::fromUtf16(kErrorVersion));
    // A damaged container stops here, before its counts and texts are used.
    if (!r.crcCoincide())
        throw Error(QString::fromUtf16(kErrorCRC));

    TDatDtiDB t;
    t.identificadorTransito = r.texto();
    t.idDeclarante = r.entero();
    for (QString* s : {&t.tipoTransito, &t.identificadorDTI, &t.aduanaPar, &t.aduanaDst, &t.aduanaDstTIM, &t.paisProc,
                       &t.paisDst, &t.idExportador, &t.exportador, &t.direccionExp, &t.telFaxExp, &t.consignatario,
                       &t.direccionCgt, &t.telFaxCgt, &t.transportista, &t.direccionTrn, &t.telFaxTrn})
        *s = r.texto();
    t.fechaAduPar = r.doble();
    t.paginasDTI = r.entero();
    t.fechaSalidaTransito = r.doble();
    t.horaSalidaTransito = r.texto();
    t.plazoTransito = r.entero();
    for (QString* s : {&t.referenciaExt, &t.nroContenedor, &t.matriculaTransporte, &t.paisRegistroTransporte,
                       &t.matriculaRemolque, &t.paisRegistroRemolque})
        *s = r.texto();
    t.nroEjesTransporte = r.entero();
    t.TaraTrans = r.entero();
    t.nroPrecinto = r.texto();
    t.pesoTransporteKg = r.doble();
    t.marcaTransporte = r.texto();
    t.motorTransporte = r.texto();
    t.chasisTransporte = r.texto();
    t.nroEjesRemolque = r.entero();
    t.TaraRem = r.entero();
    t.pesoRemolqueKg = r.doble();
    for (QString* s : {&t.registroTransportista, &t.nombreConductor, &t.docConductor, &t.paisConductor,
                       &t.licenciaConductor, &t.paisLicConductor, &t.marcasBultos, &t.idManifiesto})
        *s = r.texto();
    // Read as a plain integer to keep the sign: below 0 nothing follows and Bultos stays empty;
    // from 0 up the three texts are there.
    const qint32 lineas = r.entero();
    if (lineas >= 0) {
        TBultoDtiDB& b = t.Bultos.emplace();
        b.manifiesto = r.texto();
        b.tituloTransporte = r.texto();
        b.cancelaGlobal = r.texto();
        // Measured after the texts, against what is left for the lines: 50 bytes allow 3 lines,
        // and 4 throw.
        if (lineas > r.remaining() / kMinLineaBulto)
            throwFinArchivo();
        for (qint32 i = 0; i < lineas; ++i) {
            TLineaBultoDtiDB& l = b.Lineas.emplace_back();
            l.nroLinea = r.entero();
            l.cantAfectada = r.entero();
            l.pesoAfectado = r.doble();
        }
    }
    // The 64-byte floor ties the count to the data left: 200 bytes can hold 3 items at most.
    const qint32 items = r.cuenta(kMinItem);
    for (qint32 i = 0; i < items; ++i) {
        TItemDtiDB& it = t.Items.emplace_back();
        it.nroItem = r.entero();
        it.cantBultos = r.entero();
        it.claseBultos = r.texto();
        it.descripcion = r.texto();
        it.partidaAraSAC = r.texto();
        it.pesoBrutoKg = r.doble();
        it.valorDeclarado = r.doble();
        it.decACancelar = r.texto();
        it.nroItemACancelar = r.entero();
        it.uniCancelar = r.texto();
        it.Comentario = r.texto();
        it.Marcas = r.texto();
        it.cantCancelar = r.monto();
    }
    return t;
}

} // namespace qbx
