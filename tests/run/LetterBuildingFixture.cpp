/*
 * Gives letter building two databases to work on and reads back as plain strings what it wrote.
 * SetUp fills the main database, reached through db(), with branches and advisers, creates the
 * host database behind hostDb(), points the program's global variables at it and makes the program
 * objects. A test then writes host rows with writeHost, calls build and compares what letters,
 * papers and runLog return. The run number made at the end of SetUp ties these steps together:
 * build passes it on, and letters and runLog select by it. TearDown takes everything apart with
 * the main database last.
 */
#include "LetterBuildingFixture.h"

#include "CentralVar.h"
#include "SchemaSource.h"

#include <QRegularExpression>

namespace kelmirad::test {

// The wide host also runs on PostgreSQL, and test names within a suite must be unique, so it needs
// a name of its own; the other values go to backendName.
std::string hostBackendName(const ::testing::TestParamInfo<int> &info)
{
    return info.param == PostgresWideHost ? "PostgreSQLWideHost" : backendName(info);
}

// The prefix goes only before the seven KUNDE_ columns; the KD_ columns keep their fixed names
// whatever prefix is given.
HostRow LetterRow::toRow(const QString &prefix) const
{
    HostRow row;
    row.set(QStringLiteral("BRIEF_NAME"), briefName);
    row.set(QStringLiteral("BRIEF_DATUM"), briefDatum);
    row.set(QStringLiteral("EMPF_PERS_NR"), empfPersNr);
    row.set(QStringLiteral("EMPF_PERSONEN_NR"), empfPersonenNr);
    row.set(QStringLiteral("EMPF_ADRESS_ID"), adressID);
    row.set(QStringLiteral("ANREDE"), anrede);
    row.set(QStringLiteral("TITEL"), titel);
    row.set(QStringLiteral("EMPF_VORNAME"), vorname);
    row.set(QStringLiteral("NAME"), name);
    row.set(QStringLiteral("EMPF_NAMENSERW"), namenserw);
    // The numbering starts at 2, so zeilen[0] lands in ANSCHRIFT_ZEILE_2 and zeilen[5] in
    // ANSCHRIFT_ZEILE_7. A shorter list leaves the remaining columns as null strings, and entries
    // after the sixth are ignored.
    for (int i = 0; i < 6; ++i)
        row.set(QStringLiteral("ANSCHRIFT_ZEILE_%1").arg(i + 2), zeilen.value(i));
    row.set(QStringLiteral("BRIEFANREDE_1"), briefanrede1);
    row.set(QStringLiteral("BRIEFANREDE_2"), briefanrede2);
    row.set(prefix + QStringLiteral("KUNDE_PERS_NR"), kundePersNr);
    // LetterRow has no field for this column, nor for KUNDE_TITEL and KUNDE_NAMENSER; they are set
    // to null so that the row still carries the full set of columns.
    row.set(prefix + QStringLiteral("KUNDE_ANREDE"), QString());
    row.set(prefix + QStringLiteral("KUNDE_TITEL"), QString());
    row.set(prefix + QStringLiteral("KUNDE_VORNAME"), kundeVorname);
    row.set(prefix + QStringLiteral("KUNDE_NAME"), kundeName);
    row.set(prefix + QStringLiteral("KUNDE_NAMENSER"), QString());
    row.set(prefix + QStringLiteral("KUNDE_PERSONEN_NR"), kundePersonenNr);
    const auto unit = [&row](const QString &columnPrefix, int g, int s, int b) {
        row.set(columnPrefix + QStringLiteral("GST"), g);
        row.set(columnPrefix + QStringLiteral("SC"), s);
        row.set(columnPrefix + QStringLiteral("BP"), b);
    };
    unit(QStringLiteral("EMPF_"), gst, sc, bp);
    unit(QStringLiteral("SB_"), sbGst, sbSc, sbBp);
    unit(QStringLiteral("KD_"), kdGst, kdSc, kdBp);
    // The number is padded to two digits: i = 0 gives UNTERLAGE_01 and i = 18 gives UNTERLAGE_19.
    // Papers missing from the list become null, so each row has all 19 columns.
    for (int i = 0; i < 19; ++i)
        row.set(QStringLiteral("UNTERLAGE_%1").arg(i + 1, 2, 10, QLatin1Char('0')), unterlagen.value(i));
    return row;
}

HostRow paperRow(const QString &briefName, const QString &persNr, const QString &name, const QString &stichtag, const QString &flag,
                 const QDateTime &datum)
{
    HostRow row;
    row.set(QStringLiteral("IDV_BRIEF_NAME"), briefName);
    row.set(QStringLiteral("PERS_NR"), persNr);
    row.set(QStringLiteral("UTLG_NAME"), name);
    row.set(QStringLiteral("UTLG_STICHTAG"), stichtag);
    row.set(QStringLiteral("UTLG_ANFD_AKT_KZ"), flag);
    row.set(QStringLiteral("BRIEF_ERSTELL_DAT"), datum);
    return row;
}

// Table, column and value are pasted into the SQL text, so the value must not contain a single
// quote. The trigger is always named refuse, and on PostgreSQL the function too, so a second call
// on the same database meets a name already taken.
void refuseInsert(Database &db, const QString &table, const QString &column, const QString &value)
{
    if (db.type() == dbtSqlite) {
        db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.%2 = '%3' "
                               "BEGIN SELECT RAISE(ABORT, 'abgewiesen'); END")
                    .arg(table, column, value));
        return;
    }
    // A PostgreSQL trigger can only call a function, which therefore has to exist first. RETURN
    // NEW lets the other rows through; returning null from a BEFORE row trigger would drop them
    // silently.
    db.exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.%1 = '%2' THEN "
                           "RAISE EXCEPTION 'abgewiesen'; END IF; RETURN NEW; END; $$ LANGUAGE plpgsql")
                .arg(column.toLower(), value));
    db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION refuse()").arg(table));
}

