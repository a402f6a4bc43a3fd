#pragma once
// What the main window and the document history open of the declaration family: the declaration
// and FAUCA editors, their send and delete confirmations, rectifications, the liquidation views,
// the type choosers and the customs-query editor. The program hands one implementation to the
// window; a test hands its own.

#include "Comunes.h"
#include "IDuxelWS.h"
#include "qbx_modulosdeclaracion.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class TdmReferencias;
class QWidget;
namespace qbx::aranceles {
class IServicioArancel;
}
struct TDatDecResp;
struct TItemListaDec;

namespace qbx::declaraciones {

class IEditoresDeclaracion {
public:
    virtual ~IEditoresDeclaracion() = default;

    // ---- the list commands: duplicate, delete, open ----
    // Each editor opens modally under AOwner on its own copy of the record, in mode AModo (1 a new
    // document, 3 consultation) under the key AAnioId/ANroId (0/0 for a new document), and returns
    // when it closes. A new document's editor adds its list row when it saves.
    // The declaration editor hands back its list row: the one it added or rewrote when it saved,
    // none otherwise.
    virtual TItemListaDec* AbreDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId,
                                           int ANroId) = 0;
    virtual void AbreFAUCA(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) = 0;
    // The read-only summary of the document shown before its deletion, with the caller's caption
    // and question; true when the clerk confirms.
    virtual bool ConfirmaEliminarDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, const QString& ACaption,
                                             const QString& AMensaje) = 0;

    // ---- the history's "Ver Datos" ----
    // The snapshot shown modally in mode AModo under AAnioId/ANroId (0/0: no stored document). The
    // declaration editor opens with "Histórico", "Imprimir", the channel print, the DEI validation
    // and the Excel options disabled; the FAUCA editor with "Histórico" and "Imprimir" disabled.
    virtual void MuestraDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) = 0;
    virtual void MuestraFAUCA(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) = 0;

    // ---- the type choosers ----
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

    // ---- rectification and liquidation ----
    // The rectification requests of a registered declaration (ATipo 1 a new one), opened with the
    // list row's status.
    virtual void AbreRectificaciones(QWidget* owner, int AEstatus, int ATipo, int ANroId, int AAnioId) = 0;
    // The liquidation of a declaration registered outside the program, shown before it is marked
    // registered (the transaction's date and number in its labels): true when the clerk accepts.
    virtual bool AbreLiquidacionRegistro(QWidget* owner, const TDatDecResp& ARespuesta, const TDatDec& ADatDec,
                                         const QString& AFechaTrans, const QString& ANroTrans) = 0;

    // ---- customs queries ----
    // A declaration fetched from the customs system, in the declaration editor in mode AModo.
    // AIdRegistro: the registration id it keeps (empty: none); with one, the editor can save it as
    // a registered declaration and shows its liquidation. Printing, history and the liquidation
    // printout are off either way.
    virtual void AbreDeclaracionDuxel(QWidget* owner, const TDatDec& ADatDec, int AModo,
                                      const QString& AIdRegistro) = 0;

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
    // A new declaration of regime ARegimen and direction ATipoImpExp, its importer/exporter tax id
    // prefilled with ARTNExpImp when not empty.
    virtual TDeclaracionEditada NuevaDeclaracion(QWidget* owner, const QString& ARegimen, const QString& ATipoImpExp,
                                                 const QString& ARTNExpImp) = 0;
    virtual TDeclaracionEditada NuevaFAUCA(QWidget* owner) = 0;
    // The stored declaration (version "0" of AAnioId/ANroId) opened for modification (mode 2).
    virtual TDeclaracionEditada ModificaDeclaracion(QWidget* owner, const TDatDec& ADatDec, int AAnioId,
                                                    int ANroId) = 0;
    virtual TDeclaracionEditada ModificaFAUCA(QWidget* owner, const TDatDec& ADatDec, int AAnioId, int ANroId) = 0;
    // The summary of a declaration about to be sent, with the question its operation indicator
    // chooses; true when the clerk confirms.
    virtual bool ConfirmaEnvioDeclaracion(QWidget* owner, const TDatDec& ADatDec) = 0;
    // The liquidation of an accepted registration, with the transaction's time and number.
    virtual void MuestraLiquidacionDec(QWidget* owner, const QString& ARucExpImp, int ANroId, int AAnioId,
                                       const TDatDecResp& ARespuesta, const QString& AFechaTrans,
                                       const QString& ANroTrans) = 0;
};

