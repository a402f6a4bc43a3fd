/*
 * Turns a report definition into template text, a JSON document, and back. When reading, the bytes
 * are first recognised by their opening tag and version, then parsed, then turned into a
 * definition by Lector, which throws at the first wrong value; PrimerDefecto judges the whole at
 * the end. When writing, Escritor lays out the text while the escribe functions walk pages, bands
 * and objects. Both sides share the tables of kinds but spell out the keys separately, so a new
 * field needs its key in the writer, in the reader and in the reader's list of known keys.
 */
#include "qbx_informe_plantilla.h"

#include "qbx_informe.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtGui/QImageReader>

#include <cmath>

namespace qbx::informes {

namespace {

// ---- names of kinds ----

struct NombreBanda {
    TipoBanda tipo;
    const char* nombre;
};
// Used to write a band's kind and to read it back, so a changed name makes templates already saved
// unreadable. The reader compares with case.
constexpr NombreBanda kBandas[] = {
    {TipoBanda::TituloReporte, "TituloReporte"},
    {TipoBanda::EncabezadoPagina, "EncabezadoPagina"},
    {TipoBanda::EncabezadoDatos, "EncabezadoDatos"},
    {TipoBanda::DatosMaestro, "DatosMaestro"},
    {TipoBanda::DatosDetalle, "DatosDetalle"},
    {TipoBanda::DatosSubdetalle, "DatosSubdetalle"},
    {TipoBanda::PieDatos, "PieDatos"},
    {TipoBanda::PiePagina, "PiePagina"},
    {TipoBanda::ResumenReporte, "ResumenReporte"},
};

struct NombreObjeto {
    TipoObjeto tipo;
    const char* nombre;
};
constexpr NombreObjeto kObjetos[] = {
    {TipoObjeto::Texto, "texto"},   {TipoObjeto::Linea, "linea"},           {TipoObjeto::Marco, "marco"},
    {TipoObjeto::Imagen, "imagen"}, {TipoObjeto::Subreporte, "subreporte"},
};

// Indexed by the value of Alineacion, so the order must stay that of the enum: "centro" is at 1,
// which is Alineacion::Centro.
constexpr const char* kAlineaciones[] = {"izquierda", "centro", "derecha"};

// Works for any table whose entries have tipo and nombre. A kind missing from the table gives an
// empty text, which the reader then refuses.
template <typename T, size_t N> QString nombreDe(const T (&tabla)[N], decltype(tabla[0].tipo) tipo) {
    for (const auto& e : tabla)
        if (e.tipo == tipo)
            return QString::fromLatin1(e.nombre);
    return {};
}

// ---- writing: JSON with keys in the order written ----

class Escritor {
public:
    // The document so far; complete once every abre has had its cierra.
    QByteArray texto;

