// The complementary datum, advantage and package-line dialogs, over a small fixture catalog handed
// in through the dialogs' hooks.

#include "IDuxelWS.h"
#include "MathCtrl.h"
#include "enlaces_prueba.h"
#include "frm_DatoComp.h"
#include "frm_Lineabulto.h"
#include "frm_Ventaja.h"
#include "qbx_combocodigos.h"
#include "qbx_dialogos.h"
#include "qbx_estilos.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace {

// Starts from the defaults, so nothing a previous test replaced carries over, then installs three
// lists or lookups. The treaties, item editor and XML hooks stay unset.
void catalogoDePrueba(EnlacesPrueba& v) {
    v.reinicia();
    // The flag picks between two lists without a common code, which lets datoCompDeManifiesto see
    // which one the dialog asked for.
    v.datosSup = [](bool manifiesto) {
        if (manifiesto)
            return TListaCodigoDesc{{QStringLiteral("M001"), QStringLiteral("SOLO MANIFIESTOS")}};
        // X999 is a listed code whose description is the "not defined" text; the dialog must
        // refuse it even though it can be chosen.
        return TListaCodigoDesc{{QStringLiteral("C140"), QStringLiteral("NUMERO DE VIN")},
                                {QStringLiteral("C175"), QStringLiteral("NUMERO DE CONTENEDOR")},
                                {QStringLiteral("CM007"), QStringLiteral("MOTIVO DE DEMORA")},
                                {QStringLiteral("X999"), QStringLiteral("NO DEFINIDO")}};
    };
    v.ventajas = [] {
        return TListaCodigoDesc{{QStringLiteral("V01"), QStringLiteral("Franquicia")},
                                {QStringLiteral("V02"), QStringLiteral("Tratado")}};
    };
    // Differs on purpose from the list above: V02 is "Tratado" there and "TRATADO CA-4" here, so a
    // test can tell that the label was filled by this lookup. V01 gets "NO DEFINIDO".
    v.descVentaja = [](const QString& codigo) {
        return codigo == QStringLiteral("V02") ? QStringLiteral("TRATADO CA-4") : QStringLiteral("NO DEFINIDO");
    };
}

// Runs f on the dialog once its exec() has started; ends it with -1 if f left it open.
template <class F> void alEjecutar(QDialog* d, F f) {
    // The zero timer fires only when an event loop runs, that is inside exec(), so this must be
    // called before it. f is copied into the lambda. A failed QVERIFY inside f returns from f
    // alone, and the dialog is still closed afterwards.
    QTimer::singleShot(0, d, [d, f] {
        f();
        if (d->isVisible())
            d->done(-1);
    });
}

// The character travels as the event's text with an unknown key code, so letters need no mapping
// to a key. Events go straight to w, whether or not its window is active.
void teclea(QWidget* w, const QString& texto) {
    for (QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// Each dialog's third kind of opening is checked through its mode number: 1 or the default for
// new, 2 for modify and 3 for consult. The dialogs read their codes through m_enlaces while they
// are built, so the catalog has to be in place first.
class TestDetalles : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row, so every dialog starts
    // from the same catalog.
    void init() { catalogoDePrueba(m_enlaces); }
    void datoCompVerifica_data();
    void datoCompVerifica();
    void datoCompMotivosDeDemora();
    void datoCompModificaYConsulta();
    void datoCompDeManifiesto();
    void ventaja();
    void ventajaConsultaCierraSinOk();
    void lineaBulto_data();
    void lineaBulto();
    void lineaBultoEnterPasaAlSiguiente();

private:
    // Registers itself as the dialogs' hooks when the test object is built and withdraws when it
    // is destroyed.
    EnlacesPrueba m_enlaces;
};

// aviso and aceptar are separate: a doubtful container number or VIN only warns and can still be
// accepted, while an undefined code or a blank value blocks Aceptar without a warning.
void TestDetalles::datoCompVerifica_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("aviso");
    QTest::addColumn<bool>("aceptar");
    // The last digit is a check digit. The four letters count 13, 30, 28 and 32; with weights
    // doubling from 1 to 512, the first ten characters add up to 6185, and 6185 mod 11 is 3. That
    // matches this row; the next one ends in 4 and gets the warning.
    QTest::newRow("contenedor correcto") << "C175"
                                         << "CSQU3054383" << false << true;
    QTest::newRow("contenedor dígito errado") << "C175"
                                              << "CSQU3054384" << true << true;
    QTest::newRow("contenedor corto") << "C175"
                                      << "CSQU305438" << true << true;
    QTest::newRow("vin de 17") << "C140"
                               << "1HGCM82633A004352" << false << true;
    // One character short of the 17 a VIN has.
    QTest::newRow("vin de 16") << "C140"
                               << "1HGCM82633A00435" << true << true;
    QTest::newRow("código sin descripción") << "X999"
                                            << "ALGO" << false << false;
    // Three blanks stay in the field as typed, but they do not count as a value.
    QTest::newRow("valor en blanco") << "CM007"
                                     << "   " << false << false;
}

