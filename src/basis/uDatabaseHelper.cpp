#include "uDatabaseHelper.h"

#include "Database.h"

#include <QRegularExpression>

TDatabaseHelper::TDatabaseHelper(kelmirad::Database &db) : m_db(db) {}

int TDatabaseHelper::GetNextFreeID(const QString &ATablename, const QString &AFieldName)
{
    // Names cannot be bound; they must at least be plain identifiers.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(ATablename).hasMatch() || !identifier.match(AFieldName).hasMatch())
        throw kelmirad::DatabaseError(QStringLiteral("Ungültiger Tabellen- oder Feldname: %1.%2").arg(ATablename, AFieldName));
    QSqlQuery query = m_db.exec(QStringLiteral("SELECT MAX(%1) AS MaxNr FROM %2").arg(AFieldName, ATablename));
    if (!query.next())
        return -1;
    return query.value(0).toInt() + 1;
}
