#pragma once

#include "Database.h"

#include <QString>

namespace kelmirad {

// A consistent copy of the SQLite file: through db's backup API while db is connected to the
// file, else a copy of the file. False when no whole copy was made.
bool copySqliteDatabase(const Database &db, const QString &file, const QString &target);

// Saves a server database in pg_dump's own format; throws DatabaseError with the tool's text.
void dumpPostgresDatabase(const ConnectionSettings &settings, const QString &target);

// Reads a dump of dumpPostgresDatabase into the server database in one transaction, its tables
// replacing those of the same names; nothing changes when it fails. Waits for other sessions'
// locks only briefly. Throws DatabaseError with the tool's text.
void restorePostgresDatabase(const ConnectionSettings &settings, const QString &dump);

} // namespace kelmirad
