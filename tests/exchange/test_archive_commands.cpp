// The main window's commands "Export ins Archiv" and "Import aus Archiv": what they ask and tell.
#include "RunsFixture.h"
#include "clsArchiv.h"
#include "clsDokument.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsEmpfaenger.h"
#include "clsKunde.h"
#include "uArchivCommands.h"
#include "uScriptedRunDialogs.h"

#include <QFile>

using namespace kelmirad;

namespace {

class NoChoice : public IArchivImportDialog {
public:
    int Execute(const QList<TArchivListItem> &items) override
    {
        listed = int(items.size());
        return choose;
    }
    int choose = -1;
    int listed = -1;
};

class ArchiveCommandsTest : public test::RunsTest {
protected:
    void SetUp() override
    {
        RunsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetRunDialogs(&dialogs);
        cArchiv = &archiv;
        letters = std::make_unique<TclsDokument>(data->QueryDokument);
        letterCustomers = std::make_unique<TclsDokumentKunde>(data->QueryDokumentKunde);
        papers = std::make_unique<TclsDokumentKundeUnterlage>(data->QueryDokumentKundeUnterlage);
        recipients = std::make_unique<TclsEmpfaenger>(*data);
        customers = std::make_unique<TKunde>(*data);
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
        cKunde = nullptr;
        cEmpfaenger = nullptr;
        cDokumentKundeUnterlage = nullptr;
        cDokumentKunde = nullptr;
        cDokument = nullptr;
        cArchiv = nullptr;
        SetRunDialogs(nullptr);
        RunsTest::TearDown();
    }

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
    dialogs.pushSelect({{}, false});
    EXPECT_EQ(TArchivCommands::OnArchiveOut(), 0);
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked.at(0).text, "Zu archivierende Aktionen wählen");
    EXPECT_TRUE(ui.texts().isEmpty()) << "a cancelled choice tells nothing";

    // The only run is the last one, which stays.
    dialogs.pushSelectRuns({1});
    EXPECT_EQ(TArchivCommands::OnArchiveOut(), -1);
    EXPECT_EQ(ui.texts("error").join('|').toStdString(),
              "Es sind keine Aktionen zum Archivieren ausgewählt.|Aktion(en) konnte(n) nicht archiviert werden.");
    EXPECT_EQ(rows("Aktion"), 1);

    ui.clear();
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
    ui.clear();

    NoChoice dialog;
    EXPECT_EQ(TArchivCommands::OnArchiveIn(dialog), 0);
    EXPECT_EQ(dialog.listed, 1);
    EXPECT_TRUE(ui.texts().isEmpty());

    // Without the log's class the import cannot read the run's log.
    cAktionLog = nullptr;
    dialog.choose = 0;
    EXPECT_EQ(TArchivCommands::OnArchiveIn(dialog), -1);
    EXPECT_EQ(ui.texts("error").last().toStdString(), "Die Aktion konnte nicht aus dem Archiv geholt werden.");
    EXPECT_EQ(rows("Aktion", "Aktionsnummer = 1"), 0);

    cAktionLog = log.get();
    ui.clear();
    EXPECT_EQ(TArchivCommands::OnArchiveIn(dialog), 1);
    EXPECT_EQ(ui.texts("information").join('|').toStdString(), "Die Aktion wurde erfolgreich aus dem Archiv geladen.");
    EXPECT_EQ(rows("Aktion", "Aktionsnummer = 1"), 1);
}

KELMIRAD_BACKENDS(ArchiveCommandsTest);

} // namespace
