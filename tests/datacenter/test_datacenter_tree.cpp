/*
 * Loads the data centre tree from the test database for different level orders, filters and sort
 * orders and compares it, as indented text, with the expected lines. Filters, sort orders and the
 * debug mode come from the global CentralVar, so they have to be set before load. Later tests work
 * on the loaded nodes: they add customers, move, rename and remove nodes, and block letters, where
 * the counts in the tree must agree with the Dokument table. Failures, placeholders for missing
 * advisers and the debug output are checked as well.
 */
#include "DataCenterFixture.h"
#include "RaisedReport.h"

#include "CentralVar.h"
#include "clsDokumentKunde.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <functional>

using namespace kelmirad;
using kelmirad::test::DataCenterTest;
using kelmirad::test::raisedReport;

namespace {

// One way to load the tree. The expected lines are indented by two blanks per level and give the
// node's text, the number of letters below it in round brackets and its image index in square
// brackets. Letters themselves have no count.
struct TreeCase {
    const char *name;
    QList<TDCGroup> levels;
    // Runs after the settings were reset and all statuses switched on, so a case only states what
    // differs from that.
    std::function<void()> adjust;
    QStringList expected;
    // Run numbers as text. An empty list means that no run is selected and gives an empty tree.
    QStringList runs = {QStringLiteral("1")};
};

const QString Run1 = QStringLiteral("Aktion: 1 - 05.03.2024 - Herbst");
const QString Adam = QStringLiteral("Berater: 101 01 01 Adam, Anna");
const QString Berg = QStringLiteral("Berater: 101 01 02 Berg, Bernd");
const QString Clerk = QStringLiteral("Sachbearbeiter: 101 02 01 Clerk, Carla");
const QString Zeller = QStringLiteral("Empfänger: Zeller, Zoe");
const QString Meier = QStringLiteral("Empfänger: Meier, Max");
const QString Bauer = QStringLiteral("Empfänger: Bauer, Berta");

std::vector<TreeCase> treeCases()
{
    const QList<TDCGroup> standard = {gAktion, gBerater, gVorlage, gEmpfaenger};
    // The image of a run or template depends on the letters below it. A template shows 3 while at
    // least one of them is still open and 12 once all are printed, sent or blocked: with letters 3
    // and 4 it is 12, and with letter 1 added it is 3. A run changes from 1 to 10 in the same way.
    // Branches left without letters by a filter do not appear.
    return {
        {"OnlyUnprocessedLetters", standard, [] { DataCenterTest::show(true, false, false, false); },
         {Run1 + " (2) [1]", "  " + Adam + " (1) [2]", "    Vorlage: Anschreiben (1) [3]", "      " + Zeller + " (1) [7]", "        Dokument: 1 [9]",
          "  " + Berg + " (1) [2]", "    Vorlage: Erinnerung (1) [3]", "      " + Bauer + " (1) [7]", "        Dokument: 5 [9]"}},
        {"EveryStatus", standard, [] {},
         {Run1 + " (5) [1]", "  " + Adam + " (2) [2]", "    Vorlage: Anschreiben (1) [3]", "      " + Zeller + " (1) [7]", "        Dokument: 1 [9]",
          "    Vorlage: Erinnerung (1) [12]", "      " + Meier + " (1) [7]", "        Dokument: 2 [14]", "  " + Berg + " (3) [2]",
          "    Vorlage: Anschreiben (2) [12]", "      " + Meier + " (1) [7]", "        Dokument: 4 [13]", "      " + Bauer + " (1) [7]",
          "        Dokument: 3 [14]", "    Vorlage: Erinnerung (1) [3]", "      " + Bauer + " (1) [7]", "        Dokument: 5 [9]"}},
        {"CategoryClerkTemplateRecipient", {gPapierkategorie, gSachbearbeiter, gVorlage, gEmpfaenger}, [] {},
         {"Papierkategorie: Standard (3) [18]", "  " + Clerk + " (3) [2]", "    Vorlage: Anschreiben (3) [3]", "      " + Zeller + " (1) [7]",
          "        Dokument: 1 [9]", "      " + Meier + " (1) [7]", "        Dokument: 4 [13]", "      " + Bauer + " (1) [7]", "        Dokument: 3 [14]",
          "Papierkategorie: Groß (2) [18]", "  " + Clerk + " (2) [2]", "    Vorlage: Erinnerung (2) [3]", "      " + Meier + " (1) [7]",
          "        Dokument: 2 [14]", "      " + Bauer + " (1) [7]", "        Dokument: 5 [9]"}},
        {"DateRangeTakesInTheWholeLastDay", {gAktion, gVorlage},
         [] {
             TFilterrecord &f = CentralVar().FilterRec;
             f.DatumFilter = true;
             f.DatumVon = QDateTime(QDate(2024, 3, 2), QTime(0, 0));
             // Midnight at the start of 3 March, yet the whole day has to count. A plain
             // comparison with this value would lose letters written later that day.
             f.DatumBis = QDateTime(QDate(2024, 3, 3), QTime(0, 0));
         },
         {Run1 + " (3) [10]", "  Vorlage: Anschreiben (2) [12]", "    Dokument: 3 [14]", "    Dokument: 4 [13]", "  Vorlage: Erinnerung (1) [12]",
          "    Dokument: 2 [14]"}},
        {"AdviserFilter", {gBerater, gVorlage},
         [] {
             CentralVar().FilterRec.BeraterFilter = true;
             // The filter works on the adviser's number, here Berg's, and leaves letters 3, 4 and
             // 5.
             CentralVar().FilterRec.Berater = {"1010102"};
         },
         {Berg + " (3) [2]", "  Vorlage: Anschreiben (2) [12]", "    Dokument: 3 [14]", "    Dokument: 4 [13]", "  Vorlage: Erinnerung (1) [3]",
          "    Dokument: 5 [9]"}},
        {"ClerkFilterWithoutTheClerk", {gBerater},
         [] {
             CentralVar().FilterRec.SBFilter = true;
             // No letter belongs to this clerk, so no level node remains either.
             CentralVar().FilterRec.SB = {"1010299"};
         },
         {}},
        {"TemplateFilter", {gEmpfaenger},
         [] {
             CentralVar().FilterRec.VorlageFilter = true;
             // Number 2 is the template Erinnerung, used by letters 2 and 5. The filter applies
             // although the template is not a level of this tree.
             CentralVar().FilterRec.Vorlage = {"2"};
         },
         {Meier + " (1) [7]", "  Dokument: 2 [14]", Bauer + " (1) [7]", "  Dokument: 5 [9]"}},
        {"SortOrdersPerLevel", {gBerater, gEmpfaenger},
         [] {
             TSortRecord &s = CentralVar().SortRec;
             // The count says how many of the three slots are used. Descending by name puts Berg
             // before Adam, while the recipients below run upwards from Bauer to Zeller: each
             // level keeps its own order.
             s.BeraterSortCn = 1;
             s.BeraterSort = {"Ber_Name", "", ""};
             s.BeraterSortDesc = true;
             s.EmpfSortCn = 1;
             s.EmpfSort = {"Nachname", "", ""};
         },
         {Berg + " (3) [2]", "  " + Bauer + " (2) [7]", "    Dokument: 3 [14]", "    Dokument: 5 [9]", "  " + Meier + " (1) [7]", "    Dokument: 4 [13]",
          Adam + " (2) [2]", "  " + Meier + " (1) [7]", "    Dokument: 2 [14]", "  " + Zeller + " (1) [7]", "    Dokument: 1 [9]"}},
        {"SortColumnsThatAreNoColumnsArePassedOver", {gAktion, gEmpfaenger},
         [] {
             TSortRecord &s = CentralVar().SortRec;
             // Sort names are checked against the known columns, and a text that is none of them
             // is skipped. Of the two recipient entries only Vorname takes effect, which gives
             // Zoe, Max, Berta in descending order.
             s.AktionSort = "Datum; DROP TABLE Aktion";
             s.EmpfSortCn = 2;
             s.EmpfSort = {"Kaputt", "Vorname", ""};
             s.EmpfSortDesc = true;
         },
         {Run1 + " (5) [1]", "  " + Zeller + " (1) [7]", "    Dokument: 1 [9]", "  " + Meier + " (2) [7]", "    Dokument: 2 [14]", "    Dokument: 4 [13]",
          "  " + Bauer + " (2) [7]", "    Dokument: 3 [14]", "    Dokument: 5 [9]"}},
        {"RunNotFirstLevelShowsOnlySelectedRuns", {gVorlage, gAktion}, [] {},
         {"Vorlage: Anschreiben (1) [3]", "  Aktion: 2 - 06.03.2024 (1) [1]", "    Dokument: 6 [9]"}, {"2"}},
        {"NoRunSelected", {gAktion, gBerater}, [] {}, {}, {}},
    };
}

class TreeCases : public DataCenterTest {};

TEST_P(TreeCases, EachCaseGivesItsTree)
{
    for (const TreeCase &c : treeCases()) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so a filter left over from one would thin out the tree of
        // the next.
        CentralVar().FilterRec = TFilterrecord();
        CentralVar().SortRec = TSortRecord();
        show(true, true, true, true);
        // Has to follow the resets above, which would otherwise undo it.
        c.adjust();
        const QStringList tree = load(c.levels, c.runs);
        EXPECT_EQ(tree, c.expected) << tree.join("\n").toStdString();
    }
    // Sort names that were passed over are not reported either.
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join("|").toStdString();
}

