/*
 * Drives the update chain over a filled database of the old numbering and checks what it leaves
 * behind: schema, rows, stored version, messages and log lines. A test picks its starting version
 * with makeDatabase() or bringTo(), may plant something a step will stumble over, and then runs
 * update() or a single step of TdbCorrect. Results are read back by SQL through scalar() and
 * column(), messages come from ui and log lines from memo. CentralVar() is global state shared
 * with the program's code, and the version and the sort settings are checked there as well.
 */
#include "CentralVar.h"
#include "clsDCProfil.h"
#include "clsdbCorrect.h"
#include "DBUpdate.h"
#include "DBUpdateScripts.h"
#include "LegacyDatabase.h"
#include "SchemaSource.h"
#include "SplashScreen.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <functional>

using namespace kelmirad;
using namespace kelmirad::test;

namespace {

const QString RollbackStarts = QStringLiteral("Wegen vorhergehender Fehler startet das Datenbank-Rollback.");
const QString RolledBack = QStringLiteral("Datenbankupdate fehlgeschlagen, alte Datenbank korrekt wieder hergestellt, das Programm wird beendet.\r"
                                          "Bitte kontaktieren Sie den Support.");

QString updated(const char *version)
{
    return QStringLiteral("Datenbank wurde auf Version %1 aktualisiert.").arg(QLatin1String(version));
}

// Records what the splash screen is told to show.
class RecordingSplash : public SplashScreen {
public:
    // Keeps the text alone, in call order and with repeats, so a test can tell whether something
    // was shown twice.
    void setItem(int, const QString &text, bool) override { texts << text; }
    void hideItem(int) override {}
    void setProgressRange(int, int) override {}
    void advance(double) override {}
    QStringList texts;
};

// The test parameter is the database type, compared with dbtSqlite where a file and a server
// behave differently. update() passes m_backup on, so a test that expects a restore from a file
// has to call takeBackup() first.
class ChainTest : public LegacyDatabaseTest {
protected:
    // The update as the start-up runs it, with the data center's profile reset.
    int update(const QString &script, SplashScreen *splash = nullptr)
    {
        // The result decides how step 2.6.0 goes on: 1 lets it continue, -1 ends it. db() is
        // looked up when the step calls the function, not when the function is made.
        const auto resetProfile = [this] { return TclsDCProfil(db()).ResetToStandard(); };
        return TdbCorrect(db(), script, resetProfile).Update(m_backup, splash);
    }

    // A SQLite file is restored from the copy taken before; the server database needs none.
    void takeBackup()
    {
        if (GetParam() != dbtSqlite)
            return;
        // MyBackupDB() puts the path of the copy into m_backup. A failing ASSERT in a helper
        // leaves just the helper, and the calling test carries on.
        ASSERT_TRUE(data->MyBackupDB(m_backup));
        ASSERT_TRUE(data->MyOpenDB(nullptr));
    }

