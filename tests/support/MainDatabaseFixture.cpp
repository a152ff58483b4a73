#include "MainDatabaseFixture.h"

#include "CentralVar.h"
#include "SchemaSource.h"
#include "SessionReset.h"

namespace kelmirad::test {

void MainDatabaseTest::SetUp()
{
    testDatabase = std::make_unique<TestDatabase>(backend());
    KELMIRAD_REQUIRE_BACKEND(*testDatabase);
    SchemaSource::createMainDatabase(testDatabase->db());

    testDatabase->makeMainDatabase();
    TCentralVar &cv = CentralVar();
    cv.ActualUser = QStringLiteral("tester");
    cv.ActualComputer = QStringLiteral("testrechner");

    setInteraction(&ui);
    error = std::make_unique<TSBError>(1, &memo);
    cError = error.get();

    data = std::make_unique<TDataModuleDaten>();
    // As at start-up: the spellings are known before the first table is read, so that column
    // names on PostgreSQL come out as the schema spells them.
    SchemaSource::registerMainSpellings(data->DatabaseDaten);
    ASSERT_TRUE(data->MyOpenAll()) << data->DatabaseDaten.lastError().toStdString() << " " << ui.texts().join("|").toStdString();
    DataModuleDaten = data.get();
}

void MainDatabaseTest::TearDown()
{
    DataModuleDaten = nullptr;
    data.reset();
    cError = nullptr;
    error.reset();
    setInteraction(nullptr);
    CentralVar() = TCentralVar();
    resetDocumentSession();
    testDatabase.reset();
}

QVariant MainDatabaseTest::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = db().exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

} // namespace kelmirad::test
