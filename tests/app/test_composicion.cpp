// The program put together as it starts: the global module, the main window and the data modules
// created in the program's own order on a new machine folder. Every seam of the program's list is
// filled, and the rules of the global module reach the running catalog.
#include "catalog_fixture.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexMan.h"
#include "dm_Referencias.h"
#include "frm_FAUCA.h"
#include "frm_ItemDec.h"
#include "frm_MedioTransDec.h"
#include "qbx_arranque.h"
#include "qbx_dialogos.h"
#include "qbx_editores.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_informe_vista.h"
#include "qbx_mediostransporte.h"
#include "qbx_mensajes.h"
#include "qbx_modulos.h"
#include "qbx_programa.h"
#include "qbx_reportecanal.h"
#include "qbx_vinculos.h"

#include <QtCore/QBuffer>
#include <QtCore/QTimer>
#include <QtPdf/QPdfDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <memory>

namespace {

// Two taxes whose form boxes order them opposite to the way the liquidation lists them (DAI
// 103, ISV 111 with their check digits), the regime of the declaration and one tariff position.
const char* const kCatalogo = R"(
INSERT INTO PA01 (C_IMPUESTO, C_CONCEPTO, C_SUBCONCEPTO, C_CUENTAPA01, C_TIPO_PA01, C_DIGITO, C_ETAX) VALUES (1, 1, 103, 0, 'P', 7, 0);
INSERT INTO PA01 (C_IMPUESTO, C_CONCEPTO, C_SUBCONCEPTO, C_CUENTAPA01, C_TIPO_PA01, C_DIGITO, C_ETAX) VALUES (1, 2, 111, 0, 'P', 4, 0);
INSERT INTO STA (ISTA, LSTA, CSTAIMPEXP, CSTAZF) VALUES ('4000', 'IMPORTACION DEFINITIVA', 'I', 'N');
INSERT INTO KESP (KESPNCE, KESPLIB, KESPSEQ, KESPUMM) VALUES ('8471.30.00.00.00', 'MAQUINAS PORTATILES', 1, 'U');
)";

TTribDec tributo(const QString& concepto, double importe) {
    TTribDec t;
    t.concepto = concepto;
    t.tipoObligacion = QStringLiteral("P");
    t.importe = importe;
    return t;
}

} // namespace

class TestComposicion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cadaEnlaceLleno_data();
    void cadaEnlaceLleno();
    void polizaListaTributosPorCasilla();
    void derivadaTomaUnidadEstadistica();
    void reporteCanalDelResultado();
    void fabricaAbreFAUCA();
    void itemConsultadoEnSuEditor();
    void rectificacionAbreEditorDeMedio();

private:
    std::unique_ptr<qbxtest::CatalogFixture> m_carpeta; // a new machine folder
    std::unique_ptr<qbx::TArranque> m_arranque;
};

void TestComposicion::initTestCase() {
    m_carpeta = std::make_unique<qbxtest::CatalogFixture>();
    // A first start: no settings point at a catalog, and the folder holds none.
    QVERIFY(!QFileInfo::exists(m_carpeta->path(QStringLiteral("QBXREF.DAT"))));
    m_arranque = std::make_unique<qbx::TArranque>(qbx::app::ModulosDelPrograma());
    m_arranque->PasoEsperaMs = 0;
    m_arranque->Crea();
    QVERIFY(dmGlobales && dmReferencias && dmPluvexDat && dmPluvexDec && dmPluvexMan);
    QCOMPARE(dmGlobales->LastError(), QString());
    // The main window's first load.
    dmPluvexDat->AbrirBaseDatos();
    QCOMPARE(dmPluvexDat->LastError(), QString());
    dmPluvexDec->ActualizaBaseDatos();
    QCOMPARE(dmGlobales->LastError(), QString());
    dmPluvexMan->ActualizaBaseDatos();
    QCOMPARE(dmGlobales->LastError(), QString());
    QVERIFY(dmPluvexMan->GuardaManifiesto(TDatMan{}, QStringLiteral("0"), 0, 0));
    // The program made its own catalog in the machine folder; the fixture rows go into it.
    QVERIFY(dmGlobales->RefDatabase.startsWith(m_carpeta->folder()));
    m_carpeta->runSql(dmGlobales->RefDatabase, QString::fromUtf8(kCatalogo));
}

