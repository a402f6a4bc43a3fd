#pragma once
// TfrmIntro: the borderless window shown while the program starts. It shows the version, the edition,
// a progress bar and the current start-up step, and closes itself one second after the progress
// reaches 100. While it is open the global frmIntro refers to it; it frees itself when it closes.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QLabel;
class QProgressBar;
class QTimer;

class TfrmIntro : public QWidget {
    Q_OBJECT
public:
    explicit TfrmIntro(QWidget* parent = nullptr);
    ~TfrmIntro() override;

    // Reports a start-up step: Value 0 or less advances the bar by 10, any other value sets it.
    // Each step shown holds the start-up for PasoEsperaMs so that it can be read.
    void UpdateProgressBar(const QString& AMensaje, int Value);
    void SetVersion(const QString& Value);

    int PasoEsperaMs = 250;

    QLabel* lblVersion = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lblMensaje = nullptr;
    QLabel* lblEP = nullptr;
    QLabel* AdvSmoothLabel1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* AdvSmoothLabel2 = nullptr;
    QTimer* CloseTimer = nullptr;
    QTimer* fxTimer = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void CloseTimerTimer();
    void fxTimerTimer();
};

// The splash window while it is open; empty once it has closed or the start-up is done with it.
extern QPointer<TfrmIntro> frmIntro;

// Reports a start-up step on the splash window when it is open.
void ReportaPasoInicio(const QString& mensaje, int valor = 0);
