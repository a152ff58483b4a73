/*
 * Builds the same letters on PostgreSQL and on SQLite and compares what each leaves in the
 * database. For each case the test switches the fixture to one database, prepares the host rows,
 * builds single and then collective letters, and dumps the written tables as sorted lines of text.
 * The outcomes and the lines are kept per database and compared once both have run. The dump has
 * to be taken before the next switch, which tears the fixture down.
 */
#include "LetterBuildingFixture.h"

#include "CentralVar.h"
#include "RaisedReport.h"

#include <QSet>
#include <algorithm>
#include <map>

namespace kelmirad::test {
namespace {

// The tables letter building writes, each with the columns that make a row's key.
const struct {
    const char *table;
    // Written in lower case because dump() looks them up among lower-cased field names; a name
    // that is not found there makes std::map::at throw.
    QStringList keys;
} Written[] = {
    {"Dokument", {QStringLiteral("dokumentid")}},
    {"DokumentKunde", {QStringLiteral("dokumentid"), QStringLiteral("dokumentkundelnr")}},
    {"DokumentKundeUnterlagen", {QStringLiteral("dokumentid"), QStringLiteral("dokumentkundelnr"), QStringLiteral("lnr")}},
    {"Empfaenger", {QStringLiteral("empfpersnr"), QStringLiteral("empfadressid")}},
    {"Kunde", {QStringLiteral("kundepersnr")}},
    {"Unterlagentexte", {QStringLiteral("unterlagentext")}},
    {"Vorlage", {QStringLiteral("vorlagenr")}},
};

// Letter building on PostgreSQL writes exactly the rows and keys it writes on SQLite. Each case
// is built on a fresh pair of databases: first PostgreSQL, then SQLite.
class BackendsAgree : public LetterBuildingTest {
protected:
    // Answers from the member instead of the test parameter, so that one test body can move from
    // one database to the other.
    int backend() const override { return m_backend; }

    void useBackend(int type)
    {
        // Has to run before m_backend changes, so that the fixture is taken down as the type it
        // was set up with. The googletest framework calls SetUp before the body and TearDown after
        // it, so this pair in between keeps the calls balanced.
        TearDown();
        m_backend = type;
        SetUp();
    }

    // Every row of the written tables as "table: key=value | ... || column=value | ...", the
    // columns after the key in name order, the rows of a table in order of their text: the same
    // rows give the same lines on either database.
    QStringList dump()
    {
        QStringList lines;
        for (const auto &w : Written) {
            RecordSet rows(db(), QStringLiteral("dump"), QStringLiteral("SELECT * FROM ") + QLatin1String(w.table));
            rows.open();
            QStringList tableLines;
            for (bool ok = rows.first(); ok; ok = rows.next()) {
                // The map sorts the columns by name and the names are lower-cased on the way in,
                // so neither the column order nor the case a database reports can make two equal
                // rows look different.
                std::map<QString, QString> cells;
                for (int i = 0; i < rows.fieldCount(); ++i)
                    cells[rows.fieldName(i).toLower()] = rows.text(i);
                QStringList key;
                QStringList rest;
                for (const QString &column : w.keys)
                    key << column + QLatin1Char('=') + cells.at(column);
                for (const auto &[column, text] : cells)
                    if (!w.keys.contains(column))
                        rest << column + QLatin1Char('=') + text;
                tableLines << QLatin1String(w.table) + QStringLiteral(": ") + key.join(QStringLiteral(" | ")) + QStringLiteral(" || ")
                                  + rest.join(QStringLiteral(" | "));
            }
            // The SELECT asks for no order, so the rows may come back differently from each
            // database. Sorting here, per table, also avoids depending on the databases' own
            // collations.
            std::sort(tableLines.begin(), tableLines.end());
            lines += tableLines;
        }
        return lines;
    }

