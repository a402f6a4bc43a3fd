#pragma once
// TfrmHistorico: the history rows of one declaration or manifest, newest first; a double-click
// opens a row's details (TfrmDetHistorico). Transits have no history table: their list is empty.

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;
class TdmPluvexDat;

namespace qbx::historico {

// Document kinds of the history.
inline constexpr int kTipoDeclaracion = 0;
inline constexpr int kTipoManifiesto = 1;
inline constexpr int kTipoTransito = 2;

// Columns of lvHistorico: the three shown, then the three kept for the details.
enum ColumnaHistorico { colFecha, colAccion, colDescripcion, colErrores, colFechaHoraTrans, colNroTrans };

// A date and time as the list shows it: the system's short date and long time, the time left out
// at midnight exactly.
QString FormatoFechaHistorico(const QDateTime& AFecha);

} // namespace qbx::historico

class TfrmHistorico : public QDialog {
    Q_OBJECT
public:
    TfrmHistorico(QWidget* AOwner, TdmPluvexDat& ADat, int AAnioId, int ANroId, int ATipo);

    int FAnioId;
    int FNroId;
    int FTipo;
    QTreeWidget* lvHistorico = nullptr;

    // The rows of the document, read anew.
    void CargaHistorico();
    // The snapshot of a row; none when BINDATA was null.
    static std::optional<QByteArray> Instantanea(const QTreeWidgetItem* AFila);

public slots:
    void lvHistoricoDblClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TdmPluvexDat& FDat;
    bool FCargado = false;
};
