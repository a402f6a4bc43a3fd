#pragma once
// TfrmReplicarQORVA: downloads the reference-data package of the maker's web site and puts its
// catalog in place of the one in use. Shown modally, it starts at once and closes itself when
// the download has ended; it cannot be closed before.
//
// The package is downloaded to a temporary file, unpacked beside the catalog, opened as a
// catalog and checked for its tables, and only then put in the old file's place in one step. A
// failed download, a broken archive or a file that is no catalog leave the old catalog in use.

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <memory>

class IAjustesReferencias;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QTemporaryFile;
class QThread;
class TdmReferencias;

class TfrmReplicarQORVA : public QDialog {
    Q_OBJECT
public:
    // ASitioWeb: base address of the maker's web site (a setting of the installation). The
    // catalog file is `RefDatabase` of the settings. When the catalog module still exists
    // (AReferencias), its file is closed just before the swap and opened again after it.
    TfrmReplicarQORVA(const QString& ASitioWeb, IAjustesReferencias& AAjustes, QWidget* AOwner = nullptr,
                      TdmReferencias* AReferencias = nullptr);
    ~TfrmReplicarQORVA() override;

    // A download that sends nothing for this long fails (milliseconds).
    void setEsperaMaxima(int ms) { FEsperaMaxima = ms; }
    // Whether the download has ended (the catalog replaced or not).
    bool Terminado() const { return FTerminado; }
    // Whether the catalog was replaced.
    bool Actualizado() const { return FActualizado; }

    void done(int r) override;

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void inicia();
    void datosRecibidos();
    void descargaTerminada();
    void reemplaza();
    void termina(bool ok, const QString& texto);

    QString FSitioWeb;
    IAjustesReferencias& FAjustes;
    QPointer<TdmReferencias> FReferencias;
    int FEsperaMaxima = 60000;
    bool FIniciado = false;
    bool FTerminado = false;
    bool FActualizado = false;
    QNetworkAccessManager* FRed = nullptr;
    QNetworkReply* FRespuesta = nullptr;
    std::unique_ptr<QTemporaryFile> FZip;
    std::unique_ptr<QTemporaryFile> FNuevo;
    QString FTextoEscritura;
    QString FDestino;
    QThread* FHilo = nullptr;
    // Written by the unpacking thread, read once it has finished.
    bool FPaqueteValido = false;
    QString FDetalle;
};
