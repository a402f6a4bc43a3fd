/*
 * Runs the clerk's commands on the declaration lists: create, edit, register, validate, request a
 * channel, look up events and store a checked list. A command typically takes the selected row,
 * reads its document from the store by year and number, passes it to an editor or to the request
 * dialog, and then brings the store and the list up to date. Validation leaves status 4,
 * registration 1 and an assigned channel 5, and the batch commands pick their rows by these
 * numbers. In the single-row commands a dialog may change the list, so values needed afterwards
 * are copied first or the row is looked up again.
 */
#include "qbx_comandosdec.h"

#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "frm_ConfirmaDecs.h"
#include "frm_Errores.h"
#include "frm_EventosDec.h"
#include "frm_ProcesaWS.h"
#include "frm_SolCanal.h"
#include "qbx_datetime.h"
#include "qbx_editores.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_editoresdecvalor.h"
#include "qbx_editoresmanifiesto.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_modelolista.h"
#include "qbx_systemhelpers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include <algorithm>

namespace qbx::ventana {

using qbx::disponibilidad::TCaraRegDec;
using qbx::disponibilidad::TEstadoComandos;
using qbx::disponibilidad::TFilaSel;
using qbx::disponibilidad::TPaginaDec;
using qbx::mainwindow::TFila;
using qbx::mainwindow::TipoLista;
using qbx::mainwindow::TModeloLista;

namespace {

// The version under which the commands here read and write declarations in the store.
const QString kVersionActualDec = QStringLiteral("0");
// This regime sends a declaration to the FAUCA editors, both when it is created and when it is
// modified.
const QString kRegimenFAUCADec = QStringLiteral("1100");

// The history entries are built from these texts: the first three name the action, the rest its
// result.
const QString kAccionRegistroDec = QStringLiteral("REGISTRO DE DECLARACION");
const QString kAccionValidacion = QStringLiteral("VALIDACIÓN DE DECLARACION");
const QString kAccionCanal = QStringLiteral("SOLICITUD DE CANAL");
const QString kExitoRegistro = QStringLiteral("Declaración registrada con éxito.");
const QString kExitoValidacion = QStringLiteral("Declaración validada con éxito.");
const QString kCancelado = QStringLiteral("Proceso Cancelado.");
const QString kSinRespuesta = QStringLiteral("No se obtuvo respuesta de servidor DUXEL.");
const QString kConErrores = QStringLiteral("Declaración presenta errores.");

TDateTime ahoraDec() {
    return qbx::fromQDateTime(QDateTime::currentDateTime());
}

// The pressed button stays disabled while its command runs.
class BotonOcupadoDec {
public:
    // A sender that is null or not a widget leaves FBoton empty, and the guard then does nothing.
    // With atiendeEventos the pending events run at once, so the button can be painted disabled
    // before the work begins; other queued handlers may run at that moment too.
    BotonOcupadoDec(QObject* sender, bool atiendeEventos) : FBoton(qobject_cast<QWidget*>(sender)) {
        if (!FBoton)
            return;
        FBoton->setEnabled(false);
        if (atiendeEventos)
            QCoreApplication::processEvents();
    }
    ~BotonOcupadoDec() {
        if (FBoton)
            FBoton->setEnabled(true);
    }
    BotonOcupadoDec(const BotonOcupadoDec&) = delete;
    BotonOcupadoDec& operator=(const BotonOcupadoDec&) = delete;

private:
    // Becomes null by itself if the button is destroyed while the command runs, so the destructor
    // never touches a dead widget.
    QPointer<QWidget> FBoton;
};

// While a batch runs the request worker asks for missing passwords once and keeps them; the
// setting is back on when the batch ends, however it ends.
class ClaveDeLote {
public:
    // The previous value is not remembered: the destructor writes true whatever was set before.
    // The guard keeps a reference, so the globals must outlive it.
    ClaveDeLote(TdmGlobales& g, bool pedir) : FG(g) { FG.SiemprePedirClave = pedir; }
    ~ClaveDeLote() { FG.SiemprePedirClave = true; }
    ClaveDeLote(const ClaveDeLote&) = delete;
    ClaveDeLote& operator=(const ClaveDeLote&) = delete;

private:
    TdmGlobales& FG;
};

// The object name tells which button was pressed. A null sender gives an empty name, which matches
// no command.
QString nombreDeDec(const QObject* Sender) {
    return Sender ? Sender->objectName() : QString();
}

// The indicator tells the service what to do with the document: "R" registers, "V" validates and
// "S" asks for a channel.
TOperacionDec operacion(const QString& indicador) {
    TOperacionDec op;
    op.Setindicador(indicador);
    return op;
}

} // namespace

TComandosDec::TComandosDec(const TEntornoComandosDec& entorno) : e(entorno) {}

// The user name written into edited rows: the configured login, or the platform's when none is
// set. It is upper-cased either way, so "maria" and "MARIA" end up as the same user in the list.
QString TComandosDec::Login() const {
    return (e.LoginName.isEmpty() ? qbx::platform::GetLoginName() : e.LoginName).toUpper();
}

// ---- new document -------------------------------------------------------------------------------

void TComandosDec::btnNewDecClick(QObject* Sender) {
    if (e.Ventana->IndicadorActivo())
        return;
    QBX_TRACE("TfrmMain", "btnNewDecClick");
    BotonOcupadoDec ocupado(Sender, false);
    // Only the value-declarations page creates a value declaration; with another page showing, the
    // button creates a customs declaration.
    if (e.Ventana->PaginaDeclaraciones() == TPaginaDec::DecVal)
        NuevaDecValor();
    else
        NuevaDeclaracion();
}

void TComandosDec::NuevaDecValor() {
    const IEditoresDecValor::TDecValEditada r =
        e.Editores.DecValor->NuevaDecValor(e.Owner, e.Ventana->LastRTNSelected());
    if (!r.Guardada)
        return;
    // A document can be saved without a row coming back, so the buttons are set from whatever Item
    // holds, while the row and the quick view are updated only when both the row and the document
    // are present.
    e.Listas->HabilitaBotonesDeclaracionesVal(r.Item);
    if (r.Item && r.DecVal) {
        e.Listas->ModificaItemDecVal(*r.Item, e.Listas->DecValSeleccionada(), *r.DecVal);
        e.Listas->CargaVistaRapidaDecVal(r.Item, true);
    }
}

void TComandosDec::NuevaDeclaracion() {
    const std::optional<IEditoresDeclaracion::TTipoElegido> tipo = e.Editores.Declaraciones->EligeTipo(e.Owner, 0);
    if (!tipo)
        return;
    // Regime "1100" opens the FAUCA editor, which gets neither the chosen direction nor the last
    // selected RTN. Other regimes open the general editor with both.
    const IEditoresDeclaracion::TDeclaracionEditada r =
        tipo->Codigo == kRegimenFAUCADec ? e.Editores.Declaraciones->NuevaFAUCA(e.Owner)
                                         : e.Editores.Declaraciones->NuevaDeclaracion(
                                               e.Owner, tipo->Codigo, tipo->Direccion, e.Ventana->LastRTNSelected());
    if (!r.Guardada)
        return;
    e.Listas->HabilitaBotonesDeclaraciones(r.Item);
    if (r.Item && r.DatDec) {
        e.Listas->ModificaItemDec(*r.Item, e.Listas->DeclaracionSeleccionada(), *r.DatDec);
        e.Listas->CargaVistaRapidaDec(r.Item, true);
    }
}

// ---- modify -------------------------------------------------------------------------------------

void TComandosDec::btnModDecClick(QObject* Sender) {
    if (e.Ventana->IndicadorActivo())
        return;
    // On a shared remote database an edit needs the maker's-service session.
    if (!e.Globales->SessionOK && !e.Globales->RemoteDBUri.isEmpty())
        return;
    QBX_TRACE("TfrmMain", "btnModDecClick");
    BotonOcupadoDec ocupado(Sender, true);
    // Read after the guard above, which has just run the pending events: one of them may have
    // changed the page.
    const TPaginaDec pagina = e.Ventana->PaginaDeclaraciones();
    if (pagina == TPaginaDec::DatDec)
        ModificaDeclaracion();
    else if (pagina == TPaginaDec::DecVal)
        ModificaDecValor();
}

void TComandosDec::ModificaDeclaracion() {
    // The selected row gives the key, the document is read from the store and edited, and the row
    // is then rebuilt from a copy. The list changes only if the editor reports the document as
    // saved.
    const TItemListaDec* fila = e.Listas->DeclaracionSeleccionada();
    if (!fila)
        return;
    const std::optional<TDatDec> dec = e.Dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kVersionActualDec, false);
    // Only rows with status 0 or 4 can be edited, that is, before registration: validation leaves
    // 4, registration sets 1 and an assigned channel sets 5, so those last two are refused here.
    if (!dec || (fila->Estatus != 0 && fila->Estatus != 4))
        return;
    const bool fauca = dec->Caratula && dec->Caratula->regimen == kRegimenFAUCADec;
    const IEditoresDeclaracion::TDeclaracionEditada r =
        fauca ? e.Editores.Declaraciones->ModificaFAUCA(e.Owner, *dec, fila->AnioId, fila->NroId)
              : e.Editores.Declaraciones->ModificaDeclaracion(e.Owner, *dec, fila->AnioId, fila->NroId);
    if (!r.Guardada)
        return;
    // The editor may have rewritten the row meanwhile: look it up again.
    fila = e.Listas->DeclaracionSeleccionada();
    // Without a selected row there is nothing to rebuild in the list; the document is already
    // saved at this point.
    if (!fila)
        return;
    TItemListaDec copia = *fila;
    // A FAUCA row is dated now. Other rows take the moment reported by the editor, and keep their
    // old date when it reports none (FModifica is 0).
    if (fauca)
        copia.FechaAlta = ahoraDec();
    else if (r.FModifica > 0)
        copia.FechaAlta = r.FModifica;
    copia.NomUsuario = Login();
    // When the editor returns no document, the row is rebuilt from the one read before editing.
    ReinsertaDeclaracion(copia, r.DatDec.value_or(*dec));
    if (!fauca)
        e.Ventana->MuestraNotasDec(copia.Observaciones);
}

