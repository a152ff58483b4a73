/*
 * Checks how new row numbers are drawn as the highest number in a table, or in a group of its
 * rows, plus one. InsertWithNextFreeID draws the number, hands it to a callback that stores the
 * row, and keeps both in one transaction, so a failure leaves no trace. The first fixture runs
 * these rules on SQLite and PostgreSQL. The second needs the server: it opens further connections
 * in threads of their own and shows that a second draw waits until the first is committed.
 */
#include "TestDatabase.h"
#include "uDatabaseHelper.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace kelmirad;
using kelmirad::test::TestDatabase;

namespace {

class NextIdTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        database = std::make_unique<TestDatabase>(GetParam());
        // Must come before the first statement, which needs a database that can be reached.
        KELMIRAD_REQUIRE_BACKEND(*database);
        db().exec("CREATE TABLE Protokoll (Nr INTEGER NOT NULL, Text VARCHAR(40), PRIMARY KEY (Nr))");
    }
    Database &db() { return database->db(); }
    // Gives -1 if the query yields no row, so that a failed count cannot pass for an empty table.
    int count() const
    {
        QSqlQuery q = database->db().exec("SELECT COUNT(*) FROM Protokoll");
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Takes the database as an argument, and binds the values in the order of the question marks.
    static void insert(Database &db, int nr, const QString &text)
    {
        db.exec("INSERT INTO Protokoll (Nr, Text) VALUES (?, ?)", {nr, text});
    }

    std::unique_ptr<TestDatabase> database;
};

TEST_P(NextIdTest, MaximumPlusOne)
{
    TDatabaseHelper helper(db());
    EXPECT_EQ(helper.GetNextFreeID("Protokoll", "Nr"), 1) << "an empty table starts at 1";
    // The highest number counts, not the latest row: after 41 and then 7 the next is 42, and the
    // gap between them is not filled.
    insert(db(), 41, "a");
    insert(db(), 7, "b");
    EXPECT_EQ(helper.GetNextFreeID("Protokoll", "Nr"), 42);
}

TEST_P(NextIdTest, UnknownOrMalformedNamesThrow)
{
    // Table and column names cannot be bound as parameters and become part of the statement, so a
    // malformed one has to be refused before it is run. The final count shows that the table is
    // still there and empty.
    TDatabaseHelper helper(db());
    EXPECT_THROW(helper.GetNextFreeID("Fehlt", "Nr"), DatabaseError);
    EXPECT_THROW(helper.GetNextFreeID("Protokoll", "Fehlt"), DatabaseError);
    EXPECT_THROW(helper.GetNextFreeID("Protokoll; DROP TABLE Protokoll", "Nr"), DatabaseError);
    EXPECT_THROW(helper.InsertWithNextFreeID("Protokoll", "Nr) FROM x --", [](int) {}), DatabaseError);
    EXPECT_EQ(count(), 0);
}

TEST_P(NextIdTest, DrawAndInsertStoresTheRowUnderTheDrawnNumber)
{
    TDatabaseHelper helper(db());
    insert(db(), 5, "alt");
    // The callback must store the row under the number it is given. The same number is returned to
    // the caller: 5 is the highest, so 6.
    EXPECT_EQ(helper.InsertWithNextFreeID("Protokoll", "Nr", [&](int nr) { insert(db(), nr, "neu"); }), 6);
    QSqlQuery q = db().exec("SELECT Text FROM Protokoll WHERE Nr = 6");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "neu");
}

TEST_P(NextIdTest, AFailedInsertLeavesNothingAndTheNextDrawWorks)
{
    TDatabaseHelper helper(db());
    // The row is stored under 1 before the exception, which passes through to the caller after the
    // rollback. As the number comes from the table and not from a running counter, the next draw
    // gives 1 again.
    EXPECT_THROW(helper.InsertWithNextFreeID("Protokoll", "Nr",
                                             [&](int nr) {
                                                 insert(db(), nr, "halb");
                                                 throw DatabaseError("abgebrochen");
                                             }),
                 DatabaseError);
    EXPECT_EQ(count(), 0) << "the half-done unit is rolled back";
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(helper.InsertWithNextFreeID("Protokoll", "Nr", [&](int nr) { insert(db(), nr, "ganz"); }), 1);
}

