// The grid layer headless: columns found by header after moves and a fixed tail, the remembered
// layout (and an unreadable one), stored, edit and shown texts apart, the cell check that keeps the
// editor open, drop-downs, upper case and number editors, read-only cells, row keys, colours.

#include "dm_Globales.h"
#include "qbx_grid.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>

#include <memory>

using qbx::DefColumnaGrid;
using qbx::EditorCelda;
using qbx::TGridQbx;

namespace {

// An owner that rounds what it shows, refuses "MALO" in column 0 and records what happened.
class EventosPrueba : public qbx::IEventosGrid {
public:
    // Together with TextoMostrado this gives column 1 three different texts: 1.23456 stored,
    // "1.23" in the editor and "1.2" on screen. An empty cell passes through, or it would turn
    // into "0.00".
    QString TextoEdicion(int, int columna, const QString& guardado) const override {
        return columna == 1 && !guardado.isEmpty() ? QString::number(guardado.toDouble(), 'f', 2) : guardado;
    }
    QString TextoMostrado(int, int columna, const QString& guardado) const override {
        return columna == 1 && !guardado.isEmpty() ? QString::number(guardado.toDouble(), 'f', 1) : guardado;
    }
    // The text set here is what the grid later returns from UltimoRechazo.
    bool ValidaCelda(int, int columna, const QString& texto, QString& error) override {
        if (columna == 0 && texto == QLatin1String("MALO")) {
            error = QStringLiteral("Valor invalido.");
            return false;
        }
        return true;
    }
    void EdicionTerminada(int fila, int columna) override {
        terminadas << QStringLiteral("%1,%2").arg(fila).arg(columna);
    }
    void FilaNueva(int fila) override { nuevas << fila; }
    // Notes the question before answering it, so refused deletions are counted too.
    bool ConfirmaEliminarFila(int fila) override {
        preguntas << fila;
        return permiteEliminar;
    }
    void FilaEliminada(int fila) override { eliminadas << fila; }
    // Counts the changes the grid reports; a test can see from it that closing an untouched editor
    // wrote nothing.
    void CeldaCambiada(int, int) override { ++cambios; }

    QStringList terminadas;
    QList<int> nuevas, preguntas, eliminadas;
    bool permiteEliminar = true;
    int cambios = 0;
};

// The default width of 60 is the one T1 and T2 get, and disposicionIdaYVuelta expects T1 to return
// to it.
DefColumnaGrid columna(const QString& titulo, EditorCelda editor = EditorCelda::Texto, int ancho = 60) {
    DefColumnaGrid d;
    d.titulo = titulo;
    d.editor = editor;
    d.ancho = ancho;
    return d;
}

// Columns A (text), N (decimal), L (list), M (upper case), T1 and T2 (the fixed tail).
std::unique_ptr<TGridQbx> grid(EventosPrueba* eventos, int filas = 3) {
    auto g = std::make_unique<TGridQbx>();
    // The grid is given a plain pointer, so the events object must outlive it. The tests declare
    // it before the grid, which is therefore destroyed first.
    g->setEventos(eventos);
    g->AgregaColumna(columna(QStringLiteral("A"), EditorCelda::Texto, 50));
    g->AgregaColumna(columna(QStringLiteral("N"), EditorCelda::Decimal, 70));
    DefColumnaGrid lista = columna(QStringLiteral("L"), EditorCelda::Lista, 80);
    // One entry has a description and one has none, so both forms of drop-down text appear.
    lista.lista = {{QStringLiteral("HN"), QStringLiteral("HONDURAS")}, {QStringLiteral("X"), QString()}};
    g->AgregaColumna(lista);
    g->AgregaColumna(columna(QStringLiteral("M"), EditorCelda::Mayusculas, 90));
    g->AgregaColumna(columna(QStringLiteral("T1")));
    g->AgregaColumna(columna(QStringLiteral("T2")));
    // Counts from 0, so the tail begins at T1 and positions 0 to 3 can be rearranged.
    g->setColaFijaDesde(4);
    g->Modelo()->setFilas(filas);
    g->resize(600, 300);
    return g;
}

// Goes through the positions from left to right and turns each into its model column, so the
// result follows moved headers while the model's own order stays as it was built.
QStringList ordenEnPantalla(const TGridQbx& g) {
    QStringList r;
    for (int p = 0; p < g.Modelo()->columnCount(); ++p)
        r << g.Modelo()->Titulo(g.ColumnaEnPosicion(p));
    return r;
}

// A key, then the queued commit of an editor that Enter closes.
void pulsa(QWidget* w, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QTest::keyClick(w, Qt::Key(tecla), mod);
    QCoreApplication::processEvents();
}

} // namespace

