// Fuzz target of the page-image walk behind the viewer's regeneration: any bytes must give the
// images of each page (counted, the single ones decoded within the pixel budget and scaled) or a
// qbx::Error, never a crash, a hang on a compression bomb, or an allocation the budget does not
// allow.

#include "qbx_error.h"
#include "qbx_imagenespdf.h"

#include <QtCore/QByteArray>
#include <QtGui/QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace qbx::impresion;

namespace {

// Enough pages to reach every path; a hostile page tree of thousands adds nothing but time.
constexpr int kMaxPaginas = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray pdf(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const TImagenesPdf documento(pdf);
        int total = 0;
        for (int i = 0; i < documento.Paginas(); ++i)
            total += documento.ImagenesEnPagina(i);
        if (total != documento.TotalImagenes())
            std::abort();
        if (documento.UnaImagenPorPagina() && documento.Paginas() == 0)
            std::abort();
        for (int i = 0; i < documento.Paginas() && i < kMaxPaginas; ++i) {
            const QImage imagen = documento.ImagenUnica(i);
            if (imagen.isNull())
                continue;
            if (documento.ImagenesEnPagina(i) != 1 || qint64(imagen.width()) * imagen.height() > kMaxPixelesImagen)
                std::abort();
            // Large images are scaled at the smallest level only, to keep each run short.
            const int nivel = qint64(imagen.width()) * imagen.height() > 1'000'000 ? 1 : 1 + i % 9;
            const QImage escalada = EscalaImagen(imagen, nivel);
            const qint64 ancho = qint64(imagen.width()) * nivel / 10, alto = qint64(imagen.height()) * nivel / 10;
            if (ancho > 0 && alto > 0 && escalada.size() != QSize(int(ancho), int(alto)))
                std::abort();
        }
    } catch (const qbx::Error&) {
    }
    return 0;
}
