// TfrmDeclaracion: the record loaded into the form and built back from it. The steps run in a
// fixed order because the change handlers they fire decide the descriptions, the deposits list
// and how the saved flags end.

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_Declaracion.h"
#include "qbx_combocodigos.h"
#include "qbx_logger.h"
#include "qbx_trim.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

using qbx::trimBlanks;

namespace {

// The two ranges are closed, so the types that pass are 12, 13, 14, 22, 23 and 24; 15 or 21 does
// not. LlenaForma asks it twice: to show btnRegistrar and to hide the tabs.
bool esRectificacionForma(int tipo) {
    return (tipo >= 12 && tipo <= 14) || (tipo >= 22 && tipo <= 24);
}

// A box whose LeeValor reports false counts as 0, so in the record an unread amount and a typed
// zero look the same.
double leeValor(const TFloatEdit* edit) {
    double v = 0;
    return edit->LeeValor(v) ? v : 0.0;
}

int leeEntero(const TIntEdit* edit) {
    int v = 0;
    return edit->LeeValor(v) ? v : 0;
}

// The totals are kept as whole ten-thousandths: 12345 becomes 1.2345. The cast comes before the
// division, otherwise the integer division would drop the decimals.
double deDiezmilesimas(qint64 total) {
    return static_cast<double>(total) / 10000.0;
}

} // namespace

// Counterpart of SeleccionaCodigo: both go through TdmReferencias with the same last argument, so
// a change to one needs the matching change in the other.
QString TfrmDeclaracion::CodigoCombo(const TComboCodigos* ACombo) const {
    return TdmReferencias::ObtieneTexto(ACombo, false);
}

// Selects the code and then runs the change handling by hand. A combo stays silent when its index
// does not change, so relying on its signal would leave the description stale when the same code
// is loaded again.
void TfrmDeclaracion::SeleccionaCodigo(TComboCodigos* ACombo, const QString& ACodigo) {
    {
        // The blocker lives only in this inner block: the selection emits nothing, and signals are
        // restored before the handler is called, so the handling runs once rather than twice.
        const QSignalBlocker bloqueo(ACombo);
        ACombo->setCurrentIndex(TdmReferencias::ObtieneIndice(ACombo, ACodigo, false));
    }
    cbDivisaFacturaChange(ACombo);
}

// ---- record to form ----

