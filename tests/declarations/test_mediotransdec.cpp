// The transport-means editor headless on a real catalog and document database: the mandatory
// checks by field kind, the plate typed against the vehicle catalog, what a means is read back as,
// the vehicle remembered for the next means, the carrier's name, the error view entered and left,
// the closing protocol, the consult layout, the plate lookup at the customs service (through the
// loopback data service) and the editor the transport-means rectification opens.

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "escenario_simulado.h"
#include "frm_MedioTransDec.h"
#include "frm_ReplicaTablas.h"
#include "pluvexdec_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_consultascaratula.h"
#include "qbx_mensajes.h"
#include "qbx_reglasmedio.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <memory>

using qbx::declaraciones::CamposFaltantesMedio;

namespace {

// Fourteen digits, the length at which nombreTransportista expects the name to be looked up.
// medioGuardado() repeats the same number as a literal, so changing one without the other breaks
// the carrier name expected in modificaNoConsultaCatalogo.
const char* const kCliente = "08011999000001";

// Vehicles the catalog already knows: one under the program's own code, one from the customs
// service under another carrier.
const char* const kVehiculos = R"(
INSERT INTO MTT (CMTTSIECA, CMTTPLC, CMTTNMO, CMTTNCH, CMTTMRC, NMTTEJS) VALUES ('QORVA', 'ABC1234', 'MOT-1', 'CH-1', 'VOLVO', 3);
INSERT INTO MTT (CMTTSIECA, CMTTPLC, CMTTNMO, CMTTNCH, CMTTMRC, NMTTEJS) VALUES ('SIECA', 'HND0099', 'MOT-2', 'CH-2', 'MACK', 2);
)";

// Every field optional but those named with their code.
TDefDatDec reglas(const QList<std::pair<QString, QString>>& codigos) {
    // Pairs a field's name with the pointer to its rule, so a test can set a rule by the same name
    // that CamposFaltantesMedio returns. A name in codigos that is not in this table is dropped
    // without notice, so a new field has to be added here before a test can make it mandatory.
    const std::pair<const char*, QString TDefItemMedioTransporte::*> campos[] = {
        {"transportista", &TDefItemMedioTransporte::transportista},
        {"paisConductor", &TDefItemMedioTransporte::paisConductor},
        {"nombreConductor", &TDefItemMedioTransporte::nombreConductor},
        {"docConductor", &TDefItemMedioTransporte::docConductor},
        {"licenciaConductor", &TDefItemMedioTransporte::licenciaConductor},
        {"nroContenedor", &TDefItemMedioTransporte::nroContenedor},
        {"nroPrecinto", &TDefItemMedioTransporte::nroPrecinto},
        {"cantidadBultos", &TDefItemMedioTransporte::cantidadBultos},
        {"pesoBultos", &TDefItemMedioTransporte::pesoBultos},
        {"matriculaTransporte", &TDefItemMedioTransporte::matriculaTransporte},
        {"nroEjesTransporte", &TDefItemMedioTransporte::nroEjesTransporte},
        {"pesoTransporteKg", &TDefItemMedioTransporte::pesoTransporteKg},
        {"marcaTransporte", &TDefItemMedioTransporte::marcaTransporte},
        {"motorTransporte", &TDefItemMedioTransporte::motorTransporte},
        {"chasisTransporte", &TDefItemMedioTransporte::chasisTransporte},
        {"matriculaRemolque", &TDefItemMedioTransporte::matriculaRemolque},
        {"nroEjesRemolque", &TDefItemMedioTransporte::nroEjesRemolque},
        {"pesoRemolqueKg", &TDefItemMedioTransporte::pesoRemolqueKg},
    };
    TDefItemMedioTransporte r;
    // The rule starts as "F" and a matching pair then replaces it. With {{"pesoTransporteKg",
    // "O"}} that weight becomes "O" and the other seventeen fields stay "F". The inner loop runs
    // to its end, so of two pairs for one field the last wins.
    for (const auto& [nombre, miembro] : campos) {
        r.*miembro = QStringLiteral("F");
        for (const auto& [campo, codigo] : codigos)
            if (campo == QLatin1String(nombre))
                r.*miembro = codigo;
    }
    // MediosTransporte is the only part filled in. sinReglasNadaFalta covers the other case, a
    // TDefDatDec where it was never assigned.
    TDefDatDec d;
    d.MediosTransporte = r;
    return d;
}

// A stored means shaped for the read-back test. Some texts carry outer spaces to show which ones
// are trimmed, and the key and carrier name are set so that their absence in the result is
// visible. Its motor, chassis, brand and axles differ from what kVehiculos holds for ABC1234
// (MOT-1, 3 axles), so an unwanted catalog lookup would show. Returned by value: a caller may
// alter its copy.
TItemMedioTransporte medioGuardado() {
    TItemMedioTransporte m;
    m.AnioId = 2024;
    m.NroId = 9;
    m.MedioId = 3;
    m.IdSolicitud = QStringLiteral("0");
    m.nomtransportista = QStringLiteral("NOMBRE VIEJO");
    m.Settransportista(QStringLiteral("08011999000001"));
    m.SetmatriculaTransporte(QStringLiteral("ABC1234"));
    m.SetmatriculaRemolque(QStringLiteral(" REM1 "));
    m.nroEjesTransporte = 5;
    m.nroEjesRemolque = 2;
    // The weights have one, two and three decimals (12000.5, 3000.25 and, below, 800.125), so a
    // control that rounded to fewer would fail idaYVuelta.
    m.pesoTransporteKg = 12000.5;
    m.pesoRemolqueKg = 3000.25;
    m.SetpaisConductor(QStringLiteral("GT"));
    m.SetnroContenedor(QStringLiteral("CSQU3054383 "));
    m.SetnombreConductor(QStringLiteral("  JUAN PEREZ "));
    m.SetnroPrecinto(QStringLiteral(" P-77"));
    m.SetdocConductor(QStringLiteral("0801 "));
    m.SetmarcaTransporte(QStringLiteral("PROPIA"));
    m.SetlicenciaConductor(QStringLiteral(" LIC9"));
    m.SetmotorTransporte(QStringLiteral("MOTOR PROPIO"));
    m.SetchasisTransporte(QStringLiteral("CHASIS PROPIO"));
    m.cantidadBultos = 40;
    m.pesoBultos = 800.125;
    return m;
}

