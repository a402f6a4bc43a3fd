/*
 * Packs one entry into an archive in memory and unpacks entries from such an archive, through
 * libzip sources laid over byte buffers. Both directions open the archive with abreZip(), whose
 * smart pointer discards it on early returns. Entries are read in blocks of up to 16384 bytes, and
 * the size limit is checked before each append, so a result never grows past MaxBytes. The input
 * bytes are not copied for libzip and must stay alive while their archive is open.
 */
#include "qbx_zip.h"

#include <QtCore/QString>

#include <zip.h>

#include <memory>

namespace qbx {

namespace {

struct CierraZip {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, CierraZip>;

// The archive opened from the bytes, or null; the source is freed with the archive or here.
ZipPtr abreZip(zip_source_t* fuente, int modo) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* z = zip_open_from_source(fuente, modo, &error);
    zip_error_fini(&error);
    // libzip takes the source over only when the open succeeds; after a failure the reference is
    // still ours to drop.
    if (!z)
        zip_source_free(fuente);
    return ZipPtr(z);
}

} // namespace

QByteArray ZipUnaEntrada(const char* Nombre, const QByteArray& Datos) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* archivo = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!archivo)
        return {};
    // The archive writes into `archivo`; keep it alive after zip_close to read the result.
    zip_source_keep(archivo);
    ZipPtr z = abreZip(archivo, ZIP_TRUNCATE);
    if (!z) {
        // abreZip() has dropped one reference; this is the other, added by zip_source_keep().
        zip_source_free(archivo);
        return {};
    }
    zip_source_t* datos = zip_source_buffer(z.get(), Datos.constData(), zip_uint64_t(Datos.size()), 0);
    if (!datos || zip_file_add(z.get(), Nombre, datos, ZIP_FL_OVERWRITE) < 0) {
        // An entry the archive accepted belongs to it; a source that zip_file_add() refused must
        // be freed here.
        if (datos)
            zip_source_free(datos);
        z.reset();
        zip_source_free(archivo);
        return {};
    }
    // The data is compressed and written in zip_close(). If it fails the archive still exists and
    // must be discarded; if it succeeds the handle is gone, so release() keeps the deleter away
    // from it.
    if (zip_close(z.get()) < 0) {
        z.reset();
        zip_source_free(archivo);
        return {};
    }
    z.release();

    QByteArray resultado;
    zip_stat_t st;
    if (zip_source_stat(archivo, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(archivo) == 0) {
        resultado.resize(qsizetype(st.size));
        const zip_int64_t leidos = zip_source_read(archivo, resultado.data(), st.size);
        zip_source_close(archivo);
        if (leidos != zip_int64_t(st.size))
            resultado.clear();
    }
    zip_source_free(archivo);
    return resultado;
}

std::optional<QByteArray> UnzipEntradas(const QByteArray& Archivo, qint64 MaxBytes, qint64 MaxEntradas) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* fuente = zip_source_buffer_create(Archivo.constData(), zip_uint64_t(Archivo.size()), 0, &error);
    zip_error_fini(&error);
    if (!fuente)
        return std::nullopt;
    ZipPtr z = abreZip(fuente, ZIP_RDONLY);
    if (!z)
        return std::nullopt;

    QByteArray contenido;
    zip_int64_t entradas = zip_get_num_entries(z.get(), 0);
    // With 3 entries, a limit of 1 reads only the first, -1 reads all 3, and 0 gives an empty
    // block, not none.
    if (MaxEntradas >= 0 && entradas > MaxEntradas)
        entradas = MaxEntradas;
    for (zip_int64_t i = 0; i < entradas; ++i) {
        zip_file_t* f = zip_fopen_index(z.get(), zip_uint64_t(i), 0);
        if (!f)
            return std::nullopt;
        char bloque[16384];
        zip_int64_t leidos;
        while ((leidos = zip_fread(f, bloque, sizeof bloque)) > 0) {
            // With MaxBytes 20000 and 16384 bytes held, a further 5000 would make 21384, so the
            // call gives up before appending them.
            if (qint64(contenido.size()) + qint64(leidos) > MaxBytes) {
                zip_fclose(f);
                return std::nullopt;
            }
            contenido.append(bloque, qsizetype(leidos));
        }
        zip_fclose(f);
        if (leidos < 0)
            return std::nullopt;
    }
    return contenido;
}

TZipLectura::TZipLectura(const QByteArray& Archivo) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* fuente = zip_source_buffer_create(Archivo.constData(), zip_uint64_t(Archivo.size()), 0, &error);
    zip_error_fini(&error);
    // FZip takes ownership until the destructor; a failed open leaves it null and abierto() false.
    if (fuente)
        FZip = abreZip(fuente, ZIP_RDONLY).release();
}

TZipLectura::~TZipLectura() {
    if (FZip)
        zip_discard(FZip);
}

TEntradaZip TZipLectura::entrada(const QString& Nombre, qint64 MaxBytes) const {
    // estado starts as Error, so the early returns that do not set it report an error.
    TEntradaZip resultado;
    if (!FZip)
        return resultado;
    const zip_int64_t indice = zip_name_locate(FZip, Nombre.toUtf8().constData(), 0);
    if (indice < 0) {
        resultado.estado = TEntradaZip::Falta;
        return resultado;
    }
    zip_file_t* f = zip_fopen_index(FZip, zip_uint64_t(indice), 0);
    if (!f)
        return resultado;
    char bloque[16384];
    zip_int64_t leidos;
    while ((leidos = zip_fread(f, bloque, sizeof bloque)) > 0) {
        if (qint64(resultado.datos.size()) + qint64(leidos) > MaxBytes) {
            zip_fclose(f);
            resultado.datos.clear();
            return resultado;
        }
        resultado.datos.append(bloque, qsizetype(leidos));
    }
    zip_fclose(f);
    if (leidos < 0) {
        resultado.datos.clear();
        return resultado;
    }
    resultado.estado = TEntradaZip::Leida;
    return resultado;
}

} // namespace qbx
