/*
 * Checks how customers are stored, anonymised, archived and reported on failure. PutKunde is at
 * the centre: it looks up the person number among the blocked persons, blanks the names if the
 * entry demands it, and writes the row only if a stored column would change. Its second argument
 * tells the caller whether the customer was anonymised. The tests read rows back through GetKunde
 * and compare them as one text, or use plain SQL to change rows behind the object's back. The
 * archive test sends the table through XML and back.
 */
#include "RaisedReport.h"
#include "RecipientTestFixture.h"
#include "clsKunde.h"
#include "clsSperrPerson.h"

#include <functional>
#include <sstream>

using namespace kelmirad;
using kelmirad::test::RecipientTest;
using kelmirad::test::raisedReport;

namespace {

// The texts hold quotes, an apostrophe, angle brackets, an ampersand and letters outside ASCII, so
// a mistake in SQL quoting, XML escaping or encoding shows up in any test that reads them back.
TKundeFullRec customer(const QString &persnr, const QString &personennr = QStringLiteral("9123456789012345678"))
{
    TKundeFullRec k;
    k.Persnr = persnr;
    k.Personennr = personennr;
    k.Anrede = QStringLiteral("Frau");
    k.Titel = QStringLiteral("Prof. <em.>");
    k.Vorname = QStringLiteral("Chloé \"Coco\"");
    k.Nachname = QStringLiteral("D'Artagnan & Öztürk-Weiß");
    k.Namenser = QStringLiteral("geb. Müller");
    return k;
}

// Joins the whole record into one text, so a single comparison covers all fields and a failure
// prints both sides. A new field has to be added here, or no test will notice it.
std::string describe(const TKundeFullRec &k)
{
    return QStringList{k.Persnr, k.Personennr, k.Anrede, k.Titel, k.Vorname, k.Nachname, k.Namenser,
                       k.IstAnonymisiert ? QStringLiteral("anonymisiert") : QStringLiteral("-")}
        .join('|')
        .toStdString();
}

class CustomersTest : public RecipientTest {
protected:
    void SetUp() override
    {
        RecipientTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            kunde = std::make_unique<TKunde>(*data);
    }
    void TearDown() override
    {
        // The object was built on data and goes before the base clears up.
        kunde.reset();
        RecipientTest::TearDown();
    }
    TKundeFullRec get(const QString &persnr)
    {
        TKundeFullRec k;
        // An ASSERT cannot be used in a function that returns a value, so after a failed read the
        // test goes on with whatever the record holds.
        EXPECT_EQ(kunde->GetKunde(persnr, k), 1) << persnr.toStdString();
        return k;
    }

