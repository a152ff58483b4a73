/*
 * Runs printing, deleting, renaming and opening from the data center's tree against recording
 * printers, a scripted progress window and scripted dialogs. SetUp loads the print fixture's run
 * and connects the action objects; a test then queues the answers, chooses nodes and calls
 * Execute. Answers are used up in the order they were queued, and a prompt without one counts as
 * cancelled. Results are read from the print jobs, the progress protocol, the messages, the node
 * counters and the database. Between two prints in one test the recorded jobs and the progress
 * have to be reset, or the second check would see the first print's output.
 */
#include "PrintRunFixture.h"

#include "CentralVar.h"
#include "DocxDocument.h"
#include "RecordingShell.h"
#include "RefusedWrite.h"
#include "WGSysUtils.h"
#include "clsAktionDelete.h"
#include "clsDCProfil.h"
#include "clsDCTree.h"
#include "clsDokSearch.h"
#include "clsPrint.h"
#include "clsSecurity.h"
#include "uBusyState.h"
#include "uDCOpenAction.h"
#include "uDCPrintAction.h"
#include "uDCRunActions.h"
#include "uDataCenter.h"
#include "uScriptedRunDialogs.h"

#include <QDir>
#include <QFile>

namespace kelmirad::test {
namespace {

using A = TDCAction;

// Answers as if the user cancelled each dialog. The tests here don't search or edit addresses, but
// the center needs an object to refer to.
class NoDataCenterDialogs : public IDataCenterDialogs {
public:
    void EditProfiles() override {}
    std::optional<TDokSucheInput> DokSuche() override { return std::nullopt; }
    bool AdresseEdit(TAdresseEditData &) override { return false; }
};

// The print fixture's run loaded into the data center with every letter shown, and the actions of
// printing, the run node and opening connected.
class DataCenterPrintTest : public PrintRunTest {
protected:
    // The order matters: the run dialogs are registered first, the center is filled next, and the
    // action objects come last because they attach themselves to the actions built on that center.
    void SetUp() override
    {
        PrintRunTest::SetUp();
        // The base SetUp can skip or fail without ending this function, and the objects used below
        // would then be missing.
        if (IsSkipped() || HasFatalFailure())
            return;
        SetRunDialogs(&runDialogs);
        center = std::make_unique<TDataCenter>(db(), *DCTree, *cDCProfil, *cDokSearch, dcDialogs);
        center->MyInit();
        center->Gedruckt = center->Gesendet = center->Blockiert = true;
        center->LoadAktion(false);
        // An empty tree would make every lookup return null, so the setup stops here and prints
        // what was logged. TearDown copes with the pointers that are still empty.
        ASSERT_FALSE(center->Model()->isEmpty()) << memoText().toStdString() << ui.texts().join("\n").toStdString()
                                                 << center->Aktionsnummern().join(",").toStdString() << " run " << run;
        actions = std::make_unique<TDataCenterActions>(*center);
        // Stands in for the tree view's selection: it notes each letter the print job selects, so
        // a test can compare the order with the jobs.
        actions->SetSelector([this](TDCNode *node) { selectedByPrint << node->record().dokID; });
        print = std::make_unique<TDCPrintAction>(*actions);
        runActions = std::make_unique<TDCRunActions>(*actions);
        open = std::make_unique<TDCOpenAction>(*actions);
        // Drops the messages from loading, so that the tests can compare the complete list of what
        // their own steps showed.
        ui.clear();
    }
    void TearDown() override
    {
        // OpeningALetter registers a shell that is a local variable of the test and is gone by
        // now, so the pointer to it has to be cleared.
        setShell(nullptr);
        // Taken down in the reverse order of SetUp: first the objects attached to the actions,
        // then the actions, then the center they refer to.
        open.reset();
        runActions.reset();
        print.reset();
        actions.reset();
        center.reset();
        SetRunDialogs(nullptr);
        PrintRunTest::TearDown();
    }