TEST_P(TreeCases, AdvisersWithoutOwnLettersOnlyWithTheirSetting)
{
    const QStringList without = load({gAktion, gBerater});
    // The same tree object is loaded before and after, so the setting must be read at load time
    // and not only once.
    ASSERT_EQ(ini->xBaseSettings.xPrintBeraterlisteKD->Write(true), 1);
    const QStringList with = load({gAktion, gBerater});
    // Dorn exists as an adviser but has no letters. For 1010199 there is no adviser row, so the
    // number stands in place of a name and the image is 21 instead of 2.
    const QStringList extra = {"  Berater: 101 01 03 Dorn, Dieter [2]", "  Berater: 1010199 - >> nicht vorhanden << [21]"};
    // The additional advisers follow those with letters, and the rest of the tree stays as it was.
    EXPECT_EQ(with, without + extra) << with.join("\n").toStdString();
    const TDCNode *missing = find("Berater: 1010199 - >> nicht vorhanden <<");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->record().DontCleanup);
    // The node has no adviser row to draw on, yet its record must still name the number and the
    // run.
    EXPECT_EQ(missing->record().Info.beraternr, 1010199);
    EXPECT_EQ(missing->record().Info.aktionsnr, 1);
    EXPECT_EQ(missing->record().Name, ">> Berater nicht vorhanden <<");
}

