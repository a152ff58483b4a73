// The converter's queue, calls, time-outs and retries, driven against a stand-in for soffice.
#include "ConversionBatch.h"
#include "FakeOffice.h"
#include "LibreOfficeConverter.h"
#include "PdfTools.h"
#include "TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelmirad;

namespace {

class FakeOfficeConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char *sub : {"office", "in", "out", "work"})
            ASSERT_TRUE(QDir(m_dir.path()).mkpath(QString::fromLatin1(sub)));
        m_office = std::make_unique<test::FakeOffice>(path("office"));
    }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    LibreOfficeOptions options(int processCount) const
    {
        LibreOfficeOptions options;
        options.executable = m_office->executable();
        options.processCount = processCount;
        options.startTimeoutMs = 500;
        options.fileTimeoutMs = 500;
        options.workFolder = path(QStringLiteral("work"));
        return options;
    }

    // A source whose first line tells the stand-in what to do, and its target beside the others.
    ConversionRequest request(const QString &name, const QByteArray &behaviour)
    {
        const QString source = path(QStringLiteral("in/") + name);
        EXPECT_TRUE(test::writeFile(source, behaviour + '\n'));
        return {source, path(QStringLiteral("out/") + QFileInfo(name).completeBaseName() + QStringLiteral(".pdf"))};
    }

    // Everything left in the work folder, profiles aside.
    QStringList workFiles() const
    {
        QStringList files;
        const QDir work(path(QStringLiteral("work")));
        for (const QString &session : work.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString &entry : QDir(work.filePath(session)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                if (!entry.startsWith(QLatin1String("profile-")))
                    files << entry;
        return files;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<test::FakeOffice> m_office;
};

TEST_F(FakeOfficeConverterTest, BatchKeepsGoodFilesAndNamesEveryFailure)
{
    LibreOfficeConverter converter(options(1));
    ASSERT_TRUE(converter.start()) << converter.errorString().toStdString();
    EXPECT_EQ(converter.version(), QStringLiteral("LibreOffice 7.9.9.9 Attrappe"));

    struct Case {
        const char *name;
        QByteArray behaviour;
        int pages; // -1: must fail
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

    ASSERT_EQ(results.size(), std::size(cases));
    for (int i = 0; i < results.size(); ++i) {
        const Case &c = cases[i];
        const ConversionResult &result = results.at(i);
        EXPECT_EQ(result.source, requests.at(i).source);
        EXPECT_EQ(result.ok, c.pages > 0) << c.name << ": " << result.error.toStdString();
        EXPECT_EQ(result.pageCount, c.pages) << c.name;
        if (c.pages > 0) {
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
    for (qint64 pid : sleepers)
        EXPECT_TRUE(test::processEnds(pid)) << pid;
    EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(u' ').toStdString();
    converter.stop();
    EXPECT_TRUE(QDir(path(QStringLiteral("work"))).isEmpty());
}

TEST_F(FakeOfficeConverterTest, ParallelCallsKeepToTheirSizeAndNeverShareAProfile)
{
    LibreOfficeOptions settings = options(4);
    settings.maxFilesPerCall = 3;
    settings.fileTimeoutMs = 10'000;
    LibreOfficeConverter converter(settings);
    ASSERT_TRUE(converter.start());
    QList<ConversionRequest> requests;
    for (int i = 0; i < 40; ++i)
        requests << request(QStringLiteral("%1.docx").arg(i, 8, 10, QLatin1Char('0')), "PAGES=" + QByteArray::number(1 + i % 5));

    const QList<ConversionResult> results = converter.convertAll(requests);

    for (int i = 0; i < results.size(); ++i) {
        EXPECT_TRUE(results.at(i).ok) << results.at(i).error.toStdString();
        EXPECT_EQ(results.at(i).pageCount, 1 + i % 5);
        EXPECT_EQ(PdfTools::pageCount(requests.at(i).target), 1 + i % 5);
    }
    int files = 0;
    QSet<QString> profiles;
    for (const QString &call : m_office->logLines(QStringLiteral("call"))) {
        const int count = call.section(u' ', 3, 3).toInt();
        EXPECT_LE(count, 3) << call.toStdString();
        files += count;
        profiles << call.section(u' ', 2, 2);
    }
    EXPECT_EQ(files, 40);
    EXPECT_EQ(profiles.size(), 4);
}

TEST_F(FakeOfficeConverterTest, FilesOfTheSameNameFromDifferentFoldersKeepTheirOwnResult)
{
    LibreOfficeConverter converter(options(1));
    ASSERT_TRUE(converter.start());
    ASSERT_TRUE(QDir(path(QStringLiteral("in"))).mkpath(QStringLiteral("zweiter")));
    const ConversionRequest first = request(QStringLiteral("brief.docx"), "PAGES=2");
    ConversionRequest second = request(QStringLiteral("zweiter/brief.docx"), "PAGES=4");
    second.target = path(QStringLiteral("out/brief-2.pdf"));

    const QList<ConversionResult> results = converter.convertAll({first, second});

    EXPECT_EQ(m_office->logLines(QStringLiteral("call")).size(), 1);
    EXPECT_EQ(results.at(0).pageCount, 2);
    EXPECT_EQ(results.at(1).pageCount, 4);
    EXPECT_EQ(PdfTools::pageCount(first.target), 2);
    EXPECT_EQ(PdfTools::pageCount(second.target), 4);
}

TEST_F(FakeOfficeConverterTest, DeliversResultsWhileLaterFilesOfTheCallAreStillOpen)
{
    LibreOfficeConverter converter(options(1));
    ASSERT_TRUE(converter.start());
    ConversionBatch batch(converter);
    QList<int> pendingAtResult;
    QObject::connect(&batch, &ConversionBatch::converted, [&] { pendingAtResult << batch.pendingCount(); });
    batch.add(request(QStringLiteral("1.docx"), "PAGES=1"));
    batch.add(request(QStringLiteral("2.docx"), "PAGES=1"));
    batch.add(request(QStringLiteral("3.docx"), "HANG"));

    batch.waitForFinished();

    // The first file is reported as soon as LibreOffice has moved on, not when the call ends.
    EXPECT_EQ(pendingAtResult.value(0), 2);
    EXPECT_TRUE(batch.results().at(0).ok);
    EXPECT_TRUE(batch.results().at(1).ok);
    EXPECT_FALSE(batch.results().at(2).ok);
}

TEST_F(FakeOfficeConverterTest, StopAbandonsOpenFilesAndKillsTheOffice)
{
    LibreOfficeOptions settings = options(1);
    settings.fileTimeoutMs = 60'000;
    LibreOfficeConverter converter(settings);
    ASSERT_TRUE(converter.start());
    ConversionBatch batch(converter);
    batch.add(request(QStringLiteral("haengt.docx"), "HANG"));
    batch.add(request(QStringLiteral("wartet.docx"), "PAGES=1"));
    QDeadlineTimer deadline(10'000);
    while (m_office->sleeperPids().isEmpty() && !deadline.hasExpired())
        QTest::qWait(20);
    ASSERT_FALSE(m_office->sleeperPids().isEmpty());

    converter.stop();
    batch.waitForFinished();

    for (const ConversionResult &result : batch.results()) {
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(result.source));
        EXPECT_TRUE(result.error.contains(QStringLiteral("Dokumentensitzung wurde beendet"))) << result.error.toStdString();
    }
    EXPECT_TRUE(test::processEnds(m_office->sleeperPids().constFirst()));
    EXPECT_FALSE(converter.isStarted());
    EXPECT_TRUE(QDir(path(QStringLiteral("work"))).isEmpty());
}

TEST_F(FakeOfficeConverterTest, RefusesWhatItCannotConvertAndNamesTheFile)
{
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
        QString named;
        QString error;
    };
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
    EXPECT_TRUE(m_office->logLines(QStringLiteral("call")).isEmpty());
    EXPECT_TRUE(converter.convert(letter.source, letter.target).ok);
}

TEST_F(FakeOfficeConverterTest, ReportsEveryFileWhenTheOfficeProgramVanishes)
{
    LibreOfficeConverter converter(options(2));
    ASSERT_TRUE(converter.start());
    ASSERT_TRUE(QFile::remove(m_office->executable()));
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
    settings.executable = path(QStringLiteral("office/fehlt/soffice"));
    LibreOfficeConverter converter(settings);

    EXPECT_FALSE(converter.start());
    EXPECT_FALSE(converter.isStarted());
    EXPECT_TRUE(converter.errorString().contains(settings.executable)) << converter.errorString().toStdString();
    EXPECT_TRUE(converter.version().isEmpty());
}

} // namespace
