// The customs queries without the window, on a real document database and catalog, against the
// loopback data service: the fields of each printout kind and the viewer that shows it, the DTNA
// run over the transport means, fetching a declaration or a manifest (a registration id typed with
// blanks around a stored one included), the manifest presentation, and the code download making
// the catalog again in place while the declaration store goes on using it.

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "dm_Referencias.h"
#include "editores_guion.h"
#include "escenario_simulado.h"
#include "frm_BuscaDecDuxel.h"
#include "frm_BuscaManDuxel.h"
#include "frm_Errores.h"
#include "frm_RegistroMan.h"
#include "frm_ReplicaTablas.h"
#include "frm_SelTablasReplicar.h"
#include "pluvexdec_fixture.h"
#include "qbx_consultas.h"
#include "qbx_listas.h"
#include "qbx_mensajes.h"
#include "qbx_rec_declaracion.h"
#include "qbx_rec_manifiesto.h"
#include "qbx_rec_respuestas.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

using namespace qbx::mainwindow;
using qbx::disponibilidad::TPaginaDec;
using qbx::ventana::TImpresoDuxel;
using qbx::ventana::TPaginaHerramientas;
using qbxtest::cajasDe;
using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

namespace {

const QString kIdRegistro = QStringLiteral("0801192400012");
const QString kRtnEmpresa = QStringLiteral("08011111654321");

// The modal steps of the printouts, scripted; the printouts shown are recorded.
struct DialogosGuion : qbx::ventana::IDialogosConsultas {
    bool aceptaClave = true;
    QStringList usuariosClave; // TempIdDuxel at each login
    // No value means the prompt was cancelled, while an empty string means it was accepted with
    // nothing typed. The two lead to different results, so they must not be merged.
    std::optional<QString> contenedores;
    int contenedoresPedidos = 0;
    // Consumed from the front, one per chooser. A value is the index of a transport means or
    // kTodosLosMedios. Once the list is empty the chooser answers as cancelled, which is what ends
    // the DTNA loop.
    QList<std::optional<int>> elecciones; // none left: cancel
    int eleccionesPedidas = 0;
    QList<TImpresoDuxel> visor, navegador;

    bool PideClaveDuxel(QWidget*) override {
        // The user is read at the moment of the login because it lives in the shared globals,
        // where a later step could change it.
        usuariosClave << qbxtest::globalesDePrueba().TempIdDuxel;
        return aceptaClave;
    }
    std::optional<QString> PideContenedores(QWidget*) override {
        ++contenedoresPedidos;
        return contenedores;
    }
    std::optional<int> EligeMedioTransporte(QWidget*, const TDatDec&) override {
        ++eleccionesPedidas;
        return elecciones.isEmpty() ? std::nullopt : elecciones.takeFirst();
    }
    void MuestraVisorPDF(QWidget*, const TImpresoDuxel& i) override { visor << i; }
    void MuestraNavegador(QWidget*, const TImpresoDuxel& i) override { navegador << i; }
};

// What the editors' layer was asked to open.
struct FabricaGuion : qbxtest::EditoresGuion {
    // One record serves the three editors, and the fields an editor does not receive keep their
    // defaults. The declaration and the manifest are held by value, so they can be examined after
    // the command has returned.
    struct Apertura {
        QString editor;
        int modo = 0;
        QString idRegistro;
        TDatDec dec;
        TDatMan man;
        std::optional<TRegistroMan> registro;
    };
    QList<Apertura> abiertos;
    bool confirmaPresentacion = true;
    QStringList preguntas;

    void AbreDeclaracionDuxel(QWidget*, const TDatDec& d, int modo, const QString& id) override {
        abiertos << Apertura{QStringLiteral("Declaracion"), modo, id, d, {}, {}};
    }
    void AbreManifiesto(QWidget*, const TDatMan& m, int modo, int, int, const QString&) override {
        abiertos << Apertura{QStringLiteral("Manifiesto"), modo, {}, {}, m, {}};
    }
    // This call carries no mode, so the kModoNuevo recorded here is the script's own and proves
    // nothing about the caller. Of the two registration records only the first is kept.
    TManifiestoGuardado AbreManifiestoImportado(QWidget*, const TDatMan& m, const QString&,
                                                const std::optional<TRegistroMan>& r,
                                                const std::optional<TRegistroMan>&) override {
        abiertos << Apertura{QStringLiteral("ManifiestoImportado"), qbx::ventana::kModoNuevo, {}, {}, m, r};
        return {};
    }
    bool ConfirmaPresentarManifiesto(QWidget*, const TDatMan&, int, int, const QString& m) override {
        preguntas << m;
        return confirmaPresentacion;
    }
};

// The program's catalog as the code download reaches it: made again in place.
struct CatalogoPrueba : qbx::ventana::ICatalogoPrograma {
    // Both pointers are borrowed from the test class, which sets them once in initTestCase().
    TdmReferencias* refs = nullptr;
    IAjustesReferencias* ajustes = nullptr;
    int recreaciones = 0;
    void RecreaCatalogo() override {
        ++recreaciones;
        // The same object is made again in place, so references to it held by the stores stay
        // valid.
        refs->Recrea();
    }
    IAjustesReferencias& AjustesCatalogo() override { return *ajustes; }
};

// Answers the lists and the queries as the main window would. Setting indicador stands for a list
// still loading, and herramientas decides whether a shared command works on declarations or on
// manifests. The button and quick view hooks do nothing because these tests do not look at them.
struct VentanaPrueba : IVentanaListas, qbx::ventana::IVentanaConsultas {
    TPaginaHerramientas herramientas = TPaginaHerramientas::Declaraciones;
    TPaginaDec pagina = TPaginaDec::DatDec;
    bool indicador = false;
    bool IndicadorActivo() const override { return indicador; }
    TPaginaHerramientas PaginaHerramientas() const override { return herramientas; }
    TPaginaDec PaginaDeclaraciones() const override { return pagina; }

