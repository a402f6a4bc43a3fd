#pragma once
// TfrmDetHistorico: one history row in full: its dates, action, description and error lines, and
// when the row holds a snapshot of the document, "Guardar" (as a document file) and "Ver Datos"
// (the document read-only in its editor).

#include <QtCore/QByteArray>
#include <QtWidgets/QDialog>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TfrmDetHistorico : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDetHistorico(QWidget* AOwner = nullptr);

    int Tipo = 0;
    QByteArray DataStream; // the row's snapshot, as kept by the history

    QLabel* lblFechaTrans = nullptr;
    QLabel* lblDescFechaTrans = nullptr;
    QLabel* lblAccion = nullptr;
    QLabel* lblDescAccion = nullptr;
    QLabel* lblTituloDescripcion = nullptr; // not "lblDesc...": the dark look greys only the values
    QLabel* lblDescDescripcion = nullptr;
    QLabel* lblFechaHoraTrans = nullptr;
    QLabel* lblDescFechaHoraTrans = nullptr;
    QLabel* lblNroTrans = nullptr;
    QLabel* lblDescNroTrans = nullptr;
    QLabel* lblErrores = nullptr;
    QFrame* Separador = nullptr;
    QListWidget* lbErrores = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnVerDatos = nullptr;
    QPushButton* btnGuardar = nullptr;
    QPushButton* btnVerTexto = nullptr;

    // Writes the unpacked snapshot to the file. False, writing nothing, when there is no snapshot
    // or it cannot be unpacked; a failure to write throws qbx::Error.
    bool GuardaInstantanea(const QString& AArchivo) const;
    // The save dialog's filter and default suffix for the document kind.
    static QString FiltroArchivo(int ATipo);
    static QString ExtensionArchivo(int ATipo);

public slots:
    void btnGuardarClick();
    void btnVerDatosClick();
    void btnVerTextoClick();
    void lbErroresDblClick(QListWidgetItem* AItem);

protected:
    void showEvent(QShowEvent* event) override;
};
