// The invoice editor on a real catalog: each mode's captions and locks, a stored invoice loaded and
// read back (its link to a declaration kept), the "N"/"S" boxes, the port combo both ways, the
// shared currency and rate following only the first invoice, the close protocol, the value totals,
// the item totals, and the amount operations' questions and refusals.

#include "dialogos_prueba.h"

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "frm_CampoValor.h"
#include "frm_EzInput.h"
#include "frm_Factura.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_datetime.h"
#include "qbx_fechamarcable.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"
#include "qbx_valoresfactura.h"

#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace {

const QString kCatalogoFactura = QStringLiteral("INSERT INTO INC (CINC, LINC) VALUES ('FOB', 'FRANCO A BORDO');\n");

TItemDecValor item(double cantidad, double fob, double fobEx = 0, int nro = 0) {
    TItemDecValor i;
    i.NroItem = nro;
    i.SetposArancelaria(QStringLiteral("8471.30.00.00"));
    i.SetcaracteristicasMercancias(QStringLiteral("PRIMERA LINEA\r\nSEGUNDA"));
    i.SetpaisOriMercancias(QStringLiteral("US"));
    i.cantComercial = cantidad;
    i.totalFOBUnitario = fob;
    i.precioUnitario = cantidad > 0 ? fob / cantidad : 0;
    i.TotalFOBUnitarioEx = fobEx;
    return i;
}

// A stored first invoice with every box filled, in the shape the editor hands back.
TFactura facturaCompleta() {
    TFactura f;
    f.AnioId = 2026;
    f.NroId = 41;
    f.ProvId = 1;
    f.FactId = 1;
    f.AnioIdDec = 2026;
    f.NroIdDec = 15;
    f.PaisTrans = QStringLiteral("GT");
    f.IncoTerms = QStringLiteral("FOB");
    f.IncoTermsExtra = QStringLiteral("EXTRA");
    f.LugarEntrega = QStringLiteral("BODEGA CENTRAL");
    f.PaisEmbarque = QStringLiteral("HN");
    f.LugarEmbarque = QStringLiteral("HNPCR");
    f.Divisa = QStringLiteral("EUR");
    f.CotDivisa = 24.5;
    f.DatosAdicionales = QStringLiteral("A=1\r\nB=2");
    TInfoFact i;
    i.SetnroFactura(QStringLiteral("F-100"));
    i.fecha = qbx::fromQDate(QDate(2026, 3, 1));
    i.SetnomIntermediario(QStringLiteral("INTERMEDIARIO SA"));
    i.SetdomIntermediario(QStringLiteral("CALLE 5"));
    i.SetciuIntermediario(QStringLiteral("SAN PEDRO"));
    i.SetpaisIntermediario(QStringLiteral("HN"));
    i.SettelIntermediario(QStringLiteral("555-1"));
    i.SetfaxIntermediario(QStringLiteral("555-2"));
    i.SetemailIntermediario(QStringLiteral("a@b.hn"));
    i.SettipoIntermediario(QStringLiteral("OT"));
    i.SetotroIntermediario(QStringLiteral("AGENTE"));
    i.SetnumeroContrato(QStringLiteral("C-9"));
    i.fechaContrato = qbx::fromQDate(QDate(2026, 2, 1));
    i.SetformaEnvio(QStringLiteral("UN"));
    i.SetotraFormaEnvio(QString());
    i.SetpagoEfectuado(QStringLiteral("S"));
    i.SetformaPago(QStringLiteral("CO"));
    i.SetotraFormaPago(QString());
    i.SetpaisExportacion(QStringLiteral("US"));
    i.fechaExportacion = qbx::fromQDate(QDate(2026, 2, 20));
    i.Setrestricciones(QStringLiteral("S"));
    i.SetdescRestricciones(QStringLiteral("SOLO USO LOCAL"));
    i.Setcontraprestacion(QStringLiteral("N"));
    i.SetdescContraprestacion(QString());
    i.SetventaCondicionada(QStringLiteral("N"));
    i.SetvinculacionCompVend(QStringLiteral("S"));
    i.SettipoVinculacion(QStringLiteral("FILIAL"));
    i.SetvincInfluenciaPrecio(QStringLiteral("N"));
    i.SetpagoDescuentos(QStringLiteral("N"));
    i.SetconceptoPorPagosDesc(QString());
    i.SetexistenCanones(QStringLiteral("N"));
    i.SetrazonPago(QString());
    f.SetInfoFact(i);
    qbx::decvalor::MontosTecleados m{};
    m[0] = 1000;
    m[11] = 50;
    m[16] = 20;
    f.SetDetValorAdu(qbx::decvalor::DetalleValor(m));
    f.SetItems({item(2, 100, 4, 1), item(3, 60.5, 2.5, 2)});
    return f;
}

} // namespace

