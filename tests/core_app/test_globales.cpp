// The global data module: its settings as stored, the per-user values, the session counters, the
// thread list and the way it ends.

#include "IDuxelWS.h"
#include "dm_Globales.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_registry.h"
#include "qbx_secret.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace qbx::platform;

namespace {

// The count starts at 30 December 1899, day zero of Delphi's TDateTime, so a date is a plain
// number of days: 45000.0 is 15 March 2023. The result has no time part.
double hoy() {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

// The kind picks the registry call in escribe() and leido(). Secreto is text too, but its stored
// form may be protected, so it needs its own read path and its own check.
enum Tipo { Texto, Secreto, Entero, Logico, Doble, Lista };

// Every stored setting: value name, kind, R (read) W (always written) U (written with the user ids),
// its default, another value, and what the store holds after that other value went through a run.
struct Ajuste {
    const char* nombre;
    Tipo tipo;
    // Only the letter W is looked up by the tests. R and U tell the reader why a row without W is
    // expected to be missing after a first run.
    const char* uso;
    // QString() stands for an empty text here. QString treats null and empty as equal in a
    // comparison, so it makes no difference which of the two the store gives back.
    QVariant predeterminado;
    // Differs from the default so that a setting the module drops or resets shows up. LogDetallado
    // is the exception, with false in both columns; its true value is covered by
    // registroDetallado.
    QVariant otro;
    // An invalid QVariant, written {}, means that the other value comes back unchanged. Only rows
    // the module alters or does not read carry a value, such as DoRemoteServer, which goes in as
    // true and ends as false.
    QVariant despues;
};

const QList<Ajuste>& ajustes() {
    // Built once, on the first call, so the hoy() in the RandonThemeDate row is fixed at that
    // moment. Tests refer to a row by its index, and both table-driven tests walk the same list.
    static const QList<Ajuste> tabla = {
        {"UserName", Texto, "RW", QString(), QStringLiteral("ana"), {}},
        {"NombreUsuario", Texto, "RW", QString(), QStringLiteral("Ana Pérez"), {}},
        {"CorreoUsuario", Texto, "RW", QString(), QStringLiteral("ana@example.com"), {}},
        {"UserId", Entero, "RU", 0, 1234, {}},
        {"UserIdQorvix", Entero, "RU", 0, 1234567, {}},
        {"RTN", Texto, "RW", QString(), QStringLiteral("08011999000001"), {}},
        {"AnioActual", Entero, "RW", 0, 2024, {}},
        {"DatDatabase", Texto, "R", QString(), QStringLiteral("/datos/qbx.fdb"), {}},
        {"RefDatabase", Texto, "R", QString(), QStringLiteral("/datos/ref.fdb"), {}},
        {"RemoteDBUri", Texto, "RW", QString(), QStringLiteral("http://10.0.0.2:8080/QORVA/QBX/remotedb/12345/"), {}},
        {"ClaveRemoteDB", Secreto, "RW", QString(), QStringLiteral("clave remota"), {}},
        // A shared database address switches the local sharing server off.
        {"DoRemoteServer", Logico, "RW", false, true, false},
        {"DBSyntax", Texto, "RW", QString(), QStringLiteral("SEQUENCE"), {}},
        {"UsePDFViewer", Logico, "RW", false, true, {}},
        {"UseVCLTheme", Logico, "RW", true, false, {}},
        {"AparienciaVcl", Texto, "RW", QStringLiteral("Windows10 Zodiac"), QStringLiteral("Carbon"), {}},
        {"AutoRandonTheme", Logico, "RW", true, false, {}},
        {"RandomTheme", Texto, "RW", QString(), QStringLiteral("Glow"), {}},
        {"RandonThemeDate", Doble, "RW", hoy(), 45000.5, {}},
        {"DiasReciente", Entero, "RW", 15, 20, {}},
        {"RangoDias", Entero, "RW", 30, 60, {}},
        {"AgruparDatos", Logico, "RW", true, false, {}},
        {"AgruparUsuarioWin", Logico, "RW", false, true, {}},
        {"AutoExpandirGrupo", Logico, "RW", true, false, {}},
        {"VerVenatanaImpExp", Logico, "RW", true, false, {}},
        {"BotonesEnLista", Logico, "RW", false, true, {}},
        {"HabilitarModulos", Logico, "RW", false, true, {}},
        {"UseTabDec", Logico, "RW", true, false, {}},
        {"UseTabMan", Logico, "RW", true, false, {}},
        // Written but never read: every run starts without it.
        {"UseTabTra", Logico, "W", false, true, false},
        {"AduanaDec", Texto, "RW", QString(), QStringLiteral("0101"), {}},
        {"AduanaDecVal", Texto, "RW", QString(), QStringLiteral("0102"), {}},
        {"AduanaMan", Texto, "RW", QString(), QStringLiteral("0103"), {}},
        {"CotDivisa", Doble, "RW", 0.0, 24.75, {}},
        {"PorcFlete", Doble, "RW", 10.0, 12.5, {}},
        {"PorcSeguro", Doble, "RW", 1.5, 2.25, {}},
        {"CeroTotDerechos", Logico, "RW", false, true, {}},
        {"AutoCompPosArancel", Logico, "RW", true, false, {}},
        {"TruncarCantKilosEnItems", Logico, "RW", false, true, {}},
        {"PreguntarUnidadEstad", Logico, "RW", true, false, {}},
        {"PreguntarTratados", Logico, "RW", true, false, {}},
        {"PuertosxNom", Logico, "RW", false, true, {}},
        {"UsarUniCarEnItems", Logico, "RW", false, true, {}},
        {"OptPolizaVeh", Logico, "RW", false, true, {}},
        {"IncInfoAdicVeh", Logico, "RW", true, false, {}},
        {"IncluirVIN", Logico, "RW", true, false, {}},
        {"IncluirCHASIS", Logico, "RW", true, false, {}},
        {"IncluirMOTOR", Logico, "RW", true, false, {}},
        {"IncluirCOMB", Logico, "RW", true, false, {}},
        {"IncluirCILIN", Logico, "RW", true, false, {}},
        {"TxtVIN", Texto, "RW", QStringLiteral("VIN:"), QStringLiteral("V:"), {}},
        {"TxtCHASIS", Texto, "RW", QStringLiteral("CHASIS:"), QStringLiteral("CH:"), {}},
        {"TxtMOTOR", Texto, "RW", QStringLiteral("MOTOR:"), QStringLiteral("MT:"), {}},
        {"TxtCOMB", Texto, "RW", QStringLiteral("COMB:"), QStringLiteral("CB:"), {}},
        {"TxtCILIN", Texto, "RW", QStringLiteral("CC:"), QStringLiteral("CIL:"), {}},
        {"txtPolizaLIB", Texto, "RW", QStringLiteral("0%"), QStringLiteral("LIB"), {}},
        {"NomAgentePoliza", Texto, "RW", QString(), QStringLiteral("AGENCIA X"), {}},
        {"Imp8PosArancel", Logico, "RW", false, true, {}},
        {"ImpTotalLetrasPoliza", Logico, "RW", false, true, {}},
        {"ImprimeLineaGrisPoliza", Logico, "RW", false, true, {}},
        {"LineaEntrePartidas", Logico, "RW", true, false, {}},
        {"MaxLenDescItemPoliza", Entero, "RW", 45, 50, {}},
        {"CantCorrImpLineaAdic", Doble, "RW", 1.3, 1.1, {}},
        {"LineaInitCorrImpLineaAdic", Entero, "RW", 3, 4, {}},
        {"NoIncluirItemsMateriaPrima", Logico, "RW", false, true, {}},
        {"DispTodosDocs", Logico, "RW", true, false, {}},
        {"UsaDescEnCodPoliza", Logico, "RW", true, false, {}},
        {"UsaDescCortaCodPoliza", Logico, "RW", false, true, {}},
        {"UsaDescCortaCodDVA", Logico, "RW", false, true, {}},
        {"IncCodenDVA", Logico, "RW", false, true, {}},
        {"Imprimir22LineasDVA", Logico, "RW", true, false, {}},
        {"MaxLenCarDVA", Entero, "RW", 27, 30, {}},
        {"IncluirDADVA", Logico, "W", false, true, false},
        {"TemplateRegDec", Texto, "RW", QString(), QStringLiteral("Estimado cliente"), {}},
        {"NotifAct", Logico, "RW", true, false, {}},
        {"NotiFResp", Logico, "RW", true, false, {}},
        {"ShowFGC", Logico, "RW", false, true, {}},
        {"LogDetallado", Logico, "RW", false, false, {}},
        {"DiasRespaldo", Entero, "RW", 7, 10, {}},
        {"UserUrls",
         Lista,
         "RW",
         QStringList(),
         QStringList{QStringLiteral("https://a.example"), QStringLiteral("https://b.example")},
         {}},
        {"ClaveAdminDB", Secreto, "RW", QString(), QStringLiteral("admin-clave"), {}},
        {"ClaveRespaldoDB", Secreto, "RW", QString(), QStringLiteral("respaldo-clave"), {}},
        {"ClaveServidorDB", Secreto, "RW", QString(), QStringLiteral("servidor-clave"), {}},
        {"AlmacenEndpoint", Texto, "RW", QString(), QStringLiteral("s3.example.com"), {}},
        {"AlmacenCuenta", Texto, "RW", QString(), QStringLiteral("AKIAEXAMPLE000000000"), {}},
        {"AlmacenClave", Secreto, "RW", QString(), QString(40, QLatin1Char('k')), {}},
        {"UriServicioReportes",
         Texto,
         "RW",
         QString(),
         QStringLiteral("https://aduana.example/duxel/rest/SimpleGateRestService/invokeService"),
         {}},
        {"UsuarioServicioReportes", Entero, "RW", 0, 77, {}},
        {"ClaveServicioReportes", Secreto, "RW", QString(), QStringLiteral("reportes-clave"), {}},
        {"ServidorSMTP", Texto, "RW", QString(), QStringLiteral("smtp.example.com"), {}},
        {"CorreoRemitente", Texto, "RW", QString(), QStringLiteral("avisos@example.com"), {}},
        {"NombreRemitente", Texto, "RW", QStringLiteral("QORVA"), QStringLiteral("AVISOS"), {}},
        {"UsuarioSMTP", Texto, "RW", QString(), QStringLiteral("avisos"), {}},
        {"ClaveSMTP", Secreto, "RW", QString(), QStringLiteral("smtp-clave"), {}},
    };
    return tabla;
}

// Secrets are written in clear text on purpose. valoresGuardadosVanYVuelven relies on this to see
// that the module accepts an unprotected secret and saves it back protected.
void escribe(Registry& registro, const QString& nombre, Tipo tipo, const QVariant& valor) {
    switch (tipo) {
    case Texto:
    case Secreto:
        registro.writeString(nombre, valor.toString());
        break;
    case Entero:
        registro.writeInteger(nombre, valor.toInt());
        break;
    case Logico:
        registro.writeBool(nombre, valor.toBool());
        break;
    case Doble:
        registro.writeFloat(nombre, valor.toDouble());
        break;
    case Lista:
        registro.writeStringList(nombre, valor.toStringList());
        break;
    }
}

// What the store holds under the name, read as the kind says; secrets come back readable.
QVariant leido(const Registry& registro, const QString& nombre, Tipo tipo) {
    switch (tipo) {
    case Texto:
        return registro.readString(nombre);
    case Secreto:
        // The readable text does not tell whether the stored form was protected. corrida()
        // therefore reads the raw string again and tests it with isProtectedSecret.
        return unprotectSecret(registro.readString(nombre));
    case Entero:
        return registro.readInteger(nombre);
    case Logico:
        return registro.readBool(nombre);
    case Doble:
        return registro.readFloat(nombre);
    case Lista:
        return registro.readStringList(nombre);
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above. The
    // invalid QVariant would then fail the comparison.
    return {};
}

// Writes straight to the store, without the module, to prepare what a later TdmGlobales will read.
// Despite the name, the root can also be CurrentUser. When the key cannot be opened it returns
// false and the callback does not run, so callers should check the result.
bool guardaMaquina(const std::function<void(Registry&)>& escribir, RegistryRoot raiz = RegistryRoot::LocalMachine) {
    Registry registro(raiz);
    if (!registro.openKey(kQbxRegistryKey, true))
        return false;
    escribir(registro);
    registro.closeKey();
    return true;
}

// Stands in for the main window. The layout properties are plain fields that a test sets or
// inspects, while the calls that change what is visible or selected go into one ordered log.
class VentanaFalsa : public TVentanaPrincipal {
public:
    bool colapsada = false;
    int altura = 0;
    bool expandir = false;
    int paginaHerramientas = 0;
    int paginaDeclaraciones = 0;
    // Holds the calls in the order they came, which setupMainForm compares as a whole list. Flags
    // are written as 1 or 0, so SetItemMenuVisible(1, false) is logged as item1=0.
    QStringList llamadas;

    bool VistaRapidaColapsada() const override { return colapsada; }
    void SetVistaRapidaColapsada(bool v) override { colapsada = v; }
    int VistaRapidaAltura() const override { return altura; }
    void SetVistaRapidaAltura(int v) override { altura = v; }
    bool ExpandirFull() const override { return expandir; }
    void SetExpandirFull(bool v) override { expandir = v; }
    int PaginaActivaHerramientas() const override { return paginaHerramientas; }
    int PaginaActivaDeclaraciones() const override { return paginaDeclaraciones; }
    // Unlike the other layout setters this one is logged as well, because setupMainForm has to
    // tell that the page was selected and not merely that the field holds the right number.
    void SetPaginaActivaDeclaraciones(int v) override {
        paginaDeclaraciones = v;
        llamadas << QStringLiteral("paginaDec=%1").arg(v);
    }
    void SetItemMenuVisible(int item, bool v) override { llamadas << QStringLiteral("item%1=%2").arg(item).arg(v); }
    void SetBotonesModulosVisibles(bool v) override { llamadas << QStringLiteral("modulos=%1").arg(v); }
    void AppPagerItems0Click() override { llamadas << QStringLiteral("declaraciones"); }
    void AppPagerItems1Click() override { llamadas << QStringLiteral("manifiestos"); }
    void PagerDeclaracionesChange() override { llamadas << QStringLiteral("cambioDec"); }
    void MainToolBarPagerChange() override { llamadas << QStringLiteral("barra"); }
    void SetUpForma() override { llamadas << QStringLiteral("forma"); }
};

// Counts the renewals and closings asked for by the module. The module keeps a pointer to it and
// calls CierraSession while it is being destroyed, so the object must be declared before the
// module and outlive it.
class SesionFalsa : public TSesionServicio {
public:
    // Runs inside CierraSession, which lets a test look at the state of the store at the very
    // moment the session closes. It may stay empty.
    std::function<void()> alCerrar;
    int renovaciones = 0;
    int cierres = 0;
    void AgregaSession() override { ++renovaciones; }
    void CierraSession() override {
        ++cierres;
        if (alCerrar)
            alCerrar();
    }
};

// The catalog lookups of the rules, answered by the test.
class CatalogoFalso : public ICatalogoReglas {
public:
    // Takes the concept, the tariff code, the tax rate and the transport mode, in that order. It
    // can be set after the catalog was handed to the module, because it is looked up on each call.
    std::function<QString(const QString&, const QString&, int, const QString&)> casilla;
    QString BuscaUnidadEstadistica(const QString&) override { return {}; }
    QString BuscaCasillaConceptoTax(const QString& Value, const QString& CodArancel, int tazaImpuesto,
                                    const QString& medioTransporte) override {
        // Calling an empty std::function throws, so without an answer from the test the lookup
        // gives an empty box code.
        return casilla ? casilla(Value, CodArancel, tazaImpuesto, medioTransporte) : QString();
    }
};

} // namespace

// Each test, and each data row, starts with an empty machine store, an empty user store and a new
// message recorder. Tests then fill the stores with guardaMaquina, build a TdmGlobales, which
// reads them, and check its fields or what its end left behind. The two tests that share corrida()
// are the exception: their rows reuse one cached run.
class TestGlobales : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void predeterminadosSeGuardanConSusNombres_data();
    void predeterminadosSeGuardanConSusNombres();
    void valoresGuardadosVanYVuelven_data();
    void valoresGuardadosVanYVuelven();
    void lecturaAjustaValores_data();
    void lecturaAjustaValores();
    void idsDeUsuarioSoloConSaveUsr();
    void ambitoMaquinaSinPermisoNoEscribeNada_data();
    void ambitoMaquinaSinPermisoNoEscribeNada();
    void lecturaInterrumpidaNoPierdeAjustesGuardados();
    void idInstalacionSeConserva();
    void servidoresDelServicioSonDeLaInstalacion();
    void servidorAlternoSinAjuste_data();
    void servidorAlternoSinAjuste();
    void servidoresPorNombreODireccion_data();
    void servidoresPorNombreODireccion();
    void registroDetallado_data();
    void registroDetallado();

    void fechasPorUsuario_data();
    void fechasPorUsuario();
    void valoresDeTextoPorUsuarioYLimpieza();
    void disposicionDeLaVentanaPrincipal();
    void setupMainForm_data();
    void setupMainForm();

    void contadoresDeSesion_data();
    void contadoresDeSesion();
    void listaDeHilos();
    void versionDelPrograma_data();
    void versionDelPrograma();
    void reglasTomanAjustesYCatalogo();

    void alTerminarEsperaLaTareaEnCurso();
    void alTerminarNoEsperaSinFinUnaTareaColgada();
    void ordenAlTerminar();

private:
    // Only a path. init() does not create the folder, so a test that writes nothing beforehand
    // sees the module start on a machine without any store.
    QString carpetaMaquina() const { return m_dir->path() + QStringLiteral("/maquina"); }
    QString almacenMaquina() const { return Registry::storeFilePath(RegistryRoot::LocalMachine); }

    // Lives as long as the test object, so whatever lands in the home folder survives from one
    // test to the next and has to be removed by the tests that care.
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Collects the message boxes shown while it exists. It has to be in place before a module is
    // built, because the constructor itself can show an error, as
    // lecturaInterrumpidaNoPierdeAjustesGuardados proves.
    std::unique_ptr<qbx::MessageScript> m_guion;
};

void TestGlobales::initTestCase() {
    QVERIFY(m_home.isValid());
    // Everything the module writes for the user (settings, log folder) lands in a folder of the test.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // This variable takes precedence over the configuration folder below HOME. A value inherited
    // from the caller's environment would lead the settings out of the test's folder.
    qunsetenv("XDG_CONFIG_HOME");
    // Test mode redirects Qt's configuration and data folders but not the documents folder, which
    // holds the detailed log. For that one the replaced HOME is what counts.
    QStandardPaths::setTestModeEnabled(true);
}

void TestGlobales::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("QBX_MACHINE_DIR", QFile::encodeName(carpetaMaquina()));
    // The user store is not inside m_dir, so a new temporary folder does not clear it. The result
    // is ignored because the file is often not there.
    QFile::remove(Registry::storeFilePath(RegistryRoot::CurrentUser));
    m_guion = std::make_unique<qbx::MessageScript>();
}

