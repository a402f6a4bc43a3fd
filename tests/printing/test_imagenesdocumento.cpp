// The images dialog, headless: containers in and out, files added by kind and size, the refusals,
// a damaged container, deleting, viewing, and the read-only form.

#include "captura_dialogo.h"
#include "dm_Globales.h"
#include "documentos_prueba.h"
#include "frm_ImagenesDocumento.h"
#include "frm_PDFViewer2.h"
#include "pluvexdec_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_mensajes.h"
#include "qbx_rec_comun.h"

#include <QtCore/QBuffer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPdf/QPdfDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using qbxtest::alAbrirModal;
using qbxtest::catalogoDocumentos;
using qbxtest::contenedor;
using qbxtest::leeContenedor;
using qbxtest::pdfEscaneado;
namespace imagenesdoc = qbx::imagenesdoc;

namespace {

// A page of text only: the engine renders it on a transparent background.
QByteArray pdfTexto() {
    QByteArray pdf;
    QBuffer destino(&pdf);
    destino.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&destino);
    QPainter pintor(&escritor);
    // The writer works at 1200 units to the inch by default, so 2000 puts the text about 42 mm in
    // from the left and top margins. The page corner that miniaturaSobreBlanco samples stays
    // unprinted.
    pintor.drawText(QPointF(2000, 2000), QStringLiteral("FACTURA"));
    // Ending the painter finishes the document: the page tree and trailer reach the buffer only
    // then, so returning before this would hand back a cut PDF.
    pintor.end();
    return pdf;
}

// A PDF grown to exactly `tamano` bytes: readers ignore what follows the end marker.
QByteArray pdfDeTamano(qint64 tamano) {
    QByteArray pdf = pdfEscaneado();
    // `tamano` must not be below the size of the base PDF, because bytes are only added and never
    // cut. For 2,048,000 and a base of n bytes, 2,048,000 - n newlines follow the end marker.
    pdf.append(QByteArray(tamano - pdf.size(), '\n'));
    return pdf;
}

// Returns the full path whether or not the file could be opened. A file already there under that
// name is truncated, and the destructor closes the file before the caller gets to use the path.
QString escribe(const QTemporaryDir& carpeta, const QString& nombre, const QByteArray& bytes) {
    const QString ruta = carpeta.filePath(nombre);
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return ruta;
}

} // namespace

// Each test builds its own dialogs and calls their methods directly. Viewers and questions come up
// inside those calls, so the handler (alAbrirModal) or the reply (guion.answer) has to be in place
// first.
class TestImagenesDocumento : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void contenedorIdaYVuelta();
    void miniaturaSobreBlanco();
    void agregaArchivo_data();
    void agregaArchivo();
    void cancelaEnVisor();
    void limiteTamano_data();
    void limiteTamano();
    void jpegMedidoTrasConvertir();
    void archivoInvalido_data();
    void archivoInvalido();
    void contenedorIlegible();
    void contenedorConPdfDanado();
    void eliminaIntermedia();
    void eliminaUnica();
    void verConVisor();
    void formaConsulta();
    void panelDocumento();
    void rueda();
    void capturas();

private:
    // Shared by the tests and removed with the test object, so files written by one test are still
    // there for the next. Nothing may be written as no-existe.pdf: archivoInvalido relies on its
    // absence.
    QTemporaryDir m_carpeta;
};

void TestImagenesDocumento::initTestCase() {
    catalogoDocumentos();
    qbxtest::globalesDePrueba();
    // When a check in initTestCase fails, Qt Test skips the remaining tests; that keeps
    // verConVisor from going through a null dmGlobales.
    QVERIFY(dmGlobales);
}