void LetterBuildingTest::SetUp()
{
    MainDatabaseTest::SetUp();
    // A skip or fatal failure in the base SetUp only leaves that function, so it has to be checked
    // here before db() is used.
    if (IsSkipped() || HasFatalFailure())
        return;
    hostDatabase = std::make_unique<TestDatabase>(backend(), QStringLiteral("host"));
    ASSERT_TRUE(hostDatabase->available());
    SchemaSource::createHostDatabase(hostDb());
    // The edit changes nothing, because recreateHostTables itself widens the text columns for this
    // parameter.
    if (GetParam() == PostgresWideHost)
        recreateHostTables([](const QString &schema) { return schema; });

    TCentralVar &cv = CentralVar();
    // A PostgreSQL database is found by its name, a SQLite database by its file.
    cv.MDBHostFile = backend() == dbtPostgres ? hostDatabase->settings().databaseName : hostDatabase->settings().file;
    cv.TableNameEinzel = QStringLiteral("ZOZ18Einzelbrief_T");
    cv.TableNameSammel = QStringLiteral("ZOZ18Sammelbrief_T");
    cv.TableNameBriefUnterlagen = QStringLiteral("Brief_Unterlagen_T");
    cv.KundePrefix = QStringLiteral("§18_");
    cv.ActualDate = QStringLiteral("2024-06-05");
    // The clock stands on the same day as ActualDate, and it is set before the run is created.
    setProgramClock(&clock);

    db().exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang) VALUES (101, 'Geschäftsstelle Königsplatz'), "
                             "(205, 'Firmenkundencenter Nord'), (999, 'Zentrale')"));
    // Beraternr is EMPF_GST * 10000 + EMPF_SC * 100 + EMPF_BP: 101, 0, 1 gives 1010001. The
    // defaults of LetterRow match the rows 1010101 and 1010001.
    db().exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_Folder) VALUES "
                             "(101, 1, 1, 1010101, 'Krüger', 'Jürgen', ''), (205, 1, 1, 2050101, 'Weiß', 'Matthias', 'Firmenkunden'), "
                             "(101, 0, 1, 1010001, 'Hoffmann', 'Sabine', ''), (999, 99, 99, 9999999, 'Standardberater', '', ''), "
                             "(999, 99, 98, 9999998, 'Standardsachbearbeiter', '', '')"));

    classes = std::make_unique<TProgramClasses>();
    classes->CreateModules();
    classes->CreateSettings();
    // SBIni is copied only after CreateSettings, and the settings are written through it before
    // CreateClasses runs. Both folders lie inside the temporary directory.
    ini = SBIni;
    ASSERT_EQ(ini->xBaseSettings.xFolderArchiv->Write(folders.filePath(QStringLiteral("Archiv"))), 1);
    ASSERT_EQ(ini->xBaseSettings.xFolderVorlage->Write(folders.filePath(QStringLiteral("Vorlagen"))), 1);
    ASSERT_EQ(ini->xSystemSettings.xWordExt->Write(QStringLiteral(".docx")), 1);
    ASSERT_EQ(ini->xBaseSettings.xMissingAdv->Write(0), 1);
    host = std::make_unique<TDataModuleHost>();
    DataModuleHost = host.get();
    // The program's own objects, as the start-up makes them.
    classes->CreateClasses(folders.path());
    ASSERT_TRUE(PerfMon->Enabled());
    // These are plain copies of the program's global pointers, taken after CreateClasses; the
    // fixture does not delete them.
    vorlage = cVorlage;
    gst = cGST;
    berater = cBerater;
    kunde = cKunde;
    empfaenger = cEmpfaenger;
    aktion = cAktion;
    log = cAktionLog;
    dokument = cDokument;
    dokumentKunde = cDokumentKunde;
    dokumentUnterlage = cDokumentKundeUnterlage;
    unterlage = cUnterlage;
    routing = cBeraterChange;
    builder = cBriefeHost2;

    run = aktion->CreateAktion(QStringLiteral("Testlauf"), cv.ActualUser, false, cv.ActualComputer);
    ASSERT_GT(run, 0);
    ASSERT_EQ(log->SetAktionsnummer(run), 1);
    // This counter is a global and outlives a single test, so it is set back to zero here.
    cv.CnDocToCreate = 0;

}

