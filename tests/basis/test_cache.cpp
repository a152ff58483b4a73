/*
 * Exercises TDBCache, a table of rows in memory with a current row and an optional key column, in
 * its two ways of being filled. The first fixture reads a record set from a real database on both
 * backends, and the second writes value arrays without any database. In both, the first row of a
 * key wins, searches set the current row, and deleting closes the gap. Row positions count from 0,
 * so the expected numbers depend on the order in which the rows went in.
 */
#include "clsCache.h"
#include "RecordSet.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::TestDatabase;

namespace {

// A cache over a small recipients table: two rows share a key, one row is mostly empty.
class CacheTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        database = std::make_unique<TestDatabase>(GetParam());
        KELMIRAD_REQUIRE_BACKEND(*database);
        Database &db = database->db();
        // The primary key is Name and not EmpfPersnr, so that two rows can share the number the
        // cache uses as its key.
        db.exec("CREATE TABLE Empf (EmpfPersnr INTEGER, Name VARCHAR(30), Aktiv BOOLEAN, Betrag DOUBLE PRECISION, PRIMARY KEY (Name))");
        db.exec("INSERT INTO Empf VALUES (1, 'Anna', true, 1.5)");
        db.exec("INSERT INTO Empf VALUES (2, 'Bernd', false, 2.5)");
        db.exec("INSERT INTO Empf VALUES (1, 'Anna zwei', true, 3.5)");
        db.exec("INSERT INTO Empf (EmpfPersnr, Name) VALUES (3, 'Carla')");
        // The sort order fixes the positions the tests expect: Anna, Anna zwei, Bernd, Carla are
        // read, and after dropping the second row with number 1 the cache holds Anna at 0, Bernd
        // at 1 and Carla at 2.
        query = std::make_unique<RecordSet>(db, "QueryEmpf", "SELECT * FROM Empf ORDER BY EmpfPersnr, Name");
        query->open();
    }
    void TearDown() override
    {
        // The record set works on the database, so it has to go first.
        query.reset();
        database.reset();
    }

    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<RecordSet> query;
};

TEST_P(CacheTest, FillingKeepsTheFirstRowOfEachKey)
{
    TDBCache cache(*query, "EmpfPersnr");
    EXPECT_EQ(cache.Max(), 4) << "room for the dataset's rows";
    // The result counts the rows read, not those kept: four are read, but number 1 comes twice, so
    // Cn is 3.
    EXPECT_EQ(cache.FillCache(), 4) << "rows read";
    EXPECT_EQ(cache.Cn(), 3);
    ASSERT_EQ(cache.Locate("EmpfPersnr", 1), 0);
    EXPECT_EQ(cache.SBGetFieldValue("Name").toString(), "Anna");
    EXPECT_EQ(cache.Fields().data.size(), 4);
}

TEST_P(CacheTest, EmptyColumnsReadAsNeutralValues)
{
    TDBCache cache(*query, "EmpfPersnr");
    cache.FillCache();
    // Carla was inserted without Aktiv and Betrag, so both columns are NULL in the database.
    ASSERT_GE(cache.Locate("Name", "Carla"), 0);
    EXPECT_EQ(cache.SBGetFieldValue("Aktiv"), QVariant(false));
    EXPECT_EQ(cache.SBGetFieldValue("Betrag").toDouble(), 0.0);
    EXPECT_FALSE(cache.SBGetFieldValue("Betrag").isNull());
}

TEST_P(CacheTest, NavigationStopsAtBothEnds)
{
    TDBCache cache(*query, "EmpfPersnr");
    EXPECT_EQ(cache.GetFirst(), 0) << "empty before filling";
    EXPECT_EQ(cache.GetLast(), 0);
    cache.FillCache();
    EXPECT_EQ(cache.GetFirst(), 1);
    EXPECT_EQ(cache.GetNext(), 1);
    EXPECT_EQ(cache.GetNext(), 1);
    EXPECT_EQ(cache.SBGetFieldValue("Name").toString(), "Carla");
    // The step past the last row returns 0 and still moves: Current becomes 3, equal to Cn, which
    // is no row. That is why the following GetPrior lands on Carla at 2 again and not on Bernd.
    EXPECT_EQ(cache.GetNext(), 0);
    EXPECT_EQ(cache.Current(), cache.Cn());
    EXPECT_EQ(cache.SBGetFieldValue("Name"), QVariant(0)) << "no current row";
    EXPECT_EQ(cache.GetPrior(), 1);
    EXPECT_EQ(cache.SBGetFieldValue("Name").toString(), "Carla");
    EXPECT_EQ(cache.GetPrior(), 1);
    EXPECT_EQ(cache.GetPrior(), 1);
    // From Carla at 2 the two steps before reached 1 and 0, and there is nothing in front of 0.
    EXPECT_EQ(cache.GetPrior(), 0);
    EXPECT_EQ(cache.GetLast(), 1);
    EXPECT_EQ(cache.SBGetFieldValue("EmpfPersnr").toInt(), 3);
}

