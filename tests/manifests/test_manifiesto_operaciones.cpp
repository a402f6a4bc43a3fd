// The manifest editor's operations page on a real manifest store: the panels and the requests list
// of a presented manifest, the resolution by hand and the cancellation with what they leave in the
// store and in the main window's list, viewing what a request carries, the reversal of a local
// presentation with a failing step, and the recovery from the customs system against the loopback
// data service (each test its own scenario).

#include "actualizador_prueba.h"
#include "dialogos_prueba.h"
#include "escenario_simulado.h"
#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"

#include "dm_Globales.h"
#include "frm_Errores.h"
#include "frm_Manifiesto.h"
#include "frm_TituloMan.h"
#include "qbx_mensajes.h"
#include "qbx_rec_respuestas.h"
#include "qbx_solicitudesman.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

using namespace qbxtest;

namespace {

// Passed as the version argument in the store calls here, for the manifest itself. A pending
// request is kept beside it under "-1", which is the version cancelar() counts.
const QString k0 = QStringLiteral("0");
// The text of the "P" record decides whether the editor offers the reversal. With this one the
// button is there, with "MANIFIESTO PRESENTADO." it is hidden.
const QString kLocal = qbx::manifiestos::kPresentacionLocal;

// A registered and presented manifest in a store of its own, with one request when asked.
struct Escena {
    // Declared first, so the store exists before the constructor body writes to it and is the last
    // member to go.
    PluvexManFixture f;
    ActualizadorPrueba listas;
    // Plays the user in message boxes. Answers are queued before the click that opens the box, and
    // a question with nothing queued counts as answered No, which several tests rely on.
    qbx::MessageScript cajas;
    int anio = 0, nro = 0;

    // Saves the manifest, takes the year and number the store gave it, then adds the registration
    // record ("R") and the presentation record ("P"). The scenario starts in status 2. Failures
    // end the program through qFatal, because QVERIFY would only return from the constructor and
    // let the test go on with half a scenario.
    explicit Escena(const QString& textoPresentacion = kLocal) {
        const auto fila = f.man->GuardaManifiesto(datManCompleto(2, 1, 1), k0, 0, 0);
        if (!fila)
            qFatal("the manifest was not saved");
        anio = fila->AnioId;
        nro = fila->NroId;
        // The two records differ in date and transaction number (11 and 12) but share MAN-77, so a
        // check on a panel can tell which record filled it.
        if (!f.man->GuardaRegPresMan(anio, nro, QStringLiteral("01/03/2024 10:00"), QStringLiteral("11"),
                                     QStringLiteral("MAN-77"), QStringLiteral("EXT-1"), QStringLiteral("registrado"),
                                     QString(), QStringLiteral("R"), k0) ||
            !f.man->GuardaRegPresMan(anio, nro, QStringLiteral("02/03/2024 10:00"), QStringLiteral("12"),
                                     QStringLiteral("MAN-77"), QStringLiteral("EXT-1"), textoPresentacion, QString(),
                                     QStringLiteral("P"), k0))
            qFatal("the records were not saved");
    }

    TModulosManifiesto modulos() { return {&catalogoDePrueba(), f.dat.get(), f.man.get()}; }

    // A header correction ("-1"), sent as SOL-9 unless "sin enviar", resolved for "S" or "N".
    void correccion(const QString& estado) {
        // The request starts as a full copy of the stored manifest and changes only the carrier.
        // Reading CORREGIDO later therefore shows that the requested version was read or applied,
        // not the original one.
        TDatMan pedido = *f.man->LeeManifiesto(anio, nro, true, k0);
        pedido.transportista = QStringLiteral("CORREGIDO");
        // QVERIFY here returns from this helper only. The failure is recorded, but the calling
        // test carries on with its next line.
        QVERIFY(f.man->GuardaSolModifcacionCaratula(anio, nro, pedido, QStringLiteral("motivo"), 3));
        if (estado == QLatin1String("sin enviar"))
            return;
        // Sending gives the request its identifier SOL-9 and the number 55, which the list shows
        // in columns 2 and 3. A state such as "pendiente" stops after this step, leaving the
        // request sent and unresolved.
        QVERIFY(f.man->ActualizaMovimiento(anio, nro, 0, 3, QStringLiteral("MAN-77"), QStringLiteral("SOL-9"),
                                           QStringLiteral("55"), QStringLiteral("03/03/2024 10:00"),
                                           QStringLiteral("recibida")));
        if (estado == QLatin1String("S") || estado == QLatin1String("N"))
            QVERIFY(f.man->AplicaResolucionMovimiento(anio, nro, 0, 3, QStringLiteral("SOL-9"), estado));
    }

