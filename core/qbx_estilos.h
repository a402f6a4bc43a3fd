#pragma once
// The program's look: colours given as Windows colour integers, the named visual styles built into
// the program (each a Qt style with a palette of its own), and the hue-luminance-saturation
// arithmetic of the alternate row colour.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QPalette>

namespace qbx {

// A Windows colour integer holds red in its low byte, then green, then blue (0x00BBGGRR):
// 16381427 is red 243, green 245, blue 249.
QColor ColorWindows(quint32 colorBgr);

// Panel colour of the dialog bodies and label colour of the data dialogs.
inline constexpr quint32 kColorPanelDialogos = 16381427;
inline constexpr quint32 kColorEtiquetasDialogos = 7485192;

namespace estilos {

// "Windows" is the platform's own look, not a style of the program.
inline constexpr QStringView kEstiloNativo = u"Windows";
inline constexpr QStringView kEstiloPredeterminado = u"Windows10 Zodiac";

// The styles built into the program, without "Windows".
QStringList NombresEstilos();
bool ExisteEstilo(const QString& nombre);
// Exact names, as the lists of dark and grey styles give them.
bool EsEstiloOscuro(const QString& nombre);
bool EsEstiloGris(const QString& nombre);

QPalette PaletaEstilo(const QString& nombre);

// Text must stand out from its background by this contrast ratio (the accessibility guidelines'
// level for ordinary text).
inline constexpr double kContrasteMinimo = 4.5;
// Contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double Contraste(const QColor& a, const QColor& b);
// The colour nearest to `deseado` in hue that reads on every one of `fondos`: itself when it already
// does, else lightened or darkened until it does.
QColor ColorLegible(const QColor& deseado, const QList<QColor>& fondos);

// The palette of a dialog body under a style whose palette is `estilo`: the program's panel colour
// where the style's text reads on it (dark styles keep their own window colour), with window text,
// links and inactive text that read on the panel.
QPalette PaletaDialogo(const QPalette& estilo);
// Label colour of the data dialogs, made to read on a dialog body and on the style's window.
QColor ColorEtiquetaDialogo(const QPalette& estilo);
// The red of a warning or of a field in error, made to read on `fondo`.
QColor ColorAviso(const QColor& fondo);

// Sets the named style on the whole application. False when the name is not built in or there is
// no widget application.
bool AplicaEstilo(const QString& nombre);
// Back to the platform's own look.
void AplicaEstiloNativo();
// The style in use; empty with the platform's own look.
QString EstiloActivo();

// Hue, luminance and saturation on the 0 to 240 scale of the Windows colour dialog.
struct Hls {
    int h = 0;
    int l = 0;
    int s = 0;
};
Hls RgbAHls(const QColor& color);
QColor HlsARgb(int h, int l, int s);

// The background of the alternate rows of a list whose own colour is colorLista: 20 steps of
// luminance darker, or lighter for a very dark colour. With the platform's own look it is a fixed
// light grey.
QColor DifuminaColor(const QColor& colorLista, bool estiloPersonalizado);

} // namespace estilos
} // namespace qbx