void TComandosDec::ModificaDecValor() {
    const TItemListaDecVal* fila = e.Listas->DecValSeleccionada();
    if (!fila)
        return;
    // Follows the same path as ModificaDeclaracion, but without a status condition: a value
    // declaration that can be read can be edited.
    const std::optional<TDecVal> decVal = e.Dec->LeeDeclaracionValor(fila->AnioId, fila->NroId, true);
    if (!decVal)
        return;
    const IEditoresDecValor::TDecValEditada r = e.Editores.DecValor->ModificaDecValor(e.Owner, *decVal);
    if (!r.Guardada)
        return;
    fila = e.Listas->DecValSeleccionada();
    if (!fila)
        return;
    TDecVal doc = r.DecVal.value_or(*decVal);
    // doc is a local copy, so clearing idDva affects only what is handed to the list below, not
    // the stored document.
    doc.idDva.clear();
    // The copy is complete before the old row is taken out, so nothing is read through fila once
    // its row is gone.
    auto copia = std::make_unique<TItemListaDecVal>(*fila);
    copia->FechaAlta = r.FModifica;
    copia->NomUsuario = Login();
    auto* modelo = qobject_cast<TModeloLista*>(e.Listas->Modelo(TipoLista::DecValor));
    if (const TFila* f = modelo ? modelo->BuscaRegistro(fila) : nullptr)
        modelo->Quita(f);
    e.Listas->AgregaItemDeclaracionValor(std::move(copia), doc, true);
}

