/*
 * Judges whether a report definition is well formed and finds its pages, bands, objects and
 * variables by name. PrimerDefecto checks variables and page sizes itself and hands names, fonts
 * and bands to one Revisor, which goes from bands to objects and, for a subreport, back to bands
 * one level deeper. That Revisor lives for the whole run, so its set of names and its object count
 * span every page. Checks stop at the first fault and pass its text up. The searches share one
 * recursive walk and return pointers into the definition itself. The hook table gives the template
 * code its names in both directions.
 */
#include "qbx_informe_definicion.h"

#include <QtCore/QSet>

#include <cmath>

namespace qbx::informes {

namespace {

struct NombreGanchoFijo {
    TipoGancho tipo;
    const char* nombre;
};

// One table serves NombreGancho and GanchoDeNombre, so a name written to a template reads back as
// the same kind. A kind left out here would be written with an empty name, which the reader
// refuses.
constexpr NombreGanchoFijo kGanchos[] = {
    {TipoGancho::OcultaMenosUno, "OcultaMenosUno"},
    {TipoGancho::OcultaMenosUnoYCero, "OcultaMenosUnoYCero"},
    {TipoGancho::OcultaSi, "OcultaSi"},
    {TipoGancho::MuestraSi, "MuestraSi"},
    {TipoGancho::NuevaPaginaCada, "NuevaPaginaCada"},
    {TipoGancho::DesplazaFilas, "DesplazaFilas"},
    {TipoGancho::OmitePrimeraPagina, "OmitePrimeraPagina"},
};

bool esDatos(TipoBanda t) {
    return t == TipoBanda::DatosMaestro || t == TipoBanda::DatosDetalle || t == TipoBanda::DatosSubdetalle;
}

// Both limits are allowed: with 1 and 200, the value 200 passes and 0.5 does not. The isfinite
// test is needed because NaN compares false with both limits and would otherwise pass.
bool fuera(double v, double min, double max) {
    return !std::isfinite(v) || v < min || v > max;
}

// Visits a band before the bands of the subreports it holds, in list order. The same callable goes
// down the recursion, so what it captures by reference builds up over the whole walk. The walk
// cannot be stopped early.
template <typename Visita> void recorreBandas(QList<TBandaInforme>& bandas, Visita&& visita) {
    for (TBandaInforme& b : bandas) {
        visita(b);
        for (TObjetoInforme& o : b.objetos)
            if (o.tipo == TipoObjeto::Subreporte)
                recorreBandas(o.bandas, visita);
    }
}

class Revisor {
public:
    // Text of the first fault found; empty while none has been.
    QString defecto;
    // Objects counted so far over all pages, those inside subreports included.
    int objetos = 0;
    // Names of pages, bands and objects, in upper case.
    QSet<QString> nombres;

    // Keeps the first text only, and returns false so that a check can report and fail in one
    // statement.
    bool falla(const QString& texto) {
        if (defecto.isEmpty())
            defecto = texto;
        return false;
    }

    // Pages, bands and objects share one space of names without regard to case: a band "Titulo"
    // and an object "TITULO" clash. The name is recorded once it passes, so calling this twice for
    // the same item would report a repeat.
    bool nombreNuevo(const QString& nombre, const QString& que) {
        if (nombre.trimmed().isEmpty())
            return falla(QStringLiteral("%1 sin nombre").arg(que));
        if (nombre.size() > 200)
            return falla(QStringLiteral("%1 con un nombre demasiado largo").arg(que));
        if (nombres.contains(nombre.toUpper()))
            return falla(QStringLiteral("nombre repetido: %1").arg(nombre));
        nombres.insert(nombre.toUpper());
        return true;
    }

    bool fuente(const TFuente& f, const QString& donde) {
        if (f.nombre.trimmed().isEmpty() || f.nombre.size() > 100)
            return falla(QStringLiteral("%1: nombre de fuente inválido").arg(donde));
        if (fuera(f.tamano, 1, kMaxTamanoFuente))
            return falla(QStringLiteral("%1: tamaño de fuente fuera de rango").arg(donde));
        return true;
    }

