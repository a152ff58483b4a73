#include "PostgresDialect.h"

#include "BaseFolder.h"
#include "ProcessRunner.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QTimeZone>

#include <libpq-fe.h>

#include <cmath>
#include <utility>

namespace kelmirad {

namespace {

// Whether the driver writes the bound value as NULL: a null variant, and a null text, byte array
// or an invalid date as well.
bool bindsAsNull(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString().isNull();
    case QMetaType::QByteArray: return value.toByteArray().isNull();
    case QMetaType::QDateTime: return !value.toDateTime().isValid();
    case QMetaType::QDate: return !value.toDate().isValid();
    case QMetaType::QTime: return !value.toTime().isValid();
    default: return false;
    }
}

// Appends the value in the text form of COPY: what the server reads from it is what it stores
// for the value bound to an INSERT. Date-times are written as local wall time, which the session's
// time zone (the system's, set when the connection opens) turns a bound value into.
void appendCopyValue(QByteArray &out, const QVariant &value)
{
    if (bindsAsNull(value)) {
        out += "\\N";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        out += value.toBool() ? 't' : 'f';
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        out += value.toByteArray();
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isnan(number))
            out += "NaN";
        else if (std::isinf(number))
            out += number > 0 ? "Infinity" : "-Infinity";
        else
            out += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
        return;
    }
    case QMetaType::QDateTime:
        out += value.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        return;
    case QMetaType::QDate:
        out += value.toDate().toString(Qt::ISODate).toLatin1();
        return;
    case QMetaType::QTime:
        out += value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        return;
    case QMetaType::QByteArray:
        // bytea's hex form, its backslash doubled for COPY.
        out += "\\\\x";
        out += value.toByteArray().toHex();
        return;
    default:
        break;
    }
    const QByteArray text = value.toString().toUtf8();
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

// The server's message for a failed result, with where in the rows it happened.
QString resultErrorText(const PGresult *result, PGconn *connection)
{
    QString text = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    const QString context = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_CONTEXT)).trimmed();
    if (!context.isEmpty())
        text += QStringLiteral(" (") + context + QLatin1Char(')');
    return text;
}


// The rows go in one COPY: on the server every statement is a round trip, and a bound INSERT of a
// thousand values costs it milliseconds to parse.
bool copiesRows(const RowShape &shape, int rows)
{
    return !shape.columns.isEmpty() && rows > 1;
}

