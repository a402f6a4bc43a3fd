#pragma once
// The code tables that the data-service stand-in serves when nobody scripted them: a small,
// plainly made-up set for every table the program's download asks for, so that a person trying
// the program by hand can fill an empty catalog. None of it is any authority's data: countries
// use the codes XA to XC, which no country holds, and every name says that it is an example.

#include <QtCore/QString>

namespace qbx::simulado {

// The answer of ConsultaTablaReferencia for a list name ("rsPaises") and a filter: a TABLAREF
// document, or an empty text when the table has nothing for that filter.
QString TablaReferencia(const QString& lista, const QString& filtro);

// The answer of ConsultaNomenclador for the JSON of a tariff query: the positions whose code
// starts with the query's position filter, or an error block when none does.
QString Nomenclador(const QString& consultaJson);

} // namespace qbx::simulado
