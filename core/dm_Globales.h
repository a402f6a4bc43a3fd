#pragma once
// TdmGlobales: the global data module. It is created first and destroyed last (qbx_arranque.h), holds
// every setting of the program (kept in the settings store, see LeeRegistry), the session state, the
// look, the list of running request threads and the last start-up error, and offers the text and
// format helpers and the customs rules to every other module.

#include "dm_Globales_vinculos.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QPixmap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWidget;

// Record classes of the document model.
struct TContenedor;
struct TDatDec;
struct TDatMan;
struct TDecVal;
struct TDefDatDec;
struct TDefItemDec;
struct TDocumento;
struct TDocumentoItem;
struct TFactura;
struct TInfoComp;
struct TItemDec;
struct TItemDecValor;
struct TItemDocCargaDocImagenes;
struct TItemDti;
struct TItemDtiDB;
struct TItemMedioTransporte;
struct TItemPoliza;
struct TItemTribDec;
struct TLinea;
struct TLineaBultoDec;
struct TLineaBultoDti;
struct TLineaBultoDtiDB;
struct TLiqItemDec;
struct TMensajeDec;
struct TPagoDec;
struct TProveedor;
struct TRecDec;
struct TRespuestaMan;
struct TTitulo;
struct TTribDec;
struct TVentaja;

namespace qbx {
struct DerivedDocSettings;
} // namespace qbx

// Date settings of the date parsers.
struct TFormatoFecha {
    QChar DateSeparator = u'/';
    QString ShortDateFormat = QStringLiteral("dd/MM/yyyy");
};

// The one row of the token table of the data-service client.
struct TTokens {
    QString ACCESS_TOKEN;
    QString AUTH_TOKEN;
    QString ACCESS_TOKEN_SECRET;
    QString AUTH_TOKEN_SECRET;
    QString REFRESH_TOKEN;
    QString EXTRA_DATA;
};

// The cloud storage account of the online backups (S3 protocol over HTTPS).
struct TCuentaAlmacenamiento {
    QString Endpoint;
    QString AccountName; // access key id
    QString AccountKey;  // secret access key
};

// Styles of the toolbar, panel and pager components, by the names the components know them.
enum class TAdvToolBarStyle { bsOffice2016White, bsOffice2016Black, bsOffice2016Gray };
enum class TAdvPanelStyle { psOffice2007Silver, psOffice2016Black, psOffice2016Gray };
enum class TAdvPagerStyle { psOffice2016White, psOffice2016Black, psOffice2016Gray };

struct TToolBarStyler {
    TAdvToolBarStyle Style = TAdvToolBarStyle::bsOffice2016White;
    QColor CaptionFontColor; // invalid: the component's own
};

// Icon sets of the small buttons: light icons (for dark styles) and grey icons.
enum class TColeccionIconos { Claros, Grises };

class TdmGlobales : public QObject {
    Q_OBJECT
public:
    explicit TdmGlobales(QObject* parent = nullptr);
    ~TdmGlobales() override;