void TComandosDec::ReinsertaDeclaracion(const TItemListaDec& fila, const TDatDec& dec) {
    // Takes out the row with the same year and number and adds a new one, so the declaration does
    // not appear twice. Pass a row the caller owns, as both callers do, and not a pointer's target
    // inside the list, because the old row goes before the new one is built.
    auto* modelo = qobject_cast<TModeloLista*>(e.Listas->Modelo(TipoLista::Declaraciones));
    if (const TFila* f = modelo ? modelo->Busca(fila.AnioId, fila.NroId) : nullptr)
        modelo->Quita(f);
    e.Listas->AgregaItemDeclaracion(std::make_unique<TItemListaDec>(fila), dec, true, false);
}

// ---- register, validate, channel ----------------------------------------------------------------

void TComandosDec::btnValDecClick(QObject* Sender) {
    if (e.Ventana->IndicadorActivo() || e.Ventana->PaginaDeclaraciones() != TPaginaDec::DatDec)
        return;
    const TItemListaDec* fila = e.Listas->DeclaracionSeleccionada();
    if (!fila)
        return;
    QBX_TRACE("TfrmMain", "btnValDecClick");
    // Two buttons share this handler. "btnSolCanal" always asks for a channel, while "btnRegDec"
    // registers or validates according to the face it currently shows. Another name, or another
    // face, ends the command.
    const QString boton = nombreDeDec(Sender);
    TOperacion op;
    if (boton == QLatin1String("btnSolCanal"))
        op = TOperacion::Canal;
    else if (boton != QLatin1String("btnRegDec"))
        return;
    else if (e.Ventana->CaraRegDec() == TCaraRegDec::Registrar)
        op = TOperacion::Registro;
    else if (e.Ventana->CaraRegDec() == TCaraRegDec::Validar)
        op = TOperacion::Validacion;
    else
        return;
    const int seleccionadas = e.Listas->CantidadSeleccionados(TipoLista::Declaraciones);
    // More than one selected row goes to the batch. With a single row, registration and channel
    // requests are sent here, and a validation does nothing in this handler.
    if (seleccionadas > 1)
        EnviaLote(op);
    else if (op != TOperacion::Validacion)
        EnviaUna(op, *fila);
}

