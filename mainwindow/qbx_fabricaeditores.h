#pragma once
// What the main window opens: the document editors, the history's "Ver Datos" editors, and the
// maintenance dialogs (options, about box, update check, code download). The program hands one
// factory to the window; a test hands its own.

#include "qbx_editoreshistorico.h"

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
};

// The factory of this build: it carries no document editor and no maintenance dialog, so each
// opens nothing and a snapshot of the history shows nothing.
class TFabricaEditores : public IFabricaEditores {
public:
    void AbreOpciones(QWidget* owner, QObject* sender, bool autoRespaldo) override;
    void AbreAcercaDe(QWidget* owner) override;
    void BuscaActualizacion(QWidget* owner, bool enSegundoPlano) override;
    void DescargaCodigos(QWidget* owner) override;

    void MuestraDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) override;
    void MuestraFAUCA(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) override;
    void MuestraManifiesto(QWidget* AOwner, const qbx::TDatManLeido& ADatMan, int AModo, int AAnioId,
                           int ANroId) override;
    // The browser page has no customs tab in this build: nothing to set aside.
    void ApartaPestanaDuxel() override;
    void RestauraPestanaDuxel() override;
};

} // namespace qbx::ventana
