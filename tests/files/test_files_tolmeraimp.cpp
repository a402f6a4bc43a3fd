// The client firm's import sheet against the loopback data service: the requests the sheet gives,
// a run's declarations and error lines (service down, session refused, customs errors, no answer),
// and the form from "Procesar DTI's" to the hand-over of the corrected list.

#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "escenario_simulado.h"
#include "frm_Errores.h"
#include "frm_MainPlgTolmeraImp.h"
#include "pluvexdec_fixture.h"
#include "qbx_clienteservicio.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <xlsxwriter.h>

using qbx::archivos::TDuaZolInLocal;
using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

// Drives the import in three stages: sheet rows turned into requests, requests run against the
// simulated service, and the form that joins both. QtTest calls init() before each test function
// and each data row, so a test starts with a new scenario in e and with the shared globals
// pointing at its address. corrida() hands the run its own token, guard and data, while
// formulario() goes through a real workbook, scripted dialogs and signals. Replies must be
// scripted on e before the call that uses them.
class TestTolmeraImp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void solicitudesDeLaHoja();
    void corrida_data();
    void corrida();
    void formulario();

private:
    // Owned here and rebuilt by init(). The assignment builds the new scenario before it releases
    // the old one, so for a moment both exist.
    std::unique_ptr<EscenarioSimulado> e;
};

namespace {

// Builds a rectangular sheet: rows shorter than the widest one are filled with null strings. With
// the six headers of kEncabezado, {"Prov C", "", "DTI-3"} gets three more cells. An empty list
// gives a sheet without rows.
qbx::xlsx::THoja hoja(const QList<QStringList>& filas) {
    qbx::xlsx::THoja h;
    int columnas = 0;
    for (const QStringList& f : filas)
        columnas = std::max(columnas, int(f.size()));
    // The loop variable is a copy because resize() changes it and the caller's rows are const.
    for (QStringList f : filas) {
        f.resize(columnas);
        h.Filas << f;
    }
    return h;
}

// The position of each header decides which cell of the row literals below it names. Index 0 is
// the column read when a header is missing, and index 4 is the one solicitudesDeLaHoja() renames.
const QStringList kEncabezado = {"Supplier",  "manifiesto", "No. de Registro Puerto Cortes",
                                 "# Factura", "GUIA",       "Documento #17"};

// Gives each text field its own prefix on the transit id, so an expected value such as "F-DTI-1"
// shows which request and which field it came from.
TDuaZolInLocal solicitud(const QString& transito, const QString& manifiesto) {
    TDuaZolInLocal s;
    s.SetdecTransito(transito);
    s.SetnroManifiesto(manifiesto);
    s.NombreProveedor = QStringLiteral("PROV ") + transito;
    s.NroFactura = QStringLiteral("F-") + transito;
    s.DocTransporte = QStringLiteral("G-") + transito;
    s.NroResolucion = QStringLiteral("R-") + transito;
    return s;
}

// The regime "9999" and the document "999" are markers that the run has to replace: corrida()
// expects "4500" and three other documents. The two empty items exist to be counted in canItems.
QString respuestaDeclaracion(const QString& nomDestProv) {
    TRespuestaDec r;
    TDatDec d;
    TCaratulaDec c;
    c.SetnomDestProv(nomDestProv);
    c.Setregimen(QStringLiteral("9999"));
    d.SetCaratula(c);
    TDocumento otro;
    otro.SetcodDocumento(QStringLiteral("999"));
    d.SetDocumentos({otro});
    d.SetItems({TItemDec{}, TItemDec{}});
    r.SetDuaZolInResp(d);
    return r.ToJSON();
}

// A reply with an error block and no declaration. Code and description stay separate here; the run
// joins them as "E7 - Transito no existe".
QString respuestaError() {
    TRespuestaDec r;
    TDatErr err;
    TMensajeError m;
    m.SetcodError(QStringLiteral("E7"));
    m.Setdescripcion(QStringLiteral("Transito no existe"));
    err.Mensages.append(m);
    r.SetDatErr(err);
    return r.ToJSON();
}

} // namespace

// A QSKIP in initTestCase() skips the whole class, and it returns at once, so the private folder
// is set up only when there is a service to talk to.
void TestTolmeraImp::initTestCase() {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    qbxtest::usaCarpetaMaquinaPrivada();
}

