// The error list: rows from a service answer and from an editor's validation, the highlight
// protocol of the editors, the detail and text views, and the "Informar" mail.

#include "IDuxelWS.h"
#include "MathCtrl.h"
#include "captura_dialogo.h"
#include "enlaces_prueba.h"
#include "frm_Errores.h"
#include "frm_MsjError.h"
#include "frm_TxtLicencia.h"
#include "legibilidad_prueba.h"
#include "qbx_dialogos.h"
#include "qbx_estilos.h"
#include "qbx_mensajes.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Goes through the setters, so each test message gets its code, text and reference in the same
// way. The reference defaults to empty, which lets a test compare a message that has one with a
// message that has none.
TMensajeError mensaje(const QString& codigo, const QString& descripcion, const QString& referencia = {}) {
    TMensajeError m;
    m.SetcodError(codigo);
    m.Setdescripcion(descripcion);
    m.SetrefAdicional(referencia);
    return m;
}

// An editor as the highlight protocol sees it: fields with their labels, greyed by validation.
struct Editor {
    // Declared first because the initializers below use its address as parent, and members are
    // built in declaration order. When the struct goes, forma deletes the children it still owns,
    // so the raw pointers need no delete.
    QWidget forma;
    QLabel* lblRtn = new QLabel(QStringLiteral("RTN"), &forma);
    QLineEdit* edRtn = new QLineEdit(&forma);
    TIntEdit* edBultos = new TIntEdit(&forma);
    QTabWidget* paginas = new QTabWidget(&forma);

    // Puts the fields in the state the highlight has to change: disabled and with the hint
    // "antes". A test can then tell a field that was touched from one left alone, which still says
    // "antes".
    Editor() {
        // The casts give the braced list a single element type; with three different pointer types
        // the loop could not deduce one.
        for (QWidget* w :
             {static_cast<QWidget*>(edRtn), static_cast<QWidget*>(edBultos), static_cast<QWidget*>(paginas)}) {
            w->setEnabled(false);
            w->setToolTip(QStringLiteral("antes"));
        }
    }
};

// Takes the colour from the label's own palette in its current colour group, so it can be compared
// before and after a highlight.
QColor colorTexto(const QLabel* l) {
    return l->palette().color(QPalette::WindowText);
}

// Runs f once the next modal window is up.
template <class F> void alAbrirModal(F f) {
    // A zero timer fires only once an event loop runs, so this must be queued before the call that
    // opens the window, whose own loop then delivers it. The lambda copies f, but whatever f
    // captures by reference must still be alive at that point.
    QTimer::singleShot(0, [f] {
        QWidget* modal = QApplication::activeModalWidget();
        // On failure QVERIFY returns from the lambda only, so f is not called with a null window
        // while the test method itself goes on.
        QVERIFY(modal);
        f(modal);
    });
}

} // namespace

class TestErrores : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void filasDeUnaRespuesta();
    void resaltaYRestablece();
    void resaltaSinControlesNoCambiaNada();
    void limpiaPorCampo();
    void alMostrar_data();
    void alMostrar();
    void dobleClicConControlCierraConOk();
    void dobleClicSinControlAbreElDetalle();
    void verTexto_data();
    void verTexto();
    void enlaceInforme();
    void informarConDeclaracion();
    void capturaDelDialogo();
    void legibleEnCadaEstilo_data();
    void legibleEnCadaEstilo();

private:
    // One object runs all the test functions, so they share these links. The mail test sets
    // addresses and the XML function here and reads back the URLs that were opened.
    EnlacesPrueba m_enlaces;
};

// Qt Test calls this after each test function and after each row of a data-driven one, also when a
// check failed midway.
void TestErrores::cleanup() {
    m_enlaces.reinicia();
}

