// TfrmDeclaracion: header events and lookups.

#include "frm_Declaracion.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_Referencias.h"
#include "frm_BuscaImpoExpo.h"
#include "frm_CampoValor.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_combocodigos.h"
#include "qbx_consultascaratula.h"
#include "qbx_dialogos.h"
#include "qbx_error.h"
#include "qbx_eventoscaratula.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_replicatablas.h"
#include "qbx_trim.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

using qbx::declaraciones::TipoDescripcion;

namespace {
// Reacts to the header of the declaration: a change in a code combo or tax number box refreshes
// the description beside it, and the search buttons fill those boxes through dialogs. Most edits
// pass through one change handler that branches on the sender. The last key typed is kept because
// the completion of the importer's number needs it. Mode 3 of FTipo is the one in which edits
// neither mark the declaration as unsaved nor are kept from the additional data dialog.
constexpr const char* kClase = "TfrmDeclaracion";
} // namespace

void TfrmDeclaracion::cbDivisaFacturaChange(QObject* Sender) {
    auto* control = qobject_cast<QWidget*>(Sender);
    // A sender that is null, not a widget or disabled leaves the saved state alone, but the
    // lookups below still run for it.
    if (FTipo != 3 && control && control->isEnabled())
        SetSaved(false);

    // The code fields: each combo, its description label and how the label reads the choice.
    struct Descripcion {
        TComboCodigos* combo;
        QLabel* etiqueta;
        TipoDescripcion tipo;
    };
    // A combo missing from this table gets no description from the loop; a new code field needs
    // its row here as well as its widgets.
    const Descripcion descripciones[] = {
        {cbDivisaFactura, lblDescDivisaFactura, TipoDescripcion::Codigo},
        {cbDivisaFlete, lblDescDivisaFlete, TipoDescripcion::Codigo},
        {cbDivisaSeguro, lblDescDivisaSeguro, TipoDescripcion::Codigo},
        {cbFormaPago, lblDescFormaPago, TipoDescripcion::Codigo},
        {cbAduanaSalida, lblDescAduanaSalida, TipoDescripcion::Aduana},
        {cbDepAlmacenamiento, lblDescDepAlmacenamiento, TipoDescripcion::Codigo},
        {cbDepAduanaTransito, lblDescDepAduanaTransito, TipoDescripcion::Aduana},
        {cbRutaTransito, lblDescRutaTransito, TipoDescripcion::Codigo},
        {cbClaseBultos, lblDescClaseBultos, TipoDescripcion::Codigo},
        {cbMotivoSuspensiva, lblDescMotivoSuspensiva, TipoDescripcion::Codigo},
        {cbCondEntrega, lblDescCondEntrega, TipoDescripcion::Codigo},
        {cbMedioPago, lblDescMedioPago, TipoDescripcion::Codigo},
        {cbMedioPago2, lblDescMedioPago2, TipoDescripcion::Codigo},
        {cbAduanaTransDestino, lblDescAduanaTransDestino, TipoDescripcion::Aduana},
        {cbModalidad, lblDescModalidadEspecial, TipoDescripcion::Modalidad},
        {cbAduanaRegistro, lblDescAduanaRegistro, TipoDescripcion::Aduana},
        {cbPaisOrigen, lblDescPaisOrigen, TipoDescripcion::Pais},
        {cbPaisDestino, lblDescPaisDestino, TipoDescripcion::Pais},
    };
    for (const Descripcion& d : descripciones) {
        if (Sender != d.combo)
            continue;
        const int indice = d.combo->currentIndex();
        // The label must be set before the deposit step, which reads it back to learn whether the
        // office is known.
        d.etiqueta->setText(qbx::declaraciones::DescripcionCodigo(d.tipo, indice, d.combo->Codigo(indice),
                                                                  TdmReferencias::ObtieneTexto2(d.combo, true)));
        // A real office chosen: the deposits are those of the new office, none chosen.
        if (d.combo == cbAduanaRegistro && indice > 0 && cbDepAlmacenamiento->isEnabled()) {
            // The old office's deposits go first, so an office without a description ends with an
            // empty list. Index 0 or -1 skips this step and keeps the deposits as they are.
            cbDepAlmacenamiento->setCurrentIndex(-1);
            cbDepAlmacenamiento->clear();
            if (lblDescAduanaRegistro->text() != qbx::dialogos::kNoDefinido)
                M.Ref.LlenaListaDepositos(d.combo->CodigoSeleccionado(), cbDepAlmacenamiento);
        }
        // The senders tested below are not in the table, so a matched combo is finished here.
        return;
    }

    if (Sender == edRTNExpImp) {
        // The last key goes in with the text, so the completion can depend on what was typed;
        // RegistraTecla has to store it before the change arrives.
        const qbx::declaraciones::TCompletaRTN r = qbx::declaraciones::CompletaRTNExpImp(
            edRTNExpImp->text(), FLastKey, [this](const QString& rtn) { return M.Dat.BuscaDatosCliente(rtn); });
        if (r.Encontrado) {
            {
                // Without the blocker, setText would emit its change signal and start this lookup
                // again from inside itself. The inner block ends it before the other boxes are
                // filled, so their signals still go out.
                const QSignalBlocker sinCambio(edRTNExpImp);
                edRTNExpImp->setText(r.Texto);
                // Must follow setText, which drops any selection.
                edRTNExpImp->setSelection(r.InicioSeleccion, r.LongitudSeleccion);
            }
            if (FRegimenDec == QLatin1String("TMZL")) {
                edNombreProvDest->setText(r.Nombre);
                edDocumento->setText(r.Texto);
            }
        }
        // Runs with or without a match, so the name and hint of an earlier number do not linger.
        lblDescNombreExpImp->setText(r.Nombre);
        lblDescNombreExpImp->setToolTip(r.ConHint ? r.Nombre : QString());
    } else if (Sender == edRTNAgencia) {
        BuscaNombreAgencia();
    } else if (Sender == cbDivisaItems) {
        const int indice = cbDivisaItems->currentIndex();
        const bool muestra = qbx::declaraciones::MuestraTipoCambioItems(indice, cbDivisaItems->Codigo(indice));
        edTipoCambioExt->setVisible(muestra);
        btnActualizaItemsCamb->setVisible(muestra);
        // The focus moves only when the items page is in front, so a change made from elsewhere
        // does not pull it away. Hiding the box also empties it, so no old rate stays behind
        // unseen.
        if (muestra) {
            if (PagerDeclaracion->currentWidget() == tabItems)
                edTipoCambioExt->setFocus();
        } else {
            edTipoCambioExt->clear();
        }
    }
}

