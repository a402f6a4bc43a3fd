#pragma once
// TfrmCargaDocumentosImagenes: loads the images of a registered declaration's or manifest's
// documents, and a declaration's label values, into the customs system. The customs system's
// answer lists the documents with what it has and what it wants; the form keeps its own copy of
// that answer as the state of the load, ties each entry to a local document (the document's own or
// one it creates), lets the clerk attach images and fill labels (stored at once), and sends them
// document by document behind the wait window. A last "register" step closes the load.

#include "IDuxelWS.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTableWidget;
class QToolButton;
class QWidget;
class TdmPluvexDec;
class TdmPluvexMan;
class TdmReferencias;
class TfrmDatosEtiqueta;

namespace qbx::cargaimagenes {

// The label value as it is kept, or none when the value does not fit the label's value kind. An
// empty (trimmed) value clears the label. "FE1": a date in the regional short form or ISO 8601,
// kept year first ("2026-03-01"); "TLI": one of the ";"-separated values (without regard to case);
// "NDM": a number in the regional form; any other kind: as it is.
std::optional<QString> ValorEtiqueta(const QString& TipoVal, const QString& ListaValores, const QString& Valor);

// The image count after one accepted document: action 1 lowers the missing images by one (not
// below 0), action 4 raises it (not above the total).
int FaltantesImagenes(int ATipoCarga, int Faltantes, int Totales);

// The lines that keep a load record from being sent: a document without images (action 1), a label
// without value (action 2).
QStringList ValidaCarga(const TCargaDocAsociaEtiquetas& Carga, int ATipoCarga);

// Whether a document reference may name a file in a folder: no path separator and no "..".
bool ReferenciaEsNombreDeArchivo(const QString& Referencia);

} // namespace qbx::cargaimagenes

class TfrmCargaDocumentosImagenes : public QDialog {
    Q_OBJECT
public:
    // A declaration: its key is the record's AnioId and NroId.
    TfrmCargaDocumentosImagenes(QWidget* AOwner, TDatDec& ADatDec, const TConsCargaDocImagenes& AConsCargaDocImagenes,
                                const TConsCargaDocImagenesResp& ACargaDocImagenesResp, TdmPluvexDec& ADec,
                                TdmReferencias& ARefs);
    // A manifest, for the title chosen (may be empty) and the mode.
    TfrmCargaDocumentosImagenes(QWidget* AOwner, TDatMan& ADatMan, const QString& ATitulo, const QString& AMotivoCarga,
                                const TConsCargaManImagenes& AConsCargaManImagenes,
                                const TConsCargaManImagenesResp& AConsCargaManImagenesResp, TdmPluvexMan& AMan,
                                TdmReferencias& ARefs);
    ~TfrmCargaDocumentosImagenes() override;

    bool EsManifiesto() const { return FDatMan != nullptr; }
    // The form's copy of the answer's documents and counts.
    const QList<TItemDocCargaDocImagenes>& Entradas() const;
    int TotalesImagenes() const;
    int FaltantesImagenes() const;
    // The local document of a grid row (the declaration's or manifest's own, or one the form made).
    TDocumento* DocumentoDeFila(int Fila) const;

    // One load action: 1 images, 2 labels, 3 register, 4 delete the selected rows' images there.
    void EjecutaCargaImagenes(int ATipoCarga);
    void btnActualizarClick();
    // Folder load: every row whose reference names a PDF file in the folder gets that file as its
    // only image. The folder dialog is the caller's (or the toolbar's).
    void CargaImagenesCarpeta(const QString& Carpeta);
    // A label value typed in the labels grid (row of the shown entry).
    void AplicaValorEtiqueta(int Fila, const QString& Texto);
    // The row's images replaced by a container holding Cantidad images; stored at once. Marks the
    // entry to be loaded again.
    void CambiaImagenesFila(int Fila, const QByteArray& Imagenes, int Cantidad);

    // The bulk commands on the selected rows whose local document has the kind (all selected rows
    // for an empty kind).
    void AsignaEtiqueta(const QString& CodDocumento, const QString& CodEtiqueta, const QString& Valor);
    void LimpiaEtiqueta(const QString& CodDocumento, const QString& CodEtiqueta);
    void AsignaImagenes(const QString& CodDocumento, const QByteArray& Imagenes, int Cantidad);
    void LimpiaImagenes(const QString& CodDocumento);

