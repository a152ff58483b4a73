/*
 * Makes letters again for the nodes selected in the tree, either all of them or only those marked
 * as changed. A test prepares the Dokument rows, loads the tree, takes a moment in time, queues
 * the answer to the question and calls RegenerateDocs. It then compares the letters made since
 * that moment with the messages, and where it matters also the marks in the rows, the counts in
 * the tree and the progress bar. Blocked letters, a failing letter, a session that cannot start
 * and cancelled dates are the ways in which fewer or no letters come out.
 */
#include "LetterActionsFixture.h"

#include "PrintEngineFixture.h"
#include "clsDCTree.h"
#include "uBusyState.h"

namespace kelmirad::test {
namespace {

const QString Question = QStringLiteral("Wollen Sie wirklich die Dokumente neu erzeugen?\nManuelle Änderung gehen dadurch verloren.");
const QString NoneMade = QStringLiteral("Es wurden keine Dokumente erzeugt! Evtl. sind alle aktuell.");
const QString OneMade = QStringLiteral("Es wurde ein Dokument neu erzeugt.");

// Remembers what the main window's bar was told.
class RecordingBar : public Progress {
public:
    void setMaximum(int maximum) override { maxima << maximum; }
    void setValue(int value) override { values << value; }
    void setText(const QString &) override {}
    // The work is never cancelled from the bar, so a test sees it run to its own end.
    bool wasCancelled() const override { return false; }
    QList<int> maxima;
    QList<int> values;
};

class DataCenterRegenerate : public LetterActionsTest {
protected:
    TDCNode *runNode() const
    {
        return findNode([](const TDCNoderec &rec) { return rec.DCtyp == gAktion; });
    }
    TDCNode *recipientNode(const QString &name) const
    {
        // Compares only the beginning of the name, so the node is also found if more text follows
        // it.
        return findNode([name](const TDCNoderec &rec) { return rec.DCtyp == gEmpfaenger && rec.Name.startsWith(name); });
    }
    bool changed(const QString &name) { return Database::normalise(scalar("SELECT HasChanged FROM Dokument WHERE DokumentID = ?", {letterOf(name)}), QMetaType::Bool).toBool(); }
    // Clears the mark of every letter, so that a change made afterwards is the only one left to
    // find.
    void clearChanged() { db().exec(QStringLiteral("UPDATE Dokument SET HasChanged = ?"), {false}); }
    void blockUnblock(TDCNode *node, bool block)
    {
        int printed = 0;
        int blocked = 0;
        int sent = 0;
        // The three counts are needed for the call but not checked. ASSERT leaves only this
        // helper, not the test, which is why the test asks HasFatalFailure after the change.
        ASSERT_EQ(center->Tree().BlockUnBlock(node, block, printed, blocked, sent), 1);
    }
};

TEST_P(DataCenterRegenerate, OnlyChangedMakesExactlyTheLettersChangedInTheDataCenter)
{
    const struct {
        const char *change;
        std::function<void()> apply;
        QString made;
    } cases[] = {
        {"memo",
         [&] {
             // The memo is edited for the selected node, so the letter has to be selected first.
             center->ChangeTreeViewNode({letterNode(QStringLiteral("Özkan"))});
             dialogs.pushMemo(QStringList{QStringLiteral("Bitte nachfassen")});
             center->MemoBearbeiten();
         },
         QStringLiteral("Özkan")},
        {"address",
         [&] {
             center->ChangeTreeViewNode({recipientNode(QStringLiteral("Krüger"))});
             TAdresseEditData edited{QStringLiteral("Jürgen Krüger\nNeue Straße 2\n34117 Kassel"), QStringLiteral("Sehr geehrter Herr Krüger,"),
                                     QString(), QString(), QString(), QString()};
             centerDialogs.address = edited;
             center->AdresseAendern();
         },
         QStringLiteral("Krüger")},
        {"customer block",
         [&] {
             TDCNode *letter = letterNode(QStringLiteral("Steuerbüro Ärmel"));
             center->ChangeTreeViewNode({letter});
             ASSERT_EQ(letter->childCount(), 2);
             // Blocking one customer does not block the letter: it is marked as changed and can be
             // made again without him.
             blockUnblock(letter->child(1), true);
         },
         QStringLiteral("Steuerbüro Ärmel")},
        {"lifted letter block",
         [&] {
             blockUnblock(letterNode(QStringLiteral("Krüger")), true);
             // Blocking comes first only to have something to lift. Clearing the marks in between
             // makes sure that the one found later was set by lifting the block.
             clearChanged();
             blockUnblock(letterNode(QStringLiteral("Krüger")), false);
         },
         QStringLiteral("Krüger")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        load();
        clearChanged();
        c.apply();
        ASSERT_FALSE(HasFatalFailure());
        // Checks that the change itself set the mark; otherwise a letter missing below could not
        // be told from a change that went unnoticed.
        ASSERT_TRUE(changed(c.made));
        // Removes what the change may have said, as the texts are compared as a whole below.
        ui.clear();
        const QDateTime moment = nextMoment();
        ui.pushConfirm(true);
        // With false only changed letters are made: one of the three in the run.
        regenerate->RegenerateDocs({runNode()}, false);
        EXPECT_EQ(madeSince(moment), QStringList{c.made}) << memoText().toStdString();
        EXPECT_EQ(ui.texts(), (QStringList{Question, OneMade}));
        // Making the letter takes the mark back, so it would not be made again without a new
        // change.
        EXPECT_FALSE(changed(c.made));
    }
}

TEST_P(DataCenterRegenerate, CountsAndMessagesByWhatIsSelected)
{
    const struct {
        const char *what;
        std::function<QList<TDCNode *>()> selected;
        // The second argument of RegenerateDocs: true makes every letter that is not blocked,
        // false only the changed ones. The next field blocks Özkan's letter beforehand, and answer
        // is given to the question.
        bool all;
        bool blockOezkan;
        bool answer;
        // Sorted by character code like the result it is compared with, hence Özkan at the end.
        QStringList made;
        QStringList texts;
    } cases[] = {
        {"run, all letters", [&] { return QList<TDCNode *>{runNode()}; }, true, false, true,
         {QStringLiteral("Krüger"), QStringLiteral("Steuerbüro Ärmel"), QStringLiteral("Özkan")}, {Question, QStringLiteral("Es wurden 3 Dokumente neu erzeugt.")}},
        {"a blocked letter stays", [&] { return QList<TDCNode *>{runNode()}; }, true, true, true,
         {QStringLiteral("Krüger"), QStringLiteral("Steuerbüro Ärmel")}, {Question, QStringLiteral("Es wurden 2 Dokumente neu erzeugt.")}},
        {"two advisers", [&] { return QList<TDCNode *>{personNode(gBerater, 1010101), personNode(gBerater, 2050101)}; }, true, false, true,
         {QStringLiteral("Krüger"), QStringLiteral("Steuerbüro Ärmel"), QStringLiteral("Özkan")}, {Question, QStringLiteral("Es wurden 3 Dokumente neu erzeugt.")}},
        {"one adviser", [&] { return QList<TDCNode *>{personNode(gBerater, 2050101)}; }, true, false, true, {QStringLiteral("Özkan")},
         {Question, OneMade}},
        {"nothing changed", [&] { return QList<TDCNode *>{runNode()}; }, false, false, true, {}, {Question, NoneMade}},
        {"No to the question", [&] { return QList<TDCNode *>{runNode()}; }, true, false, false, {}, {Question}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // One case leaves Özkan's letter blocked, so block and change marks are cleared for all
        // letters in each pass. The cleared change marks are also what the case "nothing changed"
        // relies on.
        db().exec(QStringLiteral("UPDATE Dokument SET NichtDruckbar = ?, HasChanged = ?"), {false, false});
        if (c.blockOezkan)
            db().exec(QStringLiteral("UPDATE Dokument SET NichtDruckbar = ? WHERE DokumentID = ?"), {true, letterOf(QStringLiteral("Özkan"))});
        load();
        ui.clear();
        const QDateTime moment = nextMoment();
        ui.pushConfirm(c.answer);
        // The nodes are looked up only here, after load has built the tree of this pass. A node
        // above the letters asks the question even if it holds one letter, as adviser 2050101
        // shows.
        regenerate->RegenerateDocs(c.selected(), c.all);
        QStringList made = madeSince(moment);
        made.sort();
        EXPECT_EQ(made, c.made) << memoText().toStdString();
        EXPECT_EQ(ui.texts(), c.texts);
    }
}

TEST_P(DataCenterRegenerate, ASingleLetterAsksNothingAndIsNeitherPrintedNorSentAfterwards)
{
    db().exec(QStringLiteral("UPDATE Dokument SET Gedruckt = ?, EMailGesendet = ? WHERE DokumentID = ?"), {true, true, letterOf(QStringLiteral("Krüger"))});
    load();
    TDCNode *letter = letterNode(QStringLiteral("Krüger"));
    TDCNode *adviser = personNode(gBerater, 1010101);
    // Confirms that the tree took over both marks; without them the zeros below would prove
    // nothing.
    ASSERT_EQ(letter->record().gedruckt, 1);
    ASSERT_EQ(adviser->record().gesendet, 1);
    RecordingBar bar;
    regenerate->SetProgress(&bar);
    const QDateTime moment = nextMoment();
    // No answer is queued, as a single letter is made without the question.
    regenerate->RegenerateDocs({letter}, true);

    EXPECT_EQ(ui.texts(), QStringList{OneMade});
    EXPECT_EQ(madeSince(moment), QStringList{QStringLiteral("Krüger")});
    EXPECT_EQ(letterText(QStringLiteral("Krüger")).section(QLatin1Char('|'), 0, 2),
              QStringLiteral("Brief an Krüger|Berater: Jürgen Krüger|Sachbearbeiter: Sabine Hoffmann"));
    EXPECT_EQ(letterValue(QStringLiteral("Krüger"), QStringLiteral("Gedruckt")), 0);
    // The marks are taken back in the letter and in the counts of both levels above it, so the
    // tree agrees with the row without a reload.
    for (TDCNode *node : {letter, adviser, runNode()}) {
        EXPECT_EQ(node->record().gedruckt, 0) << node->text().toStdString();
        EXPECT_EQ(node->record().gesendet, 0) << node->text().toStdString();
    }
    EXPECT_EQ(center->SelectedNode(), letter) << "the page is shown again";
    EXPECT_EQ(bar.maxima, QList<int>{1});
    // The bar starts at 0, goes to 1 after the only letter and is put back to 0 at the end.
    EXPECT_EQ(bar.values, (QList<int>{0, 1, 0}));
}

// A letter that cannot be made ends the work with its report, shown once; the letters made before
// it are counted and reported, and the bar is reset.
TEST_P(DataCenterRegenerate, ALetterThatFailsMidwayIsShownOnceAndWhatWasMadeIsCounted)
{
    // Özkan's letter, walked last, names a template whose file does not exist.
    db().exec(QStringLiteral("INSERT INTO Vorlage (Vorlagenr, Vorlagename) VALUES (77, 'FEHLT')"));
    db().exec(QStringLiteral("UPDATE Dokument SET Vorlagenr = 77 WHERE DokumentID = ?"), {letterOf(QStringLiteral("Özkan"))});
    load();
    RecordingBar bar;
    regenerate->SetProgress(&bar);
    const QDateTime moment = nextMoment();
    ui.pushConfirm(true);
    regenerate->RegenerateDocs({runNode()}, true);

    QStringList made = madeSince(moment);
    made.sort();
    // The two letters made before the failure stay; nothing is rolled back.
    EXPECT_EQ(made, (QStringList{QStringLiteral("Krüger"), QStringLiteral("Steuerbüro Ärmel")}));
    // The failure's report is shown once, between the question and the count. (The engine says
    // beforehand on its own that the template was not found.)
    const QStringList reports = ui.texts(QStringLiteral("error")).filter(QStringLiteral("FEHLER - "));
    ASSERT_EQ(reports.size(), 1) << ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(reports.first().startsWith(QStringLiteral("FEHLER - clsPrintEngine: Fehlercode 101; Dokument %1 Vorlage: ").arg(letterOf(QStringLiteral("Özkan")))))
        << reports.first().toStdString();
    const QStringList said = ui.texts();
    EXPECT_EQ(said.value(0), Question);
    // Cut from the report on, the list must hold just the report and the count. This checks their
    // order and that nothing follows.
    EXPECT_EQ(said.mid(said.indexOf(reports.first())), (QStringList{reports.first(), QStringLiteral("Es wurden 2 Dokumente neu erzeugt.")}));
    ASSERT_FALSE(bar.values.isEmpty());
    // The bar and the busy state have to be reset on the way out of a failure too.
    EXPECT_EQ(bar.values.last(), 0);
    EXPECT_FALSE(BusyState().isBusy());
}

TEST_P(DataCenterRegenerate, ABlockedLetterIsRefused)
{
    db().exec(QStringLiteral("UPDATE Dokument SET NichtDruckbar = ? WHERE DokumentID = ?"), {true, letterOf(QStringLiteral("Özkan"))});
    load();
    const QDateTime moment = nextMoment();
    // Selected alone, a blocked letter is refused with a message. Within a run it is passed over
    // silently and simply missing from the count.
    regenerate->RegenerateDocs({letterNode(QStringLiteral("Özkan"))}, true);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Geblockte Dokumente können nicht neu erzeugt werden.\nBitte heben Sie zunächst die Blockierung auf.")});
    EXPECT_TRUE(madeSince(moment).isEmpty());
}

TEST_P(DataCenterRegenerate, ASessionThatCannotStartIsSaidAndChangesNothing)
{
    load();
    db().exec(QStringLiteral("UPDATE Dokument SET HasChanged = ? WHERE DokumentID = ?"), {true, letterOf(QStringLiteral("Krüger"))});
    startable = false;
    const QDateTime moment = nextMoment();
    // The question comes before the session is tried, so it needs its answer even though no letter
    // can be made.
    ui.pushConfirm(true);
    regenerate->RegenerateDocs({runNode()}, false);
    EXPECT_EQ(ui.texts(), (QStringList{Question, QStringLiteral("LibreOffice kann nicht gestartet werden; es werden keine Dokumente erzeugt.")}));
    EXPECT_TRUE(madeSince(moment).isEmpty());
    // The mark stays, so the letter is still picked up by a later run over the changed ones.
    EXPECT_TRUE(changed(QStringLiteral("Krüger")));
}

TEST_P(DataCenterRegenerate, ATemplateWithALetterDateAsksForTheDatesFirst)
{
    // Replaces the template by one with {Datum1}; this placeholder is what makes the work ask for
    // dates.
    writeLetterTemplate(*vorlage, folders.filePath(QStringLiteral("Vorlagen")), QStringLiteral("KREDIT"),
                        p(QStringLiteral("Brief an {Name} vom {Datum1}")) + p(QStringLiteral("@@@UnterlagenEinzel")));
    ASSERT_FALSE(HasFatalFailure());
    // The format decides how the date appears in the letter: 1 July 2024 becomes "01.07.2024".
    ASSERT_EQ(ini->xBaseSettings.xDateFmt->Write(QStringLiteral("TT.MM.JJJJ")), 1);
    load();
    TDCNode *letter = letterNode(QStringLiteral("Özkan"));
    const QDateTime cancelled = nextMoment();
    // No answer is queued for the dates dialog, which counts as cancelling it.
    regenerate->RegenerateDocs({letter}, true);
    EXPECT_TRUE(madeSince(cancelled).isEmpty());
    EXPECT_TRUE(ui.texts().isEmpty()) << "cancelling the dates ends it without a word";

    // Sets the date of the first entry, the one for {Datum1}, and accepts the dialog.
    dialogs.pushRegenerate({[](TDatumValues &dates) { dates.xEntries[0].date = QDate(2024, 7, 1); }, true});
    const QDateTime moment = nextMoment();
    regenerate->RegenerateDocs({letter}, true);
    EXPECT_EQ(madeSince(moment), QStringList{QStringLiteral("Özkan")});
    EXPECT_EQ(letterText(QStringLiteral("Özkan")).section(QLatin1Char('|'), 0, 0), QStringLiteral("Brief an Özkan vom 01.07.2024"));
    int asked = 0;
    for (const TScriptedRunDialogs::Asked &a : dialogs.asked)
        asked += a.dialog == QLatin1String("DatumRegenerate") ? 1 : 0;
    // Once for the cancelled call and once for the accepted one; the date is asked for each time.
    EXPECT_EQ(asked, 2);
}

} // namespace

KELMIRAD_BACKENDS(DataCenterRegenerate);

} // namespace kelmirad::test
