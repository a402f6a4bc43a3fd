#pragma once
// Reading a code-table answer of the data service, before any of it reaches the catalog: the
// "TABLAREF" document with its rows, and the zip archive that may carry it. Both read what came
// over the network, so they need no database and stand alone.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

namespace qbx::referencias {

// One ROW of the answer, as the catalog stores it: code and texts trimmed, texts in upper case,
// the prefix of a description dropped, a tariff code cut to 16 characters. A row with an empty
// code is kept (the load skips it but counts it for its progress).
struct FilaTablaRef {
    QString codigo, descripcion, infoAdicional;
};

struct TablaRefLeida {
    QString error;   // the load's own text when the answer is refused; empty when it is read
    QString detalle; // the XML reader's message when the document is malformed
    QList<FilaTablaRef> filas;
};

// The rows of an answer for the table code ATabla; a table code the catalog does not load, an
// answer that signals a service error, or a document that is not well formed give the error.
TablaRefLeida LeeTablaRef(const QString& ATabla, const QString& AXML);

// The "data.xml" member of a zip archive held in memory, at most 512 MiB. Empty input gives an
// empty result and no error; any failure gives an empty result and the reason in error.
QByteArray DescomprimeTablaRef(const QByteArray& ZipData, QString* error);

} // namespace qbx::referencias