    bool PaginaDatDecActiva() const override { return pagina == TPaginaDec::DatDec; }
    void HabilitaBotonesDeclaraciones(TItemListaDec*) override {}
    void HabilitaBotonesDeclaracionesVal(TItemListaDecVal*) override {}
    void HabilitaBotonesManifiestos(TItemListaMan*) override {}
    void CargaVistaRapidaDec(TItemListaDec*, bool) override {}
    void CargaVistaRapidaDecVal(TItemListaDecVal*, bool) override {}
    void CargaVistaRapidaMan(TItemListaMan*, bool) override {}
    void CargaVistaRapidaDti(TItemListaDti*, bool) override {}
    void LimpiaVistaRapida() override {}
};

TItemMedioTransporte medio(const QString& placa, const QString& contenedor) {
    TItemMedioTransporte m;
    m.SetmatriculaTransporte(placa);
    m.SetnroContenedor(contenedor);
    return m;
}

// The lines inside a plates or containers field.
QStringList lineasDe(const QString& campo) {
    // Undoes CodificaLineas: Base64 first, then UTF-8, then the separate lines.
    const QString texto = QString::fromUtf8(QByteArray::fromBase64(campo.toLatin1()));
    QStringList lineas = texto.split(QStringLiteral("\r\n"));
    // Each line, the last one included, must end in CR LF. If the final one is missing, the marker
    // makes the comparison fail with a readable reason instead of passing or losing a line.
    if (!texto.endsWith(QStringLiteral("\r\n")))
        return {QStringLiteral("<sin CR LF final>") + texto};
    // The final CR LF leaves an empty piece after the split: "A\r\nB\r\n" gives A, B and an empty
    // string, and only the last is dropped. An empty line that was really encoded survives.
    lineas.removeLast();
    return lineas;
}

} // namespace

// The catalog is made once for the whole run, while init() gives each data row a new service
// script, document database, stores and lists. A test stores what it needs, scripts the service
// and the dialogs, runs one command of TConsultas and then checks what was recorded and what the
// database holds.
class TestConsultas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void impresoPorTipo_data();
    void impresoPorTipo();
    void impresoSinSeguir_data();
    void impresoSinSeguir();
    void codificaLineas();
    void dtna_data();
    void dtna();
    void dtnaSinMedios();
    void buscaDeclaracion_data();
    void buscaDeclaracion();
    void buscaDeclaracionSinDatos_data();
    void buscaDeclaracionSinDatos();
    void buscaManifiesto_data();
    void buscaManifiesto();
    void presentaManifiesto_data();
    void presentaManifiesto();
    void descargaRecreaElCatalogo();
    void descargaSinDatos_data();
    void descargaSinDatos();

private:
    // Returns a new command object over the current fixture, so a test sets the globals, window
    // state and scripts it needs before running the command.
    qbx::ventana::TConsultas consultas();
    // A declaration stored and listed (selected), registered under kIdRegistro when asked.
    TItemListaDec* guardaDec(const QList<TItemMedioTransporte>& medios, bool registrada = true);
    // Returns null when the manifest or its registration could not be stored. The row belongs to
    // the lists.
    TItemListaMan* guardaMan(bool registrado);

    // Lives through all the tests. The connection in m_refs is declared later and is therefore
    // closed before the fixture goes.
    qbxtest::CatalogFixture m_cat;
    QString m_archivoCatalogo;
    std::unique_ptr<TdmReferencias> m_refs;

    std::unique_ptr<EscenarioSimulado> m_servicio;
    std::unique_ptr<qbx::MessageScript> m_cajas;
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<TdmPluvexDec> m_dec;
    std::unique_ptr<TdmPluvexMan> m_man;
    std::unique_ptr<TListasPrincipales> m_listas;
    std::unique_ptr<QTreeView> m_vistas[6];
    std::unique_ptr<QWidget> m_raiz;
    // The lists and the queries keep the address of this member, so it is reset by assignment and
    // never replaced.
    VentanaPrueba m_ventana;
    DialogosGuion m_dialogos;
    FabricaGuion m_fabrica;
    CatalogoPrueba m_catalogo;
    std::unique_ptr<qbx::servicio::TReplicaTablasQORVA> m_replica;
};

void TestConsultas::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    // No SQL scripts are given, so the catalog starts without reference data. The download test
    // counts on the office list being empty at first.
    m_archivoCatalogo = m_cat.createCatalog(QStringLiteral("ref.fdb"), {});
    m_refs = m_cat.open(m_archivoCatalogo);
    QVERIFY(m_refs->Conectada());
    m_catalogo.refs = m_refs.get();
    m_catalogo.ajustes = &m_cat.settings;
    // The replica asks for the catalog through a function, so the pointer is looked up at each
    // call instead of being stored.
    m_replica = std::make_unique<qbx::servicio::TReplicaTablasQORVA>([this] { return m_refs.get(); });
}

void TestConsultas::init() {
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // The globals outlive each test. Their timer is stopped so that it cannot fire inside the
    // event loops the modal dialogs run.
    g.Timer1->stop();
    m_servicio = std::make_unique<EscenarioSimulado>();
    // Both the list of servers and the current address point at the loopback service, so a change
    // of server would still stay there.
    g.setServidoresQORVA({m_servicio->Base()});
    g.setServerUri(m_servicio->Base());
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    // A customs user with a password of its own. The DTNA case that needs the service to supply
    // the password overrides both values.
    g.UserId = 512;
    g.PassDuxel = QStringLiteral("d");
    g.SiemprePedirClave = false;
    g.setvToken(QStringLiteral("T0"));
    g.UsePDFViewer = true;
    // These two are written by the commands under test. Left over from an earlier row, they could
    // make a later check pass by accident.
    g.Filtro1.clear();
    g.TempIdDuxel.clear();
    m_cajas = std::make_unique<qbx::MessageScript>();

    // Built from the bottom up: the database, then the stores over it and the shared catalog, then
    // the lists over the stores. cleanup() takes them down in the opposite order.
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    m_dec = std::make_unique<TdmPluvexDec>(*m_base->dat, *m_refs);
    m_man = std::make_unique<TdmPluvexMan>(*m_base->dat, *m_refs);
    // Run on each new database before the lists are built over the manifest store.
    m_man->ActualizaBaseDatos();
    EntornoListas e;
    e.globales = &g;
    e.dat = m_base->dat.get();
    e.referencias = m_refs.get();
    e.man = m_man.get();
    e.loginName = QStringLiteral("ana");
    m_listas = std::make_unique<TListasPrincipales>(e);
    m_listas->setVentana(&m_ventana);
    for (auto& v : m_vistas)
        v = std::make_unique<QTreeView>();
    // The first view is the declaration list; the test without a selected row clears the selection
    // there.
    m_listas->Conecta(m_vistas[0].get(), m_vistas[1].get(), m_vistas[2].get(), m_vistas[3].get(), m_vistas[4].get(),
                      m_vistas[5].get());
    m_raiz = std::make_unique<QWidget>();
    // Assigned after setVentana() on purpose or not, this keeps the same object and only returns
    // its page and loading flag to their defaults.
    m_ventana = VentanaPrueba();
    m_dialogos = DialogosGuion();
    m_fabrica.abiertos.clear();
    m_fabrica.preguntas.clear();
    m_fabrica.confirmaPresentacion = true;
    m_catalogo.recreaciones = 0;
}