// Each test builds its own events object and grid, so no layout, row or editor passes from one to
// the next.
class TestGrid : public QObject {
    Q_OBJECT
private slots:
    void columnasPorTituloTrasMover();
    void colaFijaNoSeMueve();
    void disposicionIdaYVuelta();
    void disposicionIlegible_data();
    void disposicionIlegible();
    void disposicionPorNombre();
    void textosGuardadoEdicionMostrado();
    void editorSinCambiosGuardaValorCompleto();
    void rechazoMantieneEditorAbierto();
    void listaDesplegable();
    void mayusculasYNumeros_data();
    void mayusculasYNumeros();
    void celdaSoloLectura();
    void teclasDeFilas();
    void consultaSinEdicionNiFilas();
    void teclaControl();
    void coloresAlternos();
    void ayudaEscritura();
};

void TestGrid::columnasPorTituloTrasMover() {
    EventosPrueba e;
    auto g = grid(&e);
    // Stored before the move, so that the lookup afterwards has to find the very same cell.
    g->Modelo()->setTexto(0, g->Columna(QStringLiteral("M")), QStringLiteral("EME"));
    g->horizontalHeader()->moveSection(3, 0); // M to the front
    QCOMPARE(ordenEnPantalla(*g), QStringList({"M", "A", "N", "L", "T1", "T2"}));
    // The header still finds its own cells; positions follow the move.
    QCOMPARE(g->Modelo()->Texto(0, g->Columna(QStringLiteral("M"))), QStringLiteral("EME"));
    // Model columns keep their numbers when a header moves: M is still column 3 and now stands at
    // position 0, which pushes A to position 1.
    QCOMPARE(g->Posicion(g->Columna(QStringLiteral("M"))), 0);
    QCOMPARE(g->Posicion(g->Columna(QStringLiteral("A"))), 1);
    // An unknown title gives -1, which callers must check before using it as a column.
    QCOMPARE(g->Columna(QStringLiteral("NADA")), -1);
}

void TestGrid::colaFijaNoSeMueve() {
    EventosPrueba e;
    auto g = grid(&e);
    const QStringList disenio = ordenEnPantalla(*g);
    // moveSection takes positions, and 4 is T1. The grid has to put the order back, since the
    // header itself would accept the move.
    g->horizontalHeader()->moveSection(4, 0); // a tail column forward
    QCOMPARE(ordenEnPantalla(*g), disenio);
    // Position 5 belongs to T2, so a movable column may not enter the tail either.
    g->horizontalHeader()->moveSection(0, 5); // a column into the tail
    QCOMPARE(ordenEnPantalla(*g), disenio);
    // Position 3 is the last movable one: A goes from the front to just before T1.
    g->horizontalHeader()->moveSection(0, 3); // within the movable part
    QCOMPARE(ordenEnPantalla(*g), QStringList({"N", "L", "M", "A", "T1", "T2"}));
}

