// The declaration commands without the window, on a real document database and the loopback data
// service: registration, validation and channel requests one at a time and in batches (what is
// sent, stored, written to the history, the rows' status and the buttons afterwards), the customs
// events, the storing of a checked list of declarations, the list reactions, and the editors
// opened through a scripted factory.

#include "comandos_prueba.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "editores_guion.h"
#include "escenario_simulado.h"
#include "frm_ConfirmaDecs.h"
#include "frm_Errores.h"
#include "frm_EventosDec.h"
#include "frm_ProcesaWS.h"
#include "frm_SolCanal.h"
#include "pluvexdec_fixture.h"
#include "qbx_comandosdec.h"
#include "qbx_datetime.h"
#include "qbx_disponibilidad.h"
#include "qbx_listas.h"
#include "qbx_mensajes.h"
#include "qbx_modelolista.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <memory>

using qbx::declaraciones::IEditoresDeclaracion;
using qbx::disponibilidad::TCaraRegDec;
using qbx::disponibilidad::TEstadoComandos;
using qbx::disponibilidad::TPaginaDec;
using qbx::mainwindow::EntornoListas;
using qbx::mainwindow::IVentanaListas;
using qbx::mainwindow::TFila;
using qbx::mainwindow::TipoLista;
using qbx::mainwindow::TListasPrincipales;
using qbx::mainwindow::TModeloLista;
using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

namespace {

// The IDSOLICITUD key under which the tests store and read declarations. The SQL in Banco spells
// the same value as '0', so the two must change together.
const QString kCero = QStringLiteral("0");
// These three texts must match the ACCION column to the letter, since historia() puts that column
// first in every line the tests compare.
const QString kRegistro = QStringLiteral("REGISTRO DE DECLARACION");
const QString kValidacion = QStringLiteral("VALIDACIÓN DE DECLARACION");
const QString kCanal = QStringLiteral("SOLICITUD DE CANAL");

// The answers the fake service gives, by kind.
enum class Resp { Aceptada, Errores, ErroresNroNoEntero, SinRespuesta, Cancelada, Canal };

// Builds the answer from the real response classes and their ToJSON, so the commands parse the
// same shape they write. The transaction 4321 and the time come back in the expected liquidation
// "08019000000001|26HN0101I000123|2026-03-04T10:20:30|4321". An empty id makes the answer of a
// validation, which registers nothing.
QString respuestaRegistro(const QString& id, const QString& preimpreso) {
    TRespuestaDec r;
    r.SetnroTransaccion(QStringLiteral("4321"));
    r.SetfechaHoraTrn(QStringLiteral("2026-03-04T10:20:30"));
    TDatDecResp d;
    d.SetidDeclaracionRegistrada(id);
    d.SetnroPreimpreso(preimpreso);
    TLiqDec liq;
    liq.totalAPagarLiq = 150.25;
    liq.SetexternalAppLiqId(QStringLiteral("LQ-1"));
    d.SetLiquidacion(liq);
    r.SetDatDecResp(d);
    return r.ToJSON();
}

// The channel goes in as given, even empty: the case "vacio" relies on that to get an answer the
// store refuses. The remaining texts are the ones canal() reads back from the dialog's labels.
QString respuestaCanal(const QString& canal) {
    TRespuestaDec r;
    r.SetnroTransaccion(QStringLiteral("77"));
    r.SetfechaHoraTrn(QStringLiteral("2026-03-05T08:00:00"));
    r.Settexto(QStringLiteral("Canal asignado"));
    TSolCanResp c;
    c.SetidDeclaracion(QStringLiteral("RG-1"));
    c.SetcanalAsignado(canal);
    c.SetnroPreimpreso(QStringLiteral("PRE-7"));
    c.SetnombreAforador(QStringLiteral("AFORADOR UNO"));
    r.SetSolCanResp(c);
    return r.ToJSON();
}

// One error message is enough: registroUno() looks for its description in the ERRORES column. The
// default 99 reads as an integer; passing "TX-9001" gives the case where the number cannot be
// filed and the history holds 0 instead.
QString respuestaConError(const QString& nroTransaccion = QStringLiteral("99")) {
    TRespuestaDec r;
    r.SetnroTransaccion(nroTransaccion);
    r.SetfechaHoraTrn(QStringLiteral("2026-03-04T11:00:00"));
    TDatErr err;
    TMensajeError m;
    m.SetcodError(QStringLiteral("E17"));
    m.Setdescripcion(QStringLiteral("Peso bruto invalido"));
    err.Mensages.append(m);
    r.SetDatErr(err);
    return r.ToJSON();
}

// Turns an answer kind into the scripted reply of the service. The id matters only to Aceptada and
// Cancelada; the other kinds ignore it.
Respuesta guion(Resp r, const QString& id = QStringLiteral("26HN0101I000123")) {
    switch (r) {
    case Resp::Aceptada:
        return Respuesta::Valor(respuestaRegistro(id, QStringLiteral("PRE-99")));
    case Resp::Errores:
        return Respuesta::Valor(respuestaConError());
    case Resp::ErroresNroNoEntero:
        return Respuesta::Valor(respuestaConError(QStringLiteral("TX-9001")));
    case Resp::SinRespuesta:
        // A well-formed JSON object with no members, so parsing succeeds but neither data nor
        // errors are found in it.
        return Respuesta::Valor(QStringLiteral("{ }"));
    case Resp::Cancelada:
        // The content is that of an accepted registration, but held back. The delay leaves time
        // for Vigia, which looks every 5 ms, to see the request arrive and press cancel before the
        // answer does.
        return Respuesta::Valor(respuestaRegistro(id, QStringLiteral("PRE-99"))).Retraso(1500);
    case Resp::Canal:
        return Respuesta::Valor(respuestaCanal(QStringLiteral("V")));
    }
    // Every enumerator returns above, so only an int cast to Resp that matches none of them gets
    // here.
    return {};
}

// Unwraps two layers: the request's "cuerpo" is text holding a JSON object, and that object's
// "Json" member is again text holding the document sent. Anything absent or unparsable gives an
// empty object, so a test that found no request fails on its comparison instead of crashing.
QJsonObject jsonEnviado(const QJsonObject& peticion) {
    const QJsonObject cuerpo = QJsonDocument::fromJson(peticion.value("cuerpo").toString().toUtf8()).object();
    return QJsonDocument::fromJson(cuerpo.value("Json").toString().toUtf8()).object();
}

// Closes every modal dialog the commands open, noting its class, and cancels the wait windows
// asked for once their request has reached the service. Each wait window notes whether passwords
// were to be asked again meanwhile.
class Vigia {
public:
    // The commands block inside the event loop of each modal dialog, and that loop still fires
    // this timer, so Mira() can act while the test waits. A Vigia therefore has to exist before
    // the command is called. The connection ends with FReloj, a member, so the captured pointer
    // does not outlive the object.
    explicit Vigia(const EscenarioSimulado& e) : FE(e) {
        FReloj.setInterval(5);
        QObject::connect(&FReloj, &QTimer::timeout, [this] { Mira(); });
        FReloj.start();
    }

    // Wait windows are left out, because Mira() returns before noting them here; they are counted
    // in pedirClave.
    QStringList vistos;                                       // class names of the dialogs, in order
    // Gets one entry per wait window, so its size also numbers them: with two entries the window
    // now up is number 1.
    QList<bool> pedirClave;                                   // SiemprePedirClave while each wait window was up
    QList<int> cancelar;                                      // the wait windows (from 0) to cancel
    // Must name the operation the command really sends; with another name the count of requests
    // would not grow and the cancel would not be pressed.
    QString operacion = QStringLiteral("ProcesaDeclaracion"); // what a cancelled window sends
    bool aceptaLista = true;                                  // TfrmConfirmaDecs ends with OK
    // The place to read labels and rows, since the dialog may be gone once the command returns. It
    // may also close the dialog itself.
    std::function<void(QDialog*)> alVer;                      // runs on each dialog before it is closed

private:
    // Looks at the topmost modal widget on each tick. A wait window is noted once and perhaps
    // cancelled; any other dialog is recorded, shown to alVer and closed, which lets the blocked
    // command go on.
    void Mira() {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* espera = qobject_cast<TfrmProcesaWS*>(w)) {
            // The same window is met on many ticks but must be noted once. FEspera is a QPointer
            // and turns null when its window is destroyed, so a later window is taken as new even
            // if it lands on the same address.
            if (FEspera != espera) {
                FEspera = espera;
                // The count on first sight is the base for the cancel below. If one request is
                // already recorded when the second window is noticed, the cancel waits for a
                // second one.
                FEnviadas = FE.Peticiones(operacion).size();
                pedirClave << qbxtest::globalesDePrueba().SiemprePedirClave;
            }
            // The entry for this window has just been added or was added on an earlier tick, so
            // the last index is its number: one entry gives 0, which cancelar = {0} matches.
            const int n = int(pedirClave.size()) - 1;
            // The answer comes late: cancelled once the operation itself has reached the service.
            if (cancelar.contains(n) && FE.Peticiones(operacion).size() > FEnviadas)
                espera->btnCancelarClick();
            // A wait window is not rejected like the other dialogs; it stays until its request
            // ends or the cancel button is pressed.
            return;
        }
        // With no modal widget w is null, the cast gives null as well and the tick does nothing.
        auto* d = qobject_cast<QDialog*>(w);
        if (!d)
            return;
        // The name from the meta-object, which is what the tests list as expected, for example
        // "TfrmErrores".
        vistos << QString::fromLatin1(d->metaObject()->className());
        if (alVer)
            alVer(d);
        // alVer may have closed the dialog already; closing it again would overwrite the result it
        // ended with.
        if (!d->isVisible())
            return;
        // Only the list confirmation can end with OK, and only while aceptaLista is set. Every
        // other dialog is rejected, so it counts as closed without a decision.
        if (qobject_cast<TfrmConfirmaDecs*>(d) && aceptaLista)
            d->accept();
        else
            d->reject();
    }

