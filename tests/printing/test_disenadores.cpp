// The print layout designers, driven as a clerk would: built-in and stored positions, saving and
// reopening, pixel moves, ".irp" files, restore, preview and the closing question, on a real
// declaration store and the user's own settings file.

#include "captura_dialogo.h"
#include "dialogos_prueba.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"

#include "dm_ReportesDec.h"
#include "frm_AyudaDsgnReporte.h"
#include "frm_CorrigeLineaAdic.h"
#include "frm_DesignDTI.h"
#include "frm_DesignDecValH.h"
#include "frm_DesignPoliza.h"
#include "frm_PixelsReporte.h"
#include "frm_TipoPrinter.h"
#include "qbx_informe_vista.h"
#include "qbx_ini.h"
#include "qbx_mensajes.h"
#include "qbx_registry.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <functional>
#include <memory>

using qbx::informes::GuionImpresion;
using qbx::informes::TInforme;
using qbx::informes::TObjetoInforme;
using qbx::platform::Registry;
using qbx::platform::RegistryDataType;
using qbx::platform::RegistryRoot;

namespace {

// The prefix ends in a backslash, so callers add a design name, another backslash and a section:
// kRaiz + "Poliza" + "\" + "NROREGIMEN". The designs checked in these tests are "Poliza",
// "PolizaT", "DecValorH" and "DTI", and their settings stay apart because that name comes first.
const QString kRaiz = QString(qbx::platform::kQbxRegistryKey) + QStringLiteral("Reportes\\");

// ---- the user's settings ----

void guarda(const QString& diseno, const QString& seccion, const QString& nombre, const QVariant& valor) {
    // Plants one value before a designer opens. As in the other helpers here, a failed QVERIFY
    // returns from the helper alone: the test is marked as failed, but the caller runs on.
    Registry r(RegistryRoot::CurrentUser);
    // init() has removed the settings file, so the key usually does not exist yet and has to be
    // created by this call.
    QVERIFY(r.openKey(kRaiz + diseno + QLatin1Char('\\') + seccion, true));
    // The type held by the QVariant picks the stored kind: int gives an integer, QByteArray gives
    // binary data, and anything else is written as text. Passing 300 or "300" therefore plants two
    // different things, which the tests on stored kinds depend on.
    if (valor.typeId() == QMetaType::Int)
        r.writeInteger(nombre, valor.toInt());
    else if (valor.typeId() == QMetaType::QByteArray)
        r.writeBinaryData(nombre, valor.toByteArray());
    else
        r.writeString(nombre, valor.toString());
    r.closeKey();
}

// The stored value as it is kept: an int, a text or nothing.
QVariant guardado(const QString& diseno, const QString& seccion, const QString& nombre) {
    // Reads one value back with its kind intact. A missing section and a missing value both give a
    // null QVariant. Comparing with QVariant(140) also checks the kind, because a stored text
    // "140" comes back as a QString and is not equal to it.
    Registry r(RegistryRoot::CurrentUser);
    if (!r.openKeyReadOnly(kRaiz + diseno + QLatin1Char('\\') + seccion) || !r.valueExists(nombre))
        return {};
    switch (r.getDataType(nombre)) {
    case RegistryDataType::Integer:
        return int(r.readInteger(nombre));
    case RegistryDataType::String:
        return r.readString(nombre);
    default:
        // A value of some other kind comes back as this marker, so it cannot be mistaken for an
        // absent one, which is null.
        return QByteArray("?");
    }
}

// Lists the sections stored under a design, in upper case so that tests can look them up whatever
// case they were written in. A design without a key gives an empty list, which is how a test shows
// that nothing was saved under that name.
QStringList secciones(const QString& diseno) {
    Registry r(RegistryRoot::CurrentUser);
    if (!r.openKeyReadOnly(kRaiz + diseno))
        return {};
    QStringList s = r.getKeyNames();
    for (QString& n : s)
        n = n.toUpper();
    return s;
}

// The raw bytes of the settings file, to show that an action wrote nothing. A missing file reads
// as empty, so isEmpty() holds for a user who has not saved, and comparing two readings shows
// whether anything changed in between.
QByteArray archivoDeUsuario() {
    QFile f(Registry::storeFilePath(RegistryRoot::CurrentUser));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Another account on the workstation: its own home folder, so its own settings, while it lives.
class OtroUsuario {
public:
    // The old HOME is copied in the initializer list, before the body overwrites it. The check in
    // the body proves that the settings path follows the new HOME at once. If it did not, the
    // "other user" would read and write the first user's file.
    OtroUsuario() : anterior_(qgetenv("HOME")) {
        qputenv("HOME", QFile::encodeName(carpeta_.path()));
        QVERIFY(Registry::storeFilePath(RegistryRoot::CurrentUser).startsWith(carpeta_.path()));
    }
    // The destructor body runs before the members are destroyed, so HOME points back to the first
    // user before the temporary folder is deleted.
    ~OtroUsuario() { qputenv("HOME", anterior_); }

private:
    QTemporaryDir carpeta_;
    QByteArray anterior_;
};

// ---- driving the window ----

void pulsa(TfrmDisenoReporte& d, QAction* a) {
    // Clicks the real toolbar button and does not trigger the action, so a button that is missing
    // or disabled fails the test as it would stop a clerk. The message names the action that was
    // disabled.
    QWidget* boton = d.tbBotones->widgetForAction(a);
    QVERIFY(boton);
    QVERIFY2(boton->isEnabled(), qPrintable(a->text()));
    QTest::mouseClick(boton, Qt::LeftButton);
}

// Opens the drop-down of the button and clicks the entry.
void eligeDelMenu(QToolButton* boton, QAction* entrada) {
    // The click on the button opens the menu and does not return until the menu closes, so the
    // choice has to be queued first. The zero timer fires inside the menu's own event loop. By the
    // time the click returns, elegida must be true, or no menu ever opened.
    bool elegida = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        elegida = true;
        // actionGeometry() is in the menu's own coordinates, which are the ones mouseClick()
        // expects, so the centre of the rectangle falls on the wanted entry.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entrada).center());
    });
    QTest::mouseClick(boton, Qt::LeftButton);
    QVERIFY(elegida);
}

// The pixel dialog of a direction: types the count and presses "&Mover" (veces times), then
// "&Cancelar". Returns the dialog's caption.
QString muevePixeles(TfrmDisenoReporte& d, QToolButton* boton, QAction* entrada, int pixeles, int veces = 1) {
    // The handler is armed before the menu is used, because the entry opens a modal dialog and
    // control comes back here only after it closes. The timer object must stay alive until then,
    // and titulo is filled by the handler along the way.
    QString titulo;
    auto reloj = qbxtest::alAbrirse<TfrmPixelsReporte>([&](TfrmPixelsReporte* p) {
        titulo = p->windowTitle();
        // The dialog has to open at 2 on every use. Tests that call this helper twice, with 6 and
        // then 4, also show that the last count is not kept.
        QCOMPARE(p->edPixeles->value(), 2);
        // The old number is selected so that the typed digits replace it. Without this, typing 6
        // next to the 2 would give 26 or 62.
        p->edPixeles->selectAll();
        QTest::keyClicks(p->edPixeles, QString::number(pixeles));
        // The dialog stays open after a press, so the moves add up: 3 pixels pressed twice shift
        // the boxes by 6.
        for (int i = 0; i < veces; ++i)
            QTest::mouseClick(p->btnMover, Qt::LeftButton);
        QTest::mouseClick(p->btnCancelar, Qt::LeftButton);
    });
    eligeDelMenu(boton, entrada);
    return titulo;
}

// A point of the widget over none of its children and away from its bottom edge, where a press
// takes the widget itself.
QPoint puntoLibre(QWidget* w) {
    // A field box is taken near its corner. For a band or sheet the search starts at half its
    // height and goes up, from right to left, until childAt() finds nothing. A band 500 wide and
    // 100 high is tried at (488, 50), then (481, 50), and so on, with (1, 1) as the last resort.
    if (qobject_cast<TCajaCampo*>(w))
        return QPoint(3, 3);
    for (int y = w->height() / 2; y > 0; y -= 3)
        for (int x = w->width() - 12; x > 0; x -= 7)
            if (!w->childAt(x, y))
                return QPoint(x, y);
    return QPoint(1, 1);
}

// Every field box of the designer's containers by section, with its place.
QHash<QString, QPoint> lugares(const TfrmDisenoReporte& d) {
    // Positions are relative to the parent, so a band that shifts does not change the places of
    // the boxes inside it. Comparing two of these tables checks the set of boxes and their places
    // in one step. The bands themselves are not in the table.
    QHash<QString, QPoint> l;
    for (QWidget* w : d.findChildren<TCajaCampo*>())
        l.insert(w->objectName().toUpper(), w->pos());
    return l;
}

// Upper case, to match the keys of lugares().
QStringList nombres(const QList<TCajaCampo*>& cajas) {
    QStringList n;
    for (const TCajaCampo* c : cajas)
        n << c->objectName().toUpper();
    n.sort();
    return n;
}

