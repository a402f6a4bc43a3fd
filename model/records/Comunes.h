#pragma once

// Small classes that several modules share besides the customs records: the printable
// form of a declaration, printer profiles, clients, field-presence rules, the payloads of
// the main lists and the quick view, the stored transit and the save selectors.

#include "qbx_rec_transito.h"

#include <any>
#include <functional>
#include <initializer_list>
#include <optional>

// Field lists keep one field per line and a record's lines apart: the formatter would
// fold them into the statement before.
// clang-format off

// ---- printable form of a declaration ----

#define QBX_FIELDS_TItemPoliza(X)                                                                                      \
    X(I, AnioId, PUBL) X(I, NroId, PUBL) X(I, NroLinea, PUBL) X(I, NroLinea2, PUBL) X(I, Pda, PUBL)                    \
    X(I, NroPagina, PUBL) X(S, Descripcion, PUBL) X(S, Grav, PUBL) X(D, ValorFob, PUBL) X(D, ValorCif, PUBL)          \
    X(D, Flete, PUBL) X(D, Seguro, PUBL) X(D, OGastos, PUBL) X(S, PosArancel, PUBL) X(S, CodUnidad, PUBL)             \
    X(D, Cantidad, PUBL) X(D, CantCom, PUBL) X(D, Kilos, PUBL) X(D, TotalDerechos, PUBL) X(S, Marca, PUBL)            \
    X(S, Modelo, PUBL) X(S, Tipo, PUBL) X(S, Anio, PUBL) X(S, Color, PUBL) X(S, Cilindraje, PUBL)                     \
    X(S, Combustible, PUBL) X(S, Motor, PUBL) X(S, Vin, PUBL) X(S, Chasis, PUBL) X(S, Hp, PUBL)
struct TItemPoliza {
    QBX_FIELDS_TItemPoliza(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemPoliza)
};

#define QBX_FIELDS_TPoliza(X)                                                                                          \
    X(I, AnioId, PUBL) X(I, NroId, PUBL) X(S, TipoImpExp, PUBL) X(S, CodRegimen, PUBL) X(S, NomRegimen, PUBL)          \
    X(S, CodAduana, PUBL) X(S, NomAduana, PUBL) X(S, CodAduanaEntrada, PUBL) X(S, NomAduanaEntrada, PUBL)             \
    X(S, CodAduanaSalida, PUBL) X(S, NomAduanaSalida, PUBL) X(S, PaisProcedencia, PUBL) X(S, PaisOrigen, PUBL)        \
    X(S, PaisDestino, PUBL) X(S, NroPreImpreso, PUBL) X(T, FechaAceptacion, PUBL) X(I, CodAgente, PUBL)               \
    X(S, NomAgente, PUBL) X(S, RTNAgente, PUBL) X(S, CodImportador, PUBL) X(S, CodProveedor, PUBL)                    \
    X(S, RtnImportador, PUBL) X(S, NomImportador, PUBL) X(S, DirImportador, PUBL) X(S, NomProveedor, PUBL)            \
    X(S, DirProveedor, PUBL) X(T, FechaEmbarque, PUBL) X(S, ConEmbarque, PUBL) X(S, Facturas, PUBL)                   \
    X(I, CantFacturas, PUBL) X(S, NroManifiesto, PUBL) X(S, DecExportacion, PUBL) X(T, Cancelacion, PUBL)             \
    X(S, Ubicacion, PUBL) X(S, Marcas, PUBL) X(S, MedioTrans, PUBL) X(S, PaisMedioTrans, PUBL)                        \
    X(S, NomTransportista, PUBL) X(S, PlacaTrans, PUBL) X(S, PaisTrans, PUBL) X(S, NroFurgon, PUBL)                   \
    X(S, PaisFurgon, PUBL) X(S, MarchamoOrigen, PUBL) X(S, MarchamoAduana, PUBL) X(S, TipoGarantia, PUBL)             \
    X(S, NroGarantia, PUBL) X(T, FechaGarantia, PUBL) X(D, ValorGarantia, PUBL) X(S, Observaciones, PUBL)             \
    X(D, CotDivisa, PUBL) X(D, TotFob, PUBL) X(D, TotFlete, PUBL) X(D, TotSeguro, PUBL) X(D, TotOGastos, PUBL)        \
    X(D, TotCif, PUBL) X(A, Items, PUBL, TItemPoliza)
