/*
 * Parses a binary packet of columns and rows into a TPaqueteLineas and throws an Error for what it
 * cannot read exactly. LeePaqueteLineas moves one Lector strictly forward through the fixed
 * header, the field descriptors, the packet's properties and the rows, so each function must
 * consume precisely its own bytes. The descriptors then decide how valor decodes the rows. Two
 * checks catch a slip: the position after the properties must equal the declared header length,
 * and the last row must end the input.
 */
#include "qbx_paquetelineas.h"

#include "qbx_error.h"
#include "qbx_windows1252.h"

#include <QtCore/QtEndian>

#include <cstring>
#include <optional>

namespace qbx {

namespace {

constexpr uchar kFirma[4] = {0x96, 0x19, 0xE0, 0xBD};
// The 4 signature bytes, then numbers of 4, 4, 2, 4, 4 and 2 bytes: 24 in all.
constexpr int kLargoCabecera = 24;

// Kinds of a field descriptor: the low six bits, and two flags.
constexpr int kMascaraTipo = 0x3F;
constexpr int kVariable = 0x40;
constexpr int kArreglo = 0x80;
constexpr int kTipoEntero = 1;
constexpr int kTipoEnteroSinSigno = 2;
constexpr int kTipoDecimal = 5;
constexpr int kTipoTexto = 9;

// A decimal: precision byte, sign-and-places byte, then at most 64 digits.
constexpr int kMaxDigitos = 64;
constexpr int kSigno = 0x80;
constexpr int kEspecial = 0x40;
constexpr int kMascaraDecimales = 0x3F;

// The two flag bits of a field in a row.
constexpr int kNulo = 1;

// A null value costs a quarter byte in the packet and a whole value in memory: the values kept are
// bounded so that a small packet cannot claim a large table.
constexpr qint64 kMaxValores = 1000000;

[[noreturn]] void falla(const QString& texto) {
    throw Error(texto);
}

[[noreturn]] void incompleto() {
    falla(QStringLiteral("El paquete de líneas está incompleto."));
}

[[noreturn]] void inconsistente(const QString& detalle) {
    falla(QStringLiteral("El paquete de líneas es inconsistente: %1.").arg(detalle));
}

[[noreturn]] void conCambios() {
    falla(QStringLiteral("El paquete de líneas trae un registro de cambios; solo se leen paquetes sin cambios."));
}

// A forward cursor over the packet. It keeps a view and not a copy, so the bytes must stay alive
// while it is in use. Its reads all go through toma, the one place that checks bounds and
// advances; the numbers are little-endian.
class Lector {
public:
    explicit Lector(QByteArrayView bytes) : b_(bytes) {}

    qsizetype pos() const { return pos_; }
    qsizetype tamano() const { return b_.size(); }

    QByteArrayView toma(qsizetype n) {
        // Comparing n with the bytes left, instead of pos_ + n with the size, cannot overflow for
        // a huge n.
        if (n < 0 || n > b_.size() - pos_)
            incompleto();
        const QByteArrayView v = b_.sliced(pos_, n);
        pos_ += n;
        return v;
    }
    quint8 u8() { return quint8(toma(1)[0]); }
    quint16 u16() { return qFromLittleEndian<quint16>(toma(2).data()); }
    qint16 i16() { return qFromLittleEndian<qint16>(toma(2).data()); }
    qint32 i32() { return qFromLittleEndian<qint32>(toma(4).data()); }

    // A name: its length in one byte, then Windows-1252 bytes.
    QString nombre(const char* que) {
        const quint8 n = u8();
        if (n == 0)
            inconsistente(QStringLiteral("%1 sin nombre").arg(QLatin1String(que)));
        return fromWindows1252(toma(n));
    }

