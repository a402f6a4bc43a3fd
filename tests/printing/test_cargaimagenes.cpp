// The image and label upload, driven headless as a clerk would, against the loopback data service
// and real declaration and manifest stores: what each action sends (its documents, images, labels
// and mode digit), the checks before sending, the refusal that stops at the first document with its
// history row, the missing counts, the label values, the folder load with hostile references, the
// bulk commands, refresh, registering, the manifest form and the small dialogs around it.

#include "captura_dialogo.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexMan.h"
#include "escenario_simulado.h"
#include "frm_AsocDecTit.h"
#include "frm_CargaDocumentosImagenes.h"
#include "frm_Errores.h"
#include "frm_EzInputCombo2.h"
#include "frm_PreCargaDocumentosImagenes.h"
#include "frm_RespCargaDocumentosImagenes.h"
#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_imagenes_stream.h"
#include "qbx_mensajes.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <memory>

using qbxtest::EscenarioSimulado;
using qbxtest::PluvexDecFixture;
using qbxtest::Respuesta;

using qbxtest::alAbrirse;
using qbxtest::cajasDe;
using qbxtest::filasDeLista;

namespace {

const QString kCero = QStringLiteral("0");

// Uses the program's own writer, so the form reads these bytes as it would read stored images. The
// entries need not be real PDFs: the tests compare them byte by byte and do not render them.
QByteArray contenedor(const QList<QByteArray>& imagenes) {
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    qbx::EscribeImagenesDoctoStream(b, imagenes);
    return b.data();
}

// The inverse of contenedor(), used to check which images a stored document holds and in which
// order. The copy gives QBuffer an array it may point to, since it does not take a const one.
QList<QByteArray> imagenes(const QByteArray& c) {
    QByteArray copia = c;
    QBuffer b(&copia);
    b.open(QIODevice::ReadOnly);
    return qbx::LeeImagenesDoctoStream(b);
}

// etiquetas is text with one NAME=value pair per line. The form uses it to suggest label values,
// as precargaDeEtiquetas shows.
TDocumento documento(const QString& codigo, const QString& referencia, const QString& etiquetas = {}) {
    TDocumento d;
    d.SetcodDocumento(codigo);
    d.Setreferencia(referencia);
    d.SetreferenciaNueva(QString());
    d.Setpresencia(QStringLiteral("S"));
    d.Etiquetas = etiquetas;
    return d;
}

// cargada is "S" or "N" and starts as not loaded. lista holds the allowed values separated by
// semicolons, as in "ROJO;VERDE", and stays empty for a label that takes free input.
TItemEtiquetaCargaDocImagenes etiqueta(const QString& codigo, const QString& descripcion, const QString& tipo,
                                       const QString& valor, const QString& cargada = "N", const QString& lista = {}) {
    TItemEtiquetaCargaDocImagenes e;
    e.codEtiqueta = codigo;
    e.desEtiqueta = descripcion;
    e.codTipoVal = tipo;
    e.desTipoVal = tipo;
    e.refEtiqueta = valor;
    e.indCargada = cargada;
    e.listaValores = lista;
    return e;
}

// The key and both web locations are built from the reference, so a request can be traced to its
// row: "FAC-1" gives the key "K-FAC-1". The title number is a dash, which suits a declaration; the
// manifest test puts its own over it.
TItemDocCargaDocImagenes entrada(int item, const QString& codigo, const QString& referencia, const QString& cargada,
                                 QList<TItemEtiquetaCargaDocImagenes> etiquetas = {}) {
    TItemDocCargaDocImagenes e;
    e.nroItem = item;
    e.nroTitulo = QStringLiteral("-");
    e.codDocumento = codigo;
    e.desDocumento = QStringLiteral("Documento ") + codigo;
    e.referencia = referencia;
    e.indCargada = cargada;
    e.referKey = QStringLiteral("K-") + referencia;
    e.urlUpload = QStringLiteral("https://aduana.example/up/") + referencia;
    e.urlViewer = QStringLiteral("https://aduana.example/ver/") + referencia;
    e.Etiquetas = etiquetas;
    return e;
}

// The recorded request holds its body as text, and the payload is once more a string inside that
// body, so json() has to parse the result of this function again.
QString textoJson(const QJsonObject& peticion) {
    const QJsonObject cuerpo = QJsonDocument::fromJson(peticion.value("cuerpo").toString().toUtf8()).object();
    return cuerpo.value("Json").toString();
}

QJsonObject json(const QJsonObject& peticion) {
    return QJsonDocument::fromJson(textoJson(peticion).toUtf8()).object();
}

// Builds a refusal with one message. The additional reference is empty, so the error list shows
// the text without parentheses, as in "IMG-4|Imagen ilegible"; transaction 661 is what the history
// row must carry.
QString respuestaError(const QString& codigo, const QString& texto) {
    TRespuestaDec r;
    r.SetnroTransaccion(QStringLiteral("661"));
    TDatErr err;
    TMensajeError m;
    m.SetcodError(codigo);
    m.Setdescripcion(texto);
    m.SetrefAdicional(QString());
    err.Mensages.append(m);
    r.SetDatErr(err);
    return r.ToJSON();
}

// A column of the declaration's history row with that description; with no column, how many.
QString historico(PluvexDecFixture& f, const TDatDec& dec, const QString& descripcion, const QString& columna = {}) {
    // Looks in the history table itself, by the key in dec, so guarda() must have run before; the
    // description has to match to the letter.
    return f.consulta(QStringLiteral("SELECT %1 FROM DATDECH WHERE ANIOID = %2 AND NROID = %3 AND DESCRICPION = '%4'")
                          .arg(columna.isEmpty() ? QStringLiteral("COUNT(*)") : columna)
                          .arg(dec.AnioId)
                          .arg(dec.NroId)
                          .arg(descripcion));
}

// A cell may have no item, for example when a button occupies it. Empty text is returned then, so
// a comparison fails cleanly where a direct call would use a null pointer.
QString celda(QTableWidget* g, int f, int c) {
    return g->item(f, c) ? g->item(f, c)->text() : QString();
}

} // namespace

// Most tests follow one path: guarda() stores a declaration in dec, respuesta() makes up what the
// customs system reports, and ventana() opens the form over both. The test then queues replies in
// e and answers in cajas, runs an action, and compares the requests, the entries, the grids and
// the store. Tests of rules and small dialogs need only cajas, and the manifest test builds its
// own store.
class TestCargaImagenes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void valorEtiqueta_data();
    void valorEtiqueta();
    void faltantes_data();
    void faltantes();

    void formaDeclaracion();
    void precargaDeEtiquetas();
    void nadaQueEnviar_data();
    void nadaQueEnviar();
    void validacion_data();
    void validacion();
    void cargaImagenes();
    void rechazoParaEnElPrimero();
    void etiquetasEnviadas();
    void borrarSeleccionados();
    void registrar();
    void edicionEtiqueta_data();
    void edicionEtiqueta();
    void cambioDeImagenesQuitaVer();
    void cargaCarpeta();
    void cargaCarpetaSinArchivos();
    void comandosEnBloque();
    void actualizar();
    void actualizarSinRespuesta();
    void cerrar();
    void manifiesto();

    void preCarga();
    void asocDecTit_data();
    void asocDecTit();
    void respuestaYSelector();

