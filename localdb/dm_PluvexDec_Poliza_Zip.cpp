// The stored form of a declaration: its container packed in a zip archive.

#include "dm_PluvexDec_Poliza.h"

#include "qbx_error.h"
#include "qbx_poliza_stream.h"

#include <QtCore/QBuffer>

#include <zip.h>

#include <memory>

namespace qbx {

namespace {

constexpr char kEntrada[] = "ARCHIVO.XML";
// A form with a thousand lines takes a few hundred kilobytes; an archive that unpacks to more
// than this is not a form, and reading it would only exhaust memory.
constexpr zip_uint64_t kMaxDescomprimido = 64u * 1024u * 1024u;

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
    if (!z)
        zip_source_free(fuente);
    return ZipPtr(z);
}

} // namespace

QByteArray SavePolizaToStream(const TPoliza& Poliza) {
    QByteArray contenedor;
    {
        QBuffer buffer(&contenedor);
        buffer.open(QIODevice::ReadWrite);
        try {
            EscribePolizaStream(buffer, Poliza, false);
        } catch (const Error&) {
            return {};
        }
    }
    if (contenedor.isEmpty())
        return {};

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
        zip_source_free(archivo);
        return {};
    }
    zip_source_t* datos = zip_source_buffer(z.get(), contenedor.constData(), zip_uint64_t(contenedor.size()), 0);
    if (!datos || zip_file_add(z.get(), kEntrada, datos, ZIP_FL_OVERWRITE) < 0) {
        if (datos)
            zip_source_free(datos);
        z.reset();
        zip_source_free(archivo);
        return {};
    }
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

std::optional<TPoliza> LeePolizaFromStream(const QByteArray& AMemStream) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* fuente =
        zip_source_buffer_create(AMemStream.constData(), zip_uint64_t(AMemStream.size()), 0, &error);
    zip_error_fini(&error);
    if (!fuente)
        return std::nullopt;
    ZipPtr z = abreZip(fuente, ZIP_RDONLY);
    if (!z)
        return std::nullopt;

    QByteArray contenido;
    const zip_int64_t entradas = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < entradas; ++i) {
        zip_file_t* f = zip_fopen_index(z.get(), zip_uint64_t(i), 0);
        if (!f)
            return std::nullopt;
        char bloque[16384];
        zip_int64_t leidos;
        while ((leidos = zip_fread(f, bloque, sizeof bloque)) > 0) {
            if (zip_uint64_t(contenido.size()) + zip_uint64_t(leidos) > kMaxDescomprimido) {
                zip_fclose(f);
                return std::nullopt;
            }
            contenido.append(bloque, qsizetype(leidos));
        }
        zip_fclose(f);
        if (leidos < 0)
            return std::nullopt;
    }

    QBuffer buffer(&contenido);
    buffer.open(QIODevice::ReadOnly);
    return LeePolizaStream(buffer);
}

} // namespace qbx