    // ---- settings stored under the machine-wide key (LeeRegistry, SaveRegistry) ------------------
    QString UserName;
    QString NombreUsuario;
    QString CorreoUsuario;
    int UserId = 0;
    int UserIdQorvix = 0;
    QString Rtn;
    quint16 AnioActual = 0;
    QString DatDatabase;
    QString RefDatabase;
    QString RemoteDBUri;
    QString ClaveRemoteDB;
    bool DoRemoteServer = false;
    QString DBSyntax;
    bool UsePDFViewer = false;
    bool UseVCLTheme = true;
    bool AutoRandonTheme = true;
    QString RandomTheme;
    double RandonThemeDate = 0; // days since 30 December 1899
    int DiasReciente = 15;
    bool AgruparDatos = true;
    bool AgruparUsuarioWin = false;
    bool AutoExpadirGrupo = true;
    bool ShowVentanaImpExp = true;
    bool BotonesEnLista = false;
    bool btnModulosVisible = false;
    bool UseTabDec = true;
    bool UseTabMan = true;
    bool UseTabTra = false;
    QString LastAduanaDec;
    QString LastAduanaDecVal;
    QString LastAduanaMan;
    double CotDivisa = 0.0;
    double PorcFlete = 10.0;
    double PorcSeguro = 1.5;
    bool CeroTotDerechos = false;
    bool AutoCompPosArancel = true;
    bool TruncarCantKilosEnItems = false;
    bool PreguntarUnidadEstad = true;
    bool PreguntarTratados = true;
    bool PuertosxNom = false;
    bool UsarUniCarEnItems = false;
    bool OptPolizaVeh = false;
    bool IncInfoAdicVeh = true;
    bool IncluirVIN = true;
    bool IncluirCHASIS = true;
    bool IncluirMOTOR = true;
    bool IncluirCOMB = true;
    bool IncluirCILIN = true;
    QString TxtVIN = QStringLiteral("VIN:");
    QString TxtCHASIS = QStringLiteral("CHASIS:");
    QString TxtMOTOR = QStringLiteral("MOTOR:");
    QString TxtCOMB = QStringLiteral("COMB:");
    QString TxtCILIN = QStringLiteral("CC:");
    QString txtPolizaLIB = QStringLiteral("0%");
    QString NomAgentePoliza;
    bool Imp8PosArancel = false;
    bool ImpTotalLetrasPoliza = false;
    bool ImprimeLineaGrisPoliza = false;
    bool LineaEntrePartidas = true;
    int MaxLenDescItemPoliza = 45;
    double CantCorrImpLineaAdic = 1.3;
    int LineaInitCorrImpLineaAdic = 3;
    bool NoIncluirItemsMateriaPrima = false;
    bool DispTodosDocs = true;
    bool UsaDescEnCodPoliza = true;
    bool UsaDescCortaCodPoliza = false;
    bool UsaDescCortaCodDVA = false;
    bool IncCodenDVA = false;
    bool Imprimir22LineasDVA = true;
    int MaxLenCarDVA = 27;
    bool IncluirDADVA = false;
    QString TemplateRegDec;
    bool NotifAct = true;
    bool NotifResp = true;
    bool ShowFGCinDec = false;
    bool LogDetallado = false;
    int DiasRespaldo = 7;
    QStringList UserUrls;

    // Credentials and accounts of the installation: settings like the others, with no built-in value.
    // The passwords and keys are kept protected in the store.
    QString ClaveAdminDB;    // database administrator "sysdba" of the local document database
    QString ClaveRespaldoDB; // given with "sysdba" to the backup and restore services
    QString ClaveServidorDB; // what other workstations present to this workstation's sharing server
    QString ClaveCifradoDB;  // key of the clients' portal passwords in the document database; the same
                             // on every workstation that shares the database
    TCuentaAlmacenamiento AmazonConnectionInfo1;
    QString UriServicioReportes; // customs printout service ("invoke" address)
    int UsuarioServicioReportes = 0;
    QString ClaveServicioReportes;
    QString ServidorSMTP;
    QString CorreoRemitente;
    QString NombreRemitente = QStringLiteral("QORVA");
    QString UsuarioSMTP;
    QString ClaveSMTP;

    int RangoDias() const { return FRangoDias; }
    void setRangoDias(int value); // 0 or less becomes 15
    QString AparienciaVcl() const { return FAparienciaVcl; }
    void setAparienciaVcl(const QString& value); // an empty name is ignored

    int RegUserId = 0;     // UserId as last read or saved with the user ids
    QString IdInstalacion; // the installation's id, made and kept on first start

    // ---- settings that are not stored ---------------------------------------------------------------
    bool UseBlurrEfect = false;
    bool UsarDataSnap = false;
    bool ActualizarPorServicio = true;
    bool SiemprePedirClave = true;
    bool CompData = true;
    bool ImportarPDF = true;
    bool AyudaEscrituraGrid = true;
    int BuscaTratado = 0;
    bool UsarDescUniEnItems = false;
    QString Filtro1;
    QString LastTipoManifiesto;
    QString LastPrefijoTit;

