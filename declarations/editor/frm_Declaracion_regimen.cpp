// TfrmDeclaracion: the regime's field rules, the reference lists and the regime change.

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_Declaracion.h"
#include "frm_TipoDeclaracion.h"
#include "qbx_combocodigos.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>

#include <exception>

namespace {

// The match is exact and case-sensitive, and an empty regime is not a free-zone one. AplicaDefDec
// uses it for captions and currency controls, and then singles out TMZL on its own for the
// supplier's data.
bool esZonaLibreRegimen(const QString& regimen) {
    return regimen == QLatin1String("TMZL") || regimen == QLatin1String("TTZL");
}

// Both ranges include their ends: 12, 13, 14 and 22, 23, 24 qualify, while 15 and 21 do not.
bool esRectificacionRegimen(int tipo) {
    return (tipo >= 12 && tipo <= 14) || (tipo >= 22 && tipo <= 24);
}

// The form kind of the header's rules.
constexpr int kFormaDeclaracion = 1;

} // namespace

// The type chooser's height when the editor opens it to change the regime.
int TfrmDeclaracion::kAlturaTipoDeclaracion = 158;

// Turns the current FRegimenDec, FDefDec and FTipo into the state of the controls. It has to run
// before LlenaCombosReferencia, which skips disabled combos.
void TfrmDeclaracion::AplicaDefDec() {
    QBX_TRACE("TfrmDeclaracion", "AplicaDefDec");
    if (esZonaLibreRegimen(FRegimenDec)) {
        lblRTNAgencia->setText(QStringLiteral("RTN Exportador"));
        lblAduanaSalida->setText(QStringLiteral("Aduana de destino"));
        lblRTNExpImp->setText(QStringLiteral("RTN Importador"));
        cbDivisaItems->setEnabled(false);
        edTipoCambioExt->setEnabled(false);
    }
    lblCodRegAduanero->setText(FRegimenDec);
    const QString nombre = M.Ref.BuscaDescRegimenAduanero(FRegimenDec);
    lblDescRegAduanero->setText(nombre);
    lblDescRegAduanero->setToolTip(nombre);

    // Either level may be absent. Without header rules the whole table is skipped, and only the
    // regime texts, the free-zone settings and the rectification check apply.
    if (FDefDec && FDefDec->Caratula) {
        const TCaratulaDecDef& r = *FDefDec->Caratula;
        const bool tmzl = FRegimenDec == QLatin1String("TMZL");
        // One row per header field: its rule code, the control and caption it governs, and for
        // combos the paired edit box and description label, null for plain fields. codigo is a
        // reference into FDefDec, so the table must not outlive this call or a change of the
        // rules.
        struct Regla {
            const QString& codigo;
            QWidget* control;
            QLabel* caption;
            QWidget* gemelo;
            QLabel* desc;
            bool limpia;
        };
        // For TMZL the name and document rows pass false in the last column while the address row
        // still passes true; for TTZL all three pass true.
        const Regla reglas[] = {
            {r.nroPreimpreso, edRefExterno, lblRefExterno, nullptr, nullptr, true},
            {r.aduana, cbAduanaRegistro, lblAduanaRegistro, edAduanaRegistro, lblDescAduanaRegistro, true},
            {r.aduanaIngSal, cbAduanaSalida, lblAduanaSalida, edAduanaSalida, lblDescAduanaSalida, true},
            // A free-zone transfer keeps the supplier's name and document, which come from the client.
            {r.nomDestProv, edNombreProvDest, lblNombreProvDest, nullptr, nullptr, !tmzl},
            {r.docDestProv, edDocumento, lblDocumento, nullptr, nullptr, !tmzl},
            {r.domDestProv, edDirProvDest, lblDirProvDest, nullptr, nullptr, true},
            {r.manifiestoCourrier, edManEntregaRapida, lblManEntregaRapida, nullptr, nullptr, true},
            {r.claseBultos, cbClaseBultos, lblClaseBultos, edClaseBultos, lblDescClaseBultos, true},
            {r.paisOrigen, cbPaisOrigen, lblPaisOrigen, edPaisOrigen, lblDescPaisOrigen, true},
            {r.paisProcDestino, cbPaisDestino, lblPaisDestino, edPaisDestino, lblDescPaisDestino, true},
            {r.motivoSusp, cbMotivoSuspensiva, lblMotivoSuspensiva, edMotivoSuspensiva, lblDescMotivoSuspensiva, true},
            {r.entFinancieraMed, edEntidadMediacion, lblEntidadMediacion, nullptr, nullptr, true},
            {r.modalidad, cbModalidad, lblMdoEntrega, edModalidad, lblDescModalidadEspecial, true},
            {r.condicionEntrega, cbCondEntrega, lblCondEntrega, edCondEntrega, lblDescCondEntrega, true},
            {r.cotDivFactura, edCotDivisa, lblCotDivisa, nullptr, nullptr, true},
            {r.divisaFactura, cbDivisaFactura, lblDivisaFactura, edDivisaFactura, lblDescDivisaFactura, true},
            {r.divisaFlete, cbDivisaFlete, lblDivisaFlete, edDivisaFlete, lblDescDivisaFlete, true},
            {r.divisaSeguro, cbDivisaSeguro, lblDivisaSeguro, edDivisaSeguro, lblDescDivisaSeguro, true},
            {r.formaPagoFac, cbFormaPago, lblFormaPago, edFormaPago, lblDescFormaPago, true},
            {r.depAlmacenamiento, cbDepAlmacenamiento, lblDepAlmacenamiento, edDepAlmacenamiento,
             lblDescDepAlmacenamiento, true},
            {r.plazo, edPlazoDias, lblPlazoDias, nullptr, nullptr, true},
            {r.comentario, memoComentarios, lblComentarios, nullptr, nullptr, true},
            {r.aduanaTransitoDest, cbAduanaTransDestino, lblAduanaTransDestino, edAduanaTransDestino,
             lblDescAduanaTransDestino, true},
            {r.depositoTransitoDest, cbDepAduanaTransito, lblDepAduanaTransito, edDepAduanaTransito,
             lblDescDepAduanaTransito, true},
            {r.rutaTransito, cbRutaTransito, lblRutaTransito, edRutaTransito, lblDescRutaTransito, true},
        };
        // Null twins and descriptions are passed on as they are for the plain fields.
        for (const Regla& regla : reglas)
            TdmReferencias::VerificaControl(regla.control, regla.caption, regla.codigo, kFormaDeclaracion, regla.gemelo,
                                            regla.desc, regla.limpia);

        // The helper buttons copy the enabled state of their boxes, so this must stay after the
        // loop: edNombreProvDest is governed by the table, and reading it earlier would give its
        // old state.
        btnBuscaRtn->setEnabled(edRTNExpImp->isEnabled());
        btnBuscaRtn2->setEnabled(edRTNAgencia->isEnabled());
        btnPegarCorreo->setEnabled(edCorreoImpExp->isEnabled());
        btnBuscaProv->setEnabled(edNombreProvDest->isEnabled());

        const std::tuple<const QString&, QToolButton*, QLabel*> prorrateos[] = {
            {r.totalFlete, btnProrateaflete, lblTotalFlete},
            {r.totalSeguro, btnProrateaseguro, lblTotalSeguro},
            {r.totalOGastos, btnProrateaOGastos, lblTotalOtrosGastos}};
        // Code P takes away the spreading button and greys the caption of that total; any other
        // code changes nothing here.
        for (const auto& [codigo, boton, etiqueta] : prorrateos) {
            if (codigo == QLatin1String("P")) {
                boton->setVisible(false);
                etiqueta->setEnabled(false);
            }
        }
    }
    // This stands outside the rules block, so a rectification loses both buttons even when its
    // regime has no rules.
    if (esRectificacionRegimen(FTipo)) {
        btnDatosAdicionales->setEnabled(false);
        btnValidar->setEnabled(false);
    }
}

