#pragma once
// The declaration store on a fresh database for tests and benchmarks, and a declaration with every
// kind of child filled in.

#include "IDuxelWS.h"
#include "dm_PluvexDec.h"
#include "sample_localdb.h"

#include <QtCore/QTemporaryDir>

#include <memory>

class TdmGlobales;
class TdmReferencias;

namespace qbxsample {

// A copy, in the folder, of a new document database with the installation's tables and the
// declaration store's tables (made once per run). Call usaCarpetasPrivadas() first. Its path,
// also when the copy failed, which error then tells.
QString copiaBaseDeclaraciones(const QTemporaryDir& carpeta, const QString& nombre = QStringLiteral("docs.fdb"),
                               QString* error = nullptr);

// The global module and the catalog the store needs, made once per process.
TdmGlobales& globalesDeMuestra();
TdmReferencias& catalogoDeMuestra();

// The store on its own fresh database: the global module (settings, last error), an empty
// catalog, the document database module (open) and TdmPluvexDec. One per run of a test is cheap.
class BaseDeclaraciones {
public:
    explicit BaseDeclaraciones(const QString& nombre = QStringLiteral("docs.fdb"));
    ~BaseDeclaraciones();
    BaseDeclaraciones(const BaseDeclaraciones&) = delete;
    BaseDeclaraciones& operator=(const BaseDeclaraciones&) = delete;

    QString ruta; // the database file
    EntornoMemoria entorno;
    std::unique_ptr<TdmPluvexDat> dat;
    std::unique_ptr<TdmPluvexDec> dec;
    QString error; // empty when the database was copied and opened

private:
    QTemporaryDir m_carpeta;
};

// A declaration with every child kind: header documents (one with an image container) and
// complementary data, packages with lines, items each with documents, complementary data,
// advantages and a liquidation with taxes, transport means, the declaration's liquidation with
// taxes and messages, payments and the printable form bytes. Amounts fit the columns exactly.
TDatDec datDecCompleta(int items = 3, int documentosPorItem = 2, int datosPorItem = 2, int tributosPorItem = 3);

} // namespace qbxsample
