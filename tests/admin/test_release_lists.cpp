// The blocked-person and mail-release lists: the filter row, the editors' checks, storing in one
// unit, deleting with and without progress, and the export that the import reads back unchanged.
#include "MainDatabaseFixture.h"

#include "Clock.h"
#include "uReleaseLists.h"

#include <QFile>
#include <QTemporaryDir>

namespace kelmirad::test {
namespace {

// The first table fixes the matching rules. An empty filter lets a value pass, a star stands for a
// run of characters, and the parts around it must come in order: "g*k" misses "Krüger" although
// both letters occur in it. A dot is an ordinary character, so "a.b" does not find "axb".
TEST(ListFilter, MatchesIgnoringCaseWithStars)
{
    // The literals hold umlauts and go through fromUtf8 in the loop. Only then does "KRÜ" against
    // "Krüger" test case folding beyond ASCII instead of comparing broken bytes.
    const struct {
        const char *value;
        const char *filter;
        bool matches;
    } cases[] = {
        {"Krüger", "", true},       {"Krüger", "KRÜ", true},   {"Krüger", "k*ger", true}, {"Krüger", "*ger", true},
        {"Krüger", "x", false},     {"Krüger", "g*k", false},  {"a.b", "a.b", true},      {"axb", "a.b", false},
        {"Meier", "*", true},       {"", "a", false},          {"4711", "47*1", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TListFilter::Matches(QString::fromUtf8(c.value), QString::fromUtf8(c.filter)), c.matches) << c.value << " / " << c.filter;
    // Visible takes one filter per column, and a row has to pass them all. It returns row indexes,
    // not the IDs in the first cell. With {"1", "kr"} row 0 passes both, row 1 fails on its "2",
    // and row 2 fails on "Schön" even though "12" contains a 1.
    const QList<QStringList> rows = {{"1", "Krüger"}, {"2", "Kraus"}, {"12", "Schön"}};
    EXPECT_EQ(TListFilter::Visible(rows, {"", "kr"}), (QList<int>{0, 1}));
    EXPECT_EQ(TListFilter::Visible(rows, {"1", "kr"}), QList<int>{0});
    // When everything is shown the text has a single number. Otherwise it reads "shown von total",
    // and the noun follows the total: 1 of 3 gives "Datensätzen", 0 of 1 gives "Datensatz".
    const struct {
        int shown;
        int total;
        const char *text;
    } counts[] = {{3, 3, "3 Datensätze"}, {1, 1, "1 Datensatz"}, {0, 0, "0 Datensätze"}, {1, 3, "1 von 3 Datensätzen"}, {0, 1, "0 von 1 Datensatz"}};
    for (const auto &c : counts)
        EXPECT_EQ(TListFilter::CountText(c.shown, c.total), QString::fromUtf8(c.text)) << c.text;
}

// Tests here script the user's answers through ui and move the time by hand, so dialog texts and
// stored dates can be compared exactly.
class ReleaseLists : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // asked for here. Without the check the rest would run without the database the base
        // prepares.
        if (IsSkipped() || HasFatalFailure())
            return;
        setInteraction(&ui);
        setProgramClock(&clock);
    }
    void TearDown() override
    {
        // The clock is a member of this fixture and the program holds a bare pointer to it. The
        // hooks are taken back here, before the object goes away, or the next test could reach a
        // dead one.
        setProgramClock(nullptr);
        setInteraction(nullptr);
        MainDatabaseTest::TearDown();
    }
    // The adviser number is the same for each entry, which is why the expected rows below end in
    // 1010101. Fields not set here keep the defaults of the data class.
    IEmpfaengerDefaultDataPtr entry(qint64 number, const QString &name, const QString &an = QString())
    {
        auto data = std::make_shared<TEmpfaengerDefaultData>();
        data->SetPersonennummer(number);
        data->SetBezeichnung(name);
        data->SetEMailAn(an);
        data->SetBeraternummer(1010101);
        return data;
    }
    // One string per row, ordered by person number so that the order of writing does not matter.
    // The ID is left out: a test that cares whether a row was kept or made anew has to query it
    // itself.
    QStringList releaseRows()
    {
        QStringList rows;
        QSqlQuery q = db().exec(QStringLiteral("SELECT Personennummer, Bezeichnung, EMailAn, EMailAktiv, Beraternummer FROM EmpfaengerDefault "
                                               "ORDER BY Personennummer"));
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toBool() ? "ja" : "nein",
                                q.value(4).toString()}
                        .join(QLatin1Char('|'));
        return rows;
    }

