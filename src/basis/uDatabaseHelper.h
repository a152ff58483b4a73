#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>

namespace kelmirad {
class Database;
}

// The next free number of a table's key column: the highest one plus one.
class TDatabaseHelper {
public:
    explicit TDatabaseHelper(kelmirad::Database &db);
    // -1 when the maximum cannot be read; a missing table or column throws DatabaseError.
    int GetNextFreeID(const QString &ATablename, const QString &AFieldName);
    // Draws the next number and lets `insert` store the row under it in one unit of work. On the
    // server no other connection can draw from or write to the table until the unit ends, so two
    // workstations never get the same number. Returns the number; a failure throws and stores nothing.
    int InsertWithNextFreeID(const QString &ATablename, const QString &AFieldName, const std::function<void(int)> &insert);
    // The same for numbers that count within a group of rows (the lines of one run): the highest
    // number among the rows whose scope column holds the scope value, plus one.
    int GetNextFreeID(const QString &ATablename, const QString &AFieldName, const QString &AScopeField, const QVariant &AScopeValue);
    int InsertWithNextFreeID(const QString &ATablename, const QString &AFieldName, const QString &AScopeField,
                             const QVariant &AScopeValue, const std::function<void(int)> &insert);

private:
    // The maximum the statement read, plus one; -1 without a row.
    static int readMax(QSqlQuery &query);
    void checkNames(const QString &table, const QString &field) const;
    int drawAndInsert(const QString &table, const std::function<int()> &draw, const std::function<void(int)> &insert);

    kelmirad::Database &m_db;
};
