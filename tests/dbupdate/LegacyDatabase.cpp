/*
 * Builds databases in the layout of an older program version, fills them with sample rows and lets
 * tests bring them forward through the update steps. The fixture creates the database over one
 * connection, closes it and opens it again through the data module, as the update code works on
 * global objects such as DataModuleDaten, cError and CentralVar. bringTo then runs the steps in
 * order until the wanted version is reached. Schema and rows can be written out as sorted text
 * lines, so that two states of a database can be compared as plain lists. dropDatabase takes the
 * global state back before the next test.
 */
#include "LegacyDatabase.h"

#include "CentralVar.h"
#include "clsdbCorrect.h"
#include "SchemaSource.h"
#include "SessionReset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlRecord>

namespace kelmirad::test {

namespace {

// The source folder comes from the environment. Without KELMIRAD_SOURCE_DIR the path begins at
// /resources, and the file is looked for there.
QString sourceFile(const QString &name)
{
    return qEnvironmentVariable("KELMIRAD_SOURCE_DIR") + QStringLiteral("/resources/schema/") + name;
}

QString readSource(const QString &name)
{
    QFile file(sourceFile(name));
    // EXPECT is used because ASSERT cannot return from a function with a result. If the file does
    // not open, the failure is recorded and an empty text is returned.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

// Rows in every table of the legacy database: two runs, letters with absolute Windows paths and a relative one,
// papers with and without EinmalDruck, two profiles, a placeholder spelled in lower case.
void fillRows(Database &db, const QString &version, const QString &archive)
{
    const QDateTime when(QDate(2012, 1, 4), QTime(10, 0));
    // Runs the statement once per row and binds the values by position, so each row must follow
    // the column list of its insert.
    const auto rows = [&db](const char *insert, const QList<QVariantList> &values) {
        for (const QVariantList &row : values)
            db.exec(QString::fromUtf8(insert), row);
    };
    // Key 9 holds the version and key 9999 the patch level 96, the same values that makeDatabase
    // puts into IniRec. Key 7 points to the archive folder given by the caller.
    rows("INSERT INTO Ini (IniKey, Beschreibung, WertAlpha, WertNum, WertBoole) VALUES (?, ?, ?, ?, ?)",
         {{9, QStringLiteral("Version der Datenbank"), version, 0, false},
          {9999, QStringLiteral("Patchstand der Datenbank"), QString(), 96, false},
          {3, QStringLiteral("Name des Instituts"), QStringLiteral("Sparkasse Musterstadt"), 0, false},
          {7, QStringLiteral("Ordner für archivierte Dokumente"), archive, 0, false}});
    // Run 2 is dated 28 days after 4 January 2012, which is 1 February and matches its folder
    // 2012-02-01_0002. It has a relative folder and no CnDok, whereas run 1 has an absolute folder
    // and a count of 2.
    rows("INSERT INTO Aktion (Aktionsnummer, Datum, Benutzer, Computer, UserFolder, CnDok) VALUES (?, ?, ?, ?, ?, ?)",
         {{1, when, QStringLiteral("meier"), QStringLiteral("PC1"), QStringLiteral("C:\\Archiv\\meier\\2012-01-04_0001"), 2},
          {2, when.addDays(28), QStringLiteral("huber"), QStringLiteral("PC2"), QStringLiteral("huber\\2012-02-01_0002"), QVariant()}});
    rows("INSERT INTO AktionLog (Aktionsnummer, Lnr, Datum, Severity, Benutzer, Computer, Text) VALUES (?, ?, ?, ?, ?, ?, ?)",
         {{1, 1, when, 0, QStringLiteral("meier"), QStringLiteral("PC1"), QStringLiteral("Aktion erstellt")},
          {2, 1, when, 0, QStringLiteral("huber"), QStringLiteral("PC2"), QStringLiteral("Aktion erstellt")}});
    rows("INSERT INTO AktionBerater (Aktionsnummer, Beraternummer, DatumLetzteEMail, Beraterliste) VALUES (?, ?, ?, ?)",
         {{1, 10101, when, true}, {2, 10102, QVariant(), false}});
    // The three letters cover three forms of path: a drive path with a closing backslash, a
    // network path without one, and a relative path. Letter 2 lies on the network path although
    // the folder of its run is on drive C.
    rows("INSERT INTO Dokument (DokumentID, Aktionsnummer, Vorlagenr, EinzelSammel, Beraternr, Sachbearbeiternr, Briefdatum, "
         "Dokumentpfad, Dokumentname, EmpfPersnr, EmpfAdressID, Gedruckt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {{1, 1, 1, QStringLiteral("E"), 10101, 10102, when, QStringLiteral("C:\\Archiv\\meier\\2012-01-04_0001\\"),
           QStringLiteral("00001.docx"), QStringLiteral("P1"), QStringLiteral("A1"), true},
          {2, 1, 1, QStringLiteral("S"), 10101, 10102, when, QStringLiteral("\\\\srv\\briefe\\meier\\2012-01-04_0001"),
           QStringLiteral("00002.docx"), QStringLiteral("P2"), QStringLiteral("A1"), false},
          {3, 2, 1, QStringLiteral("E"), 10102, 10102, when, QStringLiteral("huber\\2012-02-01_0002"), QStringLiteral("00003.docx"),
           QStringLiteral("P1"), QStringLiteral("A1"), false}});
    rows("INSERT INTO DokumentKunde (DokumentID, DokumentKundeLnr, KundePersnr, NichtDruckbar) VALUES (?, ?, ?, ?)",
         {{1, 1, QStringLiteral("K1"), false}, {2, 1, QStringLiteral("K2"), false}, {3, 1, QStringLiteral("K1"), false}});
    rows("INSERT INTO DokumentKundeUnterlagen (DokumentID, DokumentKundeLnr, Lnr, Unterlagentext, Stichtag, Mahnstufe) VALUES (?, ?, ?, ?, ?, ?)",
         {{1, 1, 1, QStringLiteral("Jahresabschluss"), QStringLiteral("31.12.2012"), QStringLiteral("1")},
          {2, 1, 1, QStringLiteral("Steuerbescheid"), QStringLiteral("aktuell"), QString()},
          {3, 1, 1, QStringLiteral("Jahresabschluss"), QStringLiteral("31.12.2012"), QString()}});
    rows("INSERT INTO Kunde (KundePersnr, Anrede, Vorname, Nachname) VALUES (?, ?, ?, ?)",
         {{QStringLiteral("K1"), QStringLiteral("Herr"), QStringLiteral("Max"), QStringLiteral("Muster")},
          {QStringLiteral("K2"), QStringLiteral("Frau"), QStringLiteral("Erika"), QStringLiteral("Muster")}});
    // Personennummer is text in this table but a number in EmpfaengerDefault and SperrPerson,
    // where 1001 and 1002 refer to the same two recipients.
    rows("INSERT INTO Empfaenger (EmpfPersnr, EmpfAdressID, Personennummer, Anrede, Vorname, Nachname, Adresse) VALUES (?, ?, ?, ?, ?, ?, ?)",
         {{QStringLiteral("P1"), QStringLiteral("A1"), QStringLiteral("1001"), QStringLiteral("Herr"), QStringLiteral("Max"),
           QStringLiteral("Muster"), QStringLiteral("Herrn\nMax Muster")},
          {QStringLiteral("P2"), QStringLiteral("A1"), QStringLiteral("1002"), QStringLiteral("Firma"), QString(),
           QStringLiteral("Muster GmbH"), QStringLiteral("Firma\nMuster GmbH")}});
    rows("INSERT INTO EmpfaengerDefault (Personennummer, Beraternummer, Bezeichnung, EMailAn, EMailAktiv) VALUES (?, ?, ?, ?, ?)",
         {{1001, 10101, QStringLiteral("Muster"), QStringLiteral("max@muster.de"), true}});
    rows("INSERT INTO SperrPerson (Personennummer, SperrAktion, Datum, Benutzer, Bezeichnung) VALUES (?, ?, ?, ?, ?)",
         {{1002, 1, when, QStringLiteral("meier"), QStringLiteral("verzogen")}});
    rows("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang) VALUES (?, ?)", {{1, QStringLiteral("Hauptstelle")}});
    // Beraternr is put together from the three keys before it, with two digits each for the second
    // and third: 1, 1, 2 gives 10102, and the demo adviser's 995, 1, 1 gives 9950101.
    rows("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_E_Mail) VALUES (?, ?, ?, ?, ?, ?, ?)",
         {{1, 1, 1, 10101, QStringLiteral("Meier"), QStringLiteral("Hans"), QStringLiteral("meier@spk.de")},
          {1, 1, 2, 10102, QStringLiteral("Huber"), QStringLiteral("Eva"), QStringLiteral("huber@spk.de")}});
    rows("INSERT INTO Vorlage (Vorlagenr, Vorlagename, Aktiv, Brieftyp, Dokument1) VALUES (?, ?, ?, ?, ?)",
         {{1, QStringLiteral("Unterlagenbrief"), true, QStringLiteral("E"), QStringLiteral("brief.docx")}});
    // The due date of the first text is the pattern 31.12. without a year, while the papers of the
    // letters carry the full date 31.12.2012.
    rows("INSERT INTO Unterlagentexte (Unterlagentext, Stichtag, EinmalDruck) VALUES (?, ?, ?)",
         {{QStringLiteral("Jahresabschluss"), QStringLiteral("31.12."), true}, {QStringLiteral("Steuerbescheid"), QStringLiteral("aktuell"), false}});
    rows("INSERT INTO DCProfilKopf (Profilnummer, Profilname, Status) VALUES (?, ?, ?)",
         {{1, QStringLiteral("Standard"), 0}, {2, QStringLiteral("Meins"), 0}});
    rows("INSERT INTO DCProfilPos (Profilnummer, LfdNr, WertNum, WertBoole, WertAlpha) VALUES (?, ?, ?, ?, ?)",
         {{1, 1, 3, false, QString()}, {2, 1, 2, false, QString()}});
    rows("INSERT INTO ZOZ18EinzelbriefDemo (ID, BRIEF_NAME, NAME) VALUES (?, ?, ?)", {{1, QStringLiteral("Demo"), QStringLiteral("Muster")}});
    rows("INSERT INTO ZOZ18SammelbriefDemo (ID, BRIEF_NAME, NAME) VALUES (?, ?, ?)", {{1, QStringLiteral("Demo"), QStringLiteral("Muster")}});
    // The placeholder and demo tables came with 2.5.0 and 2.5.1.
    if (!db.hasTable(QStringLiteral("Feld")))
        return;
    // Feld stands for all four tables filled from here on. In an older layout without it the
    // function has already returned, since inserts into missing tables would fail.
    rows("INSERT INTO VorlageFeld (Vorlagenr, AbschnittNr, FeldName) VALUES (?, ?, ?)", {{1, 1, QStringLiteral("NAME")}});
    rows("INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES (?, ?, ?)",
         {{QStringLiteral("NAME"), QStringLiteral("Name"), 1}, {QStringLiteral("infotext2"), QStringLiteral("alt"), 1}});
    rows("INSERT INTO GSTDemo (EMPF_GST, GST_Bezeichnung_lang) VALUES (?, ?)", {{995, QStringLiteral("Demo")}});
    rows("INSERT INTO BeraterDemo (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name) VALUES (?, ?, ?, ?, ?)",
         {{995, 1, 1, 9950101, QStringLiteral("Demo")}});
}

QString legacyText(const QString &version)
{
    return readSource(QStringLiteral("legacy/main-%1.sql").arg(version));
}

// Writes each row as one line, with the values separated by bars and everything in lower case. A
// NULL becomes <null> and so differs from an empty text: 1, NULL, Demo gives 1|<null>|demo.
// Because of the lower case, changes in capitals alone do not show up in a comparison.
QStringList lines(QSqlQuery q)
{
    QStringList result;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        result << values.join(QLatin1Char('|')).toLower();
    }
    return result;
}

} // namespace

