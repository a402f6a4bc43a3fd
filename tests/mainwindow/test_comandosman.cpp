// The manifest commands and the correction requests without the window, on a real manifest store
// and the loopback data service: what each status lets "Editar" open, a new manifest through the
// type chooser, registration and update with what is stored and shown, the sending of a pending
// correction (also when the store cannot keep the customs system's answer), the four requests,
// and the menus of the tab.

#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "editores_guion.h"
#include "escenario_simulado.h"
#include "frm_Errores.h"
#include "frm_EzInput.h"
#include "frm_RegistroMan.h"
#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"
#include "qbx_comandosman.h"
#include "qbx_correccionesman.h"
#include "qbx_datetime.h"
#include "qbx_listas.h"
#include "qbx_mensajes.h"
#include "qbx_modelolista.h"
#include "qbx_rec_manifiesto.h"

#include <QtCore/QJsonDocument>
#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <functional>

using namespace qbx::mainwindow;
using qbx::declaraciones::IEditoresDeclaracion;
using qbx::manifiestos::IEditoresManifiesto;
using qbxtest::Respuesta;

namespace {

// Copy ids used with the store: "0" is the manifest as it stands, and "-1" is a correction request
// not sent yet. An accepted request moves from "-1" to the id customs gave it, such as "SOL-55",
// so the tests look a request up under one id or the other to tell which state it is in.
const QString kCero = QStringLiteral("0");
const QString kPendiente = QStringLiteral("-1");

// What the editors' layer was asked to open, as "kind mode …".
class FabricaMan : public qbxtest::EditoresGuion {
public:
    // One entry per opening, in call order. The tests compare the whole list, so an editor opened
    // twice, or one that should have stayed closed, fails as surely as a missing one.
    QStringList abiertos;
    // Left empty, it stands for a chooser that was cancelled.
    std::optional<TTipoElegido> tipo;
    // Plays the user inside the manifest editor. While it is not set, the editor methods return a
    // default result, which counts as closing without saving. A new manifest reaches it as an
    // empty TDatMan with mode 1.
    std::function<TManifiestoEditado(const TDatMan&, int modo)> editor;
    bool confirma = true;
    // Kept apart from "abiertos" so that a question put to the user is not mistaken for an editor
    // opened. The title confirmation, by contrast, is logged in "abiertos".
    QStringList confirmaciones; // "question|registered id"
    // The pointer is null when a new title is asked for, so a callback that serves both cases must
    // test it before copying. An empty optional means the dialog was cancelled.
    std::function<std::optional<TTituloEditado>(const TTitulo*)> editorTitulo;
    TOpcionesTitulo opcionesTitulo;
    // Zero-based position in the list offered: 1 picks "T-2" from the titles "T-1" and "T-2".
    int tituloElegido = 0;
    bool confirmaTitulo = true;
    QWidget* botonNuevo = nullptr;
    // Starts true, so it says something only after NuevoManifiesto has run. A test must check it
    // only where the editor was expected to open.
    bool botonNuevoHabilitado = true;

    std::optional<TTipoElegido> EligeTipo(QWidget*, int ATipo) override {
        abiertos << QStringLiteral("tipo %1").arg(ATipo);
        return tipo;
    }
    TManifiestoEditado NuevoManifiesto(QWidget*, const QString& codigo) override {
        abiertos << QStringLiteral("nuevo ") + codigo;
        // Sampled here, while the command is still inside the editor call, because the button is
        // enabled again by the time the command returns and the test could no longer see it off.
        botonNuevoHabilitado = botonNuevo && botonNuevo->isEnabled();
        return editor ? editor(TDatMan{}, 1) : TManifiestoEditado{};
    }
    TManifiestoEditado EditaManifiesto(QWidget*, const TDatMan& m, int modo, int anio, int nro, const QString& codigo,
                                       bool operaciones) override {
        // Gives for example "manifiesto 3 2026/5 1 operaciones". The last two values go in through
        // one arg call, so a percent sign inside the code would not be taken for another
        // placeholder.
        abiertos << QStringLiteral("manifiesto %1 %2/%3 %4%5")
                        .arg(modo)
                        .arg(anio)
                        .arg(nro)
                        .arg(codigo, operaciones ? QStringLiteral(" operaciones") : QString());
        return editor ? editor(m, modo) : TManifiestoEditado{};
    }
    bool ConfirmaManifiesto(QWidget*, const TDatMan&, const QString& mensaje, const QString& registrado) override {
        // A manifest not registered yet comes with an empty id, so the entry ends in a bare bar; a
        // first registration, which also has no question text, logs just "|".
        confirmaciones << mensaje + u'|' + registrado;
        return confirma;
    }
    std::optional<TTituloEditado> EditaTitulo(QWidget*, int, int, const TTitulo* titulo, const TDefDatMan&,
                                              const TOpcionesTitulo& o) override {
        // Logs the editor mode and not the manifest's status. The two can differ: a pending added
        // title, status 7, is edited again in mode 6 and gives "titulo 6 T-NUEVO".
        abiertos << (titulo ? QStringLiteral("titulo %1 %2").arg(o.Modo).arg(titulo->nroTitulo)
                            : QStringLiteral("titulo nuevo"));
        // Copied before the callback runs and kept after the dialog is over, so the tests can
        // check the lock on the number, the reason and the latest shipping date.
        opcionesTitulo = o;
        return editorTitulo ? editorTitulo(titulo) : std::nullopt;
    }
    int EligeTituloManifiesto(QWidget*, const QList<TTitulo>& titulos, const QString&) override {
        abiertos << QStringLiteral("elige %1").arg(titulos.size());
        return tituloElegido;
    }
    bool ConfirmaTitulo(QWidget*, const TTitulo& t) override {
        abiertos << QStringLiteral("confirma titulo ") + t.nroTitulo;
        return confirmaTitulo;
    }
    void AbreManifiestoExcel(QWidget*) override { abiertos << QStringLiteral("excel"); }
};

// Stands in for the window towards both the lists and the commands. Only the first four methods
// answer or record something; the remaining ones exist because the lists' interface demands them,
// and they do nothing.
struct VentanaPrueba : IVentanaListas, qbx::ventana::IVentanaComandosMan {
    bool indicador = false;
    QStringList menus;
    // Empty by default, so each menu entry counts as disabled and "Modificar" goes to the editor.
    // A test adds an entry's object name to get the correction menu instead.
    QSet<QString> entradasHabilitadas;
    QString notas;

    bool IndicadorActivo() const override { return indicador; }
    void MuestraMenu(const QString& nombre) override { menus << nombre; }
    bool EntradaHabilitada(const QString& nombre) const override { return entradasHabilitadas.contains(nombre); }
    void MuestraNotasMan(const QString& texto) override { notas = texto; }

