// A batch registration of 200 declarations from the declarations tab against the loopback
// stand-in of the data service, which the benchmark starts itself: the whole command (each
// declaration read in full, sent behind its wait window, the answer's registration stored, a
// history row written and the row updated) per declaration, beside one bare request of the same
// declaration through the worker. The difference is what the command adds around each request.

#include "dm_Globales.h"
#include "frm_ConfirmaDecs.h"
#include "qbx_comandosdec.h"
#include "qbx_editores.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_editoresdecvalor.h"
#include "qbx_editoresmanifiesto.h"
#include "qbx_listas.h"
#include "qbx_mensajes.h"
#include "qbx_modelolista.h"
#include "qbx_wsthreadman.h"
#include "sample_pluvexdec.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <cstdio>
#include <memory>

using namespace qbx::mainwindow;
using namespace qbx::ventana;

namespace {

QString arrancaServicio(QProcess& proceso, const QTemporaryDir& dir) {
    const QString archivo = dir.filePath(QStringLiteral("puerto"));
    proceso.start(QStringLiteral(QBX_SERVICIO_SIMULADO), {QStringLiteral("--archivo-puerto"), archivo});
    if (!proceso.waitForStarted())
        return {};
    for (int i = 0; i < 200; ++i) {
        QFile f(archivo);
        if (f.open(QIODevice::ReadOnly)) {
            // The file can exist before the port is in it, so an empty read counts as not ready
            // and leads to another try.
            const QByteArray puerto = f.readAll().trimmed();
            if (!puerto.isEmpty())
                return QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(puerto));
        }
        // 200 tries with 25 ms between them give the service about 5 seconds.
        QThread::msleep(25);
    }
    return {};
}

// Sends the request and blocks in a local event loop until the reply finishes. The body is
// returned without a look at the status or the network error, so a failed request reaches the
// caller as an empty or unexpected body.
QByteArray post(const QString& url, const QByteArray& cuerpo) {
    QNetworkAccessManager red;
    red.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest peticion{QUrl(url)};
    peticion.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Declared after the manager so that it is destroyed first. The manager is the reply's parent:
    // if it went first it would delete the reply, and this pointer would delete it again.
    std::unique_ptr<QNetworkReply> r(red.post(peticion, cuerpo));
    QEventLoop espera;
    QObject::connect(r.get(), &QNetworkReply::finished, &espera, &QEventLoop::quit);
    // A reply that has already ended will not emit finished again, and entering the loop then
    // would wait forever.
    if (!r->isFinished())
        espera.exec();
    return r->readAll();
}

// A scenario of the stand-in whose registrations are all accepted; its base address.
QString escenarioAceptado(const QString& raiz) {
    // Text that is not a JSON object yields an empty one, so a failed request ends as an empty
    // prefix and an empty result.
    const QJsonObject r = QJsonDocument::fromJson(post(raiz + QStringLiteral("/_control/escenarios"), "{}")).object();
    const QString prefijo = r.value(QStringLiteral("prefijo")).toString();
    if (prefijo.isEmpty())
        return {};
    TRespuestaDec respuesta;
    respuesta.SetnroTransaccion(QStringLiteral("1"));
    respuesta.SetfechaHoraTrn(QStringLiteral("2026-03-04T10:20:30"));
    TDatDecResp d;
    d.SetidDeclaracionRegistrada(QStringLiteral("26HN0101I000001"));
    d.SetnroPreimpreso(QStringLiteral("PRE-1"));
    respuesta.SetDatDecResp(d);
    const QJsonObject guion{
        {QStringLiteral("operacion"), QStringLiteral("ProcesaDeclaracion")},
        {QStringLiteral("respuestas"), QJsonArray{QJsonObject{{QStringLiteral("valor"), respuesta.ToJSON()}}}}};
    // The script's address needs one segment of the prefix: "/a/b" splits at the slashes into "",
    // "a" and "b", and field 2 is "b".
    post(raiz + QStringLiteral("/_control/escenarios/") + prefijo.section(QLatin1Char('/'), 2, 2) +
             QStringLiteral("/guion"),
         QJsonDocument(guion).toJson(QJsonDocument::Compact));
    return raiz + prefijo + QStringLiteral("/QORVA/xdata/QBX");
}

