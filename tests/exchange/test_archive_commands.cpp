// The main window's commands "Export ins Archiv" and "Import aus Archiv": what they ask and tell.
#include "RefusedWrite.h"
#include "RunsFixture.h"
#include "clsArchiv.h"
#include "clsDokument.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsEmpfaenger.h"
#include "clsKunde.h"
#include "uArchivCommands.h"
#include "uScriptedRunDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kelmirad;

namespace {

// Stands in for the import dialog: it opens no window, notes how many archives it was offered and
// answers with a preset value.
class NoChoice : public IArchivImportDialog {
public:
    int Execute(const QList<TArchivListItem> &items) override
    {
        listed = int(items.size());
        return choose;
    }
    // Index into the offered list. With the default of -1 OnArchiveIn returns 0, which is the
    // cancelled case; tests set 0 to take the first archive.
    int choose = -1;
    // Starts at -1 rather than 0, so a dialog that was never opened can be told from one that was
    // shown an empty list.
    int listed = -1;
};

// Owns the data classes the archive commands work with and lends them out through global pointers.
// Each test body starts with run 1 created and finished.
class ArchiveCommandsTest : public test::RunsTest {
protected:
    void SetUp() override
    {
        RunsTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked here before data and runs are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        SetRunDialogs(&dialogs);
        cArchiv = &archiv;
        letters = std::make_unique<TclsDokument>(data->QueryDokument);
        letterCustomers = std::make_unique<TclsDokumentKunde>(data->QueryDokumentKunde);
        papers = std::make_unique<TclsDokumentKundeUnterlage>(data->QueryDokumentKundeUnterlage);
        recipients = std::make_unique<TclsEmpfaenger>(*data);
        customers = std::make_unique<TKunde>(*data);
        // The globals are plain pointers into the unique_ptr members, so they are valid only as
        // long as the fixture lives.
        cDokument = letters.get();
        cDokumentKunde = letterCustomers.get();
        cDokumentKundeUnterlage = papers.get();
        cEmpfaenger = recipients.get();
        cKunde = customers.get();
        ASSERT_EQ(runs->CreateAktion("Lauf", "tester", false, "pc"), 1);
        ASSERT_EQ(runs->FinishAktion(1), 1);
    }
    void TearDown() override
    {
        // The members are destroyed after TearDown, so the globals are cleared first and cannot
        // dangle into the next test. This also runs when SetUp returned early.
        cKunde = nullptr;
        cEmpfaenger = nullptr;
        cDokumentKundeUnterlage = nullptr;
        cDokumentKunde = nullptr;
        cDokument = nullptr;
        cArchiv = nullptr;
        SetRunDialogs(nullptr);
        RunsTest::TearDown();
    }

    // What message boxes told the user; progress windows and questions aside.
    QStringList told() const { return ui.texts("information") + ui.texts("warning") + ui.texts("error"); }
    QString archiveRoot() const { return archive.path() + QStringLiteral("/Archivierte Aktionen"); }

    TScriptedRunDialogs dialogs;
    TclsArchiv archiv;
    std::unique_ptr<TclsDokument> letters;
    std::unique_ptr<TclsDokumentKunde> letterCustomers;
    std::unique_ptr<TclsDokumentKundeUnterlage> papers;
    std::unique_ptr<TclsEmpfaenger> recipients;
    std::unique_ptr<TKunde> customers;
};

TEST_P(ArchiveCommandsTest, ArchivingAsksForTheRunsAndTellsTheOutcome)
{
    // An empty selection with false plays the user cancelling; the command then returns 0, not the
    // -1 of a failure.
    dialogs.pushSelect({{}, false});
    EXPECT_EQ(TArchivCommands::OnArchiveOut(), 0);
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked.at(0).text, "Zu archivierende Aktionen wählen");
    EXPECT_TRUE(ui.texts().isEmpty()) << "a cancelled choice tells nothing";

    // The only run is the last one, which stays.
    dialogs.pushSelectRuns({1});
    EXPECT_EQ(TArchivCommands::OnArchiveOut(), -1);
    // Joining with '|' lets one comparison check the number, the order and the wording of the
    // messages.
    EXPECT_EQ(ui.texts("error").join('|').toStdString(),
              "Es sind keine Aktionen zum Archivieren ausgewählt.|Aktion(en) konnte(n) nicht archiviert werden.");
    EXPECT_EQ(rows("Aktion"), 1);

    ui.clear();
    // With run 2 in place, run 1 is no longer the last one, so the same selection that failed
    // above now succeeds.
    ASSERT_EQ(runs->CreateAktion("neuer Lauf", "tester", false, "pc"), 2);
    dialogs.pushSelectRuns({1});
    EXPECT_EQ(TArchivCommands::OnArchiveOut(), 1);
    EXPECT_EQ(ui.texts("information").join('|').toStdString(), "Aktion(en) erfolgreich archiviert.");
    EXPECT_EQ(rows("Aktion", "Aktionsnummer = 1"), 0);
}

