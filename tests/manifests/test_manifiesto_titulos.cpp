// The manifest editor's titles page, headless: sorting with the one order flag of all columns,
// the search that adds its hits to the selection and wraps, the selection rules of duplicating and
// deleting, a title made of the containers of the selected titles, the context menu's enabling, and
// the quick view whose edits go straight into the title.

#include "dialogos_prueba.h"
#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "frm_EzInput.h"
#include "frm_Manifiesto.h"
#include "frm_TituloMan.h"
#include "qbx_datetime.h"
#include "qbx_listacampos.h"
#include "qbx_mensajes.h"

#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

using namespace qbxtest;

namespace {

// Day d of March 2024; d must be from 1 to 31, or the QDate behind it is invalid. Giving titles
// different days is what lets the sort test tell them apart by date.
TDateTime dia(int d) {
    return qbx::fromQDate(QDate(2024, 3, d));
}

// Sets just the number and the load type. The tests recognise a container by its number alone.
TContenedor contenedor(const QString& nro) {
    TContenedor c;
    c.SetnroContenedor(nro);
    c.SettipoCarga(QStringLiteral("LCL"));
    return c;
}

// The single line of 3 units and 1.5 gross weight is the same in each title, so totals are easy to
// predict: two titles give 6 and 3.00. The prefix is derived from the number, "P-T2" for T2, which
// the duplication test uses to see whose prefix was remembered.
TTitulo titulo(const QString& nro, int d = 1, std::optional<double> fob = {}, const QString& expedidor = {},
               const QStringList& contenedores = {}) {
    TTitulo t;
    t.Setprefijo(QStringLiteral("P-") + nro);
    t.SetnroTitulo(nro);
    t.fechaEmbarque = dia(d);
    t.SetnomExpedidor(expedidor);
    // Without fob the amount is not set at all, which is different from setting 0; the list still
    // shows such a title as "0.00" and sorts it as 0.
    if (fob)
        t.SetvalorFOB(TDouble{*fob});
    TLinea l;
    l.cantidad = 3;
    l.pesoBruto = TDouble{1.5};
    t.Lineas = {l};
    for (const QString& c : contenedores)
        t.Contenedores << contenedor(c);
    return t;
}

// An editor in mode 2 on a manifest of the given titles, over a store of its own.
struct Escena {
    // Member order matters: the editor m gets raw pointers into f, and members are destroyed in
    // reverse order, so m has to stay declared after f and cajas to go away before them.
    PluvexManFixture f;
    qbx::MessageScript cajas;
    std::unique_ptr<TfrmManifiesto> m;

