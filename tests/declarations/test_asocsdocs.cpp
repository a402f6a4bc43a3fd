// The rectification requests of a registered declaration, headless on a real catalog and document
// database: the store's request rows the window lists (only kinds 12-14 of the key, newest first),
// each state's cells, colours and commands, adding a request through the kind chooser and the
// editor, reopening, deleting, accepting and denying by hand, and the cancellation at the customs
// system with its reason loop, through the scripted runner and through the loopback data service;
// and the factory opening the window.

#include "dialogos_prueba.h"

#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "ejecutor_guionado.h"
#include "escenario_simulado.h"
#include "frm_AsocsDocs.h"
#include "frm_Declaracion.h"
#include "frm_Errores.h"
#include "frm_EzInput.h"
#include "frm_TipoRectificacion.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"
#include "qbx_dates.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_mensajes.h"
#include "qbx_solicitudesrect.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

using qbx::declaraciones::TSolicitudRect;
using qbxtest::EjecutorGuionado;

namespace {

// Answers each modal dialog of type T as it opens with the next step (closing it when the step
// left it open); once the steps are used up the watch stops.
template <class T> std::unique_ptr<QTimer> alAbrirseCadaVez(QList<std::function<void(T*)>> pasos) {
    // The window's click handlers block in the dialog's own event loop, and the timer keeps firing
    // inside that loop; this is how a test acts on a dialog opened by the very call it is waiting
    // for. The watch must be started before the click, and the caller must keep the returned
    // pointer, since destroying it ends the watch.
    auto reloj = std::make_unique<QTimer>();
    reloj->setInterval(10);
    QTimer* r = reloj.get();
    auto restantes = std::make_shared<QList<std::function<void(T*)>>>(std::move(pasos));
    QObject::connect(r, &QTimer::timeout, [r, restantes] {
        // Another kind of modal dialog gives a null cast and is left alone until a later tick, so
        // several watches for different dialogs can run side by side.
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || restantes->isEmpty())
            return;
        // The step is taken off the list, and the timer stopped after the last one, before the
        // step runs. A step that spins the event loop again therefore cannot be started twice.
        const std::function<void(T*)> paso = restantes->takeFirst();
        if (restantes->isEmpty())
            r->stop();
        paso(d);
        // A dialog left open would keep the code under test waiting for good, so it is rejected
        // here. This also lets the next tick meet a new dialog rather than the one already
        // answered.
        if (d->isVisible())
            d->done(QDialog::Rejected);
    });
    reloj->start();
    return reloj;
}

// A reason typed into the memo dialog, then OK; a null text: Cancel.
std::function<void(TfrmEZInputMemo*)> motivo(const char* texto) {
    // The lambda keeps the pointer and not a copy of the text, so the argument has to outlive the
    // step; the tests pass literals. Null and blank differ: null cancels the dialog, while a blank
    // text is accepted and left for the window to refuse.
    return [texto](TfrmEZInputMemo* d) {
        if (!texto) {
            d->reject();
            return;
        }
        d->memValue->setPlainText(QString::fromUtf8(texto));
        d->accept();
    };
}

// The customs system's answer to a cancellation.
TRespuestaDec anulada(const QString& registro, const QString& id) {
    // The cancellation part is what makes this answer count as a success: anularSinExito also
    // sends an answer without it, and the request then stays as it was.
    TRespuestaDec r;
    r.fechaHoraTrn = QStringLiteral("2026-12-18 11:00:00");
    r.nroTransaccion = QStringLiteral("901");
    TAnulSolrResp a;
    a.Setdeclaracion(registro);
    a.Setsolicitud(id);
    r.AnulSolrResp = a;
    return r;
}

TMensajeError mensaje(const QString& codigo, const QString& texto) {
    TMensajeError m;
    m.codError = codigo;
    m.descripcion = texto;
    return m;
}

// One stored declaration and the requests made for it.
struct Clave {
    // Year and number together identify the declaration. Both stay 0 when guardaDeclaracion could
    // not store it.
    int anio = 0;
    int nro = 0;
    QString registro;
};

} // namespace

// The databases are made once and shared by all the tests, while the runner and the message script
// are new for each. Nothing is wiped in between, so a test works on declarations it stores itself
// and looks up rows by their key.
class TestAsocsDocs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void movimientos();
    void listaVacia();
    void estados_data();
    void estados();
    void colores();

    void agregar_data();
    void agregar();
    void agregarNoGuarda();
    void agregarYPresentar();
    void reabrePendiente_data();
    void reabrePendiente();
    void consultaResuelta();

    void eliminar();
    void aceptar_data();
    void aceptar();
    void denegar();
    void anular();
    void anularSinExito_data();
    void anularSinExito();
    void anularContraElServicio();

    void fabrica();

private:
    TfrmAsocsDocs::TModulos modulos();
    Clave guardaDeclaracion();
    // The request of that kind saved as the pending copy, its header comment changed.
    void pendiente(const Clave& c, int tipo, const QString& motivo = QStringLiteral("corrige peso"));
    // ... then taken by the customs system under the id: waiting for the authority.
    void presentada(const Clave& c, int tipo, const QString& id);
    // A request row alone, with its creation time as SQL text.
    void fila(const Clave& c, int tipo, const QString& estado, const QString& id, const QString& alta);
    // The caller owns the window, which has no parent. It must go before the test ends, because it
    // works on the runner that init replaces for the next test.
    std::unique_ptr<TfrmAsocsDocs> ventana(const Clave& c);
    QString estadoGuardado(const Clave& c, int tipo, const QString& id);
    QString comentario(const Clave& c, const QString& id);
    void selecciona(TfrmAsocsDocs& v, int fila);

    // Members are destroyed in reverse order, so the open catalog in m_refs goes before the
    // fixture that created it.
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<qbx::MessageScript> m_cajas;
    std::unique_ptr<EjecutorGuionado> m_ejecutor;
    // Never reset between tests, so the registration numbers stay different throughout the run.
    int m_siguiente = 0;
};

TfrmAsocsDocs::TModulos TestAsocsDocs::modulos() {
    // The fixtures are dereferenced here, so initTestCase must have succeeded. The runner is a
    // plain pointer to the current test's object; modules built in one test are not valid in the
    // next.
    TfrmAsocsDocs::TModulos m{qbxtest::globalesDePrueba(), *m_refs, *m_base->dat, *m_base->dec};
    m.Ejecutor = m_ejecutor.get();
    return m;
}

