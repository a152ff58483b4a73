// The commands "Import der Datenbank" and "Paket einchecken": a package replaces both databases,
// or, when anything fails, nothing changes.
#include "PackagesFixture.h"

#include "BaseFolder.h"
#include "CentralVar.h"
#include "DatabaseDialect.h"
#include "uPackageExport.h"
#include "uPackageImport.h"

#include <QDir>
#include <QFile>

using namespace kelmirad;

namespace {

// Each test starts with a real package made from the test databases and with the rows it holds.
// change() then moves both databases away from that state, so a test can tell whether it sees the
// exported or the later rows.
class PackageImportTest : public test::PackagesTest {
protected:
    void SetUp() override
    {
        PackagesTest::SetUp();
        // The steps below need open databases; a skip or failure in the base does not end this
        // function by itself.
        if (HasFatalFailure() || IsSkipped())
            return;
        // With the mail server active the export would send the package and delete it; switched
        // off, the file stays in the archive folder for the import.
        ini->xMailSettings.xMailServerActive->Write(false);
        // Quotes, an umlaut, markup characters and a NULL have to come through the round trip
        // unchanged.
        db().exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Aktionname, Benutzer) VALUES (7, 'Lauf \"ä\" ; <&>', NULL)"));
        ui.pushAnswer(Password);
        ASSERT_EQ(TPackageExport().ExportPackage(), 0);
        package = QDir(archiv).absoluteFilePath(QDir(archiv).entryList(QDir::Files).value(0));
        // value(0) gives an empty string when the folder holds no file, so this check also catches
        // a missing package.
        ASSERT_TRUE(package.endsWith(QStringLiteral(".7z")));
        exportedMain = tableRows(db(), QStringLiteral("Aktion"));
        exportedHost = tableRows(host->DataBaseHost, CentralVar().TableNameEinzel);
        // change() empties this table, so it needs rows at the start for the two states to differ.
        ASSERT_FALSE(exportedHost.isEmpty());
        // Only the program's own connections stay on the databases, as on a workstation.
        testDatabase->db().close();
        hostDatabase->db().close();
        // Drops the messages of the export, so the tests see only those of the import.
        ui.clear();
    }

    // Both databases changed after the export.
    void change()
    {
        db().exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Aktionname) VALUES (8, 'nach dem Export')"));
        db().exec(QStringLiteral("UPDATE Aktion SET Aktionname = 'geändert' WHERE Aktionsnummer = 7"));
        host->DataBaseHost.exec(QStringLiteral("DELETE FROM ") + CentralVar().TableNameEinzel);
        changedMain = tableRows(db(), QStringLiteral("Aktion"));
        changedHost = tableRows(host->DataBaseHost, CentralVar().TableNameEinzel);
        // If the states were equal, an import that did nothing would pass the round trip and one
        // that replaced the data would pass the failure tests.
        ASSERT_NE(changedMain, exportedMain);
        ASSERT_NE(changedHost, exportedHost);
    }

    // The exported lists hold the rows at the time of packing, the changed lists those after
    // change(). A successful import must end at the first pair, a failed one at the second.
    QString package;
    QStringList exportedMain;
    QStringList exportedHost;
    QStringList changedMain;
    QStringList changedHost;
};

