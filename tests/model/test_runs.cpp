/*
 * Checks the life of a run in the Aktion table: numbering and folder creation, finding and
 * renaming, finishing, deletion, clean-up and the way to the archive and back. CreateAktion writes
 * the row first, marked as faulty, and then makes the folder; FinishAktion takes the mark away,
 * and ClearAktionen uses it to find abandoned runs. The tests compare the getters of the class
 * with the columns read by SQL. Some lookups report a missing run with a code, others only return
 * -1 or a default value.
 */
#include "ArchivInfo.h"
#include "RaisedReport.h"
#include "RunsFixture.h"
#include "tools.h"

#include <QFile>

using namespace kelmirad;
using kelmirad::test::RunsTest;
using kelmirad::test::raisedReport;

namespace {

class RunTest : public RunsTest {
protected:
    // A column name can't be a bound parameter, so it is put into the text of the statement; the
    // run number is bound.
    QVariant column(int run, const QString &name) { return scalar(QStringLiteral("SELECT %1 FROM Aktion WHERE Aktionsnummer = ?").arg(name), {run}); }
};

TEST_P(RunTest, TheFirstRunGetsNumberOneAndItsFolderWithEveryColumnSet)
{
    ASSERT_EQ(runs->CreateAktion("Januar", "anna", true, "platz-7"), 1);

    EXPECT_EQ(runs->Aktionsnummer(), 1);
    EXPECT_EQ(runs->Folder(), "anna/2024-06-05_0001");
    EXPECT_EQ(runs->GetFolder(), archive.path() + "/anna/2024-06-05_0001");
    EXPECT_TRUE(QDir(runs->GetFolder()).exists()) << "created with its parents";
    // A new run counts as faulty until FinishAktion is called, so one that breaks off halfway
    // stays recognisable.
    EXPECT_TRUE(runs->AktionFehlerhaft());
    EXPECT_EQ(runs->AktionName(), "Januar");

    EXPECT_EQ(column(1, "Aktionname").toString(), "Januar");
    EXPECT_EQ(column(1, "Benutzer").toString(), "anna");
    EXPECT_EQ(column(1, "Computer").toString(), "platz-7");
    EXPECT_EQ(column(1, "UserFolder").toString(), "anna/2024-06-05_0001");
    EXPECT_EQ(Database::normalise(column(1, "Datum"), QMetaType::QDateTime).toDateTime(), clock.now());
    // A run without a mailing holds the DateNotSet value in this column, which GetMailDate also
    // returns for a run that doesn't exist.
    EXPECT_EQ(Database::normalise(column(1, "Mailversand"), QMetaType::QDateTime).toDateTime(), DateNotSet());
    EXPECT_TRUE(Database::normalise(column(1, "TestAktion"), QMetaType::Bool).toBool());
    EXPECT_FALSE(Database::normalise(column(1, "AktionErstellt"), QMetaType::Bool).toBool());
    EXPECT_TRUE(Database::normalise(column(1, "AktionFehlerhaft"), QMetaType::Bool).toBool());
    EXPECT_EQ(column(1, "AktionVersion").toString(), GetPgmVersion());

    ASSERT_EQ(runs->CreateAktion("Februar", "anna", false, "platz-7"), 2);
    EXPECT_EQ(runs->Folder(), "anna/2024-06-05_0002");
}

TEST_P(RunTest, TheNumberFollowsTheHighestAndTheFolderKeepsEveryDigit)
{
    struct Case {
        int highest;
        const char *folder;
    };
    // The number is padded to four digits but never cut: 9 leads to 0010, 998 to 0999 and 12344 to
    // 12345.
    const Case cases[] = {{9, "tester/2024-06-05_0010"}, {998, "tester/2024-06-05_0999"}, {12344, "tester/2024-06-05_12345"}};
    for (const Case &c : cases) {
        // The rows pile up over the loop, so each highest number must lie above the run created in
        // the round before: 9 and 10, then 998 and 999, then 12344 and 12345.
        insertRun(c.highest, false);
        const int run = runs->CreateAktion("x", "tester", false, "pc");
        EXPECT_EQ(run, c.highest + 1);
        EXPECT_EQ(runs->Folder(), c.folder);
        EXPECT_TRUE(QDir(archive.path() + "/" + c.folder).exists()) << c.folder;
    }
}

TEST_P(RunTest, ARunOfAnotherWorkstationIsNotNumberedTwice)
{
    ASSERT_EQ(runs->CreateAktion("hier", "tester", false, "pc"), 1);
    // The other workstation works on a connection and classes of its own.
    Database second(QStringLiteral("zweiter_platz_main"));
    ASSERT_TRUE(second.open(testDatabase->settings()));
    RecordSet query(second, "Aktion", "SELECT * FROM Aktion");
    RecordSet dcQuery(second, "DCAktion", "SELECT *  FROM Aktion");
    TAktion there(query, dcQuery);
    // The second set of classes sees run 1 through the shared database and goes on with 2, while
    // the first set has read only its own row.
    EXPECT_EQ(there.CreateAktion("dort", "bernd", false, "pc2"), 2);

    EXPECT_EQ(runs->CreateAktion("wieder hier", "tester", false, "pc"), 3) << "drawn from the database, not from the rows read";
    TAktionRec rec;
    EXPECT_EQ(runs->GetAktion(2, rec), 1) << "found after a re-read";
    EXPECT_EQ(rec.benutzer, "bernd");
}

TEST_P(RunTest, AFolderThatCannotBeMadeGivesMinusOneAndKeepsTheRow)
{
    // A plain file named like the user's folder makes it impossible to create the run's folder
    // beneath it.
    QFile blocker(archive.path() + "/tester");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_EQ(raisedReport([&] { runs->CreateAktion("x", "tester", false, "pc"); }),
              "FEHLER - clsAktion: Fehlercode 101; Der Ordner der Aktion kann nicht angelegt werden: " + archive.path() + "/tester/2024-06-05_0001");
    EXPECT_TRUE(reported("clsAktion", 101));
    EXPECT_TRUE(memo.lines.last().endsWith("tester/2024-06-05_0001")) << memo.lines.join("|").toStdString();
    // The row is written before the folder is made and isn't taken back, so number 1 stays used;
    // the next attempt below therefore names folder 0002.
    EXPECT_EQ(rows("Aktion"), 1);
    EXPECT_TRUE(Database::normalise(column(1, "AktionFehlerhaft"), QMetaType::Bool).toBool()) << "the row kept is marked as a failed run";

    // With an empty archive folder the path would be relative and end up in the working directory,
    // so creation is refused; the message shows the relative part alone.
    setArchiveFolder("");
    EXPECT_EQ(raisedReport([&] { runs->CreateAktion("y", "tester", false, "pc"); }),
              "FEHLER - clsAktion: Fehlercode 101; Der Ordner der Aktion kann nicht angelegt werden: tester/2024-06-05_0002")
        << "no archive folder: nowhere to put the files";
}

TEST_P(RunTest, TheCurrentRunAndItsFolder)
{
    // The path is stored with a backslash, and GetFolder must return it with forward slashes below
    // the archive folder.
    insertRun(4, true, "carl\\2023-12-01_0004");
    ASSERT_EQ(runs->CreateAktion("neu", "tester", false, "pc"), 5);

    EXPECT_EQ(runs->SetAktion(4), 1);
    EXPECT_EQ(runs->Aktionsnummer(), 4);
    EXPECT_EQ(runs->AktionName(), "Lauf 4");
    EXPECT_TRUE(runs->AktionFehlerhaft());
    EXPECT_EQ(runs->GetFolder(), archive.path() + "/carl/2023-12-01_0004") << "a folder written on Windows";

    EXPECT_EQ(runs->SetAktion(77), -1);
    // The number is taken over even though the run doesn't exist, but the folder is emptied.
    // Callers must look at the result of SetAktion and not at Aktionsnummer.
    EXPECT_EQ(runs->Aktionsnummer(), 77);
    EXPECT_EQ(runs->GetFolder(), "") << "no folder of another run stays current";
}

TEST_P(RunTest, LookupsOfAMissingRunReportTheirCode)
{
    struct Case {
        const char *operation;
        std::function<void(TAktion &)> call;
        int code;
    };
    TAktionRec rec;
    // Each operation has a code of its own, so a report tells which lookup failed; the missing
    // number 99 follows as detail.
    const Case cases[] = {
        {"GetAktion", [&](TAktion &a) { a.GetAktion(99, rec); }, 105},
        {"DeleteAktion", [](TAktion &a) { a.DeleteAktion(99); }, 107},
        {"RenameAktion", [](TAktion &a) { a.RenameAktion(99, "neu"); }, 111},
    };
    for (const Case &c : cases) {
        // Cleared per case, so that a report left by the previous operation can't satisfy the
        // checks.
        memo.lines.clear();
        EXPECT_EQ(raisedReport([&] { c.call(*runs); }), QStringLiteral("FEHLER - clsAktion: Fehlercode %1; 99").arg(c.code)) << c.operation;
        EXPECT_TRUE(reported("clsAktion", c.code)) << c.operation << ": " << memo.lines.join("|").toStdString();
        EXPECT_TRUE(memo.lines.last().endsWith(" - 99")) << c.operation;
    }
}

TEST_P(RunTest, RenameFinishPerformanceAndMailDateWriteTheirColumns)
{
    ASSERT_EQ(runs->CreateAktion("alt", "tester", true, "pc"), 1);

    EXPECT_EQ(runs->RenameAktion(1, "neu"), 1);
    EXPECT_EQ(runs->AktionName(), "neu");
    // The duration is given in milliseconds: 7,507,000 for 2 h 5 min 7 s. The column keeps it as a
    // time of day on 30 December 1899, here 02:05:07.
    EXPECT_EQ(runs->UpdatePerformance(1, 250, (2 * 3600 + 5 * 60 + 7) * 1000), 1);
    EXPECT_EQ(runs->FinishAktion(1), 1);
    EXPECT_FALSE(runs->AktionFehlerhaft());
    const QDateTime sent(QDate(2024, 6, 7), QTime(14, 0));
    runs->SetMailDate(1, sent);

    EXPECT_EQ(column(1, "Aktionname").toString(), "neu");
    EXPECT_EQ(column(1, "CnDok").toInt(), 250);
    EXPECT_EQ(Database::normalise(column(1, "Dauer"), QMetaType::QDateTime).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(2, 5, 7)));
    EXPECT_EQ(column(1, "BriefeProStunde").toInt(), 0);
    EXPECT_FALSE(Database::normalise(column(1, "AktionFehlerhaft"), QMetaType::Bool).toBool());
    EXPECT_EQ(runs->GetMailDate(1), sent);
    EXPECT_TRUE(runs->IsTestAktion(1));

