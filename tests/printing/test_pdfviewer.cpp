// The PDF viewer with documents at hand: what a stream shows and refuses, paging, rotation of one
// page and all, regeneration of a scan with its refusals and undo, save and print through the
// scripted dialogs, the proposed file names, the compression levels, the printout's address, and
// the page-image walk itself over hand-built images.

#include "captura_dialogo.h"
#include "dm_Globales.h"
#include "frm_NivelCompression.h"
#include "frm_PDFViewer2.h"
#include "pdf_prueba.h"
#include "qbx_imagenespdf.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"
#include "qbx_unionpdf.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfPageNavigator>
#include <QtPdfWidgets/QPdfView>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

using qbx::MessageScript;
using qbxtest::ImagenPrueba;
using qbxtest::PaginaPrueba;
using namespace qbx::impresion;

namespace {

// Message shown when a PDF can't be regenerated. regeneracionRechazada compares the whole text
// after the "ERROR: " prefix, so rewording or re-accenting it in the viewer means changing it here
// too.
const QString kNoComprimible =
    QStringLiteral("No se puede comprimir PDF original. PDF solo debe contener una sola imagen por página.");

// Flattens the shown messages into "title: text" strings in the order they appeared, so one
// QCOMPARE checks number, order, title and wording together. With nothing shown it returns an
// empty list.
QStringList titulos(const MessageScript& guion) {
    QStringList t;
    for (const qbx::MensajeMostrado& m : guion.shown())
        t << m.titulo + QStringLiteral(": ") + m.texto;
    return t;
}

// Answers the compression dialog the viewer opens: selects item `item` and accepts, or cancels
// when `item` is negative.
void respondeNivel(int item) {
    // The timer has to be armed before the click that opens the dialog, because that click does
    // not return until the modal dialog closes. The lambda then runs inside the dialog's own event
    // loop, where the dialog is the active modal widget.
    QTimer::singleShot(0, [item] {
        auto* d = qobject_cast<TfrmNivelCompression*>(QApplication::activeModalWidget());
        QVERIFY(d);
        // A negative item leaves through Cancelar before the combo box is touched, so it stands
        // for a user who gives up without choosing a level.
        if (item < 0) {
            d->btnCancelar->click();
            return;
        }
        // Item and level run in opposite directions: item 0 is "10%", level 9, and item 4 is
        // "50%", level 5. Callers pass the item, not the level.
        d->cbNivel->setCurrentIndex(item);
        d->btnAceptar->click();
    });
}

// Reads the rotation of each page from the PDF bytes themselves, so rota checks what would be
// saved and not just what the view displays. The result is indexed from page 0.
QList<int> rotaciones(const QByteArray& pdf) {
    QList<int> r;
    QPdfDocument documento;
    // Used here just for its page count; the angles come from RotacionPagina.
    const TImagenesPdf imagenes(pdf);
    for (int i = 0; i < imagenes.Paginas(); ++i)
        r << RotacionPagina(pdf, i);
    return r;
}

// Builds an image whose samples are written as hexadecimal text, closed by the ">" that ends
// ASCIIHexDecode data. The bytes 00 80 become "0080>". The filter is appended to dict, so dict
// must not carry a /Filter of its own.
ImagenPrueba hex(const QByteArray& dict, const QByteArray& muestras) {
    return {dict + " /Filter /ASCIIHexDecode", muestras.toHex() + ">"};
}

} // namespace

// Qt Test runs the private slots in order of declaration, and a slot whose name ends in _data
// supplies the rows for the slot of the same name. Each test builds its own viewer and its own
// message script, so documents, undo state and queued answers don't pass from one test to the
// next; the globals in g do.
class TestPdfViewer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void nivelCompression_data();
    void nivelCompression();
    void nombrePropuesto_data();
    void nombrePropuesto();
    void direccionDelServicio();

    void muestraYPagina();
    void modos();
    void rechazaLoQueNoEsPdf_data();
    void rechazaLoQueNoEsPdf();

    void rota_data();
    void rota();

    void regeneraUnEscaneoYDeshace();
    void regeneracionRechazada_data();
    void regeneracionRechazada();
    void regeneracionCancelada();

    void decodificaImagenes_data();
    void decodificaImagenes();

    void guardaConElNombrePropuesto();
    void imprimeCadaPagina();

private:
    // Lives from initTestCase to cleanupTestCase and is shared by the tests. What
    // direccionDelServicio writes into it stays there for the tests that run later.
    std::unique_ptr<TdmGlobales> g;
};

void TestPdfViewer::initTestCase() {
    // Qt Test calls this once before the first test, so the globals exist before a viewer or
    // dialog is built.
    g = std::make_unique<TdmGlobales>();
}

void TestPdfViewer::cleanupTestCase() {
    g.reset();
}

