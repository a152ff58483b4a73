/*
 * Checks how papers are grouped in memory, without a database. TclsKundeUnterlagen::Append finds
 * or makes the entry for a paper text, and the key date then goes into that entry's own list,
 * latest first. The tests follow line numbers through both levels, because they show where each
 * appended date ended up.
 */
#include "clsKundeUnterlagen.h"

#include <gtest/gtest.h>

namespace {

QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Paper name and the line numbers of its key dates, in list order.
QStringList listed(const TclsKundeUnterlagen &papers)
{
    QStringList result;
    for (int i = 0; i < papers.getCount(); ++i) {
        // The pointers are used unchecked because i and k stay below the counts; an index outside
        // the range gives nullptr.
        const TclsKundeUnterlage *paper = papers.getKundeUnterlage(i);
        QString line = paper->xUnterlageName + ":";
        for (int k = 0; k < paper->getCount(); ++k)
            line += QStringLiteral(" %1").arg(paper->getStichtag(k)->xLnr);
        result << line;
    }
    return result;
}

TEST(KundeUnterlagen, PapersAreGroupedByTextWithoutRegardToCase)
{
    TclsKundeUnterlagen papers(3);
    EXPECT_EQ(papers.xKundeLnr, 3);
    EXPECT_EQ(papers.Append("Bilanz", day(2023, 1, 1), 1, "1"), 1);
    EXPECT_EQ(papers.Append("Ausweis", day(2023, 1, 1), 2, ""), 1);
    EXPECT_EQ(papers.Append("BILANZ", day(2024, 1, 1), 3, "2"), 1);
    EXPECT_EQ(papers.Append("Übersicht Vermögen", day(2024, 1, 1), 4, ""), 1);
    EXPECT_EQ(papers.Append("übersicht vermögen", day(2022, 1, 1), 5, ""), 1);
    EXPECT_EQ(listed(papers), (QStringList{"Bilanz: 3 1", "Ausweis: 2", "Übersicht Vermögen: 4 5"}))
        << "the first spelling names the entry; entries keep the order of their first paper";
    EXPECT_EQ(papers.getKundeUnterlage(0)->getStichtag(0)->Mahnstufe, "2");
    // With three entries, 3 is the first index past the end.
    EXPECT_EQ(papers.getKundeUnterlage(3), nullptr);
    EXPECT_EQ(papers.getKundeUnterlage(-1), nullptr);
}

TEST(KundeUnterlagen, KeyDatesAreListedLatestFirstAndEqualDatesInOrderOfArrival)
{
    struct Case {
        const char *label;
        std::vector<QDateTime> dates;
        std::vector<int> order;   // line numbers (1-based position of arrival) in list order
    };
    // In "equal dates" the second arrival is the latest and leads; the three dates of May 2023
    // follow as 1, 3, 4. A new date therefore goes behind those equal to it and before the earlier
    // ones.
    const Case cases[] = {
        {"descending arrival", {day(2024, 1, 1), day(2023, 1, 1), day(2022, 1, 1)}, {1, 2, 3}},
        {"mixed", {day(2023, 1, 1), day(2024, 1, 1), day(2022, 1, 1)}, {2, 1, 3}},
        {"ascending arrival", {day(2022, 1, 1), day(2023, 1, 1), day(2024, 1, 1)}, {3, 2, 1}},
        {"equal dates", {day(2023, 5, 1), day(2024, 1, 1), day(2023, 5, 1), day(2023, 5, 1)}, {2, 1, 3, 4}},
        {"word dates at the end", {day(2500, 12, 31), day(2023, 1, 1), day(2500, 12, 31)}, {1, 3, 2}},
    };
    for (const Case &c : cases) {
        TclsKundeUnterlage paper("Bilanz");
        for (size_t i = 0; i < c.dates.size(); ++i)
            EXPECT_EQ(paper.Append(c.dates[i], int(i) + 1, QString()), 1);
        std::vector<int> order;
        for (int k = 0; k < paper.getCount(); ++k)
            order.push_back(paper.getStichtag(k)->xLnr);
        EXPECT_EQ(order, c.order) << c.label;
        EXPECT_EQ(paper.getStichtag(paper.getCount()), nullptr) << c.label;
    }
}

} // namespace
