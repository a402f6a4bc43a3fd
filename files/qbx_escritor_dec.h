#pragma once
// Declarations written to document files: the binary ".idf" container, the ".decdat" JSON file,
// the "DAT-DEC" exchange XML, the answer for the outside broker system and the several-declarations
// ".idf" file.

#include "IDuxelWS.h"

#include <QtCore/QList>
#include <QtCore/QString>

class QIODevice;
class TdmReferencias;
class TdmPluvexDec;

namespace qbx {

// What the writers look up beside the record: code descriptions (codes without a catalog are
// written with empty descriptions), the stored customs events of a declaration, and the logged-in
// user and broker that some files name.
struct EntornoEscritura {
    TdmReferencias* Referencias = nullptr;
    TdmPluvexDec* Declaraciones = nullptr;
    int UserId = 0;
    QString UserName;
    QString Rtn;
};

// Tipo, compared exactly: "IDF", "DECDAT", "XML" (root "DAT-DEC") or "B2T.XML". Any other kind, a
// null stream, or "XML" for a declaration without a header writes nothing. Full is kept for the
// callers: the ".idf" container holds no operation record. A failure shows its text in the "ERROR" box and returns
// false; the text files are written in one piece at the end, so a failure leaves them unwritten.
bool GuardaDec(QIODevice* AStream, const TDatDec& DatDec, bool Full, const QString& Tipo,
               const EntornoEscritura& Entorno = {});

// The "TDATDECS" container, each declaration with its operation record. Throws qbx::Error when
// the list cannot be written.
void GuardaDecs(QIODevice* AStream, const QList<TDatDec>& ADatDecs);

// The texts and bytes behind GuardaDec, for callers that build the file themselves.
QByteArray DecDatBytes(const TDatDec& DatDec, TdmReferencias* Referencias);
QByteArray DatDecXmlBytes(const TDatDec& DatDec, TdmReferencias* Referencias);
// Throws qbx::Error (a divisor of 0 in a unit value is such a failure).
QByteArray RespuestaB2TBytes(const TDatDec& DatDec, const EntornoEscritura& Entorno);

} // namespace qbx
