#pragma once
// The catalog module: the second Firebird database of the program, with the customs code
// tables, the tariff and its taxes, the field-presence rules and the search-word index.
// It answers code lookups, keeps the code lists, builds the field rules of a regime or a
// manifest type, loads code tables downloaded from the customs system and computes the
// duties and taxes of a declaration locally.
//
// Threads: a Qt database connection belongs to the thread that opened it, so each thread
// that uses the module (the user interface, a download worker) gets its own connection to
// the same file on first use, and the one-transaction rule below is judged on the calling
// thread's connection. A worker calls CierraConexionHilo() when its work ends (a QThread's
// connection is also closed when the thread finishes).
//
// Transaction rule of every catalog operation: BeginTransaction answers true only when it
// started the transaction; only that caller commits or rolls back. An operation called while
// another holds the transaction therefore runs inside it.
//
// Where the system shows a failure in an "ERROR" box, the module emits MensajeError with the
// text; the program connects it to its message boxes.

#include "Comunes.h"
#include "IDuxelWS.h"
#include "Referencias_Liquidacion.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <atomic>
#include <memory>
#include <optional>

class TdmReferencias;

// A statement of the catalog. Qt's QIBASE driver runs a statement whose preparation failed as
// an empty one and reports success; this one remembers the failure, refuses to run and keeps
// the engine's text as its last error. A statement that writes makes the module forget the
// answers its read session kept (see CatalogReadSession).
class CatalogQuery : public QSqlQuery {
public:
    CatalogQuery() = default;
    explicit CatalogQuery(const QSqlDatabase& db, TdmReferencias* modulo = nullptr) : QSqlQuery(db), m_modulo(modulo) {}
    bool prepare(const QString& sql);
    bool exec();
    bool exec(const QString& sql);
    QSqlError lastError() const;

private:
    void trasEjecutar(bool ok);

    TdmReferencias* m_modulo = nullptr;
    bool m_preparada = false;
    QSqlError m_errorPreparacion;
};

class CatalogReadSession;

class IAjustesReferencias;
class QComboBox;
class QLabel;
class QThread;
class QWidget;
class TComboCodigos;

// An entry of a code list: the code (or, in a plain list, the whole text) and, in a list of
// codes with descriptions, the description it owns.
struct TEntradaLista {
    QString Texto;
    std::optional<QString> Descripcion;
};
using TListaCodigos = QList<TEntradaLista>;

// What the reference download tells its window while it stores rows.
class IProgresoReplica {
public:
    virtual ~IProgresoReplica() = default;
    // Row Actual (from 0) of Total is about to be stored.
    virtual void ActualizaProgreso(int Actual, int Total) = 0;
};

// Hands each report to the thread of AContexto (a window) and waits until it is taken, so that
// a download on a worker thread moves the window's bar row by row. Once AContexto is gone the
// reports are dropped.
class TProgresoEnHilo : public IProgresoReplica {
public:
    TProgresoEnHilo(QObject& AContexto, IProgresoReplica& ADestino);
    void ActualizaProgreso(int Actual, int Total) override;

private:
    QPointer<QObject> m_contexto;
    IProgresoReplica& m_destino;
};

class TdmReferencias : public QObject, public IFuenteLiquidacion {
    Q_OBJECT
    friend class CatalogQuery;
    friend class CatalogReadSession;

public:
    // Creates the module as the program does at start-up: opens the catalog (settling the
    // path and creating an empty catalog at the first start), upgrades it and loads the
    // list of full tariff positions. The settings must outlive the module.
    explicit TdmReferencias(IAjustesReferencias& ajustes, QObject* parent = nullptr);
    ~TdmReferencias() override;
    // The failure that stopped the creation, for the "ERROR" box the program shows once the
    // module exists (nobody can listen to MensajeError before); empty when it went well.
    QString ErrorCreacion() const { return m_errorCreacion; }
    // The module made again where it stands, as after its creation: every connection closed, every
    // cached list and kept answer dropped, the catalog opened again with its upgrade and the
    // tariff positions reloaded. Whoever holds the module keeps a valid reference throughout, so a
    // code download need not free it. A failure is reported as at the creation (ErrorCreacion,
    // MensajeError).
    void Recrea();

