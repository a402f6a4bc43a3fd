// The DUCA, the payment bulletin and the liquidation report on a real declaration database and a
// small catalog: the boxes of an import and an export, the transport mode, amounts without value,
// the channel lines and the extension sheet; the bulletin's and the liquidation report's header,
// tax lines, boxes and cents, state and PDF name; the boxes and errors around them. What the clerk
// sees is read back from the previewed PDF.

#include "catalog_fixture.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"

#include "QBXQuery.h"
#include "captura_dialogo.h"
#include "dm_Globales.h"
#include "dm_Globales_vinculos.h"
#include "dm_ReportesDec.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtPdf/QPdfDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <memory>

using namespace qbxtest;
using qbx::informes::GuionImpresion;
using qbx::informes::TDataSetInforme;
using qbx::informes::TfrmVistaPrevia;

namespace {

// Passed as the third argument to GuardaDeclaracion, ShowReporteDuca and LlenaBoletin, so the rows
// are saved and read back under the same version. versionInexistente passes another text in that
// place to get a version with no data.
const QString kCero = QStringLiteral("0");
const QString kImportador = QStringLiteral("08019999123456");     // a client of the broker
const QString kOtroImportador = QStringLiteral("08011999000002"); // only in the catalog
// Heading searched for in the PDF text to tell whether the extension sheet was printed, so it must
// match the report's wording, accents included.
const QString kAmpliacion = QStringLiteral("HOJA DE AMPLIACIÓN DE INFORMACIÓN");

// Rows added on top of catalogo.sql. The PA01 pairs give each tax box its check digit, which is
// what the bulletin tests expect: 102 gives 5, 103 gives 1, 104 gives 2 and 114 gives 4. The EXO
// label is worded so that boletin can search the PDF for it and prove that the exempt line was
// left out.
const char* const kCatalogoDuca = R"(
INSERT INTO BUR (CBUR, LBUR) VALUES ('0201', 'ADUANA SAN PEDRO SULA');
INSERT INTO BUR (CBUR, LBUR) VALUES ('0301', 'ADUANA PUERTO CORTES');
INSERT INTO BUR (CBUR, LBUR) VALUES ('0401', 'ADUANA EL AMATILLO');
INSERT INTO PAY (CPAY, LPAY, LPAYNAT) VALUES ('CN', 'CHINA', 'CHINA');
INSERT INTO SOC (NROID, NSOCIMM, LSOCNOM, LSOCADR, ISOCEXPORG) VALUES (10, '08011111654321', 'AGENCIA ADUANERA DEL NORTE', 'SPS', 'AGAD');
INSERT INTO UMM (CUMMUNTMSR, LUMMUNTMSR, LUMMABR) VALUES ('UN', 'UNIDAD', 'u');
INSERT INTO MAG (CMAG, LMAG) VALUES ('DP02', 'DEPOSITO FISCAL CENTRAL');
INSERT INTO TAX (CTAX, LTAXABR) VALUES ('EXO', 'EXONERADO DE PRUEBA');
INSERT INTO PA01 (C_SUBCONCEPTO, C_DIGITO) VALUES (102, 5);
INSERT INTO PA01 (C_SUBCONCEPTO, C_DIGITO) VALUES (103, 1);
INSERT INTO PA01 (C_SUBCONCEPTO, C_DIGITO) VALUES (104, 2);
INSERT INTO PA01 (C_SUBCONCEPTO, C_DIGITO) VALUES (114, 4);
)";

// The global module's rules look tax boxes up in the test's catalog.
class CatalogoReglas : public ICatalogoReglas {
public:
    // Keeps a reference, not a copy, so the reference module must exist for as long as the rules
    // are being asked for boxes or units.
    explicit CatalogoReglas(TdmReferencias& refs) : m_refs(refs) {}
    QString BuscaUnidadEstadistica(const QString& Codigo) override { return m_refs.ObtieneUnidadEstadistica(Codigo); }
    QString BuscaCasillaConceptoTax(const QString& Value, const QString& CodArancel, int tazaImpuesto,
                                    const QString& medioTransporte) override {
        return m_refs.BuscaCasillaConceptoTax(Value, CodArancel, tazaImpuesto, medioTransporte);
    }

private:
    TdmReferencias& m_refs;
};

// Builds one tax line. The obligation letter decides how a report treats it: "P" prints as to pay,
// "G" as to guarantee and "E" as exempt, a line the bulletin omits.
TTribDec tributo(const QString& concepto, const QString& obligacion, double importe) {
    TTribDec t;
    t.Setconcepto(concepto);
    t.SettipoObligacion(obligacion);
    t.importe = importe;
    return t;
}

// Three items, the last one (the one the item boxes show) with its freight stored as "no value";
// a liquidation whose amounts carry thousandths and an exempt line.
TDatDec declaracion() {
    TDatDec d = datDecCompleta(3, 1, 1, 0);
    // Only the freight is marked with -1; insurance and FOB keep real amounts. The customs value
    // of this item therefore has to come from 2000 + 4.75, without the mark being added in.
    d.Items[2].SetimporteFlete(TDouble{-1});
    d.Items[2].SetimporteSeguro(TDouble{4.75});
    d.Items[2].SetimporteFOB(TDouble{2000});
    // The liquidation is copied, changed and put back whole with SetLiquidacion; editing the copy
    // alone would leave the declaration as the fixture built it.
    TLiqDec liq = *d.Liquidacion;
    // Matches the rounded lines, not the raw ones: 100.46 + 50.34 + 20.00 = 170.80, while the
    // stored thousandths add up to 170.797. The guaranteed 20.00 is part of the sum and the exempt
    // 30 is not.
    liq.totalAPagarLiq = 170.80;
    liq.totalAGarantizarLiq = 20.00;
    liq.SetTributos({tributo(QStringLiteral("DAI"), QStringLiteral("P"), 100.456),
                     tributo(QStringLiteral("ISV"), QStringLiteral("P"), 50.337),
                     tributo(QStringLiteral("EXO"), QStringLiteral("E"), 30),
                     tributo(QStringLiteral("SEL"), QStringLiteral("G"), 20.004)});
    d.SetLiquidacion(liq);
    return d;
}

