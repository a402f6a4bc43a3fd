// Stored print positions, band heights and fonts on the póliza reports, the layout operations the
// designers use, and the drawn póliza definitions: every name a stored layout addresses exists in
// its report, and the laid-out pages follow the data, the stored positions and the line rules.

#include "dm_ReportesDec.h"
#include "pluvexdec_fixture.h"
#include "qbx_definicionesreportes.h"
#include "qbx_disenoreportes.h"
#include "qbx_registry.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <functional>

using namespace qbx::impresion;
using namespace qbx::informes;
using qbx::platform::Registry;
using qbx::platform::RegistryRoot;

namespace {

// A stored value: the layout, the section, the value's name and the value (an int is stored as
// an integer, a text as a text, bytes as binary).
struct Guardado {
    // The first key level below Reportes, so a value lands in, for example,
    // Reportes\Poliza\NOMAGENTE under the name Top. Reports that share this text share every
    // stored position and font.
    QString diseno;
    QString seccion;
    QString nombre;
    // The variant's type is part of the test input: 120 and "120" are stored differently, and
    // several rows depend on that difference to check what the appliers accept.
    QVariant valor;
};
using Guardados = QList<Guardado>;

// Each entry opens and closes its own key because one list may mix sections, as the font rows do
// with FONTNAME and FONTSIZE. The key is opened with true because init() has just deleted the
// store, so it does not exist yet. A failed QVERIFY leaves only this helper: the test is marked
// failed, but the calling function runs on.
void guarda(const Guardados& lista) {
    for (const Guardado& g : lista) {
        Registry r(RegistryRoot::CurrentUser);
        QVERIFY(r.openKey(QString(qbx::platform::kQbxRegistryKey) + QStringLiteral("Reportes\\") + g.diseno +
                              QLatin1Char('\\') + g.seccion,
                          true));
        // Only int and QByteArray get a branch of their own. Every other type goes through
        // toString(), so a double passed here would be stored as text and not as a number.
        if (g.valor.typeId() == QMetaType::Int)
            r.writeInteger(g.nombre, g.valor.toInt());
        else if (g.valor.typeId() == QMetaType::QByteArray)
            r.writeBinaryData(g.nombre, g.valor.toByteArray());
        else
            r.writeString(g.nombre, g.valor.toString());
        r.closeKey();
    }
}

// A stored position of a field box: Top and Left.
Guardados posicion(const QString& diseno, const QString& seccion, const QVariant& top, const QVariant& left) {
    // An invalid QVariant leaves its value out of the store, which is not the same as storing 0.
    // So posicion(P, "NOMAGENTE", 100, no) yields one entry, Top, while passing 0 and 0 yields two
    // entries.
    Guardados g;
    if (top.isValid())
        g << Guardado{diseno, seccion, QStringLiteral("Top"), top};
    if (left.isValid())
        g << Guardado{diseno, seccion, QStringLiteral("Left"), left};
    return g;
}

const QString P = QStringLiteral("Poliza");
// Read by frxReportPolizaT and frxReportPolizaTAnt. The image variant frxReportPolizaTImg reads
// "Poliza" instead, although it draws the same reduced set of fields.
const QString PT = QStringLiteral("PolizaT");

// The póliza data sets with the fields the reports read.
const QStringList kCamposC =
    QStringLiteral(
        "TIPOIMPORTACION TIPOEXPORTACION NROREGIMEN NOMREGIMEN CODADUANA NOMADUANA NROREGISTRO NROPREIMPRESO NROAGENTE "
        "NOMAGENTE RTNAGENTE CODIMPORTADOR RTNIMPORTADOR NOMIMPORTADOR CODPROVEEDOR NOMPROVEEDOR DIRIMPORTADOR "
        "DIRPROVEEDOR CONEMBARQUE FACTURAS CANTIDADF NROMANIFIESTO DECEXPORTACION FCANCELACION FEMBARQUE UBICACION "
        "MARCAS MEDIOTRANS PAISMEDIOTRANS NOMTRANSPORTISTA PLACATRANS PAISTRANS NROFURGON PAISFURGON MARCHAMOORIGEN "
        "MARCHAMOADUANA TIPOGARANTIA NROGARANTIA FVGARANTIA VALORGARANTIA OBSERVACIONES ANIOCORRELATIVO FACEPTACION "
        "PAISORIGEN PAISPROC PAISDESTINO CODADUANAENTRADA ADUANAENTRADA CODADUANASALIDA ADUANASALIDA TASACAMBIARIA "
        "VALORFOB VALORFLETE VALORSEGURO VALOROGASTOS VALORCIF VALORCIFLPS VALORAJUSTES VALORCIFIMPONIBLE TOTALPDA "
        "TOTALCANTIDAD TOTALKILOS TOTALFOB TOTALCIF TOTALDERECHOS MATERIAPRIMANAC MATERIAPRIMAIMP TOTVALORAGREGADO")
        .split(QLatin1Char(' '));
// Each of these 13 names becomes three header fields, with the endings _EX, _AU and _LI, so
// IMPORTACION gives IMPORTACION_EX, IMPORTACION_AU and IMPORTACION_LI. A new concept needs only
// one word here to get its fields.
const QStringList kConceptos = QStringLiteral("IMPORTACION EXPORTACION SELECTIVO TASAADM MULTAS AEROPUERTO ALMACENAJE "
                                              "ACARREO OTROS PRODUCCION VENTAS CREDITOS TOTALLIQ")
                                   .split(QLatin1Char(' '));
// The fields of the lines data set carry no trailing 1, except DESCRIPCION1, whose digit belongs
// to the field name. The 1 at the end of names such as PDA1 belongs to the report objects of the
// header sheet.
const QStringList kCamposL = QStringLiteral("PDA CANTIDAD UNIDAD KILOS POSARANCEL DESCRIPCION1 VALORFOB VALORCIF GRAV "
                                            "TOTALDERECHOS MARCA MODELO TIPO ANIO COLOR CILINDRAJE COMBUSTIBLE MOTOR "
                                            "CHASIS VIN HP")
                                 .split(QLatin1Char(' '));

// Stands in for the module's data sets, with every field declared as text. The report is handed
// the addresses of the two members, so an instance must outlive each report it is registered with;
// the tests declare it before the TInforme for that reason.
struct DatosPoliza {
    // The data set's name is the part before the dot in an object's field link, as in
    // PolizaC.NOMAGENTE, so renaming it would break the links of the definitions.
    TDataSetInforme c{QStringLiteral("PolizaC")};
    TDataSetInforme l{QStringLiteral("PolizaL")};
    DatosPoliza() {
        for (const QString& f : kCamposC)
            c.AgregaCampo(f, TipoCampo::Texto, 500);
        for (const QString& k : kConceptos)
            for (const char* s : {"_EX", "_AU", "_LI"})
                c.AgregaCampo(k + QLatin1String(s), TipoCampo::Texto, 15);
        for (const QString& f : kCamposL)
            l.AgregaCampo(f, TipoCampo::Texto, 80);
    }
    // Adds one header row with just three fields filled. The tests look for these exact texts in
    // the printed output, so a change here must be followed by the expected values below.
    void encabezado() {
        c.Append();
        c.AsignaValor(QStringLiteral("NOMAGENTE"), QStringLiteral("AGENTE DE PRUEBA"));
        c.AsignaValor(QStringLiteral("NROREGISTRO"), QStringLiteral("REG-0001"));
        c.AsignaValor(QStringLiteral("FACEPTACION"), QStringLiteral("5     3    2024"));
        c.Post();
    }
    // Numbers the rows from 1 and stores the number in PDA, so a test can tell which line was
    // printed: the twelfth row carries the text "12". With n = 0 no row is added.
    void lineas(int n) {
        for (int i = 1; i <= n; ++i) {
            l.Append();
            l.AsignaValor(QStringLiteral("PDA"), QString::number(i));
            l.AsignaValor(QStringLiteral("DESCRIPCION1"), QStringLiteral("LINEA %1").arg(i));
            l.Post();
        }
    }
    void registra(TInforme& r) {
        r.RegistraDatos(&c);
        r.RegistraDatos(&l);
    }
};

// Every primitive drawn for the object, on every page: (page, primitive).
QList<QPair<int, const TPrimitiva*>> impresos(const QList<TPaginaPreparada>& paginas, const QString& nombre) {
    // The list holds pointers into the pages passed in, so those pages must stay alive while the
    // primitives are read. A caller that passes a temporary may use only the page numbers, which
    // count from 0. The whole name has to match, so PolizaLPDA does not pick up PolizaLPDA1.
    QList<QPair<int, const TPrimitiva*>> lista;
    for (int i = 0; i < paginas.size(); ++i)
        for (const TPrimitiva& p : paginas[i].primitivas)
            if (p.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
                lista.append({i, &p});
    return lista;
}

// The section names a designer stores for the póliza's header sheet and lines sheet.
const QStringList kSeccionesCaratula =
    QStringLiteral(
        "NROREGIMEN NOMREGIMEN CODADUANA NOMADUANA NROAGENTE NOMAGENTE CODIMPORTADOR RTNIMPORTADOR NOMIMPORTADOR "
        "CODPROVEEDOR NOMPROVEEDOR TIPOIMPORTACION TIPOEXPORTACION DIRIMPORTADOR CONEMBARQUE FACTURAS CANTIDAD "
        "NROMANIFIESTO DECEXPORTACION FCANCELACION UBICACION MARCAS MEDIOTRANS PAISMEDIOTRANS NOMTRANSPORTISTA "
        "PLACATRANS PAISTRANS NROFURGON PAISFURGON MARCHAMOORIGEN MARCHAMOADUANA TIPOGARANTIA NROGARANTIA FVGARANTIA "
        "VALORGARANTIA OBSERVACIONES ANIOCORRELATIVO FACEPTACION PAISORIGEN PAISPROC PAISDESTINO ADUANAENTRADA "
        "ADUANASALIDA TASACAMBIARIA VALORFOB VALORFLETE VALORSEGURO VALOROGASTOS VALORCIF VALORAJUSTES "
        "VALORCIFIMPONIBLE TOTALPDA TOTALCANTIDAD TOTALKILOS TOTALFOB TOTALCIF TOTALDERECHOS IMPORTACION_EX "
        "IMPORTACION_AU EXPORTACION_EX EXPORTACION_AU SELECTIVO_EX SELECTIVO_AU TASAADM_EX TASAADM_AU MULTAS_EX "
        "MULTAS_AU AEROPUERTO_EX AEROPUERTO_AU ALMACENAJE_EX ALMACENAJE_AU ACARREO_EX ACARREO_AU OTROS_EX OTROS_AU "
        "PRODUCCION_EX PRODUCCION_AU VENTAS_EX VENTAS_AU CREDITOS_EX CREDITOS_AU TOTALLIQ_EX TOTALLIQ_AU NROREGISTRO "
        "FECHAPOLIZA TOTALENLETRAS1 TOTALENLETRAS2")
        .split(QLatin1Char(' '));
// Kept apart from the header list because these objects sit inside Subreport1 and take the prefix
// PolizaL, and because their stored Top is treated differently from that of a header field.
const QStringList kColumnasCaratula =
    QStringLiteral("PDA1 CANTIDAD1 UNIDAD1 KILOS1 POSARANCEL1 VALORFOB1 VALORCIF1 GRAV1 TOTALDERECHOS1 DESCRIPCION1")
        .split(QLatin1Char(' '));
// Sections whose objects the three transit reports lack. The list mixes header fields with one
// column, GRAV1, so both objetosCaratula() and columnasCaratula() filter with it, and
// nombresDeLasListas_data() turns it into the names that must be absent.
const QStringList kSinTransito =
    QStringLiteral(
        "PAISORIGEN TOTALPDA TOTALCANTIDAD TOTALKILOS TOTALDERECHOS VALORAJUSTES VALORCIFIMPONIBLE UBICACION GRAV1 "
        "IMPORTACION_EX IMPORTACION_AU OTROS_EX OTROS_AU EXPORTACION_EX EXPORTACION_AU PRODUCCION_EX PRODUCCION_AU "
        "SELECTIVO_EX SELECTIVO_AU VENTAS_EX VENTAS_AU TASAADM_EX TASAADM_AU CREDITOS_EX CREDITOS_AU MULTAS_EX "
        "MULTAS_AU TOTALLIQ_EX TOTALLIQ_AU AEROPUERTO_EX AEROPUERTO_AU ALMACENAJE_EX ALMACENAJE_AU ACARREO_EX "
        "ACARREO_AU TIPOIMPORTACION TIPOEXPORTACION FECHAPOLIZA TOTALENLETRAS1 TOTALENLETRAS2 NROAGENTE")
        .split(QLatin1Char(' '));
// Section names carry an extra leading L that the report objects do not have: LNOMAGENTE addresses
// PolizaCNOMAGENTE and also its copy PolizaCNOMAGENTE9. sinPrimeraLetra() derives both object
// names from this list.
const QStringList kEncabezadoLineas = QStringLiteral("LNROREGISTRO LNROREGIMEN LNROAGENTE LNOMAGENTE LRTNIMPORTADOR "
                                                     "LTOTALPDA LTOTALKILOS LNROPREIMPRESO LCODADUANA "
                                                     "LANIOCORRELATIVO LFACEPTACION")
                                          .split(QLatin1Char(' '));
const QStringList kLineaLineas = QStringLiteral("LPDA LCANTIDAD LUNIDAD LKILOS LPOSARANCEL LDESCRIPCION1 LVALORFOB "
                                                "LVALORCIF LGRAV LTOTALDERECHOS")
                                     .split(QLatin1Char(' '));

// These sections name their report object directly. The rest need the data set prefix, so
// NOMAGENTE becomes PolizaCNOMAGENTE while FECHAPOLIZA stays as it is.
bool esSinPrefijo(const QString& seccion) {
    return seccion == QLatin1String("FECHAPOLIZA") || seccion.startsWith(QLatin1String("TOTALENLETRAS"));
}

// The report objects of the header sheet's field boxes (columns excepted).
QStringList objetosCaratula(bool transito) {
    // For a transit report, the sections in kSinTransito are dropped before the prefix is added:
    // NROAGENTE yields PolizaCNROAGENTE for the full sheet and nothing for the transit one.
    QStringList nombres;
    for (const QString& s : kSeccionesCaratula)
        if (!transito || !kSinTransito.contains(s))
            nombres << (esSinPrefijo(s) ? s : QStringLiteral("PolizaC") + s);
    return nombres;
}
// Same filter for the columns, where only GRAV1 is affected: ten names for the full sheet, nine
// for the transit one.
QStringList columnasCaratula(bool transito) {
    QStringList nombres;
    for (const QString& s : kColumnasCaratula)
        if (!transito || !kSinTransito.contains(s))
            nombres << QStringLiteral("PolizaL") + s;
    return nombres;
}
// Drops the first character of each section whatever it is, so it fits only lists in which each
// name starts with the extra L. With prefix PolizaC and suffix 9, LTOTALPDA becomes
// PolizaCTOTALPDA9.
QStringList sinPrimeraLetra(const QStringList& secciones, const QString& prefijo, const QString& sufijo = {}) {
    QStringList nombres;
    for (const QString& s : secciones)
        nombres << prefijo + s.mid(1) + sufijo;
    return nombres;
}

using FabricaDefinicion = std::function<TDefinicionInforme()>;
// Holds the functions and not their results, so each lookup builds a fresh definition that a test
// can change freely. The names must equal the nombre inside each definition, which
// nombresDeLasListas() checks, and those in the list of reporte().
const QList<QPair<QString, FabricaDefinicion>> kDefiniciones = {
    {QStringLiteral("frxReportPolizaC"), DefinicionPolizaC},
    {QStringLiteral("frxReportPolizaT"), DefinicionPolizaT},
    {QStringLiteral("frxReportPolizaTAnt"), DefinicionPolizaTAnt},
    {QStringLiteral("frxReportPolizaL"), DefinicionPolizaL},
    {QStringLiteral("frxReportPolizaLSimp"), DefinicionPolizaLSimp},
    {QStringLiteral("frxReportPolizaCImg"), DefinicionPolizaCImg},
    {QStringLiteral("frxReportPolizaTImg"), DefinicionPolizaTImg},
    {QStringLiteral("frxReportPolizaLImg"), DefinicionPolizaLImg},
};

// The match is exact and an unknown name ends the program through qFatal(), so a mistyped report
// name in a data row stops the whole run and not just that row.
TDefinicionInforme definicionDe(const QString& nombre) {
    for (const auto& [n, f] : kDefiniciones)
        if (n == nombre)
            return f();
    qFatal("definición desconocida");
}

} // namespace

// Lets QTest columns and QFETCH carry a Guardados value. The macro specializes a Qt template, so
// it has to stand at global scope, outside the unnamed namespace that defines the type.
Q_DECLARE_METATYPE(Guardados)

class TestDisenoReportes : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this slot once before the others, and init() before each test function and
    // again before each data row. A slot ending in _data supplies the rows for the slot of the
    // same name without that ending.
    void initTestCase();
    void init();

