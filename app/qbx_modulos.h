#pragma once

// The long-lived data modules as the program creates them, with what they read of the
// global module's settings.

#include <QtCore/QObject>

#include <memory>

class TdmReferencias;

namespace qbx::app {

// The catalog module, wired to the settings, the splash window and the "ERROR" box.
std::unique_ptr<QObject> CreaModuloReferencias();

} // namespace qbx::app

// The catalog module while the program runs; null before its creation and after its end.
extern TdmReferencias* dmReferencias;
