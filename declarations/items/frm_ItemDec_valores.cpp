// TfrmItemDec: the tariff heading with its description, completion, search and treaty offer; the
// description labels of the code lists; the amounts typed in a foreign currency and the freight
// and insurance taken as a percentage of the invoice.

#include "frm_ItemDec.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_BuscaArancel.h"
#include "frm_EzInput.h"
#include "frm_ItemsTratados.h"
#include "qbx_calculositem.h"
#include "qbx_combocodigos.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"
#include "qbx_texts.h"
#include "qbx_trim.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

using namespace qbx::valoresitem;

namespace {

const QString kSinDefinir = QString::fromLatin1(kNoDefinido);

// An amount edit's value; an empty or unreadable text counts as 0.
double valorOCero(const TFloatEdit* edit) {
    if (edit->text().isEmpty())
        return 0.0;
    double v = 0.0;
    return edit->LeeValor(v) ? v : 0.0;
}

} // namespace

// ---- foreign currency ----

void TfrmItemDec::SetFactorMonedaExt(const QString& AMoneda, double AFactor) {
    // Storing the factor converts nothing by itself. A local amount changes when its foreign field
    // is next edited, through edValorFOBExtChange.
    FFactorExt = AFactor;
    for (QLabel* l : {lblExtFactura, lblExtFlete, lblExtSeguro, lblExtAlmacenaje, lblExtOgastos}) {
        l->setText(AMoneda);
        l->show();
    }
    for (TFloatEdit* e : {edValorFOBExt, edValorFleteExt, edValorSeguroExt, edValorAlmacenajeExt, edValorOGastosExt})
        e->show();
    // The local amounts follow the foreign ones from now on.
    for (TFloatEdit* e : {edValorFOB, edValorFlete, edValorSeguro, edValorAlmacenaje, edValorOGastos}) {
        e->setEnabled(false);
        QPalette p = e->palette();
        // A disabled edit keeps its own base colour here, so the application's button colour is
        // set by hand to make the field look locked.
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
        e->setPalette(p);
    }
}

// Shared by the five foreign amount fields: Sender is matched against the pairs, and only the
// local field paired with it is rewritten.
void TfrmItemDec::edValorFOBExtChange(QObject* Sender) {
    // While the form is being filled the local amounts are loaded as stored. Converting at that
    // moment would overwrite them with recalculated values.
    if (FLlenaForma)
        return;
    if (FTipo != 3)
        FModified = true;
    const std::pair<TFloatEdit*, TFloatEdit*> pares[] = {{edValorFOBExt, edValorFOB},
                                                         {edValorFleteExt, edValorFlete},
                                                         {edValorSeguroExt, edValorSeguro},
                                                         {edValorOGastosExt, edValorOGastos},
                                                         {edValorAlmacenajeExt, edValorAlmacenaje}};
    for (const auto& [ext, local] : pares) {
        if (Sender == ext) {
            // An empty or unreadable foreign text is converted as 0, so clearing the foreign field
            // also replaces the local amount instead of leaving the old one behind.
            local->setText(TextoMonto(ConvierteMonedaExt(valorOCero(ext), FFactorExt)));
            return;
        }
    }
}

// ---- freight and insurance as a percentage ----

void TfrmItemDec::CalculaPorcentaje(TFloatEdit* AImporte, const QString& ACaption, double APorcentaje) {
    // The percentage needs an invoice amount above zero to apply to. With an empty, unreadable,
    // zero or negative one the dialog does not even open.
    const double factura = valorOCero(edValorFOB);
    if (factura <= 0)
        return;
    TfrmEZInputDouble dialogo(this);
    dialogo.setWindowTitle(ACaption);
    dialogo.lblValueName->setText(QStringLiteral("Porcentaje"));
    dialogo.edValue->setValue(APorcentaje);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // ImportePorcentaje runs before setText, so when it throws, the message appears and the amount
    // field keeps its previous text.
    try {
        AImporte->setText(TextoMonto(ImportePorcentaje(factura, dialogo.Valor())));
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
    }
}

// The configured percentage is only the dialog's starting value. It is passed by value, so what
// the user types is used once and not written back to G.
void TfrmItemDec::edValorFleteDblClick() {
    CalculaPorcentaje(edValorFlete, QStringLiteral("Ingrese porcentaje a aplicar por flete"), G.PorcFlete);
}

void TfrmItemDec::edValorSeguroDblClick() {
    CalculaPorcentaje(edValorSeguro, QStringLiteral("Ingrese porcentaje a aplicar por seguro"), G.PorcSeguro);
}

// ---- the shared change and exit handlers ----

