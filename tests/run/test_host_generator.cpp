/*
 * Checks generated host deliveries, first in memory and then in a database. HostDataOptions go
 * into a generator, generate() returns single rows, collective rows and paper rows, and the plain
 * tests compare these with the shape a delivery must have. The parameterised tests store the rows
 * and either look each letter's papers up again or expect the write to fail as a whole. For the
 * lookup the host is opened first and the paper dictionary loaded next, since the papers are
 * fetched from it.
 */
#include "HostDatabaseFixture.h"

#include <QRegularExpression>
#include <QSet>

using namespace kelmirad;
using kelmirad::test::HostDatabaseTest;

namespace {

// In the recipient's address ID it says that the row is no letter; in the customer's number it
// says that the recipient is the customer. It is compared here without trimming, so the generated
// value has to be unpadded.
const QString Marker = QStringLiteral("0001-01-01-00.00.00.020000");
// Must agree with the prefix the generator uses by default, since the customer columns are read
// under this name.
const QString Prefix = QStringLiteral("§18_");

// Reads UNTERLAGE_01 to UNTERLAGE_19, the number padded to two digits, and skips blank fields. The
// column order is kept, which the comparison with the looked up papers relies on.
QStringList filledPapers(const HostRow &row)
{
    QStringList names;
    for (int i = 1; i <= 19; ++i) {
        const QString name = row.text(QStringLiteral("UNTERLAGE_%1").arg(i, 2, 10, QLatin1Char('0'))).trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// The person whose papers a letter row asks for: the customer, or the recipient standing for him.
QString paperPerson(const HostRow &row)
{
    // The marker is not a person, so in its place the recipient's own number becomes the lookup
    // key.
    const QString customer = row.text(Prefix + QStringLiteral("KUNDE_PERS_NR"));
    return (customer == Marker ? row.text(QStringLiteral("EMPF_PERS_NR")) : customer).trimmed();
}

// Flattens the rows to plain value lists, so that two tables can be compared in one step, row
// order included. Column names are not part of the comparison.
QList<QVariantList> valuesOf(const QList<HostRow> &rows)
{
    QList<QVariantList> values;
    for (const HostRow &row : rows)
        values << row.values();
    return values;
}

TEST(HostDelivery, SameSeedGivesTheSameDelivery)
{
    HostDataOptions options;
    options.rows = 80;
    const HostData first = HostDataGenerator(options).generate();
    const HostData again = HostDataGenerator(options).generate();
    EXPECT_EQ(valuesOf(first.einzel), valuesOf(again.einzel));
    EXPECT_EQ(valuesOf(first.sammel), valuesOf(again.sammel));
    EXPECT_EQ(valuesOf(first.unterlagen), valuesOf(again.unterlagen));

    // Only the seed changes, so a difference in the rows can come from nothing else.
    options.seed = 2;
    const HostData other = HostDataGenerator(options).generate();
    EXPECT_NE(valuesOf(first.einzel), valuesOf(other.einzel));
    EXPECT_NE(valuesOf(first.unterlagen), valuesOf(other.unterlagen));
}

TEST(HostDelivery, DeliveryLooksLikeTheHosts)
{
    // The expected number is the share of the rows, rounded: 300 by a third gives 100, and 9 by
    // 0.5 gives 4.5 and so 5. For 3 by 0.34 it would be 1, but a collective letter needs two rows,
    // so there are none.
    struct Case {
        int rows;
        double collectiveShare;
        int expectedCollective;
    } cases[] = {{300, 1.0 / 3.0, 100}, {9, 0.5, 5}, {3, 0.34, 0}};
    // Two spellings of the same kind of key: one with hyphen and dots, the other with a blank and
    // colons. Both patterns are anchored, so a key with a blank at its end matches neither.
    const QRegularExpression hostKey(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{6}$"));
    const QRegularExpression blankColonKey(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{6}$"));
    const QRegularExpression umlaut(QStringLiteral("[äöüÄÖÜß]"));

    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        HostDataOptions options;
        options.rows = c.rows;
        options.collectiveShare = c.collectiveShare;
        const HostData data = HostDataGenerator(options).generate();
        // Rows that are no letter count towards the requested number; paper rows do not.
        EXPECT_EQ(data.einzel.size() + data.sammel.size(), c.rows);
        EXPECT_EQ(data.sammel.size(), c.expectedCollective);

        // Collective letters: consecutive customer rows of one recipient address, 2 to 8 each.
        QList<int> groups;
        QString address;
        for (const HostRow &row : data.sammel) {
            // Such a row belongs to no group and does not end one either, as the address
            // remembered stays the same.
            if (row.text(QStringLiteral("EMPF_ADRESS_ID")) == Marker)
                continue;
            // A change of address opens a new group. This only works because the rows of one
            // recipient follow each other; if scattered, they would show up as groups that are too
            // small.
            if (row.text(QStringLiteral("EMPF_ADRESS_ID")) != address) {
                address = row.text(QStringLiteral("EMPF_ADRESS_ID"));
                groups << 0;
            }
            ++groups.last();
            EXPECT_NE(row.text(Prefix + QStringLiteral("KUNDE_PERS_NR")), Marker);
        }
        for (int size : groups) {
            EXPECT_GE(size, 2);
            EXPECT_LE(size, 8);
        }
        // One letter per single row and per group, rows that are no letter aside.
        const auto singles = std::count_if(data.einzel.begin(), data.einzel.end(),
                                           [](const HostRow &row) { return row.text(QStringLiteral("EMPF_ADRESS_ID")) != Marker; });
        // A group of four collective rows, for example, is one letter, while a single row is a
        // letter of its own.
        EXPECT_EQ(data.letters, singles + groups.size());

        for (const QList<HostRow> &table : {data.einzel, data.sammel}) {
            for (const HostRow &row : table) {
                EXPECT_TRUE(hostKey.match(row.text(QStringLiteral("EMPF_PERS_NR"))).hasMatch());
                const int papers = int(filledPapers(row).size());
                // The table has room for 19 papers, but the generator fills at most six.
                EXPECT_LE(papers, 6);
                // A row that is no letter says so where its recipient's name stands.
                const bool noLetter = row.text(QStringLiteral("EMPF_ADRESS_ID")) == Marker;
                // Compares two truth values, so it fails both when a marked row has an ordinary
                // name and when a real letter carries the marker's name.
                EXPECT_EQ(row.text(QStringLiteral("NAME")) == QString::fromUtf8(MarkerRowName), noLetter);
                if (noLetter) {
                    EXPECT_EQ(papers, 0) << "a row that is no letter asks for nothing";
                    EXPECT_TRUE(row.text(QStringLiteral("EMPF_VORNAME")).isEmpty());
                }
            }
        }
    }

    // A large delivery shows every kind of row the host sends.
    HostDataOptions options;
    // The seed is fixed, so the counts below are the same in each run and cannot fail by chance.
    options.rows = 300;
    const HostData data = HostDataGenerator(options).generate();
    const auto count = [](const QList<HostRow> &rows, const std::function<bool(const HostRow &)> &test) {
        return std::count_if(rows.begin(), rows.end(), test);
    };
    const auto marker = [](const HostRow &row) { return row.text(QStringLiteral("EMPF_ADRESS_ID")) == Marker; };
    EXPECT_GT(count(data.einzel, marker), 0);
    EXPECT_GT(count(data.sammel, marker), 0);
    EXPECT_GT(count(data.einzel, [](const HostRow &row) { return row.text(Prefix + QStringLiteral("KUNDE_PERS_NR")) == Marker; }), 0);
    EXPECT_GT(count(data.einzel, [](const HostRow &row) { return row.text(Prefix + QStringLiteral("KUNDE_PERS_NR")) != Marker; }), 0);
    EXPECT_GT(count(data.einzel, [&](const HostRow &row) { return umlaut.match(row.text(QStringLiteral("NAME"))).hasMatch(); }), 0);
    EXPECT_GT(count(data.sammel, [&](const HostRow &row) { return row.text(QStringLiteral("ANREDE")) == QLatin1String("Firma"); }), 0);
    // The paper rows carry their person key in both spellings and partly with a blank at the end,
    // so a lookup by the plain letter key has to level these differences.
    EXPECT_GT(count(data.unterlagen, [&](const HostRow &row) { return hostKey.match(row.text(QStringLiteral("PERS_NR"))).hasMatch(); }), 0);
    EXPECT_GT(count(data.unterlagen, [&](const HostRow &row) { return blankColonKey.match(row.text(QStringLiteral("PERS_NR"))).hasMatch(); }), 0);
    EXPECT_GT(count(data.unterlagen, [](const HostRow &row) { return row.text(QStringLiteral("PERS_NR")).endsWith(QLatin1Char(' ')); }), 0);
    EXPECT_GT(count(data.unterlagen, [](const HostRow &row) { return row.text(QStringLiteral("UTLG_ANFD_AKT_KZ")) == QLatin1String("J"); }), 0);
    EXPECT_GT(count(data.unterlagen, [](const HostRow &row) { return row.text(QStringLiteral("UTLG_STICHTAG")) == QLatin1String("aktuell"); }), 0);
}

using HostGeneratorTest = HostDatabaseTest;

// What the generator writes is what letter building will look up: every letter row finds its
// paper names in the dictionary, under its letter name, person and letter date.
TEST_P(HostGeneratorTest, EveryLetterRowFindsItsPapers)
{
    HostDataOptions options;
    options.rows = 150;
    options.seed = 11;
    const HostData data = deliver(options);
    ASSERT_TRUE(host->MyOpenAll()) << host->xErrorText.toStdString();
    // Shows that the rows arrived in full, including those that are no letter, before single
    // papers are looked up.
    EXPECT_EQ(host->RecordCount(mEinzeldruck), data.einzel.size());
    EXPECT_EQ(host->RecordCount(mSammeldruck), data.sammel.size());
    ASSERT_EQ(host->LoadBriefeUnterlagen(), 1);

    int withPapers = 0;
    for (const QList<HostRow> &table : {data.einzel, data.sammel}) {
        for (const HostRow &row : table) {
            if (row.text(QStringLiteral("EMPF_ADRESS_ID")) == Marker)
                continue;
            QString key;
            // Name and person are trimmed by the caller. The key comes back through the last
            // argument and serves only to explain a failure.
            const TBriefUnterlagenList lines = host->GetBriefUnterlagen(row.text(QStringLiteral("BRIEF_NAME")).trimmed(), paperPerson(row),
                                                                        row.value(QStringLiteral("BRIEF_DATUM")).toDateTime(), key);
            QStringList names;
            for (const IBriefUnterlageRecordPtr &line : lines->GetList())
                names << line->GetNameUnterlage();
            // Rows without papers are compared too: for them the dictionary must return an empty
            // list.
            EXPECT_EQ(names, filledPapers(row)) << key.toStdString();
            withPapers += names.isEmpty() ? 0 : 1;
        }
    }
    // Guards against a delivery without papers, where the loop would compare nothing but empty
    // lists.
    EXPECT_GT(withPapers, 0);
}

TEST_P(HostGeneratorTest, WritesOnlyIntoTablesAndColumnsThatExist)
{
    HostDataOptions options;
    options.rows = 6;
    options.kundePrefix = QStringLiteral("K18_");
    const HostDataGenerator generator(options);
    const HostData data = generator.generate();
    try {
        generator.write(db(), data);
        // Reached only if the write did not raise; FAIL() then leaves the test at once.
        FAIL() << "the host tables have no K18_ columns";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("In der Tabelle \"ZOZ18Einzelbrief_T\" fehlt die Spalte \"K18_KUNDE_PERS_NR\"."));
    }
    // The paper table has no customer prefix and would have accepted its rows, yet it must stay
    // empty as well.
    EXPECT_EQ(rowCount(QStringLiteral("ZOZ18Einzelbrief_T")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("Brief_Unterlagen_T")), 0);

    // The prefix is valid again, so only the collective table's name can make the next write fail.
    options.kundePrefix = QStringLiteral("§18_");
    options.tableSammel = QStringLiteral("Sammel; DROP TABLE Brief_Unterlagen_T");
    EXPECT_THROW(HostDataGenerator(options).write(db(), HostDataGenerator(options).generate()), DatabaseError);
    EXPECT_EQ(rowCount(QStringLiteral("ZOZ18Einzelbrief_T")), 0) << "one unit of work: nothing is left half written";
    // That the count works at all shows that the table still exists and the text in the table name
    // was not run as a statement.
    EXPECT_EQ(rowCount(QStringLiteral("Brief_Unterlagen_T")), 0);
}

KELMIRAD_BACKENDS(HostGeneratorTest);

} // namespace
