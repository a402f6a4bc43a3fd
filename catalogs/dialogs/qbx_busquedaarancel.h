#pragma once
// The rules of the tariff search: when its buttons may be pressed, the local searches of the
// catalog's tariff (by words of the description or by the beginning of the code), the taxes of a
// position, and the reading of the data service's classification counts. Plain functions, so that
// they are reached without the dialog.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class TdmReferencias;

namespace qbx::aranceles {

// A description search needs at least 3 characters, blanks around them not counted.
bool HabilitaBusquedaDescripcion(const QString& ANombre);

struct THabilitaCodigo {
    bool Buscar = false;     // the code searches (local and service)
    bool Actualizar = false; // the download of the code's tariff entry
};
// Any code can be searched; only a code of 4 characters or more can be downloaded.
THabilitaCodigo HabilitaBusquedaCodigo(const QString& ACodigo);

// Longest description shown in the result list; the row keeps the whole one.
inline constexpr int kLargoDescripcionLista = 80;

// A row of the result list: Participacion is the share of classifications in percent, 0 for none.
struct TFilaArancel {
    QString Codigo;
    QString Descripcion;
    double Participacion = 0;
};

// The share column's text: "#0.00" with the program's decimal separator when above 0, else empty.
QString TextoParticipacion(double AParticipacion);
// The share column's text read back with the program's decimal separator; empty counts as 0.
double ValorParticipacion(const QString& ATexto);
// Where a row of the share ANueva goes in a list of ACantidad rows ordered by share, largest first
// (AParticipacionEn gives the share of a row), so that rows of equal share stay in the order they
// were added. Rows without share, the whole of a local search, go straight to the end.
int PosicionPorParticipacion(int ACantidad, const std::function<double(int)>& AParticipacionEn, double ANueva);

struct TResultadoBusqueda {
    bool Buscado = false; // false when there was nothing to search for
    QList<TFilaArancel> Filas;
    QString Error; // the database's text; the rows read before it stay
};

// The words of a description search: cleaned, then only those of 3 characters or more.
QStringList PalabrasBusqueda(const QString& ATexto);
// Tariff rows whose description holds every word, in code order. Nothing is searched without words.
TResultadoBusqueda BuscaPorPalabras(TdmReferencias& AReferencias, const QStringList& APalabras);
// A code of 16 characters or more is searched exactly; a shorter one lists every code that begins
// with it (a heading with its subheadings and positions). The code is used as typed.
TResultadoBusqueda BuscaPorCodigo(TdmReferencias& AReferencias, const QString& ACodigo);

struct TImpuestoArancel {
    QString Concepto;
    QString Descripcion;
    QString Importe; // the rate with 6 decimals
};
struct TResultadoImpuestos {
    QList<TImpuestoArancel> Impuestos;
    QString Error;
};
// The taxes of a tariff position, in concept order.
TResultadoImpuestos ImpuestosArancel(TdmReferencias& AReferencias, const QString& ACodigo);

// The service's answer as lines; a line break at the very end starts no further line.
QStringList LineasRespuesta(const QString& ATexto);

struct TClasificacion {
    QString Codigo;
    int Veces = 0;
};
struct TClasificaciones {
    QList<TClasificacion> Pares; // in the answer's order, a trailing odd line left out
    int Total = 0;               // the sum of every count
    QString Error;               // a count that is not an integer; then there are no pairs
};
TClasificaciones LeeClasificaciones(const QString& ATexto);
// A pair's share of the total in percent; 0 when the total is not above 0.
double Participacion(int AVeces, int ATotal);
// The header line over the results of a service search.
QString TextoTotalRegistros(int ATotal, int ASegundos);

} // namespace qbx::aranceles