TEST_P(CacheTest, ColumnsAreFoundWithoutRegardToCase)
{
    TDBCache cache(*query, "empfpersnr");
    cache.FillCache();
    EXPECT_EQ(cache.IndexOf("empfpersnr"), 0);
    EXPECT_EQ(cache.IndexOf(" NAME "), 1);
    EXPECT_EQ(cache.IndexOf("  "), -1);
    EXPECT_EQ(cache.IndexOf("Strasse"), -1);
    // A current row is needed here, so that the -1 below can only come from the unknown column. A
    // missing row answers with 0 instead, as the navigation test shows.
    cache.GetFirst();
    EXPECT_EQ(cache.SBGetFieldValue("Strasse"), QVariant(-1));
    EXPECT_TRUE(cache.KeyExist(2));
    EXPECT_FALSE(cache.KeyExist(4));
}

TEST_P(CacheTest, LocateKeyAndRowLookups)
{
    TDBCache cache(*query, "EmpfPersnr");
    cache.FillCache();
    EXPECT_EQ(cache.Locate("Name", "Bernd"), 1);
    EXPECT_EQ(cache.Current(), 1);
    EXPECT_EQ(cache.Locate("Name", "Dora"), -1);
    EXPECT_EQ(cache.Current(), 1) << "a failed search keeps the current row";
    EXPECT_EQ(cache.Locate("Strasse", "x"), -1);
    EXPECT_TRUE(cache.RecExist("Aktiv", true));
    EXPECT_FALSE(cache.RecExist("Strasse", 1));
    EXPECT_FALSE(cache.RecExist("Name", "Dora"));
}

TEST_P(CacheTest, DeletingMovesTheRowsBehindUp)
{
    TDBCache cache(*query, "EmpfPersnr");
    cache.FillCache();
    // Anna leaves position 0 and Bernd moves there from 1. The second delete finds nothing,
    // because Anna zwei was dropped while filling and a partly equal name is no match.
    EXPECT_EQ(cache.Delete("Name", "Anna"), 1);
    EXPECT_EQ(cache.Cn(), 2);
    EXPECT_EQ(cache.Locate("Name", "Bernd"), 0);
    EXPECT_EQ(cache.Delete("Name", "Anna"), -1);
}

TEST_P(CacheTest, RefillingReadsTheDatasetAgain)
{
    TDBCache cache(*query, "EmpfPersnr");
    cache.FillCache();
    database->db().exec("INSERT INTO Empf VALUES (4, 'Dora', true, 0)");
    EXPECT_FALSE(cache.KeyExist(4)) << "the cache does not re-read on its own";
    // FillCache reads from the record set, so that has to be opened again before the new row can
    // arrive. The five rows read are the four of SetUp and Dora.
    query->open();
    EXPECT_EQ(cache.FillCache(), 5);
    EXPECT_TRUE(cache.KeyExist(4));
    EXPECT_EQ(cache.ClearCache(), 1);
    EXPECT_EQ(cache.Cn(), 0);
    EXPECT_EQ(cache.Current(), -1);
    EXPECT_GE(cache.Max(), 4) << "the slots stay";
}

INSTANTIATE_TEST_SUITE_P(Backends, CacheTest, ::testing::Values(int(dbtSqlite), int(dbtPostgres)), kelmirad::test::backendName);

// A cache filled from value arrays, as the letter run fills some of its caches.
class ValueCacheTest : public ::testing::Test {
protected:
    TDBCache cache{QStringList{"Nr", "Name", "Ort"}, "Nr", 64};
};

TEST_F(ValueCacheTest, WriteKeepsTheFirstRowOfAKey)
{
    EXPECT_EQ(cache.Max(), 64);
    EXPECT_EQ(cache.Write({1, "Anna", "Kiel"}), 1);
    // Write answers 1 for the dropped duplicate as well, so its result does not tell whether a row
    // was added. Cn does.
    EXPECT_EQ(cache.Write({1, "Anders", "Bonn"}), 1);
    EXPECT_EQ(cache.Cn(), 1);
    cache.GetFirst();
    EXPECT_EQ(cache.FieldValue("Name").toString(), "Anna");
}

