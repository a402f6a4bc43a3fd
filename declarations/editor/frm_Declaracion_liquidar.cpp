// TfrmDeclaracion: the liquidation commands of the validation menu, the liquidation itself, the
// assignment of an answer's item liquidations and the two prints of the liquidation tab.

#include "frm_Declaracion.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "dm_ReportesDec.h"
#include "frm_Errores.h"
#include "frm_EzInput.h"
#include "frm_LiquidacionDec.h"
#include "frm_NotificarCliente.h"
#include "qbx_combocodigos.h"
#include "qbx_ejecutorsolicitudes.h"
#include "qbx_error.h"
#include "qbx_liquidacionitems.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_trim.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

namespace {

const char* const kClaseLiquidar = "TfrmDeclaracion";

const QString kTituloArancel = QStringLiteral("Actualiar arancel local");
const QString kSufijoLiquidacion =
    QStringLiteral(" (*** IMPORTANTE:Estos valores pueden variar con respecto a los generados por DUXEL ***)");

// Takes the text of a qbx::Error from message(), already a QString; for other exceptions what() is
// read as UTF-8.
QString textoExcepcion(const std::exception& e) {
    if (const auto* q = dynamic_cast<const qbx::Error*>(&e))
        return q->message();
    return QString::fromUtf8(e.what());
}

} // namespace

// Call it once per form: Qt accepts repeated connections, so a second call would make each click
// run its slot twice.
void TfrmDeclaracion::ConectaLiquidacion() {
    connect(Localmente1, &QAction::triggered, this, &TfrmDeclaracion::Localmente1Click);
    connect(QORVA1, &QAction::triggered, this, &TfrmDeclaracion::QORVA1Click);
    connect(localmente2, &QAction::triggered, this, &TfrmDeclaracion::localmente2Click);
    connect(QORVA2, &QAction::triggered, this, &TfrmDeclaracion::QORVA2Click);
    connect(btnImpLiquidacion, &QToolButton::clicked, this, &TfrmDeclaracion::btnImpLiquidacionClick);
    connect(btnImprimirCanal, &QToolButton::clicked, this, &TfrmDeclaracion::btnImprimirCanalClick);
    connect(btnNotificar, &QToolButton::clicked, this, &TfrmDeclaracion::btnNotificarClick);
    connect(btnValidarDEI, &QToolButton::clicked, this, &TfrmDeclaracion::btnValidarDEIClick);
    connect(btnRegistrar, &QToolButton::clicked, this, &TfrmDeclaracion::btnRegistrarClick);
}

qbx::servicio::IEjecutorSolicitudes& TfrmDeclaracion::Ejecutor() const {
    return qbx::servicio::EjecutorO(M.Ejecutor);
}

// Refusing the question skips just the tariff update; the validation runs either way.
void TfrmDeclaracion::Localmente1Click() {
    QBX_TRACE(kClaseLiquidar, "Localmente1Click");
    if (qbx::Confirma(QStringLiteral("¿Desea actualizar el arancel local antes de validar?"), kTituloArancel, this))
        ActualizaArancelLocal(true);
    ValidaForma(true, 1);
}

void TfrmDeclaracion::QORVA1Click() {
    QBX_TRACE(kClaseLiquidar, "QORVA1Click");
    ValidaForma(true, 10);
}

// The two questions differ in effect: a no to the first ends the command, a no to the second goes
// on with the local tariff as it is.
void TfrmDeclaracion::localmente2Click() {
    QBX_TRACE(kClaseLiquidar, "localmente2Click");
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de generar liquidación?"), qbx::kTituloConfirmar.toString(),
                       this))
        return;
    if (qbx::Confirma(QStringLiteral("¿Desea actualizar el arancel local antes de liquidar?"), kTituloArancel, this))
        ActualizaArancelLocal(true);
    // Set before ValidaForma so that the flag is already up while that call runs.
    FLiquidacionLocal = true;
    ValidaForma(false, 2);
}

void TfrmDeclaracion::QORVA2Click() {
    QBX_TRACE(kClaseLiquidar, "QORVA2Click");
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de generar liquidación?"), qbx::kTituloConfirmar.toString(),
                       this))
        return;
    FLiquidacionLocal = true;
    ValidaForma(false, 20);
}

