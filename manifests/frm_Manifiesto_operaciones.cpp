/*
 * Loads, opens and resolves the requests of one manifest, reverses a local presentation and brings
 * the registered manifest back from the customs service. FAnioId and FNroId identify the manifest
 * in the calls to the store, which go through FModulos. CargaOperaciones builds rows that carry a
 * type and a title id; the selection decides which buttons are enabled, and the double click,
 * resolution and cancellation handlers read their arguments back from the row. Recovery runs from
 * a menu entry through RecuperaDeDuxel, which waits for the service in a modal window and then
 * either reloads the whole editor or updates the titles already in lvTitulos. Exceptions caught on
 * these paths are shown as messages.
 */
#include "frm_Manifiesto.h"

// The operations page of the manifest editor (registration and presentation panels, the requests
// with their resolution by hand, cancellation and the reversal of a local presentation) and the
// recovery of the registered manifest from the customs system.

#include "dm_Globales.h"
#include "dm_Globales_vinculos.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexMan.h"
#include "frm_Errores.h"
#include "frm_ProcesaWS.h"
#include "frm_TituloMan.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_listacampos.h"
#include "qbx_mensajes.h"
#include "qbx_solicitudesman.h"
#include "qbx_wsthreadman.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

using qbx::manifiestos::TSolicitudMan;

namespace {

// These indexes must agree with the order of TSolicitudMan::Textos(), because CargaOperaciones
// puts text number c in column c.
constexpr int kColTipo = 0;
constexpr int kColId = 2;
constexpr int kColSituacion = 5;

const QString kVersionActualOper = QStringLiteral("0");
const QString kRecuperado = QStringLiteral("Se recupero el manifiesto exitosamente.");

QString textoOper(const char* s) {
    return QString::fromUtf8(s);
}

// The selected request row with what it carries; null when none is selected.
TItemOperacion* operacionSeleccionada(const QTreeWidget* lista) {
    // A row that is not a TItemOperacion also gives null, so callers have a single test for
    // nothing usable being selected.
    const QList<QTreeWidgetItem*> elegidas = lista->selectedItems();
    return elegidas.isEmpty() ? nullptr : dynamic_cast<TItemOperacion*>(elegidas.first());
}

void estatusEnLista(int AnioId, int NroId, int Estatus) {
    // The list updater can be absent, and then the open lists simply keep the status they show.
    if (TActualizadorListas* listas = dmGlobales->ActualizadorListas())
        listas->UpdateEstatusItemMan(AnioId, NroId, Estatus);
}

void ocultaPagina(QTabWidget* paginas, QWidget* pagina) {
    // indexOf gives -1 for a page the tab widget does not hold. The tab is hidden and not removed,
    // so the indexes of the other pages do not shift.
    const int i = paginas->indexOf(pagina);
    if (i >= 0)
        paginas->setTabVisible(i, false);
}

} // namespace

// ---- panels ----

void TfrmManifiesto::CargaPanelRegistro(const TRegistroMan* ARegistro) {
    // A null record is read as a default-constructed one, so the same assignments also wipe what
    // the panel showed before.
    const TRegistroMan vacio;
    const TRegistroMan& r = ARegistro ? *ARegistro : vacio;
    lblDescFechaTransR->setText(r.FechaHoraTrans);
    edManRegistrado->setText(r.IdManifiesto);
    edRefExternaR->setText(r.RefExterna);
    lblDescNroTransR->setText(r.NroTrans);
    memoTextoR->setPlainText(r.Texto);
}

void TfrmManifiesto::CargaPanelPresentacion(const TRegistroMan* APresentacion) {
    const TRegistroMan vacio;
    const TRegistroMan& p = APresentacion ? *APresentacion : vacio;
    lblDescFechaTransP->setText(p.FechaHoraTrans);
    edManPresentado->setText(p.IdManifiesto);
    edRefExternaP->setText(p.RefExterna);
    lblDescNroTransP->setText(p.NroTrans);
    memoTextoP->setPlainText(p.Texto);
    // The reversal is offered only when there is a record and its text equals the local
    // presentation mark. A null record hides the button, which btnReversaPresClick relies on after
    // a reversal.
    btnReversaPres->setVisible(APresentacion && p.Texto == qbx::manifiestos::kPresentacionLocal);
}