    QString m_backup;
};

TEST_P(ChainTest, FromTwoZeroOrTwoFiveTwoThroughAllStepsAndTheScriptTheSchemaEqualsANewDatabases)
{
    // The first pass uses the database of 2.5.2 that the fixture has made already; the second
    // replaces it with one of 2.0.
    for (const bool fromTwoZero : {false, true}) {
        SCOPED_TRACE(fromTwoZero ? "from 2.0" : "from 2.5.2");
        if (fromTwoZero) {
            dropDatabase();
            makeDatabase(QStringLiteral("2.0"));
        }
        RecordingSplash splash;
        ASSERT_EQ(update(scriptFile(), &splash), 1) << ui.texts().join("|").toStdString();
        // One message for each step in the order they run, then one for the script as a whole.
        // There is no step to 2.5.6: after 2.5.5 comes 2.6.0.
        QStringList steps{updated("2.5.3"), updated("2.5.4"), updated("2.5.5"), updated("2.6.0"), updated("2.6.1"), updated("2.6.2"), updated("140960")};
        // Step 2.5.2 shows the progress of its dump going out and coming back.
        if (fromTwoZero)
            steps = QStringList{QStringLiteral("Datenbankupdate auf 2.5.2"), QStringLiteral("Datenbankupdate auf 2.5.2"), updated("2.5.2")} + steps;
        EXPECT_EQ(ui.texts(), steps);
        // The file of "2.0" is kept in the backup folder.
        if (fromTwoZero && GetParam() == dbtSqlite) {
            const QStringList kept = QDir(testDatabase->folder() + QStringLiteral("/backup")).entryList({QStringLiteral("*-2 test.db")});
            EXPECT_EQ(kept.size(), 1) << kept.join(" ").toStdString();
        }
        // The version is kept twice, in Ini row 9 and in memory, and the two must agree after the
        // update.
        EXPECT_EQ(storedVersion(), QStringLiteral("140960"));
        EXPECT_EQ(CentralVar().IniRec.DBVersion, QStringLiteral("140960"));

        // The next start opens it like any database of this program.
        ASSERT_TRUE(data->MyOpenAll()) << ui.texts().join("|").toStdString();
        EXPECT_TRUE(data->dbIsRunning);
        TestDatabase fresh(GetParam(), QStringLiteral("fresh"));
        SchemaSource::createMainDatabase(fresh.db());
        const QStringList schema = describeSchema(db());
        EXPECT_EQ(schema, describeSchema(fresh.db()));
        // Equality alone would also hold if both schemas lacked this entry, so one line naming
        // both smtplog and emaillog is asked for by itself. describeSchema() writes names in lower
        // case, hence the spelling.
        EXPECT_TRUE(schema.filter(QStringLiteral("smtplog")).filter(QStringLiteral("emaillog")).size() == 1) << schema.join("\n").toStdString();

        // Rows kept, absolute paths shortened to their last two parts, relative ones left alone.
        EXPECT_EQ(column(QStringLiteral("SELECT Dokumentpfad FROM Dokument ORDER BY DokumentID")),
                  (QStringList{QStringLiteral("2012-01-04_0001\\"), QStringLiteral("meier\\2012-01-04_0001"), QStringLiteral("huber\\2012-02-01_0002")}));
        // The folder of a run is shortened like the path of a letter: run 1 starts with
        // C:\Archiv\meier\2012-01-04_0001 and keeps the last two parts.
        EXPECT_EQ(column(QStringLiteral("SELECT UserFolder FROM Aktion ORDER BY Aktionsnummer")),
                  (QStringList{QStringLiteral("meier\\2012-01-04_0001"), QStringLiteral("huber\\2012-02-01_0002")}));
        const struct {
            const char *table;
            int rows;
        } kept[] = {
            {"AktionLog", 2}, {"AktionBerater", 2}, {"DokumentKunde", 3}, {"DokumentKundeUnterlagen", 3}, {"Kunde", 2},
            {"Empfaenger", 2}, {"EmpfaengerDefault", 1}, {"SperrPerson", 1}, {"GST", 1}, {"Berater", 2}, {"Vorlage", 1},
            {"VorlageFeld", fromTwoZero ? 0 : 1}, {"Unterlagentexte", 2}, {"GSTDemo", fromTwoZero ? 0 : 1},
            {"BeraterDemo", fromTwoZero ? 0 : 1}, {"ZOZ18EinzelbriefDemo", 1},
            {"ZOZ18SammelbriefDemo", 1},
        };
        for (const auto &k : kept)
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(k.table)).toInt(), k.rows) << k.table;
        // Joining columns into one text lets column() check several values of a row at once. A
        // NULL in any of them would make the whole text NULL, so the comparison also catches a
        // column left unfilled.
        EXPECT_EQ(column(QStringLiteral("SELECT Unterlagentext || '=' || EinmalDruckCn || '/' || DokumentSeiten FROM Unterlagentexte ORDER BY Unterlagentext")),
                  (QStringList{QStringLiteral("Jahresabschluss=1/1"), QStringLiteral("Steuerbescheid=999/1")}));
        EXPECT_EQ(column(QStringLiteral("SELECT AnzahlUnterlagen FROM AktionBerater ORDER BY Aktionsnummer")), (QStringList{"1", "1"}));
        // SQLite has no date type of its own, so what the driver returns goes through normalise()
        // to become a QDate on either backend.
        QSqlQuery dates = db().exec(QStringLiteral("SELECT StichtagDate FROM DokumentKundeUnterlagen ORDER BY DokumentID"));
        QList<QDate> keyDates;
        while (dates.next())
            keyDates << Database::normalise(dates.value(0), QMetaType::QDate).toDate();
        EXPECT_EQ(keyDates, (QList<QDate>{QDate(2012, 12, 31), QDate(1899, 12, 30), QDate(2012, 12, 31)}));
        EXPECT_EQ(column(QStringLiteral("SELECT IDPapierkategorie || ' ' || Bezeichnung || ' ' || MaxSeiten FROM Papierkategorie ORDER BY 1")),
                  (QStringList{QStringLiteral("1 einseitig 1"), QStringLiteral("2 mehrseitig 999")}));
        QStringList fields{QStringLiteral("Ber_E_Mail2 2 Beratermail 2"), QStringLiteral("EMPF_ERG 1 Ergänzungsfeld zum Empfänger"),
                           QStringLiteral("Infotext 3 Textbaustein für Unterlagen"), QStringLiteral("Infotext2 3 Textbaustein für Unterlagen"),
                           QStringLiteral("Infotext3 3 Textbaustein für Unterlagen"), QStringLiteral("Infotext4 3 Textbaustein für Unterlagen"),
                           QStringLiteral("Infotext5 3 Textbaustein für Unterlagen"), QStringLiteral("Infotext6 3 Textbaustein für Unterlagen"),
                           QStringLiteral("MEMO 3 Memo zum Dokument"), QStringLiteral("NAME 1 Name"), QStringLiteral("Zusatzwert 1 Zusatzwert"),
                           QStringLiteral("§18_KUNDE_PERSONEN_NR 1 Personennummer des Kunden")};
        // The IN list below minds upper and lower case, so a row spelled "Name" is not found as
        // 'NAME'; coming from 2.0, no row with exactly that spelling is expected.
        if (fromTwoZero)
            fields.removeOne(QStringLiteral("NAME 1 Name"));
        // The rows the steps wrote keep their text; the catalogue of a new database adds the
        // names the database lacks in any spelling ("Name" beside "NAME" would be a second row).
        EXPECT_EQ(column(QStringLiteral("SELECT FeldName || ' ' || Kategorie || ' ' || Beschreibung FROM Feld WHERE FeldName IN ('Ber_E_Mail2', 'EMPF_ERG', "
                                        "'Infotext', 'Infotext2', 'Infotext3', 'Infotext4', 'Infotext5', 'Infotext6', 'MEMO', 'NAME', 'Zusatzwert', "
                                        "'§18_KUNDE_PERSONEN_NR') ORDER BY FeldName")),
                  fields);
        // Both databases must know the same names. Upper case takes out the spelling, which may
        // differ where the old database already had a name of its own.
        const QString names = QStringLiteral("SELECT UPPER(FeldName) FROM Feld ORDER BY 1");
        QStringList freshNames;
        QSqlQuery freshRows = fresh.db().exec(names);
        while (freshRows.next())
            freshNames << freshRows.value(0).toString();
        EXPECT_EQ(column(names), freshNames);
        EXPECT_EQ(column(QStringLiteral("SELECT FeldName || ' ' || Kategorie || ' ' || Beschreibung FROM Feld WHERE FeldName IN ('Brief_Datum', 'GST_Ort', 'Variable1')"
                                        " ORDER BY FeldName")),
                  (QStringList{QStringLiteral("Brief_Datum 1 Briefdatum"), QStringLiteral("GST_Ort 2 Ort der Geschäftsstelle"),
                               QStringLiteral("Variable1 3 Variable 1 (nur bei Anrede Firma)")}));

