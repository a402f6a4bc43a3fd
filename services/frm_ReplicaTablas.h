#pragma once
// TfrmReplicaTablas: the modal progress window of a code-table download. It creates the download's
// worker, starts it when first shown, follows the current table and the whole list on two bars,
// and when the worker ends says how it went and closes itself. "Cancelar" detaches the worker,
// which frees itself once its pending call returns, and closes the window at once.

#include "qbx_replicatablas.h"
#include "qbx_wsthreadman.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class TdmReferencias;

class TfrmReplicaTablas : public QDialog, public IVentanaWS, public IVentanaTablas {
    Q_OBJECT
public:
    // The lists are copied; AUsuario and APassword 0 and empty: the session's credentials.
    TfrmReplicaTablas(QWidget* AOwner, TdmReferencias& ACatalogo, const QStringList& AListaTablas,
                      const QStringList& ANombreTablas, const QStringList& AFiltros, bool AShowMessage,
                      int AUsuario = 0, const QString& APassword = QString());
    ~TfrmReplicaTablas() override;

    bool Cancelado() const { return FCancelado; }
    int NumRegistros() const { return FNumRegistros; }
    // The worker, while the window has one (a test scripts its prompt through it).
    TWSThreadMan* Worker() const { return FProcesaWSThread; }

    void btnCancelarClick();
    // How a download that ended is reported: by its error text ("0": silently).
    void MuestraResultado(const QString& AErrorMsg);

    QLabel* lblReplicaTabla = nullptr;
    QProgressBar* ProgressBar1 = nullptr; // current table
    QProgressBar* ProgressBar2 = nullptr; // whole list
    QPushButton* btnCancelar = nullptr;

    // IVentanaTablas
    void IniciaTabla(const QString& texto) override;
    void ActualizaProgreso(int BytesRead, int BytesTotal) override;
    void ActualizaProgresoTotal(int BytesRead, int BytesTotal) override;
    void MuestraErrorTabla(const QString& texto) override;

    // IVentanaWS
    QWidget* Widget() override { return this; }
    void InitProgreso2() override {}
    void InitProgreso() override {}
    void MuestraAvance(int, int, const QString&) override {}
    void OcultaProgreso() override {}
    void MuestraProgreso() override {}

public slots:
    void reject() override; // Escape and the close box cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ThreadDone();

    TWSThreadMan* FProcesaWSThread = nullptr;
    int FNumTablas = 0;
    bool FShowMessage = true;
    bool FCancelado = false;
    int FNumRegistros = 0;
    bool FIniciado = false;
    bool FTerminado = false;
};

namespace qbx::servicio {

// The code-table download as the catalog dialogs ask for it: the window over the catalog in use.
class TReplicaTablasQORVA : public IReplicaTablas {
public:
    // `catalogo` gives the catalog module in use, or null when there is none.
    explicit TReplicaTablasQORVA(std::function<TdmReferencias*()> catalogo);
    TResultadoReplica Replica(QWidget* AOwner, const QStringList& AListaTablas, const QStringList& ANombreTablas,
                              const QStringList& AFiltros, bool AShowMessage) override;

private:
    std::function<TdmReferencias*()> m_catalogo;
};

} // namespace qbx::servicio
