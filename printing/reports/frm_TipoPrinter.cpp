/*
 * Lets the user choose between dot-matrix and laser or ink printing and, if the caller offers it,
 * between the built-in layout and a template file. The choices are stored per report in the
 * machine's registry; the constructor reads them into the widgets and accept writes them back. In
 * between, the widgets are the only state: a change of layout or path leads to actualizaEstado,
 * which applies the rules of EstadoTipoPrinter to the buttons. The reading, storing and rule
 * functions stand apart from the dialog and work without it.
 */
#include "frm_TipoPrinter.h"

#include "qbx_botonesdialogo.h"
#include "qbx_logger.h"
#include "qbx_plantillasreporte.h"
#include "qbx_registry.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include <exception>

namespace qbx::impresion {

namespace {

constexpr const char* kClaseTipoPrinter = "TfrmTipoPrinter";
// The window's height when the layout choice is not offered.
constexpr int kAlturaSinPlantilla = 155;

using platform::Registry;
using platform::RegistryDataType;
using platform::RegistryRoot;

// Both type checks guard the reads in LeeOpcionesImpresora, where a throw would skip the values
// still to be read.
bool esEntero(const Registry& r, const QString& nombre) {
    return r.getDataType(nombre) == RegistryDataType::Integer;
}

bool esTexto(const Registry& r, const QString& nombre) {
    return r.getDataType(nombre) == RegistryDataType::String;
}

} // namespace

// For a report named "Lista" the three value names are "Tipo_Lista", "Opc_Lista" and "Ext_Lista".
// Reading and storing share these functions; a changed prefix would leave stored choices unfound.
QString ValorTipo(const QString& NombreReporte) {
    return QStringLiteral("Tipo_") + NombreReporte;
}

QString ValorOpcion(const QString& NombreReporte) {
    return QStringLiteral("Opc_") + NombreReporte;
}

QString ValorArchivo(const QString& NombreReporte) {
    return QStringLiteral("Ext_") + NombreReporte;
}

// A folder does not count, even if it exists.
bool EsArchivoPlantilla(const QString& Ruta) {
    return !Ruta.isEmpty() && QFileInfo(Ruta).isFile();
}

// Whatever is missing or of another type keeps the default of TOpcionesImpresora. A stored type of
// 0 means dot-matrix and any other number laser or ink.
TOpcionesImpresora LeeOpcionesImpresora(const QString& NombreReporte, bool ConPlantilla) {
    TOpcionesImpresora o;
    try {
        Registry r(RegistryRoot::LocalMachine);
        if (r.openKeyReadOnly(platform::kQbxRegistryKey)) {
            // The store throws on a value of another type: such a value counts as missing.
            if (esEntero(r, ValorTipo(NombreReporte)))
                o.Matricial = r.readInteger(ValorTipo(NombreReporte)) == 0;
            // The path is read even when the stored option is 0, so the box can still show the
            // last template while the built-in layout is selected.
            if (ConPlantilla && esEntero(r, ValorOpcion(NombreReporte))) {
                o.Plantilla = r.readInteger(ValorOpcion(NombreReporte)) != 0;
                if (esTexto(r, ValorArchivo(NombreReporte)))
                    o.Archivo = r.readString(ValorArchivo(NombreReporte));
            }
        }
    } catch (const std::exception& e) {
        // The dialog opens with what could be read.
        platform::logError(kClaseTipoPrinter, "LeeOpcionesImpresora", QString::fromUtf8(e.what()));
    }
    // Runs after a failed read too, so the result never asks for a template whose file is absent:
    // with option 1 and a deleted file it falls back to the built-in layout.
    if (!EsArchivoPlantilla(o.Archivo)) {
        o.Archivo.clear();
        o.Plantilla = false;
    }
    return o;
}

// Returns false after logging when the key cannot be opened or a write throws; values written
// before the throw are not undone.
bool GuardaOpcionesImpresora(const QString& NombreReporte, bool ConPlantilla, const TOpcionesImpresora& Opciones) {
    try {
        Registry r(RegistryRoot::LocalMachine);
        if (!r.openKey(platform::kQbxRegistryKey, true)) {
            platform::logError(kClaseTipoPrinter, "GuardaOpcionesImpresora", r.errorString());
            return false;
        }
        r.writeInteger(ValorTipo(NombreReporte), Opciones.Matricial ? 0 : 1);
        if (ConPlantilla) {
            // The path is written only along with a template choice, so going back to the built-in
            // layout keeps the last path stored.
            r.writeInteger(ValorOpcion(NombreReporte), Opciones.Plantilla ? 1 : 0);
            if (Opciones.Plantilla)
                r.writeString(ValorArchivo(NombreReporte), Opciones.Archivo);
        }
        r.closeKey();
        return true;
    } catch (const std::exception& e) {
        platform::logError(kClaseTipoPrinter, "GuardaOpcionesImpresora", QString::fromUtf8(e.what()));
        return false;
    }
}

// The built-in layout needs no file, so accepting is open and browsing and editing are closed.
// With a template, browsing is open, while accepting and editing wait for an existing file.
TEstadoTipoPrinter EstadoTipoPrinter(bool Plantilla, const QString& Archivo) {
    if (!Plantilla)
        return {false, true, false};
    const bool existe = EsArchivoPlantilla(Archivo);
    return {true, existe, existe};
}

} // namespace qbx::impresion

