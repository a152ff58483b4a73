#include "PrintRunFixture.h"
#include "QtPrinters.h"
#include "RaisedReport.h"

#include "clsAktionDelete.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbStB.h"
#include "clsrbUnterlagen.h"
#include "uAktionDeleteCommands.h"
#include "uRunDialogs.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <gmock/gmock.h>

namespace kelmirad::test {
namespace {

// Run choice and date as a test scripts them; records what was asked.
class ScriptedRunDialogs : public IRunDialogs {
public:
    // Handed back as the user's choice of runs, in this order.
    QList<int> runs;
    // Left empty, it tells the caller that no day was chosen.
    std::optional<QDate> day;
    // Captions and descriptions in the order the dialogs were opened, so a test can also see that
    // nothing else was asked.
    QStringList asked;
    int help = 0;

    // This and the other fixed answers below satisfy the interface; they record nothing.
    bool ExecuteTransfer(int, bool) override { return false; }
    QList<int> SelectAktion(const QString &caption) override
    {
        asked << caption;
        return runs;
    }
    std::optional<QDate> Datum(const QString &description, int helpContext) override
    {
        asked << description;
        help = helpContext;
        return day;
    }
    bool DatumRegenerate() override { return false; }
    int Memo(const QString &, QStringList &) override { return 2; }
};

class RunDeletionTest : public PrintRunTest {
protected:
    void SetUp() override
    {
        PrintRunTest::SetUp();
        // A skip or fatal failure in the base class leaves only that function, so it has to be
        // asked for here before anything prepared by it is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NE(AktionDelete, nullptr);
        SetRunDialogs(&dialogs);
    }
    void TearDown() override
    {
        // Taken back before the base class cleans up. googletest calls TearDown even if SetUp
        // returned early, so this must also work when no dialogs were installed.
        SetRunDialogs(nullptr);
        PrintRunTest::TearDown();
    }

    // Creates a small file in a folder that must already exist. The assertions leave only this
    // helper, so the calling test runs on after a failure.
    void touch(const QString &file)
    {
        ASSERT_FALSE(file.isEmpty());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
        f.write("Liste");
    }
    // The lists a run of this kind has in its folder.
    QStringList writeLists()
    {
        // One name per kind of list, and for the advisers' list by recipient two persons. The tax
        // adviser list is named after a letter and not after a person.
        QStringList files = {crbUnterlagen->GetFilename(run), crbBeraterChange->GetFilename(run),
                             crbStB->GetFilename(run, letterOf(QStringLiteral("Steuerbüro Ärmel"))),
                             crbBeraterliste->GetFilename(run, 1010101), crbBeraterliste->GetFilename(run, 2050101),
                             crbBeraterlisteKD->GetFilename(run, 1010101), crbSBliste->GetFilename(run, 1010001),
                             crbSBListeKD->GetFilename(run, 1010001)};
        for (const QString &file : files)
            touch(file);
        return files;
    }
    // A run without letters, dated as given.
    int addRun(const QDateTime &datum)
    {
        // One above the highest number, so each added run is numbered after all the others. The
        // test of the deletion order relies on this.
        const int number = scalar(QStringLiteral("SELECT MAX(Aktionsnummer) FROM Aktion")).toInt() + 1;
        // The folder has two levels, the user and the run, because a run folder that is just the
        // user's folder is refused by the deletion. Only the row is written; no folder is made on
        // disk.
        db().exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, UserFolder) VALUES (?, 'alt', ?, ?)"),
                  {number, datum, QStringLiteral("tester/alt_%1").arg(number)});
        return number;
    }
    // Sums the rows in all tables that belong to a run, so a single number shows whether it is
    // complete or gone. The customer and paper tables carry no run number in these queries and are
    // reached through the letters.
    int rowsOfRun(int number)
    {
        int rows = 0;
        for (const char *table : {"Dokument", "AktionBerater", "AktionLog", "Aktion"})
            rows += count(QLatin1String(table), QStringLiteral("Aktionsnummer = ?"), {number});
        const QString letters = QStringLiteral("DokumentID IN (SELECT DokumentID FROM Dokument WHERE Aktionsnummer = %1)").arg(number);
        return rows + count(QStringLiteral("DokumentKunde"), letters) + count(QStringLiteral("DokumentKundeUnterlagen"), letters);
    }
    // Makes deleting the run's row fail in the database.
    void blockDeletion(int number)
    {
        // SQLite can put condition and error into the trigger itself. The number is written into
        // the SQL because a trigger definition takes no bound values. The trigger has a fixed
        // name, so one database can block one run.
        if (GetParam() == dbtSqlite) {
            db().exec(QStringLiteral("CREATE TRIGGER keep_run BEFORE DELETE ON Aktion WHEN OLD.Aktionsnummer = %1 "
                                     "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")
                          .arg(number));
        } else {
            // PostgreSQL needs a function for the trigger to call. RETURN OLD lets other runs be
            // deleted, as a NULL from a BEFORE trigger would silently skip the row.
            db().exec(QStringLiteral("CREATE FUNCTION keep_run() RETURNS trigger AS $$ BEGIN IF OLD.Aktionsnummer = %1 THEN "
                                     "RAISE EXCEPTION 'gesperrt'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql")
                          .arg(number));
            db().exec(QStringLiteral("CREATE TRIGGER keep_run BEFORE DELETE ON Aktion FOR EACH ROW EXECUTE FUNCTION keep_run()"));
        }
    }
    // What message boxes told the user; progress windows and questions aside.
    QStringList told() const { return ui.texts("information") + ui.texts("warning") + ui.texts("error"); }
    // Counts lines that contain the text and not its occurrences. As any part of a line matches,
    // the texts looked for have to be specific, usually with a full path or run number.
    int memoCount(const QString &text) const
    {
        int n = 0;
        for (const QString &line : memo.lines)
            n += line.contains(text) ? 1 : 0;
        return n;
    }

