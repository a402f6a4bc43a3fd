#pragma once
// INI text: sections in brackets holding name=value entries, as the print layout files ".irp" are
// exchanged between workstations. The bytes are Windows-1252 on every platform, so a file written
// on one machine reads back the same on another.
//
// Reading follows the old profile files: a line is trimmed; "[name]" opens a section; "name=value"
// (split at the first '=') is an entry of the open section; a line starting with ';' is a comment;
// any other line, and an entry before the first section, is skipped. Names of sections and
// entries compare without regard to case; a section named twice adds to the first, and of an
// entry named twice the first counts. Names and values are kept trimmed.
//
// A file over 1 MiB, or bytes that are not text (control characters other than tab, CR and LF:
// a binary or UTF-16 file), or a text with lines but not one section, is not INI text: reading
// throws qbx::Error and gives nothing.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace qbx {

class TArchivoIni {
public:
    static constexpr qint64 kTamanoMaximo = 1024 * 1024;

    TArchivoIni() = default;

    // The text of the bytes; qbx::Error with the fault ("no es texto INI") when they are not.
    static TArchivoIni Lee(QByteArrayView bytes);
    // The file's text; qbx::Error naming the file when it cannot be read, is larger than
    // kTamanoMaximo or is not INI text.
    static TArchivoIni LeeArchivo(const QString& ruta);

    // Windows-1252 bytes, lines ended by CR LF, a blank line between sections. A character the
    // code page lacks is written as '?'.
    QByteArray Escribe() const;
    // Writes the file in one step (temporary file, then rename): a failed write keeps the file
    // that was there. qbx::Error naming the file.
    void EscribeArchivo(const QString& ruta) const;

    // Reading, in the words of the old profile-file class.
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& seccion) const; // the entry names, in file order
    bool SectionExists(const QString& seccion) const;
    bool ValueExists(const QString& seccion, const QString& nombre) const;
    std::optional<QString> Valor(const QString& seccion, const QString& nombre) const;
    QString ReadString(const QString& seccion, const QString& nombre, const QString& Default) const;
    // A value that is not a whole number in the 32-bit range counts as missing.
    int ReadInteger(const QString& seccion, const QString& nombre, int Default) const;

    // Writing: an entry is replaced where it stands, or added at the end of its section, which is
    // added at the end when new. A name that could not be read back as written (empty, with '=',
    // ']' at the start of a section, a line break, a leading ';' or '[', surrounding blanks) and a
    // value with a line break throw qbx::Error; a value's surrounding blanks are not kept.
    void WriteString(const QString& seccion, const QString& nombre, const QString& valor);
    void WriteInteger(const QString& seccion, const QString& nombre, int valor);
    void EraseSection(const QString& seccion);
    void DeleteKey(const QString& seccion, const QString& nombre);

    bool operator==(const TArchivoIni&) const = default;

private:
    struct Entrada {
        QString nombre;
        QString valor;
        bool operator==(const Entrada&) const = default;
    };
    struct Seccion {
        QString nombre;
        QList<Entrada> entradas;
        bool operator==(const Seccion&) const = default;
    };

    const Seccion* busca(const QString& seccion) const;
    Seccion& seccionParaEscribir(const QString& seccion);

    QList<Seccion> secciones_;
};

} // namespace qbx
