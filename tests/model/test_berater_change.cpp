/*
 * Exercises the rules that lead from a pattern of three texts, each possibly "*", to an adviser
 * number. The fixture builds one TclsBeraterChange per test on the query of the main database.
 * Tests change the table through that object or behind its back with plain SQL; after SQL that
 * replaces or restores the rules, Requery has to run before they are used again. Matching and
 * walking both depend on one order, descending by text from the first part to the last, so the
 * tests check results as well as sequence.
 */
#include "MainDatabaseFixture.h"
#include "RaisedReport.h"
#include "QtPrinters.h"
#include "clsBeraterChange.h"

#include <memory>
#include <vector>

namespace kelmirad::test {
namespace {

// The adviser number may be left out where a record only names a pattern or a unit to look up, as
// in the calls of Match, Exists and Delete.
TBeraterChangeRec rule(const char *gst, const char *sc, const char *bp, int beraternr = 0)
{
    return {QString::fromLatin1(gst), QString::fromLatin1(sc), QString::fromLatin1(bp), beraternr};
}

class BeraterChangeTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // A skip or a fatal failure in the base only leaves the base's SetUp, so it has to be
        // asked for here before data is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        rules = std::make_unique<TclsBeraterChange>(data->QueryBeraterChange);
    }
    void TearDown() override
    {
        // The rules work on a query that belongs to data, so they go before the base takes its
        // part down.
        rules.reset();
        MainDatabaseTest::TearDown();
    }
    // Every rule as "GGG SS BB>adviser", in rule order.
    static QStringList walk(TclsBeraterChange &change)
    {
        // Any result other than 1 ends the walk, so a failed read gives a short list here and not
        // an error of its own.
        QStringList result;
        TBeraterChangeRec rec;
        for (int ok = change.GetFirst(rec); ok == 1; ok = change.GetNext(rec))
            result << QStringLiteral("%1 %2 %3>%4").arg(rec.gst, rec.sc, rec.bp).arg(rec.beraternr);
        return result;
    }

    std::unique_ptr<TclsBeraterChange> rules;
};

TEST_P(BeraterChangeTest, TheFirstRuleInDescendingTextOrderDecides)
{
    // "*" sorts below the digits, so in descending order "012" comes before "*" and the more
    // specific part wins. The first two cases store the losing rule first; taking the rules in the
    // order they were added would give 205 instead of 101.
    const struct {
        const char *name;
        std::vector<TBeraterChangeRec> stored;
        TBeraterChangeRec unit;
        int result;
        // The parts of the deciding rule's adviser number, split as three, two and two digits:
        // 1010203 gives 101, 2 and 3, and 9990199 gives 999, 1 and 99.
        int gst, sc, bp;
    } cases[] = {
        {"a branch rule before a rule of any branch", {rule("*", "03", "07", 2050101), rule("012", "*", "*", 1010203)},
         rule("012", "03", "07"), 1, 101, 2, 3},
        {"service centre decides before position", {rule("012", "*", "*", 2050101), rule("012", "03", "*", 1010203)},
         rule("012", "03", "07"), 1, 101, 2, 3},
        {"a wildcard when the service centre differs", {rule("012", "*", "*", 2050101), rule("012", "03", "*", 1010203)},
         rule("012", "04", "07"), 1, 205, 1, 1},
        {"stored blanks around a part", {rule("012", "* ", "07", 9990199)}, rule("012", "55", "07"), 1, 999, 1, 99},
        {"parts compare as texts, not as numbers", {rule("12", "3", "7", 2050101)}, rule("012", "03", "07"), 0, -1, -1, -1},
        {"no rule matches", {rule("013", "*", "*", 2050101)}, rule("012", "03", "07"), 0, -1, -1, -1},
        {"no rules at all", {}, rule("012", "03", "07"), 0, -1, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("DELETE FROM BeraterChange"));
        // The DELETE went past the object, so it has to read the table again before the rules of
        // the next case are added. An empty table still counts as a successful read.
        ASSERT_EQ(rules->Requery(), 1);
        for (const TBeraterChangeRec &r : c.stored)
            ASSERT_EQ(rules->Append(r), 1);
        int gst = -1, sc = -1, bp = -1;
        EXPECT_EQ(rules->Match(c.unit, gst, sc, bp), c.result);
        // Without a match only the result 0 is checked; what the three numbers then hold is left
        // open.
        if (c.result == 1) {
            EXPECT_EQ(gst, c.gst);
            EXPECT_EQ(sc, c.sc);
            EXPECT_EQ(bp, c.bp);
        }
    }
}

