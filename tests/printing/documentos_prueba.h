#pragma once
// What the attached-document tests share: a catalog holding a few document kinds, PDFs that look
// like scans, image containers, and a way to act on the next modal window a click opens.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>
#include <memory>

class QWidget;
class TdmReferencias;

namespace qbxtest {

// The document kinds of the catalog below, in code order.
inline constexpr int kCantDocumentos = 3;

// A catalog of this process holding the document kinds "001" FACTURA COMERCIAL, "002"
// CONOCIMIENTO DE EMBARQUE and "003" CERTIFICADO DE ORIGEN; made once. Call first (it points the
// machine folder at a temporary one).
TdmReferencias& catalogoDocumentos();

// A one-page PDF holding a picture of one colour, the way a scanner writes one; pages more give
// more pages.
QByteArray pdfEscaneado(QColor color = Qt::darkBlue, int paginas = 1);
// A JPEG picture of one colour.
QByteArray jpeg(QColor color, int ancho = 300, int alto = 200);
// An image container of the given PDFs.
QByteArray contenedor(const QList<QByteArray>& pdfs);
QList<QByteArray> leeContenedor(const QByteArray& bytes);

// Runs accion on the next modal window of class clase (its Qt class name) once it is shown;
// fails the test when none opens within five seconds.
void alAbrirModal(const char* clase, std::function<void(QWidget*)> accion);

} // namespace qbxtest
