// The guide, invoice and waybill printouts: the document chosen from the extra data, the printed
// range and amount in words, the lines of packets assembled here with accented text, the previewed
// PDF read back, an unreadable packet (the document still prints, without lines), a cancelled
// printer options dialog and a chosen template. The pages land in "capturas".

#include "captura_dialogo.h"
#include "localdb_fixture.h"
#include "paquete_lineas_prueba.h"
#include "pluvexdec_fixture.h"

#include "IDuxelWS.h"
#include "dm_Globales.h"
#include "dm_ReportesDec.h"
#include "frm_TipoPrinter.h"
#include "qbx_datetime.h"
#include "qbx_informe_plantilla.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"
#include "qbx_registry.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtPdf/QPdfDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <memory>

using qbx::informes::GuionImpresion;
using qbx::informes::TDataSetInforme;
using qbx::informes::TfrmVistaPrevia;
using qbx::platform::Registry;
using qbx::platform::RegistryRoot;
using qbxtest::PaquetePrueba;

namespace {

// Both texts go into the packet and are compared again with the data set and with the text read
// from the PDF, so an accent, a guillemet or a dash lost on the way fails a test. A plain ASCII
// text here would leave that unchecked.
const QString kCafe = QStringLiteral("Café molido de altura, año 2024");
const QString kPinas = QStringLiteral("Piñas «dulces» — cajas");

// The lines as the data service issues them: quantities and prices as decimals, accents in texts.
QByteArray paqueteLineas() {
    // The values of each row follow the columns in the order declared here, fourteen in all, so a
    // column added in the middle needs its value at the same place in both rows. Decimals go in as
    // text, which keeps their digits exact: a double cannot hold 3.141593 exactly.
    PaquetePrueba p;
    p.entero("NUMERO")
        .decimal("CANTIDAD", 18, 4)
        .texto("UNICANTIDAD", 5)
        .decimal("CANTIDADCOM", 18, 4)
        .texto("UNICOMERCIAL", 5)
        .texto("DESCRIPCION", 200)
        .texto("MARCAS", 50)
        .texto("PAISORIGEN", 3)
        .decimal("PESO", 18, 2)
        .texto("UNIPESO", 5)
        .decimal("PRECIOU", 18, 6)
        .decimal("VALOR", 18, 2)
        .decimal("IMPORTEFOB", 18, 2)
        .texto("LOTE", 10); // a column of the caller's own, which no layout reads
    p.fila({1, "12.5000", "QQ", "25.0000", "SACO", kCafe, "S/M", "HN", "1250.00", "KG", "3.141593", "78.54", "70.00",
            "L-1"});
    // The second row covers what the first leaves out: null texts in MARCAS and LOTE, and a price
    // written with one decimal in a column declared with six, which the invoice test expects to
    // find printed as "2.50".
    p.fila({2, "3.0000", "CJ", "3.0000", "CAJA", kPinas, QVariant(), "CR", "45.50", "KG", "2.5", "7.50", "7.00",
            QVariant()});
    return p.bytes();
}

// Data common to the three documents. GuiaRemision, Factura and CartaPorte are left unassigned,
// because the ones a test fills in decide which document is printed. Tests then overwrite single
// fields, such as the range, the rate or the packet, for their own case.
TDatDecExtraInfo extraInfo() {
    TDatDecExtraInfo i;
    i.Aduana = QStringLiteral("0201");
    // The number is also part of the proposed file name, as in "GUIA_000-001-01-00000123";
    // documentoElegido_data repeats it, so both have to change together.
    i.Numero = QStringLiteral("000-001-01-00000123");
    i.Fecha = qbx::fromDateAndTime(QDate(2024, 3, 15), QTime(9, 30));
    i.FechaVRango = qbx::fromQDate(QDate(2024, 12, 31));
    i.RangoInit = QStringLiteral("000-001-01-00000001");
    i.RangoFin = QStringLiteral("000-001-01-00005000");
    i.NroCAI = QStringLiteral("A1B2C3-D4E5F6-0789AB");
    i.Observaciones = QStringLiteral("Entrega en bodega número 3");
    i.Titulo = QStringLiteral("BL-778899");
    i.Nombre = QStringLiteral("AGENCIA ADUANERA DEL NORTE");
    i.Rtn = QStringLiteral("08011111654321");
    i.CotDivisa = 24.5;
    i.Items = paqueteLineas();
    return i;
}

TGuiaRemision guia() {
    TGuiaRemision g;
    g.NroFactura = QStringLiteral("FAC-555");
    g.Poliza = QStringLiteral("POL-2024-01");
    g.Remitente = QStringLiteral("Exportadora Señorial");
    g.RtnRemitente = QStringLiteral("08019999123456");
    g.Destinatario = QStringLiteral("Importadora del Valle");
    g.RtnDestinatario = QStringLiteral("08011999000002");
    g.PuntoPartida = QStringLiteral("San Pedro Sula");
    g.PuntoDestino = QStringLiteral("Puerto Cortés");
    g.sMotivoTraslado = QStringLiteral("Exportación");
    g.MotivoTraslado = 3;
    g.sLugar = QStringLiteral("Choloma");
    g.FechaInicioTranslado = qbx::fromQDate(QDate(2024, 3, 16));
    g.FechaFinTraslado = qbx::fromQDate(QDate(2024, 3, 17));
    // The departure carries a time of day because guiaImpresa expects date and time together in
    // print, as "16/03/2024 06:15".
    g.FechaHoraSalida = qbx::fromDateAndTime(QDate(2024, 3, 16), QTime(6, 15));
    g.FechahoraLlegada = qbx::fromDateAndTime(QDate(2024, 3, 16), QTime(11, 40));
    g.DenominacionTrans = QStringLiteral("Transportes Unidos");
    g.RtnTrans = QStringLiteral("08011888000003");
    g.NombreCond = QStringLiteral("José Núñez");
    g.RtnCond = QStringLiteral("0801198012345");
    g.Placa = QStringLiteral("HAB-1234-LARGA"); // longer than the field: printed cut
    g.Marca = QStringLiteral("Freightliner");
    g.Licencia = QStringLiteral("LIC-0099");
    g.PlacaCont = QStringLiteral("MSCU123456");
    return g;
}

// Total is the one amount a caller can vary, and montoEnLetras expects it multiplied by the rate
// and put into words. The partial amounts stay fixed and Total is not worked out from them.
TFactura2 factura(double total = 100) {
    TFactura2 f;
    f.Nombre = QStringLiteral("Importadora del Valle");
    f.RTN = QStringLiteral("08011999000002");
    f.Direccion = QStringLiteral("Barrio Guamilito, San Pedro Sula");
    f.ImporteExonerado = 1;
    f.ImporteExento = 2;
    f.ImporteGravado15 = 80;
    f.ImporteGravado18 = 0;
    f.Descuento = 3;
    f.Impuesto15 = 12;
    f.Impuesto18 = 0;
    f.Total = total;
    return f;
}

// cartaPorteImpresa looks for several of these texts in the PDF, one of them only by its
// beginning, so a change here has to be carried over to its list.
TCartaPorte cartaPorte() {
    TCartaPorte c;
    c.nroDocumento = QStringLiteral("DOC-42");
    c.refExportacion = QStringLiteral("Exportadora Señorial, S. de R.L.");
    c.consignatario = QStringLiteral("Comercial Ñandú, S.A.");
    c.notificar = QStringLiteral("Agencia del Pacífico");
    c.insExportacion = QStringLiteral("Manéjese con cuidado");
    c.codmediotransporte = QStringLiteral("3 - CARRETERA");
    c.transportista = QStringLiteral("Transportes Unidos");
    c.rtnTransportista = QStringLiteral("08011888000003");
    c.nombreMotorista = QStringLiteral("José Núñez");
    c.refMotorista = QStringLiteral("LIC-0099");
    c.placaTransporte = QStringLiteral("HAB-1234");
    c.marcaTransporte = QStringLiteral("Kenworth");
    c.placaCont = QStringLiteral("MSCU123456");
    c.lugarDestino = QStringLiteral("Managua");
    c.fronteraSalida = QStringLiteral("El Guasaule");
    c.manifiesto = QStringLiteral("MAN-2024-77");
    c.marchamo = QStringLiteral("M-556677");
    c.nroGuia = QStringLiteral("GUIA-9");
    return c;
}

// Reads the text of a whole PDF. The buffer must be open for reading before the document loads
// from it, and it is declared first so that it is destroyed last and outlives the document that
// reads from it. A PDF that does not load has no pages and gives an empty string.
QString textoPdf(const QByteArray& pdf) {
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument documento;
    documento.load(&buffer);
    QString texto;
    // The line break after each page keeps the last word of one page from joining the first word
    // of the next.
    for (int p = 0; p < documento.pageCount(); ++p)
        texto += documento.getAllText(p).text() + QLatin1Char('\n');
    return texto;
}

// Collects one field of every record in the order of the data set. It leaves the cursor at the
// end, so a caller that wants a record of the same data set afterwards has to move to it first.
QStringList columna(TDataSetInforme& ds, const QString& campo) {
    QStringList s;
    for (ds.First(); !ds.Eof(); ds.Next())
        s << ds.Texto(campo);
    return s;
}

// Answers the printer options as they open and notes how they were opened.
struct Opciones {
    // The zero timer does not fire here but in the next event loop to run, which is the one of the
    // modal dialog. So the object has to be created just before the call that opens the dialog,
    // since an earlier event loop would find no dialog, and it must live until that call returns,
    // because the lambda writes into it.
    explicit Opciones(bool acepta) {
        QTimer::singleShot(0, [this, acepta] {
            auto* d = qobject_cast<TfrmTipoPrinter*>(QApplication::activeModalWidget());
            // QVERIFY returns from the lambda only: the failure is recorded, nombre stays empty
            // and the test itself goes on.
            QVERIFY(d);
            // What the test needs is copied before the click, since the click ends the dialog and
            // the test makes its comparisons only after the printing call has returned.
            nombre = d->NombreReporte();
            ofrecePlantilla = d->ShowFileName();
            (acepta ? d->btnAceptar : d->btnCancelar)->click();
        });
    }
    QString nombre;
    bool ofrecePlantilla = false;
};

} // namespace

