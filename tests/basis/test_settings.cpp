/*
 * Checks the settings kept as rows of the database table Ini, against the backends the suite is
 * set up for. A TSBIni makes its settings from the query data->QueryIni and holds their values in
 * memory; writes go to both memory and table. The tests change rows by SQL or through a setting,
 * reopen the query where rows were changed behind its back, and build a new TSBIni to stand for
 * the next program run. The last test covers the modules, which look up their switches through the
 * global SBIni.
 */
#include "CentralVar.h"
#include "clsIni.h"
#include "clsModule.h"
#include "MainDatabaseFixture.h"
#include "RaisedReport.h"

#include <QSet>
#include <optional>
#include <sstream>

using namespace kelmirad;
using kelmirad::test::MainDatabaseTest;
using kelmirad::test::raisedReport;

namespace {

// Adds a TSBIni to the database fixture. It is not made in SetUp, because many tests must first
// put rows into the table: settings take their values when they are made.
class SettingsTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // A skip or a fatal failure in the base class returns from that SetUp alone, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        CentralVar().FillSupportAdress(QStringLiteral("tester"));
    }
    void TearDown() override
    {
        // The settings work on data->QueryIni, so they go before the base class takes the database
        // down.
        ini.reset();
        MainDatabaseTest::TearDown();
    }

    // Replaces any earlier TSBIni; references to settings of the old one are invalid afterwards.
    TSBIni &load()
    {
        ini = std::make_unique<TSBIni>(data->QueryIni);
        return *ini;
    }
    // Searches by key and gives a null pointer when no setting has it.
    TSBSingleIni *setting(int key)
    {
        for (const auto &s : ini->Settings())
            if (s->xKey == key)
                return s.get();
        return nullptr;
    }
    // Asks the table directly, past the values in memory. The column name is put into the text
    // because SQL cannot bind names. An invalid result is how the tests recognise a missing row.
    QVariant column(int key, const QString &name)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Ini WHERE IniKey = ?").arg(name), {key});
    }
    // The description 'fremd' marks the row as not made by the settings code, so a test can tell
    // whether an update replaced it.
    void putRow(int key, const QString &columnName, const QVariant &value)
    {
        db().exec(QStringLiteral("INSERT INTO Ini (IniKey, Beschreibung, %1) VALUES (?, 'fremd', ?)").arg(columnName), {key, value});
    }

    std::unique_ptr<TSBIni> ini;
};

struct SettingCase {
    int key;
    const char *description;
    TSBIniMode mode;
    QVariant defaultValue;   // what a missing row reads as
    QVariant written;        // a value written and read back from the table
};

// Every type, and every setting whose default is not the empty one.
const SettingCase settingCases[] = {
    {1, "AdminPassword", mAlpha, QString(), QStringLiteral("abcd")},
    {3, "Name des Instituts", mAlpha, QString(), QStringLiteral("Sparkasse Nord")},
    {7, "Ordner für archivierte Dokumente", mAlpha, QString(), QStringLiteral("/srv/archiv")},
    {22, "Blockiere die Importfunktionen", mBoolean, false, true},
    {32, "Anzahl Tage", mNum, 0, 14},
    {70, "Fehlende Berater umleiten", mNum, 1, 0},
    {77, "Format der Hilfedatei", mNum, 1, 0},
    {86, "Mailmodul: senden an E-Mail 1", mBoolean, true, false},
    {87, "Mailmodul: senden an E-Mail 2", mBoolean, true, false},
    {56, "erlaubte Zieldomänen", mMemo, QStringList(), QStringList{"sparkasse.de", "example.org"}},
    {66, "Importmodul Feldliste", mMemo, QStringList(), QStringList{"EINS"}},
    {39, "Excel-Dateierweiterung", mAlpha, QString(), QStringLiteral(".xlsx")},
};