        // The settings rows the steps write, and the data center's profile "Standard" alone.
        QFile mailText(programFolder() + QStringLiteral("/defaultmail.txt"));
        ASSERT_TRUE(mailText.open(QIODevice::ReadOnly));
        EXPECT_EQ(scalar(QStringLiteral("SELECT WertMemo FROM Ini WHERE IniKey = 21")).toString(), QString::fromUtf8(mailText.readAll()));
        EXPECT_EQ(scalar(QStringLiteral("SELECT WertMemo FROM Ini WHERE IniKey = 66")).toString(), TdbCorrect::ImportFields.join(QStringLiteral("\r\n")));
        EXPECT_EQ(column(QStringLiteral("SELECT Profilname || ' ' || Status FROM DCProfilKopf")), QStringList{QStringLiteral("Standard 1")});
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DCProfilPos WHERE Profilnummer = 1")).toInt(), TclsDCProfil::ValueRows);
        TclsDCProfil profile(db());
        // Clears what earlier code left in memory, so the sort settings checked below must come
        // from the profile that Open() loads.
        CentralVar().SortRec = TSortRecord();
        ASSERT_EQ(profile.Open(TclsDCProfil::Standard), 1);
        EXPECT_EQ(profile.DCStatus.DCcnGroup, 2);
        // The stored levels: two of them, then run, adviser, recipient, customer.
        EXPECT_EQ(column(QStringLiteral("SELECT WertNum FROM DCProfilPos WHERE Profilnummer = 1 AND LfdNr <= 5 ORDER BY LfdNr")),
                  (QStringList{"2", QString::number(gAktion), QString::number(gBerater), QString::number(gEmpfaenger), QString::number(gKunde)}));
        EXPECT_EQ(CentralVar().SortRec.AktionSort, QStringLiteral("Aktionsnummer"));
        EXPECT_TRUE(CentralVar().SortRec.AktionSortDesc);
        EXPECT_EQ(CentralVar().SortRec.EmpfSort[0], QStringLiteral("Nachname"));
    }
}

