#pragma once

// The merging of the customs printouts. Apart from the REST client because its source includes
// qpdf, whose headers the fuzzing build's clang compiles only as C++17.

#include <QtCore/QByteArray>
#include <QtCore/QList>

namespace qbx::servicio {

// One PDF made of the pages of the given PDFs, in order. Throws qbx::Error when one cannot be read.
QByteArray UnePDF(const QList<QByteArray>& documentos);

} // namespace qbx::servicio