    // Held by reference, so the scenario has to outlive the watcher. It does, because each Vigia
    // is local to a test and cleanup() drops the scenario afterwards.
    const EscenarioSimulado& FE;
    QTimer FReloj;
    QPointer<TfrmProcesaWS> FEspera;
    qsizetype FEnviadas = 0;
};

// Records the editors opened and the liquidations shown; the send confirmation answers from a
// script (yes by default); the type chooser picks what the test says.
class FabricaGuion : public qbxtest::EditoresGuion {
public:
    // The argument starts with "2 " when an existing document is modified, which is how editar()
    // tells a modification from a new document.
    QStringList abiertos; // "editor|argument"
    // Used up from the front, one per question. Once the list is empty the answer is yes, so a
    // test fills it only to say no or to be explicit.
    QList<bool> confirmaciones;
    QStringList preguntas;     // the operation indicator of each confirmation
    QStringList liquidaciones; // "rtn|id|time|number"
    // Left unset it stands for a cancelled chooser.
    std::optional<TTipoElegido> tipo;
    // The one result shared by the four declaration and FAUCA editors; a test sets it beforehand
    // to say whether the editor saved and at what time.
    TDeclaracionEditada editada;
    TDecValEditada editadaVal;

    // Not owned. While it is null the openings are noted as disabled, so a test that checks
    // botonHabilitado has to set it first.
    QToolButton* boton = nullptr; // its state is noted at each opening
    QList<bool> botonHabilitado;

    // The button state is taken at the moment of opening, because by the time the command returns
    // the button is enabled again.
    std::optional<TTipoElegido> EligeTipo(QWidget*, int ATipo) override {
        botonHabilitado << (boton && boton->isEnabled());
        abiertos << QStringLiteral("Tipo|%1").arg(ATipo);
        return tipo;
    }
    // Joins what the caller passes into one comparable text: regime 4000, direction E and importer
    // 0801 give "Declaracion|4000 E 0801".
    TDeclaracionEditada NuevaDeclaracion(QWidget*, const QString& regimen, const QString& dir,
                                         const QString& rtn) override {
        abiertos << QStringLiteral("Declaracion|%1 %2 %3").arg(regimen, dir, rtn);
        return editada;
    }
    TDeclaracionEditada NuevaFAUCA(QWidget*) override {
        abiertos << QStringLiteral("FAUCA|");
        return editada;
    }
    // Writes year and number after the mark "2", so a declaration 7 of 2026 is noted as
    // "Declaracion|2 2026 7".
    TDeclaracionEditada ModificaDeclaracion(QWidget*, const TDatDec&, int anio, int nro) override {
        abiertos << QStringLiteral("Declaracion|2 %1 %2").arg(anio).arg(nro);
        return editada;
    }
    TDeclaracionEditada ModificaFAUCA(QWidget*, const TDatDec&, int anio, int nro) override {
        abiertos << QStringLiteral("FAUCA|2 %1 %2").arg(anio).arg(nro);
        return editada;
    }
    TDecValEditada NuevaDecValor(QWidget*, const QString& rtn) override {
        botonHabilitado << (boton && boton->isEnabled());
        abiertos << QStringLiteral("DecValor|") + rtn;
        return editadaVal;
    }
    TDecValEditada ModificaDecValor(QWidget*, const TDecVal& d) override {
        abiertos << QStringLiteral("DecValor|2 ") + d.rtnImportador;
        return editadaVal;
    }
    // The question is noted before the answer is given, so a refused send still shows its
    // indicator. A declaration without an operation is noted as an empty text, which no expected
    // value matches.
    bool ConfirmaEnvioDeclaracion(QWidget*, const TDatDec& d) override {
        preguntas << (d.Operacion ? d.Operacion->indicador : QString());
        return confirmaciones.isEmpty() || confirmaciones.takeFirst();
    }
    // The two whole numbers of the call are not recorded; the tests compare only importer,
    // registered id, time and transaction number, joined by bars.
    void MuestraLiquidacionDec(QWidget*, const QString& rtn, int, int, const TDatDecResp& r, const QString& fecha,
                               const QString& nro) override {
        liquidaciones << QStringList{rtn, r.idDeclaracionRegistrada, fecha, nro}.join(u'|');
    }
};

// The window as the lists and the commands see it: the tab's buttons under one root.
struct VentanaPrueba : IVentanaListas, qbx::ventana::IVentanaComandosDec {
    // Not owned; Banco points it at its own root widget. It must be set before CaraRegDec or
    // AplicaComandos runs, since both look for the buttons under it.
    QWidget* raiz = nullptr;
    // Stands for a load in progress; nuevoDocumento() sets it to check that "Nueva" then opens
    // nothing.
    bool indicador = false;
    TPaginaDec pagina = TPaginaDec::DatDec;
    QString rtn;
    // Starts with a text so that a test can tell notes left alone from notes replaced or cleared.
    QString notas = QStringLiteral("notas previas");
    // The lists whose document was let go, in order and with repeats, so an unwanted extra call
    // shows up in the comparison.
    QList<TipoLista> sueltas;
    int vistasLimpias = 0;

    bool IndicadorActivo() const override { return indicador; }
    TPaginaDec PaginaDeclaraciones() const override { return pagina; }
    // Reads the face from the real button instead of a stored copy, so a change made through
    // AplicaComandos is seen by the next command.
    TCaraRegDec CaraRegDec() const override {
        return qbx::disponibilidad::CaraActual(raiz->findChild<QToolButton*>(QStringLiteral("btnRegDec")));
    }
    QString LastRTNSelected() const override { return rtn; }
    void SetLastRTNSelected(const QString& r) override { rtn = r; }
    void MuestraNotasDec(const QString& t) override { notas = t; }
    void LimpiaNotas(TipoLista) override { notas.clear(); }
    void SueltaFila(TipoLista l) override { sueltas << l; }
    void LimpiaVistaRapida() override { ++vistasLimpias; }
    // Passes the state on to real buttons found by object name, which lets the tests check
    // isEnabled() and the face as a user would see them.
    void AplicaComandos(const TEstadoComandos& estado) override {
        qbx::disponibilidad::AplicaEstado(qbxtest::tablaPorNombres(raiz), estado);
    }

    bool PaginaDatDecActiva() const override { return pagina == TPaginaDec::DatDec; }
    // The calls that adjust buttons or load the quick view for a selected row do nothing here, so
    // selecting rows through them leaves the button states a test has set.
    void HabilitaBotonesDeclaraciones(TItemListaDec*) override {}
    void HabilitaBotonesDeclaracionesVal(TItemListaDecVal*) override {}
    void HabilitaBotonesManifiestos(TItemListaMan*) override {}
    void CargaVistaRapidaDec(TItemListaDec*, bool) override {}
    void CargaVistaRapidaDecVal(TItemListaDecVal*, bool) override {}
    void CargaVistaRapidaMan(TItemListaMan*, bool) override {}
    void CargaVistaRapidaDti(TItemListaDti*, bool) override {}
};

// Object names, not captions: findChild and tablaPorNombres find the buttons by them, so they must
// match the names the tests and the button table use.
const char* const kBotones[] = {"btnNewDec", "btnModDec", "btnRegDec", "btnSolCanal", "btnDelDec", "btnEventos"};

