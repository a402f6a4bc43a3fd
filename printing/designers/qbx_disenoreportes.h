#pragma once
// Stored print positions and fonts: the clerk moves printed fields in the layout designers, which
// keep a position per field, a band height and a page font per user. Before a póliza or
// value-declaration report is printed, these rules put the report's objects where the clerk left
// them. Sizes and positions are report units (1/96 inch), the designers' pixels.
//
// A report object's stored position is found through its name: the seven-letter data-set prefix
// ("PolizaC", "PolizaL", "DecValH", "DecValL") is dropped and the rest names the section. A
// renamed object silently loses its position.

#include "qbx_informe_definicion.h"

#include <QtCore/QHash>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace qbx::impresion {

// The layouts, each a key under "Reportes\" in the user's settings.
inline constexpr QLatin1StringView kDisenoPoliza{"Poliza"};
inline constexpr QLatin1StringView kDisenoPolizaT{"PolizaT"};
inline constexpr QLatin1StringView kDisenoDecValorH{"DecValorH"};

// One stored layout, read once: sections holding named values (a whole number or a text).
// Sections and names match without regard to case. A value of another kind, or a text that is
// not a whole number where a number is asked, reads as missing.
class TValoresDiseno {
public:
    // The user's settings under "Reportes\" + Diseno (a section is a subkey). A missing or
    // unreadable store reads as empty.
    static TValoresDiseno DelRegistro(const QString& Diseno);
    // An INI file with the same sections and values. A missing or unreadable file reads as empty.
    static TValoresDiseno DeArchivoIni(const QString& Archivo);
    // From the INI file when one is named, else from the user's settings.
    static TValoresDiseno Lee(const QString& Diseno, const QString& ArchivoIni);

    // Valor: an int or a QString; anything else is kept as a value of another kind.
    void Asigna(const QString& Seccion, const QString& Nombre, const QVariant& Valor);
    std::optional<int> Entero(const QString& Seccion, const QString& Nombre) const;
    QString Texto(const QString& Seccion, const QString& Nombre) const;
    bool Vacio() const { return valores_.isEmpty(); }

private:
    QHash<QString, QVariant> valores_; // "SECCION\NOMBRE" in upper case
};

// ---- the layout operations, over a definition ----

// X = Top and Y = Left of the object, fractions dropped. A name containing "Subreport" looks for a
// subreport, any other for a text object; when none is found the point stays Inicial.
QPoint PosicionCampo(const qbx::informes::TDefinicionInforme& Definicion, const QString& Campo, QPoint Inicial);
// Top := X and Left := Y of the text object, which is returned; a subreport takes only Top and
// nullptr is returned; nullptr when absent.
qbx::informes::TObjetoInforme* AsignaPosicionCampo(qbx::informes::TDefinicionInforme& Definicion, const QString& Campo,
                                                   int X, int Y);
// "Master" in the name: the master-data band of that name, and the band "PageHeader1" too when
// ConEncabezadoPagina (the lines report repeats its header on every page); any other name: a
// detail-data band. An absent band, or one of another kind, is ignored.
void AsignaAltoBanda(qbx::informes::TDefinicionInforme& Definicion, const QString& Banda, int Alto,
                     bool ConEncabezadoPagina);
// "Master" in the name: a master-data band; "Detail": a detail-data band; else a footer. The
// height with its fraction dropped, 0 when absent.
int AltoBanda(const qbx::informes::TDefinicionInforme& Definicion, const QString& Banda);
// The font of page "Page1" (and of "Subreport1" when ConSubreporte): name and size, and bold when
// Negrita > 0 (0 leaves the style as it is).
void AsignaFuentePagina(qbx::informes::TDefinicionInforme& Definicion, const QString& Nombre, int Tamano, int Negrita,
                        bool ConSubreporte);
std::optional<qbx::informes::TFuente> FuentePagina(const qbx::informes::TDefinicionInforme& Definicion);

// ---- the appliers ----

// Moves one object to the section's "Top" and "Left" when both are stored and not negative.
void AplicaPosicionCampo(const TValoresDiseno& Valores, qbx::informes::TObjetoInforme& Objeto, const QString& Seccion);

struct TTipoPoliza {
    bool Lineas = false;             // the additional-lines report: its sections start with "L"
    bool FuenteEnSubreporte = false; // the header forms: the first lines' subreport takes the font
};
// Page font, header band height (lines report) and every text object's position.
void AplicaDisenoPoliza(qbx::informes::TDefinicionInforme& Definicion, const TValoresDiseno& Valores, TTipoPoliza Tipo);
// The value declaration's header: page font and every text object's position.
void AplicaDisenoCaratulaDVA(qbx::informes::TDefinicionInforme& Definicion, const TValoresDiseno& Valores);
// The value declaration's lines: every text object's position, no font.
void AplicaDisenoLineasDVA(qbx::informes::TDefinicionInforme& Definicion, const TValoresDiseno& Valores);
// The same, reading "Reportes\DecValorH" (or the INI file when one is named).
void AplicaDisenoCaratulaDVA(qbx::informes::TDefinicionInforme& Definicion, const QString& ArchivoIni = {});
void AplicaDisenoLineasDVA(qbx::informes::TDefinicionInforme& Definicion, const QString& ArchivoIni = {});

} // namespace qbx::impresion