// The lists go first because they refer to the views and the stores, and the database goes after
// the stores that use it. The root widget is left in place and replaced by the next init().
void TestConsultas::cleanup() {
    m_listas.reset();
    for (auto& v : m_vistas)
        v.reset();
    m_man.reset();
    m_dec.reset();
    m_base.reset();
    m_cajas.reset();
    m_servicio.reset();
}

qbx::ventana::TConsultas TestConsultas::consultas() {
    // Every pointer here is borrowed from the fixture, so the object returned must not be used
    // after cleanup().
    qbx::ventana::TEntornoConsultas e;
    e.Owner = m_raiz.get();
    e.Globales = &qbxtest::globalesDePrueba();
    e.Dat = m_base->dat.get();
    e.Dec = m_dec.get();
    e.Man = m_man.get();
    e.Refs = m_refs.get();
    e.Listas = m_listas.get();
    e.Editores = m_fabrica.Familias();
    e.Ventana = &m_ventana;
    e.Dialogos = &m_dialogos;
    e.Catalogo = &m_catalogo;
    e.Replica = m_replica.get();
    return qbx::ventana::TConsultas(e);
}

// Saves through the real store and adds the returned row to the lists, which take ownership of it.
// The raw pointer handed back is valid until cleanup(), and null means the save failed.
TItemListaDec* TestConsultas::guardaDec(const QList<TItemMedioTransporte>& medios, bool registrada) {
    TDatDec d = qbxtest::datDecCompleta(1, 0, 0, 0);
    d.MediosTransporte = medios;
    const std::optional<TItemListaDec> fila = m_dec->GuardaDeclaracion(d, QStringLiteral("0"), 0, 0);
    if (!fila)
        return nullptr;
    // The registration is written straight into the database after the save, and the row returned
    // by the store is not refreshed. A command that needs the id has to find it in the stored
    // declaration.
    if (registrada)
        m_base->ejecuta(QStringLiteral("UPDATE DATDEC SET IDREGISTRADA = '%1' WHERE ANIOID = %2 AND NROID = %3")
                            .arg(kIdRegistro)
                            .arg(fila->AnioId)
                            .arg(fila->NroId));
    return m_listas->AgregaItemDeclaracion(std::make_unique<TItemListaDec>(*fila), d, true, false);
}

// Saves a manifest and, when asked, adds a registration record of kind R to it. The presentation
// test later looks for a record of kind P beside it.
TItemListaMan* TestConsultas::guardaMan(bool registrado) {
    TDatMan m;
    m.SettipoManifiesto(QStringLiteral("MCA"));
    m.idDeclarante = 512; // the configured customs user: no login asked
    const std::optional<TItemListaMan> fila = m_man->GuardaManifiesto(m, QStringLiteral("0"), 0, 0);
    if (!fila)
        return nullptr;
    if (registrado &&
        !m_man->GuardaRegPresMan(fila->AnioId, fila->NroId, QStringLiteral("2026-01-02 10:00:00"), QStringLiteral("11"),
                                 QStringLiteral("MAN-REG-1"), QStringLiteral("REF"), QStringLiteral("registrado"),
                                 QString(), QStringLiteral("R"), QStringLiteral("0")))
        return nullptr;
    auto item = std::make_unique<TItemListaMan>(*fila);
    // The row was returned before the registration was saved, so its status is brought up to date
    // by hand: 1 when registered, 0 when not.
    item->Estatus = registrado ? 1 : 0; // as the list reads it
    return m_listas->AgregaItemManifesto(std::move(item), m, true);
}

// ---- printouts ----

void TestConsultas::impresoPorTipo_data() {
    // An index into the array of commands in the test body, so the two must change together.
    QTest::addColumn<int>("comando");
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("contenedores"); // typed at the release prompt
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("rtn");  // "impo", "empresa" or empty
    QTest::addColumn<QString>("asoc"); // likewise
    QTest::addColumn<bool>("regimen");
    QTest::addColumn<bool>("liquidacion");
    QTest::addColumn<QString>("contenedor");
    QTest::newRow("declaracion") << 0 << true << ""
                                 << "viewPrDec"
                                 << "empresa"
                                 << "" << true << false << "";
    QTest::newRow("declaracion sin motor PDF: navegador") << 0 << false << ""
                                                          << "viewPrDec"
                                                          << "empresa"
                                                          << "" << true << false << "";
    // The association printout leaves the RTN field empty and carries the tax number in its own
    // field. The viewer gets the importer's number and the browser, in the next row, the
    // company's.
    QTest::newRow("asociacion DVA") << 1 << true << ""
                                    << "viewPrDVal"
                                    << ""
                                    << "impo" << false << false << "";
    QTest::newRow("asociacion DVA en el navegador: RTN de la empresa") << 1 << false << ""
                                                                       << "viewPrDVal"
                                                                       << ""
                                                                       << "empresa" << false << false << "";
    QTest::newRow("boletin de pago") << 2 << true << ""
                                     << "viewPrLiq"
                                     << "impo"
                                     << "" << true << true << "";
    // Blanks alone count as no containers, so the release is printed whole.
    QTest::newRow("levante completo") << 3 << true << "   "
                                      << "viewPrAsm"
                                      << "impo"
                                      << "" << true << true << "";
    // With containers typed, another kind of report is asked for, and the blanks around the list
    // are removed: " CONT-1,CONT-2 " becomes "CONT-1,CONT-2".
    QTest::newRow("levante por contenedores") << 3 << false << " CONT-1,CONT-2 "
                                              << "viewPrAsmItem"
                                              << "impo"
                                              << "" << true << true << "CONT-1,CONT-2";
    QTest::newRow("movilizacion de carga") << 4 << true << ""
                                           << "viewPrSolMovMer"
                                           << "impo"
                                           << "" << true << true << "";
}