// The driver's libpq connection; throws DatabaseError when db is no open server connection.
PGconn *libpqConnection(const QSqlDatabase &db)
{
    const QVariant driverHandle = db.driver()->handle();
    // The driver names the type as the library declares it, PGconn being pg_conn.
    const char *const typeName = driverHandle.typeName();
    if (qstrcmp(typeName, "pg_conn*") != 0 && qstrcmp(typeName, "PGconn*") != 0)
        throw DatabaseError(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    return *static_cast<PGconn *const *>(driverHandle.constData());
}

// All rows or none; the message of a refused row names the table, line and column.
void copyRows(PGconn *connection, const RowShape &shape, const QVariantList &values)
{
    const QString sql = QStringLiteral("COPY ") + shape.table + QStringLiteral(" (") + shape.columns.join(QLatin1Char(','))
                        + QStringLiteral(") FROM STDIN");
    const auto fail = [&sql](const QString &text) { return DatabaseError(text + QStringLiteral(" [") + sql + QLatin1Char(']')); };
    // Every result of the statement is read, so that the connection is ready for the next one.
    const auto finish = [connection, &fail]() {
        QString text;
        while (PGresult *result = PQgetResult(connection)) {
            if (PQresultStatus(result) != PGRES_COMMAND_OK && text.isEmpty())
                text = resultErrorText(result, connection);
            PQclear(result);
        }
        if (!text.isEmpty())
            throw fail(text);
    };
    PGresult *start = PQexec(connection, sql.toUtf8().constData());
    const bool copying = PQresultStatus(start) == PGRES_COPY_IN;
    const QString refused = copying ? QString() : resultErrorText(start, connection);
    PQclear(start);
    if (!copying) {
        finish();
        throw fail(refused);
    }
    // Sent in pieces of a few hundred kilobytes: the rows are not held twice in memory.
    constexpr qsizetype Piece = 256 * 1024;
    const int width = int(shape.columns.size());
    QByteArray data;
    data.reserve(Piece + 4096);
    bool sent = true;
    for (qsizetype i = 0; i < values.size() && sent; ++i) {
        appendCopyValue(data, values[i]);
        data += (i + 1) % width == 0 ? '\n' : '\t';
        if (data.size() >= Piece || i + 1 == values.size()) {
            sent = PQputCopyData(connection, data.constData(), int(data.size())) == 1;
            data.clear();
        }
    }
    const QString lost = sent ? QString() : QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    // Ended as refused when a piece could not be sent: the server then stores none of the rows.
    if (PQputCopyEnd(connection, sent ? nullptr : "abgebrochen") != 1 && sent) {
        finish();
        throw fail(QString::fromUtf8(PQerrorMessage(connection)).trimmed());
    }
    finish();
    if (!sent)
        throw fail(lost);
}

void dump(const ConnectionSettings &settings, const QString &target)
{
    ProcessRunner dump(QStringLiteral("pg_dump"), {"-Fc", "-h", settings.host, "-p", QString::number(settings.port), "-U", settings.user,
                                                   "-f", target, settings.databaseName});
    dump.setEnvironmentValue(QStringLiteral("PGPASSWORD"), settings.password);
    bool done = false;
    QString error;
    try {
        done = dump.run(30 * 60 * 1000) == 0;
        error = QString::fromLocal8Bit(dump.errorOutput());
    } catch (const ProcessFailure &e) {
        error = e.kind() == ProcessFailure::Kind::NotStarted ? e.message() : QString::fromLocal8Bit(dump.errorOutput());
    }
    if (!done) {
        QFile::remove(target);
        throw DatabaseError(error);
    }
}

// Puts dumps in place of the databases with pg_restore, each in a transaction of its own, and
// the backups taken before in place of those replaced when they are to be put back.
class PostgresReplacement final : public DatabaseReplacement {
public:
    explicit PostgresReplacement(const PostgresDialect &dialect) : m_dialect(dialect) {}

    void stage(const QString &copy, const ConnectionSettings &target, const QString &backup) override
    {
        m_databases.append({copy, target, backup});
    }

    void replace() override
    {
        for (Replaced &database : m_databases) {
            m_dialect.restore(database.target, database.copy);
            database.replaced = true;
        }
    }

    void putBack() override
    {
        const QList<Replaced> databases = std::exchange(m_databases, {});
        for (const Replaced &database : databases)
            if (database.replaced)
                m_dialect.restore(database.target, database.backup);
    }

    void commit() override { m_databases.clear(); }

private:
    struct Replaced {
        QString copy;
        ConnectionSettings target;
        QString backup;
        bool replaced = false;
    };
    const PostgresDialect &m_dialect;
    QList<Replaced> m_databases;
};

} // namespace

QString PostgresDialect::name() const
{
    return QStringLiteral("PostgreSQL");
}

ConnectionSettings PostgresDialect::connection(const ConnectionSettings &named) const
{
    ConnectionSettings settings;
    settings.type = named.type;
    settings.host = named.host;
    settings.port = named.port;
    settings.databaseName = named.databaseName;
    settings.user = named.user;
    settings.password = named.password;
    return settings;
}

QString PostgresDialect::driverName() const
{
    return QStringLiteral("QPSQL");
}

bool PostgresDialect::prepare(QSqlDatabase &db, const ConnectionSettings &settings, Database::OpenMode, QString &) const
{
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.databaseName);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    return true;
}