void TestTolmeraImp::init() {
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // Stopped before anything else, so that a timeout of the shared timer cannot run in the event
    // loop that formulario() spins while it waits.
    g.Timer1->stop();
    e = std::make_unique<EscenarioSimulado>();
    // The server list and the current address both get this scenario's base.
    g.setServidoresQORVA({e->Base()});
    g.setServerUri(e->Base());
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.setvToken(QStringLiteral("T0"));
}

// Rows need a manifest and a transit declaration; headers are found in any order and case, a
// missing one reads the first column; a declarant that is no number sends 0.
void TestTolmeraImp::solicitudesDeLaHoja() {
    const QList<TDuaZolInLocal> s =
        qbx::archivos::SolicitudesTolmera(hoja({kEncabezado,
                                                {" Prov A ", "M1", "DTI-1", "F1", "G1", "R1"},
                                                {"Prov B", "M2", "", "F2", "G2", "R2"},
                                                {"Prov C", "", "DTI-3"},
                                                {"Prov D", "M4", "DTI-4"}}),
                                          QStringLiteral("123"), QStringLiteral(" 0801 "), QStringLiteral("RTN"));
    // Of four data rows two remain: "DTI-1", and "DTI-4", whose row ends after the invoice cell.
    // The row without a transit id and the one without a manifest are dropped.
    QCOMPARE(s.size(), 2);
    QCOMPARE(s[0].decTransito, QStringLiteral("DTI-1"));
    QCOMPARE(s[0].nroManifiesto, QStringLiteral("M1"));
    QCOMPARE(s[0].NombreProveedor, QStringLiteral("Prov A"));
    QCOMPARE(s[0].DocTransporte, QStringLiteral("G1"));
    QCOMPARE(s[0].idDeclarante, 123);
    QCOMPARE(s[0].aduana, QStringLiteral("0801"));
    QCOMPARE(s[0].rucImpoExpo, QStringLiteral("RTN"));
    QCOMPARE(s[1].decTransito, QStringLiteral("DTI-4"));

    QStringList sinGuia = kEncabezado;
    // With "GUIA" renamed no header matches, so DocTransporte takes cell 0, "Prov A", although
    // "G1" still stands in cell 4.
    sinGuia[4] = QStringLiteral("Otra");
    const QList<TDuaZolInLocal> t = qbx::archivos::SolicitudesTolmera(
        hoja({sinGuia, {"Prov A", "M1", "DTI-1", "F1", "G1", "R1"}}), QStringLiteral("x"), {}, {});
    QCOMPARE(t.size(), 1);
    QCOMPARE(t[0].DocTransporte, QStringLiteral("Prov A"));
    QCOMPARE(t[0].idDeclarante, 0);
}

// The strings in "caso" are compared literally in corrida(). "inactivo" and "sesion" return early
// there; "tres" and "token" share the checks at the end.
void TestTolmeraImp::corrida_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("tres respuestas") << "tres";
    QTest::newRow("servidor no activo") << "inactivo";
    QTest::newRow("sesion rechazada") << "sesion";
    QTest::newRow("sin token: sesion nueva") << "token";
}