TEST_P(NextIdTest, InsideALargerUnitTheRowGoesWithIt)
{
    TDatabaseHelper helper(db());
    {
        // Inside an open transaction the draw must not commit by itself. Leaving the block without
        // a commit rolls back the outer unit and the row with it.
        Transaction unit(db());
        helper.InsertWithNextFreeID("Protokoll", "Nr", [&](int nr) { insert(db(), nr, "Teil"); });
        // The unit is not committed: the row goes with it.
    }
    EXPECT_EQ(count(), 0);
}

TEST_P(NextIdTest, ANumberWithinAGroupFollowsTheGroupsHighest)
{
    db().exec("CREATE TABLE Zeilen (Gruppe INTEGER NOT NULL, Nr INTEGER NOT NULL, PRIMARY KEY (Gruppe, Nr))");
    // Group 1 ends at 2 and goes on with 3, group 2 ends at 7 and goes on with 8, and group 3 has
    // no rows and starts at 1. The key covers both columns, so a number may occur once in each
    // group.
    db().exec("INSERT INTO Zeilen (Gruppe, Nr) VALUES (1, 1), (1, 2), (2, 7)");
    TDatabaseHelper helper(db());
    struct Case {
        int group;
        int next;
    };
    for (const Case c : {Case{1, 3}, Case{2, 8}, Case{3, 1}})
        EXPECT_EQ(helper.GetNextFreeID("Zeilen", "Nr", "Gruppe", c.group), c.next) << c.group;
    EXPECT_EQ(helper.InsertWithNextFreeID("Zeilen", "Nr", "Gruppe", 2,
                                          [&](int nr) { db().exec("INSERT INTO Zeilen (Gruppe, Nr) VALUES (2, ?)", {nr}); }),
              8);
    // The group column is checked like the other names.
    EXPECT_THROW(helper.GetNextFreeID("Zeilen", "Nr", "Gruppe = 1 OR 1", 1), DatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Backends, NextIdTest, ::testing::Values(int(dbtSqlite), int(dbtPostgres)), kelmirad::test::backendName);

// Two workstations on the server: each has its own connection, in its own thread here.
class ServerNextIdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database = std::make_unique<TestDatabase>(dbtPostgres);
        KELMIRAD_REQUIRE_BACKEND(*database);
        database->db().exec("CREATE TABLE Protokoll (Nr INTEGER NOT NULL, Text VARCHAR(40), PRIMARY KEY (Nr))");
    }
    // Runs the job on a second connection of its own, in a thread of its own.
    std::thread workstation(std::function<void(Database &)> job)
    {
        // Read here, in the test's thread, and copied into the new one together with the job,
        // since both must outlast this call. The thread also uses failures, so a test has to join
        // it before the fixture is destroyed.
        const ConnectionSettings settings = database->settings();
        return std::thread([settings, job, this] {
            // Qt keeps connections by name and allows their use only in the thread that created
            // them. The thread number makes the name differ between two threads running at once.
            Database second(QStringLiteral("zweiter_platz_%1").arg(reinterpret_cast<quintptr>(QThread::currentThreadId())));
            if (!second.open(settings)) {
                failures += 1;
                return;
            }
            // An exception leaving a std::thread ends the whole program, so a database error is
            // counted instead and checked after the join.
            try {
                job(second);
            } catch (const DatabaseError &) {
                failures += 1;
            }
        });
    }
    // Counts locks that are requested but not yet granted. The view covers the whole server, hence
    // the limit to the current database; a wait for a transaction number carries no database and
    // is not counted.
    int waitingForLocks()
    {
        QSqlQuery q = database->db().exec("SELECT COUNT(*) FROM pg_locks WHERE NOT granted "
                                          "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())");
        return q.next() ? q.value(0).toInt() : -1;
    }

    std::unique_ptr<TestDatabase> database;
    std::atomic<int> failures{0};
};

