// TfrmDeclaracion: the submissions to the customs system: the validation of the declaration or of
// its rectification, and the registration of a rectification request.

#include "frm_Declaracion.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "frm_ConfirmarDec.h"
#include "frm_Errores.h"
#include "frm_LiquidacionDec.h"
#include "qbx_combocodigos.h"
#include "qbx_datetime.h"
#include "qbx_ejecutorsolicitudes.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

namespace {

// Class name passed to QBX_TRACE by the two button handlers.
const char* const kClaseEnvio = "TfrmDeclaracion";

// The two spellings of the validation action are the stored history's own.
const QString kAccionValidacionRect = QStringLiteral("VALIDACIÓN DE DECLARACION");
const QString kAccionValidacion = QStringLiteral("VALIDACION DE DECLARACION");
const QString kAccionRegistroRect = QStringLiteral("REGISTRO RECTIFICACIÓN");

// The rectification modes are two runs of three, 12 to 14 and 22 to 24, where the second run is
// the first plus ten. So 13 and 23 qualify, while 3, 15 and 21 do not.
bool esRectificacionEnvio(int tipo) {
    return (tipo >= 12 && tipo <= 14) || (tipo >= 22 && tipo <= 24);
}

// What a mode sends: the operation's indicator (validation, registration) and the version the
// answer is stored under; none for a mode that sends no operation of its own.
struct OperacionModo {
    QString validar;
    QString registrar;
    QString version;
};

// Both handlers take their operation from this one table. A mode without a case yields nullopt:
// btnValidarDEIClick then sends the declaration without setting an operation, and
// btnRegistrarClick stops before sending.
std::optional<OperacionModo> operacionDe(int tipo) {
    switch (tipo) {
    case 1:
    case 2:
        // The empty registrar is what makes btnRegistrarClick turn back in modes 1 and 2.
        return OperacionModo{QStringLiteral("V"), QString(), QStringLiteral("0")};
    case 12:
    case 22:
        return OperacionModo{QStringLiteral("MV"), QStringLiteral("M"), QStringLiteral("-2")};
    case 13:
    case 23:
        return OperacionModo{QStringLiteral("DV"), QStringLiteral("D"), QStringLiteral("-2")};
    case 14:
    case 24:
        return OperacionModo{QStringLiteral("SV"), QStringLiteral("S"), QStringLiteral("-2")};
    default:
        return std::nullopt;
    }
}

// Joins the messages one per line, as the detail text of a history row.
QString lineasError(const qbx::servicio::TResultadoSolicitud& r) {
    return r.MensajesError.join(QLatin1Char('\n'));
}

TDateTime ahoraEnvio() {
    return qbx::fromQDateTime(QDateTime::currentDateTime());
}

// Qt shows the tooltip of a disabled button too, so the text is cleared along with the enabled
// state.
void quitaHint(QToolButton* boton) {
    boton->setEnabled(false);
    boton->setToolTip(QString());
}

} // namespace

// Either unsaved flag triggers a save, but only FSaved and the key decide the result. The key
// counts as missing when year and number are both 0. Both handlers call this first, because
// history rows and answers are filed under that key.
bool TfrmDeclaracion::GuardadaAntesDeEnviar() {
    if (!FSaved || !FSavedPoliza)
        SalvaDeclaracion();
    // A declaration that is not stored has no key for the customs answer to be kept under.
    if (!FSaved || (FAnioId == 0 && FNroId == 0)) {
        qCWarning(lcQbx) << "La declaración no se guardó; no se envía";
        return false;
    }
    return true;
}

