/*
 * Checks two lists kept by person number: blocked persons with the action to take, and release
 * entries with their mail addresses. The tests prepare rows through the fixture or through Save
 * and read them back with plain SQL, independent of the class under test. Person numbers need 64
 * bits throughout, so several values lie beyond the 32-bit range. When a person has more than one
 * entry, the first one decides for reading as well as for deleting.
 */
#include "RecipientTestFixture.h"
#include "clsEmpfaengerDefault.h"
#include "clsSperrPerson.h"

using namespace kelmirad;
using kelmirad::test::RecipientTest;

namespace {

class BlockedPersonsTest : public RecipientTest {
protected:
    struct Row {
        qint64 personennummer;
        int aktion;
        QString bezeichnung;
        QDateTime datum;
        QString benutzer;
    };
    QList<Row> sperrRows()
    {
        QList<Row> result;
        // Ordered by ID, so that rows compare in the order they were added. The date is normalised
        // to a QDateTime that can be compared with the clock of the fixture.
        QSqlQuery q = db().exec(QStringLiteral("SELECT Personennummer, SperrAktion, Bezeichnung, Datum, Benutzer FROM SperrPerson ORDER BY ID"));
        while (q.next())
            result << Row{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString(),
                          Database::normalise(q.value(3), QMetaType::QDateTime).toDateTime(), q.value(4).toString()};
        return result;
    }
    // nth counts from 0. The result is -1 when the person has fewer entries than that, which
    // callers pass on as an ID.
    int idOf(qint64 personennummer, int nth = 0)
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT ID FROM SperrPerson WHERE Personennummer=? ORDER BY ID"), {personennummer});
        for (int i = 0; i <= nth; ++i)
            if (!q.next())
                return -1;
        return q.value(0).toInt();
    }
};

TEST_P(BlockedPersonsTest, SaveAddsOnceAndThenEdits)
{
    // Close to the upper limit of qint64 and too large for a double to hold exactly, so a detour
    // through a smaller or floating type would show.
    const qint64 big = Q_INT64_C(9123456789012345678);
    TSperrPerson sperr(data->QuerySperrPerson);
    sperr.Save(big, QStringLiteral("Müller & \"Söhne\" <O'Neill>"), saDoLog);
    ASSERT_EQ(sperrRows().size(), 1);
    EXPECT_EQ(sperrRows()[0].personennummer, big);
    EXPECT_EQ(sperrRows()[0].aktion, int(saDoLog));
    EXPECT_EQ(sperrRows()[0].bezeichnung, QStringLiteral("Müller & \"Söhne\" <O'Neill>"));
    EXPECT_EQ(sperrRows()[0].datum, clock.now());
    EXPECT_EQ(sperrRows()[0].benutzer, QStringLiteral("sachbearbeiter"));

    // The hour makes a rewritten date visible: the entry was made at 14:25:01, and an edit that
    // stored the current time would leave 15:25:01.
    clock.advance(3600 * 1000);
    sperr.Save(big, QStringLiteral("geändert"), saDoAnonymize);
    const QList<Row> after = sperrRows();
    ASSERT_EQ(after.size(), 1) << "the person's entry is edited, not added again";
    EXPECT_EQ(after[0].aktion, int(saDoAnonymize));
    EXPECT_EQ(after[0].bezeichnung, QStringLiteral("geändert"));
    EXPECT_EQ(after[0].datum, QDateTime(QDate(2024, 6, 5), QTime(14, 25, 1))) << "the entry keeps the time it was made";
}

TEST_P(BlockedPersonsTest, ActionOfThePersonsFirstEntry)
{
    addBlockedPerson(100, saDoLog);
    addBlockedPerson(100, saDoAnonymize);
    addBlockedPerson(Q_INT64_C(5000000000), saDoAnonymize);
    TSperrPerson sperr(data->QuerySperrPerson);
    // The second entry of the person asks for anonymising but is not considered.
    EXPECT_EQ(sperr.GetSperrAktion(100), saDoLog);
    EXPECT_EQ(sperr.GetSperrAktion(Q_INT64_C(5000000000)), saDoAnonymize);
    // 5000000000 - 4294967296 = 705032704, the value that would remain of the listed number in 32
    // bits.
    EXPECT_EQ(sperr.GetSperrAktion(Q_INT64_C(705032704)), saDoNothing) << "5000000000 cut to 32 bits must not match";
    EXPECT_EQ(sperr.GetSperrAktion(0), saDoNothing);
}

TEST_P(BlockedPersonsTest, DeleteByIdAndByPersonNumber)
{
    addBlockedPerson(100, saDoLog);
    addBlockedPerson(100, saDoAnonymize);
    addBlockedPerson(200, saDoAnonymize);
    addBlockedPerson(300, saDoLog);
    TSperrPerson sperr(data->QuerySperrPerson);

    sperr.Delete(idOf(200));
    // idOf finds no row any more, so Delete is called with -1.
    sperr.Delete(idOf(200));   // gone already: nothing happens
    // One call removes one entry, so person 100 stays on the list with the later action.
    sperr.DeletePersnummer(100);
    sperr.DeletePersnummer(400);

    QList<QPair<qint64, int>> left;
    for (const Row &r : sperrRows())
        left << qMakePair(r.personennummer, r.aktion);
    EXPECT_EQ(left, (QList<QPair<qint64, int>>{{100, saDoAnonymize}, {300, saDoLog}})) << "only the first entry of 100 goes";
}

TEST_P(BlockedPersonsTest, ReleaseEntryOfAPerson)
{
    addReleaseEntry(Q_INT64_C(9123456789012345678), QStringLiteral("an@example.de"), QStringLiteral("cc@example.de"),
                    QStringLiteral("bcc@example.de"), true);
    // Differs from the first entry in address and in the blocked mark, so that picking the wrong
    // one is noticed.
    addReleaseEntry(Q_INT64_C(9123456789012345678), QStringLiteral("zweiter@example.de"), QString(), QString(), false);
    TEmpfaengerDefault releaseList(data->QueryEmpfaengerDefault);

    const IEmpfaengerDefaultDataPtr entry = releaseList.LoadByPersonennummer(Q_INT64_C(9123456789012345678));
    // A person without an entry gives a null pointer, so this has to stop the test before entry is
    // used.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetPersonennummer(), Q_INT64_C(9123456789012345678));
    EXPECT_EQ(entry->GetBezeichnung(), QStringLiteral("Eintrag"));
    EXPECT_EQ(entry->GetEMailAn(), QStringLiteral("an@example.de")) << "the first entry of the person";
    EXPECT_EQ(entry->GetEMailCC(), QStringLiteral("cc@example.de"));
    EXPECT_EQ(entry->GetEMailBCC(), QStringLiteral("bcc@example.de"));
    EXPECT_TRUE(entry->GetGesperrt());
    EXPECT_FALSE(entry->GetFehler());
    EXPECT_EQ(releaseList.LoadByPersonennummer(1), nullptr);
}

TEST(BlockedPersonInterface, HasAnIdentityOfItsOwn)
{
    // Two interfaces with the same ID could not be told apart by it. No database is needed, hence
    // a plain TEST.
    EXPECT_NE(ISperrPerson::IID, IEmpfaengerDefault::IID);
}

KELMIRAD_BACKENDS(BlockedPersonsTest);

} // namespace
