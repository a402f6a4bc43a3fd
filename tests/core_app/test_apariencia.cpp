// The look: Windows colour integers, the named styles, the component styles that follow them, the
// alternate row colour and greyed data controls.

#include "dm_Globales.h"
#include "legibilidad_prueba.h"
#include "qbx_dialogos.h"
#include "qbx_estilos.h"
#include "qbx_mensajes.h"

#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <tuple>

using namespace qbx;

namespace {

// Checks that a chosen look name turns into the right palette, component styles, icons and text
// contrast. The application palette and active style are shared by the whole process, so the
// native look is restored before each test row. Building a TdmGlobales then activates the default
// dark style, and a test changes the look from there through its setters and Aplica calls. The
// later tests go from styles to readability: they compute contrast ratios, then apply them to the
// built-in palettes and to a sample dialog. The two name lists here are the expected
// classification, written out by hand so it does not depend on the code under test.
const QStringList kOscuros = {"Carbon",
                              "Charcoal Dark Slate",
                              "Cobalt XEMedia",
                              "Glossy",
                              "Glow",
                              "Golden Graphite",
                              "Amakrits",
                              "Auric",
                              "Metropolis UI Black",
                              "Metropolis UI Dark",
                              "Windows10 Dark",
                              "Obsidian",
                              "Onyx Blue",
                              "Ruby Graphite",
                              "TabletDark",
                              "Jet",
                              "Dark Outlet",
                              "Dark Outlet 2",
                              "Dark Outlet LE",
                              "Vapor",
                              "Ubuntu Dark",
                              "Night Rider",
                              "Windows10 Zodiac",
                              "Windows10 BlackPearl",
                              "Windows10 Blue Whale",
                              "Windows10 Blue Whale LE",
                              "Windows10 Media",
                              "Windows10 Office Dark2",
                              "Windows10 OxfordBlue",
                              "Windows10 Vulcan",
                              "Windows10 Vulcan LE",
                              "Windows10 SlateGray",
                              "Black Rock",
                              "Blue Burst",
                              "Bunker Gray",
                              "Calypso",
                              "Cloud Buest",
                              "Midnight Express",
                              "Midnight Express Blue",
                              "Midnight Express Green",
                              "Regal Blue",
                              "Windows11 Modern Dark",
                              "Aqua Graphite"};
// Grey is a class of its own, not a shade of dark: a name here must answer true to EsEstiloGris
// and false to EsEstiloOscuro. A name in both lists would fail the test.
const QStringList kGrises = {
    "Emerald Light Slate", "Smokey Quartz Kamri", "Turquoise Gray", "Silver", "Diamond", "Coral", "Emerald", "Ubuntu2",
    "Slate Classico",      "Lavender Classico"};

// One flat colour per icon lets a test tell which image set was used by reading a single pixel.
// The 4x4 size also fixes the widths expected in getButtonBitmap.
QPixmap relleno(const QColor& color) {
    QPixmap pixmap(4, 4);
    pixmap.fill(color);
    return pixmap;
}

} // namespace

// Qt Test runs the private slots in declaration order and pairs each one with the slot of the same
// name ending in _data, once per row. Renaming one of a pair without the other leaves the test
// without its rows, and QFETCH then fails.
class TestApariencia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt calls this before each data row as well as before each test without data, so no row
    // inherits the look left by the previous one.
    void init();

    void colorWindows_data();
    void colorWindows();
    void estilosIncorporados();
    void aplicaVCLStyle_data();
    void aplicaVCLStyle();
    void aplicaAdvStyler_data();
    void aplicaAdvStyler();
    void setWindowsTheme_data();
    void setWindowsTheme();
    void colorDeFilasAlternas_data();
    void colorDeFilasAlternas();
    void colorDeFilasConElEstiloActivo();
    void setControlesForma_data();
    void setControlesForma();
    void setControlesDarkTheme();
    void getButtonBitmap();
    void contraste_data();
    void contraste();
    void paletaDeCadaEstiloSeLee_data();
    void paletaDeCadaEstiloSeLee();
    void dialogoDeCadaEstiloSeLee_data();
    void dialogoDeCadaEstiloSeLee();

