// The transport documents on a base workbook the test writes: "DUA" filled, each document sheet
// grown by copies of its styled template rows with formulas into "DUA", one unfilled copy after
// the last item, the rows below (totals, print area, another sheet's reference) moved; sheet names
// without regard to case; a missing "DUA"; an item without commercial quantity; no items; the
// older format; and the base never changed. Each workbook is read back by the program's reader
// and by openpyxl, on a real catalog for the unit descriptions.

#include "catalog_fixture.h"
#include "dm_Referencias.h"
#include "qbx_documentostransporte.h"
#include "qbx_lectorxlsx.h"
#include "qbx_mensajes.h"
#include "volcado_libro.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>

using namespace qbx::declaraciones;
using qbx::xlsx::TLibroEdicion;

namespace {

QByteArray huella(const QString& archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

struct THojaBase {
    const char* nombre;
    int filaPlantilla; // 0: none
    int columnas;
};

// The broker's base: the data sheet as "dua" with old contents and a merge, "factura" in lower
// case with a total and a print area below its template row, "Carta de Porte" with the consignee
// in C3 and a reference into "factura" below its template, "Lista de Empaque" with a total below,
// "Manifiesto", and a sheet of the broker's own. Template rows are bold on yellow with a border;
// "factura" merges its template's B and C.
void escribeBase(const QString& ruta, bool conDua = true, bool soloDua = false) {
    lxw_workbook* libro = workbook_new(QFile::encodeName(ruta).constData());
    lxw_format* plantilla = workbook_add_format(libro);
    format_set_bold(plantilla);
    format_set_bg_color(plantilla, 0xFFFF00);
    format_set_border(plantilla, LXW_BORDER_THIN);
    if (conDua) {
        lxw_worksheet* dua = workbook_add_worksheet(libro, "dua");
        worksheet_write_string(dua, 0, 0, "viejo", nullptr);
        worksheet_merge_range(dua, 3, 3, 3, 4, "combinada", nullptr);
        worksheet_write_number(dua, 9, 12, 5, nullptr);
        worksheet_set_row(dua, 0, 40, nullptr);
    }
    if (soloDua) {
        QCOMPARE(workbook_close(libro), LXW_NO_ERROR);
        return;
    }
    lxw_worksheet* factura = workbook_add_worksheet(libro, "factura");
    worksheet_write_string(factura, 23, 0, "Descripción", nullptr);
    for (int c = 0; c < 6; ++c)
        worksheet_write_blank(factura, 24, c, plantilla);
    worksheet_merge_range(factura, 24, 1, 24, 2, "", plantilla);
    worksheet_write_formula(factura, 24, 6, "=F25*2", nullptr);
    worksheet_write_string(factura, 26, 0, "TOTAL", nullptr);
    worksheet_write_formula(factura, 26, 5, "=SUM(F25:F26)", nullptr);
    worksheet_print_area(factura, 0, 0, 29, 6);
    lxw_worksheet* carta = workbook_add_worksheet(libro, "Carta de Porte");
    worksheet_write_string(carta, 2, 2, "Consignatario SA", nullptr);
    worksheet_set_row(carta, 30, 25, nullptr);
    for (int c = 0; c < 9; ++c)
        worksheet_write_blank(carta, 30, c, plantilla);
    worksheet_write_formula(carta, 39, 0, "=factura!F27", nullptr);
    lxw_worksheet* lista = workbook_add_worksheet(libro, "Lista de Empaque");
    for (int c = 0; c < 7; ++c)
        worksheet_write_blank(lista, 17, c, plantilla);
    worksheet_write_formula(lista, 29, 0, "=SUM(G18:G19)", nullptr);
    lxw_worksheet* manifiesto = workbook_add_worksheet(libro, "Manifiesto");
    for (int c = 0; c < 12; ++c)
        worksheet_write_blank(manifiesto, 16, c, plantilla);
    lxw_worksheet* propia = workbook_add_worksheet(libro, "Notas");
    worksheet_write_string(propia, 0, 0, "del agente", nullptr);
    worksheet_write_formula(propia, 1, 0, "=dua!A1", nullptr);
    QCOMPARE(workbook_close(libro), LXW_NO_ERROR);
}

TItemDec item(int nro, std::optional<double> cantidad, double fob, const QString& unidad) {
    TItemDec it;
    it.nroItem = nro;
    if (cantidad)
        it.SetcantComercial(TDouble{*cantidad});
    it.SetimporteFOB(TDouble{fob});
    it.SetuniComercial(unidad);
    it.SetpesoBruto(TDouble{10.5 * nro});
    it.SetposArancelaria(QStringLiteral("0101.21.00.00.0%1").arg(nro));
    it.Setdescripcion(QStringLiteral("Caballos %1").arg(nro));
    it.SetpaisOrigen(QStringLiteral("HN"));
    it.SetcantBultos(TDouble{2});
    return it;
}

// Three items; the second has no commercial quantity, the third a unit the catalog lacks.
TDatDec declaracion() {
    TDatDec d;
    QList<TItemDec> items;
    items << item(1, 3, 100, QStringLiteral("KGM")) << item(2, std::nullopt, 50, QStringLiteral("KGM"))
          << item(3, 2, 1, QStringLiteral("XYZ"));
    d.SetItems(items);
    return d;
}

QString celda(const QJsonObject& libro, const QString& hoja, const QString& ref) {
    const QJsonValue v = libro.value(hoja).toObject().value(u"cells").toObject().value(ref);
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
}

QJsonObject estilo(const QJsonObject& libro, const QString& hoja, const QString& ref) {
    return libro.value(hoja).toObject().value(u"styles").toObject().value(ref).toObject();
}

// The template's cells empty, and styled (a cell hidden by a merge has no style of its own: the
// first and the last are checked).
bool plantillaVacia(const QJsonObject& libro, const QString& hoja, int fila, int columnas) {
    for (int c = 0; c < columnas; ++c)
        if (!celda(libro, hoja, QString(QChar(u'A' + c)) + QString::number(fila)).isEmpty())
            return false;
    for (int c : {0, columnas - 1})
        if (!estilo(libro, hoja, QString(QChar(u'A' + c)) + QString::number(fila)).value(u"bold").toBool())
            return false;
    return true;
}

// The formulas as written ("=+DUA!F1") name the sheet as the workbook does ("dua").
QString enLibro(QString formula) {
    return formula.replace(QStringLiteral("DUA!"), QStringLiteral("dua!"))
        .replace(QStringLiteral("Factura!"), QStringLiteral("factura!"));
}

QList<QStringList> filas(const QString& archivo, int hoja) {
    QString error;
    const std::optional<qbx::xlsx::THoja> h = qbx::xlsx::LeeHojaArchivo(archivo, hoja, &error);
    if (!h)
        qWarning().noquote() << error;
    return h ? h->Filas : QList<QStringList>();
}

} // namespace

class TestDocumentosTransporte : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void buscaHoja_data();
    void buscaHoja();
    void precioUnitario_data();
    void precioUnitario();
    void generaDocumentos();
    void sinHojaDua();
    void sinItems();
    void soloHojaDua();
    void formatoAntiguo();
    void fallas_data();
    void fallas();

private:
    QString base(const QString& nombre, bool conDua = true, bool soloDua = false);

