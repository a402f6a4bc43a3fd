#pragma once
// TfrmConfirmaDecs: the declarations a batch command is about to act on, for the clerk to confirm.
// Either a read-only list of selected list rows, or a checklist of whole declarations (read from a
// file) where the clerk picks which to keep; a declaration whose registration id the document
// database already holds starts unchecked. The dialog never changes a document.

#include "Comunes.h"
#include "IDuxelWS.h"

#include <QtWidgets/QDialog>

#include <optional>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdmPluvexDec;
class TdmReferencias;

namespace qbx::confirmadecs {

// What the checklist asks of the editors' layer when the clerk double-clicks a declaration.
class IConsultaDeclaracion {
public:
    virtual ~IConsultaDeclaracion() = default;
    // Shows ADatDec modally in the declaration editor, owned by AOwner, in consultation mode (3)
    // with keys 0 and 0 and version "0", its "Histórico", "Imprimir" and channel-print buttons
    // disabled; returns when the editor closes.
    virtual void ConsultaDeclaracion(QWidget* AOwner, const TDatDec& ADatDec) = 0;
};

// The texts of one row: pre-printed number, regime with its description, office without the
// word "ADUANA", importer/exporter name (or its tax id followed by " - NO EXISTE" when the catalog
// does not know it).
QStringList TextosFila(TdmReferencias& ARefs, const QString& ANroPreimpreso, const QString& ARegimen,
                       const QString& AAduana, const QString& ARucImpoExpo);

} // namespace qbx::confirmadecs

class TfrmConfirmaDecs : public QDialog {
    Q_OBJECT
public:
    // AConsulta opens a declaration on double-click; without it double-click does nothing.
    TfrmConfirmaDecs(QWidget* AOwner, TdmReferencias& ARefs, TdmPluvexDec& ADec,
                     qbx::confirmadecs::IConsultaDeclaracion* AConsulta = nullptr);

    // Checklist mode: check boxes on the rows. Turn on before LlenaForma.
    void SetCheckboxes(bool ACheckboxes);
    bool Checkboxes() const { return FCheckboxes; }

    // Checklist rows from whole declarations, each checked unless (with check boxes) its
    // registration id is already stored. Each row refers to its declaration in ADatDecs, which
    // IsChecked and double-click use: the list stays the caller's, alive and unchanged while the
    // dialog lives (iterate it as const, so that no copy of it detaches).
    void LlenaForma(const QList<TDatDec>& ADatDecs);
    // Read-only rows from list row records; nothing is kept of them. "Aceptar" stays enabled.
    void LlenaForma(const QList<TItemListaDec*>& ADatDecs);

    // Whether the row of that very declaration (one of those given to LlenaForma) is checked;
    // false for a declaration that was never added.
    bool IsChecked(const TDatDec& ADatDec) const;

    QTreeWidget* lvDecs = nullptr;
    QCheckBox* chkValidar = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    QTreeWidgetItem* AgregaFila(const QStringList& textos);
    void ActualizaAceptar();
    void AbreDeclaracion(QTreeWidgetItem* item);
    const TDatDec* DeclaracionDe(const QTreeWidgetItem* item) const;

    TdmReferencias& FRefs;
    TdmPluvexDec& FDec;
    qbx::confirmadecs::IConsultaDeclaracion* FConsulta = nullptr;
    bool FCheckboxes = false;
    bool FLoadingData = false;
    QList<const TDatDec*> FDatDecs; // the rows' declarations; a row holds its index
};