    // Reads the manifest again on each call, so the editor shows what the scenario has stored up
    // to then. Corrections and removed records must therefore come before this call. The default
    // mode 3 is the read-only one; the recovery tests pass 2.
    std::unique_ptr<TfrmManifiesto> abre(int modo = 3) {
        std::optional<TDatMan> m = f.man->LeeManifiesto(anio, nro, true, k0);
        if (!m)
            qFatal("the manifest was not read");
        const QString tipo = m->tipoManifiesto;
        return std::make_unique<TfrmManifiesto>(nullptr, modulos(), *m, modo, anio, nro, tipo);
    }

    // The number alone is enough as a filter because the scenario's store holds a single manifest.
    // It expects one request at most.
    QString aceptada() { return f.consulta(QStringLiteral("SELECT ACEPTADA FROM DATMANM WHERE NROID = %1").arg(nro)); }
    // Gives the newest history row as "action / description", for example "ACTUALIZA TITULOS / Se
    // recupero el manifiesto exitosamente.", so one comparison covers both columns.
    QString ultimaHistoria() {
        return f.consulta(QStringLiteral("SELECT FIRST 1 ACCION || ' / ' || DESCRICPION FROM DATMANH WHERE NROID = "
                                         "%1 ORDER BY FECHAALTA DESC")
                              .arg(nro));
    }
    // Builds an entry in the form the list recorder keeps: year 2024, number 5 and status 2 give
    // "2024/5:2".
    QString clave(int estatus) const { return QStringLiteral("%1/%2:%3").arg(anio).arg(nro).arg(estatus); }
};

// Asks the tab bar about the tab instead of asking the page widget, so it also works on an editor
// that was not shown. A page that is not in the tab widget has index -1 and counts as not visible.
bool paginaVisible(const TfrmManifiesto& m, QWidget* pagina) {
    return m.pcManifiesto->isTabVisible(m.pcManifiesto->indexOf(pagina));
}

// Changing the current item emits the same signals as a user's selection, and those set the
// command buttons. A row past the end yields a null item and leaves nothing current.
void selecciona(QTreeWidget* lista, int fila) {
    lista->setCurrentItem(lista->topLevelItem(fila));
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so a row never
// sees the service scenario of another. Store and editor are locals of the test, with the Escena
// declared first, so the editor is destroyed while its store still exists.
class TestManifiestoOperaciones : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    // Each test its own scenario of the loopback data service, when it runs.
    void init() {
        // Without the service m_servicio stays null. The recovery tests check for that and skip
        // themselves, while the tests that need only the store still run.
        if (DireccionServicioSimulado().isEmpty())
            return;
        TdmGlobales& g = globalesDePrueba();
        // Stopped before the settings change, so that a timeout does not come in while a test is
        // inside a dialog's event loop.
        g.Timer1->stop();
        m_servicio = std::make_unique<EscenarioSimulado>();
        // The scenario is new for each run, so the server list and the current address must both
        // be pointed at its base again.
        g.setServidoresQORVA({m_servicio->Base()});
        g.setServerUri(m_servicio->Base());
        g.UserIdQorvix = 10077;
        g.PassQorvix = QStringLiteral("q");
        g.UserId = 512;
        g.PassDuxel = QStringLiteral("d");
        g.SiemprePedirClave = false;
        g.setvToken(QStringLiteral("T0"));
    }
    void cleanup() { m_servicio.reset(); }

    // estado drives Escena::correccion(); the other columns are what the row and the two buttons
    // must then show. An unsent request can only be cancelled, a sent one without an answer can
    // only be resolved by hand, and a resolved one allows neither.
    void filasYBotones_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("situacion");
        QTest::addColumn<bool>("procesar");
        QTest::addColumn<bool>("cancelar");
        QTest::newRow("sin enviar") << "sin enviar"
                                    << "NO PRESENTADA"
                                    << "" << false << true;
        QTest::newRow("pendiente") << "pendiente"
                                   << "SOL-9"
                                   << "" << true << false;
        QTest::newRow("aceptada") << "S"
                                  << "SOL-9"
                                  << "ACEPTADA" << false << false;
        QTest::newRow("denegada") << "N"
                                  << "SOL-9"
                                  << "DENEGADA" << false << false;
    }
    // The panels and one request row of a presented manifest; selecting the row sets the commands.
    void filasYBotones() {
        QFETCH(QString, estado);
        QFETCH(QString, id);
        QFETCH(QString, situacion);
        QFETCH(bool, procesar);
        QFETCH(bool, cancelar);
        Escena e;
        e.correccion(estado);
        const auto m = e.abre();
        QVERIFY(paginaVisible(*m, m->tsOperaciones));
        QCOMPARE(m->edManRegistrado->text(), QStringLiteral("MAN-77"));
        QCOMPARE(m->lblDescNroTransR->text(), QStringLiteral("11"));
        QCOMPARE(m->memoTextoP->toPlainText(), kLocal);
        QCOMPARE(m->lblDescFechaTransP->text(), QStringLiteral("02/03/2024 10:00"));
        // isHidden() tells whether the button itself was hidden. isVisible() would be false in any
        // case, because this editor is not shown.
        QVERIFY(!m->btnReversaPres->isHidden());
        // Disabled here, where the manifest is presented and the editor is read-only; recupera()
        // sees it enabled in mode 2 once the "P" record is gone.
        QVERIFY(!m->btnRecuperar->isEnabled());

        QCOMPARE(m->lvOperaciones->topLevelItemCount(), 1);
        const QTreeWidgetItem* fila = m->lvOperaciones->topLevelItem(0);
        QCOMPARE(fila->text(0), QStringLiteral("CORRECCION DE CARATULA"));
        QCOMPARE(fila->text(2), id);
        // The number exists only after sending, so an unsent request leaves this column empty.
        QCOMPARE(fila->text(3), estado == QLatin1String("sin enviar") ? QString() : QStringLiteral("55"));
        QCOMPARE(fila->text(5), situacion);
        // Having a row in the list is not enough: both commands stay off until one is selected.
        QVERIFY(!m->btnProcesarMov->isEnabled() && !m->btnCancelarMov->isEnabled());
        selecciona(m->lvOperaciones, 0);
        QCOMPARE(m->btnProcesarMov->isEnabled(), procesar);
        QCOMPARE(m->btnCancelarMov->isEnabled(), cancelar);
        QCOMPARE(cajasDe(e.cajas), QStringList());
    }

