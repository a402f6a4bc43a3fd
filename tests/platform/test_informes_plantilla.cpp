// Report templates: written and read back unchanged, used in place of the built-in definition,
// and refused, with the file and its first fault named, when they are not sound.

#include "informe_pedidos.h"
#include "qbx_informe_plantilla.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

using namespace qbxtest;

namespace {

// Builds a plain gray image in memory, so no image file has to ship with the tests. idaYVuelta
// calls it again with the same size and compares the bytes, so the result must depend on the size
// alone.
QByteArray png(int ancho, int alto) {
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(Qt::gray);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    imagen.save(&b, "PNG");
    return b.data();
}

// Every kind of object, band, hook and variable.
TDefinicionInforme definicionCompleta() {
    // Starts from the shared orders definition and alters it in place. MasterData1 and
    // PedidosCLIENTE must exist there, since the pointers the lookups return are used straight
    // away.
    TDefinicionInforme def = definicionPedidos();
    // The second parameter holds two variable names separated by a comma; both are among the
    // variables assigned at the end of this function.
    def.BuscaBanda(QStringLiteral("MasterData1"))->ganchos = {
        {TipoGancho::NuevaPaginaCada, QStringLiteral("48")},
        {TipoGancho::DesplazaFilas, QStringLiteral("ValorCorrectivo,LineaInicio")}};
    TObjetoInforme* cliente = def.BuscaObjeto(QStringLiteral("PedidosCLIENTE"));
    cliente->fuente = TFuente{QStringLiteral("Liberation Serif"), 7.5, true, true};
    cliente->ajusteLinea = true;
    cliente->alineacion = Alineacion::Centro;
    // Mixes what JSON has to escape (quote, backslash, newline, tab, a control character) with
    // non-ASCII letters. The space after \x01 also ends the hex escape.
    cliente->texto = QStringLiteral("comillas \" barra \\ salto\n tab\t control \x01 ñ €");
    // EsTransito is among the variables set below and Otra is not, yet idaYVuelta expects
    // PrimerDefecto() to be empty: a hook may name a variable the definition does not hold.
    cliente->ganchos = {{TipoGancho::OcultaSi, QStringLiteral("EsTransito")},
                        {TipoGancho::MuestraSi, QStringLiteral("Otra")},
                        {TipoGancho::OcultaMenosUnoYCero, {}}};
    // texto() supplies the name and geometry for the frame, the image and the subreport alike; the
    // type is overwritten afterwards and the fields of that type are filled in.
    TObjetoInforme marco = texto(QStringLiteral("Marco1"), 1, 2, 3, {});
    marco.tipo = TipoObjeto::Marco;
    marco.grosor = 0.5;
    marco.visible = false;
    TObjetoInforme imagen = texto(QStringLiteral("Logo"), 10, 10, 50, {});
    imagen.tipo = TipoObjeto::Imagen;
    imagen.imagen = png(4, 3);
    TObjetoInforme sub = texto(QStringLiteral("Subreport1"), 20, 100, 0, {});
    sub.tipo = TipoObjeto::Subreporte;
    sub.height = 0;
    sub.fuenteSubreporte = {QStringLiteral("Arial"), 9, false, false};
    TBandaInforme filas = banda(QStringLiteral("MasterData2"), TipoBanda::DatosMaestro, 12, QStringLiteral("Lineas"));
    filas.objetos = {texto(QStringLiteral("PolizaLPDA1"), 0, 0, 30, QStringLiteral("Lineas.DESCRIPCION"))};
    // The footer names MasterData2 as its parent, a band that lives in the same subreport and not
    // directly on the page.
    TBandaInforme pieFilas =
        banda(QStringLiteral("Footer2"), TipoBanda::PieDatos, 5, {}, QStringLiteral("MasterData2"));
    sub.bandas = {filas, pieFilas};
    TBandaInforme titulo = banda(QStringLiteral("ReportTitle1"), TipoBanda::TituloReporte, 200);
    // The list takes copies, so the three objects, and the bands inside the subreport, must be
    // complete before this line.
    titulo.objetos = {marco, imagen, sub};
    // This reference points into def.paginas, and appending a page can move the elements. The
    // second page is therefore added only after the last use of p. In the same way, cliente is no
    // longer used once bands are inserted.
    TPaginaInforme& p = def.paginas.first();
    p.bandas.prepend(titulo);
    p.bandas.append(
        banda(QStringLiteral("Header1"), TipoBanda::EncabezadoDatos, 10, {}, QStringLiteral("DetailData1")));
    p.bandas.append(
        banda(QStringLiteral("SubdetailData1"), TipoBanda::DatosSubdetalle, 10, {}, QStringLiteral("DetailData1")));
    p.bandas.append(banda(QStringLiteral("ReportSummary1"), TipoBanda::ResumenReporte, 10));
    // A page with no bands, wider than it is tall, so that an empty page has to survive the round
    // trip too.
    TPaginaInforme segunda;
    segunda.nombre = QStringLiteral("Page2");
    segunda.width = 1123;
    segunda.height = 794;
    def.paginas.append(segunda);
    // Replaces the whole list inherited from definicionPedidos(), with one value each of string,
    // integer, double, boolean and date. The integer 3 and the boolean must come back with equal
    // values for the list comparison in idaYVuelta to hold.
    def.variables = {{QStringLiteral("Titulo"), QStringLiteral("PEDIDOS")},
                     {QStringLiteral("LineaInicio"), 3},
                     {QStringLiteral("ValorCorrectivo"), 0.25},
                     {QStringLiteral("EsTransito"), true},
                     {QStringLiteral("Fecha"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC)}};
    return def;
}

// Returns the path on success and an empty string when the file cannot be opened or is written
// short, so the caller can check both with isEmpty(). The file is closed by the time the caller
// gets the path.
QString escribe(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return ruta;
}

// Source text for the bad templates. The hook is added so that the output contains
// "NuevaPaginaCada" and "parametro": "3", which some rows search for and replace.
QByteArray plantillaPedidos() {
    TDefinicionInforme def = definicionPedidos();
    def.BuscaBanda(QStringLiteral("MasterData1"))->ganchos = {{TipoGancho::NuevaPaginaCada, QStringLiteral("3")}};
    return EscribePlantilla(def);
}

} // namespace

