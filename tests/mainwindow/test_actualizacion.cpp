// The update windows, the about box, the link check and the video list, headless. The update runs
// against a loopback web site signed with a key made here and replaces files in a program folder of
// the test's own; the link check, the video list and the update's service download talk to the
// loopback data service (those cases skip without it).

#include "captura_dialogo.h"
#include "dm_Globales.h"
#include "enlaces_prueba.h"
#include "escenario_simulado.h"
#include "frm_About.h"
#include "frm_NuevaVersion.h"
#include "frm_TxtLicencia.h"
#include "frm_VerificaEnlace.h"
#include "frm_Videos.h"
#include "frm_WebUpdate.h"
#include "qbx_datetime.h"
#include "qbx_mensajes.h"
#include "sitio_actualizacion.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <memory>
#include <unistd.h>

using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

namespace {

// A file that cannot be opened yields a marker text, so a comparison tells a missing file from an
// empty one and the failure output shows which it was.
QByteArray lee(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// Creates the parent folders first, since QFile does not, and replaces whatever the file held
// before.
void escribe(const QString& ruta, const QByteArray& datos) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly))
        f.write(datos);
}

// The first time a visible window of type T shows, `paso` runs on it (once).
template <typename T> void alAbrirse(const std::function<void(T*)>& paso) {
    // Polling is what reaches a modal dialog: the test is held inside the click or the wait that
    // opened it, while timers go on firing in the dialog's own event loop. The timer lives on the
    // heap because this function returns long before it finds the window.
    auto* reloj = new QTimer;
    reloj->setInterval(20);
    QObject::connect(reloj, &QTimer::timeout, [reloj, paso] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<T*>(w); v && v->isVisible()) {
                // Stops before the step runs, because the step may close the dialog or run events,
                // and a second tick would then repeat it. The timer is deleted later since this
                // code runs inside its own signal.
                reloj->stop();
                reloj->deleteLater();
                paso(v);
                return;
            }
    });
    reloj->start();
}

// A program folder with the program and its help file, and a site that offers version 9.
struct Escenario {
    QTemporaryDir carpeta;
    qbxtest::SitioActualizacion sitio;
    QString exe() const { return carpeta.filePath(QStringLiteral("DuxelClt")); }
    QString ayuda() const { return carpeta.filePath(QStringLiteral("ayuda.txt")); }
    // Only prepares the two old files and describes the site. Nothing is offered until a test
    // calls sitio.publica(), which leaves room to change the header, a hash or a size first.
    Escenario() {
        escribe(exe(), "programa viejo");
        escribe(ayuda(), "ayuda vieja");
        qbxtest::ArchivoSitio programa;
        programa.origen = QStringLiteral("DuxelClt.bin");
        // The markers stand for the installed program's own path and its folder. The published
        // name may differ from the installed one: DuxelClt.bin ends up as DuxelClt.
        programa.destino = QStringLiteral("<<APPEXE>>");
        programa.contenido = "programa nuevo";
        qbxtest::ArchivoSitio ayudaNueva;
        ayudaNueva.origen = QStringLiteral("ayuda.txt");
        ayudaNueva.destino = QStringLiteral("<<APPPATH>>ayuda.txt");
        ayudaNueva.contenido = "ayuda nueva";
        // The help file is last on purpose for actualizacionQueFalla, which spoils the last entry:
        // the program file is then good, and the test shows that it is not replaced alone.
        sitio.archivos = {programa, ayudaNueva};
    }
    // Returns a fresh copy each time, so a test can clear the key or change the address without
    // touching the scenario.
    qbx::platform::TConfigActualizacion config() const {
        qbx::platform::TConfigActualizacion c;
        c.SitioWeb = sitio.base();
        c.ClavePublica = sitio.clave.publicaBase64();
        c.PermiteHttp = true;
        c.TimeOutMs = 10000;
        c.Programa.Ejecutable = exe();
        c.Programa.Version = QStringLiteral("1.0.0.0");
        c.Programa.Fecha = QDateTime(QDate(2026, 1, 10), QTime(8, 0));
        return c;
    }
    // Both files must hold the old text; an update that replaced just one of them counts as
    // damage.
    bool intacto() const { return lee(exe()) == "programa viejo" && lee(ayuda()) == "ayuda vieja"; }
};

// Empty lines are kept, so an index in the result is the line's position in the memo. An empty
// memo gives one empty entry, not an empty list.
QStringList lineas(const QPlainTextEdit* memo) {
    return memo->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

// Most of the work under test is asynchronous, so a test sets up its signal spy or its window step
// first, starts the action, and then waits with a limit. Message boxes and opened links are
// collected by the members below and checked at the end.
class TestActualizacion : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void progreso_data();
    void progreso();
    void listaDeCambios_data();
    void listaDeCambios();
    void respuestaSoloConLaCasilla();
    void actualizaDesdeElAcercaDe_data();
    void actualizaDesdeElAcercaDe();
    void revisionAutomatica_data();
    void revisionAutomatica();
    void revisionManualSinActualizacion_data();
    void revisionManualSinActualizacion();
    void actualizacionQueFalla_data();
    void actualizacionQueFalla();
    void acercaDe();
    void soporteRemoto_data();
    void soporteRemoto();
    void descargaPorServicio_data();
    void descargaPorServicio();
    void verificaServidores();
    void verificaServidoresCancelada();
    void pingSinServicio();
    void videos();
    void videoDireccion_data();
    void videoDireccion();

private:
    std::unique_ptr<TdmGlobales> g;
    std::unique_ptr<qbx::MessageScript> cajas;
    std::unique_ptr<EnlacesPrueba> enlaces;
};