// Gives the database the structure of one version and the number of the same or another one, then
// checks which steps the update picks. For the entry 2.5.6 the structure is that of 2.5.5, and the
// four messages show that 2.6.0, 2.6.1, 2.6.2 and the script ran.
TEST_P(ChainTest, EntryVersions)
{
    const QString missing = programFolder() + QStringLiteral("/fehlt/DBUpdateScript.sql");
    struct Case {
        const char *name;
        const char *state;   // the steps run before, from "2.5.2"
        const char *entry;   // the version the update starts from
        bool twice;          // the update runs once before, to reach "140960"
        int result;
        QStringList texts;
        const char *stored;
    };
    // The third case expects the message for 140960 although nothing is left to do: ui is cleared
    // after the first run, so the text belongs to the second one. In the last case the result -1
    // comes with a message that names the version, without the two rollback messages.
    const QList<Case> cases = {
        {"2.5.6 starts at 2.6.0", "2.5.5", "2.5.6", false, 1, {updated("2.6.0"), updated("2.6.1"), updated("2.6.2"), updated("140960")}, "140960"},
        {"2.6.2 runs only the script", "2.6.2", "2.6.2", false, 1, {updated("140960")}, "140960"},
        {"140960 runs nothing", "2.6.2", "2.6.2", true, 1, {updated("140960")}, "140960"},
        {"2.7 is named and left alone", "2.5.2", "2.7", false, -1,
         {QStringLiteral("Die Datenbank hat die Version 2.7 und kann von diesem Programm nicht aktualisiert werden.\n"
                         "Die Datenbank wurde nicht verändert.")},
         "2.7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dropDatabase();
        makeDatabase();
        bringTo(QString::fromLatin1(c.state));
        // Overwrites just the version number and leaves the structure as the steps up to c.state
        // made it. The snapshot below is taken afterwards so that it holds this number already.
        TDBUpdate::StoreVersion(db(), QString::fromLatin1(c.entry));
        if (c.twice) {
            ASSERT_EQ(update(scriptFile()), 1);
            ui.clear();
        }
        const QStringList before = dumpRows(db());
        // From "140960" on the script is not needed, and "2.7" never reads it.
        EXPECT_EQ(update(c.twice || c.result != 1 ? missing : scriptFile()), c.result);
        EXPECT_EQ(ui.texts(), c.texts);
        EXPECT_EQ(storedVersion(), QString::fromLatin1(c.stored));
        if (c.twice || c.result != 1) {
            EXPECT_EQ(dumpRows(db()), before);
        }
    }
}

// One way to make the update fail: prepare() plants the obstacle before the snapshot is taken, or
// script replaces the shipped one. With exact false the last error is compared by its beginning,
// since the database driver's own words follow.
struct FailureCase {
    const char *name;
    const char *start;
    std::function<void(Database &)> prepare;
    const char *script;   // nullptr: the shipped script
    QStringList errors;   // the errors shown; the last as far as it does not name the driver's reason
    bool exact;
};

// Fails the chain at its first step, at its last step, in the rebuild from 2.0 and in the script,
// and expects the same two closing messages and an unchanged database each time.
TEST_P(ChainTest, AFailureLeavesTheDatabaseAsBefore)
{
    // The later the failure, the more has to be undone: in the last case the steps and the section
    // 130620, which renames the customers, have succeeded before 140960 fails. The comparison of
    // rows at the end shows that this renaming is gone too.
    const QList<FailureCase> cases = {
        {"a plain step: the column it adds is there already", "2.5.2",
         [](Database &db) { db.exec(QStringLiteral("ALTER TABLE DCProfilPos ADD WertMemo TEXT")); }, nullptr,
         {QStringLiteral("Datenbank konnte NICHT auf Version 2.5.3 aktualisiert werden.")}, true},
        {"step 2.6.2 names the operation under way", "2.5.2",
         [](Database &db) { db.exec(QStringLiteral("ALTER TABLE Empfaenger ADD Postfach VARCHAR(25)")); }, nullptr,
         {QStringLiteral("Datenbank konnte NICHT auf Version 2.6.2 aktualisiert werden.\rAnlegen des Feldes <Postfach> nicht möglich.\r"
                         "Rollback für Updateprozedur wird versucht.")},
         true},
        {"step 2.5.2 cannot read back a table the new database does not know", "2.0",
         [](Database &db) {
             db.exec(QStringLiteral("CREATE TABLE altlast (x INTEGER NOT NULL, PRIMARY KEY (x))"));
             db.exec(QStringLiteral("INSERT INTO altlast (x) VALUES (1)"));
         },
         nullptr,
         {QStringLiteral("altlast: Falsche Daten.\r\raltlast"),
          QStringLiteral("Datenbank konnte NICHT auf Version 2.5.2 aktualisiert werden.\rDatenbank konnte nicht importiert werden.\r"
                         "Rollback für Updateprozedur wird versucht.")},
         true},
        {"a section of the script after all steps", "2.5.2", [](Database &) {},
         "[130620]\nUPDATE Kunde SET Nachname = 'geändert';\n[140960]\nINSERT INTO Fehlt (x) VALUES (1);\n",
         {QStringLiteral("Datenbank konnte NICHT auf Version 140960 aktualisiert werden.\rFehler bei SQL : INSERT INTO Fehlt (x) VALUES (1) Fehler: ")},
         false},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        dropDatabase();
        makeDatabase(QString::fromLatin1(c.start));
        c.prepare(db());
        db().invalidate();
        QString script = scriptFile();
        if (c.script) {
            script = programFolder() + QStringLiteral("/kaputt.sql");
            QFile file(script);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.script);
        }
        const QStringList schemaBefore = describeSchema(db());
        const QStringList rowsBefore = dumpRows(db());
        takeBackup();

        EXPECT_EQ(update(script), -1);
        const QStringList errors = ui.texts(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), c.errors.size()) << ui.texts().join("|").toStdString();
        for (qsizetype i = 0; i < errors.size(); ++i) {
            if (c.exact || i + 1 < errors.size())
                EXPECT_EQ(errors.at(i), c.errors.at(i));
            else
                EXPECT_TRUE(errors.at(i).startsWith(c.errors.at(i))) << errors.at(i).toStdString();
        }
        const QStringList texts = ui.texts();
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts.mid(texts.size() - 2), (QStringList{RollbackStarts, RolledBack}));

        // The restored file must equal the copy byte for byte. It is compared before the database
        // is opened again, and opening it is what lets the checks below read schema and rows.
        if (GetParam() == dbtSqlite) {
            QFile restored(CentralVar().MDBFile);
            QFile saved(m_backup);
            ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_EQ(restored.readAll(), saved.readAll());
            ASSERT_TRUE(data->MyOpenDB(nullptr));
        }
        EXPECT_EQ(describeSchema(db()), schemaBefore);
        EXPECT_EQ(dumpRows(db()), rowsBefore);
    }
}