// Runs even when SetUp stopped early; resetting an empty pointer does nothing. The classes go
// while the host module and both databases still exist, and the global pointer is cleared before
// the module it points to is destroyed.
void LetterBuildingTest::TearDown()
{
    classes.reset();
    DataModuleHost = nullptr;
    host.reset();
    setProgramClock(nullptr);
    hostDatabase.reset();
    MainDatabaseTest::TearDown();
}

// The tables must exist when this is called, and their rows are lost. The edit sees the schema
// text before it is translated for the backend's dialect.
void LetterBuildingTest::recreateHostTables(const std::function<QString(QString)> &edit)
{
    for (const char *table : {"ZOZ18Einzelbrief_T", "ZOZ18Sammelbrief_T", "Brief_Unterlagen_T"})
        hostDb().exec(QStringLiteral("DROP TABLE ") + QLatin1String(table));
    QString schema = SchemaSource::hostSchema();
    // This happens before the edit, so for the wide host an edit that searches for a width such as
    // VARCHAR(30) finds VARCHAR(1000) instead.
    if (GetParam() == PostgresWideHost)
        schema.replace(QRegularExpression(QStringLiteral("VARCHAR\\(\\d+\\)")), QStringLiteral("VARCHAR(1000)"));
    hostDb().execScript(SchemaSource::forDialect(edit(schema), hostDb()));
}

void LetterBuildingTest::writeHost(const QList<HostRow> &einzel, const QList<HostRow> &sammel, const QList<HostRow> &unterlagen)
{
    HostData rows;
    rows.einzel = einzel;
    rows.sammel = sammel;
    rows.unterlagen = unterlagen;
    HostDataGenerator().write(hostDb(), rows);
}

int LetterBuildingTest::build(TModeDruck kind)
{
    if (!host->MyOpenAll()) {
        // ASSERT macros need a void function, so the failure is recorded without stopping the test
        // and -2 is returned.
        ADD_FAILURE() << "host: " << host->xErrorText.toStdString();
        return -2;
    }
    host->LoadBriefeUnterlagen();
    return builder->GetData(run, kind);
}

int LetterBuildingTest::count(const QString &table, const QString &condition, const QVariantList &params)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, condition), params).toInt();
}

// The inner join leaves out a letter whose Vorlagenr has no row in Vorlage. A letter without
// customers ends in a colon and a blank.
QStringList LetterBuildingTest::letters()
{
    QStringList result;
    QSqlQuery q = db().exec(QStringLiteral("SELECT d.DokumentID, v.Vorlagename, d.EmpfPersnr, d.EmpfAdressID FROM Dokument d "
                                           "JOIN Vorlage v ON v.Vorlagenr = d.Vorlagenr WHERE d.Aktionsnummer = ? ORDER BY d.DokumentID"),
                            {run});
    // All letters are fetched before the first customer query, so no other query runs while q is
    // still being stepped through.
    QList<QStringList> rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    for (const QStringList &row : rows) {
        QSqlQuery customers =
            db().exec(QStringLiteral("SELECT KundePersnr FROM DokumentKunde WHERE DokumentID = ? ORDER BY DokumentKundeLnr"), {row[0].toInt()});
        QStringList keys;
        while (customers.next())
            keys << customers.value(0).toString();
        result << row[1] + QLatin1Char('/') + row[2] + QLatin1Char('/') + row[3] + QStringLiteral(": ") + keys.join(QStringLiteral(", "));
    }
    return result;
}

// A null column becomes an empty part: text A without a Stichtag and with Mahnstufe 1 reads A||1.
QStringList LetterBuildingTest::papers(int dokumentID, int kundeLnr)
{
    QStringList result;
    QSqlQuery q = db().exec(QStringLiteral("SELECT Unterlagentext, Stichtag, Mahnstufe FROM DokumentKundeUnterlagen "
                                           "WHERE DokumentID = ? AND DokumentKundeLnr = ? ORDER BY Lnr"),
                            {dokumentID, kundeLnr});
    while (q.next())
        result << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') + q.value(2).toString();
    return result;
}

QStringList LetterBuildingTest::runLog()
{
    QStringList lines;
    QSqlQuery q = db().exec(QStringLiteral("SELECT Text FROM AktionLog WHERE Aktionsnummer = ? ORDER BY Lnr"), {run});
    while (q.next())
        lines << q.value(0).toString();
    return lines;
}

} // namespace kelmirad::test
