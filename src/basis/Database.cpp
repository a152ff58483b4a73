#include "Database.h"

#include "DateTimeText.h"
#include "ProcessLiveness.h"
#include "UtilityErrors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTimeZone>

#include <libpq-fe.h>

#include <cmath>
#include <cstdio>
#include <utility>

namespace kelmirad {

namespace {

bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

// The value as bound to a statement. SQLite keeps date-times as the ISO text the Qt driver makes
// of them; made here for local times, it spares the driver a time-zone lookup for every value,
// which a letter run does a dozen times per letter.
QVariant bindable(const QVariant &value, int type)
{
    if (type != dbtSqlite || value.typeId() != QMetaType::QDateTime || value.isNull())
        return value;
    const QDateTime dateTime = value.toDateTime();
    if (!dateTime.isValid() || dateTime.timeSpec() != Qt::LocalTime)
        return value;
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    if (date.year() < 1 || date.year() > 9999)
        return value;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", date.year(), date.month(), date.day(), time.hour(),
                  time.minute(), time.second(), time.msec());
    return QString::fromLatin1(text);
}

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

} // namespace

int TableInfo::indexOf(const QString &column) const
{
    return m_positions.value(column.toLower(), -1);
}

void TableInfo::addColumn(const ColumnInfo &column)
{
    const QString key = column.name.toLower();
    if (!m_positions.contains(key))
        m_positions.insert(key, int(columns.size()));
    columns << column;
}

Database::Database(const QString &connectionName) : m_connectionName(connectionName) {}

Database::~Database()
{
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::open(const ConnectionSettings &settings, OpenMode mode)
{
    close();
    m_settings = settings;
    m_lastError.clear();
    QSqlDatabase db;
    if (settings.type == dbtSqlite) {
        db = QSqlDatabase::contains(m_connectionName) && handle().driverName() == QLatin1String("QSQLITE")
                 ? handle()
                 : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        if (mode == OpenMode::ExistingOnly && !QFileInfo(settings.file).isFile()) {
            m_lastError = QStringLiteral("Datei nicht gefunden: ") + settings.file;
            return false;
        }
        db.setDatabaseName(settings.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    } else if (settings.type == dbtPostgres) {
        db = QSqlDatabase::contains(m_connectionName) && handle().driverName() == QLatin1String("QPSQL")
                 ? handle()
                 : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        db.setHostName(settings.host);
        db.setPort(settings.port);
        db.setDatabaseName(settings.databaseName);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    } else {
        m_lastError = QStringLiteral("Unbekannter Datenbanktyp %1").arg(settings.type);
        return false;
    }
    if (!db.open()) {
        m_lastError = errorText(db.lastError());
        return false;
    }
    try {
        if (settings.type == dbtSqlite) {
            // A letter run commits each letter on its own; with write-ahead logging a commit does not
            // wait for the disk, and the file stays consistent when the program stops at any point.
            exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
            // Folding the log into the file waits for the disk; doing it every 10000 pages rather
            // than every 1000 keeps a run from waiting every few dozen letters.
            exec(QStringLiteral("PRAGMA wal_autocheckpoint = 10000"));
        } else {
            // Timestamps travel as UTC; the session zone turns them back into local wall time.
            const QByteArray zone = QTimeZone::systemTimeZoneId();
            if (!zone.isEmpty())
                exec(QStringLiteral("SELECT set_config('TimeZone', ?, false)"), {QString::fromLatin1(zone)});
            exec(QStringLiteral("SET client_min_messages TO WARNING"));
        }
    } catch (const DatabaseError &e) {
        m_lastError = e.message();
        db.close();
        return false;
    }
    return true;
}

void Database::close()
{
    forgetHeldRows();
    m_prepared.clear();
    m_tableInfo.clear();
    ++m_generation;
    m_transactionDepth = 0;
    m_rollbackOnly = false;
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = handle();
        if (db.isOpen()) {
            // Folds the write-ahead log into the file, so that the file alone is the whole database
            // for anyone who copies or replaces it afterwards.
            if (db.driverName() == QLatin1String("QSQLITE"))
                QSqlQuery(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), db);
            db.close();
        }
    }
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && handle().isOpen();
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    // The PostgreSQL driver fetches forward-only results row by row and loses them when the next
    // statement starts, so only SQLite reads forward-only.
    return run(sql, params, type() == dbtSqlite);
}