    // The appliers over the module's reports.
    void aplicaPosiciones_data();
    void aplicaPosiciones();
    void aplicaFuente_data();
    void aplicaFuente();
    void altoEncabezadoLineas_data();
    void altoEncabezadoLineas();
    void seteNombresNoSeMueven();
    void formaDibujadaNoSeMueve();
    void archivoIniEnLugarDelRegistro();
    void disenoValorDeclarado();

    // The designers' operations.
    void posicionCampo();
    void asignaPosicionCampo();
    void altoBanda_data();
    void altoBanda();
    void asignaAltoBanda();
    void fuentePagina();

    // The drawn definitions.
    void nombresDeLasListas_data();
    void nombresDeLasListas();
    void definicionesSanas_data();
    void definicionesSanas();
    void enlacesContraDatosDelModulo();
    void caratulaConDatosYPosicionGuardada();
    void lineasAdicionalesPorHoja();
    void lineasSimplesPorHoja();
    void agenteOcultoEnTransito();
    void desplazaFilas();
    void formaEnBlanco();

private:
    TInforme& reporte(const QString& nombre);

    // Declared before m_modulo because the module is built on the fixture's dat and dec objects.
    // Members are destroyed in reverse order, so the module goes first while those objects still
    // exist.
    std::unique_ptr<qbxtest::PluvexDecFixture> m_fixture;
    std::unique_ptr<TdmReportesDec> m_modulo;
};