    // ---- database and transactions ----
    // Opens the file named by `RefDatabase`. Throws qbx::Error with the engine's text when it
    // cannot; the module then stays closed.
    void AbrirBaseDatos();
    void CerrarBaseDatos();
    // Whether the catalog is open; a closed module answers lookups with their "absent" value.
    bool Conectada() const;
    void ActualizaBaseDatos();
    bool ExistenDatos();

    bool BeginTransaction();
    // Commits the active transaction; false when the commit failed (the transaction is then
    // rolled back) and true otherwise, also when there was none.
    bool EndTransaction();
    void BackoutTransaction();
    bool ActiveTransaction();
    // A statement on the calling thread's connection, forward only, with ASQL prepared when
    // given; a statement that could not be prepared fails when it runs.
    CatalogQuery CreateQuery(const QString& ASQL = QString());
    // Closes the calling thread's connection; a worker calls it when its work ends.
    void CierraConexionHilo();

    // Creates an empty catalog file with every table and index. Throws qbx::Error.
    static void CreaCatalogoVacio(const QString& archivo, const QString& claveAdminDB);
    // QBXREF.DAT in the installation's data folder: where the first start puts the catalog.
    static QString ArchivoCatalogoPredeterminado();

    // ---- vehicles, ports and combo helpers ----
    void ActualizaMTT(const TItemMedioTransporte& AMedio);
    QString ObtienePaisPuerto(const QString& APuerto);
    static int ObtieneIndice(const TComboCodigos* ColumnComboBox, const QString& Texto, bool IgnoreEnabled);
    static int ObtieneIndice(const QComboBox* AComboBox, const QString& Texto);
    static QString ObtieneTexto(const TComboCodigos* ColumnComboBox, bool IgnoreEnabled);
    static QString ObtieneTexto2(const TComboCodigos* ColumnComboBox, bool IgnoreEnabled);

