// The declaration editor's save, local validation, validation menu and history button, headless
// on a real declaration store: a save that could not store a part keeps the editor open.
#include "pluvexdec_fixture.h"

#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "ejecutor_guionado.h"
#include "frm_Declaracion.h"
#include "frm_Errores.h"
#include "frm_Historico.h"
#include "listas_prueba.h"
#include "qbx_mensajes.h"
#include "qbx_pestanasdocumentosdec.h"

#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

using namespace qbxtest;

// The editor's private state, as these tests need it.
struct TfrmDeclaracionAcceso {
    // Returned by reference so that a test can assign its own tabs; the unique_ptr then destroys
    // the ones it held.
    static std::unique_ptr<qbx::declaraciones::IPestanasDocumentosDec>& pestanas(TfrmDeclaracion& f) {
        return f.FPestanas;
    }
    // Assigning through this reference fills the optional, which is how validacionLocal puts its
    // own rules in place.
    static std::optional<TDefDatDec>& reglas(TfrmDeclaracion& f) { return f.FDefDec; }
};

namespace {

const QString kCero = QStringLiteral("0");

// The Póliza and extra-document tabs shown, holding new data.
class PestanasVisibles : public qbx::declaraciones::IPestanasDocumentosDec {
public:
    // Loading is ignored, so whatever the editor passes in, the getters below keep returning the
    // same fixed values.
    void LlenaDatosExtra(const TDatDec&) override {}
    bool LlenaPoliza(const TDatDec&) override { return true; }
    bool PolizaVisible() const override { return true; }
    bool DatosExtraVisibles() const override { return true; }
    // Only the agent name is set. It is the mark guardarYCerrar looks for in the store to tell
    // whether this policy was written.
    std::optional<TPoliza> ObtienePoliza() const override {
        TPoliza p;
        p.NomAgente = QStringLiteral("AGENTE NUEVO");
        return p;
    }
    QString ObtieneDatosExtra() const override { return QStringLiteral("{\"guia\":2}"); }
    QString NroCartaPorte() const override { return QString(); }
};

// Members after the fourth keep their defaults; validacionLocal sets Ejecutor on the result before
// it builds the editor.
TfrmDeclaracion::TModulos modulos(PluvexDecFixture& f) {
    return {globalesDePrueba(), catalogoDePrueba(), *f.dat, *f.dec};
}

// Stores a declaration with a blank IdRegistro and 0 as year and number, then takes the real key
// from the returned row. Later reads and the editors use that pair.
std::pair<int, int> guardada(PluvexDecFixture& f) {
    TDatDec dec = datDecCompleta(2);
    dec.IdRegistro.clear();
    const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
    return {fila->AnioId, fila->NroId};
}

// Refuses the writes of one part of a stored declaration, as a failing database would.
void fallaAlGuardar(PluvexDecFixture& f, const QString& columna) {
    // The exception has to exist before the trigger, because the trigger body refers to it by
    // name.
    f.ejecuta(QStringLiteral("CREATE EXCEPTION E_FALLA_PRUEBA 'escritura rechazada'"));
    // IS DISTINCT FROM also counts a change from NULL to a value, which <> would evaluate to NULL
    // and let through. Only updates that change the named column are refused: with POLIZA, an
    // update that touches just DATOSEXTRA still succeeds. The single arg call fills both %1
    // markers.
    f.ejecuta(QStringLiteral("CREATE TRIGGER T_FALLA_UPD FOR DATDEC BEFORE UPDATE AS BEGIN "
                             "IF (NEW.%1 IS DISTINCT FROM OLD.%1) THEN EXCEPTION E_FALLA_PRUEBA; END")
                  .arg(columna));
}

// The main window's lists handed to the editors while a test lives.
struct ConListas {
    Listas listas;
    // The shared globals keep a pointer to the member above, so this object must outlive every
    // editor that uses it; the tests declare it before the editor, which is therefore destroyed
    // first.
    ConListas() { globalesDePrueba().setActualizadorListas(&listas); }
    // Clears the pointer so that the globals don't refer to a destroyed list in the next test.
    ~ConListas() { globalesDePrueba().setActualizadorListas(nullptr); }
};

} // namespace