void TfrmDeclaracion::LlenaForma(TDatDec ADatDec) {
    QBX_TRACE("TfrmDeclaracion", "LlenaForma");
    FSavedPoliza = true;
    FDecTransito = ADatDec.decTransito;
    FFechaAlta = ADatDec.FechaAlta;
    FDatosExtra = ADatDec.DatosExtra;
    FNroGuia = ADatDec.NroGuia;
    FNroFactura = ADatDec.NroFactura;
    btnValidarDEI->setEnabled(true);
    edIdRegistro->setText(trimBlanks(ADatDec.IdRegistro));
    edNroProyecto->setValue(ADatDec.NroProyecto);
    edCorreoImpExp->setText(ADatDec.CorreoImpExp);

    // Liquidacion is optional; without it the tab is hidden, and ObtieneDatDec then leaves the
    // payments out of the record it builds.
    if (ADatDec.Liquidacion) {
        const TLiqDec& liq = *ADatDec.Liquidacion;
        SetTabVisible(tabLiquidacion, true);
        edTotalPagar->setText(M.G.FormateaDouble(2, 0, liq.totalAPagarLiq));
        edTotalGarantizar->setText(M.G.FormateaDouble(2, 0, liq.totalAGarantizarLiq));
        if (!liq.Tributos.isEmpty())
            LlenaTributosGlobales(liq.Tributos);
        if (!ADatDec.Items.isEmpty())
            LlenaItemsLiquidacion(ADatDec.Items);
        LlenaMensajesLiquidacion(liq.Mensajes);
        if (esRectificacionForma(FTipo))
            btnRegistrar->setVisible(true);
        // The test is on the form's own FIdRegistro, not on the record's. Only a liquidation of a
        // registered declaration gets its identifiers shown and the form marked as saved here.
        if (!trimBlanks(FIdRegistro).isEmpty()) {
            btnNotificar->setVisible(FAnioId > 0 && FNroId > 0);
            FIdLiquidacion = liq.externalAppLiqId;
            if (!trimBlanks(FIdLiquidacion).isEmpty())
                btnImpLiquidacion->setEnabled(true);
            // Replaces the text set from the record at the start of the method with the form's own
            // registration id.
            edIdRegistro->setText(FIdRegistro);
            edIdLiquidacion->setText(FIdLiquidacion);
            // A date of zero or less means there is none, and the box is left empty instead of
            // showing a formatted zero date.
            edFechaRegistro->setText(ADatDec.FechaRegistro > 0 ? M.G.FormateaFechaHora(ADatDec.FechaRegistro)
                                                               : QString());
            SetSaved(true);
        }
    } else {
        SetTabVisible(tabLiquidacion, false);
    }

    if (!trimBlanks(FIdRegistro).isEmpty()) {
        itmGenerarGuia->setEnabled(false);
        itmGenerarFactura->setEnabled(false);
        mnuFactura->setEnabled(false);
    }
    // The three tabs start hidden before LlenaDatosExtra runs, so one left visible by a previously
    // loaded record does not carry over.
    for (QWidget* tab : {tabGuiaRemision, tabFactura, tabCartaPorte})
        SetTabVisible(tab, false);

    FPestanas->LlenaDatosExtra(ADatDec);
    // Set after LlenaDatosExtra so that the flag ends as saved whatever the filling did to it.
    FSavedDatosExtra = true;

    // Has to follow the liquidation block and LlenaDatosExtra, because it overrides the visibility
    // they leave. LlenaPoliza comes later and can still bring tabPoliza back.
    if (esRectificacionForma(FTipo)) {
        for (QWidget* tab : {tabLiquidacion, tabFactura, tabGuiaRemision, tabPoliza, tabCartaPorte})
            SetTabVisible(tab, false);
        mnuFactura->setEnabled(false);
        mnuGuiaRemision->setEnabled(false);
    }

    // The result of LlenaPoliza decides the tab: on true it is shown, the flag is set through
    // SetSavedPoliza and the menu entry changes its text; on false the tab is hidden, for
    // rectifications too.
    if (FPestanas->LlenaPoliza(ADatDec)) {
        SetTabVisible(tabPoliza, true);
        SetSavedPoliza(true);
        itmGenerarPoliza->setText(QStringLiteral("Regenerar"));
    } else {
        SetTabVisible(tabPoliza, false);
    }

    LlenaPagos(ADatDec);

    if (ADatDec.Caratula)
        LlenaCaratula(*ADatDec.Caratula);

    // The lists take the record's children; the record is this function's own copy.
    LlenaItems(std::move(ADatDec.Items));
    // Bultos is optional as well; when it is absent the manifest, the transport title, the
    // cancellation combo and the model keep what they had.
    if (ADatDec.Bultos) {
        edManifiesto->setText(ADatDec.Bultos->manifiesto);
        EdTituloTrans->setText(ADatDec.Bultos->tituloTransporte);
        const QString cancela = ADatDec.Bultos->cancelaGlobal;
        // Index 2 stands for S, 1 for N and 0 for anything else, an empty value included.
        // ObtieneDatDec stores the text of the combo rather than its index, so the entries must
        // keep this order and these texts to survive a round trip.
        cbIndCancelacionGlobal->setCurrentIndex(cancela == QLatin1String("S")   ? 2
                                                : cancela == QLatin1String("N") ? 1
                                                                                : 0);
        FModeloBultos->Llena(std::move(ADatDec.Bultos->Lineas));
        SeleccionaFila(lvBultos, 0);
    }
    FModeloDocumentos->Llena(std::move(ADatDec.Documentos));
    SeleccionaFila(lvDocumentos, 0);
    FModeloInfoComp->Llena(std::move(ADatDec.InfoComp));
    SeleccionaFila(lvInfoComp, 0);
    FModeloMediosTrans->Llena(std::move(ADatDec.MediosTransporte));
    SeleccionaFila(lvMediosTrans, 0);

    // The comparison is with the exact text "0"; any other value of FIdSolicitud, even an empty
    // one, shows the correction reason.
    if (FIdSolicitud != QLatin1String("0")) {
        lblMotivoCorr->setVisible(true);
        memMotivoCorr->setVisible(true);
    }
    // Kept last, when the lists have been filled and the visibility of the tabs is settled.
    ActualizaTitulosTabs();
}

