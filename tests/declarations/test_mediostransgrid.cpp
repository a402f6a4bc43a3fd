// The transport-means grid: its plain rules (a means to a row and back, column by column and
// untouched, the texts a cell shows and edits, the carrier check against a real catalog, the plate
// filled from the vehicle catalog, the driver's country entry, a workbook row cut and cleared of
// negatives); then the window headless on a real catalog and document database.

#include "catalog_fixture.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_BuscaImpoExpo.h"
#include "frm_Declaracion.h"
#include "frm_ImpExcelDecVal.h"
#include "frm_MediosTransGrid.h"
#include "libros_prueba.h"
#include "pluvexdec_fixture.h"
#include "qbx_consultascaratula.h"
#include "qbx_informe_vista.h"
#include "qbx_lectorxlsx.h"
#include "qbx_mensajes.h"
#include "qbx_reglasmediosgrid.h"
#include "qbx_replicatablas.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <memory>

using namespace qbx::declaraciones;

// Static readers for two things the editor-command tests check: which tables are marked for saving
// and the caption of the transport-means tab. The tab is found through its widget, so a change in
// the order of the tabs does not affect the tests.
struct TfrmDeclaracionAcceso {
    static TSaveOptionsSet opciones(const TfrmDeclaracion& f) { return f.FSaveOptions; }
    static QString tituloMedios(const TfrmDeclaracion& f) {
        return f.PagerDeclaracion->tabText(f.PagerDeclaracion->indexOf(f.tabMedios));
    }
};
using Acceso = TfrmDeclaracionAcceso;

using TCeldas = QHash<int, QString>;

namespace {

// Both ids have fourteen characters, the length the carrier check demands. initTestCase adds the
// first one to IMPORTADORES, and that is where the carrier name expected by these tests comes
// from.
const char* const kCliente = "08011999000001"; // a client of the document database
const char* const kEmpresa = "08011999000002"; // a company of the catalog only

// Each vehicle serves a case. ABC1234 has blanks around its motor, to be trimmed. HND0099 stands
// under another carrier code, so it is missing from the plate list but still found when typed.
// SINMOT1 has no motor, so it is listed but fills nothing.
const char* const kVehiculos = R"(
INSERT INTO MTT (CMTTSIECA, CMTTPLC, CMTTNMO, CMTTNCH, CMTTMRC, NMTTEJS) VALUES ('QORVA', 'ABC1234', ' MOT-1 ', 'CH-1', 'VOLVO', 3);
INSERT INTO MTT (CMTTSIECA, CMTTPLC, CMTTNMO, CMTTNCH, CMTTMRC, NMTTEJS) VALUES ('QORVA', 'PDQ7788', 'MOT-3', 'CH-3', 'KENWORTH', 4);
INSERT INTO MTT (CMTTSIECA, CMTTPLC, CMTTNMO, CMTTNCH, CMTTMRC, NMTTEJS) VALUES ('SIECA', 'HND0099', 'MOT-2', 'CH-2', 'MACK', 2);
INSERT INTO MTT (CMTTSIECA, CMTTPLC, CMTTNMO, CMTTNCH, CMTTMRC, NMTTEJS) VALUES ('QORVA', 'SINMOT1', '', 'CH-9', 'FORD', 6);
)";

// The RTN search's download button is not pressed here.
class SinReplica : public IReplicaTablas {
public:
    // Answers with an empty result, so the search dialog has a table service to refer to without
    // any download taking place.
    TResultadoReplica Replica(QWidget*, const QStringList&, const QStringList&, const QStringList&, bool) override {
        return {};
    }
};

// A means with a value in each grid column. The weights have more decimals than the cells show, so
// lost digits would be noticed. The three numeric keys have no column, which makes a round trip
// depend on the source record. Brand, motor and chassis differ from what the catalog holds for
// ABC1234, so a load that consulted the catalog would be detected.
TItemMedioTransporte medioCompleto() {
    TItemMedioTransporte m;
    m.AnioId = 2024;
    m.NroId = 9;
    m.MedioId = 3;
    m.IdSolicitud = QStringLiteral("0");
    m.nomtransportista = QStringLiteral("TRANSPORTES EL MAYA");
    m.Settransportista(QString::fromLatin1(kCliente));
    m.SetmatriculaTransporte(QStringLiteral("ABC1234"));
    m.SetmatriculaRemolque(QStringLiteral("REM1"));
    m.nroEjesTransporte = 5;
    m.nroEjesRemolque = 2;
    m.pesoTransporteKg = 12000.5;
    m.pesoRemolqueKg = 3000.1234;
    m.SetpaisConductor(QStringLiteral("GT"));
    m.SetnroContenedor(QStringLiteral("CSQU3054383"));
    m.SetnombreConductor(QStringLiteral("JUAN PEREZ"));
    m.SetnroPrecinto(QStringLiteral("P-77"));
    m.SetdocConductor(QStringLiteral("0801"));
    m.SetmarcaTransporte(QStringLiteral("PROPIA"));
    m.SetlicenciaConductor(QStringLiteral("LIC9"));
    m.SetmotorTransporte(QStringLiteral("MOTOR PROPIO"));
    m.SetchasisTransporte(QStringLiteral("CHASIS PROPIO"));
    m.cantidadBultos = 40;
    m.pesoBultos = 800.125;
    return m;
}

} // namespace

class TestMediosTransGrid : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, and init and cleanup around each test function and each of
    // its data rows. The databases are therefore shared by the whole run, while the scripted
    // message boxes start afresh every time.
    void initTestCase();
    void init();
    void cleanup();

    // ---- plain rules ----
    void columnas();
    void campoPorColumna_data();
    void campoPorColumna();
    void idaYVueltaIntacta();
    void filasSinDatos();
    void textosDeCelda_data();
    void textosDeCelda();
    void rtnTransportista_data();
    void rtnTransportista();
    void placaDelCatalogo_data();
    void placaDelCatalogo();
    void paisConductor_data();
    void paisConductor();
    void filaImportada_data();
    void filaImportada();
    void noPermitidos();

    // ---- the window ----
    void cargaYLectura();
    void gridVacio();
    void rtnEnLaCelda_data();
    void rtnEnLaCelda();
    void placaEnLaCelda();
    void listaDePlacas();
    void paisEnLaCelda();
    void buscaRtn();
    void editorDeNumeros();
    void camposNoPermitidos();
    void importa_data();
    void importa();
    void importaPorElDialogo();
    void exporta();
    void consulta();
    void disposicionPorRegimen();
    void eliminaFila();
    void guardaYCierra();
    void comandoDelEditor();
    void comandoDelEditorEnConsulta();

private:
    // Dereferences the catalog and the document database, so it can be called only once
    // initTestCase has opened them. The windows built with it must be gone before those fixtures
    // are.
    TfrmMediosTransGrid::TModulos modulos() {
        return {qbxtest::globalesDePrueba(), *m_ref, *m_base->dat, *m_base->dec};
    }
    // The window has no parent and belongs to the caller. It is shown at once, because the tests
    // of focus, cell editing and closing need a visible window.
    std::unique_ptr<TfrmMediosTransGrid> grid(const QList<TItemMedioTransporte>& medios, const TDefDatDec& reglas) {
        auto f = std::make_unique<TfrmMediosTransGrid>(nullptr, modulos(), medios, reglas);
        f->show();
        return f;
    }
    // A workbook of the transport-means layout: the header row, then the given rows by field.
    QString libro(const QString& nombre, const QList<TCeldas>& filas) {
        // The header row comes from the import dialog itself, so the workbook fits the layout that
        // dialog expects.
        QList<QVariantList> hoja{
            qbxtest::Textos(TfrmImpExcelDecVal::TitulosTipo(TfrmImpExcelDecVal::kMediosTransporte))};
        for (const TCeldas& celdas : filas) {
            QVariantList fila;
            // Runs through the fields in number order, which is the column order of the layout. A
            // field missing from the hash gives an empty cell.
            for (int campo = 0; campo < kCamposMediosGrid; ++campo)
                fila.append(celdas.value(campo));
            hoja.append(fila);
        }
        const QString ruta = m_carpeta.filePath(nombre);
        // A failed write returns an empty path, which then makes the test fail at the point where
        // it opens the workbook.
        return qbxtest::EscribeLibro(ruta, hoja) ? ruta : QString();
    }

    // An unknown tax id gives an empty name. The client table also answers a prefix, so the caller
    // of this function has to make sure that the id is complete.
    QString nombreCliente(const QString& rtn) {
        const auto cliente = m_base->dat->BuscaDatosCliente(rtn);
        return cliente ? cliente->Nombre : QString();
    }

    // Members are destroyed in reverse order, so the open catalog m_ref goes before the fixture
    // m_catalogo that made it. Keep m_ref declared after m_catalogo.
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    QString m_archivo;
    std::unique_ptr<TdmReferencias> m_ref;
    // Holds the answers queued for message boxes and a record of the boxes shown. An answer has to
    // be queued before the action that asks the question.
    std::unique_ptr<qbx::MessageScript> m_cajas;
    QTemporaryDir m_carpeta;
    // Rules that restrict no field. Tests that need a forbidden field change a copy, so the other
    // tests still find this one open.
    TDefDatDec m_libres;
};

