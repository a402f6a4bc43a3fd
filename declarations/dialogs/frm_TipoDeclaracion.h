#pragma once
// TfrmTipoDeclaracion: the small modal chooser of a new document's kind: first the direction
// (import, export or, for declarations, a free-zone transfer), then the customs regime or the
// manifest type of that direction from the catalog. The caller reads the code picked and, when it
// showed the option group, its check boxes.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TdmReferencias;

class TfrmTipoDeclaracion : public QDialog {
    Q_OBJECT
public:
    // ATipo 0 chooses a declaration regime, 1 a manifest type; any other value leaves the import
    // direction with an empty list.
    TfrmTipoDeclaracion(int ATipo, TdmReferencias& ARefs, QWidget* AOwner = nullptr);

    // The code of the selected entry; empty when nothing is selected.
    QString ObtieneCodigoSeleccionado() const;
    // The direction letter: "I" import, "E" export, "Z" free-zone transfer.
    QString FTipo() const { return FTipoDir; }
    bool FDec() const { return FEsDec; }
    const QStringList& FCodigos() const { return FCodigosLista; }

    void cbTiposChange();

    QGroupBox* AdvOfficeRadioGroup1 = nullptr;
    QRadioButton* rbtnImportacion = nullptr;
    QRadioButton* rbtnExportacion = nullptr;
    QRadioButton* rbtnTransZive = nullptr;
    QComboBox* cbTipos = nullptr;
    QGroupBox* opcDua = nullptr;
    QCheckBox* chkProrratearF = nullptr;
    QCheckBox* chkProrratearS = nullptr;
    QCheckBox* chkProrratearO = nullptr;
    QCheckBox* chkConcatenar = nullptr;
    QCheckBox* chkGenDocDVA = nullptr;
    QCheckBox* chkTratados = nullptr;
    QFrame* pnlBotones = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DireccionCambia(QRadioButton* boton, const QString& letra, bool marcado);
    void LlenaTipos();
    void LlenaTiposDeclaracion();
    void LlenaTiposManifiesto();
    // Fills the combo with the descriptions and, when there are any, FCodigos with the codes.
    void LlenaLista(const QStringList& descripciones, const QStringList& codigos);
    void FormShow();

    TdmReferencias& FRefs;
    QString FTipoDir = QStringLiteral("I");
    bool FEsDec = false;
    bool FEsMan = false;
    QStringList FCodigosLista;
};