void TestDetalles::datoCompVerifica() {
    QFETCH(QString, codigo);
    QFETCH(QString, valor);
    QFETCH(bool, aviso);
    QFETCH(bool, aceptar);
    TfrmDatoComp dialogo(nullptr, false);
    // Shown before the checks because isVisible() on the warning label is false while its window
    // is hidden.
    dialogo.show();
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Nuevo dato complementario"));
    QVERIFY(!dialogo.btnAceptar->isEnabled());
    dialogo.cbCodigoDato->SeleccionaCodigo(codigo);
    QCOMPARE(dialogo.CodigoDato(), codigo);
    dialogo.cbValorDato->setFocus();
    // Typed in lower case so that the next check proves the field turns the text to upper case.
    teclea(dialogo.cbValorDato, valor.toLower());
    QCOMPARE(dialogo.cbValorDato->currentText(), valor.toUpper());
    QCOMPARE(dialogo.lblValido->isVisible(), aviso);
    // A wrong value shows in the warning red, a right one in the style's own text colour; both read
    // on the field's background.
    const QPalette estilo = QGuiApplication::palette();
    // The colour is read from the editor inside the combo, where the typed text is drawn.
    const QColor texto = dialogo.cbValorDato->lineEdit()->palette().color(QPalette::Text);
    QCOMPARE(texto, aviso ? qbx::estilos::ColorAviso(estilo.color(QPalette::Base)) : estilo.color(QPalette::Text));
    if (aviso)
        QVERIFY(texto.red() > texto.green() && texto.red() > texto.blue());
    // Checked for both colours, so neither the warning nor the normal text may become hard to read
    // under the style in use.
    QVERIFY(qbx::estilos::Contraste(texto, estilo.color(QPalette::Base)) >= qbx::estilos::kContrasteMinimo);
    QCOMPARE(dialogo.btnAceptar->isEnabled(), aceptar);
    if (aceptar) {
        const TInfoComp info = dialogo.ObtieneTInfoComp();
        QCOMPARE(info.codDatoComp, codigo);
        QCOMPARE(info.valor, valor.trimmed());
    }
}

void TestDetalles::datoCompMotivosDeDemora() {
    TfrmDatoComp dialogo(nullptr, false);
    dialogo.cbCodigoDato->SeleccionaCodigo(QStringLiteral("CM007"));
    // Choosing this code fills the value box with its fixed reasons; the other code below empties
    // it again.
    QCOMPARE(dialogo.cbValorDato->count(), 7);
    QCOMPARE(dialogo.cbValorDato->itemText(0), QStringLiteral("SDB-SOBREVENTA_DEL_BUQUE"));
    QCOMPARE(dialogo.cbValorDato->itemText(6), QStringLiteral("PCS-PROBLEMA_EN_CADENA_SUMINISTRO"));
    dialogo.cbValorDato->setCurrentIndex(1);
    QVERIFY(dialogo.btnAceptar->isEnabled());

    dialogo.cbCodigoDato->SeleccionaCodigo(QStringLiteral("C175"));
    // Changing the code clears the choices and sets the new length limit, but the text already
    // there is kept up to that limit: "CDP-CONGEST" is exactly 11 characters.
    QCOMPARE(dialogo.cbValorDato->count(), 0);
    QCOMPARE(dialogo.cbValorDato->lineEdit()->maxLength(), 11);
    QCOMPARE(dialogo.cbValorDato->currentText(), QStringLiteral("CDP-CONGEST")); // cut to the new length
}

