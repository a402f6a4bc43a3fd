// The editor's liquidation commands, headless on a real declaration store: the four menu entries
// with their questions, the exchange-rate prompt, the liquidation shown or stored, the assignment
// of an answer's item liquidations and the two prints of the liquidation tab.
#include "envio_prueba.h"

#include "MathCtrl.h"
#include "dialogos_prueba.h"
#include "dm_Referencias.h"
#include "frm_Errores.h"
#include "frm_EzInput.h"
#include "frm_LiquidacionDec.h"
#include "frm_NotificarCliente.h"
#include "qbx_consultascaratula.h"
#include "qbx_informe_vista.h"
#include "qbx_liquidacionitems.h"
#include "qbx_replicatablas.h"

#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

using namespace qbxtest;
using qbx::servicio::TResultadoSolicitud;

// The editor's private state, as these tests need it.
struct TfrmDeclaracionAcceso {
    // No field is mandatory: the validating commands go on to the liquidation.
    static void sinReglas(TfrmDeclaracion& f) { f.FDefDec = TDefDatDec(); }
};

namespace {

// Matched with endsWith against the window title, so whatever text precedes it is left open, while
// the leading space and the exact wording count.
const QString kSufijo =
    QStringLiteral(" (*** IMPORTANTE:Estos valores pueden variar con respecto a los generados por DUXEL ***)");

// The customs value serves as a marker. Rows are built with 1, a value the scripted answers do not
// use, so a row still holding 1 after an assignment was not touched.
TItemDec itemConLiquidacion(int numero, double valor) {
    TItemDec item;
    item.nroItem = numero;
    item.Setdescripcion(QStringLiteral("ITEM %1").arg(numero));
    TLiqItemDec liq;
    liq.valorAduana = valor;
    item.Liquidacion = liq;
    return item;
}

// The tariff download the local commands may run first.
class ReplicaGrabada : public IReplicaTablas {
public:
    // Accumulates over calls, so comparing it with a single table name also proves that the
    // download ran once with that one table.
    QStringList tablas;
    // Only the table names are kept. The other arguments are ignored and a default-constructed
    // result is returned, so nothing is downloaded.
    TResultadoReplica Replica(QWidget*, const QStringList& ALista, const QStringList&, const QStringList&,
                              bool) override {
        tablas << ALista;
        return {};
    }
};

// The report's tax boxes, looked up in the test's catalog.
class CatalogoReglas : public ICatalogoReglas {
public:
    // Both lookups forward to the shared test catalog. The class exists to give the reports an
    // ICatalogoReglas to call.
    QString BuscaUnidadEstadistica(const QString& Codigo) override {
        return catalogoDePrueba().ObtieneUnidadEstadistica(Codigo);
    }
    QString BuscaCasillaConceptoTax(const QString& Value, const QString& CodArancel, int tazaImpuesto,
                                    const QString& medioTransporte) override {
        return catalogoDePrueba().BuscaCasillaConceptoTax(Value, CodArancel, tazaImpuesto, medioTransporte);
    }
};

// Texts copied out while the liquidation window is open, so the checks can run after the command
// has returned. abierta stays false if the window never appears, which is how the error test
// proves that nothing was shown.
struct VistaLiquidacion {
    bool abierta = false;
    QString titulo, fecha, nro, referencia;
};

// The watcher lives as long as the returned timer, so the caller must keep the result in a
// variable until the command has run. The callback holds v by reference: declare v before the
// timer, so that it is destroyed after it.
std::unique_ptr<QTimer> alAbrirseLiquidacion(VistaLiquidacion& v) {
    return alAbrirse<TfrmLiquidacionDec>([&v](TfrmLiquidacionDec* d) {
        v.abierta = true;
        v.titulo = d->windowTitle();
        v.fecha = d->lblDescFechaTrans->text();
        v.nro = d->lblDescNroTrans->text();
        v.referencia = d->lblDescRefExterna->text();
    });
}

} // namespace

