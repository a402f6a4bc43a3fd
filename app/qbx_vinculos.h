#pragma once
// The seams: every small interface a lower layer declares for a higher one to fill, and where the
// program hands each over. This list is the only place that knows them all; a seam added to a
// lower layer is added here, with how it is filled and how to tell that it is, or the program and
// its composition test do not know it exists.

#include <QtCore/QList>
#include <QtCore/QString>

class IReplicaTablas;
class TfrmMain;
namespace qbx::ventana {
class IServiciosVentana;
struct TEditores;
} // namespace qbx::ventana
namespace qbx::aranceles {
class IServicioArancel;
}

namespace qbx::app {

// One seam: the interface and the layer that asks for it, and whether it is filled now.
struct TEnlace {
    QString nombre;
    bool lleno = false;
};

// Hands every seam that is filled at start-up to its lower layer. The global module must exist;
// called once, before the main window is created. The seams handed to a module's constructor are
// filled when the module is created (qbx_modulos.h).
void EnlazaCapas();

// Every seam of the program, in the list's order, with whether it is filled now.
QList<TEnlace> EnlacesDelPrograma();

// What the dialogs that take their seams in their constructors are given (the tariff search and
// the client search; the client table comes with its module, qbx_modulos.h). Null before
// EnlazaCapas.
qbx::aranceles::IServicioArancel* ServicioArancel();
IReplicaTablas* ReplicaTablas();

// The editor families the main window opens, and what it asks of the program's services; they
// live as long as the program.
qbx::ventana::TEditores EditoresVentana();
qbx::ventana::IServiciosVentana* ServiciosVentana();

// The main window once created (null before and after): EstableceVentana fills the seams that
// take the window (the global module's layout calls, the notices); EnlazaVentana hands it the
// data modules and hands it to the stores that reach it, once every data module exists.
void EstableceVentana(TfrmMain* ventana);
void EnlazaVentana();

} // namespace qbx::app