void TestComposicion::cleanupTestCase() {
    if (m_arranque)
        m_arranque->Destruye();
}

void TestComposicion::cadaEnlaceLleno_data() {
    QTest::addColumn<int>("indice");
    const QList<qbx::app::TEnlace> enlaces = qbx::app::EnlacesDelPrograma();
    QVERIFY(!enlaces.isEmpty());
    for (int i = 0; i < enlaces.size(); ++i)
        QTest::newRow(qPrintable(enlaces.at(i).nombre)) << i;
}

void TestComposicion::cadaEnlaceLleno() {
    QFETCH(int, indice);
    const qbx::app::TEnlace enlace = qbx::app::EnlacesDelPrograma().at(indice);
    QVERIFY2(enlace.lleno, qPrintable(enlace.nombre));
}

void TestComposicion::polizaListaTributosPorCasilla() {
    TDatDec d;
    TCaratulaDec& c = d.Caratula.emplace();
    c.regimen = QStringLiteral("4000");
    c.aduana = QStringLiteral("0101");
    d.Bultos.emplace().manifiesto = QStringLiteral("MANI-2024-1");
    TLiqDec& liq = d.Liquidacion.emplace();
    // Both lose the same fraction of a cent: the missing cent goes to the lower box.
    liq.Tributos = {tributo(QStringLiteral("ISV"), 20.004), tributo(QStringLiteral("DAI"), 10.004)};
    liq.totalAPagarLiq = 30.01;

    std::optional<TPoliza> poliza;
    QVERIFY(dmPluvexDec->CreaTPoliza(0, 0, d, poliza, false, 999999));
    QVERIFY(poliza);
    QCOMPARE(dmGlobales->TipoMan(), QStringLiteral("M"));
    QCOMPARE(d.Liquidacion->Tributos.size(), 2);
    QCOMPARE(d.Liquidacion->Tributos.at(0).concepto, QStringLiteral("DAI"));
    QCOMPARE(d.Liquidacion->Tributos.at(0).importe, 10.01);
    QCOMPARE(d.Liquidacion->Tributos.at(1).concepto, QStringLiteral("ISV"));
    QCOMPARE(d.Liquidacion->Tributos.at(1).importe, 20.00);
    // The form's tax table: the import duty and the sales tax to pay.
    QCOMPARE(poliza->GetItemLiquidacion(1, 0), 10.01);
    QCOMPARE(poliza->GetItemLiquidacion(1, 10), 20.00);
}

void TestComposicion::derivadaTomaUnidadEstadistica() {
    TDecVal dva;
    TFactura& factura = dva.Provedores.emplace_back().Facturas.emplace_back();
    factura.InfoFact.emplace().nroFactura = QStringLiteral("F-1");
    factura.DetValorAdu.emplace();
    TItemDecValor& item = factura.Items.emplace_back();
    item.posArancelaria = QStringLiteral("8471.30.00.00.00");
    item.cantComercial = 2;
    const std::optional<TDatDec> d =
        dmGlobales->CreaDecdeDecVal(&dva, QStringLiteral("4000"), false, false, false, false, false);
    QVERIFY(d);
    QCOMPARE(d->Items.size(), 1);
    QCOMPARE(d->Items.at(0).uniEstadistica, QStringLiteral("U"));
}