void TestAsocsDocs::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    // The fixture reports trouble through its error text. A failure here makes QtTest skip all the
    // tests, so they need not check the fixtures again.
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    m_refs = m_catalogo->open(m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")}));
    QVERIFY(m_refs);
}

void TestAsocsDocs::init() {
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // This number comes back as idDeclarante in the cancellation requests checked further down;
    // change it in both places.
    g.UserId = 512;
    TfrmDeclaracion::SetAlturaPantallaPrueba(1080);
    m_ejecutor = std::make_unique<EjecutorGuionado>();
    // A request with no scripted outcome is not passed on to the real runner. Only
    // anularContraElServicio turns forwarding on, where the loopback service answers.
    m_ejecutor->setReenviaSinGuion(false);
    // A new script for each test starts with no answers and no recorded boxes. A question without
    // a scripted answer gets No, which several tests use for the refused half.
    m_cajas = std::make_unique<qbx::MessageScript>();
}

void TestAsocsDocs::cleanup() {
    m_cajas.reset();
}

Clave TestAsocsDocs::guardaDeclaracion() {
    TDatDec d = qbxtest::datDecCompleta(2, 0, 0, 0);
    d.Caratula->Setregimen(QStringLiteral("5100"));
    // This comment marks the content of the first version. pendiente writes RECTIFICADA in its
    // copy, so reading the comment of a version tells which of the two contents it holds.
    d.Caratula->Setcomentario(QStringLiteral("ORIGINAL"));
    // The counter is padded with zeros to six digits: the first declaration gets 26HN0101I000001
    // and the second 26HN0101I000002.
    d.IdRegistro = QStringLiteral("26HN0101I%1").arg(++m_siguiente, 6, 10, QLatin1Char('0'));
    // Stored as version "0", the id under which the tests read the current content. A failed save
    // returns an empty key rather than failing here, and the checks that follow then find nothing.
    const std::optional<TItemListaDec> fila = m_base->dec->GuardaDeclaracion(d, QStringLiteral("0"), 0, 0);
    if (!fila)
        return {};
    return {fila->AnioId, fila->NroId, d.IdRegistro};
}

void TestAsocsDocs::pendiente(const Clave& c, int tipo, const QString& motivo) {
    // The pending copy starts from the current version and changes only the comment, so the two
    // contents differ in a known place. A failing QVERIFY in a helper leaves the helper only; the
    // test that called it goes on.
    std::optional<TDatDec> rect = m_base->dec->LeeDeclaracion(c.anio, c.nro, true, QStringLiteral("0"), false);
    QVERIFY(rect);
    rect->Caratula->Setcomentario(QStringLiteral("RECTIFICADA"));
    // The request is now stored under the id "-2" in state P. That id belongs to the copy not yet
    // presented, until the customs system gives it another.
    QVERIFY(m_base->dec->GuardaRectificacion(c.anio, c.nro, tipo, *rect, motivo, TSaveOptionsSet{}));
}

void TestAsocsDocs::presentada(const Clave& c, int tipo, const QString& id) {
    // The pending copy must exist first, since the next call takes that same request and puts it
    // under the customs id. The movement then reads R, and the rectified content is found under
    // the new id.
    pendiente(c, tipo);
    QVERIFY(m_base->dec->GuardaSolicitudRectificacion(c.anio, c.nro, tipo, id, QStringLiteral("55"),
                                                      QStringLiteral("2026-12-01 10:00:00"), QStringLiteral("texto")));
}

void TestAsocsDocs::fila(const Clave& c, int tipo, const QString& estado, const QString& id, const QString& alta) {
    // Writes the movement without any stored version behind it, which is enough for the list. The
    // kind also builds the transaction data, so kind 13 gives number 713 and time 2026-12-13
    // 08:00. Apostrophes in the id are doubled for SQL, and the last three values go in with one
    // arg call, so a percent sign inside them is not taken as a placeholder.
    m_base->ejecuta(QStringLiteral("INSERT INTO DATDECM (ANIOID, NROID, TIPO, FECHAALTA, IDSOLICITUD, ACEPTADA, "
                                   "MOTIVO, NROTRANSACCION, FECHAHORATRANS) VALUES (%1, %2, %3, '%4', '%5', '%6', "
                                   "'motivo %5', '7%3', '2026-12-%3 08:00')")
                        .arg(c.anio)
                        .arg(c.nro)
                        .arg(tipo)
                        .arg(alta, QString(id).replace(QLatin1Char('\''), QStringLiteral("''")), estado));
}

std::unique_ptr<TfrmAsocsDocs> TestAsocsDocs::ventana(const Clave& c) {
    // Year comes before number here, while the factory's AbreRectificaciones takes the number
    // first. Both are plain integers, so the compiler would not notice a swap.
    return std::make_unique<TfrmAsocsDocs>(nullptr, modulos(), c.anio, c.nro, 1, 5);
}

QString TestAsocsDocs::estadoGuardado(const Clave& c, int tipo, const QString& id) {
    // Reads the state straight from the table, so the check does not depend on what the window
    // shows or on the store's own reading.
    return m_base->consulta(QStringLiteral("SELECT ACEPTADA FROM DATDECM WHERE ANIOID = %1 AND NROID = %2 AND "
                                           "TIPO = %3 AND IDSOLICITUD = '%4'")
                                .arg(c.anio)
                                .arg(c.nro)
                                .arg(tipo)
                                .arg(id));
}

QString TestAsocsDocs::comentario(const Clave& c, const QString& id) {
    const std::optional<TDatDec> d = m_base->dec->LeeDeclaracion(c.anio, c.nro, false, id, true);
    // The fallback text tells a version that is absent, or has no header, from one whose comment
    // is empty.
    return d && d->Caratula ? d->Caratula->comentario : QStringLiteral("(ninguna)");
}

void TestAsocsDocs::selecciona(TfrmAsocsDocs& v, int fila) {
    v.lvAsocsDocs->setCurrentItem(v.lvAsocsDocs->topLevelItem(fila));
}

// ---- the list ----

