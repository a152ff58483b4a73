/*
 * Checks how an entity turns its filter, group and order entries into SQL, and how it reads, moves
 * through, edits, exports and imports the rows of a query. The statement cases only compose text
 * on SQLite; the fixture tests run against a small Person table on SQLite and PostgreSQL. An
 * entity works on the RecordSet it is given, so tests set fields through the query and read
 * results through the entity. Entries take effect with the next BuildSQL, which also reads the
 * rows again, while BuildSQLidle composes without reading. Failures travel through the global
 * cError to the fixture's collector and end up as lines in its memo or as a ProgramError.
 */
#include "clsEntity.h"
#include "clsError.h"
#include "clsPerfMon.h"
#include "CentralVar.h"
#include "TestDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::TestDatabase;

namespace {

// Keeps what is written to it in memory. It serves as the error collector's memo in the fixture
// and as the target of the monitor's listing.
class LinesSink : public MessageSink {
public:
    void appendLine(const QString &line) override { lines << line; }
    QStringList lines;
};

// A table class as the program's table classes are built: base statement, key, default sort.
class TclsPerson : public TclsEntity {
public:
    explicit TclsPerson(RecordSet &query)
        : TclsEntity(query, QStringLiteral("SELECT * FROM Person"), QStringLiteral("PersonID"), QStringLiteral("Person"))
    {
        // Composes the statement without reading rows, so a test can still add its entries before
        // the first BuildSQL.
        BuildSQLidle();
    }
    // Copies the current row into the members. Without a current row it answers 0 and leaves name
    // at its old value, so a name alone does not prove that a move succeeded.
    int GetData() override
    {
        // Counted before the check for a current row, so that a call after a failed Locate shows
        // up too.
        ++getDataCalls;
        if (!Query().hasCurrent())
            return 0;
        name = Query().value("Name").toString();
        return 1;
    }
    QString name;
    int getDataCalls = 0;
};

// One set of entries and what must come of it. The statement is compared character by character,
// blanks and doubled parentheses included. Text filters appear as "?" with their values in
// parameters, in the order of the filters; booleans and integers stand in the statement itself.
struct StatementCase {
    const char *label;
    std::function<void(TclsEntity &)> setup;
    const char *statement;
    QVariantList parameters;
};

class EntityStatementTest : public ::testing::TestWithParam<StatementCase> {};

TEST_P(EntityStatementTest, BuildsTheExactStatement)
{
    // No table Person is created here, so the entity may only compose its statement and must not
    // read.
    TestDatabase db(dbtSqlite);
    RecordSet query(db.db(), QStringLiteral("QueryPerson"));
    TclsEntity entity(query, QStringLiteral("SELECT * FROM Person"), QStringLiteral("PersonID"), QStringLiteral("Person"));
    GetParam().setup(entity);
    entity.BuildSQLidle();
    EXPECT_EQ(entity.SQLStr().toStdString(), std::string(GetParam().statement));
    EXPECT_EQ(entity.SQLParameters(), GetParam().parameters);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, EntityStatementTest,
    ::testing::Values(
        StatementCase{"NoEntries", [](TclsEntity &) {}, "SELECT * FROM Person", {}},
        StatementCase{"OneText", [](TclsEntity &e) { e.AddFilterStr("Name", " O'Brien "); },
                      "SELECT * FROM Person WHERE ( (Name=?))", {"O'Brien"}},
        StatementCase{"TextBooleanInteger",
                      [](TclsEntity &e) {
                          // The blanks around the field name are dropped, as are those around a
                          // text value: " O'Brien " is bound as "O'Brien".
                          e.AddFilterStr(" Name ", "x");
                          e.AddFilterBoole("Aktiv", true);
                          e.AddFilterInt("PersonID", -5);
                      },
                      "SELECT * FROM Person WHERE ( (Name=?) AND  (Aktiv=true) AND  (PersonID=-5))", {"x"}},
        StatementCase{"BlankTextAddsNothing", [](TclsEntity &e) { e.AddFilterStr("Name", "   "); e.AddFilterBoole("Aktiv", false); },
                      "SELECT * FROM Person WHERE ( (Aktiv=false))", {}},
        StatementCase{"Orders", [](TclsEntity &e) { e.AddOrder("Name", false); e.AddOrder("PersonID", true); },
                      "SELECT * FROM Person ORDER BY Name ,PersonID DESC", {}},
        StatementCase{"GroupBeforeOrder",
                      [](TclsEntity &e) {
                          e.AddFilterInt("PersonID", 1);
                          // Added before the groups on purpose: GROUP BY must precede ORDER BY in
                          // the statement whatever the order of the calls.
                          e.AddOrder("Name", false);
                          e.AddGroup("Name");
                          e.AddGroup("PersonID");
                      },
                      "SELECT * FROM Person WHERE ( (PersonID=1)) GROUP BY Name,PersonID ORDER BY Name ", {}},
        StatementCase{"RemoveMovesTheRestDown",
                      [](TclsEntity &e) {
                          e.AddFilterStr("A", "1");
                          e.AddFilterInt("B", 2);
                          e.AddFilterStr("C", "3");
                          // Taking out the middle entry must move C and its value together. If
                          // only one of them moved, the "?" of C would be bound to the wrong text;
                          // expected are the parameters "1" and "3".
                          EXPECT_EQ(e.RemoveFilter("B"), 1);
                          EXPECT_EQ(e.RemoveFilter("b"), -1) << "field names compare exactly";
                      },
                      "SELECT * FROM Person WHERE ( (A=?) AND  (C=?))", {"1", "3"}},
        StatementCase{"EighthEntryRefused",
                      [](TclsEntity &e) {
                          // An entity takes seven filters, and a further one is refused with -1
                          // without disturbing the others. Integer and text filters share these
                          // seven places, so both kinds are tried as the eighth.
                          for (int i = 1; i <= 7; ++i)
                              EXPECT_EQ(e.AddFilterInt(QStringLiteral("F%1").arg(i), i), 1);
                          EXPECT_EQ(e.AddFilterInt("F8", 8), -1);
                          EXPECT_EQ(e.AddFilterStr("F8", "x"), -1);
                          // Orders have seven places of their own: they are still accepted
                          // although the filters are full.
                          for (int i = 1; i <= 7; ++i)
                              EXPECT_EQ(e.AddOrder(QStringLiteral("O%1").arg(i), false), 1);
                          EXPECT_EQ(e.AddOrder("O8", false), -1);
                          // Leaves only the filters, so the expected statement has no ORDER BY.
                          e.RemoveOrderAll();
                      },
                      "SELECT * FROM Person WHERE ( (F1=1) AND  (F2=2) AND  (F3=3) AND  (F4=4) AND  (F5=5) AND  (F6=6) AND  (F7=7))", {}}),
    [](const ::testing::TestParamInfo<StatementCase> &info) { return std::string(info.param.label); });

// Gives each test a fresh Person table and its own error collector. The parameter is the backend
// as an int, and each test runs once per backend.
class EntityTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        KELMIRAD_REQUIRE_BACKEND(m_db);
        // The tests rely on these rows: 1 and 3 are active, 2 is inactive, has a quote in its name
        // and no Geburt, and 3 holds characters that XML must escape.
        m_db.db().execScript(QStringLiteral(
            "CREATE TABLE Person (PersonID INTEGER NOT NULL, Name VARCHAR(50), Aktiv BOOLEAN NOT NULL DEFAULT FALSE,\n"
            "  Geburt TIMESTAMP, PRIMARY KEY (PersonID));\n"
            "INSERT INTO Person VALUES (1, 'Müller', TRUE, '1970-03-01 00:00:00');\n"
            "INSERT INTO Person VALUES (2, 'O''Brien', FALSE, NULL);\n"
            "INSERT INTO Person VALUES (3, 'Schulze & Söhne <GmbH> \"neu\"', TRUE, '2024-06-05 14:25:01');\n"));
        // PostgreSQL folds unquoted names to lower case, while the XML tests expect attributes
        // such as PersonID in mixed case.
        m_db.db().addSpellings(QStringLiteral("Person PersonID Name Aktiv Geburt"));
        cError = &m_error;
    }
    // The collector is a member of the fixture, so the global pointer must be cleared before the
    // fixture goes.
    void TearDown() override { cError = nullptr; }

    LinesSink m_memo;
    // Declared after m_memo because it holds a pointer to it; members are destroyed in reverse, so
    // the memo outlives the collector.
    TSBError m_error{1, &m_memo};
    TestDatabase m_db{GetParam()};
};