QSqlQuery Database::execScrollable(const QString &sql, const QVariantList &params)
{
    return run(sql, params, false);
}

QSqlQuery Database::run(const QString &sql, const QVariantList &params, bool forwardOnly)
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    sendHeldRows();
    QSqlQuery query(handle());
    query.setForwardOnly(forwardOnly);
    ++m_statementsSent;
    bool ok;
    if (params.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        if (ok) {
            for (int i = 0; i < params.size(); ++i)
                query.bindValue(i, bindable(params[i], type()));
            ok = query.exec();
        }
    }
    if (!ok)
        throw DatabaseError(errorText(query.lastError()) + QStringLiteral(" [") + sql + QLatin1Char(']'));
    return query;
}

QSqlQuery &Database::execPrepared(const QString &sql, const QVariantList &params)
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    sendHeldRows();
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        QSqlQuery query(handle());
        query.setForwardOnly(type() == dbtSqlite);
        if (!query.prepare(sql))
            throw DatabaseError(errorText(query.lastError()) + QStringLiteral(" [") + sql + QLatin1Char(']'));
        it = m_prepared.insert(sql, query);
    }
    QSqlQuery &query = it.value();
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, bindable(params[i], type()));
    ++m_statementsSent;
    if (!query.exec()) {
        const QString text = errorText(query.lastError());
        m_prepared.erase(it);
        throw DatabaseError(text + QStringLiteral(" [") + sql + QLatin1Char(']'));
    }
    return query;
}