// The module is created once and shared by all tests, which is why reporte() resets a definition
// before handing it out. If the fixture reports an error, the check fails here and QtTest runs
// none of the test functions, so none of them meets a null m_modulo.
void TestDisenoReportes::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_fixture = std::make_unique<qbxtest::PluvexDecFixture>();
    QVERIFY2(m_fixture->error.isEmpty(), qPrintable(m_fixture->error));
    m_modulo = std::make_unique<TdmReportesDec>(nullptr, *m_fixture->dat, *m_fixture->dec, qbxtest::catalogoDePrueba(),
                                                qbxtest::globalesDePrueba());
}

// Deletes the file behind the current user's store so that no value survives from the previous
// row. The rows expecting that nothing moves depend on this, since a leftover NOMAGENTE position
// would move the object. A missing file is fine, as the result of remove() is ignored.
void TestDisenoReportes::init() {
    QFile::remove(Registry::storeFilePath(RegistryRoot::CurrentUser));
}

// The module's report of that name, back to its built-in definition.
TInforme& TestDisenoReportes::reporte(const QString& nombre) {
    TdmReportesDec& m = *m_modulo;
    const QList<QPair<QString, TInforme*>> reportes = {
        {QStringLiteral("frxReportPolizaC"), m.frxReportPolizaC.get()},
        {QStringLiteral("frxReportPolizaT"), m.frxReportPolizaT.get()},
        {QStringLiteral("frxReportPolizaTAnt"), m.frxReportPolizaTAnt.get()},
        {QStringLiteral("frxReportPolizaL"), m.frxReportPolizaL.get()},
        {QStringLiteral("frxReportPolizaLSimp"), m.frxReportPolizaLSimp.get()},
        {QStringLiteral("frxReportPolizaCImg"), m.frxReportPolizaCImg.get()},
        {QStringLiteral("frxReportPolizaTImg"), m.frxReportPolizaTImg.get()},
        {QStringLiteral("frxReportPolizaLImg"), m.frxReportPolizaLImg.get()},
    };
    for (const auto& [n, r] : reportes)
        if (n == nombre) {
            // The reports live as long as the module, so changes made by an earlier test would
            // still be there. The assignment replaces the whole definition in place: pointers
            // obtained earlier with BuscaObjeto() on the same report must not be used after this.
            r->Definicion() = definicionDe(nombre);
            return *r;
        }
    qFatal("reporte desconocido");
}

// ---- appliers ----

void TestDisenoReportes::aplicaPosiciones_data() {
    QTest::addColumn<QString>("reporte");
    QTest::addColumn<Guardados>("guardados");
    QTest::addColumn<QString>("objeto");
    // Where the object ends: -1 keeps the built-in coordinate.
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");

    const QString C = QStringLiteral("frxReportPolizaC");
    const QString T = QStringLiteral("frxReportPolizaT");
    const QString L = QStringLiteral("frxReportPolizaL");
    const QString agente = QStringLiteral("PolizaCNOMAGENTE");
    const QVariant no;

    // In each row the stored values come first, then the object to look at, then its expected Top
    // and Left. The object may differ from the section that was stored, which is how a row proves
    // that a value does not reach other objects.
    QTest::newRow("campo con prefijo") << C << posicion(P, "NOMAGENTE", 100, 200) << agente << 100 << 200;
    // Guards the border between 0, which is a valid coordinate, and a missing or negative value,
    // which is not. An applier that treated 0 as "nothing stored" would fail here.
    QTest::newRow("cero es una posición") << C << posicion(P, "NOMAGENTE", 0, 0) << agente << 0 << 0;
    QTest::newRow("FECHAPOLIZA por su nombre entero")
        << C << posicion(P, "FECHAPOLIZA", 11, 12) << "FECHAPOLIZA" << 11 << 12;
    QTest::newRow("TOTALENLETRAS2 por su nombre entero")
        << C << posicion(P, "TOTALENLETRAS2", 13, 14) << "TOTALENLETRAS2" << 13 << 14;
    QTest::newRow("sección de otro campo no mueve")
        << C << posicion(P, "NOMIMPORTADOR", 100, 200) << agente << -1 << -1;
    // A header field moves only when both coordinates are usable. One missing or negative value
    // discards the other as well, so Top -5 with Left 200 leaves the object at its built-in Left
    // too.
    QTest::newRow("solo Top no mueve") << C << posicion(P, "NOMAGENTE", 100, no) << agente << -1 << -1;
    QTest::newRow("solo Left no mueve") << C << posicion(P, "NOMAGENTE", no, 200) << agente << -1 << -1;
    QTest::newRow("Top negativo no mueve") << C << posicion(P, "NOMAGENTE", -5, 200) << agente << -1 << -1;
    QTest::newRow("Left negativo no mueve") << C << posicion(P, "NOMAGENTE", 100, -1) << agente << -1 << -1;
    // Text counts when it reads as a whole number, with blanks around it allowed: " 30 " gives 30.
    // In the next two rows "12.5" and "abc" do not count, and the valid "30" beside them is then
    // not applied either.
    QTest::newRow("números como texto") << C << posicion(P, "NOMAGENTE", "120", " 30 ") << agente << 120 << 30;
    QTest::newRow("texto con decimales no cuenta") << C << posicion(P, "NOMAGENTE", "12.5", "30") << agente << -1 << -1;
    QTest::newRow("texto que no es número no cuenta")
        << C << posicion(P, "NOMAGENTE", "abc", "30") << agente << -1 << -1;
    // Four bytes have the size of a 32-bit integer, so this row makes sure the stored type is
    // checked and the bytes are not simply read as a number.
    QTest::newRow("valor binario no cuenta")
        << C << posicion(P, "NOMAGENTE", QByteArray(4, '\1'), 30) << agente << -1 << -1;
    // The rows from here on store a valid position under one layout and look at it through
    // different reports, so a report that read the wrong layout name would show up as an object
    // moved or left in place.
    QTest::newRow("C no lee PolizaT") << C << posicion(PT, "NOMAGENTE", 100, 200) << agente << -1 << -1;

    QTest::newRow("T lee PolizaT") << T << posicion(PT, "NOMAGENTE", 100, 200) << agente << 100 << 200;
    QTest::newRow("TAnt lee PolizaT") << "frxReportPolizaTAnt" << posicion(PT, "NOMAGENTE", 100, 200) << agente << 100
                                      << 200;
    QTest::newRow("T no lee Poliza") << T << posicion(P, "NOMAGENTE", 100, 200) << agente << -1 << -1;
    QTest::newRow("CImg lee Poliza") << "frxReportPolizaCImg" << posicion(P, "NOMAGENTE", 100, 200) << agente << 100
                                     << 200;
    QTest::newRow("TImg lee Poliza") << "frxReportPolizaTImg" << posicion(P, "NOMAGENTE", 100, 200) << agente << 100
                                     << 200;

    // The first lines: the subreport's Top from PDA1, each column's Left at Top 0.
    QTest::newRow("PDA1 mueve Subreport1") << C << posicion(P, "PDA1", 500, 7) << "Subreport1" << 500 << -1;
    // One stored position is split over two objects. With Top 500 and Left 7 in PDA1, the
    // subreport goes to Top 500 and keeps its Left, while the column goes to Left 7 inside it.
    // Moving the column down as well would count the 500 twice on paper.
    QTest::newRow("PDA1 deja la columna arriba") << C << posicion(P, "PDA1", 500, 7) << "PolizaLPDA1" << 0 << 7;
    QTest::newRow("GRAV1 no mueve Subreport1") << C << posicion(P, "GRAV1", 500, 300) << "Subreport1" << -1 << -1;
    // Unlike a header field, a column needs only its Left. The row after it shows the reverse
    // case: a Top without a Left changes nothing in the column.
    QTest::newRow("GRAV1 solo Left mueve la columna")
        << C << posicion(P, "GRAV1", no, 300) << "PolizaLGRAV1" << 0 << 300;
    QTest::newRow("columna solo Top no se mueve")
        << C << posicion(P, "CANTIDAD1", 50, no) << "PolizaLCANTIDAD1" << -1 << -1;
    QTest::newRow("columna Left negativo no se mueve")
        << C << posicion(P, "KILOS1", no, -3) << "PolizaLKILOS1" << -1 << -1;
    // Subreport1 needs only the Top of PDA1: 480 is applied although no Left is stored.
    QTest::newRow("T: Subreport1 desde PDA1 de PolizaT")
        << T << posicion(PT, "PDA1", 480, no) << "Subreport1" << 480 << -1;

    // The lines report reads "L" + key, and a second copy "…9" follows the first.
    QTest::newRow("L: sección L") << L << posicion(P, "LNOMAGENTE", 40, 50) << agente << 40 << 50;
    // The copy has no section of its own. It takes the position of the first object, which keeps
    // the header in the same place on every sheet, as lineasAdicionalesPorHoja() checks on paper.
    QTest::newRow("L: copia 9 sigue a la primera")
        << L << posicion(P, "LNOMAGENTE", 40, 50) << "PolizaCNOMAGENTE9" << 40 << 50;
    QTest::newRow("L: sin la L no mueve") << L << posicion(P, "NOMAGENTE", 40, 50) << agente << -1 << -1;
    QTest::newRow("L: columna de línea") << L << posicion(P, "LPDA", 1, 30) << "PolizaLPDA" << 1 << 30;
    QTest::newRow("L: no lee PolizaT") << L << posicion(PT, "LPDA", 1, 30) << "PolizaLPDA" << -1 << -1;
    QTest::newRow("LImg: sección L") << "frxReportPolizaLImg" << posicion(P, "LPDA", 1, 30) << "PolizaLPDA" << -1 << -1;
    // The simple list uses the bare key, so PolizaLPDA reads section PDA here and section LPDA on
    // frxReportPolizaL. Top is applied as well, because these columns sit directly in a band and
    // not in a subreport.
    QTest::newRow("LSimp: sin la L") << "frxReportPolizaLSimp" << posicion(P, "PDA", 2, 31) << "PolizaLPDA" << 2 << 31;
    QTest::newRow("LSimp: la L no cuenta")
        << "frxReportPolizaLSimp" << posicion(P, "LPDA", 2, 31) << "PolizaLPDA" << -1 << -1;
}