private:
    // A stored declaration: header documents 001/FAC-1 (with labels) and 002/DVA-1, one item with
    // DOC1/REF-1.
    void guarda();
    TConsCargaDocImagenesResp respuesta(QList<TItemDocCargaDocImagenes> entradas, int faltantes = -1);
    std::unique_ptr<TfrmCargaDocumentosImagenes> ventana(const TConsCargaDocImagenesResp& r);
    void configuraServicio(TdmGlobales& g);

    std::unique_ptr<PluvexDecFixture> f;
    std::unique_ptr<EscenarioSimulado> e;
    std::unique_ptr<qbx::MessageScript> cajas;
    TDatDec dec;
    TConsCargaDocImagenes consulta;
};

void TestCargaImagenes::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
}

// Shared by init() and the manifest test. It creates a new scenario, so replies and recorded
// requests start empty, and it must run after the store fixture, as in both callers. The user and
// stored passwords it sets keep the form from asking for them.
void TestCargaImagenes::configuraServicio(TdmGlobales& g) {
    g.Timer1->stop();
    e = std::make_unique<EscenarioSimulado>();
    g.setServidoresQORVA({e->Base()});
    g.setServerUri(e->Base());
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.UserId = 512;
    g.PassDuxel = QStringLiteral("d");
    g.SiemprePedirClave = false;
    g.setvToken(QStringLiteral("T0"));
}

void TestCargaImagenes::init() {
    const QString fila = QTest::currentTestFunction();
    // Sorted by function name because QtTest calls init() before each test and each data row. The
    // manifest test is in this group as well, since it makes its own store and calls
    // configuraServicio() itself.
    const bool sinServicio = fila == "manifiesto" || fila.startsWith("valorEtiqueta") || fila.startsWith("faltantes") ||
                             fila.startsWith("preCarga") || fila.startsWith("asocDecTit") ||
                             fila.startsWith("respuestaYSelector");
    // The manifest test was left out above only for its setup; it still talks to the service, so
    // it must be skipped when there is none.
    const bool conServicio = !sinServicio || fila == "manifiesto";
    if (conServicio && qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    // f, e and consulta are not prepared on this path, so the tests named above cannot use
    // guarda() or ventana().
    if (sinServicio) {
        cajas = std::make_unique<qbx::MessageScript>();
        return;
    }
    f = std::make_unique<PluvexDecFixture>();
    configuraServicio(qbxtest::globalesDePrueba());
    cajas = std::make_unique<qbx::MessageScript>();
    // The test object lives through all the tests, so the query is cleared before it is filled
    // again. Its mode "N" is the prefix to which an action adds its digit, giving "N1" for the
    // image upload.
    consulta = {};
    consulta.idDeclarante = 512;
    consulta.idDeclaracion = QStringLiteral("RG-77");
    consulta.modalidadCarga = QStringLiteral("N");
}

// Runs after tests without a service too; resetting a pointer that is already empty does nothing.
void TestCargaImagenes::cleanup() {
    cajas.reset();
    e.reset();
    f.reset();
}

void TestCargaImagenes::guarda() {
    TDatDec d = qbxtest::datDecCompleta(1, 1);
    d.IdRegistro = QStringLiteral("RG-77");
    d.Caratula->idDeclarante = 512; // the configured customs user: no password prompt
    // The three label lines feed precargaDeEtiquetas: a date written day first, a colour that is
    // missing from the label's list, and a plain text value.
    d.SetDocumentos(
        {documento("001", "FAC-1", "FECHA FACTURA=04/03/2026\nCOLOR=AZUL\nPAIS=HN"), documento("002", "DVA-1")});
    d.Items[0].SetDocumentos({documento("DOC1", "REF-1")});
    const auto fila = f->dec->GuardaDeclaracion(d, kCero, 0, 0);
    QVERIFY(fila);
    // Reads the declaration back so that dec has the keys given by the store. The form saves
    // images with its documents and writes history rows under these keys.
    dec = *f->dec->LeeDeclaracion(fila->AnioId, fila->NroId, false, kCero, false);
}

// Makes the customs answer and its totals from the entries. A negative faltantes means the missing
// count is taken from the entries; a test passes its own number when the system's count should
// differ from what the rows say.
TConsCargaDocImagenesResp TestCargaImagenes::respuesta(QList<TItemDocCargaDocImagenes> entradas, int faltantes) {
    TConsCargaDocImagenesResp r;
    r.idDeclaracion = QStringLiteral("RG-77");
    r.modalidadCarga = QStringLiteral("N");
    r.cantidadImaDocsTotales = int(entradas.size());
    int n = 0, etiquetas = 0;
    for (const auto& x : entradas) {
        // The comparison adds 1 for true: entries marked S, N and N give three images in all and
        // two missing.
        n += x.indCargada == "N";
        etiquetas += int(x.Etiquetas.size());
    }
    r.cantidadImaDocsFaltantes = faltantes < 0 ? n : faltantes;
    r.cantidadImaEtiqTotales = etiquetas;
    // Labels are reported as missing whatever their own mark says, so three labels give a total of
    // 3 and 3 missing, the start of the sum in etiquetasEnviadas.
    r.cantidadImaEtiqFaltantes = etiquetas;
    r.Documentos = entradas;
    return r;
}

// The form works on the documents inside dec, as the address checks in formaDeclaracion prove. dec
// must therefore stay in place and must not be assigned again while the window exists.
std::unique_ptr<TfrmCargaDocumentosImagenes> TestCargaImagenes::ventana(const TConsCargaDocImagenesResp& r) {
    return std::make_unique<TfrmCargaDocumentosImagenes>(nullptr, dec, consulta, r, *f->dec,
                                                         qbxtest::catalogoDePrueba());
}

// ---- rules ----

void TestCargaImagenes::valorEtiqueta_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("valor");
    // When a value is refused there is nothing to store, so the last column is not compared in
    // those rows.
    QTest::addColumn<bool>("aceptado");
    QTest::addColumn<QString>("guardado");
    // Regional dates are read day first: 04/03/2026 is the fourth of March and is kept as
    // 2026-03-04, the same result as for the ISO form in the next row.
    QTest::newRow("fecha regional") << "FE1"
                                    << ""
                                    << "04/03/2026" << true << "2026-03-04";
    QTest::newRow("fecha ISO 8601") << "FE1"
                                    << ""
                                    << "2026-03-04" << true << "2026-03-04";
    // The pattern fits but the day does not exist, so the calendar is checked and the date does
    // not roll over into March.
    QTest::newRow("fecha imposible") << "FE1"
                                     << ""
                                     << "31/02/2026" << false << "";
    QTest::newRow("no es fecha") << "FE1"
                                 << ""
                                 << "mañana" << false << "";
    // The comparison ignores case, but what is kept is the text as typed and not the spelling of
    // the list.
    QTest::newRow("de la lista sin importar mayusculas") << "TLI"
                                                         << "ROJO;VERDE"
                                                         << "verde" << true << "verde";
    QTest::newRow("fuera de la lista") << "TLI"
                                       << "ROJO;VERDE"
                                       << "AZUL" << false << "";
    // The thousands separator is accepted and also kept: the function checks the number without
    // rewriting it.
    QTest::newRow("numero regional") << "NDM"
                                     << ""
                                     << "1,234.50" << true << "1,234.50";
    QTest::newRow("no es numero") << "NDM"
                                  << ""
                                  << "12a" << false << "";
    QTest::newRow("texto libre") << "TXT"
                                 << ""
                                 << "Lote 9" << true << "Lote 9";
    // Blanks alone are accepted for a date and stored as an empty value, which is how a label is
    // cleared.
    QTest::newRow("vacio limpia") << "FE1"
                                  << ""
                                  << "   " << true << "";
}

