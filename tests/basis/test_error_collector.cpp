/*
 * Checks how a report, made of a severity, a unit number, a message number and a text, passes
 * through the error collector: it is counted, raises the highest level, appears as a memo line, is
 * stored as a row of the error memory and, if severe, ends in an exception. The first tests build
 * a collector of their own without a database; the fixture tests add the error memory and a clock
 * that stands still. Collector, error memory, clock and interaction are reached through
 * process-wide pointers, so a test that sets one must reset it before the object behind it is
 * gone.
 */
#include "CentralVar.h"
#include "Clock.h"
#include "clsEMemory.h"
#include "clsError.h"
#include "MainDatabaseFixture.h"
#include "RaisedReport.h"

#include <QLocale>
#include <QSqlRecord>

using namespace kelmirad;
using kelmirad::test::MainDatabaseTest;
using kelmirad::test::MemoLines;
using kelmirad::test::raisedReport;

namespace {

// ---- counters and levels, without a database ----------------------------------------------

TEST(ErrorCounters, EachSeverityHasItsCounterAndTheHighestLevelIsKept)
{
    TSBError error(1, nullptr);
    error.SetInteractive(false);
    error.AddLogLineStd(0, 23, 1, "i", true);
    error.AddLogLineStd(20, 23, 2, "w", true);
    error.AddLogLineStd(50, 23, 3, "e", true);
    error.AddLogLineStd(50, 23, 4, "e", true);
    error.AddLogLineStd(90, 23, 5, "f", true);
    error.AddLogLineStd(95, 23, 6, "x", true);
    EXPECT_EQ(error.CnInfo(), 1);
    EXPECT_EQ(error.CnWarning(), 1);
    EXPECT_EQ(error.CnError(), 2);
    EXPECT_EQ(error.CnFatal(), 1);
    EXPECT_EQ(error.HighestLevel(), 95) << "other severities only raise the level";
    // Each sum includes the graver kinds: 2 errors + 1 fatal = 3, and with the 1 warning 4. The
    // information and the report of severity 95 are in neither.
    EXPECT_EQ(error.GetSumError(), 3);
    EXPECT_EQ(error.GetSumWarning(), 4);
    EXPECT_EQ(error.ErrPgm(), "RavorAvodi2");
    EXPECT_EQ(error.DumpCode(), -1);

    error.ResetLevel();
    EXPECT_EQ(error.HighestLevel(), 0);
    EXPECT_EQ(error.GetSumWarning(), 0);
    EXPECT_EQ(error.CnInfo(), 0);
}

TEST(ErrorCounters, ClearingAllErrorsLowersTheLevel)
{
    // After clearing, the level follows what is left: 3 errors less 2 leave one, so it stays at
    // 50; 2 less 2 leave the warning, so it falls to 20, or to 0 if there was no warning.
    struct {
        int errors, warnings, cleared, level;
    } cases[] = {{2, 1, 2, 20}, {3, 1, 2, 50}, {2, 0, 2, 0}, {1, 1, 1, 20}};
    for (const auto &c : cases) {
        TSBError error(1, nullptr);
        error.SetInteractive(false);
        for (int i = 0; i < c.warnings; ++i)
            error.AddLogLineStd(20, 23, 1, "w", false);
        for (int i = 0; i < c.errors; ++i)
            error.AddLogLineStd(50, 23, 1, "e", false);
        error.ClearErrors(c.cleared);
        EXPECT_EQ(error.HighestLevel(), c.level) << c.errors << " errors, " << c.warnings << " warnings";
        EXPECT_EQ(error.CnError(), c.errors - c.cleared);
    }
}

// Clearing the one error leaves the fatal report counted, and its 90 outranks any level that
// clearing could fall back to.
TEST(ErrorCounters, AFatalLevelStaysWhenErrorsAreCleared)
{
    TSBError error(1, nullptr);
    error.SetInteractive(false);
    error.AddLogLineStd(50, 23, 1, "e", false);
    error.AddLogLineStd(90, 23, 1, "f", false);
    error.ClearErrors(1);
    EXPECT_EQ(error.HighestLevel(), 90);
}

TEST(ErrorInteractivity, SevereReportsRaiseOnlyWhenShownInAnInteractiveProgram)
{
    // An exception needs all of these at once: a severity such as 50 or 90, the last argument
    // true, an interactive collector and a program that is not closing. The calls below take away
    // one condition at a time and expect a plain return of 1.
    MemoLines memo;
    TSBError error(1, &memo);
    // Makes the local collector the global one. The pointer is cleared at the end of the test, as
    // it would otherwise outlive the object.
    cError = &error;
    try {
        error.AddLogLineStd(50, 14, 5, "Kaputt", true);
        // Reached only if the call returned instead of raising.
        ADD_FAILURE() << "no exception";
    } catch (const ProgramError &e) {
        EXPECT_EQ(e.text(), "FEHLER - clsDokument: Fehlercode 5; Kaputt");
    }
    EXPECT_THROW(error.AddLogLineStd(90, 999, 101, "Tabelle fehlt", true), ProgramError);
    EXPECT_EQ(error.AddLogLineStd(50, 14, 5, "still", false), 1);
    EXPECT_EQ(error.AddLogLineStd(20, 14, 5, "Warnung", true), 1);
    {
        NonInteractiveScope quiet;
        EXPECT_EQ(error.AddLogLineStd(50, 14, 5, "im Hintergrund", true), 1);
    }
    EXPECT_TRUE(error.Interactive()) << "the scope gives the state back";
    // The flag is shared state: left set, it would keep severe reports in later tests from
    // raising.
    CentralVar().isAppClosing = true;
    EXPECT_EQ(error.AddLogLineStd(90, 14, 5, "beim Beenden", true), 1);
    CentralVar().isAppClosing = false;
    // Raising does not skip the counting: there were three reports of severity 50 and two of 90,
    // and one of each raised.
    EXPECT_EQ(error.CnError(), 3);
    EXPECT_EQ(error.CnFatal(), 2);
    EXPECT_EQ(memo.lines.size(), 6) << "raised or not, every report is shown";
    cError = nullptr;
}

TEST(ErrorDebug, DebugTextsAreShownOnlyInDebugMode)
{
    ScriptedInteraction ui;
    // Messages are recorded in ui, so the test can read them back. The pointer must be reset
    // before ui goes out of scope.
    setInteraction(&ui);
    TSBError error(1, nullptr);
    error.DEBUG("Schritt 1");
    EXPECT_TRUE(ui.shown().isEmpty());
    CentralVar().DebugMode = true;
    error.DEBUG("Schritt 2");
    CentralVar().DebugMode = false;
    EXPECT_EQ(ui.texts("information"), QStringList{"Schritt 2"});
    setInteraction(nullptr);
}

// ---- memo lines and error memory rows, on both databases ----------------------------------

class ErrorMemoryTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // Skipping or failing inside the base SetUp ends just that function. Without this check
        // the code would go on with a database that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        setProgramClock(&clock);
        memory = std::make_unique<TclsEMemory>(data->QueryEMemory);
        cEMemory = memory.get();
    }
    // Also runs after a skipped or failed SetUp, when memory is still null. The global pointer is
    // cleared before its object is destroyed, and the object goes before the base takes down the
    // data it was built on.
    void TearDown() override
    {
        cEMemory = nullptr;
        memory.reset();
        setProgramClock(nullptr);
        MainDatabaseTest::TearDown();
    }

    int rowCount() { return scalar("SELECT COUNT(*) FROM EMemory").toInt(); }
    // The row with the highest number, by column name.
    QSqlRecord lastRow()
    {
        // The highest number comes first, so one step reads it. Without rows the record is empty
        // and its values read as 0 or an empty text.
        QSqlQuery q = db().exec("SELECT * FROM EMemory ORDER BY Lnr DESC");
        return q.next() ? q.record() : QSqlRecord();
    }

    // Moves only when a test advances it, so stored times can be compared exactly.
    ManualClock clock{QDateTime(QDate(2024, 6, 5), QTime(9, 30, 5))};
    std::unique_ptr<TclsEMemory> memory;
};