// Types into the plate box key by key, as a clerk does.
void tecleaPlaca(TfrmMedioTransDec& f, const QString& placa) {
    // Cleared first because keyClicks adds to what the box already holds. The keys make the text
    // pass through all its prefixes (A, AB, ABC...), which setEditText would not do, and the
    // lookup depends on the length reached.
    f.cbMatriculaTrans->lineEdit()->clear();
    QTest::keyClicks(f.cbMatriculaTrans->lineEdit(), placa);
}

} // namespace

// The document database, the catalog and the table replica are created once and shared by all the
// tests, while the message script is renewed for each row. What a test writes to the catalog stays
// for the later ones: the plates vehiculoRecordado stores must not be reused where an unknown
// plate is needed.
class TestMedioTransDec : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once before the tests, and init and cleanup around each test
    // function, or around each row when it has data.
    void initTestCase();
    void init();
    void cleanup();
    // QtTest finds the rows by name: the slot ending in _data fills the table for the test whose
    // name precedes that suffix, so both must be renamed together.
    void camposFaltantes_data();
    void camposFaltantes();
    void ordenDeLosFaltantes();
    void placaTecleada_data();
    void placaTecleada();
    void modificaNoConsultaCatalogo();
    void idaYVuelta();
    void vehiculoRecordado_data();
    void vehiculoRecordado();
    void nombreTransportista_data();
    void nombreTransportista();
    void vistaDeErrores_data();
    void vistaDeErrores();
    void sinReglasNadaFalta();
    void cierre_data();
    void cierre();
    void escapeConListaDesplegada();
    void consulta();
    void placaDuxel_data();
    void placaDuxel();
    void placaDuxelQueFalla();
    void editorDeRectificacion();

private:
    // Built anew on each call from references to the shared modules. It dereferences m_ref and
    // m_base, so it may only run after initTestCase has succeeded.
    TfrmMedioTransDec::TModulos modulos() { return {qbxtest::globalesDePrueba(), *m_ref, *m_base->dat, *m_base->dec}; }
    // Opens the dialog for a new means: this constructor takes rules but no means. The 77
    // reappears as TempIdDuxel in placaDuxelQueFalla; 2024 and 9 match the AnioId and NroId of
    // medioGuardado(). It is shown without running its own event loop, so the test goes on and can
    // check isVisible() and result() after closing.
    std::unique_ptr<TfrmMedioTransDec> nuevo(const TDefDatDec& d) {
        auto f = std::make_unique<TfrmMedioTransDec>(nullptr, modulos(), d, 77, 2024, 9);
        f->show();
        return f;
    }
    // Opens the dialog to modify: this constructor takes both a means and its rules. The one with
    // a means and no rules opens the consult layout, as cierre and consulta use it.
    std::unique_ptr<TfrmMedioTransDec> modifica(const TItemMedioTransporte& m, const TDefDatDec& d) {
        auto f = std::make_unique<TfrmMedioTransDec>(nullptr, modulos(), m, d, 77, 2024, 9);
        f->show();
        return f;
    }
    // Counts the plate's rows in the catalog file itself, so vehiculoRecordado checks what was
    // stored and not only what a dialog offers.
    int vehiculos(const QString& placa) {
        return m_catalogo
            ->queryValue(m_archivo, QStringLiteral("SELECT COUNT(*) FROM MTT WHERE CMTTPLC = '%1'").arg(placa))
            .toInt();
    }

    // Members are destroyed in reverse order: the replica goes before the m_ref its function
    // reads, and m_ref before the fixture that opened it. Keep this order of declaration.
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    QString m_archivo;
    std::unique_ptr<TdmReferencias> m_ref;
    std::unique_ptr<qbx::servicio::TReplicaTablasQORVA> m_replica;
    // Answers the message boxes and records them, so a test can run without a clerk and then check
    // which boxes appeared.
    std::unique_ptr<qbx::MessageScript> m_cajas;
    // Rules with all the fields optional, for the tests where validation must not get in the way.
    // Empty until the end of initTestCase.
    TDefDatDec m_libres;
};

// Prepares the two databases: the document one, with the carrier's name, and the catalog, with the
// known vehicles. Then it registers the replica through which the dialog looks up plates at the
// customs service.
void TestMedioTransDec::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>(QStringLiteral("medios.fdb"));
    // A failed check returns from initTestCase at once, and QtTest then runs none of the tests, so
    // they never meet half-built fixtures.
    QCOMPARE(m_base->error, QString());
    m_base->ejecuta(
        QStringLiteral("INSERT INTO IMPORTADORES (RTN, NOMBRE) VALUES ('%1', 'TRANSPORTES EL MAYA')").arg(kCliente));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    m_archivo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_catalogo->runSql(m_archivo, QString::fromUtf8(kVehiculos));
    m_ref = m_catalogo->open(m_archivo);
    // modulos() dereferences m_ref, so a catalog that did not open has to stop the run here.
    QVERIFY(m_ref);
    // The replica asks for the catalog through a function, which reads m_ref at the time of the
    // call and does not keep a copy of the pointer.
    m_replica = std::make_unique<qbx::servicio::TReplicaTablasQORVA>([this] { return m_ref.get(); });
    // Only a raw pointer is handed over and m_replica still owns the object. placaDuxelQueFalla
    // swaps this registration for a moment and puts it back.
    qbx::declaraciones::EstableceReplicaTablas(m_replica.get());
    m_libres = reglas({});
}