// Loads from message objects and then from plain strings, and checks that a load appends: two rows
// after the service answer, three after the string list.
void TestErrores::filasDeUnaRespuesta() {
    TfrmErrores dialogo;
    const QList<TMensajeError> mensajes{
        mensaje(QStringLiteral("E100"), QStringLiteral("RTN no existe")),
        mensaje(QStringLiteral("E200"), QStringLiteral("Item inválido"), QStringLiteral("ITEM 3"))};
    dialogo.CargaErrores(&mensajes, QStringLiteral("05/03/2024"), QStringLiteral("778"));
    // A null list adds no rows: the count below is still 2.
    dialogo.CargaErrores(nullptr, QStringLiteral("05/03/2024"), QStringLiteral("778"));
    const QList<TErrorListItem> errores = dialogo.Errores();
    QCOMPARE(errores.size(), 2);
    QCOMPARE(errores.at(0).Campo, QStringLiteral("E100"));
    QCOMPARE(errores.at(0).Texto, QStringLiteral("RTN no existe"));
    // The reference follows the text in brackets with no space between, so "Item inválido" and
    // "ITEM 3" give "Item inválido(ITEM 3)". The first row has no reference and gets no brackets.
    QCOMPARE(errores.at(1).Texto, QStringLiteral("Item inválido(ITEM 3)"));
    QCOMPARE(dialogo.lvErrores->topLevelItem(1)->text(1), QStringLiteral("Item inválido(ITEM 3)"));
    // Rows of a service answer bring no control with them, so there is no first one to return.
    QVERIFY(!dialogo.ObtienePrimerControl());

    // A row made from a string has an empty Campo, even when its text starts with a tag such as
    // <CARATULA>. The empty date given here replaces the earlier one, which is why FechaTrans()
    // ends up empty.
    dialogo.CargaErrores(QStringList{QStringLiteral("<CARATULA> Campo Aduana es obligatorio.")}, {}, {});
    QCOMPARE(dialogo.Errores().size(), 3);
    QCOMPARE(dialogo.Errores().at(2).Campo, QString());
    QVERIFY(dialogo.FechaTrans().isEmpty());
}

// Runs the whole cycle over four kinds of row: label with field, field alone, pager, and no
// control. The reset takes back the hints and the error colour but not the enabling.
void TestErrores::resaltaYRestablece() {
    Editor editor;
    TfrmErrores dialogo;
    dialogo.AddError(QStringLiteral("RTN"), QStringLiteral("RTN es obligatorio."), editor.lblRtn, editor.edRtn);
    dialogo.AddError(QStringLiteral("BULTOS"), QStringLiteral("Bultos mayor que cero."), nullptr, editor.edBultos);
    dialogo.AddError(QStringLiteral("PAGINA"), QStringLiteral("Falta una página."), nullptr, editor.paginas);
    dialogo.AddError(QStringLiteral("GENERAL"), QStringLiteral("Sin control."));

    QVERIFY(dialogo.ResaltaErrores());
    QVERIFY(dialogo.ErroresResaltados());
    // Three rows have a control; the one added first is returned.
    QCOMPARE(dialogo.ObtienePrimerControl(), editor.edRtn);
    QVERIFY(editor.edRtn->isEnabled());
    QVERIFY(editor.edBultos->isEnabled());
    QCOMPARE(editor.edRtn->toolTip(), QStringLiteral("RTN es obligatorio."));
    QCOMPARE(editor.edBultos->toolTip(), QStringLiteral("Bultos mayor que cero."));
    // Red, as dark as it must be to read on the editor's background.
    QCOMPARE(colorTexto(editor.lblRtn), qbx::estilos::ColorAviso(editor.lblRtn->palette().color(QPalette::Window)));
    // Hue 0 is red whatever the lightness, so this holds however far the colour was darkened. A
    // grey would give -1.
    QCOMPARE(colorTexto(editor.lblRtn).hslHue(), 0);
    // A pager is neither enabled nor given a hint.
    QVERIFY(!editor.paginas->isEnabled());
    QCOMPARE(editor.paginas->toolTip(), QStringLiteral("antes"));

    dialogo.ReseteaResaltaErrores();
    QVERIFY(!dialogo.ErroresResaltados());
    // The reset is expected to leave this fixed colour, whatever colour the label had before the
    // highlight.
    QCOMPARE(colorTexto(editor.lblRtn), QColor(8, 55, 114));
    // Hints are emptied, not restored: both fields said "antes" before the highlight.
    QVERIFY(editor.edRtn->toolTip().isEmpty());
    QVERIFY(editor.edBultos->toolTip().isEmpty());
    QVERIFY(editor.edRtn->isEnabled()); // controls stay enabled
    QCOMPARE(editor.paginas->toolTip(), QStringLiteral("antes"));
}

