// The rectification and association commands without the window, on a real document database and
// the loopback data service: each entry's outcomes, the association with a transport title round
// after round, the image queries opening the upload form, the free-zone declaration, the manual
// registration, the options' read-back, the client-firm entries by account and the print entries.

#include "MathCtrl.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "editores_guion.h"
#include "escenario_simulado.h"
#include "frm_AsocDecTit.h"
#include "frm_AsocDocs.h"
#include "frm_BuscaDecDuxel.h"
#include "frm_CreaDuaZive.h"
#include "frm_PreCargaDocumentosImagenes.h"
#include "frm_ProcesaWS.h"
#include "frm_RectificaMediosTrans.h"
#include "frm_RegistrarDec.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_asociacion.h"
#include "qbx_combocodigos.h"
#include "qbx_consultaestructurada.h"
#include "qbx_datetime.h"
#include "qbx_listas.h"
#include "qbx_mensajes.h"
#include "qbx_modelolista.h"
#include "qbx_rec_declaracion.h"
#include "qbx_rec_manifiesto.h"
#include "qbx_rec_respuestas.h"
#include "qbx_rec_transito.h"
#include "qbx_replicatablas.h"
#include "qbx_systemhelpers.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeView>

#include <functional>
#include <optional>
#include <stdexcept>

using namespace qbx::mainwindow;
using qbx::ventana::TMenuAsociacion;
using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

namespace {

// guardaDec and guardaMan store their records with this value, and registroManual reads the
// registration back with it, so writing and reading go through the same argument.
const QString kCero = QStringLiteral("0");

// Answers the modal dialogs as they open: a dialog of a scripted class takes the next step of its
// script each time it shows (an empty script cancels it); any other dialog but the wait window is
// noted by class and closed.
class Conductor : public QObject {
public:
    // The key is the name the dialog's metaobject reports, so it has to be spelled like the class
    // itself. A key with an empty list still counts as scripted: its dialog is cancelled but stays
    // out of cerrados, whereas a class with no key lands there.
    QMap<QString, QList<std::function<void(QDialog*)>>> pasos;
    QStringList abiertos; // class names, in order of showing
    QStringList cerrados; // the unscripted dialogs closed
    // Counts showings and not dialog objects, so a dialog that a command opens again after a
    // refusal or an error counts twice.
    QMap<QString, int> rondas;

    // A modal dialog runs its own event loop inside the command under test, which blocks the test
    // function. The timer keeps firing in that nested loop, and that is how the steps get to run
    // while the command waits.
    Conductor() {
        reloj.setInterval(5);
        connect(&reloj, &QTimer::timeout, this, [this] { mira(); });
        reloj.start();
    }

private:
    void mira() {
        // Looks at the innermost modal window only. With one dialog opened from another, the inner
        // one is answered first and the outer one is seen again on a later tick.
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The wait window is left alone because the command has to close it itself. A dialog that
        // already had its turn is passed over too, or a step that leaves it open would use up the
        // next step five milliseconds later.
        if (!d || qobject_cast<TfrmProcesaWS*>(d) || d->property("qbxVisto").toBool())
            return;
        // Each showing is answered once; the mark goes when the dialog ends that showing.
        d->setProperty("qbxVisto", true);
        // The same dialog object can be shown for several rounds. This second mark is never
        // cleared, so the finished signal is connected once per object instead of once per
        // showing.
        if (!d->property("qbxSeguido").toBool()) {
            d->setProperty("qbxSeguido", true);
            connect(d, &QDialog::finished, d, [d] { d->setProperty("qbxVisto", false); });
        }
        const QString clase = QString::fromLatin1(d->metaObject()->className());
        abiertos << clase;
        // Counted before the script is consulted, so a round that ends in a cancel for lack of
        // steps is included. The "no" case of asociacionTitulo relies on it: one scripted round
        // plus one cancelled round gives 2.
        rondas[clase] += 1;
        // The test with contains must come before pasos[clase]: on a QMap the subscript inserts an
        // empty list for an unknown key, which would turn an unscripted class into a scripted one
        // from then on.
        if (!pasos.contains(clase)) {
            cerrados << clase;
            d->done(QDialog::Rejected);
            return;
        }
        // Held by reference so that taking a step shortens the list in the map; with a copy every
        // round would run the first step again.
        QList<std::function<void(QDialog*)>>& lista = pasos[clase];
        if (lista.isEmpty()) {
            d->done(QDialog::Rejected);
            return;
        }
        // The step leaves the list before it runs. If it starts another event loop, a tick
        // arriving meanwhile cannot take the same step twice.
        lista.takeFirst()(d);
    }
    QTimer reloj;
};

const auto cancela = [](QDialog* d) { d->done(QDialog::Rejected); };

// One recorded opening. The integers keep the argument order of the call that made them, which
// differs from call to call, and several strings are joined with a bar, so an expected value has
// to be built to match the particular entry.
struct Apertura {
    QString que;
    QList<int> numeros;
    QString texto;
    // Held by value, because the reference passed to the call need not outlive the command, while
    // the tests read the record after the command has returned.
    TDatDec dec;
};

// Stands in for the editors and for the dialogs at once: comandos() passes its Familias() as the
// editors and the object itself as the dialogs. Both kinds of opening therefore land in one list,
// and their relative order can be compared.
class FabricaGuion : public qbxtest::EditoresGuion, public qbxtest::DialogosGuion {
public:
    QList<Apertura> abiertos;
    // The answer given when the settlement form opens. With false, registroManual expects no
    // registration, no history and an unchanged row.
    bool liquidacionAceptada = true;
    // Returned as it stands when the options open, so a test has to fill it before calling the
    // command.
    TResultadoOpciones opciones;
    // The optional is needed because null is itself an expected sender: a plain pointer could not
    // tell "opened with null" from "never opened".
    std::optional<QObject*> senderOpciones; // none until the options open

    // Hands back no row, so a test that gets here checks what the command passes to the editor and
    // not what it would do with a resulting row.
    TItemListaDec* AbreDeclaracion(QWidget*, const TDatDec& d, int modo, int anio, int nro) override {
        abiertos << Apertura{QStringLiteral("Declaracion"), {modo, anio, nro}, {}, d};
        return nullptr;
    }
    // The number comes before the year here, the reverse of AbreDeclaracion. Expected lists must
    // follow: {0, 1, nro, anio}.
    void AbreRectificaciones(QWidget*, int est, int tipo, int nro, int anio) override {
        abiertos << Apertura{QStringLiteral("Rectificaciones"), {est, tipo, nro, anio}, {}, {}};
    }
    void AbreAsociarDEVAS(QWidget*, int nro, int anio, const TDatDec& d) override {
        abiertos << Apertura{QStringLiteral("DEVAS"), {nro, anio}, {}, d};
    }
    // Writes registration, settlement id, date and number into one text, such as
    // "0801202600055|LQ-9|", then the date, then a bar with nothing after it when the number is
    // empty. A missing settlement leaves its field empty instead of being dereferenced.
    bool AbreLiquidacionRegistro(QWidget*, const TDatDecResp& r, const TDatDec& d, const QString& fecha,
                                 const QString& nro) override {
        abiertos << Apertura{QStringLiteral("Liquidacion"),
                             {int(r.Items.size())},
                             r.idDeclaracionRegistrada + u'|' +
                                 (r.Liquidacion ? r.Liquidacion->externalAppLiqId : QString()) + u'|' + fecha + u'|' +
                                 nro,
                             d};
        return liquidacionAceptada;
    }
    // Keeps the sender apart from the Apertura record, which has no field for a pointer. The bool
    // argument is not recorded.
    TResultadoOpciones AbreOpcionesResultado(QWidget*, QObject* sender, bool) override {
        senderOpciones = sender;
        abiertos << Apertura{QStringLiteral("Opciones"), {}, {}, {}};
        return opciones;
    }
    void AbrePlgImportaciones(QWidget*, const QString& u, const QString& c) override {
        abiertos << Apertura{QStringLiteral("PlgImp"), {}, u + u'|' + c, {}};
    }
    void AbrePlgExportaciones(QWidget*) override { abiertos << Apertura{QStringLiteral("PlgExp"), {}, {}, {}}; }