    ScriptedRunDialogs dialogs;
};

TEST_P(RunDeletionTest, DeletesLettersTheirPdfFilesEveryListTheFolderAndTheRowsOfTheRunOnly)
{
    QStringList lists = writeLists();
    // An adviser and a clerk who only look after a customer have lists by customer of their own.
    db().exec(QStringLiteral("UPDATE DokumentKunde SET KDBeraternr = 3070101, KDSBNr = 3070001 WHERE KundePersnr LIKE '%000012'"));
    // This person is entered just in the customer columns changed above, so the deletion finds the
    // list only if it looks at those columns too.
    const QString customersOnly = crbBeraterlisteKD->GetFilename(run, 3070101);
    for (const QString &file : {customersOnly, crbSBListeKD->GetFilename(run, 3070001)}) {
        touch(file);
        lists << file;
    }
    const QString folder = runFolder();
    const QString adviserList = crbBeraterliste->GetFilename(run, 2050101);
    QStringList letterFiles;
    // Each letter stands for two paths, the document itself and the PDF named after its ID in the
    // run folder.
    for (const QString &name : letterIds.keys())
        letterFiles << letterFile(name) << QDir(folder).filePath(TclsDokument::DokumentFileNamePDF(letterOf(name)));
    // Another run of the same user, which must keep its rows and folder.
    const int other = aktion->CreateAktion(QStringLiteral("Zweiter"), QStringLiteral("tester"), false, QStringLiteral("pc"));
    ASSERT_GT(other, 0);
    const QString otherFolder = aktion->GetFolder();
    ASSERT_NE(otherFolder, folder);
    // Gives the other run a row in a dependent table as well, so a deletion that cleared the log
    // too widely would show in its count.
    db().exec(QStringLiteral("INSERT INTO AktionLog (Aktionsnummer, Lnr, Datum, Severity, Text) VALUES (?, 1, ?, 0, 'bleibt')"),
              {other, QDateTime(QDate(2024, 6, 5), QTime(10, 0))});
    // Makes the later check for zero rows meaningful: the run really had letters and dependent
    // rows before.
    ASSERT_GT(rowsOfRun(run), 10);
    const int otherRows = rowsOfRun(other);

    // The second argument switches off the question to the user; 1 means the run was deleted.
    EXPECT_EQ(AktionDelete->DeleteOne(run, false), 1);

    EXPECT_EQ(AktionDelete->xError, 0) << memoText().toStdString();
    for (const QString &file : letterFiles) {
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_EQ(memoCount(file + QStringLiteral(" wird gelöscht.")), 1) << file.toStdString();
    }
    for (const QString &file : lists)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_EQ(memoCount(QStringLiteral("Beraterliste ") + adviserList + QStringLiteral(" wird gelöscht.")), 1) << memoText().toStdString();
    // Lists by customer are announced with the same word as the lists by recipient.
    EXPECT_EQ(memoCount(QStringLiteral("Beraterliste ") + customersOnly + QStringLiteral(" wird gelöscht.")), 1);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the emptied run folder goes";
    // Both runs belong to the same user, so removing the user's folder instead of the run's would
    // show here.
    EXPECT_TRUE(QFileInfo(otherFolder).isDir());
    EXPECT_EQ(rowsOfRun(run), 0);
    EXPECT_EQ(rowsOfRun(other), otherRows);
    EXPECT_EQ(memoCount(QStringLiteral("Löschen der Aktion %1 beendet.").arg(run)), 1);
    EXPECT_EQ(memoCount(QStringLiteral("Es wurde die Aktion %1 gelöscht.").arg(run)), 1);
    // Besides the memo, the deletion leaves exactly one entry in the EMemory table.
    EXPECT_EQ(count(QStringLiteral("EMemory"), QStringLiteral("ErrUnit = 'clsAktionDelete' AND ErrCode = '000' AND Modul = '039' AND Zusatztext = ?"),
                    {QStringLiteral("Aktion %1 gelöscht.").arg(run)}),
              1);
}