// Each test builds its extra data, then the scripts that stand in for the user (messages, preview,
// printer options), then a module of its own, and calls ShowReporteGuiaFactura. The call blocks on
// the options dialog, which a queued timer answers, and then runs the preview callback; that
// callback is where the data sets are read. What remains after the call is the shown PDF, the
// proposed file name and the messages. The tests share only the document database and the settings
// of the private machine folder.
class TestReportesGuia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void documentoElegido_data();
    void documentoElegido();
    void rango_data();
    void rango();
    void montoEnLetras_data();
    void montoEnLetras();
    void guiaImpresa();
    void facturaImpresa();
    void cartaPorteImpresa();
    void paqueteIlegible_data();
    void paqueteIlegible();
    void sinLineas();
    void opcionesCanceladas();
    // Qt Test runs the slots in the order they are declared. This one stores printer options for
    // "ReporteFactura" in the registry and leaves them there, so an invoice test declared after it
    // would print with the chosen template instead of the built-in layout.
    void plantillaElegida();

private:
    // A new module for each test gives data sets and report definitions untouched by the test
    // before. It works on the databases of m_base by reference, so it has to be gone before
    // cleanupTestCase releases them.
    std::unique_ptr<TdmReportesDec> modulo() {
        return std::make_unique<TdmReportesDec>(nullptr, *m_base->dat, *m_base->dec, qbxtest::catalogoDePrueba(),
                                                qbxtest::globalesDePrueba());
    }
    // Prints the extra data, accepting the options; the data sets are read during the preview.
    struct Vista {
        // The counts start at -1 to tell a preview that never opened from one that opened on an
        // empty data set, which gives 0.
        int guia = -1, factura = -1, cp = -1;
        QStringList lineas; // DESCRIPCION of every line
        QString rango, montoLetras;
        QString pdf;
        // Stays false also when no report was passed for capture, so only tests that pass one can
        // check it.
        bool paginasGuardadas = false;
    };
    // With a report and a name, its pages as previewed are put into "capturas".
    Vista imprime(TdmReportesDec& m, const TDatDecExtraInfo& info, GuionImpresion& guion,
                  qbx::informes::TInforme* captura = nullptr, const QString& nombre = {});

    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    // Holds the template written by plantillaElegida; the folder is removed together with the test
    // object.
    QTemporaryDir m_dir;
};

