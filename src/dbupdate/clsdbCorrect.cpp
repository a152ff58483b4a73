/*
 * Lifts a database with an old dotted version step by step to the six-digit numbering, then hands
 * it to the update script. Update drives this: runChain picks the steps by the version held in
 * CentralVar, runScript follows, and the outcome is committed or passed to Rollback. Most steps
 * run inside runStep, which ties their changes and the new version number into one savepoint; the
 * step to 2.5.2 rebuilds the whole database instead. The steps share m_errText, set ahead of the
 * work it describes, so that a failure message can name what was being done.
 */
#include "clsdbCorrect.h"

#include "CentralVar.h"
#include "clsError.h"
#include "clsExport.h"
#include "Database.h"
#include "DatabaseDialect.h"
#include "DBUpdate.h"
#include "DBUpdateProcedureViews.h"
#include "dtaDaten.h"
#include "Interaction.h"
#include "SchemaSource.h"
#include "SplashScreen.h"
#include "uWGCursorStack.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <optional>

using namespace kelmirad;

namespace {

// A step that ends without a message of its own, as the failed profile save does.
struct SilentFailure {};

// The unit of the template placeholders, under which the log names merged placeholder names.
constexpr int UnitVorlageFeld = 28;

// The splash screen's status line, where the start-up shows what it is doing.
constexpr int StatusItem = 8;
constexpr int ProgressMaximum = 25;

// Holds no "2.", so a database given this version passes the last check of runChain.
const QString FirstSixDigitVersion = QStringLiteral("121201");

// The version held in memory, not read from the database. It is fetched anew at each call, because
// the steps change it while the chain runs.
QString version()
{
    return CentralVar().IniRec.DBVersion;
}

// One schema change of Update262 with its texts. They are UTF-8 literals with umlauts and
// paragraph signs, so they have to go through QString::fromUtf8.
struct ColumnStep {
    const char *progress;   // nullptr: the statement is not announced
    const char *errText;
    const char *statement;
};

// Sizes and defaults are those of the current schema, so that an updated database equals a new one.
const ColumnStep Columns262[] = {
    {"Anlegen Feld <Postfach> bei Empfänger", "Anlegen des Feldes <Postfach> nicht möglich.",
     "ALTER TABLE Empfaenger ADD Postfach VARCHAR(25)"},
    {"Anlegen Feld <Ergänzung> bei Empfänger", "Anlegen des Feldes <Ergänzung> nicht möglich.",
     "ALTER TABLE Empfaenger ADD Ergänzung VARCHAR(25)"},
    {"Anlegen Feld <Aktionsname> bei Aktion", "Anlegen des Feldes <Aktionsname> nicht möglich.",
     "ALTER TABLE Aktion ADD Aktionname VARCHAR(50)"},
    {"Anlegen Feld <AktionErstellt> bei Aktion", "Anlegen des Feldes <AktionErstellt> nicht möglich.",
     "ALTER TABLE Aktion ADD AktionErstellt BOOLEAN NOT NULL DEFAULT FALSE"},
    {"Anlegen Feld <AktionVersion> bei Aktion", "Anlegen des Feldes <AktionVersion> nicht möglich.",
     "ALTER TABLE Aktion ADD AktionVersion VARCHAR(30)"},
    {"Anlegen Feld <AktionFehlerhaft> bei Aktion", "Anlegen des Feldes <AktionFehlerhaft> nicht möglich.",
     "ALTER TABLE Aktion ADD AktionFehlerhaft BOOLEAN NOT NULL DEFAULT FALSE"},
    {"Anlegen Feld <§18_KUNDE_PERSONEN_NR> bei EinzelbriefDemo", "Anlegen des Feldes <§18_KUNDE_PERSONEN_NR> (Einzel) nicht möglich.",
     "ALTER TABLE ZOZ18EinzelbriefDemo ADD §18_KUNDE_PERSONEN_NR VARCHAR(30)"},
    {"Anlegen Feld <§18_KUNDE_PERSONEN_NR> bei SammelbriefDemo", "Anlegen des Feldes <§18_KUNDE_PERSONEN_NR> (Sammel) nicht möglich.",
     "ALTER TABLE ZOZ18SammelbriefDemo ADD §18_KUNDE_PERSONEN_NR VARCHAR(30)"},
    {"Entfernen Feld <Beraterliste> bei AktionBerater", "Entfernen des Feldes <Beraterliste> nicht möglich.",
     "ALTER TABLE AktionBerater DROP COLUMN Beraterliste"},
    {nullptr, "Anlegen des Feldes <BeraterlisteGedruckt> nicht möglich.",
     "ALTER TABLE AktionBerater ADD BeraterlisteGedruckt BOOLEAN NOT NULL DEFAULT FALSE"},
    {"Anlegen Feld <Personennr> bei Kunde", "Hinzufügen des Feldes <Personennr> nicht möglich.",
     "ALTER TABLE Kunde ADD KundePersonennr VARCHAR(30)"},
    {"Anlegen Feld <AnzahlSeiten> bei Dokument", "Anlegen des Feldes <AnzahlSeiten> nicht möglich.",
     "ALTER TABLE Dokument ADD AnzahlSeiten INTEGER"},
    {"Anlegen Feld <Papierkategorie> bei Dokument", "Anlegen des Feldes <Papierkategorie> nicht möglich.",
     "ALTER TABLE Dokument ADD IDPapierkategorie INTEGER"},
    {"Anlegen Feld <BeraternrAlt> bei Dokument", "Anlegen des Feldes <BeraternrAlt> nicht möglich.",
     "ALTER TABLE Dokument ADD BeraternrAlt INTEGER DEFAULT -1"},
    {"Anlegen Feld <SBNrAlt> bei Dokument", "Anlegen des Feldes <SachbearbeiternrAlt> nicht möglich.",
     "ALTER TABLE Dokument ADD SachbearbeiternrAlt INTEGER DEFAULT -1"},
    {"Anlegen Feld <KDberaternrAlt> bei DokumentKunde", "Anlegen des Feldes <KDBeraternrAlt> nicht möglich.",
     "ALTER TABLE DokumentKunde ADD KDBeraternrAlt INTEGER DEFAULT -1"},
    {"Anlegen Feld <EinmalDruckCn> bei Unterlagentexte", "Anlegen des Feldes <EinmalDruckCn> nicht möglich.",
     "ALTER TABLE Unterlagentexte ADD EinmalDruckCn INTEGER DEFAULT 999"},
    {"Anlegen Feld <DokumentSeiten> bei Unterlagentexte", "Anlegen des Feldes <DokumentSeiten> nicht möglich.",
     "ALTER TABLE Unterlagentexte ADD DokumentSeiten INTEGER DEFAULT 1"},
};

} // namespace

