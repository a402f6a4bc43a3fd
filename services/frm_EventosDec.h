#pragma once
// TfrmEventosDec: the events of a declaration as the customs system reports them. A list read
// from the local store offers "Actualizar eventos", which asks the customs system again and stores
// the fresh list; a list just fetched is stored at once and offers no refresh.

#include "IDuxelWS.h"

#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdmPluvexDec;

class TfrmEventosDec : public QDialog {
    Q_OBJECT
public:
    // EventosenDB: the answer came from the local store (true) or from the customs system just now
    // (false: it is stored under the local key).
    TfrmEventosDec(QWidget* AOwner, int AAnioId, int ANroId, const TEvtDuaResp& EvtDuaResp, bool EventosenDB,
                   TdmPluvexDec& ADec);

    int AnioId() const { return FAnioId; }
    int NroId() const { return FNroId; }

    void btnActualizarClick();
    void lvEventosDblClick(QTreeWidgetItem* fila);

    QLabel* lblNroRegistro = nullptr;
    QLabel* lblFechaRegistro = nullptr;
    QLabel* lblLiqPendiente = nullptr;
    QToolButton* btnActualizar = nullptr;
    QTreeWidget* lvEventos = nullptr;
    QPushButton* btnAceptar = nullptr;

private:
    void CargaEventos(const TEvtDuaResp& EvtDuaResp);
    void Actualiza();

    TdmPluvexDec& FDec;
    int FAnioId = 0;
    int FNroId = 0;
};
