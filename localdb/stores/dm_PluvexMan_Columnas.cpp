// The tables of a manifest version, one list each: their definitions, inserts, updates and readers
// come from here. Text widths hold at least what the checks before sending allow.
#include "dm_PluvexMan_p.h"

namespace qbx::localdb::man::tablas {

namespace {

using enum mapa::Regla;
using enum mapa::Uso;
// Ties each column of six manifest tables to its SQL type, a conversion rule, the struct member
// holding its value and the uses it takes part in. The lists feed the table descriptions at the
// end, from which mapa::creacion builds the CREATE TABLE statements for the schema code. Rows of
// one version share ANIOID, NROID and IDSOLICITUD; TITID then links lines, containers, documents
// and complementary data to their title. An entry without a member is marked Aparte or SoloTabla,
// so its value never comes from the struct through the list. A change here reaches only tables
// created afterwards: an existing table needs a matching step in the upgrade.
template <class R> using Col = mapa::Columna<R>;

// Every table keeps the rows of one version: its key leads each row and is bound by the writer.
#define QBX_COLUMNAS_VERSION(R)                                                                                        \
    Col<R>{"ANIOID", "INTEGER NOT NULL", Entero, {}, Aparte}, Col<R>{"NROID", "INTEGER NOT NULL", Entero, {}, Aparte}, \
        Col<R> {                                                                                                       \
        "IDSOLICITUD", "VARCHAR(17) NOT NULL", TextoNoNulo, {}, Aparte                                                 \
    }

using M = TDatMan;
// COMENTARIO at 2000 and NOMUSRWIN at 50 repeat the targets in verificaDatMan, so change both
// together or new and upgraded files will differ. FMODIFICA has no member but must stay in the
// table: the descending index DATMANINDEXFMOD is built on it right after creation.
const Col<M> kColumnasCabecera[] = {
    QBX_COLUMNAS_VERSION(M),
    {"IDENTIFICADOR", "VARCHAR(50)", TextoNoNulo, &M::identificador},
    {"TIPOMANIFIESTO", "VARCHAR(10)", TextoNoNulo, &M::tipoManifiesto},
    {"IDDECLARANTE", "INTEGER", Entero, &M::idDeclarante},
    {"ADUANA", "VARCHAR(10)", TextoNoNulo, &M::aduana},
    {"REFEXTERNA", "VARCHAR(50)", TextoNoNulo, &M::refExterna},
    {"TRANSPORTISTA", "VARCHAR(50)", TextoNoNulo, &M::transportista},
    {"FARVSALTRN", "TIMESTAMP", Fecha, &M::fechaArvSalTrn},
    {"PAISTRN", "VARCHAR(5)", TextoNoNulo, &M::paisTrn},
    {"MATRICULATRN", "VARCHAR(30)", TextoNoNulo, &M::matriculaTrn},
    {"NROVUELOTRN", "VARCHAR(30)", TextoNoNulo, &M::nroVueloTrn},
    {"NOMMEDIOTRN", "VARCHAR(50)", TextoNoNulo, &M::nomMedioTrn},
    {"PAISPARTIDATRN", "VARCHAR(5)", TextoNoNulo, &M::paisPartidaTrn},
    {"PAISPROCEDENCIATRN", "VARCHAR(5)", TextoNoNulo, &M::paisProcedenciaTrn},
    {"PAISDESTINOTRN", "VARCHAR(5)", TextoNoNulo, &M::paisDestinoTrn},
    {"AGENTENAVEGACION", "VARCHAR(50)", TextoNoNulo, &M::agenteNavegacion},
    {"LUGAREXPEDICION", "VARCHAR(50)", TextoNoNulo, &M::lugarExpedicion},
    {"FEXPEDICION", "TIMESTAMP", Fecha, &M::fechaExpedicion},
    {"DESGLOSECOURIER", "VARCHAR(5)", TextoNoNulo, &M::indDesgloseCourier},
    {"INDDESCONSOLIDACION", "VARCHAR(5)", TextoNoNulo, &M::indDesconsolidacion},
    {"MANCONSOLIDADO", "VARCHAR(30)", TextoNoNulo, &M::manConsolidado},
    {"TITULOCONSOLIDADO", "VARCHAR(30)", TextoNoNulo, &M::tituloConsolidado},
    {"FDESCONSOLIDACION", "TIMESTAMP", Fecha, &M::fechaDesconsolidacion},
    {"TIPOUNIDADTRN", "VARCHAR(5)", TextoNoNulo, &M::tipoUnidadTrn},
    {"MODELOTRN", "VARCHAR(30)", TextoNoNulo, &M::modeloTrn},
    {"MARCATRN", "VARCHAR(30)", TextoNoNulo, &M::marcaTrn},
    {"MATRICULAREM", "VARCHAR(30)", TextoNoNulo, &M::matriculaRem},
    {"COMENTARIO", "VARCHAR(2000)", TextoNoNulo, &M::comentario},
    {"RTN", "VARCHAR(20)", TextoNoNulo, &M::RTN},
    // Written by the insert only; read back.
    {"FALTA", "TIMESTAMP", FechaHora, &M::FechaAlta},
    {"FMODIFICA", "TIMESTAMP", FechaHora, {}, Aparte},
    {"NOMUSRWIN", "VARCHAR(50)", TextoNoNulo, {}, Aparte},
    {"TIPOMAN", "VARCHAR(1)", TextoNoNulo, {}, Aparte},
    {"OBSERVACIONES", "VARCHAR(500)", Texto, {}, SoloTabla},
    {"ESTATUS", "INTEGER", Entero, {}, SoloTabla},
    {"FPRESENTACION", "TIMESTAMP", FechaHora, {}, SoloTabla},
    {"IDREGISTRO", "VARCHAR(30)", Texto, {}, SoloTabla},
    {"FREGISTRO", "TIMESTAMP", FechaHora, {}, SoloTabla},
};

using T = TTitulo;
// The pairing is by entry, not by name: RTNINFORMAR is filled from RTN and CATEGORIACOU from
// CategoriaEnvioCou. A member can be renamed freely, but a renamed column would no longer match
// the tables in existing files. INDTRANSITO, INDULTIMAFRACCION and RTNINFORMAR are the columns
// verificaDatManT adds to older tables, with these same types.
const Col<T> kColumnasTitulos[] = {
    QBX_COLUMNAS_VERSION(T),
    {"TITID", "INTEGER NOT NULL", Entero, {}, Aparte},
    {"PREFIJO", "VARCHAR(10)", TextoRecortado, &T::prefijo},
    {"NROTITULO", "VARCHAR(30)", TextoRecortado, &T::nroTitulo},
    {"FEMBARQUE", "TIMESTAMP", Fecha, &T::fechaEmbarque},
    {"INDCONSOLIDADO", "VARCHAR(5)", TextoNoNulo, &T::indConsolidado},
    {"INDTRANSITO", "VARCHAR(1)", TextoNoNulo, &T::indTransito},
    {"NOMEXPEDIDOR", "VARCHAR(100)", TextoRecortado, &T::nomExpedidor},
    {"NOMCONSIGNATARIO", "VARCHAR(100)", TextoRecortado, &T::nomConsignatario},
    {"ANOTIFICAR", "VARCHAR(50)", TextoRecortado, &T::aNotificar},
    {"IMPORTEFLETE", "DOUBLE PRECISION", Importe, &T::importeFlete},
    {"VALORFOB", "DOUBLE PRECISION", Importe, &T::valorFOB},
    {"IMPORTEOGASTOS", "DOUBLE PRECISION", Importe, &T::importeOGastos},
    {"INDFRACCIONADO", "VARCHAR(5)", TextoNoNulo, &T::indFraccionado},
    {"INDULTIMAFRACCION", "VARCHAR(1)", TextoNoNulo, &T::indUltimaFraccion},
    {"MANFRACCIONADO", "VARCHAR(50)", TextoNoNulo, &T::manFracionado},
    {"RUCEXPORTADOR", "VARCHAR(20)", TextoNoNulo, &T::rucExportador},
    {"COMENTARIO", "VARCHAR(2000)", TextoNoNulo, &T::comentario},
    {"DECLARACIONEXPO", "VARCHAR(30)", TextoNoNulo, &T::declaracionExpo},
    {"INDTRANSBORDO", "VARCHAR(5)", TextoNoNulo, &T::indTrasbordo},
    {"INDMASTERCOU", "VARCHAR(5)", TextoNoNulo, &T::indTitMasterCou},
    {"CATEGORIACOU", "VARCHAR(10)", TextoNoNulo, &T::CategoriaEnvioCou},
    {"IMPORTESEGUROCOU", "DOUBLE PRECISION", Importe, &T::MontoSeguroCou},
    {"RTNINFORMAR", "VARCHAR(20)", TextoNoNulo, &T::RTN},
    {"ESTATUS", "INTEGER", Entero, {}, Aparte},
};

using L = TLinea;
// DESCRIPCION and COMENTARIO carry the widths that verificaDatManL gives older tables. If the
// width grows only here, an existing file keeps the old one and a longer text no longer fits
// there.
const Col<L> kColumnasLineas[] = {
    QBX_COLUMNAS_VERSION(L),
    {"TITID", "INTEGER NOT NULL", Entero, {}, Aparte},
    {"NROLINEA", "INTEGER NOT NULL", Entero, {}, Aparte},
    {"MARCAS", "VARCHAR(500)", TextoNoNulo, &L::marcas},
    {"CLASEBULTO", "VARCHAR(10)", TextoNoNulo, &L::claseBulto},
    {"CANTIDAD", "INTEGER", Entero, &L::cantidad},
    {"CANTIDADPARCIAL", "INTEGER", Entero, &L::cantidadParcial},
    {"DESCRIPCION", "VARCHAR(4000)", TextoNoNulo, &L::descripcion},
    {"ESTADOMERCANCIA", "VARCHAR(10)", TextoNoNulo, &L::estadoMercancia},
    {"MANIPULEOESP", "VARCHAR(10)", TextoNoNulo, &L::manipuleoEsp},
    // Weight and volume are kept with two decimals; the writer rounds them first.
    {"PESOBRUTO", "DOUBLE PRECISION", Importe, &L::pesoBruto, Ambos, 2},
    {"UNIDADPESO", "VARCHAR(10)", TextoNoNulo, &L::unidadPeso},
    {"VOLUMEN", "DOUBLE PRECISION", Importe, &L::volumen, Ambos, 2},
    {"COMENTARIO", "VARCHAR(2000)", TextoNoNulo, &L::comentario},
};

using C = TContenedor;
// CONTID tells containers apart because NROCONTENEDOR may be blank or repeated within a title. In
// a table that lacks it the upgrade adds it as a nullable INTEGER, sets it to 0 and numbers each
// group: three containers of one title and version get 1, 2 and 3. Only then can the unique index
// be built, since several rows at 0 would collide.
const Col<C> kColumnasContenedores[] = {
    QBX_COLUMNAS_VERSION(C),
    {"TITID", "INTEGER NOT NULL", Entero, {}, Aparte},
    {"CONTID", "INTEGER NOT NULL", Entero, {}, Aparte},
    {"NROCONTENEDOR", "VARCHAR(20)", TextoNoNulo, &C::nroContenedor},
    {"INDVACIO", "VARCHAR(5)", TextoNoNulo, &C::indicadorVacio},
    {"DIMENSIONES", "VARCHAR(10)", TextoNoNulo, &C::dimensiones},
    {"TIPOCARGA", "VARCHAR(10)", TextoNoNulo, &C::tipoCarga},
    {"NROPRECINTO", "VARCHAR(80)", TextoNoNulo, &C::nroPrecinto},
};

// In the order and with the types of the table's own script.
using D = TDocumento;
// The version key is spelled out instead of coming from the shared macro, because IDSOLICITUD
// stands after PRESENCIA here and no key column is NOT NULL. The upgrade creates this table when
// it is absent but alters no column of an existing one, so a new width or column needs a step of
// its own.
const Col<D> kColumnasDocumentos[] = {
    {"ANIOID", "INTEGER", Entero, {}, Aparte},
    {"NROID", "INTEGER", Entero, {}, Aparte},
    {"TITID", "INTEGER", Entero, {}, Aparte},
    {"DOCID", "INTEGER", Entero, {}, Aparte},
    {"CODDOCUMENTO", "VARCHAR(3)", TextoNoNulo, &D::codDocumento},
    {"REFERENCIA", "VARCHAR(100)", TextoNoNulo, &D::referencia},
    {"PRESENCIA", "CHAR(1)", TextoNoNulo, &D::presencia},
    {"IDSOLICITUD", "VARCHAR(17)", TextoNoNulo, {}, Aparte},
    {"REGISTRADA", "SMALLINT", Entero, &D::Registrada},
    {"FORMATO", "VARCHAR(3)", TextoNoNulo, &D::Formato},
    {"COMENTARIO", "VARCHAR(100)", Texto, {}, SoloTabla},
    // Written only when there is an image, read as bytes.
    {"IMAGEN", "BLOB SUB_TYPE 0 SEGMENT SIZE 80", Texto, {}, Aparte},
};

using I = TInfoComp;
// INFID separates the entries of one title, so the same CODDATOCOMP can appear more than once
// under it.
const Col<I> kColumnasInfoComp[] = {
    QBX_COLUMNAS_VERSION(I),
    {"TITID", "INTEGER NOT NULL", Entero, {}, Aparte},
    {"INFID", "INTEGER NOT NULL", Entero, {}, Aparte},
    {"CODDATOCOMP", "VARCHAR(10)", TextoNoNulo, &I::codDatoComp},
    {"VALOR", "VARCHAR(500)", TextoNoNulo, &I::valor},
};

#undef QBX_COLUMNAS_VERSION

} // namespace

// The last argument lists the primary key columns, which the list must declare NOT NULL. Two
// values of IDSOLICITUD under the same ANIOID and NROID give two header rows. Being const, these
// tables are visible to the schema code only through their extern declaration in the shared
// header.
const mapa::Tabla<TDatMan> kCabecera{"DATMAN", kColumnasCabecera, "ANIOID, NROID, IDSOLICITUD"};
// TITID stands before IDSOLICITUD, so title 1 can exist once in each version of a manifest.
const mapa::Tabla<TTitulo> kTitulos{"DATMANT", kColumnasTitulos, "ANIOID, NROID, TITID, IDSOLICITUD"};
const mapa::Tabla<TLinea> kLineas{"DATMANL", kColumnasLineas, "ANIOID, NROID, TITID, NROLINEA, IDSOLICITUD"};
// Containers and documents are keyed by their unique indexes, made with the table.
const mapa::Tabla<TContenedor> kContenedores{"DATMANC", kColumnasContenedores};
// Without a key list the CREATE TABLE enforces no uniqueness. DATMANDINDEX1 does that, so its
// statement must always run after the one that creates the table.
const mapa::Tabla<TDocumento> kDocumentos{"DATMAND", kColumnasDocumentos};
// Saving the same INFID twice for one title and version breaks this key.
const mapa::Tabla<TInfoComp> kInfoComp{"DATMANI", kColumnasInfoComp, "ANIOID, NROID, TITID, INFID, IDSOLICITUD"};

} // namespace qbx::localdb::man::tablas
