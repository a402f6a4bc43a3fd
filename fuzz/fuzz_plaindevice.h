#pragma once

// Read-only bytes behind a device that is not a QBuffer, so the container fuzz targets can
// check that a reader gives the same answer on any seekable device.

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>

#include <cstring>

class PlainDevice : public QIODevice {
public:
    explicit PlainDevice(const QByteArray& bytes) : m_bytes(bytes) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char* to, qint64 max) override {
        const qint64 n = qMin(max, qint64(m_bytes.size()) - pos());
        if (n <= 0)
            return 0;
        std::memcpy(to, m_bytes.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
};