void TestReportesGuia::initTestCase() {
    // The private folder is chosen before anything else, so that the fixture and the printer
    // options read and written later use it rather than the settings of the machine.
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    // When this fails Qt Test runs none of the tests, so they can use m_base without checking it.
    QCOMPARE(m_base->error, QString());
}

void TestReportesGuia::cleanupTestCase() {
    m_base.reset();
}

TestReportesGuia::Vista TestReportesGuia::imprime(TdmReportesDec& m, const TDatDecExtraInfo& info,
                                                  GuionImpresion& guion, qbx::informes::TInforme* captura,
                                                  const QString& nombre) {
    Vista v;
    // The callback runs inside ShowReporteGuiaFactura, while the data sets are still filled; once
    // the call returns it is too late, as the guide's data set is closed by then. It keeps a
    // reference to the local v, so a script passed to this method must not show another preview
    // after the method has returned.
    guion.vistaPrevia([&](TfrmVistaPrevia& vista) {
        if (captura)
            v.paginasGuardadas = !qbxtest::guardaPaginas(captura->Prepara(), nombre, vista.Pdf()).isEmpty();
        v.guia = m.cdsGuia->RecordCount();
        v.factura = m.cdsFactura->RecordCount();
        v.cp = m.cdsCP->RecordCount();
        v.lineas = columna(*m.cdsLineasGuia, QStringLiteral("DESCRIPCION"));
        // Preparing the pages moves through the records, so the cursor is put on the first one
        // before a field is read. The guide and the invoice hold at most one record, and without
        // one the text read is not used by the test.
        m.cdsGuia->First();
        v.rango = m.cdsGuia->Texto(QStringLiteral("RANGO"));
        m.cdsFactura->First();
        v.montoLetras = m.cdsFactura->Texto(QStringLiteral("MONTOLETRAS"));
    });
    // Created last, right before the call that opens the dialog, so that its timer is answered by
    // that dialog's event loop.
    Opciones opciones(true);
    m.ShowReporteGuiaFactura(info);
    // The script keeps the PDF it was shown, so its text can be read after the preview has closed.
    v.pdf = textoPdf(guion.ultimoPdfMostrado());
    return v;
}