void TestMedioTransDec::init() {
    // A fresh script per row: neither prepared answers nor recorded boxes pass from one row to the
    // next.
    m_cajas = std::make_unique<qbx::MessageScript>();
}

void TestMedioTransDec::cleanup() {
    // Destroyed here because the assignment in init() would otherwise build the new script while
    // the old one is still alive.
    m_cajas.reset();
}

// A row: the field, its rule, the value it holds ("" empty), and whether the check finds it missing.
void TestMedioTransDec::camposFaltantes_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("regla");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("falta");
    QTest::newRow("texto O vacio") << "transportista"
                                   << "O"
                                   << "" << true;
    // Spaces alone count as empty for a mandatory text.
    QTest::newRow("texto O en blanco") << "nombreConductor"
                                       << "O"
                                       << "   " << true;
    QTest::newRow("texto O lleno") << "nombreConductor"
                                   << "O"
                                   << "X" << false;
    QTest::newRow("texto F vacio") << "transportista"
                                   << "F"
                                   << "" << false;
    // A field under "P" is not reported even when empty; vistaDeErrores shows that the dialog
    // keeps such a field disabled.
    QTest::newRow("texto P vacio") << "transportista"
                                   << "P"
                                   << "" << false;
    QTest::newRow("pais O sin codigo") << "paisConductor"
                                       << "O"
                                       << "" << true;
    QTest::newRow("pais O con codigo") << "paisConductor"
                                       << "O"
                                       << "HN" << false;
    // For a number, zero is the empty value.
    QTest::newRow("peso O cero") << "pesoTransporteKg"
                                 << "O"
                                 << "0" << true;
    // Half a kilo is enough: a check that cut the weight to a whole number would see 0 and call it
    // missing.
    QTest::newRow("peso O fraccion") << "pesoTransporteKg"
                                     << "O"
                                     << "0.5" << false;
    QTest::newRow("ejes O cero") << "nroEjesRemolque"
                                 << "O"
                                 << "0" << true;
    QTest::newRow("ejes F cero") << "nroEjesRemolque"
                                 << "F"
                                 << "0" << false;
    QTest::newRow("bultos O uno") << "cantidadBultos"
                                  << "O"
                                  << "1" << false;
}

// Tests the check on its own, with no dialog. A single field gets a rule other than the default,
// so the result must be that one name or nothing.
void TestMedioTransDec::camposFaltantes() {
    QFETCH(QString, campo);
    QFETCH(QString, regla);
    QFETCH(QString, valor);
    const TDefDatDec d = reglas({{campo, regla}});
    TItemMedioTransporte m;
    // Values go straight into the members and not through the Set functions, so the check receives
    // the text exactly as the row gives it. A row naming a field without a branch here would be
    // judged on the default value, not on its own.
    if (campo == QLatin1String("transportista"))
        m.transportista = valor;
    else if (campo == QLatin1String("nombreConductor"))
        m.nombreConductor = valor;
    else if (campo == QLatin1String("paisConductor"))
        m.paisConductor = valor;
    else if (campo == QLatin1String("pesoTransporteKg"))
        m.pesoTransporteKg = valor.toDouble();
    else if (campo == QLatin1String("nroEjesRemolque"))
        m.nroEjesRemolque = valor.toInt();
    else if (campo == QLatin1String("cantidadBultos"))
        m.cantidadBultos = valor.toDouble();
    QFETCH(bool, falta);
    // The whole list is compared, so reporting an extra field fails the row as much as missing the
    // expected one.
    QCOMPARE(CamposFaltantesMedio(*d.MediosTransporte, m), falta ? QStringList{campo} : QStringList());
}

// The errors come texts first, then the country, then the numbers: the first faulty control the
// clerk is taken to follows that order.
void TestMedioTransDec::ordenDeLosFaltantes() {
    // The names come from CamposMedio(), but reglas() ignores those its own table lacks, so a new
    // field must be added there and to the expected list below.
    QList<std::pair<QString, QString>> todas;
    for (const qbx::declaraciones::TCampoMedio& c : qbx::declaraciones::CamposMedio())
        todas.append({c.Nombre, QStringLiteral("O")});
    const TDefDatDec d = reglas(todas);
    // A default means has all its texts empty and its numbers at zero, so with "O" everywhere all
    // eighteen names must come back, and only their order is in question.
    QCOMPARE(CamposFaltantesMedio(*d.MediosTransporte, TItemMedioTransporte()),
             (QStringList{"transportista", "nombreConductor", "docConductor", "licenciaConductor", "nroContenedor",
                          "nroPrecinto", "matriculaTransporte", "marcaTransporte", "motorTransporte",
                          "chasisTransporte", "matriculaRemolque", "paisConductor", "cantidadBultos", "pesoBultos",
                          "nroEjesTransporte", "pesoTransporteKg", "nroEjesRemolque", "pesoRemolqueKg"}));
}

