// The association of documents with a registered declaration, driven headless as a clerk would,
// against the loopback data service and a real declaration store: the tree, what is sent (new,
// re-referenced and "N" documents, item numbers), the refusal with its history row, the accepted
// association merged into the store, and the read-only form.

#include "captura_dialogo.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "escenario_simulado.h"
#include "frm_AsocDocs.h"
#include "frm_Documento.h"
#include "frm_Errores.h"
#include "frm_EzInput.h"
#include "frm_RegistroMan.h"
#include "pluvexdec_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_mensajes.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <memory>

using qbxtest::EscenarioSimulado;
using qbxtest::PluvexDecFixture;
using qbxtest::Respuesta;

using qbxtest::alAbrirse;
using qbxtest::cajasDe;
using qbxtest::columna;
using qbxtest::filasDeLista;

namespace {

const QString kCero = QStringLiteral("0");

// Sets an empty new reference, so a document starts out as not re-referenced; in the sent rows
// this shows as the empty third field of "001|FAC-1||N".
TDocumento documento(const QString& codigo, const QString& referencia, const QString& presencia = "S") {
    TDocumento d;
    d.SetcodDocumento(codigo);
    d.Setreferencia(referencia);
    d.SetreferenciaNueva(QString());
    d.Setpresencia(presencia);
    return d;
}

// Unwraps two layers of JSON: the recorded request keeps its body as text, and the body's "Json"
// field is again JSON held in a string. Takes the first request of the operation; without one,
// value(0) gives an empty object and the caller's comparisons fail on empty fields.
QJsonObject jsonEnviado(const EscenarioSimulado& e, const QString& operacion) {
    const QJsonObject p = e.Peticiones(operacion).value(0);
    const QJsonObject cuerpo = QJsonDocument::fromJson(p.value("cuerpo").toString().toUtf8()).object();
    return QJsonDocument::fromJson(cuerpo.value("Json").toString().toUtf8()).object();
}

// The identifier and the document count come back in the result dialog, where aceptadaSeGuarda
// expects "RG-77" and "2".
QString respuestaAceptada() {
    TRespuestaDec r;
    r.Settexto(QStringLiteral("Asociación aceptada"));
    r.SetfechaHoraTrn(QStringLiteral("2026-05-04 10:11:12"));
    r.SetnroTransaccion(QStringLiteral("4455"));
    TAsocDocResp a;
    a.SetidDeclaracion(QStringLiteral("RG-77"));
    a.SetcantidadDoc(QStringLiteral("2"));
    r.SetAsocDocResp(a);
    return r.ToJSON();
}

// The form lists this error as "E-31|Documento no permitido(002)", with the additional reference
// in parentheses, and writes transaction 991 to the history row.
QString respuestaConError() {
    TRespuestaDec r;
    r.SetnroTransaccion(QStringLiteral("991"));
    TDatErr err;
    TMensajeError m;
    m.SetcodError(QStringLiteral("E-31"));
    m.Setdescripcion(QStringLiteral("Documento no permitido"));
    m.SetrefAdicional(QStringLiteral("002"));
    err.Mensages.append(m);
    r.SetDatErr(err);
    return r.ToJSON();
}

// Changes a node's document through the list: double-click, a new reference typed in.
void nuevaReferencia(TfrmAsocDocs& w, QTreeWidgetItem* nodo, int fila, const QString& referencia) {
    // Selecting the node fills lvDocumentos with its documents, so fila counts within that node
    // and not within the declaration.
    w.tvDeclaracion->setCurrentItem(nodo);
    // The watcher must exist before the double click, because the dialog is modal and the call
    // below returns only once it has been closed.
    const auto vigia = alAbrirse<TfrmEzInputStr>([referencia](TfrmEzInputStr* d) {
        d->edStr->setText(referencia);
        d->accept();
    });
    w.lvDocumentosDblClick(w.lvDocumentos->topLevelItem(fila));
}

// Adds a document through the document dialog.
void agrega(TfrmAsocDocs& w, const QString& codigo, const QString& referencia) {
    // The document goes to whichever tree node is current, so callers select the node first. The
    // dialog's image and label buttons are expected to be off when it is opened from this form.
    const auto vigia = alAbrirse<TfrmDocumento>([&](TfrmDocumento* d) {
        QVERIFY(!d->btnAsociarImg->isEnabled());
        QVERIFY(!d->btnEtiquetas->isEnabled());
        d->cbCodDocumento->SeleccionaCodigo(codigo);
        // The list may not hold the code, in which case selecting it has no effect; a row is then
        // added by hand so that the test does not depend on the catalog's contents.
        if (d->cbCodDocumento->CodigoSeleccionado() != codigo) {
            d->cbCodDocumento->AgregaFila(codigo, QStringLiteral("Documento ") + codigo);
            d->cbCodDocumento->SeleccionaCodigo(codigo);
        }
        d->edReferencia->setText(referencia);
        d->accept();
    });
    w.btnAgregarClick();
}

} // namespace