    // Starts a list or object one level deeper, with no element yet, so the first one gets no
    // comma.
    void abre(char c) {
        texto += c;
        ++nivel_;
        primero_ = true;
    }
    void cierra(char c) {
        --nivel_;
        // An empty container closes on the same line, as "[]"; any other closes on a line of its
        // own at the outer indent.
        if (!primero_)
            salto();
        texto += c;
        // The container just closed is itself an element of the outer one, so the next there needs
        // a comma. This is why one flag is enough for every level.
        primero_ = false;
    }
    // Must be followed by exactly one value, which goes on the same line after the colon.
    void clave(const char* nombre) {
        separa();
        escapa(QString::fromLatin1(nombre));
        texto += ": ";
        pendiente_ = true;
    }
    // Writes a text as a value, placing the comma and line break first when it stands in a list.
    // Keys call escapa directly because clave has already done that.
    void cadena(const QString& s) {
        antesDeValor();
        escapa(s);
    }
    void escapa(const QString& s) {
        texto += '"';
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            if (u == '"' || u == '\\') {
                texto += '\\';
                texto += char(u);
            } else if (u == '\n') {
                texto += "\\n";
            } else if (u == '\r') {
                texto += "\\r";
            } else if (u == '\t') {
                texto += "\\t";
            } else if (u < 0x20 || c.isSurrogate()) {
                // Surrogates as escapes: a lone one read from a template is written back as it was.
                texto += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')).toLatin1();
            } else {
                // The unit is a whole character here, since the halves of pairs were taken by the
                // branch above, so it converts to UTF-8 alone.
                texto += QString(c).toUtf8();
            }
        }
        texto += '"';
    }
    void numero(double v) {
        antesDeValor();
        // The shortest digits that read back as the same double: 0.1 is written as 0.1 and 816 as
        // 816. The value must be finite, as JSON has no form for the others.
        texto += QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
    }
    void logico(bool v) {
        antesDeValor();
        texto += v ? "true" : "false";
    }
    void inicioObjeto() {
        // Run before abre, while the level and the flag still describe the outer container.
        antesDeValor();
        abre('{');
    }
    void inicioLista() {
        antesDeValor();
        abre('[');
    }

private:
    void salto() {
        texto += '\n';
        // Two spaces a level, so an element at level 3 starts after six.
        texto += QByteArray(nivel_ * 2, ' ');
    }
    void separa() {
        if (!primero_)
            texto += ',';
        salto();
        primero_ = false;
    }
    // After a key the place is already set and only the mark is cleared. Inside a list the value
    // needs its own comma and line. At level 0, for the root object, nothing is written.
    void antesDeValor() {
        if (pendiente_) {
            pendiente_ = false;
            return;
        }
        if (nivel_ > 0)
            separa();
    }
    // Containers open now.
    int nivel_ = 0;
    // True while the innermost open container has no element.
    bool primero_ = true;
    // True between a key and its value.
    bool pendiente_ = false;
};

// Writes all four keys, defaults too; the reader insists on the name and the size.
void escribeFuente(Escritor& e, const char* clave, const TFuente& f) {
    e.clave(clave);
    e.inicioObjeto();
    e.clave("nombre");
    e.cadena(f.nombre);
    e.clave("tamano");
    e.numero(f.tamano);
    e.clave("negrita");
    e.logico(f.negrita);
    e.clave("cursiva");
    e.logico(f.cursiva);
    e.cierra('}');
}

// Leaves the key out when there are no hooks, which the reader takes as an empty list.
void escribeGanchos(Escritor& e, const QList<TGancho>& ganchos) {
    if (ganchos.isEmpty())
        return;
    e.clave("ganchos");
    e.inicioLista();
    for (const TGancho& g : ganchos) {
        e.inicioObjeto();
        e.clave("nombre");
        e.cadena(NombreGancho(g.tipo));
        if (!g.parametro.isEmpty()) {
            e.clave("parametro");
            e.cadena(g.parametro);
        }
        e.cierra('}');
    }
    e.cierra(']');
}

// Declared ahead because bands write their objects and a subreport object writes its bands.
void escribeBandas(Escritor& e, const QList<TBandaInforme>& bandas);

// Name, kind and box are always written. Most other keys are left out at their default value, so
// each default here must match the one objetoInforme assumes for an absent key.
void escribeObjeto(Escritor& e, const TObjetoInforme& o) {
    e.inicioObjeto();
    e.clave("nombre");
    e.cadena(o.nombre);
    e.clave("tipo");
    e.cadena(nombreDe(kObjetos, o.tipo));
    e.clave("x");
    e.numero(o.left);
    e.clave("y");
    e.numero(o.top);
    e.clave("ancho");
    e.numero(o.width);
    e.clave("alto");
    e.numero(o.height);
    if (!o.visible) {
        e.clave("visible");
        e.logico(false);
    }
    // An empty text is left out and reads back as empty, so nothing is lost.
    auto texto = [&](const char* clave, const QString& valor) {
        if (!valor.isEmpty()) {
            e.clave(clave);
            e.cadena(valor);
        }
    };
    texto("texto", o.texto);
    texto("campo", o.campo);
    texto("variable", o.variable);
    texto("formato", o.formato);
    if (o.alineacion != Alineacion::Izquierda) {
        e.clave("alineacion");
        e.cadena(QString::fromLatin1(kAlineaciones[int(o.alineacion)]));
    }
    if (o.ajusteLinea) {
        e.clave("ajusteLinea");
        e.logico(true);
    }
    if (o.fuente)
        escribeFuente(e, "fuente", *o.fuente);
    // Lines and frames always state their width; any other object only when a template gave it
    // one, so that what was read writes back the same.
    if (o.tipo == TipoObjeto::Linea || o.tipo == TipoObjeto::Marco || o.grosor != 1) {
        e.clave("grosor");
        e.numero(o.grosor);
    }
    // Base64 carries the picture's encoded bytes unchanged; they are not compressed again.
    if (!o.imagen.isEmpty())
        texto("imagen", QString::fromLatin1(o.imagen.toBase64()));
    escribeGanchos(e, o.ganchos);
    // For a subreport the key "fuente" holds the font of its contents, and objetoInforme puts it
    // back in fuenteSubreporte.
    if (o.tipo == TipoObjeto::Subreporte) {
        escribeFuente(e, "fuente", o.fuenteSubreporte);
        escribeBandas(e, o.bandas);
    }
    e.cierra('}');
}

// The keys "bandas" and "objetos" are written even for empty lists; the reader demands the first
// and accepts the lack of the second.
void escribeBandas(Escritor& e, const QList<TBandaInforme>& bandas) {
    e.clave("bandas");
    e.inicioLista();
    for (const TBandaInforme& b : bandas) {
        e.inicioObjeto();
        e.clave("nombre");
        e.cadena(b.nombre);
        e.clave("tipo");
        e.cadena(nombreDe(kBandas, b.tipo));
        e.clave("alto");
        e.numero(b.height);
        if (!b.datos.isEmpty()) {
            e.clave("datos");
            e.cadena(b.datos);
        }
        if (!b.padre.isEmpty()) {
            e.clave("padre");
            e.cadena(b.padre);
        }
        escribeGanchos(e, b.ganchos);
        e.clave("objetos");
        e.inicioLista();
        for (const TObjetoInforme& o : b.objetos)
            escribeObjeto(e, o);
        e.cierra(']');
        e.cierra('}');
    }
    e.cierra(']');
}

// The kind written follows the type the QVariant holds now. Several types share one kind, so a
// Float comes back as a Double and a QDate as a QDateTime.
void escribeVariable(Escritor& e, const TVariableInforme& v) {
    e.inicioObjeto();
    e.clave("nombre");
    e.cadena(v.nombre);
    e.clave("tipo");
    switch (v.valor.typeId()) {
    case QMetaType::Bool:
        e.cadena(QStringLiteral("logico"));
        e.clave("valor");
        e.logico(v.valor.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        e.cadena(QStringLiteral("entero"));
        e.clave("valor");
        // Passes through double, which holds every integer of 32 bits exactly.
        e.numero(double(v.valor.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        e.cadena(QStringLiteral("flotante"));
        e.clave("valor");
        e.numero(v.valor.toDouble());
        break;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        e.cadena(QStringLiteral("fechahora"));
        e.clave("valor");
        // ISO text to the second; a plain date becomes the start of its day.
        e.cadena(v.valor.toDateTime().toString(Qt::ISODate));
        break;
    // Any other type is kept as its text and reads back as a text variable.
    default:
        e.cadena(QStringLiteral("texto"));
        e.clave("valor");
        e.cadena(v.valor.toString());
        break;
    }
    e.cierra('}');
}

// ---- reading: every value checked for its kind; unknown keys refused ----

class Lector {
public:
    // Throws, and being noreturn lets the callers go on without a return after a failed check. The
    // place is left out of the message at the root of the template.
    [[noreturn]] static void falla(const QString& donde, const QString& que) {
        throw ErrorPlantilla(donde.isEmpty() ? que : QStringLiteral("%1: %2").arg(donde, que));
    }

    // Refuses a misspelt key, which would otherwise pass unnoticed and leave the default in its
    // place. The key is cut to 60 characters to keep the message short.
    static void soloClaves(const QJsonObject& o, std::initializer_list<const char*> claves, const QString& donde) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool conocida = false;
            for (const char* c : claves)
                conocida = conocida || it.key() == QLatin1String(c);
            if (!conocida)
                falla(donde, QStringLiteral("clave desconocida \"%1\"").arg(it.key().left(60)));
        }
    }

    static QJsonObject objeto(const QJsonValue& v, const QString& donde) {
        if (!v.isObject())
            falla(donde, QStringLiteral("se esperaba un objeto"));
        return v.toObject();
    }

    static QJsonArray lista(const QJsonObject& o, const char* clave, const QString& donde, bool obligatoria) {
        const QJsonValue v = o.value(QLatin1String(clave));
        // Only an absent key counts as missing. A key present with null is of the wrong kind and
        // is refused, even when optional; texto, numero and logico do the same.
        if (v.isUndefined() && !obligatoria)
            return {};
        if (!v.isArray())
            falla(donde, QStringLiteral("\"%1\" debe ser una lista").arg(QLatin1String(clave)));
        return v.toArray();
    }

    static QString texto(const QJsonObject& o, const char* clave, const QString& donde, bool obligatoria) {
        const QJsonValue v = o.value(QLatin1String(clave));
        if (v.isUndefined() && !obligatoria)
            return {};
        if (!v.isString())
            falla(donde, QStringLiteral("\"%1\" debe ser un texto").arg(QLatin1String(clave)));
        return v.toString();
    }

    // defecto is returned only for an absent optional key. A number given as a text, such as "12",
    // is refused and not converted.
    static double numero(const QJsonObject& o, const char* clave, const QString& donde, double defecto,
                         bool obligatoria) {
        const QJsonValue v = o.value(QLatin1String(clave));
        if (v.isUndefined() && !obligatoria)
            return defecto;
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            falla(donde, QStringLiteral("\"%1\" debe ser un número").arg(QLatin1String(clave)));
        return v.toDouble();
    }

    // Has no required form: an absent key gives defecto.
    static bool logico(const QJsonObject& o, const char* clave, const QString& donde, bool defecto) {
        const QJsonValue v = o.value(QLatin1String(clave));
        if (v.isUndefined())
            return defecto;
        if (!v.isBool())
            falla(donde, QStringLiteral("\"%1\" debe ser verdadero o falso").arg(QLatin1String(clave)));
        return v.toBool();
    }

    static TFuente fuente(const QJsonValue& v, const QString& donde) {
        const QJsonObject o = objeto(v, donde + QStringLiteral(".fuente"));
        soloClaves(o, {"nombre", "tamano", "negrita", "cursiva"}, donde + QStringLiteral(".fuente"));
        TFuente f;
        f.nombre = texto(o, "nombre", donde, true);
        f.tamano = numero(o, "tamano", donde, 10, true);
        f.negrita = logico(o, "negrita", donde, false);
        f.cursiva = logico(o, "cursiva", donde, false);
        return f;
    }

    // Refuses unknown hook names only. Whether a hook suits its owner and has a proper parameter
    // is left to PrimerDefecto.
    static QList<TGancho> ganchos(const QJsonObject& o, const QString& donde) {
        QList<TGancho> salida;
        for (const QJsonValue& v : lista(o, "ganchos", donde, false)) {
            const QJsonObject g = objeto(v, donde);
            soloClaves(g, {"nombre", "parametro"}, donde);
            const QString nombre = texto(g, "nombre", donde, true);
            const auto tipo = GanchoDeNombre(nombre);
            if (!tipo)
                falla(donde, QStringLiteral("gancho desconocido \"%1\"").arg(nombre.left(60)));
            salida.append({*tipo, texto(g, "parametro", donde, false)});
        }
        return salida;
    }

    // Decodes and checks a picture, then returns its bytes as they were encoded, so that the
    // template can be written again without loss.
    static QByteArray imagen(const QString& base64, const QString& donde) {
        const auto decodificada =
            QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decodificada)
            falla(donde, QStringLiteral("imagen dañada"));
        QBuffer buffer;
        buffer.setData(*decodificada);
        buffer.open(QIODevice::ReadOnly);
        QImageReader lector(&buffer);
        // Format and size are asked for without decoding the pixels, so an oversized picture is
        // turned down before it takes up memory.
        const QByteArray formato = lector.format();
        const QSize tamano = lector.size();
        if ((formato != "png" && formato != "jpeg") || !tamano.isValid())
            falla(donde, QStringLiteral("la imagen debe ser PNG o JPEG"));
        // A side of 6000 passes. At four bytes a pixel, 6000 by 6000 already takes 144 million
        // bytes once decoded.
        if (tamano.width() > 6000 || tamano.height() > 6000)
            falla(donde, QStringLiteral("imagen demasiado grande"));
        return *decodificada;
    }

    // Builds one object. nivel is 0 in a page's bands and 1 in a subreport's, and goes on to
    // bandas raised by one.
    static TObjetoInforme objetoInforme(const QJsonValue& v, const QString& dondeBanda, int nivel) {
        const QJsonObject o = objeto(v, dondeBanda);
        TObjetoInforme obj;
        // Read before the keys are checked, so that later messages can name the object; until then
        // they name its band.
        obj.nombre = texto(o, "nombre", dondeBanda, true);
        const QString donde = obj.nombre.left(60);
        soloClaves(o,
                   {"nombre", "tipo", "x", "y", "ancho", "alto", "visible", "texto", "campo", "variable", "formato",
                    "alineacion", "ajusteLinea", "fuente", "grosor", "imagen", "ganchos", "bandas"},
                   donde);
        const QString tipo = texto(o, "tipo", donde, true);
        bool hallado = false;
        for (const auto& e : kObjetos)
            if (tipo == QLatin1String(e.nombre)) {
                obj.tipo = e.tipo;
                hallado = true;
            }
        if (!hallado)
            falla(donde, QStringLiteral("tipo de objeto desconocido \"%1\"").arg(tipo.left(60)));
        // These four are required, so the 0 passed as default is never returned.
        obj.left = numero(o, "x", donde, 0, true);
        obj.top = numero(o, "y", donde, 0, true);
        obj.width = numero(o, "ancho", donde, 0, true);
        obj.height = numero(o, "alto", donde, 0, true);
        obj.visible = logico(o, "visible", donde, true);
        obj.texto = texto(o, "texto", donde, false);
        obj.campo = texto(o, "campo", donde, false);
        obj.variable = texto(o, "variable", donde, false);
        obj.formato = texto(o, "formato", donde, false);
        const QString alineacion = texto(o, "alineacion", donde, false);
        if (!alineacion.isEmpty()) {
            int i = 0;
            // The position found is the enum value: "derecha" stops at 2, Alineacion::Derecha.
            // Reaching 3 means no match, and an absent or empty text keeps the left alignment.
            while (i < 3 && alineacion != QLatin1String(kAlineaciones[i]))
                ++i;
            if (i == 3)
                falla(donde, QStringLiteral("alineación desconocida \"%1\"").arg(alineacion.left(60)));
            obj.alineacion = Alineacion(i);
        }
        obj.ajusteLinea = logico(o, "ajusteLinea", donde, false);
        obj.grosor = numero(o, "grosor", donde, 1, false);
        const QString img = texto(o, "imagen", donde, false);
        if (!img.isEmpty()) {
            if (obj.tipo != TipoObjeto::Imagen)
                falla(donde, QStringLiteral("solo un objeto imagen lleva imagen"));
            obj.imagen = imagen(img, donde);
        }
        obj.ganchos = ganchos(o, donde);
        if (obj.tipo == TipoObjeto::Subreporte) {
            // Checked before the inner bands are read, so nested subreports cannot drive the
            // recursion deeper. PrimerDefecto applies the same rule to definitions built in code.
            if (nivel > 0)
                falla(donde, QStringLiteral("subreporte dentro de un subreporte"));
            // With no key the subreport keeps the default TFuente and does not take the page's
            // font.
            if (o.contains(QLatin1String("fuente")))
                obj.fuenteSubreporte = fuente(o.value(QLatin1String("fuente")), donde);
            obj.bandas = bandas(o, donde, nivel + 1);
        } else {
            // Refused by the key's presence, so even an empty list is an error here.
            if (o.contains(QLatin1String("bandas")))
                falla(donde, QStringLiteral("solo un subreporte tiene bandas"));
            // Without the key the font stays unset, which means the page's or subreport's font
            // applies.
            if (o.contains(QLatin1String("fuente")))
                obj.fuente = fuente(o.value(QLatin1String("fuente")), donde);
        }
        return obj;
    }

    // Reads the required list "bandas" of a page or a subreport, in file order. That order matters
    // later, as PrimerDefecto expects most parents to come before their children.
    static QList<TBandaInforme> bandas(const QJsonObject& padre, const QString& dondePadre, int nivel) {
        QList<TBandaInforme> salida;
        for (const QJsonValue& v : lista(padre, "bandas", dondePadre, true)) {
            const QJsonObject o = objeto(v, dondePadre);
            TBandaInforme b;
            b.nombre = texto(o, "nombre", dondePadre, true);
            const QString donde = b.nombre.left(60);
            soloClaves(o, {"nombre", "tipo", "alto", "datos", "padre", "ganchos", "objetos"}, donde);
            const QString tipo = texto(o, "tipo", donde, true);
            bool hallado = false;
            for (const auto& e : kBandas)
                if (tipo == QLatin1String(e.nombre)) {
                    b.tipo = e.tipo;
                    hallado = true;
                }
            if (!hallado)
                falla(donde, QStringLiteral("tipo de banda desconocido \"%1\"").arg(tipo.left(60)));
            b.height = numero(o, "alto", donde, 0, true);
            b.datos = texto(o, "datos", donde, false);
            b.padre = texto(o, "padre", donde, false);
            b.ganchos = ganchos(o, donde);
            for (const QJsonValue& obj : lista(o, "objetos", donde, false))
                b.objetos.append(objetoInforme(obj, donde, nivel));
            salida.append(b);
        }
        return salida;
    }

    // Reads one variable; the kinds are those escribeVariable writes, and "valor" is required for
    // each of them.
    static TVariableInforme variable(const QJsonValue& v) {
        const QJsonObject o = objeto(v, QStringLiteral("variables"));
        TVariableInforme var;
        var.nombre = texto(o, "nombre", QStringLiteral("variables"), true);
        const QString donde = var.nombre.left(60);
        soloClaves(o, {"nombre", "tipo", "valor"}, donde);
        const QString tipo = texto(o, "tipo", donde, true);
        if (tipo == u"texto") {
            var.valor = texto(o, "valor", donde, true);
        } else if (tipo == u"entero") {
            const double n = numero(o, "valor", donde, 0, true);
            // JSON has one kind of number, so 3.0 passes as 3 while 3.5 is refused. The limit
            // comes before the conversion because a double out of int's range has no defined
            // result. It is the same on both sides, so -2147483648 is refused too.
            if (n != std::trunc(n) || std::fabs(n) > 2147483647.0)
                falla(donde, QStringLiteral("\"valor\" debe ser un entero"));
            var.valor = int(n);
        } else if (tipo == u"flotante") {
            var.valor = numero(o, "valor", donde, 0, true);
        } else if (tipo == u"logico") {
            // Tested here and not through logico, which would take a missing value for its
            // default.
            if (!o.value(QLatin1String("valor")).isBool())
                falla(donde, QStringLiteral("\"valor\" debe ser verdadero o falso"));
            var.valor = o.value(QLatin1String("valor")).toBool();
        } else if (tipo == u"fechahora") {
            const QDateTime f = QDateTime::fromString(texto(o, "valor", donde, true), Qt::ISODate);
            if (!f.isValid())
                falla(donde, QStringLiteral("\"valor\" debe ser una fecha"));
            var.valor = f;
        } else {
            falla(donde, QStringLiteral("tipo de variable desconocido \"%1\"").arg(tipo.left(60)));
        }
        return var;
    }
};

} // namespace

