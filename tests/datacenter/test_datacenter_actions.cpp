/*
 * Checks the data center's context menus and the actions behind them. The plain tests compare the
 * static menu lists and feed PopupState with hand-built facts, so they need neither a database nor
 * a loaded run. The parameterised tests put a TDataCenterActions on the fixture's center, load run
 * 1, connect handlers and start them through Execute. What an action did is then read from three
 * places that have to agree: the database, the counters in the tree's node records and the page
 * the center shows. The selection helper keeps the center's own selection in step with the one
 * handed to Execute.
 */
#include "DataCenterLogicFixture.h"

#include "RefusedWrite.h"
#include "uBusyState.h"
#include "uDCBlockActions.h"
#include "uDataCenterActions.h"

#include <stdexcept>

using namespace kelmirad;
using kelmirad::test::DataCenterLogicTest;
using kelmirad::test::refuseWrite;
using A = TDCAction;

namespace {

// A menu as lines: captions, submenus indented, "-" for a separator.
QStringList lines(const QList<TDCMenuEntry> &entries, const QString &indent = QString())
{
    // Walks the menu recursively and adds two blanks of indent per level, so "Öffnen" in a submenu
    // becomes "  Öffnen" and can't be mistaken for a top-level entry. An entry without a submenu
    // adds just its own line, because the inner call returns an empty list.
    QStringList out;
    for (const TDCMenuEntry &e : entries) {
        out << indent + (e.separator ? QStringLiteral("-") : e.caption);
        out << lines(e.submenu, indent + QStringLiteral("  "));
    }
    return out;
}

// Compares whole lists, so a moved, added or dropped entry fails the test just as a changed
// caption does. Menu is called without an object: what it returns doesn't depend on a selection or
// on connected handlers.
TEST(DataCenterMenus, EachKindOfNodeHasItsMenu)
{
    EXPECT_EQ(lines(TDataCenterActions::Menu(gAktion)),
              (QStringList{"Drucken", "Kundenmail", "  E-Mailversand an Kunden", "  E-Mailversand an Kunden validieren", "Umbenennen", "Neu erzeugen",
                           "Neu erzeugen (nur geänderte)", "Blockieren", "Blockierung aufheben", "Löschen", "-", "Alle Listen neu erzeugen",
                           "Liste Berater", "  Öffnen (Empf)", "  Neu erzeugen", "  Drucken", "  Mails senden", "Liste Sachbearbeiter", "  Öffnen",
                           "  Neu erzeugen", "  Drucken", "  Mails senden", "Liste Unterdrückte Unterlagen", "  Öffnen", "  Drucken", "  Neu erstellen",
                           "Liste OE-Routing", "  Öffnen", "  Drucken", "  Neu erzeugen"}));
    EXPECT_EQ(lines(TDataCenterActions::Menu(gBerater)),
              (QStringList{"Drucken", "Kundenmail", "  E-Mailversand an Kunden", "  E-Mailversand an Kunden validieren", "Neu erzeugen",
                           "Neu erzeugen (nur geänderte)", "Blockieren", "Blockierung aufheben", "Liste Berater", "  Öffnen (Empf)", "  Öffnen (Kunde)",
                           "  Neu erzeugen", "  Drucken", "  Mails senden"}));
    // The clerk's menu isn't a copy of the adviser's: the mail entry stands at the top level
    // instead of in a "Kundenmail" submenu, and there is no entry for regenerating changed letters
    // only.
    EXPECT_EQ(lines(TDataCenterActions::Menu(gSachbearbeiter)),
              (QStringList{"Drucken", "E-Mailversand an Kunden", "Neu erzeugen", "Blockieren", "Blockierung aufheben", "Liste Sachbearbeiter",
                           "  Öffnen (Empf)", "  Öffnen (Kunde)", "  Neu erzeugen", "  Drucken", "  Mails senden"}));
    EXPECT_EQ(lines(TDataCenterActions::Menu(gEmpfaenger)), (QStringList{"E-Mailversand an Kunden", "E-Mailversand an Kunden validieren"}));
    EXPECT_EQ(lines(TDataCenterActions::Menu(gPapierkategorie)), (QStringList{"Drucken", "Neu erzeugen", "Blockieren", "Blockierung aufheben"}));
    EXPECT_EQ(lines(TDataCenterActions::Menu(gDokument)),
              (QStringList{"Öffnen", "Drucken", "Neu erzeugen", "Blockieren", "Blockierung aufheben", "Dokument verschieben", "Liste Steuerberater",
                           "  Öffnen", "  Neu erzeugen"}));
    EXPECT_EQ(lines(TDataCenterActions::Menu(gKunde)), (QStringList{"Kunde blockieren", "Kunde Blockierung aufheben", "Berater-OE ändern"}));
    // Templates and papers have no menu of their own in the tree. The two entries for papers come
    // from PaperMenu, which is asked for separately and takes no node kind.
    EXPECT_TRUE(TDataCenterActions::Menu(gVorlage).isEmpty());
    EXPECT_TRUE(TDataCenterActions::Menu(gUnterlage).isEmpty());
    EXPECT_EQ(lines(TDataCenterActions::PaperMenu()), (QStringList{"Unterdrücken", "Unterdrückung aufheben"}));
}

// The menu preparation's enabling for a node kind, a number of selected nodes and the facts.
TEST(DataCenterMenus, PopupEnablingTable)
{
    // One row of the table. The lists on and off name just the actions the row is about; an action
    // in neither list is not checked, so a new action can be added without touching the rows.
    struct Case {
        const char *name;
        TDCGroup kind;
        int selected;
        TDCPopupFacts facts;
        QList<A> on;
        QList<A> off;
    };
    TDCPopupFacts none;
    TDCPopupFacts empf;
    empf.beraterlisteEmpf = true;
    empf.listeEmpfDaten = true;
    // Copied from empf, so listeEmpfDaten stays true here. The row for the list by customer
    // thereby shows that data alone don't enable "Öffnen (Empf)": the setting beraterlisteEmpf has
    // to be on as well.
    TDCPopupFacts kd = empf;
    kd.beraterlisteEmpf = false;
    kd.beraterlisteKD = true;
    kd.listeKDDaten = true;
    // Differs from empf in the data flag alone. The list can still be made anew, but there is
    // nothing to open yet.
    TDCPopupFacts empfNoData = empf;
    empfNoData.listeEmpfDaten = false;
    // Both clerk lists are switched on, but data are set for the one by recipient only. The clerk
    // row therefore expects SBListeOeffnenEmpf enabled and SBListeOeffnenKD disabled.
    TDCPopupFacts sb;
    sb.sbListeEmpf = true;
    sb.sbListeKD = true;
    sb.listeEmpfDaten = true;
    // The tax-adviser list needs two facts at once, the module and a template of type B. The two
    // copies below each take one of them away, and either loss must disable the list's entries.
    TDCPopupFacts stb;
    stb.steuerberaterModul = true;
    stb.vorlageTypB = true;
    TDCPopupFacts stbOtherType = stb;
    stbOtherType.vorlageTypB = false;
    TDCPopupFacts stbNoModule = stb;
    stbNoModule.steuerberaterModul = false;

    // The same facts give different results on different nodes. With empf, a run enables
    // BeraterlisteNeu but not BeraterlisteOeffnenEmpf, while a single adviser enables both; with
    // two advisers selected both are off again, though Drucken stays on. When adding a kind or a
    // fact, add the row for one node and the row for two.
    const QList<Case> cases = {
        {"run, single, no lists", gAktion, 1, none,
         {A::Drucken, A::Loeschen, A::Umbenennen, A::ListenAlleNeu, A::UnterlagenlisteOeffnen, A::RoutinglisteNeu, A::KundenMail},
         {A::BeraterlisteNeu, A::BeraterlisteDrucken, A::BeraterlisteMail, A::SBListeNeu, A::BeraterlisteOeffnenEmpf, A::StBListeOeffnen,
          A::Unterdruecken}},
        {"run, single, adviser lists by recipient", gAktion, 1, empf,
         {A::BeraterlisteNeu, A::BeraterlisteDrucken, A::BeraterlisteMail},
         {A::BeraterlisteOeffnenEmpf, A::SBListeDrucken}},
        {"run, single, clerk lists", gAktion, 1, sb, {A::SBListeNeu, A::SBListeDrucken, A::SBListeMail}, {A::BeraterlisteNeu, A::SBListeOeffnenEmpf}},
        {"runs, two selected", gAktion, 2, empf,
         {A::Drucken, A::NeuErzeugen, A::Blockieren},
         {A::Loeschen, A::Umbenennen, A::ListenAlleNeu, A::UnterlagenlisteOeffnen, A::UnterlagenlisteDrucken, A::UnterlagenlisteNeu,
          A::RoutinglisteOeffnen, A::RoutinglisteDrucken, A::RoutinglisteNeu, A::BeraterlisteNeu}},
        {"adviser, list by recipient with data", gBerater, 1, empf,
         {A::BeraterlisteOeffnenEmpf, A::BeraterlisteNeu, A::BeraterlisteDrucken},
         {A::BeraterlisteOeffnenKD}},
        {"adviser, list by recipient without data", gBerater, 1, empfNoData, {A::BeraterlisteNeu}, {A::BeraterlisteOeffnenEmpf}},
        {"adviser, list by customer with data", gBerater, 1, kd, {A::BeraterlisteOeffnenKD, A::BeraterlisteMail}, {A::BeraterlisteOeffnenEmpf}},
        {"advisers, two selected", gBerater, 2, empf, {A::Drucken, A::NeuErzeugenGeaendert},
         {A::BeraterlisteOeffnenEmpf, A::BeraterlisteNeu, A::BeraterlisteDrucken, A::BeraterlisteMail}},
        {"clerk, lists by recipient with data", gSachbearbeiter, 1, sb,
         {A::SBListeOeffnenEmpf, A::SBListeNeu, A::SBListeDrucken, A::SBListeMail},
         {A::SBListeOeffnenKD}},
        {"clerk, adviser settings do not count", gSachbearbeiter, 1, empf, {A::Drucken}, {A::SBListeOeffnenEmpf, A::SBListeNeu}},
        {"clerks, two selected", gSachbearbeiter, 2, sb, {A::Blockieren}, {A::SBListeOeffnenEmpf, A::SBListeNeu, A::SBListeDrucken, A::SBListeMail}},
        {"letter, tax-adviser letter", gDokument, 1, stb,
         {A::Oeffnen, A::DokumentVerschieben, A::StBListeOeffnen, A::StBListeNeu, A::Drucken},
         {}},
        {"letter, other letter type", gDokument, 1, stbOtherType, {A::Oeffnen}, {A::StBListeOeffnen, A::StBListeNeu}},
        {"letter, module off", gDokument, 1, stbNoModule, {A::Oeffnen}, {A::StBListeOeffnen, A::StBListeNeu}},
        {"letters, two selected", gDokument, 2, stb, {A::Drucken, A::Blockieren, A::NeuErzeugen},
         {A::Oeffnen, A::DokumentVerschieben, A::StBListeOeffnen, A::StBListeNeu}},
        {"customer", gKunde, 1, none, {A::KundeBlockieren, A::KundeBlockierungAufheben, A::BeraterOEAendern}, {A::Unterdruecken}},
    };
    for (const Case &c : cases) {
        // The nodes live on the stack and the selection merely points at them, so they have to be
        // declared inside the loop body, ahead of the selection that uses them.
        TDCNoderec rec;
        rec.DCtyp = c.kind;
        TDCNode node(rec, QStringLiteral("n"), 0);
        TDCNode other(rec, QStringLiteral("o"), 0);
        TDCSelection selection{&node, {&node}};
        // The number in the row is not a general count: 2 adds the second node, and any other
        // value leaves one selected. A row for three nodes would need a change here.
        if (c.selected == 2)
            selection.nodes << &other;
        // Works on the selection and the facts alone. No handler is connected here, so this is the
        // enabling before Enabled narrows it down to the connected actions.
        const TDCActionSet enabled = TDataCenterActions::PopupState(selection, c.facts);
        // Expectations instead of assertions let the remaining actions and rows run after a
        // failure; the row's name and the caption in the message tell which pair went wrong.
        for (A a : c.on)
            EXPECT_TRUE(enabled.contains(a)) << c.name << ": " << TDataCenterActions::Caption(a).toStdString() << " enabled";
        for (A a : c.off)
            EXPECT_FALSE(enabled.contains(a)) << c.name << ": " << TDataCenterActions::Caption(a).toStdString() << " disabled";
    }
}

// Loads run 1 and offers the actions on top of it without connecting any. Each test connects its
// own handlers or creates the object that does, which is why the first one can expect an empty
// set.
class DataCenterActionsTest : public DataCenterLogicTest {
protected:
    void SetUp() override
    {
        DataCenterLogicTest::SetUp();
        // A return or a skip inside the base SetUp ends that function alone, so this one has to
        // look for itself. Without the check it would go on to dereference a center that may not
        // have been created.
        if (IsSkipped() || HasFatalFailure())
            return;
        actions = std::make_unique<TDataCenterActions>(*center);
        loadRunOne();
    }
    void TearDown() override
    {
        // The actions were built on *center and must go before the base class takes the center
        // down. After a skipped SetUp the pointer is empty and reset does nothing.
        actions.reset();
        DataCenterLogicTest::TearDown();
    }
    // Finds nodes by their full caption, including the count in brackets: "Aktion: 1 - 05.03.2024
    // - Herbst (5)" is not found once a filter leaves fewer letters. The first text becomes the
    // current node.
    TDCSelection selection(const QStringList &texts)
    {
        TDCSelection s;
        for (const QString &text : texts)
            if (TDCNode *node = findIn(center->Model()->root(), text))
                s.nodes << node;
        // A text without a node is left out above, so the sizes differ and the message lists what
        // was asked for. ASSERT can't be used in a function that returns a value; the test goes
        // on, with a null current node if nothing was found.
        EXPECT_EQ(s.nodes.size(), texts.size()) << texts.join("|").toStdString();
        s.current = s.nodes.value(0);
        // Tells the center about the selection too, as a click in the tree would. The page checks
        // in the tests rely on this.
        center->ChangeTreeViewNode(s.nodes);
        return s;
    }