    bool PaginaDatDecActiva() const override { return false; }
    void HabilitaBotonesDeclaraciones(TItemListaDec*) override {}
    void HabilitaBotonesDeclaracionesVal(TItemListaDecVal*) override {}
    void HabilitaBotonesManifiestos(TItemListaMan*) override {}
    void CargaVistaRapidaDec(TItemListaDec*, bool) override {}
    void CargaVistaRapidaDecVal(TItemListaDecVal*, bool) override {}
    void CargaVistaRapidaMan(TItemListaMan*, bool) override {}
    void CargaVistaRapidaDti(TItemListaDti*, bool) override {}
    void LimpiaVistaRapida() override {}
};

// A manifest store on a new database, the lists over it, the tab's buttons under one root, and the
// commands.
struct Comandos {
    // Declared before the lists because they hold plain pointers to its data module and store.
    // Members are destroyed in reverse order, so the store outlives the lists that use it.
    qbxtest::PluvexManFixture base;
    std::unique_ptr<TListasPrincipales> listas;
    VentanaPrueba ventana;
    FabricaMan fabrica;
    QWidget raiz;
    QTreeView vDec, vDecVal, vMan, vDti, vImpDec, vImpDecVal;

    Comandos() {
        base.man->ActualizaBaseDatos();
        EntornoListas e;
        e.globales = &qbxtest::globalesDePrueba();
        e.dat = base.dat.get();
        e.referencias = &qbxtest::catalogoDePrueba();
        e.man = base.man.get();
        e.loginName = QStringLiteral("ana");
        listas = std::make_unique<TListasPrincipales>(e);
        listas->setVentana(&ventana);
        listas->Conecta(&vDec, &vDecVal, &vMan, &vDti, &vImpDec, &vImpDecVal);
        // The environment passes the commands no button, only the root widget, so the object names
        // are what ties the buttons to them. The root owns the buttons and deletes them.
        for (const char* nombre : {"btnNewMan", "btnModMan", "btnRegMan"}) {
            auto* b = new QToolButton(&raiz);
            b->setObjectName(QString::fromLatin1(nombre));
        }
        // Gives the scripted editor the button whose state it samples while it is open.
        fabrica.botonNuevo = boton("btnNewMan");
    }

    // Everything here points into this struct or to the shared test globals and catalogue; nothing
    // is handed over. A commands object built from it must therefore not outlive the Comandos it
    // came from.
    qbx::ventana::TEntornoComandosMan entorno() {
        qbx::ventana::TEntornoComandosMan e;
        e.Owner = &raiz;
        e.Globales = &qbxtest::globalesDePrueba();
        e.Dat = base.dat.get();
        e.Man = base.man.get();
        e.Refs = &qbxtest::catalogoDePrueba();
        e.Listas = listas.get();
        e.Editores = fabrica.Familias();
        e.Ventana = &ventana;
        // Lower case on purpose for the checks: a row rebuilt after an edit is expected to show
        // "ANA".
        e.LoginName = QStringLiteral("ana");
        return e;
    }
    // Each call builds a new object, so whatever must last from one click to the next has to live
    // in the lists, the store or the window, and not in the commands.
    qbx::ventana::TComandosMan comandos() { return qbx::ventana::TComandosMan(entorno()); }
    qbx::ventana::TCorreccionesMan correcciones() { return qbx::ventana::TCorreccionesMan(entorno()); }

    // Returns null for a name other than the three created in the constructor.
    QToolButton* boton(const char* nombre) { return raiz.findChild<QToolButton*>(QString::fromLatin1(nombre)); }

    // A manifest of two titles stored, listed and selected in that status; registered at customs
    // under "MAN-REG-1" when asked, and with the pending request its status stands for.
    TItemListaMan* guarda(int estatus, bool registrado = false) {
        // The first argument gives the two titles. They get distinct numbers so that a test can
        // tell from the log or the store which one was picked.
        TDatMan m = qbxtest::datManCompleto(2, 1, 1);
        m.Titulos[0].SetnroTitulo(QStringLiteral("T-1"));
        m.Titulos[1].SetnroTitulo(QStringLiteral("T-2"));
        // Saved first, since the registration, the request and the status below are all filed
        // under the year and number that this save assigns.
        const std::optional<TItemListaMan> fila = base.man->GuardaManifiesto(m, kCero, 0, 0);
        if (!fila)
            return nullptr;
        const int anio = fila->AnioId, nro = fila->NroId;
        if (registrado)
            base.man->GuardaRegPresMan(anio, nro, QStringLiteral("01/03/2024 10:00"), QStringLiteral("11"),
                                       QStringLiteral("MAN-REG-1"), QStringLiteral("REF-77"), QStringLiteral("ok"),
                                       QString(), QStringLiteral("R"), kCero);
        // A header correction stores a whole second copy of the manifest, here with another
        // carrier, next to the reason and the status it belongs to.
        if (estatus == 3) {
            TDatMan copia = m;
            copia.Settransportista(QStringLiteral("OTRO TRANSPORTISTA"));
            base.man->GuardaSolModifcacionCaratula(anio, nro, copia, QStringLiteral("motivo de caratula"), 3);
        } else if (estatus >= 6 && estatus <= 8) {
            // Read back from the store because a deletion is filed under the title's TitId there.
            // The modification and the addition pass 0 instead and carry the whole title.
            const std::optional<TDatMan> leido = base.man->LeeManifiesto(anio, nro, true, kCero);
            TTitulo t = leido->Titulos.constFirst();
            const int titId = estatus == 8 ? t.TitId : 0;
            // Only the added title needs a number of its own; a modification keeps "T-1", which is
            // what the editor is then expected to open.
            if (estatus == 7)
                t.SetnroTitulo(QStringLiteral("T-NUEVO"));
            base.man->GuardaSolTitulo(anio, nro, titId, t, QStringLiteral("motivo guardado"), estatus);
        }
        // Written after the registration and the request, so that the status asked for stands
        // whatever those steps leave behind.
        base.man->ActualizaEstatusMan(anio, nro, estatus, kCero);
        // The row returned by the save describes the manifest as it was then, so the status and
        // the notes are set by hand to match what was stored since.
        auto item = std::make_unique<TItemListaMan>(*fila);
        item->Estatus = estatus;
        item->Observaciones = QStringLiteral("notas del manifiesto");
        // The list takes ownership and the pointer returned is only borrowed. A command may
        // rebuild the row, so the tests keep its NroId and look it up again with fila()
        // afterwards.
        return listas->AgregaItemManifesto(std::move(item), m, true);
    }

