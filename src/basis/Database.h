#pragma once

#include "DatabaseError.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelmirad {

class DatabaseDialect;

// Database types as the settings store them; DatabaseDialect::forType() tells what each means.
enum DatabaseType { dbtSqlite = 0, dbtPostgres = 1 };

struct ConnectionSettings {
    int type = dbtSqlite;
    QString file;            // SQLite
    QString host;            // PostgreSQL
    int port = 5432;
    QString databaseName;
    QString user;
    QString password;
};

struct ColumnInfo {
    QString name;            // the spelling of the schema source where known
    QMetaType::Type type = QMetaType::QString;
    int length = 0;          // for VARCHAR(n) columns, else 0
};

// The table and columns rows are appended with, built once per set of columns.
struct RowShape {
    QString table;
    QStringList columns;
    // The INSERT of one row; also what tells two shapes apart.
    QString rowStatement;
    // How many rows values holds, one after the other in the column order.
    int rowCount(const QVariantList &values) const;
};

struct TableInfo {
    QList<ColumnInfo> columns;
    QStringList primaryKey;
    // Case-insensitive; -1 when the table has no such column.
    int indexOf(const QString &column) const;
    void addColumn(const ColumnInfo &column);
    bool isEmpty() const { return columns.isEmpty(); }

private:
    // Column positions by lower-case name: row writes ask for every column they set.
    QHash<QString, int> m_positions;
};

// One connection to SQLite or PostgreSQL. Every value goes in as a bound parameter; statements
// are prepared once and reused. Failures throw DatabaseError with the driver's text. What the two
// databases do differently is asked of the dialect that open() chose by the database type.
class Database {
public:
    explicit Database(const QString &connectionName);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    enum class OpenMode { ExistingOnly, CreateFile };
    // Opens the connection; on failure returns false and leaves the reason in lastError().
    // A SQLite file must exist unless CreateFile is given, so that a mistyped path never
    // silently becomes a new empty database.
    bool open(const ConnectionSettings &settings, OpenMode mode = OpenMode::ExistingOnly);
    void close();
    bool isOpen() const;
    int type() const { return m_settings.type; }
    const ConnectionSettings &settings() const { return m_settings; }
    // The dialect of the database last given to open(), also when it could not be opened; SQLite
    // before.
    const DatabaseDialect &dialect() const { return *m_dialect; }
    QString lastError() const { return m_lastError; }
    QSqlDatabase handle() const;

    QSqlQuery exec(const QString &sql, const QVariantList &params = {});
    // Like exec, with rows that can be walked both ways and read as they are needed (a grid).
    QSqlQuery execScrollable(const QString &sql, const QVariantList &params);
    // Like exec, for statements that run again and again (row writes): prepared once per text.
    // The returned query is only valid until the next call with the same text.
    QSqlQuery &execPrepared(const QString &sql, const QVariantList &params);
    // Stores the row unless a unique key of the table holds its values already: true when it was
    // stored. Two workstations storing the same row at once get one row, and neither fails on
    // the duplicate key. Names cannot be bound: the table and columns come from the program.
    bool insertUnlessPresent(const QString &table, const QStringList &columns, const QVariantList &values);
    static RowShape rowShape(const QString &table, const QStringList &columns);
    // Appends rows of the shape; values holds them one after the other, each in the shape's
    // column order. They go in as few statements as the database takes (one COPY on the server),
    // all or none; while the unit of work holds rows, they wait in memory instead (holdRows()).
    void insertRows(const RowShape &shape, const QVariantList &values);
    // Rows appended from now on in the open unit of work wait in memory, until the connection
    // sends any other statement or the unit commits; then they go together, a few multi-row
    // statements per table (a round trip to the server is worth far more than a row). A held row
    // the database refuses fails that statement or the commit, and heldRowsRefused() says so
    // until the next unit of work begins. Holding ends with the outermost unit.
    void holdRows();
    bool heldRowsRefused() const { return m_heldRowsRefused; }
    // Runs a script of statements, each ending with ';' at the end of a line.
    void execScript(const QString &script);
    static QStringList splitScript(const QString &script);