void createLegacyDatabase(Database &db, const QString &version, const QString &archive)
{
    // The tables and their rows form one unit, and commit is reached only after both are in place.
    Transaction unit(db);
    db.execScript(SchemaSource::forDialect(legacyText(version), db));
    // This has to stay between the script, which creates the tables, and fillRows, which asks
    // hasTable whether Feld exists.
    db.invalidate();
    fillRows(db, version, archive);
    unit.commit();
}

void placeProgramFiles(const QString &folder)
{
    QDir().mkpath(folder);
    for (const QString &name : {QStringLiteral("DBUpdateScript.sql"), QStringLiteral("defaultmail.txt")}) {
        const QString target = folder + QLatin1Char('/') + name;
        // QFile::copy does not overwrite an existing file, so an earlier copy is removed first. It
        // does no harm if there is none.
        QFile::remove(target);
        // A failed copy ends only this function; the caller goes on with the failure recorded.
        ASSERT_TRUE(QFile::copy(sourceFile(name), target)) << name.toStdString();
    }
}

QString LegacyDatabaseTest::legacySource(const QString &version)
{
    return legacyText(version);
}

void LegacyDatabaseTest::SetUp()
{
    makeDatabase();
}

void LegacyDatabaseTest::TearDown()
{
    dropDatabase();
}

