/*
 * Moves letters of a run to another adviser or clerk by drag and drop, through the menu and by
 * calling DocMove directly. A test sets the rows in the database, loads the tree built from them,
 * looks up the nodes, queues the answers to the dialogs that will come and then starts the move.
 * The outcome is read in several places that have to agree: the messages in ui, the node's place
 * and counts, the letter's row, the letter made again and the lists in the run folder.
 */
#include "LetterActionsFixture.h"

#include "clsDCTree.h"
#include "clsrbUnterlagen.h"
#include "uBusyState.h"
#include "uDCLetterActions.h"
#include "uDataCenterActions.h"

#include <QDir>
#include <QFile>

namespace kelmirad::test {
namespace {

// Ends a drop that went through. The menu move does not show it; it asks AskReload instead.
const QString Moved = QStringLiteral("Dokument wurde erfolgreich verschoben.");
const QString AskCustomers = QStringLiteral("Wollen Sie auch Berater-OE aller im Brief enthaltenen Kunden anpassen.");
const QString AskReload = QStringLiteral("Damit Ihre Änderungen angezeigt werden sollten Sie die Aktion neu laden.\nWollen Sie dies jetzt tun?");
const QString NoSession = QStringLiteral("LibreOffice kann nicht gestartet werden; es werden keine Dokumente erzeugt.");

class DataCenterMove : public LetterActionsTest {
protected:
    QStringList listCells(const QString &file)
    {
        // The name is relative to the run folder, for example "OE-Routing 000001.xlsx".
        const QString path = QDir(runFolder()).filePath(file);
        if (!QFile::exists(path)) {
            // ADD_FAILURE records the failure but lets the test go on, so a missing file fails
            // even a test that expects an empty list.
            ADD_FAILURE() << file.toStdString() << " missing; " << filesInRunFolder().join(", ").toStdString();
            return {};
        }
        return sheetCells(path);
    }
    // The recipients (column D) of an adviser's or clerk's list.
    QStringList recipients(const QString &file)
    {
        QStringList names;
        // Cells come as "address=value", so "D7=Krüger" gives "Krüger". D6 and the lines with
        // "Kunden:" also stand in column D but name no recipient. Taking everything from the first
        // "=" on keeps a value whole that contains another one.
        for (const QString &cell : listCells(file))
            if (cell.startsWith(QLatin1Char('D')) && !cell.startsWith(QLatin1String("D6=")) && !cell.contains(QLatin1String("Kunden:")))
                names << cell.section(QLatin1Char('='), 1);
        names.removeDuplicates();
        // Sorting makes the result independent of the row order. It goes by character code, which
        // puts "Özkan" behind "Steuerbüro Ärmel"; expected lists have to be written in that order.
        names.sort();
        return names;
    }
    // Gives the adviser number of each customer of a letter. The order by DokumentKundeLnr makes a
    // position in the result stand for a fixed customer, so a test can tell which of two was
    // changed.
    QStringList customerAdvisers(const QString &name)
    {
        QStringList numbers;
        QSqlQuery q = db().exec(QStringLiteral("SELECT KDBeraternr FROM DokumentKunde WHERE DokumentID = ? ORDER BY DokumentKundeLnr"), {letterOf(name)});
        while (q.next())
            numbers << q.value(0).toString();
        return numbers;
    }
    // "text (count)" of a node with its counts.
    static QString shown(const TDCNode *node)
    {
        // The brackets hold Anzahl, gedruckt, gesendet and geblockt in this order, so "[2/1/0/0]"
        // is two letters, one of them printed. A "(2)" before them belongs to the node's own text,
        // which lets one comparison check both the text and the record.
        const TDCNoderec &r = node->record();
        return QStringLiteral("%1 [%2/%3/%4/%5]").arg(node->text()).arg(r.Anzahl).arg(r.gedruckt).arg(r.gesendet).arg(r.geblockt);
    }
};

TEST_P(DataCenterMove, DropsAreAcceptedOnAdvisersAndClerksOfTheRunOnly)
{
    const struct {
        const char *what;
        QList<TDCGroup> levels;
        // Both nodes are given as functions because the tree is loaded again in every pass; a
        // pointer taken while the table is built would not belong to the tree under test.
        std::function<TDCNode *()> dragged;
        std::function<TDCNode *()> target;
        QString message;
        // The numbers that Özkan's row must hold after the drop. A refused drop leaves the
        // starting values 2050101 and 2050001; an accepted one changes either the adviser or the
        // clerk and leaves the other as it was.
        int adviser;
        int clerk;
    } cases[] = {
        {"letter on an adviser", {gAktion, gBerater, gVorlage, gEmpfaenger}, [&] { return letterNode(QStringLiteral("Özkan")); },
         [&] { return personNode(gBerater, 1010101); }, Moved, 1010101, 2050001},
        {"letter on a clerk", {gAktion, gSachbearbeiter, gEmpfaenger}, [&] { return letterNode(QStringLiteral("Özkan")); },
         [&] { return personNode(gSachbearbeiter, 1010001); }, Moved, 2050101, 1010001},
        {"letter on a template", {gAktion, gBerater, gVorlage, gEmpfaenger}, [&] { return letterNode(QStringLiteral("Özkan")); },
         [&] { return findNode([](const TDCNoderec &r) { return r.DCtyp == gVorlage; }); },
         QStringLiteral("Ziel kann nur ein Berater oder Sachbearbeiter sein."), 2050101, 2050001},
        {"letter on a letter", {gAktion, gBerater, gVorlage, gEmpfaenger}, [&] { return letterNode(QStringLiteral("Özkan")); },
         [&] { return letterNode(QStringLiteral("Krüger")); }, QStringLiteral("Ziel kann nur ein Berater oder Sachbearbeiter sein."), 2050101,
         2050001},
        {"adviser on an adviser", {gAktion, gBerater, gVorlage, gEmpfaenger}, [&] { return personNode(gBerater, 2050101); },
         [&] { return personNode(gBerater, 1010101); }, QStringLiteral("Sie können nur Dokumente verschieben!"), 2050101, 2050001},
        {"letter on an adviser of another run", {gAktion, gBerater, gVorlage, gEmpfaenger}, [&] { return letterNode(QStringLiteral("Özkan")); },
         [&] {
             // A node at the top of the tree that differs from a valid target in its run: adviser
             // 1010101 is accepted in the first case, so the refusal here can only come from run +
             // 1.
             TDCNoderec other;
             other.DCtyp = gBerater;
             other.Info.aktionsnr = run + 1;
             other.Info.beraternr = 1010101;
             return center->Model()->appendChild(nullptr, std::make_unique<TDCNode>(other, QStringLiteral("Berater: 101 01 01 Krüger, Jürgen (4)"), 2));
         },
         QStringLiteral("Sie Dokumente nicht in andere Aktionen verschieben!"), 2050101, 2050001},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The accepted cases write a new adviser or clerk to this row, so it is put back before
        // each load. Otherwise the third case would start with the clerk 1010001 left by the
        // second.
        db().exec(QStringLiteral("UPDATE Dokument SET Beraternr = 2050101, Sachbearbeiternr = 2050001 WHERE DokumentID = ?"), {letterOf(QStringLiteral("Özkan"))});
        load(c.levels);
        ui.clear();
        TDCNode *dragged = c.dragged();
        TDCNode *target = c.target();
        ASSERT_TRUE(dragged && target);
        // The message decides what else is expected: only the success text goes with a drop that
        // returns true and moves the node.
        const bool accepted = c.message == Moved;
        EXPECT_EQ(drop(dragged, target), accepted);
        EXPECT_EQ(ui.texts(), QStringList{c.message}) << memoText().toStdString();
        EXPECT_EQ(letterValue(QStringLiteral("Özkan"), QStringLiteral("Beraternr")), c.adviser);
        EXPECT_EQ(letterValue(QStringLiteral("Özkan"), QStringLiteral("Sachbearbeiternr")), c.clerk);
        if (accepted) {
            // The letter now hangs directly under the adviser or clerk, without the levels that
            // load put between them.
            EXPECT_EQ(dragged->parent(), target);
            EXPECT_EQ(dragged->index(), target->childCount() - 1) << "the last child";
        } else {
            EXPECT_NE(dragged->parent(), target);
        }
    }
}

TEST_P(DataCenterMove, TheMovedLetterAndTheListsOfBothAdvisersAreWrittenAnew)
{
    load();
    // Taken before the drop, so that madeSince counts the letters this move makes and none that
    // existed already.
    const QDateTime moment = nextMoment();
    ASSERT_TRUE(drop(letterNode(QStringLiteral("Krüger")), personNode(gBerater, 2050101)));
    EXPECT_EQ(ui.texts(), QStringList{Moved}) << memoText().toStdString();
    EXPECT_EQ(madeSince(moment), QStringList{QStringLiteral("Krüger")});
    // The text of the letter is split at "|"; fields 0 and 1 are the heading and the adviser. The
    // name of the new adviser shows that the letter was made after its row had been changed.
    EXPECT_EQ(letterText(QStringLiteral("Krüger")).section(QLatin1Char('|'), 0, 1), QStringLiteral("Brief an Krüger|Berater: Matthias Weiß"));
    // Both lists matter: the new adviser gains Krüger, and the former one keeps only the letter
    // that was not moved.
    EXPECT_EQ(recipients(QStringLiteral("Beraterliste 0001 205 01 01.xlsx")), (QStringList{QStringLiteral("Krüger"), QStringLiteral("Özkan")}));
    EXPECT_EQ(recipients(QStringLiteral("Beraterliste 0001 101 01 01.xlsx")), QStringList{QStringLiteral("Steuerbüro Ärmel")});
    // The routing list names the letter's new adviser.
    const QStringList routing = listCells(QStringLiteral("OE-Routing 000001.xlsx"));
    EXPECT_TRUE(routing.contains(QStringLiteral("H7=#2050101"))) << routing.join('\n').toStdString();
}

TEST_P(DataCenterMove, AClerkMoveRewritesTheClerksLists)
{
    load({gAktion, gSachbearbeiter, gEmpfaenger});
    ASSERT_TRUE(drop(letterNode(QStringLiteral("Özkan")), personNode(gSachbearbeiter, 1010001)));
    EXPECT_EQ(recipients(QStringLiteral("Sachbearbeiterliste 0001 101 00 01.xlsx")),
              (QStringList{QStringLiteral("Krüger"), QStringLiteral("Steuerbüro Ärmel"), QStringLiteral("Özkan")}));
    // The former clerk's list is still written although it has no recipient left. recipients would
    // report a missing file as a failure, so an empty result also proves that the file is there.
    EXPECT_TRUE(recipients(QStringLiteral("Sachbearbeiterliste 0001 205 00 01.xlsx")).isEmpty());
    // Field 2 of the letter text is the clerk; a clerk move has to make the letter again just as
    // an adviser move does.
    EXPECT_EQ(letterText(QStringLiteral("Özkan")).section(QLatin1Char('|'), 2, 2), QStringLiteral("Sachbearbeiter: Sabine Hoffmann"));
}

TEST_P(DataCenterMove, ALetterOfTypeBMovesItsCustomersAdvisersWhenAsked)
{
    // The answer decides about the customers only. The letter itself goes to 2050101 in both
    // passes, while its two customers follow with Yes and stay at 1010101 with No.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // The first pass leaves the letter and both customers at 2050101. Without the reset the
        // second one would drop the letter on the adviser it already has, and the customers would
        // not show what No does.
        db().exec(QStringLiteral("UPDATE Dokument SET Beraternr = 1010101 WHERE DokumentID = ?"), {letterOf(QStringLiteral("Steuerbüro Ärmel"))});
        db().exec(QStringLiteral("UPDATE DokumentKunde SET KDBeraternr = 1010101 WHERE DokumentID = ?"), {letterOf(QStringLiteral("Steuerbüro Ärmel"))});
        load();
        ui.clear();
        ui.pushConfirm(yes);
        ASSERT_TRUE(drop(letterNode(QStringLiteral("Steuerbüro Ärmel")), personNode(gBerater, 2050101)));
        EXPECT_EQ(ui.texts(), (QStringList{AskCustomers, Moved}));
        const QString expected = yes ? QStringLiteral("2050101") : QStringLiteral("1010101");
        EXPECT_EQ(customerAdvisers(QStringLiteral("Steuerbüro Ärmel")), (QStringList{expected, expected}));
        EXPECT_EQ(letterValue(QStringLiteral("Steuerbüro Ärmel"), QStringLiteral("Beraternr")), 2050101);
    }
    ui.clear();
    // No answer is queued here, because a letter like Krüger's must move without the question
    // about its customers.
    ASSERT_TRUE(drop(letterNode(QStringLiteral("Krüger")), personNode(gBerater, 2050101)));
    EXPECT_EQ(ui.texts(), QStringList{Moved}) << "no question for other letters";
}

TEST_P(DataCenterMove, TwoDragsInARowKeepCountsAndListsRight)
{
    // One printed letter that is not moved gives the counts something to lose: the adviser's 1 for
    // printed has to survive both drags.
    db().exec(QStringLiteral("UPDATE Dokument SET Gedruckt = ? WHERE DokumentID = ?"), {true, letterOf(QStringLiteral("Steuerbüro Ärmel"))});
    load({gAktion, gBerater});
    // The three pointers are used across both drags; a drop moves the node within the tree and
    // does not load the run again.
    TDCNode *letter = letterNode(QStringLiteral("Özkan"));
    TDCNode *krueger = personNode(gBerater, 1010101);
    TDCNode *weiss = personNode(gBerater, 2050101);
    // The starting counts are asserted because the later ones mean something only relative to
    // them: 2 and 1 letters become 3 and 0, then 2 and 1 again.
    ASSERT_EQ(shown(krueger), QStringLiteral("Berater: 101 01 01 Krüger, Jürgen (2) [2/1/0/0]"));
    ASSERT_EQ(shown(weiss), QStringLiteral("Berater: 205 01 01 Weiß, Matthias (1) [1/0/0/0]"));

    ASSERT_TRUE(drop(letter, krueger));
    EXPECT_EQ(shown(krueger), QStringLiteral("Berater: 101 01 01 Krüger, Jürgen (3) [3/1/0/0]"));
    // With no letter left the text drops the number in parentheses altogether and does not show
    // "(0)".
    EXPECT_EQ(shown(weiss), QStringLiteral("Berater: 205 01 01 Weiß, Matthias [0/0/0/0]"));
    // The record must carry the new adviser, since the next drag has to know from whom the letter
    // is taken.
    EXPECT_EQ(letter->record().Info.beraternr, 1010101);

    // The second drag starts from the new adviser: his list loses the letter again.
    ASSERT_TRUE(drop(letter, weiss));
    EXPECT_EQ(shown(krueger), QStringLiteral("Berater: 101 01 01 Krüger, Jürgen (2) [2/1/0/0]"));
    EXPECT_EQ(shown(weiss), QStringLiteral("Berater: 205 01 01 Weiß, Matthias (1) [1/0/0/0]"));
    // The run's counts are the sum of its advisers, 2 + 1 letters and 1 + 0 printed, and moving
    // letters between them must not change that. Only the part behind "[" is compared, as the text
    // of the run does not matter here.
    EXPECT_EQ(shown(findNode([](const TDCNoderec &r) { return r.DCtyp == gAktion; })).section(QLatin1Char('['), 1), QStringLiteral("3/1/0/0]"));
    EXPECT_EQ(recipients(QStringLiteral("Beraterliste 0001 101 01 01.xlsx")), (QStringList{QStringLiteral("Krüger"), QStringLiteral("Steuerbüro Ärmel")}));
    EXPECT_EQ(recipients(QStringLiteral("Beraterliste 0001 205 01 01.xlsx")), QStringList{QStringLiteral("Özkan")});
    EXPECT_EQ(letterValue(QStringLiteral("Özkan"), QStringLiteral("Beraternr")), 2050101);
}

TEST_P(DataCenterMove, APrintedLetterMovedIsOpenAgainUpTheTree)
{
    db().exec(QStringLiteral("UPDATE Dokument SET Gedruckt = ? WHERE DokumentID = ?"), {true, letterOf(QStringLiteral("Özkan"))});
    load({gAktion, gBerater});
    TDCNode *letter = letterNode(QStringLiteral("Özkan"));
    ASSERT_TRUE(drop(letter, personNode(gBerater, 1010101)));
    // Moving makes the letter again, so its printed mark is taken back in the node, in the counts
    // above it and in the row. The new adviser therefore shows 3 letters and 0 printed.
    EXPECT_EQ(letter->record().gedruckt, 0);
    EXPECT_EQ(shown(personNode(gBerater, 1010101)).section(QLatin1Char('['), 1), QStringLiteral("3/0/0/0]"));
    EXPECT_EQ(letterValue(QStringLiteral("Özkan"), QStringLiteral("Gedruckt")), 0);
}

TEST_P(DataCenterMove, ASessionThatCannotStartMovesTheLetterButReportsNoSuccess)
{
    load();
    startable = false;
    const QDateTime moment = nextMoment();
    // DocMove is called directly to see its return value. The numbers are the old and the new
    // adviser, then the old and the new clerk, which are equal here because the clerk stays.
    EXPECT_EQ(move->DocMove(run, letterOf(QStringLiteral("Özkan")), TDocMoveKind::Berater, 2050101, 1010101, 2050001, 2050001, false), -1);
    EXPECT_EQ(ui.texts().value(0), NoSession);
    EXPECT_FALSE(ui.texts().contains(Moved));
    EXPECT_TRUE(madeSince(moment).isEmpty());
    // -1 does not mean that nothing happened: the row already names the new adviser, although no
    // letter was made. A caller must not take it as a sign that the move was undone.
    EXPECT_EQ(letterValue(QStringLiteral("Özkan"), QStringLiteral("Beraternr")), 1010101);
}

TEST_P(DataCenterMove, AFailingListLeavesTheLetterMadeAgain)
{
    load();
    // The list of removed papers has no template any more: its report raises while the lists are
    // written, after the letter was moved and made again.
    const QString broken = crbUnterlagen->GetTemplateNameIntern();
    ASSERT_TRUE(QFile::remove(broken));
    // The error expected below arises when the template is loaded, so the report must not go on
    // with one loaded earlier.
    crbUnterlagen->Unload();
    const QDateTime moment = nextMoment();
    TDCNode *letter = letterNode(QStringLiteral("Özkan"));
    TDCNode *target = personNode(gBerater, 1010101);
    // The drop still counts as accepted: the letter's row was changed before the lists failed, and
    // the tree has to show what the database holds.
    ASSERT_TRUE(drop(letter, target));
    EXPECT_EQ(madeSince(moment), QStringList{QStringLiteral("Özkan")});
    EXPECT_EQ(letterValue(QStringLiteral("Özkan"), QStringLiteral("Beraternr")), 1010101);
    EXPECT_EQ(letter->parent(), target) << "the node follows the letter's row";
    // One message, the list's report naming the template; neither the entry's own nor the success.
    ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join('\n').toStdString();
    EXPECT_TRUE(ui.texts("error").value(0).startsWith("FEHLER - clsrbUnterlagen: Fehlercode 105; Die Datei " + broken + " kann nicht geladen werden."))
        << ui.texts().join('\n').toStdString();
    // The error must not leave the busy state set, or the program would go on looking busy after
    // the message.
    EXPECT_FALSE(BusyState().isBusy());
    // Moves the letter back with the template still missing. DocMove reports the failed list with
    // -1, whereas the drop above returned true in the same situation.
    EXPECT_EQ(move->DocMove(run, letterOf(QStringLiteral("Özkan")), TDocMoveKind::Berater, 1010101, 2050101, 2050001, 2050001, false), -1);
}

TEST_P(DataCenterMove, TheMenuMoveAsksForTheNumberAndReloadsOnRequest)
{
    load();
    TDCNode *letter = letterNode(QStringLiteral("Özkan"));
    // A number that does not exist keeps the dialog open; the same number is refused.
    dialogs.pushBeraterNr(QStringLiteral("999"), QStringLiteral("88"), QStringLiteral("77"));
    // Both answers serve one call of DoDocMove: the unknown number leaves the dialog open, and the
    // next answer is then taken from the queue.
    dialogs.pushBeraterNr(QStringLiteral("205"), QStringLiteral("01"), QStringLiteral("01"));
    move->DoDocMove(letter);
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Mitarbeiter 999 88 77\nexistiert nicht."), QStringLiteral("Quell- und Ziel-Berater sind identisch.")}));
    EXPECT_EQ(dialogs.lastBeraterNr.xCaption, QStringLiteral("Dokument verschieben"));

    // Not a number: the dialog closes and nothing moves.
    ui.clear();
    dialogs.pushBeraterNr(QStringLiteral("1x"), QStringLiteral("01"), QStringLiteral("01"));
    move->DoDocMove(letter);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Neuer Mitarbeiter konnte nicht angelegt werden.")});
    EXPECT_EQ(letterValue(QStringLiteral("Özkan"), QStringLiteral("Beraternr")), 2050101);

    // A move, and the run loaded again with the moved letter selected.
    ui.clear();
    QString prefilled;
    // The scripted dialog first notes what it was opened with and only then enters the new number;
    // the other way round the prefilled value would be lost. 2050101 is split into "205", "01" and
    // "01".
    dialogs.pushBeraterNr({[&prefilled](TBeraterAddNr &dialog) {
                               prefilled = dialog.xGST + QLatin1Char(' ') + dialog.xSC + QLatin1Char(' ') + dialog.xBP;
                               dialog.xGST = QStringLiteral("101");
                               dialog.xSC = QStringLiteral("01");
                               dialog.xBP = QStringLiteral("01");
                           },
                           true});
    // Answers AskReload with Yes, which loads the run again after the move.
    ui.pushConfirm(true);
    center->Gedruckt = center->Gesendet = center->Blockiert = true;
    center->LoadAktion(false);
    // The run was loaded again since the node was found, so it is looked up anew.
    letter = letterNode(QStringLiteral("Özkan"));
    ASSERT_TRUE(letter);
    move->DoDocMove(letter);
    EXPECT_EQ(prefilled, QStringLiteral("205 01 01"));
    EXPECT_EQ(ui.texts(), QStringList{AskReload});
    EXPECT_EQ(letterValue(QStringLiteral("Özkan"), QStringLiteral("Beraternr")), 1010101);
    // After the reload the old pointer is no use; the selected node is recognised by the number of
    // its document.
    TDCNode *selected = center->SelectedNode();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->record().dokID, letterOf(QStringLiteral("Özkan")));
    EXPECT_EQ(selected->parent()->parent()->parent()->record().Info.beraternr, 1010101) << "found under the new adviser";
}

