/*
 * Carries out the consultation commands: printing a declaration's customs documents, fetching
 * declarations and manifests from the customs system, presenting a manifest and renewing the
 * reference tables. A printout runs from the selected row through the password prompt and the
 * stored declaration to CamposImpreso, which fills the parameters, and Muestra, which picks the
 * window. Requests run modally in TfrmProcesaWS, and their errors are handled before the typed
 * response is read. TempIdDuxel and Filtro1 in e.Globales are shared state, set just before the
 * step they are meant for. Table downloads end by rebuilding the cached catalogue.
 */
#include "qbx_consultas.h"

#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexMan.h"
#include "dm_Referencias.h"
#include "frm_BuscaArancel.h"
#include "frm_BuscaDecDuxel.h"
#include "frm_BuscaImpoExpo.h"
#include "frm_BuscaManDuxel.h"
#include "frm_Errores.h"
#include "frm_EzInput.h"
#include "frm_MantTablasRef.h"
#include "frm_Navegador.h"
#include "frm_PDFViewer2.h"
#include "frm_ProcesaWS.h"
#include "frm_RegistroMan.h"
#include "frm_ReplicarQORVA.h"
#include "frm_SelTablasReplicar.h"
#include "frm_SelectMedioTransDTNA.h"
#include "frm_UsrPass.h"
#include "qbx_datetime.h"
#include "qbx_editores.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_editoresdecvalor.h"
#include "qbx_editoresmanifiesto.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_replicatablas.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace qbx::ventana {

using qbx::disponibilidad::TPaginaDec;

namespace {

// Version key under which these commands read the stored documents and write the presentation.
const QString kVersionActualConsultas = QStringLiteral("0");
const QString kAccionPresenta = QStringLiteral("PRESENTA MANIFIESTO");

// Decodes the literal as UTF-8, so the accents and opening question marks in the messages survive.
QString texto(const char* s) {
    return QString::fromUtf8(s);
}

// The request went through and came back without errors; a failure of its own the window showed.
bool respuestaEnviada(const TfrmProcesaWS& espera) {
    // An exception text of "0" counts as none, just like an empty one. Callers use the result to
    // report an invalid response only when the request itself did not fail or get cancelled.
    const QString excepcion = espera.Excepcion();
    return !espera.Cancelado() && !espera.Error() && espera.Errores().isEmpty() &&
           (excepcion.isEmpty() || excepcion == QLatin1String("0"));
}

// The error list is passed by address, so espera has to outlive this modal window.
void muestraErroresConsultas(QWidget* owner, const TfrmProcesaWS& espera, bool conInforme) {
    TfrmErrores errores(owner);
    errores.CargaErrores(&espera.Errores(), espera.fechaHoraTrn(), espera.nroTransaccion());
    errores.btnInformar->setVisible(conInforme);
    errores.exec();
}

} // namespace

// ---- the real dialogs ----------------------------------------------------------------------------

bool TDialogosConsultas::PideClaveDuxel(QWidget* owner) {
    // True only when the dialog was accepted. ImprimeDeclaracion puts the declarant into
    // TempIdDuxel right before calling it.
    TfrmUsrPass dialogo(owner);
    return dialogo.exec() == QDialog::Accepted;
}

// No value means the dialog was cancelled, while an empty text means it was accepted with nothing
// typed. AllowEmpty makes the second possible, and AutorizacinLevante1Click depends on the
// difference: it stops on the first and prints the whole declaration on the second.
std::optional<QString> TDialogosConsultas::PideContenedores(QWidget* owner) {
    TfrmEzInputStr dialogo(owner);
    dialogo.AllowEmpty = true;
    dialogo.setWindowTitle(texto("Para imprimir por item(s) ingrese dato(s) de contenedor(es)"));
    dialogo.lblValueName->setText(texto("No(s) Contenedor(es)"));
    dialogo.edStr->setPlaceholderText(texto("si son varios contenedores separe con coma"));
    dialogo.edStr->setToolTip(texto("si son varios contenedores separe con coma"));
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogo.Valor();
}

