// The first load and the refresh as plain tasks, and the close-time backup decision: what each
// reports, in which order, and what it leaves alone after a failure.
#include "qbx_cargadatos.h"
#include "qbx_respaldocierre.h"

#include <QtTest/QtTest>

#include <stdexcept>

using namespace qbx::ventana;

namespace {

// Records every report as one line.
class SumideroGrabado : public ISumideroCarga {
public:
    // Holds the reports in the order they arrived. The tests compare the whole list, so an extra,
    // missing or swapped report fails the row.
    QStringList pasos;
    void Indicador(bool activo) override { pasos << (activo ? "indicador on" : "indicador off"); }
    void PasoInicio(const QString& texto, int valor) override {
        pasos << QStringLiteral("paso %1 %2").arg(texto).arg(valor);
    }
    void OcultaInicio() override { pasos << "oculta"; }
    void OlvidaInicio() override { pasos << "olvida"; }
    void Bloquea() override { pasos << "bloquea"; }
    // The title goes first: title "ERROR DB" with text "archivo dañado" is recorded as "ERROR DB:
    // archivo dañado", the form used in the expected lists.
    void MuestraError(const QString& texto, const QString& titulo) override { pasos << titulo + ": " + texto; }
};

// Each step fails with its text when one is given; "throw" throws instead.
class BaseGuionada : public IBaseDatosCarga {
public:
    // Scripted outcome of each step. An empty text means the step succeeds.
    QString abre, dec, man;
    QStringList llamadas;
    QString AbreBaseDatos() override { return paso("abre", abre); }
    QString ActualizaDeclaraciones() override { return paso("dec", dec); }
    QString ActualizaManifiestos() override { return paso("man", man); }

private:
    // The call is recorded before the outcome is decided, so a step that throws still leaves its
    // name in llamadas. The exception's own text, "fallo del motor", is what the row for a
    // throwing open expects to see reported.
    QString paso(const char* nombre, const QString& error) {
        llamadas << QString::fromLatin1(nombre);
        if (error == QLatin1String("throw"))
            throw std::runtime_error("fallo del motor");
        return error;
    }
};

class LectorGuionado : public ILectorListas {
public:
    QString man, dec, val;
    QStringList lecturas;
    QString LeeManifiestos(const QDate& desde) override { return lee("man", desde, man); }
    QString LeeDeclaraciones(const QDate& desde) override { return lee("dec", desde, dec); }
    QString LeeDeclaracionesValor(const QDate& desde) override { return lee("val", desde, val); }

private:
    // Logs the list and its start date before failing, so a read that returns an error or throws
    // still counts as attempted. Asking for "man" from 3 November 2026 gives "man 2026-11-03".
    QString lee(const char* nombre, const QDate& desde, const QString& error) {
        lecturas << QStringLiteral("%1 %2").arg(QLatin1String(nombre), desde.toString(Qt::ISODate));
        // The text thrown here appears in no expected list: an exception while reading ends the
        // load without a message, unlike a returned error text.
        if (error == QLatin1String("throw"))
            throw std::runtime_error("fila ilegible");
        return error;
    }
};

// The three dates differ on purpose. A list read with another list's date shows up as a wrong line
// in lecturas.
const TFechasListas kFechas{QDate(2026, 11, 1), QDate(2026, 11, 2), QDate(2026, 11, 3)};

} // namespace

// Qt Test runs a private slot once per row of the slot with the same name plus "_data". A new test
// has to be declared here as a slot to be run.
class TestCarga : public QObject {
    Q_OBJECT

private slots:
    void primeraCarga_data();
    void primeraCarga();
    void actualizacion_data();
    void actualizacion();
    void hintActualizar();
    void respaldoAlCerrar_data();
    void respaldoAlCerrar();
};