TEST_P(TreeCases, AClerkWithoutLettersMissingInTheAdviserTableIsShownNotAFailure)
{
    // Gives a customer of letter 5 a clerk number that the adviser table does not have.
    db().exec("UPDATE DokumentKunde SET KDSBNr=1010299 WHERE DokumentID=5 AND DokumentKundeLnr=1");
    ASSERT_EQ(ini->xSBModulSettings.xSBListenKD->Write(true), 1);
    const QStringList tree = load({gAktion, gSachbearbeiter});
    // The first line, the run, is left out. The unknown clerk comes last, as a placeholder without
    // letters.
    EXPECT_EQ(tree.mid(1), (QStringList{"  " + Clerk + " (5) [2]", "    Dokument: 1 [9]", "    Dokument: 2 [14]", "    Dokument: 3 [14]",
                                         "    Dokument: 4 [13]", "    Dokument: 5 [9]", "  Sachbearbeiter: 1010299 - >> nicht vorhanden << [21]"}))
        << tree.join("\n").toStdString();
}

TEST_P(TreeCases, NodesCarryTheirRecords)
{
    load({gAktion, gEmpfaenger});
    const TDCNode *recipient = find(Zeller + " (1)");
    ASSERT_TRUE(recipient);
    EXPECT_EQ(recipient->record().DCtyp, gEmpfaenger);
    // The key contains an apostrophe, so loading the letters below this recipient fails if a key
    // is put into a statement without quoting or binding.
    EXPECT_EQ(recipient->record().Info.empfpersnr, "P'1");
    EXPECT_EQ(recipient->record().Info.empfadressid, "A1");
    EXPECT_EQ(recipient->record().Info.aktionsnr, 1);
    EXPECT_EQ(recipient->record().Persnr, 111);
    // Levels count from 0: the run is 0, the recipient 1 and its letter 2.
    EXPECT_EQ(recipient->record().Level, 1);
    const TDCNode *letter = recipient->child(0);
    EXPECT_EQ(letter->record().DCtyp, gDokument);
    EXPECT_EQ(letter->record().dokID, 1);
    EXPECT_EQ(letter->record().Level, 2);
    // The letter repeats the recipient's name and person number, so that a search can match the
    // letter by itself.
    EXPECT_EQ(letter->record().Name, "Zeller, Zoe");
    EXPECT_EQ(letter->record().Persnr, 111);
    EXPECT_EQ(letter->record().EmpfPersNr, "P'1");
    EXPECT_EQ(letter->record().Info.vorlagenr, 1);
    EXPECT_EQ(letter->parent(), recipient);
    EXPECT_EQ(recipient->index(), 0);
    // Loading also touches the disk: the folder is named after the run's date and its number
    // padded to four digits.
    EXPECT_TRUE(QDir(archive.path() + "/tester/2024-03-05_0001").exists()) << "a shown run gets its folder";
}