// Sets up in the order the parts depend on each other: database, program files, global values,
// error object, data module. The version decides which schema file is read and which version the
// program believes it has found.
void LegacyDatabaseTest::makeDatabase(const QString &version)
{
    testDatabase = std::make_unique<TestDatabase>(GetParam());
    KELMIRAD_REQUIRE_BACKEND(*testDatabase);
    Database &made = testDatabase->db();
    createLegacyDatabase(made, version, testDatabase->folder() + QStringLiteral("/Archiv"));
    // The connection used for building is closed before the data module opens the database for
    // itself.
    made.close();
    placeProgramFiles(programFolder());

    testDatabase->makeMainDatabase();
    TCentralVar &cv = CentralVar();
    cv.ActualUser = QStringLiteral("tester");
    cv.ActualComputer = QStringLiteral("testrechner");
    // The recording interaction is installed before the error object and the data module, so
    // messages from opening the database already go to ui.
    setInteraction(&ui);
    error = std::make_unique<TSBError>(1, &memo);
    cError = error.get();
    data = std::make_unique<TDataModuleDaten>();
    SchemaSource::registerMainSpellings(data->DatabaseDaten);
    // If opening fails, the function ends here, and the global DataModuleDaten is not pointed at a
    // module without a database.
    ASSERT_TRUE(data->MyOpenDB(nullptr)) << data->DatabaseDaten.lastError().toStdString();
    DataModuleDaten = data.get();
    // bringTo reads the current version from here and not from the Ini table, so both must agree
    // at the start.
    cv.IniRec.DBVersion = version;
    cv.IniRec.DBPatch = 96;
}