// Like qbxtest::alAbrirse, for Qt's own dialogs, which close only as a QDialog.
template <class T> std::unique_ptr<QTimer> alAbrirseQt(std::function<void(T*)> f) {
    // The caller must keep the returned timer until the dialog has been handled, since destroying
    // it ends the polling and the modal dialog would then wait with nobody to answer it.
    auto reloj = std::make_unique<QTimer>();
    QTimer* r = reloj.get();
    // Polls every 10 ms, because the dialog opens later, inside a call that blocks the test. Modal
    // windows of another class are ignored and the polling goes on.
    QObject::connect(r, &QTimer::timeout, [r, f] {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d)
            return;
        // Stopped before the handler runs, so that events processed inside the handler cannot
        // start it a second time.
        r->stop();
        f(d);
        auto* dialogo = static_cast<QDialog*>(d);
        // A handler that left the dialog open, for example after a failed check, would hang the
        // test, so the dialog is rejected here.
        if (dialogo->isVisible())
            dialogo->reject();
    });
    reloj->start(10);
    return reloj;
}

// A text file in the folder.
QString escribe(const QTemporaryDir& carpeta, const QString& nombre, const QByteArray& bytes) {
    // Returns an empty path when the file cannot be opened or not all bytes are written. The
    // caller has to check for that. On success the file is closed when f goes out of scope, before
    // the path is used.
    const QString ruta = carpeta.filePath(nombre);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return ruta;
}

// The import asked once, under its own title.
void importoUnaVez(const GuionImpresion& guion) {
    // Comparing the whole list covers three cases at once: the file dialog did not open, opened
    // twice, or had another title.
    QCOMPARE(guion.dialogosAbrir(), QStringList{QStringLiteral("Selecione Archivo de Reporte a Importar")});
}

} // namespace

// QtTest runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. The declaration store is
// built once and shared, while the user's settings are wiped before each run, so tests do not
// depend on one another's saved layouts.
class TestDisenadores : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void posicionesIncorporadas_data();
    void posicionesIncorporadas();
    void posicionesGuardadas_data();
    void posicionesGuardadas();
    void guardaCierraYReabre();
    void numerosComoTextoSiguenSiendoTexto();
    void otroUsuarioVeLasIncorporadas();
    void variante1GuardaEnPolizaT();
    void decValSinNegrita();
    void movimientoPorPixeles_data();
    void movimientoPorPixeles();
    void ratonMueveCajasYBandas();
    void pistaReglasYRueda();
    void exportaEImportaEnOtroEquipo();
    void archivosIrpMalos_data();
    void archivosIrpMalos();
    void restaura();
    void cierre_data();
    void cierre();
    void vistaPreviaCaratula();
    void vistaPreviaLineas();
    void vistaPreviaDecValLineas();
    void ayudaYCapturas();

private:
    // Dereferences m_base, so it works only between initTestCase() and cleanupTestCase().
    TModulosReporte modulos() {
        return {*m_base->dat, *m_base->dec, qbxtest::catalogoDePrueba(), qbxtest::globalesDePrueba()};
    }
    // A report module of its own, apart from the one a designer uses. The tests read expected
    // positions, heights and fonts from it, so a designer is compared with the reports and not
    // with itself.
    std::unique_ptr<TdmReportesDec> modulo() {
        return std::make_unique<TdmReportesDec>(nullptr, *m_base->dat, *m_base->dec, qbxtest::catalogoDePrueba(),
                                                qbxtest::globalesDePrueba());
    }

    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
};

void TestDisenadores::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    // The fixture reports a failed set-up as text. Comparing it with an empty string puts that
    // text in the test log, and a failure here makes QtTest skip the tests that need the store.
    QCOMPARE(m_base->error, QString());
}

void TestDisenadores::init() {
    // init() runs before every data row as well as every plain test, so each starts as a user who
    // has never saved. The result is not checked because the file may not exist.
    QFile::remove(Registry::storeFilePath(RegistryRoot::CurrentUser));
}

void TestDisenadores::cleanupTestCase() {
    m_base.reset();
}

// ---- loading ----

void TestDisenadores::posicionesIncorporadas_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("reporte"); // C, T or L
    QTest::addColumn<QString>("objeto");  // its Top and Left; "Subreport1+X": Top of the subreport, Left of X

    QTest::newRow("campo de la carátula") << 0 << "NroRegimen"
                                          << "C"
                                          << "PolizaCNROREGIMEN";
    QTest::newRow("memo sin prefijo") << 0 << "FechaPoliza"
                                      << "C"
                                      << "FECHAPOLIZA";
    QTest::newRow("total en letras") << 0 << "TotalEnLetras2"
                                     << "C"
                                     << "TOTALENLETRAS2";
    // The columns of the lines are printed inside a subreport of the header form. The box
    // therefore takes its height on the page from the subreport and its horizontal place from the
    // column object.
    QTest::newRow("columna de líneas") << 0 << "Pda1"
                                       << "C"
                                       << "Subreport1+PolizaLPDA1";
    QTest::newRow("otra columna") << 0 << "ValorCif1"
                                  << "C"
                                  << "Subreport1+PolizaLVALORCIF1";
    QTest::newRow("tránsito") << 1 << "NroRegimen"
                              << "T"
                              << "PolizaCNROREGIMEN";
    QTest::newRow("tránsito columna") << 1 << "Kilos1"
                                      << "T"
                                      << "Subreport1+PolizaLKILOS1";
    // On the lines sheet the box names carry a leading L, and the report object may be a header
    // field ("PolizaC...") or a line field ("PolizaL..."). The table covers both.
    QTest::newRow("encabezado de líneas") << 0 << "LNroRegistro"
                                          << "L"
                                          << "PolizaCNROREGISTRO";
    QTest::newRow("banda de líneas") << 0 << "LDescripcion1"
                                     << "L"
                                     << "PolizaLDESCRIPCION1";
    QTest::newRow("líneas en tránsito") << 1 << "LPda"
                                        << "L"
                                        << "PolizaLPDA";
}

// A user who never saved sees where the reports print, band heights and font included.
void TestDisenadores::posicionesIncorporadas() {
    QFETCH(int, tipo);
    QFETCH(QString, caja);
    QFETCH(QString, reporte);
    QFETCH(QString, objeto);

    auto m = modulo();
    TInforme& r = reporte == QLatin1String("C")   ? *m->frxReportPolizaC
                  : reporte == QLatin1String("T") ? *m->frxReportPolizaT
                                                  : *m->frxReportPolizaL;
    QPoint esperado; // (Left, Top) as a widget's place
    if (objeto.startsWith(QLatin1String("Subreport1+"))) {
        // (-1, -1) is the answer for an object that is not found, so the checks for values of 0 or
        // more catch a misspelled name. Without them the test could go on with a meaningless
        // place.
        const QPoint sub = m->GetPosicionCamposReporte(r, QStringLiteral("Subreport1"), QPoint(-1, -1));
        // mid(11) drops "Subreport1+", which is eleven characters long.
        const QPoint col = m->GetPosicionCamposReporte(r, objeto.mid(11), QPoint(-1, -1));
        QVERIFY(sub.x() >= 0 && col.y() >= 0);
        // With a subreport whose Top is 480 and a column whose Left is 52, the box is expected at
        // (52, 480).
        esperado = QPoint(col.y(), sub.x());
    } else {
        const QPoint p = m->GetPosicionCamposReporte(r, objeto, QPoint(-1, -1));
        QVERIFY2(p.x() >= 0, qPrintable(objeto));
        // GetPosicionCamposReporte() gives Top in x() and Left in y(), the reverse of a widget
        // position. An object with Top 120 and Left 40 comes as (120, 40) and is expected at (40,
        // 120).
        esperado = QPoint(p.y(), p.x());
    }

    TfrmDesignPoliza d(nullptr, tipo, modulos());
    QVERIFY(d.Caja(caja));
    QCOMPARE(d.Caja(caja)->pos(), esperado);
    // Both variants take the band heights from the lines report, while the font below comes from
    // the header report of the variant. The lines band must start exactly where the header band
    // ends.
    QCOMPARE(d.PanelHdr->height(), m->GetBandHeight(*m->frxReportPolizaL, QStringLiteral("MasterData1")));
    QCOMPARE(d.PanelLineas->height(), m->GetBandHeight(*m->frxReportPolizaL, QStringLiteral("DetailData1")));
    QCOMPARE(d.PanelLineas->y(), d.PanelHdr->height());
    const auto fuente = m->GetReportPageFont(tipo == 1 ? *m->frxReportPolizaT : *m->frxReportPolizaC);
    QVERIFY(fuente);
    QCOMPARE(d.Fuente().family(), fuente->nombre);
    QCOMPARE(d.Fuente().pointSizeF(), fuente->tamano);
    // A sheet that has just been loaded counts as saved, so there is nothing to save and the
    // button is disabled.
    QVERIFY(d.Guardado());
    QVERIFY(!d.acGuardar->isEnabled());
}

