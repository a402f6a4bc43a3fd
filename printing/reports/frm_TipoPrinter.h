#pragma once
// TfrmTipoPrinter: the printer options asked before a report is printed or previewed: the kind of
// printer (dot-matrix, or laser and ink) and, where the report allows it, the built-in layout or a
// template file. The choice is remembered per report in the workstation's settings and offered
// again the next time; the dialog only records it, the caller applies it after OK.

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qbx::impresion {

// A report's printer options.
struct TOpcionesImpresora {
    bool Matricial = true;  // dot-matrix printer, else laser or ink
    bool Plantilla = false; // a template file, else the built-in layout
    QString Archivo;        // the template's path; kept while the built-in layout is chosen
};

// The names of a report's stored values under the machine scope's product key.
QString ValorTipo(const QString& NombreReporte);    // "Tipo_" + name: 32-bit integer, 0 dot-matrix
QString ValorOpcion(const QString& NombreReporte);  // "Opc_" + name: 32-bit integer, 0 built-in layout
QString ValorArchivo(const QString& NombreReporte); // "Ext_" + name: text, the template's path

// True when the path names an existing file.
bool EsArchivoPlantilla(const QString& Ruta);

// The stored options of a report, over the defaults (dot-matrix, built-in layout, no path). A value
// that is missing or of another type keeps its default; a store that cannot be read keeps them
// all. Without ConPlantilla only the printer kind is read. A path that names no existing file is
// dropped and the built-in layout chosen.
TOpcionesImpresora LeeOpcionesImpresora(const QString& NombreReporte, bool ConPlantilla);

// Stores the printer kind (0 or 1) and, with ConPlantilla, the layout choice (0 or 1) with the
// path when a template is chosen; a stored path is never removed. False when the store could not
// be written: the choice still applies to the print at hand.
bool GuardaOpcionesImpresora(const QString& NombreReporte, bool ConPlantilla, const TOpcionesImpresora& Opciones);

// Which controls are enabled for a layout choice and a path.
struct TEstadoTipoPrinter {
    bool Archivo = false; // the path field and its browse button
    bool Aceptar = true;
    bool Editar = false; // "Editar plantilla"
};
TEstadoTipoPrinter EstadoTipoPrinter(bool Plantilla, const QString& Archivo);

} // namespace qbx::impresion

class TfrmTipoPrinter : public QDialog {
    Q_OBJECT
public:
    // Reads the stored options of NombreReporte; without ShowFileName the layout choice is neither
    // offered nor read nor stored, and the window is 155 pixels high.
    TfrmTipoPrinter(QWidget* AOwner, bool ShowFileName, const QString& NombreReporte);

    // What the caller reads after OK.
    bool EsMatricial() const;         // "Matricial" checked
    bool UsaPlantilla() const;        // "Usar reporte plantilla " checked
    QString ArchivoPlantilla() const; // the path field's text
    qbx::impresion::TOpcionesImpresora Opciones() const;

    QString NombreReporte() const { return FNombreReporte; }
    bool ShowFileName() const { return FShowFileName; }

    // OK stores the choice, then closes; it does nothing while "Aceptar" is disabled.
    void accept() override;

    QGroupBox* gbTipoImpresora = nullptr;
    QRadioButton* rbtnMatriz = nullptr;
    QRadioButton* rbtnLaser = nullptr;
    QGroupBox* gbOpcionReporte = nullptr;
    QRadioButton* rbReporteLocal = nullptr;
    QRadioButton* rbReporteExterno = nullptr;
    QLineEdit* edArchivo = nullptr;
    QPushButton* btnBuscarAchivo = nullptr;
    QPushButton* btnEditPlantilla = nullptr;
    QPushButton* btnEditInterno = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    void construye();
    void muestra(const qbx::impresion::TOpcionesImpresora& opciones);
    void actualizaEstado();
    void btnBuscarAchivoClick();
    void btnEditPlantillaClick();

    QString FNombreReporte;
    bool FShowFileName;
};
