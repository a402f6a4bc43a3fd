// The field-box mover driven by mouse events as a clerk would: selection, moves on the grid,
// fixed-size boxes, bands that grow in height only, the change signals; and the ruler, the
// position hint and the wheel rule.

#include "qbx_movedorcampos.h"

#include "captura_dialogo.h"

#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>

#include <memory>

using qbx::platform::TCajaCampo;
using qbx::platform::TMovedorCampos;
using qbx::platform::TReglaCm;

namespace {

// A sheet with three loose boxes and a band holding one more:
//   A (10,10) 60x16   B (100,10) 60x16   C (10,100) 60x16
//   band (0,200) 800x60 holding D (20,20) 60x16
struct Hoja {
    // The sheet, the three loose boxes, the band and D all hang below this window, so its
    // destructor deletes them. The raw pointers that follow own nothing and are valid only as long
    // as it is.
    QWidget ventana;
    QWidget* hoja;
    TCajaCampo* a;
    TCajaCampo* b;
    TCajaCampo* c;
    QWidget* banda;
    TCajaCampo* d;
    // Declared after the window, so it is destroyed first, while the sheet and the boxes still
    // exist. The opposite order is exercised on its own in laHojaSeVaAntesQueElMovedor.
    TMovedorCampos movedor;

    // Builds the sheet, registers the band, then assigns and activates the mover before showing
    // the window. show() does not wait for the window to appear, so each test that uses this
    // fixture calls qWaitForWindowExposed before sending mouse events.
    Hoja() {
        ventana.resize(820, 420);
        hoja = new QWidget(&ventana);
        hoja->setObjectName("Caratula");
        hoja->setGeometry(0, 0, 800, 400);
        hoja->setAutoFillBackground(true);
        hoja->setPalette(QPalette(Qt::white));
        a = new TCajaCampo("NroRegimen", "REGIMEN", "Código de régimen", QRect(10, 10, 60, 16), hoja);
        b = new TCajaCampo("CodAduana", "ADUANA", "Código de aduana", QRect(100, 10, 60, 16), hoja);
        c = new TCajaCampo("NroAgente", "AGENTE", "Número de agente", QRect(10, 100, 60, 16), hoja);
        auto* marco = new QFrame(hoja);
        marco->setFrameShape(QFrame::Box);
        banda = marco;
        banda->setObjectName("PanelHdr");
        banda->setGeometry(0, 200, 800, 60);
        d = new TCajaCampo("LPda", "PDA", "Partida", QRect(20, 20, 60, 16), banda);
        movedor.AgregaBanda(banda);
        movedor.AsignaHoja(hoja);
        movedor.Activa();
        ventana.show();
    }

    // Looks a widget up by object name, the same names the expected lists use. An unknown name
    // gives nullptr, which the caller must check before sending it a click.
    QWidget* porNombre(const QString& n) {
        for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(c), banda,
                           static_cast<QWidget*>(d)})
            if (w->objectName() == n)
                return w;
        return nullptr;
    }

    // Press on w at p, move the pointer by each step in turn, release at the last point. The
    // pointer moves on the screen: a widget that moves under it sees it at another local point.
    void arrastra(QWidget* w, QPoint p, const QList<QPoint>& pasos, Qt::KeyboardModifiers mods = {}) {
        // The press is given in w's own coordinates, and from then on the pointer is tracked in
        // screen coordinates. Each step is relative to the previous point, so {3,0} and {2,0} end
        // 5 px to the right. Converting back with mapFromGlobal at each move matters because w may
        // have shifted under the pointer; reusing local points would add that shift to the
        // movement. The modifiers go with the press and the release, not with the moves.
        QTest::mousePress(w, Qt::LeftButton, mods, p);
        QPoint global = w->mapToGlobal(p);
        for (const QPoint& paso : pasos) {
            global += paso;
            QTest::mouseMove(w, w->mapFromGlobal(global));
        }
        QTest::mouseRelease(w, Qt::LeftButton, mods, w->mapFromGlobal(global));
    }
};

// Keeps the order of the list, so comparing the result checks the order of selection as well as
// its members.
QStringList nombres(const QList<QWidget*>& ws) {
    QStringList n;
    for (QWidget* w : ws)
        n << w->objectName();
    return n;
}

} // namespace