TEST_P(TreeCases, ALetterWithoutItsRecipientRowShowsAnEmptyName)
{
    db().exec("DELETE FROM Empfaenger WHERE EmpfPersnr='P2'");
    const QStringList tree = load({gAktion});
    // The run and its five letters: a missing recipient must not drop the letter from the result.
    EXPECT_EQ(tree.size(), 6);
    const TDCNode *letter = find("Dokument: 2");
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->record().Name, "");
    EXPECT_EQ(letter->record().Persnr, 0);
}

TEST_P(TreeCases, ACompanyOrAnAdviserWithoutFirstNameShowsItsNameAlone)
{
    // With an empty first name there must be no trailing comma after the name.
    db().exec(QStringLiteral("UPDATE Empfaenger SET Nachname = 'Zimmerei Öztürk', Vorname = '' WHERE EmpfPersnr = 'P3'"));
    db().exec(QStringLiteral("UPDATE Berater SET Ber_Vorname = '' WHERE Beraternr = 1010102"));
    const QStringList tree = load({gBerater, gEmpfaenger});
    EXPECT_TRUE(tree.contains(QStringLiteral("Berater: 101 01 02 Berg (3) [2]"))) << tree.join('\n').toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("  Empfänger: Zimmerei Öztürk (2) [7]"))) << tree.join('\n').toStdString();
}

TEST_P(TreeCases, ADatabaseFailureIsReportedAndLeavesAnEmptyTree)
{
    load({gAktion});
    db().exec("DROP TABLE Papierkategorie");
    // Prepared by hand rather than through load, so that the FillTree call itself can be wrapped
    // and its report caught.
    tree->Reset(&model, {"1"});
    tree->PushOrder(gPapierkategorie);
    // The tree's report raises, as it does when the window loads the tree.
    const QString raised = raisedReport([&] { tree->FillTree(); });
    EXPECT_TRUE(raised.startsWith("FEHLER - clsDCTree: Fehlercode 101; ")) << raised.toStdString();
    // A failed load must not leave half a tree in the model.
    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_FALSE(memo.lines.isEmpty());
    EXPECT_TRUE(memo.lines.last().startsWith("clsDCTree: Fehlercode 101")) << memo.lines.join("|").toStdString();
    // The tree loads again once the table is back.
    memo.lines.clear();
    EXPECT_EQ(load({gAktion}).size(), 6);
}

TEST_P(TreeCases, TheDebugModeWritesEachLevelsStatementAndRowCountIntoTheMemo)
{
    kelmirad::test::MemoLines debug;
    tree->SetMemoLog(&debug);
    load({gAktion, gVorlage});
    // Setting a memo is not enough; without DebugMode nothing is written to it.
    EXPECT_TRUE(debug.lines.isEmpty()) << "only in the debug mode";

    CentralVar().DebugMode = true;
    load({gAktion, gVorlage});
    // The memo is a local variable that the tree only points to. It is detached before the ASSERT
    // below, since a failing ASSERT leaves the test at once.
    tree->SetMemoLog(nullptr);
    // Two lines for each of the two levels: the statement, then its number of rows. The run level
    // yields 1 row and the template level 2. Reading the letters adds no lines.
    ASSERT_EQ(debug.lines.size(), 4) << debug.lines.join("\n").toStdString();
    EXPECT_TRUE(debug.lines[0].startsWith("SELECT t.Aktionsnummer,") && debug.lines[0].contains(" FROM Aktion t WHERE"))
        << debug.lines[0].toStdString();
    EXPECT_EQ(debug.lines[1], "1");
    EXPECT_TRUE(debug.lines[2].startsWith("SELECT t.Vorlagenr,") && debug.lines[2].contains(" FROM Vorlage t WHERE"))
        << debug.lines[2].toStdString();
    EXPECT_EQ(debug.lines[3], "2");
}

