// The item editor's heading, amounts and lists on a real catalog: foreign amounts converted into
// their own local edits, freight and insurance from a percentage, the description labels, the
// treaty offer (once per change, never for an export, "000" replaced), the heading completion, the
// lists' duplicate refusals with the dialog shown again, removal and its selection, the additional
// data, and the mandatory-field check with its error view.

#include "dialogos_prueba.h"
#include "enlaces_prueba.h"

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "frm_CampoValor.h"
#include "frm_DatoComp.h"
#include "frm_Documento.h"
#include "frm_Errores.h"
#include "frm_EzInput.h"
#include "frm_ItemDec.h"
#include "frm_ItemsTratados.h"
#include "frm_Ventaja.h"
#include "pluvexdec_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_mensajes.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <memory>

namespace {

// A heading of 16 characters whose treaty rows give "022" for "US" and "024" for "MX".
const QString kPartida = QStringLiteral("0101.21.00.00.00");

// These rows go on top of catalogo.sql. The tests compare some of these descriptions literally,
// for instance "GRAVADA GENERAL" in the advantages list or "FACTURA COMERCIAL" in the documents
// list, so a text changed here must change there too.
const QString kCatalogoItem =
    QStringLiteral("INSERT INTO AVA (CAVA, LAVA) VALUES ('000', 'GRAVADA GENERAL');\n"
                   "INSERT INTO AVA (CAVA, LAVA) VALUES ('022', 'TRATADO CAFTA');\n"
                   "INSERT INTO AVA (CAVA, LAVA) VALUES ('024', 'TRATADO MEXICO');\n"
                   "INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('380', 'FACTURA COMERCIAL');\n"
                   "INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('705', 'CONOCIMIENTO DE EMBARQUE');\n"
                   "INSERT INTO UMM (CUMMUNTMSR, LUMMUNTMSR, LUMMABR) VALUES ('U', 'Unidad', 'u');\n");

// Answers each opening of a modal dialog of type T with the next step, in order; a step that
// leaves the dialog open has it rejected. The same dialog shown again is a new opening.
template <class T> class Guion {
public:
    // A modal dialog blocks the call that opens it, so the answers come from a timer that fires
    // inside the dialog's own event loop. The script must therefore exist before the call that
    // opens the dialog, and it stops answering when it goes out of scope.
    explicit Guion(QList<std::function<void(T*)>> pasos) : m_pasos(std::move(pasos)) {
        m_reloj.setInterval(10);
        QObject::connect(&m_reloj, &QTimer::timeout, [this] { paso(); });
        m_reloj.start();
    }
    // Counts the openings dealt with, including those that had no step left. An empty script with
    // a count of 0 thus proves that no such dialog appeared.
    int abiertos() const { return m_abiertos; }

private:
    // Every step ends with the dialog closed, so the next one it finds open is a new opening.
    void paso() {
        // Modal windows of another type are left alone, so scripts for different dialogs can run
        // side by side, as in consultaSoloMuestra().
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        // Once the steps run out, the dialog is only counted and rejected. An unexpected opening
        // then shows up as a wrong count and does not hang the test.
        if (m_abiertos < m_pasos.size())
            m_pasos.at(m_abiertos)(d);
        // The count goes up after the step has run, because until then it is the index of the step
        // in progress.
        ++m_abiertos;
        // accept() and reject() hide the dialog, so one that is still visible here was left open
        // by its step, or had no step at all.
        if (d->isVisible())
            d->done(QDialog::Rejected);
    }

    QTimer m_reloj;
    QList<std::function<void(T*)>> m_pasos;
    int m_abiertos = 0;
};

// Reads the display text of one column over the top-level rows, in model order, so a comparison
// checks the content, the order and the number of rows together.
QStringList textosLista(const QTreeView* lista, int columna) {
    QStringList textos;
    const QAbstractItemModel* m = lista->model();
    for (int f = 0; f < m->rowCount(); ++f)
        textos << m->index(f, columna).data().toString();
    return textos;
}

// Gives the row only when exactly one is selected; none or several give -1. It looks at the
// selection and not at the current index, which the view keeps separately.
int filaActual(const QTreeView* lista) {
    const QModelIndexList filas = lista->selectionModel()->selectedRows();
    return filas.size() == 1 ? filas.first().row() : -1;
}

// Replaces the selection, and an empty list just clears it. The current index is not touched, so
// the double-click tests set it themselves. The Rows flag matters because selectedRows() reports
// only rows selected across their whole width.
void seleccionaFilas(QTreeView* lista, const QList<int>& filas) {
    lista->selectionModel()->clearSelection();
    for (int f : filas)
        lista->selectionModel()->select(lista->model()->index(f, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The error window is looked up among the application's top-level widgets, hidden ones included,
// and the first one found is returned, or null when there is none.
TfrmErrores* ventanaErrores() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<TfrmErrores*>(w))
            return e;
    return nullptr;
}

// Each error becomes "field|text". A missing window and an empty error list both give an empty
// result, so a test that must tell them apart asks ventanaErrores().
QStringList filasErrores() {
    QStringList filas;
    if (TfrmErrores* e = ventanaErrores())
        for (const TErrorListItem& i : e->Errores())
            filas << i.Campo + u'|' + i.Texto;
    return filas;
}

TVentaja ventaja(const QString& codigo) {
    TVentaja v;
    v.codVentaja = codigo;
    return v;
}

TDocumento documento(const QString& codigo, const QString& referencia) {
    TDocumento d;
    d.codDocumento = codigo;
    d.referencia = referencia;
    return d;
}

} // namespace

// The catalog and the database fixture are built once and shared by all the tests, while init()
// and cleanup() run around each test and each of its data rows. A test may change the globals
// freely, but changes to the catalog would reach the tests after it.
class TestItemValores : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void monedaExtranjera_data();
    void monedaExtranjera();
    void porcentajeFleteSeguro();
    void descripcionesDeListas();
    void tratadosUnaVezPorCambio();
    void tratadosNuncaEnExportacion();
    void tratadosSinMarcarQuitaGeneral();
    void autocompletaPartida();

    void documentoDuplicadoVuelveConLoEscrito();
    void documentoEditadoSinCambios();
    void columnaImagenes_data();
    void columnaImagenes();
    void consultaSoloMuestra();
    void tipoTransferenciaEscribeC310();
    void ventajaEInfoCompDuplicadas();
    void eliminaYSelecciona_data();
    void eliminaYSelecciona();
    void eliminaVariosDocumentos();
    void tituloConSeccionesOcultas();
    void datosAdicionales();

