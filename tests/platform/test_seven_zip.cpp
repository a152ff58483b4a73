/*
 * Checks packing and unpacking of 7z archives in two groups. The SevenZip tests run a shell script
 * in the tool's place, which records how it was called and can fail on demand. The SevenZipTool
 * tests need 7zz installed and compare real archives with the files of stage(). Both rely on the
 * same rule: pack() lets the tool write to a name ending in .part, and the archive's own name
 * receives the result only after success.
 */
#include "SevenZip.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelmirad;

namespace {

// The blank, the semicolon, both kinds of quotes and the umlaut would show a password that is
// split, quoted or encoded wrongly on its way. The tests that look for leaks search for its first
// three letters.
const QString Password = QStringLiteral("Geh eim;\"ä'");

void writeFile(const QString &path, const QByteArray &content)
{
    // Creates the parent folders, so callers can name nested files directly.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one and is readable in a
    // failure message.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A stand-in for 7zz that records its arguments, its input and its environment, writes the
// archive named after "--" and ends with the given code and error text.
QString fakeTool(const QTemporaryDir &dir, int exitCode, const QString &errorText)
{
    // cat reads up to the end of the input, so the script finishes only if its caller closes that
    // channel. The loop drops arguments until "--" is the first, which makes the second the
    // archive's path. It writes that file before it exits, so a failing run leaves a half-made
    // archive for pack() to clear away. The error text stands in single quotes and must not
    // contain one itself.
    const QString path = dir.filePath(QStringLiteral("fake7zz"));
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "rec=%1\n"
                                          "printf '%s\\n' \"$@\" > \"$rec/args\"\n"
                                          "cat > \"$rec/stdin\"\n"
                                          "env > \"$rec/env\"\n"
                                          "pwd > \"$rec/pwd\"\n"
                                          "while [ \"$1\" != \"--\" ]; do shift; done\n"
                                          "echo partial > \"$2\"\n"
                                          "printf '%s' '%2' >&2\n"
                                          "exit %3\n")
                               .arg(dir.path(), errorText)
                               .arg(exitCode);
    writeFile(path, script.toUtf8());
    // Without the execute permission the script could not be started as a program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A staging folder as the packages use it: two folders and a nested binary file.
QString stage(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath(QStringLiteral("stage"));
    QByteArray binary;
    // 7 and 256 have no common factor, so every byte value occurs, in a cycle of 256. For example,
    // i = 37 gives 259 % 256 = 3.
    for (int i = 0; i < 5000; ++i)
        binary.append(char(i * 7 % 256));
    writeFile(folder + QStringLiteral("/Datenbank/daten.db"), binary);
    writeFile(folder + QStringLiteral("/Vorlagen/Unter Ordner/Brief ä.docx"), "Vorlage");
    writeFile(folder + QStringLiteral("/Sonstiges/errmsg.txt"), "Fehler");
    return folder;
}

TEST(SevenZip, ThePasswordReachesTheToolOnlyThroughItsInput)
{
    QTemporaryDir dir;
    const QString folder = stage(dir);
    const QString archive = dir.filePath(QStringLiteral("paket.7z"));
    SevenZip(fakeTool(dir, 0, QString())).pack(archive, folder, {QStringLiteral("Datenbank"), QStringLiteral("Vorlagen")}, Password);

    // The line end finishes the entry, as a user typing the password would.
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("stdin"))), Password.toUtf8() + '\n');
    const QByteArray arguments = readFile(dir.filePath(QStringLiteral("args")));
    // The bare -p makes the tool ask for the password, so none appears in the arguments. After
    // "--" a name is no longer read as a switch. The entries are relative, which is why the
    // working folder checked below has to be the staging folder.
    EXPECT_EQ(arguments, "a\n-t7z\n-mx=5\n-m0=BZip2\n-bso0\n-bsp0\n-mhe=on\n-p\n--\n" + QFile::encodeName(archive) + ".part\nDatenbank\nVorlagen\n");
    EXPECT_FALSE(arguments.contains("Geh"));
    EXPECT_FALSE(readFile(dir.filePath(QStringLiteral("env"))).contains("Geh"));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("pwd"))).trimmed(), QFile::encodeName(folder));
    // The script wrote this text to the .part file, so finding it here shows that the file was
    // renamed.
    EXPECT_EQ(readFile(archive), "partial\n");
    EXPECT_FALSE(QFile::exists(archive + QStringLiteral(".part")));
}

TEST(SevenZip, AFailureLeavesNothingUnderEitherNameAndKeepsAnOlderArchive)
{
    const struct {
        const char *name;
        int exitCode;
        QString errorText;
        QString expected;
    } cases[] = {
        {"error text", 2, QStringLiteral("ERROR: No space left on device"), QStringLiteral("ERROR: No space left on device")},
        {"warning only", 1, QStringLiteral("WARNING: Datei fehlt"), QStringLiteral("WARNING: Datei fehlt")},
        {"silent", 7, QString(), QStringLiteral("7zz endete mit Code 7.")},
    };
    // A mere warning, code 1, counts as a failure as well. If the tool writes nothing, the message
    // is made from its exit code, as in the case with 7.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("paket.7z"));
        // The older archive has to survive, so a new one may not replace it before the tool has
        // succeeded.
        writeFile(archive, "older archive");
        try {
            SevenZip(fakeTool(dir, c.exitCode, c.errorText)).pack(archive, stage(dir), {QStringLiteral("Datenbank")}, Password);
            ADD_FAILURE() << "no failure";
        } catch (const SevenZipError &e) {
            EXPECT_EQ(e.message(), c.expected);
        }
        EXPECT_EQ(readFile(archive), "older archive");
        EXPECT_FALSE(QFile::exists(archive + QStringLiteral(".part")));
    }
}

