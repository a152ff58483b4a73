/*
 * Drives the list entries of the data center's context menu through TDCListActions and compares
 * return values, messages, opened files, print jobs and bar steps with expected ones. The fixture
 * swaps in a recording shell and scripted run dialogs, builds a tree of run, persons and letters,
 * and hands its nodes to the actions. In these tests 1 stands for an entry that went through, 0
 * for one that did nothing and -1 for a failure. What an entry finds depends on the database rows,
 * the settings and the files in the run folder, so the tests change these between calls and the
 * order of their steps matters.
 */
#include "PrintRunFixture.h"

#include "CentralVar.h"
#include "RecordingShell.h"
#include "clsDCTree.h"
#include "clsModule.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbStB.h"
#include "clsrbUnterlagen.h"
#include "uBusyState.h"
#include "uDCListActions.h"
#include "uDCTreeModel.h"
#include "uDataCenterActions.h"
#include "uScriptedRunDialogs.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace kelmirad::test {
namespace {

// Counts how the main window's bar was moved.
class RecordedBar : public Progress {
public:
    // A new maximum and a new value go into the same list, so their order can be checked as well:
    // setMaximum(1), setValue(1), setValue(0) leaves "max 1", "1", "0".
    void setMaximum(int maximum) override { steps << QStringLiteral("max %1").arg(maximum); }
    void setValue(int value) override { steps << QString::number(value); }
    void setText(const QString &) override {}
    // The bar never reports a cancel, so the actions run to their end.
    bool wasCancelled() const override { return false; }
    QStringList steps;
};

// The small run of the lists in the data center's tree (run, then advisers or clerks, then the
// letters), the shell and the run dialogs scripted, the settings for adviser lists by recipient
// and by customer and for the clerk lists on.
class DCListActions : public PrintRunTest {
protected:
    // Puts the doubles in place before the tree is filled. A test that needs clerks instead of
    // advisers calls load again.
    void SetUp() override
    {
        PrintRunTest::SetUp();
        // A skip or a fatal failure in the base SetUp leaves only that function, so it has to be
        // asked for here before the run's data is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        setShell(&shell);
        SetRunDialogs(&dialogs);
        TFilterrecord &f = CentralVar().FilterRec;
        // The filter is shared through CentralVar. It starts from its defaults, then letters of
        // all four display states are let in, so that no leftover filter hides a node.
        f = TFilterrecord();
        f.UnGedruckteAnzeigen = f.GedruckteAnzeigen = f.GesendetAnzeigen = f.NichtDruckbareAnzeigen = true;
        // Each pair is one setting for the list by recipient and one for the list by customer.
        // Tests switch a single one off to see that the other list is unaffected.
        for (TSBSingleIni *s : {ini->xBaseSettings.xPrintBeraterlisteEmpf, ini->xBaseSettings.xPrintBeraterlisteKD,
                                ini->xSBModulSettings.xSBListenEmpf, ini->xSBModulSettings.xSBListenKD})
            setSetting(s, true);
        actions.SetProgress(&bar);
        load(gBerater);
    }
    // The shell and the dialogs are members of this fixture but are reached through global
    // setters, so both pointers are withdrawn before the members are destroyed. GoogleTest also
    // calls this after a SetUp that ended early.
    void TearDown() override
    {
        SetRunDialogs(nullptr);
        setShell(nullptr);
        PrintRunTest::TearDown();
    }

