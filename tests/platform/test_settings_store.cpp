/*
 * Writes settings through SettingsStore into an ini file in a temporary folder and reads them
 * back, in places with plain QSettings to see or plant the raw text. The file's place is static
 * state set by setFile(), so the fixture redirects it before each test and resets it afterwards.
 * Reads return an optional: it is empty for a missing or unsuitable value, which keeps those apart
 * from a stored empty text.
 */
#include "SettingsStore.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kelmirad::SettingsStore;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { SettingsStore::setFile(file()); }
    // Runs before m_dir is destroyed, so the store no longer points into the folder when that is
    // removed.
    void TearDown() override { SettingsStore::setFile(QString()); }
    QString file() const { return m_dir.filePath(QStringLiteral("config/VORTQ/DBKelmirad2.ini")); }
    QTemporaryDir m_dir;
};

TEST_F(SettingsStoreTest, TheDefaultFileLiesInTheUsersConfigurationFolder)
{
    // An empty name undoes the redirection made in SetUp and selects the default. Only the end of
    // the path is compared, as its beginning depends on the user.
    SettingsStore::setFile(QString());
    EXPECT_TRUE(SettingsStore::file().endsWith(QStringLiteral("/VORTQ/DBKelmirad2.ini")));
}

TEST_F(SettingsStoreTest, ValuesComeBackWithTheirTypesFromKeysAndSubKeys)
{
    {
        std::optional<SettingsStore> base = SettingsStore::openBase();
        ASSERT_TRUE(base);
        // Checked before the first write: opening alone has to create config/VORTQ.
        EXPECT_TRUE(QFile::exists(QFileInfo(file()).absolutePath())) << "the folder is created";
        SettingsStore window = base->key(QStringLiteral("Mandant002")).key(QStringLiteral("Window"));
        EXPECT_EQ(window.path(), QStringLiteral("Mandant002/Window"));
        EXPECT_TRUE(base->writeInteger("MandantCn", 3));
        // Commas and quotes have a meaning in ini files, where a bare comma separates list
        // entries, so this text needs correct escaping to come back whole.
        EXPECT_TRUE(base->writeString("Mandant001", QStringLiteral("Süd, Filiale \"A\" & B")));
        EXPECT_TRUE(base->writeBoolean("CheckPrint1", true));
        EXPECT_TRUE(window.writeInteger("ValueLeft", -20));
        EXPECT_TRUE(base->writeDouble("AnhangBorderTop", 28.34));
        EXPECT_TRUE(base->writeDateTime("xDatum1", QDateTime(QDate(2024, 2, 29), QTime(13, 5))));
        EXPECT_TRUE(base->writeString("Leer", QString()));
    }
    // The stores above are gone by now, so the values come from a newly opened one.
    std::optional<SettingsStore> base = SettingsStore::openBase();
    ASSERT_TRUE(base);
    EXPECT_EQ(base->readInteger("MandantCn"), 3);
    EXPECT_EQ(base->readString("Mandant001"), QStringLiteral("Süd, Filiale \"A\" & B"));
    EXPECT_EQ(base->readBoolean("CheckPrint1"), true);
    // One key with a slash reaches the same place as the two chained key() calls above.
    EXPECT_EQ(base->key("Mandant002/Window").readInteger("ValueLeft"), -20);
    EXPECT_EQ(base->readDouble("AnhangBorderTop"), 28.34);
    EXPECT_EQ(base->readDateTime("xDatum1"), QDateTime(QDate(2024, 2, 29), QTime(13, 5)));
    // The comparison holds only if a value is present, so the empty text was really stored.
    // "Fehlt" below gives no value.
    EXPECT_EQ(base->readString("Leer"), QString());
    EXPECT_TRUE(base->contains("Leer"));
    EXPECT_FALSE(base->readString("Fehlt"));
    EXPECT_FALSE(base->contains("Fehlt"));
    EXPECT_FALSE(base->readInteger("ValueLeft")) << "a sub-key's value is not the key's own";

    // Booleans are stored as the registry stored them.
    QSettings raw(file(), QSettings::IniFormat);
    // QSettings on its own would write a bool as "true".
    EXPECT_EQ(raw.value("CheckPrint1").toString(), QStringLiteral("1"));
    EXPECT_EQ(raw.value("Mandant002/Window/ValueLeft").toString(), QStringLiteral("-20"));
}

TEST_F(SettingsStoreTest, AValueOfTheWrongKindReadsAsMissing)
{
    {
        // The block ends before the store is opened, since QSettings writes its changes out when
        // it is destroyed.
        QSettings raw(file(), QSettings::IniFormat);
        raw.setValue("Zahl", "zwölf");
        raw.setValue("Liste", QStringList{"a", "b"});
        raw.setValue("Datum", "gestern");
    }
    std::optional<SettingsStore> base = SettingsStore::openBase();
    ASSERT_TRUE(base);
    EXPECT_FALSE(base->readInteger("Zahl"));
    EXPECT_FALSE(base->readBoolean("Zahl"));
    EXPECT_FALSE(base->readDouble("Zahl"));
    EXPECT_FALSE(base->readString("Liste"));
    EXPECT_FALSE(base->readDateTime("Datum"));
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeWrittenIsNotOpened)
{
    // A plain file where the store's folder should be.
    QFile blocker(m_dir.filePath(QStringLiteral("config")));
    // This works only because setFile() in SetUp has not created the folder yet.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(SettingsStore::openBase());
}

} // namespace
