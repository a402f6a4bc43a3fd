#pragma once
// TfrmVideos ("Videos de ayuda"): the tutorial videos the maker's data service publishes; a
// double-click asks the service for the video's address and opens it in the default browser when
// it is an http or https address. The window refuses to close while it waits for the service.

#include "qbx_contratoservicio.h"

#include <QtWidgets/QDialog>

class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;
class TdmGlobales;

namespace qbx::ventana {

// The texts of a row: name, category, duration "hh:nn:ss", date; then the hidden id and address.
QStringList TextosVideo(const TdmGlobales& g, const TXVideoItem& video);
// Only a web address is handed to the browser.
bool EsDireccionVideo(const QString& direccion);

} // namespace qbx::ventana

class TfrmVideos : public QDialog {
    Q_OBJECT
public:
    TfrmVideos(QWidget* AOwner, TdmGlobales& g);

    bool Ocupado() const { return FOcupado; }
    // Reads the list again (done when the window first shows).
    void CargaLista();
    void lvListaVideosDblClick(QTreeWidgetItem* item);

    QTreeWidget* lvListaVideos = nullptr;
    QProgressBar* scActivityIndicator1 = nullptr;

signals:
    void tareaTerminada();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void ActivaIndicador(bool activo);

    TdmGlobales& FGlobales;
    bool FOcupado = false;
    bool FMostrado = false;
};