    // ---- session values, in memory only -------------------------------------------------------------
    QString PassDuxel;
    QString PassDuxelWeb;
    QString PassQorvix;
    QString TempIdDuxel;
    QString PECHUserId;
    QString PECHClave;

    // ---- run-time state -----------------------------------------------------------------------------
    qint64 AppVersion = 0;
    QString IdSession;
    // Installation settings of the data service, read at start-up and never written by the program:
    // the maker's public page (the proxy is looked up for it) and the customs password that the
    // code-table download sends for the installation's user 1000.
    QString PaginaWebQORVA;
    // The customs authority's hosts: that of its declaration system and that of its web portal
    // (installation settings "ServidorDuxel" and "PortalDuxel", host names without scheme).
    QString ServidorDuxel;
    QString PortalDuxel;
    // The maker's-service accounts of the client firms whose import items the "Modulos" menus show
    // (installation setting "CuentasClienteFirma", ids separated by commas; none by default).
    QList<int> CuentasClienteFirma;
    // The client firm whose broker answers are named after its own waybill reference: its
    // maker's-service account (the first five digits of the user id; installation setting
    // "CuentaFirmaB2T") and its three-letter code in the name ("CodigoFirmaB2T"). Both empty by
    // default: no firm names its answers so.
    QString CuentaFirmaB2T;
    QString CodigoFirmaB2T;
    // The public half of the key that signs the program's update control file (installation setting
    // "ClaveActualizacion", base64 of the raw Ed25519 key; none by default, and without it the
    // program is never updated), and the two file names of the remote-support tool in the program's
    // folder, tried in order ("SoporteRemoto1", "SoporteRemoto2"; none by default).
    QString ClaveActualizacion;
    QStringList SoporteRemoto;
    QString ClaveTablasReferencia;
    QList<QStringList> EtiquetasDocs; // code, caption, value kind, allowed values (";")
    QStringList DeclarantesDecValor;  // kept sorted
    QStringList LugaresDecValor;      // kept sorted
    TFormatoFecha DateFormat;
    TTokens cdsTokens;
    std::atomic<bool> TaskActive{false}; // set by background tasks while they run
    std::atomic<bool> SessionOK{false};  // the last session renewal was accepted
    int FPassTimeCount = 0;
    int FSessionCount = 0;
    std::atomic<bool> FGetProxyServer{true}; // the proxy is still looked up for each new client
    QString ProxyServer;
    QString sMensajeWait;
    bool AutoThemeChanged = false;
    // Set by the options while the visual style changes: the main window's next show is not its first.
    bool FromUpdVclGui = false;
    bool IsDarkTheme = false;
    bool UsuarioVerificado = false;
    QString CurrDecPreimpreso;
    int AsignaUnidadEstad = 0;
    int NumeroItemsEnPoliza = 0;
    QTimer* Timer1 = nullptr;

    // Main window layout (per user).
    int ActivePage = -1;
    int ActivePageDec = 0;
    bool FullExpandDoc = false;

    // Transport mode of the tax boxes ("M", "T" or "A"), set from the declaration's manifest number.
    QString TipoMan() const;
    void setTipoMan(const QString& value);

    // ---- data-service addresses and token, shared by the UI thread, workers and tasks ------------
    // Each is read and replaced whole under one lock, so a probe never reorders the list while
    // another thread reads it.
    QStringList ServidoresQORVA() const; // base addresses of the maker's data service, tried in order
    void setServidoresQORVA(const QStringList& servidores);
    QString ServerUri() const; // the base address every new client uses
    void setServerUri(const QString& uri);
    // Makes `uri` current and moves it to the front of the list (when it is in the list).
    void EligeServidor(const QString& uri);
    QString vToken() const; // the session token; empty without a session
    void setvToken(const QString& token);

