// The transport-means rectification and the declaration events windows, driven headless as a
// clerk would, against the loopback data service and a real declaration store: what is sent, what
// is stored, when the window may be edited, sent and closed, and the events from the store and
// from a fresh answer.

#include "MathCtrl.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "escenario_simulado.h"
#include "frm_Errores.h"
#include "frm_EventosDec.h"
#include "frm_EzInput.h"
#include "frm_ProcesaWS.h"
#include "frm_RectificaMediosTrans.h"
#include "pluvexdec_fixture.h"
#include "qbx_dates.h"
#include "qbx_datetime.h"
#include "qbx_mediostransporte.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <memory>

using qbx::servicio::TCampoVistaRapida;
using qbxtest::EscenarioSimulado;
using qbxtest::PluvexDecFixture;
using qbxtest::Respuesta;

using qbxtest::alAbrirse;
using qbxtest::cajasDe;
using qbxtest::columna;

namespace {

// One constant serves both the save in guardaDeclaracion and the read in mediosGuardados, so the
// two calls cannot drift apart on this argument.
const QString kCero = QStringLiteral("0");
// Message boxes are compared as "caption|text", the form cajasDe gives them. Both the accepted and
// the failed cases expect this question first.
const QString kPregunta = QStringLiteral("Confirme rectificación|Está seguro(a) de rectificar medios de transporte?");

// The quick view and the transport-means editor as the tests want them: a few fields of each
// kind, and an editor whose answer each test chooses.
class EnlacesMedios : public qbx::servicio::IEditorMedioTransporte, public qbx::servicio::IVistaRapidaMedio {
public:
    // Registers the object as both the editor and the quick view. The destructor passes nullptr to
    // the same setters, so only one instance may live at a time: destroying a second one would
    // also undo the first one's registration.
    EnlacesMedios() {
        qbx::servicio::EstableceEditorMedioTransporte(this);
        qbx::servicio::EstableceVistaRapidaMedio(this);
    }
    ~EnlacesMedios() override {
        qbx::servicio::EstableceEditorMedioTransporte(nullptr);
        qbx::servicio::EstableceVistaRapidaMedio(nullptr);
    }
    // A copy would never register itself, yet its destructor would still clear the registration of
    // the original.
    EnlacesMedios(const EnlacesMedios&) = delete;
    EnlacesMedios& operator=(const EnlacesMedios&) = delete;

    // Left empty, it answers like a cancelled editor: ObtieneItemMedioTransporte returns nullopt.
    std::function<std::optional<TItemMedioTransporte>(const TItemMedioTransporte&)> editor;
    // Counts calls, including cancelled ones, so a test can tell an editor that was never asked
    // from one that was asked and refused.
    int editados = 0;
    TDateTime fecha = 0; // the transport means has no date: the date row points here

    std::optional<TItemMedioTransporte> ObtieneItemMedioTransporte(QWidget*, const TItemMedioTransporte& MedioTrans,
                                                                   const TDefDatDec&, int, int, int) override {
        ++editados;
        return editor ? editor(MedioTrans) : std::nullopt;
    }

