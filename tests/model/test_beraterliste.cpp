/*
 * Checks the lists that count letters per run, either by adviser or by clerk, depending on the
 * mode given to the constructor. SetUp stores four letters in two runs, and each test builds its
 * lists on top of them. SetFilter narrows a list to one run and moves to its first row, after
 * which GetNext leads through the rest and GetBeraterlisteCn looks up a single count. The later
 * tests turn the question round and look for advisers and clerks who appear only with the
 * customers of a letter.
 */
#include "clsBeraterliste.h"
#include "clsDokumentKunde.h"
#include "MainDatabaseFixture.h"

#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::MainDatabaseTest;

namespace {

class BeraterlisteTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Run 1: adviser 120307 has two letters, 120308 one; run 2: 120307 one. Clerks alike.
        const QList<QVariantList> letters = {
            {1, 1, 120307, 9999998}, {2, 1, 120307, 9999998}, {3, 1, 120308, 500101}, {4, 2, 120307, 500101},
        };
        for (const QVariantList &letter : letters)
            db().exec(QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, Beraternr, Sachbearbeiternr) VALUES (?,?,?,?)"), letter);
    }

    // Number and count of every row of the selection, through GetData.
    static QList<QPair<int, int>> rows(TclsBeraterliste &list, int firstResult)
    {
        // SetFilter already stands on the first row when it returns 1, so xData is read before the
        // first GetNext. With 0 the selection is empty and the loop does not start.
        QList<QPair<int, int>> result;
        for (int ok = firstResult; ok == 1; ok = list.GetNext())
            result << qMakePair(list.xData.Beraternr, list.xData.AnzahlUnterlagen);
        return result;
    }
};

TEST_P(BeraterlisteTest, CountsLettersPerRunAndAdviser)
{
    TclsBeraterliste advisers(*data, mBeraterlisteBerater);
    EXPECT_EQ(advisers.xBerSBNr, QStringLiteral("Beraternr"));
    // Without a filter the list covers both runs, so letter 4 is found here.
    EXPECT_EQ(advisers.GetBeraterlisteCn(2, 120307), 1);

    const int first = advisers.SetFilter(1);
    EXPECT_EQ(advisers.xAktionsnummer, 1);
    QList<QPair<int, int>> found = rows(advisers, first);
    // The order of the rows is not part of the check, so they are sorted before comparing.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<QPair<int, int>>{{120307, 2}, {120308, 1}}));
    EXPECT_EQ(advisers.GetBeraterlisteCn(1, 120307), 2);
    EXPECT_EQ(advisers.GetBeraterlisteCn(1, 9999999), -1);
    EXPECT_EQ(advisers.GetBeraterlisteCn(2, 120307), -1) << "the selection holds run 1 only";

    EXPECT_EQ(advisers.ClearFilter(), 0);
    EXPECT_EQ(advisers.GetBeraterlisteCn(2, 120307), 1);
    // Run 3 has no letters. An empty selection gives 0, not an error, and leaves no line in the
    // memo.
    EXPECT_EQ(advisers.SetFilter(3), 0);
    EXPECT_EQ(advisers.GetData(), 0);
    EXPECT_TRUE(memo.lines.isEmpty());
}

TEST_P(BeraterlisteTest, CountsLettersPerRunAndClerk)
{
    TclsBeraterliste clerks(*data, mberaterlisteSB);
    EXPECT_EQ(clerks.xBerSBNr, QStringLiteral("Sachbearbeiternr"));
    QList<QPair<int, int>> found = rows(clerks, clerks.SetFilter(1));
    std::sort(found.begin(), found.end());
    // The clerk of letter 3 is 500101, and 9999998 has letters 1 and 2.
    EXPECT_EQ(found, (QList<QPair<int, int>>{{500101, 1}, {9999998, 2}}));
    EXPECT_EQ(clerks.GetBeraterlisteCn(1, 500101), 1);
    // 120307 is known as an adviser only, so a list of clerks must not find it.
    EXPECT_EQ(clerks.GetBeraterlisteCn(1, 120307), -1);

    // New letters are seen after a re-read.
    db().exec(QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, Sachbearbeiternr) VALUES (5, 1, 500101)"));
    EXPECT_EQ(clerks.Requery(), 1);
    // Letter 5 has no adviser but counts for its clerk: together with letter 3 that makes two.
    EXPECT_EQ(clerks.GetBeraterlisteCn(1, 500101), 2);
}