// Qt Test runs the private slots one after another, and a slot ending in _data supplies the rows
// for the slot of the same name. The tests of the mover build their own widgets, so no selection
// or position carries over from one to the next.
class TestMovedorCampos : public QObject {
    Q_OBJECT

private slots:
    // Fixes the lines per wheel notch for the whole run. The distances in reglaRueda_data are
    // three lines of 10, and would otherwise depend on the desktop's setting.
    void initTestCase() { QApplication::setWheelScrollLines(3); }

    void seleccion_data();
    void seleccion();
    void moverAjustaALaRejilla_data();
    void moverAjustaALaRejilla();
    void moverUnGrupoConservaLasDistancias();
    void unClicSinMoverNoCambiaNada();
    void unaCajaNuncaCambiaDeTamano();
    void unaBandaCrecePorSuBordeSoloEnAlto();
    void moverUnaBandaLlevaSusCajasYLoAvisa();
    void guias_data();
    void guias();
    void otraHojaDejaLaAnteriorQuieta();
    void laHojaSeVaAntesQueElMovedor();
    void pistaDeLaCaja();
    void formatoCm_data();
    void formatoCm();
    void reglaRueda_data();
    void reglaRueda();
    void captura();
};

// Steps: "clic:X", "shift:X" (Shift+click on box X), "vacio" (click on the empty sheet),
// "rect:x,y,x2,y2" and "shiftrect:…" (drag a rectangle on the empty sheet).
void TestMovedorCampos::seleccion_data() {
    // Each row is a script of steps and the names expected in Seleccionados() at the end, in the
    // order in which they were selected.
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("clic") << QStringList{"clic:NroRegimen"} << QStringList{"NroRegimen"};
    QTest::newRow("clic cambia la seleccion")
        << QStringList{"clic:NroRegimen", "clic:CodAduana"} << QStringList{"CodAduana"};
    QTest::newRow("shift agrega") << QStringList{"clic:NroRegimen", "shift:CodAduana", "shift:LPda"}
                                  << QStringList{"NroRegimen", "CodAduana", "LPda"};
    // Shift toggles: the second Shift+click on an already selected box takes it out and leaves the
    // rest.
    QTest::newRow("shift quita") << QStringList{"clic:NroRegimen", "shift:CodAduana", "shift:NroRegimen"}
                                 << QStringList{"CodAduana"};
    QTest::newRow("hoja vacia limpia") << QStringList{"clic:NroRegimen", "shift:CodAduana", "vacio"} << QStringList{};
    QTest::newRow("clic en un seleccionado deja solo ese")
        << QStringList{"clic:NroRegimen", "shift:CodAduana", "clic:CodAduana"} << QStringList{"CodAduana"};
    QTest::newRow("rectangulo") << QStringList{"rect:5,5,170,30"} << QStringList{"NroRegimen", "CodAduana"};
    // Dragged from the bottom-right corner to the top-left, so the raw width and height are
    // negative; the result must be the same as in the row above.
    QTest::newRow("rectangulo al reves") << QStringList{"rect:170,30,5,5"} << QStringList{"NroRegimen", "CodAduana"};
    // D lies at (20,20) in the band, which is (20,220) on the sheet, inside the rectangle. The
    // rectangle also crosses the band itself, yet the band is not expected in the selection.
    QTest::newRow("rectangulo alcanza cajas de una banda")
        << QStringList{"rect:5,90,400,240"} << QStringList{"NroAgente", "LPda"};
    QTest::newRow("rectangulo reemplaza")
        << QStringList{"clic:NroAgente", "rect:5,5,170,30"} << QStringList{"NroRegimen", "CodAduana"};
    // The rectangle ends at x 80, short of B at x 100, so just A is added, after the box that was
    // already selected.
    QTest::newRow("shift rectangulo agrega")
        << QStringList{"clic:NroAgente", "shiftrect:5,5,80,30"} << QStringList{"NroAgente", "NroRegimen"};
    QTest::newRow("rectangulo vacio") << QStringList{"clic:NroAgente", "rect:300,50,400,150"} << QStringList{};
    QTest::newRow("la banda por su cuerpo") << QStringList{"clic:PanelHdr"} << QStringList{"PanelHdr"};
}