void TestDisenoReportes::aplicaPosiciones() {
    QFETCH(QString, reporte);
    QFETCH(Guardados, guardados);
    QFETCH(QString, objeto);
    QFETCH(int, top);
    QFETCH(int, left);
    guarda(guardados);
    // The fetched variable has the same name as the method and hides it, so the call needs this->.
    TInforme& r = this->reporte(reporte);
    // Copied by value because the applier changes the object in place, and a pointer would compare
    // the object with itself. The result of the lookup is dereferenced unchecked, so each row must
    // name an object that exists in the built-in definition.
    const TObjetoInforme antes = *r.Definicion().BuscaObjeto(objeto);

    m_modulo->AplicaDisenoPoliza(r);

    const TObjetoInforme* o = r.Definicion().BuscaObjeto(objeto);
    QVERIFY(o);
    // A negative expected value means "unchanged" and is replaced by the coordinate from before.
    // The rows can therefore avoid repeating the built-in positions, which may change without
    // touching them.
    QCOMPARE(o->top, top < 0 ? antes.top : top);
    QCOMPARE(o->left, left < 0 ? antes.left : left);
}

void TestDisenoReportes::aplicaFuente_data() {
    QTest::addColumn<QString>("reporte");
    QTest::addColumn<Guardados>("guardados");
    QTest::addColumn<bool>("negritaAntes");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<double>("tamano");
    QTest::addColumn<bool>("negrita");
    QTest::addColumn<bool>("subreporte"); // the subreport's font changes the same way

    const QString C = QStringLiteral("frxReportPolizaC");
    // The font is stored as three sections holding one value each, always under the name Valor. As
    // in posicion(), an invalid QVariant leaves that section out.
    auto fuente = [](const QString& diseno, const QVariant& nombre, const QVariant& tamano, const QVariant& negrita) {
        Guardados g;
        if (nombre.isValid())
            g << Guardado{diseno, QStringLiteral("FONTNAME"), QStringLiteral("Valor"), nombre};
        if (tamano.isValid())
            g << Guardado{diseno, QStringLiteral("FONTSIZE"), QStringLiteral("Valor"), tamano};
        if (negrita.isValid())
            g << Guardado{diseno, QStringLiteral("FONTBOLD"), QStringLiteral("Valor"), negrita};
        return g;
    };
    const QVariant no;
    const QString arial = QStringLiteral("Arial");

    QTest::newRow("nombre y tamaño") << C << fuente(P, "Courier New", 11, no) << false << "Courier New" << 11.0 << false
                                     << true;
    QTest::newRow("negrita 1") << C << fuente(P, "Courier New", 11, 1) << false << "Courier New" << 11.0 << true
                               << true;
    // Starts from a bold page, so the row shows that 0 does not switch bold off. Starting from a
    // plain page would give the same result for an applier that ignores 0 and one that clears the
    // style.
    QTest::newRow("negrita 0 deja la negrita")
        << C << fuente(P, "Courier New", 11, 0) << true << "Courier New" << 11.0 << true << true;
    QTest::newRow("tamaño como texto") << C << fuente(P, "Courier New", "9", no) << false << "Courier New" << 9.0
                                       << false << true;
    // Name and size are accepted only together. With one of them missing, zero or empty, the
    // stored bold is ignored too and the font stays Arial 8 without bold. The last column is true
    // in these rows because the subreport's built-in font is that same Arial 8.
    QTest::newRow("sin tamaño no cambia")
        << C << fuente(P, "Courier New", no, 1) << false << arial << 8.0 << false << true;
    QTest::newRow("tamaño 0 no cambia") << C << fuente(P, "Courier New", 0, 1) << false << arial << 8.0 << false
                                        << true;
    QTest::newRow("nombre vacío no cambia") << C << fuente(P, "", 11, 1) << false << arial << 8.0 << false << true;
    // The number 5 is stored as an integer, which is not accepted as a font name even though it
    // could be turned into the text "5".
    QTest::newRow("nombre entero no cuenta") << C << fuente(P, 5, 11, 1) << false << arial << 8.0 << false << true;
    QTest::newRow("tamaño binario no cuenta")
        << C << fuente(P, "Courier New", QByteArray(4, '\1'), no) << false << arial << 8.0 << false << true;
    QTest::newRow("T desde PolizaT") << "frxReportPolizaT" << fuente(PT, "Courier New", 11, no) << false
                                     << "Courier New" << 11.0 << false << true;
    QTest::newRow("T no lee Poliza") << "frxReportPolizaT" << fuente(P, "Courier New", 11, no) << false << arial << 8.0
                                     << false << true;
    QTest::newRow("CImg solo la página") << "frxReportPolizaCImg" << fuente(P, "Courier New", 11, no) << false
                                         << "Courier New" << 11.0 << false << false;
    // The lines report has no Subreport1, so the last column of this row is not looked at.
    QTest::newRow("L la página") << "frxReportPolizaL" << fuente(P, "Courier New", 11, no) << false << "Courier New"
                                 << 11.0 << false << false;
}

void TestDisenoReportes::aplicaFuente() {
    QFETCH(QString, reporte);
    QFETCH(Guardados, guardados);
    QFETCH(bool, negritaAntes);
    QFETCH(QString, nombre);
    QFETCH(double, tamano);
    QFETCH(bool, negrita);
    QFETCH(bool, subreporte);
    guarda(guardados);
    TInforme& r = this->reporte(reporte);
    // Sets the starting style on the page, and on the subreport below when there is one, before
    // the applier runs, so that rows with negritaAntes can observe whether an existing bold is
    // kept.
    r.Definicion().BuscaPagina(QStringLiteral("Page1"))->fuente.negrita = negritaAntes;
    TObjetoInforme* sub = r.Definicion().BuscaObjeto(QStringLiteral("Subreport1"));
    if (sub)
        sub->fuenteSubreporte.negrita = negritaAntes;
    // A copy taken before the applier runs, empty for reports without a Subreport1. It is read at
    // the end only when sub is set, for the reports whose subreport must keep its own font.
    const std::optional<TFuente> subAntes = sub ? std::optional(sub->fuenteSubreporte) : std::nullopt;

    m_modulo->AplicaDisenoPoliza(r);

    const TFuente esperada{nombre, tamano, negrita, false};
    QCOMPARE(m_modulo->GetReportPageFont(r), std::optional(esperada));
    if (sub)
        QCOMPARE(sub->fuenteSubreporte, subreporte ? esperada : *subAntes);
}

