// The routing dialog's logic and the routing rule list: typed patterns, the adviser from the
// combo text, existing and vanished rules.
#include "LetterBuildingFixture.h"

#include "RaisedReport.h"
#include "uBeraterChangeEdit.h"

namespace kelmirad::test {
namespace {

// The tests drive the dialog's logic without a window: answering plays the user for the list, and
// patterns reads back what was stored.
class RoutingDialogs : public LetterBuildingTest {
protected:
    // A dialog that answers as the user would have filled it. An "OK" the dialog refuses raises
    // its report, which the program shows while the dialog stays open; the user then cancels.
    TBeraterChangeList::Dialog answering(const QString &gstText, const QString &scText, const QString &bpText, const QString &adviser,
                                         TBeraterChangeEdit::TMyShowMode *seenMode = nullptr, TBeraterChangeRec *seenRec = nullptr)
    {
        // The texts are captured by value because the function runs after answering has returned.
        // The two seen pointers are copied as pointers, so their targets must outlive the call to
        // the list.
        return [=, this](TBeraterChangeEdit::TMyShowMode mode, TBeraterChangeRec &rec) {
            // Mode and rule are noted before anything else happens. A mode that still has its
            // starting value afterwards proves that the dialog was not opened, and seenRec holds
            // the rule as the list passed it in.
            if (seenMode)
                *seenMode = mode;
            if (seenRec)
                *seenRec = rec;
            TBeraterChangeEdit edit;
            edit.Init(mode, rec, berater);
            bool accepted = false;
            // A refused OK leaves OnOk by raising, so nothing is assigned and accepted stays
            // false. That is how a refusal turns into the cancel below.
            const QString refusal = raisedReport([&] { accepted = edit.OnOk(gstText, scText, bpText, adviser); });
            if (!refusal.isEmpty())
                ui.error(refusal);
            if (!accepted)
                return false;
            // The rule is handed back only after an accepted OK; on a cancel the caller's record
            // stays as it was.
            rec = edit.xRec;
            return true;
        };
    }
    QStringList patterns()
    {
        QStringList result;
        // A new list is made on each call, so the rows come from the stored rules and not from a
        // list under test. The fifth cell, the adviser's name, is cut off.
        TBeraterChangeList list(*routing, berater);
        for (const QStringList &row : list.Rows())
            result << row.mid(0, 4).join(QLatin1Char('|'));
        return result;
    }
};

TEST_P(RoutingDialogs, TypedPatternPartsAreZeroFilledAndCut)
{
    // Blanks are trimmed and a star is kept as it is. Other input is filled with zeros on the
    // left, and when too long it keeps its last characters: "1234" at width 3 becomes "234", an
    // empty text at width 2 becomes "00".
    const struct {
        const char *typed;
        int width;
        const char *stored;
    } cases[] = {
        {"12", 3, "012"}, {"1234", 3, "234"}, {" 3 ", 2, "03"}, {"*", 2, "*"}, {" * ", 3, "*"}, {"", 2, "00"}, {"7", 2, "07"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TBeraterChangeEdit::PatternPart(QString::fromLatin1(c.typed), c.width), QString::fromLatin1(c.stored)) << c.typed;
}

TEST_P(RoutingDialogs, TheAdviserComesFromTheComboTextOrIsRefused)
{
    // The number is read from the three digit groups at the start, so "205 01 01" gives 2050101
    // with or without a name. 0 means no adviser, which covers a missing number, a first group
    // that is too short, and all zeros alike.
    const struct {
        const char *text;
        int number;
    } cases[] = {
        {"101 01 01 Krüger Jürgen", 1010101}, {"205 01 01", 2050101}, {"", 0}, {"Krüger Jürgen", 0}, {"000 00 00 Niemand", 0}, {"10 01 01 x", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TBeraterChangeEdit::NumberFromKey(QString::fromUtf8(c.text)), c.number);
        TBeraterChangeEdit edit;
        edit.Init(TBeraterChangeEdit::mAppend, {}, berater);
        // The memo is compared as a whole, so lines from the previous case have to go first.
        memo.lines.clear();
        // A refused adviser is a report, raised inside the dialog's OK: the dialog stays open with
        // its rule untouched.
        bool accepted = false;
        EXPECT_EQ(raisedReport([&] { accepted = edit.OnOk(QStringLiteral("12"), QStringLiteral("*"), QStringLiteral("7"), QString::fromUtf8(c.text)); }),
                  c.number ? QString() : QStringLiteral("FEHLER - frmBeraterChange: Fehlercode 101; Ungültiger Berater"));
        EXPECT_EQ(accepted, c.number != 0);
        // The report carries the dialog's name and code 101, while the memo line holds only the
        // message.
        EXPECT_EQ(memoText(), c.number ? QString() : QStringLiteral("FEHLER: Ungültiger Berater"));
        if (!c.number) {
            EXPECT_TRUE(edit.xRec.gst.isEmpty() && edit.xRec.beraternr == 0) << "nothing taken from a refused OK";
        }
        if (c.number) {
            // OnOk stores the padded parts, not the typed ones: "12" becomes "012", "7" becomes
            // "07", and the star stays.
            EXPECT_EQ(edit.xRec.gst, QStringLiteral("012"));
            EXPECT_EQ(edit.xRec.sc, QStringLiteral("*"));
            EXPECT_EQ(edit.xRec.bp, QStringLiteral("07"));
            EXPECT_EQ(edit.xRec.beraternr, c.number);
        }
    }
}

TEST_P(RoutingDialogs, TheDialogsTextsByMode)
{
    TBeraterChangeEdit append;
    append.Init(TBeraterChangeEdit::mAppend, {}, berater);
    EXPECT_EQ(append.xCaption, QStringLiteral("Beraterzuordnung erstellen"));
    EXPECT_TRUE(append.xPatternEnabled);
    EXPECT_TRUE(append.xGST.isEmpty());
    // Nothing is preselected for a new rule, so an OK without a choice has no adviser to take.
    EXPECT_EQ(append.xSelected, -1);
    EXPECT_TRUE(append.xAdvisers.contains(QStringLiteral("205 01 01 Weiß Matthias"))) << append.xAdvisers.join(" | ").toStdString();
    EXPECT_EQ(append.xAdvisers.size(), 5);

    TBeraterChangeEdit edit;
    edit.Init(TBeraterChangeEdit::mEdit, {QStringLiteral("101"), QStringLiteral("*"), QStringLiteral("01"), 2050101}, berater);
    EXPECT_EQ(edit.xCaption, QStringLiteral("Beraterzuordnung bearbeiten"));
    EXPECT_FALSE(edit.xPatternEnabled);
    EXPECT_EQ(edit.xGST + edit.xSC + edit.xBP, QStringLiteral("101*01"));
    // The index is used on the next line, so a missing selection has to end the test here.
    ASSERT_GE(edit.xSelected, 0);
    EXPECT_EQ(edit.xAdvisers[edit.xSelected], QStringLiteral("205 01 01 Weiß Matthias"));
    // The pattern stays as it is whatever the edits hold.
    ASSERT_TRUE(edit.OnOk(QStringLiteral("999"), QStringLiteral("99"), QStringLiteral("99"), QStringLiteral("101 01 01 Krüger Jürgen")));
    EXPECT_EQ(edit.xRec.gst + edit.xRec.sc + edit.xRec.bp, QStringLiteral("101*01"));
    EXPECT_EQ(edit.xRec.beraternr, 1010101);
}

TEST_P(RoutingDialogs, NewChangeAndDeleteStoreAtOnce)
{
    EXPECT_EQ(patterns(), QStringList{QStringLiteral("|||")}) << "one empty row without rules";
    TBeraterChangeList list(*routing, berater);
    // "nichts" has no number at its start, so OnOk refuses it. The helper shows the report through
    // ui and then cancels, which is why New returns false instead of raising.
    EXPECT_FALSE(list.New(answering(QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("nichts"))));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("FEHLER - frmBeraterChange: Fehlercode 101; Ungültiger Berater")});
    EXPECT_EQ(patterns(), QStringList{QStringLiteral("|||")}) << "a cancelled dialog stores nothing";
    EXPECT_TRUE(list.New(answering(QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("205 01 01 Weiß Matthias"))));
    EXPECT_TRUE(list.New(answering(QStringLiteral("12"), QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("101 01 01 Krüger Jürgen"))));
    // "12", "3" and "7" are stored zero-filled, and the list ends in an empty row even when there
    // are rules.
    EXPECT_EQ(patterns(), (QStringList{"012|03|07|205 01 01", "012|*|*|101 01 01", "|||"}));
    EXPECT_EQ(list.Rows().first().value(4), QStringLiteral("Weiß, Matthias"));

