/*
 * Creates the main and the host database with their sample rows, each only where its file doesn't
 * exist yet. Both go through createFile, which fills a partial file using SchemaSource and renames
 * it once everything is stored. The main file comes first, and the host file is attempted only
 * when that succeeded.
 */
#include "SampleDatabases.h"

#include "Database.h"
#include "SchemaSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelmirad {

namespace {

// error is written without a null check, so it must point to a string; on success it stays
// untouched.
bool createFile(const QString &file, bool main, QString *error)
{
    // An existing file counts as success without a look at its content.
    if (QFileInfo::exists(file))
        return true;
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        *error = QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(QFileInfo(file).absolutePath());
        return false;
    }
    // Built under a temporary name, so that a failure never leaves a file that looks finished.
    const QString partial = file + QStringLiteral(".partial");
    // A partial file left by an interrupted run would otherwise be opened with its old content.
    QFile::remove(partial);
    {
        // The inner block ends the life of db before the file is renamed.
        Database db(QStringLiteral("sample-") + QFileInfo(file).fileName());
        ConnectionSettings settings;
        settings.file = partial;
        if (!db.open(settings, Database::OpenMode::CreateFile)) {
            *error = db.lastError();
            return false;
        }
        try {
            if (main) {
                // The tables must exist before the sample rows, which load() writes in a
                // transaction of its own.
                SchemaSource::createMainDatabase(db);
                SchemaSource::load(db, SchemaSource::mainSample());
            } else {
                SchemaSource::createHostDatabase(db);
                SchemaSource::load(db, SchemaSource::hostSample());
            }
        } catch (const DatabaseError &e) {
            *error = e.message();
            // Closed before removal, since Windows doesn't delete a file that is still open.
            db.close();
            QFile::remove(partial);
            return false;
        }
    }
    // QFile::rename doesn't overwrite, so a file that appeared meanwhile is kept and this attempt
    // fails.
    if (!QFile::rename(partial, file)) {
        *error = QStringLiteral("Die Datei %1 konnte nicht angelegt werden.").arg(file);
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace

QString SampleDatabases::mainFile(const QString &baseFolder)
{
    return QDir(baseFolder).filePath(QStringLiteral("Datenbank/ZOZ18Daten00.db"));
}

QString SampleDatabases::hostFile(const QString &baseFolder)
{
    return QDir(baseFolder).filePath(QStringLiteral("Datenbank/ZOZ18Host00.db"));
}

bool SampleDatabases::create(const QString &mainFile, const QString &hostFile, QString *error)
{
    // A main file already made stays when the host file fails; the next call skips it and tries
    // the host file again.
    return createFile(mainFile, true, error) && createFile(hostFile, false, error);
}

} // namespace kelmirad
