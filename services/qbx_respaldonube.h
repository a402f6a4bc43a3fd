#pragma once
// The installation's backup file to and from cloud storage: the object's key, the upload (one
// object up to one part's size, a multipart upload above it that holds one part in memory at a
// time), the download into a temporary file beside the target that replaces it only when complete,
// and the header that the data service keeps of each upload.

#include "qbx_contratoservicio.h"
#include "qbx_s3cliente.h"

#include <QtCore/QString>
#include <QtNetwork/QNetworkProxy>

#include <memory>

struct TCuentaAlmacenamiento;

namespace qbx::servicio {

class TXDataClient;

inline constexpr qint64 kTamanoParteRespaldo = 5242880;
inline constexpr const char* kCubetaRespaldo = "qorva.qbx";

// The first five characters of the user number, "/", the installation id and ".bck.zip", all in
// lower case.
QString ClaveRespaldo(int usuario, const QString& idInstalacion);

// Uploads `archivo` under `clave`; `tamano` gets the bytes sent. On failure `errorMsg` holds the
// storage's status text or the failure's message.
bool SubeRespaldo(platform::s3::ClienteS3& s3, const QString& clave, const QString& archivo, QString& errorMsg,
                  qint64& tamano);
// Downloads the object into `archivo`; a failure leaves the file as it was.
bool DescargaRespaldo(platform::s3::ClienteS3& s3, const QString& clave, const QString& archivo, QString& errorMsg);

struct TResultadoRespaldo {
    QString ErrorMsg; // "0": done
    bool Error = false;
};

// The whole transfer for direction "B" (send) or "R" (receive); any other direction does nothing
// and ends with an empty text. A failure of the data service while receiving is thrown.
TResultadoRespaldo TransfiereRespaldo(TXDataClient& servicio, platform::s3::ClienteS3& s3, const TXControlReg& control,
                                      QChar tipo, const QString& archivo);

// A client of the account in the settings; an endpoint without scheme is taken as https.
std::unique_ptr<platform::s3::ClienteS3> ClienteAlmacen(const TCuentaAlmacenamiento& cuenta,
                                                        const QNetworkProxy& proxy);

} // namespace qbx::servicio