void TComandosDec::EnviaUna(TOperacion op, const TItemListaDec& filaSel) {
    const TItemListaDec fila = filaSel; // the row may be replaced below
    const int anio = fila.AnioId, nro = fila.NroId;
    const bool registro = op == TOperacion::Registro;
    // Reads the document, has the clerk confirm it, sends it and then handles the outcome in a
    // fixed order: errors, cancellation, a usable answer, no answer. Each of the first three
    // returns, so the last part runs only when none of them applied.
    std::optional<TDatDec> dec = e.Dec->LeeDeclaracion(anio, nro, registro, kVersionActualDec, !registro);
    if (!dec || !dec->Caratula)
        return;
    const QString accion = registro ? kAccionRegistroDec : kAccionCanal;
    const QString rtn = dec->Caratula->rucImpoExpo;
    TSolCan solCan;
    if (registro) {
        // Applied before the confirmation, so the clerk confirms the same document that is sent.
        e.Globales->AplicaCondEntrega(*dec);
        dec->Operacion = operacion(QStringLiteral("R"));
    } else {
        dec->Operacion = operacion(QStringLiteral("S"));
        solCan.idDeclarante = dec->Caratula->idDeclarante;
        // A channel request carries only the declarant and the id under which the declaration was
        // registered, taken from the store.
        solCan.SetidDeclaracion(e.Dec->ObtieneRegistro(anio, nro, kVersionActualDec));
    }
    if (!e.Editores.Declaraciones->ConfirmaEnvioDeclaracion(e.Owner, *dec))
        return;
    // The document was needed only for the confirmation when a channel is requested. From here on
    // dec holds a value only for a registration, so any new use of it must stay behind that
    // condition.
    if (!registro)
        dec.reset();

    // Only the chosen branch of the conditional is evaluated, so *dec is not touched for a channel
    // request, where it is already empty.
    TfrmProcesaWS espera(e.Owner, registro ? TSolicitudWS::Declaracion(*dec, anio, nro)
                                           : TSolicitudWS::SolicitudCanal(solCan, anio, nro));
    espera.exec();

    if (!espera.Errores().isEmpty()) {
        e.Dec->AgregaHistorico(anio, nro, accion, kConErrores, espera.MensajesError().join(QLatin1Char('\n')),
                               espera.fechaHoraTrn(), espera.nroTransaccion());
        // Writes back the status the row had before sending, taken from the copy: a rejected
        // declaration that stood at 4 stays at 4.
        e.Dec->ActualizaEstatus(anio, nro, fila.Estatus, kVersionActualDec);
        TfrmErrores errores(e.Owner);
        errores.CargaErrores(&espera.Errores(), espera.fechaHoraTrn(), espera.nroTransaccion());
        errores.btnInformar->setVisible(true);
        errores.exec();
        return;
    }
    if (espera.Cancelado()) {
        e.Dec->AgregaHistorico(anio, nro, accion, kCancelado, QString(), QString(), QString());
        return;
    }
    const TRespuestaDec* respuesta = espera.RespuestaDec();
    if (registro && respuesta && respuesta->DatDecResp) {
        const TDatDecResp& resp = *respuesta->DatDecResp;
        // Recorded before the local save is tried, because customs has accepted the declaration
        // whether or not that save works. If it fails, a second entry with the warning follows
        // this one.
        e.Dec->AgregaHistorico(anio, nro, accion, kExitoRegistro, QString(), espera.fechaHoraTrn(),
                               espera.nroTransaccion());
        if (e.Dec->GuardaRegistro(anio, nro, &resp, kVersionActualDec)) {
            // The answer's numbers are put into the local document because the list row is rebuilt
            // from it at the end of this branch.
            dec->Caratula->SetnroPreimpreso(resp.nroPreimpreso);
            dec->IdRegistro = resp.idDeclaracionRegistrada;
            e.Listas->ActualizaEstatusDecSeleccionada(TipoLista::Declaraciones, 1);
            e.Listas->HabilitaBotonesDeclaraciones(e.Listas->DeclaracionSeleccionada());
            e.Editores.Declaraciones->MuestraLiquidacionDec(e.Owner, rtn, nro, anio, resp, espera.fechaHoraTrn(),
                                                            espera.nroTransaccion());
        } else {
            // Customs holds the registration although this copy could not keep it: the clerk
            // gets its id, and the history keeps it too.
            const QString aviso =
                QStringLiteral("La declaración fue registrada en el sistema DUXEL con el número %1, pero no se "
                               "pudo guardar el registro en la base de datos local.")
                    .arg(resp.idDeclaracionRegistrada);
            e.Dec->AgregaHistorico(anio, nro, accion, aviso, QString(), espera.fechaHoraTrn(), espera.nroTransaccion());
            qbx::MuestraAdvertencia(aviso, QStringLiteral("Advertencia"), e.Owner);
        }
        // The dialogs above may have left another row selected. The selected row is used only if
        // its year and number match the declaration sent, since it then carries the new status;
        // otherwise the copy taken at the start serves.
        const TItemListaDec* actual = e.Listas->DeclaracionSeleccionada();
        TItemListaDec copia = actual && actual->AnioId == anio && actual->NroId == nro ? *actual : fila;
        copia.FechaAlta = ahoraDec();
        ReinsertaDeclaracion(copia, *dec);
        return;
    }
    if (!registro && respuesta && respuesta->SolCanResp) {
        const TSolCanResp& resp = *respuesta->SolCanResp;
        // The status, the buttons and the channel dialog follow only if the channel was stored, so
        // the list does not show a channel that the store lacks.
        if (e.Dec->GuardaCanalAsignado(anio, nro, resp.canalAsignado, resp.nombreAforador, kVersionActualDec)) {
            e.Listas->ActualizaEstatusDecSeleccionada(TipoLista::Declaraciones, 5);
            e.Listas->HabilitaBotonesDeclaraciones(e.Listas->DeclaracionSeleccionada());
            MuestraCanal(espera, resp, fila);
        }
        return;
    }
    // Reached without errors, cancellation or an answer of the expected kind. A registration may
    // still have reached customs, so its message asks the clerk to verify there before sending
    // again.
    if (!espera.Error()) {
        e.Dec->AgregaHistorico(anio, nro, accion, kSinRespuesta, QString(), QString(), QString());
        qbx::MuestraError(registro ? QStringLiteral("No se obtuvo respuesta de servidor DUXEL(Es posible que la "
                                                    "declaración se encuentre registrada, verifique en el sistema "
                                                    "DUXEL)")
                                   : QStringLiteral("No se obtuvo respuesta de servidor DUXEL"),
                          qbx::kTituloError.toString(), e.Owner);
    }
}

