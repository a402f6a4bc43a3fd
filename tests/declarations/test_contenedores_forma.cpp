// The container commands of the declaration editor on a real catalog and document database: the
// list dialog and its check, the items it appends, the container datum from the descriptions with
// its validation offer, and the inventory dialog against the loopback data service (rows, empty and
// unreadable answers, a failing service, a cancelled login, a second click and a close during a
// query, the ticked lines appended to the editor).

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "escenario_simulado.h"
#include "frm_Declaracion.h"
#include "frm_Errores.h"
#include "frm_InvContenedores.h"
#include "frm_ListaContenedores.h"
#include "frm_UsrPass.h"
#include "pluvexdec_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_datetime.h"
#include "qbx_listasdeclaracion.h"
#include "qbx_mensajes.h"

#include <QtCore/QJsonDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <memory>

// What the tests read of the editor's own state.
struct TfrmDeclaracionAcceso {
    // The set is returned by value, so a test can read the marks but cannot change those of the
    // form.
    static TSaveOptionsSet opciones(const TfrmDeclaracion& f) { return f.FSaveOptions; }
};
using Acceso = TfrmDeclaracionAcceso;
using qbxtest::Respuesta;

namespace {

const QString kValido = QStringLiteral("ABCU1234560");
const QString kOtroValido = QStringLiteral("MSCU1111113");
// It differs from kValido only in the check digit: the weighted sum 5478 is a multiple of 11,
// which calls for 0.
const QString kInvalido = QStringLiteral("ABCU1234561");
const QString kOperacion = QStringLiteral("ObtieneInventarioContenedores");
// The title and the text are joined by "|", the form in which cajasDe gives a shown box;
// inventarioFallaServicio cuts the text out again at that mark.
const QString kSinRespuesta = QStringLiteral("ERROR|Error al obtener listado, verifique usuario y contraseña QORVA");

QStringList datos(const TItemDec& item) {
    QStringList lista;
    for (const TInfoComp& i : item.InfoComp)
        lista << i.codDatoComp + u'=' + i.valor;
    return lista;
}

// Only number, type, days and FOB vary. The preprinted number and the description are derived from
// the number ("PRE-560" for kValido), so a row can be traced back to its line.
TXItemInvCont linea(const QString& numero, int tipo, int dias, double fob) {
    TXItemInvCont l;
    l.Numero = numero;
    l.NroItem = 3;
    l.Tipo = tipo;
    l.IdRegistroIn = QStringLiteral("26HN0101I000777");
    l.PreImpreso = QStringLiteral("PRE-") + numero.right(3);
    l.Ingreso = qbx::fromQDate(QDate(2026, 2, 1));
    l.Vencimiento = qbx::fromQDate(QDate(2026, 8, 1));
    l.Dias = dias;
    l.importeFOB = TDouble{fob};
    l.pesoBruto = TDouble{2000};
    l.uniComercial = QStringLiteral("15");
    l.uniEstadistica = QStringLiteral("15");
    l.descripcion = QStringLiteral("CONTENEDOR ") + numero;
    l.paisOrigen = QStringLiteral("CN");
    l.paisProcDestino = QStringLiteral("US");
    l.paisAdquisicion = QStringLiteral("CN");
    l.estadoMercancia = QStringLiteral("US");
    return l;
}

// The service's answer with these lines, as its writer gives it.
Respuesta inventario(const QList<TXItemInvCont>& lineas) {
    // The answer is written by the record's own ToJSON, so the dialog reads the same format that
    // the record produces. The dates here are fixed and do not depend on those asked for.
    TXInventarioCont r;
    r.FechaIni = qbx::fromQDate(QDate(2026, 1, 1));
    r.FechaFin = qbx::fromQDate(QDate(2026, 5, 1));
    r.Items = lineas;
    return Respuesta::Valor(r.ToJSON());
}

QList<TXItemInvCont> tresLineas() {
    // The days 12, -5 and 0 stand for past expiry, before it and the day itself. The amounts 100,
    // 200 and 300 give a different sum for each pair, so a total tells which lines were taken.
    return {linea(kValido, 0, 12, 100), linea(QStringLiteral("CHS0000000001"), 1, -5, 200),
            linea(kOtroValido, 0, 0, 300)};
}

// Answers the maker's login when it opens: OK (waiting for the login to end) or Cancel. The flag
// tells whether it opened, and showed the maker's account alone.
std::unique_ptr<QTimer> alLogIn(bool acepta, bool* abierto = nullptr, bool* soloQorva = nullptr) {
    // The caller must keep the returned timer for as long as the login may open, and the flags
    // must outlive it because the lambda holds plain pointers to them. Create it before the click
    // that opens the login.
    return qbxtest::alAbrirse<TfrmUsrPass>([=](TfrmUsrPass* d) {
        if (abierto)
            *abierto = true;
        if (soloQorva)
            *soloQorva = d->PanelDuxel->isHidden();
        if (!acepta) {
            d->btnCancelar->click();
            return;
        }
        // The login goes on after the click, so the handler waits here for its end, 20 seconds at
        // most. A QVERIFY would leave only the lambda, so a timeout is just logged and the
        // caller's own checks have to fail.
        QTest::mouseClick(d->btnAceptar, Qt::LeftButton);
        if (!QTest::qWaitFor([d] { return !d->EnLogIn(); }, 20000))
            qWarning("the login did not end");
    });
}

QStringList filas(const QTreeWidget* lista, int columna) {
    return qbxtest::columna(lista, columna);
}

} // namespace

