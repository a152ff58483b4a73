// Work folders carry their owner's mark; a later start removes those of owners that are gone.
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace kelmirad;

namespace {

// A program that holds a work folder in base; the folder's path.
QString startOwner(QProcess &program, const QString &base)
{
    program.start(QStringLiteral(OFFICE_SESSION_CHILD), {base, QStringLiteral("nur-ordner")});
    if (!program.waitForReadyRead(30'000))
        return QString();
    const QByteArray line = program.readLine().trimmed();
    return line.startsWith("bereit ") ? QString::fromLocal8Bit(line.mid(7)) : QString();
}

TEST(WorkFolderTest, AKilledOwnersFolderGoesWhileTheFoldersOfLiveOwnersStay)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());

    QProcess killed;
    const QString leftover = startOwner(killed, base.path());
    ASSERT_FALSE(leftover.isEmpty()) << killed.readAllStandardError().toStdString();
    QFile profile(QDir(leftover).filePath(QStringLiteral("profile-1/registrymodifications.xcu")));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(profile).path()) && profile.open(QIODevice::WriteOnly));
    profile.close();
    ::kill(pid_t(killed.processId()), SIGKILL);
    killed.waitForFinished();

    QProcess running;
    const QString otherProgram = startOwner(running, base.path());
    ASSERT_FALSE(otherProgram.isEmpty());
    const WorkFolder own(QStringLiteral("kelmirad-liste"), base.path());
    // A folder without a mark belongs to nobody we know of.
    const QString unmarked = base.filePath(QStringLiteral("kelmirad-fremd"));
    ASSERT_TRUE(QDir().mkpath(unmarked));

    EXPECT_EQ(WorkFolder::removeLeftovers(base.path()), QStringList{leftover});
    EXPECT_FALSE(QFileInfo::exists(leftover));
    for (const QString &kept : {otherProgram, own.path(), unmarked})
        EXPECT_TRUE(QFileInfo(kept).isDir()) << kept.toStdString();

    running.kill();
    running.waitForFinished();
    EXPECT_EQ(WorkFolder::removeLeftovers(base.path()), QStringList{otherProgram}) << "its owner is gone now";
}

// The program is killed at each step of removing its work folder: whatever the step left, the next
// start finds it and finishes the removal.
TEST(WorkFolderTest, ARemovalAKillInterruptedIsFinishedByTheNextStart)
{
    for (const char *step : {"vermerkt", "freigegeben", "umbenannt", "teilweise", "leer"}) {
        SCOPED_TRACE(step);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        QProcess program;
        program.start(QStringLiteral(OFFICE_SESSION_CHILD), {base.path(), QStringLiteral("entfernen"), QLatin1String(step)});
        ASSERT_TRUE(program.waitForFinished(30'000));
        const QByteArray output = program.readAllStandardOutput().trimmed();
        ASSERT_EQ(program.exitStatus(), QProcess::CrashExit) << output.toStdString() << program.readAllStandardError().toStdString();
        ASSERT_TRUE(output.startsWith("bereit ")) << output.toStdString();
        const QString folder = QString::fromLocal8Bit(output.mid(7));
        // The kill left the folder, under its own name or the one it is removed under.
        const QStringList left = QDir(base.path()).entryList({QStringLiteral("kelmirad-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(left.first().startsWith(QFileInfo(folder).fileName())) << left.first().toStdString();

        EXPECT_EQ(WorkFolder::removeLeftovers(base.path()).join(' ').toStdString(), QDir(base.path()).filePath(left.first()).toStdString());
        EXPECT_EQ(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ').toStdString(), "");
    }
}

TEST(WorkFolderTest, AFolderGoesWithItsOwnerObjectAndOneThatCannotBeMadeSaysWhy)
{
    QTemporaryDir base;
    QString path;
    {
        const WorkFolder folder(QStringLiteral("kelmirad-liste"), base.path());
        path = folder.path();
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_EQ(folder.filePath(QStringLiteral("1.xlsx")), path + QStringLiteral("/1.xlsx"));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    const QString missing = base.filePath(QStringLiteral("fehlt/auch"));
    try {
        const WorkFolder nowhere(QStringLiteral("kelmirad-liste"), missing);
        ADD_FAILURE() << "made in a folder that does not exist";
    } catch (const WorkFolderError &e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
    }
}

} // namespace