void TestDisenadores::posicionesGuardadas_data() {
    QTest::addColumn<QString>("top"); // "i:n" an integer, "s:text" a text, "b:" binary, "" none
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("topGuardado");
    QTest::addColumn<bool>("leftGuardado");

    QTest::newRow("enteros") << "i:300"
                             << "i:40" << true << true;
    // Text is accepted when it holds a whole number, even with blanks around it: " 40 " is read as
    // 40.
    QTest::newRow("texto con número") << "s:300"
                                      << "s: 40 " << true << true;
    QTest::newRow("solo Top") << "i:300"
                              << "" << true << false;
    // Neither "3x" nor "40.5" is a whole number, so both coordinates fall back to the built-in
    // place. 40.5 is not rounded.
    QTest::newRow("texto que no es número") << "s:3x"
                                            << "s:40.5" << false << false;
    // Top and Left are judged separately: the binary Top is ignored while the integer beside it in
    // the same section is still used.
    QTest::newRow("binario") << "b:"
                             << "i:40" << false << true;
    QTest::newRow("sin sección") << ""
                                 << "" << false << false;
}

// A stored value moves the box; a missing, non-whole or other-kind value keeps the built-in place.
void TestDisenadores::posicionesGuardadas() {
    QFETCH(QString, top);
    QFETCH(QString, left);
    QFETCH(bool, topGuardado);
    QFETCH(bool, leftGuardado);

    // The built-in place has to be read before anything is planted, since a designer opened
    // afterwards would already show the stored one.
    QPoint incorporada;
    {
        TfrmDesignPoliza d(nullptr, 0, modulos());
        incorporada = d.Caja(QStringLiteral("NomAduana"))->pos();
    }
    // Turns the table's shorthand into a value of the right kind: "i:300" is the integer 300, "s:
    // 40 " is the text " 40 " with its blanks, and "b:" is two raw bytes.
    auto valor = [](const QString& v) -> QVariant {
        if (v.startsWith(QLatin1String("i:")))
            return v.mid(2).toInt();
        if (v.startsWith(QLatin1String("s:")))
            return v.mid(2);
        return QByteArray("\x01\x02", 2);
    };
    // An empty entry plants nothing, so the last row leaves the section out altogether. Section
    // and value names are written in different case here and below, and both must still reach the
    // same box.
    if (!top.isEmpty())
        guarda(QStringLiteral("Poliza"), QStringLiteral("NOMADUANA"), QStringLiteral("Top"), valor(top));
    if (!left.isEmpty())
        guarda(QStringLiteral("Poliza"), QStringLiteral("NomAduana"), QStringLiteral("left"), valor(left));
    // Other boxes and the bands are untouched by this one's section.
    guarda(QStringLiteral("Poliza"), QStringLiteral("PANELHDR"), QStringLiteral("Height"), 150);
    guarda(QStringLiteral("Poliza"), QStringLiteral("FONTNAME"), QStringLiteral("Valor"), QStringLiteral("Courier"));
    guarda(QStringLiteral("Poliza"), QStringLiteral("FONTSIZE"), QStringLiteral("Valor"), 11);
    guarda(QStringLiteral("Poliza"), QStringLiteral("FONTBOLD"), QStringLiteral("Valor"), 1);

    TfrmDesignPoliza d(nullptr, 0, modulos());
    const QPoint p = d.Caja(QStringLiteral("NomAduana"))->pos();
    QCOMPARE(p.y(), topGuardado ? 300 : incorporada.y());
    QCOMPARE(p.x(), leftGuardado ? 40 : incorporada.x());
    QCOMPARE(d.PanelHdr->height(), 150);
    // The lines band follows the stored height of the header band: with 150 above it, it starts at
    // 150.
    QCOMPARE(d.PanelLineas->y(), 150);
    QCOMPARE(d.Fuente().family(), QStringLiteral("Courier"));
    QCOMPARE(d.Fuente().pointSize(), 11);
    QVERIFY(d.Fuente().bold());
    // Applying stored values is part of loading and must not mark the sheet as changed.
    QVERIFY(d.Guardado());
}

// ---- saving ----