TEST_P(EntityTest, FiltersAreBoundSoQuotesNeitherFailNorChangeTheStatement)
{
    RecordSet query(m_db.db(), QStringLiteral("QueryPerson"));
    TclsPerson person(query);
    person.AddFilterStr("Name", "O'Brien");
    // BuildSQL answers 1 when rows were found, 0 when there are none and -1 when the statement
    // failed.
    EXPECT_EQ(person.BuildSQL(), 1);
    EXPECT_EQ(person.GetFirst(), 1);
    EXPECT_EQ(person.name, QStringLiteral("O'Brien"));

    // Needed for the next check to mean anything: joined by AND with the first filter, the second
    // value would find no row in any case.
    person.RemoveFilterAll();
    person.AddFilterStr("Name", "x') OR (1=1");
    EXPECT_EQ(person.BuildSQL(), 0) << "a value can never widen the selection";
    EXPECT_EQ(person.GetRecordCount(), 0);
}

// The rows of many keys come in few statements, read again while the table grows, as the persons'
// tables grow while a run reads them batch by batch.
TEST_P(EntityTest, RowsOfAListOfKeysAreReadInSetsWhileTheTableGrows)
{
    Database &db = m_db.db();
    // More keys than one statement takes, of no row yet but one.
    QStringList keys;
    // Gives 650 names, "Person 0" to "Person 1298", even numbers only; with O'Brien there are 651
    // keys.
    for (int id = 0; id < 1300; id += 2)
        keys << QStringLiteral("Person %1").arg(id);
    keys << QStringLiteral("O'Brien");
    // Reads the rows of all keys and returns their ids. The set swallows repeats while rows does
    // not, so a row delivered by two statements makes the two counts differ.
    const auto read = [&] {
        QSet<int> ids;
        int rows = 0;
        TclsEntity::ReadRowsWithKeys(db, QStringLiteral("Person"), QStringLiteral("Name"), keys, [&](const RecordSet &row) {
            ids.insert(row.value(QStringLiteral("PersonID")).toInt());
            ++rows;
        });
        EXPECT_EQ(rows, ids.size()) << "every row once";
        return ids;
    };
    // Only O'Brien, row 2, has a key so far. The same reading is repeated after the insert, when
    // the table is much larger.
    for (int reading = 0; reading < 8; ++reading)
        ASSERT_EQ(read(), QSet<int>{2});

    QVariantList persons;
    QSet<int> expected{2};
    // Adds 1200 rows, ids 10 to 1209. The 600 even ones have a key, so 601 ids are expected with
    // row 2. Odd rows must not appear, and keys such as "Person 8" or "Person 1210" find nothing.
    for (int id = 10; id < 1210; ++id) {
        // One flat list, id and name in turn, in the column order given to rowShape below.
        persons << id << QStringLiteral("Person %1").arg(id);
        if (id % 2 == 0)
            expected.insert(id);
    }
    db.insertRows(Database::rowShape(QStringLiteral("Person"), {QStringLiteral("PersonID"), QStringLiteral("Name")}), persons);
    for (int reading = 0; reading < 8; ++reading)
        ASSERT_EQ(read(), expected);
}