// A row: the plate typed over a vehicle already on screen, then what the vehicle fields hold.
void TestMedioTransDec::placaTecleada_data() {
    QTest::addColumn<QString>("placa");
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("chasis");
    QTest::addColumn<QString>("marca");
    QTest::addColumn<int>("ejes");
    // Below six characters nothing is looked up and the vehicle on screen stays as it was.
    QTest::newRow("cinco: el catalogo no se consulta") << "ABC12"
                                                       << "PREVIO"
                                                       << "PREVIO"
                                                       << "PREVIO" << 9;
    // ABC123 is the beginning of the known ABC1234 but does not match it: the lookup needs the
    // whole plate. Finding nothing empties the fields, so that the data of an earlier vehicle are
    // not left beside the new plate.
    QTest::newRow("seis sin vehiculo: se vacian") << "ABC123"
                                                  << ""
                                                  << ""
                                                  << "" << 0;
    // On the way the sixth key looks up ABC123 and empties the fields; the seventh finds ABC1234
    // and fills them.
    QTest::newRow("siete en el catalogo") << "ABC1234"
                                          << "MOT-1"
                                          << "CH-1"
                                          << "VOLVO" << 3;
    // This row is stored under SIECA, not QORVA, so it shows that the search goes by plate alone.
    QTest::newRow("de otro transportista tambien") << "HND0099"
                                                   << "MOT-2"
                                                   << "CH-2"
                                                   << "MACK" << 2;
}

void TestMedioTransDec::placaTecleada() {
    QFETCH(QString, placa);
    auto f = nuevo(m_libres);
    // Marks the fields with a value no catalog row holds, so the three outcomes can be told apart:
    // left alone (PREVIO and 9), emptied, or filled from the catalog.
    f->edMotorTrans->setText(QStringLiteral("PREVIO"));
    f->edChasisTrans->setText(QStringLiteral("PREVIO"));
    f->edMarcaTrans->setText(QStringLiteral("PREVIO"));
    f->edNroEjesTrans->setValue(9);
    // Typed one key at a time: the fifth key alone never consults.
    tecleaPlaca(*f, placa.left(5));
    QCOMPARE(f->edMotorTrans->text(), QStringLiteral("PREVIO"));
    // Clears the box and types the plate again from its first key. Emptying the box does not touch
    // the vehicle either, as the five-character row still expects PREVIO.
    tecleaPlaca(*f, placa);
    QCOMPARE(f->windowTitle(), QStringLiteral("Nuevo medio ") + placa);
    QTEST(f->edMotorTrans->text(), "motor");
    QTEST(f->edChasisTrans->text(), "chasis");
    QTEST(f->edMarcaTrans->text(), "marca");
    QTEST(f->edNroEjesTrans->Value(), "ejes");
}

// An existing means keeps its own vehicle data although the catalog knows its plate; the plate's
// list is offered all the same.
void TestMedioTransDec::modificaNoConsultaCatalogo() {
    auto f = modifica(medioGuardado(), m_libres);
    QCOMPARE(f->windowTitle(), QStringLiteral("Modifica medio ABC1234"));
    QCOMPARE(f->cbMatriculaTrans->currentText(), QStringLiteral("ABC1234"));
    // findText gives -1 when the text is not in the list, so this proves the plate is one of the
    // entries and not merely text in the box.
    QVERIFY(f->cbMatriculaTrans->findText(QStringLiteral("ABC1234")) >= 0);
    QCOMPARE(f->edMotorTrans->text(), QStringLiteral("MOTOR PROPIO"));
    // The catalog has 3 axles for this plate; 5 is the means' own number.
    QCOMPARE(f->edNroEjesTrans->Value(), 5);
    QCOMPARE(f->lblDescPaisConductor->text(), QStringLiteral("GUATEMALA"));
    QCOMPARE(f->lblDescNombreTrans->text(), QStringLiteral("TRANSPORTES EL MAYA"));
    // Loading the stored values into the controls must not count as a change, or closing an
    // untouched means would ask whether to save it.
    QVERIFY(!f->Modified());
    QCOMPARE(f->btnAceptar->toolTip(), QStringLiteral("Cerrar modificación de medio de transporte"));
}

// What the dialog gives back of a stored means: every text trimmed but the driver's name, the
// country's code, the numbers, no carrier name and no key.
void TestMedioTransDec::idaYVuelta() {
    // No control is touched between opening and reading, so any difference from medioGuardado()
    // comes from the dialog itself.
    auto f = modifica(medioGuardado(), m_libres);
    const TItemMedioTransporte m = f->ObtieneItemMedioTransporte();
    QCOMPARE(m.transportista, QStringLiteral("08011999000001"));
    QCOMPARE(m.matriculaTransporte, QStringLiteral("ABC1234"));
    QCOMPARE(m.matriculaRemolque, QStringLiteral("REM1"));
    QCOMPARE(m.nroContenedor, QStringLiteral("CSQU3054383"));
    // The exception to the trimming: the outer spaces of the driver's name come back as they were
    // stored.
    QCOMPARE(m.nombreConductor, QStringLiteral("  JUAN PEREZ "));
    QCOMPARE(m.nroPrecinto, QStringLiteral("P-77"));
    QCOMPARE(m.docConductor, QStringLiteral("0801"));
    QCOMPARE(m.licenciaConductor, QStringLiteral("LIC9"));
    QCOMPARE(m.marcaTransporte, QStringLiteral("PROPIA"));
    QCOMPARE(m.motorTransporte, QStringLiteral("MOTOR PROPIO"));
    QCOMPARE(m.chasisTransporte, QStringLiteral("CHASIS PROPIO"));
    QCOMPARE(m.paisConductor, QStringLiteral("GT"));
    QCOMPARE(m.nroEjesTransporte, 5);
    QCOMPARE(m.nroEjesRemolque, 2);
    QCOMPARE(m.pesoTransporteKg, 12000.5);
    QCOMPARE(m.pesoRemolqueKg, 3000.25);
    QCOMPARE(m.cantidadBultos, 40.0);
    QCOMPARE(m.pesoBultos, 800.125);
    // The result carries only what the controls hold. Whoever stores it has to supply the key and
    // the carrier's name from elsewhere.
    QCOMPARE(m.nomtransportista, QString());
    QCOMPARE(m.AnioId, 0);
    QCOMPARE(m.MedioId, 0);

    // A country the catalog does not know reads back as none.
    TItemMedioTransporte otro = medioGuardado();
    otro.SetpaisConductor(QStringLiteral("ZZ"));
    auto g = modifica(otro, m_libres);
    QCOMPARE(g->lblDescPaisConductor->text(), QStringLiteral("NO DEFINIDO"));
    QCOMPARE(g->ObtieneItemMedioTransporte().paisConductor, QString());
}

