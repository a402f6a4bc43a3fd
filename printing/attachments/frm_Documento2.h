#pragma once
// TfrmDocumento2: the quick entry of documents of a declaration header: one code, one presence and
// several references, one per line. The caller keeps it open in a loop, reads the memo's lines
// and calls ObtieneTDocumento once per line. Images can be attached only to a single reference,
// and they are handed out once.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class TComboCodigos;
class TdmReferencias;
struct TDocumento;

class TfrmDocumento2 : public QDialog {
    Q_OBJECT
public:
    TfrmDocumento2(QWidget* AOwner, TdmReferencias& ARefs);

    // Selects the row of the code (none when blank or not listed) and runs the change handler.
    void AsignaDocumento(const QString& CodDoc);
    // A new record: the code, the first memo line, the presence and, when images may be attached
    // and there are some, the images. Every call empties the images.
    TDocumento ObtieneTDocumento();

    const QByteArray& ObtieneImagenes() const { return FMemStream; }
    int ObtieneCantImagenes() const { return FCantImagenes; }

    // True after creation; a caller that forbids images sets it false and disables btnAsociarImg.
    bool FDoEnabledAsignarImg = true;

    TComboCodigos* cbCodDocumento = nullptr;
    QLabel* lblDescDocumento = nullptr;
    QComboBox* cbPresencia = nullptr;
    QPlainTextEdit* edReferencia = nullptr;
    QToolButton* btnAceptar = nullptr;
    QToolButton* btnCancelar = nullptr;
    QToolButton* btnAsociarImg = nullptr;

public slots:
    void btnAsociarImgClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CambioDocumento();

    TdmReferencias& FRefs;
    int FTipo = 1;
    QByteArray FMemStream;
    QString FFormato;
    int FCantImagenes = 0;
};