// The databases are opened once and shared by all tests, while the script of message boxes is
// renewed for each. Tests that query the service call escenario first, since the global session
// data is shared too and is not put back afterwards.
class TestContenedoresForma : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuDeOpciones();
    void dialogoLista();
    void listaInvalidaQuedaAbierta();
    void generaItems();
    void generaItemsCancelado();
    void datoCompContenedor_data();
    void datoCompContenedor();
    void inventarioFilas();
    void inventarioSinRespuesta_data();
    void inventarioSinRespuesta();
    void inventarioFallaServicio();
    void inventarioLogInCancelado();
    void inventarioUnaConsultaALaVez();
    void inventarioAgregaItems();
    void inventarioSinMarcados();

private:
    std::unique_ptr<TfrmDeclaracion> nueva();
    // The form receives references to modules owned by this class and by the fixtures, so a form
    // must be destroyed before they are. The tests ensure it by holding the form in a local
    // variable.
    TfrmDeclaracion::TModulos modulos() { return {qbxtest::globalesDePrueba(), *m_ref, *m_base->dat, *m_base->dec}; }
    // Tests that need a query skip themselves when no loopback address is configured; the others
    // run without it.
    bool hayServicio() const { return !qbxtest::DireccionServicioSimulado().isEmpty(); }
    // A scenario of the loopback service, with the session the login confirms.
    std::unique_ptr<qbxtest::EscenarioSimulado> escenario();
    // Runs "Actualizar" with the login answered OK and waits for the query to end.
    void actualiza(TfrmInvContenedores& d);

    // Members are destroyed in reverse order of declaration, so m_ref goes before the m_catalogo
    // that opened it. Keep that order.
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_ref;
    std::unique_ptr<qbx::MessageScript> m_cajas;
};

void TestContenedoresForma::initTestCase() {
    // This comes first so that the fixtures opened below already find the private folder in place.
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>(QStringLiteral("contenedores.fdb"));
    // An empty error text means the database was made; comparing it, rather than testing a flag,
    // prints the reason when it was not.
    QCOMPARE(m_base->error, QString());
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString archivo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_ref = m_catalogo->open(archivo);
    QVERIFY(m_ref);
    // The globals live through all the tests, and many of these run an event loop in which this
    // timer could fire between two checks.
    qbxtest::globalesDePrueba().Timer1->stop();
}

void TestContenedoresForma::init() {
    // A fresh script drops the answers left unused and the boxes already shown. The "no" row of
    // datoCompContenedor, for example, queues two answers and uses one.
    m_cajas = std::make_unique<qbx::MessageScript>();
}

void TestContenedoresForma::cleanup() {
    m_cajas.reset();
}

std::unique_ptr<TfrmDeclaracion> TestContenedoresForma::nueva() {
    auto f = std::make_unique<TfrmDeclaracion>(nullptr, modulos(), QStringLiteral("I"), QStringLiteral("4000"));
    f->show();
    return f;
}

// Points the shared globals at the loopback service and sets known users, passwords and token. The
// caller keeps the returned object alive while it queries and reads the recorded requests from it.
std::unique_ptr<qbxtest::EscenarioSimulado> TestContenedoresForma::escenario() {
    auto e = std::make_unique<qbxtest::EscenarioSimulado>();
    TdmGlobales& g = qbxtest::globalesDePrueba();
    g.setServidoresQORVA({e->Base()});
    g.setServerUri(e->Base());
    // inventarioFilas looks for this number in the body of the request, so change both together.
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.UserId = 512;
    g.PassDuxel = QStringLiteral("d");
    g.setvToken(QStringLiteral("T0"));
    return e;
}

void TestContenedoresForma::actualiza(TfrmInvContenedores& d) {
    // The watch has to exist before the click, because the login opens inside the click's handler.
    const auto login = alLogIn(true);
    d.btnActualziar->click();
    // The query ends through the event loop, which this macro keeps running. On a timeout it
    // leaves only this helper, and the calling test goes on to its own checks.
    QTRY_VERIFY_WITH_TIMEOUT(!d.EnConsulta(), 20000);
}

