#pragma once
// TfrmCreaDuaZive: the keys of a free-zone declaration that the customs system generates from a
// transit declaration and a manifest: user, importer or exporter (completed from the broker's
// clients while it is typed), closing customs office, transit declaration and manifest. The caller
// reads DuaZolIn after OK.

#include "IDuxelWS.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class IAlmacenClientes;
class IReplicaTablas;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TComboCodigos;
class TIntEdit;
class TdmReferencias;

namespace qbx::consultas {

// "Aceptar" of the free-zone request: a user of 1 or more, a trimmed transit declaration of at
// least 13 characters, an office chosen (row 1 or later: row 0 is the blank one) and a trimmed
// manifest id as long as its field allows.
bool HabilitaCreaDuaZive(int Usuario, const QString& DecDTI, int IndiceAduana, const QString& Manifiesto,
                         int LongitudManifiesto);

} // namespace qbx::consultas

class TfrmCreaDuaZive : public QDialog {
    Q_OBJECT
public:
    // The catalog gives the customs offices; the client table completes the tax id; the tax-id search
    // offers its download through AReplica. The three must outlive the dialog.
    TfrmCreaDuaZive(QWidget* AOwner, TdmReferencias& ARef, IAlmacenClientes& AClientes, IReplicaTablas& AReplica);

    // The request: the user, the trimmed fields, the chosen office's code, segment 0.
    TDuaZolIn DuaZolIn() const;

    void btnBuscaRtnClick();

    TIntEdit* edUsuario = nullptr;
    QLineEdit* edRTNExpImp = nullptr;
    QLabel* lblDescNombreExpImp = nullptr;
    QToolButton* btnBuscaRtn = nullptr;
    TComboCodigos* cbAduanaCierre = nullptr;
    QLabel* lblDescAduanaSalida = nullptr;
    QLineEdit* edDecDTI = nullptr;
    QLineEdit* edManifiesto = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    // The form sees every key of its fields first: the tax id is not completed after a deletion.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cbAduanaCierreChange();
    void edRTNExpImpChange();
    void ActualizaAceptar();
    int Usuario() const;

    TdmReferencias& FRef;
    IAlmacenClientes& FClientes;
    IReplicaTablas& FReplica;
    int FLastKey = 0;
};
