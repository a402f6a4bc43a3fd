#pragma once
// The four commands every document list shares: "Duplicar" copies the selected manifest,
// declaration (or FAUCA form) or value declaration into a new document in its editor;
// "Eliminar" deletes the selected documents after confirmation; "Histórico" opens the history of
// the selected manifest or declaration; a double-click opens the selected document read-only.
// The manifest and declaration tabs share one handler per command, told apart by the sender's
// name and, on the declarations tab, by the active page.

#include "qbx_disponibilidad.h"
#include "qbx_editores.h"
#include "qbx_listas.h"

class QObject;
class QWidget;
class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexDec;
class TdmPluvexMan;
class TdmReferencias;

namespace qbx::ventana {

// What the commands ask of the main window.
class IVentanaComandosLista {
public:
    virtual ~IVentanaComandosLista() = default;
    // A background load runs (the activity indicator shows): the buttons do nothing meanwhile.
    virtual bool IndicadorActivo() const = 0;
    // The page of the declarations tab that shows.
    virtual qbx::disponibilidad::TPaginaDec PaginaDeclaraciones() const = 0;
    // Clears the notes memo under a list (the manifests' for the manifest list, the
    // declarations' for the other two).
    virtual void LimpiaNotas(qbx::mainwindow::TipoLista lista) = 0;
};

// Everything the commands use; each must outlive the command that is running.
struct TEntornoComandosLista {
    // Owner of the dialogs and editors, and the root under which the tab's buttons are found by
    // name when they are disabled.
    QWidget* Owner = nullptr;
    TdmGlobales* Globales = nullptr;
    TdmPluvexDat* Dat = nullptr;
    TdmPluvexDec* Dec = nullptr;
    TdmPluvexMan* Man = nullptr;
    TdmReferencias* Refs = nullptr;
    qbx::mainwindow::TListasPrincipales* Listas = nullptr;
    TEditores Editores;
    IVentanaComandosLista* Ventana = nullptr;
};

class TComandosLista {
public:
    explicit TComandosLista(const TEntornoComandosLista& entorno);

    // Sender: btnDupMan or btnDupDec (by object name); it is disabled while the editor is open.
    void btnDupManClick(QObject* Sender);
    // Sender: btnDelMan or btnDelDec.
    void btnDelManClick(QObject* Sender);
    // Sender: btnHisMan or btnHisDec; it is disabled while the history is open.
    void btnHisManClick(QObject* Sender);
    // Sender: lvManifiestos, lvDeclaraciones, lvDecValor or lvTransitos.
    void lvManifiestosDblClick(QObject* Sender);

private:
    void DuplicaManifiesto();
    void DuplicaDeclaracion();
    void DuplicaDecValor();
    void EliminaManifiesto();
    void EliminaDeclaracion();
    void EliminaDeclaraciones();
    void EliminaDecValor();
    // After a deletion: the notes cleared, the row taken out of its list, the tab's buttons
    // disabled and the row now at its position (or the first) selected.
    void QuitaFilaEliminada(qbx::mainwindow::TipoLista lista, int AnioId, int NroId);
    void QuitaFila(qbx::mainwindow::TipoLista lista, int AnioId, int NroId);

    TEntornoComandosLista e;
};

} // namespace qbx::ventana