TEST_P(ErrorMemoryTest, AWarningIsShownCountedAndStored)
{
    // Unit 19 is stored under its name and, like message 7, as a three-digit text: 019 and 007.
    // Severity 20 does not raise, so the call returns 1 although the last argument is true.
    EXPECT_EQ(error->AddLogLineStd(20, 19, 7, "Aktion ohne Briefe", true), 1);
    EXPECT_EQ(memo.lines, QStringList{"Aktion ohne Briefe"});
    EXPECT_EQ(error->CnWarning(), 1);
    ASSERT_EQ(rowCount(), 1);
    const QSqlRecord row = lastRow();
    EXPECT_EQ(row.value("Lnr").toInt(), 1);
    EXPECT_EQ(row.value("Zeit").toDateTime(), clock.now());
    EXPECT_EQ(row.value("Severity").toInt(), 20);
    EXPECT_EQ(row.value("Programm").toString(), "Kelmirad");
    EXPECT_EQ(row.value("Version").toString(), "2.10.190");
    EXPECT_EQ(row.value("Computer").toString(), "testrechner");
    EXPECT_EQ(row.value("Benutzer").toString(), "tester");
    EXPECT_EQ(row.value("ErrUnit").toString(), "clsAktion");
    EXPECT_EQ(row.value("ErrCode").toString(), "019") << "the unit number goes into ErrCode";
    EXPECT_EQ(row.value("Modul").toString(), "007") << "the message number goes into Modul";
    EXPECT_EQ(row.value("Zusatztext").toString(), "Aktion ohne Briefe");
}

