/*
 * Prints a small run of three letters under two advisers and checks the jobs, the database, the
 * run log, the tree and the progress protocol against each other. The usual path is to set flags
 * and options, build the tree from the database, print it, and compare the recorded jobs as short
 * tokens. ConvertAhead may come between BeginPrint and PrintType3; it hands documents to the
 * layout early but must not change what is printed or in which order. Most tests use recording
 * printers and the text layout, while the last two send their jobs to a CUPS server. Loops reset
 * the printed flags where an earlier round has set them.
 */
#include "PrintRunFixture.h"
#include "RaisedReport.h"
#include "QtPrinters.h"

#include "CentralVar.h"
#include "DocxDocument.h"
#include "TestCups.h"
#include "clsPrint.h"
#include "clsrbBeraterliste.h"
#include "clsrbStB.h"
#include "clsrbUnterlagen.h"
#include "uFilePrintHelper.h"
#include "uSeparatorSheets.h"
#include "DocumentSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gmock/gmock.h>

namespace kelmirad::test {
namespace {

using ::testing::ElementsAreArray;

// Adds a readable form of the recorded jobs and two ways to flag a letter in the database. Flags
// have to be set before tree() is called, because the nodes copy them when they are built.
class PrintRunTestP : public PrintRunTest {
protected:
    // The jobs as short tokens: "1:Aktion" the run sheet, "1:T 101 01 01" an adviser's sheet,
    // "1:Krüger" a letter, each with its printer's number.
    QStringList tokens() const
    {
        QStringList list;
        for (int i = 0; i < printers.jobs.size(); ++i) {
            const RecordingPrinters::Job &job = printers.jobs.at(i);
            // The last character of the printer's name is its number, so "Drucker-2" gives "2:".
            const QString printer = job.printer.right(1) + QLatin1Char(':');
            if (job.title == QLatin1String("TrennblattAktion.dotx")) {
                list << printer + QStringLiteral("Aktion");
            } else if (job.title == QLatin1String("trennblatt.dotx")) {
                // The sheets of both advisers have the same job title, so the printed text has to
                // tell them apart. A sheet without 101 01 01 is taken for the other adviser's.
                const QString text = jobText(i);
                list << printer + QStringLiteral("T ") + (text.contains(QStringLiteral("101 01 01")) ? QStringLiteral("101 01 01") : QStringLiteral("205 01 01"));
            } else {
                // A job that belongs to no letter keeps its title, which is how an attachment
                // appears as "2:Merkblatt.pdf".
                QString who = job.title;
                for (auto it = letterIds.cbegin(); it != letterIds.cend(); ++it)
                    if (job.title == TclsDokument::DokumentFileName(it.value()))
                        who = it.key();
                list << printer + who;
            }
        }
        return list;
    }
    void markPrinted(const QString &name) { db().exec(QStringLiteral("UPDATE Dokument SET Gedruckt = TRUE WHERE DokumentID = ?"), {letterOf(name)}); }
    void markBlocked(const QString &name)
    {
        db().exec(QStringLiteral("UPDATE Dokument SET NichtDruckbar = TRUE WHERE DokumentID = ?"), {letterOf(name)});
    }
};

// An adviser's sheet is printed when at least one letter below it is due. Printed letters are due
// again with printall; blocked ones are not printed either way, though with printall their adviser
// still gets a sheet.
TEST_P(PrintRunTestP, JobsOfTheRunFollowTheTreeAndTheOptions)
{
    const QString K = QStringLiteral("Krüger"), S = QStringLiteral("Steuerbüro Ärmel"), O = QStringLiteral("Özkan");
    struct Case {
        const char *name;
        bool sheets, runSheet, letters, printall;
        QStringList printed, blocked;
        QStringList expected;
    };
    // Take Özkan, the sole letter of 205 01 01: if it is already printed, both "1:T 205 01 01" and
    // the letter drop out. If it is blocked, printall brings back the sheet but not the letter.
    // Krüger shares an adviser with Steuerbüro Ärmel, so leaving out Krüger alone keeps that
    // sheet.
    const QList<Case> cases = {
        {"everything", true, true, true, false, {}, {}, {"1:Aktion", "1:T 101 01 01", "1:" + K, "1:" + S, "1:T 205 01 01", "1:" + O}},
        {"a printed letter is left out", true, true, true, false, {K}, {}, {"1:Aktion", "1:T 101 01 01", "1:" + S, "1:T 205 01 01", "1:" + O}},
        {"all of an adviser printed: no sheet", true, true, true, false, {O}, {}, {"1:Aktion", "1:T 101 01 01", "1:" + K, "1:" + S}},
        {"all again with printall", true, true, true, true, {K, S, O}, {}, {"1:Aktion", "1:T 101 01 01", "1:" + K, "1:" + S, "1:T 205 01 01", "1:" + O}},
        {"blocked never, also with printall", true, true, true, true, {}, {O}, {"1:Aktion", "1:T 101 01 01", "1:" + K, "1:" + S, "1:T 205 01 01"}},
        {"blocked without printall: no sheet", true, true, true, false, {}, {O}, {"1:Aktion", "1:T 101 01 01", "1:" + K, "1:" + S}},
        {"sheets only", true, true, false, false, {}, {}, {"1:Aktion", "1:T 101 01 01", "1:T 205 01 01"}},
        {"letters only", false, false, true, false, {}, {}, {"1:" + K, "1:" + S, "1:" + O}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and printing sets the flag, so without this reset the
        // second case would find nothing left to print.
        db().exec(QStringLiteral("UPDATE Dokument SET Gedruckt = FALSE, NichtDruckbar = FALSE"));
        for (const QString &name : c.printed)
            markPrinted(name);
        for (const QString &name : c.blocked)
            markBlocked(name);
        TExecute &options = CentralVar().myExecute;
        options.doPrintTrenn = c.sheets;
        options.doPrintEinlieferschein = c.runSheet;
        options.doPrintBriefe = c.letters;
        printers.jobs.clear();
        // Built after the flags are written; an older tree would still hold the previous case's
        // values.
        const std::unique_ptr<TDCMemoryNode> root = tree();
        // Starts as false so that the true checked below has to come from the print.
        bool goOn = false;
        printTree(*root, c.printall, &goOn);
        EXPECT_TRUE(goOn);
        EXPECT_THAT(tokens(), ElementsAreArray(c.expected));
    }
}

// A printed letter leaves its mark in several places, and they have to agree: the database row,
// the run log, the node with its parents' sums, the memo and the progress protocol.
TEST_P(PrintRunTestP, PrintedLettersAreRecordedInTheRowTheRunLogTheTreeAndTheProtocol)
{
    const std::unique_ptr<TDCMemoryNode> root = tree();
    EXPECT_EQ(printTree(*root, false), 3);

    EXPECT_EQ(count(QStringLiteral("Dokument"), QStringLiteral("Aktionsnummer = ? AND Gedruckt = TRUE"), {run}), 3);
    // The counts are sums over the branches, 2 under the first adviser and 1 under the second, and
    // the print has to raise them in the existing tree without a new SumCounts from the test.
    EXPECT_EQ(root->Record().gedruckt, 3);
    EXPECT_EQ(root->Child(0)->Record().gedruckt, 2);
    EXPECT_EQ(root->Child(1)->Record().gedruckt, 1);
    EXPECT_EQ(root->Child(1)->Child(0)->Record().gedruckt, 1);
    EXPECT_TRUE(static_cast<TDCMemoryNode *>(root->Child(1)->Child(0))->IsSelected());
    EXPECT_TRUE(TclsPrint::HasPrintedDoc(*root));

    const TCentralVar &cv = CentralVar();
    const QString name = TclsDokument::DokumentFileName(letterOf(QStringLiteral("Özkan")));
    // The expected line holds a fixed time, so the clock behind the log has to stand still at that
    // moment during the test.
    EXPECT_TRUE(runLog().contains(QStringLiteral("05.06.2024 09:30:15: Druck von: ") + name + QStringLiteral(" durch ") + cv.ActualUser
                                  + QStringLiteral(" am Computer ") + cv.ActualComputer))
        << runLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(memoText().contains(name + QStringLiteral(" korrekt ausgedruckt."))) << memoText().toStdString();

    // The letter's own PDF went to the printer under the letter's name.
    EXPECT_EQ(printers.jobs.last().title, name);
    EXPECT_EQ(jobText(int(printers.jobs.size()) - 1), QStringLiteral("%PDF Brief an Özkan"));
    // The protocol shows the path in its cleaned form, indented by four spaces.
    EXPECT_TRUE(progress->protocol.contains(QStringLiteral("    ") + QDir::cleanPath(letterFile(QStringLiteral("Özkan")))));
    EXPECT_TRUE(progress->protocol.contains(QStringLiteral("Trennblatt Aktion")));
    EXPECT_TRUE(progress->protocol.contains(QStringLiteral("Trennblatt Berater (Weiß, Matthias)")));
    EXPECT_TRUE(progress->calls.contains(QStringLiteral("UpdateStatus(1|Dokument: %1|Drucker-1)").arg(letterOf(QStringLiteral("Özkan")))));
}

TEST_P(PrintRunTestP, SeparatorSheetsCarryTheAdviserTheCountAndOneLinePerChildOfTheRun)
{
    TAktionRec rec;
    ASSERT_EQ(aktion->GetAktion(run, rec), 1);
    const std::unique_ptr<TDCMemoryNode> root = tree();
    printTree(*root, false);
    ASSERT_GE(printers.jobs.size(), 2);
    const QStringList runSheet = jobText(0).split(QLatin1Char('\n'));
    EXPECT_TRUE(runSheet.contains(QStringLiteral("Aktion: %1 %2 Testlauf").arg(run).arg(rec.datum.toString(QStringLiteral("dd.MM.yyyy")))))
        << jobText(0).toStdString();
    EXPECT_TRUE(runSheet.contains(QStringLiteral("Anzahl Briefe: 3")));
    // The position matters as well as the text: the second adviser's line has to follow directly,
    // which shows one line per child with nothing between them.
    const int first = int(runSheet.indexOf(QStringLiteral("Berater: 101 01 01 Krüger, Jürgen")));
    EXPECT_GE(first, 0) << jobText(0).toStdString();
    // value() gives an empty string past the end, so a missing line fails the comparison instead
    // of reading out of range.
    EXPECT_EQ(runSheet.value(first + 1), QStringLiteral("Berater: 205 01 01 Weiß, Matthias"));
    // The placeholder is replaced by the lines of the advisers; if it were still there, the lines
    // would have been added beside it.
    EXPECT_FALSE(jobText(0).contains(QStringLiteral("{AktionDetailEbene1}")));

    // Job 0 is the run sheet, so job 1 is the sheet of the first adviser, who has two of the three
    // letters.
    const QStringList adviserSheet = jobText(1).split(QLatin1Char('\n'));
    EXPECT_TRUE(adviserSheet.contains(QStringLiteral("101 01 01")));
    EXPECT_TRUE(adviserSheet.contains(QStringLiteral("Krüger, Jürgen")));
    EXPECT_TRUE(adviserSheet.contains(QStringLiteral("Anzahl Briefe: 2")));
    // No brace may be left, as it would mean that a placeholder was not filled.
    EXPECT_FALSE(jobText(1).contains(QLatin1Char('{')));
}

// The .dotx is preferred when it exists and the session's office flag is on; otherwise the old
// .dot is taken, whatever the case of its name. With neither, the protocol names the path looked
// for and the print carries on.
TEST_P(PrintRunTestP, SeparatorSheetTemplateIsFoundWithoutCaseFallsBackToDotAndIsReportedWhenMissing)
{
    const QDir templates(folders.filePath(QStringLiteral("Vorlagen")));
    // A Word 97 template stands in as a package under the old name; the layout turns it into a
    // document by copying.
    auto writeDot = [&](const QString &name) {
        const QString docx = templates.filePath(QStringLiteral("tmp.docx"));
        DocxDocument::create()->saveAs(docx);
        // QFile::rename does not overwrite, so a file of that name has to be removed first.
        QFile::remove(templates.filePath(name));
        ASSERT_TRUE(QFile::rename(docx, templates.filePath(name)));
    };
    struct Case {
        const char *name;
        bool dotx, dot, office2010;
        QString expected;   // the file name the stand-in laid out for the sheet, or the protocol line
    };
    const QList<Case> cases = {
        {"dotx", true, true, true, QStringLiteral("trennblatt.dotx")},
        {"dotx missing: dot", false, true, true, QStringLiteral("Trennblatt.DOT")},
        {"office without dotx: dot", true, true, false, QStringLiteral("Trennblatt.DOT")},
        {"none", false, false, true, QStringLiteral("!!! Trennblatt Vorlage nicht gefunden: ") + templates.filePath(QStringLiteral("trennblatt.dotx"))},
    };
    // With the run sheet and the letters off, the jobs are just the two adviser sheets.
    CentralVar().myExecute.doPrintEinlieferschein = false;
    CentralVar().myExecute.doPrintBriefe = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both templates go before each case, so that none is left over from the one before.
        QFile::remove(templates.filePath(QStringLiteral("trennblatt.dotx")));
        QFile::remove(templates.filePath(QStringLiteral("Trennblatt.DOT")));
        if (c.dotx) {
            ASSERT_TRUE(SeparatorSheets::install(templates.path()));
        }
        if (c.dot) {
            writeDot(QStringLiteral("Trennblatt.DOT"));
        }
        // Turned off, this makes the print pass over a .dotx that is there and use the .dot.
        documentSession().setHasOffice(c.office2010);
        printers.jobs.clear();
        progress->protocol.clear();
        const std::unique_ptr<TDCMemoryNode> root = tree();
        bool goOn = false;
        printTree(*root, false, &goOn);
        EXPECT_TRUE(goOn) << "a missing sheet never stops the print";
        if (!c.dot && !c.dotx) {
            EXPECT_TRUE(printers.jobs.isEmpty());
            // Two lines, because each of the two advisers misses its sheet and says so.
            EXPECT_EQ(progress->protocol.count(c.expected), 2) << progress->protocol.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        ASSERT_EQ(printers.jobs.size(), 2);
        EXPECT_EQ(printers.jobs.first().title, c.expected);
    }
}

// Both adviser sheets fail on the damaged template, yet the run sheet and the three letters still
// come out. The result has to be the same whether the failure happens while laying out ahead or at
// the moment of printing.
TEST_P(PrintRunTestP, ABrokenSeparatorSheetIsReportedAndThePrintGoesOn)
{
    QFile broken(folders.filePath(QStringLiteral("Vorlagen/trennblatt.dotx")));
    // Truncate drops the whole template, so what remains is plain text that cannot be opened as a
    // document.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("kein Dokument");
    broken.close();
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "laid out ahead" : "printed at once");
        // The first round marks the letters as printed; the second would otherwise have none to
        // print.
        db().exec(QStringLiteral("UPDATE Dokument SET Gedruckt = FALSE"));
        printers.jobs.clear();
        freshProgress();
        const std::unique_ptr<TDCMemoryNode> root = tree();
        int printed = 0;
        cPrint->BeginPrint();
        if (ahead)
            cPrint->ConvertAhead(*root, false);
        EXPECT_TRUE(cPrint->PrintType3(*root, false, QStringLiteral("Drucker-1"), QStringLiteral("Drucker-2"), printed));
        cPrint->EndPrint();
        EXPECT_EQ(printed, 3);
        const QString K = QStringLiteral("Krüger"), S = QStringLiteral("Steuerbüro Ärmel"), O = QStringLiteral("Özkan");
        EXPECT_THAT(tokens(), ElementsAreArray(QStringList{"1:Aktion", "1:" + K, "1:" + S, "1:" + O}));
        // One line per adviser sheet: a failure met ahead must be neither lost nor reported twice.
        EXPECT_EQ(progress->protocol.filter(QStringLiteral("!!! Fehler beim Trennblatt drucken: ")).size(), 2)
            << progress->protocol.join(QLatin1Char('\n')).toStdString();
    }
}

// A stop pressed at an adviser does not interrupt that adviser's sheet; the print waits when it
// comes to the next node, the first letter. Continue then goes on with that very letter, and Close
// ends the whole print.
TEST_P(PrintRunTestP, StopContinueAndCloseActAtTheNextNode)
{
    const QString adviser1 = QStringLiteral("Berater: 101 01 01 Krüger, Jürgen");
    struct Case {
        const char *name;
        ScriptedPrintProgress::Button answer;
        bool goOn;
        int letters;
    };
    for (const Case &c : {Case{"continue", ScriptedPrintProgress::Button::Continue, true, 3},
                          Case{"close", ScriptedPrintProgress::Button::Close, false, 0}}) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("UPDATE Dokument SET Gedruckt = FALSE"));
        freshProgress();
        progress->pressStopAt(adviser1);
        progress->pushWaitAnswer(c.answer);
        printers.jobs.clear();
        const std::unique_ptr<TDCMemoryNode> root = tree();
        // Starts as the opposite of the expected value, so the check cannot pass unless the print
        // has set it.
        bool goOn = !c.goOn;
        EXPECT_EQ(printTree(*root, false, &goOn), c.letters);
        EXPECT_EQ(goOn, c.goOn);
        EXPECT_EQ(progress->waits, 1);
        // The adviser's sheet was printed before the stop took effect at the next node.
        const int waitAt = int(progress->calls.indexOf(QStringLiteral("WaitForUserInput")));
        ASSERT_GT(waitAt, 0);
        // The last update before the wait is still the adviser's, which places the pause between
        // the sheet and the first letter.
        EXPECT_EQ(progress->calls.at(waitAt - 1), QStringLiteral("UpdateStatus(0|- - -|Drucker-1)"));
        if (c.goOn) {
            // The first call after the wait names the letter at which the print had paused, so
            // continuing skips nothing.
            EXPECT_EQ(progress->calls.at(waitAt + 1),
                      QStringLiteral("UpdateStatus(1|Dokument: %1|Drucker-1)").arg(letterOf(QStringLiteral("Krüger"))));
        }
        // Continue gives the run sheet, two adviser sheets and three letters, which is 6. Close
        // leaves the 2 that were out before the wait, the run sheet and the first adviser's sheet.
        EXPECT_EQ(tokens().size(), c.goOn ? 6 : 2);
    }
}