TEST_F(ServerNextIdTest, ASecondWorkstationWaitsForTheFirstAndDrawsTheNextNumber)
{
    Database &first = database->db();
    TDatabaseHelper helper(first);
    std::atomic<int> secondNumber{0};
    // Declared outside the callback so that it can be joined after the commit. Joining inside
    // would never end, as the second draw waits for this very transaction.
    std::thread other;
    const int firstNumber = helper.InsertWithNextFreeID("Protokoll", "Nr", [&](int nr) {
        first.exec("INSERT INTO Protokoll (Nr, Text) VALUES (?, 'erster')", {nr});
        // The second workstation draws while this row is stored but not yet committed.
        other = workstation([&](Database &db) {
            TDatabaseHelper mine(db);
            secondNumber = mine.InsertWithNextFreeID("Protokoll", "Nr", [&](int n) {
                db.exec("INSERT INTO Protokoll (Nr, Text) VALUES (?, 'zweiter')", {n});
            });
        });
        // Polls every 5 ms until the second draw is blocked, for at most 10 seconds, so the test
        // cannot hang if no lock is ever awaited.
        QElapsedTimer waited;
        waited.start();
        while (waitingForLocks() == 0 && waited.elapsed() < 10000)
            QThread::msleep(5);
        EXPECT_EQ(waitingForLocks(), 1) << "the second draw waits for this unit";
        EXPECT_EQ(secondNumber, 0);
    });
    other.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(firstNumber, 1);
    EXPECT_EQ(secondNumber, 2);
    QSqlQuery q = first.exec("SELECT COUNT(*) FROM Protokoll");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2) << "no row is lost";
}

TEST_F(ServerNextIdTest, ManyDrawsOnTwoConnectionsNeverClash)
{
    constexpr int PerWorkstation = 40;
    auto job = [](const QString &name) {
        // The name is copied into the returned job, because the job runs after this call has
        // ended.
        return [name](Database &db) {
            TDatabaseHelper helper(db);
            for (int i = 0; i < PerWorkstation; ++i)
                helper.InsertWithNextFreeID("Protokoll", "Nr", [&](int nr) {
                    db.exec("INSERT INTO Protokoll (Nr, Text) VALUES (?, ?)", {nr, name});
                });
        };
    };
    std::thread a = workstation(job("A"));
    std::thread b = workstation(job("B"));
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    QSqlQuery q = database->db().exec("SELECT COUNT(*), MIN(Nr), MAX(Nr) FROM Protokoll");
    ASSERT_TRUE(q.next());
    // 80 rows with numbers from 1 to 80 leave room for neither a gap nor a duplicate. A clash
    // would break the primary key and show up in failures.
    EXPECT_EQ(q.value(0).toInt(), 2 * PerWorkstation);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 2 * PerWorkstation);
}

TEST_F(ServerNextIdTest, DrawsWithinOneGroupOnTwoConnectionsNeverClash)
{
    database->db().exec("CREATE TABLE Zeilen (Gruppe INTEGER NOT NULL, Nr INTEGER NOT NULL, PRIMARY KEY (Gruppe, Nr))");
    constexpr int PerWorkstation = 40;
    // Both threads draw in group 5, which starts empty, so even the first number is contested. A
    // count and a maximum of 80 again mean numbers without gaps.
    auto job = [](Database &db) {
        TDatabaseHelper helper(db);
        for (int i = 0; i < PerWorkstation; ++i)
            helper.InsertWithNextFreeID("Zeilen", "Nr", "Gruppe", 5,
                                        [&](int nr) { db.exec("INSERT INTO Zeilen (Gruppe, Nr) VALUES (5, ?)", {nr}); });
    };
    std::thread a = workstation(job);
    std::thread b = workstation(job);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    QSqlQuery q = database->db().exec("SELECT COUNT(*), MAX(Nr) FROM Zeilen WHERE Gruppe = 5");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2 * PerWorkstation);
    EXPECT_EQ(q.value(1).toInt(), 2 * PerWorkstation);
}

} // namespace