TEST_P(DataCenterMove, TheMenuMoveOfAClerkAndTheNumberPrefilled)
{
    load({gAktion, gSachbearbeiter, gEmpfaenger});
    TDCNode *letter = letterNode(QStringLiteral("Özkan"));
    // Accepts the dialog without touching its fields. The refusal for identical clerks then shows
    // that the prefilled number is the present clerk, 2050001 as "205", "00" and "01".
    dialogs.pushBeraterNr({[](TBeraterAddNr &) {}, true});
    move->DoDocMove(letter);
    EXPECT_EQ(dialogs.lastBeraterNr.xCaption, QStringLiteral("Sachbearbeiter verschieben"));
    EXPECT_EQ(QStringList({dialogs.lastBeraterNr.xGST, dialogs.lastBeraterNr.xSC, dialogs.lastBeraterNr.xBP}),
              (QStringList{QStringLiteral("205"), QStringLiteral("00"), QStringLiteral("01")}));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Quell- und Ziel-Sachbearbeiter sind identisch.")});

    ui.clear();
    dialogs.pushBeraterNr(QStringLiteral("101"), QStringLiteral("00"), QStringLiteral("01"));
    // With No the run is not loaded again, so the same node can still be checked afterwards.
    ui.pushConfirm(false);
    move->DoDocMove(letter);
    EXPECT_EQ(ui.texts(), QStringList{AskReload});
    EXPECT_EQ(letterValue(QStringLiteral("Özkan"), QStringLiteral("Sachbearbeiternr")), 1010001);
    EXPECT_EQ(letter->record().Info.sbnr, 1010001) << "the node knows its new clerk before the reload";
}

