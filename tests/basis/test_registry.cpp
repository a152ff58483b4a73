/*
 * Checks how a tenant's settings travel between the global CentralVar and an INI store, and how a
 * tenant is chosen at start-up. A test fills CentralVar, lets a TSBRegistry write it, resets
 * CentralVar and reads it back, or puts raw entries into the store and looks at what a read makes
 * of them. The raw QSettings view shows the stored text itself, so a mistake made alike in writing
 * and reading still shows. The tests share global state (store path, base folder, CentralVar,
 * interaction, error object), which the fixture sets before a test and clears after it.
 */
#include "BaseFolder.h"
#include "CentralVar.h"
#include "clsError.h"
#include "clsRegistry.h"
#include "clsRegistryBasis.h"
#include "Database.h"
#include "ScriptedInteraction.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelmirad;

namespace {

// Gives a test its own folder and store file and puts the globals that the registry code uses into
// a known state. CentralVar is replaced on both sides of a test, so no setting carries over into
// the next one.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store path and base folder both lie in the temporary folder, so settings of the
        // machine running the tests are neither read nor changed.
        SettingsStore::setFile(storeFile());
        setBaseFolder(m_dir.path());
        CentralVar() = TCentralVar();
        setInteraction(&m_ui);
        cError = &m_error;
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, which is destroyed after TearDown. They
        // have to be cleared here, or they would dangle until the next SetUp.
        cError = nullptr;
        setInteraction(nullptr);
        CentralVar() = TCentralVar();
        setBaseFolder(QString());
        SettingsStore::setFile(QString());
    }

    // The file lies in a subfolder that the fixture does not create. One test below relies on this
    // and puts a plain file in the folder's place.
    QString storeFile() const { return m_dir.filePath(QStringLiteral("config/DBKelmirad2.ini")); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // The store as another program sees it.
    std::unique_ptr<QSettings> raw() const { return std::make_unique<QSettings>(storeFile(), QSettings::IniFormat); }
    // Opens the store anew and wraps one of its keys. An empty key stands for the base key, while
    // "Mandant002" gives that tenant's own key. The check is an EXPECT because ASSERT macros need
    // a function returning void.
    TSBRegistry tenant(const QString &key = QString())
    {
        std::optional<SettingsStore> base = SettingsStore::openBase();
        EXPECT_TRUE(base);
        return TSBRegistry(key.isEmpty() ? *base : base->key(key));
    }
    // The file is closed, and so flushed, when f goes out of scope; the bytes are on disk once the
    // helper returns.
    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The folder and its contents are removed when the fixture is destroyed. As the first of these
    // members it is destroyed after the other two.
    QTemporaryDir m_dir;
    ScriptedInteraction m_ui;
    TSBError m_error{1, nullptr};
};

