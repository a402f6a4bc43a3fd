/*
 * Carries out the correction commands on the manifest selected in the main list: editing its
 * header, and modifying, deleting or adding one of its titles. A command first checks the row's
 * status, then reads the manifest from the store, lets the clerk work in a modal editor, and goes
 * on only if a correction was saved. SolicitudGuardada then moves the row to its new status and
 * writes the history entry. The status is what ties the commands together: the title commands
 * start from 2 and leave 6, 7 or 8, while the header command starts from 2 or 3 and leaves 3.
 */
#include "qbx_correccionesman.h"

#include "dm_PluvexMan.h"
#include "dm_Referencias.h"
#include "frm_EzInput.h"
#include "qbx_datetime.h"
#include "qbx_editores.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_editoresdecvalor.h"
#include "qbx_editoresmanifiesto.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

namespace qbx::ventana {

namespace {

// Version argument for LeeManifiesto: "0" is read for a row in status 2, "-1" for a row in status
// 3, whose header correction is already stored.
const QString kVersionActualCorrecciones = QStringLiteral("0");
const QString kVersionPendienteCorrecciones = QStringLiteral("-1");
// Editor modes, a separate numbering from the row statuses even where the values coincide: a
// status 3 row opens the header editor in mode 4, a status 2 row in mode 5.
constexpr int kModoCorreccionPendiente = 4;
constexpr int kModoCorreccionNueva = 5;
constexpr int kModoSolicitudTituloCorrecciones = 6;

} // namespace

TCorreccionesMan::TCorreccionesMan(const TEntornoComandosMan& entorno) : e(entorno) {}

// Gives the selected row only if its status is one of those listed, otherwise null. A non-null
// result also tells the caller that Listas and Man are set, which is why the commands use both
// without checking again.
TItemListaMan* TCorreccionesMan::SeleccionadoConEstatus(std::initializer_list<int> estatus) const {
    if (!e.Listas || !e.Man)
        return nullptr;
    TItemListaMan* fila = e.Listas->ManifiestoSeleccionado();
    if (!fila)
        return nullptr;
    for (int s : estatus) {
        if (fila->Estatus == s)
            return fila;
    }
    return nullptr;
}

// Call it only after the request is stored, since it changes the list and the history without
// checking anything. An empty accion updates the status alone, and descripcion is then ignored.
void TCorreccionesMan::SolicitudGuardada(int AnioId, int NroId, int Estatus, const QString& accion,
                                         const QString& descripcion) {
    // The row's status, its status column, the commands it allows and the quick view follow.
    e.Listas->UpdateEstatusItemMan(AnioId, NroId, Estatus);
    if (!accion.isEmpty())
        e.Man->AgregaHistorico(AnioId, NroId, accion, descripcion, QString(), QString(), QString());
}

// ---- header correction ---------------------------------------------------------------------------

void TCorreccionesMan::mnItmModificaDatosTituloClick() {
    const TItemListaMan* fila = SeleccionadoConEstatus({2, 3});
    if (!fila)
        return;
    // Key and status are copied out before the modal editor opens, so nothing after it reads
    // through the list's row pointer.
    const int anio = fila->AnioId, nro = fila->NroId;
    const bool pendiente = fila->Estatus == 3;
    // A status 3 row reopens its pending version, so the clerk continues the earlier correction; a
    // status 2 row starts from the current one.
    const std::optional<TDatMan> man =
        e.Man->LeeManifiesto(anio, nro, false, pendiente ? kVersionPendienteCorrecciones : kVersionActualCorrecciones);
    if (!man)
        return;
    const IEditoresManifiesto::TManifiestoEditado editado = e.Editores.Manifiestos->EditaManifiesto(
        e.Owner, *man, pendiente ? kModoCorreccionPendiente : kModoCorreccionNueva, anio, nro, man->tipoManifiesto,
        false);
    // The header editor reports through Guardado whether it saved; unlike the title commands, this
    // one makes no store call of its own for the request.
    if (!editado.Guardado)
        return;
    // Only the first save of a correction is history; editing it again is not.
    SolicitudGuardada(anio, nro, 3, pendiente ? QString() : QStringLiteral("MODIFICACIÓN DE CARATULA"),
                      QStringLiteral("Solicitud de modificación de caratula guardada con éxito."));
}

// ---- title modification and deletion -----------------------------------------------------------

void TCorreccionesMan::mnItmModificatituloClick(QObject* Sender) {
    const TItemListaMan* fila = SeleccionadoConEstatus({2});
    if (!fila)
        return;
    const int anio = fila->AnioId, nro = fila->NroId;
    // One handler serves two menu entries, told apart by object name. Any other sender, or a null
    // one, takes the deletion branch, so renaming that action changes what it does.
    const bool modifica = Sender && Sender->objectName() == QLatin1String("mnItmModificatitulo");
    const std::optional<TDatMan> man = e.Man->LeeManifiesto(anio, nro, true, kVersionActualCorrecciones);
    if (!man)
        return;
    const QString& codigo = man->tipoManifiesto;
    const TDefDatMan def = e.Refs->GetDefDatMan(codigo);
    const QString tipoMan = e.Refs->ObtieneTipoManifiesto(codigo);
    const int indice = e.Editores.Manifiestos->EligeTituloManifiesto(e.Owner, man->Titulos, tipoMan);
    // Covers a negative index as well as one past the end: with 3 titles only 0 to 2 go on.
    if (indice < 0 || indice >= man->Titulos.size())
        return;
    // Refers into man, which lives until the method returns, so the reference and the pointer
    // given to the editor stay valid.
    const TTitulo& titulo = man->Titulos.at(indice);

    if (!modifica) {
        if (!e.Editores.Manifiestos->ConfirmaTitulo(e.Owner, titulo))
            return;
        TfrmEZInputMemo motivo(e.Owner);
        motivo.setWindowTitle(QStringLiteral("Digite motivo de eliminación de título"));
        motivo.lblValueName->setText(QStringLiteral("Motivo:"));
        // A reason of blanks is taken, and stored empty.
        motivo.setAllowEmpty(true);
        if (motivo.exec() != QDialog::Accepted)
            return;
        QBX_TRACE("TfrmMain", "mnItmModificatituloClick");
        // Deletion names the title by its own key, TitId included, whereas modification and
        // addition pass the manifest's key and 0. The last argument equals the row's next status:
        // 8 here, 6 and 7 in the others. On failure the status and history stay untouched.
        if (!e.Man->GuardaSolTitulo(titulo.AnioId, titulo.NroId, titulo.TitId, titulo, motivo.Valor().trimmed(), 8))
            return;
        SolicitudGuardada(anio, nro, 8, QStringLiteral("ELIMINACIÓN DE TITULO"),
                          QStringLiteral("Solicitud de eliminación de titulo agregada con éxito."));
        qbx::MuestraInformacion(QStringLiteral("Solicitud de eliminación de título guardada con éxito."),
                                qbx::kTituloInformacion.toString(), e.Owner);
        return;
    }

    IEditoresManifiesto::TOpcionesTitulo opciones;
    opciones.Modo = kModoSolicitudTituloCorrecciones;
    opciones.TipoMan = tipoMan;
    opciones.TipoImpExp = e.Refs->ObtieneImpExpManifiesto(codigo);
    opciones.MuestraMotivo = true;
    opciones.BloqueaNumero = true;
    const std::optional<IEditoresManifiesto::TTituloEditado> editado =
        e.Editores.Manifiestos->EditaTitulo(e.Owner, anio, nro, &titulo, def, opciones);
    if (!editado)
        return;
    QBX_TRACE("TfrmMain", "mnItmModificatituloClick");
    if (!e.Man->GuardaSolTitulo(anio, nro, 0, editado->Titulo, editado->Motivo, 6))
        return;
    SolicitudGuardada(anio, nro, 6, QStringLiteral("MODIFICACIÓN DE TITULO"),
                      QStringLiteral("Solicitud de modificación de titulo agregada con éxito."));
    qbx::MuestraInformacion(QStringLiteral("Solicitud de modificación de título guardada con éxito."),
                            qbx::kTituloInformacion.toString(), e.Owner);
}

// ---- title addition ------------------------------------------------------------------------------

void TCorreccionesMan::mnItmAgregarTituloClick() {
    const TItemListaMan* fila = SeleccionadoConEstatus({2});
    if (!fila)
        return;
    const int anio = fila->AnioId, nro = fila->NroId;
    const std::optional<TDatMan> man = e.Man->LeeManifiesto(anio, nro, true, kVersionActualCorrecciones);
    if (!man)
        return;
    const QString& codigo = man->tipoManifiesto;
    const TDefDatMan def = e.Refs->GetDefDatMan(codigo);
    IEditoresManifiesto::TOpcionesTitulo opciones;
    opciones.Modo = 0; // a new title
    opciones.TipoMan = e.Refs->ObtieneTipoManifiesto(codigo);
    opciones.TipoImpExp = e.Refs->ObtieneImpExpManifiesto(codigo);
    opciones.MuestraMotivo = true;
    // The title was shipped already: no shipment date after the moment the editor opens.
    opciones.FechaEmbarqueMaxima = qbx::fromQDateTime(QDateTime::currentDateTime());
    // The null title goes with mode 0: there is no existing title to start from, where the
    // modification passes the chosen one.
    const std::optional<IEditoresManifiesto::TTituloEditado> nuevo =
        e.Editores.Manifiestos->EditaTitulo(e.Owner, anio, nro, nullptr, def, opciones);
    if (!nuevo)
        return;
    QBX_TRACE("TfrmMain", "mnItmAgregarTituloClick");
    if (!e.Man->GuardaSolTitulo(anio, nro, 0, nuevo->Titulo, nuevo->Motivo, 7))
        return;
    SolicitudGuardada(anio, nro, 7, QStringLiteral("ADICIÓN DE TITULO"),
                      QStringLiteral("Solicitud de adición de titulo guardada con éxito."));
    qbx::MuestraInformacion(QStringLiteral("Solicitud de adición de título guardada con éxito."),
                            qbx::kTituloInformacion.toString(), e.Owner);
}

} // namespace qbx::ventana