// Plays the steps of a row through real mouse events, then compares the selection. Cambio must
// stay silent throughout, because selecting alters no geometry.
void TestMovedorCampos::seleccion() {
    QFETCH(QStringList, pasos);
    QFETCH(QStringList, esperado);
    Hoja h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.ventana));
    QSignalSpy cambios(&h.movedor, &TMovedorCampos::Cambio);
    for (const QString& paso : pasos) {
        // A step without a colon, such as "vacio", comes back whole as the action and leaves the
        // argument empty.
        const QString accion = paso.section(':', 0, 0);
        const QString arg = paso.section(':', 1);
        if (accion == "clic" || accion == "shift") {
            QWidget* w = h.porNombre(arg);
            QVERIFY2(w, qPrintable(arg));
            // On the band, (400,5) is clear of D, which spans x 20 to 79, and far from the bottom
            // edge, where a drag changes the height instead of moving the band.
            const QPoint p = w == h.banda ? QPoint(400, 5) : QPoint(5, 5);
            QTest::mouseClick(w, Qt::LeftButton, accion == "shift" ? Qt::ShiftModifier : Qt::NoModifier, p);
        } else if (accion == "vacio") {
            // This point is right of C and above the band, so the sheet itself receives the click.
            QTest::mouseClick(h.hoja, Qt::LeftButton, {}, QPoint(600, 150));
        } else {
            const QStringList n = arg.split(',');
            const QPoint desde(n[0].toInt(), n[1].toInt());
            const QPoint hasta(n[2].toInt(), n[3].toInt());
            // The drag is split in two so that the rectangle is also updated midway. The second
            // step is the remainder, not another half, because dividing a QPoint rounds: (165,25)
            // gives (83,13) and then (82,12), which add up exactly to the end point.
            h.arrastra(h.hoja, desde, {(hasta - desde) / 2, (hasta - desde) - (hasta - desde) / 2},
                       accion == "shiftrect" ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }
    QCOMPARE(nombres(h.movedor.Seleccionados()), esperado);
    QCOMPARE(cambios.count(), 0);
    h.movedor.LimpiaSeleccion();
    QVERIFY(h.movedor.Seleccionados().isEmpty());
}

// The expected corners are the moved corner taken to the nearest even coordinate, with odd values
// going up: 10 + 5 = 15 becomes 16, and 10 - 7 = 3 becomes 4. It is the resulting position that is
// snapped, not the distance, so a box that starts at (11,13) and moves by (4,4) reaches (15,17)
// and lands on (16,18).
void TestMovedorCampos::moverAjustaALaRejilla_data() {
    QTest::addColumn<QRect>("caja");
    QTest::addColumn<QList<QPoint>>("pasos");
    QTest::addColumn<QPoint>("esperado");
    QTest::newRow("a la derecha") << QRect(10, 10, 60, 16) << QList<QPoint>{{3, 0}, {2, 0}} << QPoint(16, 10);
    QTest::newRow("en diagonal") << QRect(10, 10, 60, 16) << QList<QPoint>{{5, 3}} << QPoint(16, 14);
    QTest::newRow("hacia atras") << QRect(10, 10, 60, 16) << QList<QPoint>{{-7, -3}} << QPoint(4, 8);
    QTest::newRow("origen impar cae en la rejilla") << QRect(11, 13, 60, 16) << QList<QPoint>{{4, 4}} << QPoint(16, 18);
    QTest::newRow("un pixel no basta para salir")
        << QRect(10, 10, 60, 16) << QList<QPoint>{{0, 0}, {0, 0}} << QPoint(10, 10);
}

void TestMovedorCampos::moverAjustaALaRejilla() {
    QFETCH(QRect, caja);
    QFETCH(QList<QPoint>, pasos);
    QFETCH(QPoint, esperado);
    Hoja h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.ventana));
    // Places A at the row's starting corner directly, without the mouse and before the spy exists,
    // so this move is not counted.
    h.a->move(caja.topLeft());
    QSignalSpy cambios(&h.movedor, &TMovedorCampos::Cambio);
    h.arrastra(h.a, QPoint(30, 8), pasos);
    QCOMPARE(h.a->pos(), esperado);
    // A drag reports one change however many steps it has, and none when the box ends where it
    // began.
    QCOMPARE(cambios.count(), esperado == caja.topLeft() ? 0 : 1);
    QCOMPARE(h.b->pos(), QPoint(100, 10));
}