// Writes a filled CentralVar under one tenant, checks the stored text entry by entry, then empties
// the globals and reads the same tenant back. Checking both sides separately pins the layout of
// the file as well as the round trip.
TEST_F(RegistryTest, TheTenantsSettingsAreWrittenInTheirLayoutAndReadBack)
{
    TCentralVar &cv = CentralVar();
    cv.dbtype = dbtPostgres;
    cv.MDBFile = QStringLiteral("/daten/ZOZ18Daten.db");
    cv.MDBHostFile = QStringLiteral("/daten/ZOZ18Host.db");
    cv.TableNameEinzel = QStringLiteral("EB");
    cv.TableNameSammel = QStringLiteral("SB");
    cv.TableNameBriefUnterlagen = QStringLiteral("BU");
    cv.SQLServer = QStringLiteral("db.bank.example");
    cv.SQLPort = 6543;
    cv.SQLName = QStringLiteral("kelmirad");
    cv.SQLUser = QStringLiteral("sachbearbeiter");
    // The euro sign lies outside Latin-1, and semicolon and quotation marks have a meaning of
    // their own in INI files. The password therefore tests encoding and quoting along with the
    // scrambling.
    cv.SQLPassword = QStringLiteral("Geh€im;\"1\"");
    cv.ActualPrinter1 = QStringLiteral("Drucker Büro");
    cv.CheckPrint2 = true;
    cv.WordVisible = true;
    // SmartCache, TurboMode and PerfMode are set to false because a missing entry reads as true.
    // With true, a value lost in writing would go unnoticed.
    cv.SmartCache = false;
    cv.TurboMode = false;
    cv.WordReboot = 50;
    cv.OfficeProcesses = 3;
    cv.OfficeFilesPerProcess = 200;
    cv.DebugMode = true;
    cv.SlowMotion = 3;
    cv.SlowDownPrinting = 250;
    cv.PerfMode = false;
    cv.NoRecentDocs = 1;
    cv.DoProcessWinMessage = true;
    cv.FernwartungOn = true;
    cv.ReformatUnterlage = true;
    cv.ReformatTemplate = QStringLiteral("Normal.dotx");
    cv.KundePrefix = QStringLiteral("K18_");
    cv.SystemPassword = QStringLiteral("ab12");
    // The values are positional: 5 ends up as History and 15 as Warn, as the checks below show.
    cv.PanicDetectRec = TPanicDetectRec{false, 5, 10, 15};
    m_error.SetDumpOn(true);
    m_error.SetDumpCode(77);

    ASSERT_TRUE(tenant(QStringLiteral("Mandant002")).SettingsWrite());
    // Writing also rebuilds the sort clause from the prefix: "K18_" in front of "KUNDE_PERS_NR"
    // gives the last column, K18_KUNDE_PERS_NR.
    EXPECT_EQ(cv.OrderSammel, QStringLiteral(" ORDER BY BRIEF_NAME, EMPF_PERS_NR, EMPF_ADRESS_ID DESC, K18_KUNDE_PERS_NR"));

    auto store = raw();
    store->beginGroup(QStringLiteral("Mandant002"));
    // Everything is compared as text, so booleans appear as "0" and "1" and the database type as
    // its number. The values are decoded as UTF-8 because of the umlaut in the printer name.
    const std::pair<const char *, const char *> stored[] = {
        {"dbType", "1"}, {"MDBFile", "/daten/ZOZ18Daten.db"}, {"TblNameBriefUnterlagen", "BU"}, {"SQLServer", "db.bank.example"},
        {"SQLPort", "6543"}, {"SQLUsername", "sachbearbeiter"}, {"ActualPrinter1", "Drucker Büro"}, {"CheckPrint1", "0"},
        {"CheckPrint2", "1"}, {"SmartCache", "0"}, {"WordReboot", "50"}, {"OfficeProcesses", "3"}, {"OfficeFilesPerProcess", "200"}, {"DumpOn", "1"}, {"DumpCode", "77"},
        {"PerformanceMonitoring", "0"}, {"PanicDetectionHistory", "5"}, {"KundePrefix", "K18_"}, {"SystemPassword", "ab12"},
    };
    for (const auto &[name, value] : stored)
        EXPECT_EQ(store->value(QString::fromLatin1(name)).toString(), QString::fromUtf8(value)) << name;
    // The scrambled text is not compared with a fixed string. It must not contain the start of the
    // password, and Unscramble must give the whole password back.
    const QString scrambled = store->value(QStringLiteral("SQLPassword")).toString();
    EXPECT_FALSE(scrambled.contains(QStringLiteral("Geh"))) << "the password is stored scrambled";
    EXPECT_EQ(TSBRegistry::Unscramble(scrambled), QStringLiteral("Geh€im;\"1\""));
    EXPECT_FALSE(store->contains(QStringLiteral("AnhangBorderTop"))) << "margins are never written";
    store->endGroup();
    // After endGroup names count from the root again, so this looks at the base key and not at
    // Mandant002.
    EXPECT_FALSE(store->contains(QStringLiteral("dbType"))) << "nothing lands on the base key";

    // cv is a reference, so this assignment resets the global itself. Without it, and without the
    // reset of the dump values, the checks below would pass on what the test had set above.
    cv = TCentralVar();
    m_error.SetDumpOn(false);
    m_error.SetDumpCode(-1);
    ASSERT_TRUE(tenant(QStringLiteral("Mandant002")).SettingsRead());
    EXPECT_EQ(cv.dbtype, dbtPostgres);
    EXPECT_EQ(cv.MDBHostFile, QStringLiteral("/daten/ZOZ18Host.db"));
    EXPECT_EQ(cv.TableNameEinzel, QStringLiteral("EB"));
    EXPECT_EQ(cv.TableNameSammel, QStringLiteral("SB"));
    EXPECT_EQ(cv.SQLPort, 6543);
    EXPECT_EQ(cv.SQLUser, QStringLiteral("sachbearbeiter"));
    EXPECT_EQ(cv.SQLPassword, QStringLiteral("Geh€im;\"1\""));
    EXPECT_EQ(cv.ActualPrinter1, QStringLiteral("Drucker Büro"));
    EXPECT_TRUE(cv.CheckPrint2);
    EXPECT_TRUE(cv.WordVisible);
    EXPECT_FALSE(cv.SmartCache);
    EXPECT_FALSE(cv.TurboMode);
    EXPECT_EQ(cv.WordReboot, 50);
    EXPECT_EQ(cv.OfficeProcesses, 3);
    EXPECT_EQ(cv.OfficeFilesPerProcess, 200);
    EXPECT_TRUE(cv.DebugMode);
    EXPECT_EQ(cv.SlowMotion, 3);
    EXPECT_EQ(cv.SlowDownPrinting, 250);
    EXPECT_FALSE(cv.PerfMode);
    EXPECT_EQ(cv.NoRecentDocs, 1);
    EXPECT_TRUE(cv.DoProcessWinMessage);
    EXPECT_TRUE(cv.FernwartungOn);
    EXPECT_TRUE(cv.ReformatUnterlage);
    EXPECT_EQ(cv.ReformatTemplate, QStringLiteral("Normal.dotx"));
    EXPECT_EQ(cv.KundePrefix, QStringLiteral("K18_"));
    EXPECT_EQ(cv.SystemPassword, QStringLiteral("ab12"));
    EXPECT_FALSE(cv.PanicDetectRec.Enabled);
    EXPECT_EQ(cv.PanicDetectRec.Warn, 15);
    EXPECT_TRUE(m_error.DumpOn());
    EXPECT_EQ(m_error.DumpCode(), 77);
    // A complete set of settings is no first run. The next test has MDBFile but no dbType and gets
    // FirstRun set, although its read succeeds as well.
    EXPECT_FALSE(cv.FirstRun);
    EXPECT_FALSE(cv.NoSettings);
}

