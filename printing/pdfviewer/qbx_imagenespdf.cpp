/*
 * Reads the images of a PDF and rebuilds or rotates its pages, with qpdf for the document
 * structure and Qt for the pixels. TImagenesPdf lists each page's distinct images on construction
 * and decodes one only when ImagenUnica asks. RegeneraPdf builds on it: given exactly one image
 * per page, it scales each, passes it through JPEG and paints it on a page of its own size.
 * RotacionPagina and RotaPaginas parse the bytes afresh on each call. A PDF that cannot be parsed
 * raises Error; an image that cannot be decoded comes back null and makes RegeneraPdf return an
 * empty array.
 */
#include "qbx_imagenespdf.h"

#include "qbx_error.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace qbx::impresion {

namespace {

// Being noreturn, it lets a function end in a catch block that calls it without a return value
// there.
[[noreturn]] void noSePuedeLeer(const std::exception& e) {
    throw Error(QStringLiteral("No se pudo leer el PDF: ") + QString::fromLocal8Bit(e.what()));
}

// Colour components of an image's colour space; 0 when it is one we do not map to pixels
// (indexed, separation, patterns, or none at all as in JPEG 2000).
int componentes(QPDFObjectHandle espacio) {
    if (espacio.isArray() && espacio.getArrayNItems() >= 1) {
        QPDFObjectHandle familia = espacio.getArrayItem(0);
        if (!familia.isName())
            return 0;
        const std::string nombre = familia.getName();
        if (nombre == "/ICCBased" && espacio.getArrayNItems() >= 2) {
            QPDFObjectHandle perfil = espacio.getArrayItem(1);
            if (!perfil.isStream())
                return 0;
            QPDFObjectHandle n = perfil.getDict().getKey("/N");
            if (!n.isInteger())
                return 0;
            // The profile itself is not applied; its channel count alone decides, so the samples
            // are then treated as plain gray, RGB or CMYK.
            const long long valor = n.getIntValue();
            return valor == 1 || valor == 3 || valor == 4 ? int(valor) : 0;
        }
        if (nombre == "/CalGray")
            return 1;
        if (nombre == "/CalRGB")
            return 3;
        return 0;
    }
    if (!espacio.isName())
        return 0;
    const std::string nombre = espacio.getName();
    if (nombre == "/DeviceGray" || nombre == "/G" || nombre == "/CalGray")
        return 1;
    if (nombre == "/DeviceRGB" || nombre == "/RGB" || nombre == "/CalRGB")
        return 3;
    if (nombre == "/DeviceCMYK" || nombre == "/CMYK")
        return 4;
    return 0;
}

// Thrown by the sink once the image is full, so that a stream longer than its image (or a
// compression bomb) is not decoded to the end.
struct ImagenCompleta : std::runtime_error {
    ImagenCompleta() : std::runtime_error("imagen completa") {}
};

// Receives decoded samples row by row straight into the image, so a page image takes no more
// memory than its pixels.
class SumideroImagen : public Pipeline {
public:
    SumideroImagen(int ancho, int alto, int comps, int bpc, bool invertido)
        : Pipeline("imagen", nullptr), ancho_(ancho), alto_(alto), comps_(comps), invertido_(invertido),
          bytesFila_((qsizetype(ancho) * comps * bpc + 7) / 8) {
        // Any other mix of depth and components, such as 16-bit samples, leaves imagen_ null;
        // valido() then tells the caller not to pipe anything in.
        QImage::Format formato = QImage::Format_Invalid;
        if (bpc == 1 && comps == 1)
            formato = QImage::Format_Mono;
        else if (bpc == 8 && comps == 1)
            formato = QImage::Format_Grayscale8;
        else if (bpc == 8 && (comps == 3 || comps == 4))
            formato = QImage::Format_RGB888;
        if (formato == QImage::Format_Invalid)
            return;
        imagen_ = QImage(ancho, alto, formato);
        if (imagen_.isNull())
            return;
        if (formato == QImage::Format_Mono) {
            // Sample 0 is black, 1 white, unless the decode array swaps them.
            const QRgb negro = qRgb(0, 0, 0), blanco = qRgb(255, 255, 255);
            imagen_.setColorTable(invertido ? QList<QRgb>{blanco, negro} : QList<QRgb>{negro, blanco});
        }
        fila_.reserve(bytesFila_);
    }

    bool valido() const { return !imagen_.isNull(); }
    bool completa() const { return y_ >= alto_; }
    QImage imagen() const { return imagen_; }