// The declaration family of this build. The declaration and FAUCA editors, the type choosers, the
// send and delete summaries and the liquidation views open the real dialogs. Without modules none
// of them opens: a send is confirmed with a plain Yes/No holding the same question, a deletion with
// the command's own question.
class TEditoresDeclaracion : public IEditoresDeclaracion {
public:
    // The modules in use when an editor opens; none when one of them is missing.
    using TFuenteModulos = std::function<std::optional<TModulosDeclaracion>()>;
    // The tariff search the FAUCA's item editor offers; none without one.
    using TFuenteArancel = std::function<qbx::aranceles::IServicioArancel*()>;
    // The catalog module in use when a chooser opens; without one every choice is cancelled.
    // Without modules the declaration and FAUCA editors do not open.
    explicit TEditoresDeclaracion(std::function<TdmReferencias*()> referencias = {}, TFuenteModulos modulos = {},
                                  TFuenteArancel arancel = {});

    TItemListaDec* AbreDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId,
                                   int ANroId) override;
    void AbreFAUCA(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) override;
    // The summary with the caller's caption and question; without modules the answer is yes, and
    // the command's own Yes/No question that follows remains the clerk's confirmation.
    bool ConfirmaEliminarDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, const QString& ACaption,
                                     const QString& AMensaje) override;

    void MuestraDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) override;
    void MuestraFAUCA(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) override;

    std::optional<QString> EligeTipoDeclaracion(QWidget* owner) override;
    std::optional<TTipoElegido> EligeTipo(QWidget* owner, int ATipo) override;

    void AbreRectificaciones(QWidget* owner, int AEstatus, int ATipo, int ANroId, int AAnioId) override;
    // Confirmed with "Guardar" once the registration number is verified; without modules it
    // reports cancel.
    bool AbreLiquidacionRegistro(QWidget* owner, const TDatDecResp& ARespuesta, const TDatDec& ADatDec,
                                 const QString& AFechaTrans, const QString& ANroTrans) override;

    void AbreDeclaracionDuxel(QWidget* owner, const TDatDec& ADatDec, int AModo, const QString& AIdRegistro) override;

    TDeclaracionEditada NuevaDeclaracion(QWidget* owner, const QString& ARegimen, const QString& ATipoImpExp,
                                         const QString& ARTNExpImp) override;
    TDeclaracionEditada NuevaFAUCA(QWidget* owner) override;
    TDeclaracionEditada ModificaDeclaracion(QWidget* owner, const TDatDec& ADatDec, int AAnioId, int ANroId) override;
    TDeclaracionEditada ModificaFAUCA(QWidget* owner, const TDatDec& ADatDec, int AAnioId, int ANroId) override;
    bool ConfirmaEnvioDeclaracion(QWidget* owner, const TDatDec& ADatDec) override;
    void MuestraLiquidacionDec(QWidget* owner, const QString& ARucExpImp, int ANroId, int AAnioId,
                               const TDatDecResp& ARespuesta, const QString& AFechaTrans,
                               const QString& ANroTrans) override;

private:
    std::optional<TModulosDeclaracion> Modulos() const;
    std::function<TdmReferencias*()> FReferencias;
    TFuenteModulos FModulos;
    TFuenteArancel FArancel;
};

} // namespace qbx::declaraciones
