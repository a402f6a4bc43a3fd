// The notifications window over a real embedded catalog: the split into recent and older
// notifications, the text of the selected one, the purge up to a chosen day, and a catalog that
// cannot be read.

#include "catalog_fixture.h"
#include "frm_EzInput.h"
#include "frm_Notificaciones.h"
#include "qbx_mensajes.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

using qbx::MessageScript;

namespace {

// Fills a private copy of an empty catalog with notifications dated relative to today, opens
// TfrmNotificaciones on it and reads its lists, labels and message boxes. initTestCase makes the
// empty catalog once; init copies, fills and opens it, and cleanup closes it. enModal answers a
// dialog that blocks its caller, so it must be called before the click that opens the dialog: the
// zero timer fires inside the dialog's own event loop and runs the callback there. A dialog the
// callback leaves visible is closed with -1, so the click can return.
template <class F> void enModal(F f) {
    QTimer::singleShot(0, [f] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            QTest::qFail("no modal dialog opened", __FILE__, __LINE__);
            return;
        }
        f(d);
        if (d->isVisible())
            d->done(-1);
    });
}

// Reads the first column from top to bottom, so comparing the result with a list checks the order
// as well as the content.
QStringList asuntos(const QTreeWidget* lista) {
    QStringList textos;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        textos << lista->topLevelItem(i)->text(0);
    return textos;
}

QString dia(int diasAtras) {
    return QDate::currentDate().addDays(-diasAtras).toString(QStringLiteral("dd/MM/yyyy"));
}

// An insert of a notification dated that many days ago, at that time of day.
QString notificacion(const QString& asunto, int diasAtras, const QString& hora = QStringLiteral("00:00:00")) {
    const QString fecha = QDate::currentDate().addDays(-diasAtras).toString(Qt::ISODate);
    // The three-argument arg replaces %1, %2 and both %3 in one pass: "diez" becomes the subject
    // and "Texto de diez" the text. The closing semicolon and newline let several inserts be
    // joined into one script.
    return QStringLiteral("INSERT INTO MNT (DMNTINS, CMNTSUBJECT, CMNTTXT) VALUES ('%1 %2', '%3', 'Texto de %3');\n")
        .arg(fecha, hora, asunto);
}

} // namespace

class TestNotificaciones : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listaDeCadaNotificacion_data();
    void listaDeCadaNotificacion();
    void encabezadosYTexto();
    void limpiarIncluyeElDiaElegido();
    void catalogoIlegible();

private:
    qbxtest::CatalogFixture m_catalogos;
    QString m_vacio;
    QString m_archivo;
    int m_copias = 0;
    std::unique_ptr<TdmReferencias> m_refs;
};

void TestNotificaciones::initTestCase() {
    // Sends the standard writable locations to test directories, away from the user's own settings
    // and data.
    QStandardPaths::setTestModeEnabled(true);
    m_vacio = m_catalogos.createCatalog(QStringLiteral("vacio.fdb"), {});
}

void TestNotificaciones::init() {
    // init also runs before each data row, so the counter gives every run its own file: mnt1.fdb,
    // mnt2.fdb and so on. A purge or a dropped table in one test cannot reach another.
    m_archivo = m_catalogos.copyCatalog(m_vacio, QStringLiteral("mnt%1.fdb").arg(++m_copias));
    // The ages sit on both sides of the split, with 10 days counted as recent and 11 as old. The
    // row at 10 days is dated 23:59 and the one at 11 days midnight. The -2 puts "futuro" two days
    // ahead.
    m_catalogos.runSql(m_archivo, notificacion(QStringLiteral("futuro"), -2) + notificacion(QStringLiteral("tres"), 3) +
                                      notificacion(QStringLiteral("diez"), 10, QStringLiteral("23:59:00")) +
                                      notificacion(QStringLiteral("once"), 11) +
                                      notificacion(QStringLiteral("cuarenta"), 40, QStringLiteral("15:30:00")));
    m_refs = m_catalogos.open(m_archivo);
    QVERIFY(m_refs->Conectada());
}