    // Looks in the list's model and not in the store, so it shows what the user would see. Null
    // when the manifest is not listed; obtieneEstatus checks belong to estatusGuardado.
    TItemListaMan* fila(int nro) {
        TFila* f = qobject_cast<TModeloLista*>(listas->Modelo(TipoLista::Manifiestos))->Busca(anio(), nro);
        return f ? f->man.get() : nullptr;
    }
    // The lookups by number alone rely on the store filing a new manifest under the current year.
    static int anio() { return QDate::currentDate().year(); }
    int estatusGuardado(int nro) { return base.man->ObtieneEstatus(anio(), nro); }
    // The history rows the commands wrote (the save's own row left out), oldest first, as
    // "action|description".
    QStringList historico(int nro) {
        // LIST joins the rows into one text with a line break between them, which is split again
        // below. An action or description must therefore not contain a line break itself.
        const QString lista =
            base.consulta(QStringLiteral("SELECT LIST(X, '\n') FROM (SELECT ACCION || '|' || DESCRICPION AS X FROM "
                                         "DATMANH WHERE ANIOID = %1 AND NROID = %2 ORDER BY FECHAALTA)")
                              .arg(anio())
                              .arg(nro));
        QStringList filas = lista.split(u'\n', Qt::SkipEmptyParts);
        // Drops the row written by the save in guarda(), so this may only be called once a
        // manifest was stored. With nothing recorded since, the result is an empty list.
        filas.removeFirst();
        return filas;
    }
    QString erroresHistorico(int nro, const QString& accion) {
        // Meant for an action that occurs once in the manifest's history, as the single value read
        // back is compared as text.
        return base.consulta(
            QStringLiteral("SELECT ERRORES FROM DATMANH WHERE ANIOID = %1 AND NROID = %2 AND ACCION = '%3'")
                .arg(anio())
                .arg(nro)
                .arg(accion));
    }
};

// The answer of the customs system to a manifest request, with its transaction data.
QString respuestaMan(const std::function<void(TRespuestaMan&)>& llena) {
    // Fills what all the answers share, then lets the caller add the one part that decides the
    // outcome: errors, registration data or correction data. An answer with none of the three is
    // tested apart, as "{ }".
    TRespuestaMan r;
    r.SetfechaHoraTrn(QStringLiteral("17/12/2026 10:30"));
    r.SetnroTransaccion(QStringLiteral("778"));
    r.Settexto(QStringLiteral("texto de la aduana"));
    llena(r);
    return r.ToJSON();
}

QString respuestaConErrores() {
    return respuestaMan([](TRespuestaMan& r) {
        TMensajeError e;
        e.codError = QStringLiteral("E12");
        e.descripcion = QStringLiteral("titulo duplicado");
        r.DatErr.emplace().Mensages.append(e);
    });
}

QString respuestaRegistro() {
    return respuestaMan([](TRespuestaMan& r) {
        TDatManResp d;
        // Differs from the "MAN-REG-1" that guarda() stores, so the update test can see that the
        // new id replaces the old one.
        d.SetidManifiestoRegistrado(QStringLiteral("MAN-REG-9"));
        d.SetrefExterna(QStringLiteral("REF-77"));
        r.DatManResp = d;
    });
}

QString respuestaCorreccion() {
    return respuestaMan([](TRespuestaMan& r) {
        TCorrManResp d;
        // The manifest keeps its registered id; what a correction brings is the request id, which
        // the tests then expect in the history, in the dialog and as the key of the stored
        // request.
        d.SetidManifiesto(QStringLiteral("MAN-REG-1"));
        d.SetidSolicitud(QStringLiteral("SOL-55"));
        r.CorrManResp = d;
    });
}

QJsonObject jsonEnviado(const qbxtest::EscenarioSimulado& s, const QString& operacion) {
    // The request body is JSON whose "Json" field is a string holding JSON again, hence the two
    // parses. Only the first request is read; if none was sent, the result is an empty object and
    // the caller's comparison fails without a crash.
    const QJsonObject cuerpo =
        QJsonDocument::fromJson(s.Peticiones(operacion).value(0).value("cuerpo").toString().toUtf8()).object();
    return QJsonDocument::fromJson(cuerpo.value("Json").toString().toUtf8()).object();
}

IEditoresManifiesto::TManifiestoEditado guardado(const TDatMan& m, int titulos) {
    IEditoresManifiesto::TManifiestoEditado r;
    r.Guardado = true;
    r.DatMan = m;
    // Only removes titles, from the end: a manifest of two asked to keep one loses "T-2", while
    // asking for as many as it has leaves it whole.
    while (r.DatMan->Titulos.size() > titulos)
        r.DatMan->Titulos.removeLast();
    // A fixed time, so that a row showing it can only have taken it from the editor and not from
    // the clock.
    r.FModifica = qbx::fromQDateTime(QDateTime(QDate(2026, 12, 1), QTime(8, 15)));
    return r;
}

} // namespace

class TestComandosMan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void editarPorEstatus_data();
    void editarPorEstatus();
    void editarRehaceLaFila();
    void solicitudDeTituloSeGuardaDeNuevo();
    void nuevo_data();
    void nuevo();
    void registro_data();
    void registro();
    void actualizarAbreSuMenu();
    void correccion_data();
    void correccion();
    void correccionSinRegistroNoSeEnvia();
    void correccionAceptadaQueNoSeGuarda();
    void solicitudes_data();
    void solicitudes();
    void menus_data();
    void menus();

private:
    std::unique_ptr<qbxtest::EscenarioSimulado> servicio();
    // Made anew for each data row by init() and dropped by cleanup(), so the boxes seen in one row
    // never count in the next.
    std::unique_ptr<qbx::MessageScript> cajas;
};

void TestComandosMan::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
}

void TestComandosMan::init() {
    cajas = std::make_unique<qbx::MessageScript>();
}

void TestComandosMan::cleanup() {
    cajas.reset();
}

// A scenario on the loopback data service with the settings of a session already open; none (and
// the test skipped) without the service.
std::unique_ptr<qbxtest::EscenarioSimulado> TestComandosMan::servicio() {
    // Null tells the SERVICIO macro to skip the test instead of failing it.
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        return nullptr;
    auto s = std::make_unique<qbxtest::EscenarioSimulado>();
    // These globals are shared by the whole program and are not put back afterwards, so a later
    // test finds the values set here.
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // Both the server list and the current address point to the scenario's own base, so the
    // requests reach the service whose log the test reads.
    g.setServidoresQORVA({s->Base()});
    g.setServerUri(s->Base());
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.UserId = 3456; // the declarant of the test manifests: no credentials asked
    g.PassDuxel = QStringLiteral("d");
    g.SiemprePedirClave = false;
    g.setvToken(QStringLiteral("T0"));
    return s;
}