    // Chunks need not end where rows do, so fila_ carries the remainder over. With 30-byte rows, a
    // chunk of 50 completes one row and leaves 20 bytes waiting for 10 more. A stream that ends
    // exactly with the last row does not throw; one further byte does.
    void write(unsigned char const* datos, size_t largo) override {
        while (largo > 0) {
            if (completa())
                throw ImagenCompleta();
            const size_t parte = std::min(largo, size_t(bytesFila_ - fila_.size()));
            fila_.append(reinterpret_cast<const char*>(datos), qsizetype(parte));
            datos += parte;
            largo -= parte;
            if (fila_.size() == bytesFila_) {
                guardaFila();
                fila_.clear();
            }
        }
    }
    void finish() override {}

private:
    void guardaFila() {
        // Rows are copied one at a time because QImage pads its scan lines to 32 bits, while PDF
        // rows end at a whole byte: 10 one-bit pixels take 2 bytes here and 4 in the image.
        uchar* destino = imagen_.scanLine(y_++);
        const auto* origen = reinterpret_cast<const uchar*>(fila_.constData());
        switch (imagen_.format()) {
        case QImage::Format_Mono:
            std::memcpy(destino, origen, size_t(bytesFila_));
            break;
        case QImage::Format_Grayscale8:
            for (int x = 0; x < ancho_; ++x)
                destino[x] = invertido_ ? uchar(255 - origen[x]) : origen[x];
            break;
        default:
            if (comps_ == 3) {
                std::memcpy(destino, origen, size_t(bytesFila_));
            } else {
                // CMYK to RGB, the plain way: each ink takes its share off white.
                for (int x = 0; x < ancho_; ++x) {
                    const uchar* p = origen + 4 * x;
                    const int k = p[3];
                    // The sum is capped so that it cannot wrap: C=100, K=50 gives red 105, and
                    // C=200, K=100 gives 0 instead of a negative value.
                    for (int c = 0; c < 3; ++c)
                        destino[3 * x + c] = uchar(255 - std::min(255, p[c] + k));
                }
            }
            break;
        }
    }

    int ancho_, alto_, comps_;
    bool invertido_;
    qsizetype bytesFila_;
    QByteArray fila_;
    QImage imagen_;
    // Rows finished so far, which is also the index of the next one to fill.
    int y_ = 0;
};

// Flattens transparency onto white, since the JPEG that RegeneraPdf writes has no alpha channel.
QImage sobreBlanco(const QImage& imagen) {
    if (!imagen.hasAlphaChannel())
        return imagen;
    QImage blanco(imagen.size(), QImage::Format_RGB32);
    blanco.fill(Qt::white);
    QPainter pintor(&blanco);
    pintor.drawImage(0, 0, imagen);
    pintor.end();
    return blanco;
}

// Decodes an image stream: first the samples as qpdf decodes them (every general filter and
// DCT), then, for an encoding qpdf leaves alone, the raw stream as a picture file QImage knows.
QImage decodificaImagen(QPDFObjectHandle flujo) {
    QPDFObjectHandle dict = flujo.getDict();
    QPDFObjectHandle oAncho = dict.getKey("/Width");
    QPDFObjectHandle oAlto = dict.getKey("/Height");
    if (!oAncho.isInteger() || !oAlto.isInteger())
        return {};
    const long long ancho = oAncho.getIntValue(), alto = oAlto.getIntValue();
    // Both sides are checked before their product, so only sides within the limit are multiplied,
    // and nothing is allocated for a larger image.
    if (ancho <= 0 || alto <= 0 || ancho > kMaxPixelesImagen || alto > kMaxPixelesImagen ||
        ancho * alto > kMaxPixelesImagen)
        return {};

    QPDFObjectHandle oBpc = dict.getKey("/BitsPerComponent");
    // Clamped before narrowing to int, so a huge value in the file cannot wrap round to a valid
    // depth; a missing depth becomes 0, which the sink refuses.
    const int bpc = oBpc.isInteger() ? int(std::clamp<long long>(oBpc.getIntValue(), 0, 64)) : 0;
    const int comps = componentes(dict.getKey("/ColorSpace"));
    bool invertido = false;
    QPDFObjectHandle decode = dict.getKey("/Decode");
    // Only the first pair is compared: [1 0] means inverted, [0 1] or no array means normal.
    if (decode.isArray() && decode.getArrayNItems() >= 2 && decode.getArrayItem(0).isNumber() &&
        decode.getArrayItem(1).isNumber())
        invertido = decode.getArrayItem(0).getNumericValue() > decode.getArrayItem(1).getNumericValue();

    // Whether qpdf knows every filter of the stream; otherwise it would pass the bytes on as they
    // are, and those are no samples.
    bool filtrable = false;
    // With a null pipeline qpdf decodes nothing and just reports whether it could.
    flujo.pipeStreamData(nullptr, &filtrable, 0, qpdf_dl_all, true, false);
    if (comps > 0 && filtrable) {
        SumideroImagen sumidero(int(ancho), int(alto), comps, bpc, invertido);
        if (sumidero.valido()) {
            try {
                bool intentado = false;
                flujo.pipeStreamData(&sumidero, &intentado, 0, qpdf_dl_all, true, false);
            } catch (const std::exception&) {
                // qpdf reports the sink's stop (and a damaged stream) by its result; the image is
                // judged by what arrived.
            }
            // Only a full set of rows counts. A stream that stops short falls through to the
            // attempt below instead of giving a partly filled picture.
            if (sumidero.completa())
                return sumidero.imagen();
        }
    }

    // An encoding qpdf does not decode: perhaps a picture file of its own (JPEG 2000 and the like).
    std::shared_ptr<Buffer> crudo = flujo.getRawStreamData();
    QByteArray bytes(reinterpret_cast<const char*>(crudo->getBuffer()), qsizetype(crudo->getSize()));
    QBuffer fuente(&bytes);
    fuente.open(QIODevice::ReadOnly);
    QImageReader lector(&fuente);
    // The size is taken before the pixels are read, so the limit holds for the picture's own
    // dimensions too, which may differ from those in the dictionary.
    const QSize tamano = lector.size();
    if (!tamano.isValid() || tamano.isEmpty() || qint64(tamano.width()) * tamano.height() > kMaxPixelesImagen)
        return {};
    QImage imagen;
    if (!lector.read(&imagen))
        return {};
    return sobreBlanco(imagen);
}

} // namespace

