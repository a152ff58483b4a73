/*
 * Checks the tree that ReadAktion builds for one run, from the run over its advisers, templates,
 * letters and customers down to the papers. The fixture creates the table objects on the data
 * center's queries and publishes them through global pointers, which have to be set before
 * ReadAktion is called. The tests turn the resulting model into indented text lines and compare
 * these with the expected tree, so text, picture number, nesting and order are checked together.
 * Further tests narrow the tree by depth or adviser and look at what remains when a row is
 * missing.
 */
#include "DataCenterFixture.h"
#include "RaisedReport.h"

#include "clsAktionBerater.h"
#include "clsAktionCn.h"
#include "clsAktionSuper.h"
#include "clsAktionVorlageBerater.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsEmpfaenger.h"
#include "clsFeld.h"
#include "clsGST.h"
#include "clsKunde.h"
#include "clsVorlage.h"
#include "clsVorlageFeld.h"

#include <QLocale>
#include <QStandardItemModel>
#include <functional>

using namespace kelmirad;
using kelmirad::test::DataCenterTest;
using kelmirad::test::raisedReport;

namespace {

// The data center's two runs with every table class the overview reads installed as at start-up,
// and two papers for the customer Klein of letter 5.
class RunOverview : public DataCenterTest {
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before data is used.
        DataCenterTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The three numbers are the letter, the customer's position in it and the paper's position
        // under that customer. They come back as dokumentID 5, Dokkundelnr 1 and Lnr 2 in the node
        // record of the second paper.
        insertPaperRow(5, 1, 1, QStringLiteral("Bilanz 2023"));
        insertPaperRow(5, 1, 2, QStringLiteral("Steuerbescheid"));
        runs = std::make_unique<TAktion>(data->QueryAktion, data->QueryDCAktion);
        counts = std::make_unique<TclsAktionCn>(data->QueryAktionCn);
        adviserCounts = std::make_unique<TAktionBerater>(data->QueryAktionBerater);
        templateCounts = std::make_unique<TAktionVorlageBerater>(data->QueryAktionVorlageBerater);
        advisers = std::make_unique<TBerater>(data->QueryBerater, data->QueryDCBerater);
        branches = std::make_unique<TclsGST>(data->QueryGST);
        // feld must exist before vorlageFeld and vorlageFeld before templates, because each
        // constructor takes the object made before it.
        feld = std::make_unique<TFeld>(data->QueryFeld);
        vorlageFeld = std::make_unique<TVorlageFeld>(data->QueryVorlagefeld, *feld);
        templates = std::make_unique<TVorlage>(data->QueryVorlage, data->QueryDCVorlage, *vorlageFeld);
        recipients = std::make_unique<TclsEmpfaenger>(*data);
        customers = std::make_unique<TKunde>(*data);
        cAktion = runs.get();
        cAktionCn = counts.get();
        cAktionBerater = adviserCounts.get();
        AktionVorlageBerater = templateCounts.get();
        cBerater = advisers.get();
        cGST = branches.get();
        cVorlage = templates.get();
        cEmpfaenger = recipients.get();
        cKunde = customers.get();
    }
    void TearDown() override
    {
        // The globals are cleared while their objects still exist. The unique_ptr members are
        // destroyed only with the fixture object, after TearDown has run.
        cAktion = nullptr;
        cAktionCn = nullptr;
        cAktionBerater = nullptr;
        AktionVorlageBerater = nullptr;
        cBerater = nullptr;
        cGST = nullptr;
        cVorlage = nullptr;
        cEmpfaenger = nullptr;
        cKunde = nullptr;
        DataCenterTest::TearDown();
    }

    // The nodes as lines: two blanks per level, the text and the picture in brackets.
    static QStringList lines(const QStandardItemModel &nodes)
    {
        QStringList out;
        // A std::function with a name is needed because the lambda calls itself for the children.
        // Parents are written before their children, so the list reads like the opened tree.
        const std::function<void(const QStandardItem *, int)> walk = [&](const QStandardItem *parent, int depth) {
            for (int i = 0; i < parent->rowCount(); ++i) {
                const QStandardItem *node = parent->child(i);
                out << QString(depth * 2, QLatin1Char(' ')) + node->text()
                           + QStringLiteral(" [%1]").arg(node->data(TAktionSuper::ImageRole).toInt());
                walk(node, depth + 1);
            }
        };
        // The invisible root is not a node of its own; starting there with depth 0 puts the runs
        // at the left margin without blanks.
        walk(nodes.invisibleRootItem(), 0);
        return out;
    }
    // The date is formatted with the default locale's short format, so the expectation holds
    // whatever locale the machine uses. The closing [1] is the picture number that lines() appends
    // to a run.
    static QString runLine(int run, const QDate &date, const QString &counts)
    {
        return QStringLiteral("Aktion: %1 %2 %3 [1]").arg(run).arg(QLocale().toString(date, QLocale::ShortFormat), counts);
    }

