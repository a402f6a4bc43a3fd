// The one-value dialogs, the scanner memo, the name=value editor and the small fixed dialogs,
// driven through their controls as a clerk would.

#include "MathCtrl.h"
#include "frm_CampoValor.h"
#include "frm_EzInput.h"
#include "frm_RegistroMan.h"
#include "frm_TipoRectificacion.h"
#include "qbx_combocodigos.h"
#include "qbx_mensajes.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

namespace {

// Types text, accents included, into the widget that has the focus.
void teclea(QWidget* w, const QString& texto) {
    // One event per character, as typing does, so checks made on each change see every
    // intermediate text.
    for (QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Runs f on the dialog once its exec() has started; ends it with -1 if f left it open.
template <class F> void alEjecutar(QDialog* d, F f) {
    // Must be called before exec(), whose event loop fires the timer. -1 differs from both
    // Accepted and Rejected, so a dialog that f failed to close shows up in the result instead of
    // hanging the run.
    QTimer::singleShot(0, d, [d, f] {
        f();
        if (d->isVisible())
            d->done(-1);
    });
}

} // namespace

// Modal dialogs are driven by work queued with alEjecutar before exec(); where only the state of
// the controls matters, show() is enough and nothing blocks.
class TestEntradas : public QObject {
    Q_OBJECT

private slots:
    void aceptarDelTexto_data();
    void aceptarDelTexto();
    void prefijoSeleccionado_data();
    void prefijoSeleccionado();
    void textoEnMayusculas();
    void escaner_data();
    void escaner();
    void memoDeEscanerAceptaSolo();
    void enteroHabilitaAceptar();
    void montoConEnter();
    void comboLibre();
    void campoValorObtieneValues();
    void campoValorAgrega();
    void campoValorConsulta();
    void tiposDeRectificacion();
    void registroManifiesto();
};

void TestEntradas::aceptarDelTexto_data() {
    QTest::addColumn<bool>("permiteVacio");
    QTest::addColumn<int>("minimo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("habilitado");
    // An allowed empty text wins over the minimum of three.
    QTest::newRow("vacío permitido") << true << 3 << "" << true;
    QTest::newRow("dos de tres") << false << 3 << "AB" << false;
    QTest::newRow("tres de tres") << false << 3 << "ABC" << true;
    // Four characters, but only one is left once the outer blanks are dropped, which is below
    // three.
    QTest::newRow("blancos no cuentan") << false << 3 << " A  " << false;
    // A minimum of zero still asks for one character that is not blank; only permiteVacio lets an
    // empty text through.
    QTest::newRow("sin mínimo pide uno") << false << 0 << "   " << false;
}

void TestEntradas::aceptarDelTexto() {
    QFETCH(bool, permiteVacio);
    QFETCH(int, minimo);
    QFETCH(QString, texto);
    QFETCH(bool, habilitado);
    // The rule is checked on its own first and then through the dialog, so a failure tells whether
    // the rule or its use in the dialog is wrong.
    QCOMPARE(qbx::entrada::HabilitaAceptarStr(texto, permiteVacio, minimo), habilitado);

    TfrmEzInputStr dialogo;
    // Both limits are set before the dialog is shown and the text entered, since they decide the
    // button's state. In the empty row setText changes nothing, so the state must already be right
    // by then.
    dialogo.AllowEmpty = permiteVacio;
    dialogo.minlength = minimo;
    dialogo.show();
    dialogo.edStr->setText(texto);
    QCOMPARE(dialogo.btnAceptar->isEnabled(), habilitado);
}

void TestEntradas::prefijoSeleccionado_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("seleccion");
    // Each known prefix with its colon is left out of the selection, so typing replaces the value
    // and keeps the prefix. Without one the whole text is selected.
    QTest::newRow("VIN") << "VIN:1HGCM82633A004352"
                         << "1HGCM82633A004352";
    QTest::newRow("CHS") << "CHS:ABC"
                         << "ABC";
    QTest::newRow("CILINDRAJE") << "CILINDRAJE:2000"
                                << "2000";
    QTest::newRow("COMBUSTIBLE") << "COMBUSTIBLE:DIESEL"
                                 << "DIESEL";
    QTest::newRow("sin prefijo: todo el texto") << "MARCA TOYOTA"
                                                << "MARCA TOYOTA";
}

void TestEntradas::prefijoSeleccionado() {
    QFETCH(QString, texto);
    QFETCH(QString, seleccion);
    TfrmEzInputStr dialogo;
    dialogo.AllowEmpty = false;
    // The text goes in before show(), as the selection is expected when the dialog appears.
    dialogo.edStr->setText(texto);
    dialogo.show();
    QCOMPARE(dialogo.edStr->selectedText(), seleccion);
}

void TestEntradas::textoEnMayusculas() {
    TfrmEzInputStr dialogo;
    dialogo.lblValueName->setText(QStringLiteral("Nombre"));
    alEjecutar(&dialogo, [&dialogo] {
        dialogo.edStr->setFocus();
        // Accented letters have to be turned to upper case too: é to É and ñ to Ñ.
        teclea(dialogo.edStr, QStringLiteral("José Peña"));
        dialogo.btnAceptar->click();
    });
    QCOMPARE(dialogo.exec(), int(QDialog::Accepted));
    QCOMPARE(dialogo.Valor(), QStringLiteral("JOSÉ PEÑA"));
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Digite nuevo valor"));
}

void TestEntradas::escaner_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<int>("completaEn"); // characters typed when it completes; 0 never
    // The first five characters give the length of what follows. "00003" announces three, so the
    // text is complete at 5 + 3 = 8 characters.
    QTest::newRow("payload de tres") << "00003ABC" << 8;
    // Long enough, but without a number in front it is not taken as a scan and does not complete.
    QTest::newRow("prefijo no numérico") << "ABCDE123456789" << 0;
    // A length of one is not accepted: the text does not complete at the sixth character, nor
    // later.
    QTest::newRow("payload de uno") << "00001XYZ" << 0;
    // 5 + 10 = 15, the full text; the length is read as a decimal number with leading zeros.
    QTest::newRow("payload de diez") << "00010ABCDEFGHIJ" << 15;
}

void TestEntradas::escaner() {
    QFETCH(QString, tecleado);
    QFETCH(int, completaEn);
    qbx::entrada::LectorEscaner lector;
    int completo = 0;
    // Feeds the text growing by one character, as the memo would while a scanner types, and stops
    // at the first completion.
    for (int n = 1; n <= tecleado.length() && !completo; ++n) {
        if (lector.Cambio(tecleado.left(n)))
            completo = n;
    }
    QCOMPARE(completo, completaEn);
}

void TestEntradas::memoDeEscanerAceptaSolo() {
    TfrmEZInputMemo dialogo;
    // Tipo 0 is the setting under which the memo is expected to accept by itself.
    dialogo.setTipo(0);
    dialogo.setAllowEmpty(false);
    QString restante;
    // restante is captured by reference and outlives exec(), so it can be checked after the dialog
    // closes.
    alEjecutar(&dialogo, [&dialogo, &restante] {
        QVERIFY(!dialogo.btnAceptar->isEnabled());
        const QString codigo = QStringLiteral("00003ABCDE");
        for (int i = 0; i < codigo.length(); ++i) {
            // The dialog closes itself during typing. "00003" plus "ABC" completes after the
            // eighth character, so at i = 8 it is gone and "DE" is left untyped.
            if (!dialogo.isVisible()) {
                restante = codigo.mid(i);
                return;
            }
            teclea(dialogo.memValue, codigo.at(i));
        }
    });
    QCOMPARE(dialogo.exec(), int(QDialog::Accepted));
    QCOMPARE(dialogo.Valor(), QStringLiteral("00003ABC"));
    QCOMPARE(restante, QStringLiteral("DE"));
}

void TestEntradas::enteroHabilitaAceptar() {
    TfrmEzInputInt dialogo;
    // Starts without a usable number, so there is nothing to accept until something is typed.
    QVERIFY(!dialogo.btnAceptar->isEnabled());
    alEjecutar(&dialogo, [&dialogo] {
        dialogo.edInteger->setFocus();
        teclea(dialogo.edInteger, QStringLiteral("1250"));
        QVERIFY(dialogo.btnAceptar->isEnabled());
        dialogo.btnAceptar->click();
    });
    QCOMPARE(dialogo.exec(), int(QDialog::Accepted));
    QCOMPARE(dialogo.Valor(), 1250);
}

void TestEntradas::montoConEnter() {
    TfrmEZInputDouble dialogo;
    QCOMPARE(dialogo.edValue->text(), QStringLiteral("0"));
    alEjecutar(&dialogo, [&dialogo] {
        dialogo.edValue->setFocus();
        // The field starts with "0"; selecting it makes the typed amount replace it instead of
        // being added to it.
        dialogo.edValue->selectAll();
        teclea(dialogo.edValue, QStringLiteral("12.34567"));
        // Return in the only field accepts the dialog, without a click on Aceptar.
        QTest::keyClick(dialogo.edValue, Qt::Key_Return);
    });
    QCOMPARE(dialogo.exec(), int(QDialog::Accepted));
    // Five decimals must survive, so the value is not rounded to cents.
    QCOMPARE(dialogo.Valor(), 12.34567);
}

void TestEntradas::comboLibre() {
    TfrmEzInputCombo dialogo;
    dialogo.cbCombo2->addItems({QStringLiteral("MARCA"), QStringLiteral("MODELO")});
    // Adding items to an empty combo selects the first one; this undoes that so the dialog opens
    // with nothing chosen.
    dialogo.cbCombo2->setCurrentIndex(-1);
    // The caller chooses the editable combo by showing it. Valor() then has to come from it, while
    // cbCombo stays hidden.
    dialogo.cbCombo2->show();
    alEjecutar(&dialogo, [&dialogo] {
        QVERIFY(!dialogo.cbCombo->isVisible());
        QVERIFY(!dialogo.btnAceptar->isEnabled());
        // Blanks do not count as an entry, so Aceptar stays disabled.
        dialogo.cbCombo2->setEditText(QStringLiteral("  "));
        QVERIFY(!dialogo.btnAceptar->isEnabled());
        dialogo.cbCombo2->setCurrentIndex(1);
        QVERIFY(dialogo.btnAceptar->isEnabled());
        dialogo.btnAceptar->click();
    });
    QCOMPARE(dialogo.exec(), int(QDialog::Accepted));
    QCOMPARE(dialogo.Valor(), QStringLiteral("MODELO"));
}

void TestEntradas::campoValorObtieneValues() {
    TfrmCampoValor dialogo(nullptr, 0);
    // The field with a blank value gets its row in the table but is left out of the text returned,
    // and it comes back once a value is entered below. The final line break adds no fourth row.
    dialogo.CargaValues(QStringLiteral("MARCA=TOYOTA\r\nMODELO= \r\nCOLOR=ROJO\r\n"));
    QCOMPARE(dialogo.edValues->rowCount(), 3);
    QCOMPARE(dialogo.ObtieneValues(), QStringLiteral("MARCA=TOYOTA\r\nCOLOR=ROJO\r\n"));
    dialogo.edValues->item(1, 1)->setText(QStringLiteral("COROLLA"));
    QCOMPARE(dialogo.ObtieneValues(), QStringLiteral("MARCA=TOYOTA\r\nMODELO=COROLLA\r\nCOLOR=ROJO\r\n"));
    QCOMPARE(TfrmCampoValor(nullptr, 3).edValues->horizontalHeaderItem(0)->text(), QStringLiteral("Código"));
}

void TestEntradas::campoValorAgrega() {
    // Stands in for message boxes and records them, so the error can be checked without anybody
    // closing it.
    qbx::MessageScript guion;
    TfrmCampoValor dialogo(nullptr, 2);
    dialogo.CargaValues(QStringLiteral("NROORDEN=15"));
    dialogo.show();
    // The cursor starts in the value column, ready for typing.
    QCOMPARE(dialogo.edValues->currentColumn(), 1);

    // Adding a field opens a modal dialog inside click(), so the answer must be queued before the
    // click. The timer finds that dialog as the active modal widget, notes the names offered,
    // enters one and accepts. ofrecidos has to live until click() returns.
    auto eligeEnAgregar = [](const QString& nombre, QStringList* ofrecidos) {
        QTimer::singleShot(0, [nombre, ofrecidos] {
            auto* combo = qobject_cast<TfrmEzInputCombo*>(QApplication::activeModalWidget());
            QVERIFY(combo);
            QCOMPARE(combo->lblValueName->text(), QStringLiteral("Campo"));
            for (int i = 0; i < combo->cbCombo2->count(); ++i)
                *ofrecidos << combo->cbCombo2->itemText(i);
            combo->cbCombo2->setEditText(nombre);
            combo->btnAceptar->click();
        });
    };
    QStringList ofrecidos;
    // Written in lower case to show that the name still counts as the existing NROORDEN.
    eligeEnAgregar(QStringLiteral("nroorden"), &ofrecidos);
    dialogo.btnAgregar->click();
    // A field already in the table is still offered; the duplicate is refused only after it has
    // been chosen.
    QCOMPARE(ofrecidos, QStringList({QStringLiteral("NROREGINGRESO"), QStringLiteral("NROORDEN")}));
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown().at(0).texto, QStringLiteral("Campo ya existe."));
    QCOMPARE(guion.shown().at(0).titulo, QStringLiteral("ERROR"));
    QCOMPARE(dialogo.edValues->rowCount(), 1);

