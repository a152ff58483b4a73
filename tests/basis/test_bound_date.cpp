/*
 * Runs once on SQLite and once on PostgreSQL and checks what a date bound through SQLDateToStr
 * stands for in the database. One statement writes the bound day and another compares with it, and
 * both must treat it as midnight of that day.
 */
#include "TestDatabase.h"
#include "tools.h"

#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::TestDatabase;

namespace {

// Where statements once carried a date literal, the date is bound; both databases must take it
// for writing and for comparing with times of that day.
class BoundDateTest : public ::testing::TestWithParam<int> {};

TEST_P(BoundDateTest, TheDayIsWrittenAndComparedAsMidnight)
{
    TestDatabase database(GetParam());
    KELMIRAD_REQUIRE_BACKEND(database);
    Database &db = database.db();
    db.exec("CREATE TABLE Brief (Nr INTEGER NOT NULL, Datum TIMESTAMP, Gedruckt TIMESTAMP, PRIMARY KEY (Nr))");
    db.exec("INSERT INTO Brief (Nr, Gedruckt) VALUES (1, ?)", {QDateTime(QDate(2024, 6, 4), QTime(23, 59))});
    db.exec("INSERT INTO Brief (Nr, Gedruckt) VALUES (2, ?)", {QDateTime(QDate(2024, 6, 5), QTime(8, 15))});

    // The time of day is what has to vanish. Row 2 was printed at 08:15, so a bound value that
    // kept 17:45:12 would find no row, while midnight finds row 2 and leaves out row 1, printed at
    // 23:59 the evening before.
    const QDateTime day(QDate(2024, 6, 5), QTime(17, 45, 12));
    db.exec("UPDATE Brief SET Datum = ?", {SQLDateToStr(day)});
    QSqlQuery written = db.exec("SELECT Datum FROM Brief WHERE Nr = 1");
    ASSERT_TRUE(written.next());
    EXPECT_EQ(Database::normalise(written.value(0), QMetaType::QDateTime).toDateTime(), QDateTime(QDate(2024, 6, 5), QTime(0, 0)));

    QSqlQuery since = db.exec("SELECT Nr FROM Brief WHERE Gedruckt >= ?", {SQLDateToStr(day)});
    QList<int> numbers;
    while (since.next())
        numbers << since.value(0).toInt();
    EXPECT_EQ(numbers, QList<int>{2});
}

INSTANTIATE_TEST_SUITE_P(Backends, BoundDateTest, ::testing::Values(int(dbtSqlite), int(dbtPostgres)), kelmirad::test::backendName);

} // namespace
