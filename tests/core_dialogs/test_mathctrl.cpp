// TIntEdit and TFloatEdit as a clerk meets them: separators shown only outside the field, bounds
// applied on leaving it, arrows that step, and keys that a number cannot hold refused.

#include "MathCtrl.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// A window with the edit under test and a second field to leave it for.
struct Ventana {
    // Held by value, and it deletes edit and otro when it goes, because the layout makes them its
    // children. A test must therefore create its edit with new and not delete it.
    QWidget ventana;
    QLineEdit* edit = nullptr;
    QLineEdit* otro = nullptr;

    explicit Ventana(QLineEdit* e) : edit(e) {
        auto* capa = new QVBoxLayout(&ventana);
        capa->addWidget(edit);
        otro = new QLineEdit(&ventana);
        capa->addWidget(otro);
        // Activation may arrive later than this call, so a test waits with activa() before it
        // moves the focus with entra() or sale().
        ventana.show();
        ventana.activateWindow();
    }
    bool activa() { return QTest::qWaitForWindowActive(&ventana); }
    // The Tab reason makes QLineEdit select its whole text on entry, which formatoAlEntrarYSalir()
    // checks.
    void entra() { edit->setFocus(Qt::TabFocusReason); }
    // Leaving the field is what sets off the formatting and the bounds, so the focus needs another
    // widget to go to.
    void sale() { otro->setFocus(Qt::TabFocusReason); }
};

// One key click per character, so each passes through the edit's key filter, which setText() would
// bypass. Only Latin-1 characters can be sent this way.
void escribe(QWidget* w, const QString& texto) {
    for (QChar c : texto)
        QTest::keyClick(w, c.toLatin1());
}

} // namespace

class TestMathCtrl : public QObject {
    Q_OBJECT

private slots:
    void formatoAlEntrarYSalir_data();
    void formatoAlEntrarYSalir();
    void teclasAceptadas_data();
    void teclasAceptadas();
    void flechasPasoAPaso();
    void limitesMuestranSinSeparadores();
    void defaultFueraDeLimites();
    void textoIlegibleDevuelveElFoco();
    void cambioNoSeAvisaAlReformatear();
};

// Each row gives the bounds, the keys typed, the text after leaving (fuera), the text on return
// (dentro) and the number read. Bounds of 0 and 0 mean no limit: 1234567 passes unchanged, while
// 15 between 1 and 10 becomes 10.
void TestMathCtrl::formatoAlEntrarYSalir_data() {
    QTest::addColumn<bool>("flotante");
    QTest::addColumn<double>("minimo");
    QTest::addColumn<double>("maximo");
    QTest::addColumn<bool>("incluyeLimites");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("fuera");
    QTest::addColumn<QString>("dentro");
    QTest::addColumn<double>("valor");

    QTest::newRow("entero con miles") << false << 0.0 << 0.0 << true << "1234567"
                                      << "1,234,567"
                                      << "1234567" << 1234567.0;
    // An empty field stays empty and does not turn into "0", yet Value() reads 0.
    QTest::newRow("entero vacío queda vacío") << false << 0.0 << 0.0 << true << ""
                                              << ""
                                              << "" << 0.0;
    QTest::newRow("entero sobre el máximo") << false << 1.0 << 10.0 << true << "15"
                                            << "10"
                                            << "10" << 10.0;
    QTest::newRow("entero bajo el mínimo") << false << 1.0 << 10.0 << true << "0"
                                           << "1"
                                           << "1" << 1.0;
    QTest::newRow("entero negativo") << false << 0.0 << 0.0 << true << "-2500"
                                     << "-2,500"
                                     << "-2500" << -2500.0;
    QTest::newRow("flotante con decimales") << true << 0.0 << 0.0 << true << "1234.5"
                                            << "1,234.50"
                                            << "1234.50" << 1234.5;
    // Two to four decimals are shown: 1234.5 is filled up to 1234.50, and 0.12345 is rounded to
    // 0.1235. The value read afterwards is the rounded one.
    QTest::newRow("flotante cuatro decimales") << true << 0.0 << 0.0 << true << "0.12345"
                                               << "0.1235"
                                               << "0.1235" << 0.1235;
    // With the bounds excluded, 100 is not a legal value between 0 and 100, so the field takes the
    // midpoint, (0 + 100) / 2 = 50. The next row includes the bounds and keeps 100.
    QTest::newRow("flotante límite excluido va al medio") << true << 0.0 << 100.0 << false << "100"
                                                          << "50.00"
                                                          << "50.00" << 50.0;
    QTest::newRow("flotante límite incluido") << true << 0.0 << 100.0 << true << "100"
                                              << "100.00"
                                              << "100.00" << 100.0;
    QTest::newRow("flotante vacío queda vacío") << true << 0.0 << 0.0 << true << ""
                                                << ""
                                                << "" << 0.0;
}