// Printed letters have to be recorded one by one and not at the end of the job, so that a print
// closed during a pause leaves a correct record behind.
TEST_P(PrintRunTestP, WhatWasPrintedIsOnRecordWhileTheJobWaits)
{
    const int krueger = letterOf(QStringLiteral("Krüger"));
    // Pressed while Krüger's letter is the current node, so the wait comes after this letter and
    // before the next one.
    progress->pressStopAt(QStringLiteral("Dokument: %1").arg(krueger));
    progress->pushWaitAnswer(ScriptedPrintProgress::Button::Continue);
    int printedAtWait = -1;
    QStringList logAtWait;
    // Runs inside the wait, the one moment when the state in the middle of the job can be seen
    // from outside. The values are stored and checked after the print.
    progress->whileWaiting = [&] {
        printedAtWait = count(QStringLiteral("Dokument"), QStringLiteral("Aktionsnummer = ? AND Gedruckt = TRUE"), {run});
        logAtWait = runLog().filter(QStringLiteral(": Druck von: "));
    };
    const std::unique_ptr<TDCMemoryNode> root = tree();
    EXPECT_EQ(printTree(*root, false), 3);
    EXPECT_EQ(progress->waits, 1);
    // Exactly one letter is out when the job waits: 0 would mean recording comes late, 3 that the
    // stop had no effect.
    EXPECT_EQ(printedAtWait, 1);
    ASSERT_EQ(logAtWait.size(), 1);
    EXPECT_TRUE(logAtWait.first().endsWith(QStringLiteral(": Druck von: ") + TclsDokument::DokumentFileName(krueger)
                                           + QStringLiteral(" durch ") + CentralVar().ActualUser + QStringLiteral(" am Computer ")
                                           + CentralVar().ActualComputer));
    EXPECT_EQ(count(QStringLiteral("Dokument"), QStringLiteral("Aktionsnummer = ? AND Gedruckt = TRUE"), {run}), 3);
    // Three lines in total: the letter logged before the wait is not logged again when the job
    // ends.
    EXPECT_EQ(runLog().filter(QStringLiteral(": Druck von: ")).size(), 3);
}

