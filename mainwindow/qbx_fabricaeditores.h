#pragma once
// What the main window opens: the document editors, the history's "Ver Datos" editors, and the
// maintenance dialogs (options, about box, update check). The program hands one
// factory to the window; a test hands its own.

#include "Comunes.h"
#include "qbx_editoreshistorico.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class QObject;
class TdmReferencias;
class QString;
class QWidget;
struct TDatDecResp;
struct TDatDecResp;
struct TDecVal;
struct TItemListaDec;
struct TItemListaDecVal;

namespace qbx::ventana {

// The modes an editor opens in.
inline constexpr int kModoNuevo = 1;
inline constexpr int kModoConsulta = 3;

class IFabricaEditores : public qbx::historico::IEditoresHistorico {
public:
    // The options dialog, modal under `owner`. `sender` is the control that asked (none at the
    // first show when a user id is missing); with `autoRespaldo` the dialog performs the
    // automatic online backup of closing.
    virtual void AbreOpciones(QWidget* owner, QObject* sender, bool autoRespaldo) = 0;
    virtual void AbreAcercaDe(QWidget* owner) = 0;
    // Looks for a newer version of the program; in the background it tells nothing when there is none.
    virtual void BuscaActualizacion(QWidget* owner, bool enSegundoPlano) = 0;