void TfrmItemDec::DescripcionLista(TComboCodigos* ALista, QLabel* ADescripcion, bool ASoloHabilitada) {
    // Row 0 stands for no choice, and -1 for no current row; both show the undefined text. With
    // ASoloHabilitada a disabled list shows it too, whatever row it holds.
    const bool elegida = ALista->currentIndex() > 0 && (!ASoloHabilitada || ALista->isEnabled());
    ADescripcion->setText(elegida ? TdmReferencias::ObtieneTexto2(ALista, true) : kSinDefinir);
}

// One change handler for the heading and the code lists. Sender picks the branch, so it can also
// be called directly with a control to refresh that control's description.
void TfrmItemDec::cbPosArancelChange(QObject* Sender) {
    auto* control = qobject_cast<QWidget*>(Sender);
    if (FTipo != 3 && control && control->isEnabled())
        FModified = true;
    // The side effects belong to edits in an editable form. Loading a record refreshes the
    // descriptions but must not leave a treaty check pending.
    const bool efectos = FTipo != 3 && !FLlenaForma;
    if (Sender == edPosArancel) {
        // Marks a treaty check as pending. It does not run here, on every keystroke, but in
        // cbExoneracionExit when the field loses focus.
        if (efectos)
            G.BuscaTratado = 1;
        const QString partida = edPosArancel->text();
        // A heading is looked up from 16 characters on. With 15 the description is emptied, so a
        // half-typed code never shows the text of the previous one.
        memDescDescripcionArancel->setPlainText(partida.size() > 15 ? Ref.BuscaDescPosArancel2(partida) : QString());
    } else if (Sender == cbPaisOrigen) {
        if (efectos)
            G.BuscaTratado = 1;
        DescripcionLista(cbPaisOrigen, lblDescPaisOrigen, false);
    } else if (Sender == cbPaisAdq) {
        DescripcionLista(cbPaisAdq, lblDescPaisAdq, false);
    } else if (Sender == cbEdoMercancia) {
        DescripcionLista(cbEdoMercancia, lblDescEdoMercancia, false);
    } else if (Sender == cbUnidadComercial) {
        DescripcionLista(cbUnidadComercial, lblDescUnidadComercial, false);
    } else if (Sender == cbPaisDestino) {
        DescripcionLista(cbPaisDestino, lblDescPaisDestino, true);
    } else if (Sender == cbUnidadEstad) {
        DescripcionLista(cbUnidadEstad, lblDescUnidadEstad, true);
    } else if (Sender == cbCuotaArancel) {
        if (cbCuotaArancel->currentIndex() <= 0) {
            lblDescCuotaArancel->setText(kSinDefinir);
            lblDescCuotaArancel->setToolTip(QString());
        } else {
            const QString descripcion = TdmReferencias::ObtieneTexto2(cbCuotaArancel, true);
            // The tooltip keeps the whole description, because the label gets it only after
            // EliminaPalabraFromDesc has worked on it.
            lblDescCuotaArancel->setToolTip(descripcion);
            lblDescCuotaArancel->setText(qbx::EliminaPalabraFromDesc(QStringLiteral("CONTINGENTE"), descripcion));
        }
    } else if (Sender == cbTipoItem) {
        const QString tipo = TdmReferencias::ObtieneTipoItem(TdmReferencias::ObtieneTexto(cbTipoItem, true));
        lblDescTipoItem->setText(tipo.isEmpty() ? kSinDefinir : tipo);
    } else if (Sender == cbTipoTransferencia) {
        if (!FLlenaForma && FTipo != 3)
            AnotaTipoTransferencia(cbTipoTransferencia->currentText());
    }
}

// Mirrors the transfer type in the complementary entry C310. An existing row is updated, otherwise
// one is added, so repeated changes do not pile up duplicates.
void TfrmItemDec::AnotaTipoTransferencia(const QString& ATexto) {
    const int fila = BuscaInfoCompLista(QStringLiteral("C310"));
    if (fila >= 0) {
        // The row is copied and only its value replaced, so the record's other fields survive the
        // update.
        TInfoComp info = FModeloInfoComp->Registro(fila);
        info.valor = ATexto;
        ActualizaInfoCompLista(fila, std::move(info));
    } else {
        TInfoComp info;
        info.codDatoComp = QStringLiteral("C310");
        info.valor = ATexto;
        AgregaInfoCompLista(std::move(info));
        ActualizaTituloDocumentos();
    }
}

void TfrmItemDec::cbExoneracionExit(QWidget* Sender) {
    FLastControl = Sender;
    if ((Sender == edPosArancel || Sender == cbPaisOrigen) && !FLlenaForma && G.BuscaTratado == 1 &&
        G.PreguntarTratados) {
        VerificaTratados();
        // Cleared even when nothing was offered or the dialog was cancelled. Leaving the field
        // again without a change then asks nothing.
        G.BuscaTratado = 0;
    }
}