// Columns are the level set, the item text expected and the level read back. Level n shows as (100
// - 10n)%, so 8 gives "20%". Levels outside 1 to 9 fall to the first item, "10%", and therefore
// read back as 9 and not as the number passed in.
void TestPdfViewer::nivelCompression_data() {
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("leido");
    QTest::newRow("1 es 90%") << 1 << "90%" << 1;
    QTest::newRow("5 es 50%") << 5 << "50%" << 5;
    QTest::newRow("8 es 20%") << 8 << "20%" << 8;
    QTest::newRow("9 es 10%") << 9 << "10%" << 9;
    QTest::newRow("0 elige el primero") << 0 << "10%" << 9;
    QTest::newRow("10 elige el primero") << 10 << "10%" << 9;
    QTest::newRow("negativo elige el primero") << -2 << "10%" << 9;
}

void TestPdfViewer::nivelCompression() {
    QFETCH(int, nivel);
    QFETCH(QString, item);
    QFETCH(int, leido);
    TfrmNivelCompression d(nullptr);
    QCOMPARE(d.windowTitle(), QStringLiteral("Seleccione"));
    QCOMPARE(d.cbNivel->count(), 9);
    d.SetNivelCompression(nivel);
    QCOMPARE(d.cbNivel->currentText(), item);
    QCOMPARE(d.GetNivelCompression(), leido);
    // With no item selected the level read is 0, a value outside the 1 to 9 of the list, so a
    // caller can tell it from a real choice.
    d.cbNivel->setCurrentIndex(-1);
    QCOMPARE(d.GetNivelCompression(), 0);
}

// The rows fix an order of preference: registration number plus a suffix chosen by report type,
// then the DVA id plus "_DEVA", then the file name, then "documento". A type without a suffix of
// its own gives the bare registration number.
void TestPdfViewer::nombrePropuesto_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("registro");
    QTest::addColumn<QString>("dva");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QString>("propuesto");
    const QString r = QStringLiteral("0801-2024-000123");
    QTest::newRow("DUCA") << "viewPrDec" << r << ""
                          << "" << r + "_DUCA.pdf";
    QTest::newRow("entrega") << "viewPrDred" << r << ""
                             << "" << r + "_ENTREGA_DOCUMENTOS.pdf";
    // Fills the DVA id and the file name as well, to show that the registration number wins over
    // both.
    QTest::newRow("boletín") << "viewPrLiq" << r << "D1"
                             << "x" << r + "_BOLETIN.pdf";
    QTest::newRow("asociación DVA") << "viewPrDVal" << r << ""
                                    << "" << r + "_ASODVA.pdf";
    QTest::newRow("DTNA") << "viewPrAmca" << r << ""
                          << "" << r + "_DTNA.pdf";
    QTest::newRow("levante") << "viewPrAsm" << r << ""
                             << "" << r + "_LEVANTE.pdf";
    QTest::newRow("levante por ítem") << "viewPrAsmItem" << r << ""
                                      << "" << r + "_LEVANTE_ITEM.pdf";
    QTest::newRow("resumida") << "viewPrDris" << r << ""
                              << "" << r + "_RESUMIDA_INSP.pdf";
    QTest::newRow("movimiento") << "viewPrSolMovMer" << r << ""
                                << "" << r + "_SOLICITUD_MOV.pdf";
    QTest::newRow("imagen") << "ImageDownload" << r << ""
                            << "" << r + ".pdf";
    QTest::newRow("otro tipo") << "viewPrOtro" << r << ""
                               << "" << r + ".pdf";
    // Without a registration number the report type no longer counts: viewPrDec would give
    // "_DUCA", yet the name is built from the DVA id, which also wins over "factura".
    QTest::newRow("sin registro, DVA") << "viewPrDec"
                                       << ""
                                       << "D77"
                                       << "factura"
                                       << "D77_DEVA.pdf";
    QTest::newRow("adjunto") << ""
                             << ""
                             << ""
                             << "factura"
                             << "factura.pdf";
    QTest::newRow("nada") << ""
                          << ""
                          << ""
                          << ""
                          << "documento.pdf";
}

void TestPdfViewer::nombrePropuesto() {
    QFETCH(QString, tipo);
    QFETCH(QString, registro);
    QFETCH(QString, dva);
    QFETCH(QString, archivo);
    QFETCH(QString, propuesto);
    // The fields are set after construction and no document is loaded, so the proposed name
    // depends on the fields alone.
    TfrmPDFViewer2 v(nullptr, QString());
    v.FTipoReporte = tipo;
    v.FNroRegistro = registro;
    v.FIdDva = dva;
    v.FFileName = archivo;
    QCOMPARE(v.NombreArchivoPropuesto(), propuesto);
}

