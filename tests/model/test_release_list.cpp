/*
 * Saves, imports and deletes entries of the table EmpfaengerDefault through TEmpfaengerDefault and
 * checks both the table and the German report text. Test input for an import goes as raw bytes
 * into a numbered temporary file, whose path is handed to Import; the report that comes back is
 * then cut apart at its "Meldungen:" heading. Program time stands still on a manual clock, so a
 * stored ImportDate can be compared exactly. Two kinds of trouble are kept apart: a line with a
 * bad address or adviser number is stored and flagged, whereas a line that cannot be read makes
 * the import store nothing.
 */
#include "Clock.h"
#include "MainDatabaseFixture.h"
#include "RefusedWrite.h"
#include "clsEmpfaengerDefault.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimeZone>

namespace kelmirad::test {
namespace {

class ReleaseList : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // A failed or skipped base SetUp merely returns to here, so without this check the lines
        // below could use a data object that was never made.
        if (HasFatalFailure() || IsSkipped())
            return;
        clock = std::make_unique<ManualClock>(QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
        setProgramClock(clock.get());
        list = std::make_unique<TEmpfaengerDefault>(data->QueryEmpfaengerDefault);
    }
    void TearDown() override
    {
        // The fixture still owns the clock and destroys it after TearDown. Taking it out of the
        // program first keeps no pointer to a dead object behind.
        setProgramClock(nullptr);
        // The list was built on a query of data, so it goes before the base class takes its own
        // things down.
        list.reset();
        MainDatabaseTest::TearDown();
    }
    // Writes the bytes unchanged, so a test decides on encoding and line ends itself. The counter
    // gives each call its own file (liste1.csv, liste2.csv). QFile closes and flushes when f
    // leaves scope, before the caller can open the path.
    QString csv(const QByteArray &bytes)
    {
        const QString name = dir.filePath(QStringLiteral("liste%1.csv").arg(++files));
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return name;
    }
    // Returns the report because most checks read it; the success flag of Import is handed out
    // just when result is given.
    QString importOf(const QByteArray &bytes, bool importNew = true, bool update = true, bool *result = nullptr)
    {
        QString report;
        const bool ok = list->Import(csv(bytes), importNew, update, report);
        if (result)
            *result = ok;
        return report;
    }
    // The three summary lines exactly as the report prints them, in the order new, updated,
    // skipped. The padding before each colon is part of the comparison.
    static QString counts(int n, int u, int s)
    {
        return QStringLiteral("neue Datensätze                             : %1\r\naktualisierte Datensätze                    : %2\r\n"
                              "übersprungene Datensätze (ohne Veränderung) : %3")
            .arg(n)
            .arg(u)
            .arg(s);
    }

