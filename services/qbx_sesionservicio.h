#pragma once
// The session with the maker's data service kept in the background: renewal with the
// notifications handed to the main window, closing at program end, and the date of the
// installation's last server backup. Renewal and closing run on a pool of their own; what reaches
// the user interface goes to the UI thread.

#include "dm_Globales_vinculos.h"
#include "qbx_record.h"

#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QThreadPool>
#include <QtCore/QWaitCondition>

#include <atomic>

class TdmGlobales;

namespace qbx::servicio {

// The pauses of the renewal task; a test replaces them. A replaced pause is not cut short by
// closing, but the renewal still gives up after it.
class IPausa {
public:
    virtual ~IPausa() = default;
    virtual void Duerme(int ms) = 0;
};

class TSesionServicioQORVA : public QObject, public TSesionServicio {
    Q_OBJECT
public:
    // Created on the UI thread. `pausa` null: real sleeps.
    explicit TSesionServicioQORVA(TdmGlobales& globales, IPausa* pausa = nullptr);
    ~TSesionServicioQORVA() override;

    void AgregaSession() override;
    void CierraSession() override;
    // The date of the last server backup of this installation, or -4.0 when none could be had
    // (with a box when AShowError is set). Blocks the calling thread for the call.
    TDateTime ObtieneFechaRespaldo(bool AShowError);

    // Waits (processing events) until every renewal task has ended; false when `ms` passed first.
    bool EsperaTareas(int ms);

private:
    void Renueva();
    // The pause of a renewal; a real one ends early when the session closes.
    void Pausa();
    void TerminaPausas();
    TdmGlobales& g;
    IPausa* FPausa;
    QThreadPool FPool;
    std::atomic<bool> FCerrando{false};
    QMutex FMutexPausa;
    QWaitCondition FFinPausa;
    // Renewals started and not yet ended: the global module's task flag stays set until the last
    // one ends, so closing waits for all of them.
    int FRenovaciones = 0;
};

} // namespace qbx::servicio