// ---- which document ----

void TestReportesGuia::documentoElegido_data() {
    QTest::addColumn<bool>("conGuia");
    QTest::addColumn<bool>("conFactura");
    QTest::addColumn<bool>("conCarta");
    QTest::addColumn<QString>("dialogo");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QString>("datos"); // which record was filled: G, F, C or none

    // Has to equal the Numero set in extraInfo, from which the proposed file name is built behind
    // the prefix of the document.
    const QString n = QStringLiteral("000-001-01-00000123");
    QTest::newRow("guía") << true << false << false << "ReporteGuia"
                          << "GUIA_" + n << "G";
    QTest::newRow("factura") << false << true << false << "ReporteFactura"
                             << "FACTURA_" + n << "F";
    QTest::newRow("carta de porte") << false << false << true << "ReporteCartaPorte"
                                    << "CP_" + n << "C";
    // This row and the next two fix the order of preference when several records are given: guide
    // first, then invoice, then waybill.
    QTest::newRow("guía y factura: la guía") << true << true << false << "ReporteGuia"
                                             << "GUIA_" + n << "G";
    QTest::newRow("las tres: la guía") << true << true << true << "ReporteGuia"
                                       << "GUIA_" + n << "G";
    QTest::newRow("factura y carta: la factura") << false << true << true << "ReporteFactura"
                                                 << "FACTURA_" + n << "F";
    // With no record at all the waybill layout is still previewed, but its data set stays empty
    // and no file name is proposed.
    QTest::newRow("ninguna: carta sin registro") << false << false << false << "ReporteCartaPorte"
                                                 << ""
                                                 << "";
}

