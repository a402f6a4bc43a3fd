#pragma once
// TfrmImagenesDocumento: the images of one attached document as a vertical strip of thumbnails.
// The clerk adds PDF or JPEG files (a JPEG becomes a one-page PDF), deletes one or views one; the
// dialog hands all images back as one image container. It never touches the database.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TComboCodigos;
class TdmReferencias;
struct TDocumento;

namespace qbx::imagenesdoc {

// The largest PDF an image may be: 2,048,000 bytes (not 2 MiB).
inline constexpr qint64 kTamanoMaximo = 2048000;
// The thumbnail's size.
inline constexpr QSize kTamanoMiniatura{177, 209};

// Page 1 of a PDF rendered on white at the given size, as JPEG bytes; empty (and the reason in
// error) when the PDF cannot be opened or rendered.
QByteArray MiniaturaJpeg(const QByteArray& pdf, QSize tamano = kTamanoMiniatura, QString* error = nullptr);
// A one-page PDF as wide and high as the picture (its pixels as page units) holding the JPEG over
// the whole page. Throws qbx::Error when the bytes are not a picture.
QByteArray PdfDeJpeg(const QByteArray& jpeg);

// What an added file is, by its extension whatever its case.
enum class TipoArchivo { Pdf, Jpeg, Otro };
TipoArchivo TipoDeArchivo(const QString& archivo);

} // namespace qbx::imagenesdoc

// One image of the strip: the PDF's bytes, its thumbnail as JPEG, and the panel that shows it
// (owned: freeing the item frees the panel and its picture).
class TItemImagen {
public:
    TItemImagen(QByteArray AMemStream, QByteArray AMiniatura, QFrame* APanel, QLabel* AImage);
    ~TItemImagen();
    TItemImagen(const TItemImagen&) = delete;
    TItemImagen& operator=(const TItemImagen&) = delete;

    void Update();

    QByteArray MemStream;
    QByteArray Miniatura;
    QFrame* Panel = nullptr;
    QLabel* Image = nullptr;
};

class TfrmImagenesDocumento : public QDialog {
    Q_OBJECT
public:
    // ADoc (may be null) names the viewer's caption; AMemStream is an image container, read when
    // not empty.
    TfrmImagenesDocumento(QWidget* AOwner, TdmReferencias& ARefs, const TDocumento* ADoc, const QByteArray& AMemStream);
    ~TfrmImagenesDocumento() override;

    // The image container of all images in display order; empty when the strip is empty.
    QByteArray ObtieneStreamImagenes() const;
    int ObtieneCantidadImagenes() const;
    // The read-only form: only "Aceptar" stays.
    void SetFormaConsulta();

    // What "Agregar" does with the chosen file: a PDF or a JPEG is offered to the PDF viewer and
    // added when the clerk accepts it there.
    void AgregaArchivo(const QString& Archivo);
    // Selection, viewing and deletion as the clerk's clicks do them.
    void Selecciona(int indice);
    int IndiceSeleccionado() const;
    void VerSeleccionada();
    void btnEliminarClick();

    const TItemImagen* Item(int indice) const;

    bool ImageChanged = false;

    QFrame* panelHeader = nullptr;
    QPushButton* btnAgregar = nullptr;
    QPushButton* btnEliminar = nullptr;
    QScrollArea* sbImagenes = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QFrame* panelDocumento = nullptr;
    TComboCodigos* cbCodDocumento = nullptr;

public slots:
    void btnAgregarClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool AgregaImagen(QByteArray pdf);
    void OfrecePdf(QByteArray pdf, const QString& archivo);
    void ReconstruyeTira();
    void ResaltaSeleccion();
    void ActualizaCaption();
    void DeshabilitaEdicion();

    TdmReferencias& FRefs;
    std::optional<QString> FDocCodigo;
    QString FDocReferencia;
    QList<TItemImagen*> FImagenes;
    TItemImagen* FSelItem = nullptr;
    int FCurrPos = 0;
    QWidget* FTira = nullptr;
    QVBoxLayout* FTiraLayout = nullptr;
};