// Runs before each test function and again before each data row, so settings, recorded messages
// and opened links never pass from one case to the next.
void TestActualizacion::init() {
    g = std::make_unique<TdmGlobales>();
    // Stopped so that nothing it triggers can run in the middle of a test.
    g->Timer1->stop();
    g->ActualizarPorServicio = false;
    g->IdInstalacion = QStringLiteral("INST-0042");
    cajas = std::make_unique<qbx::MessageScript>();
    enlaces = std::make_unique<EnlacesPrueba>();
}

void TestActualizacion::cleanup() {
    // The recorders go first and the global settings last, the reverse of init().
    enlaces.reset();
    cajas.reset();
    g.reset();
}

// The times fit milliseconds so far, times what is left, divided by what has come, divided by
// 1024. Half of 2 MB in 10240 ms gives 10, and 61440 ms gives 60, still shown in seconds; 122880
// ms gives 120, shown as 2 min.
void TestActualizacion::progreso_data() {
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("recibido");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<int>("posicion");
    QTest::addColumn<QString>("tiempo");
    QTest::addColumn<QString>("cantidad");
    const qint64 mb = 1024 * 1024;
    // With nothing received there is no speed to work from, so the time is empty, and a size of
    // zero KB is shown as a blank.
    QTest::newRow("nada recibido") << 2 * mb << qint64(0) << qint64(5000) << 0 << ""
                                   << " KB/2048 KB";
    QTest::newRow("mitad, 10 s") << 2 * mb << mb << qint64(10240) << 50 << "10 sec"
                                 << "1024 KB/2048 KB";
    QTest::newRow("60 s son segundos") << 2 * mb << mb << qint64(60 * 1024) << 50 << "60 sec"
                                       << "1024 KB/2048 KB";
    QTest::newRow("120 s son minutos") << 2 * mb << mb << qint64(120 * 1024) << 50 << "2 min"
                                       << "1024 KB/2048 KB";
    // Once everything has come the time is empty again and not "0 sec".
    QTest::newRow("completo") << 2 * mb << 2 * mb << qint64(9000) << 100 << ""
                              << "2048 KB/2048 KB";
    // Sizes are shown in whole KB, so 900 and 100 bytes both come to zero: blank figures and
    // position 0. The time still uses the bytes: 800 left at 100 per 2048 ms is 16384, and over
    // 1024 that is 16.
    QTest::newRow("menos de 1 KB") << qint64(900) << qint64(100) << qint64(2048) << 0 << "16 sec"
                                   << " KB/ KB";
}

void TestActualizacion::progreso() {
    QFETCH(qint64, total);
    QFETCH(qint64, recibido);
    QFETCH(qint64, ms);
    const qbx::ventana::TProgresoVisible p = qbx::ventana::CalculaProgreso(total, recibido, ms);
    QTEST(p.Posicion, "posicion");
    QTEST(p.Tiempo, "tiempo");
    QTEST(p.Cantidad, "cantidad");
}

// The change list is Windows-1252 text; one that cannot be fetched says so and why.
void TestActualizacion::listaDeCambios_data() {
    QTest::addColumn<bool>("publicada");
    QTest::addColumn<QString>("texto");
    QTest::newRow("publicada") << true << QStringLiteral("Versión 9: € y ñ");
    // Only the start of the message is compared, because the reason after the bracket depends on
    // how the request failed.
    QTest::newRow("ausente") << false
                             << QStringLiteral("ERROR:NO SE LOGRO OBTENER LISTA DE CAMBIOS. CONTACTE SU DEPARTAMENTO "
                                               "TECNICO(");
}

void TestActualizacion::listaDeCambios() {
    QFETCH(bool, publicada);
    QFETCH(QString, texto);
    Escenario e;
    // The bytes are written as escapes to be independent of this source's encoding. Byte 0x80 is
    // the deciding one: it is the euro sign in Windows-1252 but a control character in Latin-1.
    if (publicada)
        e.sitio.servidor.responde("/Updates/QBX/Veltrano/LoNuevo.html", "text/html", "Versi\xf3n 9: \x80 y \xf1");
    TfrmNuevaVersion aviso(nullptr, *g, e.config());
    // The text is complete when this call returns, so it is checked without waiting.
    aviso.CargaCambios();
    QVERIFY2(aviso.Memo1->toPlainText().startsWith(texto), qPrintable(aviso.Memo1->toPlainText()));
    QCOMPARE(aviso.lblVersionActual->text(), QStringLiteral("1.0.0.0"));
}