void TfrmDeclaracion::btnValidarDEIClick() {
    QBX_TRACE(kClaseEnvio, "btnValidarDEIClick");
    if (!GuardadaAntesDeEnviar())
        return;
    // Changed only once the save check has passed, so a refused submission leaves the flag as it
    // was.
    FLiquidacionLocal = false;

    TDatDec dec = ObtieneDatDec();
    // The customs system computes the liquidation and the payments afresh.
    dec.Liquidacion.reset();
    // The items carry their own liquidation, so clearing the one on the declaration is not enough.
    for (TItemDec& item : dec.Items)
        item.Liquidacion.reset();
    dec.PagoDec.clear();

    const std::optional<OperacionModo> op = operacionDe(FTipo);
    const bool rectificacion = esRectificacionEnvio(FTipo);
    const QString version = op ? op->version : QString();
    // True for the plain modes 1 and 2 only; it is handed on to GuardaLiquidacion.
    const bool pagoTotal = FTipo == 1 || FTipo == 2;
    if (op) {
        TOperacionDec operacion;
        operacion.Setindicador(op->validar);
        // A rectification has to name the registered declaration it changes, which a plain
        // validation does not.
        if (rectificacion)
            operacion.Setdeclaracion(FIdRegistro);
        dec.SetOperacion(operacion);
    }
    // Done before the dialog opens, so the user confirms the same data that is sent.
    M.G.AplicaCondEntrega(dec);

    {
        // The block destroys the dialog before the request starts. Cancelling sends nothing and
        // files no history row, but the save made at the start remains.
        TfrmConfirmarDec confirma(this, M, dec);
        if (!edIdRegistro->text().isEmpty())
            confirma.lblNroPreimpreso->setText(confirma.lblNroPreimpreso->text() + QLatin1Char('(') +
                                               edIdRegistro->text() + QLatin1Char(')'));
        if (confirma.exec() != QDialog::Accepted)
            return;
    }
    // Dereferencing Operacion relies on every mode accepted by esRectificacionEnvio having a case
    // in operacionDe. A mode added to the first needs one in the second.
    if (rectificacion) {
        M.Dec.ActualizaModificacion(FAnioId, FNroId, QStringLiteral("0"));
        dec.Operacion->idResponsable = FIdDeclarante;
    }
    const qbx::servicio::TResultadoSolicitud r =
        Ejecutor().Ejecuta(this, TSolicitudWS::Declaracion(dec, FAnioId, FNroId));

    // Errors are tested before the answer is looked at, so a response that carries errors never
    // reaches GuardaLiquidacion.
    if (r.ConErrores()) {
        // Errors are filed under this spelling in both modes, while a plain declaration files
        // success and cancellation under kAccionValidacion. A search of the history by action text
        // needs both.
        M.Dec.AgregaHistorico(FAnioId, FNroId, kAccionValidacionRect,
                              rectificacion ? QStringLiteral("Rectificación presenta errores.")
                                            : QStringLiteral("Declaración presenta errores."),
                              lineasError(r), r.FechaHoraTrn, r.NroTransaccion);
        TfrmErrores errores(this, &dec);
        errores.CargaErrores(&r.Errores, r.FechaHoraTrn, r.NroTransaccion);
        errores.exec();
        return;
    }
    if (!r.RespuestaDec || !r.RespuestaDec->DatDecResp) {
        // Cancellation leaves a history row without date or transaction number. The message box is
        // kept for the case where the result reports neither a cancellation nor an error.
        if (r.Cancelado)
            M.Dec.AgregaHistorico(FAnioId, FNroId, kAccionValidacion, QStringLiteral("Proceso Cancelado."), QString(),
                                  QString(), QString());
        else if (!r.Error)
            qbx::MuestraError(QStringLiteral("No se obtuvo respuesta de servidor DUXEL"), qbx::kTituloError.toString(),
                              this);
        return;
    }
    // A reference into r, whose address is passed on below, so r has to live until the handler
    // ends.
    const TDatDecResp& resp = *r.RespuestaDec->DatDecResp;
    if (rectificacion)
        M.Dec.AgregaHistorico(FAnioId, FNroId, kAccionValidacionRect,
                              QStringLiteral("Rectificación validada con éxito."), QString(), r.FechaHoraTrn,
                              r.NroTransaccion);
    else
        M.Dec.AgregaHistorico(FAnioId, FNroId, kAccionValidacion, QStringLiteral("Declaración validada con éxito."),
                              QString(), r.FechaHoraTrn, r.NroTransaccion);

    // The success row is already in the history when this runs, and it stays there if storing
    // fails. The version is "0" for modes 1 and 2 and "-2" for rectifications, which keeps a
    // rectification's answer apart from the current one.
    if (!M.Dec.GuardaLiquidacion(FAnioId, FNroId, &resp, version, pagoTotal, true, false))
        return; // the store has shown why
    if (edCotDivisa->isEnabled())
        edCotDivisa->setValue(M.G.CotDivisa); // the store has just made it the answer's rate
    {
        TfrmLiquidacionDec dialogo(this, M, &resp, FAnioId, FNroId, QString());
        dialogo.lblDescFechaTrans->setText(r.FechaHoraTrn);
        dialogo.lblDescNroTrans->setText(r.NroTransaccion);
        dialogo.lblDescRefExterna->setText(resp.nroPreimpreso);
        dialogo.exec();
    }
    // LlenaPestanaValidacion dereferences Liquidacion without testing it, so this check is its
    // precondition.
    if (resp.Liquidacion) {
        SetTabVisible(tabLiquidacion, true);
        LlenaPestanaValidacion(resp, version);
    } else {
        SetTabVisible(tabLiquidacion, false);
    }
    // Registration is offered only here, after the validation was answered without errors and
    // stored; the earlier returns leave the button untouched.
    if (rectificacion) {
        btnRegistrar->setVisible(true);
        btnRegistrar->setEnabled(true);
    }
}

