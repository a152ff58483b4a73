/*
 * Checks how recipients are written, read, anonymised and archived through TclsEmpfaenger, whose
 * rows are keyed by EmpfPersnr and EmpfAdressID. PutEmpfaenger is the centre: it applies release
 * entries and blocks to host data, then adds the row, rewrites it, or leaves it alone if no stored
 * column would change. Many tests send a record from fullRecipient() through put() and get() and
 * compare it with describe(), so a lost field shows by name, while direct SQL shows the stored
 * form. The archive tests export rows to XML and import them into a table changed in between.
 */
#include "RaisedReport.h"
#include "RecipientTestFixture.h"
#include "clsEmpfaenger.h"
#include "clsSperrPerson.h"

#include <functional>
#include <sstream>

using namespace kelmirad;
using kelmirad::test::RecipientTest;
using kelmirad::test::raisedReport;

namespace {

// Holds an apostrophe, quotes, an ampersand, angle brackets, umlauts and CR LF breaks in one
// value, so that it strains both the SQL and the XML handling.
const QString Address = QStringLiteral("Herrn Dr.\r\nJürgen O'Brien-Weiß\r\nGroße Straße 5 \"Hinterhaus\" & Söhne\r\n<c/o> Müller\r\n50667 Köln");

// The text fields all differ from one another, so two swapped columns show up in a comparison.
// IstAnonymisiert is left out because PutEmpfaenger decides it, whatever the caller asks for.
TEmpfaengerFullRec fullRecipient(const QString &persnr = QStringLiteral("4711"), const QString &adressID = QStringLiteral("A1"))
{
    TEmpfaengerFullRec r;
    r.Persnr = persnr;
    r.AdressID = adressID;
    r.Personennummer = Q_INT64_C(9123456789012345678);   // beyond what a double holds exactly
    r.BriefAnrede1 = QStringLiteral("Sehr geehrter Herr O'Brien-Weiß,");
    r.BriefAnrede1Original = QStringLiteral("Sehr geehrter Herr Dr. O'Brien-Weiß,");
    r.BriefAnrede2 = QStringLiteral("sehr geehrte Frau \"Öztürk\" & <Team>,");
    r.BriefAnrede2Original = QStringLiteral("Guten Tag,");
    r.Anrede = QStringLiteral("Herrn");
    r.Titel = QStringLiteral("Dr.");
    r.Vorname = QStringLiteral("Jürgen");
    r.Nachname = QStringLiteral("O'Brien-Weiß");
    r.Namenserw = QStringLiteral("<jun.> & \"Sohn\"");
    r.Adresse = Address;
    r.AdresseOriginal = Address + QStringLiteral("\r\nDEUTSCHLAND");
    r.DoUseAdresseOriginal = true;
    r.Adresszeile1 = QStringLiteral("Herrn Dr.");
    r.Adresszeile2 = QStringLiteral("Jürgen O'Brien-Weiß");
    r.Adresszeile3 = QStringLiteral("Große Straße 5 \"Hinterhaus\" & Söhne");
    r.Adresszeile4 = QStringLiteral("<c/o> Müller");
    r.Adresszeile5 = QStringLiteral("Postfach 12 34");
    r.Adresszeile6 = QStringLiteral("50667 Köln");
    r.Adresszeile7 = QStringLiteral("DEUTSCHLAND");
    r.VerbundNr = QStringLiteral("V-99");
    r.Sortierung1 = QStringLiteral("Köln");
    r.Sortierung2 = QStringLiteral("Ärzte & Co");
    r.Sortierung3 = QStringLiteral("003");
    r.EMailAn = QStringLiteral("juergen.obrien@example.de");
    r.EMailCC = QStringLiteral("buero@example.de");
    r.EmailBCC = QStringLiteral("archiv@example.de");
    r.EMailAnManual = QStringLiteral("j.o'brien@example.de");
    r.EMailCCManual = QStringLiteral("");
    r.EmailBCCManual = QStringLiteral("revision@example.de");
    r.EMailGesperrt = true;
    r.AdresseChangeAm = QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5));
    r.AdresseChangeVon = QStringLiteral("müller");
    r.BriefanredeChangeAm = QDateTime(QDate(2023, 2, 3), QTime(4, 5, 6));
    r.BriefanredeChangeVon = QStringLiteral("o'neill");
    r.EMailChangeAm = QDateTime(QDate(2023, 3, 4), QTime(5, 6, 7));
    r.EMailChangeVon = QStringLiteral("<admin>");
    return r;
}