// Shows that the shipped script treats names as equal regardless of case: an existing row keeps
// its spelling, text and category, and a missing name is added.
TEST_P(ChainTest, TheScriptAddsTheCatalogueNamesADatabaseLacksAndKeepsThoseItHas)
{
    bringTo(QStringLiteral("2.6.2"));
    // A name of the catalogue in another spelling and text, and a name of the bank's own.
    db().exec(QStringLiteral("INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES (?, ?, ?)"), {QStringLiteral("brief_datum"), QStringLiteral("eigenes Datum"), 3});
    db().exec(QStringLiteral("INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES (?, ?, ?)"), {QStringLiteral("Filialleiter"), QStringLiteral("eigenes Feld"), 2});
    ASSERT_EQ(update(scriptFile()), 1) << ui.texts().join("|").toStdString();

    const qsizetype shipped = SchemaSource::placeholderCatalogue().count(QStringLiteral("INSERT INTO Feld "));
    ASSERT_GT(shipped, 0);
    // "brief_datum" stands in for the catalogue's "Brief_Datum" and adds nothing to the count;
    // "Filialleiter" is the one row more. With 200 names shipped, 201 rows would be expected.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Feld")).toInt(), shipped + 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT UPPER(FeldName)) FROM Feld")).toInt(), shipped + 1);
    EXPECT_EQ(column(QStringLiteral("SELECT FeldName || ' ' || Kategorie || ' ' || Beschreibung FROM Feld WHERE UPPER(FeldName) IN ('BRIEF_DATUM', 'FILIALLEITER', 'BER_NAME')"
                                    " ORDER BY UPPER(FeldName)")),
              (QStringList{QStringLiteral("Ber_Name 2 Nachname des Beraters"), QStringLiteral("brief_datum 3 eigenes Datum"),
                           QStringLiteral("Filialleiter 2 eigenes Feld")}));

    // Called again on a database that has the whole catalogue, it adds nothing.
    const QStringList before = dumpRows(db());
    const TDBUpdateScripts procedures(db());
    IDBUpdateProcedure *procedure = procedures.GetProcedureByName(QStringLiteral("DBUpdateProcedure_Feld"));
    ASSERT_NE(procedure, nullptr);
    procedure->Execute();
    EXPECT_EQ(dumpRows(db()), before);
}