    QTemporaryDir m_dir;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
};

void TestDocumentosTransporte::initTestCase() {
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString archivo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {});
    m_catalogo->runSql(archivo, QStringLiteral("INSERT INTO UMM (CUMMUNTMSR, LUMMUNTMSR, LUMMABR) VALUES "
                                               "('KGM', 'Kilogramo', 'kg');\n"));
    m_refs = m_catalogo->open(archivo);
    QVERIFY(m_refs);
}

QString TestDocumentosTransporte::base(const QString& nombre, bool conDua, bool soloDua) {
    const QString ruta = m_dir.filePath(nombre);
    escribeBase(ruta, conDua, soloDua);
    return ruta;
}

void TestDocumentosTransporte::buscaHoja_data() {
    QTest::addColumn<QString>("hoja");
    QTest::addColumn<int>("posicion");
    QTest::newRow("DUA finds dua") << "DUA" << 1;
    QTest::newRow("Factura finds factura") << "Factura" << 2;
    QTest::newRow("exact name") << "Carta de Porte" << 3;
    QTest::newRow("upper case") << "LISTA DE EMPAQUE" << 4;
    QTest::newRow("a name only begun") << "Carta" << 0;
    QTest::newRow("missing") << "Guia" << 0;
}

void TestDocumentosTransporte::buscaHoja() {
    QFETCH(QString, hoja);
    QFETCH(int, posicion);
    TLibroEdicion libro;
    QVERIFY(libro.Abre(base(QStringLiteral("nombres.xlsx"))));
    QCOMPARE(BuscaHoja(libro, hoja), posicion);
}

