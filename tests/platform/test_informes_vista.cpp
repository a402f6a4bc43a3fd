// The report preview, headless: it shows the PDF bytes themselves, Export writes exactly those
// bytes under the name the caller preset, Print draws the pages on the printer chosen.

#include "captura_dialogo.h"
#include "informe_pedidos.h"
#include "qbx_informe_vista.h"

#include <QtCore/QTemporaryDir>
#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace qbxtest;

namespace {

// Gives an empty array when the file cannot be opened, so a comparison with a real PDF fails
// instead of crashing.
QByteArray leeArchivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The tests build the pages and the PDF from the same prepared report. GuionImpresion answers the
// dialogs: replies are queued before the action that needs them, and a dialog without a reply
// counts as cancelled.
class TestInformesVista : public QObject {
    Q_OBJECT
private slots:
    void muestraElPdfYLoExporta();
    void exportarCanceladoNoEscribe();
    void imprimeEnLaImpresoraElegida();
    void imprimirCanceladoNoImprime();
    void vistaPreviaDelInforme();
};

void TestInformesVista::muestraElPdfYLoExporta() {
    Datos d;
    // Sixty orders are enough to spill onto a second page, which the page count below relies on.
    for (int i = 1; i <= 60; ++i)
        d.pedido(i, QStringLiteral("CLIENTE %1").arg(i), i * 10.5, 0);
    TInforme inf(definicionPedidos());
    d.registra(inf);
    const QList<TPaginaPreparada> paginas = inf.Prepara();
    // The same array goes to the preview and is kept here, so the exported file can be compared
    // with it later.
    const QByteArray pdf = TInforme::PdfDePaginas(paginas, inf.Nombre());
    TfrmVistaPrevia vista(paginas, pdf, QStringLiteral("0801-2024-001.pdf"));
    QCOMPARE(vista.Documento()->pageCount(), 2);
    QCOMPARE(vista.Documento()->metaData(QPdfDocument::MetaDataField::Producer).toString(), QStringLiteral("QORVA"));
    QCOMPARE(vista.Vista()->document(), vista.Documento());

    vista.resize(700, 900);
    vista.show();
    // The window must be on screen before its viewport is grabbed, or there may be nothing painted
    // to look at.
    QVERIFY(QTest::qWaitForWindowExposed(&vista));
    // The page view renders in the background: wait until a page has been painted.
    QImage captura;
    // Grabs the viewport again on each try and samples every fourth pixel in both directions. One
    // pixel with a gray level below 64 counts as printed text on the light page; it gives up after
    // 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 captura = vista.Vista()->viewport()->grab().toImage();
                                 for (int y = 0; y < captura.height(); y += 4)
                                     for (int x = 0; x < captura.width(); x += 4)
                                         if (qGray(captura.pixel(x, y)) < 64)
                                             return true;
                                 return false;
                             }()),
                             10000);
    QVERIFY(!guardaCaptura(&vista, QStringLiteral("informe_vista_previa")).isEmpty());

    GuionImpresion guion;
    QTemporaryDir carpeta;
    const QString destino = carpeta.filePath(QStringLiteral("elegido.pdf"));
    // The reply must be queued before the click, because the save dialog is answered during it.
    guion.archivoPdf(destino);
    QTest::mouseClick(vista.findChild<QPushButton*>(QStringLiteral("btnExportar")), Qt::LeftButton);
    // The proposed name is the one given to the constructor, while the file is written to the path
    // chosen in the dialog; the two differ here on purpose.
    QCOMPARE(guion.archivosPropuestos(), QStringList{QStringLiteral("0801-2024-001.pdf")});
    QCOMPARE(leeArchivo(destino), pdf); // byte for byte what the preview shows
    QVERIFY(vista.Estado().contains(QStringLiteral("elegido.pdf")));

    // A folder that cannot be written: the status line says so and nothing claims success.
    guion.archivoPdf(carpeta.filePath(QStringLiteral("no/existe/x.pdf")));
    QVERIFY(!vista.Exporta());
    QVERIFY(vista.Estado().contains(QStringLiteral("No se pudo escribir")));
}

