/*
 * Opens the declaration family's dialogs modally and turns the way each one closed into a plain
 * result for the caller. An editor's path is to take the modules from Modulos, leave with a
 * neutral result when there are none, build the dialog on the stack, set it up, run exec and read
 * the outcome before the dialog is destroyed. The type choosers need only the catalog source. The
 * three sources are functions asked again at each opening, so a module that appears or goes away
 * later is noticed without rebuilding this object.
 */
#include "qbx_editoresdeclaracion.h"

#include "frm_ConfirmarDec.h"
#include "frm_Declaracion.h"
#include "frm_FAUCA.h"
#include "frm_LiquidacionDec.h"
#include "frm_TipoDeclaracion.h"
#include "qbx_mensajes.h"

#include <QtWidgets/QLabel>

namespace qbx::declaraciones {

namespace {

// What the caller of a finished editor takes: the row and, once something was stored, the
// declaration as it stands.
IEditoresDeclaracion::TDeclaracionEditada resultado(TfrmDeclaracion& editor) {
    // Call it after exec has returned and while the editor is still alive, since the outcome is
    // read from the editor itself. Item is copied whether or not anything was stored.
    IEditoresDeclaracion::TDeclaracionEditada r;
    r.Guardada = editor.Guardada();
    r.Item = editor.ItemDec();
    r.FModifica = editor.FModifica();
    // An editor closed without storing leaves DatDec unset, so the caller must test it before use.
    if (r.Guardada)
        r.DatDec = editor.ObtieneDatDec();
    return r;
}

// The FAUCA variant leaves FModifica at its default 0, which the interface defines as unknown.
IEditoresDeclaracion::TDeclaracionEditada resultado(TfrmFAUCA& editor) {
    IEditoresDeclaracion::TDeclaracionEditada r;
    r.Guardada = editor.Guardada();
    r.Item = editor.ItemDec();
    if (r.Guardada)
        r.DatDec = editor.ObtieneDatDec();
    return r;
}

} // namespace

TEditoresDeclaracion::TEditoresDeclaracion(std::function<TdmReferencias*()> referencias, TFuenteModulos modulos,
                                           TFuenteArancel arancel)
    : FReferencias(std::move(referencias)), FModulos(std::move(modulos)), FArancel(std::move(arancel)) {}

std::optional<TModulosDeclaracion> TEditoresDeclaracion::Modulos() const {
    // An empty FModulos counts as no modules; calling an empty std::function would throw
    // std::bad_function_call.
    std::optional<TModulosDeclaracion> m = FModulos ? FModulos() : std::nullopt;
    // A tariff source replaces the Arancel that came with the modules, even when it returns null.
    // Without a source, the value stays as FModulos gave it.
    if (m && FArancel)
        m->Arancel = FArancel();
    return m;
}

// ---- the list commands ----

TItemListaDec* TEditoresDeclaracion::AbreDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId,
                                                     int ANroId) {
    const std::optional<TModulosDeclaracion> m = Modulos();
    if (!m)
        return nullptr;
    // m is declared before the editor and so is destroyed after it, which keeps this set of
    // modules alive for the whole modal run.
    TfrmDeclaracion editor(AOwner, *m, ADatDec, AModo, AAnioId, ANroId, QStringLiteral("0"));
    editor.exec();
    return editor.ItemDec();
}
void TEditoresDeclaracion::AbreFAUCA(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) {
    const std::optional<TModulosDeclaracion> m = Modulos();
    if (!m)
        return;
    // The FAUCA constructor takes year, number and mode before the record, whereas TfrmDeclaracion
    // takes the record and mode first. The three numbers are int, so swapping them would still
    // compile.
    TfrmFAUCA editor(AOwner, *m, AAnioId, ANroId, AModo, ADatDec);
    // The tariff source is asked here again, apart from the call inside Modulos; with no source
    // the editor is given null.
    editor.SetServicioArancel(FArancel ? FArancel() : nullptr);
    editor.exec();
}
bool TEditoresDeclaracion::ConfirmaEliminarDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, const QString& ACaption,
                                                       const QString& AMensaje) {
    const std::optional<TModulosDeclaracion> m = Modulos();
    // Missing modules give true here but false in AbreLiquidacionRegistro, so the two guards
    // cannot share one default.
    if (!m)
        return true;
    TfrmConfirmarDec resumen(AOwner, *m, ADatDec);
    resumen.setWindowTitle(ACaption);
    resumen.lblMensaje->setText(AMensaje);
    return resumen.exec() == QDialog::Accepted;
}

// ---- the history's "Ver Datos" ----