    // Checks that each hook suits its owner, a band when deBanda is true and an object otherwise,
    // and that its parameter has the right form. Variables named in a parameter are not looked up
    // here.
    bool ganchos(const QList<TGancho>& lista, bool deBanda, const QString& donde) {
        for (const TGancho& g : lista) {
            if (EsGanchoDeBanda(g.tipo) != deBanda)
                return falla(QStringLiteral("%1: el gancho %2 no se aplica aquí").arg(donde, NombreGancho(g.tipo)));
            switch (g.tipo) {
            case TipoGancho::NuevaPaginaCada: {
                bool ok = false;
                // The parameter is text, so "abc" fails the conversion and "0" fails the range,
                // which runs from 1 to kMaxFilasPorPagina.
                const int n = g.parametro.toInt(&ok);
                if (!ok || n < 1 || n > kMaxFilasPorPagina)
                    return falla(QStringLiteral("%1: NuevaPaginaCada fuera de rango").arg(donde));
                break;
            }
            case TipoGancho::DesplazaFilas:
                // One comma and no space: "valor,inicio" passes, while "valor" and "valor, inicio"
                // are refused.
                if (g.parametro.split(QLatin1Char(',')).size() != 2 || g.parametro.contains(QLatin1Char(' ')))
                    return falla(QStringLiteral("%1: DesplazaFilas necesita \"valor,inicio\"").arg(donde));
                break;
            case TipoGancho::OcultaSi:
            case TipoGancho::MuestraSi:
                if (g.parametro.trimmed().isEmpty())
                    return falla(QStringLiteral("%1: %2 necesita una variable").arg(donde, NombreGancho(g.tipo)));
                break;
            default:
                break;
            }
        }
        return true;
    }

    // nivel is 0 for objects of a page's bands and 1 for those inside a subreport. The name is
    // checked first because the later messages use it to say where the fault is.
    bool objeto(const TObjetoInforme& o, int nivel) {
        if (!nombreNuevo(o.nombre, QStringLiteral("objeto")))
            return false;
        // Counts before comparing, so object number kMaxObjetos still passes and the next one is
        // refused.
        if (++objetos > kMaxObjetos)
            return falla(QStringLiteral("demasiados objetos"));
        // Positions may be negative, down to -kMaxPosicion; width, height and pen width may be
        // zero but not less.
        if (fuera(o.left, -kMaxPosicion, kMaxPosicion) || fuera(o.top, -kMaxPosicion, kMaxPosicion) ||
            fuera(o.width, 0, kMaxPosicion) || fuera(o.height, 0, kMaxPosicion) || fuera(o.grosor, 0, 100))
            return falla(QStringLiteral("%1: tamaño o posición fuera de rango").arg(o.nombre));
        if (o.fuente && !fuente(*o.fuente, o.nombre))
            return false;
        if (!ganchos(o.ganchos, false, o.nombre))
            return false;
        if (!o.campo.isEmpty()) {
            const qsizetype punto = o.campo.indexOf(QLatin1Char('.'));
            // Exactly one dot, with text on both sides. "Datos.CAMPO" has its dot at 5 of 11
            // characters and passes; "CAMPO" gives -1, ".CAMPO" gives 0, "Datos." has it last and
            // "A.B.C" has a second one, so these are refused.
            if (punto <= 0 || punto == o.campo.size() - 1 || o.campo.indexOf(QLatin1Char('.'), punto + 1) >= 0)
                return falla(QStringLiteral("%1: campo enlazado inválido %2").arg(o.nombre, o.campo));
            // A text takes its value from one source; with both links set there would be no
            // telling which one counts.
            if (!o.variable.isEmpty())
                return falla(QStringLiteral("%1: enlazado a un campo y a una variable").arg(o.nombre));
        }
        if (o.tipo == TipoObjeto::Subreporte) {
            // This limit also bounds the recursion between objeto and bandas to one level.
            if (nivel > 0)
                return falla(QStringLiteral("%1: subreporte dentro de un subreporte").arg(o.nombre));
            if (!fuente(o.fuenteSubreporte, o.nombre))
                return false;
            return bandas(o.bandas, nivel + 1);
        }
        if (!o.bandas.isEmpty())
            return falla(QStringLiteral("%1: solo un subreporte tiene bandas").arg(o.nombre));
        return true;
    }