    // A presentation made through the customs system cannot be reversed here.
    void sinReversaParaPresentacionAduanera() {
        Escena e(QStringLiteral("MANIFIESTO PRESENTADO."));
        const auto m = e.abre();
        QVERIFY(m->btnReversaPres->isHidden());
    }

    // Boxes are compared as "title|text". Only Yes leads to a second box, the notice that the
    // resolution was applied; No resolves the request without one, and Cancel leaves it at "P".
    void procesar_data() {
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<QString>("aceptada");
        QTest::addColumn<QString>("situacion");
        QTest::addColumn<QStringList>("cajas");
        QTest::newRow("si") << int(QMessageBox::Yes) << "S"
                            << "ACEPTADA"
                            << QStringList{"Aceptar Solicitud Manualmente|Desea aceptar la solicitud?",
                                           "INFORMACION|Resolución ha sido aplicada correctamente.\r\nDeberá cerrar "
                                           "y consultar de nuevo para verificar los cambios."};
        QTest::newRow("no") << int(QMessageBox::No) << "N"
                            << "DENEGADA" << QStringList{"Aceptar Solicitud Manualmente|Desea aceptar la solicitud?"};
        QTest::newRow("cancelar") << int(QMessageBox::Cancel) << "P"
                                  << "" << QStringList{"Aceptar Solicitud Manualmente|Desea aceptar la solicitud?"};
    }
    // The answer decides the store and the list; the editor closes whatever it was.
    void procesar() {
        QFETCH(int, respuesta);
        QFETCH(QString, aceptada);
        QFETCH(QString, situacion);
        QFETCH(QStringList, cajas);
        Escena e;
        e.correccion(QStringLiteral("pendiente"));
        const auto m = e.abre();
        // Shown on purpose: the check further down that the editor is no longer visible would
        // otherwise pass without anything having closed.
        m->show();
        selecciona(m->lvOperaciones, 0);
        // The boxes run inside click(), so the answers must be queued before it, in the order they
        // will be used.
        e.cajas.answer(QMessageBox::StandardButton(respuesta));
        // The Ok is for the notice, which only follows a Yes. Queued for the other answers it
        // would be left over and fail the pendingAnswers() check.
        if (respuesta == QMessageBox::Yes)
            e.cajas.answer(QMessageBox::Ok);
        m->btnProcesarMov->click();
        QCOMPARE(cajasDe(e.cajas), cajas);
        QCOMPARE(e.cajas.pendingAnswers(), 0);
        QCOMPARE(e.aceptada(), aceptada);
        QCOMPARE(m->lvOperaciones->topLevelItem(0)->text(5), situacion);
        const bool resuelta = aceptada != QLatin1String("P");
        // Status 9 is the one held while a sent request waits. Accepting and denying both bring
        // the manifest back to 2, and only then is the main list told.
        QCOMPARE(e.f.man->ObtieneEstatus(e.anio, e.nro), resuelta ? 2 : 9);
        QCOMPARE(e.listas.estatus, resuelta ? QStringList{e.clave(2)} : QStringList());
        // Reads as "if resolved, the button must be off". After Cancel either state of the button
        // passes.
        QVERIFY(!m->btnProcesarMov->isEnabled() || !resuelta);
        QVERIFY(!m->isVisible());
        QCOMPARE(m->result(), int(QDialog::Rejected));
        // Only an accepted request reaches the manifest itself, whose carrier then becomes the one
        // asked for.
        if (aceptada == QLatin1String("S"))
            QCOMPARE(e.f.man->LeeManifiesto(e.anio, e.nro, false, k0)->transportista, QStringLiteral("CORREGIDO"));
    }

