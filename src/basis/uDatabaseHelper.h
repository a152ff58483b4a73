#pragma once

#include <QString>

namespace kelmirad {
class Database;
}

// The next free number of a table's key column: the highest one plus one.
class TDatabaseHelper {
public:
    explicit TDatabaseHelper(kelmirad::Database &db);
    // -1 when the maximum cannot be read; a missing table or column throws DatabaseError.
    int GetNextFreeID(const QString &ATablename, const QString &AFieldName);

private:
    kelmirad::Database &m_db;
};