// A row: the plate and vehicle of a new means taken, and whether the catalog remembers it.
void TestMedioTransDec::vehiculoRecordado_data() {
    QTest::addColumn<QString>("placa");
    QTest::addColumn<QString>("marca");
    QTest::addColumn<bool>("recordado");
    // Seven and six characters are both remembered, five are not: the same limit of six as for the
    // lookup in placaTecleada.
    QTest::newRow("siete y completo") << "NEW1234"
                                      << "SCANIA" << true;
    QTest::newRow("seis y completo") << "NEW123"
                                     << "SCANIA" << true;
    QTest::newRow("cinco") << "NEW12"
                           << "SCANIA" << false;
    // The plate is long enough, but a vehicle without its brand is not stored.
    QTest::newRow("sin marca") << "NEW5678"
                               << "" << false;
}

void TestMedioTransDec::vehiculoRecordado() {
    QFETCH(QString, placa);
    QFETCH(QString, marca);
    QFETCH(bool, recordado);
    {
        // The block destroys the first dialog before the second opens, so what the second one
        // offers can only come from the catalog.
        auto f = nuevo(m_libres);
        // The plate has to be typed before the vehicle: from the sixth key on, an unknown plate
        // empties the motor, chassis, brand and axles.
        tecleaPlaca(*f, placa);
        // The leading space is deliberate. The next dialog expects "M-" without it, which proves
        // the text is trimmed before it is stored.
        f->edMotorTrans->setText(QStringLiteral(" M-") + placa);
        f->edChasisTrans->setText(QStringLiteral("C-") + placa);
        f->edMarcaTrans->setText(marca);
        f->edNroEjesTrans->setValue(4);
        f->btnAceptar->click();
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(f->ObtieneItemMedioTransporte().matriculaTransporte, placa);
    }
    QCOMPARE(vehiculos(placa), recordado ? 1 : 0);
    auto g = nuevo(m_libres);
    // A remembered plate must be in the list of a new dialog, and one that was not stored must be
    // absent from it.
    QCOMPARE(g->cbMatriculaTrans->findText(placa) >= 0, recordado);
    QCOMPARE(g->cbMatriculaTrans->currentText(), QString()); // offered, not chosen
    tecleaPlaca(*g, placa);
    // Typing the plate again runs the lookup: a remembered vehicle fills the fields, and otherwise
    // they are empty and the axles 0.
    QCOMPARE(g->edMotorTrans->text(), recordado ? QStringLiteral("M-") + placa : QString());
    QCOMPARE(g->edNroEjesTrans->Value(), recordado ? 4 : 0);
}

void TestMedioTransDec::nombreTransportista_data() {
    QTest::addColumn<QString>("rtn");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("cliente") << kCliente << "TRANSPORTES EL MAYA";
    // One digit short of the known client: the name is not found by the beginning of the number.
    QTest::newRow("trece") << QString::fromLatin1(kCliente).left(13) << "";
    QTest::newRow("catorce desconocido") << "99999999999999"
                                         << "";
}

void TestMedioTransDec::nombreTransportista() {
    QFETCH(QString, rtn);
    auto f = nuevo(m_libres);
    // A name already there tells a label that was emptied from one that was never touched: in the
    // last two rows ANTES must disappear.
    f->lblDescNombreTrans->setText(QStringLiteral("ANTES"));
    f->edCodTransportista->setText(rtn);
    QTEST(f->lblDescNombreTrans->text(), "nombre");
}

// A mandatory weight left empty fails; the error view shows only that field enabled, with the
// error as its hint, until the clerk clears it or closes; then the rules hold again (the trailer
// plate stays off).
void TestMedioTransDec::vistaDeErrores_data() {
    QTest::addColumn<bool>("cerrando");
    QTest::newRow("boton limpiar") << false;
    QTest::newRow("al cerrar") << true;
}