// The three entries sit in the item menu's "Opciones", each bound to its command.
void TestContenedoresForma::menuDeOpciones() {
    auto f = nueva();
    QVERIFY(f->GenerarItemsContenedor1 && f->InventarioContenedor1 && f->GenerarDatoCompContenedor1);
    const QList<QAction*> acciones = f->mnuOpciones->actions();
    for (QAction* a : {f->GenerarItemsContenedor1, f->InventarioContenedor1, f->GenerarDatoCompContenedor1})
        QVERIFY(acciones.contains(a));
    QCOMPARE(f->GenerarItemsContenedor1->text(), QStringLiteral("Generar ítems contenedor/chasis"));
    QCOMPARE(f->InventarioContenedor1->text(), QStringLiteral("Inventario Contenedor/Chasis"));
    QCOMPARE(f->GenerarDatoCompContenedor1->text(), QStringLiteral("Generar Dato Complementario Nro. Contenedor"));
    QCOMPARE(f->GenerarItemsContenedor1->objectName(), QStringLiteral("GenerarItemsContenedor1"));

    // Triggering the entry opens the list dialog.
    bool abierto = false;
    // Set before trigger(), since the dialog opens and closes within that call; the flag is
    // checked as soon as it returns.
    const auto watch = qbxtest::alAbrirse<TfrmListaContenedores>([&](TfrmListaContenedores*) { abierto = true; });
    f->GenerarItemsContenedor1->trigger();
    QVERIFY(abierto);
}

// Start values, "Aceptar" only with a non-blank list, the type choice rewriting description and
// heading, and the first focus on the weight.
void TestContenedoresForma::dialogoLista() {
    TfrmListaContenedores d(nullptr);
    d.show();
    // Keyboard focus is settled only once the window is exposed, and the focusWidget check below
    // relies on it.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.windowTitle(), QStringLiteral("Digite lista de contenedores"));
    QCOMPARE(d.edDescripcion->text(), QStringLiteral("CONTENEDOR"));
    QCOMPARE(d.edPosArancel->text(), QStringLiteral("8609.00.00.00.00"));
    QCOMPARE(d.cbTipo->currentText(), QStringLiteral("CONTENEDOR"));
    QVERIFY(!d.chkIncContChasis->isChecked());
    QCOMPARE(d.edPeso->Value(), 0.0);
    QCOMPARE(QApplication::focusWidget(), d.edPeso);
    QVERIFY(!d.btnAceptar->isEnabled());
    d.memContenedores->setPlainText(QStringLiteral("  \n\t\n "));
    QVERIFY(!d.btnAceptar->isEnabled());
    // A single "X" is enough to enable the button: it reacts to non-blank text only, and the
    // numbers are checked when the dialog is accepted.
    d.memContenedores->setPlainText(QStringLiteral("\n X \n"));
    QVERIFY(d.btnAceptar->isEnabled());
    d.memContenedores->clear();
    QVERIFY(!d.btnAceptar->isEnabled());

    d.cbTipo->setCurrentIndex(1);
    QCOMPARE(d.edDescripcion->text(), QStringLiteral("CHASIS"));
    QCOMPARE(d.edPosArancel->text(), QStringLiteral("8716.39.00.00"));
    // Going to chassis and back does not restore the first heading. The dialog starts with
    // 8609.00.00.00.00, while choosing the type writes 8609.00.00.00, one group shorter.
    d.cbTipo->setCurrentIndex(0);
    QCOMPARE(d.edDescripcion->text(), QStringLiteral("CONTENEDOR"));
    QCOMPARE(d.edPosArancel->text(), QStringLiteral("8609.00.00.00"));

    // Escape cancels.
    QTest::keyClick(&d, Qt::Key_Escape);
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

// No to the question leaves the dialog as it was; an invalid number shows the error list and keeps
// the dialog open; once mended it closes with OK.
void TestContenedoresForma::listaInvalidaQuedaAbierta() {
    TfrmListaContenedores d(nullptr);
    d.show();
    d.memContenedores->setPlainText(kValido + QStringLiteral("\n") + kInvalido);
    // Answers are queued before the click because the box is asked and answered inside it.
    m_cajas->answer(QMessageBox::No);
    d.btnAceptar->click();
    QVERIFY(d.isVisible());
    // The question comes before the check of the numbers: after a No, one box has been shown and
    // the invalid number has not been reported.
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{QStringLiteral("Confirmar|¿Está seguro(a) de generar ítems?")});

    QStringList errores;
    {
        // The rows are copied while the error window is open, as the window belongs to the call
        // and may be gone when click() returns.
        const auto watch = qbxtest::alAbrirse<TfrmErrores>([&](TfrmErrores* e) { errores = qbxtest::filasDeLista(e); });
        m_cajas->answer(QMessageBox::Yes);
        d.btnAceptar->click();
    }
    QCOMPARE(errores.size(), 1);
    // The row may hold more than the message, so only its presence is tested. One row in all means
    // that the valid number was not reported.
    QVERIFY2(errores.first().contains(QStringLiteral("Número de contenedor <%1> invalido.").arg(kInvalido)),
             qPrintable(errores.first()));
    QVERIFY(d.isVisible());

    d.memContenedores->setPlainText(kValido + QStringLiteral("\n") + kOtroValido);
    m_cajas->answer(QMessageBox::Yes);
    d.btnAceptar->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The accepted dialog still gives its items after closing, which is when its caller asks for
    // them.
    QCOMPARE(d.ObtieneDatDec().Items.size(), 2);
}