void TComandosDec::MuestraCanal(const TfrmProcesaWS& espera, const TSolCanResp& resp, const TItemListaDec& fila) {
    TfrmSolCanal dlg(e.Owner);
    dlg.AnioId = fila.AnioId;
    dlg.NroId = fila.NroId;
    dlg.lblDescFechaTrans->setText(espera.fechaHoraTrn());
    dlg.lblDescNroTrans->setText(espera.nroTransaccion());
    dlg.lblDescDeclaracion->setText(resp.idDeclaracion);
    dlg.lblDescPreimpreso->setText(resp.nroPreimpreso);
    dlg.lblDescAforador->setText(resp.nombreAforador);
    dlg.lblTexto->setText(espera.texto());
    dlg.MuestraCanal(resp.canalAsignado);
    dlg.exec();
    // The quick view is reloaded after the dialog closes, so that it shows the declaration with
    // the channel just assigned.
    e.Listas->CargaVistaRapidaDec(e.Listas->DeclaracionSeleccionada(), true);
}

void TComandosDec::EnviaLote(TOperacion op) {
    // The starting status for each operation: validation takes rows at 0 and leaves them at 4,
    // registration takes those at 4 and leaves them at 1, and a channel request takes those at 1
    // and leaves them at 5. A row that fails keeps its status and can be sent again in a later
    // batch.
    const int estatus = op == TOperacion::Registro ? 4 : op == TOperacion::Validacion ? 0 : 1;
    const QList<TItemListaDec*> filas = e.Listas->ObtieneDeclaracionesSeleccionadas(estatus);
    if (filas.isEmpty() || !e.Refs)
        return;
    {
        // The inner block destroys the confirmation before the first request opens its own dialog.
        // It is shown without checkboxes: the clerk accepts or rejects the whole list.
        TfrmConfirmaDecs dlg(e.Owner, *e.Refs, *e.Dec);
        dlg.SetCheckboxes(false);
        dlg.chkValidar->hide();
        dlg.setWindowTitle(
            op == TOperacion::Registro     ? QStringLiteral("¿Está seguro(a) de registrar las declaraciones?")
            : op == TOperacion::Validacion ? QStringLiteral("¿Está seguro(a) de validar las declaraciones?")
                                           : QStringLiteral("¿Está seguro(a) de solicitar canal a las declaraciones?"));
        dlg.LlenaForma(filas);
        if (dlg.exec() != QDialog::Accepted)
            return;
    }
    // Read once, so every row of the batch is treated alike. It follows the button's face and not
    // op: a validation runs with the Validar face and so gets false, a registration gets true.
    const bool completa = e.Ventana->CaraRegDec() == TCaraRegDec::Registrar;
    {
        ClaveDeLote clave(*e.Globales, false);
        for (TItemListaDec* fila : filas) {
            // Only a cancellation returns false and stops the loop. The buttons are still updated
            // afterwards, because rows sent before it may already have a new status.
            if (!EnviaDeLote(op, fila, completa))
                break;
        }
    }
    BotonesTrasLote(op);
}

bool TComandosDec::EnviaDeLote(TOperacion op, TItemListaDec* fila, bool completa) {
    // Sends one row of the batch and returns false only when the clerk cancels. Errors, a missing
    // answer and a failed local save all return true, so one bad declaration does not hold back
    // the others.
    const int anio = fila->AnioId, nro = fila->NroId;
    std::optional<TDatDec> dec = e.Dec->LeeDeclaracion(anio, nro, completa, kVersionActualDec, false);
    // A declaration the store cannot read (it has shown why) is not sent; the batch goes on.
    if (!dec || !dec->Caratula)
        return true;
    // Outside the Registrar face the document goes without its liquidation and payments.
    if (!completa) {
        dec->Liquidacion.reset();
        dec->PagoDec.clear();
    }
    QString accion = kAccionCanal, exito;
    // Filled in exactly one of the two branches below, so it always holds a request when the
    // dialog takes it.
    std::optional<TSolicitudWS> solicitud;
    if (op == TOperacion::Canal) {
        TSolCan solCan;
        solCan.idDeclarante = dec->Caratula->idDeclarante;
        solCan.SetidDeclaracion(e.Dec->ObtieneRegistro(anio, nro, kVersionActualDec));
        solicitud = TSolicitudWS::SolicitudCanal(std::move(solCan), anio, nro);
    } else {
        const bool registro = op == TOperacion::Registro;
        accion = registro ? kAccionRegistroDec : kAccionValidacion;
        exito = registro ? kExitoRegistro : kExitoValidacion;
        e.Globales->AplicaCondEntrega(*dec);
        dec->Operacion = operacion(registro ? QStringLiteral("R") : QStringLiteral("V"));
        // The document is moved into the request, so dec must not be read after this line; the
        // values needed later were taken before.
        solicitud = TSolicitudWS::Declaracion(std::move(*dec), anio, nro);
    }
    TfrmProcesaWS espera(e.Owner, std::move(*solicitud));
    espera.exec();
    if (espera.Cancelado())
        return false;
    // In a batch the errors go to the history and no error list is opened, so the next declaration
    // follows without waiting for the clerk.
    if (!espera.Errores().isEmpty()) {
        e.Dec->AgregaHistorico(anio, nro, accion, kConErrores, espera.MensajesError().join(QLatin1Char('\n')),
                               espera.fechaHoraTrn(), espera.nroTransaccion());
        return true;
    }
    const TRespuestaDec* respuesta = espera.RespuestaDec();
    if (op != TOperacion::Canal && respuesta && respuesta->DatDecResp) {
        const TDatDecResp& resp = *respuesta->DatDecResp;
        e.Dec->AgregaHistorico(anio, nro, accion, exito, QString(), espera.fechaHoraTrn(), espera.nroTransaccion());
        if (op == TOperacion::Registro) {
            // The row gets status 1 and its registration id only when the store kept the
            // registration. Otherwise it stays at 4 and the id survives in the history and in the
            // warning.
            if (e.Dec->GuardaRegistro(anio, nro, &resp, kVersionActualDec)) {
                e.Listas->ActualizaEstatusItemDecLista(fila, 1, resp.idDeclaracionRegistrada);
            } else {
                const QString aviso =
                    QStringLiteral("La declaración fue registrada en el sistema DUXEL con el número %1, pero no se "
                                   "pudo guardar el registro en la base de datos local.")
                        .arg(resp.idDeclaracionRegistrada);
                e.Dec->AgregaHistorico(anio, nro, accion, aviso, QString(), espera.fechaHoraTrn(),
                                       espera.nroTransaccion());
                qbx::MuestraAdvertencia(aviso, QStringLiteral("Advertencia"), e.Owner);
            }
        } else if (e.Dec->GuardaLiquidacion(anio, nro, &resp, kVersionActualDec, true, true, false)) {
            // A validated row moves from 0 to 4 only if its liquidation was stored, which makes it
            // eligible for a registration batch.
            e.Listas->ActualizaEstatusItemDecLista(fila, 4, QString());
        }
        return true;
    }
    if (op == TOperacion::Canal && respuesta && respuesta->SolCanResp) {
        if (e.Dec->GuardaCanalAsignado(anio, nro, respuesta->SolCanResp->canalAsignado,
                                       respuesta->SolCanResp->nombreAforador, kVersionActualDec))
            e.Listas->ActualizaEstatusItemDecLista(fila, 5, QString());
        return true;
    }
    if (!espera.Error())
        e.Dec->AgregaHistorico(anio, nro, accion, kSinRespuesta, QString(), QString(), QString());
    return true;
}