// Each test stores a declaration with guarda(), opens the form over the copy in dec, queues the
// answers to its questions in cajas and the service's replies in e, and then calls the form's
// handlers directly. Afterwards it checks the recorded requests, the boxes shown and what the
// store holds. Answers and replies have to be queued before the click that needs them.
class TestAsocDocs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void arbolYCabecera();
    void declaracionSinItems();
    void loQueSeEnvia_data();
    void loQueSeEnvia();
    void nadaQueEnviar();
    void agregarYEliminar();
    void rechazoDejaHistoricoYSigueAbierto();
    void aceptadaSeGuarda();
    void soloConsulta();
    void cerrar_data();
    void cerrar();

private:
    // A stored, registered declaration with two header documents and two items of one document each.
    TDatDec guarda(int items = 2);
    // A column of the declaration's history row with that description; with no column, how many.
    QString historico(const QString& descripcion, const QString& columna = {});
    std::unique_ptr<TfrmAsocDocs> ventana(const QString& idSolicitud = QStringLiteral("-1"));

    std::unique_ptr<PluvexDecFixture> f;
    std::unique_ptr<EscenarioSimulado> e;
    std::unique_ptr<qbx::MessageScript> cajas;
    TDatDec dec;
};

void TestAsocDocs::initTestCase() {
    // A skip in initTestCase skips the tests of the whole class, since the form cannot be driven
    // here without the loopback service.
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    qbxtest::usaCarpetaMaquinaPrivada();
}

void TestAsocDocs::init() {
    f = std::make_unique<PluvexDecFixture>();
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // Stopped before the scenario is created, so that no timed work of the globals adds requests
    // to those a test counts.
    g.Timer1->stop();
    e = std::make_unique<EscenarioSimulado>();
    // The server list and the current server both name the scenario's base, so a request reaches
    // it whichever of the two is used.
    g.setServidoresQORVA({e->Base()});
    g.setServerUri(e->Base());
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.UserId = 512;
    g.PassDuxel = QStringLiteral("d");
    // Together with the user numbers and stored passwords set above, this keeps the password
    // dialog from opening in the middle of a test.
    g.SiemprePedirClave = false;
    g.setvToken(QStringLiteral("T0"));
    cajas = std::make_unique<qbx::MessageScript>();
}

// Tears down in the reverse of the order in which init() builds, so the store goes last.
void TestAsocDocs::cleanup() {
    cajas.reset();
    e.reset();
    f.reset();
}

// Stores the declaration and reads it back, so the copy returned carries the AnioId and NroId
// given by the store. The window and the history query both need them. If saving fails, an empty
// declaration is returned and the test fails on its first comparison.
TDatDec TestAsocDocs::guarda(int items) {
    TDatDec d = qbxtest::datDecCompleta(items, 1);
    d.IdRegistro = QStringLiteral("RG-77");
    d.Caratula->idDeclarante = 512; // the configured customs user: no password prompt
    d.SetDocumentos({documento("001", "FAC-1"), documento("002", "DVA-1")});
    // The reference follows the item number, so item 2 holds "REF-2" and a test can tell from the
    // reference which item a row came from.
    for (TItemDec& item : d.Items)
        item.SetDocumentos({documento("DOC1", QStringLiteral("REF-%1").arg(item.nroItem))});
    const auto fila = f->dec->GuardaDeclaracion(d, kCero, 0, 0);
    if (!fila)
        return {};
    return *f->dec->LeeDeclaracion(fila->AnioId, fila->NroId, false, kCero, false);
}

