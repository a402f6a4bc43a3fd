#pragma once
// Which commands of the declarations and manifests pages a clerk may use, as a function of what
// is selected: the status of the selected rows, how many there are, whether they share one
// declarant, and which page is showing. The rules answer with data (each command enabled,
// disabled or left as it is, the face of the register button, a caption) and the window applies
// that answer through its table of controls, so the rules are tested without a window.

#include "Comunes.h"
#include "qbx_tipolista.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <array>
#include <functional>
#include <optional>

class QIcon;
class QObject;

namespace qbx::disponibilidad {

// ---- the three faces of the register button ----

enum class TCaraRegDec { Registrar, Validar, Asociar };

// What a click on the register button does under each face: "Registrar" and "Validar" run the
// register/validate command, which tells them apart by the face; "Asociar" opens the association
// menu at the mouse position.
enum class TAccionRegDec { RegistraValida, MenuAsociar };

struct TDatosCara {
    QString Caption;
    int Imagen = 0; // index in the toolbar's image list
    QString Hint;
    TAccionRegDec Accion = TAccionRegDec::RegistraValida;
};

const TDatosCara& DatosCara(TCaraRegDec ACara);

// ---- the commands ----

// The commands whose availability the rules decide: the toolbar buttons of both tabs and the
// menu entries that follow the selection. Each is named after its control.
enum class TComando {
    // declarations tab
    btnNewDec,
    btnDupDec,
    btnModDec,
    btnHisDec,
    btnDelDec,
    btnImpDec,
    btnExpDec,
    btnBusDec,
    btnImprDec,
    btnModulosDec,
    btnRegDec,
    btnSolCanal,
    btnEventos,
    btnRecDec,
    // manifests tab
    btnNewMan,
    btnDupMan,
    btnModMan,
    btnHisMan,
    btnDelMan,
    btnRegMan,
    btnPreMan,
    btnModManDEI,
    btnCorMan,
    btnImpMan,
    btnExpMan,
    btnBusMan,
    btnImprMan,
    btnModulosMan,
    // rectification and the manifest titles
    RectificaDeclaracion1,
    mnItmModificaDatosTitulo,
    mnItmModificatitulo,
    mnItmAgregarTitulo,
    mnItmEliminarTitulo,
    // the declarations' print menu
    itemImprimeDeclaracion,
    DeclaracinDUXEL1,
    AsociacnDEVAS1,
    BoletndepagoDUXEL1,
    AutorizacinLevante1,
    Resumidaparainspeccinsanitaria1,
    Declaracinresumidaparaentregadedocumentos1,
    SolicituddeMovilizacindeCarga1,
    DTNADUXEL1,
    DUCADQORVA1,
    DeclaracionLocal1,
    ImprimirDecValorResumida1,
    itemImprimeBoletin,
    ListadodeOperaciones1,
    ReportedeImportaciones1,
    // the manifests' print menu: the "Manifiesto" submenu
    MenuItem1,
};
inline constexpr int kNumComandos = static_cast<int>(TComando::MenuItem1) + 1;

// The object name of the command's control.
QString NombreComando(TComando AComando);

// The controls of the commands: a widget or an action each, or none.
class TTablaComandos {
public:
    TTablaComandos() { FControles.fill(nullptr); }
    TTablaComandos(std::initializer_list<std::pair<TComando, QObject*>> AControles);
    void Pon(TComando AComando, QObject* AControl) { FControles[static_cast<std::size_t>(AComando)] = AControl; }
    QObject* Control(TComando AComando) const { return FControles[static_cast<std::size_t>(AComando)]; }

private:
    std::array<QObject*, kNumComandos> FControles;
};

// ---- the answer of every rule ----

// A command absent from Habilitados is left as it is; a rule applied after another overrides it
// only where it says something.
struct TEstadoComandos {
    QMap<TComando, bool> Habilitados;
    QMap<TComando, QString> Textos; // captions that change (the manifest register button)
    std::optional<TCaraRegDec> CaraRegDec;