void TestGrid::disposicionIdaYVuelta() {
    EventosPrueba e;
    auto g = grid(&e);
    // Moves L to the front, so the order to remember is L, A, N, M.
    g->horizontalHeader()->moveSection(2, 0);
    g->setColumnWidth(g->Columna(QStringLiteral("N")), 133);
    // Widened on purpose: the second grid must still show T1 at 60, as the tail stays out of the
    // saved state.
    g->setColumnWidth(g->Columna(QStringLiteral("T1")), 77);
    const QString estado = g->EstadoColumnas();
    QVERIFY(!estado.contains(QLatin1String("T1"))); // the tail is not remembered

    auto otro = grid(&e);
    QVERIFY(otro->AplicaEstadoColumnas(estado));
    QCOMPARE(ordenEnPantalla(*otro), QStringList({"L", "A", "N", "M", "T1", "T2"}));
    QCOMPARE(otro->columnWidth(otro->Columna(QStringLiteral("N"))), 133);
    QCOMPARE(otro->columnWidth(otro->Columna(QStringLiteral("T1"))), 60);

    // A remembered column the grid no longer has is passed over; the others keep their order.
    auto menos = std::make_unique<TGridQbx>();
    // Built with M before A, so an order of A, M can only come from the saved state. L and N are
    // in that state but not in this grid.
    menos->AgregaColumna(columna(QStringLiteral("M")));
    menos->AgregaColumna(columna(QStringLiteral("A")));
    QVERIFY(menos->AplicaEstadoColumnas(estado));
    QCOMPARE(ordenEnPantalla(*menos), QStringList({"A", "M"}));
}

// A readable state starts with the version 1, followed by title=width entries separated by
// semicolons; each row breaks one part of that.
void TestGrid::disposicionIlegible_data() {
    QTest::addColumn<QString>("estado");
    QTest::newRow("vacio") << "";
    QTest::newRow("otra version") << "9;A=10";
    QTest::newRow("sin igual") << "1;A";
    // The valid N=10 in front does not rescue the state: one bad entry makes it unreadable.
    QTest::newRow("ancho no numerico") << "1;N=10;A=ancho";
    QTest::newRow("ancho negativo") << "1;A=-5";
    QTest::newRow("texto cualquiera") << "@ByteArray(\\0\\0\\0\\xff)";
}

void TestGrid::disposicionIlegible() {
    QFETCH(QString, estado);
    EventosPrueba e;
    auto g = grid(&e);
    const QStringList disenio = ordenEnPantalla(*g);
    // Besides returning false, a refused state must leave the order and A's width of 50 as they
    // were designed.
    QVERIFY(!g->AplicaEstadoColumnas(estado));
    QCOMPARE(ordenEnPantalla(*g), disenio);
    QCOMPARE(g->columnWidth(g->Columna(QStringLiteral("A"))), 50);
}

void TestGrid::disposicionPorNombre() {
    // Shared by the three grids below; the layout passes from one to the next through it and the
    // given name.
    TdmGlobales G;
    EventosPrueba e;
    {
        // The block destroys the grid that saved its layout, so the next one can only get it from
        // what was stored.
        auto g = grid(&e);
        g->horizontalHeader()->moveSection(3, 0);
        g->GuardaDisposicion(G, QStringLiteral("GridPruebaStates4000"));
    }
    auto mismo = grid(&e);
    QVERIFY(mismo->LeeDisposicion(G, QStringLiteral("GridPruebaStates4000")));
    QCOMPARE(ordenEnPantalla(*mismo).first(), QStringLiteral("M"));
    auto otro = grid(&e);
    // Nothing was stored under this second name, so reading fails and the grid keeps its designed
    // order.
    QVERIFY(!otro->LeeDisposicion(G, QStringLiteral("GridPruebaStates5100")));
    QCOMPARE(ordenEnPantalla(*otro).first(), QStringLiteral("A"));
}

void TestGrid::textosGuardadoEdicionMostrado() {
    EventosPrueba e;
    auto g = grid(&e);
    const int n = g->Columna(QStringLiteral("N"));
    g->Modelo()->setTexto(0, n, QStringLiteral("1.23456"));
    const QModelIndex i = g->Modelo()->index(0, n);
    // The display role goes through TextoMostrado, while the edit role gives the stored text
    // unrounded. The rounding for editing comes in when the editor opens.
    QCOMPARE(i.data(Qt::DisplayRole).toString(), QStringLiteral("1.2"));
    QCOMPARE(i.data(Qt::EditRole).toString(), QStringLiteral("1.23456"));
    g->show();
    g->setCurrentIndex(i);
    g->edit(i);
    // Item views create their editors as children of the viewport, so that is where the tests look
    // for them.
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("1.23"));
}