void TestConsultas::impresoPorTipo() {
    QFETCH(int, comando);
    QFETCH(bool, pdf);
    QFETCH(QString, contenedores);
    QFETCH(QString, tipo);
    QFETCH(QString, rtn);
    QFETCH(QString, asoc);
    QFETCH(bool, regimen);
    QFETCH(bool, liquidacion);
    QFETCH(QString, contenedor);
    TItemListaDec* fila = guardaDec({medio(QStringLiteral("PCA-1"), QStringLiteral("C1"))});
    QVERIFY(fila);
    // The expected values come from the declaration as it was stored, not from constants repeated
    // here.
    const std::optional<TDatDec> leida =
        m_dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, QStringLiteral("0"), false);
    QVERIFY(leida && leida->Caratula);
    // If the settlement id were empty, a printout that lost it would still match the expected one.
    QVERIFY(!leida->IdLiquidacion.isEmpty());
    qbxtest::globalesDePrueba().UsePDFViewer = pdf;
    m_dialogos.contenedores = contenedores;

    qbx::ventana::TConsultas c = consultas();
    // Pointers to member functions, in the order of the comando column.
    void (qbx::ventana::TConsultas::*const comandos[])() = {
        &qbx::ventana::TConsultas::DeclaracinDUXEL1Click, &qbx::ventana::TConsultas::AsociacnDEVAS1Click,
        &qbx::ventana::TConsultas::BoletndepagoDUXEL1Click, &qbx::ventana::TConsultas::AutorizacinLevante1Click,
        &qbx::ventana::TConsultas::SolicituddeMovilizacindeCarga1Click};
    (c.*comandos[comando])();

    // Turns the word in the data row into the tax number it stands for; an empty word gives an
    // empty string, meaning the field must not be filled in.
    const auto ruc = [&](const QString& cual) {
        return cual == QLatin1String("impo")      ? leida->Caratula->rucImpoExpo
               : cual == QLatin1String("empresa") ? leida->Caratula->rucEmpresa
                                                  : QString();
    };
    // Fields not set below keep their defaults. As the whole structure is compared, a command that
    // fills in something extra, such as the plates, fails too.
    TImpresoDuxel esperado;
    esperado.TipoReporte = tipo;
    esperado.NroRegistro = kIdRegistro;
    esperado.RTN = ruc(rtn);
    esperado.AsocDVArtnImportador = ruc(asoc);
    esperado.Regimen = regimen ? leida->Caratula->regimen : QString();
    esperado.IdLiquidacion = liquidacion ? leida->IdLiquidacion : QString();
    esperado.Contenedor = contenedor;
    // The UsePDFViewer setting alone chooses the destination: exactly one printout must arrive
    // there and none at the other.
    QCOMPARE(pdf ? m_dialogos.visor : m_dialogos.navegador, QList<TImpresoDuxel>{esperado});
    QVERIFY((pdf ? m_dialogos.navegador : m_dialogos.visor).isEmpty());
    // The customs login is offered for the row's declarant.
    QCOMPARE(m_dialogos.usuariosClave, QStringList{QString::number(fila->IdDeclarante)});
    // Only the release command, number 3, asks for containers.
    QCOMPARE(m_dialogos.contenedoresPedidos, comando == 3 ? 1 : 0);
    QVERIFY(cajasDe(*m_cajas).isEmpty());
}

void TestConsultas::impresoSinSeguir_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("logins");
    QTest::newRow("login cancelado") << "login" << 1;
    // The container prompt comes before the login, so cancelling it leaves the login count at 0.
    QTest::newRow("contenedores cancelados: sin login") << "contenedores" << 0;
    QTest::newRow("sin fila seleccionada") << "sin fila" << 0;
    QTest::newRow("mientras carga la lista") << "carga" << 0;
}

void TestConsultas::impresoSinSeguir() {
    QFETCH(QString, caso);
    QFETCH(int, logins);
    QVERIFY(guardaDec({}));
    m_dialogos.aceptaClave = caso != QLatin1String("login");
    // The other cases accept the prompt with nothing typed. Otherwise they would stop at the
    // containers and never reach the step they are about.
    m_dialogos.contenedores = caso == QLatin1String("contenedores") ? std::nullopt : std::optional<QString>(QString());
    m_ventana.indicador = caso == QLatin1String("carga");
    if (caso == QLatin1String("sin fila"))
        m_vistas[0]->clearSelection();
    // The release is used for all the cases because it goes through both modal steps, the
    // containers and the login.
    consultas().AutorizacinLevante1Click();
    QCOMPARE(m_dialogos.usuariosClave.size(), logins);
    QVERIFY(m_dialogos.visor.isEmpty());
    QVERIFY(m_dialogos.navegador.isEmpty());
}

void TestConsultas::codificaLineas() {
    // Long enough for three lines of Base64.
    const QStringList placas{QString(120, u'A'), QStringLiteral("ñandú"), QString()};
    const QString campo = qbx::ventana::TConsultas::CodificaLineas(placas);
    const QStringList partes = campo.split(QStringLiteral("\r\n"));
    // Exactly three pieces also means that the field does not end in a line break, which would
    // leave an empty fourth piece.
    QCOMPARE(partes.size(), 3);
    QCOMPARE(partes.at(0).size(), 76);
    QCOMPARE(partes.at(1).size(), 76);
    QVERIFY(partes.at(2).size() <= 76);
    // The round trip covers the accented letters and the empty last line, both easy to lose.
    QCOMPARE(lineasDe(partes.join(QString())), placas);
}