    QStringList nombres() const {
        QStringList n;
        for (const Apertura& a : abiertos)
            n << a.que;
        return n;
    }
};

// One object plays the window for both sides: the lists get it through setVentana and the commands
// through their environment. What the tests read back is gathered in plain fields.
struct VentanaPrueba : IVentanaListas, qbx::ventana::IVentanaAsociacion {
    // Set to true to act out a load in progress, during which the rectification menu must stay
    // closed.
    bool indicador = false;
    QList<TMenuAsociacion> menus;
    QStringList notas;
    // The page the window reports; the opciones test expects the command to copy it into
    // ActivePage.
    int pagina = 1;
    int reinicios = 0;

    bool IndicadorActivo() const override { return indicador; }
    void AbreMenu(TMenuAsociacion m) override { menus << m; }
    void MuestraNotasDec(const QString& t) override { notas << t; }
    int PaginaHerramientas() const override { return pagina; }
    // Counts the request instead of restarting, so the test process goes on and the number can be
    // compared.
    void ReiniciaPrograma() override { ++reinicios; }

    // From here down the answers are fixed and the bodies empty, since no test looks at the
    // buttons or the quick view.
    bool PaginaDatDecActiva() const override { return true; }
    void HabilitaBotonesDeclaraciones(TItemListaDec*) override {}
    void HabilitaBotonesDeclaracionesVal(TItemListaDecVal*) override {}
    void HabilitaBotonesManifiestos(TItemListaMan*) override {}
    void CargaVistaRapidaDec(TItemListaDec*, bool) override {}
    void CargaVistaRapidaDecVal(TItemListaDecVal*, bool) override {}
    void CargaVistaRapidaMan(TItemListaMan*, bool) override {}
    void CargaVistaRapidaDti(TItemListaDti*, bool) override {}
    void LimpiaVistaRapida() override {}
};

class ReportesGuion : public qbx::ventana::IReportesAsociacion {
public:
    QStringList llamadas;
    // Any text here makes every report throw it after being noted; empty means the reports
    // succeed.
    QString falla; // thrown when set
    void DisenaFAUCA(QWidget*) override { llama(QStringLiteral("FAUCA")); }
    void ReporteDTI(QWidget*, int a, int n) override { llama(QStringLiteral("DTI %1/%2").arg(a).arg(n)); }
    void ListadoManifiestos(QWidget*, const qbx::localdb::ConsultaEstructurada&) override {
        llama(QStringLiteral("Listado"));
    }

private:
    // The call is noted before the throw, so a failing report still shows in llamadas. With falla
    // set to "sin plantilla", the FAUCA row expects both the call "FAUCA" and the box "ERROR|sin
    // plantilla".
    void llama(const QString& que) {
        llamadas << que;
        if (!falla.isEmpty())
            throw std::runtime_error(falla.toStdString());
    }
};

// Gives the commands a replica object to point to that touches no table and answers with a default
// result.
class ReplicaNula : public IReplicaTablas {
public:
    TResultadoReplica Replica(QWidget*, const QStringList&, const QStringList&, const QStringList&, bool) override {
        return {};
    }
};

// Unpacks two layers: the recorded request holds its body as text, and the body's Json field is
// again text holding the real document. Only the first request for the operation is read. With
// none recorded, value(0) yields an empty object, so the comparisons fail on empty strings instead
// of crashing.
QJsonObject jsonEnviado(const EscenarioSimulado& e, const QString& operacion) {
    const QJsonObject p = e.Peticiones(operacion).value(0);
    const QJsonObject cuerpo = QJsonDocument::fromJson(p.value("cuerpo").toString().toUtf8()).object();
    return QJsonDocument::fromJson(cuerpo.value("Json").toString().toUtf8()).object();
}

// An answer whose only content is one error and its transaction data. In the history
// asociacionTitulo expects it as "E17 - Titulo no existe()" with transaction 991, so changing a
// text here means changing that row too.
QString respuestaConError() {
    TRespuestaDec r;
    TDatErr err;
    TMensajeError m;
    m.SetcodError(QStringLiteral("E17"));
    m.Setdescripcion(QStringLiteral("Titulo no existe"));
    err.Mensages.append(m);
    r.SetDatErr(err);
    r.SetfechaHoraTrn(QStringLiteral("2026-03-04 10:20"));
    r.SetnroTransaccion(QStringLiteral("991"));
    return r.ToJSON();
}

// Everything a command needs, built anew for each data row. The database fixture is declared first
// because members are destroyed in reverse order: man, listas and clientes all work on it and must
// go before it.
struct Entorno {
    qbxtest::PluvexDecFixture base;
    std::unique_ptr<TdmPluvexMan> man;
    std::unique_ptr<TListasPrincipales> listas;
    VentanaPrueba ventana;
    FabricaGuion fabrica;
    ReportesGuion reportes;
    ReplicaNula replica;
    std::unique_ptr<TAlmacenClientesDat> clientes;
    QWidget raiz;
    QTreeView vDec, vDecVal, vMan, vDti, vImpDec, vImpDecVal;

    Entorno() {
        man = std::make_unique<TdmPluvexMan>(*base.dat, qbxtest::catalogoDePrueba());
        // Runs before the lists are built on man and before any manifest is stored through it.
        man->ActualizaBaseDatos();
        EntornoListas e;
        e.globales = &qbxtest::globalesDePrueba();
        e.dat = base.dat.get();
        e.referencias = &qbxtest::catalogoDePrueba();
        e.man = man.get();
        // The login given to the lists only. asociarDocumentos compares the clerk of a changed row
        // with the platform's login name in capitals, not with this one.
        e.loginName = QStringLiteral("ana");
        listas = std::make_unique<TListasPrincipales>(e);
        listas->setVentana(&ventana);
        listas->Conecta(&vDec, &vDecVal, &vMan, &vDti, &vImpDec, &vImpDecVal);
        // Needed by seleccionaTodo: asociacionPideUnaFila has to get two rows selected at once,
        // which a single-selection view would not allow.
        vDec.setSelectionMode(QAbstractItemView::ExtendedSelection);
        clientes = std::make_unique<TAlmacenClientesDat>(*base.dat);
    }

    // Builds a new command object on each call, with pointers into this Entorno, which must
    // therefore outlive it. Called on a temporary, the object lasts until the end of the
    // statement, and the modal dialogs have ended by then. State a test needs must be set in the
    // fakes, the lists or the globals, not in the command object.
    qbx::ventana::TComandosAsociacion comandos() {
        qbx::ventana::TEntornoAsociacion e;
        e.Owner = &raiz;
        e.Globales = &qbxtest::globalesDePrueba();
        e.Dat = base.dat.get();
        e.Dec = base.dec.get();
        e.Man = man.get();
        e.Refs = &qbxtest::catalogoDePrueba();
        e.Listas = listas.get();
        e.Editores = fabrica.Familias();
        e.Dialogos = &fabrica;
        e.Ventana = &ventana;
        e.Clientes = clientes.get();
        e.Replica = &replica;
        e.Reportes = &reportes;
        return qbx::ventana::TComandosAsociacion(e);
    }