class TestFactura : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modos_data();
    void modos();
    void cotDivisaDeNuevaPrimera_data();
    void cotDivisaDeNuevaPrimera();
    void facturaPosteriorBloqueada();
    void idaYVuelta();
    void consulta();
    void cajasNS_data();
    void cajasNS();
    void lugarEmbarqueDeTexto_data();
    void lugarEmbarqueDeTexto();
    void puerto_data();
    void puerto();
    void monedaYCambioSoloPrimera();
    void cierre_data();
    void cierre();
    void totalesValor();
    void totalesItems();
    void prorrateaFlete_data();
    void prorrateaFlete();
    void cambioSinTasaRechazado();
    void menuSegunMoneda();
    void descuento();
    void calculaFOB();
    void datosAdicionales_data();
    void datosAdicionales();

private:
    TfrmFactura::TModulos modulos() const { return {qbxtest::globalesDePrueba(), *m_refs, *m_base->dat, *m_base->dec}; }
    std::unique_ptr<TfrmFactura> abre(const TFactura* f, int tipo, int idx = 0) {
        return std::make_unique<TfrmFactura>(nullptr, modulos(), nullptr, nullptr, f, tipo, QStringLiteral("ACME"),
                                             idx);
    }

    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<qbx::MessageScript> m_cajas;
};

void TestFactura::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_catalogo->runSql(catalogo, kCatalogoFactura);
    m_refs = m_catalogo->open(catalogo);
    QVERIFY(m_refs);
}

void TestFactura::init() {
    TdmGlobales& g = qbxtest::globalesDePrueba();
    g.CotDivisa = 0;
    g.PuertosxNom = false;
    g.BotonesEnLista = true;
    g.TipoMoneda = QStringLiteral("EUR");
    g.TipoCambio = 24.5;
    m_cajas = std::make_unique<qbx::MessageScript>();
}

void TestFactura::cleanup() {
    m_cajas.reset();
}

// ---- modes ----

void TestFactura::modos_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("idx");
    QTest::addColumn<bool>("conClave");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("imprime");
    QTest::addColumn<bool>("modificada");

    QTest::newRow("nueva") << 1 << 0 << false << "Nueva Factura [ACME]"
                           << "Cerrar nueva factura" << false << true;
    QTest::newRow("modifica") << 2 << 0 << true << "Modifica Factura - F-100 [ACME]"
                              << "Cerrar modificación de factura" << true << false;
    QTest::newRow("modifica sin clave") << 2 << 0 << false << "Modifica Factura - F-100 [ACME]"
                                        << "Cerrar modificación de factura" << false << false;
    QTest::newRow("consulta") << 3 << 0 << true << "Consulta Factura - F-100 [ACME]"
                              << "Cerrar consulta de factura" << true << false;
}

void TestFactura::modos() {
    QFETCH(int, modo);
    QFETCH(int, idx);
    QFETCH(bool, conClave);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(bool, imprime);
    QFETCH(bool, modificada);

    TFactura f = facturaCompleta();
    if (!conClave)
        f.FactId = -1;
    auto d = abre(modo == 1 ? nullptr : &f, modo, idx);
    QCOMPARE(d->windowTitle(), caption);
    QCOMPARE(d->btnAceptar->toolTip(), hint);
    QCOMPARE(d->btnImpFactura->isEnabled(), imprime);
    QCOMPARE(d->Modificado(), modificada);
    QCOMPARE(d->Tipo(), modo);
    QCOMPARE(TfrmFactura::Abierta(), d.get());
    QVERIFY(!d->btnValidar->isEnabled());
    d.reset();
    QCOMPARE(TfrmFactura::Abierta(), nullptr);
}

void TestFactura::cotDivisaDeNuevaPrimera_data() {
    QTest::addColumn<double>("ajuste");
    QTest::addColumn<bool>("vacio");
    QTest::addColumn<double>("cot");
    QTest::newRow("sin ajuste") << 0.0 << true << 0.0;
    QTest::newRow("con ajuste") << 7.25 << false << 7.25;
}

void TestFactura::cotDivisaDeNuevaPrimera() {
    QFETCH(double, ajuste);
    QFETCH(bool, vacio);
    QFETCH(double, cot);
    qbxtest::globalesDePrueba().CotDivisa = ajuste;
    auto d = abre(nullptr, 1);
    QCOMPARE(d->edCotDivisa->text().isEmpty(), vacio);
    QCOMPARE(d->Factura().CotDivisa, cot);
    for (const TFloatEdit* e : d->edMontos)
        QVERIFY(e->text().isEmpty());
    // Only the amounts typed give a value; the customs value is always there.
    const TDetValorAdu det = *d->Factura().DetValorAdu;
    QVERIFY(!det.importeFactura);
    QVERIFY(det.valorAduana);
    QCOMPARE(det.valorAduana->Valor, 0.0);
}