struct TPoliza {
    QBX_FIELDS_TPoliza(QBX_DECLARE_FIELD)
    // Liquidation table: row 0 exempt, row 1 payable amounts; 13 tax-group columns.
    // Callers pass X in 0..1 and Y in 0..12.
    double ArrayLiquidacion[2][13] = {};
    double GetItemLiquidacion(int X, int Y) const { return ArrayLiquidacion[X][Y]; }
    void SetItemLiquidacion(int X, int Y, double value) { ArrayLiquidacion[X][Y] = value; }

    static const qbx::RecordInfo& RecordInfo();
    bool operator==(const TPoliza& other) const;
};

// ---- printer profiles and clients ----

#define QBX_FIELDS_TCampoImpresora(X) X(S, Nombre, PUB) X(I, Top, PUB) X(I, Left, PUB) X(I, Height, PUB)
struct TCampoImpresora {
    QBX_FIELDS_TCampoImpresora(QBX_DECLARE_FIELD)
    QBX_RECORD(TCampoImpresora)
};

#define QBX_FIELDS_TImpresora(X)                                                                                       \
    X(I, PrinterId, PUB) X(S, Nombre, PUB) X(I, Tipo, PUB) X(I, TipoPrinter, PUB) X(S, FontName, PUB)                 \
    X(I, FontSize, PUB) X(A, Campos, PUB, TCampoImpresora)
struct TImpresora {
    QBX_FIELDS_TImpresora(QBX_DECLARE_FIELD)
    // The field of that exact name; the last one wins when two share it.
    const TCampoImpresora* BuscaCampo(const QString& ANombre) const;
    TCampoImpresora* BuscaCampo(const QString& ANombre);
    QBX_RECORD(TImpresora)
};

#define QBX_FIELDS_TDatosCliente(X)                                                                                    \
    X(S, RTN, PUB) X(S, Nombre, PUB) X(S, Direccion, PUB) X(S, Ciudad, PUB) X(S, Pais, PUB) X(S, Telefono, PUB)       \
    X(S, Fax, PUB) X(S, Email, PUB) X(S, NivelCom, PUB) X(S, ONivel, PUB) X(S, numRegImportador, PUB) X(S, Clave, PUB)
struct TDatosCliente {
    QBX_FIELDS_TDatosCliente(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatosCliente)
};

// ---- field-presence rules: each text holds "O" mandatory, "F" optional or "P" not allowed ----

#define QBX_FIELDS_TCaratulaDecDef(X)                                                                                  \
    X(S, regimen, PUB) X(S, aduana, PUB) X(S, modalidad, PUB) X(S, rucImpoExpo, PUB) X(S, rucEmpresa, PUB)            \
    X(S, manifiestoCourrier, PUB) X(S, docDestProv, PUB) X(S, nomDestProv, PUB) X(S, domDestProv, PUB)                \
    X(S, nroPreimpreso, PUB) X(S, aduanaIngSal, PUB) X(S, paisOrigen, PUB) X(S, paisProcDestino, PUB)                 \
    X(S, pesoBruto, PUB) X(S, cantidadBultos, PUB) X(S, claseBultos, PUB) X(S, canItems, PUB) X(S, comentario, PUB)   \
    X(S, entFinancieraMed, PUB) X(S, condicionEntrega, PUB) X(S, divisaFactura, PUB) X(S, totalFactura, PUB)          \
    X(S, cotDivFactura, PUB) X(S, divisaFlete, PUB) X(S, totalFlete, PUB) X(S, divisaSeguro, PUB)                     \
    X(S, totalSeguro, PUB) X(S, totalOGastos, PUB) X(S, totalAlmacenaje, PUB) X(S, formaPagoFac, PUB)                 \
    X(S, porcInteresFac, PUB) X(S, motivoSusp, PUB) X(S, plazo, PUB) X(S, depAlmacenamiento, PUB)                     \
    X(S, aduanaTransitoDest, PUB) X(S, depositoTransitoDest, PUB) X(S, rutaTransito, PUB)
