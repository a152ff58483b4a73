/*
 * Checks the log of a run: how lines are numbered, sorted by severity into four counters, echoed
 * to an attached memo and stored in AktionLog. SetAktionsnummer chooses the current run and
 * AddLogLine appends to it; the tests mostly read the table back with SQL of their own. While
 * lines are held, echo and storage part: the memo gets a line at once, the table gets it at
 * WriteHeldLines or when the hold ends. Further tests cover failing database calls, deletion, and
 * the XML export, which must leave the current run selected, and import.
 */
#include "RaisedReport.h"
#include "RunsFixture.h"

using namespace kelmirad;
using kelmirad::test::RunsTest;
using kelmirad::test::raisedReport;

namespace {

// A text of a single "-" is stored and echoed as this rule of 65 dashes.
const QString Dashes(65, QLatin1Char('-'));
const QString Support = QStringLiteral(" (Interner Fehler. Bitte kontaktieren Sie den Support.)");

// Snapshot of the four counters, so that one comparison shows both the counter that rose and the
// three that must not.
struct Counters {
    int info = 0;
    int warning = 0;
    int error = 0;
    int fatal = 0;
    bool operator==(const Counters &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Counters; without it a failed comparison would print raw bytes.
void PrintTo(const Counters &c, std::ostream *os)
{
    *os << "info " << c.info << ", warning " << c.warning << ", error " << c.error << ", fatal " << c.fatal;
}

class RunLogTest : public RunsTest {
protected:
    Counters counters() const { return {log->CnInfo(), log->CnWarning(), log->CnError(), log->CnFatal()}; }
    // Line number, severity and text of a run's rows in order.
    QStringList stored(int run)
    {
        // Sorting by Lnr makes the result independent of the order in which the rows were
        // inserted.
        QSqlQuery q = db().exec("SELECT Lnr, Severity, Text, Benutzer, Computer, Datum FROM AktionLog WHERE Aktionsnummer = ? ORDER BY Lnr", {run});
        QStringList lines;
        while (q.next()) {
            // Every row read must carry the fixture's user, computer and clock time. A row a test
            // inserts by hand therefore needs these columns too, or must be read in another way.
            EXPECT_EQ(q.value(3).toString(), "tester");
            EXPECT_EQ(q.value(4).toString(), "testrechner");
            EXPECT_EQ(Database::normalise(q.value(5), QMetaType::QDateTime).toDateTime(), clock.now());
            lines << q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString();
        }
        return lines;
    }
};

TEST_P(RunLogTest, LinesAreNumberedCountedAndEchoed)
{
    struct Case {
        int severity;
        QString text;
        QString written;   // empty: nothing written
        Counters after;
    };
    // The cases sit on both sides of the limits: 19 still counts as info and 20 as warning, 49 as
    // warning and 50 as error, 89 as error and 95 as fatal. Only the fatal line gets the support
    // text appended. Severity -1 returns 1 but changes no counter and writes nothing.
    const Case cases[] = {
        {0, "Start", "Start", {1, 0, 0, 0}},
        {0, "-", Dashes, {2, 0, 0, 0}},
        {19, "fast Warnung", "fast Warnung", {3, 0, 0, 0}},
        {20, "Warnung", "Warnung", {3, 1, 0, 0}},
        {49, "fast Fehler", "fast Fehler", {3, 2, 0, 0}},
        {50, "Fehler", "Fehler", {3, 2, 1, 0}},
        {89, "fast intern", "fast intern", {3, 2, 2, 0}},
        {95, "intern", "intern" + Support, {3, 2, 2, 1}},
        {-1, "nie", "", {3, 2, 2, 1}},
        {20, "-", Dashes, {3, 3, 2, 1}},
    };
    ASSERT_EQ(log->SetAktionsnummer(7), 1);
    log->SetMemoLog(&memo);
    QStringList expectedRows;
    QStringList expectedMemo;
    for (const Case &c : cases) {
        EXPECT_EQ(log->AddLogLine(c.severity, c.text), 1) << c.text.toStdString();
        if (!c.written.isEmpty()) {
            expectedRows << QString::number(expectedRows.size() + 1) + "/" + QString::number(c.severity) + "/" + c.written;
            expectedMemo << c.written;
        }
        EXPECT_EQ(counters(), c.after) << c.severity << " " << c.text.toStdString();
    }
    EXPECT_EQ(stored(7), expectedRows);
    EXPECT_EQ(memo.lines, expectedMemo);
    EXPECT_EQ(log->Lnr(), expectedRows.size());
}

TEST_P(RunLogTest, EachRunCountsItsOwnLines)
{
    ASSERT_EQ(log->SetAktionsnummer(1), 1);
    log->AddLogLine(0, "eins a");
    log->AddLogLine(50, "eins b");
    ASSERT_EQ(log->SetAktionsnummer(2), 1);
    // Selecting a run without lines sets the last line number to 0, so its first line gets number
    // 1.
    EXPECT_EQ(log->Lnr(), 0);
    EXPECT_EQ(counters(), Counters{}) << "counters start again with the run";
    data->QueryAktionLog.close();
    EXPECT_EQ(log->AddLogLine(0, "zwei a"), 1) << "a closed query is opened again";
    ASSERT_EQ(log->SetAktionsnummer(1), 1);
    EXPECT_EQ(log->Lnr(), 2) << "the run's last line";
    // Another workstation writes into the same run meanwhile.
    db().exec("INSERT INTO AktionLog (Aktionsnummer, Lnr, Text) VALUES (1, 3, 'anderswo')");
    EXPECT_EQ(log->AddLogLine(0, "eins c"), 1);

    EXPECT_EQ(stored(2), QStringList{"1/0/zwei a"});
    QStringList lines;
    // DisplayLog is used here instead of stored(1), because the row inserted by hand has no user,
    // computer or date and would fail the checks in there.
    ASSERT_EQ(log->DisplayLog(1, lines), 1);
    EXPECT_EQ(lines, (QStringList{"eins a", "eins b", "anderswo", "eins c"}));
    EXPECT_EQ(log->Lnr(), 4);
}

TEST_P(RunLogTest, HeldLinesAreEchoedAtOnceAndStoredTogetherAfterTheRunsLastLine)
{
    ASSERT_EQ(log->SetAktionsnummer(1), 1);
    log->AddLogLine(0, "vorher");
    log->SetMemoLog(&memo);
    log->SetHoldLines(true);
    QStringList expected{"1/0/vorher", "2/0/anderswo"};
    // More lines than one statement takes.
    for (int i = 1; i <= 150; ++i) {
        EXPECT_EQ(log->AddLogLine(0, QString("Druck %1").arg(i)), 1);
        expected << QString("%1/0/Druck %2").arg(i + 2).arg(i);
    }
    // Changing the run during the hold must not move the waiting lines: the 150 stay with run 1,
    // and only "zwei" belongs to run 2.
    ASSERT_EQ(log->SetAktionsnummer(2), 1);
    log->AddLogLine(20, "zwei");
    // 150 lines of run 1 plus "zwei" make 151; "vorher" is missing because the memo was attached
    // after it.
    EXPECT_EQ(memo.lines.size(), 151) << "echoed at once";
    EXPECT_EQ(memo.lines.last(), "zwei");
    EXPECT_EQ(stored(1), QStringList{"1/0/vorher"}) << "nothing stored while held";
    EXPECT_TRUE(stored(2).isEmpty());
    // Another workstation writes into the run meanwhile.
    db().exec("INSERT INTO AktionLog (Aktionsnummer, Lnr, Datum, Severity, Benutzer, Computer, Text) "
              "VALUES (1, 2, ?, 0, 'tester', 'testrechner', 'anderswo')",
              {clock.now()});

    EXPECT_EQ(log->WriteHeldLines(), 1);
    EXPECT_EQ(stored(1), expected);
    EXPECT_EQ(stored(2), QStringList{"1/20/zwei"});
    // After writing the lines of two runs, Lnr is that of the current run 2, not the 152 of run 1.
    EXPECT_EQ(log->Lnr(), 1);

    // Still held; ending the hold writes what waits, and lines are stored at once again.
    log->AddLogLine(0, "zwei b");
    EXPECT_EQ(stored(2).size(), 1);
    log->SetHoldLines(false);
    EXPECT_EQ(stored(2), (QStringList{"1/20/zwei", "2/0/zwei b"}));
    EXPECT_EQ(log->AddLogLine(0, "zwei c"), 1);
    EXPECT_EQ(stored(2).size(), 3);
}

TEST_P(RunLogTest, AFailedWriteIsCountedButNeitherStoredNorEchoed)
{
    ASSERT_EQ(log->SetAktionsnummer(3), 1);
    log->AddLogLine(20, "vorher");
    log->SetMemoLog(&memo);
    // Without the table every later read or write of the log fails, which gives the error paths
    // below a real database error.
    db().exec("DROP TABLE AktionLog");
    memo.lines.clear();

    EXPECT_EQ(log->AddLogLine(20, "verloren"), -1);
    // Both warnings count, "vorher" and the lost one: the counter rises even when the line can't
    // be stored.
    EXPECT_EQ(counters(), (Counters{0, 2, 0, 0}));
    EXPECT_FALSE(memo.lines.contains("verloren"));

    // The failed read of the run's lines raises its own report.
    const QString setRun = raisedReport([&] { log->SetAktionsnummer(4); });
    // SetAktionsnummer fails while reading the rows, so the report names clsEntity; DisplayLog and
    // DeleteAktion below report under clsAktionLog with their own codes and the run number.
    EXPECT_TRUE(setRun.startsWith("FEHLER - clsEntity: Fehlercode 101; AktionLog (")) << setRun.toStdString();
    EXPECT_EQ(counters(), (Counters{0, 2, 0, 0})) << "unchanged when the run cannot be read";
    EXPECT_TRUE(reported("clsEntity", 101)) << memo.lines.join("|").toStdString();

    QStringList lines{"alt"};
    EXPECT_TRUE(raisedReport([&] { log->DisplayLog(3, lines); }).startsWith("FEHLER - clsAktionLog: Fehlercode 103; 3 - "));
    EXPECT_TRUE(reported("clsAktionLog", 103));
    EXPECT_TRUE(raisedReport([&] { log->DeleteAktion(3); }).startsWith("FEHLER - clsAktionLog: Fehlercode 104; 3 - "));
    EXPECT_TRUE(reported("clsAktionLog", 104));
}

TEST_P(RunLogTest, DeletingALogLeavesTheOtherRuns)
{
    for (int run : {1, 2}) {
        ASSERT_EQ(log->SetAktionsnummer(run), 1);
        log->AddLogLine(0, "a");
        log->AddLogLine(0, "b");
    }
    EXPECT_EQ(log->DeleteAktion(1), 1);
    // Deleting nothing is a success, so callers needn't check first whether a run has a log.
    EXPECT_EQ(log->DeleteAktion(5), 1) << "a run without lines";
    EXPECT_EQ(rows("AktionLog", "Aktionsnummer = ?", {1}), 0);
    EXPECT_EQ(rows("AktionLog", "Aktionsnummer = ?", {2}), 2);
}

TEST_P(RunLogTest, ARunsLogGoesToTheArchiveAndComesBack)
{
    ASSERT_EQ(log->SetAktionsnummer(1), 1);
    // Quotes, ampersand, angle brackets and an umlaut must come back unchanged from the XML.
    log->AddLogLine(0, "Kunde \"Meier & Söhne\" <GmbH>");
    log->AddLogLine(95, "Absturz");
    ASSERT_EQ(log->SetAktionsnummer(2), 1);
    log->AddLogLine(0, "andere Aktion");
    // Taken while run 2 is current, so the export below has to fetch the rows of a run that isn't
    // selected.
    const QStringList before = stored(1);

    pugi::xml_document doc;
    pugi::xml_node data = doc.append_child("Data");
    ASSERT_EQ(log->XMLExport(1, doc, data, "AktionLog"), 1);
    const pugi::xml_node section = data.child("AktionLog");
    // Row elements are named after the section with a five-digit index from 0, so two lines give
    // 00000 and 00001.
    EXPECT_TRUE(section.child("AktionLog00000"));
    EXPECT_TRUE(section.child("AktionLog00001"));
    EXPECT_FALSE(section.child("AktionLog00002")) << "only the run's lines";

    EXPECT_EQ(log->AddLogLine(0, "nach dem Export"), 1);
    EXPECT_EQ(stored(2), (QStringList{"1/0/andere Aktion", "2/0/nach dem Export"})) << "the current run stays current";

    // The rows must be gone before the import, so that those compared afterwards can only come
    // from the XML.
    ASSERT_EQ(log->DeleteAktion(1), 1);
    ASSERT_EQ(log->XMLImport(doc, data, "AktionLog"), 1);
    // stored also checks user, computer and time, so these columns have to survive the round trip
    // as well.
    EXPECT_EQ(stored(1), before);
    EXPECT_EQ(log->XMLImport(doc, data, "Fehlt"), -1);
}

TEST_P(RunLogTest, AFailedExportPutsTheCurrentRunsSelectionBack)
{
    ASSERT_EQ(log->SetAktionsnummer(1), 1);
    log->AddLogLine(0, "eins");
    log->AddLogLine(0, "zwei");
    ASSERT_EQ(log->SetAktionsnummer(2), 1);
    log->AddLogLine(0, "andere Aktion");
    // Run 2 has one row and run 1 has two, so the count alone tells after the failure which run's
    // rows are selected.
    ASSERT_EQ(log->RecordCount(), 1);

    // Without a parent no row element can be made: the export fails on the run's first line.
    pugi::xml_document doc;
    EXPECT_EQ(raisedReport([&] { log->XMLExport(1, doc, pugi::xml_node(), "AktionLog"); }), "FEHLER - clsEntity: Fehlercode 903; ");
    EXPECT_EQ(log->RecordCount(), 1) << "the rows of the current run, not those of the exported one";
}

KELMIRAD_BACKENDS(RunLogTest);

} // namespace