    // The statements this connection has sent, each a round trip to a server: what a batch costs
    // is the difference between two readings.
    qint64 statementsSent() const { return m_statementsSent; }

    bool inTransaction() const { return m_transactionDepth > 0; }
    // Runs the work once no unit of work is open: at once, or when the outermost unit has ended,
    // committed or rolled back. For records that must outlive a unit that is rolled back, such as
    // the report of the failure that ended it. The work must not throw.
    void afterTransaction(std::function<void()> work);

    // What the two backends do differently, written once per backend in its dialect; a no-op
    // where a backend needs nothing.
    // Takes the table's write lock inside the open unit of work, so that a second workstation
    // drawing the next number waits until this unit has stored its row. A SQLite unit holds the
    // file's write lock from its start anyway.
    void lockForNumbering(const QString &table);
    // How long a statement waits for another user's lock before it fails: for the session until
    // resetLockWait(), or for the open unit of work only. SQLite waits its busy timeout.
    void limitLockWait(int milliseconds);
    void resetLockWait();
    void limitLockWaitInUnit(int milliseconds);
    // Runs reads that take whole sets with the server's planner told to join them by hash rather
    // than row by row (right after a run it has no statistics of the new rows), within a unit of
    // work of their own that is committed when reads returns true. SQLite needs no hint.
    // Returns what reads returned.
    bool readWithoutNestedLoops(const std::function<bool()> &reads);
    // Gives the room of deleted rows back; commits on its own.
    void compact();
    // Lets a text column hold values of the given length. SQLite does not enforce declared sizes.
    void widenText(const QString &table, const QString &column, int length);
    // The column type of a counter that numbers new rows by itself.
    QString counterColumn() const;
    // After rows were stored with their own numbers: the table's counters go on past the highest.
    void advanceCounters(const QString &table);
    // A row's physical identity, to delete exactly the rows read: the expression that selects it
    // as text, the column it is compared with, and a value read that way as a literal for that
    // comparison (throws DatabaseError for a value that is no identity).
    QString rowIdentityText() const;
    QString rowIdentityColumn() const;
    QString rowIdentityLiteral(const QString &identity) const;
    // A text column as ORDER BY names it to sort by the characters' codes, as SQLite does: the
    // server would otherwise sort by the rules of the database's language.
    QString byCharacterCodes(const QString &column) const;
    // Appended to a SELECT: the rows read stay as read until the unit of work ends. A SQLite unit
    // holds the file's write lock anyway.
    QString lockRowsClause() const;
    // Names this connection for a mark that must die with the program: the server session on the
    // server (the server ends it when the program dies), the computer and the program's process
    // for a SQLite file. sessionAlive() tells whether the connection named so still exists; a
    // SQLite name of another computer cannot be checked there and counts as alive.
    QString sessionIdentity();
    bool sessionAlive(const QString &identity);
    // Saves a consistent copy of the database that source names (not necessarily this connection's),
    // in the way of source's dialect, named "<stamp> <name>": a SQLite file into the folder "backup"
    // beside it, through this connection's backup API while it holds that file; a server database
    // with pg_dump in its own format as "<name>.dump" into the folder "backup" beside the program's
    // files. Returns the copy's path; throws DatabaseError when no copy was made.
    QString backup(const ConnectionSettings &source) const;

    // A connection of its own to the database this one is open on, with this one's spellings and
    // column cache, not yet open: a thread that reads aside opens it (with settings()), uses and
    // drops it itself.
    std::unique_ptr<Database> sibling(const QString &connectionName) const;

    // The tables (or views) of the program's own schema, as the database spells them.
    QStringList tables(QSql::TableType type = QSql::Tables);
    bool hasTable(const QString &name) const;
    bool hasView(const QString &name) const;
    // Columns of a table or view with their types, cached until invalidate().
    const TableInfo &tableInfo(const QString &table);
    void invalidate();
    // Counts the invalidations: what was learnt of the tables before a change is stale.
    int generation() const { return m_generation; }

