#include "qbx_disponibilidad.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

namespace qbx::disponibilidad {

namespace {

const char* const kPropiedadCara = "caraRegDec";
const char* const kPropiedadImagen = "imagenRegDec";

// Statuses of a declaration and of a manifest as the rules tell them apart.
enum : int {
    kGuardada = 0,
    kRegistrada = 1,
    kPresentado = 2,
    kValidada = 4,
    kCanalSolicitado = 5,
    kPendienteResolucion = 9,
};

// The print items that the declarations' reset and the rule without a row turn off; the print
// menu turns them on again when it opens.
const QStringList& itemsImpresionDec() {
    static const QStringList items{
        QStringLiteral("itemImprimeDeclaracion"),
        QStringLiteral("AutorizacinLevante1"),
        QStringLiteral("Resumidaparainspeccinsanitaria1"),
        QStringLiteral("SolicituddeMovilizacindeCarga1"),
        QStringLiteral("Declaracinresumidaparaentregadedocumentos1"),
        QStringLiteral("DTNADUXEL1"),
        QStringLiteral("DeclaracinDUXEL1"),
        QStringLiteral("AsociacnDEVAS1"),
        QStringLiteral("itemImprimeBoletin"),
        QStringLiteral("BoletndepagoDUXEL1"),
        QStringLiteral("DeclaracionLocal1"),
        QStringLiteral("DUCADQORVA1"),
    };
    return items;
}

const QStringList& itemsTitulosMan() {
    static const QStringList items{
        QStringLiteral("mnItmModificaDatosTitulo"),
        QStringLiteral("mnItmModificatitulo"),
        QStringLiteral("mnItmAgregarTitulo"),
        QStringLiteral("mnItmEliminarTitulo"),
    };
    return items;
}

void pon(TEstadoComandos& e, std::initializer_list<const char*> nombres, bool habilitado) {
    for (const char* n : nombres)
        e.Habilita(QString::fromLatin1(n), habilitado);
}

void pon(TEstadoComandos& e, const QStringList& nombres, bool habilitado) {
    for (const QString& n : nombres)
        e.Habilita(n, habilitado);
}

std::optional<QString> filaLateral(const TSituacionSeleccion& s, const TFilaSel& fila, bool porUsuario) {
    if (!s.AgruparDatos || !s.LateralVisible)
        return std::nullopt;
    return porUsuario ? fila.NomUsuario : fila.Rtn;
}

// A row becomes selected.
TReaccion alSeleccionar(const TSituacionSeleccion& s) {
    TReaccion r;
    const int n = s.Seleccionadas.size();
    if (!s.ConRegistro || n == 0)
        return r;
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
            r.Comandos = DeshabilitaBotonesDeclaraciones();
            const bool validadas = TodosConEstatus(TipoLista::Declaraciones, sel, kValidada, true);
            const bool registradas = TodosConEstatus(TipoLista::Declaraciones, sel, kRegistrada, true);
            const bool guardadasUnDeclarante = TodosConEstatus(TipoLista::Declaraciones, sel, kGuardada, true);
            r.Comandos.Habilita(QStringLiteral("btnRegDec"), validadas || guardadasUnDeclarante);
            r.Comandos.Habilita(QStringLiteral("btnSolCanal"), registradas);
            r.Comandos.CaraRegDec = guardadasUnDeclarante ? TCaraRegDec::Validar : TCaraRegDec::Registrar;
            // Deleting a batch does not care whose declarations they are.
            r.Comandos.Habilita(QStringLiteral("btnDelDec"),
                                TodosConEstatus(TipoLista::Declaraciones, sel, kGuardada, false));
        }
        return r;
    case TipoLista::DecValor:
        if (s.PaginaDec != TPaginaDec::DecVal)
            return r;
        r.Memo = TAccionMemo::Muestra;
        r.Vista = TAccionVista::Carga;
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
            r.Comandos.Deshabilita(QStringLiteral("btnDelMan"));
            r.Comandos.Deshabilita(QStringLiteral("btnRegMan"));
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
            r.Comandos.Habilita(QStringLiteral("btnSolCanal"),
                                TodosConEstatus(TipoLista::Declaraciones, sel, kRegistrada, true));
            const bool validar = TodosConEstatus(TipoLista::Declaraciones, sel, kGuardada, true);
            r.Comandos.Habilita(QStringLiteral("btnDelDec"), validar);
            r.Comandos.Habilita(QStringLiteral("btnRegDec"), validar);
            r.Comandos.CaraRegDec = validar ? TCaraRegDec::Validar : TCaraRegDec::Registrar;
        } else {
            r.Comandos = DeshabilitaBotonesDeclaraciones();
            r.Memo = TAccionMemo::Limpia;
            r.Vista = TAccionVista::Limpia;
        }
        return r;
    case TipoLista::DecValor:
    case TipoLista::Transitos:
        return r;
    }
    return r;
}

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
    case TCaraRegDec::Registrar:
        break;
    }
    return registrar;
}