void TestPdfViewer::direccionDelServicio() {
    // The values are picked to hurt: they contain characters that separate, quote or end a query,
    // so a missed escape would split a parameter or cut the address short. The viewer gets these
    // globals without being handed g.
    g->setServerUri(QStringLiteral("https://s.example/QORVA/xdata/QBX/"));
    g->UserIdQorvix = 10077;
    g->PassQorvix = QStringLiteral("a&b'c+d =e");
    g->IdInstalacion = QStringLiteral("INST-1");
    g->UserId = 512;
    g->PassDuxel = QStringLiteral("x%y#z?");
    TfrmPDFViewer2 v(nullptr, QString());
    v.FTipoReporte = QStringLiteral("viewPrAmca");
    v.FNroRegistro = QStringLiteral("R1");
    v.FPlaca = QStringLiteral("ABC 123");
    v.FContenedor = QStringLiteral("MSKU1234567");
    const QString texto = v.ObtieneUrl();
    QVERIFY2(texto.startsWith(QStringLiteral("https://s.example/QORVA/xdata/QBX/QBXService/ObtienePDF?Param00=")),
             qPrintable(texto));
    // StrictMode makes QUrl reject an address with illegal characters instead of quietly repairing
    // it, which would hide an escaping mistake.
    const QUrl url(texto, QUrl::StrictMode);
    QVERIFY(url.isValid());
    const QUrlQuery consulta(url);
    // Collects the names in the order they occur, so the comparison below catches a parameter that
    // is missing, repeated or out of place.
    const QList<QPair<QString, QString>> items = consulta.queryItems(QUrl::FullyDecoded);
    QStringList nombres;
    for (const auto& [nombre, valor] : items)
        nombres << nombre;
    QCOMPARE(nombres, (QStringList{"Param00", "Param0", "Param1", "Param2", "Param3", "Param4", "Param5", "Param6",
                                   "Param7", "Param8", "Param9", "Param10", "Param11", "Param12"}));
    // Every value comes back exactly as it was, "&", "'", "+" and "#" included.
    QCOMPARE(consulta.queryItemValue("Param00", QUrl::FullyDecoded), QStringLiteral("viewPrAmca"));
    QCOMPARE(consulta.queryItemValue("Param0", QUrl::FullyDecoded), QStringLiteral("10077"));
    // Text parameters travel between single quotes, while the report type and the numeric ids go
    // bare. The quotes belong to the value. A quote inside the text is passed through as it is,
    // not doubled.
    QCOMPARE(consulta.queryItemValue("Param1", QUrl::FullyDecoded), QStringLiteral("'a&b'c+d =e'"));
    QCOMPARE(consulta.queryItemValue("Param2", QUrl::FullyDecoded), QStringLiteral("'INST-1'"));
    QCOMPARE(consulta.queryItemValue("Param3", QUrl::FullyDecoded), QStringLiteral("512"));
    QCOMPARE(consulta.queryItemValue("Param4", QUrl::FullyDecoded), QStringLiteral("'x%y#z?'"));
    QCOMPARE(consulta.queryItemValue("Param5", QUrl::FullyDecoded), QStringLiteral("'R1'"));
    // A field left unset is still sent, as a pair of quotes with nothing between them, so the list
    // of parameters keeps its length whatever the report needs.
    QCOMPARE(consulta.queryItemValue("Param9", QUrl::FullyDecoded), QStringLiteral("''"));
    QCOMPARE(consulta.queryItemValue("Param11", QUrl::FullyDecoded), QStringLiteral("'ABC 123'"));
    QCOMPARE(consulta.queryItemValue("Param12", QUrl::FullyDecoded), QStringLiteral("'MSKU1234567'"));
    // A "+" left bare would reach the server as a space.
    QVERIFY(!url.query(QUrl::FullyEncoded).contains(QLatin1Char('+')));
}

