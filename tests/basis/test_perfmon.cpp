/*
 * Checks two time monitors on a clock that moves only when told. The performance monitor keeps
 * stopwatches by name: a start gives a ticket, a stop with that ticket records the elapsed
 * milliseconds, and the results are read as sums, means or lists. The slow-run monitor takes time
 * stamps, classes the gaps between them from 1 to 3 and answers with the rounded average class
 * over a sliding window.
 */
#include "Clock.h"
#include "clsPanicDetect.h"
#include "clsPerfMon.h"
#include "MessageSink.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace kelmirad;

namespace {

// Collects the lines that the monitor lists, in order, for comparison.
class Lines : public MessageSink {
public:
    void appendLine(const QString &line) override { lines << line; }
    QStringList lines;
};

// Every test runs on a clock that only moves when told.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override { setProgramClock(&clock); }
    void TearDown() override { setProgramClock(nullptr); }
    ManualClock clock{QDateTime(QDate(2024, 6, 5), QTime(8, 0))};
};

// ---- performance timers -------------------------------------------------------------------

class PerfMonTest : public ClockTest {
protected:
    // One measurement of the given length.
    void measure(const QString &name, qint64 ms, const QString &text = QString())
    {
        // The last argument lets an unknown name be added; with false the start would give -1.
        const int ticket = mon.StartName(name, text, true);
        clock.advance(ms);
        ASSERT_EQ(mon.StopName(name, ticket), 0);
    }
    TPerfMon mon;
};

TEST_F(PerfMonTest, SwitchedOffNothingIsStartedOrRecorded)
{
    EXPECT_FALSE(mon.Enabled());
    // Switched off, start and stop both answer 0, so calling code can pass the ticket on without
    // asking. The name is not added either, hence the -1 from GetAnzahl.
    EXPECT_EQ(mon.StartName("Requeries", "", true), 0);
    EXPECT_EQ(mon.StopName("Requeries", 0), 0);
    EXPECT_EQ(mon.Append("Requeries"), 0);
    EXPECT_EQ(mon.Cn(), 0);
    EXPECT_EQ(mon.GetAnzahl("Requeries"), -1);
}

TEST_F(PerfMonTest, SumsMeansCountsAndWeightedValues)
{
    mon.SetEnabled(true);
    measure("DocAdd", 250);
    measure("DocAdd", 150);
    measure("DocGet", 7);
    EXPECT_EQ(mon.GetSumme("DocAdd"), 400);
    EXPECT_EQ(mon.GetAnzahl("DocAdd"), 2);
    EXPECT_EQ(mon.GetMittelwert("DocAdd"), 200);
    EXPECT_EQ(mon.GetGewichtet("DocAdd"), 400) << "without divisor the sum";
    // The weighted value is the sum over the divisor: 400 / 3 gives 133.
    EXPECT_EQ(mon.SetTeiler("DocAdd", 3), 0);
    EXPECT_EQ(mon.GetGewichtet("DocAdd"), 133);
    EXPECT_EQ(mon.GetSumme("DocGet"), 7);

    // Reading works with the monitor switched off, too.
    mon.SetEnabled(false);
    EXPECT_EQ(mon.GetSumme("DocAdd"), 400);
}

TEST_F(PerfMonTest, UnknownNamesAnswerMinusOne)
{
    mon.SetEnabled(true);
    EXPECT_EQ(mon.StartName("Neu", "", false), -1);
    EXPECT_EQ(mon.StopName("Neu", 1), -1);
    EXPECT_EQ(mon.GetSumme("Neu"), -1);
    EXPECT_EQ(mon.GetMittelwert("Neu"), -1);
    EXPECT_EQ(mon.GetAnzahl("Neu"), -1);
    EXPECT_EQ(mon.SetTeiler("Neu", 2), -1);
    EXPECT_EQ(mon.GetGewichtet("Neu"), -1);
    Lines memo;
    EXPECT_EQ(mon.ListOne(memo, "Neu"), -1);
    EXPECT_TRUE(memo.lines.isEmpty());

    // Append answers with the index of the new name, here 0. From then on a mean of 0 means no
    // measurement, while -1 means no such name.
    EXPECT_EQ(mon.Append("Neu"), 0);
    EXPECT_EQ(mon.GetMittelwert("Neu"), 0) << "no measurement yet";
    EXPECT_EQ(mon.FindName("neu"), -1) << "names are compared exactly";
}

TEST_F(PerfMonTest, AtMost127NamesAndNoDuplicates)
{
    mon.SetEnabled(true);
    // The indexes run from 0 to 126.
    for (int i = 0; i < TPerfMon::MaxNames; ++i)
        ASSERT_EQ(mon.Append(QStringLiteral("T%1").arg(i)), i);
    EXPECT_EQ(mon.Append("T0"), -1) << "the list is full before the duplicate test";
    EXPECT_EQ(mon.Append("T127"), -1);
    EXPECT_EQ(mon.StartName("T127", "", true), -1);
    EXPECT_EQ(mon.Cn(), 127);

    // Reset drops the names but leaves the monitor switched on, so the second A is refused as a
    // duplicate with -2.
    mon.Reset();
    EXPECT_EQ(mon.Cn(), 0);
    EXPECT_EQ(mon.Append("A"), 0);
    EXPECT_EQ(mon.Append("A"), -2);
}