    // Run 2 doesn't exist: the getters fall back to "not set" and false, the two updates return
    // -1, and none of them leaves a report.
    EXPECT_EQ(runs->GetMailDate(2), DateNotSet());
    EXPECT_FALSE(runs->IsTestAktion(2));
    EXPECT_EQ(runs->FinishAktion(2), -1);
    EXPECT_EQ(runs->UpdatePerformance(2, 1, 1), -1);
    EXPECT_FALSE(memo.lines.join("|").contains("Fehlercode")) << "these report nothing";
}

TEST_P(RunTest, DeletingARunTakesItsLogButNoOtherRun)
{
    ASSERT_EQ(runs->CreateAktion("eins", "tester", false, "pc"), 1);
    ASSERT_EQ(runs->CreateAktion("zwei", "tester", false, "pc"), 2);
    for (int run : {1, 2}) {
        ASSERT_EQ(log->SetAktionsnummer(run), 1);
        ASSERT_EQ(log->AddLogLine(0, "Zeile"), 1);
    }
    EXPECT_EQ(runs->DeleteAktion(1), 1);
    EXPECT_EQ(rows("Aktion"), 1);
    // DeleteAktion on the run also removes its log lines, so the caller needn't delete them
    // separately.
    EXPECT_EQ(rows("AktionLog", "Aktionsnummer = ?", {1}), 0);
    EXPECT_EQ(rows("AktionLog", "Aktionsnummer = ?", {2}), 1);
    EXPECT_EQ(runs->GetCnAktion(), 1);
}