void TestMediosTransGrid::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>(QStringLiteral("mediosgrid.fdb"));
    // A failed comparison here returns at once, and Qt Test then skips the test functions instead
    // of running them without a database.
    QCOMPARE(m_base->error, QString());
    m_base->ejecuta(
        QStringLiteral("INSERT INTO IMPORTADORES (RTN, NOMBRE) VALUES ('%1', 'TRANSPORTES EL MAYA')").arg(kCliente));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    m_archivo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // The vehicles are inserted before the catalog is opened, so m_ref starts out with them in
    // place.
    m_catalogo->runSql(m_archivo, QString::fromUtf8(kVehiculos));
    m_ref = m_catalogo->open(m_archivo);
    QVERIFY(m_ref);
    m_libres.Regimen = QStringLiteral("IM4");
    // Gives the transport-means rules a value. The tests that forbid a field write through this
    // member with an arrow, which needs something to point at.
    m_libres.MediosTransporte = TDefItemMedioTransporte();
}

void TestMediosTransGrid::init() {
    m_cajas = std::make_unique<qbx::MessageScript>();
}

void TestMediosTransGrid::cleanup() {
    // Runs after failed tests too, so answers left unused by one test cannot reach the next.
    m_cajas.reset();
}

// ---- plain rules ----

void TestMediosTransGrid::columnas() {
    // Looking up each header must lead back to its own index. That proves two things at once: the
    // position in this list is the field number, and no two columns share a header.
    const QList<TColumnaMedioGrid>& c = ColumnasMediosGrid();
    QCOMPARE(c.size(), kCamposMediosGrid);
    for (int i = 0; i < c.size(); ++i)
        QCOMPARE(CampoDeEncabezadoMedio(c.at(i).Encabezado), i);
    // Headers match exactly. A trailing blank is already enough to make the column unknown, and so
    // is an empty header.
    QCOMPARE(CampoDeEncabezadoMedio(QStringLiteral("MARCA ")), kCampoMedioDesconocido);
    QCOMPARE(CampoDeEncabezadoMedio(QString()), kCampoMedioDesconocido);
    // The same 35 characters at which an imported brand, motor or chassis is cut in filaImportada.
    for (int campo : {int(cmMarca), int(cmMotor), int(cmChasis)})
        QCOMPARE(c.at(campo).Largo, 35);
    QCOMPARE(NombreEstadosGridMedios(QStringLiteral("IM4")), QStringLiteral("GridItemsMedioStatesIM4"));
}

// A row: the field, the means' value written into an empty means, the text the cell stores.
void TestMediosTransGrid::campoPorColumna_data() {
    // Numbers are stored as plain text with the digits they have, without separators or padding:
    // 12000.5 and not 12,000.50. The display format is added later, when a cell is painted.
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("guardado");
    const TItemMedioTransporte m = medioCompleto();
    QTest::newRow("rtn") << int(cmRtnTransportista) << m.transportista;
    QTest::newRow("matricula") << int(cmMatriculaTransporte) << m.matriculaTransporte;
    QTest::newRow("peso transporte") << int(cmPesoTransporte) << "12000.5";
    QTest::newRow("ejes transporte") << int(cmEjesTransporte) << "5";
    QTest::newRow("remolque") << int(cmMatriculaRemolque) << m.matriculaRemolque;
    QTest::newRow("peso remolque, cuatro decimales") << int(cmPesoRemolque) << "3000.1234";
    QTest::newRow("ejes remolque") << int(cmEjesRemolque) << "2";
    QTest::newRow("bultos") << int(cmCantidadBultos) << "40";
    QTest::newRow("peso bultos, tres decimales") << int(cmPesoBultos) << "800.125";
    QTest::newRow("contenedor") << int(cmNroContenedor) << m.nroContenedor;
    QTest::newRow("precinto") << int(cmNroPrecinto) << m.nroPrecinto;
    QTest::newRow("pais") << int(cmPaisConductor) << m.paisConductor;
    QTest::newRow("nombre") << int(cmNombreConductor) << m.nombreConductor;
    QTest::newRow("documento") << int(cmDocConductor) << m.docConductor;
    QTest::newRow("licencia") << int(cmLicenciaConductor) << m.licenciaConductor;
    QTest::newRow("marca") << int(cmMarca) << m.marcaTransporte;
    QTest::newRow("motor") << int(cmMotor) << m.motorTransporte;
    QTest::newRow("chasis") << int(cmChasis) << m.chasisTransporte;
}

// Each column carries its own field, there and back, and no other field.
void TestMediosTransGrid::campoPorColumna() {
    QFETCH(int, campo);
    QFETCH(QString, guardado);
    const QStringList completa = FilaDeMedio(medioCompleto());
    QCOMPARE(completa.size(), kCamposMediosGrid);
    QCOMPARE(completa.at(campo), guardado);

    // Only this cell (and the plate, which keeps the row) filled: the means carries just it.
    QStringList fila(kCamposMediosGrid);
    // The order of these two assignments matters. When the field under test is the plate itself,
    // the second one replaces XYZ999 with the real plate, and the loop below tests for that field
    // first.
    fila[cmMatriculaTransporte] = QStringLiteral("XYZ999");
    fila[campo] = completa.at(campo);
    // Without a source record and without a name look-up the means is built from the row alone.
    const auto leido = MedioDeFila(fila, nullptr, {});
    QVERIFY(leido);
    QStringList vuelta = FilaDeMedio(*leido);
    for (int i = 0; i < kCamposMediosGrid; ++i) {
        if (i == campo)
            QCOMPARE(vuelta.at(i), guardado);
        else if (i == cmMatriculaTransporte)
            QCOMPARE(vuelta.at(i), QStringLiteral("XYZ999"));
        else
            QVERIFY2(vuelta.at(i).isEmpty() || vuelta.at(i) == QLatin1String("0"), qPrintable(vuelta.at(i)));
    }
}

// A row nobody touched gives back the means it was loaded from: keys, every decimal, the carrier's
// name from the client table; texts are trimmed on the way back.
void TestMediosTransGrid::idaYVueltaIntacta() {
    const TItemMedioTransporte m = medioCompleto();
    // The second argument is the record the row came from. The keys have no column, so they can
    // only be taken from there, and the equality below would fail without it. The name is looked
    // up again from the tax id.
    const auto leido = MedioDeFila(FilaDeMedio(m), &m, [this](const QString& rtn) { return nombreCliente(rtn); });
    QVERIFY(leido);
    QCOMPARE(*leido, m);

    // Here the source record has the blanks as well. The result must still equal the trimmed
    // means, so the row's text wins over the text in the record.
    TItemMedioTransporte conBlancos = m;
    conBlancos.SetnombreConductor(QStringLiteral("  JUAN PEREZ "));
    conBlancos.SetmatriculaTransporte(QStringLiteral(" ABC1234 "));
    const auto recortado =
        MedioDeFila(FilaDeMedio(conBlancos), &conBlancos, [this](const QString& rtn) { return nombreCliente(rtn); });
    QCOMPARE(*recortado, m);
}

