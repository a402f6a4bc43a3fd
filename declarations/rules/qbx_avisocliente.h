#pragma once
// The registration notice to a client, sent by the maker's data service on the shared thread
// pool: the task holds its own copies of the texts and the control record, makes its own client,
// and touches no widget. It may end after the dialog that started it is gone; a failure then
// reaches the clerk as one "ERROR" box on the UI thread, through the application object.

#include "qbx_contratoservicio.h"

#include <QtCore/QString>

#include <optional>

class TdmGlobales;

namespace qbx::declaraciones {

struct TAvisoCliente {
    QString Rtn;
    QString NroRegistro;
    QString Correo;  // the addresses, separated by ";"
    QString Mensaje; // the template; the service replaces its placeholders
};

// The client type the notice is sent under.
inline constexpr QStringView kTipoClienteAviso = u"PR";

// Sends the notice and waits for it (any thread but the UI thread's work stays free): the server
// probe first, then the notice. The reason when it failed: the probe did not answer "OK", or the
// exception's text. The service's answer text is not judged.
std::optional<QString> EnviaAvisoCliente(TdmGlobales& g, const TXControlReg& AControlReg, const TAvisoCliente& AAviso);

// Starts the send on the shared pool and returns at once. The control record is taken now, on the
// UI thread, where the session state lives. A failure shows one "ERROR" box with its reason;
// success shows nothing.
void LanzaAvisoCliente(TdmGlobales& g, TAvisoCliente AAviso);

} // namespace qbx::declaraciones