void TestDetalles::datoCompModificaYConsulta() {
    TInfoComp entrada;
    // Blanks around the code must not stop it from being found in the list; it comes back as
    // "C175" without them.
    entrada.SetcodDatoComp(QStringLiteral(" C175 "));
    entrada.Setvalor(QStringLiteral("CSQU3054383"));

    TfrmDatoComp modifica(nullptr, false, 2, entrada);
    modifica.show();
    QCOMPARE(modifica.windowTitle(), QStringLiteral("Modifica dato complementario"));
    QCOMPARE(modifica.lblDescCodigoDato->text(), QStringLiteral("NUMERO DE CONTENEDOR"));
    QCOMPARE(modifica.cbValorDato->currentText(), QStringLiteral("CSQU3054383"));
    QVERIFY(modifica.btnAceptar->isEnabled());
    modifica.cbValorDato->setEditText(QStringLiteral("TGHU1234567"));
    // Writes the edited values into the caller's object, while ObtieneTInfoComp returns a new one.
    modifica.ModificaTInfoComp(entrada);
    QCOMPARE(entrada.codDatoComp, QStringLiteral("C175"));
    QCOMPARE(entrada.valor, QStringLiteral("TGHU1234567"));

    TfrmDatoComp consulta(nullptr, false, 3, entrada);
    consulta.show();
    QCOMPARE(consulta.windowTitle(), QStringLiteral("Consulta dato complementario"));
    // When consulting, only the code selector is disabled and the value box stays enabled. Aceptar
    // is the one button left to close the dialog.
    QVERIFY(!consulta.cbCodigoDato->isEnabled());
    QVERIFY(consulta.cbValorDato->isEnabled());
    QVERIFY(!consulta.btnCancelar->isVisible());
    QVERIFY(consulta.btnAceptar->isEnabled());
    QCOMPARE(consulta.CodigoDato(), QStringLiteral("C175"));
}

void TestDetalles::datoCompDeManifiesto() {
    // true asks for the manifest list, which holds a single code in the test catalog.
    TfrmDatoComp dialogo(nullptr, true);
    QCOMPARE(dialogo.cbCodigoDato->count(), 2); // the blank row and the manifest's code
    QCOMPARE(dialogo.cbCodigoDato->Codigo(0), QString());
    QCOMPARE(dialogo.cbCodigoDato->Codigo(1), QStringLiteral("M001"));
}

void TestDetalles::ventaja() {
    TfrmVentaja dialogo(nullptr, 1);
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Nueva ventaja"));
    QCOMPARE(TfrmVentaja(nullptr, 2).windowTitle(), QStringLiteral("Modificación de ventaja"));
    QVERIFY(!dialogo.btnAceptar->isEnabled());
    // Queued before exec(); the steps run in order inside it, and the final click ends it.
    alEjecutar(&dialogo, [&dialogo] {
        dialogo.cbCodVentaja->SeleccionaCodigo(QStringLiteral("V02"));
        QVERIFY(dialogo.btnAceptar->isEnabled());
        QCOMPARE(dialogo.lblDescCodVentaja->text(), QStringLiteral("TRATADO CA-4"));
        QCOMPARE(dialogo.lblDescCodVentaja->toolTip(), QStringLiteral("TRATADO CA-4"));
        // Row 0 is the blank one: no code, hence no Aceptar, and the label falls back to the "not
        // defined" text without a tooltip.
        dialogo.cbCodVentaja->setCurrentIndex(0);
        QVERIFY(!dialogo.btnAceptar->isEnabled());
        QCOMPARE(dialogo.lblDescCodVentaja->text(), QStringLiteral("NO DEFINIDO"));
        QVERIFY(dialogo.lblDescCodVentaja->toolTip().isEmpty());
        // Lower case must find V01. Its looked-up description is "NO DEFINIDO", yet the dialog
        // accepts it: unlike the complementary datum dialog, this one does not judge by the
        // description.
        dialogo.cbCodVentaja->SeleccionaCodigo(QStringLiteral("v01"));
        dialogo.btnAceptar->click();
    });
    QCOMPARE(dialogo.exec(), int(QDialog::Accepted));
    QCOMPARE(dialogo.CodigoVentaja(), QStringLiteral("V01"));
}