void TestNotificaciones::cleanup() {
    m_refs.reset();
}

void TestNotificaciones::listaDeCadaNotificacion_data() {
    QTest::addColumn<QString>("asunto");
    QTest::addColumn<bool>("reciente");
    QTest::newRow("10 dias: reciente") << "diez" << true;
    QTest::newRow("11 dias: antigua") << "once" << false;
    QTest::newRow("futura: reciente") << "futuro" << true;
    QTest::newRow("3 dias: reciente") << "tres" << true;
    QTest::newRow("40 dias: antigua") << "cuarenta" << false;
}

void TestNotificaciones::listaDeCadaNotificacion() {
    QFETCH(QString, asunto);
    QFETCH(bool, reciente);
    MessageScript guion;
    TfrmNotificaciones w(nullptr, *m_refs);
    w.show();
    // The two checks together demand that the notification is in exactly one list, never in both
    // or in neither.
    QCOMPARE(asuntos(w.lvNotificaciones).contains(asunto), reciente);
    QCOMPARE(asuntos(w.lvNotificaciones2).contains(asunto), !reciente);
    QCOMPARE(guion.shown().size(), 0);
}

void TestNotificaciones::encabezadosYTexto() {
    TfrmNotificaciones w(nullptr, *m_refs);
    QCOMPARE(w.windowTitle(), QStringLiteral("Notificaciones"));
    w.show();
    // Newest first in each list, the date in the short form.
    QCOMPARE(asuntos(w.lvNotificaciones), (QStringList{"futuro", "tres", "diez"}));
    QCOMPARE(asuntos(w.lvNotificaciones2), (QStringList{"once", "cuarenta"}));
    QCOMPARE(w.lvNotificaciones->topLevelItem(2)->text(1), dia(10));
    QCOMPARE(w.Panel3->text(), QStringLiteral("Notificaciones Recientes(3)"));
    QCOMPARE(w.Panel4->text(), QStringLiteral("Notificaciones Antiguas(2)"));
    // The future notification is not the newest one that counts.
    QCOMPARE(w.LastFecha(), QDate::currentDate().addDays(-3));

    // Both lists feed the same text box: selecting "cuarenta" in the old list and then "futuro" in
    // the recent one must replace the text each time.
    w.lvNotificaciones2->setCurrentItem(w.lvNotificaciones2->topLevelItem(1));
    QCOMPARE(w.memTexto->toPlainText(), QStringLiteral("Texto de cuarenta"));
    w.lvNotificaciones->setCurrentItem(w.lvNotificaciones->topLevelItem(0));
    QCOMPARE(w.memTexto->toPlainText(), QStringLiteral("Texto de futuro"));
}