struct TCaratulaDecDef {
    QBX_FIELDS_TCaratulaDecDef(QBX_DECLARE_FIELD)
    QBX_RECORD(TCaratulaDecDef)
};

#define QBX_FIELDS_TDefItemDec(X)                                                                                      \
    X(S, nroItem, PUB) X(S, tipoItem, PUB) X(S, posArancelaria, PUB) X(S, tituloCourrier, PUB)                        \
    X(S, idMatrizInsumos, PUB) X(S, nroItemAsoc, PUB) X(S, decACancelar, PUB) X(S, nroItemACancelar, PUB)             \
    X(S, pesoNeto, PUB) X(S, pesoBruto, PUB) X(S, cantBultos, PUB) X(S, paisOrigen, PUB) X(S, paisProcDestino, PUB)   \
    X(S, paisAdquisicion, PUB) X(S, estadoMercancia, PUB) X(S, uniComercial, PUB) X(S, cantComercial, PUB)            \
    X(S, uniEstadistica, PUB) X(S, cantEstadistica, PUB) X(S, importeFOB, PUB) X(S, importeFlete, PUB)                \
    X(S, importeSeguro, PUB) X(S, importeOGastos, PUB) X(S, importeAlmacenaje, PUB) X(S, ajusteAIncluir, PUB)         \
    X(S, ajusteADeducir, PUB) X(S, descripcion, PUB) X(S, comentario, PUB) X(S, cuotaArancelaria, PUB)                \
    X(S, convenioPerfActivo, PUB) X(S, nroExoneracionAdu, PUB) X(S, nroResolucion, PUB) X(S, preciounitario, PUB)
struct TDefItemDec {
    QBX_FIELDS_TDefItemDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TDefItemDec)
};

#define QBX_FIELDS_TDefItemMedioTransporte(X)                                                                          \
    X(S, matriculaTransporte, PUB) X(S, transportista, PUB) X(S, nroContenedor, PUB) X(S, matriculaRemolque, PUB)     \
    X(S, nroEjesTransporte, PUB) X(S, nroPrecinto, PUB) X(S, pesoTransporteKg, PUB) X(S, marcaTransporte, PUB)        \
    X(S, motorTransporte, PUB) X(S, chasisTransporte, PUB) X(S, nroEjesRemolque, PUB) X(S, pesoRemolqueKg, PUB)       \
    X(S, nombreConductor, PUB) X(S, docConductor, PUB) X(S, paisConductor, PUB) X(S, licenciaConductor, PUB)          \
    X(S, cantidadBultos, PUB) X(S, pesoBultos, PUB)
struct TDefItemMedioTransporte {
    QBX_FIELDS_TDefItemMedioTransporte(QBX_DECLARE_FIELD)
    QBX_RECORD(TDefItemMedioTransporte)
};

#define QBX_FIELDS_TDefDatDec(X)                                                                                       \
    X(S, Regimen, PUB) X(R, Caratula, PUB, TCaratulaDecDef) X(R, Item, PUB, TDefItemDec)                              \
    X(R, MediosTransporte, PUB, TDefItemMedioTransporte)
struct TDefDatDec {
    QBX_FIELDS_TDefDatDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TDefDatDec)
};

#define QBX_FIELDS_TDefDatManC(X)                                                                                      \
    X(S, nroContenedor, PUB) X(S, indicadorVacio, PUB) X(S, dimensiones, PUB) X(S, tipoCarga, PUB) X(S, nroPrecinto, PUB)
struct TDefDatManC {
    QBX_FIELDS_TDefDatManC(QBX_DECLARE_FIELD)
    QBX_RECORD(TDefDatManC)
};