    // A declaration stored and listed (selected); registered under `registro` when given.
    TItemListaDec* guardaDec(const QString& registro = {}, bool conLiquidacion = true) {
        // Built with 2, and registroManual counts on it: it expects two items in the answer passed
        // to the settlement form.
        TDatDec d = qbxtest::datDecCompleta(2);
        d.Caratula->idDeclarante = 512;
        if (!conLiquidacion)
            d.Liquidacion.reset();
        // Yields the listed row with the year and number it was stored under, or nothing if the
        // save fails. The null then returned stops the test at its QVERIFY.
        const std::optional<TItemListaDec> fila = base.dec->GuardaDeclaracion(d, kCero, 0, 0);
        if (!fila)
            return nullptr;
        if (!registro.isEmpty()) {
            TDatDecResp r;
            r.SetidDeclaracionRegistrada(registro);
            r.SetnroPreimpreso(QStringLiteral("PRE-1"));
            // Stored under the key the save has just assigned, so it can only come after
            // GuardaDeclaracion.
            if (!base.dec->GuardaRegistro(fila->AnioId, fila->NroId, &r, kCero))
                return nullptr;
            // The declaration in memory was filled before the registration existed, and it is this
            // object that goes to the list below, so the number has to be set in it as well as in
            // the database.
            d.IdRegistro = registro;
        }
        auto item = std::make_unique<TItemListaDec>(*fila);
        item->IdDeclarante = 512;
        // The list takes over the item and the returned pointer refers to its copy of the row. A
        // command may list the row anew, so tests copy AnioId and NroId before running one and
        // look the row up again afterwards.
        return listas->AgregaItemDeclaracion(std::move(item), d, true, false);
    }
    TItemListaMan* guardaMan(bool registrado) {
        // The combo in imagenesManifiesto must offer two transport titles from this manifest after
        // a blank entry; other arguments here would shift the index that test selects.
        TDatMan m = qbxtest::datManCompleto(2, 1, 0);
        m.idDeclarante = 512;
        const std::optional<TItemListaMan> fila = man->GuardaManifiesto(m, kCero, 0, 0);
        if (!fila)
            return nullptr;
        // The registration is written only when asked for, since && stops at a false registrado. A
        // failed write returns null like a failed save.
        if (registrado && !man->GuardaRegPresMan(fila->AnioId, fila->NroId, QStringLiteral("2026-03-04 10:00"),
                                                 QStringLiteral("1"), QStringLiteral("MAN-2026-000017"), QString(),
                                                 QString(), kCero, QStringLiteral("R"), kCero))
            return nullptr;
        return listas->AgregaItemManifesto(std::make_unique<TItemListaMan>(*fila), m, true);
    }
    void seleccionaTodo() { vDec.selectAll(); }
    // Each history line becomes action|description|errors|transaction, oldest first. A plain
    // success ends in "||0": no errors and transaction 0. Only the errors are trimmed; the other
    // columns must match exactly.
    QStringList historico(int anio, int nro) {
        QStringList filas;
        auto q = base.dat->CreateQuery(
            QStringLiteral("SELECT ACCION, DESCRICPION, ERRORES, NROTRANS FROM DATDECH WHERE ANIOID = %1 AND "
                           "NROID = %2 ORDER BY FECHAALTA")
                .arg(anio)
                .arg(nro));
        // The query is opened and read to its end inside the call, so the rows are copied into the
        // list before the call returns.
        base.dat->EnLectura([&] {
            q->Open();
            while (!q->Eof()) {
                filas << q->Fields(0).AsString() + u'|' + q->Fields(1).AsString() + u'|' +
                             q->Fields(2).AsString().trimmed() + u'|' + q->Fields(3).AsString();
                q->Next();
            }
        });
        return filas;
    }
};

} // namespace

// Qt Test runs init and cleanup around every data row, not once per function, so the rows of one
// test share nothing through the members below except conServicio.
class TestAsociacion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menus_data();
    void menus();
    void rectificaDeclaracion_data();
    void rectificaDeclaracion();
    void mediosTransporte_data();
    void mediosTransporte();
    void asociacionPideUnaFila();
    void asociarDocumentos_data();
    void asociarDocumentos();
    void asociacionTitulo_data();
    void asociacionTitulo();
    void imagenesDeclaracion_data();
    void imagenesDeclaracion();
    void imagenesManifiesto_data();
    void imagenesManifiesto();
    void duaZive_data();
    void duaZive();
    void registroManual_data();
    void registroManual();
    void opciones_data();
    void opciones();
    void modulosPorCuenta_data();
    void modulosPorCuenta();
    void impresion_data();
    void impresion();

private:
    // Null outside a test row: init fills them and cleanup empties them. The scenario e is also
    // null throughout when no data service address is set.
    std::unique_ptr<Entorno> f;
    std::unique_ptr<EscenarioSimulado> e;
    std::unique_ptr<qbx::MessageScript> cajas;
    std::unique_ptr<Conductor> conductor;
    bool conServicio = false;
};

// The private folder is set up before init builds the first database. Whether the service exists
// is decided once here; without it only the tests that need it are skipped.
void TestAsociacion::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    conServicio = !qbxtest::DireccionServicioSimulado().isEmpty();
}

// The globals are one object shared by all tests, so the account, the passwords and the token are
// put back for every row; modulosPorCuenta, for one, changes UserIdQorvix. SessionOK and
// ActivePage are not among them: a test that depends on either sets it itself.
void TestAsociacion::init() {
    f = std::make_unique<Entorno>();
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // Stopped so that it cannot fire inside the nested event loops of the dialogs and mix its own
    // work into a test.
    g.Timer1->stop();
    if (conServicio) {
        e = std::make_unique<EscenarioSimulado>();
        // The list of servers and the current address both get the loopback base, so neither leads
        // a request elsewhere.
        g.setServidoresQORVA({e->Base()});
        g.setServerUri(e->Base());
    }
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.UserId = 512;
    g.PassDuxel = QStringLiteral("d");
    g.SiemprePedirClave = false;
    g.setvToken(QStringLiteral("T0"));
    cajas = std::make_unique<qbx::MessageScript>();
    // Created last, once the fixture and the message script are in place, because its timer starts
    // in the constructor.
    conductor = std::make_unique<Conductor>();
}

// Takes things down in the reverse order of init. The conductor goes first, so its timer has
// stopped before the windows and the data disappear. Resetting e is harmless when no scenario was
// created.
void TestAsociacion::cleanup() {
    conductor.reset();
    cajas.reset();
    e.reset();
    f.reset();
}

// A macro and not a function because QSKIP returns from the function it is written in, which has
// to be the test. It must precede any use of e, which is null without the service.
#define REQUIERE_SERVICIO()                                                                                            \
    if (!conServicio)                                                                                                  \
    QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)")

// ---- menus ---------------------------------------------------------------------------------------

