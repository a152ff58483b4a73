/*
 * Makes copies of SQLite and PostgreSQL databases and reads server dumps back in. Database::backup
 * branches on the settings' type, builds a time-stamped name in a "backup" folder and passes it to
 * copySqliteDatabase or dumpPostgresDatabase. The SQLite helpers report failure as false, which
 * backup turns into a DatabaseError carrying the path; the server functions run PostgreSQL's own
 * tools and throw with their text.
 */
#include "DatabaseBackup.h"

#include "BaseFolder.h"

#include "Clock.h"
#include "ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <sqlite3.h>

namespace kelmirad {

namespace {

// The driver wraps its native pointer in a QVariant, so the type name is checked before the cast;
// any other driver gives null.
sqlite3 *sqliteHandle(const Database &db)
{
    const QVariant v = db.handle().driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.constData());
    return nullptr;
}

bool sqliteBackup(sqlite3 *source, const QString &target)
{
    sqlite3 *destination = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, so it is closed here too;
        // closing null does nothing.
        sqlite3_close(destination);
        return false;
    }
    sqlite3_backup *backup = sqlite3_backup_init(destination, "main", source, "main");
    bool ok = backup != nullptr;
    if (backup) {
        // -1 copies all remaining pages in one step. Only SQLITE_DONE means a whole copy; a busy
        // or locked database counts as failure.
        ok = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        sqlite3_backup_finish(backup);
    }
    // An error during the copy is left on the destination connection, so it is read after
    // finishing and before closing.
    ok = ok && sqlite3_errcode(destination) == SQLITE_OK;
    sqlite3_close(destination);
    return ok;
}

// The beginning of a backup copy's name: "2024-06-05-142501 ".
QString backupStamp(const QDateTime &when)
{
    // Fixed widths with the largest unit first make the names sort by time.
    return when.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('-') + when.toString(QStringLiteral("hhmmss")) + QLatin1Char(' ');
}

} // namespace

bool copySqliteDatabase(const Database &db, const QString &file, const QString &target)
{
    // QFile::copy refuses to overwrite, so an older target has to go first.
    QFile::remove(target);
    const bool connected = db.isOpen() && db.type() == dbtSqlite && QFileInfo(db.settings().file) == QFileInfo(file);
    sqlite3 *handle = connected ? sqliteHandle(db) : nullptr;
    return handle ? sqliteBackup(handle, target) : QFile::copy(file, target);
}

void dumpPostgresDatabase(const ConnectionSettings &settings, const QString &target)
{
    ProcessRunner dump(QStringLiteral("pg_dump"), {"-Fc", "-h", settings.host, "-p", QString::number(settings.port), "-U", settings.user,
                                                   "-f", target, settings.databaseName});
    // The password travels in the environment, which keeps it off the command line.
    dump.setEnvironmentValue(QStringLiteral("PGPASSWORD"), settings.password);
    bool done = false;
    QString error;
    try {
        done = dump.run(30 * 60 * 1000) == 0;
        error = QString::fromLocal8Bit(dump.errorOutput());
    } catch (const ProcessFailure &e) {
        // A tool that never started has written no output, so the exception's own message is used.
        error = e.kind() == ProcessFailure::Kind::NotStarted ? e.message() : QString::fromLocal8Bit(dump.errorOutput());
    }
    if (!done) {
        // A failed run can leave a partial file, which must not pass for a backup.
        QFile::remove(target);
        throw DatabaseError(error);
    }
}

void restorePostgresDatabase(const ConnectionSettings &settings, const QString &dump)
{
    // --if-exists lets tables missing from the target pass, where --exit-on-error would otherwise
    // stop at the failed drop. --no-owner gives the objects to the connecting user, so the dump's
    // roles need not exist here.
    ProcessRunner restore(QStringLiteral("pg_restore"), {"--clean", "--if-exists", "--single-transaction", "--no-owner", "--exit-on-error", "-h",
                                                         settings.host, "-p", QString::number(settings.port), "-U", settings.user, "-d",
                                                         settings.databaseName, dump});
    restore.setEnvironmentValue(QStringLiteral("PGPASSWORD"), settings.password);
    // A session of another workstation holding a table must make the restore fail, not hang.
    restore.setEnvironmentValue(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=15000"));
    QString error;
    try {
        if (restore.run(30 * 60 * 1000) == 0)
            return;
        error = QString::fromLocal8Bit(restore.errorOutput());
    } catch (const ProcessFailure &e) {
        error = e.kind() == ProcessFailure::Kind::NotStarted ? e.message() : QString::fromLocal8Bit(restore.errorOutput());
    }
    throw DatabaseError(error.trimmed());
}

QString Database::backup(const ConnectionSettings &source) const
{
    if (source.type == dbtSqlite) {
        const QFileInfo file(source.file);
        const QString folder = file.absolutePath() + QStringLiteral("/backup/");
        if (!file.isFile() || !QDir().mkpath(folder))
            throw DatabaseError(folder);
        // For "/data/a.db" this gives "/data/backup/2024-06-05-142501 a.db".
        const QString target = folder + backupStamp(programClock().now()) + file.fileName();
        if (!copySqliteDatabase(*this, source.file, target))
            throw DatabaseError(target);
        return target;
    }
    const QString folder = baseFolder() + QStringLiteral("backup/");
    if (!QDir().mkpath(folder))
        throw DatabaseError(folder);
    const QString target = folder + backupStamp(programClock().now()) + source.databaseName + QStringLiteral(".dump");
    dumpPostgresDatabase(source, target);
    return target;
}

} // namespace kelmirad
