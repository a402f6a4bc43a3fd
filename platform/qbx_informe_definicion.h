#pragma once
// What a report draws, as plain data: pages with a font and bands, bands with a height and their
// objects (text, line, frame, picture, subreport), typed variables, and hooks taken from a fixed
// list. Sizes and positions are report units: 1/96 inch, one device unit of every output.
// A definition is a value: a copy is a whole copy, so a template can replace it in one step.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace qbx::informes {

inline constexpr double kUnidadesPorPulgada = 96.0;

struct TFuente {
    QString nombre = QStringLiteral("Arial");
    double tamano = 10; // points
    bool negrita = false;
    bool cursiva = false;
    bool operator==(const TFuente&) const = default;
};

enum class TipoObjeto { Texto, Linea, Marco, Imagen, Subreporte };
enum class Alineacion { Izquierda, Centro, Derecha };

// Hooks of objects and bands. Each stands for a small rule that layouts need again and again.
enum class TipoGancho {
    OcultaMenosUno,      // object: hidden when its value is -1 ("no value")
    OcultaMenosUnoYCero, // object: hidden when its value is -1 or 0
    OcultaSi,            // object: hidden when the variable named by the parameter is true
    MuestraSi,           // object: shown only when the variable named by the parameter is true
    NuevaPaginaCada,     // data band: a new page after as many rows on a page as the parameter says;
                         // inside a subreport, which cannot break a page, no rows past that many
    DesplazaFilas,       // data band: rows from line "inicio" on move down "valor" units per line;
                         // the parameter names the two variables: "valor,inicio"
    OmitePrimeraPagina,  // page header: not printed on the first page (a data band prints the
                         // same header there)
};

struct TGancho {
    TipoGancho tipo = TipoGancho::OcultaMenosUno;
    QString parametro;
    bool operator==(const TGancho&) const = default;
};

// The hook names templates use, and back.
QString NombreGancho(TipoGancho tipo);
std::optional<TipoGancho> GanchoDeNombre(const QString& nombre);
bool EsGanchoDeBanda(TipoGancho tipo);

enum class TipoBanda {
    TituloReporte,
    EncabezadoPagina,
    EncabezadoDatos, // printed before the rows of its data band (parent)
    DatosMaestro,
    DatosDetalle,    // rows of its data set for each row of its parent master band
    DatosSubdetalle, // rows for each row of its parent detail band
    PieDatos,        // printed after the rows of its data band (parent)
    PiePagina,
    ResumenReporte,
};

struct TBandaInforme;

struct TObjetoInforme {
    QString nombre;
    TipoObjeto tipo = TipoObjeto::Texto;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    // Text: a fixed text, or the value of a data field ("Datos.CAMPO") or of a variable.
    QString texto;
    QString campo;
    QString variable;
    QString formato; // a format the report's code registered; empty: the value's own text
    Alineacion alineacion = Alineacion::Izquierda;
    bool ajusteLinea = false;      // wrap words
    std::optional<TFuente> fuente; // absent: the page's (or subreport's) font
    QList<TGancho> ganchos;
    // Line, frame: the pen width in units.
    double grosor = 1;
    // Picture: the bytes of a PNG or JPEG image.
    QByteArray imagen;
    // Subreport: its bands, printed inside the object's box, and its font.
    QList<TBandaInforme> bandas;
    TFuente fuenteSubreporte;

    bool operator==(const TObjetoInforme&) const;
};

struct TBandaInforme {
    QString nombre;
    TipoBanda tipo = TipoBanda::DatosMaestro;
    double height = 0;
    QString datos; // data bands: the data set's name in the report
    QString padre; // detail, subdetail, data header and footer: the data band they belong to
    QList<TObjetoInforme> objetos;
    QList<TGancho> ganchos;
    bool operator==(const TBandaInforme&) const = default;
};

struct TPaginaInforme {
    QString nombre = QStringLiteral("Page1");
    double width = 816, height = 1056; // Letter
    double margenIzquierdo = 0, margenSuperior = 0, margenDerecho = 0, margenInferior = 0;
    TFuente fuente;
    QList<TBandaInforme> bandas;
    bool operator==(const TPaginaInforme&) const = default;
};

struct TVariableInforme {
    QString nombre;
    QVariant valor; // text, integer, float, Boolean or date-time; the value is used as it is
    bool operator==(const TVariableInforme&) const = default;
};

// Ranges a definition must keep (a template outside them is refused).
inline constexpr double kMaxPosicion = 20000; // about 5 m: far past any paper
inline constexpr double kMaxTamanoPagina = 20000;
inline constexpr double kMinTamanoPagina = 96;
inline constexpr double kMaxTamanoFuente = 200;
inline constexpr int kMaxObjetos = 20000;
inline constexpr int kMaxFilasPorPagina = 10000;

struct TDefinicionInforme {
    QString nombre;
    QList<TPaginaInforme> paginas;
    QList<TVariableInforme> variables;

    bool operator==(const TDefinicionInforme&) const = default;

    // Found by name across every page, band and subreport (names compare without regard to case).
    TPaginaInforme* BuscaPagina(const QString& buscado);
    TBandaInforme* BuscaBanda(const QString& buscado);
    TObjetoInforme* BuscaObjeto(const QString& buscado);
    const TObjetoInforme* BuscaObjeto(const QString& buscado) const;
    // Every object, subreports' contents included, in drawing order.
    QList<TObjetoInforme*> Objetos();
    TVariableInforme* BuscaVariable(const QString& buscado);
    const TVariableInforme* BuscaVariable(const QString& buscado) const;

    // The first fault of the definition's own shape (names, kinds, links, ranges), empty when
    // none. Names of data sets and formats are the report's to check.
    QString PrimerDefecto() const;
};

} // namespace qbx::informes