// QTest calls this after a failed test too, so the folder and the recorder do not leak into the
// next one. Dropping the QTemporaryDir deletes its content.
void TestGlobales::cleanup() {
    m_guion.reset();
    m_dir.reset();
}

namespace {

// What the store holds after one run of the module: over an empty store, or over a store holding
// the other value of every setting. One run serves all the rows of a table.
struct Corrida {
    // A setting missing from the store has no entry here. That keeps a value that was not written
    // apart from one written with an empty or zero default.
    QHash<QString, QVariant> valores;
    // Names of the secrets whose raw stored text was in protected form. They are noted during the
    // run because the store itself is gone by the time later rows are checked.
    QSet<QString> protegidos;
    int cajas = 0;
};

// Builds and destroys one module and records what the store holds afterwards. The caller must come
// with an empty machine store, as init() leaves it. Only the first row of a table does the work;
// later rows have their own empty folder but get the recorded result, so their own store and
// message recorder play no part.
const Corrida& corrida(bool otros, const qbx::MessageScript& guion) {
    static std::optional<Corrida> cache[2];
    // Slot 0 is the run over an empty store and slot 1 the run over a store holding the other
    // values. They are filled independently, so either test can run alone.
    std::optional<Corrida>& resultado = cache[otros ? 1 : 0];
    if (resultado)
        return *resultado;
    if (otros) {
        guardaMaquina([](Registry& r) {
            for (const Ajuste& a : ajustes())
                escribe(r, QLatin1StringView(a.nombre), a.tipo, a.otro);
        });
    }
    { TdmGlobales globales; }
    // The module has already been built and destroyed here: the constructor read the settings and
    // the destructor saved them. The result is created before the store is opened, so a store that
    // cannot be opened leaves an empty result, on which the rows that expect a value fail.
    resultado.emplace();
    resultado->cajas = static_cast<int>(guion.shown().size());
    Registry registro(RegistryRoot::LocalMachine);
    if (!registro.openKeyReadOnly(kQbxRegistryKey))
        return *resultado;
    for (const Ajuste& a : ajustes()) {
        const QString nombre = QLatin1StringView(a.nombre);
        if (!registro.valueExists(nombre))
            continue;
        resultado->valores.insert(nombre, leido(registro, nombre, a.tipo));
        // Reads the raw string again because leido() has already turned the secret back into
        // readable text.
        if (a.tipo == Secreto && isProtectedSecret(registro.readString(nombre)))
            resultado->protegidos.insert(nombre);
    }
    return *resultado;
}

} // namespace

