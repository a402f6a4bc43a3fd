/*
 * Opens the declaration editor as a modal dialog and hands its outcome back to the caller. The
 * modules are requested from FModulos at each opening; if there are none, no editor appears and
 * the caller gets an empty result.
 */
#include "qbx_editoresdecvalor.h"

#include "frm_DecValor.h"

namespace qbx::decvalor {

namespace {

// What the caller of a finished editor takes: the row and, once something was stored, the
// declaration as it stands under its stored key.
IEditoresDecValor::TDecValEditada resultado(TfrmDecValor& editor) {
    IEditoresDecValor::TDecValEditada r;
    r.Guardada = editor.Guardada();
    r.Item = editor.ItemDec();
    r.FModifica = editor.FModifica();
    if (r.Guardada) {
        // The identifiers are copied from the editor over those in the declaration, so the caller
        // sees the stored key. DecVal stays unset when nothing was stored.
        TDecVal d = editor.ObtieneDecVal(true, false);
        d.AnioId = editor.AnioId();
        d.NroId = editor.NroId();
        r.DecVal = std::move(d);
    }
    return r;
}

} // namespace

TEditoresDecValor::TEditoresDecValor(TFuenteModulos modulos) : FModulos(std::move(modulos)) {}

void TEditoresDecValor::AbreDecValor(QWidget* AOwner, const TDecVal& ADecVal, int AModo) {
    const std::optional<TModulosDecValor> m = FModulos ? FModulos() : std::nullopt;
    if (!m)
        return;
    // ADecVal and the mode go straight to the editor, and its outcome is not returned.
    TfrmDecValor editor(AOwner, *m, ADecVal, AModo);
    editor.exec();
}
bool TEditoresDecValor::ConfirmaEliminarDecValor(QWidget*, const TDecVal&, const QString&, const QString&) {
    return true;
}
void TEditoresDecValor::AbreAsociarDEVAS(QWidget*, int, int, const TDatDec&) {}
IEditoresDecValor::TDecValEditada TEditoresDecValor::NuevaDecValor(QWidget* owner, const QString& ARTN) {
    const std::optional<TModulosDecValor> m = FModulos ? FModulos() : std::nullopt;
    if (!m)
        return {};
    TfrmDecValor editor(owner, *m, std::nullopt, 1);
    // Both importer fields receive the same ARTN before the dialog opens; an empty one leaves them
    // untouched.
    if (!ARTN.isEmpty()) {
        editor.SetRTNImportador(ARTN);
        editor.SetRegistroImportador(ARTN);
    }
    editor.exec();
    return resultado(editor);
}
IEditoresDecValor::TDecValEditada TEditoresDecValor::ModificaDecValor(QWidget* owner, const TDecVal& ADecVal) {
    const std::optional<TModulosDecValor> m = FModulos ? FModulos() : std::nullopt;
    if (!m)
        return {};
    TfrmDecValor editor(owner, *m, ADecVal, 2);
    // The return value of exec is not needed, because resultado asks the editor itself whether it
    // stored anything.
    editor.exec();
    return resultado(editor);
}

} // namespace qbx::decvalor
