// The title editor headless on a real catalog and document database: the prefix lists of each
// transport letter, the amounts handed back, the check a request runs before it saves, the close
// protocol, the RTN completion from the client list, and the list tabs with their numbering,
// captions, duplicate check and container search.

#include "titulo_fixture.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "frm_EzInput.h"
#include "frm_ItemMan.h"
#include "qbx_combocodigos.h"
#include "qbx_mensajes.h"

#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

using namespace qbxtest;

namespace {

// The rule letters the forms are opened with. Just the insurance rule varies, because montos()
// needs the P that disables that field and leaves its amount out.
TDefDatMan reglas(const QString& seguro = QStringLiteral("F")) {
    TDefDatManT t;
    t.prefijo = t.nroTitulo = QStringLiteral("O");
    t.valorFOB = t.importeFlete = t.importeOGastos = QStringLiteral("F");
    t.MontoSeguroCou = seguro;
    TDefDatMan d;
    d.Titulo = t;
    return d;
}

TLinea linea(int nro, const QString& marcas) {
    TLinea l;
    l.nroLinea = nro;
    l.Setmarcas(marcas);
    l.cantidad = nro * 10;
    return l;
}

TContenedor contenedor(const QString& numero) {
    TContenedor c;
    c.SetnroContenedor(numero);
    c.SetindicadorVacio(QStringLiteral("N"));
    return c;
}

// The title number carries blanks on both sides on purpose: the tests expect HAWB-1 back, in
// captions as well as in the returned title. Lines are numbered from 1, the way the list numbers
// them.
TTitulo titulo(int lineas, const QStringList& contenedores = {}) {
    TTitulo t;
    t.Setprefijo(QStringLiteral("AA"));
    t.SetnroTitulo(QStringLiteral("  HAWB-1  "));
    for (int i = 1; i <= lineas; ++i)
        t.Lineas.append(linea(i, QStringLiteral("M%1").arg(i)));
    for (const QString& c : contenedores)
        t.Contenedores.append(contenedor(c));
    return t;
}

// Reads one column from top to bottom. In the line list column 0 is the number and column 1 the
// marks; in the container list column 0 is the container number.
QStringList filas(const QTreeWidget* l, int columna = 0) {
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        r << l->topLevelItem(i)->text(columna);
    return r;
}

// Walking the rows gives the selected indexes in ascending order, whatever order they were
// selected in, so they can be compared with a fixed list.
QList<int> seleccion(const QTreeWidget* l) {
    QList<int> r;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        if (l->topLevelItem(i)->isSelected())
            r << i;
    }
    return r;
}

// The tab is looked up by its page widget, so the tests do not depend on the order of the tabs.
QString caption(const TfrmTituloMan& f, QWidget* pagina) {
    return f.pcTitulo->tabText(f.pcTitulo->indexOf(pagina));
}

// Reads the code behind each entry, which may differ from the visible text; textos() below reads
// the visible text.
QStringList codigos(const TComboCodigos* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->Codigo(i);
    return r;
}

QStringList textos(const QComboBox* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

} // namespace

// The tests share one environment with its databases, but each builds its own form on it, opened
// as new, for a change, as a request or to consult by the choice of constructor and mode number.
// They then act on the form's public widgets and commands and read the outcome from the widgets or
// from ObtieneTTitulo(). Message boxes are answered and recorded by a MessageScript, which has to
// exist before the action that raises them. Dialogs are served by a handler registered beforehand.
class TestTituloMan : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoTitulo> e;
    // The rules for tests that do not care about them; montos() builds its own set to vary the
    // insurance rule.
    TDefDatMan def = reglas();

