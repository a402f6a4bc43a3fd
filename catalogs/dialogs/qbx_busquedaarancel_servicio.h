#pragma once
// What the tariff search asks of the data-service layer, which sits above the catalogs: the maker's
// tariff search, run in its modal wait window. Whoever creates the dialog hands it over.

#include <QtCore/QString>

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

class IServicioArancel {
public:
    virtual ~IServicioArancel() = default;
    // Shows the wait window modally over AOwner while the data service searches its tariff; the
    // window shows a failure itself when the settings ask it to.
    virtual TRespuestaArancelQORVA BuscaArancelQORVA(QWidget* AOwner, const QString& APosArancel, const QString& ATexto,
                                                     bool AContarRegistros) = 0;
};

} // namespace qbx::aranceles