TEST_P(EntityTest, BuildSqlReReadsAndCountsRows)
{
    RecordSet query(m_db.db(), QStringLiteral("QueryPerson"));
    TclsPerson person(query);
    person.AddFilterBoole("Aktiv", true);
    person.AddOrder("PersonID", true);
    EXPECT_EQ(person.BuildSQL(), 1);
    EXPECT_EQ(person.GetRecordCount(), 2);
    // Written past the entity, so the count can change only because the next BuildSQL reads again.
    m_db.db().exec(QStringLiteral("UPDATE Person SET Aktiv = TRUE WHERE PersonID = 2"));
    EXPECT_EQ(person.BuildSQL(), 1);
    EXPECT_EQ(person.GetRecordCount(), 3) << "every build reads the rows again";
    person.GetFirst();
    EXPECT_EQ(person.name, QStringLiteral("Schulze & Söhne <GmbH> \"neu\""));
    EXPECT_EQ(person.GetNext(), 1);
    EXPECT_EQ(person.name, QStringLiteral("O'Brien"));
    EXPECT_EQ(person.GetLast(), 1);
    EXPECT_EQ(person.GetNext(), 0);
    // The failed GetNext has moved past the last row, so going back lands on the last row, Müller,
    // and not on the one before it. Sorted downwards the rows are 3, 2, 1.
    EXPECT_EQ(person.GetPrior(), 1);
    EXPECT_EQ(person.name, QStringLiteral("Müller"));
}

