#pragma once
// The item editor's rules that need no widget: amounts converted from the foreign currency and
// taken as a percentage of the invoice, the treaty advantages offered for a heading and an origin,
// the index rules of the heading's auto-completion, the documents tab's caption and the item's
// mandatory-field checks.

#include "qbx_rec_declaracion.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

struct TDefDatDec;
struct TDefItemDec;

namespace qbx::valoresitem {

inline constexpr char kNoDefinido[] = "NO DEFINIDO";
// The advantage a new item starts with, which accepted treaty advantages replace.
inline constexpr char kVentajaGeneral[] = "000";

// ---- amounts ----

// Rounds to two decimals with halves away from zero, on the value's shortest decimal form, so
// 1.005 gives 1.01 although the nearest double lies below it.
double RedondeaDos(double AValor);
// An amount as the item's amount edits show it: "##,###,###,##0.00".
QString TextoMonto(double AValor);
// The local amount of a foreign one: the product, rounded to two decimals. A value that is not a
// number counts as 0, so a conversion never fails.
double ConvierteMonedaExt(double AValorExt, double AFactor);
// Freight or insurance as a percentage of the invoice amount, rounded to two decimals.
double ImportePorcentaje(double AFactura, double APorcentaje);

// ---- treaty advantages ----

// Whether the treaty check may run: a full heading (16 characters) that the tariff knows, an
// import, and a country of origin chosen.
bool VerificaTratadosAplica(const QString& APosArancel, const QString& ADescPosArancel, const QString& ATipoImpExp,
                            const QString& APaisOrigen);
// The codes the treaty table gives that the item does not hold yet, each once, in the table's order.
QStringList TratadosAOfrecer(const QStringList& ATratados, const QList<TVentaja>& AVentajas);
// The ticked codes to add after the treaty dialog's OK, to a list that no longer holds "000": those
// not present yet, each once, in the dialog's order.
QStringList TratadosAAgregar(const QStringList& AMarcados, const QList<TVentaja>& AVentajas);
// The first row of an advantage code; -1 for none.
int FilaVentaja(const QList<TVentaja>& AVentajas, const QString& ACodigo);

// ---- heading auto-completion ----

// What an auto-completion event of the heading does. The event brings the typed text, the part
// the completion adds and the matched heading's index in the tariff list.
struct TAutoCompletado {
    enum TAccion {
        Ninguna,  // nothing changes
        Describe, // show Partida's description and statistical unit
        Limpia    // "NO DEFINIDO", the unit back to its first row
    };
    TAccion Accion = Ninguna;
    QString Partida;    // the heading to describe
    int UltimoIdx = -1; // the last match index from now on
};
TAutoCompletado AutoCompletaPartida(const QString& ATecleado, const QString& AAgregado, int AIndice,
                                    const QString& ATextoEdit, int AUltimoIdx);

// ---- documents tab ----

// "Documentos", then " / Info. Complementaria" and " / Ventajas" for each visible section, each
// followed by "(" count ")" when it has rows.
QString TituloDocumentos(int ADocumentos, bool AVerInfoComp, int AInfoComp, bool AVerVentajas, int AVentajas);

// ---- the item check ----

// The mandatory-field check's error text.
inline constexpr char kErrorRequerido[] = "Valor requerido o Valor en el campo no es valido.";

// The fields the check tests, each under the name of its rule.
enum class TCampoItem {
    nroExoneracionAdu,
    tipoItem,
    nroItemAsoc,
    posArancelaria,
    paisOrigen,
    paisProcDestino,
    paisAdquisicion,
    estadoMercancia,
    uniComercial,
    uniEstadistica,
    cantBultos,
    cantComercial,
    cantEstadistica,
    pesoNeto,
    pesoBruto,
    importeFOB,
    importeSeguro,
    importeFlete,
    importeOGastos,
    importeAlmacenaje,
    ajusteAIncluir,
    ajusteADeducir,
    convenioPerfActivo,
    idMatrizInsumos,
    decACancelar,
    nroItemACancelar,
    tituloCourrier,
    nroResolucion,
    cuotaArancelaria,
    descripcion,
};

// What a field's control holds: its text, its chosen row (code lists and the item type; -1 none)
// and the text of the label its error is judged by (the description label of a code list).
struct TValorCampo {
    TCampoItem Campo;
    QString Texto;
    int Fila = -1;
    QString Descripcion;
};

// The field's presence code in the item rules.
QString ReglaCampo(const TDefItemDec& ARegla, TCampoItem ACampo);
// Whether a field's value fails its check, its rule aside: a trimmed text that is empty (an
// amount's or the associated item's text counts untrimmed, so 0 passes), a code list with no row
// above the first, or a description that reads "NO DEFINIDO" where the field has one.
bool CampoFalla(const TValorCampo& AValor);
// The fields that fail, in the order given, among those whose rule is "O". None without rules:
// fixed codes that only mark the controls are not rules.
QList<TCampoItem> CamposConError(const TDefDatDec* ADefDec, const QList<TValorCampo>& AValores);

} // namespace qbx::valoresitem
