/*
 * Saves the declaration being edited, with its policy and extra documents, and reports through the
 * state and the change flags what the editor must update. Guarda picks one branch from the mode,
 * the stored id and whether a clone came along. The branch reads the screen through the source,
 * writes through the data module, adds history where due and marks each finished part in Partes.
 * Only afterwards does Guarda turn those marks into the Saved flags, so a part that failed stays
 * pending for the next save.
 */
#include "qbx_guardadeclaracion.h"

#include "dm_Globales.h"
#include "dm_Globales_vinculos.h"
#include "dm_PluvexDec.h"
#include "qbx_datetime.h"
#include "qbx_error.h"
#include "qbx_instantaneas.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtCore/QDateTime>

#include <memory>

namespace qbx::declaraciones {

namespace {

const char* const kClaseGuarda = "TGuardaDeclaracion";
const QString kActual = QStringLiteral("0");

TDateTime ahoraGuarda() {
    return qbx::fromQDateTime(QDateTime::currentDateTime());
}

// The snapshot the history keeps: the container zipped in the old layout.
QByteArray instantanea(const TDatDec& dec) {
    return qbx::SaveDatDecToDynArray(dec, true, false);
}

void recuerdaAduana(const QString& aduana) {
    // It preselects the office of the next new declaration.
    if (dmGlobales)
        dmGlobales->LastAduanaDec = aduana;
}

} // namespace

// Whether each part is stored once the branch is done (stored now, or nothing to store), and
// whether the declaration itself was written by this save.
struct TGuardaDeclaracion::Partes {
    bool declaracion = false;
    bool poliza = false;
    bool extra = false;
    bool decGuardada = false;
};

// Listas may be null: the list updates are then skipped and a new declaration gets no list row.
TGuardaDeclaracion::TGuardaDeclaracion(TdmPluvexDec& Dec, TActualizadorListas* Listas, IFuenteGuardado& Fuente)
    : FDec(Dec), FListas(Listas), FFuente(Fuente) {}

// Maps 22, 23 and 24 to 12, 13 and 14, so 23 gives 13; other values pass unchanged.
int TGuardaDeclaracion::TipoRectificacion(int ATipo) {
    return ATipo >= 22 && ATipo <= 24 ? ATipo - 10 : ATipo;
}

// True only when declaration, policy and extra documents all stand as saved at the end, whether by
// this call or an earlier one.
bool TGuardaDeclaracion::Guarda(TEstadoGuardado& Estado, std::optional<TDatDec>& Clon, TCambiosGuardado& Cambios) {
    QBX_TRACE(kClaseGuarda, "Guarda");
    if (Estado.RTNExpImp.trimmed().isEmpty()) {
        qbx::MuestraError(QStringLiteral("Debe digitar RTN importador/exportador"), QStringLiteral("Error"));
        return false;
    }
    // Set before any branch runs, so it holds even when the save then fails.
    Cambios.HabilitaHistorico = true;
    Partes p;
    try {
        // Mode 3 without a clone never reaches the ordinary branches: it is either stored for
        // rectification or saves just its policy and extra documents.
        if (Estado.Tipo != 3 || Clon) {
            // Year 0 means not stored yet. The new-declaration branches fill in the year and
            // number, so a later save in mode 1 or 2 takes the modifying branch.
            if (Estado.AnioId == 0) {
                if (Clon)
                    nuevaConClon(Estado, *Clon, Cambios, p);
                else
                    nuevaDePantalla(Estado, Cambios, p);
            } else if (Estado.Tipo == 1 || Estado.Tipo == 2) {
                modifica(Estado, p);
            } else {
                rectificacion(Estado, Cambios, p);
            }
        } else if (Estado.GuardarParaRect) {
            paraRectificar(Estado, Cambios, p);
        } else {
            // The declaration has nothing to write here and counts as done. Passing false makes
            // the other two parts save even when their panels are hidden.
            p.declaracion = true;
            guardaPoliza(Estado, false, p);
            guardaDatosExtra(Estado, false, p);
        }
        if (p.decGuardada) {
            // Saved still holds its value from before this save, so this test must come before the
            // flag is raised below; otherwise the modification mark and time would never be set
            // here.
            if (!Estado.Saved) {
                Estado.DecModificada = true;
                Estado.FModifica = ahoraGuarda();
            }
            // Emptied only after a successful write, so a failed save keeps the record of which
            // sections changed.
            Estado.SaveOptions = TSaveOptionsSet();
        }
        // The three flags are only raised, never lowered. If the declaration is written but the
        // policy fails, the next save finds the declaration done and retries the policy.
        if (p.declaracion)
            Estado.Saved = true;
        if (p.poliza)
            Estado.SavedPoliza = true;
        if (p.extra)
            Estado.SavedDatosExtra = true;
    } catch (const std::exception& ex) {
        // The Saved flags are not raised after an exception, but whatever the branch had already
        // put into the state stays there.
        const QString texto = QString::fromUtf8(ex.what());
        qbx::platform::logError(kClaseGuarda, "Guarda", texto);
        qbx::MuestraError(texto, qbx::kTituloError.toString());
        return false;
    }
    return Estado.Saved && Estado.SavedPoliza && Estado.SavedDatosExtra;
}

// The lists receive their own copy of the row through a unique_ptr. The returned pointer is
// theirs, not the caller's to delete, and is null without lists.
TItemListaDec* TGuardaDeclaracion::agregaFila(const TItemListaDec& fila, const TDatDec& dec) {
    if (!FListas)
        return nullptr;
    return FListas->AgregaItemDeclaracion(std::make_unique<TItemListaDec>(fila), dec, true, false);
}

// A copy that came with its liquidation is stored as it is; the screen is not read.
void TGuardaDeclaracion::nuevaConClon(TEstadoGuardado& e, TDatDec& clon, TCambiosGuardado& c, Partes& p) {
    // Asked only when the copy carries a registration number. On refusal the number goes together
    // with the channel, dates and status that belong to it, in both the copy and the editor state.
    if (!clon.IdRegistro.isEmpty() &&
        !qbx::Confirma(QStringLiteral("¿Desea conservar información de registro?"), QStringLiteral("Comfirmar"))) {
        clon.IdRegistro.clear();
        clon.Canal.clear();
        clon.Aforador.clear();
        clon.FechaRegistro = 0;
        clon.Estatus = 0;
        clon.FechaAlta = 0;
        e.IdRegistro.clear();
        c.QuitaRegistro = true;
    }
    // A registration kept must be the only one stored: the store would otherwise keep the copy
    // unregistered without the clerk having chosen it.
    if (!clon.IdRegistro.isEmpty() && FDec.ExisteRegistroDatDec(clon.IdRegistro)) {
        qbx::MuestraError(QStringLiteral("ERROR: No se puede guardar declaración"),
                          QStringLiteral("Nro. de registro ya existe"));
        // Leaving with every part still unmarked makes Guarda raise no flag.
        return;
    }
    const std::optional<TItemListaDec> fila = FDec.GuardaDeclaracion(clon, kActual, 0, 0);
    if (!fila)
        return;
    e.Guardada = true;
    e.AnioId = fila->AnioId;
    e.NroId = fila->NroId;
    // The new-declaration branches mark all three parts as done, so no separate policy or
    // extra-document save follows.
    p.decGuardada = p.declaracion = p.poliza = p.extra = true;
    FDec.AgregaHistorico(e.AnioId, e.NroId, kAccionNueva.toString(), kDescripcionNueva.toString(), QString(), QString(),
                         QString());
    e.ItemDec = agregaFila(*fila, clon);
}

void TGuardaDeclaracion::nuevaDePantalla(TEstadoGuardado& e, TCambiosGuardado& c, Partes& p) {
    TDatDec dec = FFuente.ObtieneDatDec();
    const std::optional<TItemListaDec> fila = FDec.GuardaDeclaracion(dec, kActual, 0, 0);
    if (!fila)
        return; // the store has shown why
    recuerdaAduana(e.AduanaRegistro);
    e.Guardada = true;
    e.AnioId = fila->AnioId;
    e.NroId = fila->NroId;
    p.decGuardada = p.declaracion = p.poliza = p.extra = true;
    // The store keeps a registration number stored already as an unregistered copy: the editor
    // follows, or its next save would write the number back.
    if (dec.IdRegistro != e.IdRegistro) {
        e.IdRegistro = dec.IdRegistro;
        c.QuitaRegistro = e.IdRegistro.isEmpty();
    }
    // Taken after the store has run, so the history holds the registration number as it was really
    // kept.
    e.OldDatDec = instantanea(dec);
    FDec.AgregaHistorico(e.AnioId, e.NroId, kAccionNueva.toString(), kDescripcionNueva.toString(), QString(), QString(),
                         QString(), e.OldDatDec);
    e.ItemDec = agregaFila(*fila, dec);
    c.HabilitaValidacionImpresion = true;
}

void TGuardaDeclaracion::modifica(TEstadoGuardado& e, Partes& p) {
    // A declaration without pending changes counts as done, and only the policy and extra
    // documents are looked at.
    p.declaracion = e.Saved;
    if (!e.Saved) {
        const TDatDec dec = FFuente.ObtieneDatDec();
        // The stored version must be read before the write below replaces it, as it goes into the
        // history. With AutoSave set, neither the reading nor the history entry takes place.
        if (!e.AutoSave) {
            const std::optional<TDatDec> anterior = FDec.LeeDeclaracion(e.AnioId, e.NroId, true, kActual, false);
            e.OldDatDec = anterior ? instantanea(*anterior) : QByteArray();
        }
        if (FDec.ModificaDeclaracion(e.AnioId, e.NroId, dec, kActual, e.SaveOptions)) {
            p.decGuardada = p.declaracion = true;
            // Only the record whose request id is "0" returns to status 0, in the store and in the
            // lists alike.
            if (e.IdSolicitud == kActual) {
                FDec.ActualizaEstatus(e.AnioId, e.NroId, 0, kActual);
                if (FListas)
                    FListas->UpdateEstatusItemDec(e.AnioId, e.NroId, 0);
            }
            if (!e.AutoSave)
                FDec.AgregaHistorico(e.AnioId, e.NroId, kAccionModificacion.toString(),
                                     kDescripcionModificacion.toString(), QString(), QString(), QString(), e.OldDatDec);
            e.AutoSave = false;
            e.OldDatDec.clear();
            recuerdaAduana(e.AduanaRegistro);
            // The visible row is refreshed only when this declaration has a list row and some row
            // is selected.
            if (e.ItemDec && FListas) {
                FListas->HabilitaBotonesDeclaraciones(e.ItemDec);
                if (TItemListaDec* seleccionada = FListas->DeclaracionSeleccionada())
                    FListas->ModificaItemDec(*e.ItemDec, seleccionada, dec);
            }
            e.Guardada = true;
        }
    }
    // Runs even when the declaration could not be written: each part is saved on its own, and
    // Guarda returns false while one is missing.
    guardaPoliza(e, true, p);
    guardaDatosExtra(e, true, p);
}

void TGuardaDeclaracion::rectificacion(TEstadoGuardado& e, TCambiosGuardado& c, Partes& p) {
    // An unsaved mode 23 becomes 13 and is written; an unsaved mode 5 stays 5 and counts as done
    // without a write.
    const int tipo = TipoRectificacion(e.Tipo);
    // Only the rectification requests have a pending copy to write; no other mode stores here.
    p.declaracion = e.Saved || tipo < 12 || tipo > 14;
    if (!p.declaracion) {
        const TDatDec dec = FFuente.ObtieneDatDec();
        if (FDec.GuardaRectificacion(e.AnioId, e.NroId, tipo, dec, e.MotivoCorr, e.SaveOptions)) {
            p.decGuardada = p.declaracion = true;
            c.HabilitaValidacionDEI = true;
            FDec.ActualizaModificacion(e.AnioId, e.NroId, kActual);
            e.Guardada = true;
        }
    }
    guardaPoliza(e, true, p);
    // The extra documents are not kept with a rectification.
    p.extra = true;
}

// A declaration fetched from the customs system, kept locally with an empty liquidation.
void TGuardaDeclaracion::paraRectificar(TEstadoGuardado& e, TCambiosGuardado& c, Partes& p) {
    TDatDec dec = FFuente.ObtieneDatDec();
    std::optional<TItemListaDec> fila = FDec.GuardaDeclaracion(dec, kActual, 0, 0);
    if (!fila)
        return;
    // Guarda sets this time only when there were unsaved changes; here it is set in either case.
    e.FModifica = ahoraGuarda();
    e.AnioId = fila->AnioId;
    e.NroId = fila->NroId;
    e.Guardada = true;
    p.decGuardada = p.declaracion = p.poliza = p.extra = true;
    TLiqDec vacia;
    vacia.totalAPagarLiq = 0;
    vacia.totalAGarantizarLiq = 0;
    vacia.SetexternalAppLiqId(QString());
    // Needs the year and number given by the store, so it must follow the declaration's own write.
    FDec.GuardaLiquidacion(e.AnioId, e.NroId, std::optional<TLiqDec>(std::move(vacia)), kActual);
    FDec.AgregaHistorico(e.AnioId, e.NroId, kAccionNueva.toString(), kDescripcionNueva.toString(), QString(), QString(),
                         QString());
    // Yes gives status 5, No gives 1. It is set before the row goes to the lists, because they
    // take a copy.
    fila->Estatus = qbx::Confirma(QStringLiteral("¿El canal ya fue solicitado para la declaración?"),
                                  QStringLiteral("Confirme estatus de la declaración"))
                        ? 5
                        : 1;
    e.ItemDec = agregaFila(*fila, dec);
    c.Cierra = true;
}

// With siVisible true, a hidden policy panel means nothing to store and counts as done. A policy
// already saved is not written again.
void TGuardaDeclaracion::guardaPoliza(const TEstadoGuardado& e, bool siVisible, Partes& p) {
    p.poliza = e.SavedPoliza;
    if (e.SavedPoliza)
        return;
    if (siVisible && !FFuente.PolizaVisible()) {
        p.poliza = true;
        return;
    }
    const std::optional<TPoliza> poliza = FFuente.ObtienePoliza();
    // A source without a policy passes null to the store, and the result decides whether the part
    // is done.
    p.poliza = FDec.ModificaPoliza(e.AnioId, e.NroId, poliza ? &*poliza : nullptr, e.IdSolicitud);
}

// Follows the same three steps as the policy: already saved, hidden, or written now. The guide and
// invoice numbers come from the state, the documents from the source.
void TGuardaDeclaracion::guardaDatosExtra(const TEstadoGuardado& e, bool siVisible, Partes& p) {
    p.extra = e.SavedDatosExtra;
    if (e.SavedDatosExtra)
        return;
    if (siVisible && !FFuente.DatosExtraVisibles()) {
        p.extra = true;
        return;
    }
    p.extra =
        FDec.ModificaDatosExtra(e.AnioId, e.NroId, e.IdSolicitud, e.NroGuia, e.NroFactura, FFuente.ObtieneDatosExtra());
}

} // namespace qbx::declaraciones