private:
    // The folder is deleted with the test object, so it outlives all the tests that use it as
    // HOME.
    QTemporaryDir m_dir;
    // Created once in initTestCase and kept for the whole run. No answers are queued on it in
    // these tests, since none of them expects a question.
    std::unique_ptr<MessageScript> m_guion;
};

void TestApariencia::initTestCase() {
    // A failure in initTestCase makes Qt skip the remaining tests, so nothing runs against the
    // real home folder when the temporary one could not be created.
    QVERIFY(m_dir.isValid());
    // The variables are set before the first TdmGlobales exists, so settings read or written
    // through HOME or the machine folder stay inside the temporary directory.
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    qputenv("QBX_MACHINE_DIR", QFile::encodeName(m_dir.path() + QStringLiteral("/maquina")));
    QStandardPaths::setTestModeEnabled(true);
    m_guion = std::make_unique<MessageScript>();
}

void TestApariencia::init() {
    estilos::AplicaEstiloNativo();
}

void TestApariencia::colorWindows_data() {
    QTest::addColumn<quint32>("valor");
    QTest::addColumn<QColor>("color");
    // The integer holds blue in the high byte and red in the low one. 16381427 is 0xF9F5F3, so red
    // is 0xF3 = 243, green 0xF5 = 245 and blue 0xF9 = 249. Reading it as RGB would swap the first
    // and last values.
    QTest::newRow("panel de los diálogos") << quint32(16381427) << QColor(243, 245, 249);
    QTest::newRow("etiquetas de los diálogos") << quint32(7485192) << QColor(8, 55, 114);
    // The pure colours show the byte order most plainly: 0x0000FF is red here, where an RGB
    // reading would give blue.
    QTest::newRow("rojo puro") << quint32(0x0000FF) << QColor(255, 0, 0);
    QTest::newRow("azul puro") << quint32(0xFF0000) << QColor(0, 0, 255);
}

void TestApariencia::colorWindows() {
    QFETCH(quint32, valor);
    QFETCH(QColor, color);
    QCOMPARE(ColorWindows(valor), color);
}

void TestApariencia::estilosIncorporados() {
    const QStringList nombres = estilos::NombresEstilos();
    // "Windows" asks for the system's own look and is not a built-in style, so it must stay out of
    // the list of names.
    QVERIFY(!nombres.contains(QStringLiteral("Windows")));
    for (const QString& nombre : kOscuros) {
        QVERIFY2(estilos::EsEstiloOscuro(nombre), qPrintable(nombre));
        // Being listed as dark is not enough: the palette's window colour must be dark too, below
        // 100 on Qt's 0 to 255 lightness scale.
        QVERIFY2(estilos::PaletaEstilo(nombre).color(QPalette::Window).lightness() < 100, qPrintable(nombre));
    }
    for (const QString& nombre : kGrises) {
        QVERIFY2(estilos::EsEstiloGris(nombre), qPrintable(nombre));
        QVERIFY2(!estilos::EsEstiloOscuro(nombre), qPrintable(nombre));
    }
    // The loops above go from the expected lists to the classifiers; this one goes the other way,
    // over the registered names. A new dark or grey style missing from the lists changes a total
    // and fails here, so adding one means updating the list and its count. Each bool adds 0 or 1.
    int oscuros = 0;
    int grises = 0;
    for (const QString& nombre : nombres) {
        oscuros += estilos::EsEstiloOscuro(nombre);
        grises += estilos::EsEstiloGris(nombre);
    }
    QCOMPARE(oscuros, 43);
    QCOMPARE(grises, 10);
    // Names are compared exactly.
    QVERIFY(!estilos::EsEstiloOscuro(QStringLiteral("carbon")));
}