TEST_P(BeraterlisteTest, FindsCustomerAdvisersWithoutLettersOfTheirOwn)
{
    // Letter 1 (run 1): customers of 120307 itself (stored as -1), of 120308 and of 130101;
    // letter 4 (run 2): a customer of 130202.
    const QList<QVariantList> customers = {{1, 1, -1, 500101}, {1, 2, 120308, 500101}, {1, 3, 130101, 600202}, {4, 1, 130202, -1}};
    for (const QVariantList &customer : customers)
        db().exec(QStringLiteral("INSERT INTO DokumentKunde (DokumentID, DokumentKundeLnr, KDBeraternr, KDSBNr) VALUES (?,?,?,?)"), customer);

    TclsBeraterliste advisers(*data, mBeraterlisteBerater);
    // Found numbers are added to what the list already holds, which is why emptyClerks is cleared
    // below before it is used again.
    QStringList empty{QStringLiteral("kept")};
    EXPECT_EQ(advisers.FindEmptyBeraterliste(1, empty), 1);
    EXPECT_EQ(empty, (QStringList{"kept", "130101"})) << "120308 has a letter of its own in run 1";

    TclsBeraterliste clerks(*data, mberaterlisteSB);
    QStringList emptyClerks;
    EXPECT_EQ(clerks.FindEmptyBeraterliste(1, emptyClerks), 1);
    // Of the clerks in run 1, 500101 has letter 3 and drops out, which leaves 600202.
    EXPECT_EQ(emptyClerks, QStringList{"600202"});
    emptyClerks.clear();
    // The only customer of run 2 has -1 as clerk, which stands for no other clerk and is not
    // listed. Finding nobody still gives 1.
    EXPECT_EQ(clerks.FindEmptyBeraterliste(2, emptyClerks), 1);
    EXPECT_TRUE(emptyClerks.isEmpty());
}

TEST_P(BeraterlisteTest, AdvisersWithoutLettersOfARunMadeAfterTheListsWereRead)
{
    // The lists are made at the program start; run 3 comes later in the same program session.
    TclsBeraterliste advisers(*data, mBeraterlisteBerater);
    TclsBeraterliste clerks(*data, mberaterlisteSB);
    // Both lists were built before run 3 was stored. If their old content were used, 140102 would
    // seem to have no letter, although letter 10 is its own.
    cBeraterliste = &advisers;
    cSBListe = &clerks;
    TclsDokumentKunde customers(data->QueryDokumentKunde);
    db().exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum) VALUES (3, 'Lauf 3', ?)"), {QDateTime(QDate(2024, 6, 5), QTime(8, 0))});
    db().exec(QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, Beraternr, Sachbearbeiternr) VALUES (9, 3, 140101, 700101)"));
    db().exec(QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, Beraternr, Sachbearbeiternr) VALUES (10, 3, 140102, 700102)"));
    const QList<QVariantList> rows = {{9, 1, 140102, 700102}, {9, 2, 140103, 700103}};
    for (const QVariantList &customer : rows)
        db().exec(QStringLiteral("INSERT INTO DokumentKunde (DokumentID, DokumentKundeLnr, KDBeraternr, KDSBNr) VALUES (?,?,?,?)"), customer);

    const std::optional<QStringList> withoutAdviser = customers.FindBeraterOhneDok(3, mDokKundeBerater);
    const std::optional<QStringList> withoutClerk = customers.FindBeraterOhneDok(3, mDokKundeSB);
    // The globals point to objects of this test, so they are cleared before the ASSERT below,
    // which leaves the function when it fails.
    cBeraterliste = nullptr;
    cSBListe = nullptr;
    // Both results are optional and may be dereferenced only after this check.
    ASSERT_TRUE(withoutAdviser && withoutClerk);
    EXPECT_EQ(*withoutAdviser, QStringList{"140103"}) << "140102 has a letter of its own in run 3";
    EXPECT_EQ(*withoutClerk, QStringList{"700103"});
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join('\n').toStdString();
}

KELMIRAD_BACKENDS(BeraterlisteTest);

} // namespace