void TestCargaImagenes::valorEtiqueta() {
    QFETCH(QString, tipo);
    QFETCH(QString, lista);
    QFETCH(QString, valor);
    QFETCH(bool, aceptado);
    QFETCH(QString, guardado);
    // The result is optional: no value means refused, while an empty string is an accepted
    // clearing. The two must not be confused, so has_value() is compared first.
    const auto r = qbx::cargaimagenes::ValorEtiqueta(tipo, lista, valor);
    QCOMPARE(r.has_value(), aceptado);
    if (r)
        QCOMPARE(*r, guardado);
}

void TestCargaImagenes::faltantes_data() {
    QTest::addColumn<int>("accion");
    QTest::addColumn<int>("faltantes");
    QTest::addColumn<int>("esperado");
    // The columns are the action, the missing count before and the count after, with a fixed total
    // of 5. Action 1 uploads and takes one off, 3 to 2, stopping at 0; action 4 deletes and adds
    // one, 2 to 3, stopping at 5.
    QTest::newRow("carga baja uno") << 1 << 3 << 2;
    QTest::newRow("carga no baja de 0") << 1 << 0 << 0;
    QTest::newRow("borrar sube uno") << 4 << 2 << 3;
    QTest::newRow("borrar no pasa del total") << 4 << 5 << 5;
}

void TestCargaImagenes::faltantes() {
    QFETCH(int, accion);
    QFETCH(int, faltantes);
    QFETCH(int, esperado);
    QCOMPARE(qbx::cargaimagenes::FaltantesImagenes(accion, faltantes, 5), esperado);
}

// ---- the declaration form ----

void TestCargaImagenes::formaDeclaracion() {
    guarda();
    // Two of the entries match documents of the stored declaration, one in the header and one in
    // the item. The third, "009", has no local counterpart, so the form must make a document for
    // it.
    const auto w = ventana(respuesta(
        {entrada(0, "001", "FAC-1", "S"), entrada(1, "DOC1", "REF-1", "N"), entrada(1, "009", "NUEVO-9", "N")}));
    QCOMPARE(w->windowTitle(), QStringLiteral("Carga Imágenes y Asocia Etiquetas - RG-77 - N"));
    // One of the three entries is marked "S", so two are missing; no entry has labels, so both
    // label counts are 0.
    QCOMPARE(w->lblMensaje->text(),
             QStringLiteral("Imagenes totales: 3 faltantes: 2 -  Etiquetas totales: 0 faltantes: 0"));
    QCOMPARE(w->gridDocumentos->rowCount(), 3);
    QCOMPARE(w->gridDocumentos->horizontalHeaderItem(0)->text(), QStringLiteral("Nro. Item"));
    QCOMPARE(celda(w->gridDocumentos, 1, 0), QStringLiteral("1"));
    // "S" is a view button; "N" is text.
    QVERIFY(qobject_cast<QPushButton*>(w->gridDocumentos->cellWidget(0, 4)));
    QVERIFY(!w->gridDocumentos->cellWidget(1, 4));
    QCOMPARE(celda(w->gridDocumentos, 1, 4), QStringLiteral("N"));
    // Each row is tied to its local document; an entry without one gets a document of the form's.
    QCOMPARE(w->DocumentoDeFila(0), &dec.Documentos[0]);
    // Addresses are compared, not contents, to prove that the row edits the declaration's own
    // document and not a copy.
    QCOMPARE(w->DocumentoDeFila(1), &dec.Items[0].Documentos[0]);
    TDocumento* nuevo = w->DocumentoDeFila(2);
    QVERIFY(nuevo);
    QVERIFY(nuevo != &dec.Documentos[0] && nuevo != &dec.Documentos[1]);
    // The line number of the new document is the item number of its entry, 1, and its year comes
    // from the declaration.
    QCOMPARE(nuevo->NroLinea, 1);
    QCOMPARE(nuevo->AnioId, dec.AnioId);
    QCOMPARE(nuevo->presencia, QStringLiteral("-"));
    QCOMPARE(qobject_cast<QPushButton*>(w->gridDocumentos->cellWidget(2, 5))->text(), QStringLiteral("Agregar(0)"));
    QCOMPARE(w->gridDocumentos->currentRow(), 0);
    QVERIFY(!qbxtest::guardaCaptura(w.get(), QStringLiteral("frmCargaDocumentosImagenes")).isEmpty());
}

void TestCargaImagenes::precargaDeEtiquetas() {
    guarda();
    // The first label is empty, the second already has a value, and the third is empty with no
    // list. Each meets the local pair of the same description: FECHA FACTURA, COLOR and PAIS.
    const auto w = ventana(respuesta(
        {entrada(0, "001", "FAC-1", "N",
                 {etiqueta("E1", "FECHA FACTURA", "FE1", ""), etiqueta("E2", "COLOR", "TLI", "ROJO", "S", "ROJO;VERDE"),
                  etiqueta("E3", "PAIS", "TXT", "")})}));
    const QList<TItemEtiquetaCargaDocImagenes>& etq = w->Entradas()[0].Etiquetas;
    QCOMPARE(etq[0].refEtiqueta, QStringLiteral("2026-03-04")); // a regional date, kept year first
    QCOMPARE(etq[1].refEtiqueta, QStringLiteral("ROJO"));       // AZUL is not in the list
    QCOMPARE(etq[2].refEtiqueta, QStringLiteral("HN"));
    // The first row is selected when the form opens, so the label grid already shows that
    // document's labels without a click.
    QCOMPARE(w->lblEtiquetas->text(), QStringLiteral("  Etiquetas - 001 - Documento 001"));
    QCOMPARE(w->gridEtiquetas->rowCount(), 3);
    // Column 3 of the label grid is the value and column 2 the loaded mark, which the later tests
    // also rely on.
    QCOMPARE(celda(w->gridEtiquetas, 0, 3), QStringLiteral("2026-03-04"));
    QCOMPARE(celda(w->gridEtiquetas, 1, 2), QStringLiteral("S"));
}

void TestCargaImagenes::nadaQueEnviar_data() {
    QTest::addColumn<int>("accion");
    QTest::addColumn<QString>("segunda"); // the second row's "Cargada"; it is the one selected
    // Action 1 takes the rows that are not loaded, and here both are marked "S".
    QTest::newRow("imagenes: todo cargado") << 1 << "S";
    // Action 2 looks at the marks of the labels and not of the images, so the second row's "N"
    // does not make it a candidate.
    QTest::newRow("etiquetas: todas cargadas") << 2 << "N";
    // Action 4 works on the selected rows that are loaded; the first row is loaded but not
    // selected, and the second is selected but not loaded.
    QTest::newRow("borrar: la seleccionada no esta cargada") << 4 << "N";
}

void TestCargaImagenes::nadaQueEnviar() {
    QFETCH(int, accion);
    QFETCH(QString, segunda);
    guarda();
    const auto w = ventana(respuesta({entrada(0, "001", "FAC-1", "S", {etiqueta("E1", "X", "TXT", "v", "S")}),
                                      entrada(0, "002", "DVA-1", segunda, {etiqueta("E1", "X", "TXT", "v", "S")})}));
    w->gridDocumentos->selectRow(1);
    cajas->answer(QMessageBox::Yes);
    w->EjecutaCargaImagenes(accion);
    // Index 1 is used because the confirmation is the first box: the form asks, then looks for
    // candidates, and only then says that there are none.
    QCOMPARE(cajasDe(*cajas).value(1), QStringLiteral("Error|No hay documentos por procesar."));
    QVERIFY(e->Operaciones().isEmpty());
}