// A box inside a band and a loose one move together although their coordinates have different
// parents. The pointer travels (21,21), A goes from 10 to 31 and snaps to 32, and D gets the same
// 22 px, from 20 to 42 within its band.
void TestMovedorCampos::moverUnGrupoConservaLasDistancias() {
    Hoja h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.ventana));
    QTest::mouseClick(h.a, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(h.d, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    QSignalSpy cambios(&h.movedor, &TMovedorCampos::Cambio);
    QSignalSpy bandas(&h.movedor, &TMovedorCampos::BandaCambiada);
    h.arrastra(h.a, QPoint(5, 5), {{10, 0}, {11, 21}});
    QCOMPARE(h.a->pos(), QPoint(32, 32));
    QCOMPARE(h.d->pos(), QPoint(42, 42));
    QCOMPARE(h.b->pos(), QPoint(100, 10));
    QCOMPARE(h.banda->pos(), QPoint(0, 200));
    QCOMPARE(cambios.count(), 1);
    // Moving a box that lives in a band is not a change of the band, so just the general signal is
    // sent.
    QCOMPARE(bandas.count(), 0);
    // Still both selected: a drag of a selected box keeps the group.
    QCOMPARE(nombres(h.movedor.Seleccionados()), (QStringList{"NroRegimen", "LPda"}));
}

void TestMovedorCampos::unClicSinMoverNoCambiaNada() {
    Hoja h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.ventana));
    QSignalSpy cambios(&h.movedor, &TMovedorCampos::Cambio);
    QTest::mouseClick(h.a, Qt::LeftButton, {}, QPoint(5, 5));
    // Pressed at y 58 of 60, on the edge from which the band is stretched: a press and release
    // there without movement must not alter its height.
    QTest::mouseClick(h.banda, Qt::LeftButton, {}, QPoint(400, 58));
    QTest::mouseClick(h.hoja, Qt::LeftButton, {}, QPoint(500, 50));
    QCOMPARE(cambios.count(), 0);
    QCOMPARE(h.a->pos(), QPoint(10, 10));
    QCOMPARE(h.banda->geometry(), QRect(0, 200, 800, 60));
}

void TestMovedorCampos::unaCajaNuncaCambiaDeTamano() {
    Hoja h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.ventana));
    // Pulling a box by its bottom-right corner moves it; its size stays.
    h.arrastra(h.a, QPoint(59, 15), {{20, 10}});
    QCOMPARE(h.a->size(), QSize(60, 16));
    QCOMPARE(h.a->pos(), QPoint(30, 20));
    // The size is also held against code: a direct resize leaves the box at 60x16.
    h.a->resize(200, 50);
    QCOMPARE(h.a->size(), QSize(60, 16));
}

// Stretches a band from its bottom edge. The two steps add up to (35,21): the 35 px sideways are
// ignored, and the height goes from 60 to 81 and snaps to 82. D keeps its place, since the band's
// top-left corner does not move.
void TestMovedorCampos::unaBandaCrecePorSuBordeSoloEnAlto() {
    Hoja h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.ventana));
    QSignalSpy cambios(&h.movedor, &TMovedorCampos::Cambio);
    QSignalSpy bandas(&h.movedor, &TMovedorCampos::BandaCambiada);
    h.arrastra(h.banda, QPoint(400, 58), {{30, 10}, {5, 11}});
    QCOMPARE(h.banda->geometry(), QRect(0, 200, 800, 82));
    QCOMPARE(h.d->pos(), QPoint(20, 20));
    QCOMPARE(cambios.count(), 1);
    QCOMPARE(bandas.count(), 1);
    // The signal carries the band that changed, so a receiver with several bands can tell which
    // one to handle.
    QCOMPARE(bandas.at(0).at(0).value<QWidget*>(), h.banda);
    // It never shrinks to nothing.
    h.arrastra(h.banda, QPoint(400, 80), {{0, -300}});
    // The second drag starts at y 80 because the band is now 82 high, which is again 2 px from its
    // edge. Going up 300 px would give a negative height, so the result stops at one grid step.
    QCOMPARE(h.banda->height(), TMovedorCampos::kPasoRejilla);
    QCOMPARE(h.banda->width(), 800);
}

