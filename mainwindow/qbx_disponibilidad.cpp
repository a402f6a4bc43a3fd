/*
 * Works out which toolbar and menu commands are available after the selection or the page changes,
 * first as plain values and only at the end on the controls. SeleccionCambia and the two page
 * functions look at the selected rows' statuses and build a TReaccion: command states plus what
 * happens to the memo, the view and the side row. Answers are partial: a command that is not
 * mentioned keeps its state, and Sigue lays a later answer over an earlier one, so order matters.
 * AplicaEstado writes the command states to the controls.
 */
#include "qbx_disponibilidad.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

namespace qbx::disponibilidad {

namespace {

// ponCara stores the face on the control under this name and CaraActual reads it back, so the
// control itself is the only record of the current face.
const char* const kPropiedadCara = "caraRegDec";
const char* const kPropiedadImagen = "imagenRegDec";

// Statuses of a declaration and of a manifest as the rules tell them apart.
enum : int {
    // These numbers are compared directly with the Estatus of the rows, so they cannot be
    // renumbered. 4 and 5 are used only for declarations, 2 and 9 only for manifests, 0 and 1 for
    // both.
    kGuardada = 0,
    kRegistrada = 1,
    kPresentado = 2,
    kValidada = 4,
    kCanalSolicitado = 5,
    kPendienteResolucion = 9,
};

// The print items that the declarations' reset and the rule without a row turn off; the print
// menu turns them on again when it opens.
using C = TComando;

// At namespace scope the array behind an initializer_list lives as long as the list, which is why
// it can be passed to pon by value; a list returned from a function would dangle.
const std::initializer_list<TComando> kItemsImpresionDec{
    C::itemImprimeDeclaracion,
    C::AutorizacinLevante1,
    C::Resumidaparainspeccinsanitaria1,
    C::SolicituddeMovilizacindeCarga1,
    C::Declaracinresumidaparaentregadedocumentos1,
    C::DTNADUXEL1,
    C::DeclaracinDUXEL1,
    C::AsociacnDEVAS1,
    C::itemImprimeBoletin,
    C::BoletndepagoDUXEL1,
    C::DeclaracionLocal1,
    C::DUCADQORVA1,
};

// Only some manifest statuses decide these: 2 turns them on, 3, 6, 7 and 8 turn them off, and the
// others leave them alone.
const std::initializer_list<TComando> kItemsTitulosMan{
    C::mnItmModificaDatosTitulo,
    C::mnItmModificatitulo,
    C::mnItmAgregarTitulo,
    C::mnItmEliminarTitulo,
};

// Records the same state for several commands in the answer; no control is touched until
// AplicaEstado.
void pon(TEstadoComandos& e, std::initializer_list<TComando> comandos, bool habilitado) {
    for (const TComando c : comandos)
        e.Habilita(c, habilitado);
}

// No value means the side row is left out of the reaction, which differs from a value holding an
// empty text. It needs both grouped data and a visible side panel.
std::optional<QString> filaLateral(const TSituacionSeleccion& s, const TFilaSel& fila, bool porUsuario) {
    if (!s.AgruparDatos || !s.LateralVisible)
        return std::nullopt;
    return porUsuario ? fila.NomUsuario : fila.Rtn;
}

// A row becomes selected.
TReaccion alSeleccionar(const TSituacionSeleccion& s) {
    // A default reaction asks for nothing, so each early return below leaves the screen as it is.
    TReaccion r;
    const int n = s.Seleccionadas.size();
    if (!s.ConRegistro || n == 0)
        return r;
    // Keeps the index inside the selection: with three rows, -1 becomes 0 and 7 becomes 2. The
    // return on an empty selection must come first, as qBound needs a lower bound not above the
    // upper one.
    const int indice = qBound(0, s.Indice, n - 1);
    switch (s.Lista) {
    case TipoLista::Manifiestos:
        // The manifest list allows one selected row.
        if (n != 1)
            return r;
        r.Memo = TAccionMemo::Muestra;
        r.Vista = TAccionVista::Carga;
        r.Fila = 0;
        r.Comandos = HabilitaBotonesManifiestos(s.Seleccionadas[0].Estatus);
        return r;
    case TipoLista::Declaraciones:
        if (s.PaginaDec != TPaginaDec::DatDec)
            return r;
        if (n == 1) {
            // Set before the merge as a fallback: status 1 replaces it with Asociar, while a
            // status the table does not know brings no face and leaves Registrar.
            r.Comandos.CaraRegDec = TCaraRegDec::Registrar;
            r.Comandos.Sigue(HabilitaBotonesDeclaraciones(s.Seleccionadas[0].Estatus, 1));
            r.Memo = TAccionMemo::Muestra;
            r.Vista = TAccionVista::Carga;
            r.Fila = 0;
            r.FilaLateral = filaLateral(s, s.Seleccionadas[0], s.AgruparUsuarioWin);
            return r;
        }
        {
            const auto& sel = s.Seleccionadas;
            r.Memo = TAccionMemo::Limpia;
            r.Vista = TAccionVista::Limpia;
            // Everything goes off first, then the tests below turn on what the whole batch allows;
            // a mixed batch therefore ends with these commands off.
            r.Comandos = DeshabilitaBotonesDeclaraciones();
            const bool validadas = TodosConEstatus(TipoLista::Declaraciones, sel, kValidada, true);
            const bool registradas = TodosConEstatus(TipoLista::Declaraciones, sel, kRegistrada, true);
            // Two rows of status 0 from declarants 10 and 20 fail this test, since only one of
            // them matches the first row's declarant, yet they still pass the deletion test below.
            const bool guardadasUnDeclarante = TodosConEstatus(TipoLista::Declaraciones, sel, kGuardada, true);
            // A batch of status 0 turns the button on with the Validar face, although a single row
            // of status 0 leaves it off.
            r.Comandos.Habilita(C::btnRegDec, validadas || guardadasUnDeclarante);
            r.Comandos.Habilita(C::btnSolCanal, registradas);
            r.Comandos.CaraRegDec = guardadasUnDeclarante ? TCaraRegDec::Validar : TCaraRegDec::Registrar;
            // Deleting a batch does not care whose declarations they are.
            r.Comandos.Habilita(C::btnDelDec, TodosConEstatus(TipoLista::Declaraciones, sel, kGuardada, false));
        }
        return r;
    case TipoLista::DecValor:
        if (s.PaginaDec != TPaginaDec::DecVal)
            return r;
        r.Memo = TAccionMemo::Muestra;
        r.Vista = TAccionVista::Carga;
        // This list may have several rows selected, so the row shown is the clamped index and not
        // simply the first.
        r.Fila = indice;
        r.Comandos = HabilitaBotonesDeclaracionesVal(s.Seleccionadas[indice].Estatus);
        r.FilaLateral = filaLateral(s, s.Seleccionadas[indice], false);
        return r;
    case TipoLista::Transitos:
        r.Memo = TAccionMemo::Muestra;
        r.Vista = TAccionVista::Carga;
        r.Fila = indice;
        return r;
    }
    return r;
}

// A row becomes unselected; what stays selected decides.
TReaccion alDeseleccionar(const TSituacionSeleccion& s) {
    TReaccion r;
    const auto& sel = s.Seleccionadas;
    switch (s.Lista) {
    case TipoLista::Manifiestos:
        if (sel.size() == 1) {
            // Both go off before the merge so that a status missing from the table leaves them
            // off; status 0 then turns both on again, and status 1 only btnRegMan.
            r.Comandos.Deshabilita(C::btnDelMan);
            r.Comandos.Deshabilita(C::btnRegMan);
            r.Comandos.Sigue(HabilitaBotonesManifiestos(sel[0].Estatus));
            r.Memo = TAccionMemo::Muestra;
            r.Vista = TAccionVista::Carga;
            r.Fila = 0;
        } else if (sel.isEmpty()) {
            r.Memo = TAccionMemo::Limpia;
            r.Vista = TAccionVista::Limpia;
            r.Comandos = DeshabilitaBotonesManifiestos();
        }
        return r;
    case TipoLista::Declaraciones:
        if (sel.size() == 1) {
            r.Comandos.CaraRegDec = TCaraRegDec::Registrar;
            r.Comandos.Sigue(HabilitaBotonesDeclaraciones(sel[0].Estatus, 1));
            r.Memo = TAccionMemo::Muestra;
            r.Vista = TAccionVista::CargaForzada;
            r.Fila = 0;
        } else if (sel.size() > 1) {
            r.Memo = TAccionMemo::Limpia;
            r.Vista = TAccionVista::Limpia;
            r.Comandos = DeshabilitaBotonesDeclaraciones();
            r.Comandos.Habilita(C::btnSolCanal, TodosConEstatus(TipoLista::Declaraciones, sel, kRegistrada, true));
            // One test drives deletion, registration and the face here, so deletion also needs a
            // single declarant and a batch of status 4 leaves btnRegDec off. alSeleccionar answers
            // both cases differently, so the two branches cannot simply be merged.
            const bool validar = TodosConEstatus(TipoLista::Declaraciones, sel, kGuardada, true);
            r.Comandos.Habilita(C::btnDelDec, validar);
            r.Comandos.Habilita(C::btnRegDec, validar);
            r.Comandos.CaraRegDec = validar ? TCaraRegDec::Validar : TCaraRegDec::Registrar;
        } else {
            r.Comandos = DeshabilitaBotonesDeclaraciones();
            r.Memo = TAccionMemo::Limpia;
            r.Vista = TAccionVista::Limpia;
        }
        return r;
    case TipoLista::DecValor:
    // Unselecting a row in these lists changes neither the commands nor the view.
    case TipoLista::Transitos:
        return r;
    }
    return r;
}

// Replays the selection rules for rows that are already selected when a page comes to the front,
// so that a page change and a click give the same commands. Indice and ConRegistro are not filled
// in and keep their defaults; alSeleccionar answers nothing unless ConRegistro is true.
TReaccion seleccionaPrimera(const TSituacionPagina& p, TipoLista lista) {
    TSituacionSeleccion s;
    s.Lista = lista;
    s.PaginaDec = p.PaginaDec;
    s.Seleccionada = true;
    s.Seleccionadas = p.Seleccionadas;
    s.AgruparDatos = p.AgruparDatos;
    s.AgruparUsuarioWin = p.AgruparUsuarioWin;
    s.LateralVisible = p.LateralVisible;
    return SeleccionCambia(s);
}

} // namespace

// ---- faces ----

const TDatosCara& DatosCara(TCaraRegDec ACara) {
    // The texts and faces are built once, on the first call, and live until the program ends, so
    // callers may keep the returned reference.
    static const QString hintRegistra =
        QStringLiteral("Registra/Valida la declaración seleccionada en el Sistema Aduanero DUXEL.");
    // The validate face runs the same command as the register face, so it keeps its hint.
    static const TDatosCara registrar{QStringLiteral("Registrar"), 12, hintRegistra, TAccionRegDec::RegistraValida};
    static const TDatosCara validar{QStringLiteral("Validar"), 36, hintRegistra, TAccionRegDec::RegistraValida};
    static const TDatosCara asociar{
        QStringLiteral("Asociar"), 4,
        QStringLiteral("Asocia DVA/Carga images a la declaración seleccionada en el Sistema Aduanero DUXEL."),
        TAccionRegDec::MenuAsociar};
    switch (ACara) {
    case TCaraRegDec::Validar:
        return validar;
    case TCaraRegDec::Asociar:
        return asociar;
    // Leaves the switch instead of returning, so a value outside the enumeration also ends up with
    // the Registrar face.
    case TCaraRegDec::Registrar:
        break;
    }
    return registrar;
}

// ---- the commands ----

QString NombreComando(TComando AComando) {
    // Indexed by the numeric value of TComando, so the names must stand in the order of the
    // enumeration. A new command inserted in the middle needs its name at the same place, or the
    // later ones all shift; a name too few leaves a null pointer at the end without a compile
    // error.
    static const char* const nombres[kNumComandos] = {
        "btnNewDec",
        "btnDupDec",
        "btnModDec",
        "btnHisDec",
        "btnDelDec",
        "btnImpDec",
        "btnExpDec",
        "btnBusDec",
        "btnImprDec",
        "btnModulosDec",
        "btnRegDec",
        "btnSolCanal",
        "btnEventos",
        "btnRecDec",
        "btnNewMan",
        "btnDupMan",
        "btnModMan",
        "btnHisMan",
        "btnDelMan",
        "btnRegMan",
        "btnPreMan",
        "btnModManDEI",
        "btnCorMan",
        "btnImpMan",
        "btnExpMan",
        "btnBusMan",
        "btnImprMan",
        "btnModulosMan",
        "RectificaDeclaracion1",
        "mnItmModificaDatosTitulo",
        "mnItmModificatitulo",
        "mnItmAgregarTitulo",
        "mnItmEliminarTitulo",
        "itemImprimeDeclaracion",
        "DeclaracinDUXEL1",
        "AsociacnDEVAS1",
        "BoletndepagoDUXEL1",
        "AutorizacinLevante1",
        "Resumidaparainspeccinsanitaria1",
        "Declaracinresumidaparaentregadedocumentos1",
        "SolicituddeMovilizacindeCarga1",
        "DTNADUXEL1",
        "DUCADQORVA1",
        "DeclaracionLocal1",
        "ImprimirDecValorResumida1",
        "itemImprimeBoletin",
        "ListadodeOperaciones1",
        "ReportedeImportaciones1",
        "MenuItem1",
    };
    return QString::fromLatin1(nombres[static_cast<int>(AComando)]);
}

// Delegates to the default constructor so that the table is set up before Pon fills it.
TTablaComandos::TTablaComandos(std::initializer_list<std::pair<TComando, QObject*>> AControles) : TTablaComandos() {
    for (const auto& [comando, control] : AControles)
        Pon(comando, control);
}

// ---- the answer ----

std::optional<bool> TEstadoComandos::Habilitado(TComando AComando) const {
    // Three answers: on, off, or no value when this state says nothing about the command. Callers
    // must not read the last one as off.
    const auto it = Habilitados.constFind(AComando);
    if (it == Habilitados.cend())
        return std::nullopt;
    return *it;
}

// Merges a later answer into this one. The later one wins where both mention a command, and what
// only this one mentions survives: btnRecDec on, followed by an answer without it, stays on.
void TEstadoComandos::Sigue(const TEstadoComandos& ADespues) {
    for (auto it = ADespues.Habilitados.cbegin(); it != ADespues.Habilitados.cend(); ++it)
        Habilitados.insert(it.key(), it.value());
    for (auto it = ADespues.Textos.cbegin(); it != ADespues.Textos.cend(); ++it)
        Textos.insert(it.key(), it.value());
    // An answer without a face must not erase the one already chosen.
    if (ADespues.CaraRegDec)
        CaraRegDec = ADespues.CaraRegDec;
}

// ---- rows ----

TFilaSel FilaDe(const TItemListaDec& AItem) {
    // The values are positional: status, declarant, user, tax number and remarks, in the order
    // TFilaSel declares them.
    return {AItem.Estatus, AItem.IdDeclarante, AItem.NomUsuario, AItem.rucImpoExpo, AItem.Observaciones};
}

TFilaSel FilaDe(const TItemListaDecVal& AItem) {
    // The declarant is 0 here because this list has none to give; CuentaSeleccionadosEstatus
    // refuses the list before it would compare declarants.
    return {AItem.Estatus, 0, AItem.NomUsuario, AItem.rtnImportador, AItem.Observaciones};
}

TFilaSel FilaDe(const TItemListaMan& AItem) {
    return {AItem.Estatus, AItem.IdDeclarante, AItem.NomUsuario, QString(), AItem.Observaciones};
}

TFilaSel FilaDe(const TItemListaDti& AItem) {
    return {AItem.Estatus, 0, AItem.NomUsuario, QString(), AItem.Observaciones};
}

// ---- declarations ----

TEstadoComandos HabilitaBotonesDeclaraciones(const TItemListaDec* AItemDec, int ASeleccionadas) {
    // A null item becomes an empty status, which selects the branch for no row.
    return HabilitaBotonesDeclaraciones(AItemDec ? std::optional<int>(AItemDec->Estatus) : std::nullopt,
                                        ASeleccionadas);
}

TEstadoComandos HabilitaBotonesDeclaraciones(std::optional<int> AEstatus, int ASeleccionadas) {
    TEstadoComandos e;
    if (!AEstatus) {
        pon(e, {C::btnHisDec, C::btnDupDec, C::btnModDec, C::btnDelDec, C::btnRegDec, C::btnEventos}, false);
        pon(e, kItemsImpresionDec, false);
        return e;
    }
    // Recorded before the status is looked at, so these three are on for a row of any status, even
    // one missing from the table below.
    pon(e, {C::btnHisDec, C::btnExpDec, C::btnRecDec}, true);
    // Statuses 1 and 5 allow a rectification only with exactly one row selected; status 0 allows
    // it whatever the count.
    const bool una = ASeleccionadas == 1;
    struct Fila {
        bool rectifica, duplica, modifica, elimina, registra;
        TCaraRegDec cara;
        bool eventos, canal;
    };
    // The initializers below follow the field order of Fila. For example, status 1 with one row
    // gives rectify and duplicate on, modify and delete off, register on with the Asociar face,
    // and events and channel on.
    Fila f{};
    switch (*AEstatus) {
    case kGuardada:
        f = {true, true, true, true, false, TCaraRegDec::Registrar, false, false};
        break;
    case kRegistrada:
        f = {una, true, false, false, true, TCaraRegDec::Asociar, true, true};
        break;
    case kValidada:
        f = {false, true, true, true, true, TCaraRegDec::Registrar, false, false};
        break;
    case kCanalSolicitado:
        f = {una, true, false, false, false, TCaraRegDec::Registrar, true, false};
        break;
    default:
        // Any other status leaves these as the previous row left them.
        return e;
    }
    e.Habilita(C::RectificaDeclaracion1, f.rectifica);
    e.Habilita(C::btnDupDec, f.duplica);
    e.Habilita(C::btnModDec, f.modifica);
    e.Habilita(C::btnDelDec, f.elimina);
    e.Habilita(C::btnRegDec, f.registra);
    e.CaraRegDec = f.cara;
    e.Habilita(C::btnEventos, f.eventos);
    e.Habilita(C::btnSolCanal, f.canal);
    return e;
}

TEstadoComandos HabilitaBotonesDeclaracionesVal(const TItemListaDecVal* AItemDecVal) {
    return HabilitaBotonesDeclaracionesVal(AItemDecVal ? std::optional<int>(AItemDecVal->Estatus) : std::nullopt);
}

TEstadoComandos HabilitaBotonesDeclaracionesVal(std::optional<int> AEstatus) {
    TEstadoComandos e;
    // Without a row the face goes back to Registrar as well, so that no Asociar menu is left over
    // from a declaration.
    if (!AEstatus) {
        e.CaraRegDec = TCaraRegDec::Registrar;
        pon(e, {C::btnHisDec, C::btnDupDec, C::btnModDec, C::btnDelDec, C::btnRegDec, C::btnEventos}, false);
        return e;
    }
    e.Deshabilita(C::btnHisDec);
    // With a row, btnRegDec is not mentioned and keeps its state; CambiaPaginaDeclaraciones turns
    // it off before merging this answer.
    pon(e, {C::btnExpDec, C::btnDupDec, C::btnModDec, C::btnDelDec}, true);
    pon(e, {C::btnEventos, C::btnSolCanal, C::btnRecDec}, false);
    // Has to follow the general rule above, since it takes back two of the commands just turned
    // on: status 1 keeps only export and duplicate.
    if (*AEstatus == kRegistrada)
        pon(e, {C::btnModDec, C::btnDelDec}, false);
    return e;
}

// The common starting point when no row or several rows are selected. It does not mention
// btnExpDec, btnRecDec or RectificaDeclaracion1, so those keep whatever state they had.
TEstadoComandos DeshabilitaBotonesDeclaraciones() {
    TEstadoComandos e;
    e.CaraRegDec = TCaraRegDec::Registrar;
    pon(e, {C::btnDelDec, C::btnModDec, C::btnDupDec}, false);
    pon(e, kItemsImpresionDec, false);
    pon(e, {C::btnRegDec, C::btnEventos, C::btnSolCanal, C::btnHisDec}, false);
    return e;
}

// ---- manifests ----

TEstadoComandos HabilitaBotonesManifiestos(const TItemListaMan& AItemMan) {
    return HabilitaBotonesManifiestos(AItemMan.Estatus);
}

TEstadoComandos HabilitaBotonesManifiestos(int AEstatus) {
    TEstadoComandos e;
    e.Habilita(C::btnHisMan);
    // Written for every status, so that the "Actualizar" of a row with status 1 does not linger
    // when another row is chosen.
    e.Textos.insert(C::btnRegMan, QStringLiteral("Registrar"));
    struct Fila {
        bool exporta, elimina, duplica, modifica, registra, presenta, corrige, modificaDei;
        // No value leaves the title commands as they are, which is not the same as turning them
        // off.
        std::optional<bool> titulos;
    };
    Fila f{};
    switch (AEstatus) {
    case kGuardada:
        f = {true, true, true, true, true, false, false, false, std::nullopt};
        break;
    case kRegistrada:
        f = {true, false, true, true, true, true, false, false, std::nullopt};
        e.Textos.insert(C::btnRegMan, QStringLiteral("Actualizar"));
        break;
    case kPresentado:
        f = {true, false, true, false, false, false, false, true, true};
        break;
    // These four share one row: export, duplicate, correct and btnModManDEI are on, while the
    // title commands are explicitly off.
    case 3:
    case 6:
    case 7:
    case 8: // corrections waiting to be presented
        f = {true, false, true, false, false, false, true, true, false};
        break;
    case kPendienteResolucion:
        f = {true, false, true, false, false, false, false, false, std::nullopt};
        break;
    // An unlisted status yields just the history command and the caption; the remaining buttons
    // stay as they were.
    default:
        return e;
    }
    e.Habilita(C::btnExpMan, f.exporta);
    e.Habilita(C::btnDelMan, f.elimina);
    e.Habilita(C::btnDupMan, f.duplica);
    e.Habilita(C::btnModMan, f.modifica);
    e.Habilita(C::btnRegMan, f.registra);
    e.Habilita(C::btnPreMan, f.presenta);
    e.Habilita(C::btnCorMan, f.corrige);
    e.Habilita(C::btnModManDEI, f.modificaDei);
    if (f.titulos)
        pon(e, kItemsTitulosMan, *f.titulos);
    return e;
}

// Leaves the title commands and the caption of btnRegMan untouched.
TEstadoComandos DeshabilitaBotonesManifiestos() {
    TEstadoComandos e;
    pon(e,
        {C::btnExpMan, C::btnModMan, C::btnDelMan, C::btnDupMan, C::btnModManDEI, C::btnRegMan, C::btnPreMan,
         C::btnCorMan, C::btnHisMan},
        false);
    return e;
}

// The empty answer means that a transit row changes no command at all.
TEstadoComandos HabilitaBotonesTransitos(const TItemListaDti&) {
    return {};
}

// ---- counting the selection ----

int CuentaSeleccionadosEstatus(TipoLista ALista, const QList<TFilaSel>& ASeleccionadas, int AEstatus,
                               bool AMismoDeclarante) {
    if (ALista != TipoLista::Declaraciones && ALista != TipoLista::Manifiestos)
        return 0;
    if (ASeleccionadas.isEmpty())
        return 0;
    // The first selected row sets the declarant even when its own status does not match. With
    // three rows of status 1 from declarants 7, 7 and 9, the count is 2 when one declarant is
    // required and 3 otherwise.
    const qint32 declarante = ASeleccionadas.first().IdDeclarante;
    int cuenta = 0;
    for (const TFilaSel& f : ASeleccionadas)
        if (f.Estatus == AEstatus && (!AMismoDeclarante || f.IdDeclarante == declarante))
            ++cuenta;
    return cuenta;
}

bool TodosConEstatus(TipoLista ALista, const QList<TFilaSel>& ASeleccionadas, int AEstatus, bool AMismoDeclarante) {
    // The empty check is needed because 0 matches out of 0 rows would otherwise count as all, and
    // enable commands with nothing selected.
    return !ASeleccionadas.isEmpty() &&
           CuentaSeleccionadosEstatus(ALista, ASeleccionadas, AEstatus, AMismoDeclarante) == ASeleccionadas.size();
}

// Used when a page comes to the front with several declarations selected. The face stays Registrar
// from the reset, and deletion requires a single declarant.
TEstadoComandos EstadoVariasDeclaraciones(const QList<TFilaSel>& ASeleccionadas) {
    TEstadoComandos e = DeshabilitaBotonesDeclaraciones();
    e.Habilita(C::btnRegDec, TodosConEstatus(TipoLista::Declaraciones, ASeleccionadas, kValidada, true));
    e.Habilita(C::btnSolCanal, TodosConEstatus(TipoLista::Declaraciones, ASeleccionadas, kRegistrada, true));
    e.Habilita(C::btnDelDec, TodosConEstatus(TipoLista::Declaraciones, ASeleccionadas, kGuardada, true));
    return e;
}

// ---- selection and pages ----

TReaccion SeleccionCambia(const TSituacionSeleccion& ASit) {
    return ASit.Seleccionada ? alSeleccionar(ASit) : alDeseleccionar(ASit);
}

TReaccion CambiaPaginaBarra(const TSituacionPagina& ASit) {
    TReaccion r;
    // While the lists are blocked the answer is empty, so neither commands nor view move.
    if (ASit.Bloqueada)
        return r;
    switch (ASit.Barra) {
    case TPaginaBarra::Manifiestos:
        if (!ASit.Seleccionadas.isEmpty())
            return seleccionaPrimera(ASit, TipoLista::Manifiestos);
        r.Comandos = DeshabilitaBotonesManifiestos();
        r.Memo = TAccionMemo::Limpia;
        r.Vista = TAccionVista::Limpia;
        return r;
    case TPaginaBarra::Declaraciones:
        if (ASit.PaginaDec == TPaginaDec::DatDec) {
            if (!ASit.Seleccionadas.isEmpty())
                return seleccionaPrimera(ASit, TipoLista::Declaraciones);
            r.Vista = TAccionVista::Limpia;
            r.Comandos = DeshabilitaBotonesDeclaraciones();
        } else if (ASit.PaginaDec == TPaginaDec::DecVal) {
            if (!ASit.Seleccionadas.isEmpty()) {
                r = seleccionaPrimera(ASit, TipoLista::DecValor);
                // Replaced only when the rules asked for a load, so a reaction that leaves the
                // view alone is not turned into one that clears it.
                if (r.Vista == TAccionVista::Carga)
                    r.Vista = TAccionVista::LimpiaYCarga;
                return r;
            }
            r.Vista = TAccionVista::Limpia;
            r.Comandos = DeshabilitaBotonesDeclaraciones();
        }
        return r;
    case TPaginaBarra::Navegador:
        return r;
    }
    return r;
}

// Each page first sets its own commands and then merges the selection's answer over them with
// Sigue; reversing the two would let the page defaults win.
TReaccion CambiaPaginaDeclaraciones(const TSituacionPagina& ASit) {
    TReaccion r;
    const auto& sel = ASit.Seleccionadas;
    switch (ASit.PaginaDec) {
    case TPaginaDec::DatDec:
        if (ASit.Bloqueada)
            return r;
        // Stays on whichever way this branch goes, because the reset does not mention the command
        // and the rules for a row turn it on too.
        r.Comandos.Habilita(C::btnRecDec);
        if (sel.size() == 1) {
            // The fields are copied one by one instead of assigning the whole reaction, which
            // would drop the btnRecDec state recorded above.
            const TReaccion h = seleccionaPrimera(ASit, TipoLista::Declaraciones);
            r.Comandos.Sigue(h.Comandos);
            r.Memo = h.Memo;
            r.Vista = h.Vista;
            r.Fila = h.Fila;
            r.FilaLateral = h.FilaLateral;
            return r;
        }
        r.Memo = TAccionMemo::Limpia;
        r.Vista = TAccionVista::Limpia;
        r.Comandos.Sigue(sel.isEmpty() ? DeshabilitaBotonesDeclaraciones() : EstadoVariasDeclaraciones(sel));
        return r;
    case TPaginaDec::DecVal:
        // Comes before the blocked check, unlike on the DatDec page, so these two go off on this
        // page even while the lists are blocked.
        r.Comandos.Deshabilita(C::btnRegDec);
        r.Comandos.Deshabilita(C::btnRecDec);
        if (ASit.Bloqueada)
            return r;
        if (!sel.isEmpty()) {
            const TReaccion h = seleccionaPrimera(ASit, TipoLista::DecValor);
            r.Comandos.Sigue(h.Comandos);
            r.Memo = h.Memo;
            r.Vista = h.Vista;
            r.Fila = h.Fila;
            r.FilaLateral = h.FilaLateral;
            return r;
        }
        r.Memo = TAccionMemo::Limpia;
        r.Vista = TAccionVista::Limpia;
        r.Comandos.Sigue(DeshabilitaBotonesDeclaraciones());
        return r;
    case TPaginaDec::Ninguna:
        // With no inner page showing, the blocked flag is not consulted: the commands go off and
        // the view is cleared in every case.
        r.Comandos.Deshabilita(C::btnRecDec);
        r.Comandos.Deshabilita(C::btnRegDec);
        r.Vista = TAccionVista::Limpia;
        r.Comandos.Sigue(DeshabilitaBotonesDeclaraciones());
        return r;
    }
    return r;
}

// ---- applying ----

namespace {

// QWidget and QAction are unrelated branches under QObject, hence the two casts. An object of
// neither kind is ignored.
void habilita(QObject* o, bool habilitado) {
    if (auto* w = qobject_cast<QWidget*>(o))
        w->setEnabled(habilitado);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(habilitado);
}

// Needs a button and not just any widget: a control that habilita can switch may still have no
// text to set here.
void ponTexto(QObject* o, const QString& texto) {
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(texto);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setText(texto);
}

// Dresses the control with caption, tooltip and icon, and records the face on it. The object must
// not be null, as setProperty is called on it directly; AplicaEstado checks that beforehand.
void ponCara(QObject* o, TCaraRegDec cara, const std::function<QIcon(int)>& icono) {
    const TDatosCara& d = DatosCara(cara);
    ponTexto(o, d.Caption);
    o->setProperty(kPropiedadCara, static_cast<int>(cara));
    // Recorded whether or not an icon function is given, so the image number can be read from the
    // control even when no icon was set.
    o->setProperty(kPropiedadImagen, d.Imagen);
    if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setToolTip(d.Hint);
        if (icono)
            b->setIcon(icono(d.Imagen));
    } else if (auto* a = qobject_cast<QAction*>(o)) {
        a->setToolTip(d.Hint);
        if (icono)
            a->setIcon(icono(d.Imagen));
    }
}

} // namespace

