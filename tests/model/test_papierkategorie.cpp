/*
 * Checks the paper categories, which assign a number of sheets to the category with the smallest
 * sufficient maximum. TclsPapierkategorie works on table Papierkategorie through two queries.
 * Where a test changes the rows by direct SQL and then asks GetKat, it first builds a new object
 * with makeCategories(); changes made through PutRecord and DelRecord have to count at once in the
 * same object.
 */
#include "clsPapierkategorie.h"
#include "MainDatabaseFixture.h"

#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::MainDatabaseTest;

namespace {

class PapierkategorieTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // Without this check the insert and the new object could meet a database that the base
        // fixture did not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The two rows every database starts with, and one without a maximum.
        db().exec(QStringLiteral("INSERT INTO Papierkategorie (IDPapierkategorie, Bezeichnung, MaxSeiten) VALUES (1, 'einseitig', 1), "
                                 "(2, 'mehrseitig', 999), (3, 'ohne Grenze', NULL)"));
        makeCategories();
    }
    void makeCategories() { categories = std::make_unique<TclsPapierkategorie>(data->QueryPapierKategorie, data->QueryDCPapkat); }

    std::unique_ptr<TclsPapierkategorie> categories;
};

TEST_P(PapierkategorieTest, ALetterGetsTheSmallestCategoryThatFits)
{
    // Both new categories have the maximum 20, so the cases below also settle a tie: id 4 is
    // expected, not 5.
    db().exec(QStringLiteral("INSERT INTO Papierkategorie (IDPapierkategorie, Bezeichnung, MaxSeiten) VALUES (4, 'dick', 20), (5, 'auch dick', 20)"));
    makeCategories();
    // Pairs of sheets and expected id. 20 sheets still fit category 4, 21 need category 2 with its
    // 999, and 1000 fit none. Category 3 has no maximum and is not taken as unlimited, or 1000
    // would find it.
    const QList<QPair<int, int>> cases = {{0, 1}, {1, 1}, {2, 4}, {20, 4}, {21, 2}, {999, 2}, {1000, -1}};
    for (const auto &[sheets, category] : cases)
        EXPECT_EQ(categories->GetKat(sheets), category) << sheets << " sheets";

    db().exec(QStringLiteral("DELETE FROM Papierkategorie"));
    makeCategories();
    EXPECT_EQ(categories->GetKat(1), -1);
    EXPECT_TRUE(memo.lines.isEmpty());
}

TEST_P(PapierkategorieTest, CategoriesAreReadByNameOrIdAndListedByMaximum)
{
    TrecPapierkategorie rec;
    // Names are found without regard to case, and the record brings back the stored spelling.
    EXPECT_EQ(categories->GetRecord(QStringLiteral("MEHRSEITIG"), rec), 1);
    EXPECT_EQ(rec.id, 2);
    EXPECT_EQ(rec.name, QStringLiteral("mehrseitig"));
    EXPECT_EQ(rec.maxseiten, 999);
    EXPECT_EQ(categories->GetRecordID(1, rec), 1);
    EXPECT_EQ(rec.name, QStringLiteral("einseitig"));
    EXPECT_EQ(categories->GetRecord(QStringLiteral("fehlt"), rec), -1);
    EXPECT_EQ(categories->GetRecordID(9, rec), -1);

    const std::optional<QStringList> names = categories->GetListe();
    ASSERT_TRUE(names.has_value());
    QStringList bounded = *names;
    // Database systems differ on whether NULL sorts first or last, so this row is taken out before
    // the order is compared and only counted afterwards.
    bounded.removeAll(QStringLiteral("ohne Grenze"));
    EXPECT_EQ(bounded, QStringList({"einseitig", "mehrseitig"}));
    EXPECT_EQ(names->size(), 3);
}

TEST_P(PapierkategorieTest, PutRecordUpdatesOrAppendsUnderTheNextFreeId)
{
    EXPECT_EQ(categories->GetHighest(), 3);
    // No row has id 77, so the record is added as new and its own id is ignored: the highest id is
    // 3, so it gets 4.
    TrecPapierkategorie rec{77, QStringLiteral("Großbrief"), 10, QStringLiteral("bis zehn Blätter")};
    EXPECT_EQ(categories->PutRecord(rec), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT IDPapierkategorie FROM Papierkategorie WHERE Bezeichnung='Großbrief'")).toInt(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Papierkategorie WHERE IDPapierkategorie=77")).toInt(), 0);
    EXPECT_EQ(categories->GetKat(5), 4) << "the new category counts at once";

    // Id 1 exists, so this overwrites that row, name included, and the table stays at four rows.
    rec = TrecPapierkategorie{1, QStringLiteral("Standardbrief"), 2, QStringLiteral("bis zwei Blätter")};
    EXPECT_EQ(categories->PutRecord(rec), 1);
    TrecPapierkategorie read;
    ASSERT_EQ(categories->GetRecordID(1, read), 1);
    EXPECT_EQ(read.name, QStringLiteral("Standardbrief"));
    EXPECT_EQ(read.maxseiten, 2);
    EXPECT_EQ(read.beschreibung, QStringLiteral("bis zwei Blätter"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MaxSeiten FROM Papierkategorie WHERE IDPapierkategorie=1")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Papierkategorie")).toInt(), 4);
}

TEST_P(PapierkategorieTest, DelRecordRemovesByName)
{
    EXPECT_EQ(categories->DelRecord(QStringLiteral("Einseitig")), 1);
    EXPECT_EQ(categories->DelRecord(QStringLiteral("einseitig")), -1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Papierkategorie")).toInt(), 2);
    // With the one-sheet category gone, a single sheet moves up to category 2, without a new
    // object being built.
    EXPECT_EQ(categories->GetKat(1), 2);

    db().exec(QStringLiteral("DELETE FROM Papierkategorie"));
    // The same object has seen rows before, yet it must report 0 for the emptied table.
    EXPECT_EQ(categories->GetHighest(), 0);
}

KELMIRAD_BACKENDS(PapierkategorieTest);

} // namespace