// Gives the store just enough for a read to succeed, a database file and one margin, and checks
// what the read puts in for the rest. Some defaults are also written back to the store.
TEST_F(RegistryTest, MissingValuesTakeTheirDefaults)
{
    // Settings.ini lies directly in the base folder, apart from the store under config. The
    // reserve archive path checked at the end comes from here.
    writeFile(QStringLiteral("Settings.ini"), "[SystemSettings]\nReserveArchiv=/reserve/archiv\n");
    TSBRegistry registry = tenant();
    SettingsStore base = registry.UserReg();
    base.writeString(QStringLiteral("MDBFile"), QStringLiteral("/daten/main.db"));
    base.writeString(QStringLiteral("AnhangBorderLeft"), QStringLiteral("10.5"));
    // A marker value: the read has no dbType to take, so the 7 must still be there afterwards.
    CentralVar().dbtype = 7;

    ASSERT_TRUE(registry.SettingsRead());
    const TCentralVar &cv = CentralVar();
    EXPECT_EQ(cv.dbtype, 7) << "a missing type leaves the type as it was";
    EXPECT_TRUE(cv.FirstRun);
    EXPECT_EQ(cv.TableNameEinzel, QStringLiteral("ZOZ18Einzelbrief_T"));
    EXPECT_EQ(cv.TableNameSammel, QStringLiteral("ZOZ18Sammelbrief_T"));
    EXPECT_EQ(cv.TableNameBriefUnterlagen, QStringLiteral("Brief_Unterlagen_T"));
    // Reading has a side effect here: the default for the missing name is found in the file
    // afterwards, so later reads meet a stored entry.
    EXPECT_EQ(raw()->value(QStringLiteral("TblNameSammelbrief")).toString(), QStringLiteral("ZOZ18Sammelbrief_T"))
        << "the default host table names are written";
    EXPECT_EQ(cv.SQLPort, 5432);
    // One margin comes from the stored text "10.5", the other from its default. The comparison
    // allows for rounding, as 28.34 has no exact float value.
    EXPECT_FLOAT_EQ(cv.AnhangBorder.Left, 10.5f);
    EXPECT_FLOAT_EQ(cv.AnhangBorder.Bottom, 28.34f);
    EXPECT_TRUE(cv.SmartCache);
    EXPECT_TRUE(cv.TurboMode);
    EXPECT_TRUE(cv.PerfMode);
    EXPECT_FALSE(cv.DebugMode);
    EXPECT_EQ(cv.KundePrefix, QStringLiteral("§18_"));
    // The default prefix goes through the same clause building as a stored one: "§18_" plus
    // "KUNDE_PERS_NR".
    EXPECT_EQ(cv.OrderSammel, QStringLiteral(" ORDER BY BRIEF_NAME, EMPF_PERS_NR, EMPF_ADRESS_ID DESC, §18_KUNDE_PERS_NR"));
    EXPECT_TRUE(cv.PanicDetectRec.Enabled);
    EXPECT_EQ(cv.PanicDetectRec.History, 20);
    EXPECT_EQ(cv.PanicDetectRec.Good, 30);
    EXPECT_EQ(cv.PanicDetectRec.Warn, 60);
    EXPECT_EQ(m_error.DumpCode(), -1);
    EXPECT_EQ(cv.MyReserve.Archiv, QStringLiteral("/reserve/archiv"));
    EXPECT_TRUE(cv.TurboModePossible);
}

// Follows one registry through a failed and then a successful read. The read needs either a
// database file or a database name; lacking both, it returns false and leaves the later settings
// unread.
TEST_F(RegistryTest, WithoutADatabaseTheReadStopsAndMarksAFirstRun)
{
    TSBRegistry registry = tenant();
    SettingsStore reg = registry.UserReg();
    // A path made up of blanks counts as no path.
    reg.writeString(QStringLiteral("MDBFile"), QStringLiteral("   "));
    reg.writeString(QStringLiteral("DebugMode"), QStringLiteral("1"));
    // Set to true beforehand so that the false below shows the failed read turning it off, not a
    // starting value.
    CentralVar().TurboMode = true;
    EXPECT_FALSE(registry.SettingsRead());
    EXPECT_TRUE(CentralVar().NoSettings);
    EXPECT_TRUE(CentralVar().FirstRun);
    EXPECT_FALSE(CentralVar().TurboMode);
    EXPECT_FALSE(CentralVar().DebugMode) << "nothing after the database values is read";

    // A server database needs no file.
    reg.writeString(QStringLiteral("SQLName"), QStringLiteral("kelmirad"));
    // MDBFile is still blank; the database name alone lets the read go through. It also takes back
    // NoSettings, which the failed read had set, and now reaches the stored DebugMode.
    EXPECT_TRUE(registry.SettingsRead());
    EXPECT_FALSE(CentralVar().NoSettings);
    EXPECT_TRUE(CentralVar().DebugMode);
}