#define QBX_FIELDS_TDefDatManL(X)                                                                                      \
    X(S, nroLinea, PUB) X(S, marcas, PUB) X(S, claseBulto, PUB) X(S, cantidad, PUB) X(S, cantidadParcial, PUB)        \
    X(S, descripcion, PUB) X(S, estadoMercancia, PUB) X(S, manipuleoEsp, PUB) X(S, pesoBruto, PUB)                    \
    X(S, unidadPeso, PUB) X(S, volumen, PUB) X(S, comentario, PUB) X(I, marcasminlen, PUB)                            \
    X(I, claseBultominlen, PUB) X(I, cantidadminlen, PUB) X(I, cantidadParcialminlen, PUB)                            \
    X(I, descripcionminlen, PUB) X(I, estadoMercanciaminlen, PUB) X(I, manipuleoEspminlen, PUB)                       \
    X(I, pesoBrutominlen, PUB) X(I, unidadPesominlen, PUB) X(I, volumenminlen, PUB) X(I, comentariominlen, PUB)
struct TDefDatManL {
    QBX_FIELDS_TDefDatManL(QBX_DECLARE_FIELD)
    QBX_RECORD(TDefDatManL)
};

#define QBX_FIELDS_TDefDatManT(X)                                                                                      \
    X(S, prefijo, PUB) X(S, nroTitulo, PUB) X(S, fechaEmbarque, PUB) X(S, indTrasbordo, PUB)                          \
    X(S, indConsolidado, PUB) X(S, nomExpedidor, PUB) X(S, nomConsignatario, PUB) X(S, aNotificar, PUB)               \
    X(S, importeFlete, PUB) X(S, valorFOB, PUB) X(S, importeOGastos, PUB) X(S, indFraccionado, PUB)                   \
    X(S, manFracionado, PUB) X(S, rucExportador, PUB) X(S, indTitMasterCou, PUB) X(S, CategoriaEnvioCou, PUB)         \
    X(S, MontoSeguroCou, PUB) X(S, comentario, PUB) X(S, declaracionExpo, PUB) X(R, Linea, PUB, TDefDatManL)          \
    X(R, Contenedor, PUB, TDefDatManC)
struct TDefDatManT {
    QBX_FIELDS_TDefDatManT(QBX_DECLARE_FIELD)
    QBX_RECORD(TDefDatManT)
};

#define QBX_FIELDS_TDefDatMan(X)                                                                                       \
    X(S, identificador, PUB) X(S, tipoManifiesto, PUB) X(S, idDeclarante, PUB) X(S, aduana, PUB)                      \
    X(S, refExterna, PUB) X(S, transportista, PUB) X(S, fechaArvSalTrn, PUB) X(S, paisTrn, PUB)                       \
    X(S, matriculaTrn, PUB) X(S, nroVueloTrn, PUB) X(S, nomMedioTrn, PUB) X(S, paisPartidaTrn, PUB)                   \
    X(S, paisProcedenciaTrn, PUB) X(S, paisDestinoTrn, PUB) X(S, agenteNavegacion, PUB) X(S, lugarExpedicion, PUB)    \
    X(S, fechaExpedicion, PUB) X(S, indDesconsolidacion, PUB) X(S, manConsolidado, PUB)                               \
    X(S, tituloConsolidado, PUB) X(S, fechaDesconsolidacion, PUB) X(S, tipoUnidadTrn, PUB) X(S, modeloTrn, PUB)       \
    X(S, marcaTrn, PUB) X(S, matriculaRem, PUB) X(S, comentario, PUB) X(R, Titulo, PUB, TDefDatManT)
struct TDefDatMan {
    QBX_FIELDS_TDefDatMan(QBX_DECLARE_FIELD)
    QBX_RECORD(TDefDatMan)
};

// ---- payloads of the main lists' rows ----

struct TItemListaBase {
    qint32 Color = 0; // the row colour, a Windows colour value (blue-green-red)
};