// The texts of a PDF, page after page, and how many pages.
QString textoPdf(const QByteArray& pdf, int* paginas = nullptr) {
    // The buffer is declared before the document because QPdfDocument reads from the device it was
    // given; locals are destroyed in reverse order, so the document goes first. setData has to
    // come before open, since QBuffer ignores it once open.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument documento;
    // With bytes that are not a PDF the document has no pages, so the result is an empty text and
    // zero pages, and the caller's comparison fails instead of this helper.
    documento.load(&buffer);
    QString texto;
    for (int p = 0; p < documento.pageCount(); ++p)
        texto += documento.getAllText(p).text() + QLatin1Char('\n');
    if (paginas)
        *paginas = documento.pageCount();
    return texto;
}

// Flattens the records into one text each, with the fields joined by "|" in the order asked for.
// An empty field still leaves its bar, as in "DAI|P-A PAGAR|100.46||", where box and digit are
// blank. The walk leaves the dataset at its end, so a caller that reads it again must call First.
QStringList filas(TDataSetInforme& ds, const QStringList& campos) {
    QStringList salida;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList fila;
        for (const QString& c : campos)
            fila << ds.Texto(c);
        salida << fila.join(QLatin1Char('|'));
    }
    return salida;
}

// Presses a button of the printer options dialog from inside its own modal loop. It must be called
// before the Show method, because that call blocks until the dialog closes; the zero timer waits
// for an event loop to run, and by then the dialog is the active modal window.
void respondeOpciones(bool acepta) {
    QTimer::singleShot(0, [acepta] {
        QWidget* dialogo = QApplication::activeModalWidget();
        QVERIFY(dialogo);
        // The buttons are found by object name, so renaming btnAceptar or btnCancelar in the
        // dialog breaks the tests that print the bulletin.
        auto* boton =
            dialogo->findChild<QPushButton*>(acepta ? QStringLiteral("btnAceptar") : QStringLiteral("btnCancelar"));
        QVERIFY(boton);
        boton->click();
    });
}

// What one DUCA print showed: the boxes and the extension variable while the preview was open, the
// PDF's text and pages, and the message boxes.
struct Duca {
    // Field name to text, copied for every field of the record while the preview is open, because
    // the record is dropped when the print ends.
    QHash<QString, QString> casillas;
    QString hojaAmpliacion;
    QString texto;
    int paginas = 0;
    int vistas = 0;
    QByteArray pdf;
    // Pages prepared inside the preview callback, while the data is still attached;
    // ducaHojaAmpliacion hands them to guardaPaginas together with the PDF.
    QList<qbx::informes::TPaginaPreparada> preparadas;
    QList<qbx::MensajeMostrado> cajas;
    // True when, after the print, the module has dropped the record and the report no longer has a
    // dataset registered under its name.
    bool datosCerrados = false;
};

} // namespace

// Drives TdmReportesDec against one stored declaration shared by all the tests. Each test changes
// a few columns with fijaDatDec or fijaItem, prints through a fresh module under scripted message
// boxes and previews, then compares fields, report variables and PDF text. Qt Test calls init
// before every test and every data row, which is what keeps the shared rows from leaking changes.
class TestReportesDuca : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void ducaPartesYDireccion_data();
    void ducaPartesYDireccion();
    void ducaHojaAmpliacion_data();
    void ducaHojaAmpliacion();
    void ducaModoTransporte_data();
    void ducaModoTransporte();
    void ducaImportesSinValor();
    void ducaCanal_data();
    void ducaCanal();
    void ducaErrores();

    void boletin();
    void boletinCasillasPorManifiesto_data();
    void boletinCasillasPorManifiesto();
    void boletinEstado_data();
    void boletinEstado();
    void boletinCancelado();
    void boletinExportaPdf();
    void liquidacion();
    void versionInexistente();

private:
    // Gives each print a new report module over the shared database, catalog and globals, so
    // datasets and report variables do not carry over between prints; the manifest kind in
    // m_globales does, and is reset in init.
    std::unique_ptr<TdmReportesDec> reportes();
    void fijaDatDec(const QString& columna, const QVariant& valor);
    void fijaItem(int item, const QString& columna, double valor);
    Duca imprimeDuca(bool ampliacion);

    // The member order matters: destruction runs backwards, so the declaration module goes before
    // the database module it was built on, and the folder holding the database copy is removed
    // last.
    struct Base {
        QTemporaryDir carpeta;
        EntornoPrueba entorno;
        std::unique_ptr<TdmPluvexDat> dat;
        std::unique_ptr<TdmPluvexDec> dec;
    };
    std::unique_ptr<CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<CatalogoReglas> m_reglas;
    // Holds only a raw pointer to m_reglas, which in turn refers to m_refs, so those two must
    // exist while the global rules look up boxes.
    std::unique_ptr<TdmGlobales> m_globales;
    std::unique_ptr<Base> m_base;
    // Key of the declaration under test, taken from the saved row; the update helpers and the
    // prints use the pair.
    int m_anio = 0;
    int m_nro = 0;
};