TEST_F(RegistryTest, UnreadableAndEmptyTableNamesFallBack)
{
    {
        // The inner block matters: QSettings writes its changes out at the latest when destroyed,
        // and that has to happen before the registry opens the store.
        auto store = raw();
        store->setValue(QStringLiteral("MDBFile"), QStringLiteral("/daten/main.db"));
        // A list is not readable as a single text. This case falls back to "ZOZ18Einzelbrief",
        // whereas a missing entry gives "ZOZ18Einzelbrief_T".
        store->setValue(QStringLiteral("TblNameEinzelbrief"), QStringList{"a", "b"});
        store->setValue(QStringLiteral("TblNameBriefUnterlagen"), QString());
    }
    ASSERT_TRUE(tenant().SettingsRead());
    EXPECT_EQ(CentralVar().TableNameEinzel, QStringLiteral("ZOZ18Einzelbrief"));
    EXPECT_EQ(CentralVar().TableNameBriefUnterlagen, QStringLiteral("Brief_Unterlagen_T"));
    // The empty entry is replaced in the store too, not just in memory.
    EXPECT_EQ(raw()->value(QStringLiteral("TblNameBriefUnterlagen")).toString(), QStringLiteral("Brief_Unterlagen_T"));
}

// The prefix becomes part of a column name inside an ORDER BY clause, so a stored text that cannot
// begin such a name is replaced by "§18_". The loop runs each text through a full read and then
// checks the variable, the clause and the store.
TEST_F(RegistryTest, OnlyAColumnNamePrefixIsTakenAsKundePrefix)
{
    // Stored text on the left, accepted prefix on the right. "  Kd_ " is trimmed to "Kd_" and
    // taken. "18_" starts with a digit, "K 18_" has a blank inside and "K\"" a quotation mark, so
    // all three give "§18_".
    const std::pair<const char *, const char *> cases[] = {
        {"K18_", "K18_"}, {"  Kd_ ", "Kd_"}, {"§18_", "§18_"}, {"   ", "§18_"},
        {"K18_KUNDE_PERS_NR; DROP TABLE Dokument; --", "§18_"}, {"18_", "§18_"}, {"K 18_", "§18_"}, {"K\"", "§18_"},
    };
    TSBRegistry registry = tenant();
    SettingsStore reg = registry.UserReg();
    // A read without a database would stop early, so one is set before the prefixes are tried.
    reg.writeString(QStringLiteral("MDBFile"), QStringLiteral("/daten/main.db"));
    for (const auto &[stored, taken] : cases) {
        reg.writeString(QStringLiteral("KundePrefix"), QString::fromUtf8(stored));
        registry.SettingsRead();
        EXPECT_EQ(CentralVar().KundePrefix, QString::fromUtf8(taken)) << stored;
        EXPECT_TRUE(CentralVar().OrderSammel.endsWith(QString::fromUtf8(taken) + QStringLiteral("KUNDE_PERS_NR")));
        // The settings file shows the prefix in use.
        EXPECT_EQ(raw()->value(QStringLiteral("KundePrefix")).toString(), QString::fromUtf8(taken)) << stored;
    }
    // The temporary QSettings lives until the end of the statement and writes the removal out as
    // it goes, before the next read.
    raw()->remove(QStringLiteral("KundePrefix"));
    registry.SettingsRead();
    EXPECT_EQ(CentralVar().KundePrefix, QStringLiteral("§18_"));
    EXPECT_EQ(raw()->value(QStringLiteral("KundePrefix")).toString(), QStringLiteral("§18_")) << "a missing prefix is written";
}

TEST_F(RegistryTest, TheTenantKeyOpensItsWindowAndDataCenterKeys)
{
    {
        // This registry lives in its own block and is gone before the store file is replaced
        // below.
        TSBRegistry registry = tenant(QStringLiteral("Mandant002"));
        EXPECT_EQ(registry.DCReg().path(), QStringLiteral("Mandant002/DC"));
        EXPECT_TRUE(m_ui.texts("warning").isEmpty()) << m_ui.texts().join(" | ").toStdString();
    }
    // The store can no longer be written: each key that cannot be opened is reported.
    std::optional<SettingsStore> base = SettingsStore::openBase();
    // The base key is opened while the store still works. The failure is then met by the
    // TSBRegistry constructor and not by openBase.
    ASSERT_TRUE(base);
    // Either outcome is fine: the file was there and is removed, or it had not been written yet.
    ASSERT_TRUE(QFile::remove(storeFile()) || !QFile::exists(storeFile()));
    // A folder at the path of the store file keeps a file from being created there, whatever
    // rights the user running the tests has.
    ASSERT_TRUE(QDir().mkpath(storeFile()));
    TSBRegistry registry(base->key(QStringLiteral("Mandant002")));
    // One construction gives all three warnings, so the constructor goes on to the next key after
    // one has failed.
    EXPECT_EQ(m_ui.texts("warning"), (QStringList{QStringLiteral("Registrywert Teil 1 kann nicht initialisiert werden."),
                                                 QStringLiteral("Registrywert Teil 2 kann nicht initialisiert werden."),
                                                 QStringLiteral("Registrywert Teil 3 kann nicht initialisiert werden.")}));
}

