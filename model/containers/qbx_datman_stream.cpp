/*
 * Converts a manifest to and from its tagged binary container. Writing builds the whole container
 * in a StreamWriter and puts it on the stream in one last step; reading runs a StreamReader over
 * the fields in the same order. Fields carry neither name nor offset, so the write and read
 * functions must stay in step: a field added on one side needs the same place on the other, behind
 * a test of the stored version. That version is handed down to each title, because some title
 * fields exist only from a certain version on.
 */
#include "qbx_datman_stream.h"

#include "qbx_binio.h"
#include "qbx_binstream.h"
#include "qbx_error.h"

#include <QtCore/QIODevice>

namespace qbx {

namespace {

constexpr char16_t kTag[] = u"TDATMAN";
constexpr qint64 kMinElement = 4;
// Ten fields of 4 bytes, with each text counted as empty, and two amounts of 8 bytes: 10 * 4 + 2 *
// 8 = 56. It must not exceed the smallest line that an accepted layout can hold.
constexpr qint64 kMinLinea = 56;
// Five empty texts of 4 bytes each.
constexpr qint64 kMinContenedor = 20;

// ---- writing ----

void writeTitulo(StreamWriter& w, const TTitulo& t) {
    w.texto(t.prefijo);
    w.texto(t.nroTitulo);
    w.doble(t.fechaEmbarque);
    w.texto(t.indConsolidado);
    w.texto(t.indTransito);
    // The order inside the braces is the order on the stream, so these lists cannot be sorted or
    // regrouped without changing the format.
    for (const QString* s : {&t.nomExpedidor, &t.nomConsignatario, &t.aNotificar, &t.indTrasbordo, &t.RTN})
        w.texto(*s);
    w.monto(t.importeFlete);
    w.monto(t.valorFOB);
    w.monto(t.importeOGastos);
    for (const QString* s : {&t.indFraccionado, &t.manFracionado, &t.rucExportador, &t.declaracionExpo, &t.comentario,
                             &t.indTitMasterCou, &t.CategoriaEnvioCou})
        w.texto(*s);
    w.monto(t.MontoSeguroCou);
    w.cuenta(t.Lineas.size());
    for (const TLinea& l : t.Lineas) {
        w.entero(l.nroLinea);
        w.texto(l.marcas);
        w.texto(l.claseBulto);
        w.entero(l.cantidad);
        w.entero(l.cantidadParcial);
        w.texto(l.descripcion);
        w.texto(l.estadoMercancia);
        w.texto(l.manipuleoEsp);
        w.monto(l.pesoBruto);
        w.texto(l.unidadPeso);
        w.monto(l.volumen);
        w.texto(l.comentario);
    }
    w.cuenta(t.Contenedores.size());
    for (const TContenedor& c : t.Contenedores) {
        for (const QString* s : {&c.nroContenedor, &c.indicadorVacio, &c.dimensiones, &c.tipoCarga, &c.nroPrecinto})
            w.texto(*s);
    }
    writeInfoComp(w, t.InfoComp);
}

// An optional record starts with a number: 0 alone when it is absent, 1 followed by five texts
// when it is present. readRegistro needs that number to know whether the texts follow.
void writeRegistro(StreamWriter& w, const std::optional<TRegistroMan>& registro) {
    if (!registro) {
        w.entero(0);
        return;
    }
    w.entero(1);
    for (const QString* s : {&registro->NroTrans, &registro->FechaHoraTrans, &registro->IdManifiesto,
                             &registro->RefExterna, &registro->Texto})
        w.texto(*s);
}

// ---- reading ----

void readTitulo(StreamReader& r, qint32 v, TTitulo& t) {
    t.prefijo = r.texto();
    t.nroTitulo = r.texto();
    t.fechaEmbarque = r.doble();
    t.indConsolidado = r.texto();
    // Below version 5 the container has no such text here, and reading one would consume the next
    // field; the member keeps its initial value. The other version tests in this function work the
    // same way.
    if (v >= 5)
        t.indTransito = r.texto();
    for (QString* s : {&t.nomExpedidor, &t.nomConsignatario, &t.aNotificar, &t.indTrasbordo})
        *s = r.texto();
    if (v >= 7)
        t.RTN = r.texto();
    t.importeFlete = r.monto();
    t.valorFOB = r.monto();
    t.importeOGastos = r.monto();
    for (QString* s : {&t.indFraccionado, &t.manFracionado, &t.rucExportador})
        *s = r.texto();
    if (v >= 3)
        t.declaracionExpo = r.texto();
    for (QString* s : {&t.comentario, &t.indTitMasterCou, &t.CategoriaEnvioCou})
        *s = r.texto();
    t.MontoSeguroCou = r.monto();
    const qint32 lineas = r.cuenta(kMinLinea);
    for (qint32 i = 0; i < lineas; ++i) {
        TLinea& l = t.Lineas.emplace_back();
        l.nroLinea = r.entero();
        l.marcas = r.texto();
        l.claseBulto = r.texto();
        l.cantidad = r.entero();
        l.cantidadParcial = r.entero();
        l.descripcion = r.texto();
        l.estadoMercancia = r.texto();
        l.manipuleoEsp = r.texto();
        l.pesoBruto = r.monto();
        l.unidadPeso = r.texto();
        l.volumen = r.monto();
        l.comentario = r.texto();
    }
    const qint32 contenedores = r.cuenta(kMinContenedor);
    for (qint32 i = 0; i < contenedores; ++i) {
        TContenedor& c = t.Contenedores.emplace_back();
        for (QString* s : {&c.nroContenedor, &c.indicadorVacio, &c.dimensiones, &c.tipoCarga, &c.nroPrecinto})
            *s = r.texto();
    }
    t.InfoComp = readInfoComp(r);
}

// Anything below 1 counts as absent and ends the record there with no texts consumed, which
// matches the single 0 that writeRegistro leaves for none.
std::optional<TRegistroMan> readRegistro(StreamReader& r) {
    if (r.entero() < 1)
        return std::nullopt;
    TRegistroMan registro;
    for (QString* s :
         {&registro.NroTrans, &registro.FechaHoraTrans, &registro.IdManifiesto, &registro.RefExterna, &registro.Texto})
        *s = r.texto();
    return registro;
}

} // namespace

void EscribeDatManRegStream(QIODevice& stream, const TDatMan& m, QStringView observacion,
                            const std::optional<TRegistroMan>& registro,
                            const std::optional<TRegistroMan>& presentacion) {
    StreamWriter w;
    // The header goes first and gives back the position of the CRC field, which escribeContenedor
    // needs once the body is complete.
    const qsizetype crcAt = w.cabecera(kTag, kVersionDatMan);
    w.texto(m.RTN);
    w.texto(m.identificador);
    w.texto(m.tipoManifiesto);
    w.entero(m.idDeclarante);
    w.texto(m.aduana);
    w.texto(m.refExterna);
    w.texto(m.transportista);
    w.doble(m.fechaArvSalTrn);
    for (const QString* s : {&m.paisTrn, &m.matriculaTrn, &m.nroVueloTrn, &m.nomMedioTrn, &m.paisPartidaTrn,
                             &m.paisProcedenciaTrn, &m.paisDestinoTrn, &m.agenteNavegacion, &m.lugarExpedicion})
        w.texto(*s);
    w.doble(m.fechaExpedicion);
    for (const QString* s : {&m.indDesgloseCourier, &m.indDesconsolidacion, &m.manConsolidado, &m.tituloConsolidado})
        w.texto(*s);
    w.doble(m.fechaDesconsolidacion);
    for (const QString* s : {&m.tipoUnidadTrn, &m.modeloTrn, &m.marcaTrn, &m.matriculaRem, &m.comentario})
        w.texto(*s);
    w.cuenta(m.Titulos.size());
    for (const TTitulo& t : m.Titulos)
        writeTitulo(w, t);
    writeInfoComp(w, m.InfoComp);
    w.texto(observacion);
    writeRegistro(w, registro);
    writeRegistro(w, presentacion);
    escribeContenedor(stream, w.take(), crcAt);
}

void EscribeDatManStream(QIODevice& stream, const TDatMan& manifiesto) {
    // The tail is still written in this case, as one empty text and two zeros.
    EscribeDatManRegStream(stream, manifiesto, {}, std::nullopt, std::nullopt);
}

std::optional<TDatManLeido> LeeDatManStream(QIODevice& stream) {
    StreamReader r(stream);
    r.seek(0);
    if (r.texto() != QStringView(kTag))
        return std::nullopt;
    const qint32 v = r.entero();
    // Version 1 goes straight from the version number to the manifest's fields. From version 2 on
    // the CRC is compared here, before any field is taken.
    if (v >= 2 && !r.crcCoincide())
        throw Error(QString::fromUtf16(kErrorCRC));

    TDatManLeido result;
    TDatMan& m = result.Manifiesto;
    if (v >= 6)
        m.RTN = r.texto();
    m.identificador = r.texto();
    m.tipoManifiesto = r.texto();
    m.idDeclarante = r.entero();
    m.aduana = r.texto();
    m.refExterna = r.texto();
    m.transportista = r.texto();
    m.fechaArvSalTrn = r.doble();
    for (QString* s : {&m.paisTrn, &m.matriculaTrn, &m.nroVueloTrn, &m.nomMedioTrn, &m.paisPartidaTrn,
                       &m.paisProcedenciaTrn, &m.paisDestinoTrn, &m.agenteNavegacion, &m.lugarExpedicion})
        *s = r.texto();
    m.fechaExpedicion = r.doble();
    for (QString* s : {&m.indDesgloseCourier, &m.indDesconsolidacion, &m.manConsolidado, &m.tituloConsolidado})
        *s = r.texto();
    m.fechaDesconsolidacion = r.doble();
    for (QString* s : {&m.tipoUnidadTrn, &m.modeloTrn, &m.marcaTrn, &m.matriculaRem, &m.comentario})
        *s = r.texto();
    // 8 * 4 = 32 bytes is a floor and not the exact size: even a title of the oldest layout, with
    // empty texts and no lines or containers, takes more.
    const qint32 titulos = r.cuenta(kMinElement * 8);
    for (qint32 i = 0; i < titulos; ++i)
        readTitulo(r, v, m.Titulos.emplace_back());
    m.InfoComp = readInfoComp(r);
    // Snapshots kept by earlier installations may stop right here, without the tail.
    if (v >= 4 && r.remaining() > 0) {
        // The tail is all or nothing: as soon as one byte is left, the remark and both presence
        // numbers are read.
        result.Observacion = r.texto();
        result.Registro = readRegistro(r);
        result.Presentacion = readRegistro(r);
    }
    return result;
}

} // namespace qbx