    QTemporaryDir dir;
    int files = 0;
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<TEmpfaengerDefault> list;
};

TEST_P(ReleaseList, SaveIsAnUpsertByPersonAndCanSendFollowsTheBlock)
{
    auto entry = list->CreateNew();
    entry->SetPersonennummer(Q_INT64_C(9123456789012));
    entry->SetBezeichnung(QStringLiteral("Müller"));
    entry->SetEMailAn(QStringLiteral("m@beispiel.de"));
    // The same entry is saved twice, with a different second argument each time. One row
    // afterwards proves that the person number decides between insert and update.
    list->Save(*entry, false);
    entry->SetGesperrt(true);
    list->Save(*entry, true);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EmpfaengerDefault")).toInt(), 1);
    // The test sets neither Benutzer nor ImportDate, so both were filled in on the way to the
    // table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Benutzer FROM EmpfaengerDefault")).toString(), QStringLiteral("tester"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ImportDate FROM EmpfaengerDefault")).isValid());
    bool blocked = false;
    EXPECT_FALSE(list->CanSendEMail(Q_INT64_C(9123456789012), blocked));
    EXPECT_TRUE(blocked);
    // Both answers are false, and blocked tells why: true for a blocked person, false for one not
    // in the list. It still holds true from the call before, so this also proves that it is
    // written back.
    EXPECT_FALSE(list->CanSendEMail(1, blocked));
    EXPECT_FALSE(blocked);
    // Changes the addresses by person number alone. The text compared below still has the name and
    // the block from the earlier saves.
    list->UpdateEmpfaengerEMail(Q_INT64_C(9123456789012), QStringLiteral("neu@beispiel.de"), QStringLiteral("c@beispiel.de"), QString());
    const int id = scalar(QStringLiteral("SELECT ID FROM EmpfaengerDefault")).toInt();
    const auto loaded = list->Load(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->ConvertToString(), QStringLiteral("Pers.Nr.: 9123456789012 - Name: Müller - EMail-An: neu@beispiel.de - EMail-CC: "
                                                        "c@beispiel.de - Gesperrt: JA"));
    EXPECT_FALSE(list->Load(id + 1));
    list->DeletePersnummer(Q_INT64_C(9123456789012));
    EXPECT_FALSE(list->LoadByPersonennummer(Q_INT64_C(9123456789012)));
}

TEST_P(ReleaseList, ImportCountsNewUpdatedUnchangedAndFlaggedEntriesLineByLine)
{
    QStringEncoder windows("windows-1252");
    // UTF-8 and Windows-1252 lines in one file, quoted values, a blank line and a line without a
    // person number; the messages name the lines as the file counts them.
    const QByteArray file = "\xEF\xBB\xBFpersonennummer;Name;EMAILAN;gesperrt;Beraternummer\r\n"
                            "123;;ohne-domain;JA;\r\n"
                            "124;\"Adam \"\"der Große\"\"\";j@beispiel.de;1;\r\n"
                            "\r\n"
                            + QByteArray(windows.encode(QStringLiteral("125;Müller;x@beispiel.de;ja;12x\r\n")))
                            + "126;\"Meier; Änne\" ;a@beispiel.de;nein; 4711\r\n"
                              ";leer;;;\r\n";
    bool ok = false;
    QString report = importOf(file, true, true, &ok);
    EXPECT_TRUE(ok);
    // Persons 124 and 126 are new without fault, 123 and 125 are stored with a fault: 2 + 2 gives
    // the four rows counted below. A flagged entry is not counted as new as well, and the line
    // without a person number appears in no count.
    EXPECT_EQ(report.section(QStringLiteral("\r\n\r\nMeldungen:"), 0, 0),
              QStringLiteral("Import erfolgreich abgeschlossen!\r\n\r\n") + counts(2, 0, 0)
                  + QStringLiteral("\r\nmit Fehler gespeicherte Datensätze          : 2"));
    EXPECT_EQ(report.section(QStringLiteral("Meldungen:\r\n"), 1).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              (QStringList{"FEHLER in Zeile 2 (Pers.Nr.: 123). E-Mail Adresse (An) ungültig (ohne-domain) Meldung: Das Format der E-Mail "
                           "Adresse ist ungültig!",
                           "FEHLER in Zeile 5 (Pers.Nr.: 125). Beraternummer ungültig (keine gültige Zahl): 12x"}));
    // A flagged entry keeps its usable values: 125 has its name and block, while the adviser 12x
    // becomes 0. JA and ja block, 1 and nein do not. Doubled quotes shrink to one, a semicolon
    // inside quotes does not split, and the blanks around 4711 and after a closing quote are
    // dropped.
    const struct {
        qint64 person;
        QString name;
        bool blocked;
        int adviser;
        bool flagged;
    } stored[] = {{123, "", true, 0, true},
                  {124, "Adam \"der Große\"", false, 0, false},
                  {125, "Müller", true, 0, true},
                  {126, "Meier; Änne", false, 4711, false}};
    for (const auto &e : stored) {
        SCOPED_TRACE(e.person);
        const auto entry = list->LoadByPersonennummer(e.person);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->GetBezeichnung(), e.name);
        EXPECT_EQ(entry->GetGesperrt(), e.blocked);
        EXPECT_EQ(entry->GetBeraternummer(), e.adviser);
        EXPECT_EQ(entry->GetFehler(), e.flagged);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EmpfaengerDefault")).toInt(), 4);
    EXPECT_EQ(ui.progressCount(), 1);

    // Again: one entry changed, one as it was, one still flagged; all are stamped anew.
    clock->advance(3600 * 1000);
    // Person 125 is left out and therefore not counted. Of the others 124 has a new name, 126 is
    // as before and 123 still has its bad address: 0 new, 1 updated, 1 skipped, 1 flagged.
    report = importOf("Personennummer;Name;EMailAn\r\n123;;ohne-domain\r\n124;Adam;j@beispiel.de\r\n126;\"Meier; Änne\";a@beispiel.de\r\n");
    EXPECT_TRUE(report.startsWith(QStringLiteral("Import erfolgreich abgeschlossen!\r\n\r\n") + counts(0, 1, 1)
                                  + QStringLiteral("\r\nmit Fehler gespeicherte Datensätze          : 1")))
        << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("Pers.Nr.: 124"))) << "counts, not the records";
    EXPECT_EQ(list->LoadByPersonennummer(124)->GetBezeichnung(), QStringLiteral("Adam"));
    // Person 126 was counted as skipped, yet its ImportDate has moved to the advanced clock.
    // Skipped means that the values are the same, not that the row is untouched.
    EXPECT_EQ(Database::normalise(scalar(QStringLiteral("SELECT ImportDate FROM EmpfaengerDefault WHERE Personennummer=126")), QMetaType::QDateTime)
                  .toDateTime(),
              clock->now());

    // Only new ones: existing persons are neither changed nor counted.
    report = importOf("Personennummer;Name\r\n123;Anders\r\n", true, false);
    // With updating switched off, a known person does not count as skipped either.
    EXPECT_TRUE(report.contains(counts(0, 0, 0)));
    EXPECT_EQ(list->LoadByPersonennummer(123)->GetBezeichnung(), QString());
}