void TestReportesDuca::initTestCase() {
    usaCarpetaMaquinaPrivada();
    m_catalogo = std::make_unique<CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_catalogo->runSql(catalogo, QString::fromUtf8(kCatalogoDuca));
    m_refs = m_catalogo->open(catalogo);
    // A failed opening shows up as text in ErrorCreacion, so it is checked here, before anything
    // is built on the catalog.
    QCOMPARE(m_refs->ErrorCreacion(), QString());
    m_reglas = std::make_unique<CatalogoReglas>(*m_refs);
    m_globales = std::make_unique<TdmGlobales>();
    m_globales->setCatalogoReglas(m_reglas.get());

    m_base = std::make_unique<Base>();
    // Works on a copy in a temporary folder, so the updates below never reach the original file.
    // The settings have to point at the copy before TdmPluvexDat is built from them.
    const QString ruta = copiaBaseDeclaraciones(m_base->carpeta);
    m_base->entorno.modifica([&](TPluvexDatAjustes& a) { a = ajustesLocales(ruta); });
    m_base->dat = std::make_unique<TdmPluvexDat>(m_base->entorno);
    m_base->dat->AbrirBaseDatos();
    QCOMPARE(m_base->dat->LastError(), QString());
    m_base->dec = std::make_unique<TdmPluvexDec>(*m_base->dat, *m_refs);
    // Makes kImportador a client in the local database. kOtroImportador is deliberately not added,
    // so for that number the name and address have to be found in the catalog.
    TDatosCliente cliente;
    cliente.RTN = kImportador;
    cliente.Nombre = QStringLiteral("IMPORTADORA DEL VALLE");
    cliente.Direccion = QStringLiteral("BARRIO GUAMILITO, SAN PEDRO SULA");
    m_base->dat->AgregaDatosCliente(cliente);

    TDatDec dec = declaracion();
    const auto fila = m_base->dec->GuardaDeclaracion(dec, kCero, 0, 0);
    QVERIFY(fila);
    m_anio = fila->AnioId;
    m_nro = fila->NroId;
    // A second declaration whose rows must never show.
    TDatDec otra = datDecCompleta(2);
    QVERIFY(m_base->dec->GuardaDeclaracion(otra, kCero, 0, 0));
    // The leading space is part of the test: the DUCA's box 2 must print the number without it,
    // while the nroRegistro field of the bulletin and the liquidation report keeps it.
    fijaDatDec(QStringLiteral("IDREGISTRADA"), QStringLiteral(" REG-2024-000123"));
    fijaDatDec(QStringLiteral("FREGISTRO"), QStringLiteral("2024-05-07 10:20:00"));
    // These last three columns are not set again by init, so a test that changes one must put it
    // back itself, as ducaCanal does with AFORADOR.
    fijaDatDec(QStringLiteral("AFORADOR"), QStringLiteral("MARIA LOPEZ"));
    fijaDatDec(QStringLiteral("ADUANATRANSDESTINO"), QStringLiteral("0401"));
    fijaDatDec(QStringLiteral("DEPADUANATRANSITO"), QStringLiteral("DP02"));
}

// Every test starts from the stored declaration as initTestCase left it.
void TestReportesDuca::init() {
    fijaDatDec(QStringLiteral("CANALASIGNADO"), QStringLiteral("V"));
    fijaDatDec(QStringLiteral("REGIMEN"), QStringLiteral("4000"));
    fijaDatDec(QStringLiteral("RUCIMPOEXPO"), kImportador);
    // "MARI" counts as air in both reports: the DUCA names it among its air codes, and the
    // bulletin falls back to air because the text contains neither "MANI" nor "MATI".
    fijaDatDec(QStringLiteral("MANIFIESTO"), QStringLiteral("HN0201MARI00077"));
    fijaDatDec(QStringLiteral("TOTALFLETE"), 800.5);
    // The manifest kind lives in the shared globals and is written by the bulletin, so without
    // this a test would start with the kind left by the one before.
    m_globales->setTipoMan(QString());
}

void TestReportesDuca::cleanupTestCase() {
    // Taken down from the top: the declaration module before the database it uses, both before
    // their folder, and the globals before the catalog their rules consult.
    m_base->dec.reset();
    m_base->dat.reset();
    m_base.reset();
    m_globales.reset();
    m_refs.reset();
}

// Overwrites one column of the stored declaration, bypassing the save logic, so a test can store
// combinations such as a channel without an appraiser. The WHERE uses the full key, which leaves
// the second declaration untouched.
void TestReportesDuca::fijaDatDec(const QString& columna, const QVariant& valor) {
    m_base->dat->EnTransaccion([&] {
        // The column name is spliced into the text because an SQL parameter can stand only for a
        // value; it must be a plain column name, as in all the calls here.
        auto q = m_base->dat->CreateQuery(
            QStringLiteral("UPDATE DATDEC SET %1 = :V WHERE ANIOID = :A AND NROID = :N").arg(columna));
        // Only a double is bound as a number; anything else goes as text, dates included. An
        // amount must therefore be passed as -1.0 or 800.5, since an integer -1 would take the
        // text branch.
        if (valor.typeId() == QMetaType::Double)
            q->ParamByName(QStringLiteral("V")).setAsFloat(valor.toDouble());
        else
            q->ParamByName(QStringLiteral("V")).setAsString(valor.toString());
        q->ParamByName(QStringLiteral("A")).setAsInteger(m_anio);
        q->ParamByName(QStringLiteral("N")).setAsInteger(m_nro);
        q->ExecSQL();
    });
}

// Same idea for one item line, always with a number. NROITEM counts from 1, so item 3 is Items[2]
// of declaracion().
void TestReportesDuca::fijaItem(int item, const QString& columna, double valor) {
    m_base->dat->EnTransaccion([&] {
        auto q = m_base->dat->CreateQuery(
            QStringLiteral("UPDATE DATDECL SET %1 = :V WHERE ANIOID = :A AND NROID = :N AND NROITEM = :I")
                .arg(columna));
        q->ParamByName(QStringLiteral("V")).setAsFloat(valor);
        q->ParamByName(QStringLiteral("A")).setAsInteger(m_anio);
        q->ParamByName(QStringLiteral("N")).setAsInteger(m_nro);
        q->ParamByName(QStringLiteral("I")).setAsInteger(item);
        q->ExecSQL();
    });
}

std::unique_ptr<TdmReportesDec> TestReportesDuca::reportes() {
    return std::make_unique<TdmReportesDec>(nullptr, *m_base->dat, *m_base->dec, *m_refs, *m_globales);
}

// Prints the DUCA once and gathers what a test may need. The fields are read inside the preview
// callback, because ShowReporteDuca returns only after the preview has closed and the record is
// gone; the PDF, the boxes and the closed state are read afterwards.
Duca TestReportesDuca::imprimeDuca(bool ampliacion) {
    Duca salida;
    qbx::MessageScript mensajes;
    // One scripted answer is enough: the print shows two boxes, but only the question about the
    // extension sheet needs a choice.
    mensajes.answer(ampliacion ? QMessageBox::Yes : QMessageBox::No);
    GuionImpresion guion;
    auto r = reportes();
    guion.vistaPrevia([&](TfrmVistaPrevia&) {
        TDataSetInforme& d = *r->cdsDuca;
        d.First(); // the preview's pages walked past it
        for (const auto& campo : d.Campos())
            salida.casillas.insert(campo.nombre, d.Valor(campo.nombre).toString());
        salida.hojaAmpliacion = r->frxReportDuca->Variable(QStringLiteral("HojaAmpliacion")).toString();
        salida.preparadas = r->frxReportDuca->Prepara();
    });
    // The script, the preview guide and the callback must be in place before this call, which runs
    // the whole print, boxes and preview included.
    r->ShowReporteDuca(m_anio, m_nro, kCero);
    salida.vistas = guion.vistasMostradas();
    salida.pdf = guion.ultimoPdfMostrado();
    salida.texto = textoPdf(salida.pdf, &salida.paginas);
    salida.cajas = mensajes.shown();
    salida.datosCerrados = !r->cdsDuca && !r->frxReportDuca->Datos(QStringLiteral("frxDBcdsDuca"));
    return salida;
}