void TestCargaImagenes::validacion_data() {
    QTest::addColumn<int>("accion");
    QTest::addColumn<QStringList>("lineas");
    // The image upload complains about the missing image alone; the blank label of the same entry
    // is not its concern.
    QTest::newRow("imagen que falta") << 1
                                      << QStringList{"|ERROR: Debe cargar imagen. Documento = 002. Referencia = DVA-1"};
    // The unloaded "Lote" makes the document a candidate. All its labels are then checked, so the
    // two blanks in "Peso" count as no value even though that label is marked as loaded.
    QTest::newRow("etiqueta sin valor, aunque cargada")
        << 2
        << QStringList{"|ERROR: No se ha asignado valor a la etiqueta. Item = 0. Documento = 002. Referencia = "
                       "DVA-1. Etiqueta = Peso."};
}

void TestCargaImagenes::validacion() {
    QFETCH(int, accion);
    QFETCH(QStringList, lineas);
    guarda();
    const auto w = ventana(
        respuesta({entrada(0, "002", "DVA-1", "N",
                           {etiqueta("E1", "Lote", "TXT", "L1", "N"), etiqueta("E2", "Peso", "TXT", "  ", "S")})}));
    QStringList filas;
    const auto vigia = alAbrirse<TfrmErrores>([&](TfrmErrores* d) { filas = filasDeLista(d); });
    cajas->answer(QMessageBox::Yes);
    w->EjecutaCargaImagenes(accion);
    QCOMPARE(filas, lineas);
    // The check comes before the sending, so not even the valid part of the entry may have reached
    // the service.
    QVERIFY(e->Operaciones().isEmpty());
}

void TestCargaImagenes::cargaImagenes() {
    guarda();
    auto r =
        respuesta({entrada(0, "001", "FAC-1", "N"), entrada(0, "002", "DVA-1", "S"), entrada(1, "DOC1", "REF-1", "N")},
                  1); // the customs system counts one missing: two uploads must not go below 0
    const auto w = ventana(r);
    // Rows 0 and 2 get images and row 1 is already loaded, so exactly two uploads must follow,
    // each with a single document.
    w->CambiaImagenesFila(0, contenedor({"pagina-1", "pagina-2"}), 2);
    w->CambiaImagenesFila(2, contenedor({"unica"}), 1);
    // An empty JSON object carries no errors, and the form takes it as acceptance of an upload.
    e->Guion("CargaDocumentosImagenes", {Respuesta::Valor(QStringLiteral("{ }"))});
    e->Guion("ConsultaCargaDocumentosImagenes", {Respuesta::Valor(QStringLiteral("{ }"))});
    cajas->answer(QMessageBox::Yes);
    w->EjecutaCargaImagenes(1);

    const QList<QJsonObject> envios = e->Peticiones("CargaDocumentosImagenes");
    QCOMPARE(envios.size(), 2);
    const QJsonObject primero = json(envios[0]);
    // The mode sent is the mode of the answer, "N", followed by the digit of the action, 1.
    QCOMPARE(primero.value("modalidadCarga").toString(), QStringLiteral("N1"));
    QCOMPARE(primero.value("idDeclaracion").toString(), QStringLiteral("RG-77"));
    const QJsonObject doc0 = primero.value("Documentos").toArray().at(0).toObject();
    QCOMPARE(doc0.value("codDocumento").toString(), QStringLiteral("001"));
    QCOMPARE(doc0.value("referKey").toString(), QStringLiteral("K-FAC-1"));
    QCOMPARE(doc0.value("urlUpload").toString(), QStringLiteral("https://aduana.example/up/FAC-1"));
    // The two images of the container travel separately in the document's list, so the container
    // is unpacked before sending.
    QCOMPARE(doc0.value("Imagenes").toArray().size(), 2);
    const QJsonObject doc1 = json(envios[1]).value("Documentos").toArray().at(0).toObject();
    QCOMPARE(doc1.value("nroItem").toInt(), 1);
    QCOMPARE(doc1.value("codDocumento").toString(), QStringLiteral("DOC1"));
    QCOMPARE(doc1.value("Imagenes").toArray().size(), 1);
    // The follow-up query asks again in the answer's mode.
    QCOMPARE(json(e->Peticiones("ConsultaCargaDocumentosImagenes").value(0)).value("modalidadCarga").toString(),
             QStringLiteral("N"));

    // Each accepted document is marked; the count stops at 0.
    QCOMPARE(w->Entradas()[0].indCargada, QStringLiteral("S"));
    QCOMPARE(w->Entradas()[2].indCargada, QStringLiteral("S"));
    // Two uploads would take the reported 1 down to -1, so the count has to stop at 0.
    QCOMPARE(w->FaltantesImagenes(), 0);
    // An accepted upload turns the "N" text in column 4 into the button for viewing, without a
    // refresh.
    QVERIFY(qobject_cast<QPushButton*>(w->gridDocumentos->cellWidget(2, 4)));
    QCOMPARE(cajasDe(*cajas).last(), QStringLiteral("Información|Proceso realizado con éxito."));
    // The images were stored with the documents.
    const auto leido = f->dec->LeeDocumento(*w->DocumentoDeFila(0));
    QVERIFY(leido);
    // Read from the store and not from the form, which shows that the images survive closing the
    // window.
    QCOMPARE(imagenes(leido->Imagen), (QList<QByteArray>{"pagina-1", "pagina-2"}));
}

void TestCargaImagenes::rechazoParaEnElPrimero() {
    guarda();
    const auto w = ventana(respuesta(
        {entrada(0, "001", "FAC-1", "N"), entrada(0, "002", "DVA-1", "N"), entrada(1, "DOC1", "REF-1", "N")}));
    for (int fila = 0; fila < 3; ++fila)
        w->CambiaImagenesFila(fila, contenedor({"img"}), 1);
    // The first document is accepted and the second refused. The third has an image too, so it is
    // the refusal, and not a lack of work, that keeps it from being sent.
    e->Guion("CargaDocumentosImagenes",
             {Respuesta::Valor(QStringLiteral("{ }")), Respuesta::Valor(respuestaError("IMG-4", "Imagen ilegible"))});
    QStringList filas;
    const auto vigia = alAbrirse<TfrmErrores>([&](TfrmErrores* d) { filas = filasDeLista(d); });
    cajas->answer(QMessageBox::Yes);
    w->EjecutaCargaImagenes(1);

    QCOMPARE(e->Peticiones("CargaDocumentosImagenes").size(), 2);
    // The query that follows a complete upload must not be made when the run stops at an error.
    QVERIFY(!e->Operaciones().contains("ConsultaCargaDocumentosImagenes"));
    QCOMPARE(filas, QStringList{"IMG-4|Imagen ilegible"});
    // What was accepted before the refusal stays marked, and the rest keeps its "N", so a second
    // run goes on from there.
    QCOMPARE(w->Entradas()[0].indCargada, QStringLiteral("S"));
    QCOMPARE(w->Entradas()[1].indCargada, QStringLiteral("N"));
    QCOMPARE(w->Entradas()[2].indCargada, QStringLiteral("N"));
    // Three were missing and one upload was accepted, which leaves two.
    QCOMPARE(w->FaltantesImagenes(), 2);
    QVERIFY(w->lblMensaje->text().startsWith(QStringLiteral("Imagenes totales: 3 faltantes: 2")));
    QCOMPARE(historico(*f, dec, QStringLiteral("Carga Imágenes presenta errores."), QStringLiteral("ACCION")),
             QStringLiteral("CARGA IMÁGENES"));
    QCOMPARE(historico(*f, dec, QStringLiteral("Carga Imágenes presenta errores."), QStringLiteral("NROTRANS")),
             QStringLiteral("661"));
}

