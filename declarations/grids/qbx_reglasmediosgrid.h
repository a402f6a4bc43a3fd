#pragma once
// The plain rules of the transport-means grid: its eighteen columns (found by header text, since
// the user may move them), the texts its cells hold, show and edit, a row to a transport means and
// back, the carrier's tax-id check, the vehicle catalog's plate fill, the driver's country entry,
// the fields a regime does not allow, and a workbook row of the transport-means layout turned into
// a grid row.
//
// A grid row is a list of eighteen stored texts indexed by field number (not by screen position).
// Numbers are stored in full, so a row that nobody touched gives back the means it was loaded from.

#include "Comunes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

struct TEntradaLista;
class TdmReferencias;

namespace qbx::declaraciones {

// The field numbers, which are also the positions of the design layout and of the workbook layout.
enum TCampoMedioGrid : int {
    cmRtnTransportista = 0,
    cmMatriculaTransporte,
    cmPesoTransporte,
    cmEjesTransporte,
    cmMatriculaRemolque,
    cmPesoRemolque,
    cmEjesRemolque,
    cmCantidadBultos,
    cmPesoBultos,
    cmNroContenedor,
    cmNroPrecinto,
    cmPaisConductor,
    cmNombreConductor,
    cmDocConductor,
    cmLicenciaConductor,
    cmMarca,
    cmMotor,
    cmChasis,
};
inline constexpr int kCamposMediosGrid = 18;
// The field number of a header that names no field.
inline constexpr int kCampoMedioDesconocido = 255;

// The settings name of the grid's layout; the regime's code follows it.
inline constexpr char kEstadosGridMedios[] = "GridItemsMedioStates";
inline constexpr char kRtnTransportistaInvalido[] = "RTN Transportista Invalido.";

enum class TEditorMedioGrid { Elipsis, ListaPlacas, Decimal, Entero, Mayusculas, ListaPaises, Texto };

struct TColumnaMedioGrid {
    QString Encabezado;
    int Ancho;
    TEditorMedioGrid Editor;
    int Largo;     // characters the editor takes
    QString Regla; // the field of the regime's transport-means rules; empty for none
};

// The eighteen columns in field order.
const QList<TColumnaMedioGrid>& ColumnasMediosGrid();
// The field a header names; kCampoMedioDesconocido for any other text.
int CampoDeEncabezadoMedio(const QString& AEncabezado);
bool CampoDecimalMedio(int ACampo);
bool CampoEnteroMedio(int ACampo);
QString NombreEstadosGridMedios(const QString& ARegimen);

// The fields whose rule in the regime is "P" (not allowed), in field order.
QList<int> CamposNoPermitidosMedio(const TDefItemMedioTransporte& AReglas);

// ---- cell texts ----
// The stored text of a number: every decimal it has, no thousands separators.
QString TextoCeldaDecimal(double AValor);
QString TextoCeldaEntero(int AValor);
// A cell's number: commas ignored; 0 for an empty or unreadable text.
double DecimalDeCelda(const QString& ATexto);
int EnteroDeCelda(const QString& ATexto);
// What a non-empty cell shows: the weights and the package figures two decimals and up to four
// more ("##,###,###,##0.00####"), the axles a whole number with separators, the rest as stored.
QString TextoMostradoMedio(int ACampo, const QString& AGuardado);
// What a cell's editor starts with: the two weights without separators, two to four decimals.
QString TextoEdicionMedio(int ACampo, const QString& AGuardado);

// ---- a row and its means ----
// The eighteen stored texts of a means.
QStringList FilaDeMedio(const TItemMedioTransporte& AMedio);
// A row without plate and carrier is skipped when the grid is read.
bool FilaMedioSinDatos(const QStringList& AFila);
// The means of a row, none for a row without plate and carrier. AFuente, the means the row was
// loaded from, gives the keys. ANombreCliente names the client of a complete carrier tax id
// (empty when the client table has none).
std::optional<TItemMedioTransporte> MedioDeFila(const QStringList& AFila, const TItemMedioTransporte* AFuente,
                                                const std::function<QString(const QString&)>& ANombreCliente);

// ---- checks and lookups ----
// A carrier's tax id typed in the grid: empty, or fourteen characters naming a company of the
// catalog (ADescExportador answers "NO DEFINIDO" for an unknown one). Trimmed first.
bool RtnTransportistaAceptado(const QString& ATexto, const std::function<QString(const QString&)>& ADescExportador);
// The code a chosen country entry ("HN - HONDURAS") leaves in the cell; empty without " - ".
QString CodigoPaisDeEntrada(const QString& ATexto);
// The entry of a country as the drop-down shows it: code " - " description, or the code alone.
QString EntradaPais(const QString& ACodigo, const std::optional<QString>& ADescripcion);
// The drop-down's entries: an empty one, then every country of the list.
QStringList EntradasPaises(const QList<TEntradaLista>& APaises);

struct TDatosPlaca {
    int Ejes = 0;
    QString Motor;
    QString Chasis;
    QString Marca;
};
// The vehicle catalog's data of a plate: none when it gives no motor (a plate of five characters
// or fewer finds nothing).
std::optional<TDatosPlaca> DatosPlacaCatalogo(TdmReferencias& ARef, const QString& APlaca);
// Axles (unless their cell is read-only), motor, chassis and brand from the catalog.
void AplicaDatosPlaca(QStringList& AFila, const TDatosPlaca& ADatos, bool AEjesSoloLectura);

// ---- import ----
// The texts of the workbook layout are cut to what the grid takes.
int LargoImportacionMedio(int ACampo);
// A workbook row read field by field (AValor answers the trimmed cell of a field, empty when the
// sheet lacks it): none when plate and carrier are empty; otherwise the row's stored texts, texts
// cut, numbers read with commas removed and written only when 0 or more.
std::optional<QStringList> FilaImportadaMedio(const std::function<QString(int)>& AValor);

} // namespace qbx::declaraciones
