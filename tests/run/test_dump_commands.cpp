// The main window's command "Export der Datenbank": what it writes and tells.
#include "MainDatabaseFixture.h"
#include "clsExport.h"
#include "uBusyState.h"
#include "uDumpCommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kelmirad;

namespace {

// Gives the export command a temporary target folder and an exporter on the test database, which
// the command finds through the global MyExport.
class DumpCommandsTest : public test::MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        exporter = std::make_unique<TExport>(db());
        MyExport = exporter.get();
    }
    void TearDown() override
    {
        // Cleared before the base closes down, so the global no longer leads to an exporter whose
        // database is going away.
        MyExport = nullptr;
        MainDatabaseTest::TearDown();
    }
    QByteArray read(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened yields an empty array, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    std::unique_ptr<TExport> exporter;
};

TEST_P(DumpCommandsTest, TheDumpGoesIntoTheExportFolderWhileTheWindowIsBusy)
{
    db().exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Ort) VALUES (7, 'Nordstadt')"));
    QList<bool> busy;
    // The lambda writes to a local list, so the connection is cut again once the command has
    // returned.
    const QMetaObject::Connection watch = QObject::connect(&BusyState(), &TBusyState::busyChanged, [&busy](bool b) { busy << b; });
    const QString file = dir.filePath(QStringLiteral("daten.txt"));

    EXPECT_EQ(TDumpCommands::OnExportDatenbank(dir.path()), 1);
    QObject::disconnect(watch);
    EXPECT_EQ(ui.texts("information").join('|').toStdString(),
              ("Die Datenbank wurde in die Datei " + QDir::toNativeSeparators(file) + " exportiert.").toStdString());
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    // Compared as raw bytes. The text sought below is given with its length, 12 characters of two
    // bytes each making 24, because a C string would end at its first zero byte.
    const QByteArray bytes = read(file);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes.size() % 2048, 0);
    // "Nordstadt"; in UTF-16LE.
    EXPECT_TRUE(bytes.contains(QByteArray("\"\0N\0o\0r\0d\0s\0t\0a\0d\0t\0\"\0;\0", 24)));
    // The dump is written under this name first, and nothing of it may remain after success.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".teil")));
}

// A dump that cannot be written leaves the one before whole and says why.
TEST_P(DumpCommandsTest, AFailedDumpKeepsTheOldOneAndSaysWhy)
{
    const QString file = dir.filePath(QStringLiteral("daten.txt"));
    {
        // The block closes the file, so "alt" is on disk before the export starts.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    // Where the new dump is written first, a folder stands in the way.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("daten.txt.teil")));

    EXPECT_EQ(TDumpCommands::OnExportDatenbank(dir.path()), -1);
    const QStringList errors = ui.texts("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Datenbank konnte nicht exportiert werden.\r\nIni: Datei nicht schreibbar.\r\n")))
        << errors.first().toStdString();
    EXPECT_EQ(read(file), QByteArray("alt"));
    EXPECT_TRUE(ui.texts("information").isEmpty());
}

} // namespace

KELMIRAD_BACKENDS(DumpCommandsTest);