TEST_P(TreeCases, PushOrderTakesFourLevels)
{
    tree->Reset(&model, {"1"});
    for (const TDCGroup level : {gAktion, gBerater, gVorlage, gEmpfaenger})
        EXPECT_EQ(tree->PushOrder(level), 1);
    // A fifth level is refused and the four already pushed stay as they are.
    EXPECT_EQ(tree->PushOrder(gPapierkategorie), -1);
    EXPECT_EQ(tree->CnOrder(), 4);
}

TEST_P(TreeCases, CustomersAreAddedOnceBelowTheirLetter)
{
    load({gAktion});
    TDCNode *letter = find("Dokument: 5");
    ASSERT_TRUE(letter);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    ASSERT_EQ(tree->FillDokKunde(2, letter, letter->record().Info), 1);
    ASSERT_EQ(letter->childCount(), 2);
    // The shown text and the record's name differ: the text has the first name in front and the
    // suffix, the record has "Klein, Karl".
    EXPECT_EQ(letter->child(0)->text(), "Kunde: Karl Klein jun.");
    EXPECT_EQ(letter->child(0)->record().Name, "Klein, Karl");
    EXPECT_EQ(letter->child(0)->record().dokLnr, 1);
    EXPECT_EQ(letter->child(0)->image(), 5);
    // Where the customer is the recipient, the text says so and the record's name stays empty.
    EXPECT_EQ(letter->child(1)->text(), "Kunde: Empfänger selbst");
    EXPECT_EQ(letter->child(1)->record().Name, "");
    // One signal per customer shows that the nodes enter through the model, so an attached view
    // learns of them.
    EXPECT_EQ(inserted.count(), 2);
}

TEST_P(TreeCases, TheModelPassesTheItemModelChecks)
{
    // The tester listens to the model's signals and checks it at each change, and Fatal ends the
    // run at the first broken rule. It is attached before loading so that filling, changing and
    // refilling are all covered.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    load({gAktion, gBerater, gVorlage, gEmpfaenger});
    TDCNode *letter = find("Dokument: 5");
    ASSERT_TRUE(letter);
    tree->FillDokKunde(4, letter, letter->record().Info);
    // Moving, retitling and removing go through the model as the actions will.
    TDCNode *adam = find(Adam + " (2)");
    TDCNode *berg = find(Berg + " (3)");
    ASSERT_TRUE(adam && berg);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    // Letter 5 comes from Berg's branch and moves with its customers below Adam's first template.
    EXPECT_TRUE(model.moveNode(letter, adam->child(0), 0));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(letter->parent(), adam->child(0));
    // A node placed below its own child would form a loop cut off from the root.
    EXPECT_FALSE(model.moveNode(adam, adam->child(0), 0)) << "never below itself";
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setText(berg, "Berater: neu");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.data(model.indexOf(berg)).toString(), "Berater: neu");
    model.removeNode(berg);
    EXPECT_FALSE(find("Berater: neu"));
    // Loading again clears a filled model, a path the first load did not take.
    load({gPapierkategorie, gSachbearbeiter});
}

// The three numbers are changes, not totals: -1 for printed means one printed letter fewer. They
// apply to the call's outputs and to the counts of the run node alike.
struct BlockCase {
    const char *name;
    QString node;
    // True blocks the letters at or below the node, false releases them.
    bool block;
    int printed, blocked, sent;
    QStringList expected;   // the tree afterwards, levels run and template
};