RowShape Database::rowShape(const QString &table, const QStringList &columns)
{
    RowShape shape{table, columns, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES")};
    if (!columns.isEmpty())
        shape.rowStatement = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
                             + QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                             + QLatin1Char(')');
    return shape;
}

namespace {

// Below the fewest parameters a statement may bind on either database.
constexpr int MaxParameters = 999;

int rowsPerStatement(const RowShape &shape)
{
    return shape.columns.isEmpty() ? 1 : qMax(1, MaxParameters / int(shape.columns.size()));
}

int rowCount(const RowShape &shape, const QVariantList &values)
{
    return shape.columns.isEmpty() ? 1 : int(values.size() / shape.columns.size());
}

} // namespace

void Database::insertRows(const RowShape &shape, const QVariantList &values)
{
    if (m_holdRows && m_transactionDepth > 0) {
        m_heldRows.push_back({shape, values});
        return;
    }
    // Rows that take more than one statement are one unit: none of them stays when one is refused.
    std::optional<Savepoint> unit;
    if (!copiesRows(shape, values) && rowCount(shape, values) > rowsPerStatement(shape))
        unit.emplace(*this);
    sendRows(shape, values);
    if (unit)
        unit->commit();
}

bool Database::copiesRows(const RowShape &shape, const QVariantList &values) const
{
    return type() == dbtPostgres && !shape.columns.isEmpty() && rowCount(shape, values) > 1;
}

void Database::sendRows(const RowShape &shape, const QVariantList &values)
{
    if (copiesRows(shape, values)) {
        copyRows(shape, values);
        return;
    }
    const int rows = rowCount(shape, values);
    if (rows == 1) {
        execPrepared(shape.rowStatement, values);
        return;
    }
    const int width = int(shape.columns.size());
    const int perStatement = rowsPerStatement(shape);
    const QString row = QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    const QString head = QStringLiteral("INSERT INTO ") + shape.table + QStringLiteral(" (") + shape.columns.join(QLatin1Char(','))
                         + QStringLiteral(") VALUES ");
    for (int first = 0; first < rows; first += perStatement) {
        const int n = qMin(perStatement, rows - first);
        execPrepared(head + QStringList(n, row).join(QLatin1Char(',')), values.mid(first * width, n * width));
    }
}

void Database::copyRows(const RowShape &shape, const QVariantList &values)
{
    const QVariant driverHandle = handle().driver()->handle();
    // The driver names the type as the library declares it, PGconn being pg_conn.
    const char *const typeName = driverHandle.typeName();
    if (qstrcmp(typeName, "pg_conn*") != 0 && qstrcmp(typeName, "PGconn*") != 0)
        throw DatabaseError(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    PGconn *const connection = *static_cast<PGconn *const *>(driverHandle.constData());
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
    ++m_statementsSent;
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

void Database::holdRows()
{
    if (m_transactionDepth > 0)
        m_holdRows = true;
}

void Database::sendHeldRows()
{
    if (m_heldRows.empty() && !m_pendingSavepoint)
        return;
    // Taken out first: the statements that send them come back here.
    std::vector<HeldRows> held;
    held.swap(m_heldRows);
    const std::optional<PendingSavepoint> savepoint = std::exchange(m_pendingSavepoint, std::nullopt);
    // Each table's rows in one list, the tables in the order their first row came; the rows of
    // one table keep their order. The tables know no order among each other.
    const auto send = [this, &held](std::size_t from, std::size_t to) {
        QList<std::pair<const RowShape *, QVariantList>> shapes;
        QHash<QString, qsizetype> byStatement;
        for (std::size_t i = from; i < to; ++i) {
            const auto found = byStatement.constFind(held[i].shape.rowStatement);
            if (found == byStatement.constEnd()) {
                byStatement.insert(held[i].shape.rowStatement, shapes.size());
                shapes.append({&held[i].shape, held[i].values});
            } else {
                shapes[*found].second += held[i].values;
            }
        }
        for (const auto &[shape, values] : shapes)
            sendRows(*shape, values);
    };
    // A refusal of rows outside any savepoint begun while they were held cannot be taken back
    // alone: the connection says so. Rows inside one go with it.
    const auto refused = [this](bool insideSavepoint) {
        if (!insideSavepoint)
            m_heldRowsRefused = true;
    };
    const std::size_t mark = savepoint ? qMin(savepoint->mark, held.size()) : held.size();
    try {
        send(0, mark);
    } catch (const DatabaseError &) {
        refused(!savepoint && m_holdingSavepoints > 0);
        throw;
    }
    if (!savepoint)
        return;
    exec(QStringLiteral("SAVEPOINT ") + savepoint->name);
    ++m_holdingSavepoints;
    try {
        send(mark, held.size());
    } catch (const DatabaseError &) {
        refused(true);
        throw;
    }
}

void Database::forgetHeldRows()
{
    m_holdRows = false;
    m_holdingSavepoints = 0;
    m_heldRows.clear();
    m_pendingSavepoint.reset();
}

bool Database::insertUnlessPresent(const QString &table, const QStringList &columns, const QVariantList &values)
{
    if (columns.isEmpty() || columns.size() != values.size())
        throw DatabaseError(QStringLiteral("%1: Anzahl der Spalten und Werte passt nicht").arg(table));
    // Both engines leave the row out on a unique key's conflict (SQLite since 3.24); any other
    // refusal, such as a missing value, still fails. SQLite's INSERT OR IGNORE would hide those.
    const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
                        + QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                        + QStringLiteral(") ON CONFLICT DO NOTHING");
    QSqlQuery &query = execPrepared(sql, values);
    const bool stored = query.numRowsAffected() > 0;
    query.finish();
    return stored;
}

QStringList Database::splitScript(const QString &script)
{
    QStringList statements;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        current += raw;
        current += QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void Database::execScript(const QString &script)
{
    for (const QString &statement : splitScript(script))
        exec(statement);
    invalidate();
}

void Database::begin()
{
    if (m_transactionDepth++ > 0)
        return;
    m_rollbackOnly = false;
    m_numberingLocks.clear();
    forgetHeldRows();
    m_heldRowsRefused = false;
    ++m_statementsSent;
    if (type() == dbtSqlite) {
        // A unit takes the file's write lock at once: another connection's unit waits for it
        // to end and then reads what it stored, as a table lock on the server makes it wait.
        // Begun as a reader, a unit could not write once another unit had written.
        QSqlQuery begin(handle());
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            m_transactionDepth = 0;
            throw DatabaseError(QStringLiteral("Transaktion konnte nicht begonnen werden: ") + errorText(begin.lastError()));
        }
        return;
    }
    if (!handle().transaction()) {
        m_transactionDepth = 0;
        throw DatabaseError(QStringLiteral("Transaktion konnte nicht begonnen werden: ") + errorText(handle().lastError()));
    }
}

void Database::commit()
{
    if (m_transactionDepth <= 0)
        return;
    if (m_transactionDepth == 1 && !m_rollbackOnly) {
        try {
            sendHeldRows();
        } catch (const DatabaseError &e) {
            m_transactionDepth = 0;
            forgetHeldRows();
            handle().rollback();
            runAfterTransaction();
            throw DatabaseError(QStringLiteral("Transaktion konnte nicht abgeschlossen werden: ") + e.message());
        }
    }
    if (--m_transactionDepth > 0)
        return;
    forgetHeldRows();
    ++m_statementsSent;
    if (m_rollbackOnly) {
        handle().rollback();
        m_rollbackOnly = false;
        runAfterTransaction();
        throw DatabaseError(QStringLiteral("Transaktion wurde zurückgesetzt, weil ein Teil fehlschlug."));
    }
    if (!handle().commit()) {
        const QString text = errorText(handle().lastError());
        handle().rollback();
        runAfterTransaction();
        throw DatabaseError(QStringLiteral("Transaktion konnte nicht abgeschlossen werden: ") + text);
    }
    runAfterTransaction();
}

void Database::rollback()
{
    if (m_transactionDepth <= 0)
        return;
    if (--m_transactionDepth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    forgetHeldRows();
    ++m_statementsSent;
    handle().rollback();
    runAfterTransaction();
}

void Database::afterTransaction(std::function<void()> work)
{
    if (m_transactionDepth > 0)
        m_afterTransaction.push_back(std::move(work));
    else
        work();
}

void Database::runAfterTransaction()
{
    // Work that opens a unit of its own may queue more; it runs in the same way.
    while (!m_afterTransaction.empty() && m_transactionDepth == 0) {
        std::vector<std::function<void()>> pending;
        pending.swap(m_afterTransaction);
        for (const std::function<void()> &work : pending)
            work();
    }
}

void Database::lockForNumbering(const QString &table)
{
    if (type() != dbtPostgres)
        return;
    // A letter run draws a number per letter inside a batch that holds the lock already.
    const QString key = table.toLower();
    if (inTransaction() && m_numberingLocks.contains(key))
        return;
    exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table));
    if (inTransaction())
        m_numberingLocks.insert(key, m_transactionDepth);
}

void Database::forgetLocksFrom(int depth)
{
    m_numberingLocks.removeIf([depth](const QHash<QString, int>::iterator it) { return it.value() >= depth; });
}

void Database::limitLockWait(int milliseconds)
{
    if (type() == dbtPostgres)
        exec(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
}

void Database::resetLockWait()
{
    if (type() == dbtPostgres)
        exec(QStringLiteral("RESET lock_timeout"));
}

void Database::limitLockWaitInUnit(int milliseconds)
{
    if (type() == dbtPostgres)
        exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(milliseconds));
}

bool Database::readWithoutNestedLoops(const std::function<bool()> &reads)
{
    if (type() != dbtPostgres)
        return reads();
    Transaction unit(*this);
    exec(QStringLiteral("SET LOCAL enable_nestloop = off"));
    const bool read = reads();
    if (read)
        unit.commit();
    return read;
}

void Database::compact()
{
    exec(QStringLiteral("VACUUM"));
}

void Database::widenText(const QString &table, const QString &column, int length)
{
    if (type() != dbtPostgres)
        return;
    exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)").arg(table, column).arg(length));
    invalidate();
}

QString Database::counterColumn() const
{
    return type() == dbtPostgres ? QStringLiteral("SERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

void Database::advanceCounters(const QString &table)
{
    // SQLite's AUTOINCREMENT moves past any number stored by itself.
    if (type() != dbtPostgres)
        return;
    QSqlQuery counters = exec(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
                                             "AND table_name = ? AND column_default LIKE 'nextval(%'"),
                              {table.toLower()});
    QStringList columns;
    while (counters.next())
        columns << counters.value(0).toString();
    for (const QString &column : columns)
        exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(MAX(%1), 0) + 1, false) FROM %2").arg(column, table),
             {table.toLower(), column});
}