    // "Cancelar" withdraws an unsent request: the row goes, the store forgets it, the list shows 2.
    void cancelar() {
        Escena e;
        e.correccion(QStringLiteral("sin enviar"));
        // The unsent request alone already moves the manifest from status 2 to 3, so the return to
        // 2 below comes from the cancellation.
        QCOMPARE(e.f.man->ObtieneEstatus(e.anio, e.nro), 3);
        const auto m = e.abre();
        selecciona(m->lvOperaciones, 0);
        m->btnCancelarMov->click(); // answered No
        QCOMPARE(m->lvOperaciones->topLevelItemCount(), 1);
        // After the No the request is still stored under version "-1", just as its row is still in
        // the list.
        QCOMPARE(e.f.cuenta(QStringLiteral("DATMANM"), e.anio, e.nro, QStringLiteral("-1")), 1);
        e.cajas.answer(QMessageBox::Yes);
        m->btnCancelarMov->click();
        QCOMPARE(cajasDe(e.cajas),
                 (QStringList{QString::fromUtf8("CONFIRMAR|¿Está seguro(a) de cancelar solicitud?"),
                              QString::fromUtf8("CONFIRMAR|¿Está seguro(a) de cancelar solicitud?")}));
        QCOMPARE(m->lvOperaciones->topLevelItemCount(), 0);
        QVERIFY(!m->btnCancelarMov->isEnabled());
        QCOMPARE(e.f.cuenta(QStringLiteral("DATMANM"), e.anio, e.nro, QString()), 0);
        // The pending copy of the manifest in DATMAN must go along with the request in DATMANM.
        QCOMPARE(e.f.cuenta(QStringLiteral("DATMAN"), e.anio, e.nro, QStringLiteral("-1")), 0);
        QCOMPARE(e.f.man->ObtieneEstatus(e.anio, e.nro), 2);
        QCOMPARE(e.listas.estatus, QStringList{e.clave(2)});
    }