std::optional<int> TDialogosConsultas::EligeMedioTransporte(QWidget* owner, const TDatDec& ADatDec) {
    // A negative selection is treated like a cancelled dialog, so the caller receives either
    // nothing or a number from zero up.
    TfrmSelectMedioTransDTNA dialogo(owner, ADatDec);
    if (dialogo.exec() != QDialog::Accepted || dialogo.ObtieneSelected() < 0)
        return std::nullopt;
    return dialogo.ObtieneSelected();
}

void TDialogosConsultas::MuestraVisorPDF(QWidget* owner, const TImpresoDuxel& i) {
    TfrmPDFViewer2 visor(owner, texto("Imprimir - DUXEL"));
    visor.FTipoReporte = i.TipoReporte;
    visor.FNroRegistro = i.NroRegistro;
    visor.FRTN = i.RTN;
    visor.FRegimen = i.Regimen;
    visor.FIdLiquidacion = i.IdLiquidacion;
    visor.FAsocDVArtnImportador = i.AsocDVArtnImportador;
    visor.FPlaca = i.Placa;
    visor.FContenedor = i.Contenedor;
    // Called once all the fields are set, so that the load has them.
    visor.LoadFromURL();
    visor.exec();
}

// Takes the same parameters as the PDF viewer but has no separate load call: the fields only have
// to be set before exec.
void TDialogosConsultas::MuestraNavegador(QWidget* owner, const TImpresoDuxel& i) {
    TfrmNavegador navegador(owner);
    navegador.FTipoReporte = i.TipoReporte;
    navegador.FNroRegistro = i.NroRegistro;
    navegador.FRTN = i.RTN;
    navegador.FRegimen = i.Regimen;
    navegador.FIdLiquidacion = i.IdLiquidacion;
    navegador.FAsocDVArtnImportador = i.AsocDVArtnImportador;
    navegador.FPlaca = i.Placa;
    navegador.FContenedor = i.Contenedor;
    navegador.exec();
}

// ---- the commands ----------------------------------------------------------------------------------

TConsultas::TConsultas(const TEntornoConsultas& entorno) : e(entorno) {}

// Without a window no load can be reported, and the commands count as free to run.
bool TConsultas::Ocupado() const {
    return e.Ventana && e.Ventana->IndicadorActivo();
}

// Ends each line with CR LF, encodes the whole as base64 and wraps it. "A1" and "B2" become
// "QTENCkIyDQo=". An empty line still adds its CR LF, so plates and containers encoded separately
// keep matching line numbers; an empty list gives an empty text.
QString TConsultas::CodificaLineas(const QStringList& lineas) {
    QString todo;
    for (const QString& linea : lineas)
        todo += linea + QStringLiteral("\r\n");
    const QString base64 = QString::fromLatin1(todo.toUtf8().toBase64());
    QString partida;
    // Wraps at 76 characters, the MIME line length, with the break placed before each piece except
    // the first. A text of 100 characters becomes 76, a break and 24, with no break at the end.
    for (qsizetype i = 0; i < base64.size(); i += 76) {
        if (i > 0)
            partida += QStringLiteral("\r\n");
        partida += base64.mid(i, 76);
    }
    return partida;
}

