#pragma once
// Importing a declaration or a value declaration from an XML file: the file is tried as the
// program's own exchange file "DAT-DEC" and then, every time, as the outside broker's file; the
// root element decides which attempt succeeds. A file of neither kind gives none without a message;
// a file refused for what it would take to read (too large, entities that expand far beyond its
// size, the memory) gives none with the reason in the readers' box; the readers themselves show
// their own failures.

#include "IDuxelWS.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

class TdmReferencias;

namespace qbx {

std::optional<TDatDec> ImportaDecXML(const QByteArray& bytes, TdmReferencias* Referencias);
std::optional<TDatDec> LoadDecFromXML(const QString& FileName, TdmReferencias* Referencias);

// Value declarations come only in the broker form.
std::optional<TDecVal> ImportaDecValXML(const QByteArray& bytes);
std::optional<TDecVal> LoadDecValFromXML(const QString& FileName);

} // namespace qbx