// Member order matters: destruction runs in reverse, so the handles go first, then the QPDF, and
// the bytes it reads from last.
struct TImagenesPdf::Datos {
    QByteArray bytes; // qpdf reads from this memory for as long as it is open
    QPDF pdf;
    std::vector<std::vector<QPDFObjectHandle>> imagenes; // per page, distinct objects
};

TImagenesPdf::TImagenesPdf(const QByteArray& pdf) : d(std::make_unique<Datos>()) {
    d->bytes = pdf;
    try {
        d->pdf.setSuppressWarnings(true);
        d->pdf.processMemoryFile("documento", d->bytes.constData(), size_t(d->bytes.size()));
        for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(d->pdf).getAllPages()) {
            std::vector<QPDFObjectHandle> lista;
            // Handles are compared by object number, so an image a page refers to under two names
            // is listed once. The set starts anew on each page, so an image shared by two pages
            // counts on both.
            std::set<QPDFObjGen> vistas;
            pagina.forEachImage(true, [&](QPDFObjectHandle& imagen, QPDFObjectHandle&, std::string const&) {
                if (vistas.insert(imagen.getObjGen()).second)
                    lista.push_back(imagen);
            });
            // A page without images still adds its empty list, which keeps the index equal to the
            // zero-based page number.
            d->imagenes.push_back(std::move(lista));
        }
    } catch (const std::exception& e) {
        noSePuedeLeer(e);
    }
}

TImagenesPdf::~TImagenesPdf() = default;

int TImagenesPdf::Paginas() const {
    return int(d->imagenes.size());
}

int TImagenesPdf::ImagenesEnPagina(int pagina) const {
    // A page out of range counts as having no images, which also keeps ImagenUnica from indexing
    // past the list.
    if (pagina < 0 || pagina >= Paginas())
        return 0;
    return int(d->imagenes[size_t(pagina)].size());
}

int TImagenesPdf::TotalImagenes() const {
    int total = 0;
    for (const auto& lista : d->imagenes)
        total += int(lista.size());
    return total;
}

bool TImagenesPdf::UnaImagenPorPagina() const {
    // all_of is true for an empty range, so a document without pages has to be ruled out
    // separately.
    return !d->imagenes.empty() &&
           std::all_of(d->imagenes.begin(), d->imagenes.end(), [](const auto& l) { return l.size() == 1; });
}

// Null when the page has no image or several, and also when decoding throws, so callers have a
// single failure to test for.
QImage TImagenesPdf::ImagenUnica(int pagina) const {
    if (ImagenesEnPagina(pagina) != 1)
        return {};
    try {
        return decodificaImagen(d->imagenes[size_t(pagina)].front());
    } catch (const std::exception&) {
        return {};
    }
}