// Fills only the parameters the document type uses and leaves the others at their defaults; the
// registration number goes with every type. AParaNavegador makes a difference for "viewPrDVal"
// alone.
TImpresoDuxel TConsultas::CamposImpreso(const QString& ATipo, const TDatDec& d, bool AParaNavegador) {
    TImpresoDuxel i;
    i.TipoReporte = ATipo;
    i.NroRegistro = d.IdRegistro;
    // The header is optional; without it the three values are empty texts and the printout is
    // still attempted.
    const QString rucImpoExpo = d.Caratula ? d.Caratula->rucImpoExpo : QString();
    const QString rucEmpresa = d.Caratula ? d.Caratula->rucEmpresa : QString();
    const QString regimen = d.Caratula ? d.Caratula->regimen : QString();
    if (ATipo == QLatin1String("viewPrDec")) {
        i.RTN = rucEmpresa;
        i.Regimen = regimen;
    } else if (ATipo == QLatin1String("viewPrDVal")) {
        // The two windows take a different tax id for this document: the browser gets rucEmpresa,
        // the PDF viewer rucImpoExpo.
        i.AsocDVArtnImportador = AParaNavegador ? rucEmpresa : rucImpoExpo;
    } else if (ATipo == QLatin1String("viewPrAmca")) {
        i.AsocDVArtnImportador = rucImpoExpo;
    } else {
        // Bulletin, release and cargo movement.
        i.RTN = rucImpoExpo;
        // This branch also takes any type not named above, among them "viewPrAsmItem", whose
        // containers the caller adds afterwards.
        i.Regimen = regimen;
        i.IdLiquidacion = d.IdLiquidacion;
    }
    return i;
}

// Receives both parameter sets because they can differ by window, and uses just one: the PDF
// viewer's when Pdfium is available, otherwise the browser's.
void TConsultas::Muestra(const TImpresoDuxel& pdf, const TImpresoDuxel& navegador) {
    if (e.Globales->PdfiumAvailable(false))
        e.Dialogos->MuestraVisorPDF(e.Owner, pdf);
    else
        e.Dialogos->MuestraNavegador(e.Owner, navegador);
}

// Common path of the printouts that need no means of transport. Without a selected row, an
// accepted password prompt or a readable declaration it ends quietly.
void TConsultas::ImprimeDeclaracion(const QString& ATipo, const QString& AContenedor) {
    const TItemListaDec* fila = e.Listas->DeclaracionSeleccionada();
    if (!fila)
        return;
    // Written before the password prompt opens, so that the shared id belongs to this
    // declaration's declarant and not to an earlier command's.
    e.Globales->TempIdDuxel = QString::number(fila->IdDeclarante);
    if (!e.Dialogos->PideClaveDuxel(e.Owner))
        return;
    const std::optional<TDatDec> dec =
        e.Dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kVersionActualConsultas, false);
    if (!dec)
        return;
    TImpresoDuxel pdf = CamposImpreso(ATipo, *dec, false);
    TImpresoDuxel navegador = CamposImpreso(ATipo, *dec, true);
    // CamposImpreso does not set the container, so it is added to both sets here; it is empty
    // unless the caller passed a list.
    pdf.Contenedor = navegador.Contenedor = AContenedor;
    Muestra(pdf, navegador);
}

// The simple print commands differ only in the type text they pass, which selects both the
// document and the parameters CamposImpreso fills.
void TConsultas::DeclaracinDUXEL1Click() {
    if (!Ocupado())
        ImprimeDeclaracion(QStringLiteral("viewPrDec"));
}

void TConsultas::AsociacnDEVAS1Click() {
    if (!Ocupado())
        ImprimeDeclaracion(QStringLiteral("viewPrDVal"));
}

void TConsultas::BoletndepagoDUXEL1Click() {
    if (!Ocupado())
        ImprimeDeclaracion(QStringLiteral("viewPrLiq"));
}

void TConsultas::AutorizacinLevante1Click() {
    // The selection is tested before the container prompt, so the user is not asked for data that
    // could not be used.
    if (Ocupado() || !e.Listas->DeclaracionSeleccionada())
        return;
    const std::optional<QString> contenedores = e.Dialogos->PideContenedores(e.Owner);
    if (!contenedores)
        return;
    // Trimmed first, so blanks alone count as nothing typed: "  " prints "viewPrAsm" for the whole
    // declaration, while "C1,C2" prints "viewPrAsmItem" with that list.
    const QString lista = contenedores->trimmed();
    ImprimeDeclaracion(lista.isEmpty() ? QStringLiteral("viewPrAsm") : QStringLiteral("viewPrAsmItem"), lista);
}