// Undoes makeDatabase from the end: each global pointer is cleared before its object is destroyed,
// and the test database goes after the data module that was connected to it. TearDown also runs
// when SetUp stopped early, which is fine here because resetting an empty unique_ptr does nothing.
void LegacyDatabaseTest::dropDatabase()
{
    DataModuleDaten = nullptr;
    data.reset();
    cError = nullptr;
    error.reset();
    setInteraction(nullptr);
    CentralVar() = TCentralVar();
    resetDocumentSession();
    testDatabase.reset();
    ui.clear();
}

// Assumes that each step moves IniRec.DBVersion to its own target. Starting from 2.5.2 and asked
// for 2.5.5, it runs Update253, Update254 and Update255 and stops before Update260.
void LegacyDatabaseTest::bringTo(const QString &version)
{
    TdbCorrect steps(db(), scriptFile(), [] { return 1; });
    const std::pair<const char *, int (TdbCorrect::*)()> chain[] = {
        {"2.5.3", &TdbCorrect::Update253}, {"2.5.4", &TdbCorrect::Update254}, {"2.5.5", &TdbCorrect::Update255},
        {"2.6.0", &TdbCorrect::Update260}, {"2.6.1", &TdbCorrect::Update261}, {"2.6.2", &TdbCorrect::Update262},
    };
    for (const auto &[target, step] : chain) {
        if (CentralVar().IniRec.DBVersion == version)
            break;
        ASSERT_EQ((steps.*step)(), 1) << target << " " << ui.texts().join("|").toStdString();
    }
    // Needed for the last target, 2.6.2, after which the loop simply ends, and for a version
    // outside the chain, for which all steps would run without a match.
    ASSERT_EQ(CentralVar().IniRec.DBVersion, version);
    // Forgets the messages of the preparing steps, so that a test sees only those of the step it
    // runs itself.
    ui.clear();
}

QString LegacyDatabaseTest::programFolder() const
{
    return testDatabase->folder() + QStringLiteral("/programm");
}

// The copy made by placeProgramFiles, which a test can therefore change without touching the
// source.
QString LegacyDatabaseTest::scriptFile() const
{
    return programFolder() + QStringLiteral("/DBUpdateScript.sql");
}