// ---- treaty advantages ----

void TfrmItemDec::btnVerificarTratadosClick() {
    // The button checks at once, whether or not a check is pending and whatever
    // G.PreguntarTratados says.
    VerificaTratados();
}

void TfrmItemDec::VerificaTratados() {
    // One treaty dialog at a time: a focus change while it is open must not stack another.
    if (FFormaTratados)
        return;
    const QString partida = edPosArancel->text();
    const QString pais = TdmReferencias::ObtieneTexto(cbPaisOrigen, false);
    // Only a complete heading of exactly 16 characters is checked; a shorter or longer one ends
    // here silently.
    if (partida.size() != 16)
        return;
    if (!VerificaTratadosAplica(partida, Ref.BuscaDescPosArancel2(partida), FTipoImpExp, pais))
        return;
    const QStringList tratados = Ref.LlenaTratadosArancel(partida, pais);
    if (tratados.isEmpty())
        return;
    const QStringList ofrecidos = TratadosAOfrecer(tratados, FModeloVentajas->Registros());
    if (ofrecidos.isEmpty())
        return;
    TfrmItemsTratados dialogo(this, nullptr);
    dialogo.setWindowTitle(QStringLiteral("Agregar ventajas a ítems"));
    dialogo.LLenaTratados(ofrecidos);
    FFormaTratados = &dialogo;
    // The pointer refers to a dialog on the stack. The guard is declared after it, so it is
    // destroyed first and clears the pointer on every way out, before the dialog is gone.
    const auto libera = qScopeGuard([this] { FFormaTratados = nullptr; });
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // Accepting replaces the general advantage, even with no treaty marked. It is removed before
    // the loop so that TratadosAAgregar compares against the list as it then stands.
    const int general = FilaVentaja(FModeloVentajas->Registros(), QString::fromLatin1(kVentajaGeneral));
    if (general >= 0)
        FModeloVentajas->QuitaFilas({general});
    for (const QString& codigo : TratadosAAgregar(dialogo.TratadosMarcados(), FModeloVentajas->Registros())) {
        TVentaja ventaja;
        ventaja.codVentaja = codigo;
        AgregaVentajaLista(std::move(ventaja), Ref.BuscaDescVentaja(codigo));
    }
    ActualizaTituloDocumentos();
    if (FTipo != 3)
        FModified = true;
}

// ---- the heading: completion and search ----

void TfrmItemDec::edPosArancelAutoComplete(const QString& ATexto, const QString& AAgregado, int AIndice) {
    // AutoCompletaPartida decides and this method acts. The index it returns is kept for the next
    // call, and an action other than Describe or Limpia leaves the description and the unit alone.
    const TAutoCompletado r = AutoCompletaPartida(ATexto, AAgregado, AIndice, edPosArancel->text(), FLastIdxPartida);
    FLastIdxPartida = r.UltimoIdx;
    if (r.Accion == TAutoCompletado::Describe) {
        const QString descripcion = Ref.BuscaDescPosArancel2(r.Partida);
        memDescDescripcionArancel->setPlainText(descripcion);
        memDescDescripcionArancel->setToolTip(descripcion);
        if (cbUnidadEstad->isEnabled()) {
            cbUnidadEstad->setCurrentIndex(
                TdmReferencias::ObtieneIndice(cbUnidadEstad, Ref.ObtieneUnidadEstadistica(r.Partida), false));
            // Refreshed by hand, since Qt sends no index change when the row set is the one
            // already current.
            DescripcionLista(cbUnidadEstad, lblDescUnidadEstad, true);
        }
    } else if (r.Accion == TAutoCompletado::Limpia) {
        memDescDescripcionArancel->setPlainText(kSinDefinir);
        cbUnidadEstad->setCurrentIndex(0);
        lblDescUnidadEstad->setText(kSinDefinir);
    }
}

void TfrmItemDec::btnBuscarArancelClick() {
    if (!FArancel || !FReplica)
        return;
    TfrmBusquedaArancel dialogo(Ref, *FArancel, *FReplica, this);
    dialogo.setWindowTitle(QStringLiteral("Busqueda en Arancel"));
    dialogo.edCodigo->setText(edPosArancel->text());
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const QString elegida = dialogo.GetSelected();
    // QLineEdit sends no textChanged when the same text is set again, so in that case the handler
    // is called directly to refresh the description.
    if (elegida != edPosArancel->text())
        edPosArancel->setText(elegida); // the change handler follows
    else
        cbPosArancelChange(edPosArancel);
}