// Every field, one line each, so that a failed comparison names the field.
std::string describe(const TEmpfaengerFullRec &r)
{
    // A new field of the record has to be added here too, or its loss would go unnoticed in the
    // comparisons. Dates are printed with milliseconds so that small shifts show as well.
    QStringList l;
    l << "Persnr=" + r.Persnr << "AdressID=" + r.AdressID << "BriefAnrede1=" + r.BriefAnrede1
      << "BriefAnrede1Original=" + r.BriefAnrede1Original << "BriefAnrede2=" + r.BriefAnrede2
      << "BriefAnrede2Original=" + r.BriefAnrede2Original << "Anrede=" + r.Anrede << "Titel=" + r.Titel << "Adresse=" + r.Adresse
      << "AdresseOriginal=" + r.AdresseOriginal << "Adresszeile1=" + r.Adresszeile1 << "Adresszeile2=" + r.Adresszeile2
      << "Adresszeile3=" + r.Adresszeile3 << "Adresszeile4=" + r.Adresszeile4 << "Adresszeile5=" + r.Adresszeile5
      << "Adresszeile6=" + r.Adresszeile6 << "Adresszeile7=" + r.Adresszeile7 << "Vorname=" + r.Vorname
      << "Nachname=" + r.Nachname << "Namenserw=" + r.Namenserw << "Sortierung1=" + r.Sortierung1 << "Sortierung2=" + r.Sortierung2
      << "Sortierung3=" + r.Sortierung3 << "EMailAn=" + r.EMailAn << "EMailAnManual=" + r.EMailAnManual << "EMailCC=" + r.EMailCC
      << "EMailCCManual=" + r.EMailCCManual << "EmailBCC=" + r.EmailBCC << "EmailBCCManual=" + r.EmailBCCManual
      << "VerbundNr=" + r.VerbundNr << "EMailGesperrt=" + QString::number(r.EMailGesperrt)
      << "DoUseAdresseOriginal=" + QString::number(r.DoUseAdresseOriginal) << "Personennummer=" + QString::number(r.Personennummer)
      << "AdresseChangeAm=" + r.AdresseChangeAm.toString(Qt::ISODateWithMs) << "AdresseChangeVon=" + r.AdresseChangeVon
      << "BriefanredeChangeAm=" + r.BriefanredeChangeAm.toString(Qt::ISODateWithMs) << "BriefanredeChangeVon=" + r.BriefanredeChangeVon
      << "EMailChangeAm=" + r.EMailChangeAm.toString(Qt::ISODateWithMs) << "EMailChangeVon=" + r.EMailChangeVon
      << "IstAnonymisiert=" + QString::number(r.IstAnonymisiert);
    return l.join('\n').toStdString();
}

// Keeps the object under test together with short forms of its calls. The defaults suit a
// recipient entered by hand; tests about host data say so explicitly.
class RecipientsTest : public RecipientTest {
protected:
    void SetUp() override
    {
        RecipientTest::SetUp();
        // The object is built on *data, so this must not happen after the base fixture has skipped
        // or failed.
        if (!IsSkipped() && !HasFatalFailure())
            empfaenger = std::make_unique<TclsEmpfaenger>(*data);
    }
    void TearDown() override
    {
        // The object was built on the base fixture's data, so it goes before that is taken down.
        empfaenger.reset();
        RecipientTest::TearDown();
    }

    // For tests that do not look at the anonymised result. With fromHost left false, neither
    // release entries nor blocks change the record.
    int put(const TEmpfaengerFullRec &r, bool fromHost = false)
    {
        bool anonymised = true;
        return empfaenger->PutEmpfaenger(r, fromHost, anonymised);
    }
    // A missing row counts as a failure but does not stop the test, which goes on with whatever
    // the record then holds.
    TEmpfaengerFullRec get(const QString &persnr, const QString &adressID)
    {
        TEmpfaengerFullRec r;
        EXPECT_EQ(empfaenger->GetEmpfaenger(persnr, adressID, r), 1) << persnr.toStdString() << "/" << adressID.toStdString();
        return r;
    }
    // The column name is joined into the statement because a placeholder can only stand for a
    // value. The keys must be given as they are stored, so an empty address id is asked for as one
    // blank.
    QVariant stored(const QString &column, const QString &persnr, const QString &adressID)
    {
        return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Empfaenger WHERE EmpfPersnr=? AND EmpfAdressID=?"),
                      {persnr, adressID});
    }

    std::unique_ptr<TclsEmpfaenger> empfaenger;
};

