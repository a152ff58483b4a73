/*
 * Checks how the host's paper rows become a dictionary of paper lists, one list for each letter
 * name, person and letter day. A test inserts rows through db(), opens the module, calls
 * LoadBriefeUnterlagen and then asks GetBriefUnterlagen for a key; ReleaseBriefeUnterlagen empties
 * the dictionary again. Loading normalises names, person keys and flags and merges repeated
 * papers, whereas a lookup folds case but otherwise takes its values as given. Rows that cannot
 * become a paper are collected by name instead of stopping the load.
 */
#include "CentralVar.h"
#include "HostDatabaseFixture.h"

using namespace kelmirad;
using kelmirad::test::HostDatabaseTest;

namespace {

using HostPapersTest = HostDatabaseTest;

// The person key with dashes and dots, the form a lookup must use. Rows may write the same key
// with a blank and colons and are still filed under this one.
const QString Person = QStringLiteral("2001-02-03-10.11.12.000001");
const QDateTime LetterDay(QDate(2024, 3, 5), QTime(0, 0));

// One row for the paper table, its texts in UTF-8. An invalid created stands for a NULL date.
struct PaperRow {
    const char *letter;
    const char *persNr;
    const char *paper;
    const char *keyDate;
    const char *flag;
    QDateTime created;
};

// A paper line as "name|key date|flag".
QStringList linesOf(const TBriefUnterlagenList &list)
{
    // The order of the lines is kept, since the tests compare the order of the papers as well as
    // their content.
    QStringList lines;
    for (const IBriefUnterlageRecordPtr &line : list->GetList())
        lines << line->GetNameUnterlage() + QLatin1Char('|') + line->GetStichtag() + QLatin1Char('|') + line->GetKennzeichen();
    return lines;
}

class HostPapers : public HostPapersTest {
protected:
    // Values are bound exactly as written, blanks and case included, because the loading is what
    // has to clean them. An invalid date is bound as a typed null and not as an invalid variant,
    // so that the driver still knows the column's type.
    void insert(const QList<PaperRow> &rows)
    {
        for (const PaperRow &r : rows)
            db().exec(QStringLiteral("INSERT INTO Brief_Unterlagen_T (IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, "
                                     "BRIEF_ERSTELL_DAT) VALUES (?, ?, ?, ?, ?, ?)"),
                      {QString::fromUtf8(r.letter), QString::fromUtf8(r.persNr), QString::fromUtf8(r.paper), QString::fromUtf8(r.keyDate),
                       QString::fromUtf8(r.flag), r.created.isValid() ? QVariant(r.created) : QVariant(QMetaType::fromType<QDateTime>())});
    }
    // Leaves out the key that the lookup also returns; tests that need it call GetBriefUnterlagen
    // directly.
    QStringList papers(const QString &letter, const QString &persNr, const QDateTime &day)
    {
        QString key;
        return linesOf(host->GetBriefUnterlagen(letter, persNr, day, key));
    }
};

TEST(HostPaperKey, LetterPersonAndDay)
{
    // Letter and person are put in capitals, and the day is written as ddMMyyyy without its time,
    // so 31.12.2024 23:59:59 gives 31122024. Blanks and separators are not touched: the leading
    // blank of " kredit1" stays in the key. A null date counts as 30.12.1899.
    struct Case {
        const char *letter;
        const char *persNr;
        QDateTime day;
        const char *key;
    } cases[] = {
        {"KREDIT1", "2001-02-03-10.11.12.000001", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "KREDIT1_2001-02-03-10.11.12.000001_05032024"},
        {"Kredit1", "abc", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), "KREDIT1_ABC_31122024"},
        {" kredit1", "2001-02-03 10:11:12.000001", QDateTime(QDate(2024, 3, 5), QTime(8, 0)), " KREDIT1_2001-02-03 10:11:12.000001_05032024"},
        {"Brief", "x", QDateTime(), "BRIEF_X_30121899"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDataModuleHost::MakeBriefUnterlageKey(QString::fromUtf8(c.letter), QString::fromUtf8(c.persNr), c.day), QString::fromUtf8(c.key));
}

TEST_P(HostPapers, DictionaryGathersThePapersOfALetterAndPerson)
{
    const QDateTime early(QDate(2024, 3, 5), QTime(6, 12, 45));
    // Ten rows that differ in padding, case, key form, time or day. The nine for KREDIT1 spread
    // over three keys: the letter day, the day after it, and the row without a date.
    insert({
        {"KREDIT1", "2001-02-03 10:11:12.000001", "Gehaltsnachweise", "31.05.2024", "N", early},
        {"KREDIT1", "2001-02-03-10.11.12.000001", "Selbstauskunft", " 30.04.2024 ", "N", LetterDay},
        // Delivered again as the current paper: the first line is marked instead.
        {"Kredit1  ", "2001-02-03-10.11.12.000001", "Gehaltsnachweise", "31.12.2023", "j", early},
        {"KREDIT1", " 2001-02-03-10.11.12.000001 ", "Mietverträge", "31.12.2023", "N", early},
        // The same paper again without the flag: both key dates are asked for.
        {"KREDIT1", "2001-02-03-10.11.12.000001", "Mietverträge", "31.12.2022", "N", early},
        {"KREDIT1", "2001-02-03-10.11.12.000001", "Grundbuchauszug", "31.12.2022", " J ", early},
        // Not exactly the same name: a paper of its own.
        {"KREDIT1", "2001-02-03-10.11.12.000001", "grundbuchauszug", "31.12.2021", "J", early},
        {"KREDIT1", "2001-02-03-10.11.12.000001", "Selbstauskunft", "30.04.2024", "N", LetterDay.addDays(1)},
        {"KREDIT2", "2001-02-03-10.11.12.000001", "Rentenbescheid", "01.07.2023", "N", early},
        {"KREDIT1", "1950-01-01-00.00.00.000000", "Objektunterlagen", "aktuell", "N", QDateTime()},
    });
    ASSERT_TRUE(host->MyOpenAll());
    // The return value 1 means that the load succeeded; it is not a count, as an empty table gives
    // 1 as well.
    ASSERT_EQ(host->LoadBriefeUnterlagen(), 1);

    // Papers stand in the order of their first row. The "j" row for Gehaltsnachweise adds no line
    // but turns the key date of the earlier one into "aktuell", whose flag stays N.
    // Grundbuchauszug has no earlier line to mark, so its J row becomes a line of its own with
    // flag J.
    const QStringList kredit1 = {"Gehaltsnachweise|aktuell|N", "Selbstauskunft|30.04.2024|N", "Mietverträge|31.12.2023|N",
                                 "Mietverträge|31.12.2022|N", "Grundbuchauszug|aktuell|J", "grundbuchauszug|aktuell|J"};
    EXPECT_EQ(papers(QStringLiteral("KREDIT1"), Person, LetterDay.addSecs(17 * 3600)), kredit1) << "only the day of the letter date counts";
    EXPECT_EQ(papers(QStringLiteral("kredit1"), Person, LetterDay), kredit1);
    EXPECT_EQ(papers(QStringLiteral("KREDIT1"), Person, LetterDay.addDays(1)), QStringList{"Selbstauskunft|30.04.2024|N"});
    EXPECT_EQ(papers(QStringLiteral("KREDIT2"), Person, LetterDay), QStringList{"Rentenbescheid|01.07.2023|N"});
    // A row without a date is filed under the key of the null date, so a lookup with a null date
    // finds it.
    EXPECT_EQ(papers(QStringLiteral("KREDIT1"), QStringLiteral("1950-01-01-00.00.00.000000"), QDateTime()),
              QStringList{"Objektunterlagen|aktuell|N"});
    // The lookup takes the values as given; letter building hands over the host timestamp form.
    EXPECT_TRUE(papers(QStringLiteral("KREDIT1"), QStringLiteral("2001-02-03 10:11:12.000001"), LetterDay).isEmpty());
    // The padded rows above were found because loading trims them. The lookup does not trim, so
    // the caller has to pass a clean letter name.
    EXPECT_TRUE(papers(QStringLiteral("KREDIT1 "), Person, LetterDay).isEmpty());

    QString key;
    // The caller receives a list of its own. If the stored one were handed out, a letter that
    // changes its papers would change them for later letters with the same key.
    TBriefUnterlagenList copy = host->GetBriefUnterlagen(QStringLiteral("KREDIT1"), Person, LetterDay, key);
    EXPECT_EQ(key, QStringLiteral("KREDIT1_2001-02-03-10.11.12.000001_05032024"));
    copy->Clear();
    EXPECT_EQ(papers(QStringLiteral("KREDIT1"), Person, LetterDay), kredit1) << "the stored list is not handed out";

    host->ReleaseBriefeUnterlagen();
    EXPECT_TRUE(papers(QStringLiteral("KREDIT1"), Person, LetterDay).isEmpty());
}

TEST_P(HostPapers, TheCurrentPaperMergesWhateverOrderTheRowsComeIn)
{
    // Here the J row comes first and the dated row second. The result has to be the same as in the
    // opposite order: one line with key date "aktuell" and flag N, without a second line for
    // 31.05.2024.
    insert({
        {"KREDIT1", "2001-02-03-10.11.12.000001", "Gehaltsnachweise", "31.12.2023", "J", LetterDay},
        {"KREDIT1", "2001-02-03-10.11.12.000001", "Gehaltsnachweise", "31.05.2024", "N", LetterDay},
        {"KREDIT1", "2001-02-03-10.11.12.000001", "Selbstauskunft", "30.04.2024", "N", LetterDay},
    });
    ASSERT_TRUE(host->MyOpenAll());
    ASSERT_EQ(host->LoadBriefeUnterlagen(), 1);
    EXPECT_EQ(papers(QStringLiteral("KREDIT1"), Person, LetterDay), (QStringList{"Gehaltsnachweise|aktuell|N", "Selbstauskunft|30.04.2024|N"}));
}

TEST_P(HostPapers, EmptyPaperTableGivesNoPapers)
{
    ASSERT_TRUE(host->MyOpenAll());
    EXPECT_EQ(host->LoadBriefeUnterlagen(), 1);
    QString key;
    // A key without papers gives an empty list and not a null pointer, so callers can use the
    // result unchecked. The key is filled in even when nothing is found.
    EXPECT_TRUE(host->GetBriefUnterlagen(QStringLiteral("KREDIT1"), Person, LetterDay, key)->IsEmpty());
    EXPECT_EQ(key, QStringLiteral("KREDIT1_2001-02-03-10.11.12.000001_05032024"));
}

TEST_P(HostPapers, UnreadablePaperTableLeavesTheDictionaryEmpty)
{
    insert({{"KREDIT1", "2001-02-03-10.11.12.000001", "Selbstauskunft", "30.04.2024", "N", LetterDay}});
    ASSERT_TRUE(host->MyOpenAll());
    ASSERT_EQ(host->LoadBriefeUnterlagen(), 1);
    ASSERT_EQ(papers(QStringLiteral("KREDIT1"), Person, LetterDay).size(), 1);

    // The column disappears after a successful load. The second load must drop the lists of the
    // first one when it fails, or letters would be built with outdated papers.
    db().exec(QStringLiteral("ALTER TABLE Brief_Unterlagen_T DROP COLUMN UTLG_ANFD_AKT_KZ"));
    try {
        host->LoadBriefeUnterlagen();
        FAIL() << "a paper table without its flag column must not load";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("In der Tabelle \"Brief_Unterlagen_T\" fehlt die Pflichtspalte \"UTLG_ANFD_AKT_KZ\"."));
    }
    EXPECT_TRUE(papers(QStringLiteral("KREDIT1"), Person, LetterDay).isEmpty());
    EXPECT_FALSE(host->xErrorPrefix) << "loading does not touch the opening's verdict";