    // Searches depth first and tests a node before its children, so the first match in tree order
    // wins. The starting node itself is not tested; without one the search begins at the root.
    // Returns null if nothing matches.
    TDCNode *findNode(const std::function<bool(const TDCNoderec &)> &match, TDCNode *from = nullptr)
    {
        TDCNode *node = from ? from : center->Model()->root();
        for (int i = 0; i < node->childCount(); ++i) {
            if (match(node->child(i)->record()))
                return node->child(i);
            if (TDCNode *found = findNode(match, node->child(i)))
                return found;
        }
        return nullptr;
    }
    TDCNode *runNode() { return findNode([](const TDCNoderec &r) { return r.DCtyp == gAktion; }); }
    // The number is the adviser's key without its blanks: 101 01 01 is 1010101.
    TDCNode *adviserNode(int number)
    {
        return findNode([number](const TDCNoderec &r) { return r.DCtyp == gBerater && r.Info.beraternr == number; });
    }
    TDCNode *letterNode(const QString &name)
    {
        // The name is turned into the letter's id once, outside the search. The match asks for the
        // node kind as well, so that a node of another kind can't be returned for its dokID.
        const int id = letterOf(name);
        return findNode([id](const TDCNoderec &r) { return r.DCtyp == gDokument && r.dokID == id; });
    }
    // Selects the nodes as the tree does; the first is the node under the mouse.
    TDCSelection choose(const QList<TDCNode *> &nodes)
    {
        // A lookup that found nothing is reported here, close to its cause. The function returns a
        // value, so it can't stop the test with an assertion.
        for (TDCNode *node : nodes)
            EXPECT_TRUE(node);
        center->ChangeTreeViewNode(nodes);
        return TDCSelection{nodes.value(0), nodes};
    }
    // The print dialog's answer: OK with letters (or not) and attachments (or not).
    void printDialog(bool letters = true, bool attachments = false)
    {
        // Queues one answer and shows no dialog itself. The function runs later, when the print
        // action opens the dialog, so it has to capture the two flags by value. The true after it
        // stands for OK.
        runDialogs.pushTransfer({[letters, attachments](TExecuteTransfer &dialog) {
                                     dialog.cbPrintBriefe.checked = letters;
                                     dialog.CheckBoxPrintAnhang.checked = attachments;
                                 },
                                 true});
    }
    // Letters printed, by recipient's name, in order.
    QStringList printedLetters() const
    {
        // Jobs are matched by title with the file name derived from each letter's id. The outer
        // loop runs over the jobs, which keeps the printing order; a job that is no letter, such
        // as an attachment, adds no name.
        QStringList names;
        for (const RecordingPrinters::Job &job : printers.jobs)
            for (auto it = letterIds.cbegin(); it != letterIds.cend(); ++it)
                if (job.title == TclsDokument::DokumentFileName(it.value()))
                    names << it.key();
        return names;
    }
    // Loads the run again, so that the tree shows what the database holds.
    void reload()
    {
        // Needed after a test has written to the database directly, since the tree keeps its own
        // counters and states.
        center->KontextReload();
        ASSERT_FALSE(center->Model()->isEmpty());
    }