void TestFactura::facturaPosteriorBloqueada() {
    TFactura f = facturaCompleta();
    auto d = abre(&f, 2, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{
             d->edNombreIntermed, d->edDireccionIntermed, d->edLugarEntrega, d->edCotDivisa, d->cbPaisEmbarque,
             d->cbDivisaFactura, d->cbPagoEfectuado, d->cbRestricciones, d->cbExisteCanon, d->cbLugarEmbarque})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(d->edNroFactura->isEnabled());
    QVERIFY(d->dtFechaFactura->isEnabled());
    QVERIFY(d->dtFechaContrato->isHidden());
    QVERIFY(d->edNombreIntermed->text().isEmpty());

    const TFactura r = d->Factura();
    const TInfoFact& i = *r.InfoFact;
    QCOMPARE(i.nroFactura, QStringLiteral("F-100"));
    QCOMPARE(i.fecha, f.InfoFact->fecha);
    QVERIFY(i.nomIntermediario.isEmpty());
    QVERIFY(i.paisIntermediario.isEmpty());
    QVERIFY(r.Divisa.isEmpty());
    QVERIFY(r.PaisEmbarque.isEmpty());
    QVERIFY(r.LugarEmbarque.isEmpty());
    QCOMPARE(r.CotDivisa, 0.0);
    for (const QString& ns : {i.restricciones, i.contraprestacion, i.ventaCondicionada, i.vinculacionCompVend,
                              i.vincInfluenciaPrecio, i.pagoDescuentos, i.existenCanones})
        QCOMPARE(ns, QStringLiteral("N"));
    QVERIFY(i.descRestricciones.isEmpty());
    // The amounts, items and the link travel on every invoice.
    QCOMPARE(r.Items.size(), 2);
    QCOMPARE(r.DetValorAdu->importeFactura->Valor, 1000.0);
    QCOMPARE(r.NroIdDec, 15);
    // A later invoice works in the first invoice's currency and leaves the shared rate alone.
    QCOMPARE(d->TipoMoneda(), QStringLiteral("EUR"));
    QCOMPARE(qbxtest::globalesDePrueba().TipoCambio, 24.5);
}

void TestFactura::idaYVuelta() {
    const TFactura f = facturaCompleta();
    auto d = abre(&f, 2, 0);
    const TFactura r = d->Factura();
    QCOMPARE(*r.InfoFact, *f.InfoFact);
    QCOMPARE(*r.DetValorAdu, *f.DetValorAdu);
    QCOMPARE(r.Items, f.Items);
    QCOMPARE(r.ToJSON(), f.ToJSON());
    // Linked to a declaration before the edit, still linked after it.
    QCOMPARE(r.AnioIdDec, 2026);
    QCOMPARE(r.NroIdDec, 15);
    QVERIFY(!d->Modificado());
    QCOMPARE(d->lblDescPaisEmbarque->text(), QStringLiteral("HONDURAS"));
    QCOMPARE(d->lblDescDivisaFactura->text().isEmpty(), false);
    QCOMPARE(d->lblDescPaisIntermed->text(), QStringLiteral("HONDURAS"));
    QCOMPARE(d->lblDescCondEntrega->text(), QStringLiteral("FRANCO A BORDO"));
    // The items are the dialog's own copies: each read hands out new ones.
    QCOMPARE(d->lvItems->topLevelItemCount(), 2);
    QCOMPARE(d->lvItems->topLevelItem(0)->text(2), QStringLiteral("PRIMERA LINEA"));
    QCOMPARE(d->lvItems->topLevelItem(1)->text(6), QStringLiteral("60.50"));
}

void TestFactura::consulta() {
    const TFactura f = facturaCompleta();
    auto d = abre(&f, 3, 0);
    QVERIFY(d->cbPaisEmbarque->isHidden());
    QVERIFY(!d->edPaisEmbarque->isHidden());
    QCOMPARE(d->edPaisEmbarque->text(), QStringLiteral("HN - HONDURAS"));
    QCOMPARE(d->edTipoIntermed->text(), QStringLiteral("OTRO - AGENTE"));
    QCOMPARE(d->edFormaPago->text(), QStringLiteral("CONTADO - S"));
    QCOMPARE(d->edFechaFactura->text(), qbxtest::globalesDePrueba().FormateaFecha(false, f.InfoFact->fecha));
    QCOMPARE(d->cbLugarEmbarque->currentText(), QStringLiteral("HNPCR"));
    QVERIFY(d->edNroFactura->isReadOnly());
    QVERIFY(!d->cbRestricciones->isEnabled());
    QVERIFY(!d->edMontos[0]->isEnabled());
    QVERIFY(d->btnProrateaFlete->isHidden());
    QVERIFY(d->btnCalculaTotalFactura->isHidden());
    QVERIFY(d->btnOpciones->isHidden());
    QVERIFY(d->btnImpFactura->isEnabled());
    // Nothing the clerk does in consult mode marks it changed.
    d->edNroFactura->setText(QStringLiteral("OTRA"));
    QVERIFY(!d->Modificado());
}