// ---- the requests ----

void TfrmManifiesto::CargaOperaciones() {
    // Clearing deletes the rows and with them the selection, so both commands go back to disabled
    // until a row is chosen.
    lvOperaciones->clear();
    btnProcesarMov->setEnabled(false);
    btnCancelarMov->setEnabled(false);
    try {
        QList<QTreeWidgetItem*> filas;
        for (const TSolicitudMan& s : qbx::manifiestos::LeeSolicitudesMan(*FModulos.Dat, FAnioId, FNroId)) {
            // Type and title id travel as data in the row because the handlers hand them to the
            // store. The request id is not kept that way: it is parsed back from the text of
            // kColId with IdDeTexto, so that text must stay in the form IdDeTexto reads.
            auto* fila = new TItemOperacion(TlvOperacionesItem{s.Tipo, s.TitId});
            const QStringList textos = s.Textos();
            for (int c = 0; c < textos.size(); ++c)
                fila->setText(c, textos.at(c));
            filas << fila;
        }
        // Rows enter the list in one call after the read has finished, so a failed read leaves it
        // empty.
        lvOperaciones->addTopLevelItems(filas);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
    }
}

void TfrmManifiesto::lvOperacionesSelectItem() {
    const TItemOperacion* fila = operacionSeleccionada(lvOperaciones);
    // The commands are worked out from the row's id and status texts. Changing a text later does
    // not run this handler again; code that changes the status has to adjust the buttons itself.
    const TSolicitudMan::TComandos comandos =
        fila ? TSolicitudMan::Comandos(fila->text(kColId), fila->text(kColSituacion)) : TSolicitudMan::TComandos{};
    btnProcesarMov->setEnabled(comandos.Procesar);
    btnCancelarMov->setEnabled(comandos.Cancelar);
}

void TfrmManifiesto::lvOperacionesDblClick(QTreeWidgetItem* AFila) {
    auto* fila = dynamic_cast<TItemOperacion*>(AFila);
    if (!fila)
        return;
    const QString id = TSolicitudMan::IdDeTexto(fila->text(kColId));
    const int tipo = fila->Item.Tipo;
    // A request of type 3 carries a whole version of the manifest, read by the request id and
    // opened in a second, nested editor. Titles, complementary data and operations are hidden
    // there, so the nested window cannot open further requests.
    if (tipo == 3) {
        std::optional<TDatMan> version = FModulos.Man->LeeManifiesto(FAnioId, FNroId, true, id);
        if (!version)
            return;
        const QString tipoMan = version->tipoManifiesto;
        TfrmManifiesto vista(this, FModulos, *version, 3, FAnioId, FNroId, tipoMan);
        ocultaPagina(vista.pcManifiesto, vista.tsTitulos);
        ocultaPagina(vista.pcManifiesto, vista.tsDatosComp);
        ocultaPagina(vista.pcManifiesto, vista.tsOperaciones);
        vista.setWindowTitle(
            TSolicitudMan::CaptionCorreccion(fila->text(kColTipo), fila->text(kColId), fila->text(kColSituacion)));
        vista.btnHistorico->setEnabled(false);
        vista.btnHistorico->setToolTip(QString());
        vista.exec();
        return;
    }
    // Types 6, 7 and 8 concern a title; for the remaining types a double click does nothing.
    if (tipo != 6 && tipo != 7 && tipo != 8)
        return;
    QList<TTitulo> titulos;
    try {
        // The read object lives only as long as the try block, so it is gone before the dialog
        // starts its own modal loop. The titles are copied into a list declared outside and
        // survive it.
        TdmPluvexDat::Lectura lectura(*FModulos.Dat);
        titulos = FModulos.Man->LeeTitulos(FAnioId, FNroId, id);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
    }
    // This also ends the handler after an exception, since the list is then still empty. When
    // there are several titles, the first one is shown.
    if (titulos.isEmpty())
        return;
    // Declared ahead of the modules and the dialog built on it, so it is destroyed after both.
    TAlmacenClientesDat clientes(*FModulos.Dat);
    const TModulosTitulo modulos{*FModulos.Refs, *FModulos.Dat, clientes, nullptr, nullptr};
    TfrmTituloMan dialogo(this, modulos, FAnioId, FNroId, titulos.first(), FDefMan, FCodigoMan, QString());
    dialogo.btnHistorico->setEnabled(false);
    dialogo.btnHistorico->setToolTip(QString());
    dialogo.exec();
}