void TestApariencia::aplicaVCLStyle_data() {
    QTest::addColumn<QString>("pedido");
    QTest::addColumn<QString>("apariencia");
    QTest::addColumn<QString>("activo");
    QTest::newRow("estilo incorporado") << "Carbon"
                                        << "Carbon"
                                        << "Carbon";
    // An unknown name is not kept: both the stored appearance and the active style become the
    // default, so AparienciaVcl no longer returns what was asked for.
    QTest::newRow("estilo desconocido") << "Neon Sunset"
                                        << "Windows10 Zodiac"
                                        << "Windows10 Zodiac";
    // An empty active name means that no built-in style is in force.
    QTest::newRow("aspecto propio del sistema") << "Windows"
                                                << "Windows"
                                                << "";
}

void TestApariencia::aplicaVCLStyle() {
    QFETCH(QString, pedido);
    QFETCH(QString, apariencia);
    QFETCH(QString, activo);
    TdmGlobales g;
    // The constructor has just activated the default style. Going back to native makes sure that
    // the result below comes from AplicaVCLStyle; without it the unknown-style row could pass even
    // if that call did nothing.
    estilos::AplicaEstiloNativo();
    g.setAparienciaVcl(pedido);
    g.AplicaVCLStyle();
    QCOMPARE(g.AparienciaVcl(), apariencia);
    QCOMPARE(estilos::EstiloActivo(), activo);
    // The native look has no built-in palette to compare with. For the others this proves that the
    // application palette really changed, not just the recorded name.
    if (!activo.isEmpty())
        QCOMPARE(QApplication::palette().color(QPalette::Base), estilos::PaletaEstilo(activo).color(QPalette::Base));
}

void TestApariencia::aplicaAdvStyler_data() {
    QTest::addColumn<bool>("usaTema");
    QTest::addColumn<QString>("estilo");
    QTest::addColumn<TAdvToolBarStyle>("barra");
    QTest::addColumn<TAdvPanelStyle>("panel");
    QTest::addColumn<TAdvPagerStyle>("paginador");
    QTest::addColumn<bool>("oscuro");

    // With the theme switched off the style name is ignored: Carbon is dark, yet the light
    // component styles are expected and IsDarkTheme stays false.
    QTest::newRow("sin apariencia mejorada")
        << false << "Carbon" << TAdvToolBarStyle::bsOffice2016White << TAdvPanelStyle::psOffice2007Silver
        << TAdvPagerStyle::psOffice2016White << false;
    QTest::newRow("estilo predeterminado, oscuro")
        << true << "Windows10 Zodiac" << TAdvToolBarStyle::bsOffice2016Black << TAdvPanelStyle::psOffice2016Black
        << TAdvPagerStyle::psOffice2016Black << true;
    QTest::newRow("estilo gris") << true << "Silver" << TAdvToolBarStyle::bsOffice2016Gray
                                 << TAdvPanelStyle::psOffice2016Gray << TAdvPagerStyle::psOffice2016Gray << false;
    // The light look mixes families: the toolbar and pager use the 2016 white style while the
    // panel uses 2007 silver. The system look and the switched-off theme expect the same trio.
    QTest::newRow("estilo claro") << true << "Windows10" << TAdvToolBarStyle::bsOffice2016White
                                  << TAdvPanelStyle::psOffice2007Silver << TAdvPagerStyle::psOffice2016White << false;
    QTest::newRow("aspecto del sistema") << true << "Windows" << TAdvToolBarStyle::bsOffice2016White
                                         << TAdvPanelStyle::psOffice2007Silver << TAdvPagerStyle::psOffice2016White
                                         << false;
}

