/*
 * Checks that a crash leaves a readable report in a folder and still ends the process. Each crash
 * happens in a child process started by EXPECT_DEATH, so the handlers set by Install never reach
 * the test program itself. The report files are the only thing that passes from the child to the
 * parent, which reads them after the child has died.
 */
#include "uCrashReport.h"
#include "uVersion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

namespace {

void throwUncaught()
{
    throw std::runtime_error("Tabelle Aktion fehlt");
}
// Called through a pointer, so that the compiler cannot see that the exception ends the program.
void (*volatile thrower)() = throwUncaught;

// Returns the text of each report in the folder. A folder that does not exist gives an empty list,
// so the size checks in the tests also notice a report that was not written.
QStringList reports(const QString &folder)
{
    QStringList texts;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("absturz-*.txt")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            texts << QString::fromUtf8(file.readAll());
    }
    return texts;
}

class CrashReportTest : public ::testing::Test {
protected:
    // The child forked for the death must write into this test's folder.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
    // The logs folder below it is not created here, so Install has to make it.
    QTemporaryDir m_dir;
    QString logs() const { return m_dir.filePath(QStringLiteral("logs")); }
};

TEST_F(CrashReportTest, AFatalSignalWritesAReportWithTheVersionAndStillEndsTheProcess)
{
    const QString folder = logs();
    EXPECT_DEATH(
        {
            TCrashReport::Install(folder);
            std::raise(SIGSEGV);
        },
        "");
    const QStringList texts = reports(folder);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("Kelmirad Version: v") + GetVersionString() + QLatin1Char('\n')))
        << texts.first().toStdString();
    EXPECT_TRUE(texts.first().contains(QStringLiteral("Ursache: Signal %1").arg(SIGSEGV)));
    EXPECT_TRUE(texts.first().contains(QStringLiteral("Aufrufstapel:")));
}

TEST_F(CrashReportTest, AnUncaughtExceptionIsReportedWithItsText)
{
    const QString folder = logs();
    EXPECT_DEATH(
        {
            TCrashReport::Install(folder);
            // Nobody catches it: a function that may not throw ends the program with it.
            []() noexcept { thrower(); }();
        },
        "");
    const QStringList texts = reports(folder);
    ASSERT_EQ(texts.size(), 1) << "the abort after the report writes no second one";
    EXPECT_TRUE(texts.first().contains(QStringLiteral("Ursache: nicht abgefangene Ausnahme: Tabelle Aktion fehlt")))
        << texts.first().toStdString();
}

TEST_F(CrashReportTest, AFolderThatCannotBeMadeIsRefused)
{
    // A plain file takes the place of the parent folder, so no folder can be made below it.
    QFile blocker(m_dir.filePath(QStringLiteral("datei")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(TCrashReport::Install(m_dir.filePath(QStringLiteral("datei/logs"))));
}

} // namespace