// Goes from cheap checks to costly ones: size, first bytes, tag and version, parsing, fields, and
// last the shape of the whole. Any failure throws ErrorPlantilla, so a caller gets either a
// complete definition or none.
TDefinicionInforme LeePlantilla(const QByteArray& bytes) {
    if (bytes.size() > kMaxBytesPlantilla)
        throw ErrorPlantilla(QStringLiteral("mayor de 4 MiB"));
    QByteArray cuerpo = bytes;
    // The UTF-8 mark is dropped because the test for '<' below looks at the very first byte that
    // is not a space.
    if (cuerpo.startsWith("\xEF\xBB\xBF"))
        cuerpo.remove(0, 3);
    const QByteArray inicio = cuerpo.left(256).trimmed();
    // Gives XML its own message instead of the general one for an unknown file.
    if (inicio.startsWith('<'))
        throw ErrorPlantilla(QStringLiteral("no es una plantilla de QBX (formato XML de otro motor, con código)"));
    // The tag and version come first, so a file of another kind is told apart before it is parsed.
    static const QRegularExpression cabecera(
        QStringLiteral("^\\s*\\{\\s*\"formato\"\\s*:\\s*\"([^\"]*)\"\\s*,\\s*\"version\"\\s*:\\s*(-?[0-9]+)"));
    // "formato" must be the first key and "version" the second, within the first 512 bytes. The
    // same keys further down are valid JSON but are refused here.
    const QRegularExpressionMatch m = cabecera.match(QString::fromUtf8(cuerpo.left(512)));
    if (!m.hasMatch() || m.captured(1) != QLatin1String(kFormatoPlantilla))
        throw ErrorPlantilla(QStringLiteral("no es una plantilla de QBX"));
    bool ok = false;
    // Too many digits for an int make ok false, so such a version is refused and not wrapped to
    // another number.
    const int version = m.captured(2).toInt(&ok);
    if (!ok || version != kVersionPlantilla)
        throw ErrorPlantilla(QStringLiteral("versión %1 no admitida").arg(m.captured(2).left(12)));

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(cuerpo, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw ErrorPlantilla(QStringLiteral("dañada (%1, posición %2)").arg(error.errorString()).arg(error.offset));
    const QJsonObject raiz = doc.object();
    // "formato" and "version" are listed only so that they are accepted; their values were checked
    // above.
    Lector::soloClaves(raiz, {"formato", "version", "nombre", "variables", "paginas"}, {});
    TDefinicionInforme def;
    def.nombre = Lector::texto(raiz, "nombre", {}, false);
    for (const QJsonValue& v : Lector::lista(raiz, "variables", {}, false))
        def.variables.append(Lector::variable(v));
    // The list is required but may be empty at this point; PrimerDefecto refuses a definition
    // without pages.
    const QJsonArray paginas = Lector::lista(raiz, "paginas", {}, true);
    for (const QJsonValue& v : paginas) {
        const QJsonObject o = Lector::objeto(v, QStringLiteral("paginas"));
        TPaginaInforme p;
        p.nombre = Lector::texto(o, "nombre", QStringLiteral("paginas"), true);
        const QString donde = p.nombre.left(60);
        Lector::soloClaves(o,
                           {"nombre", "ancho", "alto", "margenIzquierdo", "margenSuperior", "margenDerecho",
                            "margenInferior", "fuente", "bandas"},
                           donde);
        // The paper size is required, while absent margins are 0.
        p.width = Lector::numero(o, "ancho", donde, 0, true);
        p.height = Lector::numero(o, "alto", donde, 0, true);
        p.margenIzquierdo = Lector::numero(o, "margenIzquierdo", donde, 0, false);
        p.margenSuperior = Lector::numero(o, "margenSuperior", donde, 0, false);
        p.margenDerecho = Lector::numero(o, "margenDerecho", donde, 0, false);
        p.margenInferior = Lector::numero(o, "margenInferior", donde, 0, false);
        if (o.contains(QLatin1String("fuente")))
            p.fuente = Lector::fuente(o.value(QLatin1String("fuente")), donde);
        p.bandas = Lector::bandas(o, donde, 0);
        def.paginas.append(p);
    }
    // Runs last because repeated names and parent links can only be judged once everything has
    // been read.
    const QString defecto = def.PrimerDefecto();
    if (!defecto.isEmpty())
        throw ErrorPlantilla(defecto);
    return def;
}

// Adds the file's name to each failure: LeePlantilla knows only bytes, so its ErrorPlantilla is
// turned into an ErrorInforme that names the file without its folder.
TDefinicionInforme LeePlantillaArchivo(const QString& archivo) {
    const QString nombre = QFileInfo(archivo).fileName();
    auto error = [&](const QString& que) { return ErrorInforme(QStringLiteral("Plantilla %1: %2").arg(nombre, que)); };
    QFile f(archivo);
    if (!QFileInfo(archivo).isFile())
        throw error(QStringLiteral("no existe"));
    // Turns a large file down before any of it is read into memory.
    if (f.size() > kMaxBytesPlantilla)
        throw error(QStringLiteral("mayor de 4 MiB"));
    if (!f.open(QIODevice::ReadOnly))
        throw error(QStringLiteral("no se puede leer (%1)").arg(f.errorString()));
    // Asks for one byte more than the limit, so a file that has grown since its size was taken is
    // refused by LeePlantilla instead of being cut short.
    const QByteArray bytes = f.read(kMaxBytesPlantilla + 1);
    try {
        return LeePlantilla(bytes);
    } catch (const ErrorPlantilla& e) {
        throw error(e.texto());
    }
}

// Writes the definition as it stands, without running PrimerDefecto. Equal definitions give equal
// bytes, since the order of the keys is fixed.
QByteArray EscribePlantilla(const TDefinicionInforme& def) {
    Escritor e;
    e.inicioObjeto();
    // These two keys must stay first and in this order, or the header pattern in LeePlantilla no
    // longer finds them.
    e.clave("formato");
    e.cadena(QString::fromLatin1(kFormatoPlantilla));
    e.clave("version");
    e.numero(kVersionPlantilla);
    e.clave("nombre");
    e.cadena(def.nombre);
    e.clave("variables");
    e.inicioLista();
    for (const TVariableInforme& v : def.variables)
        escribeVariable(e, v);
    e.cierra(']');
    e.clave("paginas");
    e.inicioLista();
    for (const TPaginaInforme& p : def.paginas) {
        e.inicioObjeto();
        e.clave("nombre");
        e.cadena(p.nombre);
        e.clave("ancho");
        e.numero(p.width);
        e.clave("alto");
        e.numero(p.height);
        e.clave("margenIzquierdo");
        e.numero(p.margenIzquierdo);
        e.clave("margenSuperior");
        e.numero(p.margenSuperior);
        e.clave("margenDerecho");
        e.numero(p.margenDerecho);
        e.clave("margenInferior");
        e.numero(p.margenInferior);
        escribeFuente(e, "fuente", p.fuente);
        escribeBandas(e, p.bandas);
        e.cierra('}');
    }
    e.cierra(']');
    e.cierra('}');
    e.texto += '\n';
    return e.texto;
}

// The whole text is built in memory before GuardaArchivo is called with it.
void GuardaPlantilla(const QString& archivo, const TDefinicionInforme& definicion) {
    TInforme::GuardaArchivo(archivo, EscribePlantilla(definicion));
}

} // namespace qbx::informes