void TestDisenoReportes::altoEncabezadoLineas_data() {
    QTest::addColumn<QString>("reporte");
    QTest::addColumn<QVariant>("alto");
    QTest::addColumn<bool>("cambia");

    const QString L = QStringLiteral("frxReportPolizaL");
    QTest::newRow("L toma la altura") << L << QVariant(180) << true;
    // The height follows the same reading rule as the positions: "175" as text is accepted, "alto"
    // is not, and 0 or a negative number leaves the band alone.
    QTest::newRow("L altura como texto") << L << QVariant("175") << true;
    QTest::newRow("L altura 0 no cambia") << L << QVariant(0) << false;
    QTest::newRow("L altura negativa no cambia") << L << QVariant(-20) << false;
    QTest::newRow("L texto no número no cambia") << L << QVariant("alto") << false;
    QTest::newRow("C no tiene encabezado de líneas") << "frxReportPolizaC" << QVariant(180) << false;
    QTest::newRow("LSimp no la lee") << "frxReportPolizaLSimp" << QVariant(180) << false;
}

void TestDisenoReportes::altoEncabezadoLineas() {
    QFETCH(QString, reporte);
    QFETCH(QVariant, alto);
    QFETCH(bool, cambia);
    guarda({{P, QStringLiteral("PanelHdr"), QStringLiteral("Height"), alto}});
    TInforme& r = this->reporte(reporte);
    const TDefinicionInforme antes = r.Definicion();

    m_modulo->AplicaDisenoPoliza(r);

    // For the rows without effect the whole definition is compared, not just the band, so an
    // unexpected change to any object, font or other band also fails.
    if (!cambia) {
        QCOMPARE(r.Definicion(), antes);
        return;
    }
    // Both bands must take the stored height: the master band carries the header on the first
    // sheet and the page header carries the copies on the next ones, and unequal heights would
    // make the lines start at different places. The detail band keeps its own height; the last
    // check takes it as the last band of the page.
    QCOMPARE(r.Definicion().BuscaBanda(QStringLiteral("MasterData1"))->height, alto.toDouble());
    QCOMPARE(r.Definicion().BuscaBanda(QStringLiteral("PageHeader1"))->height, alto.toDouble());
    QCOMPARE(r.Definicion().BuscaBanda(QStringLiteral("DetailData1"))->height, antes.paginas[0].bandas.last().height);
}

void TestDisenoReportes::seteNombresNoSeMueven() {
    // On the lines report a seven-letter name would read section "L" if its length were not checked.
    TInforme& r = reporte(QStringLiteral("frxReportPolizaL"));
    // An object called exactly PolizaC has nothing left after the seven-letter prefix. It is put
    // into the master band next to the real fields so that the applier meets it in the normal
    // course of its work.
    TObjetoInforme corto;
    corto.nombre = QStringLiteral("PolizaC");
    corto.campo = QStringLiteral("PolizaC.NOMAGENTE");
    corto.left = 3;
    corto.top = 4;
    corto.width = 50;
    corto.height = 14;
    r.Definicion().BuscaBanda(QStringLiteral("MasterData1"))->objetos << corto;
    guarda(posicion(P, "L", 100, 200));
    // The control for this test: PolizaCNOMAGENTE has to reach Top 100, which proves that the
    // applier did run and that PolizaC stayed at Top 4 because of its name.
    guarda(posicion(P, "LNOMAGENTE", 100, 200));

    m_modulo->AplicaDisenoPoliza(r);

    QCOMPARE(r.Definicion().BuscaObjeto(QStringLiteral("PolizaC"))->top, 4.0);
    QCOMPARE(r.Definicion().BuscaObjeto(QStringLiteral("PolizaCNOMAGENTE"))->top, 100.0);
}

void TestDisenoReportes::formaDibujadaNoSeMueve() {
    // A whole stored layout, every section the designers write: the drawn form stays put.
    Guardados todo;
    // Gives each section a position of its own, the first at 300 and 10, the second at 301 and 11
    // and so on, so that fields do not end up on the same spot by sharing one stored value.
    int n = 0;
    for (const QString& s : kSeccionesCaratula + kColumnasCaratula + kEncabezadoLineas + kLineaLineas) {
        todo << posicion(P, s, 300 + n, 10 + n);
        ++n;
    }
    guarda(todo);
    for (const QString& nombre : {QStringLiteral("frxReportPolizaCImg"), QStringLiteral("frxReportPolizaTImg")}) {
        TInforme& r = reporte(nombre);
        const TDefinicionInforme antes = r.Definicion();
        m_modulo->AplicaDisenoPoliza(r);
        int movidos = 0;
        for (const TObjetoInforme* o : r.Definicion().Objetos()) {
            // The applier moves objects but does not rename them, so each one can be found again
            // by name in the copy taken before, and the result is used without a null check.
            const TObjetoInforme* a = antes.BuscaObjeto(o->nombre);
            if (o->nombre.startsWith(QLatin1String("Forma")))
                QCOMPARE(o->left, a->left);
            else if (o->top != a->top || o->left != a->left)
                ++movidos;
        }
        // Without a lower limit the test would also pass if the layout had not been read at all,
        // because then the form would not move either.
        QVERIFY2(movidos > 40, qPrintable(nombre));
    }
    // The lines report with its form: fields moved, form not.
    TInforme& l = reporte(QStringLiteral("frxReportPolizaLImg"));
    const TDefinicionInforme antes = l.Definicion();
    m_modulo->AplicaDisenoPoliza(l);
    for (const TObjetoInforme* o : l.Definicion().Objetos())
        if (o->nombre.startsWith(QLatin1String("Forma")))
            QCOMPARE(o->top, antes.BuscaObjeto(o->nombre)->top);
}

void TestDisenoReportes::archivoIniEnLugarDelRegistro() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("poliza.irp"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The section is written NomAgente in mixed case and still has to reach PolizaCNOMAGENTE. The
    // importer's Top of 1.5 is not a whole number, so its valid Left of 2 must be dropped with it,
    // just as for values in the registry.
    f.write("; exported layout\r\n[FONTNAME]\r\nValor=Courier New\r\n[FONTSIZE]\r\nValor=12\r\n"
            "[NomAgente]\r\nTop=33\r\nLeft=44\r\n[NOMIMPORTADOR]\r\nTop=1.5\r\nLeft=2\r\n");
    // Closing flushes the text to disk. The applier opens the file by its path and could otherwise
    // find it empty or cut short.
    f.close();
    // Puts a different position for the same field in the registry. Ending at 33 and 44 and not at
    // 100 and 200 proves that the file replaces the registry.
    guarda(posicion(P, "NOMAGENTE", 100, 200));

    TInforme& r = reporte(QStringLiteral("frxReportPolizaC"));
    const TObjetoInforme importador = *r.Definicion().BuscaObjeto(QStringLiteral("PolizaCNOMIMPORTADOR"));
    m_modulo->AplicaDisenoPoliza(r, ini);

    const TObjetoInforme* agente = r.Definicion().BuscaObjeto(QStringLiteral("PolizaCNOMAGENTE"));
    // QPointF serves only to compare two numbers in one step; here it holds Top first and Left
    // second, not x and y.
    QCOMPARE(QPointF(agente->top, agente->left), QPointF(33, 44));
    QCOMPARE(*r.Definicion().BuscaObjeto(QStringLiteral("PolizaCNOMIMPORTADOR")), importador);
    QCOMPARE(m_modulo->GetReportPageFont(r)->nombre, QStringLiteral("Courier New"));

    // A file that is not there reads as empty: nothing moves.
    TInforme& otro = reporte(QStringLiteral("frxReportPolizaC"));
    // This is the same report object as above, reset once more. The registry still holds 100 and
    // 200 for NOMAGENTE, so an unchanged definition also shows that a missing file does not make
    // the applier fall back to the registry.
    const TDefinicionInforme antes = otro.Definicion();
    m_modulo->AplicaDisenoPoliza(otro, dir.filePath(QStringLiteral("no-existe.irp")));
    QCOMPARE(otro.Definicion(), antes);
}

