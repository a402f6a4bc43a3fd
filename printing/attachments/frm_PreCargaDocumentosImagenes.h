#pragma once
// TfrmPreCargaDocumentosImagenes: what the first query of an image and label load needs: the
// importer, the declaration (or, for a manifest, the manifest and one of its titles) and the load
// mode. The caller fills the boxes and the title list and reads the mode after OK.

#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TComboCodigos;

class TfrmPreCargaDocumentosImagenes : public QDialog {
    Q_OBJECT
public:
    TfrmPreCargaDocumentosImagenes(QWidget* AOwner, bool AIsManifiesto);

    bool IsManifiesto() const { return FIsManifiesto; }
    // The code of the mode chosen ("N", "P", "R"; "CDM", "CDT", "RDT").
    QString Modalidad() const;

    // Manifest only: the first mode takes the first title and locks the list; the others free it.
    void cbModalidaCargaChange();

    QLabel* lblRTN = nullptr;
    QLineEdit* edRTN = nullptr;
    QLabel* lblIDDeclaracion = nullptr;
    QLineEdit* edIDDeclaracion = nullptr;
    QComboBox* cbTitulos = nullptr; // hidden for a declaration
    QLabel* lblModalidad = nullptr;
    TComboCodigos* cbModalidaCarga = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    bool FIsManifiesto = false;
};