TEST_P(DataCenterMove, ChangingOneCustomersAdviser)
{
    load();
    TDCNode *letter = letterNode(QStringLiteral("Steuerbüro Ärmel"));
    // The customers become children of the letter when it is selected, so this has to come before
    // child(1) is used.
    center->ChangeTreeViewNode({letter});
    ASSERT_EQ(letter->childCount(), 2);
    TDCNode *becker = letter->child(1);
    dialogs.pushBeraterNr(QStringLiteral("205"), QStringLiteral("01"), QStringLiteral("01"));
    move->ChangeBeraterOE(becker);
    EXPECT_EQ(dialogs.lastBeraterNr.xCaption, QStringLiteral("neue Beraternummer"));
    // Only the chosen second customer changes; the first keeps 1010101.
    EXPECT_EQ(customerAdvisers(QStringLiteral("Steuerbüro Ärmel")), (QStringList{QStringLiteral("1010101"), QStringLiteral("2050101")}));
    EXPECT_EQ(center->KundePage.Berater, QStringLiteral("205 01 01")) << "the page is shown again";
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_P(DataCenterMove, TheMenuEntriesAndTheDropGoToTheLetterClasses)
{
    load();
    TDataCenterActions actions(*center);
    {
        // Nothing calls this object by name: while it exists, the entries run by actions.Execute
        // and the drop on the tree reach it. The inner block sets its lifetime, which the last
        // check of the test depends on.
        TDCLetterActions letters(actions, nullptr);
        TDCNode *letter = letterNode(QStringLiteral("Özkan"));
        TDCSelection selection;
        selection.current = letter;
        selection.nodes = {letter};
        dialogs.pushBeraterNr(QStringLiteral("101"), QStringLiteral("01"), QStringLiteral("01"));
        // No to the reload keeps the tree, and with it the node held in selection for the next
        // entries.
        ui.pushConfirm(false);
        EXPECT_TRUE(actions.Execute(TDCAction::DokumentVerschieben, selection));
        EXPECT_EQ(letterValue(QStringLiteral("Özkan"), QStringLiteral("Beraternr")), 1010101);

        const QDateTime moment = nextMoment();
        EXPECT_TRUE(actions.Execute(TDCAction::NeuErzeugen, selection));
        EXPECT_EQ(madeSince(moment), QStringList{QStringLiteral("Özkan")});
        const QDateTime none = nextMoment();
        // The letter has just been made and is no longer marked as changed, so nothing is made.
        // Execute returns true all the same: it tells that the entry was carried out, not that a
        // letter came out of it.
        EXPECT_TRUE(actions.Execute(TDCAction::NeuErzeugenGeaendert, selection));
        EXPECT_TRUE(madeSince(none).isEmpty());

        center->ChangeTreeViewNode({letterNode(QStringLiteral("Steuerbüro Ärmel"))});
        TDCNode *zimmermann = letterNode(QStringLiteral("Steuerbüro Ärmel"))->child(0);
        dialogs.pushBeraterNr(QStringLiteral("205"), QStringLiteral("01"), QStringLiteral("01"));
        TDCSelection customer;
        customer.current = zimmermann;
        customer.nodes = {zimmermann};
        EXPECT_TRUE(actions.Execute(TDCAction::BeraterOEAendern, customer));
        EXPECT_EQ(customerAdvisers(QStringLiteral("Steuerbüro Ärmel")), (QStringList{QStringLiteral("2050101"), QStringLiteral("1010101")}));

        ui.clear();
        EXPECT_TRUE(drop(letterNode(QStringLiteral("Krüger")), personNode(gBerater, 2050101)));
        EXPECT_EQ(ui.texts(), QStringList{Moved});
    }
    // Krüger's letter now belongs to 2050101, so this would be a valid move back to 1010101; it
    // fails because the object that handled drops is gone.
    EXPECT_FALSE(drop(letterNode(QStringLiteral("Krüger")), personNode(gBerater, 1010101))) << "no drops once the entries are gone";
}

} // namespace

KELMIRAD_BACKENDS(DataCenterMove);

} // namespace kelmirad::test
