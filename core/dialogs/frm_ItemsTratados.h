#pragma once
// TfrmItemsTratados: the clerk attaches trade-agreement advantages to the items of a declaration.
// Per item it lists the advantages the item has (checked) and the codes of the agreements that hold
// treaty rates for its tariff position and origin country (unchecked). Moving to another item
// writes the rows back into the item on display, and so does "Aceptar"; what was written stays
// written even when the dialog ends with "Cancelar". Without a declaration it is a plain checklist
// of advantage codes.

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
struct TDatDec;
struct TItemDec;

class TfrmItemsTratados : public QDialog {
    Q_OBJECT
public:
    // ADatDec (not owned, may be none) must outlive the dialog; its items' advantages are
    // rewritten in place.
    TfrmItemsTratados(QWidget* AOwner, TDatDec* ADatDec);

    // Lists the codes, unchecked, with their descriptions (the mode without declaration).
    void LLenaTratados(const QStringList& ATratados);
    // The codes of the checked rows, in list order.
    QStringList TratadosMarcados() const;

    // The item whose advantages are on display; none at first.
    TItemDec* LastItemDec() const;

    QLabel* lblTitulo = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTreeWidget* lvItems = nullptr;
    QTreeWidget* lvVentajas = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

public slots:
    void btnAceptarClick();

private:
    void muestraVentajas(QTreeWidgetItem* fila);
    void aplicaFilas(TItemDec& item) const;
    void agregaVentaja(const QString& codigo, bool marcada);
    bool hayFila(const QString& codigo) const;

    TDatDec* FDatDec = nullptr;
    int FUltimoItem = -1; // index of LastItemDec in the declaration's items
};