// QtTest runs each test slot once per row of its _data slot. Each run builds its own fixture,
// while globalesDePrueba() is shared by all of them.
class TestSalvarDeclaracion : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test, so the private folder is set before any editor
    // exists.
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    // "Guardar y cerrar" with a part pending: the editor closes only when every part was stored;
    // a part whose store failed keeps its flag false and the editor open.
    void guardarYCerrar_data() {
        // Name of the DATDEC column whose update is refused; empty means that nothing fails.
        QTest::addColumn<QString>("falla");
        QTest::addColumn<bool>("cierra");
        QTest::addColumn<bool>("poliza");
        QTest::addColumn<bool>("extra");
        QTest::newRow("todo guardado") << QString() << true << true << true;
        // The other part is still expected in the store: a failure in one part must not stop the
        // next from being written.
        QTest::newRow("falla la póliza") << QStringLiteral("POLIZA") << false << false << true;
        QTest::newRow("fallan los documentos extra") << QStringLiteral("DATOSEXTRA") << false << true << false;
    }
    void guardarYCerrar() {
        QFETCH(QString, falla);
        QFETCH(bool, cierra);
        QFETCH(bool, poliza);
        QFETCH(bool, extra);
        PluvexDecFixture f;
        ConListas l;
        const auto [anio, nro] = guardada(f);
        // The trigger is added after guardada has stored the declaration, so it can only affect
        // the editor's own save.
        if (!falla.isEmpty())
            fallaAlGuardar(f, falla);
        qbx::MessageScript script;
        TfrmDeclaracion forma(nullptr, modulos(f), *f.dec->LeeDeclaracion(anio, nro, true, kCero, false), 2, anio, nro,
                              kCero);
        // Replaced after construction, so the save below takes its policy and extra data from the
        // fixed values of PestanasVisibles.
        TfrmDeclaracionAcceso::pestanas(forma) = std::make_unique<PestanasVisibles>();
        // A blank RTN would stop the save with an error box, as nuevaDeclaracion checks.
        forma.edRTNExpImp->setText(QStringLiteral("08019999999999"));
        // With the main part marked as saved, only the policy and the extra data remain pending.
        forma.SetSaved(true);
        forma.SetSavedPoliza(false);
        forma.SetSavedDatosExtra(false);
        forma.show();

        forma.btnAceptarClick();
        // Closing shows as the window no longer being visible, which proves something only because
        // show() was called before. The form lives on the stack, so its flags can still be read
        // after it closes.
        QCOMPARE(forma.isVisible(), !cierra);
        QCOMPARE(forma.SavedPoliza(), poliza);
        QCOMPARE(forma.SavedDatosExtra(), extra);
        QCOMPARE(forma.btnSalvar->isEnabled(), !cierra);
        // Reads the store again instead of relying on the editor's flags. A policy that isn't
        // there counts as not stored, and has_value() keeps it from being dereferenced.
        QCOMPARE(f.dec->LeePoliza(anio, nro, kCero).has_value() &&
                     f.dec->LeePoliza(anio, nro, kCero)->NomAgente == QLatin1String("AGENTE NUEVO"),
                 poliza);
        QCOMPARE(f.dec->LeeDeclaracion(anio, nro, false, kCero, false)->DatosExtra == QLatin1String("{\"guia\":2}"),
                 extra);
        // A refused part gives exactly one message box; a full save gives none.
        QCOMPARE(script.shown().size(), cierra ? 0 : 1);
        forma.hide();
    }

    // A new declaration saved from the screen: stored with its main-window row, history and
    // customs validation on, the save button off; the blank RTN stores nothing.
    void nuevaDeclaracion_data() {
        QTest::addColumn<QString>("rtn");
        QTest::addColumn<bool>("guarda");
        QTest::newRow("con RTN") << QStringLiteral("08019999999999") << true;
        QTest::newRow("RTN en blanco") << QStringLiteral("  ") << false;
    }
    void nuevaDeclaracion() {
        QFETCH(QString, rtn);
        QFETCH(bool, guarda);
        PluvexDecFixture f;
        ConListas l;
        qbx::MessageScript script;
        TfrmDeclaracion forma(nullptr, modulos(f), QStringLiteral("I"), QStringLiteral("4000"));
        forma.edRTNExpImp->setText(rtn);
        // Drops boxes recorded while the editor was built and filled, so the later checks see only
        // those of the save.
        script.clear();
        QVERIFY(!forma.Saved());

        // click() does nothing on a disabled button, so the row that saves also proves that the
        // button was enabled beforehand.
        forma.btnSalvar->click();
        QCOMPARE(forma.Saved(), guarda);
        QCOMPARE(forma.Guardada(), guarda);
        QCOMPARE(forma.AnioId() > 0, guarda);
        QCOMPARE(forma.btnSalvar->isEnabled(), !guarda);
        QCOMPARE(forma.btnHistorico->isEnabled(), guarda);
        QCOMPARE(forma.btnImprimir->isEnabled(), guarda);
        if (guarda)
            QVERIFY(forma.btnValidarDEI->isEnabled());
        QCOMPARE(int(l.listas.filas.size()), guarda ? 1 : 0);
        if (guarda) {
            // Compares pointers: the editor must hold the very row that the main list owns, not an
            // equal one.
            QCOMPARE(forma.ItemDec(), l.listas.filas.front().get());
            QVERIFY(!forma.OldDatDec().isEmpty());
            QCOMPARE(f.consulta(QStringLiteral("SELECT ACCION FROM DATDECH")), QStringLiteral("NUEVA DECLARACION"));
            QVERIFY(script.shown().isEmpty());
        } else {
            // Two spaces count as blank, so the check is not just for an empty string.
            QCOMPARE(cajasDe(script), QStringList{QStringLiteral("Error|Debe digitar RTN importador/exportador")});
            QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC")), QStringLiteral("0"));
        }
    }

    // "Validar y liquidar" and "Generar liquidación" only for the current version.
    void menuValidar_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("habilitado");
        QTest::newRow("versión actual") << kCero << true;
        QTest::newRow("copia de rectificación") << QStringLiteral("-2") << false;
        QTest::newRow("solicitud") << QStringLiteral("R-1") << false;
    }
    void menuValidar() {
        QFETCH(QString, version);
        QFETCH(bool, habilitado);
        PluvexDecFixture f;
        const auto [anio, nro] = guardada(f);
        TfrmDeclaracion forma(nullptr, modulos(f), *f.dec->LeeDeclaracion(anio, nro, true, kCero, false), 2, anio, nro,
                              version);
        // The handler is called directly, without opening the menu; it is what sets the enabled
        // states read below.
        forma.popmenuValidarPopup();
        // A submenu is enabled or disabled through its menuAction(), the entry shown in the parent
        // menu.
        QCOMPARE(forma.mnuValidarLiquidar->menuAction()->isEnabled(), habilitado);
        QCOMPARE(forma.mnuGenerarLiquidacion->menuAction()->isEnabled(), habilitado);
    }

    // The field rules run for kinds 1, 3 and 10 and their errors show in the error list; kinds
    // 2 and 20 check nothing, and any other kind does nothing.
    void validacionLocal_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("regla");
        QTest::addColumn<bool>("errores");
        QTest::newRow("carátula, campo obligatorio vacío") << 3 << QStringLiteral("O") << true;
        QTest::newRow("carátula, campo libre") << 3 << QStringLiteral("F") << false;
        QTest::newRow("liquidación local") << 1 << QStringLiteral("O") << true;
        QTest::newRow("liquidación del servicio") << 10 << QStringLiteral("O") << true;
        QTest::newRow("sin reglas") << 2 << QStringLiteral("O") << false;
        // Kinds 2 and 4 get the same mandatory rule as the failing rows, so their lack of errors
        // comes from the kind and not from the rule.
        QTest::newRow("tipo desconocido") << 4 << QStringLiteral("O") << false;
    }
    void validacionLocal() {
        QFETCH(int, tipo);
        QFETCH(QString, regla);
        QFETCH(bool, errores);
        PluvexDecFixture f;
        // Without errors the liquidation follows; its request answers nothing here.
        EjecutorGuionado ejecutor;
        ejecutor.setReenviaSinGuion(false);
        qbx::MessageScript cajas;
        globalesDePrueba().CotDivisa = 1;
        TfrmDeclaracion::TModulos m = modulos(f);
        // The editor gets a pointer to a local, which is declared before the form and so outlives
        // it.
        m.Ejecutor = &ejecutor;
        TfrmDeclaracion forma(nullptr, m, QStringLiteral("I"), QStringLiteral("4000"));
        TDefDatDec reglas;
        // Only one field gets a rule, so the outcome depends on that field alone.
        reglas.Caratula.emplace();
        reglas.Caratula->nomDestProv = regla;
        TfrmDeclaracionAcceso::reglas(forma) = reglas;
        // The empty field breaks rule "O" but passes rule "F".
        forma.edNombreProvDest->clear();
        forma.edRTNExpImp->setText(QStringLiteral("08019999999999"));
        QStringList filas;
        bool abierta = false;
        // The rows are copied while the error list is open, since the checks run after the call
        // has returned.
        auto vigia = alAbrirse<TfrmErrores>([&](TfrmErrores* d) {
            abierta = true;
            filas = filasDeLista(d);
        });
        // Kind 3 goes through its menu handler, and the comma operator then yields whether the
        // error list opened. For the other kinds ValidaForma gives the answer itself: true means
        // errors were found.
        const bool resultado = tipo == 3 ? (forma.itmValidarCaratulaClick(), abierta) : forma.ValidaForma(false, tipo);
        QCOMPARE(resultado, errores);
        QCOMPARE(abierta, errores);
        QCOMPARE(filas.isEmpty(), !errores);
        // A null override cursor means that no wait cursor was left behind on any path.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // Only kind 2 gets as far as the request. Errors stop kinds 1 and 10, kind 3 only
        // validates, and kind 4 does nothing.
        QCOMPARE(ejecutor.Llamadas(), tipo == 2 ? 1 : 0);
    }

    // The history viewer opens on the editor's declaration.
    void historico() {
        PluvexDecFixture f;
        const auto [anio, nro] = guardada(f);
        // This is the one row the viewer must list; guardada adds no history of its own.
        f.dec->AgregaHistorico(anio, nro, QStringLiteral("NUEVA DECLARACION"),
                               QStringLiteral("Se agregó la declaración con éxito."), QString(), QString(), QString());
        TfrmDeclaracion forma(nullptr, modulos(f), *f.dec->LeeDeclaracion(anio, nro, true, kCero, false), 2, anio, nro,
                              kCero);
        // The values start at -1 so that a viewer that never opens fails the checks, even the one
        // expecting type 0.
        int anioVisto = -1, nroVisto = -1, tipoVisto = -1, filas = -1;
        auto vigia = alAbrirse<TfrmHistorico>([&](TfrmHistorico* d) {
            anioVisto = d->FAnioId;
            nroVisto = d->FNroId;
            tipoVisto = d->FTipo;
            filas = d->lvHistorico->topLevelItemCount();
        });
        forma.btnHistoricoClick();
        QCOMPARE(anioVisto, anio);
        QCOMPARE(nroVisto, nro);
        QCOMPARE(tipoVisto, 0);
        QCOMPARE(filas, 1);
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TestSalvarDeclaracion)
#include "test_salvardeclaracion.moc"
