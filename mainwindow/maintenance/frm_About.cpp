/*
 * Builds the dialog that shows the version and installation id, and runs what its buttons start.
 * Four of them just open another window or launch a tool. The update check is the long path: a
 * worker thread looks for a new version, then a handler on the UI thread offers it, reports the
 * failure or says the program is current. A busy flag kept on the progress bar ties this together:
 * it is raised before the worker starts, blocks closing and a second check meanwhile, and is
 * lowered before the handler opens any window.
 */
#include "frm_About.h"

#include "dm_Globales.h"
#include "frm_NuevaVersion.h"
#include "frm_TxtLicencia.h"
#include "frm_VerificaEnlace.h"
#include "frm_Videos.h"
#include "frm_WebUpdate.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtConcurrent/QtConcurrent>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFutureWatcher>
#include <QtCore/QProcess>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace qbx::ventana {

QString ProgramaSoporteRemoto(const QString& carpeta, const QStringList& nombres) {
    for (const QString& nombre : nombres) {
        // A name only: the tool must lie in the program's own folder.
        if (nombre.isEmpty() || nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\')) ||
            nombre == QLatin1String(".") || nombre == QLatin1String(".."))
            continue;
        // With the names "../a.exe" and "b.exe", the first is skipped for its slash and the second
        // is looked up in carpeta. isFile() is needed beside isExecutable() because a directory
        // can also count as executable.
        const QFileInfo archivo(QDir(carpeta).filePath(nombre));
        if (archivo.isFile() && archivo.isExecutable())
            return archivo.absoluteFilePath();
    }
    return {};
}

} // namespace qbx::ventana

TfrmAbout::TfrmAbout(QWidget* AOwner, TdmGlobales& g, qbx::platform::TConfigActualizacion config)
    : QDialog(AOwner), FGlobales(g), FConfig(std::move(config)) {
    setWindowTitle(QStringLiteral("Acerca de QBX") + QStringLiteral(" Edición Veltrano"));
    auto* titulo = new QLabel(QStringLiteral("CLIENTE DUXEL"), this);
    QFont grande = titulo->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    titulo->setFont(grande);
    lblVersion = new QLabel(FConfig.Programa.Version, this);
    txtIdInstalacion = new QLineEdit(g.IdInstalacion, this);
    txtIdInstalacion->setReadOnly(true);
    memoAviso = new QPlainTextEdit(this);
    memoAviso->setReadOnly(true);
    memoAviso->setPlainText(QStringLiteral(
        "QBX es distribuido por su proveedor autorizado.\n"
        "Para soporte técnico comuníquese con el departamento técnico de su proveedor, indicando la versión "
        "y el Id. de instalación que se muestran en esta ventana."));
    btnVerServidores = new QPushButton(QStringLiteral("Verificar servidores"), this);
    btnBuscarAct = new QPushButton(QStringLiteral("Buscar actualizaciones"), this);
    btnTerminosUso = new QPushButton(QStringLiteral("Términos de uso"), this);
    btnSoporteRemoto = new QPushButton(QStringLiteral("Soporte Remoto"), this);
    btnAyuda = new QPushButton(QStringLiteral("Video tutoriales"), this);
    scActivityIndicator1 = new QProgressBar(this);
    // Equal limits of 0 put the bar in its busy mode: movement without a percentage.
    scActivityIndicator1->setRange(0, 0);
    scActivityIndicator1->setTextVisible(false);
    scActivityIndicator1->setVisible(false);

    connect(btnVerServidores, &QPushButton::clicked, this, &TfrmAbout::btnVerServidoresClick);
    connect(btnBuscarAct, &QPushButton::clicked, this, &TfrmAbout::btnBuscarActClick);
    connect(btnTerminosUso, &QPushButton::clicked, this, &TfrmAbout::btnTerminosUsoClick);
    connect(btnSoporteRemoto, &QPushButton::clicked, this, &TfrmAbout::btnSoporteRemotoClick);
    connect(btnAyuda, &QPushButton::clicked, this, &TfrmAbout::btnAyudaClick);

    auto* datos = new QFormLayout;
    datos->addRow(QStringLiteral("Versión:"), lblVersion);
    datos->addRow(QStringLiteral("Id. de instalación:"), txtIdInstalacion);
    auto* botones = new QGridLayout;
    botones->addWidget(btnVerServidores, 0, 0);
    botones->addWidget(btnBuscarAct, 0, 1);
    botones->addWidget(btnTerminosUso, 1, 0);
    botones->addWidget(btnSoporteRemoto, 1, 1);
    botones->addWidget(btnAyuda, 2, 0);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(titulo);
    capa->addLayout(datos);
    capa->addWidget(memoAviso, 1);
    capa->addLayout(botones);
    capa->addWidget(scActivityIndicator1);
    resize(480, 380);
}

