/*
 * Runs one web service request on a worker thread and keeps its result for the window that started
 * it. The TSolicitudWS factories pack a type, its payload and the AnioId/NroId pair. run() calls
 * Ejecuta, which prepares client and credentials, opens the session if needed, lets Envia store
 * the raw answer in an FResp string and LeeRespuesta parse it into the matching FRespuesta object;
 * reference tables take their own path through EjecutaTablas. Steps for the window go through
 * EnUI, which drops them once CancelaWebService has detached the worker. The outcome is FError
 * with FErrorMsg, where "0" means nothing to show.
 */
#include "qbx_wsthreadman.h"

#include "Globales_Clonas.h"
#include "Globales_ComparaMan.h"
#include "Globales_Derivados.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_UsrPass.h"
#include "qbx_almacenclientes.h"
#include "qbx_clienteservicio.h"
#include "qbx_enlacesservicio.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_respaldonube.h"
#include "qbx_transaccioncatalogo.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

using namespace qbx::servicio;

namespace {

const QString kSinRespuesta = QStringLiteral("No se obtuvo respuesta de servidor DUXEL");
const QString kServidorNoDisponible = QStringLiteral("Servidor BD QORVA NO disponible");

QString textoDe(const std::exception& e) {
    if (const auto* error = dynamic_cast<const qbx::Error*>(&e))
        return error->message();
    return QString::fromLocal8Bit(e.what());
}

// Accepts surrounding blanks, so " 123 " gives 123; an empty text, "12a" or a number beyond the
// range of int throws. The message quotes the text as it came, before trimming.
int enteroEstricto(const QString& texto) {
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    if (!ok)
        throw qbx::Error(QStringLiteral("'%1' no es un valor entero válido").arg(texto));
    return valor;
}

// A missing answer does not count as one with errors, so callers test for the missing answer
// separately.
template <class T> bool tieneErrores(const std::optional<T>& respuesta) {
    return respuesta && respuesta->DatErr && !respuesta->DatErr->Mensages.isEmpty();
}

} // namespace

// ---- requests ----

QString TSolicitudWS::NombreClase() const {
    using T = Tipo;
    switch (tipo) {
    case T::Declaracion:
        return QStringLiteral("TDatDec");
    case T::DecVal:
        return QStringLiteral("TDecVal");
    case T::SolCan:
        return QStringLiteral("TSolCan");
    case T::DuaZolIn:
        return QStringLiteral("TDuaZolIn");
    case T::AsocDoc:
        return QStringLiteral("TAsocDoc");
    case T::RecDec:
        return QStringLiteral("TRecDec");
    case T::RetDec:
        return QStringLiteral("TRetDec");
    case T::EvtDua:
        return QStringLiteral("TEvtDua");
    case T::RetMTra:
        return QStringLiteral("TRetMTra");
    case T::CorMTra:
        return QStringLiteral("TCorMTra");
    case T::AnuSolr:
        return QStringLiteral("TAnuSolr");
    case T::DVAAsoDUA:
        return QStringLiteral("TDVAAsoDUA");
    case T::AsoDecTit:
        return QStringLiteral("TAsoDecTit");
    case T::CargaDocImagenes:
        return QStringLiteral("TCargaDocAsociaEtiquetas");
    case T::ConsCargaDocImagenes:
        return QStringLiteral("TConsCargaDocImagenes");
    case T::ConsCargaManImagenes:
        return QStringLiteral("TConsCargaManImagenes");
    case T::DatMan:
        return QStringLiteral("TDatMan");
    case T::RetMan:
        // A local manifest beside the query marks a comparison, which ComparaManifiesto builds;
        // the name then shows both classes.
        return DatMan ? QStringLiteral("TRetMan TDatMan") : QStringLiteral("TRetMan");
    case T::PresMan:
        return QStringLiteral("TPresMan");
    case T::CorrMan:
        return QStringLiteral("TCorrMan");
    case T::Transito:
        // Sending and cancelling a transit share one type and are told apart by the payload that
        // is set.
        return DatDti ? QStringLiteral("TDatDti") : QStringLiteral("TAnulTrn");
    // Requests without a payload object, such as the backup, the tariff search or the reference
    // tables, have no class name.
    default:
        return {};
    }
}

namespace {
// Common start of the factories: the type chooses the branch in Envia, and the pair anio/nro is
// copied later into the control record and also selects special cases, such as 5555.
TSolicitudWS con(TSolicitudWS::Tipo tipo, int anio, int nro) {
    TSolicitudWS s;
    s.tipo = tipo;
    s.AnioId = anio;
    s.NroId = nro;
    return s;
}
} // namespace

// Expands to the whole body of a factory, including the return and its semicolon, which is why the
// closing brace follows directly at each use. The payload is moved into the field named by campo.
#define QBX_SOLICITUD(nombre, K, Arg, campo, anio, nro)                                                                \
    TSolicitudWS s = con(TSolicitudWS::Tipo::K, anio, nro);                                                            \
    s.campo = std::move(Arg);                                                                                          \
    return s;