// ---- the "N"/"S" boxes ----

void TestFactura::cajasNS_data() {
    QTest::addColumn<QString>("almacenada");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("muestra");
    QTest::addColumn<bool>("textoHabilitado");
    QTest::addColumn<QString>("textoMostrado");

    QTest::newRow("vacia es S") << ""
                                << ""
                                << "S" << true << "";
    QTest::newRow("S con texto") << "S"
                                 << "SOLO USO LOCAL"
                                 << "S" << true << "SOLO USO LOCAL";
    QTest::newRow("N sin texto") << "N"
                                 << "RESTO"
                                 << "N" << false << "";
    QTest::newRow("otro valor es S") << "X"
                                     << "T"
                                     << "S" << true << "T";
}

void TestFactura::cajasNS() {
    QFETCH(QString, almacenada);
    QFETCH(QString, texto);
    QFETCH(QString, muestra);
    QFETCH(bool, textoHabilitado);
    QFETCH(QString, textoMostrado);

    TFactura f = facturaCompleta();
    f.InfoFact->Setrestricciones(almacenada);
    f.InfoFact->SetdescRestricciones(texto);
    auto d = abre(&f, 2, 0);
    QCOMPARE(d->cbRestricciones->currentText(), muestra);
    QCOMPARE(d->edRestricciones->isEnabled(), textoHabilitado);
    QCOMPARE(d->edRestricciones->text(), textoMostrado);
    QCOMPARE(d->Factura().InfoFact->restricciones, muestra);

    // A text typed while "S" is shown is not kept once the answer is "N".
    d->cbRestricciones->setCurrentText(QStringLiteral("S"));
    d->edRestricciones->setText(QStringLiteral("ESCRITO"));
    QCOMPARE(d->Factura().InfoFact->descRestricciones, QStringLiteral("ESCRITO"));
    d->cbRestricciones->setCurrentText(QStringLiteral("N"));
    QVERIFY(!d->edRestricciones->isEnabled());
    QCOMPARE(d->Factura().InfoFact->restricciones, QStringLiteral("N"));
    QVERIFY(d->Factura().InfoFact->descRestricciones.isEmpty());
}

// ---- place of shipment ----

void TestFactura::lugarEmbarqueDeTexto_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("porNombre");
    QTest::addColumn<QString>("lugar");
    QTest::newRow("codigo primero") << " HNPCR - PUERTO CORTES" << false << "HNPCR";
    QTest::newRow("codigo tecleado corto") << "ABC" << false << "ABC";
    QTest::newRow("nombre primero") << "PUERTO CORTES - HNPCR " << true << "HNPCR";
    QTest::newRow("nombre sin guion") << "MUELLE NORTE" << true << "";
    QTest::newRow("primer guion") << "SAN-JOSE - XXSJO" << true << "JOSE - XXSJO";
}

void TestFactura::lugarEmbarqueDeTexto() {
    QFETCH(QString, texto);
    QFETCH(bool, porNombre);
    QFETCH(QString, lugar);
    QCOMPARE(qbx::factura::LugarEmbarqueDeTexto(texto, porNombre), lugar);
}

