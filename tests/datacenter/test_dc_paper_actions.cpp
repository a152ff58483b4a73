/*
 * Suppresses and lifts single papers of one customer through TDCPaperActions, by menu and by
 * double-click. SetUp writes three papers, loads the run and selects the customer, whose page then
 * holds the rows that the actions address by number from 1. After an action the tests compare the
 * database through stored, the page through shownManual and the HasChanged mark of the letter. A
 * test that changes papers directly in the database selects the customer again, so that the page
 * reads them anew.
 */
#include "DataCenterLogicFixture.h"

#include "uBusyState.h"
#include "uDCPaperActions.h"

#include <QSqlQuery>

using namespace kelmirad;

namespace kelmirad::test {
namespace {

const QString Klein = QStringLiteral("Kunde: Karl Klein jun.");
const QString SuppressHeadline = QStringLiteral("Bitte geben Sie eine Info für die Unterdrückung an");
const QString LiftHeadline = QStringLiteral("Bitte geben Sie eine Info für die Aufhebung der Unterdrückung an");
const QString LastPaper = QStringLiteral("Die letzte Unterlage eines Kunden kann nicht unterdrückt werden.\n"
                                         "Entfernen Sie die Unterlage manuell oder blockieren Sie den Brief.");

// Customer Klein of the collective letter 5 needs three papers, rows 1 to 3 in line order:
// "Bilanz 2023" and "Einkommensteuer" still printed, "Steuerbescheid" suppressed by the host.
class DCPaperActions : public DataCenterLogicTest {
protected:
    void SetUp() override
    {
        DataCenterLogicTest::SetUp();
        // A skip or a fatal failure in the base class only returns from its own SetUp; without
        // this check the inserts would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        insertPaperRow(5, 1, 1, QStringLiteral("Bilanz 2023"));
        insertPaperRow(5, 1, 2, QStringLiteral("Einkommensteuer"));
        insertPaperRow(5, 1, 3, QStringLiteral("Steuerbescheid"));
        // Ersetzt is the host's suppression and ErsetztManuell the user's. This paper has only the
        // first, so it counts as not printed but may not be lifted by hand.
        db().exec(QStringLiteral("UPDATE DokumentKundeUnterlagen SET Ersetzt=?, MemoUnterlage='vom Host' WHERE DokumentID=5 AND Lnr=3"), {true});
        // Starts the letter unmarked, so that a mark found later comes from the action under test.
        db().exec(QStringLiteral("UPDATE Dokument SET HasChanged=? WHERE DokumentID=5"), {false});
        papers = std::make_unique<TDCPaperActions>(*center);
        loadRunOne();
        // The customers are read on the letter's first selection.
        select(QStringLiteral("Dokument: 5"));
        select(Klein);
        // Stops early if the page did not read the papers, as the row numbers in the tests rely on
        // three rows.
        ASSERT_EQ(center->KundePage.Unterlagen.size(), 3);
    }

    // The paper of a line as "manual|memo" from the database.
    QString stored(int lnr)
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT ErsetztManuell, MemoUnterlage FROM DokumentKundeUnterlagen "
                                               "WHERE DokumentID=5 AND DokumentKundeLnr=1 AND Lnr=?"),
                                {lnr});
        if (!q.next())
            return QStringLiteral("missing");
        // The flag is normalised first, so the comparison does not depend on how a database
        // returns a truth value. A suppressed paper with the note "bleibt" gives "manuell|bleibt",
        // one without flag and note gives "-|".
        return (Database::normalise(q.value(0), QMetaType::Bool).toBool() ? QStringLiteral("manuell") : QStringLiteral("-")) + QLatin1Char('|')
               + q.value(1).toString();
    }
    // What the page shows in "unterdr. (man.)" row by row.
    QList<bool> shownManual() const
    {
        QList<bool> flags;
        for (const TDCUnterlageRow &row : center->KundePage.Unterlagen)
            flags << row.UnterdruecktManuell;
        return flags;
    }

    // Made in SetUp for the fixture's center, so the actions and the tests look at the same page.
    std::unique_ptr<TDCPaperActions> papers;
};

TEST_P(DCPaperActions, MenuOffersWhatThePaperAllows)
{
    db().exec(QStringLiteral("UPDATE DokumentKundeUnterlagen SET ErsetztManuell=? WHERE DokumentID=5 AND Lnr=2"), {true});
    select(Klein);
    const struct {
        int row;
        bool suppress;
        bool lift;
    } cases[] = {
        {1, true, false},    // printed
        {2, false, true},    // suppressed by hand: only lifting
        {3, false, false},   // suppressed by the host
        {0, false, false},   // the header
        {4, false, false},   // below the list
    };
    for (const auto &c : cases) {
        const TDCPaperMenuState state = papers->OnUnterlagenUnterdruckUpdate(c.row);
        EXPECT_EQ(state.Unterdruecken, c.suppress) << c.row;
        EXPECT_EQ(state.Aufheben, c.lift) << c.row;
    }

    // A node other than a customer offers nothing.
    select(QStringLiteral("Dokument: 5"));
    EXPECT_FALSE(papers->OnUnterlagenUnterdruckUpdate(1).Unterdruecken);
}