// Collects the selected declarations in list order. Selected rows that hold no declaration are
// left out.
QList<TFilaSel> TComandosDec::SeleccionDeclaraciones() const {
    QList<TFilaSel> seleccion;
    QTreeView* vista = e.Listas->Vista(TipoLista::Declaraciones);
    auto* modelo = qobject_cast<TModeloLista*>(e.Listas->Modelo(TipoLista::Declaraciones));
    if (!vista || !modelo || !vista->selectionModel())
        return seleccion;
    QList<const TFila*> filas;
    for (const QModelIndex& i : vista->selectionModel()->selectedRows()) {
        const TFila* f = modelo->Fila(i);
        if (f && f->dec)
            filas << f;
    }
    // The selection model does not promise any order, so the rows are sorted by their position in
    // the list.
    std::sort(filas.begin(), filas.end(), [this](const TFila* a, const TFila* b) {
        return e.Listas->ObtieneIndiceItem(TipoLista::Declaraciones, a->Registro()) <
               e.Listas->ObtieneIndiceItem(TipoLista::Declaraciones, b->Registro());
    });
    for (const TFila* f : filas)
        seleccion << qbx::disponibilidad::FilaDe(*f->dec);
    return seleccion;
}

void TComandosDec::BotonesTrasLote(TOperacion op) {
    // Looks at the statuses the selected rows have after the batch and tells three cases apart:
    // all reached the new status, all still have the old one, or a mixture. With all at the old
    // status nothing is added to s, since the same command can be tried again.
    const QList<TFilaSel> sel = SeleccionDeclaraciones();
    const auto todas = [&sel](int estatus) {
        return qbx::disponibilidad::TodosConEstatus(qbx::TipoLista::Declaraciones, sel, estatus, true);
    };
    TEstadoComandos s;
    using qbx::disponibilidad::TComando;
    const TComando regDec = TComando::btnRegDec, canal = TComando::btnSolCanal, delDec = TComando::btnDelDec;
    switch (op) {
    case TOperacion::Registro:
        if (todas(1)) {
            s.Habilita(canal);
            s.Deshabilita(regDec);
        } else if (!todas(4)) {
            s.Deshabilita(regDec);
        }
        break;
    case TOperacion::Validacion:
        // For three rows where two validated and one failed, the statuses are 4, 4 and 0: neither
        // test holds, so registering and deleting are both disabled. With 4, 4 and 4 registering
        // is enabled and only deleting is disabled.
        if (todas(4)) {
            s.Habilita(regDec);
            s.CaraRegDec = TCaraRegDec::Registrar;
            s.Deshabilita(delDec);
        } else if (!todas(0)) {
            s.Deshabilita(regDec);
            s.Deshabilita(delDec);
            s.CaraRegDec = TCaraRegDec::Registrar;
        }
        break;
    case TOperacion::Canal:
        // Disabled whatever the outcome of the individual rows.
        s.Deshabilita(canal);
        break;
    }
    e.Ventana->AplicaComandos(s);
}

// ---- events -------------------------------------------------------------------------------------

