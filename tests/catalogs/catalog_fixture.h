#pragma once
// Real embedded catalogs for the tests: each test process works in its own temporary machine
// folder (and so its own Firebird lock folder), builds catalog files from the small SQL
// fixtures in data/ and opens TdmReferencias on them.

#include "Referencias_Ajustes.h"
#include "dm_Referencias.h"

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace qbxtest {

class CatalogFixture {
public:
    // Points QBX_MACHINE_DIR at a new temporary folder; call before any database is opened.
    CatalogFixture();

    QString folder() const { return m_dir.path(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // An empty catalog with the program's own schema, filled with the statements of the given
    // fixture files of data/ (none: left empty). Returns the file's path.
    QString createCatalog(const QString& name, const QStringList& fixtures);
    // A copy of a closed catalog file: much cheaper than creating one.
    QString copyCatalog(const QString& source, const QString& name);
    // A bare database filled only by the fixtures: for catalogs of an older shape.
    QString createBareDatabase(const QString& name, const QStringList& fixtures);
    // Runs statements (";" at the end of a line ends one) on a file, in one transaction.
    void runSql(const QString& file, const QString& statements);
    // The first column of the first row of a query on a file, through a connection of its own.
    QVariant queryValue(const QString& file, const QString& sql);
    QList<QStringList> queryRows(const QString& file, const QString& sql);

    // A module on the file, with the settings below.
    std::unique_ptr<TdmReferencias> open(const QString& file);

    TAjustesReferenciasFijos settings;

private:
    QTemporaryDir m_dir;
};

QString fixtureText(const QString& name);

} // namespace qbxtest