TEST_P(RunDeletionTest, LettersRemovedByHandGiveOneWarningEachAndTheRunStillGoes)
{
    writeLists();
    // The rows still name these files, so the deletion will look for them and not find them.
    for (const QString &name : letterIds.keys())
        ASSERT_TRUE(QFile::remove(letterFile(name)));
    // A file nobody expects keeps the folder and is named.
    touch(QDir(runFolder()).filePath(QStringLiteral("Notiz.txt")));

    // Files that are missing or stay behind raise the warning count but do not turn the result
    // into a failure.
    EXPECT_EQ(AktionDelete->DeleteOne(run, false), 1);
    for (const QString &name : letterIds.keys())
        EXPECT_EQ(memoCount(letterFile(name) + QStringLiteral(" konnte NICHT gelöscht werden.")), 1) << name.toStdString();
    // Adds the warnings for the letters to one for the folder that could not be removed.
    EXPECT_EQ(AktionDelete->xError, 4) << memoText().toStdString();
    EXPECT_EQ(memoCount(QStringLiteral("darin liegen noch: Notiz.txt")), 1);
    EXPECT_EQ(rowsOfRun(run), 0);
    EXPECT_EQ(memoCount(QStringLiteral("Es wurde die Aktion %1 gelöscht.").arg(run)), 1);
}

TEST_P(RunDeletionTest, ARowThatCannotBeDeletedKeepsTheWholeRun)
{
    QStringList files = writeLists();
    for (const QString &name : letterIds.keys())
        files << letterFile(name);
    // Taken before the attempt, to be compared after the failed one.
    const int rows = rowsOfRun(run);
    blockDeletion(run);
    // The deletion's own report raises; the warning that the run stays is written on the way out.
    const QString raised = raisedReport([this] { AktionDelete->DeleteOne(run, false); });
    // Only the start is compared, as the text after the dash comes from the failure itself.
    EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsAktion: Fehlercode 108; %1 - ").arg(run))) << raised.toStdString();
    EXPECT_EQ(memoCount(QStringLiteral("Aktion %1 konnte nicht gelöscht werden.").arg(run)), 1) << memoText().toStdString();
    EXPECT_EQ(memoCount(QStringLiteral("Es wurde die Aktion %1 gelöscht.").arg(run)), 0);
    // No file may even be announced as deleted: files are touched only once the row is certain to
    // go, because they could not be brought back if the database refuses.
    EXPECT_EQ(memoCount(QStringLiteral(" wird gelöscht.")), 0);
    EXPECT_EQ(rowsOfRun(run), rows) << "letters, customers, papers and log stay with the run";
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo::exists(file)) << "a run that stays keeps its files: " << file.toStdString();
}