// With no live control in the list, ResaltaErrores() returns false and does not even colour the
// label of the first row.
void TestErrores::resaltaSinControlesNoCambiaNada() {
    Editor editor;
    TfrmErrores dialogo;
    // A control that is gone since the error was listed counts as none.
    auto* efimero = new QLineEdit;
    // A label alone does not count as a control.
    dialogo.AddError(QStringLiteral("A"), QStringLiteral("uno"), editor.lblRtn);
    dialogo.AddError(QStringLiteral("B"), QStringLiteral("dos"), nullptr, efimero);
    // Deleted after AddError(), so the list now holds a row whose control has died. The list has
    // to notice this for the two checks on it below to hold.
    delete efimero;
    const QColor antes = colorTexto(editor.lblRtn);
    QVERIFY(!dialogo.ResaltaErrores());
    QCOMPARE(colorTexto(editor.lblRtn), antes);
    QVERIFY(!dialogo.ObtienePrimerControl());
}

// The field name is matched without regard to case, and one call removes only the first match.
// With Aduana, ADUANA and Regimen, clearing "aduana" drops "uno" and leaves "dos" and "tres".
void TestErrores::limpiaPorCampo() {
    TfrmErrores dialogo;
    QVERIFY(!dialogo.HayErrores());
    dialogo.AddError(QStringLiteral("Aduana"), QStringLiteral("uno"));
    dialogo.AddError(QStringLiteral("ADUANA"), QStringLiteral("dos"));
    dialogo.AddError(QStringLiteral("Regimen"), QStringLiteral("tres"));
    dialogo.LimpiaError(QStringLiteral("aduana"));
    QCOMPARE(dialogo.Errores().size(), 2);
    QCOMPARE(dialogo.Errores().at(0).Texto, QStringLiteral("dos"));
    // A field that is not in the list removes nothing.
    dialogo.LimpiaError(QStringLiteral("no existe"));
    QCOMPARE(dialogo.Errores().size(), 2);
    dialogo.LimpiaErrores();
    QVERIFY(!dialogo.HayErrores());
}

// The date alone decides whether the transaction panel is seen; the number 991 is passed in both
// rows.
void TestErrores::alMostrar_data() {
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<bool>("panelVisible");
    QTest::newRow("con transacción") << "05/03/2024 10:15 am" << true;
    QTest::newRow("sin transacción") << "" << false;
}

void TestErrores::alMostrar() {
    QFETCH(QString, fecha);
    QFETCH(bool, panelVisible);
    TfrmErrores dialogo;
    dialogo.CargaErrores(QStringList{QStringLiteral("a"), QStringLiteral("b")}, fecha, QStringLiteral("991"));
    dialogo.AddError(QStringLiteral("C"), QStringLiteral("c"));
    dialogo.show();
    // isVisible() is true only when the parents are shown too, so the panel and the button can be
    // checked only after the dialog is up.
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    // Two rows from the string list and one from AddError() make the 3 in the title.
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Errores en Documento(3)"));
    QCOMPARE(dialogo.Panel1->isVisible(), panelVisible);
    if (panelVisible)
        QCOMPARE(dialogo.lblTransaccion->text(), QStringLiteral("  Fecha:05/03/2024 10:15 am - Transacción:991"));
    QVERIFY(!dialogo.btnInformar->isVisible()); // no declaration given
    QCOMPARE(dialogo.focusWidget(), dialogo.btnCerrar);
}