// The first three columns script the database and the next two the reader. The value declarations
// get no error column, so their read succeeds in every row that reaches it.
void TestCarga::primeraCarga_data() {
    QTest::addColumn<QString>("abre");
    QTest::addColumn<QString>("dec");
    QTest::addColumn<QString>("man");
    QTest::addColumn<QString>("errorMan");
    QTest::addColumn<QString>("errorDec");
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QStringList>("lecturas");

    // Fixes both the reading order (manifests, declarations, value declarations) and the date that
    // belongs to each list.
    const QStringList todas{"man 2026-11-03", "dec 2026-11-01", "val 2026-11-02"};
    // The end shared by every load that got as far as reading, whether its lists succeeded,
    // returned errors or threw. A change in these closing steps is made here once.
    const QStringList final{"indicador off", "paso Cargando datos... 100", "olvida"};
    QTest::newRow("todo bien") << ""
                               << ""
                               << ""
                               << ""
                               << "" << (QStringList{"paso Cargando datos... 0"} + final) << todas;
    // Blocking comes first and the message last, after the indicator is off and the start window
    // hidden. The empty lecturas shows that no list is read from a database that did not open.
    QTest::newRow("la base no abre: bloqueada, sin listas")
        << "archivo dañado"
        << ""
        << ""
        << ""
        << "" << QStringList{"bloquea", "indicador off", "oculta", "ERROR DB: archivo dañado"} << QStringList{};
    QTest::newRow("el motor lanza al abrir")
        << "throw"
        << ""
        << ""
        << ""
        << "" << QStringList{"bloquea", "indicador off", "oculta", "ERROR DB: fallo del motor"} << QStringList{};
    // Failed updates stop the load before the lists, as a failed open does, but without "bloquea".
    // The title tells which step failed: DBDEC for declarations, DBMAN for manifests.
    QTest::newRow("falla la actualizacion de declaraciones")
        << ""
        << "sin permiso"
        << ""
        << ""
        << "" << QStringList{"indicador off", "oculta", "ERROR DBDEC: sin permiso"} << QStringList{};
    QTest::newRow("falla la actualizacion de manifiestos")
        << ""
        << ""
        << "tabla bloqueada"
        << ""
        << "" << QStringList{"indicador off", "oculta", "ERROR DBMAN: tabla bloqueada"} << QStringList{};
    // A list that stops shows its error and the next lists are still read.
    QTest::newRow("una lista falla, las otras se leen")
        << ""
        << ""
        << ""
        << "fila 12"
        << "fila 7" << (QStringList{"paso Cargando datos... 0", "ERROR: fila 12", "ERROR: fila 7"} + final) << todas;
    // An exception ends the reading, but never leaves the indicator on.
    QTest::newRow("una lectura lanza") << ""
                                       << ""
                                       << ""
                                       << "throw"
                                       << "" << (QStringList{"paso Cargando datos... 0"} + final)
                                       << QStringList{"man 2026-11-03"};
}

// Builds new fakes for each row, so nothing recorded in one row reaches the next. Both logs are
// compared because pasos alone would not show which lists were read, or from which date.
void TestCarga::primeraCarga() {
    QFETCH(QString, abre);
    QFETCH(QString, dec);
    QFETCH(QString, man);
    QFETCH(QString, errorMan);
    QFETCH(QString, errorDec);
    QFETCH(QStringList, pasos);
    QFETCH(QStringList, lecturas);
    BaseGuionada base;
    base.abre = abre;
    base.dec = dec;
    base.man = man;
    LectorGuionado lector;
    lector.man = errorMan;
    lector.dec = errorDec;
    SumideroGrabado sumidero;
    EjecutaCargaDatos(base, lector, sumidero, kFechas);
    QCOMPARE(sumidero.pasos, pasos);
    QCOMPARE(lector.lecturas, lecturas);
}

// The two page values choose which list is refreshed; lecturas then holds one line at most, since
// a refresh reads a single list.
void TestCarga::actualizacion_data() {
    QTest::addColumn<int>("paginaHerramientas");
    QTest::addColumn<bool>("paginaDecValor");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("lecturas");
    QTest::addColumn<QStringList>("pasos");

    // On tools page 0 the flag decides between declarations and value declarations. Page 1 is
    // manifests, and page 2 has no list, so nothing is read or reported.
    QTest::newRow("declaraciones") << 0 << false << "" << QStringList{"dec 2026-10-01"} << QStringList{};
    QTest::newRow("declaraciones del valor") << 0 << true << "" << QStringList{"val 2026-10-01"} << QStringList{};
    QTest::newRow("manifiestos") << 1 << false << "" << QStringList{"man 2026-10-01"} << QStringList{};
    QTest::newRow("navegador: nada") << 2 << false << "" << QStringList{} << QStringList{};
    QTest::newRow("una fila falla") << 1 << false << "fila 3" << QStringList{"man 2026-10-01"}
                                    << QStringList{"ERROR: fila 3"};
    // The read was attempted, as lecturas shows, yet pasos stays empty: an exception gives no
    // message, while the error text in the row above does.
    QTest::newRow("una excepcion se traga") << 0 << false << "throw" << QStringList{"dec 2026-10-01"} << QStringList{};
}

void TestCarga::actualizacion() {
    QFETCH(int, paginaHerramientas);
    QFETCH(bool, paginaDecValor);
    QFETCH(QString, error);
    QFETCH(QStringList, lecturas);
    QFETCH(QStringList, pasos);
    LectorGuionado lector;
    // The same outcome is given to the three lists, so a row need not say which one its pages
    // select.
    lector.man = lector.dec = lector.val = error;
    SumideroGrabado sumidero;
    EjecutaActualizacion(ListaDeRefresco(paginaHerramientas, paginaDecValor), QDate(2026, 10, 1), lector, sumidero);
    QCOMPARE(lector.lecturas, lecturas);
    QCOMPARE(sumidero.pasos, pasos);
}