void TfrmDeclaracion::LlenaPestanaValidacion(const TDatDecResp& AResp, const QString& AIdSolicitud) {
    const TLiqDec& liq = *AResp.Liquidacion;
    // Modes 14 and 24 leave the payment fields alone. Modes 13 and 23 get a payment means and an
    // obligation type, but their amount is not touched.
    const bool conPago = FTipo == 1 || FTipo == 2 || FTipo == 12 || FTipo == 13 || FTipo == 22 || FTipo == 23;
    const bool conImporte = FTipo == 1 || FTipo == 2 || FTipo == 12 || FTipo == 22;
    if (conPago) {
        // Fills the means only while the combo has no selection or stands on its first row, so a
        // choice already made by the user is kept.
        auto medio = [this](const QString& codigo) {
            if (cbMedioPago->currentIndex() <= 0)
                SeleccionaCodigo(cbMedioPago, codigo); // its change handler runs with the new row
        };
        // An amount to pay takes precedence over one to guarantee. With 1500 to pay and 300 to
        // guarantee the result is PB, 1500 and row 1; with 0 and 300 it is GB, 300 and row 2; with
        // both 0 it is PB, 0 and row 1.
        if (liq.totalAPagarLiq > 0) {
            medio(QStringLiteral("PB"));
            if (conImporte)
                edImporte->setValue(liq.totalAPagarLiq);
            cbTipoObligacion->setCurrentIndex(1);
        } else if (liq.totalAGarantizarLiq > 0) {
            medio(QStringLiteral("GB"));
            if (conImporte)
                edImporte->setValue(liq.totalAGarantizarLiq);
            cbTipoObligacion->setCurrentIndex(2);
        } else {
            medio(QStringLiteral("PB"));
            if (conImporte)
                edImporte->setValue(0);
            cbTipoObligacion->setCurrentIndex(1);
        }
    }
    edTotalPagar->setText(M.G.FormateaDouble4(liq.totalAPagarLiq));
    edTotalGarantizar->setText(M.G.FormateaDouble4(liq.totalAGarantizarLiq));
    LlenaTributosGlobales(liq.Tributos);
    if (!AResp.Items.isEmpty()) {
        // The liquidation is assigned on a copy of the list, since the caller's answer is const.
        QList<TItemDec> items = AResp.Items;
        AsignaLiquidacionItems(items);
        LlenaItemsLiquidacion(items);
    }
    LlenaMensajesLiquidacion(AResp.Mensajes);
    btnImprimir->setEnabled(true);
    PagerDeclaracion->setCurrentWidget(tabLiquidacion);
    cbMedioPago->setFocus();

    // The answer is kept at once; an automatic save files neither a snapshot nor a history row.
    FAutoSave = true;
    if (!FSaved || !FSavedPoliza)
        SalvaDeclaracion();
    // Must be reset here, or the user's next save would still count as automatic.
    FAutoSave = false;
    // Only modes 1 and 2 use version "0", so validating a rectification does not change the status
    // of the declaration. The open lists are updated separately, if there are any.
    if (AIdSolicitud == QLatin1String("0")) {
        M.Dec.ActualizaEstatus(FAnioId, FNroId, 4, QStringLiteral("0"));
        if (TActualizadorListas* listas = M.G.ActualizadorListas())
            listas->UpdateEstatusItemDec(FAnioId, FNroId, 4);
    }
    FDecModificada = false;
    FFModifica = ahoraEnvio();
    FGuardada = true;
}

