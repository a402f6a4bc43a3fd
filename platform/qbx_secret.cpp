/*
 * Encrypts and decrypts settings values with AES-256-GCM under a key kept in a file on the
 * workstation. protectSecret reads the key and has createKey make it when there is none;
 * unprotectSecret just reads it and throws when it is absent, since a new key could not open an
 * old value. Both go through readKey, where the file is vetted and its length checked. The stored
 * prefix marks a value as protected and is also authenticated with it. Failures surface as
 * PlatformError.
 */
#include "qbx_secret.h"

#include "qbx_machinefolder.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QSaveFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace qbx::platform {

namespace {

// These sizes fix the layout of the stored values, so changing one makes existing values
// unreadable. Twelve bytes is the default nonce length of GCM in OpenSSL, which is why no call
// sets it.
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

// Key bytes are wiped when they go.
struct KeyBytes {
    unsigned char data[kKeySize];
    // A plain memset on memory about to go may be optimised away; OPENSSL_cleanse is not.
    ~KeyBytes() { OPENSSL_cleanse(data, sizeof data); }
};

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

PlatformError keyError(const QString& why) {
    return PlatformError(
        QStringLiteral("No se puede usar la clave de la estación '%1': %2").arg(workstationKeyFile(), why));
}

// False when there is no key file; throws when there is one that cannot be used.
bool readKey(KeyBytes& key) {
    QFile file(workstationKeyFile());
    if (!file.exists())
        return false;
    // A key that any account can read protects nothing: refuse it rather than spread its use.
    const QString refusal = keyFileRefusal(file.fileName());
    if (!refusal.isEmpty())
        throw PlatformError(refusal);
    if (!file.open(QIODevice::ReadOnly))
        throw keyError(file.errorString());
    // Asking for one byte more than a key exposes a file that is too long: 33 bytes come back and
    // the size test fails, as it does for a short file.
    QByteArray bytes = file.read(kKeySize + 1);
    const bool valid = bytes.size() == kKeySize;
    if (valid)
        memcpy(key.data, bytes.constData(), kKeySize);
    // Wiped before the size test can throw, so the buffer is cleared on both paths.
    OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    if (!valid)
        throw keyError(QStringLiteral("la clave no tiene %1 bytes").arg(kKeySize));
    return true;
}

// Makes the key under a lock file, waiting up to ten seconds for it, so that processes starting
// together end up with one key. Were a second key to replace the first, values already encrypted
// with the first could no longer be read.
void createKey(KeyBytes& key) {
    const QString folder = machineFolder();
    if (!ensureSharedFolder(folder))
        throw keyError(QStringLiteral("no se puede crear la carpeta '%1'").arg(folder));
    QLockFile lock(workstationKeyFile() + QStringLiteral(".lock"));
    if (!lock.tryLock(10000))
        throw keyError(QStringLiteral("no se puede bloquear la carpeta '%1'").arg(folder));
    // Another process may have made it while this one waited.
    if (readKey(key))
        return;
    if (RAND_bytes(key.data, kKeySize) != 1)
        throw keyError(QStringLiteral("no hay datos aleatorios"));
    // QSaveFile writes to a temporary file and renames it on commit, so a reader finds either no
    // key or a whole one. The permissions are set before the key bytes are written.
    QSaveFile file(workstationKeyFile());
    if (!file.open(QIODevice::WriteOnly))
        throw keyError(file.errorString());
    // Every user of the workstation reads the machine-wide settings, so every member of the
    // workstation's group reads the key; no other account may.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    if (file.write(reinterpret_cast<const char*>(key.data), kKeySize) != kKeySize || !file.flush() || !file.commit())
        throw keyError(file.errorString());
}

const unsigned char* bytesOf(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}
unsigned char* bytesOf(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

} // namespace

QString workstationKeyFile() {
    return machineFolder() + QStringLiteral("/workstation.key");
}

bool isProtectedSecret(const QString& stored) {
    return stored.startsWith(kProtectedPrefix);
}

QString protectSecret(const QString& secret) {
    if (secret.isEmpty())
        return QString();
    KeyBytes key;
    if (!readKey(key))
        createKey(key);

    QByteArray plain = secret.toUtf8();
    // The prefix travels in clear but is covered by the tag, so unprotectSecret has to feed the
    // same bytes or the check fails.
    const QByteArray aad = QByteArray(kProtectedPrefix.data(), kProtectedPrefix.size());
    // The layout is nonce, ciphertext, tag. GCM adds no padding, so "abc" takes 12 + 3 + 16 = 31
    // bytes, which are 44 Base64 characters after the prefix.
    QByteArray out(kNonceSize + plain.size() + kTagSize, Qt::Uninitialized);
    unsigned char* nonce = bytesOf(out);
    unsigned char* cipher = nonce + kNonceSize;
    int length = 0;
    int finalLength = 0;
    CipherContext context(EVP_CIPHER_CTX_new());
    // The chain stops at the first failure and its order matters: nonce, key, additional data
    // (null output), text, final, and then the tag, which exists just after the final call. The
    // nonce is drawn anew on each call, because GCM must not repeat one under the same key; the
    // same secret therefore gives a different stored value each time.
    const bool ok =
        context && RAND_bytes(nonce, kNonceSize) == 1 &&
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data, nonce) == 1 &&
        EVP_EncryptUpdate(context.get(), nullptr, &length, bytesOf(aad), static_cast<int>(aad.size())) == 1 &&
        EVP_EncryptUpdate(context.get(), cipher, &length, bytesOf(plain), static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(context.get(), cipher + length, &finalLength) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) == 1;
    OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
    if (!ok)
        throw PlatformError(QStringLiteral("No se pudo proteger el valor"));
    return kProtectedPrefix + QString::fromLatin1(out.toBase64());
}

QString unprotectSecret(const QString& stored) {
    if (!isProtectedSecret(stored))
        return stored;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kProtectedPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const PlatformError damaged(QStringLiteral("No se pudo descifrar el valor protegido"));
    // 28 bytes are the least a value can have; exactly 28 means an empty ciphertext. Checking here
    // keeps cipherSize below from going negative.
    if (!decoded || decoded.decoded.size() < kNonceSize + kTagSize)
        throw damaged;
    const QByteArray& data = decoded.decoded;
    KeyBytes key;
    if (!readKey(key))
        throw keyError(QStringLiteral("no existe"));

    const int cipherSize = static_cast<int>(data.size()) - kNonceSize - kTagSize;
    const unsigned char* nonce = bytesOf(data);
    const unsigned char* cipher = nonce + kNonceSize;
    QByteArray tag = data.right(kTagSize);
    const QByteArray aad = QByteArray(kProtectedPrefix.data(), kProtectedPrefix.size());
    QByteArray plain(cipherSize, Qt::Uninitialized);
    int length = 0;
    int finalLength = 0;
    CipherContext context(EVP_CIPHER_CTX_new());
    // The tag has to be set before the final call, which is the one that verifies it. Until that
    // succeeds the bytes in plain are unverified, so a failure wipes them and throws instead of
    // returning them.
    const bool ok =
        context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data, nonce) == 1 &&
        EVP_DecryptUpdate(context.get(), nullptr, &length, bytesOf(aad), static_cast<int>(aad.size())) == 1 &&
        EVP_DecryptUpdate(context.get(), bytesOf(plain), &length, cipher, cipherSize) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, bytesOf(tag)) == 1 &&
        EVP_DecryptFinal_ex(context.get(), bytesOf(plain) + length, &finalLength) == 1;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
        throw damaged;
    }
    const QString secret = QString::fromUtf8(plain);
    OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
    return secret;
}

} // namespace qbx::platform