void TComandosDec::btnEventosClick() {
    if (e.Ventana->IndicadorActivo())
        return;
    const TItemListaDec* fila = e.Listas->DeclaracionSeleccionada();
    if (!fila)
        return;
    QBX_TRACE("TfrmMain", "btnEventosClick");
    const int anio = fila->AnioId, nro = fila->NroId;
    // Events already in the store are shown without asking the service. Only when there are none
    // is a query sent, using the registration id and the declarant.
    if (const std::optional<TEvtDuaResp> guardados = e.Dec->LeeEventosDec(anio, nro)) {
        TfrmEventosDec dlg(e.Owner, anio, nro, *guardados, true, *e.Dec);
        dlg.exec();
        return;
    }
    const std::optional<TDatDec> dec = e.Dec->LeeDeclaracion(anio, nro, false, kVersionActualDec, false);
    if (!dec || !dec->Caratula)
        return;
    TEvtDua consulta;
    consulta.Setdeclaracion(e.Dec->ObtieneRegistro(anio, nro, kVersionActualDec));
    consulta.idDeclarante = dec->Caratula->idDeclarante;
    TfrmProcesaWS espera(e.Owner, TSolicitudWS::EventosDua(std::move(consulta)));
    espera.exec();
    if (!espera.Errores().isEmpty()) {
        TfrmErrores errores(e.Owner);
        errores.CargaErrores(&espera.Errores(), QString(), QString());
        errores.exec();
        return;
    }
    const TRespuestaVarias* respuesta = espera.RespuestaVarios();
    if (!respuesta || !respuesta->EvtDuaResp)
        return;
    // The false marks a fresh answer from the service; the same dialog gets true above for events
    // read from the store.
    TfrmEventosDec dlg(e.Owner, anio, nro, *respuesta->EvtDuaResp, false, *e.Dec);
    dlg.exec();
}

// ---- storing a checked list ---------------------------------------------------------------------

void TComandosDec::ConfirmarDeclaraciones(const QList<TDatDec>& ADatDecs) {
    if (!e.Refs)
        return;
    {
        TfrmConfirmaDecs dlg(e.Owner, *e.Refs, *e.Dec);
        dlg.SetCheckboxes(true);
        dlg.LlenaForma(ADatDecs);
        if (dlg.exec() != QDialog::Accepted)
            return;
        // Points into ADatDecs, which does not change during this call, so the pointers stay valid
        // until the loop below ends.
        QList<const TDatDec*> marcadas;
        for (const TDatDec& d : ADatDecs) {
            if (dlg.IsChecked(d))
                marcadas << &d;
        }
        QTreeView* vista = e.Listas->Vista(TipoLista::Declaraciones);
        // Painting is suspended while rows are added one by one, so the view is redrawn once at
        // the end. It must be switched on again on each path that leaves the loop, including the
        // one through the catch.
        if (vista)
            vista->setUpdatesEnabled(false);
        QList<std::pair<int, int>> guardadas;
        bool fallo = false;
        {
            // Passwords are asked for only if none is held: with PassDuxel filled the setting goes
            // off for the whole run.
            ClaveDeLote clave(*e.Globales, e.Globales->PassDuxel.isEmpty());
            try {
                for (const TDatDec* original : marcadas) {
                    // A copy, because the registration date is set on it while the caller's list
                    // stays unchanged.
                    TDatDec dec = *original;
                    dec.FechaAlta = ahoraDec();
                    // The year and number go in as 0; the declaration's key is the one in the
                    // returned row, which the history and the final selection use.
                    const std::optional<TItemListaDec> fila = e.Dec->GuardaDeclaracion(dec, kVersionActualDec, 0, 0);
                    if (!fila) {
                        fallo = true; // the store has said why
                        continue;
                    }
                    guardadas << std::make_pair(fila->AnioId, fila->NroId);
                    e.Dec->AgregaHistorico(fila->AnioId, fila->NroId, QStringLiteral("NUEVA DECLARACION"),
                                           QStringLiteral("Se agrego la declaración con éxito."), QString(), QString(),
                                           QString());
                    const bool masiva = guardadas.size() != ADatDecs.size();
                    e.Listas->AgregaItemDeclaracion(std::make_unique<TItemListaDec>(*fila), dec, true, masiva);
                }
            } catch (const std::exception& ex) {
                // An exception ends the loop, so the remaining checked declarations are not
                // stored. Those already stored stay, are selected below, and the success message
                // is withheld.
                fallo = true;
                qbx::MuestraError(QString::fromUtf8(ex.what()), qbx::kTituloError.toString(), e.Owner);
            }
        }
        if (vista)
            vista->setUpdatesEnabled(true);
        SeleccionaGuardadas(guardadas);
        if (!fallo)
            qbx::MuestraInformacion(QStringLiteral("Archivo procesado con éxito."), qbx::kTituloInformacion.toString(),
                                    e.Owner);
    }
}

