#pragma once
// The rules behind the declaration editor's header events: the completion of the importer or
// exporter's tax id from the client table, the description label of a code field, the agency
// lookup, the items currency, the supplier boxes and the e-mail to paste. Plain functions, so the
// rules are reached without the form.

#include "Comunes.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace qbx::declaraciones {

inline constexpr QStringView kRTNNoExiste = u"RTN NO EXISTE EN CLIENTES";
inline constexpr QStringView kPaisesDiversos = u"PAISES DIVERSOS";
// The tax ids of the header are complete at this length.
inline constexpr int kLongitudRTN = 14;

// The client table as the header looks a tax id up in it: a 14-character one exactly, a shorter one
// as the first client whose tax id begins with it.
using TBuscaCliente = std::function<std::optional<TDatosCliente>(const QString&)>;

// What the tax id box and its name label show after the box's text changed.
struct TCompletaRTN {
    bool Busca = false;      // the client table was searched
    bool Encontrado = false; // a client was found
    QString Texto;           // the box's text: the client's full tax id when found
    int InicioSeleccion = 0; // the completed part, selected so that further typing replaces it
    int LongitudSeleccion = 0;
    QString Nombre;       // the name label
    bool ConHint = false; // the label's hint shows the name
};

// Texto as it stands in the box; UltimaTecla the last key pressed on the form (a Qt key code). No
// lookup runs for four characters or fewer, nor after Delete or Backspace, so erasing the completed
// part does not bring it back.
TCompletaRTN CompletaRTNExpImp(const QString& Texto, int UltimaTecla, const TBuscaCliente& Busca);

// How a code field's description label reads its choice.
enum class TipoDescripcion {
    Codigo,    // the blank first row reads "NO DEFINIDO"
    Aduana,    // the same, without the leading word "ADUANA"
    Modalidad, // its first row "NO" is a real choice: only no selection reads "NO DEFINIDO"
    Pais,      // "XX" reads "PAISES DIVERSOS"
};
// Indice: the combo's selected row (-1 none, 0 the blank row); Descripcion: that row's description.
QString DescripcionCodigo(TipoDescripcion Tipo, int Indice, const QString& Codigo, const QString& Descripcion);

// The agency's tax id is looked up only once complete.
bool BuscaAgencia(const QString& Texto);
// "Replicar RTN desde DUXEL" is offered exactly when the agency is unknown to the catalog.
bool HabilitaReplicarAgencia(const QString& NombreAgencia);

// The items exchange rate is asked only for a chosen currency other than "USD".
bool MuestraTipoCambioItems(int Indice, const QString& Codigo);

// What the supplier boxes take of a stored supplier: at most 35 characters of its name and 50 of its
// address.
QString NombreProveedorCaratula(const QString& Nombre);
QString DireccionProveedorCaratula(const QString& Direccion);

// The importer's e-mail to paste: the stored client's for a complete tax id (trimmed), when that
// e-mail is not blank; none otherwise.
std::optional<QString> CorreoAPegar(const QString& Rtn, const TBuscaCliente& Busca);

// The additional data as name=value lines, without the blank ones.
QStringList LineasDatosAdicionales(const QString& Values);

} // namespace qbx::declaraciones