void TestInformesVista::exportarCanceladoNoEscribe() {
    // No orders are added, so this also goes through preparing and previewing a report without
    // rows.
    TInforme inf(definicionPedidos());
    Datos d;
    d.registra(inf);
    const QList<TPaginaPreparada> paginas = inf.Prepara();
    TfrmVistaPrevia vista(paginas, TInforme::PdfDePaginas(paginas, inf.Nombre()), QStringLiteral("x.pdf"));
    GuionImpresion guion; // nothing queued: the save dialog is cancelled
    QTemporaryDir carpeta;
    QVERIFY(!vista.Exporta());
    QCOMPARE(QDir(carpeta.path()).entryList(QDir::Files), QStringList());
    // One proposed name shows that the dialog did open and was cancelled, as opposed to Exporta()
    // returning false without asking.
    QCOMPARE(guion.archivosPropuestos().size(), 1);
}

void TestInformesVista::imprimeEnLaImpresoraElegida() {
    Datos d;
    d.pedido(1, QStringLiteral("ACME"), 5, 1);
    TInforme inf(definicionPedidos());
    d.registra(inf);
    // Must be set before Prepara(), so that the pages handed to the preview are laid out for dot
    // matrix.
    inf.AsignaMatrizPuntos(true);
    const QList<TPaginaPreparada> paginas = inf.Prepara();
    TfrmVistaPrevia vista(paginas, TInforme::PdfDePaginas(paginas, inf.Nombre()), QStringLiteral("x.pdf"));
    GuionImpresion guion;
    QTemporaryDir carpeta;
    const QString salida = carpeta.filePath(QStringLiteral("impresora.pdf"));
    // The chosen printer writes to a PDF file, which lets the test open the printed result and
    // read its text.
    guion.impresora(salida);
    QTest::mouseClick(vista.findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton);
    QPdfDocument impreso;
    QCOMPARE(impreso.load(salida), QPdfDocument::Error::None);
    QCOMPARE(impreso.pageCount(), 1);
    // Dot matrix: one character per cell, so the text comes back whole, spaced on the grid.
    const QString texto = impreso.getAllText(0).text().remove(QLatin1Char(' '));
    QVERIFY2(texto.contains(QStringLiteral("ACME")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("LINEA1-1")));
    QCOMPARE(vista.Estado(), QStringLiteral("Enviado a imprimir"));
}

void TestInformesVista::imprimirCanceladoNoImprime() {
    TInforme inf(definicionPedidos());
    Datos d;
    d.registra(inf);
    const QList<TPaginaPreparada> paginas = inf.Prepara();
    TfrmVistaPrevia vista(paginas, TInforme::PdfDePaginas(paginas, inf.Nombre()), QStringLiteral("x.pdf"));
    // No printer is queued, so the print dialog is cancelled: Imprime() must return false and the
    // status must not claim that anything was sent.
    GuionImpresion guion;
    QVERIFY(!vista.Imprime());
    QVERIFY(vista.Estado() != QStringLiteral("Enviado a imprimir"));
}

void TestInformesVista::vistaPreviaDelInforme() {
    Datos d;
    d.pedido(1, QStringLiteral("ACME"), 5, 0);
    TInforme inf(definicionPedidos());
    d.registra(inf);
    GuionImpresion guion;
    QTemporaryDir carpeta;
    guion.archivoPdf(carpeta.filePath(QStringLiteral("a.pdf")));
    // Stays 0 if the callback never runs, so the later comparison with 1 proves both that it ran
    // and that it saw one page.
    int paginasVistas = 0;
    // Queued before MuestraVistaPrevia, which runs it with the open preview. It captures locals by
    // reference, so they must outlive that call. A failed QVERIFY inside returns from the lambda
    // only.
    guion.vistaPrevia([&](TfrmVistaPrevia& vista) {
        paginasVistas = vista.Documento()->pageCount();
        QVERIFY(vista.Exporta());
    });
    MuestraVistaPrevia(inf, QStringLiteral("PRE-123.pdf"));
    QCOMPARE(guion.vistasMostradas(), 1);
    QCOMPARE(paginasVistas, 1);
    QCOMPARE(guion.ultimoArchivoPropuesto(), QStringLiteral("PRE-123.pdf"));
    // Ties the exported file to the bytes the preview was showing, with no PDF built separately in
    // the test.
    QCOMPARE(leeArchivo(carpeta.filePath(QStringLiteral("a.pdf"))), guion.ultimoPdfMostrado());
    // The script has to be alive here too: it records the path, which is how the test knows which
    // document was opened.
    AbreDocumento(carpeta.filePath(QStringLiteral("a.pdf")));
    QCOMPARE(guion.documentosAbiertos(), QStringList{carpeta.filePath(QStringLiteral("a.pdf"))});
}

QTEST_MAIN(TestInformesVista)
#include "test_informes_vista.moc"