void TComandosDec::SeleccionaGuardadas(const QList<std::pair<int, int>>& claves) {
    QTreeView* vista = e.Listas->Vista(TipoLista::Declaraciones);
    auto* modelo = qobject_cast<TModeloLista*>(e.Listas->Modelo(TipoLista::Declaraciones));
    // With nothing stored the clerk's current selection is left as it was.
    if (!vista || !modelo || !vista->selectionModel() || claves.isEmpty())
        return;
    QItemSelection seleccion;
    for (const auto& [anio, nro] : claves) {
        // A stored declaration that the model does not hold is skipped.
        if (const TFila* f = modelo->Busca(anio, nro)) {
            const QModelIndex i = modelo->IndiceFila(f);
            // The range runs from the row's index to its last column: with 8 columns it ends at
            // column 7.
            seleccion.select(i, i.siblingAtColumn(modelo->columnCount(i.parent()) - 1));
        }
    }
    // The rows are gathered first and selected in one call, so the view reacts to one change of
    // selection instead of one per declaration.
    vista->selectionModel()->select(seleccion, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- list interactions --------------------------------------------------------------------------

void TComandosDec::lvDecValorClick(TipoLista lista) {
    // Acts only when the click left no row selected, as on the empty part of the list; the notes
    // and the quick view would otherwise keep showing the previous row.
    if (e.Listas->CantidadSeleccionados(lista) > 0)
        return;
    e.Ventana->SueltaFila(lista);
    e.Ventana->LimpiaNotas(lista);
    e.Ventana->LimpiaVistaRapida();
}

QString TComandosDec::CampoOrdenDecVal(int column) {
    // Maps a column to the field its search sorts by. A column with no case here, such as 5, gives
    // an empty text and its header click is ignored.
    switch (column) {
    case 0:
        return QStringLiteral("ADUANAINGRESO");
    case 1:
        return QStringLiteral("ADUANADESPACHO");
    case 2:
        return QStringLiteral("PREIMPRESO");
    case 3:
        return QStringLiteral("DECLARACION");
    case 4:
        return QStringLiteral("-");
    case 6:
        return QStringLiteral("NOMUSRWIN");
    }
    return {};
}

void TComandosDec::lvDecValorColumnClick(int column) {
    // Header clicks do not sort while the data is grouped.
    if (e.Globales->AgruparDatos)
        return;
    const QString campo = CampoOrdenDecVal(column);
    if (campo.isEmpty())
        return;
    // Each click flips the direction: 1 becomes 0 and any other value becomes 1, which is passed
    // to the search as true.
    const int orden = e.Listas->OrdenActual(TipoLista::DecValor) == 1 ? 0 : 1;
    e.Listas->SetOrden(TipoLista::DecValor, orden);
    // The search starts at midnight, 30 days before the configured range: with RangoDias() at 60
    // it reaches back 90 days.
    const QDateTime desde(QDate::currentDate().addDays(-(e.Globales->RangoDias() + 30)), QTime(0, 0));
    // Cleared first, so that a text left by an earlier operation is not shown as the reason for
    // this search. A search that returns false without leaving a text shows no box.
    e.Globales->setLastError(QString());
    if (!e.Listas->BuscaDecValPorFechasdeAlta(true, false, desde, {}, campo, orden == 1) &&
        !e.Globales->LastError().isEmpty())
        qbx::MuestraError(e.Globales->LastError(), qbx::kTituloError.toString(), e.Owner);
}

void TComandosDec::lvImportadoresDecSelectItem(TipoLista ALista, const QString& ACaption) {
    // Remembered even if no row matches: new declarations and value declarations start with this
    // RTN.
    e.Ventana->SetLastRTNSelected(ACaption);
    QTreeView* vista = e.Listas->Vista(ALista);
    auto* modelo = qobject_cast<TModeloLista*>(e.Listas->Modelo(ALista));
    if (!vista || !modelo)
        return;
    // With grouping by Windows user, the caption in the declarations list is a user name and is
    // compared with NomUsuario; otherwise it is compared with the importer's RTN.
    const bool porUsuario = ALista == TipoLista::Declaraciones && e.Globales->AgruparUsuarioWin;
    const auto coincide = [&](const TFila& f) {
        if (f.dec)
            return (porUsuario ? f.dec->NomUsuario : f.dec->rucImpoExpo) == ACaption;
        return f.decVal && f.decVal->rtnImportador == ACaption;
    };
    // A group not read to its end is read a page at a time until it shows a match or ends.
    const auto primeraDelGrupo = [&](int g) -> const TFila* {
        for (;;) {
            for (const auto& f : modelo->Grupo(g).filas) {
                if (coincide(*f))
                    return f.get();
            }
            // If the next read brings no new rows the search of this group ends. With 50 rows read
            // before and still 50 after, continuing would loop forever on a group that is never
            // marked complete.
            const qint64 antes = modelo->Grupo(g).leidas;
            if (modelo->Grupo(g).completo)
                return nullptr;
            modelo->LeeSiguiente(g);
            if (modelo->Grupo(g).leidas <= antes)
                return nullptr;
        }
    };
    // Cleared before the search, so a caption without a match leaves nothing selected instead of
    // the previous row.
    vista->clearSelection();
    const TFila* elegida = nullptr;
    // Groups from 1 upwards are searched first and group 0 last, so a match in a later group wins
    // over one in group 0. The search stops at the first match, and the groups after it are not
    // read.
    for (int g = 1; g < modelo->CantidadGrupos() && !elegida; ++g)
        elegida = primeraDelGrupo(g);
    if (!elegida && modelo->CantidadGrupos() > 0)
        elegida = primeraDelGrupo(0);
    if (!elegida)
        return;
    const QModelIndex i = modelo->IndiceFila(elegida);
    vista->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    vista->scrollTo(i);
}

} // namespace qbx::ventana