    // ---- code lookups ----
    QString BuscaDescPais(const QString& Value);
    QString BuscaDescAduana(const QString& Value);
    QString BuscaDescAduanaFrontera(const QString& Value);
    QString BuscaDescPuerto(const QString& Value);
    QString BuscaDescEmbalaje(const QString& Value);
    QString BuscaDescModoTransporte(const QString& Value);
    QString BuscaDescTipoManifiesto(const QString& Value);
    QString BuscaDescRegimenAduanero(const QString& Value);
    QString BuscaDescPosArancel(const QString& Value);
    QString BuscaDescDocumento(const QString& Value);
    QString BuscaDescCondEntrega(const QString& Value);
    QString BuscaDescBanco(const QString& Value);
    QString BuscaDescEstadoMercancia(const QString& Value);
    QString BuscaDescDimContenedor(const QString& Value);
    QString BuscaDescTipoCarga(const QString& Value);
    QString BuscaDescFormaPago(const QString& Value);
    QString BuscaDescMedioPago(const QString& Value);
    QString BuscaDescManEspecial(const QString& Value);
    QString BuscaDescCompaniaAerea(const QString& Value);
    QString BuscaDescDivisa(const QString& Value);
    QString BuscaDescMotivoSuspensiva(const QString& Value);
    QString BuscaDescRutaTransito(const QString& Value);
    QString BuscaDescVentaja(const QString& Value);
    QString BuscaDescConceptoTax(const QString& Value);
    QString BuscaDescDirExportador(const QString& Value);
    QString BuscaDescDeposito(const QString& AAduana, const QString& Value);
    QString BuscaDescDepositoTransito(const QString& AAduana, const QString& Value);
    QString BuscaDescUnidadPeso(const QString& Value, bool AAbreviado);
    QString BuscaDescDatoSup(const QString& Value, bool Man);
    QString BuscaDescExportador(const QString& Value, const QString& Tipo);
    QString BuscaDescCuotaArancelaria(const QString& Value);
    QString BuscaCodTransportista(const QString& NITTrans);
    QString BuscaDescPosArancel3(const QString& Value);
    QString BuscaCodxNombrePais(const QString& Value);
    QString BuscaCodxNombreUnidadPeso(const QString& Value);
    QString BuscaCodxNombreEstadoMercancia(const QString& Value);
    QString BuscaDescPosArancel2(const QString& Value);
    static QString BuscaDescDivisa2(const QString& Divisa);
    static QString BuscaDescCondComercial(const QString& Value);
    static QString BuscaDescFormaEnvio(const QString& Value);
    static QString BuscaDescTipoIntermed(const QString& Value);
    static QString ObtieneDescModalidadEspecial(const QString& AModalidad);
    static QString ObtieneTipoItem(const QString& ATipoItem);
    QString ObtieneImpExpManifiesto(const QString& CodManifiesto);
    QString ObtieneTipoManifiesto(const QString& CodManifiesto);
    QString ObtieneImpExpDeclaracion(const QString& CodManifiesto) override;
    QString EsRegimenZonaFranca(const QString& ACodDec);
    QString ObtieneUnidadEstadistica(const QString& Codigo);
    QString ObtieneTipoAduana(const QString& Aduana);
    QString ObtieneRutaTransito(const QString& AduanaInicio, const QString& AduanaFin);
    void BuscaDatosTransportista(const QString& CodTrans, QString& Nombre, QString& Direccion);
    void BuscaDatosMedioTransporte(const QString& Matricula, QString& Motor, QString& Chasis, QString& Marca,
                                   QString& Pais, int& NroEjes);
    static int BuscaLenDatoSup(const QString& Value);
    bool HayTratadosenDec(const TDatDec& DatDec);

    static QString ObtieneCodigoStr(const QString& Valor);
    static void GetCodigoDescripcion(QString& Codigo, QString& Descripcion, const QString& Texto);
    static bool ParamExists(const QSqlQuery& Tabla, const QString& Campo);

    // ---- cached code lists (read on first use; owned by the module) ----
    const TListaCodigos& ListaPaises();
    const TListaCodigos& ListaAduanas();
    const TListaCodigos& ListaPuertos();
    const TListaCodigos& ListaModosTransporte();
    const TListaCodigos& ListaTiposManifiesto();
    const TListaCodigos& ListaEmbalajes();
    const TListaCodigos& ListaEstadosMercancia();
    const TListaCodigos& ListaManEspeciales();
    const TListaCodigos& ListaUnidadesPeso();
    const TListaCodigos& ListaDimContenedor();
    const TListaCodigos& ListaTiposCarga();
    const TListaCodigos& ListaDatosSupDec();
    const TListaCodigos& ListaDatosSupMan();
    const TListaCodigos& ListaExportadores() const { return m_listaExportadores; }
    void SetListaExportadores(const TListaCodigos& lista) { m_listaExportadores = lista; }
    const TListaCodigos& ListaCompaniasAereas();
    const TListaCodigos& ListaDivisas();
    const TListaCodigos& ListaMotivosSuspensiva();
    const TListaCodigos& ListaFormasPago();
    const TListaCodigos& ListaPosArancel();
    const TListaCodigos& ListaDocumentos();
    const TListaCodigos& ListaCondEntrega();
    const TListaCodigos& ListaBancos();
    const TListaCodigos& ListaMedioPago();
    const TListaCodigos& ListaVentajas();
    const TListaCodigos& ListaRutasTransito();
    const TListaCodigos& ListaCuotasArancel();
    const TListaCodigos& ListaDepositos();
    const TListaCodigos& ListaDepositosTransitos();
    const TListaCodigos& LUPartidas() const { return m_luPartidas; }