void TfrmDeclaracion::LlenaCombosReferencia() {
    QBX_TRACE("TfrmDeclaracion", "LlenaCombosReferencia");
    // Only an enabled combo that is still empty: a list once filled keeps its rows and choice.
    auto llena = [](TComboCodigos* combo, const TListaCodigos& lista) {
        if (combo->isEnabled() && combo->count() == 0)
            TdmReferencias::LlenaColumnCombo(lista, combo, false);
    };
    for (TComboCodigos* c : {cbAduanaRegistro, cbAduanaSalida, cbAduanaTransDestino})
        llena(c, M.Ref.ListaAduanas());
    for (TComboCodigos* c : {cbPaisOrigen, cbPaisDestino}) {
        // The extra XX row is added under the same test as the list, so calling the method again
        // cannot duplicate it.
        if (c->isEnabled() && c->count() == 0) {
            TdmReferencias::LlenaColumnCombo(M.Ref.ListaPaises(), c, false);
            c->AgregaFila(QStringLiteral("XX"), QStringLiteral("PAISES DIVERSOS"));
        }
    }
    llena(cbClaseBultos, M.Ref.ListaEmbalajes());
    for (TComboCodigos* c : {cbDivisaFactura, cbDivisaFlete, cbDivisaSeguro})
        llena(c, M.Ref.ListaDivisas());
    if (cbDivisaItems->isEnabled() && cbDivisaItems->count() == 0)
        TdmReferencias::LlenaListaDivisas2(cbDivisaItems, false);
    llena(cbFormaPago, M.Ref.ListaFormasPago());
    llena(cbMotivoSuspensiva, M.Ref.ListaMotivosSuspensiva());
    llena(cbCondEntrega, M.Ref.ListaCondEntrega());
    for (TComboCodigos* c : {cbMedioPago, cbMedioPago2})
        llena(c, M.Ref.ListaMedioPago());
    llena(cbRutaTransito, M.Ref.ListaRutasTransito());
    // Two lists share this combo, so the test is made once for both. Passing them through llena
    // one after the other would drop the second, because the first would already have left rows in
    // it.
    if (cbDepAduanaTransito->isEnabled() && cbDepAduanaTransito->count() == 0) {
        TdmReferencias::LlenaColumnCombo(M.Ref.ListaDepositosTransitos(), cbDepAduanaTransito, false);
        TdmReferencias::LlenaColumnCombo(M.Ref.ListaDepositos(), cbDepAduanaTransito, false);
    }
    LlenaModalidades();
}