// ---- DTNA ----

void TestConsultas::dtna_data() {
    QTest::addColumn<int>("medios");
    QTest::addColumn<QList<int>>("elecciones"); // then cancel; -1: cancel at once
    QTest::addColumn<bool>("claveFallaPrimero");
    QTest::addColumn<int>("selectores");            // times the chooser showed
    QTest::addColumn<int>("pedidosClave");          // password requests sent
    QTest::addColumn<QList<QStringList>>("placas"); // per printout
    QTest::addColumn<QList<QStringList>>("contenedores");
    // With a single means there is no chooser. The plate arrives trimmed but the container keeps
    // its blanks, whereas printing all the means together trims both.
    QTest::newRow("un medio: sin selector")
        << 1 << QList<int>{} << false << 0 << 1 << QList<QStringList>{{"PL-0"}} << QList<QStringList>{{" C-0 "}};
    // Two choices and the final cancel make three choosers, but the password is requested once and
    // serves both printouts.
    QTest::newRow("tres medios: todos y uno, hasta cancelar")
        << 3 << QList<int>{qbx::ventana::kTodosLosMedios, 1} << false << 3 << 1
        << QList<QStringList>{{"PL-0", "PL-1", "PL-2"}, {"PL-1"}}
        << QList<QStringList>{{"C-0", "C-1", "C-2"}, {" C-1 "}};
    // The first choice fails on the password and prints nothing. The chooser comes back, the
    // second choice requests the password again and prints, and the third chooser is cancelled:
    // three choosers, two requests, one printout.
    QTest::newRow("clave fallida: el selector otra vez y la clave de nuevo")
        << 2 << QList<int>{0, 0} << true << 3 << 2 << QList<QStringList>{{"PL-0"}} << QList<QStringList>{{" C-0 "}};
    // Without a chooser to return to, a failed password ends the run instead of trying again.
    QTest::newRow("un medio con clave fallida: termina")
        << 1 << QList<int>{} << true << 0 << 1 << QList<QStringList>{} << QList<QStringList>{};
    // The choice comes before the password, so cancelling at once sends nothing to the service.
    QTest::newRow("varios medios, cancelado: ni clave")
        << 2 << QList<int>{} << false << 1 << 0 << QList<QStringList>{} << QList<QStringList>{};
}

void TestConsultas::dtna() {
    QFETCH(int, medios);
    QFETCH(QList<int>, elecciones);
    QFETCH(bool, claveFallaPrimero);
    QFETCH(int, selectores);
    QFETCH(int, pedidosClave);
    QFETCH(QList<QStringList>, placas);
    QFETCH(QList<QStringList>, contenedores);
    QList<TItemMedioTransporte> lista;
    // The blanks around plates and containers are deliberate, as they show which of the two is
    // trimmed and when.
    for (int i = 0; i < medios; ++i)
        lista << medio(QStringLiteral(" PL-%1").arg(i), QStringLiteral(" C-%1 ").arg(i));
    TItemListaDec* fila = guardaDec(lista);
    QVERIFY(fila);
    for (int e : elecciones)
        m_dialogos.elecciones << e;
    TdmGlobales& g = qbxtest::globalesDePrueba();
    if (claveFallaPrimero) {
        // Without a customs password of its own the request asks the service, which fails once.
        g.UserId = 10001;
        g.PassDuxel.clear();
        // The replies are given in order: the first request fails with status 500 and the second
        // gets a password.
        m_servicio->Guion("RecuperaClaveDUXEL", {Respuesta::Estado(500, "caido"), Respuesta::Valor("portal")});
    }
    consultas().DTNADUXEL1Click();

    QCOMPARE(m_dialogos.eleccionesPedidas, selectores);
    // This operation is the measure of password requests because it is expected even when the user
    // has a password of its own and RecuperaClaveDUXEL is never scripted.
    QCOMPARE(m_servicio->Operaciones().count(QStringLiteral("VerificarServidorActivo2")), pedidosClave);
    QList<QStringList> placasVistas, contenedoresVistos;
    for (const TImpresoDuxel& i : m_dialogos.visor) {
        QCOMPARE(i.TipoReporte, QStringLiteral("viewPrAmca"));
        QCOMPARE(i.NroRegistro, kIdRegistro);
        QVERIFY(!i.AsocDVArtnImportador.isEmpty());
        // The line breaks inside the Base64 text are taken out before decoding.
        placasVistas << lineasDe(QString(i.Placa).remove(QStringLiteral("\r\n")));
        contenedoresVistos << lineasDe(QString(i.Contenedor).remove(QStringLiteral("\r\n")));
    }
    QCOMPARE(placasVistas, placas);
    QCOMPARE(contenedoresVistos, contenedores);
    // A password request leaves the row's declarant as the current customs user. When the chooser
    // is cancelled at once, no request is made and this is not checked.
    if (pedidosClave > 0)
        QCOMPARE(g.TempIdDuxel, QString::number(fila->IdDeclarante));
    QVERIFY(cajasDe(*m_cajas).isEmpty());
}

void TestConsultas::dtnaSinMedios() {
    QVERIFY(guardaDec({}));
    consultas().DTNADUXEL1Click();
    QCOMPARE(cajasDe(*m_cajas), QStringList{"ERROR|Declaración no tiene medios de transporte."});
    // The missing means are noticed before the service is contacted, so not even a server check
    // goes out.
    QVERIFY(m_servicio->Operaciones().isEmpty());
    QVERIFY(m_dialogos.visor.isEmpty());
}

// ---- fetching ----