    // Text of the last start-up failure of the database modules; the main window shows it. Any thread.
    QString LastError() const;
    void setLastError(const QString& text);

    // ---- the value-declaration editors' shared currency (UI thread only) --------------------------------
    // The currency code and the exchange rate (an amount in that currency times the rate gives US
    // dollars) of the first invoice of the supplier being edited. The supplier editor sets them when
    // it loads a supplier and after its first invoice changes; the first invoice's own currency and
    // rate fields set them while they change; the invoice and item editors read them.
    QString TipoMoneda;
    double TipoCambio = 0.0;

    // ---- objects of higher layers -------------------------------------------------------------------
    void setVentanaPrincipal(TVentanaPrincipal* ventana) { FVentana = ventana; }
    TVentanaPrincipal* VentanaPrincipal() const { return FVentana; }
    void setSesionServicio(TSesionServicio* sesion) { FSesion = sesion; }
    TSesionServicio* SesionServicio() const { return FSesion; }
    // The main window's lists; nullptr before the window exists and after it is gone.
    void setActualizadorListas(TActualizadorListas* listas) { FListas = listas; }
    TActualizadorListas* ActualizadorListas() const { return FListas; }

    // ---- running request threads (any thread) -------------------------------------------------------
    void AgregaThreadId(quint32 AThreadId);
    void EliminaThreadId(quint32 AThreadId);
    void LimpiaThreadIds();
    QList<quint32> ThreadIds() const;
    // A request worker counts from its creation until it is done with this module. One abandoned by
    // its window ends on its own later; taking the module down waits for it (at most LimiteEsperaMs).
    void RegistraHiloEnCurso() { ++FHilosEnCurso; }
    void LiberaHiloEnCurso() { --FHilosEnCurso; }
    int HilosEnCurso() const { return FHilosEnCurso; }

    // ---- settings ----------------------------------------------------------------------------------
    void LeeRegistry();
    void SaveRegistry(bool SaveUsr);
    void LimpiaAparienciaVclRegistry();
    void SaveMainFormLayOut();
    void LeeMainFormLayOut();
    void GuardaFechaTablasRef(double Fecha);
    double ObtieneFechaTablasRef();
    void GuardaFechaAutoBackup(double Fecha);
    double ObtieneFechaAutoBackup();
    void GuardaValorStrRegistro(const QString& AName, const QString& AValue);
    QString ObtieneValorStrRegistro(const QString& AName);
    void LimpiaRegistro();
    void SetIEECompatibility();
    // The start addresses of the browser: the lines of the machine-wide setting "URLs" (blank lines
    // left out), or, when there are none, the declaration system's start page and the web portal
    // of the configured hosts (a host that is not configured gives no address).
    QStringList ObtieneURLsNavegador() const;

    // ---- look --------------------------------------------------------------------------------------
    TToolBarStyler AdvToolBarOfficeStyler1;
    TAdvPanelStyle AdvPanelStyler1 = TAdvPanelStyle::psOffice2007Silver;
    TAdvPagerStyle officeStyler = TAdvPagerStyle::psOffice2016White;
    QList<QPixmap> scGPImageCollectionW;                                      // light icons
    QList<QPixmap> scGPImageCollectionG;                                      // grey icons
    TColeccionIconos ImageListSmallButons2Origen = TColeccionIconos::Grises;  // normal buttons
    TColeccionIconos ImageListSmallButonsD2Origen = TColeccionIconos::Claros; // disabled buttons
    const QList<QPixmap>& ImageListSmallButons2() const;
    const QList<QPixmap>& ImageListSmallButonsD2() const;

    void AplicaVCLStyle();
    void AplicaAdvStyler();
    void SetWindowsTheme();
    QColor DifuminaColorBackGroundItem() const;
    void SetControlesForma(QWidget* Forma, bool AEnabled) const;
    void SetControlesDarkTheme(QWidget* Forma, bool AEnabled) const;
    void SetupMainForm(bool Updatelayout);
    void GetButtonBitmap(int AIdx, QPixmap& ABitmap) const;

