#pragma once
// The commands of the declarations tab: a new or modified declaration, FAUCA form or value
// declaration in its editor; registration, validation and the inspection channel of declarations
// at the customs system, one at a time or as a batch over the selected rows; the customs events of
// a declaration; storing a checked list of declarations read from a file; and how the lists
// react to clicks, column clicks and importer picks.

#include "qbx_disponibilidad.h"
#include "qbx_editores.h"
#include "qbx_listas.h"

#include <QtCore/QString>

#include <utility>

class QObject;
class QWidget;
class TfrmProcesaWS;
class TdmGlobales;
class TdmPluvexDec;
class TdmReferencias;
struct TSolCanResp;

namespace qbx::ventana {

// What the commands ask of the main window.
class IVentanaComandosDec {
public:
    virtual ~IVentanaComandosDec() = default;
    // A background load runs: the commands do nothing meanwhile.
    virtual bool IndicadorActivo() const = 0;
    virtual qbx::disponibilidad::TPaginaDec PaginaDeclaraciones() const = 0;
    // The face the register button shows.
    virtual qbx::disponibilidad::TCaraRegDec CaraRegDec() const = 0;
    // The importer tax id last picked in a side list; new documents are prefilled with it.
    virtual QString LastRTNSelected() const = 0;
    virtual void SetLastRTNSelected(const QString& ARtn) = 0;
    // The notes memo under the declaration lists shows this text.
    virtual void MuestraNotasDec(const QString& texto) = 0;
    // Clears the notes memo under a list.
    virtual void LimpiaNotas(qbx::mainwindow::TipoLista lista) = 0;
    // Lets go of the document the window remembers for that list's quick view.
    virtual void SueltaFila(qbx::mainwindow::TipoLista lista) = 0;
    virtual void LimpiaVistaRapida() = 0;
    // Applies command availability to the window's buttons.
    virtual void AplicaComandos(const qbx::disponibilidad::TEstadoComandos& estado) = 0;
};

// Everything the commands use; each must outlive the command that is running.
struct TEntornoComandosDec {
    QWidget* Owner = nullptr; // owner of the dialogs, editors and wait windows
    TdmGlobales* Globales = nullptr;
    TdmPluvexDec* Dec = nullptr;
    TdmReferencias* Refs = nullptr;
    qbx::mainwindow::TListasPrincipales* Listas = nullptr;
    TEditores Editores;
    IVentanaComandosDec* Ventana = nullptr;
    // The login name the rows take when a document is modified; the system's when empty.
    QString LoginName;
};

class TComandosDec {
public:
    explicit TComandosDec(const TEntornoComandosDec& entorno);

    // "Nueva": a value declaration on its page, otherwise the type chooser and then the FAUCA form
    // (regime "1100") or the declaration editor. Sender is disabled while it runs.
    void btnNewDecClick(QObject* Sender);
    // "Editar": the selected declaration (status 0 or 4) or value declaration in its editor.
    void btnModDecClick(QObject* Sender);
    // "Registrar" / "Validar" (btnRegDec, told apart by its face) and "Canal" (btnSolCanal).
    void btnValDecClick(QObject* Sender);
    // "Eventos": the stored events, or those the customs system answers.
    void btnEventosClick();
    // Stores the declarations the clerk checks (the caller keeps the list).
    void ConfirmarDeclaraciones(const QList<TDatDec>& ADatDecs);
    // A click on a document list: one left without a selected row clears its notes and the quick view.
    void lvDecValorClick(qbx::mainwindow::TipoLista lista);
    // A header click on the value-declaration list: read again sorted by that column.
    void lvDecValorColumnClick(int column);
    // An importer picked in a side list (ALista: the document list it belongs to).
    void lvImportadoresDecSelectItem(qbx::mainwindow::TipoLista ALista, const QString& ACaption);

    // The sort column of a header click on the value-declaration list; empty when it does not sort.
    static QString CampoOrdenDecVal(int column);

private:
    enum class TOperacion { Registro, Validacion, Canal };

    void NuevaDecValor();
    void NuevaDeclaracion();
    void ModificaDeclaracion();
    void ModificaDecValor();
    void EnviaUna(TOperacion op, const TItemListaDec& fila);
    void EnviaLote(TOperacion op);
    // One request of a batch; false when it was cancelled (the batch stops).
    bool EnviaDeLote(TOperacion op, TItemListaDec* fila, bool completa);
    void BotonesTrasLote(TOperacion op);
    void SeleccionaGuardadas(const QList<std::pair<int, int>>& claves);
    void MuestraCanal(const TfrmProcesaWS& espera, const TSolCanResp& resp, const TItemListaDec& fila);
    // The row taken out and added again, first in its group, selected.
    void ReinsertaDeclaracion(const TItemListaDec& fila, const TDatDec& dec);
    QList<qbx::disponibilidad::TFilaSel> SeleccionDeclaraciones() const;
    QString Login() const;

    TEntornoComandosDec e;
};

} // namespace qbx::ventana