// Update261 stores these names in the memo of Ini key 66, one per line and in this order.
const QStringList TdbCorrect::ImportFields = {
    QStringLiteral("BRIEF_NAME"),       QStringLiteral("BRIEF_DATUM"),   QStringLiteral("EMPF_PERSONEN_NR"),
    QStringLiteral("ANREDE"),           QStringLiteral("EMPF_STRASSE"),  QStringLiteral("EMPF_PLZ"),
    QStringLiteral("EMPF_LAND"),        QStringLiteral("§18_KUNDE_ANREDE"), QStringLiteral("BRIEFANREDE_1"),
    QStringLiteral("BRIEFANREDE_2"),
};

// Nothing is changed before Update or Special132 is called. Update260 calls resetProfile and needs
// a 1 from it; with an empty function that step fails.
TdbCorrect::TdbCorrect(Database &db, const QString &scriptFile, ProfileReset resetProfile)
    : m_db(db)
    , m_scriptFile(scriptFile)
    , m_resetProfile(std::move(resetProfile))
{
}

// Returns 1 when the update went through and -1 otherwise. The backup file is used by Rollback
// alone, and there just for a dialect that cannot update in one unit. The splash screen may be
// null; the update then runs without progress display.
int TdbCorrect::Update(const QString &backupFile, SplashScreen *splash)
{
    m_backupFile = backupFile;
    m_splash = splash;
    const TWGBusyCursor busy;
    if (m_splash)
        m_splash->setProgressRange(ProgressMaximum, 1);
    // Where the dialect allows it, one unit for the whole update: a failure leaves the database as
    // it was. Otherwise the backup copy is put back.
    std::optional<Transaction> unit;
    if (m_db.dialect().updatesInOneUnit())
        unit.emplace(m_db);
    // The chain and the script share one result: 1 goes on, 0 means refused, and other values mean
    // failed. The script starts only from a 1, since it expects the six-digit numbering that the
    // chain ends with.
    int result = runChain();
    if (result == 1)
        result = runScript();
    if (result == 1 && unit)
        unit->commit();
    // Ended, committed or taken back, before the outcome is told.
    unit.reset();
    // runChain has already told the user that this version is not handled, and there is nothing to
    // restore.
    if (result == 0)
        return -1;
    // Rollback tells the user how the restoring went. Its own result makes no difference here: the
    // update has failed either way.
    if (result != 1) {
        Rollback();
        return -1;
    }
    // A script may end at another version than the one the program is built for. That draws a
    // warning but still counts as success, and the changes are already committed.
    const QString reached = version();
    if (reached == TDataModuleDaten::SchemaVersion)
        interaction().information(QStringLiteral("Datenbank wurde auf Version ") + reached + QStringLiteral(" aktualisiert."));
    else
        interaction().warning(QStringLiteral("Datenbank wurde auf die Version ") + reached + QStringLiteral(" aktualisiert. \r\n")
                              + QStringLiteral("Dabei handelt es sich aber nicht um die aktuelle Programmversion (= ")
                              + TDataModuleDaten::SchemaVersion + QStringLiteral(")! \r\n")
                              + QStringLiteral("Bitte das Update-Script prüfen und mit dem Support in Verbindung setzen."));
    return 1;
}

// 1 when the database reached the six-digit numbering, -1 when a step failed, 0 for an old version
// that no step handles (nothing changed).
int TdbCorrect::runChain()
{
    // The versions are compared as text: "2.4.9" and "2.5.1" enter here, "2.5.2" does not. The
    // test for "2." is needed because a six-digit version such as "121201" also sorts before
    // "2.5.1" and would otherwise be rebuilt as an old one. Each later test reads the version
    // again, so one call can lead a database through several steps.
    if (version().contains(QLatin1String("2.")) && version().compare(QLatin1String("2.5.1")) <= 0 && Update252() != 1)
        return -1;
    if (version() == QLatin1String("2.5.2") && Update253() != 1)
        return -1;
    if (version() == QLatin1String("2.5.3") && Update254() != 1)
        return -1;
    if (version() == QLatin1String("2.5.4") && Update255() != 1)
        return -1;
    // Update255 leads to 2.5.5; a database that already stands at 2.5.6 takes the same step to
    // 2.6.0.
    if ((version() == QLatin1String("2.5.5") || version() == QLatin1String("2.5.6")) && Update260() != 1)
        return -1;
    if (version() == QLatin1String("2.6.0") && Update261() != 1)
        return -1;
    if (version() == QLatin1String("2.6.1") && Update262() != 1)
        return -1;
    // Changes the version in memory and runs no statement: 2.6.2 is the last step here, and the
    // script carries on from the six-digit number.
    if (version() == QLatin1String("2.6.2"))
        CentralVar().IniRec.DBVersion = FirstSixDigitVersion;
    // Passing such a version as done would offer the same update at every start.
    if (version().contains(QLatin1String("2."))) {
        interaction().error(QStringLiteral("Die Datenbank hat die Version %1 und kann von diesem Programm nicht aktualisiert werden.\n"
                                           "Die Datenbank wurde nicht verändert.")
                                .arg(version()));
        return 0;
    }
    return 1;
}

