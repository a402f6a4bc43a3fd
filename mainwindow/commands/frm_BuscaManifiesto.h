#pragma once
// TfrmBuscaManifiesto: the criteria of the local search of manifests. One criterion counts, the
// one whose radio button is checked (the notes, when given, win over it); entering a criterion's
// controls checks its button. The main window keeps one instance, so the criteria stay between
// searches.

#include "qbx_busquedas.h"

#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TdmGlobales;
class TFechaMarcable;

class TfrmBuscaManifiesto : public QDialog {
    Q_OBJECT
public:
    // The module must outlive the dialog.
    TfrmBuscaManifiesto(QWidget* AOwner, TdmGlobales& Globales);
    ~TfrmBuscaManifiesto() override;

    // What the clerk chose, as the search reads it.
    qbx::busquedas::DatosBusquedaMan Datos() const;

    // "Reiniciar fechas": creation dates from today - RangoDias to today.
    void ReiniciarClick();

    QRadioButton* rbFechaAlta = nullptr;
    QRadioButton* rbFechaSalida = nullptr;
    QRadioButton* rbNrotitulo = nullptr;
    QRadioButton* rbNroregistro = nullptr;
    QRadioButton* rbNrosolicitud = nullptr;
    TFechaMarcable* dpFAInicio = nullptr;
    TFechaMarcable* dpFAFin = nullptr;
    TFechaMarcable* dpFSInicio = nullptr;
    TFechaMarcable* dpFSFin = nullptr;
    TFechaMarcable* dpFTInicio = nullptr;
    TFechaMarcable* dpFTFin = nullptr;
    QLineEdit* edNroTitulo = nullptr;
    QLineEdit* edNroRegistro = nullptr;
    QLineEdit* edNroTrasnaccion = nullptr;
    QLineEdit* edNroSolicitud = nullptr;
    QLineEdit* edNotas = nullptr;
    QLabel* Reiniciar = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FocoCambia(QWidget* ahora);
    void RadioClick(QRadioButton* radio);

    TdmGlobales& G;
    // The controls of each criterion, the first one the focus goes to.
    QList<QPair<QRadioButton*, QList<QWidget*>>> FCriterios;
};