void TestAsociacion::menus_data() {
    QTest::addColumn<QString>("comando");
    QTest::addColumn<bool>("indicador");
    QTest::addColumn<bool>("sesion");
    QTest::addColumn<int>("menu"); // -1: none opens
    QTest::newRow("rectificar") << "rectificar" << false << true << int(TMenuAsociacion::Rectificar);
    QTest::newRow("rectificar durante una carga") << "rectificar" << true << true << -1;
    // Runs without a session and still opens, unlike the modules menu, which stays closed in the
    // last row.
    QTest::newRow("asociar") << "asociar" << false << false << int(TMenuAsociacion::Asociar);
    QTest::newRow("modulos con sesion") << "modulos" << false << true << int(TMenuAsociacion::Modulos);
    QTest::newRow("modulos sin sesion") << "modulos" << false << false << -1;
}

void TestAsociacion::menus() {
    QFETCH(QString, comando);
    QFETCH(bool, indicador);
    QFETCH(bool, sesion);
    QFETCH(int, menu);
    f->ventana.indicador = indicador;
    qbxtest::globalesDePrueba().SessionOK = sesion;
    auto c = f->comandos();
    if (comando == QLatin1String("rectificar"))
        c.btnAsoDocDecClick();
    else if (comando == QLatin1String("asociar"))
        c.MuestraMenuAsociar();
    else
        c.btnModulosDecClick();
    // The whole list is compared, so a menu opened twice fails just like the wrong menu or none.
    QList<TMenuAsociacion> esperado;
    if (menu >= 0)
        esperado << TMenuAsociacion(menu);
    QCOMPARE(f->ventana.menus, esperado);
}

// ---- rectification -------------------------------------------------------------------------------

void TestAsociacion::rectificaDeclaracion_data() {
    // The command tells its callers apart by the sender's object name, which is what this column
    // holds.
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("registrada");
    QTest::addColumn<QStringList>("cajasEsperadas");
    QTest::addColumn<bool>("abre");
    QTest::newRow("registrada") << "RectificaDeclaracion1" << true << QStringList() << true;
    QTest::newRow("sin registro") << "RectificaDeclaracion1" << false
                                  << QStringList{QStringLiteral("ERROR|Declaración no tiene información de registro.")}
                                  << false;
    // The row has no registration, yet no error box is expected: for this sender the command must
    // stop without complaining about the missing number.
    QTest::newRow("asociar documentos no hace nada") << "AsociaDocumentos1" << false << QStringList() << false;
}

void TestAsociacion::rectificaDeclaracion() {
    QFETCH(QString, entrada);
    QFETCH(bool, registrada);
    QFETCH(QStringList, cajasEsperadas);
    QFETCH(bool, abre);
    TItemListaDec* fila = f->guardaDec(registrada ? QStringLiteral("0801202600017") : QString());
    QVERIFY(fila);
    const int anio = fila->AnioId, nro = fila->NroId;
    QObject sender;
    sender.setObjectName(entrada);
    f->comandos().RectificaDeclaracion1Click(&sender);
    QCOMPARE(qbxtest::cajasDe(*cajas), cajasEsperadas);
    if (!abre) {
        QVERIFY(f->fabrica.abiertos.isEmpty());
        return;
    }
    QCOMPARE(f->fabrica.nombres(), QStringList{QStringLiteral("Rectificaciones")});
    // State 0 and type 1, followed by the number and the year of the selected row.
    QCOMPARE(f->fabrica.abiertos.first().numeros, (QList<int>{0, 1, nro, anio}));
}

void TestAsociacion::mediosTransporte_data() {
    QTest::addColumn<QString>("tecleada"); // the declaration typed over the row's; empty keeps it
    QTest::addColumn<bool>("errores");
    QTest::addColumn<int>("fila"); // whose local key the rectification gets: 0 the selected, 1 the other, -1 none
    QTest::newRow("la fila seleccionada") << "" << false << 0;
    QTest::newRow("otra declaracion guardada") << "0801202600018" << false << 1;
    QTest::newRow("declaracion desconocida") << "0801202699999" << false << -1;
    QTest::newRow("errores") << "" << true << 0;
}

void TestAsociacion::mediosTransporte() {
    REQUIERE_SERVICIO();
    QFETCH(QString, tecleada);
    QFETCH(bool, errores);
    QFETCH(int, fila);
    // Stored first on purpose: guardaDec selects what it adds, so the second declaration ends up
    // as the selected row and this one is merely listed.
    TItemListaDec* otra = f->guardaDec(QStringLiteral("0801202600018"));
    QVERIFY(otra);
    const QPair<int, int> claveOtra{otra->AnioId, otra->NroId};
    TItemListaDec* sel = f->guardaDec(QStringLiteral("0801202600017"));
    QVERIFY(sel);
    const QPair<int, int> claveSel{sel->AnioId, sel->NroId};
    if (errores) {
        TRespuestaDti r;
        TDatErr err;
        TMensajeError m;
        m.SetcodError(QStringLiteral("E1"));
        m.Setdescripcion(QStringLiteral("No existe"));
        err.Mensages.append(m);
        r.SetDatErr(err);
        e->Guion("RetornaMediosTransporte", {Respuesta::Valor(r.ToJSON())});
    } else {
        TRespuestaDti r;
        TRetMTraResp m;
        TItemMedioTransporteDTI medio;
        medio.SetmatriculaTransporte(QStringLiteral("PBA-1001"));
        // The same vehicle twice, so the form must show 2; the count tells a full transfer from
        // one that stops at the first.
        m.MediosTransporte << medio << medio;
        r.SetRetMTraResp(m);
        e->Guion("RetornaMediosTransporte", {Respuesta::Valor(r.ToJSON())});
    }
    QString usuario, declaracion;
    bool rtnActivo = true, grabarVisible = true;
    // The proposed values are read before anything is typed over them. isVisible means something
    // here because the conductor acts only on a dialog already on screen.
    conductor->pasos.insert(QStringLiteral("TfrmBuscaDecDuxel"), {[&](QDialog* d) {
                                auto* w = static_cast<TfrmBuscaDecDuxel*>(d);
                                usuario = w->edUserId->text();
                                declaracion = w->edDeclaracion->text();
                                rtnActivo = w->edRTN->isEnabled();
                                grabarVisible = w->chkboxGrabarDatos->isVisible();
                                if (!tecleada.isEmpty())
                                    w->edDeclaracion->setText(tecleada);
                                w->accept();
                            }});
    // Differs from any expected result, as a row has its real key and an unknown declaration gives
    // {0, 0}. A form that never opens therefore cannot pass for a match.
    QPair<int, int> clave{-1, -1};
    QString titulo;
    int medios = 0;
    conductor->pasos.insert(QStringLiteral("TfrmRectMediosTrans"), {[&](QDialog* d) {
                                auto* w = static_cast<TfrmRectMediosTrans*>(d);
                                clave = {w->AnioId, w->NroId};
                                titulo = w->windowTitle();
                                medios = w->MediosTransporte().size();
                                w->done(QDialog::Rejected);
                            }});

    f->comandos().RectificacindeMediosdeTransporte1Click();

    QCOMPARE(usuario, QStringLiteral("512"));
    QCOMPARE(declaracion, QStringLiteral("0801202600017"));
    QVERIFY(!rtnActivo);
    QVERIFY(!grabarVisible);
    // The number typed in the dialog takes precedence over that of the selected row, both in the
    // request and in the form's title.
    const QString enviada = tecleada.isEmpty() ? QStringLiteral("0801202600017") : tecleada;
    QCOMPARE(jsonEnviado(*e, QStringLiteral("RetornaMediosTransporte")).value("declaracion").toString(), enviada);
    if (errores) {
        // After an error answer the error list is shown and the rectification form does not open,
        // so medios keeps its initial 0.
        QCOMPARE(conductor->cerrados, QStringList{QStringLiteral("TfrmErrores")});
        QCOMPARE(medios, 0);
        return;
    }
    QCOMPARE(medios, 2);
    QCOMPARE(titulo, QStringLiteral("Rectifica Medios de Transporte - ") + enviada);
    // The key follows the declaration that was queried, not the selection: typing 0801202600018
    // must give the key of the other stored row, and a number not in the database gives {0, 0}.
    const QPair<int, int> esperada = fila == 0 ? claveSel : fila == 1 ? claveOtra : QPair<int, int>{0, 0};
    QCOMPARE(clave, esperada);
}