void TestPdfViewer::muestraYPagina() {
    MessageScript guion;
    TfrmPDFViewer2 v(nullptr, QStringLiteral("factura.pdf"));
    QCOMPARE(v.windowTitle(), QStringLiteral("factura.pdf"));
    // An empty title falls back to the default one.
    QCOMPARE(TfrmPDFViewer2(nullptr, QString()).windowTitle(), QStringLiteral("Vista preliminar"));
    QVERIFY(v.lblPagina->text().isEmpty());
    QVERIFY(!v.btnSiguiente->isEnabled());
    QVERIFY(!v.btnGuardar->isEnabled());

    const QByteArray pdf = qbxtest::PdfTexto({"uno", "dos", "tres"});
    QVERIFY(v.LoadFromStream(pdf, true));
    QCOMPARE(v.GetMemStream(), pdf);
    QCOMPARE(v.Paginas(), 3);
    // isHidden is asked instead of isVisible because the viewer has not been shown yet: until then
    // isVisible is false for all its children, whereas isHidden tells whether the panel itself was
    // hidden.
    QVERIFY(!v.pnlPaginas->isHidden());
    QCOMPARE(v.lblPagina->text(), QStringLiteral("1 de 3"));
    QVERIFY(!v.btnPrimera->isEnabled());
    QVERIFY(!v.btnAnterior->isEnabled());
    QVERIFY(v.btnSiguiente->isEnabled());
    QVERIFY(v.btnGuardar->isEnabled());
    QVERIFY(v.btnRotar->isEnabled());
    QVERIFY2(!v.btnRegenerar->isEnabled(), "text pages hold no image to regenerate");

    v.btnSiguiente->click();
    QCOMPARE(v.lblPagina->text(), QStringLiteral("2 de 3"));
    QVERIFY(v.btnAnterior->isEnabled() && v.btnSiguiente->isEnabled());
    v.btnUltima->click();
    QCOMPARE(v.lblPagina->text(), QStringLiteral("3 de 3"));
    QVERIFY(!v.btnSiguiente->isEnabled() && !v.btnUltima->isEnabled());
    // The navigator counts pages from 0 and the label from 1, so page "3 de 3" is currentPage 2.
    QCOMPARE(v.Vista()->pageNavigator()->currentPage(), 2);
    v.btnPrimera->click();
    QCOMPARE(v.lblPagina->text(), QStringLiteral("1 de 3"));
    QVERIFY(guion.shown().isEmpty());

    v.show();
    QTest::qWait(600); // the view paints late
    qbxtest::guardaCaptura(&v, QStringLiteral("TfrmPDFViewer2"));
    // Comes last because saving in editing mode accepts the dialog and leaves the viewer closing.
    v.btnGuardar->click();
    QCOMPARE(v.result(), int(QDialog::Accepted));
    QVERIFY(v.Cerrando());
}

// Compares the two faces of the viewer. A new one is for editing: save, regenerate and rotate are
// offered, print and download are hidden. SetFormaConsulta swaps the two groups and adds the file
// size; it is called before the document is loaded.
void TestPdfViewer::modos() {
    TfrmPDFViewer2 edicion(nullptr, QString());
    QVERIFY(!edicion.EsConsulta());
    QVERIFY(!edicion.btnGuardar->isHidden());
    QVERIFY(!edicion.btnRegenerar->isHidden());
    QVERIFY(!edicion.btnRotar->isHidden());
    QVERIFY(edicion.btnImprimir->isHidden());
    QVERIFY(edicion.btnDescargar->isHidden());
    QVERIFY(edicion.pnlTamano->isHidden());

    TfrmPDFViewer2 consulta(nullptr, QString());
    consulta.SetFormaConsulta();
    QVERIFY(consulta.EsConsulta());
    QByteArray pdf = qbxtest::PdfTexto({"uno"});
    QVERIFY(consulta.LoadFromStream(pdf, true));
    QVERIFY(!consulta.btnImprimir->isHidden());
    QVERIFY(!consulta.btnDescargar->isHidden());
    QVERIFY(consulta.btnGuardar->isHidden());
    QVERIFY(consulta.btnCancelar->isHidden());
    QVERIFY(consulta.btnRegenerar->isHidden());
    QVERIFY(consulta.btnDeshacer->isHidden());
    QVERIFY(consulta.btnRotar->isHidden());
    QVERIFY(!consulta.pnlTamano->isHidden());
    // The size is in millions of bytes with four decimals, not in units of 1024: 1250000 bytes
    // would read "1.2500".
    const QString tamano = QString::number(double(pdf.size()) / 1e6, 'f', 4);
    QCOMPARE(consulta.lblTamano->text(), QStringLiteral("Tamaño archivo: ") + tamano);
    consulta.show();
    QTest::qWait(600);
    qbxtest::guardaCaptura(&consulta, QStringLiteral("TfrmPDFViewer2_consulta"));
}

// The service may answer with plain text in place of a PDF, and that text is itself the message
// shown. The other rows ask for no message and expect none. The last row shows that the "%PDF"
// signature is matched with its capitals.
void TestPdfViewer::rechazaLoQueNoEsPdf_data() {
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<bool>("mostrarError");
    QTest::addColumn<QStringList>("mensajes");
    QTest::newRow("texto del servicio") << QByteArray("Usuario o clave incorrectos") << true
                                        << QStringList{"ERROR: Usuario o clave incorrectos"};
    QTest::newRow("texto sin mostrar") << QByteArray("Usuario o clave incorrectos") << false << QStringList{};
    QTest::newRow("vacío") << QByteArray() << false << QStringList{};
    QTest::newRow("minúsculas") << QByteArray("%pdf-1.4") << false << QStringList{};
}

