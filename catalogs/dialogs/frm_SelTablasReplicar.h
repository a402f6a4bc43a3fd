#pragma once
// TfrmSelTablasReplicar: which catalog tables to replicate from the customs system, and with
// which filter. After OK the caller reads ListaTablas, NombreTablas and the text of edFiltro.

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmSelTablasReplicar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelTablasReplicar(QWidget* AOwner = nullptr);

    // Table codes to replicate, and their display names in the same order.
    QStringList ListaTablas() const { return FListaTablas; }
    QStringList NombreTablas() const { return FNombreTablas; }
    QString Filtro() const;

    QComboBox* cbTipoTablas = nullptr;
    QLabel* lblFiltro = nullptr;
    QLineEdit* edFiltro = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    void tipoCambio(int indice);
    void filtroCambio();

    QStringList FListaTablas;
    QStringList FNombreTablas;
    int FLongitudMinima = 0;
};
