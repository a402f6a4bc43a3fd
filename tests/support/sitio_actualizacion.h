#pragma once
// A maker's web site for the program update on a loopback listener: a key pair made here for the
// test, a control file signed with it, and the files its list names. Header only: the tests that
// use it link the platform library, which brings libcrypto.

#include "servidor_http.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <openssl/evp.h>

#include <memory>

namespace qbxtest {

class ClaveEd25519 {
public:
    ClaveEd25519() {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                        &EVP_PKEY_CTX_free);
        EVP_PKEY* clave = nullptr;
        if (ctx && EVP_PKEY_keygen_init(ctx.get()) == 1)
            EVP_PKEY_keygen(ctx.get(), &clave);
        m_clave.reset(clave);
    }
    bool valida() const { return m_clave != nullptr; }
    // The public half as the installation setting holds it.
    QString publicaBase64() const {
        unsigned char bytes[32];
        size_t largo = sizeof bytes;
        if (!m_clave || EVP_PKEY_get_raw_public_key(m_clave.get(), bytes, &largo) != 1)
            return {};
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), int(largo)).toBase64());
    }
    QByteArray firma(const QByteArray& datos) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        unsigned char salida[64];
        size_t largo = sizeof salida;
        if (!m_clave || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_clave.get()) != 1 ||
            EVP_DigestSign(ctx.get(), salida, &largo, reinterpret_cast<const unsigned char*>(datos.constData()),
                           size_t(datos.size())) != 1)
            return {};
        return QByteArray(reinterpret_cast<const char*>(salida), int(largo));
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_clave{nullptr, &EVP_PKEY_free};
};

struct ArchivoSitio {
    QString origen;  // name in the update folder
    QString destino; // target as the list gives it
    QByteArray contenido;
    qint64 tamanoPublicado = -1; // -1: the real size
    QByteArray shaPublicado;     // empty: the real digest
    bool servido = true;         // false: the site answers 404 for it
};

class SitioActualizacion {
public:
    static constexpr const char* kCarpeta = "/Updates/QBX/Veltrano/";

    ServidorHttp servidor;
    ClaveEd25519 clave;

    // The [update] lines of the control file; the file list is added after them.
    QString encabezado = QStringLiteral("descr=QBX 9.0\nnewversion=9.0.0.0\n");
    QList<ArchivoSitio> archivos;

    QString base() const { return servidor.base(); }

    // The control file text as published.
    QByteArray control() const {
        QString t = QStringLiteral("[update]\n") + encabezado;
        t += QStringLiteral("[files]\ncount=%1\n").arg(archivos.size());
        for (int i = 0; i < archivos.size(); ++i) {
            const ArchivoSitio& a = archivos.at(i);
            const QByteArray sha = a.shaPublicado.isEmpty()
                                       ? QCryptographicHash::hash(a.contenido, QCryptographicHash::Sha256).toHex()
                                       : a.shaPublicado;
            t += QStringLiteral("[file%1]\nurl=%2\nlocalfile=%3\nsize=%4\nsha256=%5\n")
                     .arg(i + 1)
                     .arg(a.origen, a.destino)
                     .arg(a.tamanoPublicado >= 0 ? a.tamanoPublicado : a.contenido.size())
                     .arg(QString::fromLatin1(sha));
        }
        return t.toUtf8();
    }

    // Serves the control file with the signature given (none: its own valid one; "-": none at all),
    // and the files.
    void publica(const QByteArray& firma = {}) {
        const QByteArray texto = control();
        const QByteArray carpeta(kCarpeta);
        servidor.responde(carpeta + "Update.html", "text/html", texto);
        if (firma != "-")
            servidor.responde(carpeta + "Update.html.sig", "text/plain",
                              (firma.isEmpty() ? clave.firma(texto) : firma).toBase64());
        for (const ArchivoSitio& a : archivos)
            if (a.servido)
                servidor.responde(carpeta + a.origen.toUtf8(), "application/octet-stream", a.contenido);
    }
};

} // namespace qbxtest
