#include "uDatabaseHelper.h"

#include "Database.h"

#include <QRegularExpression>

TDatabaseHelper::TDatabaseHelper(kelmirad::Database &db) : m_db(db) {}

int TDatabaseHelper::readMax(QSqlQuery &query)
{
    // Numbers are drawn for every row a run writes, so the statement stays prepared; it is
    // finished at once, so that no read stays open on the connection.
    const int next = query.next() ? query.value(0).toInt() + 1 : -1;
    query.finish();
    return next;
}

void TDatabaseHelper::checkNames(const QString &table, const QString &field) const
{
    // Names cannot be bound; they must at least be plain identifiers.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(table).hasMatch() || !identifier.match(field).hasMatch())
        throw kelmirad::DatabaseError(QStringLiteral("Ungültiger Tabellen- oder Feldname: %1.%2").arg(table, field));
}

int TDatabaseHelper::GetNextFreeID(const QString &ATablename, const QString &AFieldName)
{
    checkNames(ATablename, AFieldName);
    return readMax(m_db.execPrepared(QStringLiteral("SELECT MAX(%1) AS MaxNr FROM %2").arg(AFieldName, ATablename), {}));
}

int TDatabaseHelper::GetNextFreeID(const QString &ATablename, const QString &AFieldName, const QString &AScopeField,
                                   const QVariant &AScopeValue)
{
    checkNames(ATablename, AFieldName);
    checkNames(ATablename, AScopeField);
    return readMax(m_db.execPrepared(QStringLiteral("SELECT MAX(%1) AS MaxNr FROM %2 WHERE %3 = ?").arg(AFieldName, ATablename, AScopeField),
                                     {AScopeValue}));
}

int TDatabaseHelper::InsertWithNextFreeID(const QString &ATablename, const QString &AFieldName, const std::function<void(int)> &insert)
{
    checkNames(ATablename, AFieldName);
    return drawAndInsert(ATablename, [&] { return GetNextFreeID(ATablename, AFieldName); }, insert);
}

int TDatabaseHelper::InsertWithNextFreeID(const QString &ATablename, const QString &AFieldName, const QString &AScopeField,
                                          const QVariant &AScopeValue, const std::function<void(int)> &insert)
{
    checkNames(ATablename, AFieldName);
    checkNames(ATablename, AScopeField);
    return drawAndInsert(ATablename, [&] { return GetNextFreeID(ATablename, AFieldName, AScopeField, AScopeValue); }, insert);
}

int TDatabaseHelper::drawAndInsert(const QString &table, const std::function<int()> &draw, const std::function<void(int)> &insert)
{
    kelmirad::Transaction unit(m_db);
    // The table's write lock comes before the maximum is read: a second drawer waits until this
    // unit has stored its row, and then reads the new maximum.
    m_db.lockForNumbering(table);
    const int id = draw();
    insert(id);
    unit.commit();
    return id;
}
