/*
 * Asks whether to install a new version, after showing its list of changes. The first showing
 * queues the loading of that list, from the service or from the web site as the globals say, and a
 * failure becomes text in the memo instead of an error window. Loading and answering are
 * independent: ticking the box enables both buttons even if no list came. The caller fills in the
 * new version's label and reads the dialog's result.
 */
#include "frm_NuevaVersion.h"

#include "dm_Globales.h"
#include "qbx_clienteservicio.h"
#include "qbx_windows1252.h"

#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kSinCambios = QStringLiteral("ERROR:NO SE LOGRO OBTENER LISTA DE CAMBIOS.");

} // namespace

TfrmNuevaVersion::TfrmNuevaVersion(QWidget* AOwner, TdmGlobales& g, qbx::platform::TConfigActualizacion config)
    : QDialog(AOwner), FGlobales(g), FConfig(std::move(config)) {
    setWindowTitle(QStringLiteral("Mensaje de actualización QBX"));
    // Answered only through the buttons, after the check box.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint &
                   ~Qt::WindowContextHelpButtonHint);
    auto* pregunta = new QLabel(QStringLiteral("Se ha encontrado una versión nueva de QBX.¿Desea Actualizar?"), this);
    lblVersionActual = new QLabel(FConfig.Programa.Version, this);
    lblVersionNueva = new QLabel(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    chkLeido = new QCheckBox(
        QStringLiteral("He leído y comprendido los cambios de la nueva versión (Marcar para continuar)."), this);
    btnSi = new QPushButton(QStringLiteral("Si"), this);
    btnSi->setDefault(true);
    btnNo = new QPushButton(QStringLiteral("No"), this);
    btnSi->setEnabled(false);
    btnNo->setEnabled(false);
    // Unticking the box disables both buttons again, so "No" needs the tick as much as "Si".
    connect(chkLeido, &QCheckBox::toggled, this, [this](bool marcado) {
        btnSi->setEnabled(marcado);
        btnNo->setEnabled(marcado);
    });
    connect(btnSi, &QPushButton::clicked, this, &QDialog::accept);
    // Calls done() directly because reject() is overridden below to do nothing; connected to
    // reject(), this button would not close the window.
    connect(btnNo, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    auto* versiones = new QGridLayout;
    versiones->addWidget(new QLabel(QStringLiteral("Versión instalada:"), this), 0, 0);
    versiones->addWidget(lblVersionActual, 0, 1);
    versiones->addWidget(new QLabel(QStringLiteral("Versión nueva:"), this), 1, 0);
    versiones->addWidget(lblVersionNueva, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnSi);
    botones->addWidget(btnNo);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(pregunta);
    capa->addLayout(versiones);
    capa->addWidget(Memo1, 1);
    capa->addWidget(chkLeido);
    capa->addLayout(botones);
    resize(560, 420);
}

void TfrmNuevaVersion::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!FCargado) {
        FCargado = true;
        // After the first paint, so the clerk sees the window while the list comes.
        QTimer::singleShot(0, this, &TfrmNuevaVersion::CargaCambios);
    }
}

void TfrmNuevaVersion::reject() {
    // Escape answers nothing: the clerk must tick the box and choose.
}

void TfrmNuevaVersion::CargaCambios() {
    // Set here as well, so that a direct call before the window is shown keeps showEvent() from
    // loading the list a second time.
    FCargado = true;
    try {
        if (FGlobales.ActualizarPorServicio) {
            const auto cliente = qbx::servicio::ObtieneDataClient(FGlobales, 60000);
            QByteArray lista;
            // If the server does not answer "OK", no file is requested and lista stays empty,
            // which gives the same message as an empty file.
            if (cliente->VerificarServidorActivo() == QLatin1String("OK"))
                lista =
                    cliente->URLGetFile(qbx::servicio::GetControlReg(FGlobales), QStringLiteral("LoNuevo.html"), -1);
            Memo1->setPlainText(lista.isEmpty() ? kSinCambios : qbx::fromWindows1252(lista));
            return;
        }
        const qbx::platform::TRespuestaWeb r = qbx::platform::ObtieneWeb(
            qbx::platform::DireccionSitio(FConfig.SitioWeb, qbx::platform::kRutaCambios), 10000, FConfig.PermiteHttp);
        if (r.Codigo != 0)
            throw std::runtime_error(r.Error.toStdString());
        // Unlike the service path, an empty body is shown as it is, without kSinCambios.
        Memo1->setPlainText(qbx::fromWindows1252(r.Cuerpo));
    } catch (const std::exception& e) {
        Memo1->setPlainText(kSinCambios + QStringLiteral(" CONTACTE SU DEPARTAMENTO TECNICO(") +
                            QString::fromUtf8(e.what()) + QLatin1Char(')'));
    }
}
