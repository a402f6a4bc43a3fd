#pragma once
// In-place edits from a quick view: one field of the record shown, stored at once in the document
// database, and the notes of the document selected in a list.
//
// The window only finds out what was double-clicked and applies what comes back (the tree node's
// caption, the notes memo); choosing the dialog, storing and updating record and row are here.

#include "Comunes.h"
#include "dm_PluvexDat.h"
#include "qbx_listacampos.h"
#include "qbx_tipolista.h"

#include <QtCore/QString>

#include <optional>

class QWidget;
class TdmPluvexDec;
class TdmPluvexMan;

namespace qbx::vistarapida {

// ---- the store update of a field ----

// The statements of one edit (separated by ";"), with the value as :VALUE and every key column as
// the parameter of its own name, and the key values to bind: whole numbers for the numeric key
// columns, text for the request id.
struct TActualizacionCampo {
    QString Sentencias;
    TdmPluvexDat::TClaveCampo Clave;
};

// The update a descriptor's target asks for. Table and column come from the fixed table of targets,
// never from the text. An item column of a declaration that carries a header total brings a second
// statement that sums that column over the items of the same version into that version's header.
// None for a target that does not read back, or whose key holds a value its column cannot take.
// Tipo is the row's edit kind: an amount ("D") is handed to the engine to fit to its column.
std::optional<TActualizacionCampo> ActualizacionCampo(const QString& Query, const QString& Tipo = {});

// ---- the field edit ----

// The dialog of a row's edit kind. A text of 60 characters or more is edited on several lines.
enum class TDialogoEdicion { Ninguno, Memo, Linea, Fecha, Importe, Entero };
TDialogoEdicion DialogoEdicion(const TlvVRapidaItem& Item);

// What an edited row shows for its new value: a multi-line text its first 50 characters, a one-line
// text the whole of it, a date day/month/year, an amount "##,###,###,##0.00####", a whole number with
// thousands separators (whatever pattern the row was loaded with).
QString TextoEditado(const TlvVRapidaItem& Item);

struct TResultadoEdicion {
    QString Campo;         // the row's caption
    QString Texto;         // what the row shows now
    bool UnaLinea = false; // edited in the one-line dialog
};

// Whether an edit renames the manifest tree's selected node: a one-line edit of the title number or
// of a description (the window applies it while it holds a manifest and a node is selected).
bool RenombraNodo(const TResultadoEdicion& Resultado);

// The double-click on row Fila of the list. Nothing for a row without descriptor, or whose target
// does not read back. The dialog of the row's kind ("Digite nuevo valor", the field's caption, the
// current value; a one-line text with the row's length and capitals) owned by Owner; on OK the
// store runs the update first, and only once it has stored it do the record's field and the row
// take the new value. A store failure shows "ERROR" with the store's text and leaves both as they
// were. A row without target (an editor's in-memory row) changes record and row only.
// Gives what changed, none when nothing did.
std::optional<TResultadoEdicion> EditaCampo(QWidget* Owner, TListaCampos& Lista, qsizetype Fila, TdmPluvexDat& Dat);

// ---- the notes ----

struct TSituacionNotas {
    // The list of the page the notes double-click came from; none for a page without notes.
    std::optional<TipoLista> Pagina;
    // The selected row of that page's list (null: none selected).
    TItemListaDec* Declaracion = nullptr;
    TItemListaDecVal* DeclaracionValor = nullptr;
    TItemListaMan* Manifiesto = nullptr;
    // The notes the dialog starts with: the memo's text when the memo itself was double-clicked,
    // empty from its caption panel.
    QString TextoInicial;
    // The stores of the lists.
    TdmPluvexDec* Dec = nullptr;
    TdmPluvexMan* Man = nullptr;
};

// The notes edit: nothing unless the page has a selected row. A multi-line dialog owned by Owner
// (label "NOTAS", at most 500 characters, typed in capitals); on OK the row's Observaciones take
// the text and the store keeps it for the row's document (its current version). Gives the text the
// page's memo shows now, none when the dialog was cancelled or did not open.
std::optional<QString> EditaNotas(QWidget* Owner, const TSituacionNotas& Situacion);

} // namespace qbx::vistarapida