// The editor opens with the rounded "1.23". Enter on it untouched must not write that text back,
// or looking at a cell would cost it the digits after the second decimal.
void TestGrid::editorSinCambiosGuardaValorCompleto() {
    EventosPrueba e;
    auto g = grid(&e);
    const int n = g->Columna(QStringLiteral("N"));
    g->Modelo()->setTexto(0, n, QStringLiteral("1.23456"));
    g->show();
    const QModelIndex i = g->Modelo()->index(0, n);
    g->setCurrentIndex(i);
    g->edit(i);
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    pulsa(editor, Qt::Key_Return);
    QCOMPARE(g->Modelo()->Texto(0, n), QStringLiteral("1.23456"));
    // The direct setTexto above is not reported either, so a count of 0 covers the whole test.
    QCOMPARE(e.cambios, 0);
}

void TestGrid::rechazoMantieneEditorAbierto() {
    EventosPrueba e;
    auto g = grid(&e);
    g->show();
    QVERIFY(QTest::qWaitForWindowExposed(g.get()));
    const QModelIndex i = g->Modelo()->index(0, 0);
    g->setCurrentIndex(i);
    g->edit(i);
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("MALO"));
    pulsa(editor, Qt::Key_Return);
    // The refused text keeps the editor open, so the same editor pointer can be used for the
    // second try.
    QVERIFY(g->Editando());
    QCOMPARE(g->UltimoRechazo(), QStringLiteral("Valor invalido."));
    QCOMPARE(g->Modelo()->Texto(0, 0), QString());
    editor->setText(QStringLiteral("BUENO"));
    pulsa(editor, Qt::Key_Return);
    QCOMPARE(g->Modelo()->Texto(0, 0), QStringLiteral("BUENO"));
    QVERIFY(!g->Editando());
    // Only the accepted edit is reported as finished; the refused one leaves no entry.
    QCOMPARE(e.terminadas, QStringList{"0,0"});

    // The same check for a caller without keys.
    QVERIFY(!g->EditaCelda(1, 0, QStringLiteral("MALO")));
    QCOMPARE(g->Modelo()->Texto(1, 0), QString());
    QVERIFY(g->EditaCelda(1, 0, QStringLiteral("OTRO")));
}

void TestGrid::listaDesplegable() {
    EventosPrueba e;
    auto g = grid(&e);
    const int l = g->Columna(QStringLiteral("L"));
    g->Modelo()->setTexto(0, l, QStringLiteral("HN"));
    g->show();
    const QModelIndex i = g->Modelo()->index(0, l);
    g->setCurrentIndex(i);
    g->edit(i);
    auto* combo = g->viewport()->findChild<QComboBox*>();
    QVERIFY(combo);
    QStringList entradas;
    for (int k = 0; k < combo->count(); ++k)
        entradas << combo->itemText(k);
    // The two list entries become three: the empty one in front comes from the editor and lets the
    // user clear the cell.
    QCOMPARE(entradas, QStringList({"", "HN - HONDURAS", "X"}));
    QCOMPARE(combo->currentIndex(), 1); // the cell's code is selected
    combo->setCurrentIndex(2);
    // Changing the index from code does not end the edit. Emitting the delegate's signal makes the
    // view write the combo's value into the model.
    emit g->itemDelegate()->commitData(combo);
    QCOMPARE(g->Modelo()->Texto(0, l), QStringLiteral("X")); // a code without description stays
    // A chosen entry stores only its code.
    QVERIFY(g->EditaCelda(1, l, QStringLiteral("HN - HONDURAS")));
    // The text up to the separator is kept, so "HN - HONDURAS" is stored as "HN".
    QCOMPARE(g->Modelo()->Texto(1, l), QStringLiteral("HN"));
    QVERIFY(g->EditaCelda(1, l, QString()));
    QCOMPARE(g->Modelo()->Texto(1, l), QString());
}

void TestGrid::mayusculasYNumeros_data() {
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("queda");
    QTest::newRow("mayusculas") << "M"
                                << "abc d"
                                << "ABC D";
    // The final zero stays: what is stored is the typed text, not a number formatted again.
    QTest::newRow("decimal") << "N"
                             << "12.50"
                             << "12.50";
    QTest::newRow("decimal sin signo") << "N"
                                       << "-3"
                                       << "3";
    QTest::newRow("decimal sin letras") << "N"
                                        << "1a2"
                                        << "12";
    // The second point is dropped and the 3 after it is still taken, so typing goes on: 1.2 and
    // then 1.23.
    QTest::newRow("decimal un punto") << "N"
                                      << "1.2.3"
                                      << "1.23";
}