// ---- the answer ----

std::optional<bool> TEstadoComandos::Habilitado(const QString& ANombre) const {
    const auto it = Habilitados.constFind(ANombre);
    if (it == Habilitados.cend())
        return std::nullopt;
    return *it;
}

void TEstadoComandos::Sigue(const TEstadoComandos& ADespues) {
    for (auto it = ADespues.Habilitados.cbegin(); it != ADespues.Habilitados.cend(); ++it)
        Habilitados.insert(it.key(), it.value());
    for (auto it = ADespues.Textos.cbegin(); it != ADespues.Textos.cend(); ++it)
        Textos.insert(it.key(), it.value());
    if (ADespues.CaraRegDec)
        CaraRegDec = ADespues.CaraRegDec;
}

// ---- rows ----

TFilaSel FilaDe(const TItemListaDec& AItem) {
    return {AItem.Estatus, AItem.IdDeclarante, AItem.NomUsuario, AItem.rucImpoExpo, AItem.Observaciones};
}

TFilaSel FilaDe(const TItemListaDecVal& AItem) {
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
    return HabilitaBotonesDeclaraciones(AItemDec ? std::optional<int>(AItemDec->Estatus) : std::nullopt,
                                        ASeleccionadas);
}

TEstadoComandos HabilitaBotonesDeclaraciones(std::optional<int> AEstatus, int ASeleccionadas) {
    TEstadoComandos e;
    if (!AEstatus) {
        pon(e, {"btnHisDec", "btnDupDec", "btnModDec", "btnDelDec", "btnRegDec", "btnEventos"}, false);
        pon(e, itemsImpresionDec(), false);
        return e;
    }
    pon(e, {"btnHisDec", "btnExpDec", "btnRecDec"}, true);
    const bool una = ASeleccionadas == 1;
    struct Fila {
        bool rectifica, duplica, modifica, elimina, registra;
        TCaraRegDec cara;
        bool eventos, canal;
    };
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
    e.Habilita(QStringLiteral("RectificaDeclaracion1"), f.rectifica);
    e.Habilita(QStringLiteral("btnDupDec"), f.duplica);
    e.Habilita(QStringLiteral("btnModDec"), f.modifica);
    e.Habilita(QStringLiteral("btnDelDec"), f.elimina);
    e.Habilita(QStringLiteral("btnRegDec"), f.registra);
    e.CaraRegDec = f.cara;
    e.Habilita(QStringLiteral("btnEventos"), f.eventos);
    e.Habilita(QStringLiteral("btnSolCanal"), f.canal);
    return e;
}

TEstadoComandos HabilitaBotonesDeclaracionesVal(const TItemListaDecVal* AItemDecVal) {
    return HabilitaBotonesDeclaracionesVal(AItemDecVal ? std::optional<int>(AItemDecVal->Estatus) : std::nullopt);
}

