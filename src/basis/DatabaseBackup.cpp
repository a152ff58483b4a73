#include "DatabaseBackup.h"

#include "ProcessRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <sqlite3.h>

namespace kelmirad {

namespace {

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
        sqlite3_close(destination);
        return false;
    }
    sqlite3_backup *backup = sqlite3_backup_init(destination, "main", source, "main");
    bool ok = backup != nullptr;
    if (backup) {
        ok = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        sqlite3_backup_finish(backup);
    }
    ok = ok && sqlite3_errcode(destination) == SQLITE_OK;
    sqlite3_close(destination);
    return ok;
}

} // namespace

QString backupStamp(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('-') + when.toString(QStringLiteral("hhmmss")) + QLatin1Char(' ');
}

bool copySqliteDatabase(const Database &db, const QString &file, const QString &target)
{
    QFile::remove(target);
    const bool connected = db.isOpen() && db.type() == dbtSqlite && QFileInfo(db.settings().file) == QFileInfo(file);
    sqlite3 *handle = connected ? sqliteHandle(db) : nullptr;
    return handle ? sqliteBackup(handle, target) : QFile::copy(file, target);
}

bool dumpPostgresDatabase(const ConnectionSettings &settings, const QString &target, QString *error)
{
    ProcessRunner dump(QStringLiteral("pg_dump"), {"-Fc", "-h", settings.host, "-p", QString::number(settings.port), "-U", settings.user,
                                                   "-f", target, settings.databaseName});
    dump.setEnvironmentValue(QStringLiteral("PGPASSWORD"), settings.password);
    bool done = false;
    QString failure;
    try {
        done = dump.run(30 * 60 * 1000) == 0;
        failure = QString::fromLocal8Bit(dump.errorOutput());
    } catch (const ProcessFailure &e) {
        failure = e.kind() == ProcessFailure::Kind::NotStarted ? e.message() : QString::fromLocal8Bit(dump.errorOutput());
    }
    if (!done) {
        if (error)
            *error = failure;
        QFile::remove(target);
        return false;
    }
    return true;
}

} // namespace kelmirad