void TestMedioTransDec::vistaDeErrores() {
    QFETCH(bool, cerrando);
    // The weight is the one field that can fail. The trailer plate under "P" is there to check
    // that leaving the error view applies the rules again and does not simply enable everything.
    const TDefDatDec d = reglas({{QStringLiteral("pesoTransporteKg"), QStringLiteral("O")},
                                 {QStringLiteral("matriculaRemolque"), QStringLiteral("P")}});
    auto f = nuevo(d);
    QVERIFY(!f->edMatriculaRem->isEnabled());
    QCOMPARE(f->edPesoTrans->placeholderText(), QStringLiteral("OBLIGATORIO"));
    QVERIFY(!f->btnErrores->isEnabled());
    f->edNombreConductor->setText(QStringLiteral("JUAN"));
    // A typed zero is as good as empty for a mandatory number, so this makes the validation fail.
    f->edPesoTrans->setText(QStringLiteral("0"));

    // The handler is called directly, and not through the button, because the test needs the
    // result it returns.
    QVERIFY(!f->btnValidarClick());
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList{QStringLiteral("ERROR|El medio de transporte presenta errores, verifique")});
    QVERIFY(f->btnErrores->isEnabled());
    QVERIFY(f->btnLimpiaErrores->isEnabled());
    QVERIFY(f->edPesoTrans->isEnabled());
    QCOMPARE(f->edPesoTrans->toolTip(), QStringLiteral("Valor requerido o Valor en el campo no es valido."));
    // The driver's name has no error, so the view disables it although its rule allows typing.
    QVERIFY(!f->edNombreConductor->isEnabled());
    QVERIFY(!f->cbMatriculaTrans->isEnabled());

    if (cerrando) {
        // The answer is prepared before close() because the question is asked inside that call.
        m_cajas->answer(QMessageBox::Cancel);
        f->close();
        QVERIFY(f->isVisible()); // Cancel stays, yet the error view is gone
    } else {
        f->btnLimpiaErrores->click();
    }
    QVERIFY(!f->btnErrores->isEnabled());
    QVERIFY(!f->btnLimpiaErrores->isEnabled());
    QVERIFY(f->edNombreConductor->isEnabled());
    // The plate's inner editor is checked apart from the box, since typing goes through it.
    QVERIFY(f->cbMatriculaTrans->lineEdit()->isEnabled());
    QVERIFY(!f->edMatriculaRem->isEnabled());
    QCOMPARE(f->edPesoTrans->toolTip(), QString());

    // A weight given passes and ends the view as well.
    f->edPesoTrans->setText(QStringLiteral("1500"));
    // Validating with the weight at 1500 finds nothing missing, so no error view remains and the
    // "P" field is still disabled.
    QVERIFY(f->btnValidarClick());
    QVERIFY(!f->btnErrores->isEnabled());
    QVERIFY(!f->edMatriculaRem->isEnabled());
}

// A faulty field in the view can be typed into, and a plate is checked by its trimmed text.
void TestMedioTransDec::sinReglasNadaFalta() {
    // No rules for the means at all, unlike m_libres, which has them with all the fields optional.
    const TDefDatDec sinReglas;
    auto f = nuevo(sinReglas);
    QVERIFY(f->btnValidarClick());
    QVERIFY(m_cajas->shown().isEmpty());

    const TDefDatDec d = reglas({{QStringLiteral("matriculaTransporte"), QStringLiteral("O")}});
    auto g = nuevo(d);
    // The box is not empty but its trimmed text is, so the mandatory plate counts as missing.
    g->cbMatriculaTrans->setEditText(QStringLiteral("   "));
    QVERIFY(!g->btnValidarClick());
    // As the faulty field, the plate stays enabled in the error view, both the box and its inner
    // editor, so it can be corrected there.
    QVERIFY(g->cbMatriculaTrans->isEnabled());
    QVERIFY(g->cbMatriculaTrans->lineEdit()->isEnabled());
}

// A row: the mode, whether something changed, how the dialog is closed, the answer to the question,
// then the result (-1: still open) and the question asked, if any.
void TestMedioTransDec::cierre_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("cambio");
    QTest::addColumn<QString>("como");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<bool>("pregunta");
    // Kept as int because the column is int; cierre converts the value back to a button. In rows
    // that expect no question the answer is only a filler, and the count of boxes shown tells
    // whether one was asked.
    const int no = QMessageBox::No, si = QMessageBox::Yes, cancelar = QMessageBox::Cancel;
    // Modes: 1 is a new means, 2 modifies a stored one and 3 consults it. Results: 1 is Accepted
    // and 0 is Rejected.
    QTest::newRow("nuevo, OK") << 1 << false << "ok" << no << 1 << false;
    QTest::newRow("nuevo, cerrar: pregunta aun sin cambios") << 1 << false << "cerrar" << si << 1 << true;
    // With nothing changed, OK ends as a cancel, so the caller has nothing to store.
    QTest::newRow("modifica sin cambios, OK: Cancel") << 2 << false << "ok" << no << 0 << false;
    QTest::newRow("modifica con cambios, OK") << 2 << true << "ok" << no << 1 << false;
    QTest::newRow("modifica con cambios, cerrar, Si") << 2 << true << "cerrar" << si << 1 << true;
    QTest::newRow("modifica con cambios, cerrar, No") << 2 << true << "cerrar" << no << 0 << true;
    // Cancel to the question keeps the dialog open, hence -1.
    QTest::newRow("modifica con cambios, cerrar, Cancelar") << 2 << true << "cerrar" << cancelar << -1 << true;
    // Escape takes the changes without asking, while closing the window with the same changes does
    // ask.
    QTest::newRow("modifica con cambios, Escape como OK") << 2 << true << "escape" << no << 1 << false;
    QTest::newRow("consulta, OK") << 3 << false << "ok" << si << 0 << false;
}