void TestDocumentosTransporte::precioUnitario_data() {
    QTest::addColumn<double>("fob");
    QTest::addColumn<double>("cantidad"); // -1: absent
    QTest::addColumn<double>("precio");   // -1: none
    QTest::newRow("FOB 100, quantity 3") << 100.0 << 3.0 << 33.3333;
    QTest::newRow("rounded up at the fifth decimal") << 2.0 << 3.0 << 0.6667;
    QTest::newRow("exact") << 10.0 << 4.0 << 2.5;
    QTest::newRow("no quantity") << 100.0 << -1.0 << -1.0;
    QTest::newRow("quantity 0") << 100.0 << 0.0 << -1.0;
    QTest::newRow("no FOB") << 0.0 << 5.0 << 0.0;
}

void TestDocumentosTransporte::precioUnitario() {
    QFETCH(double, fob);
    QFETCH(double, cantidad);
    QFETCH(double, precio);
    const TItemDec it = item(1, cantidad < 0 ? std::nullopt : std::optional<double>(cantidad), fob, QString());
    const std::optional<double> r = PrecioUnitarioDUA(it);
    QCOMPARE(r.has_value(), precio >= 0);
    if (r)
        QCOMPARE(*r, precio);
}

void TestDocumentosTransporte::generaDocumentos() {
    if (!TLibroEdicion::MotorDisponible())
        QSKIP("LibreOffice Calc (libreoffice-calc-nogui, python3-uno) is not installed");
    const QString archivoBase = base(QStringLiteral("base.xlsx"));
    const QByteArray antes = huella(archivoBase);
    const QString destino = m_dir.filePath(QStringLiteral("documentos.xlsx"));
    qbx::MessageScript mensajes;
    QVERIFY(GeneraDocumentosTransporte(declaracion(), archivoBase, destino, *m_refs));
    QCOMPARE(mensajes.shown().size(), 1);
    QCOMPARE(mensajes.shown()[0].titulo, QStringLiteral("INFORMACION"));
    QCOMPARE(mensajes.shown()[0].texto, QStringLiteral("Se generó el archivo con exito."));
    QCOMPARE(mensajes.shown()[0].icono, QMessageBox::Information);
    QCOMPARE(huella(archivoBase), antes);

    // "DUA": the old contents gone, one row per item; the item without quantity has no unit
    // price, and the generation went on past it.
    const QList<QStringList> dua = filas(destino, 0);
    QCOMPARE(dua.size(), 3);
    QCOMPARE(dua[0], QStringList({"1", "3", "KGM", "10.5", "0101.21.00.00.01", "Caballos 1", "33.3333", "100", "HN",
                                  "KG", "2"}));
    QCOMPARE(dua[1], QStringList({"2", "0", "KGM", "21", "0101.21.00.00.02", "Caballos 2", "", "50", "HN", "KG", "2"}));
    QCOMPARE(dua[2][6], QStringLiteral("0.5"));
    QCOMPARE(dua[2][9], m_refs->BuscaDescUnidadPeso(QStringLiteral("XYZ"), true));

    const QJsonObject v = qbxtest::VuelcaLibro(destino);
    QCOMPARE(v.value(u"sheets").toArray().size(), 6);
    QVERIFY(v.value(u"dua").toObject().value(u"merges").toArray().isEmpty());
    QVERIFY(v.value(u"dua").toObject().value(u"heights").toObject().value(u"1").toDouble() < 20);
    QCOMPARE(v.value(u"dua").toObject().value(u"cells").toObject().size(), 3 * 11 - 1);

    // "Factura" rows 25-27, the unit price from the row's own cells; the template copy in row 28;
    // the total and the print area three rows further down.
    for (int k = 1; k <= 3; ++k) {
        const QString r = QString::number(24 + k);
        QCOMPARE(celda(v, "factura", "A" + r), enLibro(QStringLiteral("=+DUA!F%1").arg(k)));
        QCOMPARE(celda(v, "factura", "B" + r), enLibro(QStringLiteral("=+DUA!E%1").arg(k)));
        QCOMPARE(celda(v, "factura", "D" + r), enLibro(QStringLiteral("=+DUA!B%1").arg(k)));
        QCOMPARE(celda(v, "factura", "E" + r), QStringLiteral("=F%1/D%1").arg(r));
        QCOMPARE(celda(v, "factura", "F" + r), enLibro(QStringLiteral("=+DUA!H%1").arg(k)));
        QVERIFY(estilo(v, "factura", "A" + r).value(u"bold").toBool());
        QVERIFY(v.value(u"factura").toObject().value(u"merges").toArray().contains(QStringLiteral("B%1:C%1").arg(r)));
    }
    QVERIFY(plantillaVacia(v, "factura", 28, 6));
    // Only the template's first six columns are copied.
    QCOMPARE(celda(v, "factura", "G25"), QStringLiteral("=F25*2"));
    QCOMPARE(celda(v, "factura", "G26"), QString());
    QCOMPARE(celda(v, "factura", "A30"), QStringLiteral("TOTAL"));
    QCOMPARE(celda(v, "factura", "F30"), QStringLiteral("=SUM(F25:F29)"));
    QVERIFY(v.value(u"factura").toObject().value(u"printArea").toString().endsWith(u"$A$1:$G$33"));
    QCOMPARE(filas(destino, 1)[29][5], QStringLiteral("151"));

    // "Carta de Porte": two rows per item from row 31, the copy in row 37; its reference into
    // "factura" moved with both sheets' rows.
    for (int k = 1; k <= 3; ++k) {
        const QString r = QString::number(29 + 2 * k), r2 = QString::number(30 + 2 * k);
        QCOMPARE(celda(v, "Carta de Porte", "B" + r), enLibro(QStringLiteral("=+DUA!K%1").arg(k)));
        QCOMPARE(celda(v, "Carta de Porte", "C" + r), enLibro(QStringLiteral("=+DUA!F%1").arg(k)));
        QCOMPARE(celda(v, "Carta de Porte", "F" + r), enLibro(QStringLiteral("=+DUA!D%1").arg(k)));
        QCOMPARE(celda(v, "Carta de Porte", "B" + r2), QStringLiteral("CT"));
        QCOMPARE(celda(v, "Carta de Porte", "F" + r2), enLibro(QStringLiteral("=+DUA!J%1").arg(k)));
        // The template's height (25 points, as Calc rounds it) on every copy.
        const QJsonObject alturas = v.value(u"Carta de Porte").toObject().value(u"heights").toObject();
        QVERIFY(qAbs(alturas.value(r2).toDouble() - 25.0) < 0.5);
        QCOMPARE(alturas.value(r2).toDouble(), alturas.value(u"31").toDouble());
    }
    QVERIFY(plantillaVacia(v, "Carta de Porte", 37, 9));
    QCOMPARE(celda(v, "Carta de Porte", "A46"), QStringLiteral("=factura!F30"));

    // "Manifiesto": one row per item from row 17.
    QCOMPARE(celda(v, "Manifiesto", "E17"), enLibro(QStringLiteral("=+DUA!K1")));
    QCOMPARE(celda(v, "Manifiesto", "F18"), QStringLiteral("CT"));
    QCOMPARE(celda(v, "Manifiesto", "H19"), enLibro(QStringLiteral("=+DUA!J3")));
    QCOMPARE(celda(v, "Manifiesto", "L19"), enLibro(QStringLiteral("=+DUA!I3")));
    QVERIFY(plantillaVacia(v, "Manifiesto", 20, 12));

    // "Lista de Empaque": rows 18, 20 and 22 refer to "Factura" rows 25-27; the rows between and
    // the copy after stay as copied; its total moved with them.
    for (int k = 1; k <= 3; ++k) {
        const QString r = QString::number(16 + 2 * k);
        QCOMPARE(celda(v, "Lista de Empaque", "A" + r), enLibro(QStringLiteral("=+DUA!A%1").arg(k)));
        QCOMPARE(celda(v, "Lista de Empaque", "D" + r), QStringLiteral("=+'Carta de Porte'!C3"));
        QCOMPARE(celda(v, "Lista de Empaque", "E" + r), enLibro(QStringLiteral("=+Factura!D%1").arg(24 + k)));
        QCOMPARE(celda(v, "Lista de Empaque", "G" + r), enLibro(QStringLiteral("=+DUA!K%1").arg(k)));
        QVERIFY(plantillaVacia(v, "Lista de Empaque", 17 + 2 * k, 7));
    }
    QVERIFY(plantillaVacia(v, "Lista de Empaque", 24, 7));
    QCOMPARE(celda(v, "Lista de Empaque", "A36"), QStringLiteral("=SUM(G18:G25)"));
    QCOMPARE(filas(destino, 3)[17][3], QStringLiteral("Consignatario SA"));
    // The broker's own sheet, and its reference into the emptied "DUA", as they were.
    QCOMPARE(celda(v, "Notas", "A1"), QStringLiteral("del agente"));
    QCOMPARE(celda(v, "Notas", "A2"), QStringLiteral("=dua!A1"));
    QCOMPARE(filas(destino, 5).value(1).value(0), QStringLiteral("1"));
}

