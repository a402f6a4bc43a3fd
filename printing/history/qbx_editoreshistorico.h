#pragma once
// What the document history asks of the editors' layer to show a snapshot: the declaration, FAUCA
// and manifest editors opened read-only, and the main window's customs-site tab set aside while
// one is open. The program hands it over, opening each document in its family's editors; without
// it, "Ver Datos" opens nothing.

#include "IDuxelWS.h"
#include "qbx_datman_stream.h"

class QWidget;

namespace qbx::historico {

class IEditoresHistorico {
public:
    virtual ~IEditoresHistorico() = default;
    // Each shows the document modally in the editor's mode AModo (the history asks for 3,
    // consultation) under the key AAnioId/ANroId (0/0: the snapshot is no stored document), and
    // returns when the editor closes. The declaration editor opens with "Histórico", "Imprimir",
    // the channel print, the DEI validation and the Excel options disabled; the FAUCA editor with
    // "Histórico" and "Imprimir" disabled; the manifest editor with the snapshot's registration and
    // presentation, the caption "Datos previos a modificación" and "Histórico" disabled.
    virtual void MuestraDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) = 0;
    virtual void MuestraFAUCA(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) = 0;
    virtual void MuestraManifiesto(QWidget* AOwner, const qbx::TDatManLeido& ADatMan, int AModo, int AAnioId,
                                   int ANroId) = 0;
    // The customs-site browser tab of the main window, set aside while an editor is open and put
    // back afterwards.
    virtual void ApartaPestanaDuxel() = 0;
    virtual void RestauraPestanaDuxel() = 0;
};

void EstableceEditoresHistorico(IEditoresHistorico* editores);
IEditoresHistorico* EditoresHistorico();

} // namespace qbx::historico