    TScriptedRunDialogs runDialogs;
    NoDataCenterDialogs dcDialogs;
    std::unique_ptr<TDataCenter> center;
    std::unique_ptr<TDataCenterActions> actions;
    std::unique_ptr<TDCPrintAction> print;
    std::unique_ptr<TDCRunActions> runActions;
    std::unique_ptr<TDCOpenAction> open;
    QList<int> selectedByPrint;
};

// Recipient names as the fixture's letterOf expects them. The first two belong to adviser 101 01
// 01, the third to 205 01 01, so choosing an adviser decides which of them print.
const QString K = QStringLiteral("Krüger");
const QString S = QStringLiteral("Steuerbüro Ärmel");
const QString O = QStringLiteral("Özkan");

TEST_P(DataCenterPrintTest, SiblingsPrintInTreeOrderWithTheProtocol)
{
    // Selected in the reverse order of the tree.
    const TDCSelection advisers = choose({adviserNode(2050101), adviserNode(1010101)});
    printDialog();
    ASSERT_TRUE(actions->Execute(A::Drucken, advisers));
    EXPECT_EQ(runDialogs.asked.size(), 1);
    EXPECT_EQ(runDialogs.asked.last().text, "Drucken");
    EXPECT_EQ(center->Aktionsnummern(), QStringList{QString::number(run)});
    EXPECT_FALSE(runDialogs.lastTransfer.FCanPrintEinlieferschein) << "no run node in the branch";
    // The adviser of the third letter was chosen first, yet his letter prints last: the selection
    // is put into tree order before printing.
    EXPECT_EQ(printedLetters(), (QStringList{K, S, O}));
    EXPECT_EQ(selectedByPrint, (QList<int>{letterOf(K), letterOf(S), letterOf(O)})) << "each letter is selected as it prints";
    EXPECT_EQ(progress->protocol.mid(progress->protocol.size() - 2),
              (QStringList{"3 Dokumente gedruckt.", "3 Druckaufträge."}));
    EXPECT_EQ(progress->calls.first(), "Show");
    // The window waits for the user after the last letter and is hidden only then.
    EXPECT_EQ(progress->calls.mid(progress->calls.size() - 3), (QStringList{"FinalizePrint", "WaitForUserInput", "Hide"}));
    // The tree was not reloaded, so the job itself must have updated the counter; the next line
    // checks the same figure in the database.
    EXPECT_EQ(runNode()->record().gedruckt, 3) << "the tree counts the printed letters";
    EXPECT_EQ(count("Dokument", "Aktionsnummer = ? AND Gedruckt = TRUE", {run}), 3);

    // The run node's branch holds a run: the delivery note is offered.
    printers.jobs.clear();
    freshProgress();
    // Neither letters nor attachments are ticked. The print still runs to its end and says so in
    // the protocol, but produces no job.
    printDialog(false);
    ASSERT_TRUE(actions->Execute(A::Drucken, choose({runNode()})));
    EXPECT_TRUE(runDialogs.lastTransfer.FCanPrintEinlieferschein);
    EXPECT_TRUE(printedLetters().isEmpty());
    EXPECT_EQ(progress->protocol.mid(progress->protocol.size() - 2),
              (QStringList{"Druckauftrag ohne Briefe erledigt", "0 Druckaufträge."}));
}

TEST_P(DataCenterPrintTest, RefusalsAndQuestions)
{
    // A blocked letter alone: refused before the dialog.
    const TDCSelection letter = choose({letterNode(O)});
    int printed = 0, blocked = 0, sent = 0;
    // Blocks the letter directly through the tree class, since the block actions are not connected
    // here. The three numbers are filled by the call and not needed afterwards.
    ASSERT_EQ(DCTree->BlockUnBlock(letter.current, true, printed, blocked, sent), 1);
    // Queued although it must not be used: if the refusal came too late, the dialog would be
    // answered and recorded in asked.
    printDialog();
    ASSERT_TRUE(actions->Execute(A::Drucken, letter));
    EXPECT_EQ(ui.texts("information"), QStringList{"Dokument ist geblockt. Zum Drucken bitte den Status geblockt aufheben."});
    EXPECT_TRUE(runDialogs.asked.isEmpty()) << "no print dialog";
    EXPECT_TRUE(progress->calls.isEmpty());

    // The dialog cancelled: nothing.
    runDialogs = TScriptedRunDialogs();
    // The fresh object dropped the answer left over from the refused print. With nothing queued
    // the dialog counts as cancelled, and the progress window must not open.
    ASSERT_TRUE(actions->Execute(A::Drucken, choose({adviserNode(1010101)})));
    EXPECT_TRUE(progress->calls.isEmpty());

    // A branch with the blocked letter prints the others.
    printDialog();
    // A blocked letter is refused when chosen alone, but within a branch it is passed over, so two
    // of the three letters print.
    ASSERT_TRUE(actions->Execute(A::Drucken, choose({runNode()})));
    EXPECT_EQ(printedLetters(), (QStringList{K, S}));

    // Printed letters in the selection: No prints nothing, Yes prints them again.
    printers.jobs.clear();
    freshProgress();
    ui.clear();
    // The dialog needs an answer even though nothing will print: the question about printed
    // letters comes after it, as it depends on whether letters are ticked.
    printDialog();
    ui.pushConfirm(false);
    ASSERT_TRUE(actions->Execute(A::Drucken, choose({adviserNode(1010101)})));
    EXPECT_EQ(ui.texts("confirm"), QStringList{"Sie haben bereits gedruckte Dokumente ausgewählt.\nSoll der Druck dennoch gestartet werden?"});
    EXPECT_TRUE(printers.jobs.isEmpty());
    EXPECT_TRUE(progress->calls.isEmpty());
    printDialog();
    ui.pushConfirm(true);
    ASSERT_TRUE(actions->Execute(A::Drucken, choose({adviserNode(1010101)})));
    EXPECT_EQ(printedLetters(), (QStringList{K, S}));

    // Without letters the question is not asked.
    printers.jobs.clear();
    ui.clear();
    // The same printed letters are selected, but as no letters are to be printed there is nothing
    // to ask about.
    printDialog(false);
    ASSERT_TRUE(actions->Execute(A::Drucken, choose({adviserNode(1010101)})));
    EXPECT_TRUE(ui.texts("confirm").isEmpty());
}

TEST_P(DataCenterPrintTest, AMissingAttachmentStopsBeforePrinting)
{
    // The templates' files are there, with and without attachments printed.
    for (const char *name : {"KREDIT", "BILANZ"})
        DocxDocument::create()->saveAs(folders.filePath(QStringLiteral("Vorlagen/") + name + ".docx"));
    // The run with all files present comes first. It shows that ticking attachments doesn't cause
    // the warning by itself, so the one below must come from the missing file.
    printDialog(true, true);
    ASSERT_TRUE(actions->Execute(A::Drucken, choose({adviserNode(2050101)})));
    EXPECT_TRUE(ui.texts("warning").isEmpty()) << memoText().toStdString();
    EXPECT_EQ(printedLetters(), QStringList{O});

    printers.jobs.clear();
    freshProgress();
    // Names a file that doesn't exist as an attachment of one template.
    db().exec("UPDATE Vorlage SET Dokument1 = 'fehlt.pdf' WHERE Vorlagenr = ?", {kredit});
    printDialog(true, true);
    ASSERT_TRUE(actions->Execute(A::Drucken, choose({adviserNode(1010101)})));
    EXPECT_EQ(ui.texts("warning"), QStringList{"Es ist ein Fehler bei der Plausibilitätsprüfung der Vorlagen aufgetreten.\n"
                                               "Evtl. sind bestimmte Anhänge nicht vorhanden. \n\n"
                                               "Für nähere Informationen klicken Sie auf die Registerkarte Meldungen."});
    // The check comes before the first job and before the progress window, so a missing file can't
    // leave a selection half printed.
    EXPECT_TRUE(printers.jobs.isEmpty());
    EXPECT_TRUE(progress->calls.isEmpty());
}

TEST_P(DataCenterPrintTest, StoppingThePrint)
{
    TDCNode *first = adviserNode(1010101);
    ASSERT_TRUE(first);
    // The stop is tied to the text of the letter's node. The window waits once more after a stop,
    // which the queued Close answers.
    progress->pressStopAt(letterNode(K)->text());
    progress->pushWaitAnswer(ScriptedPrintProgress::Button::Close);
    printDialog();
    ASSERT_TRUE(actions->Execute(A::Drucken, choose({first, adviserNode(2050101)})));
    // A stop takes effect between letters: the one at which it was pressed is still printed and
    // marked, and the two after it are not.
    EXPECT_EQ(printedLetters(), QStringList{K});
    EXPECT_TRUE(progress->protocol.contains("Druckvorgang abgebrochen! 1 Dokument gedruckt.")) << progress->protocol.join("\n").toStdString();
    EXPECT_EQ(progress->calls.last(), "Hide");
    EXPECT_EQ(count("Dokument", "Aktionsnummer = ? AND Gedruckt = TRUE", {run}), 1);

    // Nothing left to print.
    db().exec("UPDATE Dokument SET NichtDruckbar = TRUE, Gedruckt = FALSE");
    // The statement above went past the tree, which would still offer the letters for printing.
    // Gedruckt was reset too, so that the question about printed letters doesn't come up.
    reload();
    freshProgress();
    printDialog();
    ASSERT_TRUE(actions->Execute(A::Drucken, choose({runNode()})));
    // This is reported in the progress protocol after the print dialog, unlike the single blocked
    // letter, which a message box refuses before it.
    EXPECT_TRUE(progress->protocol.contains("Keine Dokumente zum Drucken gefunden.")) << progress->protocol.join("\n").toStdString();
}

TEST_P(DataCenterPrintTest, DeletingARunNeedsTheAdministrator)
{
    const auto runExists = [this] { return count("Aktion", "Aktionsnummer = ?", {run}) == 1; };
    TDCNode *node = runNode();
    ASSERT_TRUE(actions->Enabled(choose({node})).contains(A::Loeschen));
    EXPECT_FALSE(actions->Enabled(choose({adviserNode(1010101)})).contains(A::Loeschen)) << "only on a run";
    // Deletion asks for this password, so it has to be set before the first attempt.
    ASSERT_TRUE(TSystemSecurity::SetAdminPassword("geheim"));

    // Cancelled password prompt, and a wrong password: nothing.
    ASSERT_TRUE(actions->Execute(A::Loeschen, choose({node})));
    ui.pushAnswer(QString("falsch"));
    ASSERT_TRUE(actions->Execute(A::Loeschen, choose({node})));
    // Two attempts but one error: the cancelled prompt ends without a message, and just the wrong
    // password is reported.
    EXPECT_EQ(ui.texts("error"), QStringList{"Falsches Passwort."});
    EXPECT_TRUE(ui.texts("confirm").isEmpty());
    EXPECT_TRUE(runExists());

    // The right password, and No.
    ui.clear();
    ui.pushAnswer(QString("geheim"));
    ui.pushConfirm(false);
    ASSERT_TRUE(actions->Execute(A::Loeschen, choose({node})));
    // One question was shown although deletion has two: a No to the first ends it.
    EXPECT_EQ(ui.texts("confirm"), QStringList{"Wollen Sie wirklich diese Aktion mit ihren Dokumenten löschen?"});
    EXPECT_TRUE(runExists());

    // Yes to both questions: the run and its letters are gone, and so is the node.
    ui.clear();
    ui.pushAnswer(QString("geheim"));
    // Each question takes one queued answer, so a full deletion needs the password and two
    // confirmations.
    ui.pushConfirm(true);
    ui.pushConfirm(true);
    ASSERT_TRUE(actions->Execute(A::Loeschen, choose({node})));
    EXPECT_FALSE(runExists());
    EXPECT_EQ(count("Dokument", "Aktionsnummer = ?", {run}), 0);
    // The deleted run was the only one loaded. The center must let go of its selection too,
    // because the selected node no longer exists.
    EXPECT_TRUE(center->Model()->isEmpty());
    EXPECT_EQ(center->SelectedNode(), nullptr);
}

// A deletion the database refuses: the user sees one error, and the run, its letters and its node
// stay.
TEST_P(DataCenterPrintTest, ARefusedDeletionKeepsTheRunAndItsNodeWithOneMessage)
{
    TDCNode *node = runNode();
    ASSERT_TRUE(TSystemSecurity::SetAdminPassword("geheim"));
    // Counted beforehand, so the check afterwards notices if even one letter was lost.
    const int letters = count("Dokument", "Aktionsnummer = ?", {run});
    ASSERT_GT(letters, 0);
    // Refuses the deletion of this run's letters. OLD refers to the row being deleted, the
    // counterpart of NEW for an update.
    refuseWrite(db(), QStringLiteral("Dokument"), QStringLiteral("DELETE"), QStringLiteral("OLD.Aktionsnummer = %1").arg(run));
    ui.pushAnswer(QString("geheim"));
    ui.pushConfirm(true);
    ui.pushConfirm(true);
    ASSERT_TRUE(actions->Execute(A::Loeschen, choose({node})));
    EXPECT_EQ(ui.texts("error").size(), 1) << ui.texts().join(" | ").toStdString();
    // Run and letters are counted separately, so a deletion that removed one of them and failed on
    // the other would be noticed.
    EXPECT_EQ(count("Aktion", "Aktionsnummer = ?", {run}), 1);
    EXPECT_EQ(count("Dokument", "Aktionsnummer = ?", {run}), letters);
    // Compares the pointers: the very same node has to remain, not one built again by a reload.
    EXPECT_EQ(runNode(), node) << "the node stays";
    EXPECT_FALSE(BusyState().isBusy());
}

TEST_P(DataCenterPrintTest, RenamingARun)
{
    TDCNode *node = runNode();
    ASSERT_TRUE(node);
    const QString before = node->text();
    // No answer is queued, so the prompt for the name is cancelled.
    ASSERT_TRUE(actions->Execute(A::Umbenennen, choose({node})));
    EXPECT_EQ(node->text(), before) << "cancelled";

    ui.pushAnswer(QString("Frühjahr"));
    ASSERT_TRUE(actions->Execute(A::Umbenennen, choose({node})));
    TAktionRec rec;
    ASSERT_EQ(aktion->GetAktion(run, rec), 1);
    EXPECT_EQ(rec.aktionname, "Frühjahr");
    // The caption is composed from the stored record and keeps the number of letters at its end,
    // so renaming must not lose the count.
    EXPECT_EQ(node->text(), QString::number(run) + " " + rec.datum.toString("dd.MM.yyyy") + " Frühjahr (3)");
    // The first message belongs to the cancelled attempt, as the list was last cleared in SetUp.
    EXPECT_EQ(ui.shown().first().text, "neuer Aktionsname");
}

TEST_P(DataCenterPrintTest, OpeningALetter)
{
    // Records the calls in place of the desktop, so no viewer starts. Each result set later is
    // what the next calls return.
    RecordingShell shell;
    setShell(&shell);
    ASSERT_TRUE(actions->Execute(A::Oeffnen, choose({letterNode(O)})));
    ASSERT_EQ(shell.calls().size(), 1);
    EXPECT_EQ(shell.calls().first().operation, Shell::Operation::Default);
    // Both sides need the same form of the path, so the expected one is cleaned of doubled
    // separators and dots.
    EXPECT_EQ(shell.calls().first().file, QDir::cleanPath(letterFile(O)));
    EXPECT_TRUE(ui.texts("error").isEmpty());

    // A missing file, and a desktop without a viewer for it: the message names file and reason.
    const QString file = QDir::cleanPath(letterFile(O));
    // Pairs a result of the shell with the sentence the user must read for it. A further failure
    // can be covered by adding a row.
    const struct {
        int result;
        QString reason;
    } failures[] = {
        {Shell::FileNotFound, "Die Datei wurde nicht gefunden."},
        {Shell::NoAssociation, "Auf diesem Rechner ist kein Programm eingerichtet, das die Datei öffnen oder drucken kann "
                               "(xdg-open bzw. lp ist fehlgeschlagen)."},
    };
    for (const auto &f : failures) {
        ui.clear();
        shell.setResult(f.result);
        // Execute returns true although the file doesn't open, since the handler did run; the
        // failure reaches the user through the message.
        ASSERT_TRUE(actions->Execute(A::Oeffnen, choose({letterNode(O)})));
        // Long paths are wrapped at 30 characters, so the expected text has to go through the same
        // function instead of containing the path as it is.
        EXPECT_EQ(ui.texts("error"), QStringList{"Die Datei konnte nicht geöffnet werden:\n" + TWGSysUtils::WordWrapText(file, 30) + "\n" + f.reason});
    }
}

KELMIRAD_BACKENDS(DataCenterPrintTest);

} // namespace
} // namespace kelmirad::test