// Spreads the payments over the two fixed rows of the form, in list order. With one payment the
// second row is left untouched; a third or later one is not shown.
void TfrmDeclaracion::LlenaPagos(const TDatDec& ADatDec) {
    const QList<TPagoDec>& pagos = ADatDec.PagoDec;
    // Ties together the controls of one row. Of the two for the means of payment, gemelo is used
    // with desc in a consultation and medio otherwise.
    struct Fila {
        QComboBox* tipo;
        TComboCodigos* medio;
        QLineEdit* gemelo;
        QLabel* desc;
        TFloatEdit* importe;
        QLineEdit* referencia;
    };
    const Fila filas[] = {
        {cbTipoObligacion, cbMedioPago, edMedioPago, lblDescMedioPago, edImporte, edReferencia},
        {cbTipoObligacion2, cbMedioPago2, edMedioPago2, lblDescMedioPago2, edImporte2, edReferencia2}};
    for (int i = 0; i < 2 && i < pagos.size(); ++i) {
        const TPagoDec& pago = pagos.at(i);
        const Fila& f = filas[i];
        // P selects entry 1 and G entry 2; another value leaves the combo as it was. ObtieneDatDec
        // saves the first letter of the entry's text, so those entries must begin with P and G.
        if (pago.tipoObligacion == QLatin1String("P"))
            f.tipo->setCurrentIndex(1);
        else if (pago.tipoObligacion == QLatin1String("G"))
            f.tipo->setCurrentIndex(2);
        // A consultation (type 3) writes the description here because it bypasses the combo; in
        // the other types SeleccionaCodigo triggers the change handling that does it.
        if (FTipo == 3) {
            f.gemelo->setText(pago.medioDePago);
            f.desc->setText(M.Ref.BuscaDescMedioPago(pago.medioDePago));
        } else {
            SeleccionaCodigo(f.medio, pago.medioDePago);
        }
        // Zero and negative amounts leave the box blank instead of showing a 0.
        if (pago.importe > 0)
            f.importe->setValue(pago.importe);
        else
            f.importe->clear();
        f.referencia->setText(pago.referencia);
    }
}