    // An unsent header correction opens its pending copy read-only, under the row's caption.
    void verCorreccion() {
        Escena e;
        e.correccion(QStringLiteral("sin enviar"));
        const auto m = e.abre();
        QString caption, transportista;
        // These start at the opposite of what is expected, so the test fails if the dialog never
        // opens and the handler never runs.
        bool historico = true, titulos = true, operaciones = true;
        // Set up before the double click, because the handler has to run while the dialog is open.
        // It copies values into locals, as the dialog's widgets cannot be relied on after it
        // closes.
        auto reloj = alAbrirse<TfrmManifiesto>([&](TfrmManifiesto* d) {
            caption = d->windowTitle();
            transportista = d->edTransportista->text();
            historico = d->btnHistorico->isEnabled();
            titulos = paginaVisible(*d, d->tsTitulos);
            // Two pages joined with "or", so the single false expected below means that both are
            // absent.
            operaciones = paginaVisible(*d, d->tsOperaciones) || paginaVisible(*d, d->tsDatosComp);
            QCOMPARE(d->FTipo, 3);
        });
        m->lvOperacionesDblClick(m->lvOperaciones->topLevelItem(0));
        QCOMPARE(caption, QStringLiteral("CORRECCION DE CARATULA - NO PRESENTADA"));
        QCOMPARE(transportista, QStringLiteral("CORREGIDO"));
        QVERIFY(!historico && !titulos && !operaciones);
    }

    // A title request opens the title of its version in the title editor, read-only.
    void verSolicitudTitulo() {
        Escena e;
        // Changes the second title, so the editor has to find the right title as well as the right
        // version.
        TTitulo t = e.f.man->LeeManifiesto(e.anio, e.nro, true, k0)->Titulos.at(1);
        t.SetnomConsignatario(QStringLiteral("OTRO CONSIGNATARIO"));
        QVERIFY(e.f.man->GuardaSolTitulo(e.anio, e.nro, 0, t, QStringLiteral("motivo"), 6));
        const auto m = e.abre();
        QCOMPARE(m->lvOperaciones->topLevelItem(0)->text(0), QStringLiteral("MODIFICACION DE TITULO"));
        QString consignatario;
        int modo = 0;
        bool historico = true;
        // Through QDialog: the title editor keeps its done() to itself.
        auto reloj = alAbrirse<QDialog>([&](QDialog* q) {
            // The cast gives null for another kind of dialog. QVERIFY then leaves the handler
            // before d is used, modo stays 0 and the comparison with 3 fails.
            auto* d = qobject_cast<TfrmTituloMan*>(q);
            QVERIFY(d);
            consignatario = d->edNombreConsignatario->text();
            modo = d->Tipo();
            historico = d->btnHistorico->isEnabled();
        });
        m->lvOperacionesDblClick(m->lvOperaciones->topLevelItem(0));
        QCOMPARE(consignatario, QStringLiteral("OTRO CONSIGNATARIO"));
        QCOMPARE(modo, 3);
        QVERIFY(!historico);
        // Viewing must not leave a transaction open on the connection.
        QVERIFY(!e.f.dat->InTransaction());
    }