QString Database::rowIdentityText() const
{
    return type() == dbtPostgres ? QStringLiteral("CAST(ctid AS TEXT)") : QStringLiteral("rowid");
}

QString Database::rowIdentityColumn() const
{
    return type() == dbtPostgres ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

QString Database::rowIdentityLiteral(const QString &identity) const
{
    static const QRegularExpression tupleId(QStringLiteral("^\\(\\d+,\\d+\\)$"));
    const bool valid = type() == dbtPostgres ? tupleId.match(identity).hasMatch() : identity.toLongLong() > 0;
    if (!valid)
        throw DatabaseError(QStringLiteral("Ungültige Zeilenkennung %1").arg(identity));
    return type() == dbtPostgres ? QLatin1Char('\'') + identity + QLatin1Char('\'') : identity;
}

QString Database::byCharacterCodes(const QString &column) const
{
    return type() == dbtPostgres ? column + QStringLiteral(" COLLATE \"C\"") : column;
}

QString Database::lockRowsClause() const
{
    return type() == dbtPostgres ? QStringLiteral(" FOR UPDATE") : QString();
}

QString Database::sessionIdentity()
{
    if (type() == dbtPostgres) {
        QSqlQuery q = exec(QStringLiteral("SELECT pg_backend_pid()"));
        return q.next() ? QStringLiteral("pg:") + q.value(0).toString() : QString();
    }
    return QSysInfo::machineHostName() + QLatin1Char('/') + QString::number(QCoreApplication::applicationPid());
}

bool Database::sessionAlive(const QString &identity)
{
    if (type() == dbtPostgres) {
        if (!identity.startsWith(QLatin1String("pg:")))
            return false;
        QSqlQuery q = exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {identity.mid(3).toInt()});
        return q.next() && q.value(0).toInt() > 0;
    }
    const qsizetype slash = identity.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    if (identity.left(slash) != QSysInfo::machineHostName())
        return true;
    return isProcessRunning(identity.mid(slash + 1).toLongLong());
}