// The type and the payload field must agree: Envia dereferences the field that belongs to the type
// without testing it. Requests that take no year and number from the caller use 1 and 1.
TSolicitudWS TSolicitudWS::Declaracion(TDatDec d, int anio, int nro){
    QBX_SOLICITUD(_, Declaracion, d, DatDec, anio, nro)} TSolicitudWS TSolicitudWS::DeclaracionValor(TDecVal d,
                                                                                                     int anio, int nro){
    QBX_SOLICITUD(_, DecVal, d, DecVal, anio, nro)} TSolicitudWS TSolicitudWS::SolicitudCanal(TSolCan d, int anio,
                                                                                              int nro){
    QBX_SOLICITUD(_, SolCan, d, SolCan, anio, nro)} TSolicitudWS TSolicitudWS::DeclaracionZonaLibre(TDuaZolIn d){
    QBX_SOLICITUD(_, DuaZolIn, d, DuaZolIn, 1, 1)} TSolicitudWS TSolicitudWS::AsociaDocumento(TAsocDoc d, int anio,
                                                                                              int nro){
    QBX_SOLICITUD(_, AsocDoc, d, AsocDoc, anio, nro)} TSolicitudWS TSolicitudWS::Rectificacion(TRecDec d, int anio,
                                                                                               int nro){
    QBX_SOLICITUD(_, RecDec, d, RecDec, anio, nro)} TSolicitudWS TSolicitudWS::DatosDeclaracion(TRetDec d){
    QBX_SOLICITUD(_, RetDec, d, RetDec, 1, 1)} TSolicitudWS TSolicitudWS::EventosDua(TEvtDua d){
    QBX_SOLICITUD(_, EvtDua, d, EvtDua, 1, 1)} TSolicitudWS TSolicitudWS::MediosTransporte(TRetMTra d){
    QBX_SOLICITUD(_, RetMTra, d, RetMTra, 1, 1)} TSolicitudWS TSolicitudWS::CorrigeMediosTransporte(TCorMTra d){
    QBX_SOLICITUD(_, CorMTra, d, CorMTra, 1, 1)} TSolicitudWS TSolicitudWS::AnulaRectificacion(TAnuSolr d, int anio,
                                                                                               int nro){
    QBX_SOLICITUD(_, AnuSolr, d, AnuSolr, anio, nro)} TSolicitudWS TSolicitudWS::AsociaDVAS(TDVAAsoDUA d, int anio,
                                                                                            int nro){
    QBX_SOLICITUD(_, DVAAsoDUA, d, DVAAsoDUA, anio, nro)} TSolicitudWS TSolicitudWS::AsociaDecTitulo(TAsoDecTit d,
                                                                                                     int anio, int nro){
    QBX_SOLICITUD(_, AsoDecTit, d, AsoDecTit, anio,
                  nro)} TSolicitudWS TSolicitudWS::ConsultaImagenesDec(TConsCargaDocImagenes d, int anio, int nro){
    QBX_SOLICITUD(_, ConsCargaDocImagenes, d, ConsCargaDocImagenes, anio,
                  nro)} TSolicitudWS TSolicitudWS::ConsultaImagenesMan(TConsCargaManImagenes d, int anio, int nro){
    QBX_SOLICITUD(_, ConsCargaManImagenes, d, ConsCargaManImagenes, anio,
                  nro)} TSolicitudWS TSolicitudWS::Manifiesto(TDatMan d, int anio, int nro){
    QBX_SOLICITUD(_, DatMan, d, DatMan, anio, nro)} TSolicitudWS TSolicitudWS::DatosManifiesto(TRetMan d){
    QBX_SOLICITUD(_, RetMan, d, RetMan, 1, 1)} TSolicitudWS TSolicitudWS::CorrigeManifiesto(TCorrMan d, int anio,
                                                                                            int nro){
    QBX_SOLICITUD(_, CorrMan, d, CorrMan, anio, nro)} TSolicitudWS TSolicitudWS::Transito(TDatDti d, int anio, int nro){
    QBX_SOLICITUD(_, Transito, d, DatDti, anio, nro)} TSolicitudWS TSolicitudWS::AnulaTransito(TAnulTrn d, int anio,
                                                                                               int nro){
    QBX_SOLICITUD(_, Transito, d, AnulTrn, anio, nro)}

#undef QBX_SOLICITUD

// CargaImagenes calls proc on the UI thread with the zero-based index of each document, after the
// service has accepted it.
TSolicitudWS TSolicitudWS::CargaImagenes(TCargaDocAsociaEtiquetas d, int anio, int nro, std::function<void(int)> proc) {
    TSolicitudWS s = con(Tipo::CargaDocImagenes, anio, nro);
    s.CargaDocAsociaEtiquetas = std::move(d);
    s.Proc = std::move(proc);
    return s;
}

// The type stays RetMan; the added DatMan makes Envia compare the service's manifest with the
// local one. For this reason ObtieneIdDeclarante does not take the declarant from DatMan when the
// type is RetMan.
TSolicitudWS TSolicitudWS::ComparaManifiesto(TRetMan d, TDatMan local) {
    TSolicitudWS s = DatosManifiesto(std::move(d));
    s.DatMan = std::move(local);
    return s;
}

// With a manifest in man, Envia sends both objects through PresentaManifiesto2; without it only
// the presentation goes out.
TSolicitudWS TSolicitudWS::PresentaManifiesto(TPresMan d, std::optional<TDatMan> man, int anio, int nro) {
    TSolicitudWS s = con(Tipo::PresMan, anio, nro);
    s.PresMan = std::move(d);
    s.DatMan = std::move(man);
    return s;
}

// The 5555 makes Ejecuta skip the password dialog and AbreSesion skip opening a session. tipo is
// the direction that TransfiereRespaldo takes, "B" or "R".
TSolicitudWS TSolicitudWS::Respaldo(const QString& fileName, QChar tipo) {
    TSolicitudWS s = con(Tipo::Respaldo, 5555, 0);
    s.FileName = fileName;
    s.TipoBck = tipo;
    return s;
}

TSolicitudWS TSolicitudWS::ClaveWebDuxel(int anio, int nro) {
    return con(Tipo::ClaveWeb, anio, nro);
}

TSolicitudWS TSolicitudWS::BuscaArancel(const QString& posArancel, const QString& texto, bool contarRegistros) {
    TSolicitudWS s = con(Tipo::Arancel, 1000, 0);
    s.PosArancel = posArancel;
    s.TextoBusqueda = texto;
    s.ContarRegistros = contarRegistros;
    return s;
}

TSolicitudWS TSolicitudWS::TablasReferencia(QStringList tablas, QStringList nombres, QStringList filtros, int usuario,
                                            const QString& password, int anio, int nro) {
    // Both a user and a password are needed for the 5555 path, which asks for no password and uses
    // the access data set in EjecutaTablas. With user 7 and a password, the pair 3/4 becomes
    // 5555/0; with user 0 or an empty password it stays 3/4.
    const bool instalacion = usuario != 0 && !password.isEmpty();
    TSolicitudWS s = con(Tipo::TablasRef, instalacion ? 5555 : anio, instalacion ? 0 : nro);
    s.ListaTablas = std::move(tablas);
    s.NombreTablas = std::move(nombres);
    s.Filtros = std::move(filtros);
    s.Usuario = usuario;
    s.PassWord = password;
    return s;
}

// ---- the worker ----

TWSThreadMan::TWSThreadMan(TSolicitudWS solicitud, IVentanaWS* ventana, TdmGlobales& globales)
    : FSol(std::move(solicitud)), FVentana(ventana), g(globales) {
    // The dialog is run through a replaceable function, so a caller can answer it without showing
    // it.
    MuestraDialogoClaves = [](TfrmUsrPass& dialogo) { return dialogo.exec(); };
    // Counted from construction, not from start(): the globals must outlive a worker that still
    // waits to run. LiberaGlobales is the counterpart.
    g.RegistraHiloEnCurso();
}

TWSThreadMan::~TWSThreadMan() {
    // Destroying a QThread that still runs ends the program, so the destructor blocks until run()
    // has returned.
    wait();
    LiberaGlobales(); // never started
}

// The end of run(), the destructor and CancelaWebService can each get here; the exchange lets only
// the first one release, so the registration is undone once.
void TWSThreadMan::LiberaGlobales() {
    if (FUsaGlobales.exchange(false))
        g.LiberaHiloEnCurso();
}

