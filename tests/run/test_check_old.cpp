/*
 * Tests the check for old, unhandled letters and the reminder mails that follow it, against a
 * database and a test mail server; a separate test at the end covers listing and opening SQL log
 * files. A typical case inserts letters, calls the check with a day text and compares the recorded
 * memo lines. The mail cases then call OnMails, which works on what the preceding check found, so
 * the check has to come first. Results are read from the view, the messages the server kept, the
 * mail log table and the texts shown to the user.
 */
#include "MailFixture.h"

#include "RecordingShell.h"
#include "clsBerater.h"
#include "clsModule.h"
#include "uCheckOld.h"
#include "uSQLLogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

using namespace kelmirad;

namespace {

// Adviser numbers are shown in groups of three, two and two digits, so 1010102 appears as "101 01
// 02". A, B and R have a row in Berater; Missing has none and tests the path for an unknown
// adviser.
constexpr int A = 1010101;
constexpr int B = 1010102;
constexpr int R = 1010104;
constexpr int Missing = 1019999;

// What the window would show.
class RecordingView : public ICheckOldView {
public:
    // Because clearing really empties the list, the tests can compare the whole of it with the
    // output of the latest run.
    void ClearMemo() override { lines.clear(); }
    void AddLine(const QString &line) override { lines << line; }
    // Each call overwrites the one before, so a test sees the final position and maximum, not the
    // steps between.
    void SetProgress(int position, int maximum) override { progress = {position, maximum}; }
    void FocusDays() override { ++focused; }

    QStringList lines;
    // Starts at a pair no real progress report would give, so a missing call cannot pass for 0 of
    // 0.
    std::pair<int, int> progress{-1, -1};
    int focused = 0;
};

// Owns the adviser object, the module and the view that the check works with. The program reaches
// the first two through global pointers, which set-up fills and tear-down clears.
class CheckOldTest : public test::MailTest {
protected:
    void SetUp() override
    {
        MailTest::SetUp();
        // A failed or skipped base set-up returns only from its own function, so the state is
        // tested here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Local time, as the program's clock gives it.
        clock->set(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
        // The names test the heading: " Herbst " loses its blanks and gives "Aktion Herbst vom:
        // ...", while the empty name gives "Aktion vom: ...". Run 2 is a day younger than run 1. A
        // run number without a row here, such as 7, is headed "unbekannt:".
        db().exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum) VALUES (1, ' Herbst ', ?), (2, '', ?)"),
                  {QDateTime(QDate(2026, 3, 2), QTime(9, 0)), QDateTime(QDate(2026, 3, 3), QTime(9, 0))});
        const struct {
            int bp;
            const char *anrede, *name, *vorname, *mail1, *mail2;
        } persons[] = {
            {1, "Frau", "Adam", "Anna", "anna@beispiel.de", ""},
            {2, "Herr", "Berg", "Bernd", "bernd@beispiel.de", ""},
            {4, "Herr", "Dorn", "Dieter", "refuse@beispiel.de", ""},
        };
        // The adviser number repeats the three key columns: bp 4 gives 1010100 + 4 = 1010104,
        // which is R.
        for (const auto &p : persons)
            db().exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Anrede, Ber_Name, Ber_Vorname, Ber_E_Mail, Ber_E_Mail2) "
                                     "VALUES (101, 1, ?, ?, ?, ?, ?, ?, ?)"),
                      {p.bp, 1010100 + p.bp, QString::fromUtf8(p.anrede), QString::fromUtf8(p.name), QString::fromUtf8(p.vorname),
                       QString::fromUtf8(p.mail1), QString::fromUtf8(p.mail2)});
        berater = std::make_unique<TBerater>(data->QueryBerater, data->QueryDCBerater);
        // These globals do not own their objects; the fixture members must live as long as they
        // are set.
        cBerater = berater.get();
        QVModule = &module;
        // With the mail module off a check still runs but leaves the mails disabled, so the mail
        // tests depend on this setting.
        ini->xMailModulSettings.xModulActive->Write(true);
        check = std::make_unique<TCheckOld>(db(), view);
    }

    void TearDown() override
    {
        // Undone in reverse: first the check that uses the globals, then the pointers, then the
        // adviser object. The base comes last because berater was built on queries of its data
        // module.
        check.reset();
        QVModule = nullptr;
        cBerater = nullptr;
        berater.reset();
        MailTest::TearDown();
    }

    // The date is a QVariant so that a test can store a letter without one.
    void letter(int run, int adviser, const QVariant &made, bool printed = false, bool blocked = false)
    {
        // The counter is not reset when a test empties the table, so letter numbers stay unique
        // within a test. They rise in order of insertion.
        db().exec(QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, Beraternr, Gedruckt, NichtDruckbar, ErstelltAm) VALUES (?, ?, ?, ?, ?, ?)"),
                  {++lastLetter, run, adviser, printed, blocked, made});
    }
    // A letter made yesterday.
    void oldLetter(int run, int adviser) { letter(run, adviser, QDateTime(QDate(2026, 3, 4), QTime(10, 0))); }

    // Sets the text as the day field would hold it, then runs the check. The result is false for
    // an unusable text and for a database failure.
    bool checkDays(const QString &days)
    {
        check->DaysText = days;
        return check->OnCheck();
    }
    // The plain listener's messages, decoded.
    QList<QJsonObject> mails(const QString &listener = QStringLiteral("plain"))
    {
        QList<QJsonObject> result;
        // Callers index the result, so they depend on the order in which the server lists its
        // messages.
        for (const QString &file : test::SmtpServer::messages(listener))
            result << test::decodeMessage(file);
        return result;
    }
    // Run, adviser and success of each mail-log row, oldest first.
    QStringList logRows()
    {
        QStringList rows;
        QSqlQuery q = db().exec(QStringLiteral("SELECT Aktionsnummer, Beraternummer, Erfolg FROM EMailLog ORDER BY Lnr"));
        // Success is turned into 1 or 0 here, so the rows read alike however the database returns
        // a boolean: "2/1010101/1" is run 2, adviser 1010101, sent.
        while (q.next())
            rows << QStringLiteral("%1/%2/%3").arg(q.value(0).toLongLong()).arg(q.value(1).toLongLong()).arg(q.value(2).toBool() ? 1 : 0);
        return rows;
    }

    std::unique_ptr<TBerater> berater;
    TQVModule module;
    RecordingView view;
    std::unique_ptr<TCheckOld> check;
    int lastLetter = 0;
};

