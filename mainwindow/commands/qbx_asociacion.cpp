/*
 * Runs the commands that link a declaration or manifest to documents, titles and images, together
 * with rectification, manual registration and some printing. A typical handler takes the selected
 * row from e.Listas, reads the full record by its key, shows a dialog, sends a request through
 * TfrmProcesaWS and looks at the errors before the answer. Several handlers copy the year and
 * number first, because the row may be replaced while dialogs are open. Printing goes through
 * Reportes(), which uses the layer given in e or else one of its own.
 */
#include "qbx_asociacion.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexMan.h"
#include "dm_ReportesDec.h"
#include "dm_ReportesMan.h"
#include "frm_AsocDecTit.h"
#include "frm_AsocDocs.h"
#include "frm_BuscaDecDuxel.h"
#include "frm_CargaDocumentosImagenes.h"
#include "frm_CreaDuaZive.h"
#include "frm_Errores.h"
#include "frm_PreCargaDocumentosImagenes.h"
#include "frm_ProcesaWS.h"
#include "frm_RectificaMediosTrans.h"
#include "frm_RegistrarDec.h"
#include "qbx_combocodigos.h"
#include "qbx_datetime.h"
#include "qbx_dialogosventana.h"
#include "qbx_editores.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_editoresdecvalor.h"
#include "qbx_editoresmanifiesto.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_modelolista.h"
#include "qbx_rec_declaracion.h"
#include "qbx_rec_manifiesto.h"
#include "qbx_rec_respuestas.h"
#include "qbx_rec_transito.h"
#include "qbx_systemhelpers.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <exception>

