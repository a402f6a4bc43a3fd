#pragma once
// TWSThreadMan: one service request on a thread of its own, with its own client and network
// manager. It asks for missing passwords through the login dialog, makes sure a session token
// exists, checks that the service answers, sends the request with the control record and reads
// the answer into a typed answer. It reaches the user interface only through queued calls on the
// UI thread (the prompt is a blocking one); after CancelaWebService it reaches nothing any more,
// frees itself when its pending call returns, and its results are dropped. The globals, which it
// still reads until it ends, wait for it when they are taken down.

#include "IDuxelWS.h"
#include "qbx_contratoservicio.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <atomic>
#include <functional>
#include <optional>

class QWidget;
class TdmGlobales;
class TdmReferencias;
class TfrmUsrPass;

namespace qbx::servicio {
class TXDataClient;
} // namespace qbx::servicio

// The request of one worker: its kind, its key and the record(s) it carries. Built with the
// factory of its kind.
struct TSolicitudWS {
    enum class Tipo {
        Declaracion, // key given, or a pseudo key: 0/1 local liquidation, 0/0 and 0/10 liquidation
                     // by the service, 0/14001..0/14003 guide, invoice and waybill numbers
        DecVal,
        SolCan,
        DuaZolIn,
        AsocDoc,
        RecDec,
        RetDec,
        EvtDua,
        RetMTra,
        CorMTra,
        AnuSolr,
        DVAAsoDUA,
        AsoDecTit,
        CargaDocImagenes,
        ConsCargaDocImagenes,
        ConsCargaManImagenes,
        DatMan,
        RetMan, // with a local manifest: fetch and compare
        PresMan,
        CorrMan,
        Transito,
        Respaldo,
        ClaveWeb,
        Arancel,
        TablasRef,
    };
    Tipo tipo = Tipo::Declaracion;
    int AnioId = 0;
    int NroId = 0;

    std::optional<TDatDec> DatDec;
    std::optional<TDecVal> DecVal;
    std::optional<TSolCan> SolCan;
    std::optional<TDuaZolIn> DuaZolIn;
    std::optional<TAsocDoc> AsocDoc;
    std::optional<TRecDec> RecDec;
    std::optional<TRetDec> RetDec;
    std::optional<TEvtDua> EvtDua;
    std::optional<TRetMTra> RetMTra;
    std::optional<TCorMTra> CorMTra;
    std::optional<TAnuSolr> AnuSolr;
    std::optional<TDVAAsoDUA> DVAAsoDUA;
    std::optional<TAsoDecTit> AsoDecTit;
    std::optional<TCargaDocAsociaEtiquetas> CargaDocAsociaEtiquetas;
    std::optional<TConsCargaDocImagenes> ConsCargaDocImagenes;
    std::optional<TConsCargaManImagenes> ConsCargaManImagenes;
    std::optional<TDatMan> DatMan;
    std::optional<TRetMan> RetMan;
    std::optional<TPresMan> PresMan;
    std::optional<TCorrMan> CorrMan;
    std::optional<TDatDti> DatDti;
    std::optional<TAnulTrn> AnulTrn;

    // Image upload: called on the UI thread with the caller's own document item (its index in the
    // request) once that document is uploaded.
    std::function<void(int indice)> Proc;
    // Backup transfer.
    QString FileName;
    QChar TipoBck = QLatin1Char(' ');
    // Tariff search.
    QString PosArancel;
    QString TextoBusqueda;
    bool ContarRegistros = false;
    // Code-table download.
    QStringList ListaTablas, NombreTablas, Filtros;
    int Usuario = 0;
    QString PassWord;
    // Where the downloaded tables go; the worker uses it on a connection of its own.
    TdmReferencias* Catalogo = nullptr;

    // The name of the request's record class, for the log; empty for kinds without one.
    QString NombreClase() const;

    static TSolicitudWS Declaracion(TDatDec d, int anio, int nro);
    static TSolicitudWS DeclaracionValor(TDecVal d, int anio, int nro);
    static TSolicitudWS SolicitudCanal(TSolCan d, int anio, int nro);
    static TSolicitudWS DeclaracionZonaLibre(TDuaZolIn d);
    static TSolicitudWS AsociaDocumento(TAsocDoc d, int anio, int nro);
    static TSolicitudWS Rectificacion(TRecDec d, int anio, int nro);
    static TSolicitudWS DatosDeclaracion(TRetDec d);
    static TSolicitudWS EventosDua(TEvtDua d);
    static TSolicitudWS MediosTransporte(TRetMTra d);
    static TSolicitudWS CorrigeMediosTransporte(TCorMTra d);
    static TSolicitudWS AnulaRectificacion(TAnuSolr d, int anio, int nro);
    static TSolicitudWS AsociaDVAS(TDVAAsoDUA d, int anio, int nro);
    static TSolicitudWS AsociaDecTitulo(TAsoDecTit d, int anio, int nro);
    static TSolicitudWS CargaImagenes(TCargaDocAsociaEtiquetas d, int anio, int nro, std::function<void(int)> proc);
    static TSolicitudWS ConsultaImagenesDec(TConsCargaDocImagenes d, int anio, int nro);
    static TSolicitudWS ConsultaImagenesMan(TConsCargaManImagenes d, int anio, int nro);
    static TSolicitudWS Manifiesto(TDatMan d, int anio, int nro);
    static TSolicitudWS DatosManifiesto(TRetMan d);
    static TSolicitudWS ComparaManifiesto(TRetMan d, TDatMan local);
    static TSolicitudWS PresentaManifiesto(TPresMan d, std::optional<TDatMan> man, int anio, int nro);
    static TSolicitudWS CorrigeManifiesto(TCorrMan d, int anio, int nro);
    static TSolicitudWS Transito(TDatDti d, int anio, int nro);
    static TSolicitudWS AnulaTransito(TAnulTrn d, int anio, int nro);
    static TSolicitudWS Respaldo(const QString& fileName, QChar tipo);
    static TSolicitudWS ClaveWebDuxel(int anio, int nro);
    static TSolicitudWS BuscaArancel(const QString& posArancel, const QString& texto, bool contarRegistros);
    static TSolicitudWS TablasReferencia(QStringList tablas, QStringList nombres, QStringList filtros, int usuario,
                                         const QString& password, int anio, int nro);
};