// Laying out ahead must keep the tree's order, do no layout twice and still let the event loop
// turn between jobs, so that the user interface can react during a long print.
TEST_P(PrintRunTestP, LettersAndSheetsLaidOutAheadGoOutInTreeOrderWithTheEventLoopTurningBetweenJobs)
{
    // The letters have no PDF files of their own: everything is laid out ahead.
    for (const QString &name : letterIds.keys())
        ASSERT_TRUE(QFile::remove(QFileInfo(letterFile(name)).dir().filePath(TclsDokument::DokumentFileNamePDF(letterOf(name)))));
    // Every turn of the event loop notes how many jobs were out by then.
    QList<qsizetype> jobsAtTurn;
    QTimer turns;
    // An interval of 0 fires whenever the event loop turns, so the timer shows when the print gave
    // it a chance to run.
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] { jobsAtTurn << printers.jobs.size(); });
    turns.start();

    const std::unique_ptr<TDCMemoryNode> root = tree();
    int printed = 0;
    cPrint->BeginPrint();
    cPrint->ConvertAhead(*root, false);
    ASSERT_NE(layout, nullptr);
    // A copy of the list, taken before printing, to compare with the list after it.
    const QStringList ahead = layout->sources;
    EXPECT_TRUE(cPrint->PrintType3(*root, false, QStringLiteral("Drucker-1"), QStringLiteral("Drucker-2"), printed));
    // The session ends with the job.
    const QStringList laidOut = layout->sources;
    cPrint->EndPrint();
    turns.stop();

    EXPECT_EQ(printed, 3);
    const QString K = QStringLiteral("Krüger"), S = QStringLiteral("Steuerbüro Ärmel"), O = QStringLiteral("Özkan");
    EXPECT_THAT(tokens(), ElementsAreArray(QStringList{"1:Aktion", "1:T 101 01 01", "1:" + K, "1:" + S, "1:T 205 01 01", "1:" + O}));
    auto file = [&](const QString &name) { return TclsDokument::DokumentFileName(letterOf(name)); };
    // The sheets are numbered through over the whole run: 1 is the run sheet, 2 and 3 are those of
    // the two advisers. They carry .docx names because they are filled documents made from the
    // templates.
    EXPECT_THAT(ahead, ElementsAreArray(QStringList{"trennblatt-1.docx", "trennblatt-2.docx", file(K), file(S), "trennblatt-3.docx", file(O)}))
        << "handed to the layout in the order they are printed";
    EXPECT_EQ(laidOut, ahead) << "nothing was laid out twice";
    EXPECT_EQ(jobText(2), QString::fromUtf8(TextLayout::layOut(letterFile(K))));
    EXPECT_EQ(layoutCounters.starts, 1);

    // The longest stretch of jobs sent one after the other without the event loop turning.
    int stretch = 1;
    int longest = 1;
    // The value sent stands for the gap between job sent and the next one. A turn noted with that
    // many jobs out resets the stretch to 1, otherwise it grows. If no turn had seen exactly 3
    // jobs, sent = 3 would make the stretch 2 and the check below would fail.
    for (qsizetype sent = 1; sent < printers.jobs.size(); ++sent) {
        stretch = jobsAtTurn.contains(sent) ? 1 : stretch + 1;
        longest = qMax(longest, stretch);
    }
    EXPECT_EQ(longest, 1) << "the event loop turns between every two jobs";
}