bool Database::hasTable(const QString &name) const
{
    const QSqlDatabase db = handle();
    for (const QString &t : db.tables(QSql::Tables))
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Database::hasView(const QString &name) const
{
    const QSqlDatabase db = handle();
    for (const QString &t : db.tables(QSql::Views))
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const TableInfo &Database::tableInfo(const QString &table)
{
    const QString key = table.toLower();
    auto it = m_tableInfo.find(key);
    if (it == m_tableInfo.end())
        it = m_tableInfo.insert(key, readTableInfo(table));
    return it.value();
}

void Database::invalidate()
{
    m_tableInfo.clear();
    m_prepared.clear();
    ++m_generation;
}

TableInfo Database::readTableInfo(const QString &table)
{
    TableInfo info;
    if (!isIdentifier(table) || !isOpen())
        return info;
    if (type() == dbtSqlite) {
        QSqlQuery q = exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        QList<QPair<int, QString>> keys;
        while (q.next()) {
            ColumnInfo column;
            column.name = spelling(q.value(1).toString());
            column.type = typeFromDeclaration(q.value(2).toString(), &column.length);
            info.addColumn(column);
            if (q.value(5).toInt() > 0)
                keys << qMakePair(q.value(5).toInt(), column.name);
        }
        std::sort(keys.begin(), keys.end());
        for (const auto &k : keys)
            info.primaryKey << k.second;
    } else {
        QSqlQuery q = exec(QStringLiteral("SELECT column_name, data_type, character_maximum_length "
                                          "FROM information_schema.columns "
                                          "WHERE table_schema = current_schema() AND table_name = ? "
                                          "ORDER BY ordinal_position"),
                           {table.toLower()});
        while (q.next()) {
            ColumnInfo column;
            column.name = spelling(q.value(0).toString());
            column.type = typeFromDeclaration(q.value(1).toString());
            column.length = q.value(2).isNull() ? 0 : q.value(2).toInt();
            info.addColumn(column);
        }
        const QSqlIndex pk = handle().primaryIndex(table.toLower());
        for (int i = 0; i < pk.count(); ++i)
            info.primaryKey << spelling(pk.fieldName(i));
    }
    return info;
}

std::unique_ptr<Database> Database::sibling(const QString &connectionName) const
{
    auto other = std::make_unique<Database>(connectionName);
    other->m_settings = m_settings;
    other->m_spellings = m_spellings;
    other->m_tableInfo = m_tableInfo;
    return other;
}

void Database::addSpellings(const QString &schemaSource)
{
    // Words that only appear as SQL vocabulary in the schema source; everything else is a name.
    static const QSet<QString> vocabulary = {
        QStringLiteral("CREATE"), QStringLiteral("TABLE"), QStringLiteral("VIEW"), QStringLiteral("INDEX"),
        QStringLiteral("UNIQUE"), QStringLiteral("ON"), QStringLiteral("AS"), QStringLiteral("SELECT"),
        QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("AND"), QStringLiteral("OR"),
        QStringLiteral("NOT"), QStringLiteral("NULL"), QStringLiteral("DEFAULT"), QStringLiteral("PRIMARY"),
        QStringLiteral("KEY"), QStringLiteral("INTEGER"), QStringLiteral("BIGINT"), QStringLiteral("SMALLINT"),
        QStringLiteral("DOUBLE"), QStringLiteral("PRECISION"), QStringLiteral("VARCHAR"), QStringLiteral("TEXT"),
        QStringLiteral("BOOLEAN"), QStringLiteral("TIMESTAMP"), QStringLiteral("DATE"), QStringLiteral("TRUE"),
        QStringLiteral("FALSE"), QStringLiteral("CASE"), QStringLiteral("WHEN"), QStringLiteral("THEN"),
        QStringLiteral("ELSE"), QStringLiteral("END"), QStringLiteral("SUM"), QStringLiteral("COUNT"),
        QStringLiteral("MAX"), QStringLiteral("MIN"), QStringLiteral("COALESCE"), QStringLiteral("UPPER"),
        QStringLiteral("LOWER"), QStringLiteral("LEFT"), QStringLiteral("INNER"), QStringLiteral("OUTER"),
        QStringLiteral("JOIN"), QStringLiteral("GROUP"), QStringLiteral("BY"), QStringLiteral("ORDER"),
        QStringLiteral("IS"), QStringLiteral("IN"), QStringLiteral("DISTINCT"), QStringLiteral("UNION"),
        QStringLiteral("ALL"), QStringLiteral("EXISTS"), QStringLiteral("CAST"), QStringLiteral("TRIM"),
        QStringLiteral("LIKE"), QStringLiteral("HAVING"), QStringLiteral("ASC"), QStringLiteral("DESC")};
    static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
    static const QRegularExpression literal(QStringLiteral("'[^']*'"));
    // As the server reads names: any character beyond ASCII counts as a letter, so that columns
    // such as "Ergänzung" or "§18_KUNDE_NAME" keep their spelling there.
    static const QRegularExpression word(QStringLiteral("[A-Za-z_\\x{80}-\\x{FFFF}][A-Za-z0-9_\\x{80}-\\x{FFFF}]*"));
    QString source = schemaSource;
    source.remove(comment);
    source.remove(literal);
    auto it = word.globalMatch(source);
    while (it.hasNext()) {
        const QString w = it.next().captured();
        if (vocabulary.contains(w))
            continue;
        const QString key = w.toLower();
        if (!m_spellings.contains(key))
            m_spellings.insert(key, w);
    }
}

QString Database::spelling(const QString &identifier) const
{
    return m_spellings.value(identifier.toLower(), identifier);
}

QMetaType::Type Database::typeFromDeclaration(const QString &declared, int *length)
{
    const QString d = declared.toUpper();
    if (length) {
        static const QRegularExpression size(QStringLiteral("\\((\\d+)\\)"));
        const auto m = size.match(d);
        *length = m.hasMatch() && d.contains(QLatin1String("CHAR")) ? m.captured(1).toInt() : 0;
    }
    if (d.contains(QLatin1String("BOOL")))
        return QMetaType::Bool;
    if (d.contains(QLatin1String("TIMESTAMP")) || d.contains(QLatin1String("DATETIME")))
        return QMetaType::QDateTime;
    if (d == QLatin1String("DATE"))
        return QMetaType::QDate;
    if (d.contains(QLatin1String("BIGINT")))
        return QMetaType::LongLong;
    if (d.contains(QLatin1String("INT")))
        return QMetaType::Int;
    if (d.contains(QLatin1String("DOUBLE")) || d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOAT"))
        || d.contains(QLatin1String("NUMERIC")) || d.contains(QLatin1String("DECIMAL")))
        return QMetaType::Double;
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("BYTEA")))
        return QMetaType::QByteArray;
    return QMetaType::QString;
}

