// The converter's queue, workers, time-outs and retries, driven against a stand-in for LibreOffice
// and its worker.
#include "ConversionBatch.h"
#include "FakeOffice.h"
#include "LibreOfficeConverter.h"
#include "OfficeWorker.h"
#include "PdfTools.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace kelmirad;

namespace {

class FakeOfficeConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works with half
        // the folders.
        ASSERT_TRUE(m_dir.isValid());
        for (const char *sub : {"office", "in", "out", "work"})
            ASSERT_TRUE(QDir(m_dir.path()).mkpath(QString::fromLatin1(sub)));
        m_office = std::make_unique<test::FakeOffice>(path("office"));
    }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // One set of defaults for the tests, which change single fields of the returned copy before
    // they build the converter.
    LibreOfficeOptions options(int processCount) const
    {
        LibreOfficeOptions options;
        options.executable = m_office->executable();
        options.workerScript = m_office->workerScript();
        options.processCount = processCount;
        // Generous for the stand-in's start on a loaded machine; a hang is told after a second.
        options.startTimeoutMs = 10'000;
        // Short, so that hanging files cost little time. Tests that must not take a slow machine
        // for a hang raise it.
        options.hangWindowMs = 1'000;
        options.workFolder = path(QStringLiteral("work"));
        // The stand-in makes no real profile to keep as a template.
        options.profileTemplate.clear();
        return options;
    }

    // A source whose first line tells the stand-in what to do, and its target beside the others.
    ConversionRequest request(const QString &name, const QByteArray &behaviour)
    {
        // The name may hold a subfolder, but the target keeps its base name alone:
        // "zweiter/brief.docx" gives out/brief.pdf, the same as "brief.docx". A caller with two
        // such files must set one target itself.
        const QString source = path(QStringLiteral("in/") + name);
        // The added line break ends the line the worker reads. A behaviour with a line break of
        // its own can carry ballast behind it to make the file larger. EXPECT is used because
        // ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(test::writeFile(source, behaviour + '\n'));
        return {source, path(QStringLiteral("out/") + QFileInfo(name).completeBaseName() + QStringLiteral(".pdf"))};
    }

    // The names of the files the offices began, in the order they began them.
    QStringList filesBegun() const
    {
        QStringList names;
        // A line reads "file <pid> <profile> <name>", so the name is everything from field 3 on,
        // blanks in it included. A file tried twice appears twice.
        for (const QString &line : m_office->logLines(QStringLiteral("file")))
            names << line.section(u' ', 3);
        return names;
    }

    // Everything left in the work folder, the profiles and the offices' temporary folder aside.
    QStringList workFiles() const
    {
        // Looks two levels deep, at the entries inside the folders that sessions make in the work
        // folder. The names are returned so that a failing test can print what was left.
        QStringList files;
        const QDir work(path(QStringLiteral("work")));
        for (const QString &session : work.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString &entry : QDir(work.filePath(session)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                if (!entry.startsWith(QLatin1String("profile-")) && entry != QLatin1String("temp"))
                    files << entry;
        return files;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<test::FakeOffice> m_office;
};

// One process takes good and failing files in turn, so the good file after a failure also shows
// that the queue goes on. "BAD" is answered by a worker that lives on, while the other failures
// cost the worker.
TEST_F(FakeOfficeConverterTest, BatchKeepsGoodFilesAndNamesEveryFailure)
{
    LibreOfficeConverter converter(options(1));
    ASSERT_TRUE(converter.start()) << converter.errorString().toStdString();
    EXPECT_EQ(converter.version(), QStringLiteral("LibreOffice 7.9.9.9 Attrappe"));

    struct Case {
        const char *name;
        QByteArray behaviour;
        int pages; // -1: must fail
        // A part of the message expected; it tells the causes apart, so a crash reported as a hang
        // would fail the test.
        const char *error;
    };
    const Case cases[] = {
        {"a.docx", "PAGES=2", 2, ""},
        {"b.docx", "BAD", -1, "nicht laden"},
        {"c.docx", "HANG", -1, "keinen Fortschritt"},
        {"d.docx", "PAGES=3", 3, ""},
        {"e.docx", "STOREHANG", -1, "keinen Fortschritt"},
        {"f.docx", "CRASH", -1, "abgestürzt"},
        {"g.docx", "EXIT", -1, "Code 3. Meldung: kaputt"},
        {"h.docx", "PAGES=1", 1, ""},
    };
    QList<ConversionRequest> requests;
    for (const Case &c : cases)
        requests << request(QString::fromLatin1(c.name), c.behaviour);

    const QList<ConversionResult> results = converter.convertAll(requests);

    // Must stop the test here, as the loop takes its cases by the index of the result.
    ASSERT_EQ(results.size(), std::size(cases));
    for (int i = 0; i < results.size(); ++i) {
        const Case &c = cases[i];
        const ConversionResult &result = results.at(i);
        EXPECT_EQ(result.source, requests.at(i).source);
        EXPECT_EQ(result.ok, c.pages > 0) << c.name << ": " << result.error.toStdString();
        // The -1 of the failing cases is also the page count a failed result has to carry.
        EXPECT_EQ(result.pageCount, c.pages) << c.name;
        if (c.pages > 0) {
            // Counts the pages in the written file itself, apart from the number the converter
            // reports.
            EXPECT_EQ(PdfTools::pageCount(result.target), c.pages) << c.name;
        } else {
            EXPECT_TRUE(result.error.contains(result.source)) << result.error.toStdString();
            EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.error))) << result.error.toStdString();
            // Not even the half PDF of the file that hung while storing.
            EXPECT_FALSE(QFileInfo::exists(result.target)) << c.name;
        }
    }
    const QList<qint64> sleepers = m_office->sleeperPids();
    EXPECT_EQ(sleepers.size(), 4); // two hanging files, each tried twice
    // The sleepers are children of the worker, so their end shows that more than the worker itself
    // was killed.
    for (qint64 pid : sleepers)
        EXPECT_TRUE(test::processEnds(pid)) << pid;
    // Has to be checked before stop(), after which the whole work folder is expected to be empty
    // and a leftover would no longer show.
    EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(u' ').toStdString();
    converter.stop();
    EXPECT_TRUE(QDir(path(QStringLiteral("work"))).isEmpty());
}