void TestApariencia::aplicaAdvStyler() {
    QFETCH(bool, usaTema);
    QFETCH(QString, estilo);
    QFETCH(TAdvToolBarStyle, barra);
    QFETCH(TAdvPanelStyle, panel);
    QFETCH(TAdvPagerStyle, paginador);
    QFETCH(bool, oscuro);
    TdmGlobales g;
    // The two sets get different colours so the pixel checks below can tell them apart.
    g.scGPImageCollectionW = {relleno(Qt::white)};
    g.scGPImageCollectionG = {relleno(Qt::gray)};
    g.UseVCLTheme = usaTema;
    g.setAparienciaVcl(estilo);
    g.AplicaAdvStyler();
    QCOMPARE(g.AdvToolBarOfficeStyler1.Style, barra);
    QCOMPARE(g.AdvPanelStyler1, panel);
    QCOMPARE(g.officeStyler, paginador);
    QCOMPARE(g.IsDarkTheme, oscuro);
    // The caption colour is checked just for rows with the theme on. A dark style uses a fixed
    // light grey of 192; the others follow the window text colour of the current palette.
    if (usaTema)
        QCOMPARE(g.AdvToolBarOfficeStyler1.CaptionFontColor,
                 oscuro ? QColor(192, 192, 192) : QApplication::palette().color(QPalette::WindowText));
    // Light icons on the normal buttons of a dark style, grey ones otherwise; the disabled buttons the other set.
    QCOMPARE(g.ImageListSmallButons2().first().toImage().pixelColor(0, 0),
             oscuro ? QColor(Qt::white) : QColor(Qt::gray));
    QCOMPARE(g.ImageListSmallButonsD2().first().toImage().pixelColor(0, 0),
             oscuro ? QColor(Qt::gray) : QColor(Qt::white));
}

void TestApariencia::setWindowsTheme_data() {
    QTest::addColumn<bool>("cambioAutomatico");
    QTest::newRow("estilo elegido por el cambio automático") << true;
    QTest::newRow("estilo elegido por el usuario") << false;
}

void TestApariencia::setWindowsTheme() {
    QFETCH(bool, cambioAutomatico);
    TdmGlobales g;
    // init left the native look, so finding the default style here shows that constructing
    // TdmGlobales activates it. It also gives SetWindowsTheme a dark look to undo.
    QCOMPARE(estilos::EstiloActivo(), QStringLiteral("Windows10 Zodiac"));
    QVERIFY(g.IsDarkTheme);
    g.AutoThemeChanged = cambioAutomatico;
    // RandomTheme remembers a style name. SetWindowsTheme must clear it when the automatic change
    // picked the style, and keep "Glow" when the user did; the comparison with cambioAutomatico
    // below covers both rows.
    g.RandomTheme = QStringLiteral("Glow");
    g.SetWindowsTheme();
    QCOMPARE(g.AparienciaVcl(), QStringLiteral("Windows"));
    QCOMPARE(estilos::EstiloActivo(), QString());
    QCOMPARE(g.RandomTheme.isEmpty(), cambioAutomatico);
    QVERIFY(!g.IsDarkTheme);
}

void TestApariencia::colorDeFilasAlternas_data() {
    QTest::addColumn<QColor>("lista");
    QTest::addColumn<int>("luminancia");
    QTest::addColumn<int>("alterna");
    // Luminance runs from 0 to 240. For (10, 10, 11) the mean of the largest and smallest channels
    // is 10.5, and 10.5 / 255 x 240 rounds to 10. A very dark list gets lighter by 20, to 30.
    QTest::newRow("lista muy oscura") << QColor(10, 10, 11) << 10 << 30;
    // The largest and smallest channels, 222 and 202, average 212, which gives luminance 200.
    // Light and middle grey lists get darker by 20, so this one goes to 180 and the grey one from
    // 120 to 100.
    QTest::newRow("lista clara") << QColor(222, 202, 220) << 200 << 180;
    QTest::newRow("lista gris") << QColor(128, 128, 128) << 120 << 100;
}

