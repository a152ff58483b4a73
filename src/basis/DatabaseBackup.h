#pragma once

#include "Database.h"

#include <QDateTime>
#include <QString>

namespace kelmirad {

// The beginning of a backup copy's name: "2024-06-05-142501 ".
QString backupStamp(const QDateTime &when);
// A consistent copy of a SQLite database into target: through the backup API while db is
// connected to that file, else a copy of the file. False when the copy failed.
bool copySqliteDatabase(const Database &db, const QString &file, const QString &target);
// Saves a server database with pg_dump in its own format; false with the tool's text in error.
bool dumpPostgresDatabase(const ConnectionSettings &settings, const QString &target, QString *error);

} // namespace kelmirad
