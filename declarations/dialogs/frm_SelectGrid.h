#pragma once
// "Seleccione texto a copiar": stored texts, one per row, of which the clerk double-clicks the one
// to reuse. Texts are stored with their line breaks escaped ("$&", "$@"); the rows show them, and
// the dialog returns them, with the breaks restored.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QTableWidget;

class TfrmSelectGrid : public QDialog {
    Q_OBJECT
public:
    // One row per text of AStrList; the row whose text equals ATexto is shown selected (the last
    // such row; the first row when none is).
    TfrmSelectGrid(QWidget* AOwner, const QString& ATexto, const QStringList& AStrList);

    // The picked text; meaningful when the dialog ended with OK. Until a row is chosen it is the
    // first row's, whichever row shows selected.
    QString GetSelectedText() const { return FSelText; }

    QTableWidget* AdvStringGrid1 = nullptr;

private:
    void LlenaGrid(const QString& ATexto, const QStringList& AStrList);
    void AdvStringGrid1SelectCell(int ARow, int ACol);
    void AdvStringGrid1DblClick(int ARow, int ACol);

    QString FSelText;
};
