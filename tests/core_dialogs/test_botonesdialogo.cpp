// The "Aceptar"/"Cancelar" row of the modal dialogs: its order on any desktop, its default button
// and what each button does to the dialog.

#include "qbx_botonesdialogo.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using qbx::dialogos::AlAceptar;

// Lets the enum travel through a QVariant, which addColumn and QFETCH use for the test table.
Q_DECLARE_METATYPE(AlAceptar)

namespace {

// A desktop whose dialogs put the rejecting button first.
class TEstiloCancelarPrimero : public QProxyStyle {
public:
    // Only the button layout hint is changed; the other hints go to the base style, so the dialog
    // otherwise looks as usual.
    int styleHint(StyleHint hint, const QStyleOption* opcion, const QWidget* widget,
                  QStyleHintReturn* retorno) const override {
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::GnomeLayout;
        return QProxyStyle::styleHint(hint, opcion, widget, retorno);
    }
};

} // namespace

class TestBotonesDialogo : public QObject {
    Q_OBJECT

private slots:
    void aceptarVaPrimeroEnCualquierEscritorio();
    void pulsar_data();
    void pulsar();
};

void TestBotonesDialogo::aceptarVaPrimeroEnCualquierEscritorio() {
    QStyle* anterior = QApplication::style();
    // setStyle takes ownership of the new style and disposes of the old one, so the name is kept
    // to create it again, not the pointer.
    const QString nombre = anterior->name();
    QApplication::setStyle(new TEstiloCancelarPrimero);
    {
        // The inner scope destroys the dialog and its boxes before the style is switched back.
        QDialog dialogo;
        // A plain box in the same dialog serves as the control: without it, a style that had no
        // effect would also let the order check pass.
        QDialogButtonBox referencia(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
        const auto b = qbx::dialogos::CreaBotonesAceptarCancelar(&dialogo);
        auto* capa = new QVBoxLayout(&dialogo);
        capa->addWidget(&referencia);
        capa->addWidget(b.Caja);
        dialogo.show();
        // The x positions compared below mean something only once the layout has placed the
        // buttons.
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        // The style is in effect: a plain box puts Cancel first...
        QVERIFY(referencia.button(QDialogButtonBox::Cancel)->x() < referencia.button(QDialogButtonBox::Ok)->x());
        // ...the system's row does not.
        QVERIFY(b.Aceptar->x() < b.Cancelar->x());
        QCOMPARE(b.Aceptar->text(), QStringLiteral("Aceptar"));
        QCOMPARE(b.Cancelar->text(), QStringLiteral("Cancelar"));
        QCOMPARE(b.Aceptar->objectName(), QStringLiteral("btnAceptar"));
        QCOMPARE(b.Cancelar->objectName(), QStringLiteral("btnCancelar"));
        QVERIFY(b.Aceptar->isDefault());
        QVERIFY(!b.Cancelar->isDefault());
    }
    QApplication::setStyle(nombre);
}

void TestBotonesDialogo::pulsar_data() {
    QTest::addColumn<AlAceptar>("alAceptar");
    QTest::addColumn<bool>("aceptar");
    // -1 is neither Accepted (1) nor Rejected (0), so it marks a dialog that the button left open.
    QTest::addColumn<int>("resultado");
    QTest::newRow("aceptar acepta") << AlAceptar::Acepta << true << int(QDialog::Accepted);
    QTest::newRow("cancelar rechaza") << AlAceptar::Acepta << false << int(QDialog::Rejected);
    // The dialog's own check decides: Aceptar alone leaves it open.
    QTest::newRow("aceptar del dialogo") << AlAceptar::LoDecideDialogo << true << -1;
    QTest::newRow("cancelar con dialogo que decide") << AlAceptar::LoDecideDialogo << false << int(QDialog::Rejected);
}

void TestBotonesDialogo::pulsar() {
    QFETCH(AlAceptar, alAceptar);
    QFETCH(bool, aceptar);
    QFETCH(int, resultado);
    QDialog dialogo;
    const auto b = qbx::dialogos::CreaBotonesAceptarCancelar(&dialogo, alAceptar);
    (new QVBoxLayout(&dialogo))->addWidget(b.Caja);
    // Queued before exec() blocks, and run by its event loop. If the click did not close the
    // dialog, done(-1) does, so the test cannot hang: with LoDecideDialogo and Aceptar, click()
    // leaves it visible and exec() returns -1.
    QTimer::singleShot(0, &dialogo, [&] {
        (aceptar ? b.Aceptar : b.Cancelar)->click();
        if (dialogo.isVisible())
            dialogo.done(-1);
    });
    QCOMPARE(dialogo.exec(), resultado);
}

QTEST_MAIN(TestBotonesDialogo)
#include "test_botonesdialogo.moc"
