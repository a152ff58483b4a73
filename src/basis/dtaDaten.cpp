/*
 * Opens the program's own database and checks it before use: the stored version and patch level
 * decide whether the program may go on, must end or has to offer an update. Control runs from
 * MyOpenDB, which connects, through MyOpenIniTable, which reads the Ini rows and judges them, to
 * MyOpenRestTables, which opens the remaining queries; MyOpenAll runs the three in that order.
 * They share the splash pointer, the flag dbIsRunning, the error counter and the names of the
 * database and table last tried, so a caller can tell where opening stopped. Settings and the
 * version read from Ini live in CentralVar(), not in the module.
 */
#include "dtaDaten.h"

#include "CentralVar.h"
#include "clsError.h"
#include "DatabaseDialect.h"
#include "Interaction.h"
#include "SchemaSource.h"
#include "SplashScreen.h"
#include "uDBVersion.h"
#include "uVersion.h"

using kelmirad::DatabaseError;
using kelmirad::interaction;
using kelmirad::RecordSet;
using kelmirad::TableInfo;
using kelmirad::Transaction;

// The constructor does not set this pointer; whoever creates the module assigns it, and the
// destructor clears it.
TDataModuleDaten *DataModuleDaten = nullptr;

// Compared as text for equality and as a number for newer or older, so it has to stay a plain run
// of digits without dots.
const QString TDataModuleDaten::SchemaVersion = QStringLiteral("140960");

