/*
 * Holds the table of built-in styles and turns a style's background and accent into a full
 * palette, applied over Qt's Fusion style. Colours for text, links, labels and warnings pass
 * through ColorLegible, which moves lightness until the contrast is high enough on the given
 * backgrounds. The native style's name is captured before the first replacement so that the
 * platform look can be restored. The active style's name is state shared by the apply functions,
 * and is empty under the native look. The last part converts colours to and from the 0 to 240
 * scale to derive alternate row colours.
 */
#include "qbx_estilos.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

#include <algorithm>
#include <cmath>

namespace qbx {

QColor ColorWindows(quint32 colorBgr) {
    // 7485192 is 0x723708, which gives red 8, green 55 and blue 114. Bits above the lowest 24 are
    // ignored.
    return QColor(static_cast<int>(colorBgr & 0xFF), static_cast<int>((colorBgr >> 8) & 0xFF),
                  static_cast<int>((colorBgr >> 16) & 0xFF));
}

namespace estilos {

namespace {

// The family selects how paleta derives the surfaces and text from the background, and it is what
// EsEstiloOscuro and EsEstiloGris answer from.
enum class Familia { Oscuro, Gris, Claro };

// Colours here are in Qt's 0xRRGGBB order, the reverse of what ColorWindows takes. They carry no
// alpha, which is fine because QColor::fromRgb makes them opaque.
struct Estilo {
    const char16_t* nombre;
    Familia familia;
    QRgb fondo;  // window background
    QRgb acento; // selection and highlights
};

// The pixel design is ours; the names and their family are what the rest of the program relies on.
constexpr Estilo kEstilos[] = {
    {u"Carbon", Familia::Oscuro, 0x2A2A2A, 0x5E9BD0},
    {u"Charcoal Dark Slate", Familia::Oscuro, 0x2F3438, 0x6C8EA4},
    {u"Cobalt XEMedia", Familia::Oscuro, 0x1F2A44, 0x3D7BD9},
    {u"Glossy", Familia::Oscuro, 0x1E1E1E, 0x3A8EDB},
    {u"Glow", Familia::Oscuro, 0x202020, 0x55A5E0},
    {u"Golden Graphite", Familia::Oscuro, 0x2D2D2D, 0xD4A640},
    {u"Amakrits", Familia::Oscuro, 0x2B2B2B, 0xC8932E},
    {u"Auric", Familia::Oscuro, 0x262626, 0xE0B040},
    {u"Metropolis UI Black", Familia::Oscuro, 0x1B1B1B, 0x2E8BD0},
    {u"Metropolis UI Dark", Familia::Oscuro, 0x262626, 0x1BA1E2},
    {u"Windows10 Dark", Familia::Oscuro, 0x2B2B2B, 0x0078D7},
    {u"Obsidian", Familia::Oscuro, 0x29323A, 0x6E8FAE},
    {u"Onyx Blue", Familia::Oscuro, 0x232A33, 0x4A90E2},
    {u"Ruby Graphite", Familia::Oscuro, 0x2C2C2C, 0xC0392B},
    {u"TabletDark", Familia::Oscuro, 0x1F1F1F, 0x3C8DDE},
    {u"Jet", Familia::Oscuro, 0x202225, 0x7A8B99},
    {u"Dark Outlet", Familia::Oscuro, 0x2A2D30, 0x4FA3E0},
    {u"Dark Outlet 2", Familia::Oscuro, 0x25282B, 0x5BB0E8},
    {u"Dark Outlet LE", Familia::Oscuro, 0x2A2D30, 0x4FA3E0},
    {u"Vapor", Familia::Oscuro, 0x2B2B30, 0xA070E0},
    {u"Ubuntu Dark", Familia::Oscuro, 0x3C3B37, 0xE95420},
    {u"Night Rider", Familia::Oscuro, 0x1E2226, 0x57A64A},
    {u"Windows10 Zodiac", Familia::Oscuro, 0x1C2434, 0x3C7DD9},
    {u"Windows10 BlackPearl", Familia::Oscuro, 0x1B1F25, 0x2F7BBF},
    {u"Windows10 Blue Whale", Familia::Oscuro, 0x1A2B3C, 0x2E8BC0},
    {u"Windows10 Blue Whale LE", Familia::Oscuro, 0x1A2B3C, 0x2E8BC0},
    {u"Windows10 Media", Familia::Oscuro, 0x222222, 0x3D9BE9},
    {u"Windows10 Office Dark2", Familia::Oscuro, 0x262626, 0x2B579A},
    {u"Windows10 OxfordBlue", Familia::Oscuro, 0x1C2733, 0x4A7FB5},
    {u"Windows10 Vulcan", Familia::Oscuro, 0x1E2128, 0x5A8DEE},
    {u"Windows10 Vulcan LE", Familia::Oscuro, 0x1E2128, 0x5A8DEE},
    {u"Windows10 SlateGray", Familia::Oscuro, 0x2F3A45, 0x708090},
    {u"Black Rock", Familia::Oscuro, 0x1D1F22, 0x6A9FB5},
    {u"Blue Burst", Familia::Oscuro, 0x1C2A3A, 0x1E90FF},
    {u"Bunker Gray", Familia::Oscuro, 0x22262A, 0x8A96A3},
    {u"Calypso", Familia::Oscuro, 0x1F3340, 0x3A8FA8},
    {u"Cloud Buest", Familia::Oscuro, 0x263238, 0x4FC3F7},
    {u"Midnight Express", Familia::Oscuro, 0x1A1D2E, 0x5C6BC0},
    {u"Midnight Express Blue", Familia::Oscuro, 0x1A1D2E, 0x42A5F5},
    {u"Midnight Express Green", Familia::Oscuro, 0x1A1D2E, 0x66BB6A},
    {u"Regal Blue", Familia::Oscuro, 0x1B2F4B, 0x4A78B5},
    {u"Windows11 Modern Dark", Familia::Oscuro, 0x202020, 0x4CC2FF},
    {u"Aqua Graphite", Familia::Oscuro, 0x2B2B2B, 0x3FB5C9},

    {u"Emerald Light Slate", Familia::Gris, 0xB9C2C6, 0x2E8B57},
    {u"Smokey Quartz Kamri", Familia::Gris, 0xB4B0AA, 0x8C6E4F},
    {u"Turquoise Gray", Familia::Gris, 0xB8C0C0, 0x1ABC9C},
    {u"Silver", Familia::Gris, 0xC8C8C8, 0x607080},
    {u"Diamond", Familia::Gris, 0xD0D4D8, 0x5080B0},
    {u"Coral", Familia::Gris, 0xC9C4C0, 0xE06040},
    {u"Emerald", Familia::Gris, 0xBCC4BE, 0x2E9E60},
    {u"Ubuntu2", Familia::Gris, 0xC2BEB8, 0xE95420},
    {u"Slate Classico", Familia::Gris, 0xB8BEC4, 0x506070},
    {u"Lavender Classico", Familia::Gris, 0xC4C0CC, 0x8060B0},

    {u"Windows10", Familia::Claro, 0xF0F0F0, 0x0078D7},
};

// The comparison is exact, case included. The pointer leads into the constant table, so it stays
// valid for the whole run; null means an unknown name.
const Estilo* busca(const QString& nombre) {
    for (const Estilo& estilo : kEstilos) {
        if (nombre == QStringView(estilo.nombre))
            return &estilo;
    }
    return nullptr;
}

QString& estiloActivo() {
    static QString nombre;
    return nombre;
}

// The style the application started with: the platform's own look.
QString estiloNativoQt() {
    // The name is taken on the first call and kept, so that call must come before any setStyle;
    // later it would remember Fusion as the native style.
    static const QString nombre = QApplication::style() ? QApplication::style()->name() : QString();
    return nombre;
}

QApplication* aplicacion() {
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

QPalette paleta(const Estilo& estilo) {
    const QColor fondo = QColor::fromRgb(estilo.fondo);
    const QColor acento = QColor::fromRgb(estilo.acento);
    QColor base, texto, boton, textoInactivo;
    switch (estilo.familia) {
    case Familia::Oscuro:
        // Fields are darker than the window and buttons lighter: a background of 0x2A2A2A (42 per
        // channel) gives about 36 for base and 52 for buttons.
        base = fondo.darker(115);
        texto = QColor(0xE6, 0xE6, 0xE6);
        boton = fondo.lighter(125);
        textoInactivo = QColor(0x80, 0x80, 0x80);
        break;
    case Familia::Gris:
        base = fondo.lighter(118);
        texto = QColor(0x20, 0x20, 0x20);
        boton = fondo.lighter(106);
        textoInactivo = QColor(0x70, 0x70, 0x70);
        break;
    case Familia::Claro:
        base = QColor(Qt::white);
        texto = QColor(Qt::black);
        boton = fondo;
        textoInactivo = QColor(0x78, 0x78, 0x78);
        break;
    }
    // Inactive text still carries data (read-only fields, descriptions shown greyed), so it is dimmed
    // only as far as it stays readable on every surface it is drawn on.
    textoInactivo = ColorLegible(textoInactivo, {fondo, base, boton});
    // Selected text is white or black, whichever stands out more, on an accent made to read under it.
    const QColor blanco(Qt::white);
    const QColor negro(Qt::black);
    // The two ratios multiply to 21, so the better one is at least about 4.58, already above
    // kContrasteMinimo. On the accent 0x0078D7 black reaches about 4.7 and white about 4.5, so
    // black is taken. ColorLegible below alters the accent only if the minimum is raised beyond
    // that.
    const QColor textoResaltado = Contraste(blanco, acento) >= Contraste(negro, acento) ? blanco : negro;
    const QColor resalte = ColorLegible(acento, {textoResaltado});
    const QColor alterna = estilo.familia == Familia::Oscuro ? base.lighter(115) : base.darker(105);
    QPalette p;
    p.setColor(QPalette::Window, fondo);
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alterna);
    p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::Button, boton);
    p.setColor(QPalette::ButtonText, texto);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::ToolTipBase, boton);
    p.setColor(QPalette::ToolTipText, texto);
    p.setColor(QPalette::PlaceholderText, textoInactivo);
    p.setColor(QPalette::Highlight, resalte);
    p.setColor(QPalette::HighlightedText, textoResaltado);
    // Links are drawn on the window, in fields and on alternate rows, so the colour has to read on
    // all three.
    p.setColor(QPalette::Link,
               ColorLegible(acento.lighter(estilo.familia == Familia::Oscuro ? 130 : 100), {fondo, base, alterna}));
    // setColor without a group writes all the groups, so the disabled colours must be set after
    // the general ones or they would be overwritten.
    for (const QPalette::ColorRole rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, rol, textoInactivo);
    return p;
}

// Relative luminance of a colour as the accessibility guidelines compute it.
double luminancia(const QColor& color) {
    // Undoes the gamma curve of a channel before weighting: 128 becomes about 0.216, not 0.5. The
    // weights add up to 1, so the result runs from 0 for black to 1 for white.
    const auto lineal = [](int canal) {
        const double c = canal / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineal(color.red()) + 0.7152 * lineal(color.green()) + 0.0722 * lineal(color.blue());
}

// The worst background decides. The start value of 21 is the highest ratio possible, so an empty
// list counts as readable and ColorLegible then returns its colour unchanged.
double contrasteMinimo(const QColor& color, const QList<QColor>& fondos) {
    double minimo = 21.0;
    for (const QColor& fondo : fondos)
        minimo = std::min(minimo, Contraste(color, fondo));
    return minimo;
}

} // namespace

double Contraste(const QColor& a, const QColor& b) {
    const double la = luminancia(a);
    const double lb = luminancia(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ColorLegible(const QColor& deseado, const QList<QColor>& fondos) {
    if (contrasteMinimo(deseado, fondos) >= kContrasteMinimo)
        return deseado;
    const QColor hsl = deseado.toHsl();
    // A grey has no hue and gives -1 here, which fromHsl accepts.
    const int tono = hsl.hslHue();
    const int saturacion = hsl.hslSaturation();
    const auto conLuz = [&](int luz) { return QColor::fromHsl(tono, saturacion, luz).toRgb(); };
    // Towards white or towards black, whichever end reads better on all the backgrounds.
    const int paso = contrasteMinimo(conLuz(255), fondos) >= contrasteMinimo(conLuz(0), fondos) ? 1 : -1;
    int luz = hsl.lightness();
    // Moves one lightness step at a time and stops at the first that reads, which keeps the change
    // small. If no step is enough on all the backgrounds, the loop runs to its end and the result
    // is plain white or black, whichever did better.
    while (luz + paso >= 0 && luz + paso <= 255) {
        luz += paso;
        if (contrasteMinimo(conLuz(luz), fondos) >= kContrasteMinimo)
            break;
    }
    return conLuz(luz);
}

QPalette PaletaDialogo(const QPalette& estilo) {
    QPalette p = estilo;
    const QColor panel = ColorWindows(kColorPanelDialogos);
    // The light text of the dark family, 0xE6E6E6, reaches only about 1.1 on the panel, so those
    // styles fail this test; the dark text of the other two families passes.
    if (Contraste(estilo.color(QPalette::Active, QPalette::WindowText), panel) >= kContrasteMinimo)
        p.setColor(QPalette::Window, panel);
    // Read only after the panel decision, since the text below has to be matched to the background
    // really used.
    const QColor fondo = p.color(QPalette::Window);
    for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const QPalette::ColorRole rol : {QPalette::WindowText, QPalette::Link})
            p.setColor(grupo, rol, ColorLegible(estilo.color(grupo, rol), {fondo}));
    }
    return p;
}

QColor ColorEtiquetaDialogo(const QPalette& estilo) {
    return ColorLegible(ColorWindows(kColorEtiquetasDialogos),
                        {PaletaDialogo(estilo).color(QPalette::Window), estilo.color(QPalette::Window)});
}

QColor ColorAviso(const QColor& fondo) {
    // Pure red on white reaches only about 4.0, so there it is darkened to a red of about 238; a
    // background on which it already reads gets pure red.
    return ColorLegible(QColor(Qt::red), {fondo});
}

QStringList NombresEstilos() {
    QStringList nombres;
    for (const Estilo& estilo : kEstilos)
        nombres.append(QString::fromUtf16(estilo.nombre));
    return nombres;
}

bool ExisteEstilo(const QString& nombre) {
    return busca(nombre) != nullptr;
}

bool EsEstiloOscuro(const QString& nombre) {
    // A light style and an unknown name both give false here and in EsEstiloGris; ExisteEstilo
    // tells them apart.
    const Estilo* estilo = busca(nombre);
    return estilo && estilo->familia == Familia::Oscuro;
}

bool EsEstiloGris(const QString& nombre) {
    const Estilo* estilo = busca(nombre);
    return estilo && estilo->familia == Familia::Gris;
}

QPalette PaletaEstilo(const QString& nombre) {
    const Estilo* estilo = busca(nombre);
    // An unknown name gives a default-constructed palette, not an error.
    return estilo ? paleta(*estilo) : QPalette();
}

bool AplicaEstilo(const QString& nombre) {
    const Estilo* estilo = busca(nombre);
    QApplication* app = aplicacion();
    if (!estilo || !app)
        return false;
    // Called for its side effect: it stores the native style's name before setStyle below replaces
    // the style.
    estiloNativoQt();
    if (QApplication::style()->name().compare(QLatin1StringView("fusion"), Qt::CaseInsensitive) != 0) {
        QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        if (!fusion)
            return false;
        QApplication::setStyle(fusion);
    }
    // The palette follows the style, and the name is recorded last, so a call that fails leaves
    // EstiloActivo as it was.
    QApplication::setPalette(paleta(*estilo));
    estiloActivo() = nombre;
    return true;
}

void AplicaEstiloNativo() {
    if (!aplicacion())
        return;
    const QString nativo = estiloNativoQt();
    if (QApplication::style()->name().compare(nativo, Qt::CaseInsensitive) != 0) {
        // If the native style cannot be created the current one stays, but the palette and the
        // active name are still reset.
        if (QStyle* style = QStyleFactory::create(nativo))
            QApplication::setStyle(style);
    }
    QApplication::setPalette(QApplication::style()->standardPalette());
    estiloActivo().clear();
}

QString EstiloActivo() {
    return estiloActivo();
}

// The arithmetic of the Windows colour dialog (HLSMAX 240, RGBMAX 255), in floating point: the
// components are truncated when a colour is split and rounded when it is built again.
Hls RgbAHls(const QColor& color) {
    constexpr double kHlsMax = 240.0;
    constexpr double kRgbMax = 255.0;
    const double r = color.red();
    const double g = color.green();
    const double b = color.blue();
    const double cMax = std::max({r, g, b});
    const double cMin = std::min({r, g, b});
    const double l = ((cMax + cMin) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    // Greys leave here because the divisions below would be by zero, at least in delta. They get
    // saturation 0 and a fixed hue of 160, which HlsARgb ignores.
    if (cMax == cMin)
        return Hls{static_cast<int>(kHlsMax * 2 / 3), static_cast<int>(l), 0};
    const double s = l <= kHlsMax / 2
                         ? ((cMax - cMin) * kHlsMax + (cMax + cMin) / 2) / (cMax + cMin)
                         : ((cMax - cMin) * kHlsMax + (2 * kRgbMax - cMax - cMin) / 2) / (2 * kRgbMax - cMax - cMin);
    // How far a channel lies below the strongest one, in sixths of the hue circle (40 units). For
    // (0, 120, 215) blue is strongest, so hue is 160 + 18.17 - 40.5 = 137.67; truncated, the
    // result is hue 137, luminance 101, saturation 240.
    const auto delta = [&](double c) { return ((cMax - c) * (kHlsMax / 6) + (cMax - cMin) / 2) / (cMax - cMin); };
    double h = 0;
    if (r == cMax)
        h = delta(b) - delta(g);
    else if (g == cMax)
        h = kHlsMax / 3 + delta(r) - delta(b);
    else
        h = 2 * kHlsMax / 3 + delta(g) - delta(r);
    // Reds leaning to blue come out negative: (255, 0, 128) gives about -20, which wraps to 219
    // after truncation.
    if (h < 0)
        h += kHlsMax;
    if (h > kHlsMax)
        h -= kHlsMax;
    return Hls{static_cast<int>(h), static_cast<int>(l), static_cast<int>(s)};
}

QColor HlsARgb(int hue, int luminance, int saturation) {
    constexpr double kHlsMax = 240.0;
    constexpr double kRgbMax = 255.0;
    const auto canal = [](double value) { return std::clamp(static_cast<int>(std::nearbyint(value)), 0, 255); };
    const double l = luminance;
    const double s = saturation;
    if (saturation == 0) {
        const int gris = canal(l * kRgbMax / kHlsMax);
        return QColor(gris, gris, gris);
    }
    // magic2 is the upper and magic1 the lower limit of the channels, placed evenly around the
    // luminance. Luminance 101 with saturation 240 gives 202.5 and -0.5.
    const double magic2 =
        l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax : l + s - (l * s + kHlsMax / 2) / kHlsMax;
    const double magic1 = 2 * l - magic2;
    // Reads one channel off the hue circle: rising over the first sixth, at the upper limit up to
    // the half, falling until two thirds, then at the lower limit. The wrap corrects a single
    // turn, enough for a hue of 0 to 240 shifted by a third.
    const auto tono = [&](double h) {
        if (h < 0)
            h += kHlsMax;
        if (h > kHlsMax)
            h -= kHlsMax;
        double v = magic1;
        if (h < kHlsMax / 6)
            v = magic1 + ((magic2 - magic1) * h + kHlsMax / 12) / (kHlsMax / 6);
        else if (h < kHlsMax / 2)
            v = magic2;
        else if (h < kHlsMax * 2 / 3)
            v = magic1 + ((magic2 - magic1) * (kHlsMax * 2 / 3 - h) + kHlsMax / 12) / (kHlsMax / 6);
        return std::nearbyint(v);
    };
    const auto componente = [&](double h) { return canal((tono(h) * kRgbMax + kHlsMax / 2) / kHlsMax); };
    // Red, green and blue read the same curve a third of a circle apart. The round trip is not
    // exact: (0, 120, 215) split into 137, 101, 240 comes back as (0, 125, 215).
    return QColor(componente(hue + kHlsMax / 3), componente(hue), componente(hue - kHlsMax / 3));
}

QColor DifuminaColor(const QColor& colorLista, bool estiloPersonalizado) {
    if (!estiloPersonalizado)
        return QColor(234, 235, 234);
    const Hls hls = RgbAHls(colorLista);
    // White has luminance 240, so it drops to 220 and gives (234, 234, 234). Black has 0 and rises
    // to 20, giving (21, 21, 21). Switching direction below 20 keeps the luminance from going
    // negative.
    return HlsARgb(hls.h, hls.l < 20 ? hls.l + 20 : hls.l - 20, hls.s);
}

} // namespace estilos
} // namespace qbx