    void validacion_data();
    void validacion();
    void vistaErroresSeAbandona();

private:
    // Null rules mean that nothing is mandatory. The tests that pass rules declare them before the
    // dialog, so the rules outlive it.
    std::unique_ptr<TfrmItemDec> nuevo(const QString& tipoImpExp = QStringLiteral("I"),
                                       const TDefDatDec* reglas = nullptr);
    // Opens an item that already has data. In these tests mode 2 lets it be changed and mode 3
    // only shows it.
    std::unique_ptr<TfrmItemDec> existente(const TItemDec& item, int modo, const QString& regimen);
    void preparaCombos(TfrmItemDec& f);
    // The heading's description as the memo shows it (line breaks as the memo keeps them).
    QString descPartida() const {
        // The catalog text breaks lines with CR LF while toPlainText() gives a bare line feed, so
        // a direct comparison would fail on a description of several lines. The tooltip keeps the
        // catalog's form and is compared without this step.
        return m_refs->BuscaDescPosArancel2(kPartida).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    // Declared before m_refs, which is opened on the catalog created here. Members are destroyed
    // in reverse order, so m_refs goes first.
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    // Renewed by init(), so the boxes and answers of one test do not reach the next.
    std::unique_ptr<qbx::MessageScript> m_cajas;
    EnlacesPrueba m_enlaces;
};

// QtTest runs none of the tests when a check fails here, so they can count on both fixtures. The
// extra rows are inserted before the catalog is opened through m_refs.
void TestItemValores::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_catalogo->runSql(catalogo, kCatalogoItem);
    m_refs = m_catalogo->open(catalogo);
    QVERIFY(m_refs);
}

// The globals are one shared object that tests modify: tratadosUnaVezPorCambio() leaves
// PreguntarTratados off, and without this reset later treaty tests would see no offer.
void TestItemValores::init() {
    TdmGlobales& g = qbxtest::globalesDePrueba();
    g.PreguntarTratados = true;
    // The mark for a pending treaty check: a change of heading or origin sets it to 1 and the
    // check made on leaving the field puts it back to 0.
    g.BuscaTratado = 0;
    // The percentages that the freight and insurance dialogs must propose in
    // porcentajeFleteSeguro().
    g.PorcFlete = 10.0;
    g.PorcSeguro = 1.5;
    m_cajas = std::make_unique<qbx::MessageScript>();
    m_enlaces.reinicia();
    // The links capture this plain pointer. It stays valid because m_refs is not replaced after
    // initTestCase().
    TdmReferencias* refs = m_refs.get();
    // The codes are fixed here but their descriptions come from the catalog, so the lists show the
    // same texts that kCatalogoItem inserted.
    m_enlaces.ventajas = [refs] {
        TListaCodigoDesc lista;
        for (const QString& c : {QStringLiteral("000"), QStringLiteral("022"), QStringLiteral("024")})
            lista.append({c, refs->BuscaDescVentaja(c)});
        return lista;
    };
    m_enlaces.descVentaja = [refs](const QString& c) { return refs->BuscaDescVentaja(c); };
    // The flag is ignored: the same two data are offered in either case. C310 is the one that the
    // transfer type writes.
    m_enlaces.datosSup = [](bool) {
        return TListaCodigoDesc{{QStringLiteral("C310"), QStringLiteral("TIPO TRANSFERENCIA")},
                                {QStringLiteral("C001"), QStringLiteral("MARCA")}};
    };
}

// ventanaErrores() takes the first error window it finds, so one left behind by a test would lend
// its rows to the next.
void TestItemValores::cleanup() {
    m_cajas.reset();
    if (TfrmErrores* e = ventanaErrores())
        delete e;
}

// A dialog for a new item under regime 4000, an import unless the caller says otherwise, with its
// code lists already replaced by the known ones.
std::unique_ptr<TfrmItemDec> TestItemValores::nuevo(const QString& tipoImpExp, const TDefDatDec* reglas) {
    const TfrmItemDec::TModulos modulos{qbxtest::globalesDePrueba(), *m_refs, *m_base->dat};
    auto f = std::make_unique<TfrmItemDec>(nullptr, modulos, tipoImpExp, QStringLiteral("4000"), reglas, 0, 0);
    preparaCombos(*f);
    return f;
}

// Always an import. preparaCombos() is not called here, so the lists hold whatever the dialog
// itself put in them.
std::unique_ptr<TfrmItemDec> TestItemValores::existente(const TItemDec& item, int modo, const QString& regimen) {
    const TfrmItemDec::TModulos modulos{qbxtest::globalesDePrueba(), *m_refs, *m_base->dat};
    return std::make_unique<TfrmItemDec>(nullptr, modulos, QStringLiteral("I"), regimen, item, modo, nullptr, 2026, 4);
}

// The code lists the tests choose from, whatever the fill put in them.
void TestItemValores::preparaCombos(TfrmItemDec& f) {
    // The codes start at index 1; index 0 stands for no choice, which is why the tests go back to
    // 0 to get "NO DEFINIDO".
    f.cbPaisOrigen->Llena({{QStringLiteral("HN"), QStringLiteral("HONDURAS")},
                           {QStringLiteral("MX"), QStringLiteral("MEXICO")},
                           {QStringLiteral("US"), QStringLiteral("ESTADOS UNIDOS")}});
    f.cbUnidadEstad->Llena(
        {{QStringLiteral("KGM"), QStringLiteral("Kilogramo")}, {QStringLiteral("U"), QStringLiteral("Unidad")}});
    f.cbCuotaArancel->Llena({{QStringLiteral("Q01"), QStringLiteral("CONTINGENTE DE ARROZ")}});
}

// ---- amounts ----

