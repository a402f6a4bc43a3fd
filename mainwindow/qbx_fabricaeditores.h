#pragma once
// What the main window opens: the document editors, the history's "Ver Datos" editors, and the
// maintenance dialogs (options, about box, update check, code download). The program hands one
// factory to the window; a test hands its own.

#include "Comunes.h"
#include "qbx_editoreshistorico.h"

#include <QtCore/QString>

#include <optional>

class QObject;
class QWidget;

namespace qbx::ventana {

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

    // ---- document files: what an imported document opens in, and the choices made on the way ----
    // Each editor opens modally in new-document mode on its own copy of the record; when the clerk
    // saves, the editor stores the document and adds its list row itself.
    virtual void AbreDeclaracionImportada(QWidget* owner, const TDatDec& ADatDec) = 0;
    virtual void AbreFAUCAImportada(QWidget* owner, const TDatDec& ADatDec) = 0;
    // The value-declaration editor renumbers the suppliers, invoices and items of a new document.
    virtual void AbreDecValImportada(QWidget* owner, const TDecVal& ADecVal) = 0;
    // The manifest editor of type ACodigoMan with the registration and presentation records to
    // keep (none: without them). Saved: the editor stored the manifest at least once, under the
    // key given back.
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
    void AbreAcercaDe(QWidget* owner) override;
    void BuscaActualizacion(QWidget* owner, bool enSegundoPlano) override;
    void DescargaCodigos(QWidget* owner) override;

    // Document files: no editor opens, nothing is saved, and every choice is cancelled.
    void AbreDeclaracionImportada(QWidget* owner, const TDatDec& ADatDec) override;
    void AbreFAUCAImportada(QWidget* owner, const TDatDec& ADatDec) override;
    void AbreDecValImportada(QWidget* owner, const TDecVal& ADecVal) override;
    TManifiestoGuardado AbreManifiestoImportado(QWidget* owner, const TDatMan& ADatMan, const QString& ACodigoMan,
                                                const std::optional<TRegistroMan>& ARegistro,
                                                const std::optional<TRegistroMan>& APresentacion) override;
    std::optional<QString> EligeTipoDeclaracion(QWidget* owner) override;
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
};

} // namespace qbx::ventana