// The result is passed on as it is; Update treats 1 alone as success.
int TdbCorrect::runScript()
{
    return TDBUpdate(m_db, m_scriptFile).UpgradeDB();
}

// Call it after the transaction of Update has ended. With a dialect that updates in one unit it
// restores nothing itself and merely reports, because the backup copy is not touched then. Returns
// 1 when the old state is back, -1 when the backup could not be restored.
int TdbCorrect::Rollback()
{
    interaction().information(QStringLiteral("Wegen vorhergehender Fehler startet das Datenbank-Rollback."));
    // An update in one unit was taken back with it; otherwise the backup copy replaces the database.
    const bool restored = m_db.dialect().updatesInOneUnit() || DataModuleDaten->MyRestoreDB(m_backupFile);
    if (!restored) {
        interaction().error(QStringLiteral("Datenbankrollback nicht möglich. Bitte kontaktieren Sie UMGEHEND den Support.\r"
                                           "Starten Sie keine weiteren Aktionen."));
        return -1;
    }
    interaction().information(QStringLiteral("Datenbankupdate fehlgeschlagen, alte Datenbank korrekt wieder hergestellt, das Programm wird beendet.\r"
                                             "Bitte kontaktieren Sie den Support."));
    return 1;
}

// Moves the bar by one and shows the text; does nothing without a splash screen.
void TdbCorrect::Progress(const QString &text)
{
    if (!m_splash)
        return;
    m_splash->advance(1);
    m_splash->setItem(StatusItem, text, true);
}

// m_errText holds the text set last before the failure, so the message is as precise as the step
// that set it.
void TdbCorrect::ErrMsg(const QString &version) const
{
    interaction().error(QStringLiteral("Datenbank konnte NICHT auf Version ") + version + QStringLiteral(" aktualisiert werden.\r") + m_errText
                        + QStringLiteral("\rRollback für Updateprozedur wird versucht."));
}

// Frame for a step: drops the views, runs the work, stores the target version and commits, or
// undoes all of it and returns false. The work reports failure by throwing. Set detailed for steps
// that fill m_errText; the others get the short message, as they have no text to show.
bool TdbCorrect::runStep(const QString &target, bool detailed, const std::function<void()> &work)
{
    // The savepoint takes back the database but not the version in memory, which both handlers
    // therefore set back from this copy. Otherwise the chain would go on from a version the
    // database does not have.
    const QString before = version();
    m_errText.clear();
    try {
        // Declared inside the try block, so it has ended, and the uncommitted changes are undone,
        // before a handler shows its message box.
        Savepoint unit(m_db);
        // Neither backend lets a table change under a view that reads it; the update script
        // creates the views of the current schema at its end.
        TDBUpdateProcedureViews::DropAll(m_db);
        work();
        // Stored under the same savepoint as the changes, so the database cannot carry the new
        // number without them or the other way round.
        writeVersion(target);
        unit.commit();
    } catch (const SilentFailure &) {
        // SilentFailure is not derived from std::exception and needs this handler of its own;
        // without it the exception would leave runStep.
        CentralVar().IniRec.DBVersion = before;
        return false;
    } catch (const std::exception &) {
        CentralVar().IniRec.DBVersion = before;
        if (detailed)
            ErrMsg(target);
        else
            interaction().error(QStringLiteral("Datenbank konnte NICHT auf Version ") + target + QStringLiteral(" aktualisiert werden."));
        return false;
    }
    interaction().information(QStringLiteral("Datenbank wurde auf Version ") + target + QStringLiteral(" aktualisiert."));
    return true;
}

// For changes to the schema, which are written once and translated to the dialect of the open
// database. Statements that only change rows go straight to exec in the steps.
void TdbCorrect::ddl(const QString &statement)
{
    m_db.exec(SchemaSource::forDialect(statement, m_db));
    // What was known of the tables is stale after a change of the schema.
    m_db.invalidate();
}

void TdbCorrect::writeVersion(const QString &target)
{
    TDBUpdate::StoreVersion(m_db, target);
}

// The UPDATE alone would change nothing while the key is missing, so the row is made sure of
// first. A text already stored under the key is overwritten.
void TdbCorrect::writeIniMemo(int key, const QString &description, const QString &text)
{
    m_db.insertUnlessPresent(QStringLiteral("Ini"), {QStringLiteral("IniKey"), QStringLiteral("Beschreibung")}, {key, description});
    m_db.exec(QStringLiteral("UPDATE Ini SET WertMemo = ? WHERE IniKey = ?"), {text, key});
}