TEST_P(ArchiveCommandsTest, ImportingTellsTheOutcomeAndNothingWhenCancelled)
{
    ASSERT_EQ(runs->CreateAktion("neuer Lauf", "tester", false, "pc"), 2);
    ASSERT_EQ(archiv.SendToArchiv({"1"}), 1);
    // Drops whatever the direct SendToArchiv call reported, so the checks below see only messages
    // of the import.
    ui.clear();

    NoChoice dialog;
    EXPECT_EQ(TArchivCommands::OnArchiveIn(dialog), 0);
    EXPECT_EQ(dialog.listed, 1);
    EXPECT_TRUE(ui.texts().isEmpty());

    // Without the log's class the import cannot read the run's log.
    cAktionLog = nullptr;
    dialog.choose = 0;
    EXPECT_EQ(TArchivCommands::OnArchiveIn(dialog), -1);
    // Only the last error is compared, because a more specific one may come before the closing
    // message.
    EXPECT_EQ(ui.texts("error").last().toStdString(), "Die Aktion konnte nicht aus dem Archiv geholt werden.");
    EXPECT_EQ(rows("Aktion", "Aktionsnummer = 1"), 0);

    cAktionLog = log.get();
    ui.clear();
    // The dialog still answers 0. Success here shows that the failed attempt left the archive in
    // place and usable.
    EXPECT_EQ(TArchivCommands::OnArchiveIn(dialog), 1);
    EXPECT_EQ(ui.texts("information").join('|').toStdString(), "Die Aktion wurde erfolgreich aus dem Archiv geladen.");
    EXPECT_EQ(rows("Aktion", "Aktionsnummer = 1"), 1);
}

