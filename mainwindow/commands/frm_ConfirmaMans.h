#pragma once
// TfrmConfirmaMans: the manifests a batch command is about to act on, as a read-only list for the
// clerk to confirm. The caller sets the caption to its question.

#include "Comunes.h"

#include <QtWidgets/QDialog>

class QPushButton;
class QTreeWidget;
class TdmGlobales;
class TdmReferencias;

namespace qbx::confirmamans {

// The texts of one row: office without "ADUANA", type with its description, date of creation or
// change, external reference, origin/destination country, number of titles with thousands
// separators.
QStringList TextosFila(TdmReferencias& ARefs, const TItemListaMan& AItem);

} // namespace qbx::confirmamans

class TfrmConfirmaMans : public QDialog {
    Q_OBJECT
public:
    // AGlobales gives the shade of the even rows.
    TfrmConfirmaMans(QWidget* AOwner, TdmReferencias& ARefs, const TdmGlobales& AGlobales);

    // One row per record; nothing is kept of them.
    void LlenaForma(const QList<TItemListaMan*>& AItems);

    QTreeWidget* lvMans = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    TdmReferencias& FRefs;
    const TdmGlobales& FGlobales;
};