TEST_P(PackageImportTest, ARoundTripBringsBackTheExportedRows)
{
    change();
    // The file is asked for first and the password second; the answers are taken in this order.
    ui.pushAnswer(package);
    ui.pushAnswer(Password);
    // 1 means imported. A cancelled dialog gives 0, and ImportZIP gives -1 after a failure.
    EXPECT_EQ(TPackageImport().CallBackImport(), 1);
    EXPECT_EQ(ui.texts("error").join('|'), QString());
    EXPECT_EQ(ui.texts("information").join('|'), QStringLiteral("Import der Datenbank war erfolgreich."));
    ASSERT_TRUE(db().isOpen());
    ASSERT_TRUE(host->DataBaseHost.isOpen());
    EXPECT_EQ(tableRows(db(), QStringLiteral("Aktion")), exportedMain);
    EXPECT_EQ(tableRows(host->DataBaseHost, CentralVar().TableNameEinzel), exportedHost);
    // The program's queries work on the imported database.
    EXPECT_TRUE(data->QueryIni.isOpen());
    if (GetParam() == dbtSqlite) {
        // The import on SQLite works with neighbouring files ending in .vorher and .import; after
        // success neither may remain beside the database.
        const QStringList left = QDir(QFileInfo(CentralVar().MDBFile).absolutePath()).entryList(QDir::Files);
        EXPECT_TRUE(left.filter(QStringLiteral(".vorher")).isEmpty()) << left.join(' ').toStdString();
        EXPECT_TRUE(left.filter(QStringLiteral(".import")).isEmpty()) << left.join(' ').toStdString();
    }

    // The support package's command does the same.
    change();
    // Without it the messages of the first import would still be there.
    ui.clear();
    ui.pushAnswer(package);
    ui.pushAnswer(Password);
    EXPECT_EQ(TPackageImport().CallBackSupportImport(), 1);
    EXPECT_EQ(tableRows(db(), QStringLiteral("Aktion")), exportedMain);
    EXPECT_EQ(tableRows(host->DataBaseHost, CentralVar().TableNameEinzel), exportedHost);
}

TEST_P(PackageImportTest, CancellingTheFileOrThePasswordDoesNothing)
{
    change();
    // The empty list cancels the file dialog; the list with only the package gets past it and
    // cancels the password.
    for (const QVariantList &answers : {QVariantList{}, QVariantList{package}}) {
        ui.clear();
        for (const QVariant &answer : answers)
            ui.pushAnswer(answer);
        EXPECT_EQ(TPackageImport().CallBackImport(), 0);
        EXPECT_TRUE(ui.texts("information").isEmpty());
        EXPECT_TRUE(ui.texts("error").isEmpty());
    }
    EXPECT_EQ(tableRows(db(), QStringLiteral("Aktion")), changedMain);
}

