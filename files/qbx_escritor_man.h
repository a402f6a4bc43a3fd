#pragma once
// Manifests and value declarations written to document files (".imf", ".datman", the manifest
// "NewDataSet" XML, ".ivf", ".dva" and the value-declaration XML), and the transit and printable
// form containers. The writers raise their failures (qbx::Error) to the calling command.

#include "Comunes.h"
#include "IDuxelWS.h"
#include "qbx_escritor_dec.h"

#include <QtCore/QString>

class QIODevice;

namespace qbx {

// Formato "IMF", "DATMAN", anything else the "NewDataSet" XML. Writes from position 0. Full adds
// the registration and presentation records to the ".imf" container. The XML names the logged-in
// user of Entorno.
void GuardaMan(QIODevice* AStream, const TDatMan& DatMan, const QString& Obs, const QString& Formato, bool Full,
               const EntornoEscritura& Entorno = {});
// Tipo "IVF", "DVA", anything else the value-declaration XML. Nothing for a null stream.
void GuardaDecVal(QIODevice* AStream, const TDecVal& DecVal, const QString& Tipo, const EntornoEscritura& Entorno = {});
// The "TDATDTI" container; nothing for a null stream.
void GuardaDti(QIODevice* AStream, const TDatDtiDB& DatDti);
// The "TPOLIZA" container with UTF-16 texts; nothing for a null stream.
void GuardaPoliza(QIODevice* AStream, const TPoliza& Poliza);

QByteArray DatManBytes(const TDatMan& DatMan);
QByteArray ManifiestoXmlBytes(const TDatMan& DatMan, const EntornoEscritura& Entorno);
QByteArray DvaBytes(const TDecVal& DecVal, TdmReferencias* Referencias);
QByteArray DecValXmlBytes(const TDecVal& DecVal, const EntornoEscritura& Entorno);

// A tax id of exactly 14 characters as 4-4-6 joined by "-"; any other as it stands.
QString RtnConGuiones(const QString& rtn);

} // namespace qbx