// Reads with the method that fits the type, since a wrong one raises a report. A memo has no read
// method here; its lines are taken from the field.
QVariant readAny(TSBSingleIni &s)
{
    switch (s.xMode) {
    case mAlpha: return s.ReadAlpha();
    case mNum: return s.ReadNum();
    case mBoolean: return s.ReadBoole();
    case mMemo: return s.xValMemo;
    }
    return {};
}

// A memo goes the other way round from the rest: its field is filled first, then Write is called
// without a value.
int writeAny(TSBSingleIni &s, const QVariant &value)
{
    switch (s.xMode) {
    case mAlpha: return s.Write(value.toString());
    case mNum: return s.Write(value.toInt());
    case mBoolean: return s.Write(value.toBool());
    case mMemo: s.xValMemo = value.toStringList(); return s.Write();
    }
    return -1;
}

TEST_P(SettingsTest, MissingRowsGiveTheDefaultsAndTheFirstWriteAppendsTheRow)
{
    load();
    for (const SettingCase &c : settingCases) {
        SCOPED_TRACE(c.key);
        TSBSingleIni *s = setting(c.key);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->xDescription, QString::fromUtf8(c.description));
        EXPECT_EQ(s->xMode, c.mode);
        EXPECT_EQ(readAny(*s), c.defaultValue);
        // The default is given from memory alone; the row first appears with the write below,
        // together with its description.
        EXPECT_FALSE(column(c.key, "IniKey").isValid()) << "reading creates no row";
        ASSERT_EQ(writeAny(*s, c.written), 1);
        EXPECT_EQ(column(c.key, "Beschreibung").toString(), QString::fromUtf8(c.description));
    }
    // Dropping the object and reopening the query stands for a restart: the values must now come
    // from the rows.
    ini.reset();
    data->QueryIni.open();
    load();
    for (const SettingCase &c : settingCases)
        EXPECT_EQ(readAny(*setting(c.key)), c.written) << c.key << ": the next program run reads the row";
}