void TestFactura::puerto_data() {
    QTest::addColumn<bool>("porNombre");
    QTest::addColumn<QString>("almacenado");
    QTest::addColumn<QStringList>("filas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("leido");

    const QStringList porCodigo{QStringLiteral("HNPCR - PUERTO CORTES"), QStringLiteral("HNSLO - SAN LORENZO")};
    const QStringList porNombre{QStringLiteral("PUERTO CORTES - HNPCR"), QStringLiteral("SAN LORENZO - HNSLO")};
    QTest::newRow("codigo") << false << "HNSLO" << porCodigo << "HNSLO - SAN LORENZO"
                            << "HNSLO";
    QTest::newRow("nombre") << true << "HNSLO" << porNombre << "SAN LORENZO - HNSLO"
                            << "HNSLO";
    QTest::newRow("codigo ajeno") << false << "XXABC" << porCodigo << "XXABC"
                                  << "XXABC";
    // Typed without a "-": with the ports listed by name nothing is taken.
    QTest::newRow("ajeno por nombre") << true << "XXABC" << porNombre << "XXABC"
                                      << "";
    QTest::newRow("vacio") << false << "" << porCodigo << ""
                           << "";
}

void TestFactura::puerto() {
    QFETCH(bool, porNombre);
    QFETCH(QString, almacenado);
    QFETCH(QStringList, filas);
    QFETCH(QString, texto);
    QFETCH(QString, leido);
    qbxtest::globalesDePrueba().PuertosxNom = porNombre;
    TFactura f = facturaCompleta();
    f.LugarEmbarque = almacenado;
    auto d = abre(&f, 2, 0);
    QStringList listadas;
    for (int i = 0; i < d->cbLugarEmbarque->count(); ++i)
        listadas << d->cbLugarEmbarque->itemText(i);
    QCOMPARE(listadas, filas);
    QCOMPARE(d->cbLugarEmbarque->currentText(), texto);
    QCOMPARE(d->Factura().LugarEmbarque, leido);

    // Another shipment country empties the place and lists that country's ports.
    d->cbPaisEmbarque->SeleccionaCodigo(QStringLiteral("GT"));
    QCOMPARE(d->cbLugarEmbarque->count(), 1);
    QVERIFY(d->cbLugarEmbarque->currentText().isEmpty());
    d->cbPaisEmbarque->setCurrentIndex(0);
    QCOMPARE(d->cbLugarEmbarque->count(), 0);
    QCOMPARE(d->lblDescPaisEmbarque->text(), QStringLiteral("NO DEFINIDO"));
}

// ---- the shared currency and rate ----

void TestFactura::monedaYCambioSoloPrimera() {
    TdmGlobales& g = qbxtest::globalesDePrueba();
    {
        auto d = abre(nullptr, 1, 0);
        d->show();
        d->cbDivisaFactura->SeleccionaCodigo(QStringLiteral("USD"));
        QCOMPARE(g.TipoMoneda, QStringLiteral("USD"));
        QCOMPARE(d->TipoMoneda(), QStringLiteral("USD"));
        d->edCotDivisa->setText(QStringLiteral("1.5"));
        QCOMPARE(g.TipoCambio, 1.5);
        // The blank row leaves the shared currency as it was, the editor's own goes empty.
        d->cbDivisaFactura->setCurrentIndex(0);
        QCOMPARE(g.TipoMoneda, QStringLiteral("USD"));
        QVERIFY(d->TipoMoneda().isEmpty());
        QCOMPARE(d->lblDescDivisaFactura->text(), QStringLiteral("NO DEFINIDO"));
        // Ending with Cancel keeps what the fields set.
        m_cajas->answer(QMessageBox::No);
        d->close();
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(g.TipoCambio, 1.5);
    }
    {
        g.TipoMoneda = QStringLiteral("EUR");
        g.TipoCambio = 24.5;
        TFactura f = facturaCompleta();
        f.Divisa = QStringLiteral("USD");
        f.CotDivisa = 3;
        auto d = abre(&f, 2, 1);
        QCOMPARE(g.TipoMoneda, QStringLiteral("EUR"));
        QCOMPARE(g.TipoCambio, 24.5);
        QCOMPARE(d->TipoMoneda(), QStringLiteral("EUR"));
    }
    {
        // Loading a stored first invoice makes its currency and rate the shared ones.
        const TFactura f = facturaCompleta();
        g.TipoMoneda = QStringLiteral("USD");
        g.TipoCambio = 1;
        auto d = abre(&f, 2, 0);
        QCOMPARE(g.TipoMoneda, QStringLiteral("EUR"));
        QCOMPARE(g.TipoCambio, 24.5);
    }
}

// ---- closing ----

void TestFactura::cierre_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("cambia");
    QTest::addColumn<QString>("como"); // boton, escape, ventana
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("pregunta");
    QTest::addColumn<bool>("abierta");
    QTest::addColumn<int>("resultado");

    const int ninguna = QMessageBox::NoButton;
    QTest::newRow("consulta") << 3 << false << "boton" << ninguna << false << false << int(QDialog::Rejected);
    QTest::newRow("sin cambios") << 2 << false << "ventana" << ninguna << false << false << int(QDialog::Rejected);
    QTest::newRow("sin cambios boton") << 2 << false << "boton" << ninguna << false << false << int(QDialog::Rejected);
    QTest::newRow("boton") << 2 << true << "boton" << ninguna << false << false << int(QDialog::Accepted);
    QTest::newRow("escape") << 2 << true << "escape" << ninguna << false << false << int(QDialog::Accepted);
    QTest::newRow("ventana si") << 2 << true << "ventana" << int(QMessageBox::Yes) << true << false
                                << int(QDialog::Accepted);
    QTest::newRow("ventana no") << 2 << true << "ventana" << int(QMessageBox::No) << true << false
                                << int(QDialog::Rejected);
    QTest::newRow("ventana cancelar") << 2 << true << "ventana" << int(QMessageBox::Cancel) << true << true << 0;
    QTest::newRow("nueva sin tocar") << 1 << false << "ventana" << int(QMessageBox::No) << true << false
                                     << int(QDialog::Rejected);
    QTest::newRow("nueva escape") << 1 << false << "escape" << ninguna << false << false << int(QDialog::Accepted);
}

