// TfrmDeclaracion: saving and local validation.

#include "frm_Declaracion.h"

#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "frm_Errores.h"
#include "frm_Historico.h"
#include "qbx_guardadeclaracion.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>

namespace {

const char* const kClaseSalvar = "TfrmDeclaracion";

// What the save reads of the editor: the record built from the screen and the documents' tabs.
class FuenteForma : public qbx::declaraciones::IFuenteGuardado {
public:
    // Keeps references and owns nothing, so the form and the tabs must outlive it.
    // SalvaDeclaracion creates it on the stack for a single save.
    FuenteForma(TfrmDeclaracion& forma, qbx::declaraciones::IPestanasDocumentosDec& pestanas)
        : FForma(forma), FPestanas(pestanas) {}
    TDatDec ObtieneDatDec() override { return FForma.ObtieneDatDec(); }
    bool PolizaVisible() override { return FPestanas.PolizaVisible(); }
    std::optional<TPoliza> ObtienePoliza() override { return FPestanas.ObtienePoliza(); }
    bool DatosExtraVisibles() override { return FPestanas.DatosExtraVisibles(); }
    QString ObtieneDatosExtra() override { return FPestanas.ObtieneDatosExtra(); }

private:
    TfrmDeclaracion& FForma;
    qbx::declaraciones::IPestanasDocumentosDec& FPestanas;
};

void habilitaSalvar(QToolButton* boton, const QString& hint) {
    boton->setEnabled(true);
    boton->setToolTip(hint);
}

} // namespace

void TfrmDeclaracion::btnSalvarClick() {
    SalvaDeclaracion();
}

// The save works on a copy of the editor's state, which is written back afterwards whether or not
// it was completed. A new field that the save may change must therefore be added in both
// directions. The result tells whether the save was completed.
bool TfrmDeclaracion::SalvaDeclaracion() {
    QBX_TRACE(kClaseSalvar, "btnSalvarClick");
    using namespace qbx::declaraciones;
    TEstadoGuardado e;
    e.Tipo = FTipo;
    e.AnioId = FAnioId;
    e.NroId = FNroId;
    e.IdSolicitud = FIdSolicitud;
    e.IdRegistro = FIdRegistro;
    e.Saved = FSaved;
    e.SavedPoliza = FSavedPoliza;
    e.SavedDatosExtra = FSavedDatosExtra;
    e.AutoSave = FAutoSave;
    e.GuardarParaRect = FGuardarParaRect;
    e.Guardada = FGuardada;
    e.DecModificada = FDecModificada;
    e.FModifica = FFModifica;
    e.SaveOptions = FSaveOptions;
    e.OldDatDec = FOldDatDec;
    e.ItemDec = FItemDec;
    // The guide, the invoice, the importer's number, the customs office and the correction reason
    // are input only: they are not read back after the save.
    e.NroGuia = FNroGuia;
    e.NroFactura = FNroFactura;
    e.RTNExpImp = edRTNExpImp->text();
    e.AduanaRegistro = CodigoCombo(cbAduanaRegistro);
    e.MotivoCorr = memMotivoCorr->toPlainText();

    // FPestanas is dereferenced without a check, so the tabs must be set before the first save.
    FuenteForma fuente(*this, *FPestanas);
    TGuardaDeclaracion guarda(M.Dec, M.G.ActualizadorListas(), fuente);
    TCambiosGuardado c;
    // FDatDec is passed directly rather than inside e, so what the save does to it stays without a
    // copy back.
    const bool completo = guarda.Guarda(e, FDatDec, c);

    FTipo = e.Tipo;
    FAnioId = e.AnioId;
    FNroId = e.NroId;
    FIdRegistro = e.IdRegistro;
    FAutoSave = e.AutoSave;
    FGuardada = e.Guardada;
    FDecModificada = e.DecModificada;
    FFModifica = e.FModifica;
    FSaveOptions = e.SaveOptions;
    FOldDatDec = e.OldDatDec;
    FItemDec = e.ItemDec;
    // The saved flags return through their setters, unlike the members above, which are assigned
    // directly.
    SetSaved(e.Saved);
    SetSavedPoliza(e.SavedPoliza);
    SetSavedDatosExtra(e.SavedDatosExtra);
    // Comes last because it may close the dialog, and by then the members must already hold the
    // new state.
    AplicaCambiosGuardado(c);
    return completo;
}