TEST_P(ErrorMemoryTest, MemoLinesAndStoredRowsBySeverity)
{
    // Severity decides about each target separately: 0 gives a memo line without a row, 30 a row
    // without a memo line, 20 both, and 50 and 90 both plus an exception. A text of one dash
    // becomes 65 dashes in the memo, the row and the exception.
    const QString dashes(65, QLatin1Char('-'));
    struct {
        int severity;
        const char *text;
        QString memoLine;   // empty: no line
        bool stored;
        QString raised;     // empty: the report returns
    } cases[] = {
        {0, "Information", "Information", false, QString()},
        {20, "Warnung", "Warnung", true, QString()},
        {50, "Fehler", "FEHLER: Fehler", true, "FEHLER - clsDokument: Fehlercode 5; Fehler"},
        {90, "Abbruch", "clsDokument: Fehlercode 5 - Abbruch", true, "FEHLER - clsDokument: Fehlercode 5; Abbruch"},
        {90, "-", "clsDokument: Fehlercode 5 - " + dashes, true, "FEHLER - clsDokument: Fehlercode 5; " + dashes},
        {30, "Zwischenstufe", QString(), true, QString()},
    };
    for (const auto &c : cases) {
        memo.lines.clear();
        // Rows of earlier cases stay in the table, so the growth is compared and not the total.
        const int before = rowCount();
        // Stays 0 when the call raises, because the assignment is then not reached.
        int result = 0;
        // Memo line and row come before the report raises.
        EXPECT_EQ(raisedReport([&] { result = error->AddLogLineStd(c.severity, 14, 5, c.text, true); }), c.raised) << c.severity << c.text;
        EXPECT_EQ(result, c.raised.isEmpty() ? 1 : 0) << c.severity << c.text;
        EXPECT_EQ(memo.lines, c.memoLine.isEmpty() ? QStringList() : QStringList{c.memoLine}) << c.severity << c.text;
        EXPECT_EQ(rowCount(), before + (c.stored ? 1 : 0)) << c.severity << c.text;
        if (c.stored) {
            EXPECT_EQ(lastRow().value("Severity").toInt(), c.severity);
            EXPECT_EQ(lastRow().value("Zusatztext").toString(), QString(c.text) == "-" ? dashes : QString(c.text));
        }
    }
}

TEST_P(ErrorMemoryTest, AnUnknownUnitKeepsThePreviousUnitName)
{
    // Unit 33 has no name of its own, so clsDokument from the report of unit 14 is used again; the
    // order of the two calls matters. ErrCode still carries the actual number, 033. The memo gets
    // its lines although the last argument is false.
    error->AddLogLineStd(20, 14, 1, "erste", false);
    error->AddLogLineStd(90, 33, 2, "zweite", false);
    EXPECT_EQ(memo.lines.last(), "clsDokument: Fehlercode 2 - zweite");
    EXPECT_EQ(lastRow().value("ErrUnit").toString(), "clsDokument");
    EXPECT_EQ(lastRow().value("ErrCode").toString(), "033");
}

TEST_P(ErrorMemoryTest, TheRowIsStoredBeforeTheExceptionIsRaised)
{
    // Severity 50 raises only from an interactive collector. The row found afterwards shows that
    // storing does not depend on the call returning.
    error->SetInteractive(true);
    EXPECT_THROW(error->AddLogLineStd(50, 2, 12, "Berater fehlt", true), ProgramError);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(lastRow().value("ErrUnit").toString(), "clsBerater");
}

TEST_P(ErrorMemoryTest, TooLongTextsAreCutToTheirColumnsInsteadOfLosingTheRow)
{
    // Each value is cut to the width of its own column: 200 characters for the text, 100 for the
    // user, 30 for the unit name and the module, 20 for the code.
    const QString text(250, QLatin1Char('x'));
    CentralVar().ActualUser = QString(150, QLatin1Char('u'));
    EXPECT_EQ(error->AddLogLineStd(20, 14, 1, text, false), 1);
    EXPECT_EQ(memo.lines, QStringList{text}) << "the memo shows the whole text";
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(lastRow().value("Zusatztext").toString(), text.left(200));
    EXPECT_EQ(lastRow().value("Benutzer").toString(), QString(100, QLatin1Char('u')));

    // Written directly, because the collector turns unit and message numbers into short padded
    // texts that would not reach these limits.
    EXPECT_EQ(memory->AddLine(20, QString(40, QLatin1Char('U')), QString(25, QLatin1Char('1')), QString(35, QLatin1Char('M')), "ok"), 1);
    EXPECT_EQ(lastRow().value("ErrUnit").toString(), QString(30, QLatin1Char('U')));
    EXPECT_EQ(lastRow().value("ErrCode").toString(), QString(20, QLatin1Char('1')));
    EXPECT_EQ(lastRow().value("Modul").toString(), QString(30, QLatin1Char('M')));
}