void TestConsultas::buscaDeclaracion_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<bool>("guardada"); // a declaration registered under the id exists here
    QTest::addColumn<bool>("grabar");
    QTest::addColumn<bool>("conserva"); // the answer to "conservar información de registro"
    // The rows expect 3 when the declaration is only consulted or keeps its registration, and 1
    // when it opens as a new one.
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("idRegistro");
    QTest::addColumn<bool>("conLiquidacion");
    QTest::addColumn<QStringList>("cajas");
    const QString existe = QStringLiteral("Información|Número de registro ya existe localmente");
    QTest::newRow("consulta") << kIdRegistro << false << false << false << 3 << "" << true << QStringList{};
    // Keeping the registration needs three things: the save box checked, a yes to the question and
    // an id not yet stored here.
    QTest::newRow("conserva el registro")
        << kIdRegistro << false << true << true << 3 << kIdRegistro << true << QStringList{};
    // Answering no drops both the registration id and the settlement, so that the declaration
    // starts as new.
    QTest::newRow("no conserva: nueva y sin liquidacion")
        << kIdRegistro << false << true << false << 1 << "" << false << QStringList{};
    // The answer is yes, but the id already belongs to a stored declaration. The clerk is told,
    // and the fetched one opens as new, without the id or its settlement.
    QTest::newRow("registro ya guardado")
        << kIdRegistro << true << true << true << 1 << "" << false << QStringList{existe};
    // The blanks must go before the search in the database. Compared as typed, the id would not be
    // found and the same registration would be kept a second time.
    QTest::newRow("registro ya guardado, tecleado con blancos")
        << "  " + kIdRegistro + "  " << true << true << true << 1 << "" << false << QStringList{existe};
    QTest::newRow("tecleado con blancos, nuevo: sin blancos")
        << " " + kIdRegistro + " " << false << true << true << 3 << kIdRegistro << true << QStringList{};
}

void TestConsultas::buscaDeclaracion() {
    QFETCH(QString, tecleado);
    QFETCH(bool, guardada);
    QFETCH(bool, grabar);
    QFETCH(bool, conserva);
    QFETCH(int, modo);
    QFETCH(QString, idRegistro);
    QFETCH(bool, conLiquidacion);
    QFETCH(QStringList, cajas);
    if (guardada)
        QVERIFY(guardaDec({}));
    // The reply holds only a cover with the company's tax number and an empty settlement, so an id
    // or date found later was put there by the command.
    TRespuestaDec r;
    TDatDec& obtenida = r.RetDecResp.emplace();
    obtenida.Caratula.emplace().SetrucEmpresa(kRtnEmpresa);
    obtenida.Liquidacion.emplace();
    m_servicio->Guion("DatosDeclaracion", {Respuesta::Valor(r.ToJSON())});
    // The question appears only when saving, so the answer is scripted only then.
    if (grabar)
        m_cajas->answer(conserva ? QMessageBox::Yes : QMessageBox::No);

    auto reloj = qbxtest::alAbrirse<TfrmBuscaDecDuxel>([&](TfrmBuscaDecDuxel* d) {
        d->edUserId->setText(QStringLiteral("512")); // the configured customs user
        d->edRTN->setText(kRtnEmpresa);
        d->edDeclaracion->setText(tecleado);
        d->chkboxGrabarDatos->setChecked(grabar);
        // Runs the change handler once all the fields are filled in. The button must be enabled at
        // this point, because click() on a disabled button does nothing and the modal dialog would
        // stay open.
        d->edUserIdChange();
        QVERIFY(d->btnAceptar->isEnabled());
        d->btnAceptar->click();
    });
    consultas().BuscarenDUXEL1Click();

    const QList<QJsonObject> pedidos = m_servicio->Peticiones(QStringLiteral("DatosDeclaracion"));
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(m_fabrica.abiertos.size(), 1);
    const FabricaGuion::Apertura& a = m_fabrica.abiertos.first();
    QCOMPARE(a.editor, QStringLiteral("Declaracion"));
    QCOMPARE(a.modo, modo);
    // The id must agree in two places: the argument given to the editor and the declaration
    // itself.
    QCOMPARE(a.idRegistro, idRegistro);
    QCOMPARE(a.dec.IdRegistro, idRegistro);
    QCOMPARE(a.dec.Liquidacion.has_value(), conLiquidacion);
    // When saving, the user who made the request becomes the declarant.
    if (grabar)
        QCOMPARE(a.dec.Caratula->idDeclarante, 512);
    // The reply carried no creation date, so the command must have set it.
    QVERIFY(a.dec.FechaAlta > 0);
    QStringList todas = cajasDe(*m_cajas);
    // The question is the first box recorded. It is removed so that the data row lists only the
    // notices that follow it.
    if (grabar)
        todas.removeFirst(); // the question
    QCOMPARE(todas, cajas);
}

void TestConsultas::buscaDeclaracionSinDatos_data() {
    QTest::addColumn<bool>("conErrores");
    QTest::newRow("errores del sistema aduanero") << true;
    QTest::newRow("respuesta sin la declaracion") << false;
}

void TestConsultas::buscaDeclaracionSinDatos() {
    QFETCH(bool, conErrores);
    TRespuestaDec r;
    // There are two ways to come back without a declaration: a list of customs errors, shown in
    // its own window, or a valid reply with neither declaration nor errors, reported in a message
    // box.
    if (conErrores) {
        TMensajeError& m = r.DatErr.emplace().Mensages.emplace_back();
        m.codError = QStringLiteral("DEC-404");
        m.descripcion = QStringLiteral("Declaracion no existe");
    }
    m_servicio->Guion("DatosDeclaracion", {Respuesta::Valor(r.ToJSON())});
    auto reloj = qbxtest::alAbrirse<TfrmBuscaDecDuxel>([&](TfrmBuscaDecDuxel* d) {
        d->edUserId->setText(QStringLiteral("512")); // the configured customs user
        d->edRTN->setText(kRtnEmpresa);
        d->edDeclaracion->setText(kIdRegistro);
        d->edUserIdChange();
        d->btnAceptar->click();
    });
    QStringList errores;
    // Armed in both cases. When the reply has no errors the list stays empty, which shows that the
    // error window did not open.
    auto relojErrores = qbxtest::alAbrirse<TfrmErrores>([&](TfrmErrores* d) { errores = qbxtest::filasDeLista(d); });
    consultas().BuscarenDUXEL1Click();
    QVERIFY(m_fabrica.abiertos.isEmpty());
    if (conErrores) {
        QCOMPARE(errores, QStringList{"DEC-404|Declaracion no existe"});
        QVERIFY(cajasDe(*m_cajas).isEmpty());
    } else {
        QVERIFY(errores.isEmpty());
        QCOMPARE(cajasDe(*m_cajas), QStringList{"ERROR|ERROR: Respuesta no valida."});
    }
}

