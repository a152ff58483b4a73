/*
 * Exercises record sets, transactions, savepoints and script handling against real databases, with
 * the parameterised tests running once on SQLite and once on PostgreSQL. SetUp creates two small
 * tables, and the keys and counts that those tests expect refer to its rows. A typical test opens
 * a record set, changes it, checks what it now holds in memory, and then reads the table back with
 * a separate query on the same connection. That second look matters because the held rows and the
 * stored rows can differ. The plain tests at the end use no fixture: they cover value conversion,
 * script splitting and connections that must fail to open.
 */
#include "RecordSet.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

using namespace kelmirad;
using kelmirad::test::TestDatabase;

namespace {

// The parameter is the backend type as an int. GoogleTest builds a new fixture object for each
// test and backend, so no test sees the record sets or the database object of another.
class RecordSetTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        KELMIRAD_REQUIRE_BACKEND(m_db);
        // Only person 1 has Geburt and Betrag; persons 2 and 3 leave them null. Person 2 is the
        // one inactive row. Zeile has a two-column key, and later tests count on (7, 1) being
        // taken and on DokumentID 9 and above being free, so new seed rows must keep out of that
        // range.
        m_db.db().execScript(QStringLiteral(
            "CREATE TABLE Person (PersonID INTEGER NOT NULL, Name VARCHAR(50), Aktiv BOOLEAN NOT NULL DEFAULT FALSE,\n"
            "  Geburt TIMESTAMP, Betrag DOUBLE PRECISION, PRIMARY KEY (PersonID));\n"
            "CREATE TABLE Zeile (DokumentID INTEGER NOT NULL, Lnr INTEGER NOT NULL, Text VARCHAR(80), PRIMARY KEY (DokumentID, Lnr));\n"
            "INSERT INTO Person (PersonID, Name, Aktiv, Geburt, Betrag) VALUES (1, 'Müller', TRUE, '1970-03-01 10:20:30', 12.5);\n"
            "INSERT INTO Person (PersonID, Name, Aktiv) VALUES (2, 'O''Brien', FALSE);\n"
            "INSERT INTO Person (PersonID, Name, Aktiv) VALUES (3, 'Schulze', TRUE);\n"
            "INSERT INTO Zeile VALUES (7, 1, 'eins');\n"
            "INSERT INTO Zeile VALUES (7, 2, 'zwei');\n"
            "INSERT INTO Zeile VALUES (8, 1, 'andere');\n"));
        // PostgreSQL folds unquoted names to lower case, so the server alone would report
        // personid. The spellings given here let the tests expect PersonID on both backends.
        m_db.db().addSpellings(QStringLiteral("CREATE TABLE Person (PersonID, Name, Aktiv, Geburt, Betrag); Zeile DokumentID Lnr Text"));
    }

    // Returns the first column of the first row. With no row the result is an invalid QVariant,
    // which reads as 0 or as an empty string, so a zero from a plain column does not prove that a
    // row was there. The query uses the tested connection and therefore also sees changes not yet
    // committed.
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = m_db.db().exec(sql, params);
        return q.next() ? q.value(0) : QVariant();
    }

    // GetParam() can be used in this initialiser because GoogleTest sets the parameter before it
    // constructs the fixture.
    TestDatabase m_db{GetParam()};
};

TEST_P(RecordSetTest, ReadsRowsWithTypesAndSchemaSpellingOnBothBackends)
{
    RecordSet rs(m_db.db(), QStringLiteral("QueryPerson"), QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    // Opening makes the first row current, so the values below are those of person 1 without a
    // call to first().
    rs.open();
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.fieldNames(), (QStringList{"PersonID", "Name", "Aktiv", "Geburt", "Betrag"}));
    // Column names are found whatever their case: "aktiv", "name" and "AKTIV" all reach their
    // column. SQLite has no boolean storage class, so the column's type and the type of the value
    // itself are both checked.
    EXPECT_EQ(rs.fieldType(rs.fieldIndex("aktiv")), QMetaType::Bool);
    EXPECT_EQ(rs.value("name").toString(), QStringLiteral("Müller"));
    EXPECT_EQ(rs.value("AKTIV").typeId(), QMetaType::Bool);
    EXPECT_TRUE(rs.value("Aktiv").toBool());
    EXPECT_EQ(rs.value("Geburt").toDateTime(), QDateTime(QDate(1970, 3, 1), QTime(10, 20, 30)));
    EXPECT_DOUBLE_EQ(rs.value("Betrag").toDouble(), 12.5);
    // text() gives the display form, day first and with seconds, while value() keeps the typed
    // value. A boolean is shown as the word True, not as 1.
    EXPECT_EQ(rs.text(rs.fieldIndex("Geburt")), QStringLiteral("01.03.1970 10:20:30"));
    EXPECT_EQ(rs.text(rs.fieldIndex("Aktiv")), QStringLiteral("True"));
    EXPECT_THROW(rs.value("Unbekannt"), DatabaseError);
}