TEST_P(ReleaseList, ALineThatCannotBeReadRefusesTheWholeFileOnEitherDatabase)
{
    // Person 9 stands in the table beforehand and again in the good lines. Had any part of an
    // import been stored, the name would read geändert or person 1 would make a second row.
    auto kept = list->CreateNew();
    kept->SetPersonennummer(9);
    kept->SetBezeichnung(QStringLiteral("bleibt"));
    list->Save(*kept, false);
    const QByteArray header = "Personennummer;Name\r\n";
    const QByteArray good = "1;neu\r\n9;geändert\r\n";
    const struct {
        const char *name;
        QByteArray lines; // after the header and the good lines (lines 2 and 3)
        QStringList messages;
    } cases[] = {
        {"open quote", "4;\"offen\r\n", {"FEHLER in Zeile 4: Anführungszeichen nicht geschlossen."}},
        {"text after the closing quote", "4;\"zu\"viel\r\n", {"FEHLER in Zeile 4: Anführungszeichen nicht geschlossen."}},
        {"too many values", "4;Meier; Anna\r\n", {"FEHLER in Zeile 4: Anzahl der Werte (3) passt nicht zur Kopfzeile (2 Spalten)."}},
        {"too few values", "4\r\n", {"FEHLER in Zeile 4: Anzahl der Werte (1) passt nicht zur Kopfzeile (2 Spalten)."}},
        {"person number no number", "4x;X\r\n", {"FEHLER in Zeile 4: Personennummer ungültig (keine gültige Zahl): 4x"}},
        {"name beyond its column", "4;" + QByteArray(256, 'n') + "\r\n", {"FEHLER in Zeile 4: Spalte NAME länger als 255 Zeichen."}},
        {"NUL byte", QByteArray("4;a\0b\r\n", 7), {"FEHLER in Zeile 4: Spalte NAME enthält ein Nullzeichen."}},
        {"every bad line named", "\r\n5;\"x\r\n6;a;b\r\n",
         {"FEHLER in Zeile 5: Anführungszeichen nicht geschlossen.", "FEHLER in Zeile 6: Anzahl der Werte (3) passt nicht zur Kopfzeile (2 Spalten)."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        // All cases share one database. That works because each refused import leaves the table as
        // the next case expects it.
        const QString report = importOf(header + good + c.lines, true, true, &ok);
        EXPECT_TRUE(report.startsWith(QStringLiteral("Import fehlgeschlagen, es wurde nichts gespeichert!"))) << report.toStdString();
        EXPECT_TRUE(report.contains(counts(0, 0, 0)));
        // The full list is compared, so reading goes on after the first bad line, and the good
        // lines add no message.
        EXPECT_EQ(report.section(QStringLiteral("Meldungen:\r\n"), 1).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), c.messages);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EmpfaengerDefault")).toInt(), 1);
        EXPECT_EQ(list->LoadByPersonennummer(9)->GetBezeichnung(), QStringLiteral("bleibt"));
    }
}

TEST_P(ReleaseList, ADatabaseFailureStoresNothingOfTheImport)
{
    // The refusal is tied to person 2. Person 1 alone would be accepted, so an empty table
    // afterwards shows that the import is kept or dropped as a whole.
    refuseWrite(db(), QStringLiteral("EmpfaengerDefault"), QStringLiteral("INSERT"), QStringLiteral("NEW.Personennummer = 2"));
    const QString report = importOf("Personennummer;Name\r\n1;kurz\r\n2;abgewiesen\r\n");
    EXPECT_TRUE(report.startsWith(QStringLiteral("Import fehlgeschlagen, es wurde nichts gespeichert!\r\nDatenbankfehler: ")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("abgewiesen")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EmpfaengerDefault")).toInt(), 0);
}

TEST_P(ReleaseList, UnreadableFilesFailWithTheirReason)
{
    struct Case {
        const char *name;
        QByteArray content;
        bool exists;
        QString reason;
    };
    for (const Case &c : {Case{"missing", {}, false, "existiert nicht"}, Case{"empty", "", true, "Die Datei ist leer."},
                          Case{"header only", "Personennummer;Name\r\n", true, "keine Datenzeile"}}) {
        SCOPED_TRACE(c.name);
        QString report;
        // csv() names its files liste1.csv and so on, so fehlt.csv is never there.
        const QString file = c.exists ? csv(c.content) : dir.filePath(QStringLiteral("fehlt.csv"));
        EXPECT_FALSE(list->Import(file, true, true, report));
        EXPECT_TRUE(report.startsWith(QStringLiteral("Import fehlgeschlagen!"))) << report.toStdString();
        EXPECT_TRUE(report.contains(c.reason));
        EXPECT_TRUE(report.contains(counts(0, 0, 0)));
    }
    bool ok = false;
    // A header without Personennummer is treated differently from the cases above: Import answers
    // true and stores nothing, and the reason stands in the report alone. A caller who looks just
    // at the result would miss it.
    const QString report = importOf("Name;EMailAn\r\nX;x@beispiel.de\r\n", true, true, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(report.contains(QStringLiteral("Fehler: Personennummer existiert in Import-Datei nicht.")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EmpfaengerDefault")).toInt(), 0);
}

// TEST_P merely describes the tests; they run once they are instantiated with parameters, here the
// database backends.
KELMIRAD_BACKENDS(ReleaseList);

} // namespace
} // namespace kelmirad::test