    // ---- the list commands: duplicate, delete, open ----
    // Each editor opens modally under AOwner on its own copy of the record, in mode AModo (1 a new
    // document, 3 consultation) under the key AAnioId/ANroId (0/0 for a new document), and returns
    // when it closes. A new document's editor adds its list row when it saves.
    // The declaration editor hands back its list row: the one it added or rewrote when it saved,
    // none otherwise.
    virtual TItemListaDec* AbreDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId,
                                           int ANroId) = 0;
    virtual void AbreFAUCA(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) = 0;
    // ACodigoMan: the manifest type the editor works with.
    virtual void AbreManifiesto(QWidget* AOwner, const TDatMan& ADatMan, int AModo, int AAnioId, int ANroId,
                                const QString& ACodigoMan) = 0;
    virtual void AbreDecValor(QWidget* AOwner, const TDecVal& ADecVal, int AModo) = 0;
    // The read-only summary of the document shown before its deletion, with the caller's caption
    // and question (the value declaration's in its delete layout); true when the clerk confirms.
    virtual bool ConfirmaEliminarManifiesto(QWidget* AOwner, const TDatMan& ADatMan, const QString& ACaption,
                                            const QString& AMensaje) = 0;
    virtual bool ConfirmaEliminarDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, const QString& ACaption,
                                             const QString& AMensaje) = 0;
    virtual bool ConfirmaEliminarDecValor(QWidget* AOwner, const TDecVal& ADecVal, const QString& ACaption,
                                          const QString& AMensaje) = 0;

    // ---- document files: the choices made on the way to an imported document's editor ----
    // An imported declaration, FAUCA form or value declaration opens with the editors above in
    // mode 1 (the value-declaration editor renumbers a new document's suppliers, invoices and
    // items). An imported manifest opens in the manifest editor of type ACodigoMan in mode 1 with
    // the registration and presentation records to keep (none: without them). Saved: the editor
    // stored the manifest at least once, under the key given back.
    struct TManifiestoGuardado {
        bool Guardado = false;
        int AnioId = 0, NroId = 0;
    };
    virtual TManifiestoGuardado AbreManifiestoImportado(QWidget* owner, const TDatMan& ADatMan,
                                                        const QString& ACodigoMan,
                                                        const std::optional<TRegistroMan>& ARegistro,
                                                        const std::optional<TRegistroMan>& APresentacion) = 0;
    // The declaration-type chooser: the regime code picked; none when cancelled.
    virtual std::optional<QString> EligeTipoDeclaracion(QWidget* owner) = 0;
    // The type chooser of a new document: ATipo 0 a declaration regime (its option group hidden),
    // 1 a manifest type. Codigo: the code picked (empty when the direction had no entries);
    // Direccion: "I" import, "E" export or "Z" free-zone transfer. None when cancelled.
    struct TTipoElegido {
        QString Codigo;
        QString Direccion;
    };
    virtual std::optional<TTipoElegido> EligeTipo(QWidget* owner, int ATipo) = 0;
    // The checklist of a manifest's titles (AMan2Dec: taken for a declaration): the manifest with
    // only the checked titles; none when cancelled.
    virtual std::optional<TDatMan> EligeTitulos(QWidget* owner, const TDatMan& ADatMan, const TDefDatMan& ADefMan,
                                                const QString& ACodigoMan, bool AMan2Dec) = 0;
    // The manifest Excel import window opened on a workbook: the manifest built from its grid when
    // it ends with OK; none otherwise.
    virtual std::optional<TDatMan> ImportaManifiestoExcel(QWidget* owner, const QString& AFileName) = 0;

    // ---- rectification and association ----
    // The rectification requests of a registered declaration (ATipo 1 a new one), opened with the
    // list row's status.
    virtual void AbreRectificaciones(QWidget* owner, int AEstatus, int ATipo, int ANroId, int AAnioId) = 0;
    // The association of value declarations with the stored declaration.
    virtual void AbreAsociarDEVAS(QWidget* owner, int ANroId, int AAnioId, const TDatDec& ADatDec) = 0;
    // The liquidation of a declaration registered outside the program, shown before it is marked
    // registered (the transaction's date and number in its labels): true when the clerk accepts.
    virtual bool AbreLiquidacionRegistro(QWidget* owner, const TDatDecResp& ARespuesta, const TDatDec& ADatDec,
                                         const QString& AFechaTrans, const QString& ANroTrans) = 0;
    // ---- options, backup and restore ----
    // The options dialog as AbreOpciones opens it, with what the caller reads back: Aceptado when
    // it ended with "Aceptar", DisenoCambiado when a tab box of the main window changed, and
    // LimpiarConf the "Limpiar configuración personal." box whichever way it ended.
    struct TResultadoOpciones {
        bool Aceptado = false;
        bool DisenoCambiado = false;
        bool LimpiarConf = false;
    };
    virtual TResultadoOpciones AbreOpcionesResultado(QWidget* owner, QObject* sender, bool autoRespaldo) = 0;
    // The client firms' import and export windows of the "Modulos" menu; the import window takes
    // the maker-account user and password.
    virtual void AbrePlgImportaciones(QWidget* owner, const QString& AUsuario, const QString& AClave) = 0;
    virtual void AbrePlgExportaciones(QWidget* owner) = 0;

    // ---- customs queries ----
    // A declaration fetched from the customs system, in the declaration editor in mode AModo.
    // AIdRegistro: the registration id it keeps (empty: none); with one, the editor can save it as
    // a registered declaration and shows its liquidation. Printing, history and the liquidation
    // printout are off either way.
    virtual void AbreDeclaracionDuxel(QWidget* owner, const TDatDec& ADatDec, int AModo,
                                      const QString& AIdRegistro) = 0;
    // The read-only summary of a manifest (key AAnioId/ANroId) with the question AMensaje; true
    // when the clerk confirms.
    virtual bool ConfirmaPresentarManifiesto(QWidget* owner, const TDatMan& ADatMan, int AAnioId, int ANroId,
                                             const QString& AMensaje) = 0;

    // ---- manifest commands ----
    // What the manifest editor hands back when it closes: whether it saved at least once, its list
    // row (the one it added or rewrote; none otherwise), the time of its last save and the manifest
    // as it left it.
    struct TManifiestoEditado {
        bool Guardado = false;
        TItemListaMan* ItemMan = nullptr;
        TDateTime FModifica = 0;
        std::optional<TDatMan> DatMan;
    };
    // The editor on a new, empty manifest of type ACodigoMan.
    virtual TManifiestoEditado NuevoManifiesto(QWidget* AOwner, const QString& ACodigoMan) = 0;
    // The editor on its own copy of ADatMan, stored under AAnioId/ANroId, in mode AModo: 2 modify,
    // 3 consultation (with AOperaciones on its "Operaciones" page), 4 the pending header correction
    // edited again, 5 a new header correction (4 and 5 lock the office, the user, the
    // deconsolidation fields and the transit id).
    virtual TManifiestoEditado EditaManifiesto(QWidget* AOwner, const TDatMan& ADatMan, int AModo, int AAnioId,
                                               int ANroId, const QString& ACodigoMan, bool AOperaciones) = 0;
    // The read-only summary before a request to the customs system: AMensaje its question (empty:
    // the dialog's own), ARegistrado the registered id shown in parentheses after the external
    // reference (empty: nothing). True when the clerk confirms.
    virtual bool ConfirmaManifiesto(QWidget* AOwner, const TDatMan& ADatMan, const QString& AMensaje,
                                    const QString& ARegistrado) = 0;
    // How the title editor opens: its mode on an existing title (6: a request on it), the manifest type's transport
    // mode and import/export class, the reason of a request (shown with its text), the prefix and title number locked,
    // and for a new title the shipment date set to a moment it may not pass.
    struct TOpcionesTitulo {
        int Modo = 6;
        QString TipoMan, TipoImpExp;
        bool MuestraMotivo = false;
        QString Motivo;
        bool BloqueaNumero = false;
        std::optional<TDateTime> FechaEmbarqueMaxima;
    };
    struct TTituloEditado {
        TTitulo Titulo;
        QString Motivo; // the reason as typed
    };
    // The title editor on ATitulo (none: a new title of the manifest); none when cancelled.
    virtual std::optional<TTituloEditado> EditaTitulo(QWidget* AOwner, int AAnioId, int ANroId, const TTitulo* ATitulo,
                                                      const TDefDatMan& ADefMan, const TOpcionesTitulo& AOpciones) = 0;
    // "Seleccione Titulo": the index of the title chosen; -1 when none was or it was cancelled.
    virtual int EligeTituloManifiesto(QWidget* AOwner, const QList<TTitulo>& ATitulos, const QString& ATipoMan) = 0;
    // "Confirmar Titulo" before a title deletion request; true when the clerk confirms.
    virtual bool ConfirmaTitulo(QWidget* AOwner, const TTitulo& ATitulo) = 0;
    // The manifest Excel import and export window, modal; the caller uses nothing of it.
    virtual void AbreManifiestoExcel(QWidget* AOwner) = 0;

    // ---- declaration commands ----
    // What a declaration or FAUCA editor leaves after its modal run: Guardada when it saved at
    // least once, its list row (Item, the one it added or rewrote), the document as it stands
    // (DatDec) and the time of its last save (FModifica, 0 when unknown).
    struct TDeclaracionEditada {
        bool Guardada = false;
        TItemListaDec* Item = nullptr;
        std::optional<TDatDec> DatDec;
        TDateTime FModifica = 0;
    };
    struct TDecValEditada {
        bool Guardada = false;
        TItemListaDecVal* Item = nullptr;
        std::optional<TDecVal> DecVal;
        TDateTime FModifica = 0;
    };
    // A new declaration of regime ARegimen and direction ATipoImpExp, its importer/exporter tax id
    // prefilled with ARTNExpImp when not empty.
    virtual TDeclaracionEditada NuevaDeclaracion(QWidget* owner, const QString& ARegimen, const QString& ATipoImpExp,
                                                 const QString& ARTNExpImp) = 0;
    virtual TDeclaracionEditada NuevaFAUCA(QWidget* owner) = 0;
    // The stored declaration (version "0" of AAnioId/ANroId) opened for modification (mode 2).
    virtual TDeclaracionEditada ModificaDeclaracion(QWidget* owner, const TDatDec& ADatDec, int AAnioId,
                                                    int ANroId) = 0;
    virtual TDeclaracionEditada ModificaFAUCA(QWidget* owner, const TDatDec& ADatDec, int AAnioId, int ANroId) = 0;
    // A new value declaration; with ARTN both its agency and importer tax ids hold it.
    virtual TDecValEditada NuevaDecValor(QWidget* owner, const QString& ARTN) = 0;
    virtual TDecValEditada ModificaDecValor(QWidget* owner, const TDecVal& ADecVal) = 0;
    // The summary of a declaration about to be sent, with the question its operation indicator
    // chooses; true when the clerk confirms.
    virtual bool ConfirmaEnvioDeclaracion(QWidget* owner, const TDatDec& ADatDec) = 0;
    // The liquidation of an accepted registration, with the transaction's time and number.
    virtual void MuestraLiquidacionDec(QWidget* owner, const QString& ARucExpImp, int ANroId, int AAnioId,
                                       const TDatDecResp& ARespuesta, const QString& AFechaTrans,
                                       const QString& ANroTrans) = 0;

    // ---- print menus ----
    // The imports report, its importer field set to AImportador (empty: none chosen).
    virtual void AbreReporteImportaciones(QWidget* owner, const QString& AImportador) = 0;
};