QVariant Database::normalise(const QVariant &value, QMetaType::Type type)
{
    if (value.isNull())
        return QVariant(QMetaType(type));
    if (value.typeId() == type)
        return value;
    switch (type) {
    case QMetaType::Bool:
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            return QVariant(s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                            || s.compare(QLatin1String("wahr"), Qt::CaseInsensitive) == 0
                            || (s.toLongLong() != 0));
        }
        return QVariant(value.toLongLong() != 0 || value.toBool());
    case QMetaType::QDateTime: {
        if (value.typeId() == QMetaType::QDate)
            return QVariant(value.toDate().startOfDay());
        QString s = value.toString().trimmed();
        if (s.isEmpty())
            return QVariant(QMetaType(type));
        if (s.size() > 10 && s.at(4) == QLatin1Char('-') && s.at(10) == QLatin1Char(' '))
            s[10] = QLatin1Char('T');
        QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid()) {
            // The host writes dates as d.m.yyyy, with or without the time of day.
            try {
                dt = DateTimeText::parse(s, QLatin1Char('.'));
            } catch (const ConversionError &) {
                // Kept as the text it is, so that whoever reads it can name it.
                return QVariant(value.toString());
            }
        }
        return QVariant(dt);
    }
    case QMetaType::QDate: {
        const QVariant dt = normalise(value, QMetaType::QDateTime);
        if (dt.isNull())
            return QVariant(QMetaType(type));
        return dt.typeId() == QMetaType::QDateTime ? QVariant(dt.toDateTime().date()) : dt;
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        // A text that is no number stays text, as a date text that is no date does.
        bool ok = false;
        const qlonglong number =
            value.typeId() == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok) : value.toLongLong(&ok);
        if (!ok && value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty())
            return QVariant(value.toString());
        return type == QMetaType::Int ? QVariant(int(number)) : QVariant(number);
    }
    case QMetaType::Double:
        return QVariant(value.toDouble());
    case QMetaType::QString:
        return QVariant(value.toString());
    default:
        return value;
    }
}

Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.begin();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    m_done = true;
    m_db.commit();
}