// LibreOffice counts as hung when it hardly uses the processor for a whole hang window; a file
// that keeps it busy may take longer, up to its limit, which grows with the file's size.
TEST_F(FakeOfficeConverterTest, ABusyFileMayOutlastTheHangWindowButNotItsLimit)
{
    // Four processes for four files, so that no file has to wait for the slow ones.
    LibreOfficeOptions settings = options(4);
    // The limit is 3.5 seconds plus 2 seconds per megabyte. "endlos.docx" has a few bytes and gets
    // 3.5 seconds; "gross.docx" has one megabyte behind its first line and gets 5.5.
    settings.fileTimeoutMs = 3'500;
    settings.fileTimeoutPerMBMs = 2'000;
    LibreOfficeConverter converter(settings);
    ASSERT_TRUE(converter.start()) << converter.errorString().toStdString();
    // "BUSY=2" works for twice the hang window of one second but stays below its limit. "HANG"
    // merely sleeps and uses no processor, so the hang window ends it long before the limit would.
    const struct {
        const char *name;
        QByteArray content;
        int pages; // -1: must fail
        const char *error;
    } cases[] = {
        {"arbeitet.docx", "BUSY=2", 1, ""},
        {"endlos.docx", "BUSY", -1, "LibreOffice brauchte für die Datei länger als 3,5 Sekunden und wurde beendet."},
        {"gross.docx", "BUSY\n" + QByteArray(1024 * 1024, 'x'), -1, "LibreOffice brauchte für die Datei länger als 5,5 Sekunden und wurde beendet."},
        {"haengt.docx", "HANG", -1, "LibreOffice zeigte 1 Sekunden lang keinen Fortschritt und wurde beendet."},
    };
    QList<ConversionRequest> requests;
    for (const auto &c : cases)
        requests << request(QString::fromLatin1(c.name), c.content);

    const QList<ConversionResult> results = converter.convertAll(requests);

    ASSERT_EQ(results.size(), std::size(cases));
    for (int i = 0; i < results.size(); ++i) {
        const auto &c = cases[i];
        const ConversionResult &result = results.at(i);
        EXPECT_EQ(result.ok, c.pages > 0) << c.name << ": " << result.error.toStdString();
        if (c.pages > 0) {
            EXPECT_EQ(PdfTools::pageCount(result.target), c.pages) << c.name;
        } else {
            EXPECT_TRUE(result.error.contains(result.source)) << result.error.toStdString();
            // Compares the end of the message, so the limit named in it must match the size of the
            // file.
            EXPECT_TRUE(result.error.endsWith(QString::fromUtf8(c.error))) << result.error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(result.target)) << c.name;
        }
    }
    // The busy processes of the files that took too long went with their workers.
    for (qint64 pid : m_office->busyPids())
        EXPECT_TRUE(test::processEnds(pid)) << pid;
    EXPECT_EQ(m_office->busyPids().size(), 5); // one that finished, two files tried twice
}