// Moved boxes, a font and a band height saved, the window closed without a question, and the same
// layout back on reopening.
void TestDisenadores::guardaCierraYReabre() {
    // No answer is queued, and the count of shown boxes is checked at the end. Declared outside
    // the block so that it outlives the designer and also sees whatever its closing shows.
    qbx::MessageScript cajas;
    QHash<QString, QPoint> antes, despues;
    QFont fuente;
    {
        TfrmDesignPoliza d(nullptr, 0, modulos());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        antes = lugares(d);
        QCOMPARE(muevePixeles(d, d.btnMoverHorizontal, d.acDerecha, 6), QStringLiteral("Mover campos a la derecha"));
        QVERIFY(!d.Guardado());
        QVERIFY(d.acGuardar->isEnabled());
        // A move works on the sheet in front. After this switch the 4 pixels go to the lines
        // sheet, and the header form keeps just its 6 to the right.
        d.pcHojas->setCurrentIndex(1);
        QCOMPARE(muevePixeles(d, d.btnMoverVertical, d.acAbajo, 4), QStringLiteral("Mover campos hacia abajo"));
        // Armed before the button is pressed, because the font dialog blocks until it is closed.
        auto reloj = alAbrirseQt<QFontDialog>([](QFontDialog* f) {
            QFont nueva(QStringLiteral("DejaVu Sans Mono"));
            nueva.setPointSize(12);
            nueva.setBold(true);
            f->setCurrentFont(nueva);
            static_cast<QDialog*>(f)->accept();
        });
        pulsa(d, d.acFuente);
        // The font is read back from the designer, and the later checks use its family, so they do
        // not depend on which font the machine provides for the requested name.
        fuente = d.Fuente();
        QCOMPARE(fuente.pointSize(), 12);
        d.PanelHdr->resize(d.PanelHdr->width(), 140);

        pulsa(d, d.acGuardar);
        QVERIFY(d.Guardado());
        QVERIFY(!d.acGuardar->isEnabled());
        despues = lugares(d);
        pulsa(d, d.acCerrar);
        QVERIFY(!d.isVisible());
        // Closing a saved sheet gives Rejected, although the layout has been stored: the result
        // tells how the window closed, and Accepted comes from answering "Yes" to the closing
        // question.
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
    QCOMPARE(cajas.shown().size(), 0);
    // The header box shows only the horizontal move of 6. The two boxes of the lines sheet show
    // only the vertical move of 4, and they lie in different bands, so both bands were moved.
    QCOMPARE(despues.value(QStringLiteral("NROREGIMEN")), antes.value(QStringLiteral("NROREGIMEN")) + QPoint(6, 0));
    QCOMPARE(despues.value(QStringLiteral("LPDA")), antes.value(QStringLiteral("LPDA")) + QPoint(0, 4));
    QCOMPARE(despues.value(QStringLiteral("LNROREGISTRO")), antes.value(QStringLiteral("LNROREGISTRO")) + QPoint(0, 4));

    // Integers, as written.
    QCOMPARE(guardado(QStringLiteral("Poliza"), QStringLiteral("NROREGIMEN"), QStringLiteral("Left")),
             QVariant(despues.value(QStringLiteral("NROREGIMEN")).x()));
    QCOMPARE(guardado(QStringLiteral("Poliza"), QStringLiteral("PANELHDR"), QStringLiteral("Height")), QVariant(140));
    QCOMPARE(guardado(QStringLiteral("Poliza"), QStringLiteral("FONTNAME"), QStringLiteral("Valor")),
             QVariant(fuente.family()));
    QCOMPARE(guardado(QStringLiteral("Poliza"), QStringLiteral("FONTBOLD"), QStringLiteral("Valor")), QVariant(1));
    QVERIFY(secciones(QStringLiteral("Poliza")).contains(QStringLiteral("PANELLINEAS")));

    TfrmDesignPoliza otra(nullptr, 0, modulos());
    // Compares every box, not just the moved ones, so a box that is saved but not read back, or
    // the reverse, shows up here.
    QCOMPARE(lugares(otra), despues);
    QCOMPARE(otra.PanelHdr->height(), 140);
    QCOMPARE(otra.Fuente().family(), fuente.family());
    QCOMPARE(otra.Fuente().pointSize(), 12);
    QVERIFY(otra.Fuente().bold());

    // Deleting one section brings back only that field's built-in place.
    {
        Registry r(RegistryRoot::CurrentUser);
        QVERIFY(r.openKey(kRaiz + QStringLiteral("Poliza"), false));
        QVERIFY(r.deleteKey(QStringLiteral("NROREGIMEN")));
        r.closeKey();
    }
    TfrmDesignPoliza tercera(nullptr, 0, modulos());
    QCOMPARE(tercera.Caja(QStringLiteral("NroRegimen"))->pos(), antes.value(QStringLiteral("NROREGIMEN")));
    // The neighbour had also moved 6 to the right and keeps its saved place, which shows that the
    // fall-back to the built-in place works box by box.
    QCOMPARE(tercera.Caja(QStringLiteral("NomRegimen"))->pos(), despues.value(QStringLiteral("NOMREGIMEN")));
}

// A value someone stored as text is written back as text, a new one as an integer.
void TestDisenadores::numerosComoTextoSiguenSiendoTexto() {
    guarda(QStringLiteral("DecValorH"), QStringLiteral("DIVISA"), QStringLiteral("Top"), QStringLiteral("120"));
    guarda(QStringLiteral("DecValorH"), QStringLiteral("FONTSIZE"), QStringLiteral("Valor"), QStringLiteral("9"));
    TfrmDesignDecValH d(nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, modulos());
    QCOMPARE(d.Caja(QStringLiteral("Divisa"))->y(), 120);
    QCOMPARE(d.Fuente().pointSize(), 9);
    // The first number is the change in Top and the second the change in Left, so (2, 0) takes the
    // box from 120 down to 122.
    d.MueveCamposReporte(d.pnlCaratula, 2, 0);
    pulsa(d, d.acGuardar);
    // The moved value is written as the text "122" because a text was there before. The font size
    // was not changed and keeps its kind too. Left had no stored value, so it is created as an
    // integer.
    QCOMPARE(guardado(QStringLiteral("DecValorH"), QStringLiteral("DIVISA"), QStringLiteral("Top")),
             QVariant(QStringLiteral("122")));
    QCOMPARE(guardado(QStringLiteral("DecValorH"), QStringLiteral("FONTSIZE"), QStringLiteral("Valor")),
             QVariant(QStringLiteral("9")));
    QCOMPARE(guardado(QStringLiteral("DecValorH"), QStringLiteral("DIVISA"), QStringLiteral("Left")).typeId(),
             QMetaType::Int);
}

void TestDisenadores::otroUsuarioVeLasIncorporadas() {
    QPoint incorporada;
    {
        // Read before the move and the save, while the first user still has no stored layout.
        TfrmDesignPoliza d(nullptr, 0, modulos());
        incorporada = d.Caja(QStringLiteral("NomImportador"))->pos();
        d.MueveCamposReporte(d.pnlCaratula, 20, 0);
        pulsa(d, d.acGuardar);
    }
    {
        // While this object lives, the designer opened below reads an empty home. It is declared
        // before the designer, so the window is gone before HOME is switched back.
        OtroUsuario otro;
        TfrmDesignPoliza d(nullptr, 0, modulos());
        QCOMPARE(d.Caja(QStringLiteral("NomImportador"))->pos(), incorporada);
    }
    // Back under the first HOME, the saved move is visible again, 20 pixels lower, so the other
    // user's session did not touch it.
    TfrmDesignPoliza d(nullptr, 0, modulos());
    QCOMPARE(d.Caja(QStringLiteral("NomImportador"))->pos(), incorporada + QPoint(0, 20));
}

// The transit variant: its own caption and layout, 41 boxes fewer, two named otherwise.
void TestDisenadores::variante1GuardaEnPolizaT() {
    TfrmDesignPoliza interna(nullptr, 0, modulos());
    TfrmDesignPoliza d(nullptr, 1, modulos());
    QCOMPARE(d.windowTitle(), QStringLiteral("Ajusta impresión de poliza TRANSITO"));
    QCOMPARE(interna.windowTitle(), QStringLiteral("Ajusta impresión de poliza"));
    QCOMPARE(TfrmDisenoReporte::CajasDe(interna.pnlCaratula).size(), 97);
    QCOMPARE(TfrmDisenoReporte::CajasDe(d.pnlCaratula).size(), 97 - 41);
    for (const char* fuera : {"PaisOrigen", "Grav1", "TotalLiq_AU", "Acarreo_EX", "NroAgente", "FechaPoliza"})
        QVERIFY2(!d.Caja(QLatin1String(fuera)), fuera);
    // These two boxes keep their names and show another caption and hint. The name is what goes
    // into the settings, which is why the section looked for below is still DECEXPORTACION.
    QCOMPARE(d.Caja(QStringLiteral("DecExportacion"))->text(), QStringLiteral("NROVISA"));
    QCOMPARE(d.Caja(QStringLiteral("DecExportacion"))->toolTip(), QStringLiteral("No. Visa(Oficina de Cuotas)"));
    QCOMPARE(d.Caja(QStringLiteral("NomAgente"))->text(), QStringLiteral("FADMISION"));
    QCOMPARE(d.Caja(QStringLiteral("NomAgente"))->toolTip(), QStringLiteral("Fecha de Admisión"));
    QCOMPARE(interna.Caja(QStringLiteral("NomAgente"))->text(), QStringLiteral("NOM. AGENTE"));

    d.MueveCamposReporte(d.pnlCaratula, 0, 2);
    pulsa(d, d.acGuardar);
    const QStringList s = secciones(QStringLiteral("PolizaT"));
    QVERIFY(s.contains(QStringLiteral("DECEXPORTACION")));
    QVERIFY(s.contains(QStringLiteral("FONTBOLD")));
    QVERIFY(s.contains(QStringLiteral("PANELHDR")));
    for (const char* fuera : {"PAISORIGEN", "GRAV1", "TOTALLIQ_AU", "ACARREO_EX", "NROAGENTE", "FECHAPOLIZA",
                              "TOTALENLETRAS1", "TIPOIMPORTACION", "UBICACION"})
        QVERIFY2(!s.contains(QLatin1String(fuera)), fuera);
    // 56 boxes of the header form, 21 of the lines sheet, two bands and the three font values.
    QCOMPARE(s.size(), 56 + 21 + 2 + 3);
    // The transit variant saves under its own design name, so the ordinary form's layout stays
    // without any section.
    QVERIFY(secciones(QStringLiteral("Poliza")).isEmpty());
}

// The value declaration keeps no bold: none written on save or export, a stored one not read.
void TestDisenadores::decValSinNegrita() {
    guarda(QStringLiteral("DecValorH"), QStringLiteral("FONTNAME"), QStringLiteral("Valor"), QStringLiteral("Courier"));
    guarda(QStringLiteral("DecValorH"), QStringLiteral("FONTSIZE"), QStringLiteral("Valor"), 10);
    guarda(QStringLiteral("DecValorH"), QStringLiteral("FONTBOLD"), QStringLiteral("Valor"), 1);
    QTemporaryDir carpeta;
    qbx::MessageScript cajas;
    GuionImpresion guion;
    {
        TfrmDesignDecValH d(nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, modulos());
        QVERIFY(!d.Fuente().bold());
        QCOMPARE(d.Fuente().family(), QStringLiteral("Courier"));
        QCOMPARE(d.Fuente().pointSize(), 10);
        d.MueveCamposReporte(d.pnlCaratula, 0, 2);
        // What the designer writes, alone.
        QFile::remove(Registry::storeFilePath(RegistryRoot::CurrentUser));
        pulsa(d, d.acGuardar);
        // The path is handed over before the click, because the export asks for it in a dialog.
        // Despite the method's name, it is used here for the ".irp" file.
        guion.archivoPdf(carpeta.filePath(QStringLiteral("dva.irp")));
        pulsa(d, d.acExportar);
    }
    const QStringList s = secciones(QStringLiteral("DecValorH"));
    QVERIFY(s.contains(QStringLiteral("FONTNAME")));
    QVERIFY(s.contains(QStringLiteral("CANTIDAD22")));
    QVERIFY(s.contains(QStringLiteral("NROHOJA")));
    QVERIFY(!s.contains(QStringLiteral("FONTBOLD")));
    // 94 header boxes, NROHOJA and 220 line boxes, name and size.
    QCOMPARE(s.size(), 94 + 1 + 220 + 2);
    const qbx::TArchivoIni ini = qbx::TArchivoIni::LeeArchivo(carpeta.filePath(QStringLiteral("dva.irp")));
    QVERIFY(ini.SectionExists(QStringLiteral("VALOR22")));
    QVERIFY(!ini.SectionExists(QStringLiteral("FONTBOLD")));
    // The comparison is exact, so the text has to match this designer's wording, without the
    // accent that the policy designer's message carries.
    QCOMPARE(qbxtest::cajasDe(cajas), QStringList{QStringLiteral("Información|Archivo exportado con exito.")});
}

// ---- pixel moves ----

void TestDisenadores::movimientoPorPixeles_data() {
    QTest::addColumn<QString>("disenador"); // P, V or D
    QTest::addColumn<int>("hoja");
    QTest::addColumn<QString>("direccion"); // I, D, A, B
    QTest::addColumn<int>("pixeles");
    QTest::addColumn<int>("veces");
    QTest::addColumn<QStringList>("seleccion");
    QTest::addColumn<QStringList>("mueven"); // containers whose boxes move ("*": the selection only)
    QTest::addColumn<QPoint>("delta");

    const QStringList nada;
    QTest::newRow("carátula a la derecha")
        << "P" << 0 << "D" << 2 << 1 << nada << QStringList{"pnlCaratula"} << QPoint(2, 0);
    // Without a selection both bands of the sheet take part. Two presses of 3 pixels give the
    // expected 6.
    QTest::newRow("líneas: ambas bandas hacia abajo")
        << "P" << 1 << "B" << 3 << 2 << nada << QStringList{"PanelHdr", "PanelLineas"} << QPoint(0, 6);
    QTest::newRow("declaración de valor, hoja de líneas a la izquierda")
        << "V" << 1 << "I" << 5 << 1 << nada << QStringList{"pnlLineas"} << QPoint(-5, 0);
    QTest::newRow("declaración de valor, carátula arriba")
        << "V" << 0 << "A" << 1 << 1 << nada << QStringList{"pnlCaratula"} << QPoint(0, -1);
    QTest::newRow("DTI: las cuatro bandas")
        << "D" << 0 << "D" << 2 << 1 << nada << QStringList{"PanelHdr", "PanelLineas", "PanelFooter", "PanelDorso"}
        << QPoint(2, 0);
    const QStringList solo{"*"};
    QTest::newRow("carátula, tres seleccionadas")
        << "P" << 0 << "D" << 2 << 1 << QStringList{"NroRegimen", "NomAduana", "ValorCif"} << solo << QPoint(2, 0);
    QTest::newRow("líneas, seleccionadas en ambas bandas")
        << "P" << 1 << "I" << 2 << 1 << QStringList{"LNroRegistro", "LPda", "LKilos"} << solo << QPoint(-2, 0);
    QTest::newRow("declaración de valor, una fila")
        << "V" << 1 << "B" << 2 << 1 << QStringList{"Cantidad3", "Valor3"} << solo << QPoint(0, 2);
    // Selecting a band moves the boxes it holds. The band itself is expected to stay where it is,
    // and the other bands are not touched.
    QTest::newRow("DTI: la banda de encabezado seleccionada")
        << "D" << 0 << "B" << 4 << 1 << QStringList{"PanelHdr"} << QStringList{"PanelHdr"} << QPoint(0, 4);
    QTest::newRow("DTI: el dorso seleccionado")
        << "D" << 0 << "D" << 4 << 1 << QStringList{"PanelDorso"} << QStringList{"PanelDorso"} << QPoint(4, 0);
    QTest::newRow("DTI: un campo") << "D" << 0 << "B" << 4 << 1 << QStringList{"TotalKgs"} << solo << QPoint(0, 4);
}

// Without a selection every box of the container moves, and only those; each press moves again.
void TestDisenadores::movimientoPorPixeles() {
    QFETCH(QString, disenador);
    QFETCH(int, hoja);
    QFETCH(QString, direccion);
    QFETCH(int, pixeles);
    QFETCH(int, veces);
    QFETCH(QStringList, seleccion);
    QFETCH(QStringList, mueven);
    QFETCH(QPoint, delta);

    std::unique_ptr<TfrmDisenoReporte> d;
    // The same steps run on all three designers through their common base class.
    if (disenador == QLatin1String("P"))
        d = std::make_unique<TfrmDesignPoliza>(nullptr, 0, modulos());
    else if (disenador == QLatin1String("V"))
        d = std::make_unique<TfrmDesignDecValH>(nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, modulos());
    else
        d = std::make_unique<TfrmDesignDTI>(nullptr, 0, 0);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    d->pcHojas->setCurrentIndex(hoja);

    // Selected with the mouse: a click, then Shift+click.
    for (int i = 0; i < seleccion.size(); ++i) {
        QWidget* w = d->findChild<QWidget*>(seleccion[i]);
        QVERIFY(w);
        // The first click selects one widget and those with Shift add to it. The order of the
        // clicks is kept too, since Seleccion() is compared with the table as a list.
        QTest::mouseClick(w, Qt::LeftButton, i ? Qt::ShiftModifier : Qt::NoModifier, puntoLibre(w));
    }
    QStringList elegidos;
    for (QWidget* w : d->Seleccion())
        elegidos << w->objectName();
    QCOMPARE(elegidos, seleccion);

    QStringList movidas;
    for (const QString& c : mueven) {
        if (c == QLatin1String("*"))
            for (const QString& n : seleccion)
                movidas << n.toUpper();
        else
            movidas += nombres(TfrmDisenoReporte::CajasDe(d->findChild<QWidget*>(c)));
    }
    // Guards against a container with no boxes, where the loop further down would pass without
    // having checked a single move.
    QVERIFY(!movidas.isEmpty());
    const QHash<QString, QPoint> antes = lugares(*d);
    QHash<QString, QPoint> paneles;
    // Collects the frames that are not field boxes. That takes in the bands and also any scroll
    // area, because QScrollArea is a QFrame. It runs before and after the move.
    const auto bandas = [&] {
        QList<QWidget*> b;
        for (QWidget* w : d->findChildren<QFrame*>())
            if (!qobject_cast<TCajaCampo*>(w))
                b << w;
        return b;
    };
    for (QWidget* w : bandas())
        paneles.insert(w->objectName(), w->geometry().topLeft());

    QToolButton* boton = direccion == QLatin1String("I") || direccion == QLatin1String("D") ? d->btnMoverHorizontal
                                                                                            : d->btnMoverVertical;
    QAction* entrada = direccion == QLatin1String("I")   ? d->acIzquierda
                       : direccion == QLatin1String("D") ? d->acDerecha
                       : direccion == QLatin1String("A") ? d->acArriba
                                                         : d->acAbajo;
    muevePixeles(*d, boton, entrada, pixeles, veces);

    const QHash<QString, QPoint> despues = lugares(*d);
    // Goes through all boxes of the designer: those in movidas must have moved by exactly delta
    // and the rest by nothing, so a box moved by mistake fails as well as one left behind.
    for (auto it = antes.begin(); it != antes.end(); ++it) {
        const QPoint esperado = movidas.contains(it.key()) ? it.value() + delta : it.value();
        QVERIFY2(despues.value(it.key()) == esperado, qPrintable(it.key()));
    }
    // Bands and sheets stay where they are.
    for (QWidget* w : bandas())
        QCOMPARE(w->geometry().topLeft(), paneles.value(w->objectName()));
    QVERIFY(!d->Guardado());
    QCOMPARE(d->Seleccion().size(), seleccion.size()); // the selection stays
    qbx::MessageScript cajas;
    // The sheet has unsaved moves, so closing it asks. The answer has to be queued before
    // reject(), and "No" leaves the settings as they were.
    cajas.answer(QMessageBox::No);
    d->reject();
}

// ---- the mouse ----

// A box dragged lands on the grid; a band grown by its edge or dragged stays in the stack from
// the top of the sheet; every change clears the saved state.
void TestDisenadores::ratonMueveCajasYBandas() {
    qbx::MessageScript cajas;
    TfrmDesignPoliza d(nullptr, 0, modulos());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The widget moves under the pointer during the drag, so a fixed point on the screen has other
    // local coordinates at each step. The target is therefore kept in global coordinates and
    // converted again for every event. The halfway move makes it a drag in steps and not a single
    // jump.
    auto arrastra = [](QWidget* w, QPoint p, QPoint paso) {
        QTest::mousePress(w, Qt::LeftButton, {}, p);
        const QPoint global = w->mapToGlobal(p) + paso;
        QTest::mouseMove(w, w->mapFromGlobal(w->mapToGlobal(p) + paso / 2));
        QTest::mouseMove(w, w->mapFromGlobal(global));
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(global));
    };

    TCajaCampo* regimen = d.Caja(QStringLiteral("NroRegimen"));
    const QPoint antes = regimen->pos();
    arrastra(regimen, QPoint(4, 4), QPoint(21, 10));
    QVERIFY(regimen->pos() != antes);
    // The pointer travels 21 pixels across, an odd number, yet the box must come to rest on even
    // coordinates, which is the 2-pixel grid.
    QCOMPARE(regimen->x() % 2, 0);
    QCOMPARE(regimen->y() % 2, 0);
    QVERIFY(!d.Guardado());
    pulsa(d, d.acGuardar);
    QCOMPARE(guardado(QStringLiteral("Poliza"), QStringLiteral("NROREGIMEN"), QStringLiteral("Left")),
             QVariant(regimen->x()));

    d.pcHojas->setCurrentIndex(1);
    QCOMPARE(d.Movedor()->Hoja(), d.pnlLineas);
    const int alto = d.PanelHdr->height();
    // The press falls 2 pixels above the bottom edge, where a band is resized. Pulling down by 20
    // must add 20 to its height and push the lines band down by the same amount, while its top
    // stays at 0.
    arrastra(d.PanelHdr, QPoint(d.PanelHdr->width() - 20, alto - 2), QPoint(0, 20));
    QCOMPARE(d.PanelHdr->height(), alto + 20);
    QCOMPARE(d.PanelHdr->pos(), QPoint(0, 0));
    QCOMPARE(d.PanelLineas->y(), alto + 20);
    QVERIFY(!d.Guardado());

    // A band dragged away goes back to the stack.
    pulsa(d, d.acGuardar);
    // Saved just before, so the changed state checked below can come only from this drag.
    // puntoLibre() keeps the press away from the edge, where it would resize the band, and away
    // from the boxes inside it.
    arrastra(d.PanelHdr, puntoLibre(d.PanelHdr), QPoint(30, 40));
    QCOMPARE(d.PanelHdr->pos(), QPoint(0, 0));
    QCOMPARE(d.PanelLineas->y(), d.PanelHdr->height());
    QVERIFY(!d.Guardado());
    cajas.answer(QMessageBox::No);
    d.reject();
}