void TestCarga::hintActualizar() {
    QCOMPARE(HintActualizar(QDate(2026, 1, 5), QDate(2026, 2, 28)),
             QStringLiteral("Actualiza lista de documentos.<F5>(05/01/2026 - 28/02/2026)"));
    // A null start date drops the whole range from the hint, even though the end date is valid.
    QCOMPARE(HintActualizar(QDate(), QDate(2026, 2, 28)), QStringLiteral("Actualiza lista de documentos.<F5>"));
}

// The column fecha is the service's answer as a day number: 0 means no backup yet and a negative
// value means no answer. The last column counts how often the service was asked, which separates
// refusals made before the question from those made after it.
void TestCarga::respaldoAlCerrar_data() {
    QTest::addColumn<bool>("fromUpdate");
    QTest::addColumn<int>("userId");
    QTest::addColumn<bool>("remota");
    QTest::addColumn<QString>("remoteUri");
    QTest::addColumn<bool>("datos");
    QTest::addColumn<double>("fecha");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("preguntasServicio");

    const int ninguno = int(TRespaldoCierre::Ninguno);
    const int primero = int(TRespaldoCierre::Primero);
    const int nuevo = int(TRespaldoCierre::Nuevo);
    const QString textoPrimero = QStringLiteral("Se realizara un respaldo automático en el servidor QORVA. Haga clic "
                                                "en aceptar y espere a que el proceso finalice.");
    // Today is 2026-12-17 (day 46373), seven days between backups.
    const double hoy = 46373;
    QTest::newRow("nunca respaldado") << false << 5 << false << "" << true << 0.0 << primero << textoPrimero << 1;
    // The date is 46373 - 7 + 0.75 = 46366.75, the evening of 10 December. Only 6.25 days have
    // passed by midnight of the 17th, but whole days count: 46373 - 46366 = 7, so a backup is due.
    QTest::newRow("antiguo: justo siete dias")
        << false << 5 << false << "" << true << hoy - 7 + 0.75 << nuevo
        << QStringLiteral("Su ultimo respaldo de datos se realizó el dia 10/12/2026, Se realizara un nuevo respaldo "
                          "automático. Haga clic en aceptar y espere a que el proceso finalice.")
        << 1;
    QTest::newRow("reciente: seis dias") << false << 5 << false << "" << true << hoy - 6 << ninguno << "" << 1;
    // Taken as a plain date, -4 would be far older than seven days. It must count as a failed
    // question and start no backup.
    QTest::newRow("el servicio no contesta") << false << 5 << false << "" << true << -4.0 << ninguno << "" << 1;
    // The date 0 would call for a first backup, but there is no data to save. The service is still
    // asked once here.
    QTest::newRow("base vacia") << false << 5 << false << "" << false << 0.0 << ninguno << "" << 1;
    // From this row on the count is 0: a shared or remote database, no user, or a restart settles
    // the matter without asking the service.
    QTest::newRow("base compartida") << false << 5 << false << "http://10.0.0.2:8080/QORVA/QBX/remotedb/" << true << 0.0
                                     << ninguno << "" << 0;
    QTest::newRow("base en otra maquina") << false << 5 << true << "" << true << 0.0 << ninguno << "" << 0;
    QTest::newRow("sin usuario") << false << 0 << false << "" << true << 0.0 << ninguno << "" << 0;
    QTest::newRow("tras reiniciar") << true << 5 << false << "" << true << 0.0 << ninguno << "" << 0;
}

void TestCarga::respaldoAlCerrar() {
    QFETCH(bool, fromUpdate);
    QFETCH(int, userId);
    QFETCH(bool, remota);
    QFETCH(QString, remoteUri);
    QFETCH(bool, datos);
    QFETCH(double, fecha);
    QFETCH(int, tipo);
    QFETCH(QString, texto);
    QFETCH(int, preguntasServicio);
    TEntradaRespaldoCierre entrada;
    entrada.FromUpdate = fromUpdate;
    entrada.UserId = userId;
    entrada.EsBaseDatosRemota = remota;
    entrada.RemoteDBUri = remoteUri;
    // The interval and today's date are fixed here, so the result does not depend on the day the
    // test runs. The day numbers in the rows are worked out from these two values.
    entrada.DiasRespaldo = 7;
    entrada.Hoy = QDate(2026, 12, 17);
    int preguntas = 0;
    const TDecisionRespaldo decision = DecideRespaldoCierre(
        entrada,
        [&] {
            // Counts the questions as they happen. The date comes through a callback, so the
            // decision can end without asking for it.
            ++preguntas;
            return fecha;
        },
        [&] { return datos; });
    QCOMPARE(int(decision.Tipo), tipo);
    QCOMPARE(decision.Texto, texto);
    QCOMPARE(preguntas, preguntasServicio);
}

// Needs no window system: the code under test reports through the fakes and opens no widget.
QTEST_GUILESS_MAIN(TestCarga)
#include "test_carga.moc"
