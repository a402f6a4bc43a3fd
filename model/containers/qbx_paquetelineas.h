#pragma once
// The lines of the guide, invoice and waybill arrive as a saved client-data-set packet: the binary
// stream form of the platform's in-memory tables, issued by the maker's data service inside the
// document's extra data and stored back as it came. This reads such a packet into a small table of
// named, typed columns and rows. It only reads.
//
// Layout (little-endian throughout):
//   header      signature 96 19 E0 BD, int32, int32, uint16 field count, int32 row count, int32,
//               uint16 header size (the offset where the rows begin)
//   fields      per field: uint8 name length, name, int16 size, int16 kind, int16 attributes,
//               uint16 property count, properties
//   properties  uint16 count, then the data set's properties
//   property    uint8 name length, name, int16 size, int16 kind, the size's bytes
//   rows        per row: status byte, two flag bits per field (low bits first: 1 null, 2 unchanged),
//               then the values of the fields that carry one
//
// Three kinds are read: decimal (binary-coded, a fixed 2 + digit bytes: precision, sign and
// places, two digits a byte), whole number (signed 1, 2, 4 or 8 bytes, unsigned 1, 2 or 4) and
// 8-bit text (Windows-1252, varying, prefixed by a length of the field's size in bytes). Anything
// else is refused with qbx::Error and a text that says what: another kind, a change log or a
// changed row, a list property of the data set, a short or inconsistent packet. Nothing is guessed.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace qbx {

enum class TipoColumnaPaquete { Decimal, Entero, Texto };

struct TPropiedadPaquete {
    QString nombre;
    qint16 tipo = 0;
    QByteArray datos;
    bool operator==(const TPropiedadPaquete&) const = default;
};

struct TColumnaPaquete {
    QString nombre;
    TipoColumnaPaquete tipo = TipoColumnaPaquete::Texto;
    // Texts: the most characters the field holds (its "WIDTH" property; 0 without one).
    int ancho = 0;
    qint16 atributos = 0;
    QList<TPropiedadPaquete> propiedades;
    bool operator==(const TColumnaPaquete&) const = default;
};

struct TPaqueteLineas {
    QList<TColumnaPaquete> columnas;
    // One value per column: a double (decimal), a qint64 (whole number), a QString (text), or a
    // null QVariant for a null field.
    QList<QList<QVariant>> filas;
    bool operator==(const TPaqueteLineas&) const = default;
};

// The packet's columns and rows; qbx::Error with the reason when it cannot be read as it is.
TPaqueteLineas LeePaqueteLineas(QByteArrayView bytes);

} // namespace qbx