    TAktionSuper overview;
    QStandardItemModel nodes;
    std::unique_ptr<TAktion> runs;
    std::unique_ptr<TclsAktionCn> counts;
    std::unique_ptr<TAktionBerater> adviserCounts;
    std::unique_ptr<TAktionVorlageBerater> templateCounts;
    std::unique_ptr<TBerater> advisers;
    std::unique_ptr<TclsGST> branches;
    // Members are destroyed in reverse order of declaration, so templates goes before vorlageFeld
    // and vorlageFeld before feld. Keep this order when adding members that depend on each other.
    std::unique_ptr<TFeld> feld;
    std::unique_ptr<TVorlageFeld> vorlageFeld;
    std::unique_ptr<TVorlage> templates;
    std::unique_ptr<TclsEmpfaenger> recipients;
    std::unique_ptr<TKunde> customers;
};

TEST_P(RunOverview, TheWholeRunDownToThePapersWithTheCountsOfEveryLevel)
{
    // Depth 6 asks for all six levels. The counts add up from level to level: the advisers' (2/1)
    // and (3/0) give the run's (5/1), and the templates' (1/0) and (1/1) give the first adviser's
    // (2/1). Adviser number 1010102 is displayed in groups as 101 01 02.
    ASSERT_EQ(overview.ReadAktion(6, 1, 0, nodes), 1);
    EXPECT_EQ(lines(nodes), (QStringList{
                                runLine(1, QDate(2024, 3, 5), QStringLiteral("(5/1)")),
                                QStringLiteral("  101 01 01 Adam, Anna (2/1) [2]"),
                                QStringLiteral("    Vorlage: Anschreiben (1/0) [3]"),
                                QStringLiteral("      Dokument: 1 Zeller [9]"),
                                QStringLiteral("    Vorlage: Erinnerung (1/1) [3]"),
                                QStringLiteral("      Dokument: 2 Meier [9]"),
                                QStringLiteral("  101 01 02 Berg, Bernd (3/0) [2]"),
                                QStringLiteral("    Vorlage: Anschreiben (2/0) [3]"),
                                QStringLiteral("      Dokument: 3 Bauer [9]"),
                                QStringLiteral("      Dokument: 4 Meier [9]"),
                                QStringLiteral("    Vorlage: Erinnerung (1/0) [3]"),
                                QStringLiteral("      Dokument: 5 Bauer [9]"),
                                QStringLiteral("        Kunde: Klein [5]"),
                                QStringLiteral("          Bilanz 2023 [6]"),
                                QStringLiteral("          Steuerbescheid [6]"),
                                QStringLiteral("        Kunde:  [5]"),
                            }))
        << lines(nodes).join(QLatin1Char('\n')).toStdString();

    // Every node carries the keys of its ancestors and its own.
    const QStandardItem *paper = nodes.item(0)->child(1)->child(1)->child(0)->child(0)->child(1);
    // The child indexes lead through the second adviser, the second template, letter 5 and the
    // first customer to the second paper.
    const TNodeRec rec = paper->data(TAktionSuper::NodeRole).value<TNodeRec>();
    EXPECT_EQ(std::tuple(rec.aktionsnummer, rec.beraternr, rec.vorlagenr, rec.dokumentID, rec.empfpersnr, rec.Dokkundelnr, rec.Lnr),
              std::tuple(1, 1010102, 2, 5, QStringLiteral("P3"), 1, 2));
    // This is letter 2, the one under the template with (1/1). done is expected to stay false even
    // though one of one letters is printed.
    const TNodeRec printedLetter = nodes.item(0)->child(0)->child(1)->child(0)->data(TAktionSuper::NodeRole).value<TNodeRec>();
    EXPECT_EQ(std::tuple(printedLetter.dokumentID, printedLetter.cnall, printedLetter.cnprinted), std::tuple(2, 1, 1));
    EXPECT_FALSE(printedLetter.done);
}

// One call of ReadAktion for run 1. A berater of 0 means no restriction to an adviser, and
// expected holds only the lines below the run, as the run's own line is the same in every case.
struct Narrowed {
    const char *name;
    int depth;
    int berater;
    QStringList expected;
};