void PostgresDialect::startSession(Database &db) const
{
    // Timestamps travel as UTC; the session zone turns them back into local wall time.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (!zone.isEmpty())
        db.exec(QStringLiteral("SELECT set_config('TimeZone', ?, false)"), {QString::fromLatin1(zone)});
    db.exec(QStringLiteral("SET client_min_messages TO WARNING"));
}

void PostgresDialect::endSession(QSqlDatabase &) const {}

QString PostgresDialect::currentDateFunction() const
{
    return QStringLiteral("CURRENT_DATE");
}

bool PostgresDialect::readsForwardOnly() const
{
    // The driver fetches forward-only results row by row and loses them when the next statement
    // starts.
    return false;
}

QVariant PostgresDialect::bindable(const QVariant &value) const
{
    return value;
}

bool PostgresDialect::beginUnit(QSqlDatabase &db, QSqlError &error) const
{
    if (db.transaction())
        return true;
    error = db.lastError();
    return false;
}

bool PostgresDialect::storesRowsAtOnce(const RowShape &shape, int rows) const
{
    return copiesRows(shape, rows) || DatabaseDialect::storesRowsAtOnce(shape, rows);
}

void PostgresDialect::sendRows(Database &db, const RowShape &shape, const QVariantList &values) const
{
    if (!copiesRows(shape, shape.rowCount(values))) {
        DatabaseDialect::sendRows(db, shape, values);
        return;
    }
    PGconn *const connection = libpqConnection(db.handle());
    countStatement(db);
    copyRows(connection, shape, values);
}

QString PostgresDialect::numberingLock(const QString &table) const
{
    return QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table);
}

void PostgresDialect::limitLockWait(Database &db, int milliseconds) const
{
    db.exec(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
}

void PostgresDialect::resetLockWait(Database &db) const
{
    db.exec(QStringLiteral("RESET lock_timeout"));
}

void PostgresDialect::limitLockWaitInUnit(Database &db, int milliseconds) const
{
    db.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(milliseconds));
}

QString PostgresDialect::lockRowsClause() const
{
    return QStringLiteral(" FOR UPDATE");
}

bool PostgresDialect::readWithoutNestedLoops(Database &db, const std::function<bool()> &reads) const
{
    Transaction unit(db);
    db.exec(QStringLiteral("SET LOCAL enable_nestloop = off"));
    const bool read = reads();
    if (read)
        unit.commit();
    return read;
}

// The driver's list holds the tables of every schema, others' as "schema.table".
QStringList PostgresDialect::tableNames(Database &db, QSql::TableType type) const
{
    QStringList names;
    if (type != QSql::Tables && type != QSql::Views)
        return names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                                         "AND table_type = ? ORDER BY table_name"),
                          {type == QSql::Tables ? QStringLiteral("BASE TABLE") : QStringLiteral("VIEW")});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

TableInfo PostgresDialect::readTableInfo(Database &db, const QString &table) const
{
    TableInfo info;
    QSqlQuery q = db.exec(QStringLiteral("SELECT column_name, data_type, character_maximum_length "
                                         "FROM information_schema.columns "
                                         "WHERE table_schema = current_schema() AND table_name = ? "
                                         "ORDER BY ordinal_position"),
                          {table.toLower()});
    while (q.next()) {
        ColumnInfo column;
        column.name = db.spelling(q.value(0).toString());
        column.type = Database::typeFromDeclaration(q.value(1).toString());
        column.length = q.value(2).isNull() ? 0 : q.value(2).toInt();
        info.addColumn(column);
    }
    const QSqlIndex pk = db.handle().primaryIndex(table.toLower());
    for (int i = 0; i < pk.count(); ++i)
        info.primaryKey << db.spelling(pk.fieldName(i));
    return info;
}

void PostgresDialect::widenText(Database &db, const QString &table, const QString &column, int length) const
{
    db.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)").arg(table, column).arg(length));
    db.invalidate();
}

QString PostgresDialect::counterColumn() const
{
    return QStringLiteral("SERIAL PRIMARY KEY");
}