// A double click on a row with a control ends the dialog with Accepted and makes that control
// available to the caller. The control is in the second row, so picking the first row by mistake
// would fail here.
void TestErrores::dobleClicConControlCierraConOk() {
    Editor editor;
    TfrmErrores dialogo;
    dialogo.AddError(QStringLiteral("GENERAL"), QStringLiteral("sin control"));
    dialogo.AddError(QStringLiteral("RTN"), QStringLiteral("RTN es obligatorio."), editor.lblRtn, editor.edRtn);
    // Queued before exec(), which blocks; the timer fires inside its loop. With the dialog as
    // context object, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialogo, [&dialogo] {
        if (QTest::qWaitForWindowExposed(&dialogo)) {
            QTreeWidgetItem* fila = dialogo.lvErrores->topLevelItem(1);
            // visualItemRect() answers in viewport coordinates, so the mouse events go to the
            // viewport and not to the tree.
            const QPoint punto = dialogo.lvErrores->visualItemRect(fila).center();
            QTest::mouseClick(dialogo.lvErrores->viewport(), Qt::LeftButton, {}, punto);
            QTest::mouseDClick(dialogo.lvErrores->viewport(), Qt::LeftButton, {}, punto);
        }
        // Never leave the test waiting on a dialog that did not close.
        if (dialogo.isVisible())
            dialogo.done(-1);
    });
    // A result of -1 would mean that the timer had to close the dialog itself.
    QCOMPARE(dialogo.exec(), int(QDialog::Accepted));
    QCOMPARE(dialogo.GetSelectedControl(), editor.edRtn);
}

// A row without a control opens the detail window and leaves the list open. The text is read while
// that window is up and compared once it has closed.
void TestErrores::dobleClicSinControlAbreElDetalle() {
    TfrmErrores dialogo;
    const QList<TMensajeError> mensajes{mensaje(QStringLiteral("E9"), QStringLiteral("Servicio caído"))};
    dialogo.CargaErrores(&mensajes, QStringLiteral("05/03/2024"), QStringLiteral("12"));
    QString detalle;
    dialogo.show();
    alAbrirModal([&detalle](QWidget* modal) {
        auto* msj = qobject_cast<TfrmMsjError*>(modal);
        QVERIFY(msj);
        QCOMPARE(msj->windowTitle(), QStringLiteral("Detalle Mensaje de Error"));
        detalle = msj->memError->toPlainText();
        // Closing the window from inside its own loop is what lets lvErroresDblClick() return.
        msj->btnAceptar->click();
    });
    dialogo.lvErroresDblClick(dialogo.lvErrores->topLevelItem(0));
    // The detail is the transaction line, with the two leading spaces it also has in the panel,
    // then a line break and the message.
    QCOMPARE(detalle, QStringLiteral("  Fecha:05/03/2024 - Transacción:12\nServicio caído"));
    QVERIFY(dialogo.isVisible()); // the list stays open
}

// Without a date the transaction line is dropped, although the number 7 is still passed. Lines are
// joined by a break with none after the last, and a row with an empty field keeps the separating
// space, hence " dos".
void TestErrores::verTexto_data() {
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("texto");
    QTest::newRow("con transacción") << "05/03/2024"
                                     << "Fecha:05/03/2024 - Transacción:7\r\nE1 uno\r\n dos";
    QTest::newRow("sin transacción") << ""
                                     << "E1 uno\r\n dos";
}