void TConsultas::SolicituddeMovilizacindeCarga1Click() {
    if (!Ocupado())
        ImprimeDeclaracion(QStringLiteral("viewPrSolMovMer"));
}

// Prints the document of one means of transport or of all of them. With a single one there is no
// chooser and the loop runs once; with several, the chooser returns after each printout until the
// user leaves it.
void TConsultas::DTNADUXEL1Click() {
    if (Ocupado())
        return;
    const TItemListaDec* fila = e.Listas->DeclaracionSeleccionada();
    if (!fila)
        return;
    // Copied from the row at once, because the declarant is needed later, after the chooser has
    // run modally.
    const int anio = fila->AnioId, nro = fila->NroId, declarante = fila->IdDeclarante;
    const std::optional<TDatDec> dec = e.Dec->LeeDeclaracion(anio, nro, true, kVersionActualConsultas, false);
    if (!dec)
        return;
    const QList<TItemMedioTransporte>& medios = dec->MediosTransporte;
    if (medios.isEmpty()) {
        qbx::MuestraError(texto("Declaración no tiene medios de transporte."), qbx::kTituloError.toString(), e.Owner);
        return;
    }
    const bool variosMedios = medios.size() > 1;
    bool claveObtenida = false;
    for (;;) {
        int eleccion = 0;
        if (variosMedios) {
            const std::optional<int> elegido = e.Dialogos->EligeMedioTransporte(e.Owner, *dec);
            if (!elegido)
                return;
            eleccion = *elegido;
            // Apart from the value that stands for all, the choice must be an index into medios:
            // with three means of transport, 0 to 2. Anything else ends the command, which
            // protects the at() calls below.
            if (eleccion != kTodosLosMedios && (eleccion < 0 || eleccion >= medios.size()))
                return;
        }
        if (!claveObtenida) {
            // The customs password of the printouts, asked once for the whole run.
            e.Globales->TempIdDuxel = QString::number(declarante);
            TfrmProcesaWS espera(e.Owner, TSolicitudWS::ClaveWebDuxel(2000, 1));
            espera.exec();
            // With a single means a failure ends the command. With several, the loop returns to
            // the chooser, and claveObtenida is still false, so the next choice asks for the
            // password again.
            if (espera.Cancelado() || espera.Error() || !espera.Errores().isEmpty()) {
                if (!variosMedios)
                    return;
                continue;
            }
            // Set only after a request that succeeded; later rounds of the loop then go straight
            // to the printout.
            claveObtenida = true;
        }
        QStringList placas, contenedores;
        if (eleccion == kTodosLosMedios) {
            // Both lists are filled in the same order, so a given line of the plates and the same
            // line of the containers belong to one means of transport.
            for (const TItemMedioTransporte& medio : medios) {
                placas << medio.matriculaTransporte.trimmed();
                contenedores << medio.nroContenedor.trimmed();
            }
        } else {
            placas << medios.at(eleccion).matriculaTransporte.trimmed();
            contenedores << medios.at(eleccion).nroContenedor;
        }
        TImpresoDuxel impreso = CamposImpreso(QStringLiteral("viewPrAmca"), *dec, false);
        impreso.Placa = CodificaLineas(placas);
        impreso.Contenedor = CodificaLineas(contenedores);
        // One set serves both windows, since the fields of "viewPrAmca" do not depend on which of
        // them shows it.
        Muestra(impreso, impreso);
        if (!variosMedios)
            return;
    }
}

// ---- fetching from the customs system ----------------------------------------------------------------