    // The list's own refusals are reports too, raised after the dialog: shown by the program, and
    // nothing is stored.
    memo.lines.clear();
    // The three pattern parts decide what counts as a duplicate. The adviser differs here and the
    // rule is still refused; the query below confirms that the first adviser was kept.
    EXPECT_EQ(raisedReport([&] { list.New(answering(QStringLiteral("012"), QStringLiteral("03"), QStringLiteral("07"), QStringLiteral("101 01 01"))); }),
              QStringLiteral("FEHLER - frmModulKonfig: Fehlercode 104; Beraterzuordnung ist bereits vorhanden"));
    EXPECT_EQ(memoText(), QStringLiteral("FEHLER: Beraterzuordnung ist bereits vorhanden"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BeraterNr FROM BeraterChange WHERE EMPF_GST = '012' AND EMPF_SC = '03'")).toInt(), 2050101);

    TBeraterChangeEdit::TMyShowMode mode = TBeraterChangeEdit::mAppend;
    TBeraterChangeRec shown;
    // These cells are kept beyond the change, to act later as the outdated row of a list that was
    // not reloaded.
    const QStringList first = list.Rows().first();
    // The pattern texts are empty because edit mode ignores them. The record the dialog receives
    // has its adviser from the key cell, "205 01 01" read as 2050101.
    EXPECT_TRUE(list.Change(first, answering({}, {}, {}, QStringLiteral("101 00 01 Hoffmann Sabine"), &mode, &shown)));
    EXPECT_EQ(mode, TBeraterChangeEdit::mEdit);
    EXPECT_EQ(shown.beraternr, 2050101);
    EXPECT_EQ(scalar(QStringLiteral("SELECT BeraterNr FROM BeraterChange WHERE EMPF_GST = '012' AND EMPF_SC = '03'")).toInt(), 1010001);

    // A key cell that is no key: reported before the dialog, which then does not open.
    memo.lines.clear();
    // Reset so that the check below means something: an opened dialog would set it to mEdit.
    mode = TBeraterChangeEdit::mAppend;
    EXPECT_EQ(raisedReport([&] { list.Change({"012", "03", "07", "kaputt", ""}, answering({}, {}, {}, QString(), &mode)); }),
              QStringLiteral("FEHLER - frmModulKonfig: Fehlercode 102; Berater konnte nicht ermittelt werden: kaputt"));
    EXPECT_EQ(mode, TBeraterChangeEdit::mAppend) << "no dialog";
    EXPECT_EQ(memo.lines, QStringList{"FEHLER: Berater konnte nicht ermittelt werden: kaputt"});

    // Another workstation deleted the rule meanwhile.
    db().exec(QStringLiteral("DELETE FROM BeraterChange WHERE EMPF_SC = '03'"));
    memo.lines.clear();
    // The outdated row still names the deleted rule. Change reports that there was nothing to
    // update instead of inserting it again.
    EXPECT_EQ(raisedReport([&] { list.Change(first, answering({}, {}, {}, QStringLiteral("205 01 01"))); }),
              QStringLiteral("FEHLER - frmModulKonfig: Fehlercode 103; Berater konnte nicht gespeichert werden: 205 01 01"));
    EXPECT_EQ(memoText(), QStringLiteral("FEHLER: Berater konnte nicht gespeichert werden: 205 01 01"));
    EXPECT_EQ(patterns(), (QStringList{"012|*|*|101 01 01", "|||"})) << "the vanished rule is not written again";

    // Both deletions use this one row. After the No the rule is still there for the second call,
    // and the two identical questions are compared together.
    const QStringList wildcard = list.Rows().first();
    ui.pushConfirm(false);
    EXPECT_FALSE(list.Delete(wildcard));
    ui.pushConfirm(true);
    EXPECT_TRUE(list.Delete(wildcard));
    EXPECT_EQ(ui.texts(QStringLiteral("confirm-warning")),
              (QStringList{"Wollen Sie den Eintrag 012 * * wirklich löschen?", "Wollen Sie den Eintrag 012 * * wirklich löschen?"}));
    EXPECT_EQ(patterns(), QStringList{QStringLiteral("|||")});
    EXPECT_FALSE(list.Delete(list.Rows().first())) << "the empty row holds no rule";
}

KELMIRAD_BACKENDS(RoutingDialogs);

} // namespace
} // namespace kelmirad::test