// The generated items go after the existing ones with the header's countries, the first new row is
// selected, totals and tab caption follow, and the declaration turns unsaved.
void TestContenedoresForma::generaItems() {
    auto f = nueva();
    f->cbPaisOrigen->Llena({{"CN", "CHINA"}});
    // Index 1 selects the country just loaded; the codes checked on the items below come from this
    // choice and the next.
    f->cbPaisOrigen->setCurrentIndex(1);
    f->cbPaisDestino->Llena({{"US", "ESTADOS UNIDOS"}});
    f->cbPaisDestino->setCurrentIndex(1);
    TItemDec previo;
    previo.Setdescripcion(QStringLiteral("ITEM PREVIO"));
    previo.SetpesoBruto(TDouble{10});
    // The position -1 appends the item instead of inserting it.
    f->AgregaItemDec(previo, -1);
    f->ActualizaDatosItems();
    // Marked as saved only after the preparation, so that the unsaved state found at the end can
    // come from the command alone.
    f->SetSaved(true);

    // The handler plays the user while the command below is still waiting on the dialog. The same
    // number goes in twice with a blank line between, which must give two items.
    const auto watch = qbxtest::alAbrirse<TfrmListaContenedores>([&](TfrmListaContenedores* d) {
        d->edPeso->setValue(1500);
        d->chkIncContChasis->setChecked(true);
        d->memContenedores->setPlainText(kValido + QStringLiteral("\n\n") + kValido);
        m_cajas->answer(QMessageBox::Yes);
        d->btnAceptar->click();
    });
    f->GenerarItemsdecontenedores1Click();

    const QList<TItemDec>& items = f->ModeloItems().Registros();
    QCOMPARE(items.size(), 3);
    // Row 0 is the earlier item. The new ones continue its numbering with 2 and 3 instead of
    // starting again at 1.
    for (int i = 1; i < 3; ++i) {
        const TItemDec& it = items.at(i);
        QCOMPARE(it.nroItem, i + 1);
        QCOMPARE(it.descripcion, QStringLiteral("CONTENEDOR ") + kValido);
        QCOMPARE(datos(it), QStringList{QStringLiteral("C175=") + kValido});
        // The header's origin fills both the country of origin and that of acquisition, and its
        // destination fills paisProcDestino.
        QCOMPARE(it.paisOrigen, QStringLiteral("CN"));
        QCOMPARE(it.paisProcDestino, QStringLiteral("US"));
        QCOMPARE(it.paisAdquisicion, QStringLiteral("CN"));
        QCOMPARE(it.posArancelaria, QStringLiteral("8609.00.00.00.00"));
    }
    QCOMPARE(items.first().descripcion, QStringLiteral("ITEM PREVIO"));
    // Only the first of the two new rows is selected, and the earlier item is not.
    QCOMPARE(f->FilasSeleccionadas(f->lvItems), QList<int>{1});
    QCOMPARE(f->PagerDeclaracion->tabText(f->PagerDeclaracion->indexOf(f->tabItems)),
             qbx::declaraciones::TituloTabItems(3));
    // The total is the 10 of the earlier item plus 1500 for each of the two new ones: 10 + 2 ×
    // 1500 = 3010.
    QCOMPARE(f->lblDescPesoBultos->text(), QStringLiteral("3,010.00"));
    QVERIFY(!f->Saved());
    QVERIFY(Acceso::opciones(*f).contains(TSaveOptions::DATDECL));
    // Checks that the list repaints normally afterwards; if updates stayed disabled, it would show
    // old contents while the model was right.
    QVERIFY(f->lvItems->updatesEnabled());
}

void TestContenedoresForma::generaItemsCancelado() {
    auto f = nueva();
    f->SetSaved(true);
    const auto watch = qbxtest::alAbrirse<TfrmListaContenedores>([](TfrmListaContenedores* d) {
        // The list is valid on purpose, so that cancelling is the only reason why nothing is
        // added.
        d->memContenedores->setPlainText(kValido);
        d->btnCancelar->click();
    });
    f->GenerarItemsdecontenedores1Click();
    QCOMPARE(f->ModeloItems().Count(), 0);
    QVERIFY(f->Saved());
    QVERIFY(!Acceso::opciones(*f).contains(TSaveOptions::DATDECL));
}

