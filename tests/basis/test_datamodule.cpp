/*
 * Drives the data module through the start of the program: opening the database, judging its
 * version and patch level, exchanging old views and opening the tables. It also covers compaction,
 * the update of an older database, and backup and restore. The calls build on one another,
 * MyOpenDB first, then MyOpenIniTable, then MyOpenRestTables. Whether the program has to end comes
 * back through the terminate argument and not through the return value. Questions and messages go
 * to a scripted user interface, and the results are kept in the shared CentralVar().
 */
#include "BaseFolder.h"
#include "CentralVar.h"
#include "clsError.h"
#include "dtaDaten.h"
#include "ScriptedInteraction.h"
#include "SchemaSource.h"
#include "TestDatabase.h"
#include "uDBVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::TestDatabase;

namespace {

// Gives each test a fresh main database and a data module's surroundings. The tests prepare the
// data through m_db, while the module under test opens a connection of its own to the same
// database.
class DataModuleTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        KELMIRAD_REQUIRE_BACKEND(m_db);
        SchemaSource::createMainDatabase(m_db.db());
        m_db.makeMainDatabase();
        setInteraction(&m_ui);
        cError = &m_error;
    }
    // The two globals point to members of this fixture and are cleared before those are destroyed.
    // CentralVar() outlives the test, so it is put back to its initial values, or version and
    // patch level would leak into the next one.
    void TearDown() override
    {
        setInteraction(nullptr);
        cError = nullptr;
        CentralVar() = TCentralVar();
    }
    void setIni(int key, const QVariant &alpha, const QVariant &num)
    {
        // Removing the row first makes this both insert and replace. With two invalid values the
        // row stays away, which is how a test gets a missing row. With one valid value the other
        // column gets an empty text or 0: for patch level 94 the row holds WertNum 94 and no text.
        m_db.db().exec(QStringLiteral("DELETE FROM Ini WHERE IniKey = ?"), {key});
        if (alpha.isValid() || num.isValid())
            m_db.db().exec(QStringLiteral("INSERT INTO Ini (IniKey, Beschreibung, WertAlpha, WertNum, WertBoole) VALUES (?, 'x', ?, ?, FALSE)"),
                           {key, alpha.isValid() ? alpha : QVariant(QString()), num.isValid() ? num : QVariant(0)});
    }
    // Marks the database as given the views of that fingerprint; none for an empty one.
    void markViews(const QString &fingerprint)
    {
        m_db.db().exec(QStringLiteral("DROP VIEW IF EXISTS vAnsichtenStand"));
        if (!fingerprint.isEmpty())
            m_db.db().exec(QStringLiteral("CREATE VIEW vAnsichtenStand AS SELECT CAST('%1' AS VARCHAR(64)) AS Stand").arg(fingerprint));
    }
    QString viewsMark()
    {
        // The marker is a view that returns one constant row, so it is read like a table.
        QSqlQuery q = m_db.db().exec(QStringLiteral("SELECT Stand FROM vAnsichtenStand"));
        return q.next() ? q.value(0).toString() : QStringLiteral("<fehlt>");
    }
    QString iniAlpha(int key)
    {
        QSqlQuery q = m_db.db().exec(QStringLiteral("SELECT WertAlpha FROM Ini WHERE IniKey = ?"), {key});
        // The substitute text keeps a missing row apart from a row with an empty value.
        return q.next() ? q.value(0).toString() : QStringLiteral("<fehlt>");
    }

    ScriptedInteraction m_ui;
    TSBError m_error{1, nullptr};
    TestDatabase m_db{GetParam()};
};

// The rows of a statement, each as its values joined.
QStringList rows(Database &db, const QString &sql)
{
    QStringList result;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        result << values.join(QLatin1Char('|'));
    }
    return result;
}

