// The converter with the real LibreOffice: few files, but every kind the program hands over.
#include "ConversionBatch.h"
#include "DocxFixture.h"
#include "FakeOffice.h"
#include "LibreOfficeConverter.h"
#include "OfficeProfileTemplate.h"
#include "PdfTools.h"
#include "TestFiles.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace kelmirad;
using kelmirad::test::DocxFixture;

namespace {

// Starts one converter for each test, with two office processes. The temporary folder serves both
// as the place for the test's files and as the converter's work folder, so a test can look at
// inputs, results and session folders side by side.
class LibreOfficeConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use
        // m_converter without checking it for null.
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            << "soffice is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(m_dir.isValid());
        LibreOfficeOptions options;
        options.processCount = 2;
        options.workFolder = m_dir.path();
        m_converter = std::make_unique<LibreOfficeConverter>(options);
        ASSERT_TRUE(m_converter->start()) << m_converter->errorString().toStdString();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Declared before the converter and therefore destroyed after it: the offices lose their
    // converter while their work folder still exists.
    QTemporaryDir m_dir;
    std::unique_ptr<LibreOfficeConverter> m_converter;
};

// The "-" makes pdftotext write to standard output instead of a file beside the PDF. If the
// program cannot be started, the result is an empty string.
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(LibreOfficeConverterTest, LaysOutOfficeFilesAndReportsBrokenOnes)
{
    EXPECT_TRUE(m_converter->version().startsWith(QStringLiteral("LibreOffice "))) << m_converter->version().toStdString();

    const QStringList threePages{QStringLiteral("Seite eins"), QStringLiteral("Seite zwei"), QStringLiteral("Seite drei")};
    // Saved first because two of the broken files below are made from this letter: one from its
    // leading bytes, one from two of its parts.
    DocxFixture().pages(threePages).save(path(QStringLiteral("brief.docx")));
    DocxFixture().mainContentType(test::kTemplateType).pages({QStringLiteral("Vorlage"), QStringLiteral("Anhang")}).save(path(QStringLiteral("vorlage.dotx")));
    // Text files from Windows programs come in the Windows code page; a form feed starts a page.
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("anhang.txt")), "Gr\xFC\xDF" "e aus K\xF6ln\n\fZweite Seite\n"));
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("alt.rtf")), "{\\rtf1\\ansi Erste Seite\\par\\page Zweite Seite\\par}"));
    // A ZIP archive has its directory at the end, so the first 600 bytes of the letter begin like
    // a package but cannot be opened as one.
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("abgebrochen.docx")), test::readFile(path(QStringLiteral("brief.docx"))).left(600)));
    // The name promises a Word file and the content is plain text. This must be reported as a
    // failure, not laid out as a page of text.
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("textdatei.docx")), "Dies ist kein Word-Dokument.\n"));
    // A package that names its main document without holding it, and one whose main document is no
    // well-formed XML.
    std::map<QString, QByteArray> withoutMain;
    // These two parts are copied from a good letter, so the package still points to a main
    // document that the new archive does not contain.
    for (const QString &part : {QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels")})
        withoutMain[part] = DocxFixture::readPart(path(QStringLiteral("brief.docx")), part);
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("ohnehaupt.docx")), DocxFixture::zip(withoutMain)));
    // The w:t element is still open when w:r is closed, which is the error that makes this XML
    // malformed.
    DocxFixture().body(QStringLiteral("<w:p><w:r><w:t>offen</w:r></w:p>")).save(path(QStringLiteral("fehlerhaft.docx")));

    struct Case {
        const char *source;
        // Compared directly with the pageCount of the result, so a failed conversion must report
        // -1 and not 0.
        int pages; // -1: must fail
    };
    // Good and broken files alternate, so that good files are still waiting when a broken one
    // fails. The order matters: results are matched with these entries by index.
    const Case cases[] = {
        {"brief.docx", 3},      {"abgebrochen.docx", -1}, {"vorlage.dotx", 2},   {"anhang.txt", 2},
        {"textdatei.docx", -1}, {"alt.rtf", 2},           {"ohnehaupt.docx", -1}, {"fehlerhaft.docx", -1},
    };
    QList<ConversionRequest> requests;
    for (const Case &c : cases) {
        const QString source = path(QString::fromLatin1(c.source));
        // The target takes the source's base name, so the sources need different base names. Two
        // that differed only in their ending would share one PDF.
        requests << ConversionRequest{source, path(QFileInfo(source).completeBaseName() + QStringLiteral(".pdf"))};
    }

    const QList<ConversionResult> results = m_converter->convertAll(requests);

    for (int i = 0; i < results.size(); ++i) {
        const ConversionResult &result = results.at(i);
        EXPECT_EQ(result.pageCount, cases[i].pages) << cases[i].source << ": " << result.error.toStdString();
        if (cases[i].pages > 0) {
            // Counts the pages again from the written file, so the number reported by the
            // converter and the PDF itself must agree.
            EXPECT_EQ(PdfTools::pageCount(result.target), cases[i].pages) << cases[i].source;
        } else {
            EXPECT_FALSE(result.ok);
            // The message has to name the source file, since in a batch it is otherwise unclear
            // which file it is about.
            EXPECT_TRUE(result.error.contains(result.source)) << result.error.toStdString();
            // A failed conversion must not leave a partial PDF under the target name.
            EXPECT_FALSE(QFileInfo::exists(result.target)) << cases[i].source;
        }
    }
    // The text checks are an extra: where pdftotext is not installed they are skipped and the page
    // counts above still hold.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        // Shows that the bytes FC, DF and F6 of the text file were read in the Windows code page
        // as ü, ß and ö. Read as UTF-8 they would be invalid and the words would not match.
        EXPECT_TRUE(pdfText(path(QStringLiteral("anhang.pdf"))).contains(QStringLiteral("Grüße aus Köln")));
        EXPECT_TRUE(pdfText(path(QStringLiteral("brief.pdf"))).contains(QStringLiteral("Seite drei")));
    }
}