TEST_P(RunDeletionTest, AListIsMissedOnlyWhenTheSettingsMakeItAndOneThatStaysIsNamed)
{
    // State of the file before the deletion: there, absent, or there in a form that cannot be
    // removed.
    enum Found { Present, Missing, Stuck };
    struct Case {
        const char *name;
        TrbPersonListe *list;
        int person;
        Found found;
        const char *line; // what the memo says after the file name, or nothing
    };
    // Switches the two adviser lists and the two clerk lists opposite ways, so that for each pair
    // one kind is expected and the other is not. Writing a setting answers 1 on success.
    ASSERT_EQ(ini->xBaseSettings.xPrintBeraterlisteEmpf->Write(false), 1);
    ASSERT_EQ(ini->xBaseSettings.xPrintBeraterlisteKD->Write(true), 1);
    ASSERT_EQ(ini->xSBModulSettings.xSBListenEmpf->Write(true), 1);
    ASSERT_EQ(ini->xSBModulSettings.xSBListenKD->Write(false), 1);
    // Both adviser lists must cover exactly these two persons, since the cases below use one
    // person for a present file and the other for a missing one.
    ASSERT_EQ(crbBeraterliste->Persons(run), (QList<int>{1010101, 2050101}));
    ASSERT_EQ(crbBeraterlisteKD->Persons(run), (QList<int>{1010101, 2050101}));
    // A missing file is worth a warning only if its setting says it should have been made. A file
    // that is there goes whatever the setting says now, so a list from before a change of settings
    // is not left behind.
    const QList<Case> cases = {
        {"never made (setting 8 off)", crbBeraterliste, 1010101, Missing, nullptr},
        {"there though the setting is off now", crbBeraterliste, 2050101, Present, " wird gelöscht."},
        {"made and there", crbBeraterlisteKD, 1010101, Present, " wird gelöscht."},
        {"made but removed by hand", crbBeraterlisteKD, 2050101, Missing, " konnte nicht gelöscht werden."},
        {"made but cannot be deleted", crbSBliste, 1010001, Stuck, " konnte nicht gelöscht werden."},
    };
    QStringList names;
    for (const Case &c : cases) {
        const QString file = c.list->GetFilename(run, c.person);
        names << file;
        if (c.found == Present) {
            touch(file);
        } else if (c.found == Stuck) {
            // Puts a folder with a subfolder where the list should be. Deleting it as a file fails
            // on every platform, without any need to change access rights.
            ASSERT_TRUE(QDir().mkpath(QDir(file).filePath(QStringLiteral("gesperrt"))));
        }
    }
    const QString folder = runFolder();

    EXPECT_EQ(AktionDelete->DeleteOne(run, false), 1);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString named = QStringLiteral("Beraterliste ") + names[i];
        // Without an expected line the file must not be mentioned at all, neither as deleted nor
        // as missing.
        if (cases[i].line)
            EXPECT_EQ(memoCount(named + QString::fromUtf8(cases[i].line)), 1) << memoText().toStdString();
        else
            EXPECT_EQ(memoCount(named), 0) << memoText().toStdString();
        // After the deletion only the stuck entry may still exist.
        EXPECT_EQ(QFileInfo::exists(names[i]), cases[i].found == Stuck);
    }
    // Index 4 is the stuck case, so this line depends on the order of the table above.
    EXPECT_EQ(memoCount(QStringLiteral("Der Ordner der Aktion %1 bleibt; darin liegen noch: %2").arg(folder, QFileInfo(names[4]).fileName())), 1)
        << memoText().toStdString();
    // The list removed by hand, the stuck list and the folder it keeps.
    EXPECT_EQ(AktionDelete->xError, 3);
    EXPECT_EQ(rowsOfRun(run), 0);
}