Savepoint::Savepoint(Database &db, Start start) : m_db(db)
{
    if (!m_db.inTransaction()) {
        m_ownUnit = true;
        m_db.begin();
        return;
    }
    // Named by depth: a name in use again further out is hidden until this one is released.
    m_name = QStringLiteral("kelmirad_unit_") + QString::number(m_db.m_transactionDepth);
    m_holding = m_db.m_holdRows;
    if (start == Start::WhenNeeded && m_holding && !m_db.m_pendingSavepoint) {
        m_db.m_pendingSavepoint = Database::PendingSavepoint{m_name, m_db.m_heldRows.size()};
    } else {
        m_db.exec(QStringLiteral("SAVEPOINT ") + m_name);
        if (m_holding)
            ++m_db.m_holdingSavepoints;
    }
    ++m_db.m_transactionDepth;
    m_enclosingRollbackOnly = m_db.m_rollbackOnly;
    m_db.m_rollbackOnly = false;
}

Savepoint::~Savepoint()
{
    if (!m_done)
        rollBack();
}

void Savepoint::rollBack()
{
    m_done = true;
    if (m_ownUnit) {
        m_db.rollback();
        return;
    }
    if (pending()) {
        m_db.m_heldRows.resize(m_db.m_pendingSavepoint->mark);
        m_db.m_pendingSavepoint.reset();
        leave();
        return;
    }
    // The rows held since it was sent are its own.
    if (m_holding)
        m_db.m_heldRows.clear();
    leaveHolding();
    try {
        m_db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
        m_db.forgetLocksFrom(m_db.m_transactionDepth);
        m_db.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
        leave();
    } catch (const DatabaseError &) {
        // What could not be taken back spoils the enclosing unit instead.
        leave();
        m_db.m_rollbackOnly = true;
    }
}