// Reads the table directly, so a test sees what was really stored and not what the form shows. The
// key comes from dec, which must therefore have been filled by guarda() first.
QString TestAsocDocs::historico(const QString& descripcion, const QString& columna) {
    return f->consulta(QStringLiteral("SELECT %1 FROM DATDECH WHERE ANIOID = %2 AND NROID = %3 AND DESCRICPION = '%4'")
                           .arg(columna.isEmpty() ? QStringLiteral("COUNT(*)") : columna)
                           .arg(dec.AnioId)
                           .arg(dec.NroId)
                           .arg(descripcion));
}

// Request "-1" opens the form in mode 1 and another one in mode 2; soloConsulta shows that "3"
// leads to a form that cannot be edited. Changes to dec belong before this call, as the tests make
// them.
std::unique_ptr<TfrmAsocDocs> TestAsocDocs::ventana(const QString& idSolicitud) {
    return std::make_unique<TfrmAsocDocs>(nullptr, dec, dec.AnioId, dec.NroId, idSolicitud == "-1" ? 1 : 2, idSolicitud,
                                          *f->dec, qbxtest::catalogoDePrueba());
}

void TestAsocDocs::arbolYCabecera() {
    dec = guarda();
    const auto w = ventana();
    QCOMPARE(w->windowTitle(), QStringLiteral("Asocia documentos"));
    QCOMPARE(w->lblIdDeclaracion->text(), QStringLiteral("RG-77"));
    QCOMPARE(w->lblTotalItems->text(), QStringLiteral("2"));
    // The root reads as the regime and the registered identifier joined by " - ", and an item as
    // its number and tariff position joined the same way.
    QCOMPARE(w->FMainNode->text(0), dec.Caratula->regimen + QStringLiteral(" - RG-77"));
    QCOMPARE(w->FItemsNode->text(0), QStringLiteral("ITEMS"));
    QCOMPARE(w->FItemsNode->childCount(), 2);
    QCOMPARE(w->FItemsNode->child(1)->text(0), QStringLiteral("2 - ") + dec.Items[1].posArancelaria);
    // The root is chosen at start: its documents, add on, delete off.
    QCOMPARE(w->tvDeclaracion->currentItem(), w->FMainNode);
    QCOMPARE(columna(w->lvDocumentos, 0), (QStringList{"001", "002"}));
    QCOMPARE(columna(w->lvDocumentos, 2), (QStringList{"FAC-1", "DVA-1"}));
    QVERIFY(w->btnAgregar->isEnabled());
    QVERIFY(w->Agregardocumento1->isEnabled());
    // Deleting is meant for documents added in this form, so it stays off here with no selection
    // and also with a stored document selected.
    QVERIFY(!w->btnEliminar->isEnabled());
    // A stored document cannot be deleted.
    w->lvDocumentos->setCurrentItem(w->lvDocumentos->topLevelItem(0));
    QVERIFY(!w->btnEliminar->isEnabled());
    // "ITEMS" lists nothing and offers nothing; an item its own documents.
    w->tvDeclaracion->setCurrentItem(w->FItemsNode);
    QCOMPARE(w->lvDocumentos->topLevelItemCount(), 0);
    QVERIFY(!w->btnAgregar->isEnabled());
    w->tvDeclaracion->setCurrentItem(w->FItemsNode->child(1));
    QCOMPARE(columna(w->lvDocumentos, 2), QStringList{"REF-2"});
    QVERIFY(w->btnAgregar->isEnabled());
    // Goes back to the root so that the capture shows the header documents and not those of the
    // second item.
    w->tvDeclaracion->setCurrentItem(w->FMainNode);
    QVERIFY(!qbxtest::guardaCaptura(w.get(), QStringLiteral("frmAsocDocs")).isEmpty());
}

// With no items the "ITEMS" node is still there, only without children, and the total reads "0".
void TestAsocDocs::declaracionSinItems() {
    dec = guarda(0);
    QVERIFY(dec.Items.isEmpty());
    const auto w = ventana();
    QCOMPARE(w->FItemsNode->childCount(), 0);
    QCOMPARE(w->lblTotalItems->text(), QStringLiteral("0"));
}