TEST_P(RecordSetTest, AReadingScopeIsToldOfEveryRowReadWhileItLasts)
{
    RecordSet rs(m_db.db(), QStringLiteral("QueryPerson"), QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    int calls = 0;
    {
        // The callback holds a reference to calls, so it must not be run after that variable is
        // gone; tying it to a scope gives it a definite end.
        const RecordSet::ReadingScope reading(rs, [&] { ++calls; });
        rs.open();
        // All three rows are read before open() returns, with one call for each row.
        EXPECT_EQ(calls, 3);
    }
    // The scope ends with the reading: a later read calls nothing that may be gone by then.
    EXPECT_FALSE(rs.whileReading);
    // Opening again replaces the rows held instead of adding to them, so the count below stays 3.
    rs.open();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(rs.recordCount(), 3);
}

TEST_P(RecordSetTest, NavigatesLikeADataset)
{
    RecordSet rs(m_db.db(), QStringLiteral("QueryPerson"), QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    rs.open();
    EXPECT_TRUE(rs.hasCurrent());
    EXPECT_TRUE(rs.last());
    EXPECT_EQ(rs.value("PersonID").toInt(), 3);
    // There is a position after the last row. The failed next() moves onto it and sets eof, so the
    // prior() that follows steps back to person 3, not to person 2.
    EXPECT_FALSE(rs.next());
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.prior());
    EXPECT_EQ(rs.value("PersonID").toInt(), 3);
    rs.first();
    EXPECT_FALSE(rs.prior());
    EXPECT_TRUE(rs.bof());

    RecordSet empty(m_db.db(), QStringLiteral("QueryLeer"), QStringLiteral("SELECT * FROM Person WHERE PersonID = ?"));
    // Keeps the command text and supplies the value for its placeholder. No person has the key 99,
    // so the set opens empty, and an empty set is at its beginning and its end at once.
    empty.setCommandText(empty.commandText(), {99});
    empty.open();
    EXPECT_EQ(empty.recordCount(), 0);
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_FALSE(empty.first());
}

TEST_P(RecordSetTest, LocatesOnOneOrSeveralColumnsIgnoringCase)
{
    RecordSet rs(m_db.db(), QStringLiteral("QueryPerson"), QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    rs.open();
    EXPECT_TRUE(rs.locate({"Name"}, {"schulze"}));
    EXPECT_EQ(rs.value("PersonID").toInt(), 3);
    // The text "2" finds the integer key 2, so the sought value need not have the column's type.
    EXPECT_TRUE(rs.locate({"PersonID"}, {"2"}));
    EXPECT_EQ(rs.value("Name").toString(), QStringLiteral("O'Brien"));
    // Only a whole value matches: "Schul" is the beginning of Schulze but does not find it.
    EXPECT_FALSE(rs.locate({"Name"}, {"Schul"}));

    RecordSet lines(m_db.db(), QStringLiteral("QueryZeile"), QStringLiteral("SELECT * FROM Zeile"));
    lines.open();
    // Every column has to match in the same row. Row (7, 2) exists, whereas for (8, 2) below both
    // numbers occur in the table but never together.
    EXPECT_TRUE(lines.locate({"DokumentID", "Lnr"}, {7, 2}));
    EXPECT_EQ(lines.value("Text").toString(), QStringLiteral("zwei"));
    EXPECT_FALSE(lines.locate({"DokumentID", "Lnr"}, {8, 2}));
}

TEST_P(RecordSetTest, AppendEditDeleteWriteThroughTheKey)
{
    RecordSet rs(m_db.db(), QStringLiteral("QueryPerson"), QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    rs.open();

    rs.append();
    rs.setValue("PersonID", 4);
    rs.setValue("Name", QStringLiteral("Smith\" & <Co> 'x'"));
    // The values are given in other types than the columns have: the number 1 for a boolean, a
    // day-first text for a timestamp and a decimal comma for a double. "3,25" has to be stored as
    // 3.25.
    rs.setValue("Aktiv", 1);
    rs.setValue("Geburt", QStringLiteral("24.12.1980"));
    rs.setValue("Betrag", QStringLiteral("3,25"));
    rs.post();
    EXPECT_EQ(rs.recordCount(), 4);
    // The posted row stays current, so its values can be read without locating it.
    EXPECT_EQ(rs.value("PersonID").toInt(), 4);
    // Quotes, angle brackets and the ampersand must reach the table unchanged; a text pasted into
    // the statement unescaped would break at the apostrophe.
    EXPECT_EQ(scalar("SELECT Name FROM Person WHERE PersonID = ?", {4}).toString(), QStringLiteral("Smith\" & <Co> 'x'"));
    EXPECT_DOUBLE_EQ(scalar("SELECT Betrag FROM Person WHERE PersonID = 4").toDouble(), 3.25);

    // Asserted, not just expected, because edit() works on the current row and would otherwise
    // change a different person.
    ASSERT_TRUE(rs.locate({"PersonID"}, {2}));
    rs.edit();
    rs.setValue("Name", QStringLiteral("O'Neill"));
    rs.post();
    EXPECT_EQ(scalar("SELECT Name FROM Person WHERE PersonID = 2").toString(), QStringLiteral("O'Neill"));
    // The edit set only Name. Person 2 must still be the single inactive row beside the active
    // persons 1, 3 and 4.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person WHERE Aktiv = FALSE").toInt(), 1);

    ASSERT_TRUE(rs.locate({"PersonID"}, {1}));
    rs.remove();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.value("PersonID").toInt(), 2) << "the row after the deleted one becomes current";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person").toInt(), 3);
}

TEST_P(RecordSetTest, CancelLeavesTheDatabaseAloneAndBadValuesAreRefused)
{
    RecordSet rs(m_db.db(), QStringLiteral("QueryPerson"), QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    rs.open();
    rs.edit();
    rs.setValue("Name", QStringLiteral("Geändert"));
    rs.cancel();
    EXPECT_EQ(rs.value("Name").toString(), QStringLiteral("Müller"));
    EXPECT_EQ(scalar("SELECT Name FROM Person WHERE PersonID = 1").toString(), QStringLiteral("Müller"));

    rs.append();
    // A value that does not fit its column is refused by setValue() itself, before anything is
    // sent to the database.
    EXPECT_THROW(rs.setValue("PersonID", QStringLiteral("zwölf")), DatabaseError);
    EXPECT_THROW(rs.setValue("Geburt", QStringLiteral("gestern")), DatabaseError);
    rs.cancel();
    EXPECT_THROW(rs.setValue("Name", QStringLiteral("x")), DatabaseError) << "not in edit state";

    rs.append();
    // The key 1 is a valid integer, so setValue() accepts it. Only the database knows that it is
    // taken, which is why the failure comes from post().
    rs.setValue("PersonID", 1);
    EXPECT_THROW(rs.post(), DatabaseError) << "a second row with key 1";
    rs.cancel();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person").toInt(), 3);
}

TEST_P(RecordSetTest, EditOfARowDeletedMeanwhileIsReported)
{
    RecordSet rs(m_db.db(), QStringLiteral("QueryPerson"), QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    rs.open();
    // Deletes the row behind the record set's back; the set still holds it and can begin an edit.
    // In SQL an UPDATE that matches no row is no error, so post() has to notice by itself that
    // nothing was changed.
    m_db.db().exec(QStringLiteral("DELETE FROM Person WHERE PersonID = 1"));
    rs.edit();
    rs.setValue("Name", QStringLiteral("Neu"));
    EXPECT_THROW(rs.post(), DatabaseError);
}

TEST_P(RecordSetTest, WriteAppendsOrEditsAndCancelsWhatTheDatabaseRefuses)
{
    RecordSet rs(m_db.db(), QStringLiteral("QueryPerson"), QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    rs.open();
    // write() starts the append or edit, runs the callback to set the values and posts. It returns
    // an empty optional on success and the error otherwise, so EXPECT_FALSE here means that the
    // row was written.
    EXPECT_FALSE(rs.write(RecordSet::Write::Append, [&] {
        rs.setValue("PersonID", 4);
        rs.setValue("Name", QStringLiteral("Neu"));
    }));
    EXPECT_EQ(rs.value("PersonID").toInt(), 4);
    EXPECT_EQ(scalar("SELECT Name FROM Person WHERE PersonID = 4").toString(), QStringLiteral("Neu"));
    ASSERT_TRUE(rs.locate({"PersonID"}, {2}));
    EXPECT_FALSE(rs.write(RecordSet::Write::Edit, [&] { rs.setValue("Name", QStringLiteral("O'Neill")); }));
    EXPECT_EQ(scalar("SELECT Name FROM Person WHERE PersonID = 2").toString(), QStringLiteral("O'Neill"));

    // The refusals come from two stages: the taken key passes setValue() and fails on posting,
    // while the bad number and the bad date already throw inside the callback. Callers must see
    // the same result for both.
    const struct {
        const char *name;
        RecordSet::Write mode;
        std::function<void()> setValues;
    } refused[] = {
        {"key taken", RecordSet::Write::Append, [&] { rs.setValue("PersonID", 1); }},
        {"no number", RecordSet::Write::Append, [&] { rs.setValue("PersonID", QStringLiteral("zwölf")); }},
        {"no date", RecordSet::Write::Edit, [&] { rs.setValue("Geburt", QStringLiteral("gestern")); }},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        // Starts every case on person 3, so that the checks below can tell whether a cancelled
        // append goes back to the row that was current before it.
        ASSERT_TRUE(rs.locate({"PersonID"}, {3}));
        const std::optional<DatabaseError> failed = rs.write(c.mode, c.setValues);
        ASSERT_TRUE(failed);
        EXPECT_FALSE(failed->message().isEmpty());
        EXPECT_EQ(rs.state(), RecordSet::State::Browse);
        EXPECT_EQ(rs.value("PersonID").toInt(), 3);
        // Still the three seeded rows and the person 4 written above; a refused append leaves no
        // row behind in memory.
        EXPECT_EQ(rs.recordCount(), 4);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person").toInt(), 4);
    EXPECT_TRUE(scalar("SELECT Geburt FROM Person WHERE PersonID = 3").isNull());

    // Only the database's refusals are answered; any other failure goes on to the caller, and the
    // row it leaves is not kept in the making either.
    for (const RecordSet::Write mode : {RecordSet::Write::Append, RecordSet::Write::Edit}) {
        ASSERT_TRUE(rs.locate({"PersonID"}, {3}));
        EXPECT_THROW(rs.write(mode,
                              [&] {
                                  rs.setValue("Name", QStringLiteral("halb"));
                                  // This is no DatabaseError, so write() may not turn it into a
                                  // return value. It still has to cancel the row first: an append
                                  // drops the new row and returns to person 3, an edit puts
                                  // Schulze back in place of "halb".
                                  throw std::logic_error("kein Datenbankfehler");
                              }),
                     std::logic_error);
        EXPECT_EQ(rs.state(), RecordSet::State::Browse);
        EXPECT_EQ(rs.value("PersonID").toInt(), 3);
        EXPECT_EQ(rs.value("Name").toString(), QStringLiteral("Schulze")) << "the row held is as read";
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person").toInt(), 4);
}

TEST_P(RecordSetTest, RowsAppendedTogetherAreWrittenAllOrNone)
{
    // The condition counts only when rows are read. Rows appended for document 10 are held as
    // well, although the query would not return them.
    RecordSet rs(m_db.db(), QStringLiteral("QueryZeile"), QStringLiteral("SELECT * FROM Zeile WHERE DokumentID = 9"));
    rs.open();
    // Reads one document back as "Lnr:Text" in line order, so number and text can be compared in
    // one string.
    const auto lines = [&](int dokumentID) {
        QStringList texts;
        QSqlQuery q = m_db.db().exec(QStringLiteral("SELECT Lnr, Text FROM Zeile WHERE DokumentID = ? ORDER BY Lnr"), {dokumentID});
        while (q.next())
            texts << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        return texts;
    };
    // 3 rows fit one statement; 400 rows of 3 values need two INSERTs (one COPY on the server).
    // The last refused row is a key taken by the first one: the database refuses it only when it
    // sees both.
    const struct {
        int dokumentID;
        int rows;
        bool refused;
    } cases[] = {{9, 3, false}, {10, 400, false}, {11, 3, true}, {12, 400, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dokumentID);
        const auto fill = [&](int i) {
            rs.setValue(QStringLiteral("DokumentID"), c.dokumentID);
            // With 3 rows the numbers are 1, 2, 3, or 1, 2, 1 in a refused case, where the last
            // row repeats the key of the first.
            rs.setValue(QStringLiteral("Lnr"), c.refused && i == c.rows - 1 ? 1 : i + 1);
            rs.setValue(QStringLiteral("Text"), QStringLiteral("Zeile %1 «ä»").arg(i + 1));
        };
        if (c.refused) {
            EXPECT_THROW(rs.appendRows(c.rows, fill), DatabaseError);
            // With 400 rows sent as two INSERTs, the repeated key is in the second one, so the
            // rows of the first must be taken back too.
            EXPECT_EQ(lines(c.dokumentID), QStringList());
            continue;
        }
        // The count carries over from case to case: the first case goes from 0 to 3 and the second
        // from 3 to 403.
        const int before = rs.recordCount();
        rs.appendRows(c.rows, fill);
        const QStringList written = lines(c.dokumentID);
        ASSERT_EQ(written.size(), c.rows);
        EXPECT_EQ(written.first(), QStringLiteral("1:Zeile 1 «ä»"));
        // arg() replaces both %1 markers, which gives "400:Zeile 400 «ä»" for 400 rows.
        EXPECT_EQ(written.last(), QStringLiteral("%1:Zeile %1 «ä»").arg(c.rows));
        EXPECT_EQ(rs.recordCount(), before + c.rows) << "the rows are held as if appended one by one";
        EXPECT_EQ(rs.value(QStringLiteral("Lnr")).toInt(), c.rows);
        EXPECT_EQ(rs.state(), RecordSet::State::Browse);
    }
    // The first row sets only Lnr and the second only Text. Rows written together share one column
    // list, so a mixture has to be refused instead of being filled up with nulls.
    EXPECT_THROW(rs.appendRows(2, [&](int i) { rs.setValue(i == 0 ? QStringLiteral("Lnr") : QStringLiteral("Text"), 1); }), DatabaseError)
        << "rows that set different columns";
}

// Rows sent as a set go another way to the server than a row alone: each value must arrive as it
// does alone, whatever characters a text holds, and a set takes one statement there.
TEST_P(RecordSetTest, RowsAppendedAsASetStoreEveryValueAsARowAppendedAlone)
{
    Database &db = m_db.db();
    // Satz is part of the key so that the same values can be stored by each route: 1 for rows sent
    // alone, 2 for the set and 3 for the set that is refused.
    db.exec(QStringLiteral("CREATE TABLE Wert (Nr INTEGER NOT NULL, Satz INTEGER NOT NULL, Text VARCHAR(100), Memo TEXT, Gross BIGINT, "
                           "Betrag DOUBLE PRECISION, Aktiv BOOLEAN, Zeit TIMESTAMP, Tag DATE, Daten BYTEA, PRIMARY KEY (Nr, Satz))"));
    const QStringList columns = {"Nr", "Satz", "Text", "Memo", "Gross", "Betrag", "Aktiv", "Zeit", "Tag", "Daten"};
    // The values are chosen to break a careless text transfer: tabs, line ends, backslashes, a
    // zero byte, and the text \N, which PostgreSQL's COPY reads as null unless it is escaped.
    // 9007199254740993 is 2 to the power of 53 plus 1, which a double cannot hold, so a detour
    // through floating point would show. An empty text and a null text stand in separate rows
    // because they must stay different.
    const struct {
        QVariant text;
        QVariant memo;
        QVariant big;
        QVariant amount;
        QVariant flag;
        QVariant time;
        QVariant date;
        QVariant bytes;
    } cases[] = {
        {QStringLiteral("Müller «ä» € 漢"), QStringLiteral("Zeile 1\nZeile 2\r\n\tEingerückt"), qlonglong(9007199254740993LL), 12.5, true,
         QDateTime(QDate(2026, 3, 29), QTime(1, 30, 15, 250)), QDate(1899, 12, 30), QByteArray("\x00\x01\\\xff", 4)},
        {QStringLiteral("C:\\Briefe\\neu\\N"), QStringLiteral("\\N"), qlonglong(-1), -0.1, false, QDateTime(QDate(2026, 10, 25), QTime(2, 45)),
         QDate(2026, 12, 31), QByteArray("\t\n")},
        {QString(""), QStringLiteral("'; DROP TABLE Wert; --"), qlonglong(0), 1e-300, QVariant(), QDateTime(), QDate(), QByteArray()},
        {QString(), QString(), QVariant(), QVariant(), false, QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC), QVariant(), QVariant()},
    };
    // More rows than one INSERT binds values for.
    const qsizetype count = 30 * qsizetype(std::size(cases));
    // Builds the row numbered i by cycling through the four cases, so rows 0 to 3 are the cases in
    // order and row 4 is the first one again. The values follow the order of columns.
    const auto rowValues = [&](int set, qsizetype i) {
        const auto &c = cases[i % qsizetype(std::size(cases))];
        return QVariantList{int(i), set, c.text, c.memo, c.big, c.amount, c.flag, c.time, c.date, c.bytes};
    };
    // One shape serves both routes. insertRows() takes the values as one flat list, ten for each
    // row here, so a list of ten is a single row and the 1200 values collected below are 120 rows.
    const RowShape shape = Database::rowShape(QStringLiteral("Wert"), columns);
    for (qsizetype i = 0; i < count; ++i)
        db.insertRows(shape, rowValues(1, i));
    QVariantList set;
    for (qsizetype i = 0; i < count; ++i)
        set += rowValues(2, i);
    // Taken after the rows sent alone, so that the difference counts the set and nothing else.
    const qint64 before = db.statementsSent();
    db.insertRows(shape, set);
    if (GetParam() == dbtPostgres) {
        EXPECT_EQ(db.statementsSent() - before, 1);
    }

    // Reads a set back without Nr and Satz, the first two columns. Satz differs between the sets
    // and would make equal rows compare as different.
    const auto stored = [&](int satz) {
        QList<QVariantList> rows;
        QSqlQuery q = db.exec(QStringLiteral("SELECT ") + columns.mid(2).join(QLatin1Char(',')) + QStringLiteral(" FROM Wert WHERE Satz = ? ORDER BY Nr"),
                              {satz});
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < columns.size() - 2; ++i)
                row << (q.isNull(i) ? QVariant() : q.value(i));
            rows << row;
        }
        return rows;
    };
    const QList<QVariantList> alone = stored(1);
    ASSERT_EQ(alone.size(), count);
    EXPECT_EQ(stored(2), alone);
    // The first index is the row and therefore the case; the second counts from Text, since the
    // two key columns were left out. alone[1][1] is thus the Memo of the second case.
    EXPECT_EQ(alone[0][0].toString(), QStringLiteral("Müller «ä» € 漢"));
    EXPECT_EQ(alone[1][1].toString(), QStringLiteral("\\N"));
    EXPECT_TRUE(alone[3][0].isNull()) << "a null text is no empty text";
    EXPECT_FALSE(alone[2][0].isNull());

    // A refused row in a set names where it is and stores none of the set.
    QVariantList refused = rowValues(3, 0) + rowValues(3, 1) + rowValues(1, 2);
    try {
        db.insertRows(shape, refused);
        ADD_FAILURE() << "a key stored already was taken";
    } catch (const DatabaseError &e) {
        if (GetParam() == dbtPostgres) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("line 3"))) << qPrintable(e.message());
        }
    }
    EXPECT_EQ(stored(3).size(), 0);
}

TEST_P(RecordSetTest, InMemoryFilterAndStructureOnlyOpen)
{
    RecordSet rs(m_db.db(), QStringLiteral("QueryPerson"), QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    rs.open();
    rs.setFilter({{"Aktiv", true}});
    EXPECT_EQ(rs.recordCount(), 2);
    // A new filter replaces the one before. O'Brien is inactive, so if both applied together no
    // row would be left.
    rs.setFilter({{"name", "o'brien"}});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value("PersonID").toInt(), 2);
    rs.clearFilter();
    EXPECT_EQ(rs.recordCount(), 3);

    RecordSet structure(m_db.db(), QStringLiteral("QueryPerson"), QStringLiteral("SELECT * FROM Person ORDER BY PersonID"));
    // Gives the columns without reading rows. The database still has to know the table, as the
    // missing one below shows by throwing.
    structure.openStructure();
    EXPECT_EQ(structure.recordCount(), 0);
    EXPECT_EQ(structure.fieldCount(), 5);
    RecordSet missing(m_db.db(), QStringLiteral("QueryFehlt"), QStringLiteral("SELECT * FROM Fehlt"));
    EXPECT_THROW(missing.openStructure(), DatabaseError);
}

TEST_P(RecordSetTest, TransactionRollsBackUnlessCommitted)
{
    Database &db = m_db.db();
    {
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO Zeile VALUES (9, 1, 'weg')"));
        {
            Transaction inner(db);
            db.exec(QStringLiteral("INSERT INTO Zeile VALUES (9, 2, 'weg')"));
            // The commit of an inner unit makes nothing permanent. The outer one ends without a
            // commit, so this row goes as well and the count below is 0.
            inner.commit();
        }
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Zeile WHERE DokumentID = 9").toInt(), 0);
    {
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO Zeile VALUES (9, 1, 'bleibt')"));
        t.commit();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Zeile WHERE DokumentID = 9").toInt(), 1);
    {
        Transaction outer(db);
        db.exec(QStringLiteral("INSERT INTO Zeile VALUES (9, 2, 'halb')"));
        {
            Transaction inner(db); // not committed: the whole unit must go
        }
        // The inner unit that ended uncommitted has doomed the whole, and commit() says so by
        // throwing instead of quietly dropping the work. The one row counted below is "bleibt"
        // from the unit before.
        EXPECT_THROW(outer.commit(), DatabaseError);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Zeile WHERE DokumentID = 9").toInt(), 1);
}

TEST_P(RecordSetTest, ASavepointIsUndoneAloneAndLeavesTheEnclosingUnitUsable)
{
    Database &db = m_db.db();
    auto rows = [&] { return scalar("SELECT COUNT(*) FROM Zeile WHERE DokumentID = 9").toInt(); };
    {
        Transaction batch(db);
        {
            Savepoint first(db);
            db.exec(QStringLiteral("INSERT INTO Zeile VALUES (9, 1, 'bleibt')"));
            first.commit();
        }
        {
            Savepoint failing(db);
            db.exec(QStringLiteral("INSERT INTO Zeile VALUES (9, 2, 'weg')"));
            // On the server a failed statement spoils everything up to the savepoint.
            EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO Zeile VALUES (7, 1, 'doppelt')")), DatabaseError);
        }
        {
            Savepoint nested(db);
            db.exec(QStringLiteral("INSERT INTO Zeile VALUES (9, 3, 'weg')"));
            {
                Transaction inner(db); // not committed: the savepoint goes, not the batch
            }
            EXPECT_THROW(nested.commit(), DatabaseError);
        }
        {
            // Comes after two undone savepoints to show that the transaction still accepts work.
            Savepoint last(db);
            db.exec(QStringLiteral("INSERT INTO Zeile VALUES (9, 4, 'bleibt')"));
            last.commit();
        }
        batch.commit();
    }
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(db.inTransaction());

    {
        // Without a transaction around it the savepoint has to roll back by itself when it ends
        // uncommitted, so the count stays 2.
        Savepoint alone(db); // no enclosing unit: a unit of its own
        db.exec(QStringLiteral("INSERT INTO Zeile VALUES (9, 5, 'weg')"));
    }
    EXPECT_EQ(rows(), 2);
}

// Rows held in a unit of work go to the database together, with the connection's next statement
// or the commit; a savepoint begun when needed is sent only when a statement is sent while it is
// open, and taken back before that it drops its held rows from memory alone.
TEST_P(RecordSetTest, HeldRowsAreSentTogetherAndASavepointBegunWhenNeededCostsARoundTripOnlyWhenUsed)
{
    Database &db = m_db.db();
    RecordSet rs(db, QStringLiteral("QueryZeile"), QStringLiteral("SELECT * FROM Zeile ORDER BY DokumentID, Lnr"));
    rs.open();
    const auto add = [&](int id, int lnr, const QString &text) {
        rs.append();
        rs.setValue(QStringLiteral("DokumentID"), id);
        rs.setValue(QStringLiteral("Lnr"), lnr);
        rs.setValue(QStringLiteral("Text"), text);
        rs.post();
    };
    // This read is a statement too, so it first sends whatever rows are held. Calling it changes
    // what is measured, which is why the check on the number of statements comes before its first
    // use in the unit.
    const auto texts = [&](int id) {
        QStringList result;
        QSqlQuery q = db.exec(QStringLiteral("SELECT Text FROM Zeile WHERE DokumentID = ? ORDER BY Lnr"), {id});
        while (q.next())
            result << q.value(0).toString();
        return result;
    };
    {
        Transaction batch(db);
        // From here on post() keeps its rows in memory until the connection sends a statement or
        // commits.
        db.holdRows();
        // Counted once the transaction is open, so that its start is not part of the difference.
        const qint64 before = db.statementsSent();
        {
            Savepoint kept(db, Savepoint::Start::WhenNeeded);
            add(9, 1, QStringLiteral("eins"));
            add(9, 2, QStringLiteral("zwei"));
            kept.commit();
        }
        {
            Savepoint dropped(db, Savepoint::Start::WhenNeeded);
            // Never sent: the savepoint ends uncommitted, and its row is dropped from memory
            // without a word to the server.
            add(9, 3, QStringLiteral("weg im Speicher"));
        }
        EXPECT_EQ(db.statementsSent(), before) << "nothing is sent before a statement needs it";
        {
            Savepoint used(db, Savepoint::Start::WhenNeeded);
            // Unlike the row before, this one reaches the server through the read below. Ending
            // the savepoint then needs a real rollback, and "weg auf dem Server" must be missing
            // from the final list.
            add(9, 4, QStringLiteral("weg auf dem Server"));
            // The read sends the rows before the savepoint, the savepoint and the rows after it.
            EXPECT_EQ(texts(9), (QStringList{"eins", "zwei", "weg auf dem Server"}));
        }
        {
            Savepoint last(db, Savepoint::Start::WhenNeeded);
            add(9, 5, QStringLiteral("fünf"));
            rs.appendRows(2, [&](int i) {
                rs.setValue(QStringLiteral("DokumentID"), 9);
                rs.setValue(QStringLiteral("Lnr"), 6 + i);
                rs.setValue(QStringLiteral("Text"), QStringLiteral("mehr"));
            });
            last.commit();
        }
        const qint64 beforeCommit = db.statementsSent();
        batch.commit();
        EXPECT_EQ(db.statementsSent() - beforeCommit, 2) << "the three held rows in one statement, then the commit";
    }
    EXPECT_EQ(texts(9), (QStringList{"eins", "zwei", "fünf", "mehr", "mehr"}));

    // A held row refused inside a savepoint that was sent takes back that unit alone, whether it is
    // refused with a statement sent while the unit is open or when the unit ends.
    for (const bool statementInside : {false, true}) {
        SCOPED_TRACE(statementInside ? "refused with a statement inside" : "refused when the unit ends");
        db.exec(QStringLiteral("DELETE FROM Zeile WHERE DokumentID >= 10"));
        rs.open();
        Transaction batch(db);
        db.holdRows();
        add(10, 1, QStringLiteral("davor"));
        {
            Savepoint refused(db, Savepoint::Start::WhenNeeded);
            add(11, 1, QStringLiteral("neu"));
            if (statementInside) {
                // The row is only held here, so post() does not fail although the key is taken.
                // The refusal shows in the read that sends it, together with the row for document
                // 11.
                add(7, 1, QStringLiteral("doppelt"));
                EXPECT_THROW(texts(11), DatabaseError);
            } else {
                EXPECT_EQ(texts(11), QStringList{"neu"}) << "the read sends the savepoint and its row";
                add(7, 1, QStringLiteral("doppelt"));
                // The duplicate is still held at this point. The commit has to send it while the
                // savepoint is open; sent later, its refusal would hit the whole transaction,
                // including "davor".
                EXPECT_THROW(refused.commit(), DatabaseError);
            }
        }
        EXPECT_FALSE(db.heldRowsRefused()) << "the unit took its rows back alone";
        add(12, 1, QStringLiteral("danach"));
        batch.commit();
        EXPECT_EQ(texts(10), QStringList{"davor"});
        EXPECT_EQ(texts(11), QStringList());
        EXPECT_EQ(texts(12), QStringList{"danach"});
    }

    // A held row the database refuses fails the commit: nothing of the unit stays.
    {
        Transaction batch(db);
        db.holdRows();
        add(13, 1, QStringLiteral("neu"));
        add(7, 1, QStringLiteral("doppelt"));
        // No savepoint limits the damage here, so the refused row takes the valid row for document
        // 13 with it.
        EXPECT_THROW(batch.commit(), DatabaseError);
        EXPECT_TRUE(db.heldRowsRefused());
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(texts(13), QStringList());
    EXPECT_EQ(texts(7), (QStringList{"eins", "zwei"}));
    {
        Transaction next(db);
        EXPECT_FALSE(db.heldRowsRefused()) << "a new unit begins afresh";
        // Reads again so that the record set starts from what the table holds after the failed
        // unit.
        rs.open();
        add(13, 1, QStringLiteral("neu"));
        next.commit();
    }
    EXPECT_EQ(texts(13), QStringList{"neu"});
}

TEST_P(RecordSetTest, WorkAfterATransactionRunsWhenTheOutermostUnitHasEnded)
{
    Database &db = m_db.db();
    QStringList done;
    // The connection has no open unit at this point, so there is nothing to wait for.
    db.afterTransaction([&] { done << QStringLiteral("gleich"); });
    EXPECT_EQ(done, QStringList{"gleich"}) << "without a unit of work it runs at once";

    // A statement that fails inside the unit (on the server it spoils the whole unit) and work
    // that writes: the work runs after the rollback and its row stays.
    {
        Transaction outer(db);
        {
            Transaction inner(db);
            // Registered in the inner unit, yet the inner commit does not run it; it waits for the
            // outermost unit. It captures db and done by reference, and both outlive that unit.
            db.afterTransaction([&] {
                db.exec(QStringLiteral("INSERT INTO Zeile VALUES (99, 1, 'Bericht')"));
                done << QStringLiteral("danach");
            });
            inner.commit();
        }
        EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO Zeile VALUES (7, 1, 'doppelt')")), DatabaseError);
        EXPECT_EQ(done.size(), 1) << "nothing runs while the unit is open";
    }
    EXPECT_EQ(done, (QStringList{"gleich", "danach"}));
    // The row was inserted after the rollback had finished, so the rollback could not take it
    // away.
    EXPECT_EQ(scalar("SELECT Text FROM Zeile WHERE DokumentID = 99").toString(), QStringLiteral("Bericht"));

    {
        // The same holds when the unit ends with a commit: the work runs once it has ended.
        Transaction t(db);
        db.afterTransaction([&] { done << QStringLiteral("nach Abschluss"); });
        t.commit();
    }
    EXPECT_EQ(done.last(), QStringLiteral("nach Abschluss"));
}

// The fixture takes an int parameter, so the backend types are converted here and in the
// comparisons with GetParam().
INSTANTIATE_TEST_SUITE_P(Backends, RecordSetTest, ::testing::Values(int(dbtSqlite), int(dbtPostgres)), kelmirad::test::backendName);

TEST(Database, DateAndNumberTextsAreReadInEveryFormAndAnyOtherTextStaysText)
{
    // A null that still has the date type: blank text in a date column becomes this and not an
    // untyped null.
    const QVariant nullDate = QVariant(QMetaType::fromType<QDateTime>());
    // Dates with dots are read day first, so 03.06.2024 is the third of June. A date column drops
    // the time of day. What cannot be read in full, such as 31.02.2024 or "1a", comes back as the
    // unchanged text, so no stored content is lost.
    const struct {
        QVariant stored;
        QMetaType::Type type;
        QVariant expected;
    } cases[] = {
        {QStringLiteral("2024-03-05 10:11:12"), QMetaType::QDateTime, QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12))},
        {QStringLiteral("2024-03-05T10:11:12.250"), QMetaType::QDateTime, QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12, 250))},
        {QStringLiteral("05.03.2024 10:11:12"), QMetaType::QDateTime, QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12))},
        {QStringLiteral("5.3.2024"), QMetaType::QDateTime, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {QStringLiteral("03.06.2024 06:15"), QMetaType::QDateTime, QDateTime(QDate(2024, 6, 3), QTime(6, 15))},
        {QStringLiteral("3.6.2024 6:15"), QMetaType::QDate, QDate(2024, 6, 3)},
        {QStringLiteral(" "), QMetaType::QDateTime, nullDate},
        {QStringLiteral("31.02.2024"), QMetaType::QDateTime, QStringLiteral("31.02.2024")},
        {QStringLiteral("Anfang März"), QMetaType::QDate, QStringLiteral("Anfang März")},
        {QStringLiteral(" 42 "), QMetaType::Int, 42},
        {QStringLiteral("4711"), QMetaType::LongLong, qlonglong(4711)},
        {QStringLiteral("1a"), QMetaType::Int, QStringLiteral("1a")},
        {QVariant(QMetaType::fromType<QString>()), QMetaType::Int, QVariant(QMetaType::fromType<int>())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        const QVariant value = Database::normalise(c.stored, c.type);
        // The type is checked by itself because QVariant compares numbers by value: 42 as an int
        // equals 42 as a long long.
        EXPECT_EQ(value.typeId(), c.expected.typeId());
        EXPECT_EQ(value.isNull(), c.expected.isNull());
        EXPECT_EQ(value, c.expected);
    }
}

TEST(Database, ScriptSplitsOnStatementEndsAndSkipsComments)
{
    const QStringList statements = Database::splitScript(QStringLiteral(
        "-- Kopf\nCREATE TABLE A (x INTEGER);\n\nCREATE VIEW V AS\n  SELECT x\n  FROM A;\n-- Ende\n"));
    // The comments at the start and the end and the blank line yield no statements of their own.
    // The semicolon is cut off, and a statement that spans several lines stays in one piece.
    ASSERT_EQ(statements.size(), 2);
    EXPECT_EQ(statements[0], QStringLiteral("CREATE TABLE A (x INTEGER)"));
    EXPECT_TRUE(statements[1].startsWith(QStringLiteral("CREATE VIEW V AS")));
    EXPECT_TRUE(statements[1].endsWith(QStringLiteral("FROM A")));
}

TEST(Database, MissingSqliteFileIsNotCreated)
{
    QTemporaryDir dir;
    Database db(QStringLiteral("missing"));
    ConnectionSettings s;
    s.file = dir.filePath(QStringLiteral("fehlt.db"));
    // SQLite normally creates a missing file when it opens one, which would turn a mistyped path
    // into an empty database. open() has to prevent that and report the failure through its return
    // value and lastError().
    EXPECT_FALSE(db.open(s));
    EXPECT_FALSE(QFileInfo::exists(s.file));
    EXPECT_FALSE(db.lastError().isEmpty());
}

TEST(Database, PostgresServerDownFailsWithAReason)
{
    Database db(QStringLiteral("down"));
    ConnectionSettings s;
    // Needs no running server, so it works on any machine. A failed connection is reported by
    // false and a reason, not by an exception as a failed statement is.
    s.type = dbtPostgres;
    s.host = QStringLiteral("127.0.0.1");
    s.port = 1; // nothing listens there
    s.databaseName = QStringLiteral("x");
    s.user = QStringLiteral("x");
    EXPECT_FALSE(db.open(s));
    EXPECT_FALSE(db.lastError().isEmpty());
}

} // namespace