// Around each limit: a letter made a second before it counts, one made at it does not. Printed,
// blocked and undated letters never count.
TEST_P(CheckOldTest, TheDayLimitCountsLettersMadeBeforeTheStartOfTheDayAfter)
{
    // With the clock at 5 March the limit is midnight of that day plus one, less the days: 0 gives
    // 6 March, 1 gives 5 March, 5 gives 1 March. Zero days therefore includes the whole of today.
    const struct {
        int days;
        QDateTime limit;
    } cases[] = {
        {0, QDateTime(QDate(2026, 3, 6), QTime(0, 0))},
        {1, QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
        {5, QDateTime(QDate(2026, 3, 1), QTime(0, 0))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        // Letters of the previous case would otherwise be counted again and change the expected "1
        // Dokument".
        db().exec(QStringLiteral("DELETE FROM Dokument"));
        EXPECT_EQ(TCheckOld::Limit(c.days), c.limit);
        // For one day this is 4 March 23:59:59, which counts, while the letter made at 5 March
        // 00:00:00 does not.
        const QDateTime before = c.limit.addSecs(-1);
        letter(1, A, before);
        letter(1, A, c.limit);
        // Three days earlier than the letter that counts, so age cannot be what keeps this one and
        // the next out; only the printed or blocked flag can.
        letter(1, A, before.addDays(-3), true, false);
        letter(1, A, before.addDays(-3), false, true);
        // A null value that still has the date type, so the column is stored as NULL.
        letter(1, A, QVariant(QMetaType::fromType<QDateTime>()));
        ASSERT_TRUE(checkDays(QString::number(c.days)));
        EXPECT_EQ(check->xCnDaysOld, c.days);
        // Five letters were stored, and exactly one may appear in the count.
        EXPECT_EQ(view.lines, (QStringList{QStringLiteral("Prüfung startet..."), QString(), QStringLiteral("Aktion Herbst vom: 02.03.2026:"),
                                           QStringLiteral("   101 01 01 Adam, Anna: 1 Dokument"), QString(),
                                           QStringLiteral("1 Aktion(en) mit unbearbeiteten Dokumenten gefunden.")}));
    }
}

TEST_P(CheckOldTest, TheMemoListsRunsNewestFirstWithTheirAdvisersInOrder)
{
    // Inserted with B before A and Missing before B, so the expected order has to come from the
    // check and not from the order of insertion.
    oldLetter(1, B);
    oldLetter(1, A);
    oldLetter(1, A);
    oldLetter(2, Missing);
    oldLetter(2, B);
    oldLetter(7, A);
    // Blanks around the number are accepted, unlike the texts in the test for invalid day fields.
    ASSERT_TRUE(checkDays(QStringLiteral(" 1 ")));
    // Runs appear as 7, 2, 1, and within a run the adviser numbers rise. Letters of the same run
    // and adviser share one line: the two for run 1 and A become "2 Dokumente". An adviser without
    // a row is still listed, with @FAIL@ in place of the name.
    EXPECT_EQ(view.lines, (QStringList{
                              QStringLiteral("Prüfung startet..."),
                              QString(),
                              QStringLiteral("unbekannt:"),
                              QStringLiteral("   101 01 01 Adam, Anna: 1 Dokument"),
                              QString(),
                              QStringLiteral("Aktion vom: 03.03.2026:"),
                              QStringLiteral("   101 01 02 Berg, Bernd: 1 Dokument"),
                              QStringLiteral("   101 99 99 @FAIL@: 1 Dokument"),
                              QString(),
                              QStringLiteral("Aktion Herbst vom: 02.03.2026:"),
                              QStringLiteral("   101 01 01 Adam, Anna: 2 Dokumente"),
                              QStringLiteral("   101 01 02 Berg, Bernd: 1 Dokument"),
                              QString(),
                              QStringLiteral("3 Aktion(en) mit unbearbeiteten Dokumenten gefunden."),
                          }));
    // Progress counts pairs of run and adviser, not letters: the six letters form the five pairs
    // 7/A, 2/B, 2/Missing, 1/A and 1/B.
    EXPECT_EQ(view.progress, std::make_pair(5, 5));

    // Nothing old: the count line says so.
    db().exec(QStringLiteral("DELETE FROM Dokument"));
    ASSERT_TRUE(checkDays(QStringLiteral("1")));
    EXPECT_EQ(view.lines, (QStringList{QStringLiteral("Prüfung startet..."), QString(), QStringLiteral("0 Aktion(en) mit unbearbeiteten Dokumenten gefunden.")}));
}

TEST_P(CheckOldTest, ADayFieldWithoutANumberChecksNothing)
{
    oldLetter(1, A);
    // A leftover line shows whether the memo was touched: a check that got as far as clearing it
    // would remove this text.
    view.lines = QStringList{QStringLiteral("alt")};
    // Letters, nothing, a decimal comma and a trailing letter are all refused; a number at the
    // start of the text is not enough.
    for (const char *text : {"abc", "", "1,5", "2x"}) {
        SCOPED_TRACE(text);
        ui.clear();
        view.focused = 0;
        // Set to a value none of the texts contains, to show that a refused text leaves the last
        // valid day count in place.
        check->xCnDaysOld = 3;
        EXPECT_FALSE(checkDays(QString::fromUtf8(text)));
        EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Ungültiger Wert im Feld Tage.")});
        EXPECT_EQ(view.focused, 1);
        EXPECT_EQ(view.lines, QStringList{QStringLiteral("alt")});
        EXPECT_EQ(check->xCnDaysOld, 3);
        EXPECT_FALSE(check->MailsEnabled);
    }
}

TEST_P(CheckOldTest, OpeningReadsTheSettingAndMailsFollowTheModule)
{
    // The setting is read when the form starts, not when the check is built, so writing it here is
    // early enough.
    ini->xBaseSettings.xDaysOld->Write(7);
    check->Formularstart(false);
    EXPECT_EQ(check->DaysText, QStringLiteral("7"));
    EXPECT_TRUE(check->CheckEnabled && check->DaysEnabled);
    EXPECT_FALSE(check->MailsEnabled);
    // An automatic start switches off the check button, the day field and the mails together, so
    // the user cannot interfere with it.
    check->Formularstart(true);
    EXPECT_TRUE(check->Automatic);
    EXPECT_FALSE(check->CheckEnabled || check->DaysEnabled || check->MailsEnabled);

    oldLetter(1, A);
    // The form is started anew in each pass, because the module setting may be read there or
    // during the check. The mails may become available only after a check with the module on.
    for (const bool on : {false, true}) {
        ini->xMailModulSettings.xModulActive->Write(on);
        check->Formularstart(false);
        ASSERT_TRUE(checkDays(QStringLiteral("1")));
        // Six lines: start, blank, run heading, adviser, blank and the closing count.
        EXPECT_EQ(view.lines.size(), 6) << "the check runs either way";
        EXPECT_EQ(check->MailsEnabled, on);
    }
}

TEST_P(CheckOldTest, ADatabaseFailureIsShownAsAWarning)
{
    oldLetter(1, A);
    // Renaming the table makes the query fail in the database itself, so the real error path is
    // taken.
    db().exec(QStringLiteral("ALTER TABLE Dokument RENAME TO DokumentWeg"));
    // An EXPECT and not an ASSERT, since an early return would skip the rename back at the end of
    // the test.
    EXPECT_FALSE(checkDays(QStringLiteral("1")));
    EXPECT_EQ(ui.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Prüfung auf alte, unbearbeitete Dokumente nicht möglich.")});
    EXPECT_FALSE(check->MailsEnabled);
    db().exec(QStringLiteral("ALTER TABLE DokumentWeg RENAME TO Dokument"));
}

// One adviser, one letter: the addresses the reminder goes to and the salutation.
TEST_P(CheckOldTest, AReminderGoesToTheAddressesTheSettingsAllow)
{
    const struct {
        const char *name, *anrede, *mail1, *mail2, *standard, *to, *cc, *greeting;
    } cases[] = {
        {"own address", "Frau", "anna@beispiel.de", "", "", "anna@beispiel.de", "", "Sehr geehrte Frau Adam,"},
        {"disallowed domain", "Herr", "anna@fremd.com", "", "standard@example.org", "absender@beispiel.de", "", "Sehr geehrter Herr Adam,"},
        {"blank, standard recipient", " Frau ", "", "", "standard@example.org", "standard@example.org", "", "Sehr geehrte Frau Adam,"},
        {"blank, no standard recipient", "", " ", "", "", "absender@beispiel.de", "", "Sehr geehrter Herr Adam,"},
        {"copy allowed", "Frau", "anna@beispiel.de", "anna2@example.org", "", "anna@beispiel.de", "anna2@example.org", "Sehr geehrte Frau Adam,"},
        {"copy disallowed", "Frau", "anna@beispiel.de", "anna2@fremd.com", "", "anna@beispiel.de", "", "Sehr geehrte Frau Adam,"},
    };
    // Two letters for the same run and adviser must lead to a single mail that names the number 2.
    oldLetter(1, A);
    oldLetter(1, A);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The server keeps messages between cases, so they are removed before exactly one is
        // expected.
        test::SmtpServer::clear();
        db().exec(QStringLiteral("UPDATE Berater SET Ber_Anrede = ?, Ber_E_Mail = ?, Ber_E_Mail2 = ? WHERE Beraternr = ?"),
                  {QString::fromUtf8(c.anrede), QString::fromUtf8(c.mail1), QString::fromUtf8(c.mail2), A});
        // The adviser class keeps the rows it has met.
        berater = std::make_unique<TBerater>(data->QueryBerater, data->QueryDCBerater);
        // The assignment above destroyed the object this global pointed to, so it has to be set
        // again before the next check.
        cBerater = berater.get();
        ini->xMailSettings.xMailTo->Write(QString::fromUtf8(c.standard));
        ASSERT_TRUE(checkDays(QStringLiteral("1")));
        ASSERT_TRUE(check->MailsEnabled);
        check->OnMails();
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
        const QList<QJsonObject> sent = mails();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0]["to"].toString(), QString::fromUtf8(c.to));
        EXPECT_EQ(sent[0]["cc"].toString(), QString::fromUtf8(c.cc));
        EXPECT_EQ(sent[0]["subject"].toString(), QStringLiteral("Kelmirad - Nicht gedruckte Briefe"));
        // Line ends are made uniform and outer white space is cut, so only the wording and the
        // blank lines inside the text are compared.
        EXPECT_EQ(sent[0]["body"].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(),
                  QString::fromUtf8(c.greeting) + QStringLiteral("\n\naus vorangegangenen Druckläufen sind noch 2 unbearbeitete Briefe vorhanden.\n"
                                                                 "Bitte veranlassen Sie den Ausdruck.\n\nMit freundlichen Grüßen\nZOZ18 Fachadministrator"));
        // OnMails starts with an empty memo: the lines of the check before it are gone.
        EXPECT_EQ(view.lines, (QStringList{QStringLiteral("Senden Mails startet..."),
                                           QStringLiteral("101 01 01 Adam, Anna: Meldung für 2 Briefe wurde gemailt an ") + QString::fromUtf8(c.to)}));
        // The log table is not emptied between cases and grows by a row each time, so only the
        // newest row is compared.
        EXPECT_EQ(logRows().last(), QStringLiteral("1/1010101/1"));
    }
}