void TestAsocDocs::loQueSeEnvia_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("cabecera");   // code|reference|new reference|presence
    QTest::addColumn<QStringList>("deLosItems"); // item|code|reference|new reference|presence
    // A re-referenced document is sent with its stored reference and the new one beside it, so the
    // receiver can find the old entry: REF-2 stays in the third field and REF-2B goes in the
    // fourth.
    QTest::newRow("referencia nueva en un item") << "item" << QStringList{} << QStringList{"2|DOC1|REF-2|REF-2B|S"};
    QTest::newRow("referencia nueva en la cabecera") << "cabecera" << QStringList{"002|DVA-1|DVA-9|S"} << QStringList{};
    QTest::newRow("presencia N se envia") << "presencia" << QStringList{"001|FAC-1||N"} << QStringList{};
    // A document added here has no earlier reference to replace, so its reference travels in the
    // normal field and the new reference is empty.
    QTest::newRow("documento nuevo en un item") << "nuevo" << QStringList{} << QStringList{"1|DOC7|NUEVA-1||S"};
}

void TestAsocDocs::loQueSeEnvia() {
    QFETCH(QString, caso);
    QFETCH(QStringList, cabecera);
    QFETCH(QStringList, deLosItems);
    dec = guarda();
    // Set on dec before the window is built, because the form has no step in this test that would
    // change the presence afterwards.
    if (caso == "presencia") {
        dec.Documentos[0].Setpresencia(QStringLiteral("N"));
    }
    const auto w = ventana();
    // The typed text is normalised on the way: "ref-2b" must arrive as "REF-2B", and " DVA-9 "
    // must arrive as "DVA-9" without its blanks.
    if (caso == "item")
        nuevaReferencia(*w, w->FItemsNode->child(1), 0, QStringLiteral("ref-2b"));
    else if (caso == "cabecera")
        nuevaReferencia(*w, w->FMainNode, 1, QStringLiteral(" DVA-9 "));
    else if (caso == "nuevo") {
        w->tvDeclaracion->setCurrentItem(w->FItemsNode->child(0));
        agrega(*w, QStringLiteral("DOC7"), QStringLiteral("NUEVA-1"));
    }

    // An error reply is enough here, since the request is recorded before the reply matters; it
    // ends the run in the error window and leaves the store as it was.
    e->Guion("AsociaDocumento", {Respuesta::Valor(respuestaConError())});
    cajas->answer(QMessageBox::Yes);
    const auto vigia = alAbrirse<TfrmErrores>([](TfrmErrores* d) { d->accept(); });
    w->btnPresentarClick();
    QTRY_COMPARE_WITH_TIMEOUT(e->Peticiones("AsociaDocumento").size(), 1, 10000);

    const QJsonObject json = jsonEnviado(*e, "AsociaDocumento");
    QCOMPARE(json.value("idDeclaracion").toString(), QStringLiteral("RG-77"));
    QCOMPARE(json.value("idDeclarante").toInt(), 512); // the configured customs user
    QStringList enviados;
    // Each document becomes one string in the column order of the data table, so a mismatch shows
    // the whole row and the order of the documents is checked as well.
    for (const QJsonValue& v : json.value("Documentos").toArray()) {
        const QJsonObject d = v.toObject();
        enviados << d.value("codDocumento").toString() + u'|' + d.value("referencia").toString() + u'|' +
                        d.value("referenciaNueva").toString() + u'|' + d.value("presencia").toString();
    }
    QCOMPARE(enviados, cabecera);
    QStringList items;
    for (const QJsonValue& v : json.value("DocumentosItem").toArray()) {
        const QJsonObject d = v.toObject();
        // Item documents travel in one flat list with the item number on each entry, not nested
        // under their items.
        items << QString::number(d.value("nroItem").toInt()) + u'|' + d.value("codDocumento").toString() + u'|' +
                     d.value("referencia").toString() + u'|' + d.value("referenciaNueva").toString() + u'|' +
                     d.value("presencia").toString();
    }
    QCOMPARE(items, deLosItems);
}

// Stored documents with presence "S" and no new reference do not count as something to send. The
// check comes after the confirmation and before any request, so the service must have recorded no
// operation.
void TestAsocDocs::nadaQueEnviar() {
    dec = guarda();
    const auto w = ventana();
    QStringList filas;
    const auto vigia = alAbrirse<TfrmErrores>([&](TfrmErrores* d) { filas = filasDeLista(d); });
    cajas->answer(QMessageBox::Yes);
    w->btnPresentarClick();
    QCOMPARE(filas, QStringList{"|Al menos un documento debe ser informado."});
    QVERIFY(e->Operaciones().isEmpty());
}