// A macro and not a function because QSKIP returns from the function it is written in, which has
// to be the test itself. It declares a variable and ends in an open statement, so it must stand on
// its own line in the test's body, closed by the caller's semicolon.
#define SERVICIO(s)                                                                                                    \
    const auto s = servicio();                                                                                         \
    if (!s)                                                                                                            \
    QSKIP("the loopback data service is not running")

// What "Editar" opens for each status: the manifest editor on the manifest, the header correction
// on the pending copy, the title editor on the pending title (its number locked only for a
// modification, the stored reason shown), or nothing.
void TestComandosMan::editarPorEstatus_data() {
    // The placeholders stand for the year and number, known only after the manifest is stored, and
    // the final "1" is the code passed to the editor. An empty text means that nothing may open.
    QTest::addColumn<int>("estatus");
    QTest::addColumn<QString>("abierto");
    QTest::newRow("grabado") << 0 << "manifiesto 2 %1/%2 1";
    QTest::newRow("registrado") << 1 << "manifiesto 2 %1/%2 1";
    QTest::newRow("correccion de caratula") << 3 << "manifiesto 4 %1/%2 1";
    QTest::newRow("modificacion de titulo") << 6 << "titulo 6 T-1";
    QTest::newRow("agregado de titulo") << 7 << "titulo 6 T-NUEVO";
    for (int estatus : {2, 4, 5, 8, 9, 15})
        QTest::newRow(qPrintable(QStringLiteral("estatus %1").arg(estatus))) << estatus << QString();
}

void TestComandosMan::editarPorEstatus() {
    QFETCH(int, estatus);
    QFETCH(QString, abierto);
    Comandos c;
    const TItemListaMan* fila = c.guarda(estatus);
    QVERIFY(fila);
    const int nro = fila->NroId;
    c.comandos().btnModManClick();
    // Title entries carry no placeholder, and calling arg on such a text only produces a warning
    // at run time, so they are left alone.
    if (abierto.contains(u'%'))
        abierto = abierto.arg(Comandos::anio()).arg(nro);
    QCOMPARE(c.fabrica.abiertos, abierto.isEmpty() ? QStringList() : QStringList{abierto});
    if (estatus == 6 || estatus == 7) {
        QVERIFY(c.fabrica.opcionesTitulo.MuestraMotivo);
        QCOMPARE(c.fabrica.opcionesTitulo.Motivo, QStringLiteral("motivo guardado"));
        QCOMPARE(c.fabrica.opcionesTitulo.BloqueaNumero, estatus == 6);
    }
    // Checked for every status, including those where nothing opens: the button must end enabled
    // on each path, and no message box may explain the refusal.
    QVERIFY(c.boton("btnModMan")->isEnabled());
    QVERIFY(cajas->shown().isEmpty());
}

// A saved edit puts the row back with the editor's time, the titles it now holds and the user in
// capitals, and shows the row's notes.
void TestComandosMan::editarRehaceLaFila() {
    Comandos c;
    const int nro = c.guarda(0)->NroId;
    // The manifest is stored with two titles and comes back with one, so a row still built from
    // the old data would show 2.
    c.fabrica.editor = [](const TDatMan& m, int) { return guardado(m, 1); };
    c.comandos().btnModManClick();
    // Looked up again because the edit may have replaced the row that guarda() returned.
    const TItemListaMan* fila = c.fila(nro);
    QVERIFY(fila);
    QCOMPARE(fila->NroTitulos, 1);
    QCOMPARE(fila->NomUsuario, QStringLiteral("ANA"));
    QCOMPARE(qbx::toQDateTime(fila->FechaAlta), QDateTime(QDate(2026, 12, 1), QTime(8, 15)));
    // Compares pointers: the selection must be the very row now in the list, not a copy or the one
    // it replaced.
    QCOMPARE(c.listas->ManifiestoSeleccionado(), fila);
    QCOMPARE(c.ventana.notas, QStringLiteral("notas del manifiesto"));
}

// The pending title edited again is stored again as the request, with the reason typed.
void TestComandosMan::solicitudDeTituloSeGuardaDeNuevo() {
    Comandos c;
    const int nro = c.guarda(6)->NroId;
    // The title is dereferenced without a test because status 6 opens the editor on the stored
    // request, never on a new title.
    c.fabrica.editorTitulo = [](const TTitulo* t) {
        IEditoresManifiesto::TTituloEditado r;
        r.Titulo = *t;
        r.Titulo.SetnomConsignatario(QStringLiteral("NUEVO CONSIGNATARIO"));
        r.Motivo = QStringLiteral("otro motivo");
        return std::optional(r);
    };
    c.comandos().btnModManClick();
    QCOMPARE(c.base.man->ObtieneCorrecion(Comandos::anio(), nro, 0, 6, kPendiente), QStringLiteral("otro motivo"));
    // The list of titles is read inside EnLectura, which the other store reads in these tests do
    // without.
    const QList<TTitulo> titulos =
        c.base.dat->EnLectura([&] { return c.base.man->LeeTitulos(Comandos::anio(), nro, kPendiente); });
    // One title means that the pending copy was replaced; a second request beside the first would
    // give two.
    QCOMPARE(titulos.size(), 1);
    QCOMPARE(titulos.first().nomConsignatario, QStringLiteral("NUEVO CONSIGNATARIO"));
    QCOMPARE(c.fila(nro)->Estatus, 6);
}

// "Nuevo" asks for a manifest type, then opens the editor on it with the button off; a cancelled
// chooser opens nothing; the saved manifest's row takes what the editor holds.
void TestComandosMan::nuevo_data() {
    // Saving without choosing a type is left out, as the editor does not open in that case.
    QTest::addColumn<bool>("elige");
    QTest::addColumn<bool>("guarda");
    QTest::newRow("cancelado") << false << false;
    QTest::newRow("sin guardar") << true << false;
    QTest::newRow("guardado") << true << true;
}

void TestComandosMan::nuevo() {
    QFETCH(bool, elige);
    QFETCH(bool, guarda);
    Comandos c;
    TItemListaMan* fila = c.guarda(0);
    const int nro = fila->NroId;
    if (elige)
        c.fabrica.tipo = IEditoresDeclaracion::TTipoElegido{QStringLiteral("2"), QStringLiteral("E")};
    if (guarda) {
        c.fabrica.editor = [&](const TDatMan&, int) {
            // The editor listed the manifest when it saved: here the row of the test's manifest.
            IEditoresManifiesto::TManifiestoEditado r = guardado(qbxtest::datManCompleto(1, 1, 1), 1);
            r.DatMan->SetrefExterna(QStringLiteral("REF-NUEVA"));
            // Looked up when the editor runs, not when the callback is set, so it is the row
            // listed at that moment.
            r.ItemMan = c.fila(nro);
            return r;
        };
    }
    c.comandos().btnNewManClick();
    QCOMPARE(c.fabrica.abiertos, elige ? QStringList({"tipo 1", "nuevo 2"}) : QStringList({"tipo 1"}));
    // Skipped for the cancelled chooser, where the flag would still hold its initial true.
    if (elige)
        QVERIFY(!c.fabrica.botonNuevoHabilitado);
    QVERIFY(c.boton("btnNewMan")->isEnabled());
    // "REF-77" is the reference of the stored manifest, so without a save the row must be
    // untouched.
    QCOMPARE(c.fila(nro)->refExterna, guarda ? QStringLiteral("REF-NUEVA") : QStringLiteral("REF-77"));
}