void TestDetalles::ventajaConsultaCierraSinOk() {
    TfrmVentaja dialogo(nullptr, 3);
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Consulta de ventaja"));
    // In consult mode the code list is not loaded, although the catalog offers two advantages.
    QCOMPARE(dialogo.cbCodVentaja->count(), 0);
    alEjecutar(&dialogo, [&dialogo] {
        QVERIFY(!dialogo.btnCancelar->isVisible());
        dialogo.btnAceptar->click();
    });
    // Aceptar only closes here, so a caller testing for Accepted makes no change. Rejected rather
    // than -1 also proves that the click, not alEjecutar, closed the dialog.
    QCOMPARE(dialogo.exec(), int(QDialog::Rejected));
}

void TestDetalles::lineaBulto_data() {
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("cantidad");
    QTest::addColumn<QString>("peso");
    QTest::addColumn<bool>("aceptar");
    QTest::newRow("completa") << "1"
                              << "12"
                              << "350.5" << true;
    // Zero is a readable number but not enough: the weight has to be above it.
    QTest::newRow("peso cero") << "1"
                               << "12"
                               << "0" << false;
    QTest::newRow("sin peso") << "1"
                              << "12"
                              << "" << false;
    QTest::newRow("cantidad negativa") << "1"
                                       << "-3"
                                       << "10" << false;
    // The trailing minus makes the text unreadable as a number, which must block Aceptar just as
    // an empty field does.
    QTest::newRow("línea ilegible") << "1-"
                                    << "3"
                                    << "10" << false;
}

void TestDetalles::lineaBulto() {
    QFETCH(QString, linea);
    QFETCH(QString, cantidad);
    QFETCH(QString, peso);
    QFETCH(bool, aceptar);
    TfrmLineabulto dialogo;
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Linea de Bulto"));
    QVERIFY(dialogo.edNroLinea->text().isEmpty());
    dialogo.show();
    QVERIFY(!dialogo.btnAceptar->isEnabled());
    dialogo.edNroLinea->setText(linea);
    dialogo.edCantAfectada->setText(cantidad);
    dialogo.edPesoAfectado->setText(peso);
    // The three fields are filled one after another, and the state after the last one has to
    // reflect them all.
    QCOMPARE(dialogo.btnAceptar->isEnabled(), aceptar);
    if (aceptar) {
        // The dialog was opened with show(), not exec(), so its outcome is read from result().
        dialogo.btnAceptar->click();
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));
        QCOMPARE(dialogo.CantAfectada(), cantidad.toInt());
        QCOMPARE(dialogo.PesoAfectado(), peso.toDouble());
    }
}

void TestDetalles::lineaBultoEnterPasaAlSiguiente() {
    TfrmLineabulto dialogo;
    dialogo.show();
    // Keyboard focus moves reliably only within the active window.
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    dialogo.edNroLinea->setFocus();
    teclea(dialogo.edNroLinea, QStringLiteral("1"));
    QTest::keyClick(dialogo.edNroLinea, Qt::Key_Return);
    QCOMPARE(dialogo.focusWidget(), dialogo.edCantAfectada);
    teclea(dialogo.edCantAfectada, QStringLiteral("2"));
    // The keypad's Enter is a different key code from Return, and both have to move on.
    QTest::keyClick(dialogo.edCantAfectada, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(dialogo.focusWidget(), dialogo.edPesoAfectado);
    teclea(dialogo.edPesoAfectado, QStringLiteral("3"));
    // In the last field Return has nowhere further to go; the dialog must stay open even though
    // Aceptar is now enabled.
    QTest::keyClick(dialogo.edPesoAfectado, Qt::Key_Return);
    QVERIFY(dialogo.isVisible()); // Enter never closes it
    QVERIFY(dialogo.btnAceptar->isEnabled());
    // Sent to whichever widget holds the focus, from where Escape reaches the dialog and rejects
    // it.
    QTest::keyClick(dialogo.focusWidget(), Qt::Key_Escape);
    QVERIFY(!dialogo.isVisible());
    QCOMPARE(dialogo.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestDetalles)
#include "test_detalles.moc"