TEST(SevenZip, AMissingToolIsAFailure)
{
    QTemporaryDir dir;
    const SevenZip tool(QStringLiteral("/nonexistent/7zz"));
    EXPECT_FALSE(tool.isAvailable());
    const QString archive = dir.filePath(QStringLiteral("paket.7z"));
    EXPECT_THROW(tool.pack(archive, stage(dir), {QStringLiteral("Datenbank")}, Password), SevenZipError);
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_THROW(tool.unpack(archive, Password, dir.filePath(QStringLiteral("out"))), SevenZipError);
}

// The real tool from here on.

QStringList allFiles(const QString &folder)
{
    // Collects paths relative to the folder by calling itself: for Vorlagen the inner call returns
    // "Unter Ordner/Brief ä.docx", which gets "Vorlagen/" in front. Empty folders add nothing and
    // a missing folder gives an empty list. The sorting makes the result comparable with a fixed
    // list.
    QStringList files;
    QDir base(folder);
    const auto entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            for (const QString &inner : allFiles(entry.filePath()))
                files << entry.fileName() + QLatin1Char('/') + inner;
        } else {
            files << entry.fileName();
        }
    }
    files.sort();
    return files;
}

TEST(SevenZipTool, OpensWithThePasswordOnlyAndGivesTheFilesBack)
{
    QTemporaryDir dir;
    const SevenZip tool;
    ASSERT_TRUE(tool.isAvailable()) << "7zz is not installed";
    const QString folder = stage(dir);
    const QString archive = dir.filePath(QStringLiteral("paket.7z"));
    tool.pack(archive, folder, {QStringLiteral("Datenbank"), QStringLiteral("Vorlagen"), QStringLiteral("Sonstiges")}, Password);
    ASSERT_TRUE(QFile::exists(archive));
    EXPECT_FALSE(QFile::exists(archive + QStringLiteral(".part")));

    const QString out = dir.filePath(QStringLiteral("out"));
    tool.unpack(archive, Password, out);
    const QStringList expected{QStringLiteral("Datenbank/daten.db"), QStringLiteral("Sonstiges/errmsg.txt"),
                               QStringLiteral("Vorlagen/Unter Ordner/Brief ä.docx")};
    // The expected names are written in sorted order, since allFiles() sorts its result.
    ASSERT_EQ(allFiles(out), expected);
    for (const QString &file : expected)
        EXPECT_EQ(readFile(out + QLatin1Char('/') + file), readFile(folder + QLatin1Char('/') + file)) << file.toStdString();

    const QString wrong = dir.filePath(QStringLiteral("wrong"));
    try {
        tool.unpack(archive, QStringLiteral("falsch"), wrong);
        ADD_FAILURE() << "opened with a wrong password";
    } catch (const SevenZipError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Wrong password"))) << e.message().toStdString();
    }
    // Holds whether the folder was never created or was left with empty folders; only a file in it
    // would fail.
    EXPECT_TRUE(allFiles(wrong).isEmpty());

    // The names are encrypted as well: a listing without the password shows none of them.
    QProcess list;
    list.start(QStringLiteral("7zz"), {QStringLiteral("l"), archive});
    // The tool asks for the password when it meets encrypted names. With its input closed it ends
    // instead of waiting for an answer.
    list.closeWriteChannel();
    ASSERT_TRUE(list.waitForFinished(30000));
    const QByteArray listing = list.readAllStandardOutput() + list.readAllStandardError();
    EXPECT_NE(list.exitCode(), 0);
    for (const char *name : {"Datenbank", "Vorlagen", "Sonstiges", "daten.db", "errmsg"})
        EXPECT_FALSE(listing.contains(name)) << name;
}

TEST(SevenZipTool, AnEmptyPasswordMakesAnOpenArchive)
{
    QTemporaryDir dir;
    const SevenZip tool;
    const QString folder = stage(dir);
    const QString archive = dir.filePath(QStringLiteral("offen.7z"));
    // Both calls get an empty password, so the archive has to open without one.
    tool.pack(archive, folder, {QStringLiteral("Sonstiges")}, QString());
    const QString out = dir.filePath(QStringLiteral("out"));
    tool.unpack(archive, QString(), out);
    EXPECT_EQ(readFile(out + QStringLiteral("/Sonstiges/errmsg.txt")), "Fehler");
}

TEST(SevenZipTool, AMissingEntryFailsWithTheToolsText)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("paket.7z"));
    try {
        // One entry exists and one does not. The tool could still pack the first, but an
        // incomplete archive has to count as a failure and be removed.
        SevenZip().pack(archive, stage(dir), {QStringLiteral("Datenbank"), QStringLiteral("fehlt")}, Password);
        ADD_FAILURE() << "no failure";
    } catch (const SevenZipError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("fehlt"))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_FALSE(QFile::exists(archive + QStringLiteral(".part")));
}

} // namespace
