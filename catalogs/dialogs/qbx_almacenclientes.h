#pragma once
// What the client dialogs ask of layers above the catalogs: the broker's client table, which lives
// in the document database, and the table-download window of the service layer, which fetches one
// company of the customs register into the catalog. Both are implemented above and handed to the
// dialogs by whoever opens them.

#include "Comunes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class QWidget;

// One client as the list shows it; the name is the stored one and may be blank.
struct TFilaCliente {
    QString RTN;
    QString NumRegistro;
    QString Nombre;
    QString Direccion;
};

class IAlmacenClientes {
public:
    virtual ~IAlmacenClientes() = default;

    // Every stored client, ordered by tax id. Throws qbx::Error when the table cannot be read.
    virtual QList<TFilaCliente> ListaClientes() = 0;
    // A tax id of 14 characters finds that client, a shorter or longer one the first client whose
    // tax id begins with it; none when there is no such client.
    virtual std::optional<TDatosCliente> BuscaDatosCliente(const QString& Rtn) = 0;
    // Inserts the client or updates the stored one ("-1" as password forgets the stored one).
    // False when it could not be stored; the store has then shown why.
    virtual bool AgregaDatosCliente(const TDatosCliente& Cliente) = 0;
    // False when it could not be deleted; the store has then shown why.
    virtual bool EliminaImportador(const QString& Rtn) = 0;
};

// The modal table-download window: it asks the customs service for the listed catalog tables
// (filtered by the global filter Filtro1 when no filter list is given) and stores what comes back.
class IReplicaTablas {
public:
    struct Resultado {
        bool Cancelado = true;
        int NumRegistros = 0;
    };

    virtual ~IReplicaTablas() = default;
    // Shows the window over AOwner until the download ends. Throws qbx::Error when the window
    // cannot run.
    virtual Resultado Replica(QWidget* AOwner, const QStringList& AListaTablas, const QStringList& ANombreTablas,
                              const QStringList& AFiltros, bool AShowMessage) = 0;
};