void TestCargaImagenes::etiquetasEnviadas() {
    guarda();
    // The first document has its only label loaded and is skipped. The second has one loaded label
    // and one that is not, which is enough for the whole document to be sent.
    const auto w = ventana(
        respuesta({entrada(0, "002", "DVA-1", "S", {etiqueta("E1", "Lote", "TXT", "L1", "S")}),
                   entrada(1, "DOC1", "REF-1", "S",
                           {etiqueta("E1", "Lote", "TXT", "L2", "N"), etiqueta("E2", "Peso", "NDM", "12.5", "S")})}));
    e->Guion("CargaDocumentosImagenes", {Respuesta::Valor(QStringLiteral("{ }"))});
    e->Guion("ConsultaCargaDocumentosImagenes", {Respuesta::Valor(QStringLiteral("{ }"))});
    cajas->answer(QMessageBox::Yes);
    w->EjecutaCargaImagenes(2);
    const QList<QJsonObject> envios = e->Peticiones("CargaDocumentosImagenes");
    QCOMPARE(envios.size(), 1);
    const QJsonObject carga = json(envios[0]);
    QCOMPARE(carga.value("modalidadCarga").toString(), QStringLiteral("N2"));
    const QJsonObject doc = carga.value("Documentos").toArray().at(0).toObject();
    QCOMPARE(doc.value("codDocumento").toString(), QStringLiteral("DOC1"));
    // The label action sends no images, even though the document is listed with its key.
    QCOMPARE(doc.value("Imagenes").toArray().size(), 0);
    const QJsonArray etq = doc.value("Etiquetas").toArray();
    // Both labels go, including the one already loaded: the document's labels are sent as a set
    // and not one by one.
    QCOMPARE(etq.size(), 2);
    QCOMPARE(etq.at(1).toObject().value("refEtiqueta").toString(), QStringLiteral("12.5"));
    // Accepted: every label of the entry is loaded and the missing labels drop by their number.
    QCOMPARE(w->Entradas()[1].Etiquetas[0].indCargada, QStringLiteral("S"));
    // The count started at 3 and drops by the two labels sent, not by the one that was unloaded,
    // so 1 is left.
    QVERIFY(w->lblMensaje->text().endsWith(QStringLiteral("Etiquetas totales: 3 faltantes: 1")));
}

void TestCargaImagenes::borrarSeleccionados() {
    guarda();
    // Two documents are loaded but one row is selected, so the request must name DVA-1 alone. The
    // missing count starts at 0, passed by hand, to make the increase visible.
    const auto w = ventana(respuesta(
        {entrada(0, "001", "FAC-1", "S"), entrada(0, "002", "DVA-1", "S"), entrada(1, "DOC1", "REF-1", "N")}, 0));
    w->gridDocumentos->selectRow(1);
    e->Guion("CargaDocumentosImagenes", {Respuesta::Valor(QStringLiteral("{ }"))});
    e->Guion("ConsultaCargaDocumentosImagenes", {Respuesta::Valor(QStringLiteral("{ }"))});
    cajas->answer(QMessageBox::Yes);
    w->EjecutaCargaImagenes(4);
    const QList<QJsonObject> envios = e->Peticiones("CargaDocumentosImagenes");
    QCOMPARE(envios.size(), 1);
    QCOMPARE(json(envios[0]).value("modalidadCarga").toString(), QStringLiteral("N4"));
    QCOMPARE(json(envios[0]).value("Documentos").toArray().at(0).toObject().value("referencia").toString(),
             QStringLiteral("DVA-1"));
    QCOMPARE(w->Entradas()[1].indCargada, QStringLiteral("N"));
    QVERIFY(!w->gridDocumentos->cellWidget(1, 4));
    // Deleting makes the image missing again, so the count goes from 0 to 1, the opposite of an
    // upload.
    QCOMPARE(w->FaltantesImagenes(), 1);
    // The selection is dropped afterwards, so repeating the action does not hit the same row by
    // mistake.
    QVERIFY(w->gridDocumentos->selectedItems().isEmpty());
}

void TestCargaImagenes::registrar() {
    guarda();
    const auto w = ventana(respuesta({entrada(0, "001", "FAC-1", "S")}));
    w->show();
    TRespuestaDec r;
    r.Settexto(QStringLiteral("Carga registrada"));
    // The confirmed counts, 4 and 6, differ from the single entry of the form, which proves that
    // the dialog shows the service's numbers and not local ones.
    TCargaDocAsociaEtiquetasResp c;
    c.idDeclaracion = QStringLiteral("RG-77");
    c.imgConfirmadas = 4;
    c.etiConfirmadas = 6;
    r.CargaDocAsociaEtiquetasResp = c;
    e->Guion("CargaDocumentosImagenes", {Respuesta::Valor(r.ToJSON())});
    QStringList visto;
    const auto vigia = alAbrirse<TfrmRespCargaDocumentosImagenes>([&](TfrmRespCargaDocumentosImagenes* d) {
        visto << d->windowTitle() << d->lblUsuarioDuxel->text() << d->lblTituloId->text() << d->lblId->text()
              << d->lblImagenes->text() << d->lblEtiquetas->text() << d->lblMensaje->text();
        // isHidden() is used because it tells whether the label itself was hidden; for a manifest
        // the same label must be hidden.
        QVERIFY(!d->lblEtiquetas->isHidden());
        QVERIFY(!qbxtest::guardaCaptura(d, QStringLiteral("frmRespCargaDocumentosImagenes")).isEmpty());
        d->accept();
    });
    cajas->answer(QMessageBox::Yes);
    w->EjecutaCargaImagenes(3);
    const QList<QJsonObject> envios = e->Peticiones("CargaDocumentosImagenes");
    QCOMPARE(envios.size(), 1);
    QCOMPARE(json(envios[0]).value("modalidadCarga").toString(), QStringLiteral("N3"));
    // Registering closes the upload as a whole, so it sends the identifier and the mode "N3"
    // without any document.
    QVERIFY(json(envios[0]).value("Documentos").toArray().isEmpty());
    QCOMPARE(visto, (QStringList{"Carga de Imágenes de Documentos", "512", "ID Declaración", "RG-77", "4", "6",
                                 "Carga registrada"}));
    // Success closes the form as accepted, so its caller can tell it from a cancelled one.
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QVERIFY(!w->isVisible());
    QCOMPARE(historico(*f, dec, QStringLiteral("Se registró la carga de las imágenes/etiquetas con éxito.")),
             QStringLiteral("1"));
    // Only the question of the action: closing asked nothing.
    QCOMPARE(cajas->shown().size(), 1);
}