TEstadoBuscar TConsultas::popConsDUXELPopup() const {
    // Decides which search entries apply to the page that shows. The search works for manifests
    // and for the DatDec page of the declarations, the creation entry for that page alone. Without
    // a window the state keeps its defaults.
    TEstadoBuscar estado;
    if (!e.Ventana)
        return estado;
    const TPaginaHerramientas pagina = e.Ventana->PaginaHerramientas();
    const bool duca =
        pagina == TPaginaHerramientas::Declaraciones && e.Ventana->PaginaDeclaraciones() == TPaginaDec::DatDec;
    estado.BuscarenDUXEL = duca || pagina == TPaginaHerramientas::Manifiestos;
    estado.CrearDUAZive = duca;
    return estado;
}

void TConsultas::BuscarenDUXEL1Click() {
    if (Ocupado() || !e.Ventana)
        return;
    const TPaginaHerramientas pagina = e.Ventana->PaginaHerramientas();
    // The same page test as in popConsDUXELPopup; the two have to agree, or an enabled entry would
    // do nothing when clicked.
    if (pagina == TPaginaHerramientas::Declaraciones && e.Ventana->PaginaDeclaraciones() == TPaginaDec::DatDec)
        BuscaDeclaracionDuxel();
    else if (pagina == TPaginaHerramientas::Manifiestos)
        BuscaManifiestoDuxel();
}

// Fetches a declaration and opens it in one of three ways: for consultation when it is not to be
// saved, as a new document when no registration number is kept, or for consultation together with
// its number when one is.
void TConsultas::BuscaDeclaracionDuxel() {
    TfrmBuscaDecDuxel dialogo(e.Owner);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // The number and tax id come trimmed: the blanks a clerk types around them are no part of them.
    const TRetDec solicitud = dialogo.RetDec();
    const bool grabarDatos = dialogo.GrabarDatos();
    e.Globales->TempIdDuxel = QString::number(solicitud.idDeclarante);
    QBX_TRACE("TConsultas", "BuscaDeclaracionDuxel");

    TfrmProcesaWS espera(e.Owner, TSolicitudWS::DatosDeclaracion(solicitud));
    espera.exec();
    if (!espera.Errores().isEmpty()) {
        muestraErroresConsultas(e.Owner, espera, true);
        return;
    }
    const TRespuestaDec* respuesta = espera.RespuestaDec();
    if (!respuesta || !respuesta->RetDecResp) {
        // Reports an invalid answer only for a request that went through; a failure of its own has
        // already been shown by the request window.
        if (respuestaEnviada(espera))
            qbx::MuestraError(texto("ERROR: Respuesta no valida."), qbx::kTituloError.toString(), e.Owner);
        return;
    }
    // A copy, because the fields below are changed while the response still belongs to espera.
    TDatDec dec = *respuesta->RetDecResp;
    dec.FechaAlta = qbx::fromQDateTime(QDateTime::currentDateTime());

    if (!grabarDatos) {
        e.Editores.Declaraciones->AbreDeclaracionDuxel(e.Owner, dec, kModoConsulta, QString());
        return;
    }
    // Stays empty unless the user keeps the registration and its number is new here; this
    // emptiness is what later selects the "new document" path.
    QString idGuardado;
    if (qbx::Pregunta(texto("¿Desea conservar información de registro?"), QStringLiteral("Confirme"),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, e.Owner) == QMessageBox::Yes) {
        idGuardado = solicitud.declaracion;
        // A number already stored locally is dropped, so the fetched document does not claim a
        // registration another one holds. It then opens as a new document.
        if (e.Dec->ExisteRegistroDatDec(idGuardado)) {
            idGuardado.clear();
            qbx::MuestraInformacion(texto("Número de registro ya existe localmente"),
                                    qbx::kTituloInformacion.toString(), e.Owner);
        }
    }
    // The header may be missing from the response, and the declarant on the next line needs one to
    // be written to.
    if (!dec.Caratula)
        dec.Caratula.emplace();
    dec.Caratula->idDeclarante = solicitud.idDeclarante;
    dec.IdRegistro = idGuardado;
    if (idGuardado.isEmpty()) {
        // Not registered here: it opens as a new document, without the customs liquidation.
        dec.Liquidacion.reset();
        e.Editores.Declaraciones->AbreDeclaracionDuxel(e.Owner, dec, kModoNuevo, QString());
        return;
    }
    // Only a missing liquidation is created, holding just the registration number; one that came
    // with the response is kept as received.
    if (!dec.Liquidacion)
        dec.Liquidacion.emplace().SetexternalAppLiqId(idGuardado);
    e.Editores.Declaraciones->AbreDeclaracionDuxel(e.Owner, dec, kModoConsulta, idGuardado);
}