    // The table name is taken from the settings at each load, so a wrong name throws even though
    // the tables were opened earlier under the right one.
    CentralVar().TableNameBriefUnterlagen = QStringLiteral("Papiere");
    EXPECT_THROW(host->LoadBriefeUnterlagen(), DatabaseError);
}

// A row no paper line can be made of is left out of the dictionary and named; the other rows load,
// and the checks name the same rows without loading anything.
TEST_P(HostPapers, APaperRowThatMakesNoPaperIsNamedAndLeftOut)
{
    // name and created are variants because the cases need NULLs, and in one case a text in a date
    // column.
    const struct {
        QVariant name;
        QString stichtag;
        QVariant created;
        // SQLite keeps what the server refuses to store in the host's own schema.
        bool sqliteOnly;
        QString message;
    } cases[] = {
        {QVariant(QMetaType::fromType<QString>()), QStringLiteral("30.04.2024"), LetterDay, false,
         QStringLiteral("Spalte \"UTLG_NAME\", Wert NULL: Der Wert fehlt.")},
        {QStringLiteral("  "), QStringLiteral("30.04.2024"), LetterDay, false,
         QStringLiteral("Spalte \"UTLG_NAME\", Wert \"  \": Der Wert fehlt.")},
        {QStringLiteral("Selbstauskunft"), QString(51, QLatin1Char('3')), LetterDay, true,
         QStringLiteral("Spalte \"UTLG_STICHTAG\", Wert \"%1\": Der Wert ist länger als die erlaubten 50 Zeichen.")
             .arg(QString(51, QLatin1Char('3')))},
        {QStringLiteral("Selbstauskunft"), QStringLiteral("30.04.2024"), QStringLiteral("5.13.2024"), true,
         QStringLiteral("Spalte \"BRIEF_ERSTELL_DAT\", Wert \"5.13.2024\": Der Wert ist kein Datum.")},
    };
    ASSERT_TRUE(host->MyOpenAll());
    for (const auto &c : cases) {
        if (c.sqliteOnly && GetParam() != dbtSqlite)
            continue;
        SCOPED_TRACE(c.message.toStdString());
        // Emptied in each round so that the good row is the first one read and the bad row the
        // second, which is the "Zeile 2" in the expected message.
        db().exec(QStringLiteral("DELETE FROM Brief_Unterlagen_T"));
        insert({{"KREDIT1", "2001-02-03-10.11.12.000001", "Gehaltsnachweise", "31.12.2023", "N", LetterDay}});
        db().exec(QStringLiteral("INSERT INTO Brief_Unterlagen_T (IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, "
                                 "BRIEF_ERSTELL_DAT) VALUES (?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("KREDIT1"), Person, c.name, c.stichtag, QStringLiteral("N"), c.created});
        const QString named = QStringLiteral("Fehlerhafte Hostdaten in Tabelle \"Brief_Unterlagen_T\", Zeile 2, ") + c.message;

        // The check runs before the load, so the empty lookup after it proves that checking fills
        // nothing. From the second round on this depends on the release at the end of the round
        // before.
        EXPECT_EQ(host->CheckBriefeUnterlagen(), QStringList{named});
        EXPECT_TRUE(papers(QStringLiteral("KREDIT1"), Person, LetterDay).isEmpty()) << "the checks load nothing";
        ASSERT_EQ(host->LoadBriefeUnterlagen(), 1);
        EXPECT_EQ(host->BadBriefeUnterlagen(), QStringList{named});
        EXPECT_EQ(papers(QStringLiteral("KREDIT1"), Person, LetterDay), QStringList{QStringLiteral("Gehaltsnachweise|31.12.2023|N")});
        host->ReleaseBriefeUnterlagen();
        EXPECT_TRUE(host->BadBriefeUnterlagen().isEmpty());
    }
}

// A TEST_P suite runs only when it is instantiated; GetParam() then tells a test which backend it
// is on.
KELMIRAD_BACKENDS(HostPapers);

} // namespace
