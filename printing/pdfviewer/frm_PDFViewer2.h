#pragma once
// TfrmPDFViewer2: the modal PDF window. In query mode it fetches one official printout of the
// customs system from the maker's data service (or one per vehicle, merged into one document) and
// lets the clerk page through, print and save it. In edit mode it shows a PDF the caller holds (an
// attached document's image), lets the clerk rotate pages and shrink the images of a scan (undone
// once), and on OK the caller reads the edited bytes back with GetMemStream.
//
// Downloads run on the shared thread pool; their results come back to the UI thread by queued
// calls and are dropped once the window has started closing.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <atomic>
#include <memory>

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;
class QProgressBar;
class QPushButton;
class QWidget;

class TfrmPDFViewer2 : public QDialog {
    Q_OBJECT
public:
    // The service's time-out for one printout.
    static constexpr int kTimeOutServicio = 900000;

    // A non-empty AFileName becomes the window's caption.
    TfrmPDFViewer2(QWidget* AOwner, const QString& AFileName);
    ~TfrmPDFViewer2() override;

    // The printout asked for (Param00 and Param5 .. Param12 of the service), set before loading.
    QString FTipoReporte;
    QString FNroRegistro;
    QString FRegimen;
    QString FRTN;
    QString FIdLiquidacion;
    QString FIdDva;
    QString FAsocDVArtnImportador;
    QString FPlaca;
    QString FContenedor;
    // Base name proposed when saving a document without registration or DVA id.
    QString FFileName;

    // Query mode: downloads the one printout the fields describe, in the background.
    void LoadFromURL();
    // Query mode: one printout per entry (entry i with plate APlacas[i] and container
    // AContenedores[i]), shown merged. The addresses themselves are not requested; their number
    // is the number of printouts.
    void LoadFromURLs(const QStringList& AUrls, const QStringList& APlacas, const QStringList& AContenedores);
    // Query mode without loading.
    void SetFormaConsulta();
    // Shows the PDF in the stream; true when shown. Anything else, with AShowError, is shown as the
    // service's error text and the window closes.
    bool LoadFromStream(const QByteArray& AMemStream, bool AShowError);
    // The bytes of the document shown.
    QByteArray GetMemStream() const;
    // The printout's address on the data service (GET, every value percent-encoded).
    QString ObtieneUrl() const;

    // The name the save dialog proposes.
    QString NombreArchivoPropuesto() const;
    bool EsConsulta() const { return FConsulta; }
    bool Cerrando() const { return FCloseForm; }
    double NivelCompression() const { return FNivelCompression; }
    bool HayDeshacer() const { return !FMemStream2.isEmpty(); }
    // 1-based; 0 without a document.
    int PaginaActual() const { return FPagina; }
    int Paginas() const;
    QPdfDocument* Documento() const { return FDocumento; }
    QPdfView* Vista() const { return FVista; }

    // The buttons' actions.
    void Primera();
    void Anterior();
    void Siguiente();
    void Ultima();
    void IrAPagina(int APagina); // 1-based
    void Rotar();
    void Regenerar();
    void Deshacer();
    void Imprimir();
    void Descargar();

    int exec() override;
    void done(int r) override;

    QPushButton* btnPrimera = nullptr;
    QPushButton* btnAnterior = nullptr;
    QPushButton* btnSiguiente = nullptr;
    QPushButton* btnUltima = nullptr;
    QLabel* lblPagina = nullptr;
    QPushButton* btnRotar = nullptr;
    QPushButton* btnRegenerar = nullptr;
    QPushButton* btnDeshacer = nullptr;
    QPushButton* btnGuardar = nullptr; // accept
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnDescargar = nullptr;
    QLabel* lblTamano = nullptr;       // "Tamaño archivo: "
    QProgressBar* Indicador = nullptr; // the activity indicator
    QWidget* pnlPaginas = nullptr;
    QWidget* pnlTamano = nullptr;
    QWidget* pnlVisor = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct EstadoDescarga {
        std::atomic<bool> cerrando{false};
    };

    void AplicaModo();
    void ActualizaPaginas();
    void IniciaIndicador();
    void DetieneIndicador();
    void VaciaVisor();
    void CierraConError(const QString& texto, const QString& titulo);

    QByteArray FMemStream;
    QByteArray FMemStream2;
    double FNivelCompression = 8;
    bool FConsulta = false;
    bool FCloseForm = false;
    bool FVerTamano = true;
    int FPagina = 0;
    std::shared_ptr<EstadoDescarga> FEstado;

    QPdfDocument* FDocumento = nullptr;
    QPdfView* FVista = nullptr;
    QBuffer* FFuente = nullptr; // the bytes FDocumento reads
};
