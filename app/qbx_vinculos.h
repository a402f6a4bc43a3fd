#pragma once
// What the common dialogs of the core ask of the layers above it, answered by the modules the
// program creates. The hooks read the modules when they are called, so they may be set before the
// modules exist and keep working after a module is recreated.

namespace qbx::app {

void EnlazaDialogos();

} // namespace qbx::app
