/*
 * Opens the manifest and title editors modally and carries their results back to the caller as
 * plain values. An opening method first asks Modulos for the modules in use and returns an empty
 * result when they are incomplete; otherwise it builds the editor on the stack or in a unique_ptr,
 * adjusts its widgets, runs exec and reads the outcome before the editor is destroyed. Manifest
 * editors work on a local copy, so the caller's document stays as it was and changes travel back
 * only in the returned struct. The remaining dialogs answer with a fixed value or a bare question.
 */
#include "qbx_editoresmanifiesto.h"

#include "frm_Manifiesto.h"
#include "frm_TituloMan.h"
#include "qbx_combocodigos.h"
#include "qbx_datetime.h"
#include "qbx_mensajes.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <memory>

namespace qbx::manifiestos {

namespace {

using TManifiestoEditado = IEditoresManifiesto::TManifiestoEditado;

// Has to run after exec and while the editor still exists, since it reads the editor's final
// state. The manifest is fetched only after a save; for an editor closed without one, DatMan stays
// empty and the caller keeps its own document.
TManifiestoEditado editado(TfrmManifiesto& f) {
    TManifiestoEditado r;
    r.Guardado = f.Guardada();
    r.ItemMan = f.ItemMan();
    r.FModifica = f.FModifica();
    if (r.Guardado)
        r.DatMan = f.ObtieneDatMan();
    return r;
}

// A header correction may not change what identifies the manifest to the customs system.
void bloqueaCorreccion(TfrmManifiesto& f) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             f.cbAduana, f.edUsuario, f.cbIndDesconsolida, f.edManifiestoConsolidado, f.edTituloConsolidado,
             f.dpFechaDesconsolidacion, f.chkFechaDesconsolidacion, f.edIdentDTI})
        w->setEnabled(false);
}

} // namespace

// The function is stored, not called, so modules that are opened or replaced later are picked up
// by the next command.
TEditoresManifiesto::TEditoresManifiesto(std::function<TModulosManifiesto()> modulos) : FModulos(std::move(modulos)) {}

std::optional<TModulosManifiesto> TEditoresManifiesto::Modulos() const {
    // The constructor's default argument leaves the function empty, and calling an empty
    // std::function throws.
    if (!FModulos)
        return std::nullopt;
    TModulosManifiesto m = FModulos();
    // Callers may dereference these three without a check once they hold a value. Clientes and
    // Replica are not tested here, so code that needs them has to test them itself.
    if (!m.Refs || !m.Dat || !m.Man)
        return std::nullopt;
    return m;
}

// ---- the list commands ----

void TEditoresManifiesto::AbreManifiesto(QWidget* AOwner, const TDatMan& ADatMan, int AModo, int AAnioId, int ANroId,
                                         const QString& ACodigoMan) {
    const std::optional<TModulosManifiesto> m = Modulos();
    if (!m)
        return;
    // Declared before the editor, so it outlives it whichever way the editor holds on to it.
    TDatMan copia = ADatMan;
    TfrmManifiesto f(AOwner, *m, copia, AModo, AAnioId, ANroId, ACodigoMan);
    f.exec();
}
bool TEditoresManifiesto::ConfirmaEliminarManifiesto(QWidget*, const TDatMan&, const QString&, const QString&) {
    return true;
}

// ---- the history's "Ver Datos" ----

void TEditoresManifiesto::MuestraManifiesto(QWidget* AOwner, const qbx::TDatManLeido& ADatMan, int AModo, int AAnioId,
                                            int ANroId) {
    const std::optional<TModulosManifiesto> m = Modulos();
    if (!m)
        return;
    TDatMan copia = ADatMan.Manifiesto;
    // The manifest type comes from the snapshot itself, as the caller passes none. The two records
    // are passed as pointers into ADatMan, or null when absent; they stay valid because exec
    // returns before this method does.
    TfrmManifiesto f(AOwner, *m, copia, AModo, AAnioId, ANroId, copia.tipoManifiesto,
                     ADatMan.Registro ? &*ADatMan.Registro : nullptr,
                     ADatMan.Presentacion ? &*ADatMan.Presentacion : nullptr);
    // Applied after construction, so that this caption and the disabled button replace what the
    // editor set up for its mode.
    f.setWindowTitle(QStringLiteral("Datos previos a modificación"));
    f.btnHistorico->setEnabled(false);
    f.btnHistorico->setToolTip(QString());
    f.exec();
}

// ---- document files ----

IEditoresManifiesto::TManifiestoGuardado
TEditoresManifiesto::AbreManifiestoImportado(QWidget* owner, const TDatMan& ADatMan, const QString& ACodigoMan,
                                             const std::optional<TRegistroMan>& ARegistro,
                                             const std::optional<TRegistroMan>& APresentacion) {
    const std::optional<TModulosManifiesto> m = Modulos();
    if (!m)
        return {};
    TDatMan copia = ADatMan;
    // Mode 1 with key 0/0 opens the import as a new document, although its fields are already
    // filled.
    TfrmManifiesto f(owner, *m, copia, 1, 0, 0, ACodigoMan, ARegistro ? &*ARegistro : nullptr,
                     APresentacion ? &*APresentacion : nullptr);
    f.exec();
    TManifiestoGuardado r;
    r.Guardado = f.Guardada();
    // The key is read after exec because a save may have given the document one; callers should
    // look at Guardado before they use it.
    r.AnioId = f.AnioId();
    r.NroId = f.NroId();
    return r;
}
std::optional<TDatMan> TEditoresManifiesto::EligeTitulos(QWidget*, const TDatMan&, const TDefDatMan&, const QString&,
                                                         bool) {
    // An empty result reads as a cancelled choice, so the caller goes no further with the titles.
    return std::nullopt;
}
std::optional<TDatMan> TEditoresManifiesto::ImportaManifiestoExcel(QWidget*, const QString&) {
    return std::nullopt;
}