// Leaves at most one row per name when case is ignored. With "INFOTEXT" and "Infotext" stored and
// "Infotext" asked for, "INFOTEXT" is deleted. If the asked spelling is not among them, the first
// in the sort order stays, and publishField then gives it the right spelling. The description and
// category of the deleted rows are lost.
void TdbCorrect::mergeFieldSpellings(const QString &name)
{
    // All spellings are read before the first one is deleted, because the choice of the row to
    // keep needs the whole list.
    QSqlQuery spellings = m_db.exec(QStringLiteral("SELECT FeldName FROM Feld WHERE UPPER(FeldName) = UPPER(?) ORDER BY FeldName"), {name});
    QStringList stored;
    while (spellings.next())
        stored << spellings.value(0).toString();
    if (stored.size() < 2)
        return;
    const QString kept = stored.contains(name) ? name : stored.first();
    for (const QString &other : std::as_const(stored)) {
        if (other == kept)
            continue;
        m_db.exec(QStringLiteral("DELETE FROM Feld WHERE FeldName = ?"), {other});
        // Logged as a warning, since a row has gone; without a log object the merging still
        // happens.
        if (cError)
            cError->AddLogLineStd(TSBError::sevWarning, UnitVorlageFeld, 901,
                                  QStringLiteral("Feld \"%1\" war in anderer Schreibweise doppelt und ist in \"%2\" aufgegangen.").arg(other, kept),
                                  false);
    }
}

// Updates the row of that name or inserts it when there is none. With anyCase a row in another
// spelling counts as found and takes over the given one, so "INFOTEXT" becomes "Infotext"; without
// it the name is compared as it stands.
void TdbCorrect::publishField(const QString &name, const QString &description, int category, bool anyCase)
{
    // Setting the name of every row found without regard to case would give two rows one key.
    if (anyCase)
        mergeFieldSpellings(name);
    const QString match = anyCase ? QStringLiteral("UPPER(FeldName) = UPPER(?)") : QStringLiteral("FeldName = ?");
    QSqlQuery update = m_db.exec(QStringLiteral("UPDATE Feld SET FeldName = ?, Beschreibung = ?, Kategorie = ? WHERE ") + match,
                                 {name, description, category, name});
    // Below 1 covers both 0, no such row, and the -1 that Qt gives when the number of rows is
    // unknown.
    if (update.numRowsAffected() < 1)
        m_db.exec(QStringLiteral("INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES (?, ?, ?)"), {name, description, category});
}

// Rebuilds the database: exports all data to a temporary folder, makes the old tables anew in the
// 2.5.2 layout, imports the data, adds the rest of the schema and stores the version. The tables
// are replaced in place or, through replaceFile, together with the file. A savepoint as in runStep
// could not span the second way, as it closes the connection.
int TdbCorrect::Update252()
{
    const QString target = QStringLiteral("2.5.2");
    const QString caption = QStringLiteral("Datenbankupdate auf 2.5.2");
    const QString old = version();
    m_errText.clear();
    try {
        // The dump is private to the update and goes with it.
        const QTemporaryDir folder;
        if (!folder.isValid())
            throw std::runtime_error("no folder");
        TExport dump(m_db);
        m_errText = QStringLiteral("Datenbank konnte nicht exportiert werden.");
        // The export has to be complete before anything is dropped or moved. A failure here leaves
        // the old tables in place.
        if (dump.ExportDaten(folder.path(), true, caption, QStringLiteral("Export der alten Daten")) != 1)
            throw std::runtime_error("export");
        // Taken before the tables go, as createEmptyDatabase needs to know which ones the dump can
        // hold. Lower case, so that a different spelling in the schema script still matches.
        QStringList oldTables;
        for (const QString &table : m_db.tables(QSql::Tables))
            oldTables << table.toLower();
        QStringList later;
        if (!m_db.dialect().updatesInOneUnit()) {
            replaceFile(oldTables, later);
        } else {
            // The update's unit holds the rebuild: a failure takes it back whole.
            TDBUpdateProcedureViews::DropAll(m_db);
            // DropAll knows the views of the program's schema; this loop removes those the
            // database has besides. They have to go before the tables they read.
            for (const QString &view : m_db.tables(QSql::Views))
                m_db.exec(QStringLiteral("DROP VIEW IF EXISTS ") + view);
            for (const QString &table : m_db.tables(QSql::Tables))
                m_db.exec(QStringLiteral("DROP TABLE ") + table);
            m_db.invalidate();
            createEmptyDatabase(m_db, oldTables, later);
        }
        // Whichever way the tables were made, the version in memory stays the old one until
        // writeVersion below.
        CentralVar().IniRec.DBVersion = old;
        m_errText = QStringLiteral("Datenbank konnte nicht importiert werden.");
        // The same object did the export and keeps where the import stopped: block, reason, line
        // and token. That is shown first, and the exception then leads to the general message.
        if (dump.ImportDaten(folder.path(), true, caption, QStringLiteral("Import der alten Daten")) != 1) {
            interaction().error(dump.xErrBlock + QStringLiteral(": ") + dump.xErrReason + QLatin1Char('\r') + dump.xErrLine + QLatin1Char('\r')
                                + dump.xErrToken);
            throw std::runtime_error("import");
        }
        // What createEmptyDatabase held back is run once the old rows are in.
        for (const QString &statement : later)
            ddl(statement);
        m_errText = QStringLiteral("Neue Version konnte nicht gesetzt werden.");
        writeVersion(target);
    } catch (const std::exception &) {
        CentralVar().IniRec.DBVersion = old;
        ErrMsg(target);
        return -1;
    }
    interaction().information(QStringLiteral("Datenbank wurde auf Version ") + target + QStringLiteral(" aktualisiert."));
    return 1;
}