void TestImagenesDocumento::contenedorIdaYVuelta() {
    const QList<QByteArray> pdfs = {pdfEscaneado(Qt::red), pdfEscaneado(Qt::green, 2), pdfEscaneado(Qt::blue)};
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), nullptr, contenedor(pdfs));
    QCOMPARE(dlg.ObtieneCantidadImagenes(), 3);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Imagenes documento(3)"));
    QCOMPARE(dlg.IndiceSeleccionado(), 0);
    QVERIFY(dlg.btnAceptar->isEnabled());
    // Compared byte by byte and in order: loading and writing back may neither re-encode a PDF nor
    // move it.
    QCOMPARE(leeContenedor(dlg.ObtieneStreamImagenes()), pdfs);
    // Thumbnails are held as JPEG at the picture's size and show page 1.
    for (int i = 0; i < 3; ++i) {
        const TItemImagen* item = dlg.Item(i);
        QVERIFY(item->Miniatura.startsWith("\xFF\xD8"));
        const QImage miniatura = QImage::fromData(item->Miniatura, "JPEG");
        QCOMPARE(miniatura.size(), imagenesdoc::kTamanoMiniatura);
        const QColor centro = miniatura.pixelColor(88, 104);
        const QColor esperado = QList<QColor>{Qt::red, Qt::green, Qt::blue}.at(i);
        // JPEG shifts colours a little, so each channel may be off by less than 40. For red (255,
        // 0, 0) a pixel of (220, 30, 30) passes, while a red channel of 215 is off by exactly 40
        // and fails.
        QVERIFY2(qAbs(centro.red() - esperado.red()) < 40 && qAbs(centro.green() - esperado.green()) < 40 &&
                     qAbs(centro.blue() - esperado.blue()) < 40,
                 qPrintable(centro.name()));
    }
    // An empty strip gives an empty stream: a document without images.
    TfrmImagenesDocumento vacio(nullptr, catalogoDocumentos(), nullptr, QByteArray());
    QCOMPARE(vacio.ObtieneCantidadImagenes(), 0);
    QVERIFY(vacio.ObtieneStreamImagenes().isEmpty());
    // -1 stands for no selection; a strip that has images starts with index 0 selected, as checked
    // above.
    QCOMPARE(vacio.IndiceSeleccionado(), -1);
}

void TestImagenesDocumento::miniaturaSobreBlanco() {
    const QImage miniatura = QImage::fromData(imagenesdoc::MiniaturaJpeg(pdfTexto()), "JPEG");
    QVERIFY(!miniatura.isNull());
    // JPEG has no transparency, so the transparent page must be laid over white before encoding.
    // Pixel (2, 2) lies in the empty margin, where a missing background would show up dark instead
    // of near white.
    QVERIFY(miniatura.pixelColor(2, 2).lightness() > 240);
    QString error;
    // Data that merely starts like a PDF gives an empty thumbnail and fills in the error text, so
    // callers can tell failure by the empty result.
    QVERIFY(imagenesdoc::MiniaturaJpeg("%PDF-1.4 roto", imagenesdoc::kTamanoMiniatura, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

// `esJpeg` chooses the bytes that are written and `agregadas` is how many images the strip should
// gain. The name alone carries the extension, in mixed case to show that case does not matter.
void TestImagenesDocumento::agregaArchivo_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("esJpeg");
    QTest::addColumn<int>("agregadas");
    QTest::newRow(".pdf") << "a.pdf" << false << 1;
    QTest::newRow(".Pdf") << "b.Pdf" << false << 1;
    QTest::newRow(".PDF") << "c.PDF" << false << 1;
    QTest::newRow(".jpeg") << "d.jpeg" << true << 1;
    QTest::newRow(".JPG") << "e.JPG" << true << 1;
    // The file holds a valid JPEG under a .png name, so it is the extension that keeps it out, not
    // the content.
    QTest::newRow(".png: nothing") << "f.png" << true << 0;
}

void TestImagenesDocumento::agregaArchivo() {
    QFETCH(QString, nombre);
    QFETCH(bool, esJpeg);
    QFETCH(int, agregadas);
    const QByteArray bytes = esJpeg ? qbxtest::jpeg(Qt::darkGreen, 300, 200) : pdfEscaneado();
    const QString ruta = escribe(m_carpeta, nombre, bytes);
    qbx::MessageScript guion;
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), nullptr, contenedor({pdfEscaneado(Qt::red)}));
    dlg.show();
    QVERIFY(!dlg.ImageChanged);
    QString caption;
    // The handler is registered only for files that should reach the viewer. It must come before
    // AgregaArchivo, which does not return until the viewer has been closed; accepting there is
    // what adds the image.
    if (agregadas > 0)
        alAbrirModal("TfrmPDFViewer2", [&](QWidget* w) {
            caption = w->windowTitle();
            static_cast<QDialog*>(w)->accept();
        });
    dlg.AgregaArchivo(ruta);
    // Neither outcome raises a message: an unsupported extension is passed over silently, and
    // ImageChanged then stays false.
    QVERIFY(guion.shown().isEmpty());
    QCOMPARE(dlg.ObtieneCantidadImagenes(), 1 + agregadas);
    QCOMPARE(dlg.ImageChanged, agregadas > 0);
    if (agregadas == 0)
        return;
    QCOMPARE(caption, ruta);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Imagenes documento(2)"));
    const QList<QByteArray> pdfs = leeContenedor(dlg.ObtieneStreamImagenes());
    QCOMPARE(pdfs.size(), 2);
    QVERIFY(pdfs.at(1).startsWith("%PDF"));
    if (esJpeg) {
        // One page as many points wide and high as the picture has pixels.
        QPdfDocument doc;
        QBuffer b;
        b.setData(pdfs.at(1));
        b.open(QIODevice::ReadOnly);
        doc.load(&b);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pagePointSize(0).toSize(), QSize(300, 200));
    } else {
        // A PDF is kept exactly as read; only pictures go through a conversion.
        QCOMPARE(pdfs.at(1), bytes);
    }
    // The panels stand one below the other.
    QCOMPARE(dlg.Item(1)->Panel->y(), dlg.Item(0)->Panel->y() + 219 + 5);
}