void TestTolmeraImp::corrida() {
    QFETCH(QString, caso);
    TdmGlobales& g = qbxtest::globalesDePrueba();
    const QList<TDuaZolInLocal> solicitudes = {solicitud("DTI-1", "M1"), solicitud("DTI-2", "M2"),
                                               solicitud("DTI-3", "M3")};
    // Replies are used in order: a declaration without a name for DTI-1, an error for DTI-2, and
    // for DTI-3 a reply with neither. The fourth stays unused, since exactly three requests must
    // arrive.
    e->Guion(QStringLiteral("DatosDeclaracionZive"),
             {Respuesta::Valor(respuestaDeclaracion(QString())), Respuesta::Valor(respuestaError()),
              Respuesta::Valor(TRespuestaDec{}.ToJSON()), Respuesta::Valor(respuestaDeclaracion("Dado"))});
    QString token = QStringLiteral("T0");
    if (caso == u"inactivo")
        e->Guion(QStringLiteral("VerificarServidorActivo"), {Respuesta::Valor(QStringLiteral("NO"))});
    // Both cases start without a token and so have to log in. "sesion" scripts a refusal below,
    // while "token" takes the scenario's own answer, "TOKEN-SIMULADO".
    if (caso == u"sesion" || caso == u"token")
        token.clear();
    if (caso == u"sesion")
        e->Guion(QStringLiteral("IniciaSession"), {Respuesta::Valor(QStringLiteral("ERROR:clave no valida"))});
    // Records the token the run hands out. guardado stays empty when the run keeps the token it
    // was given.
    struct Guarda : qbx::archivos::IGuardaTokenTolmera {
        QString guardado;
        void GuardaToken(const QString& t) override { guardado = t; }
    } guarda;
    QString& guardado = guarda.guardado;
    auto cliente = qbx::servicio::GetXDataClient(g, e->Base(), 0);
    qbx::archivos::TDatosRunTolmera datos{QStringLiteral("4500"), QStringLiteral("0802"), QStringLiteral("7"), {}};
    const qbx::archivos::TResultadoTolmera r = qbx::archivos::ProcesaSolicitudesTolmera(
        *cliente, qbx::servicio::GetControlReg(g), token, &guarda, solicitudes, datos);

    // The service check comes before the requests: with the answer "NO" no declaration is asked
    // for, and the heading of the error block names no transit id.
    if (caso == u"inactivo") {
        QCOMPARE(r.Errores, (QStringList{"<< ERRORES >>", "SERVIDOR QORVA NO ACTIVO", "<< -------------------- >>"}));
        QVERIFY(!e->Operaciones().contains(QStringLiteral("DatosDeclaracionZive")));
        return;
    }
    if (caso == u"sesion") {
        // The "ERROR:" prefix of the login answer is taken off before the text is listed.
        QCOMPARE(r.Errores, (QStringList{"<< ERRORES >>", "clave no valida", "<< -------------------- >>"}));
        QVERIFY(guardado.isEmpty());
        QVERIFY(r.Declaraciones.isEmpty());
        return;
    }
    QCOMPARE(guardado, caso == u"token" ? QStringLiteral("TOKEN-SIMULADO") : QString());
    QCOMPARE(e->Peticiones(QStringLiteral("DatosDeclaracionZive")).size(), 3);
    // Each failed request adds a heading with transit and manifest, its message and a closing
    // line. The error of DTI-2 does not stop the run, since DTI-3 is still asked for and gets a
    // block of its own.
    QCOMPARE(r.Errores, (QStringList{"<< ERRORES DTI-2(M2) >>", "E7 - Transito no existe", "<< -------------------- >>",
                                     "<< ERRORES DTI-3(M3) >>", "NO SE OBTUVO RESPUESTA DE SERVIDOR.",
                                     "<< -------------------- >>"}));
    QCOMPARE(r.Declaraciones.size(), 1);
    const TDatDec& d = r.Declaraciones[0];
    QCOMPARE(d.IdRegistro, QStringLiteral("DTI-1"));
    // The reply left this name empty, so it is filled from the request's NombreProveedor.
    QCOMPARE(d.Caratula->nomDestProv, QStringLiteral("PROV DTI-1"));
    QCOMPARE(d.Caratula->regimen, QStringLiteral("4500"));
    QCOMPARE(d.Caratula->aduanaIngSal, QStringLiteral("0802"));
    // Nothing in this test sets 99; neither the reply nor datos carries a term.
    QCOMPARE(d.Caratula->plazo, 99);
    QCOMPARE(d.Caratula->canItems, 2);
    QStringList documentos;
    for (const TDocumento& doc : d.Documentos)
        documentos << doc.codDocumento + u'=' + doc.referencia + u'/' + doc.presencia;
    // The reply's document "999" is gone. The invoice, transport document and resolution of the
    // request take its place as 001, 004 and 017.
    QCOMPARE(documentos, (QStringList{"001=F-DTI-1/S", "004=G-DTI-1/S", "017=R-DTI-1/S"}));
}

