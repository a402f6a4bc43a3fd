#pragma once
// The rules of one transport means that its editor applies: which fields the regime's rules name,
// in the order they are applied, which of them a mandatory rule finds empty, and when a typed
// plate or carrier tax id is long enough to be looked up.

#include "Comunes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qbx::declaraciones {

// How a field of the means is judged empty: a text by its trimmed text, the driver's country by a
// valid code, a number by the value 0.
enum class TTipoCampoMedio { Texto, Pais, Numero };

struct TCampoMedio {
    QString Nombre; // the property of TItemMedioTransporte and of its rules
    TTipoCampoMedio Tipo;
};

// Every field the rules name, in the order the editor applies them.
const QList<TCampoMedio>& CamposMedio();

// The rule code ("O", "F", "P" or empty) of a field; empty for a name the rules do not know.
QString ReglaCampoMedio(const TDefItemMedioTransporte& Reglas, const QString& Nombre);

// The mandatory fields that Medio leaves empty: first the texts, then the country, then the
// numbers. A driver's country that is not a valid choice comes as an empty code.
QStringList CamposFaltantesMedio(const TDefItemMedioTransporte& Reglas, const TItemMedioTransporte& Medio);

// A typed plate of more than five characters is looked up in the vehicle catalog.
bool PlacaConsultable(const QString& Placa);
// The filter of the plate lookup at the customs service: the first seven characters of the
// trimmed plate.
QString FiltroPlacaDuxel(const QString& Placa);
// A carrier is named only for a tax id of exactly fourteen characters (trimmed).
bool RtnTransportistaCompleto(const QString& Rtn);

} // namespace qbx::declaraciones