void TestItemValores::monedaExtranjera_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");

    // Each foreign edit drives its own local edit.
    QTest::newRow("factura") << "edValorFOBExt"
                             << "edValorFOB"
                             << "100"
                             << "2,450.00";
    // 0.01 × 24.5 = 0.245 lies halfway between two cents and must go up to 0.25; cutting it off or
    // rounding to the even digit would give 0.24.
    QTest::newRow("flete") << "edValorFleteExt"
                           << "edValorFlete"
                           << "0.01"
                           << "0.25";
    QTest::newRow("seguro") << "edValorSeguroExt"
                            << "edValorSeguro"
                            << "1000"
                            << "24,500.00";
    // 3 × 24.5 = 73.5, written with two decimals.
    QTest::newRow("otros gastos") << "edValorOGastosExt"
                                  << "edValorOGastos"
                                  << "3"
                                  << "73.50";
    // Another halfway case: 0.03 × 24.5 = 0.735 gives 0.74, where cutting it off would give 0.73.
    QTest::newRow("almacenaje") << "edValorAlmacenajeExt"
                                << "edValorAlmacenaje"
                                << "0.03"
                                << "0.74";
    // An empty foreign amount must overwrite the local one with 0.00 and not leave the earlier
    // value standing.
    QTest::newRow("vacío cuenta 0") << "edValorFOBExt"
                                    << "edValorFOB"
                                    << ""
                                    << "0.00";
}

void TestItemValores::monedaExtranjera() {
    QFETCH(QString, ext);
    QFETCH(QString, local);
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    auto f = nuevo();
    // Setting a foreign currency puts its code on the labels, shows the foreign edits and locks
    // the local ones, which from then on only receive converted amounts.
    f->SetFactorMonedaExt(QStringLiteral("EUR"), 24.5);
    QCOMPARE(f->lblExtFactura->text(), QStringLiteral("EUR"));
    QVERIFY(f->lblExtOgastos->isVisibleTo(f.get()));
    QVERIFY(f->edValorAlmacenajeExt->isVisibleTo(f.get()));
    QVERIFY(!f->edValorFOB->isEnabled());
    QVERIFY(!f->edValorOGastos->isEnabled());

    const QStringList locales = {QStringLiteral("edValorFOB"), QStringLiteral("edValorFlete"),
                                 QStringLiteral("edValorSeguro"), QStringLiteral("edValorOGastos"),
                                 QStringLiteral("edValorAlmacenaje")};
    // Lets the data rows name the edits. at() throws on an unknown name, so a misspelt row fails
    // at once.
    const std::map<QString, TFloatEdit*> edits = {{QStringLiteral("edValorFOBExt"), f->edValorFOBExt},
                                                  {QStringLiteral("edValorFleteExt"), f->edValorFleteExt},
                                                  {QStringLiteral("edValorSeguroExt"), f->edValorSeguroExt},
                                                  {QStringLiteral("edValorOGastosExt"), f->edValorOGastosExt},
                                                  {QStringLiteral("edValorAlmacenajeExt"), f->edValorAlmacenajeExt},
                                                  {QStringLiteral("edValorFOB"), f->edValorFOB},
                                                  {QStringLiteral("edValorFlete"), f->edValorFlete},
                                                  {QStringLiteral("edValorSeguro"), f->edValorSeguro},
                                                  {QStringLiteral("edValorOGastos"), f->edValorOGastos},
                                                  {QStringLiteral("edValorAlmacenaje"), f->edValorAlmacenaje}};
    // A marker in each local edit: a conversion written to the wrong one would replace its 7 and
    // be caught below. It has to be set before the foreign amount, or it would wipe out the
    // result.
    for (const QString& l : locales)
        edits.at(l)->setText(QStringLiteral("7"));
    TFloatEdit* e = edits.at(ext);
    e->setText(texto);
    // The handler gets the edit that changed, and from it works out which local edit to write.
    f->edValorFOBExtChange(e);
    for (const QString& l : locales)
        QCOMPARE(edits.at(l)->text(), l == local ? esperado : QStringLiteral("7"));
    QVERIFY(f->Modificado());
}

// A double click on freight or insurance asks for a percentage and writes that share of the
// invoice amount. Each script sits in its own block so that its timer is gone before the next one
// starts; an older script out of steps could otherwise reject the new dialog first.
void TestItemValores::porcentajeFleteSeguro() {
    auto f = nuevo();
    // Without an invoice amount nothing opens.
    {
        Guion<TfrmEZInputDouble> guion({});
        // An empty amount is tried with freight and a zero one with insurance, so both kinds of
        // missing invoice amount are covered.
        f->edValorFOB->clear();
        f->edValorFleteDblClick();
        f->edValorFOB->setText(QStringLiteral("0"));
        f->edValorSeguroDblClick();
        QCOMPARE(guion.abiertos(), 0);
    }
    f->edValorFOB->setText(QStringLiteral("1,234.56"));
    QString caption;
    double propuesto = 0;
    {
        Guion<TfrmEZInputDouble> guion({[&](TfrmEZInputDouble* d) {
            caption = d->windowTitle();
            // Read before the step types its own value, since this is the percentage the dialog
            // proposes.
            propuesto = d->edValue->Value();
            d->edValue->setValue(5);
            d->accept();
        }});
        f->edValorFleteDblClick();
    }
    QCOMPARE(caption, QStringLiteral("Ingrese porcentaje a aplicar por flete"));
    QCOMPARE(propuesto, 10.0);
    // 5 % of 1,234.56 is 61.728, rounded to 61.73. The proposed 10 % would have given 123.46, so
    // this also shows that the typed value is the one applied.
    QCOMPARE(f->edValorFlete->text(), QStringLiteral("61.73"));
    {
        Guion<TfrmEZInputDouble> guion({[&](TfrmEZInputDouble* d) {
            caption = d->windowTitle();
            propuesto = d->edValue->Value();
            // Accepted untouched, so the proposed 1.5 is what gets applied.
            d->accept();
        }});
        f->edValorSeguroDblClick();
    }
    QCOMPARE(caption, QStringLiteral("Ingrese porcentaje a aplicar por seguro"));
    QCOMPARE(propuesto, 1.5);
    QCOMPARE(f->edValorSeguro->text(), QStringLiteral("18.52")); // 18.5184
    // Cancel leaves the amount alone.
    {
        Guion<TfrmEZInputDouble> guion({[](TfrmEZInputDouble* d) { d->reject(); }});
        f->edValorFleteDblClick();
    }
    QCOMPARE(f->edValorFlete->text(), QStringLiteral("61.73"));
}