// Only the rectifications of this declaration, newest first: not the association (11), not
// another declaration's requests, whatever the order they were written in.
void TestAsocsDocs::movimientos() {
    const Clave c = guardaDeclaracion();
    const Clave otra = guardaDeclaracion();
    // The rows go in as March, June, May and January, so neither the order of insertion nor its
    // reverse gives the expected list.
    fila(c, 13, QStringLiteral("S"), QStringLiteral("B-13"), QStringLiteral("2026-03-01 09:00:00"));
    fila(c, 11, QStringLiteral("P"), QStringLiteral("-1"), QStringLiteral("2026-06-01 09:00:00"));
    // The apostrophe in this id has to come back unchanged from the reading.
    fila(c, 14, QStringLiteral("R"), QStringLiteral("C'14"), QStringLiteral("2026-05-01 09:00:00"));
    fila(c, 12, QStringLiteral("N"), QStringLiteral("A-12"), QStringLiteral("2026-01-01 09:00:00"));
    fila(otra, 12, QStringLiteral("P"), QStringLiteral("-2"), QStringLiteral("2026-07-01 09:00:00"));
    // Same number, following year: a query that filtered by number alone would bring this row in,
    // and at the top.
    fila({c.anio + 1, c.nro, {}}, 12, QStringLiteral("P"), QStringLiteral("-2"), QStringLiteral("2026-08-01 09:00:00"));

    const QList<TSolicitudRect> filas = qbx::declaraciones::LeeSolicitudesRectificacion(*m_base->dat, c.anio, c.nro);
    QStringList vistas;
    for (const TSolicitudRect& s : filas)
        vistas << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(s.Tipo)
                      .arg(s.IdSolicitud, s.Aceptada, s.NroTransaccion, qbx::FormateaFecha(false, s.FechaAlta));
    // The rows come out as May, March and January. The June row is missing because its kind is 11,
    // although the declaration is the right one.
    QCOMPARE(vistas, QStringList({"14 C'14 R 714 01/05/2026", "13 B-13 S 713 01/03/2026", "12 A-12 N 712 01/01/2026"}));
    QCOMPARE(filas.first().FechaHoraTrans, QStringLiteral("2026-12-14 08:00"));
}

void TestAsocsDocs::listaVacia() {
    const Clave c = guardaDeclaracion();
    auto v = ventana(c);
    QCOMPARE(v->windowTitle(), QStringLiteral("Rectificaciónes"));
    QCOMPARE(v->lblDescDeclaracion->text(), c.registro);
    QCOMPARE(v->lvAsocsDocs->topLevelItemCount(), 0);
    // With no request in progress one can be added, but the commands that need a row are off.
    // Opening on an empty list shows no message either.
    QVERIFY(v->btnAgregar->isEnabled());
    for (QToolButton* b : {v->btnEliminar, v->btnAceptarSol, v->btnDenegarSol, v->btnCancelarSol})
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList());
}

// Each state as the row shows it and what its selection allows.
void TestAsocsDocs::estados_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("letra");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("columnaId");
    QTest::addColumn<bool>("agregar");
    QTest::addColumn<bool>("eliminar");
    QTest::addColumn<bool>("resolver");
    // The id "-2" is kept by the row but shown as an empty cell. While this request is open no
    // other can be added, and it can be deleted because it was never presented.
    QTest::newRow("P no presentada") << 12 << "P"
                                     << "-2"
                                     << "PREVIO AL PAGO"
                                     << "NO Presentada"
                                     << "" << false << true << false;
    // The only state in which the three commands that settle a request are on. It cannot be
    // deleted, and it still keeps a new one from being added.
    QTest::newRow("R pendiente") << 13 << "R"
                                 << "SOL-1"
                                 << "POSTERIOR AL PAGO"
                                 << "Pendiente Resolución"
                                 << "SOL-1" << false << false << true;
    QTest::newRow("S aceptada") << 14 << "S"
                                << "SOL-2"
                                << "POST LEVANTE"
                                << "Aceptada"
                                << "SOL-2" << true << false << false;
    QTest::newRow("N denegada") << 13 << "N"
                                << "SOL-3"
                                << "POSTERIOR AL PAGO"
                                << "Denegada"
                                << "SOL-3" << true << false << false;
    QTest::newRow("C anulada") << 14 << "C"
                               << "SOL-4"
                               << "POST LEVANTE"
                               << "Anulada"
                               << "SOL-4" << true << false << false;
    // An unknown letter leaves the state cell empty and otherwise behaves like a settled request:
    // nothing to delete or resolve, and a new one may be added.
    QTest::newRow("otra letra") << 12 << "X"
                                << "SOL-5"
                                << "PREVIO AL PAGO"
                                << ""
                                << "SOL-5" << true << false << false;
}

void TestAsocsDocs::estados() {
    QFETCH(int, tipo);
    QFETCH(QString, letra);
    QFETCH(QString, id);
    QFETCH(QString, caption);
    QFETCH(QString, estado);
    QFETCH(QString, columnaId);
    QFETCH(bool, agregar);
    QFETCH(bool, eliminar);
    QFETCH(bool, resolver);
    const Clave c = guardaDeclaracion();
    fila(c, tipo, letra, id, QStringLiteral("2026-11-30 17:45:00"));
    auto v = ventana(c);
    QCOMPARE(v->lvAsocsDocs->topLevelItemCount(), 1);
    const QTreeWidgetItem* f = v->lvAsocsDocs->topLevelItem(0);
    // The window opens with its first row already selected, which is why the button states can be
    // checked without a click.
    QVERIFY(f->isSelected());
    QCOMPARE(f->text(TfrmAsocsDocs::colTipo), caption);
    QCOMPARE(f->text(TfrmAsocsDocs::colFechaAlta), QStringLiteral("30/11/2026"));
    QCOMPARE(f->text(TfrmAsocsDocs::colEstado), estado);
    QCOMPARE(f->text(TfrmAsocsDocs::colFechaHoraTrans), QStringLiteral("2026-12-%1 08:00").arg(tipo));
    QCOMPARE(f->text(TfrmAsocsDocs::colNroTransaccion), QStringLiteral("7%1").arg(tipo));
    QCOMPARE(f->text(TfrmAsocsDocs::colIdSolicitud), columnaId);
    QCOMPARE(TfrmAsocsDocs::TipoDeFila(f), tipo);
    // The id comes from the data kept in the row and not from the visible cell, so the pending row
    // gives "-2" here although its column is empty.
    QCOMPARE(TfrmAsocsDocs::IdSolicitudDeFila(f), id);
    QCOMPARE(v->btnAgregar->isEnabled(), agregar);
    QCOMPARE(v->btnEliminar->isEnabled(), eliminar);
    // The pending row leaves the three as they were (off since the start); any other row shows
    // their hints exactly when they are on.
    for (QToolButton* b : {v->btnAceptarSol, v->btnDenegarSol, v->btnCancelarSol}) {
        QCOMPARE(b->isEnabled(), resolver);
        if (id != QLatin1String("-2"))
            QCOMPARE(b->toolTip().isEmpty(), !resolver);
    }
    // Nothing selected: nothing to delete.
    v->lvAsocsDocs->clearSelection();
    QVERIFY(!v->btnEliminar->isEnabled());
}