// Rows carry only the index into ajustes(), and the setting's name is the row name, so a failure
// names the setting directly.
void TestGlobales::predeterminadosSeGuardanConSusNombres_data() {
    QTest::addColumn<int>("fila");
    for (int i = 0; i < ajustes().size(); ++i)
        QTest::newRow(ajustes().at(i).nombre) << i;
}

void TestGlobales::predeterminadosSeGuardanConSusNombres() {
    QFETCH(int, fila);
    const Ajuste& ajuste = ajustes().at(fila);
    // A new installation: no settings at all. Its first run ends with a save of every setting.
    const Corrida& c = corrida(false, *m_guion);
    QCOMPARE(c.cajas, 0);
    const QString nombre = QLatin1StringView(ajuste.nombre);
    // The store was empty before the run, so a row without W must still be absent. UserId and
    // UserIdQorvix are such rows because the closing save leaves the user ids alone, and the two
    // database paths because the module only reads them.
    if (!QByteArray(ajuste.uso).contains('W')) {
        QVERIFY2(!c.valores.contains(nombre), "only read, or written only with the user ids");
        return;
    }
    // Checked before the value so that a setting that was not saved is reported as missing, not as
    // a wrong value.
    QVERIFY(c.valores.contains(nombre));
    QCOMPARE(c.valores.value(nombre), ajuste.predeterminado);
}

void TestGlobales::valoresGuardadosVanYVuelven_data() {
    predeterminadosSeGuardanConSusNombres_data();
}

