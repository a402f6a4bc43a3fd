#pragma once
// The catalog tables the clerk may replicate or edit by hand, and the rules of the table-choice
// dialog. Table codes and column names reach SQL text only from the lists kept here.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qbx::referencias {

// An entry of a table list: what the clerk reads and the table (or replication) code.
struct TEntradaTabla {
    QString Texto;
    QString Codigo;
};

// ---- table choice for a replication ----

// The drop-down entries, in the order the clerk sees them; the first one replicates every
// common table.
const QList<TEntradaTabla>& EntradasReplica();

// What choosing an entry sets up.
struct TSeleccionReplica {
    QStringList ListaTablas;  // table codes to replicate, in order
    QStringList NombreTablas; // their display names, same order
    bool AceptarHabilitado = true;
    bool MuestraEtiqueta = false;
    bool MuestraFiltro = false;
    QString Etiqueta;
    int LongitudMinima = 0;
    int LongitudMaxima = 0; // 0: no limit of our own
};

// The set-up of the entry at `indice` of EntradasReplica(); an index out of range gives empty lists.
TSeleccionReplica SeleccionReplica(int indice);
// Whether "Aceptar" is enabled for the typed filter.
bool FiltroAceptable(const QString& filtro, int longitudMinima);

// ---- hand maintenance ----

// The tables of the maintenance list, in the clerk's order.
const QList<TEntradaTabla>& EntradasMantenimiento();

// Where a grid reads its rows: a table of the catalog, its sort columns and, for the lists kept
// as rows of PTR and for a detail table, the column whose value every row shares.
struct TOrigenTabla {
    QString Tabla;
    QStringList Orden;
    QString ColumnaFiltro;
};

// The master of a maintenance code, and its detail (empty Tabla: none). NTAX is edited under
// its tariff position.
TOrigenTabla OrigenMaestro(const QString& codigo);
TOrigenTabla OrigenDetalle(const QString& codigo);
// For a detail: the master's column whose value the detail rows share.
QString ColumnaEnlaceMaestro(const QString& codigo);
// The value every row of the master shares (the PTR kind), or a null value.
QString ValorFiltroMaestro(const QString& codigo);

// Whether a table name is one this program reads or edits; the grid opens nothing else.
bool EsTablaConocida(const QString& tabla);

// Tables that a downloaded catalog must hold before it may replace the one in use: those the
// program reads and edits. RDV and PA01 are created by the upgrade when missing.
QStringList TablasEsperadasCatalogo();

} // namespace qbx::referencias
