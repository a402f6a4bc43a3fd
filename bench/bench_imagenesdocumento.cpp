// The images dialog opened on 30 scanned PDFs of about 2 MB each: how long until the first and the
// last thumbnail stand, and what the dialog holds in memory, beside rendering page 1 of each PDF
// with QPdfDocument alone at the same size.

#include "frm_ImagenesDocumento.h"
#include "qbx_imagenes_stream.h"
#include "sample_pluvexdec.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPdf/QPdfDocument>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPdfs = 30;

// A scan: one page holding one picture of noise, which no encoder shrinks much.
QByteArray escaneo(int semilla, int lado) {
    QImage imagen(lado, lado * 13 / 10, QImage::Format_RGB32);
    QRandomGenerator aleatorio{quint32(semilla)};
    for (int y = 0; y < imagen.height(); ++y) {
        auto* fila = reinterpret_cast<quint32*>(imagen.scanLine(y));
        for (int x = 0; x < imagen.width(); ++x)
            fila[x] = aleatorio.generate() | 0xFF000000u;
    }
    QByteArray pdf;
    QBuffer destino(&pdf);
    destino.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&destino);
    escritor.setResolution(150);
    QPainter pintor(&escritor);
    pintor.drawImage(QRect(0, 0, escritor.width(), escritor.height()), imagen);
    pintor.end();
    return pdf;
}

// The side of the picture that gives a PDF just under 2 MB.
int ladoParaDosMB() {
    int lado = 600;
    while (escaneo(0, lado + 20).size() < 1950000)
        lado += 20;
    return lado;
}

long memoriaKb(const char* campo) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(campo))
            return linea.mid(int(qstrlen(campo))).trimmed().split(' ').value(0).toLong();
    return -1;
}

QByteArray contenedor(const QList<QByteArray>& pdfs) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    qbx::EscribeImagenesDoctoStream(buffer, pdfs);
    return buffer.data();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TdmReferencias& refs = qbxsample::catalogoDeMuestra();

    const int lado = ladoParaDosMB();
    QList<QByteArray> pdfs;
    qint64 total = 0;
    for (int i = 0; i < kPdfs; ++i) {
        pdfs << escaneo(i + 1, lado);
        total += pdfs.last().size();
    }
    const QByteArray todos = contenedor(pdfs);
    const QByteArray primero = contenedor({pdfs.first()});
    std::printf("%d scanned PDFs, %.2f MB each on average (%.1f MB in all)\n", kPdfs, total / 1e6 / kPdfs, total / 1e6);

    // QPdfDocument alone: load each PDF and render page 1 at the thumbnail's size.
    QElapsedTimer reloj;
    reloj.start();
    double primeroSolo = 0;
    for (int i = 0; i < kPdfs; ++i) {
        QBuffer b;
        b.setData(pdfs.at(i));
        b.open(QIODevice::ReadOnly);
        QPdfDocument doc;
        doc.load(&b);
        const QImage pagina = doc.render(0, qbx::imagenesdoc::kTamanoMiniatura);
        if (pagina.isNull()) {
            std::printf("page 1 of PDF %d did not render\n", i + 1);
            return 1;
        }
        if (i == 0)
            primeroSolo = reloj.nsecsElapsed() / 1e6;
    }
    const double todosSolo = reloj.nsecsElapsed() / 1e6;

    // The dialog's own thumbnail step without widgets: render, paint on white, JPEG.
    reloj.restart();
    for (const QByteArray& pdf : std::as_const(pdfs))
        if (qbx::imagenesdoc::MiniaturaJpeg(pdf).isEmpty())
            return 1;
    const double miniaturasSolas = reloj.nsecsElapsed() / 1e6;

    // The dialog: the first thumbnail alone, then all thirty.
    reloj.restart();
    {
        TfrmImagenesDocumento uno(nullptr, refs, nullptr, primero);
        if (uno.ObtieneCantidadImagenes() != 1)
            return 1;
    }
    const double primeroDialogo = reloj.nsecsElapsed() / 1e6;

    const long rssAntes = memoriaKb("VmRSS:");
    reloj.restart();
    auto dialogo = std::make_unique<TfrmImagenesDocumento>(nullptr, refs, nullptr, todos);
    const double todosDialogo = reloj.nsecsElapsed() / 1e6;
    if (dialogo->ObtieneCantidadImagenes() != kPdfs) {
        std::printf("the dialog holds %d images\n", dialogo->ObtieneCantidadImagenes());
        return 1;
    }
    const long rssDespues = memoriaKb("VmRSS:");
    qint64 miniaturas = 0;
    for (int i = 0; i < kPdfs; ++i)
        miniaturas += dialogo->Item(i)->Miniatura.size();

    std::printf("first thumbnail: dialog %8.1f ms, QPdfDocument alone %8.1f ms (%.2f times)\n", primeroDialogo,
                primeroSolo, primeroDialogo / primeroSolo);
    std::printf("last thumbnail:  dialog %8.1f ms, QPdfDocument alone %8.1f ms (%.2f times)\n", todosDialogo, todosSolo,
                todosDialogo / todosSolo);
    std::printf("the thumbnail step alone (render, white, JPEG) for all: %.1f ms\n", miniaturasSolas);
    std::printf("memory: the open dialog adds %.1f MB resident for %.1f MB of PDFs (the input container is %.1f "
                "MB); thumbnails held as JPEG: %.1f KB in all; peak resident %.1f MB\n",
                (rssDespues - rssAntes) / 1024.0, total / 1e6, todos.size() / 1e6, miniaturas / 1024.0,
                memoriaKb("VmHWM:") / 1024.0);
    return 0;
}