void TestItemValores::descripcionesDeListas() {
    auto f = nuevo();
    // Index 1 is type "D". The label follows the list by itself here, whereas the lists below have
    // their change handler called by hand.
    f->cbTipoItem->setCurrentIndex(1);
    QCOMPARE(f->lblDescTipoItem->text(), QStringLiteral("MATERIA PRIMA"));

    QVERIFY(f->cbCuotaArancel->SeleccionaCodigo(QStringLiteral("Q01")));
    f->cbPosArancelChange(f->cbCuotaArancel);
    // The label leaves out the leading "CONTINGENTE" and the tooltip keeps the full text.
    QCOMPARE(f->lblDescCuotaArancel->text(), QStringLiteral("DE ARROZ"));
    QCOMPARE(f->lblDescCuotaArancel->toolTip(), QStringLiteral("CONTINGENTE DE ARROZ"));
    f->cbCuotaArancel->setCurrentIndex(0);
    f->cbPosArancelChange(f->cbCuotaArancel);
    QCOMPARE(f->lblDescCuotaArancel->text(), QStringLiteral("NO DEFINIDO"));

    // The destination's description needs the list enabled.
    f->cbPaisDestino->Llena({{QStringLiteral("GT"), QStringLiteral("GUATEMALA")}});
    // Index 1 is the only code just filled in, after the entry for no choice.
    f->cbPaisDestino->setCurrentIndex(1);
    f->cbPosArancelChange(f->cbPaisDestino);
    QCOMPARE(f->lblDescPaisDestino->text(), QStringLiteral("GUATEMALA"));
    // The chosen code is still GT; disabling the list is enough to lose the description.
    f->cbPaisDestino->setEnabled(false);
    f->cbPosArancelChange(f->cbPaisDestino);
    QCOMPARE(f->lblDescPaisDestino->text(), QStringLiteral("NO DEFINIDO"));

    // The heading's description comes once it is longer than 15 characters.
    f->edPosArancel->setText(kPartida.left(15));
    f->cbPosArancelChange(f->edPosArancel);
    QCOMPARE(f->memDescDescripcionArancel->toPlainText(), QString());
    f->edPosArancel->setText(kPartida);
    f->cbPosArancelChange(f->edPosArancel);
    QCOMPARE(f->memDescDescripcionArancel->toPlainText(), descPartida());
}

// ---- treaty advantages ----

void TestItemValores::tratadosUnaVezPorCambio() {
    // Follows one dialog through a series of changes, where each part relies on the list and the
    // count left by the one before.
    TdmGlobales& g = qbxtest::globalesDePrueba();
    auto f = nuevo();
    QCOMPARE(textosLista(f->lvVentajas, 0), QStringList({"000"})); // a new item's general advantage
    QStringList ofrecidos;
    // Only the first opening has a step. Later ones are counted and rejected, so they leave the
    // advantages as they are.
    Guion<TfrmItemsTratados> guion({[&](TfrmItemsTratados* d) {
        ofrecidos = qbxtest::columna(d->lvVentajas, 0);
        d->lvVentajas->topLevelItem(0)->setCheckState(0, Qt::Checked);
        d->btnAceptarClick();
    }});
    f->edPosArancel->setText(kPartida);
    f->cbPosArancelChange(f->edPosArancel);
    QVERIFY(f->cbPaisOrigen->SeleccionaCodigo(QStringLiteral("US")));
    f->cbPosArancelChange(f->cbPaisOrigen);
    // The change only leaves the check pending; the offer comes when the field is left. Calling
    // the exit handler before the change handler would find nothing to check.
    QCOMPARE(g.BuscaTratado, 1);
    f->cbExoneracionExit(f->edPosArancel);
    QCOMPARE(guion.abiertos(), 1);
    QCOMPARE(ofrecidos, QStringList({"022"}));
    // The accepted treaty takes the place of the general "000" and is not added beside it.
    QCOMPARE(textosLista(f->lvVentajas, 0), QStringList({"022"}));
    QCOMPARE(textosLista(f->lvVentajas, 1), QStringList({"TRATADO CAFTA"}));
    QVERIFY(f->pagerItemDec->tabText(f->pagerItemDec->indexOf(f->tabDocumentos)).endsWith(u"Ventajas(1)"));
    QVERIFY(f->Modificado());
    QCOMPARE(g.BuscaTratado, 0);

    // Leaving again without a change offers nothing; a new origin offers its own treaty.
    f->cbExoneracionExit(f->cbPaisOrigen);
    f->cbExoneracionExit(f->edPosArancel);
    QCOMPARE(guion.abiertos(), 1);
    QVERIFY(f->cbPaisOrigen->SeleccionaCodigo(QStringLiteral("MX")));
    f->cbPosArancelChange(f->cbPaisOrigen);
    f->cbExoneracionExit(f->cbPaisOrigen);
    // This offer is rejected for want of a step, so "022" remains the only advantage, which the
    // next check depends on.
    QCOMPARE(guion.abiertos(), 2);
    // A code already present is not offered: nothing opens.
    QVERIFY(f->cbPaisOrigen->SeleccionaCodigo(QStringLiteral("US")));
    // The button checks without waiting for a change, so it is the advantage "022" already in the
    // list that keeps the dialog from opening.
    f->btnVerificarTratadosClick();
    QCOMPARE(guion.abiertos(), 2);
    // With the question off, leaving the heading checks nothing.
    g.PreguntarTratados = false;
    f->edPosArancel->setText(kPartida);
    f->cbPosArancelChange(f->edPosArancel);
    // Origin MX would offer "024", which is not in the list, so only the switched-off question can
    // explain that nothing opens.
    QVERIFY(f->cbPaisOrigen->SeleccionaCodigo(QStringLiteral("MX")));
    f->cbExoneracionExit(f->edPosArancel);
    QCOMPARE(guion.abiertos(), 2);
}

// The same heading and origin that bring up an offer for an import. Both ways in, leaving the
// field and the button, must stay silent for an export.
void TestItemValores::tratadosNuncaEnExportacion() {
    auto f = nuevo(QStringLiteral("E"));
    Guion<TfrmItemsTratados> guion({});
    f->edPosArancel->setText(kPartida);
    f->cbPosArancelChange(f->edPosArancel);
    QVERIFY(f->cbPaisOrigen->SeleccionaCodigo(QStringLiteral("US")));
    f->cbPosArancelChange(f->cbPaisOrigen);
    f->cbExoneracionExit(f->edPosArancel);
    f->btnVerificarTratadosClick();
    QCOMPARE(guion.abiertos(), 0);
}