// Does the steps of imprime by itself, because it has to look at the options object afterwards and
// imprime keeps its own to itself.
void TestReportesGuia::documentoElegido() {
    QFETCH(bool, conGuia);
    QFETCH(bool, conFactura);
    QFETCH(bool, conCarta);
    QFETCH(QString, dialogo);
    QFETCH(QString, archivo);
    QFETCH(QString, datos);
    TDatDecExtraInfo info = extraInfo();
    if (conGuia)
        info.GuiaRemision = guia();
    if (conFactura)
        info.Factura = factura();
    if (conCarta)
        info.CartaPorte = cartaPorte();

    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    Vista v;
    guion.vistaPrevia([&](TfrmVistaPrevia&) {
        v.guia = m->cdsGuia->RecordCount();
        v.factura = m->cdsFactura->RecordCount();
        v.cp = m->cdsCP->RecordCount();
    });
    Opciones opciones(true);
    m->ShowReporteGuiaFactura(info);
    QCOMPARE(mensajes.shown().size(), 0);
    QCOMPARE(opciones.nombre, dialogo);
    QVERIFY(opciones.ofrecePlantilla);
    // This check has to come before the one on the counts: with no preview the three counts would
    // still be -1, which counts as true there and would read as "GFC".
    QCOMPARE(guion.vistasMostradas(), 1);
    QCOMPARE(guion.ultimoArchivoPropuesto(), archivo);
    // Each count other than zero adds its letter. For guide and invoice together the counts are 1,
    // 0 and 0, which gives "G": the invoice that was passed along is not even loaded.
    QCOMPARE(QString(v.guia ? "G" : "") + (v.factura ? "F" : "") + (v.cp ? "C" : ""), datos);
    // The guide's data set is closed once the preview ends.
    QCOMPARE(m->cdsGuia->TotalRegistros(), 0);
}

// ---- the guide's range and the invoice's amount in words ----

void TestReportesGuia::rango_data() {
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("ambos") << "001-0001"
                           << "001-5000"
                           << "Rango autorizado del: 001-0001 al 001-5000";
    // A range needs both ends. With one missing the field is empty, not a sentence cut in half,
    // and this row and the next try each side.
    QTest::newRow("solo el inicio") << "001-0001"
                                    << ""
                                    << "";
    QTest::newRow("solo el fin") << ""
                                 << "001-5000"
                                 << "";
    QTest::newRow("ninguno") << ""
                             << ""
                             << "";
    // The guide keeps 20 characters of each end; the range is built from what it kept.
    QTest::newRow("extremos largos") << "0123456789ABCDEFGHIJ-XX"
                                     << "ZZ"
                                     << "Rango autorizado del: 0123456789ABCDEFGHIJ al ZZ";
}

void TestReportesGuia::rango() {
    QFETCH(QString, inicio);
    QFETCH(QString, fin);
    QFETCH(QString, esperado);
    TDatDecExtraInfo info = extraInfo();
    info.GuiaRemision = guia();
    info.RangoInit = inicio;
    info.RangoFin = fin;
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    const Vista v = imprime(*m, info, guion);
    QCOMPARE(v.rango, esperado);
    // An empty range must leave no trace on paper either, so the fixed words of the sentence are
    // looked for in the PDF, not just in the field.
    QCOMPARE(v.pdf.contains(QStringLiteral("Rango autorizado")), !esperado.isEmpty());
}