TEST_F(LibreOfficeConverterTest, TurnsRtfIntoADocxThatLaysOutTheSame)
{
    // Two page breaks make three pages, the count expected after the detour through the DOCX.
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("alt.rtf")), "{\\rtf1\\ansi Erste Seite\\par\\page Zweite Seite\\par\\page Dritte Seite\\par}"));

    const ConversionResult docx = m_converter->convert(path(QStringLiteral("alt.rtf")), path(QStringLiteral("neu.docx")));
    ASSERT_TRUE(docx.ok) << docx.error.toStdString();
    // A DOCX target gives no page count even on success, so -1 alone does not mean failure; ok has
    // to be asked.
    EXPECT_EQ(docx.pageCount, -1);
    // Takes the DOCX just written as its source, so this step also shows that the converter can
    // read its own output.
    const ConversionResult pdf = m_converter->convert(docx.target, path(QStringLiteral("neu.pdf")));

    EXPECT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_EQ(pdf.pageCount, 3);
}

// Letters of one, two and three pages: the count from the layout alone is the count of the PDF.
// A spreadsheet has no layout of pages of its own; its count comes from a PDF that is not kept.
TEST_F(LibreOfficeConverterTest, PageCountWithoutPdfEqualsThePdfsPages)
{
    const QStringList texts{QStringLiteral("Seite eins"), QStringLiteral("Seite zwei"), QStringLiteral("Seite drei")};
    QList<ConversionRequest> requests;
    for (int pages = 1; pages <= 3; ++pages) {
        const QString letter = path(QStringLiteral("brief-%1.docx").arg(pages));
        DocxFixture().pages(texts.mid(0, pages)).save(letter);
        // An empty target asks for the page count alone. Each letter is requested twice in a row,
        // first without and then with a PDF, and the checks below rely on these pairs.
        requests << ConversionRequest{letter, QString()} << ConversionRequest{letter, path(QStringLiteral("brief-%1.pdf").arg(pages))};
    }
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("liste.csv")), "Name;Betrag\nMeier;12\n"));
    requests << ConversionRequest{path(QStringLiteral("liste.csv")), QString()}
             << ConversionRequest{path(QStringLiteral("liste.csv")), path(QStringLiteral("liste.pdf"))};
    // Taken after the sources are written and before anything is converted, so the later
    // difference holds just what the conversion added.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);

    const QList<ConversionResult> results = m_converter->convertAll(requests);

    const int expected[] = {1, 2, 3, 1};
    // Three letters and one spreadsheet, each requested twice, give eight results. The size is
    // asserted because the loop reads them by computed index.
    ASSERT_EQ(results.size(), 2 * std::size(expected));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        // Pair i lies at 2i and 2i + 1: for the spreadsheet, i = 3, these are results 6 and 7.
        const ConversionResult &alone = results.at(2 * i);
        const ConversionResult &withPdf = results.at(2 * i + 1);
        EXPECT_TRUE(alone.ok) << alone.error.toStdString();
        EXPECT_TRUE(alone.target.isEmpty());
        EXPECT_EQ(alone.pageCount, withPdf.pageCount) << alone.source.toStdString();
        EXPECT_EQ(withPdf.pageCount, expected[i]) << withPdf.source.toStdString();
        EXPECT_EQ(PdfTools::pageCount(withPdf.target), expected[i]) << withPdf.source.toStdString();
    }
    // Nothing written for the page counts alone: the new files are the PDFs asked for, and the
    // session keeps no work file.
    QStringList added = QDir(m_dir.path()).entryList(QDir::Files);
    for (const QString &name : before)
        added.removeOne(name);
    // The order counts in this comparison; entryList sorts by name unless told otherwise, and the
    // expected names are written in that order.
    EXPECT_EQ(added, (QStringList{QStringLiteral("brief-1.pdf"), QStringLiteral("brief-2.pdf"), QStringLiteral("brief-3.pdf"),
                                  QStringLiteral("liste.pdf")}));
    // The converter is still running here, so its session folder exists. Just the files directly
    // inside it are looked at; the profiles are subfolders and do not count.
    for (const QFileInfo &session : QDir(m_dir.path()).entryInfoList({QStringLiteral("kelmirad-office-*")}, QDir::Dirs))
        EXPECT_TRUE(QDir(session.filePath()).entryList(QDir::Files).isEmpty()) << session.filePath().toStdString();
}