// Even positions in the blended item colour, odd ones in the window colour, also after a row
// went.
void TestAsocsDocs::colores() {
    const Clave c = guardaDeclaracion();
    fila(c, 12, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("2026-01-01 09:00:00"));
    fila(c, 13, QStringLiteral("N"), QStringLiteral("B"), QStringLiteral("2026-02-01 09:00:00"));
    pendiente(c, 14);
    auto v = ventana(c);
    const QColor difuminado = qbxtest::globalesDePrueba().DifuminaColorBackGroundItem();
    const QColor ventanaColor = v->palette().base().color();
    // If the theme made both colours equal, the comparison below would pass without proving any
    // alternation.
    QVERIFY(difuminado != ventanaColor);
    auto fondos = [&] {
        QList<QColor> lista;
        for (int i = 0; i < v->lvAsocsDocs->topLevelItemCount(); ++i)
            lista << v->lvAsocsDocs->topLevelItem(i)->background(TfrmAsocsDocs::colEstado).color();
        return lista;
    };
    QCOMPARE(fondos(), QList<QColor>({difuminado, ventanaColor, difuminado}));
    QCOMPARE(qbxtest::columna(v->lvAsocsDocs, TfrmAsocsDocs::colEstado),
             QStringList({"NO Presentada", "Denegada", "Aceptada"}));
    // Removing the top row moves the others up by one: the Denegada row goes from position 1 to 0
    // and has to change from the window colour to the blended one.
    m_cajas->answer(QMessageBox::Yes);
    v->btnEliminarClick();
    QCOMPARE(fondos(), QList<QColor>({difuminado, ventanaColor}));
}

// ---- add and reopen ----

void TestAsocsDocs::agregar_data() {
    QTest::addColumn<int>("eleccion");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("caption");
    // The mode of a new request is its kind plus 10: the first choice is kind 12 and opens as 22.
    // Reopening a stored request uses the kind itself, as reabrePendiente checks.
    QTest::newRow("previo al pago") << 0 << 22 << "PREVIO AL PAGO";
    QTest::newRow("posterior al pago") << 1 << 23 << "POSTERIOR AL PAGO";
    QTest::newRow("post levante") << 2 << 24 << "POST LEVANTE";
}

// The chosen kind opens the editor on the current version as a new request of that kind; what it
// stores is the row at the top, not presented, and no other request can be added meanwhile.
void TestAsocsDocs::agregar() {
    QFETCH(int, eleccion);
    QFETCH(int, modo);
    QFETCH(QString, caption);
    const Clave c = guardaDeclaracion();
    // An already accepted request of the same declaration does not keep a new one from being
    // added.
    fila(c, 12, QStringLiteral("S"), QStringLiteral("VIEJA"), QStringLiteral("2025-01-01 09:00:00"));
    auto v = ventana(c);
    QStringList tipos;
    // Both watches are set before the click, because the click returns only once the chooser and
    // the editor have closed. Each reacts to its own class of dialog, so they act in the order in
    // which the dialogs open.
    auto chooser = qbxtest::alAbrirse<TfrmTipoRectificacion>([&](TfrmTipoRectificacion* d) {
        tipos = QStringList{d->cbTipos->itemText(0), d->cbTipos->itemText(1), d->cbTipos->itemText(2)};
        QCOMPARE(d->cbTipos->currentIndex(), 0);
        QCOMPARE(d->windowTitle(), QStringLiteral("Seleccione tipo de rectificación"));
        d->cbTipos->setCurrentIndex(eleccion);
        d->accept();
    });
    int modoEditor = 0;
    QString version;
    QString comentarioEditor;
    QObject* asocs = nullptr;
    // The values are copied out while the editor is open and compared after the click. Inside the
    // lambda a failed comparison would leave only the lambda and not the test.
    auto editor = qbxtest::alAbrirse<TfrmDeclaracion>([&](TfrmDeclaracion* f) {
        modoEditor = f->Tipo();
        version = f->IdSolicitud();
        asocs = f->frmAsocsDocs();
        comentarioEditor = f->memoComentarios->toPlainText();
        f->memMotivoCorr->setPlainText(QStringLiteral("corrige el peso"));
        f->btnSalvarClick();
    });
    v->btnAgregarClick();
    QCOMPARE(tipos, QStringList({"PREVIO AL PAGO", "POSTERIOR AL PAGO", "POST LEVANTE"}));
    QCOMPARE(modoEditor, modo);
    QCOMPARE(version, QStringLiteral("-2"));
    QCOMPARE(asocs, static_cast<QObject*>(v.get()));
    // The editor starts from the current content: a new request begins as a copy of version "0",
    // even though it already works under the id "-2".
    QCOMPARE(comentarioEditor, QStringLiteral("ORIGINAL"));

    QCOMPARE(v->lvAsocsDocs->topLevelItemCount(), 2);
    const QTreeWidgetItem* nueva = v->lvAsocsDocs->topLevelItem(0);
    QCOMPARE(nueva->text(TfrmAsocsDocs::colTipo), caption);
    QCOMPARE(nueva->text(TfrmAsocsDocs::colEstado), QStringLiteral("NO Presentada"));
    QCOMPARE(nueva->text(TfrmAsocsDocs::colFechaAlta),
             qbx::FormateaFecha(false, qbx::fromQDateTime(QDateTime::currentDateTime())));
    // Both cells are empty because the customs system has not answered yet; the id "-2" is not
    // shown.
    QCOMPARE(nueva->text(TfrmAsocsDocs::colIdSolicitud), QString());
    QCOMPARE(nueva->text(TfrmAsocsDocs::colNroTransaccion), QString());
    QVERIFY(!v->btnAgregar->isEnabled());
    selecciona(*v, 0);
    QVERIFY(v->btnEliminar->isEnabled());
    for (QToolButton* b : {v->btnAceptarSol, v->btnDenegarSol, v->btnCancelarSol})
        QVERIFY(!b->isEnabled());
    // The position in the chooser plus 12 gives the stored kind, so choice 1 is kind 13. The
    // reason typed in the editor is kept with the same key.
    QCOMPARE(estadoGuardado(c, eleccion + 12, QStringLiteral("-2")), QStringLiteral("P"));
    QCOMPARE(m_base->dec->ObtieneCorrecion(c.anio, c.nro, eleccion + 12, QStringLiteral("-2")),
             QStringLiteral("corrige el peso"));
}

