#pragma once
// What the main window and the document history open of the manifest family: the manifest editor
// (new, modified, imported, corrected), titles with their pickers and confirmations, the manifest
// Excel exchange and the presentation confirmation. The program hands one implementation to the
// window; a test hands its own.

#include "Comunes.h"
#include "IDuxelWS.h"
#include "qbx_datman_stream.h"
#include "qbx_modulosmanifiesto.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;
struct TItemListaMan;

namespace qbx::manifiestos {

class IEditoresManifiesto {
public:
    virtual ~IEditoresManifiesto() = default;

    // ---- the list commands: duplicate, delete, open ----
    // The editor opens modally under AOwner on its own copy of the manifest, in mode AModo (1 a new
    // document, 3 consultation) under the key AAnioId/ANroId (0/0 for a new document), for the
    // manifest type ACodigoMan, and returns when it closes. A new document's editor adds its list
    // row when it saves.
    virtual void AbreManifiesto(QWidget* AOwner, const TDatMan& ADatMan, int AModo, int AAnioId, int ANroId,
                                const QString& ACodigoMan) = 0;
    // The read-only summary of the manifest shown before its deletion, with the caller's caption
    // and question; true when the clerk confirms.
    virtual bool ConfirmaEliminarManifiesto(QWidget* AOwner, const TDatMan& ADatMan, const QString& ACaption,
                                            const QString& AMensaje) = 0;

    // ---- the history's "Ver Datos" ----
    // The snapshot shown modally in mode AModo under AAnioId/ANroId (0/0: no stored document), with
    // its registration and presentation, the caption "Datos previos a modificación" and
    // "Histórico" disabled.
    virtual void MuestraManifiesto(QWidget* AOwner, const qbx::TDatManLeido& ADatMan, int AModo, int AAnioId,
                                   int ANroId) = 0;

    // ---- document files ----
    // An imported manifest opens in the manifest editor of type ACodigoMan in mode 1 with the
    // registration and presentation records to keep (none: without them). Saved: the editor
    // stored the manifest at least once, under the key given back.
    struct TManifiestoGuardado {
        bool Guardado = false;
        int AnioId = 0, NroId = 0;
    };
    virtual TManifiestoGuardado AbreManifiestoImportado(QWidget* owner, const TDatMan& ADatMan,
                                                        const QString& ACodigoMan,
                                                        const std::optional<TRegistroMan>& ARegistro,
                                                        const std::optional<TRegistroMan>& APresentacion) = 0;
    // The checklist of a manifest's titles (AMan2Dec: taken for a declaration): the manifest with
    // only the checked titles; none when cancelled.
    virtual std::optional<TDatMan> EligeTitulos(QWidget* owner, const TDatMan& ADatMan, const TDefDatMan& ADefMan,
                                                const QString& ACodigoMan, bool AMan2Dec) = 0;
    // The manifest Excel import window opened on a workbook: the manifest built from its grid when
    // it ends with OK; none otherwise.
    virtual std::optional<TDatMan> ImportaManifiestoExcel(QWidget* owner, const QString& AFileName) = 0;

    // ---- customs queries ----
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
};

// The manifest family of this build. The manifest and title editors open on the modules in use when
// they are asked for; without a store (or a catalog) they open nothing, nothing is saved and every
// choice is cancelled. The other dialogs of the family are not part of this build: each opens
// nothing and every choice is cancelled.
class TEditoresManifiesto : public IEditoresManifiesto {
public:
    explicit TEditoresManifiesto(std::function<TModulosManifiesto()> modulos = {});

    void AbreManifiesto(QWidget* AOwner, const TDatMan& ADatMan, int AModo, int AAnioId, int ANroId,
                        const QString& ACodigoMan) override;
    // No summary shows: the answer is yes, and the command's own Yes/No question that follows
    // remains the clerk's confirmation.
    bool ConfirmaEliminarManifiesto(QWidget* AOwner, const TDatMan& ADatMan, const QString& ACaption,
                                    const QString& AMensaje) override;
    void MuestraManifiesto(QWidget* AOwner, const qbx::TDatManLeido& ADatMan, int AModo, int AAnioId,
                           int ANroId) override;

    TManifiestoGuardado AbreManifiestoImportado(QWidget* owner, const TDatMan& ADatMan, const QString& ACodigoMan,
                                                const std::optional<TRegistroMan>& ARegistro,
                                                const std::optional<TRegistroMan>& APresentacion) override;
    std::optional<TDatMan> EligeTitulos(QWidget* owner, const TDatMan& ADatMan, const TDefDatMan& ADefMan,
                                        const QString& ACodigoMan, bool AMan2Dec) override;
    std::optional<TDatMan> ImportaManifiestoExcel(QWidget* owner, const QString& AFileName) override;

    // No summary shows: the question alone, in a Yes/No box, so that nothing goes out unconfirmed.
    bool ConfirmaPresentarManifiesto(QWidget* owner, const TDatMan& ADatMan, int AAnioId, int ANroId,
                                     const QString& AMensaje) override;

    TManifiestoEditado NuevoManifiesto(QWidget* AOwner, const QString& ACodigoMan) override;
    TManifiestoEditado EditaManifiesto(QWidget* AOwner, const TDatMan& ADatMan, int AModo, int AAnioId, int ANroId,
                                       const QString& ACodigoMan, bool AOperaciones) override;
    // Without a summary to show nothing is confirmed: no request leaves for the customs system
    // unseen.
    bool ConfirmaManifiesto(QWidget* AOwner, const TDatMan& ADatMan, const QString& AMensaje,
                            const QString& ARegistrado) override;
    std::optional<TTituloEditado> EditaTitulo(QWidget* AOwner, int AAnioId, int ANroId, const TTitulo* ATitulo,
                                              const TDefDatMan& ADefMan, const TOpcionesTitulo& AOpciones) override;
    int EligeTituloManifiesto(QWidget* AOwner, const QList<TTitulo>& ATitulos, const QString& ATipoMan) override;
    bool ConfirmaTitulo(QWidget* AOwner, const TTitulo& ATitulo) override;
    void AbreManifiestoExcel(QWidget* AOwner) override;

private:
    // The modules in use; none when any of the catalog, the database and the store is missing.
    std::optional<TModulosManifiesto> Modulos() const;

    std::function<TModulosManifiesto()> FModulos;
};

} // namespace qbx::manifiestos
