#pragma once
// What the tariff search asks of the data-service layer, which sits above the catalogs: the maker's
// tariff search run in its modal wait window, and the download of catalog tables in its modal
// download window. The service layer registers its implementation at start-up; until then a
// stand-in answers nothing (an empty answer, no rows downloaded), as a failed service would.

#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

namespace qbx::aranceles {

// What the wait window leaves once it closes.
struct TRespuestaArancelQORVA {
    // The answer text, lines separated by line breaks; empty when the request failed. A search by
    // text answers pairs of lines (a tariff code, then how many times users classified goods of a
    // similar description under it); a search by code answers one description per line.
    QString texto;
    int ElapsedTime = 0; // seconds the request took
};

// What the download window leaves once it closes.
struct TResultadoReplica {
    bool Cancelado = false;
    int NumRegistros = 0; // rows stored in the catalog
};

class IServicioArancel {
public:
    virtual ~IServicioArancel() = default;
    // Shows the wait window modally over AOwner while the data service searches its tariff; the
    // window shows a failure itself when the settings ask it to.
    virtual TRespuestaArancelQORVA BuscaArancelQORVA(QWidget* AOwner, const QString& APosArancel,
                                                     const QString& ATexto, bool AContarRegistros) = 0;
    // Shows the download window modally over AOwner while the tables of AListaTablas (labelled with
    // ANombreTablas) are downloaded with the filters AFiltros and stored in the catalog.
    virtual TResultadoReplica ReplicaTablas(QWidget* AOwner, const QStringList& AListaTablas,
                                            const QStringList& ANombreTablas, const QStringList& AFiltros,
                                            bool AShowMessage) = 0;
};

// The registered service (not owned; it must outlive its use), or none for the stand-in.
void EstableceServicioArancel(IServicioArancel* servicio);
IServicioArancel& ServicioArancel();

} // namespace qbx::aranceles
