/*
 * Checks how the files of a run are copied between the run's folder and an archive folder, and
 * that copying and deleting are separate steps. The fixture builds one run with three files and a
 * subfolder; export and import then hand back the copied names in a TAktionFiles and return 1, or
 * 0 when there was nothing to copy. The sources go only when removeFolderFiles is called with that
 * result, so a failed copy can leave them complete. The last test calls the copy function
 * directly, without a run.
 */
#include "FolderFiles.h"
#include "RunsFixture.h"
#include "UtilityErrors.h"

#include <QFile>
#include <QFileInfo>

using namespace kelmirad;
using kelmirad::test::RunsTest;

namespace {

// The ASSERT only leaves this helper: the calling test runs on after a failed open, with the
// failure already recorded.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

// The marker for a file that can't be opened keeps a missing file apart from an empty one in the
// comparisons.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

class RunFilesTest : public RunsTest {
protected:
    void SetUp() override
    {
        RunsTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the code below could use an unprepared runs.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(runs->CreateAktion("Lauf", "tester", false, "pc"), 1);
        folder = runs->GetFolder();
        writeFile(folder + "/00000001.docx", "Brief eins");
        // 3 << 20 is 3,145,728 bytes, so the later comparisons also cover a file of several
        // megabytes, not just a few words.
        writeFile(folder + "/00000001.pdf", QByteArray(3 << 20, 'p'));
        writeFile(folder + "/Beraterliste.pdf", "Liste");
        ASSERT_TRUE(QDir(folder).mkpath("Unterordner"));
        writeFile(folder + "/Unterordner/bleibt.txt", "bleibt");
        target = archive.path() + "/Archivierte Aktionen/2024-06-05_00001/Aktionsdateien";
    }

    QString folder;
    QString target;
};

TEST_P(RunFilesTest, ExportCopiesTheFilesAndLeavesTheSources)
{
    ASSERT_TRUE(QDir().mkpath(target));
    // The older copy differs in content, so the test can tell replacing a file from skipping one
    // that exists.
    writeFile(target + "/00000001.docx", "alte Fassung");

    TAktionFiles files;
    EXPECT_EQ(runs->ExportAktionFiles(1, target, files), 1);

    const QStringList all{"00000001.docx", "00000001.pdf", "Beraterliste.pdf"};
    EXPECT_EQ(filesIn(target), all);
    EXPECT_EQ(files.names, all);
    EXPECT_EQ(files.runFolder, folder);
    EXPECT_EQ(readFile(target + "/00000001.docx"), "Brief eins") << "a file of the same name is replaced";
    EXPECT_EQ(readFile(target + "/00000001.pdf"), QByteArray(3 << 20, 'p'));
    EXPECT_EQ(filesIn(folder), all) << "the sources go only once the run has left the database";
    EXPECT_FALSE(QFileInfo::exists(target + "/Unterordner"));

    // Only the names listed are removed, which is why the subfolder and its file are still there
    // afterwards.
    removeFolderFiles(files.runFolder, files.names);
    EXPECT_EQ(filesIn(folder), QStringList());
    EXPECT_EQ(readFile(folder + "/Unterordner/bleibt.txt"), "bleibt");
}

TEST_P(RunFilesTest, ImportBringsTheFilesBackAndMakesTheRunFolder)
{
    TAktionFiles files;
    ASSERT_EQ(runs->ExportAktionFiles(1, target, files), 1);
    // The whole run folder goes, subfolder included, so the import has to create it before it can
    // copy.
    ASSERT_TRUE(QDir(folder).removeRecursively());

    EXPECT_EQ(runs->ImportAktionFiles(1, target, files), 1);

    EXPECT_EQ(filesIn(folder), (QStringList{"00000001.docx", "00000001.pdf", "Beraterliste.pdf"}));
    EXPECT_EQ(files.names, filesIn(folder));
    EXPECT_EQ(readFile(folder + "/Beraterliste.pdf"), "Liste");
    EXPECT_EQ(filesIn(target).size(), 3) << "the archive stays until the import is committed";
}

TEST_P(RunFilesTest, NothingToMoveForAMissingRunOrFolder)
{
    TAktionFiles files;
    EXPECT_EQ(runs->ExportAktionFiles(2, target, files), 0);
    EXPECT_EQ(runs->ImportAktionFiles(1, archive.path() + "/fehlt", files), 0);
    ASSERT_EQ(runs->CreateAktion("ohne Ordner", "tester", false, "pc"), 2);
    // CreateAktion made run 2 current, so this is run 2's folder; the member folder still points
    // to run 1, whose three files are counted at the end.
    ASSERT_TRUE(QDir(runs->GetFolder()).removeRecursively());
    EXPECT_EQ(runs->ExportAktionFiles(2, target, files), 0);
    EXPECT_FALSE(QDir(target).exists());
    EXPECT_EQ(filesIn(folder).size(), 3);
}

TEST_P(RunFilesTest, AFileThatCannotBeCopiedKeepsEverySourceAndNoCopy)
{
    // A folder in the way of the second file's copy.
    ASSERT_TRUE(QDir().mkpath(target + "/00000001.pdf"));

    TAktionFiles files;
    EXPECT_THROW(runs->ExportAktionFiles(1, target, files), FileError);

    // filesIn lists files only, so the blocking folder 00000001.pdf, which is still in the target,
    // doesn't show up here.
    EXPECT_EQ(filesIn(target), QStringList()) << "the first file's copy is removed again";
    EXPECT_EQ(filesIn(folder), (QStringList{"00000001.docx", "00000001.pdf", "Beraterliste.pdf"}));
    EXPECT_EQ(readFile(folder + "/00000001.pdf"), QByteArray(3 << 20, 'p'));
}

KELMIRAD_BACKENDS(RunFilesTest);

TEST(FolderFilesTest, AFolderIsNeverMovedOntoItself)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.path() + "/brief.docx", "Brief");
    // The trailing slash makes the two paths differ as text although they name one folder, so
    // comparing the plain strings would not be enough to refuse the copy.
    EXPECT_THROW(copyFolderFiles(dir.path(), dir.path() + "/"), FileError);
    EXPECT_EQ(readFile(dir.path() + "/brief.docx"), "Brief");
}

} // namespace