// Loads the header by one of two routes, chosen by FTipo. The order of the calls matters:
// selecting a code runs its change handling at once, and that can alter the lists and descriptions
// of controls filled further down.
void TfrmDeclaracion::LlenaCaratula(const TCaratulaDec& C) {
    edUsuario->setValue(C.idDeclarante);
    FIdDeclarante = C.idDeclarante;

    const bool consulta = FTipo == 3;
    auto sinAduana = [this](const QString& desc) { return M.G.EliminaAduanaFromDesc(desc); };
    // XX is not looked up in the country table; it gets a fixed description.
    auto descPais = [this](const QString& codigo) {
        return codigo == QLatin1String("XX") ? QStringLiteral("PAISES DIVERSOS") : M.Ref.BuscaDescPais(codigo);
    };
    // In a consultation the code shows in the read-only box with its description; otherwise it is
    // chosen in the combo, whose change handling writes the description.
    auto codigo = [&](TComboCodigos* combo, QLineEdit* caja, QLabel* desc, const QString& valor,
                      const QString& descripcion) {
        if (consulta) {
            caja->setText(valor);
            desc->setText(descripcion);
        } else {
            SeleccionaCodigo(combo, valor);
        }
    };
    // Arguments are evaluated before codigo is entered, so passing the description directly would
    // run a look-up even where it is ignored. Wrapping it in a lambda limits the look-ups to
    // consultations; elsewhere an empty string is passed and not used.
    auto descSi = [consulta](auto&& f) { return consulta ? f() : QString(); };

    if (consulta) {
        edModalidad->setText(C.indModalidadEspecial);
        lblDescModalidadEspecial->setText(TdmReferencias::ObtieneDescModalidadEspecial(edModalidad->text()));
    } else {
        // A blank code does not move the combo, unlike SeleccionaCodigo, which would look the
        // blank up. The change handling runs in both cases, so the description matches whatever
        // entry is selected.
        if (!trimBlanks(C.indModalidadEspecial).isEmpty()) {
            const QSignalBlocker bloqueo(cbModalidad);
            cbModalidad->setCurrentIndex(TdmReferencias::ObtieneIndice(cbModalidad, C.indModalidadEspecial, false));
        }
        cbDivisaFacturaChange(cbModalidad);
    }
    codigo(cbAduanaRegistro, edAduanaRegistro, lblDescAduanaRegistro, C.aduana,
           descSi([&] { return sinAduana(M.Ref.BuscaDescAduana(C.aduana)); }));
    codigo(cbAduanaSalida, edAduanaSalida, lblDescAduanaSalida, C.aduanaIngSal,
           descSi([&] { return sinAduana(M.Ref.BuscaDescAduana(C.aduanaIngSal)); }));
    codigo(cbClaseBultos, edClaseBultos, lblDescClaseBultos, C.claseBultos,
           descSi([&] { return M.Ref.BuscaDescEmbalaje(C.claseBultos); }));
    codigo(cbMotivoSuspensiva, edMotivoSuspensiva, lblDescMotivoSuspensiva, C.motivoSusp,
           descSi([&] { return M.Ref.BuscaDescMotivoSuspensiva(C.motivoSusp); }));
    codigo(cbPaisOrigen, edPaisOrigen, lblDescPaisOrigen, C.paisOrigen, descSi([&] { return descPais(C.paisOrigen); }));
    codigo(cbPaisDestino, edPaisDestino, lblDescPaisDestino, C.paisProcDestino,
           descSi([&] { return descPais(C.paisProcDestino); }));
    codigo(cbCondEntrega, edCondEntrega, lblDescCondEntrega, C.condicionEntrega,
           descSi([&] { return M.Ref.BuscaDescCondEntrega(C.condicionEntrega); }));
    codigo(cbDivisaFactura, edDivisaFactura, lblDescDivisaFactura, C.divisaFactura,
           descSi([&] { return M.Ref.BuscaDescDivisa(C.divisaFactura); }));
    codigo(cbDivisaFlete, edDivisaFlete, lblDescDivisaFlete, C.divisaFlete,
           descSi([&] { return M.Ref.BuscaDescDivisa(C.divisaFlete); }));
    // This box has no description label, so it does not go through codigo. When the record has no
    // item currency, both the currency and its exchange rate are hidden.
    if (consulta) {
        const bool hay = !trimBlanks(C.divisaItems).isEmpty();
        if (hay)
            edDivisaItems->setText(C.divisaItems);
        edDivisaItems->setVisible(hay);
        edTipoCambioExt->setVisible(hay);
    }
    codigo(cbDivisaSeguro, edDivisaSeguro, lblDescDivisaSeguro, C.divisaSeguro,
           descSi([&] { return M.Ref.BuscaDescDivisa(C.divisaSeguro); }));
    codigo(cbFormaPago, edFormaPago, lblDescFormaPago, C.formaPagoFac,
           descSi([&] { return M.Ref.BuscaDescFormaPago(C.formaPagoFac); }));
    // A deposit is identified together with its customs office, as the look-up shows. Keep this
    // after cbAduanaRegistro, whose handling can change the list of deposits this code is searched
    // in.
    codigo(cbDepAlmacenamiento, edDepAlmacenamiento, lblDescDepAlmacenamiento, C.depAlmacenamiento,
           descSi([&] { return M.Ref.BuscaDescDeposito(C.aduana, C.depAlmacenamiento); }));
    codigo(cbAduanaTransDestino, edAduanaTransDestino, lblDescAduanaTransDestino, C.aduanaTransitoDest,
           descSi([&] { return sinAduana(M.Ref.BuscaDescAduana(C.aduanaTransitoDest)); }));
    codigo(cbRutaTransito, edRutaTransito, lblDescRutaTransito, C.rutaTransito,
           descSi([&] { return M.Ref.BuscaDescRutaTransito(C.rutaTransito); }));
    // Also depends on an office, the transit destination, so it stays after cbAduanaTransDestino.
    // The code is looked up first among the transit deposits; if that gives NO DEFINIDO, the same
    // pair is tried among the ordinary deposits.
    codigo(cbDepAduanaTransito, edDepAduanaTransito, lblDescDepAduanaTransito, C.depositoTransitoDest, descSi([&] {
               QString d = sinAduana(M.Ref.BuscaDescDepositoTransito(C.aduanaTransitoDest, C.depositoTransitoDest));
               if (d == QLatin1String("NO DEFINIDO"))
                   d = sinAduana(M.Ref.BuscaDescDeposito(C.aduanaTransitoDest, C.depositoTransitoDest));
               return d;
           }));
    if (!consulta)
        SeleccionaCodigo(cbDivisaItems, C.divisaItems);

    // The tax ids run their look-ups even when the box already held the same text.
    for (auto [caja, valor] : {std::pair{edRTNExpImp, C.rucImpoExpo}, std::pair{edRTNAgencia, C.rucEmpresa}}) {
        {
            // Blocked for the same reason as in SeleccionaCodigo: the look-up is started once, by
            // the explicit call below.
            const QSignalBlocker bloqueo(caja);
            caja->setText(valor);
        }
        cbDivisaFacturaChange(caja);
    }
    edManEntregaRapida->setText(C.manifiestoCourrier);
    // These texts are cut to the lengths given: a 40-character name loses its last 5.
    // ObtieneDatDec reads the boxes, so the shortened text is what goes back into the record.
    edDocumento->setText(C.docDestProv.left(35));
    edNombreProvDest->setText(C.nomDestProv.left(35));
    edDirProvDest->setText(C.domDestProv.left(60));
    edRefExterno->setText(C.nroPreimpreso);
    memoComentarios->setPlainText(C.comentario.left(500));
    edEntidadMediacion->setText(C.entFinancieraMed);
    edCotDivisa->setValue(C.cotDivFactura);
    edPlazoDias->setValue(C.plazo);
    // A rate of zero or less is treated as not given and leaves the box blank.
    if (C.cotDivItems > 0)
        edTipoCambioExt->setValue(C.cotDivItems);
    else
        edTipoCambioExt->clear();
}