void TestPdfViewer::rechazaLoQueNoEsPdf() {
    QFETCH(QByteArray, datos);
    QFETCH(bool, mostrarError);
    QFETCH(QStringList, mensajes);
    MessageScript guion;
    TfrmPDFViewer2 v(nullptr, QString());
    // A good document goes in first, so the checks after the refusal prove that the old pages are
    // dropped: the page count must fall back to 0 and saving must be disabled.
    const QByteArray antes = qbxtest::PdfTexto({"antes"});
    QVERIFY(v.LoadFromStream(antes, true));
    QVERIFY(!v.LoadFromStream(datos, mostrarError));
    QCOMPARE(titulos(guion), mensajes);
    // Asking for the error to be shown also makes the viewer close; a silent refusal leaves it
    // open and empty.
    QCOMPARE(v.Cerrando(), mostrarError);
    QVERIFY(!v.btnGuardar->isEnabled());
    QCOMPARE(v.Paginas(), 0);
    if (mostrarError)
        QCOMPARE(v.exec(), int(QDialog::Rejected)); // closed before it was shown: returns at once
}

void TestPdfViewer::rota_data() {
    QTest::addColumn<int>("paginas");
    QTest::addColumn<int>("pagina");       // current page, 1-based
    QTest::addColumn<QList<int>>("antes"); // rotation of each page before
    QTest::addColumn<int>("clics");
    QTest::addColumn<bool>("todas"); // the answer, when asked
    QTest::addColumn<QList<int>>("despues");
    // A single page is turned without a question, so the answer column plays no part in rows with
    // one page.
    QTest::newRow("una página, sin preguntar") << 1 << 1 << QList<int>{0} << 1 << false << QList<int>{90};
    QTest::newRow("dos veces desde 0") << 1 << 1 << QList<int>{0} << 2 << false << QList<int>{180};
    // Turns go on by 90 and wrap round: 270 + 90 = 360, which is stored as 0.
    QTest::newRow("270 vuelve a 0") << 1 << 1 << QList<int>{270} << 1 << false << QList<int>{0};
    QTest::newRow("Sí en la 3 de 5") << 5 << 3 << QList<int>{0, 0, 0, 0, 0} << 1 << true
                                     << QList<int>{90, 90, 90, 90, 90};
    QTest::newRow("No en la 3 de 5") << 5 << 3 << QList<int>{0, 0, 0, 0, 0} << 1 << false << QList<int>{0, 0, 90, 0, 0};
    // All pages take the rotation that follows the current page's.
    QTest::newRow("Sí sigue a la actual") << 3 << 2 << QList<int>{0, 180, 90} << 1 << true << QList<int>{270, 270, 270};
}

void TestPdfViewer::rota() {
    QFETCH(int, paginas);
    QFETCH(int, pagina);
    QFETCH(QList<int>, antes);
    QFETCH(int, clics);
    QFETCH(bool, todas);
    QFETCH(QList<int>, despues);
    QStringList textos;
    for (int i = 1; i <= paginas; ++i)
        textos << QStringLiteral("pagina %1").arg(i);
    QByteArray pdf = qbxtest::PdfTexto(textos);
    // Gives each page its starting angle, one at a time; RotaPaginas takes the first and last
    // page, counted from 0. The check that follows makes sure the starting point is right before
    // the viewer is judged.
    for (int i = 0; i < paginas; ++i)
        pdf = RotaPaginas(pdf, i, i, antes[i]);
    QCOMPARE(rotaciones(pdf), antes);

    MessageScript guion;
    TfrmPDFViewer2 v(nullptr, QString());
    QVERIFY(v.LoadFromStream(pdf, true));
    v.IrAPagina(pagina);
    for (int i = 0; i < clics; ++i) {
        // The answer is queued before the click because the question is put and answered within
        // it. It is queued just when a question is expected, one for each click.
        if (paginas > 1)
            guion.answer(todas ? QMessageBox::Yes : QMessageBox::No);
        v.btnRotar->click();
    }
    QCOMPARE(rotaciones(v.GetMemStream()), despues);
    // Turning reloads nothing the user would notice: the viewer stays on the same page, and the
    // number of pages, their text and their order are unchanged.
    QCOMPARE(v.PaginaActual(), pagina);
    QCOMPARE(v.Paginas(), paginas);
    QCOMPARE(qbxtest::TextosPaginas(v.GetMemStream()), textos);
    const QList<qbx::MensajeMostrado> mostrados = guion.shown();
    // One question for each click on a document of several pages, and none at all for a single
    // page.
    QCOMPARE(mostrados.size(), paginas > 1 ? clics : 0);
    for (const qbx::MensajeMostrado& m : mostrados) {
        QCOMPARE(m.titulo, QStringLiteral("Confirmar"));
        QCOMPARE(m.texto, QStringLiteral("¿Desea rotar todas las paginas?"));
    }
}