// Runs a liquidation from the form's data: settle the rate, build the request, save if asked,
// execute, show the answer. With ASave false it ends there and stores nothing. With ASave true the
// answer is stored under FAnioId and FNroId and then written to the payment fields, the item rows
// and the liquidation tab. Each early return leaves the later stages undone, but a declaration
// already saved stays saved.
void TfrmDeclaracion::GeneraLiquidacion(bool ASave, int AKind) {
    QBX_TRACE(kClaseLiquidar, "GeneraLiquidacion");
    try {
        // The rate the liquidation converts with is the program's setting; the header's rate is
        // its fallback, and the clerk is asked only when both are 0.
        if (M.G.CotDivisa == 0)
            M.G.CotDivisa = edCotDivisa->Value();
        // Cancelling the dialog leaves the rate at 0 and the run continues. A rate taken from the
        // header or typed here stays in the shared setting, so later runs use it without asking
        // while it is not 0.
        if (M.G.CotDivisa == 0) {
            TfrmEZInputDouble dialogo(this);
            dialogo.setWindowTitle(QStringLiteral("Digite cotización divisa"));
            dialogo.lblValueName->setText(QStringLiteral("Cotización divisa"));
            if (dialogo.exec() == QDialog::Accepted)
                M.G.CotDivisa = dialogo.Valor();
        }

        TDatDec dec = ObtieneDatDec();
        if (ASave) {
            SalvaDeclaracion();
            // Without a stored declaration the answer would have no key to be kept under.
            if (!FSaved || (FAnioId == 0 && FNroId == 0)) {
                qCWarning(lcQbx) << "GeneraLiquidacion: la declaración no se guardó; no se liquida";
                return;
            }
        }
        // The liquidation kinds go out under the validation kinds: 20 is sent as 10 and 2 as 1,
        // while other values, such as 1 or 10, pass unchanged.
        const int clase = AKind == 20 ? 10 : AKind == 2 ? 1 : AKind;
        // The declaration is moved into the request, so dec must not be read after this call.
        const qbx::servicio::TResultadoSolicitud r =
            Ejecutor().Ejecuta(this, TSolicitudWS::Declaracion(std::move(dec), 0, clase));

        // An answer with errors ends here, before any liquidation is shown or stored.
        if (r.ConErrores()) {
            TfrmErrores errores(this, nullptr);
            errores.CargaErrores(&r.Errores, QString(), QString());
            errores.exec();
            return;
        }
        if (!r.RespuestaDec || !r.RespuestaDec->DatDecResp)
            return; // the wait window has said why
        // A copy is needed because r is const and AsignaLiquidacionItems sorts the items it is
        // given in place.
        TDatDecResp resp = *r.RespuestaDec->DatDecResp;
        {
            TfrmLiquidacionDec dialogo(this, M, &resp, FAnioId, FNroId, QString());
            dialogo.lblDescFechaTrans->clear();
            dialogo.lblDescNroTrans->clear();
            dialogo.lblDescRefExterna->clear();
            dialogo.setWindowTitle(dialogo.windowTitle() + kSufijoLiquidacion);
            // The dialog's result is not looked at: however it is closed, the liquidation is
            // stored when ASave is true.
            dialogo.exec();
        }
        if (!ASave)
            return;
        // From here on the liquidation may already be stored when something throws, so a message
        // does not mean that nothing was kept.
        try {
            if (!M.Dec.GuardaLiquidacion(FAnioId, FNroId, &resp, QStringLiteral("0"), true, false, true))
                return; // the store has shown why
            if (TActualizadorListas* listas = M.G.ActualizadorListas())
                listas->UpdateEstatusItemDec(FAnioId, FNroId, 0);
            // The stored liquidation leaves the first payment to be chosen again.
            const bool mismoMedio = cbMedioPago->currentIndex() == 0;
            cbMedioPago->setCurrentIndex(0);
            if (mismoMedio)
                cbDivisaFacturaChange(cbMedioPago);
            edImporte->clear();
            cbTipoObligacion->setCurrentIndex(0);
            // An answer without a liquidation shows both totals as 0.
            const double pagar = resp.Liquidacion ? resp.Liquidacion->totalAPagarLiq : 0;
            const double garantizar = resp.Liquidacion ? resp.Liquidacion->totalAGarantizarLiq : 0;
            edTotalPagar->setText(M.G.FormateaDouble(2, 0, pagar));
            edTotalGarantizar->setText(M.G.FormateaDouble(2, 0, garantizar));
            // Without global taxes in the answer the list keeps the rows it had.
            if (resp.Liquidacion && !resp.Liquidacion->Tributos.isEmpty())
                LlenaTributosGlobales(resp.Liquidacion->Tributos);
            if (!resp.Items.isEmpty()) {
                // The assignment comes first because it sorts resp.Items by number, and the
                // liquidation list is then filled in that order.
                AsignaLiquidacionItems(resp.Items);
                LlenaItemsLiquidacion(resp.Items);
            }
            SetSaved(true);
            SetTabVisible(tabLiquidacion, true);
            PagerDeclaracion->setCurrentWidget(tabLiquidacion);
        } catch (const std::exception& e) {
            qbx::MuestraError(textoExcepcion(e), qbx::kTituloError.toString(), this);
        }
    } catch (const std::exception& e) {
        qbx::MuestraError(textoExcepcion(e), qbx::kTituloError.toString(), this);
    }
}