TEstadoComandos HabilitaBotonesDeclaracionesVal(std::optional<int> AEstatus) {
    TEstadoComandos e;
    if (!AEstatus) {
        e.CaraRegDec = TCaraRegDec::Registrar;
        pon(e, {"btnHisDec", "btnDupDec", "btnModDec", "btnDelDec", "btnRegDec", "btnEventos"}, false);
        return e;
    }
    e.Deshabilita(QStringLiteral("btnHisDec"));
    pon(e, {"btnExpDec", "btnDupDec", "btnModDec", "btnDelDec"}, true);
    pon(e, {"btnEventos", "btnSolCanal", "btnRecDec"}, false);
    if (*AEstatus == kRegistrada)
        pon(e, {"btnModDec", "btnDelDec"}, false);
    return e;
}

TEstadoComandos DeshabilitaBotonesDeclaraciones() {
    TEstadoComandos e;
    e.CaraRegDec = TCaraRegDec::Registrar;
    pon(e, {"btnDelDec", "btnModDec", "btnDupDec"}, false);
    pon(e, itemsImpresionDec(), false);
    pon(e, {"btnRegDec", "btnEventos", "btnSolCanal", "btnHisDec"}, false);
    return e;
}

// ---- manifests ----

TEstadoComandos HabilitaBotonesManifiestos(const TItemListaMan& AItemMan) {
    return HabilitaBotonesManifiestos(AItemMan.Estatus);
}

TEstadoComandos HabilitaBotonesManifiestos(int AEstatus) {
    TEstadoComandos e;
    e.Habilita(QStringLiteral("btnHisMan"));
    e.Textos.insert(QStringLiteral("btnRegMan"), QStringLiteral("Registrar"));
    struct Fila {
        bool exporta, elimina, duplica, modifica, registra, presenta, corrige, modificaDei;
        std::optional<bool> titulos;
    };
    Fila f{};
    switch (AEstatus) {
    case kGuardada:
        f = {true, true, true, true, true, false, false, false, std::nullopt};
        break;
    case kRegistrada:
        f = {true, false, true, true, true, true, false, false, std::nullopt};
        e.Textos.insert(QStringLiteral("btnRegMan"), QStringLiteral("Actualizar"));
        break;
    case kPresentado:
        f = {true, false, true, false, false, false, false, true, true};
        break;
    case 3:
    case 6:
    case 7:
    case 8: // corrections waiting to be presented
        f = {true, false, true, false, false, false, true, true, false};
        break;
    case kPendienteResolucion:
        f = {true, false, true, false, false, false, false, false, std::nullopt};
        break;
    default:
        return e;
    }
    e.Habilita(QStringLiteral("btnExpMan"), f.exporta);
    e.Habilita(QStringLiteral("btnDelMan"), f.elimina);
    e.Habilita(QStringLiteral("btnDupMan"), f.duplica);
    e.Habilita(QStringLiteral("btnModMan"), f.modifica);
    e.Habilita(QStringLiteral("btnRegMan"), f.registra);
    e.Habilita(QStringLiteral("btnPreMan"), f.presenta);
    e.Habilita(QStringLiteral("btnCorMan"), f.corrige);
    e.Habilita(QStringLiteral("btnModManDEI"), f.modificaDei);
    if (f.titulos)
        pon(e, itemsTitulosMan(), *f.titulos);
    return e;
}

TEstadoComandos DeshabilitaBotonesManifiestos() {
    TEstadoComandos e;
    pon(e,
        {"btnExpMan", "btnModMan", "btnDelMan", "btnDupMan", "btnModManDEI", "btnRegMan", "btnPreMan", "btnCorMan",
         "btnHisMan"},
        false);
    return e;
}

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
    const qint32 declarante = ASeleccionadas.first().IdDeclarante;
    int cuenta = 0;
    for (const TFilaSel& f : ASeleccionadas)
        if (f.Estatus == AEstatus && (!AMismoDeclarante || f.IdDeclarante == declarante))
            ++cuenta;
    return cuenta;
}

bool TodosConEstatus(TipoLista ALista, const QList<TFilaSel>& ASeleccionadas, int AEstatus, bool AMismoDeclarante) {
    return !ASeleccionadas.isEmpty() &&
           CuentaSeleccionadosEstatus(ALista, ASeleccionadas, AEstatus, AMismoDeclarante) == ASeleccionadas.size();
}

