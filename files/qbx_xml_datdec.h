#pragma once
// The declaration exchange file "DAT-DEC" read into a declaration.

#include "IDuxelWS.h"

#include <QtCore/QByteArray>

#include <optional>

namespace qbx {

class XmlDocumento;

// Reads a loaded "DAT-DEC" document. Never fails: a reading error shows the box "Error en
// archivo XML." and returns the declaration as far as it was built.
TDatDec LoadDecFromXML(const XmlDocumento& DatDecXml);

// Loads bytes as a "DAT-DEC" document; throws qbx::Error when they are not one.
XmlDocumento LoadDATDEC(const QByteArray& bytes);

} // namespace qbx
