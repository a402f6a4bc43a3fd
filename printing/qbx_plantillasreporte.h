#pragma once
// What the printer options ask for a report template file: the file dialog that picks one and the
// designer that edits one. The program's own are used unless others are handed over (tests hand
// over scripted ones, so the options dialog runs headless).

#include <QtCore/QString>

class QWidget;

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

// The one in use. The program's own selector is the system's file dialog; this build has no
// report designer, so its own editor opens nothing.
ISelectorPlantilla& SelectorPlantilla();
IEditorPlantillas& EditorPlantillas();

} // namespace qbx::impresion