// A document database, the lists over it with their views, the tab's buttons and the commands.
struct Banco {
    // Declared first so that it is destroyed last: listas keeps a plain pointer into it. The views
    // stand at the end and go first, before the models they show.
    qbxtest::PluvexDecFixture base;
    std::unique_ptr<TListasPrincipales> listas;
    VentanaPrueba ventana;
    FabricaGuion fabrica;
    QWidget raiz;
    QTreeView vDec, vDecVal, vMan, vDti, vImpDec, vImpDecVal;

    // Builds the lists over the fixture's database, hands them the fake window and connects all
    // six views. The commands come later, from comandos(), because they need the finished lists.
    Banco() {
        EntornoListas e;
        e.globales = &qbxtest::globalesDePrueba();
        e.dat = base.dat.get();
        e.referencias = &qbxtest::catalogoDePrueba();
        e.loginName = QStringLiteral("ana");
        listas = std::make_unique<TListasPrincipales>(e);
        listas->setVentana(&ventana);
        listas->Conecta(&vDec, &vDecVal, &vMan, &vDti, &vImpDec, &vImpDecVal);
        for (const char* nombre : kBotones) {
            // The root widget owns the buttons as their parent and deletes them; the bench keeps
            // no list of its own.
            auto* b = new QToolButton(&raiz);
            b->setObjectName(QString::fromLatin1(nombre));
        }
        ventana.raiz = &raiz;
    }

    // Each call makes a new command object over the same lists, window, factory and database. What
    // must last between two clicks in a test therefore has to live in those and not in the command
    // object.
    qbx::ventana::TComandosDec comandos() {
        qbx::ventana::TEntornoComandosDec e;
        e.Owner = &raiz;
        e.Globales = &qbxtest::globalesDePrueba();
        e.Dec = base.dec.get();
        e.Refs = &qbxtest::catalogoDePrueba();
        e.Listas = listas.get();
        e.Editores = fabrica.Familias();
        e.Ventana = &ventana;
        // In lower case on purpose for the checks: editar() expects the saved row to show "ANA".
        e.LoginName = QStringLiteral("ana");
        return qbx::ventana::TComandosDec(e);
    }

    QToolButton* boton(const char* nombre) { return raiz.findChild<QToolButton*>(QString::fromLatin1(nombre)); }
    // Applies a state in which only the face is chosen. Tests that need given buttons on or off
    // set them after this call, since it applies the rest of the state too.
    void cara(TCaraRegDec c) {
        TEstadoComandos s;
        s.CaraRegDec = c;
        qbx::disponibilidad::AplicaEstado(qbxtest::tablaPorNombres(&raiz), s);
    }

    // Stored with that status and listed first; the new row is selected.
    TItemListaDec* guardaDec(int estatus, const QString& registro = QString()) {
        TDatDec d = qbxtest::datDecCompleta(1, 0, 0, 0);
        // The same number that init() puts in UserId; the channel and event requests are checked
        // for idDeclarante 512.
        d.Caratula->idDeclarante = 512;
        // This importer is the first part of the expected liquidation text in registroUno().
        d.Caratula->SetrucImpoExpo(QStringLiteral("08019000000001"));
        d.IdRegistro = registro;
        d.Estatus = estatus;
        // The store assigns the year and number, which come back in the row; they are the key for
        // everything that follows. No row means the save failed, and the caller gets null.
        const std::optional<TItemListaDec> fila = base.dec->GuardaDeclaracion(d, kCero, 0, 0);
        if (!fila)
            return nullptr;
        // The status is written again through its own update and then copied to the list item, so
        // the stored and the listed status start out equal.
        base.dec->ActualizaEstatus(fila->AnioId, fila->NroId, estatus, kCero);
        auto item = std::make_unique<TItemListaDec>(*fila);
        item->Estatus = estatus;
        // The list takes ownership of the item and the returned pointer only borrows it. A command
        // may bring the row back as a new item, so tests keep year and number and look it up
        // again.
        return listas->AgregaItemDeclaracion(std::move(item), d, true, false);
    }
    // A listed row whose declaration the store does not hold.
    TItemListaDec* filaSinDocumento(int estatus) {
        // The row gets this year and number 9000, far above the few rows a test stores, so reading
        // its declaration finds nothing.
        auto item = std::make_unique<TItemListaDec>();
        item->AnioId = QDate::currentDate().year();
        item->NroId = 9000;
        item->Estatus = estatus;
        return listas->AgregaItemDeclaracion(std::move(item), qbxtest::datDecCompleta(1, 0, 0, 0), true, false);
    }

    // The result of the cast is used without a check: every list asked for here must have a
    // TModeloLista as its model.
    TModeloLista& modelo(TipoLista t) { return *qobject_cast<TModeloLista*>(listas->Modelo(t)); }
    // Selects exactly the given rows. guardaDec() leaves its new row selected, so without clearing
    // first that row would slip into the batch.
    void selecciona(const QList<TItemListaDec*>& filas) {
        vDec.clearSelection();
        for (TItemListaDec* f : filas) {
            TModeloLista& m = modelo(TipoLista::Declaraciones);
            // Goes from the record's pointer to its place in the model, so the order of the
            // argument does not matter; a batch follows the list's order.
            const QModelIndex i = m.IndiceFila(m.BuscaRegistro(f));
            vDec.selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Reads the table itself, to be compared with estatusFila(), which reads the list: a command
    // has to change both.
    int estatusGuardado(const TItemListaDec* f) {
        return base
            .consulta(QStringLiteral("SELECT ESTATUS FROM DATDEC WHERE ANIOID = %1 AND NROID = %2 AND "
                                     "IDSOLICITUD = '0'")
                          .arg(f->AnioId)
                          .arg(f->NroId))
            .toInt();
    }
    // Gives -1 for a key that is not listed, which no expected status equals, so a row that
    // vanished fails the test.
    int estatusFila(int anio, int nro) {
        const TFila* f = modelo(TipoLista::Declaraciones).Busca(anio, nro);
        return f ? f->Estatus() : -1;
    }
    // The history rows as "action|description|transaction number", sorted.
    QStringList historia(int anio, int nro) {
        // LIST joins the rows in no fixed order, hence the sorting below. COALESCE is needed
        // because joining a null NROTRANS would make the whole text null and LIST would drop that
        // row. The separator '#' must not occur in the descriptions.
        const QString lista =
            base.consulta(QStringLiteral("SELECT LIST(ACCION || '|' || DESCRICPION || '|' || COALESCE(NROTRANS, ''), "
                                         "'#') FROM DATDECH WHERE ANIOID = %1 AND NROID = %2")
                              .arg(anio)
                              .arg(nro));
        // Splitting an empty text would give a list with one empty entry; a declaration without
        // history must give an empty list to equal QStringList{}.
        QStringList filas = lista.isEmpty() ? QStringList() : lista.split(u'#');
        filas.sort();
        return filas;
    }
    // Meant for a declaration with a single history row that carries errors, as one failed request
    // leaves.
    QString errores(int anio, int nro) {
        return base.consulta(
            QStringLiteral("SELECT ERRORES FROM DATDECH WHERE ANIOID = %1 AND NROID = %2 AND ERRORES IS NOT NULL")
                .arg(anio)
                .arg(nro));
    }
};

} // namespace

// Qt Test runs init() and cleanup() around every data row, so each row starts with its own
// database bench, service scenario and message script. A slot ending in _data fills the table for
// the slot of the same name.
class TestComandosDec : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registroUno_data();
    void registroUno();
    void registroNoGuardado();
    void canal_data();
    void canal();
    void lote_data();
    void lote();
    void loteValidacionYCanal_data();
    void loteValidacionYCanal();
    void eventosDelAlmacen();
    void eventosDelServicio_data();
    void eventosDelServicio();
    void confirmarDeclaraciones_data();
    void confirmarDeclaraciones();
    void nuevoDocumento_data();
    void nuevoDocumento();
    void editar_data();
    void editar();
    void clicSinFila();
    void columnaDecValor_data();
    void columnaDecValor();
    void importador();

private:
    std::unique_ptr<Banco> b;
    std::unique_ptr<EscenarioSimulado> e;
    // Records the message boxes from its creation to its end; cajasDe() turns them into
    // "title|text" lines.
    std::unique_ptr<qbx::MessageScript> cajas;
};

// Skipping here skips the whole class, so without the service address no test runs and none fails.
void TestComandosDec::initTestCase() {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    qbxtest::usaCarpetaMaquinaPrivada();
}