// Rows without plate and carrier are dropped; a carrier alone makes a means without plate; only a
// complete tax id names a client.
void TestMediosTransGrid::filasSinDatos() {
    // A brand alone does not keep a row, and a carrier made of blanks counts as empty.
    QStringList fila(kCamposMediosGrid);
    fila[cmMarca] = QStringLiteral("VOLVO");
    fila[cmRtnTransportista] = QStringLiteral("   ");
    QVERIFY(FilaMedioSinDatos(fila));
    QVERIFY(!MedioDeFila(fila, nullptr, {}));

    // Counts the look-ups, which shows whether the name was asked for at all and not just whether
    // it came out empty.
    int consultas = 0;
    const auto nombre = [&](const QString& rtn) {
        ++consultas;
        return nombreCliente(rtn);
    };
    fila[cmRtnTransportista] = QString::fromLatin1(kCliente);
    const auto soloRtn = MedioDeFila(fila, nullptr, nombre);
    QVERIFY(soloRtn);
    QCOMPARE(soloRtn->matriculaTransporte, QString());
    QCOMPARE(soloRtn->nomtransportista, QStringLiteral("TRANSPORTES EL MAYA"));
    // There is no source record, so the key stays 0, as for a means that has not been stored.
    QCOMPARE(soloRtn->AnioId, 0);

    // The client table answers a prefix too; a partial tax id must not take that client's name.
    fila[cmRtnTransportista] = QStringLiteral("0801");
    const auto parcial = MedioDeFila(fila, nullptr, nombre);
    QCOMPARE(parcial->nomtransportista, QString());
    // Still one look-up, the one for the complete id. For 0801 the table must not even be asked,
    // because it would answer with the first client whose id starts that way.
    QCOMPARE(consultas, 1);
}

// A row: field, stored text, what the cell shows, what its editor starts with.
void TestMediosTransGrid::textosDeCelda_data() {
    // Weights show separators and two to six decimals, but their editor starts without separators
    // and with two to four: 1.1234567 shows as 1.123457 and is edited as 1.1235. Packages show two
    // decimals and are edited as a whole number. An empty cell stays empty and does not turn into
    // 0, and the comma in a plain text is left alone.
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QString>("edicion");
    QTest::newRow("peso con miles") << int(cmPesoTransporte) << "12000.5"
                                    << "12,000.50"
                                    << "12000.50";
    QTest::newRow("peso de seis decimales") << int(cmPesoRemolque) << "1.1234567"
                                            << "1.123457"
                                            << "1.1235";
    QTest::newRow("peso vacio") << int(cmPesoTransporte) << ""
                                << ""
                                << "";
    QTest::newRow("bultos") << int(cmCantidadBultos) << "1234"
                            << "1,234.00"
                            << "1234";
    QTest::newRow("peso bultos sin recortar") << int(cmPesoBultos) << "800.125"
                                              << "800.125"
                                              << "800.125";
    QTest::newRow("ejes") << int(cmEjesTransporte) << "1200"
                          << "1,200"
                          << "1200";
    QTest::newRow("texto") << int(cmMarca) << "VOLVO 1,2"
                           << "VOLVO 1,2"
                           << "VOLVO 1,2";
}

void TestMediosTransGrid::textosDeCelda() {
    QFETCH(int, campo);
    QFETCH(QString, guardado);
    QTEST(TextoMostradoMedio(campo, guardado), "mostrado");
    QTEST(TextoEdicionMedio(campo, guardado), "edicion");
}

void TestMediosTransGrid::rtnTransportista_data() {
    // An id passes when it is empty after trimming, or when it has exactly fourteen characters and
    // the catalog knows it. The rows with thirteen and fifteen characters sit just beside that
    // limit, and the one with fourteen unknown digits shows that length alone is not enough.
    QTest::addColumn<QString>("rtn");
    QTest::addColumn<bool>("aceptado");
    QTest::newRow("vacio") << "" << true;
    QTest::newRow("en blanco") << "   " << true;
    QTest::newRow("empresa del catalogo") << kEmpresa << true;
    QTest::newRow("con blancos alrededor") << QStringLiteral(" %1 ").arg(kEmpresa) << true;
    QTest::newRow("trece caracteres") << QString::fromLatin1(kEmpresa).left(13) << false;
    QTest::newRow("catorce desconocido") << "08019999999999" << false;
    QTest::newRow("quince") << QString::fromLatin1(kEmpresa) + u'1' << false;
}

void TestMediosTransGrid::rtnTransportista() {
    QFETCH(QString, rtn);
    // The catalog look-up is passed in as a function, so the rule itself needs no database and the
    // grid can supply its own.
    QTEST(RtnTransportistaAceptado(
              rtn, [this](const QString& v) { return m_ref->BuscaDescExportador(v, QStringLiteral("IMEX")); }),
          "aceptado");
}

// A row: the plate typed, whether the axles cell is read-only, then the four vehicle cells after.
void TestMediosTransGrid::placaDelCatalogo_data() {
    QTest::addColumn<QString>("placa");
    QTest::addColumn<bool>("ejesSoloLectura");
    QTest::addColumn<QStringList>("vehiculo"); // axles, brand, motor, chassis
    // The values the row already holds. Where a plate finds nothing, all four must still be there
    // afterwards, so a miss cannot wipe what somebody typed.
    const QStringList previo{"9", "PREVIA", "PREVIO", "PREVIO"};
    QTest::newRow("del catalogo, recortado") << "ABC1234" << false << QStringList{"3", "VOLVO", "MOT-1", "CH-1"};
    QTest::newRow("con blancos") << " PDQ7788 " << false << QStringList{"4", "KENWORTH", "MOT-3", "CH-3"};
    QTest::newRow("de otro transportista") << "HND0099" << false << QStringList{"2", "MACK", "MOT-2", "CH-2"};
    // When the axles cell is read-only its 9 stays, while brand, motor and chassis are still
    // replaced.
    QTest::newRow("ejes de solo lectura") << "ABC1234" << true << QStringList{"9", "VOLVO", "MOT-1", "CH-1"};
    QTest::newRow("cinco caracteres") << "ABC12" << false << previo;
    QTest::newRow("desconocida") << "ZZZ9999" << false << previo;
    // This plate does exist, with 6 axles and the brand FORD. Without a motor it counts as not
    // found, and none of its data is copied.
    QTest::newRow("sin motor en el catalogo") << "SINMOT1" << false << previo;
}

void TestMediosTransGrid::placaDelCatalogo() {
    QFETCH(QString, placa);
    QFETCH(bool, ejesSoloLectura);
    QStringList fila(kCamposMediosGrid);
    fila[cmEjesTransporte] = QStringLiteral("9");
    fila[cmMarca] = QStringLiteral("PREVIA");
    fila[cmMotor] = QStringLiteral("PREVIO");
    fila[cmChasis] = QStringLiteral("PREVIO");
    // No vehicle gives an empty optional, and then the row is not touched at all.
    if (const auto datos = DatosPlacaCatalogo(*m_ref, placa))
        AplicaDatosPlaca(fila, *datos, ejesSoloLectura);
    QTEST((QStringList{fila[cmEjesTransporte], fila[cmMarca], fila[cmMotor], fila[cmChasis]}), "vehiculo");
}

void TestMediosTransGrid::paisConductor_data() {
    QTest::addColumn<QString>("texto");
    // The code is what stands before the dash, trimmed. A bare HN has no dash and gives an empty
    // code, so a country counts only when an entry of the list is chosen.
    QTest::addColumn<QString>("codigo");
    QTest::newRow("entrada elegida") << "HN - HONDURAS"
                                     << "HN";
    QTest::newRow("con blancos") << " GT  - GUATEMALA"
                                 << "GT";
    QTest::newRow("codigo tecleado") << "HN"
                                     << "";
    QTest::newRow("entrada vacia") << ""
                                   << "";
}

void TestMediosTransGrid::paisConductor() {
    QFETCH(QString, texto);
    QTEST(CodigoPaisDeEntrada(texto), "codigo");
    // The list the cell offers: an empty entry, then each country as code " - " name.
    const QStringList entradas = EntradasPaises(m_ref->ListaPaises());
    QCOMPARE(entradas.value(0), QString());
    QVERIFY(entradas.contains(QStringLiteral("HN - HONDURAS")));
    // A code without a name is shown alone, with no dash after it.
    QCOMPARE(EntradaPais(QStringLiteral("XX"), std::nullopt), QStringLiteral("XX"));
}

