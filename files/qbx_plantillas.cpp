/*
 * Copies print layouts between the current user's registry and a byte stream, and finds and reads
 * the template files named in the machine's registry. SaveReportRegistryToStream and
 * CreateRegistryFromReportStream are a pair and must agree on the record: name, Top, Left. The
 * template functions look up a switch and a path, then load the file. Registry failures are caught
 * and end as an empty or absent result.
 */
#include "qbx_plantillas.h"

#include "qbx_binstream.h"
#include "qbx_error.h"
#include "qbx_registry.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace qbx {

namespace {

using platform::Registry;
using platform::RegistryRoot;

// Saving and restoring both build the key here, so they meet at the same place. The base key is
// joined without a separator and has to end in one.
QString claveDiseno(const QString& nombre) {
    return platform::kQbxRegistryKey + QStringLiteral("Reportes\\") + nombre;
}

// The -1 is an ordinary integer in the stream, so restoring a field that had no Top writes a real
// Top of -1.
qint32 enteroO(const Registry& r, const QString& nombre) {
    return r.valueExists(nombre) ? r.readInteger(nombre) : -1;
}

std::optional<QByteArray> leeArchivo(const QString& nombre) {
    QFile f(nombre);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QByteArray> SaveReportRegistryToStream(const QString& AReportName) {
    try {
        QStringList campos;
        {
            // This block ends before the fields are read, so the Registry that listed the names is
            // gone when each field opens its own.
            Registry r(RegistryRoot::CurrentUser);
            if (!r.openKeyReadOnly(claveDiseno(AReportName)))
                return std::nullopt;
            campos = r.getKeyNames();
        }
        if (campos.isEmpty())
            return std::nullopt;
        QByteArray resultado;
        QBuffer buffer(&resultado);
        buffer.open(QIODevice::WriteOnly);
        for (const QString& campo : std::as_const(campos)) {
            Registry r(RegistryRoot::CurrentUser);
            // A subkey that cannot be opened is left out whole, before its name is written, so the
            // records stay complete.
            if (!r.openKeyReadOnly(claveDiseno(AReportName) + u'\\' + campo))
                continue;
            EscribeTextoStream(buffer, campo);
            EscribeEnteroStream(buffer, enteroO(r, QStringLiteral("Top")));
            EscribeEnteroStream(buffer, enteroO(r, QStringLiteral("Left")));
        }
        return resultado;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Merges into the layout rather than replacing it: fields the stream does not name keep their
// values, and a name that comes twice ends with the later pair.
void CreateRegistryFromReportStream(const QString& AReportName, const QByteArray& AMemStream) {
    if (AMemStream.isEmpty())
        return;
    try {
        const QString clave = claveDiseno(AReportName);
        {
            Registry r(RegistryRoot::CurrentUser);
            if (!r.openKey(clave, true))
                return;
            r.closeKey();
        }
        // QBuffer takes a pointer to a non-const array, hence the copy.
        QByteArray datos = AMemStream;
        QBuffer buffer(&datos);
        buffer.open(QIODevice::ReadOnly);
        while (buffer.pos() < buffer.size()) {
            // All three parts are read before the name is judged, so a skipped field still leaves
            // the buffer at the start of the next record.
            const QString campo = LeeTextoStream(buffer);
            const qint32 top = LeeEnteroStream(buffer);
            const qint32 left = LeeEnteroStream(buffer);
            // A field is one subkey of the layout: a name that is empty or holds the key separator
            // would write elsewhere.
            if (campo.isEmpty() || campo.contains(u'\\'))
                continue;
            Registry r(RegistryRoot::CurrentUser);
            if (!r.openKey(clave + u'\\' + campo, true))
                continue;
            r.writeInteger(QStringLiteral("Top"), top);
            r.writeInteger(QStringLiteral("Left"), left);
            r.closeKey();
        }
    } catch (const std::exception&) {
        // A stream cut short ends here; the fields written before it stay.
    }
}

QString ObtieneFileNamePlantilla(const QString& AReportName) {
    try {
        Registry r(RegistryRoot::LocalMachine);
        if (!r.openKeyReadOnly(platform::kQbxRegistryKey))
            return {};
        const QString opcion = QStringLiteral("Opc_") + AReportName;
        const QString archivo = QStringLiteral("Ext_") + AReportName;
        // Only the value 1 counts as switched on here, whereas ObtieneArchivoReporte takes
        // anything but 0: with a 2, this gives no path while that one loads the file.
        if (!r.valueExists(opcion) || r.readInteger(opcion) != 1 || !r.valueExists(archivo))
            return {};
        const QString ruta = r.readString(archivo);
        // A path that names a folder fails this test too and gives an empty result.
        return QFileInfo(ruta).isFile() ? ruta : QString();
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<QByteArray> ObtieneStreamReportePlantilla(QString& ANombreArchivo, const QString& AReportName) {
    ANombreArchivo = ObtieneFileNamePlantilla(AReportName);
    if (ANombreArchivo.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes = leeArchivo(ANombreArchivo);
    // Empty bytes, not none, keep an unreadable template apart from a report that has no template.
    if (!bytes)
        return QByteArray();
    // Shortened only after the read, which needs the full path.
    ANombreArchivo = QFileInfo(ANombreArchivo).fileName();
    return bytes;
}

// Both failures give empty bytes here, but ANombreArchivo still tells them apart: empty without a
// template, the full path when the file could not be read.
QByteArray ObtieneDynArrayReportePlantilla(QString& ANombreArchivo, const QString& AReportName) {
    ANombreArchivo = ObtieneFileNamePlantilla(AReportName);
    if (ANombreArchivo.isEmpty())
        return {};
    const std::optional<QByteArray> bytes = leeArchivo(ANombreArchivo);
    if (!bytes)
        return {};
    ANombreArchivo = QFileInfo(ANombreArchivo).fileName();
    return *bytes;
}

QByteArray ObtieneArchivoReporte(int& ATipo, const QString& ANombreReporte) {
    try {
        Registry r(RegistryRoot::LocalMachine);
        if (!r.openKeyReadOnly(platform::kQbxRegistryKey))
            return {};
        const QString opcion = QStringLiteral("Opc_") + ANombreReporte;
        if (!r.valueExists(opcion))
            return {};
        if (r.readInteger(opcion) == 0) {
            ATipo = 0;
            return {};
        }
        // Set before the file is looked for, so a caller can receive 1 together with empty bytes.
        ATipo = 1;
        const QString archivo = QStringLiteral("Ext_") + ANombreReporte;
        if (!r.valueExists(archivo))
            return {};
        const QString ruta = r.readString(archivo);
        if (!QFileInfo(ruta).isFile())
            return {};
        return leeArchivo(ruta).value_or(QByteArray());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace qbx