TEST_P(TreeCases, BlockUnBlock)
{
    // A blocked letter no longer counts as printed or sent. Blocking letter 2, which is printed,
    // gives printed -1 and blocked +1. The branch Erinnerung holds letter 2 and the open letter 5,
    // so printed falls by 1 and blocked rises by 2. A letter that is blocked already changes
    // nothing.
    const std::vector<BlockCase> cases = {
        {"BlockingAPrintedLetterLowersPrintedUpTheTree", "Dokument: 2", true, -1, 1, 0,
         {Run1 + " (5) [1]", "  Vorlage: Anschreiben (3) [3]", "    Dokument: 1 [9]", "    Dokument: 3 [14]", "    Dokument: 4 [13]",
          "  Vorlage: Erinnerung (2) [3]", "    Dokument: 2 [13]", "    Dokument: 5 [9]"}},
        {"BlockingASentLetterLowersSentToo", "Dokument: 3", true, 0, 1, -1, {}},
        {"UnblockingALetter", "Dokument: 4", false, 0, -1, 0, {}},
        {"ABlockedLetterStaysAsItIs", "Dokument: 4", true, 0, 0, 0, {}},
        {"BlockingABranch", "Vorlage: Erinnerung (2)", true, -1, 2, 0, {}},
    };
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Blocking writes to the table, so each round restores the start: 1 and 5 open, 2 printed,
        // 3 sent, 4 blocked.
        db().exec("UPDATE Dokument SET Gedruckt=?, EMailGesendet=?, NichtDruckbar=? WHERE DokumentID IN (1, 5)", {false, false, false});
        db().exec("UPDATE Dokument SET Gedruckt=?, EMailGesendet=?, NichtDruckbar=? WHERE DokumentID=2", {true, false, false});
        db().exec("UPDATE Dokument SET Gedruckt=?, EMailGesendet=?, NichtDruckbar=? WHERE DokumentID=3", {false, true, false});
        db().exec("UPDATE Dokument SET Gedruckt=?, EMailGesendet=?, NichtDruckbar=? WHERE DokumentID=4", {false, false, true});
        load({gAktion, gVorlage});
        TDCNode *node = find(c.node);
        ASSERT_TRUE(node);
        // A copy, because the call below changes the counts in the node's record.
        const TDCNoderec before = model.root()->child(0)->record();
        // No case expects 9, so an output that the call does not set is noticed.
        int printed = 9, blocked = 9, sent = 9;
        ASSERT_EQ(tree->BlockUnBlock(node, c.block, printed, blocked, sent), 1);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(blocked, c.blocked);
        EXPECT_EQ(sent, c.sent);
        const TDCNoderec after = model.root()->child(0)->record();
        // The change has to travel from the letter or branch up to the run at the top.
        EXPECT_EQ(after.gedruckt, before.gedruckt + c.printed);
        EXPECT_EQ(after.geblockt, before.geblockt + c.blocked);
        EXPECT_EQ(after.gesendet, before.gesendet + c.sent);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(dump(model.root()), c.expected) << dump(model.root()).join("\n").toStdString();
        }
        // What the tree shows is what the table holds.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Dokument WHERE NichtDruckbar=? AND Aktionsnummer=1", {true}).toInt(), after.geblockt);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Dokument WHERE Gedruckt=? AND Aktionsnummer=1", {true}).toInt(), after.gedruckt);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Dokument WHERE EMailGesendet=? AND Aktionsnummer=1", {true}).toInt(), after.gesendet);
    }
}

TEST_P(TreeCases, BlockingCustomers)
{
    load({gAktion});
    TDCNode *letter = find("Dokument: 5");
    ASSERT_TRUE(letter);
    // Letter 5 has two customers, and the tree needs both below it to tell one of several from an
    // only one.
    ASSERT_EQ(tree->FillDokKunde(1, letter, letter->record().Info), 1);
    int printed = 0, blocked = 0, sent = 0;
    // One of several customers: only that row, no counts.
    ASSERT_EQ(tree->BlockUnBlock(letter->child(0), true, printed, blocked, sent), 1);
    EXPECT_EQ(blocked, 0);
    // The customer's image changes from 5 to 16, while the letter above keeps its counts.
    EXPECT_EQ(letter->child(0)->image(), 16);
    EXPECT_EQ(letter->record().geblockt, 0);
    // Backends may hand back a boolean in different types, so it is normalised before the
    // comparison.
    EXPECT_TRUE(Database::normalise(scalar("SELECT NichtDruckbar FROM DokumentKunde WHERE DokumentID=5 AND DokumentKundeLnr=1"), QMetaType::Bool).toBool());
    // Blocking a single customer also marks the letter as changed.
    EXPECT_TRUE(Database::normalise(scalar("SELECT HasChanged FROM Dokument WHERE DokumentID=5"), QMetaType::Bool).toBool());
    // The only customer of a letter: the letter itself.
    model.removeNode(letter->child(1));
    ASSERT_EQ(tree->BlockUnBlock(letter->child(0), true, printed, blocked, sent), 1);
    EXPECT_EQ(blocked, 1);
    EXPECT_EQ(letter->image(), 13);
    // Letter 4 was blocked from the start, and letter 5 makes it two.
    EXPECT_EQ(model.root()->child(0)->record().geblockt, 2);
}

KELMIRAD_BACKENDS(TreeCases);

} // namespace
