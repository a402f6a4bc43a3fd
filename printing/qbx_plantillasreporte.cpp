/*
 * Keeps the two replaceable services for report templates, one picking a file and one editing it.
 * The setters store bare pointers and the getters test them at each call, so a replacement counts
 * from the next getter call, while a reference taken earlier still names the former object.
 */
#include "qbx_plantillasreporte.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>

namespace qbx::impresion {

namespace {

class TSelectorArchivo : public ISelectorPlantilla {
public:
    QString SeleccionaPlantilla(QWidget* AOwner, const QString& Actual) override {
        QFileDialog dialogo(AOwner, QStringLiteral("Selecione Archivo de Reporte"));
        dialogo.setFileMode(QFileDialog::ExistingFile);
        dialogo.setNameFilter(QStringLiteral("Archivos de Reporte(*.fr3)"));
        dialogo.setDefaultSuffix(QStringLiteral("fr3"));
        if (!Actual.isEmpty()) {
            dialogo.setDirectory(QFileInfo(Actual).absolutePath());
            dialogo.selectFile(Actual);
        }
        // Cancelling gives a null string, so isEmpty() is the test for no choice.
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return {};
        return dialogo.selectedFiles().constFirst();
    }
};

class TSinDisenador : public IEditorPlantillas {
public:
    void EditaPlantilla(QWidget*, const QString&) override {}
};

ISelectorPlantilla* g_selector = nullptr;
IEditorPlantillas* g_editor = nullptr;

} // namespace

void EstableceSelectorPlantilla(ISelectorPlantilla* selector) {
    g_selector = selector;
}

void EstableceEditorPlantillas(IEditorPlantillas* editor) {
    g_editor = editor;
}

ISelectorPlantilla& SelectorPlantilla() {
    // Built on the first call, even when a replacement is set, and kept until the program ends.
    static TSelectorArchivo propio;
    return g_selector ? *g_selector : propio;
}

IEditorPlantillas& EditorPlantillas() {
    static TSinDisenador propio;
    return g_editor ? *g_editor : propio;
}

} // namespace qbx::impresion