// A cancelled chooser opens no editor; an editor closed without saving adds no row.
void TestAsocsDocs::agregarNoGuarda() {
    const Clave c = guardaDeclaracion();
    auto v = ventana(c);
    bool abierto = false;
    auto chooser = qbxtest::alAbrirse<TfrmTipoRectificacion>([](TfrmTipoRectificacion* d) { d->reject(); });
    auto editor = qbxtest::alAbrirse<TfrmDeclaracion>([&](TfrmDeclaracion*) { abierto = true; });
    v->btnAgregarClick();
    QVERIFY(!abierto);

    // Assigning new watches replaces those of the first half. The chooser now accepts its default
    // choice, so this time the editor does open.
    chooser = qbxtest::alAbrirse<TfrmTipoRectificacion>([](TfrmTipoRectificacion* d) { d->accept(); });
    editor = qbxtest::alAbrirse<TfrmDeclaracion>([&](TfrmDeclaracion* f) {
        abierto = true;
        // Marks the editor as saved without saving, so it closes with nothing stored. The count of
        // 0 at the end confirms that no pending row was left behind.
        f->SetSaved(true);
    });
    v->btnAgregarClick();
    QVERIFY(abierto);
    QCOMPARE(v->lvAsocsDocs->topLevelItemCount(), 0);
    QVERIFY(v->btnAgregar->isEnabled());
    QCOMPARE(m_base->cuenta(QStringLiteral("DATDECM"), c.anio, c.nro, QStringLiteral("-2")), 0);
}

// The editor may present the request it stored before it closes: the row then shows what the
// store holds (waiting under the customs id), not a request still to be presented.
void TestAsocsDocs::agregarYPresentar() {
    const Clave c = guardaDeclaracion();
    auto v = ventana(c);
    auto chooser = qbxtest::alAbrirse<TfrmTipoRectificacion>([](TfrmTipoRectificacion* d) {
        d->cbTipos->setCurrentIndex(1);
        d->accept();
    });
    auto editor = qbxtest::alAbrirse<TfrmDeclaracion>([&](TfrmDeclaracion* f) {
        f->memMotivoCorr->setPlainText(QStringLiteral("corrige"));
        // The save has to come first: it writes the pending row that the next call puts under the
        // customs id.
        f->btnSalvarClick();
        // What the registration does with the customs system's answer.
        QVERIFY(m_base->dec->GuardaSolicitudRectificacion(c.anio, c.nro, 13, QStringLiteral("SOL-88"),
                                                          QStringLiteral("12"), QStringLiteral("2026-12-18 10:00"),
                                                          QString()));
    });
    v->btnAgregarClick();
    QCOMPARE(qbxtest::columna(v->lvAsocsDocs, TfrmAsocsDocs::colEstado), QStringList({"Pendiente Resolución"}));
    QCOMPARE(qbxtest::columna(v->lvAsocsDocs, TfrmAsocsDocs::colIdSolicitud), QStringList({"SOL-88"}));
    // The buttons follow the stored state R: the request can be settled but no longer deleted.
    QVERIFY(!v->btnEliminar->isEnabled());
    QVERIFY(v->btnAceptarSol->isEnabled());
}

void TestAsocsDocs::reabrePendiente_data() {
    QTest::addColumn<int>("tipo");
    QTest::newRow("12") << 12;
    QTest::newRow("13") << 13;
    QTest::newRow("14") << 14;
}

// The pending request opens in the mode of its kind on its own copy, with its reason.
void TestAsocsDocs::reabrePendiente() {
    QFETCH(int, tipo);
    const Clave c = guardaDeclaracion();
    // This reason differs from the helper's default, so finding it in the editor shows that it was
    // read from this request.
    pendiente(c, tipo, QStringLiteral("motivo guardado"));
    auto v = ventana(c);
    int modo = 0;
    QString version;
    QString motivoEditor;
    QString comentarioEditor;
    auto editor = qbxtest::alAbrirse<TfrmDeclaracion>([&](TfrmDeclaracion* f) {
        modo = f->Tipo();
        version = f->IdSolicitud();
        motivoEditor = f->memMotivoCorr->toPlainText();
        comentarioEditor = f->memoComentarios->toPlainText();
    });
    // The double click acts on the row selected at opening, the only one in the list.
    v->lvAsocsDocsDblClick();
    QCOMPARE(modo, tipo);
    QCOMPARE(version, QStringLiteral("-2"));
    QCOMPARE(motivoEditor, QStringLiteral("motivo guardado"));
    QCOMPARE(comentarioEditor, QStringLiteral("RECTIFICADA"));
    // The editor was closed without saving, and the row still shows a request not yet presented.
    QCOMPARE(qbxtest::columna(v->lvAsocsDocs, TfrmAsocsDocs::colEstado), QStringList({"NO Presentada"}));
}

