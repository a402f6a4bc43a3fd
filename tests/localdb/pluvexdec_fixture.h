#pragma once
// What the declaration store's tests share: a fresh document database holding the store's tables,
// the modules the store runs on, and a declaration with every kind of child filled in.

#include "IDuxelWS.h"
#include "dm_PluvexDec.h"
#include "localdb_fixture.h"
#include "sample_pluvexdec.h"

#include <QtCore/QTemporaryDir>

#include <memory>

class TdmGlobales;
class TdmReferencias;

namespace qbxtest {

// A copy, in the folder, of a new document database with the installation's tables and the
// declaration store's tables (made once per run). Call usaCarpetaMaquinaPrivada() first.
QString copiaBaseDeclaraciones(const QTemporaryDir& carpeta, const QString& nombre = QStringLiteral("docs.fdb"));

// The store on its own fresh database: the global module (settings, last error), an empty
// catalog, the document database module (open) and TdmPluvexDec. One per test is cheap. A
// database that cannot be copied or opened fails the test.
class PluvexDecFixture : public qbxsample::BaseDeclaraciones {
public:
    explicit PluvexDecFixture(const QString& nombre = QStringLiteral("docs.fdb"));

    // Runs a statement in its own transaction; the first column of the first row of a query.
    void ejecuta(const QString& sql);
    QString consulta(const QString& sql);
    int cuenta(const QString& tabla, int AnioId, int NroId, const QString& IdSolicitud = QStringLiteral("0"));
};

// The global module and the catalog the store needs, made once per process.
inline TdmGlobales& globalesDePrueba() {
    return qbxsample::globalesDeMuestra();
}
inline TdmReferencias& catalogoDePrueba() {
    return qbxsample::catalogoDeMuestra();
}

using qbxsample::datDecCompleta;

// The record as the store gives it back after a save under (AnioId, NroId, IdSolicitud): keys on
// the children, ids numbered by position, counted images, the derived names and the header's
// invoice number copied to the record's.
TDatDec comoLeida(TDatDec dec, int AnioId, int NroId, const QString& IdSolicitud = QStringLiteral("0"));

} // namespace qbxtest