void TestConsultas::buscaManifiesto_data() {
    QTest::addColumn<bool>("grabar");
    QTest::newRow("consulta") << false;
    QTest::newRow("grabar localmente") << true;
}

void TestConsultas::buscaManifiesto() {
    QFETCH(bool, grabar);
    // The fetch command is the same one used for declarations; the tools page makes it open the
    // manifest search.
    m_ventana.herramientas = TPaginaHerramientas::Manifiestos;
    TRespuestaMan r;
    r.RetManResp.emplace().SettipoManifiesto(QStringLiteral("MCA"));
    m_servicio->Guion("DatosManifiesto", {Respuesta::Valor(r.ToJSON())});
    const QString numero = QStringLiteral("MANI202400000999");
    auto reloj = qbxtest::alAbrirse<TfrmBuscaManDuxel>([&](TfrmBuscaManDuxel* d) {
        d->edUserIdDuxel->setText(QStringLiteral("00512")); // the configured customs user
        // Typed with a blank in front, while the registration record checked below must hold the
        // number without it.
        d->edManifiesto->setText(QStringLiteral(" ") + numero);
        d->chkboxGrabarDatos->setChecked(grabar);
        // Keeps the event loop running while it waits, since the button need not be enabled at
        // once after the fields change.
        QTRY_VERIFY(d->btnAceptar->isEnabled());
        d->btnAceptar->click();
    });
    consultas().BuscarenDUXEL1Click();
    QCOMPARE(m_fabrica.abiertos.size(), 1);
    const FabricaGuion::Apertura& a = m_fabrica.abiertos.first();
    QCOMPARE(a.man.tipoManifiesto, QStringLiteral("MCA"));
    // Without saving, the manifest goes to the ordinary editor in mode 3 and no registration
    // record is made.
    if (!grabar) {
        QCOMPARE(a.editor, QStringLiteral("Manifiesto"));
        QCOMPARE(a.modo, 3);
        return;
    }
    QCOMPARE(a.editor, QStringLiteral("ManifiestoImportado"));
    // A saved manifest brings its registration with it. The service sent no transaction here, so
    // the record carries 0000 and a text saying it was registered locally.
    QVERIFY(a.registro);
    QCOMPARE(a.registro->NroTrans, QStringLiteral("0000"));
    QCOMPARE(a.registro->IdManifiesto, numero);
    QCOMPARE(a.registro->Texto, QStringLiteral("Manifiesto registrado localmente"));
}

// ---- presentation of a manifest ----

void TestConsultas::presentaManifiesto_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("pedidos");       // presentation requests sent
    QTest::addColumn<QString>("historico"); // the history row's text, empty: none
    // The status after the command, as stored: 0 without registration, 1 registered, 2 presented.
    QTest::addColumn<int>("estatus");
    QTest::newRow("presentado") << "exito" << 1 << "Presentación de manifiesto realizada con éxito." << 2;
    // A refused presentation still leaves a row in the history, but the manifest stays merely
    // registered.
    QTest::newRow("con errores") << "errores" << 1 << "Presentación de manifiesto no se pudo realizar por errores."
                                 << 1;
    QTest::newRow("sin confirmar") << "sin confirmar" << 0 << "" << 1;
    QTest::newRow("sin registro: nada se envia") << "sin registro" << 0 << "" << 0;
}

void TestConsultas::presentaManifiesto() {
    QFETCH(QString, caso);
    QFETCH(int, pedidos);
    QFETCH(QString, historico);
    QFETCH(int, estatus);
    m_ventana.herramientas = TPaginaHerramientas::Manifiestos;
    TItemListaMan* fila = guardaMan(caso != QLatin1String("sin registro"));
    QVERIFY(fila);
    // Copied before the command runs, so the later queries do not depend on the list row still
    // being there.
    const int anio = fila->AnioId, nro = fila->NroId;
    m_fabrica.confirmaPresentacion = caso != QLatin1String("sin confirmar");
    TRespuestaMan r;
    r.fechaHoraTrn = QStringLiteral("2026-01-03 09:00:00");
    r.nroTransaccion = QStringLiteral("4455");
    r.texto = QStringLiteral("presentado");
    // The reply carries either errors or the id of the presentation, never both.
    if (caso == QLatin1String("errores")) {
        TMensajeError& m = r.DatErr.emplace().Mensages.emplace_back();
        m.codError = QStringLiteral("MAN-1");
        m.descripcion = QStringLiteral("No se puede presentar");
    } else {
        r.PresManResp.emplace().SetidManifiestoPresentado(QStringLiteral("MAN-PRES-9"));
    }
    m_servicio->Guion("PresentaManifiesto", {Respuesta::Valor(r.ToJSON())});
    // A manifest changed since its registration asks first.
    m_cajas->answer(QMessageBox::Yes);
    // Both watchers are armed in all the cases, so a window that should not appear is noticed as
    // well as one that is missing.
    bool avisado = false, errores = false;
    auto relojAviso = qbxtest::alAbrirse<TfrmRegistroMan>([&](TfrmRegistroMan* d) {
        avisado = d->windowTitle() == QStringLiteral("Manifiesto presentado con éxito") &&
                  d->lblIdRegistrado->text() == QStringLiteral("MAN-PRES-9");
    });
    // The error window must carry the transaction number from the reply and offer its button.
    // isVisibleTo() judges the button's own state, even if the dialog is not yet on screen.
    auto relojErrores = qbxtest::alAbrirse<TfrmErrores>(
        [&](TfrmErrores* d) { errores = d->btnInformar->isVisibleTo(d) && d->NroTrans() == "4455"; });
    consultas().DUXEL2Click();

    QCOMPARE(m_servicio->Peticiones(QStringLiteral("PresentaManifiesto")).size(), pedidos);
    // Counted before the text is read, so that a duplicate history row is caught too.
    QCOMPARE(m_base
                 ->consulta(QStringLiteral("SELECT COUNT(*) FROM DATMANH WHERE ANIOID = %1 AND NROID = %2 AND "
                                           "ACCION = 'PRESENTA MANIFIESTO'")
                                .arg(anio)
                                .arg(nro))
                 .toInt(),
             historico.isEmpty() ? 0 : 1);
    if (!historico.isEmpty())
        QCOMPARE(m_base->consulta(QStringLiteral("SELECT DESCRICPION FROM DATMANH WHERE ANIOID = %1 AND NROID = %2 "
                                                 "AND ACCION = 'PRESENTA MANIFIESTO'")
                                      .arg(anio)
                                      .arg(nro)),
                 historico);
    // Read from the database, not from the row in the list.
    QCOMPARE(m_man->ObtieneEstatus(anio, nro), estatus);
    QCOMPARE(avisado, caso == QLatin1String("exito"));
    QCOMPARE(errores, caso == QLatin1String("errores"));
    if (caso == QLatin1String("exito")) {
        // Kind P is the presentation record, separate from the kind R that guardaMan() stored.
        const std::optional<TRegistroMan> p = m_man->ObtieneRegPresMan(anio, nro, QStringLiteral("P"));
        QVERIFY(p);
        QCOMPARE(p->IdManifiesto, QStringLiteral("MAN-PRES-9"));
        // The selected row in memory must follow the database without the list being loaded again.
        QCOMPARE(m_listas->ManifiestoSeleccionado()->Estatus, 2);
    }
}