void TestActualizacion::respuestaSoloConLaCasilla() {
    Escenario e;
    TfrmNuevaVersion aviso(nullptr, *g, e.config());
    aviso.lblVersionNueva->setText(QStringLiteral("9.0.0.0"));
    aviso.show();
    QVERIFY(!aviso.btnSi->isEnabled() && !aviso.btnNo->isEnabled());
    // Escape rejects a QDialog by default. Here it must leave the window open, or the notice could
    // be dismissed without ticking the box.
    QTest::keyClick(&aviso, Qt::Key_Escape);
    QVERIFY(aviso.isVisible());
    QVERIFY(!(aviso.windowFlags() & Qt::WindowCloseButtonHint));
    aviso.chkLeido->setChecked(true);
    QVERIFY(aviso.btnSi->isEnabled() && aviso.btnNo->isEnabled());
    qbxtest::guardaCaptura(&aviso, QStringLiteral("frm_NuevaVersion"));
    // Clearing the box has to lock both answers again, so the buttons follow its state and not
    // just the first tick.
    aviso.chkLeido->setChecked(false);
    QVERIFY(!aviso.btnSi->isEnabled() && !aviso.btnNo->isEnabled());
    // Ticked once more because click() on a disabled button does nothing.
    aviso.chkLeido->setChecked(true);
    aviso.btnNo->click();
    QCOMPARE(aviso.result(), int(QDialog::Rejected));
}

// "Buscar actualizaciones": a newer version, the change list, and on "Si" the update in place and
// the about box closed for the restart; on "No" nothing changes and the box stays.
void TestActualizacion::actualizaDesdeElAcercaDe_data() {
    QTest::addColumn<bool>("acepta");
    QTest::newRow("si") << true;
    QTest::newRow("no") << false;
}

void TestActualizacion::actualizaDesdeElAcercaDe() {
    QFETCH(bool, acepta);
    Escenario e;
    e.sitio.publica();
    TfrmAbout acerca(nullptr, *g, e.config());
    acerca.show();
    bool vioVersion = false;
    // Set up before the check starts, as the notice opens from inside it. The version is only
    // noted here and verified later: a failed QVERIFY in this lambda would leave the lambda and
    // not the test.
    alAbrirse<TfrmNuevaVersion>([&](TfrmNuevaVersion* aviso) {
        vioVersion = aviso->lblVersionNueva->text() == QLatin1String("9.0.0.0");
        aviso->chkLeido->setChecked(true);
        (acepta ? aviso->btnSi : aviso->btnNo)->click();
    });
    // The spy must exist before the click, or a quick end of the check could be missed.
    QSignalSpy fin(&acerca, &TfrmAbout::revisionTerminada);
    acerca.btnBuscarAct->click();
    QVERIFY(acerca.Ocupado());
    // While the check runs the box does not close.
    acerca.close();
    // Accepts either outcome of a race: the box refused to close because the check was running, or
    // the check had already finished.
    QVERIFY(acerca.isVisible() || !fin.isEmpty());
    QVERIFY(fin.wait(30000));
    QVERIFY(vioVersion);
    // The box closes only when an update was installed, so the two results always come out
    // opposite: "si" gives installed and hidden, "no" gives not installed and visible.
    QCOMPARE(acerca.ActualizacionInstalada(), acepta);
    QCOMPARE(acerca.isVisible(), !acepta);
    if (acepta) {
        QCOMPARE(lee(e.exe()), QByteArray("programa nuevo"));
        QCOMPARE(lee(e.ayuda()), QByteArray("ayuda nueva"));
    } else {
        QVERIFY(e.intacto());
    }
    // Neither answer shows a message box; the notice itself is all the user sees.
    QVERIFY(cajas->shown().isEmpty());
}

// The main window's check: silent without a newer version (and never touching LastError, which the
// first load of the lists uses meanwhile); with one, the change list and on "Si" the update and the
// restart.
void TestActualizacion::revisionAutomatica_data() {
    QTest::addColumn<bool>("enSegundoPlano");
    QTest::addColumn<bool>("hayVersion");
    QTest::newRow("fondo, version nueva") << true << true;
    QTest::newRow("fondo, sin version nueva") << true << false;
    // This row has the same column values as the one above, so the test recognises it by its name
    // and clears the key.
    QTest::newRow("fondo, sin clave") << true << false;
    QTest::newRow("al momento, version nueva") << false << true;
}