// Shared by the change handler and the replication button. Text refused by BuscaAgencia leaves
// both the label and the button as they were.
void TfrmDeclaracion::BuscaNombreAgencia() {
    if (!qbx::declaraciones::BuscaAgencia(edRTNAgencia->text()))
        return;
    lblDescNombreAgencia->setText(M.Ref.BuscaDescExportador(edRTNAgencia->text(), QStringLiteral("AGAD")));
    if (FTipo != 3)
        btnReplicarAgente->setEnabled(qbx::declaraciones::HabilitaReplicarAgencia(lblDescNombreAgencia->text()));
}

void TfrmDeclaracion::cbAduanaRegistroExit(QWidget* Sender) {
    FLastControl = Sender;
}

void TfrmDeclaracion::edManifiestoChange() {
    if (FTipo != 3)
        SetSaved(false);
}

// The extra transport documents are the clerk's to change in every mode.
void TfrmDeclaracion::edNroFacturaChange() {
    // This state is separate from the one SetSaved keeps, so the declaration itself is not marked
    // as changed.
    SetSavedDatosExtra(false);
}

void TfrmDeclaracion::edPolizaGChange() {
    SetSavedDatosExtra(false);
}

// The Póliza tab's transport kind and code boxes come with that tab; until then nothing takes the
// focus.
void TfrmDeclaracion::edMedioTransporteSelect() {}