// The hint tells a box's place in centimetres, the rulers follow the pointer, and the wheel
// scrolls the sheet.
void TestDisenadores::pistaReglasYRueda() {
    qbx::MessageScript cajas;
    TfrmDesignPoliza d(nullptr, 0, modulos());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    TCajaCampo* regimen = d.Caja(QStringLiteral("NroRegimen"));
    regimen->move(0, 0);
    // The hint adds half a centimetre to the vertical place, so a box at the top of the sheet
    // reads 0.5.
    QCOMPARE(d.PistaCampo(regimen), QStringLiteral("REGIMEN (0,0.5)"));
    // At 96 pixels to the inch a centimetre is about 37.8 pixels: 378 gives 10 and 189 gives 5,
    // shown as 5.5 with the half added.
    regimen->move(378, 189); // 10 cm and 5 cm
    QCOMPARE(d.PistaCampo(regimen), QStringLiteral("REGIMEN (10,5.5)"));

    TfrmDesignDTI dti(nullptr, 0, 0);
    QVERIFY(dti.PistaCampo(dti.Caja(QStringLiteral("TotalKgs"))).startsWith(QStringLiteral("TOTAL KGS (")));
    // Only field boxes have a hint. A band gives an empty text.
    QCOMPARE(dti.PistaCampo(dti.PanelDorso), QString());

    qbx::platform::TReglaCm* h = d.ReglaHorizontal(d.pnlCaratula);
    qbx::platform::TReglaCm* v = d.ReglaVertical(d.pnlCaratula);
    QVERIFY(h && v);
    QTest::mouseMove(d.pnlCaratula, QPoint(300, 200));
    // The check is repeated until the move has been handled. Once the horizontal ruler shows it,
    // the vertical one can be read directly. Marks count from the ruler's origin, so pointer x 300
    // is expected at Origen() + 300.
    QTRY_COMPARE(h->Linea(), h->Origen() + 300);
    QCOMPARE(v->Linea(), v->Origen() + 200);

    auto* area = d.findChild<QScrollArea*>(QStringLiteral("sbpnlCaratula"));
    QVERIFY(area);
    const int antes = area->verticalScrollBar()->value();
    // One notch of a wheel is 120 in the angle delta. The event goes to the viewport, which is
    // where a scroll area receives the wheel.
    QWheelEvent rueda(QPointF(50, 50), area->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &rueda);
    // A forward turn goes down the sheet.
    QVERIFY(area->verticalScrollBar()->value() > antes);
    // The ruler's 0 follows the sheet as it scrolls.
    QCOMPARE(v->Origen(), area->frameWidth() - area->verticalScrollBar()->value());
    cajas.answer(QMessageBox::No);
    d.reject();
}