    // The titles are put in the record before the editor is built, so the rows come from its
    // loading and not from a simulated user action.
    explicit Escena(const QList<TTitulo>& titulos) {
        TDatMan d;
        d.SetrefExterna(QStringLiteral("EXT"));
        d.Titulos = titulos;
        m = std::make_unique<TfrmManifiesto>(nullptr, TModulosManifiesto{&catalogoDePrueba(), f.dat.get(), f.man.get()},
                                             d, 2, 0, 0, QStringLiteral("MCA"));
        // Starts from a clean state, so that a later Saved() of false can be put down to the
        // operation under test.
        m->SetSaved(true);
    }
    QStringList numeros() const { return columna(m->lvTitulos, 0); }
    // Walks the rows from the top, so the result is in list order whatever order the rows were
    // selected in. A number appears once per selected row, which shows when two rows bear the same
    // number but just one is selected.
    QStringList seleccion() const {
        QStringList s;
        for (int i = 0; i < m->lvTitulos->topLevelItemCount(); ++i)
            if (m->lvTitulos->topLevelItem(i)->isSelected())
                s << m->lvTitulos->topLevelItem(i)->text(0);
        return s;
    }
    // Replaces the selection; an empty list leaves nothing selected. Rows are selected one at a
    // time, so choosing {0, 1} passes through a state with one row selected. The current item is
    // not moved by clearSelection, so it may differ from what is selected here.
    void selecciona(const QList<int>& filas) {
        m->lvTitulos->clearSelection();
        for (int i : filas)
            m->lvTitulos->topLevelItem(i)->setSelected(true);
    }
    // Refers to the title the row holds, without copying it. The row must exist, and the reference
    // should be taken anew after an operation that may replace the title.
    const TTitulo& tituloDe(int fila) const { return *TfrmManifiesto::TituloDeFila(m->lvTitulos->topLevelItem(fila)); }
    // The quick view's row of a caption; -1 when none.
    int filaVista(const QString& campo) const {
        // Captions are compared exactly, accents included, and the first match wins.
        for (qsizetype i = 0; i < m->FVistaRapida->Cantidad(); ++i)
            if (m->FVistaRapida->Fila(i).Campo == campo)
                return int(i);
        return -1;
    }
    // A missing caption gives an empty string, so a comparison with the expected text fails in the
    // test instead of reading row -1.
    QString contenido(const QString& campo) const {
        const int i = filaVista(campo);
        return i < 0 ? QString() : m->FVistaRapida->Fila(i).Contenido;
    }
};

// For expected texts with accents or an opening question mark: their UTF-8 bytes would come out as
// wrong characters if read as Latin-1.
QString texto(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row. Editors are built afresh inside each test, but
// dmGlobales is shared by them all, so a test that depends on one of its values sets that value
// first.
class TestManifiestoTitulos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    // clics holds the column numbers clicked in turn, orden the title numbers expected from top to
    // bottom after the last click.
    void ordena_data() {
        QTest::addColumn<QList<int>>("clics");
        QTest::addColumn<QStringList>("orden");
        // A case-sensitive sort would put the capital first and give B2, a1, c3.
        QTest::newRow("numero: letras sin importar mayusculas") << QList<int>{0} << QStringList{"a1", "B2", "c3"};
        // The titles are dated the 5th (c3), the 10th (a1) and the 20th (B2).
        QTest::newRow("fecha: la mas antigua primero") << QList<int>{2} << QStringList{"c3", "a1", "B2"};
        QTest::newRow("fecha dos veces: la mas reciente primero") << QList<int>{2, 2} << QStringList{"B2", "a1", "c3"};
        // The flag is shared: the third click, on another column, sorts ascending again, the fourth
        // descending.
        QTest::newRow("fecha, fecha, numero: ascendente") << QList<int>{2, 2, 0} << QStringList{"a1", "B2", "c3"};
        QTest::newRow("fecha, fecha, numero, numero: descendente")
            << QList<int>{2, 2, 0, 0} << QStringList{"c3", "B2", "a1"};
        // By value the order is 0, 25, 100, hence a1, c3, B2. Sorted as text, "100.00" would come
        // before "25.00" and B2 before c3.
        QTest::newRow("monto: por valor, sin monto como 0") << QList<int>{5} << QStringList{"a1", "c3", "B2"};
        // The shippers are Alfa (c3), beta (B2) and Gamma (a1). A case-sensitive sort would put
        // Gamma before beta, and so a1 before B2.
        QTest::newRow("proveedor: texto sin importar mayusculas") << QList<int>{4} << QStringList{"c3", "B2", "a1"};
    }
    void ordena() {
        QFETCH(QList<int>, clics);
        QFETCH(QStringList, orden);
        // Amounts 0, 100 and 25 sort differently as text ("0.00", "100.00", "25.00") and as numbers.
        Escena e({titulo(QStringLiteral("B2"), 20, 100, QStringLiteral("beta")),
                  titulo(QStringLiteral("a1"), 10, {}, QStringLiteral("Gamma")),
                  titulo(QStringLiteral("c3"), 5, 25, QStringLiteral("Alfa"))});
        // Row 1 is a1, the title without an amount. This also shows that before any click the rows
        // keep the order of the manifest.
        QCOMPARE(e.m->lvTitulos->topLevelItem(1)->text(5), QStringLiteral("0.00"));
        for (int c : clics)
            e.m->lvTitulosColumnClick(c);
        QCOMPARE(e.numeros(), orden);
        QCOMPARE(e.m->FColumnToSortTit, clics.last());
        // The rows keep their titles.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(e.tituloDe(i).nroTitulo, orden.at(i));
    }

    // Each hit joins the selection, "Buscar siguiente" goes on from the last hit and wraps; the
    // number must contain the text as typed.
    void busca() {
        // The rows are chosen so that ABC occurs in rows 1, 2 and 3 but not in row 0, and in row 2
        // not at the start of the number.
        Escena e({titulo(QStringLiteral("ZZZ")), titulo(QStringLiteral("ABC1")), titulo(QStringLiteral("XABC1")),
                  titulo(QStringLiteral("ABC2"))});
        // Opening the editor selects the first row. Tests that need another selection, or none,
        // must set it themselves.
        QCOMPARE(e.seleccion(), QStringList{"ZZZ"});
        // The enabled state of the menu items is worked out when the menu pops up, so this call
        // has to come before the checks on them.
        e.m->popuplvItemsPopup();
        QVERIFY(e.m->mnItmBuscar->isEnabled());
        QVERIFY(!e.m->mnItmBuscarSiguiente->isEnabled());

        QString caption;
        // The handler must be in place before the click that opens the dialog: the checks after
        // the click count on the dialog having been answered by then.
        auto reloj = alAbrirse<TfrmEzInputStr>([&](TfrmEzInputStr* d) {
            caption = d->windowTitle();
            QCOMPARE(d->edStr->maxLength(), 18);
            QVERIFY(!d->AllowEmpty);
            d->edStr->setText(QStringLiteral("ABC"));
            d->btnAceptar->click();
        });
        e.m->mnItmBuscarClick();
        QCOMPARE(caption, texto("Digite número de título a buscar"));
        QCOMPARE(e.m->lvTitulos->currentItem()->text(0), QStringLiteral("ABC1"));
        // ZZZ stays selected although it does not match, because a hit is added and does not
        // replace what was selected.
        QCOMPARE(e.seleccion(), (QStringList{"ZZZ", "ABC1"}));
        e.m->popuplvItemsPopup();
        QVERIFY(e.m->mnItmBuscarSiguiente->isEnabled());

        e.m->mnItmBuscarSiguienteClick();
        // The text may lie anywhere in the number, not just at its start.
        QCOMPARE(e.m->lvTitulos->currentItem()->text(0), QStringLiteral("XABC1"));
        // With a text remembered, the button goes on like "Buscar siguiente". A search begun again
        // from the top would land on ABC1, not on ABC2.
        e.m->btnBuscarTitClick();
        QCOMPARE(e.m->lvTitulos->currentItem()->text(0), QStringLiteral("ABC2"));
        // From row 3 the search goes round to the top, passes ZZZ and stops at ABC1. That row was
        // already selected, so the selection does not grow.
        e.m->mnItmBuscarSiguienteClick();
        QCOMPARE(e.m->lvTitulos->currentItem()->text(0), QStringLiteral("ABC1"));
        QCOMPARE(e.seleccion(), (QStringList{"ZZZ", "ABC1", "XABC1", "ABC2"}));

        // Another text starts again from the top; lower case finds nothing.
        e.m->lvTitulos->clearSelection();
        e.m->BuscaTitulo(QStringLiteral("abc"));
        QVERIFY(e.seleccion().isEmpty());
        e.m->BuscaTitulo(QStringLiteral("ABC2"));
        QCOMPARE(e.seleccion(), QStringList{"ABC2"});

        // Cancelling the dialog forgets the text.
        auto cancela = alAbrirse<TfrmEzInputStr>([](TfrmEzInputStr* d) { d->btnCancelar->click(); });
        // ABC2 is still the remembered text here, so the empty value checked next can only come
        // from the cancel.
        e.m->mnItmBuscarClick();
        QVERIFY(e.m->FLastTitBusca.isEmpty());
        // Finding nothing is silent: the vain search for "abc" raised no message box either.
        QVERIFY(e.cajas.shown().isEmpty());
    }

    // NoButton in respuesta means that no question is expected, so none is answered. The texts in
    // cajas have the form kind, bar, message.
    void duplica_data() {
        QTest::addColumn<QList<int>>("elegidas");
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QStringList>("seleccion");
        QTest::addColumn<QStringList>("cajas");
        // T2 is expected once in the selection although two rows now bear that number: one row
        // alone is left selected.
        QTest::newRow("uno, sin preguntar")
            << QList<int>{1} << int(QMessageBox::NoButton) << QStringList{"T1", "T2", "T3", "T2"} << QStringList{"T2"}
            << QStringList();
        // The rows are picked as 2 then 0, yet the copies come as T1, T3: the list order counts,
        // not the order of picking.
        QTest::newRow("dos, si") << QList<int>{2, 0} << int(QMessageBox::Yes)
                                 << QStringList{"T1", "T2", "T3", "T1", "T3"} << QStringList{"T3"}
                                 << QStringList{texto("CONFIRMAR|¿Está seguro(a) de duplicar títulos(2)?")};
        QTest::newRow("tres, no: la lista queda")
            << QList<int>{0, 1, 2} << int(QMessageBox::No) << QStringList{"T1", "T2", "T3"}
            << QStringList{"T1", "T2", "T3"} << QStringList{texto("CONFIRMAR|¿Está seguro(a) de duplicar títulos(3)?")};
    }
    // Copies go to the end in list order; the manifest is unsaved whatever the answer.
    void duplica() {
        QFETCH(QList<int>, elegidas);
        QFETCH(int, respuesta);
        QFETCH(QStringList, numeros);
        QFETCH(QStringList, seleccion);
        QFETCH(QStringList, cajas);
        Escena e({titulo(QStringLiteral("T1"), 1, 10, {}, {"C1"}), titulo(QStringLiteral("T2"), 2, 20, {}, {"C2"}),
                  titulo(QStringLiteral("T3"), 3, 30, {}, {"C3"})});
        // Cleared because the value outlives a single test row; otherwise the check at the end
        // could pass on a prefix left by an earlier one.
        dmGlobales->LastPrefijoTit.clear();
        e.selecciona(elegidas);
        QVERIFY(e.m->btnDuplicarTit->isEnabled());
        // The answer has to be queued before the click that asks the question.
        if (respuesta != int(QMessageBox::NoButton))
            e.cajas.answer(QMessageBox::StandardButton(respuesta));
        e.m->btnDuplicarTitClick();
        QCOMPARE(cajasDe(e.cajas), cajas);
        QCOMPARE(e.numeros(), numeros);
        QCOMPARE(e.seleccion(), seleccion);
        QVERIFY(!e.m->Saved());
        // The separator is part of the expected start, so that a count such as 3 cannot be matched
        // by 30.
        QVERIFY(e.m->lblADescCantTitulos->text().startsWith(QString::number(numeros.size()) + QStringLiteral(" / ")));
        QCOMPARE(e.m->pcManifiesto->tabText(e.m->pcManifiesto->indexOf(e.m->tsTitulos)),
                 texto("Títulos(%1)").arg(numeros.size()));
        // A copy is a deep copy of its source, children included.
        for (int i = 3; i < numeros.size(); ++i) {
            const TTitulo& copia = e.tituloDe(i);
            QCOMPARE(copia.Contenedores.size(), 1);
            // The container number follows from the title number: the copy of T3 must hold C3,
            // since mid(1) drops the T. Rows 0 to 2 are the originals, so when the answer was no
            // there are no copies to check.
            QCOMPARE(copia.Contenedores.at(0).nroContenedor, QStringLiteral("C") + numeros.at(i).mid(1));
        }
        if (elegidas.size() == 1)
            QCOMPARE(dmGlobales->LastPrefijoTit, QStringLiteral("P-T2"));
    }

    // After a deletion one row is selected again. For a single deleted row it is the one before
    // it, or the new first row when row 0 went: deleting row 1 selects row 0, T1.
    void elimina_data() {
        QTest::addColumn<QList<int>>("elegidas");
        QTest::addColumn<bool>("si");
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QStringList>("seleccion");
        QTest::addColumn<QString>("pregunta");
        QTest::newRow("el primero: queda elegido el nuevo primero")
            << QList<int>{0} << true << QStringList{"T2", "T3"} << QStringList{"T2"}
            << texto("¿Está seguro(a) de eliminar título?(T1)");
        QTest::newRow("el del medio: queda elegido el anterior")
            << QList<int>{1} << true << QStringList{"T1", "T3"} << QStringList{"T1"}
            << texto("¿Está seguro(a) de eliminar título?(T2)");
        // With more than one title the question gives their count in place of the number.
        QTest::newRow("dos: queda elegido el primero que queda")
            << QList<int>{0, 2} << true << QStringList{"T2"} << QStringList{"T2"}
            << texto("¿Está seguro(a) de eliminar 2 títulos seleccionados?");
        QTest::newRow("no: nada cambia") << QList<int>{1} << false << QStringList{"T1", "T2", "T3"} << QStringList{"T2"}
                                         << texto("¿Está seguro(a) de eliminar título?(T2)");
    }
    void elimina() {
        QFETCH(QList<int>, elegidas);
        QFETCH(bool, si);
        QFETCH(QStringList, numeros);
        QFETCH(QStringList, seleccion);
        QFETCH(QString, pregunta);
        Escena e({titulo(QStringLiteral("T1")), titulo(QStringLiteral("T2")), titulo(QStringLiteral("T3"))});
        e.selecciona(elegidas);
        // Nothing is queued for a refusal; that data row relies on an unanswered question not
        // counting as a yes.
        if (si)
            e.cajas.answer(QMessageBox::Yes);
        e.m->btnEliminarTitClick();
        QCOMPARE(cajasDe(e.cajas), QStringList{QStringLiteral("CONFIRMAR|") + pregunta});
        QCOMPARE(e.numeros(), numeros);
        QCOMPARE(e.seleccion(), seleccion);
        // Unlike duplicating, a refused deletion leaves the manifest saved.
        QCOMPARE(e.m->Saved(), !si);
        QVERIFY(e.m->lblADescCantTitulos->text().startsWith(QString::number(numeros.size()) + QStringLiteral(" / ")));
    }

    // The last row deleted empties the quick view and leaves nothing to duplicate or delete.
    void eliminaElUltimo() {
        Escena e({titulo(QStringLiteral("T1"))});
        e.m->btnExpandeVistaRapidaClick();
        // Makes sure there is something to empty, or the check for zero rows after the deletion
        // would prove nothing.
        QVERIFY(e.m->FVistaRapida->Cantidad() > 0);
        e.cajas.answer(QMessageBox::Yes);
        e.m->btnEliminarTitClick();
        QCOMPARE(e.m->lvTitulos->topLevelItemCount(), 0);
        QCOMPARE(e.m->FVistaRapida->Cantidad(), 0);
        QVERIFY(!e.m->btnEliminarTit->isEnabled() && !e.m->btnDuplicarTit->isEnabled());
        e.m->popuplvItemsPopup();
        QVERIFY(!e.m->mnItmBuscar->isEnabled() && !e.m->mnItmCreaTituloCont->isEnabled());
    }

    // Selecting two titles empties the quick view; one again fills it while the panel is open.
    void vistaRapidaSeleccion() {
        Escena e({titulo(QStringLiteral("T1")), titulo(QStringLiteral("T2"))});
        e.selecciona({0});
        // A selected title alone does not fill the view; expanding the panel does, with the title
        // selected at that moment.
        QCOMPARE(e.m->FVistaRapida->Cantidad(), 0); // the panel is closed
        e.m->btnExpandeVistaRapidaClick();
        QCOMPARE(e.contenido(texto("Nro. Título")), QStringLiteral("T1"));
        e.selecciona({0, 1});
        QCOMPARE(e.m->FVistaRapida->Cantidad(), 0);
        // Expects T2, so the view must be filled from the newly selected row and not brought back
        // with its earlier content.
        e.selecciona({1});
        QCOMPARE(e.contenido(texto("Nro. Título")), QStringLiteral("T2"));
    }

    // mostrado is what the quick view should show after the edit, which may be shorter than what
    // the title stores or formatted differently.
    void vistaRapidaEdita_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("texto") << texto("Nro. Título") << "NUEVO-9";
        // The dialog enters 80 characters; the view shows 50 of them while the title must keep all
        // 80.
        QTest::newRow("texto largo: sus primeros 50") << "Comentario" << QString(50, QLatin1Char('x'));
        QTest::newRow("fecha") << "Fecha de embarque"
                               << "15/04/2024";
        QTest::newRow("importe") << "Importe FOB"
                                 << "1,234.50";
    }
    // Each kind opens its own dialog; the value goes into the title, the row and the title's row.
    void vistaRapidaEdita() {
        QFETCH(QString, campo);
        QFETCH(QString, mostrado);
        Escena e({titulo(QStringLiteral("T1"), 1, 10), titulo(QStringLiteral("T2"), 2, 20)});
        e.selecciona({0});
        e.m->btnExpandeVistaRapidaClick();
        const int fila = e.filaVista(campo);
        QVERIFY(fila >= 0);
        QString dialogo;
        // One handler serves the four kinds of field: it notes the class of the dialog that
        // opened, for the checks below, and fills in the value suited to that class.
        auto reloj = alAbrirse<QDialog>([&](QDialog* d) {
            dialogo = QString::fromLatin1(d->metaObject()->className());
            if (auto* s = qobject_cast<TfrmEzInputStr*>(d)) {
                s->edStr->setText(QStringLiteral("NUEVO-9"));
                s->btnAceptar->click();
            } else if (auto* memo = qobject_cast<TfrmEZInputMemo*>(d)) {
                memo->memValue->setPlainText(QString(80, QLatin1Char('x')));
                memo->btnAceptar->click();
            } else if (auto* f = qobject_cast<TfrmEZInputDate*>(d)) {
                f->dpFecha->setDate(QDate(2024, 4, 15));
                f->btnAceptar->click();
            } else if (auto* n = qobject_cast<TfrmEZInputDouble*>(d)) {
                n->edValue->setValue(1234.5);
                n->btnAceptar->click();
            }
        });
        e.m->lvVistaRapidaDblClick(e.m->FVistaRapida->index(fila, 1));
        QCOMPARE(e.contenido(campo), mostrado);
        QVERIFY(!e.m->Saved());
        // Taken after the edit, so the checks read the title the row holds now.
        const TTitulo& t = e.tituloDe(0);
        if (campo == texto("Nro. Título")) {
            QCOMPARE(dialogo, QStringLiteral("TfrmEzInputStr"));
            QCOMPARE(t.nroTitulo, QStringLiteral("NUEVO-9"));
            QCOMPARE(e.numeros().first(), QStringLiteral("NUEVO-9"));
        } else if (campo == QLatin1String("Comentario")) {
            QCOMPARE(dialogo, QStringLiteral("TfrmEZInputMemo"));
            QCOMPARE(t.comentario, QString(80, QLatin1Char('x')));
        } else if (campo == QLatin1String("Fecha de embarque")) {
            QCOMPARE(dialogo, QStringLiteral("TfrmEZInputDate"));
            QCOMPARE(t.fechaEmbarque, qbx::fromQDate(QDate(2024, 4, 15)));
            QCOMPARE(e.m->lvTitulos->topLevelItem(0)->text(2), QStringLiteral("15/04/2024"));
        } else {
            QCOMPARE(dialogo, QStringLiteral("TfrmEZInputDouble"));
            QCOMPARE(t.valorFOB->Valor, 1234.5);
            QCOMPARE(e.m->lvTitulos->topLevelItem(0)->text(5), QStringLiteral("1,234.50"));
        }
        // The screen's record carries the edit, and so does the title's JSON form.
        QCOMPARE(e.m->ObtieneDatMan()->Titulos.at(0), t);
        if (campo == QLatin1String("Comentario"))
            QVERIFY(t.ToJSON().contains(QString(80, QLatin1Char('x'))));
        // Two titles, 2 x 3 units and 2 x 1.5 of weight. None of the edited fields enters these
        // totals, so they are the same for each data row.
        QCOMPARE(e.m->lblADescCantTitulos->text(), QStringLiteral("2 / 6 / 3.00"));
    }

