// The message-box seam: real boxes in the program (with Qt's buttons in Spanish), scripted answers
// and a record of what was shown in tests.

#include "qbx_arranque.h"
#include "qbx_mensajes.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <tuple>

using namespace qbx;

// Checks the message functions in two ways. With a MessageScript alive, questions take the queued
// answers in order and each box shown is recorded, so the tests compare the return value, the
// answers left over and the record. The last test creates no script and drives a real modal box
// from a timer, reading its texts before it clicks a button.
class TestMensajes : public QObject {
    Q_OBJECT

private slots:
    void preguntasConGuion_data();
    void preguntasConGuion();
    void avisosConGuion();
    void cajasRealesEnEspanol();
};

void TestMensajes::preguntasConGuion_data() {
    QTest::addColumn<QList<int>>("respuestas");
    QTest::addColumn<bool>("confirmado");
    // Answers still queued after the single question the test asks: with Yes and No queued, the
    // question takes Yes and 1 remains.
    QTest::addColumn<int>("pendientes");
    QTest::newRow("sí") << QList<int>{QMessageBox::Yes} << true << 0;
    QTest::newRow("no") << QList<int>{QMessageBox::No} << false << 0;
    // With nothing queued the question still returns, and counts as a No.
    QTest::newRow("sin respuesta guionada") << QList<int>{} << false << 0;
    QTest::newRow("respuestas en orden") << QList<int>{QMessageBox::Yes, QMessageBox::No} << true << 1;
}

void TestMensajes::preguntasConGuion() {
    QFETCH(QList<int>, respuestas);
    QFETCH(bool, confirmado);
    QFETCH(int, pendientes);
    MessageScript guion;
    for (int r : respuestas)
        guion.answer(static_cast<QMessageBox::StandardButton>(r));

    QCOMPARE(Confirma(QStringLiteral("¿Desea continuar?")), confirmado);
    QCOMPARE(guion.pendingAnswers(), pendientes);
    const QList<MensajeMostrado> mostrados = guion.shown();
    QCOMPARE(mostrados.size(), 1);
    QCOMPARE(mostrados.at(0).titulo, QStringLiteral("Confirmar"));
    QCOMPARE(mostrados.at(0).texto, QStringLiteral("¿Desea continuar?"));
    QCOMPARE(mostrados.at(0).icono, QMessageBox::Question);
    QCOMPARE(int(mostrados.at(0).botones), int(QMessageBox::Yes | QMessageBox::No));
    QCOMPARE(mostrados.at(0).respuesta, confirmado ? QMessageBox::Yes : QMessageBox::No);
}

void TestMensajes::avisosConGuion() {
    MessageScript guion;
    // Queued ahead of the three notices to show that they leave it alone; the first Pregunta below
    // then takes it.
    guion.answer(QMessageBox::Yes);
    MuestraError(QStringLiteral("No se pudo abrir la base de datos"), QStringLiteral("ERROR DB"));
    MuestraInformacion(QStringLiteral("Respaldo realizado"));
    MuestraError(QStringLiteral("Falla"));
    QVERIFY2(guion.pendingAnswers() == 1, "boxes that ask nothing take no answer");
    QCOMPARE(Pregunta(QStringLiteral("¿Guardar?"), kTituloCONFIRMAR.toString(),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
             QMessageBox::Yes);
    // The queue is empty by now and this box offers no No button, so the answer falls to Cancel.
    QCOMPARE(Pregunta(QStringLiteral("¿Guardar?"), kTituloCONFIRMAR.toString(), QMessageBox::Yes | QMessageBox::Cancel),
             QMessageBox::Cancel);

    const QList<MensajeMostrado> m = guion.shown();
    // Three notices and two questions, recorded in the order they were shown.
    QCOMPARE(m.size(), 5);
    QCOMPARE(std::tuple(m[0].titulo, m[0].icono), std::tuple(QStringLiteral("ERROR DB"), QMessageBox::Critical));
    QCOMPARE(std::tuple(m[1].titulo, m[1].icono), std::tuple(QStringLiteral("Información"), QMessageBox::Information));
    QCOMPARE(std::tuple(m[2].titulo, m[2].texto), std::tuple(QStringLiteral("ERROR"), QStringLiteral("Falla")));
    QCOMPARE(m[3].titulo, QStringLiteral("CONFIRMAR"));

    guion.clear();
    QVERIFY(guion.shown().isEmpty());
}

void TestMensajes::cajasRealesEnEspanol() {
    QVERIFY(CargaTraduccionesQt());
    QString titulo;
    QString texto;
    QStringList botones;
    // Must be queued before Confirma, which blocks until the box closes; the timer fires inside
    // the box's own event loop, while the captured locals are still in scope.
    QTimer::singleShot(0, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(caja);
        titulo = caja->windowTitle();
        texto = caja->text();
        for (QAbstractButton* boton : caja->buttons())
            botones << boton->text();
        // Closes the box, which lets Confirma return false.
        caja->button(QMessageBox::No)->click();
    });
    QVERIFY(!Confirma(QStringLiteral("¿Cerrar?"), kTituloCONFIRMAR.toString()));
    QCOMPARE(titulo, QStringLiteral("CONFIRMAR"));
    QCOMPARE(texto, QStringLiteral("¿Cerrar?"));
    // Button order varies with the platform style, so the labels are sorted before comparing.
    botones.sort();
    QCOMPARE(botones, (QStringList{QStringLiteral("&No"), QStringLiteral("&Sí")}));
}

QTEST_MAIN(TestMensajes)
#include "test_mensajes.moc"