TEST_P(SettingsTest, TheDateFormatAndTheDateNamesFallBackWhenMissingOrEmpty)
{
    const struct {
        const char *label;
        // Unset means no row at all, as opposed to a row holding just blanks. Both must give the
        // same defaults.
        std::optional<QString> stored;
        QString format;
        QString name2;
    } cases[] = {
        {"missing rows", std::nullopt, QStringLiteral("TT.MM.JJJJ"), QStringLiteral("Datum 2")},
        {"empty rows", QStringLiteral("  "), QStringLiteral("TT.MM.JJJJ"), QStringLiteral("Datum 2")},
        {"set", QStringLiteral("T. MMMM JJJJ"), QStringLiteral("T. MMMM JJJJ"), QStringLiteral("T. MMMM JJJJ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        db().exec(QStringLiteral("DELETE FROM Ini"));
        if (c.stored) {
            // Key 44 holds the date format and key 46 the name of the second date. No row is made
            // for the third, so it keeps "Datum 3" throughout.
            putRow(44, QStringLiteral("WertAlpha"), *c.stored);
            putRow(46, QStringLiteral("WertAlpha"), *c.stored);
        }
        data->QueryIni.open();
        TSBIni &settings = load();
        EXPECT_EQ(settings.DateFormat(), c.format);
        EXPECT_EQ(settings.DateName(2), c.name2);
        EXPECT_EQ(settings.DateName(3), QStringLiteral("Datum 3"));
    }
}

// Two settings sharing a key would overwrite each other's row. Keys 9 and 9999 belong to the
// version rows and must stay free.
TEST_P(SettingsTest, EverySettingHasItsOwnKeyApartFromTheVersionRows)
{
    load();
    QSet<int> keys;
    for (const auto &s : ini->Settings()) {
        EXPECT_FALSE(keys.contains(s->xKey)) << s->xKey;
        keys.insert(s->xKey);
    }
    EXPECT_FALSE(keys.contains(9));
    EXPECT_FALSE(keys.contains(9999));
    EXPECT_EQ(ini->xBaseSettings.xFolderArchiv->xKey, 7);
    EXPECT_EQ(ini->xSystemSettings.xWordExt->xKey, 38);
    EXPECT_EQ(ini->xImportBeraterSettings.xBerImport->xKey, 49);
}

TEST_P(SettingsTest, WritingAValueOfAnotherTypeChangesNothing)
{
    load();
    TSBSingleIni &block = *ini->xBaseSettings.xBlockImport;
    EXPECT_EQ(block.Write(QStringLiteral("ja")), -1);
    // In C++ a string literal converts to bool more readily than to QString, so without special
    // care this call would be taken as writing true.
    EXPECT_EQ(block.Write("ja"), -1) << "a literal is text, not a boolean";
    EXPECT_EQ(block.Write(1), -1);
    // Writing without a value is meant for memos and is refused for a boolean as well.
    EXPECT_EQ(block.Write(), -1);
    EXPECT_FALSE(block.ReadBoole());
    EXPECT_FALSE(column(22, "IniKey").isValid());
}

// The code in the report depends on the type asked for: 103 for a number, 107 for a boolean, 105
// for text. The same reports must also appear in the log lines.
TEST_P(SettingsTest, ReadingWithTheWrongTypeIsAFatalReport)
{
    load();
    TSBSingleIni &name = *ini->xBaseSettings.xSpkName;
    EXPECT_EQ(raisedReport([&] { name.ReadNum(); }), "FEHLER - clsIniBase: Fehlercode 103; Name des Instituts");
    EXPECT_EQ(raisedReport([&] { name.ReadBoole(); }), "FEHLER - clsIniBase: Fehlercode 107; Name des Instituts");
    EXPECT_EQ(raisedReport([&] { ini->xBaseSettings.xDaysOld->ReadAlpha(); }), "FEHLER - clsIniBase: Fehlercode 105; Anzahl Tage");
    EXPECT_EQ(memo.lines,
              (QStringList{"clsIniBase: Fehlercode 103 - Name des Instituts", "clsIniBase: Fehlercode 107 - Name des Instituts",
                           "clsIniBase: Fehlercode 105 - Anzahl Tage"}));
}

TEST_P(SettingsTest, AValueIsReadOncePerProgramRun)
{
    putRow(3, "WertAlpha", QStringLiteral("Erste Bank"));
    data->QueryIni.open();
    load();
    db().exec(QStringLiteral("UPDATE Ini SET WertAlpha = 'Zweite Bank' WHERE IniKey = 3"));
    // Even with the query showing the new text, the setting keeps what it read when it was made. A
    // new TSBIni is needed to see it.
    data->QueryIni.open();
    EXPECT_EQ(ini->xBaseSettings.xSpkName->ReadAlpha(), QStringLiteral("Erste Bank"));
    ini.reset();
    load();
    EXPECT_EQ(ini->xBaseSettings.xSpkName->ReadAlpha(), QStringLiteral("Zweite Bank"));
}

TEST_P(SettingsTest, AnExistingRowIsUpdatedInItsTypesColumnOnly)
{
    putRow(32, "WertNum", 5);
    data->QueryIni.open();
    load();
    EXPECT_EQ(ini->xBaseSettings.xDaysOld->ReadNum(), 5);
    EXPECT_EQ(ini->xBaseSettings.xDaysOld->Write(9), 1);
    EXPECT_EQ(column(32, "WertNum").toInt(), 9);
    EXPECT_EQ(column(32, "Beschreibung").toString(), QStringLiteral("fremd")) << "the description of the row stays";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Ini WHERE IniKey = 32").toInt(), 1);
}

// The lines are joined with CR LF, and an empty line in the middle survives the way there and
// back.
TEST_P(SettingsTest, AMemoIsStoredAsLinesAndAnEmptyColumnReadsEmpty)
{
    putRow(21, "WertMemo", QString());
    data->QueryIni.open();
    load();
    EXPECT_TRUE(ini->xMailModulSettings.xMailBody->xValMemo.isEmpty());
    ini->xMailModulSettings.xMailBody->xValMemo = QStringList{"Sehr geehrte Damen und Herren,", "", "anbei die Liste."};
    ASSERT_EQ(ini->xMailModulSettings.xMailBody->Write(), 1);
    EXPECT_EQ(column(21, "WertMemo").toString(), QStringLiteral("Sehr geehrte Damen und Herren,\r\n\r\nanbei die Liste."));
    ini.reset();
    load();
    EXPECT_EQ(ini->xMailModulSettings.xMailBody->xValMemo,
              (QStringList{"Sehr geehrte Damen und Herren,", "", "anbei die Liste."}));
}

// With xWriteImmed off, Write still returns 1 and the value can be read, but no row is made.
// Switching it on does not store the earlier value; the next Write does that with its own.
TEST_P(SettingsTest, WithoutImmediateWritesOnlyTheValueInMemoryChanges)
{
    load();
    TSBSingleIni &file = *ini->xImportBeraterSettings.xBerImport;
    file.xWriteImmed = false;
    EXPECT_EQ(file.Write(QStringLiteral("/tmp/berater.csv")), 1);
    EXPECT_EQ(file.ReadAlpha(), QStringLiteral("/tmp/berater.csv"));
    EXPECT_FALSE(column(49, "IniKey").isValid());
    file.xWriteImmed = true;
    EXPECT_EQ(file.Write(QStringLiteral("/tmp/neu.csv")), 1);
    EXPECT_EQ(column(49, "WertAlpha").toString(), QStringLiteral("/tmp/neu.csv"));
}

TEST_P(SettingsTest, TheSupportAddressIsFilledOnlyWhenEmpty)
{
    putRow(61, "WertAlpha", QStringLiteral("hilfe@bank.example"));
    putRow(62, "WertAlpha", QStringLiteral("  "));
    data->QueryIni.open();
    load();
    // Loading alone fills the support rows. An address already there stays, and one made up of
    // blanks counts as empty.
    EXPECT_EQ(column(61, "WertAlpha").toString(), QStringLiteral("hilfe@bank.example"));
    EXPECT_EQ(column(62, "WertAlpha").toString(), CentralVar().SupportDomain);
    // Without this check the comparison above could pass with two empty texts.
    EXPECT_FALSE(CentralVar().SupportDomain.isEmpty());
}

TEST_P(SettingsTest, ADatabaseFailureIsReportedWithTheSettingsKeyOrDescription)
{
    load();
    // Closing the query is what makes both the read and the write fail.
    data->QueryIni.close();
    // A setting is read when it is made: a failed read ends the making.
    EXPECT_EQ(raisedReport([&] { TSBSingleIni unread(data->QueryIni, 3, QStringLiteral("Name des Instituts"), mAlpha); }),
              "FEHLER - clsIniBase: Fehlercode 102; Name des Instituts");
    // A failed write names the setting by its key, 32, whereas the failed read above gives the
    // description.
    EXPECT_EQ(raisedReport([&] { ini->xBaseSettings.xDaysOld->Write(3); }), "FEHLER - clsIniBase: Fehlercode 101; 32");
    EXPECT_EQ(memo.lines, (QStringList{"clsIniBase: Fehlercode 102 - Name des Instituts", "clsIniBase: Fehlercode 101 - 32"}));
    EXPECT_FALSE(column(32, "IniKey").isValid()) << "no row was written";
}

TEST_P(SettingsTest, TheRowWalkReturnsEveryRow)
{
    load();
    ini->xBaseSettings.xSpkName->Write(QStringLiteral("Sparkasse"));
    QList<int> keys;
    TIniData row;
    int result = ini->GetFirst(row);
    // The walk gives 1 while there is a row and 0 at the end, so the check after the loop tells a
    // normal end from another result.
    for (; result == 1; result = ini->GetNext(row)) {
        keys << row.IniKey;
        if (row.IniKey == 3) {
            EXPECT_EQ(row.WertAlpha, QStringLiteral("Sparkasse"));
        }
    }
    EXPECT_EQ(result, 0);
    std::sort(keys.begin(), keys.end());
    // Key 3 was written above, 61 and 62 are the support rows filled on loading, and 9 and 9999
    // are the version rows. They are sorted because the order of the walk is not part of the test.
    EXPECT_EQ(keys, (QList<int>{3, 9, 61, 62, 9999}));
}

TEST_P(SettingsTest, TheXmlExportKeepsQuotationMarksAndAmpersands)
{
    // Opened again now that the schema's spellings are known, as start-up opens it.
    db().invalidate();
    data->QueryIni.open();
    load();
    ini->xBaseSettings.xSpkName->Write(QStringLiteral("Müller & \"Söhne\" <Bank>"));
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Archiv");
    ASSERT_EQ(ini->XMLExportAll(doc, root, QStringLiteral("Ini")), 1);

    pugi::xml_node all = root.child("Ini");
    ASSERT_TRUE(all);
    QStringList names;
    QString institute;
    for (pugi::xml_node row : all.children()) {
        names << QString::fromUtf8(row.name());
        if (row.attribute("IniKey").as_int() == 3)
            institute = QString::fromUtf8(row.attribute("WertAlpha").value());
    }
    EXPECT_EQ(names.first(), QStringLiteral("Ini00000"));
    // The five rows are the same as in the row walk: 3, 9, 61, 62 and 9999.
    EXPECT_EQ(names.size(), 5);
    EXPECT_EQ(institute, QStringLiteral("Müller & \"Söhne\" <Bank>"));
    EXPECT_TRUE(all.first_child().attribute("Beschreibung")) << "attributes carry the schema's column names";

    std::ostringstream text;
    doc.save(text);
    pugi::xml_document again;
    // Saving and parsing again shows that the special characters are escaped in the text itself,
    // not just held correctly in the tree.
    ASSERT_TRUE(again.load_string(text.str().c_str()));
}

TEST_P(SettingsTest, ModulesFollowTheirSwitchesAndClerkSuppressionIsAlwaysOn)
{
    TQVModule modules;
    EXPECT_EQ(modules.internGetName(5), QStringLiteral("Modul SB-Unterdrückung"));
    EXPECT_EQ(modules.internGetName(6), QStringLiteral("Modul Mailversand Kunden"));
    EXPECT_EQ(modules.internGetName(7), QString());
    // SBIni is not set yet. Module 5 reports as on regardless, while the mail module, which
    // depends on a setting, reports as off.
    EXPECT_TRUE(modules.GetModulStatus(5)) << "before the settings are loaded";
    EXPECT_FALSE(modules.HasMail());

    load();
    SBIni = ini.get();
    ini->xMailModulSettings.xModulActive->Write(true);
    ini->xStBModulSettings.xModulActive->Write(true);
    ini->xKundenMailModulSettings.xModulActive->Write(true);
    EXPECT_TRUE(modules.HasMail());
    EXPECT_FALSE(modules.HasImport());
    EXPECT_TRUE(modules.HasSteuerberater());
    EXPECT_FALSE(modules.HasSachbearbeiter());
    EXPECT_TRUE(modules.GetModulStatus(5));
    EXPECT_TRUE(modules.GetModulStatus(6));
    // The global would otherwise point at an object that TearDown destroys.
    SBIni = nullptr;
}

// Tests written with TEST_P run only once the suite is instantiated with its parameters, which is
// done here.
KELMIRAD_BACKENDS(SettingsTest);

} // namespace