void TestAsocDocs::agregarYEliminar() {
    dec = guarda();
    const auto w = ventana();
    agrega(*w, QStringLiteral("005"), QStringLiteral("CERT-1"));
    QCOMPARE(columna(w->lvDocumentos, 2), (QStringList{"FAC-1", "DVA-1", "CERT-1"}));
    // Bold type marks the documents added in this session, the same ones that may be deleted.
    QVERIFY(w->lvDocumentos->topLevelItem(2)->font(0).bold());
    QVERIFY(!w->lvDocumentos->topLevelItem(0)->font(0).bold());
    // The same code and reference again: refused, nothing added.
    agrega(*w, QStringLiteral("005"), QStringLiteral("CERT-1"));
    QCOMPARE(cajasDe(*cajas), QStringList{"ERROR|Código y referencia de documento ya existe."});
    QCOMPARE(w->lvDocumentos->topLevelItemCount(), 3);
    // Only the new one may be deleted; No keeps it, Yes removes it.
    w->lvDocumentos->setCurrentItem(w->lvDocumentos->topLevelItem(2));
    QVERIFY(w->btnEliminar->isEnabled());
    // No answer is queued for this question, and an unanswered question counts as No, so the three
    // rows must still be there.
    w->btnEliminarClick();
    QCOMPARE(w->lvDocumentos->topLevelItemCount(), 3);
    cajas->answer(QMessageBox::Yes);
    w->btnEliminarClick();
    QCOMPARE(columna(w->lvDocumentos, 2), (QStringList{"FAC-1", "DVA-1"}));
    QVERIFY(!w->btnEliminar->isEnabled());
    // Counts the documents of the current node: the root is selected, so the two stored header
    // documents remain.
    QCOMPARE(w->DocumentosActivos().size(), 2);
}

void TestAsocDocs::rechazoDejaHistoricoYSigueAbierto() {
    dec = guarda();
    const auto w = ventana();
    w->show();
    nuevaReferencia(*w, w->FMainNode, 0, QStringLiteral("FAC-2"));
    // The refusal must leave three traces: the error in the list, a history row with the
    // transaction number, and an open form in which the clerk can go on.
    e->Guion("AsociaDocumento", {Respuesta::Valor(respuestaConError())});
    QStringList filas;
    const auto vigia = alAbrirse<TfrmErrores>([&](TfrmErrores* d) { filas = filasDeLista(d); });
    cajas->answer(QMessageBox::Yes);
    w->btnPresentarClick();
    QCOMPARE(filas, QStringList{"E-31|Documento no permitido(002)"});
    QVERIFY(w->isVisible());
    QCOMPARE(historico(QStringLiteral("Documento de asociación presenta errores."), QStringLiteral("ACCION")),
             QStringLiteral("ASOCIACIÓN DE DOCUMENTOS"));
    QCOMPARE(historico(QStringLiteral("Documento de asociación presenta errores."), QStringLiteral("NROTRANS")),
             QStringLiteral("991"));
    // The stored declaration is untouched.
    QCOMPARE(f->dec->LeeDeclaracion(dec.AnioId, dec.NroId, false, kCero, false)->Documentos[0].referencia,
             QStringLiteral("FAC-1"));
    // The form is still open and asks before closing, so this Yes is queued for the closing
    // question.
    cajas->answer(QMessageBox::Yes);
    w->close();
}