    std::unique_ptr<TDataCenterActions> actions;
};

TEST_P(DataCenterActionsTest, OnlyConnectedEntriesAreEnabledAndNoneWhileAJobRuns)
{
    const TDCSelection run = selection({"Aktion: 1 - 05.03.2024 - Herbst (5)"});
    EXPECT_TRUE(actions->Enabled(run).isEmpty()) << "nothing connected yet";

    int renamed = 0;
    bool allowed = true;
    // The condition captures allowed by reference, so the test can switch it later without
    // connecting again.
    actions->Connect(A::Umbenennen, [&](const TDCSelection &) { ++renamed; }, [&](const TDCSelection &) { return allowed; });
    // The checks sit inside the handler because the busy scope exists only while Execute runs it.
    // Two ways to a second job are tried: the menu, which must be empty, and a direct Execute,
    // which must return false.
    actions->Connect(A::Loeschen, [&](const TDCSelection &) {
        EXPECT_TRUE(BusyState().isBusy()) << "the job holds the busy scope";
        EXPECT_TRUE(actions->Enabled(run).isEmpty()) << "no menu entry while a job runs";
        EXPECT_FALSE(actions->Execute(A::Umbenennen, run)) << "no second job inside the first";
    });
    // Compared for equality, so the actions that suit a run but have no handler, such as Drucken,
    // must be missing from the set.
    EXPECT_EQ(actions->Enabled(run), (TDCActionSet{A::Umbenennen, A::Loeschen}));
    allowed = false;
    EXPECT_EQ(actions->Enabled(run), (TDCActionSet{A::Loeschen})) << "the handler's own condition";
    EXPECT_FALSE(actions->Execute(A::Drucken, run)) << "no handler";

    EXPECT_TRUE(actions->Execute(A::Loeschen, run));
    // The attempt made inside the deletion handler must not have run or been kept for later.
    EXPECT_EQ(renamed, 0);
    EXPECT_FALSE(BusyState().isBusy());
    // The condition still says no at this point, as allowed was set to false above, and yet
    // Execute runs the handler. The condition governs what Enabled reports; a caller that must
    // respect it has to ask Enabled first.
    EXPECT_TRUE(actions->Execute(A::Umbenennen, run));
    EXPECT_EQ(renamed, 1);

    // Another job of the program holds the scope: nothing starts.
    {
        // Held by a local object, so the scope ends with this block and the steps after it can
        // start jobs again.
        const TBusyScope job;
        EXPECT_FALSE(actions->Execute(A::Umbenennen, run));
    }
    EXPECT_EQ(renamed, 1);

    // A failure leaves the scope and is shown.
    actions->Connect(A::Umbenennen, [](const TDCSelection &) { throw std::runtime_error("Fehler beim Umbenennen"); });
    // True means that the handler was started, not that it succeeded: the exception is caught
    // inside Execute and turned into an error message.
    EXPECT_TRUE(actions->Execute(A::Umbenennen, run));
    EXPECT_FALSE(BusyState().isBusy());
    EXPECT_EQ(ui.texts("error"), QStringList{"Fehler beim Umbenennen"});
}

TEST_P(DataCenterActionsTest, TheBranchHelpers)
{
    TDCNode *root = findIn(center->Model()->root(), "Aktion: 1 - 05.03.2024 - Herbst (5)");
    ASSERT_TRUE(root);
    QList<int> letters;
    for (const TDCNoderec &rec : TDataCenterActions::FindDocumentNodes(root))
        letters << rec.dokID;
    // The letters come in the order of the tree, not of their numbers: first the two below Adam
    // (1, 2), then the three below Berg, where 4 stands before 3.
    EXPECT_EQ(letters, (QList<int>{1, 2, 4, 3, 5})) << shownTree().join("\n").toStdString();
    TDCNode *letter = findIn(root, "Dokument: 5");
    ASSERT_TRUE(letter);
    EXPECT_EQ(TDataCenterActions::FindDocumentNodes(letter).size(), 1) << "the node itself";
    EXPECT_TRUE(TDataCenterActions::IsNodeInTreeBranch(root, gAktion));
    EXPECT_TRUE(TDataCenterActions::IsNodeInTreeBranch(root, gDokument));
    // The search covers the node itself and what lies below it, not its ancestors. The root passed
    // for gAktion because it is a run; the letter's parent lies below that run and doesn't count
    // as containing one.
    EXPECT_FALSE(TDataCenterActions::IsNodeInTreeBranch(letter->parent(), gAktion));

    TDCNode *adam = findIn(root, "Berater: 101 01 01 Adam, Anna (2)");
    TDCNode *berg = findIn(root, "Berater: 101 01 02 Berg, Bernd (3)");
    ASSERT_TRUE(adam && berg);
    // Handed over in reverse, so returning the input unchanged would fail.
    EXPECT_EQ(TDataCenterActions::InSiblingOrder({berg, adam}), (QList<TDCNode *>{adam, berg}));
}

TEST_P(DataCenterActionsTest, Blocking)
{
    // Constructing the object connects the block handlers to actions, as the assertion on Enabled
    // below confirms. It has to stay alive for as long as the actions are executed.
    TDCBlockActions block(*actions);
    TDCSelection letter = selection({"Dokument: 1"});
    ASSERT_TRUE(actions->Enabled(letter).contains(A::Blockieren));
    EXPECT_TRUE(actions->Execute(A::Blockieren, letter));
    // The raw column value is converted to a boolean before the check, so the test doesn't depend
    // on how a backend hands out its booleans.
    EXPECT_TRUE(Database::normalise(letterValue(1, "NichtDruckbar"), QMetaType::Bool).toBool());
    TDCNode *run = findIn(center->Model()->root(), "Aktion: 1 - 05.03.2024 - Herbst (5)");
    ASSERT_TRUE(run);
    // One letter of the run is blocked from the start, and letter 1 makes two. The count in the
    // caption stays at 5, since blocking doesn't remove a letter from the tree.
    EXPECT_EQ(run->record().geblockt, 2) << "the run's count follows";
    EXPECT_EQ(center->CurrentPage(), TDCPage::Dokument);
    EXPECT_TRUE(center->DokumentPage.Blockiert) << "the page is shown again";

    // Two advisers at once: every letter below them.
    const TDCSelection advisers = selection({"Berater: 101 01 01 Adam, Anna (2)", "Berater: 101 01 02 Berg, Bernd (3)"});
    EXPECT_TRUE(actions->Execute(A::BlockierungAufheben, advisers));
    // Reads the database for each letter below the two advisers, so the letter that was blocked
    // from the start is covered along with letter 1.
    for (const TDCNode *adviser : advisers.nodes)
        for (const TDCNoderec &rec : TDataCenterActions::FindDocumentNodes(adviser))
            EXPECT_FALSE(Database::normalise(letterValue(rec.dokID, "NichtDruckbar"), QMetaType::Bool).toBool()) << rec.dokID;
    EXPECT_TRUE(letterChanged(1)) << "a lifted block marks the letter changed";

    // A customer of a collective letter.
    center->ChangeTreeViewNode({findIn(run, "Dokument: 5")});
    // The customer nodes are added when their letter is selected for the first time, so letter 5
    // has to be selected before this lookup can find one.
    const TDCSelection customer = selection({"Kunde: Karl Klein jun."});
    EXPECT_TRUE(actions->Execute(A::KundeBlockieren, customer));
    // The block of a customer is kept in the row of that customer within the letter, addressed by
    // letter and dokLnr; the letter's own NichtDruckbar is a different column.
    EXPECT_EQ(scalar("SELECT NichtDruckbar FROM DokumentKunde WHERE DokumentID=5 AND DokumentKundeLnr=?", {customer.current->record().dokLnr}).toInt(), 1);
    EXPECT_EQ(customer.current->record().geblockt, 1);
    EXPECT_TRUE(actions->Execute(A::KundeBlockierungAufheben, customer));
    EXPECT_EQ(customer.current->record().geblockt, 0);
}

// Blocking a run whose letter the database refuses midway: the report is shown once, and the tree
// counts what the database holds, in the run and in each adviser.
TEST_P(DataCenterActionsTest, ABlockThatFailsMidwayLeavesTheTreeAsTheDatabase)
{
    TDCBlockActions block(*actions);
    TDCNode *run = findIn(center->Model()->root(), "Aktion: 1 - 05.03.2024 - Herbst (5)");
    ASSERT_TRUE(run);
    // The last letter of the walk that is not blocked yet is refused.
    int refused = 0;
    for (const TDCNoderec &rec : TDataCenterActions::FindDocumentNodes(run))
        if (rec.geblockt == 0)
            refused = rec.dokID;
    // With no unblocked letter left, refused would be 0, the condition below would match no row
    // and the test would pass without testing a failure.
    ASSERT_GT(refused, 0);
    refuseWrite(db(), QStringLiteral("Dokument"), QStringLiteral("UPDATE"), QStringLiteral("NEW.DokumentID = %1").arg(refused));
    // Cleared so that the single message expected below can be counted over all kinds of message,
    // not just errors.
    ui.clear();
    EXPECT_TRUE(actions->Execute(A::Blockieren, selection({run->text()})));

    ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(" | ").toStdString();
    // Only the start of the message is compared, which leaves the error code and the text after it
    // open.
    EXPECT_TRUE(ui.texts("error").value(0).startsWith("FEHLER - clsDokument: Fehlercode ")) << ui.texts().join(" | ").toStdString();
    EXPECT_FALSE(BusyState().isBusy());
    // Counts from the database alone and takes just the letter ids from the tree, so it can serve
    // as an independent measure for the counters in the node records.
    const auto blockedInDatabase = [this](const TDCNode *node) {
        int blocked = 0;
        for (const TDCNoderec &rec : TDataCenterActions::FindDocumentNodes(node))
            blocked += Database::normalise(letterValue(rec.dokID, "NichtDruckbar"), QMetaType::Bool).toBool() ? 1 : 0;
        return blocked;
    };
    // Of five letters one was blocked before and three are blocked now. As the refused letter is
    // the last unblocked one of the walk, the four stand whether or not the job goes on after the
    // failure.
    EXPECT_EQ(blockedInDatabase(run), 4) << "every letter but the refused one";
    EXPECT_EQ(run->record().geblockt, blockedInDatabase(run));
    // The run's total could be right while its advisers are wrong, for instance if one counted a
    // letter too many and the other one too few, so each adviser is compared for itself.
    for (int i = 0; i < run->childCount(); ++i) {
        const TDCNode *adviser = run->child(i);
        EXPECT_EQ(adviser->record().geblockt, blockedInDatabase(adviser)) << adviser->text().toStdString();
    }
}

// The TEST_P bodies need parameters to run, and this line supplies them for the suite. The
// DataCenterMenus tests are plain TESTs and run once.
KELMIRAD_BACKENDS(DataCenterActionsTest);

} // namespace