void TestCargaImagenes::edicionEtiqueta_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<QString>("despues");
    QTest::addColumn<QString>("cargada");
    // A changed value is no longer what the customs system has, so the mark goes back to "N" and
    // the label will be sent again.
    QTest::newRow("fecha nueva") << "FE1"
                                 << "2026-01-01"
                                 << "2026-04-05"
                                 << "2026-04-05"
                                 << "N";
    // A refused date leaves both the old value and its mark, so a typing mistake loses nothing.
    QTest::newRow("fecha ilegible no cambia") << "FE1"
                                              << "2026-01-01"
                                              << "ayer"
                                              << "2026-01-01"
                                              << "S";
    // ValorEtiqueta accepts an empty date, but editing the grid does not clear one: the old value
    // stays here.
    QTest::newRow("fecha vacia no cambia") << "FE1"
                                           << "2026-01-01"
                                           << ""
                                           << "2026-01-01"
                                           << "S";
    // The value is trimmed before it is kept, so "  B  " is stored as "B".
    QTest::newRow("texto recortado") << "TXT"
                                     << "A"
                                     << "  B  "
                                     << "B"
                                     << "N";
    // The trimmed text is compared with the old value: " A" becomes "A", nothing has changed, and
    // the label stays loaded.
    QTest::newRow("mismo valor sigue cargada") << "TXT"
                                               << "A"
                                               << " A"
                                               << "A"
                                               << "S";
}

void TestCargaImagenes::edicionEtiqueta() {
    QFETCH(QString, tipo);
    QFETCH(QString, antes);
    QFETCH(QString, escrito);
    QFETCH(QString, despues);
    QFETCH(QString, cargada);
    guarda();
    const auto w = ventana(respuesta({entrada(0, "002", "DVA-1", "S", {etiqueta("E1", "Uno", tipo, antes, "S")})}));
    // Row 0 of the label grid belongs to the document selected in the other grid, here the only
    // one.
    w->AplicaValorEtiqueta(0, escrito);
    QCOMPARE(w->Entradas()[0].Etiquetas[0].refEtiqueta, despues);
    QCOMPARE(w->Entradas()[0].Etiquetas[0].indCargada, cargada);
    // The grid must show the same as the entry, also when the edit was refused and the typed text
    // has to give way to the old value.
    QCOMPARE(celda(w->gridEtiquetas, 0, 3), despues);
    QCOMPARE(celda(w->gridEtiquetas, 0, 2), cargada);
}

void TestCargaImagenes::cambioDeImagenesQuitaVer() {
    guarda();
    const auto w = ventana(respuesta({entrada(0, "002", "DVA-1", "S")}));
    QVERIFY(w->gridDocumentos->cellWidget(0, 4));
    // New images make the copy held by the customs system out of date, so the row returns to "N"
    // and loses its view button until it is uploaded again.
    w->CambiaImagenesFila(0, contenedor({"a", "b", "c"}), 3);
    QVERIFY(!w->gridDocumentos->cellWidget(0, 4));
    QCOMPARE(celda(w->gridDocumentos, 0, 4), QStringLiteral("N"));
    QCOMPARE(qobject_cast<QPushButton*>(w->gridDocumentos->cellWidget(0, 5))->text(), QStringLiteral("Agregar(3)"));
    // The change is saved at once, before any upload, so the images are in the store although
    // nothing was sent.
    QCOMPARE(imagenes(f->dec->LeeDocumento(*w->DocumentoDeFila(0))->Imagen), (QList<QByteArray>{"a", "b", "c"}));
}

void TestCargaImagenes::cargaCarpeta() {
    guarda();
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    // The load is given "lote" only. One file lies in it, one beside it and one in a folder below
    // it, so the references with path parts have real files they could reach.
    QDir(raiz.path()).mkpath("lote/sub");
    const QString carpeta = raiz.filePath("lote");
    auto escribe = [](const QString& ruta, const QByteArray& bytes) {
        QFile a(ruta);
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write(bytes);
    };
    escribe(carpeta + "/FAC-1.pdf", "%PDF-factura");
    escribe(raiz.filePath("secreto.pdf"), "%PDF-fuera-de-la-carpeta");
    escribe(carpeta + "/sub/x.pdf", "%PDF-subcarpeta");
    // A file is looked for by the document's reference plus ".pdf". Joined to the folder,
    // "../secreto" and "sub/x" would name existing files outside or below it, while "DVA-1" has no
    // file at all.
    const auto w = ventana(respuesta({entrada(0, "001", "FAC-1", "S"), entrada(0, "005", "../secreto", "N"),
                                      entrada(0, "006", "sub/x", "N"), entrada(0, "002", "DVA-1", "N")}));
    w->CargaImagenesCarpeta(carpeta);
    // The number in parentheses counts the documents that got an image: FAC-1 alone.
    QCOMPARE(cajasDe(*cajas), QStringList{"Información|Carpeta procesada, Verifique imágenes(1)."});
    QCOMPARE(w->DocumentoDeFila(0)->CantImagenes, 1);
    QCOMPARE(imagenes(w->DocumentoDeFila(0)->Imagen), QList<QByteArray>{"%PDF-factura"});
    // The entry came as loaded; taking a new image from the folder marks it for upload again, as a
    // change by hand does.
    QCOMPARE(w->Entradas()[0].indCargada, QStringLiteral("N"));
    // Rows 1 and 2 have path parts in their references and row 3 has no file, and all three must
    // be left with no image.
    for (int fila = 1; fila < 4; ++fila) {
        QVERIFY(w->DocumentoDeFila(fila)->Imagen.isEmpty());
        QCOMPARE(w->DocumentoDeFila(fila)->CantImagenes, 0);
    }
    QCOMPARE(imagenes(f->dec->LeeDocumento(*w->DocumentoDeFila(0))->Imagen), QList<QByteArray>{"%PDF-factura"});
}

void TestCargaImagenes::cargaCarpetaSinArchivos() {
    guarda();
    QTemporaryDir vacia;
    const auto w = ventana(respuesta({entrada(0, "001", "FAC-1", "S")}));
    // With no file to use, the load reports an error and touches nothing: the mark stays "S" and
    // no image is set.
    w->CargaImagenesCarpeta(vacia.path());
    QCOMPARE(cajasDe(*cajas), QStringList{"Error|No se encontraron archivos válidos para procesar."});
    QCOMPARE(w->Entradas()[0].indCargada, QStringLiteral("S"));
    QVERIFY(w->DocumentoDeFila(0)->Imagen.isEmpty());
}