void TestAsocDocs::aceptadaSeGuarda() {
    dec = guarda();
    dec.Documentos[1].Setpresencia(QStringLiteral("N")); // sent again, and keeps its reference
    const auto w = ventana();
    w->show();
    nuevaReferencia(*w, w->FItemsNode->child(0), 0, QStringLiteral("REF-1B"));
    // The step before left item 1 selected; without returning to the root, "CERT-1" would be added
    // to that item and not to the header.
    w->tvDeclaracion->setCurrentItem(w->FMainNode);
    agrega(*w, QStringLiteral("005"), QStringLiteral("CERT-1"));
    e->Guion("AsociaDocumento", {Respuesta::Valor(respuestaAceptada())});
    QStringList resultado;
    const auto vigia = alAbrirse<TfrmRegistroMan>([&](TfrmRegistroMan* d) {
        // The dialog is shared with other answers and its captions change with the use, so they
        // are looked up through the form layout as the labels beside each field.
        auto* forma = d->findChild<QFormLayout*>();
        QVERIFY(forma);
        resultado << d->windowTitle() << d->lblIdRegistrado->text() << d->lblReferenciaExt->text()
                  << qobject_cast<QLabel*>(forma->labelForField(d->lblIdRegistrado))->text()
                  << qobject_cast<QLabel*>(forma->labelForField(d->lblReferenciaExt))->text();
        d->accept();
    });
    cajas->answer(QMessageBox::Yes);
    w->btnPresentarClick();
    QCOMPARE(resultado,
             (QStringList{"Respuesta Asociación de documentos", "RG-77", "2", "Id. Declaración", "Cantidad doctos."}));
    // Closed with OK, without the closing question.
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QVERIFY(!w->isVisible());
    // The presenting question is the one box in the list, which proves that closing after success
    // did not ask to cancel.
    QCOMPARE(cajasDe(*cajas),
             QStringList{"CONFIRMAR|¿Está seguro(a) de presentar asociación/modificación de documentos?"});
    const auto leida = f->dec->LeeDeclaracion(dec.AnioId, dec.NroId, false, kCero, false);
    QVERIFY(leida);
    QStringList cabecera;
    for (const TDocumento& d : leida->Documentos)
        cabecera << d.codDocumento + u'|' + d.referencia;
    // Merging leaves FAC-1 alone, keeps DVA-1 although that document was sent again, and puts the
    // added document at the end.
    QCOMPARE(cabecera, (QStringList{"001|FAC-1", "002|DVA-1", "005|CERT-1"}));
    QStringList item1;
    for (const TDocumento& d : leida->Items[0].Documentos)
        item1 << d.codDocumento + u'|' + d.referencia;
    // The new reference has replaced REF-1 in the stored item, so the list still holds one
    // document and not two.
    QCOMPARE(item1, QStringList{"DOC1|REF-1B"});
    QCOMPARE(historico(QStringLiteral("Los documentos se asociaron con éxito.")), QStringLiteral("1"));
}

void TestAsocDocs::soloConsulta() {
    dec = guarda();
    const auto w = ventana(QStringLiteral("3"));
    w->show();
    QVERIFY(!w->Editable());
    QVERIFY(!w->btnAgregar->isEnabled());
    w->tvDeclaracion->setCurrentItem(w->FItemsNode->child(0));
    QVERIFY(!w->btnAgregar->isEnabled());
    QVERIFY(!w->Agregardocumento1->isEnabled());
    // Even with a row selected, deleting stays off, so the read-only state wins over the
    // selection.
    w->lvDocumentos->setCurrentItem(w->lvDocumentos->topLevelItem(0));
    QVERIFY(!w->btnEliminar->isEnabled());
    // Presenting only closes, through the closing question.
    cajas->answer(QMessageBox::Yes);
    w->btnPresentarClick();
    QVERIFY(!w->isVisible());
    QCOMPARE(cajasDe(*cajas), QStringList{"CONFIRMAR|¿Está seguro(a) de cancelar asociación de documentos?"});
    QVERIFY(e->Operaciones().isEmpty());
}

void TestAsocDocs::cerrar_data() {
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("abierta");
    QTest::newRow("si cierra") << int(QMessageBox::Yes) << false;
    QTest::newRow("no sigue abierta") << int(QMessageBox::No) << true;
}

void TestAsocDocs::cerrar() {
    QFETCH(int, respuesta);
    QFETCH(bool, abierta);
    dec = guarda();
    const auto w = ventana();
    w->show();
    // The data table carries the button as an int, which is cast back to the enum here.
    cajas->answer(QMessageBox::StandardButton(respuesta));
    w->btnCancelar->click();
    QCOMPARE(w->isVisible(), abierta);
    QCOMPARE(cajasDe(*cajas), QStringList{"CONFIRMAR|¿Está seguro(a) de cancelar asociación de documentos?"});
    // The form that stayed open is closed by Escape, which must go through the same question; the
    // Yes queued here answers it.
    if (abierta) {
        cajas->answer(QMessageBox::Yes);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }
}

// Supplies main() with an application object, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestAsocDocs)
#include "test_asocdocs.moc"