    // ---- list fillers ----
    static void LlenaColumnCombo(const TListaCodigos& Lista, TComboCodigos* ColumnComboBox, bool AddTodos);
    static void LlenaListaDivisas2(TComboCodigos* ColumnComboBox, bool AAddUsD);
    static void LimpiaObjetosLista(TListaCodigos& Lista);
    void LimpiaListasReferenciaMan();
    void LimpiaListasReferenciaDec();
    void LlenaListaDepositos(const QString& AAduana, TComboCodigos* ColumnComboBox);
    void LlenaListaDepositos(TListaCodigos& Temp);
    void LlenaListaDepositosTransitos(const QString& AAduana, TComboCodigos* ColumnComboBox);
    void LlenaListaDepositosTransitos(TListaCodigos& Temp);
    void LlenaListaAduanasFrontera(const QString& AAduana, TComboCodigos* ColumnComboBox);
    void LlenaListaMediosTransportista(const QString& ACodTransportista, TComboCodigos* ColumnComboBox);
    void LlenaListaMediosTransportista(const QString& ACodTransportista, QComboBox* ComboBox);
    void LlenaListaPuertosxPais(const QString& ACodPais, TComboCodigos* ColumnComboBox);
    void LlenaListaPuertosxPais(const QString& ACodPais, QComboBox* AComboBox, bool ASinObj, bool AReverse);
    void LlenaListaCuotasArancel(const QString& Tipo, TComboCodigos* ColumnComboBox);
    void LlenaListaTiposManifiesto(const QString& Tipo, QStringList& Lista);
    void LlenaListaDescTiposManifiesto(const QString& ATipo, QStringList& Lista);
    void LlenaListaTiposDeclaracion(const QString& Tipo, QStringList& Lista);
    void LlenaListaDescTiposDeclaracion(const QString& ATipo, QStringList& Lista);
    void LlenaListaRutasTransitos(const QString& AAduanaSalida, const QString& AAduanaTransDestino,
                                  const QString& AduanaRegistro, TComboCodigos* ColumnComboBox);
    void LlenaListaRutasTransitos2(const QString& AAduanaSalida, const QString& AAduanaTransDestino,
                                   const QString& AduanaRegistro, QComboBox* AComboBox);
    void LlenaListaExportadores();

    // ---- field-presence rules ----
    TDefDatDec GetDefDatDec(const QString& Regimen, const QString& ATipo);
    TDefDatMan GetDefDatMan(const QString& TipoMan);
    static void VerificaControl(QWidget* Control, QLabel* ALabel2, const QString& Tipo, int TipoForma, QWidget* AEdit,
                                QLabel* ALabel, bool AClearValue);

    // ---- search words ----
    static QStringList GeneraPalabras(const QString& Texto, bool Full, bool ALimpiaTexto);
    static QString LimpiaPalabra(const QString& Palabra);
    static qint32 ObtieneHash(const QString& Texto);
    void GeneraReferenciasTextuales(const QString& Tabla, const QString& Texto, int NroId);
    // Throws qbx::Error when the companies cannot be read.
    void GeneraIndicesBusqueda();

    // ---- local liquidation ----
    QList<TItemTribDec> ObtieneTributosArancel(const QString& posArancelaria) override;
    // The advantage codes of the trade agreements of a position for an origin; empty for none.
    QStringList LlenaTratadosArancel(const QString& posArancelaria, const QString& paisOrigen);
    static bool EsRegimenExonerado(const QString& ARegimen);
    // Throws qbx::Error when the catalog cannot be read; `hoy` dates the road charge.
    TRespuestaDec LiquidaDeclaracion(const TDatDec& DatDec, const QDate& hoy = QDate::currentDate());
    QString BuscaCasillaConceptoTax(const QString& Value, const QString& CodArancel, int tazaImpuesto,
                                    const QString& medioTransporte);
    double ObtieneTasaTratado(const QString& posArancelaria, const QString& tratado) override;
    bool EsVentajaValida(const QString& regimen, const QString& codVentaja) override;

