#pragma once
// TfrmBuscaDeclaracion: the criteria of the local search of declarations: creation or
// registration dates (one group at a time), tax ids checked against the catalog, offices, kind
// and regime, the registration, liquidation and pre-printed numbers, notes, and "Filtrar usuario
// local". "Aceptar" is on only while some criterion is given. The main window keeps one instance.

#include "qbx_busquedas.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <memory>

class IAlmacenClientes;
class IReplicaTablas;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TdmGlobales;
class TdmReferencias;
class TFechaMarcable;

class TfrmBuscaDeclaracion : public QDialog {
    Q_OBJECT
public:
    // Every module must outlive the dialog. Without a table download window the tax-id search
    // cannot download tables and says so.
    TfrmBuscaDeclaracion(QWidget* AOwner, TdmGlobales& Globales, TdmReferencias& Referencias,
                         IAlmacenClientes& Clientes, IReplicaTablas* Replica);
    ~TfrmBuscaDeclaracion() override;

    // "E" or "I" for a chosen kind, empty for none.
    QString TipoDec() const;
    // The code of the chosen regime, empty for none.
    QString Regimen() const;
    // What the clerk chose, as the search reads it.
    qbx::busquedas::DatosBusquedaDec Datos() const;

    // The rules after a change: which control changed (null for none).
    void dpFAInicioClick(QObject* Sender);
    void ReiniciarClick();
    void cbTipoDecChange();
    // A tax-id search button (btnBuscaExp or btnBuscaImp).
    void BuscaRucClick(QToolButton* boton);

    TFechaMarcable* dpFAInicio = nullptr;
    TFechaMarcable* dpFAFin = nullptr;
    TFechaMarcable* dpFRInicio = nullptr;
    TFechaMarcable* dpFRFin = nullptr;
    QLineEdit* edExportador = nullptr;
    QLineEdit* edImportador = nullptr;
    QToolButton* btnBuscaExp = nullptr;
    QToolButton* btnBuscaImp = nullptr;
    QLabel* lblNomExportador = nullptr;
    QLabel* lblNomImportador = nullptr;
    QComboBox* cbAduanaRegistro = nullptr;
    QComboBox* cbAduanaSalida = nullptr;
    QLabel* lblDescAduanaRegistro = nullptr;
    QLabel* lblDescAduanaSalida = nullptr;
    QComboBox* cbTipoDec = nullptr;
    QComboBox* cbRegimen = nullptr;
    QLineEdit* edNroRegistro = nullptr;
    QLineEdit* edIdLiquidacion = nullptr;
    QLineEdit* edRefExterno = nullptr;
    QLineEdit* edNotas = nullptr;
    QCheckBox* chkMisOperaciones = nullptr;
    QLabel* Reiniciar = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AduanaChange(QComboBox* aduana, QLabel* descripcion);

    TdmGlobales& G;
    TdmReferencias& Ref;
    IAlmacenClientes& FClientes;
    IReplicaTablas* FReplica;
    std::unique_ptr<IReplicaTablas> FSinReplica;
    // The regime codes, parallel to cbRegimen's entries after the first.
    QStringList FCodigosRegimen;
};