// Applies to the screen what the save asked for. The flags are independent, and several may be set
// in the same call.
void TfrmDeclaracion::AplicaCambiosGuardado(const qbx::declaraciones::TCambiosGuardado& c) {
    if (c.HabilitaHistorico)
        habilitaSalvar(btnHistorico, QStringLiteral("Histórico de la declaración"));
    if (c.QuitaRegistro) {
        for (QLineEdit* caja : {edIdRegistro, edFechaRegistro, edAforador, edIdLiquidacion})
            caja->clear();
        shpCanal->hide();
        lblDescCanal->hide();
    }
    if (c.HabilitaValidacionImpresion) {
        habilitaSalvar(btnValidarDEI, QStringLiteral("Validar en DUXEL"));
        habilitaSalvar(btnImprimir, QStringLiteral("Imprimir declaración/Boletín de pago"));
    }
    if (c.HabilitaValidacionDEI)
        habilitaSalvar(btnValidarDEI, QStringLiteral("Validar en DUXEL"));
    // done ends the dialog as accepted, so it stays after the other changes.
    if (c.Cierra)
        done(QDialog::Accepted);
}

// True means only that errors were found and shown. False covers a clean result, an unknown type
// and a failed check, so it must not be read as success. Types 1, 3 and 10 check the fields; 2 and
// 20 go straight to the liquidation.
bool TfrmDeclaracion::ValidaForma(bool AMuestraCursor, int ATipo) {
    QBX_TRACE(kClaseSalvar, "ValidaForma");
    const bool conReglas = ATipo == 1 || ATipo == 3 || ATipo == 10;
    if (!conReglas && ATipo != 2 && ATipo != 20)
        return false;
    QStringList errores;
    if (conReglas) {
        // Override cursors are stacked, so each one set needs exactly one restore. The catch
        // restores it before showing its message, and the normal path does so after the try.
        if (AMuestraCursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            const TDatDec dec = ObtieneDatDec();
            // A regime without rules makes no field mandatory.
            errores = M.Dec.ValidaTDatDec(FDefDec ? *FDefDec : TDefDatDec(), dec);
        } catch (const std::exception& ex) {
            if (AMuestraCursor)
                QApplication::restoreOverrideCursor();
            qbx::MuestraError(QString::fromUtf8(ex.what()), qbx::kTituloError.toString(), this);
            return false;
        }
        if (AMuestraCursor)
            QApplication::restoreOverrideCursor();
    }
    if (errores.isEmpty()) {
        // Types 1 and 10 pass false to GeneraLiquidacion, 2 and 20 pass true. Type 3 matches
        // neither branch and ends after the check.
        if (ATipo == 1 || ATipo == 10)
            GeneraLiquidacion(false, ATipo);
        else if (ATipo == 2 || ATipo == 20)
            GeneraLiquidacion(true, ATipo);
        return false;
    }
    TfrmErrores lista(this, nullptr);
    lista.CargaErrores(errores, QString(), QString());
    lista.exec();
    return true;
}

// Both submenus are available only while the request id is exactly the text 0. Disabling
// menuAction greys the submenu's entry in its parent menu.
void TfrmDeclaracion::popmenuValidarPopup() {
    const bool actual = FIdSolicitud == QLatin1String("0");
    mnuValidarLiquidar->menuAction()->setEnabled(actual);
    mnuGenerarLiquidacion->menuAction()->setEnabled(actual);
}

// Type 3 checks the fields without generating a liquidation; the result is not needed, as
// ValidaForma shows the errors itself.
void TfrmDeclaracion::itmValidarCaratulaClick() {
    ValidaForma(true, 3);
}

// Looks up the history by the year and number held now, which SalvaDeclaracion may have just
// replaced.
void TfrmDeclaracion::btnHistoricoClick() {
    TfrmHistorico historico(this, M.Dat, FAnioId, FNroId, qbx::historico::kTipoDeclaracion);
    historico.exec();
}