void TestApariencia::colorDeFilasAlternas() {
    QFETCH(QColor, lista);
    QFETCH(int, luminancia);
    QFETCH(int, alterna);
    const estilos::Hls antes = estilos::RgbAHls(lista);
    QCOMPARE(antes.l, luminancia);
    const estilos::Hls despues = estilos::RgbAHls(estilos::DifuminaColor(lista, true));
    // Splitting a rebuilt colour may lose one step to rounding.
    QVERIFY2(qAbs(despues.l - alterna) <= 1, qPrintable(QString::number(despues.l)));
    // Near grey, one rounding step in a channel can swing the hue widely, so hue is compared just
    // for colours with real saturation. By the usual HLS formula (222, 202, 220) has about 56 and
    // is checked, while (10, 10, 11) has about 11 and is skipped.
    if (antes.s > 20)
        QVERIFY(qAbs(despues.h - antes.h) <= 2);

    // The platform's own look gives a fixed light grey: the conversion of its window colour, read as
    // red 5 (hue 0, luminance 2, saturation 240), rebuilt with luminance and saturation swapped.
    QCOMPARE(estilos::DifuminaColor(lista, false), QColor(234, 235, 234));
    const estilos::Hls sistema = estilos::RgbAHls(QColor(5, 0, 0));
    QCOMPARE(std::tuple(sistema.h, sistema.l, sistema.s), std::tuple(0, 2, 240));
    // HlsARgb takes hue, luminance, saturation, so the old saturation less 20 (240 - 20 = 220)
    // goes in as luminance and the old luminance, 2, as saturation. 220 / 240 x 255 is about 234,
    // hence the nearly neutral light grey.
    QCOMPARE(estilos::HlsARgb(sistema.h, sistema.s - 20, sistema.l), QColor(234, 235, 234));
}

void TestApariencia::colorDeFilasConElEstiloActivo() {
    TdmGlobales g;
    // Read after the constructor, because that is what puts the default style's palette in force;
    // read earlier, it would be the native base colour.
    const QColor base = QApplication::palette().color(QPalette::Base);
    QCOMPARE(g.DifuminaColorBackGroundItem(), estilos::DifuminaColor(base, true));
    QVERIFY(g.DifuminaColorBackGroundItem() != base);
    g.SetWindowsTheme();
    QCOMPARE(g.DifuminaColorBackGroundItem(), QColor(234, 235, 234));
}

void TestApariencia::setControlesForma_data() {
    QTest::addColumn<bool>("habilitar");
    QTest::newRow("habilitar") << true;
    QTest::newRow("deshabilitar") << false;
}

// SetControlesForma treats three groups differently: data controls follow the flag and change
// background, labels can be enabled but are not disabled, and buttons and check boxes are left
// alone.
void TestApariencia::setControlesForma() {
    QFETCH(bool, habilitar);
    TdmGlobales g;
    QWidget forma;
    auto* etiqueta = new QLabel(QStringLiteral("Aduana"), &forma);
    auto* etiquetaApagada = new QLabel(QStringLiteral("Régimen"), &forma);
    // This label starts greyed to show that labels are enabled when the flag is true. With false
    // it stays greyed, so its expected state equals the flag in both rows.
    etiquetaApagada->setEnabled(false);
    QWidget* datos[] = {new QLineEdit(&forma), new QComboBox(&forma), new QDateEdit(&forma),
                        new QPlainTextEdit(&forma)};
    auto* boton = new QPushButton(QStringLiteral("Aceptar"), &forma);
    auto* casilla = new QCheckBox(&forma);
    // The data controls start in the opposite state, so the call has to change them for the checks
    // to pass.
    for (QWidget* w : datos)
        w->setEnabled(!habilitar);

    g.SetControlesForma(&forma, habilitar);

    // An enabled control shows the normal field background; a disabled one takes the button colour
    // as its Base, which makes it look greyed.
    const QColor fondo = QApplication::palette().color(habilitar ? QPalette::Base : QPalette::Button);
    for (QWidget* w : datos) {
        QCOMPARE(w->isEnabled(), habilitar);
        QCOMPARE(w->palette().color(QPalette::Base), fondo);
    }
    QVERIFY2(etiqueta->isEnabled(), "labels are never disabled here");
    QCOMPARE(etiquetaApagada->isEnabled(), habilitar);
    // The disabling row is the one that gives these two checks their force, as both controls start
    // enabled.
    QVERIFY(boton->isEnabled());
    QVERIFY(casilla->isEnabled());
}

