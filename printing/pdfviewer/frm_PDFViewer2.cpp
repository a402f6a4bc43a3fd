/*
 * Shows a PDF held in memory and lets the user page through it, rotate it, regenerate its images,
 * print it or save it. The bytes come from the caller or from the service, fetched on a pool
 * thread; each new document, edited ones included, enters through LoadFromStream, which replaces
 * the view and the stored bytes. Failures there close the dialog through CierraConError. A shared
 * state object outlives the window and tells running downloads to drop their result once it
 * closes. The report fields must be set before a download starts, because the request is copied
 * from them at that moment.
 */
#include "frm_PDFViewer2.h"

#include "dm_Globales.h"
#include "frm_NivelCompression.h"
#include "qbx_clienteservicio.h"
#include "qbx_error.h"
#include "qbx_imagenespdf.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"
#include "qbx_unionpdf.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtCore/QThreadPool>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfPageNavigator>
#include <QtPdfWidgets/QPdfView>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>

using qbx::servicio::TXDataClient;

namespace {

const QString kTituloError = QStringLiteral("ERROR");
const QString kNoComprimible =
    QStringLiteral("No se puede comprimir PDF original. PDF solo debe contener una sola imagen por página.");
// Pages are rendered for the printer at its resolution, but never finer than this: a page at
// 1200 dpi would take over half a gigabyte.
constexpr int kMaxDpiImpresion = 600;

// The program's own errors carry their text as a QString and are used as they are. For the others,
// what() is a byte string and is read in the local 8-bit encoding.
QString textoDe(const std::exception& e) {
    if (const auto* error = dynamic_cast<const qbx::Error*>(&e))
        return error->message();
    return QString::fromLocal8Bit(e.what());
}

// Looks at the first four bytes only. An answer without them is treated as a message, which
// LoadFromStream shows to the user as text.
bool esPdf(const QByteArray& datos) {
    return datos.startsWith("%PDF");
}

QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // Keeps Enter from pressing whichever of these buttons happens to come first in the dialog.
    b->setAutoDefault(false);
    return b;
}

// Megabytes as "##0.00##": two decimals at least, four at most.
QString megabytes(qsizetype bytes) {
    // A megabyte is 1,000,000 bytes here. 1,500,000 bytes give "1.5000", and zeros are cut until
    // two decimals remain: "1.50". With 2,345,678 bytes the result is "2.3457" and nothing is cut.
    QString texto = QString::number(double(bytes) / 1000000.0, 'f', 4);
    while (texto.endsWith(QLatin1Char('0')) && texto.indexOf(QLatin1Char('.')) < texto.size() - 3)
        texto.chop(1);
    return texto;
}

// Copies what a request needs into a plain value on the window's thread, so the worker does not
// read the dialog's fields. Plate and container are passed in because a batch has a different pair
// for each request.
TXDataClient::TParamsPDF parametros(const TdmGlobales& g, const TfrmPDFViewer2& v, const QString& placa,
                                    const QString& contenedor) {
    TXDataClient::TParamsPDF p;
    p.Param00 = v.FTipoReporte;
    p.Param0 = g.UserIdQorvix;
    p.Param1 = g.PassQorvix;
    p.Param2 = g.IdInstalacion;
    p.Param3 = g.UserId;
    p.Param4 = g.PassDuxel;
    p.Param5 = v.FNroRegistro;
    p.Param6 = v.FRegimen;
    p.Param7 = v.FRTN;
    p.Param8 = v.FIdLiquidacion;
    p.Param9 = v.FIdDva;
    p.Param10 = v.FAsocDVArtnImportador;
    p.Param11 = placa;
    p.Param12 = contenedor;
    return p;
}

} // namespace