TEST_F(FakeOfficeConverterTest, WorkersRestartAfterTheirFileLimitAndNeverShareAProfile)
{
    LibreOfficeOptions settings = options(4);
    settings.filesPerProcess = 3;
    // Ten seconds leave room for the many starts on a loaded machine; this test is not about
    // hangs.
    settings.hangWindowMs = 10'000;
    LibreOfficeConverter converter(settings);
    ASSERT_TRUE(converter.start());
    QList<ConversionRequest> requests;
    // Neighbouring files differ in their page count, so results given to the wrong file show up:
    // file 7 has 3 pages, file 8 has 4.
    for (int i = 0; i < 40; ++i)
        requests << request(QStringLiteral("%1.docx").arg(i, 8, 10, QLatin1Char('0')), "PAGES=" + QByteArray::number(1 + i % 5));

    const QList<ConversionResult> results = converter.convertAll(requests);

    for (int i = 0; i < results.size(); ++i) {
        EXPECT_TRUE(results.at(i).ok) << results.at(i).error.toStdString();
        EXPECT_EQ(results.at(i).pageCount, 1 + i % 5);
        EXPECT_EQ(PdfTools::pageCount(requests.at(i).target), 1 + i % 5);
    }
    // Counts by pid, which tells a worker from its successor on the same profile.
    QHash<QString, int> filesPerWorker;
    QSet<QString> profiles;
    for (const QString &file : m_office->logLines(QStringLiteral("file"))) {
        ++filesPerWorker[file.section(u' ', 1, 1)];
        profiles << file.section(u' ', 2, 2);
    }
    int files = 0;
    for (auto it = filesPerWorker.cbegin(); it != filesPerWorker.cend(); ++it) {
        EXPECT_LE(it.value(), 3) << "worker " << it.key().toStdString();
        files += it.value();
    }
    // With exactly 40 begun, no file was lost and none needed a second try.
    EXPECT_EQ(files, 40);
    // Four names over the whole run: a new worker takes up the profile of one that ended, and all
    // four processes had work.
    EXPECT_EQ(profiles.size(), 4);
}

