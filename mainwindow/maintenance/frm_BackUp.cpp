/*
 * Runs one backup or restore behind a small waiting window. Showing the window arms a one-shot
 * timer, whose handler does the work, stores the outcome and closes the window. While the work
 * runs, FEnCurso keeps the window from being dismissed and the timer from being armed again.
 */
#include "frm_BackUp.h"

#include "qbx_mensajes.h"
#include "qbx_respaldo.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

TfrmBackUp::TfrmBackUp(QWidget* AOwner, qbx::respaldo::IBaseRespaldo& ABase, const QString& AFileName, QChar Tipo,
                       bool AShowMessage)
    : QDialog(AOwner), FBase(ABase), FFileName(AFileName), FTipo(Tipo), FShowMessage(AShowMessage) {
    setObjectName(QStringLiteral("frmBackUp"));
    setWindowTitle(QStringLiteral("Espere un momento..."));
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    auto* capa = new QVBoxLayout(this);
    // Only a capital 'R' restores; a lowercase 'r' would make a backup.
    Label1 = new QLabel(FTipo == QLatin1Char('R') ? QStringLiteral("Restaurando copia de respaldo")
                                                  : QStringLiteral("Guardando copia de respaldo"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    scActivityIndicator1 = new QProgressBar(this);
    scActivityIndicator1->setObjectName(QStringLiteral("scActivityIndicator1"));
    scActivityIndicator1->setRange(0, 0);
    scActivityIndicator1->setTextVisible(false);
    capa->addWidget(Label1);
    capa->addWidget(scActivityIndicator1);
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TfrmBackUp::Timer1Timer);
    resize(360, 90);
}

void TfrmBackUp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can get further show events, for instance when it is restored after being
    // minimized; the flag keeps these from starting a second run.
    if (!FEnCurso)
        Timer1->start();
}

void TfrmBackUp::reject() {
    if (!FEnCurso)
        QDialog::reject();
}

void TfrmBackUp::Timer1Timer() {
    Timer1->stop();
    FEnCurso = true;
    qbx::respaldo::TRespaldo respaldo(FBase);
    try {
        FBackUpOk =
            FTipo == QLatin1Char('R') ? respaldo.Restaura(FFileName) : respaldo.Respalda(FFileName, FShowMessage);
    } catch (const std::exception& e) {
        FBackUpOk = false;
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
    }
    scActivityIndicator1->setRange(0, 1);
    FEnCurso = false;
    // Closes as accepted after a failure too, so the caller must judge by BackUpOk() and not by
    // the dialog's result.
    accept();
}
