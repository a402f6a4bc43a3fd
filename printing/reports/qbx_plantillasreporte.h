#pragma once
// What the printer options ask for a report template file: the file dialog that picks one and the
// designer that edits one. The program's own are used unless others are handed over (tests hand
// over scripted ones, so the options dialog runs headless).

#include <QtCore/QString>

class QWidget;

namespace qbx::informes {
class TInforme;
}

namespace qbx::impresion {

class ISelectorPlantilla {
public:
    virtual ~ISelectorPlantilla() = default;
    // The template file the clerk picks, the dialog starting in the folder of Actual with that file
    // preselected; empty when he cancels.
    virtual QString SeleccionaPlantilla(QWidget* AOwner, const QString& Actual) = 0;
};

class IEditorPlantillas {
public:
    virtual ~IEditorPlantillas() = default;
    // Opens the template file in the report designer, modally; the designer saves it in place.
    virtual void EditaPlantilla(QWidget* AOwner, const QString& Archivo) = 0;
};

// Hand-over (not owned; each must outlive its use). Null brings back the program's own.
void EstableceSelectorPlantilla(ISelectorPlantilla* selector);
void EstableceEditorPlantillas(IEditorPlantillas* editor);

// The one in use. The program's own selector is the system's file dialog; its own editor opens
// the template designer on the file (a file that cannot be read gets an "ERROR" box and is left
// as it is).
ISelectorPlantilla& SelectorPlantilla();
IEditorPlantillas& EditorPlantillas();

// Opens the template designer modally on the report, every object and band open to change, with
// the data sets the report reads as sample data. Archivo: the template file the report's
// definition came from; empty for a built-in definition, which is saved only under a new name.
// Faults and the closing question go through the program's message boxes.
void DisenaReporte(QWidget* AOwner, qbx::informes::TInforme& Reporte, const QString& Archivo = {});

} // namespace qbx::impresion