// ---- association menu ----------------------------------------------------------------------------

void TestAsociacion::asociacionPideUnaFila() {
    TItemListaDec* primera = f->guardaDec(QStringLiteral("0801202600017"));
    QVERIFY(primera);
    const int anio = primera->AnioId, nro = primera->NroId;
    f->comandos().AsociarDVAs1Click();
    QCOMPARE(f->fabrica.nombres(), QStringList{QStringLiteral("DEVAS")});
    QCOMPARE(f->fabrica.abiertos.first().numeros, (QList<int>{nro, anio}));
    QCOMPARE(f->fabrica.abiertos.first().dec.IdRegistro, QStringLiteral("0801202600017"));

    // Two rows selected: none of the entries does anything.
    QVERIFY(f->guardaDec(QStringLiteral("0801202600018")));
    f->seleccionaTodo();
    // Makes sure there really are two rows selected; otherwise the empty results below could come
    // from having no selection at all.
    QCOMPARE(f->listas->CantidadSeleccionados(TipoLista::Declaraciones), 2);
    // Drops the opening left by the single-row half of the test, so that the emptiness check
    // covers only the calls that follow.
    f->fabrica.abiertos.clear();
    auto c = f->comandos();
    c.AsociarDVAs1Click();
    c.AsociarDocumentos1Click();
    c.AsociarDeclaracinconTtulodeTransporte1Click();
    c.AsociarImagenes1Click();
    QVERIFY(f->fabrica.abiertos.isEmpty());
    QVERIFY(conductor->abiertos.isEmpty());
}

void TestAsociacion::asociarDocumentos_data() {
    QTest::addColumn<bool>("aceptado");
    QTest::newRow("presentada") << true;
    QTest::newRow("cancelada") << false;
}

void TestAsociacion::asociarDocumentos() {
    // Once the association is sent, the row is listed again with the time and clerk of the change
    // and its notes show; a cancelled dialog leaves the row as it was.
    QFETCH(bool, aceptado);
    TItemListaDec* fila = f->guardaDec(QStringLiteral("0801202600017"));
    QVERIFY(fila);
    // Changed in the listed row only, not in the database, so finding this text among the notes
    // shows that it came from the row.
    fila->Observaciones = QStringLiteral("NOTA DE LA FILA");
    fila->NomUsuario = QStringLiteral("otro");
    // A value far below any present date, so a renewed time is bound to be greater.
    fila->FechaAlta = 1000;
    const int anio = fila->AnioId, nro = fila->NroId;
    // Stays at -1 if the dialog never shows, which keeps "not opened" apart from "opened
    // read-only".
    int editable = -1;
    conductor->pasos.insert(QStringLiteral("TfrmAsocDocs"), {[&editable, aceptado](QDialog* d) {
                                editable = static_cast<TfrmAsocDocs*>(d)->Editable() ? 1 : 0;
                                d->done(aceptado ? QDialog::Accepted : QDialog::Rejected);
                            }});

    f->comandos().AsociarDocumentos1Click();

    QCOMPARE(editable, 1);
    // Looked up by key instead of through fila, since the command may have replaced the item that
    // pointer refers to.
    const TItemListaDec* item = f->listas->BuscaDeclaracion(anio, nro);
    QVERIFY(item);
    auto* modelo = qobject_cast<TModeloLista*>(f->listas->Modelo(TipoLista::Declaraciones));
    // Listing the row again must replace it, not add a second one beside it.
    QCOMPARE(modelo->CantidadFilas(), qint64(1));
    if (!aceptado) {
        QCOMPARE(item->NomUsuario, QStringLiteral("otro"));
        QVERIFY(f->ventana.notas.isEmpty());
        return;
    }
    QCOMPARE(item->NomUsuario, qbx::platform::GetLoginName().toUpper());
    QVERIFY(item->FechaAlta > 1000);
    QCOMPARE(f->ventana.notas, QStringList{QStringLiteral("NOTA DE LA FILA")});
}

// Each row follows one course of a loop: the dialog opens, a question confirms, the request goes
// out. Success and cancelling end the loop after one round; a refusal, an error or an empty answer
// brings the dialog back, where the used-up script cancels it, hence 2 rounds.
void TestAsociacion::asociacionTitulo_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("rondas");
    QTest::addColumn<int>("enviadas");
    QTest::addColumn<QStringList>("historico");
    QTest::addColumn<QStringList>("cajasEsperadas");
    QTest::addColumn<QStringList>("otros"); // other dialogs shown

    const QString accion = QStringLiteral("ASOCIAR DEC.CON TÍTULO");
    const QString pregunta = QStringLiteral("Confirmar|¿Está seguro(a) de asociar MAN-2026-0000017 / MAEU123 ?");
    QTest::newRow("cancelar") << "cancelar" << 1 << 0 << QStringList() << QStringList() << QStringList();
    QTest::newRow("no en la confirmacion vuelve al dialogo")
        << "no" << 2 << 0 << QStringList() << QStringList{pregunta} << QStringList();
    QTest::newRow("exito") << "exito" << 1 << 1
                           << QStringList{accion +
                                          QStringLiteral("|Asociación con éxito. [MAN-2026-0000017 - MAEU123]||0")}
                           << QStringList{pregunta,
                                          QStringLiteral("Información|Asociación exitosa. [MAN-2026-0000017 - "
                                                         "MAEU123]")}
                           << QStringList();
    QTest::newRow("errores y de nuevo el dialogo")
        << "errores" << 2 << 1
        << QStringList{accion + QStringLiteral("|Asociación presenta errores.|E17 - Titulo no existe()|991")}
        << QStringList{pregunta} << QStringList{QStringLiteral("TfrmErrores")};
    // The request was sent, but an answer with neither result nor errors leaves no trace in the
    // history, only the box.
    QTest::newRow("respuesta sin resultado")
        << "vacia" << 2 << 1 << QStringList()
        << QStringList{pregunta, QStringLiteral("ERROR|ERROR: Respuesta no valida.")} << QStringList();
}

