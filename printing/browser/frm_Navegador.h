#pragma once
// TfrmNavegador: "Visor de documentos", the modal browser that shows one document where the PDF
// viewer cannot be used: either a printout of the maker's data service, asked for by address with
// the session token, or a document the caller holds, written into a private folder of the window
// and opened from there.
//
// The browser keeps nothing: its profile is off the record (no history, cache or cookies), the
// session token goes only to the data service, and the private folder (0700) with the document is
// removed when the window closes. A document opened from that folder may not read other local files.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtWidgets/QDialog>

#include <memory>

class QProgressBar;
class QWebEngineProfile;
class QWebEngineView;

namespace qbx::navegador {

// True when `url` is an address of the service whose base address is `base`: the same scheme,
// host and port, and a path at or below the base's path (a whole segment, so that
// "https://s.example" never matches "https://s.example.otro.net" nor "/QBX" matches "/QBXotro").
bool EsDireccionDelServicio(const QString& base, const QUrl& url);

// The name the document is written under: "ArchTempQORVA.pdf" when the bytes begin with "%PDF",
// else "ArchTempQORVA.html".
QString NombreArchivoDocumento(const QByteArray& documento);

} // namespace qbx::navegador

class TfrmNavegador : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNavegador(QWidget* AOwner);
    ~TfrmNavegador() override;

    // The document fields, set by the caller before the window is shown; the same service
    // parameters as the PDF viewer's (Param00, then Param5 to Param12).
    QString FTipoReporte;
    QString FNroRegistro;
    QString FRegimen;
    QString FRTN;
    QString FIdLiquidacion;
    QString FIdDva;
    QString FAsocDVArtnImportador;
    QString FPlaca;
    QString FContenedor;

    // Keeps a copy of the document to show instead of a service printout. False (and nothing kept)
    // when the window is closing or the document holds 4 bytes or fewer; the caller shows the window
    // only on true.
    bool CargaDocumento(const QByteArray& AMemStream);

    // The address shown (empty until the background step has built it).
    QUrl FsUrl() const { return FUrl; }
    // The window's private folder; empty until a document was written, and after close.
    QString CarpetaPrivada() const;
    QWebEngineView* Navegador() const { return FEdgeBrowser; }
    // The activity indicator, shown until a second after the page has loaded.
    bool Ocupado() const;

    // What the window shares with its background step and its request filter.
    struct Estado;

signals:
    // The address has been handed to the browser.
    void NavegacionIniciada(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    void done(int r) override;

private:
    void IniciaMuestra();
    void Navega(const QUrl& url);
    void MuestraErrorYCierra(const QString& texto);
    void TerminaCarga();
    void LiberaCarpeta();

    std::shared_ptr<Estado> FEstado;
    QWebEngineProfile* FPerfil = nullptr;
    QWebEngineView* FEdgeBrowser = nullptr;
    QProgressBar* FIndicador = nullptr;
    QByteArray FMemStream;
    bool FTieneDocumento = false;
    bool FMostrado = false;
    QUrl FUrl;
};