// A presented request opens read-only on its own version, with the reason stored for it; a row
// whose version is not stored opens nothing.
void TestAsocsDocs::consultaResuelta() {
    const Clave c = guardaDeclaracion();
    presentada(c, 14, QStringLiteral("SOL-14"));
    // Marks as denied all the movements the declaration has so far. It must run before the next
    // insert, or that row would lose its S as well.
    m_base->ejecuta(
        QStringLiteral("UPDATE DATDECM SET ACEPTADA = 'N' WHERE ANIOID = %1 AND NROID = %2").arg(c.anio).arg(c.nro));
    // The old date puts this row second. It has a movement but no stored version, so there is
    // nothing to open for it.
    fila(c, 12, QStringLiteral("S"), QStringLiteral("SIN-VERSION"), QStringLiteral("2020-01-01 09:00:00"));
    auto v = ventana(c);
    int modo = 0;
    QString caption, version, motivoEditor, comentarioEditor;
    bool soloLectura = false;
    auto editor = qbxtest::alAbrirse<TfrmDeclaracion>([&](TfrmDeclaracion* f) {
        modo = f->Tipo();
        caption = f->windowTitle();
        version = f->IdSolicitud();
        motivoEditor = f->memMotivoCorr->toPlainText();
        // The reason has to be both visible and locked: visible relative to its window, whatever
        // the state of the window itself.
        soloLectura = f->memMotivoCorr->isReadOnly() && f->memMotivoCorr->isVisibleTo(f);
        comentarioEditor = f->memoComentarios->toPlainText();
    });
    v->lvAsocsDocsDblClick();
    // Mode 3 is the read-only one, whatever the kind of the request; this row is kind 14 and still
    // opens as 3.
    QCOMPARE(modo, 3);
    QCOMPARE(caption, QStringLiteral("Consulta rectificación"));
    QCOMPARE(version, QStringLiteral("SOL-14"));
    QCOMPARE(motivoEditor, QStringLiteral("corrige peso"));
    QVERIFY(soloLectura);
    QCOMPARE(comentarioEditor, QStringLiteral("RECTIFICADA"));

    // Back to 0, so that an editor opened by mistake would show as a mode other than 0 at the end.
    modo = 0;
    editor = qbxtest::alAbrirse<TfrmDeclaracion>([&](TfrmDeclaracion* f) { modo = f->Tipo(); });
    selecciona(*v, 1);
    v->lvAsocsDocsDblClick();
    QCOMPARE(modo, 0);
}

// ---- the commands ----

// Deleting asks first; Yes removes the request with its pending copy, writes the history, and
// lets a new request be added.
void TestAsocsDocs::eliminar() {
    const Clave c = guardaDeclaracion();
    // A request already cancelled stays in the list to show that only the pending one is removed.
    fila(c, 12, QStringLiteral("C"), QStringLiteral("ANULADA"), QStringLiteral("2020-01-01 09:00:00"));
    pendiente(c, 13);
    auto v = ventana(c);
    QVERIFY(v->btnEliminar->isEnabled());
    v->btnEliminarClick(); // answered No
    QCOMPARE(v->lvAsocsDocs->topLevelItemCount(), 2);
    QCOMPARE(estadoGuardado(c, 13, QStringLiteral("-2")), QStringLiteral("P"));

    // Drops the question recorded by the refused attempt, so the comparison below sees only the
    // boxes of the second one.
    m_cajas->clear();
    m_cajas->answer(QMessageBox::Yes);
    v->btnEliminarClick();
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList({"CONFIRMAR|¿Está seguro(a) de eliminar solicitud de rectificación?"}));
    QCOMPARE(qbxtest::columna(v->lvAsocsDocs, TfrmAsocsDocs::colIdSolicitud), QStringList({"ANULADA"}));
    // After the deletion the selection passes to the row that is left, and the buttons follow its
    // state, C, which allows adding but not deleting.
    QVERIFY(v->lvAsocsDocs->topLevelItem(0)->isSelected());
    QVERIFY(!v->btnEliminar->isEnabled());
    QVERIFY(v->btnAgregar->isEnabled());
    // The pending request lives in two tables, the movement in DATDECM and its copy of the
    // declaration in DATDEC. Both must go, or a later request would meet remains under the same
    // "-2".
    QCOMPARE(m_base->cuenta(QStringLiteral("DATDECM"), c.anio, c.nro, QStringLiteral("-2")), 0);
    QCOMPARE(m_base->cuenta(QStringLiteral("DATDEC"), c.anio, c.nro, QStringLiteral("-2")), 0);
    // The count of 1 also shows that the attempt answered with No wrote no such line in the
    // history.
    QCOMPARE(m_base->consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH WHERE ANIOID = %1 AND NROID = %2 AND "
                                             "DESCRICPION = 'Solicitud de Rectificación eliminada.'")
                                  .arg(c.anio)
                                  .arg(c.nro)),
             QStringLiteral("1"));
}

void TestAsocsDocs::aceptar_data() {
    QTest::addColumn<int>("tipo");
    QTest::newRow("posterior al pago") << 13;
    QTest::newRow("post levante") << 14;
}

// Accepting by hand makes the request the current version and files the former content under
// the request's id; that movement alone is marked accepted.
void TestAsocsDocs::aceptar() {
    QFETCH(int, tipo);
    const Clave c = guardaDeclaracion();
    // A second movement of the same declaration with its own state, to catch an update that
    // forgets part of the key.
    fila(c, 12, QStringLiteral("N"), QStringLiteral("OTRA"), QStringLiteral("2020-01-01 09:00:00"));
    presentada(c, tipo, QStringLiteral("SOL-9"));
    auto v = ventana(c);
    QVERIFY(v->btnAceptarSol->isEnabled());
    v->btnAceptarSolClick(); // answered No
    // After a No both the movement and the current version are as before.
    QCOMPARE(estadoGuardado(c, tipo, QStringLiteral("SOL-9")), QStringLiteral("R"));
    QCOMPARE(comentario(c, QStringLiteral("0")), QStringLiteral("ORIGINAL"));

    m_cajas->clear();
    m_cajas->answer(QMessageBox::Yes);
    v->btnAceptarSolClick();
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList({"CONFIRMAR|¿Está seguro(a) de ACEPTAR solicitud?",
                                                      "INFORMACION|Solicitud aceptada con éxito."}));
    QCOMPARE(estadoGuardado(c, tipo, QStringLiteral("SOL-9")), QStringLiteral("S"));
    QCOMPARE(estadoGuardado(c, 12, QStringLiteral("OTRA")), QStringLiteral("N"));
    // The contents change places: version "0" held ORIGINAL and now holds RECTIFICADA, while SOL-9
    // held RECTIFICADA and now keeps ORIGINAL. Writing one over the other without filing it first
    // would lose the former content.
    QCOMPARE(comentario(c, QStringLiteral("0")), QStringLiteral("RECTIFICADA"));
    QCOMPARE(comentario(c, QStringLiteral("SOL-9")), QStringLiteral("ORIGINAL"));
    QCOMPARE(qbxtest::columna(v->lvAsocsDocs, TfrmAsocsDocs::colEstado), QStringList({"Aceptada", "Denegada"}));
    QVERIFY(!v->btnAceptarSol->isEnabled());
    QVERIFY(v->btnAgregar->isEnabled());
}