// Unlike the fixture above, this one provides a folder but no converter. Its tests start their
// own, because they vary the process count, file limit, work folder or profile template, or watch
// a converter end.
class LibreOfficeSessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    LibreOfficeOptions options(int processCount, const QString &workFolder) const
    {
        LibreOfficeOptions options;
        options.processCount = processCount;
        options.workFolder = workFolder;
        return options;
    }

    QTemporaryDir m_dir;
};

// Checks both sides of a restart: the results of all five letters are right, and the processes
// really were replaced in between.
TEST_F(LibreOfficeSessionTest, WorkerRestartedAfterItsFileLimitLosesNothing)
{
    LibreOfficeOptions settings = options(1, m_dir.path());
    // With one process and a limit of two files, the five letters are spread as 0 and 1, then 2
    // and 3, then 4, which takes three processes one after another.
    settings.filesPerProcess = 2;
    LibreOfficeConverter converter(settings);
    ASSERT_TRUE(converter.start()) << converter.errorString().toStdString();
    const QStringList texts{QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")};
    ConversionBatch batch(converter);
    // The office processes at work when the first, third and fifth letter come back.
    QList<QList<qint64>> processesAtResult;
    // Connected before the first letter is added, so no result can arrive unrecorded. Each result
    // appends one list of process ids, taken at that moment.
    QObject::connect(&batch, &ConversionBatch::converted,
                     [&] { processesAtResult << test::processesMentioning(m_dir.path()); });
    for (int i = 0; i < 5; ++i) {
        const QString letter = path(QStringLiteral("brief-%1.docx").arg(i));
        // The page counts run 1, 2, 3, 1, 2, so neighbouring letters differ and a result given to
        // the wrong letter would show.
        DocxFixture().pages(texts.mid(0, 1 + i % 3)).save(letter);
        // Letters 0, 2 and 4 become PDFs, while 1 and 3 are only counted. Each of the first two
        // processes thus reaches its limit with one file of each kind.
        batch.add({letter, i % 2 == 0 ? path(QStringLiteral("brief-%1.pdf").arg(i)) : QString()});
    }

    batch.waitForFinished();

    for (int i = 0; i < 5; ++i) {
        const ConversionResult &result = batch.results().at(i);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.pageCount, 1 + i % 3) << i;
        if (i % 2 == 0) {
            EXPECT_EQ(PdfTools::pageCount(result.target), 1 + i % 3) << i;
        }
    }
    ASSERT_EQ(processesAtResult.size(), 5);
    // These are the first results of the three processes. An empty list has to fail here, because
    // the comparisons below would pass without comparing anything.
    for (int i : {0, 2, 4}) {
        EXPECT_FALSE(processesAtResult.at(i).isEmpty()) << i;
    }
    // No process seen at the first result may still be there at the third or fifth; otherwise the
    // limit would not have led to a restart.
    for (qint64 pid : processesAtResult.at(0)) {
        EXPECT_FALSE(processesAtResult.at(2).contains(pid) || processesAtResult.at(4).contains(pid)) << pid;
    }
    for (qint64 pid : processesAtResult.at(2)) {
        EXPECT_FALSE(processesAtResult.at(4).contains(pid)) << pid;
    }
}