// Rows without W are compared as well. The module does not write them here, so they must still
// hold what corrida() stored before the run.
void TestGlobales::valoresGuardadosVanYVuelven() {
    QFETCH(int, fila);
    const Ajuste& ajuste = ajustes().at(fila);
    const Corrida& c = corrida(true, *m_guion);
    QCOMPARE(c.cajas, 0);
    const QString nombre = QLatin1StringView(ajuste.nombre);
    // isValid() asks whether the row gives a value, not whether that value is true. The false
    // given for DoRemoteServer is therefore used and not mistaken for an omitted column.
    const QVariant esperado = ajuste.despues.isValid() ? ajuste.despues : ajuste.otro;
    QCOMPARE(c.valores.value(nombre), esperado);
    if (ajuste.tipo == Secreto)
        QVERIFY2(c.protegidos.contains(nombre), "a secret read in clear text is saved protected");
}

// The setting written and the property checked are separate columns, because one setting can
// change another: storing RemoteDBUri is checked through DoRemoteServer.
void TestGlobales::lecturaAjustaValores_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<QString>("propiedad");
    QTest::addColumn<QVariant>("esperado");

    // A stored zero or negative range becomes 15, which is not the default. The default of 30
    // applies only when the setting is missing, as in the first run over an empty store.
    QTest::newRow("RangoDias 0") << "RangoDias" << QVariant(0) << "RangoDias" << QVariant(15);
    QTest::newRow("RangoDias negativo") << "RangoDias" << QVariant(-3) << "RangoDias" << QVariant(15);
    QTest::newRow("RangoDias positivo") << "RangoDias" << QVariant(1) << "RangoDias" << QVariant(1);
    // Both the bare name Windows and an empty name are replaced by the default theme, while
    // another name, such as Silver below, is kept.
    QTest::newRow("apariencia Windows") << "AparienciaVcl" << QVariant(QStringLiteral("Windows")) << "AparienciaVcl"
                                        << QVariant(QStringLiteral("Windows10 Zodiac"));
    QTest::newRow("apariencia vacía") << "AparienciaVcl" << QVariant(QString()) << "AparienciaVcl"
                                      << QVariant(QStringLiteral("Windows10 Zodiac"));
    QTest::newRow("apariencia propia") << "AparienciaVcl" << QVariant(QStringLiteral("Silver")) << "AparienciaVcl"
                                       << QVariant(QStringLiteral("Silver"));
    // lecturaAjustaValores stores DoRemoteServer as true for every row, so false here can only
    // come from the rule about the remote address.
    QTest::newRow("base remota apaga el servidor local")
        << "RemoteDBUri" << QVariant(QStringLiteral("http://10.0.0.2:8080/")) << "DoRemoteServer" << QVariant(false);
    // An address made of blanks counts as no address, so the sharing server stays on.
    QTest::newRow("base remota en blanco no lo apaga")
        << "RemoteDBUri" << QVariant(QStringLiteral("   ")) << "DoRemoteServer" << QVariant(true);
    QTest::newRow("clave remota recortada") << "ClaveRemoteDB" << QVariant(QStringLiteral("  clave \t"))
                                            << "ClaveRemoteDB" << QVariant(QStringLiteral("clave"));
    QTest::newRow("DBSyntax recortado") << "DBSyntax" << QVariant(QStringLiteral(" SEQ ")) << "DBSyntax"
                                        << QVariant(QStringLiteral("SEQ"));
    // The year is kept in 16 bits, so a larger number wraps: 70000 - 65536 = 4464.
    QTest::newRow("año de 16 bits") << "AnioActual" << QVariant(70000) << "AnioActual" << QVariant(70000 & 0xFFFF);
}

void TestGlobales::lecturaAjustaValores() {
    QFETCH(QString, valor);
    QFETCH(QVariant, guardado);
    QFETCH(QString, propiedad);
    QFETCH(QVariant, esperado);
    QVERIFY(guardaMaquina([&](Registry& r) {
        // Written first in all rows so that the two RemoteDBUri rows have something to switch off
        // or keep. The other rows do not look at it.
        r.writeBool(QStringLiteral("DoRemoteServer"), true);
        // The rows store either an int or a text, so everything that is not an int is written as a
        // string.
        if (guardado.typeId() == QMetaType::Int)
            r.writeInteger(valor, guardado.toInt());
        else
            r.writeString(valor, guardado.toString());
    }));
    TdmGlobales g;
    // Taken right after the constructor has read the store. A property name that is not listed
    // gives an invalid QVariant and fails the comparison, so a new row for another property needs
    // an entry here. AnioActual is widened to int to match the expected value.
    const QHash<QString, QVariant> propiedades = {
        {QStringLiteral("RangoDias"), g.RangoDias()},
        {QStringLiteral("AparienciaVcl"), g.AparienciaVcl()},
        {QStringLiteral("DoRemoteServer"), g.DoRemoteServer},
        {QStringLiteral("ClaveRemoteDB"), g.ClaveRemoteDB},
        {QStringLiteral("DBSyntax"), g.DBSyntax},
        {QStringLiteral("AnioActual"), int(g.AnioActual)},
    };
    QCOMPARE(propiedades.value(propiedad), esperado);
}

// Three places hold the user id: the store, UserId in memory and RegUserId, which follows the
// store. A plain save must leave the stored ids alone; only SaveRegistry(true) writes them and
// moves RegUserId from 5 to 99.
void TestGlobales::idsDeUsuarioSoloConSaveUsr() {
    QVERIFY(guardaMaquina([](Registry& r) {
        r.writeInteger(QStringLiteral("UserId"), 5);
        r.writeInteger(QStringLiteral("UserIdQorvix"), 10006);
    }));
    TdmGlobales g;
    QCOMPARE(g.RegUserId, 5);
    // Changes memory only, so until the save with true the module's ids and the stored ids differ.
    g.UserId = 99;
    g.UserIdQorvix = 10099;

    g.SaveRegistry(false);
    {
        Registry r(RegistryRoot::LocalMachine);
        QVERIFY(r.openKeyReadOnly(kQbxRegistryKey));
        QCOMPARE(r.readInteger(QStringLiteral("UserId")), 5);
        QCOMPARE(r.readInteger(QStringLiteral("UserIdQorvix")), 10006);
    }
    // RegUserId must not pick up the 99 from memory, since the save above did not write it.
    QCOMPARE(g.RegUserId, 5);

    g.SaveRegistry(true);
    Registry r(RegistryRoot::LocalMachine);
    QVERIFY(r.openKeyReadOnly(kQbxRegistryKey));
    QCOMPARE(r.readInteger(QStringLiteral("UserId")), 99);
    QCOMPARE(r.readInteger(QStringLiteral("UserIdQorvix")), 10099);
    QCOMPARE(g.RegUserId, 99);
}

void TestGlobales::ambitoMaquinaSinPermisoNoEscribeNada_data() {
    QTest::addColumn<QString>("como");
    QTest::newRow("carpeta que no se puede crear") << QStringLiteral("imposible");
    QTest::newRow("almacen que no se puede bloquear") << QStringLiteral("bloqueado");
    QTest::newRow("carpeta de solo lectura") << QStringLiteral("soloLectura");
}