void TestImagenesDocumento::cancelaEnVisor() {
    const QString ruta = escribe(m_carpeta, QStringLiteral("cancelada.pdf"), pdfEscaneado());
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), nullptr, QByteArray());
    dlg.show();
    alAbrirModal("TfrmPDFViewer2", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    dlg.AgregaArchivo(ruta);
    // The strip started empty, so a count of 0 shows that rejecting the viewer drops the file.
    QCOMPARE(dlg.ObtieneCantidadImagenes(), 0);
    QVERIFY(dlg.ImageChanged); // offered, even though not taken
}

// The two rows stand on either side of the limit, which is inclusive: 2,048,000 bytes still reach
// the viewer and one byte more is refused. The message rounds this to 2MB.
void TestImagenesDocumento::limiteTamano_data() {
    QTest::addColumn<qint64>("tamano");
    QTest::addColumn<bool>("ofrecido");
    QTest::newRow("2,048,000 bytes") << qint64(2048000) << true;
    QTest::newRow("2,048,001 bytes") << qint64(2048001) << false;
}

void TestImagenesDocumento::limiteTamano() {
    QFETCH(qint64, tamano);
    QFETCH(bool, ofrecido);
    const QString ruta = escribe(m_carpeta, QStringLiteral("grande.pdf"), pdfDeTamano(tamano));
    // Confirms the fixture before the dialog is tried: with a wrong size on disk, the result would
    // say nothing about the limit.
    QCOMPARE(QFileInfo(ruta).size(), tamano);
    qbx::MessageScript guion;
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), nullptr, QByteArray());
    dlg.show();
    bool abierto = false;
    if (ofrecido)
        alAbrirModal("TfrmPDFViewer2", [&](QWidget* w) {
            abierto = true;
            static_cast<QDialog*>(w)->accept();
        });
    dlg.AgregaArchivo(ruta);
    // The viewer opens for the accepted size only; the oversized file ends in one message and
    // leaves the strip empty.
    QCOMPARE(abierto, ofrecido);
    QCOMPARE(dlg.ObtieneCantidadImagenes(), ofrecido ? 1 : 0);
    if (!ofrecido) {
        QCOMPARE(guion.shown().size(), 1);
        QCOMPARE(guion.shown().first().titulo, QStringLiteral("ERROR"));
        QCOMPARE(guion.shown().first().texto, QStringLiteral("Tamaño de archivo no debe exceder los 2MB"));
    }
}