TEST_F(FakeOfficeConverterTest, ThousandFilesThroughFourWorkersGiveEveryResultExactlyOnce)
{
    LibreOfficeOptions settings = options(4);
    // Four workers share 1000 files, about 250 for each process, so the limit of 97 forces
    // restarts in the middle of the run.
    settings.filesPerProcess = 97;
    settings.hangWindowMs = 10'000;
    LibreOfficeConverter converter(settings);
    ASSERT_TRUE(converter.start());
    QHash<DocumentConverter::JobId, int> resultsPerJob;
    // Connected before the first file is added, so that no result can slip by. The count per job
    // would show a result reported twice, which the batch's list alone might hide.
    QObject::connect(&converter, &DocumentConverter::converted,
                     [&](DocumentConverter::JobId id, const ConversionResult &) { ++resultsPerJob[id]; });
    ConversionBatch batch(converter);
    QList<ConversionRequest> requests;
    for (int i = 0; i < 1000; ++i) {
        // Files 7, 257, 507 and 757 crash the worker, spread over the run so that crashes fall
        // among restarts.
        const QByteArray behaviour = i % 250 == 7 ? QByteArray("CRASH") : "PAGES=" + QByteArray::number(1 + i % 5);
        ConversionRequest letter = request(QStringLiteral("%1.docx").arg(i, 8, 10, QLatin1Char('0')), behaviour);
        if (i % 3 == 0)
            letter.target.clear(); // the page count alone
        // Keeps the request as it was changed, since the checks below compare the sources by
        // index.
        requests << letter;
        batch.add(letter);
        // Like a run, which lets the converter work while it writes further letters.
        if (i % 10 == 0)
            QCoreApplication::processEvents();
    }

    batch.waitForFinished();

    // A job without a result would make this smaller, and the loop below finds those with more
    // than one.
    EXPECT_EQ(resultsPerJob.size(), 1000);
    for (auto it = resultsPerJob.cbegin(); it != resultsPerJob.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << "job " << it.key();
    const QList<ConversionResult> &results = batch.results();
    ASSERT_EQ(results.size(), 1000);
    for (int i = 0; i < 1000; ++i) {
        const ConversionResult &result = results.at(i);
        // Built from the number, because a third of the requests had their target cleared and the
        // absence of a PDF has to be checked too.
        const QString pdf = path(QStringLiteral("out/%1.pdf").arg(i, 8, 10, QLatin1Char('0')));
        EXPECT_EQ(result.source, requests.at(i).source);
        // Has to come before the check for files without a target: 507 is divisible by 3 and
        // crashes as well.
        if (i % 250 == 7) {
            EXPECT_FALSE(result.ok) << i;
            EXPECT_TRUE(result.error.contains(QStringLiteral("abgestürzt"))) << result.error.toStdString();
            continue;
        }
        EXPECT_TRUE(result.ok) << i << ": " << result.error.toStdString();
        EXPECT_EQ(result.pageCount, 1 + i % 5) << i;
        if (i % 3 == 0) {
            EXPECT_FALSE(QFileInfo::exists(pdf)) << i;
        } else {
            EXPECT_EQ(PdfTools::pageCount(pdf), 1 + i % 5) << i;
        }
    }
    // Crashes and restarts after the file limit lost nothing; no worker went over its limit.
    QHash<QString, int> filesPerWorker;
    // Checks the limit alone and no total, because a crashing file is logged at each try.
    for (const QString &file : m_office->logLines(QStringLiteral("file")))
        ++filesPerWorker[file.section(u' ', 1, 1)];
    for (int files : std::as_const(filesPerWorker))
        EXPECT_LE(files, 97);
    EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(u' ').toStdString();
}

// Both sources are called brief.docx, so a result or a working copy found by file name alone would
// be mixed up. The page counts 2 and 4 tell them apart.
TEST_F(FakeOfficeConverterTest, FilesOfTheSameNameFromDifferentFoldersKeepTheirOwnResult)
{
    LibreOfficeConverter converter(options(1));
    ASSERT_TRUE(converter.start());
    ASSERT_TRUE(QDir(path(QStringLiteral("in"))).mkpath(QStringLiteral("zweiter")));
    const ConversionRequest first = request(QStringLiteral("brief.docx"), "PAGES=2");
    ConversionRequest second = request(QStringLiteral("zweiter/brief.docx"), "PAGES=4");
    // Without this both would write to out/brief.pdf.
    second.target = path(QStringLiteral("out/brief-2.pdf"));

    const QList<ConversionResult> results = converter.convertAll({first, second});

    // A single start shows that the same worker took both files, so no fresh process kept them
    // apart.
    EXPECT_EQ(m_office->logLines(QStringLiteral("start")).size(), 1);
    EXPECT_EQ(results.at(0).pageCount, 2);
    EXPECT_EQ(results.at(1).pageCount, 4);
    EXPECT_EQ(PdfTools::pageCount(first.target), 2);
    EXPECT_EQ(PdfTools::pageCount(second.target), 4);
}

// The last file hangs for at least a second, so results held back until the end of the batch would
// show up in the count taken at the first signal.
TEST_F(FakeOfficeConverterTest, DeliversResultsWhileLaterFilesAreStillOpen)
{
    LibreOfficeConverter converter(options(1));
    ASSERT_TRUE(converter.start());
    ConversionBatch batch(converter);
    // The number of files still open at the moment each result is reported.
    QList<int> pendingAtResult;
    QObject::connect(&batch, &ConversionBatch::converted, [&] { pendingAtResult << batch.pendingCount(); });
    batch.add(request(QStringLiteral("1.docx"), "PAGES=1"));
    batch.add(request(QStringLiteral("2.docx"), "PAGES=1"));
    batch.add(request(QStringLiteral("3.docx"), "HANG"));

    batch.waitForFinished();

    // The first file is reported as soon as it is laid out, not when the others are.
    EXPECT_EQ(pendingAtResult.value(0), 2);
    EXPECT_TRUE(batch.results().at(0).ok);
    EXPECT_TRUE(batch.results().at(1).ok);
    EXPECT_FALSE(batch.results().at(2).ok);
}

// One process makes the order of the results the order of the work.
TEST_F(FakeOfficeConverterTest, WaitingFilesOfAHigherRankGoFirst)
{
    LibreOfficeConverter converter(options(1));
    ASSERT_TRUE(converter.start());
    ConversionBatch batch(converter);
    QStringList order;
    QObject::connect(&batch, &ConversionBatch::converted,
                     [&](const ConversionResult &result) { order << QFileInfo(result.source).completeBaseName(); });
    const struct {
        const char *name;
        int rank;
    } files[] = {{"a0", 0}, {"b5", 5}, {"c0", 0}, {"d9", 9}, {"e5", 5}};
    // The five are added without a turn of the event loop in between. Even a0, which was added
    // first, is expected to wait for the higher ranks.
    for (const auto &file : files) {
        ConversionRequest r = request(QString::fromLatin1(file.name) + QStringLiteral(".docx"), "PAGES=1");
        r.rank = file.rank;
        batch.add(r);
    }

    batch.waitForFinished();

    // Ranks 9, 5, 5, 0, 0: b5 stays before e5 and a0 before c0, so equal ranks keep the order in
    // which they were added.
    EXPECT_EQ(order, QStringList({QStringLiteral("d9"), QStringLiteral("b5"), QStringLiteral("e5"), QStringLiteral("a0"), QStringLiteral("c0")}));
}

// A dropped batch withdraws its files: those still in the queue never reach the office, those
// handed ahead to the busy worker are laid out but thrown away; every one reports it at once.
TEST_F(FakeOfficeConverterTest, ADroppedBatchWithdrawsItsWaitingFilesAndFinishesTheOneUnderWay)
{
    LibreOfficeConverter converter(options(1));
    ASSERT_TRUE(converter.start());
    QHash<QString, ConversionResult> results;
    // Listens to the converter and not to the batch, which is gone before the last results arrive.
    QObject::connect(&converter, &DocumentConverter::converted,
                     [&](DocumentConverter::JobId, const ConversionResult &result) { results.insert(QFileInfo(result.source).completeBaseName(), result); });
    const QStringList withdrawn = {QStringLiteral("voraus1"), QStringLiteral("voraus2"), QStringLiteral("wartet")};
    {
        // The batch lives in this block; its end withdraws the files while the first is still
        // being worked on.
        ConversionBatch batch(converter);
        batch.add(request(QStringLiteral("unterwegs.docx"), "BUSY=1"));
        for (const QString &name : withdrawn)
            batch.add(request(name + QStringLiteral(".docx"), "PAGES=1"));
        QDeadlineTimer deadline(10'000);
        // Waits until the busy process is logged, so that the first file is surely under way.
        // qWait() keeps the event loop running, which the converter needs to hand out files.
        while (m_office->busyPids().isEmpty() && !deadline.hasExpired())
            QTest::qWait(20);
        ASSERT_FALSE(m_office->busyPids().isEmpty());
    }

    converter.waitForOutstanding();
    // The worker lays out what it was handed ahead before it comes to this one.
    ASSERT_TRUE(converter.convert(path(QStringLiteral("in/unterwegs.docx")), path(QStringLiteral("out/danach.pdf"))).ok);

    // The file under way when the batch was dropped still has to come to a good end.
    EXPECT_TRUE(results.value(QStringLiteral("unterwegs")).ok) << results.value(QStringLiteral("unterwegs")).error.toStdString();
    for (const QString &name : withdrawn) {
        const ConversionResult result = results.value(name);
        EXPECT_FALSE(result.ok) << name.toStdString();
        EXPECT_TRUE(result.error.contains(QStringLiteral("wurde zurückgezogen"))) << result.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(result.target)) << name.toStdString();
    }
    // Two files had been handed ahead behind the first and were begun although withdrawn. "wartet"
    // was still in the queue and is missing here.
    EXPECT_EQ(filesBegun(), QStringList({QStringLiteral("unterwegs.docx"), QStringLiteral("voraus1.docx"), QStringLiteral("voraus2.docx"),
                                  QStringLiteral("unterwegs.docx")}));
    EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(u' ').toStdString();
}

// A busy worker keeps its next files waiting in its input and begins the next the moment the one
// before is answered, while this program is busy elsewhere. Never a file of a lower rank, never
// behind one (a long file would keep it from a worker that becomes free), never past the
// worker's file limit.
TEST_F(FakeOfficeConverterTest, ABusyWorkerBeginsItsNextFileWhileTheProgramIsBusyElsewhere)
{
    const struct {
        const char *name;
        int firstRank;
        int nextRank;
        int filesPerProcess;
        // Whether the second file is begun before the program returns to its event loop.
        bool begunMeanwhile;
    } cases[] = {
        {"rank 0 behind rank 0", 0, 0, 2000, true},
        {"a lower rank is not handed ahead", 0, -1, 2000, false},
        {"nothing is handed ahead behind a lower rank", -1, 0, 2000, false},
        {"nothing past the file limit", 0, 0, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The index of the case. The four rounds share one log, so the file names must differ
        // between them.
        const QString tag = QString::number(&c - cases);
        LibreOfficeOptions settings = options(1);
        settings.filesPerProcess = c.filesPerProcess;
        settings.hangWindowMs = 10'000;
        LibreOfficeConverter converter(settings);
        ASSERT_TRUE(converter.start());
        // Reads the log the worker writes itself, so it shows the progress even while the event
        // loop stands still.
        const auto begun = [&](const QString &file) { return filesBegun().contains(file); };
        ConversionBatch batch(converter);
        ConversionRequest first = request(QStringLiteral("erste%1.docx").arg(tag), "BUSY=1");
        first.rank = c.firstRank;
        batch.add(first);
        QDeadlineTimer deadline(10'000);
        // The first file must be under way before the second is added; otherwise the rank could
        // decide which goes first, and nothing would be handed ahead.
        while (!begun(QFileInfo(first.source).fileName()) && !deadline.hasExpired())
            QTest::qWait(20);
        ASSERT_TRUE(begun(QFileInfo(first.source).fileName()));
        ConversionRequest next = request(QStringLiteral("zweite%1.docx").arg(tag), "PAGES=2");
        next.rank = c.nextRank;
        batch.add(next);
        // Gives the converter its turns of the event loop to hand the second file ahead, well
        // within the second the first one takes.
        QTest::qWait(100);

        // Busy well past the end of the first file, without a turn of the event loop.
        QThread::msleep(2'500);

        // The first file is done after about 1 second and the program slept for 2.5, so a file
        // begun by now can only have been waiting in the worker's input.
        EXPECT_EQ(begun(QFileInfo(next.source).fileName()), c.begunMeanwhile);
        // In the cases where nothing was handed ahead the second file has to be converted as well,
        // just later.
        batch.waitForFinished();
        ASSERT_EQ(batch.results().size(), 2);
        EXPECT_TRUE(batch.results().at(0).ok) << batch.results().at(0).error.toStdString();
        EXPECT_EQ(batch.results().at(1).pageCount, 2) << batch.results().at(1).error.toStdString();
        EXPECT_EQ(PdfTools::pageCount(next.target), 2);
    }
}

// A worker that dies takes only its own file's try: the files handed ahead to it go back to the
// queue in their order and get two tries of their own on the next worker.
TEST_F(FakeOfficeConverterTest, FilesHandedAheadOfAWorkerThatDiesKeepTheirOwnTries)
{
    LibreOfficeConverter converter(options(1));
    ASSERT_TRUE(converter.start());
    // Two crashing files in a row: if the first one's crashes counted against the second, that one
    // would have no try of its own left.
    const QList<ConversionRequest> requests = {request(QStringLiteral("absturz.docx"), "CRASH"),
                                               request(QStringLiteral("auchabsturz.docx"), "CRASH"),
                                               request(QStringLiteral("zuletzt.docx"), "PAGES=3")};

    const QList<ConversionResult> results = converter.convertAll(requests);

    ASSERT_EQ(results.size(), 3);
    EXPECT_FALSE(results.at(0).ok);
    EXPECT_FALSE(results.at(1).ok);
    // The reason given must be its own crash and not that of the file before it.
    EXPECT_TRUE(results.at(1).error.endsWith(QStringLiteral("LibreOffice ist abgestürzt."))) << results.at(1).error.toStdString();
    EXPECT_EQ(results.at(2).pageCount, 3) << results.at(2).error.toStdString();
    // Five begins: two for either crashing file and one for the last. The second file starts after
    // both tries of the first, so it kept its place in the queue.
    EXPECT_EQ(filesBegun(), QStringList({QStringLiteral("absturz.docx"), QStringLiteral("absturz.docx"), QStringLiteral("auchabsturz.docx"),
                                  QStringLiteral("auchabsturz.docx"), QStringLiteral("zuletzt.docx")}));
}

TEST_F(FakeOfficeConverterTest, StopAbandonsOpenFilesAndKillsTheOffice)
{
    LibreOfficeOptions settings = options(1);
    // A minute is far longer than the test takes, so it is stop() that ends the hanging file and
    // not the hang check.
    settings.hangWindowMs = 60'000;
    LibreOfficeConverter converter(settings);
    ASSERT_TRUE(converter.start());
    ConversionBatch batch(converter);
    batch.add(request(QStringLiteral("haengt.docx"), "HANG"));
    batch.add(request(QStringLiteral("wartet.docx"), "PAGES=1"));
    QDeadlineTimer deadline(10'000);
    // The sleeper is logged once the worker hangs, so stop() meets one file under way and one that
    // waits.
    while (m_office->sleeperPids().isEmpty() && !deadline.hasExpired())
        QTest::qWait(20);
    ASSERT_FALSE(m_office->sleeperPids().isEmpty());

    converter.stop();
    // Must return although the converter has stopped, which it can do only if both open files got
    // a result.
    batch.waitForFinished();

    for (const ConversionResult &result : batch.results()) {
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(result.source));
        EXPECT_TRUE(result.error.contains(QStringLiteral("Dokumentensitzung wurde beendet"))) << result.error.toStdString();
    }
    // The sleeper is a child of the worker and would otherwise run for 300 seconds, so its end
    // shows that the worker's children were killed too.
    EXPECT_TRUE(test::processEnds(m_office->sleeperPids().constFirst()));
    EXPECT_FALSE(converter.isStarted());
    EXPECT_TRUE(QDir(path(QStringLiteral("work"))).isEmpty());
}

TEST_F(FakeOfficeConverterTest, RefusesWhatItCannotConvertAndNamesTheFile)
{
    // Is never started, so a file that exists and could be converted has to be refused for that
    // reason alone.
    LibreOfficeConverter idle(options(1));
    const ConversionRequest letter = request(QStringLiteral("brief.docx"), "PAGES=1");
    const ConversionResult notStarted = idle.convert(letter.source, letter.target);
    EXPECT_FALSE(notStarted.ok);
    EXPECT_TRUE(notStarted.error.contains(letter.source));
    EXPECT_TRUE(notStarted.error.contains(QStringLiteral("nicht gestartet"))) << notStarted.error.toStdString();

    LibreOfficeConverter converter(options(1));
    ASSERT_TRUE(converter.start());
    struct Case {
        QString source;
        QString target;
        // The path the message must name: the source when that is missing, the target when the
        // source is fine and the target is at fault.
        QString named;
        QString error;
    };
    // A missing source, a target format that is not supported and a target folder that does not
    // exist.
    const Case cases[] = {
        {path(QStringLiteral("in/fehlt.docx")), path(QStringLiteral("out/fehlt.pdf")), path(QStringLiteral("in/fehlt.docx")),
         QStringLiteral("Die zu konvertierende Datei existiert nicht! Datei: ")},
        {letter.source, path(QStringLiteral("out/brief.odt")), path(QStringLiteral("out/brief.odt")),
         QStringLiteral("wird nicht unterstützt")},
        {letter.source, path(QStringLiteral("kein/ordner/brief.pdf")), path(QStringLiteral("kein/ordner/brief.pdf")),
         QStringLiteral("Der Zielordner")},
    };
    for (const Case &c : cases) {
        const ConversionResult result = converter.convert(c.source, c.target);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(c.named)) << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(c.error)) << result.error.toStdString();
    }
    // The refusals came before any worker was handed a file.
    EXPECT_TRUE(m_office->logLines(QStringLiteral("file")).isEmpty());
    // A refusal leaves the converter usable: the same letter goes through with a proper target.
    EXPECT_TRUE(converter.convert(letter.source, letter.target).ok);
}

TEST_F(FakeOfficeConverterTest, ReportsEveryFileWhenTheOfficeProgramVanishes)
{
    LibreOfficeConverter converter(options(2));
    ASSERT_TRUE(converter.start());
    // Removed only after the start, which needs the program. A worker started from now on finds it
    // missing and leaves with code 2.
    ASSERT_TRUE(QFile::remove(m_office->executable()));
    // The running workers die; their successors find no office.
    for (qint64 pid : m_office->workerPids()) {
        // The pids come from the log, so the workers die without the converter having asked for
        // it.
        ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        // A killed worker that has not been reaped counts as gone as well.
        ASSERT_TRUE(test::processEnds(pid));
    }
    // More files than processes, so those still waiting in the queue need their failure reported
    // too.
    QList<ConversionRequest> requests;
    for (int i = 0; i < 5; ++i)
        requests << request(QStringLiteral("%1.docx").arg(i), "PAGES=1");

    for (const ConversionResult &result : converter.convertAll(requests)) {
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(result.source)) << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(QStringLiteral("konnte nicht gestartet werden"))) << result.error.toStdString();
    }
}