// Run 2 is marked as mailed and must go, together with its letter 3 and the rows that hang on that
// letter; run 1 with the letters 1 and 2 stays.
TEST_P(ChainTest, StepTwoSixTwoRemovesMailedRunsWithoutLettersWithAllTheirRows)
{
    bringTo(QStringLiteral("2.6.1"));
    db().exec(QStringLiteral("UPDATE Aktion SET Mailversand = ? WHERE Aktionsnummer = 2"), {QDateTime(QDate(2012, 3, 1), QTime(9, 0))});
    // Runs the step alone, so the script has no part in the result. The profile function is left
    // out here.
    ASSERT_EQ(TdbCorrect(db(), scriptFile()).Update262(), 1) << ui.texts().join("|").toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT Aktionsnummer FROM Aktion")), QStringList{"1"});
    // DISTINCT gives exactly one row "1" if rows of run 1 are left and none of run 2; a table
    // emptied by mistake would give an empty list and fail.
    for (const char *table : {"Dokument", "AktionBerater", "AktionLog"})
        EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT Aktionsnummer FROM %1").arg(QLatin1String(table))), QStringList{"1"}) << table;
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT DokumentID FROM DokumentKunde ORDER BY 1")), (QStringList{"1", "2"}));
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT DokumentID FROM DokumentKundeUnterlagen ORDER BY 1")), (QStringList{"1", "2"}));
}

// Forty letters make 2.5 percent each, so every second letter reaches a new multiple of five:
// letter 2 stands for 5%, letter 40 for 100%. With 0% at the start that makes 21 texts, and none
// may come twice.
TEST_P(ChainTest, StepTwoSixTwoShowsEachFifthPercentOnceOnFortyLetters)
{
    bringTo(QStringLiteral("2.6.1"));
    db().exec(QStringLiteral("DELETE FROM Dokument"));
    for (int id = 1; id <= 40; ++id)
        db().exec(QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, Dokumentpfad) VALUES (?, 1, ?)"),
                  {id, QStringLiteral("C:\\Briefe\\meier\\Lauf%1").arg(id % 3)});
    RecordingSplash splash;
    // No backup path and no profile function: the chain starts at 2.6.1, behind the step 2.6.0
    // that uses the function.
    ASSERT_EQ(TdbCorrect(db(), scriptFile()).Update(QString(), &splash), 1) << ui.texts().join("|").toStdString();
    QStringList percents;
    for (const QString &text : splash.texts)
        if (text.startsWith(QLatin1String("Dokumentpfad in Tabelle Dokument aktualisieren ")))
            percents << text.section(QLatin1Char(' '), -1);
    QStringList expected{QStringLiteral("0%")};
    for (int p = 5; p <= 100; p += 5)
        expected << QString::number(p) + QLatin1Char('%');
    EXPECT_EQ(percents, expected);
    EXPECT_EQ(splash.texts.first(), QStringLiteral("Anlegen Feld <Postfach> bei Empfänger"));
    EXPECT_TRUE(splash.texts.contains(QStringLiteral("Version 2.6.2 wurde installiert")));
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT Dokumentpfad FROM Dokument ORDER BY 1")),
              (QStringList{QStringLiteral("meier\\Lauf0"), QStringLiteral("meier\\Lauf1"), QStringLiteral("meier\\Lauf2")}));
}