TEST_P(RunTest, ClearingRemovesEveryUnfinishedRunWithItsRowsButSparesTheNewest)
{
    // Runs 1 and 4 are finished, 2, 3 and 5 are not. Run 5 is unfinished and also the newest,
    // which is the one case where the mark alone must not lead to deletion.
    insertRun(1, false);
    insertRun(2, true);
    insertRun(3, true);
    insertRun(4, false);
    insertRun(5, true);
    for (int run : {2, 3, 5}) {
        // The letter's number is 100 plus the run, so 102, 103 and 105 show which run a remaining
        // DokumentKunde row came from.
        insertLetter(100 + run, run, 1, 9990101);
        db().exec("INSERT INTO DokumentKunde (DokumentID, DokumentKundeLnr, KundePersnr) VALUES (?, 1, 'K')", {100 + run});
        db().exec("INSERT INTO AktionBerater (Aktionsnummer, Beraternummer) VALUES (?, 9990101)", {run});
        db().exec("INSERT INTO AktionLog (Aktionsnummer, Lnr, Text) VALUES (?, 1, 'Zeile')", {run});
    }
    EXPECT_EQ(runs->ClearAktionen(), 1);

    QSqlQuery left = db().exec("SELECT Aktionsnummer FROM Aktion ORDER BY Aktionsnummer");
    QList<int> numbers;
    while (left.next())
        numbers << left.value(0).toInt();
    EXPECT_EQ(numbers, (QList<int>{1, 4, 5})) << "the newest run may still be built on another workstation";
    EXPECT_EQ(runs->GetCnAktion(), 3);
    for (const char *table : {"Dokument", "AktionBerater", "AktionLog"})
        EXPECT_EQ(rows(table), 1) << table;
    EXPECT_EQ(rows("DokumentKunde"), 1);
    // DokumentKunde has no run number and hangs on the letter alone, so its rows must go by way of
    // the deleted letters; only 105, of run 5, may remain.
    EXPECT_EQ(scalar("SELECT DokumentID FROM DokumentKunde").toInt(), 105);
}