// Registration and update: what is sent, stored, recorded and shown for each answer.
void TestComandosMan::registro_data() {
    // "pregunta" is the text and the registered id joined by a bar, "historico" holds the rows
    // beyond the save's own, and "estatus" is expected both in the store and in the list.
    QTest::addColumn<bool>("registrado");
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<QStringList>("historico");
    QTest::addColumn<int>("estatus");
    QTest::addColumn<QString>("dialogo");
    const QString actualizar = QStringLiteral("¿Está seguro(a) de actualizar este manifiesto?|MAN-REG-1");
    const QString exito = QStringLiteral("REGISTRO MANIFIESTO|Registro de manifiesto realizado exitosamente.");
    const QString errores =
        QStringLiteral("REGISTRO MANIFIESTO|Manifiesto presenta errores, no se pudo realizar registro.");
    QTest::newRow("registro") << false << true << respuestaRegistro() << "|" << QStringList{exito} << 1 << "registro";
    QTest::newRow("actualizacion") << true << true << respuestaRegistro() << actualizar << QStringList{exito} << 1
                                   << "registro";
    QTest::newRow("errores") << false << true << respuestaConErrores() << "|" << QStringList{errores} << 0 << "errores";
    // The empty answer means that nothing is scripted on the service, since no request may leave
    // without confirmation.
    QTest::newRow("no confirmado") << false << false << QString() << "|" << QStringList() << 0 << QString();
    // The request does go out here, but the answer holds neither data nor errors: no history, no
    // dialog, and the status stays at 0.
    QTest::newRow("sin respuesta") << false << true << QStringLiteral("{ }") << "|" << QStringList() << 0 << QString();
}

void TestComandosMan::registro() {
    QFETCH(bool, registrado);
    QFETCH(bool, confirma);
    QFETCH(QString, respuesta);
    QFETCH(QString, pregunta);
    QFETCH(QStringList, historico);
    QFETCH(int, estatus);
    QFETCH(QString, dialogo);
    // Comes first so that a skipped test builds no database, and so that the session settings are
    // in place before the commands are created.
    SERVICIO(s);
    if (!respuesta.isEmpty())
        s->Guion("RegistraManifiesto", {Respuesta::Valor(respuesta)});
    Comandos c;
    const int nro = c.guarda(registrado ? 1 : 0, registrado)->NroId;
    c.fabrica.confirma = confirma;
    QString visto;
    // Both hooks are set before the click because the result dialog opens during it. "visto" then
    // tells which of the two appeared, and stays empty if neither did.
    const auto registro = qbxtest::alAbrirse<TfrmRegistroMan>([&](TfrmRegistroMan* d) {
        visto = QStringLiteral("registro ") + d->lblIdRegistrado->text() + u' ' + d->lblNumeroTrans->text();
    });
    const auto errores = qbxtest::alAbrirse<TfrmErrores>([&](TfrmErrores* d) {
        visto = QStringLiteral("errores ") + qbxtest::filasDeLista(d).join(u',') +
                (d->btnInformar->isVisible() ? " informar" : "");
    });
    c.comandos().btnRegManClick(c.boton("btnRegMan"));

    QCOMPARE(c.fabrica.confirmaciones, QStringList{pregunta});
    QCOMPARE(s->Peticiones("RegistraManifiesto").size(), confirma ? 1 : 0);
    // An update must tell customs which manifest it replaces. For a first registration the
    // identifier is not checked.
    if (registrado)
        QCOMPARE(jsonEnviado(*s, "RegistraManifiesto").value("identificador").toString(), QStringLiteral("MAN-REG-1"));
    QCOMPARE(c.historico(nro), historico);
    // Store and list are checked separately because the command has to change both; a row updated
    // alone would look right until the next load.
    QCOMPARE(c.estatusGuardado(nro), estatus);
    QCOMPARE(c.fila(nro)->Estatus, estatus);
    if (dialogo == QLatin1String("registro")) {
        QCOMPARE(visto, QStringLiteral("registro MAN-REG-9 778"));
        QCOMPARE(c.fila(nro)->IdRegistro, QStringLiteral("MAN-REG-9"));
        // "R" is the same kind under which guarda() stores the earlier registration, so after an
        // update this must return the new data and not the old.
        const std::optional<TRegistroMan> r = c.base.man->ObtieneRegPresMan(Comandos::anio(), nro, "R");
        QVERIFY(r);
        QCOMPARE(r->IdManifiesto, QStringLiteral("MAN-REG-9"));
        QCOMPARE(r->NroTrans, QStringLiteral("778"));
        QCOMPARE(r->Texto, QStringLiteral("texto de la aduana"));
        QCOMPARE(c.listas->ManifiestoSeleccionado(), c.fila(nro));
    } else if (dialogo == QLatin1String("errores")) {
        // Only the start and the end are fixed, error code and visible report button, so the
        // layout of the columns between them can change without breaking the test.
        QVERIFY2(visto.startsWith(QStringLiteral("errores E12")), qPrintable(visto));
        QVERIFY(visto.endsWith(QStringLiteral(" informar")));
        QVERIFY(c.erroresHistorico(nro, "REGISTRO MANIFIESTO").contains(QStringLiteral("titulo duplicado")));
    } else {
        QCOMPARE(visto, QString());
    }
}

// "Registrar" turned "Actualizar" offers its menu; its entry "Actualizar" runs the update.
void TestComandosMan::actualizarAbreSuMenu() {
    Comandos c;
    c.guarda(1, true);
    QToolButton* boton = c.boton("btnRegMan");
    // The button's own text makes the click open the menu instead of asking for confirmation.
    boton->setText(QStringLiteral("Actualizar"));
    // The refusal stops the update right after the question, so this test needs no data service.
    c.fabrica.confirma = false;
    c.comandos().btnRegManClick(boton);
    QCOMPARE(c.ventana.menus, QStringList{"popActualizarMan"});
    QVERIFY(c.fabrica.confirmaciones.isEmpty());

    QAction entrada(QStringLiteral("Actualizar"));
    // The entry has the same text as the button, so the command must also look at who sent the
    // click. Going by the text alone would open the menu a second time and never reach the update.
    entrada.setObjectName(QStringLiteral("MenuItem41"));
    c.comandos().btnRegManClick(&entrada);
    QCOMPARE(c.fabrica.confirmaciones,
             QStringList{QStringLiteral("¿Está seguro(a) de actualizar este manifiesto?|MAN-REG-1")});
}