void TestActualizacion::revisionAutomatica() {
    QFETCH(bool, enSegundoPlano);
    QFETCH(bool, hayVersion);
    Escenario e;
    // Publishing the installed version itself means there is nothing newer to offer.
    if (!hayVersion)
        e.sitio.encabezado = QStringLiteral("newversion=1.0.0.0\n");
    e.sitio.publica();
    qbx::platform::TConfigActualizacion c = e.config();
    if (QByteArray(QTest::currentDataTag()).endsWith("sin clave"))
        c.ClavePublica.clear();
    // A known text is planted first; if the check wrote or cleared the last error, the final
    // comparison would fail.
    g->setLastError(QStringLiteral("error de la carga"));
    QWidget ventanaPrincipal;
    int reinicios = 0;
    int avisos = 0;
    alAbrirse<TfrmNuevaVersion>([&](TfrmNuevaVersion* aviso) {
        ++avisos;
        aviso->chkLeido->setChecked(true);
        aviso->btnSi->click();
    });
    // The restart is passed in as a callback, so the test counts it and the process goes on.
    qbx::ventana::CheckNewFileVersion(&ventanaPrincipal, *g, c, enSegundoPlano, [&] { ++reinicios; });
    // A successful update ends in the callback, which can be awaited. A silent check gives no sign
    // of its end, so the test lets a fixed 2.5 seconds pass in which an unwanted notice would be
    // counted.
    if (hayVersion)
        QTRY_COMPARE_WITH_TIMEOUT(reinicios, 1, 30000);
    else
        QTest::qWait(2500);
    QCOMPARE(avisos, hayVersion ? 1 : 0);
    QCOMPARE(reinicios, hayVersion ? 1 : 0);
    QCOMPARE(lee(e.exe()), hayVersion ? QByteArray("programa nuevo") : QByteArray("programa viejo"));
    QVERIFY(cajas->shown().isEmpty());
    QCOMPARE(g->LastError(), QStringLiteral("error de la carga"));
}

void TestActualizacion::revisionManualSinActualizacion_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("version vigente") << "vigente"
                                     << "Información"
                                     << "La versión instalada es la más reciente.";
    // Version 9.0 is offered here but marked unconditional, and the manual check still answers
    // that the installed version is the latest.
    QTest::newRow("incondicional") << "incondicional"
                                   << "Información"
                                   << "La versión instalada es la más reciente.";
    QTest::newRow("sin clave") << "sin clave"
                               << "ERROR"
                               << "clave pública";
    QTest::newRow("firma de otra clave") << "otra firma"
                                         << "ERROR"
                                         << "firma";
    QTest::newRow("sitio caido") << "caido"
                                 << "ERROR"
                                 << "Error al iniciar conexion(";
}

void TestActualizacion::revisionManualSinActualizacion() {
    QFETCH(QString, caso);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    Escenario e;
    if (caso == QLatin1String("vigente"))
        e.sitio.encabezado = QStringLiteral("newversion=1.0.0.0\n");
    if (caso == QLatin1String("incondicional"))
        e.sitio.encabezado = QStringLiteral("newversion=9.0\nunconditional=1\n");
    // Signs the very same control data with a key pair made on the spot: the signature is well
    // formed but does not belong to the public key in the configuration.
    if (caso == QLatin1String("otra firma"))
        e.sitio.publica(qbxtest::ClaveEd25519().firma(e.sitio.control()));
    else
        e.sitio.publica();
    qbx::platform::TConfigActualizacion c = e.config();
    if (caso == QLatin1String("sin clave"))
        c.ClavePublica.clear();
    // Replaces the address with one where no server answers, so the check fails on connecting,
    // before any signature is looked at.
    if (caso == QLatin1String("caido"))
        c.SitioWeb = qbxtest::ServidorCaido();
    TfrmAbout acerca(nullptr, *g, c);
    QSignalSpy fin(&acerca, &TfrmAbout::revisionTerminada);
    acerca.btnBuscarAct->click();
    QVERIFY(fin.wait(30000));
    // Exactly one box per failed or empty check. The text is compared by a fragment, since some
    // messages add details in brackets.
    QCOMPARE(cajas->shown().size(), 1);
    QCOMPARE(cajas->shown().first().titulo, titulo);
    QVERIFY2(cajas->shown().first().texto.contains(texto), qPrintable(cajas->shown().first().texto));
    QVERIFY(!acerca.Ocupado());
    QVERIFY(!acerca.ActualizacionInstalada());
    QVERIFY(e.intacto());
}

// An update that cannot be put in place whole is told in "ERROR" (or, cancelled, not at all),
// replaces nothing and does not restart.
void TestActualizacion::actualizacionQueFalla_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("error");
    QTest::newRow("sha distinto") << "sha"
                                  << "SHA-256";
    QTest::newRow("tamaño distinto") << "tamano"
                                     << "tamaño publicado";
    QTest::newRow("carpeta sin escritura") << "carpeta"
                                           << "No se puede escribir en la carpeta del programa";
    // An empty error text stands for no message box at all; the test branches on it at the end.
    QTest::newRow("cancelada") << "cancelada"
                               << "";
}

