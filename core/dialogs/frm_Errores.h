#pragma once
// TfrmErrores: the one list of errors of the system. Editors fill it with their validation errors,
// each tied to the field's control and label so that the list can mark them on the editor
// (ResaltaErrores); service answers fill it with their error block and transaction. From the list
// a message opens in full, all of them show as text, and "Informar" prepares a mail to the support
// desks.

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct TDatDec;
struct TMensajeError;

struct TErrorListItem {
    QString Campo; // field name or error code
    QString Texto;
    QPointer<QWidget> Control; // may be none, or gone since
    QPointer<QLabel> DescLabel;
};

namespace qbx::errores {

// "  Fecha:" + date + " - Transacción:" + number.
QString TextoTransaccion(const QString& FechaTrans, const QString& NroTrans);
// What "Ver texto" shows: the transaction line (trimmed) when there is a date, then "Campo Texto".
QString TextoErrores(const QList<TErrorListItem>& Errores, const QString& FechaTrans, const QString& NroTrans);
// The mail link of "Informar". The values of the rows and the transaction are percent-encoded, so
// that a "&", "#" or "%" in a message cannot cut the mail short or add to its addresses.
QString EnlaceInforme(const QString& CorreoAduana, const QString& CorreoFabricante, const QString& Ahora,
                      const QList<TErrorListItem>& Errores, const QString& FechaTrans, const QString& NroTrans);
// The mail link of the detail dialog's "Informar", to the maker's desk only.
QString EnlaceInformeMensaje(const QString& CorreoFabricante, const QString& Ahora, const QString& Mensaje);

} // namespace qbx::errores

class TfrmErrores : public QDialog {
    Q_OBJECT
public:
    // "Informar" is offered only with a declaration (not owned; it must outlive the dialog).
    explicit TfrmErrores(QWidget* AOwner = nullptr, const TDatDec* ADatDec = nullptr);
    ~TfrmErrores() override;

    // One row per message of a service answer; none adds nothing.
    void CargaErrores(const QList<TMensajeError>* AErrores, const QString& AFechahora, const QString& ANroTrans);
    // One row per line, without field.
    void CargaErrores(const QStringList& AErrores, const QString& AFechahora, const QString& ANroTrans);
    void AddError(const QString& ACampo, const QString& ATexto, QLabel* ALabel = nullptr,
                  QWidget* AWinControl = nullptr);
    // Removes the first row of that field (compared without regard to case).
    void LimpiaError(const QString& sError);
    void LimpiaErrores();
    bool HayErrores() const;
    QWidget* ObtienePrimerControl() const;
    QWidget* GetSelectedControl() const;
    // Marks the controls of the rows on the editor; true when at least one row has a control.
    bool ResaltaErrores();
    void ReseteaResaltaErrores();
    bool ErroresResaltados() const { return FErroresResaltados; }

    QList<TErrorListItem> Errores() const;
    QString FechaTrans() const { return FFechaTrans; }
    QString NroTrans() const { return FNroTrans; }

    QTreeWidget* lvErrores = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* lblTransaccion = nullptr;
    QPushButton* btnVerTexto = nullptr;
    QPushButton* btnInformar = nullptr;
    QPushButton* btnCerrar = nullptr;

public slots:
    void lvErroresDblClick(QTreeWidgetItem* fila);
    void btnVerTextoClick();
    void btnInformarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TErrorListItem* itemDeFila(const QTreeWidgetItem* fila) const;

    const TDatDec* FDatDec = nullptr;
    QString FFechaTrans;
    QString FNroTrans;
    bool FErroresResaltados = false;
};
