#pragma once

// The report error and the PDF properties. Kept apart from the layout code because the source
// behind them includes qpdf, whose headers the fuzzing build's clang compiles only as C++17.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <stdexcept>

namespace qbx::informes {

// A failure the user may see: a template refused, a PDF not written. The text names the file.
class ErrorInforme : public std::runtime_error {
public:
    explicit ErrorInforme(const QString& texto) : std::runtime_error(texto.toStdString()) {}
    QString texto() const { return QString::fromStdString(what()); }
};

// The document properties every PDF of the program carries.
inline constexpr const char* kProductorPdf = "QORVA";
inline constexpr const char* kAsuntoPdf = "QORVA-QBX";

// Rewrites the information dictionary of a PDF: author, creator and producer "QORVA", subject
// "QORVA-QBX", the title kept. No encryption, nothing restricted. ErrorInforme when the bytes are
// not a PDF.
QByteArray AsignaPropiedadesPdf(const QByteArray& pdf);

} // namespace qbx::informes
