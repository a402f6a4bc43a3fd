#pragma once
// What the transport-means rectification asks of the layers above the data service, handed over
// once by the program (app/qbx_vinculos.cpp): the declaration editor's transport-means editor and
// the quick view's rows of one transport means. A window that reaches one never handed over ends
// the program with its name: that is a wiring fault, not a state to work around.

#include "Comunes.h"
#include "IDuxelWS.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class QWidget;

namespace qbx::servicio {

class IEditorMedioTransporte {
public:
    virtual ~IEditorMedioTransporte() = default;
    // Shows the editor modally on a copy of MedioTrans under the regime's field rules; after OK the
    // transport means built from the edits, after Cancel none.
    virtual std::optional<TItemMedioTransporte>
    ObtieneItemMedioTransporte(QWidget* AOwner, const TItemMedioTransporte& MedioTrans, const TDefDatDec& ADefDec,
                               int AIdUsuarioDUXEL, int AAnioId, int ANroId) = 0;
};

// One row of a quick view: its caption and shown value, and, when the field can be edited in
// place, what it is and where its value lives (inside the transport means given to the loader).
struct TCampoVistaRapida {
    QString Campo;
    QString Contenido;
    std::optional<TlvVRapidaItem> Item;
};

class IVistaRapidaMedio {
public:
    virtual ~IVistaRapidaMedio() = default;
    // The rows of one transport means; the items point into Medio, which must outlive them.
    virtual QList<TCampoVistaRapida> CargaCamposMedioTransporte(TItemMedioTransporte& Medio) = 0;
};

// Hand-over (not owned; each must outlive its use). Null takes one back.
void EstableceEditorMedioTransporte(IEditorMedioTransporte* editor);
void EstableceVistaRapidaMedio(IVistaRapidaMedio* vista);
IEditorMedioTransporte* EditorMedioTransporteEstablecido();
IVistaRapidaMedio* VistaRapidaMedioEstablecida();
// What the windows call; each ends the program when its interface was never handed over.
IEditorMedioTransporte& EditorMedioTransporte();
IVistaRapidaMedio& VistaRapidaMedio();

// How one quick-view field is edited: the memo for long texts (a maximum of 200 or more), a
// one-line edit for shorter ones, a date, an amount or a whole number; none for an unknown kind.
enum class TDialogoCampo { Ninguno, Memo, Texto, Fecha, Numero, Entero };
TDialogoCampo DialogoDeCampo(const TlvVRapidaItem& Item);
// The text a quick-view row shows for the value its item points at: a memo text's first 50
// characters, a date, an amount with two decimals or a whole number.
QString TextoDeCampo(const TlvVRapidaItem& Item);

} // namespace qbx::servicio