void TestFactura::cierre() {
    QFETCH(int, modo);
    QFETCH(bool, cambia);
    QFETCH(QString, como);
    QFETCH(int, respuesta);
    QFETCH(bool, pregunta);
    QFETCH(bool, abierta);
    QFETCH(int, resultado);

    const TFactura f = facturaCompleta();
    auto d = abre(modo == 1 ? nullptr : &f, modo, 0);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    if (cambia)
        d->edNroFactura->setText(QStringLiteral("F-200"));
    if (respuesta != QMessageBox::NoButton)
        m_cajas->answer(QMessageBox::StandardButton(respuesta));
    if (como == u"boton")
        d->btnAceptar->click();
    else if (como == u"escape")
        QTest::keyClick(d->edNroFactura, Qt::Key_Escape);
    else
        d->close();

    QCOMPARE(d->isVisible(), abierta);
    if (!abierta)
        QCOMPARE(d->result(), resultado);
    const QList<qbx::MensajeMostrado> cajas = m_cajas->shown();
    QCOMPARE(cajas.size(), pregunta ? 1 : 0);
    if (pregunta) {
        QCOMPARE(cajas[0].texto, QStringLiteral("Desea guardar los cambios realizados a la factura?"));
        QCOMPARE(cajas[0].titulo, d->windowTitle());
        QCOMPARE(cajas[0].icono, QMessageBox::Warning);
    }
    if (abierta) {
        // The changes stay, and a later save-and-close ends with OK.
        QCOMPARE(d->edNroFactura->text(), QStringLiteral("F-200"));
        d->btnAceptar->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
    }
}

// ---- the "Valores" tab ----

void TestFactura::totalesValor() {
    auto d = abre(nullptr, 1, 0);
    d->edMontos[0]->setText(QStringLiteral("1000"));
    d->edMontos[1]->setText(QStringLiteral("0"));
    d->edMontos[11]->setText(QStringLiteral("50"));
    d->edMontos[13]->setText(QStringLiteral("10"));
    d->edMontos[16]->setText(QStringLiteral("20"));
    QCOMPARE(d->lblADescImpRealPagado->text(), QStringLiteral("1,000.00"));
    QCOMPARE(d->lblADescImpAjustes->text(), QStringLiteral("60.00"));
    QCOMPARE(d->lblADescTotDeducc->text(), QStringLiteral("20.00"));
    QCOMPARE(d->lblADescValorAduana->text(), QStringLiteral("1,040.00"));

    const TDetValorAdu det = *d->Factura().DetValorAdu;
    QCOMPARE(det.importeFactura->Valor, 1000.0);
    QCOMPARE(det.montoPagosInd->Valor, 0.0); // typed 0 is a value
    QCOMPARE(det.importeTransporte->Valor, 50.0);
    QCOMPARE(det.importeSeguro->Valor, 10.0);
    QCOMPARE(det.importeImpuestos->Valor, 20.0);
    QVERIFY(!det.importeReversion);
    QVERIFY(!det.importeIntereses);
    QCOMPARE(det.importeRealPagado->Valor, 1000.0);
    QCOMPARE(det.importeAjustes->Valor, 60.0);
    QCOMPARE(det.totalDeducciones->Valor, 20.0);
    QCOMPARE(det.valorAduana->Valor, 1040.0);
}

// ---- the item list ----

void TestFactura::totalesItems() {
    TFactura f = facturaCompleta();
    f.SetItems({item(1, 10.25, 0), item(2, 20.5, 0), item(3.5, 30, 0)});
    f.Divisa = QStringLiteral("USD");
    auto d = abre(&f, 2, 0);
    QCOMPARE(d->PagerFactura->tabText(2), QStringLiteral("Ítems(3)"));
    QCOMPARE(d->lblCantidadTotal->text(), QStringLiteral("6.50"));
    QCOMPARE(d->lblValorTotal->text(), QStringLiteral("USD 60.75"));
    QCOMPARE(d->lblADescCantValTotal->text(), QStringLiteral("6.50 / 60.75"));
    QVERIFY(d->lblValorTotalEx->isHidden());
    QCOMPARE(qbxtest::columna(d->lvItems, 0), (QStringList{"1", "2", "3"}));
    QCOMPARE(qbxtest::columna(d->lvItems, 10), (QStringList{"10.25", "20.50", "30.00"}));

    // The sum button puts the items' dollar total into box 39.
    d->btnCalculaTotalFactura->click();
    QCOMPARE(d->Factura().DetValorAdu->importeFactura->Valor, 60.75);
    QVERIFY(d->Modificado());

    TFactura e = facturaCompleta();
    auto de = abre(&e, 2, 0);
    QVERIFY(!de->lblValorTotalEx->isHidden());
    QCOMPARE(de->lblValorTotalEx->text(), QStringLiteral("EUR 6.50"));
    TFactura vacia = facturaCompleta();
    vacia.SetItems({});
    auto dv = abre(&vacia, 2, 0);
    QCOMPARE(dv->PagerFactura->tabText(2), QStringLiteral("Ítems"));
}

