/*
 * Checks the daily log: a call appends one line with date and time to a file named after the day
 * in the logs folder, and returns 0, or -1 if it cannot write. The fixture fixes the program clock
 * and the locale, so the tests can compare the files byte for byte.
 */
#include "Clock.h"
#include "clsLog.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelmirad;

namespace {

class DailyLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setProgramClock(&clock);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        QLocale::setDefault(previous);
        setProgramClock(nullptr);
    }

    // Writes each code unit low byte first: € is U+20AC and becomes AC 20. No byte order mark is
    // put in front.
    static QByteArray utf16le(const QString &text)
    {
        QByteArray bytes;
        for (const QChar c : text) {
            bytes.append(char(c.unicode() & 0xff));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        // The marker keeps a missing file from looking like an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Taken when the fixture is constructed, before SetUp changes the default.
    QLocale previous;
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2024, 6, 5), QTime(9, 30, 5))};
};

TEST_F(DailyLogTest, OneLinePerCallInTheFileOfTheDayAsUtf16WithoutByteOrderMark)
{
    TsbLog log(dir.path());
    EXPECT_EQ(log.WriteLog(QStringLiteral("Dokument (BuildSQL): Grüße €")), 0);
    // 61 seconds take 09:30:05 to 09:31:06.
    clock.advance(61000);
    EXPECT_EQ(log.WriteLog(QStringLiteral("zweite Zeile")), 0);

    const QString file = dir.filePath("logs/2024-06-05.log");
    EXPECT_EQ(log.fileName(), file);
    EXPECT_EQ(read(file), utf16le(QStringLiteral("05.06.24 09:30:05: Dokument (BuildSQL): Grüße €\r\n"
                                                 "05.06.24 09:31:06: zweite Zeile\r\n")));
}

TEST_F(DailyLogTest, ANewDayStartsANewFile)
{
    TsbLog log;
    EXPECT_EQ(log.Init(dir.path()), 0);
    log.WriteLog("heute");
    // The log object stays the same, so the file must be chosen by the date at the time of the
    // call.
    clock.advance(24LL * 3600 * 1000);
    log.WriteLog("morgen");
    EXPECT_EQ(read(dir.filePath("logs/2024-06-05.log")), utf16le("05.06.24 09:30:05: heute\r\n"));
    EXPECT_EQ(read(dir.filePath("logs/2024-06-06.log")), utf16le("06.06.24 09:30:05: morgen\r\n"));
}

TEST_F(DailyLogTest, AMissingLogsFolderIsCreated)
{
    TsbLog log(dir.filePath("neu"));
    EXPECT_EQ(log.WriteLog("erste"), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("neu/logs/2024-06-05.log")));
}

TEST_F(DailyLogTest, AnUnwritableLogReportsMinusOne)
{
    // A plain file with this name keeps the logs folder from being created.
    QFile blocker(dir.filePath("logs"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TsbLog log(dir.path());
    EXPECT_EQ(log.WriteLog("geht nicht"), -1);
}

TEST_F(DailyLogTest, ALongLineIsWrittenWhole)
{
    TsbLog log(dir.path());
    const QString text(5000, QLatin1Char('a'));
    EXPECT_EQ(log.WriteLog(text), 0);
    // 19 characters of time stamp, 5000 of text and 2 for the line end make 5021 characters, or
    // 10042 bytes.
    EXPECT_EQ(read(log.fileName()), utf16le("05.06.24 09:30:05: " + text + "\r\n"));
}

} // namespace
