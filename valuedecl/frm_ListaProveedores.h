#pragma once
// TfrmListaProveedores: the stored suppliers (table PROVEEDORES of the document database), a
// directory of supplier details that the clerk reuses. It lists them, finds one by name, sorts by a
// column, and hands back the number of the supplier chosen with a double click (NumeroSelected,
// after OK). TListaProveedores opens it for the declaration editor.

#include "qbx_consultascaratula.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <functional>

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdmPluvexDat;

namespace qbx::proveedores {

// One row of the list.
struct TFilaProveedor {
    int Numero = 0;
    QString Nombre;
    QString Pais;
    QString Ciudad;
    QString CondComercial; // the text shown
};

// The text of the commercial-condition column: the other condition's own text for "OT", else the
// code's description.
QString TextoCondComercial(const QString& Codigo, const QString& OtraCondicion);

// The stored suppliers in number order, read in one transaction. A failing read leaves the rows
// read before it in Filas and gives the engine's text; empty text when all were read.
QString LeeProveedores(TdmPluvexDat& Datos, QList<TFilaProveedor>& Filas);

} // namespace qbx::proveedores

class TfrmListaProveedores : public QDialog {
    Q_OBJECT
public:
    // Datos must outlive the dialog. The list is read when the dialog is first shown.
    TfrmListaProveedores(QWidget* AOwner, TdmPluvexDat& Datos);

    // The chosen supplier's number; 0 until a row is double-clicked.
    int NumeroSelected() const { return FNumeroSelected; }

    QToolButton* btnBuscar = nullptr;
    QTreeWidget* lvProveedores = nullptr;

    // Column of the list.
    enum Columna { colNumero, colNombre, colPais, colCiudad, colCondicion };

    // Asks for the name to find (pre-filled with the last one) and finds it.
    void btnBuscarClick();
    // The next row after the selected one whose name contains Texto, going round to the top; the
    // selected row itself is not compared. Selects it and shows it; false when none matches.
    bool BuscaProveedor(const QString& Texto);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cargaProveedores();
    void columnaClick(int columna);
    void lvProveedoresDblClick(QTreeWidgetItem* item);

    TdmPluvexDat& FDatos;
    int FNumeroSelected = 0;
    QString FLastItemBusca;
    int FSortOrder = 1; // 1 ascending, 0 descending
    int FCol2Order = -1;
    bool FCargada = false;
};

namespace qbx::decvalor {

// The declaration editor's supplier list on the document database module in use when it opens;
// without one nothing is chosen.
class TListaProveedores : public qbx::declaraciones::IListaProveedores {
public:
    explicit TListaProveedores(std::function<TdmPluvexDat*()> datos);
    std::optional<int> EligeProveedor(QWidget* AOwner) override;

private:
    std::function<TdmPluvexDat*()> FDatos;
};

} // namespace qbx::decvalor