// An accepted correction of each kind: its history row with the request id, the request moved to
// that id, the row pending resolution, the result and the instructions shown, and the manifest
// opened on its operations; an answer with errors leaves everything pending.
void TestComandosMan::correccion_data() {
    // "tipo" is the correction code sent to customs, one for each pending status: 3 gives MG, 6
    // RT, 7 NT and 8 ET. The history texts are compared exactly, accents and spelling included.
    QTest::addColumn<int>("estatus");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<QString>("historico");
    QTest::newRow("caratula") << 3 << "MG" << respuestaCorreccion()
                              << "CORRECCION DE CARÁTULA|Corrección de carátula presentada con éxito. (SOL-55)";
    QTest::newRow("modificacion") << 6 << "RT" << respuestaCorreccion()
                                  << "MODIFICACIÓN DE TITULO|Modificación de título presentada con éxito. (SOL-55)";
    QTest::newRow("adicion") << 7 << "NT" << respuestaCorreccion()
                             << "ADICCIÓN DE TITULO|Adicción de título presentada con éxito. (SOL-55)";
    QTest::newRow("eliminacion") << 8 << "ET" << respuestaCorreccion()
                                 << "ELIMINACIÓN DE TITULO|Eliminación de título presentada con éxito. (SOL-55)";
    QTest::newRow("errores") << 6 << "RT" << respuestaConErrores()
                             << "CORRECCION MANIFIESTO|Corrección de Manifiesto no se pudo realizar por errores.";
}

void TestComandosMan::correccion() {
    QFETCH(int, estatus);
    QFETCH(QString, tipo);
    QFETCH(QString, respuesta);
    QFETCH(QString, historico);
    SERVICIO(s);
    s->Guion("CorrigeManifiesto", {Respuesta::Valor(respuesta)});
    Comandos c;
    const int nro = c.guarda(estatus, true)->NroId;
    // Derived from the expected action to avoid another column. "CORRECCION DE CARÁTULA" also
    // starts with "CORRECCION" but does not match the longer prefix, so it counts as accepted.
    const bool acepta = !historico.startsWith(QLatin1String("CORRECCION MANIFIESTO"));
    QString visto;
    const auto registro = qbxtest::alAbrirse<TfrmRegistroMan>([&](TfrmRegistroMan* d) {
        visto = d->windowTitle() + u'|' + d->lblIdRegistrado->text() + u'|' + d->lblReferenciaExt->text();
    });
    const auto errores = qbxtest::alAbrirse<TfrmErrores>(
        [&](TfrmErrores* d) { visto = QStringLiteral("errores ") + qbxtest::filasDeLista(d).join(u','); });
    c.comandos().btnCorManClick();

    // The text ends in a bare bar: the correction's question comes without the registered id,
    // although the manifest has one.
    QCOMPARE(c.fabrica.confirmaciones,
             QStringList{QStringLiteral("¿Está seguro(a) de presentar la corrección al manifiesto?|")});
    const QJsonObject enviado = jsonEnviado(*s, "CorrigeManifiesto");
    QCOMPARE(enviado.value("tipoCorreccion").toString(), tipo);
    QCOMPARE(enviado.value("identificador").toString(), QStringLiteral("MAN-REG-1"));
    QCOMPARE(enviado.value("idDeclarante").toInt(), 3456);
    QCOMPARE(c.historico(nro), QStringList{historico});
    // Acceptance leads to 9 from each kind of request, while errors keep the status the manifest
    // had, so the correction can be edited and sent again.
    const int despues = acepta ? 9 : estatus;
    QCOMPARE(c.estatusGuardado(nro), despues);
    QCOMPARE(c.fila(nro)->Estatus, despues);
    // The reason can be found under "SOL-55" only if the request was moved there from the pending
    // id, so the lookup is empty exactly when customs answered with errors.
    QCOMPARE(c.base.man->ObtieneCorrecion(Comandos::anio(), nro, 0, estatus, QStringLiteral("SOL-55")).isEmpty(),
             !acepta);
    if (acepta) {
        // In this dialog the external reference label carries the request id, next to the
        // manifest's unchanged registered id.
        QCOMPARE(visto, QStringLiteral("Corrección presentada con éxito|MAN-REG-1|SOL-55"));
        QCOMPARE(qbxtest::cajasDe(*cajas).size(), 1);
        QVERIFY(qbxtest::cajasDe(*cajas).first().startsWith(QStringLiteral("Información Importante|Para actualizar")));
        // Mode 3 with the operations flag, unlike the editing modes 2, 4 and 5 used elsewhere.
        QCOMPARE(c.fabrica.abiertos,
                 QStringList{QStringLiteral("manifiesto 3 %1/%2 1 operaciones").arg(Comandos::anio()).arg(nro)});
    } else {
        QVERIFY2(visto.startsWith(QStringLiteral("errores E12")), qPrintable(visto));
        QVERIFY(c.erroresHistorico(nro, "CORRECCION MANIFIESTO").contains(QStringLiteral("titulo duplicado")));
        QVERIFY(c.fabrica.abiertos.isEmpty());
    }
}

// Without a registration there is nothing to correct at customs: nothing leaves after the
// confirmation.
void TestComandosMan::correccionSinRegistroNoSeEnvia() {
    SERVICIO(s);
    Comandos c;
    // Status 6 with its pending request, but no registration: everything a correction needs except
    // the identifier to send.
    const int nro = c.guarda(6, false)->NroId;
    c.comandos().btnCorManClick();
    // The user is still asked once, because the missing registration stops the command only after
    // the question.
    QCOMPARE(c.fabrica.confirmaciones.size(), 1);
    QVERIFY(s->Peticiones("CorrigeManifiesto").isEmpty());
    QCOMPARE(c.fila(nro)->Estatus, 6);
}