// Checks that a module that cannot write the machine store still starts, leaves the store exactly
// as it was and shows no error. The store is compared byte by byte, since comparing values would
// miss a rewrite with the same content.
void TestGlobales::ambitoMaquinaSinPermisoNoEscribeNada() {
    QFETCH(QString, como);
    const bool carpetaImposible = como == QLatin1String("imposible");
    QByteArray antes;
    QStringList archivosAntes;
    if (carpetaImposible) {
        // A folder below a plain file can be made by nobody, whoever runs the test.
        QFile archivo(m_dir->path() + QStringLiteral("/archivo"));
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.close();
        // Replaces the folder set by init(). This must happen before the module is built below, so
        // that both its reading and its saving meet the impossible path.
        qputenv("QBX_MACHINE_DIR", QFile::encodeName(archivo.fileName() + QStringLiteral("/maquina")));
    } else {
        // The permission bits do not hold back the superuser, so the write would succeed and the
        // test would fail for a reason that is not the module's.
        if (como == QLatin1String("soloLectura") && ::geteuid() == 0)
            QSKIP("the superuser writes into read-only folders; the locked store stands for it");
        QVERIFY(guardaMaquina([](Registry& r) { r.writeString(QStringLiteral("UserName"), QStringLiteral("ana")); }));
        // The result is dropped. The call comes before the list of files is taken, so any file it
        // makes is already counted in archivosAntes and does not look like something the module
        // created.
        protectSecret(QStringLiteral("clave ya hecha"));
        QFile almacen(almacenMaquina());
        QVERIFY(almacen.open(QIODevice::ReadOnly));
        antes = almacen.readAll();
        almacen.close();
        // Lists files only. The folder made below in place of the lock file is therefore not seen
        // as a difference at the end.
        archivosAntes = QDir(carpetaMaquina()).entryList(QDir::Files);
        if (como == QLatin1String("bloqueado")) {
            // A folder where the store's lock file goes: no process, root included, can lock it.
            QVERIFY(QDir().mkpath(almacenMaquina() + QStringLiteral(".lock/ocupado")));
        } else {
            // The file and its folder both lose the write permission. A read-only file in a
            // writable folder could still be replaced by a new one under the same name.
            QVERIFY(almacen.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            QVERIFY(QFile::setPermissions(carpetaMaquina(), QFile::ReadOwner | QFile::ExeOwner));
        }
    }

    {
        TdmGlobales g;
        // The module needs an installation id to work with even when it has nowhere to store it.
        QVERIFY(!g.IdInstalacion.isEmpty());
        g.UserName = QStringLiteral("otro");
        g.ClaveRemoteDB = QStringLiteral("secreta");
        // With true the user ids are included, so the widest save is tried here, and the
        // destructor tries again when the block ends. Both must fail quietly.
        g.SaveRegistry(true);
    }

    if (carpetaImposible) {
        QVERIFY(!QFileInfo::exists(almacenMaquina()));
        QVERIFY(!QFileInfo::exists(workstationKeyFile()));
    } else {
        // Gives the folder its write permission back so that cleanup() can delete it. On the
        // locked case this changes nothing that the comparisons look at.
        QFile::setPermissions(carpetaMaquina(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile almacen(almacenMaquina());
        QVERIFY(almacen.open(QIODevice::ReadOnly));
        QCOMPARE(almacen.readAll(), antes);
        QCOMPARE(QDir(carpetaMaquina()).entryList(QDir::Files), archivosAntes);
    }
    QVERIFY2(m_guion->shown().isEmpty(), "a store that cannot be written is not an error to show");
}

// A value of the wrong type stops the reading midway. The module then holds a mix of stored values
// and defaults, and a save that wrote them all would replace good settings with defaults. The test
// checks memory first and then the store after the module has ended.
void TestGlobales::lecturaInterrumpidaNoPierdeAjustesGuardados() {
    QVERIFY(guardaMaquina([](Registry& r) {
        r.writeString(QStringLiteral("UserName"), QStringLiteral("ana"));
        r.writeString(QStringLiteral("RemoteDBUri"), QStringLiteral("http://10.0.0.2:8080/"));
        r.writeBool(QStringLiteral("DoRemoteServer"), true);
        r.writeString(QStringLiteral("PorcFlete"), QStringLiteral("diez")); // a Double stored as text
        r.writeInteger(QStringLiteral("DiasRespaldo"), 99);
        r.writeBool(QStringLiteral("NotifAct"), true);
    }));
    {
        TdmGlobales g;
        const QList<qbx::MensajeMostrado> mostrados = m_guion->shown();
        // One box and no more: the reading ends at the first bad value instead of going on and
        // complaining about each setting.
        QCOMPARE(mostrados.size(), 1);
        QCOMPARE(mostrados.at(0).titulo, QStringLiteral("ERROR"));
        QCOMPARE(mostrados.at(0).icono, QMessageBox::Critical);
        QVERIFY(mostrados.at(0).texto.contains(QStringLiteral("PorcFlete")));
        QCOMPARE(g.UserName, QStringLiteral("ana")); // read before the bad value
        // The text could not be read as a number, so the default of 10 stays in memory.
        QCOMPARE(g.PorcFlete, 10.0);
        QCOMPARE(g.DiasRespaldo, 7); // not read after it
        QVERIFY2(g.DoRemoteServer, "the rules after the reading are skipped when it stops early");
        // Differs from both the stored value and the default, so the save has to recognise it as a
        // real change even though the reading was cut short.
        g.NotifAct = false; // changed by the user during the run
    }
    // The run's save keeps what the store held for the settings it never read, and writes what the
    // user changed.
    Registry r(RegistryRoot::LocalMachine);
    QVERIFY(r.openKeyReadOnly(kQbxRegistryKey));
    // In memory this was the default 7. Finding 99 shows that the save did not write the setting
    // it had not read.
    QCOMPARE(r.readInteger(QStringLiteral("DiasRespaldo")), 99);
    // The text diez is still there. Had the save written the 10.0 from memory, the type would no
    // longer be String.
    QCOMPARE(r.getDataType(QStringLiteral("PorcFlete")), RegistryDataType::String);
    QCOMPARE(r.readBool(QStringLiteral("NotifAct")), false);
    QCOMPARE(r.readString(QStringLiteral("UserName")), QStringLiteral("ana"));
}

// The first module makes the id and stores it, and the second, over the same store, must read the
// same one. The first has to be destroyed before the second is built, hence the inner block.
void TestGlobales::idInstalacionSeConserva() {
    QString primera;
    {
        TdmGlobales g;
        primera = g.IdInstalacion;
    }
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(primera).hasMatch());
    TdmGlobales g;
    QCOMPARE(g.IdInstalacion, primera);
    // The session id is a different value from the installation id, so the two cannot be used in
    // place of each other.
    QVERIFY(g.IdSession != primera);
}

// The service addresses come from ServidorQORVA and ServidorQORVA2, in that order. The slash at
// the end of the first one must not be doubled when the path is added.
void TestGlobales::servidoresDelServicioSonDeLaInstalacion() {
    QVERIFY(guardaMaquina([](Registry& r) {
        r.writeString(QStringLiteral("ServidorQORVA"), QStringLiteral("https://uno.example/"));
        r.writeString(QStringLiteral("ServidorQORVA2"), QStringLiteral("https://dos.example"));
        // A stored ServerUri has no effect: the address in use is the first of the list, as the
        // last check shows.
        r.writeString(QStringLiteral("ServerUri"), QStringLiteral("https://otro.example"));
    }));
    TdmGlobales g;
    QCOMPARE(g.ServidoresQORVA(), (QStringList{QStringLiteral("https://uno.example/QORVA/xdata/QBX"),
                                               QStringLiteral("https://dos.example/QORVA/xdata/QBX")}));
    QCOMPARE(g.ServerUri(), g.ServidoresQORVA().first());
}

// With no second server stored, its address is made from the first by adding a 2 to the first part
// of the host name. So api.qorva.example gives api2.qorva.example, and the port and the path are
// kept.
void TestGlobales::servidorAlternoSinAjuste_data() {
    QTest::addColumn<QString>("primario");
    QTest::addColumn<QString>("alterno");
    QTest::newRow("dominio") << "https://api.qorva.example"
                             << "https://api2.qorva.example/QORVA/xdata/QBX";
    QTest::newRow("con puerto") << "https://api.qorva.example:8443/"
                                << "https://api2.qorva.example:8443/QORVA/xdata/QBX";
    // A host without dots takes the 2 at its end, giving localhost2.
    QTest::newRow("sin dominio") << "https://localhost"
                                 << "https://localhost2/QORVA/xdata/QBX";
    // Without a first server there is nothing to derive from, and no address must be made up from
    // the path alone.
    QTest::newRow("sin primario") << ""
                                  << "";
    QTest::newRow("nombre de host") << "api.qorva.example"
                                    << "https://api2.qorva.example/QORVA/xdata/QBX";
}

void TestGlobales::servidorAlternoSinAjuste() {
    QFETCH(QString, primario);
    QFETCH(QString, alterno);
    QVERIFY(guardaMaquina([&](Registry& r) {
        r.writeString(QStringLiteral("ServidorQORVA"), primario);
        // Stored as empty, not left out, so the row also shows that an empty second server counts
        // as not given.
        r.writeString(QStringLiteral("ServidorQORVA2"), QString());
    }));
    TdmGlobales g;
    // value(1) gives an empty string when the list is shorter than two, which is what the row
    // without a first server expects.
    QCOMPARE(g.ServidoresQORVA().value(1), alterno);
}

// The installation may name a server by its host alone or by a whole address; a host alone once
// gave an address without a scheme, on which every request failed.
void TestGlobales::servidoresPorNombreODireccion_data() {
    QTest::addColumn<QString>("ajuste");
    QTest::addColumn<QString>("direccion");
    QTest::newRow("nombre de host") << "api.qorva.example"
                                    << "https://api.qorva.example/QORVA/xdata/QBX";
    // The text before the colon has the form of a URL scheme, so the host could be taken for one
    // if the text were parsed as it stands. The result must have https in front and keep 8443 as
    // the port.
    QTest::newRow("host y puerto") << "api.qorva.example:8443"
                                   << "https://api.qorva.example:8443/QORVA/xdata/QBX";
    // A scheme that is given is respected: http is not turned into https.
    QTest::newRow("dirección http") << "http://127.0.0.1:8080"
                                    << "http://127.0.0.1:8080/QORVA/xdata/QBX";
    // An address that already ends in the service path does not get it a second time, and its
    // closing slash is dropped.
    QTest::newRow("dirección con la ruta") << "https://api.qorva.example/QORVA/xdata/QBX/"
                                           << "https://api.qorva.example/QORVA/xdata/QBX";
    QTest::newRow("espacios") << "  api.qorva.example/  "
                              << "https://api.qorva.example/QORVA/xdata/QBX";
}

void TestGlobales::servidoresPorNombreODireccion() {
    QFETCH(QString, ajuste);
    QFETCH(QString, direccion);
    QVERIFY(guardaMaquina([&](Registry& r) {
        r.writeString(QStringLiteral("ServidorQORVA"), ajuste);
        // The same text goes into both settings, so the rules are checked for each server, and two
        // equal addresses stay as two entries.
        r.writeString(QStringLiteral("ServidorQORVA2"), ajuste);
    }));
    TdmGlobales g;
    QCOMPARE(g.ServidoresQORVA(), (QStringList{direccion, direccion}));
    QCOMPARE(g.ServerUri(), direccion);
}

void TestGlobales::registroDetallado_data() {
    QTest::addColumn<bool>("detallado");
    QTest::newRow("con registro detallado") << true;
    QTest::newRow("sin registro detallado") << false;
}

void TestGlobales::registroDetallado() {
    QFETCH(bool, detallado);
    const QString carpeta =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/QORVA_Logs");
    // The documents folder is below the test's home, which outlasts a row. Without this removal
    // the folder left by the detailed row would make the last check fail on the row without a log.
    QDir(carpeta).removeRecursively();
    QVERIFY(guardaMaquina([detallado](Registry& r) { r.writeBool(QStringLiteral("LogDetallado"), detallado); }));
    {
        TdmGlobales g;
        if (detallado) {
            const QString archivo = detailedLogFile();
            QVERIFY(archivo.startsWith(carpeta + QLatin1Char('/')));
            // The name carries a date of eight digits and a time of six, as in
            // ArchivoLog20240131_093000.csl.
            QVERIFY(QRegularExpression(QStringLiteral("/ArchivoLog\\d{8}_\\d{6}\\.csl$")).match(archivo).hasMatch());
        } else {
            QVERIFY(detailedLogFile().isEmpty());
        }
    }
    QVERIFY2(detailedLogFile().isEmpty(), "the module's end closes the log");
    // With the detailed log off, not even its folder may be created.
    QCOMPARE(QFileInfo::exists(carpeta), detallado);
}

void TestGlobales::fechasPorUsuario_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("almacen");
    QTest::addColumn<double>("esperado");
    const double h = hoy();
    // The two dates differ only when the user key is missing altogether: the reference tables then
    // count as of today, the backup as day 0. With the key present, both give today for a missing
    // or zero value and 0 for an unreadable one.
    QTest::newRow("tablas: sin clave") << "TablasRef"
                                       << "sin clave" << h;
    QTest::newRow("tablas: sin valor") << "TablasRef"
                                       << "sin valor" << h;
    QTest::newRow("tablas: cero") << "TablasRef"
                                  << "0" << h;
    QTest::newRow("tablas: un día") << "TablasRef"
                                    << "45000" << 45000.0;
    QTest::newRow("tablas: ilegible") << "TablasRef"
                                      << "texto" << 0.0;
    QTest::newRow("respaldo: sin clave") << "AutoBackup"
                                         << "sin clave" << 0.0;
    QTest::newRow("respaldo: sin valor") << "AutoBackup"
                                         << "sin valor" << h;
    QTest::newRow("respaldo: cero") << "AutoBackup"
                                    << "0" << h;
    QTest::newRow("respaldo: un día") << "AutoBackup"
                                      << "45000" << 45000.0;
    QTest::newRow("respaldo: ilegible") << "AutoBackup"
                                        << "texto" << 0.0;
}

void TestGlobales::fechasPorUsuario() {
    QFETCH(QString, valor);
    QFETCH(QString, almacen);
    QFETCH(double, esperado);
    TdmGlobales g;
    // Removed after the module is built, so that nothing its constructor may have stored takes
    // away the case without a key.
    QFile::remove(Registry::storeFilePath(RegistryRoot::CurrentUser));
    if (almacen != QLatin1StringView("sin clave")) {
        QVERIFY(guardaMaquina(
            [&](Registry& r) {
                // Writing some other value creates the key while the date stays missing, which is
                // a different case from having no key.
                if (almacen == QLatin1StringView("sin valor"))
                    r.writeString(QStringLiteral("GridOtro"), QStringLiteral("x"));
                else if (almacen == QLatin1StringView("texto"))
                    r.writeString(valor, QStringLiteral("ayer"));
                else
                    r.writeInteger(valor, almacen.toInt());
            },
            RegistryRoot::CurrentUser));
    }
    const double fecha =
        valor == QLatin1StringView("TablasRef") ? g.ObtieneFechaTablasRef() : g.ObtieneFechaAutoBackup();
    QCOMPARE(fecha, esperado);

    // What is saved is the whole day.
    if (valor == QLatin1StringView("TablasRef")) {
        // The fraction is the time of day, 0.75 being 18:00. It is cut off and not rounded, so
        // 45123.75 comes back as 45123 and not 45124.
        g.GuardaFechaTablasRef(45123.75);
        QCOMPARE(g.ObtieneFechaTablasRef(), 45123.0);
    } else {
        g.GuardaFechaAutoBackup(45123.75);
        QCOMPARE(g.ObtieneFechaAutoBackup(), 45123.0);
    }
}

// LimpiaRegistro removes the values whose names begin with Grid and the subkeys of the known
// lists. MiGrid has the word in the middle and lvOtra is not a known list, so both must survive.
void TestGlobales::valoresDeTextoPorUsuarioYLimpieza() {
    TdmGlobales g;
    QCOMPARE(g.ObtieneValorStrRegistro(QStringLiteral("GridItems")), QString());
    g.GuardaValorStrRegistro(QStringLiteral("GridItems"), QStringLiteral("col1;col2"));
    g.GuardaValorStrRegistro(QStringLiteral("GridTitulos"), QStringLiteral("a"));
    g.GuardaValorStrRegistro(QStringLiteral("MiGrid"), QStringLiteral("b"));
    QCOMPARE(g.ObtieneValorStrRegistro(QStringLiteral("GridItems")), QStringLiteral("col1;col2"));
    QVERIFY(guardaMaquina(
        [](Registry& r) {
            for (const char* lista : {"lvDeclaraciones", "lvDecValor", "lvManifiestos", "lvOtra"}) {
                QVERIFY(r.openKey(QLatin1StringView(lista), true));
                r.writeInteger(QStringLiteral("Ancho"), 100);
                // Goes back to the main key before the next list. Otherwise each list would be
                // created inside the previous one and not beside it.
                QVERIFY(r.openKey(kQbxRegistryKey, false));
            }
        },
        RegistryRoot::CurrentUser));

    g.LimpiaRegistro();

    Registry r(RegistryRoot::CurrentUser);
    QVERIFY(r.openKeyReadOnly(kQbxRegistryKey));
    QVERIFY(!r.valueExists(QStringLiteral("GridItems")));
    QVERIFY(!r.valueExists(QStringLiteral("GridTitulos")));
    QVERIFY(r.valueExists(QStringLiteral("MiGrid")));
    QCOMPARE(r.getKeyNames(), QStringList{QStringLiteral("lvOtra")});
}

// One fake window supplies the layout to save and a second, with untouched fields, receives it. A
// value found in the second can therefore only have come through the store.
void TestGlobales::disposicionDeLaVentanaPrincipal() {
    VentanaFalsa guardada;
    VentanaFalsa leida;
    TdmGlobales g;
    guardada.altura = 180;
    guardada.expandir = true;
    guardada.paginaHerramientas = 1;
    guardada.paginaDeclaraciones = 2;
    g.setVentanaPrincipal(&guardada);
    g.SaveMainFormLayOut();

    // A collapsed panel keeps the height it had when it was open.
    guardada.colapsada = true;
    guardada.altura = 40;
    // The second save has a height of 40 with the panel collapsed. The state must be stored but
    // not the height, so 180 is still read back below.
    g.SaveMainFormLayOut();

    g.setVentanaPrincipal(&leida);
    g.LeeMainFormLayOut();
    QCOMPARE(leida.colapsada, true);
    QCOMPARE(leida.altura, 180);
    QCOMPARE(leida.expandir, true);
    QCOMPARE(g.FullExpandDoc, true);
    QCOMPARE(g.ActivePage, 1);
    QCOMPARE(g.ActivePageDec, 2);

    // Without a stored layout the defaults stand.
    QFile::remove(Registry::storeFilePath(RegistryRoot::CurrentUser));
    g.LeeMainFormLayOut();
    // -1 means that no tools page was stored, which stays apart from 0, the first page. The page
    // of the declarations simply falls back to 0.
    QCOMPARE(g.ActivePage, -1);
    QCOMPARE(g.ActivePageDec, 0);
    QCOMPARE(g.FullExpandDoc, false);
}

void TestGlobales::setupMainForm_data() {
    QTest::addColumn<bool>("tabDec");
    QTest::addColumn<bool>("tabMan");
    QTest::addColumn<int>("paginaActiva");
    QTest::addColumn<QStringList>("llamadas");

    // These two calls close the sequence in every row, whatever is visible, so the tool bar and
    // the form are set up after the page has been chosen.
    const QStringList barra{QStringLiteral("barra"), QStringLiteral("forma")};
    QTest::newRow("declaraciones") << true << true << 0
                                   << QStringList{"item0=1", "item1=1", "modulos=1", "declaraciones"} + barra;
    QTest::newRow("manifiestos") << true << true << 1
                                 << QStringList{"item0=1", "item1=1", "modulos=1", "manifiestos"} + barra;
    // The page that was active belongs to a hidden tab, so the visible one is opened instead. The
    // next row is the same case the other way round.
    QTest::newRow("manifiestos ocultos") << true << false << 1
                                         << QStringList{"item0=1", "item1=0", "modulos=1", "declaraciones"} + barra;
    QTest::newRow("declaraciones ocultas")
        << false << true << 0 << QStringList{"item0=0", "item1=1", "modulos=1", "manifiestos"} + barra;
    // With both tabs hidden no page is clicked, although the saved page is 1.
    QTest::newRow("ambos ocultos") << false << false << 1 << QStringList{"item0=0", "item1=0", "modulos=1"} + barra;
}

void TestGlobales::setupMainForm() {
    QFETCH(bool, tabDec);
    QFETCH(bool, tabMan);
    QFETCH(int, paginaActiva);
    QFETCH(QStringList, llamadas);
    VentanaFalsa ventana;
    TdmGlobales g;
    g.setVentanaPrincipal(&ventana);
    g.UseTabDec = tabDec;
    g.UseTabMan = tabMan;
    g.btnModulosVisible = true;
    g.ActivePage = paginaActiva;
    // With false the stored layout is not read, so the ActivePage set above decides which page
    // opens.
    g.SetupMainForm(false);
    QCOMPARE(ventana.llamadas, llamadas);

    // With the layout read first, the saved page of the declarations pager is selected too.
    QVERIFY(guardaMaquina(
        [paginaActiva](Registry& r) {
            r.writeInteger(QStringLiteral("ActivePage"), paginaActiva);
            r.writeInteger(QStringLiteral("ActivePageDec"), 2);
        },
        RegistryRoot::CurrentUser));
    ventana.llamadas.clear();
    g.SetupMainForm(true);
    // The saved page is restored whenever the declarations tab is visible, even if the manifests
    // page is the one that opens. With the tab hidden, neither the page nor its change event may
    // be touched.
    QCOMPARE(ventana.llamadas.contains(QStringLiteral("paginaDec=2")), tabDec);
    QCOMPARE(ventana.llamadas.contains(QStringLiteral("cambioDec")), tabDec);
    QCOMPARE(ventana.llamadas.mid(ventana.llamadas.size() - 2), QStringList({"barra", "forma"}));
}

// A renewal falls on each call number 301 and the count starts again: 301 gives one, 602 two, and
// 3600 gives eleven, since 11 x 301 = 3311 and 12 x 301 = 3612. The passwords are forgotten on
// call 3601, when the count first passes 3600.
void TestGlobales::contadoresDeSesion_data() {
    QTest::addColumn<int>("segundos");
    QTest::addColumn<int>("renovaciones");
    QTest::addColumn<bool>("clavesOlvidadas");
    QTest::newRow("300 segundos") << 300 << 0 << false;
    QTest::newRow("301 segundos") << 301 << 1 << false;
    QTest::newRow("602 segundos") << 602 << 2 << false;
    QTest::newRow("3600 segundos") << 3600 << 11 << false;
    QTest::newRow("3601 segundos") << 3601 << 11 << true;
}

void TestGlobales::contadoresDeSesion() {
    QFETCH(int, segundos);
    QFETCH(int, renovaciones);
    QFETCH(bool, clavesOlvidadas);
    SesionFalsa sesion;
    TdmGlobales g;
    g.setSesionServicio(&sesion);
    // The test plays the seconds itself by calling UpdatePassCount, so a real tick must not add to
    // the count.
    g.Timer1->stop();
    g.PassDuxel = QStringLiteral("clave-aduana");
    g.PassQorvix = QStringLiteral("clave-servicio");
    for (int i = 0; i < segundos; ++i)
        g.UpdatePassCount();
    QCOMPARE(sesion.renovaciones, renovaciones);
    QCOMPARE(g.PassDuxel.isEmpty(), clavesOlvidadas);
    QCOMPARE(g.PassQorvix.isEmpty(), clavesOlvidadas);

    // Opening the login dialog restarts both periods.
    g.ResetPassCount();
    for (int i = 0; i < 300; ++i)
        g.UpdatePassCount();
    QCOMPARE(sesion.renovaciones, renovaciones);

    // The one-second timer drives the counters.
    const int antes = g.FPassTimeCount;
    // The timeout signal of QTimer is private and cannot be emitted from outside, but it can be
    // invoked by name. The stopped timer need not be started, and the test does not wait a second.
    QMetaObject::invokeMethod(g.Timer1, "timeout");
    QCOMPARE(g.FPassTimeCount, antes + 1);
}

// The list keeps duplicates and their order. Removing an id takes out only its first occurrence,
// so 5, 7, 5 becomes 7, 5, and removing an id that is not there does nothing.
void TestGlobales::listaDeHilos() {
    TdmGlobales g;
    g.AgregaThreadId(5);
    g.AgregaThreadId(7);
    g.AgregaThreadId(5);
    g.EliminaThreadId(9);
    QCOMPARE(g.ThreadIds(), (QList<quint32>{5, 7, 5}));
    g.EliminaThreadId(5);
    QCOMPARE(g.ThreadIds(), (QList<quint32>{7, 5}));
    g.LimpiaThreadIds();
    QVERIFY(g.ThreadIds().isEmpty());

    // Request threads add and remove themselves at the same time.
    std::vector<std::thread> hilos;
    for (quint32 t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads are already
        // running. The ids of the threads do not overlap: thread 0 uses 0 to 499 and thread 3 uses
        // 3000 to 3499.
        hilos.emplace_back([&g, t] {
            for (quint32 i = 0; i < 500; ++i) {
                g.AgregaThreadId(t * 1000 + i);
                if (i % 2)
                    g.EliminaThreadId(t * 1000 + i);
            }
        });
    }
    // All threads must have ended before the list is counted, and destroying a std::thread that
    // was not joined would end the program.
    for (std::thread& hilo : hilos)
        hilo.join();
    // Each thread adds 500 ids and removes the 250 odd ones, which leaves 1000 in all. A lost
    // addition or removal would change the total.
    QCOMPARE(g.ThreadIds().size(), 4 * 250);
}

void TestGlobales::versionDelPrograma_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint64>("version");
    QTest::newRow("cuatro partes") << "2.0.1.5" << qint64(2015);
    QTest::newRow("versión de depuración") << "2.0.1.5D" << qint64(2015);
    QTest::newRow("ilegible") << "2.0 beta" << qint64(0);
    QTest::newRow("vacía no cambia nada") << "" << qint64(77);
}