// A row: the workbook's cells by field, then the grid row expected ("-" for a row skipped).
void TestMediosTransGrid::filaImportada_data() {
    // Both hashes are keyed by field number. Fields left out are empty cells in the workbook and
    // are expected to be empty in the grid row. The key -1 belongs to no field and marks a row
    // that the import must skip.
    QTest::addColumn<TCeldas>("hoja");
    QTest::addColumn<TCeldas>("esperada");
    // Forty characters are longer than any of the limits, so each text field is cut at its own
    // length: 17 for both plates, 13 for the container, 20 for the seal, 25 for the licence and 35
    // for the rest. The tax id has eighteen digits and keeps the first fourteen.
    const QString largo = QString(40, u'X');
    QTest::newRow("textos cortados") << TCeldas{{cmRtnTransportista, "080119990000019999"},
                                                {cmMatriculaTransporte, largo},
                                                {cmMatriculaRemolque, largo},
                                                {cmNroContenedor, largo},
                                                {cmNroPrecinto, largo},
                                                {cmPaisConductor, largo},
                                                {cmNombreConductor, largo},
                                                {cmDocConductor, largo},
                                                {cmLicenciaConductor, largo},
                                                {cmMarca, largo},
                                                {cmMotor, largo},
                                                {cmChasis, largo}}
                                     << TCeldas{{cmRtnTransportista, "08011999000001"},
                                                {cmMatriculaTransporte, largo.left(17)},
                                                {cmMatriculaRemolque, largo.left(17)},
                                                {cmNroContenedor, largo.left(13)},
                                                {cmNroPrecinto, largo.left(20)},
                                                {cmPaisConductor, largo.left(35)},
                                                {cmNombreConductor, largo.left(35)},
                                                {cmDocConductor, largo.left(35)},
                                                {cmLicenciaConductor, largo.left(25)},
                                                {cmMarca, largo.left(35)},
                                                {cmMotor, largo.left(35)},
                                                {cmChasis, largo.left(35)}};
    // Thousands separators are removed and an explicit 0 stays 0. A negative number becomes an
    // empty cell and not 0, so the two trailer values are missing from the expected row.
    QTest::newRow("numeros con comas, ceros y negativos") << TCeldas{{cmMatriculaTransporte, "ABC1234"},
                                                                     {cmPesoTransporte, "12,000.5"},
                                                                     {cmEjesTransporte, "0"},
                                                                     {cmPesoRemolque, "-3"},
                                                                     {cmEjesRemolque, "-1"},
                                                                     {cmCantidadBultos, "0"},
                                                                     {cmPesoBultos, "800.125"}}
                                                          << TCeldas{{cmMatriculaTransporte, "ABC1234"},
                                                                     {cmPesoTransporte, "12000.5"},
                                                                     {cmEjesTransporte, "0"},
                                                                     {cmCantidadBultos, "0"},
                                                                     {cmPesoBultos, "800.125"}};
    // Text, a decimal in the axles and a number with two points cannot be read and give empty
    // cells. The row itself survives because it has a carrier.
    QTest::newRow("numeros ilegibles quedan vacios") << TCeldas{{cmRtnTransportista, kCliente},
                                                                {cmPesoTransporte, "doce"},
                                                                {cmEjesTransporte, "2.5"},
                                                                {cmPesoBultos, "1.2.3"}}
                                                     << TCeldas{{cmRtnTransportista, kCliente}};
    // A brand and a weight are not enough to keep a row. It is dropped by the same rule as in
    // filasSinDatos.
    QTest::newRow("sin placa ni transportista")
        << TCeldas{{cmMarca, "VOLVO"}, {cmPesoBultos, "5"}} << TCeldas{{-1, "-"}};
}

void TestMediosTransGrid::filaImportada() {
    QFETCH(TCeldas, hoja);
    QFETCH(TCeldas, esperada);
    const auto fila = FilaImportadaMedio([&hoja](int campo) { return hoja.value(campo); });
    if (esperada.contains(-1)) {
        QVERIFY(!fila);
        return;
    }
    QVERIFY(fila);
    // Goes through all the fields, including those the data row does not mention, so a value that
    // lands in the wrong column is found.
    for (int campo = 0; campo < kCamposMediosGrid; ++campo)
        QCOMPARE(fila->at(campo), esperada.value(campo));
}

void TestMediosTransGrid::noPermitidos() {
    // The mark P forbids a field and is reported; the mark O is not. The result lists grid fields,
    // so a rule for which the grid has no column cannot appear in it.
    TDefItemMedioTransporte r;
    r.nroContenedor = QStringLiteral("P");
    r.paisConductor = QStringLiteral("P");
    r.nombreConductor = QStringLiteral("P"); // no column has this rule
    r.transportista = QStringLiteral("O");
    QCOMPARE(CamposNoPermitidosMedio(r), (QList<int>{cmNroContenedor, cmPaisConductor}));
}

// ---- the window ----

namespace {

// Turns a field into the column of the grid model, so the tests name fields and do not rely on
// column numbers.
int col(const TfrmMediosTransGrid& f, int campo) {
    return f.ObtieneColumnaDeCampo(campo);
}

// The stored text, with every digit and no formatting. Use mostrado for what the user sees; the
// two differ for numbers, as in 12000.5 and 12,000.50.
QString celda(const TfrmMediosTransGrid& f, int fila, int campo) {
    return f.GridItems->Modelo()->Texto(fila, col(f, campo));
}

QString mostrado(const TfrmMediosTransGrid& f, int fila, int campo) {
    const qbx::TModeloGrid* m = f.GridItems->Modelo();
    return m->data(m->index(fila, col(f, campo)), Qt::DisplayRole).toString();
}

// The plate alone is enough for the row to be kept when the grid is read back, and the carrier
// stays empty.
TItemMedioTransporte soloPlaca(const QString& placa) {
    TItemMedioTransporte m;
    m.SetmatriculaTransporte(placa);
    return m;
}

// Sends the key straight to the widget. The grid acts on its current row, so the tests give it the
// focus and select a row first.
void pulsa(QWidget* w, Qt::Key tecla) {
    QTest::keyClick(w, tecla);
}

} // namespace

