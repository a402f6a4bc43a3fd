#pragma once
// The outside broker system's file (root "Tessarn2Broker") read as a declaration or as a value
// declaration. The outside system's identifiers are kept as additional Name=Value data, which
// the answer file written back for that system reads by name.

#include "IDuxelWS.h"

#include <QtCore/QByteArray>

class TdmReferencias;

namespace qbx {

class XmlDocumento;

// Loads bytes as a broker document; throws qbx::Error when they are not one.
XmlDocumento LoadTessarn2Broker(const QByteArray& bytes);

// A declaration of regime "4000". Referencias gives the statistical unit of each tariff code
// (none: the unit stays empty). A reading error shows "Error en archivo XML." and returns the
// declaration as far as it was built.
TDatDec LoadDecFromXML(const XmlDocumento& ATessarn, TdmReferencias* Referencias);

// A value declaration: one supplier per exporter name, one invoice per invoice naming one. A
// reading error shows "Error en archivo XML." and returns what was built.
TDecVal LoadDecValFromXML(const XmlDocumento& ATessarn);

// The tariff code cut into groups of 4, 2, 2, 2 and 2 characters joined with dots.
QString PartidaDeHTS(const QString& hts);

} // namespace qbx