// ---- form to record ----

TDatDec TfrmDeclaracion::ObtieneDatDec() {
    QBX_TRACE("TfrmDeclaracion", "ObtieneDatDec");
    const bool consulta = FTipo == 3;
    TDatDec d;
    // FechaAlta, decTransito, NroFactura and NroGuia were set aside by LlenaForma and return
    // unchanged; drop one here and it would be lost on a load and save.
    d.FechaAlta = FFechaAlta;
    d.IdRegistro = FIdRegistro;
    d.decTransito = FDecTransito;
    d.AnioId = FAnioId;
    d.NroId = FNroId;
    d.NroFactura = FNroFactura;
    d.NroGuia = FNroGuia;
    d.DatosExtra = FPestanas->ObtieneDatosExtra();
    d.NroCartaPorte = FPestanas->NroCartaPorte();
    d.CorreoImpExp = trimBlanks(edCorreoImpExp->text());
    // The lines are joined with CR LF and only the ends of the whole text are trimmed; breaks
    // between lines that hold text remain.
    d.DatosAdicionales = trimBlanks(FDatosAdicionales.join(QStringLiteral("\r\n")));
    d.NroProyecto = leeEntero(edNroProyecto);

    // A code of the header: the read-only box in a consultation, else the combo's code (empty
    // when the combo is disabled or nothing is chosen).
    auto codigo = [&](const TComboCodigos* combo, const QLineEdit* caja, bool recorta) {
        if (consulta)
            return recorta ? trimBlanks(caja->text()) : caja->text();
        return CodigoCombo(combo);
    };

    TCaratulaDec c;
    c.Setregimen(FRegimenDec);
    c.Setaduana(codigo(cbAduanaRegistro, edAduanaRegistro, true));
    c.idDeclarante = leeEntero(edUsuario);
    c.SetrucImpoExpo(trimBlanks(edRTNExpImp->text()));
    // The names of the importer or exporter and of the agency come from the description labels, so
    // they are only as current as the last look-up of their tax ids.
    c.nombreImpoExpo = lblDescNombreExpImp->text();
    c.SetrucEmpresa(trimBlanks(edRTNAgencia->text()));
    c.nombreEmpresa = lblDescNombreAgencia->text();
    c.SetmanifiestoCourrier(trimBlanks(edManEntregaRapida->text()));
    c.SetdocDestProv(trimBlanks(edDocumento->text()));
    // Under regime TMZL the name box is ignored and the name beside the importer or exporter tax
    // id is stored instead.
    c.SetnomDestProv(FRegimenDec == QLatin1String("TMZL") ? lblDescNombreExpImp->text()
                                                          : trimBlanks(edNombreProvDest->text()));
    c.SetdomDestProv(trimBlanks(edDirProvDest->text()));
    c.SetnroPreimpreso(trimBlanks(edRefExterno->text()));
    c.SetaduanaIngSal(codigo(cbAduanaSalida, edAduanaSalida, false));
    c.SetpaisOrigen(codigo(cbPaisOrigen, edPaisOrigen, false));
    c.SetpaisProcDestino(codigo(cbPaisDestino, edPaisDestino, false));
    // Weight, packages and money totals come from FTotales, not from the rows or the boxes. It has
    // to be up to date before this method is called.
    c.pesoBruto = deDiezmilesimas(FTotales.FTotalPesoBruto);
    c.cantidadBultos = deDiezmilesimas(FTotales.FCantBultos);
    c.SetclaseBultos(codigo(cbClaseBultos, edClaseBultos, false));
    c.canItems = FModeloItems->Count();
    c.Setcomentario(trimBlanks(memoComentarios->toPlainText()));
    c.SetentFinancieraMed(trimBlanks(edEntidadMediacion->text()));
    c.SetcondicionEntrega(codigo(cbCondEntrega, edCondEntrega, true));
    c.SetdivisaFactura(codigo(cbDivisaFactura, edDivisaFactura, true));
    c.totalFactura = deDiezmilesimas(FTotales.FTotalFob);
    c.cotDivFactura = leeValor(edCotDivisa);
    c.SetdivisaFlete(codigo(cbDivisaFlete, edDivisaFlete, false));
    c.totalFlete = deDiezmilesimas(FTotales.FTotalFlete);
    c.SetdivisaSeguro(codigo(cbDivisaSeguro, edDivisaSeguro, false));
    c.indModalidadEspecial = codigo(cbModalidad, edModalidad, false);
    c.totalSeguro = deDiezmilesimas(FTotales.FTotalSeguro);
    c.totalOGastos = deDiezmilesimas(FTotales.FTotalOGastos);
    c.totalAlmacenaje = deDiezmilesimas(FTotales.FTotalAlmacenaje);
    c.SetformaPagoFac(codigo(cbFormaPago, edFormaPago, false));
    c.porcInteresFac = 0;
    c.SetmotivoSusp(codigo(cbMotivoSuspensiva, edMotivoSuspensiva, false));
    c.plazo = leeEntero(edPlazoDias);
    c.SetdepAlmacenamiento(codigo(cbDepAlmacenamiento, edDepAlmacenamiento, false));
    c.SetaduanaTransitoDest(codigo(cbAduanaTransDestino, edAduanaTransDestino, false));
    c.SetdepositoTransitoDest(codigo(cbDepAduanaTransito, edDepAduanaTransito, false));
    c.SetrutaTransito(codigo(cbRutaTransito, edRutaTransito, false));
    c.divisaItems = consulta ? QString() : CodigoCombo(cbDivisaItems);
    c.cotDivItems = consulta ? 0.0 : leeValor(edTipoCambioExt);
    d.SetCaratula(std::move(c));

    // Copies of the rows: the record shares nothing with the screen.
    if (FModeloItems->Count() > 0)
        d.SetItems(FModeloItems->Registros());
    if (FModeloInfoComp->Count() > 0)
        d.SetInfoComp(FModeloInfoComp->Registros());
    if (FModeloDocumentos->Count() > 0)
        d.SetDocumentos(FModeloDocumentos->Registros());
    // Rows of the means of transport count only while their tab is visible; hiding it leaves them
    // in the model but out of the record.
    if (TabVisible(tabMedios) && FModeloMediosTrans->Count() > 0)
        d.SetMediosTransporte(FModeloMediosTrans->Registros());
    const QString manifiesto = trimBlanks(edManifiesto->text());
    const QString titulo = trimBlanks(EdTituloTrans->text());
    // One line, a manifest or a transport title is enough to create the block. The cancellation
    // choice alone is not, since the combo has an entry selected even when there is nothing to
    // declare.
    if (FModeloBultos->Count() > 0 || !manifiesto.isEmpty() || !titulo.isEmpty()) {
        TBultoDec b;
        b.Setmanifiesto(manifiesto);
        b.SettituloTransporte(titulo);
        b.SetcancelaGlobal(trimBlanks(cbIndCancelacionGlobal->currentText()));
        if (FModeloBultos->Count() > 0)
            b.SetLineas(FModeloBultos->Registros());
        d.SetBultos(std::move(b));
    }

    // Visibility of the tab is the condition for storing payments. LlenaForma hides it for
    // rectifications, so unless it is shown again their record carries none.
    if (TabVisible(tabLiquidacion)) {
        // A second row chosen while the first is empty becomes the only payment: an empty first
        // slot would be stored as a payment without obligation or means.
        QList<TPagoDec> pagos;
        auto agrega = [&](QComboBox* tipo, TComboCodigos* medio, QLineEdit* gemelo, QLineEdit* referencia,
                          TFloatEdit* importe) {
            // Index 0 is the blank entry and -1 means no selection; both skip the row, even if it
            // has an amount.
            if (tipo->currentIndex() <= 0)
                return;
            TPagoDec p;
            // Only the first letter is stored, the P or G that LlenaPagos compares when loading.
            p.SettipoObligacion(tipo->currentText().left(1));
            p.SetmedioDePago(consulta ? trimBlanks(gemelo->text()) : CodigoCombo(medio));
            p.Setreferencia(trimBlanks(referencia->text()));
            p.importe = leeValor(importe);
            pagos.append(std::move(p));
        };
        agrega(cbTipoObligacion, cbMedioPago, edMedioPago, edReferencia, edImporte);
        agrega(cbTipoObligacion2, cbMedioPago2, edMedioPago2, edReferencia2, edImporte2);
        d.SetPagoDec(std::move(pagos));
    }
    return d;
}