    // The run's tree with advisers or clerks below the run.
    void load(TDCGroup persons)
    {
        // The order levels are pushed from the top down: the run first, then the persons below it.
        // One top node is expected, the run that runNode returns. The ASSERT leaves only this
        // helper, so a test goes on after a failed load.
        DCTree->Reset(&model, {QString::number(run)});
        DCTree->PushOrder(gAktion);
        DCTree->PushOrder(persons);
        ASSERT_EQ(DCTree->FillTree(), 1);
    }
    // Valid only after load. Tests fetch their nodes again after loading the tree with other
    // persons.
    TDCNode *runNode() const { return model.firstNode(); }
    // The adviser or clerk node of a number.
    TDCNode *person(int number) const
    {
        for (int i = 0; i < runNode()->childCount(); ++i) {
            TDCNode *node = runNode()->child(i);
            const TDCFilter &info = node->record().Info;
            // The number is read from the field that fits the node's own type, so the same search
            // serves a tree of advisers and a tree of clerks.
            if ((node->record().DCtyp == gBerater ? info.beraternr : info.sbnr) == number)
                return node;
        }
        // Records a failure but does not stop the test. A caller that uses the node itself has to
        // check for null.
        ADD_FAILURE() << "no node for " << number;
        return nullptr;
    }
    // Depth-first search from the root, a node before its children. The first node of the letter
    // is returned, or null without a recorded failure if the tree does not show it.
    TDCNode *letterNode(int dokID) const
    {
        const std::function<TDCNode *(TDCNode *)> walk = [&](TDCNode *node) -> TDCNode * {
            // The type is compared too, since nodes of other types carry the same kind of record.
            if (node->record().DCtyp == gDokument && node->record().dokID == dokID)
                return node;
            for (int i = 0; i < node->childCount(); ++i)
                if (TDCNode *found = walk(node->child(i)))
                    return found;
            return nullptr;
        };
        return walk(model.root());
    }
    // What the user was shown, as "kind: text".
    QStringList said() const
    {
        QStringList lines;
        for (const ScriptedInteraction::Shown &s : ui.shown())
            lines << s.kind + QStringLiteral(": ") + s.text;
        return lines;
    }
    QString inRun(const QString &name) const { return QDir(runFolder()).filePath(name); }
    QStringList opened() const
    {
        QStringList files;
        // A call with an operation other than Open gets a "?" in front of its file name, so it can
        // never equal an expected name.
        for (const RecordingShell::Call &call : shell.calls())
            files << (call.operation == Shell::Operation::Open ? QString() : QStringLiteral("?")) + QFileInfo(call.file).fileName();
        return files;
    }
    QStringList jobTitles() const
    {
        QStringList titles;
        // Printer and title in one string, for example "Drucker-2|Beraterliste 0001 101 01 01", so
        // one comparison covers the target, the list and the order of the jobs.
        for (const RecordingPrinters::Job &job : printers.jobs)
            titles << job.printer + QLatin1Char('|') + job.title;
        return titles;
    }
    // Counts how often a dialog was put up, whatever the answer: a cancelled choice counts like an
    // answered one.
    int asked(const QString &dialog) const
    {
        int n = 0;
        for (const TScriptedRunDialogs::Asked &a : dialogs.asked)
            n += a.dialog == dialog ? 1 : 0;
        return n;
    }
    // Takes the template of a list away, so that the list fails.
    void breakTemplate(TrbListe *list)
    {
        ASSERT_TRUE(QFile::remove(list->GetTemplateNameIntern()));
        // The list is unloaded as well, so that its next report has to go back to the file that is
        // now gone. The template stays broken for the rest of the test.
        list->Unload();
    }

    // The digits group as 3-2-2, as the file names show: 1010101 appears as "101 01 01", 2050101
    // as "205 01 01" and the clerk 1010001 as "101 00 01".
    static constexpr int Adviser1 = 1010101;
    static constexpr int Adviser2 = 2050101;
    static constexpr int Clerk = 1010001;