void TestDisenoReportes::disenoValorDeclarado() {
    // The value declaration's two reports read the same key; the header takes the font.
    auto definicion = [](const QString& prefijo) {
        TDefinicionInforme d;
        d.nombre = QStringLiteral("frxReportDecVal");
        TPaginaInforme p;
        TBandaInforme b;
        b.nombre = QStringLiteral("MasterData1");
        b.height = 500;
        for (const QString& campo : {QStringLiteral("NOMAGENTE"), QStringLiteral("CANTIDAD1")}) {
            TObjetoInforme o;
            o.nombre = prefijo + campo;
            o.left = 1;
            o.top = 2;
            o.width = 40;
            o.height = 14;
            b.objetos << o;
        }
        p.bandas << b;
        d.paginas << p;
        return d;
    };
    guarda(posicion(QStringLiteral("DecValorH"), "NOMAGENTE", 70, 80));
    guarda(posicion(QStringLiteral("DecValorH"), "CANTIDAD1", 90, 100));
    // A decoy for the same field under another layout. If either applier read "Poliza", CANTIDAD1
    // would end at 5 and not at the values stored under DecValorH.
    guarda(posicion(P, "CANTIDAD1", 5, 5));
    guarda(
        {{QStringLiteral("DecValorH"), QStringLiteral("FONTNAME"), QStringLiteral("Valor"), QStringLiteral("Courier")},
         {QStringLiteral("DecValorH"), QStringLiteral("FONTSIZE"), QStringLiteral("Valor"), 9}});

    TDefinicionInforme h = definicion(QStringLiteral("DecValH"));
    AplicaDisenoCaratulaDVA(h);
    QCOMPARE(h.BuscaObjeto(QStringLiteral("DecValHNOMAGENTE"))->top, 70.0);
    QCOMPARE(h.BuscaObjeto(QStringLiteral("DecValHCANTIDAD1"))->left, 100.0);
    QCOMPARE(h.paginas[0].fuente, (TFuente{QStringLiteral("Courier"), 9, false, false}));

    TDefinicionInforme l = definicion(QStringLiteral("DecValL"));
    AplicaDisenoLineasDVA(l);
    QCOMPARE(l.BuscaObjeto(QStringLiteral("DecValLCANTIDAD1"))->top, 90.0);
    // The font is stored under the very key this applier has just read CANTIDAD1 from, so a page
    // still holding the default font shows that the lines definition leaves it out on purpose.
    QCOMPARE(l.paginas[0].fuente, TFuente{});
}

// ---- the designers' operations ----

void TestDisenoReportes::posicionCampo() {
    TInforme& r = reporte(QStringLiteral("frxReportPolizaCImg"));
    TObjetoInforme* agente = r.Definicion().BuscaObjeto(QStringLiteral("PolizaCNOMAGENTE"));
    // The fractions show that the result is cut and not rounded: 10.9 comes back as 10. The
    // returned QPoint holds Top in x and Left in y, the order in which the designers pass
    // positions.
    agente->top = 10.9;
    agente->left = 20.2;
    // Returned unchanged when the name has no usable object. Both numbers are negative and unlike
    // any real position, so a returned default cannot be mistaken for one read from the report.
    const QPoint inicial(-7, -8);
    QCOMPARE(m_modulo->GetPosicionCamposReporte(r, QStringLiteral("PolizaCNOMAGENTE"), inicial), QPoint(10, 20));
    const TObjetoInforme* sub = r.Definicion().BuscaObjeto(QStringLiteral("Subreport1"));
    QCOMPARE(m_modulo->GetPosicionCamposReporte(r, QStringLiteral("Subreport1"), inicial),
             QPoint(int(sub->top), int(sub->left)));
    QCOMPARE(m_modulo->GetPosicionCamposReporte(r, QStringLiteral("PolizaCNOEXISTE"), inicial), inicial);
    // A frame of the drawn form is not a text object.
    QCOMPARE(m_modulo->GetPosicionCamposReporte(r, QStringLiteral("FormaMarco001"), inicial), inicial);
}

void TestDisenoReportes::asignaPosicionCampo() {
    TInforme& r = reporte(QStringLiteral("frxReportPolizaC"));
    const TObjetoInforme sub = *r.Definicion().BuscaObjeto(QStringLiteral("Subreport1"));

    // For the subreport only Top is set: the 66 is dropped and Left stays as it was. The method
    // returns null although it did move something, so null alone does not mean that the name was
    // not found.
    QCOMPARE(m_modulo->SetPosicionCamposReporte(r, QStringLiteral("Subreport1"), 555, 66), nullptr);
    const TObjetoInforme* despues = r.Definicion().BuscaObjeto(QStringLiteral("Subreport1"));
    QCOMPARE(despues->top, 555.0);
    QCOMPARE(despues->left, sub.left);

    TObjetoInforme* movido = m_modulo->SetPosicionCamposReporte(r, QStringLiteral("PolizaLGRAV1"), 3, 250);
    QVERIFY(movido);
    // The pointer leads into the report's own definition, not to a copy, so a caller can go on
    // changing the object through it. It is valid until the definition is replaced.
    QCOMPARE(movido, r.Definicion().BuscaObjeto(QStringLiteral("PolizaLGRAV1")));
    QCOMPARE(QPointF(movido->top, movido->left), QPointF(3, 250));

    QCOMPARE(m_modulo->SetPosicionCamposReporte(r, QStringLiteral("PolizaCNOEXISTE"), 1, 1), nullptr);
    // "MasterData1" is a band, not a text object.
    const TDefinicionInforme antes = r.Definicion();
    QCOMPARE(m_modulo->SetPosicionCamposReporte(r, QStringLiteral("MasterData1"), 1, 1), nullptr);
    QCOMPARE(r.Definicion(), antes);
}

void TestDisenoReportes::altoBanda_data() {
    QTest::addColumn<QString>("reporte");
    QTest::addColumn<QString>("banda");
    QTest::addColumn<int>("alto");

    QTest::newRow("maestro de líneas") << "frxReportPolizaL"
                                       << "MasterData1" << 150;
    QTest::newRow("detalle de líneas") << "frxReportPolizaL"
                                       << "DetailData1" << 17;
    QTest::newRow("detalle de la lista simple") << "frxReportPolizaLSimp"
                                                << "DetailData1" << 20;
    // The band exists in this report and still reads as 0, because it is neither a master nor a
    // detail band. So 0 stands both for an absent band and for one of another kind.
    QTest::newRow("encabezado no es pie") << "frxReportPolizaL"
                                          << "PageHeader1" << 0;
    QTest::newRow("ausente") << "frxReportPolizaL"
                             << "MasterData9" << 0;
    QTest::newRow("maestro de la carátula") << "frxReportPolizaC"
                                            << "MasterData1" << 1000;
    QTest::newRow("C sin detalle") << "frxReportPolizaC"
                                   << "DetailData1" << 0;
}

void TestDisenoReportes::altoBanda() {
    QFETCH(QString, reporte);
    QFETCH(QString, banda);
    QFETCH(int, alto);
    QCOMPARE(m_modulo->GetBandHeight(this->reporte(reporte), banda), alto);
}

void TestDisenoReportes::asignaAltoBanda() {
    TInforme& l = reporte(QStringLiteral("frxReportPolizaL"));
    m_modulo->SetBandHeight(l, QStringLiteral("MasterData1"), 190);
    // One call has to change two bands of the lines report: the value is read back from the master
    // band here and from the page header in the next check.
    QCOMPARE(m_modulo->GetBandHeight(l, QStringLiteral("MasterData1")), 190);
    QCOMPARE(l.Definicion().BuscaBanda(QStringLiteral("PageHeader1"))->height, 190.0);
    m_modulo->SetBandHeight(l, QStringLiteral("DetailData1"), 19);
    QCOMPARE(m_modulo->GetBandHeight(l, QStringLiteral("DetailData1")), 19);
    // Without "Master" the name means a detail band: the page header is of another kind.
    m_modulo->SetBandHeight(l, QStringLiteral("PageHeader1"), 5);
    // The page header keeps the 190 it got along with the master band. Had the request for 5
    // reached it, the header on the following sheets would no longer match the first.
    QCOMPARE(l.Definicion().BuscaBanda(QStringLiteral("PageHeader1"))->height, 190.0);

    // Only the lines report sizes its page header with its master band.
    TInforme& s = reporte(QStringLiteral("frxReportPolizaLSimp"));
    m_modulo->SetBandHeight(s, QStringLiteral("MasterData1"), 190);
    QCOMPARE(s.Definicion().BuscaBanda(QStringLiteral("MasterData1"))->height, 190.0);
    QCOMPARE(s.Definicion().BuscaBanda(QStringLiteral("PageHeader1"))->height, 150.0);

    TInforme& c = reporte(QStringLiteral("frxReportPolizaC"));
    const TDefinicionInforme antes = c.Definicion();
    // No band has this name, so the request must pass without effect. The comparison covers the
    // whole definition to catch a height set on some other band.
    m_modulo->SetBandHeight(c, QStringLiteral("MasterData7"), 10);
    QCOMPARE(c.Definicion(), antes);
}