// The list's records become rows and read back as they came; the numbers show through their
// format, the carriers feed the typing help once each.
void TestMediosTransGrid::cargaYLectura() {
    // The second means has the same carrier as the first, which is what makes the single entry in
    // the typing help worth checking.
    TItemMedioTransporte otro = soloPlaca(QStringLiteral("PDQ7788"));
    otro.Settransportista(QString::fromLatin1(kCliente));
    otro.nomtransportista = QStringLiteral("TRANSPORTES EL MAYA");
    auto f = grid({medioCompleto(), otro}, m_libres);
    QCOMPARE(f->windowTitle(), QStringLiteral("Medios de transaporte"));
    QCOMPARE(f->GridItems->Modelo()->columnCount(), kCamposMediosGrid);
    QCOMPARE(f->RowCount(), 2);
    // Equal in every member, keys included, so a row has to remember the record it was loaded
    // from.
    QCOMPARE(*f->ObtieneItemMedioFromRow(0), medioCompleto());
    QCOMPARE(*f->ObtieneItemMedioFromRow(1), otro);
    QCOMPARE(mostrado(*f, 0, cmPesoTransporte), QStringLiteral("12,000.50"));
    QCOMPARE(celda(*f, 0, cmPesoBultos), QStringLiteral("800.125"));
    // The axles of this means were not set. A loaded zero is shown as 0, unlike the blank cell of
    // a row that was typed from scratch.
    QCOMPARE(mostrado(*f, 1, cmEjesTransporte), QStringLiteral("0"));
    QCOMPARE(f->GridItems->ListaAyuda(), QStringList{QString::fromLatin1(kCliente)});
    QVERIFY(f->chkboxAyudaEscritura->isChecked());
    QVERIFY(f->Saved());
    const qbx::TModeloGrid* m = f->GridItems->Modelo();
    // The flag is tested by masking, because the role returns the horizontal and vertical
    // alignment combined in one number.
    QCOMPARE(m->data(m->index(0, col(*f, cmPesoBultos)), Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
             int(Qt::AlignRight));
    QCOMPARE(f->ObtieneCampoDeColumna(col(*f, cmMarca)), int(cmMarca));
    // Asking for a row past the end gives an empty result instead of an error.
    QVERIFY(!f->ObtieneItemMedioFromRow(2));
}

// An empty list gives one empty row to type in, which reads as nothing.
void TestMediosTransGrid::gridVacio() {
    auto f = grid({}, m_libres);
    // The grid keeps at least one row so that there is somewhere to type. Callers must not take
    // RowCount for the number of transport means.
    QCOMPARE(f->RowCount(), 1);
    QVERIFY(!f->ObtieneItemMedioFromRow(0));
    // EditaCelda goes through the same checks and fills as typing does, so the carrier's name is
    // found and the grid counts as changed.
    QVERIFY(f->GridItems->EditaCelda(0, col(*f, cmRtnTransportista), QString::fromLatin1(kCliente)));
    const auto medio = f->ObtieneItemMedioFromRow(0);
    QVERIFY(medio);
    QCOMPARE(medio->matriculaTransporte, QString());
    QCOMPARE(medio->nomtransportista, QStringLiteral("TRANSPORTES EL MAYA"));
    QVERIFY(!f->Saved());
    // The typing help learns carriers only.
    QVERIFY(f->GridItems->EditaCelda(0, col(*f, cmMarca), QStringLiteral("VOLVO")));
    QCOMPARE(f->GridItems->ListaAyuda(), QStringList{QString::fromLatin1(kCliente)});
}

void TestMediosTransGrid::rtnEnLaCelda_data() {
    QTest::addColumn<QString>("rtn");
    QTest::addColumn<bool>("aceptado");
    QTest::newRow("vacio") << "" << true;
    QTest::newRow("empresa del catalogo") << kEmpresa << true;
    QTest::newRow("trece caracteres") << QString::fromLatin1(kEmpresa).left(13) << false;
    QTest::newRow("catorce desconocido") << "08019999999999" << false;
}

// A refused tax id leaves the cell as it was and says why; an accepted one is stored.
void TestMediosTransGrid::rtnEnLaCelda() {
    QFETCH(QString, rtn);
    QFETCH(bool, aceptado);
    // The row starts with a valid carrier. That way a refusal can be told from a cell that was
    // emptied.
    auto f = grid({medioCompleto()}, m_libres);
    QCOMPARE(f->GridItems->EditaCelda(0, col(*f, cmRtnTransportista), rtn), aceptado);
    QCOMPARE(celda(*f, 0, cmRtnTransportista), aceptado ? rtn : QString::fromLatin1(kCliente));
    QCOMPARE(f->GridItems->UltimoRechazo(), aceptado ? QString() : QStringLiteral("RTN Transportista Invalido."));
    // A refused entry changes nothing, so the grid still counts as saved. An accepted one marks it
    // as changed, and that includes clearing the cell.
    QCOMPARE(f->Saved(), !aceptado);
}

// A plate of the vehicle catalog fills axles, brand, motor and chassis; the driver's country stays.
void TestMediosTransGrid::placaEnLaCelda() {
    auto f = grid({medioCompleto()}, m_libres);
    // The loaded row has 5 axles and a brand, motor and chassis of its own. Accepting the plate
    // overwrites them, although loading the same row left them alone.
    QVERIFY(f->GridItems->EditaCelda(0, col(*f, cmMatriculaTransporte), QStringLiteral("HND0099")));
    QCOMPARE((QStringList{celda(*f, 0, cmEjesTransporte), celda(*f, 0, cmMarca), celda(*f, 0, cmMotor),
                          celda(*f, 0, cmChasis), celda(*f, 0, cmPaisConductor)}),
             (QStringList{"2", "MACK", "MOT-2", "CH-2", "GT"}));
    // Five characters find nothing: the vehicle stays.
    QVERIFY(f->GridItems->EditaCelda(0, col(*f, cmMatriculaTransporte), QStringLiteral("ABC12")));
    QCOMPARE(celda(*f, 0, cmMotor), QStringLiteral("MOT-2"));

    // Axles the regime does not allow stay empty.
    TDefDatDec sinEjes = m_libres;
    // The mark P empties the axles cell on loading and locks it. The fill from the catalog has to
    // respect that lock, so of the vehicle ABC1234 the 3 axles are left out and the motor still
    // arrives.
    sinEjes.MediosTransporte->nroEjesTransporte = QStringLiteral("P");
    auto g = grid({medioCompleto()}, sinEjes);
    // The plate is the one the row already has. Entering it again still fetches the vehicle, so
    // MOTOR PROPIO gives way to MOT-1.
    QVERIFY(g->GridItems->EditaCelda(0, col(*g, cmMatriculaTransporte), QStringLiteral("ABC1234")));
    QCOMPARE(celda(*g, 0, cmEjesTransporte), QString());
    QCOMPARE(celda(*g, 0, cmMotor), QStringLiteral("MOT-1"));
}

// The plate cell offers the vehicles the program remembers, under its own carrier code only.
void TestMediosTransGrid::listaDePlacas() {
    auto f = grid({medioCompleto()}, m_libres);
    const QModelIndex i = f->GridItems->Modelo()->index(0, col(*f, cmMatriculaTransporte));
    QAbstractItemDelegate* delegado = f->GridItems->itemDelegateForIndex(i);
    // The editor is created through the delegate, without the view. It is declared after the
    // window, so it is destroyed first, while its parent viewport still exists.
    std::unique_ptr<QWidget> editor(delegado->createEditor(f->GridItems->viewport(), QStyleOptionViewItem(), i));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    QVERIFY(combo);
    // The list is only a help: the field must accept a plate that is not in it.
    QVERIFY(combo->isEditable());
    QStringList placas;
    for (int k = 0; k < combo->count(); ++k)
        placas << combo->itemText(k);
    // HND0099 is missing because it belongs to another carrier code. SINMOT1 is offered even
    // though choosing it fills nothing.
    QCOMPARE(placas, (QStringList{"ABC1234", "PDQ7788", "SINMOT1"}));
    delegado->setEditorData(combo, i);
    QCOMPARE(combo->currentText(), QStringLiteral("ABC1234"));
    combo->setEditText(QStringLiteral("PDQ7788"));
    // Storing through the delegate has to fetch the vehicle just as EditaCelda does, so the brand
    // changes along with the plate.
    delegado->setModelData(combo, f->GridItems->Modelo(), i);
    QCOMPARE(celda(*f, 0, cmMarca), QStringLiteral("KENWORTH"));
}

// The country cell offers code " - " name and keeps only the code of the entry chosen.
void TestMediosTransGrid::paisEnLaCelda() {
    auto f = grid({medioCompleto()}, m_libres);
    const QModelIndex i = f->GridItems->Modelo()->index(0, col(*f, cmPaisConductor));
    QAbstractItemDelegate* delegado = f->GridItems->itemDelegateForIndex(i);
    std::unique_ptr<QWidget> editor(delegado->createEditor(f->GridItems->viewport(), QStyleOptionViewItem(), i));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    QVERIFY(combo);
    QCOMPARE(combo->itemText(0), QString());
    delegado->setEditorData(combo, i);
    // The cell stores only GT. The editor has to find the entry that starts with this code, or
    // opening and leaving the cell would lose the country.
    QCOMPARE(TdmReferencias::ObtieneCodigoStr(combo->currentText()), QStringLiteral("GT"));
    combo->setCurrentIndex(combo->findText(QStringLiteral("HN - HONDURAS")));
    delegado->setModelData(combo, f->GridItems->Modelo(), i);
    QCOMPARE(celda(*f, 0, cmPaisConductor), QStringLiteral("HN"));
    QCOMPARE(f->ObtieneItemMedioFromRow(0)->paisConductor, QStringLiteral("HN"));
    // The empty first entry is how a country is removed again.
    combo->setCurrentIndex(0);
    delegado->setModelData(combo, f->GridItems->Modelo(), i);
    QCOMPARE(celda(*f, 0, cmPaisConductor), QString());
}

// The ellipsis of the carrier cell opens the RTN search; the tax id chosen there fills the cell.
void TestMediosTransGrid::buscaRtn() {
    SinReplica replica;
    EstableceReplicaTablas(&replica);
    // The table service is a global pointer to a local object. The guard is declared after the
    // object, so it clears the pointer before the object is destroyed, also when a check leaves
    // the test early.
    const auto sinReplica = qScopeGuard([] { EstableceReplicaTablas(nullptr); });
    auto f = grid({soloPlaca(QStringLiteral("ABC1234"))}, m_libres);
    const QModelIndex i = f->GridItems->Modelo()->index(0, col(*f, cmRtnTransportista));
    f->GridItems->setCurrentIndex(i);
    // The ellipsis button is part of the cell's editor, so it can be found in the viewport only
    // while the cell is being edited.
    f->GridItems->edit(i);
    auto* boton = f->GridItems->viewport()->findChild<QToolButton*>();
    QVERIFY(boton);
    QString titulo;
    // The handler is set up before the click, because by the time click() returns the dialog has
    // already been opened and closed. The title is copied out, since the dialog is not available
    // to the checks that follow.
    auto reloj = qbxtest::alAbrirse<TfrmBuscaImpoExpo>([&](TfrmBuscaImpoExpo* d) {
        titulo = d->windowTitle();
        // The client is listed on this page of the dialog, and its tax id is the first column of
        // the list.
        d->pcPaginas->setCurrentWidget(d->tabClientes);
        const QList<QTreeWidgetItem*> filas =
            d->lvImportadores->findItems(QString::fromLatin1(kCliente), Qt::MatchExactly, 0);
        QCOMPARE(filas.size(), 1);
        d->lvImportadores->setCurrentItem(filas.first());
        d->accept();
    });
    boton->click();
    QCOMPARE(titulo, QStringLiteral("Búsqueda de RTN"));
    QCOMPARE(celda(*f, 0, cmRtnTransportista), QString::fromLatin1(kCliente));
    QVERIFY(!f->Saved());
}

// A weight's editor starts with the number without separators; left untouched it keeps the full
// value, and a longer number can be typed over it.
void TestMediosTransGrid::editorDeNumeros() {
    auto f = grid({medioCompleto()}, m_libres);
    const QModelIndex i = f->GridItems->Modelo()->index(0, col(*f, cmPesoTransporte));
    f->GridItems->setFocus();
    f->GridItems->setCurrentIndex(i);
    f->GridItems->edit(i);
    auto* linea = f->GridItems->viewport()->findChild<QLineEdit*>();
    QVERIFY(linea);
    // The editor shows two decimals where the stored text has one, so the editor's text and the
    // cell's text differ although nobody has typed anything.
    QCOMPARE(linea->text(), QStringLiteral("12000.50"));
    // Return without typing must not write 12000.50 over 12000.5. For a weight with more than four
    // decimals, storing the editor's text would cut digits.
    QTest::keyClick(linea, Qt::Key_Return);
    QCOMPARE(celda(*f, 0, cmPesoTransporte), QStringLiteral("12000.5"));
    QVERIFY(f->Saved());
    QVERIFY(f->GridItems->EditaCelda(0, col(*f, cmPesoTransporte), QStringLiteral("123456.7891")));
    // Four decimals survive the way from the typed text to the number in the record.
    QCOMPARE(f->ObtieneItemMedioFromRow(0)->pesoTransporteKg, 123456.7891);
}

// A field the regime does not allow: its header greyed, its cells empty and locked in loaded rows,
// rows added by the keys and rows imported.
void TestMediosTransGrid::camposNoPermitidos() {
    TDefDatDec reglas = m_libres;
    reglas.MediosTransporte->nroContenedor = QStringLiteral("P");
    auto f = grid({medioCompleto()}, reglas);
    const int c = col(*f, cmNroContenedor);
    const qbx::TModeloGrid* m = f->GridItems->Modelo();
    QCOMPARE(m->headerData(c, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
             f->palette().color(QPalette::Disabled, QPalette::Text));
    QVERIFY(!m->headerData(col(*f, cmMarca), Qt::Horizontal, Qt::ForegroundRole).isValid());
    // The loaded means does have a container number. The rule empties the cell on loading, not
    // just when somebody edits it.
    QCOMPARE(celda(*f, 0, cmNroContenedor), QString());
    QVERIFY(!(m->flags(m->index(0, c)) & Qt::ItemIsEditable));
    // The lock holds for entries made in code too, and not only through the editable flag that the
    // view consults.
    QVERIFY(!f->GridItems->EditaCelda(0, c, QStringLiteral("CSQU3054383")));

    f->GridItems->setFocus();
    f->GridItems->SeleccionaFila(0);
    // Insert adds a row after loading, and the new row must get its locks from the same rules.
    pulsa(f->GridItems, Qt::Key_Insert);
    QCOMPARE(f->RowCount(), 2);
    QVERIFY(m->SoloLectura(1, c));
    QVERIFY(!f->Saved());

    const QString ruta = libro(QStringLiteral("contenedor.xlsx"),
                               {{{cmMatriculaTransporte, "PDQ7788"}, {cmNroContenedor, "TGHU1234567"}}});
    TfrmImpExcelDecVal dialogo(nullptr, TfrmImpExcelDecVal::kMediosTransporte);
    QVERIFY(dialogo.AbreArchivo(ruta));
    // No keeps the two rows that exist, so the imported row arrives as the third, at index 2.
    m_cajas->answer(QMessageBox::No);
    f->ImportaFilasExcel(dialogo);
    QCOMPARE(f->RowCount(), 3);
    QCOMPARE(celda(*f, 2, cmMatriculaTransporte), QStringLiteral("PDQ7788"));
    // The workbook brought a container number for this row. The rule applies after the import and
    // the value is dropped.
    QCOMPARE(celda(*f, 2, cmNroContenedor), QString());
    QVERIFY(m->SoloLectura(2, c));
}

// A row: the grid's means, the answer to the clearing question (NoButton: none asked), the
// workbook's rows, then the plates of the grid after.
void TestMediosTransGrid::importa_data() {
    QTest::addColumn<QList<TItemMedioTransporte>>("medios");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QList<TCeldas>>("hoja");
    QTest::addColumn<QStringList>("placas");
    // Two rows with nothing but a plate are enough, since the plates show both which rows are
    // there and their order.
    const QList<TCeldas> dos{{{cmMatriculaTransporte, "PDQ7788"}}, {{cmMatriculaTransporte, "HND0099"}}};
    const QList<TItemMedioTransporte> uno{soloPlaca(QStringLiteral("ABC1234"))};
    QTest::newRow("No conserva la fila primero")
        << uno << int(QMessageBox::No) << dos << QStringList{"ABC1234", "PDQ7788", "HND0099"};
    // Cancel answers only the question about clearing. The import itself goes on, with the same
    // result as No.
    QTest::newRow("Cancel tambien") << uno << int(QMessageBox::Cancel) << dos
                                    << QStringList{"ABC1234", "PDQ7788", "HND0099"};
    QTest::newRow("Si reemplaza") << uno << int(QMessageBox::Yes) << dos << QStringList{"PDQ7788", "HND0099"};
    // The grid's one empty row holds no data, so there is nothing to ask about. It also
    // disappears, because otherwise the plates would begin with an empty text.
    QTest::newRow("grid vacio sin pregunta")
        << QList<TItemMedioTransporte>{} << int(QMessageBox::NoButton) << dos << QStringList{"PDQ7788", "HND0099"};
    // The sheet has a row with just a brand and one with nothing. Both are skipped, so the grid
    // keeps its own row. The question comes all the same, as it is asked whatever the sheet holds.
    QTest::newRow("hoja de filas vacias")
        << uno << int(QMessageBox::No) << QList<TCeldas>{{{cmMarca, "VOLVO"}}, {}} << QStringList{"ABC1234"};
}

void TestMediosTransGrid::importa() {
    QFETCH(QList<TItemMedioTransporte>, medios);
    QFETCH(int, respuesta);
    QFETCH(QList<TCeldas>, hoja);
    auto f = grid(medios, m_libres);
    const QString ruta = libro(QStringLiteral("importa.xlsx"), hoja);
    TfrmImpExcelDecVal dialogo(nullptr, TfrmImpExcelDecVal::kMediosTransporte);
    QVERIFY(dialogo.AbreArchivo(ruta));
    // An answer is queued only where a question is expected. Together with the count of pending
    // answers at the end, this shows that the question was asked exactly when it should be.
    if (respuesta != QMessageBox::NoButton)
        m_cajas->answer(QMessageBox::StandardButton(respuesta));
    f->ImportaFilasExcel(dialogo);
    QStringList placas;
    for (int r = 0; r < f->RowCount(); ++r)
        placas << celda(*f, r, cmMatriculaTransporte);
    QTEST(placas, "placas");
    QCOMPARE(qbxtest::cajasDe(*m_cajas), respuesta == QMessageBox::NoButton
                                             ? QStringList()
                                             : QStringList{"Confirme|¿Desea eliminar los items actuales?"});
    QVERIFY(!f->Saved());
    QCOMPARE(m_cajas->pendingAnswers(), 0);
}

// Through the Excel dialog of the transport-means layout: cuts and negatives reach the cells.
void TestMediosTransGrid::importaPorElDialogo() {
    auto f = grid({}, m_libres);
    // The tax id has fifteen characters and is cut to the fourteen of the client. The plate has 21
    // and keeps 17, which gives PLACA-DEMASIADO-L. The negative axles and weight become empty
    // cells.
    const QString ruta = libro(QStringLiteral("dialogo.xlsx"), {{{cmRtnTransportista, "080119990000019"},
                                                                 {cmMatriculaTransporte, "PLACA-DEMASIADO-LARGA"},
                                                                 {cmPesoTransporte, "1,200.5"},
                                                                 {cmEjesTransporte, "-2"},
                                                                 {cmPesoBultos, "-0.5"},
                                                                 {cmMarca, QString(40, u'M')}}});
    // Works the dialog that btnImpExcelClick opens, so it has to be in place before that call. The
    // layout is checked first, since the workbook only makes sense with the one for transport
    // means.
    auto reloj = qbxtest::alAbrirse<TfrmImpExcelDecVal>([&](TfrmImpExcelDecVal* d) {
        QCOMPARE(d->TipoArchivo(), int(TfrmImpExcelDecVal::kMediosTransporte));
        QVERIFY(d->AbreArchivo(ruta));
        d->btnAgregarItemsClick();
    });
    f->btnImpExcelClick();
    // One row and not two: the empty row the grid started with gives way to the imported one, and
    // no question is asked.
    QCOMPARE(f->RowCount(), 1);
    QCOMPARE(celda(*f, 0, cmRtnTransportista), QString::fromLatin1(kCliente));
    QCOMPARE(celda(*f, 0, cmMatriculaTransporte), QStringLiteral("PLACA-DEMASIADO-L"));
    QCOMPARE(celda(*f, 0, cmPesoTransporte), QStringLiteral("1200.5"));
    QCOMPARE(celda(*f, 0, cmEjesTransporte), QString());
    QCOMPARE(celda(*f, 0, cmPesoBultos), QString());
    QCOMPARE(celda(*f, 0, cmMarca), QString(35, u'M'));

    // A dialog closed without "Agregar" changes nothing.
    auto cerrado = qbxtest::alAbrirse<TfrmImpExcelDecVal>([](TfrmImpExcelDecVal* d) { d->reject(); });
    f->btnImpExcelClick();
    QCOMPARE(f->RowCount(), 1);
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList());
}

// The workbook holds the header row and every row as the grid stores it, in the order on screen;
// reading it back with the transport-means layout gives the same rows.
void TestMediosTransGrid::exporta() {
    auto f = grid({medioCompleto(), soloPlaca(QStringLiteral("PDQ7788"))}, m_libres);
    QHeaderView* cabecera = f->GridItems->horizontalHeader();
    // moveSection works with positions on screen, while col gives the model's column. Posicion
    // converts one into the other.
    cabecera->moveSection(f->GridItems->Posicion(col(*f, cmPesoBultos)), 0);
    const QString ruta = m_carpeta.filePath(QStringLiteral("exportado.xls"));
    qbx::informes::GuionImpresion guion;
    // Queues the path that the export will be given, so no file dialog is needed.
    guion.archivoPdf(ruta);
    f->btnExportarClick();
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Información|Archivo generado con exito."});
    // The path asked for ended in .xls, and the workbook is written with the extension .xlsx.
    const QString escrito = m_carpeta.filePath(QStringLiteral("exportado.xlsx"));
    const auto hoja = qbx::xlsx::LeeHojaArchivo(escrito);
    QVERIFY(hoja);
    QCOMPARE(hoja->Filas.size(), 3);
    QCOMPARE(hoja->Filas.at(0).value(0), QStringLiteral("PESO BULTOS"));
    // Moving the weight to the front pushes the remaining columns one place to the right, so the
    // first column of the design is now second.
    QCOMPARE(hoja->Filas.at(0).value(1), QStringLiteral("RTN TRANSPORTISTA"));
    // The stored text is exported and not the display format, which is what allows the sheet to be
    // imported again without loss.
    QCOMPARE(hoja->Filas.at(1).value(0), QStringLiteral("800.125"));

    auto g = grid({}, m_libres);
    TfrmImpExcelDecVal dialogo(nullptr, TfrmImpExcelDecVal::kMediosTransporte);
    // The moved column breaks the layout's order check, so the sheet is read as an import would
    // after reordering: by header.
    dialogo.AbreArchivo(escrito);
    QStringList vuelta;
    for (int campo = 0; campo < kCamposMediosGrid; ++campo)
        vuelta << dialogo.ObtieneValorCelda(campo, 1);
    // Row 1 is the first one below the headers. The values are asked for by field, so they compare
    // directly with the row in design order although the sheet has another order.
    QCOMPARE(vuelta, FilaDeMedio(medioCompleto()));
}

// The read-only form: no key strip, typing help, "Guardar" nor "Importar"; no cell edited, no row
// added or deleted; it still exports and closes without a question.
void TestMediosTransGrid::consulta() {
    auto f = grid({medioCompleto()}, m_libres);
    f->SetFormaConculta();
    QVERIFY(f->Consulta());
    for (QWidget* w :
         std::initializer_list<QWidget*>{f->lblTeclas, f->pnlAyudaEscritura, f->btnAgregarItems, f->btnImpExcel})
        QVERIFY(w->isHidden());
    QVERIFY(f->btnCerrar->isVisible());
    QVERIFY(f->btnExportar->isVisible());
    QVERIFY(f->btnCerrar->y() < f->btnExportar->y());
    QVERIFY(!f->GridItems->EditaCelda(0, col(*f, cmMarca), QStringLiteral("OTRA")));
    f->GridItems->setFocus();
    f->GridItems->SeleccionaFila(0);
    // Insert, Delete and Down must all leave the single row alone. No answer is queued for Delete,
    // and the list of boxes at the end shows that it did not even ask.
    pulsa(f->GridItems, Qt::Key_Insert);
    pulsa(f->GridItems, Qt::Key_Delete);
    pulsa(f->GridItems, Qt::Key_Down);
    QCOMPARE(f->RowCount(), 1);
    const QString ruta = m_carpeta.filePath(QStringLiteral("consulta.xlsx"));
    qbx::informes::GuionImpresion guion;
    guion.archivoPdf(ruta);
    f->btnExportarClick();
    QVERIFY(QFile::exists(ruta));
    // Closing with Accepted is turned into Rejected. The editor takes over the rows after OK, so a
    // consultation must not report one.
    f->done(QDialog::Accepted);
    QCOMPARE(f->result(), int(QDialog::Rejected));
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Información|Archivo generado con exito."});
}

// A column moved for one regime comes back for that regime only.
void TestMediosTransGrid::disposicionPorRegimen() {
    TDefDatDec otro = m_libres;
    otro.Regimen = QStringLiteral("EX1");
    // Settings outlive a run: each regime starts from the design layout.
    for (const QString& regimen : {m_libres.Regimen, otro.Regimen})
        qbxtest::globalesDePrueba().GuardaValorStrRegistro(NombreEstadosGridMedios(regimen), QString());
    {
        // The block ends the window's life before the next one opens. The moved column has to be
        // stored by then, because the second window reads it from the settings.
        auto f = grid({}, m_libres);
        f->GridItems->horizontalHeader()->moveSection(f->GridItems->Posicion(col(*f, cmPesoBultos)), 0);
    }
    {
        auto f = grid({}, m_libres);
        QCOMPARE(f->GridItems->Posicion(col(*f, cmPesoBultos)), 0);
        // The weight now stands first, so the carrier has moved from position 0 to 1.
        QCOMPARE(f->GridItems->Posicion(col(*f, cmRtnTransportista)), 1);
        // Columns are still found by header wherever they are.
        QVERIFY(f->GridItems->EditaCelda(0, col(*f, cmMatriculaTransporte), QStringLiteral("ABC1234")));
        QCOMPARE(f->ObtieneItemMedioFromRow(0)->marcaTransporte, QStringLiteral("VOLVO"));
    }
    auto g = grid({}, otro);
    // For the other regime the weight is back at its design position, which equals its field
    // number. The settings key contains the regime, and that keeps the two layouts apart.
    QCOMPARE(g->GridItems->Posicion(col(*g, cmPesoBultos)), int(cmPesoBultos));
}

// Delete asks first; Yes removes the row, No keeps it; the grid never runs out of rows.
void TestMediosTransGrid::eliminaFila() {
    auto f = grid({soloPlaca(QStringLiteral("ABC1234")), soloPlaca(QStringLiteral("PDQ7788"))}, m_libres);
    f->GridItems->setFocus();
    f->GridItems->SeleccionaFila(0);
    // The answer is queued before the key is pressed, because the question comes up while the key
    // is being handled.
    m_cajas->answer(QMessageBox::No);
    pulsa(f->GridItems, Qt::Key_Delete);
    QCOMPARE(f->RowCount(), 2);
    QVERIFY(f->Saved());
    m_cajas->answer(QMessageBox::Yes);
    // The row is still selected after the refusal, so the key can be pressed again without
    // selecting it anew.
    pulsa(f->GridItems, Qt::Key_Delete);
    QCOMPARE(f->RowCount(), 1);
    QCOMPARE(celda(*f, 0, cmMatriculaTransporte), QStringLiteral("PDQ7788"));
    QVERIFY(!f->Saved());
    f->GridItems->SeleccionaFila(0);
    m_cajas->answer(QMessageBox::Yes);
    pulsa(f->GridItems, Qt::Key_Delete);
    // Deleting the last row leaves an empty one in its place, which reads as no transport means.
    QCOMPARE(f->RowCount(), 1);
    QVERIFY(!f->ObtieneItemMedioFromRow(0));
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList(3, "CONFIRMAR|¿Está seguro(a) de eliminar línea?"));
}

