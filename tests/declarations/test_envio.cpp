// The editor's submissions to the customs system, headless on a real declaration store: the
// validation in every mode against the loopback data service, its failures, and the registration
// of a rectification request, applied at once or waiting for the authority.
#include "envio_prueba.h"

#include "MathCtrl.h"
#include "dialogos_prueba.h"
#include "frm_ConfirmarDec.h"
#include "frm_Errores.h"
#include "frm_LiquidacionDec.h"

#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

using namespace qbxtest;
using qbx::servicio::TResultadoSolicitud;

namespace {

// An empty address means that no loopback data service is configured. The tests that build their
// environment with true skip in that case.
bool sinServicio() {
    return DireccionServicioSimulado().isEmpty();
}

// What the result dialog showed.
struct VistaResultado {
    bool abierta = false;
    QString fecha, nro, referencia, registro;
};

// The caller must keep the returned timer while the dialog may open, and v must outlive it because
// the lambda holds a reference. Declaring v before the timer ensures this, as locals are destroyed
// in reverse order.
std::unique_ptr<QTimer> alAbrirseResultado(VistaResultado& v) {
    return alAbrirse<TfrmLiquidacionDec>([&v](TfrmLiquidacionDec* d) {
        v.abierta = true;
        v.fecha = d->lblDescFechaTrans->text();
        v.nro = d->lblDescNroTrans->text();
        v.referencia = d->lblDescRefExterna->text();
        v.registro = d->RucExpImp();
    });
}

// Accepts the send confirmation (ticking the rectification box when it shows); its pre-printed
// number text.
std::unique_ptr<QTimer> aceptaConfirmacion(QString* preimpreso = nullptr, bool* abierta = nullptr) {
    // Both pointers are optional. The flag tells a caller that the dialog opened at all, which is
    // how the tests prove that a command stopped before asking.
    return alAbrirse<TfrmConfirmarDec>([preimpreso, abierta](TfrmConfirmarDec* d) {
        if (abierta)
            *abierta = true;
        if (preimpreso)
            *preimpreso = d->lblNroPreimpreso->text();
        // The box is ticked before accepting, and only when it is visible, so the same helper
        // serves plain declarations and rectifications.
        if (d->AdvOfficeCheckBox1->isVisible())
            d->AdvOfficeCheckBox1->click();
        d->btnAceptar->click();
    });
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once for each row
// of the function with the same name and the suffix _data. Each test builds its own EntornoEnvio,
// so no stored declaration or queued answer passes from one row to the next.
class TestEnvio : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    // The validation in each mode: the request on the wire, where the answer is kept, the status,
    // the payment defaults, the tab and the automatic save.
    void validacion_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<double>("pagar");
        QTest::addColumn<double>("garantizar");
        QTest::addColumn<QString>("indicador");
        QTest::addColumn<QString>("medio");   // the means of payment after the answer
        QTest::addColumn<QString>("importe"); // the amount box after the answer ("=": unchanged)
        QTest::addColumn<int>("obligacion");  // the obligation row after the answer (-1: unchanged)
        // With an amount to pay, the answer selects "PB" and obligation row 1, and 1234.5 appears
        // in the amount box as "1,234.50".
        QTest::newRow("nueva a pagar") << 1 << 1234.5 << 0.0 << "V"
                                       << "PB"
                                       << "1,234.50" << 1;
        // With nothing to pay and 50 to guarantee, the means of payment becomes "GB", the
        // guaranteed amount fills the box and obligation row 2 is chosen.
        QTest::newRow("modificada a garantizar") << 2 << 0.0 << 50.0 << "V"
                                                 << "GB"
                                                 << "50.00" << 2;
        // When both totals are zero the payment side wins: "PB", row 1 and an amount of 0.00,
        // which replaces the 7 typed beforehand.
        QTest::newRow("totales en cero") << 2 << 0.0 << 0.0 << "V"
                                         << "PB"
                                         << "0.00" << 1;
        QTest::newRow("rectificación pre pago") << 12 << 1234.5 << 0.0 << "MV"
                                                << "PB"
                                                << "1,234.50" << 1;
        // Here the means of payment and the obligation are still set, but the amount box keeps
        // what the clerk had.
        QTest::newRow("rectificación post pago") << 13 << 1234.5 << 0.0 << "DV"
                                                 << "PB"
                                                 << "=" << 1;
        // After release none of the three payment controls moves: the code stays blank, the amount
        // stays as typed and the obligation row is compared with its earlier value.
        QTest::newRow("rectificación post levante") << 14 << 1234.5 << 0.0 << "SV"
                                                    << ""
                                                    << "=" << -1;
        // Modes 22 to 24 expect the same results as 12 to 14, row by row.
        QTest::newRow("nueva rectificación pre pago") << 22 << 1234.5 << 0.0 << "MV"
                                                      << "PB"
                                                      << "1,234.50" << 1;
        QTest::newRow("nueva rectificación post pago") << 23 << 1234.5 << 0.0 << "DV"
                                                       << "PB"
                                                       << "=" << 1;
        QTest::newRow("nueva rectificación post levante") << 24 << 1234.5 << 0.0 << "SV"
                                                          << ""
                                                          << "=" << -1;
    }
    void validacion() {
        if (sinServicio())
            QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
        QFETCH(int, modo);
        QFETCH(double, pagar);
        QFETCH(double, garantizar);
        QFETCH(QString, indicador);
        QFETCH(QString, medio);
        QFETCH(QString, importe);
        QFETCH(int, obligacion);
        // Modes 1 and 2 work on the current version, the others on the pending request. The
        // version chosen here is the key for loading the form, reading the liquidation and
        // checking the status.
        const bool rect = modo > 2;
        const QString version = rect ? kPendiente : kCero;
        EntornoEnvio w(true);
        // A new declaration is stored by the save the validation makes first.
        const bool nueva = modo == 1;
        // Not const, because a new declaration gets its key from the save and both variables are
        // then overwritten with it.
        auto [anio, nro] = w.registrada(rect ? QStringLiteral("REG-1") : QString());
        // The request is stored under its base kind, so a new one drops ten: 22 becomes 12, 23
        // becomes 13 and 24 becomes 14.
        if (rect)
            w.rectificacion(anio, nro, modo > 20 ? modo - 10 : modo);
        // The service's reply is scripted before the click, because the request and its answer are
        // both handled inside btnValidarDEIClick.
        w.e->Guion("ProcesaDeclaracion",
                   {Respuesta::Valor(respuestaDec(respuestaLiquidacion(pagar, garantizar)).ToJSON())});

        TfrmDeclaracion forma(nullptr, w.modulos(), *w.f.dec->LeeDeclaracion(anio, nro, true, version, false), modo,
                              anio, nro, version);
        conMediosPago(forma);
        // Known starting values, so that a change made by the answer shows. The rows marked "="
        // must still find the 7 entered here.
        forma.cbMedioPago->setCurrentIndex(0);
        forma.edImporte->setValue(7);
        // Freight folds into the item values under CIF.
        forma.cbCondEntrega->AgregaFila(QStringLiteral("CIF"), QStringLiteral("COSTO SEGURO Y FLETE"));
        forma.cbCondEntrega->SeleccionaCodigo(QStringLiteral("CIF"));
        forma.edIdRegistro->setText(rect ? QStringLiteral("REG-1") : QString());
        // A new declaration is left unsaved, which makes the validation store it first. The others
        // start as saved.
        if (!nueva)
            forma.SetSaved(true);
        forma.SetSavedPoliza(true);
        const int obligacionAntes = forma.cbTipoObligacion->currentIndex();
        const QString importeAntes = forma.edImporte->text();
        // Rows already in the history are skipped later by this count. A new declaration will be
        // filed under a fresh key, so it starts from zero.
        const int historiaAntes = nueva ? 0 : static_cast<int>(w.historico(anio, nro).size());

        QString preimpreso;
        VistaResultado v;
        // Both watchers must be running before the click: the dialogs open inside it, and the code
        // after it is reached only once they have been answered.
        auto confirma = aceptaConfirmacion(&preimpreso);
        auto resultado = alAbrirseResultado(v);
        forma.btnValidarDEIClick();
        if (nueva) {
            // A key above zero proves that the save took place. The queries below need this key,
            // not the one of the declaration the form was loaded from.
            QVERIFY(forma.AnioId() > 0);
            anio = forma.AnioId();
            nro = forma.NroId();
        }

        // The request: its operation, stripped of computed results, with the delivery terms.
        QCOMPARE(w.ejecutor.Llamadas(), 1);
        const TSolicitudWS& s = w.ejecutor.Solicitudes().first();
        QCOMPARE(s.AnioId, anio);
        QCOMPARE(s.NroId, nro);
        // The indicator is read from the message that reached the service, while the checks on s
        // look at the object handed to the executor.
        const QJsonObject enviada = jsonDeclaracionEnviada(w.e->Peticiones("ProcesaDeclaracion").value(0));
        QCOMPARE(enviada.value("Operacion").toObject().value("indicador").toString(), indicador);
        QCOMPARE(s.DatDec->Operacion->declaracion, rect ? QStringLiteral("REG-1") : QString());
        QCOMPARE(s.DatDec->Operacion->idResponsable, rect ? 3456 : 0);
        QVERIFY(!s.DatDec->Liquidacion);
        QVERIFY(s.DatDec->PagoDec.isEmpty());
        // The item freight must be gone as well as the computed liquidation, since under the CIF
        // term set above it is already part of the item values. The header's total freight is zero
        // for the same reason.
        for (const TItemDec& item : s.DatDec->Items) {
            QVERIFY(!item.Liquidacion);
            QVERIFY(!item.importeFlete);
        }
        QCOMPARE(s.DatDec->Caratula->totalFlete, 0.0);
        if (rect)
            QVERIFY2(preimpreso.endsWith(QStringLiteral("(REG-1)")), qPrintable(preimpreso));

        // The answer, kept under its version; status 4 only for the current version.
        QVERIFY(v.abierta);
        QCOMPARE(v.fecha, QStringLiteral("2026-12-19 08:00:00"));
        QCOMPARE(v.nro, QStringLiteral("4411"));
        QCOMPARE(v.referencia, QStringLiteral("PRE-55"));
        // Read back from the store under the version that was validated, so an answer filed under
        // another version would not be found.
        const std::optional<TLiqDec> guardada = w.f.dec->LeeLiquidacion(anio, nro, version);
        QVERIFY(guardada);
        QCOMPARE(guardada->totalAPagarLiq, pagar);
        QCOMPARE(w.f.consulta(QStringLiteral("SELECT ESTATUS FROM DATDEC WHERE ANIOID = %1 AND NROID = %2 AND "
                                             "IDSOLICITUD = '%3'")
                                  .arg(anio)
                                  .arg(nro)
                                  .arg(version)),
                 QStringLiteral("4"));
        // Compares two truths: the lists are told of status 4 for modes 1 and 2, and must not be
        // told when a rectification was validated.
        QCOMPARE(w.listas.llamadas.contains(QStringLiteral("estatus %1/%2 4").arg(anio).arg(nro)), !rect);
        // Validating the request must leave the current version, stored under '0', with its former
        // status.
        if (rect)
            QCOMPARE(w.f.consulta(QStringLiteral("SELECT ESTATUS FROM DATDEC WHERE ANIOID = %1 AND NROID = %2 AND "
                                                 "IDSOLICITUD = '0'")
                                      .arg(anio)
                                      .arg(nro)),
                     QStringLiteral("0"));

        // The tab: payment defaults by mode, totals with four decimals, the lists.
        QVERIFY(forma.TabVisible(forma.tabLiquidacion));
        QCOMPARE(forma.PagerDeclaracion->currentWidget(), forma.tabLiquidacion);
        QCOMPARE(forma.cbMedioPago->CodigoSeleccionado(), medio);
        // The "=" marker stands for the text the box had before the click; other rows give the
        // exact formatted text.
        QCOMPARE(forma.edImporte->text(), importe == u"=" ? importeAntes : importe);
        QCOMPARE(forma.cbTipoObligacion->currentIndex(), obligacion < 0 ? obligacionAntes : obligacion);
        QCOMPARE(forma.edTotalPagar->text(), w.g.FormateaDouble4(pagar));
        // Guards the comparison above, which uses the program's own formatter on both sides. The
        // totals used here are 1234.5 and 0, or 0 and 50, so four decimals must end in .5000 or
        // .0000.
        QVERIFY(forma.edTotalPagar->text().endsWith(QStringLiteral(".0000")) ||
                forma.edTotalPagar->text().endsWith(QStringLiteral(".5000")));
        QCOMPARE(forma.lvTributos->topLevelItemCount(), 1);
        QCOMPARE(forma.lvItemsLiq->topLevelItemCount(), 1);
        QCOMPARE(forma.lvMensajes->topLevelItemCount(), 1);
        QCOMPARE(forma.ModeloItems().Registro(0).Liquidacion->valorAduana, 100.0);
        if (rect)
            QVERIFY(!forma.btnRegistrar->isHidden() && forma.btnRegistrar->isEnabled());

        // The automatic save stored what changed, and the history holds only the validation.
        QVERIFY(forma.Saved());
        QVERIFY(forma.Guardada());
        // Drops the earlier rows, then both lists are sorted, because the test checks which rows
        // were written and not their order.
        QStringList historia = w.historico(anio, nro).mid(historiaAntes);
        QStringList esperada{rect ? QStringLiteral("VALIDACIÓN DE DECLARACION|Rectificación validada con éxito.")
                                  : QStringLiteral("VALIDACION DE DECLARACION|Declaración validada con éxito.")};
        // The save that precedes the validation of a new declaration leaves its own row, so two
        // are expected instead of one.
        if (nueva)
            esperada << QStringLiteral("NUEVA DECLARACION|Se agregó la declaración con éxito.");
        historia.sort();
        esperada.sort();
        QCOMPARE(historia, esperada);
        // The validation rows must carry no copy of the declaration in BINDATA. The pattern stops
        // before the accent, so it matches both spellings of the action.
        QCOMPARE(w.f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH WHERE ANIOID = %1 AND NROID = %2 AND "
                                             "BINDATA IS NOT NULL AND ACCION LIKE 'VALIDA%'")
                                  .arg(anio)
                                  .arg(nro)),
                 QStringLiteral("0"));
        // The exchange rate box takes the answer's rate, which the store made the default.
        QCOMPARE(w.g.CotDivisa, 24.75);
        QCOMPARE(forma.edCotDivisa->Value(), 24.75);
    }

    // What ends a validation before or after the request: the clerk's No, customs errors, no
    // answer, a cancelled or failed request. Nothing but the history row listed is stored.
    void validacionSinExito_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("llamadas");
        QTest::addColumn<QStringList>("historia");
        QTest::addColumn<QStringList>("cajas");
        QTest::addColumn<bool>("errores"); // the error list opened
        QTest::newRow("confirmación rechazada") << "no" << 0 << QStringList() << QStringList() << false;
        QTest::newRow("errores de aduana")
            << "errores" << 1 << QStringList{"VALIDACIÓN DE DECLARACION|Declaración presenta errores."} << QStringList()
            << true;
        QTest::newRow("sin respuesta") << "vacio" << 1 << QStringList()
                                       << QStringList{"ERROR|No se obtuvo respuesta de servidor DUXEL"} << false;
        // A cancelled request leaves a history row but shows no box, whereas an empty answer shows
        // a box and leaves no row.
        QTest::newRow("cancelada") << "cancelado" << 1 << QStringList{"VALIDACION DE DECLARACION|Proceso Cancelado."}
                                   << QStringList() << false;
        // The request is counted as made, yet a failed result adds neither a history row nor a
        // box.
        QTest::newRow("fallida") << "fallo" << 1 << QStringList() << QStringList() << false;
        // The store's own box says why; the validation stops after its history row.
        QTest::newRow("liquidación no guardada")
            << "almacen" << 1 << QStringList{"VALIDACION DE DECLARACION|Declaración validada con éxito."}
            << QStringList{"ERROR|"} << false;
    }
    void validacionSinExito() {
        QFETCH(QString, caso);
        QFETCH(int, llamadas);
        QFETCH(QStringList, historia);
        QFETCH(QStringList, cajas);
        QFETCH(bool, errores);
        // Built with false, the environment takes its answers from the executor's queue, so these
        // cases need no data service and have no skip.
        EntornoEnvio w(false);
        const auto [anio, nro] = w.registrada(QString());
        // One result is queued for the case at hand. The "no" case queues nothing, because its
        // confirmation is refused and the executor must not be called.
        if (caso == u"errores")
            w.ejecutor.Encola(
                EjecutorGuionado::ConErrores({errorAduana()}, QStringLiteral("2026-12-19"), QStringLiteral("881")));
        else if (caso == u"vacio")
            w.ejecutor.Encola(TResultadoSolicitud{});
        else if (caso == u"cancelado")
            w.ejecutor.Encola(EjecutorGuionado::Cancelado());
        else if (caso == u"fallo")
            w.ejecutor.Encola(EjecutorGuionado::Fallido(QStringLiteral("Servidor BD QORVA NO disponible")));
        else if (caso == u"almacen")
            w.ejecutor.Encola(EjecutorGuionado::ConRespuesta(respuestaDec(respuestaLiquidacion(10, 0))));
        TfrmDeclaracion forma(nullptr, w.modulos(), *w.f.dec->LeeDeclaracion(anio, nro, true, kCero, false), 2, anio,
                              nro, kCero);
        forma.SetSaved(true);
        const int historiaAntes = static_cast<int>(w.historico(anio, nro).size());
        // The stored liquidation is kept as JSON text so that one comparison at the end covers its
        // whole content.
        const QString liquidacionAntes = w.f.dec->LeeLiquidacion(anio, nro, kCero)->ToJSON();
        const bool tabAntes = forma.TabVisible(forma.tabLiquidacion);
        if (caso == u"almacen") {
            // The trigger is added only after the declaration has been stored and loaded, so that
            // it blocks the validation's own insert and not the preparation. The exception comes
            // first because the trigger refers to it by name.
            w.f.ejecuta(QStringLiteral("CREATE EXCEPTION E_FALLA_PRUEBA 'escritura rechazada'"));
            w.f.ejecuta(QStringLiteral("CREATE TRIGGER T_FALLA_LIQ FOR DATDECLIQ BEFORE INSERT AS BEGIN "
                                       "EXCEPTION E_FALLA_PRUEBA; END"));
        }

        // The refusal goes through the same dialog as the acceptance; only the button differs.
        auto confirma = alAbrirse<TfrmConfirmarDec>(
            [&](TfrmConfirmarDec* d) { (caso == u"no" ? d->btnCancelar : d->btnAceptar)->click(); });
        QStringList filas;
        bool listaAbierta = false;
        // The rows are copied while the list is open, since the dialog cannot be relied on after
        // the click returns.
        auto lista = alAbrirse<TfrmErrores>([&](TfrmErrores* d) {
            listaAbierta = true;
            filas = filasDeLista(d);
        });
        VistaResultado v;
        auto resultado = alAbrirseResultado(v);
        forma.btnValidarDEIClick();

        QCOMPARE(w.ejecutor.Llamadas(), llamadas);
        QCOMPARE(w.historico(anio, nro).mid(historiaAntes), historia);
        QStringList vistas = cajasDe(w.cajas);
        // Cuts each box down to its title and the separator, so "ERROR|" followed by the
        // database's message becomes "ERROR|" and matches the expected entry.
        if (cajas == QStringList{"ERROR|"}) // the store's text is its own
            for (QString& c : vistas)
                c = c.left(c.indexOf(u'|') + 1);
        QCOMPARE(vistas, cajas);
        QCOMPARE(listaAbierta, errores);
        // The liquidation tab must stay as it was, shown or hidden, because no new result was
        // accepted.
        QCOMPARE(forma.TabVisible(forma.tabLiquidacion), tabAntes);
        if (errores) {
            QVERIFY2(filas.join(u'\n').contains(QStringLiteral("Falta el documento 002")),
                     qPrintable(filas.join(u'\n')));
            // The history keeps the errors as text: code, message and then the item in brackets.
            QCOMPARE(w.f.consulta(QStringLiteral("SELECT ERRORES FROM DATDECH WHERE ANIOID = %1 AND NROID = %2 AND "
                                                 "DESCRICPION = 'Declaración presenta errores.'")
                                      .arg(anio)
                                      .arg(nro)),
                     QStringLiteral("E-17 - Falta el documento 002(Item 1)"));
        }
        QVERIFY(!v.abierta);
        // Holds for the "almacen" case too: its insert is refused after a good answer, and the
        // former liquidation must still be there unchanged.
        QCOMPARE(w.f.dec->LeeLiquidacion(anio, nro, kCero)->ToJSON(), liquidacionAntes);
        QVERIFY(!w.listas.llamadas.join(u' ').contains(QStringLiteral("estatus")));
    }

    // A save-first that stores nothing ends the validation, the registration and "Generar
    // liquidación": nothing is confirmed, sent or stored under the key 0/0.
    void guardadoSinGuardarNoEnvia_data() {
        QTest::addColumn<QString>("comando");
        QTest::newRow("validar") << "validar";
        QTest::newRow("registrar") << "registrar";
        QTest::newRow("generar liquidación") << "generar";
    }
    // No declaration is registered beforehand. The form starts from the key 0/0, and since the
    // first save fails it has no real key under which anything could be stored.
    void guardadoSinGuardarNoEnvia() {
        QFETCH(QString, comando);
        EntornoEnvio w(false);
        // A good answer is waiting, so if a command did go on to send, the call would succeed and
        // be counted instead of failing for another reason.
        w.ejecutor.Encola(EjecutorGuionado::ConRespuesta(respuestaDec(respuestaLiquidacion(10, 0))));
        // The database refuses every new declaration.
        w.f.ejecuta(QStringLiteral("CREATE EXCEPTION E_FALLA_PRUEBA 'escritura rechazada'"));
        w.f.ejecuta(QStringLiteral("CREATE TRIGGER T_FALLA_INS FOR DATDEC BEFORE INSERT AS BEGIN "
                                   "EXCEPTION E_FALLA_PRUEBA; END"));
        // Registering needs a rectification mode and the pending version; the other two commands
        // start from a new declaration.
        const int modo = comando == u"registrar" ? 22 : 1;
        TfrmDeclaracion forma(nullptr, w.modulos(), datDecCompleta(2), modo, 0, 0,
                              comando == u"registrar" ? kPendiente : kCero);
        w.g.CotDivisa = 1;
        // The answers are queued in the order the questions would come. They let "generar" get
        // past its own question, so that the failed save is what stops it.
        w.cajas.answer(QMessageBox::Yes); // "¿Está seguro(a) de generar liquidación?"
        w.cajas.answer(QMessageBox::No);  // no tariff update
        bool confirmacion = false;
        auto confirma = aceptaConfirmacion(nullptr, &confirmacion);
        if (comando == u"validar")
            forma.btnValidarDEIClick();
        else if (comando == u"registrar")
            forma.btnRegistrarClick();
        else
            forma.localmente2Click();
        QVERIFY(!forma.Saved());
        // The failed save must end the command before the send dialog opens, not merely before the
        // request leaves.
        QVERIFY(!confirmacion);
        QCOMPARE(w.ejecutor.Llamadas(), 0);
        // The whole table can be counted because this test has stored no liquidation of its own.
        QCOMPARE(w.f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECLIQ")), QStringLiteral("0"));
        QCOMPARE(w.f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH WHERE ANIOID = 0 AND NROID = 0")),
                 QStringLiteral("0"));
    }

    // The registration of a rectification request: before payment it is applied at once; after
    // payment or release it waits under the request id the customs system gave, as its own kind.
    void registro_data() {
        // The registration sends the bare letter, where the validation of the same mode sends it
        // with a V: "M" here, "MV" there.
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("indicador");
        QTest::newRow("pre pago") << 12 << "M";
        QTest::newRow("post pago") << 13 << "D";
        QTest::newRow("post levante") << 14 << "S";
        QTest::newRow("nueva pre pago") << 22 << "M";
        QTest::newRow("nueva post pago") << 23 << "D";
        QTest::newRow("nueva post levante") << 24 << "S";
    }
    void registro() {
        if (sinServicio())
            QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
        QFETCH(int, modo);
        QFETCH(QString, indicador);
        // The kind under which the request is stored, and the one the result is looked up by: mode
        // 23 gives 13.
        const int clase = modo > 20 ? modo - 10 : modo;
        EntornoEnvio w(true);
        const auto [anio, nro] = w.registrada();
        w.rectificacion(anio, nro, clase);
        TDatDecResp resp = respuestaLiquidacion(10, 0);
        // The id given by the customs system. The kinds after payment or release are filed under
        // it; the one before payment does not use it, and its former content goes under LIQ-9.
        resp.SetidDeclaracionRegistrada(QStringLiteral("SOL-77"));
        w.e->Guion("ProcesaDeclaracion", {Respuesta::Valor(respuestaDec(resp).ToJSON())});

        TfrmDeclaracion forma(nullptr, w.modulos(), *w.f.dec->LeeDeclaracion(anio, nro, true, kPendiente, false), modo,
                              anio, nro, kPendiente);
        forma.edIdRegistro->setText(QStringLiteral("REG-1"));
        // This text has to travel as the comment of the operation, which is separate from the
        // comment in the declaration's header checked further down.
        forma.memMotivoCorr->setPlainText(QStringLiteral("corrige el peso"));
        forma.SetSaved(true);
        forma.SetSavedPoliza(true);
        VistaResultado v;
        QString preimpreso;
        auto confirma = aceptaConfirmacion(&preimpreso);
        auto resultado = alAbrirseResultado(v);
        forma.btnRegistrarClick();

        QCOMPARE(w.ejecutor.Llamadas(), 1);
        const TSolicitudWS& s = w.ejecutor.Solicitudes().first();
        QCOMPARE(jsonDeclaracionEnviada(w.e->Peticiones("ProcesaDeclaracion").value(0))
                     .value("Operacion")
                     .toObject()
                     .value("indicador")
                     .toString(),
                 indicador);
        QCOMPARE(s.DatDec->Operacion->declaracion, QStringLiteral("REG-1"));
        QCOMPARE(s.DatDec->Operacion->comentario, QStringLiteral("corrige el peso"));
        QCOMPARE(s.DatDec->Operacion->idResponsable, 10512);
        // "RECTIFICADA" marks the content of the request. The branches below use it to tell
        // whether that content has replaced the current version or not.
        QCOMPARE(s.DatDec->Caratula->comentario, QStringLiteral("RECTIFICADA"));
        QVERIFY(preimpreso.endsWith(QStringLiteral("(REG-1)")));

        // Fills %1 and %2 with the key and returns the single value of the query. A third
        // parameter has to be joined to the text, as the kind is below.
        auto valor = [&](const QString& sql) { return w.f.consulta(sql.arg(anio).arg(nro)); };
        // Covers modes 12 and 22, which are both applied at once.
        if (clase == 12) {
            // The current version holds the rectified content; the request is accepted.
            QCOMPARE(w.f.dec->LeeDeclaracion(anio, nro, false, kCero, true)->Caratula->comentario,
                     QStringLiteral("RECTIFICADA"));
            QCOMPARE(
                valor(QStringLiteral("SELECT ACEPTADA FROM DATDECM WHERE ANIOID = %1 AND NROID = %2 AND TIPO = 12")),
                QStringLiteral("S"));
            QVERIFY(w.historico(anio, nro).contains(
                QStringLiteral("REGISTRO RECTIFICACIÓN|Declaración rectificada con éxito.")));
            // The former content is filed under the answer's liquidation id, with the request.
            QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM DATDEC WHERE ANIOID = %1 AND NROID = %2 AND "
                                          "IDSOLICITUD = 'LIQ-9'")),
                     QStringLiteral("1"));
            // The request row moves to the same id as the former content, so the two can still be
            // matched.
            QCOMPARE(valor(QStringLiteral("SELECT IDSOLICITUD FROM DATDECM WHERE ANIOID = %1 AND NROID = %2 AND "
                                          "TIPO = 12")),
                     QStringLiteral("LIQ-9"));
        } else {
            // The request waits under its id, found under its own kind; the current version stays.
            QCOMPARE(valor(QStringLiteral("SELECT ACEPTADA || '|' || IDSOLICITUD FROM DATDECM WHERE ANIOID = %1 AND "
                                          "NROID = %2 AND TIPO = ") +
                           QString::number(clase)),
                     QStringLiteral("R|SOL-77"));
            // The pending copy is moved, not duplicated: nothing is left under '-2' and one row
            // exists under the new id.
            QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM DATDEC WHERE ANIOID = %1 AND NROID = %2 AND "
                                          "IDSOLICITUD = '-2'")),
                     QStringLiteral("0"));
            QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM DATDEC WHERE ANIOID = %1 AND NROID = %2 AND "
                                          "IDSOLICITUD = 'SOL-77'")),
                     QStringLiteral("1"));
            QVERIFY(w.f.dec->LeeDeclaracion(anio, nro, false, kCero, true)->Caratula->comentario !=
                    QStringLiteral("RECTIFICADA"));
        }
        // The editor became a consultation without submission or save.
        QCOMPARE(forma.Tipo(), 3);
        QVERIFY(!forma.btnRegistrar->isEnabled());
        QVERIFY(!forma.btnValidarDEI->isEnabled());
        QVERIFY(!forma.btnValidar->isEnabled());
        QVERIFY(!forma.btnSalvar->isEnabled());
        QVERIFY(!forma.btnImprimir->isEnabled());
        QVERIFY(forma.Saved());
        // The result dialog in every case, for the importer of the request.
        QVERIFY(v.abierta);
        QCOMPARE(v.nro, QStringLiteral("4411"));
        QCOMPARE(v.referencia, QStringLiteral("PRE-55"));
        QCOMPARE(v.registro, datDecCompleta(2).Caratula->rucImpoExpo);
    }

    // Customs errors are listed and kept in the history; the request and the editor stay as they were.
    void registroConErrores() {
        EntornoEnvio w(false);
        const auto [anio, nro] = w.registrada();
        w.rectificacion(anio, nro, 13);
        // The answer carries errors, so the registration must stop at the error list without
        // opening the result dialog.
        w.ejecutor.Encola(
            EjecutorGuionado::ConErrores({errorAduana()}, QStringLiteral("2026-12-19"), QStringLiteral("882")));
        TfrmDeclaracion forma(nullptr, w.modulos(), *w.f.dec->LeeDeclaracion(anio, nro, true, kPendiente, false), 13,
                              anio, nro, kPendiente);
        forma.SetSaved(true);
        bool listaAbierta = false;
        auto confirma = aceptaConfirmacion();
        auto lista = alAbrirse<TfrmErrores>([&](TfrmErrores*) { listaAbierta = true; });
        VistaResultado v;
        auto resultado = alAbrirseResultado(v);
        forma.btnRegistrarClick();
        QVERIFY(listaAbierta);
        QVERIFY(!v.abierta);
        QVERIFY(
            w.historico(anio, nro).contains(QStringLiteral("REGISTRO RECTIFICACIÓN|Rectificación presenta errores.")));
        // The request is still pending under its provisional id "-2", so the clerk can correct it
        // and register again.
        QCOMPARE(w.f.consulta(QStringLiteral("SELECT ACEPTADA || '|' || IDSOLICITUD FROM DATDECM WHERE ANIOID = %1 AND "
                                             "NROID = %2")
                                  .arg(anio)
                                  .arg(nro)),
                 QStringLiteral("P|-2"));
        // The mode is unchanged, unlike after a success, where the form turns into a consultation.
        QCOMPARE(forma.Tipo(), 13);
    }

    // Without the stored request copy the registration stops before its confirmation: nothing is
    // sent.
    void registroSinCopia() {
        EntornoEnvio w(false);
        const auto [anio, nro] = w.registrada();
        // The form is told to work on the pending version although no request was stored for this
        // declaration, so its content has to be loaded from the current version.
        TfrmDeclaracion forma(nullptr, w.modulos(), *w.f.dec->LeeDeclaracion(anio, nro, true, kCero, false), 13, anio,
                              nro, kPendiente);
        forma.SetSaved(true);
        forma.SetSavedPoliza(true);
        bool confirmacion = false;
        auto confirma = aceptaConfirmacion(nullptr, &confirmacion);
        forma.btnRegistrarClick();
        QVERIFY(!confirmacion);
        // No answer was queued either, as the executor must not be reached.
        QCOMPARE(w.ejecutor.Llamadas(), 0);
        QCOMPARE(forma.Tipo(), 13);
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(TestEnvio)
#include "test_envio.moc"
