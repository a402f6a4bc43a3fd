/*
 * Shows a document's images as a vertical strip of thumbnails and lets the user add, view and
 * delete them. Each image is held as a PDF in a TItemImagen, with the panel that shows it. The
 * constructor unpacks the caller's container into items and ObtieneStreamImagenes packs them
 * again. A chosen file passes through AgregaArchivo, which turns JPEG into PDF, then OfrecePdf,
 * where the user approves it in a viewer, then AgregaImagen, which makes the thumbnail. FCurrPos
 * holds the next free height in the strip and FSelItem the selected item.
 */
#include "frm_ImagenesDocumento.h"

#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_Navegador.h"
#include "frm_PDFViewer2.h"
#include "qbx_botonesdialogo.h"
#include "qbx_carpetasdialogo.h"
#include "qbx_combocodigos.h"
#include "qbx_dialogos.h"
#include "qbx_error.h"
#include "qbx_imagenes_stream.h"
#include "qbx_mensajes.h"
#include "qbx_rec_comun.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSignalBlocker>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtGui/QWheelEvent>
#include <QtPdf/QPdfDocument>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <exception>

namespace qbx::imagenesdoc {

// Renders the first page at the requested size and returns it as JPEG. A PDF that cannot be loaded
// or rendered gives an empty array and, if error is not null, a text; AgregaImagen relies on this
// and tests the result with isEmpty.
QByteArray MiniaturaJpeg(const QByteArray& pdf, QSize tamano, QString* error) {
    // The buffer is declared before the document so that it outlives it: the document reads from
    // the device while it is loaded.
    QBuffer origen;
    origen.setData(pdf);
    origen.open(QIODevice::ReadOnly);
    QPdfDocument documento;
    documento.load(&origen);
    if (documento.status() != QPdfDocument::Status::Ready || documento.pageCount() < 1) {
        if (error)
            *error = QStringLiteral("PDF no valido");
        return {};
    }
    // The engine's page images are transparent: paint them on white.
    const QImage pagina = documento.render(0, tamano);
    documento.close();
    if (pagina.isNull()) {
        if (error)
            *error = QStringLiteral("PDF no valido");
        return {};
    }
    QImage blanca(tamano, QImage::Format_RGB32);
    blanca.fill(Qt::white);
    {
        QPainter pintor(&blanca);
        pintor.drawImage(QPoint(0, 0), pagina);
    }
    QByteArray jpeg;
    QBuffer destino(&jpeg);
    destino.open(QIODevice::WriteOnly);
    blanca.save(&destino, "JPEG", 80);
    return jpeg;
}

// Makes a one-page PDF of the picture, so that JPEG files are stored like the rest. Unlike
// MiniaturaJpeg it reports failure by throwing qbx::Error, which AgregaArchivo shows.
QByteArray PdfDeJpeg(const QByteArray& jpeg) {
    QBuffer origen;
    origen.setData(jpeg);
    origen.open(QIODevice::ReadOnly);
    QImageReader lector(&origen);
    const QImage imagen = lector.read();
    if (imagen.isNull())
        throw qbx::Error(lector.errorString());
    QByteArray pdf;
    QBuffer destino(&pdf);
    destino.open(QIODevice::WriteOnly);
    {
        // At 72 dots per inch a page unit is a point: the page is as many points as the picture
        // has pixels.
        QPdfWriter escritor(&destino);
        escritor.setResolution(72);
        escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
        // ExactMatch keeps the picture's own size, so a near match is not taken for a standard
        // paper size. A picture of 1200 x 800 pixels gives a page of 1200 x 800 points.
        escritor.setPageSize(
            QPageSize(QSizeF(imagen.width(), imagen.height()), QPageSize::Point, QString(), QPageSize::ExactMatch));
        QPainter pintor;
        if (!pintor.begin(&escritor))
            throw qbx::Error(QStringLiteral("No se pudo crear PDF"));
        pintor.drawImage(QRect(0, 0, imagen.width(), imagen.height()), imagen);
        // The PDF is completed when the painter ends, so this has to come before pdf is returned.
        pintor.end();
    }
    return pdf;
}

// Decided by the last extension alone, in upper or lower case: "a.b.Pdf" is Pdf, a name without
// extension is Otro. The contents are tested later, when the bytes are decoded or loaded.
TipoArchivo TipoDeArchivo(const QString& archivo) {
    const QString extension = QFileInfo(archivo).suffix().toUpper();
    if (extension == QLatin1String("PDF"))
        return TipoArchivo::Pdf;
    if (extension == QLatin1String("JPG") || extension == QLatin1String("JPEG"))
        return TipoArchivo::Jpeg;
    return TipoArchivo::Otro;
}

} // namespace qbx::imagenesdoc