// Qt Test runs each private slot as a test, except that plantillasMalas_data only supplies rows
// and plantillasMalas runs once per row. The .moc include at the end is needed because Q_OBJECT is
// used in a .cpp file.
class TestInformesPlantilla : public QObject {
    Q_OBJECT
private slots:
    void idaYVuelta();
    void reemplazaLaDefinicion();
    void plantillasMalas_data();
    void plantillasMalas();
};

void TestInformesPlantilla::idaYVuelta() {
    const TDefinicionInforme def = definicionCompleta();
    // Checks the sample first, so that a later failure points to writing or reading and not to an
    // unsound definition.
    QCOMPARE(def.PrimerDefecto(), QString());
    const QByteArray bytes = EscribePlantilla(def);
    // The tag has to be the first key: a file that carries it further down is refused, as a row of
    // plantillasMalas_data shows.
    QVERIFY(bytes.startsWith("{\n  \"formato\": \"QBX-PLANTILLA-REPORTE\",\n  \"version\": 1,"));
    const TDefinicionInforme leida = LeePlantilla(bytes);
    QCOMPARE(leida.paginas.size(), 2);
    // These single comparisons come before the full one because QCOMPARE can report the differing
    // values, while the QVERIFY on the whole definition only says that it failed.
    QCOMPARE(leida.BuscaObjeto(QStringLiteral("PedidosCLIENTE"))->texto,
             def.BuscaObjeto(QStringLiteral("PedidosCLIENTE"))->texto);
    QCOMPARE(leida.BuscaObjeto(QStringLiteral("Logo"))->imagen, png(4, 3));
    QCOMPARE(leida.variables, def.variables);
    QVERIFY(leida == def);
    // Writing what was read must give identical bytes, so the output depends only on the content
    // of the definition.
    QCOMPARE(EscribePlantilla(leida), bytes);

    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("Pedidos.fr3"));
    GuardaPlantilla(archivo, def);
    QVERIFY(LeePlantillaArchivo(archivo) == def);
}

