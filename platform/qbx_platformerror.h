#pragma once
// A failure of an operating-system stand-in, with the text the caller shows (in its "ERROR" box, for
// example). The text never carries a secret.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <exception>

namespace qbx::platform {

class PlatformError : public std::exception {
public:
    explicit PlatformError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace qbx::platform