TEST_P(EntityTest, EveryReReadIsTimedAsRequeryWithItsStatement)
{
    RecordSet query(m_db.db(), QStringLiteral("QueryPerson"));
    TclsPerson person(query);
    person.AddFilterInt("PersonID", 1);
    person.BuildSQL();   // no monitor yet: nothing to time

    TPerfMon monitor;
    monitor.SetEnabled(true);
    // The monitor is a local object, so the global pointer is set back to null before the test
    // ends.
    PerfMon = &monitor;
    person.BuildSQL();
    person.BuildSQLidle();
    person.BuildSQL();
    PerfMon = nullptr;

    EXPECT_EQ(monitor.GetAnzahl("Requeries"), 2) << "only the builds that read the rows again";
    LinesSink lines;
    monitor.ListOne(lines, "Requeries");
    // Checked with ASSERT because the next line reads index 1. Two requeries give three lines, and
    // the one at index 1 ends with a semicolon and the statement.
    ASSERT_EQ(lines.lines.size(), 3);
    EXPECT_TRUE(lines.lines[1].endsWith(";SELECT * FROM Person WHERE ( (PersonID=1))")) << lines.lines[1].toStdString();
}

TEST_P(EntityTest, LocateFindsIgnoringTypeAndCallsGetDataEvenWhenMissing)
{
    RecordSet query(m_db.db(), QStringLiteral("QueryPerson"));
    TclsPerson person(query);
    person.BuildSQL();
    EXPECT_TRUE(person.Locate(2));
    EXPECT_EQ(person.name, QStringLiteral("O'Brien"));
    EXPECT_EQ(person.KeyValue().toInt(), 2);
    // Taken after the successful Locate, so the difference of one belongs to the miss alone.
    const int calls = person.getDataCalls;
    EXPECT_FALSE(person.Locate(42));
    EXPECT_EQ(person.getDataCalls, calls + 1);
}