TEST_P(RunDeletionTest, DeleteDateCountsOnlyTheRunsDeletedAndEveryWarning)
{
    const int r1 = addRun(QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
    const int r2 = addRun(QDateTime(QDate(2024, 1, 3), QTime(8, 0)));
    const int r3 = addRun(QDateTime(QDate(2024, 1, 4), QTime(8, 0)));
    // The run in the middle is blocked, so there is one to delete on either side of it in the
    // walk.
    blockDeletion(r2);
    dialogs.day = QDate(2024, 2, 1);
    ui.pushConfirm(true);
    QStringList messages;
    // The second callback receives the message lines, such as the one about compaction; the first
    // is of no interest here.
    TAktionDeleteCommands commands({[] {}, [&](const QString &line) { messages << line; }});

    // "Aktionen löschen": the run that stays does not keep the older one, and is told once at the end.
    EXPECT_TRUE(commands.OnDeleteOldAktionen());
    // Of the three runs before 1 February, two go and the blocked one stays. The fixture's own run
    // is later and is not counted.
    EXPECT_EQ(memoCount(QStringLiteral("Es wurden 2 Aktionen gelöscht.")), 1) << memoText().toStdString();
    EXPECT_EQ(memoCount(QStringLiteral("Aktion %1 konnte nicht gelöscht werden.").arg(r2)), 1);
    EXPECT_EQ(memoCount(QStringLiteral("Löschen der Aktionen mit 1 Warnungen abgeschlossen")), 1);
    EXPECT_EQ(count(QStringLiteral("Aktion"), QStringLiteral("Aktionsnummer IN (?, ?, ?)"), {r1, r2, r3}), 1);
    const QStringList shown = told();
    // One box for the whole command, although several runs were handled. The assertion also
    // protects the access to the first entry below.
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("FEHLER - clsAktion: Fehlercode 108; %1 - ").arg(r2))) << shown.first().toStdString();
    EXPECT_EQ(ui.texts("error"), shown);
    EXPECT_EQ(messages.size(), 1) << "the runs deleted are compacted all the same";
}

TEST_P(RunDeletionTest, NothingOutsideTheArchiveFolderIsDeleted)
{
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("fremd.docx"));
    touch(victim);
    // A path that climbs out of the archive through "..", as a changed database row could contain
    // it.
    const QString relative = QDir(folders.filePath(QStringLiteral("Archiv"))).relativeFilePath(outside.path());
    // Between two Windows drives Qt returns an absolute path instead, and the test would then
    // check something else.
    ASSERT_TRUE(relative.startsWith(QStringLiteral("..")));
    db().exec(QStringLiteral("UPDATE Dokument SET Dokumentpfad = ?, Dokumentname = 'fremd.docx' WHERE DokumentID = ?"),
              {relative, letterOf(QStringLiteral("Krüger"))});
    // The run's folder named as the user's folder only.
    db().exec(QStringLiteral("UPDATE Aktion SET UserFolder = 'tester' WHERE Aktionsnummer = ?"), {run});
    // Carries the name of a list but lies directly in the user's folder, next to the folders of
    // the user's runs.
    const QString userFolderFile = folders.filePath(QStringLiteral("Archiv/tester/Beraterliste.pdf"));
    QDir().mkpath(QFileInfo(userFolderFile).path());
    touch(userFolderFile);

    // The refusal concerns the files only; the run itself is still deleted and counted as such.
    EXPECT_EQ(AktionDelete->DeleteOne(run, false), 1);
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_TRUE(QFileInfo::exists(userFolderFile));
    EXPECT_EQ(memoCount(QStringLiteral("fremd.docx konnte NICHT gelöscht werden. Der Pfad liegt nicht im Archivordner.")), 1)
        << memoText().toStdString();
    EXPECT_EQ(memoCount(QStringLiteral("Der Ordner der Aktion \"tester\" liegt nicht in einem eigenen Ordner im Archivordner")), 1);
}

TEST_P(RunDeletionTest, AskingFirstAndAMissingRun)
{
    ui.pushConfirm(false);
    // Answering no gives -1, which differs from the 1 for a deleted run.
    EXPECT_EQ(AktionDelete->DeleteOne(run, true), -1);
    EXPECT_TRUE(ui.hasShown(QStringLiteral("Wollen Sie die Aktion %1 wirklich löschen?").arg(run)));
    EXPECT_EQ(count(QStringLiteral("Aktion"), QStringLiteral("Aktionsnummer = ?"), {run}), 1);
    EXPECT_TRUE(QFileInfo::exists(letterFile(QStringLiteral("Özkan"))));

    // A run that is gone: reading it reports, and nothing is deleted.
    EXPECT_EQ(raisedReport([this] { AktionDelete->DeleteOne(run + 50, false); }), QStringLiteral("FEHLER - clsAktion: Fehlercode 105; %1").arg(run + 50));
    // Covers both halves of the test, since the memo is not cleared between them.
    EXPECT_EQ(memoCount(QStringLiteral("gelöscht")), 0);
}