namespace qbx::ventana {

using qbx::mainwindow::TipoLista;

namespace {

// Given as the version wherever a declaration, a manifest or a registration is read or saved here,
// so that reads and writes refer to the same one.
const QString kVersionActualAsociacion = QStringLiteral("0");
const QString kAccionAsociarTitulo = QStringLiteral("ASOCIAR DEC.CON TÍTULO");
const QString kAccionRegistroAsociacion = QStringLiteral("REGISTRO DE DECLARACION");
const QString kRespuestaNoValida = QStringLiteral("ERROR: Respuesta no valida.");

TDateTime ahoraAsociacion() {
    return qbx::fromQDateTime(QDateTime::currentDateTime());
}

QString textoExcepcionAsociacion(const std::exception& ex) {
    return QString::fromUtf8(ex.what());
}

// Without conTransaccion the window gets an empty date and an empty transaction number instead of
// those of the wait window.
void muestraErroresAsociacion(QWidget* owner, const TfrmProcesaWS& espera, bool conTransaccion) {
    TfrmErrores errores(owner);
    if (conTransaccion)
        errores.CargaErrores(&espera.Errores(), espera.fechaHoraTrn(), espera.nroTransaccion());
    else
        errores.CargaErrores(&espera.Errores(), QString(), QString());
    errores.exec();
}

// An answer without the part asked for is reported, unless the wait window ended by an exception
// (it has shown that already).
void respuestaNoValida(QWidget* owner, const TfrmProcesaWS& espera) {
    if (espera.Excepcion().isEmpty())
        qbx::MuestraInformacion(kRespuestaNoValida, qbx::kTituloError.toString(), owner);
}

// The label that names a field, in whichever way the dialog lays it out.
QLabel* etiquetaDe(QWidget* campo) {
    // The search starts from the parent, so a field without one has no label to find.
    if (!campo || !campo->parentWidget())
        return nullptr;
    // A label whose buddy is the field wins. findChildren descends through nested widgets, so the
    // label need not be a direct sibling.
    for (QLabel* l : campo->parentWidget()->findChildren<QLabel*>()) {
        if (l->buddy() == campo)
            return l;
    }
    // Second try, for labels tied to the field only by a form layout row. The cast drops a label
    // widget that is not a QLabel, as well as the null returned for a field outside that layout.
    for (QFormLayout* forma : campo->parentWidget()->findChildren<QFormLayout*>()) {
        if (auto* l = qobject_cast<QLabel*>(forma->labelForField(campo)))
            return l;
    }
    return nullptr;
}

} // namespace

// ---- the printing layer ------------------------------------------------------------------------

TReportesAsociacion::TReportesAsociacion(const TEntornoAsociacion& entorno) : e(entorno) {}

void TReportesAsociacion::DisenaFAUCA(QWidget* owner) {
    // The report module is a local object, built anew for the call and gone when it returns. The
    // pointers dereferenced here must be set in the environment; only e.Man is treated as optional
    // in this class.
    TdmReportesDec reportes(owner, *e.Dat, *e.Dec, *e.Refs, *e.Globales);
    reportes.DesignFAUCA();
}

void TReportesAsociacion::ReporteDTI(QWidget* owner, int AnioId, int NroId) {
    // Without the manifest module the call prints nothing and gives no message.
    if (!e.Man)
        return;
    TdmReportesMan reportes(owner, *e.Dat, *e.Man, *e.Refs, *e.Globales);
    reportes.ShowReporteDTI(AnioId, NroId, true, true);
}

void TReportesAsociacion::ListadoManifiestos(QWidget* owner, const qbx::localdb::ConsultaEstructurada& consulta) {
    if (!e.Man)
        return;
    // The options dialog and the report both run inside the callback, and the report module is
    // destroyed before the callback returns.
    e.Dat->EnTransaccion([&] {
        TdmReportesMan reportes(owner, *e.Dat, *e.Man, *e.Refs, *e.Globales);
        // Cancelling the printer options prints nothing.
        if (reportes.PideOpcionesListadoMan())
            reportes.ShowReporteListadoMan(consulta);
    });
}

// ---- the commands ------------------------------------------------------------------------------

TComandosAsociacion::TComandosAsociacion(const TEntornoAsociacion& entorno) : e(entorno) {}

// A layer supplied in the environment takes precedence. Otherwise one is created on first use and
// kept in FReportesPropios, so later calls return the same object; the caller does not own it.
IReportesAsociacion& TComandosAsociacion::Reportes() {
    if (e.Reportes)
        return *e.Reportes;
    if (!FReportesPropios)
        FReportesPropios = std::make_unique<TReportesAsociacion>(e);
    return *FReportesPropios;
}

// Gives a row only when exactly one is selected. With none, or with two or more, the result is
// null and the association commands end without a message.
TItemListaDec* TComandosAsociacion::UnicaDeclaracion() const {
    if (e.Listas->CantidadSeleccionados(TipoLista::Declaraciones) != 1)
        return nullptr;
    return e.Listas->DeclaracionSeleccionada();
}

// ---- rectification menu ------------------------------------------------------------------------

void TComandosAsociacion::btnAsoDocDecClick() {
    // The menu stays closed while the busy indicator is on.
    if (e.Ventana->IndicadorActivo())
        return;
    e.Ventana->AbreMenu(TMenuAsociacion::Rectificar);
}

void TComandosAsociacion::RectificaDeclaracion1Click(QObject* Sender) {
    QBX_TRACE("TfrmMain", "RectificaDeclaracion1Click");
    // "Asociar Documentos" of the same menu shares the handler and does nothing.
    if (Sender && Sender->objectName() == QLatin1String("AsociaDocumentos1"))
        return;
    const TItemListaDec* fila = e.Listas->DeclaracionSeleccionada();
    if (!fila)
        return;
    // Rectifying needs a stored registration, so an empty one stops the command before the editor
    // opens.
    if (e.Dec->ObtieneRegistro(fila->AnioId, fila->NroId, kVersionActualAsociacion).isEmpty()) {
        qbx::MuestraError(QStringLiteral("Declaración no tiene información de registro."), qbx::kTituloError.toString(),
                          e.Owner);
        return;
    }
    // The number goes before the year here, the reverse of the ObtieneRegistro call above.
    e.Editores.Declaraciones->AbreRectificaciones(e.Owner, fila->Estatus, 1, fila->NroId, fila->AnioId);
}

// Works with or without a selected row, which only prefills the search dialog. The transport means
// that come back in the answer are then opened for rectification.
void TComandosAsociacion::RectificacindeMediosdeTransporte1Click() {
    QBX_TRACE("TfrmMain", "RectificacindeMediosdeTransporte1Click");
    // Local key of the declaration. It is still 0/0 at the end if no row was selected and the
    // lookup by number did not set it.
    int anio = 0, nro = 0;
    TRetMTra solicitud;
    {
        // The enclosing block destroys the search dialog before the wait window opens; only the
        // key and the filled request leave it.
        TfrmBuscaDecDuxel busca(e.Owner);
        // The request takes nothing from edRTN, so the field is emptied and disabled along with
        // its label, and its background gets the button colour to look inactive.
        if (QLabel* etiqueta = etiquetaDe(busca.edRTN))
            etiqueta->setEnabled(false);
        busca.edRTN->clear();
        busca.edRTN->setEnabled(false);
        QPalette gris = busca.edRTN->palette();
        gris.setColor(QPalette::Base, busca.palette().color(QPalette::Button));
        busca.edRTN->setPalette(gris);
        busca.chkboxGrabarDatos->hide();
        QString inicial;
        if (const TItemListaDec* fila = e.Listas->DeclaracionSeleccionada()) {
            anio = fila->AnioId;
            nro = fila->NroId;
            auto* modelo = qobject_cast<qbx::mainwindow::TModeloLista*>(e.Listas->Modelo(TipoLista::Declaraciones));
            // The registered number is taken from the model's row for the same key. Without a
            // model or a matching row, inicial stays empty.
            if (const qbx::mainwindow::TFila* f = modelo ? modelo->Busca(anio, nro) : nullptr)
                inicial = f->idRegistro;
            busca.edUserId->setValue(fila->IdDeclarante);
            busca.edDeclaracion->setText(inicial);
        }
        // Called directly so that it also runs when no row was selected and edUserId was left as
        // it was.
        busca.edUserIdChange();
        if (busca.exec() != QDialog::Accepted)
            return;
        const QString declaracion = busca.edDeclaracion->text().trimmed();
        // An unchanged number keeps the key of the selected row. A different one, or one typed
        // with no row selected, has its year and number looked up, so that the key does not stay
        // that of another declaration.
        if (declaracion != inicial.trimmed())
            e.Dec->ObtieneAnioIdNroId(declaracion, anio, nro);
        solicitud.idDeclarante = busca.UsuarioDuxel();
        solicitud.Setdeclaracion(declaracion);
    }
    TfrmProcesaWS espera(e.Owner, TSolicitudWS::MediosTransporte(solicitud));
    espera.exec();
    if (!espera.Errores().isEmpty()) {
        muestraErroresAsociacion(e.Owner, espera, true);
        return;
    }
    const TRespuestaDti* respuesta = espera.RespuestaDti();
    // Without this part of the answer there is nothing to rectify, and the command ends silently.
    if (!respuesta || !respuesta->RetMTraResp)
        return;
    // The cast copies just the TItemMedioTransporte part of each answer item, because the dialog
    // takes a list of that base type.
    QList<TItemMedioTransporte> medios;
    for (const TItemMedioTransporteDTI& m : respuesta->RetMTraResp->MediosTransporte)
        medios << static_cast<const TItemMedioTransporte&>(m);
    TfrmRectMediosTrans rectifica(e.Owner, medios, *e.Dec, *e.Refs);
    rectifica.setWindowTitle(TfrmRectMediosTrans::Titulo(solicitud.declaracion));
    rectifica.Declaracion = solicitud.declaracion;
    rectifica.IdDeclarante = solicitud.idDeclarante;
    rectifica.AnioId = anio;
    rectifica.NroId = nro;
    rectifica.exec();
}

// ---- association menu --------------------------------------------------------------------------

void TComandosAsociacion::MuestraMenuAsociar() {
    e.Ventana->AbreMenu(TMenuAsociacion::Asociar);
}

// Ends silently unless exactly one row is selected and its declaration can be read. The editor
// receives the record as read now, not the data of the list row.
void TComandosAsociacion::AsociarDVAs1Click() {
    QBX_TRACE("TfrmMain", "AsociarDVAs1Click");
    const TItemListaDec* fila = UnicaDeclaracion();
    if (!fila)
        return;
    const std::optional<TDatDec> dec =
        e.Dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kVersionActualAsociacion, false);
    if (!dec)
        return;
    e.Editores.DecValor->AbreAsociarDEVAS(e.Owner, fila->NroId, fila->AnioId, *dec);
}

