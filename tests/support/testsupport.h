#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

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

// Runs `trabajo` in a child process whose memory may grow by no more than `bytes` beyond what
// this process has mapped now, and gives back its result: what `trabajo` returned, 100 when it
// threw, 101 when it ran out of memory (std::bad_alloc), or 128 + the signal that ended it. A
// reader that over-allocates fails there, without touching the test's own process.
int enMemoriaLimitada(long long bytes, const std::function<int()>& trabajo);

// Sets this process's data limit (heap and other private writable memory) to what it uses now plus
// `bytes`: an allocation past it fails as it would with no memory left. For a child process that
// runs one case alone; false when the limit could not be set.
bool LimitaMemoria(long long bytes);

} // namespace qbxtest