// A row: the descriptions of the items, the answers to the two questions; then the data of each
// item ("|" between items), the boxes, whether the validation ran and whether the declaration
// turned unsaved.
void TestContenedoresForma::datoCompContenedor_data() {
    QTest::addColumn<QStringList>("descripciones");
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<bool>("valida");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<int>("cajas");
    QTest::addColumn<bool>("validada");
    QTest::addColumn<bool>("sinGuardar");
    // One description with a number, one blank and one without a number. Joined by "|", they give
    // "C175=ABCU1234560||C175=XXXX", where the empty middle part is the blank item left alone.
    const QStringList descripciones{QStringLiteral("CONT. ABCU1234560/20"), QStringLiteral(" "),
                                    QStringLiteral("CARGA GENERAL")};
    QTest::newRow("si y validar") << descripciones << true << true << "C175=ABCU1234560||C175=XXXX" << 2 << true
                                  << true;
    QTest::newRow("si sin validar") << descripciones << true << false << "C175=ABCU1234560||C175=XXXX" << 2 << false
                                    << true;
    // Three items without data give two bars and nothing else. After a No to the first question
    // the second is not asked, so its queued answer stays unused.
    QTest::newRow("no") << descripciones << false << false << "||" << 1 << false << false;
    // The user agrees to both questions, yet no item has a description to search. Nothing changes,
    // so the second question is not asked, no validation runs and the declaration stays saved.
    QTest::newRow("sin descripciones: nada que validar")
        << QStringList{QString(), QStringLiteral("  ")} << true << true << "|" << 1 << false << false;
}

void TestContenedoresForma::datoCompContenedor() {
    QFETCH(QStringList, descripciones);
    QFETCH(bool, confirma);
    QFETCH(bool, valida);
    auto f = nueva();
    for (const QString& d : descripciones) {
        TItemDec it;
        it.Setdescripcion(d);
        f->AgregaItemDec(it, -1);
    }
    f->SetSaved(true);
    // The answers are used in the order queued: first the confirmation, then the offer to
    // validate.
    m_cajas->answer(confirma ? QMessageBox::Yes : QMessageBox::No);
    m_cajas->answer(valida ? QMessageBox::Yes : QMessageBox::No);
    bool validada = false;
    // The validation is recognised by the opening of the error window, so the items must be such
    // that it does open when validation runs.
    const auto watch = qbxtest::alAbrirse<TfrmErrores>([&](TfrmErrores*) { validada = true; });
    f->GenerarInfoAdicionalNroContenedor1Click();

    QStringList resultado;
    for (const TItemDec& it : f->ModeloItems().Registros())
        resultado << datos(it).join(u',');
    QTEST(resultado.join(u'|'), "resultado");
    const QList<qbx::MensajeMostrado> cajas = m_cajas->shown();
    QTEST(int(cajas.size()), "cajas");
    QCOMPARE(cajas.first().titulo, QStringLiteral("Confirmar"));
    QCOMPARE(cajas.first().texto,
             QStringLiteral("¿Está seguro(a) de agregar/modificar dato complementario de número de contendor?(La "
                            "generación se realiza buscando el número en la descripción del ítem.)"));
    // Only the rows that changed something get this far; the "cajas" column has already checked
    // how many boxes there were.
    if (cajas.size() > 1) {
        QCOMPARE(cajas.at(1).titulo, QStringLiteral("Información"));
        QCOMPARE(cajas.at(1).texto, QStringLiteral("Se agregaron/modificaron números de contendor. ¿Desea validar el "
                                                   "resultado de la operación?"));
        QCOMPARE(cajas.at(1).icono, QMessageBox::Information);
    }
    QTEST(validada, "validada");
    QTEST(!f->Saved(), "sinGuardar");
    // The same column serves both checks: the saved state and the mark that tells which part to
    // write must change together.
    QTEST(Acceso::opciones(*f).contains(TSaveOptions::DATDECL), "sinGuardar");
}