    // ---- session -----------------------------------------------------------------------------------
    void UpdatePassCount();
    void ResetPassCount();
    void AgregaSession();
    void CierraSession();

    // Keeps the window alive (processing events) while pendiente() holds, at most LimiteEsperaMs.
    // False when the limit ended the wait.
    bool EsperaProcesandoMensajes(const std::function<bool()>& pendiente);
    int LimiteEsperaMs = 30000;

    void SetAppVersion(const QString& TextVersion);

    // ---- helpers over the settings -------------------------------------------------------------------
    bool EsBaseDatosRemota() const;
    int ObtieneUsuarioQORVA() const;
    // Whether the built-in PDF viewer serves: the PDF engine is linked into the program, so always
    // for editing an attachment, and for the official printouts when the user prefers the viewer.
    bool PdfiumAvailable(bool AEsForEdit) const;

    // ---- text and format helpers ---------------------------------------------------------------------
    QString FormateaFecha(bool FormatoUS, double Valor) const;
    QString FormateaFechaDUXEL(bool FormatoUS, double Valor) const;
    double GetDateTimeFromFechaDUXEL(const QString& AFechaDUXEL) const;
    QString FormateaFechaHora(double Valor) const;
    QString FechaOracle(quint16 Anio, quint16 Mes, quint16 Dia) const;
    double StringToFecha(const QString& Valor) const;
    double StringToFechaHora(const QString& Valor) const;
    QString SegundosAHora(int ASegundos) const;
    QString FormateaDouble(int ACantCeros, int AAdicionales, double Valor) const;
    QString FormateaDouble2(bool Complete, int ACantCeros, double Valor) const;
    QString FormateaDouble22(bool Complete, double Valor) const;
    QString FormateaDouble4(double Valor) const;
    QString FormateaDouble42(double Valor) const;
    QString FormateaInteger(int Valor) const;
    double TruncaDoble(quint8 digitos, double Valor) const;
    double TruncaDoble2(int digitos, double Valor) const;
    double RoundDown(double Valor, int digitos) const;
    int NumeroDecimales(double AValue) const;
    int CountDecimals(double value) const;
    int GetNumEnterosFormat(const QString& ADisplayFormat) const;
    int GetNumDecimalesFormat(const QString& ADisplayFormat) const;
    QString GetFloatFormat(const QString& ADisplayFormat) const;
    QString QuitaComas(const QString& Valor) const;
    int StringToInteger(const QString& Valor) const;
    double StringToDouble(const QString& Valor) const;
    QString NumeroALetras(double Numero) const;
    void InicializaTablasLetras();
    QString AjustaTexto(const QString& ADescripcion, int AMaxLength) const;
    QString TStringListATexto(const QStringList& AStringList) const;
    QString EliminaEnterTabs(const QString& Texto) const;
    QString EliminaPuntosArancel(const QString& Texto) const;
    QString EliminaCaracter(const QString& ATexto, QChar ACaracter) const;
    QString EliminaSaltosLinea(const QString& Texto) const;
    QString EliminaSaltosLinea2(const QString& Texto) const;
    QString RestauraSaltosLinea2(const QString& Texto) const;
    QString EliminaPalabraFromDesc(const QString& Palabra, const QString& Texto) const;
    QString EliminaAduanaFromDesc(const QString& Texto) const;
    QString CambiarString(const QString& SubString, const QString& NewString, const QString& Value) const;
    QString SubStringFromString(const QString& ASubString, const QString& AString, int ACount) const;
    QString GetTokenDeleteFromArg(QString& Texto, const QString& Separador) const;
    QString GetTokenDeleteFromString(QString& Texto) const;
    QString EliminaValorCampo(const QString& ACampos, const QString& ACampo) const;
    QString SetValorCampo(const QString& ACampos, const QString& ACampo, const QString& AValor) const;
    bool ExisteValorCampo(const QString& ACampos, const QString& ACampo) const;
    void ObtieneCampoValor(const QString& ATexto, QString& ACampo, QString& AValor) const;
    QString ObtieneValorCampo(const QString& ACampos, const QString& ACampo) const;
    QString ObtieneValorDeTexto(const QString& Texto, const QString& Name) const;
    bool EsCorreoValido(const QString& Value) const;
    bool SonCorreosValidos(const QString& ACorreo) const;
    QString Base64Encode(const QString& Input) const;
    QString Base64Decode(const QString& Input) const;
    void Base64DecodeStream(QByteArray& InputStream) const;
    quint32 ObtieneHash32(const QString& AString) const;
    QString BytesATexto(const QByteArray& Data) const;
    QString EncodeTextoURL(const QString& Texto) const;
    QString DecodeTextoURL(const QString& Texto) const;
    bool ValidaNroContenedor(const QString& NroContenedor) const;
    bool ValidaVerificadorVIN(const QString& ANroVin) const;
    bool ArancelEsVehiculo(const QString& Arancel) const;
    QString ObtieneDescripcionEstatus(int Estatus) const;