void TestImagenesDocumento::jpegMedidoTrasConvertir() {
    // Noise does not compress: a picture whose JPEG is under the limit makes a PDF over it.
    QImage ruido(1500, 1500, QImage::Format_RGB32);
    // The fixed seed gives the same noise on each run, so the two sizes checked below do not
    // wander across the limit.
    QRandomGenerator aleatorio(7);
    for (int y = 0; y < ruido.height(); ++y)
        for (int x = 0; x < ruido.width(); ++x)
            ruido.setPixel(x, y, aleatorio.generate() | 0xFF000000u);
    // Format_RGB32 expects the top byte to be 0xFF, which is why it is forced on above. The inner
    // block ends the buffer's life before the array it writes to is used.
    QByteArray jpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        ruido.save(&b, "JPEG", 75);
    }
    const QByteArray pdf = imagenesdoc::PdfDeJpeg(jpeg);
    // Only a JPEG at or under the limit whose PDF is over it can tell which of the two is
    // measured. If the encoder's output ever changes, this fails with both sizes instead of
    // testing the wrong thing.
    QVERIFY2(jpeg.size() <= imagenesdoc::kTamanoMaximo && pdf.size() > imagenesdoc::kTamanoMaximo,
             qPrintable(QStringLiteral("jpeg %1, pdf %2").arg(jpeg.size()).arg(pdf.size())));
    const QString ruta = escribe(m_carpeta, QStringLiteral("ruido.jpg"), jpeg);
    qbx::MessageScript guion;
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), nullptr, QByteArray());
    // The refusal must come from the converted size, since the JPEG itself is within the limit. No
    // viewer handler is registered because the file should not get that far.
    dlg.AgregaArchivo(ruta);
    QCOMPARE(dlg.ObtieneCantidadImagenes(), 0);
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown().first().texto, QStringLiteral("Tamaño de archivo no debe exceder los 2MB"));
}

void TestImagenesDocumento::archivoInvalido_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("texto"); // empty: any text
    QTest::newRow("pdf ilegible") << "roto.pdf" << QByteArray("esto no es un pdf")
                                  << "Error al cargar PDF(Archivo no valido).";
    QTest::newRow("jpeg ilegible") << "roto.jpg" << QByteArray("esto no es un jpeg") << "";
    // An empty name tells archivoInvalido to write nothing and use a path that does not exist.
    QTest::newRow("archivo inexistente") << "" << QByteArray() << "";
}

void TestImagenesDocumento::archivoInvalido() {
    QFETCH(QString, nombre);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, texto);
    const QString ruta =
        nombre.isEmpty() ? m_carpeta.filePath(QStringLiteral("no-existe.pdf")) : escribe(m_carpeta, nombre, bytes);
    qbx::MessageScript guion;
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), nullptr, contenedor({pdfEscaneado()}));
    dlg.AgregaArchivo(ruta);
    // A refused file leaves the strip as it was, with its one image, and raises exactly one error.
    // Accept stays enabled because nothing the document already had was lost, unlike in
    // contenedorConPdfDanado.
    QCOMPARE(dlg.ObtieneCantidadImagenes(), 1);
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown().first().titulo, QStringLiteral("ERROR"));
    if (!texto.isEmpty())
        QCOMPARE(guion.shown().first().texto, texto);
    else
        QVERIFY(!guion.shown().first().texto.isEmpty());
    QVERIFY(dlg.btnAceptar->isEnabled());
}

void TestImagenesDocumento::contenedorIlegible() {
    // The script must exist before the dialog does, since the constructor itself reads the
    // container and reports the error.
    qbx::MessageScript guion;
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), nullptr, QByteArray("no es un contenedor"));
    QCOMPARE(dlg.ObtieneCantidadImagenes(), 0);
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown().first().titulo, QStringLiteral("ERROR"));
    QCOMPARE(guion.shown().first().icono, QMessageBox::Critical);
    QVERIFY(dlg.btnAceptar->isEnabled());
}

void TestImagenesDocumento::contenedorConPdfDanado() {
    // Accepting would hand back fewer images than the document has: only Cancel may leave.
    const QByteArray bueno = pdfEscaneado();
    // A PDF's cross-reference table and trailer sit at its end, so keeping the first third makes
    // the middle entry unreadable. The entries before and after it still load, which gives the
    // count of 2.
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), nullptr,
                              contenedor({bueno, bueno.left(bueno.size() / 3), pdfEscaneado(Qt::red)}));
    QCOMPARE(dlg.ObtieneCantidadImagenes(), 2);
    QVERIFY(!dlg.btnAceptar->isEnabled());
    QVERIFY(!dlg.btnAgregar->isEnabled());
    QVERIFY(!dlg.btnEliminar->isEnabled());
    QVERIFY(dlg.btnCancelar->isEnabled());
}

