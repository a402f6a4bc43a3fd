// The checks of a manifest before it is sent: a valid manifest, one change per row, and the exact
// messages in their order. The customs-office lookup runs on a small real catalog.

#include "catalog_fixture.h"
#include "dm_PluvexMan.h"
#include "localdb_fixture.h"

#include "Comunes.h"
#include "IDuxelWS.h"

#include <QtTest/QtTest>

#include <functional>
#include <memory>

using Cambio = std::function<void(TDefDatMan&, TDatMan&)>;
// The macro has to stand outside any namespace; it lets a row of the data table store a
// std::function and QFETCH read it back.
Q_DECLARE_METATYPE(Cambio)

namespace {

// A rule set with every text field set to one presence code.
template <class T> T reglas(const QString& codigo) {
    // Walks the record's field table until the entry with a null name. Only kind S members are
    // written, because the cast to QString* would be wrong for another type; the others keep their
    // default value.
    T r;
    for (const qbx::FieldInfo* f = T::RecordInfo().fields; f->name; ++f)
        if (f->kind == qbx::FieldKind::S)
            *static_cast<QString*>(f->member(&r)) = codigo;
    return r;
}

// Works with three codes in the rows below: under "O" a blank field is reported, under "F" it
// passes, and under "P" the line description is still required.
TDefDatMan todasLasReglas(const QString& codigo) {
    TDefDatMan def = reglas<TDefDatMan>(codigo);
    // The line and container rules must be in t before t is copied into def.Titulo; set later,
    // they would not reach the copy.
    TDefDatManT t = reglas<TDefDatManT>(codigo);
    t.Linea = reglas<TDefDatManL>(codigo);
    t.Contenedor = reglas<TDefDatManC>(codigo);
    def.Titulo = t;
    return def;
}

// By ISO 6346 the weighted sum of the first ten characters is 6185, and 6185 modulo 11 is 3, the
// last digit. Changing only that digit gives a number of the right length that still fails.
const QString kContenedor = QStringLiteral("CSQU3054383"); // a correct check digit

// Every field passes under rule "O", so a row that spoils one field gets only that field's
// message. titulo() passes 1 and 2, which keeps nroLinea equal to the position counted from one:
// Lineas[1] is "LINEA <2>".
TLinea linea(int n) {
    TLinea l;
    l.nroLinea = n;
    l.marcas = QStringLiteral("S/M");
    l.claseBulto = QStringLiteral("PK");
    l.cantidad = 5;
    l.cantidadParcial = 5;
    l.descripcion = QStringLiteral("Mercancía");
    l.estadoMercancia = QStringLiteral("N");
    l.manipuleoEsp = QStringLiteral("NO");
    // TDouble tells zero from no value, and the rows rely on it: zero weight gives "debe ser mayor
    // a cero", while a reset value gives "es obligatorio".
    l.pesoBruto = TDouble{10};
    l.unidadPeso = QStringLiteral("KG");
    l.volumen = TDouble{1};
    return l;
}

TContenedor contenedor() {
    TContenedor c;
    c.nroContenedor = kContenedor;
    c.nroPrecinto = QStringLiteral("P-1");
    c.dimensiones = QStringLiteral("40HC");
    c.tipoCarga = QStringLiteral("FCL");
    return c;
}

TTitulo titulo(const QString& nro) {
    TTitulo t;
    t.prefijo = QStringLiteral("HLCU");
    t.nroTitulo = nro;
    t.nomExpedidor = QStringLiteral("Expedidor");
    t.nomConsignatario = QStringLiteral("Consignatario");
    t.aNotificar = QStringLiteral("Notificar");
    t.valorFOB = TDouble{100};
    // Zero is a valid amount for freight, expenses and insurance as long as a value is present.
    // The FOB value is stricter and must be above zero under rule "O".
    t.importeFlete = TDouble{0};
    t.importeOGastos = TDouble{0};
    t.manFracionado = QStringLiteral("MF");
    t.rucExportador = QStringLiteral("08019999123456");
    t.declaracionExpo = QStringLiteral("DEX");
    t.MontoSeguroCou = TDouble{0};
    t.Lineas = {linea(1), linea(2)};
    // Both containers carry the same number and the valid row still expects no message, so a
    // repeated number within a title is accepted. Messages name a container by its position.
    t.Contenedores = {contenedor(), contenedor()};
    return t;
}

TDatMan manifiesto() {
    TDatMan m;
    // This code must exist in the catalog loaded by initTestCase, or the valid row would get the
    // "invalido" message. Its four characters are also the longest length accepted.
    m.aduana = QStringLiteral("0101");
    m.refExterna = QStringLiteral("REF");
    // Any number but zero will do here; zero is read as a missing declarant.
    m.idDeclarante = 12;
    m.transportista = QStringLiteral("Transportista");
    m.paisTrn = QStringLiteral("HN");
    m.matriculaTrn = QStringLiteral("MAT");
    m.nroVueloTrn = QStringLiteral("V1");
    m.nomMedioTrn = QStringLiteral("Medio");
    m.paisPartidaTrn = QStringLiteral("US");
    m.paisProcedenciaTrn = QStringLiteral("US");
    m.paisDestinoTrn = QStringLiteral("HN");
    m.agenteNavegacion = QStringLiteral("Agente");
    m.lugarExpedicion = QStringLiteral("Miami");
    m.manConsolidado = QStringLiteral("MC");
    m.tituloConsolidado = QStringLiteral("TC");
    m.tipoUnidadTrn = QStringLiteral("01");
    m.modeloTrn = QStringLiteral("2020");
    m.marcaTrn = QStringLiteral("VOLVO");
    m.matriculaRem = QStringLiteral("REM");
    // The titles need different numbers because their messages identify them only by that number.
    m.Titulos = {titulo(QStringLiteral("BL-1")), titulo(QStringLiteral("BL-2"))};
    return m;
}

} // namespace