// A stored password that Unscramble cannot read ends up empty, and the read still succeeds. The
// old value must not survive, or the program would go on with a password that is not in the store.
TEST_F(RegistryTest, AnUnreadablePasswordIsNoPassword)
{
    TSBRegistry registry = tenant();
    SettingsStore reg = registry.UserReg();
    // Lets the read get past its database check, which would otherwise end it with false.
    reg.writeString(QStringLiteral("SQLName"), QStringLiteral("kelmirad"));
    reg.writeString(QStringLiteral("SQLPassword"), QStringLiteral("geheim"));
    CentralVar().SQLPassword = QStringLiteral("alt");
    EXPECT_TRUE(registry.SettingsRead());
    EXPECT_EQ(CentralVar().SQLPassword, QString());
}

// Goes through three stages: defaults from an empty store, a write followed by the short read, and
// a full read of the same values. Between the stages run is replaced, so what is found afterwards
// comes from the store.
TEST_F(RegistryTest, RunOptionsComeBackAndTheShortFormTouchesOnlyItsValues)
{
    TSBRegistry registry = tenant();
    // A reference into CentralVar. The registry methods take no argument and work on this same
    // object, so changing run changes what they write.
    TExecute &run = CentralVar().myExecute;
    run = TExecute();
    run.doEinzel = false;
    // The result is 1 even though nothing has been stored yet; missing options simply take their
    // defaults.
    EXPECT_EQ(registry.ExecuteRead(), 1);
    EXPECT_FALSE(run.doSammel);
    EXPECT_TRUE(run.doPrintTrenn);
    EXPECT_TRUE(run.doPrintSummenplattAktion);
    EXPECT_TRUE(run.doDBCompress);
    EXPECT_EQ(run.Datum1, QDate::currentDate().startOfDay());

    run.doEinzel = true;
    run.doPrintAnhang = true;
    // This value and doDBCompress are set against their default of true, so a write that dropped
    // them would show.
    run.doPrintTrenn = false;
    run.Datum2 = QDateTime(QDate(2023, 12, 31), QTime(0, 0));
    run.typeprint = 2;
    run.printer1 = QStringLiteral("PDF");
    run.doDBCompress = false;
    // This and Aktionname are set on purpose although they are not kept: the full read below must
    // come back without them.
    run.doPrintBriefe = true;
    run.Aktionname = QStringLiteral("Lauf");
    ASSERT_TRUE(registry.ExecuteWrite());

    run = TExecute();
    // The store holds true at this point. That false remains after the short read shows that this
    // option is left alone, while the printer name is replaced.
    run.doEinzel = false;
    run.printer1 = QStringLiteral("anders");
    registry.ExecuteReadShort();
    EXPECT_FALSE(run.doEinzel) << "the short form reads only the print values";
    EXPECT_EQ(run.printer1, QStringLiteral("PDF"));
    EXPECT_FALSE(run.doPrintTrenn);

    run = TExecute();
    registry.ExecuteRead();
    EXPECT_TRUE(run.doEinzel);
    EXPECT_TRUE(run.doPrintAnhang);
    EXPECT_EQ(run.Datum2, QDateTime(QDate(2023, 12, 31), QTime(0, 0)));
    EXPECT_EQ(run.typeprint, 2);
    EXPECT_FALSE(run.doDBCompress);
    EXPECT_FALSE(run.doPrintBriefe) << "never stored";
    EXPECT_TRUE(run.Aktionname.isEmpty());
}

// A window place is all or nothing: GetWinInfo gives 1 with a complete set and -1 as soon as a
// value is missing, so a window is not placed from half a record.
TEST_F(RegistryTest, WindowPlaceNeedsAllFiveValues)
{
    TSBRegistry registry = tenant(QStringLiteral("Mandant001"));
    TMyWinInfo info;
    EXPECT_EQ(registry.GetWinInfo(QStringLiteral("FormMain"), info), -1);
    ASSERT_EQ(registry.SaveWinInfo(QStringLiteral("FormMain"), TMyWinInfo{10, 20, 800, 600, Qt::WindowMaximized}), 1);
    // The state is stored as the number of the Qt enumerator; Qt::WindowMaximized is 2.
    EXPECT_EQ(raw()->value(QStringLiteral("Mandant001/Window/State")).toString(), QStringLiteral("2"));
    ASSERT_EQ(registry.GetWinInfo(QStringLiteral("FormMain"), info), 1);
    EXPECT_EQ(info.left, 10);
    EXPECT_EQ(info.height, 600);
    EXPECT_EQ(info.state, Qt::WindowMaximized);

    raw()->remove(QStringLiteral("Mandant001/Window/ValueHeight"));
    // Only the height was removed. A newly opened registry must still refuse the remaining four
    // values.
    EXPECT_EQ(tenant(QStringLiteral("Mandant001")).GetWinInfo(QStringLiteral("FormMain"), info), -1);
}