void TestDocumentosTransporte::sinHojaDua() {
    const QString archivoBase = base(QStringLiteral("sindua.xlsx"), false);
    const QString destino = m_dir.filePath(QStringLiteral("sindua-salida.xlsx"));
    qbx::MessageScript mensajes;
    QVERIFY(!GeneraDocumentosTransporte(declaracion(), archivoBase, destino, *m_refs));
    QCOMPARE(mensajes.shown().size(), 1);
    QCOMPARE(mensajes.shown()[0].titulo, QStringLiteral("ERROR"));
    QCOMPARE(mensajes.shown()[0].texto, QStringLiteral("Hoja DUA No Existe en Excel base."));
    QCOMPARE(mensajes.shown()[0].icono, QMessageBox::Critical);
    QVERIFY(!QFile::exists(destino));
}

void TestDocumentosTransporte::sinItems() {
    if (!TLibroEdicion::MotorDisponible())
        QSKIP("LibreOffice Calc (libreoffice-calc-nogui, python3-uno) is not installed");
    const QString archivoBase = base(QStringLiteral("sinitems.xlsx"));
    const QString destino = m_dir.filePath(QStringLiteral("sinitems-salida.xlsx"));
    qbx::MessageScript mensajes;
    QVERIFY(GeneraDocumentosTransporte(TDatDec(), archivoBase, destino, *m_refs));
    const QJsonObject v = qbxtest::VuelcaLibro(destino);
    QVERIFY(v.value(u"dua").toObject().value(u"cells").toObject().isEmpty());
    QVERIFY(plantillaVacia(v, "factura", 25, 6));
    QCOMPARE(celda(v, "factura", "A26"), QString());
    QCOMPARE(celda(v, "factura", "F27"), QStringLiteral("=SUM(F25:F26)"));
    QCOMPARE(celda(v, "Carta de Porte", "A40"), QStringLiteral("=factura!F27"));
}

