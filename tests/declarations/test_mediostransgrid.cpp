// The transport-means grid: its plain rules (a means to a row and back, column by column and
// untouched, the texts a cell shows and edits, the carrier check against a real catalog, the plate
// filled from the vehicle catalog, the driver's country entry, a workbook row cut and cleared of
// negatives); then the window headless on a real catalog and document database.

#include "catalog_fixture.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "pluvexdec_fixture.h"
#include "qbx_mensajes.h"
#include "qbx_reglasmediosgrid.h"

#include <QtTest/QtTest>

#include <memory>

using namespace qbx::declaraciones;

using TCeldas = QHash<int, QString>;

namespace {

const char* const kCliente = "08011999000001"; // a client of the document database
const char* const kEmpresa = "08011999000002"; // a company of the catalog only

const char* const kVehiculos = R"(
INSERT INTO MTT (CMTTSIECA, CMTTPLC, CMTTNMO, CMTTNCH, CMTTMRC, NMTTEJS) VALUES ('QORVA', 'ABC1234', ' MOT-1 ', 'CH-1', 'VOLVO', 3);
INSERT INTO MTT (CMTTSIECA, CMTTPLC, CMTTNMO, CMTTNCH, CMTTMRC, NMTTEJS) VALUES ('QORVA', 'PDQ7788', 'MOT-3', 'CH-3', 'KENWORTH', 4);
INSERT INTO MTT (CMTTSIECA, CMTTPLC, CMTTNMO, CMTTNCH, CMTTMRC, NMTTEJS) VALUES ('SIECA', 'HND0099', 'MOT-2', 'CH-2', 'MACK', 2);
INSERT INTO MTT (CMTTSIECA, CMTTPLC, CMTTNMO, CMTTNCH, CMTTMRC, NMTTEJS) VALUES ('QORVA', 'SINMOT1', '', 'CH-9', 'FORD', 6);
)";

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

private:
    QString nombreCliente(const QString& rtn) {
        const auto cliente = m_base->dat->BuscaDatosCliente(rtn);
        return cliente ? cliente->Nombre : QString();
    }

    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    QString m_archivo;
    std::unique_ptr<TdmReferencias> m_ref;
    std::unique_ptr<qbx::MessageScript> m_cajas;
};

void TestMediosTransGrid::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>(QStringLiteral("mediosgrid.fdb"));
    QCOMPARE(m_base->error, QString());
    m_base->ejecuta(
        QStringLiteral("INSERT INTO IMPORTADORES (RTN, NOMBRE) VALUES ('%1', 'TRANSPORTES EL MAYA')").arg(kCliente));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    m_archivo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_catalogo->runSql(m_archivo, QString::fromUtf8(kVehiculos));
    m_ref = m_catalogo->open(m_archivo);
    QVERIFY(m_ref);
}

void TestMediosTransGrid::init() {
    m_cajas = std::make_unique<qbx::MessageScript>();
}

void TestMediosTransGrid::cleanup() {
    m_cajas.reset();
}

// ---- plain rules ----

void TestMediosTransGrid::columnas() {
    const QList<TColumnaMedioGrid>& c = ColumnasMediosGrid();
    QCOMPARE(c.size(), kCamposMediosGrid);
    for (int i = 0; i < c.size(); ++i)
        QCOMPARE(CampoDeEncabezadoMedio(c.at(i).Encabezado), i);
    QCOMPARE(CampoDeEncabezadoMedio(QStringLiteral("MARCA ")), kCampoMedioDesconocido);
    QCOMPARE(CampoDeEncabezadoMedio(QString()), kCampoMedioDesconocido);
    for (int campo : {int(cmMarca), int(cmMotor), int(cmChasis)})
        QCOMPARE(c.at(campo).Largo, 35);
    QCOMPARE(NombreEstadosGridMedios(QStringLiteral("IM4")), QStringLiteral("GridItemsMedioStatesIM4"));
}

