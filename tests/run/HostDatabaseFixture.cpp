/*
 * Prepares and clears the global state that host module tests share: the central variables, the
 * document session, the interaction and the module pointer. SetUp creates the schema first, then
 * resets the globals and points them at the test database, and creates the module last. The
 * helpers work through the test's own connection.
 */
#include "HostDatabaseFixture.h"

#include "BaseFolder.h"
#include "CentralVar.h"
#include "SchemaSource.h"
#include "SessionReset.h"

namespace kelmirad::test {

void HostDatabaseTest::SetUp()
{
    KELMIRAD_REQUIRE_BACKEND(testDatabase);
    SchemaSource::createHostDatabase(db());

    TCentralVar &cv = CentralVar();
    // Must precede the assignments below, since it overwrites every setting left by an earlier
    // test.
    cv = TCentralVar();
    resetDocumentSession();
    const ConnectionSettings settings = testDatabase.settings();
    cv.dbtype = settings.type;
    cv.SQLServer = settings.host;
    cv.SQLPort = settings.port;
    cv.SQLUser = settings.user;
    cv.SQLPassword = settings.password;
    cv.MDBHostFile = settings.type == dbtPostgres ? settings.databaseName : settings.file;
    cv.TableNameEinzel = QStringLiteral("ZOZ18Einzelbrief_T");
    cv.TableNameSammel = QStringLiteral("ZOZ18Sammelbrief_T");
    cv.TableNameBriefUnterlagen = QStringLiteral("Brief_Unterlagen_T");
    cv.KundePrefix = QStringLiteral("§18_");

    setInteraction(&ui);
    host = std::make_unique<TDataModuleHost>();
    DataModuleHost = host.get();
}

void HostDatabaseTest::TearDown()
{
    // The module goes while `ui` is still registered; the fixture destroys `ui` itself only after
    // TearDown.
    host.reset();
    setInteraction(nullptr);
    setBaseFolder(QString());
    CentralVar() = TCentralVar();
    resetDocumentSession();
}

int HostDatabaseTest::rowCount(const QString &table)
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    // -1 marks a failed query, as opposed to 0 for an empty table.
    return q.next() ? q.value(0).toInt() : -1;
}

HostData HostDatabaseTest::deliver(const HostDataOptions &options)
{
    const HostDataGenerator generator(options);
    const HostData data = generator.generate();
    generator.write(db(), data);
    return data;
}

void HostDatabaseTest::recreateHostTables()
{
    for (const char *table : {"ZOZ18Einzelbrief_T", "ZOZ18Sammelbrief_T", "Brief_Unterlagen_T"})
        db().exec(QStringLiteral("DROP TABLE ") + QString::fromLatin1(table));
    SchemaSource::createHostDatabase(db());
}

} // namespace kelmirad::test