// Fetches a manifest and either opens it for consultation or imports it together with a
// registration record.
void TConsultas::BuscaManifiestoDuxel() {
    if (!e.Man)
        return;
    TfrmBuscaManDuxel dialogo(e.Owner, *e.Man);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const TRetMan solicitud = dialogo.RetMan();
    const bool grabarDatos = dialogo.GrabarDatos();
    QBX_TRACE("TConsultas", "BuscaManifiestoDuxel");

    TfrmProcesaWS espera(e.Owner, TSolicitudWS::DatosManifiesto(solicitud));
    espera.exec();
    if (!espera.Errores().isEmpty()) {
        muestraErroresConsultas(e.Owner, espera, true);
        return;
    }
    const TRespuestaMan* respuesta = espera.RespuestaMan();
    if (!respuesta || !respuesta->RetManResp) {
        if (respuestaEnviada(espera))
            qbx::MuestraError(texto("ERROR: Respuesta no valida."), qbx::kTituloError.toString(), e.Owner);
        return;
    }
    const TDatMan& man = *respuesta->RetManResp;
    if (!grabarDatos) {
        // Opened with year and number 0, since this copy has no key in the local store.
        e.Editores.Manifiestos->AbreManifiesto(e.Owner, man, kModoConsulta, 0, 0, man.tipoManifiesto);
        return;
    }
    // The registration record is put together here: its manifest number is the one the user
    // searched for, not a value taken from the response.
    TRegistroMan registro;
    registro.NroTrans = QStringLiteral("0000");
    registro.IdManifiesto = solicitud.manifiesto;
    registro.Texto = QStringLiteral("Manifiesto registrado localmente");
    const IEditoresManifiesto::TManifiestoGuardado guardado =
        e.Editores.Manifiestos->AbreManifiestoImportado(e.Owner, man, man.tipoManifiesto, registro, std::nullopt);
    // After a saved import the buttons are set again for whichever manifest is selected by then.
    if (guardado.Guardado)
        e.Listas->HabilitaBotonesManifiestos(e.Listas->ManifiestoSeleccionado());
}

// ---- presentation of a manifest -----------------------------------------------------------------------

