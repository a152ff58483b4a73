/*
 * Holds the one shared instance per database type and the behaviour dialects inherit unless they
 * override it. Rows are stored through multi-row INSERTs whose size rowsPerStatement limits;
 * storesRowsAtOnce and sendRows both rely on it, so the answer matches what is sent.
 */
#include "DatabaseDialect.h"

#include "Clock.h"
#include "PostgresDialect.h"
#include "SqliteDialect.h"

#include <QDateTime>

namespace kelmirad {

namespace {

// Below the fewest parameters a statement may bind on either database.
constexpr int MaxParameters = 999;

// Ten columns give 999 / 10 = 99 rows. The lower bound of 1 also keeps the loop in sendRows
// advancing when a table has over 999 columns.
int rowsPerStatement(const RowShape &shape)
{
    return shape.columns.isEmpty() ? 1 : qMax(1, MaxParameters / int(shape.columns.size()));
}

} // namespace

const DatabaseDialect *DatabaseDialect::forType(int type)
{
    // Static instances live until the program ends, so connections can keep the pointer.
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    switch (type) {
    case dbtSqlite: return &sqlite;
    case dbtPostgres: return &postgres;
    default: return nullptr;
    }
}

const DatabaseDialect &DatabaseDialect::ofType(int type)
{
    const DatabaseDialect *dialect = forType(type);
    if (!dialect)
        throw DatabaseError(QStringLiteral("Unbekannter Datenbanktyp %1").arg(type));
    return *dialect;
}

QStringList DatabaseDialect::tableNames(Database &db, QSql::TableType type) const
{
    return db.handle().tables(type);
}

bool DatabaseDialect::storesRowsAtOnce(const RowShape &shape, int rows) const
{
    return rows <= rowsPerStatement(shape);
}

void DatabaseDialect::sendRows(Database &db, const RowShape &shape, const QVariantList &values) const
{
    const int rows = shape.rowCount(values);
    if (rows == 1) {
        db.execPrepared(shape.rowStatement, values);
        return;
    }
    const int width = int(shape.columns.size());
    const int perStatement = rowsPerStatement(shape);
    // Three columns give "(?,?,?)".
    const QString row = QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    const QString head = QStringLiteral("INSERT INTO ") + shape.table + QStringLiteral(" (") + shape.columns.join(QLatin1Char(','))
                         + QStringLiteral(") VALUES ");
    // With 250 rows of ten columns, statements carry 99, 99 and 52 rows; the second takes values
    // 990 to 1979. Several statements are atomic together only inside a caller's transaction.
    for (int first = 0; first < rows; first += perStatement) {
        const int n = qMin(perStatement, rows - first);
        db.execPrepared(head + QStringList(n, row).join(QLatin1Char(',')), values.mid(first * width, n * width));
    }
}

void DatabaseDialect::countStatement(Database &db)
{
    ++db.m_statementsSent;
}

QString DatabaseDialect::backupStamp()
{
    // The clock is read once, so date and time cannot come from different sides of midnight.
    const QDateTime now = programClock().now();
    return now.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('-') + now.toString(QStringLiteral("hhmmss")) + QLatin1Char(' ');
}

} // namespace kelmirad
