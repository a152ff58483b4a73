#include "SqliteDialect.h"

#include "ProcessLiveness.h"
#include "UtilityErrors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSysInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kelmirad {

namespace {

// The log files beside a database file belong to it: they go where it goes.
const QStringList Companions = {QStringLiteral("-wal"), QStringLiteral("-shm")};

// None unless db is a SQLite connection.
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

// A consistent copy of the file: through db's backup API while db is connected to the file, else
// a copy of the file. False when no whole copy was made.
bool copyFile(const Database &db, const QString &file, const QString &target)
{
    QFile::remove(target);
    const bool connected = db.isOpen() && QFileInfo(db.settings().file) == QFileInfo(file);
    sqlite3 *handle = connected ? sqliteHandle(db) : nullptr;
    return handle ? sqliteBackup(handle, target) : QFile::copy(file, target);
}

bool renameFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    return !error;
}

// Puts files in place of the databases: each is first copied beside its target, so that taking
// its place is a rename on the same disk. Until commit() the replaced files are kept under
// "<name>.vorher" and come back when the object goes.
class SqliteReplacement final : public DatabaseReplacement {
public:
    ~SqliteReplacement() override { putBack(); }

    void stage(const QString &copy, const ConnectionSettings &target, const QString &) override
    {
        const QString incoming = target.file + QStringLiteral(".import");
        QFile::remove(incoming);
        m_files.append({target.file, incoming, target.file + QStringLiteral(".vorher")});
        if (!QFile::copy(copy, incoming))
            throw FileError(QStringLiteral("Datei konnte nicht geschrieben werden: ") + incoming);
    }

    void replace() override
    {
        for (File &file : m_files) {
            QFile::remove(file.saved);
            for (const QString &suffix : Companions)
                QFile::remove(file.saved + suffix);
            if (!renameFile(file.target, file.saved))
                throw FileError(QStringLiteral("Datei konnte nicht umbenannt werden: ") + file.target);
            file.moved = true;
            // The log files beside the old file belong to it, not to the new one.
            for (const QString &suffix : Companions)
                if (QFile::exists(file.target + suffix))
                    renameFile(file.target + suffix, file.saved + suffix);
            if (!renameFile(file.incoming, file.target))
                throw FileError(QStringLiteral("Datei konnte nicht umbenannt werden: ") + file.incoming);
        }
    }

    void putBack() override
    {
        for (const File &file : m_files) {
            QFile::remove(file.incoming);
            if (!file.moved)
                continue;
            for (const QString &suffix : Companions)
                QFile::remove(file.target + suffix);
            renameFile(file.saved, file.target);
            for (const QString &suffix : Companions)
                if (QFile::exists(file.saved + suffix))
                    renameFile(file.saved + suffix, file.target + suffix);
        }
        m_files.clear();
    }

    void commit() override
    {
        for (const File &file : m_files) {
            QFile::remove(file.saved);
            for (const QString &suffix : Companions)
                QFile::remove(file.saved + suffix);
        }
        m_files.clear();
    }

private:
    struct File {
        QString target;
        QString incoming;
        QString saved;
        bool moved = false;
    };
    QList<File> m_files;
};

} // namespace

QString SqliteDialect::name() const
{
    return QStringLiteral("SQLite");
}

ConnectionSettings SqliteDialect::connection(const ConnectionSettings &named) const
{
    ConnectionSettings settings;
    settings.type = named.type;
    settings.file = named.file;
    return settings;
}

QString SqliteDialect::driverName() const
{
    return QStringLiteral("QSQLITE");
}

bool SqliteDialect::prepare(QSqlDatabase &db, const ConnectionSettings &settings, Database::OpenMode mode, QString &error) const
{
    if (mode == Database::OpenMode::ExistingOnly && !QFileInfo(settings.file).isFile()) {
        error = QStringLiteral("Datei nicht gefunden: ") + settings.file;
        return false;
    }
    db.setDatabaseName(settings.file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    return true;
}

void SqliteDialect::startSession(Database &db) const
{
    // A letter run commits each letter on its own; with write-ahead logging a commit does not
    // wait for the disk, and the file stays consistent when the program stops at any point.
    db.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    db.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // Folding the log into the file waits for the disk; doing it every 10000 pages rather
    // than every 1000 keeps a run from waiting every few dozen letters.
    db.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 10000"));
}

void SqliteDialect::endSession(QSqlDatabase &db) const
{
    // Folds the write-ahead log into the file, so that the file alone is the whole database
    // for anyone who copies or replaces it afterwards.
    QSqlQuery(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), db);
}

QString SqliteDialect::currentDateFunction() const
{
    return QStringLiteral("CURRENT_DATE");
}

bool SqliteDialect::readsForwardOnly() const
{
    return true;
}

// SQLite keeps date-times as the ISO text the Qt driver makes of them; made here for local times,
// it spares the driver a time-zone lookup for every value, which a letter run does a dozen times
// per letter.
QVariant SqliteDialect::bindable(const QVariant &value) const
{
    if (value.typeId() != QMetaType::QDateTime || value.isNull())
        return value;
    const QDateTime dateTime = value.toDateTime();
    if (!dateTime.isValid() || dateTime.timeSpec() != Qt::LocalTime)
        return value;
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    if (date.year() < 1 || date.year() > 9999)
        return value;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", date.year(), date.month(), date.day(), time.hour(),
                  time.minute(), time.second(), time.msec());
    return QString::fromLatin1(text);
}