TEST_P(ErrorMemoryTest, RowsAreNumberedOnFromTheHighestNumber)
{
    // This row arrives after the error memory was built, so the next number must come from the
    // table at the time of writing: 42, then 43.
    db().exec("INSERT INTO EMemory (Lnr, Severity, Zusatztext) VALUES (41, 20, 'alt')");
    memory->AddLine(0, "frmMain", "000", "000", "Programmstart");
    memory->AddLine(0, "frmMain", "000", "000", "Programmende");
    EXPECT_EQ(scalar("SELECT Zusatztext FROM EMemory WHERE Lnr = 42").toString(), "Programmstart");
    EXPECT_EQ(scalar("SELECT Zusatztext FROM EMemory WHERE Lnr = 43").toString(), "Programmende");
}

TEST_P(ErrorMemoryTest, AFailedRowNeitherRaisesNorStopsTheCollector)
{
    // With the query closed the write fails, which AddLine answers with -1 instead of an
    // exception. The collector still returns 1 and shows its memo line. rowCount sends a statement
    // of its own and so does not need this query.
    data->QueryEMemory.close();
    error->SetInteractive(true);
    EXPECT_EQ(memory->AddLine(20, "x", "001", "001", "geht nicht"), -1);
    EXPECT_EQ(error->AddLogLineStd(20, 14, 1, "trotzdem", true), 1);
    EXPECT_EQ(memo.lines, QStringList{"trotzdem"});
    EXPECT_EQ(rowCount(), 0);
}

TEST_P(ErrorMemoryTest, DumpRowsOnlyForTheChosenCode)
{
    // A dump row needs dumping switched on and a matching code, so of the three calls just the
    // last one writes. Unlike an information report it is stored despite severity 0, and its code
    // is not padded: 7, not 007.
    error->DUMP(7, "aus");
    error->SetDumpOn(true);
    error->SetDumpCode(7);
    error->DUMP(8, "anderer Code");
    error->DUMP(7, "Wert=12");
    ASSERT_EQ(rowCount(), 1);
    const QSqlRecord row = lastRow();
    EXPECT_EQ(row.value("Severity").toInt(), 0);
    EXPECT_EQ(row.value("ErrUnit").toString(), "DUMP");
    EXPECT_EQ(row.value("ErrCode").toString(), "7");
    // Asked in SQL because a missing value would also read as an empty text from the record, while
    // NULL = '' is not true.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM EMemory WHERE Modul = ''").toInt(), 1) << "an empty module text, not a missing one";
    EXPECT_EQ(row.value("Zusatztext").toString(), "Wert=12");
    EXPECT_EQ(error->CnInfo(), 0) << "dump rows are no reports";
}

TEST_P(ErrorMemoryTest, LastErrorsAreTheNewestAboveInformationNewestFirst)
{
    // A default-constructed QLocale copies the current default, which applies to the whole process
    // and is put back at the end. The German one gives dates such as 07.06.24.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    memory->AddLine(20, "clsAktion", "019", "001", "eins");
    clock.advance(24LL * 3600 * 1000);
    memory->AddLine(0, "frmMain", "000", "000", "Programmstart");
    memory->AddLine(50, "clsDokument", "014", "002", "zwei");
    // A row of another workstation, written after this one read the table.
    db().exec("INSERT INTO EMemory (Lnr, Zeit, Severity, ErrUnit, Modul, ErrCode, Version, Zusatztext) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {10, QDateTime(QDate(2024, 6, 7), QTime(12, 0)), 90, "clsPrint", "003", "036", "2.10.190", "drei"});

    // Severity 0 is left out, so asking for 10 gives 3 of the 4 rows. A line puts the module
    // before the code, the reverse of the AddLine arguments: "014", "002" is listed as 002 014.
    QStringList two;
    memory->LastErrors(2, two);
    EXPECT_EQ(two, (QStringList{"07.06.24 90 clsPrint 003 036 2.10.190 drei", "06.06.24 50 clsDokument 002 014 2.10.190 zwei"}));
    QStringList all;
    memory->LastErrors(10, all);
    EXPECT_EQ(all.size(), 3);
    EXPECT_EQ(all.last(), "05.06.24 20 clsAktion 001 019 2.10.190 eins");
    // A count of 0 is treated as 1.
    QStringList atLeastOne;
    memory->LastErrors(0, atLeastOne);
    EXPECT_EQ(atLeastOne.size(), 1);
    QLocale::setDefault(previous);
}

KELMIRAD_BACKENDS(ErrorMemoryTest);

} // namespace