// Every test builds its own environment and form, so no state passes from one to the next. The
// order inside a test matters: scripted answers, message box replies and window watchers must be
// in place before the command is called, because the command consumes them while it runs.
class TestLiquidacionComandos : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so every environment below is created after
    // the call.
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    // Each answer item goes to the row of its own number; a row the answer does not name keeps its
    // liquidation, and the answer ends sorted by number.
    void asignaLiquidacionItems_data() {
        QTest::addColumn<QList<int>>("respuesta");
        QTest::addColumn<QList<double>>("valores"); // the rows' customs values afterwards
        // Answer item n carries the customs value n * 100. The answer order 3, 1, 2 must still
        // give rows 1, 2, 3 the values 100, 200, 300, which an assignment by position would not.
        QTest::newRow("desordenada") << QList<int>{3, 1, 2} << QList<double>{100, 200, 300};
        // Row 2 is not named and keeps its initial 1. Assigning by position would have put item
        // 3's 300 there.
        QTest::newRow("falta un número") << QList<int>{1, 3} << QList<double>{100, 1, 300};
        // Number 4 has no row and is dropped without disturbing the others, and row 3, which is
        // not named, keeps 1.
        QTest::newRow("número sin fila") << QList<int>{4, 2, 1} << QList<double>{100, 200, 1};
        QTest::newRow("vacía") << QList<int>{} << QList<double>{1, 1, 1};
    }
    void asignaLiquidacionItems() {
        QFETCH(QList<int>, respuesta);
        QFETCH(QList<double>, valores);
        EntornoEnvio w(false);
        const auto [anio, nro] = w.registrada(QString());
        TfrmDeclaracion forma(nullptr, w.modulos(), *w.f.dec->LeeDeclaracion(anio, nro, true, kCero, false), 2, anio,
                              nro, kCero);
        forma.LlenaItems({itemConLiquidacion(1, 1), itemConLiquidacion(2, 1), itemConLiquidacion(3, 1)});
        // A modifiable copy, because AsignaLiquidacionItems sorts the list it is given. The order
        // check below reads this same list.
        QList<TItemDec> items = respuestaLiquidacion(10, 0, respuesta).Items;
        forma.AsignaLiquidacionItems(items);
        QList<double> obtenidos;
        for (int i = 0; i < 3; ++i)
            obtenidos << forma.ModeloItems().Registro(i).Liquidacion->valorAduana;
        QCOMPARE(obtenidos, valores);
        QList<int> numeros;
        for (const TItemDec& item : items)
            numeros << item.nroItem;
        // The expected order is derived from the input: 3, 1, 2 becomes 1, 2, 3, and 4, 2, 1
        // becomes 1, 2, 4. The number without a row therefore stays in the sorted answer.
        QList<int> ordenados = respuesta;
        std::sort(ordenados.begin(), ordenados.end());
        QCOMPARE(numeros, ordenados);
        // The liquidation taken is the answer's, taxes included.
        if (respuesta.contains(1))
            QCOMPARE(forma.ModeloItems().Registro(0).Liquidacion->Tributos.size(), 1);
    }

    // "Generar liquidación", locally or at the service: the answer is shown with its caption's
    // warning, stored with status 0, the first payment row reset, totals with two decimals, the
    // tab shown and active.
    void generarLiquidacion_data() {
        QTest::addColumn<bool>("local");
        QTest::newRow("localmente") << true;
        QTest::newRow("QORVA") << false;
    }
    void generarLiquidacion() {
        QFETCH(bool, local);
        // The service row talks to the simulated service only when an address for it is
        // configured. Otherwise it falls back to the scripted executor, so the row still runs and
        // checks the same results.
        const bool servicio = !local && !DireccionServicioSimulado().isEmpty();
        EntornoEnvio w(servicio);
        // A non-zero setting settles the exchange rate at once. With 0 the command could go on to
        // the header's rate or open the prompt, which this test does not answer.
        w.g.CotDivisa = 1;
        const auto [anio, nro] = w.registrada(QString());
        // Starts from status 4, so that the 0 read afterwards proves the command changed it.
        w.f.dec->ActualizaEstatus(anio, nro, 4, kCero);
        // Total to pay 1234.5, guarantee 10, and the items deliberately out of order, to show that
        // rows are matched by number on this path too.
        const TDatDecResp resp = respuestaLiquidacion(1234.5, 10, {2, 1});
        if (servicio)
            w.e->Guion("LiquidaDeclaracion", {Respuesta::Valor(respuestaDec(resp).ToJSON())});
        else
            w.ejecutor.Encola(EjecutorGuionado::ConRespuesta(respuestaDec(resp)));
        TfrmDeclaracion forma(nullptr, w.modulos(), *w.f.dec->LeeDeclaracion(anio, nro, true, kCero, false), 2, anio,
                              nro, kCero);
        // The payment row gets a method, an amount and an obligation type other than the blank
        // state. Without them the reset checks further down would pass even if nothing had been
        // reset.
        conMediosPago(forma);
        forma.cbMedioPago->SeleccionaCodigo(QStringLiteral("GB"));
        forma.edImporte->setValue(99);
        forma.cbTipoObligacion->setCurrentIndex(2);
        // Hidden beforehand, so that finding the tab visible at the end is the command's doing.
        forma.SetTabVisible(forma.tabLiquidacion, false);
        // Replies are queued in the order the boxes appear: first the confirmation, then, for the
        // local command only, the tariff question.
        w.cajas.answer(QMessageBox::Yes); // generate
        if (local)
            w.cajas.answer(QMessageBox::No); // no tariff update first
        VistaLiquidacion v;
        auto vigia = alAbrirseLiquidacion(v);
        local ? forma.localmente2Click() : forma.QORVA2Click();

        QCOMPARE(w.ejecutor.Llamadas(), 1);
        const TSolicitudWS& s = w.ejecutor.Solicitudes().first();
        QCOMPARE(s.AnioId, 0);
        // The request does not carry the declaration's own year and number: AnioId is 0, and NroId
        // tells the two routes apart, 1 for the local command and 10 for the other.
        QCOMPARE(s.NroId, local ? 1 : 10);
        if (servicio)
            QCOMPARE(w.e->Operaciones().last(), QStringLiteral("LiquidaDeclaracion"));
        QVERIFY(v.abierta);
        QVERIFY2(v.titulo.endsWith(kSufijo), qPrintable(v.titulo));
        // Joining the three labels checks in one comparison that date, number and external
        // reference are all blank.
        QCOMPARE(v.fecha + v.nro + v.referencia, QString());

        // Read back from the store, not from the form, so this proves the liquidation was saved
        // and not merely displayed.
        const std::optional<TLiqDec> guardada = w.f.dec->LeeLiquidacion(anio, nro, kCero);
        QVERIFY(guardada);
        QCOMPARE(guardada->totalAPagarLiq, 1234.5);
        QCOMPARE(w.f.consulta(QStringLiteral("SELECT ESTATUS FROM DATDEC WHERE ANIOID = %1 AND NROID = %2 AND "
                                             "IDSOLICITUD = '0'")
                                  .arg(anio)
                                  .arg(nro)),
                 QStringLiteral("0"));
        // The lists are told of the new status as well, as an entry with year, number and the
        // status 0.
        QVERIFY(w.listas.llamadas.contains(QStringLiteral("estatus %1/%2 0").arg(anio).arg(nro)));
        QCOMPARE(forma.cbMedioPago->currentIndex(), 0);
        QCOMPARE(forma.edImporte->text(), QString());
        QCOMPARE(forma.cbTipoObligacion->currentIndex(), 0);
        // The total 1234.5 is shown with a thousands separator and padded to two decimals.
        QCOMPARE(forma.edTotalPagar->text(), QStringLiteral("1,234.50"));
        QCOMPARE(forma.edTotalGarantizar->text(), QStringLiteral("10.00"));
        // The answer came as 2, 1 but the list shows 1, 2.
        QCOMPARE(columna(forma.lvItemsLiq, 0), (QStringList{"1", "2"}));
        // Index 1 is the row of item 2, so its customs value is 2 * 100 = 200, although that item
        // came first in the answer.
        QCOMPARE(forma.ModeloItems().Registro(1).Liquidacion->valorAduana, 200.0);
        QCOMPARE(forma.lvTributos->topLevelItemCount(), 1);
        QVERIFY(forma.TabVisible(forma.tabLiquidacion));
        QCOMPARE(forma.PagerDeclaracion->currentWidget(), forma.tabLiquidacion);
        // Storing the result leaves the form with no pending changes, in spite of the payment
        // fields edited before the command.
        QVERIFY(forma.Saved());
    }

    // "Validar y liquidar" only shows the liquidation: tab, payments, status and store untouched.
    void validarYLiquidar_data() {
        QTest::addColumn<bool>("local");
        QTest::newRow("localmente") << true;
        QTest::newRow("QORVA") << false;
    }
    void validarYLiquidar() {
        QFETCH(bool, local);
        // Both rows use the scripted executor here. The route is still told apart by the NroId of
        // the request.
        EntornoEnvio w(false);
        w.g.CotDivisa = 1;
        const auto [anio, nro] = w.registrada(QString());
        w.ejecutor.Encola(EjecutorGuionado::ConRespuesta(respuestaDec(respuestaLiquidacion(1234.5, 0, {1}))));
        TfrmDeclaracion forma(nullptr, w.modulos(), *w.f.dec->LeeDeclaracion(anio, nro, true, kCero, false), 2, anio,
                              nro, kCero);
        conMediosPago(forma);
        forma.cbMedioPago->SeleccionaCodigo(QStringLiteral("GB"));
        forma.edImporte->setValue(99);
        TfrmDeclaracionAcceso::sinReglas(forma);
        // Set after the edits above, so the final Saved check measures the command alone.
        forma.SetSaved(true);
        const bool tabAntes = forma.TabVisible(forma.tabLiquidacion);
        const QString totalAntes = forma.edTotalPagar->text();
        // The whole stored liquidation is kept as JSON, so a change in any serialized field would
        // show, not only in the total. The dereference relies on the registered declaration
        // already having a stored liquidation.
        const QString liquidacionAntes = w.f.dec->LeeLiquidacion(anio, nro, kCero)->ToJSON();
        // -1 stands for a first row without a liquidation, so "none before, none after" compares
        // equal and a liquidation gained by mistake does not.
        const double valorAntes =
            forma.ModeloItems().Registro(0).Liquidacion ? forma.ModeloItems().Registro(0).Liquidacion->valorAduana : -1;
        // One reply is enough: unlike the generating command, validating asks for no confirmation,
        // only the local tariff question.
        if (local)
            w.cajas.answer(QMessageBox::No); // no tariff update first
        VistaLiquidacion v;
        auto vigia = alAbrirseLiquidacion(v);
        QStringList errores;
        // The extra "?" makes the list non-empty as soon as the error window opens, so even a
        // window without rows fails the comparison below.
        auto lista = alAbrirse<TfrmErrores>([&](TfrmErrores* d) { errores = filasDeLista(d) << QStringLiteral("?"); });
        local ? forma.Localmente1Click() : forma.QORVA1Click();
        // Checked before the rest, so that when validation stops the command the failure shows the
        // listed errors instead of a missing call.
        QCOMPARE(errores, QStringList());

        QCOMPARE(w.ejecutor.Llamadas(), 1);
        QCOMPARE(w.ejecutor.Solicitudes().first().NroId, local ? 1 : 10);
        QVERIFY(v.abierta);
        QVERIFY(v.titulo.endsWith(kSufijo));
        QCOMPARE(forma.TabVisible(forma.tabLiquidacion), tabAntes);
        QCOMPARE(forma.edTotalPagar->text(), totalAntes);
        QCOMPARE(forma.cbMedioPago->CodigoSeleccionado(), QStringLiteral("GB"));
        // The amount typed as 99 is still there, in the field's two-decimal format; a reset would
        // have left it empty.
        QCOMPARE(forma.edImporte->text(), QStringLiteral("99.00"));
        QCOMPARE(w.f.dec->LeeLiquidacion(anio, nro, kCero)->ToJSON(), liquidacionAntes);
        const double valorDespues =
            forma.ModeloItems().Registro(0).Liquidacion ? forma.ModeloItems().Registro(0).Liquidacion->valorAduana : -1;
        QCOMPARE(valorDespues, valorAntes);
        // The recorded entries contain year and number, so they are joined and searched for the
        // word: no status notice of any kind may have been sent.
        QVERIFY(!w.listas.llamadas.join(u' ').contains(QStringLiteral("estatus")));
        QVERIFY(forma.Saved());
    }

    // The rate the liquidation converts with: the setting, else the header's rate, else the
    // clerk's answer; cancelling goes on with 0. The record sent keeps the header's rate.
    void cotizacion_data() {
        QTest::addColumn<double>("ajuste");
        QTest::addColumn<double>("cabecera");
        QTest::addColumn<QString>("respuesta"); // typed in the prompt; empty: cancelled
        QTest::addColumn<bool>("pregunta");
        QTest::addColumn<double>("final");
        // Both rates are present and differ, which shows the precedence: the setting's 3.5 wins
        // over the header's 24.6.
        QTest::newRow("del ajuste") << 3.5 << 24.6 << QString() << false << 3.5;
        // 0 counts as "no rate": the setting is skipped and the header's 24.6 is taken without
        // asking.
        QTest::newRow("de la cabecera") << 0.0 << 24.6 << QString() << false << 24.6;
        QTest::newRow("preguntada") << 0.0 << 0.0 << "7.25" << true << 7.25;
        // Cancelling does not stop the liquidation. The rate stays 0 and the request is still
        // sent, as the call count below confirms.
        QTest::newRow("pregunta cancelada") << 0.0 << 0.0 << QString() << true << 0.0;
    }
    void cotizacion() {
        QFETCH(double, ajuste);
        QFETCH(double, cabecera);
        QFETCH(QString, respuesta);
        QFETCH(bool, pregunta);
        QFETCH(double, final);
        EntornoEnvio w(false);
        const auto [anio, nro] = w.registrada(QString());
        TfrmDeclaracion forma(nullptr, w.modulos(), *w.f.dec->LeeDeclaracion(anio, nro, true, kCero, false), 2, anio,
                              nro, kCero);
        // The rate is put in the form's field, not in the store, so the command must take the
        // header from what is on screen.
        forma.edCotDivisa->setValue(cabecera);
        w.g.CotDivisa = ajuste;
        bool preguntada = false;
        QString titulo;
        auto vigia = alAbrirse<TfrmEZInputDouble>([&](TfrmEZInputDouble* d) {
            preguntada = true;
            titulo = d->windowTitle() + u'|' + d->lblValueName->text();
            // An empty reply leaves the prompt unaccepted, which is the cancelled case. Otherwise
            // the text is typed and the dialog closed as accepted.
            if (!respuesta.isEmpty()) {
                d->edValue->setText(respuesta);
                d->done(QDialog::Accepted);
            }
        });
        // No answer is scripted for this call, since the checks concern only the prompt, the rate
        // and the request sent.
        forma.GeneraLiquidacion(false, 1);
        QCOMPARE(preguntada, pregunta);
        if (pregunta)
            QCOMPARE(titulo, QStringLiteral("Digite cotización divisa|Cotización divisa"));
        // The rate found is written back to the shared setting: in the header row it goes from 0
        // to 24.6, and after the prompt from 0 to 7.25.
        QCOMPARE(w.g.CotDivisa, final);
        QCOMPARE(w.ejecutor.Llamadas(), 1);
        // The rate used and the rate sent are separate: with the setting at 3.5 the record still
        // says 24.6, and after typing 7.25 it still says 0.
        QCOMPARE(w.ejecutor.Solicitudes().first().DatDec->Caratula->cotDivFactura, cabecera);
    }

    // The local commands offer the tariff update first; "Generar liquidación" asks before anything.
    void preguntas_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QList<int>>("respuestas"); // the boxes' answers, in order
        QTest::addColumn<QStringList>("cajas");
        QTest::addColumn<bool>("actualiza");
        QTest::addColumn<int>("llamadas");
        // Boxes are recorded as title, a bar and the text, and compared whole. The validating and
        // generating commands differ only in the last word of this question.
        const QString arancelValidar =
            QStringLiteral("Actualiar arancel local|¿Desea actualizar el arancel local antes de validar?");
        const QString arancelLiquidar =
            QStringLiteral("Actualiar arancel local|¿Desea actualizar el arancel local antes de liquidar?");
        const QString generar = QStringLiteral("Confirmar|¿Está seguro(a) de generar liquidación?");
        QTest::newRow("validar, arancel sí")
            << "validar" << QList<int>{QMessageBox::Yes} << QStringList{arancelValidar} << true << 1;
        // Declining the tariff update skips the download but not the liquidation: one call is
        // still made.
        QTest::newRow("validar, arancel no")
            << "validar" << QList<int>{QMessageBox::No} << QStringList{arancelValidar} << false << 1;
        // The first Yes confirms the generation and the second accepts the tariff update, in the
        // order of the expected boxes.
        QTest::newRow("generar, arancel sí") << "generar" << QList<int>{QMessageBox::Yes, QMessageBox::Yes}
                                             << QStringList{generar, arancelLiquidar} << true << 1;
        // With the confirmation refused, the tariff question is never reached: one box, no
        // download and no call.
        QTest::newRow("generar rechazada")
            << "generar" << QList<int>{QMessageBox::No} << QStringList{generar} << false << 0;
        QTest::newRow("QORVA, generar rechazada")
            << "qorva" << QList<int>{QMessageBox::No} << QStringList{generar} << false << 0;
    }
    void preguntas() {
        QFETCH(QString, comando);
        QFETCH(QList<int>, respuestas);
        QFETCH(QStringList, cajas);
        QFETCH(bool, actualiza);
        QFETCH(int, llamadas);
        EntornoEnvio w(false);
        w.g.CotDivisa = 1;
        ReplicaGrabada replica;
        // Installs a plain pointer to a local object for the whole program, so it has to be
        // withdrawn before this function ends.
        qbx::declaraciones::EstableceReplicaTablas(&replica);
        const auto [anio, nro] = w.registrada(QString());
        TfrmDeclaracion forma(nullptr, w.modulos(), *w.f.dec->LeeDeclaracion(anio, nro, true, kCero, false), 2, anio,
                              nro, kCero);
        TfrmDeclaracionAcceso::sinReglas(forma);
        for (int r : respuestas)
            w.cajas.answer(QMessageBox::StandardButton(r));
        if (comando == u"validar")
            forma.Localmente1Click();
        else if (comando == u"generar")
            forma.localmente2Click();
        else
            forma.QORVA2Click();
        // Withdrawn before the checks, because a failing QCOMPARE returns from the function at
        // once and would leave the pointer aimed at a destroyed object.
        qbx::declaraciones::EstableceReplicaTablas(nullptr);
        QCOMPARE(cajasDe(w.cajas), cajas);
        // Accepting the update downloads exactly one table, in one call; declining it must leave
        // the record empty.
        QCOMPARE(replica.tablas, actualiza ? QStringList{"KESP"} : QStringList());
        QCOMPARE(w.ejecutor.Llamadas(), llamadas);
    }

    // Customs or computation errors are listed; nothing is shown or stored.
    void liquidacionConErrores() {
        EntornoEnvio w(false);
        w.g.CotDivisa = 1;
        const auto [anio, nro] = w.registrada(QString());
        // The executor answers with an error in place of a liquidation, so the command has to take
        // its error path.
        w.ejecutor.Encola(EjecutorGuionado::ConErrores({errorAduana()}));
        TfrmDeclaracion forma(nullptr, w.modulos(), *w.f.dec->LeeDeclaracion(anio, nro, true, kCero, false), 2, anio,
                              nro, kCero);
        const QString liquidacionAntes = w.f.dec->LeeLiquidacion(anio, nro, kCero)->ToJSON();
        QStringList filas;
        auto lista = alAbrirse<TfrmErrores>([&](TfrmErrores* d) { filas = filasDeLista(d); });
        VistaLiquidacion v;
        auto vigia = alAbrirseLiquidacion(v);
        // Called directly rather than through a menu entry, so no confirmation or tariff box has
        // to be answered.
        forma.GeneraLiquidacion(true, 20);
        // The joined rows are searched for the customs message and also printed on failure, which
        // shows what was listed instead.
        QVERIFY2(filas.join(u'\n').contains(QStringLiteral("Falta el documento 002")), qPrintable(filas.join(u'\n')));
        QVERIFY(!v.abierta);
        QCOMPARE(w.f.dec->LeeLiquidacion(anio, nro, kCero)->ToJSON(), liquidacionAntes);
        QVERIFY(!w.listas.llamadas.join(u' ').contains(QStringLiteral("estatus")));
    }

    // The tab's two prints go through the declaration reports.
    void impresiones_data() {
        QTest::addColumn<bool>("canal");
        QTest::newRow("liquidación") << false;
        QTest::newRow("canal asignado") << true;
    }
    void impresiones() {
        QFETCH(bool, canal);
        EntornoEnvio w(false);
        const auto [anio, nro] = w.registrada();
        TfrmDeclaracion forma(nullptr, w.modulos(), *w.f.dec->LeeDeclaracion(anio, nro, true, kCero, false), 2, anio,
                              nro, kCero);
        CatalogoReglas reglas;
        // The catalog is lent by address and is a local object. It is taken back right after the
        // print, ahead of the checks, which may return early.
        w.g.setCatalogoReglas(&reglas);
        // Must exist before the print command runs, since it counts the report views shown during
        // its lifetime.
        qbx::informes::GuionImpresion guion;
        canal ? forma.btnImprimirCanalClick() : forma.btnImpLiquidacionClick();
        w.g.setCatalogoReglas(nullptr);
        QCOMPARE(guion.vistasMostradas(), 1);
        // Recorded boxes start with their title, so this looks for a box titled ERROR. A view
        // could have been shown and an error reported as well.
        QVERIFY(!cajasDe(w.cajas).join(u'\n').contains(QStringLiteral("ERROR|")));
    }

    // "Informar cliente" on the tab opens the client notice for the header's RTN and the
    // registration shown, trimmed.
    void informarCliente() {
        EntornoEnvio w(false);
        const auto [anio, nro] = w.registrada();
        TfrmDeclaracion forma(nullptr, w.modulos(), *w.f.dec->LeeDeclaracion(anio, nro, true, kCero, false), 2, anio,
                              nro, kCero);
        forma.edRTNExpImp->setText(QStringLiteral("08019000123456"));
        // The spaces around the number are deliberate: the notice must receive it without them.
        forma.edIdRegistro->setText(QStringLiteral(" 0801-2026-123 "));
        QString rtn, registro;
        // The values are copied before the dialog is rejected, so they can be compared after the
        // click returns.
        auto aviso = alAbrirse<TfrmNotificarCliente>([&](TfrmNotificarCliente* d) {
            rtn = d->Rtn();
            registro = d->NroRegistro();
            d->reject();
        });
        // Goes through the real button, so the signal connection is tested too. A disabled button
        // ignores click(), and both texts would then stay empty.
        forma.btnNotificar->click();
        QCOMPARE(rtn, QStringLiteral("08019000123456"));
        QCOMPARE(registro, QStringLiteral("0801-2026-123"));
    }
};

// Provides the main function with a QApplication, which the widgets need. The generated moc file
// is included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestLiquidacionComandos)
#include "test_liquidacion_comandos.moc"