struct TItemListaDec : TItemListaBase {
    qint32 AnioId = 0, NroId = 0, Estatus = 0, NroTitulos = 0, IdDeclarante = 0;
    TDateTime FechaAlta = 0;
    QString Aduana, Regimen, Observaciones, NomUsuario, nroPreimpreso, rucImpoExpo;
    qint32 CantItem = 0;
    double ValorTotal = 0;
};

struct TItemListaDecVal : TItemListaBase {
    qint32 AnioId = 0, NroId = 0, Estatus = 0;
    TDateTime FechaAlta = 0;
    QString Observaciones, NomUsuario, IdDva, rtnImportador;
};

struct TItemListaMan : TItemListaBase {
    qint32 AnioId = 0, NroId = 0, Estatus = 0, NroTitulos = 0, IdDeclarante = 0;
    TDateTime FechaAlta = 0, FechaSalida = 0;
    QString Aduana, Tipo, OrigenDest, refExterna, Observaciones, NomUsuario, IdRegistro;
};

struct TItemListaDti : TItemListaBase {
    qint32 AnioId = 0, NroId = 0, Estatus = 0, NroItems = 0;
    double TotBultos = 0, TotPeso = 0, TotValor = 0;
    TDateTime FechaAlta = 0;
    QString Observaciones, NomUsuario;
};

// Names one field of a record apart from any one record. Applied to a record of the type it was
// made for, it gives that record's field; applied to a record of another type, or to an amount the
// record does not hold, nothing. Whoever keeps rows that outlive a list's records keeps this
// instead of a pointer, and applies it to the record found again when the field is to change.
class TAccesoCampo {
public:
    TAccesoCampo() = default;

    template <class R> static TAccesoCampo Miembro(QString R::*m) {
        return De<R, QString>([m](R& r) { return &(r.*m); });
    }
    template <class R> static TAccesoCampo Miembro(qint32 R::*m) {
        return De<R, qint32>([m](R& r) { return &(r.*m); });
    }
    // A plain double, a date among them (TDateTime is a double).
    template <class R> static TAccesoCampo Miembro(double R::*m) {
        return De<R, double>([m](R& r) { return &(r.*m); });
    }
    // An optional amount: its value while the record holds one.
    template <class R> static TAccesoCampo Miembro(std::optional<TDouble> R::*m) {
        return De<R, double>([m](R& r) -> double* {
            std::optional<TDouble>& o = r.*m;
            return o ? &o->Valor : nullptr;
        });
    }

    // The field of that record, of type T; null as said above.
    template <class T, class R> T* En(R& Registro) const {
        const auto* f = std::any_cast<std::function<T*(R&)>>(&FAcceso);
        return f ? (*f)(Registro) : nullptr;
    }
    bool Vacio() const { return !FAcceso.has_value(); }

private:
    template <class R, class T, class F> static TAccesoCampo De(F f) {
        TAccesoCampo a;
        a.FAcceso = std::function<T*(R&)>(std::move(f));
        return a;
    }

    std::any FAcceso; // std::function<T*(R&)>
};

// A quick-view row that can be edited in place; the pointer of the row's type points
// at the value being edited. Campo names the same field apart from the record the row was
// loaded from (empty where a loader does not name it).
struct TlvVRapidaItem {
    QString Tipo, FieldName, Query, Format;
    qint32 MaxLength = 0;
    bool UpCase = false;
    QString* Valorstr = nullptr;
    qint32* Valorint = nullptr;
    double* Valordouble = nullptr;
    TDateTime* Valordate = nullptr;
    TAccesoCampo Campo;