TEST_F(LibreOfficeSessionTest, ProfileTemplateIsMadeOnceAndGivesEveryWorkerAPreparedProfile)
{
    // The parent folder "cache" does not exist yet either, so the first start has to create the
    // whole path.
    const QString templateFolder = path(QStringLiteral("cache/libreoffice-profile"));
    const QString letter = path(QStringLiteral("brief.docx"));
    DocxFixture().pages({QStringLiteral("eins"), QStringLiteral("zwei")}).save(letter);
    // Starts a converter with two processes in a work folder of its own, while the template folder
    // is shared by all three sessions. The caller owns the converter, so a session ends with the
    // block that holds it. EXPECT is used because ASSERT cannot return from a function that has a
    // return value.
    const auto session = [&](const QString &name) {
        const QString work = path(name);
        EXPECT_TRUE(QDir().mkpath(work));
        LibreOfficeOptions settings = options(2, work);
        settings.profileTemplate = templateFolder;
        auto converter = std::make_unique<LibreOfficeConverter>(settings);
        EXPECT_TRUE(converter->start()) << converter->errorString().toStdString();
        return converter;
    };

    {
        const auto converter = session(QStringLiteral("erste"));
        // A separate object on the same folder and version, so the answer does not depend on
        // anything the converter holds in memory.
        const OfficeProfileTemplate profiles(templateFolder, converter->version());
        EXPECT_TRUE(profiles.isUsable());
        const QFileInfoList sessions = QDir(path(QStringLiteral("erste"))).entryInfoList({QStringLiteral("kelmirad-office-*")}, QDir::Dirs);
        ASSERT_EQ(sessions.size(), 1);
        // One profile for each of the two processes, numbered from 1.
        for (const QString &slot : {QStringLiteral("profile-1"), QStringLiteral("profile-2")}) {
            EXPECT_TRUE(OfficeProfileTemplate::isPrepared(sessions.first().filePath() + QLatin1Char('/') + slot)) << slot.toStdString();
        }
        // value(0) yields a default result if the list is empty, so the checks below fail normally
        // instead of reading past the end.
        const ConversionResult result = converter->convertAll({{letter, path(QStringLiteral("brief.pdf"))}}).value(0);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.pageCount, 2);
    }
    // Kept for the next session, not made again; made again once it is damaged.
    ASSERT_TRUE(test::writeFile(templateFolder + QStringLiteral("/merkmal"), "x"));
    {
        const auto converter = session(QStringLiteral("zweite"));
        // The marker file was put there by the test, so it survives only if the template folder
        // was left in place.
        EXPECT_TRUE(QFileInfo::exists(templateFolder + QStringLiteral("/merkmal")));
    }
    // Without this file the template no longer counts as usable, though the folder and the marker
    // are still there.
    ASSERT_TRUE(QFile::remove(templateFolder + QStringLiteral("/user/registrymodifications.xcu")));
    {
        const auto converter = session(QStringLiteral("dritte"));
        // The marker is gone, so the damaged folder was replaced as a whole and not just given
        // back its missing file.
        EXPECT_FALSE(QFileInfo::exists(templateFolder + QStringLiteral("/merkmal")));
        EXPECT_TRUE(OfficeProfileTemplate(templateFolder, converter->version()).isUsable());
        EXPECT_EQ(converter->convertAll({{letter, QString()}}).value(0).pageCount, 2);
    }
}

