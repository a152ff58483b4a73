/*
 * Checks the helpers that turn names from outside into paths and file names. One joins a name to a
 * base folder or gives an empty text, one tells whether a name has no folder part, and one
 * replaces characters that file systems refuse.
 */
#include "SafePath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Names from archives and info files: what stays inside the base folder, and what does not.
TEST(SafePath, NamesThatLeaveTheBaseFolderAreRefused)
{
    QTemporaryDir base;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(base.isValid() && elsewhere.isValid());
    ASSERT_TRUE(QDir(base.path()).mkpath("tester/2024-06-05_0001"));
    // Three links: one leads out of the base folder, one stays inside it, and one points at
    // nothing. Only the second may be followed; its result keeps the link's name.
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.path() + "/nach-draussen"));
    ASSERT_TRUE(QFile::link(base.path() + "/tester", base.path() + "/nach-drinnen"));
    ASSERT_TRUE(QFile::link(base.path() + "/gibt-es-nicht", base.path() + "/ins-leere"));
    // An empty second value means refused. "tester/.." is refused too, although it leads no
    // further than the base folder itself.
    const struct {
        const char *name;
        QString inside;
    } cases[] = {
        {"tester/2024-06-05_0001", base.path() + "/tester/2024-06-05_0001"},
        {"tester\\2024-06-05_0001", base.path() + "/tester/2024-06-05_0001"},
        {"  neu/noch-nicht-da  ", base.path() + "/neu/noch-nicht-da"},
        {"./tester", base.path() + "/tester"},
        {"nach-drinnen/lauf", base.path() + "/nach-drinnen/lauf"},
        {"../../x", ""},
        {"tester/../../x", ""},
        {"tester\\..\\..\\x", ""},
        {"tester/..", ""},
        {"/etc/passwd", ""},
        {"\\\\server\\share", ""},
        {"C:\\Aktionen", ""},
        {"c:Aktionen", ""},
        {"nach-draussen", ""},
        {"nach-draussen/lauf", ""},
        {"ins-leere", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kelmirad::pathInside(base.path(), QString::fromUtf8(c.name)), c.inside) << c.name;
    EXPECT_EQ(kelmirad::pathInside("", "tester"), "") << "no base, no path";
}

TEST(SafePath, PlainFileNamesHaveNoFolderPart)
{
    for (const char *name : {"00000011.docx", "Beraterliste.pdf", "..docx", "a b.pdf"})
        EXPECT_TRUE(kelmirad::isPlainFileName(QString::fromUtf8(name))) << name;
    // "C:evil.docx" has no slash but still names a drive.
    for (const char *name : {"../../../../etc/evil.docx", "sub/11.pdf", "sub\\11.pdf", "..", ".", "", "C:evil.docx", "/11.pdf"})
        EXPECT_FALSE(kelmirad::isPlainFileName(QString::fromUtf8(name))) << name;
}

// Forbidden characters become underscores one for one, while dots and blanks at the ends are
// dropped, so ".." leaves nothing.
TEST(SafePath, SafeFileNamesKeepWhatFileSystemsTake)
{
    const struct {
        const char *text;
        const char *name;
    } cases[] = {
        {"Sparkasse Nord", "Sparkasse Nord"},
        {"Sparkasse Köln/Bonn", "Sparkasse Köln_Bonn"},
        {"A\\B:C*D?E\"F<G>H|I", "A_B_C_D_E_F_G_H_I"},
        {"Zeile\neins\tzwei", "Zeile_eins_zwei"},
        {" ..Sparkasse.. ", "Sparkasse"},
        {"..", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kelmirad::safeFileName(QString::fromUtf8(c.text)), QString::fromUtf8(c.name)) << c.text;
}

} // namespace