void TEditoresDeclaracion::MuestraDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId,
                                              int ANroId) {
    const std::optional<TModulosDeclaracion> m = Modulos();
    if (!m)
        return;
    TfrmDeclaracion editor(AOwner, *m, ADatDec, AModo, AAnioId, ANroId, QStringLiteral("0"));
    // The switches must come before exec, which blocks until the editor closes; set later, they
    // would act on a dialog already finished.
    editor.SetHistoricoHabilitado(false);
    editor.SetImprimirHabilitado(false);
    editor.SetImprimirCanalHabilitado(false);
    editor.SetValidarDEIHabilitado(false);
    editor.SetOpcionesExcelHabilitado(false);
    editor.exec();
}
void TEditoresDeclaracion::MuestraFAUCA(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) {
    const std::optional<TModulosDeclaracion> m = Modulos();
    if (!m)
        return;
    TfrmFAUCA editor(AOwner, *m, AAnioId, ANroId, AModo, ADatDec);
    editor.SetServicioArancel(FArancel ? FArancel() : nullptr);
    editor.SetHistoricoHabilitado(false);
    editor.SetImprimirHabilitado(false);
    editor.exec();
}

// ---- the type choosers ----

std::optional<QString> TEditoresDeclaracion::EligeTipoDeclaracion(QWidget* owner) {
    // Type 0 limits the chooser to declaration regimes. The direction picked is dropped, so a
    // caller that needs it must use EligeTipo.
    const std::optional<TTipoElegido> elegido = EligeTipo(owner, 0);
    if (!elegido)
        return std::nullopt;
    return elegido->Codigo;
}
std::optional<IEditoresDeclaracion::TTipoElegido> TEditoresDeclaracion::EligeTipo(QWidget* owner, int ATipo) {
    // An empty source and a null result both end as a cancelled choice, because the pointer is
    // dereferenced for the dialog below.
    TdmReferencias* refs = FReferencias ? FReferencias() : nullptr;
    if (!refs)
        return std::nullopt;
    TfrmTipoDeclaracion dlg(ATipo, *refs, owner);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return TTipoElegido{dlg.ObtieneCodigoSeleccionado(), dlg.FTipo()};
}

// ---- rectification and liquidation ----

void TEditoresDeclaracion::AbreRectificaciones(QWidget*, int, int, int, int) {}
bool TEditoresDeclaracion::AbreLiquidacionRegistro(QWidget* owner, const TDatDecResp& ARespuesta,
                                                   const TDatDec& ADatDec, const QString& AFechaTrans,
                                                   const QString& ANroTrans) {
    const std::optional<TModulosDeclaracion> m = Modulos();
    if (!m)
        return false;
    // This form of the dialog gets the declaration as well as the response, and the key comes from
    // the declaration itself; MuestraLiquidacionDec passes the response with a separate key and
    // tax id.
    TfrmLiquidacionDec liquidacion(owner, *m, &ADatDec, &ARespuesta, ADatDec.AnioId, ADatDec.NroId);
    liquidacion.lblDescFechaTrans->setText(AFechaTrans);
    liquidacion.lblDescNroTrans->setText(ANroTrans);
    return liquidacion.exec() == QDialog::Accepted;
}

// ---- customs queries ----

void TEditoresDeclaracion::AbreDeclaracionDuxel(QWidget* owner, const TDatDec& ADatDec, int AModo,
                                                const QString& AIdRegistro) {
    const std::optional<TModulosDeclaracion> m = Modulos();
    if (!m)
        return;
    // The key is 0/0 because the document comes from the customs system and not from a stored
    // record.
    TfrmDeclaracion editor(owner, *m, ADatDec, AModo, 0, 0, QStringLiteral("0"));
    // Tested twice: once to allow storing and once, after the liquidation printout is switched
    // off, to show the liquidation. With an empty id neither happens, yet SetIdRegistro still
    // receives it.
    const bool conRegistro = !AIdRegistro.isEmpty();
    if (conRegistro) {
        // Kept as a registered declaration: it can be stored although it only shows.
        editor.SetSalvarHabilitado(true);
        editor.SetGuardarParaRect(true);
    }
    editor.SetIdRegistro(AIdRegistro);
    editor.SetImprimirHabilitado(false, false);
    editor.SetHistoricoHabilitado(false, false);
    editor.SetImpLiquidacionHabilitado(false);
    if (conRegistro)
        editor.SetLiquidacionVisible(true);
    editor.exec();
}

// ---- declaration commands ----