// Denying marks the request only; the versions stay.
void TestAsocsDocs::denegar() {
    const Clave c = guardaDeclaracion();
    presentada(c, 13, QStringLiteral("SOL-5"));
    auto v = ventana(c);
    m_cajas->answer(QMessageBox::Yes);
    v->btnDenegarSolClick();
    // Unlike accepting and cancelling, denying shows no message of success after the question.
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList({"CONFIRMAR|¿Está seguro(a) de DENEGAR solicitud?"}));
    QCOMPARE(estadoGuardado(c, 13, QStringLiteral("SOL-5")), QStringLiteral("N"));
    QCOMPARE(comentario(c, QStringLiteral("0")), QStringLiteral("ORIGINAL"));
    // The denied content stays under its own id, so it can still be consulted, and the current
    // version is not touched.
    QCOMPARE(comentario(c, QStringLiteral("SOL-5")), QStringLiteral("RECTIFICADA"));
    QCOMPARE(qbxtest::columna(v->lvAsocsDocs, TfrmAsocsDocs::colEstado), QStringList({"Denegada"}));
    QVERIFY(v->btnAgregar->isEnabled());
    QVERIFY(!v->btnDenegarSol->isEnabled());
}

// An empty reason is refused and asked again; the request sent carries the customs user, the
// declaration's registration, the request id and the trimmed reason; the answer marks it
// cancelled.
void TestAsocsDocs::anular() {
    const Clave c = guardaDeclaracion();
    presentada(c, 14, QStringLiteral("SOL-7"));
    auto v = ventana(c);
    // The answer is queued before the click, because the request goes out while the click is still
    // running.
    m_ejecutor->Encola(EjecutorGuionado::ConRespuesta(anulada(c.registro, QStringLiteral("SOL-7"))));
    QStringList captions;
    // Two steps for two openings of the same dialog. The first notes the captions and accepts only
    // blanks, which the window counts as empty; the second gives a reason with blanks around it,
    // to see them trimmed.
    auto memos = alAbrirseCadaVez<TfrmEZInputMemo>({[&](TfrmEZInputMemo* d) {
                                                        captions << d->windowTitle() << d->lblValueName->text();
                                                        motivo("   \n ")(d);
                                                    },
                                                    motivo("  ya no procede  ")});
    m_cajas->answer(QMessageBox::Yes);
    v->btnCancelarSolClick();
    QCOMPARE(captions, QStringList({"Digite el motivo de la anulación", "Motivo:"}));
    // The question is asked once. After the refused reason only the memo opens again, not the
    // confirmation.
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList({"CONFIRMAR|¿Está seguro(a) de ANULAR solicitud?",
                          "ERROR|Debe digitar el motivo de la anulación", "INFORMACION|Solicitud anulada con éxito."}));
    // Two reasons were entered but one request went out: the blank one never reached the runner.
    QCOMPARE(m_ejecutor->Llamadas(), 1);
    const TSolicitudWS& s = m_ejecutor->Solicitudes().first();
    QCOMPARE(s.tipo, TSolicitudWS::Tipo::AnuSolr);
    QCOMPARE(s.AnioId, c.anio);
    QCOMPARE(s.NroId, c.nro);
    QVERIFY(s.AnuSolr);
    // The user set in init, and not a value taken from the declaration.
    QCOMPARE(s.AnuSolr->idDeclarante, 512);
    QCOMPARE(s.AnuSolr->declaracion, c.registro);
    QCOMPARE(s.AnuSolr->solicitud, QStringLiteral("SOL-7"));
    QCOMPARE(s.AnuSolr->codDeposito, QString());
    QCOMPARE(s.AnuSolr->comentario, QStringLiteral("ya no procede"));
    QCOMPARE(estadoGuardado(c, 14, QStringLiteral("SOL-7")), QStringLiteral("C"));
    QCOMPARE(qbxtest::columna(v->lvAsocsDocs, TfrmAsocsDocs::colEstado), QStringList({"Anulada"}));
    QVERIFY(v->btnAgregar->isEnabled());
    QCOMPARE(comentario(c, QStringLiteral("0")), QStringLiteral("ORIGINAL"));
}

// A cancelled reason sends nothing; errors show in the error list; a cancelled, failed or empty
// outcome changes nothing; none of them says it succeeded.
void TestAsocsDocs::anularSinExito_data() {
    // False makes the memo close with Cancel. An invalid outcome means that nothing is queued,
    // because that row must not reach the runner at all.
    QTest::addColumn<bool>("pideMotivo");
    QTest::addColumn<QVariant>("resultado");
    QTest::addColumn<int>("llamadas");
    QTest::addColumn<QStringList>("errores");
    QTest::newRow("motivo cancelado") << false << QVariant() << 0 << QStringList();
    QTest::newRow("errores") << true
                             << QVariant::fromValue(EjecutorGuionado::ConErrores(
                                    {mensaje(QStringLiteral("E1"), QStringLiteral("SOLICITUD NO EXISTE"))},
                                    QStringLiteral("2026-12-18"), QStringLiteral("77")))
                             << 1 << QStringList({"E1|SOLICITUD NO EXISTE"});
    QTest::newRow("cancelado") << true << QVariant::fromValue(EjecutorGuionado::Cancelado()) << 1 << QStringList();
    QTest::newRow("fallido") << true << QVariant::fromValue(EjecutorGuionado::Fallido(QStringLiteral("caido"))) << 1
                             << QStringList();
    QTest::newRow("sin respuesta") << true << QVariant::fromValue(EjecutorGuionado::SinRespuesta()) << 1
                                   << QStringList();
    // An answer did arrive but without the cancellation part, so it counts as no success even
    // though the runner reports no error.
    QTest::newRow("respuesta sin anulacion")
        << true << QVariant::fromValue(EjecutorGuionado::ConRespuesta({})) << 1 << QStringList();
}