void PostgresDialect::advanceCounters(Database &db, const QString &table) const
{
    QSqlQuery counters = db.exec(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
                                                "AND table_name = ? AND column_default LIKE 'nextval(%'"),
                                 {table.toLower()});
    QStringList columns;
    while (counters.next())
        columns << counters.value(0).toString();
    for (const QString &column : columns)
        db.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(MAX(%1), 0) + 1, false) FROM %2").arg(column, table),
                {table.toLower(), column});
}

QString PostgresDialect::rowIdentityText() const
{
    return QStringLiteral("CAST(ctid AS TEXT)");
}

QString PostgresDialect::rowIdentityColumn() const
{
    return QStringLiteral("ctid");
}

QString PostgresDialect::rowIdentityLiteral(const QString &identity) const
{
    static const QRegularExpression tupleId(QStringLiteral("^\\(\\d+,\\d+\\)$"));
    return tupleId.match(identity).hasMatch() ? QLatin1Char('\'') + identity + QLatin1Char('\'') : QString();
}

QString PostgresDialect::byCharacterCodes(const QString &column) const
{
    return column + QStringLiteral(" COLLATE \"C\"");
}

// The server session: the server ends it when the program dies.
QString PostgresDialect::sessionIdentity(Database &db) const
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT pg_backend_pid()"));
    return q.next() ? QStringLiteral("pg:") + q.value(0).toString() : QString();
}

bool PostgresDialect::sessionAlive(Database &db, const QString &identity) const
{
    if (!identity.startsWith(QLatin1String("pg:")))
        return false;
    QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {identity.mid(3).toInt()});
    return q.next() && q.value(0).toInt() > 0;
}

bool PostgresDialect::needsCompaction() const
{
    return false;
}

bool PostgresDialect::updatesInOneUnit() const
{
    return true;
}

QString PostgresDialect::copySuffix() const
{
    return QStringLiteral(".dump");
}

void PostgresDialect::copy(const Database &, const ConnectionSettings &source, const QString &target) const
{
    dump(source, target);
}

// Into the folder "backup" beside the program's files, named after the database.
QString PostgresDialect::backup(const Database &, const ConnectionSettings &source) const
{
    const QString folder = baseFolder() + QStringLiteral("backup/");
    if (!QDir().mkpath(folder))
        throw DatabaseError(folder);
    const QString target = folder + backupStamp() + source.databaseName + copySuffix();
    dump(source, target);
    return target;
}

// Its tables replace those of the same names in one transaction. Other sessions' locks are waited
// for only briefly.
void PostgresDialect::restore(const ConnectionSettings &target, const QString &copy) const
{
    ProcessRunner restore(QStringLiteral("pg_restore"), {"--clean", "--if-exists", "--single-transaction", "--no-owner", "--exit-on-error", "-h",
                                                         target.host, "-p", QString::number(target.port), "-U", target.user, "-d",
                                                         target.databaseName, copy});
    restore.setEnvironmentValue(QStringLiteral("PGPASSWORD"), target.password);
    // A session of another workstation holding a table must make the restore fail, not hang.
    restore.setEnvironmentValue(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=15000"));
    QString error;
    try {
        if (restore.run(30 * 60 * 1000) == 0)
            return;
        error = QString::fromLocal8Bit(restore.errorOutput());
    } catch (const ProcessFailure &e) {
        error = e.kind() == ProcessFailure::Kind::NotStarted ? e.message() : QString::fromLocal8Bit(restore.errorOutput());
    }
    throw DatabaseError(error.trimmed());
}

// A dump in pg_dump's own format; its tables are read by pg_restore alone.
bool PostgresDialect::isCopy(const QString &file, const QString &) const
{
    QFile dump(file);
    return dump.open(QIODevice::ReadOnly) && dump.read(5).startsWith("PGDMP");
}

std::unique_ptr<DatabaseReplacement> PostgresDialect::replacement() const
{
    return std::make_unique<PostgresReplacement>(*this);
}

} // namespace kelmirad