TEST_P(RunDeletionTest, DeleteDateTakesRunsUpToTheDayNewestFirstEachWithItsOwnDate)
{
    const int r1 = addRun(QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
    // Exactly the limit used in the second case, so this run must go.
    const int r2 = addRun(QDateTime(QDate(2024, 2, 3), QTime(0, 0)));
    // One second past that limit, so this run must stay until the third case.
    const int r3 = addRun(QDateTime(QDate(2024, 2, 3), QTime(0, 0, 1)));
    // Numbered after the others: the walk from the last row meets it first.
    const int r4 = addRun(QDateTime(QDate(2024, 1, 20), QTime(12, 0)));
    // Expected date text per run, as each start line has to show the date of its own run and not
    // the limit or a neighbour's date.
    const QHash<int, QString> dates{{r1, QStringLiteral("2024-01-02")}, {r2, QStringLiteral("2024-02-03")}, {r3, QStringLiteral("2024-02-03")},
                                    {r4, QStringLiteral("2024-01-20")}};
    struct Case {
        const char *name;
        QDateTime upTo;
        QList<int> deleted;
    };
    // The cases build on one another, each starting with the runs the one before left. The limit
    // includes its own moment: with 3 February 00:00 the run at 00:00:00 goes and the one at
    // 00:00:01 stays. The run of 20 January comes first although an older number has a later date,
    // because the walk follows the numbers downwards.
    const QList<Case> cases = {
        {"before the oldest", QDateTime(QDate(2024, 1, 2), QTime(0, 0)), {}},
        {"three runs; one of the chosen day stays", QDateTime(QDate(2024, 2, 3), QTime(0, 0)), {r4, r2, r1}},
        {"the rest but the current run", QDateTime(QDate(2024, 6, 1), QTime(0, 0)), {r3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counts below are meant per call, so lines from the previous case must be gone.
        memo.lines.clear();
        AktionDelete->DeleteDate(c.upTo);
        // One run has a wording of its own; zero uses the plural.
        const QString deleted = c.deleted.size() == 1 ? QStringLiteral("Es wurde 1 Aktion gelöscht.")
                                                      : QStringLiteral("Es wurden %1 Aktionen gelöscht.").arg(c.deleted.size());
        EXPECT_EQ(memoCount(deleted), 1) << memoText().toStdString();
        // The closing line with the warnings appears only if at least one run was deleted.
        EXPECT_EQ(memoCount(QStringLiteral("Löschen der Aktionen mit 0 Warnungen abgeschlossen")), c.deleted.isEmpty() ? 0 : 1);
        // Collects the start lines in memo order, cut so that text in front of the message does
        // not matter. Comparing the lists checks the order as well as the number.
        QStringList starts;
        for (const QString &line : memo.lines)
            if (line.contains(QStringLiteral(") startet")))
                starts << line.mid(line.indexOf(QStringLiteral("Löschen der Aktion: ")));
        QStringList expected;
        for (int number : c.deleted) {
            expected << QStringLiteral("Löschen der Aktion: %1(%2) startet").arg(number).arg(dates.value(number));
            EXPECT_EQ(count(QStringLiteral("Aktion"), QStringLiteral("Aktionsnummer = ?"), {number}), 0);
        }
        EXPECT_EQ(starts, expected);
    }
    EXPECT_EQ(count(QStringLiteral("Aktion"), QStringLiteral("Aktionsnummer = ?"), {run}), 1);
}

TEST_P(RunDeletionTest, DeleteDateTakesMoreRunsThanAFixedTableWouldHold)
{
    {
        // One transaction for all rows, as SQLite would otherwise commit each insert on its own,
        // which is slow. The block ends it before the deletion starts.
        Transaction unit(db());
        // Numbers run from 1000 to 2099 and the times are one minute apart. The last is 1099
        // minutes after midnight, at 18:19, so all are dated 1 January 2020.
        for (int i = 0; i < 1100; ++i)
            db().execPrepared(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, UserFolder) VALUES (?, 'alt', ?, ?)"),
                              {1000 + i, QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i * 60), QStringLiteral("tester/alt_%1").arg(i)});
        unit.commit();
    }
    AktionDelete->DeleteDate(QDateTime(QDate(2021, 1, 1), QTime(0, 0)));
    EXPECT_EQ(memoCount(QStringLiteral("Es wurden 1100 Aktionen gelöscht.")), 1);
    // The fixture's own run is later than the limit and is the one that remains.
    EXPECT_EQ(count(QStringLiteral("Aktion")), 1);
}

TEST_P(RunDeletionTest, DeletingChosenRunsStopsAtTheFirstFailureWithoutCompaction)
{
    const int r2 = addRun(QDateTime(QDate(2024, 6, 5), QTime(11, 0)));
    const int r3 = addRun(QDateTime(QDate(2024, 6, 5), QTime(12, 0)));
    blockDeletion(r2);
    // The blocked run is second, so there is one before it that succeeds and one after it that
    // must not be reached.
    dialogs.runs = {run, r2, r3};
    ui.pushConfirm(true);
    QStringList messages;
    int shown = 0;
    // Here the first callback is counted as well, to see that it is called once and not for each
    // run.
    TAktionDeleteCommands commands({[&] { ++shown; }, [&](const QString &line) { messages << line; }});

    EXPECT_FALSE(commands.OnDeleteOneAktion());
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("Zu löschende Aktionen wählen")});
    EXPECT_TRUE(ui.hasShown(QStringLiteral("Wollen sie wirklich folgende Aktion(en) löschen?\rAktion(en) Nr.: %1,%2,%3\r\r"
                                           "Alle Briefe und Listen gehen damit unwiederbringlich verloren!")
                                .arg(run)
                                .arg(r2)
                                .arg(r3)))
        << ui.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(count(QStringLiteral("Aktion"), QStringLiteral("Aktionsnummer = ?"), {run}), 0);
    // The blocked run stays because it failed, the third because the command stopped. Deletion by
    // date differs: it goes on past a failure.
    EXPECT_EQ(count(QStringLiteral("Aktion"), QStringLiteral("Aktionsnummer IN (?, ?)"), {r2, r3}), 2);
    // Nothing is compacted after a stop, even though the first run is already gone for good.
    EXPECT_TRUE(messages.isEmpty());
    // The failure is told once, by the deletion's own report; the memo says the run stays.
    const QStringList boxes = told();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("FEHLER - clsAktion: Fehlercode 108; %1 - ").arg(r2))) << boxes.first().toStdString();
    EXPECT_EQ(ui.texts("error"), boxes);
    EXPECT_EQ(memoCount(QStringLiteral("Aktion %1 konnte nicht gelöscht werden.").arg(r2)), 1);
    EXPECT_EQ(memoCount(QStringLiteral("Es wurde die Aktion %1 gelöscht.").arg(run)), 1);
}