// One mail per run and adviser; an adviser without a row gets none.
TEST_P(CheckOldTest, EachRunAndAdviserGetsItsOwnMailAndAMissingAdviserNone)
{
    oldLetter(1, A);
    oldLetter(2, A);
    oldLetter(2, A);
    oldLetter(2, Missing);
    // A number that does not have seven digits is shown as it is, "-1:", and not split into
    // groups.
    oldLetter(2, -1);
    ASSERT_TRUE(checkDays(QStringLiteral("1")));
    check->OnMails();
    // The mails follow the order of the memo: run 2 with advisers -1, 1010101 and 1019999, then
    // run 1. Adviser A has letters in both runs and so gets two mails, not one for three letters.
    EXPECT_EQ(view.lines, (QStringList{QStringLiteral("Senden Mails startet..."), QStringLiteral("-1: Berater nicht gefunden, keine Mail."),
                                       QStringLiteral("101 01 01 Adam, Anna: Meldung für 2 Briefe wurde gemailt an anna@beispiel.de"),
                                       QStringLiteral("101 99 99: Berater nicht gefunden, keine Mail."),
                                       QStringLiteral("101 01 01 Adam, Anna: Meldung für 1 Brief wurde gemailt an anna@beispiel.de")}));
    // Advisers that get no mail still count as handled, so four pairs are reported for two mails.
    EXPECT_EQ(view.progress, std::make_pair(4, 4));
    const QList<QJsonObject> sent = mails();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0]["body"].toString().contains(QStringLiteral("noch 2 unbearbeitete Briefe")));
    // A single letter changes the ending of the adjective as well as the noun.
    EXPECT_TRUE(sent[1]["body"].toString().contains(QStringLiteral("noch 1 unbearbeiteter Brief")));
    // An adviser that was not found leaves no row in the mail log, not even one marked as failed.
    EXPECT_EQ(logRows(), (QStringList{QStringLiteral("2/1010101/1"), QStringLiteral("1/1010101/1")}));
}