// Once the dialog is accepted, the list row is replaced instead of edited: a copy with the new
// time and user is prepared, the old row is removed and the copy is added.
void TComandosAsociacion::AsociarDocumentos1Click() {
    QBX_TRACE("TfrmMain", "AsociarDocumentos1Click");
    TItemListaDec* fila = UnicaDeclaracion();
    if (!fila)
        return;
    const int anio = fila->AnioId, nro = fila->NroId;
    std::optional<TDatDec> dec = e.Dec->LeeDeclaracion(anio, nro, false, kVersionActualAsociacion, false);
    if (!dec)
        return;
    // The try covers the dialog alone. An exception there goes to the log and leaves the list
    // untouched.
    try {
        TfrmAsocDocs asocia(e.Owner, *dec, anio, nro, 1, QStringLiteral("-1"), *e.Dec, *e.Refs);
        if (asocia.exec() != QDialog::Accepted)
            return;
    } catch (const std::exception& ex) {
        qbx::platform::logError("TfrmMain", "AsociarDocumentos1Click", textoExcepcionAsociacion(ex));
        return;
    }
    // The row is listed again with the time and clerk of this change.
    auto item = std::make_unique<TItemListaDec>(*fila);
    item->FechaAlta = ahoraAsociacion();
    item->NomUsuario = qbx::platform::GetLoginName().toUpper();
    // Has to be read before the row is moved into the list below, since item is null after the
    // move.
    const QString notas = item->Observaciones;
    auto* modelo = qobject_cast<qbx::mainwindow::TModeloLista*>(e.Listas->Modelo(TipoLista::Declaraciones));
    // The old row goes first, so the list does not hold the same key twice. Do not use fila after
    // this point: the copy in item replaces it.
    if (const qbx::mainwindow::TFila* vieja = modelo ? modelo->Busca(anio, nro) : nullptr)
        modelo->Quita(vieja);
    e.Listas->AgregaItemDeclaracion(std::move(item), *dec, true, false);
    e.Ventana->MuestraNotasDec(notas);
}