    RecordingShell shell;
    TScriptedRunDialogs dialogs;
    TDCTreeModel model;
    RecordedBar bar;
    // Holds a pointer to the bar. Members are destroyed in reverse order, so declaring it after
    // the bar lets the bar outlive it.
    TDCListActions actions;
};

// Takes both run lists through the same life: not made yet, made, opened, printed, without rows,
// and with a missing template. Each stage builds on the state the one before it left.
TEST_P(DCListActions, RunListsOpenPrintAndRegenerateWithTheirMessages)
{
    struct Case {
        const char *name;
        TrbRunListe *list;
        // Pointers to members let one loop body drive both lists, called as
        // (actions.*c.open)(top).
        int (TDCListActions::*open)(const TDCNode *);
        int (TDCListActions::*print)(const TDCNode *);
        int (TDCListActions::*regenerate)(const TDCNode *);
        // missing is what opening says when there is no list, done what a successful regeneration
        // says, and none what regeneration says when the run has no rows. The wording of missing
        // and none differs even for the same list.
        QString file, missing, done, none;
        QString clearRows;
        QString unit; // of the list's own reports
    };
    const Case cases[] = {
        {"removed papers", crbUnterlagen, &TDCListActions::KontextListeUnterlagenOpen, &TDCListActions::KontextListeUnterlagenPrint,
         &TDCListActions::KontextListeUnterlagenRegenerate, "Entfernte Unterlagen 000001.pdf", "In dieser Aktion wurden keine Unterlagen entfernt.",
         "Liste <Unterlagen> wurde neu erzeugt.", "In dieser Aktion wurden keine Unterlagen unterdrückt.",
         "UPDATE DokumentKundeUnterlagen SET Ersetzt = FALSE", "clsrbUnterlagen"},
        {"routing", crbBeraterChange, &TDCListActions::KontextListeBeraterChangeOpen, &TDCListActions::KontextListeBeraterChangePrint,
         &TDCListActions::KontextListeBeraterChangeRegenerate, "OE-Routing 000001.pdf", "In dieser Aktion wurden keine Berater ersetzt.",
         "Liste <Ersetzte Berater> wurde neu erzeugt.", "In dieser Aktion wurden keine Berater/Sachbearbeiter ersetzt.",
         "UPDATE Dokument SET BeraternrAlt = -1", "clsrbBeraterChange"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        // Assigned in place, so the address given to setShell in SetUp stays the right one.
        shell = RecordingShell();
        printers.jobs.clear();
        TDCNode *top = runNode();

        // No list yet: nothing to open.
        EXPECT_EQ((actions.*c.open)(top), 0);
        EXPECT_EQ(said(), QStringList{"information: " + c.missing}) << ui.texts().join("|").toStdString();
        EXPECT_TRUE(shell.calls().isEmpty());

        ui.clear();
        EXPECT_EQ((actions.*c.regenerate)(top), 1);
        EXPECT_EQ(ui.texts("information"), QStringList{c.done});
        EXPECT_TRUE(QFile::exists(inRun(c.file)));
        EXPECT_EQ((actions.*c.open)(top), 1);
        EXPECT_EQ(opened(), QStringList{c.file}) << "opened through the shell";

        // Printing asks for the printer; "Abbrechen" prints nothing.
        EXPECT_EQ((actions.*c.print)(top), 0);
        EXPECT_TRUE(printers.jobs.isEmpty());
        dialogs.pushPrinter(QStringLiteral("Drucker-2"));
        EXPECT_EQ((actions.*c.print)(top), 1);
        // The job's title is the file name without ".pdf", for example "Entfernte Unterlagen
        // 000001".
        EXPECT_EQ(jobTitles(), QStringList{"Drucker-2|" + QFileInfo(c.file).completeBaseName()});
        EXPECT_EQ(CentralVar().myExecute.printer1, "Drucker-2") << "the choice is the run's printer 1 now";
        // Two because the cancelled call asked as well. The second list also starts from zero,
        // since the record is cleared further down and nothing asks after that.
        EXPECT_EQ(asked("Druckerauswahl"), 2);

        // Without rows: nothing to print (no printer asked) and nothing to make.
        db().exec(c.clearRows);
        ui.clear();
        dialogs.asked.clear();
        EXPECT_EQ((actions.*c.print)(top), 0);
        EXPECT_EQ(said(), QStringList{"information: Keine Daten zum Drucken vorhanden."});
        EXPECT_EQ(asked("Druckerauswahl"), 0);
        ui.clear();
        EXPECT_EQ((actions.*c.regenerate)(top), 0);
        EXPECT_EQ(said(), QStringList{"information: " + c.none});

        // A broken template: the list's own report raises, and the entry shows it once, naming the
        // template; no second message follows it.
        const QString broken = c.list->GetTemplateNameIntern();
        breakTemplate(c.list);
        ui.clear();
        // The rows are still cleared here, yet the result is -1 and not the 0 from above: a
        // template that cannot be loaded is reported even when the list would be empty.
        EXPECT_EQ((actions.*c.regenerate)(top), -1);
        ASSERT_EQ(said().size(), 1) << said().join("|").toStdString();
        EXPECT_TRUE(said().first().startsWith("error: FEHLER - " + c.unit + ": Fehlercode 105; Die Datei " + broken + " kann nicht geladen werden."))
            << said().first().toStdString();
        // A report that raises must still give the busy state back.
        EXPECT_FALSE(BusyState().isBusy());
    }
}

// Covers the entry that makes all lists at once: refused, successful, and with one list failing.
TEST_P(DCListActions, AllListsAskFirstAndReportOnTheBar)
{
    // No confirmation was pushed, which the scripted interaction takes as No. The missing file
    // shows that the question comes before any work.
    EXPECT_EQ(actions.KontextRegenerateListen(runNode()), 0) << "No to the question";
    EXPECT_TRUE(ui.hasShown("Wollen Sie wirklich alle Listen neu erzeugen?"));
    EXPECT_FALSE(QFile::exists(inRun("Entfernte Unterlagen 000001.pdf")));

    ui.pushConfirm(true);
    EXPECT_EQ(actions.KontextRegenerateListen(runNode()), 1);
    EXPECT_EQ(ui.texts("information"), QStringList{"Alle Listen wurde korrekt neu erzeugt."});
    // One file from each kind of list is enough here: both run lists, the adviser lists by
    // recipient and by customer, and the clerk list.
    for (const char *file : {"Entfernte Unterlagen 000001.pdf", "OE-Routing 000001.pdf", "Beraterliste 0001 101 01 01.pdf",
                             "Beraterliste-KD 0001 205 01 01.pdf", "Sachbearbeiterliste 0001 101 00 01.pdf"})
        EXPECT_TRUE(QFile::exists(inRun(file))) << file;
    ASSERT_GE(bar.steps.size(), 3);
    // Only the last three steps are compared, since the lists may move the bar before them.
    EXPECT_EQ(bar.steps.mid(bar.steps.size() - 3), (QStringList{"max 1", "1", "0"})) << "full while the message shows, reset after";

    ui.clear();
    breakTemplate(crbBeraterChange);
    ui.pushConfirm(true);
    EXPECT_EQ(actions.KontextRegenerateListen(runNode()), -1);
    // With no warnings the index is -1 and value() gives an empty string, so the check fails
    // normally instead of reading out of range.
    EXPECT_EQ(ui.texts("warning").value(ui.texts("warning").size() - 1), "Die Listen konnten nicht neu erzeugt werden.");
    EXPECT_EQ(bar.steps.last(), "0");
}

// Opening tells three cases apart: rows but no file is an error with the path, rows and file
// opens, and no rows is an information.
TEST_P(DCListActions, PersonListsOpenByRecipientAndByCustomer)
{
    TDCNode *adviser = person(Adviser1);
    ASSERT_TRUE(adviser);
    // Made but not there: each entry names its list and file.
    EXPECT_EQ(actions.KontextBeraterlisteOpen(adviser), 0);
    EXPECT_EQ(actions.KontextBeraterlisteOpenStB(adviser), 0);
    EXPECT_EQ(ui.texts("error"),
              (QStringList{"Die Beraterliste wurde nicht gefunden.\n(" + inRun("Beraterliste 0001 101 01 01.pdf") + ")",
                           "Die Beraterliste (Unterlagen in Steuerberaterbriefen) wurde nicht gefunden.\n("
                               + inRun("Beraterliste-KD 0001 101 01 01.pdf") + ")"}));

    ui.clear();
    ASSERT_EQ(actions.KontextBeraterListeRegenerate(runNode()), 1);
    EXPECT_EQ(actions.KontextBeraterlisteOpen(adviser), 1);
    EXPECT_EQ(actions.KontextBeraterlisteOpenStB(adviser), 1);
    EXPECT_EQ(opened(), (QStringList{"Beraterliste 0001 101 01 01.pdf", "Beraterliste-KD 0001 101 01 01.pdf"}));

    // An adviser without letters in the run: the count says so before any file is looked for.
    ui.clear();
    // A copy of a real adviser's record with only the number changed. The node stands outside the
    // tree, so the entry has to work from the record alone.
    TDCNoderec rec = adviser->record();
    rec.Info.beraternr = 1010199;
    const TDCNode stranger(rec, QStringLiteral("Berater: 101 01 99"), 2);
    EXPECT_EQ(actions.KontextBeraterlisteOpen(&stranger), 0);
    EXPECT_EQ(said(), QStringList{"information: In dieser Beraterliste befinden sich keine Unterlagen."});

    // Still the two calls from above: the adviser without letters opened nothing.
    EXPECT_EQ(shell.calls().size(), 2);
}

// The clerk lists have entries and messages of their own, and which customers count is decided by
// the customer's clerk number.
TEST_P(DCListActions, ClerkListsOpenWithTheirOwnTests)
{
    load(gSachbearbeiter);
    TDCNode *clerk = person(Clerk);
    ASSERT_TRUE(clerk);
    ASSERT_EQ(actions.KontextSBListeRegenerate(clerk), 1);
    EXPECT_EQ(ui.texts("information"), QStringList{"Das Erzeugen der Sachbearbeiterlisten war erfolgreich."});
    EXPECT_EQ(actions.KontextSBListeOpenEmpf(clerk), 1);
    EXPECT_EQ(actions.KontextSBListeOpenKD(clerk), 1);
    EXPECT_EQ(opened(), (QStringList{"Sachbearbeiterliste 0001 101 00 01.pdf", "Sachbearbeiterliste-KD 0001 101 00 01.pdf"}));
    // The adviser entries do nothing on a clerk node.
    EXPECT_EQ(actions.KontextBeraterlisteOpen(clerk), 0);

    // Every customer looked after by another clerk: the list by customer has no rows, whatever
    // file lies there.
    ui.clear();
    // The file by customer was opened a moment ago and nothing here removes it, so the 0 that
    // follows comes from the rows.
    db().exec(QStringLiteral("UPDATE DokumentKunde SET KDSBNr = 2050001"));
    EXPECT_EQ(actions.KontextSBListeOpenKD(clerk), 0);
    EXPECT_EQ(said(), QStringList{"information: In dieser Sachbearbeiterliste befinden sich keine Unterlagen."});
    EXPECT_EQ(shell.calls().size(), 2);
}

// TDCPopupFacts is a snapshot: after each change of a setting or of rows it has to be read again.
TEST_P(DCListActions, TheMenuReadsWhetherAListHasRows)
{
    TDCNode *adviser1 = person(Adviser1);
    ASSERT_TRUE(adviser1);
    TDCPopupFacts facts = TDCPopupFacts::Read(adviser1);
    EXPECT_TRUE(facts.listeEmpfDaten);
    EXPECT_TRUE(facts.listeKDDaten);

    // The setting off: no data is looked for, though the list would have rows.
    setSetting(ini->xBaseSettings.xPrintBeraterlisteKD, false);
    facts = TDCPopupFacts::Read(adviser1);
    EXPECT_TRUE(facts.listeEmpfDaten);
    EXPECT_FALSE(facts.listeKDDaten);

    // Customers taken over by the other adviser: the list by recipient keeps its rows, the one by
    // customer has none.
    setSetting(ini->xBaseSettings.xPrintBeraterlisteKD, true);
    // Only the customers' adviser changes; the letters still go to the first one. That separates
    // the two lists, because one follows the recipient and the other the customer.
    db().exec(QStringLiteral("UPDATE DokumentKunde SET KDBeraternr = ?"), {Adviser2});
    facts = TDCPopupFacts::Read(adviser1);
    EXPECT_TRUE(facts.listeEmpfDaten);
    EXPECT_FALSE(facts.listeKDDaten);

    load(gSachbearbeiter);
    facts = TDCPopupFacts::Read(person(Clerk));
    EXPECT_TRUE(facts.listeEmpfDaten);
    // The customers' adviser is still changed from above, but clerk lists go by KDSBNr, so this
    // one has rows until that column changes too.
    EXPECT_TRUE(facts.listeKDDaten);
    db().exec(QStringLiteral("UPDATE DokumentKunde SET KDSBNr = 2050001"));
    EXPECT_FALSE(TDCPopupFacts::Read(person(Clerk)).listeKDDaten);
}

// Goes from one adviser to the whole run, then to a single kind of list, then to a failing one.
TEST_P(DCListActions, RegeneratingPersonListsOfTheRunOrOfOnePerson)
{
    // One adviser: only that adviser's two lists.
    ASSERT_EQ(actions.KontextBeraterListeRegenerate(person(Adviser2)), 1);
    EXPECT_EQ(filesInRunFolder().filter("Beraterliste"), (QStringList{"Beraterliste 0001 205 01 01.pdf", "Beraterliste-KD 0001 205 01 01.pdf"}));
    EXPECT_TRUE(bar.steps.isEmpty()) << "a single adviser moves no bar";

    // The run: every adviser's, with one start of the document session.
    const int starts = layoutCounters.starts;
    ASSERT_EQ(actions.KontextBeraterListeRegenerate(runNode()), 1);
    EXPECT_EQ(filesInRunFolder().filter("Beraterliste"),
              (QStringList{"Beraterliste 0001 101 01 01.pdf", "Beraterliste 0001 205 01 01.pdf", "Beraterliste-KD 0001 101 01 01.pdf",
                           "Beraterliste-KD 0001 205 01 01.pdf"}));
    // Four files, one start: the session is opened around the whole run and not for each adviser
    // or list.
    EXPECT_EQ(layoutCounters.starts, starts + 1);
    EXPECT_EQ(bar.steps.last(), "0");
    // One message from each of the two calls so far, as the messages were not cleared between
    // them. The run's call says it once, not once per adviser.
    EXPECT_EQ(ui.texts("information"), (QStringList(2, "Das Erzeugen der Beraterlisten war erfolgreich.")));

    // Only by customer asked for: the list by recipient is not made again.
    const QDateTime before = QFileInfo(inRun("Beraterliste 0001 205 01 01.pdf")).lastModified();
    setSetting(ini->xBaseSettings.xPrintBeraterlisteEmpf, false);
    ASSERT_TRUE(QFile::remove(inRun("Beraterliste-KD 0001 205 01 01.pdf")));
    ASSERT_EQ(actions.KontextBeraterListeRegenerate(person(Adviser2)), 1);
    EXPECT_TRUE(QFile::exists(inRun("Beraterliste-KD 0001 205 01 01.pdf")));
    EXPECT_EQ(QFileInfo(inRun("Beraterliste 0001 205 01 01.pdf")).lastModified(), before);

    // A failing list, its report raised: one error that names it, and the other list is still made,
    // for one adviser as for the run (whose bar is reset after).
    setSetting(ini->xBaseSettings.xPrintBeraterlisteEmpf, true);
    const QString broken = crbBeraterliste->GetTemplateNameIntern();
    breakTemplate(crbBeraterliste);
    for (TDCNode *node : {person(Adviser2), runNode()}) {
        // Removed on each pass, so finding the file afterwards proves that this pass made it in
        // spite of the failing list.
        ASSERT_TRUE(QFile::remove(inRun("Beraterliste-KD 0001 205 01 01.pdf")));
        ui.clear();
        bar.steps.clear();
        EXPECT_EQ(actions.KontextBeraterListeRegenerate(node), -1);
        // One error for the run too, although the broken list concerns both of its advisers.
        ASSERT_EQ(said().size(), 1) << said().join("|").toStdString();
        EXPECT_TRUE(said().first().startsWith("error: Das Erzeugen der Beraterlisten war NICHT erfolgreich.\nGrund: FEHLER - clsrbBeraterliste: "
                                              "Fehlercode 105; Die Datei "
                                              + broken + " kann nicht geladen werden."))
            << said().first().toStdString();
        EXPECT_TRUE(QFile::exists(inRun("Beraterliste-KD 0001 205 01 01.pdf")));
        // A single adviser moves no bar, so the list of steps may be empty. The default "0" lets
        // that pass, while for the run the last step has to be the reset.
        EXPECT_EQ(bar.steps.value(bar.steps.size() - 1, "0"), "0");
        EXPECT_FALSE(BusyState().isBusy());
    }

    // Nodes of other kinds do nothing.
    ui.clear();
    EXPECT_EQ(actions.KontextSBListeRegenerate(person(Adviser2)), 0);
    EXPECT_TRUE(said().isEmpty());
}

// Printing goes person by person, by recipient and then by customer, and a printer is chosen once
// for the whole walk.
TEST_P(DCListActions, PrintingPersonListsWalksTheBranchOncePerPerson)
{
    // Cancelled printer choice: nothing.
    EXPECT_EQ(actions.KontextBeraterListePrint(runNode()), 0);
    EXPECT_TRUE(printers.jobs.isEmpty());
    EXPECT_TRUE(said().isEmpty());

    dialogs.pushPrinter(QStringLiteral("Drucker-2"));
    const int starts = layoutCounters.starts;
    EXPECT_EQ(actions.KontextBeraterListePrint(runNode()), 1);
    EXPECT_EQ(jobTitles(), (QStringList{"Drucker-2|Beraterliste 0001 101 01 01", "Drucker-2|Beraterliste-KD 0001 101 01 01",
                                        "Drucker-2|Beraterliste 0001 205 01 01", "Drucker-2|Beraterliste-KD 0001 205 01 01"}));
    EXPECT_EQ(layoutCounters.starts, starts + 1) << "one document session for all";
    EXPECT_EQ(said(), QStringList{"information: Es wurden 4 Listen gedruckt."});
    EXPECT_TRUE(filesInRunFolder().filter("Beraterliste").isEmpty()) << "printing leaves no list file";

    // One adviser, by customer only: one list, said in the singular.
    printers.jobs.clear();
    ui.clear();
    setSetting(ini->xBaseSettings.xPrintBeraterlisteEmpf, false);
    dialogs.pushPrinter(QStringLiteral("Drucker-1"));
    EXPECT_EQ(actions.KontextBeraterListePrint(person(Adviser2)), 1);
    EXPECT_EQ(jobTitles(), QStringList{"Drucker-1|Beraterliste-KD 0001 205 01 01"});
    EXPECT_EQ(said(), QStringList{"information: Es wurde eine Liste gedruckt."});

    // An adviser shown under two parents gets his lists once.
    printers.jobs.clear();
    ui.clear();
    // A small tree built by hand: a run node with two groups and the same adviser below each.
    // addChild takes ownership and returns the node it stored, so the whole tree goes with twice.
    TDCNode twice(runNode()->record(), QStringLiteral("Aktion"), 1);
    for (int i = 0; i < 2; ++i) {
        TDCNode *group = twice.addChild(std::make_unique<TDCNode>(runNode()->record(), QStringLiteral("Vorlage"), 3));
        group->addChild(std::make_unique<TDCNode>(person(Adviser1)->record(), QStringLiteral("Berater"), 2));
    }
    dialogs.pushPrinter(QStringLiteral("Drucker-1"));
    EXPECT_EQ(actions.KontextBeraterListePrint(&twice), 1);
    // The list by recipient is still switched off, so one job is expected. Without the check for
    // repeated persons there would be two.
    EXPECT_EQ(jobTitles(), QStringList{"Drucker-1|Beraterliste-KD 0001 101 01 01"});
}

// A failure for one clerk must not keep the next one from being tried.
TEST_P(DCListActions, AFailedPrintIsNamedAndTheOthersGoOn)
{
    // A second clerk, with the letter to Özkan.
    db().exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname) VALUES (205, 0, 1, 2050001, 'Sand', 'Susi')"));
    db().exec(QStringLiteral("UPDATE Dokument SET Sachbearbeiternr = 2050001 WHERE DokumentID = ?"), {letterOf(QStringLiteral("Özkan"))});
    // Loaded again after the inserts, because the second clerk appears in the tree only once a
    // letter names him. The number fits its parts: 205, 0 and 1 give 2050001.
    load(gSachbearbeiter);
    ASSERT_EQ(runNode()->childCount(), 2);
    // Leaves one list for each clerk, so two refused lists give two errors.
    setSetting(ini->xSBModulSettings.xSBListenKD, false);

    // A printer this workstation does not know refuses every list: each list's report raises, and
    // each clerk's failure is one error naming the clerk and the reason; the walk goes on.
    dialogs.pushPrinter(QStringLiteral("Drucker-9"));
    // For the run the result is 1 although nothing was printed; the failures show only in the
    // messages and in the count of 0.
    EXPECT_EQ(actions.KontextSBListePrint(runNode()), 1);
    const QStringList errors = ui.texts("error");
    QStringList named;
    for (const QString &error : errors) {
        // The first line of the error names the list and the clerk, the second gives the reason.
        // They are checked apart because only the beginning of the reason is fixed.
        named << error.section('\n', 0, 0);
        EXPECT_TRUE(error.section('\n', 1).startsWith("Grund: FEHLER - clsrbBeraterliste: Fehlercode 103; ")) << error.toStdString();
        EXPECT_TRUE(error.contains("Drucker-9")) << error.toStdString();
    }
    EXPECT_EQ(named, (QStringList{"Fehler beim Drucken der Sachbearbeiterliste (Empf) für den Sachbearbeiter 101 00 01.",
                                  "Fehler beim Drucken der Sachbearbeiterliste (Empf) für den Sachbearbeiter 205 00 01."}));
    // Two errors and the closing count.
    EXPECT_EQ(said().size(), 3) << said().join("|").toStdString();
    EXPECT_EQ(ui.texts("information").value(ui.texts("information").size() - 1), "Es wurden 0 Listen gedruckt.");
    EXPECT_TRUE(printers.jobs.isEmpty());

    // On the clerk node itself the failure is the entry's result.
    dialogs.pushPrinter(QStringLiteral("Drucker-9"));
    EXPECT_EQ(actions.KontextSBListePrint(person(Clerk)), -1);
}

// This list belongs to one letter and not to a person or the run, so its entries take the letter's
// node.
TEST_P(DCListActions, TaxAdviserListOfALetterOfTypeB)
{
    load(gBerater);
    const int bLetter = letterOf(QStringLiteral("Steuerbüro Ärmel"));
    TDCNode *letter = letterNode(bLetter);
    TDCNode *other = letterNode(letterOf(QStringLiteral("Krüger")));
    ASSERT_TRUE(letter && other);
    // The letter's number is filled up to six digits: a letter 42 of this run would give
    // "Steuerberaterliste 000001-000042.pdf".
    const QString file = QStringLiteral("Steuerberaterliste 000001-%1.pdf").arg(bLetter, 6, 10, QLatin1Char('0'));

    EXPECT_FALSE(TDCPopupFacts::Read(letter).vorlageTypB) << "the module is off";
    // Both conditions are needed, the active module and a letter of type B. The two checks that
    // follow change one of them at a time.
    setSetting(ini->xStBModulSettings.xModulActive, true);
    EXPECT_TRUE(TDCPopupFacts::Read(letter).vorlageTypB);
    EXPECT_FALSE(TDCPopupFacts::Read(other).vorlageTypB) << "not a letter of type B";

    EXPECT_EQ(actions.KontextListeStBOpen(letter), 0);
    EXPECT_EQ(said(), QStringList{"error: Die Steuerberaterliste ist nicht vorhanden."});
    ui.clear();
    EXPECT_EQ(actions.KontextListeStBRegenerate(letter), 1);
    EXPECT_TRUE(said().isEmpty()) << "no message";
    EXPECT_TRUE(QFile::exists(inRun(file)));
    EXPECT_EQ(actions.KontextListeStBOpen(letter), 1);
    EXPECT_EQ(opened(), QStringList{file});
}

// TEST_P only defines the tests; they run once for each parameter the suite is instantiated with.
KELMIRAD_BACKENDS(DCListActions);

} // namespace
} // namespace kelmirad::test
