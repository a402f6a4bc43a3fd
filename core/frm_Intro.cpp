/*
 * Builds the start-up window in code and drives it from progress reports. ReportaPasoInicio passes
 * a step to UpdateProgressBar, which shows the text, moves the bar and pauses. A full bar starts
 * CloseTimer, whose timeout closes the window, and closing frees it. Because events are processed
 * between these steps, the window can disappear in the middle of a report, which is why guarded
 * pointers are used.
 */
#include "frm_Intro.h"

#include "dm_Globales.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QLinearGradient>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

// The constructor does not set this pointer, so the creator of the window must assign it before
// steps can be shown. It turns null by itself when the window is destroyed.
QPointer<TfrmIntro> frmIntro;

// Without a window the step is dropped silently, so start-up code can report without checking
// first.
void ReportaPasoInicio(const QString& mensaje, int valor) {
    if (frmIntro)
        frmIntro->UpdateProgressBar(mensaje, valor);
}

namespace {

QLabel* etiqueta(QWidget* parent, const char* nombre, const QString& texto, int puntos, bool negrita) {
    auto* label = new QLabel(texto, parent);
    label->setObjectName(QLatin1StringView(nombre));
    QFont font = label->font();
    font.setPointSize(puntos);
    font.setBold(negrita);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

TfrmIntro::TfrmIntro(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmIntro"));
    // Closing deletes the object, so it has to be created with new, never on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(392, 437);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, Qt::black);
    setPalette(fondo);
    setAutoFillBackground(true);

    lblVersion = etiqueta(this, "lblVersion", QStringLiteral("2.0.1.5"), 10, true);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLinearGradient gradiente(0, 0, 0, 20);
    gradiente.setColorAt(0, Qt::white);
    gradiente.setColorAt(1, QColor(192, 192, 192));
    QPalette paletaVersion = lblVersion->palette();
    paletaVersion.setBrush(QPalette::WindowText, QBrush(gradiente));
    lblVersion->setPalette(paletaVersion);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    lblMensaje = etiqueta(this, "lblMensaje", QString(), 9, false);
    lblEP = etiqueta(this, "lblEP", QStringLiteral("Edición Veltrano"), 9, false);
    AdvSmoothLabel1 = etiqueta(this, "AdvSmoothLabel1", QStringLiteral("QBX 0.0"), 28, true);
    AdvSmoothLabel1->setAlignment(Qt::AlignCenter);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(8);

    AdvSmoothLabel2 = etiqueta(this, "AdvSmoothLabel2", QStringLiteral("Cargando..."), 12, false);
    AdvSmoothLabel2->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->addWidget(lblVersion);
    layout->addWidget(Image1, 1);
    layout->addWidget(AdvSmoothLabel1);
    layout->addWidget(lblEP);
    layout->addWidget(lblMensaje);
    layout->addWidget(ProgressBar1);
    layout->addWidget(AdvSmoothLabel2);

    CloseTimer = new QTimer(this);
    CloseTimer->setInterval(1000);
    connect(CloseTimer, &QTimer::timeout, this, &TfrmIntro::CloseTimerTimer);
    fxTimer = new QTimer(this);
    fxTimer->setInterval(90);
    connect(fxTimer, &QTimer::timeout, this, &TfrmIntro::fxTimerTimer);

    // Subtracting the window's own centre gives its top-left corner: on a 1920 by 1040 area at the
    // origin, (959,519) minus (195,218) is (764,301).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // This comes last because FormCreate writes into labels created above.
    FormCreate();
}

TfrmIntro::~TfrmIntro() = default;

void TfrmIntro::FormCreate() {
    const QString version = QCoreApplication::applicationVersion();
    lblVersion->setText(version);
    if (dmGlobales)
        dmGlobales->SetAppVersion(version);
    AdvSmoothLabel1->setText(QStringLiteral("QBX ") + version.left(3));
}

void TfrmIntro::SetVersion(const QString& Value) {
    lblVersion->setText(Value);
}

void TfrmIntro::UpdateProgressBar(const QString& AMensaje, int Value) {
    // Steps reported while the window is hidden or not yet shown neither move the bar nor cost the
    // pause.
    if (!isVisible())
        return;
    // Letting the window paint may also deliver a close of the program, which frees this window.
    const QPointer<TfrmIntro> vivo(this);
    lblMensaje->setText(AMensaje);
    QCoreApplication::processEvents();
    if (!vivo)
        return;
    // A step without a value at 95 would reach 105 and is held at 100, which also triggers the
    // closing below. A value of 250 ends at 100 too.
    ProgressBar1->setValue(Value <= 0 ? qMin(ProgressBar1->value() + 10, ProgressBar1->maximum())
                                      : qMin(Value, ProgressBar1->maximum()));
    ProgressBar1->repaint();
    QCoreApplication::processEvents();
    if (!vivo)
        return;
    // This sleep blocks the calling thread, so the pending paint must be done before it; zero or
    // less skips the pause.
    if (PasoEsperaMs > 0)
        QThread::msleep(static_cast<unsigned long>(PasoEsperaMs));
    if (ProgressBar1->value() >= ProgressBar1->maximum())
        CloseTimer->start();
}

void TfrmIntro::CloseTimerTimer() {
    // The timer repeats by default; stopping it makes the close happen once.
    CloseTimer->stop();
    close();
}

void TfrmIntro::fxTimerTimer() {
    fxTimer->stop();
    CloseTimer->start();
}

void TfrmIntro::closeEvent(QCloseEvent* event) {
    // The window may be closed before the timer fires, so a pending timeout is cancelled here.
    CloseTimer->stop();
    QWidget::closeEvent(event);
}
