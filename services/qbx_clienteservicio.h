#pragma once
// The client of the maker's data service: one object per request, task or query, used by the one
// thread that made its first call (it keeps its own network manager there). Every operation of
// the contract the program calls is a method here with its exact parameter names; a failure of
// the connection, a time-out, an error status or an answer that cannot be read throws qbx::Error.
//
// The functions below the class are the exchange's part of the global module: the server probe,
// the client factory, the control record and the proxy lookup.

#include "qbx_codecservicio.h"
#include "qbx_contratoservicio.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtNetwork/QNetworkProxy>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class TdmGlobales;

namespace qbx::servicio {

// Requests without a time-out of their own wait this long.
inline constexpr int kTimeOutPredeterminado = 1200000;
// What the probe waits for each server.
inline constexpr int kTimeOutSondeo = 5000;

class TXDataClient {
public:
    // `globales` gives the token of each request; none sends an empty one.
    TXDataClient(QString baseUri, int timeOutMs, TdmGlobales* globales,
                 QNetworkProxy proxy = QNetworkProxy(QNetworkProxy::NoProxy));
    ~TXDataClient();
    TXDataClient(const TXDataClient&) = delete;
    TXDataClient& operator=(const TXDataClient&) = delete;

    const QString& BaseUri() const { return FBaseUri; }
    int TimeOut() const { return FTimeOut; }

    // The operation's answer, inflated; throws qbx::Error on any failure.
    QByteArray Llama(const QString& operacion, const QList<Parametro>& parametros = {});

    // ---- session and probes ----
    QString VerificarServidorActivo();
    QString VerificarServidorActivo2();
    bool VerificarDuxelActivo();
    QString IniciaSession(const TXControlReg& AControlReg);
    void CierraSession(const TXControlReg& AControlReg);
    std::optional<TXValidaResponse> AgregaSession(const TXControlReg& AControlReg);
    std::optional<TXValidaResponse> ValidaUsuario(const TXControlReg& ControlReg);
    QString VerificaClaveDUXEL(const TXControlReg& AControlReg);
    QString VerificaClavePECH(const TXControlReg& AControlReg, const QString& ArtnImportador, const QString& AClave);
    QString CambiaClaveUsuario(int CodUsuario, const QString& ClaveVieja, const QString& ClaveNueva);
    QString RecuperaClaveDUXEL(const TXControlReg& ControlReg);
    QString ObtieneNotificacionesQORVA(const TXControlReg& AControlReg);
    void CancelaNotificacionesQORVA(const TXControlReg& AControlReg, qint64 AId);

    // ---- customs operations: the JSON text of a typed answer ----
    QString LiquidaDeclaracion(const QString& Json);
    // Every operation of the form (ControlReg, Json) -> answer text, by its name.
    QString OperacionJson(const QString& operacion, const TXControlReg& ControlReg, const QString& Json);
    QString PresentaManifiesto2(const TXControlReg& ControlReg, const QString& Json, const QString& AJsonDatMan);
    QString ConsultaCargaManImagenes(const TXControlReg& AControlReg, const QString& Json);
    QString GeneraGuiaFactura(const TXControlReg& AControlReg, const QString& ATipoDato, const QString& AJSon);
    QString ConsultaNomenclador(const TXControlReg& AControlReg, const QString& AJSon);
    QString ConsultaTablaReferencia(const TXControlReg& ControlReg, const QString& Tabla, const QString& Filtro);
    QString BuscaArancelQORVA(const QString& APosArancel, const QString& ATexto, bool AContarRegistros);

    // ---- backups ----
    int GuardaHeaderRespaldo(const TXControlReg& AControlReg, int ABckSize);
    TDateTime RecuperaFechaRespaldo(const TXControlReg& AControlReg);
    std::optional<TXRegistroBackUp> ObtieneHeaderRespaldo(const TXControlReg& AControlReg);

    // ---- other windows ----
    QString ObtieneInventarioContenedores(const TXControlReg& AControlReg, TDateTime AFechaIni, TDateTime AFechaFin);
    QString NotificaClienteDatDec(const TXControlReg& AControlReg, const QString& ACorreo, const QString& ACC,
                                  const QString& ABC, const QString& AMensaje, const QString& ARTN,
                                  const QString& ANroRegistro, const QString& ATipoCliente);
    QList<TXVideoItem> ObtienerVideoTutoriales();
    QString ObtieneURLVideoTutorial(const TXControlReg& AControlReg, int AId);
    qint64 URLGetFileSize(const TXControlReg& AControlReg, const QString& AFileName);
    QByteArray URLGetFile(const TXControlReg& AControlReg, const QString& AFileName, qint64 AFilePos);

    // The printout's 14 parameters after the control record (Param00, Param0 .. Param12).
    struct TParamsPDF {
        QString Param00;
        int Param0 = 0;
        QString Param1, Param2;
        int Param3 = 0;
        QString Param4, Param5, Param6, Param7, Param8, Param9, Param10, Param11, Param12;
    };
    QByteArray ObtienePDF2(const TXControlReg& AControlReg, const TParamsPDF& p);
    // The address the embedded viewers open (GET, no control record).
    QUrl UrlObtienePDF(const TParamsPDF& p) const;

private:
    QString FBaseUri;
    int FTimeOut;
    TdmGlobales* FGlobales;
    QNetworkProxy FProxy;
    std::unique_ptr<QNetworkAccessManager> FRed;
};

// The control record filled from the session state (the local address read now).
TXControlReg GetControlReg(TdmGlobales& g);
// The current local IPv4 address, empty when there is none but the loopback.
QString DireccionIpLocal();
// The proxy for the maker's public page while the lookup is on; the first empty lookup switches it
// off for the rest of the run.
QNetworkProxy GetProxyServer(TdmGlobales& g);
// A client for `uri` (the current server when empty), without probe. A time-out below 1 gives
// the default of 20 minutes.
std::unique_ptr<TXDataClient> GetXDataClient(TdmGlobales& g, const QString& uri, int timeOutMs);
// Asks each server in turn for "OK"; the first that answers becomes current and moves first.
// With none, nothing changes.
void VerificaServidores(TdmGlobales& g);
// The probe, then a client for the current server.
std::unique_ptr<TXDataClient> ObtieneDataClient(TdmGlobales& g, int timeOutMs);

} // namespace qbx::servicio
