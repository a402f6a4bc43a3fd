#pragma once
// Protection of secrets kept in the settings (passwords, account keys). A protected value is
// "QBXP1:" followed by Base64 of a 12-byte nonce, the AES-256-GCM ciphertext of the UTF-8 text and
// its 16-byte tag. The key belongs to the workstation: 32 random bytes in the machine folder
// (qbx_machinefolder.h), readable by the workstation's group (mode 0640), so every user of the
// program reads the machine-wide settings; a key file that other accounts can read is refused. It
// is made on first use. A value without the prefix is clear text written
// by an older installation and reads as it stands.

#include "qbx_platformerror.h"

#include <QtCore/QString>

namespace qbx::platform {

inline constexpr QLatin1StringView kProtectedPrefix{"QBXP1:"};

// The file holding the workstation key.
QString workstationKeyFile();

// The value to store for the secret. An empty secret stays empty. Throws PlatformError when the
// workstation key cannot be read or made (the secret is then not to be stored at all).
QString protectSecret(const QString& secret);

// The secret of a stored value: clear text as it stands, a protected value decrypted. Throws
// PlatformError when a protected value cannot be decrypted (no key, another workstation's key,
// damaged value).
QString unprotectSecret(const QString& stored);

bool isProtectedSecret(const QString& stored);

} // namespace qbx::platform