// Detaches the worker from its window, on the UI thread, where FVentana is read. The request in
// progress is not broken off: its later steps are dropped and the loops stop at their next check.
// From here on the worker deletes itself, so the caller must not delete or use it afterwards.
void TWSThreadMan::CancelaWebService() {
    FCancelado = true;
    FDesligado = true;
    FVentana = nullptr;
    requestInterruption();
    if (!isRunning()) { // ended already, or never started
        LiberaGlobales();
        deleteLater();
    } else {
        connect(this, &QThread::finished, this, &QObject::deleteLater);
    }
}

// For calls from the worker thread only: a blocking queued call made from the thread that owns the
// object would wait for itself. A detached worker returns without running the step, so variables
// that the step should fill keep their initial values; callers must start them with a usable
// default, as Ejecuta does with pedir.
void TWSThreadMan::EnUI(const std::function<void()>& paso) {
    if (FDesligado)
        return;
    // The object lives on the UI thread: the step runs there, and the worker waits for it.
    QMetaObject::invokeMethod(
        this,
        [this, &paso] {
            // Tested again because the worker may have been detached between posting the step and
            // running it.
            if (!FDesligado)
                paso();
        },
        Qt::BlockingQueuedConnection);
}

// The null test runs on the UI thread, inside the step, because CancelaWebService clears the
// pointer there.
void TWSThreadMan::EnVentana(const std::function<void(IVentanaWS&)>& paso) {
    EnUI([this, &paso] {
        if (FVentana)
            paso(*FVentana);
    });
}