void TestActualizacion::actualizacionQueFalla() {
    QFETCH(QString, caso);
    QFETCH(QString, error);
    Escenario e;
    // Sixty-four hex digits have the right length for a SHA-256, so the value is refused for not
    // matching the content and not for its form.
    if (caso == QLatin1String("sha"))
        e.sitio.archivos.last().shaPublicado = QByteArray(64, 'b');
    // The real content, "ayuda nueva", has 11 bytes. Both wrong values are set before publica(),
    // so they are what the site announces.
    if (caso == QLatin1String("tamano"))
        e.sitio.archivos.last().tamanoPublicado = 3;
    e.sitio.publica();
    qbx::platform::TConfigActualizacion c = e.config();
    // Kept to be restored after the update attempt; without write permission the temporary folder
    // could not be emptied and removed.
    const QFile::Permissions antes = QFile::permissions(e.carpeta.path());
    if (caso == QLatin1String("carpeta")) {
        QFile::setPermissions(e.carpeta.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Root writes anywhere: then the program's folder is a plain file.
        if (::geteuid() == 0)
            c.Programa.Ejecutable = e.ayuda() + QStringLiteral("/DuxelClt");
    }
    TfrmWebUpdate ventana(nullptr, *g, c);
    // Finding the new version must succeed in every row, so that the failure comes from the
    // download or the replacement that exec() runs.
    QVERIFY(ventana.RevisayHayUpdate(true));
    QCOMPARE(ventana.NewVersionString(), QStringLiteral("9.0.0.0"));
    // The timer fires inside the event loop of exec(), which is the only way to press the button
    // while that call holds the test.
    if (caso == QLatin1String("cancelada"))
        QTimer::singleShot(100, ventana.btnCancelar, &QPushButton::click);
    QCOMPARE(ventana.exec(), int(QDialog::Rejected));
    QFile::setPermissions(e.carpeta.path(), antes);
    // A failed or cancelled update must not allow the restart, and the next check confirms that
    // both files still hold their old text.
    QVERIFY(!ventana.ReinicioPermitido());
    QVERIFY(e.intacto());
    if (error.isEmpty()) {
        QVERIFY(cajas->shown().isEmpty());
    } else {
        QCOMPARE(cajas->shown().size(), 1);
        QCOMPARE(cajas->shown().first().titulo, QStringLiteral("ERROR"));
        QVERIFY2(cajas->shown().first().texto.contains(error), qPrintable(cajas->shown().first().texto));
    }
}

void TestActualizacion::acercaDe() {
    Escenario e;
    TfrmAbout acerca(nullptr, *g, e.config());
    QCOMPARE(acerca.lblVersion->text(), QStringLiteral("1.0.0.0"));
    QCOMPARE(acerca.txtIdInstalacion->text(), QStringLiteral("INST-0042"));
    QVERIFY(acerca.txtIdInstalacion->isReadOnly());
    QVERIFY(acerca.windowTitle().endsWith(QStringLiteral(" Edición Veltrano")));
    acerca.show();
    qbxtest::guardaCaptura(&acerca, QStringLiteral("frm_About"));
    QString terminos;
    // The click below returns only after the terms window has closed, so the step that reads and
    // accepts it has to be waiting beforehand.
    alAbrirse<TfrmTxtLicencia>([&](TfrmTxtLicencia* t) {
        terminos = t->Texto();
        t->accept();
    });
    acerca.btnTerminosUso->click();
    QCOMPARE(terminos, TfrmAbout::TerminosDeUso());
    QVERIFY(terminos.startsWith(QStringLiteral("TÉRMINOS DE USO")));
    // Without the tool in the program's folder the button does nothing and says nothing.
    g->SoporteRemoto = {QStringLiteral("no-existe"), QString()};
    // The tool's first name exists nowhere and the second is empty, so there is nothing to start.
    acerca.btnSoporteRemoto->click();
    QVERIFY(cajas->shown().isEmpty());
}

// Names are tried in order and the first one that is an executable file directly in the folder
// wins. An empty expected value means that no name qualifies.
void TestActualizacion::soporteRemoto_data() {
    QTest::addColumn<QStringList>("nombres");
    QTest::addColumn<QString>("elegido");
    QTest::newRow("el primero") << QStringList{"uno", "dos"} << "uno";
    QTest::newRow("falta el primero") << QStringList{"falta", "dos"} << "dos";
    QTest::newRow("no ejecutable") << QStringList{"texto", "dos"} << "dos";
    QTest::newRow("con ruta") << QStringList{"../uno", "/bin/sh"} << "";
    QTest::newRow("ninguno") << QStringList{"", ""} << "";
}

void TestActualizacion::soporteRemoto() {
    QFETCH(QStringList, nombres);
    QFETCH(QString, elegido);
    QTemporaryDir carpeta;
    for (const char* n : {"uno", "dos", "texto"}) {
        escribe(carpeta.filePath(QLatin1String(n)), "#!/bin/sh\n");
        // Only "uno" and "dos" get the execute permission; "texto" has the same content without it
        // and must be passed over.
        if (qstrcmp(n, "texto") != 0)
            QFile::setPermissions(carpeta.filePath(QLatin1String(n)), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // Created inside the first folder so that "../uno" leads to a real executable from here: it is
    // refused for containing a path, not for being absent.
    QTemporaryDir interior(carpeta.filePath(QStringLiteral("sub-XXXXXX")));
    const QString r = qbx::ventana::ProgramaSoporteRemoto(interior.path(), nombres);
    const QString r2 = qbx::ventana::ProgramaSoporteRemoto(carpeta.path(), nombres);
    QVERIFY(r.isEmpty()); // nothing lies in the inner folder, and "../uno" does not count
    QCOMPARE(r2, elegido.isEmpty() ? QString() : carpeta.filePath(elegido));
}

// The service download counts a file only when every announced byte came, from a server that
// answered "OK".
void TestActualizacion::descargaPorServicio_data() {
    QTest::addColumn<QString>("activo");
    QTest::addColumn<QStringList>("piezas");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("contenido");
    QTest::newRow("completa") << "OK" << QStringList{"abcde", "fghij"} << true << QByteArray("abcdefghij");
    // Ten bytes are announced, five come, and the empty second piece ends the transfer. The five
    // bytes stay in the destination, so a caller must go by the result and not by the presence of
    // data.
    QTest::newRow("corta") << "OK" << QStringList{"abcde", ""} << false << QByteArray("abcde");
    // A server that does not answer "OK" ends the attempt before anything is written, so the
    // destination stays empty.
    QTest::newRow("servidor inactivo") << "NO" << QStringList{"abcde", "fghij"} << false << QByteArray();
}

void TestActualizacion::descargaPorServicio() {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("the loopback data service is not running");
    QFETCH(QString, activo);
    QFETCH(QStringList, piezas);
    QFETCH(bool, ok);
    QFETCH(QByteArray, contenido);
    EscenarioSimulado s;
    g->setServidoresQORVA({s.Base()});
    g->setServerUri(s.Base());
    s.Guion(QStringLiteral("VerificarServidorActivo"), {Respuesta::Valor(activo)});
    s.Guion(QStringLiteral("URLGetFileSize"), {Respuesta::Valor(10)});
    // Each piece is one scripted answer, handed out in order: two requests of five bytes make up
    // the ten announced above.
    QList<Respuesta> respuestas;
    for (const QString& p : piezas)
        respuestas << Respuesta::Cuerpo(p);
    s.Guion(QStringLiteral("URLGetFile"), respuestas);
    qbx::ventana::TFuenteServicio fuente(*g);
    QBuffer destino;
    destino.open(QIODevice::WriteOnly);
    std::atomic<bool> cancelado{false};
    QString error;
    QCOMPARE(fuente.Descarga(QStringLiteral("DuxelClt.bin"), destino, {}, cancelado, &error), ok);
    QCOMPARE(destino.data(), contenido);
    // The error text is filled exactly when the download fails, a short transfer included.
    QCOMPARE(error.isEmpty(), ok);
    if (activo == QLatin1String("OK")) {
        const QList<QJsonObject> pedidos = s.Peticiones(QStringLiteral("URLGetFile"));
        QVERIFY(!pedidos.isEmpty());
        QVERIFY(pedidos.first().value(QStringLiteral("cuerpo")).toString().contains(QStringLiteral("DuxelClt.bin")));
    }
}

void TestActualizacion::verificaServidores() {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("the loopback data service is not running");
    EscenarioSimulado activo;
    EscenarioSimulado inactivo;
    inactivo.Guion(QStringLiteral("VerificarServidorActivo"), {Respuesta::Valor(QStringLiteral("NO"))});
    activo.Guion(QStringLiteral("VerificarDuxelActivo"), {Respuesta::Valor(true), Respuesta::Valor(false)});
    const QString caido = qbxtest::ServidorCaido();
    // One server that answers as active by default, one that answers "NO" and one that is down:
    // the three possible results, in the order the log must show them.
    g->setServidoresQORVA({activo.Base(), inactivo.Base(), caido});
    g->setServerUri(activo.Base());
    TfrmVerificaEnlace ventana(nullptr, *g);
    // Shortens the pause between the customs-system calls; the cancel test keeps the normal one
    // because it needs the gap.
    ventana.setPausaDuxelMs(10);
    QSignalSpy fin(&ventana, &TfrmVerificaEnlace::verificacionTerminada);
    ventana.show();
    // Showing the window starts the check. Until it ends the ping is locked and the one remaining
    // button cancels.
    QVERIFY(!ventana.btnPing->isEnabled());
    QCOMPARE(ventana.btnAceptar->text(), QStringLiteral("Cancelar"));
    QVERIFY(fin.wait(60000));
    // The log is checked by position, so a new or removed line shifts the indexes below. value()
    // returns an empty string past the end, which makes a short log fail a check and not crash.
    const QStringList l = lineas(ventana.Memo1);
    QVERIFY(l.value(0).startsWith(QStringLiteral("Inicia-> ")));
    QCOMPARE(l.value(1), QStringLiteral("Página de códigos ANSI activa: 1252"));
    QCOMPARE(l.value(2), QStringLiteral("Página de códigos OEM: 850"));
    QVERIFY(l.value(3).startsWith(QStringLiteral("PROXYSERVER: ")));
    QCOMPARE(l.value(4), QStringLiteral("VERIFICANDO SERVIDOR... "));
    QVERIFY(l.value(5).startsWith(QStringLiteral("SERVIDOR QORVA ACTIVO ")));
    QVERIFY(l.value(7).startsWith(QStringLiteral("SERVIDOR QORVA INACTIVO ")));
    QVERIFY2(l.value(9).startsWith(QStringLiteral("ERROR: (") + caido + QStringLiteral(") ")), qPrintable(l.value(9)));
    QVERIFY(l.value(10).startsWith(QStringLiteral("DUXEL ACTIVO(0 seg.) ")));
    for (int i = 11; i < 15; ++i)
        QVERIFY2(l.value(i).startsWith(QStringLiteral("DUXEL NO ACTIVO(0 seg.) ")), qPrintable(l.value(i)));
    QVERIFY(l.value(15).startsWith(QStringLiteral("Finaliza-> ")));
    QCOMPARE(l.size(), 16);
    QCOMPARE(ventana.btnAceptar->text(), QStringLiteral("Cerrar"));
    QVERIFY(ventana.btnPing->isEnabled());
    QVERIFY(cajas->shown().isEmpty());
    qbxtest::guardaCaptura(&ventana, QStringLiteral("frm_VerificaEnlace"));
    // After the end the same button closes the window, with Accepted as the result.
    ventana.btnAceptar->click();
    QCOMPARE(ventana.result(), int(QDialog::Accepted));
}

// "Cancelar" during the customs-system calls stops them after the current one; the window then
// reads "Cerrar" and closes. With no servers listed the check goes straight to those calls.
void TestActualizacion::verificaServidoresCancelada() {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("the loopback data service is not running");
    EscenarioSimulado activo;
    g->setServidoresQORVA({});
    g->setServerUri(activo.Base());
    TfrmVerificaEnlace ventana(nullptr, *g);
    QSignalSpy fin(&ventana, &TfrmVerificaEnlace::verificacionTerminada);
    ventana.show();
    // Waits for the first answer, so the cancel falls in the pause before the second call.
    QVERIFY(
        QTest::qWaitFor([&] { return ventana.Memo1->toPlainText().contains(QStringLiteral("DUXEL ACTIVO(")); }, 20000));
    // Closing the window is refused while the calls run; only the button, still in its cancel
    // role, stops them.
    ventana.close();
    QVERIFY(ventana.isVisible());
    ventana.btnAceptar->click();
    QVERIFY(fin.wait(20000));
    const QStringList l = lineas(ventana.Memo1);
    QVERIFY(!l.join(QLatin1Char('\n')).contains(QStringLiteral("VERIFICANDO SERVIDOR")));
    // One line proves that the calls stopped after the current one. A "DUXEL NO ACTIVO(" line
    // would not match this filter.
    QCOMPARE(l.filter(QStringLiteral("DUXEL ACTIVO(")).size(), 1);
    QCOMPARE(ventana.btnAceptar->text(), QStringLiteral("Cerrar"));
    ventana.btnAceptar->click();
    QCOMPARE(ventana.result(), int(QDialog::Accepted));
}

// The checks against a service that is down end in the log; the ping of the service's host then
// answers or says why it could not.
void TestActualizacion::pingSinServicio() {
    // No skip is needed here, since the case is about a service that does not answer.
    g->setServidoresQORVA({});
    g->setServerUri(qbxtest::ServidorCaido());
    TfrmVerificaEnlace ventana(nullptr, *g);
    QSignalSpy fin(&ventana, &TfrmVerificaEnlace::verificacionTerminada);
    ventana.show();
    QVERIFY(fin.wait(30000));
    // The first failed call ends the run: one error line and not one for each of the five calls.
    QVERIFY(lineas(ventana.Memo1).filter(QStringLiteral("ERROR: ")).size() == 1);
    // The ping finishes within the click, so its line is already the last in the log. Both
    // outcomes are accepted because sending a ping may not be permitted where the test runs.
    ventana.btnPing->click();
    const QString ultima = lineas(ventana.Memo1).last();
    QVERIFY2(ultima.startsWith(QStringLiteral("PING:1032 bytes from 127.0.0.1 ( 127.0.0.1 ): icmp_seq=1 ttl=")) ||
                 ultima.startsWith(QStringLiteral("PING ERROR:")),
             qPrintable(ultima));
    QVERIFY(cajas->shown().isEmpty());
}

void TestActualizacion::videos() {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("the loopback data service is not running");
    EscenarioSimulado s;
    g->setServidoresQORVA({s.Base()});
    g->setServerUri(s.Base());
    // The first duration is 3725 seconds: 3600 + 120 + 5, shown as 01:02:05. Both addresses are
    // empty because the real one is asked for when a video is opened.
    const QJsonArray lista{QJsonObject{{"Id", 7},
                                       {"Nombre", "Primeros pasos"},
                                       {"Categoria", "General"},
                                       {"URL", ""},
                                       {"Tamano", 100},
                                       {"Duracion", 3725},
                                       {"Fecha", "2026-03-04T00:00:00"}},
                           QJsonObject{{"Id", 8},
                                       {"Nombre", "Manifiestos"},
                                       {"Categoria", "Carga"},
                                       {"URL", ""},
                                       {"Tamano", 100},
                                       {"Duracion", 59},
                                       {"Fecha", "2026-03-05T00:00:00"}}};
    s.Guion(QStringLiteral("ObtienerVideoTutoriales"), {Respuesta::Valor(lista)});
    // One answer for each of the three double clicks below, in this order: a web address, a file
    // address and an empty text.
    s.Guion(QStringLiteral("ObtieneURLVideoTutorial"),
            {Respuesta::Valor(QStringLiteral("https://videos.example.com/7")),
             Respuesta::Valor(QStringLiteral("file:///etc/passwd")), Respuesta::Valor(QString())});
    TfrmVideos ventana(nullptr, *g);
    QSignalSpy fin(&ventana, &TfrmVideos::tareaTerminada);
    ventana.show();
    // The list starts loading as soon as the window shows, and the window cannot be closed until
    // that ends.
    QVERIFY(ventana.Ocupado());
    ventana.close();
    QVERIFY(ventana.isVisible());
    QVERIFY(fin.wait(20000));
    QCOMPARE(ventana.lvListaVideos->topLevelItemCount(), 2);
    const QTreeWidgetItem* fila = ventana.lvListaVideos->topLevelItem(0);
    QCOMPARE(fila->text(0), QStringLiteral("Primeros pasos"));
    QCOMPARE(fila->text(1), QStringLiteral("General"));
    QCOMPARE(fila->text(2), QStringLiteral("01:02:05"));
    // The expected date goes through the program's own formatting, so the check holds for whatever
    // date format is set.
    QCOMPARE(fila->text(3), g->FormateaFecha(false, qbx::fromQDate(QDate(2026, 3, 4))));
    // The identifier sits in a hidden column of the row, out of the user's sight.
    QCOMPARE(fila->text(4), QStringLiteral("7"));
    QVERIFY(ventana.lvListaVideos->isColumnHidden(4) && ventana.lvListaVideos->isColumnHidden(5));
    qbxtest::guardaCaptura(&ventana, QStringLiteral("frm_Videos"));

    // A web address opens; a file address and an empty one do not.
    for (int i = 0; i < 3; ++i) {
        // Calls the handler directly with the row. The address is fetched in the background, so
        // each round waits for its end before the next one starts.
        ventana.lvListaVideosDblClick(ventana.lvListaVideos->topLevelItem(0));
        QVERIFY(fin.wait(20000));
    }
    QCOMPARE(enlaces->abiertos, (QList<QUrl>{QUrl(QStringLiteral("https://videos.example.com/7"))}));
    // The two refused addresses give the same message, so the user is not told whether the address
    // was missing or of a kind that is not opened.
    QCOMPARE(cajas->shown().size(), 2);
    for (const qbx::MensajeMostrado& m : cajas->shown()) {
        QCOMPARE(m.titulo, QStringLiteral("ERROR"));
        QCOMPARE(m.texto, QStringLiteral("No se pudo cargar video tutorial."));
    }
    QVERIFY(s.Peticiones(QStringLiteral("ObtieneURLVideoTutorial"))
                .first()
                .value(QStringLiteral("cuerpo"))
                .toString()
                .contains(QStringLiteral("\"AId\"")));

    // A server that does not answer "OK", and an empty list.
    cajas->clear();
    // The same window is pointed at another server and reloaded, which shows that the servers are
    // read at each load and not kept from the first.
    EscenarioSimulado inactivo;
    inactivo.Guion(QStringLiteral("VerificarServidorActivo"), {Respuesta::Valor(QStringLiteral("NO"))});
    g->setServidoresQORVA({inactivo.Base()});
    g->setServerUri(inactivo.Base());
    ventana.CargaLista();
    QVERIFY(fin.wait(20000));
    EscenarioSimulado vacio;
    // A valid answer with no videos is treated as an error, with its own text, and not as an empty
    // list.
    vacio.Guion(QStringLiteral("ObtienerVideoTutoriales"), {Respuesta::Valor(QJsonArray())});
    g->setServidoresQORVA({vacio.Base()});
    g->setServerUri(vacio.Base());
    ventana.CargaLista();
    QVERIFY(fin.wait(20000));
    QCOMPARE(cajas->shown().size(), 2);
    QCOMPARE(cajas->shown().at(0).texto, QStringLiteral("Error al conectar con servidor de datos QORVA"));
    QCOMPARE(cajas->shown().at(1).texto, QStringLiteral("Error en respuesta de servidor QORVA."));
}

// Only http and https addresses may be opened; other schemes, a plain path and an empty text are
// turned down.
void TestActualizacion::videoDireccion_data() {
    QTest::addColumn<QString>("direccion");
    QTest::addColumn<bool>("abre");
    QTest::newRow("https") << "https://videos.example.com/a.mp4" << true;
    QTest::newRow("http") << "http://videos.example.com/a" << true;
    QTest::newRow("archivo") << "file:///etc/passwd" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("programa") << "/usr/bin/xterm" << false;
    QTest::newRow("vacia") << "" << false;
}

void TestActualizacion::videoDireccion() {
    QFETCH(QString, direccion);
    QTEST(qbx::ventana::EsDireccionVideo(direccion), "abre");
}

QTEST_MAIN(TestActualizacion)
#include "test_actualizacion.moc"