TEST_F(PerfMonTest, OnlyTheLastTicketStops)
{
    mon.SetEnabled(true);
    const int first = mon.StartName("Word", "", true);
    clock.advance(10);
    // Starting the same name again replaces the running start, so the first ticket is void and its
    // 10 ms are lost: the sum is 20, not 30.
    const int second = mon.StartName("Word", "", true);
    ASSERT_NE(first, second);
    clock.advance(20);
    EXPECT_EQ(mon.StopName("Word", first), -1);
    EXPECT_EQ(mon.GetAnzahl("Word"), 0);
    EXPECT_EQ(mon.StopName("Word", second), 0);
    EXPECT_EQ(mon.GetSumme("Word"), 20);
}

TEST_F(PerfMonTest, ASecondStopMeasuresFromTheSameStart)
{
    mon.SetEnabled(true);
    const int ticket = mon.StartName("Word", "", true);
    clock.advance(100);
    // Stopping does not clear the start. The second stop measures 100 + 200 = 300 ms from it, and
    // the sum is 100 + 300 = 400.
    EXPECT_EQ(mon.StopName("Word", ticket), 0);
    clock.advance(200);
    EXPECT_EQ(mon.StopName("Word", ticket), 0);
    EXPECT_EQ(mon.GetAnzahl("Word"), 2);
    EXPECT_EQ(mon.GetSumme("Word"), 400);
}

TEST_F(PerfMonTest, WholeDaysDropOut)
{
    mon.SetEnabled(true);
    // Only the time within a day is kept: 25 hours count as 1 hour, or 3600000 ms.
    measure("Lang", 25LL * 3600 * 1000);
    EXPECT_EQ(mon.GetSumme("Lang"), 3600000);
}

TEST_F(PerfMonTest, ListsNameThenOneLinePerMeasurementWithItsRemark)
{
    mon.SetEnabled(true);
    measure("Requeries", 12, "SELECT * FROM Dokument");
    // A remark of blanks is dropped together with its semicolon.
    measure("Requeries", 3, "   ");
    measure("WdReplace", 40, "Name: Müller");
    Lines one;
    EXPECT_EQ(mon.ListOne(one, "Requeries"), 0);
    EXPECT_EQ(one.lines, (QStringList{"Requeries", "12;SELECT * FROM Dokument", "3"}));
    Lines all;
    EXPECT_EQ(mon.ListAll(all), 0);
    EXPECT_EQ(all.lines, (QStringList{"Requeries", "12;SELECT * FROM Dokument", "3", "WdReplace", "40;Name: Müller"}));
}

TEST_F(PerfMonTest, AFullStopwatchRefusesFurtherMeasurements)
{
    mon.SetEnabled(true);
    int ticket = 0;
    for (int i = 0; i < TPerfSingle::MaxMeasures; ++i) {
        ticket = mon.StartName("Voll", "", true);
        ASSERT_EQ(mon.StopName("Voll", ticket), 0);
    }
    EXPECT_EQ(mon.StartName("Voll", "", true), -1);
    // This ticket is the latest and could be stopped again, as shown above, so the refusal comes
    // from the full stopwatch.
    EXPECT_EQ(mon.StopName("Voll", ticket), -1) << "a repeated stop does not squeeze one more in";
    EXPECT_EQ(mon.GetAnzahl("Voll"), TPerfSingle::MaxMeasures);
}

// ---- slow-run monitor ---------------------------------------------------------------------

class PanicDetectTest : public ClockTest {
protected:
    // The results of adding time stamps with these gaps in milliseconds after a first one.
    QList<int> run(const QList<qint64> &gaps)
    {
        // The stamps are calculated, and the clock itself stays put. The result has one entry more
        // than there are gaps, because the first stamp is answered too.
        QDateTime stamp = clock.now();
        QList<int> results{detect.Add(stamp)};
        for (const qint64 gap : gaps) {
            stamp = stamp.addMSecs(gap);
            results << detect.Add(stamp);
        }
        return results;
    }
    TclsPanicDetect detect;
};

TEST_F(PanicDetectTest, Defaults)
{
    const TclsPanicDetect fresh;
    EXPECT_TRUE(fresh.Enabled());
    EXPECT_EQ(fresh.Max(), 20);
    EXPECT_EQ(fresh.Good(), 30);
    EXPECT_EQ(fresh.Warning(), 60);
    EXPECT_EQ(fresh.Cn(), 0);
    EXPECT_EQ(fresh.LastTimeStamp(), clock.now());
}