void TestMovedorCampos::moverUnaBandaLlevaSusCajasYLoAvisa() {
    Hoja h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.ventana));
    // The band and a box inside it selected: the box moves with the band, not twice.
    QTest::mouseClick(h.banda, Qt::LeftButton, {}, QPoint(400, 5));
    // Shift keeps the band selected and adds D, which gives a selection holding both a parent and
    // its child.
    QTest::mouseClick(h.d, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    QSignalSpy cambios(&h.movedor, &TMovedorCampos::Cambio);
    QSignalSpy bandas(&h.movedor, &TMovedorCampos::BandaCambiada);
    h.arrastra(h.banda, QPoint(400, 5), {{0, 10}});
    QCOMPARE(h.banda->pos(), QPoint(0, 210));
    // D's position is relative to the band, so it must not change; had D also been moved as a
    // selected box, it would be at (20,30).
    QCOMPARE(h.d->pos(), QPoint(20, 20));
    QCOMPARE(h.d->mapTo(h.hoja, QPoint(0, 0)), QPoint(20, 230));
    QCOMPARE(bandas.count(), 1);
    QCOMPARE(cambios.count(), 1);
}

// Each row drags C by one step and lists the guide lines expected while the button is down. Guides
// span the whole 800x400 sheet, and horizontal ones come before vertical ones.
void TestMovedorCampos::guias_data() {
    QTest::addColumn<bool>("cuatro");
    QTest::addColumn<QPoint>("paso");
    QTest::addColumn<QList<QLine>>("esperado");
    // C starts at (10,100) 60x16: its left edge meets A's; moved right by 90 it meets B's left.
    QTest::newRow("izquierda") << false << QPoint(0, 20) << QList<QLine>{QLine(10, 0, 10, 400)};
    QTest::newRow("izquierda y arriba") << false << QPoint(90, -90)
                                        << QList<QLine>{QLine(0, 10, 800, 10), QLine(100, 0, 100, 400)};
    // C lands on (50,120), and neither its left edge nor its top coincides with that of another
    // box.
    QTest::newRow("derecha solo con cuatro") << false << QPoint(40, 20) << QList<QLine>{};
    // The right edge is the last pixel inside the box: 10 + 60 - 1 = 69, the same for A and C.
    QTest::newRow("derecha con cuatro") << true << QPoint(0, 20)
                                        << QList<QLine>{QLine(10, 0, 10, 400), QLine(69, 0, 69, 400)};
    // C lands on (210,10) and shares its top with A and B. Its bottom, 10 + 16 - 1 = 25, matches
    // theirs too, while its sides meet nothing.
    QTest::newRow("abajo con cuatro") << true << QPoint(200, -90)
                                      << QList<QLine>{QLine(0, 10, 800, 10), QLine(0, 25, 800, 25)};
}

void TestMovedorCampos::guias() {
    QFETCH(bool, cuatro);
    QFETCH(QPoint, paso);
    QFETCH(QList<QLine>, esperado);
    Hoja h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.ventana));
    h.movedor.AsignaGuias(cuatro ? TMovedorCampos::Guias::CuatroBordes : TMovedorCampos::Guias::IzquierdaArriba);
    QTest::mousePress(h.c, Qt::LeftButton, {}, QPoint(5, 5));
    // One move is enough here, and C has not shifted yet, so the local point needs no conversion
    // through the screen.
    QTest::mouseMove(h.c, QPoint(5, 5) + paso);
    QCOMPARE(h.movedor.GuiasVisibles(), esperado);
    QTest::mouseRelease(h.c, Qt::LeftButton, {}, QPoint(5, 5) + paso);
    // Guides belong to the drag and must be gone once the button is released.
    QVERIFY(h.movedor.GuiasVisibles().isEmpty());
}