TEST_P(DataModuleTest, CurrentDatabasePassesTheGateAndOpensEveryTable)
{
    TDataModuleDaten data;
    ASSERT_TRUE(data.MyOpenDB(nullptr)) << data.DatabaseDaten.lastError().toStdString();
    // Preset to the opposite of the expected result, so the check fails if the call does not set
    // it.
    bool terminate = true;
    ASSERT_TRUE(data.MyOpenIniTable(terminate));
    EXPECT_FALSE(terminate);
    EXPECT_EQ(CentralVar().IniRec.DBVersion, QStringLiteral("140960"));
    EXPECT_EQ(CentralVar().IniRec.DBPatch, TDataModuleDaten::PatchLevel);
    ASSERT_TRUE(data.MyOpenRestTables());
    EXPECT_TRUE(data.dbIsRunning);
    EXPECT_EQ(data.xError, 0);
    EXPECT_TRUE(CentralVar().DemoAvailable);
    EXPECT_TRUE(m_ui.shown().isEmpty()) << m_ui.texts().join("|").toStdString();
}

TEST_P(DataModuleTest, ANewDatabaseHasThePlaceholderCatalogue)
{
    // Without it a letter keeps its placeholders, whatever data the database is given.
    const qsizetype shipped = SchemaSource::placeholderCatalogue().count(QStringLiteral("INSERT INTO Feld "));
    // The expected number of rows is counted from the INSERT statements in the shipped catalogue.
    // If that were empty, 0 rows would equal 0 and the comparison below would prove nothing.
    ASSERT_GT(shipped, 0);
    EXPECT_EQ(rows(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM Feld")), QStringList{QString::number(shipped)});
    EXPECT_EQ(rows(m_db.db(), QStringLiteral("SELECT FeldName, Kategorie FROM Feld WHERE FeldName IN ('Brief_Datum', 'Ber_Name', 'GST_Ort', "
                                             "'Variable1') ORDER BY FeldName")),
              (QStringList{QStringLiteral("Ber_Name|2"), QStringLiteral("Brief_Datum|1"), QStringLiteral("GST_Ort|2"), QStringLiteral("Variable1|3")}));
}

TEST_P(DataModuleTest, PatchLevelBelow95EndsTheStart)
{
    TDataModuleDaten data;
    ASSERT_TRUE(data.MyOpenDB(nullptr));
    setIni(9999, QVariant(), 94);
    bool terminate = false;
    // The call itself succeeds, as the settings could be read. Only terminate says that the start
    // is refused.
    EXPECT_TRUE(data.MyOpenIniTable(terminate));
    EXPECT_TRUE(terminate);
    EXPECT_EQ(m_ui.texts("error"), QStringList{QStringLiteral("Ihre Datenbank hat einen zu niedrigen Patchstand. (94)\n"
                                                              "Bitten Sie den Systemadministrator, Ihre Datenbank auf Patchstand 95 zu bringen.\n"
                                                              "Das Programm muss beendet werden.")});
    m_ui.clear();
    // The same module reads the row again, so 95 is judged without opening the database anew. It
    // is the lowest level let through.
    setIni(9999, QVariant(), 95);
    EXPECT_TRUE(data.MyOpenIniTable(terminate));
    EXPECT_FALSE(terminate);
    EXPECT_TRUE(m_ui.shown().isEmpty());
}

TEST_P(DataModuleTest, PatchLevel95WidensTheRuleOperatorsAndWrites96)
{
    Database &db = m_db.db();
    // Brings the two columns back to their old width, so that there is something to widen. This is
    // only done on PostgreSQL, because SQLite does not enforce a declared length.
    if (GetParam() == dbtPostgres) {
        db.exec(QStringLiteral("ALTER TABLE PreSQL ALTER COLUMN Op1 TYPE VARCHAR(5)"));
        db.exec(QStringLiteral("ALTER TABLE PreSQL ALTER COLUMN Op2 TYPE VARCHAR(5)"));
        // The width was changed by plain statements, so the table description has to be read
        // afresh. The check after it makes sure that the test really starts from 5.
        db.invalidate();
        ASSERT_EQ(db.tableInfo(QStringLiteral("PreSQL")).columns.at(db.tableInfo(QStringLiteral("PreSQL")).indexOf(QStringLiteral("Op1"))).length, 5);
    }
    setIni(9999, QVariant(), 95);
    TDataModuleDaten data;
    ASSERT_TRUE(data.MyOpenDB(nullptr));
    bool terminate = true;
    ASSERT_TRUE(data.MyOpenIniTable(terminate));
    EXPECT_FALSE(terminate);
    EXPECT_TRUE(m_ui.shown().isEmpty()) << m_ui.texts().join("|").toStdString();
    EXPECT_EQ(CentralVar().IniRec.DBPatch, 96);
    // The new level has to stand in the database as well as in memory, or the next start would
    // patch again.
    EXPECT_EQ(rows(data.DatabaseDaten, QStringLiteral("SELECT WertNum FROM Ini WHERE IniKey = 9999")), QStringList{QStringLiteral("96")});
    const TableInfo &info = data.DatabaseDaten.tableInfo(QStringLiteral("PreSQL"));
    for (const QString &column : {QStringLiteral("Op1"), QStringLiteral("Op2")})
        EXPECT_EQ(info.columns.at(info.indexOf(column)).length, 6) << column.toStdString();
    // IS NOT has six characters. With the old width of 5 PostgreSQL would refuse this row.
    data.DatabaseDaten.exec(QStringLiteral("INSERT INTO PreSQL (Lnr, Op1, Op2) VALUES (1, 'IS NOT', 'IS NOT')"));
}

// One stored version and what the start makes of it. The version kept in memory is listed on its
// own because it can differ from the stored one.
struct VersionCase {
    const char *label;
    const char *stored;    // nullptr: row 9 missing
    // Copied to CentralVar().UpdateEnabled before the start. With false an old version passes
    // without a question.
    bool updateEnabled;
    bool expectOffer;
    const char *versionInMemory;
};

TEST_P(DataModuleTest, VersionDecidesTheUpdateOffer)
{
    // Two cases change the version on the way into memory: 2.6.2 is held as 121201, and a missing
    // row as 2.0. Both still lead to the offer, as does 130101, since all of them lie below
    // 140960.
    const VersionCase cases[] = {
        {"current", "140960", true, false, "140960"},
        {"missingRow", nullptr, true, true, "2.0"},
        {"old262", "2.6.2", true, true, "121201"},
        {"older", "130101", true, true, "130101"},
        {"oldButUpdateSkipped", "2.5.0", false, false, "2.5.0"},
    };
    for (const VersionCase &c : cases) {
        SCOPED_TRACE(c.label);
        m_ui.clear();
        setIni(9, c.stored ? QVariant(QString::fromLatin1(c.stored)) : QVariant(), QVariant());
        CentralVar().UpdateEnabled = c.updateEnabled;
        TDataModuleDaten data;
        ASSERT_TRUE(data.MyOpenDB(nullptr));
        m_ui.pushConfirm(false); // decline the update
        bool terminate = false;
        EXPECT_TRUE(data.MyOpenIniTable(terminate));
        EXPECT_EQ(CentralVar().IniRec.DBVersion, QString::fromLatin1(c.versionInMemory));
        // The offer is declined in this test, and the program has to end all the same. Where no
        // offer is made, the start goes on.
        EXPECT_EQ(terminate, c.expectOffer);
        EXPECT_EQ(m_ui.hasShown(QStringLiteral("Datenbankaktualisierung notwendig. \nSoll diese jetzt gestartet werden?")), c.expectOffer);
        if (!c.stored) {
            // Memory and database differ here on purpose: the run goes on with 2.0, while the new
            // row says 2.5.0.
            EXPECT_EQ(iniAlpha(9), QStringLiteral("2.5.0")) << "the missing row is written with 2.5.0";
        }
    }
}

TEST_P(DataModuleTest, NewerSchemaEndsWithAMessageAndChangesNothing)
{
    // Lies above the 140960 of a current database, so the program is older than the data it meets.
    setIni(9, QStringLiteral("150000"), QVariant());
    TDataModuleDaten data;
    ASSERT_TRUE(data.MyOpenDB(nullptr));
    bool terminate = false;
    EXPECT_TRUE(data.MyOpenIniTable(terminate));
    EXPECT_TRUE(terminate);
    ASSERT_EQ(m_ui.texts("error").size(), 1);
    EXPECT_TRUE(m_ui.texts("error").first().startsWith(QStringLiteral("Die Datenbank hat die Version 150000")));
    // An update offer would make no sense for a newer schema, so no question may be asked.
    EXPECT_EQ(m_ui.texts("confirm").size(), 0);
    EXPECT_EQ(iniAlpha(9), QStringLiteral("150000"));
}

TEST_P(DataModuleTest, MissingViewIsReportedByItsDisplayNameAndStopsTheRun)
{
    m_db.db().exec(QStringLiteral("DROP VIEW vStBListe"));
    TDataModuleDaten data;
    ASSERT_TRUE(data.MyOpenDB(nullptr));
    bool terminate = false;
    ASSERT_TRUE(data.MyOpenIniTable(terminate));
    // Returns true although a view could not be opened. The failure shows in dbIsRunning and
    // xError, so a caller has to look at those.
    EXPECT_TRUE(data.MyOpenRestTables());
    EXPECT_FALSE(data.dbIsRunning);
    EXPECT_EQ(data.xError, 1);
    EXPECT_EQ(m_ui.texts("error"), QStringList{QStringLiteral("Fehler beim Öffnen der Tabelle Steuerberater")});
}

// A database made by an older program gets the views this one ships at the next start, once:
// a routing view without the run date stands for the old views.
TEST_P(DataModuleTest, AnOlderDatabaseGetsTheShippedViewsOnceAtStart)
{
    TDataModuleDaten data;
    ASSERT_TRUE(data.MyOpenDB(nullptr));
    const QString current = SchemaSource::viewsFingerprint(m_db.db());
    // A fingerprint has 64 characters, which is also the width of the marker column in markViews.
    ASSERT_EQ(current.size(), 64) << current.toStdString();
    ASSERT_EQ(viewsMark(), current) << "a new database is marked with the views it was given";
    const struct {
        const char *label;
        QString marked; // empty: no marker, as in a database of an older program
        bool replaced;
    } cases[] = {
        {"older", QStringLiteral("0123"), true},
        {"unmarked", QString(), true},
        {"current", current, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        m_db.db().exec(QStringLiteral("DROP VIEW VBeraterRouting"));
        // This narrow view lacks AktionDatum and KDSBNrAlt, so their presence later tells whether
        // the shipped view has taken its place.
        m_db.db().exec(QStringLiteral("CREATE VIEW VBeraterRouting AS SELECT Aktionsnummer, DokumentID FROM Dokument"));
        markViews(c.marked);
        bool terminate = true;
        ASSERT_TRUE(data.MyOpenIniTable(terminate));
        EXPECT_FALSE(terminate);
        // The condition is never true, so the query gives the columns without any row.
        const QSqlRecord columns = m_db.db().exec(QStringLiteral("SELECT * FROM VBeraterRouting WHERE 1 = 0")).record();
        // In the case marked as current the narrow view stays, which shows that the marker alone
        // decides and the views themselves are not compared.
        EXPECT_EQ(columns.indexOf(QStringLiteral("AktionDatum")) >= 0, c.replaced);
        EXPECT_EQ(columns.indexOf(QStringLiteral("KDSBNrAlt")) >= 0, c.replaced);
        EXPECT_EQ(viewsMark(), current);
    }
    // The other views stay usable after the exchange.
    EXPECT_NO_THROW(m_db.db().exec(QStringLiteral("SELECT * FROM vBeraterliste WHERE 1 = 0")));
    EXPECT_TRUE(m_ui.shown().isEmpty()) << m_ui.texts().join("|").toStdString();
}

// Views that cannot be exchanged stop the start with a message and leave the database as it was.
TEST_P(DataModuleTest, ViewsThatCannotBeExchangedStopTheStart)
{
    // An outdated marker makes the start try the exchange.
    markViews(QStringLiteral("0123"));
    // A table of one view's name, as a hand-made repair might leave it.
    m_db.db().exec(QStringLiteral("DROP VIEW vStBListe"));
    // DROP VIEW fails on a table, so the exchange breaks off at this name after other views may
    // already have been dropped.
    m_db.db().exec(QStringLiteral("CREATE TABLE vStBListe (DokumentID INTEGER)"));
    TDataModuleDaten data;
    ASSERT_TRUE(data.MyOpenDB(nullptr));
    bool terminate = false;
    // Here the call does fail, unlike for a version or patch level that is refused, where it
    // returns true and sets terminate.
    EXPECT_FALSE(data.MyOpenIniTable(terminate));
    EXPECT_FALSE(data.dbIsRunning);
    EXPECT_EQ(data.ErrorTable, QStringLiteral("Ansichten"));
    // The old marker has to survive together with the old views. With the new one written, the
    // next start would take the exchange as done.
    EXPECT_EQ(viewsMark(), QStringLiteral("0123"));
    EXPECT_EQ(m_error.CnFatal(), 1);
    EXPECT_TRUE(m_db.db().hasView(QStringLiteral("vBeraterliste"))) << "the views dropped before are back";
}

TEST_P(DataModuleTest, CompactionOnlyForTheFileDatabase)
{
    TDataModuleDaten data;
    ASSERT_TRUE(data.MyOpenAll());
    // Rows, some of them taken away again, so that the compaction has room to give back.
    for (int gst = 1; gst <= 40; ++gst)
        data.DatabaseDaten.exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang) VALUES (?, ?)"),
                                {gst, QStringLiteral("Geschäftsstelle %1 \"Süd\" & Söhne").arg(gst)});
    data.DatabaseDaten.exec(QStringLiteral("DELETE FROM GST WHERE EMPF_GST > 25"));
    const QStringList gstBefore = rows(data.DatabaseDaten, QStringLiteral("SELECT EMPF_GST, GST_Bezeichnung_lang FROM GST ORDER BY EMPF_GST"));
    const QStringList iniBefore = rows(data.DatabaseDaten, QStringLiteral("SELECT IniKey, WertAlpha, WertNum FROM Ini ORDER BY IniKey"));
    // Of the 40 rows the 15 above 25 were deleted again. The number also keeps the later
    // comparisons from passing on two empty lists.
    ASSERT_EQ(gstBefore.size(), 25);
    if (GetParam() == dbtPostgres) {
        // 0 means that nothing was compacted, 1 that it was done. PostgreSQL has no database file
        // for the program to compact.
        EXPECT_EQ(data.CompactDatabase(), 0);
        EXPECT_TRUE(data.DatabaseDaten.isOpen()) << "the connection is left alone";
    } else {
        EXPECT_EQ(data.CompactDatabase(), 1);
        EXPECT_TRUE(data.dbIsRunning);
    }
    // The data survives, read by the module's connection and by another one.
    EXPECT_EQ(rows(data.DatabaseDaten, QStringLiteral("SELECT EMPF_GST, GST_Bezeichnung_lang FROM GST ORDER BY EMPF_GST")), gstBefore);
    // m_db was connected all the time, so this shows that a connection opened before the
    // compaction still reads the right data.
    EXPECT_EQ(rows(m_db.db(), QStringLiteral("SELECT EMPF_GST, GST_Bezeichnung_lang FROM GST ORDER BY EMPF_GST")), gstBefore);
    EXPECT_EQ(rows(data.DatabaseDaten, QStringLiteral("SELECT IniKey, WertAlpha, WertNum FROM Ini ORDER BY IniKey")), iniBefore);
    // The module's own record sets have to work after the compaction too, not just its connection.
    data.QueryGST.setCommandText(QStringLiteral("SELECT * FROM GST WHERE EMPF_GST = ?"), {25});
    ASSERT_NO_THROW(data.QueryGST.open());
    ASSERT_TRUE(data.QueryGST.first());
    EXPECT_EQ(data.QueryGST.value(QStringLiteral("GST_Bezeichnung_lang")).toString(), QStringLiteral("Geschäftsstelle 25 \"Süd\" & Söhne"));
}

TEST_P(DataModuleTest, AcceptedUpdateSavesTheDatabaseAndRunsTheUpdaterOnItReopened)
{
    QTemporaryDir programFolder;
    // The base folder is a global setting, so it is pointed at a temporary folder here and put
    // back at the end of the test.
    setBaseFolder(programFolder.path());
    setIni(9, QStringLiteral("130101"), QVariant());
    m_db.db().exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang) VALUES (7, 'Vor dem Update')"));

    TDataModuleDaten data;
    int calls = 0;
    QString backup;
    QString seen;
    // Takes the place of the real updater. It notes the name of the backup, reads a row to show
    // that the database is open again, and writes the new version. It captures locals by
    // reference, so it can only be called while this test runs.
    data.setSchemaUpdater([&](const QString &backupFile, SplashScreen *) {
        ++calls;
        backup = backupFile;
        QSqlQuery q = data.DatabaseDaten.exec(QStringLiteral("SELECT GST_Bezeichnung_lang FROM GST WHERE EMPF_GST = 7"));
        seen = q.next() ? q.value(0).toString() : QString();
        data.DatabaseDaten.exec(QStringLiteral("UPDATE Ini SET WertAlpha = ? WHERE IniKey = 9"), {TDataModuleDaten::SchemaVersion});
        return true;
    });
    ASSERT_TRUE(data.MyOpenDB(nullptr));
    // The answer has to be queued before the call that asks the question.
    m_ui.pushConfirm(true);
    bool terminate = false;
    EXPECT_TRUE(data.MyOpenIniTable(terminate));

    EXPECT_TRUE(m_ui.hasShown(QStringLiteral("Datenbankaktualisierung notwendig. \nSoll diese jetzt gestartet werden?")));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, QStringLiteral("Vor dem Update")) << "the updater works on the reopened database";
    EXPECT_EQ(iniAlpha(9), TDataModuleDaten::SchemaVersion);
    EXPECT_TRUE(terminate) << "the program ends after the update";
    EXPECT_TRUE(data.terminateRequested());
    EXPECT_TRUE(m_ui.texts("error").isEmpty()) << m_ui.texts().join("|").toStdString();
    EXPECT_EQ(m_ui.texts("information"), QStringList{QStringLiteral("Programm wird beendet.")});

    // The copy taken before holds the database as it was.
    ASSERT_FALSE(backup.isEmpty());
    ASSERT_TRUE(QFileInfo(backup).size() > 0) << backup.toStdString();
    // For SQLite the backup is itself a database and can be opened under a connection name of its
    // own. For PostgreSQL the test is content with a file that is not empty.
    if (GetParam() == dbtSqlite) {
        Database copy(QStringLiteral("backup-check"));
        ConnectionSettings settings;
        settings.file = backup;
        ASSERT_TRUE(copy.open(settings));
        // The updater has meanwhile written the new version to the live database, so finding
        // 130101 here proves that the copy was taken before it ran.
        EXPECT_EQ(rows(copy, QStringLiteral("SELECT WertAlpha FROM Ini WHERE IniKey = 9")), QStringList{QStringLiteral("130101")});
        EXPECT_EQ(rows(copy, QStringLiteral("SELECT GST_Bezeichnung_lang FROM GST WHERE EMPF_GST = 7")), QStringList{QStringLiteral("Vor dem Update")});
    }
    setBaseFolder(QString());
}

