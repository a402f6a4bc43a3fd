#pragma once
// Small PDFs for the viewer's tests, made on the spot: text pages and hand-built images in plain
// ASCII (so the loopback data service can send them as they are), and scans written by QPdfWriter.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>

namespace qbxtest {

// An image object: its dictionary entries without /Length, and its stream bytes as stored.
struct ImagenPrueba {
    QByteArray dict;
    QByteArray datos;
};

// One page of US Letter: an optional line of text and the images it draws (each over the page).
struct PaginaPrueba {
    QString texto;
    QList<ImagenPrueba> imagenes;
};

QByteArray PdfPrueba(const QList<PaginaPrueba>& paginas);
// One text page per entry.
QByteArray PdfTexto(const QStringList& paginas);
// A scan as a scanner program writes it with QPdfWriter: one page per size, each the size of its
// image in points, the image (a colour gradient) over the whole page.
QByteArray PdfEscaneo(const QList<QSize>& tamanos);

// The text of each page as QtPdf reads it, trimmed.
QStringList TextosPaginas(const QByteArray& pdf);

} // namespace qbxtest