    TPropiedadPaquete propiedad() {
        TPropiedadPaquete p;
        p.nombre = nombre("una propiedad");
        const qint16 tamano = i16();
        p.tipo = i16();
        if (tamano < 0)
            inconsistente(QStringLiteral("la propiedad \"%1\" tiene un tamaño negativo").arg(p.nombre));
        p.datos = toma(tamano).toByteArray();
        return p;
    }

private:
    QByteArrayView b_;
    qsizetype pos_ = 0;
};

// A field as the rows store it.
struct Campo {
    TColumnaPaquete columna;
    int tamano = 0; // fixed values: their bytes; texts: the bytes of their length
    bool sinSigno = false;
};

// Widens a stored integer to 64 bits: the byte FF gives -1 when signed and 255 when unsigned.
// Sizes other than 1, 2 and 4 are read as 8 signed bytes, so callers must have checked the size
// first.
qint64 enteroLittleEndian(QByteArrayView v, bool sinSigno) {
    switch (v.size()) {
    case 1:
        return sinSigno ? qint64(quint8(v[0])) : qint64(qint8(v[0]));
    case 2:
        return sinSigno ? qint64(qFromLittleEndian<quint16>(v.data())) : qint64(qFromLittleEndian<qint16>(v.data()));
    case 4:
        return sinSigno ? qint64(qFromLittleEndian<quint32>(v.data())) : qint64(qFromLittleEndian<qint32>(v.data()));
    default:
        return qFromLittleEndian<qint64>(v.data());
    }
}

// A whole number kept in a property (the width of a text).
std::optional<qint64> enteroDePropiedad(const TPropiedadPaquete& p) {
    const int tipo = p.tipo & kMascaraTipo;
    if ((p.tipo & ~kMascaraTipo) != 0 || (tipo != kTipoEntero && tipo != kTipoEnteroSinSigno))
        return std::nullopt;
    const qsizetype n = p.datos.size();
    // Eight bytes are accepted only as signed, because a large unsigned value would not fit the
    // qint64 result.
    if (n != 1 && n != 2 && n != 4 && (n != 8 || tipo != kTipoEntero))
        return std::nullopt;
    return enteroLittleEndian(p.datos, tipo == kTipoEnteroSinSigno);
}

// Reads one field descriptor and settles, before any row is touched, how the field's values are
// decoded. The meaning of the size depends on the type: type 0x49 (kVariable with kTipoTexto) and
// size 2 is a text whose length takes two bytes, while type 1 and size 2 is a 16-bit integer.
Campo campo(Lector& l) {
    Campo c;
    c.columna.nombre = l.nombre("un campo");
    const qint16 tamano = l.i16();
    const qint16 tipo = l.i16();
    c.columna.atributos = l.i16();
    const quint16 propiedades = l.u16();
    for (int i = 0; i < propiedades; ++i)
        c.columna.propiedades << l.propiedad();

    const QString& n = c.columna.nombre;
    const int base = tipo & kMascaraTipo;
    const bool variable = tipo & kVariable;
    const auto desconocido = [&] {
        falla(QStringLiteral("El campo \"%1\" del paquete de líneas es de un tipo que no se lee (%2, tamaño %3).")
                  .arg(n)
                  .arg(quint16(tipo), 4, 16, QLatin1Char('0'))
                  .arg(tamano));
    };
    if ((tipo & ~(kMascaraTipo | kVariable)) != 0)
        desconocido(); // arrays and anything above the known flags
    c.tamano = tamano;
    switch (base) {
    case kTipoEntero:
        if (variable || (tamano != 1 && tamano != 2 && tamano != 4 && tamano != 8))
            desconocido();
        c.columna.tipo = TipoColumnaPaquete::Entero;
        break;
    case kTipoEnteroSinSigno:
        if (variable || (tamano != 1 && tamano != 2 && tamano != 4))
            desconocido();
        c.columna.tipo = TipoColumnaPaquete::Entero;
        c.sinSigno = true;
        break;
    case kTipoDecimal:
        // Two leading bytes plus at most 64 / 2 = 32 bytes of packed digits give the range 2 to
        // 34. The lower limit is what lets decimal read v[0] and v[1] without a test.
        if (variable || tamano < 2 || tamano > 2 + kMaxDigitos / 2)
            desconocido();
        c.columna.tipo = TipoColumnaPaquete::Decimal;
        break;
    case kTipoTexto:
        if (!variable || (tamano != 1 && tamano != 2 && tamano != 4))
            desconocido();
        c.columna.tipo = TipoColumnaPaquete::Texto;
        for (const TPropiedadPaquete& p : c.columna.propiedades) {
            // The width is optional: without this property ancho keeps its initial value, and
            // valor applies a limit only when it is above 0.
            if (p.nombre.compare(QLatin1String("WIDTH"), Qt::CaseInsensitive) != 0)
                continue;
            const std::optional<qint64> ancho = enteroDePropiedad(p);
            if (!ancho || *ancho < 0 || *ancho > 0x7FFFFFFF)
                inconsistente(QStringLiteral("el ancho del campo \"%1\" no es un número entero").arg(n));
            c.columna.ancho = int(*ancho);
        }
        break;
    default:
        desconocido();
    }
    return c;
}

bool soloCeros(const QByteArray& datos) {
    for (char b : datos)
        if (b != 0)
            return false;
    return true;
}

// The data set's own properties. A change log or a list of changes means rows that are not what
// they show; any other list may name rows by position, which the reader cannot tell: both refused.
void propiedadesDelPaquete(Lector& l) {
    const quint16 n = l.u16();
    for (int i = 0; i < n; ++i) {
        const TPropiedadPaquete p = l.propiedad();
        if (p.nombre.compare(QLatin1String("CHANGE_LOG"), Qt::CaseInsensitive) == 0 ||
            p.nombre.compare(QLatin1String("DATASET_DELTA"), Qt::CaseInsensitive) == 0) {
            // Both names are handled before the array test below, so one that is empty or holds
            // only zeros is accepted even when it is an array.
            if (!soloCeros(p.datos))
                conCambios();
            continue;
        }
        if (p.tipo & kArreglo)
            falla(QStringLiteral("El paquete de líneas trae la propiedad \"%1\", que describe filas; no se lee.")
                      .arg(p.nombre));
    }
}

// Decodes a packed decimal, two digits to a byte with the high half first. The bytes 05 02 12 34
// 50 mean five digits, two of them decimals, and build the text "123.45"; with 82 as the second
// byte the result is -123.45.
double decimal(QByteArrayView v, const QString& campo) {
    const int precision = quint8(v[0]);
    const int signo = quint8(v[1]);
    const int decimales = signo & kMascaraDecimales;
    if (signo & kEspecial)
        inconsistente(QStringLiteral("el campo \"%1\" no trae un número").arg(campo));
    // Five digits need (5 + 1) / 2 = 3 bytes, so 5 with the two leading ones. This test also keeps
    // the digit loop inside v.
    if (precision > kMaxDigitos || decimales > precision || 2 + (precision + 1) / 2 > v.size())
        inconsistente(QStringLiteral("el decimal del campo \"%1\" no cabe en su tamaño").arg(campo));
    QString texto;
    texto.reserve(precision + 2);
    if (signo & kSigno)
        texto += QLatin1Char('-');
    for (int d = 0; d < precision; ++d) {
        const int byte = quint8(v[2 + d / 2]);
        const int digito = d % 2 == 0 ? byte >> 4 : byte & 0x0F;
        if (digito > 9)
            inconsistente(QStringLiteral("el decimal del campo \"%1\" tiene un dígito inválido").arg(campo));
        if (d == precision - decimales)
            texto += QLatin1Char('.');
        texto += QLatin1Char(char('0' + digito));
    }
    // A number with no digit before the point gets a zero, after the sign if there is one: ".25"
    // becomes "0.25" and "-.25" becomes "-0.25". With no digits at all the text becomes "0".
    if (precision == 0 || precision == decimales)
        texto.insert(texto.startsWith(QLatin1Char('-')) ? 1 : 0, QLatin1Char('0'));
    return texto.toDouble();
}

QVariant valor(Lector& l, const Campo& c) {
    switch (c.columna.tipo) {
    case TipoColumnaPaquete::Entero:
        return enteroLittleEndian(l.toma(c.tamano), c.sinSigno);
    case TipoColumnaPaquete::Decimal:
        return decimal(l.toma(c.tamano), c.columna.nombre);
    case TipoColumnaPaquete::Texto: {
        const qint64 largo = enteroLittleEndian(l.toma(c.tamano), true);
        if (c.columna.ancho > 0 && largo > c.columna.ancho)
            inconsistente(QStringLiteral("un texto del campo \"%1\" es más largo que el campo").arg(c.columna.nombre));
        // Tested on the 64-bit value, before the conversion to qsizetype, which could cut a large
        // length short where that type has 32 bits.
        if (largo > l.tamano() - l.pos())
            incompleto();
        return fromWindows1252(l.toma(qsizetype(largo)));
    }
    }
    return {};
}

} // namespace

TPaqueteLineas LeePaqueteLineas(QByteArrayView bytes) {
    Lector l(bytes);
    if (bytes.size() < kLargoCabecera) {
        // A short input is called foreign only when its first four bytes are there and differ from
        // the signature; otherwise it counts as incomplete.
        if (bytes.size() >= 4 && memcmp(bytes.data(), kFirma, 4) != 0)
            falla(QStringLiteral("Los datos de las líneas no son un paquete de datos."));
        incompleto();
    }
    if (memcmp(l.toma(4).data(), kFirma, 4) != 0)
        falla(QStringLiteral("Los datos de las líneas no son un paquete de datos."));
    l.i32();
    l.i32();
    const quint16 nCampos = l.u16();
    const qint32 nFilas = l.i32();
    l.i32();
    const quint16 largoCabecera = l.u16();
    if (nCampos == 0)
        inconsistente(QStringLiteral("no tiene campos"));
    if (nFilas < 0)
        inconsistente(QStringLiteral("la cantidad de filas es negativa"));

    // campos and paquete.columnas grow in step. campos also holds the size and signedness, which
    // only the reading of rows needs.
    QList<Campo> campos;
    TPaqueteLineas paquete;
    for (int i = 0; i < nCampos; ++i) {
        campos << campo(l);
        // The new name is compared before its own column is appended, since it would otherwise
        // match itself. Case is ignored, so two names that differ only in case count as repeated.
        for (const TColumnaPaquete& otra : std::as_const(paquete.columnas))
            if (otra.nombre.compare(campos.last().columna.nombre, Qt::CaseInsensitive) == 0)
                inconsistente(QStringLiteral("el campo \"%1\" está repetido").arg(otra.nombre));
        paquete.columnas << campos.last().columna;
    }
    propiedadesDelPaquete(l);
    if (l.pos() != largoCabecera)
        inconsistente(QStringLiteral("la cabecera mide %1 bytes y declara %2").arg(l.pos()).arg(largoCabecera));

    // The product is taken in 64 bits because 32 could overflow. 1000 rows of 1000 fields reach
    // the limit exactly and pass; one row more is refused.
    if (qint64(nFilas) * nCampos > kMaxValores)
        inconsistente(QStringLiteral("declara %1 filas de %2 campos, más de lo que se lee").arg(nFilas).arg(nCampos));
    // Two bits per field, rounded up to whole bytes: 5 fields give (10 + 7) / 8 = 2.
    const int bytesBanderas = (nCampos * 2 + 7) / 8;
    // Every row takes at least its status and flags: a count the bytes cannot hold ends with
    // "incompleto" before any of it is kept.
    for (qint32 f = 0; f < nFilas; ++f) {
        const quint8 estado = l.u8();
        if (estado != 0)
            conCambios();
        const QByteArrayView banderas = l.toma(bytesBanderas);
        QList<QVariant> fila;
        fila.reserve(nCampos);
        for (int i = 0; i < nCampos; ++i) {
            // Four fields share a byte, lowest bits first: field 5 is in byte 5 / 4 = 1, shifted
            // by (5 % 4) * 2 = 2. A null field has no bytes after the flags, so valor must not be
            // called for it.
            const int bits = (quint8(banderas[i / 4]) >> ((i % 4) * 2)) & 3;
            if (bits == kNulo)
                fila << QVariant();
            else if (bits != 0)
                conCambios(); // "unchanged" only has a meaning against an original row
            else
                fila << valor(l, campos[i]);
        }
        paquete.filas << fila;
    }
    // Leftover bytes mean that the rows were not laid out as the descriptors say, so the packet is
    // refused even though every row could be read.
    if (l.pos() != l.tamano())
        inconsistente(QStringLiteral("hay %1 bytes después de la última fila").arg(l.tamano() - l.pos()));
    return paquete;
}

} // namespace qbx