    // Checks one list, either a page's or a subreport's. Parents are looked for within this same
    // list, so a band cannot belong to one outside its subreport.
    bool bandas(const QList<TBandaInforme>& lista, int nivel) {
        // Kinds of the bands already passed in this list, by upper-case name.
        QHash<QString, TipoBanda> vistas;
        for (const TBandaInforme& b : lista) {
            if (!nombreNuevo(b.nombre, QStringLiteral("banda")))
                return false;
            if (fuera(b.height, 0, kMaxTamanoPagina))
                return falla(QStringLiteral("%1: altura fuera de rango").arg(b.nombre));
            if (!ganchos(b.ganchos, true, b.nombre))
                return false;
            // Done apart from ganchos, which knows only that the owner is a band and not which
            // kind.
            for (const TGancho& g : b.ganchos)
                if (g.tipo == TipoGancho::OmitePrimeraPagina && b.tipo != TipoBanda::EncabezadoPagina)
                    return falla(QStringLiteral("%1: OmitePrimeraPagina es de un encabezado de página").arg(b.nombre));
            const bool conPadre = b.tipo == TipoBanda::DatosDetalle || b.tipo == TipoBanda::DatosSubdetalle ||
                                  b.tipo == TipoBanda::EncabezadoDatos || b.tipo == TipoBanda::PieDatos;
            if (conPadre) {
                const auto padre = vistas.constFind(b.padre.toUpper());
                // A detail needs a master, a subdetail needs a detail, and a data header or footer
                // takes any of the three data bands. An unknown name and a parent of the wrong
                // kind give the same message.
                const bool valido =
                    padre != vistas.cend() &&
                    ((b.tipo == TipoBanda::DatosDetalle && *padre == TipoBanda::DatosMaestro) ||
                     (b.tipo == TipoBanda::DatosSubdetalle && *padre == TipoBanda::DatosDetalle) ||
                     ((b.tipo == TipoBanda::EncabezadoDatos || b.tipo == TipoBanda::PieDatos) && esDatos(*padre)));
                // A data header comes before its band in the list: look ahead for it.
                bool adelante = false;
                // Only the header gets this second search. A detail, subdetail or footer placed
                // before its parent is refused.
                if (!valido && b.tipo == TipoBanda::EncabezadoDatos)
                    for (const TBandaInforme& otra : lista)
                        adelante =
                            adelante || (otra.nombre.compare(b.padre, Qt::CaseInsensitive) == 0 && esDatos(otra.tipo));
                if (!valido && !adelante)
                    return falla(QStringLiteral("%1: banda padre desconocida %2").arg(b.nombre, b.padre));
            } else if (!b.padre.isEmpty()) {
                return falla(QStringLiteral("%1: esta banda no lleva padre").arg(b.nombre));
            }
            if (!esDatos(b.tipo) && !b.datos.isEmpty())
                return falla(QStringLiteral("%1: solo una banda de datos lleva datos").arg(b.nombre));
            // Page headers and footers belong to the paper page, so they are allowed at level 0
            // only.
            if (nivel > 0 && (b.tipo == TipoBanda::EncabezadoPagina || b.tipo == TipoBanda::PiePagina))
                return falla(QStringLiteral("%1: un subreporte no tiene encabezado ni pie de página").arg(b.nombre));
            // Recorded after its own parent check, so the lookup above sees earlier bands only.
            vistas.insert(b.nombre.toUpper(), b.tipo);
            for (const TObjetoInforme& o : b.objetos)
                if (!objeto(o, nivel))
                    return false;
        }
        return true;
    }
};

} // namespace

// Returns an empty text for a kind that is not in the table.
QString NombreGancho(TipoGancho tipo) {
    for (const auto& g : kGanchos)
        if (g.tipo == tipo)
            return QString::fromLatin1(g.nombre);
    return {};
}

// The match is exact, case included: "ocultasi" finds nothing.
std::optional<TipoGancho> GanchoDeNombre(const QString& nombre) {
    for (const auto& g : kGanchos)
        if (nombre == QLatin1String(g.nombre))
            return g.tipo;
    return std::nullopt;
}

// Every kind not named here counts as an object hook, so a new band hook must be added to this
// test or ganchos refuses it on a band.
bool EsGanchoDeBanda(TipoGancho tipo) {
    return tipo == TipoGancho::NuevaPaginaCada || tipo == TipoGancho::DesplazaFilas ||
           tipo == TipoGancho::OmitePrimeraPagina;
}

// Written out where TBandaInforme is complete, since the struct only sees it declared. Bands
// compare their objects in turn, so the comparison reaches into subreports. A field added to the
// struct must be added here too, or objects that differ in it compare equal.
bool TObjetoInforme::operator==(const TObjetoInforme& o) const {
    return nombre == o.nombre && tipo == o.tipo && left == o.left && top == o.top && width == o.width &&
           height == o.height && visible == o.visible && texto == o.texto && campo == o.campo &&
           variable == o.variable && formato == o.formato && alineacion == o.alineacion &&
           ajusteLinea == o.ajusteLinea && fuente == o.fuente && ganchos == o.ganchos && grosor == o.grosor &&
           imagen == o.imagen && bandas == o.bandas && fuenteSubreporte == o.fuenteSubreporte;
}

// The pointer goes into paginas and may dangle once pages are added or removed.
TPaginaInforme* TDefinicionInforme::BuscaPagina(const QString& buscado) {
    for (TPaginaInforme& p : paginas)
        if (p.nombre.compare(buscado, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TBandaInforme* TDefinicionInforme::BuscaBanda(const QString& buscado) {
    TBandaInforme* hallada = nullptr;
    for (TPaginaInforme& p : paginas)
        recorreBandas(p.bandas, [&](TBandaInforme& b) {
            // The walk goes on after a match, so this test keeps the first band found from being
            // replaced.
            if (!hallada && b.nombre.compare(buscado, Qt::CaseInsensitive) == 0)
                hallada = &b;
        });
    return hallada;
}

// A band's own objects come before those inside its subreports: a band with A, a subreport S
// holding X, and B gives A, S, B, X. The pointers last only while the lists they point into stay
// unchanged.
QList<TObjetoInforme*> TDefinicionInforme::Objetos() {
    QList<TObjetoInforme*> lista;
    for (TPaginaInforme& p : paginas)
        recorreBandas(p.bandas, [&](TBandaInforme& b) {
            for (TObjetoInforme& o : b.objetos)
                lista.append(&o);
        });
    return lista;
}

// Builds the full list of objects on each call, so many lookups in a row are better served by one
// call to Objetos.
TObjetoInforme* TDefinicionInforme::BuscaObjeto(const QString& buscado) {
    for (TObjetoInforme* o : Objetos())
        if (o->nombre.compare(buscado, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

const TObjetoInforme* TDefinicionInforme::BuscaObjeto(const QString& buscado) const {
    // The other search changes no value. Its loops use non-const iterators, though, so lists still
    // shared with a copy of the definition are detached first.
    return const_cast<TDefinicionInforme*>(this)->BuscaObjeto(buscado);
}

TVariableInforme* TDefinicionInforme::BuscaVariable(const QString& buscado) {
    for (TVariableInforme& v : variables)
        if (v.nombre.compare(buscado, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

const TVariableInforme* TDefinicionInforme::BuscaVariable(const QString& buscado) const {
    return const_cast<TDefinicionInforme*>(this)->BuscaVariable(buscado);
}

QString TDefinicionInforme::PrimerDefecto() const {
    Revisor r;
    if (paginas.isEmpty())
        return QStringLiteral("sin páginas");
    // Variables have their own set of names, so a variable may be called the same as a band or an
    // object.
    QSet<QString> variablesVistas;
    for (const TVariableInforme& v : variables) {
        if (v.nombre.trimmed().isEmpty() || variablesVistas.contains(v.nombre.toUpper()))
            return QStringLiteral("variable sin nombre o repetida: %1").arg(v.nombre);
        variablesVistas.insert(v.nombre.toUpper());
    }
    for (const TPaginaInforme& p : paginas) {
        if (!r.nombreNuevo(p.nombre, QStringLiteral("página")))
            return r.defecto;
        if (fuera(p.width, kMinTamanoPagina, kMaxTamanoPagina) || fuera(p.height, kMinTamanoPagina, kMaxTamanoPagina))
            return QStringLiteral("%1: tamaño de página fuera de rango").arg(p.nombre);
        for (double m : {p.margenIzquierdo, p.margenSuperior, p.margenDerecho, p.margenInferior})
            if (fuera(m, 0, kMaxTamanoPagina))
                return QStringLiteral("%1: margen fuera de rango").arg(p.nombre);
        // Margins can each be in range and still leave no room. On a width of 816, margins of 400
        // and 416 are refused, while 400 and 415 leave one unit and pass.
        if (p.margenIzquierdo + p.margenDerecho >= p.width || p.margenSuperior + p.margenInferior >= p.height)
            return QStringLiteral("%1: márgenes mayores que la página").arg(p.nombre);
        // Revisor leaves its text in defecto, while the checks above build their own; either way
        // the first fault ends the run.
        if (!r.fuente(p.fuente, p.nombre) || !r.bandas(p.bandas, 0))
            return r.defecto;
    }
    return {};
}

} // namespace qbx::informes