TEST_P(RunTest, WalkingBackFromTheLastRun)
{
    insertRun(3, false);
    insertRun(8, true);
    // insertRun writes past the class, so its rows have to be read again before walking through
    // them.
    ASSERT_EQ(runs->Requery(), 1);
    TAktionRec rec;
    ASSERT_EQ(runs->GetLast(rec), 1);
    EXPECT_EQ(rec.aktionsnummer, 8);
    EXPECT_TRUE(rec.IsFehlerhaft);
    // Numbers may have gaps: the step back goes from 8 to the next existing run, 3, and not to 7.
    // Before the first run GetPrior returns -1.
    ASSERT_EQ(runs->GetPrior(rec), 1);
    EXPECT_EQ(rec.aktionsnummer, 3);
    EXPECT_EQ(rec.aktionname, "Lauf 3");
    EXPECT_EQ(rec.datum, QDateTime(QDate(2024, 1, 4), QTime(8, 0)));
    EXPECT_EQ(runs->GetPrior(rec), -1);
    EXPECT_EQ(runs->GetCnAktion(), 2);
    EXPECT_EQ(runs->GetOldestAktion(), QDateTime(QDate(2024, 1, 4), QTime(8, 0)));
}

TEST_P(RunTest, TheRunRowGoesToTheArchiveAndComesBackOnce)
{
    ASSERT_EQ(runs->CreateAktion("Mai & \"Juni\" <Prüfung>", "tester", true, "pc"), 1);
    // Three letters belong to run 1 and one to run 2, so the expected 3 also shows that other
    // runs' letters aren't counted.
    insertLetter(1, 1, 10, 100);
    insertLetter(2, 1, 10, 100);
    insertLetter(3, 1, 11, 200);
    insertLetter(4, 2, 11, 200);

    pugi::xml_document doc;
    pugi::xml_node data = doc.append_child("Data");
    TArchivInfo info;
    ASSERT_EQ(runs->XMLExport(1, doc, data, "Aktion", info), 1);
    EXPECT_EQ(info.Aktionsnr, "1");
    EXPECT_EQ(info.AktionName, "Mai & \"Juni\" <Prüfung>");
    EXPECT_EQ(info.AktionCnDok, "3") << "the letters of this run, counted now";
    EXPECT_EQ(info.AktionDatum, "05.06.2024 09:30:00");
    EXPECT_EQ(info.AktionComputer, "pc");
    EXPECT_EQ(info.AktionBenutzer, "tester");
    EXPECT_EQ(info.InfoText, "05.06.2024");
    // pugixml holds its text as UTF-8, so the value is converted explicitly before the comparison;
    // otherwise the umlaut could be misread.
    EXPECT_EQ(QString::fromUtf8(data.child("Aktion").attribute("Aktionname").value()), "Mai & \"Juni\" <Prüfung>");
    EXPECT_EQ(runs->XMLExport(9, doc, data, "Aktion", info), -1);

    // The import refuses a number that is already in the table, so the run has to be deleted
    // first.
    ASSERT_EQ(runs->DeleteAktion(1), 1);
    int run = 0;
    ASSERT_EQ(runs->XMLImport(doc, data, "Aktion", run), 1);
    EXPECT_EQ(run, 1);
    TAktionRec rec;
    ASSERT_EQ(runs->GetAktion(1, rec), 1);
    EXPECT_EQ(rec.aktionname, "Mai & \"Juni\" <Prüfung>");
    EXPECT_EQ(rec.datum, clock.now());
    // The folder name comes from the archived row and isn't formed anew, so the imported run
    // points to its old folder.
    EXPECT_EQ(rec.userfolder, "tester/2024-06-05_0001");
    // The run was never finished, and the import must not change that: the faulty mark comes back
    // as it was.
    EXPECT_TRUE(rec.IsFehlerhaft);
    EXPECT_TRUE(runs->IsTestAktion(1));
    EXPECT_EQ(runs->GetMailDate(1), DateNotSet());

    // Now the run exists, so the second import adds no row, tells the user and sets run to -1,
    // which keeps the caller from going on with the number 1 of the first import.
    EXPECT_EQ(runs->XMLImport(doc, data, "Aktion", run), -1);
    EXPECT_EQ(run, -1);
    EXPECT_EQ(ui.texts("error"), QStringList{"Aktion 1 wurde bereits aus dem Archiv importiert."});
    EXPECT_EQ(rows("Aktion"), 1);

    EXPECT_EQ(runs->XMLImport(doc, data, "Fehlt", run), -1);
}

KELMIRAD_BACKENDS(RunTest);

} // namespace
