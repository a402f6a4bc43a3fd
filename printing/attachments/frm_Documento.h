#pragma once
// TfrmDocumento: the editor of one attached document of a declaration, an item, a manifest or a
// transport title: a new one (mode 1), an existing one (mode 2) or read-only (mode 3). It gives
// access to the document's images and labels. The dialog stores nothing; the caller reads the
// result after OK with ObtieneTDocumento or ModificaTDocumento.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TComboCodigos;
class TdmPluvexDec;
class TdmReferencias;
struct TDocumento;

class TfrmDocumento : public QDialog {
    Q_OBJECT
public:
    enum Tipo { Nuevo = 1, Modifica = 2, Consulta = 3 };

    // A new document: no images, no labels.
    TfrmDocumento(QWidget* AOwner, TdmReferencias& ARefs);
    // Modify (ATipo 2) or consult (ATipo 3) ADoc, which stays the caller's. When ADoc carries no
    // image bytes, its stored row is read through ADec (none read when ADec is null); a failure
    // of that read propagates.
    TfrmDocumento(QWidget* AOwner, TdmReferencias& ARefs, const TDocumento& ADoc, int ATipo,
                  TdmPluvexDec* ADec = nullptr);
    ~TfrmDocumento() override;

    // Selects the row of the code (none when blank or not listed) and runs the change handler.
    void AsignaDocumento(const QString& CodDoc);
    // A new record built from the dialog (AnioId, NroId, NroLinea 0).
    TDocumento ObtieneTDocumento() const;
    // Writes the dialog's values into Documento (nothing when null). Modes 1 and 2 write every
    // field; every mode hands over the images (those read from the store included).
    void ModificaTDocumento(TDocumento* Documento) const;

    int ObtieneTipo() const { return FTipo; }
    const QByteArray& ObtieneImagenes() const { return FMemStream; }
    int ObtieneCantImagenes() const { return FCantImagenes; }
    const QStringList& ObtieneEtiquetas() const { return FDatosAdicionales; }
    bool CargoImagenes() const { return FCargoImagenes; }

    TComboCodigos* cbCodDocumento = nullptr;
    QLabel* lblDescDocumento = nullptr;
    QComboBox* cbPresencia = nullptr;
    QLineEdit* edReferencia = nullptr;
    QLabel* lblReferenciaNueva = nullptr;
    QLineEdit* edReferenciaNueva = nullptr;
    QToolButton* btnAceptar = nullptr;
    QToolButton* btnCancelar = nullptr;
    QToolButton* btnAsociarImg = nullptr;
    QToolButton* btnEtiquetas = nullptr;

public slots:
    void btnAsociarImgClick();
    void btnEtiquetasClick();
    void btnCancelarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreaControles();
    void FormCreate();
    void LlenaDocumentos();
    void CambioDocumento();

    TdmReferencias& FRefs;
    int FTipo = Nuevo;
    QByteArray FMemStream; // the image container being edited; empty when none
    QString FFormato;
    bool FCargoImagenes = false;
    int FCantImagenes = 0;
    QStringList FDatosAdicionales; // name=value label lines
};