void TestMovedorCampos::otraHojaDejaLaAnteriorQuieta() {
    Hoja h;
    auto* otra = new QWidget(&h.ventana);
    otra->setGeometry(0, 0, 800, 400);
    auto* e = new TCajaCampo("Marcas", "MARCAS", "Marcas", QRect(10, 10, 60, 16), otra);
    otra->hide();
    QVERIFY(QTest::qWaitForWindowExposed(&h.ventana));
    QTest::mouseClick(h.a, Qt::LeftButton, {}, QPoint(5, 5));
    QSignalSpy seleccion(&h.movedor, &TMovedorCampos::SeleccionCambiada);

    // Changing the sheet switches the mover off and empties the selection, with a single
    // SeleccionCambiada for it. Activa has to be called again before the new sheet responds.
    h.movedor.AsignaHoja(otra);
    QVERIFY(!h.movedor.Activo());
    QVERIFY(h.movedor.Seleccionados().isEmpty());
    QCOMPARE(seleccion.count(), 1);
    h.hoja->hide();
    otra->show();
    h.movedor.Activa();
    QCOMPARE(nombres(h.movedor.Cajas()), QStringList{"Marcas"});

    // The old sheet's boxes no longer answer the mouse.
    h.hoja->show();
    h.arrastra(h.a, QPoint(5, 5), {{20, 20}});
    QCOMPARE(h.a->pos(), QPoint(10, 10));
    h.hoja->hide();
    h.arrastra(e, QPoint(5, 5), {{20, 20}});
    QCOMPARE(e->pos(), QPoint(30, 30));
}