// Copies the answer's item liquidations into the rows of the item list. AItems is reordered for
// the caller too.
void TfrmDeclaracion::AsignaLiquidacionItems(QList<TItemDec>& AItems) {
    QBX_TRACE(kClaseLiquidar, "AsignaLiquidacionItems");
    qbx::declaraciones::OrdenaItemsPorNumero(AItems);
    // filas runs parallel to AItems: position i holds the row for item i, or a negative number if
    // there is none. Sorting AItems after this line would pair liquidations with the wrong rows.
    const QList<int> filas = qbx::declaraciones::FilasDeLiquidacion(FModeloItems->Registros(), AItems);
    for (int i = 0; i < AItems.size(); ++i) {
        const int fila = filas.at(i);
        if (fila < 0)
            continue; // a row the answer does not name keeps its liquidation
        const std::optional<TLiqItemDec>& liq = AItems.at(i).Liquidacion;
        // A matched item that comes without a liquidation clears the one its row had; otherwise
        // the row receives a clone.
        FModeloItems->AsignaLiquidacion(fila, liq ? std::optional(M.G.ClonaTLiqItemDec(*liq)) : std::nullopt);
    }
}

void TfrmDeclaracion::btnImpLiquidacionClick() {
    QBX_TRACE(kClaseLiquidar, "btnImpLiquidacionClick");
    try {
        TdmReportesDec reportes(this, M.Dat, M.Dec, M.Ref, M.G);
        reportes.ShowReporteLiquidacion(FAnioId, FNroId, QStringLiteral("0"));
    } catch (const std::exception& e) {
        qbx::MuestraError(textoExcepcion(e), qbx::kTituloError.toString(), this);
    }
}

void TfrmDeclaracion::btnImprimirCanalClick() {
    QBX_TRACE(kClaseLiquidar, "btnImprimirCanalClick");
    try {
        TdmReportesDec reportes(this, M.Dat, M.Dec, M.Ref, M.G);
        reportes.ShowReporteCanal(FAnioId, FNroId);
    } catch (const std::exception& e) {
        qbx::MuestraError(textoExcepcion(e), qbx::kTituloError.toString(), this);
    }
}

void TfrmDeclaracion::btnNotificarClick() {
    NotificaCliente();
}

void TfrmDeclaracion::NotificaCliente() {
    QBX_TRACE(kClaseLiquidar, "NotificaCliente");
    // Both values are read from the edits at this moment, so unsaved typing is what the dialog
    // receives.
    TfrmNotificarCliente aviso(this, M, qbx::trimBlanks(edRTNExpImp->text()), qbx::trimBlanks(edIdRegistro->text()));
    aviso.exec();
}