TfrmPDFViewer2::TfrmPDFViewer2(QWidget* AOwner, const QString& AFileName)
    : QDialog(AOwner), FEstado(std::make_shared<EstadoDescarga>()) {
    setObjectName(QStringLiteral("frmPDFViewer2"));
    setWindowTitle(AFileName.isEmpty() ? QStringLiteral("Vista preliminar") : AFileName);
    resize(900, 700);

    btnRotar = boton(this, QStringLiteral("btnRotar"), QStringLiteral("Rotar"));
    btnRegenerar =
        boton(this, QStringLiteral("btnRegenerar"), QStringLiteral("Regenerar PDF(Incluye unicamente Imagenes)"));
    btnDeshacer = boton(this, QStringLiteral("btnDeshacer"), QStringLiteral("Deshacer regenerar"));
    btnImprimir = boton(this, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"));
    btnDescargar = boton(this, QStringLiteral("btnDescargar"), QStringLiteral("Descargar"));
    btnGuardar = boton(this, QStringLiteral("btnGuardar"), QStringLiteral("Guardar"));
    btnCancelar = boton(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"));

    pnlTamano = new QWidget(this);
    pnlTamano->setObjectName(QStringLiteral("pnlTamano"));
    lblTamano = new QLabel(QStringLiteral("Tamaño archivo: "), pnlTamano);
    lblTamano->setObjectName(QStringLiteral("lblTamano"));
    auto* tamano = new QHBoxLayout(pnlTamano);
    tamano->setContentsMargins(0, 0, 0, 0);
    tamano->addWidget(lblTamano);

    auto* barra = new QHBoxLayout;
    barra->addWidget(btnRotar);
    barra->addWidget(btnRegenerar);
    barra->addWidget(btnDeshacer);
    barra->addWidget(btnImprimir);
    barra->addWidget(btnDescargar);
    barra->addWidget(pnlTamano);
    barra->addStretch();
    barra->addWidget(btnGuardar);
    barra->addWidget(btnCancelar);

    // Belongs to the dialog, but the bytes it reads belong to FFuente, which LoadFromStream
    // creates and VaciaVisor deletes.
    FDocumento = new QPdfDocument(this);
    pnlVisor = new QWidget(this);
    pnlVisor->setObjectName(QStringLiteral("pnlVisor"));
    FVista = new QPdfView(pnlVisor);
    FVista->setObjectName(QStringLiteral("Visor"));
    // One page at a time, so the page on screen is the one FPagina names and the one that Rotar
    // acts on.
    FVista->setPageMode(QPdfView::PageMode::SinglePage);
    FVista->setZoomMode(QPdfView::ZoomMode::FitInView);
    FVista->setDocument(FDocumento);
    auto* visor = new QVBoxLayout(pnlVisor);
    visor->setContentsMargins(0, 0, 0, 0);
    visor->addWidget(FVista);
    pnlVisor->hide();

    pnlPaginas = new QWidget(this);
    pnlPaginas->setObjectName(QStringLiteral("pnlPaginas"));
    btnPrimera = boton(pnlPaginas, QStringLiteral("btnPrimera"), QStringLiteral("<<"));
    btnAnterior = boton(pnlPaginas, QStringLiteral("btnAnterior"), QStringLiteral("<"));
    lblPagina = new QLabel(pnlPaginas);
    lblPagina->setObjectName(QStringLiteral("lblPagina"));
    lblPagina->setAlignment(Qt::AlignCenter);
    lblPagina->setMinimumWidth(90);
    btnSiguiente = boton(pnlPaginas, QStringLiteral("btnSiguiente"), QStringLiteral(">"));
    btnUltima = boton(pnlPaginas, QStringLiteral("btnUltima"), QStringLiteral(">>"));
    auto* paginas = new QHBoxLayout(pnlPaginas);
    paginas->setContentsMargins(0, 0, 0, 0);
    paginas->addStretch();
    paginas->addWidget(btnPrimera);
    paginas->addWidget(btnAnterior);
    paginas->addWidget(lblPagina);
    paginas->addWidget(btnSiguiente);
    paginas->addWidget(btnUltima);
    paginas->addStretch();
    pnlPaginas->hide();

    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(barra);
    raiz->addWidget(pnlVisor, 1);
    raiz->addWidget(pnlPaginas);

    // Stands in no layout, so that it can float over the viewer; IniciaIndicador and resizeEvent
    // centre it by hand.
    Indicador = new QProgressBar(this);
    Indicador->setObjectName(QStringLiteral("Indicador"));
    // An empty range makes the bar run without a percentage, since the length of a download is not
    // known.
    Indicador->setRange(0, 0);
    Indicador->setTextVisible(false);
    Indicador->setFixedSize(220, 18);
    Indicador->hide();

    connect(btnPrimera, &QPushButton::clicked, this, &TfrmPDFViewer2::Primera);
    connect(btnAnterior, &QPushButton::clicked, this, &TfrmPDFViewer2::Anterior);
    connect(btnSiguiente, &QPushButton::clicked, this, &TfrmPDFViewer2::Siguiente);
    connect(btnUltima, &QPushButton::clicked, this, &TfrmPDFViewer2::Ultima);
    connect(btnRotar, &QPushButton::clicked, this, &TfrmPDFViewer2::Rotar);
    connect(btnRegenerar, &QPushButton::clicked, this, &TfrmPDFViewer2::Regenerar);
    connect(btnDeshacer, &QPushButton::clicked, this, &TfrmPDFViewer2::Deshacer);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmPDFViewer2::Imprimir);
    connect(btnDescargar, &QPushButton::clicked, this, &TfrmPDFViewer2::Descargar);
    connect(btnGuardar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // Nothing to act on until LoadFromStream succeeds. btnCancelar is left out so that the dialog
    // can still be cancelled.
    for (QPushButton* b : {btnRotar, btnRegenerar, btnDeshacer, btnImprimir, btnDescargar, btnGuardar})
        b->setEnabled(false);
    AplicaModo();
    ActualizaPaginas();
}

TfrmPDFViewer2::~TfrmPDFViewer2() {
    // Covers a dialog destroyed without passing through done(): the worker holds its own reference
    // to FEstado and can still read the flag afterwards.
    FEstado->cerrando = true;
}

// ---- loading -----------------------------------------------------------------------------------

void TfrmPDFViewer2::SetFormaConsulta() {
    FConsulta = true;
    AplicaModo();
}

void TfrmPDFViewer2::LoadFromURL() {
    FConsulta = true;
    FVerTamano = false;
    AplicaModo();
    IniciaIndicador();
    TdmGlobales* g = dmGlobales;
    if (!g)
        return;
    // Gathered before the thread starts, so that the worker gets values. It still uses the globals
    // through g, which therefore have to outlive the download.
    const TXControlReg control = qbx::servicio::GetControlReg(*g);
    const TXDataClient::TParamsPDF p = parametros(*g, *this, FPlaca, FContenedor);
    const std::shared_ptr<EstadoDescarga> estado = FEstado;
    // The worker only carries this pointer along; it is tested and used on the main thread, where
    // the window lives and dies.
    const QPointer<TfrmPDFViewer2> ventana(this);
    QThreadPool::globalInstance()->start([g, control, p, estado, ventana] {
        QByteArray datos;
        QString error;
        bool fallo = false;
        try {
            const std::unique_ptr<TXDataClient> cliente = qbx::servicio::ObtieneDataClient(*g, kTimeOutServicio);
            datos = cliente->ObtienePDF2(control, p);
        } catch (const std::exception& e) {
            fallo = true;
            error = textoDe(e);
        }
        // Saves posting a result nobody waits for. The window may still close after this test, so
        // the posted function tests again.
        if (estado->cerrando)
            return;
        // Posted to the application object and not to the dialog, which may already be gone.
        // Queued, it runs on the main thread, where widgets may be touched.
        QMetaObject::invokeMethod(
            qApp,
            [estado, ventana, datos, error, fallo] {
                if (!ventana || estado->cerrando)
                    return;
                if (fallo) {
                    ventana->CierraConError(error, kTituloError);
                } else if (datos.isEmpty()) {
                    // No answer at all: the window stays open without a document.
                    ventana->DetieneIndicador();
                } else {
                    // The answer may also be an error text; LoadFromStream recognises that by the
                    // missing PDF signature and closes with the text as the message.
                    ventana->LoadFromStream(datos, true);
                }
            },
            Qt::QueuedConnection);
    });
}

void TfrmPDFViewer2::LoadFromURLs(const QStringList& AUrls, const QStringList& APlacas,
                                  const QStringList& AContenedores) {
    FConsulta = true;
    FVerTamano = false;
    AplicaModo();
    IniciaIndicador();
    TdmGlobales* g = dmGlobales;
    if (!g)
        return;
    const TXControlReg control = qbx::servicio::GetControlReg(*g);
    QList<TXDataClient::TParamsPDF> pedidos;
    // The number of entries in AUrls sets how many requests are made. Plate and container are
    // taken at the same index, and value() gives an empty string where a list is shorter.
    for (qsizetype i = 0; i < AUrls.size(); ++i)
        pedidos.append(parametros(*g, *this, APlacas.value(i), AContenedores.value(i)));
    const std::shared_ptr<EstadoDescarga> estado = FEstado;
    const QPointer<TfrmPDFViewer2> ventana(this);
    QThreadPool::globalInstance()->start([g, control, pedidos, estado, ventana] {
        // The printouts that arrived stay in memory only, in their order, until they are merged.
        QList<QByteArray> documentos;
        QString error;
        bool fallos = false;
        std::unique_ptr<TXDataClient> cliente;
        for (const TXDataClient::TParamsPDF& p : pedidos) {
            if (estado->cerrando)
                return;
            try {
                // One client serves the whole batch. It is created inside the try, so if that
                // fails the request counts as failed and the next one tries to create it again.
                if (!cliente)
                    cliente = qbx::servicio::ObtieneDataClient(*g, kTimeOutServicio);
                QByteArray respuesta = cliente->ObtienePDF2(control, p);
                if (esPdf(respuesta)) {
                    documentos.append(std::move(respuesta));
                } else {
                    fallos = true;
                    error = QStringLiteral("PDF NO VALIDO.");
                }
            } catch (const std::exception& e) {
                // A failure does not stop the batch. Only the last failure's text is kept: if 2 of
                // 5 requests fail, the other 3 are merged and the warning quotes the later error.
                fallos = true;
                error = textoDe(e);
            }
        }
        if (estado->cerrando)
            return;
        QMetaObject::invokeMethod(
            qApp,
            [estado, ventana, documentos, error, fallos] {
                if (!ventana || estado->cerrando)
                    return;
                // Also the way out for an empty request list, in which case the brackets of the
                // message are empty.
                if (documentos.isEmpty()) {
                    ventana->CierraConError(QStringLiteral("No hay documentos procesados.(") + error + QLatin1Char(')'),
                                            kTituloError);
                    return;
                }
                QByteArray unido;
                try {
                    // The merge runs here on the main thread, after the last download, and keeps
                    // the order of the requests.
                    unido = qbx::servicio::UnePDF(documentos);
                } catch (const std::exception& e) {
                    ventana->CierraConError(
                        QStringLiteral("Error al generar documento.(") + textoDe(e) + QLatin1Char(')'), kTituloError);
                    return;
                }
                if (unido.isEmpty()) {
                    ventana->CierraConError(QStringLiteral("Error al generar documento."), kTituloError);
                    return;
                }
                // On false the viewer has already shown its error and closed, so a warning about
                // the missing documents would come on top of it.
                if (!ventana->LoadFromStream(unido, true))
                    return;
                if (fallos)
                    qbx::MuestraAdvertencia(QStringLiteral("Se obtuvieron errores en el proceso, verifique que todos "
                                                           "los documentos se generaron con éxito.(") +
                                                error + QLatin1Char(')'),
                                            QStringLiteral("Advertencia"), ventana);
            },
            Qt::QueuedConnection);
    });
}

// Returns true only when the document is on screen. AShowError governs just the case of data
// without a PDF signature; a PDF that cannot be opened reports its error and closes the viewer in
// either case. The old document is taken down first, so a failed load leaves the view empty.
bool TfrmPDFViewer2::LoadFromStream(const QByteArray& AMemStream, bool AShowError) {
    for (QPushButton* b : {btnRotar, btnDescargar, btnGuardar, btnImprimir, btnRegenerar})
        b->setEnabled(false);
    VaciaVisor();
    DetieneIndicador();

    if (!esPdf(AMemStream)) {
        if (AShowError)
            CierraConError(QString::fromUtf8(AMemStream), kTituloError);
        return false;
    }
    int imagenes = 0;
    try {
        // qpdf reads it first: what it cannot open is refused before anything is shown.
        imagenes = qbx::impresion::TImagenesPdf(AMemStream).TotalImagenes();
        auto* fuente = new QBuffer(this);
        fuente->setData(AMemStream);
        fuente->open(QIODevice::ReadOnly);
        // Stored before load(), so that VaciaVisor in the handler below also disposes of the
        // buffer when opening fails.
        FFuente = fuente;
        FDocumento->load(fuente);
        if (FDocumento->status() != QPdfDocument::Status::Ready)
            throw qbx::Error(
                QStringLiteral("No se pudo abrir el documento PDF (error %1).").arg(int(FDocumento->error())));
    } catch (const std::exception& e) {
        VaciaVisor();
        CierraConError(textoDe(e), kTituloError);
        return false;
    }
    // Assigned only after both readers have accepted the document. Until then GetMemStream still
    // returns the previous bytes.
    FMemStream = AMemStream;
    pnlPaginas->setVisible(FDocumento->pageCount() >= 1);
    for (QPushButton* b : {btnGuardar, btnCancelar, btnImprimir, btnDescargar, btnRotar})
        b->setEnabled(true);
    // With no image there is nothing to regenerate. Having some is not enough either: Regenerar
    // may still find that the pages do not qualify.
    btnRegenerar->setEnabled(imagenes > 0);
    lblTamano->setText(QStringLiteral("Tamaño archivo: ") + megabytes(FMemStream.size()));
    pnlVisor->show();
    // Each load starts on page 1, so a caller that wants to stay where it was has to save FPagina
    // first, as Rotar does.
    IrAPagina(1);
    return true;
}

QByteArray TfrmPDFViewer2::GetMemStream() const {
    return FMemStream;
}

QString TfrmPDFViewer2::ObtieneUrl() const {
    const TdmGlobales* g = dmGlobales;
    if (!g)
        return {};
    QString base = g->ServerUri();
    // The path added below begins with its own slash, so trailing ones are removed from the base.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const auto valor = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    // The quotes are added after encoding. A quote inside the value becomes %27 and cannot end the
    // literal early, while the outer pair stays as the delimiter. Numeric parameters and Param00
    // go without quotes.
    const auto citado = [&](const QString& v) { return QLatin1Char('\'') + valor(v) + QLatin1Char('\''); };
    return base + QStringLiteral("/QBXService/ObtienePDF?") + QStringLiteral("Param00=") + valor(FTipoReporte) +
           QStringLiteral("&Param0=") + QString::number(g->UserIdQorvix) + QStringLiteral("&Param1=") +
           citado(g->PassQorvix) + QStringLiteral("&Param2=") + citado(g->IdInstalacion) + QStringLiteral("&Param3=") +
           QString::number(g->UserId) + QStringLiteral("&Param4=") + citado(g->PassDuxel) + QStringLiteral("&Param5=") +
           citado(FNroRegistro) + QStringLiteral("&Param6=") + citado(FRegimen) + QStringLiteral("&Param7=") +
           citado(FRTN) + QStringLiteral("&Param8=") + citado(FIdLiquidacion) + QStringLiteral("&Param9=") +
           citado(FIdDva) + QStringLiteral("&Param10=") + citado(FAsocDVArtnImportador) + QStringLiteral("&Param11=") +
           citado(FPlaca) + QStringLiteral("&Param12=") + citado(FContenedor);
}

QString TfrmPDFViewer2::NombreArchivoPropuesto() const {
    // The registration number comes first, then FIdDva, then FFileName, and last a fixed name. For
    // registration "123" and type viewPrLiq the result is "123_BOLETIN.pdf".
    if (!FNroRegistro.isEmpty()) {
        static const QList<QPair<QString, QString>> kSufijos{
            {QStringLiteral("viewPrDec"), QStringLiteral("_DUCA.pdf")},
            {QStringLiteral("viewPrDred"), QStringLiteral("_ENTREGA_DOCUMENTOS.pdf")},
            {QStringLiteral("viewPrLiq"), QStringLiteral("_BOLETIN.pdf")},
            {QStringLiteral("viewPrDVal"), QStringLiteral("_ASODVA.pdf")},
            {QStringLiteral("viewPrAmca"), QStringLiteral("_DTNA.pdf")},
            {QStringLiteral("viewPrAsm"), QStringLiteral("_LEVANTE.pdf")},
            {QStringLiteral("viewPrAsmItem"), QStringLiteral("_LEVANTE_ITEM.pdf")},
            {QStringLiteral("viewPrDris"), QStringLiteral("_RESUMIDA_INSP.pdf")},
            {QStringLiteral("viewPrSolMovMer"), QStringLiteral("_SOLICITUD_MOV.pdf")},
        };
        // Compared as whole strings, so viewPrAsm does not catch viewPrAsmItem. A type outside the
        // table gets the plain ".pdf".
        for (const auto& [tipo, sufijo] : kSufijos)
            if (tipo == FTipoReporte)
                return FNroRegistro + sufijo;
        return FNroRegistro + QStringLiteral(".pdf");
    }
    if (!FIdDva.isEmpty())
        return FIdDva + QStringLiteral("_DEVA.pdf");
    if (!FFileName.isEmpty())
        return FFileName + QStringLiteral(".pdf");
    return QStringLiteral("documento.pdf");
}

int TfrmPDFViewer2::Paginas() const {
    // The buffer tells whether a document is loaded, which makes this 0 from VaciaVisor until the
    // next load.
    return FFuente ? FDocumento->pageCount() : 0;
}

// ---- paging --------------------------------------------------------------------------------------

void TfrmPDFViewer2::Primera() {
    IrAPagina(1);
}

void TfrmPDFViewer2::Anterior() {
    IrAPagina(FPagina - 1);
}

void TfrmPDFViewer2::Siguiente() {
    IrAPagina(FPagina + 1);
}

void TfrmPDFViewer2::Ultima() {
    IrAPagina(Paginas());
}

// The one place that moves between pages. Callers may ask for a page out of range: on the last of
// 5 pages Siguiente asks for 6 and gets 5.
void TfrmPDFViewer2::IrAPagina(int APagina) {
    const int total = Paginas();
    if (total == 0) {
        FPagina = 0;
    } else {
        FPagina = std::clamp(APagina, 1, total);
        // FPagina counts from 1 and the navigator from 0.
        FVista->pageNavigator()->jump(FPagina - 1, QPointF(), 0);
    }
    ActualizaPaginas();
}

// Needs FPagina already updated, and so comes last in IrAPagina and in VaciaVisor. With a single
// page all four buttons end up disabled.
void TfrmPDFViewer2::ActualizaPaginas() {
    const int total = Paginas();
    if (total == 0) {
        lblPagina->clear();
        for (QPushButton* b : {btnPrimera, btnAnterior, btnSiguiente, btnUltima})
            b->setEnabled(false);
        return;
    }
    lblPagina->setText(QStringLiteral("%1 de %2").arg(FPagina).arg(total));
    btnPrimera->setEnabled(FPagina > 1);
    btnAnterior->setEnabled(FPagina > 1);
    btnSiguiente->setEnabled(FPagina < total);
    btnUltima->setEnabled(FPagina < total);
}

// ---- editing -------------------------------------------------------------------------------------

void TfrmPDFViewer2::Rotar() {
    if (FMemStream.isEmpty() || FPagina < 1)
        return;
    try {
        const int total = Paginas();
        // Page indexes from 0, both ends included; by default just the page on screen.
        int desde = FPagina - 1, hasta = FPagina - 1;
        if (total > 1 &&
            qbx::Confirma(QStringLiteral("¿Desea rotar todas las paginas?"), QStringLiteral("Confirmar"), this)) {
            desde = 0;
            hasta = total - 1;
        }
        // Worked out once, from the page on screen, and the same value is passed for the whole
        // range even if other pages are turned differently.
        const int grados = qbx::impresion::SiguienteRotacion(qbx::impresion::RotacionPagina(FMemStream, FPagina - 1));
        const QByteArray rotado = qbx::impresion::RotaPaginas(FMemStream, desde, hasta, grados);
        // LoadFromStream goes back to page 1, so the page is kept here and restored afterwards.
        const int pagina = FPagina;
        if (LoadFromStream(rotado, true))
            IrAPagina(pagina);
    } catch (const std::exception& e) {
        qbx::MuestraError(textoDe(e), kTituloError, this);
    }
}

void TfrmPDFViewer2::Regenerar() {
    if (FMemStream.isEmpty())
        return;
    qbx::MuestraInformacion(
        QStringLiteral("Este proceso unicamente comprime y regenera imagenes contenidas en el PDF."),
        QStringLiteral("Información"), this);
    int nivel = 0;
    {
        TfrmNivelCompression dialogo(this);
        dialogo.SetNivelCompression(int(FNivelCompression));
        if (dialogo.exec() != QDialog::Accepted)
            return;
        nivel = dialogo.GetNivelCompression();
    }
    // Remembered only when the user accepts, and offered as the starting choice the next time.
    FNivelCompression = nivel;
    QByteArray regenerado;
    try {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        regenerado = qbx::impresion::RegeneraPdf(FMemStream, nivel);
        // Each way out of this block undoes the override once; a missing call would leave the wait
        // cursor on for the whole application.
        QGuiApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QGuiApplication::restoreOverrideCursor();
        qbx::MuestraError(textoDe(e), kTituloError, this);
        return;
    }
    if (regenerado.isEmpty()) {
        // Some page holds no image, several, or one that cannot be decoded: regenerating would
        // lose pages, so the document stays as it is.
        btnRegenerar->setEnabled(false);
        qbx::MuestraError(kNoComprimible, kTituloError, this);
        return;
    }
    // Saved before loading, because LoadFromStream overwrites FMemStream. It becomes the undo copy
    // only if the new document opens. There is one step: after regenerating A into B and B into C,
    // Deshacer returns to B.
    const QByteArray anterior = FMemStream;
    if (LoadFromStream(regenerado, true)) {
        FMemStream2 = anterior;
        btnDeshacer->setEnabled(true);
    }
}

void TfrmPDFViewer2::Deshacer() {
    if (FMemStream2.isEmpty())
        return;
    // A copy, since the member is emptied before the load. Undo restores the bytes from before the
    // regeneration, so a rotation made after it is lost and one made before it is kept.
    const QByteArray anterior = FMemStream2;
    FMemStream2.clear();
    btnDeshacer->setEnabled(false);
    LoadFromStream(anterior, true);
}

// ---- print and save ------------------------------------------------------------------------------

void TfrmPDFViewer2::Imprimir() {
    const int total = Paginas();
    if (total == 0)
        return;
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setDocName(NombreArchivoPropuesto());
    // The drawing area is then the whole sheet, so position 0,0 is the corner of the paper and not
    // of the printable margins.
    impresora.setFullPage(true);
    // Page 1 gives the print dialog its paper size; the loop sets it again for each page. The
    // fuzzy match lets a page a little off a standard size count as that size.
    impresora.setPageSize(QPageSize(FDocumento->pagePointSize(0), QPageSize::Point, QString(), QPageSize::FuzzyMatch));
    impresora.setFromTo(1, total);
    if (!qbx::informes::PideImpresora(impresora, this))
        return;
    try {
        int desde = 1, hasta = total;
        if (impresora.printRange() == QPrinter::PageRange && impresora.fromPage() > 0) {
            // The range typed by the user is held within the document. In 10 pages, 8 to 20 prints
            // 8 to 10, and 8 to 3 prints page 8 alone.
            desde = std::clamp(impresora.fromPage(), 1, total);
            hasta = std::clamp(impresora.toPage(), desde, total);
        }
        QPainter pintor;
        for (int pagina = desde; pagina <= hasta; ++pagina) {
            const QSizeF puntos = FDocumento->pagePointSize(pagina - 1);
            const QPageSize tamano(puntos, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
            // Has to come before begin() or newPage(), as the size applies to the sheet that is
            // opened next. This lets pages of different sizes share one job.
            impresora.setPageSize(tamano);
            if (pagina == desde) {
                if (!pintor.begin(&impresora))
                    throw qbx::Error(QStringLiteral("No se pudo iniciar la impresión."));
            } else if (!impresora.newPage()) {
                throw qbx::Error(QStringLiteral("No se pudo continuar la impresión."));
            }
            const int dpi = std::min(impresora.resolution(), kMaxDpiImpresion);
            // A point is 1/72 inch. A Letter page of 612 by 792 points on a 1200 dpi printer is
            // rendered at 600, so 5100 by 6600 pixels, and drawImage below stretches it to the
            // printer's full sheet.
            const QSize pixeles = (puntos * dpi / 72.0).toSize();
            // The rendered page can have a transparent background, so it is laid over white first;
            // otherwise the empty areas could come out dark.
            QImage blanco(pixeles, QImage::Format_RGB32);
            blanco.fill(Qt::white);
            {
                QPainter fondo(&blanco);
                fondo.drawImage(0, 0, FDocumento->render(pagina - 1, pixeles));
            }
            pintor.drawImage(QRect(QPoint(0, 0), impresora.pageLayout().fullRectPixels(impresora.resolution()).size()),
                             blanco);
        }
        pintor.end();
    } catch (const std::exception& e) {
        qbx::MuestraError(textoDe(e), kTituloError, this);
    }
}

void TfrmPDFViewer2::Descargar() {
    if (FMemStream.isEmpty())
        return;
    const QString archivo = qbx::informes::PideArchivoGuardar(
        this, QStringLiteral("Guardar como"), NombreArchivoPropuesto(),
        QStringLiteral("Archivo PDF file (*.pdf);;All files( *.*)"), QStringLiteral("pdf"));
    if (archivo.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves an existing file as it was.
    QSaveFile salida(archivo);
    if (!salida.open(QIODevice::WriteOnly) || salida.write(FMemStream) != FMemStream.size() || !salida.flush() ||
        !salida.commit())
        qbx::MuestraError(salida.errorString(), kTituloError, this);
}

// ---- window --------------------------------------------------------------------------------------

int TfrmPDFViewer2::exec() {
    // Closed before it was shown (a load that failed): nothing to show.
    if (FCloseForm)
        return result();
    return QDialog::exec();
}

// Accepting, rejecting and closing after an error all end here. FMemStream is kept, so the caller
// can read the document after the dialog closes. FCloseForm and the shared flag are not set back
// in this code, so one viewer serves one showing.
void TfrmPDFViewer2::done(int r) {
    FCloseForm = true;
    FEstado->cerrando = true;
    DetieneIndicador();
    QDialog::done(r);
}

void TfrmPDFViewer2::showEvent(QShowEvent* event) {
    AplicaModo();
    QDialog::showEvent(event);
}

void TfrmPDFViewer2::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Indicador->move((width() - Indicador->width()) / 2, (height() - Indicador->height()) / 2);
}

// Splits the buttons in two groups: consultation has print and download, editing has save, cancel,
// regenerate, undo and rotate. Consultation thus shows no cancel button, and the window is closed
// from its frame. The paging buttons belong to neither group.
void TfrmPDFViewer2::AplicaModo() {
    btnImprimir->setVisible(FConsulta);
    btnDescargar->setVisible(FConsulta);
    pnlTamano->setVisible(FConsulta && FVerTamano);
    for (QPushButton* b : {btnGuardar, btnCancelar, btnRegenerar, btnDeshacer, btnRotar})
        b->setVisible(!FConsulta);
    btnDeshacer->setEnabled(HayDeshacer());
}

void TfrmPDFViewer2::IniciaIndicador() {
    Indicador->move((width() - Indicador->width()) / 2, (height() - Indicador->height()) / 2);
    Indicador->show();
    Indicador->raise();
}

void TfrmPDFViewer2::DetieneIndicador() {
    Indicador->hide();
}

void TfrmPDFViewer2::VaciaVisor() {
    // The order matters: the document reads from FFuente, so it is closed before the buffer is
    // deleted. The pointer is then cleared, because Paginas() takes it as the sign of a loaded
    // document and ActualizaPaginas runs next.
    FDocumento->close();
    delete FFuente;
    FFuente = nullptr;
    FPagina = 0;
    ActualizaPaginas();
}

void TfrmPDFViewer2::CierraConError(const QString& texto, const QString& titulo) {
    DetieneIndicador();
    qbx::MuestraError(texto, titulo, this);
    // Comes after the message, which uses this window as its parent. If the load failed before
    // exec(), the Rejected set here is what exec() returns without showing the dialog.
    done(QDialog::Rejected);
}