// The customs system accepted the request but the store cannot move it to its id: after the
// store's box the clerk learns the id it was accepted under, the history keeps it, and the row is
// not shown as pending resolution.
void TestComandosMan::correccionAceptadaQueNoSeGuarda() {
    SERVICIO(s);
    s->Guion("CorrigeManifiesto", {Respuesta::Valor(respuestaCorreccion())});
    Comandos c;
    const int nro = c.guarda(6, true)->NroId;
    // The exception has to exist before the trigger that names it. Both are created after
    // guarda(), whose own writes must still succeed.
    c.base.ejecuta(QStringLiteral("CREATE EXCEPTION E_SIN_COPIA 'copia bloqueada'"));
    // From here any update of DATMANM fails, which blocks moving the request to "SOL-55". The
    // history is another table, DATMANH, and can still be written.
    c.base.ejecuta(QStringLiteral("CREATE TRIGGER T_SIN_COPIA FOR DATMANM BEFORE UPDATE AS BEGIN EXCEPTION "
                                  "E_SIN_COPIA; END"));
    const auto registro = qbxtest::alAbrirse<TfrmRegistroMan>(
        [](TfrmRegistroMan*) { QFAIL("no se esperaba el resultado de una corrección que no se guardó"); });
    c.comandos().btnCorManClick();

    const QStringList vistas = qbxtest::cajasDe(*cajas);
    QCOMPARE(vistas.size(), 2);
    QVERIFY2(vistas[0].startsWith(QStringLiteral("ERROR|")), qPrintable(vistas[0]));
    QVERIFY2(vistas[1].startsWith(QStringLiteral("Advertencia|")), qPrintable(vistas[1]));
    QVERIFY(vistas[1].contains(QStringLiteral("SOL-55")));
    // The row is the one of a normal success, because customs did accept the request; with the
    // second box it is where the id remains.
    QCOMPARE(c.historico(nro),
             QStringList{"MODIFICACIÓN DE TITULO|Modificación de título presentada con éxito. (SOL-55)"});
    QCOMPARE(c.fila(nro)->Estatus, 6);
    QVERIFY(c.fabrica.abiertos.isEmpty());
}

// The four requests from a presented manifest (and the header correction edited again): the
// status each leaves, the history and the box; every cancelled dialog leaves everything as it was.
void TestComandosMan::solicitudes_data() {
    QTest::addColumn<int>("estatus");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("acepta");
    QTest::addColumn<QStringList>("abiertos");
    QTest::addColumn<int>("despues");
    QTest::addColumn<QString>("historico");
    QTest::addColumn<QString>("caja");
    // Mode 5 starts a header correction on a presented manifest; mode 4 opens the copy already
    // pending. The header cases expect no message box.
    const QString caratula = QStringLiteral("manifiesto 5 %1/%2 1");
    QTest::newRow("caratula") << 2 << "mnItmModificaDatosTitulo" << true << QStringList{caratula} << 3
                              << "MODIFICACIÓN DE CARATULA|Solicitud de modificación de caratula guardada con éxito."
                              << QString();
    // The request already exists, so saving it again leaves the status at 3 and adds no history
    // row.
    QTest::newRow("caratula de nuevo") << 3 << "mnItmModificaDatosTitulo" << true << QStringList{"manifiesto 4 %1/%2 1"}
                                       << 3 << QString() << QString();
    QTest::newRow("caratula sin guardar")
        << 2 << "mnItmModificaDatosTitulo" << false << QStringList{caratula} << 2 << QString() << QString();
    QTest::newRow("caratula registrado") << 1 << "mnItmModificaDatosTitulo" << true << QStringList() << 1 << QString()
                                         << QString();
    // The chooser gets both titles and index 1 is taken, so the editor must open on "T-2"; opening
    // on "T-1" would mean that the choice was ignored.
    QTest::newRow("modifica titulo") << 2 << "mnItmModificatitulo" << true << QStringList{"elige 2", "titulo 6 T-2"}
                                     << 6
                                     << "MODIFICACIÓN DE TITULO|Solicitud de modificación de titulo agregada con éxito."
                                     << "Información|Solicitud de modificación de título guardada con éxito.";
    QTest::newRow("modifica titulo cancelado")
        << 2 << "mnItmModificatitulo" << false << QStringList{"elige 2", "titulo 6 T-2"} << 2 << QString() << QString();
    // With one request pending, a second of another kind is refused before any dialog opens.
    QTest::newRow("modifica en estatus 3")
        << 3 << "mnItmModificatitulo" << true << QStringList() << 3 << QString() << QString();
    QTest::newRow("elimina titulo") << 2 << "mnItmEliminarTitulo" << true
                                    << QStringList{"elige 2", "confirma titulo T-2"} << 8
                                    << "ELIMINACIÓN DE TITULO|Solicitud de eliminación de titulo agregada con éxito."
                                    << "Información|Solicitud de eliminación de título guardada con éxito.";
    QTest::newRow("elimina sin confirmar")
        << 2 << "mnItmEliminarTitulo" << false << QStringList{"elige 2", "confirma titulo T-2"} << 2 << QString()
        << QString();
    QTest::newRow("agrega titulo") << 2 << "mnItmAgregarTitulo" << true << QStringList{"titulo nuevo"} << 7
                                   << "ADICIÓN DE TITULO|Solicitud de adición de titulo guardada con éxito."
                                   << "Información|Solicitud de adición de título guardada con éxito.";
    QTest::newRow("agrega cancelado") << 2 << "mnItmAgregarTitulo" << false << QStringList{"titulo nuevo"} << 2
                                      << QString() << QString();
}