QString TfrmAbout::TerminosDeUso() {
    return QStringLiteral(
        "TÉRMINOS DE USO DE QBX\n\n"
        "1. QBX se entrega bajo licencia de uso para la instalación en la que fue registrado; no se vende.\n"
        "2. El usuario es responsable de los datos que registra, envía y presenta a la aduana mediante el "
        "programa, y de la custodia de sus credenciales.\n"
        "3. No está permitido copiar, modificar, descompilar ni distribuir el programa, salvo lo que la ley "
        "permita expresamente.\n"
        "4. Las actualizaciones se instalan solo si están firmadas por el fabricante.\n"
        "5. El programa se entrega tal como está. El fabricante no responde por daños que resulten de un uso "
        "distinto al previsto, de fallas de los servicios de terceros o de la falta de respaldos.\n"
        "6. El uso del programa implica la aceptación de estos términos.\n");
}

bool TfrmAbout::Ocupado() const {
    // The flag is a dynamic property, not the bar's visibility, since isVisible() is also false
    // whenever the window itself is hidden. Until the first check the property is unset and reads
    // as false.
    return scActivityIndicator1->property("activo").toBool();
}

void TfrmAbout::ActivaIndicador(bool activo) {
    scActivityIndicator1->setProperty("activo", activo);
    scActivityIndicator1->setVisible(activo);
}

void TfrmAbout::closeEvent(QCloseEvent* event) {
    if (Ocupado())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape arrives here without a close event, so the test in closeEvent() alone would not keep the
// window open.
void TfrmAbout::reject() {
    if (!Ocupado())
        QDialog::reject();
}

void TfrmAbout::btnVerServidoresClick() {
    TfrmVerificaEnlace ventana(this, FGlobales);
    ventana.exec();
}

void TfrmAbout::btnAyudaClick() {
    TfrmVideos ventana(this, FGlobales);
    ventana.exec();
}

void TfrmAbout::btnTerminosUsoClick() {
    TfrmTxtLicencia ventana(this, TerminosDeUso());
    ventana.exec();
}

void TfrmAbout::btnSoporteRemotoClick() {
    // The folder comes from the configured executable path, not from the current directory, which
    // may be elsewhere. The names are tried in the order of the list.
    const QString programa = qbx::ventana::ProgramaSoporteRemoto(QFileInfo(FConfig.Programa.Ejecutable).absolutePath(),
                                                                 FGlobales.SoporteRemoto);
    // Started directly, never through a shell; nothing happens when the tool is not there.
    if (!programa.isEmpty() && !QProcess::startDetached(programa, {}, QFileInfo(programa).absolutePath()))
        qbx::platform::logError("TfrmAbout", "btnSoporteRemotoClick", QStringLiteral("No se pudo iniciar ") + programa);
}

void TfrmAbout::btnBuscarActClick() {
    if (Ocupado())
        return;
    ActivaIndicador(true);
    // No parent, so the shared pointer alone owns this window. The last reference may be dropped
    // on the worker thread, where a widget must not be destroyed; deleteLater() hands the deletion
    // to the thread the window belongs to.
    auto ventana = std::shared_ptr<TfrmWebUpdate>(new TfrmWebUpdate(nullptr, FGlobales, FConfig),
                                                  [](TfrmWebUpdate* v) { v->deleteLater(); });
    // Written by the worker and read only after finished arrives, so it needs no lock.
    auto error = std::make_shared<QString>();
    auto* tarea = new QFutureWatcher<bool>(this);
    // Connected before setFuture() below, so that even a check that ends at once is not missed.
    connect(tarea, &QFutureWatcher<bool>::finished, this, [this, tarea, ventana, error] {
        // The deletion waits until control is back in the event loop that called this handler, so
        // tarea->result() stays valid while the dialogs below run loops of their own.
        tarea->deleteLater();
        ActivaIndicador(false);
        try {
            if (!error->isEmpty()) {
                qbx::MuestraError(*error, qbx::kTituloError.toString(), this);
            } else if (tarea->result()) {
                TfrmNuevaVersion aviso(this, FGlobales, FConfig);
                aviso.lblVersionNueva->setText(ventana->NewVersionString());
                // A "No" falls through to the emit at the end and leaves this window open.
                if (aviso.exec() == QDialog::Accepted) {
                    ventana->exec();
                    // Set before the signal and accept(), so whoever reacts to either already
                    // reads the final ActualizacionInstalada(). The window closes whichever value
                    // this takes.
                    FActualizado = ventana->ReinicioPermitido();
                    emit revisionTerminada();
                    accept();
                    return;
                }
            } else if (!FGlobales.LastError().isEmpty()) {
                // A false result has two meanings: with a text in LastError() the check failed,
                // without one there is nothing newer.
                qbx::MuestraError(FGlobales.LastError(), qbx::kTituloError.toString(), this);
            } else {
                qbx::MuestraInformacion(QStringLiteral("La versión instalada es la más reciente."),
                                        qbx::kTituloInformacion.toString(), this);
            }
        } catch (const std::exception& e) {
            // Exceptions must not leave a slot, as Qt does not carry them through its event loop.
            qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
        }
        emit revisionTerminada();
    });
    TfrmWebUpdate* v = ventana.get();
    // The copies of ventana and error keep both objects alive until the task ends, even if the
    // dialog and its watcher are gone by then.
    tarea->setFuture(QtConcurrent::run([v, ventana, error] {
        try {
            return v->RevisayHayUpdate(true);
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
            return false;
        }
    }));
}