// Associates one declaration with one manifest and title. The dialog lives outside the loop, so
// after a "No", an error or an unusable answer the clerk finds the typed texts still there and can
// try again.
void TComandosAsociacion::AsociarDeclaracinconTtulodeTransporte1Click() {
    QBX_TRACE("TfrmMain", "AsociarDeclaracinconTtulodeTransporte1Click");
    const TItemListaDec* fila = UnicaDeclaracion();
    if (!fila)
        return;
    const int anio = fila->AnioId, nro = fila->NroId;
    const std::optional<TDatDec> dec = e.Dec->LeeDeclaracion(anio, nro, true, kVersionActualAsociacion, false);
    if (!dec)
        return;
    try {
        TfrmAsocDecTit dialogo(e.Owner);
        dialogo.edIdDeclaracion->setText(dec->IdRegistro);
        // Left by cancelling the dialog or the wait window, by success, or by an exception, which
        // is only logged.
        for (;;) {
            if (dialogo.exec() != QDialog::Accepted)
                return;
            const QString manifiesto = dialogo.edManifiesto->text().trimmed();
            const QString titulo = dialogo.edTitulo->text().trimmed();
            if (qbx::Pregunta(QStringLiteral("¿Está seguro(a) de asociar ") + manifiesto + QStringLiteral(" / ") +
                                  titulo + QStringLiteral(" ?"),
                              qbx::kTituloConfirmar.toString(), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Question, e.Owner) != QMessageBox::Yes)
                continue;
            TAsoDecTit solicitud;
            // A declaration without Caratula sends 0 as declarant.
            solicitud.idDeclarante = dec->Caratula ? dec->Caratula->idDeclarante : 0;
            solicitud.declaracion = dec->IdRegistro;
            solicitud.manifiesto = manifiesto;
            solicitud.tipoAsociacion = dialogo.cbModalidad->CodigoSeleccionado();
            // The request is built anew on each pass, so it carries exactly one association even
            // after several failed tries.
            TItemAsoDecTit asociacion;
            asociacion.tituloTransporte = titulo;
            solicitud.Asociaciones.append(asociacion);

            TfrmProcesaWS espera(e.Owner, TSolicitudWS::AsociaDecTitulo(solicitud, anio, nro));
            espera.exec();
            // Tested before the errors, so a cancelled request leaves no history entry and opens
            // no error window.
            if (espera.Cancelado())
                return;
            if (!espera.Errores().isEmpty()) {
                // A failed try is also kept in the history, with one message per line and the date
                // and number of the transaction. It is written before the error window opens.
                e.Dec->AgregaHistorico(anio, nro, kAccionAsociarTitulo, QStringLiteral("Asociación presenta errores."),
                                       espera.MensajesError().join(QLatin1Char('\n')), espera.fechaHoraTrn(),
                                       espera.nroTransaccion());
                muestraErroresAsociacion(e.Owner, espera, true);
                continue;
            }
            const TRespuestaDec* respuesta = espera.RespuestaDec();
            if (respuesta && respuesta->AsoDecTitResp) {
                // Used in both the history and the message: manifest 123 with title 45 gives "[123
                // - 45]".
                const QString pareja =
                    QStringLiteral("[") + manifiesto + QStringLiteral(" - ") + titulo + QStringLiteral("]");
                e.Dec->AgregaHistorico(anio, nro, kAccionAsociarTitulo,
                                       QStringLiteral("Asociación con éxito. ") + pareja, QString(), QString(),
                                       QString());
                qbx::MuestraInformacion(QStringLiteral("Asociación exitosa. ") + pareja,
                                        qbx::kTituloInformacion.toString(), e.Owner);
                return;
            }
            // Reached with neither errors nor the expected answer part; the dialog then opens
            // again.
            respuestaNoValida(e.Owner, espera);
        }
    } catch (const std::exception& ex) {
        qbx::platform::logError("TfrmMain", "AsociarDeclaracinconTtulodeTransporte1Click",
                                textoExcepcionAsociacion(ex));
    }
}