// ---- ".irp" files ----

// A layout exported on one workstation and imported on another reproduces it once saved; the
// import alone writes nothing, and closing asks.
void TestDisenadores::exportaEImportaEnOtroEquipo() {
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("poliza.irp"));
    QHash<QString, QPoint> origen;
    int alto = 0;
    {
        qbx::MessageScript cajas;
        GuionImpresion guion;
        TfrmDesignPoliza d(nullptr, 0, modulos());
        d.MueveCamposReporte(d.pnlCaratula, 0, 8);
        d.pcHojas->setCurrentIndex(1);
        d.MueveCamposReporte(nullptr, -2, 0);
        d.PanelHdr->resize(d.PanelHdr->width(), 133);
        origen = lugares(d);
        alto = d.PanelHdr->height();
        // Queued before the click, since the export asks for the file while it runs.
        guion.archivoPdf(archivo);
        pulsa(d, d.acExportar);
        QVERIFY(!d.Guardado()); // export leaves it
        QCOMPARE(qbxtest::cajasDe(cajas), QStringList{QStringLiteral("Información|Archivo exportado con éxito.")});
        QCOMPARE(guion.archivosPropuestos().size(), 1);
    }
    const qbx::TArchivoIni ini = qbx::TArchivoIni::LeeArchivo(archivo);
    // The file uses the same section and value names as the settings, so the places can be checked
    // without opening a designer.
    QCOMPARE(ini.ReadInteger(QStringLiteral("NROREGIMEN"), QStringLiteral("Left"), -1),
             origen.value(QStringLiteral("NROREGIMEN")).x());
    QCOMPARE(ini.ReadInteger(QStringLiteral("PANELHDR"), QStringLiteral("Height"), -1), 133);
    QVERIFY(ini.SectionExists(QStringLiteral("FONTBOLD")));
    // The first user has not saved either, so the layout found later can have come only from the
    // exported file.
    QVERIFY(archivoDeUsuario().isEmpty());

    OtroUsuario otro;
    qbx::MessageScript cajas;
    TfrmDesignPoliza d(nullptr, 0, modulos());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    GuionImpresion guionImporta;
    guionImporta.archivoAbrir(archivo);
    pulsa(d, d.acImportar);
    importoUnaVez(guionImporta);
    QCOMPARE(qbxtest::cajasDe(cajas), QStringList{QStringLiteral("Información|Archivo importado con éxito.")});
    QCOMPARE(lugares(d), origen);
    QCOMPARE(d.PanelHdr->height(), alto);
    // Importing a band height must restack the bands at once, not only on the next opening.
    QCOMPARE(d.PanelLineas->y(), alto);
    QVERIFY(!d.Guardado());
    QVERIFY(archivoDeUsuario().isEmpty());

    // Drops the import message, so that the count of one below refers to the closing question
    // alone.
    cajas.clear();
    cajas.answer(QMessageBox::Yes);
    pulsa(d, d.acCerrar);
    QCOMPARE(cajas.shown().size(), 1);
    QCOMPARE(cajas.shown().first().texto, QStringLiteral("Desea guardar los cambios realizados al reporte?"));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    TfrmDesignPoliza reabierta(nullptr, 0, modulos());
    // Read from the settings by a fresh designer, which proves that answering "Yes" stored the
    // imported places.
    QCOMPARE(lugares(reabierta), origen);
}

void TestDisenadores::archivosIrpMalos_data() {
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QPoint>("corrimiento"); // of NroRegimen from where it was
    QTest::addColumn<int>("tamano");         // the font size after; 0: unchanged

    // This row ends its lines with CR LF and the following ones with LF alone. Both have to be
    // accepted.
    QTest::newRow("bueno") << QByteArray("[NROREGIMEN]\r\nTop=500\r\nLeft=10\r\n[FONTSIZE]\r\nValor=14\r\n") << false
                           << QPoint(10, 500) << 14;
    QTest::newRow("línea que no es nada se salta")
        << QByteArray("[NROREGIMEN]\nbasura sin igual\nTop=500\nLeft=10\n") << false << QPoint(10, 500) << 0;
    QTest::newRow("valor que no es entero cuenta como ausente")
        << QByteArray("[NROREGIMEN]\nTop=5.5\nLeft=abc\n[FONTSIZE]\nValor=grande\n") << false << QPoint() << 0;
    // 99999999999 is above 2147483647, the largest 32-bit integer, so Top counts as absent while
    // Left=10 from the same section is still applied. The -1 stands for an unchanged Top.
    QTest::newRow("número fuera de 32 bits")
        << QByteArray("[NROREGIMEN]\nTop=99999999999\nLeft=10\n") << false << QPoint(10, -1) << 0;
    QTest::newRow("sin secciones") << QByteArray("Top=500\nLeft=10\n") << true << QPoint() << 0;
    // The start is a valid section. The zero byte and the control characters after it are what
    // make the whole file unacceptable.
    QTest::newRow("binario") << QByteArray("[NROREGIMEN]\nTop=5") + QByteArray("\0\x01\x02", 3) << true << QPoint()
                             << 0;
    // FF FE is the byte order mark of little-endian UTF-16, and the zero bytes between the letters
    // belong to that encoding.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE[\0N\0]\0\n\0", 10) << true << QPoint() << 0;
    QByteArray grande = "[NROREGIMEN]\nTop=500\nLeft=10\n";
    // The layout in front is good, so size alone decides: 29 bytes plus 1048576 of padding is just
    // over 1 MiB.
    grande += QByteArray(1024 * 1024, ';');
    QTest::newRow("más de 1 MiB") << grande << true << QPoint() << 0;
}