void TestFactura::prorrateaFlete_data() {
    QTest::addColumn<int>("enMoneda"); // answer to the currency question
    QTest::addColumn<int>("confirma"); // answer to the confirmation
    QTest::addColumn<QStringList>("cajas");
    QTest::addColumn<QList<double>>("fletes");
    QTest::addColumn<QList<double>>("fletesEx");

    const QString moneda = QStringLiteral(
        "Confirmar moneda de valor a prorratear|¿Desea prorratear el valor en EUR? Haga click en No para "
        "prorratear en USD");
    QTest::newRow("en moneda") << int(QMessageBox::Yes) << int(QMessageBox::Yes)
                               << QStringList{moneda, QStringLiteral("Confirmar Prorateo|¿Está seguro(a) de "
                                                                     "prorratear valor flete de EUR 100.00?")}
                               << QList<double>{66.66, 66.66, 66.68} << QList<double>{33.33, 33.33, 33.34};
    QTest::newRow("en dolares") << int(QMessageBox::No) << int(QMessageBox::Yes)
                                << QStringList{moneda, QStringLiteral("Confirmar Prorateo|¿Está seguro(a) de "
                                                                      "prorratear valor flete de USD 100.00?")}
                                << QList<double>{33.33, 33.33, 33.34} << QList<double>{0, 0, 0};
    QTest::newRow("no") << int(QMessageBox::Yes) << int(QMessageBox::No)
                        << QStringList{moneda, QStringLiteral("Confirmar Prorateo|¿Está seguro(a) de "
                                                              "prorratear valor flete de EUR 100.00?")}
                        << QList<double>{7, 7, 7} << QList<double>{1, 1, 1};
}

void TestFactura::prorrateaFlete() {
    QFETCH(int, enMoneda);
    QFETCH(int, confirma);
    QFETCH(QStringList, cajas);
    QFETCH(QList<double>, fletes);
    QFETCH(QList<double>, fletesEx);

    TFactura f = facturaCompleta();
    QList<TItemDecValor> items{item(1, 10, 5), item(1, 10, 5), item(1, 10, 5)};
    for (TItemDecValor& i : items) {
        i.Flete = 7;
        i.FleteEx = 1;
    }
    f.SetItems(items);
    f.DetValorAdu->SetimporteTransporte(TDouble{100});
    f.CotDivisa = 2;
    auto d = abre(&f, 2, 0);
    m_cajas->answer(QMessageBox::StandardButton(enMoneda));
    m_cajas->answer(QMessageBox::StandardButton(confirma));
    d->btnProrateaFlete->click();
    QCOMPARE(qbxtest::cajasDe(*m_cajas), cajas);
    const TFactura r = d->Factura();
    double suma = 0;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(r.Items[i].Flete, fletes[i]);
        QCOMPARE(r.Items[i].FleteEx, fletesEx[i]);
        suma += r.Items[i].Flete;
    }
    // After a prorating the freight box holds the dollar shares' sum; a refusal leaves it.
    const double caja = r.DetValorAdu->importeTransporte->Valor;
    if (confirma == QMessageBox::Yes) {
        QCOMPARE(caja, qbx::TruncaDoble2(2, suma));
        QCOMPARE(d->lvItems->topLevelItem(2)->text(7), QString::number(fletes[2], 'f', 2));
        QVERIFY(d->Modificado());
    } else {
        QCOMPARE(caja, 100.0);
        QVERIFY(!d->Modificado());
    }
}

void TestFactura::cambioSinTasaRechazado() {
    TFactura f = facturaCompleta();
    f.CotDivisa = 0;
    auto d = abre(&f, 2, 0);
    const QList<TItemDecValor> antes = d->Items();
    d->CambiaDolaresAMoneda(true);
    d->CambiaDolaresAMoneda(false);
    const QList<qbx::MensajeMostrado> cajas = m_cajas->shown();
    QCOMPARE(cajas.size(), 2); // an error each time, no question
    QCOMPARE(cajas[0].titulo, QStringLiteral("ERROR"));
    QVERIFY(cajas[0].texto.contains(QStringLiteral("Tipo cambio moneda ext.(23)")));
    QCOMPARE(d->Items(), antes);
    QVERIFY(!d->Modificado());

    // With a rate the question comes, and Yes converts.
    d->edCotDivisa->setText(QStringLiteral("2"));
    m_cajas->clear();
    m_cajas->answer(QMessageBox::Yes);
    d->CambiaDolaresAMoneda(true);
    QCOMPARE(m_cajas->shown().size(), 1);
    QCOMPARE(d->Items().at(0).PrecioUnitarioEx, 25.0); // 50 / 2
    QVERIFY(d->Modificado());
}