    ManualClock clock{QDateTime(QDate(2024, 6, 5), QTime(9, 0))};
};

TEST_P(ReleaseLists, BlockedPersonsAreReplacedOnEditAndDeletedAfterTheQuestion)
{
    TSperrPerson service(data->QuerySperrPerson);
    TSperrPersonList list(db(), service);
    // Blanks around the number are accepted, letters after it are not. The last case is the
    // largest value a qint64 can hold, so the upper end of the range must still pass.
    const struct {
        const char *text;
        bool ok;
        const char *message;
    } checks[] = {{"", false, "Personennummer muss eingegeben werden."}, {"12x", false, "Personennummer ist ungültig."},
                  {" 4711 ", true, ""}, {"9223372036854775807", true, ""}};
    for (const auto &c : checks) {
        ui.clear();
        qint64 number = 0;
        EXPECT_EQ(TSperrPersonList::CheckNumber(QString::fromLatin1(c.text), number), c.ok) << c.text;
        // An accepted number must leave no message at all. The clear at the top of the loop keeps
        // the message of one case out of the next.
        EXPECT_EQ(ui.texts(QStringLiteral("information")), c.ok ? QStringList() : QStringList{QString::fromUtf8(c.message)});
    }

    // The first argument is the number the entry was opened with, the second the number to store.
    // 0 means that no earlier entry is replaced.
    ASSERT_TRUE(list.Store(0, 4711, QStringLiteral("Krüger")));
    QList<TSperrPersonList::TRow> rows = list.Rows();
    ASSERT_EQ(rows.size(), 1);
    // After the edit the person number is the same as before, so only the ID can tell a new row
    // from a changed one.
    const int firstId = rows[0].id;
    // The clock moves on by a day so that Datum shows which write it comes from: the first Store
    // ran on 5 June, the replacement has to carry 6 June.
    clock.set(QDateTime(QDate(2024, 6, 6), QTime(9, 0)));
    ASSERT_TRUE(list.Store(4711, 4711, QStringLiteral("Krüger, Jürgen")));
    rows = list.Rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_NE(rows[0].id, firstId) << "the entry is made anew";
    EXPECT_EQ(TSperrPersonList::Cells(rows[0]), (QStringList{"Krüger, Jürgen", "4711"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Datum FROM SperrPerson")).toDateTime().date(), QDate(2024, 6, 6));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SperrAktion FROM SperrPerson")).toInt(), int(saDoAnonymize));

    ui.clear();
    // A null row stands for an empty selection. It ends in a message and false, before any
    // question is asked.
    EXPECT_FALSE(list.Delete(nullptr));
    EXPECT_EQ(ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Kein Datensatz ausgewählt.")});
    // Answers are queued before the call that asks for them. The messages are not cleared between
    // the two deletions, so both questions are compared together below.
    ui.pushConfirm(false);
    EXPECT_FALSE(list.Delete(&rows[0]));
    // With an empty name the question puts the number in its place. The stored row still has its
    // name, so the deletion succeeding shows that it does not go by the name in the passed row.
    TSperrPersonList::TRow unnamed = rows[0];
    unnamed.bezeichnung.clear();
    ui.pushConfirm(true);
    EXPECT_TRUE(list.Delete(&unnamed));
    EXPECT_EQ(ui.texts(QStringLiteral("confirm")), (QStringList{"Datensatz \"Krüger, Jürgen\" (Personennummer: 4711) löschen?",
                                                               "Datensatz \"4711\" (Personennummer: 4711) löschen?"}));
    EXPECT_TRUE(list.Rows().isEmpty());
}

TEST_P(ReleaseLists, TheEditorChecksInOrder)
{
    TEmpfaengerDefault service(data->QueryEmpfaengerDefault);
    TEmpfaengerDefaultList list(db(), service);
    // This row is what makes 4711 the number of another entry in the cases below, where the editor
    // was opened with 4712.
    service.Save(*entry(4711, QStringLiteral("Krüger")), false);
    // Each case passes the checks before the one it tests. "4711x" stops at the number and never
    // reaches the duplicate question; a No to that question stops before the adviser. The second
    // address is the CC one, and blank addresses are allowed.
    const struct {
        const char *name;
        const char *person;
        const char *adviser;
        QStringList addresses;
        QList<QVariant> answers;
        bool ok;
        QStringList shown;
    } cases[] = {
        {"blank number", " ", "1", {}, {}, false, {"information: Personennummer muss eingegeben werden."}},
        {"no number, no duplicate question", "4711x", "1", {}, {}, false, {"information: Personennummer ist ungültig (nur Zahlen erlaubt)."}},
        {"number of another entry, No", "4711", "1", {}, {false}, false,
         {"confirm: Personennummer wurde schon verwendet. Soll der entsprechende Datensatz überschrieben werden?"}},
        {"empty adviser", "4712", "", {}, {}, false, {"information: Beraternummer ist ungültig (nur Zahlen erlaubt)."}},
        {"bad CC address", "4712", "1010101", {"anna.meier@sparkasse.de", "kein-at", ""}, {}, false,
         {"information: E-Mail (CC) ist ungültig: Das Format der E-Mail Adresse ist ungültig!"}},
        {"number of another entry, Yes", "4711", "1010101", {"anna.meier@sparkasse.de", "", " "}, {true}, true,
         {"confirm: Personennummer wurde schon verwendet. Soll der entsprechende Datensatz überschrieben werden?"}},
        {"own number asks nothing", "4712", "1010101", {}, {}, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        for (const QVariant &answer : c.answers)
            ui.pushAnswer(answer);
        // CheckEdit only asks and reports. A Yes to overwriting makes it return true, while the
        // writing is left to Store.
        EXPECT_EQ(list.CheckEdit(4712, QString::fromLatin1(c.person), QString::fromLatin1(c.adviser), c.addresses), c.ok);
        QStringList shown;
        // The kind is kept with each text, so the comparison covers the order of questions and
        // messages as well as their wording.
        for (const auto &s : ui.shown())
            shown << s.kind + QStringLiteral(": ") + s.text;
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_P(ReleaseLists, StoringKeepsAnUnchangedEntryInPlaceAndReplacesOnANewNumber)
{
    TEmpfaengerDefault service(data->QueryEmpfaengerDefault);
    TEmpfaengerDefaultList list(db(), service);
    service.Save(*entry(4711, QStringLiteral("Krüger")), true);
    service.Save(*entry(4712, QStringLiteral("Kraus")), false);
    const int id = scalar(QStringLiteral("SELECT ID FROM EmpfaengerDefault WHERE Personennummer = 4711")).toInt();
    const QDateTime imported = scalar(QStringLiteral("SELECT ImportDate FROM EmpfaengerDefault WHERE Personennummer = 4711")).toDateTime();
    // Two missing dates would compare equal further down, so the test needs a real import date to
    // start from.
    ASSERT_TRUE(imported.isValid());

    // Two days later, an import date written again from the program clock would no longer equal
    // the one read above.
    clock.set(QDateTime(QDate(2024, 6, 7), QTime(10, 0)));
    // Store takes the row ID, the number the entry had when opened, and the new data. The number
    // is unchanged here, so the row is updated in place: the ID and the import date survive,
    // although the data passed in sets neither.
    ASSERT_TRUE(list.Store(id, 4711, *entry(4711, QStringLiteral("Krüger, Jürgen"), QStringLiteral("j@k.de"))));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ID FROM EmpfaengerDefault WHERE Personennummer = 4711")).toInt(), id);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ImportDate FROM EmpfaengerDefault WHERE Personennummer = 4711")).toDateTime(), imported);

    // The number changed to one that exists: that entry takes the data, the old number goes.
    ASSERT_TRUE(list.Store(id, 4711, *entry(4712, QStringLiteral("Neu"), QStringLiteral("n@k.de"))));
    EXPECT_EQ(releaseRows(), QStringList{QStringLiteral("4712|Neu|n@k.de|nein|1010101")});

    // A new entry (number 0 until typed) stores beside the others.
    ASSERT_TRUE(list.Store(0, 0, *entry(4713, QStringLiteral("Dritte"))));
    // The rows are 4712 from the step before and the new 4713; ID 0 with number 0 removes nothing.
    EXPECT_EQ(releaseRows().size(), 2);
}

TEST_P(ReleaseLists, AnEditLandsInTheRowThatWasOpenedWhenAPersonHasTwo)
{
    TEmpfaengerDefault service(data->QueryEmpfaengerDefault);
    TEmpfaengerDefaultList list(db(), service);
    // Two rows of one person, as another workstation's import may leave them.
    for (const char *name : {"erste", "zweite"})
        db().exec(QStringLiteral("INSERT INTO EmpfaengerDefault (Personennummer, Beraternummer, Bezeichnung, EMailAktiv, Fehler) "
                                 "VALUES (4711, 1010101, ?, ?, ?)"),
                  {QString::fromLatin1(name), false, false});
    // Rows is read once and its IDs serve all three cases, so an edit under the same number must
    // not give the row a new ID. The cases also count on "erste" being listed before "zweite".
    const QList<TEmpfaengerDefaultList::TRow> rows = list.Rows();
    ASSERT_EQ(rows.size(), 2);
    // The cases build on one another: each expected state starts from what the previous case left,
    // so they cannot be reordered or run singly.
    const struct {
        const char *name;
        int row;           // the row opened in the editor
        qint64 number;     // the number stored
        const char *stored; // the name stored
        QStringList after; // Personennummer|Bezeichnung by ID
    } cases[] = {
        {"second row, same number", 1, 4711, "geändert", {"4711|erste", "4711|geändert"}},
        {"first row, same number", 0, 4711, "wieder", {"4711|wieder", "4711|geändert"}},
        {"second row, new number", 1, 4720, "neu", {"4711|wieder", "4720|neu"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The old number is 4711 for both rows, so only the ID tells them apart. In the last case
        // a removal by number would also take "4711|wieder", which has to stay.
        ASSERT_TRUE(list.Store(rows[c.row].id, 4711, *entry(c.number, QString::fromUtf8(c.stored))));
        QStringList after;
        // The person number is not unique here, so the ID gives the rows a fixed order.
        QSqlQuery q = db().exec(QStringLiteral("SELECT Personennummer, Bezeichnung FROM EmpfaengerDefault ORDER BY ID"));
        while (q.next())
            after << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        EXPECT_EQ(after, c.after);
    }
}

TEST_P(ReleaseLists, OverTenDeletionsShowTheirProgress)
{
    TEmpfaengerDefault service(data->QueryEmpfaengerDefault);
    TEmpfaengerDefaultList list(db(), service);
    // The 22 entries are used up as 10, then 11, then the last one, which is left for the question
    // about a single entry.
    for (int n = 1; n <= 22; ++n)
        service.Save(*entry(1000 + n, QStringLiteral("Person %1").arg(n)), false);
    QList<TEmpfaengerDefaultList::TRow> rows = list.Rows();
    ASSERT_EQ(rows.size(), 22);
    // These are the two sides of the limit: ten deletions run without a progress display, eleven
    // open one.
    const struct {
        int count;
        int progress;
    } cases[] = {{10, 0}, {11, 1}};
    // The slices come from the list read at the start: indexes 0 to 9, then 10 to 20. Index 21,
    // person 1022, remains.
    int from = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        ui.clear();
        ui.pushConfirm(true);
        const int before = ui.progressCount();
        EXPECT_TRUE(list.Delete(rows.mid(from, c.count)));
        from += c.count;
        EXPECT_EQ(ui.texts(QStringLiteral("confirm")), QStringList{QStringLiteral("Sollen %1 Datensätze gelöscht werden?").arg(c.count)});
        EXPECT_EQ(ui.progressCount() - before, c.progress);
        EXPECT_EQ(ui.texts(QStringLiteral("progress")), c.progress ? QStringList{QStringLiteral("Daten werden gelöscht")} : QStringList());
    }
    EXPECT_EQ(list.Rows().size(), 1);
    ui.clear();
    ui.pushConfirm(true);
    // A single entry is named in the question instead of counted. An empty list, further down,
    // gives a message and false without asking.
    EXPECT_TRUE(list.Delete(list.Rows()));
    EXPECT_EQ(ui.texts(QStringLiteral("confirm")), QStringList{QStringLiteral("Datensatz \"Person 22\" (Personennummer: 1022) löschen?")});
    ui.clear();
    EXPECT_FALSE(list.Delete({}));
    EXPECT_EQ(ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Kein Datensatz ausgewählt.")});
}

TEST_P(ReleaseLists, AnExportImportsBackUnchanged)
{
    TEmpfaengerDefault service(data->QueryEmpfaengerDefault);
    TEmpfaengerDefaultList list(db(), service);
    // The name holds what a CSV line has trouble with. The semicolon forces quotes around the
    // field, and the line break is written as a comma so that a record stays on one line.
    auto blocked = entry(4711, QStringLiteral("Krüger; Jürgen\nHaus 2"), QStringLiteral("j@k.de"));
    blocked->SetGesperrt(true);
    service.Save(*blocked, false);
    service.Save(*entry(4712, QStringLiteral("Schön"), QStringLiteral("s@k.de")), false);
    const QList<TEmpfaengerDefaultList::TRow> rows = list.Rows();
    QList<int> all;
    for (int c = 0; c < TEmpfaengerDefaultList::Captions().size(); ++c)
        all << c;
    const QByteArray text = TEmpfaengerDefaultList::ExportText(rows, all);
    // Splitting at the line feed leaves the carriage return on each line, so the expected texts
    // end in it. Umlauts are single bytes, E4 for ä and FC for ü, not UTF-8 pairs.
    const QList<QByteArray> lines = text.split('\n');
    EXPECT_EQ(lines.value(0), QByteArray("Personennummer;Name;Beraternummer;EMailAn;EMailCC;EMailBCC;Gesperrt;ge\xE4ndert von;importiert am;"
                                         "ge\xE4ndert am;Fehler\r"));
    // Only the start is compared, up to the "ja" for blocked, because the change and import
    // columns follow. The two empty fields before it are CC and BCC.
    EXPECT_TRUE(lines.value(1).startsWith("4711;\"Kr\xFCger; J\xFCrgen,Haus 2\";1010101;j@k.de;;;ja;")) << lines.value(1).toStdString();
    EXPECT_TRUE(lines.value(2).endsWith(";nein\r")) << lines.value(2).toStdString();
    // The header and two entries make three line ends. The last line is terminated too, and the
    // break inside the name adds none.
    EXPECT_EQ(text.count("\r\n"), 3);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("freigabe.csv"));
    ui.clear();
    ASSERT_TRUE(TEmpfaengerDefaultList::Export(file, rows, all));
    EXPECT_EQ(ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("CSV Datei erfolgreich erstellt")});
    const QStringList before = releaseRows();
    // The table is emptied so that whatever is read afterwards can only come from the file.
    db().exec(QStringLiteral("DELETE FROM EmpfaengerDefault"));
    QString report;
    ASSERT_TRUE(service.Import(file, true, true, report)) << report.toStdString();
    // The file's "ja" under Gesperrt comes back as a true EMailAktiv, the fourth part of the row.
    EXPECT_EQ(releaseRows(), (QStringList{"4711|Krüger; Jürgen,Haus 2|j@k.de|ja|1010101", "4712|Schön|s@k.de|nein|1010101"}));
    // Only 4712 is compared with its state before the export. The name of 4711 went out with a
    // line break and returns with a comma.
    EXPECT_EQ(before.value(1), releaseRows().value(1));

    ui.clear();
    // The folder "fehlt" does not exist, so the file cannot be opened. What follows "Original
    // Meldung" depends on the system, hence the comparison of the beginning alone.
    EXPECT_FALSE(TEmpfaengerDefaultList::Export(dir.filePath(QStringLiteral("fehlt/x.csv")), rows, all));
    ASSERT_EQ(ui.texts(QStringLiteral("information")).size(), 1);
    EXPECT_TRUE(ui.texts(QStringLiteral("information")).first().startsWith(
        QStringLiteral("Fehler beim Export. Evtl. ist die Datei gerade geöffnet?\r\n\r\nOriginal Meldung:\r\n")));

    // Only the shown columns: the header names what the lines hold.
    const QByteArray some = TEmpfaengerDefaultList::ExportText(rows.mid(1), {TEmpfaengerDefaultList::cPersonennummer, TEmpfaengerDefaultList::cAn});
    EXPECT_EQ(some, QByteArray("Personennummer;EMailAn\r\n4712;s@k.de\r\n"));
}

TEST_P(ReleaseLists, TheImportDialogsChecks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.csv"));
    // An empty file is enough, since the check does not look at the content. The directory in the
    // second case exists as well but is refused, so existence alone does not suffice.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A null message marks the accepted case: one ticked box is enough, and it need not be the one
    // for new entries.
    const struct {
        QString file;
        bool importNew;
        bool existing;
        const char *message;
    } cases[] = {{QString(), true, true, "Es muss eine gültige Import-Datei ausgewählt werden."},
                 {dir.path(), true, true, "Es muss eine gültige Import-Datei ausgewählt werden."},
                 {file, false, false, "Es muss mind. eine Checkbox ausgewählt werden."},
                 {file, false, true, nullptr}};
    for (const auto &c : cases) {
        ui.clear();
        EXPECT_EQ(TEmpfaengerDefaultList::CheckImport(c.file, c.importNew, c.existing), c.message == nullptr);
        EXPECT_EQ(ui.texts(QStringLiteral("information")), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    }
}

// TEST_P bodies run only for a suite that is instantiated, which happens here for all tests of the
// class. ListFilter uses plain TEST and needs no such line.
KELMIRAD_BACKENDS(ReleaseLists);

} // namespace
} // namespace kelmirad::test