// The globals are one object shared by all tests, so the settings that tests change, such as
// SiemprePedirClave and AgruparDatos, are put back here and not at the end of each test, where a
// failed check would jump over it.
void TestComandosDec::init() {
    b = std::make_unique<Banco>();
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // Dialogs run event loops in which a running timer would fire in the middle of a command, so
    // this one is stopped before any test starts.
    g.Timer1->stop();
    e = std::make_unique<EscenarioSimulado>();
    // Both the server list and the current address point at this test's scenario, which must exist
    // before its Base() is read.
    g.setServidoresQORVA({e->Base()});
    g.setServerUri(e->Base());
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.UserId = 512;
    g.PassDuxel = QStringLiteral("d");
    // A single request asks for no password: the one in memory is used.
    g.SiemprePedirClave = false;
    g.setvToken(QStringLiteral("T0"));
    g.AgruparDatos = false;
    g.AgruparUsuarioWin = false;
    cajas = std::make_unique<qbx::MessageScript>();
}

// Takes things down in reverse order of init(): the box script, then the service, then the bench
// with its database and widgets.
void TestComandosDec::cleanup() {
    cajas.reset();
    e.reset();
    b.reset();
}

// One row, "Registrar": by the answer, the history, the stored and listed status, the
// liquidation, and the boxes.
void TestComandosDec::registroUno_data() {
    // Travels as int because a test data column needs a type known to the meta-type system;
    // registroUno() casts it back to Resp.
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<QStringList>("historia");
    QTest::addColumn<int>("estatus"); // stored and listed afterwards
    QTest::addColumn<QStringList>("dialogos");
    QTest::addColumn<QStringList>("avisos");
    // The form historia() gives: action, description and transaction number. The 4321 is the
    // number that respuestaRegistro() sends.
    const QString exito = kRegistro + "|Declaración registrada con éxito.|4321";
    QTest::newRow("aceptada") << int(Resp::Aceptada) << true << QStringList{exito} << 1 << QStringList{}
                              << QStringList{};
    QTest::newRow("con errores") << int(Resp::Errores) << true
                                 << QStringList{kRegistro + "|Declaración presenta errores.|99"} << 4
                                 << QStringList{"TfrmErrores"} << QStringList{};
    // One box for the invalid answer, none for the history that files it without the number.
    QTest::newRow("con errores y transacción no entera")
        << int(Resp::ErroresNroNoEntero) << true << QStringList{kRegistro + "|Declaración presenta errores.|0"} << 4
        << QStringList{"TfrmErrores"} << QStringList{"ERROR|ERROR: Respuesta no valida."};
    QTest::newRow("sin respuesta")
        << int(Resp::SinRespuesta) << true << QStringList{kRegistro + "|No se obtuvo respuesta de servidor DUXEL.|0"}
        << 4 << QStringList{}
        << QStringList{"ERROR|No se obtuvo respuesta de servidor DUXEL(Es posible que la declaración se encuentre "
                       "registrada, verifique en el sistema DUXEL)"};
    // Cancelling a single request does write a history row, with number 0, and shows no box. In a
    // batch a cancel leaves the history empty.
    QTest::newRow("cancelada") << int(Resp::Cancelada) << true << QStringList{kRegistro + "|Proceso Cancelado.|0"} << 4
                               << QStringList{} << QStringList{};
    // The scripted answer is an acceptance, so had the request gone out in spite of the refusal,
    // the row would end with status 1 and a history line.
    QTest::newRow("no confirmada") << int(Resp::Aceptada) << false << QStringList{} << 4 << QStringList{}
                                   << QStringList{};
}

// Runs one registration from click to result and compares every trace of it: the question, the
// request, the history, both copies of the status, the dialogs and the boxes. Each data row
// changes only the answer and whether the clerk confirms.
void TestComandosDec::registroUno() {
    QFETCH(int, respuesta);
    QFETCH(bool, confirma);
    QFETCH(QStringList, historia);
    QFETCH(int, estatus);
    QFETCH(QStringList, dialogos);
    QFETCH(QStringList, avisos);
    TItemListaDec* fila = b->guardaDec(4);
    QVERIFY(fila);
    // Copied before the click, because the command may replace the listed row and leave the
    // pointer stale.
    const int anio = fila->AnioId, nro = fila->NroId;
    b->cara(TCaraRegDec::Registrar);
    b->fabrica.confirmaciones = {confirma};
    e->Guion("ProcesaDeclaracion", {guion(Resp(respuesta))});
    Vigia vigia(*e);
    bool informar = false;
    // Notes while the error dialog is still open whether it offers the inform button and really
    // holds errors; it stays false if no such dialog appears.
    vigia.alVer = [&](QDialog* d) {
        if (auto* err = qobject_cast<TfrmErrores*>(d))
            informar = !err->btnInformar->isHidden() && err->HayErrores();
    };
    if (Resp(respuesta) == Resp::Cancelada)
        vigia.cancelar = {0};
    // The command tells its work from the button passed and, for this button, from its face: with
    // Registrar the indicator sent is "R", with Validar it is "V".
    b->comandos().btnValDecClick(b->boton("btnRegDec"));

    QCOMPARE(b->fabrica.preguntas, QStringList{"R"});
    const QList<QJsonObject> enviadas = e->Peticiones(QStringLiteral("ProcesaDeclaracion"));
    // After a refusal the question has been asked but nothing may reach the service.
    QCOMPARE(enviadas.size(), confirma ? 1 : 0);
    if (confirma)
        QCOMPARE(jsonEnviado(enviadas.first()).value("Operacion").toObject().value("indicador").toString(),
                 QStringLiteral("R"));
    QCOMPARE(b->historia(anio, nro), historia);
    // The row is looked up again by its key before its status is read, since the earlier pointer
    // may no longer be the listed item.
    QCOMPARE(b->estatusGuardado(fila = b->listas->BuscaDeclaracion(anio, nro)), estatus);
    QCOMPARE(b->estatusFila(anio, nro), estatus);
    QCOMPARE(vigia.vistos, dialogos);
    // Ties the flag to the expected dialogs: true exactly in the cases that list TfrmErrores.
    QCOMPARE(informar, dialogos.contains("TfrmErrores"));
    QCOMPARE(qbxtest::cajasDe(*cajas), avisos);
    if (Resp(respuesta) == Resp::Aceptada && confirma) {
        // Joined from the importer set in guardaDec() and the id, time and number of the scripted
        // answer, which shows that the answer's values reach the liquidation unchanged.
        QCOMPARE(b->fabrica.liquidaciones, QStringList{"08019000000001|26HN0101I000123|2026-03-04T10:20:30|4321"});
        QCOMPARE(b->base.dec->ObtieneRegistro(anio, nro, kCero), QStringLiteral("26HN0101I000123"));
        // The row comes back first, with the registration.
        const TFila* f = b->modelo(TipoLista::Declaraciones).Busca(anio, nro);
        QCOMPARE(f->idRegistro, QStringLiteral("26HN0101I000123"));
    } else {
        // Errors, silence, a cancel and a refused confirmation must not show a liquidation.
        QVERIFY(b->fabrica.liquidaciones.isEmpty());
    }
    if (Resp(respuesta) == Resp::Errores || Resp(respuesta) == Resp::ErroresNroNoEntero)
        QVERIFY(b->errores(anio, nro).contains(QStringLiteral("Peso bruto invalido")));
}

// Accepted by customs, but the store cannot keep the registration (an id wider than its column):
// the clerk is told the id and the history keeps it; the row keeps its status and comes back.
void TestComandosDec::registroNoGuardado() {
    TItemListaDec* fila = b->guardaDec(4);
    const int anio = fila->AnioId, nro = fila->NroId;
    // 37 characters against the 15 of the usual id: customs accepts it, but the column cannot hold
    // it. The length is the whole point of the case, so shortening it would turn this into an
    // ordinary success.
    const QString id = QStringLiteral("26HN0101I0001234567890123456789012345");
    b->cara(TCaraRegDec::Registrar);
    e->Guion("ProcesaDeclaracion", {guion(Resp::Aceptada, id)});
    Vigia vigia(*e);
    b->comandos().btnValDecClick(b->boton("btnRegDec"));

    const QStringList historia = b->historia(anio, nro);
    // One row is the answer as received, the other names the id that could not be kept, so the
    // registration can still be traced.
    QCOMPARE(historia.size(), 2);
    QVERIFY(historia.contains(kRegistro + "|Declaración registrada con éxito.|4321"));
    // Exactly one history line mentions the id, and it is filed under the registration action like
    // the success line.
    QVERIFY(historia.filter(id).size() == 1 && historia.filter(id).first().startsWith(kRegistro));
    const QStringList avisos = qbxtest::cajasDe(*cajas);
    QCOMPARE(avisos.size(), 2); // the store's "ERROR", then the id
    QVERIFY(avisos.first().startsWith(QStringLiteral("ERROR|")));
    QVERIFY(avisos.last().contains(id));
    // No liquidation is shown, although the answer carried one, because the registration was not
    // stored.
    QVERIFY(b->fabrica.liquidaciones.isEmpty());
    // Status 4 in the store and in the list: the declaration does not pass for registered when its
    // registration id is not kept.
    QCOMPARE(b->estatusGuardado(b->listas->BuscaDeclaracion(anio, nro)), 4);
    QCOMPARE(b->estatusFila(anio, nro), 4);
    QVERIFY(b->base.dec->ObtieneRegistro(anio, nro, kCero).isEmpty());
}