void TestAsociacion::asociacionTitulo() {
    REQUIERE_SERVICIO();
    QFETCH(QString, caso);
    QFETCH(int, rondas);
    QFETCH(int, enviadas);
    QFETCH(QStringList, historico);
    QFETCH(QStringList, cajasEsperadas);
    QFETCH(QStringList, otros);
    TItemListaDec* fila = f->guardaDec(QStringLiteral("0801202600017"));
    QVERIFY(fila);
    const int anio = fila->AnioId, nro = fila->NroId;

    if (caso == QLatin1String("exito")) {
        TRespuestaDec r;
        TAsoDecTitResp a;
        a.declaracion = QStringLiteral("0801202600017");
        r.AsoDecTitResp = a;
        e->Guion("AsociaDecTitulo", {Respuesta::Valor(r.ToJSON())});
    } else if (caso == QLatin1String("errores")) {
        e->Guion("AsociaDecTitulo", {Respuesta::Valor(respuestaConError())});
    } else {
        // Neither errors nor a result. It serves the "vacia" case; "no" and "cancelar" also get it
        // but must send nothing, as their expected count of 0 requests checks.
        e->Guion("AsociaDecTitulo", {Respuesta::Valor(TRespuestaDec().ToJSON())});
    }
    QString idMostrado;
    const auto llena = [&idMostrado](QDialog* d) {
        auto* w = static_cast<TfrmAsocDecTit*>(d);
        idMostrado = w->edIdDeclaracion->text();
        // The surrounding spaces are deliberate: the question, the history and the request are all
        // expected without them.
        w->edManifiesto->setText(QStringLiteral(" MAN-2026-0000017 "));
        w->edTitulo->setText(QStringLiteral(" MAEU123 "));
        w->accept();
    };
    QList<std::function<void(QDialog*)>> pasos;
    // When cancelling, the list stays empty but is still registered below, so the dialog is
    // cancelled as a scripted one and does not show up among cerrados.
    if (caso != QLatin1String("cancelar"))
        pasos << llena;
    conductor->pasos.insert(QStringLiteral("TfrmAsocDecTit"), pasos);
    // Only the cases that go on to the service get a Yes. "no" has no scripted answer, and its row
    // expects the command to treat that as a refusal.
    if (caso != QLatin1String("no") && caso != QLatin1String("cancelar"))
        cajas->answer(QMessageBox::Yes);

    f->comandos().AsociarDeclaracinconTtulodeTransporte1Click();

    QCOMPARE(conductor->rondas.value(QStringLiteral("TfrmAsocDecTit")), rondas);
    QCOMPARE(e->Peticiones(QStringLiteral("AsociaDecTitulo")).size(), enviadas);
    QCOMPARE(f->historico(anio, nro), historico);
    QCOMPARE(qbxtest::cajasDe(*cajas), cajasEsperadas);
    QCOMPARE(conductor->cerrados, otros);
    if (rondas > 0 && caso != QLatin1String("cancelar"))
        QCOMPARE(idMostrado, QStringLiteral("0801202600017"));
    if (enviadas > 0) {
        const QJsonObject j = jsonEnviado(*e, QStringLiteral("AsociaDecTitulo"));
        QCOMPARE(j.value("declaracion").toString(), QStringLiteral("0801202600017"));
        QCOMPARE(j.value("manifiesto").toString(), QStringLiteral("MAN-2026-0000017"));
        QCOMPARE(j.value("Asociaciones").toArray().at(0).toObject().value("tituloTransporte").toString(),
                 QStringLiteral("MAEU123"));
    }
}

// ---- images --------------------------------------------------------------------------------------

void TestAsociacion::imagenesDeclaracion_data() {
    // The mode is chosen by position in the combo and sent as a letter: 0 gives N, 1 gives P and 2
    // gives R. Reordering the combo's entries would break these pairs.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("modalidad");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("otros");
    QTest::addColumn<QStringList>("cajasEsperadas");
    QTest::newRow("normal abre la carga")
        << "respuesta" << 0 << "N" << QStringList{QStringLiteral("TfrmCargaDocumentosImagenes")} << QStringList();
    QTest::newRow("cambio de imagenes") << "respuesta" << 1 << "P"
                                        << QStringList{QStringLiteral("TfrmCargaDocumentosImagenes")} << QStringList();
    QTest::newRow("rechazo") << "respuesta" << 2 << "R" << QStringList{QStringLiteral("TfrmCargaDocumentosImagenes")}
                             << QStringList();
    QTest::newRow("errores") << "errores" << 0 << "N" << QStringList{QStringLiteral("TfrmErrores")} << QStringList();
    QTest::newRow("sin resultado") << "vacia" << 0 << "N" << QStringList()
                                   << QStringList{QStringLiteral("ERROR|ERROR: Respuesta no valida.")};
    QTest::newRow("cancelar") << "cancelar" << 0 << "" << QStringList() << QStringList();
}

void TestAsociacion::imagenesDeclaracion() {
    REQUIERE_SERVICIO();
    QFETCH(QString, caso);
    QFETCH(int, modalidad);
    QFETCH(QString, codigo);
    QFETCH(QStringList, otros);
    QFETCH(QStringList, cajasEsperadas);
    QVERIFY(f->guardaDec(QStringLiteral("0801202600017")));
    if (caso == QLatin1String("respuesta")) {
        TRespuestaDec r;
        // An empty result block is enough: its presence in the answer decides that the upload form
        // opens.
        TConsCargaDocImagenesResp c;
        r.ConsCargaDocImagenesResp = c;
        e->Guion("ConsultaCargaDocumentosImagenes", {Respuesta::Valor(r.ToJSON())});
    } else if (caso == QLatin1String("errores")) {
        e->Guion("ConsultaCargaDocumentosImagenes", {Respuesta::Valor(respuestaConError())});
    } else {
        e->Guion("ConsultaCargaDocumentosImagenes", {Respuesta::Valor(TRespuestaDec().ToJSON())});
    }
    QString rtn, id;
    QList<std::function<void(QDialog*)>> pasos;
    if (caso != QLatin1String("cancelar")) {
        pasos << [&rtn, &id, modalidad](QDialog* d) {
            auto* w = static_cast<TfrmPreCargaDocumentosImagenes*>(d);
            rtn = w->edRTN->text();
            id = w->edIDDeclaracion->text();
            // Selected by index, so the request checked further down also proves the translation
            // from index to letter.
            w->cbModalidaCarga->setCurrentIndex(modalidad);
            w->accept();
        };
    }
    conductor->pasos.insert(QStringLiteral("TfrmPreCargaDocumentosImagenes"), pasos);

    f->comandos().AsociarImagenes1Click();

    // The upload form has no script, so the conductor closes it and notes it here; its name in the
    // list is the proof that it opened.
    QCOMPARE(conductor->cerrados, otros);
    QCOMPARE(qbxtest::cajasDe(*cajas), cajasEsperadas);
    // Cancelling has to stop before the service is called; the fields checked below were never
    // filled in that case.
    if (caso == QLatin1String("cancelar")) {
        QVERIFY(e->Peticiones(QStringLiteral("ConsultaCargaDocumentosImagenes")).isEmpty());
        return;
    }
    QCOMPARE(rtn, QStringLiteral("08019999123456"));
    QCOMPARE(id, QStringLiteral("0801202600017"));
    const QJsonObject j = jsonEnviado(*e, QStringLiteral("ConsultaCargaDocumentosImagenes"));
    QCOMPARE(j.value("idDeclaracion").toString(), QStringLiteral("0801202600017"));
    QCOMPARE(j.value("modalidadCarga").toString(), codigo);
}

void TestAsociacion::imagenesManifiesto_data() {
    QTest::addColumn<bool>("registrado");
    QTest::newRow("registrado") << true;
    QTest::newRow("sin registro no abre nada") << false;
}