    ofrecidos.clear();
    eligeEnAgregar(QStringLiteral("NROREGINGRESO"), &ofrecidos);
    dialogo.btnAgregar->click();
    QCOMPARE(dialogo.edValues->rowCount(), 2);
    // The new row becomes the current one, at its value column, so the value can be typed at once.
    QCOMPARE(dialogo.edValues->currentRow(), 1);
    QCOMPARE(dialogo.edValues->currentColumn(), 1);
    dialogo.edValues->currentItem()->setText(QStringLiteral("A-77"));
    // The text loaded had no line break at its end, but each line returned ends with one. Rows
    // keep their order, with the added field last.
    QCOMPARE(dialogo.ObtieneValues(), QStringLiteral("NROORDEN=15\r\nNROREGINGRESO=A-77\r\n"));
}

void TestEntradas::campoValorConsulta() {
    TfrmCampoValor dialogo(nullptr, 1);
    dialogo.CargaValues(QStringLiteral("MARCA=TOYOTA"));
    dialogo.SetFormaConsulta();
    // Without show() the two visibility checks would pass even if the buttons had not been hidden.
    dialogo.show();
    QVERIFY(!dialogo.btnAceptar->isVisible());
    QVERIFY(!dialogo.btnAgregar->isVisible());
    QCOMPARE(dialogo.btnCancelar->text(), QStringLiteral("Cerrar"));
    QCOMPARE(dialogo.edValues->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestEntradas::tiposDeRectificacion() {
    TfrmTipoRectificacion dialogo;
    dialogo.LlenaListaTipos(2);
    QCOMPARE(dialogo.cbTipos->count(), 3);
    QCOMPARE(dialogo.cbTipos->itemText(2), QStringLiteral("POST LEVANTE"));
    // The first type is already selected when the list has been filled, so there is always a valid
    // choice here.
    QCOMPARE(dialogo.TipoSeleccionado(), 0);
    QCOMPARE(dialogo.cbTipos->currentText(), QStringLiteral("PREVIO AL PAGO"));
}

void TestEntradas::registroManifiesto() {
    TfrmRegistroMan dialogo(nullptr, QStringLiteral("05/03/2024"), QStringLiteral("778"), QStringLiteral("2024-MAN-1"),
                            QStringLiteral("REF-9"), QStringLiteral("Registro exitoso"), QStringLiteral("3"));
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Manifiesto registrado con éxito"));
    QCOMPARE(dialogo.lblIdRegistrado->text(), QStringLiteral("2024-MAN-1"));
    // The tooltip carries the whole message.
    QCOMPARE(dialogo.lblTexto->toolTip(), QStringLiteral("Registro exitoso"));
    // Counts each label in the dialog, captions included, so adding or removing one means changing
    // this number.
    QVERIFY(dialogo.findChildren<QLabel*>().size() == 10); // the version is not shown
}

QTEST_MAIN(TestEntradas)
#include "test_entradas.moc"