// One table drives one check: each row of manifiesto_data changes a fresh valid manifest and its
// rules, then gives the full list of messages expected. The validator and the catalog are shared
// by all rows, the input is not.
class TestPluvexManValida : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_catalogos = std::make_unique<qbxtest::CatalogFixture>();
        m_refs = m_catalogos->open(m_catalogos->createCatalog(QStringLiteral("catalogo.fdb"), {"catalogo.sql"}));
        QVERIFY(m_refs->Conectada());
        // The validator takes the data module and the catalog by reference, so both have to exist
        // before it is built.
        m_dat = std::make_unique<TdmPluvexDat>(m_entorno);
        m_man = std::make_unique<TdmPluvexMan>(*m_dat, *m_refs);
    }
    // Releases in the reverse order of creation: the validator before the objects it was given,
    // and the catalog connection before the fixture that opened it.
    void cleanupTestCase() {
        m_man.reset();
        m_dat.reset();
        m_refs.reset();
        m_catalogos.reset();
    }

    void manifiesto_data() {
        QTest::addColumn<Cambio>("cambio");
        QTest::addColumn<QStringList>("esperado");
        // The typed parameter turns each lambda into a Cambio. Streamed directly, a lambda would
        // keep its own type and not match the column.
        const auto fila = [](const char* nombre, Cambio c, QStringList e) { QTest::newRow(nombre) << c << e; };

        fila("valido", [](TDefDatMan&, TDatMan&) {}, {});
        fila("sin titulos", [](TDefDatMan&, TDatMan& m) { m.Titulos.clear(); },
             {"<CARATULA> Número de títulos debe ser mayor a cero."});
        // Two spaces count as empty, so the check is on the trimmed text.
        fila("aduana vacia obligatoria", [](TDefDatMan&, TDatMan& m) { m.aduana = QStringLiteral("  "); },
             {"<CARATULA> Campo aduana es obligatorio."});
        fila("aduana vacia opcional",
             [](TDefDatMan& d, TDatMan& m) {
                 // An optional field left empty skips the catalog lookup too; otherwise the empty
                 // code would be reported as invalid.
                 d.aduana = QStringLiteral("F");
                 m.aduana.clear();
             },
             {});
        // Not in the catalog, whatever the rule, and too long: both messages in the table's order.
        fila(
            "aduana desconocida",
            [](TDefDatMan& d, TDatMan& m) {
                d.aduana = QStringLiteral("F");
                m.aduana = QStringLiteral("99999");
            },
            {"<CARATULA> Valor en campo aduana invalido.", "<CARATULA> Longitud de campo aduana debe ser menor de 4."});
        fila("declarante cero", [](TDefDatMan&, TDatMan& m) { m.idDeclarante = 0; },
             {"<CARATULA> Campo declarante es obligatorio."});
        fila("reglas opcionales",
             [](TDefDatMan& d, TDatMan& m) {
                 d = todasLasReglas(QStringLiteral("F"));
                 m.transportista.clear();
                 m.Titulos[0].nomExpedidor.clear();
                 m.Titulos[0].valorFOB.reset();
                 m.Titulos[0].Lineas[0].pesoBruto.reset();
                 m.Titulos[0].Contenedores[0].nroContenedor.clear();
             },
             {});
        fila("largos de la cabecera",
             [](TDefDatMan&, TDatMan& m) {
                 // Each value is one character over its limit: 3 against 2, 21 against 20 and 2001
                 // against 2000.
                 m.paisTrn = QStringLiteral("HND");
                 m.matriculaRem = QString(21, QLatin1Char('x'));
                 m.comentario = QString(2001, QLatin1Char('c'));
             },
             {"<CARATULA> Longitud de campo nacionalidad transporte debe ser menor de 2.",
              "<CARATULA> Longitud de campo matricula del transporte debe ser menor de 20.",
              "<CARATULA> Longitud de campo comentario debe ser menor de 2000."});
        fila("largo exacto pasa",
             [](TDefDatMan&, TDatMan& m) {
                 // The limits include the number named in the message: five characters pass here,
                 // and the six of the next row give "menor de 5".
                 m.Titulos[0].prefijo = QStringLiteral("ABCDE");
                 m.transportista = QString(35, QLatin1Char('t'));
             },
             {});
        fila("prefijo de 6", [](TDefDatMan&, TDatMan& m) { m.Titulos[0].prefijo = QStringLiteral("ABCDEF"); },
             {"TITULO <BL-1> Longitud de campo prefijo debe ser menor de 5."});
        fila("prefijo y numero vacios",
             [](TDefDatMan&, TDatMan& m) {
                 m.Titulos[0].prefijo.clear();
                 // Without a number the title is still named in its message, as "TITULO <>".
                 m.Titulos[1].nroTitulo.clear();
             },
             {"TITULO <BL-1> Campo prefijo es obligatorio.", "TITULO <> Campo Número de título es obligatorio."});
        fila("fob",
             [](TDefDatMan&, TDatMan& m) {
                 m.Titulos[0].valorFOB = TDouble{0};
                 m.Titulos[1].valorFOB.reset();
                 m.Titulos[1].importeFlete.reset();
             },
             {"TITULO <BL-1> Campo valor FOB debe ser mayor a cero.", "TITULO <BL-2> Campo valor FOB es obligatorio.",
              "TITULO <BL-2> Campo importe flete es obligatorio."});
        fila("fob cero opcional",
             [](TDefDatMan& d, TDatMan& m) {
                 // With the rule at "F" a zero FOB value passes as well, so the test for above
                 // zero belongs to the required case.
                 d.Titulo->valorFOB = QStringLiteral("F");
                 m.Titulos[0].valorFOB = TDouble{0};
             },
             {});
        fila("titulo sin lineas", [](TDefDatMan&, TDatMan& m) { m.Titulos[1].Lineas.clear(); },
             {"TITULO <BL-2> Número de mercancias(Líneas) debe ser mayor a cero."});
        // A line without description, whatever the rules say.
        fila("linea sin descripcion",
             [](TDefDatMan& d, TDatMan& m) {
                 d = todasLasReglas(QStringLiteral("P"));
                 m.Titulos[0].Lineas[1].descripcion = QStringLiteral(" ");
             },
             {"TITULO <BL-1> LINEA <2> Campo descripción es obligatorio."});
        fila("linea pesos",
             [](TDefDatMan&, TDatMan& m) {
                 m.Titulos[0].Lineas[0].pesoBruto = TDouble{0};
                 m.Titulos[0].Lineas[0].volumen.reset();
                 // The quantity is a plain number with no empty state, so zero is reported as
                 // missing and not as too small.
                 m.Titulos[0].Lineas[0].cantidad = 0;
             },
             {"TITULO <BL-1> LINEA <1> Campo cantidad es obligatorio.",
              "TITULO <BL-1> LINEA <1> Campo peso bruto debe ser mayor a cero.",
              "TITULO <BL-1> LINEA <1> Campo volumen es obligatorio."});
        fila("contenedor de 12",
             [](TDefDatMan&, TDatMan& m) {
                 // Twelve characters give the length message alone; the check digit is not
                 // reported on top of it.
                 m.Titulos[0].Contenedores[1].nroContenedor = QStringLiteral("CSQU30543830");
             },
             {"TITULO <BL-1> CONTENEDOR <2> Longitud campo número de contenedor debe ser menor de 11 caracteres."});
        fila(
            "contenedor digito malo",
            [](TDefDatMan&, TDatMan& m) { m.Titulos[1].Contenedores[0].nroContenedor = QStringLiteral("CSQU3054384"); },
            {"TITULO <BL-2> CONTENEDOR <1> número de contenedor no valido."});
        fila("contenedor corto y vacio",
             [](TDefDatMan&, TDatMan& m) {
                 // Three characters produce no message at all: the check digit is only reported
                 // for a number of full length, and a short one is let through.
                 m.Titulos[0].Contenedores[0].nroContenedor = QStringLiteral("ABC");
                 m.Titulos[0].Contenedores[1].nroContenedor.clear();
                 m.Titulos[0].Contenedores[1].tipoCarga = QStringLiteral("ABCD");
             },
             {"TITULO <BL-1> CONTENEDOR <2> Campo número de contenedor es obligatorio.",
              "TITULO <BL-1> CONTENEDOR <2> Longitud de campo tipo de carga debe ser menor de 3."});
        // Header first, then each title: its own checks, its lines, its containers.
        fila("orden",
             [](TDefDatMan&, TDatMan& m) {
                 // The changes are made out of order, the second title first and the header last,
                 // so the expected order can only come from the validator.
                 m.Titulos[1].aNotificar.clear();
                 m.Titulos[0].Contenedores[0].dimensiones.clear();
                 m.Titulos[0].Lineas[0].marcas.clear();
                 m.Titulos[0].comentario = QString(2001, QLatin1Char('c'));
                 m.refExterna.clear();
             },
             {"<CARATULA> Campo nro. preimpreso es obligatorio.",
              "TITULO <BL-1> Longitud de campo comentario debe ser menor de 2000.",
              "TITULO <BL-1> LINEA <1> Campo marcas es obligatorio.",
              "TITULO <BL-1> CONTENEDOR <1> Campo dimensiones es obligatorio.",
              "TITULO <BL-2> Campo persona a notificar es obligatorio."});
    }
    void manifiesto() {
        QFETCH(Cambio, cambio);
        QFETCH(QStringList, esperado);
        TDefDatMan def = todasLasReglas(QStringLiteral("O"));
        // The leading colons are needed: inside the class the plain name means this test method,
        // which returns nothing.
        TDatMan m = ::manifiesto();
        cambio(def, m);
        // Comparing whole lists makes a missing, extra or misplaced message fail the row.
        QCOMPARE(m_man->ValidaTDatMan(def, m), esperado);
    }

private:
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogos;
    std::unique_ptr<TdmReferencias> m_refs;
    qbxtest::EntornoPrueba m_entorno;
    std::unique_ptr<TdmPluvexDat> m_dat;
    std::unique_ptr<TdmPluvexMan> m_man;
};

QTEST_MAIN(TestPluvexManValida)
#include "test_pluvexman_valida.moc"