// The amount in words is the total times the rate, in local currency: 100 x 24.5 = 2450 gives "DOS
// MIL CUATROCIENTOS CINCUENTA". Without cents the text ends in "EXACTOS", otherwise in the cents
// over 100, as 10 x 24.6789 = 246.789 does with 79/100.
void TestReportesGuia::montoEnLetras_data() {
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("tasa");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("100 a 24.5") << 100.0 << 24.5 << "DOS MIL CUATROCIENTOS CINCUENTA LEMPIRAS EXACTOS.";
    // 246.789 in local currency: rounded to the cent, not cut.
    QTest::newRow("centavos redondeados") << 10.0 << 24.6789 << "DOSCIENTOS CUARENTA Y SEIS LEMPIRAS CON 79/100.";
    // A rate of zero makes the product zero, and zero is written out in words like any other
    // amount.
    QTest::newRow("sin tasa") << 100.0 << 0.0 << "CERO LEMPIRAS EXACTOS.";
}

void TestReportesGuia::montoEnLetras() {
    QFETCH(double, total);
    QFETCH(double, tasa);
    QFETCH(QString, esperado);
    TDatDecExtraInfo info = extraInfo();
    info.Factura = factura(total);
    info.CotDivisa = tasa;
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    const Vista v = imprime(*m, info, guion);
    QCOMPARE(v.montoLetras, esperado);
}

// ---- the three documents printed and read back ----

void TestReportesGuia::guiaImpresa() {
    TDatDecExtraInfo info = extraInfo();
    info.GuiaRemision = guia();
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    const Vista v = imprime(*m, info, guion, m->frxReportGuia.get(), QStringLiteral("reportesguia_guia"));
    QCOMPARE(mensajes.shown().size(), 0);
    // Compares the whole list, so the number of lines and their order in the packet are checked
    // too.
    QCOMPARE(v.lineas, QStringList({kCafe, kPinas}));
    // The plate of fourteen characters is expected as its first ten, "HAB-1234-L", and the weight
    // 1250.00 with a thousands separator. Long texts are looked for by their beginning, which
    // holds wherever the rest is wrapped.
    for (const QString& esperado :
         {QStringLiteral("GUÍA DE REMISIÓN"), QStringLiteral("AGENCIA ADUANERA DEL NORTE"),
          QStringLiteral("000-001-01-00000123"), QStringLiteral("Exportadora Señorial"),
          QStringLiteral("Puerto Cortés"), QStringLiteral("José Núñez"), QStringLiteral("HAB-1234-L"),
          QStringLiteral("16/03/2024 06:15"), QStringLiteral("POL-2024-01"), QStringLiteral("BL-778899"),
          QStringLiteral("Choloma"), kCafe, kPinas, QStringLiteral("1,250.00"), QStringLiteral("Entrega en bodega")})
        QVERIFY2(v.pdf.contains(esperado), qPrintable(esperado));
    // The cut plate is also the beginning of the full one, so finding it above does not prove the
    // cut; only the absence of the full plate does.
    QVERIFY(!v.pdf.contains(QStringLiteral("HAB-1234-LARGA")));

    QVERIFY(v.paginasGuardadas);
}

void TestReportesGuia::facturaImpresa() {
    TDatDecExtraInfo info = extraInfo();
    info.Factura = factura();
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    const Vista v = imprime(*m, info, guion, m->frxReportFactura.get(), QStringLiteral("reportesguia_factura"));
    QCOMPARE(mensajes.shown().size(), 0);
    QVERIFY(v.paginasGuardadas);
    // The unit price keeps its own decimals up to six, and at least two.
    for (const QString& esperado :
         {QStringLiteral("FACTURA"), QStringLiteral("Importadora del Valle"), QStringLiteral("Barrio Guamilito"),
          QStringLiteral("A1B2C3-D4E5F6-0789AB"), QStringLiteral("000-001-01-00005000"), QStringLiteral("31/12/2024"),
          QStringLiteral("3.141593"), QStringLiteral("2.50"), QStringLiteral("78.54"), QStringLiteral("24.50"),
          QStringLiteral("100.00"), kCafe, v.montoLetras})
        QVERIFY2(v.pdf.contains(esperado), qPrintable(esperado));
    // "2.50" would also be found inside "2.500000", so this second check is the one that shows the
    // extra zeros are dropped.
    QVERIFY(!v.pdf.contains(QStringLiteral("2.500000")));
}

