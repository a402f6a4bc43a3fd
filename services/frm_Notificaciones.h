#pragma once
// TfrmNotificaciones: the customs notifications the catalog keeps (table MNT), newest first, split
// into recent ones (at most 10 days old) and older ones, with the text of the selected one below.
// "Limpiar" deletes the notifications up to a chosen day.

#include <QtCore/QDate>
#include <QtWidgets/QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TdmReferencias;

namespace qbx::notificaciones {

// A notification dated Fecha is recent on the day Hoy when it is at most 10 days old; one dated
// after Hoy is recent too.
bool EsReciente(const QDate& Fecha, const QDate& Hoy);
// Deletes every notification dated on Hasta or earlier, whatever its time of day, in a catalog
// transaction of its own (or the caller's). Throws qbx::Error with the engine's text.
void BorraNotificaciones(TdmReferencias& Ref, const QDate& Hasta);

} // namespace qbx::notificaciones

class TfrmNotificaciones : public QDialog {
    Q_OBJECT
public:
    // The catalog must outlive the window.
    TfrmNotificaciones(QWidget* AOwner, TdmReferencias& ARef);

    // Set before showing: the window runs "Actualizar" once, shortly after it shows.
    bool AutoUpdate = false;
    // The newest notification date that is not in the future; null before a load found one.
    QDate LastFecha() const { return FLastFecha; }

    void btnActualziarClick();
    void btnLimpiarClick();

    QPushButton* btnActualziar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QLabel* Panel3 = nullptr;
    QTreeWidget* lvNotificaciones = nullptr;
    QLabel* Panel4 = nullptr;
    QTreeWidget* lvNotificaciones2 = nullptr;
    QPlainTextEdit* memTexto = nullptr;
    QPushButton* btnCancelar = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* creaLista();
    void LlenaListas();
    void lvNotificacionesSelectItem(QTreeWidget* lista);
    void Timer1Timer();

    TdmReferencias& FRef;
    QDate FLastFecha;
};
