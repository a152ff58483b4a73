#pragma once

#include <QString>

namespace kelmirad {
class Database;
}

// One update of the main database at start-up, after the caller's backup: the update script
// brings a database of the six-digit numbering to the program's version. On the server the whole
// update is one unit of work; a SQLite file that failed is restored from the backup.
class TdbCorrect {
public:
    TdbCorrect(kelmirad::Database &db, const QString &scriptFile);

    // 1 when the database is up to date, -1 when the update failed (after the rollback).
    int Update(const QString &backupFile);
    // 1 when the database is as before the update, -1 when not.
    int Rollback();

private:
    int runScript();

    kelmirad::Database &m_db;
    QString m_scriptFile;
    QString m_backupFile;
};
