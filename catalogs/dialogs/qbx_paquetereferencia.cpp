/*
 * Builds the download address of a catalog package, unpacks it, checks the result and swaps it in.
 * The steps are separate functions meant to run in that order, each working on the file the one
 * before it left. They share no catalog state: each returns false and puts a text for the user in
 * its last argument, and errors from the zip library, Qt, the database and the file system all end
 * up there. Only the last step touches the catalog in use.
 */
#include "qbx_paquetereferencia.h"

#include "Referencias_Esquema.h"
#include "qbx_error.h"
#include "qbx_firebird.h"
#include "qbx_machinefolder.h"
#include "qbx_tablasref.h"

#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>

#include <zip.h>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace qbx::referencias {

namespace {

// A catalog is a few hundred megabytes at most; anything far beyond is not a catalog.
constexpr qint64 kTamanoMaximo = 4LL * 1024 * 1024 * 1024;

// Goes through UTF-16 so that accented names survive on systems where a narrow string would be
// read in the local code page.
std::filesystem::path rutaDe(const QString& archivo) {
    return std::filesystem::path(archivo.toStdU16String());
}

} // namespace

// Strips outer blanks and every trailing slash, so a base ending in none, one or two slashes gives
// the same address.
QUrl DireccionPaqueteReferencia(const QString& sitioWeb) {
    QString base = sitioWeb.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QStringLiteral("/Descargas/QBX/QBXREFDAT.zip"));
}

bool DescomprimeCatalogo(const QString& archivoZip, const QString& destino, QString& detalle) {
    int codigo = 0;
    // ZIP_CHECKCONS makes the open fail when the archive's own records disagree, before anything
    // is written.
    zip_t* archivo = zip_open(QFile::encodeName(archivoZip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!archivo) {
        zip_error_t zerror;
        zip_error_init_with_code(&zerror, codigo);
        detalle = QString::fromUtf8(zip_error_strerror(&zerror));
        zip_error_fini(&zerror);
        return false;
    }
    bool ok = false;
    zip_int64_t indice = -1;
    const zip_int64_t entradas = zip_get_num_entries(archivo, 0);
    for (zip_int64_t i = 0; i < entradas; ++i) {
        const char* nombre = zip_get_name(archivo, zip_uint64_t(i), 0);
        // Folder entries end in a slash and are skipped. The first other entry is taken whatever
        // its name, and later ones are ignored.
        if (nombre && !QByteArray(nombre).endsWith('/')) {
            indice = i;
            break;
        }
    }
    zip_file_t* miembro = indice >= 0 ? zip_fopen_index(archivo, zip_uint64_t(indice), 0) : nullptr;
    if (!miembro) {
        detalle = indice < 0 ? QStringLiteral("El archivo comprimido no contiene ningún archivo")
                             : QString::fromUtf8(zip_strerror(archivo));
    } else {
        QFile salida(destino);
        // Truncates what was there. On a later failure the partly written file stays on disk, so
        // the return value decides whether it may be used.
        if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            detalle = salida.errorString();
        } else {
            char bloque[1 << 16];
            zip_int64_t leidos = 0;
            qint64 total = 0;
            ok = true;
            while ((leidos = zip_fread(miembro, bloque, sizeof bloque)) > 0) {
                total += leidos;
                // Counts the bytes really unpacked, not a size stated in the archive. The check
                // comes before the write, so at most 4,294,967,296 bytes reach the disk.
                if (total > kTamanoMaximo) {
                    detalle = QStringLiteral("El contenido comprimido es demasiado grande");
                    ok = false;
                    break;
                }
                if (salida.write(bloque, leidos) != leidos) {
                    detalle = salida.errorString();
                    ok = false;
                    break;
                }
            }
            // A damaged member fails its CRC check only at its end.
            if (ok && leidos < 0) {
                detalle = QString::fromUtf8(zip_file_strerror(miembro));
                ok = false;
            }
            if (ok && total == 0) {
                detalle = QStringLiteral("El archivo comprimido está vacío");
                ok = false;
            }
            // QFile buffers its writes, so a full disk may show up only here; without this check a
            // short file could pass as whole.
            if (ok && !salida.flush()) {
                detalle = salida.errorString();
                ok = false;
            }
            salida.close();
        }
        zip_fclose(miembro);
    }
    // The archive was only read, so it is dropped with nothing written back. This comes after the
    // member is closed and after zip_strerror has used it.
    zip_discard(archivo);
    return ok;
}

bool VerificaCatalogo(const QString& archivo, const QString& clave, QString& detalle) {
    static std::atomic<int> contador{0};
    // Connection names are shared by the whole process, so each call takes a new number; the
    // atomic counter keeps two threads from getting the same one.
    const QString nombre = QStringLiteral("QBXREF_VERIFICA_%1").arg(++contador);
    qbx::platform::prepareFirebirdEnvironment();
    bool ok = false;
    {
        // The inner block destroys this handle before removeDatabase runs; Qt requires that no
        // handle to the connection is still in use by then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nombre);
        db.setDatabaseName(archivo);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(clave);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open()) {
            detalle = db.lastError().text();
        } else {
            try {
                ok = true;
                for (const QString& tabla : TablasEsperadasCatalogo()) {
                    // Stops at the first missing table, which is the one named in the text. An
                    // exception from the lookup becomes a plain failure, so the connection is
                    // still closed and removed.
                    if (!ExisteTabla(db, tabla)) {
                        detalle = QStringLiteral("Falta la tabla %1").arg(tabla);
                        ok = false;
                        break;
                    }
                }
            } catch (const qbx::Error& e) {
                detalle = QString::fromUtf8(e.what());
                ok = false;
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nombre);
    return ok;
}

bool ReemplazaArchivo(const QString& nuevo, const QString& destino, QString& error) {
    // The unpacked file was made private to whoever downloaded it; the catalog is the workstation's,
    // shared with the group like the document database.
    if (!qbx::platform::restrictMachineFileMode(nuevo, qbx::platform::kSharedFileMode)) {
        error = QStringLiteral("No se pudieron fijar los permisos de %1.").arg(nuevo);
        return false;
    }
    std::error_code ec;
    // Both paths must be on the same file system, as a rename does not copy across; that is why
    // the new file is unpacked beside the old one. The error_code form reports failure without
    // throwing.
    std::filesystem::rename(rutaDe(nuevo), rutaDe(destino), ec);
    if (ec) {
        error = QString::fromStdString(ec.message());
        return false;
    }
    return true;
}

} // namespace qbx::referencias