void TWSThreadMan::run() {
    // The thread id is cut to 32 bits; the same value must be used to add and to remove it.
    const quint32 id = quint32(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    g.AgregaThreadId(id);
    FError = false;
    FErrorMsg.clear();
    FRespuestaMan.reset();
    FRespuestaDec.reset();
    FRespuestaDti.reset();
    FRespuestaVarias.reset();
    FIdDeclarante = 0;
    Ejecuta();
    g.EliminaThreadId(id);
    LiberaGlobales(); // the last use of the globals
}

// The first payload present decides, so the order matters for requests that carry two: a
// presentation is read before the manifest that goes with it. A result of 0 means that no
// declarant is known, and Ejecuta then leaves the stored password alone.
int TWSThreadMan::ObtieneIdDeclarante() const {
    const TSolicitudWS& s = FSol;
    if (s.PresMan)
        return s.PresMan->idDeclarante;
    if (s.DatMan && s.tipo != TSolicitudWS::Tipo::RetMan)
        return s.DatMan->idDeclarante;
    // Here the declarant travels as text; a value that is not a number throws, and Ejecuta ends
    // the request before anything is sent.
    if (s.RetMan)
        return enteroEstricto(s.RetMan->transportista);
    if (s.CorrMan)
        return s.CorrMan->idDeclarante;
    if (s.DatDec) {
        // The responsible person of the operation has priority; the heading is used when there is
        // no operation or its id is 0. Envia chooses where to write the user in the same order.
        if (s.DatDec->Operacion && s.DatDec->Operacion->idResponsable != 0)
            return s.DatDec->Operacion->idResponsable;
        return s.DatDec->Caratula ? s.DatDec->Caratula->idDeclarante : 0;
    }
    if (s.RetDec)
        return s.RetDec->idDeclarante;
    if (s.SolCan)
        return s.SolCan->idDeclarante;
    if (s.AnulTrn)
        return s.AnulTrn->idDeclarante;
    if (s.AsocDoc)
        return s.AsocDoc->idDeclarante;
    if (s.RecDec)
        return s.RecDec->Operacion ? s.RecDec->Operacion->idResponsable : 0;
    if (s.DatDti)
        return s.DatDti->idDeclarante;
    if (s.CorMTra)
        return s.CorMTra->idDeclarante;
    if (s.RetMTra)
        return s.RetMTra->idDeclarante;
    if (s.DuaZolIn)
        return s.DuaZolIn->idDeclarante;
    if (s.DecVal)
        return s.DecVal->idDeclarante;
    if (s.EvtDua)
        return s.EvtDua->idDeclarante;
    if (s.DVAAsoDUA)
        return s.DVAAsoDUA->idDeclarante;
    if (s.AsoDecTit)
        return s.AsoDecTit->idDeclarante;
    if (s.CargaDocAsociaEtiquetas)
        return s.CargaDocAsociaEtiquetas->idDeclarante;
    if (s.ConsCargaDocImagenes)
        return s.ConsCargaDocImagenes->idDeclarante;
    if (s.ConsCargaManImagenes)
        return s.ConsCargaManImagenes->idDeclarante;
    return 0;
}

// Works in three stages: client, control record and declarant; then the credentials; then the
// session and the request itself. A failure in the first stage returns at once. A failure in the
// last one is caught at the end, where the answers and the token are dropped.
void TWSThreadMan::Ejecuta() {
    using T = TSolicitudWS::Tipo;
    EnVentana([](IVentanaWS& v) { v.InitProgreso2(); });

    std::unique_ptr<TXDataClient> cliente;
    TXControlReg control;
    try {
        cliente = ObtieneDataClient(g, 0);
        // The session state is the UI thread's: it is read and written there.
        EnUI([this, &control] { control = GetControlReg(g); });
        FIdDeclarante = ObtieneIdDeclarante();
    } catch (const std::exception& e) {
        // Nothing was sent: the request fails with the reason, and the session stays.
        FError = true;
        FErrorMsg = textoDe(e);
        qbx::platform::logError("TWSThreadMan", "Execute", FErrorMsg);
        return;
    }

    bool pedir = false;
    // A request for another declarant makes the stored password useless, so it is cleared before
    // the test. With UserId 120 and declarant 345 the password is emptied and the dialog comes up;
    // a UserId above 9998 is not asked for an empty PassDuxel alone.
    EnUI([this, &pedir] {
        if (FIdDeclarante != 0 && FIdDeclarante != g.UserId)
            g.PassDuxel.clear();
        pedir = g.PassQorvix.isEmpty() || (g.UserId <= 9998 && g.PassDuxel.isEmpty()) || g.SiemprePedirClave;
    });
    // The dialog is a separate step on the UI thread, and the worker stays blocked until the user
    // closes it.
    if (pedir && FSol.AnioId != 5555 && !EsClave(0, 1))
        EnUI([this] { PideClaves(); });

    // Started after the dialog, so the time spent typing passwords is not counted.
    QElapsedTimer inicio;
    inicio.start();
    try {
        if (FSol.tipo == T::TablasRef) {
            EjecutaTablas(*cliente, control);
        } else if (FCancelado) {
            // Reached when the dialog was rejected or the worker was detached: the request ends
            // without an error and nothing is sent.
            FErrorMsg = QStringLiteral("0");
        } else {
            // Control was filled before the dialog, so the credentials are read again to take in
            // what the user typed.
            EnUI([this, &control] {
                control.Usuario = g.UserIdQorvix;
                control.Clave = g.PassQorvix;
                control.UsuarioDuxel = g.UserId;
                control.ClaveDuxel = g.PassDuxel;
                // A value declaration goes out with the PECH key instead of PassDuxel, and the
                // same key is also written into the payload.
                if (FSol.DecVal) {
                    control.ClaveDuxel = g.PECHClave;
                    FSol.DecVal->Declarante = g.PECHClave;
                }
            });
            control.AnioId = FSol.AnioId;
            control.NroId = FSol.NroId;
            EnVentana([](IVentanaWS& v) { v.InitProgreso(); });

            // On false AbreSesion has already set FError and FErrorMsg, so there is nothing to
            // add.
            if (AbreSesion(*cliente, control)) {
                if (cliente->VerificarServidorActivo() != QLatin1String("OK")) {
                    FErrorMsg = kServidorNoDisponible;
                    FError = true;
                } else {
                    Envia(*cliente, control);
                    LeeRespuesta();
                    // No parsed answer is normal for some types and a failure for the rest. The
                    // tariff search leaves its result in FTexto and the web key in the globals, so
                    // both end with "0".
                    if (!FRespuestaMan && !FRespuestaDec && !FRespuestaVarias && !FRespuestaDti) {
                        if (FSol.tipo == T::Arancel || FSol.tipo == T::ClaveWeb) {
                            FErrorMsg = QStringLiteral("0");
                        } else if (FSol.tipo == T::Respaldo) {
                            // the transfer's own texts stand
                        } else if (FSol.tipo == T::Declaracion && EsClave(0, 0)) {
                            // FErrorMsg is left alone here, because Envia may have put the reason
                            // of the failed calculation in it.
                            FError = true;
                        } else {
                            FErrorMsg = kSinRespuesta;
                            FError = true;
                        }
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        // No partial answer reaches the caller.
        FRespuestaMan.reset();
        FRespuestaDec.reset();
        FRespuestaDti.reset();
        FRespuestaVarias.reset();
        // An empty token makes the next request open a new session instead of reusing one that may
        // be the cause of the failure.
        g.setvToken(QString());
        qbx::platform::logError("TWSThreadMan", "Execute", textoDe(e));
        // After a cancel the failure is only logged; the user is shown nothing.
        if (FCancelado) {
            FErrorMsg = QStringLiteral("0");
            FError = false;
        } else {
            FErrorMsg = textoDe(e);
            FError = true;
        }
    }
    // Whole seconds, cut and not rounded: 2,900 ms gives 2.
    FElapsedTime = int(inicio.elapsed() / 1000);
}

// Fills the credentials, opens a session if there is no token yet and starts the download. It has
// its own cancel test because Ejecuta branches here before making its own.
void TWSThreadMan::EjecutaTablas(TXDataClient& cliente, TXControlReg& control) {
    if (FCancelado) {
        FErrorMsg = QStringLiteral("0");
        return;
    }
    EnUI([this, &control] {
        // The 5555 path uses user 1000 and the key kept for reference tables, so it does not
        // depend on the signed-in user's password.
        if (FSol.AnioId == 5555) {
            control.UsuarioDuxel = 1000;
            control.ClaveDuxel = g.ClaveTablasReferencia;
        } else {
            control.UsuarioDuxel = g.UserId;
            control.ClaveDuxel = g.PassDuxel;
        }
        control.Usuario = g.UserIdQorvix;
        control.Clave = g.PassQorvix;
        control.NombreUsuario = g.NombreUsuario;
        control.CorreoUsuario = g.CorreoUsuario;
        control.IdInstalacion = g.IdInstalacion;
    });
    if (g.vToken().isEmpty()) {
        const QString token = cliente.IniciaSession(control);
        // Skips "ERROR" and the one character after it: "ERROR:sin acceso" gives "sin acceso". The
        // exception goes to the catch in Ejecuta, which sets the error and clears the token.
        if (token.startsWith(QLatin1String("ERROR")))
            throw qbx::Error(token.mid(6));
        if (!token.isEmpty())
            g.setvToken(token);
    }
    ActualizaTablasDEI(cliente, control);
}

// The wait window may or may not show table progress; the cast finds out, and for a window without
// that interface the step does nothing.
void TWSThreadMan::EnTablas(const std::function<void(IVentanaTablas&)>& paso) {
    EnVentana([&paso](IVentanaWS& v) {
        if (auto* tablas = dynamic_cast<IVentanaTablas*>(&v))
            paso(*tablas);
    });
}

namespace {

const QString kSinDatosTablas =
    QStringLiteral("El servicio no devolvió datos(Verifique el usuario y clave QORVA/DUXEL).");

// The catalog's row reports reach the window through the worker, which drops them once it is
// detached: the catalog never holds on to the window itself.
class TRelevoProgreso : public IProgresoReplica {
public:
    explicit TRelevoProgreso(std::function<void(int, int)> relevo) : m_relevo(std::move(relevo)) {}
    void ActualizaProgreso(int Actual, int Total) override { m_relevo(Actual, Total); }

private:
    std::function<void(int, int)> m_relevo;
};

// The country codes, read on the calling thread's own connection: the catalog's cached list
// belongs to the UI thread.
QStringList codigosPaises(TdmReferencias& catalogo) {
    QStringList codigos;
    {
        // The query is declared after the transaction and so is destroyed before it; the inner
        // block ends both before the list is returned.
        CatalogReadTransaction t(catalogo);
        CatalogQuery q = catalogo.CreateQuery(QStringLiteral("SELECT CPAY FROM PAY ORDER BY CPAY"));
        if (!q.exec())
            throw qbx::Error(q.lastError().text());
        while (q.next())
            codigos.append(q.value(0).toString().trimmed());
    }
    return codigos;
}

} // namespace

// Downloads the tables one by one and replaces them in the catalog, with a different request for
// PORF, for KESP, for tables with filters and for the rest. A text in FErrorMsg tells what went
// wrong, and "0" means that the failures were already shown. False is returned only when the
// catalog is missing or an exception ended the loop.
bool TWSThreadMan::ActualizaTablasDEI(TXDataClient& cliente, const TXControlReg& control) {
    QBX_TRACE("TWSThreadMan", "ActualizaTablasDEI");
    FErrorMsg.clear();
    int registros = 0;
    TdmReferencias* catalogo = FSol.Catalogo;
    if (!catalogo) {
        FErrorMsg = QStringLiteral("El catálogo no está disponible.");
        return false;
    }
    // Closes this thread's catalog connection on every way out, exceptions included. It is
    // declared after the null test because its destructor uses the pointer.
    struct Cierra {
        TdmReferencias* c;
        ~Cierra() { c->CierraConexionHilo(); }
    } cierra{catalogo};

    QString filtroGlobal;
    // Read once on the UI thread; the loop then works with the copy.
    EnUI([this, &filtroGlobal] { filtroGlobal = g.Filtro1; });
    TRelevoProgreso relevo(
        [this](int leidos, int total) { EnTablas([=](IVentanaTablas& v) { v.ActualizaProgreso(leidos, total); }); });
    // Replacements that failed while the download went on, each already shown once.
    QStringList fallidas;
    bool termino = true;
    const QStringList& tablas = FSol.ListaTablas;
    const QStringList& filtros = FSol.Filtros;
    try {
        for (int i = 0; i < tablas.size(); ++i) {
            FTableIndex = i + 1;
            // CancelaWebService requests the interruption, so a detached worker does not begin
            // another table.
            if (isInterruptionRequested())
                break;
            const QString& tabla = tablas.at(i);
            FTexto = QStringLiteral("Tabla: ") + FSol.NombreTablas.value(i);
            EnTablas([texto = FTexto](IVentanaTablas& v) { v.IniciaTabla(texto); });
            qCInfo(lcQbx).noquote() << FTexto;
            const QString lista = TdmReferencias::ObtieneNombreListadodeTabla(tabla);

            // PORF is asked for once per country, and progress counts countries; that is why no
            // row report is passed to the catalog here.
            if (tabla == QLatin1String("PORF")) {
                const QStringList paises = codigosPaises(*catalogo);
                for (int j = 0; j < paises.size(); ++j) {
                    const QString xml = cliente.ConsultaTablaReferencia(control, lista, paises.at(j));
                    // A detached worker's results are dropped: nothing more goes into the catalog.
                    if (FCancelado)
                        break;
                    // An empty answer means no rows for this country and is passed over without an
                    // error.
                    if (!xml.isEmpty()) {
                        try {
                            int cuenta = 0;
                            FErrorMsg = catalogo->ProcesaXMLTablaRef(tabla, xml, nullptr, paises.at(j), cuenta);
                            registros = cuenta;
                        } catch (const std::exception& e) {
                            // An exception while storing one country is only logged and the next
                            // country follows; a text returned by the catalog, in contrast, ends
                            // the country loop.
                            qbx::platform::logError("TWSThreadMan", "ActualizaTablasDEI", textoDe(e));
                        }
                        if (!FErrorMsg.isEmpty())
                            break;
                    }
                    EnTablas([=, n = int(paises.size())](IVentanaTablas& v) { v.ActualizaProgreso(j + 1, n); });
                    if (FCancelado)
                        break;
                }
            } else if (tabla == QLatin1String("KESP")) {
                TRetNomenc consulta;
                consulta.tipoConsulta = QStringLiteral("PYP");
                // Without filters of its own the table is fetched in a single step with the global
                // filter; otherwise there is one step per filter.
                const QStringList pasos = filtros.isEmpty() ? QStringList{filtroGlobal} : filtros;
                for (int j = 0; j < pasos.size(); ++j) {
                    consulta.filtroPosicion = pasos.at(j);
                    // Cleared before each call, so that an empty answer cannot be mistaken for the
                    // one of the step before.
                    FRespuestaVarias.reset();
                    const QString json = cliente.ConsultaNomenclador(control, consulta.ToJSON());
                    if (FCancelado)
                        break;
                    if (!json.isEmpty())
                        FRespuestaVarias = TRespuestaVarias::FromJSON(json);
                    // An answer without the tariff data ends the steps. The first message of the
                    // service is the reason if there is one, and the fixed text otherwise.
                    if (!FRespuestaVarias || !FRespuestaVarias->RetNomencResp) {
                        const bool conMensaje = FRespuestaVarias && FRespuestaVarias->DatErr &&
                                                !FRespuestaVarias->DatErr->Mensages.isEmpty();
                        FErrorMsg =
                            conMensaje ? FRespuestaVarias->DatErr->Mensages.first().descripcion : kSinDatosTablas;
                        break;
                    }
                    registros = catalogo->ActualizaArancel(*FRespuestaVarias->RetNomencResp);
                    EnTablas([=, n = int(pasos.size())](IVentanaTablas& v) { v.ActualizaProgreso(j + 1, n); });
                    if (FCancelado)
                        break;
                }
            } else if (!filtros.isEmpty()) {
                for (const QString& filtro : filtros) {
                    const QString xml = cliente.ConsultaTablaReferencia(control, lista, filtro);
                    if (FCancelado)
                        break;
                    // With several filters one of them may find nothing; that is not an error,
                    // unlike the empty answer of an unfiltered table below.
                    if (xml.isEmpty())
                        continue;
                    int cuenta = 0;
                    const QString texto = catalogo->ProcesaXMLTablaRef(tabla, xml, &relevo, filtro, cuenta);
                    registros = cuenta;
                    // The remaining filters are still tried; the last failure is the one that
                    // stays.
                    if (!texto.isEmpty())
                        FErrorMsg = texto;
                }
            } else {
                const QString xml = cliente.ConsultaTablaReferencia(control, lista, filtroGlobal);
                if (FCancelado)
                    break;
                if (xml.isEmpty()) {
                    FErrorMsg = kSinDatosTablas;
                } else {
                    int cuenta = 0;
                    const QString texto = catalogo->ProcesaXMLTablaRef(tabla, xml, &relevo, filtroGlobal, cuenta);
                    registros = cuenta;
                    // A failure already shown for an earlier table has a cause that is no table's
                    // own (a refused password, the service down, answers it cannot give): every
                    // further table would fail the same way, so the download stops there.
                    if (fallidas.contains(texto))
                        break;
                    // FErrorMsg stays empty, so the loop goes on with the next table. If three
                    // tables end with the texts "x", "y" and "x", the first two are shown and the
                    // third stops the download.
                    if (!texto.isEmpty()) {
                        EnTablas([&texto](IVentanaTablas& v) { v.MuestraErrorTabla(texto); });
                        fallidas.append(texto);
                    }
                }
            }
            // PORF and KESP do not stop the download at this point: a failure for one country or
            // filter does not keep the next table from being tried.
            if (tabla != QLatin1String("PORF") && tabla != QLatin1String("KESP") &&
                (!FErrorMsg.isEmpty() || FCancelado))
                break;
            EnTablas([=, n = int(tablas.size())](IVentanaTablas& v) { v.ActualizaProgresoTotal(i + 1, n); });
        }
    } catch (const std::exception& e) {
        qbx::platform::logError("TWSThreadMan", "ActualizaTablasDEI", textoDe(e));
        FErrorMsg = QStringLiteral("Error al conectarse con servidor. Verifique su conexión a Internet.(") +
                    textoDe(e) + QLatin1Char(')');
        termino = false;
    }
    // Failures shown on the way leave nothing more to say, and no success to report.
    if (FErrorMsg.isEmpty() && !fallidas.isEmpty())
        FErrorMsg = QStringLiteral("0");
    FNumRegistros = registros;
    return termino;
}

// Returns true when the request may go on. Requests with 5555 and the EsClave(0, 1) case work
// without a session, and an existing token is reused.
bool TWSThreadMan::AbreSesion(TXDataClient& cliente, const TXControlReg& control) {
    if (FSol.AnioId == 5555 || EsClave(0, 1) || !g.vToken().isEmpty())
        return true;
    const QString respuesta = cliente.IniciaSession(control);
    if (respuesta.startsWith(QLatin1String("ERROR"))) {
        // Drops "ERROR" and the character that follows it.
        FErrorMsg = respuesta.mid(6);
        FError = true;
        return false;
    }
    // No token and no reason: the request fails with an empty text.
    if (respuesta.isEmpty()) {
        FErrorMsg.clear();
        FError = true;
        return false;
    }
    // Kept in the globals for the following requests, until an exception in Ejecuta clears it.
    g.setvToken(respuesta);
    return true;
}

// Writes the signed-in user into most payloads, serializes them and calls the operation of the
// type. The raw answer goes into the FResp string whose class fits it, since LeeRespuesta picks
// the parser by the string that is filled. The request itself is changed on the way, so FSol no
// longer holds exactly what the caller passed in.
void TWSThreadMan::Envia(TXDataClient& cliente, const TXControlReg& control) {
    using T = TSolicitudWS::Tipo;
    TSolicitudWS& s = FSol;
    const int usuario = g.UserId;
    auto op = [&](const char* nombre, const QString& json) {
        return cliente.OperacionJson(QString::fromLatin1(nombre), control, json);
    };
    switch (s.tipo) {
    case T::Declaracion: {
        TDatDec& d = *s.DatDec;
        // The policy and the images are removed from the request before it is serialized.
        d.Poliza.clear();
        qbx::LimpiaImagenesDatDec(d);
        // These cases only calculate the declaration. EsClave(0, 1) does it locally and fills
        // FRespuestaDec directly, without text to parse; the other two ask the service.
        if (EsClave(0, 1) || EsClave(0, 0) || EsClave(0, 10)) {
            try {
                if (EsClave(0, 1)) {
                    ILiquidacionLocal* local = LiquidacionLocal();
                    if (!local)
                        throw qbx::Error(QStringLiteral("El catálogo no está disponible."));
                    FRespuestaDec = local->LiquidaDeclaracion(d);
                } else {
                    FRespDec = cliente.LiquidaDeclaracion(d.ToJSON());
                }
            } catch (const std::exception& e) {
                // Caught here so that it does not reach the catch in Ejecuta, which would also
                // discard the session token.
                FErrorMsg = QStringLiteral("ERROR: ") + textoDe(e);
            }
        } else if (s.AnioId == 0 && s.NroId >= 14001 && s.NroId <= 14003) {
            // The number chooses the document type by its distance from 14001: 14002 gives index
            // 1, "NROFACTURA". The condition above keeps the index within the three entries.
            static const char* const tipos[] = {"NROGUIAREMISION", "NROFACTURA", "NROCARTAPORTE"};
            FRespVarias = cliente.GeneraGuiaFactura(control, QString::fromLatin1(tipos[s.NroId - 14001]), d.ToJSON());
        } else {
            // The user replaces the id in the place where ObtieneIdDeclarante would read it: the
            // operation if it has one, otherwise the heading.
            if (d.Operacion && d.Operacion->idResponsable != 0)
                d.Operacion->idResponsable = usuario;
            else if (d.Caratula)
                d.Caratula->idDeclarante = usuario;
            FRespDec = op("ProcesaDeclaracion", d.ToJSON());
        }
        break;
    }
    case T::DatMan:
        s.DatMan->idDeclarante = usuario;
        qbx::LimpiaDocumentos(*s.DatMan);
        FRespMan = op("RegistraManifiesto", s.DatMan->ToJSON());
        break;
    case T::PresMan:
        s.PresMan->idDeclarante = usuario;
        // A presentation that brings its manifest sends both in one call.
        if (s.DatMan)
            FRespMan = cliente.PresentaManifiesto2(control, s.PresMan->ToJSON(), s.DatMan->ToJSON());
        else
            FRespMan = op("PresentaManifiesto", s.PresMan->ToJSON());
        break;
    case T::CorrMan:
        s.CorrMan->idDeclarante = usuario;
        FRespMan = op("CorrigeManifiesto", s.CorrMan->ToJSON());
        break;
    case T::RetMan:
        s.RetMan->transportista = QString::number(usuario);
        FRespMan = op("DatosManifiesto", s.RetMan->ToJSON());
        if (s.DatMan && !FRespMan.isEmpty()) {
            // Read at once, so the comparison's differences stay in the answer.
            FRespuestaMan = TRespuestaMan::FromJSON(FRespMan);
            // Emptied so that LeeRespuesta does not parse the text again and overwrite the answer
            // that receives the differences.
            FRespMan.clear();
            // An answer without a manifest, such as one that only brings messages, is left as it
            // came.
            if (FRespuestaMan->RetManResp)
                qbx::ComparaManifiestos(&*s.DatMan, &*FRespuestaMan->RetManResp, *FRespuestaMan);
        }
        break;
    case T::EvtDua:
        // This query, like RetDec and RetMTra, goes out with the declarant it came with; the user
        // is not written over it.
        FRespVarias = op("ConsultaEventosDuas", s.EvtDua->ToJSON());
        break;
    case T::SolCan:
        s.SolCan->idDeclarante = usuario;
        FRespDec = op("SolicitaCanal", s.SolCan->ToJSON());
        break;
    case T::DuaZolIn:
        s.DuaZolIn->idDeclarante = usuario;
        FRespDec = op("DatosDeclaracionZive", s.DuaZolIn->ToJSON());
        break;
    case T::AsocDoc:
        s.AsocDoc->idDeclarante = usuario;
        FRespDec = op("AsociaDocumento", s.AsocDoc->ToJSON());
        break;
    case T::DVAAsoDUA:
        s.DVAAsoDUA->idDeclarante = usuario;
        FRespDec = op("AsociaDVASDeclaracion", s.DVAAsoDUA->ToJSON());
        break;
    case T::AsoDecTit:
        s.AsoDecTit->idDeclarante = usuario;
        FRespDec = op("AsociaDecTitulo", s.AsoDecTit->ToJSON());
        break;
    case T::ConsCargaDocImagenes:
        s.ConsCargaDocImagenes->idDeclarante = usuario;
        FRespDec = op("ConsultaCargaDocumentosImagenes", s.ConsCargaDocImagenes->ToJSON());
        break;
    case T::ConsCargaManImagenes:
        s.ConsCargaManImagenes->idDeclarante = usuario;
        FRespMan = cliente.ConsultaCargaManImagenes(control, s.ConsCargaManImagenes->ToJSON());
        break;
    case T::CorMTra:
        s.CorMTra->idDeclarante = usuario;
        FRespDti = op("CorrigeMediosTransporte", s.CorMTra->ToJSON());
        break;
    case T::RecDec:
        if (s.RecDec->Operacion)
            s.RecDec->Operacion->idResponsable = usuario;
        FRespDec = op("RectificaDeclaracion", s.RecDec->ToJSON());
        break;
    case T::RetDec:
        FRespDec = op("DatosDeclaracion", s.RetDec->ToJSON());
        break;
    case T::RetMTra:
        FRespDti = op("RetornaMediosTransporte", s.RetMTra->ToJSON());
        break;
    case T::AnuSolr:
        FRespDec = op("AnulaSolicitudRectificacion", s.AnuSolr->ToJSON());
        break;
    case T::DecVal:
        FRespDec = op("RegistraDeclaracionValor", s.DecVal->ToJSON());
        break;
    case T::CargaDocImagenes:
        CargaImagenes(cliente, control);
        break;
    case T::Transito:
        break; // the contract has no transit operation
    case T::ClaveWeb: {
        // A key that is already known is used as it is; the service is asked only when the control
        // record has none.
        const QString clave = !control.ClaveDuxel.isEmpty() ? control.ClaveDuxel : cliente.RecuperaClaveDUXEL(control);
        EnUI([this, &clave] { g.PassDuxelWeb = clave; });
    } break;
    case T::Arancel:
        // The result is plain text, so no answer object is filled and Ejecuta ends this type with
        // "0".
        FTexto = cliente.BuscaArancelQORVA(s.PosArancel, s.TextoBusqueda, s.ContarRegistros);
        break;
    case T::Respaldo: {
        TCuentaAlmacenamiento cuenta;
        // The account settings are copied on the UI thread; the transfer then works with the copy.
        EnUI([this, &cuenta] { cuenta = g.AmazonConnectionInfo1; });
        const auto almacen = ClienteAlmacen(cuenta, GetProxyServer(g));
        const TResultadoRespaldo r = TransfiereRespaldo(cliente, *almacen, control, s.TipoBck, s.FileName);
        // These texts stand as they are: Ejecuta does not replace them when it finds no answer
        // object.
        FErrorMsg = r.ErrorMsg;
        FError = r.Error;
    } break;
    // Handled before by EjecutaTablas, so Ejecuta does not call Envia for this type.
    case T::TablasRef:
        break;
    }
}

void TWSThreadMan::MuestraAvanceImagenes() {
    QString restante;
    // Before the first document there is no speed to measure and the division would be by zero, so
    // no remaining time is shown.
    if (FAvance > 0) {
        const qint64 segundos = FStartTickCount.elapsed() / 1000;
        // Time per finished document times the documents left. With 4 of 10 done in 60 seconds it
        // gives 60 * 6 / 4 = 90, shown as "1 min."; with 2 of 5 done in 10 seconds it gives 15,
        // shown as "15 seg.".
        const qint64 estimado = segundos * (FTotal - FAvance) / FAvance;
        if (estimado > 60)
            restante = QString::number(estimado / 60) + QStringLiteral(" min.");
        else if (estimado >= 1)
            restante = QString::number(estimado) + QStringLiteral(" seg.");
    }
    const int total = FTotal;
    const int avance = FAvance;
    EnVentana([=](IVentanaWS& v) { v.MuestraAvance(total, avance, restante); });
}

// Sends the documents one per request, stopping at the first that fails, and then asks the service
// for the resulting state. An empty list sends a single request without documents. FRespuestaDec
// holds the last answer, or nothing if the call failed.
void TWSThreadMan::CargaImagenes(TXDataClient& cliente, const TXControlReg& control) {
    TCargaDocAsociaEtiquetas& solicitud = *FSol.CargaDocAsociaEtiquetas;
    FStartTickCount.start();
    FTotal = int(solicitud.Documentos.size());
    FAvance = 0;
    MuestraAvanceImagenes();
    solicitud.idDeclarante = g.UserId;
    // Carries the fields shared by all requests; only its document list changes from one to the
    // next, which keeps each request down to one document.
    TCargaDocAsociaEtiquetas envio;
    envio.idDeclarante = solicitud.idDeclarante;
    envio.idDeclaracion = solicitud.idDeclaracion;
    envio.Manifiesto = solicitud.Manifiesto;
    envio.Titulo = solicitud.Titulo;
    envio.modalidadCarga = solicitud.modalidadCarga;
    auto envia = [&] {
        const QString texto = cliente.OperacionJson(QStringLiteral("CargaDocumentosImagenes"), control, envio.ToJSON());
        // An empty text leaves FRespuestaDec as it was, so the loop resets it before each call.
        if (!texto.isEmpty())
            FRespuestaDec = TRespuestaDec::FromJSON(texto);
    };

    if (solicitud.Documentos.isEmpty()) {
        envia();
        if (FRespuestaDec) {
            ++FAvance;
            MuestraAvanceImagenes();
        }
    } else {
        for (int i = 0; i < solicitud.Documentos.size(); ++i) {
            envio.Documentos = {qbx::ClonaTItemDocCargaDocImagenes(solicitud.Documentos[i])};
            FRespuestaDec.reset();
            try {
                envia();
            } catch (const std::exception& e) {
                // The upload ends without answer; its reason is logged.
                qbx::platform::logError("TWSThreadMan", "CargaImagenes", textoDe(e));
                FRespuestaDec.reset();
            }
            // Later documents are not sent. An answer with errors is kept for the caller; with no
            // answer, Ejecuta reports that the server did not respond.
            if (!FRespuestaDec || tieneErrores(FRespuestaDec))
                break;
            ++FAvance;
            if (FSol.Proc)
                EnUI([this, i] { FSol.Proc(i); });
            MuestraAvanceImagenes();
        }
    }

    // Registering (no documents) hands back its own answer; an upload is followed by a fresh query.
    if (!solicitud.Documentos.isEmpty() && FRespuestaDec && !tieneErrores(FRespuestaDec)) {
        // Removes the answer to the last document, so that only the query below can supply the
        // final one.
        FRespuestaDec.reset();
        QString modalidad = solicitud.modalidadCarga;
        // The query takes the mode without its last character: "ABC" becomes "AB".
        modalidad.chop(1);
        // With a declaration id the query is about the declaration and fills FRespDec; without it
        // the manifest and title are used and FRespMan is filled. LeeRespuesta parses either one
        // afterwards.
        if (!solicitud.idDeclaracion.isEmpty()) {
            TConsCargaDocImagenes consulta;
            consulta.idDeclarante = solicitud.idDeclarante;
            consulta.idDeclaracion = solicitud.idDeclaracion;
            consulta.modalidadCarga = modalidad;
            FRespDec =
                cliente.OperacionJson(QStringLiteral("ConsultaCargaDocumentosImagenes"), control, consulta.ToJSON());
        } else {
            TConsCargaManImagenes consulta;
            consulta.idDeclarante = solicitud.idDeclarante;
            consulta.idManifiesto = solicitud.Manifiesto;
            consulta.TituloTransporte = solicitud.Titulo;
            consulta.motivoCarga = modalidad;
            FRespMan = cliente.ConsultaCargaManImagenes(control, consulta.ToJSON());
        }
    }
}

// Parses the first raw text that is not empty. Answers already stored by Envia, such as the local
// calculation or the compared manifest, stay because their raw text is empty.
void TWSThreadMan::LeeRespuesta() {
    if (!FRespMan.isEmpty())
        FRespuestaMan = TRespuestaMan::FromJSON(FRespMan);
    else if (!FRespDec.isEmpty())
        FRespuestaDec = TRespuestaDec::FromJSON(FRespDec);
    else if (!FRespVarias.isEmpty())
        FRespuestaVarias = TRespuestaVarias::FromJSON(FRespVarias);
    else if (!FRespDti.isEmpty())
        FRespuestaDti = TRespuestaDti::FromJSON(FRespDti);
}

// Runs on the UI thread as a step of EnUI, so it uses the window and the globals directly. It
// adapts the password dialog to the type of request, shows it, and on acceptance may update the
// importer's stored key. The wait window is hidden meanwhile so that it does not cover the dialog.
void TWSThreadMan::PideClaves() {
    using T = TSolicitudWS::Tipo;
    if (FVentana)
        FVentana->OcultaProgreso();
    IAlmacenClientes* clientes = Clientes();
    TfrmUsrPass dialogo(FVentana ? FVentana->Widget() : nullptr, clientes);
    std::optional<TDatosCliente> importador;
    // Covers the declaration requests with AnioId 0 that only calculate or create a document
    // number; they need just one of the two accounts, so the fields of the other are hidden.
    const bool soloQorva = FSol.tipo == T::Declaracion && FSol.AnioId == 0 &&
                           (FSol.NroId == 0 || FSol.NroId == 10 || (FSol.NroId >= 14001 && FSol.NroId <= 14003));
    if (soloQorva) {
        for (QWidget* w : {static_cast<QWidget*>(dialogo.PanelDuxel), static_cast<QWidget*>(dialogo.edUserIdDuxel),
                           static_cast<QWidget*>(dialogo.edClaveDuxel), static_cast<QWidget*>(dialogo.lblUsuarioDuxel),
                           static_cast<QWidget*>(dialogo.lblClaveDuxel)})
            w->hide();
        dialogo.edClaveDuxelChange();
    } else if (FSol.tipo == T::DecVal) {
        if (clientes)
            importador = clientes->BuscaDatosCliente(FSol.DecVal->rtnImportador);
        const QString clave = importador ? importador->Clave : QString();
        // The question appears only when no key is stored for the importer, because the second
        // operand is not evaluated otherwise.
        const bool conClave =
            !clave.isEmpty() ||
            qbx::Confirma(QStringLiteral("¿El importador posee clave para PECH(Se recomienda que actualice los datos "
                                         "del importador)?."),
                          qbx::kTituloConfirmar.toString(), FVentana ? FVentana->Widget() : nullptr);
        if (conClave) {
            dialogo.lblTituloDuxel->setText(QStringLiteral("Usuario PECH"));
            // The length is set before the text, since a line edit cuts a text that exceeds its
            // limit.
            dialogo.edUserIdDuxel->setMaxLength(14);
            dialogo.edUserIdDuxel->setText(FSol.DecVal->rtnImportador);
            // Set before the dialog runs, so that the comparison after it shows whether the user
            // changed the key.
            g.PECHClave = clave;
            dialogo.edClaveDuxel->setText(clave);
        } else {
            dialogo.PanelDuxel->hide();
            dialogo.edUserIdDuxel->hide();
            g.PECHClave.clear();
        }
        dialogo.edClaveDuxelChange();
    } else if (FSol.tipo == T::Arancel) {
        dialogo.PanelDuxel->hide();
        dialogo.edUserIdDuxel->hide();
        g.PECHClave.clear();
        dialogo.edClaveDuxelChange();
    } else if (FSol.tipo == T::ClaveWeb && EsClave(2000, 0)) {
        dialogo.edClaveDuxel->clear();
        // The field is locked because this request is the one that obtains the key.
        dialogo.edClaveDuxel->setEnabled(false);
    } else if (EsClave(1, 1) && FSol.tipo != T::RetMan && FSol.tipo != T::EvtDua && FSol.tipo != T::RetMTra) {
        // Puts the signed-in user in place of the payload's declarant, so the test below does not
        // fill in another user number.
        FIdDeclarante = g.UserId;
    } else if (FSol.tipo == T::ConsCargaManImagenes) {
        FIdDeclarante = FSol.ConsCargaManImagenes->idDeclarante;
    }
    // Suggests the declarant's number as the user. A value declaration is left out because its
    // field already holds the importer's number.
    if (FIdDeclarante > 0 && FIdDeclarante != g.UserId && FSol.tipo != T::DecVal)
        dialogo.edUserIdDuxel->setText(QString::number(FIdDeclarante));

    if (MuestraDialogoClaves(dialogo) != QDialog::Accepted) {
        // Ejecuta sees the flag and ends with "0" before anything is sent.
        FCancelado = true;
    } else if (FSol.tipo == T::DecVal && importador && importador->Clave != g.PECHClave && clientes) {
        // The store keeps a stored key unless it is first forgotten with "-1".
        TDatosCliente cliente = *importador;
        cliente.Clave = QStringLiteral("-1");
        // Two writes in this order: the first one clears the stored key, and only if it succeeds
        // does the second one store the new key. Both work on a copy, with the importer's other
        // data unchanged.
        if (clientes->AgregaDatosCliente(cliente)) {
            cliente.Clave = g.PECHClave;
            clientes->AgregaDatosCliente(cliente);
        }
    }
    // Tested again because events run while the dialog is open, and a cancel in that time clears
    // the pointer.
    if (FVentana)
        FVentana->MuestraProgreso();
}