// LibreOffice keeps a folder of its own in the temporary folder; killed, as every stopped office
// is, it leaves that behind. The offices keep theirs inside the session's work folder instead.
TEST_F(LibreOfficeSessionTest, OfficesLeaveNothingInTheSystemsTemporaryFolder)
{
    const QString temporary = path(QStringLiteral("tmp"));
    const QString work = path(QStringLiteral("arbeit"));
    ASSERT_TRUE(QDir().mkpath(temporary) && QDir().mkpath(work));
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing. The restoring code below needs that difference.
    const QByteArray previous = qgetenv("TMPDIR");
    // Set before the converter starts, because child processes take over the environment as it is
    // when they are started.
    qputenv("TMPDIR", QFile::encodeName(temporary));
    {
        LibreOfficeOptions settings = options(2, work);
        // Kept outside the work folder, since the template outlives the session and the work
        // folder is expected to be empty at the end.
        settings.profileTemplate = path(QStringLiteral("profilvorlage"));
        LibreOfficeConverter converter(settings);
        const bool started = converter.start();
        EXPECT_TRUE(started) << converter.errorString().toStdString();
        const QString letter = path(QStringLiteral("brief.docx"));
        DocxFixture().pages({QStringLiteral("eins"), QStringLiteral("zwei")}).save(letter);
        const QList<ConversionResult> results = converter.convertAll({{letter, path(QStringLiteral("brief.pdf"))}, {letter, QString()}});
        ASSERT_EQ(results.size(), 2);
        for (const ConversionResult &result : results) {
            EXPECT_TRUE(result.ok) << result.error.toStdString();
            EXPECT_EQ(result.pageCount, 2);
        }
        // Checked while the offices are still running, when a folder of theirs in the wrong place
        // would be visible. The check after the stop covers what they might leave behind.
        EXPECT_TRUE(QDir(temporary).isEmpty()) << QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
        converter.stop();
    }
    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
    EXPECT_TRUE(QDir(temporary).isEmpty()) << QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
    // Stopping also has to clear the session's own folder, including what the offices kept there
    // in place of the temporary folder.
    EXPECT_TRUE(QDir(work).isEmpty()) << QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
}