TEST_P(RecipientsTest, StoresAndReadsBackEveryColumn)
{
    struct Case {
        const char *label;
        TEmpfaengerFullRec written;
        TEmpfaengerFullRec expected;
    };
    TEmpfaengerFullRec sparse;
    sparse.Persnr = QStringLiteral("4712");
    // The row is stored under a blank address id but must still be found with the empty one, and
    // come back with it empty.
    sparse.AdressID = QString();
    TEmpfaengerFullRec padded = fullRecipient(QStringLiteral("4713"));
    padded.Vorname = QStringLiteral("  Jürgen ");
    padded.EMailAn = QStringLiteral("  juergen.obrien@example.de ");
    padded.EMailCCManual = QStringLiteral("   ");
    // The padded record must read back as the plain one: outer blanks are lost between writing and
    // reading.
    TEmpfaengerFullRec paddedRead = fullRecipient(QStringLiteral("4713"));
    const std::vector<Case> cases = {
        {"full", fullRecipient(), fullRecipient()},
        {"only keys", sparse, sparse},
        {"blanks around names and addresses", padded, paddedRead},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Set against the expected result, so that a call which leaves it alone is noticed.
        bool anonymised = true;
        ASSERT_EQ(empfaenger->PutEmpfaenger(c.written, false, anonymised), 1) << memoText().toStdString();
        EXPECT_FALSE(anonymised);
        EXPECT_EQ(describe(get(c.written.Persnr, c.written.AdressID)), describe(c.expected));
    }
    EXPECT_EQ(stored("Adresse", "4711", "A1").toString(), Address) << "line breaks are kept as CR LF";
    // Compared as text to keep every digit. The number lies just below the qint64 limit of about
    // 9.22e18, far above 2^53, from where a double no longer holds each integer.
    EXPECT_EQ(stored("Personennummer", "4711", "A1").toString(), QStringLiteral("9123456789012345678"));
    // Empty names and keys are stored as one blank, the e-mail addresses trimmed.
    EXPECT_EQ(stored("Vorname", "4712", " ").toString(), QStringLiteral(" "));
    EXPECT_EQ(stored("Adresse", "4712", " ").toString(), QStringLiteral(" "));
    EXPECT_EQ(stored("EMailAn", "4713", "A1").toString(), QStringLiteral("juergen.obrien@example.de"));
    EXPECT_EQ(memo.lines, QStringList());
}