TEST_P(ChainTest, SpecialOneThreeTwoShortensTheLettersPathsAlone)
{
    ASSERT_EQ(TdbCorrect(db(), scriptFile()).Special132(), 1);
    // A trailing backslash counts as the start of an empty last part, so the first letter keeps
    // one folder name and the backslash.
    EXPECT_EQ(column(QStringLiteral("SELECT Dokumentpfad FROM Dokument ORDER BY DokumentID")),
              (QStringList{QStringLiteral("2012-01-04_0001\\"), QStringLiteral("meier\\2012-01-04_0001"), QStringLiteral("huber\\2012-02-01_0002")}));
    EXPECT_EQ(column(QStringLiteral("SELECT UserFolder FROM Aktion WHERE Aktionsnummer = 1")), QStringList{QStringLiteral("C:\\Archiv\\meier\\2012-01-04_0001")});
    EXPECT_EQ(storedVersion(), QStringLiteral("2.5.2"));
}

// First half: a missing defaultmail.txt costs a warning and the mail text, not the step. Second
// half: a profile function that returns -1 does end it.
TEST_P(ChainTest, WithoutDefaultMailTheStepWarnsAndGoesOn)
{
    bringTo(QStringLiteral("2.5.5"));
    ASSERT_TRUE(QFile::remove(programFolder() + QStringLiteral("/defaultmail.txt")));
    EXPECT_EQ(TdbCorrect(db(), scriptFile(), [] { return 1; }).Update260(), 1);
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Die Datei defaultmail.txt wurde nicht im Programmpfad gefunden.\r"
                                                      "Text kann händisch einkopiert werden."),
                                       updated("2.6.0")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Ini WHERE IniKey = 21")).toInt(), 0);

    // A profile that cannot be saved ends the step without a message of its own.
    dropDatabase();
    makeDatabase();
    bringTo(QStringLiteral("2.5.5"));
    EXPECT_EQ(TdbCorrect(db(), scriptFile(), [] { return -1; }).Update260(), -1);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join("|").toStdString();
    EXPECT_EQ(storedVersion(), QStringLiteral("2.5.5"));
    EXPECT_FALSE(db().hasTable(QStringLiteral("MailAdresse")));
}