// A row: the field, the means' value written into an empty means, the text the cell stores.
void TestMediosTransGrid::campoPorColumna_data() {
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
    fila[cmMatriculaTransporte] = QStringLiteral("XYZ999");
    fila[campo] = completa.at(campo);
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
    const auto leido = MedioDeFila(FilaDeMedio(m), &m, [this](const QString& rtn) { return nombreCliente(rtn); });
    QVERIFY(leido);
    QCOMPARE(*leido, m);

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
    QStringList fila(kCamposMediosGrid);
    fila[cmMarca] = QStringLiteral("VOLVO");
    fila[cmRtnTransportista] = QStringLiteral("   ");
    QVERIFY(FilaMedioSinDatos(fila));
    QVERIFY(!MedioDeFila(fila, nullptr, {}));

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
    QCOMPARE(soloRtn->AnioId, 0);

    // The client table answers a prefix too; a partial tax id must not take that client's name.
    fila[cmRtnTransportista] = QStringLiteral("0801");
    const auto parcial = MedioDeFila(fila, nullptr, nombre);
    QCOMPARE(parcial->nomtransportista, QString());
    QCOMPARE(consultas, 1);
}

// A row: field, stored text, what the cell shows, what its editor starts with.
void TestMediosTransGrid::textosDeCelda_data() {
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
    QTEST(RtnTransportistaAceptado(
              rtn, [this](const QString& v) { return m_ref->BuscaDescExportador(v, QStringLiteral("IMEX")); }),
          "aceptado");
}

// A row: the plate typed, whether the axles cell is read-only, then the four vehicle cells after.
void TestMediosTransGrid::placaDelCatalogo_data() {
    QTest::addColumn<QString>("placa");
    QTest::addColumn<bool>("ejesSoloLectura");
    QTest::addColumn<QStringList>("vehiculo"); // axles, brand, motor, chassis
    const QStringList previo{"9", "PREVIA", "PREVIO", "PREVIO"};
    QTest::newRow("del catalogo, recortado") << "ABC1234" << false << QStringList{"3", "VOLVO", "MOT-1", "CH-1"};
    QTest::newRow("con blancos") << " PDQ7788 " << false << QStringList{"4", "KENWORTH", "MOT-3", "CH-3"};
    QTest::newRow("de otro transportista") << "HND0099" << false << QStringList{"2", "MACK", "MOT-2", "CH-2"};
    QTest::newRow("ejes de solo lectura") << "ABC1234" << true << QStringList{"9", "VOLVO", "MOT-1", "CH-1"};
    QTest::newRow("cinco caracteres") << "ABC12" << false << previo;
    QTest::newRow("desconocida") << "ZZZ9999" << false << previo;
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
    if (const auto datos = DatosPlacaCatalogo(*m_ref, placa))
        AplicaDatosPlaca(fila, *datos, ejesSoloLectura);
    QTEST((QStringList{fila[cmEjesTransporte], fila[cmMarca], fila[cmMotor], fila[cmChasis]}), "vehiculo");
}

void TestMediosTransGrid::paisConductor_data() {
    QTest::addColumn<QString>("texto");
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
    QCOMPARE(EntradaPais(QStringLiteral("XX"), std::nullopt), QStringLiteral("XX"));
}

// A row: the workbook's cells by field, then the grid row expected ("-" for a row skipped).
void TestMediosTransGrid::filaImportada_data() {
    QTest::addColumn<TCeldas>("hoja");
    QTest::addColumn<TCeldas>("esperada");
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
    QTest::newRow("numeros ilegibles quedan vacios") << TCeldas{{cmRtnTransportista, kCliente},
                                                                {cmPesoTransporte, "doce"},
                                                                {cmEjesTransporte, "2.5"},
                                                                {cmPesoBultos, "1.2.3"}}
                                                     << TCeldas{{cmRtnTransportista, kCliente}};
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
    for (int campo = 0; campo < kCamposMediosGrid; ++campo)
        QCOMPARE(fila->at(campo), esperada.value(campo));
}

void TestMediosTransGrid::noPermitidos() {
    TDefItemMedioTransporte r;
    r.nroContenedor = QStringLiteral("P");
    r.paisConductor = QStringLiteral("P");
    r.nombreConductor = QStringLiteral("P"); // no column has this rule
    r.transportista = QStringLiteral("O");
    QCOMPARE(CamposNoPermitidosMedio(r), (QList<int>{cmNroContenedor, cmPaisConductor}));
}

QTEST_MAIN(TestMediosTransGrid)
#include "test_mediostransgrid.moc"
