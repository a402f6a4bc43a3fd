#pragma once

#include <QByteArray>
#include <QString>

namespace qbxtest {

// Reads a whole file; fails the running test when it cannot.
QByteArray readFile(const QString& path);

// While alive, no file of this process may grow past `bytes`: a write beyond it fails the way a
// full disk does (the signal the system sends for it is ignored meanwhile).
class DiscoLleno {
public:
    explicit DiscoLleno(long long bytes);
    ~DiscoLleno();
    DiscoLleno(const DiscoLleno&) = delete;
    DiscoLleno& operator=(const DiscoLleno&) = delete;

private:
    unsigned long long anterior_;
    void (*senal_)(int);
};

} // namespace qbxtest
