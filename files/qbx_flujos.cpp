#include "qbx_flujos.h"

#include "qbx_binstream.h"
#include "qbx_datdti_stream.h"
#include "qbx_decval_stream.h"
#include "qbx_poliza_stream.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryFile>

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>

namespace qbx {

namespace {

bool alInicio(QIODevice* s) {
    return s && s->seek(0);
}

QString errorZip(zip_t* z) {
    return QString::fromLocal8Bit(zip_strerror(z));
}

// The process's umask, read without changing it (umask() would change it for every thread for a
// moment); the strictest when it cannot be read.
mode_t mascaraDelProceso() {
    QFile estado(QStringLiteral("/proc/self/status"));
    if (estado.open(QIODevice::ReadOnly)) {
        for (QByteArray linea = estado.readLine(); !linea.isEmpty(); linea = estado.readLine()) {
            if (linea.startsWith("Umask:")) {
                bool ok = false;
                const uint valor = linea.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(valor);
            }
        }
    }
    return 077;
}

// The mode a finished file takes in the place of `destino`: that of the file it replaces, else the
// mode a new file gets under the umask.
mode_t modoFinal(const QString& destino) {
    struct stat previo {};
    if (::stat(QFile::encodeName(destino).constData(), &previo) == 0)
        return previo.st_mode & 07777;
    return 0666 & ~mascaraDelProceso();
}

} // namespace

std::optional<TDatDec> LeeDecFromStream(QIODevice* AStream) {
    if (!alInicio(AStream))
        return std::nullopt;
    return LeeDatDecStream(*AStream, true);
}

QList<TDatDec> LeeDecsFromStream(QIODevice* AStream) {
    if (!alInicio(AStream))
        return {};
    return LeeDatDecsStream(*AStream).Declaraciones;
}

std::optional<TDatManLeido> LeeManFromStream(QIODevice* AStream) {
    if (!alInicio(AStream))
        return std::nullopt;
    return LeeDatManStream(*AStream);
}

std::optional<TDecVal> LeeDecValFromStream(QIODevice* AStream) {
    if (!alInicio(AStream))
        return std::nullopt;
    return LeeDecValStream(*AStream);
}

std::optional<TDatDtiDB> LeeDtiFromStream(QIODevice* AStream) {
    if (!alInicio(AStream))
        return std::nullopt;
    return LeeDatDtiStream(*AStream);
}

std::optional<TPoliza> LeeTPolizaFromStream(QIODevice* AStream) {
    if (!alInicio(AStream))
        return std::nullopt;
    return LeePolizaStream(*AStream);
}

QString ObtieneTipoArchivoFromStream(QIODevice* AStream) {
    if (!AStream)
        return {};
    return LeeTipoArchivoStream(*AStream);
}

QString ComprimeArchivo(const QString& AFileName, const QString& ADirName, const QString& AOrgFileName) {
    const QDir base(ADirName);
    const QStringList nombres = base.entryList(QStringList{AOrgFileName}, QDir::Files, QDir::Name);
    if (nombres.isEmpty())
        return QStringLiteral("No se encontró el archivo \"%1\".").arg(base.filePath(AOrgFileName));

    // A file of our own beside the target, so that the final rename stays on one file system. It is
    // made for its owner only and kept while the archive is written: the library writes through a
    // file of its own that takes the mode of the one it replaces, so no other account can read a
    // database's backup while it is being written or after a crash.
    QTemporaryFile t(AFileName + QStringLiteral(".XXXXXX"));
    t.setAutoRemove(false);
    if (!t.open())
        return QStringLiteral("No se pudo crear el archivo \"%1\": %2").arg(AFileName, t.errorString());
    const QString temporal = t.fileName();
    t.close();
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(temporal).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, codigo);
        const QString texto = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        QFile::remove(temporal);
        return texto;
    }
    for (const QString& nombre : nombres) {
        zip_source_t* fuente = zip_source_file(z, QFile::encodeName(base.filePath(nombre)).constData(), 0, -1);
        const zip_int64_t indice =
            fuente ? zip_file_add(z, nombre.toUtf8().constData(), fuente, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        // The fastest deflate: a database backup is large and compresses well enough at level 1.
        if (indice < 0 || zip_set_file_compression(z, zip_uint64_t(indice), ZIP_CM_DEFLATE, 1) < 0) {
            const QString texto = errorZip(z);
            if (fuente && indice < 0) // once added, the archive owns it
                zip_source_free(fuente);
            zip_discard(z);
            QFile::remove(temporal);
            return texto;
        }
    }
    if (zip_close(z) != 0) {
        const QString texto = errorZip(z);
        zip_discard(z);
        QFile::remove(temporal);
        return texto;
    }
    // The archive ends with the mode of the one it replaces, or a new file's usual mode.
    ::chmod(QFile::encodeName(temporal).constData(), modoFinal(AFileName));
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temporal).toStdString(), QFile::encodeName(AFileName).toStdString(), ec);
    if (ec) {
        QFile::remove(temporal);
        return QString::fromStdString(ec.message());
    }
    return {};
}

bool GuardaArchivo(const QString& AFileName, const std::function<bool(QIODevice&)>& escribe, QString* AError) {
    if (AError)
        AError->clear();
    QSaveFile archivo(AFileName);
    if (!archivo.open(QIODevice::WriteOnly)) {
        if (AError)
            *AError = QStringLiteral("No se pudo crear el archivo %1: %2").arg(AFileName, archivo.errorString());
        return false;
    }
    if (!escribe(archivo)) {
        archivo.cancelWriting();
        return false;
    }
    if (!archivo.flush() || !archivo.commit()) {
        if (AError)
            *AError = QStringLiteral("No se pudo escribir el archivo %1: %2").arg(AFileName, archivo.errorString());
        return false;
    }
    return true;
}

} // namespace qbx