void TestReportesGuia::cartaPorteImpresa() {
    TDatDecExtraInfo info = extraInfo();
    info.CartaPorte = cartaPorte();
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    const Vista v = imprime(*m, info, guion, m->frxReportCP.get(), QStringLiteral("reportesguia_cartaporte"));
    QCOMPARE(mensajes.shown().size(), 0);
    QVERIFY(v.paginasGuardadas);
    // The second line's text is looked for because that row has null fields, which must not keep
    // it from being printed.
    for (const QString& esperado :
         {QStringLiteral("CARTA DE PORTE"), QStringLiteral("Comercial Ñandú"), QStringLiteral("Manéjese con cuidado"),
          QStringLiteral("El Guasaule"), QStringLiteral("Managua"), QStringLiteral("MAN-2024-77"),
          QStringLiteral("M-556677"), QStringLiteral("GUIA-9"), QStringLiteral("3 - CARRETERA"), kPinas})
        QVERIFY2(v.pdf.contains(esperado), qPrintable(esperado));
}

// ---- bad lines ----

void TestReportesGuia::paqueteIlegible_data() {
    // Each row breaks the packet in another way and names a piece of the message expected for it.
    // A new reason for rejecting a packet needs a row with its own words, so that one failure is
    // not taken for another.
    QTest::addColumn<QByteArray>("paquete");
    QTest::addColumn<QString>("motivo");
    const QByteArray bueno = paqueteLineas();
    QTest::newRow("cortado") << bueno.left(bueno.size() / 2) << "incompleto";
    QTest::newRow("no es un paquete") << QByteArray("{\"Items\": []}") << "no son un paquete";
    // The column is well formed and there are no rows, so it is the column's type alone that makes
    // the reader refuse the packet.
    QTest::newRow("tipo desconocido") << PaquetePrueba().campo("FECHA", 8, PaquetePrueba::kFechaHora).bytes()
                                      << "tipo que no se lee";
    QTest::newRow("con registro de cambios")
        << PaquetePrueba().texto("DESCRIPCION", 20).fila({QStringLiteral("nueva")}, 4).bytes() << "registro de cambios";
}

void TestReportesGuia::paqueteIlegible() {
    QFETCH(QByteArray, paquete);
    QFETCH(QString, motivo);
    TDatDecExtraInfo info = extraInfo();
    info.Factura = factura();
    info.Items = paquete;
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    const Vista v = imprime(*m, info, guion);
    // One box with the reader's reason; the invoice still prints, without lines.
    QCOMPARE(mensajes.shown().size(), 1);
    QCOMPARE(mensajes.shown()[0].titulo, QStringLiteral("ERROR"));
    QVERIFY2(mensajes.shown()[0].texto.contains(motivo), qPrintable(mensajes.shown()[0].texto));
    // The preview count is checked apart from the message, because a failure in the lines must not
    // stop the document: its header data do not come from the packet.
    QCOMPARE(guion.vistasMostradas(), 1);
    QCOMPARE(v.factura, 1);
    // No line may remain from the part that could be read; the packet cut in half would otherwise
    // print a partial invoice.
    QVERIFY(v.lineas.isEmpty());
    QVERIFY(v.pdf.contains(QStringLiteral("Importadora del Valle")));
    QCOMPARE(info.Items, paquete);
}