// "Canal" on a registered row: what is asked, the channel's name and colour, the stored channel.
void TestComandosDec::canal_data() {
    QTest::addColumn<QString>("canal");
    QTest::addColumn<QString>("nombre"); // empty: the store refuses the answer and nothing shows
    QTest::newRow("verde") << "V"
                           << "VERDE";
    QTest::newRow("rojo") << "R"
                          << "ROJO";
    QTest::newRow("otro") << "A"
                          << "AMARILLO";
    // The empty code is the refusing case: no dialog opens and the row stays at status 1.
    QTest::newRow("vacio") << ""
                           << "";
}

void TestComandosDec::canal() {
    QFETCH(QString, canal);
    QFETCH(QString, nombre);
    // Status 1 with a registration id is what a channel request needs; the id "RG-1" is what goes
    // out as idDeclaracion.
    TItemListaDec* fila = b->guardaDec(1, QStringLiteral("RG-1"));
    const int anio = fila->AnioId, nro = fila->NroId;
    e->Guion("SolicitaCanal", {Respuesta::Valor(respuestaCanal(canal))});
    Vigia vigia(*e);
    QStringList etiquetas;
    vigia.alVer = [&](QDialog* d) {
        // The labels are copied while the dialog is up. The last entry is the dialog's number
        // minus the row's, so "0" shows it belongs to this declaration without knowing the number
        // the store assigned.
        if (auto* c = qobject_cast<TfrmSolCanal*>(d))
            etiquetas =
                QStringList{c->lblDescCanal->text(),       c->lblDescAforador->text(), c->lblDescNroTrans->text(),
                            c->lblDescDeclaracion->text(), c->lblTexto->text(),        QString::number(c->NroId - nro)};
    };
    b->comandos().btnValDecClick(b->boton("btnSolCanal"));

    // A channel request is confirmed through the same factory question, with the indicator "S".
    QCOMPARE(b->fabrica.preguntas, QStringList{"S"});
    // If nothing was sent, value(0) gives an empty object and the next two checks fail cleanly.
    const QJsonObject enviado = jsonEnviado(e->Peticiones(QStringLiteral("SolicitaCanal")).value(0));
    QCOMPARE(enviado.value("idDeclaracion").toString(), QStringLiteral("RG-1"));
    QCOMPARE(enviado.value("idDeclarante").toInt(), 512);
    QString aforador;
    QCOMPARE(b->base.dec->ObtieneCanalAsignado(anio, nro, aforador, kCero), canal);
    if (nombre.isEmpty()) {
        QVERIFY(etiquetas.isEmpty());
        QCOMPARE(b->estatusFila(anio, nro), 1);
        return;
    }
    QCOMPARE(etiquetas, (QStringList{nombre, "AFORADOR UNO", "77", "RG-1", "Canal asignado", "0"}));
    // An accepted channel moves the row from status 1 to 5.
    QCOMPARE(b->estatusFila(anio, nro), 5);
    QVERIFY(b->historia(anio, nro).isEmpty()); // a channel answer writes no history
}

// "Registrar" over three selected rows, two of status 4: only those two are confirmed and sent, in
// list order; a cancel stops the batch; an unreadable row is skipped; passwords are asked once for
// the batch and again after it.
void TestComandosDec::lote_data() {
    // A single answer in the list serves both rows where two requests are expected, as in the
    // first case.
    QTest::addColumn<QList<int>>("respuestas"); // per row sent
    QTest::addColumn<bool>("ilegible");         // the first row of status 4 has no stored declaration
    QTest::addColumn<QList<int>>("cancelar");
    QTest::addColumn<int>("enviadas");
    QTest::addColumn<QList<int>>("estatus"); // listed status of the two rows, list order
    QTest::addColumn<bool>("otra");          // a row of status 0 is selected between them
    QTest::addColumn<bool>("canal");         // "Canal" enabled and "Registrar" disabled afterwards
    QTest::addColumn<bool>("registrar");     // "Registrar" enabled afterwards
    QTest::newRow("ambas aceptadas") << QList<int>{int(Resp::Aceptada)} << false << QList<int>{} << 2
                                     << QList<int>{1, 1} << false << true << false;
    // The extra row keeps status 0, so the selection as a whole is neither registered nor ready to
    // register, and both buttons end up off.
    QTest::newRow("ambas aceptadas, con otra")
        << QList<int>{int(Resp::Aceptada)} << false << QList<int>{} << 2 << QList<int>{1, 1} << true << false << false;
    // An answer with errors does not stop the batch: the first row keeps 4, the second is still
    // sent and gets 1.
    QTest::newRow("errores en la primera") << QList<int>{int(Resp::Errores), int(Resp::Aceptada)} << false
                                           << QList<int>{} << 2 << QList<int>{4, 1} << true << false << false;
    // The cancel hits window 0, so one request has gone out and the second row is not sent; both
    // keep status 4.
    QTest::newRow("cancelada la primera") << QList<int>{int(Resp::Cancelada)} << false << QList<int>{0} << 1
                                          << QList<int>{4, 4} << true << false << false;
    // Same cancel, but only rows of status 4 are selected, so "Registrar" stays available for
    // another try.
    QTest::newRow("cancelada, solo las dos") << QList<int>{int(Resp::Cancelada)} << false << QList<int>{0} << 1
                                             << QList<int>{4, 4} << false << false << true;
    // The first row has nothing to send, so one request goes out, for the second row, and only
    // that one changes to 1.
    QTest::newRow("fila ilegible") << QList<int>{int(Resp::Aceptada)} << true << QList<int>{} << 1 << QList<int>{4, 1}
                                   << true << false << false;
    QTest::newRow("sin respuesta") << QList<int>{int(Resp::SinRespuesta)} << false << QList<int>{} << 2
                                   << QList<int>{4, 4} << true << false << false;
}

void TestComandosDec::lote() {
    QFETCH(QList<int>, respuestas);
    QFETCH(bool, ilegible);
    QFETCH(QList<int>, cancelar);
    QFETCH(int, enviadas);
    QFETCH(QList<int>, estatus);
    QFETCH(bool, otra);
    QFETCH(bool, canal);
    QFETCH(bool, registrar);
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // Starts as true, the opposite of what the batch needs while it runs, so the switch to false
    // and the return to true can both be seen.
    g.SiemprePedirClave = true;
    // Listed first is shown first: add in reverse list order.
    TItemListaDec* segunda = b->guardaDec(4);
    // Added between the two others, so it lies between them in the list; it is stored in every
    // case but selected only when "otra" is set.
    TItemListaDec* otraFila = b->guardaDec(0);
    TItemListaDec* primera = ilegible ? b->filaSinDocumento(4) : b->guardaDec(4);
    // Year and number of the two rows, in list order, taken before the command can replace the
    // items.
    const QList<std::pair<int, int>> claves = {{primera->AnioId, primera->NroId}, {segunda->AnioId, segunda->NroId}};
    if (otra)
        b->selecciona({primera, otraFila, segunda});
    else
        b->selecciona({primera, segunda});
    b->cara(TCaraRegDec::Registrar);
    // The buttons start the other way round from a finished registration, so an enabled "Canal"
    // afterwards must come from the command.
    b->boton("btnRegDec")->setEnabled(true);
    b->boton("btnSolCanal")->setEnabled(false);
    QList<Respuesta> guiones;
    for (int r : respuestas)
        guiones << guion(Resp(r));
    e->Guion("ProcesaDeclaracion", guiones);
    Vigia vigia(*e);
    vigia.cancelar = cancelar;
    QStringList filasConfirmadas, titulo;
    vigia.alVer = [&](QDialog* d) {
        if (auto* c = qobject_cast<TfrmConfirmaDecs*>(d)) {
            titulo << c->windowTitle();
            // Must be 2 even with three rows selected: the row of status 0 is filtered out before
            // the clerk is asked.
            filasConfirmadas << QString::number(c->lvDecs->topLevelItemCount());
            QVERIFY(c->chkValidar->isHidden());
        }
    };
    b->comandos().btnValDecClick(b->boton("btnRegDec"));

    QCOMPARE(titulo, QStringList{"¿Está seguro(a) de registrar las declaraciones?"});
    QCOMPARE(filasConfirmadas, QStringList{"2"});
    QCOMPARE(e->Peticiones(QStringLiteral("ProcesaDeclaracion")).size(), enviadas);
    QVERIFY(b->fabrica.preguntas.isEmpty()); // no single confirmation in a batch
    QList<int> listados;
    // Read in list order, the first row and then the second, which is the order of the column
    // "estatus".
    for (const auto& [anio, nro] : claves)
        listados << b->estatusFila(anio, nro);
    QCOMPARE(listados, estatus);
    // The row that was not sent keeps its status 0.
    QCOMPARE(b->estatusFila(otraFila->AnioId, otraFila->NroId), 0);
    // Every wait window ran with the passwords kept; afterwards they are asked again.
    QVERIFY(!vigia.pedirClave.isEmpty());
    // The list was checked for content just before; an empty one would pass this check without
    // proving anything.
    QVERIFY(!vigia.pedirClave.contains(true));
    // The setting has to return to its earlier value after a cancel as well as after a complete
    // batch.
    QVERIFY(g.SiemprePedirClave);
    // No dialog besides the confirmation; boxes only from the store.
    QCOMPARE(vigia.vistos, QStringList{"TfrmConfirmaDecs"});
    if (!ilegible)
        QVERIFY(cajas->shown().isEmpty());
    // The rows sent have their history; a cancelled request writes none in a batch.
    const QStringList historia = b->historia(claves[1].first, claves[1].second);
    // The history read is that of the second row, which has a stored declaration in every case.
    // After a cancel at the first row it was not sent, so it has none; otherwise it has exactly
    // one line.
    if (cancelar.isEmpty())
        QCOMPARE(historia.size(), 1);
    else
        QVERIFY(historia.isEmpty());
    // Every selected row registered: on to the channel; otherwise "Registrar" stays only while
    // every selected row still has status 4.
    QCOMPARE(b->boton("btnSolCanal")->isEnabled(), canal);
    QCOMPARE(b->boton("btnRegDec")->isEnabled(), registrar);
}