// The answer's lines as rows: texts, check boxes, bold rows past expiry, the count; the quick view
// of one selected line; "Marcar todos" inverting every tick; "Guardar" taking the ticked lines in
// list order.
void TestContenedoresForma::inventarioFilas() {
    if (!hayServicio())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    auto e = escenario();
    e->Guion(kOperacion, {inventario(tresLineas())});
    TfrmInvContenedores d(nullptr, qbxtest::globalesDePrueba(), *m_ref);
    d.show();
    // The default period ends today and starts four calendar months earlier.
    QCOMPARE(d.dtpFFin->date(), QDate::currentDate());
    QCOMPARE(d.dtpFInicio->date(), QDate::currentDate().addMonths(-4));
    QCOMPARE(d.lblDesCantTotal->text(), QStringLiteral("0"));
    QVERIFY(d.scActivityIndicator1->isHidden());
    // Fixed dates replace the defaults, so the request body can be searched for exact text.
    d.dtpFInicio->setDate(QDate(2026, 1, 5));
    d.dtpFFin->setDate(QDate(2026, 5, 6));

    bool soloQorva = false;
    {
        const auto login = alLogIn(true, nullptr, &soloQorva);
        d.btnActualziar->click();
        QTRY_VERIFY_WITH_TIMEOUT(!d.EnConsulta(), 20000);
    }
    QVERIFY(soloQorva);
    QVERIFY(d.scActivityIndicator1->isHidden());
    QVERIFY(d.btnActualziar->isEnabled());
    // A successful query shows no message box.
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList());

    const QList<QJsonObject> pedidos = e->Peticiones(kOperacion);
    QCOMPARE(pedidos.size(), 1);
    const QString cuerpo = pedidos.first().value(QStringLiteral("cuerpo")).toString();
    // The body is searched for pieces of text instead of being compared whole, so other fields or
    // their order do not matter here.
    QVERIFY2(cuerpo.contains(QStringLiteral("2026-01-05")) && cuerpo.contains(QStringLiteral("2026-05-06")),
             qPrintable(cuerpo));
    QVERIFY2(cuerpo.contains(QStringLiteral("10077")), qPrintable(cuerpo));

    QCOMPARE(d.lvItems->topLevelItemCount(), 3);
    QCOMPARE(filas(d.lvItems, 0), QStringList({"CONTENEDOR", "CHASIS", "CONTENEDOR"}));
    QCOMPARE(filas(d.lvItems, 1), QStringList({kValido, "CHS0000000001", kOtroValido}));
    QCOMPARE(filas(d.lvItems, 6), QStringList({"01/02/2026", "01/02/2026", "01/02/2026"}));
    // The days lose their sign, so -5 appears as 5, and the text no longer tells expired lines
    // from the others. The bold type checked below does.
    QCOMPARE(filas(d.lvItems, 8), QStringList({"12", "5", "0"}));
    QCOMPARE(d.lblDesCantTotal->text(), QStringLiteral("3"));
    QList<bool> negritas;
    for (int i = 0; i < 3; ++i) {
        negritas << d.lvItems->topLevelItem(i)->font(1).bold();
        QCOMPARE(d.lvItems->topLevelItem(i)->checkState(0), Qt::Unchecked);
    }
    // Only the 12 days past expiry give bold type; neither -5 nor 0 does, so a line on its expiry
    // day does not count as expired.
    QCOMPARE(negritas, QList<bool>({true, false, false}));
    // The first row has the shaded colour from the globals and the second the plain base colour of
    // the palette.
    QCOMPARE(d.lvItems->topLevelItem(1)->background(0).color(), d.palette().base().color());
    QCOMPARE(d.lvItems->topLevelItem(0)->background(0).color(),
             qbxtest::globalesDePrueba().DifuminaColorBackGroundItem());

    // The quick view: one line while expanded; several selected rows empty it.
    d.btnExpandeVistaRapida->setChecked(true);
    // Making the row current also selects it, and the quick view follows the selection.
    d.lvItems->setCurrentItem(d.lvItems->topLevelItem(1));
    QAbstractItemModel* vista = d.lvVistaRapida->model();
    QVERIFY(vista->rowCount() > 0);
    QStringList campos;
    for (int i = 0; i < vista->rowCount(); ++i)
        campos << vista->index(i, 0).data().toString() + u'=' + vista->index(i, 1).data().toString();
    QVERIFY2(campos.contains(QStringLiteral("Descripción=CONTENEDOR CHS0000000001")), qPrintable(campos.join(u';')));
    // This adds to the selection instead of replacing it; with two rows selected there is no
    // single line to show.
    d.lvItems->topLevelItem(2)->setSelected(true);
    QCOMPARE(vista->rowCount(), 0);

    // Nothing is ticked yet, so inverting ticks all three lines. Unticking row 1 afterwards leaves
    // the first and the third for "Guardar".
    d.btnSelTitulos->click();
    d.lvItems->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    m_cajas->answer(QMessageBox::Yes);
    d.btnAgregarItems->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList{QStringLiteral("Confirmar|¿Está seguro(a) de agregar items seleccionados?")});
    // The dialog hands over the lines themselves, without turning them into items; the editor's
    // command does that.
    QCOMPARE(d.Items().size(), 2);
    QCOMPARE(d.Items().at(0).Numero, kValido);
    QCOMPARE(d.Items().at(1).Numero, kOtroValido);
}

// A row: the service's first answer. It shows the message in "ERROR" and leaves the list empty; the
// dialog stays usable and a later "Actualizar" fills it.
void TestContenedoresForma::inventarioSinRespuesta_data() {
    QTest::addColumn<QString>("respuesta");
    QTest::newRow("vacia") << QString();
    QTest::newRow("ilegible") << QStringLiteral("Usuario no autorizado");
}