void TfrmDeclaracion::btnBuscaRtnClick(QObject* Sender) {
    QBX_TRACE(kClase, "btnBuscaRtnClick");
    // A key left from earlier typing must not influence the completion of a number picked in the
    // dialog.
    FLastKey = 0;
    IReplicaTablas* replica = qbx::declaraciones::ReplicaTablas();
    if (!replica)
        return;
    // One handler serves two buttons: any sender other than btnBuscaRtn is taken as the agency
    // search.
    const bool importador = Sender == btnBuscaRtn;
    QLineEdit* caja = importador ? edRTNExpImp : edRTNAgencia;
    // Declared before the dialog that receives it, so it is destroyed after it.
    TAlmacenClientesDat clientes(M.Dat);
    TfrmBuscaImpoExpo busqueda(this, clientes, M.Ref, *replica);
    busqueda.edRUC->setText(caja->text());
    if (!importador)
        busqueda.SetListaSoloRTN();
    if (busqueda.exec() != QDialog::Accepted)
        return;
    const QString rtn = busqueda.RUCSeleccionado();
    if (caja->text() == rtn)
        cbDivisaFacturaChange(caja); // the same text changes nothing, yet the lookup runs again
    else
        caja->setText(rtn);
    if (caja->isEnabled())
        caja->setFocus();
}

void TfrmDeclaracion::btnBuscaProvClick() {
    QBX_TRACE(kClase, "btnBuscaProvClick");
    qbx::declaraciones::IListaProveedores* lista = qbx::declaraciones::ListaProveedores();
    if (!lista)
        return;
    // An empty result means no supplier was picked, and the boxes keep their text.
    const std::optional<int> numero = lista->EligeProveedor(this);
    if (!numero)
        return;
    // The call fills nine values, of which the header uses the name and the address.
    QString nombre, direccion, ciudad, pais, telefono, fax, email, condicion, otraCondicion;
    M.Dat.BuscaDatosAdicProveedor(*numero, nombre, direccion, ciudad, pais, telefono, fax, email, condicion,
                                  otraCondicion);
    edNombreProvDest->setText(qbx::declaraciones::NombreProveedorCaratula(nombre));
    edDirProvDest->setText(qbx::declaraciones::DireccionProveedorCaratula(direccion));
}

void TfrmDeclaracion::btnReplicarRTNClick() {
    QBX_TRACE(kClase, "btnReplicarRTNClick");
    IReplicaTablas* replica = qbx::declaraciones::ReplicaTablas();
    if (!replica)
        return;
    // Filtro1 is shared state: it is set just for this replication and cleared below, also after a
    // caught error.
    M.G.Filtro1 = edRTNAgencia->text();
    // Stays false when the replication throws, so the agency name is looked up again in that case
    // too.
    bool cancelado = false;
    try {
        cancelado =
            replica
                ->Replica(this, {QStringLiteral("SOC")}, {QStringLiteral("Exportador/Importador especifico")}, {}, true)
                .Cancelado;
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
    }
    M.G.Filtro1.clear();
    if (!cancelado)
        BuscaNombreAgencia();
}

void TfrmDeclaracion::btnDatosAdicionalesClick() {
    QBX_TRACE(kClase, "btnDatosAdicionalesClick");
    TfrmCampoValor datos(this, 2);
    if (!FDatosAdicionales.isEmpty())
        datos.CargaValues(FDatosAdicionales.join(u'\n'));
    if (FTipo == 3)
        datos.SetFormaConsulta();
    const int resultado = datos.exec();
    // In mode 3 the dialog just shows the data, so its result is ignored even when accepted.
    if (FTipo == 3 || resultado != QDialog::Accepted)
        return;
    SetSaved(false);
    FDatosAdicionales = qbx::declaraciones::LineasDatosAdicionales(datos.ObtieneValues());
}

void TfrmDeclaracion::btnPegarCorreoClick() {
    // No value means there is nothing to paste, and the address already typed is kept.
    const std::optional<QString> correo = qbx::declaraciones::CorreoAPegar(
        edRTNExpImp->text(), [this](const QString& rtn) { return M.Dat.BuscaDatosCliente(rtn); });
    if (correo)
        edCorreoImpExp->setText(*correo);
}

void TfrmDeclaracion::RegistraTecla(int AKey) {
    FLastKey = AKey;
}