bool SqliteDialect::beginUnit(QSqlDatabase &db, QSqlError &error) const
{
    // A unit takes the file's write lock at once: another connection's unit waits for it to end
    // and then reads what it stored, as a table lock on the server makes it wait. Begun as a
    // reader, a unit could not write once another unit had written.
    QSqlQuery begin(db);
    if (begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return true;
    error = begin.lastError();
    return false;
}

QString SqliteDialect::numberingLock(const QString &) const
{
    // The unit holds the file's write lock from its start.
    return QString();
}

// A statement waits the connection's busy timeout for another user's lock.
void SqliteDialect::limitLockWait(Database &, int) const {}

void SqliteDialect::resetLockWait(Database &) const {}

void SqliteDialect::limitLockWaitInUnit(Database &, int) const {}

QString SqliteDialect::lockRowsClause() const
{
    // The unit holds the file's write lock anyway.
    return QString();
}

bool SqliteDialect::readWithoutNestedLoops(Database &, const std::function<bool()> &reads) const
{
    // The planner needs no hint, and reads take no write lock.
    return reads();
}

TableInfo SqliteDialect::readTableInfo(Database &db, const QString &table) const
{
    TableInfo info;
    QSqlQuery q = db.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    QList<QPair<int, QString>> keys;
    while (q.next()) {
        ColumnInfo column;
        column.name = db.spelling(q.value(1).toString());
        column.type = Database::typeFromDeclaration(q.value(2).toString(), &column.length);
        info.addColumn(column);
        if (q.value(5).toInt() > 0)
            keys << qMakePair(q.value(5).toInt(), column.name);
    }
    std::sort(keys.begin(), keys.end());
    for (const auto &k : keys)
        info.primaryKey << k.second;
    return info;
}

// SQLite does not enforce declared sizes.
void SqliteDialect::widenText(Database &, const QString &, const QString &, int) const {}

QString SqliteDialect::counterColumn() const
{
    return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

// AUTOINCREMENT moves past any number stored by itself.
void SqliteDialect::advanceCounters(Database &, const QString &) const {}

QString SqliteDialect::rowIdentityText() const
{
    return QStringLiteral("rowid");
}

QString SqliteDialect::rowIdentityColumn() const
{
    return QStringLiteral("rowid");
}

QString SqliteDialect::rowIdentityLiteral(const QString &identity) const
{
    return identity.toLongLong() > 0 ? identity : QString();
}

// SQLite sorts text by the characters' codes.
QString SqliteDialect::byCharacterCodes(const QString &column) const
{
    return column;
}

QString SqliteDialect::sessionIdentity(Database &) const
{
    return QSysInfo::machineHostName() + QLatin1Char('/') + QString::number(QCoreApplication::applicationPid());
}

bool SqliteDialect::sessionAlive(Database &, const QString &identity) const
{
    const qsizetype slash = identity.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    if (identity.left(slash) != QSysInfo::machineHostName())
        return true;
    return isProcessRunning(identity.mid(slash + 1).toLongLong());
}

bool SqliteDialect::needsCompaction() const
{
    return true;
}

bool SqliteDialect::updatesInOneUnit() const
{
    return false;
}

QString SqliteDialect::copySuffix() const
{
    return QStringLiteral(".sqlite");
}

void SqliteDialect::copy(const Database &db, const ConnectionSettings &source, const QString &target) const
{
    if (!copyFile(db, source.file, target))
        throw DatabaseError(QStringLiteral("Datenbank konnte nicht kopiert werden: ") + source.file);
}

// Into the folder "backup" beside the file, under the file's own name.
QString SqliteDialect::backup(const Database &db, const ConnectionSettings &source) const
{
    const QFileInfo file(source.file);
    const QString folder = file.absolutePath() + QStringLiteral("/backup/");
    if (!file.isFile() || !QDir().mkpath(folder))
        throw DatabaseError(folder);
    const QString target = folder + backupStamp() + file.fileName();
    if (!copyFile(db, source.file, target))
        throw DatabaseError(target);
    return target;
}

// The file is set aside as "SAVE - <name>" until the copy stands in its place.
void SqliteDialect::restore(const ConnectionSettings &target, const QString &copy) const
{
    const QString file = target.file;
    const QFileInfo info(file);
    const QString saved = info.absolutePath() + QStringLiteral("/SAVE - ") + info.fileName();
    QFile::remove(saved);
    // An update that moved the file away before it failed leaves nothing to set aside: the
    // copy takes the file's place all the same.
    if (!QFileInfo::exists(file)) {
        for (const QString &suffix : Companions)
            QFile::remove(file + suffix);
        if (!QFile::copy(copy, file))
            throw DatabaseError(QStringLiteral("Datei konnte nicht kopiert werden: ") + copy);
        return;
    }
    if (!QFile::rename(file, saved))
        throw DatabaseError(QStringLiteral("Datei konnte nicht umbenannt werden: ") + file);
    // The log files beside the database must not be applied to the copy.
    for (const QString &suffix : Companions) {
        QFile::remove(saved + suffix);
        QFile::rename(file + suffix, saved + suffix);
    }
    if (!QFile::copy(copy, file)) {
        QFile::rename(saved, file);
        for (const QString &suffix : Companions)
            QFile::rename(saved + suffix, file + suffix);
        throw DatabaseError(QStringLiteral("Datei konnte nicht kopiert werden: ") + copy);
    }
    QFile::remove(saved);
    for (const QString &suffix : Companions)
        QFile::remove(saved + suffix);
}

bool SqliteDialect::isCopy(const QString &file, const QString &table) const
{
    Database check(QStringLiteral("package-check"));
    ConnectionSettings settings;
    settings.file = file;
    try {
        return check.open(settings) && check.hasTable(table);
    } catch (const DatabaseError &) {
        return false;
    }
}

std::unique_ptr<DatabaseReplacement> SqliteDialect::replacement() const
{
    return std::make_unique<SqliteReplacement>();
}

} // namespace kelmirad