TEST_P(DCPaperActions, SuppressingAsksTheNoteStoresItAndMarksTheLetter)
{
    db().exec(QStringLiteral("UPDATE DokumentKundeUnterlagen SET MemoUnterlage='erste Zeile' WHERE DokumentID=5 AND Lnr=1"));
    select(Klein);
    // The lines the note dialog will return. They are stored as one text joined by a line break
    // and replace the old note.
    dialogs.memo = QStringList{"Kunde bringt sie", "persönlich vorbei"};
    EXPECT_EQ(papers->UnterlageUnterdruecken(1), 1);
    EXPECT_EQ(dialogs.captions.last(), SuppressHeadline);
    EXPECT_EQ(dialogs.shownMemo, QStringList{"erste Zeile"}) << "the stored note is offered";
    EXPECT_EQ(stored(1), "manuell|Kunde bringt sie\npersönlich vorbei");
    EXPECT_TRUE(letterChanged(5));
    // The customer is not selected again before this check: the action itself has to bring the
    // page up to date.
    EXPECT_EQ(shownManual(), (QList<bool>{true, false, false})) << "\"ampelstop\" in the row";
    EXPECT_EQ(center->UnterlageHint(1), "Kunde bringt sie\npersönlich vorbei");
    EXPECT_FALSE(BusyState().isBusy());

    // Lifting asks its own note; the row shows "ampelgo" again.
    db().exec(QStringLiteral("UPDATE Dokument SET HasChanged=? WHERE DokumentID=5"), {false});
    dialogs.memo = QStringList{"doch nötig"};
    EXPECT_EQ(papers->UnterlagenUnterdrueckenAufheben(1), 1);
    EXPECT_EQ(dialogs.captions.last(), LiftHeadline);
    EXPECT_EQ(stored(1), "-|doch nötig");
    EXPECT_TRUE(letterChanged(5));
    EXPECT_EQ(shownManual(), (QList<bool>{false, false, false}));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join("|").toStdString();
}

TEST_P(DCPaperActions, CancelledNoteChangesNothing)
{
    for (const bool lift : {false, true}) {
        if (lift) {
            // Lifting needs a paper suppressed by hand, and its old note shows whether a cancelled
            // dialog overwrites it.
            db().exec(QStringLiteral("UPDATE DokumentKundeUnterlagen SET ErsetztManuell=?, MemoUnterlage='alt' WHERE DokumentID=5 AND Lnr=1"), {true});
            select(Klein);
        }
        const QString before = stored(1);
        // No value stands for a cancelled dialog, which is different from an empty note.
        dialogs.memo.reset();
        EXPECT_EQ(lift ? papers->UnterlagenUnterdrueckenAufheben(1) : papers->UnterlageUnterdruecken(1), 0);
        EXPECT_EQ(stored(1), before) << lift;
        EXPECT_FALSE(letterChanged(5)) << lift;
    }
}

TEST_P(DCPaperActions, TheLastPrintedPaperOfACustomerIsNotSuppressed)
{
    dialogs.memo = QStringList{"liegt vor"};
    // Leaves one printed paper: of three, row 3 is suppressed by the host and row 1 now by hand.
    ASSERT_EQ(papers->UnterlageUnterdruecken(1), 1);
    db().exec(QStringLiteral("UPDATE Dokument SET HasChanged=? WHERE DokumentID=5"), {false});
    // The note for row 1 has left its caption here; once the list is cleared, an entry in it could
    // only come from the refused calls. dialogs.memo is still set, so the 0 does not come from a
    // cancelled note.
    dialogs.captions.clear();

    // "Einkommensteuer" is the only paper left that is printed: by menu and by double-click.
    EXPECT_EQ(papers->UnterlageUnterdruecken(2), 0);
    EXPECT_EQ(papers->ToggleManuell(2), 0);
    EXPECT_EQ(ui.texts("information"), (QStringList{LastPaper, LastPaper}));
    EXPECT_TRUE(dialogs.captions.isEmpty()) << "refused before the note";
    EXPECT_EQ(stored(2), "-|");
    EXPECT_FALSE(letterChanged(5));

    // Lifting needs no such check.
    dialogs.memo = QStringList{"doch nicht"};
    EXPECT_EQ(papers->UnterlagenUnterdrueckenAufheben(1), 1);
    EXPECT_EQ(stored(1), "-|doch nicht");
}

TEST_P(DCPaperActions, DoubleClickTogglesWithoutTheNoteDialog)
{
    db().exec(QStringLiteral("UPDATE DokumentKundeUnterlagen SET MemoUnterlage='bleibt' WHERE DokumentID=5 AND Lnr=1"));
    select(Klein);
    // dialogs.memo is not set for this test. The toggle changes the flag alone and leaves the
    // stored note, in both directions.
    EXPECT_EQ(papers->ToggleManuell(1), 1);
    EXPECT_EQ(stored(1), "manuell|bleibt");
    EXPECT_TRUE(letterChanged(5));
    EXPECT_EQ(shownManual(), (QList<bool>{true, false, false}));

    EXPECT_EQ(papers->ToggleManuell(1), 1);
    EXPECT_EQ(stored(1), "-|bleibt");
    EXPECT_EQ(shownManual(), (QList<bool>{false, false, false}));

    // The host's suppression is not the user's to toggle.
    EXPECT_EQ(papers->ToggleManuell(3), 0);
    EXPECT_EQ(stored(3), "-|vom Host");
    // Both headlines begin with these words, so neither of the two note dialogs was opened.
    EXPECT_TRUE(dialogs.captions.filter("Bitte geben Sie").isEmpty());
}

KELMIRAD_BACKENDS(DCPaperActions);

} // namespace
} // namespace kelmirad::test