void TestAsociacion::imagenesManifiesto() {
    REQUIERE_SERVICIO();
    QFETCH(bool, registrado);
    QVERIFY(f->guardaMan(registrado));
    TRespuestaMan r;
    TConsCargaManImagenesResp c;
    r.ConsCargaManImagenesResp = c;
    e->Guion("ConsultaCargaManImagenes", {Respuesta::Valor(r.ToJSON())});
    QStringList titulos;
    int modos = 0;
    QString manifiesto;
    conductor->pasos.insert(QStringLiteral("TfrmPreCargaDocumentosImagenes"), {[&](QDialog* d) {
                                auto* w = static_cast<TfrmPreCargaDocumentosImagenes*>(d);
                                // The entries are gathered while the dialog is alive, because both
                                // their number and the chosen text are compared after it has gone.
                                for (int i = 0; i < w->cbTitulos->count(); ++i)
                                    titulos << w->cbTitulos->itemText(i);
                                modos = w->cbModalidaCarga->count();
                                manifiesto = w->edRTN->text();
                                w->cbModalidaCarga->setCurrentIndex(1);
                                // Entry 0 is blank, so index 2 picks the second title, which the
                                // request must then carry as TituloTransporte.
                                w->cbTitulos->setCurrentIndex(2);
                                w->accept();
                            }});

    f->comandos().MenuItem46Click();

    if (!registrado) {
        // Without a registration number the command must give up before its first dialog, so
        // neither a window nor a request may appear.
        QVERIFY(conductor->abiertos.isEmpty());
        QVERIFY(e->Peticiones(QStringLiteral("ConsultaCargaManImagenes")).isEmpty());
        return;
    }
    QCOMPARE(titulos.size(), 3);
    QCOMPARE(titulos.first(), QString());
    // A manifest offers two modes, while the declaration test selects up to index 2 in the same
    // form. Index 1 must travel as "CDT" here, not as the "P" used for declarations.
    QCOMPARE(modos, 2);
    QCOMPARE(manifiesto, QStringLiteral("MAN-2026-000017"));
    QCOMPARE(conductor->cerrados, QStringList{QStringLiteral("TfrmCargaDocumentosImagenes")});
    const QJsonObject j = jsonEnviado(*e, QStringLiteral("ConsultaCargaManImagenes"));
    QCOMPARE(j.value("idManifiesto").toString(), QStringLiteral("MAN-2026-000017"));
    QCOMPARE(j.value("TituloTransporte").toString(), titulos.at(2));
    QCOMPARE(j.value("motivoCarga").toString(), QStringLiteral("CDT"));
}

// ---- free-zone declaration -----------------------------------------------------------------------

void TestAsociacion::duaZive_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("rondas");
    QTest::addColumn<bool>("editor");
    QTest::addColumn<QStringList>("otros");
    // An answer without a declaration ends the command after one round. Only errors bring the
    // dialog back, and its single scripted step being spent, the second showing is cancelled.
    QTest::newRow("con declaracion abre el editor") << "declaracion" << 1 << true << QStringList();
    QTest::newRow("sin declaracion termina") << "vacia" << 1 << false << QStringList();
    QTest::newRow("errores y de nuevo el dialogo")
        << "errores" << 2 << false << QStringList{QStringLiteral("TfrmErrores")};
}

void TestAsociacion::duaZive() {
    REQUIERE_SERVICIO();
    QFETCH(QString, caso);
    QFETCH(int, rondas);
    QFETCH(bool, editor);
    QFETCH(QStringList, otros);
    if (caso == QLatin1String("declaracion")) {
        TRespuestaDec r;
        TDatDec d = qbxtest::datDecCompleta(1);
        // Deliberately not the regime expected in the editor: the command has to replace 4000 with
        // 5000, and equal values would hide a missing replacement.
        d.Caratula->Setregimen(QStringLiteral("4000"));
        r.SetDuaZolInResp(d);
        e->Guion("DatosDeclaracionZive", {Respuesta::Valor(r.ToJSON())});
    } else if (caso == QLatin1String("errores")) {
        e->Guion("DatosDeclaracionZive", {Respuesta::Valor(respuestaConError())});
    } else {
        e->Guion("DatosDeclaracionZive", {Respuesta::Valor(TRespuestaDec().ToJSON())});
    }
    conductor->pasos.insert(QStringLiteral("TfrmCreaDuaZive"), {[](QDialog* d) {
                                auto* w = static_cast<TfrmCreaDuaZive*>(d);
                                w->edUsuario->setValue(512);
                                // Typed with spaces around them; the transit number is then
                                // checked without them, both in the request and in the declaration
                                // given to the editor.
                                w->edRTNExpImp->setText(QStringLiteral(" 08019999123456 "));
                                w->edDecDTI->setText(QStringLiteral(" 0801202600099 "));
                                w->edManifiesto->setText(QStringLiteral(" MAN-9 "));
                                w->accept();
                            }});

    f->comandos().CrearDUAZive1Click();

    QCOMPARE(conductor->rondas.value(QStringLiteral("TfrmCreaDuaZive")), rondas);
    QCOMPARE(conductor->cerrados, otros);
    QCOMPARE(jsonEnviado(*e, QStringLiteral("DatosDeclaracionZive")).value("decTransito").toString(),
             QStringLiteral("0801202600099"));
    if (!editor) {
        QVERIFY(f->fabrica.abiertos.isEmpty());
        return;
    }
    QCOMPARE(f->fabrica.nombres(), QStringList{QStringLiteral("Declaracion")});
    const Apertura& a = f->fabrica.abiertos.first();
    // Mode 1 with year 0 and number 0: the editor gets a declaration that has no stored key yet.
    QCOMPARE(a.numeros, (QList<int>{1, 0, 0}));
    QCOMPARE(a.dec.Caratula->regimen, QStringLiteral("5000"));
    QCOMPARE(a.dec.decTransito, QStringLiteral("0801202600099"));
    QVERIFY(a.dec.FechaAlta > 0);
}

// ---- manual registration -------------------------------------------------------------------------

void TestAsociacion::registroManual_data() {
    // The registration must depend on two things, a stored settlement and the acceptance of the
    // settlement form. Only the row with both may end up registered; the one without a settlement
    // stops with an error box.
    QTest::addColumn<bool>("conLiquidacion");
    QTest::addColumn<bool>("aceptada");
    QTest::addColumn<QStringList>("cajasEsperadas");
    QTest::addColumn<bool>("registrada");
    QTest::newRow("aceptada") << true << true
                              << QStringList{QStringLiteral("Informacón|Declaración registrada manualmente con exito.")}
                              << true;
    QTest::newRow("liquidacion cancelada") << true << false << QStringList() << false;
    QTest::newRow("sin liquidacion") << false << true << QStringList{QStringLiteral("ERROR|Error al leer declaración")}
                                     << false;
}