void TConsultas::DUXEL2Click() {
    // Presents the selected manifest. It must have been registered first, because the request
    // refers to it by its registered id.
    if (Ocupado() || !e.Man)
        return;
    TItemListaMan* fila = e.Listas->ManifiestoSeleccionado();
    if (!fila)
        return;
    const int anio = fila->AnioId, nro = fila->NroId;
    // The question is asked only when the check returns false, which means local changes after the
    // last registration or update. Any answer but Yes stops the presentation.
    if (!e.Man->VerificaPrePresentacion(anio, nro) &&
        qbx::Pregunta(texto("El manifiesto se modifico localmente después de registrar/actualizar en DUXEL. ¿Está "
                            "seguro(a) que desea continuar con la presentación?"),
                      QStringLiteral("Advertencia"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                      e.Owner) != QMessageBox::Yes)
        return;
    const std::optional<TDatMan> man = e.Man->LeeManifiesto(anio, nro, false, kVersionActualConsultas);
    if (!man)
        return;
    // The confirmation comes first and the registration is tested second, so man->Registro can be
    // read without a further test below.
    if (!e.Editores.Manifiestos->ConfirmaPresentarManifiesto(e.Owner, *man, anio, nro,
                                                             texto("¿Está seguro(a) de presentar este manifiesto?")) ||
        !man->Registro)
        return;
    QBX_TRACE("TConsultas", "DUXEL2Click");
    TPresMan solicitud;
    solicitud.idDeclarante = man->idDeclarante;
    solicitud.SetidManifiestoRegistrado(man->Registro->IdManifiesto);
    TfrmProcesaWS espera(e.Owner, TSolicitudWS::PresentaManifiesto(solicitud, std::nullopt, anio, nro));
    espera.exec();

    if (!espera.Errores().isEmpty()) {
        // A failed presentation is recorded with its messages, date and transaction number before
        // the error window opens.
        e.Man->AgregaHistorico(
            anio, nro, kAccionPresenta, texto("Presentación de manifiesto no se pudo realizar por errores."),
            espera.MensajesError().join(QLatin1Char('\n')), espera.fechaHoraTrn(), espera.nroTransaccion());
        e.Man->ActualizaEstatusMan(anio, nro, fila->Estatus, kVersionActualConsultas);
        muestraErroresConsultas(e.Owner, espera, true);
        return;
    }
    if (espera.Cancelado()) {
        // A cancelled run is recorded too, with errors, date and transaction number left empty.
        e.Man->AgregaHistorico(anio, nro, kAccionPresenta, QStringLiteral("Proceso Cancelado."), QString(), QString(),
                               QString());
        return;
    }
    const TRespuestaMan* respuesta = espera.RespuestaMan();
    // Without presentation data in the response nothing is marked as presented.
    if (!respuesta || !respuesta->PresManResp)
        return;
    const TPresManResp& presentado = *respuesta->PresManResp;
    e.Man->AgregaHistorico(anio, nro, kAccionPresenta, texto("Presentación de manifiesto realizada con éxito."),
                           QString(), espera.fechaHoraTrn(), espera.nroTransaccion());
    fila->Estatus = 2;
    // "P" marks the stored record as a presentation; a registration goes through the same call
    // with "R".
    e.Man->GuardaRegPresMan(anio, nro, espera.fechaHoraTrn(), espera.nroTransaccion(),
                            presentado.idManifiestoPresentado, presentado.refExterna, espera.texto(), QString(),
                            QStringLiteral("P"), kVersionActualConsultas);
    {
        TfrmRegistroMan aviso(e.Owner, espera.fechaHoraTrn(), espera.nroTransaccion(),
                              presentado.idManifiestoPresentado, presentado.refExterna, espera.texto(), QString());
        aviso.setWindowTitle(texto("Manifiesto presentado con éxito"));
        // The registration window is reused, and the label to rename is found by its text. If that
        // text changes in the form, the loop matches nothing and the label keeps its wording.
        for (QLabel* etiqueta : aviso.findChildren<QLabel*>()) {
            if (etiqueta->text() == QLatin1String("Manifiesto Registrado"))
                etiqueta->setText(QStringLiteral("Manifiesto presentado"));
        }
        aviso.exec();
    }
    // The row shows its new status and its commands follow it.
    e.Listas->UpdateEstatusItemMan(anio, nro, 2);
    // The selection is read again because the notice ran modally; the buttons are set for the row
    // selected now.
    if (TItemListaMan* seleccionado = e.Listas->ManifiestoSeleccionado())
        e.Listas->HabilitaBotonesManifiestos(seleccionado);
}

// ---- reference tables ---------------------------------------------------------------------------------

void TConsultas::DescargaCodigos(bool AAvisaSinDatos) {
    // Both services are needed: one downloads the tables, the other rebuilds the cached lists from
    // them.
    if (!e.Replica || !e.Catalogo)
        return;
    TfrmSelTablasReplicar seleccion(e.Owner);
    if (seleccion.exec() != QDialog::Accepted)
        return;
    QBX_TRACE("TConsultas", "DescargaCodigos");
    // Shared with the download through the globals and read again below for the "no data" test. It
    // stays set when this method returns.
    e.Globales->Filtro1 = seleccion.Filtro().trimmed();
    TResultadoReplica resultado;
    try {
        resultado = e.Replica->Replica(e.Owner, seleccion.ListaTablas(), seleccion.NombreTablas(), {}, true);
    } catch (const std::exception& ex) {
        qbx::MuestraError(QString::fromUtf8(ex.what()), qbx::kTituloError.toString(), e.Owner);
        // After a failed download the message is shown and the method ends without rebuilding the
        // catalogue.
        return;
    }
    // Zero records are reported only if the caller asked for it, a filter was typed and the run
    // was not cancelled. Without a filter, zero records pass silently. The catalogue is rebuilt in
    // each of these cases, including a cancelled run.
    if (AAvisaSinDatos && !resultado.Cancelado && !e.Globales->Filtro1.isEmpty() && resultado.NumRegistros == 0)
        qbx::MuestraError(texto("Dato no existe en base de datos DUXEL."), qbx::kTituloError.toString(), e.Owner);
    // Every cached code list is read again from what the download left.
    e.Catalogo->RecreaCatalogo();
}

void TConsultas::btnActRefDecClick() {
    DescargaCodigos(true);
}

void TConsultas::ReplicarDUXEL1Click() {
    DescargaCodigos(false);
    // DescargaCodigos leaves the filter in the globals, so it is emptied here whether or not the
    // download took place.
    e.Globales->Filtro1.clear();
}

void TConsultas::ReplicardeQORVA1Click() {
    if (!e.Catalogo)
        return;
    if (qbx::Pregunta(texto("¿Esta seguro(a) de descargar las tablas de referencia desde el servidor "
                            "QORVA?(Puede tardar varios minutos)"),
                      qbx::kTituloConfirmar.toString(), QMessageBox::Yes | QMessageBox::No, QMessageBox::Information,
                      e.Owner) != QMessageBox::Yes)
        return;
    {
        // The window closes the catalog file just before it puts the new one in its place.
        TfrmReplicarQORVA descarga(e.Globales->PaginaWebQORVA, e.Catalogo->AjustesCatalogo(), e.Owner, e.Refs);
        descarga.exec();
    }
    // Runs whatever the outcome of the window, which may have closed the catalogue file and put
    // another in its place; the block above has destroyed the window by then.
    e.Catalogo->RecreaCatalogo();
}

void TConsultas::MantenimientoManual1Click() {
    if (!e.Refs)
        return;
    TfrmMantTablasRef dialogo(*e.Refs, e.Owner);
    dialogo.exec();
}

void TConsultas::ConsultarNomenclador1Click() {
    if (!e.Refs || !e.Arancel || !e.Replica)
        return;
    TfrmBusquedaArancel dialogo(*e.Refs, *e.Arancel, *e.Replica, e.Owner);
    // Emptied before the window shows, so the search starts without a code.
    dialogo.edCodigo->clear();
    dialogo.exec();
}

void TConsultas::Clientes1Click() {
    if (!e.Refs || !e.Clientes || !e.Replica)
        return;
    TfrmBuscaImpoExpo dialogo(e.Owner, *e.Clientes, *e.Refs, *e.Replica);
    // A maintenance list: no hint of choosing a company.
    for (const char* nombre : {"Label5", "Label2"}) {
        // The labels are looked up by object name, and one that is not found is passed over.
        if (QLabel* etiqueta = dialogo.findChild<QLabel*>(QString::fromLatin1(nombre)))
            etiqueta->setVisible(false);
    }
    dialogo.lvImportadores->setToolTip(QString());
    dialogo.exec();
}

} // namespace qbx::ventana
