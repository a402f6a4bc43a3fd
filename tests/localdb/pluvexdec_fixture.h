#pragma once
// What the declaration store's tests share: a fresh document database holding the store's tables,
// the modules the store runs on, and a declaration with every kind of child filled in.

#include "IDuxelWS.h"
#include "dm_PluvexDec.h"
#include "localdb_fixture.h"

#include <QtCore/QTemporaryDir>

#include <memory>

class TdmGlobales;
class TdmReferencias;

namespace qbxtest {

// A copy, in the folder, of a new document database with the installation's tables and the
// declaration store's tables (made once per run). Call usaCarpetaMaquinaPrivada() first.
QString copiaBaseDeclaraciones(const QTemporaryDir& carpeta, const QString& nombre = QStringLiteral("docs.fdb"));

// The store on its own fresh database: the global module (settings, last error), an empty
// catalog, the document database module (open) and TdmPluvexDec. One per test is cheap.
class PluvexDecFixture {
public:
    explicit PluvexDecFixture(const QString& nombre = QStringLiteral("docs.fdb"));
    ~PluvexDecFixture();

    QString ruta; // the database file
    EntornoPrueba entorno;
    std::unique_ptr<TdmPluvexDat> dat;
    std::unique_ptr<TdmPluvexDec> dec;

    // Runs a statement in its own transaction; the first column of the first row of a query.
    void ejecuta(const QString& sql);
    QString consulta(const QString& sql);
    int cuenta(const QString& tabla, int AnioId, int NroId, const QString& IdSolicitud = QStringLiteral("0"));

private:
    QTemporaryDir m_carpeta;
};

// The global module and the catalog the store needs, made once per process.
TdmGlobales& globalesDePrueba();
TdmReferencias& catalogoDePrueba();

// A declaration with every child kind: header documents (one with an image container) and
// complementary data, packages with lines, items each with documents, complementary data,
// advantages and a liquidation with taxes, transport means, the declaration's liquidation with
// taxes and messages, payments and the printable form bytes. Amounts fit the columns exactly.
TDatDec datDecCompleta(int items = 3, int documentosPorItem = 2, int datosPorItem = 2, int tributosPorItem = 3);

// The record as the store gives it back after a save under (AnioId, NroId, IdSolicitud): keys on
// the children, ids numbered by position, counted images, the derived names and the header's
// invoice number copied to the record's.
TDatDec comoLeida(TDatDec dec, int AnioId, int NroId, const QString& IdSolicitud = QStringLiteral("0"));

} // namespace qbxtest