void TestItemValores::tratadosSinMarcarQuitaGeneral() {
    auto f = nuevo();
    QCOMPARE(textosLista(f->lvVentajas, 0), QStringList({"000"})); // a new item's general advantage
    // Accepting with no treaty marked is still an answer: it removes the general "000" and puts
    // nothing in its place.
    Guion<TfrmItemsTratados> guion({[](TfrmItemsTratados* d) { d->btnAceptarClick(); }});
    f->edPosArancel->setText(kPartida);
    QVERIFY(f->cbPaisOrigen->SeleccionaCodigo(QStringLiteral("US")));
    f->btnVerificarTratadosClick();
    QCOMPARE(guion.abiertos(), 1);
    QCOMPARE(f->ModeloVentajas().Count(), 0);
    // Cancelled, the list stays as it was.
    f->AgregaVentajaLista(ventaja(QStringLiteral("000")), QStringLiteral("GRAVADA GENERAL"));
    // The first script is still alive here but has no steps left, so whichever timer sees the
    // dialog first rejects it. That is why the count of this second script is not checked.
    Guion<TfrmItemsTratados> cancela({[](TfrmItemsTratados* d) { d->reject(); }});
    f->btnVerificarTratadosClick();
    QCOMPARE(textosLista(f->lvVentajas, 0), QStringList({"000"}));
}

void TestItemValores::autocompletaPartida() {
    auto f = nuevo();
    // Starts from no unit, so that the "U" found later can only have come from the completion.
    f->cbUnidadEstad->setCurrentIndex(0);
    f->edPosArancel->setText(QStringLiteral("0101.21"));
    // The typed part and the completion together make the full heading: "0101.21" + ".00.00.00".
    // The last argument is -1 when there is no match, as in the call further down.
    f->edPosArancelAutoComplete(QStringLiteral("0101.21"), QStringLiteral(".00.00.00"), 4);
    QCOMPARE(f->memDescDescripcionArancel->toPlainText(), descPartida());
    QCOMPARE(f->memDescDescripcionArancel->toolTip(), m_refs->BuscaDescPosArancel2(kPartida));
    // The completion also picks the statistical unit that belongs to the heading.
    QCOMPARE(f->cbUnidadEstad->CodigoSeleccionado(), QStringLiteral("U"));
    QCOMPARE(f->lblDescUnidadEstad->text(), QStringLiteral("Unidad"));
    // No match after one: back to nothing.
    f->edPosArancelAutoComplete(QStringLiteral("0101.29"), QString(), -1);
    QCOMPARE(f->memDescDescripcionArancel->toPlainText(), QStringLiteral("NO DEFINIDO"));
    // A failed match must clear the unit too, or the one from the previous heading would stay on
    // the item.
    QCOMPARE(f->cbUnidadEstad->currentIndex(), 0);
    QCOMPARE(f->lblDescUnidadEstad->text(), QStringLiteral("NO DEFINIDO"));
}

// ---- lists ----

void TestItemValores::documentoDuplicadoVuelveConLoEscrito() {
    // A single click on the add button keeps asking for documents until one is cancelled. The four
    // openings are F-1 added, F-1 again and refused, the refused one corrected to F-2, and the
    // cancel that ends the loop.
    auto f = nuevo();
    QString referenciaAlVolver, codigoAlVolver, referenciaSiguiente, codigoSiguiente;
    Guion<TfrmDocumento> guion({[](TfrmDocumento* d) {
                                    d->AsignaDocumento(QStringLiteral("380"));
                                    d->edReferencia->setText(QStringLiteral("F-1"));
                                    d->accept();
                                },
                                // The next one starts on the last code with empty references.
                                [&](TfrmDocumento* d) {
                                    // Read before anything is typed, to see what the dialog starts
                                    // with: the last code is kept and the reference is not.
                                    codigoSiguiente = d->cbCodDocumento->CodigoSeleccionado();
                                    referenciaSiguiente = d->edReferencia->text();
                                    d->edReferencia->setText(QStringLiteral("F-1"));
                                    d->accept();
                                },
                                // Refused: back with what was typed.
                                [&](TfrmDocumento* d) {
                                    codigoAlVolver = d->cbCodDocumento->CodigoSeleccionado();
                                    referenciaAlVolver = d->edReferencia->text();
                                    d->edReferencia->setText(QStringLiteral("F-2"));
                                    d->accept();
                                },
                                [](TfrmDocumento* d) { d->reject(); }});
    f->btnAgregarDocClick(f->btnAgregarDoc);
    QCOMPARE(guion.abiertos(), 4);
    QCOMPARE(codigoSiguiente, QStringLiteral("380"));
    QCOMPARE(referenciaSiguiente, QString());
    QCOMPARE(codigoAlVolver, QStringLiteral("380"));
    QCOMPARE(referenciaAlVolver, QStringLiteral("F-1"));
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList({"ERROR|Documento ya existe."}));
    // Column 2 holds the reference, column 1 the description and column 0 the code.
    QCOMPARE(textosLista(f->lvDocumentos, 2), QStringList({"F-1", "F-2"}));
    QCOMPARE(textosLista(f->lvDocumentos, 1), QStringList({"FACTURA COMERCIAL", "FACTURA COMERCIAL"}));
    QVERIFY(f->pagerItemDec->tabText(f->pagerItemDec->indexOf(f->tabDocumentos)).startsWith(u"Documentos(2)"));
}

void TestItemValores::documentoEditadoSinCambios() {
    auto f = nuevo();
    f->AgregaDocumentoLista(documento(QStringLiteral("380"), QStringLiteral("F-1")));
    f->AgregaDocumentoLista(documento(QStringLiteral("705"), QStringLiteral("BL-1")));
    seleccionaFilas(f->lvDocumentos, {0});
    // The double click needs a current row as well as a selected one. NoUpdate moves the current
    // index without disturbing the selection.
    f->lvDocumentos->selectionModel()->setCurrentIndex(f->lvDocumentos->model()->index(0, 0),
                                                       QItemSelectionModel::NoUpdate);
    // Unchanged, the row is not its own duplicate; made equal to the other row, it is refused.
    Guion<TfrmDocumento> guion({[](TfrmDocumento* d) { d->accept(); },
                                [](TfrmDocumento* d) {
                                    d->AsignaDocumento(QStringLiteral("705"));
                                    d->edReferencia->setText(QStringLiteral("BL-1"));
                                    d->accept();
                                },
                                [](TfrmDocumento* d) { d->reject(); }});
    f->lvDocumentosDblClick(f->lvDocumentos);
    QVERIFY(m_cajas->shown().isEmpty());
    QVERIFY(f->Modificado());
    f->lvDocumentosDblClick(f->lvDocumentos);
    QCOMPARE(guion.abiertos(), 3);
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList({"ERROR|Documento ya existe."}));
    // The refused edit must leave the first row on its old code, 380.
    QCOMPARE(textosLista(f->lvDocumentos, 0), QStringList({"380", "705"}));
}