void Savepoint::commit()
{
    m_done = true;
    if (m_ownUnit) {
        m_db.commit();
        return;
    }
    if (pending()) {
        // Its rows stay held, now for the enclosing unit.
        m_db.m_pendingSavepoint.reset();
        leave();
        return;
    }
    if (m_holding) {
        // Its rows go before it is released, so that a refused one takes back this unit alone.
        try {
            m_db.sendHeldRows();
        } catch (const DatabaseError &) {
            rollBack();
            throw;
        }
    }
    leaveHolding();
    const bool nestedFailed = m_db.m_rollbackOnly;
    try {
        if (nestedFailed) {
            m_db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
            m_db.forgetLocksFrom(m_db.m_transactionDepth);
        }
        m_db.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    } catch (const DatabaseError &) {
        leave();
        m_db.m_rollbackOnly = true;
        throw;
    }
    leave();
    if (nestedFailed)
        throw DatabaseError(QStringLiteral("Transaktion wurde zurückgesetzt, weil ein Teil fehlschlug."));
}

bool Savepoint::pending() const
{
    return m_db.m_pendingSavepoint && m_db.m_pendingSavepoint->name == m_name;
}

void Savepoint::leaveHolding()
{
    if (m_holding && m_db.m_holdingSavepoints > 0)
        --m_db.m_holdingSavepoints;
}

void Savepoint::leave()
{
    --m_db.m_transactionDepth;
    m_db.m_rollbackOnly = m_enclosingRollbackOnly;
}

} // namespace kelmirad