void TestDisenoReportes::fuentePagina() {
    TInforme& c = reporte(QStringLiteral("frxReportPolizaC"));
    m_modulo->SetReportPageFont(c, QStringLiteral("Courier New"), 12, 1);
    const TFuente negrita{QStringLiteral("Courier New"), 12, true, false};
    QCOMPARE(m_modulo->GetReportPageFont(c), std::optional(negrita));
    QCOMPARE(c.Definicion().BuscaObjeto(QStringLiteral("Subreport1"))->fuenteSubreporte, negrita);
    // Bold 0 leaves the style bold.
    m_modulo->SetReportPageFont(c, QStringLiteral("Arial"), 9, 0);
    // Name and size change to Arial 9 while the earlier bold remains. Going back to a plain font
    // takes a fresh definition, since neither this call nor the stored FONTBOLD removes the style.
    QCOMPARE(m_modulo->GetReportPageFont(c), std::optional(TFuente{QStringLiteral("Arial"), 9, true, false}));

    // The image variant's subreport keeps its font.
    TInforme& img = reporte(QStringLiteral("frxReportPolizaCImg"));
    const TFuente sub = img.Definicion().BuscaObjeto(QStringLiteral("Subreport1"))->fuenteSubreporte;
    m_modulo->SetReportPageFont(img, QStringLiteral("Courier New"), 12, 1);
    QCOMPARE(img.Definicion().BuscaObjeto(QStringLiteral("Subreport1"))->fuenteSubreporte, sub);

    // The page is looked up by the name Page1 and not by its place in the list. Once it is
    // renamed, the first page no longer counts and the result is empty.
    img.Definicion().paginas[0].nombre = QStringLiteral("Page2");
    QVERIFY(!m_modulo->GetReportPageFont(img).has_value());
}

// ---- the drawn definitions ----

void TestDisenoReportes::nombresDeLasListas_data() {
    QTest::addColumn<QString>("reporte");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QStringList>("enSubreporte"); // text objects inside "Subreport1"
    QTest::addColumn<QStringList>("bandas");
    QTest::addColumn<QStringList>("ausentes");

    const QStringList ninguno;
    const QStringList bandasLineas = {QStringLiteral("PageHeader1"), QStringLiteral("MasterData1"),
                                      QStringLiteral("DetailData1")};
    // Builds the object names that the transit reports must not contain. Three forms occur:
    // FECHAPOLIZA stays bare, GRAV1 becomes PolizaLGRAV1 because it is a column, and the others
    // get PolizaC.
    QStringList quitados;
    for (const QString& s : kSinTransito)
        quitados << (esSinPrefijo(s)
                         ? s
                         : (kColumnasCaratula.contains(s) ? QStringLiteral("PolizaL") : QStringLiteral("PolizaC")) + s);

    for (const char* c : {"frxReportPolizaC", "frxReportPolizaCImg"})
        QTest::newRow(c) << c << objetosCaratula(false) << columnasCaratula(false)
                         << QStringList{QStringLiteral("MasterData1")} << ninguno;
    for (const char* t : {"frxReportPolizaT", "frxReportPolizaTAnt", "frxReportPolizaTImg"})
        QTest::newRow(t) << t << objetosCaratula(true) << columnasCaratula(true)
                         << QStringList{QStringLiteral("MasterData1")} << quitados;
    // Gives 32 names per lines report: 11 header fields, their 11 copies ending in 9, and 10 line
    // columns. The copies are required because the applier and the header of later sheets rely on
    // them.
    const QStringList lineas = sinPrimeraLetra(kEncabezadoLineas, QStringLiteral("PolizaC")) +
                               sinPrimeraLetra(kEncabezadoLineas, QStringLiteral("PolizaC"), QStringLiteral("9")) +
                               sinPrimeraLetra(kLineaLineas, QStringLiteral("PolizaL"));
    for (const char* l : {"frxReportPolizaL", "frxReportPolizaLImg", "frxReportPolizaLSimp"})
        QTest::newRow(l) << l << lineas << ninguno << bandasLineas << QStringList{QStringLiteral("Subreport1")};
}

void TestDisenoReportes::nombresDeLasListas() {
    QFETCH(QString, reporte);
    QFETCH(QStringList, textos);
    QFETCH(QStringList, enSubreporte);
    QFETCH(QStringList, bandas);
    QFETCH(QStringList, ausentes);
    TDefinicionInforme d = definicionDe(reporte);
    QCOMPARE(d.nombre, reporte);
    QCOMPARE(d.paginas.size(), 1);
    QCOMPARE(d.paginas[0].nombre, QStringLiteral("Page1"));
    QCOMPARE(QSizeF(d.paginas[0].width, d.paginas[0].height), QSizeF(816, 1056)); // Letter at 96 per inch

    for (const QString& n : textos) {
        const TObjetoInforme* o = d.BuscaObjeto(n);
        QVERIFY2(o && o->tipo == TipoObjeto::Texto, qPrintable(n));
        QCOMPARE(o->nombre, n); // the exact spelling
    }
    TObjetoInforme* sub = d.BuscaObjeto(QStringLiteral("Subreport1"));
    if (!enSubreporte.isEmpty()) {
        QVERIFY(sub && sub->tipo == TipoObjeto::Subreporte);
        // Wraps the subreport's bands in a page of their own so that the search sees nothing else.
        // Searching the full definition would also accept a column that was placed by mistake
        // outside the subreport.
        TDefinicionInforme soloSub;
        soloSub.paginas << TPaginaInforme{};
        soloSub.paginas[0].bandas = sub->bandas;
        for (const QString& n : enSubreporte) {
            const TObjetoInforme* o = soloSub.BuscaObjeto(n);
            QVERIFY2(o && o->tipo == TipoObjeto::Texto, qPrintable(n));
            // The applier keeps the columns at Top 0, so the built-in definition has to start from
            // the same place. Otherwise the first stored Left would shift a column vertically as
            // well.
            QCOMPARE(o->top, 0.0);
        }
    }
    for (const QString& b : bandas)
        QVERIFY2(d.BuscaBanda(b), qPrintable(b));
    for (const QString& n : ausentes)
        QVERIFY2(!d.BuscaObjeto(n), qPrintable(n));
}

void TestDisenoReportes::definicionesSanas_data() {
    QTest::addColumn<QString>("reporte");
    for (const auto& [nombre, f] : kDefiniciones)
        QTest::newRow(qPrintable(nombre)) << nombre;
}

void TestDisenoReportes::definicionesSanas() {
    QFETCH(QString, reporte);
    DatosPoliza datos;
    TInforme r(definicionDe(reporte));
    datos.registra(r);
    // An empty text means that no defect was found. The data sets are registered beforehand so
    // that the definition is checked together with the fields it is meant to read.
    QCOMPARE(r.PrimerDefecto(), QString());
    // Variables the print flow sets exist with neutral values, so a print without them is plain.
    const bool lineas = reporte.contains(QLatin1String("PolizaL"));
    if (lineas) {
        QCOMPARE(r.Variable(QStringLiteral("ValorCorrectivo")), QVariant(0.0));
        QCOMPARE(r.Variable(QStringLiteral("LineaInicio")), QVariant(0));
        QCOMPARE(r.Variable(QStringLiteral("EsTransito")), QVariant(false));
    } else if (!reporte.contains(QLatin1String("PolizaT"))) {
        // Reached by the C and CImg reports only. The transit reports are left out because they do
        // not draw the two TOTALENLETRAS objects.
        QCOMPARE(r.Variable(QStringLiteral("TOTALENLETRAS1")), QVariant(QString()));
        QCOMPARE(r.Variable(QStringLiteral("TOTALENLETRAS2")), QVariant(QString()));
    }
    // Nothing is printed past the sheet.
    datos.encabezado();
    // Sixty lines are more than one sheet of any lines report holds, so the pages checked below
    // include a continuation sheet with its copied header. On the header sheets they go well past
    // the limit of the subreport.
    datos.lineas(60);
    for (const TPaginaPreparada& p : r.Prepara())
        for (const TPrimitiva& t : p.primitivas)
            QVERIFY2(t.caja.right() <= p.width && t.caja.bottom() <= p.height, qPrintable(t.nombre));
}

void TestDisenoReportes::enlacesContraDatosDelModulo() {
    // Unlike definicionesSanas(), this test checks the links against the module's own data sets,
    // which may have no fields. The test is then reported as skipped and not as passed.
    if (m_modulo->cdsPolizaC->Campos().isEmpty())
        QSKIP("the module's póliza data sets have no fields yet");
    for (const auto& [nombre, f] : kDefiniciones)
        QCOMPARE(reporte(nombre).PrimerDefecto(), QString());
}

