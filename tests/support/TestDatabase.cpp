/*
 * Gives a test its own database and removes it afterwards: SQLite gets a file in the object's
 * temporary folder, PostgreSQL a randomly named database that a short-lived admin connection
 * creates and drops. The constructor records what it opened in m_settings, and the destructor and
 * setConnection work from that record. An unconfigured server leaves the object unavailable
 * without a test failure, whereas a failed open is reported as one.
 */
#include "TestDatabase.h"

#include "CentralVar.h"
#include "TestServer.h"
#include "SessionReset.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QUuid>

namespace kelmirad::test {

namespace {

QString uniqueConnectionName(const QString &base)
{
    // The counter is shared by all base names, so a first PostgreSQL object uses "test_0" and
    // "admin_1" side by side.
    static QAtomicInt counter;
    return base + QStringLiteral("_%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

bool TestDatabase::postgresConfigured()
{
    return !qEnvironmentVariable("KELMIRAD_TEST_PG").isEmpty();
}

TestDatabase::TestDatabase(int type, const QString &connectionName)
{
    m_db = std::make_unique<Database>(uniqueConnectionName(connectionName));
    if (type == dbtSqlite) {
        m_settings.type = dbtSqlite;
        m_settings.file = m_dir.filePath(QStringLiteral("test.db"));
        m_available = m_db->open(m_settings, Database::OpenMode::CreateFile);
        EXPECT_TRUE(m_available) << m_db->lastError().toStdString();
        return;
    }
    if (!postgresConfigured())
        return;
    const ConnectionSettings server = postgresTestServer();
    Database admin(uniqueConnectionName(QStringLiteral("admin")));
    if (!admin.open(server)) {
        ADD_FAILURE() << "PostgreSQL test server: " << admin.lastError().toStdString();
        return;
    }
    m_settings = server;
    // 16 hex digits after the prefix give a 30-character name of lower-case letters, digits and
    // underscores, which needs no quoting in SQL.
    m_settings.databaseName = QStringLiteral("kelmirad_test_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    admin.exec(QStringLiteral("CREATE DATABASE ") + m_settings.databaseName);
    admin.close();
    m_available = m_db->open(m_settings);
    EXPECT_TRUE(m_available) << m_db->lastError().toStdString();
}

TestDatabase::~TestDatabase()
{
    // The test's own connection has to be gone before its database is dropped.
    m_db.reset();
    if (m_settings.type == dbtPostgres && !m_settings.databaseName.isEmpty() && m_settings.databaseName != QLatin1String("postgres")) {
        Database admin(uniqueConnectionName(QStringLiteral("admin")));
        if (admin.open(postgresTestServer())) {
            try {
                // FORCE ends sessions that are still connected, and an error is swallowed because
                // a destructor must not throw.
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_settings.databaseName + QStringLiteral(" WITH (FORCE)"));
            } catch (const DatabaseError &) {
            }
        }
    }
}

void TestDatabase::makeMainDatabase() const
{
    TCentralVar &cv = CentralVar();
    cv = TCentralVar();
    resetDocumentSession();
    cv.MDBFile = m_settings.file;
    setConnection(cv);
}

void TestDatabase::setConnection(TCentralVar &cv) const
{
    cv.dbtype = m_settings.type;
    cv.SQLServer = m_settings.host;
    cv.SQLPort = m_settings.port;
    cv.SQLName = m_settings.databaseName;
    cv.SQLUser = m_settings.user;
    cv.SQLPassword = m_settings.password;
}

std::string backendName(const ::testing::TestParamInfo<int> &info)
{
    return info.param == dbtSqlite ? "SQLite" : "PostgreSQL";
}

} // namespace kelmirad::test