    // Each editable row carries a pointer into the caller's object, so an accepted edit writes
    // straight into the transport means. The object must therefore stay alive and in place for as
    // long as the returned rows are used.
    QList<TCampoVistaRapida> CargaCamposMedioTransporte(TItemMedioTransporte& m) override {
        // The type letter must agree with the Valor pointer set afterwards: "S" goes with
        // Valorstr, "D" with Valordouble, "I" with Valorint and "F" with Valordate. A length of 0
        // is given to the kinds that are not text.
        const auto campo = [](const QString& nombre, const QString& tipo, int largo, bool mayusculas) {
            TlvVRapidaItem item;
            item.Tipo = tipo;
            item.FieldName = nombre;
            item.MaxLength = largo;
            item.UpCase = mayusculas;
            return item;
        };
        TlvVRapidaItem matricula = campo("Matricula", "S", 20, true);
        matricula.Valorstr = &m.matriculaTransporte;
        // The length of 200, against 20 for the plate, is what separates the two text rows:
        // edicionDeCampo expects a memo dialog here and a one-line dialog for the plate.
        TlvVRapidaItem conductor = campo("Nombre Conductor", "S", 200, false);
        conductor.Valorstr = &m.nombreConductor;
        TlvVRapidaItem peso = campo("Peso de Bultos", "D", 0, false);
        peso.Valordouble = &m.pesoBultos;
        TlvVRapidaItem ejes = campo("Ejes", "I", 0, false);
        ejes.Valorint = &m.nroEjesTransporte;
        TlvVRapidaItem dia = campo("Fecha", "F", 0, false);
        // Points at this object's own field rather than into the transport means, so the test
        // reads the edited date back from enlaces->fecha.
        dia.Valordate = &fecha;
        QList<TCampoVistaRapida> filas;
        // The shown text is worked out here and is a snapshot. After an edit the rows have to be
        // loaded again, or formatted again, before the new value can be seen.
        for (const TlvVRapidaItem& item : {matricula, conductor, peso, ejes, dia})
            filas.append({item.FieldName, qbx::servicio::TextoDeCampo(item), item});
        // Without an item there is no pointer to write through. The "solo lectura" case
        // double-clicks this row and expects the window to stay unchanged.
        filas.append({QStringLiteral("Transportista"), m.transportista, std::nullopt}); // read-only
        return filas;
    }
};

// The carrier is derived from the plate, so PBA-1001 gives T-PBA-1001, and a value shown in the
// wrong row or column is noticed. The axles start at 2, which differs from the 5 entered in
// edicionDeCampo.
TItemMedioTransporte medio(const QString& matricula, const QString& conductor, double bultos, double peso) {
    TItemMedioTransporte m;
    m.SetmatriculaTransporte(matricula);
    m.SetnombreConductor(conductor);
    m.Settransportista(QStringLiteral("T-") + matricula);
    m.SetpaisConductor(QStringLiteral("HN"));
    m.cantidadBultos = bultos;
    m.pesoBultos = peso;
    m.nroEjesTransporte = 2;
    return m;
}

// The rows differ in every column the window lists, and their order matters: the tests address
// them by index. The weight 1500.25 is large enough to show the thousands separator and both
// decimals.
QList<TItemMedioTransporte> mediosDeAduana() {
    return {medio(QStringLiteral("PBA-1001"), QStringLiteral("JUAN PEREZ"), 10, 1500.25),
            medio(QStringLiteral("PBB-2002"), QStringLiteral("ANA LOPEZ"), 3, 80)};
}

// Builds an accepted answer. The outer text and the text of the inner correction differ on
// purpose: rectificacionAceptada expects the outer one in the success box, so showing "texto
// propio" instead would fail the comparison.
QString respuestaCorreccion(const QString& texto) {
    TRespuestaDti r;
    r.Settexto(texto);
    TCorMTraResp c;
    c.Setdeclaracion(QStringLiteral("RG-77"));
    c.Settexto(QStringLiteral("texto propio"));
    r.SetCorMTraResp(c);
    return r.ToJSON();
}

// Builds a refusal with a single message. R can be any answer type with SetDatErr and ToJSON; here
// it is used for the rectification answer and for the events query answer.
template <class R> QString respuestaConError(const QString& codigo, const QString& descripcion) {
    R r;
    TDatErr err;
    TMensajeError m;
    m.SetcodError(codigo);
    m.Setdescripcion(descripcion);
    m.SetrefAdicional(QStringLiteral("ref"));
    err.Mensages.append(m);
    r.SetDatErr(err);
    return r.ToJSON();
}

// Builds one event per entry of tipos, numbered from the index: the first is dated 2026-03-04 by
// user U1, the second 2026-03-05 by U2. The day is pasted after a literal 0, so the dates are only
// well formed for up to six events.
TEvtDuaResp eventos(const QString& liquidacion, const QStringList& tipos) {
    TEvtDuaResp r;
    r.Setdeclaracion(QStringLiteral("RG-77"));
    r.fechaRegistro = qbx::fromQDateTime(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
    r.SetindLiqPendiente(liquidacion);
    for (int i = 0; i < tipos.size(); ++i) {
        TEventos e;
        e.SetfechaEvento(QStringLiteral("2026-03-0%1").arg(i + 4));
        e.SettipoUsuario(QStringLiteral("U%1").arg(i + 1));
        e.SettipoEvento(tipos.at(i));
        r.Eventos.append(e);
    }
    return r;
}

// The request body is JSON whose "Json" member is a string holding another JSON document, hence
// the two parses. Only the first request of the operation is read. With no request the result is
// an empty object, so the callers' comparisons fail instead of crashing.
QJsonObject jsonEnviado(const EscenarioSimulado& e, const QString& operacion) {
    const QJsonObject p = e.Peticiones(operacion).value(0);
    const QJsonObject cuerpo = QJsonDocument::fromJson(p.value("cuerpo").toString().toUtf8()).object();
    return QJsonDocument::fromJson(cuerpo.value("Json").toString().toUtf8()).object();
}

// Double-clicks a row's quick-view field by its caption.
QTreeWidgetItem* filaDe(QTreeWidget* lista, const QString& campo) {
    // Searches top-level rows only and returns the first whose caption matches exactly. It returns
    // nullptr when there is none, and the tests use the result directly, so the caption must be
    // one that EnlacesMedios supplies and a transport means must already be shown.
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        if (lista->topLevelItem(i)->text(0) == campo)
            return lista->topLevelItem(i);
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order declared. initTestCase runs once, init and cleanup
// surround each test and each of its data rows, and a slot ending in _data feeds the test of the
// same name. The members below are therefore new for every row, and no test sees what another one
// stored or scripted.
class TestRectificacionEventos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void filasYEstadoInicial();
    void edicionDeCampo_data();
    void edicionDeCampo();
    void habilitacion_data();
    void habilitacion();
    void rectificacionAceptada_data();
    void rectificacionAceptada();
    void rectificacionFallidaQuedaEditable_data();
    void rectificacionFallidaQuedaEditable();
    void cerrar_data();
    void cerrar();

    void eventosDelAlmacen();
    void eventosNuevosSeGuardan();
    void actualizarEventos();
    void actualizarSinExito_data();
    void actualizarSinExito();

private:
    // A stored declaration, registered, with the customs' two transport means; its key.
    QPair<int, int> guardaDeclaracion();
    std::unique_ptr<TfrmRectMediosTrans> ventana(int anio, int nro);
    // Edits the selected transport means' plate through the quick view.
    void editaMatricula(TfrmRectMediosTrans& w, const QString& nueva);
    QList<TItemMedioTransporte> mediosGuardados(int anio, int nro);

    // The windows under test receive *f->dec by reference, so this must outlive them. It does,
    // because the windows are locals of the test and are gone before cleanup runs.
    std::unique_ptr<PluvexDecFixture> f;
    std::unique_ptr<EscenarioSimulado> e;
    std::unique_ptr<qbx::MessageScript> cajas;
    std::unique_ptr<EnlacesMedios> enlaces;
};

// A QSKIP here skips the whole class, so without the loopback service no test runs against an
// unset address.
void TestRectificacionEventos::initTestCase() {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    qbxtest::usaCarpetaMaquinaPrivada();
}

// Prepares a new store, a new service scenario, and new message box and editor doubles for each
// data row. The global object is shared by the tests, so every setting they depend on is written
// again here.
void TestRectificacionEventos::init() {
    f = std::make_unique<PluvexDecFixture>();
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // A stopped timer cannot fire while a dialog's event loop is running, which keeps its handler
    // out of the middle of a test.
    g.Timer1->stop();
    // The scenario has to exist before the next two lines, which point the global object at its
    // address.
    e = std::make_unique<EscenarioSimulado>();
    g.setServidoresQORVA({e->Base()});
    g.setServerUri(e->Base());
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    // The same 512 is given to the stored declaration and to the window as declarant, and
    // actualizarEventos expects it in the request.
    g.UserId = 512;
    g.PassDuxel = QStringLiteral("d");
    g.SiemprePedirClave = false;
    g.setvToken(QStringLiteral("T0"));
    cajas = std::make_unique<qbx::MessageScript>();
    enlaces = std::make_unique<EnlacesMedios>();
}

// Tears down in the reverse order of init, so the editor and quick view registrations are cleared
// first and the store goes last.
void TestRectificacionEventos::cleanup() {
    enlaces.reset();
    cajas.reset();
    e.reset();
    f.reset();
}

// Stores a declaration with registration RG-77 and returns its year and number, or {0, 0} if the
// save fails. The stored declaration starts with one transport means while the window starts with
// two, so a replacement shows in the count alone.
QPair<int, int> TestRectificacionEventos::guardaDeclaracion() {
    TDatDec dec = qbxtest::datDecCompleta(1);
    dec.IdRegistro = QStringLiteral("RG-77");
    dec.Caratula->idDeclarante = 512;
    const auto fila = f->dec->GuardaDeclaracion(dec, kCero, 0, 0);
    if (!fila)
        return {0, 0};
    return {fila->AnioId, fila->NroId};
}

// Opens the window on the two customs rows without showing it. Year and number 0, 0 stand for a
// declaration with no local key. The title is set explicitly because the question on closing uses
// it as its caption.
std::unique_ptr<TfrmRectMediosTrans> TestRectificacionEventos::ventana(int anio, int nro) {
    auto w = std::make_unique<TfrmRectMediosTrans>(nullptr, mediosDeAduana(), *f->dec, qbxtest::catalogoDePrueba());
    w->setWindowTitle(TfrmRectMediosTrans::Titulo(QStringLiteral("RG-77")));
    w->Declaracion = QStringLiteral("RG-77");
    w->IdDeclarante = 512;
    w->AnioId = anio;
    w->NroId = nro;
    return w;
}

// The watcher must be in place before the double-click, because that call does not return until
// the input dialog has been answered. It also has to stay in scope until then. A row must be
// selected first, or the quick view has no plate field to find.
void TestRectificacionEventos::editaMatricula(TfrmRectMediosTrans& w, const QString& nueva) {
    const auto vigia = alAbrirse<TfrmEzInputStr>([nueva](TfrmEzInputStr* d) {
        d->edStr->setText(nueva);
        d->accept();
    });
    w.lvVistaRapidaMedioDblClick(filaDe(w.lvVistaRapidaMedio, QStringLiteral("Matricula")));
}

// Reads the declaration again from the store instead of asking the window, so it proves what was
// really saved. A declaration that cannot be read gives an empty list.
QList<TItemMedioTransporte> TestRectificacionEventos::mediosGuardados(int anio, int nro) {
    const auto dec = f->dec->LeeDeclaracion(anio, nro, false, kCero, false);
    return dec ? dec->MediosTransporte : QList<TItemMedioTransporte>();
}

void TestRectificacionEventos::filasYEstadoInicial() {
    const auto w = ventana(0, 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("Rectifica Medios de Transporte - RG-77"));
    QCOMPARE(columna(w->lvMediosTrans, 0), (QStringList{"PBA-1001", "PBB-2002"}));
    QCOMPARE(columna(w->lvMediosTrans, 1), (QStringList{"JUAN PEREZ", "ANA LOPEZ"}));
    QCOMPARE(columna(w->lvMediosTrans, 2), (QStringList{"T-PBA-1001", "T-PBB-2002"}));
    // Quantities and weights are both shown with two decimals: 10 becomes 10.00 and 1500.25
    // becomes 1,500.25.
    QCOMPARE(columna(w->lvMediosTrans, 3), (QStringList{"10.00", "3.00"}));
    QCOMPARE(columna(w->lvMediosTrans, 4), (QStringList{"1,500.25", "80.00"}));
    QVERIFY(w->Saved());
    QVERIFY(!w->btnValidarDEI->isEnabled());
    // The transit regime's rules are loaded for the editor.
    QVERIFY(w->DefDec().MediosTransporte.has_value());
    // A row shows its fields in the quick view while the panel is expanded, and not when collapsed.
    w->lvMediosTrans->setCurrentItem(w->lvMediosTrans->topLevelItem(1));
    QCOMPARE(filaDe(w->lvVistaRapidaMedio, QStringLiteral("Matricula"))->text(1), QStringLiteral("PBB-2002"));
    w->ExpandeVistaRapida(false);
    w->lvMediosTrans->setCurrentItem(w->lvMediosTrans->topLevelItem(0));
    // With the panel collapsed, selecting the first row leaves the fields of the second in place.
    QCOMPARE(filaDe(w->lvVistaRapidaMedio, QStringLiteral("Matricula"))->text(1), QStringLiteral("PBB-2002"));
    w->ExpandeVistaRapida(true);
    // Expanding loads the fields of the row selected now, not those last displayed.
    QCOMPARE(filaDe(w->lvVistaRapidaMedio, QStringLiteral("Matricula"))->text(1), QStringLiteral("PBA-1001"));
    QVERIFY(cajas->shown().isEmpty());
}

// Each kind of field is edited in its own dialog; the row shows the new value as its kind shows it.
void TestRectificacionEventos::edicionDeCampo_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QString>("guardado"); // the transport means' value afterwards
    // 120 characters fit within the field's limit of 200 but exceed the 50 shown in the row, so
    // the case separates the displayed text, which is cut, from the stored value, which is not.
    const QString largo = QString(120, QLatin1Char('x'));
    QTest::newRow("texto corto en mayusculas") << "Matricula"
                                               << "pbz-9"
                                               << "PBZ-9"
                                               << "PBZ-9";
    QTest::newRow("texto de 200: memo, se ven 50") << "Nombre Conductor" << largo << largo.left(50) << largo;
    QTest::newRow("numero con dos decimales") << "Peso de Bultos"
                                              << "1234.5"
                                              << "1,234.50"
                                              << "1234.5";
    QTest::newRow("entero") << "Ejes"
                            << "5"
                            << "5"
                            << "5";
    QTest::newRow("fecha") << "Fecha"
                           << "2026-05-06"
                           << "06/05/2026"
                           << "2026-05-06";
}

void TestRectificacionEventos::edicionDeCampo() {
    QFETCH(QString, campo);
    QFETCH(QString, entrada);
    QFETCH(QString, mostrado);
    QFETCH(QString, guardado);
    const auto w = ventana(0, 0);
    w->lvMediosTrans->setCurrentItem(w->lvMediosTrans->topLevelItem(0));
    QString dialogo;
    QString etiqueta;
    // Watches for any QDialog, not a given type, so that opening the wrong dialog is recorded by
    // class name and reported by the comparison below instead of leaving the test waiting.
    const auto vigia = alAbrirse<QDialog>([&](QDialog* d) {
        dialogo = QString::fromLatin1(d->metaObject()->className());
        if (auto* s = qobject_cast<TfrmEzInputStr*>(d)) {
            etiqueta = s->lblValueName->text();
            // The old plate is cleared and the new one typed key by key, so the text passes
            // through the line edit's own input handling as it would for a clerk.
            s->edStr->clear();
            QTest::keyClicks(s->edStr, entrada);
        } else if (auto* m = qobject_cast<TfrmEZInputMemo*>(d)) {
            etiqueta = m->lblValueName->text();
            m->memValue->setPlainText(entrada);
        } else if (auto* n = qobject_cast<TfrmEZInputDouble*>(d)) {
            n->edValue->setValue(entrada.toDouble());
        } else if (auto* i = qobject_cast<TfrmEzInputInt*>(d)) {
            i->edInteger->setValue(entrada.toInt());
        } else if (auto* t = qobject_cast<TfrmEZInputDate*>(d)) {
            t->dpFecha->setDate(QDate::fromString(entrada, Qt::ISODate));
        }
        // Accepted whatever its type, so the blocked double-click call returns even when none of
        // the casts matched.
        d->accept();
    });
    w->lvVistaRapidaMedioDblClick(filaDe(w->lvVistaRapidaMedio, campo));

    const QMap<QString, QString> dialogos{{"Matricula", "TfrmEzInputStr"},
                                          {"Nombre Conductor", "TfrmEZInputMemo"},
                                          {"Peso de Bultos", "TfrmEZInputDouble"},
                                          {"Ejes", "TfrmEzInputInt"},
                                          {"Fecha", "TfrmEZInputDate"}};
    QCOMPARE(dialogo, dialogos.value(campo));
    // Only the two text dialogs record their label. For the number and date dialogs it stays empty
    // and the check is passed over.
    if (!etiqueta.isEmpty())
        QCOMPARE(etiqueta, campo);
    QCOMPARE(filaDe(w->lvVistaRapidaMedio, campo)->text(1), mostrado);
    const TItemMedioTransporte m = w->MediosTransporte().first();
    // QString::number keeps six significant digits by default, enough for 1234.5; a longer weight
    // in the data table would come back rounded. The date is the one value read from enlaces,
    // because the transport means has none.
    const QString valor = campo == "Matricula"          ? m.matriculaTransporte
                          : campo == "Nombre Conductor" ? m.nombreConductor
                          : campo == "Peso de Bultos"   ? QString::number(m.pesoBultos)
                          : campo == "Ejes"             ? QString::number(m.nroEjesTransporte)
                                                        : qbx::toQDateTime(enlaces->fecha).date().toString(Qt::ISODate);
    QCOMPARE(valor, guardado);
    // The list row is drawn again from the object.
    QCOMPARE(w->lvMediosTrans->topLevelItem(0)->text(0), m.matriculaTransporte);
    // The weight column is compared with the same formatter the window's format follows, so it
    // holds for every data row, including those that leave the weight at 1500.25.
    QCOMPARE(w->lvMediosTrans->topLevelItem(0)->text(4), qbx::FormateaDouble(2, 0, m.pesoBultos));
    // One accepted edit turns both states together: the window has unsaved changes and the send
    // button is enabled.
    QVERIFY(!w->Saved());
    QVERIFY(w->btnValidarDEI->isEnabled());
}

// When "Registrar Rectificación" may be pressed: only after a change, and never after the customs
// system accepted the rectification.
void TestRectificacionEventos::habilitacion_data() {
    QTest::addColumn<QString>("paso");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("recien abierta") << "nada" << true << false;
    QTest::newRow("editor del medio aceptado") << "editor" << false << true;
    QTest::newRow("editor del medio cancelado") << "editor cancelado" << true << false;
    QTest::newRow("campo de la vista rapida") << "campo" << false << true;
    QTest::newRow("campo cancelado") << "campo cancelado" << true << false;
    QTest::newRow("campo de solo lectura") << "solo lectura" << true << false;
    QTest::newRow("rectificacion aceptada") << "enviada" << true << false;
}

void TestRectificacionEventos::habilitacion() {
    QFETCH(QString, paso);
    QFETCH(bool, saved);
    QFETCH(bool, habilitado);
    const auto w = ventana(0, 0);
    w->lvMediosTrans->setCurrentItem(w->lvMediosTrans->topLevelItem(0));
    // Changes only the driver, so the list row shows whether the returned object replaced the old
    // one. In the cancelled case it returns nullopt and the row must keep JUAN PEREZ.
    enlaces->editor = [paso](const TItemMedioTransporte& m) -> std::optional<TItemMedioTransporte> {
        if (paso == "editor cancelado")
            return std::nullopt;
        TItemMedioTransporte nuevo = m;
        nuevo.SetnombreConductor(QStringLiteral("OTRO CONDUCTOR"));
        return nuevo;
    };
    // Covers both the accepted and the cancelled editor. Each must ask the editor exactly once;
    // only the accepted one may change the row.
    if (paso.startsWith("editor")) {
        w->lvMediosTransDblClick(w->lvMediosTrans->topLevelItem(0));
        QCOMPARE(enlaces->editados, 1);
        QCOMPARE(w->lvMediosTrans->topLevelItem(0)->text(1),
                 paso == "editor" ? QStringLiteral("OTRO CONDUCTOR") : QStringLiteral("JUAN PEREZ"));
    } else if (paso == "campo") {
        editaMatricula(*w, QStringLiteral("PBX-1"));
    } else if (paso == "campo cancelado") {
        // Rejecting the dialog must leave Saved() true, so opening a field is not in itself a
        // change.
        const auto vigia = alAbrirse<TfrmEzInputStr>([](TfrmEzInputStr* d) { d->reject(); });
        w->lvVistaRapidaMedioDblClick(filaDe(w->lvVistaRapidaMedio, QStringLiteral("Matricula")));
    } else if (paso == "solo lectura") {
        // No watcher is set because this row is expected to open no dialog.
        w->lvVistaRapidaMedioDblClick(filaDe(w->lvVistaRapidaMedio, QStringLiteral("Transportista")));
    } else if (paso == "enviada") {
        // The order matters: there must be a change to send, and both the service answer and the
        // Yes must be queued before the click, which asks, sends and handles the answer before it
        // returns.
        editaMatricula(*w, QStringLiteral("PBX-1"));
        e->Guion("CorrigeMediosTransporte", {Respuesta::Valor(respuestaCorreccion(QStringLiteral("Aceptada")))});
        cajas->answer(QMessageBox::Yes);
        w->btnValidarDEIClick();
        // No more edits of either kind.
        w->lvMediosTransDblClick(w->lvMediosTrans->topLevelItem(0));
        // Neither double-click may open anything once the rectification is accepted. The editor
        // count staying at 0 proves it for the list row, and Saved() staying true below shows that
        // no field was changed.
        w->lvVistaRapidaMedioDblClick(filaDe(w->lvVistaRapidaMedio, QStringLiteral("Matricula")));
        QCOMPARE(enlaces->editados, 0);
        QVERIFY(w->Enviada());
    }
    QCOMPARE(w->Saved(), saved);
    QCOMPARE(w->btnValidarDEI->isEnabled(), habilitado);
}

// Accepted: the sent list replaces the declaration's stored transport means, when it is stored here.
void TestRectificacionEventos::rectificacionAceptada_data() {
    QTest::addColumn<bool>("local");
    QTest::newRow("declaracion guardada aqui") << true;
    QTest::newRow("declaracion sin clave local") << false;
}

void TestRectificacionEventos::rectificacionAceptada() {
    QFETCH(bool, local);
    // The declaration is stored in both cases. In the case without a local key it is the control:
    // it has the same registration, yet it must stay untouched because the window was given 0, 0.
    const auto [anio, nro] = guardaDeclaracion();
    QVERIFY(anio != 0);
    const QList<TItemMedioTransporte> antes = mediosGuardados(anio, nro);
    QCOMPARE(antes.size(), 1);
    // Counted beforehand so the test can require exactly one more DATDECH row when the stored list
    // is replaced, and none when it is not.
    const int historicos = f->consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH")).toInt();

    const auto w = local ? ventana(anio, nro) : ventana(0, 0);
    w->lvMediosTrans->setCurrentItem(w->lvMediosTrans->topLevelItem(1));
    // Entered in lower case and set without key presses. It is expected as PBC-3003 in both the
    // request and the store, so the upper-casing cannot depend on typing alone.
    editaMatricula(*w, QStringLiteral("pbc-3003"));
    e->Guion("CorrigeMediosTransporte", {Respuesta::Valor(respuestaCorreccion(QStringLiteral("Rectificada RG-77")))});
    cajas->answer(QMessageBox::Yes);
    w->btnValidarDEIClick();

    // Exactly two boxes in this order: the question, then the success message carrying the text of
    // the service's answer.
    QCOMPARE(cajasDe(*cajas), (QStringList{kPregunta, "Rectificación exitosa|Rectificada RG-77"}));
    // What went to the customs system: the declaration and every row, the edit included, in order.
    const QJsonObject enviado = jsonEnviado(*e, QStringLiteral("CorrigeMediosTransporte"));
    QCOMPARE(enviado.value("declaracion").toString(), QStringLiteral("RG-77"));
    const QJsonArray medios = enviado.value("MediosTransporte").toArray();
    QCOMPARE(medios.size(), 2);
    QCOMPARE(medios.at(0).toObject().value("matriculaTransporte").toString(), QStringLiteral("PBA-1001"));
    QCOMPARE(medios.at(1).toObject().value("matriculaTransporte").toString(), QStringLiteral("PBC-3003"));
    // Only the plate was edited, so the driver of that row must arrive unchanged.
    QCOMPARE(medios.at(1).toObject().value("nombreConductor").toString(), QStringLiteral("ANA LOPEZ"));

    QVERIFY(w->Saved());
    QVERIFY(!w->btnValidarDEI->isEnabled());
    const QList<TItemMedioTransporte> despues = mediosGuardados(anio, nro);
    if (local) {
        // The stored list goes from one transport means to the two that were sent. It is replaced,
        // not appended to, which would give three.
        QCOMPARE(despues.size(), 2);
        QCOMPARE(despues.at(0).matriculaTransporte, QStringLiteral("PBA-1001"));
        QCOMPARE(despues.at(1).matriculaTransporte, QStringLiteral("PBC-3003"));
        QCOMPARE(despues.at(1).pesoBultos, 80.0);
        QCOMPARE(f->consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH")).toInt(), historicos + 1);
    } else {
        QCOMPARE(despues.size(), 1);
        QCOMPARE(despues.first().matriculaTransporte, antes.first().matriculaTransporte);
        QCOMPARE(f->consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH")).toInt(), historicos);
    }
    // Closing now asks nothing.
    cajas->clear();
    // Nothing is left to save after acceptance, so close() succeeds at once.
    QVERIFY(w->close());
    QVERIFY(cajas->shown().isEmpty());
}

// Refused, failing, or not confirmed: the errors are listed, nothing is stored, the edits stay and
// the window can send again.
void TestRectificacionEventos::rectificacionFallidaQuedaEditable_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("errores"); // rows of the error list; none: the list does not open
    QTest::newRow("rechazada") << "rechazada" << QStringList{"E12 - Placa no coincide (ref)"};
    // "*" accepts any single row with some text, since the wording for a failed service is not
    // fixed by the test.
    QTest::newRow("servicio caido") << "caido" << QStringList{"*"};
    QTest::newRow("no confirmada") << "no" << QStringList{};
}

void TestRectificacionEventos::rectificacionFallidaQuedaEditable() {
    QFETCH(QString, caso);
    QFETCH(QStringList, errores);
    const auto [anio, nro] = guardaDeclaracion();
    const auto w = ventana(anio, nro);
    w->lvMediosTrans->setCurrentItem(w->lvMediosTrans->topLevelItem(0));
    editaMatricula(*w, QStringLiteral("PBQ-1"));
    // Nothing is scripted for the unconfirmed case because no request may leave the window.
    if (caso == "rechazada")
        e->Guion("CorrigeMediosTransporte",
                 {Respuesta::Valor(respuestaConError<TRespuestaDti>(QStringLiteral("E12"), "Placa no coincide"))});
    else if (caso == "caido")
        e->Guion("CorrigeMediosTransporte", {Respuesta::Estado(500, QStringLiteral("caido"))});
    cajas->answer(caso == "no" ? QMessageBox::No : QMessageBox::Yes);
    QStringList listados;
    bool abierta = false;
    const auto vigia = alAbrirse<TfrmErrores>([&](TfrmErrores* d) {
        abierta = true;
        for (const TErrorListItem& item : d->Errores())
            listados << (item.Campo.isEmpty() ? item.Texto : item.Campo + " - " + item.Texto);
    });
    w->btnValidarDEIClick();
    // In the unconfirmed case the watcher never meets its dialog, so it is stopped before the
    // later edit opens another one.
    vigia->stop();

    QCOMPARE(abierta, !errores.isEmpty());
    if (errores == QStringList{"*"}) {
        QCOMPARE(listados.size(), 1);
        QVERIFY(!listados.first().isEmpty());
    } else if (!errores.isEmpty()) {
        QCOMPARE(listados.size(), 1);
        QVERIFY2(listados.first().contains(QLatin1String("Placa no coincide")), qPrintable(listados.first()));
    }
    // Answering No sends nothing, and a refusal or a status 500 is not retried: one confirmed
    // press makes one request.
    QCOMPARE(e->Peticiones(QStringLiteral("CorrigeMediosTransporte")).size(), caso == "no" ? 0 : 1);
    // Only the question appears. Failures go to the error list, never to a message box, and no
    // success is announced.
    QCOMPARE(cajasDe(*cajas), QStringList{kPregunta});
    QVERIFY(!w->Saved());
    QVERIFY(w->btnValidarDEI->isEnabled());
    QVERIFY(!w->Enviada());
    QCOMPARE(w->MediosTransporte().first().matriculaTransporte, QStringLiteral("PBQ-1"));
    // The store still holds its single transport means, while the window keeps the edited plate.
    QCOMPARE(mediosGuardados(anio, nro).size(), 1);
    // Still editable.
    editaMatricula(*w, QStringLiteral("PBQ-2"));
    QCOMPARE(w->MediosTransporte().first().matriculaTransporte, QStringLiteral("PBQ-2"));
}

void TestRectificacionEventos::cerrar_data() {
    QTest::addColumn<bool>("editada");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("cerrada");
    // NoButton means that no answer is queued, because no question is expected.
    QTest::newRow("sin cambios cierra sin preguntar") << false << false << int(QMessageBox::NoButton) << true;
    QTest::newRow("con cambios, No la deja abierta") << true << false << int(QMessageBox::No) << false;
    QTest::newRow("con cambios, Si la cierra") << true << false << int(QMessageBox::Yes) << true;
    QTest::newRow("Escape con cambios pregunta igual") << true << true << int(QMessageBox::No) << false;
}

void TestRectificacionEventos::cerrar() {
    QFETCH(bool, editada);
    QFETCH(bool, escape);
    QFETCH(int, respuesta);
    QFETCH(bool, cerrada);
    const auto w = ventana(0, 0);
    // The window has to be shown first: one that was never visible would count as closed in the
    // check below.
    w->show();
    w->lvMediosTrans->setCurrentItem(w->lvMediosTrans->topLevelItem(0));
    if (editada)
        editaMatricula(*w, QStringLiteral("PBW-1"));
    if (respuesta != QMessageBox::NoButton)
        cajas->answer(QMessageBox::StandardButton(respuesta));
    // Escape and the button must lead to the same question, so the keyboard cannot be used to drop
    // changes silently.
    if (escape)
        QTest::keyClick(w.get(), Qt::Key_Escape);
    else
        w->btnAceptar->click();
    QCOMPARE(!w->isVisible(), cerrada);
    const QStringList esperadas =
        editada ? QStringList{"Rectifica Medios de Transporte - RG-77|¿Desea cancelar rectificación?"} : QStringList{};
    QCOMPARE(cajasDe(*cajas), esperadas);
    // Unlike close(), hide() asks nothing, so the cases that leave the window open can end without
    // another answer.
    w->hide();
}

void TestRectificacionEventos::eventosDelAlmacen() {
    const auto [anio, nro] = guardaDeclaracion();
    f->dec->GuardaEventosDec(anio, nro, eventos(QStringLiteral("S"), {"REGISTRO", "LEVANTE"}));
    // The events are written and read back before the window is built, so the labels and columns
    // below also cover the trip through the store.
    const std::optional<TEvtDuaResp> leidos = f->dec->LeeEventosDec(anio, nro);
    QVERIFY(leidos);
    // The true argument marks events that come from the store, and the refresh button is then
    // offered. With false, in eventosNuevosSeGuardan, the button is hidden and the window saves
    // the events it was given.
    TfrmEventosDec w(nullptr, anio, nro, *leidos, true, *f->dec);
    QCOMPARE(w.windowTitle(), QStringLiteral("Eventos Declaración"));
    QCOMPARE(w.lblNroRegistro->text(), QStringLiteral("RG-77"));
    QCOMPARE(w.lblLiqPendiente->text(), QStringLiteral("S"));
    QCOMPARE(w.lblFechaRegistro->text(), qbx::FormateaFechaHora(leidos->fechaRegistro));
    QCOMPARE(columna(w.lvEventos, 0), (QStringList{"2026-03-04", "2026-03-05"}));
    QCOMPARE(columna(w.lvEventos, 1), (QStringList{"U1", "U2"}));
    QCOMPARE(columna(w.lvEventos, 2), (QStringList{"REGISTRO", "LEVANTE"}));
    // Tested with isHidden() because the window is never shown; isVisible() would be false for
    // every child.
    QVERIFY(!w.btnActualizar->isHidden());
    QCOMPARE(w.btnActualizar->toolTip(), QStringLiteral("Actualizar eventos"));
    w.lvEventosDblClick(w.lvEventos->topLevelItem(1));
    QCOMPARE(cajasDe(*cajas), QStringList{"Evento|LEVANTE"});
    // Showing stored events must not contact the service.
    QVERIFY(e->Operaciones().isEmpty());
}

void TestRectificacionEventos::eventosNuevosSeGuardan() {
    const auto [anio, nro] = guardaDeclaracion();
    // Confirms that the store starts without events, so the ones read further down can only have
    // been saved by the window's constructor.
    QVERIFY(!f->dec->LeeEventosDec(anio, nro));
    const TEvtDuaResp nuevos = eventos(QStringLiteral("N"), {"REGISTRO", "PAGO", "LEVANTE"});
    TfrmEventosDec w(nullptr, anio, nro, nuevos, false, *f->dec);
    QVERIFY(w.btnActualizar->isHidden());
    QCOMPARE(w.lvEventos->topLevelItemCount(), 3);
    const std::optional<TEvtDuaResp> guardados = f->dec->LeeEventosDec(anio, nro);
    QVERIFY(guardados);
    QCOMPARE(guardados->indLiqPendiente, QStringLiteral("N"));
    QCOMPARE(guardados->Eventos.size(), 3);
    QCOMPARE(guardados->Eventos.at(1).tipoEvento, QStringLiteral("PAGO"));
    QVERIFY(cajas->shown().isEmpty());
}

void TestRectificacionEventos::actualizarEventos() {
    const auto [anio, nro] = guardaDeclaracion();
    f->dec->GuardaEventosDec(anio, nro, eventos(QStringLiteral("S"), {"REGISTRO"}));
    TfrmEventosDec w(nullptr, anio, nro, *f->dec->LeeEventosDec(anio, nro), true, *f->dec);
    // Kept to prove that the refresh leaves the registration date label alone.
    const QString fecha = w.lblFechaRegistro->text();

    TRespuestaVarias r;
    TEvtDuaResp fresca = eventos(QStringLiteral("N"), {"REGISTRO", "LEVANTE"});
    // The answer carries another registration and a zero date. If the refresh copied them, the
    // labels would change and the checks below would fail.
    fresca.Setdeclaracion(QStringLiteral("OTRO"));
    fresca.fechaRegistro = 0;
    r.SetEvtDuaResp(fresca);
    e->Guion("ConsultaEventosDuas", {Respuesta::Valor(r.ToJSON())});
    w.btnActualizar->click();

    const QJsonObject enviado = jsonEnviado(*e, QStringLiteral("ConsultaEventosDuas"));
    QCOMPARE(enviado.value("declaracion").toString(), QStringLiteral("RG-77"));
    QCOMPARE(enviado.value("idDeclarante").toInt(), 512);
    // The list and the pending liquidation follow the answer; the registration keeps its labels.
    QCOMPARE(columna(w.lvEventos, 2), (QStringList{"REGISTRO", "LEVANTE"}));
    QCOMPARE(w.lblLiqPendiente->text(), QStringLiteral("N"));
    QCOMPARE(w.lblNroRegistro->text(), QStringLiteral("RG-77"));
    QCOMPARE(w.lblFechaRegistro->text(), fecha);
    // Read again from the store, because the refresh has to save the new events as well as draw
    // them.
    const std::optional<TEvtDuaResp> guardados = f->dec->LeeEventosDec(anio, nro);
    QCOMPARE(guardados->Eventos.size(), 2);
    QCOMPARE(guardados->indLiqPendiente, QStringLiteral("N"));
    QVERIFY(cajas->shown().isEmpty());
}

// A refused refresh lists its errors; one that cannot even ask shows nothing. Neither touches the
// list or the stored events.
void TestRectificacionEventos::actualizarSinExito_data() {
    QTest::addColumn<bool>("declaracionLocal");
    QTest::addColumn<bool>("listaErrores");
    QTest::newRow("rechazada") << true << true;
    QTest::newRow("declaracion que no se puede leer") << false << false;
}

void TestRectificacionEventos::actualizarSinExito() {
    QFETCH(bool, declaracionLocal);
    QFETCH(bool, listaErrores);
    // Not const, because the number is shifted below to make a key with no declaration behind it.
    auto [anio, nro] = guardaDeclaracion();
    f->dec->GuardaEventosDec(anio, nro, eventos(QStringLiteral("S"), {"REGISTRO"}));
    const TEvtDuaResp leidos = *f->dec->LeeEventosDec(anio, nro);
    if (!declaracionLocal)
        nro += 1000;
    // The window gets the events already read, so it opens normally even with the shifted number.
    // Only the refresh needs the declaration itself, and that is where this case stops.
    TfrmEventosDec w(nullptr, anio, nro, leidos, true, *f->dec);
    // Scripted for both cases, but used only by the first. The unreadable declaration must make no
    // request at all.
    e->Guion("ConsultaEventosDuas",
             {Respuesta::Valor(respuestaConError<TRespuestaVarias>(QStringLiteral("E9"), "Declaracion no existe"))});
    bool abierta = false;
    // Records that the list opened and that it holds errors, so an empty list would not count as
    // success.
    const auto vigia = alAbrirse<TfrmErrores>([&](TfrmErrores* d) { abierta = d->HayErrores(); });
    w.btnActualizarClick();
    vigia->stop();
    QCOMPARE(abierta, listaErrores);
    QCOMPARE(e->Peticiones(QStringLiteral("ConsultaEventosDuas")).size(), declaracionLocal ? 1 : 0);
    QCOMPARE(columna(w.lvEventos, 2), QStringList{"REGISTRO"});
    // Removes the shift to look under the real key, for example 1005 back to 5, where the single
    // original event must still be stored.
    QCOMPARE(f->dec->LeeEventosDec(anio, declaracionLocal ? nro : nro - 1000)->Eventos.size(), 1);
    QVERIFY(cajas->shown().isEmpty());
}

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestRectificacionEventos)
#include "test_rectificacion_eventos.moc"