// "Guardar" asks and ends with OK; closing a changed grid asks, and No keeps it open.
void TestMediosTransGrid::guardaYCierra() {
    auto f = grid({medioCompleto()}, m_libres);
    // Nothing has changed yet, so closing asks nothing and ends as rejected.
    f->btnCerrarClick();
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Rejected));
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList());

    // A second window replaces the first, which is destroyed by the assignment. The boxes recorded
    // for this test carry on, and none has appeared so far.
    f = grid({medioCompleto()}, m_libres);
    QVERIFY(f->GridItems->EditaCelda(0, col(*f, cmMarca), QStringLiteral("OTRA")));
    m_cajas->answer(QMessageBox::No);
    f->close();
    QVERIFY(f->isVisible());
    // A No to saving must not close the window or lose the change; the same button is then pressed
    // again with Yes.
    m_cajas->answer(QMessageBox::No);
    f->btnAgregarItemsClick();
    QVERIFY(f->isVisible());
    m_cajas->answer(QMessageBox::Yes);
    f->btnAgregarItemsClick();
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Accepted));
    // After OK the grid counts as saved although it has not written to the database: the rows are
    // handed to the editor, which does the saving.
    QVERIFY(f->Saved());
    QCOMPARE(qbxtest::cajasDe(*m_cajas), (QStringList{"Confirmar|¿Está seguro(a) de cerrar sin guardar los cambios?",
                                                      "Confirmar|¿Está seguro(a) de guardar los cambios?",
                                                      "Confirmar|¿Está seguro(a) de guardar los cambios?"}));
}