void TestDocumentosTransporte::soloHojaDua() {
    if (!TLibroEdicion::MotorDisponible())
        QSKIP("LibreOffice Calc (libreoffice-calc-nogui, python3-uno) is not installed");
    const QString archivoBase = base(QStringLiteral("solodua.xlsx"), true, true);
    const QString destino = m_dir.filePath(QStringLiteral("solodua-salida.xlsm"));
    qbx::MessageScript mensajes;
    QVERIFY(GeneraDocumentosTransporte(declaracion(), archivoBase, destino, *m_refs));
    QCOMPARE(qbx::xlsx::NombresHojasArchivo(destino).value_or(QStringList()), QStringList({"dua"}));
    const QList<QStringList> dua = filas(destino, 0);
    QCOMPARE(dua.size(), 3);
    QCOMPARE(dua[2][0], QStringLiteral("3"));
}

// An older-format base and target: the workbook of the other tests written as ".xls" by the
// editor itself, then filled.
void TestDocumentosTransporte::formatoAntiguo() {
    if (!TLibroEdicion::MotorDisponible())
        QSKIP("LibreOffice Calc (libreoffice-calc-nogui, python3-uno) is not installed");
    TLibroEdicion conversion;
    QVERIFY(conversion.Abre(base(QStringLiteral("paraxls.xlsx"))));
    const QString archivoBase = m_dir.filePath(QStringLiteral("base.xls"));
    QString error;
    QVERIFY2(conversion.GuardaComo(archivoBase, &error), qPrintable(error));
    const QByteArray antes = huella(archivoBase);
    const QString destino = m_dir.filePath(QStringLiteral("documentos.xls"));
    qbx::MessageScript mensajes;
    QVERIFY(GeneraDocumentosTransporte(declaracion(), archivoBase, destino, *m_refs));
    QCOMPARE(mensajes.shown().value(0).titulo, QStringLiteral("INFORMACION"));
    QCOMPARE(huella(archivoBase), antes);
    QFile f(destino);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.peek(8), QByteArray::fromHex("d0cf11e0a1b11ae1"));
    const QList<QStringList> dua = filas(destino, 0);
    QCOMPARE(dua.size(), 3);
    QCOMPARE(dua[0].mid(0, 3), QStringList({"1", "3", "KGM"}));
    QCOMPARE(dua[1][6], QString());
    const QList<QStringList> carta = filas(destino, 2);
    QCOMPARE(carta[2][2], QStringLiteral("Consignatario SA"));
    QCOMPARE(carta[31][1], QStringLiteral("CT"));
    QCOMPARE(carta[35][1], QStringLiteral("CT"));
    QCOMPARE(carta.value(36).value(1), QString());
}

