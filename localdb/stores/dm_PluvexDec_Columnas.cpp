// The child tables of a declaration version, one list each: their definitions, inserts and
// readers come from here.
#include "dm_PluvexDec_p.h"

namespace qbx::localdb::dec::tablas {

namespace {

using enum mapa::Regla;
using enum mapa::Uso;
// Entries are filled by position: column name, SQL definition, rule, record member, use, number of
// decimals and the member's _Specified flag. Because the flag comes last, an entry that has one
// must also write out the use and the decimals, which is why so many lines carry "Ambos, -1"
// before it. Leaving one of the two out would shift the flag into the wrong place.
template <class R> using Col = mapa::Columna<R>;

// Every table keeps the rows of one version: its key leads each row and is bound by the writer.
#define QBX_COLUMNAS_VERSION(R)                                                                                        \
    Col<R>{"ANIOID", "INTEGER NOT NULL", Entero, {}, Aparte}, Col<R>{"NROID", "INTEGER NOT NULL", Entero, {}, Aparte}, \
        Col<R> {                                                                                                       \
        "IDSOLICITUD", "VARCHAR(17) NOT NULL", TextoNoNulo, {}, Aparte                                                 \
    }

using I = TItemDec;
// The first three entries have no member and the use Aparte, so the version's key never comes from
// the item itself; NROITEM does, and must therefore differ between the items of one version. Where
// a column is NUMERIC, the decimals given must agree with its definition: NUMERIC(15,4) goes with
// 4 and NUMERIC(15,6) with 6, while the DOUBLE PRECISION amounts have -1. If you change the scale
// in one place, change it in the other too.
const Col<I> kColumnasItems[] = {
    QBX_COLUMNAS_VERSION(I),
    {"NROITEM", "INTEGER NOT NULL", Entero, &I::nroItem},
    {"TIPOITEM", "VARCHAR(10)", TextoNoNulo, &I::tipoItem, Ambos, -1, &I::FtipoItem_Specified},
    {"POSARANCELARIA", "VARCHAR(26)", TextoNoNulo, &I::posArancelaria, Ambos, -1, &I::FposArancelaria_Specified},
    {"IDMATRIZINSUMOS", "VARCHAR(30)", TextoNoNulo, &I::idMatrizInsumos, Ambos, -1, &I::FidMatrizInsumos_Specified},
    {"NROITEMASOC", "INTEGER", Entero, &I::nroItemAsoc},
    {"DECACANCELAR", "VARCHAR(30)", TextoNoNulo, &I::decACancelar, Ambos, -1, &I::FdecACancelar_Specified},
    {"NROITEMACANCELAR", "INTEGER", Entero, &I::nroItemACancelar},
    {"PESONETO", "NUMERIC(15,4)", Importe, &I::pesoNeto, Ambos, 4, &I::FpesoNeto_Specified},
    {"PESOBRUTO", "NUMERIC(15,4)", Importe, &I::pesoBruto, Ambos, 4, &I::FpesoBruto_Specified},
    {"CANTBULTOS", "NUMERIC(15,4)", Importe, &I::cantBultos, Ambos, 4, &I::FcantBultos_Specified},
    {"PAISORIGEN", "VARCHAR(3)", TextoNoNulo, &I::paisOrigen, Ambos, -1, &I::FpaisOrigen_Specified},
    {"PAISPROCDESTINO", "VARCHAR(3)", TextoNoNulo, &I::paisProcDestino, Ambos, -1, &I::FpaisProcDestino_Specified},
    {"PAISADQUISICION", "VARCHAR(3)", TextoNoNulo, &I::paisAdquisicion, Ambos, -1, &I::FpaisAdquisicion_Specified},
    {"ESTADOMERCANCIA", "VARCHAR(3)", TextoNoNulo, &I::estadoMercancia, Ambos, -1, &I::FestadoMercancia_Specified},
    {"UNICOMERCIAL", "VARCHAR(10)", TextoNoNulo, &I::uniComercial, Ambos, -1, &I::FuniComercial_Specified},
    {"CANTCOMERCIAL", "NUMERIC(15,4)", Importe, &I::cantComercial, Ambos, 4, &I::FcantComercial_Specified},
    {"UNIESTADISTICA", "VARCHAR(10)", TextoNoNulo, &I::uniEstadistica, Ambos, -1, &I::FuniEstadistica_Specified},
    {"CANTESTADISTICA", "NUMERIC(15,4)", Importe, &I::cantEstadistica, Ambos, 4, &I::FcantEstadistica_Specified},
    {"IMPORTEFOB", "DOUBLE PRECISION", Importe, &I::importeFOB, Ambos, -1, &I::FimporteFOB_Specified},
    {"IMPORTEFLETE", "DOUBLE PRECISION", Importe, &I::importeFlete, Ambos, -1, &I::FimporteFlete_Specified},
    {"IMPORTESEGURO", "DOUBLE PRECISION", Importe, &I::importeSeguro, Ambos, -1, &I::FimporteSeguro_Specified},
    {"IMPORTEOGASTOS", "DOUBLE PRECISION", Importe, &I::importeOGastos, Ambos, -1, &I::FimporteOGastos_Specified},
    {"IMPORTEALMACENAJE", "DOUBLE PRECISION", Importe, &I::importeAlmacenaje, Ambos, -1,
     &I::FimporteAlmacenaje_Specified},
    {"AJUSTEAINCLUIR", "DOUBLE PRECISION", Importe, &I::ajusteAIncluir, Ambos, -1, &I::FajusteAIncluir_Specified},
    {"AJUSTEADEDUCIR", "DOUBLE PRECISION", Importe, &I::ajusteADeducir, Ambos, -1, &I::FajusteADeducir_Specified},
    {"IMPORTEFOBEXT", "NUMERIC(15,6)", Importe, &I::importeFOBExt, Ambos, 6},
    {"IMPORTEFLETEEXT", "NUMERIC(15,6)", Importe, &I::importeFleteExt, Ambos, 6},
    {"IMPORTESEGUROEXT", "NUMERIC(15,6)", Importe, &I::importeSeguroExt, Ambos, 6},
    {"IMPORTEOGASTOSEXT", "NUMERIC(15,6)", Importe, &I::importeOGastosExt, Ambos, 6},
    {"IMPORTEALMACENAJEEXT", "NUMERIC(15,6)", Importe, &I::importeAlmacenajeExt, Ambos, 6},
    {"AJUSTEAINCLUIREXT", "NUMERIC(15,6)", Importe, &I::ajusteAIncluirExt, Ambos, 6},
    {"AJUSTEADEDUCIREXT", "NUMERIC(15,6)", Importe, &I::ajusteADeducirExt, Ambos, 6},
    {"DESCRIPCION", "VARCHAR(500)", TextoNoNulo, &I::descripcion, Ambos, -1, &I::Fdescripcion_Specified},
    {"COMENTARIO", "VARCHAR(2000)", TextoNoNulo, &I::comentario, Ambos, -1, &I::Fcomentario_Specified},
    {"CUOTAARANCELARIA", "VARCHAR(20)", TextoNoNulo, &I::cuotaArancelaria, Ambos, -1, &I::FcuotaArancelaria_Specified},
    {"CONVENIOPERFACTIVO", "VARCHAR(20)", TextoNoNulo, &I::convenioPerfActivo, Ambos, -1,
     &I::FconvenioPerfActivo_Specified},
    {"NROEXONERACIONADU", "VARCHAR(50)", TextoNoNulo, &I::nroExoneracionAdu, Ambos, -1,
     &I::FnroExoneracionAdu_Specified},
    {"TITULOCOURIER", "VARCHAR(50)", TextoNoNulo, &I::tituloCourrier, Ambos, -1, &I::FtituloCourrier_Specified},
    {"NRORESOLUCION", "VARCHAR(50)", TextoNoNulo, &I::nroResolucion, Ambos, -1, &I::FnroResolucion_Specified},
    {"EMBARQUE", "VARCHAR(20)", TextoNoNulo, &I::Embarque},
    {"STOCK", "VARCHAR(20)", TextoNoNulo, &I::Stock},
    {"MODELOMERCANCIAS", "VARCHAR(60)", TextoNoNulo, &I::Modelo},
    {"NROFACTURA", "VARCHAR(50)", TextoNoNulo, &I::NroFactura},
    {"DATOSADICIONALES", "VARCHAR(2048)", TextoNoNulo, &I::DatosAdicionales},
    {"GRUPO", "VARCHAR(10)", TextoNoNulo, &I::Grupo},
    // Read back by the reader, which derives a missing price from the item's amounts.
    {"PRECIOUNITARIO", "NUMERIC(18,6)", Importe, &I::precioUnitario, Escritura, 6},
};

using B = TLineaBultoDec;
// The line number is taken from the record, so whoever fills the list has to number the lines
// without repeats within a version. None of these columns has a _Specified flag, so the records
// carry just their values here.
const Col<B> kColumnasBultos[] = {
    QBX_COLUMNAS_VERSION(B),
    {"NROLINEA", "INTEGER NOT NULL", Entero, &B::nroLinea},
    {"CANTAFECTADA", "INTEGER", Entero, &B::cantAfectada},
    {"PESOAFECTADO", "DOUBLE PRECISION", Doble, &B::pesoAfectado},
};

using D = TDocumento;
// Both NROLINEA and DOCID come from the record, and together they tell one document of a version
// from another. Two columns have no member: IMAGEN, which is bound and read apart from the list,
// and COMENTARIO, which is there for the table's definition alone. Adding a member to either would
// not be enough, since their use also keeps them out of the ordinary path.
const Col<D> kColumnasDocumentos[] = {
    QBX_COLUMNAS_VERSION(D),
    {"NROLINEA", "INTEGER NOT NULL", Entero, &D::NroLinea},
    {"DOCID", "INTEGER NOT NULL", Entero, &D::DocId},
    {"CODDOCUMENTO", "VARCHAR(10)", TextoNoNulo, &D::codDocumento, Ambos, -1, &D::FcodDocumento_Specified},
    {"REFERENCIA", "VARCHAR(100)", TextoNoNulo, &D::referencia, Ambos, -1, &D::Freferencia_Specified},
    {"PRESENCIA", "VARCHAR(5)", TextoNoNulo, &D::presencia, Ambos, -1, &D::Fpresencia_Specified},
    {"REFERENCIAN", "VARCHAR(100)", TextoNoNulo, &D::referenciaNueva, Ambos, -1, &D::FreferenciaNueva_Specified},
    {"REGISTRADA", "SMALLINT", Entero, &D::Registrada},
    {"FORMATO", "VARCHAR(3)", TextoNoNulo, &D::Formato},
    // The image is written only when there is one, and read as bytes.
    {"IMAGEN", "BLOB SUB_TYPE 0 SEGMENT SIZE 80", Texto, {}, Aparte},
    {"ETIQUETAS", "VARCHAR(2048)", TextoRecortado, &D::Etiquetas},
    {"COMENTARIO", "VARCHAR(100)", Texto, {}, SoloTabla},
};

using C = TInfoComp;
// NROLINEA is filled from TitId, a member of another name, and InfId completes the row's key. Both
// must be set before the insert, as the columns are NOT NULL.
const Col<C> kColumnasInfoComp[] = {
    QBX_COLUMNAS_VERSION(C),
    {"NROLINEA", "INTEGER NOT NULL", Entero, &C::TitId},
    {"INFID", "INTEGER NOT NULL", Entero, &C::InfId},
    {"CODDATOCOMP", "VARCHAR(10)", TextoNoNulo, &C::codDatoComp, Ambos, -1, &C::FcodDatoComp_Specified},
    {"VALOR", "VARCHAR(500)", TextoNoNulo, &C::valor, Ambos, -1, &C::Fvalor_Specified},
};

using V = TVentaja;
// The record supplies just the code and its flag. NROLINEA and VENID have no member, so the writer
// has to bind them itself along with the version's key; the list alone would leave two NOT NULL
// columns without a value.
const Col<V> kColumnasVentajas[] = {
    QBX_COLUMNAS_VERSION(V),
    {"NROLINEA", "INTEGER NOT NULL", Entero, {}, Aparte},
    {"VENID", "INTEGER NOT NULL", Entero, {}, Aparte},
    {"CODVENTAJA", "VARCHAR(20)", TextoNoNulo, &V::codVentaja, Ambos, -1, &V::FcodVentaja_Specified},
};

using M = TItemMedioTransporte;
// MedioId numbers the rows within the version; there is no item line in this table, so a means of
// transport belongs to the whole declaration. Some columns and members differ in name, such as
// NROMARCHAMO with nroPrecinto and CODIGOTRANS with transportista, so match them through this list
// and not by spelling. The list is also read outside the store through kMedios, so a renamed or
// dropped column reaches those readers as well.
const Col<M> kColumnasMedios[] = {
    QBX_COLUMNAS_VERSION(M),
    {"MEDIOID", "INTEGER NOT NULL", Entero, &M::MedioId},
    {"CODIGOTRANS", "VARCHAR(20)", TextoNoNulo, &M::transportista, Ambos, -1, &M::Ftransportista_Specified},
    {"PAISCONDUCTOR", "VARCHAR(3)", TextoNoNulo, &M::paisConductor, Ambos, -1, &M::FpaisConductor_Specified},
    {"NOMBRECONDUCTOR", "VARCHAR(100)", TextoNoNulo, &M::nombreConductor, Ambos, -1, &M::FnombreConductor_Specified},
    {"DOCCONDUCTOR", "VARCHAR(30)", TextoNoNulo, &M::docConductor, Ambos, -1, &M::FdocConductor_Specified},
    {"LICCONDUCTOR", "VARCHAR(30)", TextoNoNulo, &M::licenciaConductor, Ambos, -1, &M::FlicenciaConductor_Specified},
    {"NROCONTENEDOR", "VARCHAR(30)", TextoNoNulo, &M::nroContenedor, Ambos, -1, &M::FnroContenedor_Specified},
    {"NROMARCHAMO", "VARCHAR(40)", TextoNoNulo, &M::nroPrecinto, Ambos, -1, &M::FnroPrecinto_Specified},
    {"CANTBULTOS", "NUMERIC(15,4)", Doble, &M::cantidadBultos, Ambos, 4},
    {"PESOBULTOS", "DOUBLE PRECISION", Doble, &M::pesoBultos},
    {"MATRICULATRANS", "VARCHAR(30)", TextoNoNulo, &M::matriculaTransporte, Ambos, -1,
     &M::FmatriculaTransporte_Specified},
    {"NROEJESTRANS", "INTEGER", Entero, &M::nroEjesTransporte},
    {"PESOTRANS", "DOUBLE PRECISION", Doble, &M::pesoTransporteKg},
    {"MARCATRANS", "VARCHAR(50)", TextoNoNulo, &M::marcaTransporte, Ambos, -1, &M::FmarcaTransporte_Specified},
    {"MOTORTRANS", "VARCHAR(50)", TextoNoNulo, &M::motorTransporte, Ambos, -1, &M::FmotorTransporte_Specified},
    {"CHASISTRANS", "VARCHAR(50)", TextoNoNulo, &M::chasisTransporte, Ambos, -1, &M::FchasisTransporte_Specified},
    {"MATRICULAREM", "VARCHAR(30)", TextoNoNulo, &M::matriculaRemolque, Ambos, -1, &M::FmatriculaRemolque_Specified},
    {"NROEJESREM", "INTEGER", Entero, &M::nroEjesRemolque},
    {"PESOREM", "DOUBLE PRECISION", Doble, &M::pesoRemolqueKg},
};

using L = FilaLiquidacion;
// The record holds the totals of a settlement but no line number, so NROLINEA is bound by the
// writer. The amounts follow the rule Doble and have no _Specified flag, unlike the item's amounts
// in kColumnasItems, most of which have one.
const Col<L> kColumnasLiquidacion[] = {
    QBX_COLUMNAS_VERSION(L),
    {"NROLINEA", "INTEGER NOT NULL", Entero, {}, Aparte},
    {"VALORADUANA", "DOUBLE PRECISION", Doble, &L::valorAduana},
    {"VALORADUANAAJUS", "DOUBLE PRECISION", Doble, &L::valorAduanaAjus},
    {"VALORADUANAAJUSIMP", "DOUBLE PRECISION", Doble, &L::valorAduanaAjusImp},
    {"TOTALAPAGARLIQ", "DOUBLE PRECISION", Doble, &L::totalAPagar},
    {"TOTALAGARANTIZARLIQ", "DOUBLE PRECISION", Doble, &L::totalAGarantizar},
    {"EXTERNALAPPLIQID", "VARCHAR(50)", TextoNoNulo, &L::externalAppLiqId},
};

using T = TItemTribDec;
// NROLINEA and TRIBID are bound by the writer, as the record has no member for them here. CONCEPTO
// is an ordinary column outside the key, so what keeps two tributes of one line apart is TRIBID
// and not their concept.
const Col<T> kColumnasTributos[] = {
    QBX_COLUMNAS_VERSION(T),
    {"NROLINEA", "INTEGER NOT NULL", Entero, {}, Aparte},
    {"TRIBID", "INTEGER NOT NULL", Entero, {}, Aparte},
    {"CONCEPTO", "VARCHAR(10)", TextoNoNulo, &T::concepto, Ambos, -1, &T::Fconcepto_Specified},
    {"BASEIMPONIBLE", "DOUBLE PRECISION", Doble, &T::baseImponible},
    {"TASA", "DOUBLE PRECISION", Doble, &T::tasa},
    {"TIPOOBLIGACION", "VARCHAR(2)", TextoNoNulo, &T::tipoObligacion, Ambos, -1, &T::FtipoObligacion_Specified},
    {"IMPORTE", "DOUBLE PRECISION", Doble, &T::importe},
};

using J = TMensajeDec;
// The line is the message's nroItem, and NROMENSAJE is bound apart by the writer, which lets one
// item have several messages. TEXTO takes the member descripcion and holds at most 250 characters.
const Col<J> kColumnasMensajes[] = {
    QBX_COLUMNAS_VERSION(J),
    {"NROLINEA", "INTEGER NOT NULL", Entero, &J::nroItem},
    {"NROMENSAJE", "INTEGER NOT NULL", Entero, {}, Aparte},
    {"TEXTO", "VARCHAR(250)", TextoNoNulo, &J::descripcion, Ambos, -1, &J::Fdescripcion_Specified},
};

using P = TPagoDec;
// Payments carry their own line number, which has to be unique within the version. TIPOOBLIGACION
// has the same width, two characters, as the column of that name in kColumnasTributos; widen both
// together if the codes ever grow.
const Col<P> kColumnasPagos[] = {
    QBX_COLUMNAS_VERSION(P),
    {"NROLINEA", "INTEGER NOT NULL", Entero, &P::NroLinea},
    {"TIPOOBLIGACION", "VARCHAR(2)", TextoNoNulo, &P::tipoObligacion, Ambos, -1, &P::FtipoObligacion_Specified},
    {"MEDIODEPAGO", "VARCHAR(10)", TextoNoNulo, &P::medioDePago, Ambos, -1, &P::FmedioDePago_Specified},
    {"IDENTIFICADORPAGO", "VARCHAR(50)", TextoNoNulo, &P::referencia, Ambos, -1, &P::Freferencia_Specified},
    {"IMPORTE", "DOUBLE PRECISION", Doble, &P::importe},
};

#undef QBX_COLUMNAS_VERSION

} // namespace

// Each table joins its SQL name, its column list and its key columns. The key columns named in the
// third argument are NOT NULL in their lists, and they must stay so. A const object at namespace
// scope is private to its source file unless an extern declaration has been seen before it, so a
// table added here also needs its declaration in a header that is included above.
const mapa::Tabla<TItemDec> kItems{"DATDECL", kColumnasItems, "ANIOID, NROID, IDSOLICITUD, NROITEM"};
const mapa::Tabla<TLineaBultoDec> kBultos{"DATDECB", kColumnasBultos, "ANIOID, NROID, IDSOLICITUD, NROLINEA"};
const mapa::Tabla<TDocumento> kDocumentos{"DATDECD", kColumnasDocumentos,
                                          "ANIOID, NROID, IDSOLICITUD, NROLINEA, DOCID"};
const mapa::Tabla<TInfoComp> kInfoComp{"DATDECI", kColumnasInfoComp, "ANIOID, NROID, IDSOLICITUD, NROLINEA, INFID"};
const mapa::Tabla<TVentaja> kVentajas{"DATDECV", kColumnasVentajas, "ANIOID, NROID, IDSOLICITUD, NROLINEA, VENID"};
// The key ends in MEDIOID, with no line number, in agreement with its column list. An edit of a
// single row has to name all four columns, since MEDIOID starts again in other versions.
const mapa::Tabla<TItemMedioTransporte> kMedios{"DATDECMT", kColumnasMedios, "ANIOID, NROID, IDSOLICITUD, MEDIOID"};
const mapa::Tabla<FilaLiquidacion> kLiquidacion{"DATDECLIQ", kColumnasLiquidacion,
                                                "ANIOID, NROID, IDSOLICITUD, NROLINEA"};
const mapa::Tabla<TItemTribDec> kTributos{"DATDECT", kColumnasTributos, "ANIOID, NROID, IDSOLICITUD, NROLINEA, TRIBID"};
// NROMENSAJE closes the key, so messages about the same item can share NROLINEA as long as each
// gets its own number from the writer.
const mapa::Tabla<TMensajeDec> kMensajes{"DATDECLIQMSJS", kColumnasMensajes,
                                         "ANIOID, NROID, IDSOLICITUD, NROLINEA, NROMENSAJE"};
const mapa::Tabla<TPagoDec> kPagos{"DATDECP", kColumnasPagos, "ANIOID, NROID, IDSOLICITUD, NROLINEA"};

} // namespace qbx::localdb::dec::tablas