// After OK the editor's list is rebuilt from the rows: rows without plate and carrier leave, the
// others come in grid order, the table is marked for the next save.
void TestMediosTransGrid::comandoDelEditor() {
    TDatDec d;
    TCaratulaDec c;
    c.Setregimen(QStringLiteral("5100"));
    c.Setaduana(QStringLiteral("0101"));
    d.SetCaratula(c);
    d.SetMediosTransporte({medioCompleto(), soloPlaca(QStringLiteral("PDQ7788"))});
    // The number after the declaration sets how the editor opens: 2 here, where the list can be
    // changed, and 3 in comandoDelEditorEnConsulta, where the grid comes up read-only.
    auto e = std::make_unique<TfrmDeclaracion>(nullptr, modulos(), d, 2, 2026, 5, QStringLiteral("0"));
    // Clears the changed mark before the command runs, so the check on Saved at the end can only
    // be met by the command itself.
    e->SetSaved(true);
    e->show();
    // Selects the first means and opens its quick view, because that is the row the grid is about
    // to lose.
    e->SeleccionaFila(e->lvMediosTrans, 0);
    e->SetVistaRapidaExpandida(e->panelVistaRapidaMedio, true);
    auto reloj = qbxtest::alAbrirse<TfrmMediosTransGrid>([&](TfrmMediosTransGrid* g) {
        QCOMPARE(g->RowCount(), 2);
        // Emptying both the plate and the carrier is how this row leaves: it stays in the grid but
        // reads as nothing.
        QVERIFY(g->GridItems->EditaCelda(0, g->ObtieneColumnaDeCampo(cmMatriculaTransporte), QString()));
        QVERIFY(g->GridItems->EditaCelda(0, g->ObtieneColumnaDeCampo(cmRtnTransportista), QString()));
        QVERIFY(g->GridItems->EditaCelda(1, g->ObtieneColumnaDeCampo(cmMatriculaRemolque), QStringLiteral("REM9")));
        // Adds a third row with no source record. Its plate brings the brand from the catalog,
        // which is checked in the editor's list below.
        g->GridItems->Modelo()->InsertaFila(2);
        QVERIFY(
            g->GridItems->EditaCelda(2, g->ObtieneColumnaDeCampo(cmMatriculaTransporte), QStringLiteral("ABC1234")));
        m_cajas->answer(QMessageBox::Yes);
        g->btnAgregarItemsClick();
    });
    e->btnGridMedios->click();
    const auto& medios = e->ModeloMediosTrans().Registros();
    // Three rows went in and two come out. The former second row moves up to index 0 with its new
    // trailer, and the typed one follows it.
    QCOMPARE(medios.size(), 2);
    QCOMPARE(medios.at(0).matriculaTransporte, QStringLiteral("PDQ7788"));
    QCOMPARE(medios.at(0).matriculaRemolque, QStringLiteral("REM9"));
    QCOMPARE(medios.at(1).marcaTransporte, QStringLiteral("VOLVO"));
    // This mark decides that the transport-means table is written on the next save. Without it the
    // new list would stay on the screen only.
    QVERIFY(Acceso::opciones(*e).contains(TSaveOptions::DATDECMT));
    QVERIFY(!e->Saved());
    QVERIFY(Acceso::tituloMedios(*e).contains(QLatin1Char('2')));
    // The quick view showed a row that is gone: it is empty, not pointing into the old records.
    QCOMPARE(e->lvVistaRapidaMedio->model()->rowCount(), 0);
}