void TestDisenoReportes::caratulaConDatosYPosicionGuardada() {
    DatosPoliza datos;
    datos.encabezado();
    // Two more than the subreport prints. Since the last one printed carries "12", it is the first
    // twelve lines that are kept.
    datos.lineas(14);
    TInforme r(DefinicionPolizaC());
    datos.registra(r);

    QList<TPaginaPreparada> paginas = r.Prepara();
    QCOMPARE(paginas.size(), 1);
    const TPrimitiva* agente = paginas[0].Busca(QStringLiteral("PolizaCNOMAGENTE"));
    QVERIFY(agente);
    QCOMPARE(agente->texto, QStringLiteral("AGENTE DE PRUEBA"));
    // At most twelve lines in the subreport.
    const auto pdas = impresos(paginas, QStringLiteral("PolizaLPDA1"));
    QCOMPARE(pdas.size(), 12);
    QCOMPARE(pdas.last().second->texto, QStringLiteral("12"));

    // A stored position moves what is printed.
    guarda(posicion(P, "NOMAGENTE", 700, 40));
    guarda(posicion(P, "PDA1", 900, 10));
    TInforme& delModulo = reporte(QStringLiteral("frxReportPolizaC"));
    m_modulo->AplicaDisenoPoliza(delModulo);
    // The applier works on the module's report, which reads the module's data sets. Copying its
    // definition into r joins the moved objects with the test's rows, so the stored position can
    // be followed to the printed page.
    r.Definicion() = delModulo.Definicion();
    paginas = r.Prepara();
    // Assigning the new pages destroyed the ones the earlier pointer led into, so the object has
    // to be searched again before it is read.
    agente = paginas[0].Busca(QStringLiteral("PolizaCNOMAGENTE"));
    // Here the point really is x and y, so the stored Top 700 and Left 40 appear in reverse order
    // compared with the earlier checks that put Top first.
    QCOMPARE(agente->caja.topLeft(), QPointF(40, 700));
    const TPrimitiva* primera = paginas[0].Busca(QStringLiteral("PolizaLPDA1"));
    const double subLeft = r.Definicion().BuscaObjeto(QStringLiteral("Subreport1"))->left;
    // A column's printed place is the subreport's place plus its own. With PDA1 stored as 900 and
    // 10, x is the subreport's Left plus 10, and y is 900 plus the column's Top of 0.
    QCOMPARE(primera->caja.topLeft(), QPointF(subLeft + 10, 900));
}

void TestDisenoReportes::lineasAdicionalesPorHoja() {
    DatosPoliza datos;
    datos.encabezado();
    datos.lineas(50);
    TInforme r(DefinicionPolizaL());
    datos.registra(r);
    const QList<TPaginaPreparada> paginas = r.Prepara();
    QCOMPARE(paginas.size(), 2);

    const auto pdas = impresos(paginas, QStringLiteral("PolizaLPDA"));
    QCOMPARE(pdas.size(), 50);
    QCOMPARE(pdas[47].first, 0);
    QCOMPARE(pdas[48].first, 1);
    // Every sheet has its header, from the document's row on the first and the copies after, in
    // the same place; the lines start at the same height on both.
    const auto registro = impresos(paginas, QStringLiteral("PolizaCNROREGISTRO"));
    const auto copia = impresos(paginas, QStringLiteral("PolizaCNROREGISTRO9"));
    QCOMPARE(registro.size(), 1);
    QCOMPARE(registro[0].first, 0);
    QCOMPARE(copia.size(), 1);
    QCOMPARE(copia[0].first, 1);
    // Compares the full rectangle, size included, so a copy drawn at the right spot but with
    // another width or height fails as well.
    QCOMPARE(copia[0].second->caja, registro[0].second->caja);
    QCOMPARE(copia[0].second->texto, QStringLiteral("REG-0001"));
    QCOMPARE(pdas[48].second->caja.top(), pdas[0].second->caja.top());
}

void TestDisenoReportes::lineasSimplesPorHoja() {
    DatosPoliza datos;
    datos.encabezado();
    datos.lineas(43);
    TInforme r(DefinicionPolizaLSimp());
    datos.registra(r);
    // The pages are a temporary that is gone after this statement. The checks below therefore use
    // only the count and the page numbers and do not touch the primitives.
    const auto pdas = impresos(r.Prepara(), QStringLiteral("PolizaLPDA"));
    QCOMPARE(pdas.size(), 43);
    QCOMPARE(pdas[41].first, 0);
    QCOMPARE(pdas[42].first, 1);
}

void TestDisenoReportes::agenteOcultoEnTransito() {
    for (const FabricaDefinicion& f :
         {FabricaDefinicion(DefinicionPolizaL), FabricaDefinicion(DefinicionPolizaLSimp)}) {
        DatosPoliza datos;
        datos.encabezado();
        // Enough to need a second sheet in both reports, since the copy PolizaCNOMAGENTE9 can
        // appear only there.
        datos.lineas(60);
        TInforme r(f());
        datos.registra(r);
        QCOMPARE(impresos(r.Prepara(), QStringLiteral("PolizaCNOMAGENTE")).size(), 1);
        // The variable is read when the pages are prepared, so the same report can be prepared
        // again with a new value and no change to its definition.
        r.AsignaVariable(QStringLiteral("EsTransito"), true);
        const QList<TPaginaPreparada> paginas = r.Prepara();
        QVERIFY(impresos(paginas, QStringLiteral("PolizaCNOMAGENTE")).isEmpty());
        QVERIFY(impresos(paginas, QStringLiteral("PolizaCNOMAGENTE9")).isEmpty());
        // Proves that the second sheet and its header were printed. Without it, the empty result
        // for PolizaCNOMAGENTE9 could just as well come from a missing sheet.
        QCOMPARE(impresos(paginas, QStringLiteral("PolizaCNROREGISTRO9")).size(), 1);
    }
}

void TestDisenoReportes::desplazaFilas() {
    DatosPoliza datos;
    datos.encabezado();
    datos.lineas(5);
    TInforme r(DefinicionPolizaL());
    datos.registra(r);
    // Kept in a variable of its own because the entries in sin point into these pages and are
    // still read after the second Prepara().
    const QList<TPaginaPreparada> sinCorreccion = r.Prepara();
    const auto sin = impresos(sinCorreccion, QStringLiteral("PolizaLPDA"));
    r.AsignaVariable(QStringLiteral("ValorCorrectivo"), 2.0);
    r.AsignaVariable(QStringLiteral("LineaInicio"), 3);
    const QList<TPaginaPreparada> paginas = r.Prepara();
    const auto con = impresos(paginas, QStringLiteral("PolizaLPDA"));
    QCOMPARE(con.size(), 5);
    const double desplazamientos[] = {0, 0, 2, 4, 6};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(con[i].second->caja.top(), sin[i].second->caja.top() + desplazamientos[i]);
}

void TestDisenoReportes::formaEnBlanco() {
    // Without any data the image variants still print the blank form.
    for (const auto& f : {DefinicionPolizaCImg, DefinicionPolizaTImg, DefinicionPolizaLImg}) {
        // The data sets are registered with their fields but without a single row, so the field
        // boxes have nothing to print while their links still resolve.
        DatosPoliza datos;
        TInforme r(f());
        datos.registra(r);
        const QList<TPaginaPreparada> paginas = r.Prepara();
        QCOMPARE(paginas.size(), 1);
        int marcos = 0, lineas = 0, rotulos = 0;
        for (const TPrimitiva& p : paginas[0].primitivas) {
            // Every printed primitive must belong to the form. A field box fails here even if its
            // text is empty, because it should not be printed at all without a row.
            QVERIFY2(p.nombre.startsWith(QLatin1String("Forma")), qPrintable(p.nombre));
            // Each comparison yields 0 or 1, so the three sums count the frames, lines and labels
            // on the page.
            marcos += p.tipo == TPrimitiva::Tipo::Marco;
            lineas += p.tipo == TPrimitiva::Tipo::Linea;
            rotulos += p.tipo == TPrimitiva::Tipo::Texto;
        }
        // Lower limits and not exact counts, so the form can be redrawn in detail without changing
        // the test, while a form that lost most of its parts still fails.
        QVERIFY(marcos > 5);
        QVERIFY(lineas > 10);
        QVERIFY(rotulos > 10);
    }
    // The plain variants print nothing without data: the paper carries the form.
    DatosPoliza datos;
    TInforme c(DefinicionPolizaC());
    datos.registra(c);
    // value(0) gives a default page when the list is empty, so the check holds whether the report
    // prepares no page at all or one page with nothing on it.
    QVERIFY(c.Prepara().value(0).primitivas.isEmpty());
}

// Supplies main() with the application object and runs the slots. The .moc file has to be included
// after it because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestDisenoReportes)
#include "test_disenoreportes.moc"
