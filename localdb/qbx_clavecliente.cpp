/*
 * Encrypts a client's password into prefixed text for storage and turns it back when read. Both
 * directions derive the same AES-256-GCM key from the configured text, and the prefix tells
 * encrypted values from plain ones. A cipher failure is thrown as qbx::Error, so a partly
 * decrypted password is not returned.
 */
#include "qbx_clavecliente.h"

#include "qbx_error.h"

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace qbx::localdb {

namespace {

constexpr QLatin1StringView kPrefijo{"QBXC1:"};
// Both sizes are in bytes and fix the stored layout of nonce, cipher, tag; changing either makes
// existing values unreadable.
constexpr int kNonce = 12;
constexpr int kTag = 16;

struct LiberaContexto {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Contexto = std::unique_ptr<EVP_CIPHER_CTX, LiberaContexto>;

// SHA-256 turns text of any length into the 32 bytes that AES-256 takes as its key.
QByteArray llaveAes(const QString& llave) {
    if (llave.isEmpty())
        throw qbx::Error(QStringLiteral("Falta la clave de cifrado de la base de datos (ClaveCifradoDB); "
                                        "la contraseña del cliente no se guardó."));
    return QCryptographicHash::hash(llave.toUtf8(), QCryptographicHash::Sha256);
}

[[noreturn]] void falloDescifrado() {
    throw qbx::Error(QStringLiteral("No se pudo descifrar la contraseña del cliente: la clave de cifrado "
                                    "(ClaveCifradoDB) no es la que la protegió."));
}

} // namespace

bool esClaveCifrada(const QString& almacenada) {
    return almacenada.startsWith(kPrefijo);
}

// An empty password stays empty and needs no key. GCM adds no padding, so 8 bytes of password give
// 12 + 8 + 16 = 36 bytes, or 48 base64 characters after the prefix.
QString cifraClaveCliente(const QString& clave, const QString& llave) {
    if (clave.isEmpty())
        return {};
    const QByteArray key = llaveAes(llave);
    // GCM must not reuse a nonce under one key, so each call draws a new one; equal passwords
    // therefore give different stored texts.
    QByteArray nonce(kNonce, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonce) != 1)
        throw qbx::Error(QStringLiteral("No se pudo cifrar la contraseña del cliente."));
    const QByteArray plain = clave.toUtf8();
    QByteArray cipher(plain.size(), '\0');
    QByteArray tag(kTag, '\0');
    Contexto ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The nonce length must be set before the nonce is loaded, and the tag exists only after the
    // final step. The chain stops at the first failure, a null context included.
    const bool ok =
        ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()), &len,
                          reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()) + len, &len) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, tag.data()) == 1;
    if (!ok)
        throw qbx::Error(QStringLiteral("No se pudo cifrar la contraseña del cliente."));
    return kPrefijo + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

// Text without the prefix comes back unchanged, even when the key is empty.
QString descifraClaveCliente(const QString& almacenada, const QString& llave) {
    if (!esClaveCifrada(almacenada))
        return almacenada;
    const QByteArray key = llaveAes(llave);
    const auto decoded = QByteArray::fromBase64Encoding(almacenada.mid(kPrefijo.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Anything under 28 bytes cannot hold both nonce and tag; 36 bytes leave 8 of cipher.
    if (!decoded || decoded.decoded.size() < kNonce + kTag)
        falloDescifrado();
    const QByteArray& raw = decoded.decoded;
    const QByteArray nonce = raw.left(kNonce);
    const QByteArray cipher = raw.mid(kNonce, raw.size() - kNonce - kTag);
    QByteArray tag = raw.right(kTag);
    QByteArray plain(cipher.size(), '\0');
    Contexto ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The final step compares the tag, so it must be set before; until that succeeds, the contents
    // of plain are unverified.
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                          reinterpret_cast<const unsigned char*>(cipher.constData()), int(cipher.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
    if (!ok)
        falloDescifrado();
    return QString::fromUtf8(plain);
}

} // namespace qbx::localdb