void TestGrid::mayusculasYNumeros() {
    QFETCH(QString, titulo);
    QFETCH(QString, tecleado);
    QFETCH(QString, queda);
    EventosPrueba e;
    auto g = grid(&e);
    g->show();
    // The cell is empty and TextoEdicion leaves empty texts alone, so the result holds nothing but
    // the typed characters.
    const QModelIndex i = g->Modelo()->index(0, g->Columna(titulo));
    g->setCurrentIndex(i);
    g->edit(i);
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // Sends one key at a time, so the editor judges each character against the text it already
    // has.
    QTest::keyClicks(editor, tecleado);
    pulsa(editor, Qt::Key_Return);
    QCOMPARE(g->Modelo()->Texto(0, g->Columna(titulo)), queda);
}

void TestGrid::celdaSoloLectura() {
    EventosPrueba e;
    auto g = grid(&e);
    // The mark belongs to a single cell: row 1 of the same column stays editable.
    g->Modelo()->setSoloLectura(0, 0, true);
    QVERIFY(!(g->Modelo()->flags(g->Modelo()->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(g->Modelo()->flags(g->Modelo()->index(1, 0)) & Qt::ItemIsEditable);
    // The call from code obeys the mark as well, so a caller cannot write past it.
    QVERIFY(!g->EditaCelda(0, 0, QStringLiteral("X")));
    g->show();
    g->setCurrentIndex(g->Modelo()->index(0, 0));
    g->edit(g->Modelo()->index(0, 0));
    QVERIFY(!g->viewport()->findChild<QLineEdit*>());
}

void TestGrid::teclasDeFilas() {
    EventosPrueba e;
    auto g = grid(&e, 2);
    g->show();
    g->Modelo()->setTexto(0, 0, QStringLiteral("PRIMERA"));
    g->Modelo()->setTexto(1, 0, QStringLiteral("SEGUNDA"));
    // Starts in column 1, so the check for the first column after Insert shows a real jump.
    g->setCurrentIndex(g->Modelo()->index(0, 1));
    pulsa(g.get(), Qt::Key_Insert); // after the current row, selected from its first column
    QCOMPARE(g->Modelo()->rowCount(), 3);
    QCOMPARE(e.nuevas, QList<int>{1});
    QCOMPARE(g->currentIndex().row(), 1);
    QCOMPARE(g->currentIndex().column(), g->ColumnaEnPosicion(0));
    // The new row takes index 1 and pushes SEGUNDA from 1 to 2.
    QCOMPARE(g->Modelo()->Texto(2, 0), QStringLiteral("SEGUNDA"));

    // With permission withheld, Delete still asks but removes nothing, so the count stays at 3.
    e.permiteEliminar = false;
    g->setCurrentIndex(g->Modelo()->index(0, 0));
    pulsa(g.get(), Qt::Key_Delete);
    QCOMPARE(g->Modelo()->rowCount(), 3);
    e.permiteEliminar = true;
    pulsa(g.get(), Qt::Key_Delete);
    QCOMPARE(g->Modelo()->rowCount(), 2);
    // Both presses asked about row 0, and one of them removed it, so there are two questions and
    // one deletion.
    QCOMPARE(e.preguntas, QList<int>({0, 0}));
    QCOMPARE(e.eliminadas, QList<int>{0});
    QCOMPARE(g->Modelo()->Texto(1, 0), QStringLiteral("SEGUNDA"));

    g->setCurrentIndex(g->Modelo()->index(1, 2));
    pulsa(g.get(), Qt::Key_Down); // past the last row appends one
    QCOMPARE(g->Modelo()->rowCount(), 3);
    QCOMPARE(g->currentIndex().row(), 2);
    // Unlike Insert, Down keeps the column it came from.
    QCOMPARE(g->currentIndex().column(), 2);
    QCOMPARE(e.nuevas, QList<int>({1, 2}));
}

void TestGrid::consultaSinEdicionNiFilas() {
    EventosPrueba e;
    auto g = grid(&e, 1);
    g->setConsulta(true);
    g->show();
    g->setCurrentIndex(g->Modelo()->index(0, 0));
    // With a single row, Down is pressed on the last one, which would append a row in an editable
    // grid.
    for (int tecla : {int(Qt::Key_Insert), int(Qt::Key_Delete), int(Qt::Key_Down)})
        pulsa(g.get(), tecla);
    QCOMPARE(g->Modelo()->rowCount(), 1);
    // In consultation mode Delete does not even reach the question.
    QVERIFY(e.preguntas.isEmpty());
    QVERIFY(!g->EditaCelda(0, 0, QStringLiteral("X")));
    g->edit(g->Modelo()->index(0, 0));
    QVERIFY(!g->viewport()->findChild<QLineEdit*>());
}

void TestGrid::teclaControl() {
    EventosPrueba e;
    auto g = grid(&e, 1);
    g->show();
    QList<QPair<int, bool>> teclas;
    connect(g.get(), &TGridQbx::TeclaControl, this, [&](int t, bool editando) { teclas.append({t, editando}); });
    g->setCurrentIndex(g->Modelo()->index(0, 0));
    pulsa(g.get(), Qt::Key_C, Qt::ControlModifier);
    pulsa(g.get(), Qt::Key_V, Qt::ControlModifier);
    pulsa(g.get(), Qt::Key_C); // without Ctrl it is typing
    // The flag is false because no editor was open. The outer parentheses keep the commas of the
    // list from splitting the macro's arguments.
    QCOMPARE(teclas, (QList<QPair<int, bool>>{{int(Qt::Key_C), false}, {int(Qt::Key_V), false}}));
}

void TestGrid::coloresAlternos() {
    EventosPrueba e;
    auto g = grid(&e, 3);
    const QColor alterno(200, 210, 220);
    g->Modelo()->setColorAlterno(alterno);
    // Row 2 is one of the coloured rows, so here the cell's colour competes with the alternate
    // one.
    g->Modelo()->setFondo(2, 1, Qt::gray);
    auto fondo = [&](int fila, int col) { return g->Modelo()->index(fila, col).data(Qt::BackgroundRole); };
    QCOMPARE(fondo(0, 0).value<QColor>(), alterno);
    // Rows 0 and 2 are coloured and row 1 gives no value at all, which leaves the view's normal
    // background.
    QVERIFY(!fondo(1, 0).isValid());
    QCOMPARE(fondo(2, 0).value<QColor>(), alterno);
    QCOMPARE(fondo(2, 1).value<QColor>(), QColor(Qt::gray)); // a cell's own colour wins
}

void TestGrid::ayudaEscritura() {
    EventosPrueba e;
    auto g = grid(&e, 1);
    g->setListaAyuda({QStringLiteral("0101.21.00.00.00")});
    QCheckBox* casilla = g->CreaCasillaAyuda(nullptr);
    // The box was created without a parent, so nothing else would delete it; being declared after
    // the grid, it is destroyed first.
    std::unique_ptr<QCheckBox> dueno(casilla);
    QCOMPARE(casilla->text(), QStringLiteral("Usar ayuda de escritura."));
    QVERIFY(casilla->isChecked());
    g->show();
    const QModelIndex i = g->Modelo()->index(0, 0);
    g->setCurrentIndex(i);
    g->edit(i);
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor && editor->completer());
    pulsa(editor, Qt::Key_Escape);
    // The view closes an editor with deleteLater, and processEvents does not run such deletions.
    // Without this line the search below could find the old editor with its completer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Changed before the next edit, because the completer is given to the editor when it is
    // created.
    casilla->setChecked(false);
    g->edit(i);
    editor = g->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor && !editor->completer());
    // Typed values join the list.
    casilla->setChecked(true);
    QVERIFY(g->EditaCelda(0, 0, QStringLiteral("8703.23.90.00.00")));
    QVERIFY(g->ListaAyuda().contains(QStringLiteral("8703.23.90.00.00")));
}

QTEST_MAIN(TestGrid)
#include "test_grid.moc"