void TestInformesPlantilla::reemplazaLaDefinicion() {
    Datos d;
    for (int i = 1; i <= 4; ++i)
        d.pedido(i, QStringLiteral("C%1").arg(i), i, 0);
    // The template differs from the built-in definition in two places that show up in the prepared
    // pages: the position of one object and the first variable. That variable must be the one the
    // Titulo object prints.
    TDefinicionInforme propia = definicionPedidos();
    propia.BuscaObjeto(QStringLiteral("PedidosCLIENTE"))->left = 500;
    propia.variables.first().valor = QStringLiteral("DE LA PLANTILLA");
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("frxPedidos.fr3"));
    GuardaPlantilla(archivo, propia);

    TInforme inf(definicionPedidos());
    d.registra(inf);
    inf.UsaPlantilla(archivo);
    QCOMPARE(inf.Definicion(), propia);
    QList<TPaginaPreparada> paginas = inf.Prepara();
    // Object positions are relative to the margin, so left = 500 ends up at kMargen + 500 on the
    // page.
    QCOMPARE(paginas.first().Busca(QStringLiteral("PedidosCLIENTE"))->caja.left(), kMargen + 500);
    QCOMPARE(paginas.first().Busca(QStringLiteral("Titulo"))->texto, QStringLiteral("DE LA PLANTILLA"));
    // Variables the code sets after the swap win over the template's stored ones.
    inf.AsignaVariable(QStringLiteral("Titulo"), QStringLiteral("DEL CODIGO"));
    QCOMPARE(inf.Prepara().first().Busca(QStringLiteral("Titulo"))->texto, QStringLiteral("DEL CODIGO"));
}

void TestInformesPlantilla::plantillasMalas_data() {
    QTest::addColumn<QByteArray>("contenido"); // "<falta>": no file at all
    QTest::addColumn<QString>("falla");

    // Each row below pairs the file content with a fragment of the expected message. Most rows
    // make one change to this sound template, so the fault they introduce is the one that gets
    // reported.
    const QByteArray buena = plantillaPedidos();
    // Works on a copy and replaces every occurrence. It aborts if the searched text is absent;
    // otherwise a change in the written format would leave a row testing the sound template.
    auto cambia = [&](const char* de, const char* a) {
        QByteArray b = buena;
        if (!b.contains(de))
            qFatal("the template has no %s", de);
        return b.replace(de, a);
    };
    QTest::newRow("falta") << QByteArray("<falta>") << "no existe";
    QTest::newRow("vacía") << QByteArray() << "no es una plantilla de QBX";
    QTest::newRow("fr3 del motor antiguo")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"5.0\" "
                      "ScriptLanguage=\"PascalScript\" ScriptText.Text=\"begin end.\">\n<TfrxReportPage "
                      "Name=\"Page1\"/>\n</TfrxReport>\n")
        << "otro motor";
    QTest::newRow("json ajeno") << QByteArray("{\"nombre\": \"x\", \"paginas\": []}") << "no es una plantilla de QBX";
    QTest::newRow("etiqueta que no va primero")
        << QByteArray("{\"nombre\": \"x\", \"formato\": \"QBX-PLANTILLA-REPORTE\", \"version\": 1}")
        << "no es una plantilla de QBX";
    QTest::newRow("otra etiqueta") << cambia("QBX-PLANTILLA-REPORTE", "QBX-PLANTILLA-OTRA")
                                   << "no es una plantilla de QBX";
    QTest::newRow("versión futura") << cambia("\"version\": 1", "\"version\": 2") << "versión 2 no admitida";
    // The tag is at the start and survives the cut, so the file is recognized as a template and
    // then reported as damaged.
    QTest::newRow("cortada") << buena.left(buena.size() / 2) << "dañada";
    // Trailing spaces are valid in JSON, so size is the only thing wrong: 4 * 1024 * 1024 =
    // 4194304 spaces plus the template itself exceed the limit.
    QTest::newRow("mayor de 4 MiB") << buena + QByteArray(4 * 1024 * 1024, ' ') << "mayor de 4 MiB";
    // The quotes in the searched text matter: they keep it from matching a longer hook name such
    // as OcultaMenosUnoYCero.
    QTest::newRow("gancho desconocido") << cambia("\"OcultaMenosUno\"", "\"EjecutaScript\"")
                                        << "gancho desconocido \"EjecutaScript\"";
    QTest::newRow("gancho de banda en un objeto")
        << cambia("\"OcultaMenosUno\"", "\"NuevaPaginaCada\"") << "no se aplica aquí";
    QTest::newRow("omitir la primera página en una banda de datos")
        << cambia("\"NuevaPaginaCada\"", "\"OmitePrimeraPagina\"")
        << "OmitePrimeraPagina es de un encabezado de página";
    QTest::newRow("nueva página cada 0") << cambia("\"parametro\": \"3\"", "\"parametro\": \"0\"")
                                         << "NuevaPaginaCada fuera de rango";
    // Keys that are not known are refused instead of being ignored, so extra content cannot pass
    // unnoticed.
    QTest::newRow("clave con código") << cambia("\"nombre\": \"frxPedidos\"",
                                                "\"nombre\": \"frxPedidos\", \"script\": \"begin end.\"")
                                      << "clave desconocida \"script\"";
    QTest::newRow("tipo de objeto desconocido")
        << cambia("\"tipo\": \"linea\"", "\"tipo\": \"script\"") << "tipo de objeto desconocido \"script\"";
    QTest::newRow("tipo de banda desconocido")
        << cambia("\"PiePagina\"", "\"PieDePagina\"") << "tipo de banda desconocido \"PieDePagina\"";
    QTest::newRow("banda padre desconocida")
        << cambia("\"padre\": \"MasterData1\"", "\"padre\": \"MasterData9\"") << "banda padre desconocida MasterData9";
    QTest::newRow("enlace desconocido") << cambia("\"Pedidos.CLIENTE\"", "\"Pedidos.NOEXISTE\"")
                                        << "enlace desconocido Pedidos.NOEXISTE";
    QTest::newRow("enlace sin datos") << cambia("\"Pedidos.CLIENTE\"", "\"CLIENTE\"") << "campo enlazado inválido";
    QTest::newRow("datos desconocidos") << cambia("\"datos\": \"Lineas\"", "\"datos\": \"Facturas\"")
                                        << "datos desconocidos Facturas";
    QTest::newRow("formato desconocido") << cambia("\"Monto\"", "\"Moneda\"") << "formato desconocido Moneda";
    // 1e9 is a well-formed JSON number, so it is the range check that has to refuse it.
    QTest::newRow("posición fuera de rango") << cambia("\"x\": 300", "\"x\": 1e9") << "fuera de rango";
    QTest::newRow("ancho negativo") << cambia("\"ancho\": 250", "\"ancho\": -5") << "fuera de rango";
    QTest::newRow("fuente de tamaño cero") << cambia("\"tamano\": 10", "\"tamano\": 0") << "tamaño de fuente";
    QTest::newRow("página diminuta") << cambia("\"ancho\": 816", "\"ancho\": 10") << "tamaño de página";
    QTest::newRow("número como texto") << cambia("\"x\": 300", "\"x\": \"300\"") << "\"x\" debe ser un número";
    QTest::newRow("nombre repetido") << cambia("\"PedidosMONTO\"", "\"PedidosCLIENTE\"")
                                     << "nombre repetido: PedidosCLIENTE";
    // Adds the image key along with the new type, so the refusal is about the image content and
    // not about a missing key.
    QTest::newRow("imagen que no es imagen")
        << cambia("\"tipo\": \"linea\"", "\"tipo\": \"imagen\", \"imagen\": \"AAAA\"") << "PNG o JPEG";
}