void TestAsociacion::registroManual() {
    QFETCH(bool, conLiquidacion);
    QFETCH(bool, aceptada);
    QFETCH(QStringList, cajasEsperadas);
    QFETCH(bool, registrada);
    TItemListaDec* fila = f->guardaDec(QString(), conLiquidacion);
    QVERIFY(fila);
    const int anio = fila->AnioId, nro = fila->NroId;
    f->fabrica.liquidacionAceptada = aceptada;
    conductor->pasos.insert(QStringLiteral("TfrmRegistrarDec"), {[](QDialog* d) {
                                auto* w = static_cast<TfrmRegistrarDec*>(d);
                                w->edDeclaracion->setText(QStringLiteral("0801202600055"));
                                // The spaces test the trimming: the settlement form has to receive
                                // "LQ-9".
                                w->edIdLiqudiacion->setText(QStringLiteral(" LQ-9 "));
                                w->accept();
                            }});

    f->comandos().MenuItem2Click();

    QCOMPARE(qbxtest::cajasDe(*cajas), cajasEsperadas);
    // Today's date in the form FormateaFecha gives for false, which is what the command must pass
    // when the dialog's date is left untouched.
    const QString hoy =
        qbxtest::globalesDePrueba().FormateaFecha(false, qbx::fromQDateTime(QDateTime::currentDateTime()));
    if (conLiquidacion) {
        QCOMPARE(f->fabrica.nombres(), QStringList{QStringLiteral("Liquidacion")});
        QCOMPARE(f->fabrica.abiertos.first().texto, QStringLiteral("0801202600055|LQ-9|") + hoy + u'|');
        QCOMPARE(f->fabrica.abiertos.first().numeros, QList<int>{2}); // the items moved into the answer
    }
    // Read from the database and not from the list, so a registration that only changed the screen
    // would not pass.
    QCOMPARE(f->base.dec->ObtieneRegistro(anio, nro, kCero), registrada ? QStringLiteral("0801202600055") : QString());
    const QStringList historico = f->historico(anio, nro);
    if (!registrada) {
        QVERIFY(historico.isEmpty());
        // Status 0 is the unregistered state that guardaDec left; a successful registration turns
        // it into 1.
        QCOMPARE(f->listas->BuscaDeclaracion(anio, nro)->Estatus, 0);
        return;
    }
    QCOMPARE(historico, QStringList{QStringLiteral("REGISTRO DE DECLARACION|Declaración registrada manualmente.||0")});
    const TItemListaDec* item = f->listas->BuscaDeclaracion(anio, nro);
    QCOMPARE(item->Estatus, 1);
    // The listed item carries the status and the model entry the registration number, so both are
    // checked for the row to be fully up to date.
    auto* modelo = qobject_cast<TModeloLista*>(f->listas->Modelo(TipoLista::Declaraciones));
    QCOMPARE(modelo->Busca(anio, nro)->idRegistro, QStringLiteral("0801202600055"));
}

// ---- options and modules -------------------------------------------------------------------------

void TestAsociacion::opciones_data() {
    // The restart follows the request to clear alone: it is expected after a cancel as well, and
    // accepting without clearing does not cause it.
    QTest::addColumn<bool>("aceptado");
    QTest::addColumn<bool>("limpiar");
    QTest::addColumn<int>("reinicios");
    QTest::newRow("aceptado") << true << false << 0;
    QTest::newRow("aceptado y limpiar") << true << true << 1;
    QTest::newRow("cancelado y limpiar") << false << true << 1;
    QTest::newRow("cancelado") << false << false << 0;
}

void TestAsociacion::opciones() {
    QFETCH(bool, aceptado);
    QFETCH(bool, limpiar);
    QFETCH(int, reinicios);
    f->fabrica.opciones = {aceptado, false, limpiar};
    f->ventana.pagina = 1;
    // A value that the window never reports, so finding 1 afterwards can only come from the
    // command copying the page.
    qbxtest::globalesDePrueba().ActivePage = -1;
    f->comandos().btnOpcionesDecClick(nullptr);
    QCOMPARE(f->fabrica.nombres(), QStringList{QStringLiteral("Opciones")});
    QVERIFY(f->fabrica.senderOpciones.has_value());
    QCOMPARE(*f->fabrica.senderOpciones, nullptr);
    QCOMPARE(qbxtest::globalesDePrueba().ActivePage, 1);
    QCOMPARE(f->ventana.reinicios, reinicios);
}

// The only account registered for the firm is 12345. User 1234567 begins with those digits and
// sees the entries; 5432100 does not, and 1234 is too short to contain them.
void TestAsociacion::modulosPorCuenta_data() {
    QTest::addColumn<int>("usuario");
    QTest::addColumn<bool>("visibles");
    QTest::newRow("cuenta de la firma") << 1234567 << true;
    QTest::newRow("otra cuenta") << 5432100 << false;
    QTest::newRow("id corto") << 1234 << false;
}

void TestAsociacion::modulosPorCuenta() {
    QFETCH(int, usuario);
    QFETCH(bool, visibles);
    TdmGlobales& g = qbxtest::globalesDePrueba();
    g.CuentasClienteFirma = {12345};
    g.UserIdQorvix = usuario;
    // Both start hidden, so the visible case proves that the popup shows them and the others that
    // it leaves them hidden.
    QAction imp(nullptr), exp(nullptr);
    imp.setVisible(false);
    exp.setVisible(false);
    auto c = f->comandos();
    c.popModulosDec2Popup(&imp, &exp);
    QCOMPARE(imp.isVisible(), visibles);
    QCOMPARE(exp.isVisible(), visibles);
    // Called whatever the visibility: the popup only governs what the menu shows, and both modules
    // open for every row of the data.
    c.Importaciones1Click();
    c.Exportaciones1Click();
    QCOMPARE(f->fabrica.nombres(), (QStringList{QStringLiteral("PlgImp"), QStringLiteral("PlgExp")}));
    // The user id and the password that init sets, as in "1234567|q".
    QCOMPARE(f->fabrica.abiertos.first().texto, QString::number(usuario) + QStringLiteral("|q"));
    // Emptied by hand because the globals outlive the test and init does not reset this list.
    g.CuentasClienteFirma.clear();
}

// ---- printing ------------------------------------------------------------------------------------

void TestAsociacion::impresion_data() {
    // The column holds the entry's name and, for the listing, the suffix "cargado", which asks for
    // a stored manifest and a loaded list before the call.
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("falla");
    QTest::addColumn<QStringList>("llamadas");
    QTest::addColumn<QStringList>("cajasEsperadas");
    QTest::newRow("FAUCA") << "FAUCA1"
                           << "" << QStringList{QStringLiteral("FAUCA")} << QStringList();
    QTest::newRow("FAUCA con error") << "FAUCA1"
                                     << "sin plantilla" << QStringList{QStringLiteral("FAUCA")}
                                     << QStringList{QStringLiteral("ERROR|sin plantilla")};
    QTest::newRow("listado sin lista cargada") << "MenuItem42"
                                               << "" << QStringList() << QStringList();
    QTest::newRow("listado") << "MenuItem42 cargado"
                             << "" << QStringList{QStringLiteral("Listado")} << QStringList();
    QTest::newRow("listado con error") << "MenuItem42 cargado"
                                       << "disco lleno" << QStringList{QStringLiteral("Listado")}
                                       << QStringList{QStringLiteral("ERROR|disco lleno")};
    QTest::newRow("transito sin fila") << "MenuItem40"
                                       << "" << QStringList() << QStringList();
}

void TestAsociacion::impresion() {
    QFETCH(QString, entrada);
    QFETCH(QString, falla);
    QFETCH(QStringList, llamadas);
    QFETCH(QStringList, cajasEsperadas);
    f->reportes.falla = falla;
    if (entrada.endsWith(QLatin1String("cargado"))) {
        QVERIFY(f->guardaMan(false));
        // The listing prints the last search, so a manifest in the database is not enough: the
        // search has to run first, as the row without a loaded list expects no report.
        QVERIFY(f->listas->BuscaManPorFechasdeAlta(false, false, {}, {}, QString(), true));
    }
    auto c = f->comandos();
    if (entrada == QLatin1String("FAUCA1"))
        c.FAUCA1Click();
    else if (entrada.startsWith(QLatin1String("MenuItem42")))
        c.MenuItem42Click();
    else
        c.MenuItem40Click();
    // For a failing report both lines matter: the call was made, and its exception ended in an
    // error box instead of leaving the command.
    QCOMPARE(f->reportes.llamadas, llamadas);
    QCOMPARE(qbxtest::cajasDe(*cajas), cajasEsperadas);
}

// With the widgets module included it creates a QApplication, which the views and dialogs need.
// The moc file follows because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestAsociacion)
#include "test_asociacion.moc"