// The factory of this build: it carries no document editor, so each opens nothing and a snapshot
// of the history shows nothing; of the maintenance dialogs it opens the options.
class TFabricaEditores : public IFabricaEditores {
public:
    // The catalog module in use when a chooser opens; without one every choice is cancelled.
    explicit TFabricaEditores(std::function<TdmReferencias*()> referencias = {});

    void AbreOpciones(QWidget* owner, QObject* sender, bool autoRespaldo) override;
    // ---- about box and program update ----
    // The about box; an update installed from it restarts the program through the main window.
    void AbreAcercaDe(QWidget* owner) override;
    // The main window's update check (`owner` or its ancestor is the main window; else nothing).
    void BuscaActualizacion(QWidget* owner, bool enSegundoPlano) override;

    // Document files: no editor opens, nothing is saved, and every choice is cancelled.
    TManifiestoGuardado AbreManifiestoImportado(QWidget* owner, const TDatMan& ADatMan, const QString& ACodigoMan,
                                                const std::optional<TRegistroMan>& ARegistro,
                                                const std::optional<TRegistroMan>& APresentacion) override;
    std::optional<QString> EligeTipoDeclaracion(QWidget* owner) override;
    std::optional<TTipoElegido> EligeTipo(QWidget* owner, int ATipo) override;
    std::optional<TDatMan> EligeTitulos(QWidget* owner, const TDatMan& ADatMan, const TDefDatMan& ADefMan,
                                        const QString& ACodigoMan, bool AMan2Dec) override;
    std::optional<TDatMan> ImportaManifiestoExcel(QWidget* owner, const QString& AFileName) override;