TEST_P(RunDeletionTest, DeletingOldRunsAsksWithCountOldestDateAndDayThenCompacts)
{
    const int old = addRun(QDateTime(QDate(2023, 12, 24), QTime(9, 0)));
    // Zero must count as an ordinary run number: this run has to appear in the count and as the
    // oldest date, and has to be deleted.
    db().exec(QStringLiteral("UPDATE Aktion SET Aktionsnummer = 0 WHERE Aktionsnummer = ?"), {old});
    dialogs.day = QDate(2024, 6, 1);
    ui.pushConfirm(true);
    QStringList messages;
    TAktionDeleteCommands commands({[] {}, [&](const QString &line) { messages << line; }});

    EXPECT_TRUE(commands.OnDeleteOldAktionen());
    // The dialog shows the date in the German order, while the question after it uses year, month
    // and day.
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("In der Datenbank befinden sich 2 Aktionen.\r\nDie älteste Aktion ist vom 24.12.2023.\r\n"
                                                        "Alte Aktionen vor diesem Datum werden entfernt:")});
    EXPECT_EQ(dialogs.help, 56300);
    EXPECT_TRUE(ui.hasShown(QStringLiteral("Wollen Sie wirklich alle Aktionen vor dem  2024-06-01 löschen?")));
    // Only the fixture's run of a later date is left, so the run numbered 0 was deleted.
    EXPECT_EQ(count(QStringLiteral("Aktion")), 1);
    // A server database is not compacted.
    EXPECT_EQ(messages, QStringList{GetParam() == dbtSqlite ? QStringLiteral("Komprimierung der Daten abgeschlossen.")
                                                            : QStringLiteral("Komprimierung im Moment nicht möglich.")});
}

// Parameterized tests run only when they are instantiated; this supplies the database types that
// GetParam returns in the tests above.
KELMIRAD_BACKENDS(RunDeletionTest);

} // namespace
} // namespace kelmirad::test