// PgmStart stores "0" at once and PgmStop takes it back. If the program ends without reaching
// PgmStop, the "0" stays, and the next PgmState gives -1.
TEST_F(RegistryTest, TheCleanTerminationFlag)
{
    TSBRegistry registry = tenant();
    EXPECT_EQ(registry.PgmState(), 1) << "a first start counts as clean";
    registry.PgmStart();
    EXPECT_EQ(registry.PgmState(), -1);
    EXPECT_EQ(raw()->value(QStringLiteral("TerminatedCorrectly")).toString(), QStringLiteral("0"));
    registry.PgmStop();
    EXPECT_EQ(registry.PgmState(), 1);
}

TEST_F(RegistryTest, QuickFilterDefaultsAndRoundTrip)
{
    TSBRegistry registry = tenant();
    TQuickFilter &filter = CentralVar().QuickFilter;
    // Printed and Blocked start as true, so their false after the read shows that the defaults
    // overwrite what was there.
    filter = TQuickFilter{false, true, true, true, QString()};
    registry.QuickFilterRead();
    EXPECT_TRUE(filter.Virgin);
    EXPECT_FALSE(filter.Printed);
    EXPECT_FALSE(filter.Blocked);
    EXPECT_EQ(filter.LastProfil, QStringLiteral("Standard"));

    // The profile name is left empty here; unlike the switches it does not come back as written
    // but as "Standard".
    filter = TQuickFilter{false, true, false, true, QString()};
    ASSERT_EQ(registry.QuickFilterWrite(), 1);
    filter = TQuickFilter();
    registry.QuickFilterRead();
    EXPECT_FALSE(filter.Virgin);
    EXPECT_TRUE(filter.Printed);
    EXPECT_TRUE(filter.Blocked);
    EXPECT_EQ(filter.LastProfil, QStringLiteral("Standard")) << "an empty profile name reads as the standard profile";
}

// default.ini as the original wrote it (Windows-1252) and as an editor of today writes it.
class OptionImportTest : public RegistryTest, public ::testing::WithParamInterface<bool> {};

// Imports the same text in both encodings and expects the same settings from it. It then checks
// that the import has also filled the store, by reading it back into an emptied CentralVar.
TEST_P(OptionImportTest, ImportsTheBasicSettingsAndStoresThePasswordScrambledOnce)
{
    const bool utf8 = GetParam();
    // An import file carries the password already scrambled, so the test has to prepare it the
    // same way.
    const QString scrambled = TSBRegistry::Scramble(QStringLiteral("Pässwort"));
    const QString text = QStringLiteral("[Grundeinstellungen]\r\ndbType=1\r\nMDBHostFile=/daten/Hóst.db\r\nSQLServer=db.example\r\n"
                                        "SQLName=kelmirad\r\nSQLUsername=büro\r\nSQLPassword=%1\r\nActualPrinter1=Drucker Süd\r\n"
                                        "CheckPrint2=1\r\nTblNameSammelbrief=SAMMEL\r\n")
                             .arg(scrambled);
    // The accented letters used here have the same bytes in Latin-1 and Windows-1252, so toLatin1
    // gives the older form of the file.
    writeFile(QStringLiteral("default.ini"), utf8 ? text.toUtf8() : text.toLatin1());
    // The file has no entry for this value, and the import has to leave it as it is.
    CentralVar().SystemPassword = QStringLiteral("bleibt");

    TSBRegistry registry = tenant();
    ASSERT_TRUE(registry.OptionImport(file(QStringLiteral("default.ini"))));
    const TCentralVar &cv = CentralVar();
    EXPECT_EQ(cv.dbtype, dbtPostgres);
    EXPECT_EQ(cv.MDBHostFile, QStringLiteral("/daten/Hóst.db"));
    EXPECT_EQ(cv.SQLUser, QStringLiteral("büro"));
    EXPECT_EQ(cv.SQLPassword, QStringLiteral("Pässwort"));
    EXPECT_EQ(cv.ActualPrinter1, QStringLiteral("Drucker Süd"));
    EXPECT_FALSE(cv.CheckPrint1);
    EXPECT_TRUE(cv.CheckPrint2);
    EXPECT_EQ(cv.TableNameEinzel, QStringLiteral("ZOZ18Einzelbrief_T"));
    EXPECT_EQ(cv.TableNameSammel, QStringLiteral("SAMMEL"));
    // Differs from a plain settings read, where a missing prefix becomes "§18_".
    EXPECT_EQ(cv.KundePrefix, QStringLiteral("K18_")) << "the import's own default";
    EXPECT_EQ(cv.SystemPassword, QStringLiteral("bleibt"));

    const QString stored = raw()->value(QStringLiteral("SQLPassword")).toString();
    // Were the scrambled text from the file scrambled again on storing, one Unscramble would give
    // the scrambled text and not the password.
    EXPECT_EQ(TSBRegistry::Unscramble(stored), QStringLiteral("Pässwort")) << "scrambled once, not twice";
    CentralVar() = TCentralVar();
    ASSERT_TRUE(tenant().SettingsRead());
    EXPECT_EQ(CentralVar().SQLPassword, QStringLiteral("Pässwort"));
    EXPECT_EQ(CentralVar().SQLUser, QStringLiteral("büro"));
}

