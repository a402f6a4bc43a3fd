#pragma once
// Items that declare containers and truck chassis themselves: one item per number typed in a list,
// one item per line of the maker's container inventory, and the container number found in each
// item's description kept as its complementary datum. Plain functions over records; the editor and
// its two dialogs call them.

#include "qbx_contratoservicio.h"
#include "qbx_rec_declaracion.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class TdmGlobales;

namespace qbx::declaraciones {

inline constexpr QStringView kCodDatoContenedor = u"C175";
inline constexpr QStringView kCodDatoChasis = u"C155";
inline constexpr QStringView kPosArancelContenedor = u"8609.00.00.00";
inline constexpr QStringView kPosArancelChasis = u"8716.39.00.00";
// The datum of an item whose description names no valid container.
inline constexpr QStringView kContenedorDesconocido = u"XXXX";

enum class TTipoContenedor { Contenedor, Chasis };

// What the list dialog holds when it is accepted.
struct TListaContenedores {
    QString Lista; // one number per line; blank lines count for nothing
    double Peso = 0;
    double Cantidad = 0;
    QString Descripcion;
    TTipoContenedor Tipo = TTipoContenedor::Contenedor;
    QString PosArancel;
    bool IncluyeNumero = false; // the number follows the description
};

// The list's non-blank lines, trimmed, in order; repeats kept.
QStringList NumerosDeLista(const QString& ALista);
// 11 characters once trimmed, with a right ISO 6346 check digit.
bool EsNroContenedor(const QString& ANumero);
// One text per number that is not a valid container number; none for chassis, which have no check.
// Repeated numbers are not reported.
QStringList ValidaContenedores(const TListaContenedores& ALista);
// One item per number, numbered from 1 in list order.
QList<TItemDec> GeneraItemsContenedores(const TListaContenedores& ALista);

// The item that declares one line of the inventory: a chassis for any type but 0.
TItemDec CreaItemDeInventario(const TXItemInvCont& ALinea);

// The first word of the description (separators cleaned, words of three characters or more) that
// is a valid container number; empty when none is.
QString NroContenedorDeDescripcion(const QString& ADescripcion);
// Gives every item with a description its container datum: the number found in the description,
// else "XXXX", in its existing container entry or in a new one. Items with a blank description are
// left alone. The rows changed, in order.
QList<int> GeneraDatoCompContenedor(QList<TItemDec>& AItems);

// ---- the inventory query ----

// The texts of an inventory line's row: type, number, item, origin, entry id, preprinted number,
// entry and expiry dates, days to expiry without sign.
QStringList TextosFilaInventario(const TXItemInvCont& ALinea);
// The service's answer read; none for an empty or unreadable text.
std::optional<TXInventarioCont> LeeInventario(const QString& AJson);

struct TResultadoInventario {
    std::optional<TXInventarioCont> Respuesta; // none: nothing readable came back
    bool Fallo = false;                        // the call failed; Error says why
    QString Error;
};
// Asks the maker's data service for the inventory between the two dates, with a client and a
// control record of its own. Meant for a worker thread: the control record is filled on the UI
// thread, which must not be waiting for the caller meanwhile.
TResultadoInventario ConsultaInventarioContenedores(TdmGlobales& g, TDateTime AFechaIni, TDateTime AFechaFin);

} // namespace qbx::declaraciones
