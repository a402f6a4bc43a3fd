/*
 * Reads a stored print layout into a table of values and applies it to a report definition. The
 * values come from the current user's registry settings or from an INI file; both readers fill the
 * same TValoresDiseno, so the appliers need not know the source. The appliers then change the page
 * font, band heights and object positions in the definition they are given, and a missing or
 * unusable value leaves that part as the definition has it. Lookups by name also check the type,
 * so an object or band of another kind counts as not found.
 */
#include "qbx_disenoreportes.h"

#include "qbx_logger.h"
#include "qbx_registry.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <exception>

namespace qbx::impresion {

using informes::TBandaInforme;
using informes::TDefinicionInforme;
using informes::TFuente;
using informes::TipoBanda;
using informes::TipoObjeto;
using informes::TObjetoInforme;
using platform::Registry;
using platform::RegistryDataType;
using platform::RegistryRoot;

namespace {

constexpr const char* kClase = "TdmReportesDec";
// Layout files are small; a larger one is not a layout.
constexpr qint64 kMaxArchivoIni = 4 * 1024 * 1024;
// The data-set prefix that report object names carry before the field.
constexpr int kLargoPrefijo = 7;

// Both parts are put in upper case, so "Pda1" with "Top" gives "PDA1\TOP" and lookups ignore case.
// Writing and reading must both build their keys here, or a value stored in one spelling is not
// found in another.
QString clave(const QString& seccion, const QString& nombre) {
    return seccion.toUpper() + QLatin1Char('\\') + nombre.toUpper();
}

// Positions come as doubles; a stored layout keeps whole units.
int trunca(double v) {
    // NaN and the infinities have no int value, so they become 0 before the cast.
    if (!std::isfinite(v))
        return 0;
    // The fraction is dropped toward zero: 10.9 gives 10 and -3.7 gives -3. The clamp comes before
    // the cast because converting a double outside the int range is undefined.
    return int(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// A wrong type gives nullptr just like an unknown name, so callers need a single test before they
// write.
TObjetoInforme* buscaDeTipo(TDefinicionInforme& definicion, const QString& nombre, TipoObjeto tipo) {
    TObjetoInforme* o = definicion.BuscaObjeto(nombre);
    return o && o->tipo == tipo ? o : nullptr;
}

TBandaInforme* buscaBandaDeTipo(TDefinicionInforme& definicion, const QString& nombre,
                                std::initializer_list<TipoBanda> tipos) {
    TBandaInforme* b = definicion.BuscaBanda(nombre);
    if (!b)
        return nullptr;
    for (TipoBanda t : tipos)
        if (b->tipo == t)
            return b;
    return nullptr;
}

// Step one of every header applier: a stored name and a size above 0 change the page font.
void aplicaFuente(TDefinicionInforme& definicion, const TValoresDiseno& valores, bool conSubreporte) {
    const QString nombre = valores.Texto(QStringLiteral("FONTNAME"), QStringLiteral("Valor"));
    // A missing size reads as 0 and a missing name as empty text, so a layout with just one of the
    // two leaves the font alone.
    const int tamano = valores.Entero(QStringLiteral("FONTSIZE"), QStringLiteral("Valor")).value_or(0);
    const int negrita = valores.Entero(QStringLiteral("FONTBOLD"), QStringLiteral("Valor")).value_or(0);
    if (!nombre.isEmpty() && tamano > 0)
        AsignaFuentePagina(definicion, nombre, tamano, negrita, conSubreporte);
}

// The columns of the first lines, printed inside "Subreport1" of the header forms: their section
// holds the subreport's Top (for the first column) and each column's Left.
const QStringList& columnasPrimeraLinea() {
    // These are names with the prefix already cut. AplicaDisenoPoliza compares them ignoring case
    // and puts "PolizaL" in front again to find the object.
    static const QStringList columnas = {
        QStringLiteral("PDA1"),      QStringLiteral("CANTIDAD1"),   QStringLiteral("UNIDAD1"),
        QStringLiteral("KILOS1"),    QStringLiteral("POSARANCEL1"), QStringLiteral("DESCRIPCION1"),
        QStringLiteral("VALORFOB1"), QStringLiteral("VALORCIF1"),   QStringLiteral("TOTALDERECHOS1"),
        QStringLiteral("GRAV1"),
    };
    return columnas;
}

// The objects whose section is their whole name (they show no data-set field).
bool esNombreCompleto(const QString& nombre) {
    // Each of these is longer than the prefix, so without this exception "FECHAPOLIZA" would be
    // cut to "LIZA" and looked up in the wrong section.
    for (const char* n : {"FECHAPOLIZA", "TOTALENLETRAS1", "TOTALENLETRAS2"})
        if (nombre.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The list holds pointers to the definition's own objects, so moving one through the list changes
// the definition.
QList<TObjetoInforme*> textos(TDefinicionInforme& definicion) {
    QList<TObjetoInforme*> lista;
    for (TObjetoInforme* o : definicion.Objetos())
        if (o->tipo == TipoObjeto::Texto)
            lista.append(o);
    return lista;
}

// Every text object moves to the section named by its name without the prefix.
void aplicaPosicionesPorNombre(TDefinicionInforme& definicion, const TValoresDiseno& valores) {
    for (TObjetoInforme* o : textos(definicion))
        if (o->nombre.size() > kLargoPrefijo)
            AplicaPosicionCampo(valores, *o, o->nombre.mid(kLargoPrefijo));
}

TValoresDiseno leeIni(const QString& archivo) {
    TValoresDiseno valores;
    QFile f(archivo);
    // A file that does not open or exceeds the limit gives an empty table, with which the appliers
    // change nothing.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxArchivoIni)
        return valores;
    QString seccion;
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString linea : lineas) {
        linea = linea.trimmed();
        // A byte order mark in front of "[" would keep the line from being recognised as a
        // section. The second trim removes blanks that stood behind the mark.
        if (linea.startsWith(QChar(0xFEFF)))
            linea = linea.mid(1).trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char(';')))
            continue;
        if (linea.startsWith(QLatin1Char('[')) && linea.endsWith(QLatin1Char(']'))) {
            seccion = linea.mid(1, linea.size() - 2).trimmed();
            continue;
        }
        // The split is at the first "=", so "A=b=c" gives the name "A" and the value "b=c". Lines
        // before the first section, without "=" or with nothing in front of it are skipped.
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (seccion.isEmpty() || igual <= 0)
            continue;
        // INI values are kept as text, numbers too; Entero converts them when they are asked for.
        valores.Asigna(seccion, linea.left(igual).trimmed(), linea.mid(igual + 1).trimmed());
    }
    return valores;
}

TValoresDiseno leeRegistro(const QString& diseno) {
    // Declared outside the try block, so the values read before an exception are still returned.
    TValoresDiseno valores;
    const QString raiz = QString(platform::kQbxRegistryKey) + QStringLiteral("Reportes\\") + diseno;
    try {
        Registry r(RegistryRoot::CurrentUser);
        if (!r.openKeyReadOnly(raiz))
            return valores;
        // The section names are collected first, because the loop opens each section with the same
        // Registry object and so leaves the root key.
        const QStringList secciones = r.getKeyNames();
        for (const QString& seccion : secciones) {
            if (!r.openKeyReadOnly(raiz + QLatin1Char('\\') + seccion))
                continue;
            const QStringList nombres = r.getValueNames();
            for (const QString& nombre : nombres) {
                // The store throws on a value read as another type: look at the type first.
                switch (r.getDataType(nombre)) {
                case RegistryDataType::Integer:
                    valores.Asigna(seccion, nombre, int(r.readInteger(nombre)));
                    break;
                case RegistryDataType::String:
                    valores.Asigna(seccion, nombre, r.readString(nombre));
                    break;
                case RegistryDataType::Binary:
                case RegistryDataType::None:
                    // The empty byte array is neither an int nor a string, so Entero gives nullopt
                    // and Texto an empty string for this value.
                    valores.Asigna(seccion, nombre, QVariant(QMetaType::fromType<QByteArray>()));
                    break;
                }
            }
        }
    } catch (const std::exception& e) {
        // The report prints with what could be read; the rest stays where the definition has it.
        platform::logError(kClase, "LeeValoresDiseno", QString::fromUtf8(e.what()));
    }
    return valores;
}

} // namespace

// ---- TValoresDiseno ----

TValoresDiseno TValoresDiseno::DelRegistro(const QString& Diseno) {
    return leeRegistro(Diseno);
}

TValoresDiseno TValoresDiseno::DeArchivoIni(const QString& Archivo) {
    return leeIni(Archivo);
}

TValoresDiseno TValoresDiseno::Lee(const QString& Diseno, const QString& ArchivoIni) {
    return ArchivoIni.isEmpty() ? DelRegistro(Diseno) : DeArchivoIni(ArchivoIni);
}

void TValoresDiseno::Asigna(const QString& Seccion, const QString& Nombre, const QVariant& Valor) {
    valores_.insert(clave(Seccion, Nombre), Valor);
}

std::optional<int> TValoresDiseno::Entero(const QString& Seccion, const QString& Nombre) const {
    const QVariant v = valores_.value(clave(Seccion, Nombre));
    if (v.typeId() == QMetaType::Int)
        return v.toInt();
    if (v.typeId() == QMetaType::QString) {
        // The designers write a number as text where a text value of that name already exists.
        bool ok = false;
        // The whole text must be a decimal number: "12" gives 12, while "12.5", "0x10" and an
        // empty text give nullopt.
        const int n = v.toString().trimmed().toInt(&ok, 10);
        if (ok)
            return n;
    }
    return std::nullopt;
}

QString TValoresDiseno::Texto(const QString& Seccion, const QString& Nombre) const {
    const QVariant v = valores_.value(clave(Seccion, Nombre));
    // A value held as an integer gives an empty string here, not its digits.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// ---- layout operations ----

QPoint PosicionCampo(const TDefinicionInforme& Definicion, const QString& Campo, QPoint Inicial) {
    // The lookup works on a non-const definition; the object found is only read.
    auto& definicion = const_cast<TDefinicionInforme&>(Definicion);
    const TipoObjeto tipo = Campo.contains(QLatin1String("Subreport")) ? TipoObjeto::Subreporte : TipoObjeto::Texto;
    // The point carries the top as x and the left as y, matching the X and Y of
    // AsignaPosicionCampo. Swapping them on one side alone would transpose the layout.
    if (const TObjetoInforme* o = buscaDeTipo(definicion, Campo, tipo))
        return QPoint(trunca(o->top), trunca(o->left));
    return Inicial;
}

// X is the top and Y the left. A subreport takes only the top, and the result is nullptr even when
// it was moved, so null does not prove that nothing changed.
TObjetoInforme* AsignaPosicionCampo(TDefinicionInforme& Definicion, const QString& Campo, int X, int Y) {
    if (Campo.contains(QLatin1String("Subreport"))) {
        if (TObjetoInforme* sub = buscaDeTipo(Definicion, Campo, TipoObjeto::Subreporte))
            sub->top = X;
        return nullptr;
    }
    TObjetoInforme* o = buscaDeTipo(Definicion, Campo, TipoObjeto::Texto);
    if (o) {
        o->top = X;
        o->left = Y;
    }
    return o;
}

// The name chooses the band type: one containing "Master" must be a master data band, and any
// other must be a detail band. With ConEncabezadoPagina the page header gets the same height, even
// if the master band is not found.
void AsignaAltoBanda(TDefinicionInforme& Definicion, const QString& Banda, int Alto, bool ConEncabezadoPagina) {
    if (Banda.contains(QLatin1String("Master"))) {
        if (TBandaInforme* b = buscaBandaDeTipo(Definicion, Banda, {TipoBanda::DatosMaestro}))
            b->height = Alto;
        if (ConEncabezadoPagina)
            if (TBandaInforme* e =
                    buscaBandaDeTipo(Definicion, QStringLiteral("PageHeader1"), {TipoBanda::EncabezadoPagina}))
                e->height = Alto;
        return;
    }
    if (TBandaInforme* b = buscaBandaDeTipo(Definicion, Banda, {TipoBanda::DatosDetalle}))
        b->height = Alto;
}

// Names with neither "Master" nor "Detail" are looked up as data or page footers. The result 0 can
// mean a missing band as well as a height of 0.
int AltoBanda(const TDefinicionInforme& Definicion, const QString& Banda) {
    auto& definicion = const_cast<TDefinicionInforme&>(Definicion);
    const TBandaInforme* b = nullptr;
    if (Banda.contains(QLatin1String("Master")))
        b = buscaBandaDeTipo(definicion, Banda, {TipoBanda::DatosMaestro});
    else if (Banda.contains(QLatin1String("Detail")))
        b = buscaBandaDeTipo(definicion, Banda, {TipoBanda::DatosDetalle});
    else
        b = buscaBandaDeTipo(definicion, Banda, {TipoBanda::PieDatos, TipoBanda::PiePagina});
    return b ? trunca(b->height) : 0;
}

void AsignaFuentePagina(TDefinicionInforme& Definicion, const QString& Nombre, int Tamano, int Negrita,
                        bool ConSubreporte) {
    auto cambia = [&](TFuente& f) {
        f.nombre = Nombre;
        f.tamano = Tamano;
        // Bold is only switched on: with 0 the font keeps the weight it already had.
        if (Negrita > 0)
            f.negrita = true;
    };
    if (informes::TPaginaInforme* p = Definicion.BuscaPagina(QStringLiteral("Page1")))
        cambia(p->fuente);
    if (ConSubreporte)
        if (TObjetoInforme* sub = buscaDeTipo(Definicion, QStringLiteral("Subreport1"), TipoObjeto::Subreporte))
            cambia(sub->fuenteSubreporte);
}

// The caller gets a copy, so changing it does not touch the page; nullopt means there is no
// "Page1".
std::optional<TFuente> FuentePagina(const TDefinicionInforme& Definicion) {
    auto& definicion = const_cast<TDefinicionInforme&>(Definicion);
    if (const informes::TPaginaInforme* p = definicion.BuscaPagina(QStringLiteral("Page1")))
        return p->fuente;
    return std::nullopt;
}

// ---- appliers ----

void AplicaPosicionCampo(const TValoresDiseno& Valores, TObjetoInforme& Objeto, const QString& Seccion) {
    const std::optional<int> top = Valores.Entero(Seccion, QStringLiteral("Top"));
    const std::optional<int> left = Valores.Entero(Seccion, QStringLiteral("Left"));
    // Top and Left are applied together or not at all: Top 40 with no Left, or with Left -1,
    // leaves the object in place. 0 is a valid position.
    if (top && left && *top >= 0 && *left >= 0) {
        Objeto.top = *top;
        Objeto.left = *left;
    }
}

// One pass over the text objects serves both forms. With Tipo.Lineas the sections carry an "L" in
// front and the band height is applied too; otherwise the first-line columns go to the subreport
// and the remaining fields to their own sections.
void AplicaDisenoPoliza(TDefinicionInforme& Definicion, const TValoresDiseno& Valores, TTipoPoliza Tipo) {
    aplicaFuente(Definicion, Valores, Tipo.FuenteEnSubreporte);

    if (Tipo.Lineas) {
        // A missing height reads as 0 and is ignored like a stored 0, so the bands cannot
        // collapse.
        const int alto = Valores.Entero(QStringLiteral("PanelHdr"), QStringLiteral("Height")).value_or(0);
        if (alto > 0)
            AsignaAltoBanda(Definicion, QStringLiteral("MasterData1"), alto, true);
    }

    for (TObjetoInforme* o : textos(Definicion)) {
        if (o->nombre.size() <= kLargoPrefijo)
            continue;
        QString campo = esNombreCompleto(o->nombre) ? o->nombre : o->nombre.mid(kLargoPrefijo);
        if (Tipo.Lineas) {
            // A second copy of a header field ("…9") follows the first one's position.
            if (campo.endsWith(QLatin1Char('9')))
                campo.chop(1);
            // For example, "PolizaLKILOS9" is cut to "KILOS9", then to "KILOS", and takes its
            // position from section "LKILOS".
            AplicaPosicionCampo(Valores, *o, QLatin1Char('L') + campo);
            continue;
        }
        if (columnasPrimeraLinea().contains(campo, Qt::CaseInsensitive)) {
            // The first lines sit in a subreport: the first column's Top is the subreport's, and
            // every column keeps Top 0 inside it.
            if (campo.compare(QLatin1String("PDA1"), Qt::CaseInsensitive) == 0) {
                // The -1 stands for a missing value, so a stored 0 is still applied. Unlike in
                // AplicaPosicionCampo, Top and Left count separately here.
                const int top = Valores.Entero(campo, QStringLiteral("Top")).value_or(-1);
                if (top >= 0)
                    if (TObjetoInforme* sub =
                            buscaDeTipo(Definicion, QStringLiteral("Subreport1"), TipoObjeto::Subreporte))
                        sub->top = top;
            }
            const int left = Valores.Entero(campo, QStringLiteral("Left")).value_or(-1);
            // The column is looked up by its full name instead of using the loop's object, which
            // may carry another prefix before the same field.
            if (left >= 0)
                if (TObjetoInforme* columna =
                        buscaDeTipo(Definicion, QStringLiteral("PolizaL") + campo, TipoObjeto::Texto)) {
                    columna->top = 0;
                    columna->left = left;
                }
            continue;
        }
        AplicaPosicionCampo(Valores, *o, campo);
    }
}

void AplicaDisenoCaratulaDVA(TDefinicionInforme& Definicion, const TValoresDiseno& Valores) {
    aplicaFuente(Definicion, Valores, false);
    aplicaPosicionesPorNombre(Definicion, Valores);
}

// Only positions are applied; the stored font is left to the AplicaDisenoCaratulaDVA applier.
void AplicaDisenoLineasDVA(TDefinicionInforme& Definicion, const TValoresDiseno& Valores) {
    aplicaPosicionesPorNombre(Definicion, Valores);
}

// Both overloads that take a file name read the same layout, kDisenoDecValorH. An empty ArchivoIni
// selects the user's registry settings.
void AplicaDisenoCaratulaDVA(TDefinicionInforme& Definicion, const QString& ArchivoIni) {
    AplicaDisenoCaratulaDVA(Definicion, TValoresDiseno::Lee(kDisenoDecValorH, ArchivoIni));
}

void AplicaDisenoLineasDVA(TDefinicionInforme& Definicion, const QString& ArchivoIni) {
    AplicaDisenoLineasDVA(Definicion, TValoresDiseno::Lee(kDisenoDecValorH, ArchivoIni));
}

} // namespace qbx::impresion