void TestItemValores::columnaImagenes_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("imagenes");
    QTest::addColumn<QString>("texto");

    // The size is given in whole kilobytes, rounded down, with the number of images in brackets:
    // 2047 / 1024 gives 1, so "1K(3)".
    QTest::newRow("2047 bytes") << 2047 << 3 << "1K(3)";
    QTest::newRow("menos de 1K") << 1000 << 1 << "0K(1)";
    // Without image bytes the cell stays empty, even when the image count is not zero.
    QTest::newRow("sin bytes") << 0 << 2 << "";
}

void TestItemValores::columnaImagenes() {
    QFETCH(int, bytes);
    QFETCH(int, imagenes);
    QFETCH(QString, texto);
    auto f = nuevo();
    TDocumento d = documento(QStringLiteral("380"), QStringLiteral("F-1"));
    d.Imagen = QByteArray(bytes, 'x');
    d.CantImagenes = imagenes;
    f->AgregaDocumentoLista(d);
    QCOMPARE(textosLista(f->lvDocumentos, 4), QStringList({texto}));
}

// In view mode a document can be opened but not changed, while a complementary datum does not open
// at all.
void TestItemValores::consultaSoloMuestra() {
    TItemDec item;
    item.SettipoItem(QStringLiteral("N"));
    item.SetDocumentos({documento(QStringLiteral("380"), QStringLiteral("F-1"))});
    TInfoComp info;
    info.SetcodDatoComp(QStringLiteral("C001"));
    info.Setvalor(QStringLiteral("X"));
    item.SetInfoComp({info});
    auto f = existente(item, 3, QStringLiteral("4000"));
    int modo = 0;
    Guion<TfrmDocumento> documentos({[&](TfrmDocumento* d) {
        modo = d->ObtieneTipo();
        // The step changes the code and accepts on purpose, so the check below shows that an
        // accepted change is dropped in this mode.
        d->AsignaDocumento(QStringLiteral("705"));
        d->accept();
    }});
    Guion<TfrmDatoComp> datos({});
    // Both lists share one double-click handler, which tells them apart by the list it is given.
    for (QTreeView* lista : {f->lvDocumentos, f->lvInfoComp}) {
        seleccionaFilas(lista, {0});
        lista->selectionModel()->setCurrentIndex(lista->model()->index(0, 0), QItemSelectionModel::NoUpdate);
        f->lvDocumentosDblClick(lista);
    }
    QCOMPARE(documentos.abiertos(), 1);
    QCOMPARE(modo, 3);
    QCOMPARE(datos.abiertos(), 0);
    QCOMPARE(textosLista(f->lvDocumentos, 0), QStringList({"380"}));
    QVERIFY(!f->Modificado());
}

void TestItemValores::tipoTransferenciaEscribeC310() {
    // The datum is rewritten when there is one, and added when there is none.
    TItemDec conDato;
    TInfoComp c310;
    c310.SetcodDatoComp(QStringLiteral("C310"));
    c310.Setvalor(QStringLiteral("TEMPORAL"));
    conDato.SetInfoComp({c310});
    // The first item already carries C310 and the second has no data. Both must end with exactly
    // one C310 row, so the value is neither duplicated nor lost.
    for (const TItemDec& item : {conDato, TItemDec()}) {
        auto f = existente(item, 2, QStringLiteral("TMZL"));
        // Loading the item must not count as a change, even when it carries a C310 of its own.
        QVERIFY(!f->Modificado());
        f->cbTipoTransferencia->setCurrentText(QStringLiteral("DEFINITIVO"));
        QVERIFY(f->Modificado());
        QCOMPARE(textosLista(f->lvInfoComp, 0), QStringList({"C310"}));
        QCOMPARE(textosLista(f->lvInfoComp, 2), QStringList({"DEFINITIVO"}));
        // Reads the item back from the dialog, so the new value is checked in the result and not
        // only in the visible list.
        const TItemDec leido = f->ObtieneItemDec();
        QCOMPARE(leido.InfoComp.size(), 1);
        QCOMPARE(leido.InfoComp.at(0).valor, QStringLiteral("DEFINITIVO"));
    }
}

void TestItemValores::ventajaEInfoCompDuplicadas() {
    auto f = nuevo();
    {
        // A new item already has "000", so the first choice is refused and the dialog comes back.
        // Unlike with documents, a successful addition ends here without asking for another, which
        // makes two openings in all.
        Guion<TfrmVentaja> guion({[](TfrmVentaja* d) {
                                      // A failed QVERIFY inside a step leaves only the step. The
                                      // dialog is then still open, so the script rejects it and
                                      // the test runs on to its own checks.
                                      QVERIFY(d->cbCodVentaja->SeleccionaCodigo(QStringLiteral("000")));
                                      d->accept();
                                  },
                                  [](TfrmVentaja* d) {
                                      QVERIFY(d->cbCodVentaja->SeleccionaCodigo(QStringLiteral("024")));
                                      d->accept();
                                  }});
        // The add handler serves the three lists and picks one by the button or menu action it
        // receives.
        f->btnAgregarDocClick(f->mnuAgregarVentaja);
        QCOMPARE(guion.abiertos(), 2);
    }
    QCOMPARE(textosLista(f->lvVentajas, 0), QStringList({"000", "024"}));
    QCOMPARE(textosLista(f->lvVentajas, 1), QStringList({"GRAVADA GENERAL", "TRATADO MEXICO"}));
    {
        TInfoComp c310;
        c310.codDatoComp = QStringLiteral("C310");
        c310.valor = QStringLiteral("TEMPORAL");
        f->AgregaInfoCompLista(c310);
        // The datum typed here equals the one already in the list, code and value alike, so it is
        // refused; the second step cancels the dialog that comes back.
        Guion<TfrmDatoComp> guion({[](TfrmDatoComp* d) {
                                       QVERIFY(d->cbCodigoDato->SeleccionaCodigo(QStringLiteral("C310")));
                                       d->cbValorDato->setCurrentText(QStringLiteral("TEMPORAL"));
                                       d->accept();
                                   },
                                   [](TfrmDatoComp* d) { d->reject(); }});
        f->btnAgregarDocClick(f->btnAgregarInfo);
        QCOMPARE(guion.abiertos(), 2);
    }
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList({"ERROR|Código de ventaja ya existe.", "ERROR|Información complementaria ya existe."}));
    QCOMPARE(f->ModeloInfoComp().Count(), 1);
}