    std::unique_ptr<TKunde> kunde;
};

TEST_P(CustomersTest, StoresAndReadsBackEveryColumn)
{
    TKundeFullRec empty;
    // Only the key is set: the other columns must come back empty too.
    empty.Persnr = QStringLiteral("K2");
    for (const TKundeFullRec &k : {customer(QStringLiteral("K1")), empty}) {
        SCOPED_TRACE(k.Persnr.toStdString());
        // Starts with the opposite of the expected value, so PutKunde has to set it and not merely
        // leave it alone.
        bool anonymised = true;
        ASSERT_EQ(kunde->PutKunde(k, anonymised), 1) << memoText().toStdString();
        EXPECT_FALSE(anonymised);
        EXPECT_EQ(describe(get(k.Persnr)), describe(k));
    }
    TKundeFullRec missing;
    EXPECT_EQ(kunde->GetKunde(QStringLiteral("K3"), missing), -1);
    // Asking for an unknown customer gives -1 but is no error worth a line in the memo.
    EXPECT_EQ(memo.lines, QStringList());
}

TEST_P(CustomersTest, BlockedCustomersAreAnonymised)
{
    struct Case {
        const char *label;
        QString personennr;
        qint64 listed;   // person number of the blocked-person entry
        int aktion;
        bool anonymised;
    };
    // Only an entry that asks for anonymising has an effect; one that only logs leaves the names
    // alone. The last case lists person 12: a conversion that stopped at the first letter of
    // "12A4" would hit that entry by mistake.
    const std::vector<Case> cases = {
        {"anonymise", "4242", 4242, saDoAnonymize, true},
        {"64-bit number", "9123456789012345678", Q_INT64_C(9123456789012345678), saDoAnonymize, true},
        {"log only", "4343", 4343, saDoLog, false},
        {"other person", "4444", 4445, saDoAnonymize, false},
        {"no number", "12A4", 12, saDoAnonymize, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Entries of earlier cases stay in the table, so each case needs person numbers that no
        // other one lists.
        addBlockedPerson(c.listed, c.aktion);
        const TKundeFullRec k = customer(QStringLiteral("B%1").arg(++n), c.personennr);
        bool anonymised = !c.anonymised;
        ASSERT_EQ(kunde->PutKunde(k, anonymised), 1) << memoText().toStdString();
        EXPECT_EQ(anonymised, c.anonymised);
        TKundeFullRec expected = k;
        // Key and person number survive, so the customer can still be found. First and last name
        // get a placeholder, while the form of address, title and name suffix are emptied.
        if (c.anonymised) {
            expected.Anrede.clear();
            expected.Titel.clear();
            expected.Namenser.clear();
            expected.Vorname = expected.Nachname = QStringLiteral("XXXXX");
            expected.IstAnonymisiert = true;
        }
        EXPECT_EQ(describe(get(k.Persnr)), describe(expected));
    }
}

TEST_P(CustomersTest, WritesOnlyWhenAStoredColumnWouldChange)
{
    struct Case {
        const char *label;
        std::function<void(TKundeFullRec &)> change;
        bool writes;
    };
    // The mark in the given record is not compared, so setting it alone causes no write. A
    // difference in upper and lower case does count as a change.
    const std::vector<Case> cases = {
        {"same data", [](TKundeFullRec &) {}, false},
        {"asked to mark it anonymised", [](TKundeFullRec &k) { k.IstAnonymisiert = true; }, false},
        {"first name in other case", [](TKundeFullRec &k) { k.Vorname = k.Vorname.toLower(); }, true},
        {"person number", [](TKundeFullRec &k) { k.Personennr = "17"; }, true},
        {"title gone", [](TKundeFullRec &k) { k.Titel.clear(); }, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const TKundeFullRec first = customer(QStringLiteral("W%1").arg(++n));
        bool anonymised = false;
        ASSERT_EQ(kunde->PutKunde(first, anonymised), 1);
        // A mark that only a write of the row takes away again.
        db().exec(QStringLiteral("UPDATE Kunde SET IstAnonymisiert=? WHERE KundePersnr=?"), {true, first.Persnr});
        // PutKunde returns 1 whether it writes or not, so the result cannot tell the two apart.
        // The mark set by SQL can: it is still there if the row was left alone.
        TKundeFullRec second = first;
        c.change(second);
        ASSERT_EQ(kunde->PutKunde(second, anonymised), 1);
        const TKundeFullRec back = get(first.Persnr);
        EXPECT_EQ(back.IstAnonymisiert, !c.writes);
        if (c.writes) {
            // The person is not blocked, so a write stores the mark as false whatever the given
            // record says.
            second.IstAnonymisiert = false;
            EXPECT_EQ(describe(back), describe(second));
        }
    }
}

TEST_P(CustomersTest, ArchiveRoundTripKeepsStoredRowsAndLosesNothing)
{
    bool anonymised = false;
    for (const QString &persnr : {QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")})
        ASSERT_EQ(kunde->PutKunde(customer(persnr), anonymised), 1);
    const QStringList before = rows(QStringLiteral("Kunde"), QStringLiteral("KundePersnr"));
    // The export follows the current selection, so filters are removed and the query is rebuilt to
    // take in all three customers.
    kunde->RemoveFilterAll();
    ASSERT_EQ(kunde->BuildSQL(), 1);
    pugi::xml_document archive;
    ASSERT_EQ(kunde->XMLExportAll(archive, archive, QStringLiteral("Kunde")), 1);
    // The document is saved to text and parsed again, so the import sees what an archive file
    // would hold, with all escaping applied and undone.
    std::ostringstream file;
    archive.save(file);
    pugi::xml_document reread;
    ASSERT_TRUE(reread.load_string(file.str().c_str()));

    // K1 and K3 are gone and have to come back from the archive, while K2 stays with a newer name
    // that the import must not overwrite.
    db().exec(QStringLiteral("DELETE FROM Kunde WHERE KundePersnr<>?"), {QStringLiteral("K2")});
    db().exec(QStringLiteral("UPDATE Kunde SET Nachname=? WHERE KundePersnr=?"), {QStringLiteral("Neu"), QStringLiteral("K2")});
    test::RecordingProgress progress;
    EXPECT_EQ(kunde->XMLImport(reread, reread, QStringLiteral("Kunde"), &progress), 1) << memoText().toStdString();

    EXPECT_EQ(get(QStringLiteral("K2")).Nachname, QStringLiteral("Neu")) << "the current row wins";
    // Puts the archived name back, so the whole table can be compared with its state before the
    // export.
    db().exec(QStringLiteral("UPDATE Kunde SET Nachname=? WHERE KundePersnr=?"), {customer("K2").Nachname, QStringLiteral("K2")});
    EXPECT_EQ(rows(QStringLiteral("Kunde"), QStringLiteral("KundePersnr")), before);
    EXPECT_EQ(progress.texts, QStringList{QStringLiteral("Importiere Kunden...")});
    // The maximum counts the records of the archive, including K2, which is not imported.
    EXPECT_EQ(progress.maximum, 3);
    EXPECT_EQ(memo.lines, QStringList());
    EXPECT_EQ(kunde->XMLImport(reread, reread, QStringLiteral("Kunden")), -1) << "no such element";
}

TEST_P(CustomersTest, RefusedWritesAreReported)
{
    // The unique index makes the database itself refuse a second customer with the same person
    // number, for new and for changed rows alike.
    db().exec(QStringLiteral("CREATE UNIQUE INDEX test_one_person ON Kunde (KundePersonennr)"));
    bool anonymised = false;
    ASSERT_EQ(kunde->PutKunde(customer(QStringLiteral("K1"), QStringLiteral("1")), anonymised), 1);
    ASSERT_EQ(kunde->PutKunde(customer(QStringLiteral("K2"), QStringLiteral("2")), anonymised), 1);
    // K3 is new and takes the number of K1, so adding the row fails with code 102 and nothing is
    // stored.
    EXPECT_TRUE(raisedReport([&] { kunde->PutKunde(customer(QStringLiteral("K3"), QStringLiteral("1")), anonymised); })
                    .startsWith("FEHLER - clsKunde: Fehlercode 102; Kunde K3: "));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Kunde WHERE KundePersnr = 'K3'")).toInt(), 0);
    EXPECT_TRUE(memoText().contains(QStringLiteral("clsKunde: Fehlercode 102"))) << memoText().toStdString();
    // K2 exists already, so the same clash happens while changing a row and is reported as 104.
    // The stored number stays "2".
    EXPECT_TRUE(raisedReport([&] { kunde->PutKunde(customer(QStringLiteral("K2"), QStringLiteral("1")), anonymised); })
                    .startsWith("FEHLER - clsKunde: Fehlercode 104; Kunde K2: "));
    EXPECT_TRUE(memoText().contains(QStringLiteral("clsKunde: Fehlercode 104"))) << memoText().toStdString();
    EXPECT_EQ(get(QStringLiteral("K2")).Personennr, QStringLiteral("2"));
}

KELMIRAD_BACKENDS(CustomersTest);

} // namespace