// Presents the rectification as stored, not as shown on the form, which is why the form is saved
// first. Only the comment and the registered number are taken from the form.
void TfrmDeclaracion::btnRegistrarClick() {
    QBX_TRACE(kClaseEnvio, "btnRegistrarClick");
    if (!GuardadaAntesDeEnviar())
        return;
    std::optional<TDatDec> copia = M.Dec.LeeDeclaracion(FAnioId, FNroId, true, FIdSolicitud, false);
    // Without the stored request there is nothing to confirm or to present.
    if (!copia) {
        qCWarning(lcQbx) << "btnRegistrarClick: no se leyó la solicitud" << FIdSolicitud;
        return;
    }
    {
        TfrmConfirmarDec confirma(this, M, *copia);
        confirma.SetUpRectificacion(edIdRegistro->text());
        if (confirma.exec() != QDialog::Accepted)
            return;
    }
    // The version in force is read before sending because AplicaRectificacion needs it afterwards.
    // If it cannot be read, nothing is sent.
    const std::optional<TDatDec> actual = M.Dec.LeeDeclaracion(FAnioId, FNroId, true, QStringLiteral("0"), false);
    if (!actual) {
        qCWarning(lcQbx) << "btnRegistrarClick: no se leyó la versión actual";
        return;
    }
    const std::optional<OperacionModo> op = operacionDe(FTipo);
    if (!op || op->registrar.isEmpty())
        return; // the command exists only in the rectification modes
    M.G.AplicaCondEntrega(*copia);
    TOperacionDec operacion;
    operacion.Setindicador(op->registrar);
    M.Dec.ActualizaModificacion(FAnioId, FNroId, QStringLiteral("0"));
    operacion.Setdeclaracion(FIdRegistro);
    operacion.Setcomentario(memMotivoCorr->toPlainText());
    operacion.idResponsable = M.G.UserId;
    copia->SetOperacion(operacion);

    const qbx::servicio::TResultadoSolicitud r =
        Ejecutor().Ejecuta(this, TSolicitudWS::Declaracion(*copia, FAnioId, FNroId));

    if (r.ConErrores()) {
        M.Dec.AgregaHistorico(FAnioId, FNroId, kAccionRegistroRect, QStringLiteral("Rectificación presenta errores."),
                              lineasError(r), r.FechaHoraTrn, r.NroTransaccion);
        TfrmErrores errores(this, nullptr);
        errores.CargaErrores(&r.Errores, r.FechaHoraTrn, r.NroTransaccion);
        errores.exec();
        return;
    }
    if (!r.RespuestaDec || !r.RespuestaDec->DatDecResp)
        return; // the wait window has said why
    const TDatDecResp& resp = *r.RespuestaDec->DatDecResp;
    const QString& texto = r.RespuestaDec->texto;
    if (FTipo == 12 || FTipo == 22) {
        // Before payment the customs system applies the rectification at once.
        M.Dec.AgregaHistorico(FAnioId, FNroId, kAccionRegistroRect,
                              QStringLiteral("Declaración rectificada con éxito."), QString(), r.FechaHoraTrn,
                              r.NroTransaccion);
        // A separate copy goes to the store, so copia remains available as sent for the list
        // update and the dialog below.
        TDatDec nueva = *copia;
        // Mode 22 is applied as 12 too; the ten that separates the two runs is dropped here.
        if (M.Dec.AplicaRectificacion(FAnioId, FNroId, nueva, *actual, 12, r.FechaHoraTrn, r.NroTransaccion, texto,
                                      &resp, QStringLiteral("S"), QStringLiteral("0"))) {
            // This sets FTipo to 3, so no test of the mode may follow it.
            CierraRectificacion();
            if (FItemDec) {
                M.Dec.GuardaRegistro(FItemDec->AnioId, FItemDec->NroId, &resp, FIdSolicitud);
                if (TActualizadorListas* listas = M.G.ActualizadorListas()) {
                    listas->ModificaItemDec(*FItemDec, listas->DeclaracionSeleccionada(), *copia);
                    listas->CargaVistaRapidaDec(FItemDec, true);
                }
            }
        }
    } else {
        // After payment or release the request waits for the authority; the request row was
        // stored under its kind (12-14), so it is found under that kind.
        const int clase = FTipo >= 22 ? FTipo - 10 : FTipo;
        // Only 13, 14, 23 and 24 reach this branch, and clase brings 23 to 13 and 24 to 14. It has
        // to be worked out before CierraRectificacion overwrites FTipo.
        if (M.Dec.GuardaSolicitudRectificacion(FAnioId, FNroId, clase, resp.idDeclaracionRegistrada, r.NroTransaccion,
                                               r.FechaHoraTrn, texto))
            CierraRectificacion();
    }
    const QString rtn = copia->Caratula ? copia->Caratula->rucImpoExpo : QString();
    // Shown even when the local store reported failure, because the customs system has already
    // answered.
    TfrmLiquidacionDec dialogo(this, M, &resp, FAnioId, FNroId, rtn);
    dialogo.lblDescFechaTrans->setText(r.FechaHoraTrn);
    dialogo.lblDescNroTrans->setText(r.NroTransaccion);
    dialogo.lblDescRefExterna->setText(resp.nroPreimpreso);
    dialogo.exec();
}

// Ends the rectification by turning the form into a read-only view. Both saved flags are set so
// that nothing counts as pending.
void TfrmDeclaracion::CierraRectificacion() {
    btnRegistrar->setEnabled(false);
    quitaHint(btnValidarDEI);
    quitaHint(btnValidar);
    SetFormaConsulta();
    quitaHint(btnSalvar);
    SetSaved(true);
    SetSavedPoliza(true);
    FGuardada = false;
    btnImprimir->setEnabled(false);
    // Mode 3 is outside both rectification runs and has no case in operacionDe, so a later
    // registration attempt would find no operation to send.
    FTipo = 3;
}