// Puts a newly built file in the place of the old one, for a dialect that cannot take back the
// rebuild as one unit. The order matters: close, move the old file away, build under a second
// name, rename, open again. Each failure throws, Update252 turns it into -1, and Update then has
// the backup copy restored. On success m_db is open again, on the new file.
void TdbCorrect::replaceFile(const QStringList &oldTables, QStringList &later)
{
    // A copy, because the settings are needed again after the connection is closed.
    const ConnectionSettings settings = m_db.settings();
    const QFileInfo file(settings.file);
    m_errText = QStringLiteral("Alte Datenbank konnte nicht geschlossen werden.");
    m_db.close();

    m_errText = QStringLiteral("Alte Datenbank konnte nicht in Sicherungsordner verschoben werden.");
    const QString backupFolder = file.absolutePath() + QStringLiteral("/backup/");
    if (!QDir().mkpath(backupFolder))
        throw std::runtime_error("backup folder");
    // The time stamp, exact to the second, keeps the files of repeated updates apart. The moved
    // file stays in the backup folder; nothing here removes it.
    const QString moved = backupFolder + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + QStringLiteral("-2 ")
                          + file.fileName();
    // QFile::rename does not overwrite, so an existing file of that name makes it fail and ends
    // the step.
    if (!QFile::rename(settings.file, moved))
        throw std::runtime_error("move");
    // The log files belong to the file they were written for.
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFileInfo::exists(settings.file + suffix))
            QFile::rename(settings.file + suffix, moved + suffix);

    // Built under another name, so that no half-built file ever stands where the program looks.
    m_errText = QStringLiteral("Neue Datenbank konnte nicht in den Zielordner verschoben werden.");
    const QString building = settings.file + QStringLiteral(".neu");
    // Clears what a broken-off earlier build may have left under this name. The result is not
    // looked at, as there is normally nothing to remove.
    QFile::remove(building);
    {
        // The block ends the life of the second connection: Qt wants no object using a connection
        // to be left when removeDatabase is called for it below.
        ConnectionSettings buildSettings = settings;
        buildSettings.file = building;
        Database built(QStringLiteral("update-2.5.2"));
        if (!built.open(buildSettings, Database::OpenMode::CreateFile))
            throw DatabaseError(built.lastError());
        Transaction unit(built);
        createEmptyDatabase(built, oldTables, later);
        unit.commit();
        built.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("update-2.5.2"));
    // The old place must be empty by now. The file is closed at this point, so the rename moves a
    // complete database.
    if (QFileInfo::exists(settings.file) || !QFile::rename(building, settings.file))
        throw std::runtime_error("rename");

    m_errText = QStringLiteral("Neue Datenbank konnte nicht geöffnet werden.");
    if (!m_db.open(settings))
        throw DatabaseError(m_db.lastError());
    // What was known of the tables came from the old file.
    m_db.invalidate();
}

