#pragma once
// TfrmDatosEtiqueta: the choice of a document kind, a label kind and one label value. The entry
// control of the value follows the label kind's value type: a date ("FE1"), an amount ("NDM"), a
// choice from the kind's own list ("TLI") or free text. The dialog can be shown several times; it
// rebuilds its entry state at every showing and keeps the label kinds added earlier.

#include <QtWidgets/QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TComboCodigos;
class TFloatEdit;
class TdmReferencias;

class TfrmDatosEtiqueta : public QDialog {
    Q_OBJECT
public:
    TfrmDatosEtiqueta(QWidget* AOwner, TdmReferencias& ARefs);

    // Adds one label kind (code, description, value type, values separated by ";") unless a row
    // with that code is there already.
    void AgregaEtiquetaAColumnCombo(const QString& AcodEtiqueta, const QString& AdesEtiqueta,
                                    const QString& AcodTipoVal, const QString& AlistaValores);
    // The value entered, written as the customs system expects it; empty when no entry control
    // is shown.
    QString ObtieneValorEtiqueta() const;
    // The description of the selected label kind; empty when none is selected.
    QString ObtieneDescEtiqueta() const;

    // Value type and list of values of a label row ("" when the row does not exist).
    QString TipoValorEtiqueta(int fila) const;
    QString ListaValoresEtiqueta(int fila) const;

    // Disable a combo before showing to leave it as the caller set it; disable the value caption
    // to choose only a label kind (for clearing). OK stays disabled unless the caller enables it.
    QLabel* lblCodDocumento = nullptr;
    TComboCodigos* cbCodDocumento = nullptr;
    QLabel* lblDescDocumento = nullptr;
    QLabel* lblCodEtiqueta = nullptr;
    TComboCodigos* cbEtiquetas = nullptr;
    QLabel* lblDescEtiqueta = nullptr;
    QLabel* lblValueEtiqueta = nullptr;
    QLineEdit* edValorTexto = nullptr;
    QDateEdit* dtpValorFecha = nullptr;
    TFloatEdit* edValorMonto = nullptr;
    QToolButton* btnCalculadora = nullptr;
    QComboBox* cbValorLista = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cbCodDocumentoChange();
    void cbEtiquetasChange();
    void btnCalculadoraClick();
    void OcultaControlesValor();

    TdmReferencias& FRefs;
    QWidget* FPanelMonto = nullptr; // the amount box with its calculator button
};