    void reversa_data() {
        QTest::addColumn<bool>("falla");
        QTest::newRow("revertida") << false;
        QTest::newRow("falla al borrar los registros") << true;
    }
    // The reversal keeps all or nothing; the panel changes and the notice shows only once it is kept.
    void reversa() {
        QFETCH(bool, falla);
        Escena e;
        const auto m = e.abre();
        // The trigger makes the database refuse to delete from DATMANR, so the reversal fails at
        // that step. The exception's text has to reach the error box, where it is looked for.
        if (falla) {
            e.f.ejecuta(QStringLiteral("CREATE EXCEPTION E_PRUEBA 'registro protegido'"));
            e.f.ejecuta(
                QStringLiteral("CREATE TRIGGER T_PRUEBA FOR DATMANR BEFORE DELETE AS BEGIN EXCEPTION E_PRUEBA; END"));
        }
        m->btnReversaPres->click(); // answered No: nothing happens
        QCOMPARE(e.f.man->ObtieneEstatus(e.anio, e.nro), 2);
        // Drops the box of the click answered No, so the two boxes counted below are the second
        // confirmation and its outcome.
        e.cajas.clear();
        e.cajas.answer(QMessageBox::Yes);
        m->btnReversaPres->click();
        const QStringList cajas = cajasDe(e.cajas);
        QCOMPARE(cajas.size(), 2);
        QCOMPARE(cajas.at(0), QString::fromUtf8("Confirmar|¿Esta seguro(a) de reversar presentación manual?"));
        if (falla) {
            QVERIFY(cajas.at(1).startsWith(QStringLiteral("ERROR|")));
            QVERIFY(cajas.at(1).contains(QStringLiteral("registro protegido")));
            // After the failure the status, the "P" record, the panel's text and the button must
            // all be as before, which shows that the whole reversal was undone.
            QCOMPARE(e.f.man->ObtieneEstatus(e.anio, e.nro), 2);
            QVERIFY(e.f.man->ObtieneRegPresMan(e.anio, e.nro, QStringLiteral("P")));
            QCOMPARE(m->memoTextoP->toPlainText(), kLocal);
            QVERIFY(!m->btnReversaPres->isHidden());
        } else {
            QCOMPARE(cajas.at(1),
                     QString::fromUtf8("Información|Debe salir y volver a ingresar al programa para actualizar "
                                       "estatus."));
            // Status 1 is registered but no longer presented, one step back from the 2 that the
            // scenario starts with.
            QCOMPARE(e.f.man->ObtieneEstatus(e.anio, e.nro), 1);
            QVERIFY(!e.f.man->ObtieneRegPresMan(e.anio, e.nro, QStringLiteral("P")));
            QVERIFY(m->memoTextoP->toPlainText().isEmpty());
            QVERIFY(m->edManPresentado->text().isEmpty());
            QVERIFY(m->btnReversaPres->isHidden());
        }
        // Holds for both rows: the reversal takes back the presentation and leaves the
        // registration record alone.
        QVERIFY(e.f.man->ObtieneRegPresMan(e.anio, e.nro, QStringLiteral("R")));
        QVERIFY(!e.f.dat->InTransaction());
    }

    // ---- recovery from the customs system ----