void TestContenedoresForma::inventarioSinRespuesta() {
    if (!hayServicio())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    QFETCH(QString, respuesta);
    auto e = escenario();
    // One scripted answer for each of the three queries below: three rows, then the answer without
    // data, then a single row. The good one comes first so that there are rows to be cleared.
    e->Guion(kOperacion,
             {inventario(tresLineas()), Respuesta::Valor(respuesta), inventario({linea(kValido, 0, 1, 5)})});
    TfrmInvContenedores d(nullptr, qbxtest::globalesDePrueba(), *m_ref);
    d.show();
    actualiza(d);
    QCOMPARE(d.lvItems->topLevelItemCount(), 3);
    actualiza(d);
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{kSinRespuesta});
    // The old rows must go, or the user could tick lines that do not belong to the last query.
    QCOMPARE(d.lvItems->topLevelItemCount(), 0);
    QCOMPARE(d.lblDesCantTotal->text(), QStringLiteral("0"));
    QVERIFY(d.btnActualziar->isEnabled());
    actualiza(d);
    QCOMPARE(d.lvItems->topLevelItemCount(), 1);
    QCOMPARE(d.lblDesCantTotal->text(), QStringLiteral("1"));
}

// A failing call shows its own message in "ERROR"; the rows already shown stay.
void TestContenedoresForma::inventarioFallaServicio() {
    if (!hayServicio())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    auto e = escenario();
    // The first query fills the list and the second fails with status 500, so the rows to be kept
    // are there when the failure comes.
    e->Guion(kOperacion, {inventario(tresLineas()), Respuesta::Estado(500, QStringLiteral("Fallo interno"))});
    TfrmInvContenedores d(nullptr, qbxtest::globalesDePrueba(), *m_ref);
    d.show();
    actualiza(d);
    actualiza(d);
    const QList<qbx::MensajeMostrado> cajas = m_cajas->shown();
    QCOMPARE(cajas.size(), 1);
    QCOMPARE(cajas.first().titulo, QStringLiteral("ERROR"));
    QVERIFY(!cajas.first().texto.isEmpty());
    // The part after "|" is the text shown for an unreadable answer. A failed call has to show
    // something else, so that the two cases can be told apart.
    QVERIFY(cajas.first().texto != kSinRespuesta.section(u'|', 1));
    QCOMPARE(d.lvItems->topLevelItemCount(), 3);
    QVERIFY(d.btnActualziar->isEnabled());
    QVERIFY(d.scActivityIndicator1->isHidden());
}

void TestContenedoresForma::inventarioLogInCancelado() {
    if (!hayServicio())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    auto e = escenario();
    TfrmInvContenedores d(nullptr, qbxtest::globalesDePrueba(), *m_ref);
    d.show();
    bool abierto = false;
    {
        // No answer is scripted for the operation, since with the login cancelled no request
        // should leave the dialog.
        const auto login = alLogIn(false, &abierto);
        d.btnActualziar->click();
    }
    QVERIFY(abierto);
    // No waiting is needed here: after the cancelled login no query has begun, and the dialog is
    // idle as soon as click() returns.
    QVERIFY(!d.EnConsulta());
    QVERIFY(d.scActivityIndicator1->isHidden());
    QVERIFY(e->Peticiones(kOperacion).isEmpty());
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList());
}