void TfrmManifiesto::btnProcesarMovClick() {
    TItemOperacion* fila = operacionSeleccionada(lvOperaciones);
    if (!fila)
        return;
    const QMessageBox::StandardButton respuesta =
        qbx::Pregunta(QStringLiteral("Desea aceptar la solicitud?"), QStringLiteral("Aceptar Solicitud Manualmente"),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question, this);
    // Yes sends "S" and No sends "N"; Cancel, or closing the question, applies nothing to the
    // store.
    if (respuesta == QMessageBox::Yes || respuesta == QMessageBox::No) {
        const bool acepta = respuesta == QMessageBox::Yes;
        if (FModulos.Man->AplicaResolucionMovimiento(FAnioId, FNroId, fila->Item.TitId, fila->Item.Tipo,
                                                     TSolicitudMan::IdDeTexto(fila->text(kColId)),
                                                     acepta ? QStringLiteral("S") : QStringLiteral("N"))) {
            // The row changes only once the store has taken the resolution. The button is disabled
            // by hand because a new text does not trigger the selection handler.
            fila->setText(kColSituacion, acepta ? TSolicitudMan::kAceptada : TSolicitudMan::kDenegada);
            btnProcesarMov->setEnabled(false);
            estatusEnLista(FAnioId, FNroId, 2);
            if (acepta)
                qbx::Pregunta(textoOper("Resolución ha sido aplicada correctamente.\r\nDeberá cerrar y consultar de "
                                        "nuevo para verificar los cambios."),
                              QStringLiteral("INFORMACION"), QMessageBox::Ok, QMessageBox::Question, this);
        }
    }
    // What the editor shows no longer matches the store: it closes whatever the answer.
    close();
}

void TfrmManifiesto::btnCancelarMovClick() {
    TItemOperacion* fila = operacionSeleccionada(lvOperaciones);
    if (!fila)
        return;
    if (!qbx::Confirma(textoOper("¿Está seguro(a) de cancelar solicitud?"), qbx::kTituloCONFIRMAR.toString(), this))
        return;
    // A refusal by the store leaves row and button as they were, so the list does not lose a
    // request that still exists.
    if (!FModulos.Man->CancelaMovimiento(FAnioId, FNroId, fila->Item.TitId, fila->Item.Tipo))
        return;
    btnCancelarMov->setEnabled(false);
    // Deleting the item also takes it out of the tree widget. The pointer must not be used after
    // this, which is why its title id and type are read in the call above.
    delete fila;
    estatusEnLista(FAnioId, FNroId, 2);
}

// ---- reversal of a local presentation ----

void TfrmManifiesto::btnReversaPresClick() {
    // The condition of the button's visibility is tested again, this time on the text actually
    // shown in the panel.
    if (memoTextoP->toPlainText() != qbx::manifiestos::kPresentacionLocal)
        return;
    if (!qbx::Confirma(textoOper("¿Esta seguro(a) de reversar presentación manual?"), qbx::kTituloConfirmar.toString(),
                       this))
        return;
    try {
        qbx::manifiestos::ReversaPresentacionLocal(*FModulos.Dat, *FModulos.Man, FAnioId, FNroId);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
        return;
    }
    // Reached only when the reversal did not throw. The null record empties the panel and hides
    // the button that led here.
    CargaPanelPresentacion(nullptr);
    qbx::MuestraInformacion(QStringLiteral("Debe salir y volver a ingresar al programa para actualizar estatus."),
                            qbx::kTituloInformacion.toString(), this);
}

// ---- recovery from the customs system ----

void TfrmManifiesto::btnRecuperarClick() {
    // popup() returns at once; the choice arrives later through one of the two menu handlers
    // below.
    popupRecuperar->popup(QCursor::pos());
}