class RunOverviewNarrowed : public RunOverview {
protected:
    static const Narrowed cases[];
};

const Narrowed RunOverviewNarrowed::cases[] = {
    {"the run alone", 1, 0, {}},
    {"the advisers", 2, 0, {QStringLiteral("  101 01 01 Adam, Anna (2/1) [2]"), QStringLiteral("  101 01 02 Berg, Bernd (3/0) [2]")}},
    {"one adviser with its templates", 3, 1010102,
     {QStringLiteral("  101 01 02 Berg, Bernd (3/0) [2]"), QStringLiteral("    Vorlage: Anschreiben (2/0) [3]"),
      QStringLiteral("    Vorlage: Erinnerung (1/0) [3]")}},
    {"an adviser without letters in the run", 6, 1010103, {}},
};

// The run keeps its full counts (5/1) even when a single adviser is selected, and an adviser
// without letters still gives a successful result with the run's line alone.
TEST_P(RunOverviewNarrowed, DepthAndAdviserNarrowTheTree)
{
    for (const Narrowed &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one model, so it is emptied to keep the lines of the previous case out
        // of the comparison.
        nodes.clear();
        ASSERT_EQ(overview.ReadAktion(c.depth, 1, c.berater, nodes), 1);
        EXPECT_EQ(lines(nodes), QStringList{runLine(1, QDate(2024, 3, 5), QStringLiteral("(5/1)"))} + c.expected);
    }
}

TEST_P(RunOverview, AMissingAdviserStopsTheWalkKeepsTheNodesSoFarAndLeavesNoFilterBehind)
{
    // A letter of an adviser the adviser table does not know comes after Berg's.
    ASSERT_EQ(addLetter(1, QStringLiteral("P2"), 1, 1010104, 1010201), 7);
    EXPECT_EQ(raisedReport([&] { overview.ReadAktion(6, 1, 0, nodes); }),
              QStringLiteral("FEHLER - clsAktionSuper: Fehlercode 102; 1/1010104"));
    const QStringList kept = lines(nodes);
    // 16 is the number of lines in the complete tree of run 1, so everything before the unknown
    // adviser is there and the adviser itself has left no node. The run's count already includes
    // the added letter, hence (6/1).
    ASSERT_EQ(kept.size(), 16) << kept.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kept.first(), runLine(1, QDate(2024, 3, 5), QStringLiteral("(6/1)")));
    EXPECT_EQ(kept.last(), QStringLiteral("        Kunde:  [5]"));

    // The next overview starts from clean selections: the second run shows its one letter.
    nodes.clear();
    // Depth 4 ends at the letters. A selection left over from run 1 would hide the rows of run 2
    // or change its counts.
    ASSERT_EQ(overview.ReadAktion(4, 2, 0, nodes), 1);
    EXPECT_EQ(lines(nodes), (QStringList{runLine(2, QDate(2024, 3, 6), QStringLiteral("(1/0)")),
                                         QStringLiteral("  101 01 01 Adam, Anna (1/0) [2]"),
                                         QStringLiteral("    Vorlage: Anschreiben (1/0) [3]"),
                                         QStringLiteral("      Dokument: 6 Meier [9]")}));
}

// A missing run is reported by clsAktion before any node is made, whereas a missing customer is
// reported by clsAktionSuper in the middle of the walk.
TEST_P(RunOverview, AMissingRunOrCustomerIsReportedWithItsKey)
{
    EXPECT_TRUE(raisedReport([&] { overview.ReadAktion(6, 99, 0, nodes); }).startsWith(QStringLiteral("FEHLER - clsAktion: Fehlercode 105; 99")));
    EXPECT_EQ(nodes.rowCount(), 0);

    // Letter 5 is the only letter of adviser 1010102 with customers, so narrowing to this adviser
    // leads the walk to the deleted row.
    db().exec(QStringLiteral("DELETE FROM Kunde WHERE KundePersnr = 'K1'"));
    nodes.clear();
    EXPECT_EQ(raisedReport([&] { overview.ReadAktion(6, 1, 1010102, nodes); }), QStringLiteral("FEHLER - clsAktionSuper: Fehlercode 111; K1"));
}

// A TEST_P suite runs only when it is instantiated, and a derived fixture is a suite of its own,
// so both need a line here.
KELMIRAD_BACKENDS(RunOverview);
KELMIRAD_BACKENDS(RunOverviewNarrowed);

} // namespace