TEST_P(EntityTest, AddWorkStoreDeleteAndCancel)
{
    RecordSet query(m_db.db(), QStringLiteral("QueryPerson"));
    TclsPerson person(query);
    person.BuildSQL();

    // AddDb and Delete answer 1 on success, whereas OnStore, Work and OnCancel answer 0.
    ASSERT_EQ(person.AddDb(), 1);
    query.setValue("PersonID", 4);
    query.setValue("Name", QStringLiteral("Neu"));
    EXPECT_EQ(person.OnStore(), 0);
    // The stored row is found without another BuildSQL.
    ASSERT_TRUE(person.Locate(4));

    EXPECT_EQ(person.Work(), 0);
    EXPECT_EQ(person.KeyValue().toInt(), 4);
    query.setValue("Name", QStringLiteral("Verworfen"));
    EXPECT_EQ(person.OnCancel(), 0);
    // Reads from the database again, so that "Neu" proves the cancelled name was never written.
    person.BuildSQL();
    ASSERT_TRUE(person.Locate(4));
    EXPECT_EQ(person.name, QStringLiteral("Neu"));

    // Deletes the row that Locate made current, leaving the three rows of SetUp.
    EXPECT_EQ(person.Delete(), 1);
    person.BuildSQL();
    EXPECT_EQ(person.GetRecordCount(), 3);
}

TEST_P(EntityTest, FailuresGoToTheCollectorWithUnit999)
{
    RecordSet query(m_db.db(), QStringLiteral("QueryPerson"));
    // The table Fehlt does not exist, so every build of this entity fails.
    TclsEntity broken(query, QStringLiteral("SELECT * FROM Fehlt"), QStringLiteral("ID"), QStringLiteral("Kaputt"));
    // Not interactive, the failure is counted and written to the memo, and the caller sees only
    // -1. Interactive, the same failure leaves BuildSQL as a ProgramError, with its text put
    // together differently.
    m_error.SetInteractive(false);
    EXPECT_EQ(broken.BuildSQL(), -1);
    EXPECT_EQ(m_error.CnFatal(), 1);
    ASSERT_FALSE(m_memo.lines.isEmpty());
    EXPECT_TRUE(m_memo.lines.last().startsWith(QStringLiteral("clsEntity: Fehlercode 101 - Kaputt (SELECT * FROM Fehlt)")));

    m_error.SetInteractive(true);
    try {
        broken.BuildSQL();
        FAIL() << "an interactive report of severity 90 raises";
    } catch (const ProgramError &e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("FEHLER - clsEntity: Fehlercode 101; Kaputt")));
    }
}