// Works in three steps: the first dialog asks for the load mode, the request fetches the image
// data of the declaration, and the last dialog works on that answer. Each step runs only if the
// one before succeeded.
void TComandosAsociacion::AsociarImagenes1Click() {
    QBX_TRACE("TfrmMain", "AsociarImagenes1Click");
    const TItemListaDec* fila = UnicaDeclaracion();
    if (!fila)
        return;
    const int anio = fila->AnioId, nro = fila->NroId;
    std::optional<TDatDec> dec = e.Dec->LeeDeclaracion(anio, nro, true, kVersionActualAsociacion, false);
    if (!dec)
        return;
    try {
        TConsCargaDocImagenes consulta;
        {
            TfrmPreCargaDocumentosImagenes pre(e.Owner, false);
            pre.edRTN->setText(dec->Caratula ? dec->Caratula->rucImpoExpo : QString());
            pre.edIDDeclaracion->setText(dec->IdRegistro);
            if (pre.exec() != QDialog::Accepted)
                return;
            // Both identifiers come from the declaration that was read, not from the dialog's
            // fields. The load mode is the one thing taken from the dialog.
            consulta.idDeclarante = dec->Caratula ? dec->Caratula->idDeclarante : 0;
            consulta.idDeclaracion = dec->IdRegistro;
            // The mode depends on the position in the combo: 0 gives N, 1 gives P, and anything
            // else, including -1 for no choice, gives R. Reordering the entries would change what
            // is sent.
            switch (pre.cbModalidaCarga->currentIndex()) {
            case 0:
                consulta.modalidadCarga = QStringLiteral("N");
                break;
            case 1:
                consulta.modalidadCarga = QStringLiteral("P");
                break;
            default:
                consulta.modalidadCarga = QStringLiteral("R");
                break;
            }
        }
        TfrmProcesaWS espera(e.Owner, TSolicitudWS::ConsultaImagenesDec(consulta, anio, nro));
        espera.exec();
        if (espera.Cancelado())
            return;
        if (!espera.Errores().isEmpty()) {
            muestraErroresAsociacion(e.Owner, espera, true);
            return;
        }
        const TRespuestaDec* respuesta = espera.RespuestaDec();
        // The load dialog below dereferences this part, so its absence has to end the command
        // here.
        if (!respuesta || !respuesta->ConsCargaDocImagenesResp) {
            respuestaNoValida(e.Owner, espera);
            return;
        }
        TfrmCargaDocumentosImagenes carga(e.Owner, *dec, consulta, *respuesta->ConsCargaDocImagenesResp, *e.Dec,
                                          *e.Refs);
        carga.exec();
    } catch (const std::exception& ex) {
        qbx::platform::logError("TfrmMain", "AsociarImagenes1Click", textoExcepcionAsociacion(ex));
    }
}

