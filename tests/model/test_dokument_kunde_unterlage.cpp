/*
 * Covers the papers listed for a customer of a letter, identified by letter, customer line and
 * paper line. Adding takes two steps in a fixed order: NewKunde chooses the customer and finds its
 * highest line, then AddDokumentUnterlage counts on from there. Reading goes through a selection
 * for one customer or for the whole letter, sorted by text and key date. The setters and getters
 * address one paper by its full key and raise a report when it is missing.
 */
#include "LetterFixture.h"
#include "RaisedReport.h"

using namespace kelmirad;
using kelmirad::test::LetterTest;
using kelmirad::test::raisedReport;

namespace {

class UnterlageTest : public LetterTest {
protected:
    // Reads the line numbers from the table, so gaps and unwanted extra rows become visible.
    std::vector<int> paperLines(int dokumentID, int kundeLnr)
    {
        std::vector<int> result;
        QSqlQuery q = db().exec("SELECT Lnr FROM DokumentKundeUnterlagen WHERE DokumentID = ? AND DokumentKundeLnr = ? ORDER BY Lnr",
                                {dokumentID, kundeLnr});
        while (q.next())
            result.push_back(q.value(0).toInt());
        return result;
    }
    // Text and key date of every paper of the selection, in its order.
    QStringList selection(int dokumentID, int kundeLnr)
    {
        QStringList result;
        TDokKundeUnterRec rec;
        for (int r = unterlage->SetFilter(dokumentID, kundeLnr, rec); r == 1; r = unterlage->GetNext(rec))
            result << rec.Unterlagentext + "@" + rec.Stichtag;
        return result;
    }
};

TEST_P(UnterlageTest, ANewPaperFollowsTheHighestLineOfItsCustomer)
{
    unterlage->NewKunde(1, 1);
    EXPECT_EQ(unterlage->xLnr, 0);
    ASSERT_EQ(unterlage->AddDokumentUnterlage("Bilanz", "31.12.2023", "1"), 1);
    EXPECT_EQ(paperLines(1, 1), (std::vector<int>{1}));

    for (int lnr : {1, 2, 4})
        insertPaperRow(2, 1, lnr);
    insertPaperRow(2, 2, 9);
    unterlage->NewKunde(2, 1);
    EXPECT_EQ(unterlage->xLnr, 4) << "a gap in the lines never makes two papers share a key";
    ASSERT_EQ(unterlage->AddDokumentUnterlage("Einkommensteuerbescheid", "aktuell", ""), 1);
    ASSERT_EQ(unterlage->AddDokumentUnterlage("Vermögensaufstellung", "", ""), 1);
    EXPECT_EQ(paperLines(2, 1), (std::vector<int>{1, 2, 4, 5, 6}));
    EXPECT_EQ(paperLines(2, 2), (std::vector<int>{9})) << "the other customer keeps its lines";
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join("|").toStdString();
}

TEST_P(UnterlageTest, KeyDatesThatAreDatesOrWordsAndTheirOrder)
{
    unterlage->NewKunde(1, 1);
    // The date is what the column StichtagDate must hold for the given key date text.
    struct Paper {
        const char *text, *stichtag, *mahnstufe;
        QDate date;
    };
    // Text that is no calendar date is stored with 30.12.1899, which applies to "aktuell" as well
    // as to 31.02.2024, a day that does not exist. A date without leading zeros is still read:
    // 1.2.2024 is the first of February.
    const Paper papers[] = {
        {" Bilanz ", " 31.12.2022 ", "1", QDate(2022, 12, 31)},
        {"Bilanz", "aktuell", "2", QDate(1899, 12, 30)},
        {"Bilanz", "1.2.2024", "", QDate(2024, 2, 1)},
        {"Bilanz", "31.02.2024", "", QDate(1899, 12, 30)},
        {"Ausweis", "Stand: \"neu\" & <alt>", "3", QDate(1899, 12, 30)},
        {"Ausweis", "15.06.2023", "", QDate(2023, 6, 15)},
    };
    for (const Paper &p : papers)
        ASSERT_EQ(unterlage->AddDokumentUnterlage(p.text, p.stichtag, p.mahnstufe), 1);
    for (int i = 0; i < 6; ++i) {
        // The papers were added in the order of the array, so index i is line i + 1.
        const QVariant date = scalar("SELECT StichtagDate FROM DokumentKundeUnterlagen WHERE DokumentID = 1 AND Lnr = ?", {i + 1});
        EXPECT_EQ(Database::normalise(date, QMetaType::QDate).toDate(), papers[i].date) << papers[i].stichtag;
    }

    EXPECT_EQ(selection(1, 1), (QStringList{"Ausweis@15.06.2023", "Ausweis@Stand: \"neu\" & <alt>", "Bilanz@1.2.2024",
                                            "Bilanz@31.12.2022", "Bilanz@aktuell", "Bilanz@31.02.2024"}))
        << "by text, then the latest key date first; words count as day 0 and keep their order";

    TDokKundeUnterRec rec;
    ASSERT_EQ(unterlage->GetDokumentKundeUnterlage(1, 1, 1, rec), 1);
    EXPECT_EQ(rec.Unterlagentext, "Bilanz") << "texts are stored trimmed";
    // The key date loses its surrounding blanks just as the text does.
    EXPECT_EQ(rec.Stichtag, "31.12.2022");
    EXPECT_EQ(rec.Mahnstufe, "1");
    EXPECT_FALSE(rec.Ersetzt);
    EXPECT_FALSE(rec.ErsetztManuell);
}

TEST_P(UnterlageTest, PapersOfOneCustomerOrOfAllCustomersOfALetter)
{
    for (int k : {1, 2}) {
        unterlage->NewKunde(4, k);
        unterlage->AddDokumentUnterlage(QStringLiteral("Papier %1").arg(k), "01.01.2024", "");
    }
    // A paper of another letter, to show that neither selection reaches beyond its own.
    unterlage->NewKunde(5, 1);
    unterlage->AddDokumentUnterlage("Fremd", "01.01.2024", "");

    EXPECT_EQ(selection(4, 2), QStringList{"Papier 2@01.01.2024"});
    QStringList all;
    TDokKundeUnterRec rec;
    // SetFilter2 takes the letter alone and delivers the papers of all its customers; GetNext then
    // steps in the same way as after SetFilter.
    for (int r = unterlage->SetFilter2(4, rec); r == 1; r = unterlage->GetNext(rec))
        all << rec.Unterlagentext;
    EXPECT_EQ(all, (QStringList{"Papier 1", "Papier 2"}));
    EXPECT_EQ(unterlage->SetFilter(4, 3, rec), 0);
    EXPECT_EQ(unterlage->ClearFilter(), 1);
    // Without a filter all three papers count, including the one of letter 5.
    EXPECT_EQ(unterlage->RecordCount(), 3);
}

TEST_P(UnterlageTest, ReplacedFlagsAndMemoOfOnePaper)
{
    unterlage->NewKunde(1, 1);
    unterlage->AddDokumentUnterlage("Bilanz", "31.12.2023", "");
    unterlage->AddDokumentUnterlage("Ausweis", "31.12.2023", "");

    // The two flags are set on different papers, so a mix-up of the flags or of the lines would
    // show in the four checks below.
    ASSERT_EQ(unterlage->SetErsetzt(1, 1, 2, true), 1);
    ASSERT_EQ(unterlage->SetErsetztManuell(1, 1, 1, true), 1);
    ASSERT_EQ(unterlage->SetMemo(1, 1, 1, "Grüße \" & ' < >\nZeile 2"), 1);
    EXPECT_TRUE(unterlage->GetErsetzt(1, 1, 2));
    EXPECT_FALSE(unterlage->GetErsetzt(1, 1, 1));
    EXPECT_TRUE(unterlage->GetErsetztManuell(1, 1, 1));
    EXPECT_FALSE(unterlage->GetErsetztManuell(1, 1, 2));
    EXPECT_EQ(unterlage->GetMemo(1, 1, 1), "Grüße \" & ' < >\nZeile 2");
    EXPECT_EQ(unterlage->GetMemo(1, 1, 2), "");

    // Reads the rows anew, so the next checks see what was stored and not what the setters left in
    // memory.
    unterlage->Requery();
    TDokKundeUnterRec rec;
    ASSERT_EQ(unterlage->GetDokumentKundeUnterlage(1, 1, 1, rec), 1);
    EXPECT_TRUE(rec.ErsetztManuell);
    EXPECT_EQ(rec.Memo, "Grüße \" & ' < >\nZeile 2");
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join("|").toStdString();

    struct Missing {
        std::function<void()> call;
        const char *code;
        const char *key;
    };
    // The keys miss at different levels: 1/1/3 has no such paper, 1/2/1 no such customer and 2/1/1
    // no such letter. Each method has a code of its own, so the report tells which call failed.
    const Missing missing[] = {
        {[&] { unterlage->GetErsetzt(1, 1, 3); }, "116", "1/1/3"},
        {[&] { unterlage->SetErsetzt(1, 1, 3, true); }, "108", "1/1/3"},
        {[&] { unterlage->SetErsetztManuell(1, 2, 1, true); }, "110", "1/2/1"},
        {[&] { unterlage->SetMemo(2, 1, 1, "x"); }, "112", "2/1/1"},
        {[&] { unterlage->GetMemo(2, 1, 1); }, "114", "2/1/1"},
        {[&] { unterlage->GetDokumentKundeUnterlage(1, 1, 9, rec); }, "106", "1/1/9"},
    };
    for (const Missing &m : missing) {
        const QString code = QString::fromUtf8(m.code);
        const QString key = QString::fromUtf8(m.key);
        // The report separates code and key with a semicolon, the memo line with a dash.
        EXPECT_EQ(raisedReport(m.call), "FEHLER - clsDokumentKundeUnterlage: Fehlercode " + code + "; " + key);
        EXPECT_TRUE(memoHas("clsDokumentKundeUnterlage: Fehlercode " + code + " - " + key)) << m.code << " | " << memo.lines.join("|").toStdString();
    }
    EXPECT_EQ(paperLines(1, 1), (std::vector<int>{1, 2})) << "no paper was added for a missing one";
}

TEST_P(UnterlageTest, TheLastOpenPaperOfACustomer)
{
    struct Case {
        const char *label;
        std::vector<std::pair<bool, bool>> flags;   // replaced, suppressed by hand
        bool last;
    };
    // A paper is open while it is neither replaced nor suppressed by hand, and the answer is true
    // for at most one open paper, so also for none. In the last case the first and third are open,
    // which makes it false.
    const Case cases[] = {
        {"none", {}, true},
        {"one open", {{false, false}}, true},
        {"two open", {{false, false}, {false, false}}, false},
        {"one open, one replaced", {{false, false}, {true, false}}, true},
        {"one open, one suppressed", {{false, true}, {false, false}}, true},
        {"two open of three", {{false, false}, {true, true}, {false, false}}, false},
    };
    int dokumentID = 0;
    for (const Case &c : cases) {
        ++dokumentID;
        unterlage->NewKunde(dokumentID, 1);
        for (size_t i = 0; i < c.flags.size(); ++i) {
            unterlage->AddDokumentUnterlage(QStringLiteral("P%1").arg(i), "01.01.2024", "");
            unterlage->SetErsetzt(dokumentID, 1, int(i) + 1, c.flags[i].first);
            unterlage->SetErsetztManuell(dokumentID, 1, int(i) + 1, c.flags[i].second);
        }
        TDokKundeUnterRec rec;
        const int found = unterlage->SetFilter(dokumentID, 1, rec);
        // Steps off the first paper, so that a check which simply ends on the first row would be
        // noticed. With a single paper this runs past the end; there is then no current paper and
        // the comparison below is left out.
        if (found == 1)
            unterlage->GetNext(rec);
        const int current = found == 1 && data->QueryDokumentKundeUnterlage.hasCurrent()
                                ? data->QueryDokumentKundeUnterlage.value("Lnr").toInt()
                                : 0;
        EXPECT_EQ(unterlage->IsLast(), c.last) << c.label;
        if (current > 0) {
            EXPECT_EQ(data->QueryDokumentKundeUnterlage.value("Lnr").toInt(), current) << c.label << ": the current paper stays current";
        }
    }
}

KELMIRAD_BACKENDS(UnterlageTest);

} // namespace