    void recupera_data() {
        QTest::addColumn<bool>("completo");
        QTest::newRow("manifiesto completo") << true;
        QTest::newRow("declaraciones TRA/EXP") << false;
    }
    // Registered, not presented: the fetched manifest replaces the screen, or only gives the titles
    // their export numbers (matched without regard to case); nothing is stored but the history row.
    void recupera() {
        if (!m_servicio)
            QSKIP("the loopback data service is not running (scripts/fixtures/dataservice.sh)");
        QFETCH(bool, completo);
        Escena e;
        // Must come before abre(), since the editor is opened on what the store holds. What
        // remains is a registered manifest without presentation, for which the recovery is
        // enabled.
        e.f.man->EliminaRegPresMan(e.anio, e.nro, QStringLiteral("P"));
        const auto m = e.abre(2);
        QVERIFY(m->btnRecuperar->isEnabled());
        // RecuperaDeDuxel() stops with an error box when this field is empty, as sinUsuarioONo()
        // shows.
        m->edUsuario->setText(QStringLiteral("512"));
        // Marks the editor as saved, so that finding it unsaved afterwards can only be the work of
        // the recovery.
        m->SetSaved(true);

        TRespuestaMan r;
        r.nroTransaccion = QStringLiteral("77");
        TDatMan& traido = r.RetManResp.emplace();
        traido.SetrefExterna(QStringLiteral("TRAIDO"));
        traido.SettipoManifiesto(QStringLiteral("MCA"));
        TTitulo t1;
        // Lower case against the BL-1001 on the screen, to exercise the matching. The answer
        // carries no second title, so the local one has nothing to match.
        t1.SetnroTitulo(QStringLiteral("bl-1001"));
        t1.SetdeclaracionExpo(QStringLiteral("EXP-1"));
        traido.Titulos = {t1};
        // The answer must be in place before RecuperaDeDuxel() sends its request.
        m_servicio->Guion("DatosManifiesto", {Respuesta::Valor(r.ToJSON())});

        e.cajas.answer(QMessageBox::Yes);
        m->RecuperaDeDuxel(completo);
        const QList<QJsonObject> pedidos = m_servicio->Peticiones(QStringLiteral("DatosManifiesto"));
        // One request is expected for the whole recovery, and its body must name the registered
        // number MAN-77.
        QCOMPARE(pedidos.size(), 1);
        const QString cuerpo = pedidos.first().value(QStringLiteral("cuerpo")).toString();
        QVERIFY2(cuerpo.contains(QStringLiteral("MAN-77")), qPrintable(cuerpo));
        QCOMPARE(cajasDe(e.cajas).last(), QString::fromUtf8("Información|Manifiesto actualizado."));
        QVERIFY(!m->Saved());
        const TDatMan enPantalla = *m->ObtieneDatMan();
        if (completo) {
            QCOMPARE(cajasDe(e.cajas).first(),
                     QString::fromUtf8("CONFIRMAR|¿Está seguro(a) de recuperar manifiesto desde DUXEL(Se eliminara "
                                       "la información local)?"));
            // The full recovery replaces the titles too: two on the screen become the single one
            // fetched.
            QCOMPARE(enPantalla.refExterna, QStringLiteral("TRAIDO"));
            QCOMPARE(enPantalla.Titulos.size(), 1);
            QCOMPARE(e.ultimaHistoria(),
                     QStringLiteral("RECUPERA MANIFIESTO / Se recupero el manifiesto exitosamente."));
        } else {
            QCOMPARE(cajasDe(e.cajas).first(),
                     QString::fromUtf8("CONFIRMAR|¿Está seguro(a) de recuperar campo \"Declaración TRA/EXP\" de los  "
                                       "títulos?"));
            // Here both titles stay. The first keeps its own spelling BL-1001 and only takes
            // EXP-1; the second, absent from the answer, keeps the export number it has in the
            // store.
            QCOMPARE(enPantalla.Titulos.size(), 2);
            QCOMPARE(enPantalla.Titulos.at(0).nroTitulo, QStringLiteral("BL-1001"));
            QCOMPARE(enPantalla.Titulos.at(0).declaracionExpo, QStringLiteral("EXP-1"));
            const TDatMan guardado = *e.f.man->LeeManifiesto(e.anio, e.nro, true, k0);
            QCOMPARE(enPantalla.Titulos.at(1).declaracionExpo, guardado.Titulos.at(1).declaracionExpo);
            QCOMPARE(e.ultimaHistoria(), QStringLiteral("ACTUALIZA TITULOS / Se recupero el manifiesto exitosamente."));
        }
        // Storing is left to a later save.
        QCOMPARE(e.f.man->LeeManifiesto(e.anio, e.nro, false, k0)->refExterna,
                 datManCompleto(2, 1, 1).refExterna.trimmed());
    }

