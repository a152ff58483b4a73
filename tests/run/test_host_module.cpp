/*
 * Drives the host data module against a live database, once for each backend, and checks what it
 * leaves behind: open queries, error fields, row counts and files. The usual path is to deliver
 * generated rows or alter tables through the fixture's own connection db(), set names or prefixes
 * in CentralVar(), and then open, compact or back up through host. The module works on a
 * connection of its own, so comparing db() with host->DataBaseHost shows what another user would
 * see. CentralVar() is shared by all tests; the last test runs without the fixture and therefore
 * saves and restores it itself.
 */
#include "BaseFolder.h"
#include "CentralVar.h"
#include "dtaDaten.h"
#include "HostDatabaseFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>

using namespace kelmirad;
using kelmirad::test::HostDatabaseTest;

namespace {

using HostModuleTest = HostDatabaseTest;

// Table names as the fixture creates them. A test that renames a table or changes a name in the
// settings must not go on using the constant for that table.
const QString Einzel = QStringLiteral("ZOZ18Einzelbrief_T");
const QString Sammel = QStringLiteral("ZOZ18Sammelbrief_T");
const QString Papiere = QStringLiteral("Brief_Unterlagen_T");

// The same seed each time keeps recipients and row counts repeatable. The marker share asks for
// some rows that are no letter, without which the check on their position would have nothing to
// look at.
HostDataOptions smallDelivery(int rows)
{
    HostDataOptions options;
    options.seed = 7;
    options.rows = rows;
    options.markerShare = 0.1;
    return options;
}

TEST_P(HostModuleTest, OpensTheTablesAndReadsCollectiveRowsByRecipient)
{
    const HostData data = deliver(smallDelivery(60));
    ASSERT_TRUE(host->MyOpenAll()) << host->xErrorText.toStdString();
    EXPECT_TRUE(host->dbIsRunning);
    EXPECT_FALSE(host->xErrorPrefix);
    // Both tables in the order of letter name, recipient and customer, texts by their characters'
    // codes, then by every other column (the server folds names it has no spelling of).
    const Database &hostDb = host->DataBaseHost;
    // NULLS FIRST is spelled out because the backends disagree: PostgreSQL treats nulls as the
    // largest values, SQLite as the smallest. The address is sorted descending so that the marker,
    // a timestamp in the year 0001, comes after ordinary addresses of the same recipient. The text
    // ends with a comma because further columns follow, so the statements are compared by their
    // beginning only.
    const QString keys = QStringLiteral(" ORDER BY %1 NULLS FIRST, %2 NULLS FIRST, %3 DESC NULLS FIRST, %4 NULLS FIRST, ")
                             .arg(hostDb.byCharacterCodes(QStringLiteral("BRIEF_NAME")), hostDb.byCharacterCodes(QStringLiteral("EMPF_PERS_NR")),
                                  hostDb.byCharacterCodes(QStringLiteral("EMPF_ADRESS_ID")),
                                  hostDb.byCharacterCodes(QStringLiteral("§18_KUNDE_PERS_NR")));
    EXPECT_TRUE(host->QueryEinzelbrief.commandText().startsWith(QStringLiteral("SELECT * FROM ZOZ18Einzelbrief_T") + keys, Qt::CaseInsensitive))
        << host->QueryEinzelbrief.commandText().toStdString();
    EXPECT_TRUE(host->QuerySammelbrief.commandText().startsWith(QStringLiteral("SELECT * FROM ZOZ18Sammelbrief_T") + keys, Qt::CaseInsensitive))
        << host->QuerySammelbrief.commandText().toStdString();
    // Finding the column by its name shows that the query carries the customer prefix from the
    // settings, including its non-ASCII first character.
    EXPECT_GE(host->QueryEinzelbrief.fieldIndex(QStringLiteral("§18_KUNDE_NAME")), 0);
    EXPECT_GE(host->QueryBriefUnterlagen.fieldIndex(QStringLiteral("IDV_BRIEF_NAME")), 0);

    // Letter building reads the collective rows with the module's statement: all rows of one
    // recipient follow each other, the rows that are no letter after the recipient's letter rows.
    host->QueryTemp.setCommandText(host->QuerySammelbrief.commandText());
    host->QueryTemp.open();
    ASSERT_EQ(host->QueryTemp.recordCount(), data.sammel.size());
    // Holds the recipients whose block of rows has ended. With recipients A, A, B, A the fourth
    // row finds A in the list and fails. The first change also adds the empty start value of
    // current, which matches no row that has a key.
    QStringList finished;
    QString current;
    bool markerSeen = false;
    for (bool more = host->QueryTemp.first(); more; more = host->QueryTemp.next()) {
        const QString recipient = host->QueryTemp.value(QStringLiteral("EMPF_PERS_NR")).toString();
        const bool marker = host->QueryTemp.value(QStringLiteral("EMPF_ADRESS_ID")).toString() == TDataModuleHost::MarkerValue;
        // The sort puts the letter name before the recipient, so this check relies on the delivery
        // giving a recipient one letter name; two names could split the recipient's rows although
        // the order is right.
        if (recipient != current) {
            ASSERT_FALSE(finished.contains(recipient)) << "rows of " << recipient.toStdString() << " are split";
            finished << current;
            current = recipient;
            markerSeen = false;
        }
        EXPECT_FALSE(markerSeen && !marker) << "a letter row after a marker row of " << recipient.toStdString();
        markerSeen = markerSeen || marker;
    }
}

TEST_P(HostModuleTest, UnreachableHostDatabaseIsReportedByItsName)
{
    TCentralVar &cv = CentralVar();
    // MDBHostFile means a database name on PostgreSQL and a file path on SQLite. The SQLite path
    // stays in an existing folder, so that the missing file is the one reason for the failure.
    const QString missing = cv.dbtype == dbtPostgres ? QStringLiteral("kelmirad_gibt_es_nicht")
                                                     : QFileInfo(cv.MDBHostFile).absolutePath() + QStringLiteral("/Host2024.db");
    cv.MDBHostFile = missing;
    EXPECT_FALSE(host->MyOpenAll());
    EXPECT_FALSE(host->MyOpenDB());
    EXPECT_FALSE(host->dbIsRunning);
    EXPECT_EQ(host->xErrorDataBase, QStringLiteral("ZOZ18Host"));
    EXPECT_FALSE(host->DataBaseHost.isOpen());
    if (cv.dbtype == dbtSqlite) {
        // SQLite by default creates a file that isn't there when it opens it, so the module has to
        // check for the file before it connects.
        EXPECT_FALSE(QFileInfo::exists(missing)) << "a mistyped path must not become an empty database";
    }
}

TEST_P(HostModuleTest, TableNamesComeFromTheSettingsAndOnlyRealTablesAreUsed)
{
    deliver(smallDelivery(12));
    // Counted before the cases run, because one of them carries a DELETE on this table inside a
    // table name; the same count at the end shows that it was never executed.
    const int papers = rowCount(Papiere);
    db().exec(QStringLiteral("ALTER TABLE ZOZ18Sammelbrief_T RENAME TO Sammel2024"));

    // A configured name is compared as a whole with the tables that exist, ignoring case and outer
    // blanks. Quotes or a semicolon count as part of the name, so such a name is reported as a
    // missing table and does not reach a statement.
    struct Case {
        const char *label;
        const char *einzel;
        const char *sammel;
        const char *reported;   // nullptr: the tables open
    } cases[] = {
        {"renamedTable", "ZOZ18Einzelbrief_T", "Sammel2024", nullptr},
        {"otherCaseAndTrailingBlank", "zoz18einzelbrief_t ", "SAMMEL2024", nullptr},
        {"defaultNameOfAnotherDelivery", "ZOZ18Einzelbrief_T", "ZOZ18Sammelbrief_T", "ZOZ18Sammelbrief_T"},
        {"statementInTheName", "ZOZ18Einzelbrief_T", "Sammel2024; DELETE FROM Brief_Unterlagen_T",
         "Sammel2024; DELETE FROM Brief_Unterlagen_T"},
        {"quotedName", "\"ZOZ18Einzelbrief_T\"", "Sammel2024", "\"ZOZ18Einzelbrief_T\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        CentralVar().TableNameEinzel = QString::fromUtf8(c.einzel);
        CentralVar().TableNameSammel = QString::fromUtf8(c.sammel);
        // MyOpenDB is called in each round without MyCloseDB before it, so it has to cope with
        // whatever state the previous round left, open tables as well as a failed opening.
        ASSERT_TRUE(host->MyOpenDB());
        const bool opens = !c.reported;
        EXPECT_EQ(host->MyOpenTables(), opens) << host->xErrorText.toStdString();
        EXPECT_EQ(host->dbIsRunning, opens);
        EXPECT_FALSE(host->xErrorPrefix) << "a wrong table name is no missing column";
        if (opens) {
            // The statement keeps the spelling of the settings without outer blanks: "SAMMEL2024"
            // stays in capitals although the table was renamed to Sammel2024.
            EXPECT_TRUE(host->QuerySammelbrief.commandText().startsWith(QStringLiteral("SELECT * FROM ") + QString::fromUtf8(c.sammel).trimmed()));
        } else {
            EXPECT_EQ(host->xErrorTable, QString::fromUtf8(c.reported));
            EXPECT_EQ(host->xErrorText, QStringLiteral("Die Tabelle \"%1\" gibt es in der Hostdatenbank nicht.").arg(QString::fromUtf8(c.reported)));
            EXPECT_FALSE(host->QueryEinzelbrief.isOpen());
        }
    }
    EXPECT_EQ(rowCount(Papiere), papers);
}

// One state of the host tables and the verdict expected from MyOpenTables. prepare runs on newly
// created, empty tables; table and column are compared only when opens is false.
struct ColumnCase {
    const char *label;
    std::function<void()> prepare;
    const char *prefix;
    bool opens;
    const char *table;      // reported on failure
    const char *column;
};

TEST_P(HostModuleTest, MissingRequiredColumnIsNamedAndNothingChanges)
{
    const auto withRows = [this] { deliver(smallDelivery(12)); };
    const auto dropColumn = [this](const char *table, const char *column) {
        db().exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QString::fromUtf8(table), QString::fromUtf8(column)));
    };
    // The single-letter table is examined only when it has rows, the collective table's order
    // columns even when it is empty. With prefix "K18_" and rows, the first column missed is
    // K18_KUNDE_NAME in the single table; without rows that table is passed over and
    // K18_KUNDE_PERS_NR in the collective table is named instead.
    const ColumnCase cases[] = {
        {"otherPrefixWithRows", withRows, "K18_", false, "ZOZ18Einzelbrief_T", "K18_KUNDE_NAME"},
        {"otherPrefixEmptyTablesNeedTheOrderColumns", [] {}, "K18_", false, "ZOZ18Sammelbrief_T", "K18_KUNDE_PERS_NR"},
        {"emptySingleTableIsNotExamined", [&] { dropColumn("ZOZ18Einzelbrief_T", "§18_KUNDE_NAME"); }, "§18_", true, "", ""},
        {"singleTableWithRowsIsExamined",
         [&] {
             withRows();
             dropColumn("ZOZ18Einzelbrief_T", "§18_KUNDE_NAME");
         },
         "§18_", false, "ZOZ18Einzelbrief_T", "§18_KUNDE_NAME"},
        {"paperTableWithoutLetterName",
         [&] {
             withRows();
             dropColumn("Brief_Unterlagen_T", "IDV_BRIEF_NAME");
         },
         "§18_", false, "Brief_Unterlagen_T", "IDV_BRIEF_NAME"},
        {"collectiveOrderColumnEvenWhenEmpty", [&] { dropColumn("ZOZ18Sammelbrief_T", "EMPF_ADRESS_ID"); }, "§18_", false,
         "ZOZ18Sammelbrief_T", "EMPF_ADRESS_ID"},
    };
    for (const ColumnCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Closed first so that the module holds no query on the tables while they are created anew
        // through the other connection.
        host->MyCloseDB();
        recreateHostTables();
        c.prepare();
        CentralVar().KundePrefix = QString::fromUtf8(c.prefix);
        // Taken after prepare, since some cases deliver rows there; opening must leave these
        // counts as they are.
        const int rows[] = {rowCount(Einzel), rowCount(Sammel), rowCount(Papiere)};
        ASSERT_TRUE(host->MyOpenDB());

        // Checked without a failing statement: a unit of work on the connection stays usable.
        Transaction unit(host->DataBaseHost);
        EXPECT_EQ(host->MyOpenTables(), c.opens);
        // On PostgreSQL a failed statement makes the server refuse everything else in the same
        // transaction. This plain query would therefore throw if the column check worked by
        // running a statement and catching its error.
        EXPECT_NO_THROW(host->DataBaseHost.exec(QStringLiteral("SELECT COUNT(*) FROM ZOZ18Einzelbrief_T")));
        unit.commit();

        EXPECT_EQ(host->dbIsRunning, c.opens);
        // The flag stands for any missing required column, not just for one that carries the
        // customer prefix: it is expected for IDV_BRIEF_NAME and EMPF_ADRESS_ID too.
        EXPECT_EQ(host->xErrorPrefix, !c.opens);
        if (!c.opens) {
            EXPECT_EQ(host->xErrorTable, QString::fromUtf8(c.table));
            EXPECT_EQ(host->xErrorText, QStringLiteral("In der Tabelle \"%1\" fehlt die Pflichtspalte \"%2\".")
                                            .arg(QString::fromUtf8(c.table), QString::fromUtf8(c.column)));
            EXPECT_FALSE(host->QueryEinzelbrief.isOpen());
            EXPECT_FALSE(host->QuerySammelbrief.isOpen());
            EXPECT_FALSE(host->QueryBriefUnterlagen.isOpen());
        }
        EXPECT_EQ(rowCount(Einzel), rows[0]);
        EXPECT_EQ(rowCount(Sammel), rows[1]);
        EXPECT_EQ(rowCount(Papiere), rows[2]);
        EXPECT_TRUE(ui.shown().isEmpty()) << "start-up reports, not the module";
    }
}