// ---- the DUCA ----

void TestReportesDuca::ducaPartesYDireccion_data() {
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<QString>("rtn");
    QTest::addColumn<QStringList>("caja4");     // CAS4P1..P5
    QTest::addColumn<QStringList>("caja5");     // CAS5P1..P5
    QTest::addColumn<QStringList>("direccion"); // CAS12, CAS9, CAS15, CAS16, CAS17

    const QString cliente = QStringLiteral("IMPORTADORA DEL VALLE");
    const QString domicilio = QStringLiteral("BARRIO GUAMILITO, SAN PEDRO SULA");
    const QString eeuu = QStringLiteral("US - ESTADOS UNIDOS");
    const QString hn = QStringLiteral("HN - HONDURAS");
    const QString cortes = QStringLiteral("0301 - PUERTO CORTES");
    // Under an import the fixture's supplier fills box 4 with its country code and the client
    // fills box 5 with "Honduras" spelled out. Box 4's first part stays empty, as no number is
    // expected for the supplier.
    QTest::newRow("importación: proveedor en 4, importador en 5")
        << "4000" << kImportador
        << QStringList{"", "RTN", "US", QStringLiteral("Proveedor Ñoño, S.A."), "Calle 1, Miami"}
        << QStringList{kImportador, "RTN", "Honduras", cliente, domicilio}
        << QStringList{QStringLiteral("IMPORTACIÓN"), cortes, eeuu, eeuu, hn};
    // For an export the client moves to box 4 and the countries swap: box 16 becomes Honduras, box
    // 17 the United States, and box 15 is left empty.
    QTest::newRow("exportación: exportador en 4, 5 vacía")
        << "1000" << kImportador << QStringList{kImportador, "RTN", "Honduras", cliente, domicilio}
        << QStringList{"", "", "", "", ""} << QStringList{QStringLiteral("EXPORTACIÓN"), cortes, "", hn, eeuu};
    // Not the broker's client: name and address from the catalog.
    QTest::newRow("exportador sólo en el catálogo")
        << "1000" << kOtroImportador << QStringList{kOtroImportador, "RTN", "Honduras", "CAFE DEL VALLE", "COLONIA"}
        << QStringList{"", "", "", "", ""} << QStringList{QStringLiteral("EXPORTACIÓN"), cortes, "", hn, eeuu};
    // Neither import nor export (free zone): the parties as an export, the direction as an import.
    QTest::newRow("zona libre") << "6021" << kImportador
                                << QStringList{kImportador, "RTN", "Honduras", cliente, domicilio}
                                << QStringList{"", "", "", "", ""}
                                << QStringList{QStringLiteral("IMPORTACIÓN"), cortes, eeuu, eeuu, hn};
}

void TestReportesDuca::ducaPartesYDireccion() {
    QFETCH(QString, regimen);
    QFETCH(QString, rtn);
    QFETCH(QStringList, caja4);
    QFETCH(QStringList, caja5);
    QFETCH(QStringList, direccion);
    fijaDatDec(QStringLiteral("REGIMEN"), regimen);
    fijaDatDec(QStringLiteral("RUCIMPOEXPO"), rtn);
    const Duca d = imprimeDuca(false);
    QCOMPARE(d.vistas, 1);
    QStringList cuatro, cinco;
    // Collects the five parts of each box in order. A field that does not exist reads as an empty
    // text, the same as a blank box.
    for (int p = 1; p <= 5; ++p) {
        cuatro << d.casillas.value(QStringLiteral("CAS4P%1").arg(p));
        cinco << d.casillas.value(QStringLiteral("CAS5P%1").arg(p));
    }
    QCOMPARE(cuatro, caja4);
    QCOMPARE(cinco, caja5);
    QCOMPARE((QStringList{d.casillas["CAS12"], d.casillas["CAS9"], d.casillas["CAS15"], d.casillas["CAS16"],
                          d.casillas["CAS17"]}),
             direccion);

    // The boxes that do not depend on the direction.
    QCOMPARE(d.casillas["CAS1"], QStringLiteral("PRE-123"));
    QCOMPARE(d.casillas["CAS2"], QStringLiteral("REG-2024-000123"));
    QCOMPARE(d.casillas["CAS3"], QStringLiteral("07/05/2024"));
    QCOMPARE(d.casillas["CAS6P2"], QStringLiteral("08011111654321"));
    QCOMPARE(d.casillas["CAS6P3"], QStringLiteral("AGENCIA ADUANERA DEL NORTE"));
    // The catalog names this office "ADUANA SAN PEDRO SULA"; the DUCA drops the leading word and
    // puts the code in front. The bulletin's DESCADUANA variable keeps the full name.
    QCOMPARE(d.casillas["CAS7"], QStringLiteral("0201 - SAN PEDRO SULA"));
    QCOMPARE(d.casillas["CAS8"], QStringLiteral("0301 - PUERTO CORTES"));
    QCOMPARE(d.casillas["CAS22"], d.casillas["CAS8"]);
    QCOMPARE(d.casillas["CAS10"], QStringLiteral("0401 - EL AMATILLO"));
    QCOMPARE(d.casillas["CAS18"], QStringLiteral("DP02 - DEPOSITO FISCAL CENTRAL"));
    // Only the code is compared, because the description after the dash changes with the regime of
    // each row.
    QVERIFY2(d.casillas["CAS11"].startsWith(regimen + QStringLiteral(" - ")), qPrintable(d.casillas["CAS11"]));
    QCOMPARE(d.casillas["CAS30"], QStringLiteral("FOB"));
    QCOMPARE(d.casillas["CAS31"], QStringLiteral("24.6789"));
    QCOMPARE(d.casillas["CAS13"], QString()); // boxes no rule names stay empty
    QVERIFY(d.texto.contains(direccion.first()));
    QVERIFY(d.datosCerrados);
    QVERIFY(!m_base->dat->InTransaction());
}