// The manifest counterpart of AsociarImagenes1Click, with the title and the load reason added to
// the request. It needs the manifest module and exactly one selected manifest.
void TComandosAsociacion::MenuItem46Click() {
    QBX_TRACE("TfrmMain", "MenuItem46Click");
    if (!e.Man || e.Listas->CantidadSeleccionados(TipoLista::Manifiestos) != 1)
        return;
    const TItemListaMan* fila = e.Listas->ManifiestoSeleccionado();
    if (!fila)
        return;
    const int anio = fila->AnioId, nro = fila->NroId;
    std::optional<TDatMan> man = e.Man->LeeManifiesto(anio, nro, true, kVersionActualAsociacion);
    // The request identifies the manifest by its registration, so one without it ends the command
    // silently.
    if (!man || !man->Registro)
        return;
    try {
        TConsCargaManImagenes consulta;
        QString titulo, motivo;
        {
            TfrmPreCargaDocumentosImagenes pre(e.Owner, true);
            // In this mode the field holds the manifest identifier. It is read back after the
            // dialog, so the request carries the text as it stands there.
            pre.edRTN->setText(man->Registro->IdManifiesto);
            // Drops the third load mode for manifests, leaving positions 0 and 1. The count is
            // tested first because the entry may not exist.
            if (pre.cbModalidaCarga->count() > 2)
                pre.cbModalidaCarga->removeItem(2);
            pre.cbTitulos->clear();
            // The blank entry is the preselected one, so accepting without a choice sends an empty
            // title.
            pre.cbTitulos->addItem(QString());
            // Prefix and number are joined without a separator: "AB" and "123" show as "AB123",
            // and that text is what the request carries.
            for (const TTitulo& t : man->Titulos)
                pre.cbTitulos->addItem(t.prefijo + t.nroTitulo);
            pre.cbTitulos->setCurrentIndex(0);
            if (pre.exec() != QDialog::Accepted)
                return;
            titulo = pre.cbTitulos->currentText();
            motivo = pre.Modalidad();
            consulta.idDeclarante = man->idDeclarante;
            consulta.idManifiesto = pre.edRTN->text();
            consulta.TituloTransporte = titulo;
            consulta.motivoCarga = motivo;
        }
        TfrmProcesaWS espera(e.Owner, TSolicitudWS::ConsultaImagenesMan(consulta, anio, nro));
        espera.exec();
        if (espera.Cancelado())
            return;
        if (!espera.Errores().isEmpty()) {
            muestraErroresAsociacion(e.Owner, espera, true);
            return;
        }
        const TRespuestaMan* respuesta = espera.RespuestaMan();
        if (!respuesta || !respuesta->ConsCargaManImagenesResp) {
            respuestaNoValida(e.Owner, espera);
            return;
        }
        // The load dialog gets the title trimmed, while the request above carried it exactly as
        // selected.
        TfrmCargaDocumentosImagenes carga(e.Owner, *man, titulo.trimmed(), motivo, consulta,
                                          *respuesta->ConsCargaManImagenesResp, *e.Man, *e.Refs);
        carga.exec();
    } catch (const std::exception& ex) {
        qbx::platform::logError("TfrmMain", "MenuItem46Click", textoExcepcionAsociacion(ex));
    }
}

// ---- free-zone declaration ---------------------------------------------------------------------