    // ---- options, backup and restore ----
    // The options dialog on the main window's modules (owner: the main window). Without the
    // window's modules nothing opens and the result is empty.
    TResultadoOpciones AbreOpcionesResultado(QWidget* owner, QObject* sender, bool autoRespaldo) override;

    // ---- customs queries ----
    // No editor opens.
    void AbreDeclaracionDuxel(QWidget* owner, const TDatDec& ADatDec, int AModo, const QString& AIdRegistro) override;
    // No summary shows: the question alone, in a Yes/No box, so that nothing goes out unconfirmed.
    bool ConfirmaPresentarManifiesto(QWidget* owner, const TDatMan& ADatMan, int AAnioId, int ANroId,
                                     const QString& AMensaje) override;

    void MuestraDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) override;
    void MuestraFAUCA(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) override;
    void MuestraManifiesto(QWidget* AOwner, const qbx::TDatManLeido& ADatMan, int AModo, int AAnioId,
                           int ANroId) override;
    // The browser page has no customs tab in this build: nothing to set aside.
    void ApartaPestanaDuxel() override;
    void RestauraPestanaDuxel() override;

    // ---- the list commands ----
    // No editor opens and nothing is saved.
    TItemListaDec* AbreDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId,
                                   int ANroId) override;
    void AbreFAUCA(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) override;
    void AbreManifiesto(QWidget* AOwner, const TDatMan& ADatMan, int AModo, int AAnioId, int ANroId,
                        const QString& ACodigoMan) override;
    void AbreDecValor(QWidget* AOwner, const TDecVal& ADecVal, int AModo) override;
    // No summary shows: the answer is yes, and the command's own Yes/No question that follows
    // remains the clerk's confirmation.
    bool ConfirmaEliminarManifiesto(QWidget* AOwner, const TDatMan& ADatMan, const QString& ACaption,
                                    const QString& AMensaje) override;
    bool ConfirmaEliminarDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, const QString& ACaption,
                                     const QString& AMensaje) override;
    bool ConfirmaEliminarDecValor(QWidget* AOwner, const TDecVal& ADecVal, const QString& ACaption,
                                  const QString& AMensaje) override;

    // ---- rectification and association ----
    // Nothing opens and the liquidation reports cancel; the client firms' windows open on the main
    // window's modules (owner: the main window).
    void AbreRectificaciones(QWidget* owner, int AEstatus, int ATipo, int ANroId, int AAnioId) override;
    void AbreAsociarDEVAS(QWidget* owner, int ANroId, int AAnioId, const TDatDec& ADatDec) override;
    bool AbreLiquidacionRegistro(QWidget* owner, const TDatDecResp& ARespuesta, const TDatDec& ADatDec,
                                 const QString& AFechaTrans, const QString& ANroTrans) override;
    void AbrePlgImportaciones(QWidget* owner, const QString& AUsuario, const QString& AClave) override;
    void AbrePlgExportaciones(QWidget* owner) override;

    // ---- manifest commands ----
    // No editor opens and nothing is saved. Without a summary to show nothing is confirmed: no
    // request leaves for the customs system unseen.
    TManifiestoEditado NuevoManifiesto(QWidget* AOwner, const QString& ACodigoMan) override;
    TManifiestoEditado EditaManifiesto(QWidget* AOwner, const TDatMan& ADatMan, int AModo, int AAnioId, int ANroId,
                                       const QString& ACodigoMan, bool AOperaciones) override;
    bool ConfirmaManifiesto(QWidget* AOwner, const TDatMan& ADatMan, const QString& AMensaje,
                            const QString& ARegistrado) override;
    std::optional<TTituloEditado> EditaTitulo(QWidget* AOwner, int AAnioId, int ANroId, const TTitulo* ATitulo,
                                              const TDefDatMan& ADefMan, const TOpcionesTitulo& AOpciones) override;
    int EligeTituloManifiesto(QWidget* AOwner, const QList<TTitulo>& ATitulos, const QString& ATipoMan) override;
    bool ConfirmaTitulo(QWidget* AOwner, const TTitulo& ATitulo) override;
    void AbreManifiestoExcel(QWidget* AOwner) override;

    // ---- declaration commands ----
    // No editor opens and nothing is saved; the liquidation shows nothing. Without the summary
    // dialog the send is confirmed with a plain Yes/No holding the same question.
    TDeclaracionEditada NuevaDeclaracion(QWidget* owner, const QString& ARegimen, const QString& ATipoImpExp,
                                         const QString& ARTNExpImp) override;
    TDeclaracionEditada NuevaFAUCA(QWidget* owner) override;
    TDeclaracionEditada ModificaDeclaracion(QWidget* owner, const TDatDec& ADatDec, int AAnioId, int ANroId) override;
    TDeclaracionEditada ModificaFAUCA(QWidget* owner, const TDatDec& ADatDec, int AAnioId, int ANroId) override;
    TDecValEditada NuevaDecValor(QWidget* owner, const QString& ARTN) override;
    TDecValEditada ModificaDecValor(QWidget* owner, const TDecVal& ADecVal) override;
    bool ConfirmaEnvioDeclaracion(QWidget* owner, const TDatDec& ADatDec) override;
    void MuestraLiquidacionDec(QWidget* owner, const QString& ARucExpImp, int ANroId, int AAnioId,
                               const TDatDecResp& ARespuesta, const QString& AFechaTrans,
                               const QString& ANroTrans) override;

    // ---- print menus ----
    // The imports report on the main window's modules (owner: the main window; nothing opens
    // without them).
    void AbreReporteImportaciones(QWidget* owner, const QString& AImportador) override;

private:
    std::function<TdmReferencias*()> FReferencias;
};

} // namespace qbx::ventana
