/*
 * Checks how files are found in a folder without regard to case, and how names that would leave
 * the folder are recognised. The lookup tests create empty files in a temporary folder, ask for
 * them in other spellings and expect the path as it is spelled on disk. The name tests work on
 * text alone.
 */
#include "FileLookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kelmirad::FileLookup;

namespace {

void touch(const QString &path)
{
    // Missing parent folders come first, since opening a file does not create them. A failed
    // ASSERT leaves this helper, not the calling test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(FileLookup, FindsNamesWithoutRegardToCase)
{
    QTemporaryDir dir;
    touch(dir.filePath("Einzel.docx"));
    touch(dir.filePath("Unterschrift/Müller Jörg.png"));
    touch(dir.filePath("infotext/Grundbuch.DOCX"));
    touch(dir.filePath("Mahnung_äöüß.docx"));

    // Folder parts are matched like the file name, and a backslash separates like a slash. ß does
    // not match SS. A folder, a name without its extension and an empty name find nothing.
    struct Case {
        const char *asked;
        const char *found; // relative to the folder, nullptr for none
    } cases[] = {
        {"EINZEL.docx", "Einzel.docx"},
        {"einzel.DOCX", "Einzel.docx"},
        {"UNTERSCHRIFT/MÜLLER JÖRG.PNG", "Unterschrift/Müller Jörg.png"},
        {"Infotext\\grundbuch.docx", "infotext/Grundbuch.DOCX"},
        {"MAHNUNG_ÄÖÜß.DOCX", "Mahnung_äöüß.docx"},
        {"MAHNUNG_ÄÖÜSS.docx", nullptr},
        {"Einzel", nullptr},
        {"Unterschrift", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        const QString found = FileLookup::find(dir.path(), QString::fromUtf8(c.asked));
        if (c.found)
            EXPECT_EQ(found, QDir(dir.path()).filePath(QString::fromUtf8(c.found))) << c.asked;
        else
            EXPECT_TRUE(found.isEmpty()) << c.asked;
    }
    // There is no .dotx here, so the second extension gives the match.
    EXPECT_EQ(FileLookup::findWithExtension(dir.path(), "EINZEL", {".dotx", ".docx"}), dir.filePath("Einzel.docx"));
    EXPECT_TRUE(FileLookup::findWithExtension(dir.path(), "Sammel", {".dotx", ".docx"}).isEmpty());
}

TEST(FileLookup, ExactSpellingWinsOverAnotherCase)
{
    // Both files can exist side by side only on a case-sensitive file system.
    QTemporaryDir dir;
    touch(dir.filePath("brief.docx"));
    touch(dir.filePath("BRIEF.docx"));
    EXPECT_EQ(FileLookup::find(dir.path(), "BRIEF.docx"), dir.filePath("BRIEF.docx"));
    EXPECT_EQ(FileLookup::find(dir.path(), "brief.docx"), dir.filePath("brief.docx"));
}

TEST(FileLookup, PlainNamesStayInsideTheirFolder)
{
    for (const char *name : {"Einzelbrief", "Brief 2024", "Mahnung-1", "KREDIT..ALT", "..KREDIT", "KREDIT.."})
        EXPECT_TRUE(FileLookup::isPlainName(QString::fromUtf8(name))) << name;
    for (const char *name : {"../Einzel", "a/b", "a\\b", "..", ".", "  "})
        EXPECT_FALSE(FileLookup::isPlainName(QString::fromUtf8(name))) << name;
    // Blanks around the two dots do not hide them, and an empty name does not count as leading
    // out.
    for (const char *name : {"../Einzel", "..\\Einzel", "a/b", " .. ", "."})
        EXPECT_TRUE(FileLookup::leadsOutOfFolder(QString::fromUtf8(name))) << name;
    for (const char *name : {"KREDIT..ALT", "", "Einzel"})
        EXPECT_FALSE(FileLookup::leadsOutOfFolder(QString::fromUtf8(name))) << name;
}

} // namespace