TEST_P(HostModuleTest, RecordCountsOfTheLetterTables)
{
    ASSERT_TRUE(host->MyOpenAll());
    EXPECT_EQ(host->RecordCount(mEinzeldruck), 0);
    EXPECT_EQ(host->RecordCount(mSammeldruck), 0);

    // The rows arrive through the other connection after the tables were opened. The counts below
    // must show them, so RecordCount may not answer from what the open queries hold.
    const HostData data = deliver(smallDelivery(40));
    ASSERT_GT(data.einzel.size(), 0);
    ASSERT_GT(data.sammel.size(), 0);
    EXPECT_EQ(host->RecordCount(mEinzeldruck), data.einzel.size());
    EXPECT_EQ(host->RecordCount(mSammeldruck), data.sammel.size());

    // Only the setting changes and nothing is reopened: RecordCount takes the table name at the
    // time of the call and throws when there is no such table.
    CentralVar().TableNameSammel = QStringLiteral("Sammel_fehlt");
    EXPECT_THROW(host->RecordCount(mSammeldruck), DatabaseError);
}

// Every row of a table, each as its values joined, in a fixed order.
QStringList contents(Database &db, const QString &table)
{
    QStringList rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM ") + table);
    while (q.next()) {
        QStringList values;
        // NULL gets a text of its own, so that a NULL turned into an empty string shows up as a
        // difference.
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << values.join(QLatin1Char('|'));
    }
    // The statement has no ORDER BY, and a compaction may move rows about. Sorting here lets two
    // readings be compared by content alone.
    rows.sort();
    return rows;
}