    // ---- reference-table replication ----
    // AProgreso: the download window's progress, or none; told of each row on the calling thread
    // (a window on another thread hands it over with TProgresoEnHilo).
    QString ProcesaXMLTablaRef(const QString& ATabla, const QString& AXML, IProgresoReplica* AProgreso,
                               const QString& AFiltro, int& ANumRegistros);
    int ActualizaArancel(const TRetNomencResp& ARetNomencResp);
    static QString ObtieneNombreListadodeTabla(const QString& ATabla);
    bool LimpiaTabla(const QString& Query);
    QByteArray Descomprime(const QByteArray& ZipData);

signals:
    // A failure the system shows in a message box titled "ERROR".
    void MensajeError(const QString& Texto);

private:
    // What the read sessions of a thread keep while its transaction lasts: the statements,
    // prepared once (the driver ties a prepared statement to the transaction it was prepared
    // in), and the answers already read. Used only by that thread.
    struct LecturaCatalogo {
        struct Sentencia {
            CatalogQuery consulta;
            int columnas = -1;
            // By the bound values; none when there was no row or the statement failed.
            QHash<QString, std::optional<QString>> respuestas;
        };
        int sesiones = 0;
        QHash<QString, std::shared_ptr<Sentencia>> sentencias;
        QHash<QString, QList<TItemTribDec>> tributos;
        // The rate rows (code, rate) of the positions read ahead, in code order.
        QHash<QString, QList<QPair<QString, double>>> tasasArancel;
        QHash<QString, double> tasasTratado;
        QHash<QString, bool> ventajas;

        void olvidaRespuestas();
    };

    struct Conexion {
        QString nombre;
        QSqlDatabase db;
        bool transaccion = false;
        // Counts the transactions begun, so that a session knows whether its own still runs.
        quint64 numeroTransaccion = 0;
        std::shared_ptr<LecturaCatalogo> lectura;
        // The transaction is the one kept for lookups made outside any session (see
        // lecturaGuardada): no caller owns it, and it is not the calling thread's transaction.
        bool guardada = false;
        // The catalog's write count when the kept transaction began.
        quint64 escriturasGuardada = 0;
        // Whether the caller's transaction wrote, so that its end is counted as a write.
        bool escribio = false;
    };

    void DataModuleCreate();
    void DataModuleDestroy();
    void PreparaArchivoInicial();
    QSqlDatabase conexionActual();
    void cierraConexion(QThread* hilo);
    void cierraTodas();
    void reportaError(const QString& texto);

    bool ActualizaTablasImpuestos();
    bool ActualizaIndiceSociedades();
    void ReconstruyeNtaxval();
    void VerificaTabla(const QString& tabla, const QString& columna);
    void CargaLUPartidas();

    // The read state of the calling thread's transaction. When no session is held, `propia`
    // opens one for this call; when no transaction can start either (a closed catalog),
    // `suelta` serves the call alone and its statements fail as the catalog does.
    LecturaCatalogo& lecturaDeLlamada(std::optional<CatalogReadSession>& propia, LecturaCatalogo& suelta);
    LecturaCatalogo* lecturaActiva();
    // The read state of the transaction kept between lookups made outside any session on the
    // module's own thread: begun by the first such lookup, and ended at the next turn of the
    // thread's event loop, before any transaction or statement of a caller on that thread, and
    // as soon as anything written to the catalog through the module has been committed (on any
    // connection). Null when a caller's transaction is active or none can begin.
    LecturaCatalogo* lecturaGuardada();
    void terminaGuardada();
    // Counts a write to the catalog: the kept transactions begun before it are ended.
    void cuentaEscritura();
    // The statement of the calling thread's connection, without ending the kept transaction.
    CatalogQuery creaConsulta(const QString& sql);
    quint64 abreLectura();
    void cierraLectura(quint64 numeroTransaccion);
    std::shared_ptr<LecturaCatalogo> quitaLectura(QThread* hilo);
    void olvidaRespuestas();
    // The statement of `sql` in the read state, prepared on first use.
    LecturaCatalogo::Sentencia& sentencia(LecturaCatalogo& lectura, const QString& sql);
    // The first row of a one-row lookup, its columns joined as text; none when there is no
    // row or the statement fails. Kept in the read state by the bound values.
    std::optional<QString> primeraFila(const QString& sql, const QVariantList& valores);

