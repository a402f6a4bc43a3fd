#pragma once
// TfrmMantTablasRef: one catalog table at a time in an editable grid, with its detail table
// below where it has one (the taxes of a tariff position). Each posted row is committed or
// rolled back at once; edits not posted when the dialog closes are dropped.

#include <QtWidgets/QDialog>

class QComboBox;
class QPushButton;
class TdmReferencias;
class TModeloTablaRef;
class TNavegadorTabla;
class TRejillaTabla;

class TfrmMantTablasRef : public QDialog {
    Q_OBJECT
public:
    TfrmMantTablasRef(TdmReferencias& referencias, QWidget* AOwner = nullptr);

    // Opens the table of the maintenance entry at `indice`, as choosing it in the list does.
    void SeleccionaTabla(int indice);
    // Opens the find dialog of the master grid.
    void Buscar();
    // Moves the master grid to the next row that holds the text; false when none does.
    bool BuscaSiguiente(const QString& texto);

    void done(int r) override;

    QPushButton* Button1 = nullptr;
    QComboBox* chklbTablas = nullptr;
    TRejillaTabla* DBGrid1 = nullptr;
    TRejillaTabla* DBGrid2 = nullptr;
    TModeloTablaRef* IBTable1 = nullptr;
    TModeloTablaRef* IBTable2 = nullptr;
    TNavegadorTabla* DBNavigator1 = nullptr;
    TNavegadorTabla* DBNavigator2 = nullptr;

private:
    void tablaElegida(int indice);
    void maestroCambio(const QModelIndex& actual, const QModelIndex& anterior);
    void abreDetalle();
    void muestraFallo(const QString& texto);

    TdmReferencias& m_ref;
    QString m_codigo;
};