void TestGlobales::versionDelPrograma() {
    QFETCH(QString, texto);
    QFETCH(qint64, version);
    TdmGlobales g;
    // A value that no conversion here gives, so an empty text that changes nothing can be told
    // from an unreadable one that sets 0.
    g.AppVersion = 77;
    g.SetAppVersion(texto);
    QCOMPARE(g.AppVersion, version);
}

void TestGlobales::reglasTomanAjustesYCatalogo() {
    TdmGlobales g;
    CatalogoFalso catalogo;
    g.setCatalogoReglas(&catalogo);
    g.UserId = 1234;
    g.Rtn = QStringLiteral("08011999000001");
    const TDatMan manifiesto;
    const std::optional<TDatDec> declaracion = g.CreaDecdeMan(&manifiesto, QStringLiteral("4000"));
    // Checks the optional first and the Caratula pointer second, because the comparisons below go
    // through both.
    QVERIFY(declaracion && declaracion->Caratula);
    QCOMPARE(declaracion->Caratula->idDeclarante, 1234);
    QCOMPARE(declaracion->Caratula->rucEmpresa, g.Rtn);

    // The tax boxes come from the catalog, asked with the declaration's transport mode.
    QStringList medios;
    g.setTipoMan(QStringLiteral("M"));
    catalogo.casilla = [&medios](const QString& concepto, const QString&, int, const QString& medio) {
        medios << medio;
        // Gives DAI a lower box code than the other concept. The list below starts with ISV, and
        // the final check expects DAI in front after the call.
        return concepto == QLatin1StringView("DAI") ? QStringLiteral("020") : QStringLiteral("021");
    };
    QList<TTribDec> tributos(2);
    tributos[0].concepto = QStringLiteral("ISV");
    tributos[0].tipoObligacion = QStringLiteral("P");
    tributos[0].importe = 15.0;
    tributos[1].concepto = QStringLiteral("DAI");
    tributos[1].tipoObligacion = QStringLiteral("P");
    tributos[1].importe = 5.0;
    // The total of 20.0 equals the sum of the two amounts, 15.0 and 5.0.
    g.RodendeaValoresTributos(tributos, 20.0);
    // Needed for the next check to mean anything: with no lookup at all, both of its numbers would
    // be 0 and it would pass.
    QVERIFY(!medios.isEmpty());
    QCOMPARE(medios.count(QStringLiteral("M")), medios.size());
    QCOMPARE(tributos.at(0).concepto, QStringLiteral("DAI"));
}