    // ---- customs rules and copies of records -------------------------------------------------------
    // The catalog the rules look codes up in (not owned). The rules that need it end the program
    // when none was handed over: a wiring fault, not a state to work around.
    void setCatalogoReglas(ICatalogoReglas* catalogo) { FCatalogoReglas = catalogo; }
    ICatalogoReglas* CatalogoReglas() const { return FCatalogoReglas; }

    bool EsCondEntregaConFleteYSeguro(const QString& ACondicion) const;
    bool EsCondEntregaConFlete(const QString& ACondicion) const;
    void AplicaCondEntrega(TDatDec& DatDec) const;
    void AplicaCondEntrega(TDecVal& ADecVal) const;
    void RecalculaDetValorAdu(TFactura& AFactura) const;
    void AplicaRegimenTDatDec(const QString& regimen, TDatDec* DatDec, const TDefDatDec* DefDatDec) const;
    void AplicaRegimenTItemDec(TItemDec* ItemDec, const TDefItemDec* DefItemDec) const;
    void SumaTItemDec(TItemDec& Destino, const TItemDec& Fuente, bool AAcumularDesc) const;
    // With the transport mode TipoMan and the catalog's form boxes.
    void RodendeaValoresTributos(QList<TTribDec>& Tributos, double TotPagar) const;
    void SorteaDatDecs(QList<TDatDec>& ADatDecs) const;
    // The derived documents take the declarant, the tax id and the vehicle texts from the settings.
    std::optional<TDatDec> CreaDecdeDecVal(const TDecVal* DecVal, const QString& Tipo, bool AGenDocDVA, bool ProrrateaF,
                                           bool ProrrateaS, bool ProrrateaO, bool AConcatenaDescCaract) const;
    bool ProrrateaItemsDec(QChar Campo, TDatDec& DatDec, double Base, double Monto) const;
    std::optional<TDatDec> CreaDecdeMan(const TDatMan* DatMan, const QString& Tipo) const;
    TItemDecValor CreaItemValdeItemDec(const TItemDec& AItemDec) const;
    TItemDtiDB CreaItemDTIdeItemDec(const TItemDec& AItemDec) const;
    void LimpiaImagenesDatDec(TDatDec& ADatDec) const;
    void LimpiaDocumentos(TDatMan& ADatMan) const;
    void ComparaManifiestos(const TDatMan* DatManLocal, const TDatMan* DatManDUXEL, TRespuestaMan& RespuestaMan) const;
    const TInfoComp* ExisteInfoComp(const QList<TInfoComp>& InfoComps, const QString& codDatoComp) const;
    void ObtieneTotalesTitulos(const QList<TTitulo>& Titulos, qint32& TotalBultos, double& TotalPeso) const;

