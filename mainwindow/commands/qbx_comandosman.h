#pragma once
// The commands of the manifests tab: a new manifest through the type chooser, the edit of the
// selected manifest (or of its pending title request), registration or update at the customs
// system, the sending of the pending correction request, and the tab's menus (presentation,
// correction requests, search, modules). The transit list holds no rows, so no command acts on a
// transit.

#include "qbx_editores.h"
#include "qbx_listas.h"

#include <QtCore/QString>

class QObject;
class QWidget;
class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexMan;
class TdmReferencias;

namespace qbx::ventana {

// What the manifest commands ask of the main window.
class IVentanaComandosMan {
public:
    virtual ~IVentanaComandosMan() = default;
    // A background load runs (the activity indicator shows): the guarded commands do nothing.
    virtual bool IndicadorActivo() const = 0;
    // Opens the window's popup of that name at the mouse position.
    virtual void MuestraMenu(const QString& nombre) = 0;
    // Whether the menu entry of that name is enabled (the availability rules set it by status).
    virtual bool EntradaHabilitada(const QString& nombre) const = 0;
    // The manifests' notes memo shows the text.
    virtual void MuestraNotasMan(const QString& texto) = 0;
    // The quick view shows the manifest of the row (read again with Force).
    virtual void CargaVistaRapidaMan(TItemListaMan* ItemMan, bool Force) = 0;
};

// Everything the commands use; each must outlive the command that is running.
struct TEntornoComandosMan {
    // Owner of the dialogs and editors, and the root under which the tab's buttons are found by name.
    QWidget* Owner = nullptr;
    TdmGlobales* Globales = nullptr;
    TdmPluvexDat* Dat = nullptr;
    TdmPluvexMan* Man = nullptr;
    TdmReferencias* Refs = nullptr;
    qbx::mainwindow::TListasPrincipales* Listas = nullptr;
    TEditores Editores;
    IVentanaComandosMan* Ventana = nullptr;
    // The user's login name, put in upper case on a row the edit rewrites.
    QString LoginName;
};

class TComandosMan {
public:
    explicit TComandosMan(const TEntornoComandosMan& entorno);

    // "Nuevo": the manifest-type chooser, then the editor on a new, empty manifest.
    void btnNewManClick();
    // "Editar": by the selected row's status, the manifest editor, the header correction or the
    // pending title request's editor.
    void btnModManClick();
    // "Registrar" / "Actualizar" (Sender: the button, or the "Actualizar" entry of its menu).
    void btnRegManClick(QObject* Sender);
    // "Corregir": sends the pending correction request of the selected manifest.
    void btnCorManClick();
    // "Presentar": the presentation menu.
    void btnPreManClick();
    // "Modificar": the correction-request menu while its first entry is enabled, else "Editar".
    void btnModManDEIClick();
    // The two "Buscar" buttons: the search menu.
    void btnBusManClick();
    void btnBusMan2Click();
    // "Modulos": the manifest modules menu (also while a load runs).
    void btnModulosManClick();
    // The manifest Excel window; its result is not used here.
    void ImportarArchivoManifiestodeArchivoExcel1Click();

private:
    TItemListaMan* Seleccionado() const;
    // The row of that key, found again after a modal run.
    TItemListaMan* Fila(int AnioId, int NroId) const;
    void EditaManifiesto(int AnioId, int NroId);
    void EditaSolicitudTitulo(int AnioId, int NroId, int Estatus);
    void RegistraManifiesto();
    // A manifest history row; errors, date and number only where given.
    void Historico(int AnioId, int NroId, const QString& accion, const QString& descripcion,
                   const QString& errores = {}, const QString& fecha = {}, const QString& nro = {});

    TEntornoComandosMan e;
};

// The history action and text of an accepted correction request, by the status the request left
// on the manifest (3, 6, 7 or 8); empty for any other.
QString AccionCorreccionMan(int Estatus);
QString DescripcionCorreccionMan(int Estatus);

} // namespace qbx::ventana