void TestFactura::menuSegunMoneda() {
    TFactura f = facturaCompleta();
    f.Divisa = QStringLiteral("USD");
    auto d = abre(&f, 2, 0);
    d->lvItems->clearSelection();
    emit d->mnuItems->aboutToShow();
    QVERIFY(!d->acActualizaTipoCambio->isVisible());
    QVERIFY(!d->mnuCambioMoneda->menuAction()->isVisible());
    QVERIFY(!d->mnuAsignar->menuAction()->isEnabled());
    QVERIFY(d->acSeleccionarTodos->isEnabled());
    d->cbDivisaFactura->SeleccionaCodigo(QStringLiteral("EUR"));
    d->lvItems->topLevelItem(0)->setSelected(true);
    emit d->mnuItems->aboutToShow();
    QVERIFY(d->acActualizaTipoCambio->isVisible());
    QVERIFY(d->mnuCambioMoneda->menuAction()->isVisible());
    QVERIFY(d->mnuAsignar->menuAction()->isEnabled());

    // The rate update on a USD invoice does nothing and asks nothing.
    d->cbDivisaFactura->SeleccionaCodigo(QStringLiteral("USD"));
    const QList<TItemDecValor> antes = d->Items();
    d->ActualizaTipoCambio(true);
    QVERIFY(m_cajas->shown().isEmpty());
    QCOMPARE(d->Items(), antes);
}

void TestFactura::descuento() {
    TFactura f = facturaCompleta();
    f.Divisa = QStringLiteral("USD");
    f.SetItems({item(2, 100), item(1, 50)});
    auto d = abre(&f, 2, 0);
    auto reloj = qbxtest::alAbrirse<TfrmEZInputDouble>([](TfrmEZInputDouble* e) {
        QCOMPARE(e->windowTitle(), QStringLiteral("Digite el monto del descuento"));
        QCOMPARE(e->lblValueName->text(), QStringLiteral("Monto descuento"));
        e->edValue->setText(QStringLiteral("30"));
        e->btnAceptar->click();
    });
    d->AplicaDescuento();
    // The discounts add up to the amount typed, each off its item's total; no question is asked.
    const QList<TItemDecValor> items = d->Items();
    QCOMPARE(items[0].totalFOBUnitario, 80.0);
    QCOMPARE(items[0].precioUnitario, 40.0);
    QCOMPARE(items[1].totalFOBUnitario, 40.0);
    QCOMPARE(qbxtest::columna(d->lvItems, 6), (QStringList{"80.00", "40.00"}));
    QCOMPARE(d->lblValorTotal->text(), QStringLiteral("USD 120.00"));
    QVERIFY(m_cajas->shown().isEmpty());
    QVERIFY(d->Modificado());
}

void TestFactura::calculaFOB() {
    TFactura f = facturaCompleta();
    TItemDecValor sinCantidad = item(0, 30);
    sinCantidad.precioUnitario = 9;
    f.SetItems({item(4, 10), sinCantidad});
    auto d = abre(&f, 2, 0);
    m_cajas->answer(QMessageBox::Yes);
    d->CalculaValorFOB(true);
    const QList<qbx::MensajeMostrado> cajas = m_cajas->shown();
    QCOMPARE(cajas.size(), 1);
    QCOMPARE(cajas[0].texto, QStringLiteral("¿Está seguro(a) de calcular valor?"));
    QCOMPARE(cajas[0].icono, QMessageBox::Warning);
    QCOMPARE(d->Items()[0].precioUnitario, 2.5);
    QCOMPARE(d->Items()[1].precioUnitario, 0.0);
    QCOMPARE(qbxtest::columna(d->lvItems, 5), (QStringList{"2.50", "0.00"}));
    // No leaves the items as they are.
    m_cajas->answer(QMessageBox::No);
    const QList<TItemDecValor> antes = d->Items();
    d->CalculaValorFOB(false);
    QCOMPARE(d->Items(), antes);
}

void TestFactura::datosAdicionales_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<bool>("modificada");
    QTest::newRow("modifica") << 2 << "A=1\r\nB=2\r\nC=3" << true;
    QTest::newRow("consulta") << 3 << "A=1\r\nB=2" << false;
}

void TestFactura::datosAdicionales() {
    QFETCH(int, modo);
    QFETCH(QString, resultado);
    QFETCH(bool, modificada);
    const TFactura f = facturaCompleta();
    auto d = abre(&f, modo, 0);
    QString mostrado;
    auto reloj = qbxtest::alAbrirse<TfrmCampoValor>([&mostrado](TfrmCampoValor* c) {
        mostrado = c->ObtieneValues();
        c->CargaValues(c->ObtieneValues() + QStringLiteral("C=3"));
        c->accept();
    });
    d->btnDatosAdicionales->click();
    QCOMPARE(mostrado, QStringLiteral("A=1\r\nB=2\r\n"));
    QCOMPARE(d->Modificado(), modificada);
    QCOMPARE(d->Factura().DatosAdicionales, resultado);
}

QTEST_MAIN(TestFactura)
#include "test_factura.moc"
