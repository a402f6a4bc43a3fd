#pragma once

#include <QByteArray>
#include <QString>

namespace qbxtest {

// Reads a whole file; fails the running test when it cannot.
QByteArray readFile(const QString& path);

} // namespace qbxtest