void TestImagenesDocumento::eliminaIntermedia() {
    const QList<QByteArray> pdfs = {pdfEscaneado(Qt::red), pdfEscaneado(Qt::green), pdfEscaneado(Qt::blue)};
    qbx::MessageScript guion;
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), nullptr, contenedor(pdfs));
    dlg.show();
    dlg.Selecciona(1);
    QCOMPARE(dlg.IndiceSeleccionado(), 1);
    // The reply is set before the click because the question is asked inside it. With No, the
    // images and ImageChanged must both stay untouched.
    guion.answer(QMessageBox::No);
    dlg.btnEliminarClick();
    QCOMPARE(dlg.ObtieneCantidadImagenes(), 3);
    QVERIFY(!dlg.ImageChanged);

    guion.answer(QMessageBox::Yes);
    dlg.btnEliminarClick();
    QCOMPARE(guion.shown().last().texto, QStringLiteral("¿Está Seguro(a) de eliminar imagen?"));
    QCOMPARE(guion.shown().last().titulo, QStringLiteral("Confirmar"));
    QVERIFY(dlg.ImageChanged);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Imagenes documento(2)"));
    // Deleting index 1 of red, green, blue leaves red and blue, in that order and unchanged.
    QCOMPARE(leeContenedor(dlg.ObtieneStreamImagenes()), (QList<QByteArray>{pdfs.at(0), pdfs.at(2)}));
    // After the deletion the selection moves to the image before the deleted one, from index 1 to
    // 0.
    QCOMPARE(dlg.IndiceSeleccionado(), 0);
    QCOMPARE(dlg.Item(0)->Panel->y(), 1);
    // The panel that stood third moves up to fill the gap: the first starts at 1, so the second
    // starts at 1 + 219 + 5 = 225.
    QCOMPARE(dlg.Item(1)->Panel->y(), 1 + 219 + 5);
    const QColor resaltado = dlg.palette().color(QPalette::Highlight);
    QCOMPARE(dlg.Item(0)->Panel->palette().color(QPalette::Window), resaltado);
    // The highlight has to follow the selection: the newly selected panel gets it, and the one
    // that moved up must not.
    QVERIFY(dlg.Item(1)->Panel->palette().color(QPalette::Window) != resaltado);
}

void TestImagenesDocumento::eliminaUnica() {
    qbx::MessageScript guion;
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), nullptr, contenedor({pdfEscaneado()}));
    guion.answer(QMessageBox::Yes);
    dlg.btnEliminarClick();
    QCOMPARE(dlg.ObtieneCantidadImagenes(), 0);
    QVERIFY(dlg.ObtieneStreamImagenes().isEmpty());
    QCOMPARE(dlg.IndiceSeleccionado(), -1);
    // Nothing selected: neither a question nor a view.
    dlg.btnEliminarClick();
    dlg.VerSeleccionada();
    // The single message is the question of the first deletion; another one asked with nothing
    // selected would make the count 2.
    QCOMPARE(guion.shown().size(), 1);
}

void TestImagenesDocumento::verConVisor() {
    dmGlobales->UsePDFViewer = true;
    TDocumento doc;
    doc.SetcodDocumento(QStringLiteral("001"));
    doc.Setreferencia(QStringLiteral("FAC-1"));
    const QByteArray pdf = pdfEscaneado();
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), &doc, contenedor({pdf}));
    dlg.show();
    QString caption;
    QString nombre;
    QByteArray mostrado;
    bool consulta = false;
    // The viewer exists only while it is open, so the handler copies out what the checks need and
    // then closes it.
    alAbrirModal("TfrmPDFViewer2", [&](QWidget* w) {
        auto* visor = static_cast<TfrmPDFViewer2*>(w);
        caption = visor->windowTitle();
        nombre = visor->FFileName;
        mostrado = visor->GetMemStream();
        consulta = visor->EsConsulta();
        visor->reject();
    });
    // A double click on the thumbnail views it.
    QTest::mouseDClick(dlg.Item(0)->Image, Qt::LeftButton);
    // Restored before the comparisons, because a failed QCOMPARE returns at once and would leave
    // the setting on for the tests that follow.
    dmGlobales->UsePDFViewer = false;
    QCOMPARE(caption, QStringLiteral("Documento [001 FACTURA COMERCIAL]"));
    // The name joins the catalogue description and the document's reference with an underscore:
    // "FACTURA COMERCIAL" and "FAC-1".
    QCOMPARE(nombre, QStringLiteral("FACTURA COMERCIAL_FAC-1"));
    QCOMPARE(mostrado, pdf);
    QVERIFY(consulta);
}