// Enters, types, leaves and enters again, so one pass covers both the adding and the removing of
// separators.
void TestMathCtrl::formatoAlEntrarYSalir() {
    QFETCH(bool, flotante);
    QFETCH(double, minimo);
    QFETCH(double, maximo);
    QFETCH(bool, incluyeLimites);
    QFETCH(QString, tecleado);
    QFETCH(QString, fuera);
    QFETCH(QString, dentro);
    QFETCH(double, valor);

    QLineEdit* edit = nullptr;
    if (flotante) {
        auto* f = new TFloatEdit;
        f->setMinValue(minimo);
        f->setMaxValue(maximo);
        f->setIncludeBounds(incluyeLimites);
        edit = f;
    } else {
        auto* i = new TIntEdit;
        i->setMinValue(int(minimo));
        i->setMaxValue(int(maximo));
        edit = i;
    }
    // The setters above may have put a text in the field; the typed keys must make up the whole
    // content.
    edit->clear();
    Ventana v(edit);
    QVERIFY(v.activa());
    v.entra();
    escribe(edit, tecleado);
    v.sale();
    QCOMPARE(edit->text(), fuera);
    v.entra();
    QCOMPARE(edit->text(), dentro);
    QCOMPARE(edit->selectedText(), dentro);
    // The casts follow the same flag that chose the class above. The integer result widens to
    // double, so one column serves both classes.
    const double leido = flotante ? static_cast<TFloatEdit*>(edit)->Value() : static_cast<TIntEdit*>(edit)->Value();
    QCOMPARE(leido, valor);
}

// The integer edit filters single characters only, so "-5+" gets in although it is no number; such
// text is dealt with on leaving, as textoIlegibleDevuelveElFoco() shows. The float edit also looks
// at what is already there: the second point of "1.2.3" is refused and "1.23" remains.
void TestMathCtrl::teclasAceptadas_data() {
    QTest::addColumn<bool>("flotante");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("texto");

    QTest::newRow("entero acepta signos") << false << "-5+"
                                          << "-5+";
    QTest::newRow("entero rechaza letras y punto") << false << "1a.2"
                                                   << "12";
    QTest::newRow("flotante rechaza signo") << true << "-5"
                                            << "5";
    QTest::newRow("flotante un solo separador") << true << "1.2.3"
                                                << "1.23";
    QTest::newRow("flotante rechaza coma de miles") << true << "1,000"
                                                    << "1000";
}

// Needs no window or focus, because the keys are sent straight to the widget. The edit has no
// parent here, so the unique_ptr owns it.
void TestMathCtrl::teclasAceptadas() {
    QFETCH(bool, flotante);
    QFETCH(QString, tecleado);
    QFETCH(QString, texto);
    std::unique_ptr<QLineEdit> edit(flotante ? static_cast<QLineEdit*>(new TFloatEdit)
                                             : static_cast<QLineEdit*>(new TIntEdit));
    escribe(edit.get(), tecleado);
    QCOMPARE(edit->text(), texto);
}