void TestAsocsDocs::anularSinExito() {
    QFETCH(bool, pideMotivo);
    QFETCH(QVariant, resultado);
    QFETCH(int, llamadas);
    QFETCH(QStringList, errores);
    const Clave c = guardaDeclaracion();
    presentada(c, 13, QStringLiteral("SOL-3"));
    auto v = ventana(c);
    if (resultado.isValid())
        m_ejecutor->Encola(resultado.value<qbx::servicio::TResultadoSolicitud>());
    auto memos = alAbrirseCadaVez<TfrmEZInputMemo>({motivo(pideMotivo ? "motivo" : nullptr)});
    QStringList filasErrores;
    // The watch is set for all the rows. When no error list opens it never fires, and the empty
    // list matches the rows that expect no errors.
    auto lista = qbxtest::alAbrirse<TfrmErrores>([&](TfrmErrores* d) { filasErrores = qbxtest::filasDeLista(d); });
    m_cajas->answer(QMessageBox::Yes);
    v->btnCancelarSolClick();
    QCOMPARE(m_ejecutor->Llamadas(), llamadas);
    QCOMPARE(filasErrores, errores);
    // Only the question appears in every row: neither a message of success nor an additional box
    // for the failed or cancelled outcomes.
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList({"CONFIRMAR|¿Está seguro(a) de ANULAR solicitud?"}));
    // The request stays R, waiting for the authority as before the attempt.
    QCOMPARE(estadoGuardado(c, 13, QStringLiteral("SOL-3")), QStringLiteral("R"));
    QCOMPARE(qbxtest::columna(v->lvAsocsDocs, TfrmAsocsDocs::colEstado), QStringList({"Pendiente Resolución"}));
}

// The same cancellation through the wait window, answered by the loopback data service.
void TestAsocsDocs::anularContraElServicio() {
    // Without the address of the loopback service there is nothing to answer the request, so the
    // test is skipped and not failed.
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    TdmGlobales& g = qbxtest::globalesDePrueba();
    g.Timer1->stop();
    qbxtest::EscenarioSimulado e;
    g.setServidoresQORVA({e.Base()});
    g.setServerUri(e.Base());
    // A different number from UserId on purpose of the check below: the cancellation must carry
    // 512, the UserId, as idDeclarante and not this one.
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.PassDuxel = QStringLiteral("d");
    g.SiemprePedirClave = false;
    g.setvToken(QStringLiteral("T0"));
    const Clave c = guardaDeclaracion();
    presentada(c, 13, QStringLiteral("SOL-31"));
    e.Guion(QStringLiteral("AnulaSolicitudRectificacion"),
            {qbxtest::Respuesta::Valor(anulada(c.registro, QStringLiteral("SOL-31")).ToJSON())});
    // Nothing is queued in the runner this time. With forwarding on, the request passes through it
    // to the real path and reaches the service.
    m_ejecutor->setReenviaSinGuion(true);
    auto v = ventana(c);
    auto memos = alAbrirseCadaVez<TfrmEZInputMemo>({motivo("duplicada")});
    m_cajas->answer(QMessageBox::Yes);
    v->btnCancelarSolClick();

    const QList<QJsonObject> pedidos = e.Peticiones(QStringLiteral("AnulaSolicitudRectificacion"));
    QCOMPARE(pedidos.size(), 1);
    // The JSON is nested as text: the recorded body is a string, and its Json field is again a
    // string that holds the cancellation. Each level has to be parsed on its own.
    const QJsonObject cuerpo = QJsonDocument::fromJson(pedidos.first().value("cuerpo").toString().toUtf8()).object();
    const QJsonObject anulacion = QJsonDocument::fromJson(cuerpo.value("Json").toString().toUtf8()).object();
    QCOMPARE(anulacion.value("declaracion").toString(), c.registro);
    QCOMPARE(anulacion.value("solicitud").toString(), QStringLiteral("SOL-31"));
    QCOMPARE(anulacion.value("comentario").toString(), QStringLiteral("duplicada"));
    QCOMPARE(anulacion.value("idDeclarante").toInt(), 512);
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList({"CONFIRMAR|¿Está seguro(a) de ANULAR solicitud?",
                                                      "INFORMACION|Solicitud anulada con éxito."}));
    QCOMPARE(estadoGuardado(c, 13, QStringLiteral("SOL-31")), QStringLiteral("C"));
    QCOMPARE(qbxtest::columna(v->lvAsocsDocs, TfrmAsocsDocs::colEstado), QStringList({"Anulada"}));
}

// ---- the factory ----

void TestAsocsDocs::fabrica() {
    const Clave c = guardaDeclaracion();
    pendiente(c, 12);
    // The factory gets functions and not the modules themselves, and the second one refers to this
    // variable. It is declared first so that it outlives the factory.
    std::optional<TfrmAsocsDocs::TModulos> m = modulos();
    qbx::declaraciones::TEditoresDeclaracion editores([this] { return m_refs.get(); }, [&] { return m; });
    QString registro;
    QStringList estados;
    auto reloj = qbxtest::alAbrirse<TfrmAsocsDocs>([&](TfrmAsocsDocs* d) {
        // The contents are copied before the window is closed, since they are compared after the
        // blocking call has returned.
        registro = d->lblDescDeclaracion->text();
        estados = qbxtest::columna(d->lvAsocsDocs, TfrmAsocsDocs::colEstado);
        d->btnAceptarClick();
    });
    // Number before year, the reverse of the window's constructor. A swap would open another key,
    // and the registration compared below would not match.
    editores.AbreRectificaciones(nullptr, 5, 1, c.nro, c.anio);
    QCOMPARE(registro, c.registro);
    QCOMPARE(estados, QStringList({"NO Presentada"}));
}

// Widgets need a full QApplication, hence this macro rather than the one without a GUI.
QTEST_MAIN(TestAsocsDocs)
#include "test_asocsdocs.moc"