// When the session cannot start, ConvertAhead has to give up after one attempt instead of trying
// again for every document. The reason must then still reach the user through the print itself.
TEST_P(PrintRunTestP, ASessionThatCannotStartIsTriedOnceAheadAndThePrintTellsWhy)
{
    // Without their own PDFs the letters depend on the session too, so that letters as well as
    // sheets meet the failure.
    for (const QString &name : letterIds.keys())
        ASSERT_TRUE(QFile::remove(QFileInfo(letterFile(name)).dir().filePath(TclsDokument::DokumentFileNamePDF(letterOf(name)))));
    int attempts = 0;
    documentSession().factory().setStandIn([this, &attempts] {
        ++attempts;
        auto converter = std::make_unique<TextLayout>(layoutCounters);
        converter->m_startable = false;
        return converter;
    });
    const std::unique_ptr<TDCMemoryNode> root = tree();
    bool goOn = true;
    cPrint->BeginPrint();
    cPrint->ConvertAhead(*root, false);
    // Checked before printing begins, so the count covers the step ahead alone: one attempt for
    // three sheets and three letters.
    EXPECT_EQ(attempts, 1);
    int printed = 0;
    // The failing sheets are reported and passed over. Krüger's letter is the first failure that
    // makes the print pause, and the wait ends it with nothing printed.
    goOn = cPrint->PrintType3(*root, false, QStringLiteral("Drucker-1"), QStringLiteral("Drucker-2"), printed);
    cPrint->EndPrint();
    EXPECT_FALSE(goOn) << "the first letter fails and the print waits; unanswered, the wait closes";
    EXPECT_EQ(printed, 0);
    EXPECT_TRUE(printers.jobs.isEmpty());
    const QString reason = QStringLiteral("Die Dokumentensitzung (LibreOffice) kann nicht gestartet werden. soffice nicht gefunden");
    EXPECT_TRUE(progress->protocol.contains(QStringLiteral("!!! Fehler beim Trennblatt drucken: ") + reason))
        << progress->protocol.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(memoText().contains(TclsDokument::DokumentFileName(letterOf(QStringLiteral("Krüger"))) + QStringLiteral(" nicht ausgedruckt. Fehler: ") + reason))
        << memoText().toStdString();
}