void TestInformesPlantilla::plantillasMalas() {
    QFETCH(QByteArray, contenido);
    QFETCH(QString, falla);
    Datos d;
    d.pedido(1, QStringLiteral("ACME"), 1, 0);
    TInforme inf(definicionPedidos());
    d.registra(inf);
    // A copy taken before the load, to prove afterwards that a refused template leaves the
    // definition untouched.
    const TDefinicionInforme antes = inf.Definicion();

    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("ReportePoliza.fr3"));
    // For the marker row nothing is written, so the path points to a file that does not exist. An
    // empty content, in contrast, does create an empty file.
    if (contenido != "<falta>")
        QVERIFY(!escribe(archivo, contenido).isEmpty());
    try {
        inf.UsaPlantilla(archivo);
        QFAIL("the template was accepted");
    } catch (const ErrorInforme& e) {
        // The message begins with the file name without its folder, followed by the fault; the
        // row's fragment may appear anywhere after that.
        QVERIFY2(e.texto().startsWith(QStringLiteral("Plantilla ReportePoliza.fr3: ")), qPrintable(e.texto()));
        QVERIFY2(e.texto().contains(falla), qPrintable(e.texto()));
    }
    // The built-in definition prints as before.
    QVERIFY(inf.Definicion() == antes);
    QCOMPARE(inf.Prepara().first().Busca(QStringLiteral("PedidosCLIENTE"))->texto, QStringLiteral("ACME"));
}

QTEST_MAIN(TestInformesPlantilla)
#include "test_informes_plantilla.moc"