// The run's deletion fails after its archive was written: the user is told once, by the deletion's
// own report; the run stays with its file and no archive of it is left to be imported.
TEST_P(ArchiveCommandsTest, AFailedDeleteIsToldOnceAndLeavesTheRunAndNoArchive)
{
    ASSERT_EQ(runs->SetAktion(1), 1);
    // The path is taken while run 1 is the selected run, before run 2 is created. The file name is
    // the letter number padded to eight digits: 5 gives 00000005.
    const QString letter = runs->GetFolder() + QStringLiteral("/00000005.docx");
    QFile file(letter);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Brief");
    file.close();
    insertLetter(5, 1, 3, 1010101);
    ASSERT_EQ(runs->CreateAktion("neuer Lauf", "tester", false, "pc"), 2);
    // OLD is the row about to be deleted, so only the deletion of run 1 is refused and other
    // writes go through.
    test::refuseWrite(db(), QStringLiteral("Aktion"), QStringLiteral("DELETE"), QStringLiteral("OLD.Aktionsnummer = 1"));
    dialogs.pushSelectRuns({1});

    EXPECT_EQ(TArchivCommands::OnArchiveOut(), -1);

    const QStringList shown = told();
    // Counting all kinds of message rules out an additional closing message. The ASSERT also
    // protects first() below from an empty list.
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.first().startsWith("FEHLER - clsAktion: Fehlercode 108; 1 - ")) << shown.first().toStdString();
    EXPECT_EQ(ui.texts("error"), shown);
    EXPECT_EQ(rows("Aktion", "Aktionsnummer = 1"), 1);
    EXPECT_EQ(rows("Dokument", "Aktionsnummer = 1"), 1);
    EXPECT_TRUE(QFileInfo::exists(letter));
    // The whole archive root must be empty, so a half-removed archive folder would fail the test
    // too.
    EXPECT_EQ(QDir(archiveRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// An archive folder without its info file does not keep "Import aus Archiv" from offering the others.
TEST_P(ArchiveCommandsTest, AnArchiveWithoutItsInfoFileIsPassedOverWithAWarning)
{
    ASSERT_EQ(runs->CreateAktion("neuer Lauf", "tester", false, "pc"), 2);
    ASSERT_EQ(archiv.SendToArchiv({"1"}), 1);
    // Two archive folders whose XML has no info file to go with it: one is missing, one cannot be read.
    const QString missing = archiveRoot() + QStringLiteral("/2024-01-01_00007");
    const QString unreadable = archiveRoot() + QStringLiteral("/2024-01-01_00008");
    for (const QString &folder : {missing, unreadable}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        // The last five characters of the folder name give the file name: 2024-01-01_00007 leads
        // to 00007.xml.
        QFile xml(folder + QLatin1Char('/') + folder.right(5) + QStringLiteral(".xml"));
        ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
        xml.write("<RootNode/>");
    }
    // A directory bearing the info file's name exists but cannot be opened as a file, which
    // separates "unreadable" from "missing".
    ASSERT_TRUE(QDir().mkpath(unreadable + QStringLiteral("/00008 Info.txt")));
    ui.clear();
    memo.lines.clear();

    NoChoice dialog;
    EXPECT_EQ(TArchivCommands::OnArchiveIn(dialog), 0);
    // Of the three archive folders only the real one is offered.
    EXPECT_EQ(dialog.listed, 1);
    EXPECT_TRUE(told().isEmpty()) << told().join('\n').toStdString();
    const QStringList warnings = {QStringLiteral("Info-Datei konnte nicht gelesen werden. Datei: ") + unreadable + QStringLiteral("/00008 Info.txt"),
                                  QStringLiteral("Info-Datei ist nicht vorhanden. Datei: ") + missing + QStringLiteral("/00007 Info.txt")};
    // The comparison depends on order: the warning for 00008 has to come before the one for 00007.
    EXPECT_EQ(memo.lines, warnings);

    dialog.choose = 0;
    EXPECT_EQ(TArchivCommands::OnArchiveIn(dialog), 1);
    EXPECT_EQ(rows("Aktion", "Aktionsnummer = 1"), 1);
    EXPECT_TRUE(QFileInfo::exists(missing + QStringLiteral("/00007.xml"))) << "what cannot be offered is not removed";
    EXPECT_TRUE(QFileInfo::exists(unreadable + QStringLiteral("/00008.xml")));
}

// A value the letters' import cannot store: the rows go again, the archive stays, and the closing
// message is the one that names the failure.
TEST_P(ArchiveCommandsTest, AnImportFailureIsNamedInTheClosingMessageAndChangesNothing)
{
    insertLetter(5, 1, 3, 1010101);
    ASSERT_EQ(runs->CreateAktion("neuer Lauf", "tester", false, "pc"), 2);
    ASSERT_EQ(archiv.SendToArchiv({"1"}), 1);
    const QString xmlFile = archiveRoot() + QStringLiteral("/2024-06-05_00001/00001.xml");
    QFile xml(xmlFile);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QByteArray text = xml.readAll();
    xml.close();
    // Replacing text that is not there changes nothing and reports nothing, so without this check
    // the test could go on with an undamaged archive.
    ASSERT_TRUE(text.contains("<Dokument00000 "));
    text.replace("<Dokument00000 ", "<Dokument00000 GedrucktAm=\"kein Datum\" ");
    // Opening with WriteOnly alone empties the file first, so no remains of the old text follow
    // the new one.
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write(text);
    xml.close();
    // The letter row has no file of its own; the archive gets one, so the import reaches the rows.
    QFile letter(archiveRoot() + QStringLiteral("/2024-06-05_00001/Aktionsdateien/00000005.docx"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(letter).absolutePath()));
    ASSERT_TRUE(letter.open(QIODevice::WriteOnly));
    letter.write("Brief");
    letter.close();
    // Taken after the test's own changes to the archive, so the comparison at the end shows only
    // what the import added or removed at the top level of the folder.
    const QStringList archived = QDir(archiveRoot() + QStringLiteral("/2024-06-05_00001")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    ui.clear();

    NoChoice dialog;
    dialog.choose = 0;
    EXPECT_EQ(TArchivCommands::OnArchiveIn(dialog), -1);

    const QStringList errors = ui.texts("error");
    // The specific error comes first and the general closing message second; the ASSERT keeps
    // at(1) within range.
    ASSERT_EQ(errors.size(), 2) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors.at(0).startsWith("Fehler beim Importieren der Aktion.\r\nOriginal Fehlermeldung: FEHLER - clsEntity: Fehlercode 906; "))
        << errors.at(0).toStdString();
    EXPECT_TRUE(errors.at(0).contains("GedrucktAm"));
    EXPECT_EQ(errors.at(1), "Die Aktion konnte nicht aus dem Archiv geholt werden.");
    EXPECT_EQ(told(), errors);
    EXPECT_EQ(rows("Aktion", "Aktionsnummer = 1"), 0);
    EXPECT_EQ(rows("AktionLog", "Aktionsnummer = 1"), 0);
    // Counted without a condition: run 1's letter left the table with the archiving and run 2 has
    // none, so any row would be a leftover of the failed import.
    EXPECT_EQ(rows("Dokument"), 0);
    EXPECT_EQ(QDir(archiveRoot() + QStringLiteral("/2024-06-05_00001")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), archived);
}

// TEST_P bodies run only for the parameters an instantiation supplies, so the suite has to be
// named here.
KELMIRAD_BACKENDS(ArchiveCommandsTest);

} // namespace
