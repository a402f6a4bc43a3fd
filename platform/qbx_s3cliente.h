#pragma once
// A small client of the S3 protocol for the online backups: one object up in a single PUT, a
// multipart upload (start, parts, complete, abort), and an object down streamed into a device.
// Path-style addressing (bucket names may hold dots, which a virtual host's certificate does not
// cover) and Signature Version 4 with the body's real SHA-256. One client belongs to the thread
// that made its first call (its network manager lives there). Nothing throws: each call says
// whether it went through and, when not, why.

#include "qbx_s3firma.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkProxy>

#include <memory>

class QIODevice;
class QNetworkAccessManager;

namespace qbx::platform::s3 {

struct Resultado {
    bool Ok = false;
    // No answer came (connection, time-out, a local write): Texto is the failure's message.
    // Otherwise a refused request's Texto is its status text (TextoEstado).
    bool Excepcion = false;
    int Estado = 0;
    QString Texto;
    QString UploadId;
    QByteArray ETag;
};

struct ParteSubida {
    int Numero = 0;
    QByteArray ETag;
};

class ClienteS3 {
public:
    // `credencial.Region` empty: the endpoint's own region. `esperaMs`: how long a request may go
    // without any data moving before it is given up, and how long it may take from its start
    // besides the time its bytes need at a slow link's pace (16 KB a second).
    ClienteS3(QUrl endpoint, Credencial credencial, QNetworkProxy proxy = QNetworkProxy(QNetworkProxy::DefaultProxy),
              int esperaMs = 120000);
    virtual ~ClienteS3();
    ClienteS3(const ClienteS3&) = delete;
    ClienteS3& operator=(const ClienteS3&) = delete;

    const Credencial& Credenciales() const { return FCredencial; }

    // Private access, no metadata.
    virtual Resultado PutObject(const QString& cubeta, const QString& clave, const QByteArray& datos);
    // Private access; the result carries the upload id.
    virtual Resultado IniciaMultiparte(const QString& cubeta, const QString& clave);
    // The result carries the part's entity tag.
    virtual Resultado SubeParte(const QString& cubeta, const QString& clave, const QString& uploadId, int numero,
                                const QByteArray& datos);
    // An error document in a 200 answer is a refusal too.
    virtual Resultado CompletaMultiparte(const QString& cubeta, const QString& clave, const QString& uploadId,
                                         const QList<ParteSubida>& partes);
    virtual Resultado AbortaMultiparte(const QString& cubeta, const QString& clave, const QString& uploadId);
    // Writes the object's bytes into `destino` as they arrive; nothing is written when the request
    // is refused. A download stops, failed, past the size the storage declared for it, and one whose
    // size is not declared is not written.
    virtual Resultado Descarga(const QString& cubeta, const QString& clave, QIODevice& destino);

private:
    Resultado Envia(const QByteArray& metodo, const QString& cubeta, const QString& clave,
                    const QList<std::pair<QString, QString>>& consulta,
                    const QList<std::pair<QByteArray, QByteArray>>& cabeceras, const QByteArray& cuerpo,
                    QIODevice* destino);

    QUrl FEndpoint;
    Credencial FCredencial;
    QNetworkProxy FProxy;
    int FEspera;
    std::unique_ptr<QNetworkAccessManager> FRed;
};

} // namespace qbx::platform::s3