void TComandosAsociacion::CrearDUAZive1Click() {
    QBX_TRACE("TfrmMain", "CrearDUAZive1Click");
    if (!e.Clientes || !e.Replica)
        return;
    TfrmCreaDuaZive dialogo(e.Owner, *e.Refs, *e.Clientes, *e.Replica);
    for (;;) {
        if (dialogo.exec() != QDialog::Accepted)
            return;
        const TDuaZolIn solicitud = dialogo.DuaZolIn();
        TfrmProcesaWS espera(e.Owner, TSolicitudWS::DeclaracionZonaLibre(solicitud));
        espera.exec();
        // Only errors lead to another try. A request that ends with no errors and no answer closes
        // the command without a message.
        if (!espera.Errores().isEmpty()) {
            muestraErroresAsociacion(e.Owner, espera, true);
            continue;
        }
        const TRespuestaDec* respuesta = espera.RespuestaDec();
        if (respuesta && respuesta->DuaZolInResp) {
            // Works on a copy, because the declaration is completed below before it is opened.
            TDatDec dec = *respuesta->DuaZolInResp;
            // The regime is set through Caratula, so an absent one has to be created first.
            if (!dec.Caratula)
                dec.Caratula = TCaratulaDec{};
            dec.Caratula->Setregimen(QStringLiteral("5000"));
            // Taken from the request, not from the answer.
            dec.decTransito = solicitud.decTransito;
            dec.FechaAlta = ahoraAsociacion();
            // Year and number are 0 because the declaration is opened as new, without a key of its
            // own yet.
            e.Editores.Declaraciones->AbreDeclaracion(e.Owner, dec, kModoNuevo, 0, 0);
        }
        return;
    }
}

// ---- manual registration -----------------------------------------------------------------------

void TComandosAsociacion::MenuItem2Click() {
    QBX_TRACE("TfrmMain", "MenuItem2Click");
    TItemListaDec* fila = e.Listas->DeclaracionSeleccionada();
    if (!fila)
        return;
    const int anio = fila->AnioId, nro = fila->NroId;
    try {
        QString registro, liquidacion;
        {
            TfrmRegistrarDec dialogo(e.Owner);
            if (dialogo.exec() != QDialog::Accepted)
                return;
            registro = dialogo.NroRegistro();
            liquidacion = dialogo.IdLiquidacion();
        }
        std::optional<TDatDec> dec = e.Dec->LeeDeclaracion(anio, nro, true, kVersionActualAsociacion, false);
        // Caratula and Liquidacion are both dereferenced below, so a declaration lacking either is
        // reported as unreadable.
        if (!dec || !dec->Caratula || !dec->Liquidacion) {
            qbx::MuestraError(QStringLiteral("Error al leer declaración"), qbx::kTituloError.toString(), e.Owner);
            return;
        }
        TDatDecResp respuesta;
        respuesta.SetidDeclaracionRegistrada(registro);
        respuesta.SetnroPreimpreso(dec->Caratula->nroPreimpreso);
        respuesta.cotDivFactura = dec->Caratula->cotDivFactura;
        // The settlement is copied so that the typed identifier goes into the answer and the one
        // in dec stays as read.
        TLiqDec liq = *dec->Liquidacion;
        liq.SetexternalAppLiqId(liquidacion);
        respuesta.SetLiquidacion(liq);
        // The items are handed over with std::move, which leaves the source unspecified; the
        // clear() that follows makes dec->Items definitely empty before dec goes to the editor.
        respuesta.SetItems(std::move(dec->Items));
        dec->Items.clear();

        const QString hoy = e.Globales->FormateaFecha(false, ahoraAsociacion());
        // The history entry and the registration are written by this method only after the editor
        // is accepted, so declining it skips both.
        if (!e.Editores.Declaraciones->AbreLiquidacionRegistro(e.Owner, respuesta, *dec, hoy, QString()))
            return;
        e.Dec->AgregaHistorico(anio, nro, kAccionRegistroAsociacion,
                               QStringLiteral("Declaración registrada manualmente."), QString(), hoy, QString());
        if (!e.Dec->GuardaRegistro(anio, nro, &respuesta, kVersionActualAsociacion))
            return;
        // The row may have been replaced while the dialogs were open: take it again by its key.
        if (TItemListaDec* item = e.Listas->BuscaDeclaracion(anio, nro)) {
            item->nroPreimpreso = respuesta.nroPreimpreso;
            // The status is updated before the buttons are set, so that
            // HabilitaBotonesDeclaraciones receives the row in its new state.
            e.Listas->ActualizaEstatusItemDecLista(item, 1, respuesta.idDeclaracionRegistrada);
            e.Listas->HabilitaBotonesDeclaraciones(item);
        }
        qbx::MuestraInformacion(QStringLiteral("Declaración registrada manualmente con exito."),
                                QStringLiteral("Informacón"), e.Owner);
    } catch (const std::exception& ex) {
        qbx::MuestraError(textoExcepcionAsociacion(ex), qbx::kTituloError.toString(), e.Owner);
    }
}

