/*
 * Checks the Database methods that act differently on PostgreSQL and SQLite: limits on lock waits,
 * the table lock for handing out numbers, and reads with nested loops switched off. On the server
 * the tests ask PostgreSQL itself for its settings and held locks. On SQLite, which has neither,
 * the helpers answer with an empty text or false, so one expectation serves both. Much of it
 * concerns lifetime: what is set or locked inside a transaction or savepoint has to end with it.
 */
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::TestDatabase;

namespace {

class DatabaseDialectTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        KELMIRAD_REQUIRE_BACKEND(m_db);
        db().exec(QStringLiteral("CREATE TABLE Zaehler (Nr INTEGER NOT NULL, PRIMARY KEY (Nr))"));
    }

    Database &db() { return m_db.db(); }
    bool server() const { return GetParam() == dbtPostgres; }
    // A run-time setting as the server shows it; SQLite has none of them.
    QString setting(const QString &name)
    {
        if (!server())
            return QString();
        // SHOW takes no bound parameter, so the name becomes part of the statement.
        QSqlQuery q = db().exec(QStringLiteral("SHOW ") + name);
        return q.next() ? q.value(0).toString() : QString();
    }
    // Gives the expected text for the server and an empty one for SQLite, matching what setting()
    // returns there.
    QString onServer(const char *shown) const { return server() ? QString::fromLatin1(shown) : QString(); }
    // Whether this connection holds the lock a numbering unit takes on the table; SQLite locks the file.
    bool holdsNumberingLock(const QString &table)
    {
        if (!server())
            return false;
        // pg_locks lists the locks of all connections, hence the filter on the own process. The
        // mode matters too: an INSERT takes a weaker lock on the table, which must not be counted.
        // The name is lowered because PostgreSQL stores unquoted names that way.
        QSqlQuery q = db().exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = pg_backend_pid() "
                                               "AND relation = ?::regclass AND mode = 'ShareRowExclusiveLock'"),
                                {table.toLower()});
        return q.next() && q.value(0).toInt() > 0;
    }

    TestDatabase m_db{GetParam()};
};

TEST_P(DatabaseDialectTest, LockWaitIsLimitedForTheSessionOrForTheUnitOnly)
{
    db().limitLockWait(5000);
    EXPECT_EQ(setting(QStringLiteral("lock_timeout")), onServer("5s"));
    db().resetLockWait();
    EXPECT_EQ(setting(QStringLiteral("lock_timeout")), onServer("0"));
    {
        Transaction unit(db());
        db().limitLockWaitInUnit(2500);
        // PostgreSQL shows a time in the largest unit that fits without a rest: 5000 became 5s
        // above, 2500 stays in milliseconds.
        EXPECT_EQ(setting(QStringLiteral("lock_timeout")), onServer("2500ms"));
        unit.commit();
    }
    EXPECT_EQ(setting(QStringLiteral("lock_timeout")), onServer("0")) << "the limit ends with the unit";
}

TEST_P(DatabaseDialectTest, NumberingLocksTheTableUntilTheUnitEnds)
{
    {
        Transaction unit(db());
        db().lockForNumbering(QStringLiteral("Zaehler"));
        db().exec(QStringLiteral("INSERT INTO Zaehler (Nr) VALUES (1)"));
        EXPECT_EQ(holdsNumberingLock(QStringLiteral("Zaehler")), server());
        unit.commit();
    }
    EXPECT_FALSE(holdsNumberingLock(QStringLiteral("Zaehler")));
    QSqlQuery q = db().exec(QStringLiteral("SELECT COUNT(*) FROM Zaehler"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_P(DatabaseDialectTest, ALockGoneWithItsSavepointOrUnitIsTakenAgain)
{
    const QString table = QStringLiteral("Zaehler");
    {
        Transaction unit(db());
        {
            // This savepoint is left without a commit and so rolled back, and PostgreSQL then
            // releases the locks taken since it began. The next lockForNumbering has to lock again
            // and must not rely on having done so before.
            Savepoint letter(db());
            db().lockForNumbering(table);
            EXPECT_EQ(holdsNumberingLock(table), server());
        }
        EXPECT_FALSE(holdsNumberingLock(table)) << "rolled back with the savepoint";
        db().lockForNumbering(table);
        EXPECT_EQ(holdsNumberingLock(table), server());
        {
            Savepoint letter(db());
            db().lockForNumbering(table);
            db().exec(QStringLiteral("INSERT INTO Zaehler (Nr) VALUES (1)"));
            letter.commit();
        }
        {
            // The reverse case: the unit held the lock before this savepoint began, so rolling
            // back leaves it in place.
            Savepoint failed(db());
            db().lockForNumbering(table);
        }
        EXPECT_EQ(holdsNumberingLock(table), server()) << "taken before the savepoint, kept";
        unit.commit();
    }
    EXPECT_FALSE(holdsNumberingLock(table));
    Transaction next(db());
    db().lockForNumbering(table);
    EXPECT_EQ(holdsNumberingLock(table), server()) << "a new unit takes it again";
    next.commit();
}

TEST_P(DatabaseDialectTest, ReadsWithoutNestedLoopsRunInAUnitOfTheirOwnOnTheServerOnly)
{
    // The result of the reads is passed through, and the unit and the hint have to end for false
    // as well as for true.
    for (const bool result : {true, false}) {
        // Starts as the opposite of what is expected, so the test also fails if the reads are
        // never called.
        bool inUnit = !server();
        QString nestedLoops;
        const bool returned = db().readWithoutNestedLoops([&] {
            inUnit = db().inTransaction();
            nestedLoops = setting(QStringLiteral("enable_nestloop"));
            return result;
        });
        EXPECT_EQ(returned, result);
        EXPECT_EQ(inUnit, server()) << "SQLite reads take no write lock";
        EXPECT_EQ(nestedLoops, onServer("off"));
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(setting(QStringLiteral("enable_nestloop")), onServer("on")) << "the hint ends with the reads";
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseDialectTest, ::testing::Values(int(dbtSqlite), int(dbtPostgres)), kelmirad::test::backendName);

} // namespace