// While a query runs: the indicator shows, "Actualizar" is off, a second "Actualizar" neither asks
// for the login nor queries, and no way of closing closes the dialog. Afterwards it closes.
void TestContenedoresForma::inventarioUnaConsultaALaVez() {
    if (!hayServicio())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    auto e = escenario();
    // The delay of 1500 ms keeps the query open during the checks that follow; on a much shorter
    // one it could end before the attempts to close.
    e->Guion(kOperacion, {inventario(tresLineas()).Retraso(1500)});
    TfrmInvContenedores d(nullptr, qbxtest::globalesDePrueba(), *m_ref);
    d.show();
    {
        // The watch lives only in this block, so it is gone before the second one, which must
        // notice any new login by itself.
        const auto login = alLogIn(true);
        d.btnActualziar->click();
    }
    QVERIFY(d.EnConsulta());
    QVERIFY(d.scActivityIndicator1->isVisible());
    QVERIFY(!d.btnActualziar->isEnabled());

    bool otraVez = false;
    {
        const auto login = alLogIn(false, &otraVez);
        // The handler is called directly because click() does nothing on a disabled button; this
        // tests the guard inside the handler as well.
        d.btnActualziarClick();
    }
    QVERIFY(!otraVez);
    // close() returns false when the dialog refuses it. The calls after it try the other ways out:
    // reject, the button, Escape and done.
    QVERIFY(!d.close());
    d.reject();
    d.btnCerrar->click();
    QTest::keyClick(&d, Qt::Key_Escape);
    d.done(QDialog::Accepted);
    QVERIFY(d.isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(!d.EnConsulta(), 20000);
    // The count shows that the second call sent nothing, and the three rows show that the attempts
    // to close did not disturb the running query.
    QCOMPARE(e->Peticiones(kOperacion).size(), 1);
    QCOMPARE(d.lvItems->topLevelItemCount(), 3);
    QVERIFY(d.close());
    QVERIFY(!d.isVisible());
}

// Through the editor's command: the ticked lines become items after the existing ones, with the
// totals, the tab caption and the save marks.
void TestContenedoresForma::inventarioAgregaItems() {
    if (!hayServicio())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    auto e = escenario();
    e->Guion(kOperacion, {inventario(tresLineas())});
    auto f = nueva();
    TItemDec previo;
    previo.Setdescripcion(QStringLiteral("ITEM PREVIO"));
    f->AgregaItemDec(previo, -1);
    f->SetSaved(true);
    // The handler runs while the command is inside its dialog, so the whole query, login included,
    // happens in an event loop nested in that call.
    const auto watch = qbxtest::alAbrirse<TfrmInvContenedores>([&](TfrmInvContenedores* d) {
        actualiza(*d);
        d->lvItems->topLevelItem(1)->setCheckState(0, Qt::Checked);
        d->lvItems->topLevelItem(2)->setCheckState(0, Qt::Checked);
        m_cajas->answer(QMessageBox::Yes);
        d->btnAgregarItems->click();
    });
    f->InventarioContenedorChasis1Click();

    const QList<TItemDec>& items = f->ModeloItems().Registros();
    QCOMPARE(items.size(), 3);
    // The item takes the next number of the declaration, not the 3 that the inventory line carries
    // in NroItem.
    QCOMPARE(items.at(1).nroItem, 2);
    QCOMPARE(items.at(1).posArancelaria, QStringLiteral("8716.39.00.00"));
    QCOMPARE(datos(items.at(1)), QStringList{QStringLiteral("C155=CHS0000000001")});
    QCOMPARE(items.at(2).posArancelaria, QStringLiteral("8609.00.00.00"));
    QCOMPARE(datos(items.at(2)), QStringList{QStringLiteral("C175=") + kOtroValido});
    QCOMPARE(items.at(2).decACancelar, QStringLiteral("26HN0101I000777"));
    // The ticked lines add 200 and 300, and the earlier item has no FOB. The label has more text
    // after the amount, so only the part before the first blank is compared.
    QCOMPARE(f->lblDescTotalFob->text().section(u' ', 0, 0), QStringLiteral("500.00"));
    QCOMPARE(f->PagerDeclaracion->tabText(f->PagerDeclaracion->indexOf(f->tabItems)),
             qbx::declaraciones::TituloTabItems(3));
    QVERIFY(!f->Saved());
    QVERIFY(Acceso::opciones(*f).contains(TSaveOptions::DATDECL));
}

// "Guardar" with nothing ticked adds no item, yet the totals are recomputed and the declaration
// turns unsaved; "Cerrar" changes nothing.
void TestContenedoresForma::inventarioSinMarcados() {
    // No service is needed, as neither part of this test queries; it runs even where the others
    // are skipped.
    auto f = nueva();
    TItemDec previo;
    // The label is not refreshed before the commands run, so finding 42.00 in it at the end shows
    // that the totals were computed again.
    previo.SetimporteFOB(TDouble{42});
    f->AgregaItemDec(previo, -1);
    f->SetSaved(true);
    {
        const auto watch =
            qbxtest::alAbrirse<TfrmInvContenedores>([](TfrmInvContenedores* d) { d->btnCerrar->click(); });
        // The dialog is closed first, while the declaration is still marked as saved; run after
        // the other part, the check would find it unsaved already.
        f->InventarioContenedorChasis1Click();
    }
    QVERIFY(f->Saved());
    QVERIFY(!Acceso::opciones(*f).contains(TSaveOptions::DATDECL));
    {
        const auto watch = qbxtest::alAbrirse<TfrmInvContenedores>([&](TfrmInvContenedores* d) {
            m_cajas->answer(QMessageBox::Yes);
            d->btnAgregarItems->click();
        });
        f->InventarioContenedorChasis1Click();
    }
    QCOMPARE(f->ModeloItems().Count(), 1);
    QCOMPARE(f->lblDescTotalFob->text().section(u' ', 0, 0), QStringLiteral("42.00"));
    QVERIFY(!f->Saved());
    QVERIFY(Acceso::opciones(*f).contains(TSaveOptions::DATDECL));
}

// These tests create windows, so they need the main that builds a full QApplication, unlike tests
// of plain data.
QTEST_MAIN(TestContenedoresForma)
#include "test_contenedores_forma.moc"