TEstadoComandos EstadoVariasDeclaraciones(const QList<TFilaSel>& ASeleccionadas) {
    TEstadoComandos e = DeshabilitaBotonesDeclaraciones();
    e.Habilita(QStringLiteral("btnRegDec"), TodosConEstatus(TipoLista::Declaraciones, ASeleccionadas, kValidada, true));
    e.Habilita(QStringLiteral("btnSolCanal"),
               TodosConEstatus(TipoLista::Declaraciones, ASeleccionadas, kRegistrada, true));
    e.Habilita(QStringLiteral("btnDelDec"), TodosConEstatus(TipoLista::Declaraciones, ASeleccionadas, kGuardada, true));
    return e;
}

// ---- selection and pages ----

TReaccion SeleccionCambia(const TSituacionSeleccion& ASit) {
    return ASit.Seleccionada ? alSeleccionar(ASit) : alDeseleccionar(ASit);
}

TReaccion CambiaPaginaBarra(const TSituacionPagina& ASit) {
    TReaccion r;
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

TReaccion CambiaPaginaDeclaraciones(const TSituacionPagina& ASit) {
    TReaccion r;
    const auto& sel = ASit.Seleccionadas;
    switch (ASit.PaginaDec) {
    case TPaginaDec::DatDec:
        if (ASit.Bloqueada)
            return r;
        r.Comandos.Habilita(QStringLiteral("btnRecDec"));
        if (sel.size() == 1) {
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
        r.Comandos.Deshabilita(QStringLiteral("btnRegDec"));
        r.Comandos.Deshabilita(QStringLiteral("btnRecDec"));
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
        r.Comandos.Deshabilita(QStringLiteral("btnRecDec"));
        r.Comandos.Deshabilita(QStringLiteral("btnRegDec"));
        r.Vista = TAccionVista::Limpia;
        r.Comandos.Sigue(DeshabilitaBotonesDeclaraciones());
        return r;
    }
    return r;
}

// ---- applying ----

namespace {

QList<QObject*> porNombre(QObject* raiz, const QString& nombre) {
    QList<QObject*> objetos = raiz->findChildren<QObject*>(nombre);
    if (raiz->objectName() == nombre)
        objetos.prepend(raiz);
    return objetos;
}

void habilita(QObject* o, bool habilitado) {
    if (auto* w = qobject_cast<QWidget*>(o))
        w->setEnabled(habilitado);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(habilitado);
}

void ponTexto(QObject* o, const QString& texto) {
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(texto);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setText(texto);
}

void ponCara(QObject* o, TCaraRegDec cara, const std::function<QIcon(int)>& icono) {
    const TDatosCara& d = DatosCara(cara);
    ponTexto(o, d.Caption);
    o->setProperty(kPropiedadCara, static_cast<int>(cara));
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

void AplicaEstado(QObject* ARaiz, const TEstadoComandos& AEstado, const std::function<QIcon(int)>& AIcono) {
    if (!ARaiz)
        return;
    // The face first: it carries a caption that an explicit caption of the same answer overrides.
    if (AEstado.CaraRegDec)
        for (QObject* o : porNombre(ARaiz, QStringLiteral("btnRegDec")))
            ponCara(o, *AEstado.CaraRegDec, AIcono);
    for (auto it = AEstado.Textos.cbegin(); it != AEstado.Textos.cend(); ++it)
        for (QObject* o : porNombre(ARaiz, it.key()))
            ponTexto(o, it.value());
    for (auto it = AEstado.Habilitados.cbegin(); it != AEstado.Habilitados.cend(); ++it)
        for (QObject* o : porNombre(ARaiz, it.key()))
            habilita(o, it.value());
}

TCaraRegDec CaraActual(const QObject* ABtnRegDec) {
    if (!ABtnRegDec)
        return TCaraRegDec::Registrar;
    const QVariant v = ABtnRegDec->property(kPropiedadCara);
    if (!v.isValid())
        return TCaraRegDec::Registrar;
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
