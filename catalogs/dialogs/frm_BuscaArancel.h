#pragma once
// TfrmBusquedaArancel: finds a tariff position for a goods item. The clerk searches the catalog's
// tariff by words of the description or by the beginning of the code, sees the taxes of a
// position, asks the data service under which positions other users classified goods of a similar
// description, and can download the current tariff entry of a code. A double-click on a full
// position (16 characters) closes the dialog with OK; GetSelected then gives its code.

#include <QtWidgets/QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class IReplicaTablas;
class TdmReferencias;
namespace qbx::aranceles {
class IServicioArancel;
struct TResultadoBusqueda;
} // namespace qbx::aranceles

class TfrmBusquedaArancel : public QDialog {
    Q_OBJECT
public:
    // The catalog, the data service's tariff search and the table-download window must outlive the
    // dialog. A caller may put a code into edCodigo before showing it.
    TfrmBusquedaArancel(TdmReferencias& AReferencias, qbx::aranceles::IServicioArancel& AServicio,
                        IReplicaTablas& AReplica, QWidget* AOwner = nullptr);
    ~TfrmBusquedaArancel() override;

    // The code of the selected result row; empty when no row is selected.
    QString GetSelected() const;

    QGroupBox* gbNombre = nullptr;
    QLineEdit* edNombre = nullptr;
    QPushButton* btnBuscarNom = nullptr;
    QPushButton* btnBuscarQORVA = nullptr;
    QGroupBox* gbCodigo = nullptr;
    QLineEdit* edCodigo = nullptr;
    QPushButton* btnBuscarCodigo = nullptr;
    QPushButton* btnActualizar = nullptr;
    QPushButton* btnBuscarCodigoQORVA = nullptr;
    QPushButton* btnReplicar = nullptr;
    QLabel* GradientLabel1 = nullptr;
    QTreeWidget* lvNombres = nullptr;
    QTreeWidget* lvImptos = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* lblPie = nullptr;
    QPushButton* btnCerrar = nullptr;

public slots:
    void btnBuscarNomClick();
    void btnBuscarCodigoClick();
    void btnBuscarQORVAClick();
    void btnBuscarCodigoQORVAClick();
    void btnActualizarClick();
    void lvNombresDblClick();

private:
    void edNombreChange();
    void edCodigoChange();
    void lvNombresSelectItem();
    // "Buscar" of either group: the description search or the code search.
    void Busca(bool APorDescripcion);
    void LlenaResultados(const qbx::aranceles::TResultadoBusqueda& AResultado);
    void AgregaFila(const QString& ACodigo, const QString& ADescripcion, double AParticipacion);
    void LimpiaEncabezado(const QString& ATituloDescripcion);
    void LlenaImpuestos(const QString& ACodigo);

    TdmReferencias& FReferencias;
    qbx::aranceles::IServicioArancel& FServicio;
    IReplicaTablas& FReplica;
};
