#pragma once

#include "Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace kelmirad {

class DatabaseReplacement;

// What SQLite and PostgreSQL do differently, written once per database in a subclass of its own
// (SqliteDialect, PostgresDialect); a no-op where a database needs nothing. The dialect is chosen
// from the database type where a connection is made (Database::open); everything else asks the
// connection's dialect and never the type. Dialects hold no state: one instance serves every
// connection.
class DatabaseDialect {
public:
    DatabaseDialect() = default;
    virtual ~DatabaseDialect() = default;
    DatabaseDialect(const DatabaseDialect &) = delete;
    DatabaseDialect &operator=(const DatabaseDialect &) = delete;

    // The dialect of a database type as the settings store it; none for a type no dialect knows.
    static const DatabaseDialect *forType(int type);
    // The same; throws DatabaseError naming a type that no dialect knows.
    static const DatabaseDialect &ofType(int type);

    // The database's name as users see it.
    virtual QString name() const = 0;

    // Connecting.
    // The connection to a database from all that the settings name (file, server, port, name on
    // the server, login): what this kind of database is reached by.
    virtual ConnectionSettings connection(const ConnectionSettings &named) const = 0;
    virtual QString driverName() const = 0;
    // Sets the connection up before it opens; false with the reason in error when it must not open.
    virtual bool prepare(QSqlDatabase &db, const ConnectionSettings &settings, Database::OpenMode mode, QString &error) const = 0;
    // Sets the session up once the connection is open; throws DatabaseError.
    virtual void startSession(Database &db) const = 0;
    // Called while the connection is still open, right before it closes.
    virtual void endSession(QSqlDatabase &db) const = 0;
    // Today's date in a statement.
    virtual QString currentDateFunction() const = 0;

    // Statements.
    // Whether results are read forward only.
    virtual bool readsForwardOnly() const = 0;
    // The value as bound to a statement.
    virtual QVariant bindable(const QVariant &value) const = 0;
    // Begins the outermost unit of work; false with the driver's error when it could not.
    virtual bool beginUnit(QSqlDatabase &db, QSqlError &error) const = 0;
    // Whether rows of the shape go in one statement, which stores all of them or none.
    virtual bool storesRowsAtOnce(const RowShape &shape, int rows) const;
    // Appends the rows, values holding them one after the other in the shape's column order.
    virtual void sendRows(Database &db, const RowShape &shape, const QVariantList &values) const;

    // Locks.
    // The statement that takes the table's write lock for drawing numbers; empty where the unit
    // holds the whole database's write lock anyway.
    virtual QString numberingLock(const QString &table) const = 0;
    virtual void limitLockWait(Database &db, int milliseconds) const = 0;
    virtual void resetLockWait(Database &db) const = 0;
    virtual void limitLockWaitInUnit(Database &db, int milliseconds) const = 0;
    virtual QString lockRowsClause() const = 0;
    virtual bool readWithoutNestedLoops(Database &db, const std::function<bool()> &reads) const = 0;

    // Tables and rows.
    virtual TableInfo readTableInfo(Database &db, const QString &table) const = 0;
    // The tables or views of the program's own schema; a server may hold other schemas.
    virtual QStringList tableNames(Database &db, QSql::TableType type) const;
    virtual void widenText(Database &db, const QString &table, const QString &column, int length) const = 0;
    virtual QString counterColumn() const = 0;
    virtual void advanceCounters(Database &db, const QString &table) const = 0;
    virtual QString rowIdentityText() const = 0;
    virtual QString rowIdentityColumn() const = 0;
    // Empty for a value that is no row identity.
    virtual QString rowIdentityLiteral(const QString &identity) const = 0;
    virtual QString byCharacterCodes(const QString &column) const = 0;
    virtual QString sessionIdentity(Database &db) const = 0;
    virtual bool sessionAlive(Database &db, const QString &identity) const = 0;

    // Upkeep.
    // Whether the database keeps the room of deleted rows until it is compacted, rather than
    // the server using it again by itself.
    virtual bool needsCompaction() const = 0;
    // Whether a schema update runs in one unit of work that a failure takes back whole, so that
    // tables are rebuilt in place and no backup copy has to be put back.
    virtual bool updatesInOneUnit() const = 0;
    // How a copy of a database ends, in packages and backups.
    virtual QString copySuffix() const = 0;
    // Writes a consistent copy of the database that source names to target, through db when db
    // is open on it; throws DatabaseError when no whole copy was made.
    virtual void copy(const Database &db, const ConnectionSettings &source, const QString &target) const = 0;
    // Saves a copy of the database that source names, named "<stamp> <name>" in a folder "backup"
    // (Database::backup); returns its path, throws DatabaseError.
    virtual QString backup(const Database &db, const ConnectionSettings &source) const = 0;
    // Puts a copy made by copy() or backup() in place of the database, which must be closed;
    // nothing changes when it fails. Throws DatabaseError.
    virtual void restore(const ConnectionSettings &target, const QString &copy) const = 0;
    // Whether the file is a copy as copy() makes them, of a database holding the table.
    virtual bool isCopy(const QString &file, const QString &table) const = 0;
    virtual std::unique_ptr<DatabaseReplacement> replacement() const = 0;

protected:
    // A statement sent past the driver: the connection counts it as one round trip.
    static void countStatement(Database &db);
    // The beginning of a backup copy's name: "2024-06-05-142501 ".
    static QString backupStamp();
};

// Puts copies of databases, as DatabaseDialect::copy() makes them, in place of the databases,
// all of them or, put back, none.
class DatabaseReplacement {
public:
    DatabaseReplacement() = default;
    virtual ~DatabaseReplacement() = default;
    DatabaseReplacement(const DatabaseReplacement &) = delete;
    DatabaseReplacement &operator=(const DatabaseReplacement &) = delete;

    // Makes the copy ready to take the place of the database that target names, which may still
    // be open; backup is the copy that backup() made of it before.
    virtual void stage(const QString &copy, const ConnectionSettings &target, const QString &backup) = 0;
    // Puts the copies staged in place, in the order they were staged; the databases must be
    // closed. Throws when one failed: those put in place before stay until putBack().
    virtual void replace() = 0;
    // Puts the databases replaced back as they were; they must be closed. Throws when a database
    // could not be put back.
    virtual void putBack() = 0;
    // Keeps the copies in place: nothing can be put back afterwards.
    virtual void commit() = 0;
};

} // namespace kelmirad