using namespace qbx::impresion;

TfrmTipoPrinter::TfrmTipoPrinter(QWidget* AOwner, bool ShowFileName, const QString& NombreReporte)
    : QDialog(AOwner), FNombreReporte(NombreReporte), FShowFileName(ShowFileName) {
    QBX_TRACE(kClaseTipoPrinter, "Create");
    construye();
    muestra(LeeOpcionesImpresora(FNombreReporte, FShowFileName));
    if (!FShowFileName) {
        // Measured while the layout group is still visible, so the window keeps the same width
        // with and without it.
        const int ancho = sizeHint().width();
        gbOpcionReporte->hide();
        // Makes UsaPlantilla false and leaves Aceptar enabled, since the user cannot reach the
        // hidden choice.
        rbReporteLocal->setChecked(true);
        setFixedSize(ancho, kAlturaSinPlantilla);
    } else {
        setFixedSize(sizeHint());
    }
}

void TfrmTipoPrinter::construye() {
    setObjectName(QStringLiteral("frmTipoPrinter"));
    setWindowTitle(QStringLiteral("Seleccione tipo de impresora"));

    gbTipoImpresora = new QGroupBox(QStringLiteral("Tipo de Impresora"), this);
    rbtnMatriz = new QRadioButton(QStringLiteral("Matricial"), gbTipoImpresora);
    rbtnMatriz->setObjectName(QStringLiteral("rbtnMatriz"));
    rbtnLaser = new QRadioButton(QStringLiteral("Laser, Tinta"), gbTipoImpresora);
    rbtnLaser->setObjectName(QStringLiteral("rbtnLaser"));
    auto* tipo = new QHBoxLayout(gbTipoImpresora);
    tipo->addWidget(rbtnMatriz);
    tipo->addWidget(rbtnLaser);

    // Radio buttons exclude each other within one parent; separate group boxes keep the layout
    // choice from clearing the printer choice.
    gbOpcionReporte = new QGroupBox(QStringLiteral("Opción de Reporte"), this);
    rbReporteLocal = new QRadioButton(QStringLiteral("Usar reporte interno"), gbOpcionReporte);
    rbReporteLocal->setObjectName(QStringLiteral("rbReporteLocal"));
    rbReporteExterno = new QRadioButton(QStringLiteral("Usar reporte plantilla "), gbOpcionReporte);
    rbReporteExterno->setObjectName(QStringLiteral("rbReporteExterno"));
    edArchivo = new QLineEdit(gbOpcionReporte);
    edArchivo->setObjectName(QStringLiteral("edArchivo"));
    // The path cannot be typed; it comes from the stored options or the template picker.
    edArchivo->setReadOnly(true);
    edArchivo->setMinimumWidth(260);
    btnBuscarAchivo = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString(), gbOpcionReporte);
    btnBuscarAchivo->setObjectName(QStringLiteral("btnBuscarAchivo"));
    btnBuscarAchivo->setToolTip(QStringLiteral("Seleccionar plantilla"));
    btnEditPlantilla =
        new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), gbOpcionReporte);
    btnEditPlantilla->setObjectName(QStringLiteral("btnEditPlantilla"));
    btnEditPlantilla->setToolTip(QStringLiteral("Editar plantilla"));
    // Kept for its name; it never shows.
    btnEditInterno = new QPushButton(gbOpcionReporte);
    btnEditInterno->setObjectName(QStringLiteral("btnEditInterno"));
    btnEditInterno->setToolTip(QStringLiteral("Ajustar impresión"));
    btnEditInterno->hide();
    // Without this, Enter could press one of these buttons instead of Aceptar.
    for (QPushButton* b : {btnBuscarAchivo, btnEditPlantilla, btnEditInterno})
        b->setAutoDefault(false);
    auto* opcion = new QVBoxLayout(gbOpcionReporte);
    auto* radios = new QHBoxLayout;
    radios->addWidget(rbReporteLocal);
    radios->addWidget(rbReporteExterno);
    opcion->addLayout(radios);
    auto* archivo = new QHBoxLayout;
    archivo->addWidget(edArchivo, 1);
    archivo->addWidget(btnBuscarAchivo);
    archivo->addWidget(btnEditPlantilla);
    archivo->addWidget(btnEditInterno);
    opcion->addLayout(archivo);

    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    btnCancelar->setAutoDefault(false);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(gbTipoImpresora);
    principal->addWidget(gbOpcionReporte);
    principal->addStretch(1);
    principal->addWidget(aceptarCancelar.Caja);

    // Switching layouts toggles both buttons and runs the slot twice, which does no harm because
    // it derives everything from the widgets.
    connect(rbReporteLocal, &QRadioButton::toggled, this, &TfrmTipoPrinter::actualizaEstado);
    connect(rbReporteExterno, &QRadioButton::toggled, this, &TfrmTipoPrinter::actualizaEstado);
    connect(edArchivo, &QLineEdit::textChanged, this, &TfrmTipoPrinter::actualizaEstado);
    connect(btnBuscarAchivo, &QPushButton::clicked, this, &TfrmTipoPrinter::btnBuscarAchivoClick);
    connect(btnEditPlantilla, &QPushButton::clicked, this, &TfrmTipoPrinter::btnEditPlantillaClick);
}