// ---- customs queries ----

bool TEditoresManifiesto::ConfirmaPresentarManifiesto(QWidget* owner, const TDatMan&, int, int,
                                                      const QString& AMensaje) {
    return qbx::Confirma(AMensaje, qbx::kTituloConfirmar.toString(), owner);
}

// ---- manifest commands ----

IEditoresManifiesto::TManifiestoEditado TEditoresManifiesto::NuevoManifiesto(QWidget* AOwner,
                                                                             const QString& ACodigoMan) {
    const std::optional<TModulosManifiesto> m = Modulos();
    if (!m)
        return {};
    TfrmManifiesto f(AOwner, *m, ACodigoMan);
    f.exec();
    return editado(f);
}
IEditoresManifiesto::TManifiestoEditado TEditoresManifiesto::EditaManifiesto(QWidget* AOwner, const TDatMan& ADatMan,
                                                                             int AModo, int AAnioId, int ANroId,
                                                                             const QString& ACodigoMan,
                                                                             bool AOperaciones) {
    const std::optional<TModulosManifiesto> m = Modulos();
    if (!m)
        return {};
    TDatMan copia = ADatMan;
    TfrmManifiesto f(AOwner, *m, copia, AModo, AAnioId, ANroId, ACodigoMan);
    // The lock goes on before exec, so the clerk never gets to edit these fields; modes 2 and 3
    // leave them as the editor set them.
    if (AModo == 4 || AModo == 5)
        bloqueaCorreccion(f);
    // The page is selected only if its tab is showing for this manifest; otherwise the editor
    // opens on its usual page.
    if (AOperaciones && f.pcManifiesto->isTabVisible(f.pcManifiesto->indexOf(f.tsOperaciones)))
        f.pcManifiesto->setCurrentWidget(f.tsOperaciones);
    f.exec();
    return editado(f);
}
bool TEditoresManifiesto::ConfirmaManifiesto(QWidget*, const TDatMan&, const QString&, const QString&) {
    return false;
}
std::optional<IEditoresManifiesto::TTituloEditado> TEditoresManifiesto::EditaTitulo(QWidget* AOwner, int AAnioId,
                                                                                    int ANroId, const TTitulo* ATitulo,
                                                                                    const TDefDatMan& ADefMan,
                                                                                    const TOpcionesTitulo& AOpciones) {
    const std::optional<TModulosManifiesto> m = Modulos();
    // A title needs the client catalog as well, which Modulos does not demand. With this test
    // passed, the three dereferences below are valid.
    if (!m || !m->Clientes)
        return std::nullopt;
    const TModulosTitulo modulos{*m->Refs, *m->Dat, *m->Clientes, m->Replica};
    // An existing title is opened in AOpciones.Modo; the constructor for a new title takes no
    // mode, so that option has no effect when ATitulo is null. The pointer lets both constructors
    // feed the same code below.
    std::unique_ptr<TfrmTituloMan> f =
        ATitulo ? std::make_unique<TfrmTituloMan>(AOwner, modulos, AAnioId, ANroId, *ATitulo, AOpciones.Modo,
                                                  AOpciones.TipoMan, AOpciones.TipoImpExp, ADefMan, QString())
                : std::make_unique<TfrmTituloMan>(AOwner, modulos, AAnioId, ANroId, AOpciones.TipoMan,
                                                  AOpciones.TipoImpExp, ADefMan, QString());
    if (AOpciones.MuestraMotivo) {
        f->lblMotivoCorr->show();
        f->memMotivoCorr->show();
        f->memMotivoCorr->setPlainText(AOpciones.Motivo);
    }
    if (AOpciones.BloqueaNumero) {
        f->cbPrefijoTransp->setEnabled(false);
        f->edNroTitulo->setEnabled(false);
    }
    // Applies to an existing title too and overwrites its shipment date, so the option should stay
    // empty where that date must be kept. Only the day counts: a limit of 10 March at 14:30 allows
    // 10 March and refuses 11 March.
    if (AOpciones.FechaEmbarqueMaxima) {
        const QDate maxima = qbx::toQDate(*AOpciones.FechaEmbarqueMaxima);
        f->dpFechaEmbarque->setDate(maxima);
        f->dpFechaEmbarque->setMaximumDate(maxima);
    }
    // Any result other than Accepted drops what was typed, the reason included.
    if (f->exec() != QDialog::Accepted)
        return std::nullopt;
    TTituloEditado r;
    // The reason is read whether or not its box was shown, so callers that did not ask for one can
    // ignore it.
    r.Motivo = f->memMotivoCorr->toPlainText();
    r.Titulo = f->ObtieneTTitulo(true);
    return r;
}
int TEditoresManifiesto::EligeTituloManifiesto(QWidget*, const QList<TTitulo>&, const QString&) {
    // -1 can't be mistaken for a title, since valid indexes start at 0.
    return -1;
}
bool TEditoresManifiesto::ConfirmaTitulo(QWidget*, const TTitulo&) {
    return false;
}
void TEditoresManifiesto::AbreManifiestoExcel(QWidget*) {}

} // namespace qbx::manifiestos