// Writes only what the answer mentions; other controls keep their state, so what the user sees is
// the sum of successive answers. Commands without a control in the table are skipped.
void AplicaEstado(const TTablaComandos& ATabla, const TEstadoComandos& AEstado,
                  const std::function<QIcon(int)>& AIcono) {
    // The face first: it carries a caption that an explicit caption of the same answer overrides.
    if (AEstado.CaraRegDec)
        if (QObject* o = ATabla.Control(C::btnRegDec))
            ponCara(o, *AEstado.CaraRegDec, AIcono);
    for (auto it = AEstado.Textos.cbegin(); it != AEstado.Textos.cend(); ++it)
        if (QObject* o = ATabla.Control(it.key()))
            ponTexto(o, it.value());
    for (auto it = AEstado.Habilitados.cbegin(); it != AEstado.Habilitados.cend(); ++it)
        if (QObject* o = ATabla.Control(it.key()))
            habilita(o, it.value());
}

// The reverse of ponCara. A null control, or one that never received a face, counts as Registrar.
TCaraRegDec CaraActual(const QObject* ABtnRegDec) {
    if (!ABtnRegDec)
        return TCaraRegDec::Registrar;
    const QVariant v = ABtnRegDec->property(kPropiedadCara);
    if (!v.isValid())
        return TCaraRegDec::Registrar;
    // Maps the stored number through the known faces instead of casting it, so an unexpected value
    // becomes Registrar and not an invalid enumerator.
    switch (v.toInt()) {
    case static_cast<int>(TCaraRegDec::Validar):
        return TCaraRegDec::Validar;
    case static_cast<int>(TCaraRegDec::Asociar):
        return TCaraRegDec::Asociar;
    default:
        return TCaraRegDec::Registrar;
    }
}

} // namespace qbx::disponibilidad