void TestErrores::verTexto() {
    QFETCH(QString, fecha);
    QFETCH(QString, texto);
    TfrmErrores dialogo;
    // The empty list adds no rows, but the call still sets the date and the transaction number.
    dialogo.CargaErrores(QStringList{}, fecha, QStringLiteral("7"));
    dialogo.AddError(QStringLiteral("E1"), QStringLiteral("uno"));
    dialogo.AddError(QString(), QStringLiteral("dos"));
    QString mostrado;
    alAbrirModal([&mostrado](QWidget* modal) {
        auto* visor = qobject_cast<TfrmTxtLicencia*>(modal);
        QVERIFY(visor);
        QCOMPARE(visor->windowTitle(), QStringLiteral("Errores"));
        mostrado = visor->Texto();
        visor->btnCerrar->click();
    });
    dialogo.btnVerTexto->click();
    // The viewer gives its text back with plain \n line ends, so the expected \r\n pairs are
    // reduced before comparing.
    QCOMPARE(mostrado, QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Tests the link builder alone, without a dialog. The error text holds "%", "&" and "#", which
// would break up the query if they went in raw.
void TestErrores::enlaceInforme() {
    const QList<TErrorListItem> errores{{QStringLiteral("E1"), QStringLiteral("Tasa 15% & otros #2"), {}, {}}};
    const QString enlace = qbx::errores::EnlaceInforme(
        QStringLiteral("mesa@aduana.hn"), QStringLiteral("soporte@qbx.hn"), QStringLiteral("05/03/2024 10:15 am"),
        errores, QStringLiteral("05/03/2024"), QStringLiteral("778"));
    // In the body, the inserted dates and error text are percent-encoded while the fixed wording
    // keeps its spaces and accents: "05/03/2024" becomes 05%2F03%2F2024 and "15% &" becomes
    // 15%25%20%26. The raw \r\n after some of the %0D%0A marks belongs to the expected text.
    const QString esperado = QStringLiteral(
        "mailto:mesa@aduana.hn;soporte@qbx.hn?subject=Error al consumir Servicio Web DUXEL para terceros"
        "&body=Estimados Señores:%0D%0A%0D%0A\r\n"
        "El motivo del presente correo es para informarles que el día y hora 05%2F03%2F2024%2010%3A15%20am"
        ", el servicio web DUXEL para terceros presenta los siguientes errores:%0D%0A\r\n"
        "*** %0D%0A\r\nFecha:05%2F03%2F2024%0D%0A\r\nTransacción:778%0D%0A\r\n*** %0D%0A\r\n"
        "E1 - Tasa%2015%25%20%26%20otros%20%232%0D%0A\r\n"
        "%0D%0A%0D%0AAgradeciendo de antemano su atención.%0D%0AAtte.%0D%0A%0D%0A\r\n%0D%0A");
    QCOMPARE(enlace, esperado);
    // The message's "&" and "#" stay inside the body.
    const QUrl url(enlace, QUrl::TolerantMode);
    // A raw "#" would start the fragment and cut the body there.
    QVERIFY(url.fragment().isEmpty());
    QVERIFY(url.query(QUrl::FullyDecoded).contains(QStringLiteral("Tasa 15% & otros #2")));
}

// Follows the button from click to result: the XML goes to the clipboard, one notice is shown, and
// a single mailto URL is opened.
void TestErrores::informarConDeclaracion() {
    TDatDec declaracion;
    declaracion.Caratula.emplace();
    m_enlaces.correoAduana = QStringLiteral("mesa@aduana.hn");
    m_enlaces.correoFabricante = QStringLiteral("soporte@qbx.hn");
    // A fixed answer keeps the clipboard check independent of how a declaration is written as XML.
    m_enlaces.decXML = [](const TDatDec&) { return QStringLiteral("<DAT-DEC/>"); };
    // A reference, so it also shows the URL added by the click further down.
    const QList<QUrl>& abiertos = m_enlaces.abiertos;
    qbx::MessageScript guion;
    // Passing a declaration is what makes the button visible; alMostrar() passes none and expects
    // it hidden.
    TfrmErrores dialogo(nullptr, &declaracion);
    dialogo.AddError(QStringLiteral("E1"), QStringLiteral("uno"));
    dialogo.show();
    QVERIFY(dialogo.btnInformar->isVisible());
    dialogo.btnInformar->click();

    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<DAT-DEC/>"));
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown().at(0).titulo, QStringLiteral("Información"));
    QVERIFY(guion.shown().at(0).texto.startsWith(QStringLiteral("Adjunte al correo el archivo XML de la declaración")));
    QCOMPARE(abiertos.size(), 1);
    QCOMPARE(abiertos.at(0).scheme(), QStringLiteral("mailto"));
    // Both addresses share the path, separated by a semicolon, with correoAduana first.
    QCOMPARE(abiertos.at(0).path(), QStringLiteral("mesa@aduana.hn;soporte@qbx.hn"));
    QVERIFY(abiertos.at(0).query(QUrl::FullyDecoded).contains(QStringLiteral("E1 - uno")));
}

void TestErrores::capturaDelDialogo() {
    Editor editor;
    TfrmErrores dialogo;
    const QList<TMensajeError> mensajes{
        mensaje(QStringLiteral("E200"), QStringLiteral("Item inválido"), QStringLiteral("ITEM 3"))};
    dialogo.CargaErrores(&mensajes, QStringLiteral("05/03/2024 10:15 am"), QStringLiteral("778"));
    dialogo.AddError(QStringLiteral("RTN"), QStringLiteral("RTN es obligatorio."), editor.lblRtn, editor.edRtn);
    dialogo.show();
    const QString ruta = qbxtest::guardaCaptura(&dialogo, QStringLiteral("frm_Errores"));
    QVERIFY(!ruta.isEmpty());
    QVERIFY(QFileInfo(ruta).size() > 0);
    // The picture must land outside the test data directory, so that a run does not add to it.
    QVERIFY(!ruta.startsWith(QStringLiteral(QBX_TEST_DATA)));
}

void TestErrores::legibleEnCadaEstilo_data() {
    QTest::addColumn<QString>("estilo");
    for (const QString& nombre : qbxtest::todosLosEstilos())
        QTest::newRow(qPrintable(nombre)) << nombre;
}

// The date and transaction line, and an editor's label in error and back, read under every look.
void TestErrores::legibleEnCadaEstilo() {
    QFETCH(QString, estilo);
    // Applied before the editor and the dialog are built, so both are created under the look being
    // tested.
    qbxtest::aplicaLook(estilo);
    Editor editor;
    TfrmErrores dialogo;
    dialogo.CargaErrores(QStringList{QStringLiteral("Campo Aduana es obligatorio.")},
                         QStringLiteral("05/03/2024 10:15 am"), QStringLiteral("778"));
    dialogo.AddError(QStringLiteral("RTN"), QStringLiteral("RTN es obligatorio."), editor.lblRtn, editor.edRtn);
    dialogo.show();
    // An empty label would leave the legibility check with nothing to read on this line.
    QVERIFY(!dialogo.lblTransaccion->text().isEmpty());
    QStringList ilegibles = qbxtest::textosIlegibles(&dialogo);
    QVERIFY2(ilegibles.isEmpty(), qPrintable(ilegibles.join(u", ")));

    // The editor is measured twice because the highlight and the reset each set a label colour of
    // their own.
    dialogo.ResaltaErrores();
    ilegibles = qbxtest::textosIlegibles(&editor.forma);
    QVERIFY2(ilegibles.isEmpty(), qPrintable(ilegibles.join(u", ")));
    dialogo.ReseteaResaltaErrores();
    ilegibles = qbxtest::textosIlegibles(&editor.forma);
    QVERIFY2(ilegibles.isEmpty(), qPrintable(ilegibles.join(u", ")));
    dialogo.close();
    qbx::estilos::AplicaEstiloNativo();
}

QTEST_MAIN(TestErrores)
#include "test_errores.moc"