    // In consult mode the quick view shows but never edits.
    void vistaRapidaConsulta() {
        PluvexManFixture f;
        qbx::MessageScript cajas;
        TDatMan d;
        d.Titulos = {titulo(QStringLiteral("T1"))};
        // Built by hand because Escena fixes the mode at 2; this test needs mode 3. The editor is
        // declared after the fixture whose pointers it takes, so it is destroyed first.
        TfrmManifiesto m(nullptr, TModulosManifiesto{&catalogoDePrueba(), f.dat.get(), f.man.get()}, d, 3, 0, 0,
                         QStringLiteral("MCA"));
        m.btnExpandeVistaRapidaClick();
        QVERIFY(m.FVistaRapida->Cantidad() > 0);
        bool abierto = false;
        // Does nothing but record that a dialog appeared.
        auto reloj = alAbrirse<QDialog>([&](QDialog*) { abierto = true; });
        m.lvVistaRapidaDblClick(m.FVistaRapida->index(1, 1));
        QVERIFY(!abierto);
        QCOMPARE(TfrmManifiesto::TituloDeFila(m.lvTitulos->topLevelItem(0))->nroTitulo, QStringLiteral("T1"));
    }

    // A new title comes at the end, selected, with a shipment date no later than the manifest's;
    // an edited one takes its row's place and keeps the keys the store gave it.
    void agregaYEdita() {
        Escena e({titulo(QStringLiteral("T1")), titulo(QStringLiteral("T2"))});
        // The manifest date is set before the title dialog opens, because the dialog's latest
        // shipment date is expected to come from it.
        e.m->dtFecha->setDate(QDate(2024, 5, 20));
        QDate maxima;
        auto agrega = alAbrirse<QDialog>([&](QDialog* q) {
            auto* d = qobject_cast<TfrmTituloMan*>(q);
            QVERIFY(d);
            // Read inside the handler, while the dialog is there, and checked once the click has
            // returned.
            maxima = d->dpFechaEmbarque->maximumDate();
            d->edNroTitulo->setText(QStringLiteral("NUEVO"));
            d->btnAceptar->click();
        });
        e.m->btnAgregarTitClick();
        QCOMPARE(maxima, QDate(2024, 5, 20));
        QCOMPARE(e.numeros(), (QStringList{"T1", "T2", "NUEVO"}));
        QCOMPARE(e.seleccion(), QStringList{"NUEVO"});
        QVERIFY(!e.m->Saved());
        QVERIFY(e.m->lblADescCantTitulos->text().startsWith(QStringLiteral("3 / ")));

        // Plays the part of a key given by the store, which the dialog does not edit; it must
        // still be 7 after the edit.
        TfrmManifiesto::TituloDeFila(e.m->lvTitulos->topLevelItem(1))->TitId = 7;
        e.selecciona({1});
        // Adding the title marked the manifest as changed. Without this reset, the last check
        // would pass even if the edit did not mark it.
        e.m->SetSaved(true);
        int modo = 0;
        auto edita = alAbrirse<QDialog>([&](QDialog* q) {
            auto* d = qobject_cast<TfrmTituloMan*>(q);
            QVERIFY(d);
            modo = d->Tipo();
            d->edNroTitulo->setText(QStringLiteral("T2-B"));
            d->btnAceptar->click();
        });
        e.m->lvTitulosDblClick(e.m->lvTitulos->topLevelItem(1));
        // The title dialog opens in mode 2 to edit; for a title made from containers it opens in
        // mode 1.
        QCOMPARE(modo, 2);
        QCOMPARE(e.numeros(), (QStringList{"T1", "T2-B", "NUEVO"}));
        QCOMPARE(e.tituloDe(1).TitId, 7);
        // The line was not touched in the dialog and must come back with the edited title.
        QCOMPARE(e.tituloDe(1).Lineas.size(), 1);
        QVERIFY(!e.m->Saved());
    }

