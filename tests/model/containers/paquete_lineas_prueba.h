#pragma once
// Writes client-data-set packets for tests, byte by byte from the published layout, so the reader
// is checked against the layout and not against a writer of its own. Fields are declared first,
// then rows; a value is a QVariant: null for a null field, a number for whole numbers, the decimal
// as text ("-12.50": its digits and places are kept as written), a QString for texts.

#include "qbx_windows1252.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QtEndian>

namespace qbxtest {

class PaquetePrueba {
public:
    static constexpr qint16 kEntero = 1;
    static constexpr qint16 kEnteroSinSigno = 2;
    static constexpr qint16 kFlotante = 4;
    static constexpr qint16 kDecimal = 5;
    static constexpr qint16 kTexto = 9 | 0x40;
    static constexpr qint16 kUnicode = 10 | 0x40;
    static constexpr qint16 kFechaHora = 8;
    static constexpr qint16 kArreglo = 0x80;

    struct Propiedad {
        QByteArray nombre;
        qint16 tipo = kEnteroSinSigno;
        QByteArray datos;
    };

    PaquetePrueba& entero(const char* nombre, qint16 tamano = 4, bool sinSigno = false) {
        return campo(nombre, tamano, sinSigno ? kEnteroSinSigno : kEntero);
    }
    PaquetePrueba& decimal(const char* nombre, int precision = 18, int decimales = 4) {
        return campo(nombre, 34, kDecimal,
                     {{"WIDTH", kEnteroSinSigno, u16(precision)}, {"DECIMALS", kEnteroSinSigno, u16(decimales)}});
    }
    // An 8-bit text of that width; its length prefix takes one byte up to 255, else two.
    PaquetePrueba& texto(const char* nombre, int ancho) {
        return campo(nombre, ancho > 255 ? 2 : 1, kTexto, {{"WIDTH", kEnteroSinSigno, u16(ancho)}});
    }
    PaquetePrueba& campo(const char* nombre, qint16 tamano, qint16 tipo, QList<Propiedad> propiedades = {}) {
        campos_ << Campo{QByteArray(nombre), tamano, tipo, std::move(propiedades)};
        return *this;
    }
    // A property of the data set itself.
    PaquetePrueba& propiedad(const char* nombre, qint16 tipo, const QByteArray& datos) {
        propiedades_ << Propiedad{QByteArray(nombre), tipo, datos};
        return *this;
    }
    PaquetePrueba& fila(const QList<QVariant>& valores, quint8 estado = 0) {
        filas_ << Fila{valores, estado, {}};
        return *this;
    }
    // A row whose flag bits are given per field (0 value, 1 null, 2 unchanged): values are written
    // only for the fields flagged 0.
    PaquetePrueba& filaConBanderas(const QList<QVariant>& valores, const QList<int>& banderas, quint8 estado = 0) {
        filas_ << Fila{valores, estado, banderas};
        return *this;
    }
    // Another row count in the header than the rows written.
    PaquetePrueba& cuentaFilas(qint32 n) {
        cuenta_ = n;
        return *this;
    }

    QByteArray bytes() const {
        QByteArray cabecera;
        for (const Campo& c : campos_) {
            cabecera += nombre(c.nombre);
            cabecera += i16(c.tamano) + i16(c.tipo) + i16(0) + u16(int(c.propiedades.size()));
            for (const Propiedad& p : c.propiedades)
                cabecera += propiedadBytes(p);
        }
        cabecera += u16(int(propiedades_.size()));
        for (const Propiedad& p : propiedades_)
            cabecera += propiedadBytes(p);

        QByteArray salida("\x96\x19\xE0\xBD", 4);
        salida += i32(1) + i32(18) + u16(int(campos_.size())) + i32(cuenta_ >= 0 ? cuenta_ : qint32(filas_.size())) +
                  i32(3) + u16(24 + int(cabecera.size()));
        salida += cabecera;
        for (const Fila& f : filas_)
            salida += filaBytes(f);
        return salida;
    }

    // A decimal written as text, in the 34 bytes of the field: precision, sign and places, digits.
    static QByteArray bcd(const QString& texto, int tamano = 34) {
        QString digitos = texto;
        const bool negativo = digitos.startsWith(QLatin1Char('-'));
        if (negativo)
            digitos.remove(0, 1);
        const qsizetype punto = digitos.indexOf(QLatin1Char('.'));
        const int decimales = punto < 0 ? 0 : int(digitos.size() - punto - 1);
        digitos.remove(QLatin1Char('.'));
        QByteArray b(tamano, '\0');
        b[0] = char(digitos.size());
        b[1] = char((negativo ? 0x80 : 0) | decimales);
        for (int d = 0; d < digitos.size(); ++d) {
            const int v = digitos[d].unicode() - '0';
            b[2 + d / 2] = char(quint8(b[2 + d / 2]) | (d % 2 == 0 ? v << 4 : v));
        }
        return b;
    }

    static QByteArray u16(int v) {
        char raw[2];
        qToLittleEndian<quint16>(quint16(v), raw);
        return QByteArray(raw, 2);
    }
    static QByteArray i16(qint16 v) {
        char raw[2];
        qToLittleEndian<qint16>(v, raw);
        return QByteArray(raw, 2);
    }
    static QByteArray i32(qint32 v) {
        char raw[4];
        qToLittleEndian<qint32>(v, raw);
        return QByteArray(raw, 4);
    }

private:
    struct Campo {
        QByteArray nombre;
        qint16 tamano;
        qint16 tipo;
        QList<Propiedad> propiedades;
    };
    struct Fila {
        QList<QVariant> valores;
        quint8 estado;
        QList<int> banderas;
    };

    static QByteArray nombre(const QByteArray& n) { return char(n.size()) + n; }
    static QByteArray propiedadBytes(const Propiedad& p) {
        return nombre(p.nombre) + i16(qint16(p.datos.size())) + i16(p.tipo) + p.datos;
    }
    static QByteArray entero(qint64 v, int tamano) {
        char raw[8];
        qToLittleEndian<qint64>(v, raw);
        return QByteArray(raw, tamano);
    }

    QByteArray filaBytes(const Fila& f) const {
        QByteArray banderas((campos_.size() * 2 + 7) / 8, '\0');
        QByteArray datos;
        for (int i = 0; i < campos_.size(); ++i) {
            const QVariant v = i < f.valores.size() ? f.valores[i] : QVariant();
            const int bits = i < f.banderas.size() ? f.banderas[i] : (v.isNull() ? 1 : 0);
            banderas[i / 4] = char(quint8(banderas[i / 4]) | (bits << ((i % 4) * 2)));
            if (bits != 0)
                continue;
            const Campo& c = campos_[i];
            if (c.tipo == kDecimal) {
                datos += bcd(v.toString(), c.tamano);
            } else if (c.tipo == kTexto) {
                const QByteArray t = qbx::toWindows1252(v.toString());
                datos += entero(t.size(), c.tamano) + t;
            } else {
                datos += entero(v.toLongLong(), c.tamano);
            }
        }
        return char(f.estado) + banderas + datos;
    }

    QList<Campo> campos_;
    QList<Propiedad> propiedades_;
    QList<Fila> filas_;
    qint32 cuenta_ = -1;
};

} // namespace qbxtest