void TfrmManifiesto::mnItmManCompletoClick() {
    RecuperaDeDuxel(true);
}

void TfrmManifiesto::mnItmTitDecTraExpClick() {
    RecuperaDeDuxel(false);
}

void TfrmManifiesto::RecuperaDeDuxel(bool AManCompleto) {
    if (edUsuario->text().trimmed().isEmpty()) {
        qbx::MuestraError(QStringLiteral("Debe ingresar el Usuario DUXEL."), qbx::kTituloError.toString(), this);
        if (edUsuario->isEnabled())
            edUsuario->setFocus();
        return;
    }
    const QString pregunta =
        AManCompleto
            ? textoOper("¿Está seguro(a) de recuperar manifiesto desde DUXEL(Se eliminara la información local)?")
            : textoOper("¿Está seguro(a) de recuperar campo \"Declaración TRA/EXP\" de los  títulos?");
    if (!qbx::Confirma(pregunta, qbx::kTituloCONFIRMAR.toString(), this))
        return;

    TRetMan solicitud;
    // The request takes the manifest id from the registration panel, that is, the value last
    // loaded by CargaPanelRegistro or present in that field.
    solicitud.Setmanifiesto(edManRegistrado->text());
    solicitud.Settransportista(edUsuario->text());
    solicitud.Setparametro(QStringLiteral("M"));
    try {
        TfrmProcesaWS espera(this, TSolicitudWS::DatosManifiesto(solicitud));
        espera.exec();
        // The outcomes are tested in order: a list of errors, no manifest in the answer, and a
        // manifest. The first two return before anything in the editor has been touched.
        if (!espera.Errores().isEmpty()) {
            TfrmErrores errores(this);
            errores.CargaErrores(&espera.Errores(), QString(), QString());
            errores.exec();
            return;
        }
        const TRespuestaMan* respuesta = espera.RespuestaMan();
        if (!respuesta || !respuesta->RetManResp) {
            if (espera.Cancelado())
                return;
            // A request that failed before an answer came says why; an answer without a manifest
            // gets the page's own text.
            const QString excepcion = espera.Excepcion();
            // An exception text of "0" counts as no text, so it leads to the general message just
            // as an empty one does.
            const bool fallo = espera.Error() && !excepcion.isEmpty() && excepcion != QLatin1String("0");
            qbx::MuestraError(fallo ? excepcion : QStringLiteral("Error al recuperar manifiesto."),
                              qbx::kTituloError.toString(), this);
            return;
        }
        // The answer belongs to the waiting window, so a copy is taken that can be changed before
        // loading.
        TDatMan recuperado = *respuesta->RetManResp;
        if (AManCompleto) {
            // The manifest keeps the registration date held by the editor instead of the one in
            // the answer.
            recuperado.FechaAlta = FFechaAlta;
            // The quick view points into titles the load replaces.
            qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
            CargaDatMan(recuperado);
            if (FTipo != 3)
                SetSaved(false);
            FModulos.Man->AgregaHistorico(FAnioId, FNroId, QStringLiteral("RECUPERA MANIFIESTO"), kRecuperado,
                                          QString(), QString(), QString());
        } else {
            QList<TTitulo*> titulos;
            // Pointers to the titles inside the rows are collected, so TomaDeclaracionesExpo works
            // on the editor's own titles and not on copies. Rows without a title are left out.
            for (int i = 0; i < lvTitulos->topLevelItemCount(); ++i)
                if (TTitulo* t = TituloDeFila(lvTitulos->topLevelItem(i)))
                    titulos << t;
            qbx::manifiestos::TomaDeclaracionesExpo(titulos, recuperado);
            SetSaved(false);
            // The titles stay in place here, but the quick view still shows the values from
            // before, so it is filled again.
            CargaVistaRapidaTitulo();
            FModulos.Man->AgregaHistorico(FAnioId, FNroId, QStringLiteral("ACTUALIZA TITULOS"), kRecuperado, QString(),
                                          QString(), QString());
        }
        qbx::MuestraInformacion(QStringLiteral("Manifiesto actualizado."), qbx::kTituloInformacion.toString(), this);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
    }
}
