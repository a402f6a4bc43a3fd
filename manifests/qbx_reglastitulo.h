#pragma once
// The rules of the title, line and container editors that need no widget: which prefix list a
// transport letter offers, the courier categories, the close protocol, the list captions, the
// duplicate and search passes over container numbers, and the amount rules of lines and titles.

#include "qbx_record.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct TDocumento;

namespace qbx::titulo {

// The prefix list of a transport letter: "A" airlines, "T" customs offices, "M" the countries with
// the port box; any other letter offers none.
enum class TListaPrefijo { Ninguna, Aerolineas, Aduanas, Paises };
TListaPrefijo ListaPrefijo(const QString& ATipoMan);

// The courier categories: row 0 stands for none.
inline constexpr int kFilasCategoria = 4;
QString CodigoCategoria(int fila);         // "A", "B", "C"; empty for row 0 or out of range
int FilaCategoria(const QString& ACodigo); // 1 to 3 for "A" to "C"; 0 otherwise
QString DescCategoria(int fila);           // "NO DEFINIDO" for row 0 or out of range
QString DescCategoriaCodigo(const QString& ACodigo);
// What a three-value indicator list shows for a stored value: "S", "N", or the empty entry.
QString IndicadorMostrado(const QString& AValor);

// "Importe total": the sum of the four amounts as "###,###,##0.00".
QString TextoTotal(double AFob, double AFlete, double AGastos, double ASeguro);

// What a close request ends in.
enum class TCierre { Cancela, Acepta, Verifica, Pregunta };
// Mode 3 and an unchanged document close with Cancel; a requested save closes with OK, through the
// header check when AVerifica; otherwise the clerk is asked.
TCierre DecideCierre(int ATipo, bool AModificado, bool AGuardar, bool AVerifica);

// A tab caption: the name followed by "(" count ")", or the bare name for none.
QString CaptionLista(const QString& ANombre, qsizetype ACantidad);
// A document's image column: empty without bytes, else kilobytes truncated, "K(", count, ")".
QString TextoImagenes(const TDocumento& ADoc);

// "Revisar duplicados" over container numbers (exact comparison), in one pass. Every row whose number
// an earlier row holds is selected; the count is the number of equal pairs (three equal rows are
// three pairs); Enfoca is the later row of the first pair in row order (-1 for none).
struct TDuplicados {
    QList<int> Filas; // ascending
    qint64 Cantidad = 0;
    int Enfoca = -1;
};
TDuplicados BuscaDuplicados(const QStringList& ANumeros);
QString MensajeDuplicados(qint64 ACantidad);

// "Buscar contenedor" and "Buscar siguiente": the first number after the last match that contains
// the text (case-sensitive), wrapping to the first row unless the last match was the first row.
class TBusquedaContenedor {
public:
    // A new text restarts from the first row; the same text goes on after the last match. -1 when
    // nothing is found (and always for an empty text).
    int Busca(const QStringList& ANumeros, const QString& ATexto);
    // Cancelling the search dialog forgets the text.
    void Olvida();
    QString Texto() const { return FTexto; }
    int UltimoIndice() const { return FIndice; }

private:
    QString FTexto;
    bool FHayTexto = false;
    int FIndice = -1;
};

} // namespace qbx::titulo

namespace qbx::lineaman {

// A quantity as stored: the value truncated toward zero.
qint32 Cantidad(double AValor);
// The gross weight: an amount whenever its field is enabled (0 when empty), none when disabled.
std::optional<TDouble> PesoBruto(bool AHabilitado, double AValor);
// The volume: an amount only when greater than 0.
std::optional<TDouble> Volumen(double AValor);
// A title that is not fractioned ("N") locks the partial quantity of its lines.
bool BloqueaParcial(const QString& AFraccionado, bool AHabilitado);

} // namespace qbx::lineaman

namespace qbx::contenedorman {

// Whether a container number passes: exactly 11 characters once trimmed, with its ISO 6346 check
// digit right.
bool NumeroValido(const QString& ANumero);

} // namespace qbx::contenedorman