namespace {

using namespace qbx::imagenesdoc;

// Each panel takes 219 pixels and a gap of 5, so from position 1 the panels start at 1, 225, 449.
constexpr int kAltoPanel = 219;
constexpr int kSeparacionImagenes = 5;

QString TextoExcepcion(const std::exception& e) {
    if (const auto* error = dynamic_cast<const qbx::Error*>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

// Without the global data module viewing counts as not available, and VerSeleccionada then uses
// the TfrmNavegador window.
bool PdfiumAvailableImagenes(bool AEsForEdit) {
    return dmGlobales ? dmGlobales->PdfiumAvailable(AEsForEdit) : AEsForEdit;
}

} // namespace

// The item takes over the bytes by moving them and owns the panel, which its destructor deletes.
// The picture is a child of the panel and must not be deleted separately.
TItemImagen::TItemImagen(QByteArray AMemStream, QByteArray AMiniatura, QFrame* APanel, QLabel* AImage)
    : MemStream(std::move(AMemStream)), Miniatura(std::move(AMiniatura)), Panel(APanel), Image(AImage) {}

TItemImagen::~TItemImagen() {
    delete Panel; // and the picture on it
}

void TItemImagen::Update() {
    if (Panel)
        Panel->update();
}

TfrmImagenesDocumento::TfrmImagenesDocumento(QWidget* AOwner, TdmReferencias& ARefs, const TDocumento* ADoc,
                                             const QByteArray& AMemStream)
    : QDialog(AOwner), FRefs(ARefs) {
    setWindowTitle(QStringLiteral("Imágenes documento"));
    panelHeader = new QFrame(this);
    auto* cabecera = new QHBoxLayout(panelHeader);
    cabecera->addWidget(new QLabel(QStringLiteral("Imagenes documento"), panelHeader), 1);
    btnAgregar = new QPushButton(QStringLiteral("Agregar"), panelHeader);
    btnAgregar->setAutoDefault(false);
    btnEliminar = new QPushButton(QStringLiteral("Eliminar"), panelHeader);
    btnEliminar->setAutoDefault(false);
    cabecera->addWidget(btnAgregar);
    cabecera->addWidget(btnEliminar);

    panelDocumento = new QFrame(this);
    auto* filaDocumento = new QHBoxLayout(panelDocumento);
    auto* lblDocumento = new QLabel(QStringLiteral("Código de documento"), panelDocumento);
    qbx::dialogos::ColoreaEtiqueta(lblDocumento);
    cbCodDocumento = new TComboCodigos(panelDocumento);
    cbCodDocumento->setAnchosColumnas(60, 300);
    filaDocumento->addWidget(lblDocumento);
    filaDocumento->addWidget(cbCodDocumento, 1);
    panelDocumento->hide();

    sbImagenes = new QScrollArea(this);
    // The strip's size is set by hand from FCurrPos as panels are added, so the scroll area must
    // not resize it.
    sbImagenes->setWidgetResizable(false);
    sbImagenes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FTira = new QWidget;
    FTira->resize(200, 0);
    sbImagenes->setWidget(FTira);
    sbImagenes->viewport()->installEventFilter(this);

    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    btnCancelar->setAutoDefault(false);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(panelHeader);
    capa->addWidget(panelDocumento);
    capa->addWidget(sbImagenes, 1);
    capa->addWidget(aceptarCancelar.Caja);
    qbx::dialogos::AplicaAspecto(this, false);
    resize(420, 560);

    connect(btnAgregar, &QPushButton::clicked, this, &TfrmImagenesDocumento::btnAgregarClick);
    connect(btnEliminar, &QPushButton::clicked, this, &TfrmImagenesDocumento::btnEliminarClick);

    if (ADoc) {
        FDocCodigo = ADoc->codDocumento;
        FDocReferencia = ADoc->referencia;
    }
    if (!AMemStream.isEmpty()) {
        try {
            QBuffer contenedor;
            contenedor.setData(AMemStream);
            contenedor.open(QIODevice::ReadOnly);
            const QList<QByteArray> pdfs = qbx::LeeImagenesDoctoStream(contenedor);
            FCurrPos = 1;
            // One PDF that cannot be shown locks editing but does not stop the loop: the remaining
            // images are still listed, and the first that loads is selected.
            for (const QByteArray& pdf : pdfs) {
                if (AgregaImagen(pdf) && !FSelItem)
                    FSelItem = FImagenes.first();
            }
            ActualizaCaption();
        } catch (const std::exception& e) {
            qbx::MuestraError(TextoExcepcion(e), qbx::kTituloError.toString(), this);
        }
    }
    ResaltaSeleccion();
}

TfrmImagenesDocumento::~TfrmImagenesDocumento() {
    // The items go before the base class deletes the child widgets, because each item deletes its
    // own panel; the other way round the panels would be deleted twice.
    qDeleteAll(FImagenes);
    FImagenes.clear();
}

void TfrmImagenesDocumento::ActualizaCaption() {
    setWindowTitle(QStringLiteral("Imagenes documento(%1)").arg(FImagenes.size()));
}

void TfrmImagenesDocumento::DeshabilitaEdicion() {
    // What the dialog holds is not what the caller gave it: only Cancel may leave.
    btnAgregar->setEnabled(false);
    btnEliminar->setEnabled(false);
    btnAceptar->setEnabled(false);
}

// Adds one image at the bottom of the strip and leaves selection and caption to the caller. If no
// thumbnail can be made, nothing is added and the dialog is locked, since packing the rest would
// lose that image.
bool TfrmImagenesDocumento::AgregaImagen(QByteArray pdf) {
    const QByteArray miniatura = MiniaturaJpeg(pdf);
    if (miniatura.isEmpty()) {
        DeshabilitaEdicion();
        return false;
    }
    auto* panel = new QFrame(FTira);
    panel->setFrameShape(QFrame::NoFrame);
    // ResaltaSeleccion marks the selected item through the panel's background colour, which is
    // painted only with this set.
    panel->setAutoFillBackground(true);
    panel->setGeometry(0, FCurrPos, qMax(sbImagenes->viewport()->width() - 40, kTamanoMiniatura.width() + 10),
                       kAltoPanel);
    auto* imagen = new QLabel(panel);
    imagen->setGeometry(5, 5, kTamanoMiniatura.width(), kTamanoMiniatura.height());
    QPixmap vista;
    vista.loadFromData(miniatura, "JPEG");
    imagen->setPixmap(vista);
    imagen->installEventFilter(this);
    panel->show();
    FCurrPos += kAltoPanel + kSeparacionImagenes;
    FTira->resize(qMax(FTira->width(), panel->width()), FCurrPos);
    // The PDF is moved only here, after the thumbnail was made from it; pdf must not be used below
    // this line.
    FImagenes.append(new TItemImagen(std::move(pdf), miniatura, panel, imagen));
    return true;
}

void TfrmImagenesDocumento::ResaltaSeleccion() {
    for (TItemImagen* item : std::as_const(FImagenes)) {
        QPalette paleta = item->Panel->palette();
        paleta.setColor(QPalette::Window, palette().color(item == FSelItem ? QPalette::Highlight : QPalette::Button));
        item->Panel->setPalette(paleta);
        item->Update();
    }
}

void TfrmImagenesDocumento::Selecciona(int indice) {
    if (indice < 0 || indice >= FImagenes.size() || FImagenes.at(indice) == FSelItem)
        return;
    FSelItem = FImagenes.at(indice);
    ResaltaSeleccion();
}

int TfrmImagenesDocumento::IndiceSeleccionado() const {
    return FImagenes.indexOf(FSelItem);
}

const TItemImagen* TfrmImagenesDocumento::Item(int indice) const {
    return FImagenes.value(indice, nullptr);
}

int TfrmImagenesDocumento::ObtieneCantidadImagenes() const {
    return int(FImagenes.size());
}

QByteArray TfrmImagenesDocumento::ObtieneStreamImagenes() const {
    // No images means an empty array, not a container with zero entries: the caller tests the
    // result with isEmpty.
    if (FImagenes.isEmpty())
        return {};
    QList<QByteArray> pdfs;
    pdfs.reserve(FImagenes.size());
    for (const TItemImagen* item : FImagenes)
        pdfs << item->MemStream;
    QByteArray contenedor;
    QBuffer destino(&contenedor);
    destino.open(QIODevice::ReadWrite);
    qbx::EscribeImagenesDoctoStream(destino, pdfs);
    return contenedor;
}

void TfrmImagenesDocumento::btnAgregarClick() {
    QFileDialog dialogo(this);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setDefaultSuffix(QStringLiteral("pdf"));
    dialogo.setNameFilters({QStringLiteral("Todos (*.pdf *.jpg *.jpeg)"), QStringLiteral("Archivos PDF (*.pdf)"),
                            QStringLiteral("Archivos JPEG (*.jpg *.jpeg)")});
    qbx::platform::startDialogIn(dialogo, dialogo.defaultSuffix());
    const QString archivo = qbx::platform::runFileDialog(dialogo, dialogo.defaultSuffix());
    if (archivo.isEmpty())
        return;
    AgregaArchivo(archivo);
}

// Other file types are ignored without a message. A failure to open the file or to convert the
// JPEG is thrown inside and ends here as a message, so the caller sees no exception.
void TfrmImagenesDocumento::AgregaArchivo(const QString& Archivo) {
    const TipoArchivo tipo = TipoDeArchivo(Archivo);
    if (tipo != TipoArchivo::Otro) {
        try {
            QFile archivo(Archivo);
            if (!archivo.open(QIODevice::ReadOnly))
                throw qbx::Error(archivo.errorString());
            QByteArray bytes = archivo.readAll();
            if (tipo == TipoArchivo::Jpeg)
                bytes = PdfDeJpeg(bytes);
            OfrecePdf(std::move(bytes), Archivo);
        } catch (const std::exception& e) {
            qbx::MuestraError(TextoExcepcion(e), qbx::kTituloError.toString(), this);
        }
        ImageChanged = true;
    }
    sbImagenes->setFocus();
}

// Adds the PDF only if it is within the size limit, loads in the viewer and is accepted there by
// the user. What is added is the viewer's own stream, not the pdf argument.
void TfrmImagenesDocumento::OfrecePdf(QByteArray pdf, const QString& archivo) {
    // Measured as stored: a JPEG counts by the PDF made of it.
    if (pdf.size() > kTamanoMaximo) {
        qbx::MuestraError(QStringLiteral("Tamaño de archivo no debe exceder los 2MB"), qbx::kTituloError.toString(),
                          this);
        return;
    }
    TfrmPDFViewer2 visor(this, archivo);
    bool cargado = false;
    try {
        cargado = visor.LoadFromStream(pdf, false);
    } catch (const std::exception& e) {
        qbx::MuestraError(TextoExcepcion(e), qbx::kTituloError.toString(), this);
        return;
    }
    if (!cargado) {
        qbx::MuestraError(QStringLiteral("Error al cargar PDF(Archivo no valido)."), qbx::kTituloError.toString(),
                          this);
        return;
    }
    if (visor.exec() != QDialog::Accepted)
        return;
    if (FCurrPos == 0)
        FCurrPos = 1;
    if (AgregaImagen(visor.GetMemStream()) && !FSelItem) {
        FSelItem = FImagenes.last();
        ResaltaSeleccion();
    }
    ActualizaCaption();
}

void TfrmImagenesDocumento::VerSeleccionada() {
    if (!FSelItem)
        return;
    QString caption;
    QString nombre;
    // With code 001, description X and reference R1 the caption is "Documento [001 X]" and the
    // name "X_R1".
    if (FDocCodigo) {
        const QString descripcion = FRefs.BuscaDescDocumento(*FDocCodigo);
        caption = QStringLiteral("Documento [") + *FDocCodigo + u' ' + descripcion + u']';
        nombre = descripcion + u'_' + FDocReferencia;
    }
    if (PdfiumAvailableImagenes(false)) {
        TfrmPDFViewer2 visor(this, QString());
        if (FDocCodigo) {
            visor.setWindowTitle(caption);
            visor.FFileName = nombre;
        }
        visor.SetFormaConsulta();
        bool cargado = false;
        try {
            cargado = visor.LoadFromStream(FSelItem->MemStream, true);
        } catch (const std::exception& e) {
            qbx::MuestraError(TextoExcepcion(e), qbx::kTituloError.toString(), this);
        }
        if (cargado)
            visor.exec();
    } else {
        TfrmNavegador navegador(this);
        if (FDocCodigo)
            navegador.setWindowTitle(caption);
        if (navegador.CargaDocumento(FSelItem->MemStream))
            navegador.exec();
    }
    sbImagenes->setFocus();
}

void TfrmImagenesDocumento::btnEliminarClick() {
    if (FSelItem &&
        qbx::Confirma(QStringLiteral("¿Está Seguro(a) de eliminar imagen?"), qbx::kTituloConfirmar.toString(), this)) {
        // The item leaves the list before it is deleted, and FSelItem is cleared at once, because
        // the rebuild below walks the list and must not meet a deleted item.
        FImagenes.removeOne(FSelItem);
        delete FSelItem;
        FSelItem = nullptr;
        ImageChanged = true;
        ActualizaCaption();
        ReconstruyeTira();
    }
    sbImagenes->setFocus();
}

void TfrmImagenesDocumento::ReconstruyeTira() {
    // The panels close up: the remaining images are laid out again from the top.
    QList<QByteArray> copias;
    // The bytes are taken out first because the items that hold them are deleted next; QByteArray
    // shares its data, so the PDFs are not duplicated. After deleting the second of three images,
    // the third moves from 449 to 225 and the first becomes the selected one.
    for (const TItemImagen* item : std::as_const(FImagenes))
        copias << item->MemStream;
    qDeleteAll(FImagenes);
    FImagenes.clear();
    FSelItem = nullptr;
    FCurrPos = 1;
    FTira->resize(FTira->width(), 0);
    for (const QByteArray& pdf : std::as_const(copias))
        AgregaImagen(pdf);
    if (!FImagenes.isEmpty())
        FSelItem = FImagenes.first();
    ResaltaSeleccion();
}

// Leaves only viewing: Aceptar is the one button left, and a double click still opens an image.
// Callers switch to this mode before running the dialog.
void TfrmImagenesDocumento::SetFormaConsulta() {
    btnAgregar->hide();
    btnEliminar->hide();
    btnCancelar->hide();
    panelHeader->hide();
    btnAceptar->move(btnAceptar->x() - 20, btnAceptar->y());
    resize(234, height());
}

void TfrmImagenesDocumento::showEvent(QShowEvent* event) {
    ImageChanged = false;
    if (!panelDocumento->isHidden()) {
        const QSignalBlocker bloqueo(cbCodDocumento);
        cbCodDocumento->Limpia();
        TdmReferencias::LlenaColumnCombo(FRefs.ListaDocumentos(), cbCodDocumento, false);
        cbCodDocumento->setCurrentIndex(-1);
    }
    QDialog::showEvent(event);
}

// Serves two kinds of objects: the scroll area's viewport, for wheel and resize, and the thumbnail
// labels, for clicks. Events it does not consume go on to the base class.
bool TfrmImagenesDocumento::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sbImagenes->viewport()) {
        if (event->type() == QEvent::Wheel) {
            // One notch of the wheel moves the strip 120 pixels.
            auto* rueda = static_cast<QWheelEvent*>(event);
            QScrollBar* barra = sbImagenes->verticalScrollBar();
            // Wheel up gives +120 per notch, so a bar at 300 goes to 180; the bar itself keeps the
            // value in range. Returning true stops the scroll area from scrolling a second time.
            barra->setValue(barra->value() - rueda->angleDelta().y());
            return true;
        }
        if (event->type() == QEvent::Resize) {
            // Panels follow the visible width less 40, so 400 gives 360, but they stay at least as
            // wide as the thumbnail plus its 5-pixel margins. The strip's height remains FCurrPos.
            const int ancho = qMax(sbImagenes->viewport()->width() - 40, kTamanoMiniatura.width() + 10);
            for (TItemImagen* item : std::as_const(FImagenes))
                item->Panel->resize(ancho, kAltoPanel);
            FTira->resize(qMax(ancho, sbImagenes->viewport()->width()), FCurrPos);
        }
        return QDialog::eventFilter(watched, event);
    }
    for (int i = 0; i < FImagenes.size(); ++i) {
        if (FImagenes.at(i)->Image != watched)
            continue;
        if (event->type() == QEvent::MouseButtonPress) {
            Selecciona(i);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            Selecciona(i);
            VerSeleccionada();
            return true;
        }
        break;
    }
    return QDialog::eventFilter(watched, event);
}