// Validation and channel batches: what is stored, the rows' status and the buttons afterwards.
void TestComandosDec::loteValidacionYCanal_data() {
    QTest::addColumn<bool>("validar");
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<int>("antes");
    QTest::addColumn<int>("despues");
    // A validated declaration goes from 0 to 4, the status from which it can be registered.
    QTest::newRow("validar") << true << "ProcesaDeclaracion" << 0 << 4;
    // A registered declaration goes from 1 to 5, as with a single channel request.
    QTest::newRow("canal") << false << "SolicitaCanal" << 1 << 5;
}

void TestComandosDec::loteValidacionYCanal() {
    QFETCH(bool, validar);
    QFETCH(QString, operacion);
    QFETCH(int, antes);
    QFETCH(int, despues);
    // Stored before the other one and therefore listed after it, which is why the first channel
    // request carries RG-C.
    TItemListaDec* a = b->guardaDec(antes, validar ? QString() : QStringLiteral("RG-A"));
    TItemListaDec* c = b->guardaDec(antes, validar ? QString() : QStringLiteral("RG-C"));
    // The keys are saved now, since both rows may be replaced while the batch runs.
    const int anioA = a->AnioId, nroA = a->NroId, anioC = c->AnioId, nroC = c->NroId;
    b->selecciona({a, c});
    b->cara(validar ? TCaraRegDec::Validar : TCaraRegDec::Registrar);
    // Both buttons are switched on beforehand, so finding one off afterwards shows that the
    // command did it.
    b->boton("btnDelDec")->setEnabled(true);
    b->boton("btnSolCanal")->setEnabled(true);
    // The validation answer has no registered id, only the preprinted number. One scripted answer
    // serves both rows.
    e->Guion(operacion, {Respuesta::Valor(validar ? respuestaRegistro(QString(), QStringLiteral("PRE-1"))
                                                  : respuestaCanal(QStringLiteral("R")))});
    Vigia vigia(*e);
    QString titulo;
    vigia.alVer = [&](QDialog* d) {
        if (qobject_cast<TfrmConfirmaDecs*>(d))
            titulo = d->windowTitle();
    };
    b->comandos().btnValDecClick(b->boton(validar ? "btnRegDec" : "btnSolCanal"));

    // One request per row, two in all, also when the answers are the same.
    QCOMPARE(e->Peticiones(operacion).size(), 2);
    QCOMPARE(b->estatusFila(anioA, nroA), despues);
    QCOMPARE(b->estatusFila(anioC, nroC), despues);
    QCOMPARE(b->estatusGuardado(b->listas->BuscaDeclaracion(anioA, nroA)), despues);
    if (validar) {
        QCOMPARE(titulo, QStringLiteral("¿Está seguro(a) de validar las declaraciones?"));
        const QJsonObject enviado = jsonEnviado(e->Peticiones(operacion).first());
        QCOMPARE(enviado.value("Operacion").toObject().value("indicador").toString(), QStringLiteral("V"));
        // Sent without a liquidation of its own.
        QVERIFY(!enviado.contains("Liquidacion") || enviado.value("Liquidacion").isNull());
        QCOMPARE(b->historia(anioA, nroA), QStringList{kValidacion + "|Declaración validada con éxito.|4321"});
        QVERIFY(b->boton("btnRegDec")->isEnabled());
        // After validation the same button turns to its next step, so a further click would
        // register the rows.
        QCOMPARE(qbx::disponibilidad::CaraActual(b->boton("btnRegDec")), TCaraRegDec::Registrar);
        QVERIFY(!b->boton("btnDelDec")->isEnabled());
    } else {
        QCOMPARE(titulo, QStringLiteral("¿Está seguro(a) de solicitar canal a las declaraciones?"));
        QCOMPARE(jsonEnviado(e->Peticiones(operacion).first()).value("idDeclaracion").toString(),
                 QStringLiteral("RG-C"));
        QVERIFY(!b->boton("btnSolCanal")->isEnabled());
        QVERIFY(b->historia(anioA, nroA).isEmpty());
    }
}

void TestComandosDec::eventosDelAlmacen() {
    TItemListaDec* fila = b->guardaDec(1, QStringLiteral("RG-1"));
    TEvtDuaResp r;
    r.Setdeclaracion(QStringLiteral("RG-1"));
    TEventos ev;
    ev.SettipoEvento(QStringLiteral("LEVANTE"));
    r.Eventos << ev;
    // The events are in the store before the click; that alone decides that the service is not
    // asked.
    b->base.dec->GuardaEventosDec(fila->AnioId, fila->NroId, r);
    Vigia vigia(*e);
    QStringList eventos;
    vigia.alVer = [&](QDialog* d) {
        // Takes the event type from column 2 and adds whether the refresh button can be seen, so
        // one comparison covers both.
        if (auto* w = qobject_cast<TfrmEventosDec*>(d))
            eventos = qbxtest::columna(w->lvEventos, 2) << QString::number(!w->btnActualizar->isHidden());
    };
    b->comandos().btnEventosClick();
    QCOMPARE(eventos, (QStringList{"LEVANTE", "1"}));
    // Nothing at all was asked of the service, not just no event query.
    QVERIFY(e->Operaciones().isEmpty());
}

// Without stored events the customs system is asked; its events are shown (and kept by the
// dialog), its errors listed.
void TestComandosDec::eventosDelServicio_data() {
    QTest::addColumn<bool>("conError");
    QTest::newRow("eventos") << false;
    QTest::newRow("errores") << true;
}

void TestComandosDec::eventosDelServicio() {
    QFETCH(bool, conError);
    TItemListaDec* fila = b->guardaDec(1, QStringLiteral("RG-1"));
    const int anio = fila->AnioId, nro = fila->NroId;
    // Filled with either the errors or the events, never both, so each case takes one path through
    // the command.
    TRespuestaVarias r;
    if (conError) {
        TDatErr err;
        TMensajeError m;
        m.Setdescripcion(QStringLiteral("No existe"));
        err.Mensages << m;
        r.SetDatErr(err);
    } else {
        TEvtDuaResp ev;
        ev.Setdeclaracion(QStringLiteral("RG-1"));
        TEventos x;
        x.SettipoEvento(QStringLiteral("REGISTRO"));
        ev.Eventos << x;
        r.SetEvtDuaResp(ev);
    }
    e->Guion("ConsultaEventosDuas", {Respuesta::Valor(r.ToJSON())});
    Vigia vigia(*e);
    b->comandos().btnEventosClick();
    // The query is built from the row: its registration id and the declarant number stored with
    // it.
    const QJsonObject enviado = jsonEnviado(e->Peticiones(QStringLiteral("ConsultaEventosDuas")).value(0));
    QCOMPARE(enviado.value("declaracion").toString(), QStringLiteral("RG-1"));
    QCOMPARE(enviado.value("idDeclarante").toInt(), 512);
    QCOMPARE(vigia.vistos, QStringList{conError ? "TfrmErrores" : "TfrmEventosDec"});
    // Events received are found in the store afterwards; an answer with errors leaves nothing
    // there.
    QCOMPARE(b->base.dec->LeeEventosDec(anio, nro).has_value(), !conError);
}