void TestReportesGuia::sinLineas() {
    TDatDecExtraInfo info = extraInfo();
    info.GuiaRemision = guia();
    // No bytes at all means a document without lines and is not an error, unlike the packets of
    // paqueteIlegible, which bring up a message.
    info.Items.clear();
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    const Vista v = imprime(*m, info, guion);
    QCOMPARE(mensajes.shown().size(), 0);
    QVERIFY(v.lineas.isEmpty());
    QVERIFY(v.pdf.contains(QStringLiteral("Exportadora Señorial")));
    // The layouts' columns are there even without a packet.
    QVERIFY(m->cdsLineasGuia->TieneCampo(QStringLiteral("IMPORTEFOB")));
}

void TestReportesGuia::opcionesCanceladas() {
    TDatDecExtraInfo info = extraInfo();
    info.Factura = factura();
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto m = modulo();
    // Answers with Cancel, which is why this test does not go through imprime: that one accepts
    // the options.
    Opciones opciones(false);
    m->ShowReporteGuiaFactura(info);
    // The name shows that the dialog did open, so the missing preview below comes from the Cancel
    // and not from a print that never began.
    QCOMPARE(opciones.nombre, QStringLiteral("ReporteFactura"));
    QCOMPARE(guion.vistasMostradas(), 0);
    QCOMPARE(mensajes.shown().size(), 0);
    QCOMPARE(m->cdsFactura->TotalRegistros(), 0);
    QCOMPARE(m->cdsLineasGuia->TotalRegistros(), 0);
}

void TestReportesGuia::plantillaElegida() {
    // A template of the invoice with a title of its own, chosen with the dot-matrix printer kind.
    auto m = modulo();
    qbx::informes::TDefinicionInforme def = m->frxReportFactura->Definicion();
    // The name of its own lets the test tell, after printing, that the definition in use came from
    // the file and not from the built-in layout.
    def.nombre = QStringLiteral("FacturaPropia");
    // Only an object whose whole text is "FACTURA" is changed, so other texts that merely contain
    // the word stay as they are.
    for (qbx::informes::TObjetoInforme* o : def.Objetos())
        if (o->texto == QStringLiteral("FACTURA"))
            o->texto = QStringLiteral("FACTURA COMERCIAL PROPIA");
    const QString archivo = m_dir.filePath(QStringLiteral("factura.fr3"));
    qbx::informes::GuardaPlantilla(archivo, def);
    {
        Registry r(RegistryRoot::LocalMachine);
        QVERIFY(r.openKey(qbx::platform::kQbxRegistryKey, true));
        // The three values are kept under the report's name, the same one the options dialog gives
        // as NombreReporte; with another name the dialog would not find them and the built-in
        // layout would print.
        r.writeInteger(qbx::impresion::ValorTipo(QStringLiteral("ReporteFactura")), 0);
        r.writeInteger(qbx::impresion::ValorOpcion(QStringLiteral("ReporteFactura")), 1);
        r.writeString(qbx::impresion::ValorArchivo(QStringLiteral("ReporteFactura")), archivo);
        r.closeKey();
    }
    TDatDecExtraInfo info = extraInfo();
    info.Factura = factura();
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    // The options are accepted as they open, so the template takes effect only if the dialog has
    // loaded the values stored above.
    const Vista v = imprime(*m, info, guion);
    QCOMPARE(mensajes.shown().size(), 0);
    QCOMPARE(m->frxReportFactura->Definicion().nombre, QStringLiteral("FacturaPropia"));
    // The template wins over the stored printer kind: the report does not go into dot-matrix mode.
    QVERIFY(!m->frxReportFactura->MatrizPuntos());
    QVERIFY(v.pdf.contains(QStringLiteral("FACTURA COMERCIAL PROPIA")));
    // The lines still print, so the fields of the template written to the file and read back
    // remain tied to the module's data sets.
    QVERIFY(v.pdf.contains(kCafe));
}

// The dialogs need the QApplication that this macro creates, and the moc output is included below
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestReportesGuia)
#include "test_reportesguia.moc"