    // A copy whose pointer of the row's type points at the same field of Registro; none when Campo
    // does not reach a field of Registro (another kind of record, an amount it does not hold).
    template <class R> std::optional<TlvVRapidaItem> En(R& Registro) const {
        TlvVRapidaItem d = *this;
        d.Valorstr = nullptr;
        d.Valorint = nullptr;
        d.Valordouble = nullptr;
        d.Valordate = nullptr;
        bool hallado = false;
        if (Tipo == QLatin1String("S"))
            hallado = (d.Valorstr = Campo.En<QString>(Registro)) != nullptr;
        else if (Tipo == QLatin1String("I"))
            hallado = (d.Valorint = Campo.En<qint32>(Registro)) != nullptr;
        else if (Tipo == QLatin1String("D"))
            hallado = (d.Valordouble = Campo.En<double>(Registro)) != nullptr;
        else if (Tipo == QLatin1String("F"))
            hallado = (d.Valordate = Campo.En<double>(Registro)) != nullptr;
        if (!hallado)
            return std::nullopt;
        return d;
    }
};

// A boxed text, the owned object of string-list entries.
struct TString {
    QString Str;
    TString() = default;
    explicit TString(QString AStr) : Str(std::move(AStr)) {}
};

// ---- the transit as the store keeps it ----

#define QBX_FIELDS_TLineaBultoDtiDB(X) X(I, AnioId, PUB) X(I, NroId, PUB)
struct TLineaBultoDtiDB : TLineaBultoDti {
    QBX_FIELDS_TLineaBultoDtiDB(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaBultoDtiDB)
};

// Its Lineas take the place of the inherited lines, which stay empty.
#define QBX_FIELDS_TBultoDtiDB(X) X(A, Lineas, PUB, TLineaBultoDtiDB)
struct TBultoDtiDB : TBultoDti {
    QBX_FIELDS_TBultoDtiDB(QBX_DECLARE_FIELD)
    QBX_RECORD(TBultoDtiDB)
};

#define QBX_FIELDS_TItemDtiDB(X)                                                                                       \
    X(I, AnioId, PUB) X(I, NroId, PUB) X(S, Comentario, PUB) X(S, Marcas, PUB) X(B, Selected, PUB)
struct TItemDtiDB : TItemDti {
    QBX_FIELDS_TItemDtiDB(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemDtiDB)
};

// Its Items and Bultos take the place of the inherited ones, which stay empty.
#define QBX_FIELDS_TDatDtiDB(X)                                                                                        \
    X(I, AnioId, PUB) X(I, NroId, PUB) X(I, Estatus, PUB) X(I, TaraTrans, PUB) X(I, TaraRem, PUB)                     \
    X(A, Items, PUB, TItemDtiDB) X(R, Bultos, PUB, TBultoDtiDB)
struct TDatDtiDB : TDatDti {
    QBX_FIELDS_TDatDtiDB(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatDtiDB)
};

// ---- save selectors ----

// Which tables of a document a selective save rewrites.
enum class TSaveOptions : int {
    COMPLETE, ALL, DATDECH, DATDEC, DATDECB, DATDECI, DATDECL, DATDECP, DATDECD, DATDECV, DATDECMT, DATDECM,
    DATDECT, DATDECLIQ, DATDECLIQMSJS, DATMAN, DATMANH, DATMANT, DATMANL, DATMANI
};

// A set of TSaveOptions, passed as an integer whose bit n stands for value n.
class TSaveOptionsSet {
public:
    TSaveOptionsSet() = default;
    TSaveOptionsSet(std::initializer_list<TSaveOptions> options) {
        for (TSaveOptions o : options)
            insert(o);
    }
    static TSaveOptionsSet fromInt(quint32 bits) {
        TSaveOptionsSet s;
        s.m_bits = bits;
        return s;
    }
    quint32 toInt() const { return m_bits; }
    bool contains(TSaveOptions o) const { return m_bits & bit(o); }
    void insert(TSaveOptions o) { m_bits |= bit(o); }
    void remove(TSaveOptions o) { m_bits &= ~bit(o); }
    bool isEmpty() const { return m_bits == 0; }
    bool operator==(const TSaveOptionsSet&) const = default;

private:
    static quint32 bit(TSaveOptions o) { return quint32(1) << int(o); }
    quint32 m_bits = 0;
};

// The code of the running Windows version; 0 on every other platform.
int ObtieneVersionWindows();

// clang-format on
