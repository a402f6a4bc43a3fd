#pragma once
// The pages of a PDF as the viewer edits them: the images each page draws, the one image of a
// scanned page decoded, the regenerated PDF made of those images scaled down, and page rotation.
//
// Kept apart from the windows because the source behind it includes qpdf, whose headers the
// fuzzing build's clang compiles only as C++17; the fuzz target compiles this one source itself.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtGui/QImage>

#include <memory>

namespace qbx::impresion {

// A page image with more pixels than this is not decoded: a scan never needs it, and a hostile
// file could otherwise ask for gigabytes.
inline constexpr qint64 kMaxPixelesImagen = 50'000'000;
// JPEG quality of the regenerated page images.
inline constexpr int kCalidadJpegRegenerado = 80;

// The images of a PDF opened once. Throws qbx::Error when the bytes are not a PDF qpdf can read.
class TImagenesPdf {
public:
    explicit TImagenesPdf(const QByteArray& pdf);
    ~TImagenesPdf();
    TImagenesPdf(const TImagenesPdf&) = delete;
    TImagenesPdf& operator=(const TImagenesPdf&) = delete;

    int Paginas() const;
    // The distinct image objects the page draws, those inside its forms included.
    int ImagenesEnPagina(int pagina) const;
    int TotalImagenes() const;
    // Whether every page holds exactly one image (and there is at least one page).
    bool UnaImagenPorPagina() const;
    // The page's one image decoded (on white where it had transparency); a null image when the
    // page holds none or several, when it is larger than kMaxPixelesImagen, or when neither qpdf
    // nor QImage can decode its encoding.
    QImage ImagenUnica(int pagina) const;

private:
    struct Datos;
    std::unique_ptr<Datos> d;
};

// The image scaled to width × nivel / 10 by height × nivel / 10 pixels, fractions dropped; a null
// image when either side comes to 0.
QImage EscalaImagen(const QImage& imagen, int nivel);

// A new PDF with one page per page of `pdf`, each the page's one image scaled by `nivel` (1 to 9),
// stored as JPEG of quality 80 over a page of its size in points. Empty when some page does not
// hold exactly one image that can be decoded and scaled: then nothing is made at all, so no page
// is ever lost. Throws qbx::Error when `pdf` cannot be read.
QByteArray RegeneraPdf(const QByteArray& pdf, int nivel);

// The rotation of a page (0-based) in degrees, 0, 90, 180 or 270. Throws qbx::Error.
int RotacionPagina(const QByteArray& pdf, int pagina);
// The rotation that follows `actual` when the clerk rotates: 0 → 90 → 180 → 270 → 0; any other
// value becomes 0.
int SiguienteRotacion(int actual);
// The PDF with pages desde..hasta (0-based, inclusive) set to `grados`. Throws qbx::Error.
QByteArray RotaPaginas(const QByteArray& pdf, int desde, int hasta, int grados);

} // namespace qbx::impresion