// Takes the place of the main window for the lists and the commands. It answers with fixed values,
// the declarations page and its register face, and ignores the notes and quick views; only the
// command table holds state, changed through AplicaComandos.
struct VentanaBanco : IVentanaListas, IVentanaComandosDec {
    qbx::disponibilidad::TTablaComandos tabla;
    bool IndicadorActivo() const override { return false; }
    qbx::disponibilidad::TPaginaDec PaginaDeclaraciones() const override {
        return qbx::disponibilidad::TPaginaDec::DatDec;
    }
    qbx::disponibilidad::TCaraRegDec CaraRegDec() const override { return qbx::disponibilidad::TCaraRegDec::Registrar; }
    QString LastRTNSelected() const override { return {}; }
    void SetLastRTNSelected(const QString&) override {}
    void MuestraNotasDec(const QString&) override {}
    void LimpiaNotas(TipoLista) override {}
    void SueltaFila(TipoLista) override {}
    void LimpiaVistaRapida() override {}
    void AplicaComandos(const qbx::disponibilidad::TEstadoComandos& e) override {
        qbx::disponibilidad::AplicaEstado(tabla, e);
    }
    bool PaginaDatDecActiva() const override { return true; }
    void HabilitaBotonesDeclaraciones(TItemListaDec*) override {}
    void HabilitaBotonesDeclaracionesVal(TItemListaDecVal*) override {}
    void HabilitaBotonesManifiestos(TItemListaMan*) override {}
    void CargaVistaRapidaDec(TItemListaDec*, bool) override {}
    void CargaVistaRapidaDecVal(TItemListaDecVal*, bool) override {}
    void CargaVistaRapidaMan(TItemListaMan*, bool) override {}
    void CargaVistaRapidaDti(TItemListaDti*, bool) override {}
};

} // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is built, which picks its platform plugin then; offscreen
    // lets the windows and dialogs run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qbxsample::usaCarpetasPrivadas())
        return 1;
    // Both sizes can be given: arguments "50 20" run 50 declarations of 20 items each.
    const int cantidad = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int items = argc > 2 ? QByteArray(argv[2]).toInt() : 10;
    // Declared before the process, so the folder is removed only after the QProcess is destroyed.
    QTemporaryDir dir;
    QProcess servicio;
    const QString raizServicio = arrancaServicio(servicio, dir);
    const QString base = raizServicio.isEmpty() ? QString() : escenarioAceptado(raizServicio);
    if (base.isEmpty()) {
        std::fprintf(stderr, "bench_registrolote: the stand-in service did not start\n");
        return 1;
    }
    qbxsample::BaseDeclaraciones bd(QStringLiteral("bench_registrolote.fdb"));
    if (!bd.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(bd.error));
        return 1;
    }
    TdmGlobales& g = qbxsample::globalesDeMuestra();
    g.Timer1->stop();
    g.setServidoresQORVA({base});
    g.setServerUri(base);
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.UserId = 512;
    g.PassDuxel = QStringLiteral("d");
    g.setvToken(QStringLiteral("T"));
    g.AgruparDatos = false;
    qbx::MessageScript cajas;

    VentanaBanco ventana;
    QWidget raiz;
    using qbx::disponibilidad::TComando;
    // The object name given here is what the later findChild looks up to press btnRegDec. The root
    // widget owns the buttons; the table just refers to them.
    for (const TComando comando : {TComando::btnRegDec, TComando::btnSolCanal, TComando::btnDelDec}) {
        auto* boton = new QToolButton(&raiz);
        boton->setObjectName(qbx::disponibilidad::NombreComando(comando));
        ventana.tabla.Pon(comando, boton);
    }
    EntornoListas el;
    el.globales = &g;
    el.dat = bd.dat.get();
    el.referencias = &qbxsample::catalogoDeMuestra();
    TListasPrincipales listas(el);
    listas.setVentana(&ventana);
    QTreeView vDec, vDecVal, vMan, vDti, vImpDec, vImpDecVal;
    listas.Conecta(&vDec, &vDecVal, &vMan, &vDti, &vImpDec, &vImpDecVal);

    TDatDec modelo = qbxsample::datDecCompleta(items, 1, 1, 3);
    modelo.Estatus = 4;
    // The declarant is the user whose password is held: no prompt.
    modelo.Caratula->idDeclarante = g.UserId;
    for (int i = 0; i < cantidad; ++i) {
        // Each round saves its own copy, so nothing that saving or listing does to it carries over
        // to the next declaration.
        TDatDec d = modelo;
        const std::optional<TItemListaDec> fila = bd.dec->GuardaDeclaracion(d, QStringLiteral("0"), 0, 0);
        if (!fila)
            return 1;
        // The status is set in the stored row, in the list item and in the model, so that the
        // three agree when the command starts.
        bd.dec->ActualizaEstatus(fila->AnioId, fila->NroId, 4, QStringLiteral("0"));
        auto item = std::make_unique<TItemListaDec>(*fila);
        item->Estatus = 4;
        listas.AgregaItemDeclaracion(std::move(item), d, false, true);
    }
    vDec.selectAll();

    qbx::declaraciones::TEditoresDeclaracion declaraciones;
    qbx::decvalor::TEditoresDecValor decValor;
    qbx::manifiestos::TEditoresManifiesto manifiestos;
    TEntornoComandosDec e;
    e.Owner = &raiz;
    e.Globales = &g;
    e.Dec = bd.dec.get();
    e.Refs = &qbxsample::catalogoDeMuestra();
    e.Listas = &listas;
    e.Editores = {&declaraciones, &decValor, &manifiestos};
    e.Ventana = &ventana;
    TComandosDec comandos(e);
    // The batch's confirmation is accepted as it opens.
    QTimer acepta;
    acepta.setInterval(5);
    // The dialog blocks the click below but keeps events running, so this timer can still fire and
    // accept it. The cast gives null for no dialog or another kind, which is left alone. The wait
    // of up to about 5 ms falls inside the batch time: 0.025 ms per declaration over 200.
    QObject::connect(&acepta, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<TfrmConfirmaDecs*>(QApplication::activeModalWidget()))
            d->accept();
    });
    acepta.start();

    QElapsedTimer reloj;
    reloj.start();
    comandos.btnValDecClick(raiz.findChild<QToolButton*>(QStringLiteral("btnRegDec")));
    const double msLote = double(reloj.nsecsElapsed()) / 1e6;
    acepta.stop();
    // Counts over the selection made before the batch, so the rows have to remain selected until
    // here.
    const int registradas = int(listas.ObtieneDeclaracionesSeleccionadas(1).size());

    // The same declaration alone through the worker, as often.
    const std::optional<TDatDec> una =
        bd.dec->LeeDeclaracion(listas.DeclaracionSeleccionada()->AnioId, listas.DeclaracionSeleccionada()->NroId, true,
                               QStringLiteral("0"), false);
    // As inside the batch: the password in memory, no prompt.
    g.SiemprePedirClave = false;
    int fallos = 0;
    // The declaration was read before the clock restarts, so the bare time leaves that read out,
    // while the batch time includes its own.
    reloj.restart();
    for (int i = 0; i < cantidad; ++i) {
        TWSThreadMan w(TSolicitudWS::Declaracion(*una, una->AnioId, una->NroId), nullptr, g);
        QEventLoop espera;
        // Connected before start. The signal comes from the worker's thread, so quit is queued for
        // this one and still ends the loop if the worker finishes before exec begins.
        QObject::connect(&w, &QThread::finished, &espera, &QEventLoop::quit);
        w.start();
        espera.exec();
        if (w.Error())
            ++fallos;
    }
    const double msSolas = double(reloj.nsecsElapsed()) / 1e6;

    // With 3,000 ms for a batch of 200 and 1,000 ms for the bare requests, this gives 15 and 5 ms:
    // an overhead of 10 ms and a ratio of 3.00.
    const double porLote = msLote / cantidad, porSola = msSolas / cantidad;
    std::printf("declarations: %d of %d items (registered: %d; bare failures: %d; boxes: %d)\n", cantidad, items,
                registradas, fallos, int(cajas.shown().size()));
    std::printf("batch registration: %.1f ms in all, %.3f ms per declaration\n", msLote, porLote);
    std::printf("bare request through the worker: %.3f ms per request\n", porSola);
    std::printf("command overhead per declaration: %.3f ms; ratio batch/bare: %.2f\n", porLote - porSola,
                porSola > 0 ? porLote / porSola : 0.0);
    // Gives the service up to 5 seconds to end; after that, and on the early returns above, the
    // QProcess destructor kills it.
    servicio.terminate();
    servicio.waitForFinished(5000);
    // The exit code is 0 only if the whole batch was registered and no bare request failed, so a
    // script can tell that the times belong to complete work.
    return registradas == cantidad && fallos == 0 ? 0 : 1;
}