INSTANTIATE_TEST_SUITE_P(Backends, DataModuleTest, ::testing::Values(int(dbtSqlite), int(dbtPostgres)), kelmirad::test::backendName);

TEST(DataModuleSqlite, BackupAndRestoreOfTheFile)
{
    TestDatabase db(dbtSqlite);
    SchemaSource::createMainDatabase(db.db());
    db.db().exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang) VALUES (1, 'Vorher')"));
    CentralVar() = TCentralVar();
    // The module opens the file named here. It is set after the reset in the line above, which
    // would otherwise wipe it.
    CentralVar().MDBFile = db.settings().file;
    ScriptedInteraction ui;
    setInteraction(&ui);

    TDataModuleDaten data;
    ASSERT_TRUE(data.MyOpenDB(nullptr));
    QString backup;
    ASSERT_TRUE(data.MyBackupDB(backup));
    // The name is made of a date, six digits and the name of the database file, such as
    // 2024-06-05-174512 test.db, in a folder called backup.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/backup/\\d{4}-\\d\\d-\\d\\d-\\d{6} test\\.db$")).match(backup).hasMatch()) << backup.toStdString();

    // Changed after the backup, so only a real restore can bring the old text back.
    data.DatabaseDaten.exec(QStringLiteral("UPDATE GST SET GST_Bezeichnung_lang = 'Nachher'"));
    ASSERT_TRUE(data.MyRestoreDB(backup));
    // No saved copy of the replaced file may be left beside the database once the restore has
    // succeeded.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(CentralVar().MDBFile).absolutePath() + QStringLiteral("/SAVE - test.db")));
    // The restore exchanges the file, so the database is opened again before it is read.
    ASSERT_TRUE(data.MyOpenDB(nullptr));
    QSqlQuery q = data.DatabaseDaten.exec(QStringLiteral("SELECT GST_Bezeichnung_lang FROM GST WHERE EMPF_GST = 1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Vorher"));

    // An update that moved the file away before it failed: the backup comes back all the same.
    data.MyCloseDB();
    // Now there is no file to replace, and the restore must not depend on one. The connection was
    // closed before, so the file is not moved while in use.
    ASSERT_TRUE(QFile::rename(CentralVar().MDBFile, CentralVar().MDBFile + QStringLiteral(".moved")));
    ASSERT_TRUE(data.MyRestoreDB(backup));
    QFile restored(CentralVar().MDBFile);
    QFile saved(backup);
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Compared byte by byte: the restored file has to be an exact copy of the backup.
    EXPECT_EQ(restored.readAll(), saved.readAll());
    // ui is a local object, so the global pointer to it is cleared before it goes out of scope.
    setInteraction(nullptr);
    CentralVar() = TCentralVar();
}

// Versions come in two forms, dotted ones and numbers of six digits, and the six-digit ones count
// as newer. Comparing them as text would go wrong: 140960 sorts before 2.6.2 but has to satisfy it
// as a minimum. An equal version is enough, as 2.5.6 against 2.5.6 shows.
TEST(DBVersion, MinimumVersionTable)
{
    struct Case {
        const char *database;
        const char *minimum;
        bool expected;
    } cases[] = {
        {"140960", "2.6.2", true}, {"140960", "121201", true}, {"140960", "150000", false},
        {"2.5.6", "2.5.4", true},  {"2.5.6", "2.6.0", false},  {"2.5.6", "2.5.6", true},
    };
    for (const Case &c : cases) {
        // CheckDBMinVersion takes only the minimum and compares it with this shared value, so it
        // has to be set before each call.
        CentralVar().IniRec.DBVersion = QString::fromLatin1(c.database);
        EXPECT_EQ(CheckDBMinVersion(QString::fromLatin1(c.minimum)), c.expected) << c.database << " >= " << c.minimum;
    }
    CentralVar() = TCentralVar();
}

} // namespace
