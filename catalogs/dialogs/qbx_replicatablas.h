#pragma once
// The modal table-download window, which lives with the data-service layer above the catalogs: it
// asks the customs service for the listed catalog tables and stores what comes back in the
// catalog. The client search and the tariff search open it; whoever creates those dialogs hands it
// to them.

#include <QtCore/QStringList>

class QWidget;

// What the window leaves once it closes.
struct TResultadoReplica {
    bool Cancelado = false; // the clerk stopped the download
    int NumRegistros = 0;   // rows stored in the catalog
};

class IReplicaTablas {
public:
    virtual ~IReplicaTablas() = default;
    // Shows the window over AOwner until the download ends: the tables of AListaTablas, labelled
    // with ANombreTablas, filtered by AFiltros (by the global filter Filtro1 when none is given);
    // AShowMessage: whether a download without error says so. The window shows its own failures.
    // Throws qbx::Error when the window cannot run.
    virtual TResultadoReplica Replica(QWidget* AOwner, const QStringList& AListaTablas,
                                      const QStringList& ANombreTablas, const QStringList& AFiltros,
                                      bool AShowMessage) = 0;
};