void TestPdfViewer::regeneraUnEscaneoYDeshace() {
    // The odd width, 201, is there to settle the rounding: half of it is 100.5 and the result must
    // be 100.
    const QList<QSize> tamanos{{400, 300}, {201, 500}, {64, 64}};
    const QByteArray escaneo = qbxtest::PdfEscaneo(tamanos);
    {
        // Checks the test document first: three pages, one image on each, with the sizes asked
        // for. Otherwise a failure further down could come from the sample and not from the
        // viewer.
        const TImagenesPdf original(escaneo);
        QCOMPARE(original.Paginas(), 3);
        QVERIFY(original.UnaImagenPorPagina());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(original.ImagenUnica(i).size(), tamanos[i]);
    }
    MessageScript guion;
    TfrmPDFViewer2 v(nullptr, QString());
    // 8 is the level before the user has chosen one; regeneracionCancelada relies on the same
    // starting value.
    QCOMPARE(v.NivelCompression(), 8.0);
    QVERIFY(v.LoadFromStream(escaneo, true));
    QVERIFY(v.btnRegenerar->isEnabled());
    QVERIFY(!v.btnDeshacer->isEnabled());
    respondeNivel(4); // "50%": level 5
    v.btnRegenerar->click();
    // The notice appears before the level is asked for, and a successful run adds no second
    // message.
    QCOMPARE(titulos(guion),
             QStringList{QStringLiteral(
                 "Información: Este proceso unicamente comprime y regenera imagenes contenidas en el PDF.")});
    QCOMPARE(v.NivelCompression(), 5.0);
    const QByteArray regenerado = v.GetMemStream();
    QVERIFY(regenerado != escaneo);
    QVERIFY(v.HayDeshacer());
    QVERIFY(v.btnDeshacer->isEnabled());
    {
        // Each side halved, fractions dropped; each page as large in points as its image.
        const TImagenesPdf nuevo(regenerado);
        QCOMPARE(nuevo.Paginas(), 3);
        const QList<QSize> mitad{{200, 150}, {100, 250}, {32, 32}};
        for (int i = 0; i < 3; ++i) {
            // Each page still holds exactly one image, so the result meets the condition for being
            // regenerated again.
            QCOMPARE(nuevo.ImagenesEnPagina(i), 1);
            QCOMPARE(nuevo.ImagenUnica(i).size(), mitad[i]);
            QCOMPARE(v.Documento()->pagePointSize(i).toSize(), mitad[i]);
        }
    }
    // The dialog opens next time on the level chosen.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TfrmNivelCompression*>(QApplication::activeModalWidget());
        QVERIFY(d);
        QCOMPARE(d->GetNivelCompression(), 5);
        d->btnCancelar->click();
    });
    // Cancelling this second run must leave both the document and the undo copy alone. That is why
    // the undo below goes back to the original scan and not to the regenerated one.
    v.btnRegenerar->click();
    QCOMPARE(v.GetMemStream(), regenerado);

    v.btnDeshacer->click();
    QCOMPARE(v.GetMemStream(), escaneo);
    QVERIFY(!v.HayDeshacer());
    QVERIFY(!v.btnDeshacer->isEnabled());
    v.Deshacer(); // a second undo does nothing
    QCOMPARE(v.GetMemStream(), escaneo);
    QCOMPARE(v.Paginas(), 3);
}

// Documents that do hold images, so the button is enabled on loading, but that fail the stricter
// check made when regenerating.
void TestPdfViewer::regeneracionRechazada_data() {
    QTest::addColumn<QByteArray>("pdf");
    const ImagenPrueba gris = hex("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x00\xff");
    const QByteArray escaneo = qbxtest::PdfEscaneo({{120, 80}});
    // The text page sits between two scans, so one page without an image is enough to refuse the
    // whole document.
    QTest::newRow("escaneo y página de texto")
        << qbx::servicio::UnePDF({escaneo, qbxtest::PdfTexto({"solo texto"}), escaneo});
    QTest::newRow("dos imágenes en una página") << qbxtest::PdfPrueba({{QString(), {gris}}, {QString(), {gris, gris}}});
    // The image is the single one on its page, but its /Filter is JBIG2Decode and its data is no
    // image.
    QTest::newRow("codificación desconocida")
        << qbxtest::PdfPrueba({{QString(),
                                {{"/Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /JBIG2Decode",
                                  "no es una imagen"}}}});
    QTest::newRow("paleta") << qbxtest::PdfPrueba(
        {{QString(),
          {hex("/Width 2 /Height 1 /ColorSpace [/Indexed /DeviceRGB 1 <000000ffffff>] /BitsPerComponent 8",
               "\x00\x01")}}});
    QTest::newRow("datos incompletos") << qbxtest::PdfPrueba(
        {{QString(), {hex("/Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x00\x01\x02")}}});
    // Declared larger than any scan: refused before a byte is decoded.
    QTest::newRow("más de 50 megapíxeles") << qbxtest::PdfPrueba(
        {{QString(), {hex("/Width 10000 /Height 5001 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x00")}}});
}