TEST_P(BeraterChangeTest, RulesAreWalkedInRuleOrderWhateverTheDatabaseCollation)
{
    // The adviser numbers 1 to 4 mark the order of adding, and the expected walk is 3, 2, 4, 1:
    // "101" before "099" before "*", and within "101" the service centre "02" before "*".
    for (const TBeraterChangeRec &r : {rule("*", "*", "01", 1), rule("101", "*", "*", 2), rule("101", "02", "*", 3), rule("099", "01", "01", 4)})
        ASSERT_EQ(rules->Append(r), 1);
    const QStringList expected = {"101 02 *>3", "101 * *>2", "099 01 01>4", "* * 01>1"};
    EXPECT_EQ(walk(*rules), expected);
    // A second object has only the table to go by, so the order must hold for rules read from the
    // database as well as for those just appended.
    TclsBeraterChange reread(data->QueryBeraterChange);
    EXPECT_EQ(reread.RecordCount(), 4);
    EXPECT_EQ(walk(reread), expected);
}

TEST_P(BeraterChangeTest, RulesAreAddedChangedFoundListedAndDeletedByTheirPattern)
{
    ASSERT_EQ(rules->Append(rule("101", "*", "*", 2050101)), 1);
    ASSERT_EQ(rules->Append(rule("102", "01", "*", 2050101)), 1);
    // The adviser number is not part of the key: the same three texts are refused even with
    // another adviser.
    EXPECT_EQ(rules->Append(rule("101", "*", "*", 1010101)), -1) << "one rule per pattern";
    EXPECT_EQ(rules->Exists(rule("101", "*", "*")), 1);
    // Exists compares the pattern literally. A unit "101 01" would fall under the stored "101 *
    // *", yet that pattern itself is not there.
    EXPECT_EQ(rules->Exists(rule("101", "01", "*")), -1);

    EXPECT_EQ(rules->Edit(rule("101", "*", "*", 1010101)), 1);
    // The result is 1 with or without a changed row, so the two queries below have to show that no
    // rule was altered or added.
    EXPECT_EQ(rules->Edit(rule("555", "*", "*", 1010101)), 1) << "a missing pattern changes nothing";
    EXPECT_EQ(scalar(QStringLiteral("SELECT BeraterNr FROM BeraterChange WHERE EMPF_GST = '101'")).toInt(), 1010101);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BeraterChange")).toInt(), 2);

    // The old entry must vanish, since List replaces the content. Both rules began with adviser
    // 2050101, but the Edit above moved "101 * *" to 1010101, which leaves one.
    QStringList list = {QStringLiteral("alt")};
    ASSERT_EQ(rules->List(2050101, list), 1);
    EXPECT_EQ(list, QStringList{QStringLiteral("102 01 *")});
    EXPECT_EQ(walk(*rules).size(), 2) << "the filter of the list is gone afterwards";

    EXPECT_EQ(rules->Delete(rule("102", "01", "*")), 1);
    EXPECT_EQ(rules->Delete(rule("102", "01", "*")), 1) << "a missing pattern is no failure";
    EXPECT_EQ(walk(*rules), QStringList{QStringLiteral("101 * *>1010101")});
    int gst = 0, sc = 0, bp = 0;
    EXPECT_EQ(rules->Match(rule("102", "01", "07"), gst, sc, bp), 0);
}

TEST_P(BeraterChangeTest, AListThatCannotBeReadLeavesEveryRuleInForce)
{
    ASSERT_EQ(rules->Append(rule("101", "*", "*", 2050101)), 1);
    ASSERT_EQ(rules->Append(rule("102", "01", "*", 1010101)), 1);
    // The adviser's column is gone while the window lists his rules.
    db().exec(QStringLiteral("ALTER TABLE BeraterChange RENAME COLUMN BeraterNr TO BeraterNrAlt"));
    QStringList list;
    // Only the beginning of the report is compared; the text after the bracket is left open.
    const QString raised = raisedReport([&] { rules->List(2050101, list); });
    EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsEntity: Fehlercode 101; BeraterChange ("))) << raised.toStdString();
    EXPECT_TRUE(list.isEmpty());

    // Back again, the rules are read as a whole: no filter of the failed list stays behind.
    db().exec(QStringLiteral("ALTER TABLE BeraterChange RENAME COLUMN BeraterNrAlt TO BeraterNr"));
    ASSERT_EQ(rules->Requery(), 1);
    // The two rules belong to different advisers, so a filter still set to 2050101 would show only
    // "101 * *".
    EXPECT_EQ(walk(*rules), (QStringList{"102 01 *>1010101", "101 * *>2050101"}));
}

KELMIRAD_BACKENDS(BeraterChangeTest);

} // namespace
} // namespace kelmirad::test
