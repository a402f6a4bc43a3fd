/*
 * Reads, edits and writes INI text held as an ordered list of sections, each with an ordered list
 * of entries. LeeArchivo loads the bytes and hands them to Lee, which checks and parses them;
 * Escribe turns the lists back into bytes and EscribeArchivo stores them. Lookups go through busca
 * and Valor, and changes to values through WriteString, which refuses names that would not read
 * back. Lee and seccionParaEscribir both reuse a section whose name matches, so no two sections
 * differ only by case.
 */
#include "qbx_ini.h"

#include "qbx_error.h"
#include "qbx_windows1252.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>

namespace qbx {

namespace {

bool esControl(char16_t c) {
    return c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n';
}

bool esTexto(QByteArrayView bytes) {
    for (char b : bytes)
        if (esControl(char16_t(uchar(b))))
            return false;
    return true;
}

// Line breaks are refused in names and values alike, since they would split the line; tabulador
// lets a tab through, as values may hold one.
bool tieneControl(const QString& texto, bool tabulador) {
    for (QChar c : texto)
        if (esControl(c.unicode()) || c == u'\r' || c == u'\n' || (!tabulador && c == u'\t'))
            return true;
    return false;
}

QString textoIni(const QString& ruta, const QString& falla) {
    // The two-argument arg() fills both places at once, so a "%2" inside the path is not taken for
    // a place mark.
    return QStringLiteral("El archivo %1 no es un archivo de reporte válido: %2.").arg(ruta, falla);
}

// Must fold case in the same way as the keys built in Lee, or a name found while reading could be
// missed later.
bool mismoNombre(const QString& a, const QString& b) {
    return a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

// The faults thrown here are bare phrases without a file name; LeeArchivo builds the full sentence
// around them.
TArchivoIni TArchivoIni::Lee(QByteArrayView bytes) {
    if (bytes.size() > kTamanoMaximo)
        throw Error(QStringLiteral("pasa de %1 bytes").arg(kTamanoMaximo));
    if (!esTexto(bytes))
        throw Error(QStringLiteral("no es texto INI"));

    QString texto = fromWindows1252(bytes);
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // From here on each line end is a single LF, whether the file used CR LF, CR or LF.
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    // Names found by their case-folded form, so a file of many sections or entries reads in
    // linear time.
    TArchivoIni ini;
    // Maps the folded name to the section's position in ini.secciones_. nombresPorSeccion runs
    // parallel to that list, so both must grow together.
    QHash<QString, qsizetype> indiceSecciones;
    QList<QSet<QString>> nombresPorSeccion;
    // Stays -1 until the first section opens, which marks entries that belong to none.
    qsizetype actual = -1;
    bool otrasLineas = false;
    // The lines are views into texto, which must not change during the loop.
    for (QStringView linea : QStringView(texto).split(u'\n')) {
        linea = linea.trimmed();
        if (linea.isEmpty() || linea.startsWith(u';'))
            continue;
        // This test comes before the search for "=", so "[a=b]" is a section named "a=b". "[]"
        // opens a section with an empty name.
        if (linea.startsWith(u'[') && linea.endsWith(u']') && linea.size() >= 2) {
            const QString nombre = linea.mid(1, linea.size() - 2).trimmed().toString();
            const QString clave = nombre.toCaseFolded();
            const auto hallada = indiceSecciones.constFind(clave);
            if (hallada != indiceSecciones.cend()) {
                // A repeated section reopens the first one, and its entries are added there.
                actual = *hallada;
            } else {
                actual = ini.secciones_.size();
                indiceSecciones.insert(clave, actual);
                ini.secciones_.append({nombre, {}});
                nombresPorSeccion.append(QSet<QString>());
            }
            continue;
        }
        // Only the first "=" splits, so "a=b=c" gives the name "a" and the value "b=c". A line
        // without "=" or starting with it gets an empty name and is skipped below.
        const qsizetype igual = linea.indexOf(u'=');
        const QStringView nombre = igual > 0 ? linea.left(igual).trimmed() : QStringView();
        if (nombre.isEmpty() || actual < 0) {
            otrasLineas = true;
            continue;
        }
        const QString clave = nombre.toString().toCaseFolded();
        if (nombresPorSeccion[actual].contains(clave))
            continue;
        nombresPorSeccion[actual].insert(clave);
        ini.secciones_[actual].entradas.append({nombre.toString(), linea.mid(igual + 1).trimmed().toString()});
    }
    // An empty file, or one with only blank lines and comments, is valid and gives an object
    // without sections.
    if (ini.secciones_.isEmpty() && otrasLineas)
        throw Error(QStringLiteral("no tiene ninguna sección"));
    return ini;
}

TArchivoIni TArchivoIni::LeeArchivo(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw Error(textoIni(ruta, archivo.errorString()));
    // Refuses a large file before any of it is read into memory.
    if (archivo.size() > kTamanoMaximo)
        throw Error(textoIni(ruta, QStringLiteral("pasa de %1 bytes").arg(kTamanoMaximo)));
    // A device that reports no size (a pipe) is read up to one byte past the limit.
    const QByteArray bytes = archivo.read(kTamanoMaximo + 1);
    if (bytes.size() > kTamanoMaximo)
        throw Error(textoIni(ruta, QStringLiteral("pasa de %1 bytes").arg(kTamanoMaximo)));
    try {
        return Lee(bytes);
    } catch (const Error& e) {
        throw Error(textoIni(ruta, e.message()));
    }
}

// Writes only what the lists hold: comments and skipped lines of a file that was read do not come
// back.
QByteArray TArchivoIni::Escribe() const {
    QString texto;
    for (const Seccion& s : secciones_) {
        if (!texto.isEmpty())
            texto += QLatin1String("\r\n");
        texto += QLatin1Char('[') + s.nombre + QLatin1String("]\r\n");
        for (const Entrada& e : s.entradas)
            texto += e.nombre + QLatin1Char('=') + e.valor + QLatin1String("\r\n");
    }
    return toWindows1252(texto);
}

void TArchivoIni::EscribeArchivo(const QString& ruta) const {
    QSaveFile archivo(ruta);
    const QByteArray bytes = Escribe();
    // The chain stops at the first failure. Without a successful commit() the QSaveFile drops its
    // temporary file when it is destroyed, and the old file stays.
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(bytes) != bytes.size() || !archivo.flush() ||
        !archivo.commit())
        throw Error(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, archivo.errorString()));
}

// The pointer leads into secciones_ and holds only until the list changes; nullptr when there is
// no such section.
const TArchivoIni::Seccion* TArchivoIni::busca(const QString& seccion) const {
    for (const Seccion& s : secciones_)
        if (mismoNombre(s.nombre, seccion))
            return &s;
    return nullptr;
}

// Adds the section when it is missing, so callers must check the name first. The reference holds
// only until the list changes again.
TArchivoIni::Seccion& TArchivoIni::seccionParaEscribir(const QString& seccion) {
    for (Seccion& s : secciones_)
        if (mismoNombre(s.nombre, seccion))
            return s;
    secciones_.append({seccion, {}});
    return secciones_.last();
}

QStringList TArchivoIni::ReadSections() const {
    QStringList nombres;
    for (const Seccion& s : secciones_)
        nombres << s.nombre;
    return nombres;
}

// A missing section and one without entries both give an empty list; SectionExists tells them
// apart.
QStringList TArchivoIni::ReadSection(const QString& seccion) const {
    QStringList nombres;
    if (const Seccion* s = busca(seccion))
        for (const Entrada& e : s->entradas)
            nombres << e.nombre;
    return nombres;
}

bool TArchivoIni::SectionExists(const QString& seccion) const {
    return busca(seccion) != nullptr;
}

bool TArchivoIni::ValueExists(const QString& seccion, const QString& nombre) const {
    return Valor(seccion, nombre).has_value();
}

// An entry written as "name=" gives an empty text, not nullopt, so ValueExists counts it as
// present and ReadString returns the empty text instead of Default.
std::optional<QString> TArchivoIni::Valor(const QString& seccion, const QString& nombre) const {
    if (const Seccion* s = busca(seccion))
        for (const Entrada& e : s->entradas)
            if (mismoNombre(e.nombre, nombre))
                return e.valor;
    return std::nullopt;
}

QString TArchivoIni::ReadString(const QString& seccion, const QString& nombre, const QString& Default) const {
    return Valor(seccion, nombre).value_or(Default);
}

int TArchivoIni::ReadInteger(const QString& seccion, const QString& nombre, int Default) const {
    const std::optional<QString> valor = Valor(seccion, nombre);
    if (!valor)
        return Default;
    // Digits with an optional sign only: "12px", "1.5" or "0x10" are not whole numbers here.
    const QString& v = *valor;
    const qsizetype inicio = (v.startsWith(QLatin1Char('-')) || v.startsWith(QLatin1Char('+'))) ? 1 : 0;
    // Covers both an empty value and a sign standing alone.
    if (v.size() == inicio)
        return Default;
    for (qsizetype i = inicio; i < v.size(); ++i)
        if (v.at(i) < u'0' || v.at(i) > u'9')
            return Default;
    bool ok = false;
    // Reads in base 10, so "010" is 10. A number beyond the range, such as "2147483648", clears ok
    // and gives Default.
    const int numero = v.toInt(&ok);
    return ok ? numero : Default;
}

void TArchivoIni::WriteString(const QString& seccion, const QString& nombre, const QString& valor) {
    // All checks run before seccionParaEscribir, so a refused write leaves the object as it was,
    // without a new empty section. An empty section name passes, as Lee reads "[]" too.
    if (seccion != seccion.trimmed() || tieneControl(seccion, false))
        throw Error(QStringLiteral("Nombre de sección INI no válido: \"%1\"").arg(seccion));
    // Each refused form would read back differently: "=" would move the split, a leading ";" would
    // make a comment, and a leading "[" could make a section.
    if (nombre.isEmpty() || nombre != nombre.trimmed() || nombre.contains(QLatin1Char('=')) ||
        nombre.startsWith(QLatin1Char(';')) || nombre.startsWith(QLatin1Char('[')) || tieneControl(nombre, false))
        throw Error(QStringLiteral("Nombre de valor INI no válido: \"%1\"").arg(nombre));
    if (tieneControl(valor, true))
        throw Error(QStringLiteral("Valor INI no válido para %1: tiene un salto de línea").arg(nombre));
    Seccion& s = seccionParaEscribir(seccion);
    // Lee trims values as well, so the object holds what a later reading would give. The check
    // above sees the untrimmed value, so even a trailing line break is refused.
    const QString limpio = valor.trimmed();
    for (Entrada& e : s.entradas)
        if (mismoNombre(e.nombre, nombre)) {
            // Only the value changes; the entry keeps its place and the spelling of its name.
            e.valor = limpio;
            return;
        }
    s.entradas.append({nombre, limpio});
}

void TArchivoIni::WriteInteger(const QString& seccion, const QString& nombre, int valor) {
    WriteString(seccion, nombre, QString::number(valor));
}

void TArchivoIni::EraseSection(const QString& seccion) {
    secciones_.removeIf([&](const Seccion& s) { return mismoNombre(s.nombre, seccion); });
}

// The section stays even when its last entry goes, and Escribe still writes its heading. A missing
// section or name changes nothing.
void TArchivoIni::DeleteKey(const QString& seccion, const QString& nombre) {
    for (Seccion& s : secciones_)
        if (mismoNombre(s.nombre, seccion))
            s.entradas.removeIf([&](const Entrada& e) { return mismoNombre(e.nombre, nombre); });
}

} // namespace qbx
