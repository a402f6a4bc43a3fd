/*
 * Turns the clicks on the manifests tab into editor runs, requests to the customs system and
 * updates of the stored manifest, its history and its list row. Editors and request windows run
 * modally, so a handler copies the key and status of the selected row first and finds the row
 * again with Fila afterwards. Registration and correction share one path: the stored manifest is
 * read, the user confirms, TfrmProcesaWS sends, and the errors are examined before the typed
 * response is used. The status on the row steers what a command does, and a successful send moves
 * it on, to 1 after registration and to 9 after an accepted correction.
 */
#include "qbx_comandosman.h"

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexMan.h"
#include "dm_Referencias.h"
#include "frm_Errores.h"
#include "frm_ProcesaWS.h"
#include "frm_RegistroMan.h"
#include "qbx_correccionesman.h"
#include "qbx_editores.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_editoresdecvalor.h"
#include "qbx_editoresmanifiesto.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_modelolista.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <exception>

namespace qbx::ventana {

using qbx::mainwindow::TipoLista;

namespace {

// Version key under which these commands read the manifest itself and write its registration and
// status.
const QString kVersionActual = QStringLiteral("0");
// Version key of a title request that is still pending; EditaSolicitudTitulo reads the titles and
// the reason under it.
const QString kVersionPendiente = QStringLiteral("-1");
const QString kAccionRegistro = QStringLiteral("REGISTRO MANIFIESTO");
// Written to the history only when a correction fails; an accepted one is recorded under the text
// of AccionCorreccionMan.
const QString kAccionCorreccion = QStringLiteral("CORRECCION MANIFIESTO");
// Modes handed to the editors, not manifest statuses: the title editor gets 6 for a request of
// status 7 as well.
constexpr int kModoModifica = 2;
constexpr int kModoSolicitudTitulo = 6;

// The button stays disabled while its command runs, and comes back even when the command throws;
// pending events are served first so that it shows.
class BotonOcupado {
public:
    // The button is found by object name under raiz. With a null raiz or no child of that name
    // FBoton is null, and the guard does nothing at either end.
    BotonOcupado(QWidget* raiz, const char* nombre)
        : FBoton(raiz ? raiz->findChild<QWidget*>(QString::fromLatin1(nombre)) : nullptr) {
        if (!FBoton)
            return;
        FBoton->setEnabled(false);
        // Runs after the button is disabled, so a second click already queued for it finds it
        // disabled. Other handlers may run here too, hence callers copy what they need from a row
        // before creating the guard.
        QCoreApplication::processEvents();
    }
    ~BotonOcupado() {
        if (FBoton)
            FBoton->setEnabled(true);
    }
    // A copy would enable the button again at its own destruction, while the command still runs.
    BotonOcupado(const BotonOcupado&) = delete;
    BotonOcupado& operator=(const BotonOcupado&) = delete;

private:
    // The pointer turns null if the button is destroyed during a modal run, and the destructor
    // then leaves it alone.
    QPointer<QWidget> FBoton;
};

// One message per line, the form in which the errors go into a history row.
QString lineasDeError(const TfrmProcesaWS& espera) {
    return espera.MensajesError().join(QLatin1Char('\n'));
}

} // namespace

// Expects the status the manifest had before the send. Once the request is accepted the row goes
// to 9, for which the result is empty.
QString AccionCorreccionMan(int Estatus) {
    switch (Estatus) {
    case 3:
        return QStringLiteral("CORRECCION DE CARÁTULA");
    case 6:
        return QStringLiteral("MODIFICACIÓN DE TITULO");
    case 7:
        return QStringLiteral("ADICCIÓN DE TITULO");
    case 8:
        return QStringLiteral("ELIMINACIÓN DE TITULO");
    default:
        return {};
    }
}

// Must cover the same statuses as AccionCorreccionMan, because the caller tests only the action
// for empty. It then appends the request id: status 6 with id 123 gives "Modificación de título
// presentada con éxito. (123)".
QString DescripcionCorreccionMan(int Estatus) {
    switch (Estatus) {
    case 3:
        return QStringLiteral("Corrección de carátula presentada con éxito.");
    case 6:
        return QStringLiteral("Modificación de título presentada con éxito.");
    case 7:
        return QStringLiteral("Adicción de título presentada con éxito.");
    case 8:
        return QStringLiteral("Eliminación de título presentada con éxito.");
    default:
        return {};
    }
}

TComandosMan::TComandosMan(const TEntornoComandosMan& entorno) : e(entorno) {}

// Null also stands for a missing list or manifest module, so a handler that got a row from here
// may use e.Listas and e.Man without testing them.
TItemListaMan* TComandosMan::Seleccionado() const {
    return e.Listas && e.Man ? e.Listas->ManifiestoSeleccionado() : nullptr;
}

// Null when the key is not in the list or its row holds no manifest. The pointer still belongs to
// the row, so it must not be kept across a modal window. e.Listas has to be set.
TItemListaMan* TComandosMan::Fila(int AnioId, int NroId) const {
    auto* modelo = qobject_cast<qbx::mainwindow::TModeloLista*>(e.Listas->Modelo(TipoLista::Manifiestos));
    qbx::mainwindow::TFila* fila = modelo ? modelo->Busca(AnioId, NroId) : nullptr;
    return fila ? fila->man.get() : nullptr;
}

void TComandosMan::Historico(int AnioId, int NroId, const QString& accion, const QString& descripcion,
                             const QString& errores, const QString& fecha, const QString& nro) {
    e.Man->AgregaHistorico(AnioId, NroId, accion, descripcion, errores, fecha, nro);
}

// ---- new ----------------------------------------------------------------------------------------

void TComandosMan::btnNewManClick() {
    // Without a window no load can be reported, and the command goes on.
    if (e.Ventana && e.Ventana->IndicadorActivo())
        return;
    BotonOcupado ocupado(e.Owner, "btnNewMan");
    // An empty result means no type was chosen, and no editor is opened.
    const std::optional<IEditoresDeclaracion::TTipoElegido> tipo = e.Editores.Declaraciones->EligeTipo(e.Owner, 1);
    if (!tipo)
        return;
    const IEditoresManifiesto::TManifiestoEditado editado =
        e.Editores.Manifiestos->NuevoManifiesto(e.Owner, tipo->Codigo);
    if (!editado.Guardado || !e.Listas)
        return;
    // The editor listed the manifest when it first saved; its row shows what it finally holds.
    e.Listas->HabilitaBotonesManifiestos(editado.ItemMan);
    // The new values go to the row selected at this point, so this step counts on the new manifest
    // being the selected one after the editor closes.
    TItemListaMan* seleccionado = Seleccionado();
    if (editado.ItemMan && seleccionado && editado.DatMan)
        e.Listas->ModificaItemManifesto(*editado.ItemMan, seleccionado, *editado.DatMan);
    if (seleccionado && e.Ventana)
        e.Ventana->CargaVistaRapidaMan(seleccionado, true);
}

// ---- edit ---------------------------------------------------------------------------------------

void TComandosMan::btnModManClick() {
    if (e.Ventana && e.Ventana->IndicadorActivo())
        return;
    const TItemListaMan* fila = Seleccionado();
    if (!fila)
        return;
    // Copied while the row is known to exist: the guard on the next line serves pending events and
    // the editors run modally, so fila is not used beyond this line.
    const int anio = fila->AnioId, nro = fila->NroId, estatus = fila->Estatus;
    BotonOcupado ocupado(e.Owner, "btnModMan");
    // Statuses 0 and 1 open the whole manifest, 3 the header correction, 6 and 7 the pending title
    // request. The others fall to default and do nothing, for example 9, which btnCorManClick sets
    // once a correction is accepted.
    switch (estatus) {
    case 0:
    case 1:
        EditaManifiesto(anio, nro);
        break;
    case 3:
        // A temporary object on the same environment carries out the header correction. It
        // receives no key, unlike the other two branches.
        TCorreccionesMan(e).mnItmModificaDatosTituloClick();
        break;
    case 6:
    case 7:
        EditaSolicitudTitulo(anio, nro, estatus);
        break;
    default:
        break;
    }
}

// Works by key and reads the manifest afresh, so the editor starts from what is stored and not
// from the list row.
void TComandosMan::EditaManifiesto(int AnioId, int NroId) {
    const std::optional<TDatMan> man = e.Man->LeeManifiesto(AnioId, NroId, true, kVersionActual);
    if (!man)
        return;
    const IEditoresManifiesto::TManifiestoEditado editado = e.Editores.Manifiestos->EditaManifiesto(
        e.Owner, *man, kModoModifica, AnioId, NroId, man->tipoManifiesto, false);
    if (!editado.Guardado || !editado.DatMan)
        return;
    // The editor ran modally, so the row is searched again; if it has left the list there is
    // nothing to refresh.
    const TItemListaMan* fila = Fila(AnioId, NroId);
    if (!fila)
        return;
    // The row goes back with the list's modification time, the titles now held and the user who
    // changed it.
    auto registro = std::make_unique<TItemListaMan>(*fila);
    registro->FechaAlta = editado.FModifica;
    registro->NroTitulos = int(editado.DatMan->Titulos.size());
    registro->NomUsuario = e.LoginName.toUpper();
    // Taken out before the move on the next line, after which registro is null; the memo still
    // needs the notes.
    const QString notas = registro->Observaciones;
    e.Listas->AgregaItemManifesto(std::move(registro), *editado.DatMan, true);
    if (e.Ventana)
        e.Ventana->MuestraNotasMan(notas);
}

// Edits the first title held under the pending version. The manifest under the current version
// only supplies its type, from which the title's field definitions and the editor's options are
// derived.
void TComandosMan::EditaSolicitudTitulo(int AnioId, int NroId, int Estatus) {
    QList<TTitulo> titulos;
    try {
        titulos = e.Dat->EnLectura([&] { return e.Man->LeeTitulos(AnioId, NroId, kVersionPendiente); });
    } catch (const qbx::Error& ex) {
        // A qbx::Error gives its message as it is, while the text of another exception is decoded
        // from the local 8-bit encoding.
        qbx::MuestraError(ex.message(), qbx::kTituloError.toString(), e.Owner);
    } catch (const std::exception& ex) {
        qbx::MuestraError(QString::fromLocal8Bit(ex.what()), qbx::kTituloError.toString(), e.Owner);
    }
    // Serves two cases: no pending title, and a failed read, whose message has been shown already
    // and which left the list empty.
    if (titulos.isEmpty())
        return;
    const std::optional<TDatMan> man = e.Man->LeeManifiesto(AnioId, NroId, true, kVersionActual);
    if (!man)
        return;
    const QString& codigo = man->tipoManifiesto;
    const TDefDatMan def = e.Refs->GetDefDatMan(codigo);
    IEditoresManifiesto::TOpcionesTitulo opciones;
    opciones.Modo = kModoSolicitudTitulo;
    opciones.TipoMan = e.Refs->ObtieneTipoManifiesto(codigo);
    opciones.TipoImpExp = e.Refs->ObtieneImpExpManifiesto(codigo);
    opciones.MuestraMotivo = true;
    // The status takes part in the look-up, so a modification (6) and an addition (7) each bring
    // up their own reason.
    opciones.Motivo = e.Man->ObtieneCorrecion(AnioId, NroId, 0, Estatus, kVersionPendiente);
    // A modification names the title it changes; an added title may still be renumbered.
    opciones.BloqueaNumero = Estatus == 6;
    const std::optional<IEditoresManifiesto::TTituloEditado> editado =
        e.Editores.Manifiestos->EditaTitulo(e.Owner, AnioId, NroId, &titulos.first(), def, opciones);
    // Saved under the status it was opened with, so the request keeps its kind. Leaving the editor
    // without a result changes nothing stored.
    if (editado)
        e.Man->GuardaSolTitulo(AnioId, NroId, 0, editado->Titulo, editado->Motivo, Estatus);
}

// ---- register or update -------------------------------------------------------------------------

void TComandosMan::btnRegManClick(QObject* Sender) {
    if (e.Ventana && e.Ventana->IndicadorActivo())
        return;
    // Tested before the menu branch too, so the update menu does not open without a manifest to
    // act on.
    if (!Seleccionado())
        return;
    // Under its "Actualizar" face the button offers the update (and the image upload) in its menu.
    const auto* boton = qobject_cast<const QAbstractButton*>(Sender);
    // The button's caption decides, so changing that text in the form changes this branch. A menu
    // entry as sender is not a QAbstractButton: the cast gives null and the registration runs at
    // once, instead of opening the menu again.
    if (boton && boton->objectName() == QLatin1String("btnRegMan") && boton->text() == QLatin1String("Actualizar")) {
        if (e.Ventana)
            e.Ventana->MuestraMenu(QStringLiteral("popActualizarMan"));
        return;
    }
    RegistraManifiesto();
}

// Sends the selected manifest and records the outcome. Errors and cancellation each leave a
// history row and stop; a response without registration data stops without a trace; a registration
// response updates the store, the history and the list row.
void TComandosMan::RegistraManifiesto() {
    const TItemListaMan* fila = Seleccionado();
    if (!fila)
        return;
    const int anio = fila->AnioId, nro = fila->NroId;
    std::optional<TDatMan> man = e.Man->LeeManifiesto(anio, nro, true, kVersionActual);
    if (!man)
        return;
    QString mensaje, registrado;
    // An existing registration makes this an update: the document carries the id it was registered
    // under, and the question changes. For a first registration both texts reach the confirmation
    // empty.
    if (man->Registro) {
        man->Setidentificador(man->Registro->IdManifiesto);
        mensaje = QStringLiteral("¿Está seguro(a) de actualizar este manifiesto?");
        registrado = man->Registro->IdManifiesto;
    }
    if (!e.Editores.Manifiestos->ConfirmaManifiesto(e.Owner, *man, mensaje, registrado))
        return;
    QBX_TRACE("TfrmMain", "btnRegManClick");
    TfrmProcesaWS espera(e.Owner, TSolicitudWS::Manifiesto(*man, anio, nro));
    espera.exec();

    if (!espera.Errores().isEmpty()) {
        Historico(anio, nro, kAccionRegistro,
                  QStringLiteral("Manifiesto presenta errores, no se pudo realizar registro."), lineasDeError(espera),
                  espera.fechaHoraTrn(), espera.nroTransaccion());
        // The status passed is the one the row already shows, so a failed send does not advance
        // the manifest.
        if (const TItemListaMan* actual = Fila(anio, nro))
            e.Man->ActualizaEstatusMan(anio, nro, actual->Estatus, kVersionActual);
        TfrmErrores errores(e.Owner, nullptr);
        errores.CargaErrores(&espera.Errores(), espera.fechaHoraTrn(), espera.nroTransaccion());
        errores.btnInformar->setVisible(true);
        errores.exec();
        return;
    }
    if (espera.Cancelado()) {
        Historico(anio, nro, kAccionRegistro, QStringLiteral("Proceso Cancelado."));
        return;
    }
    // The response is owned by espera, and resp below refers into it, so espera has to live until
    // the last use of both.
    const TRespuestaMan* respuesta = espera.RespuestaMan();
    if (!respuesta || !respuesta->DatManResp)
        return;
    const TDatManResp& resp = *respuesta->DatManResp;
    Historico(anio, nro, kAccionRegistro, QStringLiteral("Registro de manifiesto realizado exitosamente."), {},
              espera.fechaHoraTrn(), espera.nroTransaccion());
    // "R" marks a registration; the presentation in TConsultas::DUXEL2Click stores "P" through the
    // same call.
    e.Man->GuardaRegPresMan(anio, nro, espera.fechaHoraTrn(), espera.nroTransaccion(), resp.idManifiestoRegistrado,
                            resp.refExterna, espera.texto(), QString(), QStringLiteral("R"), kVersionActual);
    TItemListaMan* actual = Fila(anio, nro);
    // Set before the window below opens, so the list is already right while it shows. Status 1
    // keeps the manifest editable through btnModManClick.
    if (actual) {
        actual->IdRegistro = resp.idManifiestoRegistrado;
        actual->Estatus = 1;
    }
    {
        TfrmRegistroMan registro(e.Owner, espera.fechaHoraTrn(), espera.nroTransaccion(), resp.idManifiestoRegistrado,
                                 resp.refExterna, espera.texto(), QString());
        registro.exec();
    }
    // Searched again after the modal window. The list receives a copy, since the row still owns
    // the record that actual points to.
    if ((actual = Fila(anio, nro)))
        e.Listas->AgregaItemManifesto(std::make_unique<TItemListaMan>(*actual), *man, true);
}

// ---- send the correction request ---------------------------------------------------------------

void TComandosMan::btnCorManClick() {
    if (e.Ventana && e.Ventana->IndicadorActivo())
        return;
    const TItemListaMan* fila = Seleccionado();
    if (!fila)
        return;
    // The status is kept as it was before the send: it selects the request to build, the history
    // text and the movement to update, and the row's own status changes to 9 further down.
    const int anio = fila->AnioId, nro = fila->NroId, estatus = fila->Estatus;
    const std::optional<TDatMan> man = e.Man->LeeManifiesto(anio, nro, true, kVersionActual);
    if (!man)
        return;
    if (!e.Editores.Manifiestos->ConfirmaManifiesto(
            e.Owner, *man, QStringLiteral("¿Está seguro(a) de presentar la corrección al manifiesto?"), QString()))
        return;
    // The request names the manifest by its registered id, so without a registration there is
    // nothing to correct.
    if (!man->Registro)
        return;
    TCorrMan corr = e.Man->ObtieneCorrMan(anio, nro, estatus);
    // Declarant and registered id come from the current manifest, not from the stored request.
    corr.idDeclarante = man->idDeclarante;
    corr.Setidentificador(man->Registro->IdManifiesto);
    QBX_TRACE("TfrmMain", "btnCorManClick");
    TfrmProcesaWS espera(e.Owner, TSolicitudWS::CorrigeManifiesto(std::move(corr), anio, nro));
    espera.exec();

    if (!espera.Errores().isEmpty()) {
        Historico(anio, nro, kAccionCorreccion,
                  QStringLiteral("Corrección de Manifiesto no se pudo realizar por errores."), lineasDeError(espera),
                  espera.fechaHoraTrn(), espera.nroTransaccion());
        if (const TItemListaMan* actual = Fila(anio, nro))
            e.Man->ActualizaEstatusMan(anio, nro, actual->Estatus, kVersionActual);
        TfrmErrores errores(e.Owner, nullptr);
        errores.CargaErrores(&espera.Errores(), QString(), QString());
        errores.exec();
        return;
    }
    const TRespuestaMan* respuesta = espera.RespuestaMan();
    if (!respuesta || !respuesta->CorrManResp)
        return;
    const TCorrManResp& resp = *respuesta->CorrManResp;
    const QString accion = AccionCorreccionMan(estatus);
    // A status without a text of its own skips only the history row; the movement below is still
    // updated.
    if (!accion.isEmpty())
        Historico(anio, nro, accion, DescripcionCorreccionMan(estatus) + QStringLiteral(" (") + resp.idSolicitud + u')',
                  {}, espera.fechaHoraTrn(), espera.nroTransaccion());
    // On false the method ends before the row goes to 9, so the list goes on showing the status
    // that matches the local data.
    if (!e.Man->ActualizaMovimiento(anio, nro, 0, estatus, resp.idManifiesto, resp.idSolicitud, espera.nroTransaccion(),
                                    espera.fechaHoraTrn(), espera.texto())) {
        // The customs system holds the request although this copy still shows it pending: sending
        // it again would file it twice, so the clerk gets the id it was accepted under.
        qbx::MuestraAdvertencia(QStringLiteral("La corrección fue aceptada por el sistema aduanero con el Id. "
                                               "Solicitud %1 (manifiesto %2), pero no se pudo guardar localmente. No "
                                               "la presente de nuevo.")
                                    .arg(resp.idSolicitud, resp.idManifiesto),
                                QStringLiteral("Advertencia"), e.Owner);
        return;
    }
    e.Listas->UpdateEstatusItemMan(anio, nro, 9);
    {
        TfrmRegistroMan registro(e.Owner, espera.fechaHoraTrn(), espera.nroTransaccion(), resp.idManifiesto,
                                 resp.idSolicitud, espera.texto(), QString());
        registro.setWindowTitle(QStringLiteral("Corrección presentada con éxito"));
        if (auto* forma = registro.findChild<QFormLayout*>()) {
            // The registration window is reused, with its reference field holding the request id.
            // labelForField gives null for a field outside the layout, and then the original label
            // simply stays.
            if (auto* etiqueta = qobject_cast<QLabel*>(forma->labelForField(registro.lblReferenciaExt)))
                etiqueta->setText(QStringLiteral("Id. Solicitud"));
        }
        registro.exec();
    }
    qbx::MuestraInformacion(
        QStringLiteral("Para actualizar localmente el resultado de la solicitud, debera completar el proceso haciendo "
                       "click en la viñeta Operaciones de la ventana del manifiesto, luego seleccionar la correcion a "
                       "aplicar y hacer click en el boton Procesar."),
        QStringLiteral("Información Importante"), e.Owner);
    // Read again so that the window shows what the update above left; it is the window in which
    // the user completes the process the message describes.
    if (const std::optional<TDatMan> actual = e.Man->LeeManifiesto(anio, nro, true, kVersionActual))
        e.Editores.Manifiestos->EditaManifiesto(e.Owner, *actual, kModoConsulta, anio, nro, actual->tipoManifiesto,
                                                true);
    if (TItemListaMan* fila9 = Fila(anio, nro); fila9 && e.Ventana)
        e.Ventana->CargaVistaRapidaMan(fila9, true);
}

// ---- menus --------------------------------------------------------------------------------------

void TComandosMan::btnPreManClick() {
    if (e.Ventana && !e.Ventana->IndicadorActivo())
        e.Ventana->MuestraMenu(QStringLiteral("popupPresentar"));
}

void TComandosMan::btnModManDEIClick() {
    if (!e.Ventana || e.Ventana->IndicadorActivo())
        return;
    // The entry's enabled state stands for the whole menu: when it is disabled the click becomes a
    // plain edit, and btnModManClick decides by status.
    if (e.Ventana->EntradaHabilitada(QStringLiteral("mnItmModificaDatosTitulo")))
        e.Ventana->MuestraMenu(QStringLiteral("popRectificaMan"));
    else
        btnModManClick();
}

void TComandosMan::btnBusManClick() {
    if (e.Ventana && !e.Ventana->IndicadorActivo())
        e.Ventana->MuestraMenu(QStringLiteral("popConsDUXEL"));
}

void TComandosMan::btnBusMan2Click() {
    btnBusManClick();
}

void TComandosMan::btnModulosManClick() {
    if (e.Ventana)
        e.Ventana->MuestraMenu(QStringLiteral("popModulosMan"));
}

void TComandosMan::ImportarArchivoManifiestodeArchivoExcel1Click() {
    e.Editores.Manifiestos->AbreManifiestoExcel(e.Owner);
}

} // namespace qbx::ventana
