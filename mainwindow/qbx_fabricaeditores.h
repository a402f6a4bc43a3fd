#pragma once
// What the main window opens: the document editors, the history's "Ver Datos" editors, and the
// maintenance dialogs (options, about box, update check, code download). The program hands one
// factory to the window; a test hands its own.

#include "Comunes.h"
#include "qbx_editoreshistorico.h"

#include <QtCore/QString>

#include <optional>

class QObject;
class QString;
class QWidget;
struct TDecVal;
struct TItemListaDec;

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
    // The code-table download of the side menu's "Descargar códigos".
    virtual void DescargaCodigos(QWidget* owner) = 0;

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
};

// The factory of this build: it carries no document editor and no maintenance dialog, so each
// opens nothing and a snapshot of the history shows nothing.
class TFabricaEditores : public IFabricaEditores {
public:
    void AbreOpciones(QWidget* owner, QObject* sender, bool autoRespaldo) override;
    // ---- about box and program update ----
    // The about box; an update installed from it restarts the program through the main window.
    void AbreAcercaDe(QWidget* owner) override;
    // The main window's update check (`owner` or its ancestor is the main window; else nothing).
    void BuscaActualizacion(QWidget* owner, bool enSegundoPlano) override;
    void DescargaCodigos(QWidget* owner) override;

    // Document files: no editor opens, nothing is saved, and every choice is cancelled.
    TManifiestoGuardado AbreManifiestoImportado(QWidget* owner, const TDatMan& ADatMan, const QString& ACodigoMan,
                                                const std::optional<TRegistroMan>& ARegistro,
                                                const std::optional<TRegistroMan>& APresentacion) override;
    std::optional<QString> EligeTipoDeclaracion(QWidget* owner) override;
    std::optional<TTipoElegido> EligeTipo(QWidget* owner, int ATipo) override;
    std::optional<TDatMan> EligeTitulos(QWidget* owner, const TDatMan& ADatMan, const TDefDatMan& ADefMan,
                                        const QString& ACodigoMan, bool AMan2Dec) override;
    std::optional<TDatMan> ImportaManifiestoExcel(QWidget* owner, const QString& AFileName) override;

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
};

} // namespace qbx::ventana
