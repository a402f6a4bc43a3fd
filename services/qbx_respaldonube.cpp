/*
 * Moves one installation's backup file to or from S3 storage and tells the data service about each
 * upload. TransfiereRespaldo is the entry point: it builds the key with ClaveRespaldo, then either
 * runs SubeRespaldo and records the size through the service, or asks the service for the header
 * and runs DescargaRespaldo. The two transfer functions return false and leave a text in errorMsg,
 * which TransfiereRespaldo wraps in a message for the user. The storage client is passed in;
 * ClienteAlmacen builds one from the account settings.
 */
#include "qbx_respaldonube.h"

#include "dm_Globales.h"
#include "qbx_clienteservicio.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_s3respuesta.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <limits>

namespace qbx::servicio {

namespace {

using platform::s3::ClienteS3;
using platform::s3::ParteSubida;
using platform::s3::Resultado;

const QString kCubeta = QString::fromLatin1(kCubetaRespaldo);

const QString kEncabezadoRechazado = QStringLiteral("Error al guardar encabezado del respaldo.");
const QString kFallaSubida =
    QStringLiteral("Error al guardar respaldo en Data Storage QORVA.(Verifique configuración regional y/o zona "
                   "horaria de Windows que sea Honduras)(");
const QString kFallaServicioEnvio = QStringLiteral("Error al guardar respaldo en servidor QORVA.(");
const QString kFallaDescarga =
    QStringLiteral("Error al obtener respaldo de Data Storage QORVA(Verifique configuración regional y/o zona "
                   "horaria de Windows que sea Honduras)(");
const QString kSinEncabezado = QStringLiteral("Error al recuperar respaldo de servidor QORVA.(");

QString textoDeRespaldo(const std::exception& e) {
    if (const auto* error = dynamic_cast<const qbx::Error*>(&e))
        return error->message();
    return QString::fromLocal8Bit(e.what());
}

QString textoDeRespaldo(const Resultado& r) {
    if (!r.Texto.isEmpty())
        return r.Texto;
    return platform::s3::TextoEstado(r.Estado, QString(), {});
}

// Starts the upload, sends the parts one after another and completes it with the list of part
// numbers and ETags. S3 keeps the parts of an unfinished upload until it is completed or aborted,
// so a failed read or a failed part aborts before returning.
bool subeMultiparte(ClienteS3& s3, const QString& clave, QFile& archivo, qint64 tamano, QString& errorMsg) {
    const Resultado inicio = s3.IniciaMultiparte(kCubeta, clave);
    if (inicio.Excepcion) {
        errorMsg = inicio.Texto;
        return false;
    }
    // Without an id no part can be sent and there is nothing to abort.
    if (inicio.UploadId.isEmpty()) {
        errorMsg = QStringLiteral("ERROR UploadId: ") + textoDeRespaldo(inicio);
        return false;
    }
    // Call it after errorMsg is set: when the abort itself ends in an exception, its text replaces
    // the earlier reason.
    auto aborta = [&] {
        const Resultado r = s3.AbortaMultiparte(kCubeta, clave, inicio.UploadId);
        if (r.Excepcion)
            errorMsg = r.Texto;
    };
    QList<ParteSubida> partes;
    qint64 posicion = 0;
    for (int numero = 1; posicion < tamano; ++numero) {
        // A file of 12,000,000 bytes gives parts 1 and 2 of 5,242,880 bytes and part 3 with the
        // remaining 1,514,240.
        const qint64 largo = std::min(kTamanoParteRespaldo, tamano - posicion);
        const QByteArray datos = archivo.read(largo);
        // The size was taken before the loop; a file that shrank meanwhile, or a read error, shows
        // up here as a short read.
        if (datos.size() != largo) {
            errorMsg =
                QStringLiteral("No se pudo leer el archivo %1: %2").arg(archivo.fileName(), archivo.errorString());
            aborta();
            return false;
        }
        const Resultado parte = s3.SubeParte(kCubeta, clave, inicio.UploadId, numero, datos);
        if (!parte.Ok) {
            errorMsg = textoDeRespaldo(parte);
            aborta();
            return false;
        }
        // The completion request needs the number and the ETag of each part, in ascending order.
        partes.append({numero, parte.ETag});
        posicion += largo;
    }
    const Resultado fin = s3.CompletaMultiparte(kCubeta, clave, inicio.UploadId, partes);
    if (!fin.Ok) {
        errorMsg = textoDeRespaldo(fin);
        return false;
    }
    return true;
}

} // namespace

// User 123456 with installation "AB-1" gives "12345/ab-1.bck.zip"; a shorter number is used whole.
QString ClaveRespaldo(int usuario, const QString& idInstalacion) {
    return (QString::number(usuario).left(5) + QLatin1Char('/') + idInstalacion + QStringLiteral(".bck.zip")).toLower();
}

bool SubeRespaldo(ClienteS3& s3, const QString& clave, const QString& archivo, QString& errorMsg, qint64& tamano) {
    // Stays 0 on failure; the real size is stored only after the storage accepted the data.
    tamano = 0;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        errorMsg = QStringLiteral("No se pudo abrir el archivo %1: %2").arg(archivo, f.errorString());
        return false;
    }
    const qint64 total = f.size();
    // Exactly 5,242,880 bytes still go as one object; one byte more makes two parts, the second of
    // a single byte. An empty file is sent as an empty object.
    if (total > kTamanoParteRespaldo) {
        if (!subeMultiparte(s3, clave, f, total, errorMsg))
            return false;
    } else {
        const QByteArray datos = f.read(total);
        if (datos.size() != total) {
            errorMsg = QStringLiteral("No se pudo leer el archivo %1: %2").arg(archivo, f.errorString());
            return false;
        }
        const Resultado r = s3.PutObject(kCubeta, clave, datos);
        if (!r.Ok) {
            errorMsg = textoDeRespaldo(r);
            return false;
        }
    }
    tamano = total;
    return true;
}