// A designer's sheet is a child widget: it may be destroyed before the mover, active or not.
void TestMovedorCampos::laHojaSeVaAntesQueElMovedor() {
    // Held by pointer so that the test decides the moment of its destruction, after that of the
    // sheet.
    auto movedor = std::make_unique<TMovedorCampos>();
    auto* hoja = new QWidget;
    new TCajaCampo("Marcas", "MARCAS", "Marcas", QRect(10, 10, 60, 16), hoja);
    hoja->resize(200, 100);
    movedor->AsignaHoja(hoja);
    movedor->Activa();
    hoja->show();
    QVERIFY(QTest::qWaitForWindowExposed(hoja));
    // Selecting the box first means the mover refers to both the sheet and a selected box when
    // they disappear.
    QTest::mouseClick(hoja->findChild<TCajaCampo*>(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(movedor->Seleccionados().size(), 1);
    // Deleting the sheet deletes its box as well. Both lists must then be empty rather than hold
    // pointers to destroyed widgets.
    delete hoja;
    QVERIFY(movedor->Seleccionados().isEmpty());
    QVERIFY(movedor->Cajas().isEmpty());
    // Destroyed explicitly, with the sheet already gone, so that any access to it from the
    // destructor would show up inside this test.
    movedor.reset();
}

void TestMovedorCampos::pistaDeLaCaja() {
    Hoja h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.ventana));
    // The callback keeps a reference to h, which is valid because the mover is a member of h. It
    // measures from the sheet, not from the parent, so a box in a band reports its place on the
    // whole form.
    h.movedor.AsignaPista([&h](QWidget* w) {
        return qbx::platform::PistaPosicion(static_cast<QLabel*>(w)->text(), w->mapTo(h.hoja, QPoint(0, 0)));
    });
    h.d->move(38, 0);
    // Sent directly to the box, which makes the hint appear without hovering or waiting for the
    // tooltip delay, so its text can be read straight afterwards.
    QHelpEvent ayuda(QEvent::ToolTip, QPoint(5, 5), h.d->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(h.d, &ayuda);
    // 38 px is 1.005 cm; 200 px is 5.29 cm, plus half a centimetre.
    QCOMPARE(QToolTip::text(), QStringLiteral("PDA (1.01,5.79)"));
}

void TestMovedorCampos::formatoCm_data() {
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("cero") << 0.0 << "0";
    QTest::newRow("entero") << 3.0 << "3";
    QTest::newRow("un decimal") << 0.5 << "0.5";
    QTest::newRow("redondea a dos") << 2.5449 << "2.54";
    // Trailing zeros are dropped after rounding, not before: 1.999 becomes 2.00 and then "2".
    QTest::newRow("redondeo que llega al entero") << 1.999 << "2";
    // The value rounds to zero, and the minus sign must disappear with it.
    QTest::newRow("menos cero") << -0.001 << "0";
    QTest::newRow("negativo") << -1.25 << "-1.25";
}

void TestMovedorCampos::formatoCm() {
    QFETCH(double, valor);
    QFETCH(QString, esperado);
    QCOMPARE(qbx::platform::FormatoCm(valor), esperado);
}

// Positive deltas increase the scroll bar's value, the reverse of Qt's usual vertical direction,
// and a delta of zero counts as positive. With Shift the same distance goes to the horizontal bar
// and the vertical one stays at 500.
void TestMovedorCampos::reglaRueda_data() {
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<int>("horizontal");
    // Starting from the middle (500, 500) with a single step of 10 and three lines a notch.
    QTest::newRow("adelante baja") << 120 << false << 530 << 500;
    QTest::newRow("atras sube") << -120 << false << 470 << 500;
    QTest::newRow("sin giro baja") << 0 << false << 530 << 500;
    QTest::newRow("shift a la derecha") << 120 << true << 500 << 530;
    QTest::newRow("shift a la izquierda") << -120 << true << 500 << 470;
}

void TestMovedorCampos::reglaRueda() {
    QFETCH(int, delta);
    QFETCH(bool, shift);
    QFETCH(int, vertical);
    QFETCH(int, horizontal);
    QScrollArea area;
    area.resize(300, 300);
    auto* hoja = new QWidget;
    // Much larger than the 300 px view, so both bars can hold 500 and move 30 either way; setValue
    // would otherwise be cut to the bar's range.
    hoja->resize(1100, 1100);
    area.setWidget(hoja);
    new qbx::platform::TFiltroRueda(&area);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.verticalScrollBar()->setSingleStep(10);
    area.horizontalScrollBar()->setSingleStep(10);
    area.verticalScrollBar()->setValue(500);
    area.horizontalScrollBar()->setValue(500);
    const QPointF p(50, 50);
    // The turn is in the vertical component of the angle delta in all rows, including those with
    // Shift, so sideways movement must come from the modifier.
    QWheelEvent rueda(p, area.viewport()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton,
                      shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area.viewport(), &rueda);
    QCOMPARE(area.verticalScrollBar()->value(), vertical);
    QCOMPARE(area.horizontalScrollBar()->value(), horizontal);
}

// Saves pictures of the sheet in the middle of a drag and of the two rulers, and checks the
// pointer signal on the way.
void TestMovedorCampos::captura() {
    QWidget ventana;
    auto* regla = new TReglaCm(Qt::Horizontal);
    auto* lateral = new TReglaCm(Qt::Vertical);
    Hoja h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.ventana));
    QTest::mouseClick(h.b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(h.banda, Qt::LeftButton, Qt::ShiftModifier, QPoint(400, 5));
    // C dragged down with B and the band, caught with the guide of A's left edge showing.
    QTest::mousePress(h.c, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    const QPoint global = h.c->mapToGlobal(QPoint(5, 5));
    QTest::mouseMove(h.c, h.c->mapFromGlobal(global + QPoint(0, 10)));
    // Created after the first move, so it counts just the second.
    QSignalSpy puntero(&h.movedor, &TMovedorCampos::PunteroMovido);
    QTest::mouseMove(h.c, h.c->mapFromGlobal(global + QPoint(0, 20)));
    QCOMPARE(puntero.count(), 1);
    // The pointer is reported in sheet coordinates: C at (10,100), pressed at (5,5) and dragged 20
    // down, gives (15,125).
    QCOMPARE(puntero.at(0).at(0).toPoint(), QPoint(15, 125));
    QCOMPARE(h.movedor.GuiasVisibles(), QList<QLine>{QLine(10, 0, 10, 400)});
    regla->AsignaLinea(15);
    lateral->AsignaLinea(125 + 15);
    // The layout gives the parentless rulers to the window as they are added. They take the top
    // and left cells, and an empty widget fills the area between them.
    auto* rejilla = new QGridLayout(&ventana);
    rejilla->setSpacing(0);
    rejilla->addWidget(regla, 0, 1);
    rejilla->addWidget(lateral, 1, 0);
    rejilla->addWidget(new QWidget, 1, 1);
    ventana.resize(400, 240);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    // Both pictures are taken before the release, because the guide vanishes with it.
    QVERIFY(!qbxtest::guardaCaptura(&h.ventana, "movedor-hoja").isEmpty());
    QVERIFY(!qbxtest::guardaCaptura(&ventana, "movedor-reglas").isEmpty());
    QTest::mouseRelease(h.c, Qt::LeftButton, Qt::ShiftModifier, h.c->mapFromGlobal(global + QPoint(0, 20)));
    QCOMPARE(nombres(h.movedor.Seleccionados()), (QStringList{"CodAduana", "PanelHdr", "NroAgente"}));
}

// Creates the QApplication that widgets need. The moc output is included below because the class
// with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestMovedorCampos)
#include "test_movedorcampos.moc"