// The level is in tenths of each side: 2480 x 3508 at level 8 becomes 1984 x 2806, rounded down. A
// null image, a level of 0 or less, or a side that shrinks to nothing gives a null image. The
// products are 64-bit so that they cannot overflow.
QImage EscalaImagen(const QImage& imagen, int nivel) {
    const qint64 ancho = qint64(imagen.width()) * nivel / 10;
    const qint64 alto = qint64(imagen.height()) * nivel / 10;
    if (imagen.isNull() || ancho <= 0 || alto <= 0)
        return {};
    return imagen.scaled(int(ancho), int(alto), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// All or nothing: one page that fails to decode, scale or encode discards the whole result. The
// new pages hold the image alone; nothing else on the old page is carried over.
QByteArray RegeneraPdf(const QByteArray& pdf, int nivel) {
    const TImagenesPdf documento(pdf);
    if (!documento.UnaImagenPorPagina())
        return {};
    QByteArray salida;
    QBuffer destino(&salida);
    destino.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&destino);
    escritor.setResolution(72); // one device pixel per point: a page as large as its image
    escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter pintor;
    for (int i = 0; i < documento.Paginas(); ++i) {
        const QImage escalada = EscalaImagen(documento.ImagenUnica(i), nivel);
        QByteArray jpeg;
        if (!escalada.isNull()) {
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter jpg(&buffer, "jpeg");
            jpg.setQuality(kCalidadJpegRegenerado);
            if (!jpg.write(escalada))
                jpeg.clear();
        }
        // Reading the JPEG back gives the page the compressed picture's pixels. After any failure
        // above, jpeg is empty and this image null, so the one check below covers them all.
        const QImage pagina = QImage::fromData(jpeg, "JPEG");
        if (pagina.isNull()) {
            if (pintor.isActive())
                pintor.end();
            return {};
        }
        // ExactMatch keeps Qt from snapping to a standard format of nearly the same size, such as
        // 594 x 842 points to A4, which would no longer fit the image.
        const QPageSize tamano(QSizeF(pagina.width(), pagina.height()), QPageSize::Point, QString(),
                               QPageSize::ExactMatch);
        // A new size takes effect with the next page started, so it has to be set before begin()
        // or newPage(). begin() opens the first page itself; calling newPage() there as well would
        // leave a blank one in front.
        escritor.setPageSize(tamano);
        if (i == 0) {
            if (!pintor.begin(&escritor))
                return {};
        } else {
            escritor.newPage();
        }
        pintor.drawImage(QRectF(0, 0, pagina.width(), pagina.height()), pagina);
    }
    // Ending the painter completes the PDF, so salida is whole only from here on.
    pintor.end();
    destino.close();
    return salida;
}

int RotacionPagina(const QByteArray& pdf, int pagina) {
    try {
        QPDF documento;
        documento.setSuppressWarnings(true);
        documento.processMemoryFile("documento", pdf.constData(), size_t(pdf.size()));
        std::vector<QPDFPageObjectHelper> paginas = QPDFPageDocumentHelper(documento).getAllPages();
        if (pagina < 0 || size_t(pagina) >= paginas.size())
            return 0;
        // getAttribute also finds a rotation inherited from the page tree, which a lookup in the
        // page's own dictionary would miss.
        QPDFObjectHandle rotacion = paginas[size_t(pagina)].getAttribute("/Rotate", false);
        if (!rotacion.isInteger())
            return 0;
        // Brings the angle into 0 to 359: 450 becomes 90, and -90 stays -90 under % and then
        // becomes 270.
        const int grados = int(rotacion.getIntValue() % 360);
        return grados < 0 ? grados + 360 : grados;
    } catch (const std::exception& e) {
        noSePuedeLeer(e);
    }
}

// Cycles through 0, 90, 180, 270 and back to 0; an angle that is not a quarter turn also restarts
// at 0.
int SiguienteRotacion(int actual) {
    switch (actual) {
    case 0:
        return 90;
    case 90:
        return 180;
    case 180:
        return 270;
    default:
        return 0;
    }
}

// The range is zero-based, includes both ends and is cut to the pages that exist; an empty range
// still returns the document, rewritten. The angle is absolute, not added to the current one:
// applying 90 twice leaves 90, so a further turn needs the value from SiguienteRotacion.
QByteArray RotaPaginas(const QByteArray& pdf, int desde, int hasta, int grados) {
    try {
        QPDF documento;
        documento.setSuppressWarnings(true);
        documento.processMemoryFile("documento", pdf.constData(), size_t(pdf.size()));
        std::vector<QPDFPageObjectHelper> paginas = QPDFPageDocumentHelper(documento).getAllPages();
        for (int i = std::max(desde, 0); i <= hasta && size_t(i) < paginas.size(); ++i)
            paginas[size_t(i)].rotatePage(grados, false);
        QPDFWriter escritor(documento);
        escritor.setOutputMemory();
        escritor.write();
        const std::shared_ptr<Buffer> buffer = escritor.getBufferSharedPointer();
        // Copies the bytes out, because qpdf's buffer is released when the function returns.
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& e) {
        noSePuedeLeer(e);
    }
}

} // namespace qbx::impresion
