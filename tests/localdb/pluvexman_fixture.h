#pragma once
// What the manifest store's tests share: a fresh document database holding the store's tables, the
// modules the store runs on, and a manifest with every kind of child filled in.

#include "IDuxelWS.h"
#include "dm_PluvexMan.h"
#include "localdb_fixture.h"

#include <QtCore/QTemporaryDir>

#include <memory>

namespace qbxtest {

// A copy, in the folder, of a new document database with the installation's tables and the
// manifest store's tables (made once per run). Call usaCarpetaMaquinaPrivada() first.
QString copiaBaseManifiestos(const QTemporaryDir& carpeta, const QString& nombre = QStringLiteral("docs.fdb"));

// The store on its own fresh database: the global module, an empty catalog, the document database
// module (open) and TdmPluvexMan.
class PluvexManFixture {
public:
    explicit PluvexManFixture(const QString& nombre = QStringLiteral("docs.fdb"));
    ~PluvexManFixture();

    QString ruta; // the database file
    EntornoPrueba entorno;
    std::unique_ptr<TdmPluvexDat> dat;
    std::unique_ptr<TdmPluvexMan> man;

    // Runs a statement in its own transaction; the first column of the first row of a query.
    void ejecuta(const QString& sql);
    QString consulta(const QString& sql);
    // Rows of a table for the manifest, of one version or (version empty) of all.
    int cuenta(const QString& tabla, int AnioId, int NroId, const QString& IdSolicitud = QStringLiteral("0"));

private:
    QTemporaryDir m_carpeta;
};

// A manifest with every child kind: header documents (one holding an image container) and
// complementary data, titles each with lines, containers, complementary data and documents. Dates
// are whole days and amounts fit their columns, so what the store keeps reads back equal. The ids
// the records carry are deliberately not their positions.
TDatMan datManCompleto(int titulos = 2, int lineasPorTitulo = 3, int contenedoresPorTitulo = 2);

// The record as the store gives it back after a save under (AnioId, NroId, IdSolicitud): keys on
// the children, numbers by position, counted images, and none of what the store does not keep.
TDatMan comoLeido(TDatMan man, int AnioId, int NroId, const QString& IdSolicitud = QStringLiteral("0"));

} // namespace qbxtest
