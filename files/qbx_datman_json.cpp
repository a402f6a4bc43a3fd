/*
 * Reads a JSON manifest from bytes or from a named file and builds a TDatMan from it.
 * LoadManFromDATMAN fetches the bytes and hands them to LeeDATMAN, which parses them and calls
 * leeManifiesto; that fills the "caratula" fields first and then the titles, each with its own
 * lines and containers. The small readers handle no errors themselves: an Error thrown below them
 * ends the whole read and is caught once, in LeeDATMAN, where the message is shown. What had been
 * stored in the manifest by then is still returned.
 */
#include "qbx_datman_json.h"

#include "qbx_dates.h"
#include "qbx_jsonarchivo.h"
#include "qbx_lectura.h"

namespace qbx {

namespace {

using namespace jsonarchivo;

// Title for both kinds of failure: a file that cannot be opened and content that cannot be read.
const QString kTituloErrorDatMan = QStringLiteral("Error en archivo DATMAN.");

// Dates are taken as text and converted by StringToFecha, so a change of accepted date format
// belongs there and not in the readers.
TDateTime fecha(const QJsonObject& o, const QString& nombre) {
    return StringToFecha(escalar(o, nombre, 25));
}

// Writes straight into the caller's manifest, so if a field throws, the fields above it keep their
// values and those below it stay as they were.
void leeCaratula(const QJsonObject& o, TDatMan& m) {
    m.SettipoManifiesto(texto(o, "tipoManifiesto", 5));
    m.Setaduana(texto(o, "aduana", 4));
    m.SetrefExterna(texto(o, "refExterna", 25));
    m.Settransportista(texto(o, "transportista", 35));
    m.fechaArvSalTrn = fecha(o, "fechaArvSalTrn");
    m.SetpaisTrn(texto(o, "paisTrn", 2));
    m.SetmatriculaTrn(texto(o, "matriculaTrn", 20));
    m.SetnroVueloTrn(texto(o, "nroVueloTrn", 20));
    m.SetnomMedioTrn(texto(o, "nomMedioTrn", 35));
    m.SetpaisPartidaTrn(texto(o, "paisPartidaTrn", 2));
    m.SetpaisProcedenciaTrn(texto(o, "paisProcedenciaTrn", 2));
    m.SetpaisDestinoTrn(texto(o, "paisDestinoTrn", 2));
    m.SetagenteNavegacion(texto(o, "agenteNavegacion", 35));
    m.SetlugarExpedicion(texto(o, "lugarExpedicion", 35));
    m.fechaExpedicion = fecha(o, "fechaExpedicion");
    m.SetindDesconsolidacion(texto(o, "indDesconsolidacion", 1));
    m.SetmanConsolidado(texto(o, "manConsolidado", 17));
    m.SettituloConsolidado(texto(o, "tituloConsolidado", 23));
    m.fechaDesconsolidacion = fecha(o, "fechaDesconsolidacion");
    m.SettipoUnidadTrn(texto(o, "tipoUnidadTrn", 2));
    m.SetmodeloTrn(texto(o, "modeloTrn", 20));
    m.SetmarcaTrn(texto(o, "marcaTrn", 20));
    m.SetmatriculaRem(texto(o, "matriculaRem", 20));
    m.Setcomentario(texto(o, "comentario", 500));
}

TLinea leeLinea(const QJsonObject& o) {
    TLinea l;
    l.nroLinea = numero(o, "nroLinea", 10);
    l.Setmarcas(texto(o, "marcas", 100));
    l.SetclaseBulto(texto(o, "claseBulto", 2));
    cuenta(o, "cantidad", l.cantidad, 18);
    cuenta(o, "cantidadParcial", l.cantidadParcial, 18);
    l.Setdescripcion(texto(o, "descripcion", 2000));
    l.SetestadoMercancia(texto(o, "estadoMercancia", 2));
    l.SetmanipuleoEsp(texto(o, "manipuleoEsp", 3));
    // The setter is called only when montoOpcional returns a value; otherwise the weight stays as
    // the new TLinea had it. The volume below, and the amounts in leeTitulo, follow the same
    // pattern.
    if (std::optional<TDouble> v = montoOpcional(o, "pesoBruto", 18))
        l.SetpesoBruto(v);
    l.SetunidadPeso(texto(o, "unidadPeso", 2));
    if (std::optional<TDouble> v = montoOpcional(o, "volumen", 18))
        l.Setvolumen(v);
    l.Setcomentario(texto(o, "comentario", 2000));
    return l;
}

TContenedor leeContenedor(const QJsonObject& o) {
    TContenedor c;
    c.SetnroContenedor(texto(o, "nroContenedor", 11));
    c.SetindicadorVacio(texto(o, "indicadorVacio", 1));
    c.Setdimensiones(texto(o, "dimensiones", 5));
    c.SettipoCarga(texto(o, "tipoCarga", 3));
    c.SetnroPrecinto(texto(o, "nroPrecinto", 20));
    return c;
}

// Builds the title as a local value and returns it only when its lines and containers are
// complete, so an Error in one line discards the whole title.
TTitulo leeTitulo(const QJsonObject& o) {
    TTitulo t;
    t.Setprefijo(texto(o, "prefijo", 5));
    t.SetnroTitulo(texto(o, "nroTitulo", 18));
    t.fechaEmbarque = fecha(o, "fechaEmbarque");
    t.SetindTrasbordo(texto(o, "indTrasbordo", 1));
    t.SetindConsolidado(texto(o, "indConsolidado", 1));
    t.SetnomExpedidor(texto(o, "nomExpedidor", 35));
    t.SetnomConsignatario(texto(o, "nomConsignatario", 35));
    t.SetaNotificar(texto(o, "aNotificar", 35));
    if (std::optional<TDouble> v = montoOpcional(o, "importeFlete", 20))
        t.SetimporteFlete(v);
    if (std::optional<TDouble> v = montoOpcional(o, "valorFOB", 20))
        t.SetvalorFOB(v);
    if (std::optional<TDouble> v = montoOpcional(o, "importeOGastos", 20))
        t.SetimporteOGastos(v);
    t.SetindFraccionado(texto(o, "indFraccionado", 1));
    t.indUltimaFraccion = texto(o, "indUltimaFraccion", 1);
    t.SetmanFracionado(texto(o, "manFracionado", 17));
    t.SetrucExportador(texto(o, "rucExportador", 14));
    t.SetindTitMasterCou(texto(o, "indTitMasterCou", 1));
    t.SetCategoriaEnvioCou(texto(o, "categoriaEnvioCou", 1));
    if (std::optional<TDouble> v = montoOpcional(o, "montoSeguroCou", 20))
        t.SetMontoSeguroCou(v);
    t.Setcomentario(texto(o, "comentario", 2000));

    const QString nombreLineas = QStringLiteral("lineas");
    const QJsonArray lineas = arreglo(o, nombreLineas);
    QList<TLinea> ls;
    for (qsizetype i = 0; i < lineas.size(); ++i)
        ls.append(leeLinea(elemento(lineas, i, nombreLineas)));
    const QString nombreContenedores = QStringLiteral("contenedores");
    const QJsonArray contenedores = arreglo(o, nombreContenedores);
    QList<TContenedor> cs;
    for (qsizetype i = 0; i < contenedores.size(); ++i)
        cs.append(leeContenedor(elemento(contenedores, i, nombreContenedores)));
    // Both lists are moved into the title after the two loops have finished; ls and cs must not be
    // used after this.
    t.SetLineas(std::move(ls));
    t.SetContenedores(std::move(cs));
    return t;
}

// The order decides what survives a failure, because the titles are gathered in a local list and
// stored last. If the third of five titles throws, the manifest keeps its "caratula" fields but
// receives none of the titles, not even the two already read.
void leeManifiesto(const QJsonObject& o, TDatMan& m) {
    leeCaratula(objeto(o, "caratula"), m);
    const QString nombre = QStringLiteral("titulos");
    const QJsonArray titulos = arreglo(o, nombre);
    QList<TTitulo> lista;
    lista.reserve(titulos.size());
    for (qsizetype i = 0; i < titulos.size(); ++i)
        lista.append(leeTitulo(elemento(titulos, i, nombre)));
    m.SetTitulos(std::move(lista));
}

} // namespace

std::optional<TDatMan> LeeDATMAN(const QByteArray& bytes) {
    std::optional<TDatMan> resultado;
    try {
        // The writer stores the file in the program's 8-bit code page.
        const std::optional<QJsonObject> raizJson = raiz(decodifica(bytes, false));
        if (!raizJson)
            return std::nullopt;
        const QJsonObject manifiesto = objeto(*raizJson, "manifiesto");
        // The manifest is created only after the "manifiesto" object was obtained. An Error before
        // this point therefore returns none, and one after it returns the partly filled manifest.
        resultado.emplace();
        leeManifiesto(manifiesto, *resultado);
    } catch (const Error& e) {
        lectura::muestraFallo(kTituloErrorDatMan, e.message());
    }
    return resultado;
}

std::optional<TDatMan> LoadManFromDATMAN(const QString& AFileName) {
    const std::optional<QByteArray> bytes = lectura::leeArchivo(AFileName);
    if (!bytes) {
        // Only the failure to open is reported here; LeeDATMAN shows its own message for bad
        // content, so a failed load gives one message and not two.
        lectura::muestraFallo(kTituloErrorDatMan,
                              QStringLiteral("No se puede abrir el archivo \"%1\".").arg(AFileName));
        return std::nullopt;
    }
    return LeeDATMAN(*bytes);
}

} // namespace qbx
