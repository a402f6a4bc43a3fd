#pragma once
// TfrmListaContenedores: the list of container or chassis numbers, one per line, with the data
// every generated item shares. It closes with OK only when the clerk confirmed and every container
// number passed its check; the caller then takes the items with ObtieneDatDec.

#include "qbx_contenedores.h"
#include "qbx_dialogodetalle.h"
#include "qbx_rec_declaracion.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TFloatEdit;

class TfrmListaContenedores : public TDialogoDetalle {
    Q_OBJECT
public:
    explicit TfrmListaContenedores(QWidget* AOwner);

    // What the controls hold.
    qbx::declaraciones::TListaContenedores Lista() const;
    // The error texts of the numbers that are not valid container numbers.
    QStringList ValidaContenedores() const;
    // A new record whose items are the generated items, numbered from 1.
    TDatDec ObtieneDatDec() const;

    TFloatEdit* edPeso = nullptr;
    TFloatEdit* edCantidad = nullptr;
    QLineEdit* edDescripcion = nullptr;
    QComboBox* cbTipo = nullptr;
    QLineEdit* edPosArancel = nullptr;
    QCheckBox* chkIncContChasis = nullptr;
    QPlainTextEdit* memContenedores = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void memContenedoresChange();
    void cbTipoChange();
    void btnAceptarClick();
};