void TestMathCtrl::flechasPasoAPaso() {
    TIntEdit entero;
    entero.setValue(10);
    QTest::keyClick(&entero, Qt::Key_Up);
    QCOMPARE(entero.Value(), 10); // the start increment is 0
    entero.setIncrement(5);
    QTest::keyClick(&entero, Qt::Key_Up);
    QCOMPARE(entero.Value(), 15);
    QTest::keyClick(&entero, Qt::Key_Down);
    QTest::keyClick(&entero, Qt::Key_Down);
    QCOMPARE(entero.Value(), 5);

    TFloatEdit flotante;
    flotante.setMinValue(0);
    flotante.setMaxValue(1);
    flotante.setIncrement(0.25);
    flotante.setValue(0.9);
    QTest::keyClick(&flotante, Qt::Key_Up);
    // 0.9 + 0.25 would be 1.15.
    QCOMPARE(flotante.Value(), 1.0); // stepping stays within the bounds
    QCOMPARE(flotante.text(), QStringLiteral("1.00"));
}

// A new maximum changes the shown number at once, without the focus moving. The two classes then
// differ: the integer edit shows a plain 1000, the float edit 1,000.00 with its separator.
void TestMathCtrl::limitesMuestranSinSeparadores() {
    TIntEdit entero;
    entero.setValue(1500);
    QCOMPARE(entero.text(), QStringLiteral("1,500"));
    entero.setMaxValue(1000);
    QCOMPARE(entero.text(), QStringLiteral("1000"));

    TFloatEdit flotante;
    flotante.setValue(2500);
    flotante.setMaxValue(1000);
    QCOMPARE(flotante.text(), QStringLiteral("1,000.00"));
}

// The default is tied to the bounds. Setting bounds moves it inside them without complaint, but an
// explicit default outside them throws and leaves the old one, 5, in place.
void TestMathCtrl::defaultFueraDeLimites() {
    TIntEdit entero;
    entero.setMinValue(1);
    entero.setMaxValue(10);
    QCOMPARE(entero.DefaultValue(), 1); // brought within the new bounds
    entero.setDefaultValue(5);
    QVERIFY_THROWS_EXCEPTION(qbx::Error, entero.setDefaultValue(20));
    QCOMPARE(entero.DefaultValue(), 5);
    // An emptied field reads as the default, 5 here.
    entero.clear();
    QCOMPARE(entero.Value(), 5);

    TFloatEdit flotante;
    flotante.setMinValue(0);
    flotante.setMaxValue(10);
    flotante.setIncludeBounds(false);
    // With the bounds excluded, the maximum itself is refused as well.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, flotante.setDefaultValue(10));
}

// Text that is no integer brings up one message on leaving, and the focus goes back to the field
// with the text untouched, so the clerk can correct it.
void TestMathCtrl::textoIlegibleDevuelveElFoco() {
    qbx::MessageScript guion;
    auto* edit = new TIntEdit;
    Ventana v(edit);
    QVERIFY(v.activa());
    v.entra();
    escribe(edit, QStringLiteral("1-2"));
    v.sale();
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown().at(0).titulo, QStringLiteral("ERROR"));
    QCOMPARE(guion.shown().at(0).texto, QStringLiteral("'1-2' no es un valor entero válido"));
    // Polls while events are processed, so the check also holds when the focus returns only after
    // sale() has ended.
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), QStringLiteral("1-2")); // left as typed
    // Reading such text throws; it does not fall back to 0 or to the default.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, edit->Value());
}

void TestMathCtrl::cambioNoSeAvisaAlReformatear() {
    auto* edit = new TFloatEdit;
    Ventana v(edit);
    QVERIFY(v.activa());
    int cambios = 0;
    connect(edit, &QLineEdit::textChanged, this, [&cambios] { ++cambios; });
    v.entra();
    escribe(edit, QStringLiteral("1234"));
    QCOMPARE(cambios, 4);
    v.sale();
    v.entra();
    QCOMPARE(edit->text(), QStringLiteral("1234.00"));
    QCOMPARE(cambios, 4);
}

QTEST_MAIN(TestMathCtrl)
#include "test_mathctrl.moc"
