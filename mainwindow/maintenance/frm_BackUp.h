#pragma once
// TfrmBackUp: the small modal window behind which one backup or restore runs. Half a second after
// it shows, it runs the operation (its long steps off the UI thread, the indicator moving) and
// closes itself; the caller then reads BackUpOk.

#include <QtCore/QChar>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QLabel;
class QProgressBar;
class QTimer;

namespace qbx::respaldo {
class IBaseRespaldo;
}

class TfrmBackUp : public QDialog {
    Q_OBJECT
public:
    // Tipo "R" restores AFileName over the document database of ABase; any other value backs it
    // up into AFileName. AShowMessage: a backup tells its own success.
    TfrmBackUp(QWidget* AOwner, qbx::respaldo::IBaseRespaldo& ABase, const QString& AFileName, QChar Tipo,
               bool AShowMessage);

    // A backup whose archive was written; a restore whose database was restored.
    bool BackUpOk() const { return FBackUpOk; }
    void Timer1Timer();

    QLabel* Label1 = nullptr;
    QProgressBar* scActivityIndicator1 = nullptr;
    QTimer* Timer1 = nullptr;

public slots:
    void reject() override; // nothing stops the operation once it started

protected:
    void showEvent(QShowEvent* event) override;

private:
    qbx::respaldo::IBaseRespaldo& FBase;
    QString FFileName;
    QChar FTipo;
    bool FShowMessage;
    bool FBackUpOk = false;
    bool FEnCurso = false;
};