TEST_P(EntityTest, XmlRoundTripKeepsEveryValueAndEscapesOnce)
{
    RecordSet query(m_db.db(), QStringLiteral("QueryPerson"));
    TclsPerson person(query);
    // The elements are numbered from 0 in row order, so this sort makes Person00002 the row with
    // key 3.
    person.AddOrder("PersonID", false);
    person.BuildSQL();

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Archiv");
    ASSERT_EQ(person.XMLExportAll(doc, root, QStringLiteral("Person")), 1);
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    const std::string xml = out.str();
    EXPECT_NE(xml.find("<Person00002 PersonID=\"3\" Name=\"Schulze &amp; Söhne &lt;GmbH> &quot;neu&quot;\" Aktiv=\"True\" Geburt=\"05.06.2024 14:25:01\""), std::string::npos) << xml;
    // A NULL has no attribute, so that it comes back as NULL and not as an empty value.
    EXPECT_NE(xml.find("Person00001 PersonID=\"2\" Name=\"O'Brien\" Aktiv=\"False\"/>"), std::string::npos) << xml;

    // The document keeps the rows; the table must be empty or the import would meet its own
    // primary keys.
    m_db.db().exec(QStringLiteral("DELETE FROM Person"));
    person.BuildSQL();
    ASSERT_EQ(person.XMLImportAll(doc, root.child("Person"), mShowError), 1) << m_memo.lines.join("\n").toStdString();

    // Read directly and not through the entity. Both backends may hand booleans and timestamps
    // over in different types, so they are normalised before comparing; a NULL Geburt becomes an
    // empty text.
    QSqlQuery q = m_db.db().exec(QStringLiteral("SELECT PersonID, Name, Aktiv, Geburt FROM Person ORDER BY PersonID"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                  Database::normalise(q.value(2), QMetaType::Bool).toBool() ? "1" : "0",
                                                  Database::normalise(q.value(3), QMetaType::QDateTime).toDateTime().toString(Qt::ISODate));
    EXPECT_EQ(rows, (QStringList{"1|Müller|1|1970-03-01T00:00:00", "2|O'Brien|0|", "3|Schulze & Söhne <GmbH> \"neu\"|1|2024-06-05T14:25:01"}));
}

TEST_P(EntityTest, ImportReadsOldDoublyEscapedFilesAndBooleanWords)
{
    RecordSet query(m_db.db(), QStringLiteral("QueryPerson"));
    TclsPerson person(query);
    m_db.db().exec(QStringLiteral("DELETE FROM Person"));
    person.BuildSQL();
    pugi::xml_document doc;
    // In "M&amp;amp;M" the parser resolves one level to "M&amp;M" and the import the second to
    // "M&M". Of the boolean words, "wahr" and "1" count as true and "yes" as false; a missing Name
    // leaves the field empty.
    ASSERT_TRUE(doc.load_string(
        "<Person>"
        "<Person00000 PersonID=\"7\" Name=\"M&amp;amp;M &amp;quot;Bank&amp;quot;\" Aktiv=\"wahr\"/>"
        "<Person00001 PersonID=\"8\" Name=\"Ohne\" Aktiv=\"yes\"/>"
        "<Person00002 PersonID=\"9\" Aktiv=\"1\"/>"
        "</Person>"));
    ASSERT_EQ(person.XMLImportAll(doc, doc.child("Person"), mShowError), 1);
    person.BuildSQL();
    ASSERT_TRUE(person.Locate(7));
    EXPECT_EQ(person.name, QStringLiteral("M&M \"Bank\""));
    EXPECT_TRUE(query.value("Aktiv").toBool());
    ASSERT_TRUE(person.Locate(8));
    EXPECT_FALSE(query.value("Aktiv").toBool());
    ASSERT_TRUE(person.Locate(9));
    EXPECT_TRUE(query.value("Aktiv").toBool());
    EXPECT_TRUE(query.value("Name").toString().isEmpty());
}

TEST_P(EntityTest, ImportTurnsReferencesBackAsTheArchiveImportDoes)
{
    RecordSet query(m_db.db(), QStringLiteral("QueryPerson"));
    TclsPerson person(query);
    m_db.db().exec(QStringLiteral("DELETE FROM Person"));
    person.BuildSQL();
    // The attribute values as the XML parser hands them over, and the texts stored.
    const struct {
        const char *attribute;
        const char *stored;
    } cases[] = {
        {"&amp;QUOT;Bank&amp;Quot;", "\"Bank\""},   // references in any case
        {"&amp;amp;lt;b&amp;amp;gt;", "<b>"},       // "&amp;" first, so "&amp;lt;" becomes "<"
        {"O&amp;apos;Brien &amp; Co", "O'Brien & Co"},
        {"&lt;GmbH&gt; &quot;neu&quot;", "<GmbH> \"neu\""},
    };
    std::string xml = "<Person>";
    int id = 20;
    for (const auto &c : cases)
        xml += "<P PersonID=\"" + std::to_string(id++) + "\" Name=\"" + c.attribute + "\"/>";
    xml += "</Person>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    ASSERT_EQ(person.XMLImportAll(doc, doc.child("Person"), mShowError), 1);
    // Has to start at the same number as the loop that built the document, since the id is what
    // ties a row to its case.
    id = 20;
    for (const auto &c : cases) {
        QSqlQuery q = m_db.db().exec(QStringLiteral("SELECT Name FROM Person WHERE PersonID = ?"), {id++});
        ASSERT_TRUE(q.next()) << c.attribute;
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.stored)) << c.attribute;
    }
}