    // Reads ahead the rate rows of the items' positions into the read state, many positions
    // per statement, so that their tax lines and treaty rates need no statement of their own.
    // A failure is left to the reading of each position, which reports it.
    void leeArancelDeItems(LecturaCatalogo& lectura, const QList<TItemDec>& items);

    QString ObtieneValorConsulta(const QString& sql, const QVariantList& valores);
    QString BuscaEnTabla(const QString& sql, const QVariantList& valores);
    QString BuscaEnPTR(const QString& lista, const QString& codigo);
    QString ConsultaCampos(const QString& sql, const QVariantList& valores, const QString& inicial = QString());
    bool enTransaccion();
    bool transaccionEscribio();
    void marcaTransaccion(bool activa);
    bool abreConexion(Conexion& c, QString& error);

    const TListaCodigos& ListaCacheada(TListaCodigos& lista, const char* sql, bool conDescripcion);
    void LlenaListaTexto(const QString& sql, const QVariantList& valores, QStringList& Lista);
    void LlenaListaCodigos(const QString& sql, const QVariantList& valores, TListaCodigos& Lista, bool AConcat);
    void LlenaComboTemporal(const QString& sql, const QVariantList& valores, TComboCodigos* ColumnComboBox);

    IAjustesReferencias& m_ajustes;
    const int m_id;
    std::atomic<bool> m_abierta = false;
    std::atomic<quint64> m_escrituras = 0;
    QString m_archivo;
    QString m_errorCreacion;
    QMutex m_mutex;
    QHash<QThread*, Conexion> m_conexiones;

    TListaCodigos m_listaPaises, m_listaAduanas, m_listaPuertos, m_listaModosTransporte, m_listaTiposManifiesto,
        m_listaEmbalajes, m_listaEstadosMercancia, m_listaManEspeciales, m_listaUnidadesPeso, m_listaDimContenedor,
        m_listaTiposCarga, m_listaDatosSupDec, m_listaDatosSupMan, m_listaExportadores, m_listaCompaniasAereas,
        m_listaDivisas, m_listaMotivosSuspensiva, m_listaFormasPago, m_listaPosArancel, m_listaDocumentos,
        m_listaCondEntrega, m_listaBancos, m_listaMedioPago, m_listaVentajas, m_listaRutasTransito,
        m_listaCuotasArancel, m_listaDepositos, m_listaDepositosTransitos, m_luPartidas;
};

// A run of catalog reads in one transaction of the calling thread's connection. While a
// session lives, the lookups and the liquidation on that thread prepare each statement once
// and answer a code they already read in the run from memory. Within one transaction the
// catalog reads as a fixed snapshot, so these are the answers the catalog gives; a write made
// through the module inside the run drops the kept answers, and a table download committed
// meanwhile by another connection is seen by the next session. The session begins the
// transaction when none is active and then commits it when it ends (also when left by an
// exception: nothing is written); inside a caller's transaction it joins and leaves the commit
// to the owner. Sessions nest. With the catalog closed a session holds nothing and every read
// answers as it would without one.
class CatalogReadSession {
public:
    explicit CatalogReadSession(TdmReferencias& ref);
    ~CatalogReadSession();
    CatalogReadSession(const CatalogReadSession&) = delete;
    CatalogReadSession& operator=(const CatalogReadSession&) = delete;

private:
    TdmReferencias& m_ref;
    bool m_propia = false;
    quint64 m_transaccion = 0;
};
