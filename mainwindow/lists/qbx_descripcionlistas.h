#pragma once
// Each of the main window's document lists described once: its view (name, columns with their
// captions, widths, sort columns, alignment and cell texts, hints, shading, selection), the table
// and statement columns its rows are read with, the columns it is grouped and filtered by, and how
// a row is read from a statement. The lists, their model and the searches walk these descriptions
// instead of asking the kind at every turn, as the stores walk their one column list.

#include "qbx_modelolista.h"
#include "qbx_tipolista.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <memory>

class TdmGlobales;
class TQBXQuery;

namespace qbx::mainwindow {

// What a cell text looks up: the catalog's descriptions and client names (cached per load by the
// lists) and the global module's formats.
class ITextosLista {
public:
    virtual ~ITextosLista() = default;
    virtual TdmGlobales& globales() = 0;
    virtual QString aduana(const QString& codigo) = 0;
    virtual QString aduanaFrontera(const QString& codigo) = 0;
    virtual QString regimen(const QString& codigo) = 0;
    virtual QString tipoMan(const QString& codigo) = 0;
    virtual QString pais(const QString& codigo) = 0;
    // The name of a tax id: the client's, else the catalog's ("NO DEFINIDO" when neither has one).
    virtual QString nombreDe(const QString& rtn) = 0;
    // The list's rows are grouped by importer now (a group's rows then leave the name out).
    virtual bool agrupaPorImportador(TipoLista t) const = 0;
};

struct TColumnaLista {
    const char* titulo;
    int ancho;         // -1: the view's default
    const char* orden; // the statement column a header click sorts by; nullptr: it does not sort
    bool derecha;      // the text is aligned right
    // The cell's text; grupoId is the id of the row's group.
    QString (*texto)(ITextosLista& t, const TFila& f, int grupoId);
};

struct TDescripcionLista {
    TipoLista tipo;
    const char* nombre;            // the view's object name, also the settings key of its saved widths
    bool guardaAnchos;             // the user's column widths are saved and restored
    bool variasFilas;              // several rows may be selected
    bool pistas;                   // a cell's text is its hint too
    bool sombreado;                // every second row is shaded
    const char* tabla;             // the table the rows are read from
    QStringList columnasSql;       // the statement columns, in the order a row is read; empty: never read
    const char* columnaFecha;      // the date the list is windowed, ordered and aged by
    const char* columnaTipo;       // a column that holds "D" for the documents listed; nullptr: none
    const char* columnaImportador; // the importer the list may be grouped by; nullptr: never
    // The table has a descending index over (importer, date): a group of one importer walks it in
    // the list's newest-first order instead of the whole date index.
    bool indiceImportadorFecha;
    bool porUsuario;      // the list may be grouped by login name
    bool cuentaTitulos;   // a row carries the manifest's title count (read with the rows)
    const char* reciente; // the caption of the second age group
    int primerGrupo;      // the id of the first age group
    QList<TColumnaLista> columnas;
    // Sort fields that header clicks may ask for beyond the columns' own: the value-declaration
    // list's clicks sort by header fields that it does not show.
    QStringList otrosOrdenes;
    // Reads the current row of a statement over columnasSql (followed by the title count when
    // conTitulos); null for a list that is never read from the store.
    std::unique_ptr<TFila> (*lee)(TQBXQuery& qr, bool conTitulos);
    // The importer's tax id of a row; null for a list without importer.
    QString (*rtn)(const TFila& f);
    // Looks up the catalog descriptions a row's texts will ask for (conImportador: the importer's
    // name too).
    void (*busca)(ITextosLista& t, const TFila& f, bool conImportador);
};

const TDescripcionLista& DescripcionLista(TipoLista t);
// The four lists in their order.
inline constexpr std::array<TipoLista, 4> kListas = {TipoLista::Declaraciones, TipoLista::DecValor,
                                                     TipoLista::Manifiestos, TipoLista::Transitos};

// The number formats of the lists' cells: whole with thousands, and with two decimals.
QString TextoEntero(double v);
QString TextoDosDecimales(double v);

} // namespace qbx::mainwindow