// The channel result's "Imprimir" previews the channel sheet of the stored declaration, read
// through the program's own modules.
void TestComposicion::reporteCanalDelResultado() {
    TDatDec d;
    TCaratulaDec& c = d.Caratula.emplace();
    c.regimen = QStringLiteral("4000");
    c.aduana = QStringLiteral("0101");
    c.rucImpoExpo = QStringLiteral("08019999000001");
    const auto fila = dmPluvexDec->GuardaDeclaracion(d, QStringLiteral("0"), 0, 0);
    QVERIFY(fila);
    dmPluvexDat->EnTransaccion([&] {
        auto q = dmPluvexDat->CreateQuery(QStringLiteral(
            "UPDATE DATDEC SET CANALASIGNADO = 'R', AFORADOR = :AFORADOR WHERE ANIOID = :ANIOID AND NROID = :NROID"));
        q->ParamByName(QStringLiteral("AFORADOR")).setAsString(QStringLiteral("PEDRO AFORADOR"));
        q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(fila->AnioId);
        q->ParamByName(QStringLiteral("NROID")).setAsInteger(fila->NroId);
        q->ExecSQL();
    });

    qbx::MessageScript mensajes;
    qbx::informes::GuionImpresion guion;
    QVERIFY(qbx::servicio::ReporteCanal());
    qbx::servicio::ReporteCanal()->ShowReporteCanal(nullptr, fila->AnioId, fila->NroId);
    QCOMPARE(mensajes.shown().size(), 0);
    QCOMPARE(guion.vistasMostradas(), 1);
    QBuffer pdf;
    pdf.setData(guion.ultimoPdfMostrado());
    pdf.open(QIODevice::ReadOnly);
    QPdfDocument documento;
    documento.load(&pdf);
    QVERIFY(documento.pageCount() > 0);
    const QString texto = documento.getAllText(0).text();
    QVERIFY2(texto.contains(QStringLiteral("ROJO")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("PEDRO AFORADOR")));
    QVERIFY(texto.contains(QStringLiteral("IMPORTACION DEFINITIVA")));
}

// The program's declaration family opens the FAUCA editor on the program's own modules.
void TestComposicion::fabricaAbreFAUCA() {
    qbx::MessageScript cajas;
    int modo = 0;
    auto vigia = qbxtest::alAbrirse<TfrmFAUCA>([&](TfrmFAUCA* f) {
        modo = f->Tipo();
        cajas.answer(QMessageBox::No); // the new FAUCA is not kept
        f->btnAceptarClick();
    });
    const auto r = qbx::app::EditoresVentana().Declaraciones->NuevaFAUCA(nullptr);
    QCOMPARE(modo, 1);
    QVERIFY(!r.Guardada);
    QCOMPARE(cajas.shown().size(), 1);
}

// The item picker's "consult" reaches the item editor, read-only, on the item it was given.
void TestComposicion::itemConsultadoEnSuEditor() {
    qbx::dialogos::IDocumentosDialogos* documentos = qbx::dialogos::DocumentosEstablecidos();
    QVERIFY(documentos);
    TItemDec item;
    item.nroItem = 4;
    item.SetposArancelaria(QStringLiteral("8471.30.00.00.00"));
    int tipo = 0;
    QString posicion;
    auto reloj = qbxtest::alAbrirse<TfrmItemDec>([&](TfrmItemDec* f) {
        tipo = f->Tipo();
        posicion = f->edPosArancel->text();
    });
    documentos->ConsultaItemDec(nullptr, item, nullptr, QStringLiteral("4000"), QStringLiteral("I"));
    QCOMPARE(tipo, 3);
    QCOMPARE(posicion, QStringLiteral("8471.30.00.00.00"));
}

// The transport-means rectification opens the real editor on the program's modules: the plate list
// comes from the catalog in use, and an unchanged means closed with OK gives nothing back.
void TestComposicion::rectificacionAbreEditorDeMedio() {
    qbx::servicio::IEditorMedioTransporte* editor = qbx::servicio::EditorMedioTransporteEstablecido();
    QVERIFY(dynamic_cast<qbx::declaraciones::TEditorMedioTransporte*>(editor));
    m_carpeta->runSql(
        dmGlobales->RefDatabase,
        QStringLiteral("INSERT INTO MTT (CMTTSIECA, CMTTPLC, CMTTMRC) VALUES ('QORVA', 'PRG1234', 'HINO');"));
    qbx::MessageScript cajas;
    TItemMedioTransporte medio;
    medio.SetmatriculaTransporte(QStringLiteral("PRG1234"));
    bool abierto = false;
    QTimer::singleShot(0, [&abierto] {
        auto* d = qobject_cast<TfrmMedioTransDec*>(QApplication::activeModalWidget());
        if (!d)
            return;
        abierto = d->cbMatriculaTrans->findText(QStringLiteral("PRG1234")) >= 0;
        d->btnAceptar->click();
    });
    QVERIFY(!editor->ObtieneItemMedioTransporte(nullptr, medio, TDefDatDec(), 0, 0, 0));
    QVERIFY(abierto);
    QVERIFY(cajas.shown().isEmpty());
}

QTEST_MAIN(TestComposicion)
#include "test_composicion.moc"