TEST_F(FakeOfficeConverterTest, DoesNotStartWithoutAnOfficeProgram)
{
    LibreOfficeOptions settings = options(1);
    // The folder "fehlt" does not exist, so neither does the program in it.
    settings.executable = path(QStringLiteral("office/fehlt/soffice"));
    LibreOfficeConverter converter(settings);

    EXPECT_FALSE(converter.start());
    EXPECT_FALSE(converter.isStarted());
    // The message has to name the path, so that a wrong setting can be found.
    EXPECT_TRUE(converter.errorString().contains(settings.executable)) << converter.errorString().toStdString();
    EXPECT_TRUE(converter.version().isEmpty());
}

// The office keeps the memory it freed for its next document, takes its heap in huge pages in one
// arena and caches more small blocks: the worker, and the office it starts, get the allocator's tunables;
// those the machine's owner set come after ours and win.
TEST(OfficeWorkerTest, OfficeKeepsFreedMemoryAndOwnersTunablesWin)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Answers every request with the tunables it was started with.
    const QString script = dir.filePath(QStringLiteral("worker.py"));
    // Flushes each line, because Python holds back output to a pipe and the worker would wait for
    // an answer that was already printed.
    ASSERT_TRUE(test::writeFile(script, "import json, os, sys\n"
                                        "print(json.dumps({'ready': True}), flush=True)\n"
                                        "for line in sys.stdin:\n"
                                        "    request = json.loads(line)\n"
                                        "    print(json.dumps({'id': request['id'], 'tunables': os.environ.get('GLIBC_TUNABLES')}), flush=True)\n"));
    // Compared as a whole string, so the order of the settings counts too. The first two values
    // are 256 MiB and 32 MiB in bytes.
    const QString keep = QStringLiteral("glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=33554432"
                                        ":glibc.malloc.arena_max=1:glibc.malloc.hugetlb=1:glibc.malloc.tcache_count=65535");
    struct Case {
        QByteArray owners; // empty: not set
        QString expected;
    };
    // In the second case arena_max stands in the string twice, first with 1 and then with the
    // owner's 2.
    const Case cases[] = {
        {QByteArray(), keep},
        {"glibc.malloc.arena_max=2", keep + QStringLiteral(":glibc.malloc.arena_max=2")},
    };
    // Kept for the end of the test, as the variable belongs to the whole process and later tests
    // would inherit a change.
    const QByteArray previous = qgetenv("GLIBC_TUNABLES");
    for (const Case &c : cases) {
        if (c.owners.isEmpty())
            qunsetenv("GLIBC_TUNABLES");
        else
            qputenv("GLIBC_TUNABLES", c.owners);
        OfficeWorker::Setup setup;
        setup.python = LibreOfficeOptions().python;
        setup.script = script;
        // A mere name here: the script reads none of its arguments and starts no office.
        setup.executable = QStringLiteral("soffice");
        setup.profileFolder = dir.filePath(QStringLiteral("profil"));
        setup.startTimeoutMs = 30'000;
        setup.hangWindowMs = 30'000;
        OfficeWorker worker(setup);
        QString tunables;
        bool answered = false;
        // The request goes out once the script has reported ready. This and the next connection
        // are made before start(), so neither signal can be missed.
        QObject::connect(&worker, &OfficeWorker::ready, [&] { worker.send({{QStringLiteral("id"), 1}}, 30'000); });
        QObject::connect(&worker, &OfficeWorker::answered, [&](const QJsonObject &answer) {
            tunables = answer.value(QStringLiteral("tunables")).toString();
            answered = true;
        });
        worker.start();
        // Runs the event loop until the answer is in. After 30 seconds without one the check fails
        // and the test goes on to clean up.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 30'000)) << c.owners.constData();
        EXPECT_EQ(tunables, c.expected);
        worker.finish();
    }
    // Null stands for a variable that was not set; one that was set to an empty text is put back
    // as such.
    if (previous.isNull())
        qunsetenv("GLIBC_TUNABLES");
    else
        qputenv("GLIBC_TUNABLES", previous);
}

} // namespace