    // The containers of the selected titles, in list and container order, each number once.
    void tituloDeContenedores() {
        // MSCU2 is in both T1 and T3, and MSCU9 only in T2, which is not selected. The result is
        // therefore MSCU1 and MSCU2 from T1, then MSCU3 from T3, without a second MSCU2 and
        // without MSCU9.
        Escena e({titulo(QStringLiteral("T1"), 1, {}, {}, {"MSCU1", "MSCU2"}),
                  titulo(QStringLiteral("T2"), 1, {}, {}, {"MSCU9"}),
                  titulo(QStringLiteral("T3"), 1, {}, {}, {"MSCU2", "MSCU3"})});
        e.selecciona({0, 2});
        e.m->popuplvItemsPopup();
        QVERIFY(e.m->mnItmCreaTituloCont->isEnabled());
        QStringList enEditor;
        int modo = 0;
        auto reloj = alAbrirse<QDialog>([&](QDialog* q) {
            auto* d = qobject_cast<TfrmTituloMan*>(q);
            QVERIFY(d);
            modo = d->Tipo();
            // Read before accepting, to show that the dialog opens with the containers already
            // listed and that they are not added afterwards.
            enEditor = columna(d->lvContenedores, 1);
            d->edNroTitulo->setText(QStringLiteral("SUMA-1"));
            d->btnAceptar->click();
        });
        e.m->mnItmCreaTituloContClick();
        QCOMPARE(modo, 1);
        QCOMPARE(e.numeros(), (QStringList{"T1", "T2", "T3", "SUMA-1"}));
        QStringList nros;
        for (const TContenedor& c : e.tituloDe(3).Contenedores)
            nros << c.nroContenedor;
        QCOMPARE(nros, (QStringList{"MSCU1", "MSCU2", "MSCU3"}));
        QVERIFY(!enEditor.isEmpty());
        QVERIFY(!e.m->Saved());
        QVERIFY(e.m->lblADescCantTitulos->text().startsWith(QStringLiteral("4 / ")));
    }

