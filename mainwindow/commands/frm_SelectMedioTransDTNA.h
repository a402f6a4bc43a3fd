#pragma once
// TfrmSelectMedioTransDTNA: which transport means of a declaration the DTNA printout is for, or all
// of them ("TODOS", the first entry).

#include <QtWidgets/QDialog>

class QListWidget;
class QPushButton;
struct TDatDec;

class TfrmSelectMedioTransDTNA : public QDialog {
    Q_OBJECT
public:
    TfrmSelectMedioTransDTNA(QWidget* AOwner, const TDatDec& ADatDec);

    // 9999 for "TODOS", else the zero-based index of the transport means; -1 without a choice.
    int ObtieneSelected() const;

    QListWidget* lbMedios = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
};