    // Two ways to get no manifest: the answer carries errors, listed in the errors dialog, or it
    // carries neither errors nor manifest, reported in a message box.
    void sinManifiesto_data() {
        QTest::addColumn<bool>("conErrores");
        QTest::newRow("errores del servicio") << true;
        QTest::newRow("respuesta sin manifiesto") << false;
    }
    // The screen and the history stay as they were.
    void sinManifiesto() {
        if (!m_servicio)
            QSKIP("the loopback data service is not running (scripts/fixtures/dataservice.sh)");
        QFETCH(bool, conErrores);
        Escena e;
        e.f.man->EliminaRegPresMan(e.anio, e.nro, QStringLiteral("P"));
        const auto m = e.abre(2);
        m->edUsuario->setText(QStringLiteral("512"));
        m->SetSaved(true);
        TRespuestaMan r;
        if (conErrores) {
            TMensajeError& msg = r.DatErr.emplace().Mensages.emplace_back();
            msg.codError = QStringLiteral("MAN-404");
            msg.descripcion = QStringLiteral("Manifiesto no existe");
        }
        m_servicio->Guion("DatosManifiesto", {Respuesta::Valor(r.ToJSON())});
        // Taken before the attempt, so that an added history row would show as a difference at the
        // end.
        const QString historia = e.ultimaHistoria();
        QStringList errores;
        // Watches in both rows. For the answer without errors the dialog must not open, and the
        // list stays empty.
        auto reloj = alAbrirse<TfrmErrores>([&](TfrmErrores* d) { errores = filasDeLista(d); });
        e.cajas.answer(QMessageBox::Yes);
        m->RecuperaDeDuxel(false);
        if (conErrores) {
            QCOMPARE(errores, QStringList{"MAN-404|Manifiesto no existe"});
            // The only box is the confirmation, because the service's errors go to the dialog
            // instead.
            QCOMPARE(cajasDe(e.cajas).size(), 1);
        } else {
            QVERIFY(errores.isEmpty());
            QCOMPARE(cajasDe(e.cajas).last(), QStringLiteral("ERROR|Error al recuperar manifiesto."));
        }
        QCOMPARE(e.ultimaHistoria(), historia);
        // Still saved, as set before the attempt, so a failed recovery does not mark the editor as
        // changed.
        QVERIFY(m->Saved());
    }

    // Without a customs user nothing is asked or sent; a No sends nothing either.
    void sinUsuarioONo() {
        if (!m_servicio)
            QSKIP("the loopback data service is not running (scripts/fixtures/dataservice.sh)");
        Escena e;
        e.f.man->EliminaRegPresMan(e.anio, e.nro, QStringLiteral("P"));
        const auto m = e.abre(2);
        m->edUsuario->clear();
        m->RecuperaDeDuxel(true);
        // The missing user is reported before the confirmation, so this is the only box so far.
        QCOMPARE(cajasDe(e.cajas), QStringList{"ERROR|Debe ingresar el Usuario DUXEL."});
        m->edUsuario->setText(QStringLiteral("512"));
        m->RecuperaDeDuxel(true); // answered No
        // The error of the first call plus the confirmation of the second, which has no queued
        // answer and so counts as No.
        QCOMPARE(cajasDe(e.cajas).size(), 2);
        QVERIFY(m_servicio->Peticiones(QStringLiteral("DatosManifiesto")).isEmpty());
    }

private:
    // Null when the service is not running and between tests; whoever uses it must check first.
    std::unique_ptr<EscenarioSimulado> m_servicio;
};

// With QtWidgets included this creates a QApplication, which the editors need. The .moc include
// follows because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestManifiestoOperaciones)
#include "test_manifiesto_operaciones.moc"