TEST_P(CheckOldTest, WithoutMailServerOrSenderNothingIsSent)
{
    oldLetter(1, A);
    ASSERT_TRUE(checkDays(QStringLiteral("1")));
    // Kept to show that a refused OnMails leaves the result of the check on screen.
    const QStringList checked = view.lines;

    ini->xMailSettings.xMailServerActive->Write(false);
    check->OnMails();
    EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Diese Funktion ist nur bei aktiviertem Mailserver ausführbar.")});

    // The server is switched on again so that the second refusal can come only from the missing
    // sender.
    ini->xMailSettings.xMailServerActive->Write(true);
    ASSERT_EQ(users->DeleteUser({QStringLiteral("tester"), test::Sender}), 1);
    // Drops the first message, as the next comparison expects exactly one error.
    ui.clear();
    check->OnMails();
    EXPECT_EQ(ui.texts(QStringLiteral("error")),
              QStringList{QStringLiteral("Ihr aktuell angemeldeter Benutzer ist nicht als Absender eingetragen.\n"
                                         "Vor einer Datenübernahme muss dies in den Administrativen Aufgaben erledigt werden.")});
    EXPECT_EQ(view.lines, checked);
    EXPECT_TRUE(mails().isEmpty());
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_P(CheckOldTest, ARefusedRecipientGetsALineOfItsOwnAndTheOthersGoOut)
{
    // From here mail goes to the listener that refuses a recipient, which is why the messages are
    // later read from "refuse" and not from the default.
    setServer(QStringLiteral("localhost"), QString::number(test::SmtpServer::port("REFUSE")), false, false);
    oldLetter(1, A);
    // Stored between the other two, but advisers are handled by rising number, so 1010104 comes
    // last and its line is the fourth.
    oldLetter(1, R);
    oldLetter(1, B);
    ASSERT_TRUE(checkDays(QStringLiteral("1")));
    check->OnMails();
    // Must stop the test when lines are missing, since the fourth is accessed by index below.
    ASSERT_EQ(view.lines.size(), 4);
    EXPECT_EQ(view.lines.mid(0, 3), (QStringList{QStringLiteral("Senden Mails startet..."),
                                                 QStringLiteral("101 01 01 Adam, Anna: Meldung für 1 Brief wurde gemailt an anna@beispiel.de"),
                                                 QStringLiteral("101 01 02 Berg, Bernd: Meldung für 1 Brief wurde gemailt an bernd@beispiel.de")}));
    // The refused one says why, in the transport's words.
    EXPECT_TRUE(view.lines[3].startsWith(QStringLiteral("101 01 04 Dorn, Dieter: Meldung für 1 Brief konnte NICHT gemailt werden.\n"
                                                        "Grund: Versand an den Mailserver localhost:")))
        << view.lines[3].toStdString();
    // 550 is the SMTP reply code for a mailbox that is not available; the server's answer has to
    // reach the user.
    EXPECT_TRUE(view.lines[3].contains(QStringLiteral("550"))) << view.lines[3].toStdString();
    // A refused recipient is reported in the memo only, without a message box that would halt the
    // remaining mails.
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_EQ(mails(QStringLiteral("refuse")).size(), 2);
    // The refused mail is logged too, with 0 for success.
    EXPECT_EQ(logRows(), (QStringList{QStringLiteral("1/1010101/1"), QStringLiteral("1/1010102/1"), QStringLiteral("1/1010104/0")}));
}

// GoogleTest runs a TEST_P body only for parameters supplied to its suite, so the suite has to be
// named here.
KELMIRAD_BACKENDS(CheckOldTest);

// The SQL log files: only files named so (in any case), names descending.
TEST(SQLLogs, ListsTheLogFilesNewestFirstAndOpensOne)
{
    QTemporaryDir archive;
    // Three names match, one of them in lower case. The last two contain "Protokoll" but do not
    // begin with "SQL-Protokoll", so they must be left out.
    for (const char *name : {"SQL-Protokoll 2026-03-01 080000 001.txt", "sql-protokoll 2026-03-02 090000 002.txt",
                             "SQL-Protokoll 2026-03-03 100000 003.txt", "Protokoll.txt", "Liste SQL-Protokoll.txt"}) {
        QFile file(archive.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder whose name begins like a log file must not be listed either.
    ASSERT_TRUE(QDir(archive.path()).mkdir(QStringLiteral("SQL-Protokoll Ordner")));

    TSQLLogs logs;
    logs.Fill(archive.path());
    // Case must not affect the order: in a descending comparison by character code, the lower-case
    // name would come first.
    EXPECT_EQ(logs.Files(), (QStringList{QStringLiteral("SQL-Protokoll 2026-03-03 100000 003.txt"), QStringLiteral("sql-protokoll 2026-03-02 090000 002.txt"),
                                         QStringLiteral("SQL-Protokoll 2026-03-01 080000 001.txt")}));

    RecordingShell shell;
    setShell(&shell);
    // The number is a position in Files(), so 1 opens the log of 2 March. Position 3 lies just
    // past the end of three files and must fail without reaching the shell, as the single recorded
    // call shows.
    EXPECT_TRUE(logs.DoOpen(1));
    EXPECT_FALSE(logs.DoOpen(3));
    ASSERT_EQ(shell.calls().size(), 1);
    EXPECT_EQ(shell.calls()[0].operation, Shell::Operation::Open);
    EXPECT_EQ(shell.calls()[0].file, archive.filePath(QStringLiteral("sql-protokoll 2026-03-02 090000 002.txt")));
    EXPECT_EQ(shell.calls()[0].folder, archive.path());

    // A failing shell says so.
    ScriptedInteraction ui;
    setInteraction(&ui);
    shell.setResult(Shell::NoAssociation);
    EXPECT_FALSE(logs.DoOpen(0));
    // The shell and the interaction are locals, so the globals are cleared before an ASSERT can
    // leave the function.
    setInteraction(nullptr);
    setShell(nullptr);
    ASSERT_EQ(ui.texts(QStringLiteral("error")).size(), 1);
    // Only the start is compared, because the rest of the file name and the reason follow.
    EXPECT_TRUE(ui.texts(QStringLiteral("error"))[0].startsWith(QStringLiteral("Die Datei konnte nicht geöffnet werden:\n") + archive.filePath(QStringLiteral("SQL-Protokoll 2026-03-03"))));

    // No logs, or no folder at all: an empty list.
    for (const QString &folder : {archive.filePath(QStringLiteral("SQL-Protokoll Ordner")), archive.filePath(QStringLiteral("fehlt")), QString()}) {
        logs.Fill(folder);
        EXPECT_TRUE(logs.Files().isEmpty()) << folder.toStdString();
        // With no entries, position 0 is already out of range.
        EXPECT_FALSE(logs.DoOpen(0));
    }
}

} // namespace
