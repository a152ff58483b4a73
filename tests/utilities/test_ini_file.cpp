/*
 * Checks reading, changing and saving ini files. Each test that needs content writes raw bytes
 * into a temporary folder and loads them through IniFile, so that encodings and line ends are
 * under the test's control.
 */
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kelmirad::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Uses the same file name each time, so a second call overwrites the first file; load it
    // before writing again. The local QFile closes on return, which puts the bytes on disk before
    // load() opens the name.
    QString write(const QByteArray &bytes)
    {
        const QString name = m_dir.filePath(QStringLiteral("test.ini"));
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return name;
    }
    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, ReadsLikeTheWindowsReader)
{
    IniFile ini;
    // The section appears twice, in different case, and both parts count as one: MDBFile comes
    // from the first, SQLName from the second. Blanks and the quotes around the value are removed.
    ASSERT_TRUE(ini.load(write("; Kommentar\r\n[Andere]\r\nMDBFile=falsch\r\n"
                               "[grundeinstellungen]\r\n  mdbfile =  \"/daten/ZOZ18 Daten.db\"  \r\n"
                               "; MDBHostFile=auskommentiert\r\nLeer=\r\n[Grundeinstellungen]\r\nSQLName=zweiter Abschnitt\r\n")));
    EXPECT_EQ(ini.value("Grundeinstellungen", "MDBFile"), QStringLiteral("/daten/ZOZ18 Daten.db"));
    EXPECT_EQ(ini.value("GRUNDEINSTELLUNGEN", "SQLName"), QStringLiteral("zweiter Abschnitt"));
    EXPECT_TRUE(ini.contains("Grundeinstellungen", "Leer"));
    // A key that is present but empty gives the empty text. The default "x" is only for keys that
    // are missing.
    EXPECT_EQ(ini.value("Grundeinstellungen", "Leer", "x"), QString());
    EXPECT_FALSE(ini.contains("Grundeinstellungen", "MDBHostFile"));
    EXPECT_EQ(ini.value("Grundeinstellungen", "MDBHostFile", "vorgabe"), QStringLiteral("vorgabe"));
    EXPECT_EQ(ini.value("Fehlt", "MDBFile", "vorgabe"), QStringLiteral("vorgabe"));
}

TEST_F(IniFileTest, ReadsWindowsAndUtf8TextAlike)
{
    IniFile windows;
    // The literal is split after \xDF because the following e would otherwise be read as another
    // hex digit.
    ASSERT_TRUE(windows.load(write("[S]\nDrucker=B\xFC" "ro \x80 Stra\xDF" "e\n")));
    IniFile utf8;
    // The byte order mark stands directly before the section header and must not hide it.
    ASSERT_TRUE(utf8.load(write("\xEF\xBB\xBF[S]\nDrucker=B\xC3\xBC" "ro \xE2\x82\xAC Stra\xC3\x9F" "e\n")));
    EXPECT_EQ(windows.value("S", "Drucker"), QStringLiteral("Büro € Straße"));
    EXPECT_EQ(utf8.value("S", "Drucker"), QStringLiteral("Büro € Straße"));
}

TEST_F(IniFileTest, SavingReplacesValuesAndKeepsTheRest)
{
    const QString name = write("[Andere]\nWert=bleibt\n[Grundeinstellungen]\nMDBFile=alt\n");
    IniFile ini;
    ASSERT_TRUE(ini.load(name));
    // Differs from the file only in case, so it must replace the existing entry. The section "Neu"
    // below does not exist yet and is created.
    ini.setValue("grundeinstellungen", "mdbfile", QStringLiteral("neu €"));
    ini.setValue("Grundeinstellungen", "SQLName", QStringLiteral("db"));
    ini.setValue("Neu", "Schluessel", QStringLiteral("1"));
    ASSERT_TRUE(ini.save(name));

    // A new object reads the file back, so the checks see what save() wrote and not what ini still
    // holds in memory.
    IniFile again;
    ASSERT_TRUE(again.load(name));
    EXPECT_EQ(again.value("Andere", "Wert"), QStringLiteral("bleibt"));
    EXPECT_EQ(again.value("Grundeinstellungen", "MDBFile"), QStringLiteral("neu €"));
    EXPECT_EQ(again.value("Grundeinstellungen", "SQLName"), QStringLiteral("db"));
    EXPECT_EQ(again.value("Neu", "Schluessel"), QStringLiteral("1"));
}

TEST_F(IniFileTest, AMissingFileIsReportedAndEmpty)
{
    IniFile ini;
    EXPECT_FALSE(ini.load(m_dir.filePath(QStringLiteral("fehlt.ini"))));
    // save() does not create missing folders; it returns false.
    EXPECT_FALSE(ini.save(m_dir.filePath(QStringLiteral("kein/ordner/x.ini"))));
}

} // namespace