    QLabel* lblMensaje = nullptr;
    QToolButton* btnProcesar = nullptr;
    QToolButton* btnActualizar = nullptr;
    QToolButton* btnCarpeta = nullptr;
    QToolButton* btnCancelar = nullptr;
    QMenu* popProcesar = nullptr;
    QAction* CargarImagenes1 = nullptr;
    QAction* CargarEtiquetas1 = nullptr;
    QAction* BorrarImagenes1 = nullptr;
    QAction* Registrar1 = nullptr;
    QTableWidget* gridDocumentos = nullptr;
    QWidget* pnlEtiquetas = nullptr;
    QSplitter* Splitter1 = nullptr;
    QLabel* lblEtiquetas = nullptr;
    QLabel* lblPieEtiquetas = nullptr;
    QTableWidget* gridEtiquetas = nullptr;
    QMenu* popDocumentos = nullptr;
    QAction* SeleccionarTodos1 = nullptr;
    QAction* AsignarEtiquetas1 = nullptr;
    QAction* LimpiarEtiquetas1 = nullptr;
    QAction* AgregarImagenes1 = nullptr;
    QAction* LimpiarImagenes1 = nullptr;
    // Declaration only; created with the form.
    TfrmDatosEtiqueta* FfrmDatosEtiqueta = nullptr;

public slots:
    void reject() override; // through the closing question

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Construye();
    void LlenaGrids();
    void MuestraMensaje();
    TDocumento* BuscaDocumentoLocal(const TItemDocCargaDocImagenes& Entrada, int Fila);
    void PrecargaEtiquetas(const TItemDocCargaDocImagenes& Entrada, TItemDocCargaDocImagenes& Destino);
    void PonCeldaCargada(int Fila);
    void PonBotonImagenes(int Fila);
    void MuestraEtiquetas(int Fila);
    void GuardaDocumento(TDocumento& Documento);
    void AgregaHistorico(const QString& Accion, const QString& Descripcion, const QString& Errores,
                         const QString& Fecha, const QString& Nro);
    QList<TItemDocCargaDocImagenes>& EntradasMod();
    void ReemplazaRespuesta(const TRespuestaDec* Dec, const TRespuestaMan* Man);
    TCargaDocAsociaEtiquetas ConstruyeCarga(int ATipoCarga) const;
    void ProgresoCarga(int Indice);
    QList<int> FilasSeleccionadas() const;
    QList<int> FilasDeTipo(const QString& CodDocumento) const;
    void VerImagenServicio(int Fila);
    void AbreImagenesFila(int Fila);
    void popDocumentosPopup();
    void AsignarEtiquetasClick(bool Asignar);
    void AgregarImagenesClick();
    void LimpiarImagenesClick();
    void btnCarpetaClick();

    TDatDec* FDatDec = nullptr;
    TDatMan* FDatMan = nullptr;
    TdmPluvexDec* FDec = nullptr;
    TdmPluvexMan* FMan = nullptr;
    TdmReferencias& FRefs;
    int FAnioId = 0;
    int FNroId = 0;
    QString FTitulo;
    QString FMotivoCarga;
    std::optional<TConsCargaDocImagenesResp> FCargaDocImagenesResp;
    std::optional<TConsCargaManImagenesResp> FConsCargaManImagenesResp;
    std::optional<TConsCargaDocImagenes> FConsCargaDocImagenes;
    std::optional<TConsCargaManImagenes> FConsCargaManImagenes;
    // Documents made for entries without one of their own; pointers to them stay valid.
    std::vector<std::unique_ptr<TDocumento>> FDocumentos;
    QList<TDocumento*> FDocumentoFila;
    int FLastItemDoc = -1; // the entry whose labels are shown
    // The record being sent, to find each accepted document's entry.
    std::optional<TCargaDocAsociaEtiquetas> FEnvio;
    int FTipoEnvio = 0;
    bool FLlenando = false;
    bool FCloseOk = false;
};