// Returns the first value of the first row, or an invalid QVariant if there is no row. A stored
// NULL and a missing row both answer true to isNull().
QVariant LegacyDatabaseTest::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = db().exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

// Takes the first value of every row in the order of the query. A NULL becomes an empty text here,
// unlike in lines().
QStringList LegacyDatabaseTest::column(const QString &sql, const QVariantList &params)
{
    QStringList values;
    QSqlQuery q = db().exec(sql, params);
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// Describes tables, columns, keys and indexes, one per line. The form depends on the backend, for
// example "table feld" in SQLite and "base table|feld" in PostgreSQL, so only descriptions from
// the same backend can be compared.
QStringList LegacyDatabaseTest::describeSchema(Database &db)
{
    QStringList result;
    if (db.type() == dbtSqlite) {
        QStringList tables;
        // Names beginning with sqlite_ belong to SQLite's own tables, such as sqlite_sequence, and
        // are left out.
        QSqlQuery objects = db.exec(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite_%'"));
        while (objects.next()) {
            const QString name = objects.value(1).toString();
            result << objects.value(0).toString() + QLatin1Char(' ') + name.toLower();
            tables << name;
        }
        for (const QString &table : tables) {
            // The column's position is not selected, so two tables that differ only in the order
            // of their columns have the same description.
            for (const QString &line : lines(db.exec(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('%1')").arg(table))))
                result << QStringLiteral("column ") + table.toLower() + QLatin1Char('.') + line;
            for (const QString &line : lines(db.exec(QStringLiteral("SELECT \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list('%1')").arg(table))))
                result << QStringLiteral("foreign key ") + table.toLower() + QLatin1Char(' ') + line;
            QSqlQuery indexes = db.exec(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list('%1')").arg(table));
            while (indexes.next()) {
                const QString index = indexes.value(0).toString();
                // Within an index the order of the columns matters, so they are read by seqno and
                // joined before the final sort: (a,b) stays different from (b,a).
                const QStringList columns = lines(db.exec(QStringLiteral("SELECT name FROM pragma_index_info('%1') ORDER BY seqno").arg(index)));
                result << QStringLiteral("index %1 %2 unique=%3 (%4)").arg(table, index, indexes.value(1).toString(), columns.join(QLatin1Char(','))).toLower();
            }
        }
    } else {
        result << lines(db.exec(QStringLiteral("SELECT table_type, table_name FROM information_schema.tables WHERE table_schema = 'public'")));
        for (const QString &line : lines(db.exec(QStringLiteral("SELECT table_name, column_name, data_type, character_maximum_length, is_nullable, column_default "
                                                                "FROM information_schema.columns WHERE table_schema = 'public'"))))
            result << QStringLiteral("column ") + line;
        // pg_get_constraintdef returns the full definition, so primary, unique, foreign and check
        // constraints are covered by one query. The constraint's name is part of the line, and a
        // different name counts as a difference.
        for (const QString &line : lines(db.exec(QStringLiteral("SELECT conrelid::regclass::text, conname, pg_get_constraintdef(oid) FROM pg_constraint "
                                                                "WHERE connamespace = 'public'::regnamespace"))))
            result << QStringLiteral("constraint ") + line;
        for (const QString &line : lines(db.exec(QStringLiteral("SELECT tablename, indexname, indexdef FROM pg_indexes WHERE schemaname = 'public'"))))
            result << QStringLiteral("index ") + line;
    }
    // The catalogs promise no order, and tables may have been created in a different sequence;
    // sorting makes equal schemas give equal lists.
    result.sort();
    return result;
}

// Writes the contents of all tables as table:values, sorted over the whole database. Duplicate
// rows stay duplicate lines, and an empty table leaves no line.
QStringList LegacyDatabaseTest::dumpRows(Database &db)
{
    QStringList result;
    QStringList tables;
    QSqlQuery names = db.type() == dbtSqlite
                          ? db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))
                          : db.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' AND table_type = 'BASE TABLE'"));
    while (names.next())
        tables << names.value(0).toString();
    // SELECT * returns the columns in the order of the table, so here, unlike in describeSchema, a
    // different column order changes the lines.
    for (const QString &table : tables)
        for (const QString &line : lines(db.exec(QStringLiteral("SELECT * FROM ") + table)))
            result << table.toLower() + QLatin1Char(':') + line;
    result.sort();
    return result;
}

} // namespace kelmirad::test