// The checked declarations are stored under new keys with their history row and listed and
// selected; "Archivo procesado con éxito." only when every checked one was stored.
void TestComandosDec::confirmarDeclaraciones_data() {
    QTest::addColumn<QString>("marcas"); // X checked, o unchecked, per declaration
    QTest::addColumn<bool>("falla");     // the second declaration cannot be stored
    QTest::addColumn<bool>("acepta");
    QTest::addColumn<int>("guardadas");
    QTest::addColumn<bool>("exito");
    QTest::newRow("todas") << "XXX" << false << true << 3 << true;
    QTest::newRow("una sin marcar") << "XoX" << false << true << 2 << true;
    QTest::newRow("ninguna marcada") << "ooo" << false << true << 0 << true;
    // The failure of the second declaration does not hold back the third: two of three are stored,
    // but the success box stays away.
    QTest::newRow("una no se guarda") << "XXX" << true << true << 2 << false;
    QTest::newRow("cancelada") << "XXX" << false << false << 0 << false;
}

// Feeds three declarations to the command, ticks them as the case says and then compares four
// counts that must agree: stored declarations, history rows, listed rows and selected rows.
void TestComandosDec::confirmarDeclaraciones() {
    QFETCH(QString, marcas);
    QFETCH(bool, falla);
    QFETCH(bool, acepta);
    QFETCH(int, guardadas);
    QFETCH(bool, exito);
    TdmGlobales& g = qbxtest::globalesDePrueba();
    g.SiemprePedirClave = true;
    QList<TDatDec> decs;
    for (int i = 0; i < 3; ++i) {
        TDatDec d = qbxtest::datDecCompleta(1, 0, 0, 0);
        d.Caratula->SetnroPreimpreso(QStringLiteral("PRE-%1").arg(i));
        decs << d;
    }
    // A regime too wide for its column makes the store refuse the second declaration, while its
    // neighbours are valid.
    if (falla)
        decs[1].Caratula->Setregimen(QStringLiteral("REGIMEN-DEMASIADO-LARGO"));
    // Taken after the faulty regime is set, so the later comparison sees only changes made by the
    // command.
    const QList<TDatDec> copia = decs;
    Vigia vigia(*e);
    vigia.aceptaLista = acepta;
    vigia.alVer = [&](QDialog* d) {
        auto* c = qobject_cast<TfrmConfirmaDecs*>(d);
        // The letter at position i belongs to list row i: "XoX" ticks rows 0 and 2, so two are
        // stored. For any other dialog c is null and the loop does not start.
        for (int i = 0; c && i < c->lvDecs->topLevelItemCount(); ++i)
            c->lvDecs->topLevelItem(i)->setCheckState(0, marcas.at(i) == u'X' ? Qt::Checked : Qt::Unchecked);
    };
    b->comandos().ConfirmarDeclaraciones(decs);

    QCOMPARE(decs, copia); // the caller's list is left as it was
    QCOMPARE(b->base.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC WHERE IDSOLICITUD = '0'")).toInt(),
             guardadas);
    QCOMPARE(b->base
                 .consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH WHERE ACCION = 'NUEVA DECLARACION' AND "
                                          "DESCRICPION = 'Se agrego la declaración con éxito.'"))
                 .toInt(),
             guardadas);
    // The list starts empty in every test, so its row count is exactly the number the command
    // added.
    QCOMPARE(int(b->modelo(TipoLista::Declaraciones).CantidadFilas()), guardadas);
    QCOMPARE(b->listas->CantidadSeleccionados(TipoLista::Declaraciones), guardadas);
    const QStringList avisos = qbxtest::cajasDe(*cajas);
    // With nothing ticked no checked declaration failed, so the success box still appears with
    // zero stored; a cancelled list shows none.
    QCOMPARE(avisos.contains(QStringLiteral("Información|Archivo procesado con éxito.")), exito);
    QCOMPARE(avisos.filter(QStringLiteral("ERROR|")).size(), falla ? 1 : 0);
    // Set to true at the start of the test and still true after success, failure and cancel.
    QVERIFY(g.SiemprePedirClave);
}

// "Nueva": the value-declaration editor with the picked importer; otherwise the type chooser,
// then the FAUCA form for regime "1100" or the declaration editor; a cancelled choice opens none.
void TestComandosDec::nuevoDocumento_data() {
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("codigo"); // "-": the chooser is cancelled
    QTest::addColumn<QStringList>("abiertos");
    // On the value page the type chooser is skipped; the importer remembered by the window goes
    // straight to the editor.
    QTest::newRow("valor con importador") << int(TPaginaDec::DecVal) << "" << QStringList{"DecValor|0801"};
    QTest::newRow("FAUCA") << int(TPaginaDec::DatDec) << "1100" << QStringList{"Tipo|0", "FAUCA|"};
    // The code and direction come from the chooser and 0801 from the window, joined by the factory
    // into one text.
    QTest::newRow("declaracion") << int(TPaginaDec::DatDec) << "4000"
                                 << QStringList{"Tipo|0", "Declaracion|4000 E 0801"};
    QTest::newRow("tipo cancelado") << int(TPaginaDec::DatDec) << "-" << QStringList{"Tipo|0"};
}

void TestComandosDec::nuevoDocumento() {
    QFETCH(int, pagina);
    QFETCH(QString, codigo);
    QFETCH(QStringList, abiertos);
    b->ventana.pagina = TPaginaDec(pagina);
    b->ventana.rtn = QStringLiteral("0801");
    // For "-" the type stays unset, which the command takes as a cancelled choice.
    if (codigo != QLatin1String("-"))
        b->fabrica.tipo = IEditoresDeclaracion::TTipoElegido{codigo, QStringLiteral("E")};
    QToolButton* nueva = b->boton("btnNewDec");
    b->fabrica.boton = nueva;
    b->comandos().btnNewDecClick(nueva);
    QCOMPARE(b->fabrica.abiertos, abiertos);
    // Off while the chooser or editor is open, on again afterwards.
    QCOMPARE(b->fabrica.botonHabilitado, QList<bool>{false});
    QVERIFY(nueva->isEnabled());
    // While a load runs nothing opens.
    b->fabrica.abiertos.clear();
    b->ventana.indicador = true;
    b->comandos().btnNewDecClick(nueva);
    QVERIFY(b->fabrica.abiertos.isEmpty());
}

// "Editar" opens only declarations of status 0 or 4, in the editor of their regime; after a save
// the row comes back with the editor's time and the login name; a remote database without a
// session opens nothing.
void TestComandosDec::editar_data() {
    QTest::addColumn<int>("estatus");
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<bool>("remotaSinSesion");
    QTest::addColumn<QString>("editor"); // empty: none opens
    QTest::newRow("guardada") << 0 << "4000" << false << "Declaracion";
    QTest::newRow("validada FAUCA") << 4 << "1100" << false << "FAUCA";
    QTest::newRow("registrada") << 1 << "4000" << false << "";
    QTest::newRow("con canal") << 5 << "4000" << false << "";
    // Status 0 would normally open the editor, so only the absent session can be what stops it.
    QTest::newRow("remota sin sesion") << 0 << "4000" << true << "";
}

