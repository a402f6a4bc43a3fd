/*
 * Handles the duplicate, delete, history and open commands of the main window's document lists.
 * Each click handler serves several widgets: the sender's object name, and for some buttons the
 * visible page, decides which document kind is meant. The command then takes the key (AnioId,
 * NroId) of the selected row and, except for the history and the batch delete, reads the stored
 * document by that key. The document goes to an editor as a new copy or for consultation, or to a
 * confirmation before it is deleted. Rows leave the list model only after the store has reported
 * the deletion as done.
 */
#include "qbx_comandoslista.h"

#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexMan.h"
#include "frm_ConfirmaDecs.h"
#include "frm_Historico.h"
#include "qbx_datetime.h"
#include "qbx_editores.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_editoresdecvalor.h"
#include "qbx_editoresmanifiesto.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_modelolista.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QWidget>

namespace qbx::ventana {

using qbx::disponibilidad::TPaginaDec;
using qbx::mainwindow::TipoLista;

namespace {

// Version argument for the manifest and declaration reads below; the value declaration reads take
// none.
const QString kVersionActualLista = QStringLiteral("0");
// Declarations with this regime open in the FAUCA form, the rest in the declaration editor.
const QString kRegimenFAUCALista = QStringLiteral("1100");

// Local clock time as a TDateTime, used to stamp the copies made by the duplicate commands.
TDateTime ahoraLista() {
    return qbx::fromQDateTime(QDateTime::currentDateTime());
}

// A declaration without a Caratula counts as not FAUCA, so it goes to the ordinary declaration
// editor.
bool esFAUCA(const TDatDec& ADatDec) {
    return ADatDec.Caratula && ADatDec.Caratula->regimen == kRegimenFAUCALista;
}

// Sets a document apart from the stored declaration: its key goes, and so does its image.
void sueltaDocumento(TDocumento& doc, bool conLinea) {
    doc.AnioId = 0;
    doc.NroId = 0;
    // Documents of the declaration itself keep their NroLinea; those hanging from an item lose it
    // as well.
    if (conLinea)
        doc.NroLinea = 0;
    doc.Imagen.clear();
}

// Works in place on the copy just read, so the stored original is not touched. Whatever is not
// reset here carries over to the duplicate, among it the Caratula with its regime, which the
// caller still needs to choose the editor.
void preparaDuplicadoDeclaracion(TDatDec& dec) {
    dec.IdRegistro.clear();
    dec.IdLiquidacion.clear();
    dec.CorreoImpExp.clear();
    dec.NroFactura.clear();
    dec.NroGuia.clear();
    dec.DatosGuia.clear();
    dec.DatosFactura.clear();
    dec.DatosExtra.clear();
    // The copy counts as created now and not yet registered, in step with the cleared IdRegistro.
    dec.FechaAlta = ahoraLista();
    dec.FechaRegistro = 0;
    for (TDocumento& doc : dec.Documentos)
        sueltaDocumento(doc, false);
    // Items carry the declaration's key too. Left in place, the items and their documents would
    // still point at the original.
    for (TItemDec& item : dec.Items) {
        item.AnioId = 0;
        item.NroId = 0;
        for (TDocumento& doc : item.Documentos)
            sueltaDocumento(doc, true);
    }
}

// Same idea for a value declaration, but the identifiers sit on three levels: the head, its
// suppliers and the invoices of each supplier. All three must be reset, or the copy would still
// refer to the original's registrations.
void preparaDuplicadoDecValor(TDecVal& decVal) {
    // Read once, so the head and its suppliers get exactly the same FechaAlta.
    const TDateTime hoy = ahoraLista();
    decVal.declaracion.clear();
    decVal.idDva.clear();
    decVal.FechaAlta = hoy;
    for (TProveedor& prov : decVal.Provedores) {
        prov.idDva.clear();
        prov.IdDecAsoc.clear();
        prov.FechaRegistro = 0;
        prov.FechaDecAsoc = 0;
        prov.FechaAlta = hoy;
        // The invoices keep their other data and lose only the pair AnioIdDec and NroIdDec.
        for (TFactura& factura : prov.Facturas) {
            factura.AnioIdDec = 0;
            factura.NroIdDec = 0;
        }
    }
}

// One supplier with an idDva is enough for true; a declaration without suppliers gives false.
// EliminaDecValor refuses the deletion on true.
bool tieneRegistroDEVA(const TDecVal& decVal) {
    for (const TProveedor& prov : decVal.Provedores) {
        if (!prov.idDva.isEmpty())
            return true;
    }
    return false;
}

// The pressed button stays disabled while its command runs; pending events are served first so
// that it shows.
class BotonOcupadoLista {
public:
    // A null sender, or one that is not a widget, leaves FBoton empty and the guard does nothing.
    explicit BotonOcupadoLista(QObject* sender) : FBoton(qobject_cast<QWidget*>(sender)) {
        if (!FBoton)
            return;
        // Disabling comes before serving events: a second click already waiting in the queue then
        // meets a disabled button and cannot start the command again.
        FBoton->setEnabled(false);
        QCoreApplication::processEvents();
    }
    // Runs on every way out of the command's scope, early returns included, so no path has to
    // enable the button itself.
    ~BotonOcupadoLista() {
        if (FBoton)
            FBoton->setEnabled(true);
    }
    // A copy would enable the button again when it is destroyed, while the command may still be
    // running.
    BotonOcupadoLista(const BotonOcupadoLista&) = delete;
    BotonOcupadoLista& operator=(const BotonOcupadoLista&) = delete;

private:
    // QPointer turns null if the button is destroyed while a dialog is open, which is why the
    // destructor tests it again.
    QPointer<QWidget> FBoton;
};

// A null sender gives an empty name, which matches none of the names compared below, so the
// command does nothing.
QString nombreDeLista(const QObject* Sender) {
    return Sender ? Sender->objectName() : QString();
}

} // namespace

TComandosLista::TComandosLista(const TEntornoComandosLista& entorno) : e(entorno) {}

// ---- duplicate ----------------------------------------------------------------------------------

void TComandosLista::btnDupManClick(QObject* Sender) {
    // Without a window there is no load to wait for and the command goes on.
    if (e.Ventana && e.Ventana->IndicadorActivo())
        return;
    // The object names are part of the contract with the form: renaming a button there silently
    // disconnects it from its command here.
    const QString boton = nombreDeLista(Sender);
    if (boton == QLatin1String("btnDupMan")) {
        BotonOcupadoLista ocupado(Sender);
        DuplicaManifiesto();
    } else if (boton == QLatin1String("btnDupDec")) {
        // The page is read before the button guard is built, because the guard serves pending
        // events and these could change the page. Without a window, DatDec is assumed.
        const TPaginaDec pagina = e.Ventana ? e.Ventana->PaginaDeclaraciones() : TPaginaDec::DatDec;
        BotonOcupadoLista ocupado(Sender);
        if (pagina == TPaginaDec::DecVal)
            DuplicaDecValor();
        else if (pagina == TPaginaDec::DatDec)
            DuplicaDeclaracion();
    }
}

// Stores nothing itself: it reads the selected manifest, adapts the copy in memory and hands it to
// the editor as new.
void TComandosLista::DuplicaManifiesto() {
    const TItemListaMan* fila = e.Listas->ManifiestoSeleccionado();
    if (!fila || !e.Man)
        return;
    std::optional<TDatMan> man = e.Man->LeeManifiesto(fila->AnioId, fila->NroId, true, kVersionActualLista);
    if (!man)
        return;
    man->FechaAlta = ahoraLista();
    e.Globales->LimpiaDocumentos(*man);
    // The key goes as 0, 0 and not as that of the row, since the copy has no stored key of its own
    // yet.
    e.Editores.Manifiestos->AbreManifiesto(e.Owner, *man, kModoNuevo, 0, 0, man->tipoManifiesto);
}

void TComandosLista::DuplicaDecValor() {
    const TItemListaDecVal* fila = e.Listas->DecValSeleccionada();
    if (!fila)
        return;
    std::optional<TDecVal> decVal = e.Dec->LeeDeclaracionValor(fila->AnioId, fila->NroId, true);
    if (!decVal)
        return;
    preparaDuplicadoDecValor(*decVal);
    e.Editores.DecValor->AbreDecValor(e.Owner, *decVal, kModoNuevo);
}

void TComandosLista::DuplicaDeclaracion() {
    const TItemListaDec* fila = e.Listas->DeclaracionSeleccionada();
    if (!fila)
        return;
    std::optional<TDatDec> dec = e.Dec->LeeDeclaracion(fila->AnioId, fila->NroId, false, kVersionActualLista, false);
    if (!dec)
        return;
    preparaDuplicadoDeclaracion(*dec);
    // Can be tested after the preparation because that leaves the regime alone.
    if (esFAUCA(*dec)) {
        e.Editores.Declaraciones->AbreFAUCA(e.Owner, *dec, kModoNuevo, 0, 0);
        return;
    }
    // Only this branch passes the row returned by the editor on to the button update; the FAUCA
    // branch has already returned.
    TItemListaDec* nueva = e.Editores.Declaraciones->AbreDeclaracion(e.Owner, *dec, kModoNuevo, 0, 0);
    e.Listas->HabilitaBotonesDeclaraciones(nueva);
}

// ---- delete -------------------------------------------------------------------------------------

void TComandosLista::btnDelManClick(QObject* Sender) {
    if (e.Ventana && e.Ventana->IndicadorActivo())
        return;
    const QString boton = nombreDeLista(Sender);
    if (boton == QLatin1String("btnDelMan")) {
        EliminaManifiesto();
        return;
    }
    if (boton != QLatin1String("btnDelDec"))
        return;
    const TPaginaDec pagina = e.Ventana ? e.Ventana->PaginaDeclaraciones() : TPaginaDec::DatDec;
    if (pagina == TPaginaDec::DecVal) {
        EliminaDecValor();
    } else if (pagina == TPaginaDec::DatDec) {
        // The count picks the path: with 1 row the declaration is read and shown for confirmation,
        // with 3 rows one dialog lists them together, and with 0 nothing happens.
        const int seleccionadas = e.Listas->CantidadSeleccionados(TipoLista::Declaraciones);
        if (seleccionadas == 1)
            EliminaDeclaracion();
        else if (seleccionadas > 1)
            EliminaDeclaraciones();
    }
}

void TComandosLista::EliminaManifiesto() {
    if (!e.Man || e.Listas->CantidadSeleccionados(TipoLista::Manifiestos) != 1)
        return;
    const TItemListaMan* fila = e.Listas->ManifiestoSeleccionado();
    if (!fila)
        return;
    // The key is copied because the dialogs below run their own event loop, during which the list
    // may change; the row pointer is not used after this line.
    const int anio = fila->AnioId, nro = fila->NroId;
    const std::optional<TDatMan> man = e.Man->LeeManifiesto(anio, nro, false, kVersionActualLista);
    if (!man)
        return;
    // Two confirmations in a row, first with the document in view and then as a warning. Declining
    // either one leaves the store and the list as they were.
    if (!e.Editores.Manifiestos->ConfirmaEliminarManifiesto(
            e.Owner, *man, QStringLiteral("Confirmar eliminación de manifiesto"),
            QStringLiteral("¿Esta seguro(a) de eliminar este manifiesto?")))
        return;
    // Any answer other than Yes, closing the box included, cancels.
    if (qbx::Pregunta(QStringLiteral("La información del manfiesto se eliminara ¿Esta seguro(a) de continuar?"),
                      qbx::kTituloConfirmar.toString(), QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                      e.Owner) != QMessageBox::Yes)
        return;
    QBX_TRACE("TfrmMain", "btnDelManClick");
    // The row goes only if the store deleted the manifest; on failure it stays in the list, still
    // selected by its key.
    if (e.Man->EliminaManifiesto(anio, nro))
        QuitaFilaEliminada(TipoLista::Manifiestos, anio, nro);
}

// Follows the same steps as EliminaManifiesto: key copied, document read, two confirmations,
// deletion, and last the row.
void TComandosLista::EliminaDeclaracion() {
    const TItemListaDec* fila = e.Listas->DeclaracionSeleccionada();
    if (!fila)
        return;
    const int anio = fila->AnioId, nro = fila->NroId;
    const std::optional<TDatDec> dec = e.Dec->LeeDeclaracion(anio, nro, false, kVersionActualLista, true);
    if (!dec)
        return;
    if (!e.Editores.Declaraciones->ConfirmaEliminarDeclaracion(
            e.Owner, *dec, QStringLiteral("Confirmar eliminación de declaración"),
            QStringLiteral("¿Está seguro(a) de eliminar esta declaración?")))
        return;
    if (!qbx::Confirma(QStringLiteral("La información de la declaración se eliminara ¿Está seguro(a) de continuar?"),
                       qbx::kTituloConfirmar.toString(), e.Owner))
        return;
    QBX_TRACE("TfrmMain", "btnDelManClick");
    if (e.Dec->EliminaDeclaracion(anio, nro))
        QuitaFilaEliminada(TipoLista::Declaraciones, anio, nro);
}

// Each gathered declaration is tried; only those the store deleted leave the list, and the
// success message shows only when every one was deleted (the store has shown each failure).
void TComandosLista::EliminaDeclaraciones() {
    const QList<TItemListaDec*> filas = e.Listas->ObtieneDeclaracionesSeleccionadas(0);
    // The confirmation dialog takes Refs by reference, so the batch cannot run without it.
    if (filas.isEmpty() || !e.Refs)
        return;
    // Keys instead of row pointers: the pointers serve only to fill the dialog, and the deletion
    // afterwards works from these copies.
    QList<std::pair<int, int>> claves;
    for (const TItemListaDec* fila : filas)
        claves.append({fila->AnioId, fila->NroId});
    {
        TfrmConfirmaDecs confirma(e.Owner, *e.Refs, *e.Dec);
        confirma.setWindowTitle(QStringLiteral("¿Está seguro(a) de eliminar las declaraciones?"));
        confirma.chkValidar->setVisible(false);
        confirma.LlenaForma(filas);
        if (confirma.exec() != QDialog::Accepted)
            return;
    }
    QBX_TRACE("TfrmMain", "btnDelManClick");
    QList<std::pair<int, int>> eliminadas;
    // A failure does not stop the loop. With 3 keys where the second fails, 2 rows leave the list,
    // and as 2 differs from 3 no success message appears.
    for (const auto& clave : claves) {
        if (e.Dec->EliminaDeclaracion(clave.first, clave.second))
            eliminadas << clave;
    }
    for (const auto& [anio, nro] : eliminadas)
        QuitaFila(TipoLista::Declaraciones, anio, nro);
    if (eliminadas.size() == claves.size())
        qbx::MuestraInformacion(QStringLiteral("Declaraciones eliminadas con éxito."),
                                qbx::kTituloInformacion.toString(), e.Owner);
}

void TComandosLista::EliminaDecValor() {
    const TItemListaDecVal* fila = e.Listas->DecValSeleccionada();
    if (!fila)
        return;
    const int anio = fila->AnioId, nro = fila->NroId;
    const std::optional<TDecVal> decVal = e.Dec->LeeDeclaracionValor(anio, nro, true);
    if (!decVal)
        return;
    // Checked on the freshly read document and before any confirmation, so the user is not asked
    // about a deletion that will be refused.
    if (tieneRegistroDEVA(*decVal)) {
        qbx::MuestraError(QStringLiteral("Declaración No se puede eliminar por contener registro de DEVA"),
                          qbx::kTituloError.toString(), e.Owner);
        return;
    }
    if (!e.Editores.DecValor->ConfirmaEliminarDecValor(e.Owner, *decVal,
                                                       QStringLiteral("Confirmar eliminación de declaración"),
                                                       QStringLiteral("¿Está seguro(a) de eliminar esta declaración?")))
        return;
    if (!qbx::Confirma(
            QStringLiteral("La información de la declaración de valor se eliminara ¿Está seguro(a) de continuar?"),
            qbx::kTituloConfirmar.toString(), e.Owner))
        return;
    QBX_TRACE("TfrmMain", "btnDelManClick");
    if (e.Dec->EliminaDeclaracionValor(anio, nro))
        QuitaFilaEliminada(TipoLista::DecValor, anio, nro);
}

// Removes one deleted row and puts the selection back near it. The order matters: position first,
// then notes, removal and buttons, and the new selection at the end.
void TComandosLista::QuitaFilaEliminada(TipoLista lista, int AnioId, int NroId) {
    auto* modelo = qobject_cast<qbx::mainwindow::TModeloLista*>(e.Listas->Modelo(lista));
    const qbx::mainwindow::TFila* fila = modelo ? modelo->Busca(AnioId, NroId) : nullptr;
    // Must be taken while the row is still in the model. If the row was at position 2, position 2
    // is selected again at the end, where the next row has moved up. A row not found gives 0.
    const int posicion = fila ? e.Listas->ObtieneIndiceItem(lista, fila->Registro()) : 0;
    if (e.Ventana)
        e.Ventana->LimpiaNotas(lista);
    QuitaFila(lista, AnioId, NroId);
    // Done before the new selection, since in the reverse order it would also switch off anything
    // that selection had enabled. Declarations and value declarations share one set of buttons.
    if (e.Ventana)
        e.Ventana->AplicaComandos(lista == TipoLista::Manifiestos
                                      ? qbx::disponibilidad::DeshabilitaBotonesManifiestos()
                                      : qbx::disponibilidad::DeshabilitaBotonesDeclaraciones());
    e.Listas->SeleccionaItemLista(lista, posicion);
}

// Looks the row up by key each time, so a row that has already left the list, or a model of
// another type, is simply skipped.
void TComandosLista::QuitaFila(TipoLista lista, int AnioId, int NroId) {
    auto* modelo = qobject_cast<qbx::mainwindow::TModeloLista*>(e.Listas->Modelo(lista));
    if (const qbx::mainwindow::TFila* fila = modelo ? modelo->Busca(AnioId, NroId) : nullptr)
        modelo->Quita(fila);
}

// ---- history ------------------------------------------------------------------------------------

void TComandosLista::btnHisManClick(QObject* Sender) {
    if (e.Ventana && e.Ventana->IndicadorActivo())
        return;
    const QString boton = nombreDeLista(Sender);
    int anio = 0, nro = 0, tipo = 0;
    if (boton == QLatin1String("btnHisMan")) {
        const TItemListaMan* fila = e.Listas->ManifiestoSeleccionado();
        if (!fila)
            return;
        anio = fila->AnioId;
        nro = fila->NroId;
        tipo = qbx::historico::kTipoManifiesto;
    } else if (boton == QLatin1String("btnHisDec")) {
        // Whatever page shows: the history is that of the declarations list's row.
        const TItemListaDec* fila = e.Listas->DeclaracionSeleccionada();
        if (!fila)
            return;
        anio = fila->AnioId;
        nro = fila->NroId;
        tipo = qbx::historico::kTipoDeclaracion;
    } else {
        // An unknown sender leaves before the dialog, which would otherwise open with the key 0,
        // 0.
        return;
    }
    // Built only once the key has been copied, because it serves pending events that may change
    // the list. The button stays disabled until the modal dialog closes.
    BotonOcupadoLista ocupado(Sender);
    TfrmHistorico historico(e.Owner, *e.Dat, anio, nro, tipo);
    historico.exec();
}

// ---- open ---------------------------------------------------------------------------------------

void TComandosLista::lvManifiestosDblClick(QObject* Sender) {
    // One slot for three lists. The documents open in consultation mode, and manifests and
    // declarations pass their real key where a duplicate passes 0, 0.
    const QString lista = nombreDeLista(Sender);
    if (lista == QLatin1String("lvManifiestos")) {
        const TItemListaMan* fila = e.Listas->ManifiestoSeleccionado();
        if (!fila || !e.Man)
            return;
        const int anio = fila->AnioId, nro = fila->NroId;
        const std::optional<TDatMan> man = e.Man->LeeManifiesto(anio, nro, true, kVersionActualLista);
        if (man)
            e.Editores.Manifiestos->AbreManifiesto(e.Owner, *man, kModoConsulta, anio, nro, man->tipoManifiesto);
    } else if (lista == QLatin1String("lvDeclaraciones")) {
        const TItemListaDec* fila = e.Listas->DeclaracionSeleccionada();
        if (!fila)
            return;
        const int anio = fila->AnioId, nro = fila->NroId;
        const std::optional<TDatDec> dec = e.Dec->LeeDeclaracion(anio, nro, true, kVersionActualLista, false);
        if (!dec)
            return;
        // Same choice of editor by regime as when duplicating.
        if (esFAUCA(*dec))
            e.Editores.Declaraciones->AbreFAUCA(e.Owner, *dec, kModoConsulta, anio, nro);
        else
            e.Editores.Declaraciones->AbreDeclaracion(e.Owner, *dec, kModoConsulta, anio, nro);
    } else if (lista == QLatin1String("lvDecValor")) {
        const TItemListaDecVal* fila = e.Listas->DecValSeleccionada();
        if (!fila)
            return;
        // The value declaration editor takes no separate key, just the document and the mode.
        const std::optional<TDecVal> decVal = e.Dec->LeeDeclaracionValor(fila->AnioId, fila->NroId, true);
        if (decVal)
            e.Editores.DecValor->AbreDecValor(e.Owner, *decVal, kModoConsulta);
    }
    // The transit list never holds a row: nothing opens from it.
}

} // namespace qbx::ventana
