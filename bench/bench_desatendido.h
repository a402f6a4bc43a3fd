#pragma once
// A bench runs headless and unattended. The embedded database engine takes SIGTERM and SIGINT over
// when it loads and answers them by shutting every attachment down, without ending the process: the
// statement running then fails ("connection shutdown"), and a store that reports it in a message box
// leaves the bench waiting for a click nobody can give, deaf to further signals. So the bench loads
// the engine with the signals taken back, checks between steps whether one came, and records the
// boxes instead of showing them.

#include "qbx_mensajes.h"
#include "qbx_terminationsignals.h"

#include <QtCore/QString>

namespace qbxbench {

class Desatendido {
public:
    // Call once the machine folder is chosen and before the first database opens.
    Desatendido();

    // The signal that asked the bench to end (after handling pending events), or 0.
    int senal();
    // The boxes the program would have shown, one a line.
    QString mensajes() const;

private:
    qbx::platform::TerminationSignals m_senales;
    qbx::MessageScript m_guion;
    int m_senal = 0;
};

} // namespace qbxbench