namespace {

// Passed to ReportFatal together with a code from 101 to 104, which tells the four places in
// MyOpenIniTable apart.
constexpr int UnitDaten = 5;
// Goes into ErrorDatabase for messages; the connection itself takes its names from the settings.
const QString DatabaseName = QStringLiteral("ZOZ18Daten");
const QString ProgramVersion = GetVersionString();

// Old dotted versions compare part by part as numbers.
int compareDotted(const QString &a, const QString &b)
{
    // Numeric comparison matters once a part has two digits: for "2.10.0" and "2.9.5" the second
    // parts give 10 > 9 and the result 1, while a text comparison would put "2.10.0" first.
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    for (int i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        // A part that is missing or not a number counts as 0, so "2.6" and "2.6.0" are equal.
        const int x = i < pa.size() ? pa[i].trimmed().toInt() : 0;
        const int y = i < pb.size() ? pb[i].trimmed().toInt() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Tells the two version styles apart by the text "2." alone: "2.6.2" is dotted, "140960" is not.
// Length and digits are not tested, so an empty version also lands on the six-digit side, where
// toInt() makes it 0.
bool isSixDigitVersion(const QString &version)
{
    return !version.contains(QLatin1String("2."));
}

} // namespace

// The queries are built on DatabaseDaten, which the header declares before them; members are
// constructed in declaration order and destroyed in reverse, so the connection outlives its
// queries. Keep it first when adding members. A new query also needs an entry in MyOpenRestTables
// if it is to be opened at start.
TDataModuleDaten::TDataModuleDaten()
    : DatabaseDaten(QStringLiteral("DatabaseDaten")),
      QueryIni(DatabaseDaten, "QueryIni", "SELECT * FROM Ini"),
      QueryAktion(DatabaseDaten, "QueryAktion", "SELECT * FROM Aktion"),
      QueryAktionLog(DatabaseDaten, "QueryAktionLog", "SELECT * FROM AktionLog"),
      QueryDokument(DatabaseDaten, "QueryDokument", "SELECT * FROM Dokument"),
      QueryDokumentKunde(DatabaseDaten, "QueryDokumentKunde", "SELECT * FROM DokumentKunde"),
      QueryDokumentKundeUnterlage(DatabaseDaten, "QueryDokumentKundeUnterlage", "SELECT * FROM DokumentKundeUnterlagen"),
      QueryUnterlagenTexte(DatabaseDaten, "QueryUnterlagenTexte", "SELECT * FROM Unterlagentexte"),
      QueryEmpfaenger(DatabaseDaten, "QueryEmpfaenger", "SELECT * FROM Empfaenger"),
      QueryKunde(DatabaseDaten, "QueryKunde", "SELECT * FROM Kunde"),
      QueryVorlage(DatabaseDaten, "QueryVorlage", "SELECT * FROM Vorlage"),
      QueryFeld(DatabaseDaten, "QueryFeld", "SELECT * FROM Feld"),
      QueryVorlagefeld(DatabaseDaten, "QueryVorlagefeld", "SELECT * FROM VorlageFeld"),
      QueryGST(DatabaseDaten, "QueryGST", "SELECT * FROM GST"),
      QueryBerater(DatabaseDaten, "QueryBerater", "SELECT * FROM Berater"),
      QuerySperrPerson(DatabaseDaten, "QuerySperrPerson", "SELECT * FROM SperrPerson"),
      QueryEmpfaengerDefault(DatabaseDaten, "QueryEmpfaengerDefault", "SELECT * FROM EmpfaengerDefault"),
      QueryEMemory(DatabaseDaten, "QueryEMemory", "SELECT * FROM EMemory"),
      QueryMailAdresse(DatabaseDaten, "QueryMailAdresse", "SELECT * FROM MailAdresse"),
      QueryEMailLog(DatabaseDaten, "QueryEMailLog", "SELECT * FROM EMailLog"),
      QuerySMTPLog(DatabaseDaten, "QuerySMTPLog", "SELECT * FROM SMTPLog"),
      QueryPreSQL(DatabaseDaten, "QueryPreSQL", "SELECT * FROM PreSQL"),
      QueryBeraterChange(DatabaseDaten, "QueryBeraterChange", "SELECT * FROM BeraterChange\nORDER BY EMPF_GST,EMPF_SC,EMPF_BP"),
      QueryPapierKategorie(DatabaseDaten, "QueryPapierKategorie", "SELECT * FROM Papierkategorie"),
      QueryAktionBeraterLink(DatabaseDaten, "QueryAktionBeraterLink", "SELECT * FROM AktionBerater"),
      QueryDCProfilKopf(DatabaseDaten, "QueryDCProfilKopf", "SELECT * FROM DCProfilKopf"),
      QueryDCProfilPos(DatabaseDaten, "QueryDCProfilPos", "SELECT * FROM DCProfilPos"),
      QueryGSTDemo(DatabaseDaten, "QueryGSTDemo", "SELECT * FROM GSTDemo"),
      QueryBeraterDemo(DatabaseDaten, "QueryBeraterDemo", "SELECT * FROM BeraterDemo"),
      QueryEinzelbriefDemo(DatabaseDaten, "QueryEinzelbriefDemo", "SELECT * FROM ZOZ18EinzelbriefDemo"),
      QuerySammelbriefDemo(DatabaseDaten, "QuerySammelbriefDemo", "SELECT * FROM ZOZ18SammelbriefDemo"),
      QueryAktionBeraterliste(DatabaseDaten, "QueryAktionBeraterliste", "SELECT * FROM VAktionBeraterCn"),
      QueryAktionBerater(DatabaseDaten, "QueryAktionBerater", "SELECT * FROM VAktionBeraterCn"),
      QueryAktionVorlage(DatabaseDaten, "QueryAktionVorlage", "SELECT * FROM vAktionVorlageCn"),
      QueryAktionVorlageBerater(DatabaseDaten, "QueryAktionVorlageBerater", "SELECT * FROM VAktionVorlageBeraterCn"),
      QueryAktionSachbearbeiterliste(DatabaseDaten, "QueryAktionSachbearbeiterliste", "SELECT * FROM VAktionSachbearbeiterCn"),
      Queryberaterliste(DatabaseDaten, "Queryberaterliste", "SELECT * FROM vBeraterliste"),
      QuerySachbearbeiterliste(DatabaseDaten, "QuerySachbearbeiterliste", "SELECT * FROM vSachbearbeiterliste"),
      QueryBeraterlisteKD(DatabaseDaten, "QueryBeraterlisteKD", "SELECT * FROM vBeraterlisteKD"),
      QuerySachbearbeiterlisteKD(DatabaseDaten, "QuerySachbearbeiterlisteKD", "SELECT * FROM vSachbearbeiterlisteKD"),
      QueryBeraterRouting(DatabaseDaten, "QueryBeraterRouting", "SELECT * FROM VBeraterRouting"),
      QueryStB(DatabaseDaten, "QueryStB", "SELECT * FROM vStBListe"),
      QueryUnterlagenErsetzt(DatabaseDaten, "QueryUnterlagenErsetzt", "SELECT * FROM vUnterlagenErsetzt"),
      // Booleans are summed as 1 for true on both databases.
      QueryAktionCn(DatabaseDaten, "QueryAktionCn",
                    "SELECT Dokument.Aktionsnummer, Count(Dokument.Dokumentname) AS Anzahl, "
                    "Sum(CASE WHEN Dokument.Gedruckt THEN 1 ELSE 0 END) AS AnzahlGedruckt, "
                    "Sum(CASE WHEN Dokument.EMailGesendet THEN 1 ELSE 0 END) AS AnzahlGesendet, "
                    "Sum(CASE WHEN Dokument.NichtDruckbar THEN 1 ELSE 0 END) AS AnzahlNichtDruckbar\n"
                    "FROM Dokument\nGROUP BY Dokument.Aktionsnummer"),
      QueryDokumentKundeJoin(DatabaseDaten, "QueryDokumentKundeJoin",
                             "SELECT Dokument.*, DokumentKunde.DokumentKundeLnr, DokumentKunde.KundePersnr, DokumentKunde.KDBeraternr\n"
                             "FROM Dokument INNER JOIN DokumentKunde ON Dokument.DokumentID = DokumentKunde.DokumentID"),
      QueryDCAktion(DatabaseDaten, "QueryDCAktion", "SELECT *  FROM Aktion"),
      QueryDCVorlage(DatabaseDaten, "QueryDCVorlage", "SELECT * FROM Vorlage"),
      QueryDCEmpfaenger(DatabaseDaten, "QueryDCEmpfaenger", "SELECT * FROM Empfaenger"),
      QueryDCBerater(DatabaseDaten, "QueryDCBerater", "SELECT * FROM Berater"),
      QueryDCPapkat(DatabaseDaten, "QueryDCPapkat", "SELECT * FROM Papierkategorie"),
      QueryHelper(DatabaseDaten, "QueryHelper"),
      QueryDBChange(DatabaseDaten, "QueryDBChange"),
      QueryLastError(DatabaseDaten, "QueryLastError", "SELECT * FROM AktionLog"),
      QueryTemp(DatabaseDaten, "QueryTemp"),
      QueryDokEmpf(DatabaseDaten, "QueryDokEmpf", "SELECT * FROM DokumentEmpfaenger"),
      QueryDokumentKundeStB(DatabaseDaten, "QueryDokumentKundeStB")
{
    // Values for columns of a new Unterlagentexte row that the caller does not fill: the key date
    // is switched off and preset to day 31, month 12, year 0.
    QueryUnterlagenTexte.setNewRowDefaults({{"Stichtag", QStringLiteral("@@")},
                                            {"EinmalDruckCn", 999},
                                            {"StichtagActive", false},
                                            {"StichtagTag", 31},
                                            {"StichtagMonat", 12},
                                            {"StichtagJahr", 0}});
    // The join delivers columns of two tables, so the record set has to be told which one its
    // changes belong to.
    QueryDokumentKundeJoin.setUpdateTable(QStringLiteral("Dokument"));
}

TDataModuleDaten::~TDataModuleDaten()
{
    // Another instance may be the current one; destroying this one must then leave the pointer
    // alone.
    if (DataModuleDaten == this)
        DataModuleDaten = nullptr;
}

const kelmirad::DatabaseDialect *TDataModuleDaten::Dialect()
{
    // Looked up anew on each call, so a changed dbtype counts from the next call on. The result
    // can be null, and the callers here test it before use.
    return kelmirad::DatabaseDialect::forType(CentralVar().dbtype);
}

kelmirad::ConnectionSettings TDataModuleDaten::Connection()
{
    const TCentralVar &cv = CentralVar();
    // Hands over both the file and the server name; which of them counts depends on the database
    // type.
    return ConnectionTo(cv.MDBFile, cv.SQLName);
}

kelmirad::ConnectionSettings TDataModuleDaten::ConnectionTo(const QString &file, const QString &serverDatabase)
{
    const TCentralVar &cv = CentralVar();
    // Filled completely whatever the type is; the dialect then turns this record into the settings
    // its own kind of database needs.
    kelmirad::ConnectionSettings named;
    named.type = cv.dbtype;
    named.file = file;
    named.host = cv.SQLServer;
    named.port = cv.SQLPort;
    named.databaseName = serverDatabase;
    named.user = cv.SQLUser;
    named.password = cv.SQLPassword;
    const kelmirad::DatabaseDialect *dialect = Dialect();
    // A type that no dialect knows stays, so that opening the database fails naming it.
    return dialect ? dialect->connection(named) : named;
}

bool TDataModuleDaten::MyOpenDB(kelmirad::SplashScreen *splash)
{
    // Kept beyond this call because the following steps report progress through it. The splash
    // screen must therefore live until MyOpenRestTables lets go of the pointer; null means no
    // progress display.
    xSplash = splash;
    // Makes the method usable for reopening too: an earlier connection is closed and dbIsRunning
    // is false before the new attempt.
    MyCloseDB();
    const kelmirad::DatabaseDialect *dialect = Dialect();
    if (dialect)
        CentralVar().SQLFuncDate = dialect->currentDateFunction();
    // An unknown database type is a failure, not a connection to nothing.
    if (!DatabaseDaten.open(Connection())) {
        // Opening failed before a table was touched, so just the database is named and ErrorTable
        // keeps its former value.
        ErrorDatabase = DatabaseName;
        dbIsRunning = false;
        return false;
    }
    dbIsRunning = true;
    return true;
}

bool TDataModuleDaten::MyCloseDB()
{
    // Resetting dbIsRunning here keeps the flag from outliving the connection. The result is true
    // in every case.
    DatabaseDaten.close();
    dbIsRunning = false;
    return true;
}

bool TDataModuleDaten::CheckNeedDatabaseUpdate() const
{
    // With updates switched off no database counts as outdated, and the gate goes on with an older
    // one as it is.
    if (!CentralVar().UpdateEnabled)
        return false;
    const QString version = CentralVar().IniRec.DBVersion;
    // For six digits any difference asks for an update, so "121201" against "140960" gives true. A
    // newer number would do so as well, which is why MyOpenIniTable turns newer databases away
    // before it calls this.
    if (isSixDigitVersion(version))
        return version.compare(SchemaVersion, Qt::CaseInsensitive) != 0;
    // Dotted versions are measured against the program version, not against SchemaVersion; an
    // equal or higher one needs no update.
    return compareDotted(version, ProgramVersion) < 0;
}

bool TDataModuleDaten::MyOpenIniTable(bool &ANeedApplicationTerminate)
{
    // The return value and this flag answer different questions: false means the gate broke off
    // with an exception, while true with the flag set means the check worked and its verdict is
    // that the program has to end.
    ANeedApplicationTerminate = false;
    m_terminate = false;
    TIniRecord &ini = CentralVar().IniRec;
    try {
        // Both names are set before the attempt, so they are right when open() throws.
        ErrorDatabase = DatabaseName;
        ErrorTable = QStringLiteral("QueryIni");
        QueryIni.open();

        // Start value that holds until row 9 has been read. If the row is missing, it is added
        // with "2.5.0", while this run goes on with "2.0".
        ini.DBVersion = QStringLiteral("2.0");
        try {
            if (QueryIni.locate({"IniKey"}, {9})) {
                ini.DBVersion = QueryIni.value("WertAlpha").toString().trimmed();
            } else {
                QueryIni.append();
                QueryIni.setValue("IniKey", 9);
                QueryIni.setValue("Beschreibung", QStringLiteral("Version der Datenbank"));
                QueryIni.setValue("WertAlpha", QStringLiteral("2.5.0"));
                QueryIni.setValue("WertNum", 0);
                QueryIni.setValue("WertBoole", false);
                QueryIni.post();
            }
        } catch (const DatabaseError &e) {
            ReportFatal(UnitDaten, 101, e.message());
        }
        // Without a row 9999 the level stays 0, which is below MinPatchLevel, so such a database
        // is refused further down.
        ini.DBPatch = 0;
        try {
            if (QueryIni.locate({"IniKey"}, {9999}))
                ini.DBPatch = QueryIni.value("WertNum").toInt();
        } catch (const DatabaseError &e) {
            ReportFatal(UnitDaten, 102, e.message());
        }
        // The name is for display; a missing row 3 leaves InstituteName as it was and does not
        // stop the opening.
        try {
            if (QueryIni.locate({"IniKey"}, {3}))
                InstituteName = QueryIni.value("WertAlpha").toString();
        } catch (const DatabaseError &e) {
            ReportFatal(UnitDaten, 103, e.message());
        }

        // MyOpenAll and CompactDatabase open without a splash screen, so the pointer may be null
        // here.
        if (xSplash) {
            xSplash->setItem(0, QStringLiteral("Rev.: ") + ProgramVersion, true);
            xSplash->setItem(1, InstituteName, true);
        }

        // Has to come before RaisePatchLevel, which would lift a lower level as well. With the
        // limits 95 and 96, level 94 is refused, 95 is raised to 96, and 96 or more is left alone.
        if (ini.DBPatch < MinPatchLevel) {
            interaction().error(QStringLiteral("Ihre Datenbank hat einen zu niedrigen Patchstand. (%1)\n"
                                               "Bitten Sie den Systemadministrator, Ihre Datenbank auf Patchstand %2 zu bringen.\n"
                                               "Das Programm muss beendet werden.")
                                    .arg(ini.DBPatch)
                                    .arg(MinPatchLevel));
            // The program really ends here; it must not go on with a database it cannot handle.
            ANeedApplicationTerminate = true;
            // The out parameter informs the direct caller; the member keeps the verdict for later
            // questions through terminateRequested().
            m_terminate = true;
            return true;
        }

        if (ini.DBPatch < PatchLevel)
            RaisePatchLevel();

        // Moves this dotted version to the six-digit scale, so that it is compared with
        // SchemaVersion instead of the program version. The change is made in memory; the Ini row
        // keeps its text.
        if (ini.DBVersion == QLatin1String("2.6.2"))
            ini.DBVersion = QStringLiteral("121201");

        // A database written by a newer program would be damaged by an older one.
        if (isSixDigitVersion(ini.DBVersion) && ini.DBVersion.toInt() > SchemaVersion.toInt()) {
            interaction().error(QStringLiteral("Die Datenbank hat die Version %1, dieses Programm kennt nur Versionen bis %2.\n"
                                               "Bitte verwenden Sie eine aktuelle Programmversion.\n"
                                               "Das Programm muss beendet werden.")
                                    .arg(ini.DBVersion, SchemaVersion));
            ANeedApplicationTerminate = true;
            m_terminate = true;
            return true;
        }

        // From here on the version is either current, accepted because updates are off, or in need
        // of an update.
        if (!CheckNeedDatabaseUpdate()) {
            // Lists and counts read the views this program ships, also in a database made by an
            // older one.
            ErrorTable = QStringLiteral("Ansichten");
            try {
                kelmirad::SchemaSource::refreshMainViews(DatabaseDaten);
            } catch (const DatabaseError &e) {
                // Unlike the three reads above, this failure is thrown on after the report, so
                // dbIsRunning is not set to true with views that could not be refreshed.
                ReportFatal(UnitDaten, 104, e.message());
                throw;
            }
            dbIsRunning = true;
            return true;
        }
        // Still true when the user declines or the backup fails; the flag then carries the request
        // to end.
        return ConfirmAndRunUpdate(ANeedApplicationTerminate);
    } catch (const std::exception &) {
        dbIsRunning = false;
        return false;
    }
}

// Databases of patch level 95 were made while the rule operators held five characters; the server
// refuses "IS NOT" there. Both columns and the level change in one unit.
void TDataModuleDaten::RaisePatchLevel()
{
    // The commit below is reached after both the columns and the level have been changed, so a
    // database marked 96 has the wider columns.
    Transaction unit(DatabaseDaten);
    if (DatabaseDaten.hasTable(QStringLiteral("PreSQL"))) {
        // Names are collected first and widened afterwards, so that the reference to the table
        // description is not read once the table has begun to change.
        QStringList narrow;
        const TableInfo &info = DatabaseDaten.tableInfo(QStringLiteral("PreSQL"));
        for (const QString &column : {QStringLiteral("Op1"), QStringLiteral("Op2")}) {
            // A column that is missing or has another length is skipped; one that already holds
            // six characters is thus not touched again.
            const int at = info.indexOf(column);
            if (at >= 0 && info.columns.at(at).length == 5)
                narrow << column;
        }
        for (const QString &column : narrow)
            DatabaseDaten.widenText(QStringLiteral("PreSQL"), column, 6);
    }
    // Runs even if PreSQL does not exist or nothing was narrow, since the level has to rise in
    // those cases too.
    DatabaseDaten.exec(QStringLiteral("UPDATE Ini SET WertNum = ? WHERE IniKey = 9999"), {PatchLevel});
    unit.commit();
    // Follows the commit, so the level in memory does not run ahead of the stored one if a step
    // throws.
    CentralVar().IniRec.DBPatch = PatchLevel;
}

bool TDataModuleDaten::ConfirmAndRunUpdate(bool &ANeedApplicationTerminate)
{
    if (!interaction().confirm(QStringLiteral("Datenbankaktualisierung notwendig. \nSoll diese jetzt gestartet werden?"))) {
        // After a refusal just the out parameter asks for the end; m_terminate stays false and the
        // unchanged database remains open.
        ANeedApplicationTerminate = true;
        dbIsRunning = true;
        return true;
    }
    // Set before the work starts, so that the paths below, failed or not, all end the program: the
    // tables must not be used on the state read before the update.
    ANeedApplicationTerminate = true;
    m_terminate = true;
    QString backup;
    // No backup, no update: the updater gets the name of this copy and is not called without one.
    if (!MyBackupDB(backup)) {
        interaction().error(QStringLiteral("Ihre Datenbank konnte vor dem Update nicht gesichert werden.\nBitte kontaktieren Sie den Support."));
        return true;
    }
    // Gives the updater a fresh connection after the backup. The splash pointer is passed again
    // because MyOpenDB overwrites the stored one with its argument.
    if (!MyOpenDB(xSplash)) {
        interaction().error(QStringLiteral("Ihre Datenbank konnte vor dem Update nicht wieder geöffnet werden.\nBitte kontaktieren Sie den Support."));
        return true;
    }
    // The updater is set from outside and may be absent; then the database stays as it is and the
    // message says so. The program ends whatever the updater returns.
    if (m_updater)
        m_updater(backup, xSplash);
    else
        interaction().error(QStringLiteral("Die Datenbank hat die Version %1 und kann von diesem Programm nicht aktualisiert werden.\n"
                                           "Die Datenbank wurde nicht verändert.")
                                .arg(CentralVar().IniRec.DBVersion));
    interaction().information(QStringLiteral("Programm wird beendet."));
    dbIsRunning = true;
    return true;
}

int TDataModuleDaten::OpenOneTable(const QString &name, RecordSet &query)
{
    // Set before opening, so after an exception that is not a DatabaseError the name still points
    // to the table concerned.
    ErrorTable = name;
    try {
        // Only the columns are read here: the table classes read their rows when they select.
        query.openStructure();
        // Progress moves for tables that opened; a failed one shows its message instead.
        if (xSplash) {
            xSplash->advance(2.5);
            xSplash->setItem(8, QStringLiteral("Öffne ") + name, true);
        }
        return 1;
    } catch (const DatabaseError &) {
        interaction().error(QStringLiteral("Fehler beim Öffnen der Tabelle ") + name);
        // A failure is counted rather than thrown, so that the remaining tables are still tried
        // and the user learns of each one that is unusable.
        ++xError;
        return -1;
    }
}

bool TDataModuleDaten::MyOpenRestTables()
{
    try {
        ErrorDatabase = DatabaseName;
        // The method can run again in the same session, for instance after compaction; old
        // failures must not count then.
        xError = 0;
        // An entry without minVersion is opened in every database. The name is what the user reads
        // in messages and on the splash screen, not the name of the table in SQL.
        struct Entry {
            const char *minVersion;
            const char *name;
            RecordSet *query;
        };
        // Tables and views that came with a later version carry that version, so their queries
        // stay closed in a database that is too old for them instead of counting as errors.
        const Entry order[] = {
            {nullptr, "Aktion", &QueryAktion},
            {nullptr, "AktionLog", &QueryAktionLog},
            {nullptr, "AktionBeraterliste", &QueryAktionBeraterliste},
            {nullptr, "Dokument", &QueryDokument},
            {nullptr, "DokumentKunde", &QueryDokumentKunde},
            {nullptr, "DokumentKundeUnterlage", &QueryDokumentKundeUnterlage},
            {"2.5.0", "AktionCn", &QueryAktionCn},
            {"2.5.0", "AktionBerater", &QueryAktionBerater},
            {"2.5.0", "AktionVorlage", &QueryAktionVorlage},
            {"2.5.0", "AktionVorlageBerater", &QueryAktionVorlageBerater},
            {nullptr, "Unterlagentext", &QueryUnterlagenTexte},
            {nullptr, "Empfänger", &QueryEmpfaenger},
            {nullptr, "Kunde", &QueryKunde},
            {nullptr, "Vorlage", &QueryVorlage},
            {nullptr, "DCAktion", &QueryDCAktion},
            {nullptr, "DCVorlage", &QueryDCVorlage},
            {nullptr, "DCEmpfänger", &QueryDCEmpfaenger},
            {nullptr, "DCBerater", &QueryDCBerater},
            {nullptr, "DCProfilKopf", &QueryDCProfilKopf},
            {nullptr, "DCProfilPos", &QueryDCProfilPos},
            {nullptr, "Geschäftsstellen", &QueryGST},
            {nullptr, "Berater", &QueryBerater},
            {nullptr, "SperrPerson", &QuerySperrPerson},
            {nullptr, "EmpfaengerDefault", &QueryEmpfaengerDefault},
            {"2.5.0", "Feld", &QueryFeld},
            {"2.5.0", "VorlageFeld", &QueryVorlagefeld},
            {"2.5.1", "GST (Demo)", &QueryGSTDemo},
            {"2.5.1", "Berater (Demo)", &QueryBeraterDemo},
            {"2.5.4", "Fehlerspeicher", &QueryEMemory},
            {"2.6.0", "DokumentKunde (Join)", &QueryDokumentKundeJoin},
            {"2.6.0", "Mailadresse", &QueryMailAdresse},
            {"2.6.0", "Log EMail", &QueryEMailLog},
            {"2.6.0", "Log SMTP", &QuerySMTPLog},
            {"2.6.1", "BeraterChange", &QueryBeraterChange},
            {"2.6.1", "PreSQL", &QueryPreSQL},
            {"2.6.2", "DC Papierkategorie", &QueryDCPapkat},
            {"2.6.2", "Papierkategorie", &QueryPapierKategorie},
            {"2.6.2", "Aktion SB-Liste", &QueryAktionSachbearbeiterliste},
            {"2.6.2", "Beraterliste", &Queryberaterliste},
            {"2.6.2", "SB-Liste", &QuerySachbearbeiterliste},
            {"2.6.2", "Beraterliste (KD)", &QueryBeraterlisteKD},
            {"2.6.2", "SB-Liste (KD)", &QuerySachbearbeiterlisteKD},
            {"2.6.2", "Beraterrouting", &QueryBeraterRouting},
            {"2.6.2", "Steuerberater", &QueryStB},
            {"2.6.2", "Unterlagen (entfernt)", &QueryUnterlagenErsetzt},
            {nullptr, "Aktion-Berater Verknüpfungen", &QueryAktionBeraterLink},
        };
        // The names contain umlauts and need fromUtf8; the versions are plain ASCII.
        for (const Entry &e : order)
            if (!e.minVersion || CheckDBMinVersion(QString::fromLatin1(e.minVersion)))
                OpenOneTable(QString::fromUtf8(e.name), *e.query);
        // Ends the use of the splash screen, so later calls of OpenOneTable, beginning with the
        // demo tables below, do not reach for a window that may be gone.
        xSplash = nullptr;
        // One failed table is enough to make this false, yet the method still returns true;
        // callers have to look at dbIsRunning as well.
        dbIsRunning = xError == 0;

        // The demo tables are optional: their failures are taken out of the counter again and show
        // up in DemoAvailable instead. If xError was 0 and both fail, it goes to 2 and back to 0.
        const int before = xError;
        const bool single = OpenOneTable(QStringLiteral("Einzelbrief (Demodaten)"), QueryEinzelbriefDemo) == 1;
        // Opened in a statement of its own, so it is tried even if the first demo table failed.
        const bool collective = OpenOneTable(QStringLiteral("Sammelbrief (Demodaten)"), QuerySammelbriefDemo) == 1;
        xError = before;
        CentralVar().DemoAvailable = single && collective;
        return true;
    } catch (const std::exception &) {
        dbIsRunning = false;
        return false;
    }
}

bool TDataModuleDaten::MyOpenAll()
{
    if (!MyOpenDB(nullptr))
        return false;
    bool terminate = false;
    if (!MyOpenIniTable(terminate))
        return false;
    // The second condition is needed because MyOpenRestTables returns true even after tables
    // failed to open.
    return MyOpenRestTables() && dbIsRunning;
}

bool TDataModuleDaten::MyBackupDB(QString &fileName)
{
    try {
        // The name is assigned on success and emptied on failure, so a caller does not keep the
        // name of a copy that was not made.
        fileName = DatabaseDaten.backup(Connection());
        return true;
    } catch (const DatabaseError &) {
        interaction().warning(QStringLiteral("Von Benutzerdatenbank konnte kein Backup angelegt werden."));
        fileName.clear();
        return false;
    }
}

bool TDataModuleDaten::MyRestoreDB(const QString &backupFile)
{
    const kelmirad::DatabaseDialect *dialect = Dialect();
    // A missing dialect takes the same way out, because without one there is nothing that could
    // carry out the restore.
    if (!dialect || dialect->updatesInOneUnit()) {
        // The server database is updated inside one unit of work and needs no restore.
        interaction().warning(QStringLiteral("Der Restore der Datenbank war nicht erfolgreich."));
        return false;
    }
    // The file cannot be replaced under an open connection. The database stays closed afterwards,
    // also on success, so the caller has to open it again.
    MyCloseDB();
    try {
        dialect->restore(Connection(), backupFile);
        return true;
    } catch (const DatabaseError &) {
        return false;
    }
}

int TDataModuleDaten::CompactDatabase()
{
    const kelmirad::DatabaseDialect *dialect = Dialect();
    // 0 here means nothing was done: the connection and the open queries remain untouched.
    if (!dialect || !dialect->needsCompaction())
        return 0;
    try {
        // Failing to open is turned into the exception that compact() failures use, so both end in
        // the same handler.
        if (!DatabaseDaten.isOpen() && !MyOpenDB(nullptr))
            throw DatabaseError(DatabaseDaten.lastError());
        DatabaseDaten.compact();
        // The queries have to be opened anew after compaction. 1 therefore means compacted and
        // fully usable again; if reopening fails, the result is 0 although the compaction itself
        // went through.
        return MyOpenAll() ? 1 : 0;
    } catch (const DatabaseError &) {
        // Tries to bring the database back into use after the failure; its result does not matter,
        // as the compaction has failed either way.
        MyOpenAll();
        return 0;
    }
}
