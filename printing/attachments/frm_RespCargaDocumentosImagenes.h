#pragma once
// TfrmRespCargaDocumentosImagenes: the outcome of a registered image and label load: the customs
// user, the declaration with its confirmed images and labels, or the manifest with its images, and
// the customs system's text.

#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
struct TCargaDocAsociaEtiquetasResp;

class TfrmRespCargaDocumentosImagenes : public QDialog {
    Q_OBJECT
public:
    TfrmRespCargaDocumentosImagenes(QWidget* AOwner, int AUsuarioDuxel, const QString& ATexto,
                                    const TCargaDocAsociaEtiquetasResp& ACargaDocAsociaEtiquetasResp);

    QLabel* lblUsuarioDuxel = nullptr;
    QLabel* lblTituloId = nullptr; // "ID Declaración" or "Id Manifiesto"
    QLabel* lblId = nullptr;
    QLabel* lblImagenes = nullptr;
    QLabel* lblTituloEtiquetas = nullptr;
    QLabel* lblEtiquetas = nullptr;
    QLabel* lblMensaje = nullptr;
    QPushButton* btnCerrar = nullptr;
};
