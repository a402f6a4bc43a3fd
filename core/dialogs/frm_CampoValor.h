#pragma once
// TfrmCampoValor: edits the additional values of a document as name and value pairs ("Datos
// Adicionales"). Names come from "Agregar" and are unique; values are typed in the grid.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QPushButton;
class QTableWidget;

namespace qbx::campovalor {

// The names "Agregar" offers for a mode; none means free text.
QStringList NombresSugeridos(int Tipo);
// name=value lines, each followed by a line break, for the pairs whose trimmed name and trimmed value
// are both given.
QString ComponeValues(const QList<QPair<QString, QString>>& Pares);

} // namespace qbx::campovalor

class TfrmCampoValor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCampoValor(QWidget* AOwner = nullptr, int ATipo = 0);

    int Tipo() const { return FTipo; }
    // Loads name=value lines (any line break) into the grid.
    void CargaValues(const QString& ATexto);
    QString ObtieneValues() const;
    void SetFormaConsulta();
    // Adds a row with that name and an empty value; false, with the "Campo ya existe." box, when
    // the name is already there.
    bool AgregaCampo(const QString& ANombre);

    QTableWidget* edValues = nullptr;
    QPushButton* btnAgregar = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

public slots:
    void btnAgregarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int filaDe(const QString& nombre) const;
    int agregaFila(const QString& nombre, const QString& valor);

    int FTipo = 0;
};