TEST_P(PackageImportTest, AnyFailureLeavesBothDatabasesAsTheyWere)
{
    change();
    QTemporaryDir work;
    // A package that lacks the databases: only templates.
    const QString stage = work.filePath(QStringLiteral("stage"));
    QDir().mkpath(stage + QStringLiteral("/Vorlagen"));
    // Opening for writing creates the empty file, and the temporary object closes it again at the
    // end of the statement.
    QFile(stage + QStringLiteral("/Vorlagen/a.docx")).open(QIODevice::WriteOnly);
    const QString templatesOnly = work.filePath(QStringLiteral("vorlagen.7z"));
    SevenZip().pack(templatesOnly, stage, {QStringLiteral("Vorlagen")}, Password);
    const QString type = GetParam() == dbtSqlite ? QStringLiteral(".sqlite") : QStringLiteral(".dump");

    // The cases fail at different stages: unpacking, checking the contents, finding the tool and
    // making the backup. Only the beginning of the error is compared, since the tool's own text
    // may follow it.
    const struct {
        const char *name;
        QString file;
        QString password;
        QString program;
        bool blockBackup;
        QString error;
    } cases[] = {
        {"wrong password", package, QStringLiteral("falsch"), QStringLiteral("7zz"), false,
         QStringLiteral("Das Paket konnte nicht geöffnet werden.\r\nOriginal Fehlermeldung: ")},
        {"no databases", templatesOnly, Password, QStringLiteral("7zz"), false,
         QStringLiteral("Das Paket enthält keine Datenbank dieser Installation. Es fehlt: Datenbank/zoz18daten00") + type +
             QStringLiteral(", Datenbank/zoz18host00") + type},
        {"no 7zz", package, Password, QStringLiteral("/nonexistent/7zz"), false, QStringLiteral("7-Zip-Programm (7zz) nicht gefunden.")},
        {"backup impossible", package, Password, QStringLiteral("7zz"), true,
         QStringLiteral("Datenbank konnte vorher nicht gesichert werden.\rKein Import möglich.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        // A file where the backup folder would go.
        const QString backupFolder = GetParam() == dbtSqlite ? QFileInfo(CentralVar().MDBFile).absolutePath() + QStringLiteral("/backup")
                                                             : baseFolder() + QStringLiteral("backup");
        // An earlier case may have left a real backup folder here. It has to go first, as a file
        // cannot take its name while it exists.
        QDir(backupFolder).removeRecursively();
        if (c.blockBackup)
            QFile(backupFolder).open(QIODevice::WriteOnly);
        // Called directly with file and password, so no dialog answers are needed.
        EXPECT_EQ(TPackageImport(SevenZip(c.program)).ImportZIP(c.file, c.password), -1);
        // Removes the blocking file only; a real folder is not deleted by QFile::remove and is
        // cleared at the start of the next case.
        QFile::remove(backupFolder);
        const QStringList errors = ui.texts("error");
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().startsWith(c.error)) << errors.first().toStdString();
        EXPECT_TRUE(ui.texts("information").isEmpty());
        // Both connections must be open again whatever the stage of the failure, or the row checks
        // below could not run.
        ASSERT_TRUE(db().isOpen());
        ASSERT_TRUE(host->DataBaseHost.isOpen());
        EXPECT_EQ(tableRows(db(), QStringLiteral("Aktion")), changedMain);
        EXPECT_EQ(tableRows(host->DataBaseHost, CentralVar().TableNameEinzel), changedHost);
    }
}

// A SQLite file that holds only the settings table; a server dump would replace only its own tables.
class SqlitePackageImportTest : public PackageImportTest {};

TEST_P(SqlitePackageImportTest, ADatabaseThatDoesNotOpenPutsTheOldFilesBack)
{
    change();
    // A main database with the settings table and nothing else passes the check but not the opening.
    QTemporaryDir work;
    const QString stage = work.filePath(QStringLiteral("stage"));
    QDir().mkpath(stage + QStringLiteral("/Datenbank"));
    {
        // Lives in its own block and is closed before packing, so the file is complete and no
        // connection holds it.
        Database broken(QStringLiteral("broken-main"));
        ConnectionSettings settings;
        settings.file = stage + QLatin1Char('/') + TPackageBuilder::MainEntry(*DatabaseDialect::forType(dbtSqlite));
        ASSERT_TRUE(broken.open(settings, Database::OpenMode::CreateFile));
        // The table alone lets the file pass as a main database, while the other tables the
        // program needs are absent.
        broken.exec(QStringLiteral("CREATE TABLE Ini (IniKey INTEGER PRIMARY KEY)"));
        broken.close();
    }
    // The host database is a good copy, so the failure can come only from the main one, and yet
    // both have to be put back.
    ASSERT_TRUE(QFile::copy(CentralVar().MDBHostFile, stage + QLatin1Char('/') + TPackageBuilder::HostEntry(*DatabaseDialect::forType(dbtSqlite))));
    const QString brokenPackage = work.filePath(QStringLiteral("kaputt.7z"));
    SevenZip().pack(brokenPackage, stage, {QStringLiteral("Datenbank")}, Password);

    EXPECT_EQ(TPackageImport().ImportZIP(brokenPackage, Password), -1);
    EXPECT_TRUE(ui.texts("error").contains(QStringLiteral("Die importierte Datenbank konnte nicht geöffnet werden. Die bisherigen Daten bleiben erhalten.")))
        << ui.texts().join('|').toStdString();
    EXPECT_TRUE(ui.texts("information").isEmpty());
    // Reopening the old files is part of going back: the flags show that the program works on them
    // again and not merely that they lie in place.
    ASSERT_TRUE(data->dbIsRunning);
    ASSERT_TRUE(host->dbIsRunning);
    EXPECT_EQ(tableRows(db(), QStringLiteral("Aktion")), changedMain);
    EXPECT_EQ(tableRows(host->DataBaseHost, CentralVar().TableNameEinzel), changedHost);
    const QStringList left = QDir(QFileInfo(CentralVar().MDBFile).absolutePath()).entryList(QDir::Files);
    EXPECT_TRUE(left.filter(QStringLiteral(".vorher")).isEmpty()) << left.join(' ').toStdString();
    EXPECT_TRUE(left.filter(QStringLiteral(".import")).isEmpty()) << left.join(' ').toStdString();
}

KELMIRAD_BACKENDS(PackageImportTest);
// Tests defined for PackageImportTest are not taken over by the derived suite, so only its own
// test runs here, and only for SQLite. The cast is needed because the suite's parameter is an int.
INSTANTIATE_TEST_SUITE_P(Backends, SqlitePackageImportTest, ::testing::Values(int(dbtSqlite)), test::backendName);

} // namespace