// ---- code download ----

void TestConsultas::descargaRecreaElCatalogo() {
    // A cached office list, read before the download.
    QVERIFY(m_refs->ListaAduanas().isEmpty());
    // Stored before the download, so that it can be read back through the same store once the
    // catalog has been made again.
    TItemListaDec* fila = guardaDec({});
    QVERIFY(fila);
    // One office is enough: the list goes from empty to a single entry, which cannot come from the
    // old cache.
    m_servicio->Guion("ConsultaTablaReferencia",
                      {Respuesta::Valor(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TABLAREF><ROW>"
                                                       "<CODIGO>0201</CODIGO><DESCRIPCION>ADUANA NUEVA</DESCRIPCION>"
                                                       "</ROW></TABLAREF>"))});
    auto reloj = qbxtest::alAbrirse<TfrmSelTablasReplicar>([](TfrmSelTablasReplicar* d) {
        d->cbTipoTablas->setCurrentIndex(d->cbTipoTablas->findText(QStringLiteral("Aduanas")));
        // Choosing the offices must select exactly one table for download.
        QCOMPARE(d->ListaTablas(), QStringList{"BUR"});
        d->btnAceptar->click();
    });
    TdmReferencias* antes = m_refs.get();
    consultas().btnActRefDecClick();

    QCOMPARE(m_catalogo.recreaciones, 1);
    // The stores built in init() refer to this very object, so a new one in its place would leave
    // them with a dangling reference.
    QCOMPARE(m_refs.get(), antes);
    QVERIFY(m_refs->Conectada());
    QCOMPARE(m_refs->ErrorCreacion(), QString());
    // The list is read again from the downloaded table.
    QCOMPARE(m_refs->ListaAduanas().size(), 1);
    QCOMPARE(m_refs->BuscaDescAduana(QStringLiteral("0201")), QStringLiteral("ADUANA NUEVA"));
    // The store built on the catalog goes on working with it.
    const std::optional<TDatDec> leida =
        m_dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, QStringLiteral("0"), false);
    // Reading the declaration and searching for its id both go through the store created before
    // the download.
    QVERIFY(leida);
    QCOMPARE(leida->IdRegistro, kIdRegistro);
    QVERIFY(m_dec->ExisteRegistroDatDec(kIdRegistro));
    QCOMPARE(cajasDe(*m_cajas), QStringList{"INFORMACION|Replicación de tablas realizada con éxito."});
}

void TestConsultas::descargaSinDatos_data() {
    QTest::addColumn<bool>("replicarDuxel"); // the reference-table menu's entry, not the side menu's
    QTest::newRow("descargar codigos") << false;
    QTest::newRow("replicar DUXEL: sin aviso, filtro limpio") << true;
}

void TestConsultas::descargaSinDatos() {
    QFETCH(bool, replicarDuxel);
    // An empty value is a reply without data, not a failure of the service.
    m_servicio->Guion("ConsultaTablaReferencia", {Respuesta::Valor(QString())});
    const QString rtn = QStringLiteral("08019000999999");
    auto reloj = qbxtest::alAbrirse<TfrmSelTablasReplicar>([&](TfrmSelTablasReplicar* d) {
        d->cbTipoTablas->setCurrentIndex(d->cbTipoTablas->findText(QStringLiteral("Importador/Exportador(RTN)")));
        d->edFiltro->setText(rtn);
        QVERIFY(d->btnAceptar->isEnabled());
        d->btnAceptar->click();
    });
    // Both commands open the same table chooser and differ in what they do afterwards with the
    // filter and the notice.
    qbx::ventana::TConsultas c = consultas();
    if (replicarDuxel)
        c.ReplicarDUXEL1Click();
    else
        c.btnActRefDecClick();
    // The catalog is made again even though the download brought nothing.
    QCOMPARE(m_catalogo.recreaciones, 1);
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // The side menu's command leaves the typed tax number in the globals, while the reference
    // table menu's clears it.
    QCOMPARE(g.Filtro1, replicarDuxel ? QString() : rtn);
    const QStringList cajas = cajasDe(*m_cajas);
    // Only the presence of this one message is checked, so other boxes may appear without failing
    // the test.
    QCOMPARE(cajas.contains(QStringLiteral("ERROR|Dato no existe en base de datos DUXEL.")), !replicarDuxel);
}

// Written out instead of using QTEST_MAIN, so that the service is looked for before any
// application object or fixture is made. The test runner has to be set to read exit code 77 as
// skipped.
int main(int argc, char** argv) {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        return 77; // the loopback data service is not running: skipped
    QApplication app(argc, argv);
    // Declared after the application so that it is destroyed first: the fixture still owns a
    // widget after the last cleanup(), and widgets must not outlive QApplication.
    TestConsultas prueba;
    return QTest::qExec(&prueba, argc, argv);
}
#include "test_consultas.moc"
