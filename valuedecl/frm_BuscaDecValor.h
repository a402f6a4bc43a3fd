#pragma once
// TfrmBuscaDecValor: the criteria of the local search of value declarations (dates, offices,
// invoice and contract numbers, notes). It searches nothing: its caller reads the criteria after
// OK and runs the search.

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TdmGlobales;
class TdmReferencias;
class TFechaMarcable;

class TfrmBuscaDecValor : public QDialog {
    Q_OBJECT
public:
    // Both modules must outlive the dialog.
    TfrmBuscaDecValor(QWidget* AOwner, TdmGlobales& Globales, TdmReferencias& Referencias);

    // ---- what the caller takes after OK ----
    bool UsaInicio() const;
    bool UsaFin() const;
    QDateTime FechaInicio() const;
    // The end date plus one day.
    QDateTime FechaFin() const;
    QString NroFactura() const;
    QString NroContrato() const;
    QString AduanaIngreso() const;
    QString AduanaDespacho() const;
    QString Notas() const;

    // "Reiniciar fechas": from today - RangoDias to today.
    void ReiniciarClick();
    // "Aceptar" is off exactly when no date counts and no other criterion is given.
    void ValidaAceptar();

    TFechaMarcable* dpFAInicio = nullptr;
    TFechaMarcable* dpFAFin = nullptr;
    QComboBox* cbAduanaRegistro = nullptr;
    QLabel* lblDescAduanaRegistro = nullptr;
    QComboBox* cbAduanaSalida = nullptr;
    QLabel* lblDescAduanaSalida = nullptr;
    QLineEdit* edNroFactura = nullptr;
    QLineEdit* edNroContrato = nullptr;
    QLineEdit* edNotas = nullptr;
    QLabel* Reiniciar = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    void AduanaChange(QComboBox* aduana, QLabel* descripcion);

    TdmGlobales& G;
    TdmReferencias& Ref;
};