void TestApariencia::setControlesDarkTheme() {
    TdmGlobales g;
    QWidget forma;
    auto* descripcion = new QLabel(&forma);
    descripcion->setObjectName(QStringLiteral("lblDescAduana"));
    auto* otra = new QLabel(&forma);
    otra->setObjectName(QStringLiteral("lblAduana"));

    // The constructor leaves IsDarkTheme true with the default style, so the flag is set by hand
    // to try the light case first. In that case the call must leave the description enabled.
    g.IsDarkTheme = false;
    g.SetControlesDarkTheme(&forma, true);
    QVERIFY(descripcion->isEnabled());

    g.IsDarkTheme = true;
    g.SetControlesDarkTheme(&forma, true);
    // The two labels differ just in their object name, so the name is what selects the description
    // for greying. Renaming such a label in a form changes how it looks under dark styles.
    QVERIFY(!descripcion->isEnabled());
    QVERIFY(otra->isEnabled());
}

void TestApariencia::getButtonBitmap() {
    TdmGlobales g;
    g.scGPImageCollectionW = {relleno(Qt::red), relleno(Qt::white)};
    g.scGPImageCollectionG = {relleno(Qt::blue), relleno(Qt::gray)};
    g.UseVCLTheme = true;
    g.setAparienciaVcl(QStringLiteral("Carbon"));
    g.AplicaAdvStyler();

    QPixmap glifo;
    g.GetButtonBitmap(0, glifo);
    const QImage imagen = glifo.toImage();
    // The strip is twice the icon width, 2 x 4 = 8, and the gap counts within it: columns 0 to 3
    // hold the normal image, column 4 is transparent and the disabled image starts at column 5.
    QCOMPARE(imagen.size(), QSize(8, 4));
    QCOMPARE(imagen.pixelColor(0, 0), QColor(Qt::red));  // normal: light set on a dark style
    QCOMPARE(imagen.pixelColor(4, 0).alpha(), 0);        // one pixel apart
    QCOMPARE(imagen.pixelColor(5, 0), QColor(Qt::blue)); // disabled: grey set

    QPixmap sinCambio = relleno(Qt::green);
    // Index 7 is past the two icons loaded. The pixmap passed in must then come back as it was, at
    // its own 4x4 size and not as an 8x4 strip.
    g.GetButtonBitmap(7, sinCambio);
    QCOMPARE(sinCambio.size(), QSize(4, 4));
}