// ---- options, about, modules -------------------------------------------------------------------

void TComandosAsociacion::btnOpcionesDecClick(QObject* Sender) {
    QBX_TRACE("TfrmMain", "btnOpcionesDecClick");
    e.Globales->ActivePage = e.Ventana->PaginaHerramientas();
    const IDialogosVentana::TResultadoOpciones r = e.Dialogos->AbreOpcionesResultado(e.Owner, Sender, false);
    // A design change counts only if the dialog was accepted, whereas the request to clear the
    // settings below is honoured either way.
    if (r.Aceptado && r.DisenoCambiado)
        e.Globales->SetupMainForm(true);
    if (r.LimpiarConf) {
        // Clearing comes before the restart, so the program starts again without the old settings.
        e.Globales->LimpiaRegistro();
        e.Ventana->ReiniciaPrograma();
    }
}

void TComandosAsociacion::btnInfoDecClick() {
    QBX_TRACE("TfrmMain", "btnInfoDecClick");
    e.Dialogos->AbreAcercaDe(e.Owner);
}

void TComandosAsociacion::btnModulosDecClick() {
    // The modules menu opens only with a valid session; the two module commands do not test it
    // themselves.
    if (!e.Globales->SessionOK)
        return;
    e.Ventana->AbreMenu(TMenuAsociacion::Modulos);
}

void TComandosAsociacion::popModulosDec2Popup(QAction* Importaciones, QAction* Exportaciones) {
    // The account is the first five digits of the maker-account user id.
    const int cuenta = e.Globales->ObtieneUsuarioQORVA();
    // This method only shows the entries and never hides them, so for an account outside the list
    // they keep the visibility they had. Either action may be null.
    if (!e.Globales->CuentasClienteFirma.contains(cuenta))
        return;
    if (Importaciones)
        Importaciones->setVisible(true);
    if (Exportaciones)
        Exportaciones->setVisible(true);
}

void TComandosAsociacion::Importaciones1Click() {
    e.Dialogos->AbrePlgImportaciones(e.Owner, QString::number(e.Globales->UserIdQorvix), e.Globales->PassQorvix);
}

void TComandosAsociacion::Exportaciones1Click() {
    e.Dialogos->AbrePlgExportaciones(e.Owner);
}

// ---- printing ----------------------------------------------------------------------------------

void TComandosAsociacion::FAUCA1Click() {
    // Exceptions from printing are shown to the clerk, unlike those of the association commands,
    // which go to the log.
    QBX_TRACE("TfrmMain", "FAUCA1Click");
    try {
        Reportes().DisenaFAUCA(e.Owner);
    } catch (const std::exception& ex) {
        qbx::MuestraError(textoExcepcionAsociacion(ex), qbx::kTituloError.toString(), e.Owner);
    }
}

void TComandosAsociacion::MenuItem40Click() {
    QBX_TRACE("TfrmMain", "MenuItem40Click");
    // The key of the selected transit row picks the report. With the built-in layer nothing is
    // printed if there is no manifest module.
    const TItemListaDti* fila = e.Listas->TransitoSeleccionado();
    if (!fila)
        return;
    try {
        Reportes().ReporteDTI(e.Owner, fila->AnioId, fila->NroId);
    } catch (const std::exception& ex) {
        qbx::MuestraError(textoExcepcionAsociacion(ex), qbx::kTituloError.toString(), e.Owner);
    }
}

void TComandosAsociacion::MenuItem42Click() {
    QBX_TRACE("TfrmMain", "MenuItem42Click");
    // The listing is made from the last manifest query, not from the selected rows, so without a
    // query there is nothing to print.
    const std::optional<qbx::localdb::ConsultaEstructurada> consulta = e.Listas->FLastSQLMan();
    if (!consulta)
        return;
    try {
        Reportes().ListadoManifiestos(e.Owner, *consulta);
    } catch (const std::exception& ex) {
        qbx::MuestraError(textoExcepcionAsociacion(ex), qbx::kTituloError.toString(), e.Owner);
    }
}

} // namespace qbx::ventana
