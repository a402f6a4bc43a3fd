// The field loaders of a goods declaration's parts. Each loader is a table of rows; one walk turns a
// table into rows of the field list for one record, under the regime's field rules, with the
// record's own key in every store target.

#include "dm_Globales_CargaCampos.h"

#include "IDuxelWS.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexDec_Columnas.h"
#include "dm_Referencias.h"
#include "qbx_dates.h"
#include "qbx_error.h"
#include "qbx_numbers.h"

#include <variant>
#include <vector>

namespace qbx::vistarapida {

namespace {

// A header or an item of this regime gets a table of rows of its own. The code is compared as
// text, so it must match character for character.
const QString kRegimenFAUCA = QStringLiteral("1100");
const QString kNoPermitido = QStringLiteral("P"); // a field rule that leaves the field out
// When the look-up of the importer's name answers with this text, the name row is left out instead
// of showing it.
const QString kNoDefinido = QStringLiteral("NO DEFINIDO");
const QString kVersionActual = QStringLiteral("0"); // the request id of the version in force

// How a read-only value is written.
enum class Formato {
    Texto,  // as stored
    Numero, // plain decimal
    Entero, // grouped thousands
    Dec2,
    Dec4,
    Fecha,
};

// How a row is edited: not at all, or through the row kind of its value.
enum class Edicion { Ninguna, Texto, Entero, Importe };

// The catalog look-up of a "code - description" row.
using TDescripcion = QString (*)(TdmReferencias&, const QString&);

// One row of a loader: caption, the record's field (or a computed text), how it is shown, the field
// rule that can leave it out, how it is edited and which column of the loader's table
// takes the edit. R is the record the field belongs to, D its rule record, T what a computed row
// reads (the record itself, or the document that holds it).
template <class R, class D, class T = R> struct TFila {
    using TCampo = std::variant<std::monostate, QString R::*, qint32 R::*, double R::*, std::optional<TDouble> R::*>;
    // A computed row's text; none leaves the row out.
    using TCalculo = std::optional<QString> (*)(const T&, const TEntornoCampos&);

    // The defaults describe a row that is read-only, has no rule and no store column; each factory
    // below changes just what its kind of row needs.
    const char* Caption = nullptr; // UTF-8
    // Campo and Calculo are alternatives. A computed row leaves Campo at monostate, and
    // agregaFilas tests Calculo first, so a member set beside it would be ignored. A row with
    // neither adds nothing to the list.
    TCampo Campo;
    TCalculo Calculo = nullptr;
    Formato Forma = Formato::Texto;
    // Points to the member of the rule record that governs this row; null means that no rule can
    // leave the row out.
    QString D::*Regla = nullptr;
    Edicion Edita = Edicion::Ninguna;
    // Largo and Mayusculas are read for edited text rows and ignored for the other kinds.
    int Largo = 0;
    bool Mayusculas = false;
    const char* Columna = nullptr; // none: edited in memory only
    TDescripcion Descripcion = nullptr;

    // A read-only row.
    template <class M> static TFila Lee(const char* c, M R::*m, Formato f = Formato::Texto) {
        // The base of the member rows: the editing factories call it and then set Edita. The
        // member's type picks the alternative of TCampo, so a member that is not a QString,
        // qint32, double or optional amount does not compile.
        TFila r;
        r.Caption = c;
        r.Campo = m;
        r.Forma = f;
        return r;
    }
    // A "code - description" row.
    static TFila Codigo(const char* c, QString R::*m, TDescripcion d) {
        // The look-up runs at load time with the record's value, and the row shows both: the code,
        // " - ", and the description. It stays read-only.
        TFila r = Lee(c, m);
        r.Descripcion = d;
        return r;
    }
    // The calculation is a plain function pointer, so a lambda given here cannot capture anything;
    // what it needs has to come from the record or document and from the environment it receives.
    static TFila Calcula(const char* c, TCalculo calculo) {
        TFila r;
        r.Caption = c;
        r.Calculo = calculo;
        return r;
    }
    // A text row of at most largo characters.
    static TFila Texto(const char* c, QString R::*m, int largo, bool mayusculas = false,
                       const char* columna = nullptr) {
        // Without a column the row can still be edited, but its store target is empty and the
        // change stays in the record.
        TFila r = Lee(c, m);
        r.Edita = Edicion::Texto;
        r.Largo = largo;
        r.Mayusculas = mayusculas;
        r.Columna = columna;
        return r;
    }
    static TFila Entero(const char* c, qint32 R::*m, const char* columna = nullptr) {
        TFila r = Lee(c, m);
        r.Edita = Edicion::Entero;
        r.Columna = columna;
        return r;
    }
    // An amount row, of a plain double or of an optional amount.
    template <class M> static TFila Importe(const char* c, M R::*m, const char* columna = nullptr) {
        // M is a plain double or an optional amount. The difference shows in agregaFilas: a double
        // of 0 still has a row, while an optional without a value has none.
        TFila r = Lee(c, m);
        r.Edita = Edicion::Importe;
        r.Columna = columna;
        return r;
    }

    // Returns a changed copy, so it can be chained to a factory call inside a table:
    // FC::Texto(...).SalvoP(&P::aduana) gives a row that disappears when the rule record holds "P"
    // in aduana.
    TFila SalvoP(QString D::*regla) const {
        TFila r = *this;
        r.Regla = regla;
        return r;
    }
};

// A loader without field rules.
struct TSinReglas {};

// The rows, each edited one writing the column that holds its member in the store's table tabla.
template <class R, class D>
std::vector<TFila<R, D>> escribeEn(const qbx::localdb::mapa::Tabla<R>& tabla, std::vector<TFila<R, D>> filas) {
    // The vector came in by value, so the caller's rows are untouched. Just the edited rows are
    // looked up, and a column they already name is replaced; read-only rows keep a null column and
    // therefore an empty store target.
    for (TFila<R, D>& f : filas)
        if (f.Edita != Edicion::Ninguna)
            f.Columna = qbx::localdb::mapa::columnaDe(tabla, f.Campo);
    return filas;
}

QString deUtf8(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Numbers of both kinds arrive as double. A qint32 fits a double exactly, so casting it back for
// Numero or Entero loses nothing.
QString formatea(Formato f, double valor) {
    switch (f) {
    case Formato::Numero:
        // The cast drops decimals without rounding: 12.9 is written as 12.
        return QString::number(qint64(valor));
    case Formato::Entero:
        // The value must fit an int; decimals are cut off here as well.
        return qbx::FormateaInteger(int(valor));
    case Formato::Dec2:
        return qbx::FormateaDouble(2, 0, valor);
    case Formato::Dec4:
        return qbx::FormateaDouble4(valor);
    case Formato::Fecha:
        return qbx::FormateaFecha(false, valor);
    case Formato::Texto:
        break;
    }
    // Reached by a numeric row left at the default format. This conversion keeps six significant
    // digits, so 1234567 becomes "1.23457e+06"; give a numeric row that can grow that large one of
    // the other formats.
    return QString::number(valor);
}

// Where the edits of one record go: its table and its key values, in the table's key order. An
// empty table: the rows edit the record in memory only.
struct TDestinoRegistro {
    // The key is copied as text when the loader runs. If a key value of the record changes
    // afterwards, the rows still point at the old one until the record is loaded again.
    QString Tabla;
    QStringList Clave;

    QString Query(const char* columna) const {
        // Two cases give an empty target: a row without a column, and a loader that passed an
        // empty destination. With the table "DATDECP" and the column "IMPORTE" a target is built;
        // if either is missing, the edit is kept in memory.
        if (!columna || Tabla.isEmpty())
            return {};
        return Destino(Tabla, QString::fromLatin1(columna), Clave);
    }
};

// Adds the rows of a table for one record. The field rules are those of reglas (none: every row).
template <class R, class D, class T>
void agregaFilas(TListaCampos& lista, R& registro, const T& todo, const std::vector<TFila<R, D, T>>& filas,
                 const D* reglas, const TDestinoRegistro& destino, const TEntornoCampos& e) {
    // The order of the table is the order of the list. For each row the rule is checked first,
    // then a calculation, and then the type of the member decides how it is shown or edited.
    for (const TFila<R, D, T>& f : filas) {
        // Three things must hold to drop a row: it names a rule, the caller passed a rule record,
        // and that rule is exactly "P". Any other text in the rule, an empty one included, keeps
        // the row.
        if (f.Regla && reglas && reglas->*f.Regla == kNoPermitido)
            continue;
        const QString caption = deUtf8(f.Caption);
        const QString query = destino.Query(f.Columna);
        if (f.Calculo) {
            // No value and an empty text differ: nullopt leaves the row out, while an empty string
            // adds the caption with nothing beside it.
            if (const std::optional<QString> valor = f.Calculo(todo, e))
                AgregaCampo(lista, caption, *valor);
            continue;
        }
        if (auto texto = std::get_if<QString R::*>(&f.Campo)) {
            // get_if yields a pointer to the stored member pointer, so one star fetches the member
            // pointer and the other belongs to the .* operator that applies it. The result must be
            // a reference: a copy would leave the edited row tied to a local that dies with this
            // pass.
            QString& valor = registro.**texto;
            // Editing is tested before the description, so a row that had both would show the bare
            // value in its edit field, without the catalog text.
            if (f.Edita == Edicion::Texto)
                AgregaCampoStr(lista, caption, query, valor, f.Largo, f.Mayusculas, TAccesoCampo::Miembro(*texto));
            else if (f.Descripcion)
                AgregaCampo(lista, caption, valor + QStringLiteral(" - ") + f.Descripcion(e.Referencias, valor));
            else
                AgregaCampo(lista, caption, valor);
        } else if (auto entero = std::get_if<qint32 R::*>(&f.Campo)) {
            // A reference again, for the same reason as with the texts; the read-only branch
            // merely formats it.
            qint32& valor = registro.**entero;
            if (f.Edita == Edicion::Entero)
                AgregaCampoInt(lista, caption, query, valor, {}, TAccesoCampo::Miembro(*entero));
            else
                AgregaCampo(lista, caption, formatea(f.Forma, valor));
        } else if (auto doble = std::get_if<double R::*>(&f.Campo)) {
            // Plain amounts have no "not given" state, so their rows appear for 0 too.
            double& valor = registro.**doble;
            if (f.Edita == Edicion::Importe)
                AgregaCampoDouble(lista, caption, query, valor, TAccesoCampo::Miembro(*doble));
            else
                AgregaCampo(lista, caption, formatea(f.Forma, valor));
        } else if (auto opcional = std::get_if<std::optional<TDouble> R::*>(&f.Campo)) {
            // An optional amount has a row only when it holds a value: a given 0 shows, "not given" not.
            std::optional<TDouble>& valor = registro.**opcional;
            if (!valor)
                continue;
            // The edited row refers to the amount inside the optional. While the row is in the
            // list, the optional must keep its value; resetting it would leave the row pointing at
            // an amount that no longer exists.
            if (f.Edita == Edicion::Importe)
                AgregaCampoDouble(lista, caption, query, valor->Valor, TAccesoCampo::Miembro(*opcional));
            else
                AgregaCampo(lista, caption, formatea(f.Forma, valor->Valor));
        }
    }
}

// Key values travel as text because the numeric parts share one list with the request id, which is
// a string.
QString clave(qint32 valor) {
    return QString::number(valor);
}

// ---- declaration header ----

using FC = TFila<TCaratulaDec, TCaratulaDecDef, TDatDec>;

// This function and those like it give the catalog's methods the one signature that TDescripcion
// allows, so that a table can name them.
QString descRegimen(TdmReferencias& r, const QString& c) {
    return r.BuscaDescRegimenAduanero(c);
}
// Calls a static method, hence the unused catalog argument; the parameter must stay for the
// signature to match.
QString descModalidad(TdmReferencias&, const QString& c) {
    return TdmReferencias::ObtieneDescModalidadEspecial(c);
}
// The second argument is fixed here; the header's name row calls the same method with an empty
// one.
QString descAgente(TdmReferencias& r, const QString& c) {
    return r.BuscaDescExportador(c, QStringLiteral("IMEX"));
}

const std::vector<FC>& filasCabecera() {
    using C = TCaratulaDec;
    using P = TCaratulaDecDef;
    // Built on the first call and shared by later loads, so nothing of a particular record may be
    // stored in it. The edited rows name their columns by hand, and a column need not resemble its
    // member: nroPreimpreso writes REFEXTERNA and manifiestoCourrier writes MANENTREGARAPIDA. Each
    // edited row here also has a rule that can leave it out.
    static const std::vector<FC> filas{
        FC::Lee("Id usuario", &C::idDeclarante, Formato::Numero),
        // The project is the declaration's, not its header's.
        FC::Calcula("Nro. Proyecto",
                    [](const TDatDec& d, const TEntornoCampos&) -> std::optional<QString> {
                        // Zero or a negative number counts as no project and gives no row; project
                        // 5 shows "5".
                        if (d.NroProyecto <= 0)
                            return std::nullopt;
                        return QString::number(d.NroProyecto);
                    }),
        FC::Codigo("Regimen aduanero", &C::regimen, descRegimen),
        FC::Codigo("Modalidad especial", &C::indModalidadEspecial, descModalidad),
        FC::Texto("Nro. Preimpreso", &C::nroPreimpreso, 25, false, "REFEXTERNA").SalvoP(&P::nroPreimpreso),
        FC::Texto("Aduana", &C::aduana, 4, false, "ADUANA").SalvoP(&P::aduana),
        FC::Lee("RTN importador/exportador", &C::rucImpoExpo),
        FC::Calcula("Nombre importador/exportador",
                    [](const TDatDec& d, const TEntornoCampos& e) -> std::optional<QString> {
                        // Dereferences the header without a test, which holds because
                        // CargaCamposGenerales returns before walking the table when there is
                        // none. If the name is not defined, the row is dropped and the code in the
                        // row above stands alone.
                        const QString nombre = e.Referencias.BuscaDescExportador(d.Caratula->rucImpoExpo, {});
                        if (nombre == kNoDefinido)
                            return std::nullopt;
                        return nombre;
                    }),
        FC::Codigo("RTN Agente Aduanero", &C::rucEmpresa, descAgente),
        FC::Texto("Manifiesto entrega rápida", &C::manifiestoCourrier, 17, false, "MANENTREGARAPIDA")
            .SalvoP(&P::manifiestoCourrier),
        FC::Texto("Nombre prov/dest", &C::nomDestProv, 35, false, "NOMDESTPROV").SalvoP(&P::nomDestProv),
        FC::Texto("Dirección  prov/dest", &C::domDestProv, 50, false, "DOMDESTPROV").SalvoP(&P::domDestProv),
        FC::Texto("Contrato prov/dest", &C::docDestProv, 35, false, "DOCDESTPROV").SalvoP(&P::docDestProv),
        FC::Texto("Aduana ingreso/salida", &C::aduanaIngSal, 4, false, "ADUANAINGSAL").SalvoP(&P::aduanaIngSal),
        FC::Texto("País origen", &C::paisOrigen, 2, true, "PAISORIGEN").SalvoP(&P::paisOrigen),
        FC::Texto("País proc./destino", &C::paisProcDestino, 2, true, "PAISPROCDESTINO").SalvoP(&P::paisProcDestino),
        FC::Lee("Peso bruto", &C::pesoBruto, Formato::Dec2),
        FC::Lee("Cantidad de bultos", &C::cantidadBultos, Formato::Dec2),
        FC::Texto("Clase de bultos", &C::claseBultos, 2, false, "CLASEBULTOS").SalvoP(&P::claseBultos),
        FC::Lee("Cantidad de ítems", &C::canItems, Formato::Entero),
        FC::Texto("Ent. Financiera med.", &C::entFinancieraMed, 35, false, "ENTFINANCIERAMED")
            .SalvoP(&P::entFinancieraMed),
        FC::Texto("Condición de entrega", &C::condicionEntrega, 4, true, "CONDICIONENTREGA")
            .SalvoP(&P::condicionEntrega),
        FC::Texto("Divisa factura", &C::divisaFactura, 3, true, "DIVISAFACTURA").SalvoP(&P::divisaFactura),
        FC::Lee("Total factura", &C::totalFactura, Formato::Dec2),
        FC::Lee("Cotización divisa", &C::cotDivFactura, Formato::Dec4),
        FC::Texto("Divisa flete", &C::divisaFlete, 3, true, "DIVISAFLETE").SalvoP(&P::divisaFlete),
        FC::Lee("Total flete", &C::totalFlete, Formato::Dec2),
        FC::Texto("Divisa seguro", &C::divisaSeguro, 3, true, "DIVISASEGURO").SalvoP(&P::divisaSeguro),
        FC::Lee("Total seguro", &C::totalSeguro, Formato::Dec2),
        FC::Lee("Total otros gastos", &C::totalOGastos, Formato::Dec2),
        FC::Lee("Total almacenaje", &C::totalAlmacenaje, Formato::Dec2),
        FC::Lee("Forma de pago", &C::formaPagoFac).SalvoP(&P::formaPagoFac),
        FC::Lee("Porcentaje de interés", &C::porcInteresFac, Formato::Dec2).SalvoP(&P::porcInteresFac),
        FC::Lee("Deposito de almacenamiento", &C::depAlmacenamiento).SalvoP(&P::depAlmacenamiento),
        FC::Lee("Plazo", &C::plazo, Formato::Entero).SalvoP(&P::plazo),
        FC::Lee("Aduana transito destino", &C::aduanaTransitoDest).SalvoP(&P::aduanaTransitoDest),
        FC::Lee("Deposito aduana transito", &C::depositoTransitoDest).SalvoP(&P::depositoTransitoDest),
        FC::Lee("Ruta del transito", &C::rutaTransito).SalvoP(&P::rutaTransito),
        FC::Texto("Observaciones", &C::comentario, 500, false, "COMENTARIO").SalvoP(&P::comentario),
    };
    return filas;
}

// A FAUCA form keeps its own values in the header's fields; all of them are read-only.
const std::vector<FC>& filasCabeceraFAUCA() {
    using C = TCaratulaDec;
    // The captions give shared members another meaning: divisaFactura is a currency in the
    // ordinary table and the consignee's country here, and aduanaTransitoDest is the port of
    // shipment. No row names a rule, so the rule record passed by the loader has no effect.
    static const std::vector<FC> filas{
        FC::Codigo("Regimen aduanero", &C::regimen, descRegimen),
        FC::Lee("Nro. Serie", &C::nroPreimpreso),
        FC::Lee("RTN del Exportador", &C::rucImpoExpo),
        FC::Calcula(
            "Nombre Exportador",
            [](const TDatDec& d, const TEntornoCampos& e) -> std::optional<QString> {
                // The name comes from the document store, so a caller that shows a FAUCA header
                // must fill Datos. The check runs when the walk reaches this row, after the first
                // three rows have been added.
                if (!e.Datos)
                    throw qbx::Error(QStringLiteral("La vista rápida de un FAUCA necesita la base de documentos."));
                // An exporter who is not among the clients gets no name row; a client found with
                // an empty name gets a row with an empty value.
                const std::optional<TDatosCliente> cliente = e.Datos->BuscaDatosCliente(d.Caratula->rucImpoExpo);
                if (!cliente)
                    return std::nullopt;
                return cliente->Nombre;
            }),
        FC::Lee("Código del Exportador", &C::CodExportador),
        FC::Lee("No. de Factura", &C::NroFactura),
        FC::Lee("Licencia No.", &C::NroLicencia),
        FC::Lee("Registro No.", &C::NroRegistro),
        FC::Lee("RTN del Consignatario", &C::docDestProv),
        FC::Lee("Nombre del Consignatario", &C::nomDestProv),
        FC::Lee("Dirección Consignatario", &C::domDestProv),
        FC::Lee("País Consignatario", &C::divisaFactura),
        FC::Codigo("RTN Agente Aduanero", &C::rucEmpresa, descAgente),
        FC::Lee("Tipo de Exportación", &C::TipoExp),
        FC::Lee("Modalidad/Medio de Pago", &C::ModPago),
        FC::Lee("Forma de Pago", &C::FormaPago),
        FC::Lee("Medio de Transporte", &C::MedioTrans),
        FC::Lee("País Origen", &C::paisOrigen),
        FC::Lee("País Procedencia", &C::paisProcDestino),
        FC::Lee("País Destino", &C::PaisDestino),
        FC::Lee("Aduana Destino", &C::aduanaIngSal),
        FC::Lee("Aduana de Salida", &C::aduana),
        FC::Lee("Puerto de Embarque", &C::aduanaTransitoDest),
        FC::Lee("Fecha de Embarque", &C::FechaEmbarque, Formato::Fecha),
        FC::Lee("Redestino", &C::Redestino),
        FC::Lee("Nombre", &C::NombreDeclara),
        FC::Lee("Peso bruto", &C::pesoBruto, Formato::Dec2),
        FC::Lee("Cantidad total", &C::cantidadBultos, Formato::Dec2),
        FC::Lee("Valor FOB Total $CA", &C::totalFactura, Formato::Dec2),
        FC::Lee("Fletes $CA", &C::totalFlete, Formato::Dec2),
        FC::Lee("Seguros $CA", &C::totalSeguro, Formato::Dec2),
        FC::Lee("Otros $CA", &C::totalOGastos, Formato::Dec2),
        FC::Calcula("Valor TOTAL $CA",
                    [](const TDatDec& d, const TEntornoCampos&) -> std::optional<QString> {
                        // The total is worked out at each load from the four amounts shown above
                        // it and is not stored: 100, 20, 5 and 0 give 125. It adds the stored
                        // values, not their formatted texts, and an amount added to the form would
                        // have to be added here too.
                        const TCaratulaDec& c = *d.Caratula;
                        return qbx::FormateaDouble(2, 0,
                                                   c.totalFactura + c.totalFlete + c.totalSeguro + c.totalOGastos);
                    }),
    };
    return filas;
}

// ---- declaration items ----

using FI = TFila<TItemDec, TDefItemDec>;

QString descCuota(TdmReferencias& r, const QString& c) {
    return r.BuscaDescCuotaArancelaria(c);
}

const std::vector<FI>& filasItem() {
    using I = TItemDec;
    using P = TDefItemDec;
    // The amount rows have no rule, so a regime cannot hide them, and neither can it hide the
    // description or the remarks. The rule of nroItemACancelar is the member nroItemAsoc: rule and
    // field are paired by the pointer given, not by name. The tariff position is read-only in this
    // table, whereas the editors' tables let it be typed.
    static const std::vector<FI> filas{
        FI::Lee("Número de item", &I::nroItem, Formato::Numero),
        FI::Lee("Tipo item", &I::tipoItem),
        FI::Lee("Posición arancelaria", &I::posArancelaria),
        FI::Lee("Nro. ítem cancelar", &I::nroItemACancelar, Formato::Numero).SalvoP(&P::nroItemAsoc),
        FI::Texto("Declaración a cancelar", &I::decACancelar, 17, false, "DECACANCELAR").SalvoP(&P::decACancelar),
        FI::Importe("Peso neto", &I::pesoNeto, "PESONETO"),
        FI::Importe("Peso bruto", &I::pesoBruto, "PESOBRUTO"),
        FI::Importe("Cantidad de bultos", &I::cantBultos, "CANTBULTOS"),
        FI::Texto("País origen", &I::paisOrigen, 2, false, "PAISORIGEN").SalvoP(&P::paisOrigen),
        FI::Texto("País procedencia/Destino", &I::paisProcDestino, 2, false, "PAISPROCDESTINO")
            .SalvoP(&P::paisProcDestino),
        FI::Texto("País aquisición", &I::paisAdquisicion, 2, false, "PAISADQUISICION").SalvoP(&P::paisAdquisicion),
        FI::Texto("Estado mercancia", &I::estadoMercancia, 2, false, "ESTADOMERCANCIA").SalvoP(&P::estadoMercancia),
        FI::Texto("Unidad comercial", &I::uniComercial, 2, false, "UNICOMERCIAL").SalvoP(&P::uniComercial),
        FI::Importe("Cantidad comercial", &I::cantComercial, "CANTCOMERCIAL"),
        FI::Texto("Unidad estadistica", &I::uniEstadistica, 2, false, "UNIESTADISTICA").SalvoP(&P::uniEstadistica),
        FI::Importe("Cantidad estadistica", &I::cantEstadistica, "CANTESTADISTICA"),
        FI::Importe("Importe FOB", &I::importeFOB, "IMPORTEFOB"),
        FI::Importe("Importe flete", &I::importeFlete, "IMPORTEFLETE"),
        FI::Importe("Importe seguro", &I::importeSeguro, "IMPORTESEGURO"),
        FI::Importe("Importe otros gastos", &I::importeOGastos, "IMPORTEOGASTOS"),
        FI::Lee("Ind. matriz de insumos", &I::idMatrizInsumos),
        FI::Lee("Importe almacenaje", &I::importeAlmacenaje, Formato::Dec2),
        FI::Lee("Ajuste a incluir", &I::ajusteAIncluir, Formato::Dec2),
        FI::Lee("Ajuste a deducir", &I::ajusteADeducir, Formato::Dec2),
        FI::Texto("Descripción", &I::descripcion, 200, false, "DESCRIPCION"),
        FI::Codigo("Cuota arancelaria", &I::cuotaArancelaria, descCuota).SalvoP(&P::cuotaArancelaria),
        FI::Lee("Convenio perf.activo", &I::convenioPerfActivo).SalvoP(&P::convenioPerfActivo),
        FI::Lee("Nro. Exoneración aduanera", &I::nroExoneracionAdu).SalvoP(&P::nroExoneracionAdu),
        FI::Lee("Nro. Resolución", &I::nroResolucion).SalvoP(&P::nroResolucion),
        FI::Texto("Título de man. courrier", &I::tituloCourrier, 23, false, "TITULOCOURIER").SalvoP(&P::tituloCourrier),
        FI::Texto("Observaciones", &I::comentario, 500, false, "COMENTARIO"),
    };
    return filas;
}

// A FAUCA item keeps its origin criterion, method and other instances in the country fields.
const std::vector<FI>& filasItemFAUCA() {
    using I = TItemDec;
    // Edits go to the same table and columns as those of an ordinary item. The three borrowed
    // country fields stay read-only here and become editable in the FAUCA editor's table.
    static const std::vector<FI> filas{
        FI::Lee("Número de item", &I::nroItem, Formato::Numero),
        FI::Lee("Posición arancelaria", &I::posArancelaria),
        FI::Lee("Criterio Certificar", &I::paisOrigen),
        FI::Lee("Metodo Utilizado", &I::paisProcDestino),
        FI::Lee("Otras Instancias", &I::paisAdquisicion),
        FI::Texto("Unidad comercial", &I::uniComercial, 2, false, "UNICOMERCIAL"),
        FI::Importe("Cantidad comercial", &I::cantComercial, "CANTCOMERCIAL"),
        FI::Importe("Peso bruto", &I::pesoBruto, "PESOBRUTO"),
        FI::Importe("Importe FOB", &I::importeFOB, "IMPORTEFOB"),
        FI::Importe("Importe flete", &I::importeFlete, "IMPORTEFLETE"),
        FI::Importe("Importe seguro", &I::importeSeguro, "IMPORTESEGURO"),
        FI::Importe("Importe otros gastos", &I::importeOGastos, "IMPORTEOGASTOS"),
        FI::Texto("Descripción", &I::descripcion, 200, false, "DESCRIPCION"),
    };
    return filas;
}

const std::vector<FI>& filasItemEditor() {
    using I = TItemDec;
    // No row names a column, so edits change just the record in memory. Which rows can be edited
    // differs from filasItem: the tariff position, the storage amount and both adjustments are
    // editable here, while the declaration to cancel and the remarks are read-only.
    static const std::vector<FI> filas{
        FI::Lee("Número de ítem", &I::nroItem, Formato::Numero),
        FI::Lee("Tipo ítem", &I::tipoItem),
        FI::Texto("Posición arancelaria", &I::posArancelaria, 16),
        FI::Lee("Nro. ítem a cancelar", &I::nroItemACancelar, Formato::Numero),
        FI::Lee("Declaración a cancelar", &I::decACancelar),
        FI::Importe("Peso neto", &I::pesoNeto),
        FI::Importe("Peso bruto", &I::pesoBruto),
        FI::Importe("Cantidad de bultos", &I::cantBultos),
        FI::Texto("País origen", &I::paisOrigen, 2),
        FI::Texto("País procedencia/Destino", &I::paisProcDestino, 2),
        FI::Texto("País aquisición", &I::paisAdquisicion, 2),
        FI::Texto("Estado mercancia", &I::estadoMercancia, 2),
        FI::Texto("Unidad comercial", &I::uniComercial, 2),
        FI::Importe("Cantidad comercial", &I::cantComercial),
        FI::Texto("Unidad estadistica", &I::uniEstadistica, 2),
        FI::Importe("Cantidad estadistica", &I::cantEstadistica),
        FI::Importe("Importe FOB", &I::importeFOB),
        FI::Importe("Importe flete", &I::importeFlete),
        FI::Importe("Importe seguro", &I::importeSeguro),
        FI::Importe("Importe otros gastos", &I::importeOGastos),
        FI::Importe("Importe almacenaje", &I::importeAlmacenaje),
        FI::Importe("Ajuste a incluir", &I::ajusteAIncluir),
        FI::Importe("Ajuste a deducir", &I::ajusteADeducir),
        FI::Lee("Ind. matriz de insumos", &I::idMatrizInsumos),
        FI::Texto("Descripción", &I::descripcion, 200),
        FI::Codigo("Cuota arancelaria", &I::cuotaArancelaria, descCuota),
        FI::Lee("Convenio perf.activo", &I::convenioPerfActivo),
        FI::Lee("Nro. Exoneración aduanera", &I::nroExoneracionAdu),
        FI::Lee("Nro. Resolución", &I::nroResolucion),
        FI::Texto("Título de man. courrier", &I::tituloCourrier, 23),
        FI::Lee("Observaciones", &I::comentario),
    };
    return filas;
}

const std::vector<FI>& filasItemFAUCAEditor() {
    using I = TItemDec;
    // Also without columns. Unlike filasItemFAUCA, it offers the number of packages and lets the
    // tariff position and the three borrowed country fields be typed, the latter with at most two
    // characters because they still live in the country members.
    static const std::vector<FI> filas{
        FI::Lee("Número de item", &I::nroItem, Formato::Numero),
        FI::Texto("Posición arancelaria", &I::posArancelaria, 16),
        FI::Importe("Peso bruto", &I::pesoBruto),
        FI::Importe("Cantidad de bultos", &I::cantBultos),
        FI::Texto("Criterio Certificar", &I::paisOrigen, 2),
        FI::Texto("Metodo Utilizado", &I::paisProcDestino, 2),
        FI::Texto("Otras Instancias", &I::paisAdquisicion, 2),
        FI::Texto("Unidad comercial", &I::uniComercial, 2),
        FI::Importe("Cantidad comercial", &I::cantComercial),
        FI::Importe("Importe FOB", &I::importeFOB),
        FI::Importe("Importe flete", &I::importeFlete),
        FI::Importe("Importe seguro", &I::importeSeguro),
        FI::Importe("Importe otros gastos", &I::importeOGastos),
        FI::Texto("Descripción", &I::descripcion, 200),
    };
    return filas;
}

// Four values identify an item, and their order must be the key order of the table. An item 3 of
// AnioId 7, NroId 15 and request "0" gives "7", "15", "0", "3". Both stored item views use this
// target, so a change of the key is made in one place.
TDestinoRegistro destinoItem(const TItemDec& i) {
    return {QStringLiteral("DATDECL"), {clave(i.AnioId), clave(i.NroId), i.IdSolicitud, clave(i.nroItem)}};
}

// ---- transport means ----

using FM = TFila<TItemMedioTransporte, TDefItemMedioTransporte>;

// The rows of a transport means; each edited one writes the column of its member in the store's table.
const std::vector<FM>& filasMedio() {
    using M = TItemMedioTransporte;
    using P = TDefItemMedioTransporte;
    // The columns are looked up once, when the table is first built, and come from the same
    // kMedios that gives the loader its table name, so the two cannot drift apart. The carrier's
    // name row has an empty text and shares the rule of the carrier's code, so a regime hides both
    // or neither.
    static const std::vector<FM> filas = escribeEn(
        qbx::localdb::dec::tablas::kMedios,
        std::vector<FM>{
            FM::Lee("Código del transportista", &M::transportista).SalvoP(&P::transportista),
            FM::Calcula("Nombre del transportista",
                        [](const M&, const TEntornoCampos&) -> std::optional<QString> { return QString(); })
                .SalvoP(&P::transportista),
            FM::Texto("País del conductor", &M::paisConductor, 2, true).SalvoP(&P::paisConductor),
            FM::Texto("Nombre del conductor", &M::nombreConductor, 35).SalvoP(&P::nombreConductor),
            FM::Texto("Documento del conductor", &M::docConductor, 35).SalvoP(&P::docConductor),
            FM::Texto("Licencia del conductor", &M::licenciaConductor, 25).SalvoP(&P::licenciaConductor),
            FM::Texto("Nro. de contenedor", &M::nroContenedor, 13).SalvoP(&P::nroContenedor),
            FM::Texto("Nro. marchamo", &M::nroPrecinto, 20).SalvoP(&P::nroPrecinto),
            FM::Importe("Cantidad de bultos", &M::cantidadBultos).SalvoP(&P::cantidadBultos),
            FM::Importe("Peso de los bultos", &M::pesoBultos).SalvoP(&P::pesoBultos),
            FM::Texto("Matrícula del transporte", &M::matriculaTransporte, 17).SalvoP(&P::matriculaTransporte),
            FM::Entero("Nro. de ejes transporte", &M::nroEjesTransporte).SalvoP(&P::nroEjesTransporte),
            FM::Importe("Peso del transporte(Kg)", &M::pesoTransporteKg).SalvoP(&P::pesoTransporteKg),
            FM::Texto("Marca del transporte", &M::marcaTransporte, 35).SalvoP(&P::marcaTransporte),
            FM::Texto("Motor del transporte", &M::motorTransporte, 35).SalvoP(&P::motorTransporte),
            FM::Texto("Chasis del transporte", &M::chasisTransporte, 35).SalvoP(&P::chasisTransporte),
            FM::Texto("Matrícula remolque", &M::matriculaRemolque, 17).SalvoP(&P::matriculaRemolque),
            FM::Entero("Nro. de ejes remolque", &M::nroEjesRemolque).SalvoP(&P::nroEjesRemolque),
            FM::Importe("Peso del remolque(Kg)", &M::pesoRemolqueKg).SalvoP(&P::pesoRemolqueKg),
        });
    return filas;
}

// In an editor the identifying texts are typed in capitals, and the carrier's name is not shown.
const std::vector<FM>& filasMedioEditor() {
    using M = TItemMedioTransporte;
    // There are no columns and no rules: edits stay in the record, and a regime cannot leave a row
    // out. The two tables are independent, so a field added to filasMedio does not appear here by
    // itself.
    static const std::vector<FM> filas{
        FM::Lee("Código del transportista", &M::transportista),
        FM::Texto("País del conductor", &M::paisConductor, 2, true),
        FM::Texto("Nombre del conductor", &M::nombreConductor, 35),
        FM::Texto("Documento del conductor", &M::docConductor, 35),
        FM::Texto("Licencia del conductor", &M::licenciaConductor, 25),
        FM::Texto("Nro. de contenedor", &M::nroContenedor, 13, true),
        FM::Texto("Nro. marchamo", &M::nroPrecinto, 20, true),
        FM::Importe("Cantidad de bultos", &M::cantidadBultos),
        FM::Importe("Peso de los bultos", &M::pesoBultos),
        FM::Texto("Matrícula del transporte", &M::matriculaTransporte, 17, true),
        FM::Entero("Nro. de ejes transporte", &M::nroEjesTransporte),
        FM::Importe("Peso del transporte(Kg)", &M::pesoTransporteKg),
        FM::Texto("Marca del transporte", &M::marcaTransporte, 35, true),
        FM::Texto("Motor del transporte", &M::motorTransporte, 35, true),
        FM::Texto("Chasis del transporte", &M::chasisTransporte, 35, true),
        FM::Texto("Matrícula remolque", &M::matriculaRemolque, 17, true),
        FM::Entero("Nro. de ejes remolque", &M::nroEjesRemolque),
        FM::Importe("Peso del remolque(Kg)", &M::pesoRemolqueKg),
    };
    return filas;
}

// ---- the other parts ----

using FD = TFila<TDocumento, TSinReglas>;

// The image's bytes when the record holds them, else the size the reader gave in their place.
qint64 tamanoImagen(const TDocumento& d) {
    // Bytes that are present win over the recorded size, so the size is right both for a record
    // read whole and for one read without its image.
    return d.Imagen.isEmpty() ? d.TamanoImagen : d.Imagen.size();
}

const std::vector<FD>& filasDocumento() {
    using Doc = TDocumento;
    // Just the two references can be edited. The description is looked up by code and added
    // whatever the catalog answers.
    static const std::vector<FD> filas{
        FD::Lee("Cod. de documento", &Doc::codDocumento),
        FD::Calcula("Descripcion",
                    [](const Doc& d, const TEntornoCampos& e) -> std::optional<QString> {
                        return e.Referencias.BuscaDescDocumento(d.codDocumento);
                    }),
        FD::Texto("Referencia", &Doc::referencia, 20, false, "REFERENCIA"),
        FD::Texto("Referencia nueva", &Doc::referenciaNueva, 20, false, "REFERENCIAN"),
        FD::Lee("Presencia", &Doc::presencia),
        // Only the size of an image is shown, in whole kilobytes.
        FD::Calcula("Imagen",
                    [](const Doc& d, const TEntornoCampos&) -> std::optional<QString> {
                        // A size of 0 or less means no image and no row. The division drops the
                        // remainder, so 2560 bytes show as "2 K" and 500 bytes as "0 K".
                        const qint64 bytes = tamanoImagen(d);
                        if (bytes <= 0)
                            return std::nullopt;
                        return QString::number(bytes / 1024) + QStringLiteral(" K");
                    }),
        FD::Calcula("Asociada",
                    [](const Doc& d, const TEntornoCampos&) -> std::optional<QString> {
                        // The same size test as in the row above, so the two image rows appear and
                        // disappear together. A document without an image shows no "N", which
                        // would suggest that one exists.
                        if (tamanoImagen(d) <= 0)
                            return std::nullopt;
                        return d.Registrada ? QStringLiteral("S") : QStringLiteral("N");
                    }),
    };
    return filas;
}

using FV = TFila<TVentaja, TSinReglas>;

const std::vector<FV>& filasVentaja() {
    // Nothing is edited here, so the table names no columns and its loader passes an empty
    // destination. An edited row added later would need both, or its changes would stay in memory.
    static const std::vector<FV> filas{
        FV::Lee("Cod. de ventaja", &TVentaja::codVentaja),
        FV::Calcula("Descripcion",
                    [](const TVentaja& v, const TEntornoCampos& e) -> std::optional<QString> {
                        return e.Referencias.BuscaDescVentaja(v.codVentaja);
                    }),
    };
    return filas;
}

using FX = TFila<TInfoComp, TSinReglas>;

// A manifest's complementary datum and a declaration's differ in the catalog of their codes, in the
// caption of the description and in the table that keeps them.
const std::vector<FX>& filasInfoComp(bool manifiesto) {
    // Both tables are built on the first call, whichever is asked for. They share the member and
    // the column of the value, so a change to that row has to be made in both.
    static const std::vector<FX> dec{
        FX::Lee("Cod. Dato complementario", &TInfoComp::codDatoComp),
        FX::Calcula("Descrsipción",
                    [](const TInfoComp& i, const TEntornoCampos& e) -> std::optional<QString> {
                        // The flag picks the catalog: false for a declaration's code, true in the
                        // manifest table below. The same code can therefore be described
                        // differently in each.
                        return e.Referencias.BuscaDescDatoSup(i.codDatoComp, false);
                    }),
        FX::Texto("Valor", &TInfoComp::valor, 40, false, "VALOR"),
    };
    static const std::vector<FX> man{
        FX::Lee("Cod. Dato complementario", &TInfoComp::codDatoComp),
        FX::Calcula("Descripción",
                    [](const TInfoComp& i, const TEntornoCampos& e) -> std::optional<QString> {
                        return e.Referencias.BuscaDescDatoSup(i.codDatoComp, true);
                    }),
        FX::Texto("Valor", &TInfoComp::valor, 40, false, "VALOR"),
    };
    return manifiesto ? man : dec;
}

using FB = TFila<TLineaBultoDec, TSinReglas>;
const std::vector<FB>& filasBulto() {
    // The line number is read-only because the loader puts it in the key of the store target; a
    // line renumbered in place would no longer match the target of the other two rows.
    static const std::vector<FB> filas{
        FB::Lee("Número de linea", &TLineaBultoDec::nroLinea, Formato::Numero),
        FB::Entero("Cantidad afectada", &TLineaBultoDec::cantAfectada, "CANTAFECTADA"),
        FB::Importe("Peso afectado", &TLineaBultoDec::pesoAfectado, "PESOAFECTADO"),
    };
    return filas;
}

using FP = TFila<TPagoDec, TSinReglas>;
const std::vector<FP>& filasPago() {
    // The amount alone is editable. The payment's line number is part of its key but has no row.
    static const std::vector<FP> filas{
        FP::Lee("Tipo de obligación", &TPagoDec::tipoObligacion),
        FP::Lee("Medio de pago", &TPagoDec::medioDePago),
        FP::Importe("Importe", &TPagoDec::importe, "IMPORTE"),
    };
    return filas;
}

using FT = TFila<TTribDec, TSinReglas>;
const std::vector<FT>& filasTributo() {
    // A read-only table; the amount is shown with four decimals, as in the per-item table further
    // down, and not with two as the liquidation's totals are.
    static const std::vector<FT> filas{
        FT::Lee("Concepto", &TTribDec::concepto),
        FT::Lee("Tipo de obligación", &TTribDec::tipoObligacion),
        FT::Lee("Importe", &TTribDec::importe, Formato::Dec4),
    };
    return filas;
}

using FL = TFila<TLiqItemDec, TSinReglas>;
const std::vector<FL>& filasLiqItem() {
    static const std::vector<FL> filas{
        FL::Lee("Valor aduana", &TLiqItemDec::valorAduana, Formato::Dec2),
        FL::Lee("Valor ajuste", &TLiqItemDec::valorAduanaAjus, Formato::Dec2),
        FL::Lee("Valor ajuste impuesto", &TLiqItemDec::valorAduanaAjusImp, Formato::Dec2),
    };
    return filas;
}

using FR = TFila<TItemTribDec, TSinReglas>;
const std::vector<FR>& filasItemTrib() {
    // Base, rate and amount share the four-decimal format. The rows are read-only, and the rate is
    // shown as stored, with no percent sign or scaling.
    static const std::vector<FR> filas{
        FR::Lee("Concepto", &TItemTribDec::concepto),
        FR::Lee("Base imponible", &TItemTribDec::baseImponible, Formato::Dec4),
        FR::Lee("Tasa", &TItemTribDec::tasa, Formato::Dec4),
        FR::Lee("Tipo de obligación", &TItemTribDec::tipoObligacion),
        FR::Lee("Importe", &TItemTribDec::importe, Formato::Dec4),
    };
    return filas;
}

// The channel as the clerk reads it; none for a channel the customs do not assign.
std::optional<QString> textoCanal(const QString& canal) {
    // The comparison is exact: "V" gives the green text, while "v", a blank or an unlisted letter
    // falls through to no value. The caller then omits the channel row.
    if (canal == QLatin1String("V"))
        return QStringLiteral("VERDE - DESPACHO INMEDIATO");
    if (canal == QLatin1String("A"))
        return QStringLiteral("AMARILLO");
    if (canal == QLatin1String("R"))
        return QStringLiteral("ROJO");
    return std::nullopt;
}

// The common case, where the calculations read the same record that holds the fields; the record
// is therefore passed twice, once to be changed by the edited rows and once as const. A header
// cannot use it, because its calculations read the declaration around it.
template <class R, class D = TSinReglas>
void carga(TListaCampos& lista, R& registro, const std::vector<TFila<R, D>>& filas, const TDestinoRegistro& destino,
           const TEntornoCampos& e, const D* reglas = nullptr) {
    // Opened before the first row and held until the last one is in, so that the rows form a
    // single load. Its scope must enclose the whole walk.
    TListaCampos::TCarga c(lista);
    agregaFilas(lista, registro, registro, filas, reglas, destino, e);
}

// The result points into the caller's optional and is good for as long as that lives, which covers
// the one walk it is used for. Null, for a regime without a rule record, makes agregaFilas keep
// the rows that a rule could have hidden.
template <class T> const T* reglasDe(const std::optional<T>& reglas) {
    return reglas ? &*reglas : nullptr;
}

} // namespace

// ---- declarations ----

void CargaCamposGenerales(TListaCampos& ListView, TDatDec& DatDec, const TDefDatDec& DefDatDec,
                          const TEntornoCampos& e) {
    // The load is opened before the header is tested, so a declaration without one still replaces
    // the previous record's rows, with none, instead of leaving them on display.
    TListaCampos::TCarga c(ListView);
    // A declaration read without its header has no field to show.
    if (!DatDec.Caratula)
        return;
    // The fields belong to the header, but the project number and the looked-up names are computed
    // from the declaration. That is why agregaFilas is called directly with both.
    TCaratulaDec& caratula = *DatDec.Caratula;
    if (caratula.regimen == kRegimenFAUCA) {
        // The empty destination goes with a table that has no edited rows. A row made editable
        // there would change the record and never reach the store.
        agregaFilas(ListView, caratula, DatDec, filasCabeceraFAUCA(), reglasDe(DefDatDec.Caratula), {}, e);
        return;
    }
    // The header's key has three values: the request id separates the versions of one declaration,
    // so an edit reaches the version being shown.
    const TDestinoRegistro destino{QStringLiteral("DATDEC"),
                                   {clave(DatDec.AnioId), clave(DatDec.NroId), DatDec.IdSolicitud}};
    agregaFilas(ListView, caratula, DatDec, filasCabecera(), reglasDe(DefDatDec.Caratula), destino, e);
}

void CargaCamposItemDec(TListaCampos& ListView, TItemDec& ItemDec, const TDefDatDec& DefDatDec, const QString& regimen,
                        const TEntornoCampos& e) {
    // The regime comes from the caller and picks the table of rows. Both branches write to the
    // same item target, but just the ordinary one is given the rules, as the FAUCA rows name none.
    if (regimen == kRegimenFAUCA)
        carga(ListView, ItemDec, filasItemFAUCA(), destinoItem(ItemDec), e);
    else
        carga(ListView, ItemDec, filasItem(), destinoItem(ItemDec), e, reglasDe(DefDatDec.Item));
}

void CargaCamposItemDec(TListaCampos& ListView, TItemDec& ItemDec, const TEntornoCampos& e) {
    // The overload for an editor: an empty destination and no rules. The editor has to save the
    // changed item itself, because the rows carry no store target.
    carga(ListView, ItemDec, filasItemEditor(), {}, e);
}

void CargaCamposItemDecFAUCA(TListaCampos& ListView, TItemDec& ItemDec, const TEntornoCampos& e) {
    // Here the caller chooses the FAUCA form by calling this function; the regime is not checked,
    // so an ordinary item would also be shown under the FAUCA captions.
    carga(ListView, ItemDec, filasItemFAUCAEditor(), {}, e);
}

void CargaCamposMedioTransporte(TListaCampos& ListView, TItemMedioTransporte& MedioTransporte,
                                const TDefDatDec& DefDatDec, const TEntornoCampos& e) {
    // MedioId completes the key, since a declaration can have several transport means. The table
    // name comes from kMedios, the source of the columns in filasMedio.
    const TDestinoRegistro destino{QLatin1String(qbx::localdb::dec::tablas::kMedios.nombre),
                                   {clave(MedioTransporte.AnioId), clave(MedioTransporte.NroId),
                                    MedioTransporte.IdSolicitud, clave(MedioTransporte.MedioId)}};
    carga(ListView, MedioTransporte, filasMedio(), destino, e, reglasDe(DefDatDec.MediosTransporte));
}

void CargaCamposMedioTransporte(TListaCampos& ListView, TItemMedioTransporte& MedioTransporte,
                                const TEntornoCampos& e) {
    // As with the items, the editor's overload leaves the edits in the record and applies no
    // rules.
    carga(ListView, MedioTransporte, filasMedioEditor(), {}, e);
}

void CargaCamposDocumento(TListaCampos& ListView, TDocumento& Documento, const TEntornoCampos& e) {
    // A document needs five key values. NroLinea comes before DocId, and swapping them would point
    // the edit at another row or at none, since both are plain numbers.
    const TDestinoRegistro destino{QStringLiteral("DATDECD"),
                                   {clave(Documento.AnioId), clave(Documento.NroId), Documento.IdSolicitud,
                                    clave(Documento.NroLinea), clave(Documento.DocId)}};
    carga(ListView, Documento, filasDocumento(), destino, e);
}

void CargaCamposVentajas(TListaCampos& ListView, TVentaja& Ventaja, const TEntornoCampos& e) {
    // The rows are read-only, so no key is prepared.
    carga(ListView, Ventaja, filasVentaja(), {}, e);
}

void CargaCamposInfoComp(TListaCampos& ListView, TInfoComp& InfoComp, QChar Tipo, const TEntornoCampos& e) {
    // One flag settles the rows, the store table and the key, so they stay consistent. The
    // manifest key has four values and no request id; the declaration key has five, with the
    // request id in third place. A lowercase "m" is not a manifest.
    const bool manifiesto = Tipo == QLatin1Char('M');
    // A declaration's datum belongs to one version and to its header (line 0) or one item.
    const TDestinoRegistro destino =
        manifiesto ? TDestinoRegistro{QStringLiteral("DATMANI"),
                                      {clave(InfoComp.AnioId), clave(InfoComp.NroId), clave(InfoComp.TitId),
                                       clave(InfoComp.InfId)}}
                   : TDestinoRegistro{QStringLiteral("DATDECI"),
                                      {clave(InfoComp.AnioId), clave(InfoComp.NroId), InfoComp.IdSolicitud,
                                       clave(InfoComp.TitId), clave(InfoComp.InfId)}};
    carga(ListView, InfoComp, filasInfoComp(manifiesto), destino, e);
}

void CargaCamposBultoDec(TListaCampos& ListView, TLineaBultoDec& LineaBulto, const TEntornoCampos& e) {
    // The last key value is the line number that the first row shows.
    const TDestinoRegistro destino{
        QStringLiteral("DATDECB"),
        {clave(LineaBulto.AnioId), clave(LineaBulto.NroId), LineaBulto.IdSolicitud, clave(LineaBulto.nroLinea)}};
    carga(ListView, LineaBulto, filasBulto(), destino, e);
}

void CargaCamposPagoDec(TListaCampos& ListView, TPagoDec& PagoDec, const TEntornoCampos& e) {
    // Keyed by the payment's line within the version. The type of obligation and the means of
    // payment are not part of the key, so two payments of the same kind keep separate targets.
    const TDestinoRegistro destino{
        QStringLiteral("DATDECP"),
        {clave(PagoDec.AnioId), clave(PagoDec.NroId), PagoDec.IdSolicitud, clave(PagoDec.NroLinea)}};
    carga(ListView, PagoDec, filasPago(), destino, e);
}

void CargaCamposLiquidacionDec(TListaCampos& ListView, int AnioId, int NroId, TLiqDec& LiqDec,
                               const TEntornoCampos& e) {
    // Written out by hand because these rows mix the record with look-ups in the store, and later
    // ones depend on what earlier ones found. None can be edited.
    TListaCampos::TCarga c(ListView);
    AgregaCampo(ListView, QStringLiteral("Total a pagar"), qbx::FormateaDouble(2, 0, LiqDec.totalAPagarLiq));
    AgregaCampo(ListView, QStringLiteral("Total a garantizar"), qbx::FormateaDouble(2, 0, LiqDec.totalAGarantizarLiq));
    // The two totals need no store and are already in the list at this point. A caller that leaves
    // Declaraciones null gets the error even for a declaration that was never registered.
    if (!e.Declaraciones)
        throw qbx::Error(QStringLiteral("La vista rápida de una liquidación necesita la base de declaraciones."));
    TdmPluvexDec& dec = *e.Declaraciones;
    // The registration, its date and the channel are those of the version in force.
    const QString registro = dec.ObtieneRegistro(AnioId, NroId, kVersionActual);
    // Without a registration the view ends with the two totals; the liquidation id is left out as
    // well, although the record holds it.
    if (registro.isEmpty())
        return;
    AgregaCampo(ListView, QStringLiteral("Id. Registro"), registro);
    AgregaCampo(ListView, QStringLiteral("Id. Liquidación"), LiqDec.externalAppLiqId);
    AgregaCampo(ListView, QStringLiteral("Fecha de registro"),
                qbx::FormateaFecha(false, dec.ObtieneFRegistro(AnioId, NroId, kVersionActual)));
    QString aforador;
    // The call also fills aforador, so it must come before the row that shows that text.
    const QString canal = dec.ObtieneCanalAsignado(AnioId, NroId, aforador, kVersionActual);
    // An unlisted code such as "X" loses this row but keeps the next one, which asks merely for a
    // code that is not empty. An empty code loses both.
    if (const std::optional<QString> nombreCanal = textoCanal(canal))
        AgregaCampo(ListView, QStringLiteral("Canal asignado"), *nombreCanal);
    if (!canal.isEmpty())
        AgregaCampo(ListView, QStringLiteral("Aforador asignado"), aforador);
}

void CargaCamposTributoDec(TListaCampos& ListView, TTribDec& TribDec, const TEntornoCampos& e) {
    // This loader and the two after it show tables without edited rows, so the empty destination
    // loses nothing.
    carga(ListView, TribDec, filasTributo(), {}, e);
}

void CargaCamposLiqItem(TListaCampos& ListView, TLiqItemDec& LiqItem, const TEntornoCampos& e) {
    carga(ListView, LiqItem, filasLiqItem(), {}, e);
}

void CargaCamposItemTrib(TListaCampos& ListView, TItemTribDec& ItemTrib, const TEntornoCampos& e) {
    carga(ListView, ItemTrib, filasItemTrib(), {}, e);
}

} // namespace qbx::vistarapida