// What the worker shows on its window; every call comes on the UI thread.
class IVentanaWS {
public:
    virtual ~IVentanaWS() = default;
    virtual QWidget* Widget() = 0; // owner of the prompt
    virtual void InitProgreso2() = 0;
    virtual void InitProgreso() = 0;
    // Image upload: the bar with its maximum (shown when above 0) and position, and the remaining
    // time text (hidden when empty).
    virtual void MuestraAvance(int total, int avance, const QString& restante) = 0;
    // Around the prompt: hide and show again the progress label and indicator.
    virtual void OcultaProgreso() = 0;
    virtual void MuestraProgreso() = 0;
};

// What a code-table download shows besides the common window; every call comes on the UI thread.
class IVentanaTablas {
public:
    virtual ~IVentanaTablas() = default;
    // A new table: its caption, and the table bar back to 0.
    virtual void IniciaTabla(const QString& texto) = 0;
    // Position within the current table, and position within the list of tables.
    virtual void ActualizaProgreso(int leidos, int total) = 0;
    virtual void ActualizaProgresoTotal(int leidos, int total) = 0;
    // A table's replacement failed and the download goes on.
    virtual void MuestraErrorTabla(const QString& texto) = 0;
};

class TWSThreadMan : public QThread {
    Q_OBJECT
public:
    // Created on the UI thread; `ventana` may be null (no progress, the prompt without owner).
    TWSThreadMan(TSolicitudWS solicitud, IVentanaWS* ventana, TdmGlobales& globales);
    ~TWSThreadMan() override;

    // Marks the request cancelled, makes the thread free itself when it ends and asks it to stop.
    // UI thread.
    void CancelaWebService();

    int NumRegistros() const { return FNumRegistros; }
    bool Cancelado() const { return FCancelado; }
    bool Error() const { return FError; }
    QString ErrorMsg() const { return FErrorMsg; }
    void setErrorMsg(const QString& value) { FErrorMsg = value; }
    QString Texto() const { return FTexto; }
    const std::optional<TRespuestaMan>& RespuestaMan() const { return FRespuestaMan; }
    const std::optional<TRespuestaDec>& RespuestaDec() const { return FRespuestaDec; }
    const std::optional<TRespuestaDti>& RespuestaDti() const { return FRespuestaDti; }
    const std::optional<TRespuestaVarias>& RespuestaVarias() const { return FRespuestaVarias; }
    int ElapsedTime() const { return FElapsedTime; }
    int IdDeclarante() const { return FIdDeclarante; }
    // Code-table download: the position (from 1) of the table being processed.
    int TableIndex() const { return FTableIndex; }
    const TSolicitudWS& Solicitud() const { return FSol; }

    // Shows the login dialog modally and returns its result; a test replaces it.
    std::function<int(TfrmUsrPass&)> MuestraDialogoClaves;

protected:
    void run() override;

private:
    bool EsClave(int anio, int nro) const { return FSol.AnioId == anio && FSol.NroId == nro; }
    int ObtieneIdDeclarante() const;
    void EnVentana(const std::function<void(IVentanaWS&)>& paso);
    void EnUI(const std::function<void()>& paso);
    void PideClaves();
    void Ejecuta();
    void EjecutaTablas(qbx::servicio::TXDataClient& cliente, TXControlReg& control);
    bool ActualizaTablasDEI(qbx::servicio::TXDataClient& cliente, const TXControlReg& control);
    void EnTablas(const std::function<void(IVentanaTablas&)>& paso);
    bool AbreSesion(qbx::servicio::TXDataClient& cliente, const TXControlReg& control);
    void Envia(qbx::servicio::TXDataClient& cliente, const TXControlReg& control);
    void CargaImagenes(qbx::servicio::TXDataClient& cliente, const TXControlReg& control);
    void MuestraAvanceImagenes();
    void LeeRespuesta();
    // Done with the globals: they may go from now on. Once only.
    void LiberaGlobales();

    TSolicitudWS FSol;
    IVentanaWS* FVentana;
    TdmGlobales& g;
    std::atomic<bool> FCancelado{false};
    std::atomic<bool> FDesligado{false};  // after CancelaWebService: nothing reaches the window
    std::atomic<bool> FUsaGlobales{true}; // the globals wait for it while set
    bool FError = false;
    QString FErrorMsg;
    QString FTexto;
    int FNumRegistros = 0;
    int FElapsedTime = 0;
    int FIdDeclarante = 0;
    int FTableIndex = 0;
    int FTotal = 0;
    int FAvance = 0;
    QElapsedTimer FStartTickCount;
    QString FRespMan, FRespDec, FRespVarias, FRespDti; // answer texts, one per family
    std::optional<TRespuestaMan> FRespuestaMan;
    std::optional<TRespuestaDec> FRespuestaDec;
    std::optional<TRespuestaDti> FRespuestaDti;
    std::optional<TRespuestaVarias> FRespuestaVarias;
};