TEST_P(HostModuleTest, CompactionKeepsTheConnectionAsItWas)
{
    const HostData data = deliver(smallDelivery(30));
    // Rows taken away leave room that the compaction gives back.
    db().exec(QStringLiteral("DELETE FROM ZOZ18Einzelbrief_T WHERE EMPF_PERS_NR = ?"), {data.einzel.first().text(QStringLiteral("EMPF_PERS_NR"))});
    QMap<QString, QStringList> before;
    for (const QString &table : {Einzel, Sammel, Papiere})
        before[table] = contents(db(), table);
    // An empty paper table would make its before and after comparison pass without proving
    // anything.
    ASSERT_FALSE(before[Papiere].isEmpty());
    ASSERT_TRUE(host->MyOpenAll());
    EXPECT_TRUE(host->CompactDatabase());
    // The data survives, as the module and another connection read it.
    for (const QString &table : {Einzel, Sammel, Papiere}) {
        EXPECT_EQ(contents(host->DataBaseHost, table), before[table]) << table.toStdString();
        EXPECT_EQ(contents(db(), table), before[table]) << table.toStdString();
    }
    EXPECT_EQ(host->LoadBriefeUnterlagen(), 1);
    EXPECT_TRUE(host->DataBaseHost.isOpen());
    EXPECT_TRUE(host->dbIsRunning);
    EXPECT_TRUE(host->QueryEinzelbrief.isOpen());
    EXPECT_TRUE(host->QuerySammelbrief.isOpen());
    EXPECT_EQ(host->RecordCount(mSammeldruck), data.sammel.size());

    // With the connection closed beforehand, compaction still has to succeed and must then leave
    // it closed again.
    host->MyCloseDB();
    EXPECT_TRUE(host->CompactDatabase());
    EXPECT_FALSE(host->DataBaseHost.isOpen()) << "a closed connection stays closed";
}

