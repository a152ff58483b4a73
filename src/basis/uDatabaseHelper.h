#pragma once

#include <QString>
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

private:
    void checkNames(const QString &table, const QString &field) const;

    kelmirad::Database &m_db;
};