void TestMedioTransDec::cierre() {
    QFETCH(int, modo);
    QFETCH(bool, cambio);
    QFETCH(QString, como);
    QFETCH(int, respuesta);
    std::unique_ptr<TfrmMedioTransDec> f;
    if (modo == 1)
        f = nuevo(m_libres);
    else if (modo == 2)
        f = modifica(medioGuardado(), m_libres);
    else
        f = std::make_unique<TfrmMedioTransDec>(nullptr, modulos(), medioGuardado(), 77, 2024, 9);
    // Needed for the consult dialog, which is built here without being shown; the other two are
    // already visible.
    f->show();
    if (cambio)
        f->edDocConductor->setText(QStringLiteral("OTRO"));
    // Registered even where no question is expected; if one appears all the same, the count of
    // boxes below fails the row.
    m_cajas->answer(QMessageBox::StandardButton(respuesta));
    if (como == QLatin1String("ok"))
        f->btnAceptar->click();
    else if (como == QLatin1String("escape"))
        QTest::keyClick(f->edDocConductor, Qt::Key_Escape);
    else
        f->close();
    QFETCH(int, resultado);
    QCOMPARE(f->isVisible(), resultado < 0);
    // result() means something only once the dialog has closed, so the row that stays open is
    // judged by its visibility alone.
    if (resultado >= 0)
        QCOMPARE(f->result(), resultado);
    QFETCH(bool, pregunta);
    const QList<qbx::MensajeMostrado> cajas = m_cajas->shown();
    // Exactly one box when a question is due: asking twice would fail too.
    QCOMPARE(cajas.size(), pregunta ? 1 : 0);
    if (pregunta) {
        QCOMPARE(cajas.first().texto, QStringLiteral("Desea guardar los cambios realizados al medio de transporte?"));
        QCOMPARE(cajas.first().titulo, f->windowTitle());
    }
}

// Escape over the dropped-down country list closes the list, not the dialog.
void TestMedioTransDec::escapeConListaDesplegada() {
    auto f = modifica(medioGuardado(), m_libres);
    f->edDocConductor->setText(QStringLiteral("OTRO"));
    f->cbPaisConductor->showPopup();
    QVERIFY(f->cbPaisConductor->view()->isVisible());
    // The key goes to the dialog, not to the list, so it is the dialog that must notice the open
    // list and not close.
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QVERIFY(f->isVisible());
    // Makes sure the list is closed before the second Escape, which then acts as OK and accepts
    // the changed document without a question.
    f->cbPaisConductor->hidePopup();
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QVERIFY(m_cajas->shown().isEmpty());
}

void TestMedioTransDec::consulta() {
    // Year and number are 0, which leaves the history button disabled; the second dialog, with
    // 2024 and 9, has it enabled.
    TfrmMedioTransDec f(nullptr, modulos(), medioGuardado(), 77, 0, 0);
    f.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("Consulta medio ABC1234"));
    // The two drop-down boxes give way to plain text fields that show the same plate and country
    // code.
    QVERIFY(f.cbMatriculaTrans->isHidden());
    QVERIFY(f.cbPaisConductor->isHidden());
    QCOMPARE(f.edMatriculaTrans->text(), QStringLiteral("ABC1234"));
    QCOMPARE(f.edPaisConductor->text(), QStringLiteral("GT"));
    QVERIFY(f.edPaisConductor->isVisible());
    QCOMPARE(f.lblDescPaisConductor->text(), QStringLiteral("GUATEMALA"));
    // Text fields become read-only, whereas the weight and axle controls are disabled.
    QVERIFY(f.edNombreConductor->isReadOnly());
    QVERIFY(f.edCodTransportista->isReadOnly());
    QVERIFY(!f.edPesoTrans->isEnabled());
    QVERIFY(!f.edNroEjesRem->isEnabled());
    QVERIFY(!f.btnValidar->isEnabled());
    QVERIFY(f.btnBuscaRtn2->isHidden());
    QVERIFY(f.btnBuscaPlaca->isHidden());
    QVERIFY(!f.btnHistorico->isEnabled());
    QCOMPARE(f.btnAceptar->toolTip(), QStringLiteral("Cerrar consulta de medio de transporte"));
    QVERIFY(!f.Modified());

    TfrmMedioTransDec g(nullptr, modulos(), medioGuardado(), 77, 2024, 9);
    QVERIFY(g.btnHistorico->isEnabled());
}

// The customs service's vehicle for the first seven characters of the plate: its row fills the
// vehicle and joins the plate list; no row says so.
void TestMedioTransDec::placaDuxel_data() {
    QTest::addColumn<QString>("placa");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("filas");
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QStringList>("cajas");
    // The plate is trimmed to ABX98765 and cut to seven characters, so ABX9876 is the filter sent.
    // The row that comes back has the full plate as its code, and its description gives the motor:
    // MOT-9 is the part after the first bar.
    QTest::newRow("una fila") << " ABX98765 "
                              << "ABX9876"
                              << "<ROW><CODIGO>ABX98765</CODIGO><DESCRIPCION>ABX98765 - KENWORTH | MOT-9 | CH-9"
                                 "</DESCRIPCION></ROW>"
                              << "MOT-9" << QStringList();
    // With no row the vehicle on screen is kept, unlike a plate typed and not found in the
    // catalog, which empties it.
    QTest::newRow("ninguna") << "ZZZ4444"
                             << "ZZZ4444"
                             << ""
                             << "PREVIO"
                             << QStringList{QStringLiteral("ERROR|Matricula NO existe en base de datos DUXEL.")};
}

