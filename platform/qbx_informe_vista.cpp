/*
 * Shows a report already laid out into pages, and stands between the program and the file dialogs,
 * the print dialog and the desktop's viewer. MuestraVistaPrevia prepares the pages once and builds
 * the PDF from them; the window keeps both, showing and exporting the PDF and printing from the
 * pages. Each outside function first looks at the shared pointer guion: while it is null the real
 * action runs, and while a GuionImpresion lives the call is recorded or answered from a queue. A
 * script must therefore be open, with its answers queued, before the calls it is to answer.
 */
#include "qbx_informe_vista.h"

#include "qbx_carpetasdialogo.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <deque>
#include <optional>

namespace qbx::informes {

// The deques hold answers still to come, taken from the front in the order queued; the other
// members record what was asked or shown. The free functions reach all of it through guion.
struct GuionImpresion::Estado {
    std::deque<QString> archivos;
    std::deque<QString> impresoras;
    std::deque<QString> abrir;
    QStringList titulosAbrir;
    std::deque<std::function<void(TfrmVistaPrevia&)>> vistas;
    QStringList propuestos;
    QStringList abiertos;
    int mostradas = 0;
    QByteArray ultimoPdf;
    QString ultimoPropuesto;
};

namespace {
// Doubles as the switch: null means real dialogs. The constructor of GuionImpresion sets it and
// the destructor clears it.
GuionImpresion::Estado* guion = nullptr;
} // namespace

TfrmVistaPrevia::TfrmVistaPrevia(QList<TPaginaPreparada> paginas, QByteArray pdf, QString archivoPropuesto,
                                 QWidget* parent)
    : QDialog(parent), paginas_(std::move(paginas)), pdf_(std::move(pdf)),
      archivoPropuesto_(std::move(archivoPropuesto)) {
    setWindowTitle(QStringLiteral("Vista preliminar"));
    setModal(true);
    resize(900, 1000);

    // The buffer gets its bytes and is opened before load, since QPdfDocument reads from an open
    // device.
    fuente_ = new QBuffer(this);
    fuente_->setData(pdf_);
    fuente_->open(QIODevice::ReadOnly);
    documento_ = new QPdfDocument(this);
    documento_->load(fuente_);

    vista_ = new QPdfView(this);
    vista_->setDocument(documento_);
    vista_->setPageMode(QPdfView::PageMode::MultiPage);
    vista_->setZoomMode(QPdfView::ZoomMode::FitToWidth);

    auto* imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("btnImprimir"));
    auto* exportar = new QPushButton(QStringLiteral("&Exportar PDF"), this);
    exportar->setObjectName(QStringLiteral("btnExportar"));
    auto* cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("btnCerrar"));
    estado_ = new QLabel(QStringLiteral("%1 página(s)").arg(paginas_.size()), this);
    estado_->setObjectName(QStringLiteral("lblEstado"));

    auto* botones = new QHBoxLayout;
    botones->addWidget(imprimir);
    botones->addWidget(exportar);
    botones->addWidget(estado_, 1);
    botones->addWidget(cerrar);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(botones);
    capa->addWidget(vista_, 1);

    connect(imprimir, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(exportar, &QPushButton::clicked, this, [this] { Exporta(); });
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmVistaPrevia::~TfrmVistaPrevia() {
    // The view and the document read from the buffer: let them go first.
    delete vista_;
    // fuente_ is not deleted here: as a child of the window it goes in the QObject destructor,
    // after this body, when the document no longer reads from it.
    delete documento_;
}

QString TfrmVistaPrevia::Estado() const {
    return estado_->text();
}

bool TfrmVistaPrevia::Exporta() {
    // Cancelling leaves the status line as it was; only a finished or failed write changes it.
    const QString archivo = PideArchivoPdf(this, archivoPropuesto_);
    if (archivo.isEmpty())
        return false;
    try {
        TInforme::GuardaArchivo(archivo, pdf_);
    } catch (const ErrorInforme& e) {
        estado_->setText(e.texto());
        return false;
    }
    estado_->setText(QStringLiteral("Exportado: %1").arg(QFileInfo(archivo).fileName()));
    return true;
}

bool TfrmVistaPrevia::Imprime() {
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setDocName(archivoPropuesto_);
    // The first page sets the paper size before the dialog opens, so the dialog starts from it.
    // Dividing by kUnidadesPorPulgada gives inches: a width of 8 times that constant is 8 inches.
    // FuzzyMatch lets a size close to a standard one take that standard size.
    if (!paginas_.isEmpty())
        impresora.setPageSize(QPageSize(
            QSizeF(paginas_.first().width / kUnidadesPorPulgada, paginas_.first().height / kUnidadesPorPulgada),
            QPageSize::Inch, QString(), QPageSize::FuzzyMatch));
    impresora.setFromTo(1, int(paginas_.size()));
    if (!PideImpresora(impresora, this))
        return false;
    try {
        TInforme::ImprimePaginas(impresora, paginas_);
    } catch (const ErrorInforme& e) {
        estado_->setText(e.texto());
        return false;
    }
    estado_->setText(QStringLiteral("Enviado a imprimir"));
    return true;
}

void MuestraVistaPrevia(TInforme& informe, const QString& archivoPropuesto, QWidget* parent) {
    QList<TPaginaPreparada> paginas = informe.Prepara();
    // Built before the pages are moved into the window, and from the same list, so the PDF shown
    // and the pages printed come from one preparation.
    QByteArray pdf = TInforme::PdfDePaginas(paginas, informe.Nombre());
    TfrmVistaPrevia vista(std::move(paginas), std::move(pdf), archivoPropuesto, parent);
    EjecutaVistaPrevia(vista);
}

QString PideArchivoPdf(QWidget* parent, const QString& propuesto) {
    if (guion) {
        // Recorded before the queue is checked, so a proposal is kept even when the dialog counts
        // as cancelled.
        guion->propuestos.append(propuesto);
        if (guion->archivos.empty())
            return {};
        const QString ruta = guion->archivos.front();
        guion->archivos.pop_front();
        return ruta;
    }
    QFileDialog dialogo(parent, QStringLiteral("Exportar a PDF"), QString(), QStringLiteral("Archivos PDF (*.pdf)"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    const QString tipo = platform::dialogFileKind(QString(), QStringLiteral("pdf"));
    platform::startDialogIn(dialogo, tipo, propuesto);
    return platform::runFileDialog(dialogo, tipo);
}

QString PideArchivoGuardar(QWidget* parent, const QString& titulo, const QString& propuesto, const QString& filtro,
                           const QString& sufijo) {
    // Under a script both save dialogs share one queue and one list of proposals, so answers must
    // be queued in the order the dialogs will be asked. Title, filter and suffix are not recorded.
    if (guion)
        return PideArchivoPdf(parent, propuesto);
    QFileDialog dialogo(parent, titulo, QString(), filtro);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setDefaultSuffix(sufijo);
    const QString tipo = platform::dialogFileKind(filtro, sufijo);
    platform::startDialogIn(dialogo, tipo, propuesto);
    return platform::runFileDialog(dialogo, tipo);
}

QString PideArchivoAbrir(QWidget* parent, const QString& titulo, const QString& filtro) {
    if (guion) {
        guion->titulosAbrir.append(titulo);
        if (guion->abrir.empty())
            return {};
        const QString ruta = guion->abrir.front();
        guion->abrir.pop_front();
        return ruta;
    }
    QFileDialog dialogo(parent, titulo, QString(), filtro);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    const QString tipo = platform::dialogFileKind(filtro);
    platform::startDialogIn(dialogo, tipo);
    return platform::runFileDialog(dialogo, tipo);
}

// With a script the printer itself is turned into a PDF writer, so Imprime goes on to draw its
// pages as usual. Without one, QPrintDialog works on the caller's printer and leaves the choices
// in it.
bool PideImpresora(QPrinter& impresora, QWidget* parent) {
    if (guion) {
        if (guion->impresoras.empty())
            return false;
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(guion->impresoras.front());
        guion->impresoras.pop_front();
        return true;
    }
    QPrintDialog dialogo(&impresora, parent);
    return dialogo.exec() == QDialog::Accepted;
}

int EjecutaVistaPrevia(TfrmVistaPrevia& vista) {
    if (guion) {
        ++guion->mostradas;
        guion->ultimoPdf = vista.Pdf();
        guion->ultimoPropuesto = vista.ArchivoPropuesto();
        if (!guion->vistas.empty()) {
            // Moved out and popped before it runs: if the action opens another preview, that one
            // takes the next action and not this one again.
            auto accion = std::move(guion->vistas.front());
            guion->vistas.pop_front();
            accion(vista);
        }
        // The same result as closing the window with its Cerrar button.
        return QDialog::Rejected;
    }
    return vista.exec();
}

void AbreDocumento(const QString& archivo) {
    if (guion) {
        guion->abiertos.append(archivo);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(archivo));
}

GuionImpresion::GuionImpresion() {
    // A second script would take over the pointer the first still uses. Q_ASSERT checks this only
    // in builds with assertions on.
    Q_ASSERT(!guion);
    guion = new Estado;
}

GuionImpresion::~GuionImpresion() {
    delete guion;
    guion = nullptr;
}

// The members from here on use guion without a null check: it is set for as long as the script
// object exists.
void GuionImpresion::archivoPdf(const QString& ruta) {
    guion->archivos.push_back(ruta);
}
void GuionImpresion::archivoAbrir(const QString& ruta) {
    guion->abrir.push_back(ruta);
}
void GuionImpresion::impresora(const QString& pdfSalida) {
    guion->impresoras.push_back(pdfSalida);
}
void GuionImpresion::vistaPrevia(std::function<void(TfrmVistaPrevia&)> accion) {
    guion->vistas.push_back(std::move(accion));
}
QStringList GuionImpresion::archivosPropuestos() const {
    return guion->propuestos;
}
QStringList GuionImpresion::dialogosAbrir() const {
    return guion->titulosAbrir;
}
QStringList GuionImpresion::documentosAbiertos() const {
    return guion->abiertos;
}
int GuionImpresion::vistasMostradas() const {
    return guion->mostradas;
}
QByteArray GuionImpresion::ultimoPdfMostrado() const {
    return guion->ultimoPdf;
}
QString GuionImpresion::ultimoArchivoPropuesto() const {
    return guion->ultimoPropuesto;
}

} // namespace qbx::informes