IEditoresDeclaracion::TDeclaracionEditada TEditoresDeclaracion::NuevaDeclaracion(QWidget* owner,
                                                                                 const QString& ARegimen,
                                                                                 const QString& ATipoImpExp,
                                                                                 const QString& ARTNExpImp) {
    const std::optional<TModulosDeclaracion> m = Modulos();
    if (!m)
        return {};
    TfrmDeclaracion editor(owner, *m, ATipoImpExp, ARegimen);
    // An empty id is skipped so that the field keeps whatever the constructor set.
    if (!ARTNExpImp.isEmpty())
        editor.SetRTNExpImp(ARTNExpImp);
    editor.exec();
    return resultado(editor);
}
IEditoresDeclaracion::TDeclaracionEditada TEditoresDeclaracion::NuevaFAUCA(QWidget* owner) {
    const std::optional<TModulosDeclaracion> m = Modulos();
    if (!m)
        return {};
    TfrmFAUCA editor(owner, *m);
    editor.SetServicioArancel(FArancel ? FArancel() : nullptr);
    editor.exec();
    return resultado(editor);
}
IEditoresDeclaracion::TDeclaracionEditada
TEditoresDeclaracion::ModificaDeclaracion(QWidget* owner, const TDatDec& ADatDec, int AAnioId, int ANroId) {
    const std::optional<TModulosDeclaracion> m = Modulos();
    if (!m)
        return {};
    // Mode 2 and version "0" are fixed here, so the caller chooses only the record and its key.
    TfrmDeclaracion editor(owner, *m, ADatDec, 2, AAnioId, ANroId, QStringLiteral("0"));
    editor.exec();
    return resultado(editor);
}
IEditoresDeclaracion::TDeclaracionEditada TEditoresDeclaracion::ModificaFAUCA(QWidget* owner, const TDatDec& ADatDec,
                                                                              int AAnioId, int ANroId) {
    const std::optional<TModulosDeclaracion> m = Modulos();
    if (!m)
        return {};
    TfrmFAUCA editor(owner, *m, AAnioId, ANroId, 2, ADatDec);
    editor.SetServicioArancel(FArancel ? FArancel() : nullptr);
    editor.exec();
    return resultado(editor);
}

bool TEditoresDeclaracion::ConfirmaEnvioDeclaracion(QWidget* owner, const TDatDec& ADatDec) {
    // With modules the summary's answer is final and the code below is not reached; the question
    // chosen there serves only the plain Yes/No.
    if (const std::optional<TModulosDeclaracion> m = Modulos()) {
        TfrmConfirmarDec resumen(owner, *m, ADatDec);
        return resumen.exec() == QDialog::Accepted;
    }
    const QString indicador = ADatDec.Operacion ? ADatDec.Operacion->indicador : QString();
    QString pregunta = QStringLiteral("¿Esta seguro de Liquidar esta Declaración?");
    // Four indicators share the remote validation question, so "V" and "MV" ask the same. A
    // document without Operacion, or with an indicator not listed here, keeps the liquidation
    // question set above.
    if (indicador == QLatin1String("V") || indicador == QLatin1String("MV") || indicador == QLatin1String("DV") ||
        indicador == QLatin1String("SV"))
        pregunta = QStringLiteral("¿Está seguro(a) de validar remotamente?");
    else if (indicador == QLatin1String("R"))
        pregunta = QStringLiteral("¿Está seguro(a) de registrar esta declaración?");
    else if (indicador == QLatin1String("S"))
        pregunta = QStringLiteral("¿Está seguro(a) de solicitar canal para esta declaración?");
    else if (indicador == QLatin1String("I"))
        pregunta = QStringLiteral("¿Está seguro(a) de asociar imagenes de la declaración?");
    return qbx::Confirma(pregunta, QStringLiteral("Confirmar declaración"), owner);
}

void TEditoresDeclaracion::MuestraLiquidacionDec(QWidget* owner, const QString& ARucExpImp, int ANroId, int AAnioId,
                                                 const TDatDecResp& ARespuesta, const QString& AFechaTrans,
                                                 const QString& ANroTrans) {
    const std::optional<TModulosDeclaracion> m = Modulos();
    if (!m)
        return;
    // This method receives the number before the year, while the dialog takes the year first. Both
    // are int, so passing them in the order received would compile and open the wrong key.
    TfrmLiquidacionDec liquidacion(owner, *m, &ARespuesta, AAnioId, ANroId, ARucExpImp);
    liquidacion.lblDescFechaTrans->setText(AFechaTrans);
    liquidacion.lblDescNroTrans->setText(ANroTrans);
    liquidacion.exec();
}

} // namespace qbx::declaraciones