void TestGlobales::alTerminarEsperaLaTareaEnCurso() {
    auto g = std::make_unique<TdmGlobales>();
    // The callback below needs this pointer, because unique_ptr::reset() clears g before it runs
    // the destructor.
    TdmGlobales* globales = g.get();
    globales->TaskActive = true;
    bool terminada = false;
    // The task hands its end to this thread, as background tasks do.
    QTimer::singleShot(30, [&] {
        // Runs on the same thread that is inside the destructor, so it can only happen if the
        // module goes on handling events while it waits. A wait that simply blocked would keep the
        // task from ever reporting its end.
        terminada = true;
        globales->TaskActive = false;
    });
    g.reset();
    QVERIFY2(terminada, "the module's end waited for the task");
}

void TestGlobales::alTerminarNoEsperaSinFinUnaTareaColgada() {
    auto g = std::make_unique<TdmGlobales>();
    // Nothing clears TaskActive in this test, so only this limit ends the wait. It is set to 50 ms
    // to keep the test short.
    g->LimiteEsperaMs = 50;
    g->TaskActive = true;
    // Does more than silence the message: the test fails if the critical message does not appear,
    // so giving up on the task has to leave a trace in the log.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("no terminó a tiempo")));
    g.reset();
}

void TestGlobales::ordenAlTerminar() {
    QStringList pasos;
    SesionFalsa sesion;
    auto g = std::make_unique<TdmGlobales>();
    // Opens the store anew on each call, so it tells what is saved at that moment. It is false
    // while the key is missing or the name is not yet stored.
    const auto guardado = [] {
        Registry r(RegistryRoot::LocalMachine);
        return r.openKeyReadOnly(kQbxRegistryKey) &&
               r.readString(QStringLiteral("UserName")) == QLatin1StringView("ana");
    };
    sesion.alCerrar = [&] { pasos << (guardado() ? QStringLiteral("sesión tras guardar") : QStringLiteral("sesión")); };
    g->setSesionServicio(&sesion);
    // Leaves a thread id in the list, so the end is also run with a request that did not remove
    // itself.
    g->AgregaThreadId(3);
    g->UserName = QStringLiteral("ana");
    g.reset();
    // The session is closed once and before the new user name is in the store. If the settings
    // were saved first, the step would read as sesión tras guardar.
    QCOMPARE(pasos, (QStringList{QStringLiteral("sesión")}));
    QCOMPARE(sesion.cierres, 1);
    // The module clears the global pointer as it ends, so code that checks it finds null and not a
    // destroyed object.
    QVERIFY(dmGlobales == nullptr);
}

// Supplies main() with the application object that timers and message boxes need. The moc file is
// included after it because the class with Q_OBJECT is declared in a source file, and the
// generated code must see its full definition.
QTEST_MAIN(TestGlobales)
#include "test_globales.moc"
