#pragma once
// TfrmBuscaImpoExpo: the broker's client list (find, add, modify, delete) and a second tab that
// searches the customs register of companies by name or tax id and turns a found company into a
// client. Editors open it to pick the tax id of an importer, exporter or agency and read the choice
// through RUCSeleccionado, REGSeleccionado and NombreSeleccionado after OK.

#include "qbx_almacenclientes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdmReferencias;

namespace qbx::clientes {

// A company of the customs register.
struct TFilaSociedad {
    QString RTN;
    QString Nombre;
    QString Direccion;
};

// A tax-id search lists at most one row more than this.
inline constexpr int kMaxFilasPorRTN = 100;

bool HabilitaBuscarNombre(const QString& Nombre);
bool HabilitaBuscarRTN(const QString& Rtn);
bool HabilitaReplicarRTN(const QString& Rtn);

// The clients the list shows: those with a tax id, a blank name replaced by the register's name of
// class "IMEX" ("NO DEFINIDO" when the register does not know it).
QList<TFilaCliente> FilasListaClientes(const QList<TFilaCliente>& Filas, TdmReferencias& Referencias);

// Texts compared without regard to the case of ASCII letters; <0, 0 or >0.
int ComparaTextos(const QString& a, const QString& b);

// The next row after Seleccionado (from the first row when it is -1) whose name contains Texto
// without regard to case, going round to the start; the selected row itself is not tested. -1 when
// none.
int BuscaSiguienteNombre(const QStringList& Nombres, int Seleccionado, const QString& Texto);

// Companies whose name contains every word of the text (words of three characters or more), in the
// order the catalog gives them; none when the text has no such word. Throws qbx::Error.
std::optional<QList<TFilaSociedad>> BuscaSociedadesPorNombre(TdmReferencias& Referencias, const QString& Texto);
// Companies with that tax id when it has more than 13 characters, else those whose tax id begins
// with it; at most kMaxFilasPorRTN + 1 rows. Throws qbx::Error.
QList<TFilaSociedad> BuscaSociedadesPorRTN(TdmReferencias& Referencias, const QString& Rtn);

} // namespace qbx::clientes

class TfrmBuscaImpoExpo : public QDialog {
    Q_OBJECT
public:
    // Replica: the table-download window behind "Buscar DUXEL". The three must outlive the dialog.
    TfrmBuscaImpoExpo(QWidget* AOwner, IAlmacenClientes& Almacen, TdmReferencias& Referencias, IReplicaTablas& Replica);

    // Only the tax-id search: a double-click on a company ends the dialog with OK.
    void SetListaSoloRTN();

    QString RUCSeleccionado() const;
    QString REGSeleccionado() const;
    QString NombreSeleccionado() const;

    QTabWidget* pcPaginas = nullptr;
    QWidget* tabClientes = nullptr;
    QWidget* tabRTNS = nullptr;

    QTreeWidget* lvImportadores = nullptr;
    QToolButton* btnBuscar = nullptr;
    QToolButton* btnModificar = nullptr;
    QToolButton* btnAgregar = nullptr;
    QToolButton* btnEliminar = nullptr;
    QToolButton* btnReplicar = nullptr;
    QLabel* lblPieClientes = nullptr;

    QLineEdit* edNombre = nullptr;
    QPushButton* btnBuscarNom = nullptr;
    QLineEdit* edRUC = nullptr;
    QPushButton* btnBuscarRUC = nullptr;
    QPushButton* btnReplicarRTN = nullptr;
    QTreeWidget* lvNombres = nullptr;
    QLabel* lblPieRTNS = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void construye();
    QWidget* construyeClientes();
    QWidget* construyeBuscaRTN();
    void cargaClientes();
    void ordena(QTreeWidget* lista);
    void columnaClick(QTreeWidget* lista, int columna);
    QTreeWidgetItem* agregaClienteArriba(const QString& rtn, const QString& registro, const QString& nombre,
                                         const QString& direccion);

    void btnBuscarClick();
    void btnModificarClick();
    void btnAgregarClick();
    void btnEliminarClick();
    void edNombreChange();
    void edRUCChange();
    void btnBuscarNomClick();
    void btnBuscarRUCClick();
    void btnReplicarClick();
    void lvNombresDblClick(QTreeWidgetItem* item);
    void llenaNombres(const QList<qbx::clientes::TFilaSociedad>& filas);
    void terminaBusqueda();

    IAlmacenClientes& FAlmacen;
    TdmReferencias& FReferencias;
    IReplicaTablas& FReplica;
    int FColumnaOrden = 2;
    bool FAscendente = true;
    QString FUltimaBusqueda;
};