// A file that is not a layout shows "ERROR" and leaves the sheet as it was; within a good file,
// what cannot be read is skipped.
void TestDisenadores::archivosIrpMalos() {
    QFETCH(QByteArray, contenido);
    QFETCH(bool, error);
    QFETCH(QPoint, corrimiento);
    QFETCH(int, tamano);

    QTemporaryDir carpeta;
    const QString ruta = escribe(carpeta, QStringLiteral("malo.irp"), contenido);
    QVERIFY(!ruta.isEmpty());
    qbx::MessageScript cajas;
    TfrmDesignPoliza d(nullptr, 0, modulos());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QHash<QString, QPoint> antes = lugares(d);
    const int tamanoAntes = d.Fuente().pointSize();

    GuionImpresion guion;
    guion.archivoAbrir(ruta);
    pulsa(d, d.acImportar);
    importoUnaVez(guion);

    const QList<qbx::MensajeMostrado> mostrados = cajas.shown();
    QCOMPARE(mostrados.size(), 1);
    if (error) {
        QCOMPARE(mostrados.first().titulo, QStringLiteral("ERROR"));
        QVERIFY(!mostrados.first().texto.isEmpty());
        QCOMPARE(lugares(d), antes);
        // A refused import must not mark the sheet as changed, so this branch can leave without
        // queuing an answer for the closing question.
        QVERIFY(d.Guardado());
        return;
    }
    QCOMPARE(mostrados.first().titulo, QStringLiteral("Información"));
    QVERIFY(!d.Guardado());
    const QPoint p = d.Caja(QStringLiteral("NroRegimen"))->pos();
    const QPoint a = antes.value(QStringLiteral("NROREGIMEN"));
    // The point in the table gives the expected Left and Top themselves. An x of 0, or a y of 0 or
    // less, means that the coordinate stays as it was: (10, 500) expects the box at exactly that
    // place, and (10, -1) checks only the new Left.
    QCOMPARE(p.x(), corrimiento.x() ? corrimiento.x() : a.x());
    QCOMPARE(p.y(), corrimiento.y() > 0 ? corrimiento.y() : a.y());
    QCOMPARE(d.Fuente().pointSize(), tamano ? tamano : tamanoAntes);
    // Other boxes are not in the file: they stay.
    QCOMPARE(d.Caja(QStringLiteral("NomRegimen"))->pos(), antes.value(QStringLiteral("NOMREGIMEN")));
    cajas.answer(QMessageBox::No);
    d.reject();
}

// ---- restore ----

void TestDisenadores::restaura() {
    qbx::MessageScript cajas;
    TfrmDesignPoliza d(nullptr, 0, modulos());
    const QHash<QString, QPoint> incorporadas = lugares(d);
    const int alto = d.PanelHdr->height();
    // A layout unlike the built-in one is saved first. Otherwise a restore that merely read the
    // stored values again would look the same as one that goes back to the originals.
    d.MueveCamposReporte(d.pnlCaratula, 10, 0);
    d.PanelHdr->resize(d.PanelHdr->width(), alto + 30);
    pulsa(d, d.acGuardar);
    const QByteArray guardado = archivoDeUsuario();
    const QHash<QString, QPoint> movidas = lugares(d);

    cajas.answer(QMessageBox::No);
    pulsa(d, d.acRestaurar);
    QCOMPARE(lugares(d), movidas);
    // Answering "No" changes neither the positions nor the saved state.
    QVERIFY(d.Guardado());

    cajas.answer(QMessageBox::Yes);
    pulsa(d, d.acRestaurar);
    QCOMPARE(cajas.shown().size(), 2);
    QCOMPARE(cajas.shown().last().titulo, QStringLiteral("Reiniciar reporte"));
    QCOMPARE(cajas.shown().last().texto,
             QStringLiteral("Se perderean los cambios, desea reiniciar el reporte a sus valor originales?"));
    QCOMPARE(lugares(d), incorporadas);
    QCOMPARE(d.PanelHdr->height(), alto);
    QVERIFY(!d.Guardado());
    // Nothing is written until the clerk saves.
    QCOMPARE(archivoDeUsuario(), guardado);

    // The transit designer has no built-in positions: restore does nothing, asks nothing.
    cajas.clear();
    TfrmDesignDTI dti(nullptr, 0, 0);
    // Moves the boxes first, so that a restore which did anything at all would show in the
    // comparison.
    dti.MueveCamposReporte(nullptr, 0, 4);
    const QHash<QString, QPoint> dtiMovidas = lugares(dti);
    pulsa(dti, dti.acRestaurar);
    QCOMPARE(lugares(dti), dtiMovidas);
    QCOMPARE(cajas.shown().size(), 0);
    // Both windows still hold unsaved changes, so each asks once on closing and each needs its own
    // queued answer.
    cajas.answer(QMessageBox::No);
    dti.reject();
    cajas.answer(QMessageBox::No);
    d.reject();
}

// ---- closing ----

void TestDisenadores::cierre_data() {
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("abierto");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<bool>("seGuarda");

    QTest::newRow("Sí guarda y cierra con OK") << int(QMessageBox::Yes) << false << int(QDialog::Accepted) << true;
    QTest::newRow("No cierra sin guardar") << int(QMessageBox::No) << false << int(QDialog::Rejected) << false;
    // The window stays open, so there is no result to compare and the -1 is not looked at.
    QTest::newRow("Cancelar sigue abierto") << int(QMessageBox::Cancel) << true << -1 << false;
}

void TestDisenadores::cierre() {
    QFETCH(int, respuesta);
    QFETCH(bool, abierto);
    QFETCH(int, resultado);
    QFETCH(bool, seGuarda);

    qbx::MessageScript cajas;
    TfrmDesignDTI d(nullptr, 0, 0);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.pcHojas->setCurrentIndex(0);
    muevePixeles(d, d.btnMoverVertical, d.acArriba, 2);
    const QHash<QString, QPoint> movidas = lugares(d);

    cajas.answer(QMessageBox::StandardButton(respuesta));
    // close() goes through the window's close event and not the "Cerrar" button, so both ways out
    // have to lead to the same question.
    d.close(); // the window's close box
    QCOMPARE(cajas.shown().size(), 1);
    QCOMPARE(cajas.shown().first().titulo, QStringLiteral("Ajusta impresión DTI"));
    QCOMPARE(cajas.shown().first().botones, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(d.isVisible(), abierto);
    QCOMPARE(lugares(d), movidas);
    if (!abierto)
        QCOMPARE(d.result(), resultado);
    // The section exists only when the answer was "Yes". "No" and "Cancel" must leave the settings
    // without it.
    QCOMPARE(secciones(QStringLiteral("DTI")).contains(QStringLiteral("CANTBULTOS")), seGuarda);
    if (seGuarda) {
        const QStringList s = secciones(QStringLiteral("DTI"));
        QVERIFY(s.contains(QStringLiteral("PANELHDR")));
        QVERIFY(s.contains(QStringLiteral("PANELFOOTER")));
        QVERIFY(s.contains(QStringLiteral("PANELDORSO")));
        QVERIFY(s.contains(QStringLiteral("PLAZOTRANSITO")));
        QVERIFY(!s.contains(QStringLiteral("PANELLINEAS")));
        QVERIFY(!s.contains(QStringLiteral("FONTBOLD")));
        // The header band stores no place of its own, since its section has no Top. The back band
        // does store its Left. The lines band gets no section at all.
        QVERIFY(guardado(QStringLiteral("DTI"), QStringLiteral("PANELHDR"), QStringLiteral("Top")).isNull());
        QVERIFY(!guardado(QStringLiteral("DTI"), QStringLiteral("PANELDORSO"), QStringLiteral("Left")).isNull());
        TfrmDesignDTI otra(nullptr, 0, 0);
        QCOMPARE(lugares(otra), movidas);
    }
    if (abierto) {
        // Closing again once saved asks nothing.
        cajas.clear();
        // Continues the "Cancelar" row with the window still open: saving clears the changed
        // state, so the button closes it without a question.
        pulsa(d, d.acGuardar);
        pulsa(d, d.acCerrar);
        QCOMPARE(cajas.shown().size(), 0);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
}

// ---- preview ----

// The header form previewed through the print flow with the sheet's positions and font.
void TestDisenadores::vistaPreviaCaratula() {
    qbx::MessageScript cajas;
    GuionImpresion guion;
    for (int tipo : {0, 1}) {
        cajas.clear();
        TfrmDesignPoliza d(nullptr, tipo, modulos());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.MueveCamposReporte(d.pnlCaratula, 6, 0);
        d.Caja(QStringLiteral("NomAduana"))->move(400, 700);
        bool visto = false;
        // Registered before the button is clicked. It runs while the preview is open, the only
        // moment when the designer's report module exists and can be inspected.
        guion.vistaPrevia([&](qbx::informes::TfrmVistaPrevia& vista) {
            auto* dm = d.findChild<TdmReportesDec*>();
            QVERIFY(dm);
            TInforme& r = tipo == 1 ? *dm->frxReportPolizaT : *dm->frxReportPolizaC;
            const TObjetoInforme* o = r.Definicion().BuscaObjeto(QStringLiteral("PolizaCNOMADUANA"));
            QVERIFY(o);
            QCOMPARE(QPointF(o->left, o->top), QPointF(400, 700));
            const TObjetoInforme* sub = r.Definicion().BuscaObjeto(QStringLiteral("Subreport1"));
            // This is the loading rule in reverse: the box of the first column gives the subreport
            // its Top, and a column object takes its Left from its own box and stays at Top 0
            // inside the subreport.
            QCOMPARE(int(sub->top), d.Caja(QStringLiteral("Pda1"))->y());
            const TObjetoInforme* col = r.Definicion().BuscaObjeto(QStringLiteral("PolizaLVALORFOB1"));
            QCOMPARE(QPointF(col->left, col->top), QPointF(d.Caja(QStringLiteral("ValorFob1"))->x(), 0));
            // The transit variant has no date box, so this object is checked for the ordinary form
            // only.
            if (tipo == 0) {
                const TObjetoInforme* fecha = r.Definicion().BuscaObjeto(QStringLiteral("FECHAPOLIZA"));
                QCOMPARE(int(fecha->top), d.Caja(QStringLiteral("FechaPoliza"))->y());
            }
            QCOMPARE(dm->GetReportPageFont(r)->nombre, d.Fuente().family());
            QVERIFY(!vista.Pdf().isEmpty());
            if (tipo == 0)
                qbxtest::guardaPaginas(r.Prepara(), QStringLiteral("disenador_poliza_vista"), vista.Pdf());
            visto = true;
        });
        // The print flow first asks for the printer options. This handler accepts them and must be
        // armed before the click, which returns only after the whole flow has ended.
        auto modales = qbxtest::alAbrirse<TfrmTipoPrinter>([](TfrmTipoPrinter* t) {
            QVERIFY(!t->ShowFileName());
            t->btnAceptar->click();
        });
        QTest::mouseClick(d.btnVistaPrevia, Qt::LeftButton);
        // Checks made inside the callback count only if it ran, and this proves that the preview
        // really opened.
        QVERIFY(visto);
        QVERIFY(!d.findChild<TdmReportesDec*>()); // dropped after the preview
        QCOMPARE(cajas.shown().size(), 0);
        cajas.answer(QMessageBox::No);
        d.reject();
    }
    // The stored layout was not read into the preview, nor written.
    QVERIFY(archivoDeUsuario().isEmpty());
}

// The lines sheet: header and line memos, the header band's height and the transit flag.
void TestDisenadores::vistaPreviaLineas() {
    qbx::MessageScript cajas;
    GuionImpresion guion;
    TfrmDesignPoliza d(nullptr, 1, modulos());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.pcHojas->setCurrentIndex(1);
    d.Caja(QStringLiteral("LNroRegistro"))->move(30, 12);
    d.Caja(QStringLiteral("LKilos"))->move(222, 2);
    d.PanelHdr->resize(d.PanelHdr->width(), 97);
    // The positions set above are plain numbers, so the report objects can be compared with them
    // directly. The band height of 97 must arrive as the height of MasterData1.
    bool visto = false;
    guion.vistaPrevia([&](qbx::informes::TfrmVistaPrevia&) {
        auto* dm = d.findChild<TdmReportesDec*>();
        QVERIFY(dm);
        TInforme& r = *dm->frxReportPolizaL;
        const TObjetoInforme* o = r.Definicion().BuscaObjeto(QStringLiteral("PolizaCNROREGISTRO"));
        QCOMPARE(QPointF(o->left, o->top), QPointF(30, 12));
        o = r.Definicion().BuscaObjeto(QStringLiteral("PolizaLKILOS"));
        QCOMPARE(QPointF(o->left, o->top), QPointF(222, 2));
        QCOMPARE(dm->GetBandHeight(r, QStringLiteral("MasterData1")), 97);
        // The flag is expected because the designer was opened with type 1, the transit variant.
        QCOMPARE(r.Variable(QStringLiteral("EsTransito")).toBool(), true);
        visto = true;
    });
    auto opciones = qbxtest::alAbrirse<TfrmTipoPrinter>([](TfrmTipoPrinter* t) { t->btnAceptar->click(); });
    bool corregida = false;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        // This flow also shows a dialog for correcting the lines. The timer cancels it whenever it
        // is the active modal window and notes that it appeared, so the test fails if either this
        // dialog or the preview is skipped.
        if (auto* c = qobject_cast<TfrmCorrigeLineasAdic*>(QApplication::activeModalWidget())) {
            corregida = true;
            c->btnCancelar->click();
        }
    });
    reloj.start(10);
    QTest::mouseClick(d.btnVistaPrevia, Qt::LeftButton);
    QVERIFY(visto);
    QVERIFY(corregida);
    cajas.answer(QMessageBox::No);
    d.reject();
}