    // Identifier spellings to hand out in place of the folded names PostgreSQL returns.
    void addSpellings(const QString &schemaSource);
    QString spelling(const QString &identifier) const;

    static QMetaType::Type typeFromDeclaration(const QString &declared, int *length = nullptr);
    // Converts a value read from the database into the column's type, so that both backends
    // deliver the same kinds of values (SQLite keeps dates as text and booleans as numbers).
    // Date texts are read in ISO 8601 and as d.m.yyyy with an optional time of day; a text that
    // is no date in either form stays text, so that whoever reads it can name the value; so does
    // a text that is no number in a number column.
    static QVariant normalise(const QVariant &value, QMetaType::Type type);

private:
    friend class Transaction;
    friend class Savepoint;
    // Counts the statements it sends past the driver.
    friend class DatabaseDialect;
    void begin();
    void commit();
    void rollback();
    void runAfterTransaction();
    // After a rollback to the savepoint at the depth: the locks taken in it are gone.
    void forgetLocksFrom(int depth);
    TableInfo readTableInfo(const QString &table);
    // Sends the held rows, and a savepoint begun while they were held where it stands among them.
    void sendHeldRows();
    void forgetHeldRows();
    QSqlQuery run(const QString &sql, const QVariantList &params, bool forwardOnly);

    QString m_connectionName;
    ConnectionSettings m_settings;
    const DatabaseDialect *m_dialect;
    QString m_lastError;
    int m_transactionDepth = 0;
    bool m_rollbackOnly = false;
    QHash<QString, TableInfo> m_tableInfo;
    QHash<QString, QString> m_spellings;
    QHash<QString, QSqlQuery> m_prepared;
    std::vector<std::function<void()>> m_afterTransaction;
    // The tables locked for numbering in the open unit, by the depth they were locked at: the lock
    // lasts until the unit ends or the savepoint it was taken in is rolled back, and is not asked
    // for again before.
    QHash<QString, int> m_numberingLocks;
    int m_generation = 0;
    qint64 m_statementsSent = 0;
    struct HeldRows {
        RowShape shape;
        QVariantList values;
    };
    bool m_holdRows = false;
    bool m_heldRowsRefused = false;
    std::vector<HeldRows> m_heldRows;
    // A savepoint not sent yet: it stands after the held rows before mark.
    struct PendingSavepoint {
        QString name;
        std::size_t mark = 0;
    };
    std::optional<PendingSavepoint> m_pendingSavepoint;
    // The savepoints begun while rows were held and sent: held rows belong to the innermost.
    int m_holdingSavepoints = 0;
};

// One unit of work: commits when commit() is called, rolls back otherwise. Nested units join
// the outermost one; a rolled-back inner unit makes the whole unit roll back.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

// A unit inside an open unit of work that can be undone alone: not committed, it takes back what
// was done since it began and leaves the enclosing unit whole and usable. Units nested in it that
// roll back make only it roll back. Without an enclosing unit it is a unit of work of its own.
class Savepoint {
public:
    // WhenNeeded: while the unit of work holds rows, the savepoint goes to the database only with
    // the next statement the connection sends; a unit that sends none costs no round trip, and
    // taken back it drops the rows held since it began.
    enum class Start { Now, WhenNeeded };
    explicit Savepoint(Database &db, Start start = Start::Now);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;
    // Throws DatabaseError when a nested unit rolled back; then nothing of this unit stays.
    void commit();

private:
    // Begun when needed and not sent yet.
    bool pending() const;
    void rollBack();
    // Rows held from now on belong to the enclosing unit.
    void leaveHolding();
    void leave();

    Database &m_db;
    bool m_done = false;
    bool m_ownUnit = false;
    bool m_enclosingRollbackOnly = false;
    // Begun while rows were held: rows held after it was sent belong to it.
    bool m_holding = false;
    QString m_name;
};

} // namespace kelmirad