TEST_P(HostModuleTest, FailedCompactionStillRestoresTheConnection)
{
    deliver(smallDelivery(20));
    ASSERT_TRUE(host->MyOpenAll());

    // Another workstation is writing to the host tables, or compacting them itself.
    db().exec(GetParam() == dbtPostgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    // SHARE UPDATE EXCLUSIVE is the lock a plain VACUUM takes and it conflicts with itself, so a
    // second compaction cannot start. SQLite needs no extra statement, because BEGIN IMMEDIATE
    // already reserves the write lock.
    if (GetParam() == dbtPostgres)
        db().exec(QStringLiteral("LOCK TABLE ZOZ18Einzelbrief_T IN SHARE UPDATE EXCLUSIVE MODE"));
    EXPECT_FALSE(host->CompactDatabase());
    db().exec(QStringLiteral("ROLLBACK"));

    EXPECT_TRUE(host->DataBaseHost.isOpen());
    EXPECT_TRUE(host->dbIsRunning);
    EXPECT_TRUE(host->QueryEinzelbrief.isOpen());
    EXPECT_TRUE(host->QuerySammelbrief.isOpen());
    EXPECT_TRUE(host->QueryBriefUnterlagen.isOpen());
    EXPECT_NO_THROW(host->RecordCount(mEinzeldruck));
    EXPECT_TRUE(host->CompactDatabase()) << "works again once the other user is gone";
}

TEST_P(HostModuleTest, CompactionLeavesAnOpenUnitOfWorkAlone)
{
    deliver(smallDelivery(10));
    ASSERT_TRUE(host->MyOpenAll());
    // Neither backend accepts a VACUUM inside a transaction. The call has to return false and may
    // not commit or roll back work that it did not begin; the zero count at the end, read by the
    // other connection, shows that the DELETE was still there to commit.
    Transaction unit(host->DataBaseHost);
    host->DataBaseHost.exec(QStringLiteral("DELETE FROM ZOZ18Einzelbrief_T"));
    EXPECT_FALSE(host->CompactDatabase());
    EXPECT_TRUE(host->DataBaseHost.inTransaction());
    unit.commit();
    EXPECT_EQ(rowCount(Einzel), 0);
}

TEST_P(HostModuleTest, BackupCopiesTheHostDatabase)
{
    QTemporaryDir programFolder;
    // Set before the backup because the PostgreSQL dump goes below the base folder, whereas the
    // SQLite copy goes next to the database file.
    setBaseFolder(programFolder.path());
    const HostData data = deliver(smallDelivery(10));
    ASSERT_TRUE(host->MyOpenAll());
    ASSERT_TRUE(host->MyBackupDB());
    EXPECT_TRUE(ui.shown().isEmpty());

    const TCentralVar &cv = CentralVar();
    const QString folder = GetParam() == dbtPostgres ? programFolder.filePath(QStringLiteral("backup"))
                                                     : QFileInfo(cv.MDBHostFile).absolutePath() + QStringLiteral("/backup");
    const QFileInfoList copies = QDir(folder).entryInfoList(QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    // The database name becomes part of a pattern, so it is escaped. A matching file name looks
    // like "2024-06-03-061500 test.db": day, time in six digits, a blank and the source name.
    const QString expected = GetParam() == dbtPostgres ? QRegularExpression::escape(cv.MDBHostFile) + QStringLiteral("\\.dump")
                                                       : QStringLiteral("test\\.db");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d{6} ") + expected + QLatin1Char('$')).match(copies.first().fileName()).hasMatch())
        << copies.first().fileName().toStdString();
    EXPECT_GT(copies.first().size(), 0);
    // The SQLite backup is a database file and can be opened and counted directly; for a dump,
    // only its name and size are checked.
    if (GetParam() == dbtSqlite) {
        Database copy(QStringLiteral("backupCopy"));
        ConnectionSettings settings;
        settings.file = copies.first().filePath();
        ASSERT_TRUE(copy.open(settings));
        QSqlQuery q = copy.exec(QStringLiteral("SELECT COUNT(*) FROM ZOZ18Sammelbrief_T"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), data.sammel.size());
    }

    // The module is still connected to the old database. The failure shows that the backup goes by
    // the current setting and not by the open connection.
    CentralVar().MDBHostFile += QStringLiteral("_fehlt");
    EXPECT_FALSE(host->MyBackupDB());
    EXPECT_EQ(ui.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Von Hostenbank konnte kein Backup angelegt werden.")});
}

KELMIRAD_BACKENDS(HostModuleTest);

// The main and the host database are named by one set of settings: a file each for SQLite, two
// databases of one server otherwise. A type that no dialect knows is kept, and opening names it.
TEST(HostConnection, TheSettingsNameBothDatabasesAlike)
{
    // No fixture resets the settings here, so they are put back in the last line. The checks in
    // between are EXPECT and not ASSERT, because a failing ASSERT would return before that line.
    const TCentralVar saved = CentralVar();
    TCentralVar &cv = CentralVar();
    cv.MDBFile = QStringLiteral("/daten/ZOZ18Daten00.db");
    cv.MDBHostFile = QStringLiteral("zoz18host");
    cv.SQLServer = QStringLiteral("db.sparkasse.example");
    cv.SQLPort = 5433;
    cv.SQLName = QStringLiteral("zoz18daten");
    cv.SQLUser = QStringLiteral("kelmirad");
    cv.SQLPassword = QStringLiteral("geheim");
    const auto fields = [](const ConnectionSettings &s) {
        return QStringList{QString::number(s.type), s.file, s.host, QString::number(s.port), s.databaseName, s.user, s.password};
    };
    // For SQLite the server fields must stay at their defaults although all of them are set above:
    // port "5432" and not 5433. For PostgreSQL the two connections differ in the database name
    // alone, with MDBHostFile supplying the host's.
    const struct {
        int type;
        QStringList main;
        QStringList host;
    } cases[] = {
        {dbtSqlite, {"0", "/daten/ZOZ18Daten00.db", "", "5432", "", "", ""}, {"0", "zoz18host", "", "5432", "", "", ""}},
        {dbtPostgres,
         {"1", "", "db.sparkasse.example", "5433", "zoz18daten", "kelmirad", "geheim"},
         {"1", "", "db.sparkasse.example", "5433", "zoz18host", "kelmirad", "geheim"}},
    };
    for (const auto &c : cases) {
        cv.dbtype = c.type;
        EXPECT_EQ(fields(TDataModuleDaten::Connection()), c.main) << c.type;
        EXPECT_EQ(fields(TDataModuleHost::HostConnection()), c.host) << c.type;
    }

    // Type 7 has no dialect. open reports that by returning false and setting lastError, while
    // backup throws.
    cv.dbtype = 7;
    EXPECT_EQ(TDataModuleDaten::Dialect(), nullptr);
    Database db(QStringLiteral("unknown-type"));
    EXPECT_FALSE(db.open(TDataModuleHost::HostConnection()));
    EXPECT_EQ(db.lastError(), QStringLiteral("Unbekannter Datenbanktyp 7"));
    EXPECT_THROW(db.backup(TDataModuleDaten::Connection()), DatabaseError);
    CentralVar() = saved;
}

} // namespace