void TestApariencia::contraste_data() {
    QTest::addColumn<QColor>("texto");
    QTest::addColumn<QColor>("fondo");
    QTest::addColumn<double>("ratio");
    // The ratio is (lighter luminance + 0.05) / (darker luminance + 0.05), so black and white give
    // 1.05 / 0.05 = 21. The next row swaps text and background to show that order does not matter.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same colour") << QColor(0x3C, 0x7D, 0xD9) << QColor(0x3C, 0x7D, 0xD9) << 1.0;
    // Pure red has a relative luminance of 0.2126, so against white the ratio is 1.05 / 0.2626,
    // about 4.0.
    QTest::newRow("pure red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
    QTest::newRow("mid grey on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
}

// The ratio of the guidelines, and a colour that fails is moved only as far as it must.
void TestApariencia::contraste() {
    QFETCH(QColor, texto);
    QFETCH(QColor, fondo);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(estilos::Contraste(texto, fondo) - ratio) < 0.01,
             qPrintable(QString::number(estilos::Contraste(texto, fondo))));

    const QColor legible = estilos::ColorLegible(texto, {fondo});
    QVERIFY(estilos::Contraste(legible, fondo) >= estilos::kContrasteMinimo);
    // A colour that already passes must come back unchanged, and one that fails may end at most
    // 0.5 above the minimum. Text equal to its background has ratio 1.0 and meets neither branch:
    // it just has to reach the minimum.
    if (ratio >= estilos::kContrasteMinimo)
        QCOMPARE(legible, texto);
    else if (ratio > 1.0)
        QVERIFY(estilos::Contraste(legible, fondo) < estilos::kContrasteMinimo + 0.5);
}

void TestApariencia::paletaDeCadaEstiloSeLee_data() {
    QTest::addColumn<QString>("estilo");
    // Rows come from the registered names, so a newly added style is tested without touching this
    // code.
    for (const QString& nombre : estilos::NombresEstilos())
        QTest::newRow(qPrintable(nombre)) << nombre;
}

// Each built-in style's own text on its own surfaces, greyed text included: greyed labels and
// read-only fields still show data.
void TestApariencia::paletaDeCadaEstiloSeLee() {
    QFETCH(QString, estilo);
    // The helper returns the pairs that cannot be read, and an empty list is a pass. Joining them
    // in the message shows all the failing pairs of a style in one run.
    const QStringList ilegibles = qbxtest::parejasIlegibles(estilos::PaletaEstilo(estilo));
    QVERIFY2(ilegibles.isEmpty(), qPrintable(ilegibles.join(u", ")));
}

void TestApariencia::dialogoDeCadaEstiloSeLee_data() {
    QTest::addColumn<QString>("estilo");
    for (const QString& nombre : qbxtest::todosLosEstilos())
        QTest::newRow(qPrintable(nombre)) << nombre;
}

// The dialogs' own colours (their panel, the data dialogs' label colour, the red of a warning or of
// a field in error, a greyed description as dark styles show it) read under every look.
void TestApariencia::dialogoDeCadaEstiloSeLee() {
    QFETCH(QString, estilo);
    // The look goes on before the dialog and its labels exist, so the colours chosen below are
    // worked out against this style's palette and not the native one.
    qbxtest::aplicaLook(estilo);
    QDialog dialogo;
    auto* grupo = new QGroupBox(QStringLiteral("Cógidos disponibles"), &dialogo);
    auto* simple = new QLabel(QStringLiteral("Fecha de Inicio"), grupo);
    auto* dato = new QLabel(QStringLiteral("Código"), grupo);
    auto* aviso = new QLabel(QStringLiteral("Dato NO valido."), grupo);
    auto* descripcion = new QLabel(QStringLiteral("NO DEFINIDO"), grupo);
    descripcion->setObjectName(QStringLiteral("lblDescAduana"));
    // The anchor makes Qt draw this text in the palette's link colour, a different one from
    // ordinary label text.
    auto* enlace = new QLabel(QStringLiteral("<a href=\"#\">Reiniciar fechas</a>"), grupo);
    auto* casilla = new QCheckBox(QStringLiteral("Todas"), grupo);
    auto* capaGrupo = new QVBoxLayout(grupo);
    // The element type is spelled out because the list mixes QLabel and QCheckBox pointers, from
    // which the compiler cannot deduce a common type.
    for (QWidget* w : std::initializer_list<QWidget*>{simple, dato, aviso, descripcion, enlace, casilla})
        capaGrupo->addWidget(w);
    auto* capa = new QVBoxLayout(&dialogo);
    capa->addWidget(grupo);
    // Labels are coloured before the dialog takes its panel colour, as the dialogs do.
    dialogos::ColoreaEtiqueta(dato);
    dialogos::ColoreaAviso(aviso);
    dialogos::AplicaAspecto(&dialogo, true);
    // Disabled by hand, and after the panel colour is applied, so the greyed text is measured
    // against the final background.
    descripcion->setEnabled(false);

    const QStringList ilegibles = qbxtest::textosIlegibles(&dialogo);
    QVERIFY2(ilegibles.isEmpty(), qPrintable(ilegibles.join(u", ")));
    // A field whose value is in error turns red on its own background.
    const QColor base = QApplication::palette().color(QPalette::Base);
    // ColorAviso receives the background the red will sit on. Here that is the field's base
    // colour, which can differ from the dialog panel behind the warning label above.
    QVERIFY(estilos::Contraste(estilos::ColorAviso(base), base) >= estilos::kContrasteMinimo);
}

// The generated main creates the QApplication before any slot runs, which the pixmaps, palettes
// and widgets used here need.
QTEST_MAIN(TestApariencia)
#include "test_apariencia.moc"