void TestReportesDuca::ducaHojaAmpliacion_data() {
    QTest::addColumn<bool>("respuesta");
    QTest::newRow("sí") << true;
    QTest::newRow("no") << false;
}

void TestReportesDuca::ducaHojaAmpliacion() {
    QFETCH(bool, respuesta);
    const Duca d = imprimeDuca(respuesta);
    // First the reference-only warning, then the question.
    QCOMPARE(d.cajas.size(), 2);
    QCOMPARE(d.cajas[0].titulo, QStringLiteral("Importante"));
    QCOMPARE(d.cajas[0].icono, QMessageBox::Warning);
    QVERIFY(d.cajas[0].texto.contains(QStringLiteral("únicamente como referencia")));
    QCOMPARE(d.cajas[1].titulo, QStringLiteral("Confirmar"));
    QCOMPARE(d.cajas[1].icono, QMessageBox::Question);
    QCOMPARE(d.cajas[1].texto, QStringLiteral("¿Desea generar hoja de ampliación de información?"));
    QCOMPARE(d.cajas[1].botones, QMessageBox::Yes | QMessageBox::No);

    if (respuesta)
        QVERIFY(!guardaPaginas(d.preparadas, QStringLiteral("reportesduca"), d.pdf).isEmpty());
    QCOMPARE(d.hojaAmpliacion, respuesta ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(d.texto.contains(kAmpliacion), respuesta);
    // The sheet is a page of its own.
    const Duca sin = respuesta ? imprimeDuca(false) : d;
    QCOMPARE(d.paginas, sin.paginas + (respuesta ? 1 : 0));
    // The first and last items are both searched for, with and without the sheet, so the item
    // lines must be printed in full on the DUCA's own pages.
    for (const char* esperado : {"DECLARACIÓN ÚNICA CENTROAMERICANA", "REG-2024-000123", "ADUANERA DEL NORTE",
                                 "Computadora portátil 1", "Computadora portátil 3", "QORVA - QBX"})
        QVERIFY2(d.texto.contains(QString::fromUtf8(esperado)),
                 qPrintable(QString::fromUtf8(esperado) + u'\n' + d.texto));
}

void TestReportesDuca::ducaModoTransporte_data() {
    QTest::addColumn<QString>("manifiesto");
    QTest::addColumn<QString>("modo");
    QTest::newRow("sin manifiesto") << ""
                                    << "";
    // The code is the four characters from the seventh on: in "HN0201MAER0001" they are "MAER".
    // Everything that is neither an air nor a land code counts as sea, which includes texts too
    // short to hold a code.
    QTest::newRow("aéreo MAER") << "HN0201MAER0001"
                                << "A-AEREO";
    QTest::newRow("aéreo MARE") << "HN0201MARE0001"
                                << "A-AEREO";
    QTest::newRow("MARI es aéreo") << "HN0201MARI0001"
                                   << "A-AEREO";
    QTest::newRow("terrestre MTER") << "HN0201MTER0001"
                                    << "T-TERRESTE";
    QTest::newRow("terrestre MATI") << "HN0201MATI0001"
                                    << "T-TERRESTE";
    QTest::newRow("terrestre MATE") << "HN0201MATE"
                                    << "T-TERRESTE";
    QTest::newRow("otro código") << "HN0201MAMA0001"
                                 << "M-MARITIMO";
    QTest::newRow("más corto que 7") << "MTER"
                                     << "M-MARITIMO";
    // Here the seventh to tenth characters are "0201", so the "MTER" at the start does not make it
    // land transport. The bulletin works differently: it looks for its codes anywhere in the text.
    QTest::newRow("código en otra posición") << "MTERHN0201"
                                             << "M-MARITIMO";
}

void TestReportesDuca::ducaModoTransporte() {
    QFETCH(QString, manifiesto);
    QFETCH(QString, modo);
    fijaDatDec(QStringLiteral("MANIFIESTO"), manifiesto);
    const Duca d = imprimeDuca(false);
    QCOMPARE(d.casillas["CAS20"], modo);
    // Box 55 names the manifest and title only when there is a manifest.
    const QString comentario = QStringLiteral("Comentario de la declaración");
    const QString canal = QStringLiteral("\r\nCanal: VERDE\r\nAforador:MARIA LOPEZ");
    if (manifiesto.isEmpty())
        QCOMPARE(d.casillas["CAS55"], comentario + canal);
    else
        QCOMPARE(d.casillas["CAS55"], QStringLiteral("Datos de Manifiesto y Titulo: \r\n") + manifiesto +
                                          QStringLiteral(" BL-000123456789\r\n") + comentario + canal);
}

void TestReportesDuca::ducaImportesSinValor() {
    // The item boxes show the last item; its freight has no value. The header freight has none
    // either: neither prints, and neither takes 1 off a customs value.
    fijaDatDec(QStringLiteral("TOTALFLETE"), -1.0);
    // Were the -1 marks summed, the header value would come out 24.6789 lower, at 260,547.49, and
    // the item value at 49,450.35. The exact amounts below rule that out.
    const Duca d = imprimeDuca(false);
    QCOMPARE(d.casillas["CAS40"], QStringLiteral("3"));
    QCOMPARE(d.casillas["CAS45"], QStringLiteral("8471.30.00.00"));
    QCOMPARE(d.casillas["CAS46"], QStringLiteral("Computadora portátil 3"));
    QCOMPARE(d.casillas["CAS41"], QStringLiteral("CN - CHINA"));
    QCOMPARE(d.casillas["CAS42"], QStringLiteral("UN - UNIDAD"));
    QCOMPARE(d.casillas["CAS35"], QStringLiteral("2.00"));
    QCOMPARE(d.casillas["CAS37"], QStringLiteral("30.37"));
    QCOMPARE(d.casillas["CAS38"], QStringLiteral("34.50"));
    QCOMPARE(d.casillas["CAS43"], QStringLiteral("3.50"));
    QCOMPARE(d.casillas["CAS48"], QStringLiteral("2,000.00"));
    QCOMPARE(d.casillas["CAS49"], QString());
    QCOMPARE(d.casillas["CAS50"], QStringLiteral("4.75"));
    // Contrast with box 49: an amount of zero prints as "0.00", while an amount without value
    // leaves its box empty.
    QCOMPARE(d.casillas["CAS51"], QStringLiteral("0.00"));
    QCOMPARE(d.casillas["CAS52"], QStringLiteral("49,475.02")); // 24.6789 × (2000 + 4.75)

    QCOMPARE(d.casillas["CAS25"], QStringLiteral("10,500.25"));
    QCOMPARE(d.casillas["CAS26"], QString());
    QCOMPARE(d.casillas["CAS27"], QStringLiteral("45.75"));
    QCOMPARE(d.casillas["CAS28"], QStringLiteral("12.50"));
    QCOMPARE(d.casillas["CAS29"], QStringLiteral("260,572.17")); // 24.6789 × (10500.25 + 45.75 + 12.5)

    // With a freight the sums take it.
    fijaDatDec(QStringLiteral("TOTALFLETE"), 800.5);
    fijaItem(3, QStringLiteral("IMPORTEFLETE"), 95.25);
    const Duca con = imprimeDuca(false);
    // The freight mark is put back before the comparisons, because a failed QCOMPARE leaves the
    // test at once and init does not reset item columns.
    fijaItem(3, QStringLiteral("IMPORTEFLETE"), -1);
    QCOMPARE(con.casillas["CAS26"], QStringLiteral("800.50"));
    QCOMPARE(con.casillas["CAS49"], QStringLiteral("95.25"));
    QCOMPARE(con.casillas["CAS29"], QStringLiteral("280,327.63")); // 24.6789 × 11359
    QCOMPARE(con.casillas["CAS52"], QStringLiteral("51,825.69"));  // 24.6789 × 2100
}

void TestReportesDuca::ducaCanal_data() {
    QTest::addColumn<QString>("canal");
    QTest::addColumn<QString>("aforador");
    QTest::addColumn<QString>("lineas");
    QTest::newRow("verde") << "V"
                           << "MARIA LOPEZ"
                           << "\r\nCanal: VERDE\r\nAforador:MARIA LOPEZ";
    QTest::newRow("amarillo") << "A"
                              << "MARIA LOPEZ"
                              << "\r\nCanal: AMARILLO\r\nAforador:MARIA LOPEZ";
    // The appraiser's line appears only when there is a name, and only under a channel: the last
    // row has a name but no channel, and neither line is printed.
    QTest::newRow("rojo sin aforador") << "R"
                                       << ""
                                       << "\r\nCanal: ROJO";
    QTest::newRow("sin canal") << ""
                               << "MARIA LOPEZ"
                               << "";
}

void TestReportesDuca::ducaCanal() {
    QFETCH(QString, canal);
    QFETCH(QString, aforador);
    QFETCH(QString, lineas);
    // Without a manifest box 55 starts with the comment, so only the channel lines vary between
    // rows.
    fijaDatDec(QStringLiteral("MANIFIESTO"), QString());
    fijaDatDec(QStringLiteral("CANALASIGNADO"), canal);
    fijaDatDec(QStringLiteral("AFORADOR"), aforador);
    // Printed with the extension sheet, since the check on the PDF text looks for the box as that
    // sheet shows it.
    const Duca d = imprimeDuca(true);
    // Restored before any comparison, so a failing row does not leave its appraiser to the tests
    // that follow.
    fijaDatDec(QStringLiteral("AFORADOR"), QStringLiteral("MARIA LOPEZ"));
    QCOMPARE(d.casillas["CAS55"], QStringLiteral("Comentario de la declaración") + lineas);
    // The extension sheet prints the box with its line breaks.
    if (!canal.isEmpty())
        QVERIFY2(d.texto.contains(QStringLiteral("Comentario de la declaración\nCanal: ")) ||
                     d.texto.contains(QStringLiteral("Comentario de la declaración\r\nCanal: ")),
                 qPrintable(d.texto));
}

void TestReportesDuca::ducaErrores() {
    // The database fails under the print: an "ERROR" box, no preview, the record dropped and no
    // transaction left open.
    qbx::MessageScript mensajes;
    mensajes.answer(QMessageBox::Yes);
    GuionImpresion guion;
    auto r = reportes();
    // Closed after the module is built, so the failure happens inside the print. It is reopened
    // right after the call and before the first check, because the later tests share this
    // connection even if one of these checks fails.
    m_base->dat->CerrarBaseDatos();
    r->ShowReporteDuca(m_anio, m_nro, kCero);
    m_base->dat->AbrirBaseDatos();
    QCOMPARE(guion.vistasMostradas(), 0);
    const QList<qbx::MensajeMostrado> cajas = mensajes.shown();
    // The warning and the question are shown before the data is read, so the error is the third
    // box, at index 2.
    QCOMPARE(cajas.size(), 3);
    QCOMPARE(cajas[2].titulo, QStringLiteral("ERROR"));
    QCOMPARE(cajas[2].icono, QMessageBox::Critical);
    QVERIFY(!r->cdsDuca);
    QVERIFY(!m_base->dat->InTransaction());

    // The same module prints afterwards.
    qbx::MessageScript otra;
    otra.answer(QMessageBox::No);
    r->ShowReporteDuca(m_anio, m_nro, kCero);
    QCOMPARE(guion.vistasMostradas(), 1);
    QCOMPARE(otra.shown().size(), 2);
}

// ---- the bulletin and the liquidation report ----

void TestReportesDuca::boletin() {
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto r = reportes();
    // Scheduled before the print, which would otherwise stop at the options dialog. The warning is
    // handled by the message script and needs no answer.
    respondeOpciones(true);
    r->ShowReporteBoletin(m_anio, m_nro, kCero);
    QCOMPARE(guion.vistasMostradas(), 1);
    QCOMPARE(guion.ultimoArchivoPropuesto(), QStringLiteral("LIQ-777.pdf"));
    const QList<qbx::MensajeMostrado> cajas = mensajes.shown();
    QCOMPARE(cajas.size(), 1);
    QCOMPARE(cajas[0].titulo, QStringLiteral("ADVERTENCIA"));
    QCOMPARE(cajas[0].icono, QMessageBox::Warning);
    QVERIFY(cajas[0].texto.startsWith(QStringLiteral("Por disposición de la DEI")));
    QVERIFY(!m_base->dat->InTransaction());

    // Unlike the DUCA's record, the bulletin's datasets stay filled after the preview closes, so
    // they can be read here directly.
    TDataSetInforme& b = *r->cdsBoletin;
    QCOMPARE(b.TotalRegistros(), 1);
    // The bulletin uses some fields for other contents than their names suggest: descaduana holds
    // "05-2024", regimen is empty and descregimen carries the broker's number. The liquidation
    // report fills the same fields with the customs office, the regime and its description, so a
    // change to one layout must not be copied to the other.
    QCOMPARE(filas(b, {"aduana", "descaduana", "regimen", "descregimen", "nroRegistro", "fechaRegistro",
                       "IdLiquidacion", "nomdeclarante", "nroPreimpreso", "rucExpImp", "nomExpImp", "descformapago",
                       "TotalaPagar", "TotalaGarantizar"}),
             QStringList{"0201|05-2024||08011111654321| REG-2024-000123|07/05/2024|LIQ-777|AGENCIA ADUANERA DEL "
                         "NORTE|PRE-123|08019999123456|IMPORTADORA DEL VALLE|Q-777|170.80|20.00"});
    QCOMPARE(r->frxReportBoletin->Variable(QStringLiteral("DESCESTADO")).toString(), QStringLiteral("PAGADA"));
    QCOMPARE(r->frxReportBoletin->Variable(QStringLiteral("DESCADUANA")).toString(),
             QStringLiteral("0201 - ADUANA SAN PEDRO SULA"));

    // The exempt line is left out; the others are rounded to cents that add up to the total, in
    // the order of their boxes (a manifest with neither "MANI" nor "MATI": air boxes).
    TDataSetInforme& t = *r->cdsImptosBoletin;
    QCOMPARE(filas(t, {"codimpto", "descimpto", "tipo", "desctipo", "importes", "casilla", "digito"}),
             QStringList({"DAI|D.A.I.|P|P-A PAGAR|100.46|104|2", "ISV|I.S.V.|P|P-A PAGAR|50.34|111|3",
                          "SEL|SELECTIVO|G|G-A GARANTIZAR|20.00|114|4"}));
    double suma = 0;
    for (t.First(); !t.Eof(); t.Next())
        suma += t.Valor(QStringLiteral("importef")).toDouble();
    // Compared as whole cents, 17080 for 170.80, because sums of decimal fractions in a double are
    // rarely exact. Rounding hides that tiny error but would still show a missing cent.
    QCOMPARE(std::round(suma * 100), 17080.0);
    // init left the kind empty, so this value was set by the print itself from the manifest.
    QCOMPARE(m_globales->TipoMan(), QStringLiteral("A"));

    const QString texto = textoPdf(guion.ultimoPdfMostrado());
    for (const char* esperado : {"BOLETÍN DE PAGO", "PAGADA", "0201 - ADUANA SAN PEDRO SULA", "LIQ-777", "P-A PAGAR",
                                 "100.46", "50.34", "G-A GARANTIZAR", "170.80", "IMPORTADORA DEL VALLE"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), qPrintable(QString::fromUtf8(esperado) + u'\n' + texto));
    QVERIFY(!texto.contains(QStringLiteral("EXONERADO DE PRUEBA")));
    // Prepares the pages again after the preview has closed, which works because the datasets are
    // still filled.
    QVERIFY(!guardaPaginas(r->frxReportBoletin->Prepara(), QStringLiteral("reportesduca_boletin"),
                           guion.ultimoPdfMostrado())
                 .isEmpty());
}

void TestReportesDuca::boletinCasillasPorManifiesto_data() {
    QTest::addColumn<QString>("manifiesto");
    QTest::addColumn<QString>("tipoMan");
    QTest::addColumn<QString>("dai"); // box and digit of the DAI line
    // The DAI box follows the manifest kind: 103 by sea, 102 by land, 104 by air. The digits 1, 5
    // and 2 come from the PA01 rows added to the catalog.
    QTest::newRow("MANI: marítimo") << "0201MANI0001"
                                    << "M"
                                    << "103|1";
    QTest::newRow("MATI: terrestre") << "0201MATI0001"
                                     << "T"
                                     << "102|5";
    QTest::newRow("otro: aéreo") << "0201MAER0001"
                                 << "A"
                                 << "104|2";
    // Both codes are present and "MATI" stands first in the text, yet the result is sea: the order
    // of the checks decides, not the position.
    QTest::newRow("MANI antes que MATI") << "MATIMANI"
                                         << "M"
                                         << "103|1";
    // Without a manifest the kind stays as it was.
    QTest::newRow("sin manifiesto") << ""
                                    << "T"
                                    << "102|5";
}

void TestReportesDuca::boletinCasillasPorManifiesto() {
    QFETCH(QString, manifiesto);
    QFETCH(QString, tipoMan);
    QFETCH(QString, dai);
    fijaDatDec(QStringLiteral("MANIFIESTO"), manifiesto);
    // Gives the globals a known kind. In the row without a manifest nothing overwrites it, so land
    // and its box 102 must come through; the sea and air rows must replace it.
    m_globales->setTipoMan(QStringLiteral("T"));
    qbx::MessageScript mensajes;
    auto r = reportes();
    // Fills the datasets without printing and returns the liquidation number, from which the PDF's
    // name is made. No boxes or dialogs are expected on this path.
    QCOMPARE(r->LlenaBoletin(m_anio, m_nro, kCero), QStringLiteral("LIQ-777"));
    QCOMPARE(m_globales->TipoMan(), tipoMan);
    // DAI is the first record because the lines are ordered by box and its 102 to 104 come before
    // 111 and 114. value(0) gives an empty text when there are no lines, so that case fails as a
    // plain mismatch.
    QCOMPARE(filas(*r->cdsImptosBoletin, {"codimpto", "casilla", "digito"}).value(0), QStringLiteral("DAI|") + dai);
    QCOMPARE(mensajes.shown().size(), 0);
}

void TestReportesDuca::boletinEstado_data() {
    QTest::addColumn<QString>("canal");
    QTest::addColumn<QString>("estado");
    // The state depends on whether a channel is stored, not on which one: red still reads as paid,
    // and with none the declaration is only registered.
    QTest::newRow("con canal") << "R"
                               << "PAGADA";
    QTest::newRow("sin canal") << ""
                               << "REGISTRADA";
}

void TestReportesDuca::boletinEstado() {
    QFETCH(QString, canal);
    QFETCH(QString, estado);
    fijaDatDec(QStringLiteral("CANALASIGNADO"), canal);
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto r = reportes();
    respondeOpciones(true);
    r->ShowReporteBoletin(m_anio, m_nro, kCero);
    // Checked twice, as the variable given to the report and as text in the PDF, so a layout that
    // stopped printing the variable would be noticed.
    QCOMPARE(r->frxReportBoletin->Variable(QStringLiteral("DESCESTADO")).toString(), estado);
    QVERIFY(textoPdf(guion.ultimoPdfMostrado()).contains(estado));
}

void TestReportesDuca::boletinCancelado() {
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto r = reportes();
    respondeOpciones(false);
    r->ShowReporteBoletin(m_anio, m_nro, kCero);
    QCOMPARE(guion.vistasMostradas(), 0);
    // Cancelling leaves the dataset in existence but with no records, so it can be read without a
    // null check.
    QCOMPARE(r->cdsBoletin->TotalRegistros(), 0);
    QCOMPARE(mensajes.shown().size(), 1); // the warning only
}

void TestReportesDuca::boletinExportaPdf() {
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("boletin.pdf"));
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto r = reportes();
    // Goes straight to the given file, with neither options dialog nor preview, so no button press
    // is scheduled. The finished file is then opened, which the guide records instead of launching
    // a viewer.
    r->ExportaPDFReporteBoletin(m_anio, m_nro, kCero, archivo);
    QCOMPARE(mensajes.shown().size(), 0); // no warning, no dialog
    QCOMPARE(guion.vistasMostradas(), 0);
    QCOMPARE(guion.documentosAbiertos(), QStringList{archivo});
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = textoPdf(f.readAll());
    for (const char* esperado : {"BOLETÍN DE PAGO", "PAGADA", "LIQ-777", "100.46", "170.80"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
}

void TestReportesDuca::liquidacion() {
    m_globales->setTipoMan(QStringLiteral("A"));
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto r = reportes();
    r->ShowReporteLiquidacion(m_anio, m_nro, kCero);
    QCOMPARE(mensajes.shown().size(), 0); // neither warning nor printer options
    QCOMPARE(guion.vistasMostradas(), 1);
    QCOMPARE(guion.ultimoArchivoPropuesto(), QStringLiteral("LIQ-777.pdf"));
    QCOMPARE(m_globales->TipoMan(), QStringLiteral("A")); // the manifest does not change it here

    QCOMPARE(filas(*r->cdsBoletin, {"aduana", "descaduana", "regimen", "descregimen", "descformapago", "IdLiquidacion",
                                    "nroRegistro", "nomdeclarante", "nomExpImp", "TotalaPagar"}),
             QStringList{"0201|SAN PEDRO SULA|4000|IMPORTACION DEFINITIVA|08011111654321|LIQ-777| REG-2024-000123"
                         "|AGENCIA ADUANERA DEL NORTE|IMPORTADORA DEL VALLE|170.80"});
    // Every line, the exempt one too, with its amount and no box.
    QStringList lineas = filas(*r->cdsImptosBoletin, {"codimpto", "desctipo", "importes", "casilla", "digito"});
    lineas.sort();
    // The exempt 30.00 is listed although the total stays at 170.80, and the other amounts are
    // rounded to cents just as in the bulletin. The two trailing bars are the empty box and digit.
    QCOMPARE(lineas, QStringList({"DAI|P-A PAGAR|100.46||", "EXO|EXONERADO|30.00||", "ISV|P-A PAGAR|50.34||",
                                  "SEL|G-A GARANTIZAR|20.00||"}));
    const QString texto = textoPdf(guion.ultimoPdfMostrado());
    for (const char* esperado : {"LIQUIDACIÓN DE LA DECLARACIÓN", "EXONERADO", "30.00", "IMPORTACION DEFINITIVA",
                                 "SAN PEDRO SULA", "QORVA - QBX"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), qPrintable(QString::fromUtf8(esperado) + u'\n' + texto));
    QVERIFY(!guardaPaginas(r->frxReporteLiq->Prepara(), QStringLiteral("reportesduca_liquidacion"),
                           guion.ultimoPdfMostrado())
                 .isEmpty());
}

void TestReportesDuca::versionInexistente() {
    // A version that cannot be read: empty data, the PDF named ".pdf", and the print still shown.
    qbx::MessageScript mensajes;
    GuionImpresion guion;
    auto r = reportes();
    // Here the declaration exists but the version does not, so the lookup must take all three
    // parts of the key into account.
    QCOMPARE(r->LlenaBoletin(m_anio, m_nro, QStringLiteral("SOL-NO-EXISTE")), QString());
    QCOMPARE(r->cdsBoletin->TotalRegistros(), 0);
    QCOMPARE(r->cdsImptosBoletin->TotalRegistros(), 0);
    // This time the number is the one that does not exist: only two declarations were saved, far
    // from this one. The empty liquidation number then gives a file name with nothing before the
    // extension.
    r->ShowReporteLiquidacion(m_anio, m_nro + 1000, kCero);
    QCOMPARE(guion.ultimoArchivoPropuesto(), QStringLiteral(".pdf"));
    QCOMPARE(r->cdsBoletin->TotalRegistros(), 0);
    QVERIFY(!m_base->dat->InTransaction());
}

// The previews, dialogs and PDF text need an application object, which this macro creates before
// running the tests. The include after it is required because the class with Q_OBJECT is declared
// in a source file, not in a header.
QTEST_MAIN(TestReportesDuca)
#include "test_reportesduca.moc"