TEST_F(ValueCacheTest, UpdateOverwritesTheRowOfTheKeyInPlace)
{
    cache.Write({1, "Anna", "Kiel"});
    cache.Write({2, "Bernd", "Ulm"});
    // The row is found by the value in the key column, here 1 at position 0, and becomes the
    // current one. A key not held yet, such as 3 below, is appended at the end and made current
    // there.
    EXPECT_EQ(cache.Update({1, "Anna", "Bonn"}), 1);
    EXPECT_EQ(cache.Cn(), 2);
    EXPECT_EQ(cache.Current(), 0);
    EXPECT_EQ(cache.FieldValue("Ort").toString(), "Bonn");
    EXPECT_EQ(cache.Update({3, "Carla", "Jena"}), 1);
    EXPECT_EQ(cache.Cn(), 3);
    EXPECT_EQ(cache.Current(), 2);
}

TEST_F(ValueCacheTest, UpdateLocateOverwritesTheFoundRow)
{
    cache.Write({1, "Anna", "Kiel"});
    cache.Write({2, "Bernd", "Ulm"});
    // The row is searched by another column than the key, so its key may change: position 1 held 2
    // and now has to be found under 5.
    EXPECT_EQ(cache.UpdateLocate("Ort", "Ulm", {5, "Berta", "Ulm"}), 1);
    EXPECT_EQ(cache.Locate("Nr", 5), 1);
    EXPECT_EQ(cache.UpdateLocate("Ort", "Rom", {6, "x", "y"}), -1);
}

TEST_F(ValueCacheTest, KeyLookupsAnswerAsComparingTheValuesWould)
{
    cache.Write({1, "Anna", "Kiel"});
    cache.Write({qlonglong(2), "Bernd", "Ulm"});
    EXPECT_EQ(cache.Locate("Nr", qlonglong(1)), 0) << "numbers of another width are the same key";
    EXPECT_EQ(cache.Locate("Nr", 2), 1);
    EXPECT_EQ(cache.Locate("Nr", QStringLiteral("2")), 1) << "a text compares equal to the number it names";
    EXPECT_FALSE(cache.KeyExist(3));
    // Keys are stored as they come, here as text, and must still be found by the number they name.
    cache.Write({QStringLiteral("3"), "Carla", "Jena"});
    cache.Write({4.5, "Dora", "Rom"});
    EXPECT_EQ(cache.Locate("Nr", 3), 2);
    EXPECT_EQ(cache.Locate("Nr", 4.5), 3);
    // Key 2 was stored as a 64-bit number, and the int 2 has to count as the same key, so Berta is
    // dropped.
    EXPECT_EQ(cache.Write({2, "Berta", "Bonn"}), 1);
    EXPECT_EQ(cache.Cn(), 4) << "a key held already is not written twice";
    EXPECT_EQ(cache.Delete("Name", "Anna"), 1);
    // Bernd moved from position 1 to 0, so whatever the key search relies on has to follow the
    // shift.
    EXPECT_EQ(cache.Locate("Nr", 2), 0) << "the rows behind moved up";
    EXPECT_FALSE(cache.KeyExist(1));
}

TEST_F(ValueCacheTest, GrowsBeyondItsFirstCapacity)
{
    TDBCache small(QStringList{"Nr"}, "Nr", 2);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(small.Write({i}), 1);
    EXPECT_EQ(small.Cn(), 100);
    EXPECT_GE(small.Max(), 100);
    // With room for 2 rows at first, the cache has to grow on the way to 100, and the earlier rows
    // and their positions have to survive that.
    EXPECT_EQ(small.Locate("Nr", 99), 99);
}

TEST_F(ValueCacheTest, WithoutKeyColumnEveryRowIsKept)
{
    TDBCache noKey(QStringList{"Nr", "Name"}, "", 4);
    noKey.Write({1, "a"});
    noKey.Write({1, "a"});
    EXPECT_EQ(noKey.Cn(), 2);
    // Both rows hold 1 in Nr, but without a key column there is no key to find, just as there was
    // none to reject the second row.
    EXPECT_FALSE(noKey.KeyExist(1));
}

} // namespace
