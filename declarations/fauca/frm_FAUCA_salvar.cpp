// TfrmFAUCA: saving, validation, history, print and closing.

#include "frm_FAUCA.h"

#include "dm_Globales.h"
#include "dm_Globales_vinculos.h"
#include "dm_PluvexDec.h"
#include "dm_ReportesDec.h"
#include "frm_Errores.h"
#include "frm_Historico.h"
#include "frm_Valida.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <memory>

namespace {

const char* const kClaseSalvarFAUCA = "TfrmFAUCA";
const QString kVersionActual = QStringLiteral("0");

// The busy window of a command, closed however the command ends.
class VentanaOcupado {
public:
    // The command that follows blocks the event loop, so pending events are processed here to let
    // the window be painted. User input is held back, so a second click cannot start another
    // command meanwhile.
    VentanaOcupado(QWidget* owner, const QString& texto) : FVentana(std::make_unique<TfrmValida>(owner)) {
        FVentana->lblValidando->setText(texto);
        FVentana->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Runs on early returns and exceptions too, so no path leaves the window open.
    ~VentanaOcupado() { FVentana->close(); }
    VentanaOcupado(const VentanaOcupado&) = delete;
    VentanaOcupado& operator=(const VentanaOcupado&) = delete;

private:
    std::unique_ptr<TfrmValida> FVentana;
};

} // namespace

void TfrmFAUCA::btnSalvarClick() {
    Salva(true);
}

// FAnioId decides the path: 0 means not stored yet and inserts, anything else updates, so the
// second save of a new FAUCA is an update. FSaved becomes true only when the end of the try block
// is reached; FormCloseQuery reads it to learn whether the save worked.
void TfrmFAUCA::Salva(bool AConVentana) {
    QBX_TRACE(kClaseSalvarFAUCA, "btnSalvarClick");
    if (!btnHistorico->isEnabled())
        btnHistorico->setEnabled(true);
    // Declared outside the if so that the window lasts until the function returns; it stays null
    // when the caller wants none.
    std::unique_ptr<VentanaOcupado> ocupado;
    if (AConVentana)
        ocupado = std::make_unique<VentanaOcupado>(this, QStringLiteral("  Guardando FAUCA"));
    try {
        if (FTipo == 3)
            return;
        TActualizadorListas* listas = M.G.ActualizadorListas();
        if (FAnioId == 0) {
            TDatDec dec = ObtieneDatDec();
            const std::optional<TItemListaDec> fila = M.Dec.GuardaDeclaracion(dec, kVersionActual, 0, 0);
            // The store has said why it stored nothing; the changes stay unsaved, so closing still
            // asks.
            if (!fila)
                return;
            FGuardada = true;
            // The ids are kept before the history entry is written. Should that call throw, the
            // next save finds FAnioId set and updates the stored declaration instead of inserting
            // a second one.
            FAnioId = fila->AnioId;
            FNroId = fila->NroId;
            M.Dec.AgregaHistorico(FAnioId, FNroId, QStringLiteral("NUEVO FAUCA"),
                                  QStringLiteral("Se agrego el FAUCA con éxito."), QString(), QString(), QString());
            // Without a list updater FItemDec is not set here, and later updates then skip the
            // list refresh below. The updater receives its own copy of the row.
            if (listas)
                FItemDec = listas->AgregaItemDeclaracion(std::make_unique<TItemListaDec>(*fila), dec, true, false);
            btnImprimir->setEnabled(true);
            btnImprimir->setToolTip(QStringLiteral("Imprimir FAUCA"));
        } else if ((FTipo == 1 || FTipo == 2) && !FSaved) {
            const TDatDec dec = ObtieneDatDec();
            const TSaveOptionsSet tablas{TSaveOptions::DATDECB,  TSaveOptions::DATDECI, TSaveOptions::DATDECL,
                                         TSaveOptions::DATDECP,  TSaveOptions::DATDECD, TSaveOptions::DATDECMT,
                                         TSaveOptions::DATDECLIQ};
            // On failure it returns before SetSaved(true), so the changes still count as unsaved.
            if (!M.Dec.ModificaDeclaracion(FAnioId, FNroId, dec, kVersionActual, tablas))
                return;
            if (FItemDec && listas) {
                listas->HabilitaBotonesDeclaraciones(FItemDec);
                if (TItemListaDec* seleccionada = listas->DeclaracionSeleccionada()) {
                    listas->ModificaItemDec(*FItemDec, seleccionada, dec);
                    listas->CargaVistaRapidaDec(FItemDec, true);
                }
            }
            FGuardada = true;
        }
        // Also reached when there was nothing to update, for example when FSaved was already true.
        SetSaved(true);
    } catch (const std::exception& ex) {
        // FSaved is left as it was, so after a failed save of pending changes the form still asks
        // on closing.
        const QString texto = QString::fromUtf8(ex.what());
        qbx::platform::logError(kClaseSalvarFAUCA, "btnSalvarClick", texto);
        qbx::MuestraError(texto, qbx::kTituloError.toString(), this);
    }
}

void TfrmFAUCA::btnValidarClick() {
    QBX_TRACE(kClaseSalvarFAUCA, "btnValidarClick");
    {
        // The inner block ends the busy window's life before the controls are enabled and the
        // focus is moved.
        VentanaOcupado ocupado(this, QStringLiteral("Validando FAUCA"));
        if (!FFormaErrores) {
            // Created at the first validation and kept for the later ones, which only reset its
            // highlighting and empty it. The form is its parent and destroys it.
            FFormaErrores = new TfrmErrores(this);
        } else {
            FFormaErrores->ReseteaResaltaErrores();
            FFormaErrores->LimpiaErrores();
        }
    }
    // A FAUCA has no field rules: nothing is marked, so every data control stays usable.
    M.G.SetControlesForma(this, true);
    // The focus goes back only while the header page is the current one.
    if (PagerFAUCA->currentWidget() == tabCaratula && FLastControl)
        FLastControl->setFocus();
}

void TfrmFAUCA::btnHistoricoClick() {
    TfrmHistorico historico(this, M.Dat, FAnioId, FNroId, qbx::historico::kTipoDeclaracion);
    historico.exec();
}

void TfrmFAUCA::btnImprimirClick() {
    QBX_TRACE(kClaseSalvarFAUCA, "btnImprimirClick");
    // Errors are shown here so that no std::exception escapes into the Qt event loop.
    try {
        TdmReportesDec reportes(this, M.Dat, M.Dec, M.Ref, M.G);
        reportes.ShowReporteFAUCA(FAnioId, FNroId);
    } catch (const std::exception& ex) {
        qbx::MuestraError(QString::fromUtf8(ex.what()), qbx::kTituloError.toString(), this);
    }
}

// ---- closing ----

void TfrmFAUCA::btnAceptarClick() {
    done(QDialog::Accepted);
}

// Tells whether the form may close. Mode 3 and a saved form close without asking; No discards the
// changes, and Cancel keeps the form open.
bool TfrmFAUCA::FormCloseQuery() {
    if (FTipo == 3 || FSaved)
        return true;
    const QMessageBox::StandardButton r =
        qbx::Pregunta(QStringLiteral("¿Desea guardar los cambios realizados al FAUCA?"), windowTitle(),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question, this);
    if (r == QMessageBox::Yes) {
        // Saves without the busy window. Salva reports its own errors and returns nothing, so
        // FSaved is the only sign of success.
        Salva(false);
        // A save that stored nothing keeps the editor open rather than lose the changes.
        return FSaved;
    }
    return r == QMessageBox::No;
}

// QDialog's accept() and reject() both end here, and so do Escape and the window's close button,
// so this one check covers every usual way of closing. Returning without calling the base keeps
// the dialog open.
void TfrmFAUCA::done(int r) {
    if (!FormCloseQuery())
        return;
    QDialog::done(r);
}
