/*
 * Makes the Firebird catalog files the tests run on and reads them back without going through the
 * module under test. Building the fixture sets up the temporary machine folder and the shared
 * settings; files are then created or copied inside it by plain name and filled with SQL text.
 * Each SQL call opens a connection of its own and closes it before returning, so files are handed
 * to TdmReferencias with no fixture connection left on them. One password serves creation, these
 * connections and the settings, and must stay the same in all three.
 */
#include "catalog_fixture.h"

#include "qbx_firebird.h"
#include "testsupport.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtTest/QtTest>

namespace qbxtest {

namespace {

const QString kPassword = QStringLiteral("clave-de-prueba");

template <class F> void withConnection(const QString& file, F&& work) {
    static int counter = 0;
    // The counter gives fixture_1, fixture_2 and so on, because addDatabase replaces a connection
    // that already has the same name.
    const QString name = QStringLiteral("fixture_%1").arg(++counter);
    {
        // The inner block destroys db before removeDatabase runs; Qt warns that the connection is
        // still in use if a handle is alive then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(file);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(kPassword);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open())
            QFAIL(qPrintable(db.lastError().text()));
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Collects lines until one ends with ";", dropping blank lines and lines that start with "--". Two
// statements on one line stay together as one, and a last statement without ";" is still returned.
QStringList splitStatements(const QString& text) {
    QStringList statements;
    QString current;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            // Trimming comes first, since the line break added above would otherwise be the
            // character that chop removes instead of the ";".
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

} // namespace

QString fixtureText(const QString& name) {
    return QString::fromUtf8(readFile(QStringLiteral(QBX_TEST_DATA "/") + name));
}

CatalogFixture::CatalogFixture() {
    // Set before the Firebird environment is prepared, so that the preparation already runs with
    // the temporary folder in place.
    qputenv("QBX_MACHINE_DIR", m_dir.path().toLocal8Bit());
    qbx::platform::prepareFirebirdEnvironment();
    settings.FClaveAdminDB = kPassword;
    settings.FCotDivisa = 24.5;
}

QString CatalogFixture::createCatalog(const QString& name, const QStringList& fixtures) {
    const QString file = path(name);
    TdmReferencias::CreaCatalogoVacio(file, kPassword);
    for (const QString& f : fixtures)
        runSql(file, fixtureText(f));
    return file;
}

QString CatalogFixture::copyCatalog(const QString& source, const QString& name) {
    const QString file = path(name);
    if (!QFile::copy(source, file))
        qFatal("cannot copy %s", qPrintable(source));
    // QFile::copy also carries over the source's permissions, so a copy of a read-only file has to
    // be made writable before rows can go into it.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return file;
}

QString CatalogFixture::createBareDatabase(const QString& name, const QStringList& fixtures) {
    const QString file = path(name);
    qbx::platform::FirebirdDatabaseParams params;
    params.database = file;
    params.password = kPassword;
    qbx::platform::createFirebirdDatabase(params);
    for (const QString& f : fixtures)
        runSql(file, fixtureText(f));
    return file;
}

void CatalogFixture::runSql(const QString& file, const QString& statements) {
    withConnection(file, [&](QSqlDatabase& db) {
        // Rows go in one transaction; a DDL statement is committed on its own, so that the
        // rows after it see its table.
        db.transaction();
        for (const QString& sql : splitStatements(statements)) {
            // Whatever does not begin with INSERT, DELETE or UPDATE counts as DDL.
            const bool ddl = !sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) &&
                             !sql.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive) &&
                             !sql.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive);
            if (ddl) {
                // Rows written so far are committed before the DDL runs, so a later failure rolls
                // back only what came after the last commit.
                db.commit();
                db.transaction();
            }
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                const QString error = q.lastError().text();
                q = QSqlQuery();
                db.rollback();
                QFAIL(qPrintable(sql + QStringLiteral(": ") + error));
            }
            q = QSqlQuery();
            if (ddl) {
                db.commit();
                db.transaction();
            }
        }
        db.commit();
    });
}

QVariant CatalogFixture::queryValue(const QString& file, const QString& sql) {
    QVariant value;
    withConnection(file, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            QFAIL(qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
        // Without a row the result stays an invalid QVariant, which callers can test with
        // isValid().
        if (q.next())
            value = q.value(0);
    });
    return value;
}

QList<QStringList> CatalogFixture::queryRows(const QString& file, const QString& sql) {
    QList<QStringList> rows;
    withConnection(file, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            QFAIL(qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            rows << row;
        }
    });
    return rows;
}

std::unique_ptr<TdmReferencias> CatalogFixture::open(const QString& file) {
    // The path stays in the shared settings, so the next open() on another file changes what they
    // report.
    settings.FRefDatabase = file;
    return std::make_unique<TdmReferencias>(settings);
}

} // namespace qbxtest