void TestMedioTransDec::placaDuxel() {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    QFETCH(QString, filas);
    // These are the shared globals, not a copy: what is set here stays set for the tests that
    // follow.
    TdmGlobales& g = qbxtest::globalesDePrueba();
    g.Timer1->stop();
    qbxtest::EscenarioSimulado e;
    // Both the server list and the current address point to the simulated service, so the lookup
    // goes to it.
    g.setServidoresQORVA({e.Base()});
    g.setServerUri(e.Base());
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.UserId = 512;
    g.PassDuxel = QStringLiteral("d");
    g.SiemprePedirClave = false;
    g.setvToken(QStringLiteral("T0"));
    // The answer has to be ready before the click that asks for it. The row without data yields an
    // empty TABLAREF element, which is a valid answer with no vehicles.
    e.Guion(QStringLiteral("ConsultaTablaReferencia"),
            {qbxtest::Respuesta::Valor(
                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TABLAREF>%1</TABLAREF>").arg(filas))});

    auto f = nuevo(m_libres);
    QFETCH(QString, placa);
    f->cbMatriculaTrans->setEditText(placa);
    // Set after the plate, because changing the plate can trigger the catalog lookup, which would
    // empty the motor.
    f->edMotorTrans->setText(QStringLiteral("PREVIO"));
    f->btnBuscaPlaca->click();

    const QList<QJsonObject> pedidos = e.Peticiones(QStringLiteral("ConsultaTablaReferencia"));
    // One click must make exactly one request.
    QCOMPARE(pedidos.size(), 1);
    // The simulated service records the request's body as text under "cuerpo", so it has to be
    // parsed again to reach the filter.
    const QJsonObject cuerpo = QJsonDocument::fromJson(pedidos.first().value("cuerpo").toString().toUtf8()).object();
    QTEST(cuerpo.value("Filtro").toString(), "filtro");
    QTEST(qbxtest::cajasDe(*m_cajas), "cajas");
    QTEST(f->edMotorTrans->text(), "motor");
    QCOMPARE(f->cbMatriculaTrans->findText(placa.trimmed()) >= 0, !filas.isEmpty());
    // The filter is a global that the lookup fills, and it must be empty again afterwards so that
    // it does not affect another query.
    QCOMPARE(g.Filtro1, QString());
}

// A lookup that cannot run says why in an "ERROR" box; the filter is emptied and the vehicle left
// as it was.
void TestMedioTransDec::placaDuxelQueFalla() {
    // A replica whose function returns no catalog, which makes the lookup fail without needing the
    // simulated service.
    qbx::servicio::TReplicaTablasQORVA sinCatalogo([] { return static_cast<TdmReferencias*>(nullptr); });
    qbx::declaraciones::EstableceReplicaTablas(&sinCatalogo);
    auto f = nuevo(m_libres);
    f->cbMatriculaTrans->setEditText(QStringLiteral("ABX98765"));
    f->edMotorTrans->setText(QStringLiteral("PREVIO"));
    // A leftover from before, to show that the filter ends up empty even when the lookup fails.
    qbxtest::globalesDePrueba().Filtro1 = QStringLiteral("RESTO");
    f->btnBuscaPlaca->click();
    // Restored before the checks: a failed check returns at once, and the registration would then
    // still point to sinCatalogo, which is destroyed on leaving the function.
    qbx::declaraciones::EstableceReplicaTablas(m_replica.get());
    const QList<qbx::MensajeMostrado> cajas = m_cajas->shown();
    QCOMPARE(cajas.size(), 1);
    QCOMPARE(cajas.first().titulo, QStringLiteral("ERROR"));
    QVERIFY(!cajas.first().texto.isEmpty());
    // Failing to ask is not the same as finding no vehicle, so the message for an unknown plate
    // must not appear.
    QVERIFY(!cajas.first().texto.contains(QStringLiteral("Matricula NO existe")));
    QCOMPARE(qbxtest::globalesDePrueba().Filtro1, QString());
    // The 77 is the number nuevo() passes to the dialog, written here as text.
    QCOMPARE(qbxtest::globalesDePrueba().TempIdDuxel, QStringLiteral("77"));
    QCOMPARE(f->edMotorTrans->text(), QStringLiteral("PREVIO"));
}

// The rectification's editor: the means as edited after OK, none after an unchanged close, and an
// "ERROR" box without the databases.
void TestMedioTransDec::editorDeRectificacion() {
    qbx::declaraciones::TEditorMedioTransporte editor([this] { return std::optional(modulos()); });
    // The handler is set up before the call because the editor returns only when its dialog has
    // closed; the change and the OK have to happen while it is open.
    auto reloj = qbxtest::alAbrirse<TfrmMedioTransDec>([](TfrmMedioTransDec* d) {
        d->edNroMarchamo->setText(QStringLiteral("P-78"));
        d->btnAceptar->click();
    });
    const std::optional<TItemMedioTransporte> editado =
        editor.ObtieneItemMedioTransporte(nullptr, medioGuardado(), m_libres, 77, 2024, 9);
    QVERIFY(editado);
    QCOMPARE(editado->nroPrecinto, QStringLiteral("P-78"));
    // A field the clerk did not touch comes back with the stored value.
    QCOMPARE(editado->motorTransporte, QStringLiteral("MOTOR PROPIO"));

    reloj = qbxtest::alAbrirse<TfrmMedioTransDec>([](TfrmMedioTransDec* d) { d->btnAceptar->click(); });
    // OK without changes ends as a cancel, as in cierre, and the editor turns that into no value.
    QVERIFY(!editor.ObtieneItemMedioTransporte(nullptr, medioGuardado(), m_libres, 77, 2024, 9));
    QVERIFY(m_cajas->shown().isEmpty());

    // The function gives no modules, which stands for databases that are not open: the editor
    // reports it in a box and returns no value.
    qbx::declaraciones::TEditorMedioTransporte sinBase([] { return std::optional<TfrmMedioTransDec::TModulos>(); });
    QVERIFY(!sinBase.ObtieneItemMedioTransporte(nullptr, medioGuardado(), m_libres, 77, 2024, 9));
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList{QStringLiteral("ERROR|La base de datos de documentos no está abierta.")});
}

// Supplies main() with the application object the dialogs need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestMedioTransDec)
#include "test_mediotransdec.moc"