void TestNotificaciones::limpiarIncluyeElDiaElegido() {
    // Two notifications on the day the clerk picks (at midnight and in the afternoon), one the day after.
    m_catalogos.runSql(m_archivo, notificacion(QStringLiteral("elegido-0h"), 20) +
                                      notificacion(QStringLiteral("elegido-15h"), 20, QStringLiteral("15:30:00")) +
                                      notificacion(QStringLiteral("siguiente"), 19, QStringLiteral("08:00:00")));
    TfrmNotificaciones w(nullptr, *m_refs);
    w.show();
    const QDate elegido = QDate::currentDate().addDays(-20);
    // Runs inside the date dialog. A failed check returns from this lambda with the dialog still
    // open, and enModal then closes it, so a failure does not hang the click.
    auto eligeDia = [elegido](QDialog* d) {
        auto* entrada = qobject_cast<TfrmEZInputDate*>(d);
        QVERIFY(entrada);
        QCOMPARE(entrada->windowTitle(),
                 QStringLiteral("Ingrese la fecha hasta la cual se borraran notificaciones locales"));
        QCOMPARE(entrada->lblValueName->text(), QStringLiteral("Fecha desde"));
        // Ten days before the newest notification that is not in the future, and no later.
        const QDate inicial = QDate::currentDate().addDays(-13);
        // The newest notification that counts is "tres", 3 days back, so the start is 3 + 10 = 13
        // days back. Counting from "futuro" would give 8.
        QCOMPARE(entrada->dpFecha->date(), inicial);
        QCOMPARE(entrada->dpFecha->maximumDate(), inicial);
        // 20 days back is earlier than the maximum of 13 days back, so the editor accepts the date
        // unchanged.
        entrada->dpFecha->setDate(elegido);
        entrada->accept();
    };

    // Declined: nothing is deleted.
    {
        MessageScript guion;
        guion.answer(QMessageBox::No);
        enModal(eligeDia);
        w.btnLimpiar->click();
        QCOMPARE(guion.shown().size(), 1);
        QCOMPARE(guion.shown().at(0).titulo, QStringLiteral("Eliminar notificaciones locales antiguas"));
        QCOMPARE(guion.shown().at(0).texto,
                 QStringLiteral("¿Está seguro(a) de eliminar notificaciones con fecha menor a %1?").arg(dia(20)));
        QCOMPARE(guion.shown().at(0).icono, QMessageBox::Question);
        // Five rows from init plus the three added here make 8, so the answer No removed none.
        QCOMPARE(m_catalogos.queryValue(m_archivo, QStringLiteral("SELECT COUNT(*) FROM MNT")).toInt(), 8);
    }
    {
        MessageScript guion;
        guion.answer(QMessageBox::Yes);
        enModal(eligeDia);
        w.btnLimpiar->click();
        QCOMPARE(guion.shown().size(), 1);
        // Both notifications of the chosen day are gone, the one at 15:30 included, and so is
        // "cuarenta". "siguiente", at 19 days, stays, so the cut falls at the end of the chosen
        // day.
        QCOMPARE(asuntos(w.lvNotificaciones2), (QStringList{"once", "siguiente"}));
        QCOMPARE(w.Panel4->text(), QStringLiteral("Notificaciones Antiguas(2)"));
        QCOMPARE(asuntos(w.lvNotificaciones), (QStringList{"futuro", "tres", "diez"}));
    }
    // A cancelled date dialog asks nothing.
    {
        MessageScript guion;
        // reject hides the dialog, so enModal does not close it a second time.
        enModal([](QDialog* d) { d->reject(); });
        w.btnLimpiar->click();
        QCOMPARE(guion.shown().size(), 0);
        // 8 less the 3 purged in the previous block leaves 5, and the cancelled dialog must not
        // change that.
        QCOMPARE(m_catalogos.queryValue(m_archivo, QStringLiteral("SELECT COUNT(*) FROM MNT")).toInt(), 5);
    }
}

void TestNotificaciones::catalogoIlegible() {
    // The catalog is closed before its table is dropped and then opened again, so the window meets
    // a valid connection whose MNT table does not exist.
    m_refs.reset();
    m_catalogos.runSql(m_archivo, QStringLiteral("DROP TABLE MNT;\n"));
    m_refs = m_catalogos.open(m_archivo);
    // The script must exist before the window is shown, because the failed read reports itself in
    // a message box.
    MessageScript guion;
    TfrmNotificaciones w(nullptr, *m_refs);
    w.show();
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown().at(0).titulo, QStringLiteral("ERROR"));
    QVERIFY(!guion.shown().at(0).texto.isEmpty());
    QCOMPARE(w.Panel3->text(), QStringLiteral("Notificaciones Recientes(0)"));
    QCOMPARE(w.Panel4->text(), QStringLiteral("Notificaciones Antiguas(0)"));
    // The failed read must not leave its transaction open on the shared connection.
    QVERIFY(!m_refs->ActiveTransaction());
}

QTEST_MAIN(TestNotificaciones)
#include "test_notificaciones.moc"
