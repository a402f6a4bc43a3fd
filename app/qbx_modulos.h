#pragma once

// The long-lived data modules as the program creates them, with what they read of the
// global module's settings.

#include <QtCore/QObject>

#include <memory>

class IAjustesReferencias;
class IAlmacenClientes;
class TdmPluvexDat;
class TdmPluvexDec;
class TdmPluvexMan;
class TdmReferencias;

namespace qbx::app {

// The catalog module, wired to the settings, the splash window and the "ERROR" box.
std::unique_ptr<QObject> CreaModuloReferencias();

// The document database module, likewise; it stays closed until the main window's first load.
std::unique_ptr<QObject> CreaModuloPluvexDat();

// The declaration store, on the two modules above (created before it).
std::unique_ptr<QObject> CreaModuloPluvexDec();

// The manifest store, on the document database module and the catalog, created last.
std::unique_ptr<QObject> CreaModuloPluvexMan();

// The broker's client table, on the document database module; null while that module does not exist.
IAlmacenClientes* AlmacenClientes();

// ---- customs queries ----
// The settings the catalog module reads; they live as long as the program.
IAjustesReferencias& AjustesReferencias();

} // namespace qbx::app

// The modules while the program runs; null before their creation and after their end.
extern TdmReferencias* dmReferencias;
extern TdmPluvexDat* dmPluvexDat;
extern TdmPluvexDec* dmPluvexDec;
extern TdmPluvexMan* dmPluvexMan;
