/*
 * Prints through CupsPrinters to a private CUPS server and compares the PrintJob it returns with
 * what the server recorded. A test writes a file into the fixture's folder, takes
 * TestCups::lastJob() as a mark, prints, and reads back only the jobs after that mark, so earlier
 * jobs do not disturb the counts. Queues are changed from outside with lpadmin, so the printer
 * object under test gets no notice from the test. The expected error texts are German and compared
 * literally, at least in their beginning.
 */
#include "Printers.h"
#include "TestCups.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::TestCups;

namespace {

// Each test gets a new fixture and so its own folder and CupsPrinters object. The queues belong to
// the server and outlive the fixture, so a test that adds one has to remove it again.
class CupsPrintersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A non-empty text says what the test server lacks. A fatal assertion in SetUp keeps the
        // test body from running.
        const QString missing = TestCups::missing();
        ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
        ASSERT_TRUE(folder.isValid());
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        // ASSERT_TRUE would not compile here, since it needs a function returning void. The file
        // is closed when it goes out of scope, so the bytes are written before the caller uses the
        // path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Changes the private server's queues; the exit code.
    static int lpadmin(const QStringList &arguments)
    {
        QProcess p;
        p.start(QStringLiteral("lpadmin"), QStringList{QStringLiteral("-h"), qEnvironmentVariable("CUPS_SERVER")} + arguments);
        // -1 covers a time-out and an end by signal, so neither can pass for the exit code 0 the
        // callers require.
        if (!p.waitForFinished(30000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QTemporaryDir folder;
    CupsPrinters cups;
};

TEST_F(CupsPrintersTest, NamesTheQueuesOfTheServerWithItsDefault)
{
    const QStringList names = cups.printerNames();
    EXPECT_TRUE(names.contains(TestCups::queue1()));
    EXPECT_TRUE(names.contains(TestCups::queue2()));
    EXPECT_EQ(cups.defaultPrinter(), TestCups::queue1());
}

TEST_F(CupsPrintersTest, SendsTheFileUnchangedUnderItsTitleToTheQueueNamedInAnyCase)
{
    struct Case {
        QString asked;
        QString queue;
        QString title;
    };
    // Binary bytes, so that any change on the way shows.
    QByteArray bytes("%PDF-1.4\n");
    // Nine header bytes and the values 0 to 255 give 265 bytes. Zero bytes, line ends and invalid
    // UTF-8 are among them, so cutting or converting the data fails the comparison.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    const QString pdf = writeFile(QStringLiteral("Brief 00000042.pdf"), bytes);
    // The queue is expected in the server's own spelling, however it was asked for. No title
    // equals the file's name, so a title taken from the path would be noticed.
    for (const Case &c : {Case{QStringLiteral("Kelmirad-Test-1"), TestCups::queue1(), QStringLiteral("00000042.docx")},
                          Case{QStringLiteral("KELMIRAD-test-2"), TestCups::queue2(), QStringLiteral("Beraterliste 000017-1010101.pdf")},
                          Case{QStringLiteral("kelmirad-test-1"), TestCups::queue1(), QStringLiteral("Trennblatt Äöü")}}) {
        SCOPED_TRACE(c.asked.toStdString());
        const int before = TestCups::lastJob();
        const PrintJob job = cups.printFile(c.asked, pdf, c.title);
        ASSERT_TRUE(job.ok()) << job.error.toStdString();
        const QList<test::CupsJob> jobs = TestCups::jobsAfter(before);
        ASSERT_EQ(jobs.size(), 1);
        EXPECT_EQ(jobs.first().id, job.id);
        EXPECT_EQ(jobs.first().printer, c.queue);
        EXPECT_EQ(jobs.first().title, c.title);
        EXPECT_EQ(jobs.first().document, bytes);
    }
}

TEST_F(CupsPrintersTest, RefusesAnUnknownPrinterAndAMissingFileWithAGermanReason)
{
    const QString pdf = writeFile(QStringLiteral("a.pdf"), "%PDF-1.4\n");
    const int before = TestCups::lastJob();

    const PrintJob unknown = cups.printFile(QStringLiteral("Etage9-Laser"), pdf, QStringLiteral("a.pdf"));
    EXPECT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error, QStringLiteral("Der Drucker \"Etage9-Laser\" ist nicht vorhanden."));

    // Only the beginning is compared, because the path and the reason follow it.
    const PrintJob gone = cups.printFile(TestCups::queue1(), folder.filePath(QStringLiteral("fehlt.pdf")), QStringLiteral("fehlt.pdf"));
    EXPECT_FALSE(gone.ok());
    EXPECT_TRUE(gone.error.startsWith(QStringLiteral("Der Drucker \"Kelmirad-Test-1\" hat die Datei"))) << gone.error.toStdString();

    EXPECT_TRUE(TestCups::jobsAfter(before).isEmpty());
}

TEST_F(CupsPrintersTest, APrinterAddedOrRemovedOnTheServerIsSeenByTheNextJob)
{
    const QString pdf = writeFile(QStringLiteral("b.pdf"), "%PDF-1.4\n");
    // This job is printed before the new queue exists, so whatever the object remembers about
    // printers predates that queue.
    ASSERT_TRUE(cups.printFile(TestCups::queue1(), pdf, QStringLiteral("b.pdf")).ok());
    const QString added = QStringLiteral("Kelmirad-Test-Neu");
    // -E has to follow -p: there it enables the queue and lets it accept jobs, while in front it
    // would ask for encryption.
    ASSERT_EQ(lpadmin({QStringLiteral("-p"), added, QStringLiteral("-v"), QStringLiteral("file:///dev/null"), QStringLiteral("-E")}), 0);
    const int before = TestCups::lastJob();
    const PrintJob onNew = cups.printFile(QStringLiteral("kelmirad-test-neu"), pdf, QStringLiteral("neu"));
    EXPECT_TRUE(onNew.ok()) << onNew.error.toStdString();
    const QList<test::CupsJob> jobs = TestCups::jobsAfter(before);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs.first().printer, added);

    ASSERT_EQ(lpadmin({QStringLiteral("-x"), added}), 0);
    // The printer known from before: the server refuses the job and names why.
    const PrintJob refused = cups.printFile(added, pdf, QStringLiteral("weg"));
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error.startsWith(QStringLiteral("Der Drucker \"Kelmirad-Test-Neu\" hat die Datei %1 nicht angenommen: ").arg(pdf)))
        << refused.error.toStdString();
    // The same call now gets the other message: after the refusal the printer is no longer known.
    // The two calls are therefore not interchangeable.
    EXPECT_EQ(cups.printFile(added, pdf, QStringLiteral("weg")).error, QStringLiteral("Der Drucker \"Kelmirad-Test-Neu\" ist nicht vorhanden."));
    // Counted from the job on the new queue, so neither refused call may have left one.
    EXPECT_TRUE(TestCups::jobsAfter(jobs.first().id).isEmpty());
}

} // namespace