// Fixed rows instead of a reference list, filled even when the combo is disabled. A combo that
// already has rows is left alone, together with its choice.
void TfrmDeclaracion::LlenaModalidades() {
    if (cbModalidad->count() > 0)
        return;
    // Adding rows and choosing the first would otherwise emit change signals, and connected
    // handlers would take them for an edit by the user.
    const QSignalBlocker bloqueo(cbModalidad);
    cbModalidad->clear();
    cbModalidad->AgregaFila(QStringLiteral("NO"), QStringLiteral("DECLARACION NORMAL"));
    cbModalidad->AgregaFila(QStringLiteral("AI"), QStringLiteral("DECLARACION ANTICIPADA DE IMPORTACION"));
    cbModalidad->AgregaFila(QStringLiteral("CT"), QStringLiteral("DECLARACION CANCELA TITULO TRANSPORTE"));
    cbModalidad->setCurrentIndex(0);
}

// Only collects and checks the new code; CambiaRegimen does the work. Refusing the question or the
// chooser leaves the editor untouched.
void TfrmDeclaracion::btnCambiarRegimenClick() {
    QBX_TRACE("TfrmDeclaracion", "btnCambiarRegimenClick");
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de cambiar régimen aduanero?"),
                       QStringLiteral("Confirmar cambio de régimen aduanero"), this))
        return;
    QString codigo;
    {
        // The chooser lives in its own block, so it is destroyed before any message or refill; its
        // code has to be copied out first.
        TfrmTipoDeclaracion tipo(0, M.Ref, this);
        tipo.resize(tipo.width(), kAlturaTipoDeclaracion);
        if (tipo.exec() != QDialog::Accepted)
            return;
        codigo = tipo.ObtieneCodigoSeleccionado();
    }
    if (codigo == QLatin1String("1100")) {
        qbx::MuestraError(QStringLiteral("No se puede cambiar a régimen de FAUCA"), qbx::kTituloError.toString(), this);
        return;
    }
    // Choosing the regime already in use stops here, which avoids emptying and refilling the
    // editor and marking it unsaved for nothing.
    if (codigo == FRegimenDec)
        return;
    CambiaRegimen(codigo);
}

void TfrmDeclaracion::CambiaRegimen(const QString& ACodigo) {
    // What the editor held before the change, to put back when the new regime cannot be applied:
    // the lists are emptied midway, and a failure there would otherwise leave a blank editor.
    const QString regimenAnterior = FRegimenDec;
    const QString tipoAnterior = FTipoImpExp;
    // A full copy of the rules, because FDefDec itself is overwritten below.
    const std::optional<TDefDatDec> reglasAnteriores = FDefDec;
    const bool savedAnterior = FSaved;
    std::optional<TDatDec> copia;
    try {
        // Taken before any member changes. If this call throws, copia stays empty, and the handler
        // knows there is nothing to put back.
        copia = ObtieneDatDec();
        FRegimenDec = ACodigo;
        FTipoImpExp = M.Ref.ObtieneImpExpDeclaracion(ACodigo);
        // The screen is read a second time, now with the new regime and type in place; copia keeps
        // the record read under the old ones. The new rules are then applied to this second record
        // only.
        TDatDec registro = ObtieneDatDec();
        FDefDec = M.Ref.GetDefDatDec(ACodigo, FTipoImpExp);
        M.G.AplicaRegimenTDatDec(ACodigo, &registro, &*FDefDec);
        RellenaEditor(std::move(registro));
        // Marked after the refill, so whatever filling the controls does to the flag, a changed
        // regime ends as unsaved.
        SetSaved(false);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
        if (!copia)
            return;
        // The three members go back before the refill, because RellenaEditor works from them and
        // not only from the record.
        FRegimenDec = regimenAnterior;
        FTipoImpExp = tipoAnterior;
        FDefDec = reglasAnteriores;
        // Putting the old record back can fail as well. That error is shown and goes no further,
        // since this runs under a click handler and an exception must not reach the event loop.
        try {
            RellenaEditor(std::move(*copia));
            SetSaved(savedAnterior);
        } catch (const std::exception& e2) {
            qbx::MuestraError(QString::fromUtf8(e2.what()), qbx::kTituloError.toString(), this);
        }
    }
}

// The order matters: clear first, then let the rules enable or disable the controls, then fill the
// combos that are enabled and empty, and load the record last so that its codes find their rows.
// The record must be read from the screen before this call, which wipes it.
void TfrmDeclaracion::RellenaEditor(TDatDec ADatDec) {
    LimpiaListasYCaratula(true);
    AplicaDefDec();
    LlenaCombosReferencia();
    LlenaForma(std::move(ADatDec));
}

// Marks only the policy as unsaved; the saved state of the declaration does not change.
void TfrmDeclaracion::edNombreRegimenChange(QObject*) {
    SetSavedPoliza(false);
}
