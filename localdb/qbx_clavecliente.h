#pragma once
// The clients' portal passwords (IMPORTADORES.CLAVE) are kept encrypted with a key that is a
// setting of the installation (ClaveCifradoDB), the same on every workstation that shares the
// database. A stored value is "QBXC1:" followed by Base64 of a 12-byte nonce, the AES-256-GCM
// ciphertext of the UTF-8 password and its 16-byte tag; the AES key is the SHA-256 of the setting.
// A value without the prefix was stored in clear by an older version and reads as it stands.

#include <QtCore/QString>

namespace qbx::localdb {

bool esClaveCifrada(const QString& almacenada);

// The value to store; an empty password stays empty. Throws qbx::Error when the key setting is
// empty (the password is then not stored at all).
QString cifraClaveCliente(const QString& clave, const QString& llave);

// The password of a stored value. Throws qbx::Error when an encrypted value cannot be decrypted
// with this key.
QString descifraClaveCliente(const QString& almacenada, const QString& llave);

} // namespace qbx::localdb