void TestDocumentosTransporte::fallas_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("target folder missing") << "fallas.xlsx"
                                           << "no-existe/documentos.xlsx"
                                           << "No se puede escribir";
    QTest::newRow("base not a workbook") << "texto.xlsx"
                                         << "documentos.xlsx"
                                         << "no es un libro de Excel";
    QTest::newRow("base missing") << "falta.xlsx"
                                  << "documentos.xlsx"
                                  << "No se pudo abrir el libro";
    QTest::newRow("target is the base") << "fallas.xlsx"
                                        << "fallas.xlsx"
                                        << "mismo libro base";
    QTest::newRow("target not a workbook") << "fallas.xlsx"
                                           << "documentos.pdf"
                                           << ".xlsx, .xlsm o .xls";
}

// A generation that fails shows its reason in "ERROR" and writes nothing; the base stays as it was.
void TestDocumentosTransporte::fallas() {
    QFETCH(QString, base);
    QFETCH(QString, destino);
    QFETCH(QString, motivo);
    QTemporaryDir dir;
    const QString archivoBase = dir.filePath(base);
    if (base == u"fallas.xlsx")
        escribeBase(archivoBase);
    if (base == u"texto.xlsx") {
        QFile f(archivoBase);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no es un libro");
    }
    const QByteArray antes = huella(archivoBase);
    const QStringList archivos = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    qbx::MessageScript mensajes;
    QVERIFY(!GeneraDocumentosTransporte(declaracion(), archivoBase, dir.filePath(destino), *m_refs));
    QCOMPARE(mensajes.shown().size(), 1);
    QCOMPARE(mensajes.shown()[0].titulo, QStringLiteral("ERROR"));
    QVERIFY2(mensajes.shown()[0].texto.contains(motivo), qPrintable(mensajes.shown()[0].texto));
    QCOMPARE(huella(archivoBase), antes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), archivos);
}

QTEST_MAIN(TestDocumentosTransporte)
#include "test_documentostransporte.moc"