// The lines of the value declaration: rows 1 and 2 set the pitch of every row.
void TestDisenadores::vistaPreviaDecValLineas() {
    if (!modulo()->frxReportDecVall)
        QSKIP("the value declaration's lines report is not built in");
    qbx::MessageScript cajas;
    GuionImpresion guion;
    TfrmDesignDecValH d(nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, modulos());
    d.pcHojas->setCurrentIndex(1);
    d.Caja(QStringLiteral("Marca1"))->move(300, 100);
    // Row 2 lies 18 pixels below row 1, and that difference is the pitch. Its Left of 310 must
    // have no effect, since the expected Left is 300 in all the rows checked.
    d.Caja(QStringLiteral("Marca2"))->move(310, 118);
    d.Caja(QStringLiteral("Marca3"))->move(500, 500); // its own place reaches only the print
    d.Caja(QStringLiteral("NroHoja"))->move(700, 20);
    bool visto = false;
    guion.vistaPrevia([&](qbx::informes::TfrmVistaPrevia&) {
        auto* dm = d.findChild<TdmReportesDec*>();
        QVERIFY(dm);
        TInforme& r = *dm->frxReportDecVall;
        for (int i : {1, 2, 3, 22}) {
            const TObjetoInforme* o = r.Definicion().BuscaObjeto(QStringLiteral("DecValLMARCA%1").arg(i));
            QVERIFY(o);
            // Top is 100 + (i - 1) * 18: 100, 118 and 136 for the first three rows and 478 for row
            // 22. Row 3 must come out at 136 even though its box was moved to 500.
            QCOMPARE(QPointF(o->left, o->top), QPointF(300, 100 + (i - 1) * 18));
        }
        const TObjetoInforme* hoja = r.Definicion().BuscaObjeto(QStringLiteral("DecValLNROHOJA"));
        QCOMPARE(QPointF(hoja->left, hoja->top), QPointF(700, 20));
        visto = true;
    });
    // No handler for the printer options is armed here, unlike in the two previews above.
    QTest::mouseClick(d.btnVistaPrevia, Qt::LeftButton);
    QVERIFY(visto);
    QCOMPARE(cajas.shown().size(), 0);
}

// ---- help and pictures ----

void TestDisenadores::ayudaYCapturas() {
    qbx::MessageScript cajas;
    TfrmDesignPoliza poliza(nullptr, 0, modulos());
    poliza.show();
    QVERIFY(QTest::qWaitForWindowExposed(&poliza));
    QString titulo;
    {
        auto reloj = qbxtest::alAbrirse<TfrmAyudaDsgnReporte>([&](TfrmAyudaDsgnReporte* a) {
            titulo = a->windowTitle();
            // The help has to mention the Shift key, which is how a clerk selects several boxes.
            QVERIFY(a->meAyuda->toPlainText().contains(QStringLiteral("Mayúsculas")));
            qbxtest::guardaCaptura(a, QStringLiteral("disenador_ayuda"));
        });
        pulsa(poliza, poliza.acAyuda);
    }
    QCOMPARE(titulo, QStringLiteral("Ayuda diseñador de reporte"));
    // An empty result means that no picture was made, so each capture is also a check that the
    // window can be drawn.
    QVERIFY(!qbxtest::guardaCaptura(&poliza, QStringLiteral("disenador_poliza_caratula")).isEmpty());
    poliza.pcHojas->setCurrentIndex(1);
    QVERIFY(!qbxtest::guardaCaptura(&poliza, QStringLiteral("disenador_poliza_lineas")).isEmpty());

    TfrmDesignPoliza transito(nullptr, 1, modulos());
    QVERIFY(!qbxtest::guardaCaptura(&transito, QStringLiteral("disenador_poliza_transito")).isEmpty());
    TfrmDesignDecValH dva(nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, modulos());
    QVERIFY(!qbxtest::guardaCaptura(&dva, QStringLiteral("disenador_decval_caratula")).isEmpty());
    dva.pcHojas->setCurrentIndex(1);
    QVERIFY(!qbxtest::guardaCaptura(&dva, QStringLiteral("disenador_decval_lineas")).isEmpty());
    TfrmDesignDTI dti(nullptr, 0, 0);
    QVERIFY(!qbxtest::guardaCaptura(&dti, QStringLiteral("disenador_dti")).isEmpty());

    // Opened and cancelled without pressing "Mover". The designer must still count as saved
    // afterwards, so opening the dialog alone changes nothing.
    auto reloj = qbxtest::alAbrirse<TfrmPixelsReporte>([](TfrmPixelsReporte* p) {
        QVERIFY(!qbxtest::guardaCaptura(p, QStringLiteral("disenador_pixeles")).isEmpty());
        p->btnCancelar->click();
    });
    eligeDelMenu(poliza.btnMoverHorizontal, poliza.acIzquierda);
    QVERIFY(poliza.Guardado());
    QCOMPARE(cajas.shown().size(), 0);
}

// Supplies main() with a QApplication and runs the slots above. The include after it is needed
// because a class with Q_OBJECT is defined in this source file, so its generated code has to be
// compiled here.
QTEST_MAIN(TestDisenadores)
#include "test_disenadores.moc"
