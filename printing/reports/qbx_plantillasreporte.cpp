/*
 * Supplies the file picker and the template editor that the printer options use, each behind an
 * interface with a replaceable pointer. While a pointer is null, the accessor returns a built-in
 * object that opens the file dialog or the designer. The built-in editor first loads the template
 * and then passes it to DisenaReporte, which other callers can also use with a report they already
 * hold.
 */
#include "qbx_plantillasreporte.h"

#include "qbx_carpetasdialogo.h"
#include "qbx_disenadorinforme.h"
#include "qbx_informe_plantilla.h"
#include "qbx_mensajes.h"

#include <QtWidgets/QFileDialog>

#include <memory>

namespace qbx::impresion {

namespace {

class TSelectorArchivo : public ISelectorPlantilla {
public:
    QString SeleccionaPlantilla(QWidget* AOwner, const QString& Actual) override {
        QFileDialog dialogo(AOwner, QStringLiteral("Selecione Archivo de Reporte"));
        dialogo.setFileMode(QFileDialog::ExistingFile);
        dialogo.setNameFilter(QStringLiteral("Archivos de Reporte(*.fr3)"));
        // Set before the two calls below, which read the suffix back from the dialog.
        dialogo.setDefaultSuffix(QStringLiteral("fr3"));
        // In the folder of the current template, with it selected.
        qbx::platform::startDialogIn(dialogo, dialogo.defaultSuffix(), Actual);
        return qbx::platform::runFileDialog(dialogo, dialogo.defaultSuffix());
    }
};

// The template designer with the program's own message boxes, so a test can script them.
class TfrmDisenaReporte : public qbx::informes::TfrmDisenadorInforme {
public:
    using TfrmDisenadorInforme::TfrmDisenadorInforme;

protected:
    void MuestraFalla(const QString& texto) override { qbx::MuestraError(texto, qbx::kTituloError.toString(), this); }
    QMessageBox::StandardButton PreguntaGuardar(const QString& texto) override {
        return qbx::Pregunta(texto, windowTitle(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                             QMessageBox::Question, this);
    }
};

class TEditorDisenador : public IEditorPlantillas {
public:
    void EditaPlantilla(QWidget* AOwner, const QString& Archivo) override {
        std::unique_ptr<qbx::informes::TInforme> reporte;
        try {
            // Reading comes first, so a template that cannot be read ends in a message box and the
            // designer never opens.
            reporte = std::make_unique<qbx::informes::TInforme>(qbx::informes::LeePlantillaArchivo(Archivo));
        } catch (const qbx::informes::ErrorInforme& e) {
            qbx::MuestraError(e.texto(), qbx::kTituloError.toString(), AOwner);
            return;
        }
        // The report belongs to this call; that is enough because DisenaReporte returns only after
        // the modal designer closes.
        DisenaReporte(AOwner, *reporte, Archivo);
    }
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
    // Built on the first call and kept until the program ends, even while a replacement is in use.
    static TSelectorArchivo propio;
    return g_selector ? *g_selector : propio;
}

IEditorPlantillas& EditorPlantillas() {
    static TEditorDisenador propio;
    return g_editor ? *g_editor : propio;
}

void DisenaReporte(QWidget* AOwner, qbx::informes::TInforme& Reporte, const QString& Archivo) {
    TfrmDisenaReporte disenador(Reporte, Archivo, AOwner);
    disenador.exec();
}

} // namespace qbx::impresion