// The form end to end: the workbook loaded, the run confirmed and listed (its error lines shown),
// "Plazo" corrected, and the list handed over without the transit ids; a "Plazo" that is no
// number stops the hand-over.
void TestTolmeraImp::formulario() {
    QTemporaryDir dir;
    const QString libro = dir.filePath(QStringLiteral("importaciones.xlsx"));
    lxw_workbook* wb = workbook_new(QFile::encodeName(libro).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    const QList<QStringList> filas = {
        kEncabezado, {"Prov A", "M1", "DTI-1", "F1", "G1", "R1"}, {"Prov B", "M2", "DTI-2", "F2", "G2", "R2"}};
    for (int f = 0; f < filas.size(); ++f)
        for (int c = 0; c < filas[f].size(); ++c)
            worksheet_write_string(ws, lxw_row_t(f), lxw_col_t(c), filas[f][c].toUtf8().constData(), nullptr);
    // workbook_close() writes the file and frees the workbook, so it must come before the form
    // opens the file, and wb and ws may not be used afterwards.
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
    // One good reply and one error give one row in gridDecs and one error window.
    e->Guion(QStringLiteral("DatosDeclaracionZive"),
             {Respuesta::Valor(respuestaDeclaracion("Dado")), Respuesta::Valor(respuestaError())});

    QList<TDatDec> entregadas;
    // Counted apart from the list, so that a hand-over of an empty list would not look like no
    // hand-over.
    int entregas = 0;
    qbx::archivos::TfrmMainPlgTolmeraImp dlg(nullptr, qbxtest::globalesDePrueba());
    QObject::connect(&dlg, &qbx::archivos::TfrmMainPlgTolmeraImp::declaracionesGeneradas, [&](const QList<TDatDec>& l) {
        entregadas = l;
        ++entregas;
    });
    QCOMPARE(dlg.edUsuarioQORVA->text(), QStringLiteral("10077"));
    qbx::MessageScript cajas;
    dlg.btnGenerarClick();
    QCOMPARE(qbxtest::cajasDe(cajas).last(), QStringLiteral("ERROR|No hay declaraciones que generar."));
    cajas.answer(QMessageBox::Yes);
    dlg.btnProcesarClick();
    QCOMPARE(qbxtest::cajasDe(cajas).last(), QStringLiteral("ERROR|No hay declaraciones para procesar."));

    qbx::informes::GuionImpresion guion;
    guion.archivoAbrir(libro);
    dlg.btnAbrirExcelClick();
    QCOMPARE(dlg.gridExcel->rowCount(), 3);
    dlg.edRegimen->setText(QStringLiteral("4500"));
    dlg.cbUsuarioDUXEL->setEditText(QStringLiteral("7"));

    cajas.answer(QMessageBox::Yes);
    QStringList confirmadas;
    // Set up before the click because the confirmation opens and closes inside btnProcesarClick():
    // confirmadas is already filled when the click returns.
    auto confirma = qbxtest::alAbrirse<qbx::archivos::TfrmConfirma>([&](qbx::archivos::TfrmConfirma* c) {
        for (int i = 0; i < c->Grid->rowCount(); ++i)
            confirmadas << c->Grid->item(i, 0)->text() + u' ' + c->Grid->item(i, 1)->text();
        c->accept();
    });
    // Created before the click so that no emission is missed. The click returns with the run still
    // going, and wait() then turns the event loop for up to 30 seconds.
    QSignalSpy terminado(&dlg, &qbx::archivos::TfrmMainPlgTolmeraImp::procesoTerminado);
    dlg.btnProcesarClick();
    QCOMPARE(confirmadas, (QStringList{"1 DTI-1", "2 DTI-2"}));
    QVERIFY(dlg.Procesando());
    QVERIFY(!dlg.btnProcesar->isEnabled());
    QStringList errores;
    auto lista = qbxtest::alAbrirse<TfrmErrores>([&](TfrmErrores* f) { errores << f->windowTitle(); });
    QVERIFY(terminado.wait(30000));
    QCOMPARE(errores.size(), 1);
    QVERIFY(dlg.btnProcesar->isEnabled());
    QCOMPARE(dlg.gridDecs->rowCount(), 1);
    QCOMPARE(dlg.gridDecs->item(0, 0)->text(), QStringLiteral("DTI-1"));
    QCOMPARE(dlg.gridDecs->item(0, 5)->text(), QStringLiteral("99"));

    // The rejected "x" leaves the row in the grid, so the same form can be corrected and sent
    // again below.
    dlg.gridDecs->item(0, 5)->setText(QStringLiteral("x"));
    dlg.btnGenerarClick();
    QCOMPARE(entregas, 0);
    QCOMPARE(qbxtest::cajasDe(cajas).last().section(u'|', 0, 0), QStringLiteral("ERROR"));

    dlg.gridDecs->item(0, 5)->setText(QStringLiteral("30"));
    dlg.gridDecs->item(0, 2)->setText(QStringLiteral("Nuevo nombre"));
    dlg.btnGenerarClick();
    QCOMPARE(entregas, 1);
    QCOMPARE(entregadas.size(), 1);
    // The grid showed "DTI-1" in column 0, but the list handed over carries no id.
    QVERIFY(entregadas[0].IdRegistro.isEmpty());
    QCOMPARE(entregadas[0].Caratula->plazo, 30);
    QCOMPARE(entregadas[0].Caratula->nomDestProv, QStringLiteral("Nuevo nombre"));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestTolmeraImp)
#include "test_files_tolmeraimp.moc"