// A consultation shows the grid read-only and keeps the list.
void TestMediosTransGrid::comandoDelEditorEnConsulta() {
    TDatDec d;
    TCaratulaDec c;
    c.Setregimen(QStringLiteral("5100"));
    d.SetCaratula(c);
    d.SetMediosTransporte({medioCompleto()});
    auto e = std::make_unique<TfrmDeclaracion>(nullptr, modulos(), d, 3, 2026, 5, QStringLiteral("0"));
    e->show();
    bool consulta = false;
    auto reloj = qbxtest::alAbrirse<TfrmMediosTransGrid>([&](TfrmMediosTransGrid* g) {
        consulta = g->Consulta();
        // Asks for Accepted on purpose. The read-only grid turns it into a rejection, so the
        // editor must neither rebuild its list nor mark the table for saving.
        g->done(QDialog::Accepted);
    });
    e->btnGridMediosClick();
    QVERIFY(consulta);
    // Compares whole records, so keys and hidden decimals count as well as the visible columns.
    QCOMPARE(e->ModeloMediosTrans().Registros(), QList<TItemMedioTransporte>{medioCompleto()});
    QVERIFY(!Acceso::opciones(*e).contains(TSaveOptions::DATDECMT));
}

// The test class is declared in this source file, so its generated moc code is included below,
// after the class is complete.
QTEST_MAIN(TestMediosTransGrid)
#include "test_mediostransgrid.moc"
