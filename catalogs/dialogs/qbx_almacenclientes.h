#pragma once
// What the client dialogs ask of the layers above the catalogs: the broker's client table, which
// lives in the document database, and the table-download window (qbx_replicatablas.h), which
// fetches one company of the customs register into the catalog. Both are implemented above and
// handed to the dialogs by whoever opens them.

#include "Comunes.h"
#include "qbx_replicatablas.h"

#include <QtCore/QList>
#include <QtCore/QString>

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
