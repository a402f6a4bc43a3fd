/*
 * Replaces the catalog in a chain of steps, each started by a signal from the one before: a
 * network download into a temporary file, unpacking and checking on a worker thread, and the file
 * swap back on the GUI thread. Members carry the state from step to step: FTextoEscritura marks a
 * failed write, FDestino and FNuevo are the two ends of the swap, and FPaqueteValido and FDetalle
 * are the thread's verdict. Every path, good or bad, ends in termina, the one place that lets the
 * dialog close.
 */
#include "frm_ReplicarQORVA.h"

#include "Referencias_Ajustes.h"
#include "dm_Referencias.h"
#include "qbx_dialogos.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_paquetereferencia.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

using namespace qbx::referencias;

namespace {

constexpr const char* kClaseReplicar = "TfrmReplicarQORVA";
// A download far beyond any catalog is not the package; it must not fill the disk.
constexpr qint64 kDescargaMaxima = 2LL * 1024 * 1024 * 1024;

const QString kExito = QStringLiteral("Base de datos de referencia actualizada con éxito.");
const QString kErrorDescomprimir = QStringLiteral("Error al descomprimir base de datos");

} // namespace

TfrmReplicarQORVA::TfrmReplicarQORVA(const QString& ASitioWeb, IAjustesReferencias& AAjustes, QWidget* AOwner,
                                     TdmReferencias* AReferencias)
    : QDialog(AOwner), FSitioWeb(ASitioWeb), FAjustes(AAjustes), FReferencias(AReferencias) {
    setWindowTitle(QStringLiteral("Replicando Tablas de referencia"));
    Label1 = new QLabel(QStringLiteral("Espere un momento..."), this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 0); // marquee until the download ends
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMinimumWidth(320);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(Label1);
    capa->addWidget(ProgressBar1);
    qbx::dialogos::AplicaAspecto(this, true);
    FRed = new QNetworkAccessManager(this);
}

// The worker writes its results into members of this object, so the object may not go away before
// the thread has ended.
TfrmReplicarQORVA::~TfrmReplicarQORVA() {
    if (FHilo) {
        FHilo->wait();
        delete FHilo;
    }
}

void TfrmReplicarQORVA::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (FIniciado)
        return;
    FIniciado = true;
    FTerminado = false;
    // The zero timer lets showEvent return first, so a failure at the very start reports over a
    // window that is already shown.
    QTimer::singleShot(0, this, &TfrmReplicarQORVA::inicia);
}

void TfrmReplicarQORVA::done(int r) {
    // The window stays until the download has ended.
    if (!FTerminado)
        return;
    QDialog::done(r);
}

void TfrmReplicarQORVA::inicia() {
    QBX_TRACE(kClaseReplicar, "inicia");
    FZip = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("QBXREFDAT_XXXXXX.zip")));
    if (!FZip->open()) {
        termina(false, FZip->errorString());
        return;
    }
    QNetworkRequest peticion(DireccionPaqueteReferencia(FSitioWeb));
    peticion.setTransferTimeout(FEsperaMaxima);
    FRespuesta = FRed->get(peticion);
    connect(FRespuesta, &QNetworkReply::readyRead, this, &TfrmReplicarQORVA::datosRecibidos);
    connect(FRespuesta, &QNetworkReply::finished, this, &TfrmReplicarQORVA::descargaTerminada);
}

void TfrmReplicarQORVA::datosRecibidos() {
    // After a failed write the rest of the data is ignored. The abort below makes the reply
    // finish, and descargaTerminada then reports the stored text.
    if (!FRespuesta || FTextoEscritura.size())
        return;
    const QByteArray datos = FRespuesta->readAll();
    // Tested before writing: with 10 bytes left to the limit, a block of 10 still fits and one of
    // 11 is refused.
    if (FZip->size() + datos.size() > kDescargaMaxima) {
        FTextoEscritura = QStringLiteral("El paquete descargado es demasiado grande");
    } else if (FZip->write(datos) != datos.size()) {
        FTextoEscritura = FZip->errorString();
    }
    if (!FTextoEscritura.isEmpty())
        FRespuesta->abort();
}

