/*
 * Answers two kinds of query with fixed, made-up data: reference tables as XML and tariff
 * positions as JSON. For a table, the list name is translated back to its code, the code and the
 * filter select the rows, and the rows are written as a document; an unknown name or an empty
 * selection gives an empty string. For the tariff, three built-in positions are filtered by the
 * start of their code and serialized through the program's own answer record. Names and codes of
 * tables also come from the program, so a table added to its download list gets rows here without
 * further work. Nothing is kept between calls except constant tables built on first use.
 */
#include "tablas_ficticias.h"

#include "IDuxelWS.h"
#include "dm_Referencias.h"
#include "qbx_tablasref.h"

#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>

namespace qbx::simulado {

namespace {

// One row as the answer carries it. Descriptions hold no "-": the catalog keeps only what follows
// the last one.
struct Fila {
    // Plain text, unescaped; documento does the escaping. info stays empty for tables that have
    // nothing to put there.
    QString codigo, descripcion, info;
};

// The table code that a list name stands for, from the program's own list of downloadable tables
// and the list names it sends.
QString codigoDeLista(const QString& lista) {
    // Built once, on the first call, by running the program's code-to-name function over each
    // known code and storing the result in reverse.
    static const QHash<QString, QString> codigos = [] {
        QHash<QString, QString> mapa;
        QStringList todos;
        for (const referencias::TEntradaTabla& e : referencias::EntradasReplica())
            todos << e.Codigo;
        // Asked by other windows than the table choice: the transport means of one plate.
        todos << QStringLiteral("MTT");
        for (const QString& codigo : todos) {
            const QString nombre = TdmReferencias::ObtieneNombreListadodeTabla(codigo);
            // Where several codes share a list name, the first one keeps it, so the order of the
            // program's list decides which table is served. MTT comes last and gets its name only
            // if no other code has taken it.
            if (!mapa.contains(nombre))
                mapa.insert(nombre, codigo);
        }
        return mapa;
    }();
    return codigos.value(lista);
}

// Falls back to the code itself when the program's list does not contain it, so the generic rows
// still have a name.
QString nombreDeTabla(const QString& codigo) {
    for (const referencias::TEntradaTabla& e : referencias::EntradasReplica())
        if (e.Codigo == codigo)
            return e.Texto.toUpper();
    return codigo;
}

// The countries for which ports exist. They repeat the codes of the PAY rows, and a country added
// there has no ports until it is added here too.
const QStringList& paises() {
    static const QStringList codigos{QStringLiteral("XA"), QStringLiteral("XB"), QStringLiteral("XC")};
    return codigos;
}

// The importer, the supplier and the declarant: tax ids that no one is given.
const QList<Fila>& sociedades() {
    static const QList<Fila> filas{
        {QStringLiteral("99999999999901"), QStringLiteral("IMPORTADORA DE EJEMPLO S.A."), {}},
        {QStringLiteral("99999999999902"), QStringLiteral("PROVEEDOR DE EJEMPLO S.A."), {}},
    };
    return filas;
}

// An empty filter keeps everything; otherwise the whole code must match. "99999999999902" finds
// the supplier alone, and "9999" finds nothing.
QList<Fila> filtradas(const QList<Fila>& filas, const QString& filtro) {
    if (filtro.isEmpty())
        return filas;
    QList<Fila> elegidas;
    for (const Fila& f : filas)
        if (f.codigo == filtro)
            elegidas << f;
    return elegidas;
}

// Rows of one table. The filter matters only for ports, companies, agencies and vehicles; other
// tables ignore it and return the same rows for any value. For a vehicle it is echoed as the code,
// so whatever plate is asked for is found.
QList<Fila> filasDe(const QString& codigo, const QString& filtro) {
    if (codigo == QLatin1String("PAY"))
        return {{QStringLiteral("XA"), QStringLiteral("PAIS DE EJEMPLO A"), {}},
                {QStringLiteral("XB"), QStringLiteral("PAIS DE EJEMPLO B"), {}},
                {QStringLiteral("XC"), QStringLiteral("PAIS DE EJEMPLO C"), {}}};
    if (codigo == QLatin1String("BUR"))
        return {{QStringLiteral("XA01"), QStringLiteral("ADUANA DE EJEMPLO CENTRAL"), {}},
                {QStringLiteral("XA02"), QStringLiteral("ADUANA DE EJEMPLO DEL PUERTO"), {}},
                {QStringLiteral("XB01"), QStringLiteral("ADUANA DE EJEMPLO FRONTERIZA"), {}}};
    if (codigo == QLatin1String("POR") || codigo == QLatin1String("PORF")) {
        // Ports come by country, the filter.
        if (!paises().contains(filtro))
            return {};
        // Filter XB gives XBPT1 and XBPT2. A missing or unknown country has already left with no
        // rows.
        return {{filtro + QStringLiteral("PT1"), QStringLiteral("PUERTO DE EJEMPLO UNO ") + filtro, {}},
                {filtro + QStringLiteral("PT2"), QStringLiteral("PUERTO DE EJEMPLO DOS ") + filtro, {}}};
    }
    if (codigo == QLatin1String("UMM"))
        return {{QStringLiteral("KG"), QStringLiteral("KILOGRAMO"), QStringLiteral("KG")},
                {QStringLiteral("UN"), QStringLiteral("UNIDAD"), QStringLiteral("U")},
                {QStringLiteral("LT"), QStringLiteral("LITRO"), QStringLiteral("L")}};
    if (codigo == QLatin1String("STA"))
        return {{QStringLiteral("9100"), QStringLiteral("REGIMEN DE EJEMPLO DE IMPORTACION"), QStringLiteral("I")},
                {QStringLiteral("9200"), QStringLiteral("REGIMEN DE EJEMPLO DE EXPORTACION"), QStringLiteral("E")}};
    if (codigo == QLatin1String("INC"))
        return {{QStringLiteral("FOB"), QStringLiteral("FRANCO A BORDO"), {}},
                {QStringLiteral("CIF"), QStringLiteral("COSTO, SEGURO Y FLETE"), {}},
                {QStringLiteral("EXW"), QStringLiteral("EN FABRICA"), {}}};
    if (codigo == QLatin1String("SOC"))
        return filtradas(sociedades(), filtro);
    if (codigo == QLatin1String("AGE"))
        return filtradas({{QStringLiteral("99999999999903"), QStringLiteral("AGENCIA ADUANERA DE EJEMPLO"), {}}},
                         filtro);
    // Field presence by regime: a field made optional, which changes nothing a clerk must fill.
    if (codigo == QLatin1String("JEN"))
        return {{QStringLiteral("9100"), QStringLiteral("MTTRANS"), QStringLiteral("F")}};
    if (codigo == QLatin1String("JAN"))
        return {{QStringLiteral("EJ1"), QStringLiteral("CDSOCODBUR"), QStringLiteral("F")}};
    // A vehicle: make, engine and chassis, for the plate asked.
    if (codigo == QLatin1String("MTT"))
        return {{filtro.isEmpty() ? QStringLiteral("EJ0001") : filtro,
                 QStringLiteral("MARCA DE EJEMPLO|MOTOR0001|CHASIS0001"),
                 {}}};
    // Every other table: two rows named after the table.
    const QString nombre = nombreDeTabla(codigo);
    // Reached by codes without rows of their own, so each table in the program's list yields
    // something to download.
    return {{QStringLiteral("E1"), nombre + QStringLiteral(" DE EJEMPLO 1"), {}},
            {QStringLiteral("E2"), nombre + QStringLiteral(" DE EJEMPLO 2"), {}}};
}

// Puts the rows into one XML document, escaping markup characters so that a text with "&" or "<"
// keeps it well formed.
QString documento(const QList<Fila>& filas) {
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TABLAREF>");
    for (const Fila& f : filas) {
        // The three values go into a single arg call, which replaces them in one pass. In chained
        // calls, a "%2" inside a code would be taken for a placeholder.
        xml += QStringLiteral("<ROW><CODIGO>%1</CODIGO><DESCRIPCION>%2</DESCRIPCION><INFOADICIONAL>%3</INFOADICIONAL>"
                              "</ROW>")
                   .arg(f.codigo.toHtmlEscaped(), f.descripcion.toHtmlEscaped(), f.info.toHtmlEscaped());
    }
    return xml + QStringLiteral("</TABLAREF>");
}

// Builds a position with a single tribute, DAI, whose importe is the number given. The texts are
// read as Latin-1, so they should stay plain ASCII.
TPosicionNomenC posicion(const char* codigo, const char* descripcion, const char* unidad, double dai) {
    TPosicionNomenC p;
    p.codigo = QString::fromLatin1(codigo);
    p.descripcion = QString::fromLatin1(descripcion);
    p.uniEstadistica = QString::fromLatin1(unidad);
    TTributoNom t;
    t.concepto = QStringLiteral("DAI");
    t.importe = dai;
    p.Tributos.append(t);
    return p;
}

// Works on its own copy, so the caller's code keeps its dots: "9901.10.00.00.00" becomes
// "990110000000".
QString sinPuntos(QString codigo) {
    return codigo.remove(QLatin1Char('.'));
}

} // namespace

QString TablaReferencia(const QString& lista, const QString& filtro) {
    const QString codigo = codigoDeLista(lista);
    if (codigo.isEmpty())
        return {};
    // Blanks around the filter are removed first, because the comparisons in filasDe are exact.
    const QList<Fila> filas = filasDe(codigo, filtro.trimmed());
    return filas.isEmpty() ? QString() : documento(filas);
}

QString Nomenclador(const QString& consultaJson) {
    // Text that is not a JSON object, or that lacks filtroPosicion, leaves the filter empty.
    const QString filtro =
        sinPuntos(
            QJsonDocument::fromJson(consultaJson.toUtf8()).object().value(QStringLiteral("filtroPosicion")).toString())
            .trimmed();
    // Chapter 99 holds no goods of any real tariff.
    const QList<TPosicionNomenC> todas{
        posicion("9901.10.00.00.00", "ARTICULO DE EJEMPLO PARA PRUEBAS", "KG", 10),
        posicion("9901.20.00.00.00", "OTRO ARTICULO DE EJEMPLO", "UN", 5),
        posicion("9902.10.00.00.00", "MERCANCIA FICTICIA DE DEMOSTRACION", "KG", 0),
    };
    TRespuestaVarias respuesta;
    TRetNomencResp nomenclador;
    // Both sides are compared without dots, so the filter may be typed either way. "9901" and
    // "99.01" find two positions, "9901.2" only the second, and an empty filter all three.
    for (const TPosicionNomenC& p : todas)
        if (sinPuntos(p.codigo).startsWith(filtro))
            nomenclador.PosicionNomenC.append(p);
    // The answer carries either the positions or an error, not both: finding nothing is reported
    // through DatErr and not as an empty list.
    if (nomenclador.PosicionNomenC.isEmpty()) {
        TDatErr error;
        TMensajeError mensaje;
        mensaje.codError = QStringLiteral("000");
        mensaje.descripcion = QStringLiteral("Posición arancelaria no existe en el servicio de ejemplo.");
        error.Mensages.append(mensaje);
        respuesta.DatErr = error;
    } else {
        respuesta.RetNomencResp = nomenclador;
    }
    // Returns JSON as text, which the server then sends as a string inside "value", so the client
    // parses twice.
    return respuesta.ToJSON();
}

} // namespace qbx::simulado