TEST_P(RecipientsTest, HostRecipientTakesTheReleaseEntryOfItsPerson)
{
    // The fields to, cc, bcc and gesperrt describe the release entry and are not used when entry
    // is false. The expected ones are the manual addresses and the flag that the stored recipient
    // must show.
    struct Case {
        const char *label;
        bool fromHost;
        bool entry;
        QString to, cc, bcc;
        bool gesperrt;
        QString expectedTo, expectedCC, expectedBCC;
        bool expectedGesperrt;
    };
    const QString mine = QStringLiteral("eigen@example.de");
    // An entry counts as a whole: in the second case its lack of addresses wipes out the
    // recipient's own manual ones, and its false lifts the block. Without an entry, or for a
    // recipient not from the host, the recipient's own values stay.
    const std::vector<Case> cases = {
        {"entry with addresses", true, true, "an@example.de", "cc@example.de", "bcc@example.de", true,
         "an@example.de", "cc@example.de", "bcc@example.de", true},
        {"entry without addresses", true, true, "", "", "", false, "", "", "", false},
        {"no entry", true, false, "", "", "", false, mine, mine, mine, true},
        {"entry, but not from the host", false, true, "an@example.de", "", "", false, mine, mine, mine, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TEmpfaengerFullRec r = fullRecipient(QStringLiteral("P%1").arg(++n));
        // The cases share one table, so each has its own person number, 1001 to 1004, and cannot
        // pick up the entry of another.
        r.Personennummer = 1000 + n;
        r.EMailAnManual = r.EMailCCManual = r.EmailBCCManual = mine;
        r.EMailGesperrt = true;
        if (c.entry)
            addReleaseEntry(r.Personennummer, c.to, c.cc, c.bcc, c.gesperrt);
        addReleaseEntry(5000 + n, QStringLiteral("fremd@example.de"), QString(), QString(), false);
        ASSERT_EQ(put(r, c.fromHost), 1) << memoText().toStdString();
        const TEmpfaengerFullRec back = get(r.Persnr, r.AdressID);
        EXPECT_EQ(back.EMailAnManual, c.expectedTo);
        EXPECT_EQ(back.EMailCCManual, c.expectedCC);
        EXPECT_EQ(back.EmailBCCManual, c.expectedBCC);
        EXPECT_EQ(back.EMailGesperrt, c.expectedGesperrt);
        EXPECT_EQ(back.EMailAn, r.EMailAn) << "the standard addresses stay";
    }
}

TEST_P(RecipientsTest, BlockedPersonFromTheHostIsAnonymised)
{
    const TEmpfaengerFullRec original = fullRecipient();
    addBlockedPerson(original.Personennummer, saDoAnonymize);
    // The person also has a release entry with an address and the flag set. Anonymising outranks
    // it: neither may be left in the stored row.
    addReleaseEntry(original.Personennummer, QStringLiteral("an@example.de"), QString(), QString(), true);

    bool anonymised = false;
    ASSERT_EQ(empfaenger->PutEmpfaenger(original, true, anonymised), 1) << memoText().toStdString();
    EXPECT_TRUE(anonymised);

    TEmpfaengerFullRec expected = original;
    // These fields are emptied, the manual addresses among them.
    for (QString *text : {&expected.Anrede, &expected.BriefAnrede1, &expected.BriefAnrede1Original, &expected.BriefAnrede2,
                          &expected.BriefAnrede2Original, &expected.Namenserw, &expected.Titel, &expected.EMailAnManual,
                          &expected.EMailCCManual, &expected.EmailBCCManual})
        text->clear();
    // These get a visible mark instead of becoming empty, the standard mail addresses included.
    for (QString *text : {&expected.Adresse, &expected.AdresseOriginal, &expected.Vorname, &expected.Nachname, &expected.Adresszeile1,
                          &expected.Adresszeile2, &expected.Adresszeile3, &expected.Adresszeile4, &expected.Adresszeile5,
                          &expected.Adresszeile6, &expected.Adresszeile7, &expected.EMailAn, &expected.EMailCC, &expected.EmailBCC})
        *text = QStringLiteral("XXXXX");
    // What neither loop names stays as it was: the keys, Personennummer, VerbundNr, the sort keys,
    // the original address flag and the change stamps. Sortierung1 therefore still reads "Köln"
    // after anonymising.
    expected.EMailGesperrt = false;
    expected.IstAnonymisiert = true;
    EXPECT_EQ(describe(get(original.Persnr, original.AdressID)), describe(expected));
}

TEST_P(RecipientsTest, OnlyTheAnonymiseActionOnHostDataAnonymises)
{
    struct Case {
        const char *label;
        int aktion;   // -1: not listed
        bool fromHost;
        bool anonymised;
    };
    // Two conditions have to meet: the person is listed with saDoAnonymize and the record comes
    // from the host. Each of the other cases lacks one of them.
    const std::vector<Case> cases = {
        {"anonymise, from the host", saDoAnonymize, true, true},
        {"anonymise, by hand", saDoAnonymize, false, false},
        {"log only", saDoLog, true, false},
        {"nothing", saDoNothing, true, false},
        {"not listed", -1, true, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TEmpfaengerFullRec r = fullRecipient(QStringLiteral("S%1").arg(++n));
        r.Personennummer = 7000 + n;
        // A negative action means that no entry is made, which works as long as none of the saDo
        // values is negative.
        if (c.aktion >= 0)
            addBlockedPerson(r.Personennummer, c.aktion);
        // Starts as the opposite of what the case expects, so both outcomes have to be set by the
        // call.
        bool anonymised = !c.anonymised;
        ASSERT_EQ(empfaenger->PutEmpfaenger(r, c.fromHost, anonymised), 1);
        EXPECT_EQ(anonymised, c.anonymised);
        const TEmpfaengerFullRec back = get(r.Persnr, r.AdressID);
        EXPECT_EQ(back.IstAnonymisiert, c.anonymised);
        EXPECT_EQ(back.Nachname, c.anonymised ? QStringLiteral("XXXXX") : r.Nachname);
    }
}

TEST_P(RecipientsTest, WritesOnlyWhenAStoredColumnWouldChange)
{
    struct Case {
        const char *label;
        std::function<void(TEmpfaengerFullRec &)> change;
        bool writes;
    };
    // The cases without a write differ from the row only in what storing would drop anyway: outer
    // blanks, or a mark that PutEmpfaenger decides itself. A surname in capitals does count, so
    // the comparison heeds case. A date moved by one second counts too.
    const std::vector<Case> cases = {
        {"same data", [](TEmpfaengerFullRec &) {}, false},
        {"asked to mark it anonymised", [](TEmpfaengerFullRec &r) { r.IstAnonymisiert = true; }, false},
        {"blanks around a name", [](TEmpfaengerFullRec &r) { r.Vorname = " " + r.Vorname + " "; }, false},
        {"blanks around an address", [](TEmpfaengerFullRec &r) { r.EMailAn = " " + r.EMailAn; }, false},
        {"surname in other case", [](TEmpfaengerFullRec &r) { r.Nachname = r.Nachname.toUpper(); }, true},
        {"last address line", [](TEmpfaengerFullRec &r) { r.Adresszeile7 = "SCHWEIZ"; }, true},
        {"manual BCC", [](TEmpfaengerFullRec &r) { r.EmailBCCManual.clear(); }, true},
        {"original address flag", [](TEmpfaengerFullRec &r) { r.DoUseAdresseOriginal = false; }, true},
        {"e-mail change date", [](TEmpfaengerFullRec &r) { r.EMailChangeAm = r.EMailChangeAm.addSecs(1); }, true},
        {"person number", [](TEmpfaengerFullRec &r) { r.Personennummer += 1; }, true},
        {"third sort key", [](TEmpfaengerFullRec &r) { r.Sortierung3 = "004"; }, true},
    };
    // Measurements of a timer; one that never ran is not listed yet.
    const auto count = [this](const char *name) { return qMax(0, perfMon.GetAnzahl(QString::fromLatin1(name))); };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const TEmpfaengerFullRec first = fullRecipient(QStringLiteral("W%1").arg(++n));
        ASSERT_EQ(put(first), 1);
        // A mark that only a write of the row takes away again.
        db().exec(QStringLiteral("UPDATE Empfaenger SET IstAnonymisiert=? WHERE EmpfPersnr=?"), {true, first.Persnr});
        // Taken after the first put, which is itself timed as an add, so that the differences
        // below belong to the second put alone.
        const int updates = count("EmpfUpdate");
        const int adds = count("EmpfAdd");

        TEmpfaengerFullRec second = first;
        c.change(second);
        ASSERT_EQ(put(second), 1) << memoText().toStdString();

        EXPECT_EQ(count("EmpfUpdate") - updates, c.writes ? 1 : 0);
        // The key exists already, so a changed record must lead to an update and never to a second
        // add.
        EXPECT_EQ(count("EmpfAdd"), adds);
        const TEmpfaengerFullRec back = get(first.Persnr, first.AdressID);
        // A second witness beside the timers: after "same data" the mark is still there, after
        // "person number" it is gone.
        EXPECT_EQ(back.IstAnonymisiert, !c.writes);
        if (c.writes) {
            // The whole record is compared, so that rewriting one field cannot quietly disturb
            // another.
            TEmpfaengerFullRec expected = second;
            expected.IstAnonymisiert = false;
            EXPECT_EQ(describe(back), describe(expected));
        }
    }
}

TEST_P(RecipientsTest, ManualAddressesTakePrecedence)
{
    struct Case {
        const char *label;
        QString manual;
        QString standard;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"manual and standard", "manuell@example.de", "standard@example.de", "manuell@example.de"},
        {"manual only", "manuell@example.de", "", "manuell@example.de"},
        {"standard only", "", "standard@example.de", "standard@example.de"},
        {"manual blank", "   ", "standard@example.de", "standard@example.de"},
        {"neither", "", "", ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TEmpfaengerFullRec r = fullRecipient(QStringLiteral("M%1").arg(++n));
        r.Personennummer = 300 + n;
        // Alternates from case to case, false for odd n and true for even n, so both values are
        // read back.
        r.EMailGesperrt = n % 2 == 0;
        r.EMailAnManual = r.EMailCCManual = r.EmailBCCManual = c.manual;
        r.EMailAn = c.standard;
        // The prefix keeps the three standard addresses apart, so a mix-up of To, CC and BCC
        // shows. An empty address gets none, or "cc." alone would pass for an address.
        r.EMailCC = c.standard.isEmpty() ? c.standard : "cc." + c.standard;
        r.EmailBCC = c.standard.isEmpty() ? c.standard : "bcc." + c.standard;
        ASSERT_EQ(put(r), 1);
        QString to, cc, bcc;
        bool gesperrt = !r.EMailGesperrt;
        qint64 personennummer = 0;
        ASSERT_EQ(empfaenger->GetEmpfaengerEMail(r.Persnr, r.AdressID, to, cc, bcc, gesperrt, personennummer), 1);
        // Blanks alone do not make a manual address, so the fourth case must fall back to the
        // standard ones.
        const bool manual = !c.manual.trimmed().isEmpty();
        EXPECT_EQ(to, c.expected);
        EXPECT_EQ(cc, manual ? c.manual : r.EMailCC);
        EXPECT_EQ(bcc, manual ? c.manual : r.EmailBCC);
        EXPECT_EQ(gesperrt, r.EMailGesperrt);
        EXPECT_EQ(personennummer, r.Personennummer);
    }
    QString to, cc, bcc;
    bool gesperrt = false;
    qint64 personennummer = 0;
    // Recipient M1 exists, but not with address B9. Both keys have to match, otherwise the result
    // is -1.
    EXPECT_EQ(empfaenger->GetEmpfaengerEMail("M1", "B9", to, cc, bcc, gesperrt, personennummer), -1);
}

TEST_P(RecipientsTest, MailUpdateReachesEveryAddressRowOfThePerson)
{
    for (const char *address : {"A1", "A2", "A3"}) {
        TEmpfaengerFullRec r = fullRecipient(QStringLiteral("4711"), QString::fromLatin1(address));
        // All three rows share person number 42, which is what the mail update selects by; the
        // address id plays no part.
        r.Personennummer = 42;
        ASSERT_EQ(put(r), 1);
    }
    TEmpfaengerFullRec other = fullRecipient(QStringLiteral("4800"));
    other.Personennummer = 43;
    ASSERT_EQ(put(other), 1);

    // Gives the update a known time, which must replace the change stamp of 2023 that
    // fullRecipient() wrote.
    clock.set(QDateTime(QDate(2024, 7, 1), QTime(8, 0, 0)));
    // The blanks around the address have to go, and the null BCC must clear the stored manual one,
    // not keep it.
    empfaenger->UpdateEmpfaengerEMail(42, QStringLiteral(" neu@example.de "), QStringLiteral("cc@example.de"), QString(), false);

    for (const char *address : {"A1", "A2", "A3"}) {
        SCOPED_TRACE(address);
        const TEmpfaengerFullRec back = get(QStringLiteral("4711"), QString::fromLatin1(address));
        EXPECT_EQ(back.EMailAnManual, QStringLiteral("neu@example.de"));
        EXPECT_EQ(back.EMailCCManual, QStringLiteral("cc@example.de"));
        EXPECT_EQ(back.EmailBCCManual, QString());
        EXPECT_FALSE(back.EMailGesperrt);
        EXPECT_EQ(back.EMailChangeAm, clock.now());
        EXPECT_EQ(back.EMailChangeVon, QStringLiteral("tester"));
    }
    // Person 43 must be unchanged in each field, the change stamp and its user included.
    EXPECT_EQ(describe(get(QStringLiteral("4800"), QStringLiteral("A1"))), describe(other));
    // No row has person number 999; an update that reaches nothing is accepted without a raised
    // report.
    EXPECT_NO_THROW(empfaenger->UpdateEmpfaengerEMail(999, QStringLiteral("x@example.de"), QString(), QString(), true));
}

TEST_P(RecipientsTest, SalutationNameAndPersonNumberLookups)
{
    TEmpfaengerFullRec own = fullRecipient(QStringLiteral("4711"), QStringLiteral("B2"));
    own.Personennummer = 77;
    // Emptied to force the fallback to the original salutation; the name addition below is emptied
    // to show what then becomes of the joined name.
    own.BriefAnrede1.clear();
    own.Namenserw.clear();
    ASSERT_EQ(put(own), 1);
    // Stored after B2 on purpose: the lookup by person key alone can then be seen to go by address
    // id and not by the order of writing.
    TEmpfaengerFullRec firstAddress = fullRecipient(QStringLiteral("4711"), QStringLiteral("A1"));
    firstAddress.Personennummer = 76;
    ASSERT_EQ(put(firstAddress), 1);

    QString anrede1, anrede2;
    ASSERT_EQ(empfaenger->GetEmpfaengerBriefanrede("4711", "B2", anrede1, anrede2), 1);
    EXPECT_EQ(anrede1, own.BriefAnrede1Original) << "an empty line falls back to the host's original";
    EXPECT_EQ(anrede2, own.BriefAnrede2);
    EXPECT_EQ(empfaenger->GetEmpfaengerBriefanrede("4711", "C3", anrede1, anrede2), -1);

    // The blank before the name addition is set even when there is none, hence the one at the end.
    EXPECT_EQ(empfaenger->GetEmpfaengerBez("4711", "B2"), QStringLiteral("Jürgen O'Brien-Weiß "));
    EXPECT_EQ(empfaenger->GetEmpfaengerBez("4711", "A1"), QStringLiteral("Jürgen O'Brien-Weiß <jun.> & \"Sohn\""));
    EXPECT_EQ(empfaenger->GetEmpfaengerBez("0815", "A1"), QString());

    // Takes the person key but returns the Personennummer. Two rows qualify, B2 with 77 and A1
    // with 76, and A1 comes first.
    EXPECT_EQ(empfaenger->GetPersnr("4711"), 76) << "the row of the first address";
    EXPECT_EQ(empfaenger->GetPersnr("0815"), -1);
    EXPECT_EQ(memo.lines, QStringList()) << "a recipient that is not there is no error";
}

TEST(RecipientRecord, InitEmptiesAllButTheOriginalSalutationsAndTheMark)
{
    // Starts from a filled record, so a field that InitEmpfaenger forgets keeps its old value and
    // is named by describe(). The call is static, so no database is needed.
    TEmpfaengerFullRec r = fullRecipient();
    r.IstAnonymisiert = true;
    TclsEmpfaenger::InitEmpfaenger(r);
    TEmpfaengerFullRec expected;
    // These three outlive the call, so code that reuses a record has to reset them itself if it
    // wants them gone.
    expected.BriefAnrede1Original = fullRecipient().BriefAnrede1Original;
    expected.BriefAnrede2Original = fullRecipient().BriefAnrede2Original;
    expected.IstAnonymisiert = true;
    EXPECT_EQ(describe(r), describe(expected));
    EXPECT_EQ(r.AdresseChangeAm, DateNotSet());
}

TEST_P(RecipientsTest, ArchiveRoundTripLosesNothing)
{
    ASSERT_EQ(put(fullRecipient()), 1);
    TEmpfaengerFullRec second = fullRecipient(QStringLiteral("4711"), QStringLiteral("A2"));
    second.Vorname.clear();
    // An empty line in the middle and a break at the end are the hard part: an XML parser turns a
    // bare line break within an attribute into a blank, so breaks survive only as character
    // references.
    second.Adresse = QStringLiteral("Frau\r\n\r\nLeerzeile oben & \"unten\"\r\n");
    ASSERT_EQ(put(second), 1);
    const QStringList before = rows(QStringLiteral("Empfaenger"), QStringLiteral("EmpfPersnr, EmpfAdressID"));

    // Filters are dropped before the query is built, so that the export covers both rows and not
    // some earlier selection.
    empfaenger->RemoveFilterAll();
    ASSERT_EQ(empfaenger->BuildSQL(), 1);
    pugi::xml_document exported;
    pugi::xml_node archive = exported.append_child("Archiv");
    ASSERT_EQ(empfaenger->XMLExportAll(exported, archive, QStringLiteral("Empfaenger")), 1);
    // Goes through text and a second parse instead of handing over the tree, so that escaping and
    // reading back are tested too.
    std::ostringstream file;
    exported.save(file);

    // With the table empty, each row found after the import must have come from the archive.
    db().exec(QStringLiteral("DELETE FROM Empfaenger"));
    pugi::xml_document imported;
    ASSERT_TRUE(imported.load_string(file.str().c_str()));
    test::RecordingProgress progress;
    EXPECT_EQ(empfaenger->XMLImport(imported, imported.child("Archiv"), QStringLiteral("Empfaenger"), &progress), 1)
        << memoText().toStdString();

    EXPECT_EQ(rows(QStringLiteral("Empfaenger"), QStringLiteral("EmpfPersnr, EmpfAdressID")), before);
    EXPECT_EQ(progress.texts, QStringList{QStringLiteral("Importiere Empfänger...")});
    // Two rows are imported, so the bar runs up to 2 and has to end there.
    EXPECT_EQ(progress.maximum, 2);
    EXPECT_EQ(progress.values.last(), 2);
    EXPECT_EQ(memo.lines, QStringList());
}

TEST_P(RecipientsTest, ArchiveImportKeepsTheStoredRows)
{
    ASSERT_EQ(put(fullRecipient(QStringLiteral("1"))), 1);
    ASSERT_EQ(put(fullRecipient(QStringLiteral("2"))), 1);
    empfaenger->RemoveFilterAll();
    ASSERT_EQ(empfaenger->BuildSQL(), 1);
    pugi::xml_document archive;
    // The document itself serves as parent, without an element in between, and the import below is
    // given the same node.
    ASSERT_EQ(empfaenger->XMLExportAll(archive, archive, QStringLiteral("Empfaenger")), 1);

    // After the export, row 1 gets newer data and row 2 disappears. The archive thus holds an
    // outdated copy of the one and the only copy of the other.
    db().exec(QStringLiteral("UPDATE Empfaenger SET Nachname=? WHERE EmpfPersnr=?"), {QStringLiteral("Neuer Name"), QStringLiteral("1")});
    db().exec(QStringLiteral("DELETE FROM Empfaenger WHERE EmpfPersnr=?"), {QStringLiteral("2")});

    EXPECT_EQ(empfaenger->XMLImport(archive, archive, QStringLiteral("Empfaenger")), 1);
    EXPECT_EQ(get("1", "A1").Nachname, QStringLiteral("Neuer Name")) << "the current row wins";
    EXPECT_EQ(describe(get("2", "A1")), describe(fullRecipient(QStringLiteral("2"))));
    // Row 1 was not taken over, yet it does not count as skipped.
    EXPECT_EQ(empfaenger->SkippedImportRows(), 0);
    EXPECT_EQ(memo.lines, QStringList()) << "a row that is stored already is no warning";
}

TEST_P(RecipientsTest, ArchiveImportFailures)
{
    pugi::xml_document archive;
    // A missing element is an ordinary result: -1, with no report and no memo line.
    EXPECT_EQ(empfaenger->XMLImport(archive, archive, QStringLiteral("Empfaenger")), -1) << "no element";
    EXPECT_EQ(memo.lines, QStringList());

    // Built by hand in the shape the import reads: an element named after the table, one child per
    // row, the columns as attributes. A row may leave columns out, as the first one gives only its
    // keys and is still stored.
    pugi::xml_node rowsElement = archive.append_child("Empfaenger");
    pugi::xml_node good = rowsElement.append_child("Empfaenger00000");
    good.append_attribute("EmpfPersnr") = "1";
    good.append_attribute("EmpfAdressID") = "A1";
    // Placed second, so that one good row is already stored when this one is refused; the count at
    // the end is therefore 1.
    pugi::xml_node bad = rowsElement.append_child("Empfaenger00001");
    bad.append_attribute("EmpfPersnr") = "2";
    bad.append_attribute("EmpfAdressID") = "A1";
    bad.append_attribute("EMailChangeAm") = "kein Datum";
    // The archive import, the only reader, runs with the collector interactive: the refused value's
    // report raises. Taking back the rows stored before it is the archive import's unit of work.
    try {
        empfaenger->XMLImport(archive, archive, QStringLiteral("Empfaenger"));
        ADD_FAILURE() << "the refused row raises its report";
    } catch (const ProgramError &e) {
        // Checked in two parts, the start with the code and the passage naming column and value,
        // which leaves the wording between them open.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("FEHLER - clsEntity: Fehlercode 906; "))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("EMailChangeAm Fehler: Ungültiges Datum 'kein Datum'"))) << e.text().toStdString();
    }
    EXPECT_TRUE(memoText().contains(QStringLiteral("clsEntity: Fehlercode 906 - "))) << memoText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Empfaenger")).toInt(), 1) << "the rows before the bad one stay";
}

TEST_P(RecipientsTest, RefusedWritesAreReported)
{
    // Each person number once, so that the database refuses a second recipient of the same person.
    db().exec(QStringLiteral("CREATE UNIQUE INDEX test_one_person ON Empfaenger (Personennummer)"));
    TEmpfaengerFullRec first = fullRecipient(QStringLiteral("1"));
    first.Personennummer = 1;
    ASSERT_EQ(put(first), 1);
    TEmpfaengerFullRec second = fullRecipient(QStringLiteral("2"));
    second.Personennummer = 2;
    ASSERT_EQ(put(second), 1);

    // Recipient 3 has no row yet, so put() tries to add one. Person number 1 is taken, the index
    // refuses it, and the report carries code 102.
    TEmpfaengerFullRec clashingNew = fullRecipient(QStringLiteral("3"));
    clashingNew.Personennummer = 1;
    EXPECT_TRUE(raisedReport([&] { put(clashingNew); }).startsWith("FEHLER - clsEmpfaenger: Fehlercode 102; Empfaenger 3/A1: "));
    EXPECT_TRUE(memoText().contains(QStringLiteral("clsEmpfaenger: Fehlercode 102"))) << memoText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Empfaenger WHERE EmpfPersnr = '3'")).toInt(), 0);

    // Recipient 2 has a row, so the same clash now hits the update and is reported with code 104
    // instead.
    TEmpfaengerFullRec clashingChange = second;
    clashingChange.Personennummer = 1;
    EXPECT_TRUE(raisedReport([&] { put(clashingChange); }).startsWith("FEHLER - clsEmpfaenger: Fehlercode 104; Empfaenger 2/A1: "));
    EXPECT_TRUE(memoText().contains(QStringLiteral("clsEmpfaenger: Fehlercode 104"))) << memoText().toStdString();
    // The refused update must leave the row as it was, with person number 2.
    EXPECT_EQ(get("2", "A1").Personennummer, 2);

    // Keeps the large person number from fullRecipient(), which no stored row has, so the index
    // lets it in.
    EXPECT_EQ(put(fullRecipient(QStringLiteral("4"))), 1) << "the class goes on working after a refusal";
}

// Covers the TEST_P cases of RecipientsTest only; the plain RecipientRecord test belongs to
// another suite and needs no backend.
KELMIRAD_BACKENDS(RecipientsTest);

} // namespace