void TestCargaImagenes::comandosEnBloque() {
    guarda();
    const auto w = ventana(respuesta({entrada(0, "001", "FAC-1", "S", {etiqueta("E1", "Lote", "TXT", "", "S")}),
                                      entrada(0, "002", "DVA-1", "S", {etiqueta("E1", "Lote", "TXT", "", "S")}),
                                      entrada(1, "DOC1", "REF-1", "S", {etiqueta("E1", "Lote", "TXT", "", "S")})}));
    // The commands wait for more than one selected row.
    w->gridDocumentos->selectRow(0);
    // The commands are switched on or off when the menu is about to show. The signal is sent by
    // hand so that no menu has to open, and it has to be sent again after each change of
    // selection.
    emit w->popDocumentos->aboutToShow();
    QVERIFY(!w->AsignarEtiquetas1->isEnabled());
    w->SeleccionarTodos1->trigger();
    emit w->popDocumentos->aboutToShow();
    QVERIFY(w->AsignarEtiquetas1->isEnabled());
    QVERIFY(w->LimpiarImagenes1->isEnabled());

    // A kind applies to its rows, no kind to every selected row.
    w->AsignaEtiqueta(QStringLiteral("002"), QStringLiteral("E1"), QStringLiteral("L-9"));
    // Three rows are selected, but the kind "002" limits the change to the second, so the first
    // keeps its empty value.
    QCOMPARE(w->Entradas()[0].Etiquetas[0].refEtiqueta, QString());
    QCOMPARE(w->Entradas()[1].Etiquetas[0].refEtiqueta, QStringLiteral("L-9"));
    // The bulk assignment leaves the mark alone, unlike an edit in the grid, which would turn it
    // to "N".
    QCOMPARE(w->Entradas()[1].Etiquetas[0].indCargada, QStringLiteral("S"));
    w->LimpiaEtiqueta(QString(), QStringLiteral("E1"));
    // With an empty kind the clearing reaches the three selected rows, and unlike the assignment
    // it does reset the mark.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(w->Entradas()[i].Etiquetas[0].refEtiqueta, QString());
        QCOMPARE(w->Entradas()[i].Etiquetas[0].indCargada, QStringLiteral("N"));
    }
    w->AsignaImagenes(QString(), contenedor({"x", "y"}), 2);
    QCOMPARE(w->DocumentoDeFila(2)->CantImagenes, 2);
    QCOMPARE(w->Entradas()[2].indCargada, QStringLiteral("S")); // unchanged by the bulk command

    // "Limpiar imágenes" through the kind chooser.
    const auto vigia = alAbrirse<TfrmEzInputCombo2>([](TfrmEzInputCombo2* d) {
        // A failed check here returns from the lambda before accept(), so the checks come first
        // and the dialog is accepted only if they hold.
        QCOMPARE(d->windowTitle(), QStringLiteral("Seleccione nuevo valor"));
        QCOMPARE(d->lblValueName->text(), QStringLiteral("Documento:"));
        QCOMPARE(d->cbCombo->currentIndex(), 0); // the blank row: every selected row
        d->accept();
    });
    // The chooser comes first and the confirmation after it; this answer is for the confirmation.
    cajas->answer(QMessageBox::Yes);
    w->LimpiarImagenes1->trigger();
    QCOMPARE(cajas->shown().last().titulo,
             QStringLiteral("Confirme eliminar imagenes de los documentos seleccionados"));
    QCOMPARE(cajas->shown().last().icono, QMessageBox::Information);
    // Accepting the blank kind removes the two images given before from each selected row, and the
    // button text goes back to a count of 0.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(w->DocumentoDeFila(i)->CantImagenes, 0);
    QCOMPARE(qobject_cast<QPushButton*>(w->gridDocumentos->cellWidget(2, 5))->text(), QStringLiteral("Agregar(0)"));
}

void TestCargaImagenes::actualizar() {
    guarda();
    const auto w = ventana(respuesta({entrada(0, "001", "FAC-1", "N")}));
    TRespuestaDec r;
    // The refreshed answer differs in both ways that matter: the known document is now loaded and
    // a second one has appeared.
    r.ConsCargaDocImagenesResp = respuesta({entrada(0, "001", "FAC-1", "S"), entrada(0, "002", "DVA-1", "N")});
    e->Guion("ConsultaCargaDocumentosImagenes", {Respuesta::Valor(r.ToJSON())});
    w->btnActualizarClick();
    const QJsonObject enviada = json(e->Peticiones("ConsultaCargaDocumentosImagenes").value(0));
    QCOMPARE(enviada.value("idDeclaracion").toString(), QStringLiteral("RG-77"));
    QCOMPARE(enviada.value("modalidadCarga").toString(), QStringLiteral("N"));
    QCOMPARE(w->gridDocumentos->rowCount(), 2);
    QCOMPARE(w->Entradas()[0].indCargada, QStringLiteral("S"));
    // A successful refresh replaces the rows silently, without a question or a notice.
    QVERIFY(cajas->shown().isEmpty());
}

void TestCargaImagenes::actualizarSinRespuesta() {
    guarda();
    const auto w = ventana(respuesta({entrada(0, "001", "FAC-1", "N")}));
    // The same empty object that counts as acceptance of an upload is an error here, because a
    // refresh needs the list of documents in the answer.
    e->Guion("ConsultaCargaDocumentosImagenes", {Respuesta::Valor(QStringLiteral("{ }"))});
    w->btnActualizarClick();
    QCOMPARE(cajasDe(*cajas), QStringList{"ERROR|ERROR: Respuesta no valida."});
    // The rows on screen stay when the refresh fails, so the clerk does not lose what was being
    // worked on.
    QCOMPARE(w->gridDocumentos->rowCount(), 1);
}

void TestCargaImagenes::cerrar() {
    guarda();
    const auto w = ventana(respuesta({entrada(0, "001", "FAC-1", "N")}));
    w->show();
    // No answer is queued yet, so the question counts as answered No and the form stays open.
    w->btnCancelar->click(); // No
    QVERIFY(w->isVisible());
    cajas->answer(QMessageBox::Yes);
    // Escape must ask the same question as the button; this time the queued Yes lets the form
    // close.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QCOMPARE(cajasDe(*cajas).value(0),
             QStringLiteral("CONFIRMAR|¿Está seguro(a) de cancelar proceso de carga de imágenes/etiquetas?"));
}

void TestCargaImagenes::manifiesto() {
    // This test skips the usual setup, so it makes the manifest store here. Being the first local,
    // it is destroyed after the form that uses it.
    qbxtest::PluvexManFixture m;
    configuraServicio(qbxtest::globalesDePrueba());
    TDatMan man = qbxtest::datManCompleto(1);
    const auto fila = m.man->GuardaManifiesto(man, kCero, 0, 0);
    QVERIFY(fila);
    // Read back for the same reason as in guarda(): the history row checked at the end is written
    // for a stored manifest.
    man = *m.man->LeeManifiesto(fila->AnioId, fila->NroId, true, kCero);
    TConsCargaManImagenes consultaMan;
    consultaMan.idManifiesto = QStringLiteral("MAN-1");
    consultaMan.motivoCarga = QStringLiteral("CDT");
    TConsCargaManImagenesResp r;
    r.idDeclarante = 512;
    r.manifiesto = QStringLiteral("MAN-1");
    r.motivoCarga = QStringLiteral("CDT");
    r.cantidadImaDocsTotales = 1;
    r.cantidadImaDocsFaltantes = 1;
    TItemDocCargaDocImagenes titulo = entrada(0, "T01", "TIT-9", "N");
    // In the manifest form the first column shows the title number, so the entry gets a real one
    // in place of the dash.
    titulo.nroTitulo = QStringLiteral("TIT-9");
    r.Documentos = {titulo};
    TfrmCargaDocumentosImagenes w(nullptr, man, QStringLiteral("TIT-9"), QStringLiteral("CDT"), consultaMan, r, *m.man,
                                  qbxtest::catalogoDePrueba());
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Carga Imágenes - MAN-1 - CDT"));
    QCOMPARE(w.lblMensaje->text(), QStringLiteral("Imagenes totales: 1 faltantes: 1"));
    QCOMPARE(w.gridDocumentos->horizontalHeaderItem(0)->text(), QStringLiteral("Nro. Título"));
    QCOMPARE(celda(w.gridDocumentos, 0, 0), QStringLiteral("TIT-9"));
    // Labels belong to declarations. The manifest form hides their panel and their command, and
    // its message leaves out the label counts.
    QVERIFY(!w.pnlEtiquetas->isVisible());
    QVERIFY(!w.CargarEtiquetas1->isVisible());
    // The documents grid keeps Qt's default policy, so it has no custom menu for the bulk
    // commands.
    QCOMPARE(w.gridDocumentos->contextMenuPolicy(), Qt::DefaultContextMenu);
    QVERIFY(!qbxtest::guardaCaptura(&w, QStringLiteral("frmCargaDocumentosImagenesManifiesto")).isEmpty());

    TRespuestaDec resp;
    TCargaDocAsociaEtiquetasResp c;
    // The answer names a manifest and no declaration, and from this the result dialog must choose
    // the caption "Id Manifiesto" and hide its line about labels.
    c.Manifiesto = QStringLiteral("MAN-1");
    c.imgConfirmadas = 1;
    resp.CargaDocAsociaEtiquetasResp = c;
    e->Guion("CargaDocumentosImagenes", {Respuesta::Valor(resp.ToJSON())});
    QStringList visto;
    const auto vigia = alAbrirse<TfrmRespCargaDocumentosImagenes>([&](TfrmRespCargaDocumentosImagenes* d) {
        visto << d->lblUsuarioDuxel->text() << d->lblTituloId->text() << d->lblId->text();
        QVERIFY(d->lblEtiquetas->isHidden());
        d->accept();
    });
    cajas->answer(QMessageBox::Yes);
    w.EjecutaCargaImagenes(3);
    QCOMPARE(cajasDe(*cajas).value(0),
             QStringLiteral("Finalizar(registrar) carga de imágenes/etiquetas|¿Está seguro(a) que desea asociar las "
                            "imágenes cargadas?"));
    const QJsonObject enviada = json(e->Peticiones("CargaDocumentosImagenes").value(0));
    // The digit is added to the reason of the load, so "CDT" and action 3 give "CDT3", just as "N"
    // gives "N3" for a declaration.
    QCOMPARE(enviada.value("modalidadCarga").toString(), QStringLiteral("CDT3"));
    QCOMPARE(enviada.value("Manifiesto").toString(), QStringLiteral("MAN-1"));
    // The field for the declaration must be empty or absent; both read as an empty string here.
    QCOMPARE(enviada.value("idDeclaracion").toString(), QString());
    QCOMPARE(visto, (QStringList{"512", "Id Manifiesto", "MAN-1"}));
    QVERIFY(!w.isVisible());
    QCOMPARE(m.consulta(QStringLiteral("SELECT COUNT(*) FROM DATMANH WHERE DESCRICPION = '%1'")
                            .arg(QStringLiteral("Se registró la carga de las imágenes/etiquetas con éxito."))),
             QStringLiteral("1"));
}