// Reads an entry of the process under /proc. A process that has ended in the meantime gives an
// empty array, which the callers' comparisons treat as no match.
QByteArray fileOfProcess(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The offices (not their workers) among the processes whose command line holds the text.
QList<qint64> officesMentioning(const QString &text)
{
    QList<qint64> offices;
    // The kernel ends "comm" with a line feed, hence the trimming. The worker's command line can
    // hold the same folder name, so the program name decides.
    for (qint64 pid : test::processesMentioning(text))
        if (fileOfProcess(pid, "comm").trimmed() == "soffice.bin")
            offices << pid;
    return offices;
}

// An office shows every file in turn in one hidden frame, also after files it could not load or
// store, and keeps no document open between files.
TEST_F(LibreOfficeSessionTest, OneFrameShowsEveryFileInTurn)
{
    // A single process guarantees that all the files pass through the same office, and that there
    // is one office to question afterwards.
    const LibreOfficeOptions settings = options(1, m_dir.path());
    LibreOfficeConverter converter(settings);
    ASSERT_TRUE(converter.start()) << converter.errorString().toStdString();
    const QStringList texts{QStringLiteral("Seite eins"), QStringLiteral("Seite zwei"), QStringLiteral("Seite drei")};
    for (int pages = 1; pages <= 3; ++pages)
        DocxFixture().pages(texts.mid(0, pages)).save(path(QStringLiteral("brief-%1.docx").arg(pages)));
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("textdatei.docx")), "Dies ist kein Word-Dokument.\n"));
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("liste.csv")), "Name;Betrag\nMeier;12\n"));
    struct Case {
        const char *source;
        const char *target; // nullptr: page count alone
        int pages;          // -1: must fail
    };
    // Both kinds of request follow a failure: brief-3 is counted after the failed PDF, and brief-1
    // is written after the failed count. The last file returns to one already shown, this time
    // with a PDF.
    const Case cases[] = {
        {"brief-2.docx", "brief-2.pdf", 2}, {"textdatei.docx", "textdatei.pdf", -1}, {"brief-3.docx", nullptr, 3},
        {"liste.csv", nullptr, 1},          {"textdatei.docx", nullptr, -1},         {"brief-1.docx", "brief-1.pdf", 1},
        {"brief-3.docx", "brief-3.pdf", 3},
    };
    QList<ConversionRequest> requests;
    for (const Case &c : cases)
        requests << ConversionRequest{path(QString::fromLatin1(c.source)), c.target ? path(QString::fromLatin1(c.target)) : QString()};

    const QList<ConversionResult> results = converter.convertAll(requests);

    ASSERT_EQ(results.size(), std::size(cases));
    for (int i = 0; i < results.size(); ++i) {
        const ConversionResult &result = results.at(i);
        EXPECT_EQ(result.ok, cases[i].pages > 0) << i << ": " << result.error.toStdString();
        EXPECT_EQ(result.pageCount, cases[i].pages) << i;
        if (cases[i].target && cases[i].pages > 0) {
            EXPECT_EQ(PdfTools::pageCount(result.target), cases[i].pages) << i;
            // Looks for the text of the last page: for brief-2 that is texts.at(1), "Seite zwei".
            // The page count alone would not show that the content arrived.
            EXPECT_TRUE(pdfText(result.target).contains(texts.at(cases[i].pages - 1))) << i;
        }
    }
    // Asked from outside: the office's frames and open documents.
    const QList<qint64> offices = officesMentioning(m_dir.path());
    ASSERT_EQ(offices.size(), 1);
    // The arguments in this entry are separated by zero bytes, which a QByteArray holds without
    // ending the search at the first one.
    const QByteArray commandLine = fileOfProcess(offices.first(), "cmdline");
    const qsizetype at = commandLine.indexOf("pipe,name=");
    ASSERT_GE(at, 0);
    // The name lies between "pipe,name=", which is 10 characters long, and the next semicolon.
    // With the match at 20 and the semicolon at 33, mid(30, 3) takes the three characters of the
    // name.
    const QByteArray pipe = commandLine.mid(at + 10, commandLine.indexOf(';', at) - at - 10);
    QProcess ask;
    // A second client connects to the running office through its pipe. It prints the number of
    // frames, whether a document is still open, and whether the single frame is without a layout
    // manager. The pipe name is passed as an argument, so it needs no quoting inside the script.
    ask.start(settings.python, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, uno
local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % sys.argv[1])
desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
frames = desktop.getFrames()
print(frames.getCount(), desktop.getComponents().createEnumeration().hasMoreElements(),
      frames.getCount() == 1 and frames.getByIndex(0).LayoutManager is None)
)"), QString::fromLatin1(pipe)});
    ASSERT_TRUE(ask.waitForFinished(60'000));
    // The frame has no layout manager: no tool bars, menus or docking windows are made for a file.
    EXPECT_EQ(ask.readAllStandardOutput().trimmed(), QByteArray("1 False True")) << ask.readAllStandardError().toStdString();
    // Comes after the questions, because the script needs a living office to connect to.
    converter.stop();
}

TEST_F(LibreOfficeSessionTest, NoOfficeOutlivesStopOrAKilledProgram)
{
    const QString stopped = path(QStringLiteral("gestoppt"));
    const QString killed = path(QStringLiteral("abgeschossen"));
    ASSERT_TRUE(QDir().mkpath(stopped) && QDir().mkpath(killed));
    {
        LibreOfficeConverter converter(options(2, stopped));
        ASSERT_TRUE(converter.start()) << converter.errorString().toStdString();
        // Each worker with its office.
        EXPECT_GE(test::processesMentioning(stopped).size(), 4);
        converter.stop();
        // Asked at once, without waiting: stop may not return before workers and offices have
        // ended.
        EXPECT_TRUE(test::processesMentioning(stopped).isEmpty());
    }

    // The session has to run in a program of its own, as SIGKILL leaves a process no chance to run
    // destructors or stop its offices.
    QProcess program;
    program.start(QStringLiteral(OFFICE_SESSION_CHILD), {killed});
    // The program reports once its session is ready. The limit of five minutes leaves room for a
    // slow first start.
    ASSERT_TRUE(program.waitForReadyRead(300'000)) << program.readAllStandardError().toStdString();
    ASSERT_EQ(program.readAllStandardOutput().trimmed(), QByteArray("bereit"));
    // Collected before the kill, so that the same process ids can be followed afterwards.
    const QList<qint64> offices = test::processesMentioning(killed);
    EXPECT_GE(offices.size(), 4);
    ::kill(pid_t(program.processId()), SIGKILL);
    // Also collects the killed child, so it does not linger as an ended but unreaped process while
    // the others are checked.
    program.waitForFinished();
    // Workers and offices end within a second of the program's death.
    for (qint64 pid : offices)
        EXPECT_TRUE(test::processEnds(pid, 1000)) << pid;
    // Their profiles stay until the next start takes them away.
    const QStringList left = QDir(killed).entryList({QStringLiteral("kelmirad-office-*")}, QDir::Dirs);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(QDir(killed).filePath(left.first() + QStringLiteral("/profile-1"))));
    // The return value lists the folders that were removed, so this checks both the clean-up and
    // its report.
    EXPECT_EQ(WorkFolder::removeLeftovers(killed), QStringList{QDir(killed).filePath(left.first())});
    EXPECT_TRUE(QDir(killed).isEmpty());
    EXPECT_TRUE(QDir(stopped).isEmpty()) << "a stopped session leaves nothing";
}

} // namespace