    TDatDec ClonaTDatDec(const TDatDec& ADatDec, bool Full) const;
    TRecDec ClonaTRecDec(const TDatDec& ADatDec) const;
    TItemDec ClonaTItemDec(const TItemDec& AItemDec, bool Full) const;
    TLiqItemDec ClonaTLiqItemDec(const TLiqItemDec& ALiqItemDec) const;
    TItemTribDec ClonaTItemTribDec(const TItemTribDec& AItemTribDec) const;
    TVentaja ClonaTVentaja(const TVentaja& AVentaja) const;
    TDocumento ClonaTDocumento(const TDocumento& ADocumento) const;
    TDocumentoItem ClonaTDocumentoItem(const TDocumentoItem& ADocumentoItem) const;
    TInfoComp ClonaTInfoComp(const TInfoComp& AInfoComp) const;
    TItemMedioTransporte ClonaTItemMedioTransporte(const TItemMedioTransporte& AItemMedioTransporte) const;
    TLineaBultoDec ClonaTLineaBultoDec(const TLineaBultoDec& ALineaBultoDec) const;
    TPagoDec ClonaTPagoDec(const TPagoDec& APagoDec) const;
    TTribDec ClonaTTribDec(const TTribDec& ATribDec) const;
    TMensajeDec ClonaTMensajeDec(const TMensajeDec& AMensajeDec) const;
    TDecVal ClonaTDecVal(const TDecVal& ADecVal, bool AFull) const;
    TProveedor ClonaTProvedor(const TProveedor& AProveedor) const;
    TFactura ClonaTFactura(const TFactura& AFactura) const;
    TItemDecValor ClonaTItemDecValor(const TItemDecValor& AItemDecValor) const;
    TItemPoliza ClonaTItemPoliza(const TItemPoliza& AItemPoliza) const;
    TDatMan ClonaTDatMan(const TDatMan& ADatMan) const;
    TTitulo ClonaTTitulo(const TTitulo& ATitulo) const;
    TLinea ClonaTLinea(const TLinea& ALinea) const;
    TContenedor ClonaTContenedor(const TContenedor& AContenedor) const;
    TItemDti ClonaTItemDti(const TItemDti& AItemDti) const;
    TItemDtiDB ClonaTItemDtiDB(const TItemDtiDB& AItemDtiDB) const;
    TLineaBultoDti ClonaTLineaBultoDti(const TLineaBultoDti& ALineaBultoDti) const;
    TLineaBultoDtiDB ClonaTLineaBultoDtiDB(const TLineaBultoDtiDB& ALineaBultoDtiDB) const;
    TItemDocCargaDocImagenes ClonaTItemDocCargaDocImagenes(const TItemDocCargaDocImagenes& AItemDoc) const;

private slots:
    void Timer1Timer();

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void LeeConfiguracionInstalacion();
    void GuardaIdInstalacion();
    qbx::DerivedDocSettings AjustesDocumentosDerivados() const;

    int FRangoDias = 30;
    QString FAparienciaVcl = QStringLiteral("Windows10 Zodiac");
    QString FTipoMan;
    mutable QMutex FSesionLock;
    QStringList FServidoresQORVA;
    QString FServerUri;
    QString FvToken;
    mutable QMutex FLastErrorLock;
    QString FLastError;
    mutable QMutex FThreadsLock;
    QList<quint32> FThreads;
    std::atomic<int> FHilosEnCurso{0};
    TVentanaPrincipal* FVentana = nullptr;
    TSesionServicio* FSesion = nullptr;
    TActualizadorListas* FListas = nullptr;
    ICatalogoReglas* FCatalogoReglas = nullptr;
    ICatalogoReglas& catalogoReglas() const;
    // Settings left at their defaults because reading stopped early, with those defaults: a save
    // does not overwrite what the store holds for them unless they were changed since.
    QHash<QString, QVariant> FNoLeidos;
};

// The single instance, set while it exists.
extern TdmGlobales* dmGlobales;