struct PaceCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores.
    const char *label;
    QList<qint64> gapsMs;
    QList<int> results;
    int lastDiff;
    int measureDiff;
};

// The base fixture has no parameter, so the parameter interface is added here and the plain tests
// stay as they are.
class PaceTest : public PanicDetectTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(PaceTest, AverageClassOverTheTimeStamps)
{
    const PaceCase &c = GetParam();
    // The newest stamp counts as class 0 until the next one arrives, and halves go to the even
    // number. Gaps of 45 and 70 seconds are classes 2 and 3: 2 / 2 = 1, then 5 / 3 gives 2.
    // MeasureDiff also divides by the stamps, not the gaps: 115 / 3 gives 38, and 45 / 2 = 22.5
    // gives 22.
    EXPECT_EQ(run(c.gapsMs), c.results);
    EXPECT_EQ(detect.LastDiff(), c.lastDiff);
    EXPECT_EQ(detect.MeasureDiff(), c.measureDiff);
}

INSTANTIATE_TEST_SUITE_P(
    Paces, PaceTest,
    ::testing::Values(PaceCase{"TenSecondsApart", {10000, 10000, 10000}, {0, 0, 1, 1}, 10, 8},
                      PaceCase{"TwoStampsSlow", {45000}, {0, 1}, 45, 22},
                      PaceCase{"SlowThenTooSlow", {45000, 70000}, {0, 1, 2}, 70, 38},
                      PaceCase{"TooSlowHalfGoesToEven", {70000}, {0, 2}, 70, 35},
                      PaceCase{"BoundariesBelongToTheBetterClass", {30000, 60000, 30499}, {0, 0, 1, 1}, 30, 30}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(PanicDetectTest, GapsAreClassedByTheLimits)
{
    // The gap is rounded to whole seconds first and classed afterwards: up to 30 is class 1, up to
    // 60 class 2, above that class 3. So 30.5 seconds become 30 and stay in class 1.
    struct {
        qint64 ms;
        int gap;
        int cls;
    } cases[] = {{29500, 30, 1}, {30000, 30, 1}, {30500, 30, 1}, {31000, 31, 2}, {60000, 60, 2}, {60500, 60, 2}, {61000, 61, 3}, {0, 0, 1}};
    const QDateTime start = clock.now();
    for (const auto &c : cases) {
        int cls = 0;
        EXPECT_EQ(detect.CalcDiff(start, start.addMSecs(c.ms), cls), c.gap) << c.ms;
        EXPECT_EQ(cls, c.cls) << c.ms;
    }
}

TEST_F(PanicDetectTest, AFullWindowSlides)
{
    detect.SetMax(3);
    // The stamps lie at 0, 10, 20, 90 and 160 seconds. With room for three, those at 20, 90 and
    // 160 remain, and an entry holds the gap to the stamp after it.
    const QList<int> results = run({10000, 10000, 70000, 70000});
    EXPECT_EQ(results.last(), 2) << "only the last three stamps count: round((3 + 3) / 3)";
    EXPECT_EQ(detect.Cn(), 3);
    EXPECT_EQ(detect.Rec(0).TimeStamp, clock.now().addMSecs(20000));
    EXPECT_EQ(detect.Rec(0).Diff, 70);
    EXPECT_EQ(detect.Rec(0).Class, 3);
    EXPECT_EQ(detect.Rec(2).Diff, 0) << "the newest entry has no gap yet";
}

TEST_F(PanicDetectTest, SwitchedOffKeepsTheWindow)
{
    run({10000});
    detect.SetEnabled(false);
    // The stamp is not stored and the answer is 1, whatever the gap. LastDiff is then 0 and no
    // longer the 10 seconds of the run.
    EXPECT_EQ(detect.Add(clock.now().addSecs(500)), 1);
    EXPECT_EQ(detect.Cn(), 2);
    EXPECT_EQ(detect.LastDiff(), 0);
}

TEST_F(PanicDetectTest, WindowSizeIsBounded)
{
    // Sizes outside 2 to 64 are moved to the nearer limit. Two is the least that still holds a
    // gap.
    detect.SetMax(100);
    EXPECT_EQ(detect.Max(), 64);
    detect.SetMax(1);
    EXPECT_EQ(detect.Max(), 2);
    run({1000, 1000, 1000});
    EXPECT_EQ(detect.Cn(), 2);
}

TEST_F(PanicDetectTest, ClearEmptiesTheWindow)
{
    run({1000, 1000});
    // Moves the clock so that the time set by Clear differs from the earlier stamps. The next
    // stamp then counts as a first one and is answered with 0.
    clock.advance(5000);
    detect.Clear();
    EXPECT_EQ(detect.Cn(), 0);
    EXPECT_EQ(detect.LastTimeStamp(), clock.now());
    EXPECT_EQ(detect.Add(clock.now()), 0);
}

} // namespace