    // The context menu follows the buttons, the session and the selection.
    void menu_data() {
        QTest::addColumn<bool>("sesion");
        QTest::addColumn<bool>("seleccion");
        QTest::newRow("con sesion y seleccion") << true << true;
        QTest::newRow("sin sesion ni seleccion") << false << false;
    }
    void menu() {
        QFETCH(bool, sesion);
        QFETCH(bool, seleccion);
        Escena e({titulo(QStringLiteral("T1")), titulo(QStringLiteral("T2"))});
        // The flag is global and would carry over to later tests, which is why it is put back to
        // false at the end.
        dmGlobales->SessionOK = sesion;
        // The empty list is needed as well: a new editor starts with its first row selected.
        e.selecciona(seleccion ? QList<int>{1} : QList<int>{});
        // The menu items copy the state of their buttons when the menu pops up. Import is disabled
        // here in both data rows, so its item must be disabled even with a session and a
        // selection.
        e.m->btnImportar->setEnabled(false);
        e.m->btnOpciones->setEnabled(seleccion);
        e.m->popuplvItemsPopup();
        // This item is a submenu, so its state in the parent menu is that of its menuAction.
        QCOMPARE(e.m->mnItmOpciones->menuAction()->isEnabled(), seleccion);
        QCOMPARE(e.m->mnItmExportarExcel->isEnabled(), sesion);
        QCOMPARE(e.m->mnItmDuplicarTit->isEnabled(), seleccion);
        QCOMPARE(e.m->mnItmEliminarTit->isEnabled(), seleccion);
        QCOMPARE(e.m->mnItmCreaTituloCont->isEnabled(), seleccion);
        QCOMPARE(e.m->mnItmAsignar->isEnabled(), seleccion);
        QVERIFY(!e.m->mnItmImportar->isEnabled());
        // Adding a title needs neither a session nor a selection.
        QVERIFY(e.m->mnItmAgregarTit->isEnabled());
        dmGlobales->SessionOK = false;
    }
};

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestManifiestoTitulos)
#include "test_manifiesto_titulos.moc"