void TestPdfViewer::regeneracionRechazada() {
    QFETCH(QByteArray, pdf);
    MessageScript guion;
    TfrmPDFViewer2 v(nullptr, QString());
    QVERIFY(v.LoadFromStream(pdf, true));
    const int paginas = v.Paginas();
    QVERIFY(v.btnRegenerar->isEnabled());
    respondeNivel(4);
    v.btnRegenerar->click();
    // Message 0 is the notice about what the process does and message 1 is the refusal. value(1)
    // gives an empty string if the second message is absent, so the comparison fails cleanly
    // instead of reading past the end of the list.
    QCOMPARE(titulos(guion).value(1), QStringLiteral("ERROR: ") + kNoComprimible);
    // A refusal is all or nothing: the bytes stay identical, there is nothing to undo, and the
    // document can still be saved. Regenerating is switched off, since the same document would be
    // refused again.
    QCOMPARE(v.GetMemStream(), pdf);
    QCOMPARE(v.Paginas(), paginas);
    QVERIFY(!v.HayDeshacer());
    QVERIFY(!v.btnRegenerar->isEnabled());
    QVERIFY(v.btnGuardar->isEnabled());
    QVERIFY(!v.Cerrando());
}

void TestPdfViewer::regeneracionCancelada() {
    MessageScript guion;
    const QByteArray escaneo = qbxtest::PdfEscaneo({{120, 80}});
    TfrmPDFViewer2 v(nullptr, QString());
    QVERIFY(v.LoadFromStream(escaneo, true));
    respondeNivel(-1);
    v.btnRegenerar->click();
    QCOMPARE(v.GetMemStream(), escaneo);
    QVERIFY(!v.HayDeshacer());
    QCOMPARE(v.NivelCompression(), 8.0);
    // Unlike a refusal, a cancelled dialog leaves the button enabled, so the user can try again.
    QVERIFY(v.btnRegenerar->isEnabled());
}

// Each row gives the image dictionary, the raw samples and the colours expected in the first row
// of pixels. The samples carry an explicit length because a QByteArray built from a bare literal
// stops at the first zero byte.
void TestPdfViewer::decodificaImagenes_data() {
    QTest::addColumn<QByteArray>("dict");
    QTest::addColumn<QByteArray>("muestras");
    QTest::addColumn<QList<QRgb>>("pixeles"); // the first row, left to right; empty: not decoded
    const QRgb negro = qRgb(0, 0, 0), blanco = qRgb(255, 255, 255);
    QTest::newRow("gris") << QByteArray("/Width 3 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8")
                          << QByteArray("\x00\x80\xff", 3) << QList<QRgb>{negro, qRgb(128, 128, 128), blanco};
    // /Decode [1 0] turns the scale round, so sample 0 becomes white and 255 black.
    QTest::newRow("gris invertido")
        << QByteArray("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [1 0]")
        << QByteArray("\x00\xff", 2) << QList<QRgb>{blanco, negro};
    QTest::newRow("RGB") << QByteArray("/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8")
                         << QByteArray("\xff\x00\x00\x00\x00\xff", 6) << QList<QRgb>{qRgb(255, 0, 0), qRgb(0, 0, 255)};
    // Four bytes for each pixel, in the order C, M, Y, K. The first has full K and is black; the
    // second, 00 ff ff 00, has full magenta and yellow, which leaves red.
    QTest::newRow("CMYK") << QByteArray("/Width 2 /Height 1 /ColorSpace /DeviceCMYK /BitsPerComponent 8")
                          << QByteArray("\x00\x00\x00\xff\x00\xff\xff\x00", 8) << QList<QRgb>{negro, qRgb(255, 0, 0)};
    // Rows of one bit per pixel start on a byte each.
    QTest::newRow("bitonal") << QByteArray("/Width 3 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 1")
                             << QByteArray("\x40\xe0", 2) << QList<QRgb>{negro, blanco, negro};
    // One pixel of 8 bits needs one byte; the three that follow are ignored, not treated as an
    // error.
    QTest::newRow("sobran datos") << QByteArray("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8")
                                  << QByteArray("\x80\x00\x00\x00", 4) << QList<QRgb>{qRgb(128, 128, 128)};
    // The two bytes are the right amount for one 16-bit sample, so it is the depth that is
    // refused, not the length.
    QTest::newRow("16 bits") << QByteArray("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 16")
                             << QByteArray("\x80\x00", 2) << QList<QRgb>{};
    QTest::newRow("sin ancho") << QByteArray("/Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8")
                               << QByteArray("\x80", 1) << QList<QRgb>{};
    QTest::newRow("alto negativo") << QByteArray("/Width 1 /Height -1 /ColorSpace /DeviceGray /BitsPerComponent 8")
                                   << QByteArray("\x80", 1) << QList<QRgb>{};
    // Each side is 2 to the power of 32: cut to 32 bits it becomes 0, and the product of both
    // wraps to 0 even in 64 bits. The sides must therefore be checked before they are narrowed or
    // multiplied.
    QTest::newRow("lados que desbordan")
        << QByteArray("/Width 4294967296 /Height 4294967296 /ColorSpace /DeviceGray /BitsPerComponent 8")
        << QByteArray("\x80", 1) << QList<QRgb>{};
}