// Whatever the cause, a failed letter stays unprinted in the database and in the tree, the reason
// appears in the memo, the protocol and one message, and the print waits before the next letter.
TEST_P(PrintRunTestP, APrintFailureLeavesTheLetterUnprintedAndPausesAtTheNextNode)
{
    struct Case {
        const char *name;
        std::function<void()> spoil;
        QString reason;
    };
    const QString word = letterFile(QStringLiteral("Krüger"));
    const QList<Case> cases = {
        {"unknown printer", [] { CentralVar().myExecute.printer1 = QStringLiteral("Nirgendwo"); }, QStringLiteral("Der Drucker \"Nirgendwo\" ist nicht vorhanden.")},
        {"layout fails", [&] {
             // The letter's own PDF would be printed without a layout, so it has to go for the
             // layout to fail.
             QFile::remove(QFileInfo(word).dir().filePath(TclsDokument::DokumentFileNamePDF(letterOf(QStringLiteral("Krüger")))));
             documentSession().factory().setStandIn([this, word] {
                 auto converter = std::make_unique<TextLayout>(layoutCounters);
                 // Just this one file name fails; the session itself starts normally, unlike in
                 // the next case.
                 converter->failFor << QFileInfo(word).fileName();
                 return converter;
             });
         },
         QStringLiteral("Layout kaputt: ") + QFileInfo(word).fileName()},
        {"layout cannot start", [&] {
             QFile::remove(QFileInfo(word).dir().filePath(TclsDokument::DokumentFileNamePDF(letterOf(QStringLiteral("Krüger")))));
             documentSession().factory().setStandIn([this] {
                 auto converter = std::make_unique<TextLayout>(layoutCounters);
                 converter->m_startable = false;
                 return converter;
             });
         },
         QStringLiteral("Die Dokumentensitzung (LibreOffice) kann nicht gestartet werden. soffice nicht gefunden")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        // Without sheets the letter is the first thing printed, so the failure reported is the
        // letter's own.
        CentralVar().myExecute.doPrintTrenn = false;
        CentralVar().myExecute.doPrintEinlieferschein = false;
        // The messages, the memo and the progress are emptied for each case, because the checks
        // below count entries and would also find those of the case before.
        ui.clear();
        memo.lines.clear();
        freshProgress();
        const std::unique_ptr<TDCMemoryNode> root = tree();
        // Printing starts at the first adviser, whose letters are Krüger's and the tax office's,
        // so there is a next node at which the print can pause. Child() gives the interface type,
        // hence the cast.
        TDCMemoryNode *adviser = static_cast<TDCMemoryNode *>(root->Child(0));
        bool goOn = false;
        printTree(*adviser, false, &goOn);
        EXPECT_FALSE(goOn) << "the print waits at the next letter; unanswered, the wait closes";
        const QString name = TclsDokument::DokumentFileName(letterOf(QStringLiteral("Krüger")));
        EXPECT_TRUE(memoText().contains(name + QStringLiteral(" nicht ausgedruckt. Fehler: ") + c.reason)) << memoText().toStdString();
        EXPECT_EQ(count(QStringLiteral("Dokument"), QStringLiteral("DokumentID = ? AND Gedruckt = TRUE"), {letterOf(QStringLiteral("Krüger"))}), 0);
        EXPECT_EQ(adviser->Record().gedruckt, 0);
        // The letter's report raises; the print shows it once, in the protocol and as the error.
        const QString report = QStringLiteral("FEHLER - clsPrint: Fehlercode 106; ") + name + QStringLiteral(" nicht ausgedruckt. Fehler: ") + c.reason;
        EXPECT_TRUE(progress->protocol.contains(QStringLiteral("!!! Fehler beim Druckvorgang: ") + report)) << progress->protocol.join('\n').toStdString();
        // The whole list is compared, so a second message for the same failure would be noticed.
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Fehler beim Druckvorgang:\r\n\r\n") + report});
        EXPECT_EQ(progress->waits, 1);
        CentralVar().myExecute.printer1 = QStringLiteral("Drucker-1");
        documentSession().factory().setStandIn([this] { return std::make_unique<TextLayout>(layoutCounters); });
    }
}

// Attachments follow their letter directly and go to the second printer. Although the paper
// belongs to two customers in the tax office's letter, its document is printed once there; a
// document shared by two letters is printed with both.
TEST_P(PrintRunTestP, AttachmentsGoToPrinterTwoEachCatalogueDocumentOnce)
{
    // "Bilanz 2023" of the tax office's two customers has one attachment document; the template
    // KREDIT has one of its own.
    const QString annex = CentralVar().GetDataPath(mfDokumentanhang);
    QDir().mkpath(annex);
    for (const char *file : {"Merkblatt.pdf", "Bilanzhilfe.pdf", "Hinweis.txt"}) {
        // The path is joined without a separator, so GetDataPath has to return it with one at the
        // end.
        QFile f(annex + QLatin1String(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("%PDF ") + file);
    }
    ASSERT_EQ(vorlage->SetVorlagenDokument(kredit, QStringLiteral("Merkblatt.pdf"), QString(), 1, true), 1);
    ASSERT_EQ(vorlage->SetVorlagenDokument(bilanz, QString(), QString(), 0, true), 1);
    // Rows of the same name are removed first, so the page numbers and documents are those
    // inserted here. Fehlt.pdf is deliberately not among the files created above.
    db().exec(QStringLiteral("DELETE FROM Unterlagentexte WHERE Unterlagentext IN ('Bilanz 2023', 'Rentenbescheid')"));
    db().exec(QStringLiteral("INSERT INTO Unterlagentexte (Unterlagentext, Unterlage, Stichtag, EinmalDruckCn, StichtagActive, Dokument, "
                             "DokumentSeiten, Dokument2, Dokument2Seiten) VALUES ('Bilanz 2023', '', '', 0, FALSE, 'Bilanzhilfe.pdf', 3, "
                             "'Hinweis.txt', 1), ('Rentenbescheid', '', '', 0, FALSE, 'Fehlt.pdf', 1, '', 1)"));
    unterlage->BuildSQL();
    TExecute &options = CentralVar().myExecute;
    options.doPrintAnhang = true;
    options.doPrintTrenn = false;
    options.doPrintEinlieferschein = false;

    const std::unique_ptr<TDCMemoryNode> root = tree();
    printTree(*root, false);
    // Merkblatt.pdf comes with the letters to Krüger and Özkan, Bilanzhilfe.pdf with the tax
    // office's. The missing Fehlt.pdf and the text file produce no job.
    EXPECT_THAT(tokens(), ElementsAreArray(QStringList{"1:Krüger", "2:Merkblatt.pdf", "1:Steuerbüro Ärmel", "2:Bilanzhilfe.pdf", "1:Özkan",
                                                       "2:Merkblatt.pdf"}));
    EXPECT_TRUE(memoText().contains(QStringLiteral("Unterlagendokument existiert nicht: ") + annex + QStringLiteral("Fehlt.pdf")))
        << memoText().toStdString();
    EXPECT_TRUE(runLog().contains(QStringLiteral("  hierzu Anhang: ") + annex + QStringLiteral("Bilanzhilfe.pdf")));
    EXPECT_FALSE(progress->protocol.contains(QStringLiteral("    ") + annex + QStringLiteral("Hinweis.txt")));

    // One catalogue text counts once; with duplex printing its 3 pages are 2 sheets.
    int pages = 0;
    ASSERT_EQ(cPrint->GetUnterlagen(letterOf(QStringLiteral("Steuerbüro Ärmel")), pages), 1);
    // The row gives 3 pages for the first document and 1 for the second, together 4.
    EXPECT_EQ(pages, 4);
    ASSERT_EQ(ini->xPapKatSettings.xIsDuplex->Write(true), 1);
    ASSERT_EQ(cPrint->GetUnterlagen(letterOf(QStringLiteral("Steuerbüro Ärmel")), pages), 1);
    // With duplex on, 3 pages take 2 sheets and the single page takes 1, together 3.
    EXPECT_EQ(pages, 3);
}

// With the module active, a letter to a tax adviser brings its list along as a second job on the
// same printer. PrintOneDoc still returns 1, while the print count includes both.
TEST_P(PrintRunTestP, ATaxAdviserLetterTakesItsListAlongAndCountsIt)
{
    ASSERT_EQ(ini->xStBModulSettings.xModulActive->Write(true), 1);
    TExecute &options = CentralVar().myExecute;
    options.doPrintTrenn = false;
    options.doPrintEinlieferschein = false;
    cPrint->BeginPrint();
    EXPECT_EQ(cPrint->PrintOneDoc(letterOf(QStringLiteral("Steuerbüro Ärmel")), QStringLiteral("Drucker-1"), QStringLiteral("Drucker-2"), false), 1);
    // Read inside the bracket, since the count does not outlast the closing EndPrint.
    EXPECT_EQ(cPrint->GetPrintCount(), 2);
    cPrint->EndPrint();
    ASSERT_EQ(printers.jobs.size(), 2);
    EXPECT_EQ(printers.jobs.at(1).printer, QStringLiteral("Drucker-1"));
    // The list's job title has no suffix, unlike that of a letter, which keeps its full file name.
    EXPECT_EQ(printers.jobs.at(1).title, QFileInfo(crbStB->GetFilename(run, letterOf(QStringLiteral("Steuerbüro Ärmel")))).completeBaseName());
    EXPECT_TRUE(jobText(1).startsWith(QStringLiteral("%PDF-stand-in"))) << jobText(1).toStdString();
    EXPECT_THAT(progress->protocol,
                ElementsAreArray(QStringList{QStringLiteral("    ") + QDir::cleanPath(letterFile(QStringLiteral("Steuerbüro Ärmel"))),
                                             QStringLiteral("    Anlage Steuerberater")}));
}

TEST_P(PrintRunTestP, AMissingLetterIsReportedAndRegenerationResetsTheNode)
{
    // A letter deleted since the tree was read: the letter table's report raises, and the print
    // shows it like any failed letter.
    const QString raised = raisedReport([&] { cPrint->PrintOneDoc(987654, QStringLiteral("Drucker-1"), QString(), true); });
    EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsDokument: Fehlercode 104; (987654/"))) << raised.toStdString();

    // Both flags are set, so the checks can tell that regenerating clears the two together.
    markPrinted(QStringLiteral("Özkan"));
    markBlocked(QStringLiteral("Özkan"));
    const std::unique_ptr<TDCMemoryNode> root = tree();
    IDCNode *letter = root->Child(1)->Child(0);
    ASSERT_EQ(root->Record().gedruckt, 1);
    EXPECT_EQ(cPrint->RegenerateType3(*letter), 1);
    EXPECT_EQ(letter->Record().gedruckt, 0);
    EXPECT_EQ(letter->Record().geblockt, 0);
    // The reset has to be carried up to the run and the adviser; otherwise their counts would
    // still claim a printed or blocked letter.
    EXPECT_EQ(root->Record().gedruckt, 0);
    EXPECT_EQ(root->Record().geblockt, 0);
    EXPECT_EQ(root->Child(1)->Record().geblockt, 0);
    EXPECT_FALSE(TclsPrint::HasPrintedDoc(*root));
    // Other nodes stay as they are.
    EXPECT_EQ(cPrint->RegenerateType3(*root->Child(0)), 1);
    EXPECT_EQ(root->Child(0)->Record().Anzahl, 2);
}

// Sends the whole run through the real chain: the sheets are laid out by LibreOffice and arrive as
// PDFs at the print server, while a letter with its own PDF arrives unchanged.
TEST_P(PrintRunTestP, TheRunGoesToThePrintServerWithSheetsLaidOutByLibreOffice)
{
    const QString missing = TestCups::missing();
    ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
    // Takes the recording printers away, and the factory call below does the same for the text
    // layout, so the jobs leave the process.
    setPrinters(nullptr);
    TCentralVar &cv = CentralVar();
    documentSession().factory().setStandIn(nullptr);
    cv.OfficeProcesses = 1;
    // Setting the first printer is enough, because the fixture has attachments switched off and
    // nothing goes to the second.
    cv.myExecute.printer1 = TestCups::queue1();
    const int before = TestCups::lastJob();
    const std::unique_ptr<TDCMemoryNode> root = tree();
    EXPECT_EQ(printTree(*root, false), 3);

    const QList<CupsJob> jobs = TestCups::jobsAfter(before);
    QStringList titles;
    for (const CupsJob &job : jobs)
        titles << job.title;
    const QString K = TclsDokument::DokumentFileName(letterOf(QStringLiteral("Krüger")));
    const QString S = TclsDokument::DokumentFileName(letterOf(QStringLiteral("Steuerbüro Ärmel")));
    const QString O = TclsDokument::DokumentFileName(letterOf(QStringLiteral("Özkan")));
    // An ASSERT, because the checks below pick jobs by their position and need all six in this
    // order.
    ASSERT_EQ(titles, (QStringList{"TrennblattAktion.dotx", "trennblatt.dotx", K, S, "trennblatt.dotx", O}));
    for (const CupsJob &job : jobs)
        EXPECT_EQ(job.printer, TestCups::queue1());
    EXPECT_EQ(jobs.at(5).document, QStringLiteral("%PDF Brief an Özkan").toUtf8()) << "the letter's own PDF, unchanged";

    QTemporaryDir read;
    // Reuses one file name for each job; the file is closed before pdftotext starts, so the tool
    // sees all of the bytes.
    auto text = [&](const QByteArray &pdf) {
        const QString file = read.filePath(QStringLiteral("job.pdf"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(pdf);
        out.close();
        QProcess p;
        // With -layout the words of a printed line stay together, which the searches for whole
        // adviser lines rely on.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString runSheet = text(jobs.at(0).document);
    EXPECT_TRUE(runSheet.contains(QStringLiteral("Berater: 101 01 01 Krüger, Jürgen"))) << runSheet.toStdString();
    EXPECT_TRUE(runSheet.contains(QStringLiteral("Berater: 205 01 01 Weiß, Matthias"))) << runSheet.toStdString();
    EXPECT_TRUE(runSheet.contains(QStringLiteral("Anzahl Briefe: 3")));
    // Job 4 is the second adviser's sheet, so its count is 1 and not the run's 3.
    const QString adviserSheet = text(jobs.at(4).document);
    EXPECT_TRUE(adviserSheet.contains(QStringLiteral("205 01 01"))) << adviserSheet.toStdString();
    EXPECT_TRUE(adviserSheet.contains(QStringLiteral("Weiß, Matthias")));
    EXPECT_TRUE(adviserSheet.contains(QStringLiteral("Anzahl Briefe: 1")));
    EXPECT_FALSE(adviserSheet.contains(QLatin1Char('{')));
}

// The lists reach the server as the very bytes the layout produced, titled with their file name
// without suffix. That holds for a list made as a sheet file too.
TEST_P(PrintRunTestP, ListsGoToThePrintServerAsLaidOutUnderTheirFileName)
{
    const QString missing = TestCups::missing();
    ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
    setPrinters(nullptr);
    struct Case {
        const char *name;
        int target;
        std::function<int()> print;
        std::function<QString()> file;
    };
    const int steuer = letterOf(QStringLiteral("Steuerbüro Ärmel"));
    const QList<Case> cases = {
        {"adviser list as PDF", 0, [&] { return crbBeraterliste->PrintListe(run, 1010101, QStringLiteral("kelmirad-test-2")); },
         [&] { return crbBeraterliste->GetFilename(run, 1010101); }},
        {"removed papers as XLSX", 1, [&] { return crbUnterlagen->PrintListe(run, TestCups::queue2()); },
         [&] { return crbUnterlagen->GetFilename(run); }},
        {"tax-adviser list", 0, [&] { return crbStB->PrintListe(run, steuer, TestCups::queue2()); },
         [&] { return crbStB->GetFilename(run, steuer); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Selects the form in which the list is made for this case; it has to be set before
        // print() runs.
        setTargets(c.target);
        const int before = TestCups::lastJob();
        // Emptied for each case, so the single entry expected below is this list's own layout.
        layoutCounters.pdfs.clear();
        EXPECT_EQ(c.print(), 1) << memoText().toStdString();
        const QList<CupsJob> jobs = TestCups::jobsAfter(before);
        ASSERT_EQ(jobs.size(), 1);
        ASSERT_EQ(layoutCounters.pdfs.size(), 1);
        EXPECT_EQ(jobs.first().printer, TestCups::queue2());
        EXPECT_EQ(jobs.first().title, QFileInfo(c.file()).completeBaseName());
        EXPECT_EQ(jobs.first().document, layoutCounters.pdfs.first());
        // The list is made just for the print, so its usual place in the run folder must stay
        // empty.
        EXPECT_FALSE(QFileInfo::exists(c.file())) << "printing leaves nothing in the run folder";
    }
    // The protocol collects over all three cases; its single line shows that the other two lists
    // add none.
    EXPECT_EQ(progress->protocol, QStringList{QStringLiteral("    Anlage Steuerberater")});
}

// GoogleTest runs TEST_P tests only through an instantiation, so without this line none of the
// tests above would run.
KELMIRAD_BACKENDS(PrintRunTestP);

} // namespace
} // namespace kelmirad::test