// The lambda supplies the last part of the test names. GoogleTest accepts only letters, digits and
// underscores there, hence "Windows1252" without a hyphen.
INSTANTIATE_TEST_SUITE_P(Encodings, OptionImportTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Utf8" : "Windows1252"; });

// An import takes effect as a whole or not at all. MDBFile stands before the unreadable password
// in the file, yet neither CentralVar nor the store may have taken it.
TEST_F(RegistryTest, AFileThatCannotBeImportedChangesNothing)
{
    TSBRegistry registry = tenant();
    EXPECT_FALSE(registry.OptionImport(file(QStringLiteral("fehlt.ini"))));
    writeFile(QStringLiteral("default.ini"), "[Grundeinstellungen]\nMDBFile=/daten/neu.db\nSQLPassword=kein-rauschen\n");
    CentralVar().MDBFile = QStringLiteral("/daten/alt.db");
    EXPECT_FALSE(registry.OptionImport(file(QStringLiteral("default.ini"))));
    EXPECT_EQ(CentralVar().MDBFile, QStringLiteral("/daten/alt.db"));
    EXPECT_FALSE(raw()->contains(QStringLiteral("MDBFile")));
}

// Exports into a file that already exists, then imports from it into an emptied CentralVar. The
// foreign section has to survive, and the password must not appear in the file as typed.
TEST_F(RegistryTest, AnExportImportsAgainAndKeepsTheFilesOtherSections)
{
    writeFile(QStringLiteral("export.ini"), "[Eigenes]\nWert=bleibt\n");
    TCentralVar &cv = CentralVar();
    cv.dbtype = dbtPostgres;
    cv.SQLServer = QStringLiteral("db.example");
    cv.SQLPort = 6000;
    cv.SQLName = QStringLiteral("kelmirad");
    cv.SQLPassword = QStringLiteral("geheim & \"mehr\"");
    // Chosen against the import's own default "K18_", so the check at the end shows that the
    // prefix came from the file.
    cv.KundePrefix = QStringLiteral("§18_");
    cv.TableNameEinzel = QStringLiteral("EINZEL");
    cv.CheckPrint1 = true;
    TSBRegistry registry = tenant();
    ASSERT_TRUE(registry.OptionExport(file(QStringLiteral("export.ini"))));

    QSettings exported(file(QStringLiteral("export.ini")), QSettings::IniFormat);
    EXPECT_EQ(exported.value(QStringLiteral("Eigenes/Wert")).toString(), QStringLiteral("bleibt"));
    EXPECT_NE(exported.value(QStringLiteral("Grundeinstellungen/SQLPassword")).toString(), cv.SQLPassword);

    cv = TCentralVar();
    ASSERT_TRUE(registry.OptionImport(file(QStringLiteral("export.ini"))));
    EXPECT_EQ(cv.dbtype, dbtPostgres);
    EXPECT_EQ(cv.SQLPort, 6000);
    EXPECT_EQ(cv.SQLPassword, QStringLiteral("geheim & \"mehr\""));
    EXPECT_EQ(cv.KundePrefix, QStringLiteral("§18_"));
    EXPECT_EQ(cv.TableNameEinzel, QStringLiteral("EINZEL"));
    EXPECT_TRUE(cv.CheckPrint1);
}

// The tenant choice: a chooser that answers as the user would and remembers what it was shown.
class TenantChoiceTest : public RegistryTest {
protected:
    // Enters the count and the names as the start-up code expects them: "Mandant001" for index 0,
    // and so on. An empty name is counted but gets no entry. The standard and the third tenant get
    // different databases, which tells their keys apart.
    void registerTenants(const QStringList &names)
    {
        auto store = raw();
        store->setValue(QStringLiteral("MandantCn"), QString::number(names.size()));
        for (int i = 0; i < names.size(); ++i)
            if (!names[i].isEmpty())
                store->setValue(QStringLiteral("Mandant%1").arg(i + 1, 3, 10, QLatin1Char('0')), names[i]);
        store->setValue(QStringLiteral("MDBFile"), QStringLiteral("standard.db"));
        store->setValue(QStringLiteral("Mandant003/MDBFile"), QStringLiteral("dritter.db"));
    }
    // The chooser is called while the basis is being constructed, so shown and cRegistry are
    // settled on return. The answer is 0 for the standard tenant, 1 and up for the listed ones and
    // -1 for cancelling.
    std::unique_ptr<TSBRegistryBasis> open(int answer)
    {
        // Clears what an earlier call left, so that an unset value means the chooser was not
        // called this time.
        shown.reset();
        auto basis = std::make_unique<TSBRegistryBasis>([this, answer](const QStringList &names) {
            shown = names;
            return answer;
        });
        return basis;
    }
    // Unset means nobody asked, which is different from being asked with an empty list.
    std::optional<QStringList> shown;
};

// The prepared answer -1 would cancel, so a successful start also shows that the answer was not
// used. Destroying the basis clears cRegistry again.
TEST_F(TenantChoiceTest, WithoutFurtherTenantsNothingIsAskedAndTheBaseKeyIsUsed)
{
    auto basis = open(-1);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(basis->BootupOk());
    ASSERT_TRUE(cRegistry);
    EXPECT_EQ(basis->MandantName(), QStringLiteral("Standard"));
    EXPECT_EQ(cRegistry->UserReg().path(), QString());
    basis.reset();
    EXPECT_FALSE(cRegistry);
}

TEST_F(TenantChoiceTest, OneFurtherTenantIsOffered)
{
    registerTenants({QStringLiteral("Nord")});
    auto basis = open(1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, QStringList{QStringLiteral("Nord")});
    ASSERT_TRUE(cRegistry);
    EXPECT_EQ(basis->MandantName(), QStringLiteral("Nord"));
    EXPECT_EQ(cRegistry->UserReg().path(), QStringLiteral("Mandant001"));

    // The first basis is still alive here; cRegistry belongs to the one made later.
    auto standard = open(0);
    EXPECT_EQ(standard->MandantName(), QStringLiteral("Standard"));
    EXPECT_EQ(cRegistry->UserReg().path(), QString());
}

// A counted tenant without a name keeps its place in the list as "<unbekannt>". Dropping it would
// shift the numbers, and answer 3 would no longer lead to Mandant003.
TEST_F(TenantChoiceTest, TheThirdOfThreeTenantsOpensItsOwnKey)
{
    registerTenants({QStringLiteral("Nord"), QString(), QStringLiteral("Süd")});
    auto basis = open(3);
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, (QStringList{"Nord", "<unbekannt>", "Süd"}));
    EXPECT_EQ(basis->Cn(), 3);
    EXPECT_EQ(basis->MandantName(), QStringLiteral("Süd"));
    ASSERT_TRUE(cRegistry);
    EXPECT_EQ(cRegistry->UserReg().path(), QStringLiteral("Mandant003"));
    cRegistry->SettingsRead();
    // The base key holds "standard.db", so this value can only have come from the tenant's own
    // key.
    EXPECT_EQ(CentralVar().MDBFile, QStringLiteral("dritter.db"));
}