    void Habilita(TComando AComando, bool AHabilitado = true) { Habilitados.insert(AComando, AHabilitado); }
    void Deshabilita(TComando AComando) { Habilitados.insert(AComando, false); }
    // nullopt: the rules leave that command as it is.
    std::optional<bool> Habilitado(TComando AComando) const;
    // The changes of ADespues, made after these.
    void Sigue(const TEstadoComandos& ADespues);
    bool Vacio() const { return Habilitados.isEmpty() && Textos.isEmpty() && !CaraRegDec; }
};

// ---- the rows the rules look at ----

// A selected row, reduced to what the rules read of its record.
struct TFilaSel {
    qint32 Estatus = 0;
    qint32 IdDeclarante = 0;
    QString NomUsuario;
    QString Rtn; // importer/exporter tax id (rucImpoExpo, rtnImportador)
    QString Observaciones;
};

TFilaSel FilaDe(const TItemListaDec& AItem);
TFilaSel FilaDe(const TItemListaDecVal& AItem);
TFilaSel FilaDe(const TItemListaMan& AItem);
TFilaSel FilaDe(const TItemListaDti& AItem);

// ---- the routines of the pages ----

// ASeleccionadas: how many rows of the declarations list are selected (rectification needs one).
TEstadoComandos HabilitaBotonesDeclaraciones(const TItemListaDec* AItemDec, int ASeleccionadas);
TEstadoComandos HabilitaBotonesDeclaraciones(std::optional<int> AEstatus, int ASeleccionadas);
TEstadoComandos HabilitaBotonesDeclaracionesVal(const TItemListaDecVal* AItemDecVal);
TEstadoComandos HabilitaBotonesDeclaracionesVal(std::optional<int> AEstatus);
TEstadoComandos HabilitaBotonesManifiestos(const TItemListaMan& AItemMan);
TEstadoComandos HabilitaBotonesManifiestos(int AEstatus);
// The transit page has no commands.
TEstadoComandos HabilitaBotonesTransitos(const TItemListaDti& AItemDti);
TEstadoComandos DeshabilitaBotonesDeclaraciones();
TEstadoComandos DeshabilitaBotonesManifiestos();

// How many of ASeleccionadas (the selected rows in list order) have AEstatus and, with
// AMismoDeclarante, the declarant of the first one. Only the declarations and manifests lists
// count; any other list answers 0.
int CuentaSeleccionadosEstatus(TipoLista ALista, const QList<TFilaSel>& ASeleccionadas, int AEstatus,
                               bool AMismoDeclarante);
// At least one row selected and every selected one counted by the rule above.
bool TodosConEstatus(TipoLista ALista, const QList<TFilaSel>& ASeleccionadas, int AEstatus, bool AMismoDeclarante);

// Several declarations selected when the declarations page becomes active: the reset, then
// register, channel and delete for a batch of one status and one declarant; the face stays
// "Registrar".
TEstadoComandos EstadoVariasDeclaraciones(const QList<TFilaSel>& ASeleccionadas);

// ---- the selection handler and the page changes ----

enum class TPaginaDec { Ninguna, DatDec, DecVal };
enum class TPaginaBarra { Declaraciones, Manifiestos, Navegador };

enum class TAccionMemo { Ninguna, Muestra, Limpia };
enum class TAccionVista {
    Ninguna,
    Carga,        // quick view of the row, unless it already shows it
    CargaForzada, // quick view of the row, read again
    Limpia,
    LimpiaYCarga, // cleared first, then the row loaded
};

// What the window does after a selection or page change. The row is Seleccionadas[Fila] of the
// situation it answers (the memo shows its notes, the quick view loads it); the list is the
// situation's list.
struct TReaccion {
    TEstadoComandos Comandos;
    TAccionMemo Memo = TAccionMemo::Ninguna;
    TAccionVista Vista = TAccionVista::Ninguna;
    int Fila = -1;
    // When set, the side list's row with this caption is scrolled into view and selected, with
    // the side list's own selection handler detached meanwhile.
    std::optional<QString> FilaLateral;
};

struct TSituacionSeleccion {
    TipoLista Lista = TipoLista::Declaraciones;
    TPaginaDec PaginaDec = TPaginaDec::DatDec; // the active declarations page
    bool Seleccionada = true;                  // the row became selected (false: unselected)
    bool ConRegistro = true;                   // the row carries a record
    QList<TFilaSel> Seleccionadas;             // every selected row after the change, in list order
    int Indice = 0;                            // where the row that became selected is in Seleccionadas
    // Grouped lists: the side list follows the selected row when it is visible; grouped by
    // login name, it is matched on the user rather than the tax id.
    bool AgruparDatos = false;
    bool AgruparUsuarioWin = false;
    bool LateralVisible = false;
};

TReaccion SeleccionCambia(const TSituacionSeleccion& ASit);

struct TSituacionPagina {
    TPaginaBarra Barra = TPaginaBarra::Declaraciones;
    TPaginaDec PaginaDec = TPaginaDec::DatDec;
    // Locked window: the selection handlers are detached and the page changes leave the commands
    // and the quick view alone.
    bool Bloqueada = false;
    // The selected rows of the list of the page becoming active, in list order.
    QList<TFilaSel> Seleccionadas;
    bool AgruparDatos = false;
    bool AgruparUsuarioWin = false;
    bool LateralVisible = false;
};

// The toolbar page changed (declarations, manifests, browser).
TReaccion CambiaPaginaBarra(const TSituacionPagina& ASit);
// The declarations page changed between declarations and value declarations (or to none).
TReaccion CambiaPaginaDeclaraciones(const TSituacionPagina& ASit);

// ---- applying an answer ----

// Enables or disables each command's control of the table (widgets and actions alike; a command
// without a control is skipped), sets the captions, and gives the register button its face:
// caption, hint, the face kept as a property for its click, and, through AIcono when given, the
// image.
void AplicaEstado(const TTablaComandos& ATabla, const TEstadoComandos& AEstado,
                  const std::function<QIcon(int)>& AIcono = {});

// The face that AplicaEstado last gave the button ("Registrar" before any).
TCaraRegDec CaraActual(const QObject* ABtnRegDec);

} // namespace qbx::disponibilidad