void TestItemValores::eliminaYSelecciona_data() {
    QTest::addColumn<int>("quitada");
    QTest::addColumn<QStringList>("quedan");
    QTest::addColumn<int>("seleccionada");

    // After a removal the row above the removed one is selected, or the first row when there is
    // none above: removing 0 selects 0, removing 1 selects 0 and removing 2 selects 1.
    QTest::newRow("la primera") << 0 << QStringList({"705", "861"}) << 0;
    QTest::newRow("la tercera") << 2 << QStringList({"380", "705"}) << 1;
    QTest::newRow("la del medio") << 1 << QStringList({"380", "861"}) << 0;
}

void TestItemValores::eliminaYSelecciona() {
    QFETCH(int, quitada);
    QFETCH(QStringList, quedan);
    QFETCH(int, seleccionada);
    auto f = nuevo();
    for (const QString& c : {QStringLiteral("380"), QStringLiteral("705"), QStringLiteral("861")})
        f->AgregaDocumentoLista(documento(c, QStringLiteral("R-") + c));
    // The delete handler works on the selection, so the current index need not be set here.
    seleccionaFilas(f->lvDocumentos, {quitada});
    // No: nothing goes.
    f->btnEliminarDocClick(f->btnEliminarDoc);
    QCOMPARE(f->ModeloDocumentos().Count(), 3);
    // The answer is queued before the click, because the question is asked and answered inside it.
    m_cajas->answer(QMessageBox::Yes);
    f->btnEliminarDocClick(f->btnEliminarDoc);
    QCOMPARE(textosLista(f->lvDocumentos, 0), quedan);
    QCOMPARE(filaActual(f->lvDocumentos), seleccionada);
    const QString codigo = QStringList({"380", "705", "861"}).at(quitada);
    // The description comes from the catalog, so the expected question holds whatever text the
    // code has there.
    const QString desc = m_refs->BuscaDescDocumento(codigo);
    QCOMPARE(m_cajas->shown().last().texto, QStringLiteral("¿Esta seguro(a) de eliminar documento ") + desc +
                                                QStringLiteral("(R-") + codigo + QStringLiteral(")?"));
    QCOMPARE(m_cajas->shown().last().titulo, QStringLiteral("Confirmar"));
}

void TestItemValores::eliminaVariosDocumentos() {
    auto f = nuevo();
    for (const QString& c : {QStringLiteral("380"), QStringLiteral("705"), QStringLiteral("861")})
        f->AgregaDocumentoLista(documento(c, c));
    // The rows are not adjacent on purpose: taking out row 0 moves 861 from row 2 to row 1, and a
    // removal that ignored the shift would miss it.
    seleccionaFilas(f->lvDocumentos, {0, 2});
    // Called by hand to bring the delete button in line with the selection just made in code.
    f->lvDocumentosSelectItem(f->lvDocumentos);
    QVERIFY(f->btnEliminarDoc->isEnabled());
    m_cajas->answer(QMessageBox::Yes);
    f->btnEliminarDocClick(f->mnuEliminarDoc);
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList({"Confirmar|¿Esta seguro(a) de eliminar los documentos seleccionados?"}));
    QCOMPARE(textosLista(f->lvDocumentos, 0), QStringList({"705"}));
    QCOMPARE(filaActual(f->lvDocumentos), 0);
    QVERIFY(f->pagerItemDec->tabText(f->pagerItemDec->indexOf(f->tabDocumentos)).startsWith(u"Documentos(1)"));
    QVERIFY(f->Modificado());

    // The advantages' question for several rows has its own wording.
    f->AgregaVentajaLista(ventaja(QStringLiteral("022")), QStringLiteral("TRATADO CAFTA"));
    f->AgregaVentajaLista(ventaja(QStringLiteral("024")), QStringLiteral("TRATADO MEXICO"));
    // Row 0 is the general "000" of a new item, so the two treaties just added are rows 1 and 2.
    seleccionaFilas(f->lvVentajas, {1, 2});
    m_cajas->answer(QMessageBox::Yes);
    f->btnEliminarDocClick(f->btnEliminarVentaja);
    QCOMPARE(m_cajas->shown().last().texto, QStringLiteral("Esta seguro(a) de eliminar las ventajas seleccionadas?"));
    QCOMPARE(textosLista(f->lvVentajas, 0), QStringList({"000"}));
    // With nothing selected the delete button must be switched off again.
    seleccionaFilas(f->lvVentajas, {});
    f->lvDocumentosSelectItem(f->lvVentajas);
    QVERIFY(!f->btnEliminarVentaja->isEnabled());
}

void TestItemValores::tituloConSeccionesOcultas() {
    auto f = nuevo();
    f->AgregaDocumentoLista(documento(QStringLiteral("380"), QStringLiteral("F")));
    TInfoComp info;
    info.codDatoComp = QStringLiteral("C001");
    f->AgregaInfoCompLista(info);
    f->pnlInfoComp->setVisible(true);
    f->pnlVentajas->setVisible(true);
    f->ActualizaTituloDocumentos();
    const int tab = f->pagerItemDec->indexOf(f->tabDocumentos);
    // The count in brackets appears only for a list that has rows; an empty one shows its bare
    // name, never "(0)".
    QCOMPARE(f->pagerItemDec->tabText(tab),
             QStringLiteral("Documentos(1) / Info. Complementaria(1) / Ventajas") +
                 (f->ModeloVentajas().Count() ? QStringLiteral("(%1)").arg(f->ModeloVentajas().Count()) : QString()));
    // The lists still have their rows, so it is the hidden panels alone that take their sections
    // out of the title.
    f->pnlInfoComp->hide();
    f->pnlVentajas->hide();
    f->ActualizaTituloDocumentos();
    QCOMPARE(f->pagerItemDec->tabText(tab), QStringLiteral("Documentos(1)"));
}