void TestPdfViewer::decodificaImagenes() {
    QFETCH(QByteArray, dict);
    QFETCH(QByteArray, muestras);
    QFETCH(QList<QRgb>, pixeles);
    const QByteArray pdf = qbxtest::PdfPrueba({{QString(), {hex(dict, muestras)}}});
    const TImagenesPdf imagenes(pdf);
    // The image is counted even in the rows where it can't be decoded. Counting and decoding are
    // separate steps, and failure shows up just as a null image from ImagenUnica.
    QCOMPARE(imagenes.ImagenesEnPagina(0), 1);
    const QImage imagen = imagenes.ImagenUnica(0);
    QCOMPARE(imagen.isNull(), pixeles.isEmpty());
    // Compared as QColor to ignore the alpha byte and to get readable output on failure. For a
    // null image the list is empty and the loop does not run.
    for (int x = 0; x < pixeles.size(); ++x)
        QCOMPARE(QColor(imagen.pixel(x, 0)), QColor(pixeles[x]));
}

void TestPdfViewer::guardaConElNombrePropuesto() {
    QTemporaryDir carpeta;
    const QString destino = carpeta.filePath(QStringLiteral("elegido.pdf"));
    qbx::informes::GuionImpresion dialogos;
    MessageScript guion;
    TfrmPDFViewer2 v(nullptr, QString());
    v.SetFormaConsulta();
    v.FTipoReporte = QStringLiteral("viewPrLiq");
    v.FNroRegistro = QStringLiteral("R9");
    v.Descargar(); // nothing shown yet: no dialog
    QVERIFY(dialogos.archivosPropuestos().isEmpty());
    const QByteArray pdf = qbxtest::PdfTexto({"boletin"});
    QVERIFY(v.LoadFromStream(pdf, true));
    // With no answer queued the scripted dialog acts as cancelled, yet it still records the name
    // it was offered. That explains the two equal names expected below.
    v.btnDescargar->click(); // cancelled
    QVERIFY(!QFile::exists(destino));
    dialogos.archivoPdf(destino);
    v.btnDescargar->click();
    QCOMPARE(dialogos.archivosPropuestos(), (QStringList{"R9_BOLETIN.pdf", "R9_BOLETIN.pdf"}));
    QFile f(destino);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), pdf);
    // A folder that does not exist: the error is shown, nothing else happens.
    dialogos.archivoPdf(carpeta.filePath(QStringLiteral("no/existe/x.pdf")));
    v.btnDescargar->click();
    // One message in the whole test: the cancelled download and the successful one show nothing.
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown().first().titulo, QStringLiteral("ERROR"));
    QVERIFY(!v.Cerrando());
}

void TestPdfViewer::imprimeCadaPagina() {
    QTemporaryDir carpeta;
    const QString salida = carpeta.filePath(QStringLiteral("impreso.pdf"));
    qbx::informes::GuionImpresion dialogos;
    MessageScript guion;
    TfrmPDFViewer2 v(nullptr, QString());
    v.SetFormaConsulta();
    QByteArray pdf = qbxtest::PdfTexto({"uno", "dos"});
    // Turns the second page alone, counted from 0, so the printout must handle two orientations in
    // one job.
    pdf = RotaPaginas(pdf, 1, 1, 90);
    QVERIFY(v.LoadFromStream(pdf, true));
    v.btnImprimir->click(); // cancelled: nothing printed
    QVERIFY(!QFile::exists(salida));
    // Directs the scripted printer to a PDF file, which can then be opened and measured.
    dialogos.impresora(salida);
    v.btnImprimir->click();
    QVERIFY(guion.shown().isEmpty());
    QFile f(salida);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray impreso = f.readAll();
    // Declared before the document that reads from it, so it is destroyed after it and the device
    // outlives its reader.
    QBuffer b;
    b.setData(impreso);
    b.open(QIODevice::ReadOnly);
    QPdfDocument d;
    d.load(&b);
    QCOMPARE(d.pageCount(), 2);
    // Each page on paper of its own size: the turned page lies across.
    QCOMPARE(d.pagePointSize(0).toSize(), QSize(612, 792));
    QCOMPARE(d.pagePointSize(1).toSize(), QSize(792, 612));
    // Printed as pictures rendered on white.
    QCOMPARE(TImagenesPdf(impreso).TotalImagenes(), 2);
}

// Creates the QApplication the widgets need and runs the slots. The .moc include that follows is
// required because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestPdfViewer)
#include "test_pdfviewer.moc"