    // Matches the single parameter the suite is instantiated with.
    int m_backend = dbtPostgres;
};

// What one database produced: the outcome of the two building steps, as a letter count or a
// report, and the dumped rows.
struct Built {
    QString single;
    QString collective;
    QStringList rows;
};

TEST_P(BackendsAgree, PostgreSQLWritesTheRowsAndKeysSQLiteWrites)
{
    const QString k1 = QStringLiteral("1980-01-01-00.00.00.000011");
    const QString k2 = QStringLiteral("1980-01-01-00.00.00.000012");
    const QString k3 = QStringLiteral("1980-01-01-00.00.00.000013");
    const QString second = QStringLiteral("1962-03-03-00.00.00.000004");
    const struct {
        const char *name;
        // Called after useBackend, once per database. The lambdas capture by reference and reach
        // the fixture's members through this, so they work on the objects of the database set up
        // last.
        std::function<void()> prepare;
        const char *collectiveRaises = nullptr;   // the report that stops the collective letters
    } cases[] = {
        {"collective letters: a customer twice, a second template, a row that is no letter, many papers",
         [&] {
             // One collective run mixes a second template for k3, a marker row for k1 that must
             // give no letter, and k2 listed twice. k1 brings 19 papers, and k2 has the same paper
             // under two different dates.
             LetterRow zweit = customerRow(k3);
             zweit.briefName = QStringLiteral("ZWEITBRIEF");
             LetterRow marker = customerRow(k1);
             marker.adressID = Marker;
             QStringList many;
             QList<HostRow> papers;
             for (int i = 1; i <= 19; ++i) {
                 many << QStringLiteral("Papier %1").arg(i);
                 papers << paperRow(QStringLiteral("KREDIT"), k1, many.last(), QStringLiteral("%1.12.2023").arg(i));
             }
             papers << paperRow(QStringLiteral("KREDIT"), k2, QStringLiteral("Grundbuchauszug"), QStringLiteral("31.12.2023"))
                    << paperRow(QStringLiteral("KREDIT"), k2, QStringLiteral("Grundbuchauszug"), QStringLiteral("aktuell"));
             writeHost({}, {zweit.toRow(), marker.toRow(), customerRow(k2, {QStringLiteral("Grundbuchauszug")}).toRow(),
                            customerRow(k1, many).toRow(), customerRow(k2, {QStringLiteral("Grundbuchauszug")}).toRow()},
                       papers);
         }},
        {"a group template collects single rows, the recipient's own papers",
         [&] {
             const int kredit = vorlage->PutVorlage(QStringLiteral("KREDIT"));
             const int sammel = vorlage->PutVorlage(QStringLiteral("SAMMEL"));
             // An ASSERT leaves only this lambda, not the test, which is why the loop below checks
             // HasFatalFailure after prepare.
             ASSERT_GT(sammel, 0);
             ASSERT_EQ(vorlage->SetGroupIdentMahnstufe(kredit, QStringLiteral("SAMMEL"), QStringLiteral("2. Erinnerung")), 1);
             LetterRow own;
             own.unterlagen = {QStringLiteral("Gehaltsnachweise"), QStringLiteral("Selbstauskunft")};
             writeHost({own.toRow(), customerRow(k1, {QStringLiteral("Rentenbescheid")}).toRow(), customerRow(k2).toRow()}, {},
                       {paperRow(QStringLiteral("KREDIT"), Recipient, QStringLiteral("Gehaltsnachweise"), QStringLiteral("31.12.2023")),
                        paperRow(QStringLiteral("KREDIT"), Recipient, QStringLiteral("Selbstauskunft"), QStringLiteral("30.04.2024")),
                        paperRow(QStringLiteral("KREDIT"), k1, QStringLiteral("Rentenbescheid"), QStringLiteral("31.12.2022"))});
         }},
        {"a letter whose paper the database refuses is taken back alone",
         [&] {
             // Installed in the current database, so it has to be repeated for each backend and is
             // gone after the next switch.
             refuseInsert(db(), QStringLiteral("DokumentKundeUnterlagen"), QStringLiteral("Unterlagentext"), QStringLiteral("Abgewiesen"));
             // Both rows get the same recipient and so share one letter. The refused paper comes
             // last, after papers that can be written, so taking the letter back has to remove
             // rows already stored. The first row handed to writeHost belongs to another
             // recipient, and its letter must remain.
             LetterRow failing[2] = {customerRow(k1, {QStringLiteral("Selbstauskunft")}),
                                     customerRow(k2, {QStringLiteral("Neues Papier"), QStringLiteral("Abgewiesen")})};
             for (LetterRow &row : failing)
                 row.empfPersNr = second;
             writeHost({}, {customerRow(k1, {QStringLiteral("Selbstauskunft")}).toRow(), failing[0].toRow(), failing[1].toRow()},
                       {paperRow(QStringLiteral("KREDIT"), k1, QStringLiteral("Selbstauskunft"), QStringLiteral("31.12.2023")),
                        paperRow(QStringLiteral("KREDIT"), k2, QStringLiteral("Neues Papier"), QStringLiteral("31.12.2023")),
                        paperRow(QStringLiteral("KREDIT"), k2, QStringLiteral("Abgewiesen"), QStringLiteral("31.12.2023"))});
         },
         "FEHLER - clsBriefeHost: Fehlercode 130"},
        {"a generated delivery: letters numbered in the same order, also after the letter date was set",
         [&] {
             HostDataOptions options;
             // A fixed seed makes the generator deliver the same 300 rows to both databases;
             // otherwise the dumps could not be compared.
             options.seed = 3;
             options.rows = 300;
             // Adviser 101 01 01 and clerk 101 00 01, both stored in the main database.
             options.advisers = {options.advisers.first()};
             options.clerks = {options.clerks.first()};
             const HostDataGenerator generator(options);
             generator.write(hostDb(), generator.generate());
             ASSERT_TRUE(host->MyOpenAll()) << host->xErrorText.toStdString();
             // The same date again: the papers are still found, and the server has rewritten every row.
             ASSERT_EQ(builder->SetBriefDatum(options.letterDate), 1);
         }},
    };

    // The letters built, or the report the building raised without the database's own words.
    const auto outcome = [&](TModeDruck kind) {
        // Stays 0 if build raises, but is then not used: the report replaces the count. Cutting at
        // the first semicolon leaves "FEHLER - clsBriefeHost: Fehlercode 130", without the wording
        // that differs between the databases.
        int letters = 0;
        const QString raised = raisedReport([&] { letters = build(kind); });
        return raised.isEmpty() ? QString::number(letters) : raised.section(QLatin1Char(';'), 0, 0);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, Built> built;
        // PostgreSQL goes first, so a fixture that skips there ends the test before any SQLite
        // work is done.
        for (const int type : {int(dbtPostgres), int(dbtSqlite)}) {
            useBackend(type);
            if (IsSkipped() || HasFatalFailure())
                return;
            c.prepare();
            ASSERT_FALSE(HasFatalFailure());
            built[type].single = outcome(mEinzeldruck);
            built[type].collective = outcome(mSammeldruck);
            // Taken after both building steps, so the lines hold the single and the collective
            // letters together.
            built[type].rows = dump();
        }
        const Built &pg = built[dbtPostgres];
        const Built &sqlite = built[dbtSqlite];
        EXPECT_EQ(pg.single, sqlite.single);
        EXPECT_EQ(pg.collective, sqlite.collective);
        // Only the refused paper stops the building, on either database alike.
        const auto raised = [](const QString &text) { return text.startsWith(QLatin1String("FEHLER")) ? text : QString(); };
        // Equal outcomes alone would also pass if both databases failed in the same way. These two
        // checks pin down that single letters raise nothing and that collective letters raise just
        // the report the case names.
        EXPECT_EQ(raised(sqlite.single), QString());
        EXPECT_EQ(raised(sqlite.collective), c.collectiveRaises ? QString::fromLatin1(c.collectiveRaises) : QString());
        // Every case leaves letters with papers, the refused letter's neighbours included.
        for (const char *table : {"Dokument: ", "DokumentKundeUnterlagen: "})
            EXPECT_TRUE(std::any_of(sqlite.rows.begin(), sqlite.rows.end(), [&](const QString &line) { return line.startsWith(QLatin1String(table)); }))
                << table;
        // Stops the test on different counts, because the loop below uses one index for both
        // lists. Comparing line by line then shows the differing row instead of two whole dumps.
        ASSERT_EQ(pg.rows.size(), sqlite.rows.size());
        for (qsizetype i = 0; i < pg.rows.size(); ++i)
            EXPECT_EQ(pg.rows[i], sqlite.rows[i]);
    }
}

// SQLite is not a parameter of its own, since each test run already builds on both.
INSTANTIATE_TEST_SUITE_P(PostgreSQLAgainstSQLite, BackendsAgree, ::testing::Values(int(dbtPostgres)), backendName);

} // namespace
} // namespace kelmirad::test