// Creates just those tables of the 2.5.2 schema that the old database had, and puts all other
// statements into later in script order. If the old one had "aktion", CREATE TABLE Aktion runs at
// once; a table it lacked waits, as does each statement that does not begin with CREATE TABLE.
// Thus the import meets the tables it was exported from, without the later additions.
void TdbCorrect::createEmptyDatabase(Database &db, const QStringList &oldTables, QStringList &later)
{
    QFile source(QStringLiteral(":/schema/legacy/main-2.5.2.sql"));
    // The schema is a Qt resource, built into the program, so this does not depend on a file
    // beside it.
    if (!source.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Schemadatei fehlt: ") + source.fileName());
    static const QRegularExpression createTable(QStringLiteral("^CREATE TABLE (\\w+)"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : Database::splitScript(SchemaSource::forDialect(QString::fromUtf8(source.readAll()), db))) {
        const QRegularExpressionMatch match = createTable.match(statement);
        if (match.hasMatch() && oldTables.contains(match.captured(1).toLower()))
            db.exec(statement);
        else
            later << statement;
    }
    db.invalidate();
}

int TdbCorrect::Update253()
{
    return runStep(QStringLiteral("2.5.3"), false, [this] {
        ddl(QStringLiteral("ALTER TABLE DCProfilPos ADD WertMemo TEXT"));
        ddl(QStringLiteral("ALTER TABLE DokumentKundeUnterlagen ADD Ersetzt TEXT"));
    }) ? 1 : -1;
}

int TdbCorrect::Update254()
{
    return runStep(QStringLiteral("2.5.4"), false, [this] {
        // The column is dropped and added again instead of converted: its former text is lost, and
        // existing rows start with FALSE.
        ddl(QStringLiteral("ALTER TABLE DokumentKundeUnterlagen DROP COLUMN Ersetzt"));
        ddl(QStringLiteral("ALTER TABLE DokumentKundeUnterlagen ADD Ersetzt BOOLEAN NOT NULL DEFAULT FALSE"));
        ddl(QStringLiteral("CREATE TABLE EMemory (\n"
                           "    Lnr        INTEGER NOT NULL,\n"
                           "    Zeit       TIMESTAMP,\n"
                           "    Severity   INTEGER,\n"
                           "    Programm   VARCHAR(30),\n"
                           "    Version    VARCHAR(30),\n"
                           "    Computer   VARCHAR(100),\n"
                           "    Benutzer   VARCHAR(100),\n"
                           "    ErrUnit    VARCHAR(30),\n"
                           "    Modul      VARCHAR(30),\n"
                           "    ErrCode    VARCHAR(20),\n"
                           "    Zusatztext VARCHAR(200),\n"
                           "    PRIMARY KEY (Lnr)\n"
                           ")"));
    }) ? 1 : -1;
}

int TdbCorrect::Update255()
{
    return runStep(QStringLiteral("2.5.5"), false, [this] {
        // Without a default, so existing rows hold null here.
        ddl(QStringLiteral("ALTER TABLE DokumentKunde ADD KDBeraternr INTEGER"));
    }) ? 1 : -1;
}

// Adds the tables and columns for mailing, resets the profiles and publishes further placeholders.
// m_errText is set ahead of the statements, as this step reports in detail. The work shares one
// savepoint, so a failed profile reset near the end also takes back the tables made at the start.
int TdbCorrect::Update260()
{
    return runStep(QStringLiteral("2.6.0"), true, [this] {
        m_errText = QStringLiteral("Anlegen der Tabelle Mailadresse");
        ddl(QStringLiteral("CREATE TABLE MailAdresse (\n"
                           "    Username VARCHAR(100) NOT NULL,\n"
                           "    eMail    VARCHAR(80),\n"
                           "    PRIMARY KEY (Username)\n"
                           ")"));
        m_errText = QStringLiteral("Erweitern der Tabelle Berater um eine zweite Mailadresse");
        ddl(QStringLiteral("ALTER TABLE Berater ADD Ber_E_Mail2 VARCHAR(50)"));
        m_errText = QStringLiteral("Erweitern der Tabelle Aktion um Kennzeichen Testaktion");
        ddl(QStringLiteral("ALTER TABLE Aktion ADD TestAktion BOOLEAN NOT NULL DEFAULT FALSE"));
        ddl(QStringLiteral("ALTER TABLE Aktion ADD Mailversand TIMESTAMP"));
        m_errText = QStringLiteral("Ändern der Tabelle AktionBerater");
        ddl(QStringLiteral("ALTER TABLE AktionBerater ADD AnzahlUnterlagen INTEGER"));
        // The new column is null in existing rows; they are given 1.
        m_db.exec(QStringLiteral("UPDATE AktionBerater SET AnzahlUnterlagen = 1"));
        m_errText = QStringLiteral("Anlegen der Tabelle EMailLog");
        ddl(QStringLiteral("CREATE TABLE EMailLog (\n"
                           "    Lnr      INTEGER NOT NULL,\n"
                           "    Zeit     TIMESTAMP,\n"
                           "    Computer VARCHAR(100),\n"
                           "    Benutzer VARCHAR(100),\n"
                           "    Erfolg   BOOLEAN NOT NULL DEFAULT FALSE,\n"
                           "    Von      VARCHAR(255),\n"
                           "    An       VARCHAR(255),\n"
                           "    CC       VARCHAR(255),\n"
                           "    Anhang   VARCHAR(200),\n"
                           "    Betreff  VARCHAR(60),\n"
                           "    PRIMARY KEY (Lnr)\n"
                           ")"));
        // SQLite cannot add a foreign key to a table later: the link is part of the table.
        m_errText = QStringLiteral("Anlegen der Tabelle SMTPLog");
        // EMailLog has to exist first, as this table refers to it. Lnr is both key and link: a
        // mail has at most one row here, declared to go when the mail is deleted.
        ddl(QStringLiteral("CREATE TABLE SMTPLog (\n"
                           "    Lnr  INTEGER NOT NULL,\n"
                           "    Info TEXT,\n"
                           "    PRIMARY KEY (Lnr),\n"
                           "    FOREIGN KEY (Lnr) REFERENCES EMailLog (Lnr) ON DELETE CASCADE\n"
                           ")"));

        // The text is looked for in the folder of the update script. A missing file draws a
        // warning and the step goes on.
        QFile mailText(QFileInfo(m_scriptFile).absolutePath() + QStringLiteral("/defaultmail.txt"));
        if (mailText.open(QIODevice::ReadOnly))
            writeIniMemo(21, QStringLiteral("Mailmodul: Mailbody"), TDBUpdate::decodeScript(mailText.readAll()));
        else
            interaction().warning(QStringLiteral("Die Datei defaultmail.txt wurde nicht im Programmpfad gefunden.\r"
                                                 "Text kann händisch einkopiert werden."));

        m_errText = QStringLiteral("Rücksetzen der Profile");
        // All positions and all profiles but number 1 are removed, then the callback has to set up
        // the profile again. If it is empty or returns something other than 1, the deletions are
        // taken back with the whole step, without a message from here.
        m_db.exec(QStringLiteral("DELETE FROM DCProfilPos"));
        m_db.exec(QStringLiteral("DELETE FROM DCProfilKopf WHERE NOT Profilnummer = 1"));
        m_db.exec(QStringLiteral("UPDATE DCProfilKopf SET Status = 1 WHERE Profilnummer = 1"));
        if (!m_resetProfile || m_resetProfile() != 1)
            throw SilentFailure{};

        m_errText = QStringLiteral("Erweitern der Feldprofile");
        // Matched without regard to case: a row that already exists in another spelling is
        // renamed, and its description and category are replaced.
        for (const QString &name : {QStringLiteral("Infotext"), QStringLiteral("Infotext2"), QStringLiteral("Infotext3"),
                                    QStringLiteral("Infotext4"), QStringLiteral("Infotext5"), QStringLiteral("Infotext6")})
            publishField(name, QStringLiteral("Textbaustein für Unterlagen"), 3, true);
        publishField(QStringLiteral("Zusatzwert"), QStringLiteral("Zusatzwert"), 1, true);
    }) ? 1 : -1;
}

int TdbCorrect::Update261()
{
    return runStep(QStringLiteral("2.6.1"), false, [this] {
        ddl(QStringLiteral("CREATE TABLE BeraterChange (\n"
                           "    EMPF_GST  VARCHAR(3) NOT NULL,\n"
                           "    EMPF_SC   VARCHAR(2) NOT NULL,\n"
                           "    EMPF_BP   VARCHAR(2) NOT NULL,\n"
                           "    BeraterNr INTEGER,\n"
                           "    PRIMARY KEY (EMPF_GST, EMPF_SC, EMPF_BP)\n"
                           ")"));
        ddl(QStringLiteral("CREATE TABLE PreSQL (\n"
                           "    Lnr         INTEGER NOT NULL,\n"
                           "    Active      BOOLEAN NOT NULL DEFAULT FALSE,\n"
                           "    CondField1  VARCHAR(20),\n"
                           "    Op1         VARCHAR(6),\n"
                           "    CondVal1    VARCHAR(50),\n"
                           "    Link1       VARCHAR(5),\n"
                           "    CondField2  VARCHAR(20),\n"
                           "    Op2         VARCHAR(6),\n"
                           "    CondVal2    VARCHAR(50),\n"
                           "    TargetField VARCHAR(20),\n"
                           "    TargetVal   VARCHAR(50),\n"
                           "    PRIMARY KEY (Lnr)\n"
                           ")"));
        // Runs as part of the step: if a table above cannot be made, the field list is not written
        // either. A list already stored under this key is replaced.
        writeIniMemo(66, QStringLiteral("Importmodul Feldliste"), ImportFields.join(QStringLiteral("\r\n")));
    }) ? 1 : -1;
}

// Adds the columns first, because the statements after them fill or read the new fields, then
// makes the paper categories, publishes placeholders, removes unfinished runs and shortens the
// stored paths. The cleaning comes before the shortening, so the rows of removed runs need not be
// worked through.
int TdbCorrect::Update262()
{
    const TWGBusyCursor busy;
    return runStep(QStringLiteral("2.6.2"), true, [this] {
        // Runs in the order of the table. An entry without a progress text stays under the one
        // shown before it, as adding BeraterlisteGedruckt does after Beraterliste was dropped.
        for (const ColumnStep &step : Columns262) {
            if (step.progress)
                Progress(QString::fromUtf8(step.progress));
            m_errText = QString::fromUtf8(step.errText);
            ddl(QString::fromUtf8(step.statement));
        }

        Progress(QStringLiteral("Befüllen der Tabelle Unterlagentexte"));
        m_errText = QStringLiteral("Befüllen des Feldes <EinmalDruckCn> nicht möglich.");
        // A row with EinmalDruck set gets 1; one where it is false or null falls to ELSE and gets
        // 999, the default of the column. DokumentSeiten becomes 1 throughout.
        m_db.exec(QStringLiteral("UPDATE Unterlagentexte SET EinmalDruckCn = CASE WHEN EinmalDruck THEN 1 ELSE 999 END, DokumentSeiten = 1"));

        Progress(QStringLiteral("Anlegen Feld <MemoUnterlage> bei Dokument"));
        m_errText = QStringLiteral("Anlegen des Feldes <MemoUnterlage> nicht möglich.");
        // The column belongs to the paper rows in DokumentKundeUnterlagen, whatever table the
        // progress text names.
        ddl(QStringLiteral("ALTER TABLE DokumentKundeUnterlagen ADD MemoUnterlage TEXT"));

        Progress(QStringLiteral("Erstelle Tabelle Papierkategorie"));
        m_errText = QStringLiteral("Erstellen der Tabelle <Papierkategorie>");
        ddl(QStringLiteral("CREATE TABLE Papierkategorie (\n"
                           "    IDPapierkategorie INTEGER NOT NULL,\n"
                           "    Bezeichnung       VARCHAR(40),\n"
                           "    MaxSeiten         INTEGER,\n"
                           "    Beschreibung      VARCHAR(200),\n"
                           "    PRIMARY KEY (IDPapierkategorie)\n"
                           ")"));
        Progress(QStringLiteral("Befüllen Papierkategorie"));
        const QString category = QStringLiteral("INSERT INTO Papierkategorie (IDPapierkategorie, Bezeichnung, MaxSeiten) VALUES (?, ?, ?)");
        // The keys are given, not generated: category 1 has a limit of one page, category 2 of
        // 999. Beschreibung stays null.
        m_db.exec(category, {1, QStringLiteral("einseitig"), 1});
        m_db.exec(category, {2, QStringLiteral("mehrseitig"), 999});

        Progress(QStringLiteral("Publizieren verschiedener Felder"));
        const struct {
            const char *name;
            const char *description;
            int category;
            const char *errText;
        } fields[] = {
            {"EMPF_ERG", "Ergänzungsfeld zum Empfänger", 1, "Schreiben des Feldwertes EMPF_ERG gescheitert."},
            {"Ber_E_Mail2", "Beratermail 2", 2, "Schreiben des Feldwertes Ber_E_Mail2 gescheitert."},
            {"§18_KUNDE_PERSONEN_NR", "Personennummer des Kunden", 1, "Schreiben des Feldwertes §18_KUNDE_PERSONEN_NR gescheitert."},
            {"MEMO", "Memo zum Dokument", 3, "Schreiben des Feldwertes Memo gescheitert."},
        };
        // Each field brings its own error text, so a failure names the field. The last argument,
        // false, leaves rows in other spellings out of the match.
        for (const auto &field : fields) {
            m_errText = QString::fromUtf8(field.errText);
            publishField(QString::fromUtf8(field.name), QString::fromUtf8(field.description), field.category, false);
        }

        m_errText = QStringLiteral("Bereinigen der Aktionstabelle gescheitert.");
        removeUnfinishedRuns();

        m_errText = QStringLiteral("Fehler beim Aktualisieren der Tabelle Dokument.");
        shortenDocumentPaths(true);

        Progress(QStringLiteral("Dokumentpfad in Tabelle Aktion aktualisieren"));
        m_errText = QStringLiteral("Fehler beim Aktualisieren der Tabelle Aktion.");
        // The empty function means that no progress is reported for this table.
        shortenColumn(QStringLiteral("Aktion"), QStringLiteral("Aktionsnummer"), QStringLiteral("UserFolder"), {});

        Progress(QStringLiteral("Version 2.6.2 wurde installiert"));
        // Sets the bar back to its start, with the same values as at the beginning of Update.
        if (m_splash)
            m_splash->setProgressRange(ProgressMaximum, 1);
    }) ? 1 : -1;
}

// Shortens the document paths on its own, outside the version chain: no progress text, no new
// version, and UserFolder in Aktion stays as it is. It has its own transaction, so either all
// paths are changed or none. Returns 1 on success and -1 on a database error; other exceptions
// reach the caller.
int TdbCorrect::Special132()
{
    try {
        Transaction unit(m_db);
        shortenDocumentPaths(false);
        unit.commit();
        return 1;
    } catch (const DatabaseError &) {
        return -1;
    }
}

// Unfinished means that Mailversand is set while CnDok is null. The affected runs are not read
// into the program; each statement finds them again through its subquery, which dictates the order
// of the deletions.
void TdbCorrect::removeUnfinishedRuns()
{
    // A run goes with its letters, their customers and papers, its dispatch rows and its log, as a
    // deleted run always does: rows of a run that no longer exists would turn up in lists.
    const QString runs = QStringLiteral("(SELECT Aktionsnummer FROM Aktion WHERE Mailversand IS NOT NULL AND CnDok IS NULL)");
    const QString letters = QStringLiteral("(SELECT DokumentID FROM Dokument WHERE Aktionsnummer IN ") + runs + QLatin1Char(')');
    // The two dependent tables come before Dokument: they find their letters through it, and once
    // its rows were gone, theirs would no longer be found.
    m_db.exec(QStringLiteral("DELETE FROM DokumentKundeUnterlagen WHERE DokumentID IN ") + letters);
    m_db.exec(QStringLiteral("DELETE FROM DokumentKunde WHERE DokumentID IN ") + letters);
    for (const char *table : {"Dokument", "AktionBerater", "AktionLog"})
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE Aktionsnummer IN ").arg(QLatin1String(table)) + runs);
    // Comes last, since every statement above looks up the runs in this table.
    m_db.exec(QStringLiteral("DELETE FROM Aktion WHERE Mailversand IS NOT NULL AND CnDok IS NULL"));
}

// Announces progress in steps of five percent when asked to, and keeps the window drawn while many
// rows are worked through.
void TdbCorrect::shortenDocumentPaths(bool announce)
{
    const QString text = QStringLiteral("Dokumentpfad in Tabelle Dokument aktualisieren ");
    if (announce)
        Progress(text + QStringLiteral("0%"));
    qsizetype shown = 0;
    qsizetype turned = 0;
    shortenColumn(QStringLiteral("Dokument"), QStringLiteral("DokumentID"), QStringLiteral("Dokumentpfad"),
                  [&](qsizetype row, qsizetype rows) {
                      // Rounded down. With 200 rows, row 10 gives 5 and is shown; row 11 also
                      // gives 5 and is skipped, because shown already holds it. With 3 rows the
                      // values are 33, 66 and 100, and just the last is shown. rows is at least 1,
                      // as the function is called per row.
                      const qsizetype percent = row * 100 / rows;
                      if (announce && percent % 5 == 0 && percent != shown) {
                          shown = percent;
                          Progress(text + QString::number(percent) + QLatin1Char('%'));
                      }
                      // Events are handled once per new whole percent, not per row, and also when
                      // nothing is announced. Clicks and keys are held back, so the user cannot
                      // start anything in the middle of the update.
                      if (percent != turned) {
                          turned = percent;
                          QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                      }
                  });
}

// Applies ShortenPath to a column. Table, key and column become part of the SQL text, so pass
// fixed names only; the values are bound. The key serves just for the order of reading.
void TdbCorrect::shortenColumn(const QString &table, const QString &key, const QString &column,
                               const std::function<void(qsizetype row, qsizetype rows)> &afterRow)
{
    // The whole column is read before the first update, so the rows read are the old ones. A null
    // comes in as an empty text, which ShortenPath leaves alone.
    QStringList values;
    QSqlQuery read = m_db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(column, table, key));
    while (read.next())
        values << read.value(0).toString();
    // Rows of one run share their folder: each value is changed once, for all its rows.
    QSet<QString> changed;
    const QString update = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, column);
    for (qsizetype row = 0; row < values.size(); ++row) {
        const QString &value = values.at(row);
        const QString shortened = ShortenPath(value);
        // An update changes all rows holding the value. If 30 rows hold the same folder, the first
        // one runs the statement and the other 29 find it in the set.
        if (shortened != value && !changed.contains(value)) {
            changed.insert(value);
            m_db.execPrepared(update, {shortened, value});
        }
        // Called for unchanged rows too and counted from 1, so the last call has row equal to rows
        // and gives 100 percent.
        if (afterRow)
            afterRow(row + 1, values.size());
    }
}

// Keeps the last two parts of an absolute path: "C:\Daten\Lauf7\Brief.pdf" becomes
// "Lauf7\Brief.pdf", and "C:\Daten\Lauf7\" becomes "Lauf7\". Such a result counts as relative, so
// a second run does not shorten it further.
QString TdbCorrect::ShortenPath(const QString &path)
{
    // Absolute means a colon as second character or two leading backslashes, as in a network path.
    // Relative and empty texts are returned unchanged.
    const bool absolute = (path.size() > 1 && path.at(1) == QLatin1Char(':')) || path.startsWith(QLatin1String("\\\\"));
    if (!absolute)
        return path;
    const qsizetype last = path.lastIndexOf(QLatin1Char('\\'));
    // Covers a path without backslashes, such as one written with slashes. It also keeps the start
    // of the next search from being negative, which lastIndexOf would count from the end.
    if (last <= 0)
        return path;
    const qsizetype secondLast = path.lastIndexOf(QLatin1Char('\\'), last - 1);
    // With a single backslash, as in "C:\Brief.pdf", there is no folder to keep and the path stays
    // whole.
    return secondLast < 0 ? path : path.mid(secondLast + 1);
}