private slots:
    // Built once for the whole run and released in cleanupTestCase(). What a test adds to its
    // databases is therefore still there for later tests and data rows.
    void initTestCase() { e = std::make_unique<EntornoTitulo>(); }
    void cleanupTestCase() { e.reset(); }
    // Qt Test calls this before each test and each data row. The last prefix is global and a new
    // form starts from it, so a leftover value would preselect a prefix in the next form.
    void init() { dmGlobales->LastPrefijoTit.clear(); }

    // ---- prefixes ----

    void prefijos_data() {
        QTest::addColumn<QString>("letra");
        QTest::addColumn<bool>("listaCodigos");
        QTest::addColumn<QStringList>("filas");
        QTest::newRow("aereo: aerolineas") << "A" << true << QStringList{"", "AA", "TA"};
        QTest::newRow("terrestre: aduanas") << "T" << true << QStringList{"", "0101", "0202"};
        QTest::newRow("maritimo: paises") << "M" << false << QStringList{"", "GT", "HN", "US"};
        // An unknown letter still shows the code list, but with no entries, not even the blank one
        // that heads the other lists.
        QTest::newRow("otra letra: ninguna") << "X" << true << QStringList{};
    }
    void prefijos() {
        QFETCH(QString, letra);
        QFETCH(bool, listaCodigos);
        TfrmTituloMan f(nullptr, e->modulos(), 0, 0, letra, QStringLiteral("I"), def, QString());
        // The form is not shown here, and a child of an unshown window reports isVisible() as
        // false. isHidden() tells whether the widget itself was hidden, which is what the letter
        // decides.
        QCOMPARE(!f.cbPrefijoTransp->isHidden(), listaCodigos);
        QCOMPARE(!f.cbPaisPrefijo->isHidden(), !listaCodigos);
        QCOMPARE(!f.cbPrefijoTransp2->isHidden(), !listaCodigos);
        QTEST(codigos(listaCodigos ? f.cbPrefijoTransp : f.cbPaisPrefijo), "filas");
        if (!listaCodigos)
            QCOMPARE(f.cbPaisPrefijo->Descripcion(0), QStringLiteral("TODOS"));
    }

    void puertosPorPais() {
        TfrmTituloMan f(nullptr, e->modulos(), 0, 0, QStringLiteral("M"), QStringLiteral("I"), def, QString());
        f.cbPaisPrefijo->SeleccionaCodigo(QStringLiteral("HN"));
        // The extra parentheses keep the macro from taking the comma inside the braces as the end
        // of its argument.
        QCOMPARE(textos(f.cbPrefijoTransp2), (QStringList{"HNPCR", "HNSLO"}));
        f.cbPrefijoTransp2->setEditText(QStringLiteral("HNPCR"));
        QCOMPARE(f.lblDescPrefijoTransp->text(), QStringLiteral("PUERTO CORTES"));
        f.cbPaisPrefijo->setCurrentIndex(0); // "TODOS"
        // The blank country lifts the filter, so the ports of both countries are listed, and the
        // description of the port chosen before is cleared.
        QCOMPARE(textos(f.cbPrefijoTransp2), (QStringList{"GTSTC", "HNPCR", "HNSLO"}));
        QCOMPARE(f.lblDescPrefijoTransp->text(), QString());
        // A port typed outside the list is taken as typed; its description is the lookup's.
        f.cbPrefijoTransp2->setEditText(QStringLiteral("ZZPRT"));
        QCOMPARE(f.lblDescPrefijoTransp->text(), QStringLiteral("NO DEFINIDO"));
        QCOMPARE(f.ObtieneTTitulo(false).prefijo, QStringLiteral("ZZPRT"));
    }

    void ultimoPrefijo_data() {
        QTest::addColumn<QString>("letra");
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<QString>("descripcion");
        QTest::newRow("aereo") << "A"
                               << "TA"
                               << "TACA";
        QTest::newRow("maritimo") << "M"
                                  << "HNSLO"
                                  << "SAN LORENZO";
    }
    void ultimoPrefijo() {
        QFETCH(QString, letra);
        QFETCH(QString, prefijo);
        // Set before the form is built, because the constructor is where the remembered prefix is
        // picked up.
        dmGlobales->LastPrefijoTit = prefijo;
        TfrmTituloMan f(nullptr, e->modulos(), 0, 0, letra, QStringLiteral("I"), def, QString());
        QTEST(f.lblDescPrefijoTransp->text(), "descripcion");
        // A maritime prefix is a port, so the form must also find the port's country: HNSLO leads
        // to HN.
        if (letra == QLatin1String("M"))
            QCOMPARE(f.cbPaisPrefijo->CodigoSeleccionado(), QStringLiteral("HN"));
        QCOMPARE(f.ObtieneTTitulo(false).prefijo, prefijo);
    }

    // A maritime title opened for a change keeps its prefix, and so does a request whose prefix
    // the caller locked.
    void prefijoMaritimoGuardado() {
        TTitulo t = titulo(0);
        t.Setprefijo(QStringLiteral("GTSTC"));
        TfrmTituloMan f(nullptr, e->modulos(), 2024, 7, t, 6, QStringLiteral("M"), QStringLiteral("I"), def, QString());
        // Plays the caller that locks the prefix. A disabled combo still has its text, and the
        // title handed back must contain it.
        f.cbPrefijoTransp2->setEnabled(false);
        QCOMPARE(f.cbPaisPrefijo->CodigoSeleccionado(), QStringLiteral("GT"));
        QCOMPARE(f.ObtieneTTitulo(false).prefijo, QStringLiteral("GTSTC"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Detalle Titulo"));
        // Filling in the country and port while opening must not count as a change, or closing an
        // untouched title would be treated as an edit.
        QVERIFY(!f.Modificado());
    }

    // ---- amounts ----

    void montos_data() {
        QTest::addColumn<QString>("reglaSeguro");
        QTest::addColumn<QString>("fob");
        QTest::addColumn<QString>("seguro");
        QTest::addColumn<bool>("hayFob");
        QTest::addColumn<bool>("haySeguro");
        QTest::addColumn<double>("valorSeguro");
        // Two empty fields with different results: an empty FOB gives no value at all, while an
        // empty but permitted insurance gives a value of 0.
        QTest::newRow("vacios") << "F"
                                << ""
                                << "" << false << true << 0.0;
        QTest::newRow("con valores") << "F"
                                     << "12.5"
                                     << "3" << true << true << 3.0;
        QTest::newRow("seguro prohibido") << "P"
                                          << ""
                                          << "" << false << false << 0.0;
    }
    void montos() {
        QFETCH(QString, reglaSeguro);
        QFETCH(QString, fob);
        QFETCH(QString, seguro);
        const TDefDatMan d = reglas(reglaSeguro);
        TfrmTituloMan f(nullptr, e->modulos(), 0, 0, QStringLiteral("A"), QStringLiteral("I"), d, QString());
        f.edFOB->setText(fob);
        // setText() also works on a disabled line edit, so the test checks first and types just
        // where a user could.
        if (f.edMontoSeguroCou->isEnabled())
            f.edMontoSeguroCou->setText(seguro);
        const TTitulo t = f.ObtieneTTitulo(false);
        QTEST(t.valorFOB.has_value(), "hayFob");
        QVERIFY(!t.importeFlete && !t.importeOGastos);
        QTEST(t.MontoSeguroCou.has_value(), "haySeguro");
        if (t.MontoSeguroCou)
            QTEST(t.MontoSeguroCou->Valor, "valorSeguro");
    }

    void total() {
        TfrmTituloMan f(nullptr, e->modulos(), 0, 0, QStringLiteral("A"), QStringLiteral("I"), def, QString());
        f.edFOB->setText(QStringLiteral("1000.10"));
        f.edFlete->setText(QStringLiteral("200.2"));
        f.edMontoSeguroCou->setText(QStringLiteral("0.05"));
        // 1000.10 + 200.20 + 0.05 = 1200.35. No recalculation is called for: the label follows the
        // fields as they change.
        QCOMPARE(f.lblDescTotal->text(), QStringLiteral("1,200.35"));
    }

    // The title handed back moves the lists' records or copies them.
    void obtieneTitulo_data() {
        QTest::addColumn<bool>("freeData");
        QTest::newRow("copias") << false;
        QTest::newRow("traslado") << true;
    }
    void obtieneTitulo() {
        QFETCH(bool, freeData);
        TTitulo t = titulo(2, {QStringLiteral("CSQU3054383")});
        TInfoComp info;
        info.SetcodDatoComp(QStringLiteral("C175"));
        info.Setvalor(QStringLiteral("X"));
        t.InfoComp.append(info);
        TDocumento doc;
        doc.SetcodDocumento(QStringLiteral("380"));
        t.Documentos.append(doc);
        // Keys are put on the title so that the check for 0 further down proves they are not
        // handed back.
        t.AnioId = 2024;
        t.TitId = 9;
        TfrmTituloMan f(nullptr, e->modulos(), 2024, 7, t, 2, QStringLiteral("A"), QStringLiteral("I"), def, QString());
        // The document was given just the code 380; its description in column 1 comes from the
        // catalog.
        QCOMPARE(filas(f.lvDocumentos, 1), QStringList{QStringLiteral("FACTURA")});
        const TTitulo r = f.ObtieneTTitulo(freeData);
        QCOMPARE(r.Lineas.size(), 2);
        QCOMPARE(r.Lineas.at(1).marcas, QStringLiteral("M2"));
        QCOMPARE(r.Contenedores.size(), 1);
        QCOMPARE(r.InfoComp.size(), 1);
        QCOMPARE(r.Documentos.size(), 1);
        QCOMPARE(r.nroTitulo, QStringLiteral("HAWB-1"));
        QCOMPARE(r.AnioId, 0); // the caller keeps the keys
        QCOMPARE(r.TitId, 0);
        // With true the records leave the form and both lists end up empty, so that call is for a
        // form that is finished with. With false the form keeps them and can be asked again, as
        // the second call below does.
        QCOMPARE(f.lvItems->topLevelItemCount(), freeData ? 0 : 2);
        QCOMPARE(f.lvContenedores->topLevelItemCount(), freeData ? 0 : 1);
        if (!freeData)
            QCOMPARE(f.ObtieneTTitulo(false).Lineas, r.Lineas);
    }

    // ---- the header check of a request and the close protocol ----

    void solicitud_data() {
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<bool>("cierra");
        // The title has no lines and still passes, so the check before saving a request does not
        // demand them.
        QTest::newRow("completa, sin lineas") << "CAMBIO"
                                              << "HAWB-1"
                                              << "AA" << true;
        // A reason of one blank counts as missing, and so does the number made of blanks in the
        // next row.
        QTest::newRow("sin motivo") << " "
                                    << "HAWB-1"
                                    << "AA" << false;
        QTest::newRow("sin numero") << "CAMBIO"
                                    << "  "
                                    << "AA" << false;
        // ZZ is not among the airline codes AA and TA that the air list offers.
        QTest::newRow("prefijo no definido") << "CAMBIO"
                                             << "HAWB-1"
                                             << "ZZ" << false;
    }
    void solicitud() {
        QFETCH(QString, motivo);
        QFETCH(QString, numero);
        QFETCH(QString, prefijo);
        QFETCH(bool, cierra);
        TTitulo t = titulo(0);
        t.Setprefijo(prefijo);
        t.SetnroTitulo(numero);
        TfrmTituloMan f(nullptr, e->modulos(), 2024, 7, t, 6, QStringLiteral("A"), QStringLiteral("I"), def, QString());
        // The test takes the caller's part here: the reason field has to be shown by whoever opens
        // the request. Its being shown is also what turns the check on, since a title saved
        // without it closes unchecked in cierre().
        f.memMotivoCorr->show();
        f.lblMotivoCorr->show();
        f.memMotivoCorr->setPlainText(motivo);
        QVERIFY(f.Modificado()); // a reason set by the caller counts as a change
        f.show();
        qbx::MessageScript guion;
        f.btnAceptar->click();
        QCOMPARE(!f.isVisible(), cierra);
        if (cierra) {
            QCOMPARE(f.result(), int(QDialog::Accepted));
            QVERIFY(guion.shown().isEmpty());
            return;
        }
        // One message covers the whole check, whichever field is in error.
        QCOMPARE(guion.shown().size(), 1);
        QCOMPARE(guion.shown().first().texto, QStringLiteral("El título presenta errores, verifique."));
        // Until a check passes only the fields in error and the amounts can be edited.
        QVERIFY(!f.edNombreExpedidor->isEnabled());
        QVERIFY(f.edFOB->isEnabled());
        // The refused save still stands: once mended, closing the window saves without a question.
        f.memMotivoCorr->setPlainText(QStringLiteral("CAMBIO"));
        // Reason, number and prefix are all set again whichever row is running, so the same steps
        // mend each of the three refused cases.
        f.edNroTitulo->setText(QStringLiteral("HAWB-1"));
        f.cbPrefijoTransp->SeleccionaCodigo(QStringLiteral("AA"));
        // Drops the refusal recorded above, so that the empty list checked at the end speaks for
        // the close alone.
        guion.clear();
        f.close();
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QVERIFY(guion.shown().isEmpty());
    }

    void cierre_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("cambia");
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<bool>("pregunta");
        // The values are those of QDialog::result(): 0 for Rejected and 1 for Accepted.
        QTest::addColumn<int>("resultado"); // -1: stays open
        const int yes = QMessageBox::Yes, no = QMessageBox::No, cancel = QMessageBox::Cancel;
        QTest::newRow("modifica sin cambios, ventana") << 2 << false << "ventana" << 0 << false << 0;
        // Escape on a changed title accepts it without asking, whereas closing the window of a new
        // title asks first.
        QTest::newRow("modifica con cambios, Escape") << 2 << true << "escape" << 0 << false << 1;
        QTest::newRow("consulta, Escape") << 3 << false << "escape" << 0 << false << 0;
        // A new title asks even though nothing was typed.
        QTest::newRow("nuevo sin teclear, ventana, No") << 1 << false << "ventana" << no << true << 0;
        QTest::newRow("nuevo, ventana, Cancelar") << 1 << false << "ventana" << cancel << true << -1;
        QTest::newRow("nuevo, ventana, Si") << 1 << false << "ventana" << yes << true << 1;
        // without a reason shown nothing is checked: an empty title number is handed back
        QTest::newRow("modifica sin numero, guardar") << 2 << true << "guardar" << 0 << false << 1;
    }
    void cierre() {
        QFETCH(int, modo);
        QFETCH(bool, cambia);
        QFETCH(QString, como);
        QFETCH(int, respuesta);
        // The mode decides which constructor is used, so the form is created in a branch and held
        // by a pointer that deletes it when the row ends.
        std::unique_ptr<TfrmTituloMan> f;
        if (modo == 1)
            f = std::make_unique<TfrmTituloMan>(nullptr, e->modulos(), 0, 0, QStringLiteral("A"), QStringLiteral("I"),
                                                def, QString());
        else if (modo == 3)
            f = std::make_unique<TfrmTituloMan>(nullptr, e->modulos(), 0, 0, titulo(1), def, QStringLiteral("IMA"),
                                                QString());
        else
            f = std::make_unique<TfrmTituloMan>(nullptr, e->modulos(), 0, 0, titulo(1), modo, QStringLiteral("A"),
                                                QStringLiteral("I"), def, QString());
        // Clearing the number serves two rows' purposes: it is the change that makes the title
        // modified, and it leaves the number empty to show that saving without a reason field does
        // not check it.
        if (cambia)
            f->edNroTitulo->clear();
        f->show();
        qbx::MessageScript guion;
        // Zero in the table means that no question is expected, so no answer is queued.
        if (respuesta)
            guion.answer(QMessageBox::StandardButton(respuesta));
        if (como == QLatin1String("ventana"))
            f->close();
        else if (como == QLatin1String("escape"))
            QTest::keyClick(f.get(), Qt::Key_Escape);
        else
            f->btnAceptar->click();
        QFETCH(bool, pregunta);
        QCOMPARE(guion.shown().size(), pregunta ? 1 : 0);
        if (pregunta)
            QCOMPARE(guion.shown().first().texto, QStringLiteral("Desea guardar los cambios realizados al título?"));
        QFETCH(int, resultado);
        QCOMPARE(f->isVisible(), resultado < 0);
        if (resultado >= 0)
            QCOMPARE(f->result(), resultado);
        // An accepted dialog is hidden, not destroyed, so its title can still be taken from it,
        // with the cleared number coming back empty.
        if (modo == 2 && resultado == 1)
            QCOMPARE(f->ObtieneTTitulo(true).nroTitulo, cambia ? QString() : QStringLiteral("HAWB-1"));
    }

    void captionsPorModo() {
        TfrmTituloMan nuevo(nullptr, e->modulos(), 0, 0, QStringLiteral("A"), QStringLiteral("I"), def, QString());
        QCOMPARE(nuevo.windowTitle(), QStringLiteral("Nuevo título"));
        // A new title is opened with year and number 0, and the history button stays off. The same
        // button is on for the stored manifest 2024/7 below.
        QVERIFY(!nuevo.btnHistorico->isEnabled());
        TfrmTituloMan modifica(nullptr, e->modulos(), 2024, 7, titulo(1), 2, QStringLiteral("A"), QStringLiteral("I"),
                               def, QString());
        QCOMPARE(modifica.windowTitle(), QStringLiteral("Modifica título - HAWB-1"));
        QVERIFY(modifica.btnHistorico->isEnabled());
        TfrmTituloMan consulta(nullptr, e->modulos(), 2024, 7, titulo(1), def, QStringLiteral("IMA"), QString());
        QCOMPARE(consulta.windowTitle(), QStringLiteral("Consulta título - HAWB-1"));
        // The consult constructor is given IMA instead of a transport letter and a movement
        // letter, and TipoMan() answers M for it.
        QCOMPARE(consulta.TipoMan(), QStringLiteral("M"));
        QCOMPARE(consulta.edPrefijoTransp->text(), QStringLiteral("AA"));
        QVERIFY(!consulta.edPrefijoTransp->isHidden());
        QVERIFY(consulta.edNroTitulo->isReadOnly());
    }

    // ---- the RTN completion from the client list ----

    void rtnInformar_data() {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<bool>("borra");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("cuatro caracteres") << "0801" << false << "0801"
                                           << "";
        // The fifth character triggers the completion. 0801 is shared by both clients, and 08011
        // fits just the first.
        QTest::newRow("cinco completan") << "08011" << false << "08011999000001"
                                         << "CLIENTE UNO";
        // The fifth character, 9, already completes to the second client with the rest selected.
        // The sixth replaces that selection, and the text 080199 is completed again to the same
        // client.
        QTest::newRow("el resto se reemplaza") << "080199" << false << "08019999000002"
                                               << "CLIENTE DOS";
        // Deleting must not complete again, or the last digit could not be removed. The text stays
        // at 13 characters and the name goes blank.
        QTest::newRow("retroceso") << "08011" << true << "0801199900000"
                                   << "";
        QTest::newRow("14 desconocido") << "99999999999999" << false << "99999999999999"
                                        << "RTN NO EXISTE EN CLIENTES";
    }
    void rtnInformar() {
        // This runs again for each data row against the shared environment, so the same two
        // clients are added repeatedly and the call has to succeed each time.
        for (const auto& [rtn, nombre] :
             {std::pair{"08011999000001", "CLIENTE UNO"}, std::pair{"08019999000002", "CLIENTE DOS"}}) {
            TDatosCliente c;
            c.RTN = QString::fromLatin1(rtn);
            c.Nombre = QString::fromLatin1(nombre);
            c.Clave = QStringLiteral("-1");
            QVERIFY(e->clientes->AgregaDatosCliente(c));
        }
        QFETCH(QString, teclas);
        QFETCH(bool, borra);
        TfrmTituloMan f(nullptr, e->modulos(), 0, 0, QStringLiteral("A"), QStringLiteral("I"), def, QString());
        f.show();
        f.edRTNInformar->setFocus();
        // The keys arrive one by one, so a completion can happen between two of them, as it does
        // when the sixth character is typed.
        QTest::keyClicks(f.edRTNInformar, teclas);
        if (borra) {
            // The five typed characters stay unselected and the nine added ones are selected,
            // ready to be overtyped. End drops that selection first, so that Backspace removes one
            // character and not the whole completed part.
            QCOMPARE(f.edRTNInformar->selectedText(), QStringLiteral("999000001"));
            QTest::keyClick(f.edRTNInformar, Qt::Key_End);
            QTest::keyClick(f.edRTNInformar, Qt::Key_Backspace);
        }
        QTEST(f.edRTNInformar->text(), "texto");
        QTEST(f.lblDescNombreInformar->text(), "nombre");
        f.edRTNInformar->clear();
        // An empty field has a text of its own, different from the blank shown for a partial
        // number and from the message for an unknown full one.
        QCOMPARE(f.lblDescNombreInformar->text(), QStringLiteral("NO DEFINIDO"));
    }

    // ---- the list tabs ----

    void eliminaLineas() {
        TfrmTituloMan f(nullptr, e->modulos(), 2024, 7, titulo(5), 2, QStringLiteral("A"), QStringLiteral("I"), def,
                        QString());
        QCOMPARE(caption(f, f.tsLineas), QStringLiteral("Líneas(5)"));
        f.lvItems->clearSelection();
        f.lvItems->topLevelItem(2)->setSelected(true);
        QVERIFY(f.btnEliminarLinea->isEnabled());
        qbx::MessageScript guion;
        guion.answer(QMessageBox::Yes);
        f.EliminaLinea();
        QCOMPARE(guion.shown().first().texto, QStringLiteral("¿Está seguro(a) de eliminar línea(3)?"));
        QCOMPARE(guion.shown().first().titulo, QStringLiteral("CONFIRMAR"));
        // The remaining lines are renumbered without a gap, so the numbers alone cannot tell which
        // line went. The marks in the next check show that it was M3.
        QCOMPARE(filas(f.lvItems), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(filas(f.lvItems, 1), (QStringList{"M1", "M2", "M4", "M5"}));
        // After a delete the row above the removed one is selected: row 2 is gone, so row 1 is.
        QCOMPARE(seleccion(f.lvItems), QList<int>{1});
        QCOMPARE(caption(f, f.tsLineas), QStringLiteral("Líneas(4)"));
        // several at once, then the last one
        f.lvItems->selectAll();
        guion.answer(QMessageBox::Yes);
        f.EliminaLinea();
        QCOMPARE(guion.shown().last().texto, QStringLiteral("¿Está seguro(a) de eliminar las 4 líneas seleccionadas?"));
        // With no lines left the caption loses its count instead of showing 0.
        QCOMPARE(caption(f, f.tsLineas), QStringLiteral("Líneas"));
        QVERIFY(f.Modificado());
        QVERIFY(f.ObtieneTTitulo(true).Lineas.isEmpty());
    }

    void duplicaYAgregaLinea() {
        TfrmTituloMan f(nullptr, e->modulos(), 2024, 7, titulo(2), 2, QStringLiteral("A"), QStringLiteral("I"), def,
                        QString());
        f.lvItems->clearSelection();
        f.lvItems->topLevelItem(0)->setSelected(true);
        f.lvItems->topLevelItem(1)->setSelected(true);
        QVERIFY(!f.btnDuplicarLinea->isEnabled()); // one line at a time
        f.lvItems->topLevelItem(1)->setSelected(false);
        QVERIFY(f.btnDuplicarLinea->isEnabled());
        qbx::MessageScript guion;
        f.DuplicaLinea();
        QVERIFY(guion.shown().isEmpty());
        QCOMPARE(filas(f.lvItems), (QStringList{"1", "2", "3"}));
        QCOMPARE(filas(f.lvItems, 1).last(), QStringLiteral("M1"));
        QCOMPARE(seleccion(f.lvItems), QList<int>{2});
        // a new line from the line editor, which gets the title's fractioned indicator
        f.cbIndicadorFracc->setCurrentText(QStringLiteral("N"));
        // The handler has to be registered before AgregaLinea(), because that call does not return
        // until the line editor has been closed.
        alAbrirModal([](QWidget* w) {
            auto* editor = qobject_cast<TfrmItemMan*>(w);
            QVERIFY(editor);
            // N on the title reaches the editor and locks the partial quantity, the effect of the
            // BloqueaParcial rule for a title that is not fractioned.
            QVERIFY(!editor->edCantParcial->isEnabled());
            editor->edMarcas->setText(QStringLiteral("NUEVA"));
            pulsaGuardar(editor);
        });
        f.AgregaLinea();
        QCOMPARE(filas(f.lvItems), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(caption(f, f.tsLineas), QStringLiteral("Líneas(4)"));
        const TTitulo t = f.ObtieneTTitulo(false);
        QCOMPARE(t.Lineas.last().marcas, QStringLiteral("NUEVA"));
        QCOMPARE(t.Lineas.last().nroLinea, 4);
        QCOMPARE(t.Lineas.at(2).nroLinea, 3);
    }

    // Consult shows the stored numbers, gaps included, and offers no command.
    void consultaNumeros() {
        TTitulo t = titulo(0);
        t.Lineas = {linea(1, QStringLiteral("A")), linea(3, QStringLiteral("B")), linea(7, QStringLiteral("C"))};
        TfrmTituloMan f(nullptr, e->modulos(), 2024, 7, t, def, QStringLiteral("IMA"), QString());
        QCOMPARE(filas(f.lvItems), (QStringList{"1", "3", "7"}));
        QVERIFY(!f.itmAgregarLinea->isEnabled());
        // A row is selected first because a delete button that is off with nothing selected would
        // prove nothing about consult mode. Searching changes no data and stays available.
        f.lvItems->topLevelItem(1)->setSelected(true);
        QVERIFY(!f.btnEliminarLinea->isEnabled());
        QVERIFY(f.itmBuscarContenedor->isEnabled());
    }

    void contenedores() {
        TfrmTituloMan f(nullptr, e->modulos(), 2024, 7, titulo(0, {"AAAU1", "BBBU2", "CCCU3"}), 2, QStringLiteral("A"),
                        QStringLiteral("I"), def, QString());
        QCOMPARE(caption(f, f.tsContenedores), QStringLiteral("Contenedores(3)"));
        f.lvContenedores->selectAll();
        qbx::MessageScript guion;
        // Duplicating several containers asks first, and No must leave the list as it was.
        guion.answer(QMessageBox::No);
        f.DuplicaContenedor();
        QCOMPARE(guion.shown().last().texto, QStringLiteral("¿Está seguro(a) de duplicar contenedores(3)?"));
        QCOMPARE(f.lvContenedores->topLevelItemCount(), 3);
        f.lvContenedores->selectAll();
        guion.answer(QMessageBox::Yes);
        f.DuplicaContenedor();
        // The copies are added after the originals in the same order, and the first of them, row
        // 3, becomes the selection. The next call therefore duplicates that one container.
        QCOMPARE(filas(f.lvContenedores), (QStringList{"AAAU1", "BBBU2", "CCCU3", "AAAU1", "BBBU2", "CCCU3"}));
        QCOMPARE(seleccion(f.lvContenedores), QList<int>{3});
        // one container is duplicated without a question
        guion.clear();
        f.DuplicaContenedor();
        QVERIFY(guion.shown().isEmpty());
        QCOMPARE(caption(f, f.tsContenedores), QStringLiteral("Contenedores(7)"));
        f.lvContenedores->clearSelection();
        f.lvContenedores->topLevelItem(1)->setSelected(true);
        guion.answer(QMessageBox::Yes);
        f.EliminaContenedor();
        QCOMPARE(guion.shown().last().texto, QStringLiteral("¿Está seguro(a) de eliminar contenedor(BBBU2)?"));
        // The containers follow the same rule as the lines: row 1 was removed, so row 0 is
        // selected. The question names the container by its number.
        QCOMPARE(seleccion(f.lvContenedores), QList<int>{0});
    }

    void revisarDuplicados_data() {
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QList<int>>("seleccion");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("titulo");
        // A1 stands on rows 0, 2 and 3. The pairs are (0,2), (0,3) and (2,3), hence 3 in the
        // message, while the selection holds the two later rows.
        QTest::newRow("tres iguales") << QStringList{"A1", "B2", "A1", "A1"} << QList<int>{2, 3}
                                      << "3 contenedor(es) duplicado(s)"
                                      << "Se selecionaron contendores";
        QTest::newRow("ninguno") << QStringList{"A1", "B2"} << QList<int>{}
                                 << "No se encontrarón contenedores duplicados"
                                 << "Información";
    }
    void revisarDuplicados() {
        QFETCH(QStringList, numeros);
        TfrmTituloMan f(nullptr, e->modulos(), 2024, 7, titulo(0, numeros), 2, QStringLiteral("A"), QStringLiteral("I"),
                        def, QString());
        qbx::MessageScript guion;
        f.RevisarDuplicados();
        QTEST(seleccion(f.lvContenedores), "seleccion");
        QTEST(guion.shown().last().texto, "mensaje");
        QTEST(guion.shown().last().titulo, "titulo");
    }

    void buscaContenedor() {
        TfrmTituloMan f(nullptr, e->modulos(), 2024, 7, titulo(0, {"MSCU1", "TGHU2", "MSCU3"}), 2, QStringLiteral("A"),
                        QStringLiteral("I"), def, QString());
        // Runs one search through its dialog. The handler is registered first because
        // BuscarContenedor() waits for the dialog, and it takes its own copies of the text and the
        // choice because it runs later, from within that call.
        auto busca = [&](const QString& texto, bool acepta) {
            alAbrirModal([texto, acepta](QWidget* w) {
                auto* entrada = qobject_cast<TfrmEzInputStr*>(w);
                QVERIFY(entrada);
                QCOMPARE(entrada->windowTitle(), QStringLiteral("Digite número de contenedor a buscar"));
                entrada->edStr->setText(texto);
                (acepta ? entrada->btnAceptar : entrada->btnCancelar)->click();
            });
            f.BuscarContenedor();
        };
        busca(QStringLiteral("MSCU"), true);
        QCOMPARE(seleccion(f.lvContenedores), QList<int>{0});
        f.BuscarSiguiente();
        QCOMPARE(seleccion(f.lvContenedores), QList<int>{2});
        f.BuscarSiguiente(); // wraps to the first row
        QCOMPARE(seleccion(f.lvContenedores), QList<int>{0});
        // Cancelling also drops the earlier MSCU, so the search that follows finds nothing and
        // leaves no row selected, not even the previous match.
        busca(QString(), false);
        f.BuscarSiguiente(); // the cancelled dialog forgot the text
        QCOMPARE(seleccion(f.lvContenedores), QList<int>{});
    }
};

QTEST_MAIN(TestTituloMan)
#include "test_tituloman.moc"