// The closing call is needed because the widgets signal only real changes; showing values they
// already hold would leave the buttons as they were.
void TfrmTipoPrinter::muestra(const TOpcionesImpresora& opciones) {
    rbtnMatriz->setChecked(opciones.Matricial);
    rbtnLaser->setChecked(!opciones.Matricial);
    edArchivo->setText(opciones.Archivo);
    rbReporteExterno->setChecked(opciones.Plantilla);
    rbReporteLocal->setChecked(!opciones.Plantilla);
    actualizaEstado();
}

void TfrmTipoPrinter::actualizaEstado() {
    const TEstadoTipoPrinter estado = EstadoTipoPrinter(rbReporteExterno->isChecked(), edArchivo->text());
    edArchivo->setEnabled(estado.Archivo);
    btnBuscarAchivo->setEnabled(estado.Archivo);
    btnAceptar->setEnabled(estado.Aceptar);
    btnEditPlantilla->setEnabled(estado.Editar);
}

// An empty answer keeps the current path. A new one is checked through the textChanged signal.
void TfrmTipoPrinter::btnBuscarAchivoClick() {
    const QString elegido = SelectorPlantilla().SeleccionaPlantilla(this, edArchivo->text());
    if (!elegido.isEmpty())
        edArchivo->setText(elegido);
}

// The file is checked again because it may have gone since the button was enabled.
void TfrmTipoPrinter::btnEditPlantillaClick() {
    const QString ruta = edArchivo->text().trimmed();
    if (EsArchivoPlantilla(ruta))
        EditorPlantillas().EditaPlantilla(this, ruta);
}

bool TfrmTipoPrinter::EsMatricial() const {
    return rbtnMatriz->isChecked();
}

bool TfrmTipoPrinter::UsaPlantilla() const {
    return rbReporteExterno->isChecked();
}

QString TfrmTipoPrinter::ArchivoPlantilla() const {
    return edArchivo->text();
}

TOpcionesImpresora TfrmTipoPrinter::Opciones() const {
    return {EsMatricial(), UsaPlantilla(), ArchivoPlantilla()};
}

// The dialog can be accepted by other ways than a click on Aceptar, so its state is checked here
// too. The options are stored before closing, and only on acceptance.
void TfrmTipoPrinter::accept() {
    if (!btnAceptar->isEnabled())
        return;
    // A choice that cannot be stored still applies to this print.
    GuardaOpcionesImpresora(FNombreReporte, FShowFileName, Opciones());
    QDialog::accept();
}