void TfrmReplicarQORVA::descargaTerminada() {
    QNetworkReply* respuesta = FRespuesta;
    respuesta->deleteLater();
    // Takes what the reply still buffers. This must come before FRespuesta is cleared, because
    // datosRecibidos reads through that member.
    if (respuesta->error() == QNetworkReply::NoError)
        datosRecibidos();
    FRespuesta = nullptr;
    // Looked at before the network error: an abort sets an error of its own, whose text would hide
    // the real cause.
    if (!FTextoEscritura.isEmpty()) {
        termina(false, FTextoEscritura);
        return;
    }
    if (respuesta->error() != QNetworkReply::NoError) {
        termina(false, respuesta->errorString());
        return;
    }
    // Buffered bytes can still fail to reach the disk, for example when it is full, and that
    // counts as a failed download.
    if (!FZip->flush()) {
        termina(false, FZip->errorString());
        return;
    }
    FZip->close();

    // The new catalog is unpacked beside the old one, so that putting it in place is a rename
    // within one folder.
    QString destino = FAjustes.RefDatabase().trimmed();
    if (destino.isEmpty())
        destino = TdmReferencias::ArchivoCatalogoPredeterminado();
    FDestino = destino;
    FNuevo = std::make_unique<QTemporaryFile>(
        QDir(QFileInfo(destino).absolutePath()).filePath(QStringLiteral("QBXREF_XXXXXX.tmp")));
    if (!FNuevo->open()) {
        termina(false, FNuevo->errorString());
        return;
    }
    FNuevo->close();

    // The thread gets copies of the two names and the key, so it touches neither the settings nor
    // the temporary-file objects.
    const QString zip = FZip->fileName();
    const QString nuevo = FNuevo->fileName();
    const QString clave = FAjustes.ClaveAdminDB();
    FHilo = QThread::create([this, zip, nuevo, clave] {
        QString detalle;
        const bool ok = DescomprimeCatalogo(zip, nuevo, detalle) && VerificaCatalogo(nuevo, clave, detalle);
        FPaqueteValido = ok;
        FDetalle = detalle;
    });
    // The signal is queued to the thread of this object, so reemplaza runs on the GUI thread after
    // both results are written.
    connect(FHilo, &QThread::finished, this, &TfrmReplicarQORVA::reemplaza);
    FHilo->start();
}

void TfrmReplicarQORVA::reemplaza() {
    if (!FPaqueteValido) {
        qbx::platform::logError(kClaseReplicar, "reemplaza", FDetalle);
        termina(false, kErrorDescomprimir);
        return;
    }
    // The catalog module must not hold the old file while it is replaced.
    if (FReferencias)
        FReferencias->CerrarBaseDatos();
    QString error;
    const bool ok = ReemplazaArchivo(FNuevo->fileName(), FDestino, error);
    QString errorApertura;
    // The module is opened again after a failed swap too, or it would be left closed. An exception
    // is kept as text because it must not leave a Qt slot.
    if (FReferencias) {
        try {
            FReferencias->AbrirBaseDatos();
        } catch (const std::exception& e) {
            errorApertura = QString::fromUtf8(e.what());
        }
    }
    if (!ok) {
        termina(false, error);
        return;
    }
    // The file is already replaced here, so Actualizado gives true even when opening it again
    // fails and termina reports an error.
    FActualizado = true;
    if (!errorApertura.isEmpty())
        termina(false, errorApertura);
    else
        termina(true, kExito);
}

void TfrmReplicarQORVA::termina(bool ok, const QString& texto) {
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(ok ? 100 : 0);
    if (ok)
        qbx::MuestraInformacion(texto, qbx::kTituloInformacion.toString(), this);
    else
        qbx::MuestraError(texto, qbx::kTituloError.toString(), this);
    FZip.reset();
    FNuevo.reset();
    // Must be set before accept, which goes through done and would be ignored otherwise. The
    // dialog result is Accepted after a failure too; Actualizado tells the outcomes apart.
    FTerminado = true;
    accept();
}