bool DescargaRespaldo(ClienteS3& s3, const QString& clave, const QString& archivo, QString& errorMsg) {
    // Written beside the target and renamed over it only when the whole object came.
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly)) {
        errorMsg = QStringLiteral("No se pudo crear el archivo %1: %2").arg(archivo, f.errorString());
        return false;
    }
    const Resultado r = s3.Descarga(kCubeta, clave, f);
    if (!r.Ok) {
        f.cancelWriting();
        errorMsg = textoDeRespaldo(r);
        return false;
    }
    if (!f.flush() || !f.commit()) {
        errorMsg = QStringLiteral("No se pudo guardar el archivo %1: %2").arg(archivo, f.errorString());
        return false;
    }
    return true;
}

TResultadoRespaldo TransfiereRespaldo(TXDataClient& servicio, ClienteS3& s3, const TXControlReg& control, QChar tipo,
                                      const QString& archivo) {
    TResultadoRespaldo r;
    const QString clave = ClaveRespaldo(control.Usuario, control.IdInstalacion);
    if (tipo == QLatin1Char('B')) {
        QString texto;
        qint64 tamano = 0;
        const bool subido = SubeRespaldo(s3, clave, archivo, texto, tamano);
        if (!subido)
            platform::logError("TWSThreadMan", "SubeRespaldo", texto);
        // The header is recorded only after a complete upload, so the service does not list a
        // backup that was not stored. A storage failure is reported without calling the service.
        // An exception of the service is turned into text here, unlike in the receiving branch.
        try {
            if (!subido) {
                r.ErrorMsg = kFallaSubida + texto + QLatin1Char(')');
            } else if (tamano > std::numeric_limits<qint32>::max()) {
                // The header's size is a 32-bit number: a larger file is not recorded with a
                // wrapped size.
                r.ErrorMsg = kEncabezadoRechazado;
            } else {
                const int resultado = servicio.GuardaHeaderRespaldo(control, int(tamano));
                r.ErrorMsg = resultado < 1 ? kEncabezadoRechazado : QStringLiteral("0");
            }
        } catch (const std::exception& e) {
            r.ErrorMsg = kFallaServicioEnvio + textoDeRespaldo(e) + QLatin1Char(')');
        }
    } else if (tipo == QLatin1Char('R')) {
        r.ErrorMsg = QStringLiteral("0");
        // The service must know of a backup before the storage is asked; without a header nothing
        // is downloaded and the file at archivo is not touched.
        if (servicio.ObtieneHeaderRespaldo(control)) {
            QString texto;
            if (DescargaRespaldo(s3, clave, archivo, texto)) {
                r.ErrorMsg = QStringLiteral("0");
            } else {
                platform::logError("TWSThreadMan", "DescargaRespaldo", texto);
                r.ErrorMsg = kFallaDescarga + texto + QLatin1Char(')');
            }
        } else {
            r.Error = true;
            r.ErrorMsg = kSinEncabezado + QLatin1Char(')');
        }
    }
    return r;
}

std::unique_ptr<ClienteS3> ClienteAlmacen(const TCuentaAlmacenamiento& cuenta, const QNetworkProxy& proxy) {
    // An empty address stays empty instead of becoming a scheme with no host.
    QString direccion = cuenta.Endpoint.trimmed();
    if (!direccion.isEmpty() && !direccion.contains(QLatin1String("://")))
        direccion = QStringLiteral("https://") + direccion;
    platform::s3::Credencial credencial;
    credencial.ClaveAcceso = cuenta.AccountName;
    credencial.Secreto = cuenta.AccountKey;
    return std::make_unique<ClienteS3>(QUrl(direccion), credencial, proxy);
}

} // namespace qbx::servicio