// Cancelling differs from choosing the standard tenant: there is no fallback to the base key,
// BootupOk is false and no registry exists.
TEST_F(TenantChoiceTest, CancellingLeavesNoTenant)
{
    registerTenants({QStringLiteral("Nord"), QStringLiteral("Süd")});
    auto basis = open(-1);
    EXPECT_FALSE(basis->BootupOk());
    EXPECT_FALSE(cRegistry);
    EXPECT_FALSE(basis->Registry());
}

TEST_F(TenantChoiceTest, TheListAndCountAreWrittenForTheOptions)
{
    auto basis = open(0);
    // putList stores the names and SetCn the count, as separate steps.
    basis->putList({QStringLiteral("Ost"), QStringLiteral("West")});
    basis->SetCn(2);
    EXPECT_EQ(basis->getList(), (QStringList{"Ost", "West"}));
    EXPECT_EQ(raw()->value(QStringLiteral("MandantCn")).toString(), QStringLiteral("2"));
    EXPECT_EQ(raw()->value(QStringLiteral("Mandant002")).toString(), QStringLiteral("West"));
    // The number is padded to three digits, so 12 becomes "012".
    EXPECT_EQ(TSBRegistryBasis::MandantKey(12), QStringLiteral("Mandant012"));
}

TEST_F(TenantChoiceTest, AStoreThatCannotBeOpenedIsReported)
{
    // A plain file takes the name of the folder the store needs, so the store file cannot be
    // created beneath it.
    QFile blocker(m_dir.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto basis = open(0);
    EXPECT_FALSE(cRegistry);
    // Here the base key itself fails, which is reported as an error. The tenant's keys in the
    // earlier test gave warnings with the same wording.
    EXPECT_EQ(m_ui.texts("error"), QStringList{QStringLiteral("Registrywert Teil 1 kann nicht initialisiert werden.")});
}

} // namespace