// Stores one declaration with the wanted regime and status, clicks "Editar" and checks which
// editor opened and what the listed row and the notes became after the scripted save.
void TestComandosDec::editar() {
    QFETCH(int, estatus);
    QFETCH(QString, regimen);
    QFETCH(bool, remotaSinSesion);
    QFETCH(QString, editor);
    TdmGlobales& g = qbxtest::globalesDePrueba();
    TDatDec d = qbxtest::datDecCompleta(1, 0, 0, 0);
    d.Caratula->Setregimen(regimen);
    d.Estatus = estatus;
    auto guardada = b->base.dec->GuardaDeclaracion(d, kCero, 0, 0);
    QVERIFY(guardada);
    auto item = std::make_unique<TItemListaDec>(*guardada);
    item->Estatus = estatus;
    // Only the declaration editor's path shows these notes in the window; the FAUCA path leaves
    // the previous text.
    item->Observaciones = QStringLiteral("nota de la fila");
    b->listas->AgregaItemDeclaracion(std::move(item), d, true, false);
    // A fixed past time: the declaration path must show exactly this one, while the FAUCA path
    // must show a later one.
    const TDateTime modificada = qbx::fromQDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    b->fabrica.editada.Guardada = true;
    b->fabrica.editada.FModifica = modificada;
    if (remotaSinSesion) {
        // A remote address together with a closed session is the state in which the command opens
        // nothing.
        g.RemoteDBUri = QStringLiteral("http://127.0.0.1:1/db");
        g.SessionOK = false;
    }
    b->comandos().btnModDecClick(b->boton("btnModDec"));
    // Cleared right after the click and before the checks, because a failed check returns from the
    // test and the shared globals would carry the address into the next one.
    g.RemoteDBUri.clear();

    QCOMPARE(b->fabrica.abiertos.size(), editor.isEmpty() ? 0 : 1);
    const TItemListaDec* fila = b->listas->BuscaDeclaracion(guardada->AnioId, guardada->NroId);
    QVERIFY(fila);
    if (editor.isEmpty()) {
        // No editor means no save, so the row keeps the user name it had when stored.
        QCOMPARE(fila->NomUsuario, guardada->NomUsuario);
        return;
    }
    QVERIFY(b->fabrica.abiertos.first().startsWith(editor + "|2 "));
    // The login name "ana" shows in capitals in the row.
    QCOMPARE(fila->NomUsuario, QStringLiteral("ANA"));
    if (editor == QLatin1String("FAUCA")) {
        QVERIFY(fila->FechaAlta > modificada); // the FAUCA path takes the current time
        QCOMPARE(b->ventana.notas, QStringLiteral("notas previas"));
    } else {
        QCOMPARE(fila->FechaAlta, modificada);
        QCOMPARE(b->ventana.notas, QStringLiteral("nota de la fila"));
    }
    QVERIFY(b->boton("btnModDec")->isEnabled());
}

// A click that leaves a list without a selected row lets go of its document, clears its notes
// and the quick view; with a row selected it changes nothing.
void TestComandosDec::clicSinFila() {
    // Leaves its new row selected, so the first click below is the one that must change nothing.
    b->guardaDec(0);
    b->comandos().lvDecValorClick(TipoLista::Declaraciones);
    QCOMPARE(b->ventana.vistasLimpias, 0);
    b->vDec.clearSelection();
    b->comandos().lvDecValorClick(TipoLista::Declaraciones);
    // The manifest list has no rows and so no selection; the click has the same effect there.
    b->comandos().lvDecValorClick(TipoLista::Manifiestos);
    QCOMPARE(b->ventana.sueltas, (QList<TipoLista>{TipoLista::Declaraciones, TipoLista::Manifiestos}));
    // Two of the three clicks found no selected row, one for each list noted in sueltas.
    QCOMPARE(b->ventana.vistasLimpias, 2);
    QVERIFY(b->ventana.notas.isEmpty());
}

// Header clicks on the value-declaration list: the sorting column of each, the toggle reversing
// the date order on a second click, column 5 and grouped lists doing nothing.
void TestComandosDec::columnaDecValor_data() {
    QTest::addColumn<int>("columna");
    QTest::addColumn<QString>("campo");
    QTest::newRow("aduana ingreso") << 0 << "ADUANAINGRESO";
    QTest::newRow("aduana despacho") << 1 << "ADUANADESPACHO";
    QTest::newRow("preimpreso") << 2 << "PREIMPRESO";
    QTest::newRow("declaracion") << 3 << "DECLARACION";
    // "-" is not a field name but the mark for the date column, which turns the present order
    // round.
    QTest::newRow("fecha") << 4 << "-";
    // An empty field means that the click neither reads the list nor changes its order; column 7,
    // past the last one, gives the same.
    QTest::newRow("columna 5") << 5 << "";
    QTest::newRow("usuario") << 6 << "NOMUSRWIN";
    QTest::newRow("mas alla") << 7 << "";
}

void TestComandosDec::columnaDecValor() {
    QFETCH(int, columna);
    QFETCH(QString, campo);
    // Checks the mapping from column to field by itself, before the clicks that use it.
    QCOMPARE(qbx::ventana::TComandosDec::CampoOrdenDecVal(columna), campo);
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // Three value declarations entered a day apart.
    for (int i = 0; i < 3; ++i) {
        // PRE-0 is from today, PRE-1 from yesterday and PRE-2 from two days ago, so the order by
        // date can be read from the preprinted numbers.
        TDecVal d;
        d.PreImpreso = QStringLiteral("PRE-%1").arg(i);
        d.rtnImportador = QStringLiteral("0801");
        d.FechaAlta = qbx::fromQDateTime(QDateTime(QDate::currentDate().addDays(-i), QTime(9, 0)));
        QVERIFY(b->base.dec->GuardaDeclaracionValor(d));
    }
    // The listed rows by preprinted number, in the order of the model. It is empty until a click
    // has read the list.
    const auto orden = [this] {
        QStringList l;
        for (const TFila* f : b->modelo(TipoLista::DecValor).Filas())
            l << f->preImpreso;
        return l;
    };
    // A known starting order, so the case without a field can check that it is still 1 and the
    // date case knows which way it turns.
    b->listas->SetOrden(TipoLista::DecValor, 1);
    g.AgruparDatos = true;
    // Tried first while grouped: the list has not been read yet, so a row appearing here would
    // prove a read.
    b->comandos().lvDecValorColumnClick(columna);
    QVERIFY(orden().isEmpty()); // grouped: nothing read
    g.AgruparDatos = false;
    b->comandos().lvDecValorColumnClick(columna);
    if (campo.isEmpty()) {
        QVERIFY(orden().isEmpty());
        QCOMPARE(b->listas->OrdenActual(TipoLista::DecValor), 1);
        return;
    }
    QCOMPARE(orden().size(), 3);
    if (campo == QLatin1String("PREIMPRESO")) {
        // The list does not show the field it sorts by; a second click turns the order round.
        const QStringList primera = orden();
        // Either direction is accepted on the first click; what counts is that the rows are sorted
        // and that the second click gives the exact reverse.
        QVERIFY(primera == QStringList({"PRE-0", "PRE-1", "PRE-2"}) ||
                primera == QStringList({"PRE-2", "PRE-1", "PRE-0"}));
        b->comandos().lvDecValorColumnClick(columna);
        QCOMPARE(orden(), QStringList(primera.rbegin(), primera.rend()));
    }
    if (campo == QLatin1String("-")) {
        // The first click gives the newest first, the second the oldest first.
        QCOMPARE(orden(), (QStringList{"PRE-0", "PRE-1", "PRE-2"}));
        b->comandos().lvDecValorColumnClick(columna);
        QCOMPARE(orden(), (QStringList{"PRE-2", "PRE-1", "PRE-0"}));
    }
    QVERIFY(cajas->shown().isEmpty());
}

// Picking an importer remembers it and selects that importer's first row outside group 0, or its
// first row when it has only rows in group 0.
void TestComandosDec::importador() {
    TDatDec d = qbxtest::datDecCompleta(1, 0, 0, 0);
    // Reuses one declaration and changes only its importer, so the two rows differ in nothing else
    // the test sets. Returns null if the store refuses the save.
    const auto guarda = [&](const QString& rtn) {
        d.Caratula->SetrucImpoExpo(rtn);
        auto fila = b->base.dec->GuardaDeclaracion(d, kCero, 0, 0);
        return fila ? b->listas->AgregaItemDeclaracion(std::make_unique<TItemListaDec>(*fila), d, false, true)
                    : nullptr;
    };
    TItemListaDec* a = guarda(QStringLiteral("RTN-A"));
    TItemListaDec* bb = guarda(QStringLiteral("RTN-B"));
    QVERIFY(a && bb);
    b->comandos().lvImportadoresDecSelectItem(TipoLista::Declaraciones, QStringLiteral("RTN-B"));
    QCOMPARE(b->ventana.rtn, QStringLiteral("RTN-B"));
    QCOMPARE(b->listas->DeclaracionSeleccionada(), bb);
    // The jump replaces the selection instead of adding to it.
    QCOMPARE(b->listas->CantidadSeleccionados(TipoLista::Declaraciones), 1);
    b->comandos().lvImportadoresDecSelectItem(TipoLista::Declaraciones, QStringLiteral("RTN-A"));
    QCOMPARE(b->listas->DeclaracionSeleccionada(), a);
    // An importer without rows is remembered all the same, and the earlier selection is dropped so
    // that no other importer's row stays selected.
    b->comandos().lvImportadoresDecSelectItem(TipoLista::Declaraciones, QStringLiteral("NADIE"));
    QCOMPARE(b->ventana.rtn, QStringLiteral("NADIE"));
    QCOMPARE(b->listas->CantidadSeleccionados(TipoLista::Declaraciones), 0);
}

// Creates the QApplication that the views, buttons and dialogs need. The moc output is included
// after it because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestComandosDec)
#include "test_comandosdec.moc"