TEST_P(EntityTest, SilentImportSkipsRowsButCountsAndReportsThem)
{
    RecordSet query(m_db.db(), QStringLiteral("QueryPerson"));
    TclsPerson person(query);
    person.BuildSQL();
    pugi::xml_document doc;
    // P0 collides with the existing key 1 and P1 is new, so a silent import skips one row, warns
    // once and still answers 1. The table then holds four rows.
    ASSERT_TRUE(doc.load_string("<Person><P0 PersonID=\"1\" Name=\"Doppelt\"/><P1 PersonID=\"5\" Name=\"Neu\"/></Person>"));
    EXPECT_EQ(person.XMLImportAll(doc, doc.child("Person"), mSilent), 1);
    EXPECT_EQ(person.SkippedImportRows(), 1);
    EXPECT_EQ(m_error.CnWarning(), 1);
    person.BuildSQL();
    EXPECT_EQ(person.GetRecordCount(), 4);

    // Shown, the refused row's own report is the one raised, not a general one of the import.
    QString raised;
    try {
        // Now both keys exist. The first refused row raises, so one fatal error is counted. If
        // nothing were raised, the text would stay empty and the check below would fail.
        person.XMLImportAll(doc, doc.child("Person"), mShowError);
    } catch (const ProgramError &e) {
        raised = e.text();
    }
    EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsEntity: Fehlercode 906; Fehler beim Schreiben des Datensatzes - "))) << raised.toStdString();
    EXPECT_EQ(m_error.CnFatal(), 1);
    EXPECT_EQ(query.state(), RecordSet::State::Browse) << "the refused row is not left in the making";
}

TEST_P(EntityTest, ExportOfAnEmptyQueryCreatesOnlyTheOuterElement)
{
    RecordSet query(m_db.db(), QStringLiteral("QueryPerson"));
    TclsPerson person(query);
    person.AddFilterInt("PersonID", 99);
    person.BuildSQL();
    pugi::xml_document doc;
    // The document is also the parent node, so the outer element becomes its root. No rows is not
    // a failure: the answer is still 1.
    ASSERT_EQ(person.XMLExportAll(doc, doc, QStringLiteral("Person")), 1);
    EXPECT_TRUE(doc.child("Person"));
    EXPECT_FALSE(doc.child("Person").first_child());
}

INSTANTIATE_TEST_SUITE_P(Backends, EntityTest, ::testing::Values(int(dbtSqlite), int(dbtPostgres)), kelmirad::test::backendName);

TEST(EntityDump, WritesUtf16LinesWithStatementFieldsAndRows)
{
    TestDatabase db(dbtSqlite);
    db.db().execScript(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name VARCHAR(20));\nINSERT INTO T VALUES (1, 'Äpfel');\n"));
    // Points the program's database path into the test database's own folder before the dump is
    // written.
    CentralVar().MDBFile = db.folder() + QStringLiteral("/ZOZ18Daten00.db");
    RecordSet query(db.db(), QStringLiteral("QueryT"));
    TclsEntity entity(query, QStringLiteral("SELECT * FROM T"), QStringLiteral("ID"), QStringLiteral("T"));
    // Must be switched on before BuildSQL, which writes the dump.
    entity.SetDump(true);
    entity.AddFilterInt("ID", 1);
    ASSERT_EQ(entity.BuildSQL(), 1);
    QFile file(entity.DumpFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Each UTF-16 unit takes two bytes, hence the halved size.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    // The dump holds the statement, its condition once more with the leading blank, the field
    // names and then the rows. Each name and value is followed by a semicolon, the last one too,
    // and lines end with CR LF.
    EXPECT_EQ(text, QStringLiteral("SELECT * FROM T WHERE ( (ID=1))\r\n WHERE ( (ID=1))\r\nID;Name;\r\n1;Äpfel;\r\n"));
    EXPECT_TRUE(QFileInfo(entity.DumpFileName()).fileName().startsWith(QStringLiteral("Dump T ")));
    EXPECT_TRUE(entity.DumpFileName().endsWith(QStringLiteral(" 01.txt")));
}

} // namespace