// What the first opening accepts must be handed to the second. The checks inside the steps end
// only the step when they fail, and the dialog is then rejected.
void TestItemValores::datosAdicionales() {
    auto f = nuevo();
    Guion<TfrmCampoValor> guion({[](TfrmCampoValor* d) {
                                     QCOMPARE(d->windowTitle(), QStringLiteral("Datos Adicionales"));
                                     QCOMPARE(d->edValues->rowCount(), 0);
                                     QVERIFY(d->AgregaCampo(QStringLiteral("LOTE")));
                                     d->edValues->item(0, 1)->setText(QStringLiteral("L-9"));
                                     d->accept();
                                 },
                                 // Opened again, it starts with what was kept.
                                 [](TfrmCampoValor* d) {
                                     // The data are kept as text, one name=value line each, ended
                                     // by CR LF.
                                     QCOMPARE(d->ObtieneValues(), QStringLiteral("LOTE=L-9\r\n"));
                                     d->reject();
                                 }});
    f->btnDatosAdicionalesClick();
    f->btnDatosAdicionalesClick();
    QCOMPARE(guion.abiertos(), 2);
    QVERIFY(f->Modificado());
}

// ---- the mandatory-field check ----

void TestItemValores::validacion_data() {
    QTest::addColumn<QString>("regla");
    QTest::addColumn<QString>("tipoItem");
    QTest::addColumn<QString>("fob");
    QTest::addColumn<QStringList>("errores");

    const QString requerido = QStringLiteral("Valor requerido o Valor en el campo no es valido.");
    // The first item type, "N", never passes a mandatory type; the row is named after the label.
    QTest::newRow("O: tipo N y FOB vacío")
        << "O"
        << "N"
        << "" << QStringList({"NORMAL|" + requerido, "Importe factura|" + requerido});
    // Zero is a value: only an empty invoice amount breaks a mandatory field.
    QTest::newRow("O: tipo D y FOB 0") << "O"
                                       << "D"
                                       << "0" << QStringList();
    // The same input that gives two errors under "O", so the empty result here is due to the rule
    // letter alone.
    QTest::newRow("F") << "F"
                       << "N"
                       << "" << QStringList();
    QTest::newRow("P") << "P"
                       << "N"
                       << "" << QStringList();
    QTest::newRow("sin reglas") << ""
                                << "N"
                                << "" << QStringList();
}

void TestItemValores::validacion() {
    QFETCH(QString, regla);
    QFETCH(QString, tipoItem);
    QFETCH(QString, fob);
    QFETCH(QStringList, errores);
    TDefItemDec item;
    // One letter drives both fields, so a row tests the type and the invoice amount under the same
    // rule.
    item.tipoItem = regla;
    item.importeFOB = regla;
    TDefDatDec reglas;
    reglas.Item = item;
    // The row without a letter passes no rules at all, which is a different case from rules with
    // empty fields.
    auto f = nuevo(QStringLiteral("I"), regla.isEmpty() ? nullptr : &reglas);
    // The codes stand in the order of the item type list, so their position here is the index to
    // select.
    f->cbTipoItem->setCurrentIndex(QStringList({"N", "D", "G"}).indexOf(tipoItem));
    f->edValorFOB->setEnabled(true);
    f->edValorFOB->setText(fob);
    // ValidaItem() returns true when there are errors, not when the item is valid.
    QCOMPARE(f->ValidaItem(), !errores.isEmpty());
    QCOMPARE(filasErrores(), errores);
}

void TestItemValores::vistaErroresSeAbandona() {
    TDefItemDec item;
    item.descripcion = QStringLiteral("O");
    item.importeFOB = QStringLiteral("O");
    TDefDatDec reglas;
    reglas.Item = item;
    auto f = nuevo(QStringLiteral("I"), &reglas);
    // 5 × 2 fills the local invoice amount with 10, so that mandatory field passes and the
    // description is the only error left. It also locks the local edit, which the checks below
    // rely on.
    f->SetFactorMonedaExt(QStringLiteral("USD"), 2);
    f->edValorFOBExt->setText(QStringLiteral("5"));
    f->edValorFOBExtChange(f->edValorFOBExt);
    // Blanks alone must count as an empty description.
    f->memoDescMercancia->setPlainText(QStringLiteral("  "));
    // Moves away from the page of the faulty field, so the check has to bring it back.
    f->pagerItemDec->setCurrentWidget(f->tabDocumentos);

    f->btnValidarClick();
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList({"ERROR|El ítem presenta errores, verifique"}));
    QCOMPARE(filasErrores(), QStringList({"Descripción|Valor requerido o Valor en el campo no es valido."}));
    QVERIFY(f->EnVistaErrores());
    QCOMPARE(f->pagerItemDec->currentWidget(), f->tabDetalle);
    // Only the faulty field and the amounts take input; the converted amount stays locked.
    QVERIFY(f->memoDescMercancia->isEnabled());
    QCOMPARE(f->memoDescMercancia->toolTip(), QStringLiteral("Valor requerido o Valor en el campo no es valido."));
    QVERIFY(!f->edIdMatriz->isEnabled());
    QVERIFY(!f->cbPaisOrigen->isEnabled());
    QVERIFY(f->edValorFOBExt->isEnabled());
    QVERIFY(!f->edValorFOB->isEnabled());

    // Leaving the view (as closing does) opens the fields again; the amount stays locked.
    f->SalVistaErrores();
    QVERIFY(!f->EnVistaErrores());
    QVERIFY(f->edIdMatriz->isEnabled());
    QVERIFY(f->cbPaisOrigen->isEnabled());
    // The lock comes from the foreign currency and not from the error view, so leaving the view
    // must not lift it.
    QVERIFY(!f->edValorFOB->isEnabled());

    // A check that passes shows nothing.
    f->btnValidarClick();
    // The second failing check has shown its own box; dropping it here leaves the list empty for
    // the check that must pass.
    m_cajas->clear();
    f->memoDescMercancia->setPlainText(QStringLiteral("CABALLOS"));
    f->btnValidarClick();
    QVERIFY(m_cajas->shown().isEmpty());
    QVERIFY(!f->EnVistaErrores());
    QVERIFY(f->edIdMatriz->isEnabled());
    // The error list goes with the dialog.
    QVERIFY(ventanaErrores());
    f.reset();
    QVERIFY(!ventanaErrores());
}

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class, for the slots to be found and the program to link.
QTEST_MAIN(TestItemValores)
#include "test_itemvalores.moc"
