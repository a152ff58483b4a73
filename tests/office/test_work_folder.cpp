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
