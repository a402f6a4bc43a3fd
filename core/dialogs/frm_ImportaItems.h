#pragma once
// TfrmImportaItems: the clerk picks which items of a declaration read from a file (or built
// elsewhere) are added to the document being edited. The dialog takes the items over, lists them
// with check boxes, shows one in the item editor on a double click, and hands the checked ones back
// as a new declaration.

#include "IDuxelWS.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct TDefDatDec;

namespace qbx::importaitems {

// FOB, freight, insurance, other costs and storage, each counted only when present.
double MontoTotal(const TItemDec& AItemDec);
// The texts of a row: number, tariff position, packages ("0" when none), origin country, total
// amount, gross and net weight, amounts with two decimals.
QStringList TextosFila(int ANroItem, const TItemDec& AItemDec);

} // namespace qbx::importaitems

class TfrmImportaItems : public QDialog {
    Q_OBJECT
public:
    // Takes the items of ADatDec over: they move into the rows, and ADatDec is left without items.
    // Each item is renumbered after its row. ADefDec (not owned, may be none) must outlive the
    // dialog; with it the items handed out lose the fields the regime does not allow.
    TfrmImportaItems(QWidget* AOwner, const QString& ARegimenDec, const QString& ATipoImpExp, const TDefDatDec* ADefDec,
                     TDatDec& ADatDec);
    // Without items and without rules.
    TfrmImportaItems(QWidget* AOwner, const TDecVal& ADecVal);
    ~TfrmImportaItems() override;

    // A new declaration holding the checked rows' items in list order. Those items leave their rows
    // (a second call no longer finds them); the unchecked ones stay with the dialog.
    TDatDec ObtieneDatDec();

    // The row's item; none for a row whose item was handed out.
    const TItemDec* ItemDeFila(int fila) const;

    QTreeWidget* lvItems = nullptr;
    QPushButton* btnEliminar = nullptr;
    QPushButton* btnAgregar = nullptr;
    QPushButton* btnCerrar = nullptr;
    QPushButton* btnMarcarTodos = nullptr;

public slots:
    void lvItemsDblClick(QTreeWidgetItem* fila);
    void btnEliminarClick();
    void btnAgregarClick();
    void btnMarcarTodosClick();

protected:
    // The dialog ends only through its buttons.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void construye();
    void agregaFila(TItemDec item);
    void renumera();
    void habilitaAgregar();
    bool hayMarcados() const;

    const TDefDatDec* FDefDec = nullptr;
    QString FRegimen;
    QString FTipoImpExp;
};