// ---- the small dialogs ----

void TestCargaImagenes::preCarga() {
    TfrmPreCargaDocumentosImagenes d(nullptr, false);
    QCOMPARE(d.windowTitle(), QStringLiteral("Carga de Imágenes/Etiquetas"));
    QCOMPARE(d.cbModalidaCarga->count(), 3);
    QCOMPARE(d.Modalidad(), QStringLiteral("N"));
    QCOMPARE(d.cbModalidaCarga->currentText(),
             QStringLiteral("NORMAL, ASOCIACION A DECLARACION O SOLICITUD  RECTIFICACION "));
    QVERIFY(!d.edIDDeclaracion->isHidden());
    QVERIFY(d.cbTitulos->isHidden());
    QVERIFY(!qbxtest::guardaCaptura(&d, QStringLiteral("frmPreCargaDocumentosImagenes")).isEmpty());

    // The second argument turns the same dialog to manifests: other captions, the list of titles
    // in place of the identifier field, and other modes.
    TfrmPreCargaDocumentosImagenes m(nullptr, true);
    QCOMPARE(m.lblRTN->text(), QStringLiteral("Manifiesto"));
    QCOMPARE(m.lblIDDeclaracion->text(), QStringLiteral("Título"));
    QVERIFY(m.edIDDeclaracion->isHidden());
    QVERIFY(!m.cbTitulos->isHidden());
    QStringList modos;
    for (int i = 0; i < m.cbModalidaCarga->count(); ++i)
        modos << m.cbModalidaCarga->Codigo(i);
    // The codes are compared in order, because the steps below choose the modes by position: 0 is
    // "CDM" and 1 is "CDT".
    QCOMPARE(modos, (QStringList{"CDM", "CDT", "RDT"}));
    m.cbTitulos->addItems({QString(), "HBL-1", "HBL-2"});
    // A mode for a single title has to unlock the list, so that a title can be chosen before the
    // mode is changed back.
    m.cbModalidaCarga->setCurrentIndex(1);
    QVERIFY(m.cbTitulos->isEnabled());
    m.cbTitulos->setCurrentIndex(2);
    m.cbModalidaCarga->setCurrentIndex(0); // the whole manifest: first title, list locked
    QCOMPARE(m.cbTitulos->currentIndex(), 0);
    QVERIFY(!m.cbTitulos->isEnabled());
    QCOMPARE(m.Modalidad(), QStringLiteral("CDM"));
}

void TestCargaImagenes::asocDecTit_data() {
    QTest::addColumn<QString>("manifiesto");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("aceptar");
    // The manifest has 17 characters: five letters, eleven digits and a final letter. The blank
    // that the test adds behind it does not spoil it.
    QTest::newRow("17 y titulo") << "MANIF12345678901A"
                                 << "HBL-1" << true;
    // This one has 16 characters, and the added blank makes 17. It must be refused, so the length
    // is taken after trimming.
    QTest::newRow("17 con blancos al final") << "MANIF12345678901"
                                             << "HBL-1" << false;
    // A title of blanks alone counts as missing, even with a valid manifest.
    QTest::newRow("sin titulo") << "MANIF12345678901A"
                                << "   " << false;
    QTest::newRow("corto") << "MAN"
                           << "HBL-1" << false;
}

void TestCargaImagenes::asocDecTit() {
    QFETCH(QString, manifiesto);
    QFETCH(QString, titulo);
    QFETCH(bool, aceptar);
    TfrmAsocDecTit d;
    QCOMPARE(d.windowTitle(), QStringLiteral(" Asociar Declaración con Título de Transporte"));
    QVERIFY(!d.btnAceptar->isEnabled());
    QVERIFY(d.edIdDeclaracion->isReadOnly());
    QCOMPARE(d.cbModalidad->Codigo(d.cbModalidad->currentIndex()), QStringLiteral("DATI"));
    // The blank is added in each row, so the trimming is tested with good and bad numbers alike.
    // The button follows the text of both fields without any further step.
    d.edManifiesto->setText(manifiesto + QStringLiteral(" "));
    d.edTitulo->setText(titulo);
    QCOMPARE(d.btnAceptar->isEnabled(), aceptar);
    QCOMPARE(d.edTitulo->maxLength(), 23);
    if (aceptar)
        QVERIFY(!qbxtest::guardaCaptura(&d, QStringLiteral("frmAsocDecTit")).isEmpty());
}

void TestCargaImagenes::respuestaYSelector() {
    TfrmEzInputCombo2 d;
    d.lblValueName->setText(QStringLiteral("Documento:"));
    // Filling the list puts a blank row before the two given, so index 0 means no choice and index
    // 2 is "002".
    d.cbCombo->Llena({{"001", "Factura"}, {"002", "DVA"}});
    d.show();
    QCOMPARE(d.cbCombo->currentIndex(), 0);
    d.cbCombo->setCurrentIndex(2);
    QCOMPARE(d.Valor(), QStringLiteral("002"));
    QCOMPARE(d.Descripcion(), QStringLiteral("DVA"));
    QVERIFY(!qbxtest::guardaCaptura(&d, QStringLiteral("frmEzInputCombo2")).isEmpty());
}

// The grids, menus and dialogs need the application object that this main() creates. The include
// below brings in the code moc makes for the class above, without which the program would not
// link.
QTEST_MAIN(TestCargaImagenes)
#include "test_cargaimagenes.moc"