void TestComandosMan::solicitudes() {
    QFETCH(int, estatus);
    QFETCH(QString, entrada);
    QFETCH(bool, acepta);
    QFETCH(QStringList, abiertos);
    QFETCH(int, despues);
    QFETCH(QString, historico);
    QFETCH(QString, caja);
    Comandos c;
    const int nro = c.guarda(estatus, true)->NroId;
    c.fabrica.tituloElegido = 1;
    c.fabrica.confirmaTitulo = acepta;
    c.fabrica.editor = [&](const TDatMan& m, int) {
        // Asks for as many titles as the manifest has, so nothing is trimmed. The refusing branch
        // returns a default result, the same as closing without saving.
        return acepta ? guardado(m, int(m.Titulos.size())) : IEditoresManifiesto::TManifiestoEditado{};
    };
    // The return type is spelled out because the branches return nullopt and a title, from which
    // the compiler could not deduce a common type.
    c.fabrica.editorTitulo = [&](const TTitulo* t) -> std::optional<IEditoresManifiesto::TTituloEditado> {
        if (!acepta)
            return std::nullopt;
        IEditoresManifiesto::TTituloEditado r;
        // For an addition there is no title to copy, so one from the test manifest is used and
        // renamed below.
        r.Titulo = t ? *t : qbxtest::datManCompleto(1, 1, 1).Titulos.constFirst();
        r.Titulo.SetnroTitulo(t ? t->nroTitulo : QStringLiteral("T-NUEVO"));
        // The outer blanks are deliberate: the store must hold the reason exactly as typed, which
        // the check further down compares.
        r.Motivo = QStringLiteral("  motivo tal cual ");
        return r;
    };
    // The deletion's reason: only blanks.
    const auto motivo = qbxtest::alAbrirse<TfrmEZInputMemo>([](TfrmEZInputMemo* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Digite motivo de eliminación de título"));
        QCOMPARE(d->lblValueName->text(), QStringLiteral("Motivo:"));
        d->memValue->setPlainText(QStringLiteral("   "));
        d->btnAceptar->click();
    });
    QAction emisor;
    // Modification and deletion share one handler, which tells them apart by the sender's object
    // name. The other two commands have their own and take no sender.
    emisor.setObjectName(entrada);
    // One second of margin here, and one at the other end, absorbs what the date conversion may
    // round off.
    const QDateTime abre = QDateTime::currentDateTime().addSecs(-1);
    if (entrada == QLatin1String("mnItmModificaDatosTitulo"))
        c.correcciones().mnItmModificaDatosTituloClick();
    else if (entrada == QLatin1String("mnItmAgregarTitulo"))
        c.correcciones().mnItmAgregarTituloClick();
    else
        c.correcciones().mnItmModificatituloClick(&emisor);

    // Fills in year and number only where there is a placeholder: "elige 2" and the title entries
    // stay as they are.
    for (QString& a : abiertos)
        a = a.contains(u'%') ? a.arg(Comandos::anio()).arg(nro) : a;
    QCOMPARE(c.fabrica.abiertos, abiertos);
    QCOMPARE(c.fila(nro)->Estatus, despues);
    QCOMPARE(c.historico(nro), historico.isEmpty() ? QStringList() : QStringList{historico});
    QCOMPARE(qbxtest::cajasDe(*cajas), caja.isEmpty() ? QStringList() : QStringList{caja});
    // Leaves out the header cases, the refused ones and the deletion, whose last entry starts with
    // "confirma" and not "titulo": in none of them did the title editor open and set the options.
    if (entrada != QLatin1String("mnItmModificaDatosTitulo") && !abiertos.isEmpty() &&
        abiertos.last().startsWith(QLatin1String("titulo"))) {
        QVERIFY(c.fabrica.opcionesTitulo.MuestraMotivo);
        QCOMPARE(c.fabrica.opcionesTitulo.BloqueaNumero, entrada == QLatin1String("mnItmModificatitulo"));
        // A new title may not be shipped after the editor opened.
        QCOMPARE(c.fabrica.opcionesTitulo.FechaEmbarqueMaxima.has_value(),
                 entrada == QLatin1String("mnItmAgregarTitulo"));
        if (c.fabrica.opcionesTitulo.FechaEmbarqueMaxima) {
            const QDateTime maxima = qbx::toQDateTime(*c.fabrica.opcionesTitulo.FechaEmbarqueMaxima);
            QVERIFY(maxima >= abre && maxima <= QDateTime::currentDateTime().addSecs(1));
        }
    }
    // Status 3 is not covered here, as the scripted manifest editor returns no reason.
    if (despues == 6 || despues == 7)
        QCOMPARE(c.base.man->ObtieneCorrecion(Comandos::anio(), nro, 0, despues, kPendiente),
                 QStringLiteral("  motivo tal cual "));
    if (despues == 8) {
        // The reason of blanks is stored empty, on the title picked.
        QCOMPARE(c.base.man->ObtieneCorrecion(Comandos::anio(), nro, 0, 8, kPendiente), QString());
        const QList<TTitulo> t =
            c.base.dat->EnLectura([&] { return c.base.man->LeeTitulos(Comandos::anio(), nro, kPendiente); });
        // Only the title to be deleted is stored as pending, not the manifest's remaining ones.
        QCOMPARE(t.size(), 1);
        QCOMPARE(t.first().nroTitulo, QStringLiteral("T-2"));
    }
}

// The tab's menus open where the mouse is; all but "Modulos" wait for a running load. "Modificar"
// opens the correction menu while its first entry is enabled, else edits.
void TestComandosMan::menus_data() {
    // The last column holds just the first two words of each opening, which is enough to tell the
    // editor and its mode.
    QTest::addColumn<QString>("comando");
    QTest::addColumn<bool>("cargando");
    QTest::addColumn<bool>("rectifica");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QStringList>("abiertos");
    QTest::newRow("presentar") << "pre" << false << false << QStringList{"popupPresentar"} << QStringList();
    QTest::newRow("presentar cargando") << "pre" << true << false << QStringList() << QStringList();
    QTest::newRow("buscar") << "bus" << false << false << QStringList{"popConsDUXEL"} << QStringList();
    QTest::newRow("buscar 2") << "bus2" << false << false << QStringList{"popConsDUXEL"} << QStringList();
    QTest::newRow("buscar cargando") << "bus" << true << false << QStringList() << QStringList();
    QTest::newRow("modulos cargando") << "modulos" << true << false << QStringList{"popModulosMan"} << QStringList();
    QTest::newRow("excel") << "excel" << false << false << QStringList() << QStringList{"excel"};
    QTest::newRow("modificar") << "dei" << false << true << QStringList{"popRectificaMan"} << QStringList();
    QTest::newRow("modificar edita") << "dei" << false << false << QStringList() << QStringList{"manifiesto 2"};
    QTest::newRow("modificar cargando") << "dei" << true << true << QStringList() << QStringList();
}

void TestComandosMan::menus() {
    QFETCH(QString, comando);
    QFETCH(bool, cargando);
    QFETCH(bool, rectifica);
    QFETCH(QStringList, menus);
    QFETCH(QStringList, abiertos);
    Comandos c;
    // The manifest is selected and in status 0, so "Modificar" has something to edit when its menu
    // is not offered.
    c.guarda(0);
    c.ventana.indicador = cargando;
    // The header entry is the one asked about, although the menu has others; enabling it is enough
    // for the menu to open.
    if (rectifica)
        c.ventana.entradasHabilitadas << QStringLiteral("mnItmModificaDatosTitulo");
    qbx::ventana::TComandosMan k = c.comandos();
    if (comando == QLatin1String("pre"))
        k.btnPreManClick();
    else if (comando == QLatin1String("bus"))
        k.btnBusManClick();
    else if (comando == QLatin1String("bus2"))
        k.btnBusMan2Click();
    else if (comando == QLatin1String("modulos"))
        k.btnModulosManClick();
    else if (comando == QLatin1String("excel"))
        k.ImportarArchivoManifiestodeArchivoExcel1Click();
    else
        k.btnModManDEIClick();
    QCOMPARE(c.ventana.menus, menus);
    QStringList vistos;
    for (const QString& a : c.fabrica.abiertos)
        vistos << a.section(u' ', 0, 1);
    QCOMPARE(vistos, abiertos);
}

// Starts a full widget application, needed because the tests create buttons, views and dialogs.
// The generated file below is included because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestComandosMan)
#include "test_comandosman.moc"