void TestImagenesDocumento::formaConsulta() {
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), nullptr, contenedor({pdfEscaneado()}));
    dlg.SetFormaConsulta();
    // isVisible is true only once the window itself is shown, so without this call the
    // hidden-button checks would pass for the wrong reason.
    dlg.show();
    QVERIFY(!dlg.btnAgregar->isVisible());
    QVERIFY(!dlg.btnEliminar->isVisible());
    QVERIFY(!dlg.btnCancelar->isVisible());
    QVERIFY(!dlg.panelHeader->isVisible());
    QVERIFY(dlg.btnAceptar->isVisible());
    QCOMPARE(dlg.width(), 234);
}

void TestImagenesDocumento::panelDocumento() {
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), nullptr, QByteArray());
    dlg.show();
    QCOMPARE(dlg.cbCodDocumento->count(), 0);
    dlg.hide();
    dlg.panelDocumento->setVisible(true);
    // The list is filled on show, and only when the panel is visible. The second pass proves it is
    // refilled rather than appended to: the count stays at the catalogue's size plus one.
    for (int vez = 0; vez < 2; ++vez) {
        dlg.show();
        QCOMPARE(dlg.cbCodDocumento->count(), 1 + qbxtest::kCantDocumentos);
        dlg.hide();
    }
}

void TestImagenesDocumento::rueda() {
    QList<QByteArray> pdfs;
    for (int i = 0; i < 6; ++i)
        pdfs << pdfEscaneado(QColor::fromHsv(i * 50, 200, 200));
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), nullptr, contenedor(pdfs));
    dlg.resize(420, 500);
    dlg.show();
    QScrollBar* barra = dlg.sbImagenes->verticalScrollBar();
    // The bar needs room beyond 240; otherwise its value would stop at the maximum and hide the
    // real step.
    QVERIFY(barra->maximum() > 240);
    QWidget* vista = dlg.sbImagenes->viewport();
    const QPointF dentro(vista->width() / 2.0, vista->height() / 2.0);
    // An angle delta of -120 is one notch of the wheel towards the user. Two notches must end at
    // 240, so each one scrolls 120 pixels.
    QWheelEvent abajo(dentro, vista->mapToGlobal(dentro), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the bar's value can be read without running the
    // event loop.
    QApplication::sendEvent(vista, &abajo);
    QApplication::sendEvent(vista, &abajo);
    QCOMPARE(barra->value(), 240);
}

void TestImagenesDocumento::capturas() {
    TfrmImagenesDocumento dlg(nullptr, catalogoDocumentos(), nullptr,
                              contenedor({pdfEscaneado(Qt::darkBlue), pdfTexto(), pdfEscaneado(Qt::darkRed)}));
    dlg.show();
    dlg.Selecciona(1);
    // An empty result would mean that no picture was saved. The text page is in the strip so that
    // the capture shows a thumbnail with a transparent source.
    QVERIFY(!qbxtest::guardaCaptura(&dlg, QStringLiteral("frmImagenesDocumento")).isEmpty());
    TfrmImagenesDocumento consulta(nullptr, catalogoDocumentos(), nullptr, contenedor({pdfEscaneado()}));
    consulta.SetFormaConsulta();
    consulta.show();
    QVERIFY(!qbxtest::guardaCaptura(&consulta, QStringLiteral("frmImagenesDocumento_consulta")).isEmpty());
}

QTEST_MAIN(TestImagenesDocumento)
#include "test_imagenesdocumento.moc"