// Real databases hold a placeholder name in two spellings and a template name twice: the update
// still finishes, keeps one placeholder row of each name, renames the later templates and writes
// each change into the log.
TEST_P(ChainTest, TwiceStoredPlaceholderAndTemplateNamesAreMergedOrRenamedWithALogLine)
{
    bringTo(QStringLiteral("2.5.5"));
    // The legacy rows hold "infotext2" already.
    for (const char *name : {"Infotext", "INFOTEXT", "INFOTEXT2"})
        db().exec(QStringLiteral("INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES (?, 'alt', 1)"), {QString::fromUtf8(name)});
    // Templates 7 and 9 share a name, and 10 shares that of the legacy template 1. The lowest
    // number keeps the name and a later one gets its own number behind it: 10 becomes
    // "Unterlagenbrief (10)". For 9 the name "Mahnung (9)" is taken by template 8, so it becomes
    // "Mahnung (9-2)".
    const struct {
        int number;
        const char *name;
    } templates[] = {{7, "Mahnung"}, {8, "Mahnung (9)"}, {9, "Mahnung"}, {10, "Unterlagenbrief"}};
    for (const auto &t : templates)
        db().exec(QStringLiteral("INSERT INTO Vorlage (Vorlagenr, Vorlagename, Aktiv) VALUES (?, ?, ?)"), {t.number, QString::fromUtf8(t.name), false});

    ASSERT_EQ(update(scriptFile()), 1) << ui.texts().join("|").toStdString();

    EXPECT_EQ(storedVersion(), QStringLiteral("140960"));
    // The rows were planted with category 1. Category 3 and the spelling "Infotext2", which was
    // not among the planted ones, show that the update's own values won.
    EXPECT_EQ(column(QStringLiteral("SELECT FeldName || ' ' || Kategorie FROM Feld WHERE UPPER(FeldName) IN ('INFOTEXT', 'INFOTEXT2') ORDER BY 1")),
              (QStringList{QStringLiteral("Infotext 3"), QStringLiteral("Infotext2 3")}));
    EXPECT_EQ(column(QStringLiteral("SELECT Vorlagenr || '=' || Vorlagename FROM Vorlage ORDER BY Vorlagenr")),
              (QStringList{QStringLiteral("1=Unterlagenbrief"), QStringLiteral("7=Mahnung"), QStringLiteral("8=Mahnung (9)"),
                           QStringLiteral("9=Mahnung (9-2)"), QStringLiteral("10=Unterlagenbrief (10)")}));
    const QStringList logged = memo.lines.filter(QStringLiteral(" war "));
    const QStringList expected = {
        QStringLiteral("Feld \"INFOTEXT\" war in anderer Schreibweise doppelt und ist in \"Infotext\" aufgegangen."),
        QStringLiteral("Vorlage 9: der Name \"Mahnung\" war doppelt vergeben und heißt nun \"Mahnung (9-2)\"."),
        QStringLiteral("Vorlage 10: der Name \"Unterlagenbrief\" war doppelt vergeben und heißt nun \"Unterlagenbrief (10)\"."),
    };
    for (const QString &line : expected)
        EXPECT_EQ(logged.filter(line).size(), 1) << line.toStdString() << "\n" << memo.lines.join("\n").toStdString();
    // Two spellings of this name, "infotext2" and "INFOTEXT2", end in one row. The line is
    // searched without regard to case because which of them it names is left open.
    EXPECT_EQ(logged.filter(QStringLiteral("infotext2"), Qt::CaseInsensitive).size(), 1) << memo.lines.join("\n").toStdString();
}

// A TEST_P body runs just for the parameters of an instantiation, so the tests above need this
// line.
KELMIRAD_BACKENDS(ChainTest);

TEST(ShortenPath, AbsolutePathsKeepTheirLastTwoParts)
{
    const struct {
        const char *path;
        const char *shortened;
    } cases[] = {
        {"C:\\Archiv\\Benutzer\\2013-01-04_0007", "Benutzer\\2013-01-04_0007"},
        {"C:\\Archiv\\Benutzer\\", "Benutzer\\"},
        {"\\\\srv\\freigabe\\meier\\lauf", "meier\\lauf"},
        {"meier\\lauf", "meier\\lauf"},
        {"/home/meier/lauf", "/home/meier/lauf"},
        {"C:\\lauf", "C:\\lauf"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TdbCorrect::ShortenPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.shortened)) << c.path;
}

// Tables of another schema on the same server are not the program's: the rebuild of step 2.5.2
// neither dumps nor drops them.
class ForeignSchemaTest : public ChainTest {};

// The step from 2.0 is the one that rebuilds the database, so the test has to start there to be of
// use.
TEST_P(ForeignSchemaTest, TheRebuildLeavesOtherSchemasAlone)
{
    dropDatabase();
    makeDatabase(QStringLiteral("2.0"));
    db().exec(QStringLiteral("CREATE SCHEMA fremd"));
    // The foreign table bears the name of one of the program's tables, so a rebuild that went by
    // the bare name would hit both.
    db().exec(QStringLiteral("CREATE TABLE fremd.Kunde (Nr INTEGER PRIMARY KEY, Name VARCHAR(20))"));
    db().exec(QStringLiteral("INSERT INTO fremd.Kunde (Nr, Name) VALUES (1, 'nicht unsere')"));
    db().invalidate();

    ASSERT_EQ(update(scriptFile()), 1) << ui.texts().join("|").toStdString();

    EXPECT_EQ(storedVersion(), QStringLiteral("140960"));
    EXPECT_EQ(column(QStringLiteral("SELECT Nr || ' ' || Name FROM fremd.Kunde")), QStringList{QStringLiteral("1 nicht unsere")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Kunde")).toInt(), 2) << "the program's own table was rebuilt with its rows";
}

// Only a server has schemas of others.
INSTANTIATE_TEST_SUITE_P(Server, ForeignSchemaTest, ::testing::Values(int(dbtPostgres)), backendName);

} // namespace
